#include "tools/formbin/FormText.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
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

bool IsString(TValueType Type) {
  return Type == vaString || Type == vaLString || Type == vaWString || Type == vaUTF8String;
}

// The names a "// untranslated: Name Name..." line of the description gives: components whose
// Chinese text stays as it is in English (the reader takes the line as a comment).
std::vector<std::string> UntranslatedNames(const std::string& Text) {
  std::vector<std::string> names;
  std::istringstream lines(Text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string slashes, key;
    if (!(words >> slashes >> key) || slashes != "//" || key != "untranslated:") continue;
    for (std::string name; words >> name;) names.push_back(name);
  }
  return names;
}

// Whether Line, its indentation left out, starts with Words: each word in any case, any blanks
// between them; a word "=" stands for the sign.
bool StartsWith(const std::string& Line, const std::vector<std::string>& Words) {
  std::size_t at = 0;
  for (const auto& w : Words) {
    while (at < Line.size() && (Line[at] == ' ' || Line[at] == '\t')) ++at;
    if (Line.size() - at < w.size() || strncasecmp(Line.c_str() + at, w.c_str(), w.size()) != 0) return false;
    at += w.size();
  }
  return at == Line.size() || !(std::isalnum(static_cast<unsigned char>(Line[at])) || Line[at] == '_');
}

class TOutliner {
 public:
  TOutliner(TStream* Binary, TFormOutline& Outline, const std::string& Text, std::vector<TOrigin> Origins)
      : FBinary(Binary), FReader(Binary), FOutline(Outline), FOrigins(std::move(Origins)) {
    std::istringstream lines(Text);
    for (std::string line; std::getline(lines, line);) FLines.push_back(line);
  }

  void Run() {
    FReader.ReadSignature();
    Component(true);
  }

 private:
  void Component(bool Root) {
    TComponentLine c;
    c.Offset = FBinary->Position();
    std::uint8_t flags;
    std::int32_t position;
    FReader.ReadPrefix(flags, position);
    c.Class = FReader.ReadStr();
    c.Name = FReader.ReadStr();
    for (const char* keyword : {"object", "inherited", "inline"})
      if ((c.At = Find({keyword, c.Name, ":"})).Line) break;
    if (Root)
      FOutline.Root = c;
    else
      FOutline.Components.push_back(c);
    while (!FReader.EndOfList()) {
      const std::int64_t offset = FBinary->Position();
      const std::string property = FReader.ReadStr();
      const TValueType type = FReader.NextValue();
      // A name given is looked for with the property, on its line: a line that does not hold both
      // says something else.
      const std::string value = type == vaIdent ? FReader.ReadIdent() : std::string();
      const TOrigin at = type == vaIdent ? Find({property, "=", value}) : Find({property, "="});
      FOutline.Properties.push_back({c.Name, c.Class, Root, property, offset, at});
      if (type == vaIdent && IsEvent(property)) {
        FOutline.Events.push_back({c.Name, c.Class, Root, property, value, at});
        if (std::find(FOutline.Handlers.begin(), FOutline.Handlers.end(), value) == FOutline.Handlers.end())
          FOutline.Handlers.push_back(value);
      } else if (type == vaIdent) {
        FOutline.Names.push_back({c.Name, c.Class, Root, property, value, at});
      } else if (IsString(type) && (SameText(property, "Caption") || SameText(property, "EditLabel.Caption"))) {
        FOutline.Captions.push_back({c.Name, property.find('.') == std::string::npos ? "" : "EditLabel",
                                     FReader.ReadString(), at});
      } else {
        // A collection's items are no components: their events are none the window registers.
        FReader.SkipValue();
      }
    }
    FReader.ReadListEnd();
    while (!FReader.EndOfList()) Component(false);
    FReader.ReadListEnd();
  }

