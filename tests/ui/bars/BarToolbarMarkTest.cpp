// The toolbar window's own controls on the headless backend: the customize mark and its quick
// popup, the popup's contents, the floating close and caption buttons, the MDI buttons, the focus
// hand-over, and resizing an item at design time; pictures of the mark, the close button and the
// MDI buttons in every style.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/classes/StdCtrls.h"
#include "platform/classes/Streams.h"
#include "platform/system/Clock.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Mdi.h"
#include "platform/win/Menu.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "tests/ui/bars/BarToolbarFixture.h"
#include "tests/ui/bars/BarPainterFixture.h"
#include "ui/bars/BarAccessibility.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarEditItems.h"
#include "ui/bars/BarHintTiming.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/BarQuickControl.h"
#include "ui/bars/Bars.h"
#include "ui/foundation/graphics/GraphicsUnit.h"

using namespace win;

namespace {

using bartest::kButton;
using bartest::kRow;

// Until the item layout stands, equal buttons of kButton x kRow in one row (or column); a button
// beyond the client's end gets no room.
class TMarkToolbar : public TdxBarControl {
  VW_CLASS(TMarkToolbar, TdxBarControl)
 public:
  // Stands in for a toolbar window so that item positions can be worked out by hand. NewBar
  // reaches it through TMarkBar, and the MDI geometry toolbar derives from it.
  explicit TMarkToolbar(TComponent* AOwner) : TdxBarControl(AOwner) {}
  int Count() const { return ItemLinks() ? ItemLinks()->VisibleCount() : 0; }
  // The height is one row whatever the width, so a floating toolbar asked for 92 gets 92 x kRow.
  // Widths below 51 are raised to 51.
  TSize CalcSizeForWidth(TdxBarDockingStyle, int AWidth) override { return {std::max(AWidth, 51), kRow}; }
  void CalcHorizontalItemRects() override {
    if (!ItemLinks()) return;
    // The end is measured along the bar, by height when vertical. A docked bar gives up room for
    // the mark here while a floating one does not, so a floating client of 92 still holds four
    // buttons of 23.
    const int end = (IsVertical() ? ClientHeight() : ClientWidth()) - (DockingStyle() != dsNone ? MarkAreaSize() : 0);
    for (int i = 0; i < Count(); ++i) {
      TdxBarItemLink* link = ItemLinks()->VisibleLinks(i);
      link->SetLineThickness(kRow);
      // Positions come from the index among the visible links, not among all links: a link that is
      // switched off leaves no gap, and the next visible one moves up into its place.
      const int at = i * kButton;
      // An item must fit whole. With a docked client of 100 the third button ends at 69 and fits,
      // while the fourth would end at 92 and run into the mark's area, so it gets an empty
      // rectangle and counts as having no room.
      if (at + kButton > end)
        link->SetItemRect({});
      else if (IsVertical())
        link->SetItemRect({0, at, kRow, at + kButton});
      else
        link->SetItemRect({at, 0, at + kButton, kRow});
    }
  }
};

class TMarkBar : public TdxBar {
  VW_CLASS(TMarkBar, TdxBar)
 public:
  explicit TMarkBar(TComponent* AOwner) : TdxBar(AOwner) {}
  // The bar decides the class of its window here, which is how the tests get the fixed layout
  // without creating the window themselves.
  TClass BarControlClass() const override { return TMarkToolbar::StaticClass(); }
};

// Steps run one per 10 ms timer tick: a loop that holds the mouse (the caption's tracking) goes on
// running them while the test waits for it, so each step can look at the state and inject more.
struct TInputScript {
  // Static because a timer procedure is a plain function and carries no object. The steps capture
  // the test's locals by reference, so they may run only while that test's scope is alive;
  // RunScript kills its timer before it returns.
  static inline std::vector<std::function<void()>> Steps;
  static inline std::size_t Next = 0;
  static void Tick(HWND, UINT, UINT_PTR, DWORD) {
    // Next is advanced before the step is called. If a step enters a message loop and another tick
    // arrives there, that tick runs the following step instead of repeating this one.
    if (Next < Steps.size()) Steps[Next++]();
  }
};

// Tests start in the enhanced style. Those that need another style set it before they create their
// toolbar.
class BarToolbarMarkTest : public BarToolbarFixture {
 protected:
  BarToolbarMarkTest() : BarToolbarFixture(bmsEnhanced) {}
  // The default client width of 138 is six buttons of 23; a width of 92 holds four.
  TdxBar* NewBar(const String& ACaption, TdxBarDockingStyle AStyle, int AButtons, int AClientWidth = 138) {
    return AddToolbar<TMarkBar>(ACaption, AStyle, AButtons, AClientWidth, kRow);
  }
  // Gives the bar's current window. After a change of customizing, site width or style the tests
  // ask for it again instead of relying on the earlier pointer.
  static TdxBarControl* Window(TdxBar* ABar) { return ABar->Control(); }
  static platform::HeadlessControl& Headless() { return *platform::Headless(); }
  static TPoint Centre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  // Takes screen coordinates. Rectangles in window coordinates, such as the mark's and the close
  // button's, go through WindowPoint first, and client rectangles such as item and MDI button ones
  // through ScreenOf.
  static void MoveTo(const TPoint& S) {
    Headless().InjectMouseMove(S.X, S.Y);
    Pump();
  }
  // The press is handled before the release is injected. That suits controls that return to the
  // message loop between the two; a press that starts a tracking loop needs its release queued
  // beforehand or delivered by RunScript.
  static void Click(const TPoint& S) {
    MoveTo(S);
    Headless().InjectMouseButton(1, true);
    Pump();
    Headless().InjectMouseButton(1, false);
    Pump();
  }
  // The popup is taken from the design controller, not from a toolbar, so a test can check that
  // both agree on which popup is open. The result is null when none is.
  static TdxBarControl* OpenPopup() {
    return static_cast<TdxBarControl*>(BarDesignController()->QuickCustomizationPopup());
  }

