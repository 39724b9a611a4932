// A top-level window's minimise as the window system keeps it with the desktop (the headless one
// iconifies as a window manager does, or cannot): nothing minimised where nobody could give it
// back; a maximised window coming back maximised; the desktop's own iconify and restore followed,
// a restore the window refuses undone while the desktop can iconify; and the windows shown with it
// going and coming back, but not its menus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/win/Messages.h"
#include "tests/platform/win/WindowFixture.h"

namespace {

using namespace win;
using wintest::WindowTest;

class MinimiseState : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    top = Make("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    Pump();
    surface = Screen().SurfaceAt(150, 150);
    ASSERT_NE(surface, 0u);
  }
  // The window manager's own iconify or restore: done on the desktop, then told.
  void Desktop(platform::InputKind kind) { Desktop(kind, surface); }
  void Desktop(platform::InputKind kind, platform::SurfaceId of) {
    if (kind == platform::InputKind::Minimized) platform::CurrentDisplay().Minimize(of);
    if (kind == platform::InputKind::Restored) platform::CurrentDisplay().Restore(of);
    platform::InputEvent e;
    e.kind = kind;
    e.surface = of;
    Screen().InjectEvent(e);
    Pump();
  }
  std::vector<WPARAM> Sizes() const {
    std::vector<WPARAM> sizes;
    for (const wintest::Logged& l : log)
      if (l.window == "top" && l.msg == WM_SIZE) sizes.push_back(l.wParam);
    return sizes;
  }
  bool OnScreen() { return Screen().SurfaceAt(150, 150) == surface; }
  // The desktop's stacking, topmost first, done and told as a window manager's raise is.
  void RaisedByTheDesktop(const std::vector<platform::SurfaceId>& order) {
    platform::CurrentDisplay().Restack(order);
    platform::InputEvent e;
    e.kind = platform::InputKind::Restacked;
    e.order = order;
    Screen().InjectEvent(e);
    Pump();
  }

  HWND top = nullptr;
  platform::SurfaceId surface = 0;
};

TEST_F(MinimiseState, WithNobodyToRestoreItNothingIsMinimised) {
  Screen().SetCanMinimize(false);
  ClearLog();
  for (int cmd : {SW_MINIMIZE, SW_SHOWMINIMIZED, SW_SHOWMINNOACTIVE, SW_FORCEMINIMIZE}) {
    ShowWindow(top, cmd);
    Pump();
    EXPECT_FALSE(IsIconic(top)) << cmd;
    EXPECT_TRUE(IsWindowVisible(top)) << cmd;
    EXPECT_TRUE(OnScreen()) << cmd;
  }
  SendMessage(top, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_FALSE(IsIconic(top));
  EXPECT_EQ(Sizes(), std::vector<WPARAM>{});
  // A hidden window asked to show minimised shows as it is.
  ShowWindow(top, SW_HIDE);
  ShowWindow(top, SW_SHOWMINIMIZED);
  Pump();
  EXPECT_TRUE(IsWindowVisible(top));
  EXPECT_FALSE(IsIconic(top));
  EXPECT_TRUE(OnScreen());
}

TEST_F(MinimiseState, AMaximisedWindowComesBackMaximised) {
  ShowWindow(top, SW_SHOWMAXIMIZED);
  Pump();
  RECT maximised{};
  GetWindowRect(top, &maximised);
  ClearLog();
  ShowWindow(top, SW_MINIMIZE);
  Pump();
  EXPECT_TRUE(IsIconic(top));
  EXPECT_FALSE(IsZoomed(top));
  EXPECT_EQ(Screen().SurfaceAt(maximised.left + 50, maximised.top + 50), 0u);
  SendMessage(top, WM_SYSCOMMAND, SC_RESTORE, 0);
  Pump();
  EXPECT_TRUE(IsZoomed(top));
  RECT back{};
  GetWindowRect(top, &back);
  EXPECT_EQ(back, maximised);
  EXPECT_EQ(Sizes(), (std::vector<WPARAM>{SIZE_MINIMIZED, SIZE_MAXIMIZED}));
  // Restored once more from maximised, it takes its normal place.
  ShowWindow(top, SW_RESTORE);
  RECT normal{};
  GetWindowRect(top, &normal);
  EXPECT_EQ(normal, (RECT{100, 100, 400, 300}));
}

TEST_F(MinimiseState, TheDesktopsOwnIconifyAndRestoreAreFollowed) {
  ClearLog();
  Desktop(platform::InputKind::Minimized);
  EXPECT_TRUE(IsIconic(top));
  EXPECT_FALSE(OnScreen());
  Desktop(platform::InputKind::Restored);
  EXPECT_FALSE(IsIconic(top));
  EXPECT_TRUE(OnScreen());
  EXPECT_EQ(Sizes(), (std::vector<WPARAM>{SIZE_MINIMIZED, SIZE_RESTORED}));
  EXPECT_EQ(Names({WM_QUERYOPEN}).size(), 1u) << "the window is asked whether it opens";
  // News of a state the window already has changes nothing.
  ClearLog();
  Desktop(platform::InputKind::Restored);
  EXPECT_EQ(Sizes(), std::vector<WPARAM>{});

  // A window that will not open goes back where the desktop took it from.
  handlers[top] = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT& result) {
    if (msg != WM_QUERYOPEN) return false;
    result = 0;
    return true;
  };
  ShowWindow(top, SW_MINIMIZE);
  Desktop(platform::InputKind::Restored);
  EXPECT_TRUE(IsIconic(top));
  EXPECT_FALSE(OnScreen());
  // Given back by a desktop that can iconify no more (its window manager gone), it stays where the
  // operator can reach it: nobody could give it back again.
  Screen().SetCanMinimize(false);
  Desktop(platform::InputKind::Restored);
  EXPECT_TRUE(OnScreen()) << "taken off the screen with nobody to give it back";
}

