// The library's control base: keys it asks for, mouse-down, wheel, paint and popup menus; the
// internal scroll bars and their rules; its own drag-and-drop.
#include "ui/controls/Control.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "tests/support/Artifacts.h"
#include "tests/ui/controls/ControlsFixture.h"
#include "ui/controls/ControlChildComponent.h"
#include "ui/controls/ControlServices.h"
#include "ui/foundation/core/OSVersion.h"

namespace {

using namespace win;
using controlstest::ControlsTest;

// A control that reports its content size and counts what it is asked to do.
class TTestControl : public TcxControl {
 public:
  using TcxControl::TcxControl;

  // Sizes in pixels. FillScrollBarParams turns them into ranges that end at size - 1, so a test
  // that changes them has to call RecalcScrollBars or cause a recalculation some other way.
  int ContentWidth = 0, ContentHeight = 0;
  int FixedPage = 0;  // a page that does not follow the client
  // Handed on as the last argument of SetScrollBarInfo. When false, a bar whose range fits its
  // page stays visible but disabled.
  bool AllowHide = true;
  bool HidesWhenFits = false;
  // Ranges from the pages left with both bars assumed, as a control with fixed bars does.
  bool PagesWithBothBars = false;
  // Decides the vertical bar from its shown state rather than the one being computed.
  bool ReadsShownBars = false;
  // The answer DragAndDropHook gives for every point, so a press anywhere on the control can begin
  // its own drag.
  bool ArmsDrag = false;
  TcxDragAndDropObjectClass DragClass;
  // Every ScrollContent call in order. Nothing here empties it, so a test clears it between steps.
  std::vector<std::pair<TScrollBarKind, TScrollCode>> Scrolls;
  std::vector<TPoint> Starts;
  std::function<void()> OnPaint;
  int FillRuns = 0;

  TRect ClientBoundsNow() { return ClientBounds(); }
  // Where several switches are set, the later one wins: the client size gives the pages,
  // PagesWithBothBars replaces them and FixedPage replaces both. ReadsShownBars returns early and
  // sets only the vertical bar, ignoring the content size.
  void FillScrollBarParams() override {
    ++FillRuns;
    TRect c = ClientBounds();
    int w = c.Right - c.Left, h = c.Bottom - c.Top;
    if (PagesWithBothBars) {
      // The bars' room is taken off whether or not they are shown: 200 x 100 with 16 px bars gives
      // pages of 184 and 84.
      w = Width() - VScrollBar()->Width();
      h = Height() - HScrollBar()->Height();
    }
    if (FixedPage) w = h = FixedPage;
    if (ReadsShownBars) {
      // Each answer contradicts the state it was read from. A shown bar gets 0..50, which fits a
      // page of 100 and asks to be hidden; a hidden one gets 0..150, which asks for the bar again.
      bool shown = VScrollBar()->Visible();
      SetScrollBarInfo(sbVertical, 0, shown ? 50 : 150, 1, 100, 0, true, true);
      return;
    }
    // The maximum is inclusive, hence the - 1: 100 px of content is 0..99 and just fits a page of
    // 100.
    SetScrollBarInfo(sbHorizontal, 0, ContentWidth - 1, 1, w, 0, true, AllowHide);
    SetScrollBarInfo(sbVertical, 0, ContentHeight - 1, 1, h, 0, true, AllowHide);
  }
  bool HidesScrollBarWhenFits(TScrollBarKind) override { return HidesWhenFits; }
  std::function<void()> OnScrollContent;
  // The position argument is left as it came, and the call is recorded before the callback runs,
  // so the callback already finds it in Scrolls.
  void ScrollContent(TScrollBarKind Kind, TScrollCode Code, int&) override {
    Scrolls.push_back({Kind, Code});
    if (OnScrollContent) OnScrollContent();
  }
  // The point is recorded before the base class runs, because for the middle button the base call
  // may not return until panning is over.
  void StartDragOrPanning(TMouseButton Button, int X, int Y) override {
    Starts.push_back(TPoint(X, Y));
    TcxControl::StartDragOrPanning(Button, X, Y);
  }
  bool DragAndDropHook(int, int) override { return ArmsDrag; }
  bool RefusesDragObjects = false;
  bool AcceptDragObject(TDragObject*) override { return !RefusesDragObjects; }
  // An unset DragClass falls back to the base class's choice, so only tests that set one get a
  // logging drag.
  TcxDragAndDropObjectClass DragAndDropObjectClass() override {
    return DragClass ? DragClass : TcxControl::DragAndDropObjectClass();
  }

