// The "Customize" dialog: opening and closing with customizing mode, its window's shape, the
// windows it disables, the options page, the toolbar actions, the stacking when the focus comes
// back to it from a customizing popup's edit, and pictures of its pages.
#include <gtest/gtest.h>

#include "platform/classes/ComCtrls.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "tests/ui/bars/BarCustomizationFormFixture.h"
#include "ui/bars/BarCustomizationForm.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarSubMenuControl.h"

namespace {

using namespace bartest;
using namespace win;

using bartest::TOtherForm;

// Drives the customizing dialog through the manager M: a test enters customizing mode with Open(),
// which hands back the dialog, then acts on it by injected mouse and key events or by calling its
// handlers. Results are read from the dialog's controls, from the window system and from the
// manager's own properties, so both ends of a change are checked. Input on the screen goes to
// whatever window lies under the pointer or has the focus, so a page has to be made active before
// its controls are clicked. Pump() follows the input before results are read. Message boxes are
// answered and recorded by Asked, whose texts and flags the tests compare.
class BarCustomizationFormTest : public BarCustomizationFormFixture {
 protected:
  // Presses and releases at X pixels from the control's left edge and half its height. The default
  // of 6 keeps the click near the left end, where a check box has its square. The move comes first
  // because the button events carry no position of their own.
  static void Click(TControl* AControl, int X = 6) {
    const TPoint p = AControl->ClientToScreen(TPoint{X, AControl->Height() / 2});
    Screen().InjectMouseMove(p.X, p.Y);
    Screen().InjectMouseButton(platform::kButtonLeft, true);
    Screen().InjectMouseButton(platform::kButtonLeft, false);
    Pump();
  }
};

TEST_F(BarCustomizationFormTest, CustomizingOpensOneDialogAndEitherSideClosesItOnce) {
  int shows = 0, hides = 0;
  // The counters run through the whole test: 1 and 1 after the first round, 2 and 2 after the
  // second, so a handler called twice for one closing would show up.
  M->OnShowCustomizingForm = [&](TObject*) { ++shows; };
  M->OnHideCustomizingForm = [&](TObject*) { ++hides; };
  TdxBarCustomizationForm* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(M->CustomizingForm(), dialog);
  EXPECT_TRUE(IsWindowVisible(dialog->Handle()));
  EXPECT_EQ(dialog->Caption(), "Customize");
  EXPECT_EQ(shows, 1);

  // A second manager cannot open another one while this one is open.
  auto* other = new TdxBarManager(TForm::Create(TOtherForm::StaticClass(), nullptr)->As<TOtherForm>());
  // The open dialog is shared by the managers through CurrentCustomizationForm. The request of the
  // second manager is dropped: it neither replaces the dialog nor is left in customizing mode.
  other->SetCustomizing(true);
  EXPECT_EQ(CurrentCustomizationForm, dialog);
  EXPECT_FALSE(other->IsCustomizing());
  // The form was created without an owner, so the test frees it, and the manager it owns goes with
  // it.
  TObject::Free(other->Owner());

  // Closing the dialog leaves customizing mode exactly once.
  dialog->Close();
  Pump();
  EXPECT_EQ(CurrentCustomizationForm, nullptr);
  EXPECT_FALSE(M->IsCustomizing());
  EXPECT_EQ(M->CustomizingForm(), nullptr);
  EXPECT_EQ(hides, 1);

  // Leaving customizing mode from code frees the dialog.
  Open();
  ASSERT_TRUE(IsCustomizationFormOpen());
  // Unlike the round above, there is no Pump() before the checks: leaving the mode from code has
  // to take the dialog away before the call returns.
  M->SetCustomizing(false);
  EXPECT_FALSE(IsCustomizationFormOpen());
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(hides, 2);
}

TEST_F(BarCustomizationFormTest, TheWindowIsAnOwnedPopupThatOnlyResizesVertically) {
  TdxBarCustomizationForm* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const HWND h = dialog->Handle();
  // The visible and disabled bits change with the state of the window, so they are masked out and
  // the remaining style bits must match exactly. The extended style is tested for two bits and may
  // hold others.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & ~(WS_VISIBLE | WS_DISABLED), 0x84CC0000u);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(h, GWL_EXSTYLE)) & 0x101u, 0x101u);
  EXPECT_EQ(GetWindow(h, GW_OWNER), Form->Handle());
  // The height at opening is also the minimum, so the user can make the dialog taller but not
  // shorter than this.
  EXPECT_EQ(dialog->Constraints()->MinHeight(), dialog->Height());

  RECT r;
  GetWindowRect(h, &r);
  const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
  // Screen points with the hit code expected there. The side edges answer HTCLIENT, so they give
  // no horizontal sizing, and the corners answer plain HTTOP or HTBOTTOM instead of the diagonal
  // codes. The right and bottom of a RECT lie just outside the window, so right - 2 is the last
  // column but one, matching left + 1 on the other side.
  struct Row {
    int X, Y;
    LRESULT Expected;
  } rows[] = {
      {r.left + 1, midY, HTCLIENT},       {r.right - 2, midY, HTCLIENT},      {r.left + 1, r.top + 1, HTTOP},
      {r.right - 2, r.top + 1, HTTOP},    {r.left + 1, r.bottom - 2, HTBOTTOM}, {r.right - 2, r.bottom - 2, HTBOTTOM},
      {midX, r.bottom - 2, HTBOTTOM},     {midX, r.top + 1, HTTOP},
  };
  for (const Row& row : rows)
    EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(row.X, row.Y)), row.Expected) << row.X << "," << row.Y;

  // Dragging the bottom-left corner changes the height only.
  const int width = r.right - r.left, height = r.bottom - r.top;
  // The pointer goes from bottom - 2 to bottom + 40, which is 42 pixels down and gives height +
  // 42. It also goes 31 pixels to the left, and that part must leave both the left edge and the
  // width alone.
  Screen().InjectMouseMove(r.left + 1, r.bottom - 2);
  Screen().InjectMouseButton(platform::kButtonLeft, true);
  Screen().InjectMouseMove(r.left - 30, r.bottom + 40);
  Screen().InjectMouseButton(platform::kButtonLeft, false);
  Pump();
  RECT after;
  GetWindowRect(h, &after);
  EXPECT_EQ(after.right - after.left, width);
  EXPECT_EQ(after.left, r.left);
  EXPECT_EQ(after.bottom - after.top, height + 42);
}

