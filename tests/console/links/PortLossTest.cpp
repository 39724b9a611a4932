// A serial port that goes away under the open link, as a USB adapter pulled out: the far end of its
// pseudo-terminal closed and its device node gone; put back, a new line behind the same port name.
// The console in front closes the link as its disconnect does and tells the loss once; its connect
// brings the link back. The loss reaches the window thread from the port's own threads, on real
// time; everything else runs on the fixture's virtual clock.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "consoles/hybrid/HybridConsole.h"
#include "consoles/splicing/SplicingConsole.h"
#include "tests/console/links/GridConsoleFixture.h"

namespace {

// The loss is told as soon as it is seen; on a loaded machine that may take far longer than usual.
constexpr int kToldWithinMs = 20000;

using Bytes = testsupport::SerialPeer::Bytes;
using namespace win;
using enum testsupport::GridPeer;
using Clock = std::chrono::steady_clock;

// The console the operator drives, with what tells its link's state.
struct ConsoleCase {
  const char* name;
  TConsoleKind kind;
  bool english;
};

constexpr ConsoleCase kConsoles[] = {{"grid", ckGrid, false},
                                     {"grid, English", ckGrid, true},
                                     {"splicing", ckSplicing, false},
                                     {"hybrid", ckHybrid, false}};

// The descriptors the process holds open.
std::size_t Descriptors() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                std::filesystem::directory_iterator()));
}

std::string FirstLineOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The threads the program and its libraries started, each named. One that bears the process's
// name beside its main thread is not theirs (the thread sanitizer's own, started when it likes and
// woken on a timer of its own); the main thread is the test's.
std::vector<std::filesystem::path> ProgramThreads() {
  const std::string process = FirstLineOf("/proc/self/comm");
  std::vector<std::filesystem::path> threads;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    if (FirstLineOf(task.path() / "comm") != process) threads.push_back(task.path());
  return threads;
}

// The threads of the open ports, by their own names. A port's threads are named by themselves once
// they run, which on a loaded machine may come well after the port was opened: till then they bear
// the process's name, and ProgramThreads passes them by.
std::size_t PortThreads() {
  std::size_t count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    if (FirstLineOf(task.path() / "comm").starts_with("serial-")) ++count;
  return count;
}

// Each open port runs its own thread and a read and a write thread.
constexpr std::size_t kThreadsPerPort = 3;