 protected:
  void Paint() override {
    if (OnPaint) OnPaint();
  }
};

// Puts one TTestControl on a form at a known screen position with 16 px scroll bars, so tests can
// state rectangles and mouse points as plain numbers. The form owns its controls, which is why
// tests may leave them undeleted.
class ControlTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Expected rectangles below are built on 16 px bars. The overrides go in before the form and
    // control exist, and the earlier values are kept for TearDown.
    for (int m : {SM_CXVSCROLL, SM_CYHSCROLL, SM_CXHTHUMB, SM_CYVTHUMB}) {
      saved_[m] = GetSystemMetrics(m);
      SetSystemMetricOverride(m, 16);
    }
    // The client area starts at (100, 100); the control at (110, 110), 200 x 100.
    form = NewForm(100, 100, 400, 300);
    control = Make();
  }
  // Deleting the form also frees the controls it owns. That happens while the overrides are still
  // in force; the saved metrics come back afterwards.
  void TearDown() override {
    delete form;
    for (auto [m, v] : saved_) SetSystemMetricOverride(m, v);
    ControlsTest::TearDown();
  }
  // Each call gives a control with the same bounds, so a test that needs a second one has to move
  // it aside.
  TTestControl* Make() {
    auto* c = new TTestControl(form);
    c->SetParent(form);
    c->SetBounds(10, 10, 200, 100);
    Pump();
    return c;
  }
  // x and y are relative to the control's initial place; 110 turns them into screen points. If the
  // control has moved, the offset no longer matches. The press is pumped before the release is
  // injected, so handlers of the press see the button still down.
  void Click(int x, int y, int button = 1) {
    MoveMouse(110 + x, 110 + y);
    Headless().InjectMouseButton(button, true);
    Pump();
    Headless().InjectMouseButton(button, false);
    Pump();
  }

  TForm* form = nullptr;
  TTestControl* control = nullptr;

 private:
  std::map<int, int> saved_;
};

TEST_F(ControlTest, WantsTabOnlyWhileCtrlIsUp) {
  control->SetKeys({wkTab, wkArrows});
  EXPECT_EQ(control->Perform(WM_GETDLGCODE), DLGC_WANTTAB | DLGC_WANTARROWS);
  // The Ctrl state comes from injected input, so it has to be pumped before the query, and
  // released again before the last check.
  Headless().InjectKey(VK_CONTROL, true);
  Pump();
  EXPECT_EQ(control->Perform(WM_GETDLGCODE), DLGC_WANTARROWS);
  Headless().InjectKey(VK_CONTROL, false);
  Pump();
  // SetKeys replaces the earlier set: the exact comparison would fail if the Tab or arrow flag
  // were left over.
  control->SetKeys({wkAllKeys, wkChars});
  EXPECT_EQ(control->Perform(WM_GETDLGCODE), DLGC_WANTALLKEYS | DLGC_WANTCHARS);
}

TEST_F(ControlTest, MouseDownFocusesAndArmsButADoubleClickDoesNeither) {
  control->ArmsDrag = true;
  // The second control holds the focus first; otherwise a focus change on the first could not be
  // told from its starting state.
  TTestControl* other = Make();
  other->SetLeft(250);
  other->SetFocus();
  control->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
  EXPECT_FALSE(control->Focused());
  EXPECT_EQ(control->DragAndDropState(), ddsNone);
  // Ends the simulated double-click, so the real click that follows starts from a released button.
  control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
  Click(20, 20);
  EXPECT_TRUE(control->Focused());
  EXPECT_EQ(control->MouseDownPos(), TPoint(20, 20));
}

TEST_F(ControlTest, APressFollowsAControlThatMovesWhileTakingTheFocus) {
  TTestControl* other = Make();
  other->SetLeft(250);
  other->SetFocus();
  // Runs in the middle of the press, after the mouse message was made for the old position but
  // before OnMouseDown is called.
  control->OnEnter = [this](TObject*) { control->SetLeft(control->Left() - 30); };
  TPoint seen;
  control->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int Y) { seen = TPoint(X, Y); };
  Click(20, 20);
  EXPECT_TRUE(control->Focused());
  EXPECT_EQ(control->Left(), -20);
  // The mouse stays at screen x 130. The control moves from left 10 to -20, so its left edge is at
  // screen x 80 and the point inside it becomes 130 - 80 = 50.
  EXPECT_EQ(seen, TPoint(50, 20)) << "the pressed point in the control's new place";
}

TEST_F(ControlTest, FreedInItsOwnMouseDown) {
  bool freed = false;
  control->OnMouseDown = [&](TObject* Sender, TMouseButton, TShiftState, int, int) {
    // The handler is part of the control: nothing of it is used after the delete.
    freed = true;
    delete static_cast<TTestControl*>(Sender);
  };
  Click(20, 20);
  EXPECT_TRUE(freed);
  // The control has left the form's list, so TearDown does not free it a second time. The
  // fixture's pointer is dangling from the delete on and must not be used.
  EXPECT_EQ(form->ControlCount(), 0);
}

TEST_F(ControlTest, PressPointOfAVeryWideControl) {
  // 40000 px wide with its right end on screen: the message's 16-bit x has wrapped.
  control->SetBounds(-39700, 10, 40000, 60);
  Pump();
  MoveMouse(200, 130);
  Headless().InjectMouseButton(3, true);
  Headless().InjectMouseButton(3, false);
  Pump();
  ASSERT_EQ(control->Starts.size(), 1u);
  // The left edge is at screen x 100 - 39700 = -39600, so the press at 200 is 39800 inside the
  // control. As a signed 16-bit value that would read 39800 - 65536 = -25736.
  EXPECT_EQ(control->Starts[0], TPoint(39800, 20));
}

