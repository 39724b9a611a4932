#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Tcp.h"
#include "platform/system/Pauses.h"
#include "tests/support/BridgeEnd.h"
#include "tests/support/Descriptors.h"
#include "tests/support/StandInResolver.h"
#include "tests/support/Threads.h"

// A peer that accepts a connection and resets it at once resets it, on this machine, only after the
// connecting side has looked at it. Connects to the port gHeldPort names are held here, in front of
// the system's connect, until that port's peer has reset one more connection (2 s at most), as a
// loaded machine or a peer far away may hold them; every other connect is the system's.
std::atomic<int> gHeldPort{0};
std::atomic<int> gResets{0};

extern "C" int connect(int fd, const sockaddr* address, socklen_t length) {
  using Connect = int (*)(int, const sockaddr*, socklen_t);
  static const auto system = reinterpret_cast<Connect>(::dlsym(RTLD_NEXT, "connect"));
  const int resets = gResets;
  const int rc = system(fd, address, length);
  const int error = errno;
  if (address && address->sa_family == AF_INET &&
      ntohs(reinterpret_cast<const sockaddr_in*>(address)->sin_port) == gHeldPort) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (gResets == resets && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A hang-up is told whatever events are asked for: the reset has reached the socket.
    pollfd reset{fd, 0, 0};
    ::poll(&reset, 1, 1000);
  }
  errno = error;
  return rc;
}

namespace {

using platform::TcpConnection;
using platform::TcpListener;
using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// A port nothing listens on: bound once to learn a free number, then released.
std::string ClosedPort() {
  TcpListener probe;
  EXPECT_TRUE(probe.Listen());
  return std::to_string(probe.Port());
}

TEST(Tcp, SendsExactlyTheBytesGivenToTheListener) {
  TcpListener listener;
  ASSERT_TRUE(listener.Listen());
  TcpConnection client;
  ASSERT_TRUE(client.Connect("127.0.0.1", std::to_string(listener.Port()), 2000));
  TcpConnection peer;
  ASSERT_TRUE(listener.Accept(peer, 2000));

  // Every byte value, including the frame markers and zeros, arrives unchanged and in order.
  std::vector<unsigned char> sent(300);
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<unsigned char>(i * 7);
  EXPECT_EQ(client.Send(sent.data(), sent.size(), 2000), 300);
  std::vector<unsigned char> got;
  unsigned char buf[512];
  while (got.size() < sent.size()) {
    long n = peer.Receive(buf, sizeof buf, 2000);
    ASSERT_GT(n, 0);
    got.insert(got.end(), buf, buf + n);
  }
  EXPECT_EQ(got, sent);

  // The peer going away is seen as a closed stream, which closes the connection.
  peer.Close();
  unsigned char b = 0;
  EXPECT_EQ(client.Receive(&b, 1, 2000), 0);
  EXPECT_FALSE(client.IsOpen());
  EXPECT_EQ(client.Send("x", 1, 100), -1);
  EXPECT_EQ(client.LastError(), ENOTCONN);
}

TEST(Tcp, APeerThatWentAwayFailsTheNextSendAndClosesTheConnection) {
  // Closed, and reset: either way the very next send fails.
  for (bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "closed");
    TcpListener listener;
    ASSERT_TRUE(listener.Listen());
    TcpConnection client;
    ASSERT_TRUE(client.Connect("127.0.0.1", std::to_string(listener.Port()), 2000));
    TcpConnection peer;
    ASSERT_TRUE(listener.Accept(peer, 2000));
    ASSERT_EQ(client.Send("hello", 5, 2000), 5);
    if (!reset) {
      unsigned char buf[8];
      ASSERT_EQ(peer.Receive(buf, sizeof buf, 2000), 5);
    }
    EXPECT_FALSE(client.PeerGone());
    if (reset)
      peer.Abort();
    else
      peer.Close();
    EXPECT_TRUE(client.PeerGone());
    EXPECT_EQ(client.Send("x", 1, 2000), -1);
    EXPECT_EQ(client.LastError(), reset ? ECONNRESET : EPIPE);
    EXPECT_FALSE(client.IsOpen());
  }
}

TEST(Tcp, RefusedConnectionFailsAtOnce) {
  std::string port = ClosedPort();
  TcpConnection client;
  auto start = Clock::now();
  EXPECT_FALSE(client.Connect("127.0.0.1", port, 2000));
  EXPECT_LT(ElapsedMs(start), 1000);
  EXPECT_EQ(client.LastError(), ECONNREFUSED);
  EXPECT_FALSE(client.IsOpen());
  EXPECT_EQ(client.Send("x", 1, 100), -1);
}

