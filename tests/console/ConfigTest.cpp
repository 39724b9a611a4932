/*
 * Checks the settings file "cfg.ini" from three sides: the code's key table against a hand-written
 * copy of the documentation, values written and read back through the typed keys, and the exact
 * bytes left on disk. Each ConfigFile test points the process-wide program folder at a temporary
 * one, opens the file through OpenConfigFile and compares what it reads with literals. Tests of
 * bytes write a known file first, keep an expected text in step with each write and compare the
 * whole file. The folder is put back after each test, which the last test, on the program folder
 * itself, relies on.
 */
#include "console/Config.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/Artifacts.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR and LF as they are, which the byte-for-byte comparisons need. A file that
// cannot be opened gives an empty text and no error, so a test that reads a fixture has to check
// that it got something.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces the whole file. The stream closes as the function returns, so the bytes are there for a
// file object opened afterwards.
void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Counts whatever lies in the folder, so a temporary file left by a write fails the check as much
// as "cfg.ini" itself would. It throws if the folder does not exist.
bool FolderEmpty(const std::string& dir) { return fs::is_empty(dir); }

// Points the program folder at a fresh folder for one test.
class ConfigFile : public ::testing::Test {
 protected:
  // Must run before OpenConfigFile, which finds "cfg.ini" through the program folder: a test that
  // opened the file first would work on another folder's settings.
  void SetUp() override {
    dir_ = testsupport::TempDir("config");
    SetProgramFolder(dir_);
  }
  // The override belongs to the process and not to the test object, so without this a later test
  // would still look in this test's folder.
  void TearDown() override { SetProgramFolder(""); }

  // Held without a closing slash: the tests append "/cfg.ini" and compare the result exactly with
  // the file object's own name.
  std::string dir_;
};

// Reads and writes a key of the table in a form, through the file object, as text.
String ReadAs(TIniFile& ini, const String& section, const TConfigMember& m, TConfigForm form, const String& readerDefault) {
  // The key's own default wins, and the reader's serves only a key that has none. Read as a
  // number, the default goes through StrToInt before the file is looked at, so it must be numeric
  // even when the key is present. Read as a flag, a default other than "0" counts as true.
  String def = m.Default.value_or(readerDefault);
  switch (form) {
    case cfString:
      return ini.ReadString(section, m.Ident, def);
    case cfInteger:
      return IntToStr(ini.ReadInteger(section, m.Ident, StrToInt(def)));
    case cfBoolean:
      return ini.ReadBool(section, m.Ident, def != "0") ? "1" : "0";
  }
  return {};
}

// ---- The table ----------------------------------------------------------------------------------

// The file as it is documented, transcribed apart from the code: a misspelt key or a wrong default
// loses an operator's setting silently, so each is checked against this.
struct Expected {
  // Compared exactly, case included, although the duplicate check further down ignores case.
  const char* section;
  // A family's pattern is compared with its table entry character by character, so the "…" and "×"
  // in it must match too.
  const char* ident;  // or a family's pattern
  // The two forms can differ for one key: "ohour" is written as the text of an edit and read as a
  // number, while "v1" is written as a number and read as text.
  TConfigForm read, written;
  const char* def;  // nullptr: the reader supplies it
  // How many keys the row stands for: 1 for a plain key, otherwise the size of the family, such as
  // 225 for a grid of 15 by 15 cells.
  int count = 1;
  // Indices count from 0 with the column running fastest. In a 15-column grid, index 17 is 1 × 15
  // + 2, the second row's third cell, "2,3". In [cellName] each cell takes four indices, one for
  // each type, so index 6 is 1 × 4 + 2, the third type of cell "1,2".
  std::vector<std::pair<int, const char*>> samples = {};  // family member index -> key
};

