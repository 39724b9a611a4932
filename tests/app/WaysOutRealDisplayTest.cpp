// The ways out of a settings window in the real program, on an X server of its own, driven by real
// clicks and keys, its wall a loopback listener standing for the network bridge: what the operator
// changed and then left by Cancel, Escape or the close box reaches neither the next connect nor
// "cfg.ini", and a picture imported and then left by Close or the close box is not copied by a
// later untouched OK. What the edits reached before the way out goes back too: a wiring cell left
// in its editor, a link connected from the settings shown. And a resize confirmed routes the linked
// splice as a restart on the same file does. After a make typed and left, a disconnect of the
// serial ports shown and cancelled, or a rename while the console picked another scene, the console
// answers as a restart on the same file would, keeping what the operator did in the console itself.
// A window left standing open with edits reaches the console through no other window's way out,
// and a wall confirmed smaller clips the selection into it.
// The file keeps every byte and the wall hears nothing it was not meant to.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/Display.h"
#include "platform/net/Tcp.h"
#include "tests/app/RealProgram.h"
#include "tests/support/Artifacts.h"
#include "tests/support/X11.h"

namespace {

using namespace realprogram;
using testsupport::Shell;
using testsupport::XServer;
using ::testing::HasSubstr;

// Where the grid console's controls lie in its client area on this server (its client area in its
// window, below the skin's caption and the menu bar, inside the frame, is the program's: kClientX).
constexpr int kCommSettingsX = 90, kSpliceSettingsX = 226, kMatrixSettingsX = 362, kSettingsButtonsY = 109;
// The link page's tab, its connect and disconnect buttons, and the settings page's tab. The buttons
// are pressed near their top, which a dialog centred on the screen leaves uncovered.
constexpr int kLinkTabX = 40, kSettingsTabX = 110, kTabsY = 31;
constexpr int kConnectX = 105, kDisconnectX = 277, kLinkButtonsY = 95;
// The wall's cells (right of and below its headers), the matrix input list's arrow, the splice and
// power-on buttons, and the status bar's panel that names the link.
struct Area {
  int x, y, width, height;
};
constexpr Area kWallCells{19, 189, 728, 294}, kLinkStatus{2, 652, 324, 16};
constexpr int kInputArrowX = 963, kInputArrowY = 228, kSwitchOnX = 816, kSwitchOnY = 358;
// The matrix linkage box, the standby button beside power-on, and the label that names the matrix's
// make.
constexpr int kLinkageX = 866, kLinkageY = 251, kStandbyX = 923;
constexpr Area kModelLabel{765, 258, 84, 24};
// The scene group: the scene list's arrow and the recall button (the rename's is the program's).
constexpr int kSceneArrowX = 963, kSceneArrowY = 413, kRecallX = 923, kRecallY = 445;

// A dialog's controls, from the bottom right of its client area, which lies inside the frame (kFrame).
struct FromCorner {
  int right, bottom;
};
// The communication settings: the serial link's choice, the bridge's port, OK and Cancel.
constexpr FromCorner kSerialChoice{440 - 39, 392 - 38}, kBridgePort{440 - 348, 392 - 303}, kCommOk{440 - 296, 22},
    kCommCancel{440 - 388, 22};
// The grid console's splicing settings: the rows' and the columns' lists, the picture import, OK and
// Close.
constexpr FromCorner kRows{400 - 126, 235 - 60}, kColumns{400 - 232, 235 - 60}, kImport{400 - 338, 235 - 98},
    kSpliceOk{400 - 338, 235 - 169}, kSpliceClose{400 - 338, 235 - 207};
// The administrator's login button.
constexpr FromCorner kLogin{290 - 74, 160 - 94};
// The matrix configuration: the arrow of the wiring grids' chooser and its VGA item, the VGA
// wiring's cell of row 2, column 2, OK, the HDMI make's text and Close.
constexpr FromCorner kGridChooser{684 - 545, 480 - 39}, kVgaItem{684 - 469, 480 - 71}, kVgaCell{684 - 376, 480 - 156},
    kMatrixOk{684 - 516, 480 - 454}, kHdmiMake{684 - 148, 480 - 130}, kMatrixClose{684 - 628, 480 - 454};
// The scene rename: the name box and OK.
constexpr FromCorner kSceneName{300 - 150, 112 - 46}, kRenameOk{300 - 147, 112 - 86};

// The console's third tab and the timing button on it, pressed near its top.
constexpr int kOtherTabX = 165, kTimingX = 483, kTimingY = 90;
// The matrix configuration's tab of the input counts, and the VGA matrix's count on it.
constexpr FromCorner kInputCountsTab{684 - 179, 480 - 205}, kVgaInputCount{684 - 189, 480 - 268};

// The linked splice: matrix linkage on, the VGA signal, and a VGA matrix whose routing frame is
// 96 id 01 06 A3 output input output input sum.
constexpr const char* kLinkedVga = "linkage=1\nsignalindex=1\nvgamux=2\n";

// The VGA matrix wired by hand: screen k of the wall (row by row from 0) on output first + k.
std::string VgaWiring(int first) {
  std::string wiring = "[VGAmux]\nVGAcustomer mux=1\n";
  for (int key = 0; key < 9; ++key) wiring += std::to_string(key) + "=" + std::to_string(first + key) + "\n";
  return wiring;
}

class Hand {
 public:
  Hand(std::string display, Geometry console) : display_(std::move(display)), console_(console) {}

