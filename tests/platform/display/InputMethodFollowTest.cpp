// How the input method's follower keeps to the ibus daemon the desktop names, seen from outside it
// against real daemons and their address files: at rest it wakes seldom, whether it looks for a
// daemon or serves one; it goes to the daemon a new address file names, and leaves one that has
// ended even where the daemon's socket lives on in another process.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/display/InputMethodBus.h"
#include "tests/support/EnvironmentChanges.h"
#include "tests/support/Artifacts.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/InputMethods.h"
#include "tests/support/X11.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::ImNews;
using platform::InputMethodBus;
using FollowClock = std::chrono::steady_clock;

// This process's environment as the desktop's for one follower's start (which reads it), put
// back afterwards.
class FollowerEnvironment {
 public:
  void Set(const std::string& name, const std::optional<std::string>& value) { changes_.Change(name, value); }
  // A client's of the session, its ibus settings and home, with its own configuration folder
  // (where it finds ibus's address file) when one is given.
  void Enter(const testsupport::InputMethodSession& session, const fs::path& config = {}) {
    for (const std::string& entry : session.ClientEnvironment()) {
      const std::string name = entry.substr(0, entry.find('='));
      if (name.rfind("XDG_", 0) == 0 || name == "HOME" || name == "DBUS_SESSION_BUS_ADDRESS" || name == "DISPLAY" ||
          name.find("IM_MODULE") != std::string::npos || name == "XMODIFIERS")
        Set(name, entry.substr(entry.find('=') + 1));
    }
    Set("IBUS_ADDRESS", std::nullopt);
    Set("XDG_RUNTIME_DIR", std::nullopt);
    if (!config.empty()) Set("XDG_CONFIG_HOME", config.string());
  }
 private:
  testsupport::EnvironmentChanges changes_;
};

bool Within(const std::function<bool()>& done, int ms) {
  const auto deadline = FollowClock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (FollowClock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// How often the follower's thread (`input-method`) has been woken so far: every time it went to
// sleep and came back, as the kernel counts them. -1 where no such thread runs.
long long FollowerWakes() {
  long long found = -1;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name != "input-method") continue;
    std::ifstream status(task.path() / "status");
    long long wakes = 0;
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) wakes += std::atoll(line.c_str() + 24);
    found = wakes;
  }
  return found;
}

// The wakes of the follower over `ms` of rest.
long long WakesOver(int ms) {
  const long long before = FollowerWakes();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return FollowerWakes() - before;
}

// "nihao" and space sent to the input method: whether it committed exactly 你好 within the bound.
bool Composes(InputMethodBus& bus) {
  constexpr std::pair<std::uint32_t, std::uint32_t> kKeys[] = {{'n', 57}, {'i', 31}, {'h', 43},
                                                               {'a', 38}, {'o', 32}, {0x20, 65}};
  for (ImNews n; bus.TakeNews(n);) {
  }
  for (const auto& [keysym, keycode] : kKeys)
    for (bool release : {false, true})
      if (!bus.SendKey({keysym, keycode, 0, release, 0})) return false;
  std::string committed;
  std::size_t answers = 0;
  Within([&] {
    for (ImNews n; bus.TakeNews(n);) {
      if (n.kind == ImNews::Kind::Commit) committed += n.text;
      answers += n.kind == ImNews::Kind::KeyAnswered;
    }
    return answers == 12;
  }, testsupport::kRealWaitMs);
  return answers == 12 && committed == "\xE4\xBD\xA0\xE5\xA5\xBD";
}

// ibus without its panel on an Xvfb of its own, in a session of its own.
class IbusFollowed : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = x_.Start(true); !why.empty()) GTEST_SKIP() << why;
  }
  void TearDown() override { x_.Stop(); }
  // A daemon started in a session of its own: empty when it serves with pinyin.
  std::string Launch(testsupport::IbusSession& session) {
    if (std::string why = session.Prepare(x_.Name()); !why.empty()) return why;
    return session.Launch();
  }
  // The address file the daemon wrote for the display (in its session's configuration).
  static fs::path AddressFileOf(const testsupport::IbusSession& session) {
    const fs::path folder = session.Folder() / "config" / "ibus" / "bus";
    if (fs::is_directory(folder))
      for (const auto& file : fs::directory_iterator(folder)) return file.path();
    return {};
  }
  testsupport::XServer x_;
};

