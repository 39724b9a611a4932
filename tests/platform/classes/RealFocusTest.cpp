// Where the keyboard goes on a real X server once a drop-down, a popup menu or a menu loop has
// closed: the keys typed next reach the focused edit, and the server's input focus is back on
// the form. xdotool types and clicks through the server; the sdl backend reads what arrives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/classes/ComCtrls.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Forms.h"
#include "platform/classes/Menus.h"
#include "platform/classes/StdCtrls.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "tests/support/RealInput.h"
#include "tests/support/RealForms.h"
#include "tests/support/RealWindowSuite.h"

namespace {

using testsupport::At;
using testsupport::GestureStep;

using testsupport::FocusedWindowTitle;

class RealFocusBase : public testsupport::RealForms {
 protected:
  void SetUp() override {
    ShowForm("Focus owner", 420, 300, [&](TForm* form) {
      form_ = form;
      Fill();
    });
  }

  void Fill() {
    auto place = [&](auto* c, int x, int y, int w, int h) {
      c->SetParent(form_);
      c->SetBounds(x, y, w, h);
      return c;
    };
    edit_ = place(new TEdit(form_), 10, 10, 150, 21);
    // The window system's own drop-down list, as the class library's combo boxes sit on it.
    combo_ = win::CreateWindowEx(0, "COMBOBOX", "", win::WS_CHILD | win::WS_VISIBLE | win::WS_TABSTOP | win::CBS_DROPDOWNLIST,
                                 10, 50, 150, 200, form_->Handle(), nullptr, nullptr, nullptr);
    for (const char* type : {"DVI", "VGA", "HDMI"})
      win::SendMessage(combo_, win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(type));

    auto item = [&](TMenuItem* parent, const char* caption) {
      auto* i = new TMenuItem(form_);
      i->SetCaption(caption);
      parent->Add(i);
      return i;
    };
    menu_ = new TMainMenu(form_);
    for (const char* top : {"&File", "&Setup"}) {
      TMenuItem* t = item(menu_->Items(), top);
      item(t, "First");
      item(t, "Second");
    }
    form_->SetMenu(menu_);
    popup_ = new TPopupMenu(form_);
    item(popup_->Items(), "Still");
    item(popup_->Items(), "Freeze");
    form_->SetPopupMenu(popup_);
  }

  // A point in the form's client area on the screen.
  win::POINT Client(int x, int y) const {
    win::POINT p{x, y};
    win::ClientToScreen(form_->Handle(), &p);
    return p;
  }
  std::string ClickAt(win::POINT p, int button = 1) const {
    return "mousemove " + At(p.x, p.y) + " click " + std::to_string(button);
  }

  // Runs the steps while the form's messages are pumped, then waits for what they typed.
  void Run(std::vector<GestureStep> steps) {
    testsupport::Gesture gesture(std::move(steps));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return gesture.Finished() && edit_->Text() == "2"; }))
        << "the edit holds \"" << edit_->Text() << "\"";
    EXPECT_TRUE(testsupport::PumpUntil([] { return FocusedWindowTitle() == "Focus owner"; }))
        << "the X input focus is on \"" << FocusedWindowTitle() << "\"";
  }

  // Every way the keyboard is taken for a while and given back, in turn on one form.
  void TypingAfterEachPopupClosesReachesTheEdit() {
    const int itemHeight = static_cast<int>(win::SendMessage(combo_, win::CB_GETITEMHEIGHT, 0, 0));
    struct Case {
      const char* name;
      std::vector<GestureStep> steps;
    };
    const win::POINT comboAt = Client(80, 60), editAt = Client(80, 20), formAt = Client(300, 200);
    win::RECT comboRect{};
    win::GetWindowRect(combo_, &comboRect);
    const int comboBottom = comboRect.bottom;
    const Case cases[] = {
        // Picked with the mouse, then the edit clicked: its caret shows and it takes the keys.
        {"a drop-down pick",
         {{ClickAt(comboAt)},
          {ClickAt({comboAt.x, comboBottom + 1 + itemHeight + itemHeight / 2})},
          {ClickAt(editAt)},
          {"type 2"}}},
        // Keyboard alone from here on: nothing but the window system gives the keyboard back.
        {"a popup menu closed by Escape", {{ClickAt(formAt, 3)}, {"key Escape"}, {"type 2"}}},
        {"a menu loop closed by Escape",
         {{"key alt"}, {"key Down"}, {"key Right"}, {"key Down"}, {"key Escape"}, {"key Escape"}, {"type 2"}}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      edit_->SetText("");
      edit_->SetFocus();
      Application->ProcessMessages();
      Run(c.steps);
    }
    EXPECT_EQ(win::SendMessage(combo_, win::CB_GETCURSEL, 0, 0), 1) << "VGA was not picked";
    testsupport::SaveScreenshot(testsupport::GrabScreen(), "real-focus-after-popups.png");
  }

  // A form shown over the owner takes the keyboard; closed, it gives it back.
  void ADialogTakesTheKeyboardAndGivesItBack() {
    auto* dialog = new TForm(Application, 0);
    dialog->SetCaption("Focus dialog");
    dialog->SetBounds(200, 160, 300, 160);
    auto* field = new TEdit(dialog);
    field->SetParent(dialog);
    field->SetBounds(10, 10, 150, 21);
    dialog->Show();
    EXPECT_TRUE(testsupport::PumpUntil([] { return FocusedWindowTitle() == "Focus dialog"; }))
        << "the X input focus is on \"" << FocusedWindowTitle() << "\"";
    {
      testsupport::Gesture typing({{"type 7"}});
      EXPECT_TRUE(testsupport::PumpUntil([&] { return typing.Finished() && field->Text() == "7"; }));
    }
    dialog->Close();
    edit_->SetText("");
    Run({{"type 2"}});
  }

  TForm* form_ = nullptr;
  TEdit* edit_ = nullptr;
  win::HWND combo_ = nullptr;
  TMainMenu* menu_ = nullptr;
  TPopupMenu* popup_ = nullptr;
};