TEST_F(BarCustomizationFormTest, ShowingDisablesTheManagersFormsAndHidingEnablesExactlyThose) {
  auto* second = TForm::Create(TOtherForm::StaticClass(), nullptr)->As<TOtherForm>();
  new TdxBarManager(second);
  second->Show();
  auto* third = TForm::Create(TOtherForm::StaticClass(), nullptr)->As<TOtherForm>();
  new TdxBarManager(third);
  third->Show();
  // Disabled before the dialog opens, so that hiding the dialog can be seen to leave this form as
  // it was.
  EnableWindow(third->Handle(), FALSE);

  TdxBarCustomizationForm* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(IsWindowEnabled(Form->Handle()));
  EXPECT_FALSE(IsWindowEnabled(second->Handle()));
  EXPECT_TRUE(IsWindowEnabled(dialog->Handle()));
  // The two are Form and second. The third was already disabled and must not be recorded, since
  // the recorded windows are the ones to enable again on hiding.
  EXPECT_EQ(dialog->DisabledWindows().size(), 2u);

  M->SetCustomizing(false);
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
  EXPECT_TRUE(IsWindowEnabled(second->Handle()));
  EXPECT_FALSE(IsWindowEnabled(third->Handle())) << "disabled before, stays disabled";
  TObject::Free(second);
  TObject::Free(third);
}

TEST_F(BarCustomizationFormTest, TheEnhancedOptionsShowForEveryStyleButStandard) {
  const TdxBarManagerStyle styles[] = {bmsStandard, bmsEnhanced, bmsFlat, bmsXP, bmsOffice11, bmsUseLookAndFeel};
  for (TdxBarManagerStyle style : styles) {
    M->SetStyle(style);
    TdxBarCustomizationForm* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // The expectation comes from the resolved style, because a value such as bmsUseLookAndFeel
    // stands for another style that is known only at run time.
    const bool standard = M->ResolvedStyle() == bmsStandard;
    EXPECT_EQ(dialog->StandardOptionsPanel->Visible(), standard) << static_cast<int>(style);
    EXPECT_EQ(dialog->EnhancedOptionsPanel->Visible(), !standard) << static_cast<int>(style);
    // The dialog has to be gone before the next pass, as Open() must build one for the new style.
    M->SetCustomizing(false);
  }
}

