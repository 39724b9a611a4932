// Settings saved while another program holds the settings folder's lock are kept in the program
// and written at its end, however it ends: by itself with a signal mask it was started with, with
// no thread to wait for the lock, at a logout's hangup, at a second request to end during the
// exit's wait, and when its X server goes away. Each row runs this test program again as a program
// of its own, while the test holds the folder's lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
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
#include "tests/support/ChildProcess.h"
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

// This test program run again as the program whose save is kept, as the row says, with X
// `display`.
std::unique_ptr<testsupport::Process> RunSaver(const std::string& how, const std::string& file,
                                               const std::string& display, bool blockRealTime) {
  std::vector<std::string> env = {"VW_KEPT_END=" + how, "VW_KEPT_END_FILE=" + file, "DISPLAY=" + display};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
  sigset_t mask;
  sigemptyset(&mask);
  if (blockRealTime)
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&mask, s);
  return std::make_unique<testsupport::Process>(
      std::vector<std::string>{std::filesystem::read_symlink("/proc/self/exe"), "--gtest_filter=KeptSettingsAtTheEnd.Saver"},
      env, false, &mask);
}

// Whether it prints `text` within `ms`.
bool Prints(testsupport::Process& p, const std::string& text, int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (p.Output().find(text) == std::string::npos) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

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

    std::unique_ptr<testsupport::Process> saver = RunSaver(r.how, file, server.Name(), r.blockRealTime);
    ASSERT_TRUE(saver->Started());
    ASSERT_TRUE(Prints(*saver, " is kept", testsupport::kRealWaitMs)) << saver->Output();
    auto asked = Clock::now();  // the last ask to end, or the save for a program that ends by itself
    const std::string how = r.how;
    if (how == "hangup") {
      saver->Signal(SIGHUP);
    } else if (how == "terminate twice") {
      saver->Signal(SIGTERM);
      ASSERT_TRUE(Prints(*saver, "ending\n", testsupport::kRealWaitMs)) << saver->Output();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      asked = Clock::now();
      saver->Signal(SIGTERM);
    } else if (how == "display lost") {
      kill(server.Pid(), SIGKILL);
    }
    const bool ended = saver->WaitEnd(10000);
    const double took = SecondsSince(asked);
    const std::string& out = saver->Output();
    EXPECT_TRUE(ended) << out;
    EXPECT_LT(took, 3.0) << out;
    EXPECT_TRUE(WIFEXITED(saver->Status()) && WEXITSTATUS(saver->Status()) == r.status) << out;
    EXPECT_EQ(Slurp(file), "[s]\r\nold=1\r\nk=saved\r\n") << out;
    EXPECT_NE(out.find(r.says), std::string::npos) << out;
    EXPECT_NE(out.find("was written without waiting for the other program"), std::string::npos) << out;
    close(folder);
    if (r.display) server.Stop();
  }
}
