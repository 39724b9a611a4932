// The caption each console draws itself, after each way into and out of its menu bar, on an X
// server of the test's own, under a window manager and without one: the drag, the maximise and the
// minimise answer at the first click after any of them, and the close box ends the program with
// status 0. Every row walks all the ways, in an order of its own, so that the close box follows a
// different way in each.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/CaptionButtons.h"
#include "tests/app/RealProgram.h"
#include "tests/support/X11.h"

namespace {
namespace menubar {

using namespace realprogram;

struct Row {
  int softwareType;  // 1 the grid console, 2 the splicing console, 3 the hybrid-matrix console
  bool managed;
  int first;  // the way the row begins with
};

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  const char* console[] = {"", "Grid", "Splicing", "Hybrid"};
  return std::string(console[info.param.softwareType]) +
         (info.param.managed ? "UnderAWindowManager" : "WithoutAWindowManager");
}

// Every console's menu bar: 文件, 系统配置 and 帮助, one row below the caption; 系统配置's first
// command opens the communication settings.
constexpr int kBarY = 32, kFileX = 22, kSettingX = 72, kHelpX = 120, kBarEmptyX = 400;
constexpr int kFirstItemDy = 16;
// A button of the page each console shows first that opens a dialog: the grid console's
// communication settings, the others' timing settings.
constexpr int kGridDialogX = 93, kDialogX = 487, kDialogY = 150;

class CaptionAfterTheMenuBar : public ::testing::TestWithParam<Row>, protected ConsoleOnItsServer {
 protected:
  void SetUp() override { VW_START_CONSOLE("caption-menu", GetParam().softwareType, GetParam().managed); }
  void TearDown() override { EndConsole(); }

  // A window of the program beside the console (a menu's popup, a dialog), once it shows, or its
  // going once it has gone.
  bool Beside(Geometry& other) const { return AwaitWindowBeside(server.Name(), console, other); }
  bool Alone() const {
    return Eventually([this] { return ShownWindows(server.Name()).size() == 1; }, testsupport::kRealWaitMs);
  }

  struct Way {
    const char* what;
    std::function<::testing::AssertionResult()> go;
  };
  ::testing::AssertionResult Opened(int x) const {
    caption.ClickAt(console, x, kBarY);
    Geometry popup;
    if (!Beside(popup)) return ::testing::AssertionFailure() << "the menu did not open";
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult Closed() const {
    if (!Alone()) return ::testing::AssertionFailure() << "a window of the menu stayed open";
    return ::testing::AssertionSuccess();
  }
  std::vector<Way> Ways() {
        return {
        {"a click on the bar's empty part", [this] { caption.ClickAt(console, kBarEmptyX, kBarY); return Closed(); }},
        {"系统配置 opened and closed by a second click",
         [this] {
           if (auto r = Opened(kSettingX); !r) return r;
           caption.ClickAt(console, kSettingX, kBarY);
           return Closed();
         }},
        {"文件 opened and closed by Escape",
         [this] {
           if (auto r = Opened(kFileX); !r) return r;
           caption.Xdotool("key Escape");
           return Closed();
         }},
        {"帮助 opened and closed by a click elsewhere (the status bar)",
         [this] {
           if (auto r = Opened(kHelpX); !r) return r;
           caption.ClickAt(console, 600, console.height - 10);
           return Closed();
         }},
        {"F10 in and out", [this] { caption.Xdotool("key F10 key F10"); return Closed(); }},
        {"Alt in and out", [this] { caption.Xdotool("key alt key alt"); return Closed(); }},
        {"the keyboard's arrows through the bar, Escape out",
         [this] {
           caption.Xdotool("key F10 key Down");
           Geometry popup;
           if (!Beside(popup)) return ::testing::AssertionFailure() << "Down opened no menu";
           caption.Xdotool("key Right key Escape key Escape");
           return Closed();
         }},
        {"a command chosen (系统配置 → 通讯设置)",
         [this] {
           if (auto r = Opened(kSettingX); !r) return r;
           caption.ClickAt(console, kSettingX + 10, kBarY + kFirstItemDy);
           return Closed();
         }},
        {"a dialog's window menu opened on its caption and closed by Escape, the dialog by its close box",
         [this] {
           const bool grid = GetParam().softwareType == 1;
           caption.ClickAt(console, grid ? kGridDialogX : kDialogX, kDialogY);
           Geometry dialog;
           if (!Beside(dialog)) return ::testing::AssertionFailure() << "the page's button opened no dialog";
           caption.Xdotool("mousemove " + std::to_string(dialog.x + dialog.width / 2) + " " +
                           std::to_string(dialog.y + kCaptionY) + " click 3");
           if (!Eventually([this] { return ShownWindows(server.Name()).size() == 3; }, testsupport::kRealWaitMs))
             return ::testing::AssertionFailure() << "no window menu opened on the dialog's caption";
           caption.Xdotool("key Escape");
           if (!Eventually([this] { return ShownWindows(server.Name()).size() == 2; }, testsupport::kRealWaitMs))
             return ::testing::AssertionFailure() << "Escape left the window menu open";
           caption.ClickAt(dialog, dialog.width - kCloseFromRight, kCaptionY + 1);
           if (!Alone()) return ::testing::AssertionFailure() << "the dialog's close box left it standing";
           return ::testing::AssertionSuccess();
         }},
    };
  }

  Caption caption{server, GetParam().managed};
};

TEST_P(CaptionAfterTheMenuBar, EveryCaptionButtonAnswersAfterEveryWayOut) {
  const std::vector<Way> ways = Ways();
  for (std::size_t i = 0; i < ways.size(); ++i) {
    const Way& way = ways[(static_cast<std::size_t>(GetParam().first) + i) % ways.size()];
    SCOPED_TRACE(way.what);
    ASSERT_TRUE(way.go()) << program->Output();
    switch (i % 3) {
      case 0: ASSERT_TRUE(caption.Drags(console)) << program->Output(); break;
      case 1: ASSERT_TRUE(caption.Maximises(console)) << program->Output(); break;
      default: ASSERT_TRUE(caption.Minimises(console)) << program->Output(); break;
    }
  }
  // The close box after one more way, the one each row begins with.
  const Way& last = ways[static_cast<std::size_t>(GetParam().first)];
  SCOPED_TRACE(last.what);
  ASSERT_TRUE(last.go());
  EXPECT_TRUE(caption.Closes(console, *program));
}

INSTANTIATE_TEST_SUITE_P(Desktops, CaptionAfterTheMenuBar,
                         ::testing::Values(Row{1, false, 0}, Row{1, true, 1}, Row{2, false, 2}, Row{2, true, 3},
                                           Row{3, false, 4}, Row{3, true, 8}),
                         RowName);

}  // namespace menubar
}  // namespace