TEST_F(ControlTest, WheelScrollsLinesThroughTheVerticalBar) {
  SystemParametersInfo(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
  // 100 px fits across even beside a vertical bar (200 - 16 = 184), while 500 px does not fit in
  // 100, so only the vertical bar appears.
  control->ContentWidth = 100;
  control->ContentHeight = 500;
  control->RecalcScrollBars();
  ASSERT_TRUE(control->VScrollBarVisible());
  MoveMouse(150, 150);
  EXPECT_EQ(control->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(150, 150)), 1);
  // One notch with the system setting at three lines gives three separate line scrolls, not one
  // larger step. The result 1 above reports the wheel as handled.
  ASSERT_EQ(control->Scrolls.size(), 3u);
  for (auto& s : control->Scrolls) EXPECT_EQ(s, std::make_pair(sbVertical, scLineDown));
  control->Scrolls.clear();
  control->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(150, 150));
  EXPECT_EQ(control->Scrolls, (std::vector<std::pair<TScrollBarKind, TScrollCode>>(3, {sbVertical, scLineUp})));

  // No lines: nothing scrolls.
  control->Scrolls.clear();
  SystemParametersInfo(SPI_SETWHEELSCROLLLINES, 0, nullptr, 0);
  control->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(150, 150));
  EXPECT_TRUE(control->Scrolls.empty());

  // Without the vertical bar the wheel is left to others.
  SystemParametersInfo(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
  // 50 px fits the 100 px height, so the bar goes away and the result becomes 0, which lets the
  // message go on to someone else.
  control->ContentHeight = 50;
  control->RecalcScrollBars();
  ASSERT_FALSE(control->VScrollBarVisible());
  EXPECT_EQ(control->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(150, 150)), 0);
  EXPECT_TRUE(control->Scrolls.empty());
}

TEST_F(ControlTest, PaintsOffScreenInOneCopy) {
  control->SetScrollBars(ssNone);
  TColor fill = clRed;
  COLORREF seen = 0;
  control->OnPaint = [&] {
    control->Canvas()->Canvas()->Brush()->SetColor(fill);
    control->Canvas()->Canvas()->FillRect(control->ClientRect());
    HDC dc = GetDC(control->Handle());
    // Read from the window's own DC while the canvas already holds the new colour. Each paint
    // overwrites the value, so the one checked comes from the blue paint, which still finds the
    // red of the paint before.
    seen = GetPixel(dc, 10, 10);
    ReleaseDC(control->Handle(), dc);
  };
  ASSERT_TRUE(IsWindows7);
  control->Invalidate();
  Pump();
  fill = clBlue;
  control->Invalidate();
  Pump();
  EXPECT_EQ(seen, RGB(255, 0, 0)) << "read from inside the paint, the window still shows the old picture";
  HDC dc = GetDC(control->Handle());
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 255));
  ReleaseDC(control->Handle(), dc);
}

// A menu that is not a TPopupMenu and is known to the control only through IcxPopupMenuSupport. It
// counts popups instead of showing anything, and claims F2 as its shortcut.
class TLibraryMenu : public TComponent, public IcxPopupMenuSupport {
 public:
  using TComponent::TComponent;
  int Popups = 0;
  bool IsShortCut(TMessage& Message) override { return Message.WParam == VK_F2; }
  void Popup(int, int) override { ++Popups; }
};

TEST_F(ControlTest, PopupMenus) {
  auto* plain = new TComponent(form);
  control->WritePopupMenu(plain);
  // A component that is neither a TPopupMenu nor an IcxPopupMenuSupport is not kept.
  EXPECT_EQ(control->PopupMenu(), nullptr);

  auto* menu = new TPopupMenu(form);
  control->WritePopupMenu(menu);
  EXPECT_EQ(control->PopupMenu(), menu);
  EXPECT_EQ(control->ReadPopupMenu(), menu);
  // The control has to drop its reference when the menu is destroyed; otherwise it would keep a
  // dangling pointer.
  delete menu;
  EXPECT_EQ(control->PopupMenu(), nullptr);

  auto* library = new TLibraryMenu(form);
  control->WritePopupMenu(library);
  EXPECT_EQ(control->ReadPopupMenu(), nullptr) << "the class library never sees the library's menus";
  control->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control->Handle()), MAKELPARAM(150, 150));
  EXPECT_EQ(library->Popups, 1);
  // Its shortcut is taken along the parent chain.
  EXPECT_EQ(control->Perform(CN_KEYDOWN, VK_F2, 0), 1);
}