  void Xdotool(const std::string& command) const { Shell("DISPLAY=" + display_ + " xdotool " + command); }
  void ClickConsole(int x, int y) const {
    Xdotool("mousemove " + std::to_string(console_.x + kClientX + x) + " " + std::to_string(console_.y + kClientY + y) +
            " click 1");
  }
  // A press at one point of the console's client area, dragged to another and released there.
  void DragConsole(int x, int y, int toX, int toY) const {
    const auto at = [this](int cx, int cy) {
      return std::to_string(console_.x + kClientX + cx) + " " + std::to_string(console_.y + kClientY + cy);
    };
    Xdotool("mousemove " + at(x, y) + " mousedown 1 sleep 0.2 mousemove " + at(toX, toY) + " sleep 0.2 mouseup 1");
  }
  void ClickDialog(const Geometry& d, FromCorner at) const {
    Xdotool("mousemove " + std::to_string(d.x + d.width - kFrame - at.right) + " " +
            std::to_string(d.y + d.height - kFrame - at.bottom) + " click 1");
  }
  // The close box the program's own frame draws in a window's top right corner.
  void CloseBox(const Geometry& d) const {
    Xdotool("mousemove " + std::to_string(d.x + d.width - 14) + " " + std::to_string(d.y + 14) + " click 1");
  }
  // A window dragged by its caption until its top left corner lies at `x`, `y`, as the operator moves
  // a window out of the way.
  void DragCaption(const Geometry& d, int x, int y) const {
    Xdotool("mousemove " + std::to_string(d.x + 60) + " " + std::to_string(d.y + 14) +
            " mousedown 1 sleep 0.2 mousemove " + std::to_string(x + 60) + " " + std::to_string(y + 14) +
            " sleep 0.2 mouseup 1");
  }
  // Where a window of the program lies now, once it lies at `x`, `y`.
  bool MovedTo(Geometry& d, int x, int y) const {
    return Eventually(
        [&] {
          for (const Geometry& g : ShownWindows(display_))
            if (g.window == d.window && g.x == x && g.y == y) {
              d = g;
              return true;
            }
          return false;
        },
        testsupport::kRealWaitMs);
  }
  // A window that lies behind the console brought back to the front, as a desktop's window list
  // does: a dialog not kept on top falls behind the console once the console is clicked.
  void Raise(const Geometry& d) const { Xdotool("windowraise " + std::to_string(d.window)); }
  // The program's windows other than the console, once there are `count` windows in all.
  bool Windows(std::size_t count, std::vector<Geometry>& others) const {
    return Eventually(
        [&] {
          const std::vector<Geometry> shown = ShownWindows(display_);
          if (shown.size() != count) return false;
          others.clear();
          for (const Geometry& g : shown)
            if (g.window != console_.window) others.push_back(g);
          return true;
        },
        testsupport::kRealWaitMs);
  }
  // The one dialog the console opened.
  bool Dialog(Geometry& dialog) const {
    std::vector<Geometry> others;
    if (!Windows(2, others)) return false;
    dialog = others[0];
    return true;
  }
  // The dialogs are gone: the console stands alone.
  bool Alone() const {
    std::vector<Geometry> others;
    return Windows(1, others);
  }

