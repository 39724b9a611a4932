#pragma once
// Form descriptions for the tests: one component's text placed inside a form, and taken out of the
// form's saved text again.
#include <string>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/FormDescription.h"

// The form description of a form holding the component that Text describes: each of its lines
// indented by two more spaces.
inline std::string InForm(const std::string& Text, const std::string& FormName = "Form1") {
  std::string out = "object " + FormName + ": TForm\n";
  size_t start = 0;
  while (start < Text.size()) {
    size_t end = Text.find('\n', start);
    out += "  " + Text.substr(start, end - start + 1);
    start = end + 1;
  }
  return out + "end\n";
}

inline std::vector<std::string> TextLines(const std::string& Text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < Text.size()) {
    size_t end = Text.find('\n', start);
    if (end == std::string::npos) end = Text.size();
    std::string line = Text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The text Root saves for its component Name, as it would stand alone; empty when it saves none.
inline std::string SavedText(TComponent* Root, const std::string& Name) {
  std::string out;
  bool inside = false;
  for (const std::string& line : TextLines(ComponentToFormText(Root))) {
    if (!inside && line.rfind("  object " + Name + ": ", 0) == 0) inside = true;
    if (!inside) continue;
    out += line.substr(2) + "\n";
    if (line == "  end") break;
  }
  return out;
}
