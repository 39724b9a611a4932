#pragma once
// The one place the form tools read a form description: every tool that reads a .form (the binary
// stream, the generated fields) reads it through the class library's own reader, the one a start
// would run, so that what loads and what is generated cannot differ (a keyword or a property name
// is found whatever its case, an included part is written in place).
#include <cstdint>
#include <string>
#include <vector>

namespace formtext {

// Where a line of a description was written: the description's own file, or the part it includes
// (as messages show them), and the line there; Line 0 where it was not found.
struct TOrigin {
  std::string File;
  int Line = 0;
};

// What the generated fields need of a description, as the class library reads it.
struct TComponentLine {
  std::string Name;
  std::string Class;
  TOrigin At;                // its "object" line
  std::int64_t Offset = 0;   // where its stored form begins in the binary stream
};
// Any property the description gives, as the reader meets it: where its stored name begins in the
// binary stream tells which one a reader that failed was reading.
struct TPropertyLine {
  std::string Component;
  std::string Class;
  bool Root = false;
  std::string Property;  // as the description spells it: "Width", "Font.Name"
  std::int64_t Offset = 0;
  TOrigin At;
};
// An event that names a handler: "OnClick = Button1Click" of Button1, or "Properties.OnChange" of
// an editor; Event as the description spells it.
struct TEventLine {
  std::string Component;
  std::string Class;  // the component's class as the description names it
  bool Root = false;  // the form's own event (OnCreate): the window's class holds it
  std::string Event;
  std::string Handler;
  TOrigin At;
};
// Any other property given a name: an enumeration's value (Align = alClient) or a component
// (PopupMenu = PopupMenu1); only the class tells which.
struct TNameLine {
  std::string Component;
  std::string Class;
  bool Root = false;
  std::string Property;
  std::string Value;
  TOrigin At;
};
// A caption: a component's own ("Caption"), or its label's ("EditLabel.Caption": Part "EditLabel").
struct TCaptionText {
  std::string Component;
  std::string Part;
  std::string Text;
  TOrigin At;
};
struct TFormOutline {
  std::string Path;                        // as messages show it
  TComponentLine Root;                     // the form itself
  std::vector<TComponentLine> Components;  // every component below it, in the description's order
  std::vector<std::string> Handlers;       // every handler an event names, first mention first
  std::vector<TEventLine> Events;          // every event that names a handler, in order
  std::vector<TNameLine> Names;            // every other property given a name, in order
  std::vector<TCaptionText> Captions;      // every caption the description gives
  std::vector<TPropertyLine> Properties;   // every property of a component (or of the form), in order
  std::vector<std::string> Untranslated;   // the components a "// untranslated:" line names
  std::vector<std::string> Parts;          // the parts the description includes, as read
};

// Reads the description at Path through the class library's reader and outlines it. Shown names
// the file in messages. Raises std::runtime_error naming the file (and the line, where the
// library's parser names one) on a description the library does not read.
TFormOutline ReadOutline(const std::string& Path, const std::string& Shown);

// A caption file ("<Window>.en", "<Window>.zh"): "Name = 'text'" or "Name.EditLabel = 'text'", the
// text a string as a form description writes one (the same reader reads it: '' for a quote, #13#10
// for a line break, '+' to go on on the next line, // for a comment).
struct TCaptionRow {
  std::string Component;
  std::string Part;  // empty for the component's own caption, "EditLabel" for its label's
  std::string Text;
  int Line = 0;  // where the file gives it
};
// Raises std::runtime_error naming the file (and the line, where the reader names one).
std::vector<TCaptionRow> ReadCaptionFile(const std::string& Path, const std::string& Shown);

// Writes Path only when its bytes differ from Text, so that an unchanged output leaves what
// depends on it alone; written beside and renamed, so that a failed write leaves no half file.
void WriteIfChanged(const std::string& Path, const std::string& Text);

// A make-style dependency file: Target depends on each of Inputs.
void WriteDepfile(const std::string& Path, const std::string& Target, const std::vector<std::string>& Inputs);

}  // namespace formtext
