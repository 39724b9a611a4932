#include "tools/formbin/StoredEvents.h"

#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <strings.h>
#include <utility>

namespace formtext {

namespace {

namespace fs = std::filesystem;

// Text with its comments blanked (the literals stay: includes are read from it).
std::string Uncommented(std::string Text) {
  for (std::size_t i = 0; i < Text.size();) {
    if (Text.compare(i, 2, "//") == 0) {
      for (; i < Text.size() && Text[i] != '\n'; ++i) Text[i] = ' ';
    } else if (Text.compare(i, 2, "/*") == 0) {
      const std::size_t close = Text.find("*/", i + 2);
      const std::size_t end = close == std::string::npos ? Text.size() : close + 2;
      for (; i < end; ++i)
        if (Text[i] != '\n') Text[i] = ' ';
    } else if (Text[i] == '"' ||
               (Text[i] == '\'' && !(i > 0 && std::isalnum(static_cast<unsigned char>(Text[i - 1]))))) {
      // A literal is passed over whole, so that a '"' or a "//" in it starts nothing; a quote after a
      // digit is a digit separator (65'000).
      const char quote = Text[i];
      for (++i; i < Text.size() && Text[i] != quote && Text[i] != '\n'; ++i)
        if (Text[i] == '\\') ++i;
      ++i;
    } else {
      ++i;
    }
  }
  return Text;
}

struct TClassText {
  fs::path Header;
  std::string Bases;  // what stands between the name and the body: ": public TForm, ..."
  std::string Body;
};

// Finds where classes are defined: in a header and the project's headers it includes, nearest first.
class TClassFinder {
 public:
  explicit TClassFinder(fs::path Root) : FRoot(std::move(Root)) {}

  std::optional<TClassText> Find(const std::string& Name, const fs::path& From) {
    std::deque<fs::path> queue{From};
    std::set<fs::path> seen{From};
    const std::regex start("(^|[^A-Za-z0-9_])(class|struct)\\s+" + Name + "\\s*(final\\s*)?([:{])");
    while (!queue.empty()) {
      const fs::path header = queue.front();
      queue.pop_front();
      const std::string& code = Text(header);
      std::smatch m;
      if (code.find(Name) != std::string::npos && std::regex_search(code, m, start)) {
        std::size_t open = static_cast<std::size_t>(m.position(4));
        std::string bases;
        if (code[open] == ':') {
          const std::size_t brace = code.find('{', open);
          if (brace == std::string::npos) return std::nullopt;
          bases = code.substr(open + 1, brace - open - 1);
          open = brace;
        }
        std::size_t close = open;
        for (int depth = 0; close < code.size(); ++close) {
          if (code[close] == '{') ++depth;
          if (code[close] == '}' && --depth == 0) break;
        }
        return TClassText{header, bases, code.substr(open, close - open)};
      }
      for (const fs::path& included : Includes(header))
        if (seen.insert(included).second) queue.push_back(included);
    }
    return std::nullopt;
  }

  std::string Shown(const fs::path& Header) const { return Header.lexically_relative(FRoot).generic_string(); }

