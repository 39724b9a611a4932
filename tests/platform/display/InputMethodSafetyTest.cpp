// The input method's follower against daemons that hang and addresses that are no local socket:
// it never blocks, so the program's end never waits on it, and it connects to nothing but a Unix
// socket, so an address cannot make it start a program or reach over the network.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/BusLink.h"
#include "platform/display/InputMethodBus.h"
#include "tests/support/EnvironmentChanges.h"
#include "tests/support/Artifacts.h"
#include "tests/support/ChildProcess.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using platform::InputMethodBus;
using platform::LocalSocket;
using platform::LocalSocketOf;

long long ElapsedMs(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

TEST(BusAddress, OnlyALocalSocketIsTaken) {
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

// The test's environment for one follower, put back afterwards; each test is a process of its own,
// whose display was never opened, so the follower reads the environment as it is.
class Environment {
 public:
  explicit Environment(const std::string& home) {
    for (const char* name : {"IBUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "QT_IM_MODULE",
                             "XMODIFIERS", "SDL_IM_MODULE"})
      changes_.Change(name, std::nullopt);
    changes_.Change("XDG_CONFIG_HOME", home);
    changes_.Change("DISPLAY", ":977");
    changes_.Change("GTK_IM_MODULE", "ibus");
  }

 private:
  testsupport::EnvironmentChanges changes_;
};

std::string MachineId() {
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::string id;
    if (std::ifstream(file) >> id) return id;
  }
  return {};
}

// ibus's address file for the test's display, as its daemon writes it.
void WriteAddressFile(const std::string& home, const std::string& address, pid_t pid) {
  fs::create_directories(fs::path(home) / "ibus" / "bus");
  std::ofstream(fs::path(home) / "ibus" / "bus" / (MachineId() + "-unix-977"))
      << "# written by ibus-daemon\nIBUS_ADDRESS=" << address << "\nIBUS_DAEMON_PID=" << pid << "\n";
}

// A process of ours by the daemon's name, as the address file would name it.
std::unique_ptr<testsupport::Process> ProcessNamedAsTheDaemon(const std::string& home) {
  const fs::path named = fs::path(home) / "ibus-daemon";
  fs::create_symlink("/bin/sleep", named);
  auto process = std::make_unique<testsupport::Process>(std::vector<std::string>{named.string(), "60"},
                                                        std::vector<std::string>{});
  for (int i = 0; i < 200; ++i) {
    std::string comm;
    if (std::getline(std::ifstream("/proc/" + std::to_string(process->Pid()) + "/comm"), comm) &&
        comm == "ibus-daemon")
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return process;
}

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

}  // namespace
