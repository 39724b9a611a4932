// Dragging toolbars with the mouse on the headless screen: along a site, from floating into a site
// after the docking pause, Ctrl, the corner rule, the ways a drag ends, the two windows a toolbar
// keeps while it changes shape, refused and covered sites, and the double click.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/classes/ExtCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Clock.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Rects.h"
#include "platform/win/Window.h"
#include "platform/win/WindowManager.h"
#include "tests/ui/bars/BarDragScript.h"
#include "tests/ui/bars/BarToolbarFixture.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarDockControl.h"
#include "ui/bars/BarEditItems.h"
#include "ui/bars/BarUnit.h"

using namespace win;

namespace {

// Drives real toolbar drags with injected mouse and key input and checks them while they run. A
// test schedules moves and checks with TDragScript::At, then Drag queues the button press and
// pumps messages, so the steps fire from a timer inside the loop that the library runs for the
// drag. Steps between two inputs see the toolbar in mid-drag; checks after Drag see what was
// written back to the TdxBar. Time comes from the fixture's virtual clock, so limits of a few
// milliseconds can be tested exactly. Toolbars and panels must exist before Drag, because it
// compares the number of windows before and after.
int WindowCount() {
  int count = 0;
  platform::wm::Windows().ForEach([&](std::uintptr_t, auto*) { ++count; });
  return count;
}

// The pointer is dereferenced without a check, so a headless platform must be installed before the
// first call.
platform::HeadlessControl& Screen() { return *platform::Headless(); }

class BarDraggingTest : public BarToolbarFixture {
 protected:
  // The form gets a known place and a size that holds the client points used below, and Pump lets
  // the move be handled before a test measures anything.
  void SetUp() override {
    BarToolbarFixture::SetUp();
    Form->SetBounds(200, 150, 560, 420);
    Pump();
  }
  // The counter gives each toolbar of a test its own name, T1, T2 and so on. With the default of
  // three buttons, an item added afterwards has link index 3.
  TdxBar* NewBar(TdxBarDockingStyle AStyle, int AButtons = 3) {
    TdxBar* bar = AddToolbar<TdxBar>("T" + std::to_string(++FBars), AStyle, AButtons, 60, 40);
    return bar;
  }
  static TdxBarControl* W(TdxBar* ABar) { return ABar->Control(); }
  // The middle of a docked toolbar's grip.
  static TPoint Grip(TdxBar* ABar) {
    // The grip is taken as the strip between the window's outer edge and its client area: above
    // the client area on a vertical toolbar, left of it otherwise. With a window edge at 100 and a
    // client origin at 110, the result is 105.
    const TRect r = ScreenRect(W(ABar));
    POINT origin{0, 0};
    ClientToScreen(W(ABar)->Handle(), &origin);
    if (W(ABar)->IsVertical()) return {(r.Left + r.Right) / 2, (r.Top + origin.y) / 2};
    return {(r.Left + origin.x) / 2, (r.Top + r.Bottom) / 2};
  }
  // A point on a floating toolbar's caption, AX right of its left edge.
  static TPoint Caption(TdxBar* ABar, int AX = 12) {
    // The caption band is relative to the window, so the window's top is added: a band from 3 to
    // 17 in a window at 100 gives y = 110. The toolbar must be floating when this is called.
    const TRect r = ScreenRect(W(ABar));
    const TRect band = W(ABar)->CaptionBand(true);
    return {r.Left + AX, r.Top + (band.Top + band.Bottom) / 2};
  }
  // A point of the form's client area on the screen.
  TPoint FormPoint(int X, int Y) const {
    // The conversion happens at the call, usually while the script is being built, so the form
    // must stay where it is until the step runs.
    POINT p{X, Y};
    ClientToScreen(Form->Handle(), &p);
    return {p.x, p.y};
  }
  // This returns a step for the script and moves nothing yet. The point is copied into it, so a
  // target worked out from the toolbar's starting place stays fixed while the toolbar moves.
  static std::function<void()> MoveTo(TPoint P) {
    return [P] { Screen().InjectMouseMove(P.X, P.Y); };
  }
  // Button 1 must match the one pressed in Drag, or the drag would go on until the script's time
  // limit.
  static std::function<void()> Release() {
    return [] { Screen().InjectMouseButton(1, false); };
  }
  // One step changes the key in one direction. A held key therefore takes two steps, and it stays
  // down for the moves between them.
  static std::function<void()> Key(WORD AKey, bool ADown) {
    return [AKey, ADown] { Screen().InjectKey(AKey, ADown); };
  }

