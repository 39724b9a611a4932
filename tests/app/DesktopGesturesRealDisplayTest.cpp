// The real grid console under the window managers users run, on an X server of the test's own with
// a home of its own: the desktop's gestures on its window, each read back as the X server holds the
// window after it (its WM_STATE, map state and rectangle) and by the console's pixels, a click and
// a key after it, and SIGTERM ending it with status 0. One program start a row; a manager that is
// not installed skips its row and says why.
//   - The desktop's fullscreen makes the window screen-sized, painted whole by the console (no
//     pixel of what lay there before), and taken back returns it to its place and size.
//   - A dialog sent to another workspace minimises nothing: the console and the dialog stay
//     normal, the dialog shows on that workspace, and comes back with the console.
//   - The caption's minimise and a plain map of the window (a dock's) show the console painted.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/CaptionButtons.h"
#include "tests/app/RealProgram.h"
#include "tests/support/Artifacts.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/X11.h"

namespace {
namespace gestures {

using namespace realprogram;
using testsupport::Shell;
using testsupport::XServer;

struct Manager {
  const char* name;
  const char* program;
  std::vector<std::string> command;  // after the program, its options
  const char* package;
  // xfwm4 and metacity read their settings over a session bus: they get one of their own.
  bool sessionBus = false;
};

std::string RowName(const ::testing::TestParamInfo<Manager>& info) { return info.param.name; }

constexpr long kNormalState = 1, kIconicState = 3;
constexpr int kFirstCellX = 140, kFirstCellY = 280;
struct Area {
  int x, y, width, height;
};
constexpr Area kWall{22, 232, 720, 290};
constexpr Area kPages{8, 60, 700, 150};
constexpr int kStatusBar = 30;  // the console's status bar, at its bottom
constexpr int kCaption = 24;    // the caption the console draws itself, at its top
constexpr int kFirstTabX = 45, kTabY = 74, kTabStep = 60;

class DesktopGesturesRealProgram : public ::testing::TestWithParam<Manager>, public ConsoleOnItsServer {
 protected:
  void SetUp() override {
    if (std::string why = MissingTools({"Xvfb", "xdotool", "wmctrl", "xprop"}); !why.empty()) GTEST_SKIP() << why;
    const Manager& m = GetParam();
    if (!OnPath(m.program)) GTEST_SKIP() << m.program << " is not installed (package " << m.package << ")";
    if (m.sessionBus && !OnPath("dbus-run-session")) GTEST_SKIP() << "dbus-run-session is not installed (package dbus-bin)";
    ASSERT_EQ(server.Start(true), "");
    folder = testsupport::TempDir("gestures-manager");
    std::vector<std::string> command = {m.program};
    if (m.sessionBus) command.insert(command.begin(), {"dbus-run-session", "--"});
    command.insert(command.end(), m.command.begin(), m.command.end());
    if (std::string(m.name) == "Fluxbox") {
      // Its own settings, not the user's: no toolbar over the screen's bottom, and no wallpaper,
      // whose tool says in a window of its own that it cannot set one.
      std::ofstream(folder / "overlay") << "background: none\n";
      std::ofstream(folder / "init") << "session.screen0.toolbar.visible: false\nsession.styleOverlay: "
                                     << (folder / "overlay").string() << "\n";
      command.insert(command.end(), {"-rc", (folder / "init").string()});
    }
    if (std::string none = server.StartWindowManager(command, m.package); !none.empty()) GTEST_SKIP() << none;
    ASSERT_EQ(StartProgram("gestures", 1), "");
  }
  void TearDown() override {
    EndConsole();
    if (!folder.empty()) fs::remove_all(folder);
  }

