#include "tools/formbin/FormText.h"

#include "platform/classes/FormDescription.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace formtext {

std::string ReadFormText(const std::string& Path) {
  // The class library's reading, which writes the shared parts a description includes in place.
  return ::ReadFormText(Path);
}

TFormOutline Outline(const std::string& Path, const std::string& Text) {
  // A component starts a line ("object Name: TClass", or "inherited"/"inline" for one an ancestor
  // or a frame holds); an event is a property named On… (of the component or of one of its
  // parts: Properties.OnChange) whose value is a bare name. Strings stand
  // between quotes on one line, so neither pattern can match inside a value.
  static const std::regex component(R"(^\s*(object|inherited|inline)\s+([A-Za-z_]\w*)\s*:\s*([A-Za-z_]\w*)\b.*$)");
  static const std::regex event(R"(^\s*(?:[A-Za-z_]\w*\.)*On[A-Za-z_]\w*\s*=\s*([A-Za-z_]\w*)\s*$)");
  TFormOutline outline;
  outline.Path = Path;
  std::istringstream lines(Text);
  std::string line;
  int number = 0;
  bool rooted = false;
  std::smatch m;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::regex_match(line, m, component)) {
      TComponentLine c{m[2].str(), m[3].str(), number};
      if (!rooted) {
        outline.Root = c;
        rooted = true;
      } else {
        outline.Components.push_back(c);
      }
    } else if (std::regex_match(line, m, event)) {
      const std::string handler = m[1].str();
      if (std::find(outline.Handlers.begin(), outline.Handlers.end(), handler) == outline.Handlers.end())
        outline.Handlers.push_back(handler);
    }
  }
  if (!rooted) throw std::runtime_error(Path + ":1: no form (\"object Name: TClass\") in the description");
  return outline;
}

}  // namespace formtext