  // Presses the left button at AFrom, where the drag starts, runs the script while the drag's loop
  // waits, and returns once the messages are handled; true when a WM_QUIT came out. After every
  // drag each toolbar has one window again.
  bool Drag(const TPoint& AFrom, TDragScript& AScript) {
    // The pointer enters first: the mouse tracking makes its one window for the program then.
    Screen().InjectMouseMove(AFrom.X, AFrom.Y);
    Pump();
    const int before = WindowCount();
    // The press has to be queued before Run, whose loop returns at once on an empty queue.
    // Dispatching the press is what enters the drag's own loop, where the script's timer messages
    // are then handled.
    Screen().InjectMouseButton(1, true);
    const bool quit = AScript.Run();
    EXPECT_FALSE(M->Bars()->Dragging());
    EXPECT_EQ(WindowCount(), before) << "one window per toolbar after the drag";
    return quit;
  }
  TdxDockControl* Site(TdxBarDockingStyle AStyle) const { return M->Bars()->DockControls(AStyle); }

  // As a member it is in place before SetUp runs and lasts until after TearDown, so timers started
  // by the form or the toolbars use virtual time too.
  platform::ScopedVirtualClock Clock;

 private:
  int FBars = 0;
};

// ---- inside a site --------------------------------------------------------------------------------

TEST_F(BarDraggingTest, AToolbarDraggedAlongItsRowFollowsThePointerPixelForPixel) {
  TdxBar* bar = NewBar(dsTop);
  bar->SetDockedLeft(40);
  Pump();
  const TRect start = ScreenRect(W(bar));
  const TPoint grip = Grip(bar);
  TDragScript script;
  int step = 0;
  // The offsets count from the starting grip and not from the previous move, so going from 55 to
  // 12 pulls the toolbar back by 43 pixels.
  for (int dx : {1, 7, 30, 55, 12}) {
    step += 10;
    // The pointer is also 2 pixels below the grip's middle, which must not be enough to take the
    // toolbar off its row.
    script.At(step, MoveTo({grip.X + dx, grip.Y + 2}));
    // The offset is captured by value because the loop variable is gone when the step runs. The
    // check comes 5 ms after its move and 5 ms before the next one.
    script.At(step + 5, [&, dx] {
      EXPECT_EQ(ScreenRect(W(bar)).Left, start.Left + dx) << "moved by " << dx;
      EXPECT_EQ(ScreenRect(W(bar)).Top, start.Top) << "still on its row";
    });
  }
  // The loop leaves step at 50, so the release at 60 follows the last check at 55.
  script.At(step + 10, Release());
  Drag(grip, script);
  EXPECT_EQ(W(bar)->DockingStyle(), dsTop);
  EXPECT_EQ(ScreenRect(W(bar)).Left, start.Left + 12);
  EXPECT_EQ(bar->DockedLeft(), W(bar)->Left()) << "the place is written back";
}

TEST_F(BarDraggingTest, APressAndReleaseWithoutMovingLeavesEveryToolbarWhereItWas) {
  TdxBar* first = NewBar(dsTop);
  TdxBar* second = NewBar(dsTop);
  second->SetRow(1);
  TdxBar* left = NewBar(dsLeft);
  Pump();
  for (TdxBar* bar : {first, second, left}) {
    const TRect before = ScreenRect(W(bar));
    const int row = bar->Row();
    // A script serves one run, since Start does not set its position back to the first step. Each
    // toolbar therefore gets a new one.
    TDragScript script;
    script.At(10, Release());
    Drag(Grip(bar), script);
    EXPECT_EQ(ScreenRect(W(bar)), before) << bar->Caption();
    EXPECT_EQ(bar->Row(), row) << bar->Caption();
    EXPECT_EQ(W(bar)->DockingStyle(), bar->DockingStyle());
  }
}

// ---- floating to docked -----------------------------------------------------------------------------

TEST_F(BarDraggingTest, AFloatingToolbarDocksAtTheFirstTickAfterThePauseWhereThePointerIsThen) {
  TdxBar* bar = NewBar(dsNone);
  const TPoint from = Caption(bar);
  // Eight pixels below the top of the client area is inside the top site's docking zone, although
  // no toolbar is docked there.
  const TPoint zone = FormPoint(150, 8);
  TDragScript script;
  script.At(10, MoveTo(zone));
  // The two checks stand on either side of the docking tick: the move is at 10, so the tick is due
  // at 31, between 30 and 40.
  script.At(30, [&] { EXPECT_EQ(W(bar)->DockingStyle(), dsNone) << "20 ms in the zone"; });
  script.At(40, [&] {
    EXPECT_EQ(W(bar)->DockingStyle(), dsTop) << "docked at the tick 21 ms after the move";
    // The grab point is the pointer's offset inside the docked toolbar. If it is 6 pixels in, the
    // left edge must be at zone.X - 6.
    const TPoint grab = W(bar)->GrabPoint(dsTop);
    EXPECT_EQ(ScreenRect(W(bar)).Left, zone.X - grab.X) << "under the pointer as it rests";
  });
  script.At(50, Release());
  Drag(from, script);
  EXPECT_EQ(bar->DockingStyle(), dsTop);
  EXPECT_EQ(bar->DockedDockingStyle(), dsTop);
}

TEST_F(BarDraggingTest, MovesEvery10MsKeepAToolbarFloatingUntilThePointerRests) {
  TdxBar* bar = NewBar(dsNone);
  const TPoint from = Caption(bar);
  TDragScript script;
  // Eight moves, from 10 to 80 ms, go from x = 110 to x = 180 inside the top zone. The gaps of 10
  // ms are shorter than the 21 ms pause, so the tick is put off until 101, between the two checks
  // below.
  for (int t = 10; t <= 80; t += 10) script.At(t, MoveTo(FormPoint(100 + t, 10)));
  script.At(95, [&] { EXPECT_EQ(W(bar)->DockingStyle(), dsNone) << "every move restarted the wait"; });
  script.At(110, [&] { EXPECT_EQ(W(bar)->DockingStyle(), dsTop) << "21 ms after the last move"; });
  script.At(120, Release());
  Drag(from, script);
}

TEST_F(BarDraggingTest, CtrlKeepsAToolbarFloatingAndPressingOrReleasingItActsAtOnce) {
  TdxBar* bar = NewBar(dsTop);
  const TPoint grip = Grip(bar);
  TDragScript script;
  script.At(10, MoveTo({grip.X + 20, grip.Y}));
  script.At(20, Key(VK_CONTROL, true));
  script.At(30, [&] { EXPECT_EQ(W(bar)->DockingStyle(), dsNone) << "Ctrl floats it without a move"; });
  script.At(40, MoveTo({grip.X + 40, grip.Y}));
  // The pointer has rested in the zone for 60 ms, well over the docking pause, so only the held
  // key can be keeping the toolbar afloat.
  script.At(100, [&] { EXPECT_EQ(W(bar)->DockingStyle(), dsNone) << "held Ctrl keeps it floating in the zone"; });
  script.At(110, Key(VK_CONTROL, false));
  // The pointer last moved at 40, so the pause is counted from the key's release at 110: at 130 it
  // has lasted 20 ms, and the tick is due at 131.
  script.At(130, [&] { EXPECT_EQ(W(bar)->DockingStyle(), dsNone) << "the docking pause starts at the release"; });
  script.At(140, [&] { EXPECT_EQ(W(bar)->DockingStyle(), dsTop) << "and ends 21 ms later"; });
  script.At(150, Release());
  Drag(grip, script);
}

// ---- corners and ends -------------------------------------------------------------------------------

TEST_F(BarDraggingTest, WhereTheLeftAndTopZonesMeetTheToolbarDocksLeft) {
  TdxBar* bar = NewBar(dsNone);
  TDragScript script;
  // The point is 4 pixels from both edges and so lies in both zones. The 40 ms until the release
  // are enough for the pause to end.
  script.At(10, MoveTo(FormPoint(4, 4)));
  script.At(50, Release());
  Drag(Caption(bar), script);
  EXPECT_EQ(bar->DockingStyle(), dsLeft);
}

TEST_F(BarDraggingTest, EscapeEndsTheDragWhereTheToolbarIs) {
  TdxBar* bar = NewBar(dsNone);
  const TPoint from = Caption(bar);
  const TRect start = ScreenRect(W(bar));
  TDragScript script;
  script.At(10, MoveTo({from.X + 40, from.Y + 30}));
  // The script has no release, so Escape alone must end the drag. Otherwise the time limit would
  // end it with a failure.
  script.At(20, Key(VK_ESCAPE, true));
  Drag(from, script);
  // The button is still down here. If the drag were still alive, this move would carry the toolbar
  // 90 pixels from its start instead of the 40 and 30 checked below.
  Screen().InjectMouseMove(from.X + 90, from.Y + 90);
  Screen().InjectMouseButton(1, false);
  Pump();
  EXPECT_EQ(ScreenRect(W(bar)).Left, start.Left + 40) << "no way back to the start";
  EXPECT_EQ(ScreenRect(W(bar)).Top, start.Top + 30) << "the move after Escape is no drag";
  EXPECT_EQ(bar->FloatLeft(), W(bar)->Left());
}

TEST_F(BarDraggingTest, LosingTheCaptureEndsTheDragAndForgetsThePendingDocking) {
  TdxBar* bar = NewBar(dsNone);
  // This panel is there to own a window that can take the capture. It is made before Drag so that
  // it is part of the window count.
  auto* other = new TPanel(Form);
  other->SetParent(Form);
  other->SetBounds(300, 200, 40, 40);
  Pump();
  TDragScript script;
  script.At(10, MoveTo(FormPoint(150, 8)));
  // The capture goes 5 ms after the move into the zone, while the docking tick due at 31 is still
  // waiting.
  script.At(15, [&] {
    EXPECT_TRUE(BarDesignController()->IsDragging());
    SetCapture(other->Handle());
  });
  Drag(Caption(bar), script);
  EXPECT_FALSE(W(bar)->BeingDragged());
  EXPECT_EQ(M->Bars()->DraggedWindow(), nullptr);
  EXPECT_FALSE(BarDesignController()->IsDragging());
  // A timer left over from the drag would be due within these 100 ms, and Pump would deliver it
  // and dock the toolbar.
  Clock->Advance(100);
  Pump();
  EXPECT_EQ(W(bar)->DockingStyle(), dsNone) << "the docking timer went with the drag";
  ReleaseCapture();
  Screen().InjectMouseButton(1, false);
  Pump();
}

TEST_F(BarDraggingTest, AQuitPostedDuringTheDragEndsItAndReachesTheOuterLoop) {
  TdxBar* bar = NewBar(dsNone);
  TDragScript script;
  script.At(10, [] { PostQuitMessage(3); });
  script.At(20, MoveTo({10, 10}));
  // Run sees a WM_QUIT only in its own loop, so the message that ended the drag's inner loop must
  // be passed on for this to be true.
  EXPECT_TRUE(Drag(Caption(bar), script));
  EXPECT_EQ(GetCapture(), nullptr);
  Screen().InjectMouseButton(1, false);
  Pump();
}

// ---- changing shape ---------------------------------------------------------------------------------

TEST_F(BarDraggingTest, ChangingShapeSwapsTwoWindowsAndEditWindowsComeBackAfterTheDrop) {
  TdxBar* bar = NewBar(dsTop);
  auto* edit = new TdxBarEdit(Form);
  bar->ItemLinks()->AddItem(edit);
  Pump();
  // The window is looked up anew on each call, because it goes away during the drag and a new one
  // may stand in its place afterwards. Index 3 follows the three buttons.
  auto editWindow = [&] { return bar->ItemLinks()->Items(3)->Control()->EditWindow(); };
  ASSERT_NE(editWindow(), nullptr);
  const TPoint grip = Grip(bar);
  const TPoint away = FormPoint(260, 220);
  int during = 0;
  TDragScript script;
  script.At(10, MoveTo({grip.X + 5, grip.Y}));
  script.At(20, [&] {
    // The count is taken once both shapes have their windows. The later steps compare with it, so
    // a window made or destroyed by a change of shape would show.
    during = WindowCount();
    EXPECT_EQ(editWindow(), nullptr) << "no edit window while dragged";
    EXPECT_NE(W(bar)->DockedWindow(), nullptr);
    EXPECT_NE(W(bar)->FloatingWindow(), nullptr);
  });
  script.At(30, MoveTo(away));
  // Ten milliseconds after the move are enough here, since floating needs no pause. Docking again
  // below gets 50 ms because it does.
  script.At(40, [&] {
    EXPECT_EQ(W(bar)->DockingStyle(), dsNone);
    EXPECT_EQ(W(bar)->Handle(), W(bar)->FloatingWindow());
    EXPECT_EQ(WindowCount(), during) << "floating made no window";
  });
  script.At(50, MoveTo({grip.X + 25, grip.Y}));
  script.At(100, [&] {
    EXPECT_EQ(W(bar)->DockingStyle(), dsTop);
    EXPECT_EQ(W(bar)->Handle(), W(bar)->DockedWindow());
    EXPECT_EQ(WindowCount(), during) << "docking again made no window";
  });
  script.At(110, Release());
  Drag(grip, script);
  EXPECT_EQ(W(bar)->DockedWindow(), nullptr);
  EXPECT_EQ(W(bar)->FloatingWindow(), nullptr);
  ASSERT_NE(editWindow(), nullptr);
  EXPECT_TRUE(IsWindow(editWindow()));
  EXPECT_EQ(GetParent(editWindow()), W(bar)->Handle());
}

TEST_F(BarDraggingTest, ThePointerKeepsItsPixelBackInTheStartSiteAndItsRelativePlaceFloating) {
  TdxBar* bar = NewBar(dsTop);
  bar->SetDockedLeft(30);
  Pump();
  const TPoint grip = Grip(bar);
  // The distance from the left edge is measured before the drag, while the toolbar is still where
  // it was grabbed.
  const int grabX = grip.X - ScreenRect(W(bar)).Left;
  const TPoint away = FormPoint(250, 230);
  TDragScript script;
  script.At(10, MoveTo(away));
  script.At(20, [&] {
    // A failed ASSERT leaves only this step. The later ones, with the release among them, still
    // run and end the drag.
    ASSERT_EQ(W(bar)->DockingStyle(), dsNone);
    const TRect r = ScreenRect(W(bar));
    // Each ratio is a fraction held in a point, X over Y. A floating width of 120 with a ratio of
    // 5/100 puts the pointer 6 pixels from the left edge.
    EXPECT_EQ(away.X - r.Left, MulDiv(r.Right - r.Left, W(bar)->GrabRatioX().X, W(bar)->GrabRatioX().Y));
    EXPECT_EQ(away.Y - r.Top, MulDiv(r.Bottom - r.Top, W(bar)->GrabRatioY().X, W(bar)->GrabRatioY().Y));
  });
  script.At(30, MoveTo({grip.X + 70, grip.Y + 1}));
  script.At(80, [&] {
    ASSERT_EQ(W(bar)->DockingStyle(), dsTop);
    EXPECT_EQ(grip.X + 70 - ScreenRect(W(bar)).Left, grabX) << "the same pixel of the grip";
  });
  script.At(90, Release());
  Drag(grip, script);
}

// ---- refusals and covered sites ---------------------------------------------------------------------

TEST_F(BarDraggingTest, ARefusedSiteIsNeverDockedInto) {
  // The handler changes the answer for the left style and leaves it as it came for the others.
  M->OnDocking = [](TdxBar*, TdxBarDockingStyle AStyle, TdxDockControl*, bool& ACan) {
    if (AStyle == dsLeft) ACan = false;
  };
  TdxBar* bar = NewBar(dsNone);
  TDragScript script;
  script.At(10, MoveTo(FormPoint(6, 200)));
  script.At(60, [&] { EXPECT_EQ(W(bar)->DockingStyle(), dsNone); });
  // This is the corner point that docks left when nothing is refused. With the left site ruled
  // out, the top zone that shares the point must win.
  script.At(70, MoveTo(FormPoint(4, 4)));
  script.At(120, Release());
  Drag(Caption(bar), script);
  EXPECT_EQ(bar->DockingStyle(), dsTop) << "the corner goes to the top site";
}

TEST_F(BarDraggingTest, AStandAloneSiteCoveredByASiblingIsNoTargetWhereItIsCovered) {
  auto* holder = new TPanel(Form);
  holder->SetParent(Form);
  holder->SetBounds(100, 150, 300, 120);
  auto* site = new TdxBarDockControl(Form);
  site->SetBarManager(M);
  site->SetParent(holder);
  site->SetAlign(dalTop);
  auto* cover = new TPanel(Form);
  cover->SetParent(Form);
  // The cover spans x 100 to 250 and y 140 to 200 in front of the holder, which spans x 100 to 400
  // from y = 150. At y = 160 the point at x = 180 is therefore hidden and the one at x = 330 is
  // not.
  cover->SetBounds(100, 140, 150, 60);
  cover->BringToFront();
  Pump();
  TdxBar* bar = NewBar(dsNone);
  TDragScript script;
  script.At(10, MoveTo(FormPoint(180, 160)));
  script.At(60, [&] { EXPECT_EQ(W(bar)->DockingStyle(), dsNone) << "covered"; });
  script.At(70, MoveTo(FormPoint(330, 160)));
  // The dock control itself is compared, because a docking style does not say which site holds the
  // toolbar.
  script.At(120, [&] { EXPECT_EQ(W(bar)->DockControl(), site) << "uncovered"; });
  script.At(130, Release());
  Drag(Caption(bar), script);
  EXPECT_EQ(bar->DockControl(), site);
}

// ---- the double click -------------------------------------------------------------------------------

class BarDoubleClickTest : public BarDraggingTest {
 protected:
  // The clock does not advance between the clicks, so both fall at the same time and place and
  // count as a double click. All the input is queued before Pump, so a loop entered by a press
  // finds its release waiting.
  static void DoubleClick(const TPoint& P) {
    Screen().InjectMouseMove(P.X, P.Y);
    for (int i = 0; i < 2; ++i) {
      Screen().InjectMouseButton(1, true);
      Screen().InjectMouseButton(1, false);
    }
    Pump();
  }
};

TEST_F(BarDoubleClickTest, ADockedToolbarFloatsAtItsFloatingPlaceAndComesBackToItsDockedPlace) {
  NewBar(dsTop);
  TdxBar* bar = NewBar(dsTop);
  bar->SetDockedLeft(90);
  // The toolbar gets a row to itself below the first one, so coming back must restore the row as
  // well as the position in it.
  bar->SetOneOnRow(true);
  Pump();
  const TRect docked = ScreenRect(W(bar));
  const int row = bar->Row();
  ASSERT_EQ(Site(dsTop)->RowCount(), 2);
  DoubleClick(Grip(bar));
  ASSERT_EQ(bar->DockingStyle(), dsNone);
  EXPECT_EQ(ScreenRect(W(bar)).Left, 200);
  EXPECT_EQ(ScreenRect(W(bar)).Top, 150);
  // The caption is measured now, after the change of shape, because the grip used for the first
  // double click belongs to the docked form.
  DoubleClick(Caption(bar));
  ASSERT_EQ(bar->DockingStyle(), dsTop);
  EXPECT_EQ(bar->Row(), row);
  EXPECT_EQ(ScreenRect(W(bar)), docked);
}

TEST_F(BarDoubleClickTest, ANeverDockedToolbarDocksOnANewLastRowOfTheTopSite) {
  NewBar(dsTop);
  TdxBar* bar = NewBar(dsNone);
  // This clears the remembered docked style, so the double click has no earlier place to return to
  // and must choose one. The other toolbar holds row 0, which makes the new last row 1.
  bar->SetDockedDockingStyle(dsNone);
  DoubleClick(Caption(bar));
  EXPECT_EQ(bar->DockingStyle(), dsTop);
  EXPECT_EQ(bar->Row(), 1);
  EXPECT_TRUE(bar->OneOnRow());
  EXPECT_EQ(Site(dsTop)->RowCount(), 2);
}

TEST_F(BarDoubleClickTest, ARefusedPlaceLeavesTheToolbarAsItIs) {
  TdxBar* bar = NewBar(dsNone);
  // Every style except floating is refused, so the double click finds no site to dock in.
  M->OnDocking = [](TdxBar*, TdxBarDockingStyle AStyle, TdxDockControl*, bool& ACan) { ACan = AStyle == dsNone; };
  DoubleClick(Caption(bar));
  EXPECT_EQ(bar->DockingStyle(), dsNone);
}

}  // namespace