 private:
  std::string display_;
  Geometry console_;
};

void SaveScreen(const std::string& display, const std::string& name) {
  testsupport::Screenshot shot;
  testsupport::ParseXwd(Shell("DISPLAY=" + display + " xwd -root -silent"), shot);
  if (shot.width > 0)
    platform::WritePng(testsupport::ArtifactPath("ways-out/" + name + ".png"), shot.pixels.data(), shot.width,
                       shot.height, shot.width);
}

// The grid console on an X server of the test's own, linked at its start to the bridge.
class WaysOutOfARealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = MissingTools({"Xvfb", "xdotool", "xwd"}); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(server.Start(true), "");
    ASSERT_TRUE(bridge.Listen());
  }

  void TearDown() override {
    End();
    if (!exe.empty()) fs::remove_all(exe.parent_path());
  }

  // The grid console on the bridge, linked at its start, with more lines of [config] and of
  // [setting] and more sections after them; the lines end as the program's own files end them.
  std::string Config(const std::string& config = "", const std::string& setting = "",
                     const std::string& sections = "") const {
    const std::string text = "[config]\nsoftwareChooseMode=1\nsoftwareType=1\n" + config +
                             "[setting]\nserialCtrl=0\nIPAddress=127.0.0.1\nPort=" + std::to_string(bridge.Port()) +
                             "\nauto open port=1\n" + setting + sections;
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
  }

  // Starts the program on `config`, or without one on the file the last run left (a restart), and
  // waits for its link and its console.
  void Start(const std::string& config = {}) {
    if (exe.empty()) exe = ProgramIn("ways-out", config);
    if (!config.empty()) std::ofstream(Cfg(), std::ios::binary) << config;
    program = std::make_unique<Process>(std::vector<std::string>{exe.string()}, ProgramEnvironment(server.Name()));
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(bridge.Accept(wall, kStartMs)) << program->Output();
    ASSERT_TRUE(Eventually([&] { return (console = ConsoleWindow(server.Name())).width > 900; }, kStartMs))
        << program->Output();
    hand = Hand(server.Name(), console);
  }

  // Ends the program as the desktop asks it to; it ends promptly and cleanly.
  void End() {
    if (!program) return;
    program->Signal(SIGTERM);
    EXPECT_TRUE(program->WaitEnd(kPromptEndMs));
    EXPECT_EQ(program->Output().find("Sanitizer"), std::string::npos) << program->Output();
    program.reset();
  }

  fs::path Cfg() const { return exe.parent_path() / "cfg.ini"; }

  // The administrator logged in with the default password: the login tells so and closes.
  void LogIn() {
    hand.ClickConsole(kAdministratorX, kSettingsButtonsY);
    Geometry login;
    ASSERT_TRUE(hand.Dialog(login)) << program->Output();
    hand.Xdotool("type 5807");
    hand.ClickDialog(login, kLogin);
    std::vector<Geometry> others;
    ASSERT_TRUE(hand.Windows(3, others)) << "no message from the login";
    hand.Xdotool("key Return");
    ASSERT_TRUE(hand.Alone()) << "the login stayed open";
  }

  // An item of a console's list, dropped down by its arrow and moved `down` items from the one shown.
  void PickInList(int arrowX, int arrowY, int down) {
    hand.ClickConsole(arrowX, arrowY);
    std::string keys = "key";
    for (int i = 0; i < down; ++i) keys += " Down";
    hand.Xdotool(keys + " Return");
  }

  // The matrix input the splice routes, picked from the first input, which a start shows.
  void ChooseInput(int input) { PickInList(kInputArrowX, kInputArrowY, input - 1); }

  // The screen of `row` and `column` (from 1) of a wall of `rows` x `columns` selected.
  void SelectScreen(int row, int column, int rows, int columns) {
    hand.ClickConsole(kWallCells.x + (2 * column - 1) * kWallCells.width / (2 * columns),
                      kWallCells.y + (2 * row - 1) * kWallCells.height / (2 * rows));
  }

  // The screens from `row`, `column` to `toRow`, `toColumn` (from 1) selected by a drag.
  void SelectScreens(int row, int column, int toRow, int toColumn, int rows, int columns) {
    const auto x = [&](int c) { return kWallCells.x + (2 * c - 1) * kWallCells.width / (2 * columns); };
    const auto y = [&](int r) { return kWallCells.y + (2 * r - 1) * kWallCells.height / (2 * rows); };
    hand.DragConsole(x(column), y(row), x(toColumn), y(toRow));
  }

  // The timing window opened from the console while `standing` stands open, and closed by its close
  // box untouched: a way out of a window that changed nothing, which the console answers by
  // applying what is stored. `standing` stays on top of the console and of the timing window, which
  // opens in the middle of the screen: it is moved down out of their way first, and back after.
  void OpenTheTimingWindowAndCloseItUntouched(Geometry& standing, const std::string& name) {
    const Geometry at = standing;
    constexpr int kBelowTheTimingWindow = 530;
    hand.DragCaption(standing, at.x, kBelowTheTimingWindow);
    ASSERT_TRUE(hand.MovedTo(standing, at.x, kBelowTheTimingWindow)) << "the window did not move out of the way";
    hand.ClickConsole(kOtherTabX, kTabsY);
    hand.ClickConsole(kTimingX, kTimingY);
    std::vector<Geometry> others;
    ASSERT_TRUE(hand.Windows(3, others)) << "no timing window " << program->Output();
    const Geometry timing = others[0].window == standing.window ? others[1] : others[0];
    SaveScreen(server.Name(), "timing-window-beside-" + name);
    hand.CloseBox(timing);
    ASSERT_TRUE(hand.Windows(2, others)) << "the timing window stayed open";
    ASSERT_EQ(others[0].window, standing.window) << "the window left standing closed";
    hand.ClickConsole(kSettingsTabX, kTabsY);
    hand.DragCaption(standing, at.x, at.y);
    ASSERT_TRUE(hand.MovedTo(standing, at.x, at.y)) << "the window did not move back";
  }

  // The splice of that screen: what the bridge hears.
  std::string Splice(int row, int column, int rows, int columns) {
    SelectScreen(row, column, rows, columns);
    hand.ClickConsole(kSpliceX, kSpliceY);
    // The screen's frame and the matrix's routing frame, the second after the matrix's delay.
    return Heard(wall, 6 + 10);
  }

  // A part of the console's client area as the server shows it.
  std::vector<std::uint32_t> Shown(Area area) const {
    const testsupport::Screenshot shot = testsupport::GrabScreen(server.Name());
    const int left = console.x + kClientX + area.x, top = console.y + kClientY + area.y;
    std::vector<std::uint32_t> pixels;
    if (left < 0 || top < 0 || left + area.width > shot.width || top + area.height > shot.height) return pixels;
    for (int y = top; y < top + area.height; ++y)
      for (int x = left; x < left + area.width; ++x) pixels.push_back(shot.At(x, y));
    return pixels;
  }

  // The status bar's panel that names the link.
  std::vector<std::uint32_t> LinkStatus() const { return Shown(kLinkStatus); }

  XServer server;
  platform::TcpListener bridge;
  fs::path exe;
  std::unique_ptr<Process> program;
  platform::TcpConnection wall;
  Geometry console;
  Hand hand{"", {}};
};

