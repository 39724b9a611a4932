// The real program on screens smaller than its console (990 x 716): a netbook's 1024 x 600, an old
// 800 x 600, and a 1024 x 600 monitor beside a larger one. Every window stands with its top-left
// corner, where its caption, close box and menu bar are, on its monitor, so that the operator can
// reach them with no window manager to move the window; a window that fits stands where it always
// did. A popup opened after the server shrank its screen stands inside what is left, and the
// keyboard is left where it was before the program started. Once with no window manager and once
// under one.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "tests/app/RealProgram.h"
#include "tests/support/Artifacts.h"
#include "tests/support/RealWindowSuite.h"
#include "tests/support/X11.h"

namespace {

using namespace realprogram;
using testsupport::Desktop;
using testsupport::Shell;
using testsupport::XServer;

// The start-up chooser's first button, which opens the grid console; the console's wall of cells
// (a string grid with its menu) in its client area.
constexpr int kGridConsoleX = 48 + 150, kGridConsoleY = 16 + 40;
constexpr int kCellsBottom = 175 + 320;

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
};

std::string Text(const Geometry& g) {
  return std::to_string(g.width) + "x" + std::to_string(g.height) + " at " + std::to_string(g.x) + "," + std::to_string(g.y);
}

class SmallScreenRealDisplay : public ::testing::TestWithParam<Desktop> {
 protected:
  void TearDown() override {
    if (program) {
      program->Signal(SIGTERM);
      EXPECT_TRUE(program->WaitEnd(kPromptEndMs));
    }
    if (!exe.empty()) fs::remove_all(exe.parent_path());
    if (server) server->Stop();
  }

  // A server of the test's own with a screen of `size`, managed in the row's way; false when the
  // test is to be skipped.
  bool StartServer(const std::string& size) {
    if (std::string why = MissingTools({"Xvfb", "xdotool", "xwd", "xrandr"}); !why.empty()) return skip = why, false;
    if (server) server->Stop();
    server = std::make_unique<XServer>();
    EXPECT_EQ(server->Start(true, {"-screen", "0", size + "x24"}), "");
    return true;
  }
  bool Manage() {
    if (GetParam() == Desktop::Managed)
      if (std::string why = server->StartWindowManager(); !why.empty()) return skip = why, false;
    return true;
  }

  void Start(const std::string& hint, const std::string& config) {
    exe = ProgramIn(hint, config);
    program = std::make_unique<Process>(
        std::vector<std::string>{exe.string()},
        Environment({{"DISPLAY", server->Name()}, {"HOME", exe.parent_path().string()}, {"WAYLAND_DISPLAY", ""},
                     {"SDL_VIDEODRIVER", ""}, {"VW_DISPLAY", ""}}));
    ASSERT_TRUE(program->Started());
  }

  void Click(int x, int y, int button = 1) const {
    Shell("DISPLAY=" + server->Name() + " xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " +
          std::to_string(button));
  }

  // A window of the program shown beside those in `known`, once one shows.
  bool NewWindow(const std::vector<Geometry>& known, Geometry& found) const {
    return Eventually(
        [&] {
          for (const Geometry& g : ShownWindows(server->Name())) {
            bool seen = false;
            for (const Geometry& k : known) seen = seen || k.window == g.window;
            if (!seen) return found = g, true;
          }
          return false;
        },
        kStartMs);
  }

  void Save(const std::string& name) const {
    const testsupport::Screenshot shot = testsupport::GrabScreen(server->Name());
    if (!shot.pixels.empty())
      platform::WritePng(testsupport::ArtifactPath("small-screen/" + std::string(GetParam() == Desktop::Managed ? "managed-" : "bare-") +
                                                   name + ".png"),
                         shot.pixels.data(), shot.width, shot.height, shot.width);
  }

  std::unique_ptr<XServer> server;
  std::string skip;
  fs::path exe;
  std::unique_ptr<Process> program;
};

// The window's top-left corner is on the monitor; a window that fits stands wholly on it.
void ExpectReachable(const Geometry& g, const Box& monitor, const std::string& what) {
  EXPECT_TRUE(g.x >= monitor.left && g.x < monitor.right && g.y >= monitor.top && g.y < monitor.bottom)
      << what << " has its top-left corner off its monitor: " << Text(g);
  if (g.width <= monitor.right - monitor.left && g.height <= monitor.bottom - monitor.top) {
    EXPECT_TRUE(g.x + g.width <= monitor.right && g.y + g.height <= monitor.bottom) << what << " fits but leaves its monitor: " << Text(g);
  }
}