  // Runs the steps on the virtual clock until the last has run.
  void RunScript(std::vector<std::function<void()>> ASteps) {
    TInputScript::Steps = std::move(ASteps);
    TInputScript::Next = 0;
    // With no window the id passed in is ignored and the system returns a new one, which KillTimer
    // needs. The callback runs when WM_TIMER is dispatched, so steps run wherever messages are
    // being pumped, nested loops included.
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, TInputScript::Tick);
    // The guard allows 100 rounds of 10 ms, one virtual second. If the steps stop advancing, the
    // loop gives up and the caller's expectations fail instead of the test spinning here.
    for (int guard = 0; guard < 100 && TInputScript::Next < TInputScript::Steps.size(); ++guard) {
      Clock->Advance(10);
      Pump();
    }
    KillTimer(nullptr, timer);
    // The loop above ends as soon as the last step has been started, so input injected by that
    // step may still be waiting in the queue.
    Pump();
  }

  // Timers in these tests follow this clock, which is what lets a test stop one millisecond short
  // of a tick and then step onto it.
  platform::ScopedVirtualClock Clock;
};

// ---- the mark ---------------------------------------------------------------------------------------

TEST_F(BarToolbarMarkTest, TheMarkTurnsHotDropsItsPopupAndClosesItAgain) {
  TdxBar* bar = NewBar("Tools", dsNone, 4, 92);
  TdxBarControl* w = Window(bar);
  ASSERT_TRUE(w->HasMark());
  const TPoint mark = WindowPoint(w, Centre(w->MarkRectInWindow()));

  MoveTo(mark);
  // The mark's states as used throughout: 0 is idle, 1 is hot, 2 is dropped with its popup open.
  EXPECT_EQ(w->MarkState(), 1);
  EXPECT_TRUE(BarHintRequested());
  EXPECT_EQ(BarHintText(), "More Buttons");

  Click(mark);
  EXPECT_EQ(w->MarkState(), 2);
  ASSERT_NE(w->OpenQuickControl(), nullptr);
  // The toolbar and the design controller each keep a reference to the open popup; both must name
  // the same window now and both must be null after closing.
  EXPECT_EQ(OpenPopup(), w->OpenQuickControl());
  EXPECT_NE(OpenPopup(), nullptr);
  EXPECT_TRUE(IsWindowVisible(w->OpenQuickControl()->Handle()));

  Click(mark);
  // The state falls back to 1 and not to 0 because the pointer still rests on the mark.
  EXPECT_EQ(w->MarkState(), 1) << "the second click closes the popup";
  EXPECT_EQ(w->OpenQuickControl(), nullptr);
  EXPECT_EQ(OpenPopup(), nullptr);

  // A double click toggles like a click.
  MoveTo(mark);
  // All four events are queued without pumping or advancing the clock, so the second press comes
  // at the same time and place as the first and counts as a double click. The first press opens
  // the popup and the second closes it, which leaves the mark hot.
  Headless().InjectMouseButton(1, true);
  Headless().InjectMouseButton(1, false);
  Headless().InjectMouseButton(1, true);
  Headless().InjectMouseButton(1, false);
  Pump();
  EXPECT_EQ(w->MarkState(), 1);
  EXPECT_EQ(OpenPopup(), nullptr);

  // A hot mark the pointer is not on (it left unseen): the watch brings it back on its first tick.
  MoveTo({10, 10});
  Clock->Advance(200);
  Pump();
  // This has to hold before the state is forced below. Otherwise the manager's own mouse tracking
  // could reset the mark, and the test would not show that the watch did it.
  ASSERT_EQ(M->MouseTrackingBarControl(), nullptr) << "the manager saw the pointer leave";
  w->SetMarkState(1);
  // Waiting 49 ms and then 1 ms more pins the watch's interval: still hot at 49, idle at 50.
  Clock->Advance(49);
  Pump();
  EXPECT_EQ(w->MarkState(), 1);
  Clock->Advance(1);
  Pump();
  EXPECT_EQ(w->MarkState(), 0);
}

TEST_F(BarToolbarMarkTest, TheClickThatClosesThePopupDoesNotOpenItAgain) {
  TdxBar* bar = NewBar("Tools", dsNone, 4, 92);
  TdxBarControl* w = Window(bar);
  const TPoint mark = WindowPoint(w, Centre(w->MarkRectInWindow()));
  Click(mark);
  ASSERT_EQ(w->MarkState(), 2);
  TdxBarControl* popup = w->OpenQuickControl();
  // Makes the popup the active bar window, which sends the closing click down another path than in
  // the previous test, where the mark itself toggled the popup.
  popup->SetActiveState(true);
  ASSERT_EQ(ActiveBarWindow, popup);

  // The press reaches the library's mouse hook first, which closes the active popup.
  Click(mark);
  EXPECT_EQ(OpenPopup(), nullptr);
  // Hot or idle are both accepted here; what matters is that the same press did not drop the popup
  // a second time.
  EXPECT_NE(w->MarkState(), 2);
  EXPECT_EQ(w->OpenQuickControl(), nullptr);
  // The flag that makes the toolbar pass over the closing press must not outlast it, or the next
  // real click on the mark would be lost as well.
  EXPECT_FALSE(w->IgnoreMouseClick()) << "the swallowed click is used up";
}

