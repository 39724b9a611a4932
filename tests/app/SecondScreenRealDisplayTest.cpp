// The real program started on the second screen of an X server of two (DISPLAY=:N.1), the first
// screen larger, so that every place on the second lies within the first too: its windows show
// there, centred on that screen, take the operator's clicks there, and the first screen shows
// nothing of them. Once with no window manager and once under one that manages the second screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/net/Tcp.h"
#include "tests/app/RealProgram.h"
#include "tests/support/Artifacts.h"
#include "tests/support/RealWindowSuite.h"
#include "tests/support/X11.h"

namespace {

using namespace realprogram;
using testsupport::Desktop;
using testsupport::Shell;
using testsupport::XServer;

// The second screen, unlike the first (XServer::kWidth x kHeight) in both sizes.
constexpr int kScreen = 1, kWidth = 1280, kHeight = 1024;

// The wall's cells (a wall of 3 x 3) in the grid console's client area.
constexpr int kCellsX = 19, kCellsY = 189, kCellsWidth = 728, kCellsHeight = 294;
// The start-up chooser's last button, which ends the program, in its borderless window.
constexpr int kQuitX = 198, kQuitY = 338;

void SaveShot(const testsupport::Screenshot& shot, const std::string& name) {
  if (!shot.pixels.empty())
    platform::WritePng(testsupport::ArtifactPath("second-screen/" + name + ".png"), shot.pixels.data(), shot.width,
                       shot.height, shot.width);
}

class SecondScreenRealDisplay : public ::testing::TestWithParam<Desktop> {
 protected:
  void SetUp() override {
    if (std::string why = MissingTools({"Xvfb", "xdotool", "xwd"}); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(server.Start(true, {"-screen", std::to_string(kScreen),
                                  std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24"}),
              "");
    first = server.Name();
    server.UseScreen(kScreen);
    if (GetParam() == Desktop::Managed)
      if (std::string why = server.StartWindowManager(); !why.empty()) GTEST_SKIP() << why;
  }
  void TearDown() override {
    if (program) {
      program->Signal(SIGTERM);
      EXPECT_TRUE(program->WaitEnd(kPromptEndMs));
    }
    if (!exe.empty()) fs::remove_all(exe.parent_path());
  }

  // The program on `config`, in a folder of its own that is its home too, on the second screen.
  void Start(const std::string& hint, const std::string& config) {
    exe = ProgramIn(hint, config);
    program = std::make_unique<Process>(
        std::vector<std::string>{exe.string()},
        Environment({{"DISPLAY", server.Name()}, {"HOME", exe.parent_path().string()}, {"WAYLAND_DISPLAY", ""},
                     {"SDL_VIDEODRIVER", ""}, {"VW_DISPLAY", ""}}));
    ASSERT_TRUE(program->Started());
  }

  // The one window of the program the server shows with the given size, once it shows.
  bool ShownSized(int width, int height, Geometry& found) const {
    return Eventually(
        [&] {
          for (const Geometry& g : ShownWindows(server.Name()))
            if (g.width == width && g.height == height) return found = g, true;
          return false;
        },
        kStartMs);
  }

  void Click(int x, int y) const {
    Shell("DISPLAY=" + server.Name() + " xdotool mousemove --screen " + std::to_string(kScreen) + " " +
          std::to_string(x) + " " + std::to_string(y) + " click 1");
  }
  void Drag(int x, int y, int toX, int toY) const {
    Shell("DISPLAY=" + server.Name() + " xdotool mousemove --screen " + std::to_string(kScreen) + " " +
          std::to_string(x) + " " + std::to_string(y) + " mousedown 1 sleep 0.2 mousemove --screen " +
          std::to_string(kScreen) + " " + std::to_string(toX) + " " + std::to_string(toY) +
          " sleep 0.2 mouseup 1");
  }

  // How many colours a window shows on a screen: one for a screen with nothing on it there.
  static std::size_t Colours(const testsupport::Screenshot& shot, const Geometry& g) {
    std::set<std::uint32_t> seen;
    for (int y = std::max(0, g.y); y < std::min(shot.height, g.y + g.height); ++y)
      for (int x = std::max(0, g.x); x < std::min(shot.width, g.x + g.width); ++x) seen.insert(shot.At(x, y));
    return seen.size();
  }

  // The window stands on the second screen, centred on it, shows itself there and nothing of it on
  // the first.
  void ExpectShownOnTheSecondScreen(const Geometry& g, const std::string& name) const {
    EXPECT_EQ(g.screen, kScreen);
    EXPECT_NEAR(g.x, (kWidth - g.width) / 2, 1) << "not centred on the screen it was started on";
    EXPECT_NEAR(g.y, (kHeight - g.height) / 2, 1) << "not centred on the screen it was started on";
    const testsupport::Screenshot second = testsupport::GrabScreen(server.Name());
    ASSERT_EQ(second.width, kWidth);
    SaveShot(second, name);
    EXPECT_GT(Colours(second, g), 8u) << "the window's place shows no picture";
    const testsupport::Screenshot firstShot = testsupport::GrabScreen(first);
    ASSERT_EQ(firstShot.width, XServer::kWidth);
    EXPECT_EQ(Colours(firstShot, {0, 0, 0, XServer::kWidth, XServer::kHeight, 0}), 1u)
        << "the first screen shows something";
  }

  XServer server;
  std::string first;  // the server's first screen
  fs::path exe;
  std::unique_ptr<Process> program;
};

TEST_P(SecondScreenRealDisplay, TheGridConsoleShowsOpensTheRenameAndSendsASplice) {
  platform::TcpListener bridge;
  ASSERT_TRUE(bridge.Listen());
  ASSERT_NO_FATAL_FAILURE(Start("second-screen-console", "[config]\r\nsoftwareChooseMode=1\r\nsoftwareType=1\r\n"
                                                         "[setting]\r\nserialCtrl=0\r\nIPAddress=127.0.0.1\r\nPort=" +
                                                             std::to_string(bridge.Port()) + "\r\nauto open port=1\r\n"));
  platform::TcpConnection wall;
  ASSERT_TRUE(bridge.Accept(wall, kStartMs)) << program->Output();
  Geometry console;
  ASSERT_TRUE(Eventually([&] { return (console = ConsoleWindow(server.Name())).width > 900; }, kStartMs))
      << program->Output();
  ASSERT_NO_FATAL_FAILURE(ExpectShownOnTheSecondScreen(console, "console"));
  const int left = console.x + kClientX, top = console.y + kClientY;

  // 更改名称 opens its dialog over the console, on the same screen; its Cancel closes it.
  Click(left + kRenameX, top + kRenameY);
  std::vector<Geometry> shown;
  ASSERT_TRUE(Eventually([&] { return (shown = ShownWindows(server.Name())).size() == 2; }, testsupport::kRealWaitMs))
      << "no dialog " << program->Output();
  const Geometry dialog = shown[0].window == console.window ? shown[1] : shown[0];
  EXPECT_EQ(Shell("DISPLAY=" + server.Name() + " xdotool getwindowname " + std::to_string(dialog.window)),
            "更改名称 \n");
  ASSERT_NO_FATAL_FAILURE(ExpectShownOnTheSecondScreen(dialog, "rename"));
  Click(dialog.x + dialog.width - kCancelFromRight, dialog.y + dialog.height - kCancelFromBottom);
  ASSERT_TRUE(Eventually([&] { return ShownWindows(server.Name()).size() == 1; }, testsupport::kRealWaitMs))
      << "Cancel left the dialog open";

  // The wall's rows 1 and 2, columns 1 to 3, dragged over, then spliced: the frame names the
  // corners, column then row.
  const auto cellX = [&](int column) { return left + kCellsX + (2 * column - 1) * kCellsWidth / 6; };
  const auto cellY = [&](int row) { return top + kCellsY + (2 * row - 1) * kCellsHeight / 6; };
  const std::uint32_t before = testsupport::GrabScreen(server.Name()).At(cellX(3), cellY(2));
  Drag(cellX(1), cellY(1), cellX(3), cellY(2));
  EXPECT_TRUE(Eventually([&] { return testsupport::GrabScreen(server.Name()).At(cellX(3), cellY(2)) != before; },
                         testsupport::kRealWaitMs))
      << "the selection does not show";
  Click(left + kSpliceX, top + kSpliceY);
  EXPECT_EQ(Heard(wall, 6), "C6 11 32 20 00 BB");
  SaveShot(testsupport::GrabScreen(server.Name()), "spliced");

  program->Signal(SIGTERM);
  EXPECT_TRUE(program->WaitEnd(kPromptEndMs));
  EXPECT_EQ(Describe(program->Status()), "exit status 0") << program->Output();
  program.reset();
}

TEST_P(SecondScreenRealDisplay, TheStartUpChooserShowsAndEndsByItsLastButton) {
  ASSERT_NO_FATAL_FAILURE(Start("second-screen-chooser", "[config]\r\nsoftwareChooseMode=1\r\nsoftwareType=0\r\n"));
  Geometry chooser;
  ASSERT_TRUE(ShownSized(397, 393, chooser)) << program->Output();
  ASSERT_NO_FATAL_FAILURE(ExpectShownOnTheSecondScreen(chooser, "chooser"));
  Click(chooser.x + kQuitX, chooser.y + kQuitY);
  ASSERT_TRUE(program->WaitEnd(kStartMs)) << "the chooser's last button did not end the program";
  EXPECT_EQ(Describe(program->Status()), "exit status 0") << program->Output();
  program.reset();
}

INSTANTIATE_ON_BOTH_DESKTOPS(SecondScreenRealDisplay);

}  // namespace
