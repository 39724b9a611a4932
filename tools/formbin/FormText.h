#pragma once
// The one place the form tools read a form description's text: every tool that reads a .form (the
// binary stream, the generated fields) reads it through ReadFormText, so that whatever the text
// language gains before the class library parses it (shared blocks brought in at build time, say)
// is expanded here, once, for all of them.
#include <string>
#include <vector>

namespace formtext {

// The text of the description at Path, the parts it includes written in place, ready for the class
// library's parser. Raises the class library's exception naming the file when it or a part cannot
// be read.
std::string ReadFormText(const std::string& Path);

// What the generated fields need of a description, read from its text.
struct TComponentLine {
  std::string Name;
  std::string Class;
  int Line = 0;
};
struct TFormOutline {
  std::string Path;
  TComponentLine Root;                     // the form itself
  std::vector<TComponentLine> Components;  // every component below it, in the text's order
  std::vector<std::string> Handlers;       // every handler an event names, first mention first
};

// The outline of a description's text (as ReadFormText gives it): its root, its components and
// the handlers its events name. Raises std::runtime_error naming the file and line of a text
// without a root.
TFormOutline Outline(const std::string& Path, const std::string& Text);

}  // namespace formtext