// Waits until the ports' threads, and nothing else, have come or gone: the count of them named,
// and then of the program's threads, as expected. Returns the program's.
std::size_t SettledThreads(std::size_t openPorts, std::size_t expected) {
  for (int i = 0; i < 4000 && (PortThreads() != openPorts * kThreadsPerPort || ProgramThreads().size() != expected);
       ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return ProgramThreads().size();
}

// Their time on a CPU, in ms.
double ThreadsCpuMs() {
  double ns = 0;
  for (const auto& thread : ProgramThreads()) ns += std::atof(FirstLineOf(thread / "schedstat").c_str());
  return ns / 1e6;
}

class PortLossTest : public testsupport::GridConsoleTest {
 protected:
  void SetUp() override {
    GridConsoleTest::SetUp();
    ShowConsole();
    // Each port a line of its own: the screens on COM1, the video matrix on COM2, the RGB matrix
    // on COM3.
    Form2->ComboBox1->SetText("COM1");
    Form2->ComboBox2->SetText("COM2");
    Form2->ComboBox3->SetText("COM3");
    Form2->CheckBox2->SetChecked(true);
    Form2->CheckBox3->SetChecked(true);
  }

  TConsole* Front(const ConsoleCase& c) {
    Form18->ConsoleKind = c.kind;
    TConsole* console = ConsoleOf(c.kind);
    Form1->Language = Form23->LanguageSplicing = Form33->LanguageHybrid = 0;
    if (c.english) Form1->Language = 1;
    // Commands go to screens 1,1 to 3,3 of whichever console is in front.
    console->SelectionLeft = console->SelectionTop = 1;
    console->SelectionRight = console->SelectionBottom = 3;
    return console;
  }
  void Connect(TConsole* console) {
    console->BitBtn1->Click();
    ASSERT_EQ(Form18->LinkOpen, 1);
    ASSERT_TRUE(Boxes().empty());
  }
  void Pull(testsupport::GridPeer peer) { testsupport::PullComPort(peers[peer], peer, folder); }
  void PutBack(testsupport::GridPeer peer) { testsupport::PutBackComPort(peers[peer], peer, folder); }

  static std::string Status(TConsole* console) { return console->StatusBar1->Panels()->PanelAt(0)->Text(); }
  static bool PortsClosed() {
    return !Form1->Comm1->PortHandle() && !Form1->Comm2->PortHandle() && !Form1->Comm3->PortHandle();
  }
  // The state a closed link shows in the console's bar.
  static std::string ClosedState(const ConsoleCase& c) {
    if (c.kind == ckSplicing) return "COM1  关闭";
    return c.english ? "COM1 COM2 COM3 closed" : "COM1 COM2 COM3 关闭";
  }
  static std::string LossMessage(const ConsoleCase& c, const std::string& port) {
    if (c.english) return port + " disconnected，please check it！";
    return port + (c.kind == ckHybrid ? "已断开，请确认该串口是否存在!" : "已断开，请确认该串口是否存在！");
  }
  // The power-on button's frame: the grid console broadcasts it to the whole wall as it stands
  // after its loading, the others address their selection.
  static Bytes PowerOn(const ConsoleCase& c) {
    if (c.kind == ckGrid) return {0xC6, 0x00, 0xFF, 0x10, 0x01, 0xBB};
    return {0xC6, 0x11, 0x33, 0x10, 0x01, 0xBB};
  }
};

TEST_F(PortLossTest, APortThatGoesAwayClosesTheLinkIsToldOnceAndConnectBringsItBack) {
  struct PortCase {
    testsupport::GridPeer peer;
    const char* name;
  };
  for (const ConsoleCase& c : kConsoles)
    // The splicing console drives no matrices: it opens the screens' port alone.
    for (const PortCase& lost : {PortCase{kScreens, "COM1"}, PortCase{kPortA, "COM2"}}) {
      if (c.kind == ckSplicing && lost.peer != kScreens) continue;
      SCOPED_TRACE(std::string(c.name) + ", " + lost.name + " pulled");
      TConsole* console = Front(c);
      Connect(console);
      console->BitBtn5->Click();
      ASSERT_EQ(peers[kScreens].Receive(6), PowerOn(c));

      // What the operator could do while the message stands must find the link closed already.
      std::string stateWhileTold;
      whileBoxShown = [&](const std::string&) {
        stateWhileTold = Status(console) + (PortsClosed() ? ", ports closed" : ", a port open") +
                         (Form18->LinkOpen ? ", flag set" : ", flag clear") +
                         (console->BitBtn1->Enabled() ? ", connect enabled" : ", connect greyed");
      };
      const auto pulled = Clock::now();
      Pull(lost.peer);
      EXPECT_EQ(BoxesWithin(kToldWithinMs), std::vector<std::string>{LossMessage(c, lost.name)});
      EXPECT_LT(Clock::now() - pulled, std::chrono::seconds(1)) << "told within a second";
      whileBoxShown = nullptr;
      EXPECT_EQ(stateWhileTold, ClosedState(c) + ", ports closed, flag clear, connect enabled");
      EXPECT_EQ(Status(console), ClosedState(c));
      if (c.kind == ckSplicing) {
        EXPECT_EQ(Status(Form33), ClosedState(c)) << "shown in the hybrid console's bar too";
      }
      EXPECT_FALSE(console->BitBtn2->Enabled());
      EXPECT_FALSE(console->BitBtn5->Enabled());
      EXPECT_FALSE(console->BitBtn6->Enabled());

      // Standby now sends nothing and tells nothing more.
      console->BitBtn6->Click();
      RunFor(200);
      EXPECT_TRUE(BoxesWithin(200).empty());
      EXPECT_TRUE(PortsClosed());
      for (testsupport::GridPeer other : {kScreens, kPortA, kPortB})
        if (other != lost.peer) {
          EXPECT_TRUE(peers[other].Drain(30).empty()) << "peer " << other;
        }

      // Connect while the adapter is still out: the open failure, as for any missing port.
      console->BitBtn1->Click();
      const std::string openFailed = c.english ? "open" + std::string(lost.name) + "error，please check it！"
                                               : "打开" + std::string(lost.name) +
                                                     (c.kind == ckHybrid ? "错误，请确认该串口是否存在或被其他程序占用!"
                                                                         : "错误，请确认该串口是否存在或被其他程序占用！");
      EXPECT_EQ(Boxes(), std::vector<std::string>{openFailed});
      EXPECT_EQ(Form18->LinkOpen, 0);
      console->BitBtn2->Click();

      // Put back: connect alone brings the link back on the new line.
      PutBack(lost.peer);
      Connect(console);
      console->BitBtn5->Click();
      EXPECT_EQ(peers[kScreens].Receive(6), PowerOn(c));
      if (c.kind != ckSplicing) {
        const std::uint8_t video[] = {0x56, 0x31};
        Form1->WriteVideoMatrix(video, 2);
        EXPECT_EQ(peers[kPortA].Receive(2), Bytes({0x56, 0x31})) << "the matrix port is back too";
      }
      EXPECT_TRUE(BoxesWithin(50).empty());
      console->BitBtn2->Click();
    }
}

// A connect that finds a port missing tells so in a box; a port lost while that box stands closes
// every port of the link, and the connect, back from its box, opens no more of them: the link is
// shown closed and holds nothing. A port left open by a failed connect belongs to no link shown
// open: losing it later tells nothing.
TEST_F(PortLossTest, APortLostWhileAConnectsBoxStandsLeavesEveryPortClosed) {
  const ConsoleCase grid = kConsoles[0];
  TConsole* console = Front(grid);
  Pull(kPortA);
  const std::string com1Failed = "打开COM1错误，请确认该串口是否存在或被其他程序占用！";
  const std::string com2Failed = "打开COM2错误，请确认该串口是否存在或被其他程序占用！";
  std::string stateAfterLoss;
  // Connect pressed; `lost` is pulled while the box `failed` stands.
  const auto connectLosingWhileBoxStands = [&](const std::string& failed, testsupport::GridPeer lost) {
    bool pulled = false;
    whileBoxShown = [&](const std::string& text) {
      if (text != failed || pulled) return;
      pulled = true;
      Pull(lost);
      // The box's own loop runs what the port's threads post.
      const auto deadline = Clock::now() + std::chrono::milliseconds(kToldWithinMs);
      while (boxes.size() < 2 && Clock::now() < deadline) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      stateAfterLoss = Status(console);
    };
    console->BitBtn1->Click();
    whileBoxShown = nullptr;
  };
  connectLosingWhileBoxStands(com2Failed, kScreens);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{com2Failed, LossMessage(grid, "COM1")}));
  EXPECT_EQ(stateAfterLoss, ClosedState(grid));
  EXPECT_EQ(Status(console), ClosedState(grid)) << "the state the loss showed stays";
  EXPECT_TRUE(PortsClosed()) << "a port is held open under the closed link";
  EXPECT_EQ(Form18->LinkOpen, 0);
  EXPECT_TRUE(console->BitBtn1->Enabled());

  // COM1 and COM2 back, COM3 missing: the connect leaves COM1 and COM2 open, shown failed.
  PutBack(kScreens);
  PutBack(kPortA);
  Pull(kPortB);
  console->BitBtn1->Click();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"打开COM3错误，请确认该串口是否存在或被其他程序占用！"});
  EXPECT_EQ(Form18->LinkOpen, 0);
  ASSERT_TRUE(Form1->Comm1->PortHandle() && Form1->Comm2->PortHandle());
  // Losing one of them is let go quietly: the console already shows the link failed.
  Pull(kScreens);
  for (int i = 0; i < 4000 && Form1->Comm1->PortHandle(); ++i) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(Form1->Comm1->PortHandle()) << "the lost port is let go";
  EXPECT_TRUE(BoxesWithin(200).empty());
  EXPECT_EQ(Status(console), "COM3 错误!");

  // COM1 still missing, COM2 still open from that connect: COM2 lost while COM1's box stands is
  // told, and the connect tries no port after it, COM2 least of all.
  ASSERT_TRUE(Form1->Comm2->PortHandle());
  connectLosingWhileBoxStands(com1Failed, kPortA);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{com1Failed, LossMessage(grid, "COM2")}));
  EXPECT_EQ(stateAfterLoss, ClosedState(grid));
  EXPECT_EQ(Status(console), ClosedState(grid));
  EXPECT_TRUE(PortsClosed());
  EXPECT_EQ(Form18->LinkOpen, 0);
  console->BitBtn2->Click();
  EXPECT_TRUE(PortsClosed());
}

