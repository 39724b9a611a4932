// A floating toolbar on a real X server through the sdl backend: its own window, owned by the form,
// drawn with the painter's frame and caption where the toolbar stands; a main menu opened by Alt and
// its letter typed on the server.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/win/Focus.h"
#include "tests/support/RealInput.h"
#include "tests/support/ScreenPixels.h"
#include "tests/ui/bars/BarRealWindowFixture.h"
#include "tests/ui/bars/BarStandIns.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarSubItem.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/Bars.h"

namespace {

using testsupport::PumpUntil;
using testsupport::Screenshot;

// Shared base for the tests below: SetUp makes one white form and one bar manager per test, and
// each test then adds its own toolbars to Manager. The links, captions and positions are left to
// the test bodies.
class BarToolbarRealWindow : public bartest::BarRealWindowFixture {
 protected:
  void SetUp() override {
    BarRealWindowFixture::SetUp();
    // A skip raised in the base SetUp ends just that call, so without this return the form and
    // manager would still be created on a machine where the test cannot run.
    if (IsSkipped()) return;
    Application->CreateForm(Form);
    Form->SetColor(clWhite);
    // With its left edge at 100 and a width of 500 the form ends at x = 600, so a toolbar floated
    // at x = 650 stands beside it, over whatever the screen showed before.
    Form->SetBounds(100, 100, 500, 400);
    Manager = new TdxBarManager(Form);
    Manager->SetStyle(bmsStandard);
  }

  // A sub-item of the form whose menu holds buttons with the captions.
  TdxBarSubItem* SubItemOfButtons(const String& ACaption, std::initializer_list<const char*> AButtons) {
    // The item and its buttons are created with Form as their owner, and the tests never delete
    // them. The menu's rows follow the order of the captions, so link 0 is the first caption.
    auto* item = new TdxBarSubItem(Form);
    item->SetCaption(ACaption);
    for (const char* caption : AButtons) {
      auto* button = new TdxBarButton(Form);
      button->SetCaption(caption);
      item->ItemLinks()->AddItem(button);
    }
    return item;
  }