// The rows stand in the order of ConfigTable, because the test pairs the two by position. A row
// added in another place makes each pair between the two places fail, even though the same keys
// are present on both sides.
const std::vector<Expected>& ExpectedTable() {
  static const std::vector<Expected> table = {
      {"config", "softwareChooseMode", cfInteger, cfInteger, "1"},
      {"config", "softwareType", cfInteger, cfInteger, "0"},
      {"config", "caption", cfString, cfString, nullptr},
      {"config", "USER", cfString, cfString, " "},
      {"config", "name", cfString, cfString, nullptr},
      {"config", "row", cfInteger, cfInteger, "3"},
      {"config", "col", cfInteger, cfInteger, "3"},
      {"config", "language", cfInteger, cfInteger, "0"},
      {"config", "password", cfString, cfString, "5807"},
      {"setting", "com port", cfInteger, cfInteger, "1"},
      {"setting", "com port A", cfInteger, cfInteger, "1"},
      {"setting", "com port B", cfInteger, cfInteger, "1"},
      {"setting", "auto open port", cfBoolean, cfBoolean, "0"},
      {"setting", "auto open port A", cfBoolean, cfBoolean, "0"},
      {"setting", "auto open port B", cfBoolean, cfBoolean, "0"},
      {"setting", "serialCtrl", cfBoolean, cfBoolean, "1"},
      {"setting", "IPAddress", cfString, cfString, "192.168.1.200"},
      {"setting", "Port", cfString, cfString, "8899"},
      {"setting", "KJ", cfBoolean, cfBoolean, "0"},
      {"setting", "jzll", cfBoolean, cfBoolean, "0"},
      {"setting", "yall", cfBoolean, cfBoolean, "0"},
      {"setting", "signalindex", cfInteger, cfInteger, "0"},
      {"setting", "linkage", cfBoolean, cfBoolean, "0"},
      {"setting", "videomux", cfInteger, cfInteger, "0"},
      {"setting", "vgamux", cfInteger, cfInteger, "0"},
      {"setting", "dvimux", cfInteger, cfInteger, "0"},
      {"setting", "hdmimux", cfInteger, cfInteger, "0"},
      {"setting", "sdimux", cfInteger, cfInteger, "0"},
      {"setting", "mux_out0", cfString, cfString, "1"},
      {"setting", "mux_in0", cfString, cfString, "1"},
      {"setting", "video_id", cfString, cfString, "00"},
      {"setting", "vga_id", cfString, cfString, "01"},
      {"setting", "DVI_id", cfString, cfString, "01"},
      {"setting", "HDMI_id", cfString, cfString, "01"},
      {"setting", "video_inport", cfString, cfString, "255"},
      {"setting", "vga_inport", cfString, cfString, "255"},
      {"setting", "dvi_inport", cfString, cfString, "255"},
      {"setting", "hdmi_inport", cfString, cfString, "255"},
      {"setting", "mux_delay1", cfString, cfString, "100"},
      {"setting", "mux_delay2", cfString, cfString, "100"},
      {"setting", "comm_send_cfg", cfInteger, cfInteger, "0"},
      {"StartAnimation", "height", cfInteger, cfInteger, "400"},
      {"StartAnimation", "width", cfInteger, cfInteger, "500"},
      {"StartAnimation", "logoPath", cfString, cfString, "logo.jpg"},
      {"StartAnimation", "ifshow", cfInteger, cfInteger, "0"},
      {"StartAnimation", "Still", cfInteger, cfInteger, "3"},
      {"SkinName", "Skin", cfInteger, cfInteger, nullptr},
      {"scene", "Matrix 1", cfString, cfString, "01"},
      {"scene", "Matrix 2", cfString, cfString, "01"},
      {"scene", "Matrix 3", cfString, cfString, "01"},
      {"scene", "Matrix 4", cfString, cfString, "05"},
      {"scene", "Matrix 5", cfString, cfString, "02"},
      {"scene", "Time C", cfString, cfString, "10"},
      {"scene", "scene A", cfString, cfString, "01"},
      {"scene", "scene B", cfString, cfString, "05"},
      {"scene", "scene1 … scene16", cfString, cfString, nullptr, 16, {{0, "scene1"}, {15, "scene16"}}},
      {"SceneSwitch", "v1 … v8", cfString, cfInteger, "0", 8, {{0, "v1"}, {7, "v8"}}},
      {"SceneSwitch", "h1 … h8", cfString, cfInteger, "0", 8, {{0, "h1"}, {7, "h8"}}},
      {"SceneSwitch", "m1 … m8", cfString, cfInteger, "0", 8, {{0, "m1"}, {7, "m8"}}},
      {"SceneSwitch", "switch1 … switch8", cfBoolean, cfBoolean, "0", 8, {{0, "switch1"}, {7, "switch8"}}},
      {"timesetting", "ohour", cfInteger, cfString, "0"},
      {"timesetting", "omin", cfInteger, cfString, "0"},
      {"timesetting", "chour", cfInteger, cfString, "0"},
      {"timesetting", "cmin", cfInteger, cfString, "0"},
      {"timesetting", "flag", cfBoolean, cfBoolean, "0"},
      {"timesetting", "mode", cfInteger, cfString, "0"},
      {"subtitle", "displaytext", cfString, cfString, nullptr},
      {"subtitle", "fontname", cfString, cfString, nullptr},
      {"subtitle", "colorname", cfString, cfString, nullptr},
      {"subtitle", "fontsize", cfInteger, cfInteger, nullptr},
      {"subtitle", "bgcolorname", cfString, cfString, "clWhite"},
      {"subtitle", "interval", cfString, cfString, "0"},
      {"subtitle", "istranp", cfBoolean, cfBoolean, "0"},
      {"subtitle", "displaytextesc", cfBoolean, cfBoolean, "0"},
      {"stringgrid", "row,col", cfString, cfString, "", 225, {{0, "1,1"}, {17, "2,3"}, {224, "15,15"}}},
      {"maxtixname", "0 … 254", cfString, cfString, nullptr, 255, {{0, "0"}, {254, "254"}}},
      {"AVmux", "AVcustomer mux", cfBoolean, cfBoolean, "0"},
      {"AVmux", "c + C × r", cfString, cfString, "0", 225, {{0, "0"}, {17, "17"}, {224, "224"}}},
      {"VGAmux", "VGAcustomer mux", cfBoolean, cfBoolean, "0"},
      {"VGAmux", "c + C × r", cfString, cfString, "0", 225, {{0, "0"}, {224, "224"}}},
      {"DVImux", "DVIcustomer mux", cfBoolean, cfBoolean, "0"},
      {"DVImux", "c + C × r", cfString, cfString, "0", 225, {{0, "0"}, {224, "224"}}},
      {"nativeMatrix", "scene1 … scene16", cfString, cfString, "0", 16, {{0, "scene1"}, {15, "scene16"}}},
      {"wait", "sleep", cfInteger, cfInteger, "1"},
      {"hybridGeneral", "type", cfInteger, cfInteger, "0"},
      {"hybridGeneral", "signalSource_row", cfInteger, cfInteger, "1"},
      {"hybridGeneral", "signalSource_col", cfInteger, cfInteger, "1"},
      {"hybridGeneral", "isSignalSelected", cfBoolean, cfBoolean, "0"},
      {"cellAddress", "row,col", cfString, cfString, "local", 225, {{0, "1,1"}, {224, "15,15"}}},
      {"cellSignal", "row,col", cfString, cfString, "HDMI", 225, {{0, "1,1"}, {224, "15,15"}}},
      // The default of a [cellName] key is its type's name, so it is checked per member below.
      {"cellName", "row,col,TYPE", cfString, cfString, "", 900,
       {{0, "1,1,VIDEO"}, {3, "1,1,HDMI"}, {6, "1,2,DVI"}, {899, "15,15,HDMI"}}},
  };
  return table;
}