// One control per painter with a border and both bars, the vertical one hot.
TEST_F(ControlTest, GalleryOfBordersAndBars) {
  control->SetBounds(10, 10, 90, 70);
  const TcxLookAndFeelKind kinds[] = {lfStandard, lfFlat, lfUltraFlat, lfOffice11};
  std::vector<TTestControl*> all{control};
  for (int i = 1; i < 4; ++i) {
    // Controls are 90 px wide and set 96 px apart, which leaves a 6 px gap in the picture.
    all.push_back(Make());
    all.back()->SetBounds(10 + i * 96, 10, 90, 70);
  }
  for (int i = 0; i < 4; ++i) {
    TTestControl* c = all[static_cast<std::size_t>(i)];
    c->LookAndFeel()->SetKind(kinds[i]);
    c->SetBorderStyle(cbSingle);
    c->ContentWidth = 300;
    c->ContentHeight = 300;
    c->OnPaint = [c] {
      c->Canvas()->Canvas()->Brush()->SetColor(clWindow);
      c->Canvas()->Canvas()->FillRect(c->ClientRect());
    };
    c->RecalcScrollBars();
    // The border depends on the look, so the client area is worked out from it: a border of 2
    // would give (2, 2, 72, 52), that is 90 - 2 - 16 by 70 - 2 - 16 for the far corner.
    int b = c->BorderSize();
    EXPECT_EQ(c->ClientBoundsNow(), TRect(b, b, 90 - b - 16, 70 - b - 16)) << i;
  }
  // Aims at the third control's vertical bar: 110 + 192 is its left edge, + 90 its right edge,
  // then 2 px back for the border and 8 for half the bar. This gives x 382, and 4 px down lies in
  // the bar's top button.
  MoveMouse(110 + 96 * 2 + 90 - 2 - 8, 110 + 4);
  Pump();
  EXPECT_TRUE(Headless().SaveScreenshot(testsupport::ArtifactPath("cx_control_gallery.png")));
}

// ---- internal scroll bars --------------------------------------------------------------------------

TEST_F(ControlTest, FittingRangesHideOrDisableTheBar) {
  // 0..99 with a page of 100 fits.
  control->FixedPage = 100;
  control->ContentWidth = 100;
  control->ContentHeight = 100;
  control->AllowHide = true;
  control->RecalcScrollBars();
  EXPECT_FALSE(control->VScrollBar()->Visible());
  // The range still fits, but the bar may no longer hide, so it stays and is disabled instead.
  control->AllowHide = false;
  control->RecalcScrollBars();
  EXPECT_TRUE(control->VScrollBar()->Visible());
  EXPECT_FALSE(control->VScrollBar()->Enabled());
  EXPECT_TRUE(control->SizeGrip()->Visible()) << "both bars shown";

  control->AllowHide = true;
  control->FixedPage = 0;
  control->ContentWidth = 500;
  control->ContentHeight = 500;
  // Setting the bars recalculates the layout without a call to RecalcScrollBars. Though 500 px of
  // height does not fit either, the vertical bar is not allowed, so the horizontal one gets the
  // full 200 px width.
  control->SetScrollBars(ssHorizontal);
  EXPECT_TRUE(control->HScrollBar()->Visible());
  EXPECT_FALSE(control->VScrollBar()->Visible());
  EXPECT_FALSE(control->SizeGrip()->Visible());
  EXPECT_EQ(control->HScrollBar()->BoundsRect(), Bounds(0, 84, 200, 16));

  control->SetScrollBars(ssBoth);
  EXPECT_TRUE(control->SizeGrip()->Visible());
  // With both shown, each bar gives up 16 px at its end for the size grip in the corner, and the
  // client area shrinks to 184 x 84. The pages follow it, hence the page size of 84 below.
  EXPECT_EQ(control->HScrollBar()->BoundsRect(), Bounds(0, 84, 184, 16));
  EXPECT_EQ(control->VScrollBar()->BoundsRect(), Bounds(184, 0, 16, 84));
  EXPECT_EQ(control->SizeGrip()->BoundsRect(), Bounds(184, 84, 16, 16));
  EXPECT_EQ(control->ClientBoundsNow(), TRect(0, 0, 184, 84));
  EXPECT_EQ(control->VScrollBar()->Max(), 499);
  EXPECT_EQ(control->VScrollBar()->PageSize(), 84);
}

TEST_F(ControlTest, BarsNeededOnlyByEachOtherVanishTogether) {
  // The pages are 184 and 84, so 195 and 95 seem to need bars. Without any bars the control offers
  // 200 x 100 and both fit: each bar is needed only because the other takes room.
  control->PagesWithBothBars = true;
  control->HidesWhenFits = true;
  control->ContentWidth = 195;
  control->ContentHeight = 95;
  control->RecalcScrollBars();
  EXPECT_FALSE(control->HScrollBar()->Visible());
  EXPECT_FALSE(control->VScrollBar()->Visible());
  // Only one of them fits with the other's room: both stay.
  control->ContentHeight = 105;
  control->RecalcScrollBars();
  // 105 exceeds the full height of 100, so the vertical bar is really needed. It leaves 184 px of
  // width for 195 px of content, so the horizontal one is needed too.
  EXPECT_TRUE(control->HScrollBar()->Visible());
  EXPECT_TRUE(control->VScrollBar()->Visible());
}

TEST_F(ControlTest, AnOscillatingDescendantEndsWithTheBarShownDisabled) {
  // The hook now asks for the opposite of what is shown on each run, so no layout satisfies it.
  // The control has to settle on its own instead of looping.
  control->ReadsShownBars = true;
  control->RecalcScrollBars();
  EXPECT_TRUE(control->VScrollBar()->Visible());
  EXPECT_FALSE(control->VScrollBar()->Enabled());
}