// Nothing serves: the follower looks for a daemon every two seconds, so a program at rest is not
// woken for it five times a second; a key makes it look at once.
TEST_F(IbusFollowed, LooksForADaemonSeldomWhileNoneServes) {
  const fs::path home = testsupport::TempDir("ibus-none");
  FollowerEnvironment env;
  env.Set("DISPLAY", x_.Name());
  env.Set("XDG_CONFIG_HOME", home.string());
  env.Set("GTK_IM_MODULE", "ibus");
  env.Set("IBUS_ADDRESS", std::nullopt);
  auto bus = InputMethodBus::Start([] {});
  bus->FocusIn();
  ASSERT_TRUE(Within([] { return FollowerWakes() >= 0; }, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long long wakes = WakesOver(4000);
  std::printf("[ ibus ] the follower woke %lld times in 4 s with no daemon\n", wakes);
  EXPECT_LE(wakes, 5) << "the follower looks for a daemon too often";
}

// Serving a daemon at rest, the follower watches the daemon's process through its descriptor and
// is woken by nothing else.
TEST_F(IbusFollowed, ServingADaemonAtRestIsNotWokenByTime) {
  const int probe = static_cast<int>(syscall(SYS_pidfd_open, getpid(), 0));
  if (probe < 0) GTEST_SKIP() << "the system gives no process descriptors (pidfd_open)";
  close(probe);
  testsupport::IbusSession session(false);
  if (std::string why = Launch(session); !why.empty()) GTEST_SKIP() << why;
  FollowerEnvironment env;
  env.Enter(session);
  auto bus = InputMethodBus::Start([] {}, 10000);
  bus->FocusIn();
  ASSERT_TRUE(Within([&] { return bus->Name() == "ibus"; }, testsupport::kRealWaitMs));
  ASSERT_TRUE(Composes(*bus));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long long wakes = WakesOver(3000);
  std::printf("[ ibus ] the follower woke %lld times in 3 s serving a daemon at rest\n", wakes);
  EXPECT_LE(wakes, 5) << "the follower is woken by time while it serves";
}

// A daemon started anew writes where it listens while the one before still runs: the follower
// goes to the new one, which composes though the old one hangs.
TEST_F(IbusFollowed, GoesToTheDaemonANewAddressFileNames) {
  testsupport::IbusSession first(false), second(false);
  if (std::string why = Launch(first); !why.empty()) GTEST_SKIP() << why;
  if (std::string why = Launch(second); !why.empty()) GTEST_SKIP() << why;
  const fs::path firstFile = AddressFileOf(first), secondFile = AddressFileOf(second);
  ASSERT_FALSE(firstFile.empty());
  ASSERT_FALSE(secondFile.empty());
  ASSERT_EQ(firstFile.filename(), secondFile.filename());
  // The client's own configuration folder, where the test writes what each daemon wrote.
  const fs::path config = testsupport::TempDir("ibus-client-config");
  const fs::path file = config / "ibus" / "bus" / firstFile.filename();
  fs::create_directories(file.parent_path());
  fs::copy_file(firstFile, file);
  FollowerEnvironment env;
  env.Enter(first, config);
  auto bus = InputMethodBus::Start([] {}, 1000);
  bus->FocusIn();
  ASSERT_TRUE(Within([&] { return bus->Name() == "ibus"; }, testsupport::kRealWaitMs));
  ASSERT_TRUE(Composes(*bus)) << "the first daemon composed nothing";

  fs::copy_file(secondFile, file, fs::copy_options::overwrite_existing);
  first.Signal(SIGSTOP);
  // Keys sent meanwhile may go to the old daemon and be typed at the bound; the new one takes the
  // next word.
  bool composed = false;
  const auto deadline = FollowClock::now() + std::chrono::seconds(10);
  while (!composed && FollowClock::now() < deadline) {
    if (bus->Name() == "ibus") composed = Composes(*bus);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  first.Signal(SIGCONT);
  EXPECT_TRUE(composed) << "the follower stayed with the daemon the file no longer names";
}

// The daemon's process, as its address file names it; 0 where it names none.
pid_t DaemonIn(const fs::path& file) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("IBUS_DAEMON_PID=", 0) == 0) return static_cast<pid_t>(std::atol(line.c_str() + 16));
  return 0;
}

// Another process's sockets, held open here for as long as the object lives: as a process the
// daemon started and that inherited them would hold them.
class HeldSockets {
 public:
  explicit HeldSockets(pid_t pid) {
    const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (process < 0) return;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
      std::error_code error;
      if (fs::read_symlink(entry.path(), error).string().rfind("socket:", 0) != 0) continue;
      const int fd = static_cast<int>(
          syscall(SYS_pidfd_getfd, process, std::atoi(entry.path().filename().c_str()), 0));
      if (fd >= 0) fds_.push_back(fd);
    }
    close(process);
  }
  ~HeldSockets() {
    for (int fd : fds_) close(fd);
  }
  HeldSockets(const HeldSockets&) = delete;
  HeldSockets& operator=(const HeldSockets&) = delete;
  std::size_t Count() const { return fds_.size(); }

 private:
  std::vector<int> fds_;
};