TEST_F(WaysOutOfARealWindow, WhatWasLeftReachesNeitherTheLinkNorTheFile) {
  platform::TcpListener left;
  ASSERT_TRUE(left.Listen());
  const std::string config = Config();
  ASSERT_NO_FATAL_FAILURE(Start(config));
  const fs::path logo = exe.parent_path() / "clogo.jpg";

  // The communication settings: the serial link ticked and another bridge port typed, then left.
  const std::vector<std::pair<const char*, std::function<void(const Geometry&)>>> waysOut = {
      {"Cancel", [&](const Geometry& d) { hand.ClickDialog(d, kCommCancel); }},
      {"Escape", [&](const Geometry&) { hand.Xdotool("key Escape"); }},
      {"close box", [&](const Geometry& d) { hand.CloseBox(d); }},
  };
  for (const auto& [name, leave] : waysOut) {
    SCOPED_TRACE(name);
    hand.ClickConsole(kCommSettingsX, kSettingsButtonsY);
    Geometry dialog;
    ASSERT_TRUE(hand.Dialog(dialog)) << program->Output();
    hand.ClickDialog(dialog, kBridgePort);
    hand.Xdotool("key End shift+Home");
    hand.Xdotool("type " + std::to_string(left.Port()));
    hand.ClickDialog(dialog, kSerialChoice);
    SaveScreen(server.Name(), std::string("comm-settings-changed-") + name);
    leave(dialog);
    ASSERT_TRUE(hand.Alone()) << "the window stayed open";
    EXPECT_EQ(Slurp(Cfg()), config);

    // The next connect goes where the stored link goes.
    hand.ClickConsole(kLinkTabX, kTabsY);
    hand.ClickConsole(kDisconnectX, kLinkButtonsY);
    EXPECT_TRUE(Eventually([&] { return wall.PeerGone(); }, testsupport::kRealWaitMs)) << "no disconnect";
    hand.ClickConsole(kConnectX, kLinkButtonsY);
    platform::TcpConnection next;
    EXPECT_TRUE(bridge.Accept(next, testsupport::kRealWaitMs)) << "the next connect missed the stored link";
    platform::TcpConnection wrong;
    EXPECT_FALSE(left.Accept(wrong, 100)) << "the next connect went to the link left";
    wall = std::move(next);
    hand.ClickConsole(kSettingsTabX, kTabsY);
    SaveScreen(server.Name(), std::string("comm-settings-left-") + name);
  }
  // Shown again, confirmed untouched: nothing stored.
  hand.ClickConsole(kCommSettingsX, kSettingsButtonsY);
  Geometry dialog;
  ASSERT_TRUE(hand.Dialog(dialog)) << program->Output();
  hand.ClickDialog(dialog, kCommOk);
  ASSERT_TRUE(hand.Alone());
  EXPECT_EQ(Slurp(Cfg()), config);

  // The splicing settings: a picture imported, then left by Close or the close box; OK untouched.
  const std::string picture = (exe.parent_path() / "imported.png").string();
  {
    const std::vector<std::uint32_t> pixels(40 * 30, 0x2080C0);
    ASSERT_TRUE(platform::WritePng(picture, pixels.data(), 40, 30, 40));
  }
  const std::vector<std::pair<const char*, FromCorner>> closes = {{"Close", kSpliceClose}, {"close box", {-1, -1}}};
  for (const auto& [name, close] : closes) {
    SCOPED_TRACE(name);
    hand.ClickConsole(kSpliceSettingsX, kSettingsButtonsY);
    ASSERT_TRUE(hand.Dialog(dialog)) << program->Output();
    hand.ClickDialog(dialog, kImport);
    std::vector<Geometry> others;
    ASSERT_TRUE(hand.Windows(3, others)) << "no picture dialog";
    // The name box holds the name the dialog last took.
    hand.Xdotool("key End shift+Home");
    hand.Xdotool("type '" + picture + "'");
    hand.Xdotool("key Return");
    ASSERT_TRUE(hand.Windows(2, others)) << "the picture dialog stayed";
    SaveScreen(server.Name(), std::string("splice-settings-imported-") + name);
    if (close.right < 0)
      hand.CloseBox(dialog);
    else
      hand.ClickDialog(dialog, close);
    ASSERT_TRUE(hand.Alone()) << "the window stayed open";
    hand.ClickConsole(kSpliceSettingsX, kSettingsButtonsY);
    ASSERT_TRUE(hand.Dialog(dialog)) << program->Output();
    SaveScreen(server.Name(), std::string("splice-settings-reopened-") + name);
    hand.ClickDialog(dialog, kSpliceOk);
    ASSERT_TRUE(hand.Alone());
    EXPECT_FALSE(fs::exists(logo)) << "an untouched OK copied the picture left";
    EXPECT_EQ(Slurp(Cfg()), config);
  }
  EXPECT_EQ(Heard(wall, 0, 200), "") << "the wall heard something";
}

