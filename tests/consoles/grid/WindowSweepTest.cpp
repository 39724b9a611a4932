// Every window of the program read in both interface languages, as the start-up list creates them:
// a screenshot and a text dump of each, the grid console's service pages seen at the engineering
// level, and in English the list of texts that stay Chinese, so that a text a translation misses
// shows up.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "console/LoginWindow.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/hybrid/HybridConsole.h"
#include "consoles/splicing/SplicingConsole.h"
#include "dialogs/PictureParametersConsoles.h"
#include "platform/win/Keys.h"
#include "tests/consoles/grid/ProgramWindows.h"
#include "tests/consoles/grid/TextSweep.h"
#include "tests/support/Artifacts.h"
#include "platform/classes/StdCtrls.h"
#include "ui/choice/GroupBox.h"
#include "ui/editors/ComboBox.h"
#include "ui/pages/PageControl.h"

namespace {

// What stays Chinese in English, by window and component; "*" for a window that has no English at
// all. Anything else Chinese in an English start is a missed translation.
const std::set<std::string> kChineseInEnglish = {
    // The picture dialog's explanatory labels.
    "Form4.lbl10", "Form4.lbl11", "Form4.lbl12",
    // The debug window, the choosers' titles, the virtual remote, the open-subtitles dialog, the
    // signal and channel rename dialogs and the address tool have no English.
    "Form6.*", "Form22.*", "Form25.*", "Form26.*", "Form27.*", "Form31.*", "Form35.*", "Form36.*", "Form37.*",
    // The playback dialog translates only its title, the play-mode and angle groups and two choices.
    "frmPlayMode.cxgrpbx1", "frmPlayMode.rb1", "frmPlayMode.rb2", "frmPlayMode.cxgrpbx2", "frmPlayMode.rb3",
    "frmPlayMode.rb4", "frmPlayMode.rb5", "frmPlayMode.rb6", "frmPlayMode.rb7", "frmPlayMode.rb8",
    "frmPlayMode.rb15", "frmPlayMode.rb16", "frmPlayMode.rb17", "frmPlayMode.rb18", "frmPlayMode.rb19",
    "frmPlayMode.rb20", "frmPlayMode.rb21", "frmPlayMode.rb22", "frmPlayMode.rb23", "frmPlayMode.rb24",
    "frmPlayMode.rb25", "frmPlayMode.cxgrpbx4", "frmPlayMode.btn10",
    // The grid console's manual fan setting on its temperature page.
    "Form1.rb", "Form1.LabeledEdit1.SubLabel", "Form1.LabeledEdit2.SubLabel",
    // The address synchronisation button of the hybrid console's settings keeps its caption.
    "Form34.BtnAddrSynchro",
};

// The description of the window whose root is named `Window` ("Form38"), from the tree's root, or ""
// for a window no description in the program's folders roots.
std::string FormFileOf(const std::string& Window) {
  namespace fs = std::filesystem;
  const fs::path root = testsupport::SourcePath("");
  const std::regex rootLine("^(object|inherited|inline) ([A-Za-z_][A-Za-z_0-9]*): *[A-Za-z_][A-Za-z_0-9]*");
  for (const char* folder : {"app", "console", "consoles", "dialogs"})
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".form") continue;
      std::ifstream in(entry.path());
      std::smatch found;
      for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, found, rootLine)) {
          if (found[2] == Window) return entry.path().lexically_relative(root).generic_string();
          break;
        }
    }
  return "";
}

// Whether a caption file gives the component (or a part of it) a row; the component as the sweep
// names it, its text after it.
bool HasCaptionRow(const std::string& CaptionFile, const std::string& Component) {
  std::ifstream in(testsupport::SourcePath(CaptionFile));
  const std::string name = Component.substr(0, Component.find_first_of(". "));
  const std::regex row("^\\s*" + name + "(\\.[A-Za-z_0-9]+)?\\s*=");
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, row)) return true;
  return false;
}