TEST(Tcp, BadAddressesFailWithoutWaiting) {
  struct Case {
    const char* host;
    const char* port;
  } cases[] = {{"127.0.0.1", ""}, {"127.0.0.1", "0"}, {"127.0.0.1", "65536"}, {"127.0.0.1", "88a"},
               {"127.0.0.1", "-1"}, {"", "8899"}, {"not an address", "8899"}};
  for (const Case& c : cases) {
    TcpConnection client;
    auto start = Clock::now();
    EXPECT_FALSE(client.Connect(c.host, c.port, 2000)) << c.host << ":" << c.port;
    EXPECT_LT(ElapsedMs(start), 1500) << c.host << ":" << c.port;
  }
}

// A name is looked up on a thread of its own within the connect's bound: one whose lookup stalls
// holds the caller no longer than a peer that never answers would, nor holds the next name behind it.
TEST(Tcp, ANameIsLookedUpWithinTheConnectsBound) {
  testsupport::StandInResolver resolver;
  TcpListener bridge;
  ASSERT_TRUE(bridge.Listen());
  const std::string port = std::to_string(bridge.Port());
  struct Case {
    const char* host;
    bool connects;
    int error;
    long atLeastMs;
  } cases[] = {
      {"bridge.test", true, 0, 0},
      {"stalls.test", false, ETIMEDOUT, 250},
      {"stalls.test", false, ETIMEDOUT, 250},  // asked again while the first lookup still hangs
      {"unknown.test", false, EHOSTUNREACH, 0},
      {"bridge.test", true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    TcpConnection client;
    const auto start = Clock::now();
    EXPECT_EQ(client.Connect(c.host, port, 300), c.connects);
    const long took = ElapsedMs(start);
    EXPECT_EQ(client.LastError(), c.error);
    EXPECT_GE(took, c.atLeastMs);
    EXPECT_LT(took, 1500);
  }
}

// "restarting.test" is two addresses: the loopback at the port asked for, then at gServingPort.
std::atomic<int> gServingPort{0};
int RestartingThenServing(const char* host, const char* service, const addrinfo* hints, addrinfo** result) {
  if (std::string(host) != "restarting.test") return EAI_NONAME;
  addrinfo *first = nullptr, *second = nullptr;
  if (::getaddrinfo("127.0.0.1", service, hints, &first) != 0) return EAI_NONAME;
  if (::getaddrinfo("127.0.0.1", std::to_string(gServingPort).c_str(), hints, &second) != 0) {
    ::freeaddrinfo(first);
    return EAI_NONAME;
  }
  addrinfo* last = first;
  while (last->ai_next) last = last->ai_next;
  last->ai_next = second;  // each entry is freed on its own
  *result = first;
  return 0;
}

// A name's address that accepts a connection and resets it at once (a bridge restarting there) is
// passed for the next one, as a refusing one is; at the last address, the connection was made and
// is told as lost, as one the peer served and then reset is.
TEST(Tcp, AConnectResetAtOnceGoesOnToTheNamesNextAddress) {
  TcpListener restarting, serving;
  ASSERT_TRUE(restarting.Listen());
  ASSERT_TRUE(serving.Listen());
  gServingPort = serving.Port();
  gHeldPort = restarting.Port();
  std::atomic<bool> stop{false};
  std::thread resetter([&] {
    while (!stop) {
      TcpConnection peer;
      if (!restarting.Accept(peer, 10)) continue;
      peer.Abort();
      ++gResets;
    }
  });
  const platform::HostLookup system = platform::SetHostLookup(&RestartingThenServing);
  const std::string port = std::to_string(restarting.Port());
  struct Case {
    const char* host;
    bool served;  // by the second address; else made and found lost
  } cases[] = {{"restarting.test", true}, {"127.0.0.1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    TcpConnection client;
    ASSERT_TRUE(client.Connect(c.host, port, 3000)) << client.LastError();
    TcpConnection peer;
    EXPECT_EQ(serving.Accept(peer, c.served ? 2000 : 100), c.served);
    EXPECT_EQ(client.PeerGone(), !c.served);
    if (c.served) {
      EXPECT_EQ(client.Send("x", 1, 1000), 1);
      char byte = 0;
      EXPECT_EQ(peer.Receive(&byte, 1, 1000), 1);
    } else {
      EXPECT_EQ(client.Send("x", 1, 1000), -1);
      EXPECT_FALSE(client.IsOpen()) << "told as lost";
    }
  }
  platform::SetHostLookup(system);
  gHeldPort = 0;
  stop = true;
  resetter.join();
}

// A name server that never answers: the lookup hangs for as long as the process lives.
int NeverAnswers(const char*, const char*, const addrinfo*, addrinfo**) {
  for (;;) ::pause();
}

// The program's exit waits for no lookup: one still hanging when the program ends is left to the
// system. The exit runs in a process of its own, with everything static destroyed as the program's
// is; one that takes more than a second is ended by the alarm and fails the test. The thread
// sanitizer sleeps a second of its own (atexit_sleep_ms) at an exit that leaves a thread running.
TEST(Tcp, TheExitWaitsForNoLookupThatHangs) {
#if defined(__SANITIZE_THREAD__)
  constexpr unsigned kExitBoundSeconds = 2;
#else
  constexpr unsigned kExitBoundSeconds = 1;
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::SetHostLookup(&NeverAnswers);
        TcpConnection client;
        const bool connected = client.Connect("silent.test", ClosedPort(), 100);
        ::alarm(kExitBoundSeconds);
        std::exit(!connected && client.LastError() == ETIMEDOUT ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Tcp, ConnectGivesUpAfterItsTimeOut) {
  // A listener that never accepts and has a full queue drops further connection requests, so the
  // attempt below hears nothing back.
  TcpListener listener;
  ASSERT_TRUE(listener.Listen());
  std::string port = std::to_string(listener.Port());
  std::vector<TcpConnection> fillers;
  bool timedOut = false;
  for (int i = 0; i < 16 && !timedOut; ++i) {
    TcpConnection c;
    auto start = Clock::now();
    if (c.Connect("127.0.0.1", port, 300)) {
      fillers.push_back(std::move(c));
      continue;
    }
    long took = ElapsedMs(start);
    EXPECT_EQ(c.LastError(), ETIMEDOUT);
    EXPECT_GE(took, 250);
    EXPECT_LT(took, 1500);
    timedOut = true;
  }
  if (!timedOut) GTEST_SKIP() << "this system accepts every queued connection";
}

// A connected pair whose peer reads nothing, and takes little before it stalls.
struct StalledPair {
  StalledPair() {
    EXPECT_TRUE(listener.Listen(0, 4096));
    EXPECT_TRUE(client.Connect("127.0.0.1", std::to_string(listener.Port()), 2000));
    EXPECT_TRUE(listener.Accept(peer, 2000));
  }
  TcpListener listener;
  TcpConnection client;
  TcpConnection peer;
};

// What the peer reads until the stream ends or nothing more comes for a while.
std::vector<char> ReadAll(TcpConnection& peer) {
  std::vector<char> got;
  char buf[1 << 16];
  long n;
  while ((n = peer.Receive(buf, sizeof buf, 500)) > 0) got.insert(got.end(), buf, buf + n);
  return got;
}

TEST(Tcp, ASendToAPeerThatStopsReadingFailsTheConnectionWithinItsBound) {
  StalledPair pair;
  // Every byte a different value, so that a gap or a repeat shows.
  std::vector<char> big(4 << 20);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 + i / 251);
  auto start = Clock::now();
  long n = pair.client.Send(big.data(), big.size(), 200);
  EXPECT_LT(ElapsedMs(start), 3000);
  ASSERT_GT(n, 0);
  EXPECT_LT(n, static_cast<long>(big.size()));
  EXPECT_EQ(pair.client.LastError(), ETIMEDOUT);
  // A stalled peer is a failed link: nothing more is taken for it, so nothing is lost behind a
  // gap while the connection still counts as open.
  EXPECT_FALSE(pair.client.IsOpen());
  EXPECT_EQ(pair.client.Send("x", 1, 200), -1);
  // What the peer took arrives, in order; what the connection still held for it is dropped with
  // the connection, which ends in a reset.
  std::vector<char> got = ReadAll(pair.peer);
  EXPECT_GT(got.size(), 0u);
  EXPECT_LT(got.size(), static_cast<std::size_t>(n)) << "what the connection held reached the peer";
  EXPECT_TRUE(std::equal(got.begin(), got.end(), big.begin()));
  EXPECT_FALSE(pair.peer.IsOpen()) << "the end of the connection was seen";
  EXPECT_EQ(pair.peer.LastError(), ECONNRESET);
}

TEST(Tcp, AStalledSendEndsAtOnceWhenTheProgramIsAskedToEnd) {
  StalledPair pair;
  std::vector<char> big(4 << 20, 'a');
  std::thread asker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    platform::EndPauses();
  });
  auto start = Clock::now();
  long n = pair.client.Send(big.data(), big.size(), 60'000);
  asker.join();
  EXPECT_LT(ElapsedMs(start), 3000);
  EXPECT_LT(n, static_cast<long>(big.size()));
  EXPECT_EQ(pair.client.LastError(), ECANCELED);
  // Not a failure of the link: the program is ending, and says nothing about it.
  EXPECT_TRUE(pair.client.IsOpen());
  start = Clock::now();
  pair.client.Send(big.data(), big.size(), 60'000);
  EXPECT_LT(ElapsedMs(start), 1000) << "a send after the request does not wait";
  platform::ResumePauses();
}

TEST(Tcp, AStalledSendOnTheWatchingThreadHearsARequestToEndThroughTheWatch) {
  StalledPair pair;
  std::vector<char> big(4 << 20, 'a');
  int looks = 0;
  platform::WatchPauses([&] {
    if (++looks == 3) platform::EndPauses();
  });
  auto start = Clock::now();
  pair.client.Send(big.data(), big.size(), 60'000);
  EXPECT_LT(ElapsedMs(start), 3000);
  EXPECT_EQ(looks, 3);
  EXPECT_EQ(pair.client.LastError(), ECANCELED);
  platform::WatchPauses({});
  platform::ResumePauses();
}

// The watch tells a peer's close or reset as it happens, once, on a thread of its own; bytes
// from the peer are no hang-up, and a connection closed here first tells nothing.
TEST(Tcp, AWatchedConnectionTellsThePeerHangingUpWhenItHappens) {
  for (bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "closed");
    StalledPair pair;
    std::mutex mutex;
    std::condition_variable told;
    int hangups = 0;
    pair.client.WatchForHangup([&] {
      std::lock_guard lock(mutex);
      ++hangups;
      told.notify_all();
    });
    ASSERT_EQ(pair.peer.Send("reply", 5, 1000), 5);
    std::unique_lock lock(mutex);
    EXPECT_FALSE(told.wait_for(lock, std::chrono::milliseconds(200), [&] { return hangups > 0; }));
    lock.unlock();
    if (reset)
      pair.peer.Abort();
    else
      pair.peer.Close();
    lock.lock();
    EXPECT_TRUE(told.wait_for(lock, std::chrono::seconds(5), [&] { return hangups > 0; }));
    lock.unlock();
    // The watch stays until its owner stops it: one that ended by itself would be left unjoined by
    // a process ended where it stands (its display lost).
    EXPECT_TRUE(testsupport::HoldsThroughout([] { return testsupport::ThreadsNamed("tcp-watch").size() == 1; }, 100))
        << "the watch ended before its owner stopped it";
    pair.client.Close();
    // Joined; the kernel lets go of its entry a moment later.
    const auto closed = Clock::now();
    while (!testsupport::ThreadsNamed("tcp-watch").empty() && ElapsedMs(closed) < 2000)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(testsupport::ThreadsNamed("tcp-watch").empty()) << "the watch outlived its close";
    EXPECT_EQ(hangups, 1);
  }
  StalledPair quiet;
  bool told = false;
  quiet.client.WatchForHangup([&] { told = true; });
  quiet.client.Close();
  quiet.peer.Close();
  EXPECT_FALSE(told);
}

// Once the watch has ended (a watch of none put in its place), a short reply that comes while
// Receive waits reaches it as it comes: the watch's wait for kilobytes at a time goes with it.
TEST(Tcp, AShortReplyIsReceivedAsItComesAfterTheWatchEnds) {
  StalledPair pair;
  pair.client.WatchForHangup([] {});
  pair.client.WatchForHangup(nullptr);
  std::thread replier([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(pair.peer.Send("ack", 3, 1000), 3);
  });
  char buf[64];
  const auto start = Clock::now();
  const long n = pair.client.Receive(buf, sizeof buf, 3000);
  const long waited = ElapsedMs(start);
  replier.join();
  ASSERT_EQ(n, 3);
  EXPECT_LT(waited, 1500) << "the reply waited for more bytes";
  EXPECT_EQ(std::string(buf, 3), "ack");
}

// A watch made where no descriptor was left to wake it still tells the peer's hang-up, and Close
// still ends it without waiting for the peer, which might never hang up.
TEST(Tcp, AWatchMadeWithNoDescriptorLeftTellsAHangUpAndEndsWithClose) {
#if defined(__SANITIZE_ADDRESS__)
  // The undefined-behaviour checks of that build look at memory through a pipe of their own: with
  // no descriptor left they take the watch's new thread for an object of the wrong type.
  GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
  {
    StalledPair pair;
    std::atomic<bool> told{false};
    {
      testsupport::DescriptorsTaken none;
      ASSERT_LT(::eventfd(0, EFD_CLOEXEC), 0);
      pair.client.WatchForHangup([&] { told = true; });
    }
    pair.peer.Close();
    const auto start = Clock::now();
    while (!told && ElapsedMs(start) < 5000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(told.load());
  }
  StalledPair quiet;
  {
    testsupport::DescriptorsTaken none;
    quiet.client.WatchForHangup([] {});
  }
  // Should Close wait for the peer, the peer hangs up at last after two seconds.
  std::mutex mutex;
  std::condition_variable closed;
  bool done = false;
  std::thread lateHangUp([&] {
    std::unique_lock lock(mutex);
    closed.wait_for(lock, std::chrono::seconds(2), [&] { return done; });
    quiet.peer.Close();
  });
  const auto start = Clock::now();
  quiet.client.Close();
  const long took = ElapsedMs(start);
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  closed.notify_all();
  lateHangUp.join();
  EXPECT_LT(took, 500);
}

// A connection to a bridge on loopback whose end is a plain socket of the test's.
struct BridgePair {
  BridgePair() {
    EXPECT_TRUE(bridge.Listening());
    EXPECT_TRUE(client.Connect("127.0.0.1", std::to_string(bridge.Port()), 2000));
    end = testsupport::AcceptOnBridge(bridge.Descriptor(), 2000);
    EXPECT_TRUE(end.Open());
  }
  testsupport::LoopbackBridge bridge;
  TcpConnection client;
  testsupport::BridgeEnd end;
};

// A peer that talks unasked (a bridge forwarding a wall's answers) and then ends is told as one
// that ends at once: the watch takes its bytes as they come, so it never waits for room either.
TEST(Tcp, ABridgeThatTalksThenEndsIsToldBehindAllItSent) {
  struct Case {
    const char* name;
    bool endless;
    bool reset;
  };
  for (const Case& c : {Case{"1 MB, then closed", false, false}, Case{"1 MB, then reset", false, true},
                        Case{"without end, then closed", true, false}}) {
    SCOPED_TRACE(c.name);
    BridgePair pair;
    TcpConnection& client = pair.client;
    testsupport::BridgeEnd& end = pair.end;
    std::atomic<int> hangups{0};
    client.WatchForHangup([&] { ++hangups; });
    if (c.endless) {
      testsupport::EndlessTalk talk(end);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      talk.Stop();
      EXPECT_GT(talk.Sent(), std::size_t{8} << 20);
      EXPECT_LT(talk.LongestWaitMs(), 500);
    } else {
      EXPECT_TRUE(end.Talk(1 << 20, 2000)) << "the peer was left waiting for room";
    }
    if (c.reset)
      end.Abort();
    else
      end.Close();
    const auto start = Clock::now();
    while (hangups == 0 && ElapsedMs(start) < 2000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(hangups, 1) << "told late or not at all";
    EXPECT_TRUE(client.PeerGone());
  }
}

// Close ends the connection in order, whether or not the peer's own bytes stand unread and the
// connection is watched: the peer reads what was sent, then the end, never a reset. Abort resets.
TEST(Tcp, CloseEndsInOrderWithThePeersBytesUnreadAndAbortResets) {
  for (bool watched : {false, true}) {
    for (bool abort : {false, true}) {
      SCOPED_TRACE(std::string(watched ? "watched" : "not watched") + (abort ? ", aborted" : ", closed"));
      BridgePair pair;
      TcpConnection& client = pair.client;
      testsupport::BridgeEnd& end = pair.end;
      if (watched) client.WatchForHangup([] {});
      ASSERT_TRUE(end.Talk(4096, 1000));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ASSERT_EQ(client.Send("cmd", 3, 1000), 3);
      if (abort)
        client.Abort();
      else
        client.Close();
      const std::vector<std::uint8_t> got = end.Read(4, 2000);
      if (abort) {
        EXPECT_TRUE(end.Reset());
      } else {
        EXPECT_EQ(got, (std::vector<std::uint8_t>{'c', 'm', 'd'}));
        EXPECT_TRUE(end.Ended()) << "the peer was reset";
      }
    }
  }
}

}  // namespace