TEST_F(BarCustomizationFormTest, OptionBoxesWriteTheManagerAndEnableTheBoxesBelowThem) {
  // With this style the enhanced options are the visible ones, so the clicks below go to the boxes
  // whose names end in Ex.
  M->SetStyle(bmsOffice11);
  M->SetShowHint(true);
  TdxBarCustomizationForm* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  dialog->PageControl->SetActivePage(dialog->tsOptions);
  Pump();
  ASSERT_TRUE(dialog->CBMenusShowRecentItemsFirst->Checked());
  EXPECT_TRUE(dialog->CBShowFullMenusAfterDelay->Enabled());

  Click(dialog->CBMenusShowRecentItemsFirst);
  EXPECT_FALSE(M->MenusShowRecentItemsFirst());
  EXPECT_FALSE(dialog->CBShowFullMenusAfterDelay->Enabled());
  // The first click turns hints off and disables the shortcut box. The second one turns them on
  // again, which the click on CBHint2Ex below depends on.
  Click(dialog->CBHint1Ex);
  EXPECT_FALSE(M->ShowHint());
  EXPECT_FALSE(dialog->CBHint2Ex->Enabled());
  Click(dialog->CBHint1Ex);
  EXPECT_TRUE(dialog->CBHint2Ex->Enabled());
  Click(dialog->CBHint2Ex);
  EXPECT_TRUE(M->ShowShortCutInHint());
  Click(dialog->CBLargeIconsEx);
  EXPECT_TRUE(M->LargeIcons());
  // This box has been disabled since the recent items box was cleared, so the manager keeps the
  // value true through the click.
  Click(dialog->CBShowFullMenusAfterDelay);
  EXPECT_TRUE(M->ShowFullMenusAfterDelay()) << "a disabled box takes no click";

  ASSERT_EQ(dialog->ComboBoxMenuAnimationsEx->Items()->Count(), 5);
  EXPECT_EQ(dialog->ComboBoxMenuAnimationsEx->Items()->Strings(0), "(None)");
  EXPECT_EQ(dialog->ComboBoxMenuAnimationsEx->Items()->Strings(4), "Fade");
  // Setting the index from code raises no click event, so the handler is called by hand. Index 3
  // is the entry just before "Fade" and stands for maSlide.
  dialog->ComboBoxMenuAnimationsEx->SetItemIndex(3);
  dialog->ComboBoxMenuAnimationsClick(dialog->ComboBoxMenuAnimationsEx);
  EXPECT_EQ(M->MenuAnimations(), maSlide);

  Click(dialog->BResetUsageData);
  // A count of one also shows that none of the earlier clicks asked anything.
  EXPECT_EQ(Asked::Texts.size(), 1u);
  EXPECT_EQ(Asked::Flags, static_cast<int>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_NE(Asked::Last().find("This will delete the record of the commands you've used"), String::npos);
}

TEST_F(BarCustomizationFormTest, DeletingAToolbarAsksWithItsNameAndCancelKeepsIt) {
  TdxBar* tools = M->Bars()->Add();
  tools->SetCaption("Tools");
  TdxBar* view = M->Bars()->Add();
  view->SetCaption("View");
  TdxBarCustomizationForm* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  TListBox* list = dialog->lbBarsList;
  // The list is filled by hand if the dialog has not done it. Each entry carries its toolbar as
  // the object, which is how the entry is found below, whatever its position.
  if (list->Items()->Count() == 0) {
    list->Items()->AddObject(tools->Caption(), tools);
    list->Items()->AddObject(view->Caption(), view);
  }
  list->SetItemIndex(list->Items()->IndexOfObject(tools));
  dialog->aDeleteToolBarExecute(nullptr);
  EXPECT_EQ(Asked::Last(), "Are you sure you want to delete the 'Tools' toolbar?");
  EXPECT_EQ(Asked::Flags, static_cast<int>(MB_OKCANCEL | MB_ICONEXCLAMATION));
  // Both toolbars are still there, so the question comes before the deletion and Cancel stops it.
  EXPECT_EQ(M->Bars()->Count(), 2);
}

TEST_F(BarCustomizationFormTest, TheWheelScrollsTheListUnderThePointerNotTheFocusedOne) {
  TdxBarCustomizationForm* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  dialog->PageControl->SetActivePage(dialog->tsToolbars);
  Pump();
  TListBox* list = dialog->lbBarsList;
  // Sixty entries are more than the list can show at once, which gives the wheel something to
  // scroll.
  for (int i = 0; i < 60; ++i) list->Items()->Add("Bar " + std::to_string(i));
  // The focus goes to a button, so a wheel message sent to the focused control would miss the
  // list.
  dialog->BBarNew->SetFocus();
  Pump();
  const TPoint p = list->ClientToScreen(TPoint{10, 10});
  Screen().InjectMouseMove(p.X, p.Y);
  // A negative delta scrolls towards the end. One notch moves the list by the system's line count:
  // with 3 lines the top entry goes from 0 to 3.
  Screen().InjectWheel(-WHEEL_DELTA);
  Pump();
  EXPECT_EQ(list->TopIndex(), Mouse->WheelScrollLines());
}

TEST_F(BarCustomizationFormTest, PicturesOfThePages) {
  const TdxBarManagerStyle styles[] = {bmsStandard, bmsFlat, bmsOffice11, bmsUseLookAndFeel};
  for (TdxBarManagerStyle style : styles) {
    M->SetStyle(style);
    TdxBarCustomizationForm* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    RECT r;
    GetWindowRect(dialog->Handle(), &r);
    const std::string name = std::to_string(static_cast<int>(style));
    // Switching pages leaves the window where it is, so the rectangle read once per style serves
    // the three pictures. The style number and the page name keep the file names apart.
    for (TTabSheet* page : {dialog->tsToolbars, dialog->tsItems, dialog->tsOptions}) {
      dialog->PageControl->SetActivePage(page);
      SaveScreenArea("customize_empty_" + name + "_" + page->Name() + ".png", TRect(r.left, r.top, r.right, r.bottom), 1);
    }
    M->SetCustomizing(false);
  }
}

}  // namespace