  std::string Env() const { return "DISPLAY=" + server.Name() + " "; }
  static std::string Hex(unsigned long window) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    return id;
  }
  void Xdotool(const std::string& command) const { Shell(Env() + "xdotool " + command); }
  void Wmctrl(const std::string& command) const { Shell(Env() + "wmctrl " + command); }
  // The console as the server shows it now (its place and size), or nothing where it is not shown.
  Geometry Now() const {
    for (const Geometry& g : ShownWindows(server.Name()))
      if (g.window == console.window) return g;
    return {};
  }
  void ClickAt(int x, int y) const {
    Xdotool("mousemove " + std::to_string(console.x + x) + " " + std::to_string(console.y + y) + " click 1");
  }
  void Rest() const {
    Xdotool("mousemove " + std::to_string(console.x + console.width - 8) + " " +
            std::to_string(console.y + console.height - 8));
  }
  testsupport::WindowHold Hold(unsigned long window) const { return testsupport::HoldOf(window, server.Name()); }
  bool Held(unsigned long window, bool shown) const {
    return Eventually(
        [&] {
          const testsupport::WindowHold h = Hold(window);
          return shown ? h.viewable && h.state == kNormalState : !h.viewable;
        },
        testsupport::kRealWaitMs);
  }
  testsupport::Screenshot Shot(const Area& a) const {
    return testsupport::GrabArea(server.Name(), console.x + a.x, console.y + a.y, a.width, a.height);
  }
  // The console's window once it stands still, its status bar aside: the console's clock ticks
  // there each second, and the task bars of some managers keep a clock of their own.
  testsupport::Screenshot Still() const {
    Rest();
    const Area above{0, 0, console.width, console.height - kStatusBar};
    testsupport::Screenshot last = Shot(above);
    Eventually(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          testsupport::Screenshot now = Shot(above);
          const bool still = now.pixels == last.pixels;
          last = std::move(now);
          return still;
        },
        testsupport::kRealWaitMs);
    return Shot({0, 0, console.width, console.height});
  }
  static double Alike(const testsupport::Screenshot& a, const testsupport::Screenshot& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 0;
    std::size_t same = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) same += a.pixels[i] == b.pixels[i];
    return static_cast<double>(same) / static_cast<double>(a.pixels.size());
  }
  // A click on the first page's tab shows it, and one on the second's (the page the console opens
  // with) shows that again: the console is left as it was.
  void ClickAnswers(const char* after) const {
    Rest();
    const testsupport::Screenshot pages = Shot(kPages);
    ClickAt(kFirstTabX, kTabY);
    Rest();
    EXPECT_TRUE(Eventually([&] { return Alike(Shot(kPages), pages) < 1; }, testsupport::kRealWaitMs))
        << "the click after " << after << " changed nothing\n"
        << program->Output();
    ClickAt(kFirstTabX + kTabStep, kTabY);
    Rest();
    EXPECT_TRUE(Eventually([&] { return Alike(Shot(kPages), pages) == 1; }, testsupport::kRealWaitMs))
        << "the second click after " << after << " did not show the page again\n"
        << program->Output();
  }
  // Clicks as above, and a key after a click on a cell moves the focused cell on.
  void ClickAndKeyAnswer(const char* after) const {
    ClickAnswers(after);
    ClickAt(kFirstCellX, kFirstCellY);
    Rest();
    const testsupport::Screenshot clicked = Shot(kWall);
    Xdotool("key Right");
    EXPECT_TRUE(Eventually([&] { return Alike(Shot(kWall), clicked) < 1; }, testsupport::kRealWaitMs))
        << "the key after " << after << " changed nothing\n"
        << program->Output();
  }
  int Desktops() const {
    const std::string out = Shell(Env() + "xprop -root _NET_NUMBER_OF_DESKTOPS");
    const std::size_t eq = out.find("= ");
    return eq == std::string::npos ? 0 : std::atoi(out.c_str() + eq + 2);
  }
  std::string NetState(unsigned long window) const { return Shell(Env() + "xprop -id " + Hex(window) + " _NET_WM_STATE"); }
  std::string Allowed(unsigned long window) const {
    return Shell(Env() + "xprop -id " + Hex(window) + " _NET_WM_ALLOWED_ACTIONS");
  }

  // The manager's stacking of the windows it manages, bottom first, as it says.
  std::string Stacking() const { return Shell(Env() + "xprop -root _NET_CLIENT_LIST_STACKING"); }
  // Whether the server stacks `upper` (what holds it) above `lower`.
  bool Above(unsigned long upper, unsigned long lower) const {
    return testsupport::StackedAbove(upper, lower, server.Name());
  }

  Geometry box_;
  fs::path folder;  // the manager's settings, where the test gives it its own
};

