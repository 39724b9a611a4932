// What the sources must keep about "cfg.ini", read from their text: every key console/Config.h
// declares is in the key table, every store of settings goes through the settings windows'
// mechanism or is named here with its reason, and a settings window writes no key but through the
// settings it declares. The slips compile and run: a key left out of the table escapes the table's
// checks of its spelling and default, and a store beside the mechanism, or a key a window's OK
// writes itself, escapes its rule of writing only what the operator changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/Config.h"
#include "tests/support/Artifacts.h"

namespace {

namespace fs = std::filesystem;

const char* const kThisFile = "tests/console/ConfigSourcesTest.cpp";

// The files that call StoreConfig themselves, each with why it does not store through TStoredWindow.
// A file that calls it no more fails the test until its line goes.
const std::map<std::string, const char*> kDirectStores = {
    {"console/StoredWindow.cpp", "the mechanism itself: every settings window's confirmation lands here"},
    {"console/PasswordWindow.cpp",
     "the password change: checked against the old password first, its controls show nothing stored"},
    {"dialogs/CellColours.cpp", "a swatch's click colours the grid's selection at once: no confirmation to wait for"},
    {"console/Console.cpp", "the language button (StoreLanguageChoice): stored at the click, shown at the next start"},
};

std::string SourceText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The text with its comments blanked, line breaks kept so that lines still count; with
// `BlankLiterals`, the contents of its string and character literals too.
std::string WithoutComments(const std::string& Text, bool BlankLiterals) {
  std::string out = Text;
  for (std::size_t i = 0; i < out.size();) {
    if (out.compare(i, 2, "//") == 0) {
      for (; i < out.size() && out[i] != '\n'; ++i) out[i] = ' ';
    } else if (out.compare(i, 2, "/*") == 0) {
      const std::size_t close = out.find("*/", i + 2);
      const std::size_t end = close == std::string::npos ? out.size() : close + 2;
      for (; i < end; ++i)
        if (out[i] != '\n') out[i] = ' ';
    } else if (out[i] == '"' || (out[i] == '\'' && !(i > 0 && std::isalnum(static_cast<unsigned char>(out[i - 1]))))) {
      // A quote after a digit is a digit separator (65'000), none of a literal.
      const char quote = out[i++];
      for (; i < out.size() && out[i] != quote && out[i] != '\n'; ++i) {
        if (out[i] == '\\' && i + 1 < out.size()) {
          if (BlankLiterals) out[i] = ' ';
          ++i;
        }
        if (BlankLiterals && out[i] != '\n') out[i] = ' ';
      }
      ++i;
    } else {
      ++i;
    }
  }
  return out;
}

// ---- Every key declared is in the table ----------------------------------------------------------

struct TToken {
  std::string Text;  // a string literal's content, without its quotes
  bool Literal = false;
};

// Words, string literals, "::" and single punctuation, of a text without comments.
std::vector<TToken> Tokens(const std::string& Code) {
  std::vector<TToken> tokens;
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (std::size_t i = 0; i < Code.size();) {
    const char c = Code[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (word(c)) {
      const std::size_t from = i;
      while (i < Code.size() && word(Code[i])) ++i;
      tokens.push_back({Code.substr(from, i - from)});
    } else if (c == '"') {
      std::string text;
      for (++i; i < Code.size() && Code[i] != '"'; ++i) {
        if (Code[i] == '\\' && i + 1 < Code.size()) ++i;
        text += Code[i];
      }
      ++i;
      tokens.push_back({text, true});
    } else if (Code.compare(i, 2, "::") == 0) {
      tokens.push_back({"::"});
      i += 2;
    } else {
      tokens.push_back({std::string(1, c)});
      ++i;
    }
  }
  return tokens;
}

// A key the header declares: a constant with its section and name, or a function that computes
// a family of keys.
struct TDeclaredKey {
  std::string Name;  // "cfg::setting::ComPort"
  bool Family = false;
  std::string Section, Ident;  // a constant's, as its initializer spells them
  bool Read = true;            // whether its section and name were string literals
};

bool IsKeyType(const std::string& Word) {
  return Word == "TConfigKeyReaderDefault" || (Word.size() > 4 && Word[0] == 'T' && Word.ends_with("Key"));
}

// The keys declared at namespace scope inside namespace cfg: constants, "inline const <key type>
// Name{"section", "ident", ...}", and the functions that compute families, "<key type> Name(...)".
std::vector<TDeclaredKey> DeclaredKeys(const std::string& Header) {
  const std::vector<TToken> t = Tokens(WithoutComments(Header, false));
  auto at = [&](std::size_t i) -> const std::string& {
    static const std::string none;
    return i < t.size() ? t[i].Text : none;
  };
  // Past a key type's template arguments, if it has any.
  auto pastType = [&](std::size_t i) {
    ++i;
    if (at(i) != "<") return i;
    for (int depth = 0; i < t.size(); ++i) {
      if (at(i) == "<") ++depth;
      if (at(i) == ">" && --depth == 0) return i + 1;
    }
    return i;
  };
  std::vector<TDeclaredKey> keys;
  std::vector<std::string> scopes;  // each open brace: its namespace's name, or "" for any other
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (at(i) == "{") {
      // "namespace a::b {" names its scope; any other brace opens a scope of no namespace.
      auto nameWord = [&](std::size_t k) {
        return at(k) == "::" || (!t[k].Literal && at(k) != "namespace" &&
                                 (std::isalpha(static_cast<unsigned char>(at(k)[0])) || at(k)[0] == '_'));
      };
      std::size_t k = i;
      std::string name;
      for (; k > 0 && nameWord(k - 1); --k) name = at(k - 1) + name;
      scopes.push_back(k > 0 && at(k - 1) == "namespace" ? (name.empty() ? "(anonymous)" : name) : "");
      continue;
    }
    if (at(i) == "}") {
      if (!scopes.empty()) scopes.pop_back();
      continue;
    }
    const bool statement = i == 0 || at(i - 1) == ";" || at(i - 1) == "{" || at(i - 1) == "}";
    const bool inCfg = !scopes.empty() && scopes.front() == "cfg" &&
                       std::none_of(scopes.begin(), scopes.end(), [](const std::string& s) { return s.empty(); });
    if (!statement || !inCfg) continue;
    std::string qualified;
    for (const std::string& s : scopes) qualified += s + "::";
    std::size_t j = i;
    while (at(j) == "inline" || at(j) == "const" || at(j) == "constexpr" || at(j) == "static") ++j;
    if (!IsKeyType(at(j))) continue;
    j = pastType(j);
    TDeclaredKey key{qualified + at(j), false, "", "", true};
    if (at(j + 1) == "=" && at(j + 2) == "{") ++j;
    if (at(j + 1) == "{") {
      key.Read = j + 4 < t.size() && t[j + 2].Literal && at(j + 3) == "," && t[j + 4].Literal;
      if (key.Read) {
        key.Section = at(j + 2);
        key.Ident = at(j + 4);
      }
      keys.push_back(key);
    } else if (at(j + 1) == "(") {
      key.Family = true;
      keys.push_back(key);
    }
  }
  return keys;
}

template <class TKey>
std::pair<std::string, std::string> KeyOf(const TKey& Key) {
  return {Key.Section, Key.Ident};
}

// How this test calls each function of a family: the key it gives must be a member of one of the
// table's families.
struct TFamilyCall {
  const char* Name;
  std::function<std::pair<std::string, std::string>()> Key;
};
const std::vector<TFamilyCall> kFamilies = {
    {"cfg::scene::Scene", [] { return KeyOf(cfg::scene::Scene(16)); }},
    {"cfg::SceneSwitch::V", [] { return KeyOf(cfg::SceneSwitch::V(8)); }},
    {"cfg::SceneSwitch::H", [] { return KeyOf(cfg::SceneSwitch::H(8)); }},
    {"cfg::SceneSwitch::M", [] { return KeyOf(cfg::SceneSwitch::M(8)); }},
    {"cfg::SceneSwitch::Switch", [] { return KeyOf(cfg::SceneSwitch::Switch(8)); }},
    {"cfg::stringgrid::Cell", [] { return KeyOf(cfg::stringgrid::Cell(15, 15)); }},
    {"cfg::maxtixname::Input", [] { return KeyOf(cfg::maxtixname::Input(254)); }},
    {"cfg::AVmux::Screen", [] { return KeyOf(cfg::AVmux::Screen(1, 2, 15)); }},
    {"cfg::VGAmux::Screen", [] { return KeyOf(cfg::VGAmux::Screen(1, 2, 15)); }},
    {"cfg::DVImux::Screen", [] { return KeyOf(cfg::DVImux::Screen(1, 2, 15)); }},
    {"cfg::nativeMatrix::Scene", [] { return KeyOf(cfg::nativeMatrix::Scene(16)); }},
    {"cfg::cellAddress::Cell", [] { return KeyOf(cfg::cellAddress::Cell(15, 15)); }},
    {"cfg::cellSignal::Cell", [] { return KeyOf(cfg::cellSignal::Cell(15, 15)); }},
    {"cfg::cellName::Cell", [] { return KeyOf(cfg::cellName::Cell(2, 3, "VGA")); }},
};

// The table's entry holding the key, or -1.
int TableEntryOf(const std::string& Section, const std::string& Ident, bool Family) {
  const auto& table = ConfigTable();
  for (std::size_t e = 0; e < table.size(); ++e) {
    const TConfigEntry& entry = table[e];
    if (entry.Section != Section || (entry.Count > 1) != Family) continue;
    for (int m = 0; m < entry.Count; ++m)
      if (entry.At(m).Ident == Ident) return static_cast<int>(e);
  }
  return -1;
}

std::string Missing(const std::string& Name, const std::string& Section, const std::string& Ident,
                    const std::string& Mend) {
  return Name + " ([" + Section + "] " + Ident +
         ") is declared in console/Config.h but missing from BuildTable in console/Config.cpp; add " + Mend +
         " there and its row to the documented table in tests/console/ConfigTest.cpp";
}

// A section and key as the file compares them: whatever their case.
std::string Folded(const std::string& Section, const std::string& Ident) {
  std::string folded = Section + "\n" + Ident;
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

TEST(ConfigSources, EveryKeyTheHeaderDeclaresIsInTheTable) {
  const std::vector<TDeclaredKey> declared = DeclaredKeys(SourceText(testsupport::SourcePath("console/Config.h")));
  std::set<int> reached;
  std::map<std::string, std::string> declaredAs;  // a key, folded -> the constant that declares it first
  for (const TDeclaredKey& key : declared) {
    if (!key.Family) {
      if (!key.Read) {
        ADD_FAILURE() << key.Name << " in console/Config.h names its section or key other than by string literals, "
                      << "which " << kThisFile << " cannot read: spell them out as the other keys do";
        continue;
      }
      // Two constants of one key would let two windows store one setting, each over the other.
      const auto [first, isNew] = declaredAs.emplace(Folded(key.Section, key.Ident), key.Name);
      if (!isNew) {
        ADD_FAILURE() << "[" << key.Section << "] " << key.Ident << " is declared twice in console/Config.h, as "
                      << first->second << " and " << key.Name
                      << " (the file compares sections and keys whatever their case), and its row is there: a key "
                         "is declared once, and stored by the one window that declares it; give the new setting a "
                         "key of its own (its own constant, entry and row), or use the constant already there where "
                         "the key is only read";
        continue;
      }
      const int entry = TableEntryOf(key.Section, key.Ident, false);
      if (entry < 0) ADD_FAILURE() << Missing(key.Name, key.Section, key.Ident, "Entry(" + key.Name.substr(5) + ")");
      reached.insert(entry);
      continue;
    }
    const auto call = std::find_if(kFamilies.begin(), kFamilies.end(),
                                   [&](const TFamilyCall& c) { return c.Name == key.Name; });
    if (call == kFamilies.end()) {
      ADD_FAILURE() << key.Name << " computes keys (console/Config.h), and " << kThisFile
                    << " does not call it: add it to kFamilies there, its Family to BuildTable in console/Config.cpp "
                       "and its row to the documented table in tests/console/ConfigTest.cpp";
      continue;
    }
    const auto [section, ident] = call->Key();
    const int entry = TableEntryOf(section, ident, true);
    if (entry < 0) ADD_FAILURE() << Missing(key.Name, section, ident, "its Family(...)");
    reached.insert(entry);
  }
  // The other way round, so that a declaration this scan no longer reads cannot pass unseen.
  const auto& table = ConfigTable();
  std::map<std::string, std::size_t> entered;  // a key, folded -> its first entry
  for (std::size_t e = 0; e < table.size(); ++e) {
    const auto [first, isNew] = entered.emplace(Folded(table[e].Section, table[e].Ident), e);
    if (!isNew) {
      ADD_FAILURE() << "[" << table[e].Section << "] " << table[e].Ident
                    << " stands twice in BuildTable (console/Config.cpp), as entries " << first->second + 1 << " and "
                    << e + 1 << ": a key has one entry, of the one constant that declares it in console/Config.h";
      continue;
    }
    EXPECT_TRUE(reached.count(static_cast<int>(e)))
        << "[" << table[e].Section << "] " << table[e].Ident << " is in the table, but " << kThisFile
        << " found no declaration of it in console/Config.h: mend DeclaredKeys for the way the header declares it";
  }
  for (const TFamilyCall& call : kFamilies)
    EXPECT_TRUE(
        std::any_of(declared.begin(), declared.end(), [&](const TDeclaredKey& k) { return k.Name == call.Name; }))
        << "kFamilies names " << call.Name << ", which " << kThisFile << " did not find in console/Config.h";
}

// ---- Every store through the mechanism, or named -------------------------------------------------

TEST(ConfigSources, EveryStoreOfSettingsGoesThroughTheMechanismOrIsNamedWithItsReason) {
  const fs::path root = testsupport::SourcePath("");
  const std::regex call(R"((^|[^A-Za-z0-9_])StoreConfig\s*\()");
  std::map<std::string, int> callers;  // file -> the line of its first call
  for (const char* folder : {"console", "consoles", "dialogs", "app", "ui"})
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string file = entry.path().lexically_relative(root).generic_string();
      if (file == "console/Config.h" || file == "console/Config.cpp") continue;
      const std::string text = SourceText(entry.path());
      if (text.find("StoreConfig") == std::string::npos) continue;
      const std::string code = WithoutComments(text, true);
      std::smatch found;
      if (std::regex_search(code, found, call))
        callers[file] = 1 + static_cast<int>(std::count(code.begin(), code.begin() + found.position(0), '\n'));
    }
  for (const auto& [file, line] : callers)
    EXPECT_TRUE(kDirectStores.count(file))
        << file << ":" << line << " calls StoreConfig itself: store through TStoredWindow (console/StoredWindow.h) "
        << "or add the file with its reason to kDirectStores in " << kThisFile;
  for (const auto& [file, reason] : kDirectStores)
    EXPECT_TRUE(callers.count(file)) << "kDirectStores in " << kThisFile << " names " << file
                                     << ", which calls StoreConfig no more: take its line out";
}

// ---- A settings window writes its keys through its settings -------------------------------------

// The line of a position in a text.
int LineAt(const std::string& Code, std::size_t At) {
  return 1 + static_cast<int>(std::count(Code.begin(), Code.begin() + static_cast<std::ptrdiff_t>(At), '\n'));
}

// Where the parenthesis opened at `Open` closes, or the text's end.
std::size_t ClosingParenthesis(const std::string& Code, std::size_t Open) {
  int depth = 0;
  for (std::size_t i = Open; i < Code.size(); ++i) {
    if (Code[i] == '(') ++depth;
    if (Code[i] == ')' && --depth == 0) return i;
  }
  return Code.size();
}

// The sources of the settings windows: the header of each class that holds a TStoredWindow, or
// derives from one that does, and the .cpp beside it, with comments and literals blanked.
std::map<std::string, std::string> SettingsWindowSources(const fs::path& Root, std::set<std::string>& Derived) {
  const std::regex member(R"((^|[^A-Za-z0-9_])TStoredWindow\s+[A-Za-z_]\w*\s*;)");
  const std::regex definition(R"(\bclass\s+([A-Za-z_]\w*)\s*(final\s*)?:([^{;]*)\{)");
  std::map<std::string, std::string> headers;  // file -> code
  for (const char* folder : {"console", "consoles", "dialogs"})
    for (const auto& entry : fs::recursive_directory_iterator(Root / folder))
      if (entry.is_regular_file() && entry.path().extension() == ".h")
        headers[entry.path().lexically_relative(Root).generic_string()] = WithoutComments(SourceText(entry.path()), true);
  headers.erase("console/StoredWindow.h");
  // Each class defined, with its header and its bases.
  struct TClass {
    std::string Header;
    std::vector<std::string> Bases;
    bool Holds = false;
  };
  std::map<std::string, TClass> classes;
  for (const auto& [file, code] : headers) {
    std::smatch held;
    const bool holds = std::regex_search(code, held, member);
    const std::size_t heldAt = holds ? static_cast<std::size_t>(held.position(0)) : std::string::npos;
    std::string holder;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), definition); it != std::sregex_iterator(); ++it) {
      TClass& c = classes[(*it)[1]];
      c.Header = file;
      std::stringstream bases((*it)[3].str());
      for (std::string base; std::getline(bases, base, ',');) {
        std::smatch last;
        if (std::regex_search(base, last, std::regex(R"(([A-Za-z_]\w*)\s*$)"))) c.Bases.push_back(last[1]);
      }
      // The member belongs to the last class defined before it.
      if (static_cast<std::size_t>(it->position(0)) < heldAt) holder = (*it)[1];
    }
    if (holds && !holder.empty()) classes[holder].Holds = true;
  }
  for (auto& [name, c] : classes)
    if (std::find(c.Bases.begin(), c.Bases.end(), "TStoredWindow") != c.Bases.end()) c.Holds = true;
  for (bool grew = true; grew;) {
    grew = false;
    for (auto& [name, c] : classes)
      for (const std::string& base : c.Bases)
        if (!c.Holds && classes.count(base) && classes[base].Holds) {
          c.Holds = grew = true;
          Derived.insert(c.Header);
        }
  }
  std::map<std::string, std::string> sources;
  for (const auto& [name, c] : classes) {
    if (!c.Holds) continue;
    sources[c.Header] = headers[c.Header];
    const fs::path cpp = Root / fs::path(c.Header).replace_extension(".cpp");
    if (fs::exists(cpp)) sources[fs::path(c.Header).replace_extension(".cpp").generic_string()] = WithoutComments(SourceText(cpp), true);
  }
  return sources;
}

