// A click on a control of a window that is not active, on a real X server with and without a
// window manager: the click that activates the window also does what a click on the control does.
// Under a manager the press reaches the program only after the manager has focused and raised
// the window, and any step between the server and the control could lose it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"
#include "platform/display/Display.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/RealWindowSuite.h"
#include "ui/choice/Button.h"
#include "ui/choice/CheckBox.h"
#include "ui/choice/RadioButton.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/editors/ComboBox.h"
#include "ui/editors/TextEdit.h"

namespace {

using testsupport::FocusedWindowTitle;

class ActivatingClicksBase : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InstallDisplay(platform::CreateSdlDisplay());
    InitializeForms();
    Application->Initialize();
    ControlsUnitStartup();
    // Side by side, so that activating one never hides the other.
    owner_ = NewForm("Clicks owner", 20, 60, 300, 200);
    dialog_ = NewForm("Clicks dialog", 360, 60, 480, 420);
    Fill();
    owner_->Show();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return FocusedWindowTitle() == "Clicks owner"; }));
    dialog_->Show();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return FocusedWindowTitle() == "Clicks dialog"; }));
  }
  void TearDown() override {
    // The library tracks the mouse over its controls until it has left them.
    testsupport::Shell("xdotool mousemove 1000 740");
    testsupport::PumpUntil([] { return false; }, 500);
    ControlsUnitShutdown();
    FinalizeForms();
    platform::ResetDisplay();
  }

  static TForm* NewForm(const char* caption, int left, int top, int width, int height) {
    auto* form = new TForm(Application, 0);
    form->SetCaption(caption);
    form->SetBounds(left, top, width, height);
    return form;
  }
  template <class C>
  C* Place(C* c, int x, int y, int w, int h) {
    c->SetParent(dialog_);
    c->SetBounds(x, y, w, h);
    return c;
  }

  void Fill() {
    check_ = Place(new TCheckBox(dialog_), 10, 10, 140, 20);
    check_->SetCaption("On/off");
    radio_ = Place(new TRadioButton(dialog_), 10, 40, 140, 20);
    radio_->SetCaption("Repeat");
    button_ = Place(new TButton(dialog_), 10, 70, 100, 28);
    button_->SetCaption("Apply");
    button_->OnClick = [&](TObject*) { ++clicks_; };
    edit_ = Place(new TEdit(dialog_), 10, 110, 200, 21);
    combo_ = Place(new TComboBox(dialog_), 10, 145, 150, 21);
    combo_->SetStyle(csDropDownList);
    list_ = Place(new TListBox(dialog_), 10, 180, 150, 80);
    for (const char* item : {"DVI", "VGA", "HDMI"}) {
      combo_->Items()->Add(item);
      list_->Items()->Add(item);
    }

    cxCheck_ = Place(new TcxCheckBox(dialog_), 240, 10, 140, 20);
    cxCheck_->SetCaption("Delayed");
    cxRadio_ = Place(new TcxRadioButton(dialog_), 240, 40, 140, 20);
    cxRadio_->SetCaption("Daily");
    cxButton_ = Place(new TcxButton(dialog_), 240, 70, 100, 28);
    cxButton_->SetCaption("Store");
    cxButton_->OnClick = [&](TObject*) { ++cxClicks_; };
    cxEdit_ = Place(new TcxTextEdit(dialog_), 240, 110, 200, 21);
    cxCombo_ = Place(new TcxComboBox(dialog_), 240, 145, 150, 21);
    for (const char* item : {"Screen", "Wall", "Group"}) cxCombo_->Properties()->Items()->Add(item);
  }

  // Puts every control back as it was made and makes the owner the active window, on the server too.
  void CloseDropDowns() {
    win::SendMessage(combo_->Handle(), win::CB_SHOWDROPDOWN, win::FALSE, 0);
    if (cxCombo_->DroppedDown()) cxCombo_->SetDroppedDown(false);
    Application->ProcessMessages();
  }
  void Reset() {
    CloseDropDowns();
    check_->SetCheckedValue(false);
    radio_->SetCheckedValue(false);
    edit_->SetText("abcdef");
    edit_->SetSelStart(0);
    list_->SetItemIndex(-1);
    cxCheck_->SetChecked(false);
    cxRadio_->SetCheckedValue(false);
    cxEdit_->SetText("abcdef");
    cxEdit_->SetSelStart(0);
    clicks_ = cxClicks_ = 0;
    Application->ProcessMessages();
    Click(owner_, 150, 100);
    ASSERT_TRUE(testsupport::PumpUntil([&] {
      return win::GetActiveWindow() == owner_->Handle() && FocusedWindowTitle() == "Clicks owner";
    })) << "the owner did not become active; the X input focus is on \"" << FocusedWindowTitle() << "\"";
  }

  // The control or a window inside it (the library's editors type into an inner edit).
  static bool HoldsFocus(TWinControl* c) {
    const win::HWND f = win::GetFocus();
    return f && (f == c->Handle() || win::IsChild(c->Handle(), f));
  }
  static void Click(TControl* c, int x, int y) {
    const win::POINT at = c->ClientToScreen(win::POINT{x, y});
    testsupport::Shell("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
  }

  TForm* owner_ = nullptr;
  TForm* dialog_ = nullptr;
  TCheckBox* check_ = nullptr;
  TRadioButton* radio_ = nullptr;
  TButton* button_ = nullptr;
  TEdit* edit_ = nullptr;
  TComboBox* combo_ = nullptr;
  TListBox* list_ = nullptr;
  TcxCheckBox* cxCheck_ = nullptr;
  TcxRadioButton* cxRadio_ = nullptr;
  TcxButton* cxButton_ = nullptr;
  TcxTextEdit* cxEdit_ = nullptr;
  TcxComboBox* cxCombo_ = nullptr;
  int clicks_ = 0, cxClicks_ = 0;
};