// A wiring cell typed and entered, its editor left open as the window is left by the close box or
// the desktop's close (WM_DELETE_WINDOW): shown again and confirmed untouched, the window stores
// nothing, and the linked splice of that screen routes the output stored.
TEST_F(WaysOutOfARealWindow, AWiringCellLeftInItsEditorIsNeitherStoredNorRouted) {
  // The VGA matrix wired one to one on a 3 x 3 wall; the splice routes input 5.
  const std::string config = Config("row=3\ncol=3\n", kLinkedVga, VgaWiring(1));
  ASSERT_NO_FATAL_FAILURE(Start(config));
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ChooseInput(5);
  // Row 2, column 2: the wall's screen 4, on output 5.
  const std::string stored = Splice(2, 2, 3, 3);
  EXPECT_THAT(stored, HasSubstr("96 01 01 06 A3 04 04 04 04 51"));

  const std::vector<std::pair<const char*, std::function<void(const Geometry&)>>> waysOut = {
      {"close box", [&](const Geometry& d) { hand.CloseBox(d); }},
      {"desktop's close",
       [&](const Geometry& d) { EXPECT_TRUE(testsupport::AskWindowToClose(server.Name(), d.window)); }},
  };
  for (const auto& [name, leave] : waysOut) {
    SCOPED_TRACE(name);
    hand.ClickConsole(kMatrixSettingsX, kSettingsButtonsY);
    Geometry dialog;
    ASSERT_TRUE(hand.Dialog(dialog)) << program->Output();
    hand.ClickDialog(dialog, kGridChooser);
    hand.ClickDialog(dialog, kVgaItem);
    hand.ClickDialog(dialog, kVgaCell);
    hand.Xdotool("type 9");
    hand.Xdotool("key Return");
    SaveScreen(server.Name(), std::string("wiring-cell-typed-") + name);
    leave(dialog);
    ASSERT_TRUE(hand.Alone()) << "the window stayed open";
    EXPECT_EQ(Slurp(Cfg()), config);

    hand.ClickConsole(kMatrixSettingsX, kSettingsButtonsY);
    ASSERT_TRUE(hand.Dialog(dialog)) << program->Output();
    SaveScreen(server.Name(), std::string("wiring-reopened-") + name);
    hand.ClickDialog(dialog, kMatrixOk);
    ASSERT_TRUE(hand.Alone());
    EXPECT_EQ(Slurp(Cfg()), config) << "the untouched OK stored what was left in the cell's editor";
    EXPECT_EQ(Splice(2, 2, 3, 3), stored);
  }
}

// A resize confirmed in the splicing settings routes the linked splice by the wiring stored for the
// new wall at once, as a restart on the same file does: the VGA matrix wired by hand on a 3 x 3
// wall, resized to 2 x 4.
TEST_F(WaysOutOfARealWindow, AResizeRoutesTheLinkedSpliceAsARestartOnTheSameFileDoes) {
  ASSERT_NO_FATAL_FAILURE(Start(Config("row=3\ncol=3\n", kLinkedVga, VgaWiring(11))));
  ChooseInput(5);
  hand.ClickConsole(kSpliceSettingsX, kSettingsButtonsY);
  Geometry dialog;
  ASSERT_TRUE(hand.Dialog(dialog)) << program->Output();
  // Each list dropped down and moved one item from the 3 it shows.
  hand.ClickDialog(dialog, kRows);
  hand.Xdotool("key Up Return");
  hand.ClickDialog(dialog, kColumns);
  hand.Xdotool("key Down Return");
  SaveScreen(server.Name(), "resized-to-2x4");
  hand.ClickDialog(dialog, kSpliceOk);
  ASSERT_TRUE(hand.Alone());
  EXPECT_EQ(Slurp(Cfg()), Config("row=2\ncol=4\n", kLinkedVga, VgaWiring(11)));
  EXPECT_EQ(Heard(wall, 0, 200), "") << "the resize sent something";

  // Column 1 of row 2: the new wall's screen 4, on output 15.
  const std::string inOneRun = Splice(2, 1, 2, 4);
  EXPECT_THAT(inOneRun, HasSubstr("96 01 01 06 A3 0E 04 0E 04 65"));
  End();
  ASSERT_NO_FATAL_FAILURE(Start());
  ChooseInput(5);
  EXPECT_EQ(Splice(2, 1, 2, 4), inOneRun);
}