namespace {

// A is above B in the stacking order.
bool Above(HWND A, HWND B) {
  // Walks down the stacking order from the window just below A. Meeting B on the way means that A
  // is above it.
  for (HWND h = GetWindow(A, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT))
    if (h == B) return true;
  // Also the answer when A and B are the same window, as the walk never looks at A itself.
  return false;
}

TEST_F(BarCustomizationFormTest, FocusGoingBackFromThePopupsEditLeavesTheCustomizedToolbarAboveTheDialog) {
  TdxBar* bar = AddToolbar<TdxBar>("Floating", dsNone, 3, 200, 30);
  TdxBarCustomizationForm* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // Gives the dialog a focused control of its own, the place the focus must return to at the end.
  dialog->BBarNew->SetFocus();
  Pump();
  const HWND toolbar = bar->Control()->Handle();
  // The dialog starts above the toolbar. Without this the order checked at the end could have been
  // there from the beginning.
  ASSERT_TRUE(Above(dialog->Handle(), toolbar));
  TdxBarDesignController* design = BarDesignController();
  TdxBarItemLink* link = bar->ItemLinks()->Items(1);
  design->SelectPersistent(M, link, 2);
  design->ShowLinkPopup(bar->Control(), link);
  Pump();
  TdxBarCustomizingPopup* popup = design->CustomizingPopup();
  ASSERT_NE(popup, nullptr);
  TdxBarItemLinks* entries = popup->ItemLinks();
  TdxBarItemControl* name = nullptr;
  // The entry is found by its caption, in which the ampersand marks the access key and is part of
  // the text.
  for (int i = 0; i < entries->Count(); ++i)
    if (entries->Items(i)->Item()->Caption() == "&Name:") name = entries->Items(i)->Control();
  ASSERT_NE(name, nullptr);
  // Activating the entry and invoking it moves the focus into its edit, away from the dialog's
  // button.
  popup->ActivateWithControl(name);
  name->Invoke(false);
  Pump();
  ASSERT_NE(GetFocus(), dialog->BBarNew->Handle()) << "the edit has the focus";

  Screen().InjectKey(VK_ESCAPE, true);
  Screen().InjectKey(VK_ESCAPE, false);
  Pump();
  ASSERT_EQ(GetFocus(), dialog->BBarNew->Handle()) << "back in the dialog";
  // Escape ends the edit but not the popup, so the same popup is still open when the stacking is
  // checked.
  ASSERT_EQ(design->CustomizingPopup(), popup);
  EXPECT_TRUE(Above(popup->Handle(), toolbar));
  EXPECT_TRUE(Above(toolbar, dialog->Handle())) << "the dialog's activation does not cover the customized toolbar";
  // A topmost toolbar would pass the check above for the wrong reason. It has to lie over the
  // dialog as an ordinary window.
  EXPECT_FALSE(GetWindowLong(toolbar, GWL_EXSTYLE) & WS_EX_TOPMOST) << "and the toolbar is out of the topmost band again";
  M->SetCustomizing(false);
}

}  // namespace