TEST_P(SmallScreenRealDisplay, TheChooserTheConsoleAndADialogStandWithTheirCornersOnTheirMonitorAndTheKeyboardIsLeftAsItWas) {
  struct Case {
    const char* name;
    const char* screen;
    const char* monitors;  // how the desktop splits the screen, if it does
    Box monitor;           // the one the program opens on
    bool rename;           // the console's rename button is on the screen
  } cases[] = {
      {"netbook", "1024x600", "", {0, 0, 1024, 600}, true},
      {"old", "800x600", "", {0, 0, 800, 600}, false},
      {"beside", "2304x1024",
       "xrandr --setmonitor '*SMALL' 1024/271x600/159+0+0 screen >/dev/null && "
       "xrandr --setmonitor LARGE 1280/338x1024/270+1024+0 none && xrandr --listmonitors",
       {0, 0, 1024, 600}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!StartServer(c.screen)) GTEST_SKIP() << skip;
    if (*c.monitors) {
      ASSERT_NE(Shell("export DISPLAY=" + server->Name() + "; " + c.monitors).find("Monitors: 2"), std::string::npos)
          << "the screen cannot be split into monitors";
    }
    if (!Manage()) GTEST_SKIP() << skip;
    const unsigned long focusBefore = testsupport::FocusedWindow(server->Name());

    ASSERT_NO_FATAL_FAILURE(Start(std::string("small-screen-") + c.name, "[config]\r\nsoftwareChooseMode=1\r\nsoftwareType=0\r\n"));
    Geometry chooser;
    ASSERT_TRUE(Eventually(
        [&] {
          for (const Geometry& g : ShownWindows(server->Name()))
            if (g.width == 397 && g.height == 393) return chooser = g, true;
          return false;
        },
        kStartMs))
        << program->Output();
    ExpectReachable(chooser, c.monitor, "the start-up chooser");

    Click(chooser.x + kGridConsoleX, chooser.y + kGridConsoleY);
    Geometry console;
    ASSERT_TRUE(NewWindow({chooser}, console)) << "no console " << program->Output();
    ASSERT_GT(console.width, 900);
    ExpectReachable(console, c.monitor, "the console");
    const int monitorWidth = c.monitor.right - c.monitor.left;
    EXPECT_EQ(console.x, console.width <= monitorWidth ? c.monitor.left + (monitorWidth - console.width) / 2 : c.monitor.left)
        << "not where the program places it, or not on its monitor";
    EXPECT_EQ(console.y, c.monitor.top) << "taller than its monitor, it stands at its top";
    EXPECT_NE(testsupport::FocusedWindow(server->Name()), focusBefore) << "the program never took the keyboard";
    Save(std::string(c.name) + "-console");

    if (c.rename) {
      Click(console.x + kClientX + kRenameX, console.y + kClientY + kRenameY);
      Geometry dialog;
      ASSERT_TRUE(NewWindow({chooser, console}, dialog)) << "no dialog " << program->Output();
      ExpectReachable(dialog, c.monitor, "the rename dialog");
      Save(std::string(c.name) + "-rename");
      Click(dialog.x + dialog.width - kCancelFromRight, dialog.y + dialog.height - kCancelFromBottom);
      EXPECT_TRUE(Eventually(
          [&] {
            for (const Geometry& g : ShownWindows(server->Name()))
              if (g.window == dialog.window) return false;
            return true;
          },
          testsupport::kRealWaitMs))
          << "Cancel left the dialog open";
    }

    program->Signal(SIGTERM);
    ASSERT_TRUE(program->WaitEnd(kPromptEndMs));
    EXPECT_EQ(Describe(program->Status()), "exit status 0") << program->Output();
    program.reset();
    // The server hands the keyboard on as the window goes. A manager then puts it where its own
    // rules say, which may be a window of its own it had not yet chosen when the program started:
    // there the keyboard must only not be left on nothing.
    if (GetParam() == Desktop::Managed) {
      EXPECT_TRUE(Eventually([&] { return testsupport::FocusedWindow(server->Name()) != 0; }, testsupport::kRealWaitMs))
          << "the keyboard is left on nothing";
    } else {
      EXPECT_TRUE(Eventually([&] { return testsupport::FocusedWindow(server->Name()) == focusBefore; }, testsupport::kRealWaitMs))
          << "the keyboard was on " << focusBefore << " and is left on " << testsupport::FocusedWindow(server->Name());
    }
    fs::remove_all(exe.parent_path());
    exe.clear();
    server->Stop();
  }
}

// The server shrinks its screen while the console stands on it (the output given up, as xrandr
// does to make the screen smaller than the output's mode): the console's menu, opened near the
// bottom of what is left, stands inside it.
TEST_P(SmallScreenRealDisplay, AMenuOpenedAfterTheScreenShrankStandsInsideIt) {
  if (!StartServer("1024x768") || !Manage()) GTEST_SKIP() << skip;
  ASSERT_NO_FATAL_FAILURE(Start("small-screen-shrunk", "[config]\r\nsoftwareChooseMode=1\r\nsoftwareType=1\r\n"));
  Geometry console;
  ASSERT_TRUE(Eventually([&] { return (console = ConsoleWindow(server->Name())).width > 900; }, kStartMs)) << program->Output();
  ASSERT_NE(Shell("DISPLAY=" + server->Name() + " xrandr --output screen --off --fb 800x600 && DISPLAY=" + server->Name() +
                  " xwininfo -root").find("Width: 800"),
            std::string::npos)
      << "the server cannot shrink its screen";
  // A manager may move the console onto what is left; the menu opens low on the cells wherever
  // they stand.
  ASSERT_TRUE(Eventually(
      [&] {
        const Geometry now = ConsoleWindow(server->Name());
        const bool still = now.x == console.x && now.y == console.y;
        console = now;
        return still;
      },
      testsupport::kRealWaitMs));
  const int y = std::min(console.y + kClientY + kCellsBottom - 8, 600 - 5);
  Click(console.x + kClientX + 300, y, 3);
  Geometry menu;
  ASSERT_TRUE(NewWindow({console}, menu)) << "no menu " << program->Output();
  Save("shrunk-menu");
  EXPECT_TRUE(menu.x >= 0 && menu.y >= 0 && menu.x + menu.width <= 800 && menu.y + menu.height <= 600)
      << "the menu leaves the 800 x 600 screen: " << Text(menu) << " (opened at y " << y << ")";
  Shell("DISPLAY=" + server->Name() + " xdotool key Escape");
}

INSTANTIATE_ON_BOTH_DESKTOPS(SmallScreenRealDisplay);

}  // namespace