TEST(ConfigSources, ASettingsWindowWritesNoKeyButThroughTheSettingsItDeclares) {
  std::set<std::string> derived;
  const std::map<std::string, std::string> sources = SettingsWindowSources(testsupport::SourcePath(""), derived);
  // So that a window this scan no longer recognises cannot pass unseen.
  ASSERT_FALSE(sources.empty()) << kThisFile << " found no class holding a TStoredWindow in console/, consoles/, dialogs/";
  EXPECT_FALSE(derived.empty()) << kThisFile << " found no window deriving from one that holds a TStoredWindow";
  // A write of a key, by the configuration's own functions or a profile object's.
  const std::regex write(
      R"((^|[^A-Za-z0-9_])(WriteConfig|WriteConfigIfChanged)\s*\(|(\.|->)\s*(Write(String|Integer|Bool|Float|DateTime|Date|Time)|DeleteKey|EraseSection)\s*\()");
  const std::regex declaration(R"((^|[^A-Za-z0-9_])(Setting|SettingStoredBy)\s*\()");
  for (const auto& [file, code] : sources) {
    // What a declaration's arguments write is the setting's own write.
    std::vector<std::pair<std::size_t, std::size_t>> declared;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), declaration); it != std::sregex_iterator(); ++it) {
      const std::size_t open = static_cast<std::size_t>(it->position(0) + it->length(0)) - 1;
      declared.emplace_back(open, ClosingParenthesis(code, open));
    }
    for (auto it = std::sregex_iterator(code.begin(), code.end(), write); it != std::sregex_iterator(); ++it) {
      const std::size_t at = static_cast<std::size_t>(it->position(0));
      if (std::any_of(declared.begin(), declared.end(), [&](const auto& d) { return at > d.first && at < d.second; }))
        continue;
      ADD_FAILURE() << file << ":" << LineAt(code, at + (*it)[1].length())
                    << " writes a key by hand in a settings window: declare it as a setting of its TStoredWindow "
                       "(FStored.Setting(key, show, give), see docs/program.md \"A settings window\"), which stores "
                       "only what the operator changed and only when the OK lands";
    }
  }
}

// The mechanism finds a show or hide taken over only once the window has been shown; the source
// tells at once, and for a window no test opens.
TEST(ConfigSources, ASettingsWindowLeavesItsShowAndHideToTheMechanism) {
  std::set<std::string> derived;
  const std::map<std::string, std::string> sources = SettingsWindowSources(testsupport::SourcePath(""), derived);
  ASSERT_FALSE(sources.empty());
  const std::regex bound(R"((^|[^A-Za-z0-9_])(OnShow|OnHide|SetOnShow|SetOnHide)\s*(=[^=]|\())");
  for (const auto& [file, code] : sources)
    for (auto it = std::sregex_iterator(code.begin(), code.end(), bound); it != std::sregex_iterator(); ++it)
      ADD_FAILURE() << file << ":" << LineAt(code, static_cast<std::size_t>(it->position(0) + (*it)[1].length()))
                    << " sets " << (*it)[2] << " in code, but a settings window's show and hide belong to its "
                    << "TStoredWindow: remove it and give its work to FStored.OnShowing or OnShown (the show) or "
                       "FStored.OnLeft (the hide), see docs/program.md \"A settings window\"";
}

}  // namespace