// The port's threads ask to hang up while the window thread is busy sending on it: one message,
// one close, nothing sent or told after it, whichever thread notices the loss first.
TEST_F(PortLossTest, APortThatGoesAwayWhileTheConsoleSendsIsToldOnce) {
  const ConsoleCase grid = kConsoles[0];
  TConsole* console = Front(grid);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Connect(console);
    std::thread puller([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(2 + 3 * round));
      Pull(kScreens);
    });
    const std::uint8_t matrix[] = {0x01, 0x02};
    for (int i = 0; i < 300; ++i) {
      console->BitBtn5->Click();
      Form1->WriteRgbMatrix(matrix, 2);
      if (i % 10 == 0) Pump();
    }
    puller.join();
    std::vector<std::string> told = BoxesWithin(kToldWithinMs);
    EXPECT_EQ(told, std::vector<std::string>{LossMessage(grid, "COM1")});
    EXPECT_EQ(Form18->LinkOpen, 0);
    EXPECT_TRUE(PortsClosed());
    peers[kPortB].Drain(30);
    for (int i = 0; i < 20; ++i) console->BitBtn5->Click();
    Form1->WriteRgbMatrix(matrix, 2);
    EXPECT_TRUE(BoxesWithin(100).empty());
    EXPECT_TRUE(peers[kPortB].Drain(30).empty());
    PutBack(kScreens);
  }
}

