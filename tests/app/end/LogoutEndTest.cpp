// The real program on an X server of the test's own, ended as a desktop's logout ends it: its
// window closed (or its own way out taken), then SIGTERM or SIGHUP a moment later while it tears
// down; and its X server killed in the moment a bridge hangs up. It ends as designed, and nothing
// of its end meets what another thread has destroyed or leaves a thread behind: under the thread
// sanitizer the program says nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Tcp.h"
#include "tests/app/RealProgram.h"
#include "tests/support/SerialPeer.h"
#include "tests/support/X11.h"

namespace {

namespace fs = std::filesystem;
using namespace realprogram;
using testsupport::Shell;
using testsupport::XServer;

// The start-up chooser's size and its last button (退出系统), which ends the program.
constexpr int kChooserWidth = 397, kChooserHeight = 393;
constexpr int kQuitX = 198, kQuitY = 338;

// The program in a folder of its own that is its home too (`argv`: what starts it there, where
// not the program alone).
std::unique_ptr<Process> Start(const fs::path& exe, const std::string& display, std::vector<std::string> argv = {}) {
  if (argv.empty()) argv = {exe.string()};
  return std::make_unique<Process>(
      argv, Environment({{"DISPLAY", display}, {"HOME", exe.parent_path().string()}, {"WAYLAND_DISPLAY", ""},
                         {"SDL_VIDEODRIVER", ""}, {"VW_DISPLAY", ""}}));
}

// The X server killed a moment after the link's peer went: the program ends with its one line for
// the lost display, and says nothing else (under the thread sanitizer: no thread of the link left
// ended and unjoined by the end that does not wait for the window thread).
void KillTheServerAsThePeerGoes(XServer& server, Process& program, int afterMs, const std::function<void()>& peerGoes) {
  peerGoes();
  if (afterMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
  kill(server.Pid(), SIGKILL);
  ASSERT_TRUE(program.WaitEnd(kPromptEndMs)) << program.Output();
  EXPECT_EQ(Describe(program.Status()), "exit status 1");
  const std::string& out = program.Output();
  EXPECT_NE(out.find("lost the connection to the display " + server.Name()), std::string::npos) << out;
  EXPECT_EQ(out.find("ThreadSanitizer"), std::string::npos) << out;
}

bool ChooserShown(const std::string& display, Geometry& chooser) {
  return Eventually(
      [&] {
        for (const Geometry& g : ShownWindows(display))
          if (g.width == kChooserWidth && g.height == kChooserHeight) return chooser = g, true;
        return false;
      },
      kStartMs);
}

// The window closed, then the signal: status 0 and not a word, whenever in the end the signal
// comes.
TEST(LogoutEnd, AWindowClosedThenASignalWhileItEnds) {
  if (std::string why = MissingTools({"Xvfb", "xdotool"}); !why.empty()) GTEST_SKIP() << why;
  const struct Close {
    const char* how;
    std::function<void(const std::string& display, const Geometry& chooser)> close;
  } closes[] = {
      {"its window closed",
       [](const std::string& display, const Geometry& chooser) {
         ASSERT_TRUE(testsupport::AskWindowToClose(display, chooser.window));
       }},
      {"退出系统",
       [](const std::string& display, const Geometry& chooser) {
         Shell("DISPLAY=" + display + " xdotool mousemove " + std::to_string(chooser.x + kQuitX) + " " +
               std::to_string(chooser.y + kQuitY) + " click 1");
       }},
  };
  XServer server;
  ASSERT_EQ(server.Start(true), "");
  int round = 0;
  for (const Close& c : closes)
    for (int signal : {SIGTERM, SIGHUP}) {
      // 0.1 to 0.25 s after the close, in turn.
      const int afterMs = 100 + 50 * (round++ % 4);
      SCOPED_TRACE(std::string(c.how) + ", then " + strsignal(signal) + " " + std::to_string(afterMs) + " ms after");
      const fs::path exe = ProgramIn("logout-end", "[config]\r\nsoftwareChooseMode=1\r\nsoftwareType=0\r\n");
      std::unique_ptr<Process> program = Start(exe, server.Name());
      ASSERT_TRUE(program->Started());
      Geometry chooser;
      ASSERT_TRUE(ChooserShown(server.Name(), chooser)) << program->Output();
      c.close(server.Name(), chooser);
      std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
      program->Signal(signal);
      ASSERT_TRUE(program->WaitEnd(kPromptEndMs)) << program->Output();
      EXPECT_EQ(Describe(program->Status()), "exit status 0");
      EXPECT_EQ(program->Output(), "");
      fs::remove_all(exe.parent_path());
    }
  server.Stop();
}

// The bridge hangs up and the X server goes in the same moment: the program ends with its one line
// for the lost display, and with its links' threads where their owner can still have them.
TEST(LogoutEnd, TheXServerKilledAsABridgeHangsUp) {
  if (std::string why = MissingTools({"Xvfb", "xdotool"}); !why.empty()) GTEST_SKIP() << why;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    XServer server;
    ASSERT_EQ(server.Start(true), "");
    platform::TcpListener bridge;
    ASSERT_TRUE(bridge.Listen());
    const fs::path exe = ProgramIn("bridge-and-display-gone",
                                   "[config]\r\nsoftwareType=1\r\n[setting]\r\nserialCtrl=0\r\nIPAddress=127.0.0.1\r\n"
                                   "Port=" + std::to_string(bridge.Port()) + "\r\nauto open port=1\r\n");
    std::unique_ptr<Process> program = Start(exe, server.Name());
    ASSERT_TRUE(program->Started());
    platform::TcpConnection peer;
    ASSERT_TRUE(bridge.Accept(peer, kStartMs)) << program->Output();
    ASSERT_TRUE(Eventually([&] { return ConsoleWindow(server.Name()).width > 900; }, kStartMs)) << program->Output();
    KillTheServerAsThePeerGoes(server, *program, round * 2, [&] { peer.Abort(); });
    server.Stop();
    fs::remove_all(exe.parent_path());
  }
}

// The same with the serial line's far end gone (its adapter pulled): both of the port's threads
// meet the hang-up.
TEST(LogoutEnd, TheXServerKilledAsASerialLineHangsUp) {
  if (std::string why = MissingTools({"Xvfb", "xdotool"}); !why.empty()) GTEST_SKIP() << why;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    testsupport::SerialPeer line;
    ASSERT_FALSE(line.DevicePath().empty());
    XServer server;
    ASSERT_EQ(server.Start(true), "");
    const fs::path exe = ProgramIn("line-and-display-gone",
                                   "[config]\r\nsoftwareType=1\r\n[setting]\r\nserialCtrl=1\r\ncom port=1\r\n"
                                   "auto open port=1\r\n");
    std::string why;
    const std::vector<std::string> argv = OnSerialPorts(exe.string(), {line.DevicePath()}, why);
    if (argv.empty()) GTEST_SKIP() << why;
    std::unique_ptr<Process> program = Start(exe, server.Name(), argv);
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(Eventually([&] { return !line.HungUp() && ConsoleWindow(server.Name()).width > 900; }, kStartMs))
        << program->Output();
    KillTheServerAsThePeerGoes(server, *program, round * 2, [&] { line.Close(); });
    server.Stop();
    fs::remove_all(exe.parent_path());
  }
}

}  // namespace
