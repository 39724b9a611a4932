#pragma once
// The three consoles on the program's own windows, their link set to a network bridge, and what
// the operator sees of it: the bridge's side is the test's (tests/support/BridgeEnd.h).
#include <arpa/inet.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "consoles/hybrid/HybridConsole.h"
#include "consoles/splicing/SplicingConsole.h"
#include "tests/console/links/GridConsoleFixture.h"
#include "tests/support/BridgeEnd.h"

namespace testsupport {

using BridgeClock = std::chrono::steady_clock;

inline long RealMsSince(BridgeClock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(BridgeClock::now() - start).count());
}

// The calling thread's TCP sockets to the bridge that may still send, as "state tx_queue" each
// (/proc's hexadecimal): every one but those closed in order, at rest in TIME_WAIT.
inline std::vector<std::string> SocketsToTheBridge(const std::string& address, std::uint16_t port) {
  char remote[32];
  std::snprintf(remote, sizeof remote, "%08X:%04X", ::inet_addr(address.c_str()), port);
  std::ifstream table("/proc/thread-self/net/tcp");
  std::vector<std::string> found;
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, rem, state, queues;
    fields >> slot >> local >> rem >> state >> queues;
    if (rem == remote && state != "06") found.push_back(state + " " + queues.substr(0, queues.find(':')));
  }
  return found;
}

inline std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The CPU time of the threads the program and its libraries started, each named, in ms: not the
// test's own (the window thread), nor one bearing the process's name (the thread sanitizer's).
inline double OtherThreadsCpuMs() {
  const std::string process = FirstLine("/proc/self/comm");
  double ns = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    if (FirstLine(task.path() / "comm") == process) continue;
    std::ifstream in(task.path() / "schedstat");
    double taskNs = 0;
    in >> taskNs;
    ns += taskNs;
  }
  return ns / 1e6;
}

struct BridgeConsole {
  const char* name;
  TConsoleKind kind;
};
inline constexpr BridgeConsole kBridgeConsoles[] = {{"grid", ckGrid}, {"splicing", ckSplicing}, {"hybrid", ckHybrid}};

// The consoles with their link set to the bridge at `bridgeAddress`:`bridgePort`, and the operator's
// view of it.
class BridgeConsoleTest : public GridConsoleTest {
 protected:
  void TearDown() override {
    whileBoxShown = nullptr;
    GridConsoleTest::TearDown();
  }
  // The program shown, its link settings naming the bridge.
  void Aim(const std::string& address, std::uint16_t port) {
    bridgeAddress = address;
    bridgePort = port;
    ShowConsole();
    Form2->rbRemote->SetCheckedValue(true);
    Form2->EditIP->SetText(address);
    Form2->EditPort->SetText(std::to_string(port));
  }

  TConsole* Front(const BridgeConsole& c) {
    Form18->ConsoleKind = c.kind;
    TConsole* console = ConsoleOf(c.kind);
    console->SelectionLeft = console->SelectionTop = 1;
    console->SelectionRight = console->SelectionBottom = 3;
    // What the operator could do while the loss is told must find the link closed already.
    whileBoxShown = [this, console](const std::string&) { whileTold = Shown(console); };
    return console;
  }
  // The grid console broadcasts its power-on to the wall as it stands after loading; the rest
  // address the selection.
  static Bytes Power(const BridgeConsole& c, std::uint8_t on) {
    if (c.kind == ckGrid && on) return {0xC6, 0x00, 0xFF, 0x10, on, 0xBB};
    return {0xC6, 0x11, 0x33, 0x10, on, 0xBB};
  }
  static std::string Status(TConsole* console) { return console->StatusBar1->Panels()->PanelAt(0)->Text(); }
  std::string Where() const { return "无线地址:" + bridgeAddress + ":" + std::to_string(bridgePort); }
  // What the console shows of its link: the state panel, the flag, and connect and power-on.
  static std::string Shown(TConsole* console) {
    return Status(console) + (Form18->LinkOpen ? ", flag set" : ", flag clear") +
           (console->BitBtn1->Enabled() ? ", connect enabled" : ", connect greyed") +
           (console->BitBtn5->Enabled() ? ", power enabled" : ", power greyed");
  }
  std::string ShownClosed() const { return Where() + " 关闭, flag clear, connect enabled, power greyed"; }
  // Connect pressed: the bridge takes the connection.
  BridgeEnd Connect(TConsole* console) {
    console->BitBtn1->Click();
    BridgeEnd end = AcceptOnBridge(listener, 5000);
    EXPECT_TRUE(end.Open()) << "no connection reached the bridge";
    EXPECT_EQ(Shown(console), Where() + " 已连接, flag set, connect greyed, power enabled");
    EXPECT_TRUE(Boxes().empty());
    return end;
  }
  // A press, and how long the window thread was held by it, in real time.
  long Press(TcxButton* button) {
    const auto start = BridgeClock::now();
    button->Click();
    return RealMsSince(start);
  }
  // The loss told within `ms`: one message, and the link shown closed while it stands.
  void ExpectToldWithin(TConsole* console, long ms, BridgeClock::time_point since) {
    EXPECT_EQ(BoxesWithin(40000), std::vector<std::string>{"连接失败"});
    EXPECT_LT(RealMsSince(since), ms) << "told late";
    EXPECT_EQ(whileTold, ShownClosed());
    whileTold.clear();
    EXPECT_EQ(Shown(console), ShownClosed());
    EXPECT_FALSE(Form1->socketClient->Active());
    EXPECT_EQ(SocketsToTheBridge(bridgeAddress, bridgePort), std::vector<std::string>{})
        << "a socket still holds what was sent in the dark";
  }

  std::string bridgeAddress;
  std::uint16_t bridgePort = 0;
  int listener = -1;
  std::string whileTold;
};


}  // namespace testsupport