// What a window that shows Chinese in an English start is missing: its caption file, its captions
// applied, a row of its caption file, or a list's items in English; each with its mend, so that
// "list it as untranslated" is said only where no English is given. `Lists` are the components that
// show items, which no caption file holds.
std::string MissedTranslation(const std::string& Window, const std::vector<std::string>& Components,
                              const std::set<std::string>& Lists) {
  const std::string form = FormFileOf(Window);
  std::string all;
  for (const std::string& c : Components) all += "  " + Window + "." + c + "\n";
  if (form.empty()) return all + "(list them in kChineseInEnglish above only when no English is given for them)\n";
  const std::string english = form.substr(0, form.size() - 5) + ".en";
  if (!std::filesystem::exists(testsupport::SourcePath(english)))
    return all + "  " + english + " is missing: the window's English captions lie there, beside " + form +
           ", a row for each Chinese text (Name = 'text'), applied at each showing (ApplyEnglishCaptions(*this) "
           "while the console speaks English), see docs/program.md \"A new window\"; a window that has no English "
           "at all is listed in kChineseInEnglish above\n";
  std::vector<std::string> rowed, rowless, lists;
  for (const std::string& c : Components) {
    const std::string name = c.substr(0, c.find(' '));
    if (name.empty()) continue;  // a list's own edit, told with its list
    (Lists.count(name) ? lists : HasCaptionRow(english, c) ? rowed : rowless).push_back(name);
  }
  std::string told = all;
  if (!lists.empty())
    told += "  " + lists.front() + (lists.size() > 1 ? " and others show" : " shows") +
            " items, which are no caption and no caption file holds: set their English in the code at each showing, "
            "before the load (docs/program.md, \"A settings window\", the drop-down worked)\n";
  if (!rowed.empty())
    told += "  " + english + " gives " + rowed.front() + (rowed.size() > 1 ? " and others" : "") +
            " a row, but the window shows it in Chinese: apply the captions at each showing (ApplyEnglishCaptions(*this) "
            "while the console speaks English, in FStored.OnShowing for a settings window)\n";
  if (!rowless.empty())
    told += "  " + english + " has no row for " + rowless.front() + (rowless.size() > 1 ? " and others" : "") +
            ": give it one there, or, for a text the code sets, set its English in the code; list it in "
            "kChineseInEnglish above only when no English is given for it\n";
  return told;
}

class WindowSweepTest : public apptest::ProgramWindowsTest {
 protected:
  // Shows a window as the console kind it belongs to would, shoots it and reads its texts.
  void Read(TCustomForm* form, const std::string& shot, std::vector<sweep::TShownText>& texts) {
    form->Show();
    Pump();
    SaveWindowShot(form, shot);
    for (const sweep::TShownText& shown : sweep::VisibleTexts(form)) texts.push_back(shown);
  }
  void ReadPages(TcxPageControl* pages, const std::string& prefix, std::vector<sweep::TShownText>& texts) {
    for (int i = 0; i < pages->PageCount(); ++i) {
      if (!pages->Pages(i)->TabVisible()) continue;
      pages->SetActivePage(pages->Pages(i));
      Pump();
      SaveWindowShot(Form1, prefix + std::to_string(i) + ".png");
      for (const sweep::TShownText& shown : sweep::VisibleTexts(Form1)) texts.push_back(shown);
    }
  }
};