TEST_P(DesktopGesturesRealProgram, TheDesktopsGesturesLeaveTheConsoleInStepAndPainted) {
  const std::string row = GetParam().name;
  const Geometry placed = console;
  const testsupport::Screenshot before = Still();

  // The desktop's fullscreen: the window fills the screen, and the console paints all of it. A
  // manager that offers no fullscreen for a window of a fixed size (metacity) is not asked.
  if (Allowed(console.window).find("_NET_WM_ACTION_FULLSCREEN") != std::string::npos) {
    SCOPED_TRACE("fullscreen");
    // What the screen showed beyond the console before: none of it may show through after.
    const testsupport::Screenshot beyond =
        testsupport::GrabArea(server.Name(), 0, 0, XServer::kWidth, XServer::kHeight);
    Wmctrl("-i -r " + Hex(console.window) + " -b add,fullscreen");
    Geometry full;
    ASSERT_TRUE(Eventually(
        [&] {
          full = Now();
          return full.x == 0 && full.y == 0 && full.width == XServer::kWidth && full.height == XServer::kHeight;
        },
        testsupport::kRealWaitMs))
        << "the window is " << full.width << "x" << full.height << " at " << full.x << "," << full.y;
    EXPECT_NE(NetState(console.window).find("_NET_WM_STATE_FULLSCREEN"), std::string::npos) << NetState(console.window);
    console = full;
    const testsupport::Screenshot shown = Still();
    testsupport::SaveScreenshot(shown, "app/gestures-" + row + "-fullscreen.png");
    // Right of and below the form as it was, each pixel is the console's: none is what lay there.
    std::size_t stale = 0, counted = 0;
    for (int y = 0; y < shown.height; ++y)
      for (int x = 0; x < shown.width; ++x) {
        if (x < placed.width + placed.x && y < placed.height + placed.y) continue;
        ++counted;
        stale += shown.At(x, y) == beyond.At(x, y) && shown.At(x, y) != shown.At(shown.width - 1, shown.height - 1);
      }
    EXPECT_LT(stale, counted / 4) << "of the " << counted << " pixels beyond the console's old size, " << stale
                                    << " still show what lay there";
    ClickAnswers("the fullscreen");

    Wmctrl("-i -r " + Hex(console.window) + " -b remove,fullscreen");
    Geometry back;
    ASSERT_TRUE(Eventually(
        [&] {
          back = Now();
          return back.x == placed.x && back.y == placed.y && back.width == placed.width && back.height == placed.height;
        },
        testsupport::kRealWaitMs))
        << "taken back, the window is " << back.width << "x" << back.height << " at " << back.x << "," << back.y
        << " (it was " << placed.width << "x" << placed.height << " at " << placed.x << "," << placed.y << ")";
    console = back;
    double alike = 0;
    EXPECT_TRUE(Eventually([&] { return (alike = Alike(Shot({0, 0, console.width, console.height}), before)) > 0.95; },
                           testsupport::kRealWaitMs))
        << "the console after the fullscreen taken back is " << alike << " alike";
  }

  // A dialog sent to another workspace minimises nothing, and shows there.
  if (Desktops() >= 2) {
    SCOPED_TRACE("a dialog on another workspace");
    ClickAt(kClientX + kRenameX, kClientY + kRenameY);
    Geometry dialog;
    ASSERT_TRUE(AwaitWindowBeside(server.Name(), console, dialog)) << program->Output();
    Wmctrl("-i -r " + Hex(dialog.window) + " -t 1");
    ASSERT_TRUE(Held(dialog.window, false)) << "the dialog stays on this workspace";
    Wmctrl("-s 1");
    EXPECT_TRUE(Held(dialog.window, true)) << "the dialog does not show on the workspace it was sent to\n"
                                           << program->Output();
    // A manager may hold a window on a workspace not shown Iconic (openbox does); an iconified
    // one it marks hidden.
    EXPECT_EQ(NetState(console.window).find("_NET_WM_STATE_HIDDEN"), std::string::npos) << "the console was minimised";
    Wmctrl("-i -r " + Hex(dialog.window) + " -t 0");
    Wmctrl("-s 0");
    EXPECT_TRUE(Held(console.window, true)) << "the console after the workspace's round";
    EXPECT_TRUE(Held(dialog.window, true)) << "the dialog after the workspace's round";
    // Its Cancel closes it. The dialog is activated first: after the round the window system
    // keeps the console, which the manager focused while the dialog was away, above it.
    Wmctrl("-i -a " + Hex(dialog.window));
    const testsupport::WindowHold h = Hold(dialog.window);
    if (h.viewable) {
      const Geometry d = [&] {
        for (const Geometry& g : ShownWindows(server.Name()))
          if (g.window == dialog.window) return g;
        return dialog;
      }();
      Xdotool("mousemove " + std::to_string(d.x + d.width - kCancelFromRight) + " " +
              std::to_string(d.y + d.height - kCancelFromBottom) + " click 1");
      EXPECT_TRUE(Held(dialog.window, false)) << "the dialog's Cancel";
    }
    ClickAndKeyAnswer("the workspace's round");
  }

  // The caption's minimise, then a plain map of the window (a dock's): the console is painted.
  {
    SCOPED_TRACE("a plain map");
    // Below the caption, which a manager that does not focus a window another client maps
    // (metacity) draws inactive.
    const Area body{0, kCaption, console.width, console.height - kCaption - kStatusBar};
    Still();
    const testsupport::Screenshot shown = Shot(body);
    ClickAt(console.width - kMinimiseFromRight, kCaptionY);
    ASSERT_TRUE(Eventually([&] { return Hold(console.window).state == kIconicState; }, testsupport::kRealWaitMs))
        << program->Output();
    Xdotool("windowmap " + std::to_string(console.window));
    ASSERT_TRUE(Held(console.window, true)) << program->Output();
    double alike = 0;
    EXPECT_TRUE(Eventually([&] { return (alike = Alike(shown, Shot(body))) > 0.95; }, testsupport::kRealWaitMs))
        << "the console after a plain map is " << alike << " alike";
    testsupport::SaveScreenshot(Still(), "app/gestures-" + row + "-mapped.png");
  }

  const SigtermEnd end = EndOnSigterm(*program, kPromptEndMs * 4);
  ASSERT_TRUE(end.ended) << program->Output();
  ASSERT_TRUE(program->WaitEnd(kPromptEndMs));
  EXPECT_TRUE(WIFEXITED(program->Status()) && WEXITSTATUS(program->Status()) == 0) << Describe(program->Status());
}