using RealFocus = testsupport::RealDesktopTest<RealFocusBase>;

TEST_P(RealFocus, TypingAfterADropDownAPopupMenuAndAMenuLoopReachesTheEdit) { TypingAfterEachPopupClosesReachesTheEdit(); }

TEST_P(RealFocus, ADialogTakesTheKeyboardAndGivesItBackWhenItCloses) { ADialogTakesTheKeyboardAndGivesItBack(); }

INSTANTIATE_ON_BOTH_DESKTOPS(RealFocus);

// Focus frames and accelerator underlines: none shows on the server before a key is pressed; Alt
// brings them all, and Tab brings them back once hidden again.
class RealCuesBase : public testsupport::RealCueForms {
 protected:
  void SetUp() override {
    ShowForm("Cues", 460, 260, [&](TForm* form) { Fill(form); });
  }
  void Fill(TForm* form) {
    form_ = form;
    label_ = new TLabel(form_);
    label_->SetParent(form_);
    label_->SetBounds(10, 10, 120, 17);
    label_->SetCaption("&Name");
    pages_ = new TPageControl(form_);
    pages_->SetParent(form_);
    pages_->SetBounds(10, 40, 260, 150);
    for (const char* caption : {"&Config", "&Scenes"}) {
      auto* sheet = new TTabSheet(form_);
      sheet->SetPageControl(pages_);
      sheet->SetCaption(caption);
    }
    button_ = new TButton(form_);
    button_->SetParent(form_);
    button_->SetBounds(300, 40, 100, 30);
    button_->SetCaption("&Apply");
    panel_ = new TPanel(form_);
    panel_->SetParent(form_);
    panel_->SetBounds(300, 90, 140, 40);
    panel_->SetCaption("&Panel");
    group_ = new TGroupBox(form_);
    group_->SetParent(form_);
    group_->SetBounds(300, 140, 140, 60);
    group_->SetCaption("&Group");
    form_->SetActiveControl(pages_);
  }

  TLabel* label_ = nullptr;
  TPageControl* pages_ = nullptr;
  TButton* button_ = nullptr;
  TPanel* panel_ = nullptr;
  TGroupBox* group_ = nullptr;
};

using RealCues = testsupport::RealDesktopTest<RealCuesBase>;

INSTANTIATE_ON_BOTH_DESKTOPS(RealCues);

TEST_P(RealCues, NoFocusFrameOrUnderlineShowsBeforeAKeyAndAltAndTabBringThem) {
  EXPECT_EQ(CueState(), win::UISF_HIDEFOCUS | win::UISF_HIDEACCEL);
  const testsupport::Screenshot first = Settled();
  testsupport::SaveScreenshot(first, "real-cues-first.png");
  // The form as first shown is the form with every cue hidden.
  HideCues();
  const testsupport::Screenshot hidden = Settled();
  for (TControl* c : std::initializer_list<TControl*>{label_, pages_, button_, panel_, group_})
    EXPECT_EQ(Shown(first, c), Shown(hidden, c)) << c->ClassName() << " shows a cue before any key";

  Press("alt");
  EXPECT_EQ(CueState(), 0);
  const testsupport::Screenshot afterAlt = Settled();
  testsupport::SaveScreenshot(afterAlt, "real-cues-after-alt.png");
  // The label's and the button's underlines, the focused tab's frame and underline.
  for (TControl* c : std::initializer_list<TControl*>{label_, pages_, button_, panel_, group_})
    EXPECT_NE(Shown(afterAlt, c), Shown(hidden, c)) << c->ClassName() << " shows no cue after Alt";

  HideCues();
  const testsupport::Screenshot again = Settled();
  Press("Tab");
  EXPECT_EQ(CueState(), 0);
  EXPECT_EQ(win::GetFocus(), button_->Handle());
  const testsupport::Screenshot afterTab = Settled();
  testsupport::SaveScreenshot(afterTab, "real-cues-after-tab.png");
  EXPECT_NE(Shown(afterTab, label_), Shown(again, label_)) << "no underline after Tab";
}

}  // namespace
