// What a settings window may declare, beyond its own checks: a key another window stores, a number
// held as text and a list that stores what it cannot show again each let a window store what the
// operator did not mean, and each compiles, shows and confirms without a word. The first two are
// refused at the window's creation, so that every test that makes the program's windows fails; the
// third is tried on every editable list of every settings window.
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/StoredWindow.h"
#include "dialogs/SplicingSettingsDialog.h"
#include "platform/classes/StdCtrls.h"
#include "tests/consoles/grid/ProgramWindows.h"
#include "ui/editors/ComboBox.h"

namespace {

const char* const kThisFile = "tests/consoles/grid/SettingsWindowDeclarationsTest.cpp";

class SettingsWindowDeclarations : public apptest::ProgramWindowsTest {
 protected:
  // What a bare window's declaration of `Key` is refused with, or "" when it is taken.
  template <class TKey>
  static std::string RefusalOf(const TKey& Key, int& Line) {
    auto* form = new TForm(Application, 0);
    std::string refused;
    {
      TStoredWindow stored(*form);
      String shown;
      Line = __LINE__ + 2;
      try {
        stored.Setting(Key, [&shown](const String& Stored) { shown = Stored; }, [&shown] { return shown; });
      } catch (const Exception& e) {
        refused = e.Message();
      }
    }
    delete form;
    return refused;
  }
};

// A second window declaring a key, in whatever case, is refused naming both windows and where each
// declares it; each console's splicing settings declare the wall's keys alike as counterparts.
TEST_F(SettingsWindowDeclarations, AKeyIsDeclaredByOneWindowOrByCounterparts) {
  CreateWindows();
  const std::vector<TCustomForm*> windows = TStoredWindow::Forms();
  const auto declares = [](const TCustomForm* form, const char* section, const char* ident) {
    const auto& declared = TStoredWindow::Of(form)->Declared();
    return std::any_of(declared.begin(), declared.end(),
                       [&](const TStoredWindow::TDeclared& d) { return d.Section == section && d.Ident == ident; });
  };
  // The counterparts' exception is live: without it, the program's windows could not be made.
  int counterparts = 0;
  for (const TCustomForm* form : windows)
    if (dynamic_cast<const TSplicingSettingsDialog*>(form)) {
      ++counterparts;
      EXPECT_TRUE(declares(form, "config", "row") && declares(form, "config", "col")) << form->ClassName();
    }
  EXPECT_EQ(counterparts, 3);

  struct TCase {
    cfg::TStringKey Key;
    const char* Refused;  // the start of the message
    const char* Other;    // the window already declaring it
  };
  const TCase cases[] = {
      {cfg::subtitle::Interval, "[subtitle] interval is declared by TForm (", "TfrmSubtitleSettings"},
      {{"SUBTITLE", "Interval", "0"}, "[SUBTITLE] Interval is declared by TForm (", "TfrmSubtitleSettings"},
      {cfg::setting::IPAddress, "[setting] IPAddress is declared by TForm (", "TForm2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Refused);
    int line = 0;
    const std::string refused = RefusalOf(c.Key, line);
    EXPECT_EQ(refused.rfind(c.Refused + std::string(kThisFile) + ":" + std::to_string(line) + ") and by " + c.Other +
                                " (",
                            0),
              0u)
        << refused;
    EXPECT_NE(refused.find("give the new setting a key of its own in console/Config.h"), std::string::npos) << refused;
    EXPECT_NE(refused.find("kCounterparts of console/StoredWindow.cpp"), std::string::npos) << refused;
  }
  // Where the other window declares it, from the tree's root.
  int line = 0;
  EXPECT_NE(RefusalOf(cfg::subtitle::Interval, line).find("TfrmSubtitleSettings (dialogs/SubtitleSettings.cpp:"),
            std::string::npos);
}

// A key the table reads as a number or a flag declared as text would store "abc" without a word.
TEST_F(SettingsWindowDeclarations, AKeyTheTableHoldsAsANumberIsNotDeclaredAsText) {
  struct TCase {
    cfg::TStringKey Key;
    const char* Held;
  };
  const TCase cases[] = {
      {{"config", "row", "3"}, "a number"},
      {{"Subtitle", "FONTSIZE", "12"}, "a number"},
      {{"setting", "linkage", "0"}, "a flag"},
      {{"SceneSwitch", "switch3", "0"}, "a flag"},  // a member of a family
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key.Ident);
    int line = 0;
    const std::string refused = RefusalOf(c.Key, line);
    EXPECT_EQ(refused, "[" + c.Key.Section + "] " + c.Key.Ident + " is declared as text by TForm (" + kThisFile + ":" +
                           std::to_string(line) + "), but the key table (console/Config.h) holds it as " + c.Held +
                           ": bind the key the table declares and convert what is typed where it is given, "
                           "Setting(key, show, give, convert), with a conversion that raises on a text the key "
                           "cannot hold (StrToInt); see docs/program.md \"A settings window\"");
  }
  // A text key, and a key the table does not hold, are taken.
  int line = 0;
  EXPECT_EQ(RefusalOf(cfg::subtitle::BgColorName, line), "");
  EXPECT_EQ(RefusalOf(cfg::TStringKey{"memo", "text", ""}, line), "");
}

// The editable lists whose typed text is stored as -1 by design, each with its reason.
const std::map<std::string, const char*> kTypedAsNoItem = {
    {"TForm3.ComboBox3", "a matrix make typed by name is stored as -1 and remembered as typed while the window lives"},
    {"TForm3.ComboBox4", "a matrix make typed by name is stored as -1 and remembered as typed while the window lives"},
    {"TForm3.ComboBox5", "a matrix make typed by name is stored as -1 and remembered as typed while the window lives"},
    {"TForm3.ComboBox7", "a matrix make typed by name is stored as -1 and remembered as typed while the window lives"},
    {"TForm3.ComboBox8", "a matrix make typed by name is stored as -1 and remembered as typed while the window lives"},
};

// Whether the operator can type a text into the control that is none of its items.
bool TakesTypedText(TControl* control) {
  if (auto* list = dynamic_cast<TcxCustomComboBox*>(control))
    return list->ActiveComboProperties()->DropDownListStyle() == lsEditList;
  if (auto* list = dynamic_cast<TCustomComboBox*>(control)) return list->Style() == csDropDown || list->Style() == csSimple;
  return false;
}

// The lines of a "cfg.ini" text that another text does not hold.
std::vector<std::string> LinesNotIn(const std::string& Text, const std::string& Other) {
  std::set<std::string> other;
  std::istringstream in(Other);
  for (std::string line; std::getline(in, line);) other.insert(line);
  std::vector<std::string> lines;
  std::istringstream text(Text);
  for (std::string line; std::getline(text, line);)
    if (!other.count(line)) lines.push_back(line);
  return lines;
}

// A text typed into an editable list that is none of its items, confirmed: refused with a word (a
// conversion that raises, an OK refused) or stored as text; never stored as the item index -1,
// which the next showing shows as nothing.
TEST_F(SettingsWindowDeclarations, ATextTypedIntoAnEditableListIsRefusedOrStoredAsText) {
  WriteConfig("[config]\nlanguage=0\n");
  const std::string file = ReadConfigText();
  CreateWindows();
  std::set<std::string> listed;
  int tried = 0;
  for (TCustomForm* form : TStoredWindow::Forms()) {
    TStoredWindow* mechanism = TStoredWindow::Of(form);
    for (int i = 0; i < form->ComponentCount(); ++i) {
      auto* control = dynamic_cast<TControl*>(form->Components(i));
      if (!control || !TakesTypedText(control)) continue;
      const std::string name = std::string(form->ClassName()) + "." + control->Name();
      SCOPED_TRACE(name);
      WriteConfig(file);
      ChooseConsoleOf(form);
      form->Show();
      Pump();
      if (auto* list = dynamic_cast<TcxCustomComboBox*>(control)) list->SetItemIndex(-1);
      if (auto* list = dynamic_cast<TCustomComboBox*>(control)) list->SetItemIndex(-1);
      control->SetText("urgent!");
      if (mechanism->Changed()) {
        ++tried;
        const std::string before = ReadConfigText();
        bool refused = false;
        try {
          refused = !mechanism->Store(0);
        } catch (const Exception&) {
          refused = true;  // the application's box tells the conversion's message
        }
        if (!refused)
          for (const std::string& line : LinesNotIn(ReadConfigText(), before)) {
            if (!line.ends_with("=-1") && !line.ends_with("=-1\r")) continue;
            if (kTypedAsNoItem.count(name)) {
              listed.insert(name);
              continue;
            }
            ADD_FAILURE() << name << " takes a typed text, and \"urgent!\" typed there, which is no item, was stored as "
                          << "\"" << line << "\", which the next showing shows as nothing: make the list one the "
                          << "operator only picks from (Properties.DropDownListStyle = lsFixedList), refuse a text "
                             "that is no item with a word (a conversion that raises), or store the text itself in a "
                             "key that holds text";
          }
      }
      Boxes();
      form->Hide();
      Pump();
    }
  }
  EXPECT_GT(tried, 0) << "no settings window holds an editable list any more: " << kThisFile << " tries nothing";
  for (const auto& [name, reason] : kTypedAsNoItem)
    EXPECT_TRUE(listed.count(name)) << "kTypedAsNoItem of " << kThisFile << " names " << name
                                    << ", whose typed text is stored as -1 no more: take its line out";
}

}  // namespace