// How far apart two spellings are: the letters to change, add, remove or swap with their neighbour,
// whatever their case.
std::size_t SpellingDistance(const std::string& a, const std::string& b) {
  // Letters are compared in lower case, so two keys that differ only in case are at distance 0.
  // The exact search in the test still tells them apart, and this distance then names one as the
  // other's neighbour.
  const auto at = [](const std::string& s, std::size_t i) { return std::tolower(static_cast<unsigned char>(s[i])); };
  // d[i][j] is the distance between the first i letters of `a` and the first j of `b`. Each cell
  // is worked out from shorter beginnings only, so filling row by row always finds the cells it
  // needs.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  // Against an empty beginning, each letter has to be removed or added, so the distance is the
  // length.
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // The cheapest of dropping a letter of `a`, adding one of `b`, or pairing the two last
      // letters, which costs nothing when they agree and 1 when they do not.
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (at(a, i - 1) == at(b, j - 1) ? 0 : 1)});
      // Two neighbouring letters swapped cost 1 here where two changes would cost 2. For "row" and
      // "rwo", d[3][3] first comes to 2, then d[1][1] + 1 lowers it to 1. The guard on i and j
      // keeps the look two cells back inside the table.
      if (i > 1 && j > 1 && at(a, i - 1) == at(b, j - 2) && at(a, i - 2) == at(b, j - 1))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// Of `Others`, the one spelt nearest to `Key`, when one is near enough to be a slip of it; else "".
std::string NearestSpelling(const std::string& Key, const std::vector<std::string>& Others) {
  // Stays empty when nothing is near enough, which the callers take as no suggestion to make.
  std::string nearest;
  // One more than the largest distance accepted, since the comparison below is strict. The key
  // comes with its section: "[config] row" has 12 letters and allows 3, "[setting] auto open port"
  // has 24 and allows 6, and a key of fewer than 12 letters allows 2. Of several at the same
  // distance, the first is kept.
  std::size_t best = std::max<std::size_t>(2, Key.size() / 4) + 1;
  for (const std::string& other : Others)
    if (const std::size_t d = SpellingDistance(Key, other); d < best) {
      best = d;
      nearest = other;
    }
  return nearest;
}

// Only words the failure messages; a form that is neither text nor number is called a flag.
std::string FormName(TConfigForm form) {
  return form == cfString ? "text (cfString)" : form == cfInteger ? "a number (cfInteger)" : "a flag (cfBoolean)";
}