TEST_F(MinimiseState, TheWindowsShownWithItGoAndComeBackWithIt) {
  // Every form is owned by the application's hidden window; a dialog of it has no task-bar button.
  const HWND application = Make("application", WS_POPUP, 0, 0, 0, 0);
  const HWND dialog = Make("dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 500, 100, 200, 100);
  SetWindowLongPtr(top, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(application));
  SetWindowLongPtr(top, GWL_EXSTYLE, GetWindowLongPtr(top, GWL_EXSTYLE) | WS_EX_APPWINDOW);
  SetWindowLongPtr(dialog, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(application));
  const HWND owned = Make("owned", WS_POPUP | WS_CAPTION, 120, 120, 100, 60, top);
  const HWND hiddenByTheProgram = Make("hidden", WS_POPUP | WS_CAPTION, 130, 130, 100, 60, top);
  // A menu is the program's to close: it closes it as it likes, here by a move that hides it.
  const HWND menu = Make("menu", WS_POPUP, 140, 140, 80, 60, top, WS_EX_TOOLWINDOW);
  ShowWindow(dialog, SW_SHOW);
  ShowWindow(owned, SW_SHOWNOACTIVATE);
  ShowWindow(hiddenByTheProgram, SW_SHOWNOACTIVATE);
  ShowWindow(menu, SW_SHOWNOACTIVATE);
  Pump();
  SetActiveWindow(dialog);

  ShowWindow(top, SW_MINIMIZE);
  Pump();
  for (HWND h : {dialog, owned, hiddenByTheProgram}) {
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_FALSE(IsIconic(h));
  }
  ShowWindow(hiddenByTheProgram, SW_HIDE);
  SetWindowPos(menu, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(top, SW_RESTORE);
  Pump();
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_TRUE(IsWindowVisible(owned));
  EXPECT_FALSE(IsWindowVisible(hiddenByTheProgram)) << "hidden by the program, it stays hidden";
  EXPECT_FALSE(IsWindowVisible(menu)) << "the menu the program closed came back";
  EXPECT_EQ(GetActiveWindow(), dialog) << "the window active as it went is active again";

  // The dialog's own minimise takes the window the desktop lists, and comes back with it.
  SendMessage(dialog, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Pump();
  EXPECT_TRUE(IsIconic(top));
  EXPECT_FALSE(IsIconic(dialog));
  EXPECT_FALSE(IsWindowVisible(dialog));
  Desktop(platform::InputKind::Restored);
  EXPECT_FALSE(IsIconic(top));
  EXPECT_TRUE(IsWindowVisible(dialog));
}

}  // namespace

namespace {

// A message box over a dialog, both owned through the application's hidden window as the class
// library's are, while the box disables the console: the desktop bringing the console forward (a
// click on it, the task bar, a restore) hands the activation to the box, which comes up above it
// with its dialog; and the box's own iconify by the manager takes the console, the dialog and the
// box going and coming back with it, the box active again.
TEST_F(MinimiseState, AMessageBoxOverADialogStaysAboveTheConsoleAndGoesAndComesBackWithIt) {
  const HWND application = Make("application", WS_POPUP, 0, 0, 0, 0);
  SetWindowLongPtr(top, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(application));
  SetWindowLongPtr(top, GWL_EXSTYLE, GetWindowLongPtr(top, GWL_EXSTYLE) | WS_EX_APPWINDOW);
  const HWND dialog = Make("dialog", WS_POPUP | WS_CAPTION, 150, 120, 200, 120, application);
  const HWND box = Make("box", WS_POPUP | WS_CAPTION, 180, 140, 120, 60, dialog);
  for (HWND h : {dialog, box}) ShowWindow(h, SW_SHOW);
  Pump();
  const platform::SurfaceId dialogSurface = Screen().SurfaceAt(340, 230), boxSurface = Screen().SurfaceAt(200, 160);
  ASSERT_NE(dialogSurface, surface);
  ASSERT_NE(boxSurface, dialogSurface);
  EnableWindow(top, FALSE);
  EnableWindow(dialog, FALSE);
  ASSERT_EQ(GetActiveWindow(), box);

  // The desktop raised the console and gave it the keyboard.
  RaisedByTheDesktop({surface, boxSurface, dialogSurface});
  platform::InputEvent focus;
  focus.kind = platform::InputKind::FocusIn;
  focus.surface = surface;
  Screen().InjectEvent(focus);
  Pump();
  EXPECT_EQ(GetActiveWindow(), box);
  EXPECT_EQ(Screen().SurfaceAt(200, 160), boxSurface) << "the box is under the console";
  EXPECT_EQ(Screen().SurfaceAt(340, 230), dialogSurface) << "the box's dialog is under the console";
  // The manager raises the console once more as the click ends, telling no focus.
  RaisedByTheDesktop({surface, boxSurface, dialogSurface});
  EXPECT_EQ(Screen().SurfaceAt(200, 160), boxSurface) << "the manager's raise left the box under the console";
  EXPECT_EQ(Screen().SurfaceAt(340, 230), dialogSurface) << "the manager's raise left the dialog under the console";
  // Where no manager raises it, a click on the console is the program's own to answer the same way.
  RaisedByTheDesktop({surface, boxSurface, dialogSurface});
  for (platform::InputKind kind : {platform::InputKind::MouseDown, platform::InputKind::MouseUp}) {
    platform::InputEvent e;
    e.kind = kind;
    e.x = e.y = 110;
    e.button = platform::kButtonLeft;
    Screen().InjectEvent(e);
  }
  Pump();
  EXPECT_EQ(GetActiveWindow(), box);
  EXPECT_EQ(Screen().SurfaceAt(200, 160), boxSurface) << "a click on the console left the box under it";

  // The manager's iconify of the box.
  Desktop(platform::InputKind::Minimized, boxSurface);
  EXPECT_TRUE(IsIconic(top)) << "the box went alone, with nothing listed to come back by";
  EXPECT_FALSE(IsIconic(box));
  EXPECT_FALSE(IsWindowVisible(box));
  EXPECT_FALSE(IsWindowVisible(dialog));
  Desktop(platform::InputKind::Restored);
  EXPECT_FALSE(IsIconic(top));
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_TRUE(IsWindowVisible(box));
  EXPECT_EQ(GetActiveWindow(), box);
  EXPECT_EQ(Screen().SurfaceAt(200, 160), boxSurface);
}

}  // namespace