// A daemon that ended, its socket still held open by another process (so that the follower's
// connection never hears of its end), is left: where the system gives process descriptors, at once
// through the daemon's; where it gives none, by its pid, looked at every 200 ms once the first two
// seconds of the connection have passed. Each case's follower runs in
// a program of its own (this one again), which for the second is refused process descriptors.
TEST_F(IbusFollowed, LeavesADaemonThatEndedThoughItsSocketLivesOn) {
  for (const bool descriptors : {true, false}) {
    SCOPED_TRACE(descriptors ? "process descriptors" : "no process descriptors");
    testsupport::IbusSession session(false);
    if (std::string why = Launch(session); !why.empty()) GTEST_SKIP() << why;
    const pid_t daemon = DaemonIn(AddressFileOf(session));
    ASSERT_GT(daemon, 0);
    const fs::path folder = testsupport::TempDir("ibus-ended");
    std::vector<std::string> env = session.ClientEnvironment({{"VW_IM_FOLLOWER_FOLDER", folder.string()}});
    if (!descriptors) env.push_back("VW_IM_NO_PROCESS_DESCRIPTORS=1");
    testsupport::Process client(
        {fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=IbusFollowedFollower.OfADaemonThatEnds"}, env);
    ASSERT_TRUE(client.Started());
    ASSERT_TRUE(Within([&] { return fs::exists(folder / "served"); }, 2 * testsupport::kRealWaitMs))
        << client.Output();
    {
      HeldSockets held(daemon);
      if (held.Count() == 0) {
        session.Stop(SIGKILL);
        GTEST_SKIP() << "another process's sockets cannot be taken here (pidfd_getfd, Linux 5.6)";
      }
      std::ofstream(folder / "ending").close();
      session.Stop(SIGKILL);
      ASSERT_TRUE(client.WaitEnd(10000)) << "the follower never left the daemon that ended";
    }
    const std::string out = client.Output();
    EXPECT_EQ(client.Status(), 0) << out;
    if (const std::size_t at = out.find("[ ibus ]"); at != std::string::npos)
      std::printf("%s\n", out.substr(at, out.find('\n', at) - at).c_str());
  }
}

// The follower each case above runs.
TEST(IbusFollowedFollower, OfADaemonThatEnds) {
  const char* folder = std::getenv("VW_IM_FOLLOWER_FOLDER");
  if (!folder) GTEST_SKIP() << "a program of its own, run by LeavesADaemonThatEndedThoughItsSocketLivesOn";
  if (std::getenv("VW_IM_NO_PROCESS_DESCRIPTORS")) {
    // As on a system older than process descriptors: asking for one fails as an unknown call.
    sock_filter refuse[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(refuse)), refuse};
    ASSERT_EQ(prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
    ASSERT_EQ(syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program), 0);
    ASSERT_LT(syscall(SYS_pidfd_open, getpid(), 0), 0);
  }
  auto bus = InputMethodBus::Start([] {}, 10000);
  bus->FocusIn();
  ASSERT_TRUE(Within([&] { return bus->Name() == "ibus"; }, testsupport::kRealWaitMs));
  ASSERT_TRUE(Composes(*bus));
  std::ofstream(fs::path(folder) / "served").close();
  ASSERT_TRUE(Within([&] { return fs::exists(fs::path(folder) / "ending"); }, testsupport::kRealWaitMs));
  const auto ending = FollowClock::now();
  ASSERT_TRUE(Within([&] { return bus->Name().empty(); }, 4000)) << "still following a daemon that ended";
  std::printf("[ ibus ] left the daemon that ended %lld ms after it was killed\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(FollowClock::now() - ending).count()));
  EXPECT_EQ(bus->SendKey({'n', 57, 0, false, 0}), 0u);
}

}  // namespace