// Works in three passes. The names are matched as sets first, so a missing or misspelt key is
// reported by name; then table and rows are compared pairwise by position; last, each member is
// read with no file present. The middle pass relies on equal lengths, and the last takes its
// expected values from defaults the middle one has just checked.
TEST_F(ConfigFile, TheTableHoldsEveryKeyWithItsFormsAndDefaultAndEachReadsItsDefaultFromAnEmptyFolder) {
  const auto& table = ConfigTable();
  const auto& expected = ExpectedTable();
  // A key on one side alone is named, with the side that lacks it; a spelling near one on the other
  // side alone is named with it, since either may be the slip: the row must not copy the key's.
  const auto named = [](const std::string& section, const std::string& ident) { return "[" + section + "] " + ident; };
  // Duplicates are looked for whatever their case, so "Row" and "row" in one section would count
  // as one key entered twice.
  const auto folded = [](std::string key) {
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
  };
  // `documented` starts with all the rows and loses one for each table key that matches, so what
  // remains are rows without a key. `tableOnly` collects the reverse. The two leftovers are then
  // searched in each other for near spellings.
  std::vector<std::string> documented, tableOnly;
  for (const Expected& x : expected) documented.push_back(named(x.section, x.ident));
  std::vector<std::string> entered;
  for (const TConfigEntry& e : table) {
    const std::string key = named(e.Section, e.Ident);
    // Has to be asked before the search in `documented`: the first entry has already taken the row
    // out, so a second one would otherwise be reported as a key without a row.
    const bool twice = std::any_of(entered.begin(), entered.end(), [&](const std::string& k) { return folded(k) == folded(key); });
    entered.push_back(key);
    if (twice)
      ADD_FAILURE() << key << " stands twice in the key table (console/Config.cpp): two constants of console/Config.h "
                    << "declare it (ConfigSources names them), and its row is there: a key is declared once";
    else if (std::find(documented.begin(), documented.end(), key) == documented.end())
      tableOnly.push_back(key);
    // Removes nothing when the key has no row, so it can run for each entry, whichever branch was
    // taken above.
    std::erase(documented, key);
  }
  for (const std::string& key : tableOnly) {
    const std::string nearest = NearestSpelling(key, documented);
    if (nearest.empty())
      ADD_FAILURE() << key << " is in the key table (console/Config.cpp) but in no row of the documented table of "
                    << "tests/console/ConfigTest.cpp: add its row, transcribed from what the key is, not from its "
                       "constant";
    else
      ADD_FAILURE() << key << " is in the key table (console/Config.cpp) but in no row of the documented table of "
                    << "tests/console/ConfigTest.cpp, whose row " << nearest
                    << " is in no key: if that row is the key, mend the key's spelling in console/Config.h (the file "
                       "keeps what the constant spells); if the key is another, add its own row, transcribed from "
                       "what the key is";
  }
  // The same search from the other side. One misspelling therefore gives two failures, each naming
  // the other spelling, when the distance is within the limit of both keys.
  for (const std::string& key : documented) {
    const std::string nearest = NearestSpelling(key, tableOnly);
    ADD_FAILURE() << key << " is in the documented table of tests/console/ConfigTest.cpp but not in the key table"
                  << (nearest.empty() ? std::string()
                                      : ", which holds " + nearest + " in no row: one of the two spellings is the slip");
  }
  // Stops here when the lengths differ, since the loop below indexes the rows by the table's
  // positions and could run past their end.
  ASSERT_EQ(table.size(), expected.size());
  for (size_t i = 0; i < table.size(); ++i) {
    const TConfigEntry& e = table[i];
    const Expected& x = expected[i];
    SCOPED_TRACE("[" + e.Section + "] " + e.Ident);
    EXPECT_EQ(e.Section, x.section);
    EXPECT_EQ(e.Ident, x.ident);
    // What the key is, as documented, is the key's form: a number declared as text would store
    // whatever is typed.
    EXPECT_EQ(e.ReadAs, x.read) << "[" << e.Section << "] " << e.Ident << " is read as " << FormName(e.ReadAs)
                                << " by its constant in console/Config.h, but documented as read as "
                                << FormName(x.read)
                                << (x.read != cfString && e.ReadAs == cfString
                                        ? ": declare it as the key it is (TIntegerKey, TBoolKey) and convert what is "
                                          "typed where it is given, Setting(key, show, give, convert), see "
                                          "docs/program.md \"A settings window\""
                                        : ": declare it in the form documented, or mend the row");
    EXPECT_EQ(e.WrittenAs, x.written) << "[" << e.Section << "] " << e.Ident << " is written as "
                                      << FormName(e.WrittenAs) << " by its constant in console/Config.h, but "
                                      << "documented as written as " << FormName(x.written);
    EXPECT_EQ(e.Count, x.count);
    // For a family the ident is a description such as "v1 … v8" and no key at all, so its members
    // are checked by the samples instead.
    if (x.count == 1) {
      EXPECT_EQ(e.At(0).Ident, x.ident);
    }
    for (auto [index, key] : x.samples) EXPECT_EQ(e.At(index).Ident, key);
    // Runs over all members and not just the samples, so one member of a family with a default of
    // its own would show.
    for (int m = 0; m < e.Count; ++m) {
      std::optional<String> def = e.At(m).Default;
      if (e.Section == "cellName") {
        // The members run through the four types for each cell in turn, so the remainder by 4
        // picks the type: member 6 leaves 2, the third type, in line with the sample "1,2,DVI".
        EXPECT_EQ(def, cfg::kCellSignalTypes[m % 4]);
      } else if (x.def) {
        EXPECT_EQ(def, x.def);
      } else {
        // A key documented without a default must not carry one in the code, or a reader that
        // forgot to supply its own would go unnoticed.
        EXPECT_FALSE(def.has_value());
      }
    }
  }

  // Every key of the table reads its default while there is no file, and reading creates none.
  std::unique_ptr<TIniFile> ini = OpenConfigFile();
  EXPECT_EQ(ini->FileName(), dir_ + "/cfg.ini");
  for (const TConfigEntry& e : table) {
    for (int m = 0; m < e.Count; ++m) {
      TConfigMember member = e.At(m);
      // Used only where the table has no default. A key read as a number needs a numeric text
      // here, since ReadAs converts it. The flags all bring their own "0" or "1"; one without a
      // default would read as "1" against the "7" expected here.
      const String readerDefault = e.ReadAs == cfString ? "reader's" : "7";
      String want = member.Default.value_or(readerDefault);
      // The USER key's default is a single blank, for instance, so the expected value becomes an
      // empty text.
      if (e.ReadAs == cfString) want = TrimRight(want);  // a default's trailing blanks never show
      ASSERT_EQ(ReadAs(*ini, e.Section, member, e.ReadAs, readerDefault), want) << "[" << e.Section << "] " << member.Ident;
    }
  }
  // Comes after the reads of all members, so it shows that none of them created the file or left a
  // temporary one.
  EXPECT_TRUE(FolderEmpty(dir_));
}

