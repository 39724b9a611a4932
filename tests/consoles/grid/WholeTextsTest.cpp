// Texts the consoles show at run time stay whole on a 1280 x 1024 screen, in both languages: the
// link state in the first status panel, the matrix make the linkage shows in the signal group, and
// the grid console's choices on every page.
#include <string>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/hybrid/HybridConsole.h"
#include "consoles/splicing/SplicingConsole.h"
#include "platform/classes/Graphics.h"
#include "tests/app/AppFixture.h"
#include "ui/choice/CheckBox.h"
#include "ui/choice/RadioButton.h"

namespace {

using namespace win;

class WholeTextsTest : public apptest::AppTest {
 protected:
  void Create(int language) {
    WriteConfig("[config]\nlanguage=" + std::to_string(language) + "\n[setting]\nlinkage=1\n");
    CreateProgramWindows();
    Pump();
    Form18->tmr1->SetEnabled(false);
  }
  // The grid console shown in the language; its English texts are set as it shows.
  void ShowGridConsole(int language) {
    Create(language);
    Form18->ConsoleKind = ckGrid;
    Form1->Show();
    Pump();
  }
  // The width the text takes in the control's own font.
  static int TextWidth(TControl* control, const std::string& text) {
    TBitmap bitmap;
    bitmap.Canvas()->Font()->Assign(control->Font());
    return bitmap.Canvas()->TextWidth(text);
  }
};

TEST_F(WholeTextsTest, TheLinkStateFitsTheFirstStatusPanel) {
  // The longest states: a full IPv4 address and a five-digit port.
  const std::string states[] = {"RemoteAddr:192.168.100.200:65535 Connected", "RemoteAddr:192.168.100.200:65535 Disconnect",
                                "无线地址:192.168.100.200:65535 已连接", "COM10 COM11 COM12 opened"};
  Create(1);
  for (TForm* console : {static_cast<TForm*>(Form1), static_cast<TForm*>(Form23), static_cast<TForm*>(Form33)}) {
    TdxStatusBar* bar = console == Form1    ? Form1->StatusBar1
                        : console == Form23 ? Form23->StatusBar1
                                            : Form33->StatusBar1;
    const int panel = bar->Panels()->PanelAt(0)->Width();
    // The panel's bevel and the text's indent take a few pixels on each side.
    for (const std::string& state : states)
      EXPECT_LE(TextWidth(bar, state) + 12, panel) << console->Name() << " \"" << state << "\"";
    // The three panels still share the window.
    int total = 0;
    for (int i = 0; i < bar->Panels()->Count(); ++i) total += bar->Panels()->PanelAt(i)->Width();
    EXPECT_LE(total, console->ClientWidth()) << console->Name();
  }
}

TEST_F(WholeTextsTest, TheMatrixMakeShowsWholeBesideTheLinkage) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    ShowGridConsole(language);
    ASSERT_TRUE(Form1->CheckBox3->Checked());
    ASSERT_TRUE(Form1->grpMatix->Visible());
    Form1->ShowMatrixMake("SISO");
    Pump();
    // The make's group lies inside the signal group's frame, clear of the group below it.
    TWinControl* group = Form1->grpMatix;
    TWinControl* signal = Form1->grpChanel;
    EXPECT_LE(group->Top() + group->Height(), signal->ClientHeight() - 2);
    EXPECT_LE(signal->Top() + signal->Height(), Form1->GroupBox6->Top());
    // And the make itself inside its group.
    TControl* make = Form1->Label7;
    EXPECT_LE(make->Top() + make->Height(), group->ClientHeight());
    EXPECT_LE(make->Left() + TextWidth(make, "SISO"), group->ClientWidth());
    SaveWindowShot(Form1, std::string("console/whole-texts-linkage-") + (language ? "en" : "zh") + ".png");
    TearDown();
    SetUp();
  }
}

TEST_F(WholeTextsTest, EveryChoiceOfTheGridConsoleHoldsItsCaption) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    ShowGridConsole(language);
    std::vector<TControl*> choices;
    for (int i = 0; i < Form1->ComponentCount(); ++i) {
      auto* c = dynamic_cast<TControl*>(Form1->Components(i));
      if ((dynamic_cast<TcxRadioButton*>(c) || dynamic_cast<TcxCustomCheckBox*>(c)) && !c->Caption().empty())
        choices.push_back(c);
    }
    ASSERT_GT(choices.size(), 15u);
    for (TControl* c : choices) {
      // The box or circle and the gap after it take about 20 pixels before the caption.
      EXPECT_LE(TextWidth(c, c->Caption()) + 20, c->Width()) << c->Name() << " \"" << c->Caption() << "\"";
      // Inside its container: a page never shown has no size yet, its page control has.
      TWinControl* holder = c->Parent();
      while (holder->ClientWidth() == 0 && holder->Parent()) holder = holder->Parent();
      EXPECT_LE(c->Left() + c->Width(), holder->ClientWidth()) << c->Name();
      // A neighbour on the same row starts after it ends.
      for (TControl* other : choices) {
        if (other != c && other->Parent() == c->Parent() && other->Left() > c->Left() &&
            other->Top() < c->Top() + c->Height() && c->Top() < other->Top() + other->Height()) {
          EXPECT_LE(c->Left() + c->Width(), other->Left()) << c->Name() << " and " << other->Name();
        }
      }
    }
    TearDown();
    SetUp();
  }
}

}  // namespace
