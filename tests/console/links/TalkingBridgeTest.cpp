// A bridge that talks: it forwards whatever the wall answers, unasked, and then closes or resets the
// connection, as device servers do with idle or replaced sessions. The program takes none of it
// in; it must still hear the end behind those bytes, never make the bridge wait for room, and keep
// its window and its commands as they are. The bridge listens on loopback, on real time.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/console/links/BridgeConsoleFixture.h"

namespace {

using testsupport::AcceptOnBridge;
using testsupport::BridgeConsoleTest;
using testsupport::BridgeEnd;
using testsupport::EndlessTalk;
using testsupport::kBridgeConsoles;
using testsupport::RealMsSince;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMegabyte = 1 << 20;
// How long a press or a round of the window's messages may take while the bridge floods the link,
// and how long the bridge may wait for room. The sanitizers slow every step several times, the
// paint of a press's answer among them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long kHeldAtMostMs = 2000;
#else
constexpr long kHeldAtMostMs = 500;
#endif

// The program's resident memory, in KB.
long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

class TalkingBridgeTest : public BridgeConsoleTest {
 protected:
  void SetUp() override {
    BridgeConsoleTest::SetUp();
    ASSERT_TRUE(bridge.Listening());
    listener = bridge.Descriptor();
    Aim("127.0.0.1", bridge.Port());
  }

  // Connect alone opens the link again after a loss; a power-on pressed then reaches the bridge,
  // exactly, and the operator's disconnect ends the connection in order.
  void ReopensAndEndsInOrder(const testsupport::BridgeConsole& c, TConsole* console) {
    BridgeEnd again = Connect(console);
    console->BitBtn5->Click();
    EXPECT_EQ(again.Read(6, 1000), Power(c, 1));
    console->BitBtn2->Click();
    EXPECT_TRUE(again.Read(1, 2000).empty());
    EXPECT_TRUE(again.Ended()) << "the operator's disconnect reset the connection";
    EXPECT_TRUE(BoxesWithin(10).empty());
  }

  testsupport::LoopbackBridge bridge;
};

// A megabyte unasked, then the bridge's close or reset: told as one that closed at once is.
TEST_F(TalkingBridgeTest, ABridgeThatTalksThenClosesIsToldAtOnceOnEveryConsole) {
  for (const auto& c : kBridgeConsoles) {
    for (bool reset : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reset ? ", reset" : ", closed"));
      TConsole* console = Front(c);
      BridgeEnd end = Connect(console);
      // Sent while the window thread is busy here: the link takes it all the same.
      ASSERT_TRUE(end.Talk(kMegabyte, 2000)) << "the bridge was left waiting for room";
      const auto ended = Clock::now();
      if (reset)
        end.Abort();
      else
        end.Close();
      ExpectToldWithin(console, 2000, ended);
      // The console shown (the grid console here) as the operator finds it after the message.
      if (console->Visible() && !reset) SaveWindowShot(console, std::string("talking-bridge/told-") + c.name + ".png");
      ReopensAndEndsInOrder(c, console);
    }
  }
}

// The bridge answers, a few bytes or more than the link's watch takes at once, just before the
// operator's disconnect: the bridge reads what was pressed and then the end, never a reset, and the
// console shows the link closed with nothing told. Then the bridge talks and ends its sending: the
// loss is told, and what the program leaves the bridge is a reset, as for any lost connection,
// so that nothing it held could reach a bridge that comes back.
TEST_F(TalkingBridgeTest, TheOperatorsDisconnectEndsInOrderBehindTheBridgesAnswerAndALossResets) {
  for (const auto& c : kBridgeConsoles) {
    for (std::size_t answer : {std::size_t{12}, std::size_t{70000}}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(answer) + " bytes");
      TConsole* console = Front(c);
      BridgeEnd end = Connect(console);
      ASSERT_TRUE(end.Talk(answer, 2000));
      console->BitBtn5->Click();
      EXPECT_EQ(end.Read(6, 1000), Power(c, 1));
      console->BitBtn2->Click();
      EXPECT_TRUE(end.Read(1, 2000).empty());
      EXPECT_TRUE(end.Ended()) << "the operator's disconnect reset the connection";
      EXPECT_FALSE(end.Reset());
      EXPECT_EQ(Shown(console), ShownClosed());
      EXPECT_TRUE(BoxesWithin(10).empty());
      end.Close();

      BridgeEnd lost = Connect(console);
      ASSERT_TRUE(lost.Talk(answer, 2000));
      const auto ended = Clock::now();
      lost.EndSending();
      ExpectToldWithin(console, 2000, ended);
      EXPECT_TRUE(lost.Read(1, 2000).empty());
      EXPECT_TRUE(lost.Reset()) << "a lost connection was ended in order";
    }
  }
}

// A bridge that talks as fast as loopback carries: the window answers, memory stays flat, a
// power-on pressed meanwhile reaches the bridge exactly, and its close is told at once.
TEST_F(TalkingBridgeTest, ABridgeThatTalksWithoutEndLeavesTheWindowAnsweringAndIsToldWhenItCloses) {
  for (const auto& c : kBridgeConsoles) {
    SCOPED_TRACE(c.name);
    TConsole* console = Front(c);
    BridgeEnd end = Connect(console);
    EndlessTalk talk(end);
    // Memory is looked at once the first half second has settled what the flood touches first
    // (under the thread sanitizer, its own records of the threads at work).
    long residentSettled = -1;
    long held = 0;
    const auto start = Clock::now();
    while (RealMsSince(start) < 2000) {
      if (residentSettled < 0 && RealMsSince(start) >= 500) residentSettled = ResidentKb();
      held = std::max(held, Press(console->BitBtn5));
      EXPECT_EQ(end.Read(6, 1000), Power(c, 1));
      const auto pumped = Clock::now();
      Pump();
      held = std::max(held, RealMsSince(pumped));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_LT(held, kHeldAtMostMs) << "the window thread was held";
    EXPECT_LT(ResidentKb() - residentSettled, 2048) << "memory grew under the bridge's bytes";
    EXPECT_GT(talk.Sent(), 16 * kMegabyte) << "the link did not take what the bridge sent";
    EXPECT_LT(talk.LongestWaitMs(), kHeldAtMostMs) << "the bridge was left waiting for room";
    EXPECT_TRUE(end.Read(1, 10).empty()) << "more reached the bridge than was pressed";
    talk.Stop();
    const auto closed = Clock::now();
    end.Close();
    ExpectToldWithin(console, 2000, closed);
    ReopensAndEndsInOrder(c, console);
  }
}

}  // namespace