TEST_F(WindowSweepTest, EveryWindowInBothLanguages) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    const std::string suffix = language ? "english" : "chinese";
    WriteConfig("[config]\nlanguage=" + std::to_string(language) + "\n");
    std::vector<TCustomForm*> forms = CreateWindows();
    // The grid console first, as a start shows it, since its English texts reach into other windows;
    // the other two consoles last, each with the picture dialog they share.
    auto other = [](TCustomForm* form) { return form == Form33 || form == Form23 || form == Form32; };
    std::stable_partition(forms.begin(), forms.end(), [](TCustomForm* form) { return form == Form1; });
    std::stable_partition(forms.begin() + 1, forms.end(), [&](TCustomForm* form) { return !other(form); });

    std::vector<sweep::TShownText> texts;
    for (TCustomForm* form : forms) {
      ChooseConsoleOf(form);
      Read(form, "console/sweep/all/" + form->Name() + "-" + suffix + ".png", texts);
      if (form != Form1) form->Hide();
      Pump();
    }
    // The service pages show from the engineering level on.
    Form18->ConsoleKind = ckGrid;
    Form1->Show();
    Form7->Show();
    Pump();
    Headless().InjectText("40619");
    Pump();
    Key(win::VK_RETURN);
    ASSERT_EQ(Form18->EngineerLoggedIn, 1);
    ASSERT_TRUE(Form1->PageControl1->Visible());
    ReadPages(Form1->PageControl1, "console/sweep/all/Form1-service-" + suffix + "-page", texts);
    sweep::WriteTextDump(texts, "console/sweep/all/texts-" + suffix + ".tsv");

    if (language == 1) {
      std::map<std::string, std::vector<std::string>> missed;  // window -> its components, with their texts
      for (const sweep::TShownText& shown : sweep::ChineseTexts(texts)) {
        const std::string at = shown.Window + "." + shown.Component;
        auto& components = missed[shown.Window];
        const std::string component = shown.Component + " \"" + shown.Text + "\"";
        if (!kChineseInEnglish.count(at) && !kChineseInEnglish.count(shown.Window + ".*") &&
            std::find(components.begin(), components.end(), component) == components.end())
          components.push_back(component);
      }
      std::erase_if(missed, [](const auto& window) { return window.second.empty(); });
      EXPECT_TRUE(missed.empty()) << "shown in Chinese in an English start:\n" << [&] {
        std::string all;
        for (const auto& [window, components] : missed) {
          std::set<std::string> lists;
          for (TCustomForm* form : forms)
            if (form->Name() == window)
              for (int i = 0; i < form->ComponentCount(); ++i)
                if (dynamic_cast<TcxCustomComboBox*>(form->Components(i)) ||
                    dynamic_cast<TCustomComboBox*>(form->Components(i)))
                  lists.insert(form->Components(i)->Name());
          all += MissedTranslation(window, components, lists);
        }
        return all;
      }();
    }
    TearDown();
    SetUp();
  }
}

// Inside the library's group boxes every child stands where its window's description places it,
// measured from the box's own corner, in every skin: a skinned caption band taken out of the box's
// client area once pushed them all 6 pixels down, the communication settings' third port group
// past its parent's bottom and the consoles' scene buttons into the band below.
TEST_F(WindowSweepTest, ChildrenOfGroupBoxesStandWhereTheDescriptionsPlaceThem) {
  const std::vector<TCustomForm*> forms = CreateWindows();
  TStrings* skins = Form1->cbbSkin->Properties()->Items();
  ASSERT_GE(skins->Count(), 6);
  int measured = 0;
  ForEachWindowShown(forms, [&](TCustomForm* form) {
    std::vector<TcxCustomGroupBox*> boxes;
    std::vector<TWinControl*> open{form};
    while (!open.empty()) {
      TWinControl* parent = open.back();
      open.pop_back();
      for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(parent->Controls(i)); w && w->Visible()) {
          if (auto* box = dynamic_cast<TcxCustomGroupBox*>(w)) boxes.push_back(box);
          open.push_back(w);
        }
    }
    for (int i = 0; i < skins->Count(); ++i) {
      Form1->dxskncntrlrSkin->SetSkinName(skins->Strings(i));
      Pump();
      for (TcxCustomGroupBox* box : boxes) {
        win::RECT outer{};
        win::GetWindowRect(box->Handle(), &outer);
        for (int k = 0; k < box->ControlCount(); ++k) {
          auto* child = dynamic_cast<TWinControl*>(box->Controls(k));
          if (!child || !child->Visible() || child->Align() != alNone) continue;
          win::RECT inner{};
          win::GetWindowRect(child->Handle(), &inner);
          SCOPED_TRACE(skins->Strings(i) + ": " + form->Name() + "." + box->Name() + "." + child->Name());
          EXPECT_EQ(inner.left - outer.left, child->Left());
          EXPECT_EQ(inner.top - outer.top, child->Top());
          ++measured;
        }
      }
    }
  });
  EXPECT_GT(measured, 0);
}

}  // namespace
