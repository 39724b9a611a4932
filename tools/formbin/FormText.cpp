#include "tools/formbin/FormText.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <strings.h>

#include "platform/classes/Filer.h"
#include "platform/classes/FormDescription.h"
#include "platform/classes/Streams.h"

namespace formtext {

namespace {

// An event is a property (of the component or of one of its parts: Properties.OnChange) named
// On… whose value is a name: the reader takes nothing else as a handler.
bool IsEvent(const std::string& Property) {
  const auto dot = Property.rfind('.');
  const std::string last = dot == std::string::npos ? Property : Property.substr(dot + 1);
  return last.size() > 2 && strncasecmp(last.c_str(), "on", 2) == 0;
}

class TOutliner {
 public:
  TOutliner(TStream* Binary, TFormOutline& Outline) : FReader(Binary), FOutline(Outline) {}

  void Run() {
    FReader.ReadSignature();
    Component(true);
  }

 private:
  void Component(bool Root) {
    std::uint8_t flags;
    std::int32_t position;
    FReader.ReadPrefix(flags, position);
    TComponentLine c;
    c.Class = FReader.ReadStr();
    c.Name = FReader.ReadStr();
    if (Root)
      FOutline.Root = c;
    else
      FOutline.Components.push_back(c);
    while (!FReader.EndOfList()) {
      const std::string property = FReader.ReadStr();
      if (FReader.NextValue() == vaIdent && IsEvent(property)) {
        const std::string handler = FReader.ReadIdent();
        FOutline.Events.push_back({c.Name, c.Class, Root, property, handler});
        if (std::find(FOutline.Handlers.begin(), FOutline.Handlers.end(), handler) == FOutline.Handlers.end())
          FOutline.Handlers.push_back(handler);
      } else {
        // A collection's items are no components: their events are none the window registers.
        FReader.SkipValue();
      }
    }
    FReader.ReadListEnd();
    while (!FReader.EndOfList()) Component(false);
    FReader.ReadListEnd();
  }

  TReader FReader;
  TFormOutline& FOutline;
};

}  // namespace

TFormOutline ReadOutline(const std::string& Path, const std::string& Shown) {
  TFormOutline outline;
  outline.Path = Shown;
  try {
    std::vector<String> parts;
    TStringStream text(::ReadFormText(Path, &parts));
    outline.Parts.assign(parts.begin(), parts.end());
    TMemoryStream binary;
    ObjectTextToBinary(&text, &binary);
    binary.SetPosition(0);
    TOutliner(&binary, outline).Run();
  } catch (const Exception& e) {
    throw std::runtime_error(Shown + ": " + std::string(e.Message()));
  }
  return outline;
}

void WriteIfChanged(const std::string& Path, const std::string& Text) {
  {
    std::ifstream in(Path, std::ios::binary);
    if (in && std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) == Text) return;
  }
  const std::string part = Path + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << Text;
    if (!out.flush()) throw std::runtime_error("cannot write " + part);
  }
  if (std::rename(part.c_str(), Path.c_str()) != 0) throw std::runtime_error("cannot write " + Path);
}

void WriteDepfile(const std::string& Path, const std::string& Target, const std::vector<std::string>& Inputs) {
  // Make's quoting: a space or a '#' is escaped, a '$' doubled.
  auto quoted = [](const std::string& s) {
    std::string out;
    for (const char c : s) {
      if (c == ' ' || c == '#' || c == '\\') out += '\\';
      if (c == '$') out += '$';
      out += c;
    }
    return out;
  };
  std::string text = quoted(Target) + ":";
  for (const auto& input : Inputs) text += " \\\n  " + quoted(input);
  WriteIfChanged(Path, text + "\n");
}

}  // namespace formtext