TEST_F(BarToolbarMarkTest, WhileCustomizingTheMarkStaysAsItIs) {
  TdxBar* bar = NewBar("Tools", dsNone, 4, 92);
  TdxBarControl* w = Window(bar);
  M->SetCustomizing(true);
  w = Window(bar);
  // Hot and dropped are both refused while customizing, so the state reads 0 after every request,
  // and the request for 2 must not leave a popup behind either.
  for (int state : {1, 2, 0}) {
    w->SetMarkState(state);
    EXPECT_EQ(w->MarkState(), 0);
  }
  EXPECT_EQ(OpenPopup(), nullptr);
  M->SetCustomizing(false);
}

// ---- quick-popup contents ---------------------------------------------------------------------------

std::vector<String> Captions(TdxBarItemLinks* ALinks) {
  // A caption followed by " |" stands for a link that begins a group, so one comparison of strings
  // checks order, captions and separators together.
  std::vector<String> captions;
  for (int i = 0; i < ALinks->Count(); ++i)
    captions.push_back(ALinks->Items(i)->Item()->Caption() + (ALinks->Items(i)->BeginGroup() ? " |" : ""));
  return captions;
}

TEST_F(BarToolbarMarkTest, TheQuickPopupListsTheHiddenLinksThenTheAddOrRemoveCommand) {
  // Docked 100 wide in a site no wider: three buttons fit before the mark, the others get no room;
  // the third is switched off.
  TdxBar* bar = NewBar("Tools", dsTop, 6);
  // With B2 off, the visible links are B0, B1, B3, B4 and B5. The first three take the room up to
  // 69, so B4 and B5 are left without any. The popup therefore lists B2, B4 and B5, in link order
  // and not by the reason they are missing.
  bar->ItemLinks()->Items(2)->SetVisible(false);
  TdxBarControl* w = Window(bar);
  // The difference between the toolbar's width and its client width is its own border. Adding it
  // to the form's width leaves exactly 100 for the toolbar's client.
  Form->SetClientWidth(100 + (w->Width() - w->ClientWidth()));
  Pump();
  w = Window(bar);
  ASSERT_EQ(w->ClientWidth(), 100) << "the row squeezes its only toolbar to the site";
  w->SetMarkState(2);
  TdxBarControl* popup = OpenPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Captions(popup->ItemLinks()), (std::vector<String>{"B2", "B4", "B5", "&Add or Remove Buttons |"}));
  TdxBarItem* command = popup->ItemLinks()->Items(3)->Item();
  EXPECT_TRUE(dynamic_cast<TdxBarQuickAccessItem*>(command));
  EXPECT_EQ(static_cast<TdxBarQuickAccessItem*>(command)->Toolbar(), w);
  // The command exists for the popup alone. In the manager's item list it would turn up among the
  // application's own items.
  EXPECT_EQ(M->ItemList()->IndexOf(command), -1) << "an internal item";

  // The popup is closed before the settings change, so the second half starts without one open.
  w->SetMarkState(0);
  bar->SetAllowQuickCustomizing(false);
  bar->SetShowMark(true);
  w = Window(bar);
  // A bare link collection is filled directly, without a popup window. The last entry is then the
  // last hidden button and not the command.
  TdxBarControlItemLinks links(M, nullptr);
  w->FillQuickPopup(&links);
  EXPECT_EQ(Captions(&links).back(), "B5") << "no command without quick customizing";
}

TEST_F(BarToolbarMarkTest, TheResetCommandNeedsAStoredManagerItsPermissionAndAResettableBar) {
  // Fills a temporary collection with the bar's customize list and returns it as captions, marking
  // group starts in the same way as Captions does.
  auto list = [&](TdxBar* ABar) {
    TdxBarControlItemLinks links(M, nullptr);
    Window(ABar)->FillQuickCustomizeList(&links);
    std::vector<String> captions;
    for (int i = 0; i < links.Count(); ++i) {
      TdxBarItem* item = links.Items(i)->Item();
      String caption = item->Caption();
      // A list entry of this kind stands for one of the toolbar's links, which it carries in its
      // data. The caption to compare is that of the linked item, not the entry's own.
      if (dynamic_cast<TdxBarQuickCustItem*>(item)) caption = static_cast<TdxBarItemLink*>(links.Items(i)->Data())->Item()->Caption();
      captions.push_back(caption + (links.Items(i)->BeginGroup() ? " |" : ""));
    }
    // The links go before the internal items they refer to are cleared. The captions are already
    // copied by then, so the result depends on neither.
    links.Clear();
    BarDesignController()->ClearInternalItems();
    return captions;
  };
  const std::vector<String> withReset{"B0", "B1", "B2", "&Reset Toolbar |", "&Customize..."};
  // The group start belongs to the first command after the buttons, so the separator moves to the
  // customize command when the reset command is absent.
  const std::vector<String> without{"B0", "B1", "B2", "&Customize... |"};

  TdxBar* bar = NewBar("Tools", dsTop, 3);
  // The bar is already predefined here, so that condition cannot be what keeps the reset command
  // out.
  bar->SetPredefined(true);
  ASSERT_FALSE(M->ReadFromStream());
  EXPECT_EQ(list(bar), without) << "a manager never read from a stored form";
  TObject::Free(bar);

  // Reading the manager once from a stream marks it as read from a stored form.
  TMemoryStream stream;
  stream.WriteComponent(M);
  // Writing leaves the position at the end of the stream, so reading needs it set back to the
  // start.
  stream.SetPosition(0);
  stream.ReadComponent(M);
  ASSERT_TRUE(M->ReadFromStream());
  bar = NewBar("Tools", dsTop, 3);
  // Every link is listed, shown or not.
  bar->ItemLinks()->Items(1)->SetVisible(false);
  struct Case {
    bool ManagerAllows, Predefined;
    const std::vector<String>& Expected;
  };
  // The first case meets all conditions; each of the other two withdraws a single one, so a
  // failure points at the condition that was ignored.
  const Case cases[] = {{true, true, withReset}, {false, true, without}, {true, false, without}};
  for (const Case& c : cases) {
    M->SetAllowReset(c.ManagerAllows);
    bar->SetPredefined(c.Predefined);
    EXPECT_EQ(list(bar), c.Expected) << c.ManagerAllows << c.Predefined;
  }
}