TEST_F(ControlTest, FillHookRunsAreCapped) {
  // A hook that flips its answer on every run.
  control->ContentWidth = 100;
  control->ContentHeight = 500;
  int runs = 0;
  class TFlipper : public TTestControl {
   public:
    using TTestControl::TTestControl;
    int Runs = 0;
    void FillScrollBarParams() override {
      ++Runs;
      // Turns on VScrollBarVisible(), the state being computed, where ReadsShownBars uses the
      // bar's Visible(). A visible bar gets 0..10, which fits the page of 100; a hidden one gets
      // 0..500, which does not.
      SetScrollBarInfo(sbVertical, 0, VScrollBarVisible() ? 10 : 500, 1, 100, 0, true, true);
    }
  };
  auto* flipper = new TFlipper(form);
  flipper->SetParent(form);
  flipper->SetBounds(10, 150, 200, 100);
  Pump();
  // Creating and placing the control may already have run the hook, so only the runs of the
  // explicit recalculation are counted.
  flipper->Runs = 0;
  flipper->RecalcScrollBars();
  runs = flipper->Runs;
  EXPECT_GE(runs, 4);
  // Twelve leaves room for three recalculations of four runs each, since changing the bars can
  // itself cause another recalculation.
  EXPECT_LE(runs, 12) << "each recalculation runs the hook at most four times";
}

TEST_F(ControlTest, NewScrollBarSizesResizeTheBars) {
  control->ContentWidth = 500;
  control->ContentHeight = 500;
  control->RecalcScrollBars();
  SetSystemMetricOverride(SM_CYHSCROLL, 20);
  SetSystemMetricOverride(SM_CXVSCROLL, 18);
  // The settings controller sends it; so does the control itself after WM_NCCALCSIZE.
  control->Perform(DXM_NCSIZECHANGED);
  EXPECT_EQ(control->HScrollBar()->Height(), 20);
  EXPECT_EQ(control->VScrollBar()->Width(), 18);
  // The client area gives up the new sizes: 200 - 18 = 182 wide and 100 - 20 = 80 high.
  EXPECT_EQ(control->ClientBoundsNow(), TRect(0, 0, 182, 80));
}

TEST_F(ControlTest, ClickingABarFocusesTheControl) {
  control->ContentWidth = 500;
  control->ContentHeight = 500;
  control->RecalcScrollBars();
  // Takes the focus off the control first, so that the click on its bar has to bring it back.
  form->SetFocus();
  // x 192 is the middle of the vertical bar, which spans 184 to 200. y 40 lies below the thumb at
  // the top of the track and above the lower arrow button, so the click pages down.
  Click(192, 40);
  EXPECT_TRUE(control->Focused());
  EXPECT_EQ(control->VScrollBar()->Position(), 84) << "a page down: the page is the client height";
}


TEST_F(ControlTest, InternalControlsStayOnTopOfLaterChildren) {
  control->ContentWidth = 500;
  control->ContentHeight = 500;
  control->RecalcScrollBars();
  auto* panel = new TPanel(control);
  panel->SetParent(control);
  panel->SetBounds(150, 50, 60, 60);  // under both bars and the grip
  Pump();
  ASSERT_TRUE(control->SizeGrip()->Visible());
  // Position in the control's own child list, or -1 if absent. That list and the windows' stacking
  // order are checked separately, because raising a bar must change only the second.
  auto indexOf = [&](TControl* c) {
    for (int i = 0; i < control->ControlCount(); ++i)
      if (control->Controls(i) == c) return i;
    return -1;
  };
  // Taken before the recalculation, so the comparisons below show whether raising the windows also
  // reordered the list.
  const int barIndex = indexOf(control->HScrollBar()), vBarIndex = indexOf(control->VScrollBar());
  control->RecalcScrollBars();
  // Only the windows moved: the grip, raised last, is the top child; the bars kept their places
  // among the control's children.
  EXPECT_EQ(GetTopWindow(control->Handle()), control->SizeGrip()->Handle());
  EXPECT_EQ(GetWindow(control->SizeGrip()->Handle(), GW_HWNDNEXT), control->VScrollBar()->Handle());
  EXPECT_EQ(GetWindow(control->VScrollBar()->Handle(), GW_HWNDNEXT), control->HScrollBar()->Handle());
  EXPECT_EQ(indexOf(control->HScrollBar()), barIndex);
  // Asked by anyone, a bar raises its window the same way.
  panel->BringToFront();
  control->VScrollBar()->BringToFront();
  EXPECT_EQ(GetTopWindow(control->Handle()), control->VScrollBar()->Handle());
  EXPECT_EQ(indexOf(control->VScrollBar()), vBarIndex);
}
TEST_F(ControlTest, ChildComponents) {
  // The new component is owned by the control's owner, the form, while the control is its parent
  // component; the two roles are checked apart.
  TcxControlChildComponent* child = TcxControlChildComponent::CreateForControl(control);
  EXPECT_EQ(child->Control(), control);
  EXPECT_EQ(child->Owner(), form);
  EXPECT_EQ(child->GetParentComponent(), control);
  delete child;
  // Without an owner it also starts without a parent, and nothing else would free it, hence the
  // delete at the end.
  auto* loose = new TcxControlChildComponent(nullptr);
  EXPECT_FALSE(loose->HasParent());
  loose->SetParentComponent(control);
  EXPECT_EQ(loose->Control(), control);
  delete loose;
}