// Five losses in a row, each put back and connected again; then a port that flaps while the link
// stands closed. One message per loss, and nothing left behind: no thread, no descriptor, no CPU.
TEST_F(PortLossTest, APortThatGoesAwayAndComesBackFiveTimesLeavesNothingBehind) {
  const ConsoleCase grid = kConsoles[0];
  TConsole* console = Front(grid);
  ASSERT_EQ(PortThreads(), 0u);
  const std::size_t threadsClosed = ProgramThreads().size();
  const std::size_t descriptorsClosed = Descriptors();
  Connect(console);
  const std::size_t threadsOpen = SettledThreads(3, threadsClosed + 3 * kThreadsPerPort);
  ASSERT_EQ(threadsOpen, threadsClosed + 3 * kThreadsPerPort);
  const std::size_t descriptorsOpen = Descriptors();

  for (int loss = 0; loss < 5; ++loss) {
    SCOPED_TRACE("loss " + std::to_string(loss + 1));
    const testsupport::GridPeer peer = loss % 2 ? kPortB : kScreens;
    Pull(peer);
    EXPECT_EQ(BoxesWithin(kToldWithinMs), std::vector<std::string>{LossMessage(grid, peer == kScreens ? "COM1" : "COM3")});
    EXPECT_EQ(Form18->LinkOpen, 0);
    PutBack(peer);
    Connect(console);
    console->BitBtn5->Click();
    EXPECT_EQ(peers[kScreens].Receive(6), PowerOn(grid));
  }
  // The ports' threads are joined by the close; their tasks leave the process just after, and the
  // new ones name themselves once they run, which on a loaded machine may take far longer than
  // usual: waited for as a condition.
  EXPECT_EQ(SettledThreads(3, threadsOpen), threadsOpen);
  EXPECT_EQ(Descriptors(), descriptorsOpen);
  // The program rests, on an open link as with the port gone.
  const auto restingCpuMs = [] {
    const double before = ThreadsCpuMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return ThreadsCpuMs() - before;
  };
  EXPECT_LT(restingCpuMs(), 5.0) << "CPU spent in 300 ms on the open link";

  // Gone again, and coming and going while nobody connects: still one message.
  Pull(kScreens);
  EXPECT_EQ(BoxesWithin(kToldWithinMs).size(), 1u);
  for (int flap = 0; flap < 5; ++flap) {
    PutBack(kScreens);
    Pump();
    Pull(kScreens);
    Pump();
  }
  EXPECT_TRUE(BoxesWithin(200).empty());
  EXPECT_EQ(SettledThreads(0, threadsClosed), threadsClosed);
  // Every descriptor of the start but the far end of the pulled line, which the test held.
  EXPECT_EQ(Descriptors() + 1, descriptorsClosed);
  EXPECT_LT(restingCpuMs(), 5.0) << "CPU spent in 300 ms with the port gone";
}

}  // namespace
