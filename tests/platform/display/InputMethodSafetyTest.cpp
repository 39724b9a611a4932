// The input method's follower against daemons that hang and addresses that are no local socket:
// it never blocks, so the program's end never waits on it, and it connects to nothing but a Unix
// socket, so an address cannot make it start a program or reach over the network.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/BusLink.h"
#include "platform/display/InputMethodBus.h"
#include "tests/support/EnvironmentChanges.h"
#include "tests/support/Artifacts.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/PlayedBus.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using platform::InputMethodBus;
using platform::LocalSocket;
using platform::LocalSocketOf;
using testsupport::Environment;
using testsupport::Field;
using testsupport::Frames;
using testsupport::kMethodReturn;
using testsupport::kSignal;
using testsupport::MachineId;
using testsupport::Message;
using testsupport::Peer;
using testsupport::PlayedBus;
using testsupport::ProcessNamedAsTheDaemon;
using testsupport::U32At;
using testsupport::Wire;
using testsupport::WriteAddressFile;

long long ElapsedMs(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

TEST(InputMethodSafety, AnAddressNamesOnlyALocalSocket) {
  const struct {
    const char* address;
    std::optional<LocalSocket> socket;
  } cases[] = {
      {"unix:path=/run/user/1000/bus", LocalSocket{"/run/user/1000/bus", false}},
      {"unix:path=/tmp/ibus/dbus-Ab,guid=0123456789abcdef", LocalSocket{"/tmp/ibus/dbus-Ab", false}},
      {"unix:abstract=/tmp/dbus-XyZ,guid=00ff", LocalSocket{"/tmp/dbus-XyZ", true}},
      {"unix:path=/tmp/a%20b%2cc", LocalSocket{"/tmp/a b,c", false}},
      {"tcp:host=127.0.0.1,port=4000;unix:path=/tmp/later", LocalSocket{"/tmp/later", false}},
      {"unixexec:path=/usr/bin/touch,argv1=/tmp/made", std::nullopt},
      {"tcp:host=127.0.0.1,port=4000", std::nullopt},
      {"nonce-tcp:host=localhost,port=4000,noncefile=/tmp/n", std::nullopt},
      {"autolaunch:", std::nullopt},
      {"unix:tmpdir=/tmp", std::nullopt},
      {"unix:path=", std::nullopt},
      {"unix:path=/tmp/a,abstract=/tmp/b", std::nullopt},
      {"unix:path=/tmp/broken%2", std::nullopt},
      {"unix:path=/tmp/broken%zz", std::nullopt},
      {"", std::nullopt},
      {"no address at all", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const std::optional<LocalSocket> got = LocalSocketOf(c.address);
    ASSERT_EQ(got.has_value(), c.socket.has_value());
    if (got) {
      EXPECT_EQ(got->path, c.socket->path);
      EXPECT_EQ(got->abstract, c.socket->abstract);
    }
  }
}

// A Unix socket that listens and never accepts, as a hung daemon leaves its own: with its backlog
// filled by connections already waiting, a blocking connect to it would wait for good.
class HungSocket {
 public:
  HungSocket(const std::string& path, bool fillBacklog) : path_(path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    unlink(path.c_str());
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 0) != 0) return;
    while (fillBacklog && waiting_.size() < 64) {
      const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(client);
        break;
      }
      waiting_.push_back(client);
    }
  }
  ~HungSocket() {
    for (int fd : waiting_) close(fd);
    close(fd_);
    unlink(path_.c_str());
  }
  bool Full() const { return !waiting_.empty() && waiting_.size() < 64; }
  // Whether a connection of the follower's waits in the backlog.
  bool Reached() const {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }
  std::string Address() const { return "unix:path=" + path_; }

 private:
  std::string path_;
  int fd_ = -1;
  std::vector<int> waiting_;
};