  // Stays null when SetUp leaves early on a skip.
  TdxBarManager* Manager = nullptr;
};

TEST_F(BarToolbarRealWindow, AFloatingToolbarShowsItsFrameAndCaptionOnItsOwnWindow) {
  Form->Show();
  Screenshot before;
  // Waits for the form's white to reach the screen at (300, 300), a point inside it, so the
  // baseline shows the form already painted. The result is dropped; the assertion after it merely
  // checks that a capture exists.
  PumpUntil([&] {
    before = testsupport::GrabScreen();
    return !before.pixels.empty() && before.At(300, 300) == 0xFFFFFFu;
  });
  ASSERT_FALSE(before.pixels.empty());
  TdxBar* bar = Manager->Bars()->Add();
  bar->SetCaption("Wall tools");
  bar->ItemLinks()->AddItem(new TdxBarButton(Form));
  // Position and client size are given before the bar is floated and made visible, so the window
  // read below is expected at x = 650 from the start.
  bar->SetFloatLeft(650);
  bar->SetFloatTop(200);
  bar->SetFloatClientWidth(140);
  bar->SetFloatClientHeight(40);
  bar->SetDockingStyle(dsNone);
  bar->SetVisible(true);
  TdxBarControl* window = bar->Control();
  ASSERT_NE(window, nullptr);
  // GetParent returns the owner for a popup window but the parent for a child window. Establishing
  // the popup style first is what makes the next check one of ownership.
  ASSERT_TRUE(win::GetWindowLong(window->Handle(), win::GWL_STYLE) & win::WS_POPUP);
  EXPECT_EQ(win::GetParent(window->Handle()), Form->Handle()) << "owned by the manager's form";
  const TRect r = window->WindowRect();
  ASSERT_EQ(r.Left, 650);
  // The caption's background, between its text and the close button.
  const TRect caption = window->CaptionBand(true);
  // The caption and button rectangles count from the window's own corner. So cx and cy serve the
  // window's device context, while x and y add the window's screen position to address the same
  // pixel in a screenshot.
  const int cx = window->CloseButtonBounds().Left - 4, cy = (caption.Top + caption.Bottom) / 2;
  const int x = r.Left + cx, y = r.Top + cy;
  // What the toolbar's own window holds there, read back from it once it has painted its frame.
  auto own = [&] {
    // GetWindowDC covers the frame and caption as well as the client area, so window-relative
    // coordinates reach the caption. The context has to be released on each call, since the wait
    // below polls this repeatedly.
    win::HDC dc = win::GetWindowDC(window->Handle());
    const win::COLORREF c = win::GetPixel(dc, cx, cy);
    win::ReleaseDC(window->Handle(), dc);
    // A COLORREF keeps red in its lowest byte, whereas screenshot pixels are compared with red
    // highest. For example 0x00C08040 has red 0x40, green 0x80 and blue 0xC0, and becomes
    // 0x4080C0.
    return static_cast<std::uint32_t>(win::GetRValue(c) << 16 | win::GetGValue(c) << 8 | win::GetBValue(c));
  };
  Screenshot shot;
  const bool shown = PumpUntil([&] {
    shot = testsupport::GrabScreen();
    // Equality with the window's own pixel shows that the server caught up with the paint; the
    // difference from the baseline shows that something new appeared there, not a colour that was
    // on the screen already.
    return !shot.pixels.empty() && shot.At(x, y) == own() && shot.At(x, y) != before.At(x, y);
  });
  // Saved ahead of the assertion, so a failing run leaves its picture behind too.
  testsupport::SaveScreenshot(shot, "bars/toolbar-floating-real-window.png");
  ASSERT_TRUE(shown) << "the toolbar's caption never showed at its place";
  EXPECT_EQ(testsupport::WaitUntilScreenShowsStores({window->Handle(), Form->Handle()}, [] { Application->ProcessMessages(); }, shot), 0)
      << "pixels the server shows otherwise than the toolbar and its form hold";
  EXPECT_EQ(shot.At(r.Right + 3, r.Top + 10), before.At(r.Right + 3, r.Top + 10)) << "beside it nothing changed";
}

// Real mouse input through the X server: a press opens the toolbar's sub-item, and resting on a
// sub-item of each open menu opens the next level only after the hover delay.
TEST_F(BarToolbarRealWindow, HoveringThroughACascadeOpensEachLevelAfterItsDelay) {
  // The menus' opening sound would reach the machine's sound device.
  PlaySounds = false;
  // A failed ASSERT returns from the test body at once. Restoring these globals in a destructor
  // covers that path as well, so later tests do not inherit the muted sound.
  struct Restore {
    ~Restore() {
      dxBarItemControlFactory = nullptr;
      PlaySounds = true;
    }
  } restore;
  auto button = [&](const String& ACaption) {
    auto* item = new TdxBarButton(Form);
    item->SetCaption(ACaption);
    return item;
  };
  auto sub = [&](const String& ACaption, std::initializer_list<TdxBarItem*> AEntries) {
    auto* item = new TdxBarSubItem(Form);
    item->SetCaption(ACaption);
    for (TdxBarItem* entry : AEntries) item->ItemLinks()->AddItem(entry);
    return item;
  };
  // Built from the innermost menu outwards, because each sub-item needs its entries to exist: File
  // holds Recent, and Recent holds Walls.
  TdxBarSubItem* walls = sub("Walls", {button("Wall A"), button("Wall B")});
  TdxBarSubItem* recent = sub("Recent", {button("Scene 1"), walls, button("Scene 2")});
  TdxBarSubItem* file = sub("File", {button("Open"), recent, button("Exit")});
  Form->Show();
  TdxBar* bar = Manager->Bars()->Add();
  bar->SetCaption("Menu");
  bar->ItemLinks()->AddItem(file);
  bar->SetFloatLeft(150);
  bar->SetFloatTop(150);
  bar->SetDockingStyle(dsNone);
  bar->SetVisible(true);
  TdxBarControl* window = bar->Control();
  ASSERT_NE(window, nullptr);
  auto shown = [](TdxBarSubItem* AItem) {
    TCustomdxBarControl* menu = AItem->ItemLinks()->BarControl();
    // A menu may have no control yet, or a control without a window. Both are tested before Handle
    // is read, so that asking whether a menu is shown does not itself create its window.
    return menu && menu->HandleAllocated() && win::IsWindowVisible(menu->Handle());
  };
  // Gives the centre of an item's row in screen coordinates as the text xdotool takes: a row from
  // (150, 170) to (200, 190) yields "175 180". An item not linked on the bar yields an empty
  // string, which callers check for.
  auto at = [](TCustomdxBarControl* ABar, TdxBarItem* AItem) {
    for (int i = 0; i < ABar->ItemLinks()->Count(); ++i)
      if (ABar->ItemLinks()->Items(i)->Item() == AItem) {
        const TRect r = ABar->ControlScreenRect(ABar->ItemLinks()->Items(i)->Control());
        return std::to_string((r.Left + r.Right) / 2) + " " + std::to_string((r.Top + r.Bottom) / 2);
      }
    return std::string();
  };
  ASSERT_TRUE(PumpUntil([&] { return win::IsWindowVisible(window->Handle()) && !at(window, file).empty(); }));
  testsupport::Shell("xdotool mousemove " + at(window, file) + " click 1");
  ASSERT_TRUE(PumpUntil([&] { return shown(file); })) << "a press opens the toolbar's sub-item";
  TCustomdxBarControl* menu = file->ItemLinks()->BarControl();
  // Each round looks up the next sub-item in the menu opened by the round before, so menu must
  // advance at the end of the loop. The pointer just moves; no click is sent after the first one.
  for (TdxBarSubItem* next : {recent, walls}) {
    const std::string point = at(menu, next);
    ASSERT_FALSE(point.empty());
    // Started before the pointer moves, so the span includes the time of the command and of the
    // message pumping. A slow machine can lengthen it, which cannot break a lower bound.
    const auto start = std::chrono::steady_clock::now();
    testsupport::Shell("xdotool mousemove " + point);
    ASSERT_TRUE(PumpUntil([&] { return shown(next); })) << next->Caption() << " never opened";
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(waited.count(), 400) << next->Caption() << " opened before the hover delay";
    menu = next->ItemLinks()->BarControl();
  }
  // Every open level shows on the server as it holds itself, hot rows included.
  std::vector<win::HWND> levels{window->Handle()};
  for (TdxBarSubItem* level : {file, recent, walls}) levels.push_back(level->ItemLinks()->BarControl()->Handle());
  Screenshot shot;
  const int differ = testsupport::WaitUntilScreenShowsStores(levels, [] { Application->ProcessMessages(); }, shot);
  testsupport::SaveScreenshot(shot, "bars/cascade-real-window.png");
  EXPECT_EQ(differ, 0) << "pixels the server shows otherwise than the menus hold (see cascade-real-window.png)";
  // Closes the cascade from its root, the File link on the toolbar. The pump after it has a
  // condition that is never true, so it simply handles messages for its 50 ms before the menu is
  // checked.
  static_cast<TdxBarButtonLikeControl*>(bar->ItemLinks()->Items(0)->Control())->Deactivate(true);
  PumpUntil([] { return false; }, 50);
  EXPECT_FALSE(shown(file));
}

TEST_F(BarToolbarRealWindow, AltAndAMainMenuLetterTypedOnTheServerOpenThatMenuWithItsFirstRowSelected) {
  TdxBarSubItem* file = SubItemOfButtons("&File", {"&Open", "&Save"});
  Form->Show();
  TdxBar* bar = Manager->Bars()->Add();
  bar->SetCaption("Main Menu");
  bar->ItemLinks()->AddItem(file);
  bar->SetIsMainMenu(true);
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  TdxBarControl* window = bar->Control();
  ASSERT_NE(window, nullptr);
  // Typed keys go to the window with the focus, so the form has to be active before Alt+F is sent.
  ASSERT_TRUE(PumpUntil([&] { return Form->Active() && win::IsWindowVisible(window->Handle()); }));
  testsupport::Shell("xdotool key alt+f");
  // Looked up anew on each call, because the menu's control may not exist until the key has been
  // handled.
  auto menu = [&] { return dynamic_cast<TdxBarSubMenuControl*>(file->ItemLinks()->BarControl()); };
  ASSERT_TRUE(PumpUntil([&] { return menu() && menu()->HandleAllocated() && win::IsWindowVisible(menu()->Handle()); }))
      << "Alt+F opens \"&File\"";
  EXPECT_EQ(menu()->SelectedLink(), file->ItemLinks()->Items(0));
  Screenshot shot;
  const int differ = testsupport::WaitUntilScreenShowsStores({Form->Handle(), menu()->Handle()},
                                                              [] { Application->ProcessMessages(); }, shot);
  testsupport::SaveScreenshot(shot, "bars/menu-accelerator-real-window.png");
  EXPECT_EQ(differ, 0) << "pixels the server shows otherwise than the windows hold (see menu-accelerator-real-window.png)";
  menu()->CloseUp();
  PumpUntil([] { return false; }, 50);
}

// The drag runs its own loop inside the press's dispatch, so the gesture goes from a thread of its
// own, each step once the program has handled the one before. Docking comes with a timer tick
// after the pointer rests, hence the rest before the release.
constexpr int kGestureMs = 60000;

// Two drags in sequence: the first moves the toolbar by (100, 80) and must leave it floating, the
// second drops it at the form's top edge and must dock it. The second starts from where the first
// one ended.
TEST_F(BarToolbarRealWindow, DraggingTheCaptionMovesTheToolbarAndDropsItOnTheFormsTopSite) {
  Form->Show();
  TdxBar* bar = Manager->Bars()->Add();
  bar->SetCaption("Wall tools");
  bar->ItemLinks()->AddItem(new TdxBarButton(Form));
  bar->SetFloatLeft(650);
  bar->SetFloatTop(300);
  bar->SetDockingStyle(dsNone);
  bar->SetVisible(true);
  auto rect = [&] {
    win::RECT r{};
    win::GetWindowRect(bar->Control()->Handle(), &r);
    return r;
  };
  ASSERT_TRUE(PumpUntil([&] { return win::IsWindowVisible(bar->Control()->Handle()); }));
  PumpUntil([] { return false; }, 100);
  const win::RECT start = rect();
  const TRect band = bar->Control()->CaptionBand(true);
  // The grip is 12 pixels in from the left edge, halfway down the caption band. The band is
  // relative to the window, so it is reused for the second drag after the window has moved.
  const int x = start.left + 12, y = start.top + (band.Top + band.Bottom) / 2;
  auto gesture = [](int AFromX, int AFromY, int AToX, int AToY) {
    using testsupport::At;
    // The pointer passes through the midpoint, so a drag from (662, 310) to (762, 390) goes by way
    // of (712, 350). The last move carries the longest pause, 1000, giving the docking timer its
    // tick before the button is released.
    return std::make_unique<testsupport::Gesture>(std::vector<testsupport::GestureStep>{
        {"mousemove " + At(AFromX, AFromY), 200},
        {"mousedown 1", 200},
        {"mousemove " + At((AFromX + AToX) / 2, (AFromY + AToY) / 2), 200},
        {"mousemove " + At(AToX, AToY), 1000},
        {"mouseup 1", 0}});
  };
  auto drag = gesture(x, y, x + 100, y + 80);
  ASSERT_TRUE(PumpUntil([&] { return drag->Finished() && rect().left == start.left + 100; }, kGestureMs))
      << "the toolbar stands at " << rect().left << "," << rect().top << ", started at " << start.left << "," << start.top;
  // Lets remaining messages run before the position and style are read, so a late docking would be
  // noticed here.
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(rect().top, start.top + 80);
  EXPECT_EQ(bar->DockingStyle(), dsNone);
  EXPECT_EQ(bar->FloatLeft(), bar->Control()->Left());

  // A client point 2 pixels below the top of the form's client area, converted to screen
  // coordinates because the gesture is given in those.
  win::POINT top{200, 2};
  win::ClientToScreen(Form->Handle(), &top);
  const win::RECT moved = rect();
  drag = gesture(moved.left + 12, moved.top + (band.Top + band.Bottom) / 2, top.x, top.y);
  ASSERT_TRUE(PumpUntil([&] { return drag->Finished() && bar->DockingStyle() == dsTop; }, kGestureMs))
      << "the toolbar never docked";
  PumpUntil([] { return false; }, 600);
  testsupport::SaveScreenshot(testsupport::GrabScreen(), "bars/drag-docked-real-window.png");
  EXPECT_EQ(bar->DockingStyle(), dsTop);
}

// Real mouse input through the X server: the tear-off caption of a detachable sub-item's menu
// dragged off the menu floats the sub-item's toolbar, dragged back reopens the menu, and a second
// drag released away leaves the toolbar floating with the menus closed.
TEST_F(BarToolbarRealWindow, TearingOffAMenuFloatsItsToolbarAndBringingItBackReopensTheMenu) {
  PlaySounds = false;
  struct Restore {
    ~Restore() { PlaySounds = true; }
  } restore;
  TdxBarSubItem* tools = SubItemOfButtons("Tools", {"Select all", "Splice", "Recall scene"});
  tools->SetDetachable(true);
  Form->Show();
  TdxBar* bar = Manager->Bars()->Add();
  bar->SetCaption("Menu");
  bar->ItemLinks()->AddItem(tools);
  bar->SetFloatLeft(150);
  bar->SetFloatTop(150);
  bar->SetDockingStyle(dsNone);
  bar->SetVisible(true);
  TdxBar* wall = Manager->Bars()->Add();
  wall->SetCaption("Wall tools");
  wall->ItemLinks()->AddItem(new TdxBarButton(Form));
  wall->SetDockingStyle(dsNone);
  // The sub-item refers to its toolbar by index in the collection, so the toolbar has to be added
  // first. Its visibility is not set here; the tear-off is expected to show it.
  tools->SetDetachingBar(wall->IndexInCollection());
  TdxBarControl* window = bar->Control();
  ASSERT_NE(window, nullptr);
  auto menu = [&]() -> TdxBarSubMenuControl* {
    auto* m = dynamic_cast<TdxBarSubMenuControl*>(tools->ItemLinks()->BarControl());
    return m && m->HandleAllocated() && win::IsWindowVisible(m->Handle()) ? m : nullptr;
  };
  auto floating = [&] { return wall->Visible() && wall->Control() && win::IsWindowVisible(wall->Control()->Handle()); };
  auto point = [](int X, int Y) { return std::to_string(X) + " " + std::to_string(Y); };
  ASSERT_TRUE(PumpUntil([&] { return win::IsWindowVisible(window->Handle()); }));
  const TRect item = window->ControlScreenRect(bar->ItemLinks()->Items(0)->Control());
  testsupport::Shell("xdotool mousemove " + point((item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2) + " click 1");
  ASSERT_TRUE(PumpUntil([&] { return menu() != nullptr; })) << "a press opens the sub-item";
  const TRect w = menu()->WindowRect(), c = menu()->DetachCaptionRect();
  const int x = w.Left + (c.Left + c.Right) / 2, y = w.Top + (c.Top + c.Bottom) / 2;
  // What the screen shows, sampled while the drag's own loop runs: 1 floating, 2 the menu open.
  static std::vector<int>* states = nullptr;
  static std::function<int()> sample;
  std::vector<int> seen;
  states = &seen;
  // Toolbar and menu both showing, or neither, gives 0. The timer skips that value, so the moments
  // of changing over do not enter the sequence.
  sample = [&] { return floating() && !menu() ? 1 : !floating() && menu() ? 2 : 0; };
  // A timer without a window is dispatched by whichever message loop is running, including the one
  // inside the drag, where the test's own polling is held up.
  const win::UINT_PTR timer = win::SetTimer(nullptr, 0, 15, [](win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
    const int state = sample();
    // Records changes, not samples: 2, 2, 0, 1, 1, 2 is kept as 2, 1, 2.
    if (state && (states->empty() || states->back() != state)) states->push_back(state);
    if (state == 1 && states->size() == 2)
      testsupport::SaveScreenshot(testsupport::GrabScreen(), "bars/menu-tearoff-floating-real-window.png");
  });
  // The first press goes 70 pixels up, returns to the caption and is released there, reopening the
  // menu. The second press ends 30 right and 90 up, and is released away from it.
  testsupport::Gesture drag({{"mousemove " + point(x, y), 300},
                             {"mousedown 1", 300},
                             {"mousemove " + point(x, y - 70), 500},
                             {"mousemove " + point(x, y), 400},
                             {"mouseup 1", 200},
                             {"mousemove " + point(x + 1, y), 300},
                             {"mousedown 1", 300},
                             {"mousemove " + point(x + 30, y - 90), 400},
                             {"mouseup 1", 0}});
  const bool ended =
      PumpUntil([&] { return drag.Finished() && seen.size() >= 4 && !win::GetCapture() && !menu(); }, kGestureMs);
  // The timer must stop before the statics are cleared, since its callback dereferences both. This
  // also comes before the assertion, whose early return would leave them pointing at destroyed
  // locals.
  win::KillTimer(nullptr, timer);
  states = nullptr;
  sample = nullptr;
  ASSERT_TRUE(ended) << "states seen: " << seen.size();
  EXPECT_EQ(seen, (std::vector<int>{2, 1, 2, 1})) << "open, floated, menu back, floated again";
  EXPECT_TRUE(floating()) << "dropped away: the toolbar stays floating";
  EXPECT_EQ(ActiveBarWindow, nullptr) << "the chain closed";
  const TRect r = wall->Control()->WindowRect();
  // The window's left edge is expected 100 pixels left of the pointer's final x. With x = 200 the
  // pointer ends at 230 and the toolbar at 130.
  EXPECT_EQ(r.Left, x + 30 - 100) << "floated where the pointer left the zone";
  testsupport::SaveScreenshot(testsupport::GrabScreen(), "bars/menu-tearoff-dropped-real-window.png");
}

}  // namespace