// Covers the keys whose written and read forms differ: "v1" goes in as the number 5 and comes back
// as text, "ohour" goes in as the text "5" and comes back as a number.
TEST_F(ConfigFile, EachKeyWrittenInItsFormReadsBackInItsReadForm) {
  std::unique_ptr<TIniFile> ini = OpenConfigFile();
  for (const TConfigEntry& e : ConfigTable()) {
    // The first and last member stand for a family. For a plain key both indices are 0, and the
    // same write and read simply run twice.
    for (int m : {0, e.Count - 1}) {
      TConfigMember member = e.At(m);
      SCOPED_TRACE("[" + e.Section + "] " + member.Ident);
      // A value that differs from every default, in the form the writers use.
      switch (e.WrittenAs) {
        case cfString:
          // Chinese text can be used only where the key is read as text; a key read as a number
          // would give its default instead of what was written.
          ini->WriteString(e.Section, member.Ident, e.ReadAs == cfString ? "大厅 5" : "5");
          EXPECT_EQ(ReadAs(*ini, e.Section, member, e.ReadAs, "0"), e.ReadAs == cfString ? "大厅 5" : "5");
          break;
        case cfInteger:
          ini->WriteInteger(e.Section, member.Ident, 5);
          EXPECT_EQ(ReadAs(*ini, e.Section, member, e.ReadAs, "0"), "5");
          break;
        case cfBoolean: {
          // The opposite of the default, so that a write that was lost shows: "serialCtrl", whose
          // default is "1", is written as false, and a flag whose default is "0" as true.
          bool value = member.Default != "1";
          String text = value ? "1" : "0";
          ini->WriteBool(e.Section, member.Ident, value);
          EXPECT_EQ(ini->ReadString(e.Section, member.Ident, ""), text);
          // A flag is stored as the digit 1 or 0, so reading it as a number must agree with
          // reading it as a flag.
          EXPECT_EQ(ReadAs(*ini, e.Section, member, cfInteger, "7"), text);
          EXPECT_EQ(ReadAs(*ini, e.Section, member, cfBoolean, "0"), text);
          break;
        }
      }
    }
  }
}

TEST_F(ConfigFile, KeysReadAndWrittenThroughTheirTypedForms) {
  std::unique_ptr<TIniFile> ini = OpenConfigFile();
  // Slots are written as integers and read as the texts the edits show.
  WriteConfig(*ini, cfg::SceneSwitch::V(3), 12);
  // Switch 3 is set and switch 4 is not, so the pair of reads below shows that the members of a
  // family do not share a key. V and H of the same index do the same for two families in one
  // section.
  WriteConfig(*ini, cfg::SceneSwitch::Switch(3), true);
  EXPECT_EQ(ReadConfig(*ini, cfg::SceneSwitch::V(3)), "12");
  EXPECT_EQ(ReadConfig(*ini, cfg::SceneSwitch::H(3)), "0");
  EXPECT_TRUE(ReadConfig(*ini, cfg::SceneSwitch::Switch(3)));
  EXPECT_FALSE(ReadConfig(*ini, cfg::SceneSwitch::Switch(4)));
  // The timing dialog writes its edits' texts; the timers read integers.
  WriteConfig(*ini, cfg::timesetting::OHour, "07");
  WriteConfig(*ini, cfg::timesetting::Mode, "1");
  WriteConfig(*ini, cfg::timesetting::Flag, true);
  // The stored text "07" reads as plain 7: the leading zero an edit may hold does no harm to the
  // number.
  EXPECT_EQ(ReadConfig(*ini, cfg::timesetting::OHour), 7);
  EXPECT_EQ(ReadConfig(*ini, cfg::timesetting::Mode), 1);
  // Reads past the typed key with a default of 9, a value the flag cannot have, so a missing key
  // would not be taken for a stored 1.
  EXPECT_EQ(ini->ReadInteger("timesetting", "flag", 9), 1);
  // Reader-supplied defaults.
  EXPECT_EQ(ReadConfig(*ini, cfg::subtitle::FontSize, 14), 14);
  EXPECT_EQ(ReadConfig(*ini, cfg::SkinName::Skin, -1), -1);
  // Inputs are numbered from 0 in the file, while the default passed here is the number counted
  // from 1: input 6 shows as "7" until it is given a name.
  EXPECT_EQ(ReadConfig(*ini, cfg::maxtixname::Input(6), "7"), "7");
  WriteConfig(*ini, cfg::maxtixname::Input(6), "Lobby cam");
  EXPECT_EQ(ReadConfig(*ini, cfg::maxtixname::Input(6), "7"), "Lobby cam");
  EXPECT_EQ(ini->ReadString("maxtixname", "6", ""), "Lobby cam");
  // Text GBK cannot hold is stored as the code page's substitute.
  WriteConfig(*ini, cfg::subtitle::DisplayText, "欢迎 🙂");
  EXPECT_EQ(ReadConfig(*ini, cfg::subtitle::DisplayText, ""), "欢迎 ?");
}