// The console's disconnect and connect while the communication settings show another bridge's port
// take the link there, as the live controls make them; Cancel opens it again on the stored bridge,
// which the status bar names, and what the console sends next reaches that bridge alone.
TEST_F(WaysOutOfARealWindow, CancelPutsALinkConnectedFromTheSettingsShownBackOnTheStoredBridge) {
  platform::TcpListener edited;
  ASSERT_TRUE(edited.Listen());
  const std::string config = Config();
  ASSERT_NO_FATAL_FAILURE(Start(config));
  hand.ClickConsole(kCommSettingsX, kSettingsButtonsY);
  Geometry dialog;
  ASSERT_TRUE(hand.Dialog(dialog)) << program->Output();
  const std::vector<std::uint32_t> storedStatus = LinkStatus();
  ASSERT_FALSE(storedStatus.empty());
  hand.ClickDialog(dialog, kBridgePort);
  hand.Xdotool("key End shift+Home");
  hand.Xdotool("type " + std::to_string(edited.Port()));

  hand.ClickConsole(kLinkTabX, kTabsY);
  hand.ClickConsole(kDisconnectX, kLinkButtonsY);
  ASSERT_TRUE(Eventually([&] { return wall.PeerGone(); }, testsupport::kRealWaitMs)) << "no disconnect";
  hand.ClickConsole(kConnectX, kLinkButtonsY);
  platform::TcpConnection onEdited;
  ASSERT_TRUE(edited.Accept(onEdited, testsupport::kRealWaitMs)) << "the connect missed the port shown";
  EXPECT_TRUE(Eventually([&] { return LinkStatus() != storedStatus; }, testsupport::kRealWaitMs))
      << "the status bar's panel did not follow the link";
  SaveScreen(server.Name(), "link-connected-from-the-settings-shown");

  hand.ClickDialog(dialog, kCommCancel);
  ASSERT_TRUE(hand.Alone()) << "the window stayed open";
  platform::TcpConnection again;
  ASSERT_TRUE(bridge.Accept(again, testsupport::kRealWaitMs)) << "the link stayed on the bridge cancelled";
  wall = std::move(again);
  EXPECT_TRUE(Eventually([&] { return onEdited.PeerGone(); }, testsupport::kRealWaitMs))
      << "the link to the bridge cancelled stayed open";
  EXPECT_TRUE(Eventually([&] { return LinkStatus() == storedStatus; }, testsupport::kRealWaitMs))
      << "the status bar does not name the stored bridge";
  SaveScreen(server.Name(), "link-put-back");
  EXPECT_EQ(Slurp(Cfg()), config);

  hand.ClickConsole(kSwitchOnX, kSwitchOnY);
  EXPECT_EQ(Heard(wall, 6), "C6 00 FF 10 01 BB");
  EXPECT_EQ(Heard(onEdited, 0, 200), "") << "the bridge cancelled heard the console";
  platform::TcpConnection late;
  EXPECT_FALSE(edited.Accept(late, 0)) << "the bridge cancelled was connected again";
}

// A make typed into the matrix configuration and left by Close or the close box is no make of the
// console's, even once the linkage box, ticked again meanwhile, has shown it: the label names the
// stored make again and the standby of a screen is the standby, not the routing that make's
// matrix takes through the screens.
TEST_F(WaysOutOfARealWindow, AMakeTypedAndLeftIsNoMakeOfTheConsoles) {
  // HDMI linked to the matrix of the make stored as HDMI01.
  const std::string config = Config("", "linkage=1\nsignalindex=3\nhdmimux=9\n");
  ASSERT_NO_FATAL_FAILURE(Start(config));
  ASSERT_NO_FATAL_FAILURE(LogIn());
  const std::vector<std::uint32_t> storedMake = Shown(kModelLabel);
  ASSERT_FALSE(storedMake.empty());

  const std::vector<std::pair<const char*, std::function<void(const Geometry&)>>> waysOut = {
      {"Close", [&](const Geometry& d) { hand.ClickDialog(d, kMatrixClose); }},
      {"close box", [&](const Geometry& d) { hand.CloseBox(d); }},
  };
  for (const auto& [name, leave] : waysOut) {
    SCOPED_TRACE(name);
    hand.ClickConsole(kMatrixSettingsX, kSettingsButtonsY);
    Geometry dialog;
    ASSERT_TRUE(hand.Dialog(dialog)) << program->Output();
    hand.ClickDialog(dialog, kHdmiMake);
    hand.Xdotool("key End shift+Home");
    hand.Xdotool("type FST");
    // Unticked and ticked again: the box shows the make the configuration holds now.
    hand.ClickConsole(kLinkageX, kLinkageY);
    hand.ClickConsole(kLinkageX, kLinkageY);
    SaveScreen(server.Name(), std::string("make-typed-") + name);
    leave(dialog);
    ASSERT_TRUE(hand.Alone()) << "the window stayed open";
    EXPECT_EQ(Slurp(Cfg()), config);

    SelectScreen(1, 1, 3, 3);
    hand.ClickConsole(kStandbyX, kSwitchOnY);
    EXPECT_EQ(Heard(wall, 6), "C6 11 11 10 00 BB");
    EXPECT_TRUE(Eventually([&] { return Shown(kModelLabel) == storedMake; }, testsupport::kRealWaitMs))
        << "the label does not name the stored make";
    SaveScreen(server.Name(), std::string("make-left-") + name);
  }
}

