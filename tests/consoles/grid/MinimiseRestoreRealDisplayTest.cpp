// The consoles' own minimise on a real X server, under a window manager and without one: the
// caption's minimise button clicked as an operator clicks it; the window as the server holds it
// (WM_STATE and its map state) and as the program does (IsIconic, the form's WindowState) at each
// step; each way a desktop gives a window back; the console's pixels after the restore against
// before; a click and a key after it doing what they do; a maximised console coming back
// maximised; and a window the console owns going and coming back with it.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/grid/MatrixConfig.h"
#include "consoles/hybrid/HybridConsole.h"
#include "consoles/splicing/SplicingConsole.h"
#include "platform/display/Display.h"
#include "platform/win/Focus.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "tests/app/AppFixture.h"
#include "tests/support/RealInput.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/RealWindowSuite.h"
#include "tests/support/ScreenPixels.h"

namespace {
namespace minimise {

namespace fs = std::filesystem;
using testsupport::At;

enum class Console { Grid, Splicing, Hybrid };

struct Row {
  Console console;
  testsupport::Desktop desktop;
};

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  const char* console[] = {"Grid", "Splicing", "Hybrid"};
  return std::string(console[static_cast<int>(info.param.console)]) +
         (info.param.desktop == testsupport::Desktop::Managed ? "UnderAWindowManager" : "WithoutAWindowManager");
}

constexpr long kNormalState = 1, kIconicState = 3;

// What a desktop does to bring an iconified window back, as xdotool asks it.
struct Way {
  const char* what;
  const char* command;  // "%lu": the window; none: the manager's menu of windows, opened on the root
};
constexpr Way kWays[] = {
    {"a task bar's activation (_NET_ACTIVE_WINDOW)", "windowactivate --sync %lu"},
    {"a map by another client (a dock)", "windowmap %lu"},
    {"Alt+Tab", "key --clearmodifiers alt+Tab"},
    {"the window manager's menu of windows", nullptr},
};

class MinimiseRestore : public testsupport::RealWindowTest<apptest::AppTest>, public ::testing::WithParamInterface<Row> {
 protected:
  using Suite = testsupport::RealWindowTest<apptest::AppTest>;

  void SetUp() override {
    if (Suite::SkipReason().empty()) {
      Suite::Server().StopCompositor();
      if (Managed()) {
        const std::string none = Suite::Server().StartWindowManager();
        if (!none.empty()) GTEST_SKIP() << "window-manager tests skipped: " << none;
      } else {
        Suite::Server().StopWindowManager();
      }
    }
    Suite::SetUp();
    if (IsSkipped()) return;
    fs::copy_file(VW_SKIN_LIST, folder + "/AllSkins.skinres", fs::copy_options::overwrite_existing);
    CreateProgramWindows();
    Pump();
    Form18->tmr1->SetEnabled(false);
    switch (GetParam().console) {
      case Console::Grid: Form18->ConsoleKind = ckGrid, console = Form1, grid = Form1->stringgrid1; break;
      case Console::Splicing: Form18->ConsoleKind = ckSplicing, console = Form23, grid = Form23->stringgrid1; break;
      case Console::Hybrid: Form18->ConsoleKind = ckHybrid, console = Form33, grid = Form33->stringgrid1; break;
    }
    console->Show();
    ASSERT_TRUE(testsupport::PumpUntil([&] {
      Pump();
      const win::RECT r = Rect();
      window = testsupport::ClientWindowAt(r.left, r.top, r.right - r.left, r.bottom - r.top);
      return window != 0 && win::GetForegroundWindow() == console->Handle() &&
             testsupport::FocusedWindow() != 0;
    })) << "the console is not on the server where the window system holds it";
  }
  std::unique_ptr<platform::Display> MakeDisplay() override {
    return testsupport::WatchingInput(platform::CreateSdlDisplay());
  }
  bool Managed() const { return GetParam().desktop == testsupport::Desktop::Managed; }