// The odd values are put into the file directly, because the typed writes would not produce them.
TEST_F(ConfigFile, EdgeCasesOfTheStoredValues) {
  Spit(dir_ + "/cfg.ini",
       "[config]\r\ncaption=\r\n"
       "[setting]\r\nauto open port=yes\r\ncom port=0x1F\r\ncom port A=$1F\r\ncom port B= 12 \r\n"
       "signalindex=99999999999\r\n"
       "[scene]\r\nscene5=\r\n");
  std::unique_ptr<TIniFile> ini = OpenConfigFile();
  EXPECT_FALSE(ReadConfig(*ini, cfg::setting::AutoOpenPort));  // "yes" is no number
  // Present but empty gives an empty title; the default is for a missing key only, without its
  // trailing blank.
  EXPECT_EQ(ReadConfig(*ini, cfg::config::Caption, cfg::config::kGridConsoleCaption), "");
  // Takes the empty caption out so that the key is truly missing. The next three reads then show
  // that the default comes from the reader: one key, three titles.
  ini->DeleteKey("config", "caption");
  EXPECT_EQ(ReadConfig(*ini, cfg::config::Caption, cfg::config::kGridConsoleCaption), "传统液晶拼接系统");
  EXPECT_EQ(ReadConfig(*ini, cfg::config::Caption, cfg::config::kSplicingConsoleCaption), "Vellmar智能拼接显示系统");
  EXPECT_EQ(ReadConfig(*ini, cfg::config::Caption, cfg::config::kHybridConsoleCaption), "Vellmar混合矩阵拼接系统");
  EXPECT_EQ(ReadConfig(*ini, cfg::config::USER), "");
  EXPECT_EQ(ReadConfig(*ini, cfg::config::Name, cfg::config::kConsoleName), "LCD WALL");
  EXPECT_EQ(ReadConfig(*ini, cfg::config::Name, cfg::config::kSplicingSettingsName), "大屏幕拼接软件");

  // Hexadecimal is accepted in both spellings, 0x1F and $1F, each 1 × 16 + 15 = 31. Blanks around
  // a decimal number, as in " 12 ", are ignored.
  EXPECT_EQ(ReadConfig(*ini, cfg::setting::ComPort), 31);
  EXPECT_EQ(ReadConfig(*ini, cfg::setting::ComPortA), 31);
  EXPECT_EQ(ReadConfig(*ini, cfg::setting::ComPortB), 12);
  // 99999999999 is beyond 2147483647, the largest 32-bit signed number; the read gives the key's
  // default and not a value cut down to fit.
  EXPECT_EQ(ReadConfig(*ini, cfg::setting::SignalIndex), 0);  // does not fit 32 bits

  String long3000;
  // One Chinese character to two Latin ones, so the long text mixes characters of different byte
  // lengths.
  for (int i = 0; i < 3000; ++i) long3000 += i % 3 ? "x" : "字";
  WriteConfig(*ini, cfg::subtitle::DisplayText, long3000);
  // A text this long does not come back whole: the read ends where Copy does when it takes 2047
  // from position 1.
  EXPECT_EQ(ReadConfig(*ini, cfg::subtitle::DisplayText, ""), Copy(long3000, 1, 2047));

  // An empty scene name shows the language's default, as a missing one does.
  EXPECT_EQ(cfg::scene::ReadSceneName(*ini, 5, 0), "场景5");
  EXPECT_EQ(cfg::scene::ReadSceneName(*ini, 5, 1), "scene5");
  EXPECT_EQ(cfg::scene::ReadSceneName(*ini, 16, 0), "场景16");
  WriteConfig(*ini, cfg::scene::Scene(5), "Lobby");
  EXPECT_EQ(cfg::scene::ReadSceneName(*ini, 5, 0), "Lobby");

  // Computed key names.
  EXPECT_EQ(cfg::AVmux::Screen(1, 2, 4).Ident, "6");  // wall row 2, column 3 of a 4-column wall
  EXPECT_EQ(cfg::DVImux::Screen(0, 0, 4).Ident, "0");
  EXPECT_EQ(cfg::stringgrid::Cell(2, 3).Ident, "2,3");
  EXPECT_EQ(cfg::cellAddress::Cell(12, 1).Ident, "12,1");
  EXPECT_EQ(cfg::cellName::Cell(2, 3, "VGA").Ident, "2,3,VGA");
  EXPECT_EQ(cfg::cellName::Cell(2, 3, "VGA").Default, "VGA");
  EXPECT_EQ(cfg::nativeMatrix::Scene(16).Ident, "scene16");
  EXPECT_EQ(cfg::maxtixname::Input(0).Ident, "0");
}

// Each object is opened before the other writes. One that kept the contents it saw at opening
// would still answer with the default of 3 rows, or with its own 6 after the other had stored 7.
TEST_F(ConfigFile, TwoFileObjectsSeeEachOthersWritesAtOnce) {
  std::unique_ptr<TIniFile> a = OpenConfigFile(), b = OpenConfigFile();
  WriteConfig(*a, cfg::config::Row, 6);
  EXPECT_EQ(ReadConfig(*b, cfg::config::Row), 6);
  WriteConfig(*b, cfg::stringgrid::Cell(2, 3), "clRed");
  WriteConfig(*b, cfg::config::Row, 7);
  EXPECT_EQ(ReadConfig(*a, cfg::stringgrid::Cell(2, 3)), "clRed");
  EXPECT_EQ(ReadConfig(*a, cfg::config::Row), 7);
}