// The console's disconnect while the communication settings show the serial link closes the
// serial ports, and the console shows the link closed; Cancel then leaves no link open behind it:
// the bridge stored, connected at the start, is closed and hears nothing of a splice.
TEST_F(WaysOutOfARealWindow, CancelLeavesNoLinkOpenBehindAConsoleThatShowsItClosed) {
  const std::string config = Config();
  ASSERT_NO_FATAL_FAILURE(Start(config));
  const std::vector<std::uint32_t> openStatus = LinkStatus();
  ASSERT_FALSE(openStatus.empty());
  hand.ClickConsole(kCommSettingsX, kSettingsButtonsY);
  Geometry dialog;
  ASSERT_TRUE(hand.Dialog(dialog)) << program->Output();
  hand.ClickDialog(dialog, kSerialChoice);
  hand.ClickConsole(kLinkTabX, kTabsY);
  hand.ClickConsole(kDisconnectX, kLinkButtonsY);
  ASSERT_TRUE(Eventually([&] { return LinkStatus() != openStatus; }, testsupport::kRealWaitMs))
      << "the console does not show the link closed";
  SaveScreen(server.Name(), "serial-ports-disconnected");
  hand.ClickDialog(dialog, kCommCancel);
  ASSERT_TRUE(hand.Alone()) << "the window stayed open";
  EXPECT_EQ(Slurp(Cfg()), config);

  SelectScreen(1, 1, 3, 3);
  hand.ClickConsole(kSpliceX, kSpliceY);
  // The end of the connection, or what reached the bridge through it.
  EXPECT_EQ(Heard(wall, 6), "") << "the splice reached the bridge";
  EXPECT_FALSE(wall.IsOpen()) << "the link stayed open behind the console";
  SaveScreen(server.Name(), "serial-ports-disconnected-cancelled");
}

// A scene renamed while the console's list moved on to another: the scene the dialog was opened on
// takes the name, and the console keeps the scene the operator picked since, which the recall
// then sends.
TEST_F(WaysOutOfARealWindow, ARenameKeepsTheScenePickedSinceItOpened) {
  const std::string config = Config();
  ASSERT_NO_FATAL_FAILURE(Start(config));
  // From scene 1, which a start on the VIDEO signal shows.
  PickInList(kSceneArrowX, kSceneArrowY, 1);
  hand.ClickConsole(kRenameX, kRenameY);
  Geometry dialog;
  ASSERT_TRUE(hand.Dialog(dialog)) << program->Output();
  PickInList(kSceneArrowX, kSceneArrowY, 3);
  hand.Raise(dialog);
  hand.ClickDialog(dialog, kSceneName);
  hand.Xdotool("key End shift+Home");
  hand.Xdotool("type Lobby");
  SaveScreen(server.Name(), "scene-renamed");
  hand.ClickDialog(dialog, kRenameOk);
  ASSERT_TRUE(hand.Alone()) << "the window stayed open";
  EXPECT_EQ(Slurp(Cfg()), config + "[scene]\r\nscene2=Lobby\r\n");

  hand.ClickConsole(kRecallX, kRecallY);
  EXPECT_EQ(Heard(wall, 6), "C6 11 FF 5A 05 BB");
  SaveScreen(server.Name(), "scene-recalled");
}