  win::RECT Rect() const {
    win::RECT r{};
    win::GetWindowRect(console->Handle(), &r);
    return r;
  }
  // The caption's minimise button, found as the mouse finds it: the point of the caption's top row
  // of pixels nearest its right end that the window hits as its minimise button.
  std::string MinimiseButton(TCustomForm* form = nullptr) const {
    if (!form) form = console;
    win::RECT r{};
    win::GetWindowRect(form->Handle(), &r);
    for (int y = r.top + 4; y < r.top + 40; ++y)
      for (int x = r.right - 1; x > r.right - 200; --x)
        if (win::SendMessage(form->Handle(), win::WM_NCHITTEST, 0, win::MAKELPARAM(x, y)) == win::HTMINBUTTON) {
          // The button's middle: a few pixels further in both ways.
          return At(x - 6, y + 6);
        }
    ADD_FAILURE() << "the caption has no minimise button";
    return At(r.left, r.top);
  }
  std::string Cell(int column, int row) const {
    const win::RECT r = grid->CellRect(column, row);
    const win::POINT p = grid->ClientToScreen(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    return At(p.x, p.y);
  }
  // A point of the console where the pointer rests while its pixels are compared: nothing lights
  // up under it.
  std::string Rest() const {
    const win::POINT p = console->ClientToScreen(win::POINT{console->ClientWidth() - 4, console->ClientHeight() - 4});
    return At(p.x, p.y);
  }
  // Sends the xdotool commands one by one, each once the program has taken what the one before
  // brought, and waits until it has taken what the last brought.
  void Operate(std::initializer_list<std::string> commands) {
    EXPECT_TRUE(testsupport::Operate(commands, [this] { Pump(); }));
  }
  std::string WithWindow(const char* command) const {
    char text[128];
    std::snprintf(text, sizeof text, command, window);
    return text;
  }
  bool PumpUntil(const std::function<bool()>& done) {
    return testsupport::PumpUntil([&] {
      Pump();
      return done();
    });
  }
  // The console as the server and the program both hold it, once the two agree that it is
  // minimised (or not): iconified and unmapped, listed, or shown and in the normal state.
  ::testing::AssertionResult Holds(bool minimised) {
    const bool agree = PumpUntil([&] {
      const testsupport::WindowHold hold = testsupport::HoldOf(window);
      const bool server = minimised ? hold.state == kIconicState && !hold.viewable
                                    : hold.viewable && (!Managed() || hold.state == kNormalState);
      return server && (win::IsIconic(console->Handle()) != win::FALSE) == minimised &&
             (console->WindowState() == wsMinimized) == minimised;
    });
    if (agree) return ::testing::AssertionSuccess();
    const testsupport::WindowHold hold = testsupport::HoldOf(window);
    return ::testing::AssertionFailure() << "wanted " << (minimised ? "minimised" : "shown") << "; the server holds "
                                         << "WM_STATE " << hold.state << (hold.viewable ? ", viewable" : ", unmapped")
                                         << "; IsIconic " << win::IsIconic(console->Handle()) << ", WindowState "
                                         << static_cast<int>(console->WindowState());
  }
  testsupport::Screenshot Look() const {
    const win::RECT r = Rect();
    return testsupport::GrabArea("", r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  // The console as the server shows it once every paint of the program has reached the screen:
  // the server shows what the window system holds for the console.
  testsupport::Screenshot Painted() {
    Operate({"mousemove " + Rest()});
    testsupport::Screenshot screen;
    EXPECT_EQ(testsupport::WaitUntilScreenShowsStores({console->Handle()}, [this] { Pump(); }, screen,
                                                      testsupport::kRealWaitMs),
              0)
        << "the screen does not show what the console painted";
    return Look();
  }
  // The console once the server shows it as it showed before, the manager's animation of the
  // restore, if it shows one, over and the console's repaint come, however late a busy machine
  // lets it come; as it last showed when it never does.
  testsupport::Screenshot PaintedAs(const testsupport::Screenshot& before) {
    Operate({"mousemove " + Rest()});
    testsupport::Screenshot now;
    PumpUntil([&] { return Alike(before, now = Look()) > kAlike; });
    return now;
  }
  static double Alike(const testsupport::Screenshot& a, const testsupport::Screenshot& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 0;
    std::size_t same = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) same += a.pixels[i] == b.pixels[i];
    return static_cast<double>(same) / static_cast<double>(a.pixels.size());
  }
  // What is shown alike where the console shows what it showed: all but a clock's seconds.
  static constexpr double kAlike = 0.99;
  // A click on a cell selects it, and a key moves the selection on: the console answers both.
  void ClickAndKeyAnswer(int row) {
    Operate({"mousemove " + Cell(1, row), "click 1"});
    EXPECT_EQ(grid->Selection(), (TGridRect{1, row, 1, row})) << "the click after the restore";
    Operate({"key Right"});
    EXPECT_EQ(grid->Selection(), (TGridRect{2, row, 2, row})) << "the key after the restore";
    EXPECT_EQ(win::GetFocus(), grid->Handle());
  }

  TCustomForm* console = nullptr;
  TStringGrid* grid = nullptr;
  unsigned long window = 0;
};

TEST_P(MinimiseRestore, TheCaptionsMinimiseIconifiesAndEveryRestoreBringsTheConsoleBackAsItWas) {
  const std::string name = RowName({GetParam(), 0});
  Operate({"mousemove " + Cell(1, 1), "click 1"});
  ASSERT_EQ(win::GetFocus(), grid->Handle());
  const testsupport::Screenshot before = Painted();
  testsupport::SaveScreenshot(before, "console/minimise-" + name + "-before.png");

  if (!Managed()) {
    // Nobody could give an iconified window back: the minimise leaves the console as it is.
    Operate({"mousemove " + MinimiseButton(), "click 1"});
    EXPECT_TRUE(Holds(false));
    EXPECT_TRUE(win::IsWindowVisible(console->Handle()));
    EXPECT_GT(Alike(before, PaintedAs(before)), kAlike);
    ClickAndKeyAnswer(2);
    return;
  }

  int row = 2;
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.what);
    Operate({"mousemove " + MinimiseButton(), "click 1"});
    ASSERT_TRUE(Holds(true)) << "after the caption's minimise";
    EXPECT_NE(std::find(testsupport::ManagedStacking().begin(), testsupport::ManagedStacking().end(), window),
              testsupport::ManagedStacking().end())
        << "the desktop lists the console no more";
    if (way.command) {
      Operate({WithWindow(way.command)});
    } else {
      // openbox lists its windows, the iconified ones too, in the menu a middle click on the root
      // opens; the console's is the first.
      const testsupport::Screenshot root = testsupport::GrabArea("", 4, 4, 80, 20);
      Operate({"mousemove 3 3", "click 2"});
      EXPECT_TRUE(PumpUntil([&] { return testsupport::GrabArea("", 4, 4, 80, 20).pixels != root.pixels; }))
          << "the manager's menu did not open";
      Operate({"key Down Return"});
    }
    ASSERT_TRUE(Holds(false)) << "after the restore";
    EXPECT_TRUE(PumpUntil([&] { return testsupport::FocusedWindow() == window; })) << "the keyboard is not back";
    EXPECT_EQ(win::GetFocus(), grid->Handle()) << "the focus is not where it was";
    const testsupport::Screenshot after = PaintedAs(before);
    testsupport::SaveScreenshot(after, "console/minimise-" + name + "-after.png");
    EXPECT_GT(Alike(before, after), kAlike) << "the console's pixels after the restore";
    ClickAndKeyAnswer(row);
    row = row == 2 ? 3 : 2;
    Operate({"mousemove " + Cell(1, 1), "click 1"});
  }

