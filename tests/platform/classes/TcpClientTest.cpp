#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/classes/TcpClient.h"
#include "platform/net/Tcp.h"
#include "platform/win/Window.h"
#include "tests/support/BridgeEnd.h"

namespace {

using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

std::vector<unsigned char> ReadExactly(platform::TcpConnection& peer, std::size_t count) {
  std::vector<unsigned char> got;
  unsigned char buf[256];
  while (got.size() < count) {
    long n = peer.Receive(buf, sizeof buf, 2000);
    if (n <= 0) break;
    got.insert(got.end(), buf, buf + n);
  }
  return got;
}

TEST(TcpClient, ActiveConnectsAndSendBufSendsExactlyTheBytes) {
  platform::TcpListener listener;
  ASSERT_TRUE(listener.Listen());
  TTcpClient client(nullptr);
  client.SetRemoteHost("127.0.0.1");
  client.SetRemotePort(std::to_string(listener.Port()));
  EXPECT_FALSE(client.Connected());
  client.SetActive(true);
  ASSERT_TRUE(client.Connected());
  platform::TcpConnection peer;
  ASSERT_TRUE(listener.Accept(peer, 2000));

  const unsigned char frame[] = {0xC6, 0x11, 0xFF, 0x5A, 0x01, 0xBB, 0x00};
  EXPECT_EQ(client.SendBuf(frame, 6), 6);
  EXPECT_EQ(client.SendBuf(frame + 6, 1), 1);
  EXPECT_EQ(ReadExactly(peer, 7), std::vector<unsigned char>(frame, frame + 7));

  // Open on a connected client makes no new connection.
  EXPECT_TRUE(client.Open());
  platform::TcpConnection second;
  EXPECT_FALSE(listener.Accept(second, 100));

  client.Close();
  EXPECT_FALSE(client.Connected());
  EXPECT_FALSE(client.Active());
  EXPECT_EQ(client.SendBuf(frame, 6), -1);
  unsigned char b;
  EXPECT_EQ(peer.Receive(&b, 1, 2000), 0);
}

TEST(TcpClient, RefusedConnectionIsReportedWithinTheTimeOut) {
  std::string port;
  {
    platform::TcpListener probe;
    ASSERT_TRUE(probe.Listen());
    port = std::to_string(probe.Port());
  }
  TTcpClient client(nullptr);
  client.SetRemoteHost("127.0.0.1");
  client.SetRemotePort(port);
  auto start = Clock::now();
  client.SetActive(true);
  EXPECT_TRUE(client.Active());
  EXPECT_FALSE(client.Connected());
  EXPECT_FALSE(client.Open());
  EXPECT_LT(ElapsedMs(start), 2 * static_cast<long>(TTcpClient::ConnectTimeoutMs));
  EXPECT_EQ(client.LastError(), ECONNREFUSED);
  EXPECT_EQ(client.SendBuf("x", 1), -1);
}

TEST(TcpClient, OpenMakesOneMoreAttemptWhenStillUnconnected) {
  // The first attempt is refused; a listener then appears on the same port and Open reaches it.
  platform::TcpListener listener;
  ASSERT_TRUE(listener.Listen());
  std::uint16_t port = listener.Port();
  listener.Close();
  TTcpClient client(nullptr);
  client.SetRemoteHost("127.0.0.1");
  client.SetRemotePort(std::to_string(port));
  client.SetActive(true);
  ASSERT_FALSE(client.Connected());
  if (!listener.Listen(port)) GTEST_SKIP() << "port taken in between";
  EXPECT_TRUE(client.Open());
  platform::TcpConnection peer;
  EXPECT_TRUE(listener.Accept(peer, 2000));
}

TEST(TcpClient, ADroppedPeerIsNoticedAndOpenConnectsToTheRestartedListener) {
  platform::TcpListener listener;
  ASSERT_TRUE(listener.Listen());
  std::uint16_t port = listener.Port();
  TTcpClient client(nullptr);
  client.SetRemoteHost("127.0.0.1");
  client.SetRemotePort(std::to_string(port));
  ASSERT_TRUE(client.Open());
  {
    // The bridge accepts, then goes away and comes back on the same port.
    platform::TcpConnection peer;
    ASSERT_TRUE(listener.Accept(peer, 2000));
  }
  listener.Close();
  EXPECT_FALSE(client.Connected());
  EXPECT_EQ(client.SendBuf("\xC6\x11", 2), -1);
  EXPECT_EQ(client.LastError(), EPIPE);
  EXPECT_FALSE(client.Connected());
  EXPECT_TRUE(client.Active());

  ASSERT_TRUE(listener.Listen(port));
  ASSERT_TRUE(client.Open());
  platform::TcpConnection peer;
  ASSERT_TRUE(listener.Accept(peer, 2000));
  EXPECT_EQ(client.SendBuf("\xC6\x11", 2), 2);
  EXPECT_EQ(client.LastError(), 0);
  EXPECT_EQ(ReadExactly(peer, 2), (std::vector<unsigned char>{0xC6, 0x11}));
}

// More than a bridge's small receive buffer takes, less than it and the connection's own hold
// together: a send of so many returns at once, part of it still queued here.
constexpr int kQueuedBytes = 12000;

// Runs the window thread's messages until done() holds or timeoutMs have passed.
bool RunMessagesUntil(const std::function<bool()>& done, long timeoutMs) {
  const auto start = Clock::now();
  for (;;) {
    win::MSG m;
    while (win::PeekMessage(&m, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&m);
    if (done()) return true;
    if (ElapsedMs(start) >= timeoutMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// A watched connection that the peer drops is told once, and Open does not dial again before it is
// told: the new connection would hide the loss. Once told, Open connects again. A connection that
// nobody watches is dialled again at once, as there is nothing to wait for.
TEST(TcpClient, OpenDialsAgainOnlyOnceADroppedWatchedConnectionIsTold) {
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "not watched");
    platform::TcpListener listener;
    ASSERT_TRUE(listener.Listen());
    TTcpClient client(nullptr);
    client.SetRemoteHost("127.0.0.1");
    client.SetRemotePort(std::to_string(listener.Port()));
    int told = 0;
    bool connectedWhenTold = true;
    if (watched)
      client.OnDisconnect = [&](TObject*) {
        ++told;
        connectedWhenTold = client.Connected();
      };
    ASSERT_TRUE(client.Open());
    {
      platform::TcpConnection peer;
      ASSERT_TRUE(listener.Accept(peer, 2000));
      peer.Abort();
    }
    const auto start = Clock::now();
    while (client.Connected() && ElapsedMs(start) < 2000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(client.Connected());

    platform::TcpConnection again;
    if (watched) {
      EXPECT_FALSE(client.Open());
      EXPECT_FALSE(listener.Accept(again, 50)) << "dialled again before the loss was told";
      EXPECT_TRUE(RunMessagesUntil([&] { return told > 0; }, 2000));
      EXPECT_FALSE(connectedWhenTold);
    }
    EXPECT_TRUE(client.Open());
    EXPECT_TRUE(listener.Accept(again, 2000));
    RunMessagesUntil([] { return false; }, 20);
    EXPECT_EQ(told, watched ? 1 : 0);
  }
}

// A bridge that ends its side (an idle session closed) while commands it has not read yet stand
// queued here is told lost, and the commands go with the connection: reading again, the bridge
// gets what its kernel took and then a reset, never the rest and never an orderly end.
TEST(TcpClient, ALossToldDropsWhatTheConnectionStillHeldForThePeer) {
  testsupport::LoopbackBridge bridge(4096);
  ASSERT_TRUE(bridge.Listening());
  TTcpClient client(nullptr);
  client.SetRemoteHost("127.0.0.1");
  client.SetRemotePort(std::to_string(bridge.Port()));
  int told = 0;
  client.OnDisconnect = [&](TObject*) { ++told; };
  ASSERT_TRUE(client.Open());
  testsupport::BridgeEnd end = testsupport::AcceptOnBridge(bridge.Descriptor(), 2000);
  ASSERT_TRUE(end.Open());
  const std::vector<char> frames(kQueuedBytes, 'x');
  ASSERT_EQ(client.SendBuf(frames.data(), kQueuedBytes), kQueuedBytes);
  end.EndSending();
  EXPECT_TRUE(RunMessagesUntil([&] { return told > 0; }, 2000));
  const int taken = end.Waiting();
  EXPECT_LT(taken, kQueuedBytes) << "nothing stood queued: the case shows nothing";
  EXPECT_EQ(static_cast<int>(end.Read(kQueuedBytes, 1000).size()), taken) << "bytes held here reached the bridge";
  EXPECT_TRUE(end.Reset());
}

TEST(TcpClient, ASendCutShortByTheTimeOutReportsIt) {
  // The peer never reads, so the kernel's buffers fill and the rest waits out the send time-out.
  platform::TcpListener listener;
  ASSERT_TRUE(listener.Listen(0, 4096));
  TTcpClient client(nullptr);
  client.SetRemoteHost("127.0.0.1");
  client.SetRemotePort(std::to_string(listener.Port()));
  ASSERT_TRUE(client.Open());
  platform::TcpConnection peer;
  ASSERT_TRUE(listener.Accept(peer, 2000));
  std::vector<char> big(4 << 20, 'a');
  auto start = Clock::now();
  int n = client.SendBuf(big.data(), static_cast<int>(big.size()));
  EXPECT_GT(n, 0);
  EXPECT_LT(n, static_cast<int>(big.size()));
  EXPECT_EQ(client.LastError(), ETIMEDOUT);
  EXPECT_LT(ElapsedMs(start), 2 * static_cast<long>(TTcpClient::SendTimeoutMs));
  // A peer that took nothing for so long is as good as gone: what follows would reach it behind a
  // gap. The client is left active and unconnected, and Open connects again.
  EXPECT_FALSE(client.Connected());
  EXPECT_TRUE(client.Active());
  EXPECT_EQ(client.SendBuf("x", 1), -1);
  EXPECT_TRUE(client.Open());
  platform::TcpConnection again;
  EXPECT_TRUE(listener.Accept(again, 2000));
}

TEST(TcpClient, PublishedPropertiesAndANewAddressDropsTheConnection) {
  TTcpClient client(nullptr);
  EXPECT_EQ(GetEnumProp(&client, "BlockMode"), "bmBlocking");
  SetStrProp(&client, "RemotePort", "8899");
  EXPECT_EQ(client.RemotePort(), "8899");
  // A different address drops the connection it had.
  platform::TcpListener listener;
  ASSERT_TRUE(listener.Listen());
  client.SetRemoteHost("127.0.0.1");
  client.SetRemotePort(std::to_string(listener.Port()));
  ASSERT_TRUE(client.Open());
  client.SetRemotePort("8899");
  EXPECT_FALSE(client.Connected());
  EXPECT_FALSE(client.Active());
}

}  // namespace