// The communication settings standing open with another bridge's port typed are no link of the
// console's: the way out of another window (the timing window, closed untouched) leaves the
// connection on the stored bridge, where power-on goes, and so does the Cancel that follows.
TEST_F(WaysOutOfARealWindow, ALinkEditedAndStandingOpenStaysOnTheStoredBridgeThroughAnotherWindowsWayOut) {
  platform::TcpListener typed;
  ASSERT_TRUE(typed.Listen());
  const std::string config = Config();
  ASSERT_NO_FATAL_FAILURE(Start(config));
  hand.ClickConsole(kCommSettingsX, kSettingsButtonsY);
  Geometry dialog;
  ASSERT_TRUE(hand.Dialog(dialog)) << program->Output();
  hand.ClickDialog(dialog, kBridgePort);
  hand.Xdotool("key End shift+Home");
  hand.Xdotool("type " + std::to_string(typed.Port()));
  ASSERT_NO_FATAL_FAILURE(OpenTheTimingWindowAndCloseItUntouched(dialog, "comm-settings"));

  platform::TcpConnection moved;
  EXPECT_FALSE(typed.Accept(moved, 500)) << "the timing window's way out connected the port typed and left standing";
  EXPECT_FALSE(wall.PeerGone()) << "the timing window's way out closed the stored link";
  hand.ClickConsole(kSwitchOnX, kSwitchOnY);
  EXPECT_EQ(Heard(wall, 6), "C6 00 FF 10 01 BB") << "power-on missed the stored bridge";
  EXPECT_EQ(Heard(moved, 0, 100), "") << "the bridge typed heard the console";

  hand.ClickDialog(dialog, kCommCancel);
  ASSERT_TRUE(hand.Alone()) << "the window stayed open";
  EXPECT_EQ(Slurp(Cfg()), config);
  platform::TcpConnection again;
  EXPECT_FALSE(bridge.Accept(again, 300)) << "Cancel dialled the stored bridge again";
  EXPECT_FALSE(wall.PeerGone()) << "Cancel closed the stored link";
  hand.ClickConsole(kSwitchOnX, kSwitchOnY);
  EXPECT_EQ(Heard(wall, 6), "C6 00 FF 10 01 BB") << "after Cancel, power-on missed the stored bridge";
  EXPECT_FALSE(typed.Accept(moved, 0)) << "the bridge typed was connected";
  SaveScreen(server.Name(), "link-standing-open-cancelled");
}

// An input count typed into the matrix configuration and left standing open is no count of the
// console's: the way out of another window (the timing window, closed untouched) keeps the input the
// operator picked, which the linked splice routes once the configuration is closed.
TEST_F(WaysOutOfARealWindow, AnInputCountStandingOpenKeepsTheInputPickedThroughAnotherWindowsWayOut) {
  // The VGA matrix wired one to one on a 3 x 3 wall, with its stored count of inputs.
  const std::string config = Config("row=3\ncol=3\n", kLinkedVga, VgaWiring(1));
  ASSERT_NO_FATAL_FAILURE(Start(config));
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ChooseInput(7);
  hand.ClickConsole(kMatrixSettingsX, kSettingsButtonsY);
  Geometry dialog;
  ASSERT_TRUE(hand.Dialog(dialog)) << program->Output();
  hand.ClickDialog(dialog, kInputCountsTab);
  hand.ClickDialog(dialog, kVgaInputCount);
  hand.Xdotool("key End shift+Home");
  hand.Xdotool("type 4");
  SaveScreen(server.Name(), "vga-input-count-typed");
  ASSERT_NO_FATAL_FAILURE(OpenTheTimingWindowAndCloseItUntouched(dialog, "matrix-configuration"));
  hand.ClickDialog(dialog, kMatrixClose);
  ASSERT_TRUE(hand.Alone()) << "the window stayed open";
  EXPECT_EQ(Slurp(Cfg()), config);

  // Row 2, column 2: the wall's screen 4, on output 5, from input 7.
  EXPECT_THAT(Splice(2, 2, 3, 3), HasSubstr("96 01 01 06 A3 04 06 04 06 55"));
}

// A wall confirmed smaller than the screens selected: what the console sends to its selection goes
// to the screens of the selection that the wall still holds.
TEST_F(WaysOutOfARealWindow, AWallConfirmedSmallerClipsTheSelectionIntoIt) {
  ASSERT_NO_FATAL_FAILURE(Start(Config("row=3\ncol=3\n")));
  SelectScreens(2, 2, 3, 3, 3, 3);
  hand.ClickConsole(kSpliceSettingsX, kSettingsButtonsY);
  Geometry dialog;
  ASSERT_TRUE(hand.Dialog(dialog)) << program->Output();
  // Each list dropped down and moved one item up from the 3 it shows.
  hand.ClickDialog(dialog, kRows);
  hand.Xdotool("key Up Return");
  hand.ClickDialog(dialog, kColumns);
  hand.Xdotool("key Up Return");
  hand.ClickDialog(dialog, kSpliceOk);
  ASSERT_TRUE(hand.Alone()) << "the window stayed open";
  EXPECT_EQ(Slurp(Cfg()), Config("row=2\ncol=2\n"));
  SaveScreen(server.Name(), "wall-confirmed-smaller");

  hand.ClickConsole(kStandbyX, kSwitchOnY);
  EXPECT_EQ(Heard(wall, 6), "C6 22 22 10 00 BB") << "the standby went beyond the wall";
}

}  // namespace
