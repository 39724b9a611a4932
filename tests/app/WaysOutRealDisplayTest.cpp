// The ways out of a settings window in the real program, on an X server of its own, driven by real
// clicks and keys, its wall a loopback listener standing for the network bridge: what the operator
// changed and then left by Cancel, Escape or the close box reaches neither the next connect nor
// "cfg.ini", and a picture imported and then left by Close or the close box is not copied by a
// later untouched OK. The file keeps every byte and the wall hears nothing it was not meant to.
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

// Where the grid console's controls lie in its client area on this server, and its client area in
// its window (below the skin's caption and the menu bar, inside the frame).
constexpr int kClientX = 4, kClientY = 42;
constexpr int kCommSettingsX = 90, kSpliceSettingsX = 226, kSettingsButtonsY = 109;
// The link page's tab, its connect and disconnect buttons, and the settings page's tab.
constexpr int kLinkTabX = 40, kSettingsTabX = 110, kTabsY = 31;
constexpr int kConnectX = 105, kDisconnectX = 277, kLinkButtonsY = 109;

// A dialog's controls, from the bottom right of its client area, which lies inside the frame.
constexpr int kFrame = 3;
struct FromCorner {
  int right, bottom;
};
// The communication settings: the serial link's choice, the bridge's port, OK and Cancel.
constexpr FromCorner kSerialChoice{440 - 39, 392 - 38}, kBridgePort{440 - 348, 392 - 303}, kCommOk{440 - 296, 22},
    kCommCancel{440 - 388, 22};
// The grid console's splicing settings: the picture import, OK and Close.
constexpr FromCorner kImport{400 - 338, 235 - 98}, kSpliceOk{400 - 338, 235 - 169}, kSpliceClose{400 - 338, 235 - 207};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a peer hears, in hex: at least `atLeast` bytes, waited for as long as a real window is,
// then whatever follows until the peer has been quiet for `quietMs`.
std::string Heard(platform::TcpConnection& peer, std::size_t atLeast, int quietMs = 300) {
  std::string hex;
  std::size_t count = 0;
  unsigned char buf[256];
  for (;;) {
    const int waitMs = count < atLeast ? testsupport::kRealWaitMs : quietMs;
    const long n = peer.Receive(buf, sizeof buf, static_cast<std::uint32_t>(waitMs));
    if (n <= 0) return hex;
    for (long i = 0; i < n; ++i, ++count) {
      char byte[4];
      std::snprintf(byte, sizeof byte, "%s%02X", hex.empty() ? "" : " ", buf[i]);
      hex += byte;
    }
  }
}

class Hand {
 public:
  Hand(std::string display, Geometry console) : display_(std::move(display)), console_(console) {}

  void Xdotool(const std::string& command) const { Shell("DISPLAY=" + display_ + " xdotool " + command); }
  void ClickConsole(int x, int y) const {
    Xdotool("mousemove " + std::to_string(console_.x + kClientX + x) + " " + std::to_string(console_.y + kClientY + y) +
            " click 1");
  }
  void ClickDialog(const Geometry& d, FromCorner at) const {
    Xdotool("mousemove " + std::to_string(d.x + d.width - kFrame - at.right) + " " +
            std::to_string(d.y + d.height - kFrame - at.bottom) + " click 1");
  }
  // The close box the program's own frame draws in a window's top right corner.
  void CloseBox(const Geometry& d) const {
    Xdotool("mousemove " + std::to_string(d.x + d.width - 14) + " " + std::to_string(d.y + 14) + " click 1");
  }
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

}  // namespace
