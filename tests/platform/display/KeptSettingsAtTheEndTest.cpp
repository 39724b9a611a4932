// Settings saved while another program holds the settings folder's lock are kept in the program
// and written at its end, however it ends: by itself with a signal mask it was started with, with
// no thread to wait for the lock, at a logout's hangup, at a second request to end during the
// exit's wait, and when its X server goes away. Each row runs this test program again as a program
// of its own, while the test holds the folder's lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Display.h"
#include "platform/system/Profile.h"
#include "tests/support/Artifacts.h"
#include "tests/support/X11.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Leaves the process room for small allocations but none for a thread's stack.
void LeaveNoRoomForAThread() {
  pthread_attr_t attr;
  size_t stack = 0;
  ASSERT_EQ(pthread_getattr_default_np(&attr), 0);
  pthread_attr_getstacksize(&attr, &stack);
  pthread_attr_destroy(&attr);
  std::ifstream status("/proc/self/status");
  unsigned long long kb = 0;
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) kb = std::strtoull(line.c_str() + 7, nullptr, 10);
  ASSERT_GT(kb, 0u);
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = kb * 1024 + stack / 2;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
}

// This test program run again as the program whose save is kept.
class KeptSaver {
 public:
  KeptSaver(const std::string& how, const std::string& file, const std::string& display, bool blockRealTime) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string filter = "--gtest_filter=KeptSettingsAtTheEnd.Saver";
    std::vector<std::string> env = {"VW_KEPT_END=" + how, "VW_KEPT_END_FILE=" + file, "DISPLAY=" + display};
    std::vector<char*> environment;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0) environment.push_back(*e);
    for (std::string& e : env) environment.push_back(e.data());
    environment.push_back(nullptr);
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Whatever the test runner was started with, the requests to end mean what they mean to a
    // program started from a desktop; the mask is the row's.
    sigset_t defaults, mask;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, s);
    sigemptyset(&mask);
    if (blockRealTime)
      for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&mask, s);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &mask);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (posix_spawn(&pid_, self.c_str(), &actions, &attr, argv, environment.data()) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    out_ = out[0];
  }
  ~KeptSaver() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  KeptSaver(const KeptSaver&) = delete;
  KeptSaver& operator=(const KeptSaver&) = delete;

  bool Started() const { return pid_ > 0; }
  void Signal(int signal) const { kill(pid_, signal); }
  // Reads what it prints until it has printed `text`, within `ms`.
  bool Prints(const std::string& text, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (output_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0 || !ReadSome(static_cast<int>(left))) return false;
    }
    return true;
  }
  // Waits up to `ms` for it to end, reading all it prints.
  bool Ends(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      if (waitpid(pid_, &status_, WNOHANG) == pid_) {
        pid_ = -1;
        while (ReadSome(0)) {
        }
        return true;
      }
      ReadSome(10);
    }
    return false;
  }
  int Status() const { return status_; }
  const std::string& Output() const { return output_; }

 private:
  bool ReadSome(int ms) {
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, ms) != 1) return false;
    char buf[4096];
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    output_.append(buf, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = 0;
  std::string output_;
};

}  // namespace

// The program each row runs: it saves while the test holds the lock, and ends as the row says.
TEST(KeptSettingsAtTheEnd, Saver) {
  const char* file = std::getenv("VW_KEPT_END_FILE");
  const char* how = std::getenv("VW_KEPT_END");
  if (!file || !how) GTEST_SKIP() << "a program of its own, run by AreWrittenHoweverTheProgramEnds";
  const std::string row = how;
  if (row == "blocked wake signal") {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    ASSERT_TRUE(sigismember(&mask, SIGRTMAX - 2));
  }
  std::unique_ptr<platform::Display> display;
  if (row != "blocked wake signal" && row != "no thread") display = platform::CreateSdlDisplay();
  if (row == "no thread") LeaveNoRoomForAThread();
  const std::string key = "k", value = "saved";
  ASSERT_TRUE(platform::WriteProfileString(file, "s", &key, &value));
  // Just before the exit's wait: this runs ahead of the exit objects made before it.
  std::atexit([] {
    std::fputs("ending\n", stderr);
    std::fflush(stderr);
  });
  if (!display) return;
  for (;;) {
    display->Wait(100);
    platform::InputEvent e;
    while (display->Poll(e))
      if (e.kind == platform::InputKind::Quit) return;
  }
}

TEST(KeptSettingsAtTheEnd, AreWrittenHoweverTheProgramEnds) {
  const bool haveX = testsupport::OnPath("Xvfb");
  struct Row {
    const char* how;
    bool display, blockRealTime;
    const char* says;  // besides the write without the lock
    int status;
  } rows[] = {
      {"blocked wake signal", false, true, "is kept and written once it lets go", 0},
      {"no thread", false, false, "no thread could be begun to wait for it", 0},
      {"hangup", true, false, "is kept and written once it lets go", 0},
      {"terminate twice", true, false, "is kept and written once it lets go", 0},
      {"display lost", true, false, "lost the connection to the display", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.how);
    if (r.display && !haveX) {
      ADD_FAILURE() << "no Xvfb to run this row on";
      continue;
    }
    const std::string dir = testsupport::TempDir(std::string("kept-at-the-end-") + r.how);
    const std::string file = dir + "/cfg.ini";
    std::ofstream(file, std::ios::binary) << "[s]\r\nold=1\r\n";
    // The other program: this one, holding the folder's lock throughout.
    const int folder = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(flock(folder, LOCK_EX), 0);
    testsupport::XServer server;
    if (r.display) {
      ASSERT_EQ(server.Start(true), "");
    }

    KeptSaver saver(r.how, file, server.Name(), r.blockRealTime);
    ASSERT_TRUE(saver.Started());
    ASSERT_TRUE(saver.Prints("is kept and written", testsupport::kRealWaitMs)) << saver.Output();
    const auto asked = Clock::now();
    const std::string how = r.how;
    if (how == "hangup") {
      saver.Signal(SIGHUP);
    } else if (how == "terminate twice") {
      saver.Signal(SIGTERM);
      ASSERT_TRUE(saver.Prints("ending\n", testsupport::kRealWaitMs)) << saver.Output();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      saver.Signal(SIGTERM);
    } else if (how == "display lost") {
      kill(server.Pid(), SIGKILL);
    }
    const bool ended = saver.Ends(10000);
    const double took = SecondsSince(asked);
    EXPECT_TRUE(ended) << saver.Output();
    EXPECT_LT(took, 3.0) << saver.Output();
    EXPECT_TRUE(WIFEXITED(saver.Status()) && WEXITSTATUS(saver.Status()) == r.status) << saver.Output();
    EXPECT_EQ(Slurp(file), "[s]\r\nold=1\r\nk=saved\r\n") << saver.Output();
    EXPECT_NE(saver.Output().find(r.says), std::string::npos) << saver.Output();
    EXPECT_NE(saver.Output().find("was written without waiting for the other program"), std::string::npos)
        << saver.Output();
    close(folder);
    if (r.display) server.Stop();
  }
}