// Run in a child that cannot write the folder even when the tests run as root.
TEST_F(ConfigFile, AReadOnlyFolderDropsWritesSilentlyAndStillGivesDefaults) {
  // Set before the fork, so the child finds the folder already closed to writing.
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int status = 0;
    // Root may write whatever the mode bits say, so the child gives root up. The group goes first:
    // once the user is changed, the process no longer has the right to change its group.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    try {
      std::unique_ptr<TIniFile> ini = OpenConfigFile();
      WriteConfig(*ini, cfg::config::Row, 6);
      WriteConfig(*ini, cfg::scene::Scene(1), "大厅");
      WriteConfig(*ini, cfg::setting::KJ, true);
      // The reads come after the writes on the same object, so they also show that a dropped write
      // is not remembered in memory. Each check has its own bit, since a failed expectation in the
      // child would not reach the parent's results: a status of 5 means that the row and the KJ
      // flag were wrong.
      if (ReadConfig(*ini, cfg::config::Row) != 3) status |= 1;
      if (cfg::scene::ReadSceneName(*ini, 1, 0) != "场景1") status |= 2;
      if (ReadConfig(*ini, cfg::setting::KJ)) status |= 4;
    } catch (...) {
      // Dropping a write silently also means raising nothing; an exception from any of the calls
      // above ends up here.
      status |= 8;
    }
    // Ends the child at once, without returning into the test framework, which would otherwise
    // carry on with the remaining tests in a second process.
    _exit(status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(FolderEmpty(dir_));  // neither the file nor a temporary one
  // Gives the owner write access back, without which files could not be created in the folder or
  // removed from it.
  chmod(dir_.c_str(), 0700);
}

// "cfg.ini" as the program on Windows leaves it: GBK, CRLF, no byte-order mark, no line break
// after the last line, some blanks around "=" from hand edits.
TEST_F(ConfigFile, AFileWrittenOnWindowsReadsRightAndKeepsItsBytes) {
  const std::string original = Slurp(testsupport::SourcePath("tests/console/fixtures/cfg-windows.ini"));
  ASSERT_FALSE(original.empty());
  // The last write of this test counts on the file ending in the middle of a line, so a fixture
  // saved again with a final line break is caught here and not by a puzzling difference later.
  ASSERT_NE(original.back(), '\n');
  const std::string file = dir_ + "/cfg.ini";
  Spit(file, original);
  std::unique_ptr<TIniFile> ini = OpenConfigFile();

  // The file holds GBK bytes and the expected texts are not in that encoding, so these reads go
  // through the conversion. Among the values are defaults for keys the file does not set, such as
  // the cell name "VGA".
  EXPECT_EQ(ReadConfig(*ini, cfg::config::Caption, cfg::config::kGridConsoleCaption), "传统液晶拼接系统");
  EXPECT_EQ(ReadConfig(*ini, cfg::config::USER), "北京展厅");
  EXPECT_EQ(ReadConfig(*ini, cfg::config::Name, cfg::config::kConsoleName), "大屏幕拼接软件");
  EXPECT_EQ(ReadConfig(*ini, cfg::config::Row), 4);
  EXPECT_EQ(ReadConfig(*ini, cfg::config::SoftwareType), 1);
  EXPECT_EQ(ReadConfig(*ini, cfg::setting::ComPort), 3);
  EXPECT_EQ(ReadConfig(*ini, cfg::setting::ComPortA), 4);
  EXPECT_TRUE(ReadConfig(*ini, cfg::setting::AutoOpenPort));
  EXPECT_FALSE(ReadConfig(*ini, cfg::setting::AutoOpenPortB));
  EXPECT_FALSE(ReadConfig(*ini, cfg::setting::SerialCtrl));
  EXPECT_EQ(ReadConfig(*ini, cfg::setting::IPAddress), "192.168.0.50");
  EXPECT_EQ(ReadConfig(*ini, cfg::setting::MuxDelay1), "150");
  EXPECT_EQ(ReadConfig(*ini, cfg::setting::MuxDelay2), "100");
  EXPECT_EQ(cfg::scene::ReadSceneName(*ini, 1, 0), "大厅");
  EXPECT_EQ(cfg::scene::ReadSceneName(*ini, 2, 0), "会议室 B");
  EXPECT_EQ(cfg::scene::ReadSceneName(*ini, 5, 0), "场景5");
  EXPECT_EQ(ReadConfig(*ini, cfg::scene::Matrix1), "08");
  EXPECT_EQ(ReadConfig(*ini, cfg::maxtixname::Input(0), "1"), "摄像机一");
  EXPECT_EQ(ReadConfig(*ini, cfg::maxtixname::Input(6), "7"), "电脑");
  EXPECT_EQ(ReadConfig(*ini, cfg::maxtixname::Input(1), "2"), "2");
  EXPECT_EQ(ReadConfig(*ini, cfg::cellName::Cell(1, 2, "HDMI")), "主屏");
  EXPECT_EQ(ReadConfig(*ini, cfg::cellName::Cell(1, 2, "VGA")), "VGA");
  EXPECT_EQ(ReadConfig(*ini, cfg::stringgrid::Cell(2, 3)), "clRed");

  // Changes the first occurrence only. A text that is not there is named by the expectation, and
  // the replace that follows throws, as it is given a position past the end.
  auto replaced = [](std::string bytes, const std::string& from, const std::string& to) {
    size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return bytes.replace(at, from.size(), to);
  };
  // Rewriting one key changes that line only; the blanks before "=" stay.
  std::string want = replaced(original, "row=4\r\n", "row=6\r\n");
  WriteConfig(*ini, cfg::config::Row, 6);
  EXPECT_EQ(Slurp(file), want);
  // The blank before "=" belongs to the line and stays; the one after it goes with the old value,
  // so " 3" becomes "12".
  want = replaced(want, "com port = 3\r\n", "com port =12\r\n");
  WriteConfig(*ini, cfg::setting::ComPort, 12);
  EXPECT_EQ(Slurp(file), want);
  // The names are spelt as GBK bytes because the comparison is with the raw file and not with
  // converted text.
  want = replaced(want, "scene2=\xBB\xE1\xD2\xE9\xCA\xD2 B\r\n", "scene2=\xB4\xF3\xCC\xFC\r\n");  // 会议室 B -> 大厅
  WriteConfig(*ini, cfg::scene::Scene(2), "大厅");
  EXPECT_EQ(Slurp(file), want);
  // A new key joins the end of its section with the file's CRLF, also in the last section.
  want = replaced(want, "mux_delay1=150\r\n", "mux_delay1=150\r\nlinkage=1\r\n");
  WriteConfig(*ini, cfg::setting::Linkage, true);
  EXPECT_EQ(Slurp(file), want);
  // The file's last line has no line break yet, so one is put in before the new key, and the new
  // line gets its own.
  want += "\r\n3,1=clBlue\r\n";
  WriteConfig(*ini, cfg::stringgrid::Cell(3, 1), "clBlue");
  EXPECT_EQ(Slurp(file), want);
  EXPECT_EQ(cfg::scene::ReadSceneName(*ini, 2, 0), "大厅");
}

