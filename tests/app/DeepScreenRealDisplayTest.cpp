// The real program on screens whose pixels are not 8 bits a colour: on a screen of 10-bit colours
// (depth 30) the console, a popup menu of its menu bar and the login window show the colours a
// screen of depth 24 shows them in, side by side on two servers of the test's own, read from each
// server's frame buffer, with the shared-memory extension and without it; screens of 16 and 15 bits
// show them as near as their bits allow. On a screen it cannot draw on (depth 8, PseudoColor) the
// program says so once on its error output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "tests/app/RealProgram.h"
#include "tests/support/Artifacts.h"
#include "tests/support/X11.h"

namespace {

using namespace realprogram;
using testsupport::Screenshot;
using testsupport::Shell;
using testsupport::XServer;

constexpr int kScreenWidth = 1280, kScreenHeight = 1024;

// The grid console with no wall to reach: nothing on it changes by itself.
constexpr const char* kConsole = "[config]\r\nsoftwareChooseMode=1\r\nsoftwareType=1\r\n[setting]\r\nserialCtrl=0\r\n";
// In the console's window: its menu bar's first menu, below the skin's caption.
constexpr int kMenuX = 20, kMenuY = 30;
// The pixels a blinking caret may show on one screen and not on the other.
constexpr int kCaretPixels = 2 * 24;
// The status bar's clock, in the console's window: its seconds tick apart on the two screens.
constexpr ScreenBox kClock{540, 690, 990, 716};

// The program on a private Xvfb of its own, of the depth given, with or without shared memory.
class OnServer {
 public:
  ~OnServer() {
    if (program) {
      program->Signal(SIGTERM);
      program->WaitEnd(kPromptEndMs);
    }
    if (!exe.empty()) fs::remove_all(exe.parent_path());
  }

  std::string Start(int depth, bool sharedMemory, const std::string& hint) {
    std::vector<std::string> options{"-screen", "0",
                                     std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x" +
                                         std::to_string(depth)};
    if (!sharedMemory) options.insert(options.end(), {"-extension", "MIT-SHM"});
    if (std::string why = server.Start(true, options); !why.empty()) return why;
    exe = ProgramIn(hint, kConsole);
    program = std::make_unique<Process>(
        std::vector<std::string>{exe.string()},
        Environment({{"DISPLAY", server.Name()}, {"HOME", exe.parent_path().string()}, {"WAYLAND_DISPLAY", ""},
                     {"SDL_VIDEODRIVER", ""}, {"VW_DISPLAY", ""}}));
    return program->Started() ? "" : "the program did not start";
  }

  void Click(int x, int y) const {
    Shell("DISPLAY=" + server.Name() + " xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
          " click 1");
  }
  bool Windows(std::size_t count) const {
    return Eventually([&] { return ShownWindows(server.Name()).size() == count; }, testsupport::kRealWaitMs);
  }
  Screenshot Shot() const { return testsupport::GrabScreen(server.Name()); }

  XServer server;
  fs::path exe;
  std::unique_ptr<Process> program;
};

void Save(const Screenshot& shot, const std::string& name) {
  if (!shot.pixels.empty())
    platform::WritePng(testsupport::ArtifactPath("deep-screen/" + name + ".png"), shot.pixels.data(), shot.width,
                       shot.height, shot.width);
}

// The pixels of two screens, but those in `leftOut`, that differ in some channel by more than
// `tolerance`.
int Differences(const Screenshot& a, const Screenshot& b, int tolerance, const ScreenBox& leftOut) {
  if (a.pixels.empty() || a.width != b.width || a.height != b.height) return -1;
  int differ = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (x >= leftOut.left && x < leftOut.right && y >= leftOut.top && y < leftOut.bottom) continue;
      const std::uint32_t pa = a.At(x, y), pb = b.At(x, y);
      for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((pa >> shift) & 0xFF) - static_cast<int>((pb >> shift) & 0xFF)) > tolerance) {
          ++differ;
          break;
        }
    }
  return differ;
}

std::size_t Colours(const Screenshot& shot, const Geometry& g) {
  std::set<std::uint32_t> seen;
  for (int y = std::max(0, g.y); y < std::min(shot.height, g.y + g.height); ++y)
    for (int x = std::max(0, g.x); x < std::min(shot.width, g.x + g.width); ++x) seen.insert(shot.At(x, y));
  return seen.size();
}

struct Depth {
  const char* name;
  int depth;
  bool sharedMemory;
  int tolerance;  // how far a channel of fewer bits than 8 may lie from the 8-bit one
};

class DeepScreenRealDisplay : public ::testing::TestWithParam<Depth> {
 protected:
  void SetUp() override {
    if (std::string why = MissingTools({"Xvfb", "xdotool", "xwd"}); !why.empty()) GTEST_SKIP() << why;
  }