  // The window manager's own iconify and restore: the program follows both.
  Operate({WithWindow("windowminimize --sync %lu")});
  EXPECT_TRUE(Holds(true)) << "after the manager's iconify";
  Operate({WithWindow("windowactivate --sync %lu")});
  EXPECT_TRUE(Holds(false)) << "after the manager's restore";

  // Maximised, it comes back maximised, within the work area. The manager maximises it, and the
  // program takes the size it gives.
  const win::RECT normal = Rect();
  console->SetWindowState(wsMaximized);
  ASSERT_TRUE(PumpUntil([&] { return Rect().right - Rect().left > normal.right - normal.left; }))
      << "the desktop did not maximise the console";
  const win::RECT maximised = Rect();
  Operate({"mousemove " + MinimiseButton(), "click 1"});
  ASSERT_TRUE(Holds(true));
  Operate({WithWindow("windowactivate --sync %lu")});
  ASSERT_TRUE(Holds(false));
  EXPECT_EQ(console->WindowState(), wsMaximized);
  const win::RECT back = Rect();
  EXPECT_EQ((std::vector<int>{back.left, back.top, back.right, back.bottom}),
            (std::vector<int>{maximised.left, maximised.top, maximised.right, maximised.bottom}));
  console->SetWindowState(wsNormal);
  EXPECT_TRUE(PumpUntil([&] { return Rect().right - Rect().left == normal.right - normal.left; }))
      << "the desktop did not give the console back its size";
}

// What the program does to the console while it is iconified, or before it has heard that the
// manager iconified it, stands: a move and a new size leave it iconified, and a restore made before
// the news of the iconify came is not undone by that news.
TEST_P(MinimiseRestore, WhatTheProgramDoesMeanwhileStands) {
  if (!Managed()) GTEST_SKIP() << "nothing is iconified without a window manager";
  Operate({"mousemove " + MinimiseButton(), "click 1"});
  ASSERT_TRUE(Holds(true));
  const win::RECT r = Rect();
  win::SetWindowPos(console->Handle(), nullptr, r.left + 10, r.top + 10, r.right - r.left - 20, r.bottom - r.top - 20,
                    win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  console->Invalidate();
  Operate({"sleep 0"});
  EXPECT_TRUE(Holds(true)) << "a move while iconified showed the console";
  Operate({WithWindow("windowactivate --sync %lu")});
  ASSERT_TRUE(Holds(false));

  // The program minimises and, before it reads what the manager did, restores.
  win::ShowWindow(console->Handle(), win::SW_MINIMIZE);
  // Waited for on the server alone: the program reads nothing meanwhile.
  const auto iconic = [&] { return testsupport::HoldOf(window).state == kIconicState; };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::kRealWaitMs);
  while (!iconic() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(iconic()) << "the manager did not iconify the console";
  win::ShowWindow(console->Handle(), win::SW_RESTORE);
  // The program follows the desktop to the end, never minimised again on the way there: the
  // console hears of no minimise.
  static int minimisedSizes;
  static win::WNDPROC previous;
  minimisedSizes = 0;
  previous = reinterpret_cast<win::WNDPROC>(win::SetWindowLongPtr(
      console->Handle(), win::GWLP_WNDPROC,
      reinterpret_cast<win::LONG_PTR>(+[](win::HWND h, win::UINT m, win::WPARAM w, win::LPARAM l) -> win::LRESULT {
        if (m == win::WM_SIZE && w == win::SIZE_MINIMIZED) ++minimisedSizes;
        return win::CallWindowProc(previous, h, m, w, l);
      })));
  EXPECT_TRUE(PumpUntil([&] {
    return testsupport::HoldOf(window).viewable && testsupport::HoldOf(window).state == kNormalState;
  }));
  Operate({"sleep 0.3"});
  win::SetWindowLongPtr(console->Handle(), win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(previous));
  EXPECT_EQ(minimisedSizes, 0) << "the news of the iconify undid the restore";
  EXPECT_TRUE(Holds(false));

  // Hidden while iconified, the console is listed by the desktop no more; shown again, it is
  // iconified and listed again, as it was, and comes back from there.
  Operate({"mousemove " + MinimiseButton(), "click 1"});
  ASSERT_TRUE(Holds(true));
  console->Hide();
  EXPECT_TRUE(PumpUntil([&] { return testsupport::HoldOf(window).state == 0; })) << "hidden, it stays listed";
  console->Show();
  EXPECT_TRUE(Holds(true));
  Operate({WithWindow("windowactivate --sync %lu")});
  EXPECT_TRUE(Holds(false));
}

// A window manager that takes its time: held for longer than the program waits for an iconify,
// the program first holds the console given back, and then follows the iconify as it comes.
TEST_P(MinimiseRestore, ASlowManagersIconifyIsFollowedWhenItComes) {
  if (!Managed() || GetParam().console != Console::Grid) GTEST_SKIP() << "one console under a window manager is enough";
  const pid_t manager = Suite::Server().WindowManagerPid();
  if (manager <= 0) GTEST_SKIP() << "the window manager is not the suite's own";
  ::kill(manager, SIGSTOP);
  Operate({"mousemove " + MinimiseButton(), "click 1"});
  // The program gives up waiting while the manager is still stopped.
  EXPECT_TRUE(PumpUntil([&] { return !win::IsIconic(console->Handle()); }))
      << "held minimised while the manager had not iconified it";
  ::kill(manager, SIGCONT);
  EXPECT_TRUE(Holds(true)) << "the iconify that came late was not followed";
  Operate({WithWindow("windowactivate --sync %lu")});
  EXPECT_TRUE(Holds(false));
}

// A window the console owns, and a dialog shown beside it (owned, as every form is, by the
// application's hidden window), go as the console is minimised and come back with it; the dialog's
// own minimise takes the console, which the desktop lists, and comes back with it too, active.
// Without a window manager nothing goes.
TEST_P(MinimiseRestore, TheWindowsShownWithTheConsoleGoAndComeBackWithIt) {
  const win::RECT r = Rect();
  const win::HWND owned =
      win::CreateWindowEx(0, "STATIC", "owned", win::WS_POPUP | win::WS_CAPTION | win::WS_BORDER, r.left + 100,
                          r.top + 100, 240, 120, console->Handle(), nullptr, nullptr, nullptr);
  ASSERT_NE(owned, nullptr);
  win::ShowWindow(owned, win::SW_SHOWNOACTIVATE);
  TCustomForm* dialog = Form3;
  dialog->Show();
  auto serverWindowOf = [&](win::HWND h) {
    unsigned long found = 0;
    EXPECT_TRUE(PumpUntil([&] {
      win::RECT o{};
      win::GetWindowRect(h, &o);
      found = testsupport::ClientWindowAt(o.left, o.top, o.right - o.left, o.bottom - o.top);
      return found != 0 && testsupport::HoldOf(found).viewable;
    }));
    return found;
  };
  const unsigned long ownedWindow = serverWindowOf(owned), dialogWindow = serverWindowOf(dialog->Handle());
  auto shown = [&](unsigned long x, win::HWND h, bool visible) {
    return PumpUntil([&] {
      return testsupport::HoldOf(x).viewable == visible && (win::IsWindowVisible(h) != win::FALSE) == visible &&
             !win::IsIconic(h);
    });
  };

  for (const bool dialogsOwn : {false, true}) {
    SCOPED_TRACE(dialogsOwn ? "the dialog's own minimise" : "the console's minimise");
    Operate({"mousemove " + (dialogsOwn ? MinimiseButton(dialog) : MinimiseButton()), "click 1"});
    const bool withOwned = win::IsWindow(owned);
    if (!Managed()) {
      EXPECT_TRUE(Holds(false));
      if (withOwned) {
        EXPECT_TRUE(shown(ownedWindow, owned, true));
      }
      EXPECT_TRUE(shown(dialogWindow, dialog->Handle(), true));
      win::DestroyWindow(owned);
      continue;
    }
    ASSERT_TRUE(Holds(true));
    if (withOwned) {
        EXPECT_TRUE(shown(ownedWindow, owned, false)) << "the owned window stays";
      }
    EXPECT_TRUE(shown(dialogWindow, dialog->Handle(), false)) << "the dialog stays";
    Operate({WithWindow("windowactivate --sync %lu")});
    ASSERT_TRUE(Holds(false));
    if (withOwned) {
        EXPECT_TRUE(shown(ownedWindow, owned, true)) << "the owned window is not back";
      }
    EXPECT_TRUE(shown(dialogWindow, dialog->Handle(), true)) << "the dialog is not back";
    EXPECT_EQ(dialog->WindowState(), wsNormal);
    if (dialogsOwn) {
      EXPECT_TRUE(PumpUntil([&] { return win::GetActiveWindow() == dialog->Handle(); })) << "the dialog is not active";
    }
    // The manager gives the focus to the window it maps over the one it focused, as it maps it:
    // the dialog's round is the dialog's alone.
    win::DestroyWindow(owned);
    Pump();
  }
  dialog->Hide();
  Pump();
}

INSTANTIATE_TEST_SUITE_P(Desktops, MinimiseRestore,
                         ::testing::Values(Row{Console::Grid, testsupport::Desktop::Bare},
                                           Row{Console::Grid, testsupport::Desktop::Managed},
                                           Row{Console::Splicing, testsupport::Desktop::Bare},
                                           Row{Console::Splicing, testsupport::Desktop::Managed},
                                           Row{Console::Hybrid, testsupport::Desktop::Bare},
                                           Row{Console::Hybrid, testsupport::Desktop::Managed}),
                         RowName);

}  // namespace minimise
}  // namespace
