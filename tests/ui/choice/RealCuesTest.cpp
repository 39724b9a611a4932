// Focus frames and accelerator underlines of the library's own controls on a real X server: none
// shows before a key is pressed; each shows when the window's cues ask for it, and Alt and Tab
// bring them on the screen.
#include <functional>
#include <string>

#include "platform/classes/Grids.h"
#include "platform/classes/StdCtrls.h"
#include "tests/support/RealForms.h"
#include "tests/support/RealWindowSuite.h"
#include "ui/choice/Button.h"
#include "ui/choice/CheckBox.h"
#include "ui/choice/GroupBox.h"
#include "ui/choice/Label.h"
#include "ui/choice/RadioButton.h"
#include "ui/choice/RadioGroup.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/editors/ComboBox.h"
#include "ui/foundation/painters/PaintersUnit.h"

namespace {

// Takes a table of controls through one sequence on the real screen: a fresh form for the row, the
// window's two cue flags switched one at a time, then Alt, then Tab. Each later screenshot is
// compared, for the control under test, with one taken at an earlier step, mostly the very first.
// The units for painting, controls and radio groups start before the test and stop in reverse
// order. The form is deleted before they stop, so its controls go while their units are still up.
// The test body clears form_ after a row, so Ending finds a form only when the body was left
// early.
class RealLibraryCuesBase : public testsupport::RealCueForms {
 protected:
  void Started() override {
    PaintingUnitsStartup();
    ControlsUnitStartup();
    RadioGroupUnitStartup();
  }
  void Ending() override {
    delete form_;
    form_ = nullptr;
    RadioGroupUnitShutdown();
    ControlsUnitShutdown();
    PaintingUnitsShutdown();
  }
};

using RealLibraryCues = testsupport::RealDesktopTest<RealLibraryCuesBase>;

INSTANTIATE_ON_BOTH_DESKTOPS(RealLibraryCues);

// make returns a control owned by the form but still without parent or bounds; the loop supplies
// both. The two flags choose which comparisons run for the row.
struct CueRow {
  const char* name;
  std::function<TWinControl*(TForm*)> make;
  bool focusable;  // draws a focus frame when focused
  bool underline;  // draws an accelerator underline
};

TEST_P(RealLibraryCues, NoFocusFrameOrUnderlineShowsBeforeAKeyAndAltAndTabBringThem) {
  const CueRow rows[] = {
      {"check box",
       [](TForm* f) {
         auto* box = new TcxCheckBox(f);
         box->SetCaption("&Power on");
         return box;
       },
       true, true},
      {"label",
       [](TForm* f) {
         auto* label = new TcxLabel(f);
         label->SetCaption("&Name");
         return label;
       },
       false, true},
      {"radio group",
       [](TForm* f) {
         auto* group = new TcxRadioGroup(f);
         for (const char* caption : {"&One", "&Two"})
           static_cast<TcxRadioGroupItem*>(group->Properties()->Items()->Add())->SetCaption(caption);
         // An item must be selected, or the group would have no checked button to hand the focus
         // to.
         group->SetItemIndex(0);
         return group;
       },
       true, true},
      {"radio button",
       [](TForm* f) {
         auto* radio = new TcxRadioButton(f);
         radio->SetCaption("&Radio");
         radio->SetCheckedValue(true);
         return radio;
       },
       true, true},
      {"button",
       [](TForm* f) {
         auto* button = new TcxButton(f);
         button->SetCaption("&Apply");
         return button;
       },
       true, true},
      {"group box",
       [](TForm* f) {
         auto* box = new TcxGroupBox(f);
         box->SetCaption("&Group");
         return box;
       },
       false, true},
      {"fixed-list combo box",
       [](TForm* f) {
         auto* combo = new TcxComboBox(f);
         combo->Properties()->SetDropDownListStyle(lsFixedList);
         combo->Properties()->Items()->Add("VGA");
         combo->SetItemIndex(0);
         return combo;
       },
       true, false},
      {"string grid",
       [](TForm* f) {
         auto* grid = new TStringGrid(f);
         grid->SetColCount(3);
         grid->SetRowCount(3);
         return grid;
       },
       true, false},
  };
  for (const CueRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Both pointers are filled in by the callback given to ShowForm and used after it returns.
    TWinControl* control = nullptr;
    TButton* other = nullptr;
    ShowForm("Library cues", 360, 200, [&](TForm* form) {
      form_ = form;
      control = row.make(form);
      control->SetParent(form);
      // Rows with a focus frame but no underline, the combo box and the grid, get a height of 90,
      // the others 60. The control ends at x = 210 and the OK button starts at 240, so what the
      // button draws stays out of the comparison.
      control->SetBounds(10, 10, 200, row.focusable && !row.underline ? 90 : 60);
      other = new TButton(form);
      other->SetParent(form);
      other->SetBounds(240, 10, 90, 30);
      other->SetCaption("OK");
      if (row.focusable) form->SetActiveControl(control);
    });
    // A group hands the focus on to its checked button.
    if (row.focusable) control->SetFocus();
    const std::string shots = std::string("real-cues-") + row.name;
    // Both hide bits must be set here, because the next shot is the baseline without cues.
    EXPECT_EQ(CueState(), win::UISF_HIDEFOCUS | win::UISF_HIDEACCEL);
    const testsupport::Screenshot first = Settled();
    testsupport::SaveScreenshot(first, shots + "-first.png");

    // Each cue shows when the window asks for it, and only then.
    ChangeCues(win::UIS_CLEAR, win::UISF_HIDEACCEL);
    // Only the accelerator bit is cleared and the focus bit is still set, so a difference here
    // comes from the underline alone.
    const testsupport::Screenshot underlined = Settled();
    if (row.underline) {
      EXPECT_GT(Differences(underlined, first, control), 0) << "an underline before any key";
    }
    // The underline is hidden again before the frame is let through; otherwise a control with both
    // cues would pass on its underline.
    ChangeCues(win::UIS_SET, win::UISF_HIDEACCEL);
    ChangeCues(win::UIS_CLEAR, win::UISF_HIDEFOCUS);
    const testsupport::Screenshot framed = Settled();
    if (row.focusable) {
      EXPECT_GT(Differences(framed, first, control), 0) << "a focus frame before any key";
    }
    HideCues();
    EXPECT_EQ(Differences(Settled(), first, control), 0) << "the cues hidden again still show";

    Press("alt");
    // Zero means that both hide bits are gone: Alt brings the frame as well as the underline.
    EXPECT_EQ(CueState(), 0);
    const testsupport::Screenshot afterAlt = Settled();
    testsupport::SaveScreenshot(afterAlt, shots + "-after-alt.png");
    // This needs no condition, since each row has at least one of the two cues.
    EXPECT_GT(Differences(afterAlt, first, control), 0) << "no cue after Alt";

    if (row.focusable) {
      // Tab from the other button comes round to the control, its frame shown.
      HideCues();
      // The cues were hidden again just before, so the cleared state checked below is the work of
      // Tab and not left over from Alt.
      other->SetFocus();
      Settled();
      Press("Tab");
      EXPECT_EQ(CueState(), 0);
      EXPECT_TRUE(control->Focused() || win::IsChild(control->Handle(), win::GetFocus()));
      const testsupport::Screenshot afterTab = Settled();
      testsupport::SaveScreenshot(afterTab, shots + "-after-tab.png");
      // The control has the focus and both cues are on, just as after Alt, so the two pictures
      // must match exactly.
      EXPECT_EQ(Differences(afterTab, afterAlt, control), 0) << "not as after Alt once tabbed into";
    }
    // The form owns the control and the button, so both pointers are dead from here; the next row
    // makes its own.
    delete form_;
    form_ = nullptr;
  }
}

}  // namespace