  // Both screens show the same picture (a caret and the console's clock aside), the reference's
  // window with a picture in it.
  void ExpectSameColours(const OnServer& reference, const OnServer& deep, const Geometry& window,
                         const std::string& name) {
    const ScreenBox clock{console.x + kClock.left, console.y + kClock.top, console.x + kClock.right,
                          console.y + kClock.bottom};
    Screenshot expected, shown;
    int differ = -1;
    Eventually(
        [&] {
          expected = reference.Shot();
          shown = deep.Shot();
          differ = Differences(expected, shown, GetParam().tolerance, clock);
          return differ >= 0 && differ <= kCaretPixels && Colours(expected, window) > 8;
        },
        testsupport::kRealWaitMs);
    Save(expected, std::string(GetParam().name) + "-" + name + "-reference");
    Save(shown, std::string(GetParam().name) + "-" + name);
    EXPECT_GT(Colours(expected, window), 8u) << "the reference shows no " << name;
    EXPECT_GE(differ, 0) << "a screen could not be read";
    EXPECT_LE(differ, kCaretPixels) << "the " << name << " differs from depth 24 in " << differ << " pixels";
  }

  Geometry console;
};

TEST_P(DeepScreenRealDisplay, TheConsoleItsMenuAndTheLoginShowTheColoursOfDepth24) {
  const Depth& row = GetParam();
  OnServer reference, deep;
  ASSERT_EQ(reference.Start(24, row.sharedMemory, "deep-screen-reference"), "");
  ASSERT_EQ(deep.Start(row.depth, row.sharedMemory, "deep-screen"), "");
  for (OnServer* run : {&reference, &deep})
    ASSERT_TRUE(Eventually([&] { return (console = ConsoleWindow(run->server.Name())).width > 900; }, kStartMs))
        << run->program->Output();
  ASSERT_NO_FATAL_FAILURE(ExpectSameColours(reference, deep, console, "console"));

  for (OnServer* run : {&reference, &deep}) {
    run->Click(console.x + kMenuX, console.y + kMenuY);
    ASSERT_TRUE(run->Windows(2)) << "no menu " << run->program->Output();
  }
  ASSERT_NO_FATAL_FAILURE(ExpectSameColours(reference, deep, console, "menu"));
  // Its title clicked again closes it.
  for (OnServer* run : {&reference, &deep}) {
    run->Click(console.x + kMenuX, console.y + kMenuY);
    ASSERT_TRUE(run->Windows(1)) << "the menu stayed open";
  }

  Geometry login;
  for (OnServer* run : {&reference, &deep}) {
    run->Click(console.x + kClientX + kAdministratorX, console.y + kClientY + kAdministratorY);
    ASSERT_TRUE(AwaitWindowBeside(run->server.Name(), console, login)) << "no login " << run->program->Output();
  }
  ASSERT_NO_FATAL_FAILURE(ExpectSameColours(reference, deep, login, "login"));

  deep.program->Signal(SIGTERM);
  ASSERT_TRUE(deep.program->WaitEnd(kPromptEndMs));
  EXPECT_EQ(Describe(deep.program->Status()), "exit status 0") << deep.program->Output();
  EXPECT_EQ(deep.program->Output(), "") << "said something on a screen it draws on";
  deep.program.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Depths, DeepScreenRealDisplay,
    ::testing::Values(Depth{"Depth30WithSharedMemory", 30, true, 0}, Depth{"Depth30WithoutSharedMemory", 30, false, 0},
                      Depth{"Depth16WithSharedMemory", 16, true, 8}, Depth{"Depth15WithoutSharedMemory", 15, false, 8}),
    [](const ::testing::TestParamInfo<Depth>& info) { return std::string(info.param.name); });

// A screen of 8 bits (PseudoColor): the program works, draws nothing, and says why once.
TEST(DeepScreenRealDisplayUndrawable, APseudoColorScreenIsSaidOnceOnTheErrorOutput) {
  if (std::string why = MissingTools({"Xvfb", "xdotool", "xwd"}); !why.empty()) GTEST_SKIP() << why;
  OnServer run;
  ASSERT_EQ(run.Start(8, true, "deep-screen-pseudocolor"), "");
  Geometry console;
  ASSERT_TRUE(Eventually([&] { return (console = ConsoleWindow(run.server.Name())).width > 900; }, kStartMs))
      << run.program->Output();
  // The login window too: a second window is not said again.
  run.Click(console.x + kClientX + kAdministratorX, console.y + kClientY + kAdministratorY);
  Geometry login;
  ASSERT_TRUE(AwaitWindowBeside(run.server.Name(), console, login)) << run.program->Output();
  run.program->Signal(SIGTERM);
  ASSERT_TRUE(run.program->WaitEnd(kPromptEndMs));
  EXPECT_EQ(Describe(run.program->Status()), "exit status 0");
  EXPECT_EQ(run.program->Output(),
            "videowall: cannot draw on the X display's visual (depth 8, PseudoColor); the program's windows stay "
            "blank\n");
  run.program.reset();
}

}  // namespace