// ---- the control's drag-and-drop -------------------------------------------------------------------

struct DragLog {
  std::vector<std::string> Events;
  bool Reserved = false;
};
// The control creates the drag object itself from a class, so a test cannot hand it a log. The
// fixture points this at its own log, and TLoggingDrag needs it set whenever one of its methods
// runs.
DragLog* g_Log = nullptr;

// Records each stage of the drag in the current log. The start and each move are logged before the
// base class handles them, so the log keeps the order in which the control made the calls.
class TLoggingDrag : public TcxDragAndDropObject {
 public:
  using TcxDragAndDropObject::TcxDragAndDropObject;
  bool ReservedQuery() override { return g_Log->Reserved; }
  void StartDragging() override {
    g_Log->Events.push_back("start");
    TcxDragAndDropObject::StartDragging();
  }
  void DragMove(TPoint P, bool& Accepted) override {
    // Only x is logged, in the control's coordinates: a mouse at screen x 110 + 55 gives "move
    // 55".
    g_Log->Events.push_back("move " + std::to_string(P.X));
    TcxDragAndDropObject::DragMove(P, Accepted);
  }
  void EndDragging(bool Accepted) override { g_Log->Events.push_back(Accepted ? "accepted" : "cancelled"); }
};

class DragAndDropTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    g_Log = &log;
    Mouse->SetDragThreshold(5);
    control->ArmsDrag = true;
    control->DragClass = DragAndDropObjectClassOf<TLoggingDrag>();
  }
  void TearDown() override {
    g_Log = nullptr;
    ControlTest::TearDown();
  }
  // Leaves the left button down, so the test has to inject the release.
  void Press(int x, int y) {
    MoveMouse(110 + x, 110 + y);
    Headless().InjectMouseButton(1, true);
    Pump();
  }
  DragLog log;
};

TEST_F(DragAndDropTest, ReservedQueryBeginsAtThePress) {
  log.Reserved = true;
  Press(50, 50);
  EXPECT_EQ(control->DragAndDropState(), ddsInProcess);
  Headless().InjectMouseButton(1, false);
  Pump();
  // With a reserved query the drag starts without waiting for the mouse to leave the square, so
  // the log has no move between the start and the release.
  EXPECT_EQ(log.Events, (std::vector<std::string>{"start", "accepted"}));
}

TEST_F(DragAndDropTest, WaitsForTheStrictSquareThenAcceptsAtTheRelease) {
  // A known cursor, so that the check after the drag can show it was put back.
  Screen->SetCursor(crDefault);
  Press(50, 50);
  EXPECT_EQ(control->DragAndDropState(), ddsStarting);
  // 4 px off on both axes is still inside the threshold of 5. The next move is exactly 5 px off in
  // x, which is enough to start.
  MoveMouse(110 + 54, 110 + 46);
  EXPECT_EQ(control->DragAndDropState(), ddsStarting);
  MoveMouse(110 + 55, 110 + 50);
  EXPECT_EQ(control->DragAndDropState(), ddsInProcess);
  MoveMouse(110 + 70, 110 + 50);
  // The no-drop cursor does not decide the result: the release is still logged as accepted.
  EXPECT_EQ(Screen->Cursor(), crNoDrop);
  Headless().InjectMouseButton(1, false);
  Pump();
  EXPECT_EQ(control->DragAndDropState(), ddsNone);
  EXPECT_EQ(control->DragAndDropObject(), nullptr);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // The move that starts the drag is also reported as its first move, hence "move 55" right after
  // "start".
  EXPECT_EQ(log.Events, (std::vector<std::string>{"start", "move 55", "move 70", "accepted"}));
  EXPECT_FALSE(control->MouseCapture());
}

TEST_F(DragAndDropTest, AKeyCancels) {
  Press(50, 50);
  MoveMouse(110 + 70, 110 + 50);
  ASSERT_EQ(control->DragAndDropState(), ddsInProcess);
  // Keys go to the focused window, so without the focus the Shift press would not reach the
  // control. Even a modifier on its own cancels.
  ASSERT_TRUE(control->Focused());
  Headless().InjectKey(VK_SHIFT, true);
  Pump();
  Headless().InjectKey(VK_SHIFT, false);
  EXPECT_EQ(control->DragAndDropState(), ddsNone);
  EXPECT_EQ(log.Events.back(), "cancelled");
  Headless().InjectMouseButton(1, false);
  Pump();
  EXPECT_EQ(log.Events.back(), "cancelled") << "the release finds nothing left to accept";
}

// ---- the class library's drag of a control ---------------------------------------------------------