// A store that raises halfway (a conversion that fails after a first write) stores none of its
// keys, alone or inside a handler's batch, whose own writes still land.
TEST_F(ConfigFile, AStoreThatRaisesLeavesTheFileAsItWas) {
  const std::string original = Slurp(testsupport::SourcePath("tests/console/fixtures/cfg-windows.ini"));
  const std::string file = dir_ + "/cfg.ini";
  Spit(file, original);
  std::unique_ptr<TIniFile> ini = OpenConfigFile();
  // The failing conversion is an argument of the third write, so it raises before that write
  // starts and after the first two have been made. Those two, Row and Linkage, are what
  // StoreConfig has to take back.
  const auto raising = [&] {
    WriteConfig(*ini, cfg::config::Row, 6);
    WriteConfig(*ini, cfg::setting::Linkage, true);
    WriteConfig(*ini, cfg::setting::ComPort, StrToInt("COMX"));
  };
  EXPECT_THROW(StoreConfig(0, raising), EConvertError);
  EXPECT_EQ(Slurp(file), original);
  // Asked of the object as well as of the file: the withdrawn 6 must not linger in memory.
  EXPECT_EQ(ReadConfig(*ini, cfg::config::Row), 4);

  {
    TConfigWriteBatch batch;
    WriteConfig(*ini, cfg::config::Row, 5);
    EXPECT_THROW(StoreConfig(0, raising), EConvertError);
    // Three values tell the outcomes apart: 6 would mean the failed store had stayed, 4 that it
    // had taken the batch's own write away with it, and 5 that only its own writes were withdrawn.
    EXPECT_EQ(ReadConfig(*ini, cfg::config::Row), 5);
    EXPECT_FALSE(ReadConfig(*ini, cfg::setting::Linkage));
  }
  // Looked at after the batch's scope has closed, by which time its writes must be in the file.
  // The 7 is the length of "row=4" with its CR and LF.
  std::string want = original;
  want.replace(want.find("row=4\r\n"), 7, "row=5\r\n");
  EXPECT_EQ(Slurp(file), want);
}

TEST_F(ConfigFile, StartingWithoutAFileCreatesItOnlyAtTheFirstWrite) {
  std::unique_ptr<TIniFile> ini = OpenConfigFile();
  // Goes through all the scene names first, so that a read which stored the default it shows would
  // leave a file behind and fail the check below.
  for (int n = 1; n <= cfg::scene::kSceneCount; ++n) EXPECT_EQ(cfg::scene::ReadSceneName(*ini, n, 0), "场景" + IntToStr(n));
  EXPECT_EQ(ReadConfig(*ini, cfg::config::Row), 3);
  EXPECT_TRUE(FolderEmpty(dir_));
  WriteConfig(*ini, cfg::SkinName::Skin, -1);
  // A file made from nothing gets CRLF line ends as well, and holds only the section and key
  // written, with none of the defaults read before.
  EXPECT_EQ(Slurp(dir_ + "/cfg.ini"), "[SkinName]\r\nSkin=-1\r\n");
}

// A plain TEST without the fixture, so it sees the folder the program finds by itself and has to
// undo its own override.
TEST(ProgramFolder, IsTheExecutablesFolderUnlessATestPointsItElsewhere) {
  String folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // The running test program is called "console_tests", so finding it there shows that this is the
  // executable's folder and not merely the current one.
  EXPECT_TRUE(fs::exists(folder + "console_tests"));
  EXPECT_EQ(ConfigFilePath(), folder + "cfg.ini");

  SetProgramFolder("/srv/wall");
  // A folder given without a closing slash gets one, which lets the file names be appended
  // directly.
  EXPECT_EQ(ProgramFolder(), "/srv/wall/");
  EXPECT_EQ(ConfigFilePath(), "/srv/wall/cfg.ini");
  // A leading backslash, as in a Windows path, does not end up in the name or double the slash; a
  // bare name gives the same kind of path.
  EXPECT_EQ(ProgramFilePath("\\AllSkins.skinres"), "/srv/wall/AllSkins.skinres");
  EXPECT_EQ(ProgramFilePath("lo.wmv"), "/srv/wall/lo.wmv");
  SetProgramFolder("");
  // The executable's folder is found again after an override, which the fixture's TearDown counts
  // on.
  EXPECT_EQ(ProgramFolder(), folder);
}

}  // namespace