using ActivatingClicks = testsupport::RealDesktopTest<ActivatingClicksBase>;

TEST_P(ActivatingClicks, TheClickThatActivatesADialogActsOnTheControlClicked) {
  struct Case {
    const char* what;
    TControl* control;
    int x, y;  // in the control
    std::function<bool()> done;
  };
  // An edit clicked right of its text takes the caret at the end, not a selection of it all.
  const Case cases[] = {
      {"a check box ticks", check_, 8, 10, [&] { return check_->Checked(); }},
      {"a radio button checks", radio_, 8, 10, [&] { return radio_->Checked(); }},
      {"a push button runs its handler", button_, 50, 14, [&] { return clicks_ == 1; }},
      {"an edit takes the caret where clicked", edit_, 180, 10,
       [&] { return edit_->Focused() && edit_->SelStart() == 6 && edit_->SelLength() == 0; }},
      {"a combo box drops down", combo_, 75, 10, [&] { return win::SendMessage(combo_->Handle(), win::CB_GETDROPPEDSTATE, 0, 0) != 0; }},
      {"a list box selects the row", list_, 40, list_->ItemHeight() * 3 / 2, [&] { return list_->ItemIndex() == 1; }},
      {"the library's check box ticks", cxCheck_, 8, 10, [&] { return cxCheck_->Checked(); }},
      {"the library's radio button checks", cxRadio_, 8, 10, [&] { return cxRadio_->Checked(); }},
      {"the library's button runs its handler", cxButton_, 50, 14, [&] { return cxClicks_ == 1; }},
      // The library's editor entered with the mouse selects its whole text once the button is up.
      {"the library's edit takes the keyboard, its text selected", cxEdit_, 180, 10,
       [&] { return HoldsFocus(cxEdit_) && cxEdit_->SelStart() == 0 && cxEdit_->SelLength() == 6; }},
      {"the library's combo box drops down from its button", cxCombo_, 142, 10, [&] { return cxCombo_->DroppedDown(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    if (HasFatalFailure()) return;
    Click(c.control, c.x, c.y);
    EXPECT_TRUE(testsupport::PumpUntil(c.done)) << "the click was lost";
    if (c.control == combo_ || c.control == cxCombo_) {
      testsupport::PumpUntil([] { return false; }, 300);
      testsupport::SaveScreenshot(testsupport::GrabScreen(), std::string("activating-clicks/") + c.control->ClassName() +
                                                                 "-" + testsupport::DesktopName({GetParam(), 0}) + ".png");
    }
    // A drop-down of the library takes the activation while it is open, as it is designed to.
    CloseDropDowns();
    EXPECT_TRUE(testsupport::PumpUntil([&] {
      return win::GetActiveWindow() == dialog_->Handle() && FocusedWindowTitle() == "Clicks dialog";
    })) << "the dialog is not active; the X input focus is on \"" << FocusedWindowTitle() << "\"";
  }
}

INSTANTIATE_ON_BOTH_DESKTOPS(ActivatingClicks);

}  // namespace
