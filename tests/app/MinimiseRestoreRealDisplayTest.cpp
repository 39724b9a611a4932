// The real program's own minimise, on an X server of the test's own with a home of its own, each
// console under a window manager and without one: the minimise button of the caption the console
// draws itself clicked as the operator clicks it; the window's WM_STATE and map state read from the
// server; each way a desktop gives an iconified window back; the console's pixels after the restore
// against before; a click and a key after it doing what they do; and SIGTERM while minimised ending
// the program promptly with status 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/CaptionButtons.h"
#include "tests/app/RealProgram.h"
#include "tests/support/Artifacts.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/X11.h"

namespace {
namespace minimise {

using namespace realprogram;
using testsupport::Shell;

struct Row {
  int softwareType;  // 1 the grid console, 2 the splicing console, 3 the hybrid-matrix console
  bool managed;
};

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  const char* console[] = {"", "Grid", "Splicing", "Hybrid"};
  return std::string(console[info.param.softwareType]) +
         (info.param.managed ? "UnderAWindowManager" : "WithoutAWindowManager");
}

constexpr long kNormalState = 1, kIconicState = 3;

// In every console's window: its caption's minimise button (left of maximise and close), the
// wall's cells (the first column's, a row 100 pixels below the one before), the wall as a whole,
// and a corner of the status bar where the pointer rests while pixels are compared.
constexpr int kMinimiseFromRight = 62, kMinimiseY = 10;
constexpr int kFirstCellX = 140, kFirstCellY = 280, kRowHeight = 100;
struct Area {
  int x, y, width, height;
};
constexpr Area kWall{22, 232, 720, 290};
// The console's pages: their tabs (the first two of them, 60 pixels apart) and what they show.
constexpr int kFirstTabX = 45, kTabY = 74, kTabStep = 60;
constexpr Area kPages{8, 60, 700, 150};

struct Way {
  const char* what;
  const char* command;  // xdotool's, before the window; none: a key, or the manager's menu
  const char* keys = nullptr;
};
constexpr Way kWays[] = {
    {"a task bar's activation (_NET_ACTIVE_WINDOW)", "windowactivate --sync"},
    {"a map by another client (a dock)", "windowmap"},
    {"Alt+Tab", nullptr, "key --clearmodifiers alt+Tab"},
    {"the window manager's menu of windows", nullptr},
};

class MinimiseRestoreRealProgram : public ::testing::TestWithParam<Row>, protected ConsoleOnItsServer {
 protected:
  void SetUp() override { VW_START_CONSOLE("minimise", GetParam().softwareType, GetParam().managed); }
  void TearDown() override { EndConsole(); }

  void Xdotool(const std::string& command) const { Shell("DISPLAY=" + server.Name() + " xdotool " + command); }
  void ClickAt(int x, int y) const {
    Xdotool("mousemove " + std::to_string(console.x + x) + " " + std::to_string(console.y + y) + " click 1");
  }
  void ClickMinimise() const { ClickAt(console.width - kMinimiseFromRight, kMinimiseY); }
  void Rest() const {
    Xdotool("mousemove " + std::to_string(console.x + console.width - 8) + " " +
            std::to_string(console.y + console.height - 8));
  }
  testsupport::WindowHold Hold() const { return testsupport::HoldOf(console.window, server.Name()); }
  // Once the server holds the console iconified (or shown), in the manager's state to match.
  ::testing::AssertionResult Holds(bool minimised) const {
    const bool held = Eventually(
        [&] {
          const testsupport::WindowHold h = Hold();
          return minimised ? h.state == kIconicState && !h.viewable
                           : h.viewable && (!GetParam().managed || h.state == kNormalState);
        },
        testsupport::kRealWaitMs);
    if (held) return ::testing::AssertionSuccess();
    const testsupport::WindowHold h = Hold();
    return ::testing::AssertionFailure() << "wanted " << (minimised ? "iconified" : "shown") << "; the server holds "
                                         << "WM_STATE " << h.state << (h.viewable ? ", viewable" : ", unmapped");
  }
  // What the console shows, with the pointer where nothing lights up.
  testsupport::Screenshot Shot(const Area& a) const {
    Rest();
    return Look(a);
  }
  testsupport::Screenshot Look(const Area& a) const {
    return testsupport::GrabArea(server.Name(), console.x + a.x, console.y + a.y, a.width, a.height);
  }
  Area Everything() const { return {0, 0, console.width, console.height}; }
  // The whole console once it has painted its answer to a click on the wall (its pixels there
  // changed from `unclicked`) and stands still (a clock of the console's own may tick on).
  testsupport::Screenshot AnsweredClick(const testsupport::Screenshot& unclicked) const {
    Rest();
    EXPECT_TRUE(Eventually([&] { return Look(kWall).pixels != unclicked.pixels; }, testsupport::kRealWaitMs))
        << "the click on the wall changed nothing";
    testsupport::Screenshot still;
    Eventually([&] { return testsupport::ScreenStandsStill(server.Name(), 500, still); }, testsupport::kRealWaitMs);
    return Look(Everything());
  }
  // The whole console once it shows what it showed before, the manager's animation of the restore,
  // if it shows one, over and the console's repaint come, however late a busy machine lets it
  // come; as it last showed when it never does.
  testsupport::Screenshot PaintedAs(const testsupport::Screenshot& before) const {
    Rest();
    testsupport::Screenshot now;
    Eventually([&] { return Alike(before, now = Look(Everything())) > kAlike; }, testsupport::kRealWaitMs);
    return now;
  }
  // What is shown alike where the console shows what it showed: all but a clock's seconds.
  static constexpr double kAlike = 0.99;
  static double Alike(const testsupport::Screenshot& a, const testsupport::Screenshot& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 0;
    std::size_t same = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) same += a.pixels[i] == b.pixels[i];
    return static_cast<double>(same) / static_cast<double>(a.pixels.size());
  }
  // A click on a page's tab shows that page, and a key after a click on a cell moves the focused
  // cell on: what the console shows changes with each, as the console answers them.
  void ClickAndKeyAnswer(int tab, int row) const {
    const testsupport::Screenshot pages = Shot(kPages);
    ClickAt(kFirstTabX + tab * kTabStep, kTabY);
    EXPECT_TRUE(Eventually([&] { return Alike(Shot(kPages), pages) < 1; }, testsupport::kRealWaitMs))
        << "the click after the restore changed nothing\n"
        << program->Output();
    ClickAt(kFirstCellX, kFirstCellY + (row - 1) * kRowHeight);
    const testsupport::Screenshot clicked = Shot(kWall);
    Xdotool("key Right");
    EXPECT_TRUE(Eventually([&] { return Alike(Shot(kWall), clicked) < 1; }, testsupport::kRealWaitMs))
        << "the key after the restore changed nothing\n"
        << program->Output();
  }
  void Restore(const Way& way) const {
    const std::string id = std::to_string(console.window);
    if (way.command) {
      Xdotool(std::string(way.command) + " " + id);
    } else if (way.keys) {
      Xdotool(way.keys);
    } else {
      // openbox lists its windows, the iconified ones too, in the menu a middle click on the root
      // opens; the console's is the first.
      const auto corner = [&] { return testsupport::GrabArea(server.Name(), 4, 4, 80, 20).pixels; };
      const std::vector<std::uint32_t> root = corner();
      Xdotool("mousemove 3 3 click 2");
      EXPECT_TRUE(Eventually([&] { return corner() != root; }, testsupport::kRealWaitMs)) << "the manager's menu did not open";
      Xdotool("key Down Return");
    }
  }