  // The line, from the last one found on, that starts with Words: the reader keeps the text's
  // order, so what it reads next is written further on (a collection's items, which it passes
  // over, are skipped here too).
  TOrigin Find(const std::vector<std::string>& Words) {
    for (std::size_t i = FNext; i < FLines.size() && i < FOrigins.size(); ++i)
      if (StartsWith(FLines[i], Words)) {
        FNext = i + 1;
        return FOrigins[i];
      }
    return {};
  }

  TStream* FBinary;
  TReader FReader;
  TFormOutline& FOutline;
  std::vector<TOrigin> FOrigins;
  std::vector<std::string> FLines;
  std::size_t FNext = 0;
};

}  // namespace

TFormOutline ReadOutline(const std::string& Path, const std::string& Shown) {
  TFormOutline outline;
  outline.Path = Shown;
  try {
    std::vector<String> parts;
    std::vector<TFormTextLine> lines;
    const String read = ::ReadFormText(Path, &parts, &lines);
    outline.Untranslated = UntranslatedNames(read);
    TStringStream text(read);
    outline.Parts.assign(parts.begin(), parts.end());
    TMemoryStream binary;
    ObjectTextToBinary(&text, &binary);
    binary.SetPosition(0);
    // Each line's place as the build names the description: a part's from the description's own.
    const std::filesystem::path folder = std::filesystem::path(Path).lexically_normal().parent_path();
    const std::filesystem::path shownFolder = std::filesystem::path(Shown).parent_path();
    std::vector<TOrigin> origins;
    for (const TFormTextLine& line : lines)
      origins.push_back({line.File == Path ? Shown
                                           : (shownFolder / std::filesystem::path(line.File).lexically_relative(folder))
                                                 .lexically_normal()
                                                 .string(),
                         line.Line});
    TOutliner(&binary, outline, read, std::move(origins)).Run();
  } catch (const Exception& e) {
    throw std::runtime_error(Shown + ": " + std::string(e.Message()));
  }
  return outline;
}

std::vector<TCaptionRow> ReadCaptionFile(const std::string& Path, const std::string& Shown) {
  std::vector<TCaptionRow> rows;
  try {
    String read = ::ReadFormText(Path);
    if (read.compare(0, 3, "\xEF\xBB\xBF") == 0) read.erase(0, 3);
    // Read as the properties of a component, on the file's own lines, so the reader's line numbers
    // are the file's.
    TStringStream text("object Captions: TCaptions " + read + "\nend\n");
    TMemoryStream binary;
    ObjectTextToBinary(&text, &binary);
    binary.SetPosition(0);
    TReader reader(&binary);
    reader.ReadSignature();
    std::uint8_t flags;
    std::int32_t position;
    reader.ReadPrefix(flags, position);
    reader.ReadStr();
    reader.ReadStr();
    while (!reader.EndOfList()) {
      const std::string name = reader.ReadStr();
      const auto dot = name.find('.');
      TCaptionRow row{name.substr(0, dot), dot == std::string::npos ? "" : name.substr(dot + 1), ""};
      if (!IsString(reader.NextValue())) throw std::runtime_error(name + " is not a caption (Name = 'text')");
      if (!row.Part.empty() && row.Part != "EditLabel")
        throw std::runtime_error(name + ": only a component's own caption and its EditLabel's are captions");
      row.Text = reader.ReadString();
      rows.push_back(std::move(row));
    }
    reader.ReadListEnd();
    if (!reader.EndOfList()) throw std::runtime_error("a caption file holds no components");
    // The reader keeps the file's order: each row is on a line after the last one's.
    std::istringstream lines(read);
    int number = 0;
    std::string line;
    for (auto& r : rows) {
      const std::string name = r.Component + (r.Part.empty() ? "" : "." + r.Part);
      while (std::getline(lines, line))
        if (++number, StartsWith(line, {name, "="})) {
          r.Line = number;
          break;
        }
    }
  } catch (const Exception& e) {
    throw std::runtime_error(Shown + ": " + std::string(e.Message()));
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(Shown + ": " + e.what());
  }
  return rows;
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