// ---- the close button and the caption buttons -------------------------------------------------------

TEST_F(BarToolbarMarkTest, TheCloseButtonHidesTheToolbarOnlyWhenReleasedOnIt) {
  // A style whose close button the toolbar tracks itself.
  M->SetStyle(bmsOffice11);
  TdxBar* bar = NewBar("Tools", dsNone, 3, 92);
  int closes = 0;
  M->OnBarClose = [&](TdxBarManager*, TdxBar* ABar) {
    EXPECT_EQ(ABar, bar);
    ++closes;
  };
  TdxBarControl* w = Window(bar);
  ASSERT_TRUE(w->ShowsCloseButton());
  const TPoint close = WindowPoint(w, Centre(w->CloseButtonBounds()));

  // Released off the button: nothing. The states follow the pointer in and out meanwhile.
  const TPoint off{close.X - 40, close.Y};
  std::vector<int> states;
  // Called at the start of a step, this records the state produced by the step before, since that
  // step's injected input is handled only after it returns.
  auto note = [&] { states.push_back(w->CloseGlyphState()); };
  // The first step presses on the button and the next four note the state: 2 after the press, 1
  // after moving off, 2 after coming back, 1 after moving off again. The fifth step then releases
  // while the pointer is outside.
  RunScript({[&] {
               Headless().InjectMouseMove(close.X, close.Y);
               Headless().InjectMouseButton(1, true);
             },
             [&] {
               note();
               Headless().InjectMouseMove(off.X, off.Y);
             },
             [&] {
               note();
               Headless().InjectMouseMove(close.X, close.Y);
             },
             [&] {
               note();
               Headless().InjectMouseMove(off.X, off.Y);
             },
             [&] {
               note();
               Headless().InjectMouseButton(1, false);
             }});
  // While the press lasts, 2 means the pointer is on the button and 1 that it has left it. State 0
  // returns when tracking ends, as checked below.
  EXPECT_EQ(states, (std::vector<int>{2, 1, 2, 1}));
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(w->CloseGlyphState(), 0);
  EXPECT_NE(GetCapture(), w->Handle());

  // Pressed and released on it: the toolbar goes, once.
  MoveTo(close);
  // Both events are queued before pumping, because handling the press starts a loop that waits for
  // the release. With the release injected only after a pump, that loop would have nothing to end
  // it.
  Headless().InjectMouseButton(1, true);
  Headless().InjectMouseButton(1, false);
  Pump();
  EXPECT_FALSE(bar->Visible());
  EXPECT_EQ(closes, 1);
}
TEST_F(BarToolbarMarkTest, AQuitDuringTheCaptionLoopEndsItAndReachesTheOuterLoop) {
  M->SetStyle(bmsStandard);
  TdxBar* bar = NewBar("Tools", dsNone, 3, 92);
  TdxBarControl* w = Window(bar);
  const TPoint close = WindowPoint(w, Centre(w->CloseButtonBounds()));
  // The quit is posted before the press and no release is ever injected, so the quit is the one
  // thing that can end the tracking loop.
  PostQuitMessage(7);
  SendMessage(w->Handle(), WM_NCLBUTTONDOWN, dxBarHitClose, MAKELPARAM(close.X, close.Y));
  EXPECT_NE(GetCapture(), w->Handle());
  EXPECT_TRUE(bar->Visible());
  MSG msg{};
  // A loop that takes WM_QUIT has to post it again, or the application's main loop would never
  // learn of it. The exit code 7 shows that the value survives too.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(BarToolbarMarkTest, CaptionButtonsPressOnlyWhenEnabledAndAPopupFiresItsSourceBars) {
  M->SetStyle(bmsStandard);
  TdxBar* bar = NewBar("Tools", dsNone, 3, 92);
  int clicks = 0;
  TdxBarCaptionButton* button = bar->CaptionButtons()->Add();
  button->OnClick = [&](TObject*) { ++clicks; };
  TdxBarControl* w = Window(bar);
  // The button's rectangle is set when the caption is laid out, so the pending work has to run
  // before the rectangle is read.
  Pump();
  // The painter lays the button out at the caption's end, before the close button.
  const TRect r = button->Rect();
  ASSERT_GT(r.Right - r.Left, 0);
  // The button is square and its right edge touches the close button's left edge.
  EXPECT_EQ(r.Right, w->CloseButtonBounds().Left);
  EXPECT_EQ(r.Right - r.Left, r.Bottom - r.Top);
  const TPoint at = WindowPoint(w, Centre(r));

  button->SetEnabled(false);
  // No release is queued for this press, so the call has to return without entering a tracking
  // loop.
  SendMessage(w->Handle(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(at.X, at.Y));
  EXPECT_EQ(button->State(), 1) << "a disabled button never presses";
  EXPECT_EQ(clicks, 0);

  button->SetEnabled(true);
  // The loop takes the release from the queue.
  MoveTo(at);
  Headless().InjectMouseButton(1, false);
  // SendMessage returns only after the tracking loop has ended, so the release had to be in the
  // queue beforehand.
  SendMessage(w->Handle(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(at.X, at.Y));
  EXPECT_EQ(clicks, 1);

  // A popup's caption buttons are those of the bar it was opened for.
  TdxBarControl* popup = TdxBarControl::CreatePopup(TdxBarQuickControl::StaticClass(), w, bar);
  // The popup has no caption button of its own, yet index 0 finds the bar's button and takes the
  // count from 1 to 2.
  popup->ClickCaptionButton(0);
  EXPECT_EQ(clicks, 2);
  TObject::Free(popup);
}

TEST_F(BarToolbarMarkTest, TheKeyboardsSelectionShowsTheMarkAndACaptionButtonHot) {
  TdxBar* bar = NewBar("Tools", dsNone, 4, 92);
  TdxBarCaptionButton* button = bar->CaptionButtons()->Add();
  TdxBarControl* w = Window(bar);
  Pump();
  ASSERT_TRUE(w->HasMark());
  auto* toolbarHelper = dynamic_cast<TdxBarControlAccessibilityHelper*>(w->AccessibilityHelper());
  ASSERT_NE(toolbarHelper, nullptr);
  TdxBarAccessibilityHelper* mark = toolbarHelper->MarkHelper();
  mark->SelectObject(false);
  // Selection through the accessibility helper uses the same state as the pointer does: 1 while
  // selected, 0 afterwards.
  EXPECT_EQ(w->MarkState(), 1);
  mark->UnselectObject(nullptr);
  EXPECT_EQ(w->MarkState(), 0);

  auto* buttonHelper = dynamic_cast<TdxBarAccessibilityHelper*>(button->AccessibilityHelper());
  ASSERT_NE(buttonHelper, nullptr);
  // Takes the pointer well away from the toolbar, so the hot state below can come from the
  // selection alone.
  MoveTo({5, 5});
  buttonHelper->SelectObject(false);
  EXPECT_EQ(button->State(), dxBarCaptionButtonHot) << "hot with the pointer elsewhere";
  EXPECT_EQ(w->MarkState(), 0) << "another toolbar part's selection is not the mark's";
  buttonHelper->UnselectObject(nullptr);
  EXPECT_EQ(button->State(), dxBarCaptionButtonNormal);
}

// ---- MDI buttons ------------------------------------------------------------------------------------

// A main menu bar whose MDI buttons show as told, for the geometry.
class TMDIGeometryToolbar : public TMarkToolbar {
  VW_CLASS(TMDIGeometryToolbar, TMarkToolbar)
 public:
  explicit TMDIGeometryToolbar(TComponent* AOwner) : TMarkToolbar(AOwner) {}
  bool ShowsMDIButtons() const override { return Mdi; }
  // Stays true in every case, so turning Mdi off leaves the close button alone instead of no
  // buttons at all.
  bool ShowsMDIOrCloseButtons() const override { return true; }
  // Static because the bar creates its window by class, leaving a test no instance to set up
  // beforehand. The value outlives a test, so the test sets it back to true at its end.
  static inline bool Mdi = true;
};

class TMDIGeometryBar : public TdxBar {
  VW_CLASS(TMDIGeometryBar, TdxBar)
 public:
  explicit TMDIGeometryBar(TComponent* AOwner) : TdxBar(AOwner) {}
  TClass BarControlClass() const override { return TMDIGeometryToolbar::StaticClass(); }
};

TEST_F(BarToolbarMarkTest, MDIButtonsLieAtTheFarEndOfTheBarInEveryShape) {
  // The button size depends on these metrics. Fixing both at 19 gives buttons of 17 x 15, which is
  // what the expected rectangles are built on.
  SetSystemMetricOverride(SM_CXMENUSIZE, 19);
  SetSystemMetricOverride(SM_CYMENUSIZE, 19);
  struct Case {
    const char* What;
    TdxBarDockingStyle Style;
    bool Mdi, MultiLine;
    int Buttons;
    TSize Client;
    // Indexed as minimize, restore, close; an empty rectangle is a button not shown. Along a bar
    // 400 long, close takes 383 to 400, a gap of 2 follows, restore takes 364 to 381 and minimize
    // 347 to 364. On a vertical bar the buttons keep their 17 x 15 shape and stack downwards, with
    // close at 385 to 400. Without links the row is centred: (44 - 15) / 2 = 14.
    TRect Expected[3];
  };
  // Buttons of 23 x 22 in one row (or column) from the origin.
  const Case cases[] = {
      {"single line", dsTop, true, false, 3, {400, 22}, {{347, 3, 364, 18}, {364, 3, 381, 18}, {383, 3, 400, 18}}},
      {"close only", dsTop, false, false, 3, {400, 22}, {{}, {}, {383, 3, 400, 18}}},
      {"wrapping, free far band", dsTop, true, true, 3, {400, 44}, {{347, 29, 364, 44}, {364, 29, 381, 44}, {383, 29, 400, 44}}},
      {"wrapping, on the last line", dsTop, true, true, 3, {400, 30}, {{347, 12, 364, 27}, {364, 12, 381, 27}, {383, 12, 400, 27}}},
      {"wrapping, no links", dsTop, true, true, 0, {400, 44}, {{347, 14, 364, 29}, {364, 14, 381, 29}, {383, 14, 400, 29}}},
      {"vertical", dsLeft, true, false, 3, {22, 400}, {{3, 353, 20, 368}, {3, 368, 20, 383}, {3, 385, 20, 400}}},
      {"vertical, wrapping", dsLeft, true, true, 3, {44, 400}, {{2, 353, 19, 368}, {2, 368, 19, 383}, {2, 385, 19, 400}}},
  };
  for (const Case& c : cases) {
    TMDIGeometryToolbar::Mdi = c.Mdi;
    auto* bar = new TMDIGeometryBar(Form);
    bar->AttachToParent(M);
    // The mark would also claim room at the far end, so it is off and the MDI buttons are measured
    // alone.
    bar->SetShowMark(false);
    bar->SetMultiLine(c.MultiLine);
    for (int i = 0; i < c.Buttons; ++i) bar->ItemLinks()->AddItem(new TdxBarButton(Form));
    bar->SetDockingStyle(c.Style);
    bar->SetVisible(true);
    Pump();
    TdxBarControl* w = Window(bar);
    ASSERT_EQ(w->MDIButtonCX(), 17);
    ASSERT_EQ(w->MDIButtonCY(), 15);
    // The size is forced after the bar is shown and the layout is then recalculated explicitly,
    // because the button rectangles come from that calculation. The checks below make sure the
    // forced size held.
    w->SetClientSize(c.Client.cx, c.Client.cy);
    w->CalcViewInfo();
    ASSERT_EQ(w->ClientWidth(), c.Client.cx) << c.What;
    ASSERT_EQ(w->ClientHeight(), c.Client.cy) << c.What;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w->MDIButtonRect(i), c.Expected[i]) << c.What << ", button " << i;
    // The bar goes before the next case, so two main bars never share the form during a
    // measurement.
    TObject::Free(bar);
  }
  TMDIGeometryToolbar::Mdi = true;
}

// Global because a window procedure has no access to the fixture. SetUp empties it, so each test
// sees only the commands it caused itself.
std::vector<WPARAM> DocumentCommands;

LRESULT CommandRecordingDocumentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The system uses the low four bits of a WM_SYSCOMMAND parameter internally, so they are masked
  // off before recording: 0xF061 is stored as 0xF060, which is SC_CLOSE. The command still goes on
  // to the default procedure and takes effect.
  if (msg == WM_SYSCOMMAND) DocumentCommands.push_back(wParam & 0xFFF0);
  return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

// The main form turned MDI frame with one maximized document whose minimize command is grayed,
// and a main menu bar.
class BarToolbarMDITest : public BarToolbarMarkTest {
 protected:
  void SetUp() override {
    BarToolbarMarkTest::SetUp();
    SetSystemMetricOverride(SM_CXMENUSIZE, 19);
    SetSystemMetricOverride(SM_CYMENUSIZE, 19);
    Form->SetFormStyle(fsMDIForm);
    Form->SetBounds(0, 0, 600, 400);
    // The frame's client window is the document's parent and the target of the MDI messages, so
    // nothing below works without it.
    ASSERT_NE(Form->ClientHandle(), nullptr);
    WNDCLASS wc{};
    wc.lpfnWndProc = CommandRecordingDocumentProc;
    wc.lpszClassName = "BarMDIDocument";
    RegisterClass(&wc);
    // Without a minimize box the document's system menu grays its minimize command.
    Document = CreateWindowEx(WS_EX_MDICHILD, "BarMDIDocument", "Document",
                              (WS_OVERLAPPEDWINDOW & ~WS_MINIMIZEBOX) | WS_VISIBLE, 10, 10, 200, 150,
                              Form->ClientHandle(), nullptr, nullptr, nullptr);
    SendMessage(Form->ClientHandle(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(Document), 0);
    DocumentCommands.clear();
    // Floating: the dock sites do not lay their toolbars out yet.
    Menu = NewBar("Menu", dsNone, 2);
    Menu->SetIsMainMenu(true);
    // The manager reads the MDI state again here, after the document has been maximized and the
    // main menu bar exists. Both are needed for the buttons to show.
    M->RefreshMDIState();
    Pump();
    W = Window(Menu);
    // The same 400 x 22 client as in the single-line geometry case, so the buttons lie at the far
    // end with room for all three.
    W->SetClientSize(400, 22);
    W->CalcViewInfo();
    Pump();
  }
  // The rectangle is read at each call, so the point follows any layout change. MDI buttons lie in
  // the client area, hence ScreenOf.
  TPoint ButtonPoint(int AIndex) { return ScreenOf(W, Centre(W->MDIButtonRect(AIndex))); }

  HWND Document = nullptr;
  TdxBar* Menu = nullptr;
  TdxBarControl* W = nullptr;
};

TEST_F(BarToolbarMDITest, AGrayedMinimizeNeitherTurnsHotNorPressesAndCloseGoesToTheDocument) {
  ASSERT_TRUE(M->ChildMaximized());
  ASSERT_TRUE(W->ShowsMDIButtons());
  EXPECT_FALSE(W->MDIButtonEnabled(0, false));
  EXPECT_TRUE(W->MDIButtonEnabled(1, false)) << "restore is always enabled";
  EXPECT_TRUE(W->MDIButtonEnabled(2, true));

  MoveTo(ButtonPoint(0));
  EXPECT_FALSE(TdxBarControl::MDIButtonHot()) << "a grayed button stays cold";
  Click(ButtonPoint(0));
  // Hot and pressed are asked of the class and not of a window: toolbars share one record of the
  // MDI button under the pointer.
  EXPECT_FALSE(TdxBarControl::MDIButtonPressed());
  EXPECT_TRUE(DocumentCommands.empty());

  MoveTo(ButtonPoint(1));
  EXPECT_TRUE(TdxBarControl::MDIButtonHot());
  EXPECT_EQ(TdxBarControl::MDIButtonHotIndex(), 1);

  // Pressed on close, released elsewhere: nothing; a cancelled mode: nothing.
  MoveTo(ButtonPoint(2));
  Headless().InjectMouseButton(1, true);
  Pump();
  EXPECT_TRUE(TdxBarControl::MDIButtonPressed());
  // The capture lets the toolbar see the release even when it happens outside the button or the
  // window.
  EXPECT_EQ(GetCapture(), W->Handle());
  MoveTo(ButtonPoint(1));
  EXPECT_FALSE(TdxBarControl::MDIButtonHot()) << "pressed, the pointer outside";
  Headless().InjectMouseButton(1, false);
  Pump();
  EXPECT_FALSE(TdxBarControl::MDIButtonPressed());
  MoveTo(ButtonPoint(2));
  Headless().InjectMouseButton(1, true);
  Pump();
  SendMessage(W->Handle(), WM_CANCELMODE, 0, 0);
  EXPECT_FALSE(TdxBarControl::MDIButtonPressed());
  EXPECT_NE(GetCapture(), W->Handle());
  // Brings the injected mouse button up again after the cancelled press. This late release must
  // not send a command either.
  Headless().InjectMouseButton(1, false);
  Pump();
  EXPECT_TRUE(DocumentCommands.empty());

  Click(ButtonPoint(2));
  // Comparing the whole list shows that close was sent exactly once and that none of the earlier
  // presses left a command behind.
  EXPECT_EQ(DocumentCommands, (std::vector<WPARAM>{SC_CLOSE}));
}

TEST_F(BarToolbarMDITest, WithOnlyTheCloseButtonTheManagerIsTold) {
  // A document that is no longer maximized has no buttons in the menu bar, which leaves room for
  // the manager's own close button.
  SendMessage(Form->ClientHandle(), WM_MDIRESTORE, reinterpret_cast<WPARAM>(Document), 0);
  M->RefreshMDIState();
  M->SetShowCloseButton(true);
  Pump();
  ASSERT_FALSE(W->ShowsMDIButtons());
  ASSERT_TRUE(W->ShowsMDIOrCloseButtons());
  int clicks = 0;
  M->OnCloseButtonClick = [&](TObject*) { ++clicks; };
  EXPECT_TRUE(W->MDIButtonRect(0).Right <= W->MDIButtonRect(0).Left);
  // Close keeps index 2 even when the other two buttons are absent. The click goes to the
  // manager's event, and the document receives nothing.
  Click(ButtonPoint(2));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(DocumentCommands.empty());
}

// ---- focus ----------------------------------------------------------------------------------------

TEST_F(BarToolbarMarkTest, TheKeyboardGoesIntoTheToolbarAndBackToTheEditOnEscape) {
  auto* edit = new TEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(10, 100, 120, 22);
  TdxBar* bar = NewBar("Tools", dsNone, 3, 92);
  TdxBarControl* w = Window(bar);
  // The form has to be the active window before the edit takes the focus, so that there is a real
  // focus to hand over and give back.
  SetActiveWindow(Form->Handle());
  edit->SetFocus();
  ASSERT_EQ(GetFocus(), edit->Handle());

  w->ActivateWithControl(nullptr);
  EXPECT_TRUE(w->Active());
  EXPECT_EQ(ActiveBarWindow, w);
  EXPECT_EQ(M->FocusedBarControl(), w);
  // The window that had the focus is remembered on activation; Escape relies on it to return the
  // keyboard to the edit.
  EXPECT_EQ(w->FocusBeforeBar(), edit->Handle());
  EXPECT_EQ(w->SelectedLink(), bar->ItemLinks()->Items(0)) << "without a control the first link is taken";

  Headless().InjectKey(VK_ESCAPE, true);
  Headless().InjectKey(VK_ESCAPE, false);
  Pump();
  EXPECT_FALSE(w->Active());
  EXPECT_EQ(ActiveBarWindow, nullptr);
  EXPECT_EQ(M->FocusedBarControl(), nullptr);
  EXPECT_EQ(GetFocus(), edit->Handle());

  // A single toolbar has nowhere to switch to.
  w->ActivateWithControl(nullptr);
  Headless().InjectKey(VK_CONTROL, true);
  Headless().InjectKey(VK_TAB, true);
  Headless().InjectKey(VK_TAB, false);
  Headless().InjectKey(VK_CONTROL, false);
  Pump();
  // Ctrl+Tab must leave both the active toolbar and its selected link unchanged when there is no
  // second toolbar.
  EXPECT_EQ(ActiveBarWindow, w);
  EXPECT_EQ(w->SelectedLink(), bar->ItemLinks()->Items(0));
  // The active bar window is a global, so the toolbar is deactivated before the test ends.
  w->SetActiveState(false);
}

// ---- design-time item sizing ------------------------------------------------------------------------

TEST_F(BarToolbarMarkTest, DraggingAnEditsSizingPointAtDesignTimeChangesItsWidth) {
  TdxBar* bar = NewBar("Tools", dsNone, 0, 92);
  auto* edit = new TdxBarEdit(Form);
  TdxBarItemLink* link = bar->ItemLinks()->AddItem(edit);
  M->SetCustomizing(true);
  Pump();
  TdxBarControl* w = Window(bar);
  // The sizing point lies 2 pixels inside the item's right edge. It is worked out from the current
  // rectangle at each call because the first drag moves that edge.
  auto grip = [&] {
    const TRect r = link->ItemRect();
    return ScreenOf(w, {r.Right - 2, (r.Top + r.Bottom) / 2});
  };

  // The first click selects the item; a press on its sizing point then sizes it.
  Click(ScreenOf(w, Centre(link->ItemRect())));
  ASSERT_EQ(M->SelectedItem(), link->Control());
  TPoint at = grip();
  MoveTo(at);
  EXPECT_EQ(GetCursor(), Screen->Cursors(crdxBarEditSizing));
  Headless().InjectMouseButton(1, true);
  Pump();
  EXPECT_TRUE(w->ItemSizing());
  MoveTo({at.X + 30, at.Y});
  Headless().InjectMouseButton(1, false);
  Pump();
  EXPECT_FALSE(w->ItemSizing());
  EXPECT_NE(GetCapture(), w->Handle());
  ASSERT_TRUE(link->HasUserWidth());
  // The new width is kept as the reference for the abandoned drag below; its exact value is not
  // part of this test.
  const int sized = link->UserWidth();

  // Sizing abandoned by a capture change leaves the width as it was.
  at = grip();
  MoveTo(at);
  Headless().InjectMouseButton(1, true);
  Pump();
  ASSERT_TRUE(w->ItemSizing());
  MoveTo({at.X + 40, at.Y});
  // Giving the capture to another window sends WM_CAPTURECHANGED to the toolbar at once, so the
  // sizing has ended before the next line without any pumping.
  SetCapture(Form->Handle());
  EXPECT_FALSE(w->ItemSizing());
  EXPECT_EQ(link->UserWidth(), sized);
  ReleaseCapture();
  Headless().InjectMouseButton(1, false);
  Pump();
  // Checked again after the release, because the late button-up must not apply the abandoned drag
  // of 40 pixels.
  EXPECT_EQ(link->UserWidth(), sized);
  M->SetCustomizing(false);
}

// ---- pictures ---------------------------------------------------------------------------------------

TEST_F(BarToolbarMDITest, PicturesOfTheMarkTheCloseButtonAndTheMDIButtonsInEveryStyle) {
  TdxBar* tools = NewBar("Tools", dsNone, 3, 92);
  tools->SetFloatLeft(200);
  tools->SetFloatTop(250);
  // A caption button with a plus on a transparent ground.
  TBitmap plus;
  plus.SetPixelFormat(pf24bit);
  plus.SetSize(9, 9);
  plus.Canvas()->Brush()->SetColor(clFuchsia);
  plus.Canvas()->FillRect(TRect(0, 0, 9, 9));
  plus.Canvas()->Brush()->SetColor(clNavy);
  plus.Canvas()->FillRect(TRect(3, 0, 6, 9));
  plus.Canvas()->FillRect(TRect(0, 3, 9, 6));
  tools->CaptionButtons()->Add()->SetGlyph(&plus);
  TdxBar* docked = NewBar("Docked", dsBottom, 4);
  auto shootWindow = [&](TdxBarControl* AWindow, const std::string& AName, int ABelow = 0) {
    // RDW_FRAME includes the non-client area, where the caption and its buttons are drawn, and
    // RDW_UPDATENOW paints before the picture is taken.
    RedrawWindow(AWindow->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    RECT r;
    GetWindowRect(AWindow->Handle(), &r);
    SaveScreenArea("bars/" + AName + ".png", TRect(r.left - 4, r.top - 4, r.right + 4, r.bottom + 4 + ABelow), 3);
  };
  auto shoot = [&](const std::string& AStyle) {
    Pump();  // the new style's frames and sizes settle first
    TdxBarControl* t = Window(tools);
    // A failed assertion returns from this lambda only, so the remaining styles still get their
    // pictures.
    ASSERT_NE(t, nullptr) << AStyle;
    // The standard style offers no quick customizing: a toolbar that is not cut short has no mark.
    auto shootMark = [&](TdxBarControl* AWindow, const std::string& AName) {
      for (int state : {0, 1, 2}) {
        // Asked again for every state, since a toolbar may have no mark in the current style; it
        // then gets no mark pictures.
        if (!AWindow->HasMark()) break;
        AWindow->SetMarkState(state);
        Pump();
        // The popup's own look is not this picture's matter: it goes aside.
        if (TdxBarControl* popup = AWindow->OpenQuickControl())
          SetWindowPos(popup->Handle(), nullptr, 900, 700, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        shootWindow(AWindow, AName + "-" + AStyle + "-" + std::to_string(state));
      }
      // Leaving state 2 closes the popup that was moved aside, so it does not stay open into the
      // next pictures.
      AWindow->SetMarkState(0);
    };
    shootMark(t, "toolbar-mark");
    shootMark(Window(docked), "toolbar-mark-docked");
    if (t->ShowsCloseButton()) {
      for (int state : {1, 2}) {
        // The frame is painted first and the glyph's state set afterwards. The picture is then
        // taken directly, without the full redraw that shootWindow would force.
        SendMessage(t->Handle(), WM_NCPAINT, 0, 0);
        t->SetCloseGlyphState(state);
        Pump();
        RECT r;
        GetWindowRect(t->Handle(), &r);
        SaveScreenArea("bars/toolbar-close-" + AStyle + "-" + std::to_string(state) + ".png",
                       TRect(r.left - 4, r.top - 4, r.right + 4, r.bottom + 4), 3);
      }
      t->SetCloseGlyphState(0);
    }
    TdxBarCaptionButtons* buttons = tools->CaptionButtons();
    // The hot state is set by passing a point in the button's own coordinates, without moving the
    // mouse. The point (-1, -1) further down lies on no button and clears it again.
    buttons->UpdateStates(Centre(buttons->Items(0)->Rect()), false);
    Pump();
    EXPECT_EQ(buttons->Items(0)->State(), dxBarCaptionButtonHot) << AStyle;
    shootWindow(t, "toolbar-captionbutton-" + AStyle);
    buttons->UpdateStates({-1, -1}, false);
    // The window is fetched and sized again for each style, and ButtonPoint works from this
    // member.
    W = Window(Menu);
    W->SetClientSize(400, 22);
    W->CalcViewInfo();
    Pump();
    ASSERT_TRUE(W->ShowsMDIButtons()) << AStyle;
    MoveTo(ButtonPoint(1));
    shootWindow(W, "toolbar-mdi-" + AStyle);
    // Moves the pointer off the restore button, so the next style does not start with a hot one.
    MoveTo({5, 5});
  };
  barpaintertest::ForEachBarStyle(M, shoot);
}

}  // namespace