  Caption caption{server, GetParam().managed};
};

TEST_P(MinimiseRestoreRealProgram, TheCaptionsMinimiseNeverLosesTheConsole) {
  const std::string name = RowName({GetParam(), 0});
  if (!GetParam().managed) {
    // Nobody could give an iconified window back: the minimise leaves the console shown and working.
    ClickMinimise();
    ClickAndKeyAnswer(0, 2);
    EXPECT_TRUE(Holds(false));
    EXPECT_EQ(Hold().state, 0) << "iconified with nobody to restore it";
  } else {
    int tab = 0;
    for (const Way& way : kWays) {
      SCOPED_TRACE(way.what);
      const testsupport::Screenshot unclicked = Shot(kWall);
      ClickAt(kFirstCellX, kFirstCellY);
      const testsupport::Screenshot before = AnsweredClick(unclicked);
      testsupport::SaveScreenshot(before, "app/minimise-" + name + "-before.png");
      ClickMinimise();
      ASSERT_TRUE(Holds(true)) << "after the caption's minimise\n" << program->Output();
      Restore(way);
      ASSERT_TRUE(Holds(false)) << "after the restore\n" << program->Output();
      const testsupport::Screenshot after = PaintedAs(before);
      testsupport::SaveScreenshot(after, "app/minimise-" + name + "-after.png");
      EXPECT_GT(Alike(before, after), kAlike) << "the console's pixels after the restore";
      ClickAndKeyAnswer(tab, tab + 2);
      // The caption's other buttons answer at the first click too.
      if (tab == 0) EXPECT_TRUE(caption.Drags(console)) << program->Output();
      else EXPECT_TRUE(caption.Maximises(console)) << program->Output();
      tab = 1 - tab;
    }
    ClickMinimise();
    ASSERT_TRUE(Holds(true));
  }

  // A request to end is answered as ever, minimised or not.
  const SigtermEnd end = EndOnSigterm(*program, kPromptEndMs * 4);
  ASSERT_TRUE(end.ended) << program->Output();
  EXPECT_LT(end.OwnMs(), kPromptEndMs);
  ASSERT_TRUE(program->WaitEnd(kPromptEndMs));
  EXPECT_TRUE(WIFEXITED(program->Status()) && WEXITSTATUS(program->Status()) == 0) << Describe(program->Status());
}

// After a minimise and a restore the caption shows its buttons as they are, none lit where the
// pointer no longer is, and the close box ends the program.
TEST_P(MinimiseRestoreRealProgram, TheRestoredCaptionShowsItsButtonsAsTheyAreAndItsCloseBoxEnds) {
  if (!GetParam().managed) GTEST_SKIP() << "nobody gives an iconified window back";
  const auto buttons = [&] {
    return testsupport::GrabArea(server.Name(), console.x + console.width - 80, console.y, 80, 2 * kMinimiseY).pixels;
  };
  Rest();
  std::vector<std::uint32_t> unlit;
  ASSERT_TRUE(Eventually([&] { return !(unlit = buttons()).empty(); }, testsupport::kRealWaitMs));
  ClickMinimise();
  ASSERT_TRUE(Holds(true)) << program->Output();
  Xdotool("mousemove 2 2");
  Restore(kWays[0]);
  ASSERT_TRUE(Holds(false)) << program->Output();
  EXPECT_TRUE(Eventually([&] { return buttons() == unlit; }, testsupport::kRealWaitMs))
      << "a caption button is drawn otherwise than before the minimise, the pointer far from it";
  EXPECT_TRUE(caption.Closes(console, *program));
}

INSTANTIATE_TEST_SUITE_P(Desktops, MinimiseRestoreRealProgram,
                         ::testing::Values(Row{1, false}, Row{1, true}, Row{2, false}, Row{2, true}, Row{3, false},
                                           Row{3, true}),
                         RowName);

}  // namespace minimise
}  // namespace