// A loopback TCP listener: whether anything connected to it.
class TcpListener {
 public:
  TcpListener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(fd_, 8) == 0)
      getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~TcpListener() { close(fd_); }
  int Port() const { return port_; }
  bool Reached() const {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// ibus's address given as the desktop gives it: in the environment, or in its address file with a
// live daemon's process beside it (which the caller keeps while the address counts).
std::unique_ptr<testsupport::Process> GiveIbusAddress(const std::string& home, const std::string& address,
                                                      bool inTheFile) {
  if (!inTheFile) {
    setenv("IBUS_ADDRESS", address.c_str(), 1);
    return nullptr;
  }
  std::unique_ptr<testsupport::Process> daemon = ProcessNamedAsTheDaemon(home);
  WriteAddressFile(home, address, daemon->Pid());
  return daemon;
}

// What the follower writes to the error output while it runs, gathered in a file.
class ErrorOutput {
 public:
  explicit ErrorOutput(const std::string& file) : file_(file) {
    std::fflush(stderr);
    saved_ = dup(2);
    const int to = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(to, 2);
    close(to);
  }
  ~ErrorOutput() { Restore(); }
  std::string Text() {
    Restore();
    std::ifstream in(file_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  std::string file_;
  int saved_ = -1;
};

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A daemon that hangs, reached through the environment or through its address file: keys are
// typed plainly meanwhile, and the follower ends at once however long the daemon hangs.
TEST(InputMethodSafety, AHungDaemonHoldsNothing) {
  if (MachineId().empty()) GTEST_SKIP() << "this machine has no machine id, which names ibus's address file";
  const struct {
    const char* what;
    bool backlogFull;
    bool inTheFile;
  } cases[] = {
      {"a socket whose backlog is full, in the environment", true, false},
      {"a socket whose backlog is full, in the address file", true, true},
      {"a socket that takes the connection and never answers, in the environment", false, false},
      {"a socket that takes the connection and never answers, in the address file", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string home = testsupport::TempDir("hung-input-method");
    Environment env(home);
    HungSocket hung(home + "/bus", c.backlogFull);
    if (c.backlogFull) {
      ASSERT_TRUE(hung.Full()) << "the socket's backlog could not be filled";
    }
    const auto daemon = GiveIbusAddress(home, hung.Address(), c.inTheFile);
    auto bus = InputMethodBus::Start([] {});
    bus->FocusIn();
    bus->SetCursorRect(10, 10, 2, 16);
    // Past a first look, and for a socket that takes the connection the bound a bus is given to
    // let the follower in.
    for (const Clock::time_point start = Clock::now(); ElapsedMs(start) < (c.backlogFull ? 1000 : 3500);) {
      EXPECT_EQ(bus->SendKey({'n', 57, 0, false, 0}), 0u) << "a key held for a daemon that hangs";
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const Clock::time_point ending = Clock::now();
    bus.reset();
    EXPECT_LT(ElapsedMs(ending), 500) << "the follower's end waited on the daemon";
  }
}

// An address that is no local socket, in the environment or in ibus's address file: nothing is
// started or reached, keys are typed plainly, and the error output says so once.
TEST(InputMethodSafety, AnAddressThatIsNoLocalSocketIsNeverReached) {
  if (MachineId().empty()) GTEST_SKIP() << "this machine has no machine id, which names ibus's address file";
  const struct {
    const char* what;
    bool tcp;
    bool inTheFile;
  } cases[] = {
      {"a program to start, in the environment", false, false},
      {"a program to start, in the address file", false, true},
      {"a TCP port, in the environment", true, false},
      {"a TCP port, in the address file", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string home = testsupport::TempDir("address-no-socket");
    Environment env(home);
    TcpListener listener;
    const std::string marker = home + "/started";
    const std::string address = c.tcp ? "tcp:host=127.0.0.1,port=" + std::to_string(listener.Port())
                                      : "unixexec:path=/usr/bin/touch,argv1=" + marker;
    const auto daemon = GiveIbusAddress(home, address, c.inTheFile);
    ErrorOutput errors(home + "/stderr");
    auto bus = InputMethodBus::Start([] {});
    bus->FocusIn();
    // Past the follower's first look and its next, two seconds later.
    for (const Clock::time_point start = Clock::now(); ElapsedMs(start) < 2500;) {
      EXPECT_EQ(bus->SendKey({'n', 57, 0, false, 0}), 0u);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    bus.reset();
    const std::string said = errors.Text();
    EXPECT_FALSE(fs::exists(marker)) << "the address started a program";
    EXPECT_FALSE(listener.Reached()) << "the address was reached over the network";
    EXPECT_EQ(Occurrences(said, "is not a local socket"), 1) << said;
    EXPECT_NE(said.find(address), std::string::npos) << said;
  }
}

// ibus's address file counts only while the process it names is alive, ours and ibus's daemon: a
// number taken since by another program, or the machine's first process, is no daemon.
TEST(InputMethodSafety, TheAddressFilesDaemonMustBeIbusAndOurs) {
  if (MachineId().empty()) GTEST_SKIP() << "this machine has no machine id, which names ibus's address file";
  const std::string home = testsupport::TempDir("address-file-daemon");
  std::unique_ptr<testsupport::Process> daemon = ProcessNamedAsTheDaemon(home);
  const struct {
    const char* what;
    pid_t pid;
    bool reached;
  } cases[] = {
      {"the daemon", daemon->Pid(), true},
      {"another program of ours", getpid(), false},
      {"the machine's first process", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Environment env(home);
    HungSocket socket(home + "/bus", false);
    WriteAddressFile(home, socket.Address(), c.pid);
    auto bus = InputMethodBus::Start([] {});
    bus->FocusIn();
    bool reached = false;
    for (const Clock::time_point start = Clock::now(); !reached && ElapsedMs(start) < 1000;) {
      reached = socket.Reached();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(reached, c.reached);
  }
}

// A signal such as a bus passes on all the time, for no one the follower knows.
std::string Tick(std::uint32_t serial) {
  return Message(kSignal, serial, {{1, 'o', "/org/test/Flood"}, {2, 's', "org.test.Flood"}, {3, 's', "Tick"}});
}

// The test program's memory at its peak since the last Reset, over what it held then, in KiB.
class MemoryPeak {
 public:
  MemoryPeak() { Reset(); }
  void Reset() {
    std::ofstream("/proc/self/clear_refs") << "5";
    start_ = Status("VmRSS:");
  }
  long long Growth() const { return Status("VmHWM:") - start_; }
  // A bound on the growth, in KiB, as the program's own memory would show it: the thread
  // sanitizer keeps shadow memory beside each block, a few times what it holds. AddressSanitizer
  // also keeps every freed block in a quarantine of up to 256 MB, so that there the process's peak
  // tells nothing of what the follower holds: the other builds check it.
  static long long Bound([[maybe_unused]] long long kib) {
#if defined(__SANITIZE_ADDRESS__)
    return std::numeric_limits<long long>::max();
#elif defined(__SANITIZE_THREAD__)
    return kib * 4;
#else
    return kib;
#endif
  }

 private:
  static long long Status(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + key.size());
    return 0;
  }
  long long start_ = 0;
};

// The played bus's address, given as ibus's daemon gives it: in its address file, with a live
// daemon's process beside it, which the follower then watches rather than looking at the file
// again. Each case's follower starts afresh in a home of its own.
struct PlayedIbus {
  explicit PlayedIbus(const char* hint)
      : home(testsupport::TempDir(hint)), env(home), bus(home + "/bus"), daemon(ProcessNamedAsTheDaemon(home)) {
    WriteAddressFile(home, bus.Address(), daemon->Pid());
  }
  std::string home;
  Environment env;
  PlayedBus bus;
  std::unique_ptr<testsupport::Process> daemon;
};

// A bus that breaks the protocol loses the link at once, as a bus that went away: the follower
// hangs up, types keys plainly, and tries the bus again as it does a lost bus.
TEST(InputMethodSafety, ABusThatBreaksTheProtocolIsLeftAndTriedAgain) {
  if (MachineId().empty()) GTEST_SKIP() << "this machine has no machine id, which names ibus's address file";
  std::string unframed = Message(kSignal, 7, {});  // a signal naming no member, path or interface
  const struct {
    const char* what;
    bool letIn;
    std::string send;
    bool thenHangUp = false;
  } cases[] = {
      {"refuses the login", false, "REJECTED EXTERNAL\r\n"},
      {"answers the login with a line that never ends", false, std::string(20 << 10, 'O')},
      {"sends a header no message has", true, std::string(64, 'X')},
      {"sends a message that cannot be read", true, unframed},
      {"hangs up in the middle of a message", true, Tick(7).substr(0, 40), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayedIbus ibus("bus-breaks-protocol");
    ASSERT_TRUE(ibus.bus.Listens());
    auto follower = InputMethodBus::Start([] {});
    Peer peer = ibus.bus.Accept(5000);
    ASSERT_GE(peer.fd, 0) << "the follower never connected";
    if (c.letIn) {
      ASSERT_TRUE(PlayedBus::LetIn(peer));
      ASSERT_TRUE(PlayedBus::Send(peer, c.send));
    } else {
      ASSERT_TRUE(PlayedBus::AnswerClaim(peer, c.send));
    }
    if (c.thenHangUp) shutdown(peer.fd, SHUT_WR);
    // Well within the bound a bus is given to let the follower in.
    EXPECT_TRUE(PlayedBus::HangsUp(peer, 1500)) << "the follower kept the link";
    EXPECT_EQ(peer.in.find("BEGIN"), std::string::npos) << "the follower went on past a login not granted";
    EXPECT_EQ(follower->SendKey({'n', 57, 0, false, 0}), 0u);
    EXPECT_GE(ibus.bus.Accept(5000).fd, 0) << "the bus was not tried again";
  }
}

// A bus that takes the connection and never lets the follower in is given up at its bound, woken
// for by the follower though nothing else wakes it (its daemon is watched through the process).
TEST(InputMethodSafety, ABusThatNeverLetsItInIsLeftAtItsBound) {
  if (MachineId().empty()) GTEST_SKIP() << "this machine has no machine id, which names ibus's address file";
  PlayedIbus ibus("bus-never-lets-in");
  ASSERT_TRUE(ibus.bus.Listens());
  auto follower = InputMethodBus::Start([] {});
  Peer peer = ibus.bus.Accept(5000);
  ASSERT_GE(peer.fd, 0) << "the follower never connected";
  const Clock::time_point connected = Clock::now();
  ASSERT_TRUE(PlayedBus::ReadUntil(peer, "\r\n", 5000));
  ASSERT_TRUE(PlayedBus::HangsUp(peer, 10000)) << "the follower waits on the bus for good";
  const long long after = ElapsedMs(connected);
  std::printf("[ bus ] left a bus that never let it in after %lld ms\n", after);
  EXPECT_GE(after, 2500);
  EXPECT_LE(after, 4500);
}

// A bus that announces a message longer than any an input method sends is left as soon as its
// header has come: the program's memory stays where it was, and the bus is tried again.
TEST(InputMethodSafety, ABusAnnouncingAHugeMessageIsLeftBeforeItsBody) {
  if (MachineId().empty()) GTEST_SKIP() << "this machine has no machine id, which names ibus's address file";
  PlayedIbus ibus("bus-huge-message");
  ASSERT_TRUE(ibus.bus.Listens());
  auto follower = InputMethodBus::Start([] {});
  Peer peer = ibus.bus.Accept(5000);
  ASSERT_GE(peer.fd, 0);
  ASSERT_TRUE(PlayedBus::LetIn(peer));
  MemoryPeak memory;
  // A signal carrying 117 MB of text, its body sent for as long as the follower takes it.
  constexpr std::uint32_t kBody = 117u << 20;
  std::string header = Message(kSignal, 9, {{1, 'o', "/org/test/Big"}, {2, 's', "org.test.Big"}, {3, 's', "Text"}},
                               "s", Wire().U32(kBody - 5).bytes);
  header.replace(4, 4, Wire().U32(kBody).bytes);
  std::atomic<long long> sent{0};
  std::thread body([&] {
    if (!PlayedBus::Send(peer, header)) return;
    const std::string chunk(64 << 10, 'x');
    while (sent < kBody && PlayedBus::Send(peer, chunk)) sent += static_cast<long long>(chunk.size());
  });
  const bool left = PlayedBus::HangsUp(peer, 10000, false);
  body.join();
  EXPECT_TRUE(left) << "the follower kept a bus sending a message of 117 MB";
  std::printf("[ bus ] %lld KiB of the body sent; the program grew by %lld KiB at its peak\n", sent / 1024,
              memory.Growth());
  EXPECT_LT(memory.Growth(), MemoryPeak::Bound(8 << 10)) << "the program's memory grew for the message";
  EXPECT_GE(ibus.bus.Accept(5000).fd, 0) << "the bus was not tried again";
}

// A bus that sends without pause holds neither the follower's end nor its memory: each turn reads
// a share of what waits.
TEST(InputMethodSafety, ABusThatFloodsHoldsNothing) {
  if (MachineId().empty()) GTEST_SKIP() << "this machine has no machine id, which names ibus's address file";
  PlayedIbus ibus("bus-floods");
  ASSERT_TRUE(ibus.bus.Listens());
  auto follower = InputMethodBus::Start([] {});
  Peer peer = ibus.bus.Accept(5000);
  ASSERT_GE(peer.fd, 0);
  ASSERT_TRUE(PlayedBus::Serve(peer));
  for (const Clock::time_point start = Clock::now(); follower->Name() != "ibus" && ElapsedMs(start) < 5000;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(follower->Name(), "ibus");
  MemoryPeak memory;
  std::string signals;
  for (std::uint32_t serial = 2000; signals.size() < (256u << 10); ++serial) signals += Tick(serial);
  std::atomic<bool> flooding{true};
  std::atomic<long long> sent{0};
  std::thread flood([&] {
    while (flooding && PlayedBus::Send(peer, signals)) sent += static_cast<long long>(signals.size());
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const Clock::time_point ending = Clock::now();
  follower.reset();
  const long long took = ElapsedMs(ending);
  flooding = false;
  shutdown(peer.fd, SHUT_RDWR);
  flood.join();
  std::printf("[ bus ] the follower ended in %lld ms beside a bus that sent %lld MiB; it grew by %lld KiB\n", took,
              sent / (1 << 20), memory.Growth());
  EXPECT_LT(took, 500) << "the bus's flood held the follower's end";
  EXPECT_LT(memory.Growth(), MemoryPeak::Bound(8 << 10)) << "the program's memory grew with the flood";
}

// A bus that stops reading what the follower writes: what waits in the socket's own buffer and a
// little more keeps the link, and all of it goes once the bus reads again; past the bound the
// follower gives the bus up, at once, however quiet the bus and the edit are then.
TEST(InputMethodSafety, ABusThatStopsReadingIsLeftPastItsBound) {
  if (MachineId().empty()) GTEST_SKIP() << "this machine has no machine id, which names ibus's address file";
  PlayedIbus ibus("bus-stops-reading");
  ASSERT_TRUE(ibus.bus.Listens());
  // The follower's turn that tells the test news (a key left unanswered) is held, so that every
  // caret the test then sends is taken in its next turn, with nothing after it to wake it.
  std::mutex mutex;
  std::condition_variable changed;
  bool holding = false, held = false;
  auto follower = InputMethodBus::Start(
      [&] {
        std::unique_lock lock(mutex);
        if (!holding) return;
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return !holding; });
      },
      300);
  Peer peer = ibus.bus.Accept(5000);
  ASSERT_GE(peer.fd, 0);
  ASSERT_TRUE(PlayedBus::Serve(peer));
  for (const Clock::time_point start = Clock::now(); follower->Name() != "ibus" && ElapsedMs(start) < 5000;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(follower->Name(), "ibus");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(PlayedBus::ReadUntil(peer, "SetCapabilities", 2000));

  // A megabyte of carets: more than the socket holds, less than the bound.
  constexpr int kKept = 5000;
  for (int i = 0; i < kKept; ++i) follower->SetCursorRect(i, 10, 2, 16);
  EXPECT_FALSE(PlayedBus::HangsUp(peer, 1000, false)) << "the follower gave up a bus whose socket was full";
  for (const Clock::time_point start = Clock::now();
       Occurrences(peer.in, "SetCursorLocation") < kKept && ElapsedMs(start) < 10000;)
    PlayedBus::ReadFor(peer, 100);
  ASSERT_EQ(Occurrences(peer.in, "SetCursorLocation"), kKept) << "carets were lost while the socket was full";
  std::size_t caret = 0;  // each caret's message has the same size
  for (const std::string& frame : Frames(peer.in))
    if (!caret && frame.find("SetCursorLocation") != std::string::npos) caret = frame.size();
  ASSERT_GT(caret, 0u);

  // Just short of the bound with what the socket holds besides, then a key the bus leaves
  // unanswered, whose expiry tells the test that every caret before it was taken; the follower's
  // turn that tells it is held while 768 KiB more is queued (more than the socket holds), all
  // taken in the next turn, which writes none of it (the socket has no room): nothing but the
  // bound can end the link then.
  MemoryPeak memory;
  for (std::size_t i = 0; i < ((std::size_t{4} << 20) - (64 << 10)) / caret; ++i) follower->SetCursorRect(1, 15, 2, 16);
  {
    std::unique_lock lock(mutex);
    holding = true;
  }
  follower->SendKey({'n', 57, 0, false, 0});
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return held; }));
  }
  for (std::size_t i = 0; i < (std::size_t{768} << 10) / caret; ++i) follower->SetCursorRect(2, 20, 2, 16);
  {
    std::unique_lock lock(mutex);
    holding = false;
    changed.notify_all();
  }
  // Before the follower's next wake for time, 5 s after that turn.
  const Clock::time_point released = Clock::now();
  EXPECT_TRUE(PlayedBus::HangsUp(peer, 4000, false)) << "the follower kept a bus that reads nothing";
  std::printf("[ bus ] left a bus that reads nothing %lld ms after the carets were queued\n", ElapsedMs(released));
  EXPECT_LT(memory.Growth(), MemoryPeak::Bound(16 << 10));
}

// ---- ibus's address file ----

// ibus's address file where something other than a small file lies: the follower reads it
// without waiting and no further than a daemon's file goes, so that neither its end nor the
// program's memory is held, and keys are typed plainly.
TEST(InputMethodSafety, AnAddressFileThatIsNoSmallFileHoldsNothing) {
  if (MachineId().empty()) GTEST_SKIP() << "this machine has no machine id, which names ibus's address file";
  const struct {
    const char* what;
    std::function<void(const fs::path& file, const std::string& address, pid_t daemon)> make;
  } cases[] = {
      {"a pipe no one writes to", [](const fs::path& file, const std::string&, pid_t) { mkfifo(file.c_str(), 0600); }},
      {"a device that never ends", [](const fs::path& file, const std::string&,
                                      pid_t) { fs::create_symlink("/dev/zero", file); }},
      {"a file of 256 MiB, a daemon's address at its start",
       [](const fs::path& file, const std::string& address, pid_t daemon) {
         std::ofstream(file) << "IBUS_ADDRESS=" << address << "\nIBUS_DAEMON_PID=" << daemon << "\n";
         fs::resize_file(file, std::uintmax_t{256} << 20);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string home = testsupport::TempDir("address-file-no-file");
    Environment env(home);
    HungSocket socket(home + "/bus", false);
    const auto daemon = ProcessNamedAsTheDaemon(home);
    const fs::path file = fs::path(home) / "ibus" / "bus" / (MachineId() + "-unix-977");
    fs::create_directories(file.parent_path());
    c.make(file, socket.Address(), daemon->Pid());
    MemoryPeak memory;
    // A read that waits, or never ends, holds the follower's end for good: the test program ends
    // with a word rather than waiting with it.
    testsupport::HangBound bound(std::string("the follower beside ") + c.what, std::chrono::seconds(10));
    auto bus = InputMethodBus::Start([] {});
    bus->FocusIn();
    // Past the follower's first look and its next, two seconds later.
    for (const Clock::time_point start = Clock::now(); ElapsedMs(start) < 2500;) {
      EXPECT_EQ(bus->SendKey({'n', 57, 0, false, 0}), 0u);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const Clock::time_point ending = Clock::now();
    bus.reset();
    EXPECT_LT(ElapsedMs(ending), 500) << "the follower's end waited on the address file";
    EXPECT_FALSE(socket.Reached()) << "an address was taken from what is no daemon's file";
    EXPECT_LT(memory.Growth(), MemoryPeak::Bound(8 << 10)) << "the program's memory grew for the address file";
  }
}

// The follower's side of the case below, in a program of its own that runs as another user: the
// daemon's process that the address file names is not its own, so the address is no daemon's of
// its; one of its own, with the same name, is.
TEST(InputMethodSafetyAsAnotherUser, Follower) {
  const char* home = std::getenv("VW_IM_SAFETY_HOME");
  const char* others = std::getenv("VW_IM_SAFETY_DAEMON");
  if (!home || !others) GTEST_SKIP() << "a program of its own, run by TheAddressFilesDaemonMustBeOurs";
  ASSERT_EQ(setgroups(0, nullptr), 0);
  ASSERT_EQ(setgid(65534), 0);
  ASSERT_EQ(setuid(65534), 0);
  ASSERT_NE(kill(std::atoi(others), 0), 0) << "the other user's process is ours to signal";
  const std::string mine = std::string(home) + "/mine";
  fs::create_directories(mine);
  std::unique_ptr<testsupport::Process> own = ProcessNamedAsTheDaemon(mine);
  const struct {
    const char* what;
    pid_t pid;
    bool reached;
  } cases[] = {
      {"another user's daemon", static_cast<pid_t>(std::atoi(others)), false},
      {"a daemon of ours", own->Pid(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Environment env(mine);
    HungSocket socket(mine + "/bus", false);
    WriteAddressFile(mine, socket.Address(), c.pid);
    auto bus = InputMethodBus::Start([] {});
    bool reached = false;
    for (const Clock::time_point start = Clock::now(); !reached && ElapsedMs(start) < 1000;) {
      reached = socket.Reached();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(reached, c.reached);
  }
}

// ibus's address file naming a live ibus daemon of another user's (its number taken since by
// another user's daemon, or a file written for us by another user): that daemon is not ours, and
// its bus is never reached. Seen from a user other than the machine's manager, who may signal any
// process: the test runs its follower as the user nobody.
TEST(InputMethodSafety, TheAddressFilesDaemonMustBeOurs) {
  if (MachineId().empty()) GTEST_SKIP() << "this machine has no machine id, which names ibus's address file";
  if (geteuid() != 0) GTEST_SKIP() << "only the machine's manager can run a process as another user";
  const std::string home = testsupport::TempDir("address-file-other-user");
  chmod(home.c_str(), 0777);
  const std::string others = home + "/others";
  fs::create_directories(others);
  const std::unique_ptr<testsupport::Process> daemon = ProcessNamedAsTheDaemon(others);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("VW_IM_SAFETY_HOME=" + home);
  env.push_back("VW_IM_SAFETY_DAEMON=" + std::to_string(daemon->Pid()));
  testsupport::Process follower(
      {fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=InputMethodSafetyAsAnotherUser.Follower"}, env);
  ASSERT_TRUE(follower.Started());
  ASSERT_TRUE(follower.WaitEnd(30000)) << follower.Output();
  EXPECT_EQ(follower.Status(), 0) << follower.Output();
  EXPECT_NE(follower.Output().find("[  PASSED  ] 1 test"), std::string::npos) << follower.Output();
}

}  // namespace
