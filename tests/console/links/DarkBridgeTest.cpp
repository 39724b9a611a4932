// A bridge that goes dark: its packets stop coming back, with no end and no reset, as when it loses
// power, its cable is pulled beyond the switch or its firmware hangs. The console and the bridge
// sit in network namespaces of their own, joined by a veth pair; the dark is a blackhole rule on
// the bridge's side, ahead of its local addresses, so every packet reaching it is dropped. The
// kernel's real TCP decides what reaches the bridge; the loss reaches the window thread from the
// connection's watch, on real time.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/console/links/BridgeConsoleFixture.h"

namespace {

using Bytes = testsupport::SerialPeer::Bytes;
using testsupport::AcceptOnBridge;
using testsupport::BridgeConsole;
using testsupport::BridgeConsoleTest;
using testsupport::BridgeEnd;
using testsupport::kBridgeConsoles;
using testsupport::OtherThreadsCpuMs;
using testsupport::RealMsSince;
using Clock = std::chrono::steady_clock;
using namespace win;

constexpr const char* kBridgeAddress = "10.201.0.2";
constexpr std::uint16_t kBridgePort = 8899;


bool RunQuietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The two namespaces, their veth pair, and the calling thread inside the console's side: the window
// thread, which makes the console's connections there.
class DarkPath {
 public:
  // Empty `why` when made; otherwise why it could not be.
  DarkPath() {
    RemoveStale();
    if (geteuid() != 0) {
      why = "network namespaces need root";
      return;
    }
    const std::string c = Name('c'), b = Name('b');
    made_ = RunQuietly("ip netns add " + c) && RunQuietly("ip netns add " + b);
    if (!made_ || !RunQuietly("ip -n " + c + " link add vc type veth peer name vb netns " + b) ||
        !RunQuietly("ip -n " + c + " addr add 10.201.0.1/24 dev vc") || !RunQuietly("ip -n " + c + " link set vc up") ||
        !RunQuietly("ip -n " + c + " link set lo up") ||
        !RunQuietly("ip -n " + b + std::string(" addr add ") + kBridgeAddress + "/24 dev vb") ||
        !RunQuietly("ip -n " + b + " link set vb up") || !RunQuietly("ip -n " + b + " link set lo up")) {
      why = "this machine makes no network namespace joined by a veth pair (ip netns, ip link)";
      return;
    }
    home_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    console_ = ::open(("/run/netns/" + c).c_str(), O_RDONLY | O_CLOEXEC);
    bridge_ = ::open(("/run/netns/" + b).c_str(), O_RDONLY | O_CLOEXEC);
    if (home_ < 0 || console_ < 0 || bridge_ < 0 || ::setns(console_, CLONE_NEWNET) != 0) {
      why = "cannot enter a network namespace";
      return;
    }
    inside_ = true;
  }
  ~DarkPath() {
    if (inside_) ::setns(home_, CLONE_NEWNET);
    for (int fd : {home_, console_, bridge_})
      if (fd >= 0) ::close(fd);
    if (made_) {
      RunQuietly("ip netns del " + Name('c'));
      RunQuietly("ip netns del " + Name('b'));
    }
  }
  DarkPath(const DarkPath&) = delete;
  DarkPath& operator=(const DarkPath&) = delete;

  // Every packet reaching the bridge's side dropped, or let through again.
  void Dark(bool on) {
    const std::string b = "ip -n " + Name('b') + " rule ";
    if (on)
      ASSERT_TRUE(RunQuietly(b + "add pref 10 blackhole") && RunQuietly(b + "add pref 100 table local") &&
                  RunQuietly(b + "del pref 0 table local"));
    else
      ASSERT_TRUE(RunQuietly(b + "add pref 0 table local") && RunQuietly(b + "del pref 100") &&
                  RunQuietly(b + "del pref 10"));
  }
  // A socket made on the bridge's side, listening on its address.
  int ListenOnBridgeSide(int receiveBufferBytes) {
    if (::setns(bridge_, CLONE_NEWNET) != 0) return -1;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ::setns(console_, CLONE_NEWNET);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (receiveBufferBytes) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(kBridgePort);
    ::inet_pton(AF_INET, kBridgeAddress, &addr.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }
  std::string why;

 private:
  static std::string Name(char side) { return "vw-dark-" + std::to_string(::getpid()) + "-" + side; }
  // Namespaces a test process that died left behind.
  static void RemoveStale() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/run/netns", error)) {
      const std::string name = entry.path().filename();
      int pid = 0;
      char side = 0;
      if (std::sscanf(name.c_str(), "vw-dark-%d-%c", &pid, &side) == 2 && pid != ::getpid() && ::kill(pid, 0) != 0 &&
          errno == ESRCH)
        RunQuietly("ip netns del " + name);
    }
  }

  bool made_ = false;
  bool inside_ = false;
  int home_ = -1;
  int console_ = -1;
  int bridge_ = -1;
};

class DarkBridgeTest : public BridgeConsoleTest {
 protected:
  void SetUp() override {
    BridgeConsoleTest::SetUp();
    if (!path.why.empty()) GTEST_SKIP() << path.why;
    Aim(kBridgeAddress, kBridgePort);
  }
  void TearDown() override {
    if (listener >= 0) ::close(listener);
    BridgeConsoleTest::TearDown();
  }