TEST_F(ControlTest, PlatformDragOfALibraryControl) {
  Mouse->SetDragThreshold(5);
  TTestControl* target = Make();
  target->SetLeft(250);
  std::vector<TDragObject*> seen;
  bool dropped = false;
  target->OnDragOver = [&](TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
    seen.push_back(CurrentDragObject());
    Accept = Source == control;
  };
  target->OnDragDrop = [&](TObject*, TObject*, int, int) { dropped = true; };
  control->SetDragMode(dmAutomatic);
  MoveMouse(150, 150);
  Headless().InjectMouseButton(1, true);
  // 20 px from the press, well beyond the threshold of 5.
  Headless().InjectMouseMove(170, 150);
  Pump();
  ASSERT_NE(::DragObject(), nullptr) << "the drag began once the mouse left the square";
  EXPECT_NE(dynamic_cast<TcxDragControlObject*>(::DragObject()), nullptr);
  // The target spans screen x 350 to 550, so the mouse is now over it and OnDragOver runs there.
  MoveMouse(400, 150);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), ::DragObject());
  // The object frees itself when the drag is over; nothing reads it afterwards.
  Headless().InjectMouseButton(1, false);
  Pump();
  EXPECT_TRUE(dropped);
  EXPECT_EQ(::DragObject(), nullptr);

  // A refused drag object never starts a drag.
  control->RefusesDragObjects = true;
  MoveMouse(150, 150);
  Headless().InjectMouseButton(1, true);
  Headless().InjectMouseMove(170, 150);
  Pump();
  EXPECT_EQ(::DragObject(), nullptr);
  Headless().InjectMouseButton(1, false);
  Pump();
}

TEST_F(ControlTest, ErasesOnlyItsOwnRequestsAndRegisters) {
  HDC dc = GetDC(control->Handle());
  EXPECT_EQ(control->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0) << "the system's request";
  // The control's own request carries the DC in both parameters, which tells it from the system's,
  // where the second is 0. Only the first kind is reported as erased.
  EXPECT_EQ(control->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc)), 1);
  ReleaseDC(control->Handle(), dc);
  // Held by reference so that the second search reads the list as it stands after the delete. A
  // copy would still contain the control.
  const auto& registered = SettingsControllerInstance()->Controls();
  EXPECT_NE(std::find(registered.begin(), registered.end(), control), registered.end());
  delete control;
  EXPECT_EQ(std::find(registered.begin(), registered.end(), control), registered.end());
}

TEST_F(ControlTest, DragImagesDrawnByTheControl) {
  class TImaging : public TTestControl {
   public:
    using TTestControl::TTestControl;
    bool Shows = true;
    TSize Size{16, 12};
    int Draws = 0;
    bool DisplaysDragImage() override { return Shows; }
    TSize DragImageSize() override { return Size; }
    void DrawDragImage(TcxCanvas* C, const TRect& R) override {
      ++Draws;
      EXPECT_EQ(R, TRect(0, 0, 16, 12));
      C->Canvas()->Brush()->SetColor(clRed);
      C->Canvas()->FillRect(R);
    }
    TDragImageList* Images() { return GetDragImages(); }
  };
  // Has neither owner nor parent and lives on the stack, so the drag images have to be made
  // without the form's help.
  TImaging c(nullptr);
  TDragImageList* images = c.Images();
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->Count(), 1);
  EXPECT_EQ(images->Width(), 16);
  EXPECT_EQ(images->Height(), 12);
  EXPECT_EQ(c.Images(), images) << "made on the first question only";
  // The second question returned the same list without drawing again, so a later change of the
  // image would not show in it.
  EXPECT_EQ(c.Draws, 1);

  // A new control, because the first already holds its list. An empty size gives no list even
  // while images are enabled; disabling them does the same.
  TImaging none(nullptr);
  none.Size = TSize(0, 0);
  EXPECT_EQ(none.Images(), nullptr) << "an empty list is not offered";
  none.Shows = false;
  EXPECT_EQ(none.Images(), nullptr);
}

TEST_F(ControlTest, MouseEnterAndLeaveOncePerCrossing) {
  int enters = 0, leaves = 0;
  control->OnMouseEnter = [&](TObject*) { ++enters; };
  control->OnMouseLeave = [&](TObject*) { ++leaves; };
  // Starts outside the control, so the first entry is a real crossing. The move from 150 to 160
  // stays inside and must not count as another.
  MoveMouse(450, 350);
  MoveMouse(150, 150);
  MoveMouse(160, 160);
  EXPECT_EQ(enters, 1);
  MoveMouse(450, 350);
  EXPECT_EQ(leaves, 1);
  MoveMouse(150, 150);
  EXPECT_EQ(enters, 2);
}

// ---- middle-button panning -------------------------------------------------------------------------

class PanningLoopTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    control->ContentWidth = 500;
    control->ContentHeight = 500;
    control->RecalcScrollBars();
    scheduler = AllocateHWnd([this](TMessage& m) {
      if (m.Msg != WM_TIMER) return;
      // A timer repeats until killed; stopping it before the action makes each action run once,
      // even if the action itself takes messages.
      KillTimer(scheduler, m.WParam);
      actions[m.WParam]();
    });
    control->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int, int) { downs.push_back(b); };
    control->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int, int) { ups.push_back(b); };
    // What reaches the control's window, as the loop dispatches it.
    auto inner = control->WindowProc;
    // Wraps the window procedure rather than replacing it: key presses are noted, then every
    // message goes on to the one that was there before.
    control->WindowProc = [this, inner](TMessage& m) {
      if (m.Msg == WM_KEYDOWN) keys.push_back(static_cast<WORD>(m.WParam));
      inner(m);
    };
    MoveMouse(150, 150);
  }
  void TearDown() override {
    // The scheduler window goes first, so no action still waiting can run against a deleted
    // control.
    DeallocateHWnd(scheduler);
    ControlTest::TearDown();
  }
  // Runs Action Ms milliseconds from now, inside the panning loop.
  void At(unsigned Ms, std::function<void()> Action) {
    // Entries stay in the map after they run, so the size plus one is an unused id, and ids start
    // at 1.
    UINT_PTR id = actions.size() + 1;
    actions[id] = std::move(Action);
    SetTimer(scheduler, id, Ms, nullptr);
  }
  void PressEscape() {
    Headless().InjectKey(VK_ESCAPE, true);
    Headless().InjectKey(VK_ESCAPE, false);
  }
  // Starts panning; returns once the loop has ended.
  void Pan(bool releaseAtOnce = false) {
    // Read before the press, since the tests measure the first scroll and the length of panning
    // from here.
    start = clock->NowMs();
    Headless().InjectMouseButton(kMiddle, true);
    // Queued before the press is handled, so the loop finds the release waiting and takes the two
    // as a click.
    if (releaseAtOnce) Headless().InjectMouseButton(kMiddle, false);
    Pump();
  }
  static constexpr int kMiddle = 2;
  HWND scheduler = nullptr;
  std::map<UINT_PTR, std::function<void()>> actions;
  std::vector<TMouseButton> downs, ups;
  std::vector<WORD> keys;
  std::uint64_t start = 0;
};

TEST_F(PanningLoopTest, SpeedFromTheDistance) {
  // A 32 px anchor: (distance - 16) div 5 + 1, one line every (13 - speed) ticks of 20 ms.
  for (auto [below, interval] : {std::pair{20u, 240u}, std::pair{40u, 160u}, std::pair{71u, 20u}}) {
    SCOPED_TRACE(below);
    std::vector<std::uint64_t> times;
    control->Scrolls.clear();
    control->OnScrollContent = [&] { times.push_back(clock->NowMs()); };
    At(5, [&] { Headless().InjectMouseMove(150, 150 + static_cast<int>(below)); });
    // This action ends the loop, so Pan returns before the locals that both actions hold by
    // reference go out of scope.
    At(1000, [&] {
      EXPECT_TRUE(control->IsScrollingContent());
      EXPECT_EQ(GetCapture(), control->Handle());
      PressEscape();
    });
    Pan();
    EXPECT_FALSE(control->IsScrollingContent());
    EXPECT_NE(GetCapture(), control->Handle());
    ASSERT_GE(times.size(), 3u);
    // The first scroll comes one full interval after the press, although the mouse only moves at 5
    // ms.
    EXPECT_EQ(times[0] - start, interval);
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], interval);
    for (auto& s : control->Scrolls) EXPECT_EQ(s, std::make_pair(sbVertical, scLineDown));
    EXPECT_EQ(keys, std::vector<WORD>{VK_ESCAPE}) << "Escape ends panning and is still dispatched";
    // The list belongs to the fixture, so it is emptied for the next distance; the mouse likewise
    // goes back to the anchor point.
    keys.clear();
    MoveMouse(150, 150);
  }
}

TEST_F(PanningLoopTest, AClickWithoutMovingKeepsPanningUntilTheNextClick) {
  At(100, [&] {
    EXPECT_TRUE(control->IsScrollingContent());
    EXPECT_TRUE(Headless().SaveScreenshot(testsupport::ArtifactPath("cx_pan_anchor.png")));
    // This press has to end the loop; with the middle button already released, nothing else queued
    // here would.
    Headless().InjectMouseButton(1, true);
  });
  Pan(true);
  EXPECT_FALSE(control->IsScrollingContent());
  EXPECT_EQ(ups, std::vector<TMouseButton>{mbMiddle}) << "the middle release is passed on";
  EXPECT_EQ(downs, std::vector<TMouseButton>{mbMiddle}) << "the click that ends panning is not";
  Headless().InjectMouseButton(1, false);
  Pump();
}

TEST_F(PanningLoopTest, AMiddleReleaseAfterMovingEndsIt) {
  At(5, [&] { Headless().InjectMouseMove(150, 200); });
  // 50 px below the anchor gives (50 - 16) div 5 + 1 = 7, so a line every 6 ticks or 120 ms.
  // Scrolls therefore fall at 120 and 240 ms, before the release.
  At(300, [&] { Headless().InjectMouseButton(kMiddle, false); });
  Pan();
  EXPECT_FALSE(control->IsScrollingContent());
  EXPECT_GE(clock->NowMs() - start, 300u);
  EXPECT_FALSE(control->Scrolls.empty());
}

TEST_F(PanningLoopTest, NothingToPanWithoutBars) {
  control->ContentWidth = 10;
  control->ContentHeight = 10;
  control->RecalcScrollBars();
  // With both bars hidden the loop does not start, so this returns with the middle button still
  // down. It is released below, and the control must not be left holding the capture.
  Pan();
  EXPECT_FALSE(control->IsScrollingContent());
  EXPECT_TRUE(control->Scrolls.empty());
  Headless().InjectMouseButton(kMiddle, false);
  Pump();
  EXPECT_NE(GetCapture(), control->Handle());
}

}  // namespace
