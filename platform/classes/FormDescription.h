#pragma once
// Form descriptions: the text a form is stored in beside its code.
//
//   object Form1: TForm1
//     Caption = 'Console'
//     Font.Name = 'Tahoma'
//     Options = [ofOne, ofTwo]
//     Items.Strings = (
//       'first'
//       'second')
//     Data = {
//       0A0B0C0D}
//     Columns = <
//       item
//         Width = 80
//       end>
//     OnClick = FormClick
//     object Button1: TButton
//     end
//   end
//
// The text converts to and from the stored binary form that TReader and TWriter work on; strings
// are UTF-8 between quotes, control characters as #nn.
//
// A description may build on another: one that begins `inherited Form4: TForm4` is read on top of
// its ancestor's, the description of the nearest class above TForm4 that has one. The ancestor's
// components come first; the descendant's `inherited X: TClass` blocks change properties of the
// ancestor's component X (and, nested under another parent, move it there), and its `object`
// blocks add components.
//
// Components that descriptions of unrelated classes share stand once in a part file, and each
// description includes it where they belong, on a line of its own:
//
//     include '../shared/Logo.formpart'
//
// The line is replaced by the part's text, indented as the line is, before anything reads the
// description; a path is relative to the folder of the file that names it.
#include <vector>

#include "platform/classes/Filer.h"

// Raises EParserError ("... on line N") on text that is no form description.
void ObjectTextToBinary(TStream* Input, TStream* Output);
// Raises EReadError on a stream that is no stored component.
void ObjectBinaryToText(TStream* Input, TStream* Output);

// The text of a component as its form description.
String ComponentToFormText(TComponent* Component);
// Reads a form description into Instance (or, when null, into a new component of the stored class).
TComponent* FormTextToComponent(const String& Text, TComponent* Instance);
// Where a line of a form description's text was written: the file, the description's own or a
// part's, and its line there, from 1.
struct TFormTextLine {
  String File;
  int Line = 0;
};
// The text of the form description in FileName with every part it includes written in place.
// Parts, when given, receives the path of each part read; Lines, when given, where each line of the
// text was written. Raises EParserError, naming the file and the line, on a part that cannot be
// read or that includes itself.
String ReadFormText(const String& FileName, std::vector<String>* Parts = nullptr,
                    std::vector<TFormTextLine>* Lines = nullptr);

// Reads the form description embedded in the program under ResName (resource type "FORM"; by
// default the instance's class name) into Instance, on top of its ancestors' where it begins with
// `inherited`. Raises EResNotFound when there is none, EReadError when an inherited description's
// ancestor has none.
void ReadFormResource(TComponent* Instance, const String& ResName);
void ReadFormResource(TComponent* Instance);