 private:
  const std::string& Text(const fs::path& Header) {
    auto at = FTexts.find(Header);
    if (at == FTexts.end()) {
      std::ifstream in(Header, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      at = FTexts.emplace(Header, Uncommented(text.str())).first;
    }
    return at->second;
  }

  // The project's headers a header includes, as the sources name them (rooted at the root, else
  // beside it); the class and component libraries' are left out: their classes stand below the
  // console ground and cannot hold a TStoredWindow.
  std::vector<fs::path> Includes(const fs::path& Header) {
    static const std::regex include("#[ \t]*include[ \t]*\"([^\"]+)\"");
    std::vector<fs::path> found;
    const std::string& code = Text(Header);
    for (auto i = std::sregex_iterator(code.begin(), code.end(), include); i != std::sregex_iterator(); ++i) {
      const std::string name = (*i)[1];
      if (name.starts_with("platform/") || name.starts_with("ui/")) continue;
      for (const fs::path& candidate : {FRoot / name, Header.parent_path() / name})
        if (fs::is_regular_file(candidate)) {
          found.push_back(candidate.lexically_normal());
          break;
        }
    }
    return found;
  }

  fs::path FRoot;
  std::map<fs::path, std::string> FTexts;
};

// The classes a base list names, without access, virtual, namespaces or template arguments.
std::vector<std::string> BaseNames(const std::string& Bases) {
  std::vector<std::string> names;
  std::string piece;
  int depth = 0;
  auto take = [&] {
    static const std::regex name("([A-Za-z_][A-Za-z0-9_]*)\\s*(<.*)?\\s*$");
    std::smatch m;
    if (std::regex_search(piece, m, name)) names.push_back(m[1]);
    piece.clear();
  };
  for (const char c : Bases) {
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (c == ',' && depth == 0)
      take();
    else
      piece += c;
  }
  take();
  return names;
}

// The class, the window's own or one it derives from, that holds the TStoredWindow, and the member
// (empty where the class derives from TStoredWindow).
struct THolder {
  std::string Class;
  std::string Member;
  std::string Header;
};

std::optional<THolder> Holder(TClassFinder& Finder, const std::string& Class, const fs::path& From,
                              std::set<std::string>& Seen, std::vector<std::string>& Read) {
  if (!Seen.insert(Class).second) return std::nullopt;
  const std::optional<TClassText> found = Finder.Find(Class, From);
  if (!found) return std::nullopt;
  Read.push_back(found->Header.string());
  // A member by value: "TStoredWindow FStored;" (not TStoredWindow::TSetting*, nor a reference).
  static const std::regex member("(^|[^A-Za-z0-9_:<])TStoredWindow\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*[;{=]");
  std::smatch m;
  if (std::regex_search(found->Body, m, member)) return THolder{Class, m[2], Finder.Shown(found->Header)};
  for (const std::string& base : BaseNames(found->Bases)) {
    if (base == "TStoredWindow") return THolder{Class, "", Finder.Shown(found->Header)};
    if (auto holder = Holder(Finder, base, found->Header, Seen, Read)) return holder;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> CheckStoredWindowEvents(const std::string& Form, const std::string& IncludeRoot,
                                                 const std::vector<TFormOutline>& Outlines) {
  std::vector<const TEventLine*> bound;
  for (const TFormOutline& o : Outlines)
    for (const TEventLine& e : o.Events)
      if (e.Root && (strcasecmp(e.Event.c_str(), "OnShow") == 0 || strcasecmp(e.Event.c_str(), "OnHide") == 0))
        bound.push_back(&e);
  const fs::path header = fs::path(Form).replace_extension(".h");
  if (bound.empty() || Outlines.empty() || !fs::is_regular_file(header)) return {};
  TClassFinder finder(IncludeRoot);
  std::set<std::string> seen;
  std::vector<std::string> read;
  const std::string& window = Outlines.front().Root.Class;
  const std::optional<THolder> holder = Holder(finder, window, header.lexically_normal(), seen, read);
  if (!holder) return read;
  const std::string held = holder->Member.empty() ? holder->Class + " derives from it"
                           : holder->Class == window ? holder->Member
                                                     : holder->Member + " of " + holder->Class;
  std::string refused;
  for (const TEventLine* e : bound) {
    const bool show = strcasecmp(e->Event.c_str(), "OnShow") == 0;
    const std::string event = show ? "OnShow" : "OnHide";
    const std::string binding = e->Event + " = " + e->Handler;
    refused += (refused.empty() ? "" : "\n") + (e->At.Line ? e->At.File + ":" + std::to_string(e->At.Line) : Form) +
               ": " + event + " of " + window + " belongs to its TStoredWindow (" + held + ", " + holder->Header +
               "), which " +
               (show ? "loads what is stored at each show" : "puts back what is stored at each way out") +
               ": remove \"" + binding + "\" and give the " + (show ? "show" : "hide") +
               "'s own work to the mechanism (see docs/program.md, \"A settings window\"); the description is "
               "read after the constructor, so the binding would replace the mechanism's own and the window would " +
               (show ? "open without loading what is stored" : "be left without putting back what is stored");
  }
  throw std::runtime_error(refused);
}

}  // namespace formtext