  // Idle, then pressed in the dark: each loss told once, the link shown closed, and when the path
  // returns nothing of the dark reaches the bridge; connect alone opens a new link that carries
  // what is pressed next, alone.
  void GoesDarkAndComesBack(const BridgeConsole& c) {
    listener = path.ListenOnBridgeSide(0);
    ASSERT_GE(listener, 0);
    TConsole* console = Front(c);

    // Idle: nothing is sent, the kernel's probes find the bridge gone.
    BridgeEnd idle = Connect(console);
    console->BitBtn5->Click();
    ASSERT_EQ(idle.Read(6, 5000), Power(c, 1));
    path.Dark(true);
    const auto dark = Clock::now();
    // Nothing of the program works while it waits: its threads sleep until the kernel tells.
    const double cpuBefore = OtherThreadsCpuMs();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LT(OtherThreadsCpuMs() - cpuBefore, 20.0) << "CPU spent in 2 s on the dark link";
    ExpectToldWithin(console, 30000, dark);
    // The console shown (the grid console here) as the operator finds it after the message.
    if (console->Visible()) SaveWindowShot(console, std::string("dark-bridge/told-") + c.name + ".png");

    // Connect while the bridge is still dark: bounded, and told as a refused one is.
    const long connecting = Press(console->BitBtn1);
    EXPECT_LT(connecting, 2 * static_cast<long>(TTcpClient::ConnectTimeoutMs) + 1000);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"连接失败"});
    EXPECT_EQ(Shown(console), ShownClosed());
    path.Dark(false);

    // Pressed in the dark: the bytes left unacknowledged fail the link.
    BridgeEnd pressed = Connect(console);
    console->BitBtn5->Click();
    ASSERT_EQ(pressed.Read(6, 5000), Power(c, 1));
    path.Dark(true);
    const auto firstPress = Clock::now();
    long held = std::max(Press(console->BitBtn5), Press(console->BitBtn6));
    ExpectToldWithin(console, 10000, firstPress);
    EXPECT_LT(held, 500) << "the window thread waited on the dark bridge";

    // The path returns: nothing of the dark arrives, on either connection.
    path.Dark(false);
    EXPECT_TRUE(pressed.Read(1, 1500).empty()) << "a press made in the dark reached the bridge";
    EXPECT_TRUE(idle.Read(1, 10).empty());

    // Connect alone brings the link back; standby reaches the bridge, and nothing else does.
    BridgeEnd again = Connect(console);
    console->BitBtn6->Click();
    EXPECT_EQ(again.Read(12, 1000), Power(c, 0));
    EXPECT_TRUE(pressed.Read(1, 10).empty());
    EXPECT_TRUE(BoxesWithin(10).empty());
    console->BitBtn2->Click();
    EXPECT_TRUE(again.Read(1, 1000).empty());
    EXPECT_TRUE(again.Ended()) << "the operator's disconnect ends the connection in order";
  }

  DarkPath path;
};

TEST_F(DarkBridgeTest, ABridgeThatGoesDarkIsToldToTheGridConsoleAndNothingPressedInTheDarkArrives) {
  GoesDarkAndComesBack(kBridgeConsoles[0]);
}

TEST_F(DarkBridgeTest, ABridgeThatGoesDarkIsToldToTheSplicingConsoleAndNothingPressedInTheDarkArrives) {
  GoesDarkAndComesBack(kBridgeConsoles[1]);
}

TEST_F(DarkBridgeTest, ABridgeThatGoesDarkIsToldToTheHybridConsoleAndNothingPressedInTheDarkArrives) {
  GoesDarkAndComesBack(kBridgeConsoles[2]);
}

// The bridge hangs with its kernel still acknowledging: it reads nothing, and its small buffer
// fills. The link is told lost; on reading again the bridge gets what its kernel took and nothing
// of what the program still held for it.
TEST_F(DarkBridgeTest, ABridgeThatGoesDarkWhileItsKernelStillAnswersGetsNothingHeldForIt) {
  listener = path.ListenOnBridgeSide(4096);
  ASSERT_GE(listener, 0);
  for (const BridgeConsole& c : kBridgeConsoles) {
    SCOPED_TRACE(c.name);
    TConsole* console = Front(c);
    BridgeEnd hung = Connect(console);
    Bytes pressed;
    long held = 0;
    int presses = 0;
    for (; presses < 20000 && Form18->LinkOpen; ++presses) {
      held = std::max(held, Press(console->BitBtn5));
      const Bytes frame = Power(c, 1);
      pressed.insert(pressed.end(), frame.begin(), frame.end());
      if (presses % 64 == 0) Pump();
    }
    ASSERT_EQ(Form18->LinkOpen, 0) << "the hung bridge went unnoticed after " << presses << " presses";
    const auto told = Clock::now();
    ExpectToldWithin(console, 1000, told);
    EXPECT_LT(held, 1000) << "the window thread waited on the hung bridge";

    // What the bridge's kernel took before the loss is all it gets.
    const int taken = hung.Waiting();
    const Bytes got = hung.Read(pressed.size(), 1500);
    EXPECT_EQ(static_cast<int>(got.size()), taken) << "bytes held by the program reached the bridge";
    EXPECT_LT(got.size(), pressed.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), pressed.begin())) << "a frame is missing or out of order";

    BridgeEnd again = Connect(console);
    console->BitBtn6->Click();
    EXPECT_EQ(again.Read(12, 1000), Power(c, 0));
    console->BitBtn2->Click();
  }
}

}  // namespace