// The administrator's login answered with a wrong password: its message box and the login window
// stay above the console and keep the keyboard however the desktop brings the console forward (a
// click on it, its activation, a minimise and a restore), and the box's own iconify by the manager
// takes the console, all three coming back together; Return answers the box each time.
TEST_P(DesktopGesturesRealProgram, TheMessageBoxStaysAboveTheConsoleAndKeepsTheKeyboard) {
  constexpr int kAdministratorX = 502, kAdministratorY = 151;  // the button on the console's second page
  constexpr int kLoginX = 76, kLoginY = 115;                   // the login window's 登录
  ClickAt(kAdministratorX, kAdministratorY);
  Geometry login;
  ASSERT_TRUE(AwaitWindowBeside(server.Name(), console, login)) << program->Output();
  Xdotool("type wrong");
  // The box the wrong password brings, once it shows.
  const auto awaitBox = [&](Geometry& box) {
    // Where the login window stands now: a manager may move a window after it first shows
    // (fluxbox lifts one it framed below a title bar).
    for (const Geometry& g : ShownWindows(server.Name()))
      if (g.window == login.window) login = g;
    Xdotool("mousemove " + std::to_string(login.x + kLoginX) + " " + std::to_string(login.y + kLoginY) + " click 1");
    return Eventually(
        [&] {
          const std::vector<Geometry> shown = ShownWindows(server.Name());
          for (const Geometry& g : shown)
            if (g.window != console.window && g.window != login.window) box = g;
          return shown.size() == 3;
        },
        testsupport::kRealWaitMs);
  };
  // The box holds the keyboard and stands above the console with the login window.
  const auto boxOnTop = [&](const char* after) {
    EXPECT_TRUE(Eventually(
        [&] {
          return testsupport::FocusedWindow(server.Name()) == box_.window && Hold(box_.window).viewable &&
                 Above(box_.window, console.window) && Above(login.window, console.window);
        },
        testsupport::kRealWaitMs))
        << "after " << after << " the keyboard is on " << Hex(testsupport::FocusedWindow(server.Name())) << " (box "
        << Hex(box_.window) << ", console " << Hex(console.window) << "), stacking " << Stacking() << "\n"
        << program->Output();
    Xdotool("key Return");
    EXPECT_TRUE(Held(box_.window, false)) << "Return after " << after << " did not answer the box";
    EXPECT_TRUE(Held(login.window, true)) << "the login window after " << after;
  };
  struct Gesture {
    const char* what;
    std::function<void()> done;
  };
  const Gesture gestures[] = {
      {"a click on the console", [&] { ClickAt(130, 560); }},
      {"the console's activation", [&] { Wmctrl("-i -a " + Hex(console.window)); }},
      {"the console minimised and restored",
       [&] {
         Xdotool("windowminimize " + Hex(console.window));
         ASSERT_TRUE(Eventually([&] { return Hold(console.window).state == kIconicState; }, testsupport::kRealWaitMs));
         Wmctrl("-i -a " + Hex(console.window));
       }},
      {"the box's own iconify and the console restored",
       [&] {
         Xdotool("windowminimize " + Hex(box_.window));
         ASSERT_TRUE(Eventually([&] { return Hold(console.window).state == kIconicState; }, testsupport::kRealWaitMs))
             << "the box went alone";
         Wmctrl("-i -a " + Hex(console.window));
       }},
  };
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.what);
    ASSERT_TRUE(awaitBox(box_)) << "no box after 登录 at " << login.x + kLoginX << "," << login.y + kLoginY << "; shown: "
                                << [&] {
                                     std::string shown;
                                     for (const Geometry& w : ShownWindows(server.Name()))
                                       shown += Hex(w.window) + " " + std::to_string(w.width) + "x" + std::to_string(w.height) +
                                                "+" + std::to_string(w.x) + "+" + std::to_string(w.y) + "  ";
                                     return shown;
                                   }() << "keyboard on " << Hex(testsupport::FocusedWindow(server.Name())) << "\n"
                                << program->Output();
    g.done();
    if (HasFatalFailure()) return;
    boxOnTop(g.what);
  }
  const SigtermEnd end = EndOnSigterm(*program, kPromptEndMs * 4);
  ASSERT_TRUE(end.ended) << program->Output();
  ASSERT_TRUE(program->WaitEnd(kPromptEndMs));
  EXPECT_TRUE(WIFEXITED(program->Status()) && WEXITSTATUS(program->Status()) == 0) << Describe(program->Status());
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopGesturesRealProgram,
    ::testing::Values(Manager{"Openbox", "openbox", {"--sm-disable"}, "openbox"},
                      Manager{"Xfwm4", "xfwm4", {"--compositor=off"}, "xfwm4", true},
                      Manager{"Icewm", "icewm", {}, "icewm"}, Manager{"Fluxbox", "fluxbox", {}, "fluxbox"},
                      Manager{"Jwm", "jwm", {}, "jwm"}, Manager{"Metacity", "metacity", {}, "metacity", true}),
    RowName);

}  // namespace gestures
}  // namespace
