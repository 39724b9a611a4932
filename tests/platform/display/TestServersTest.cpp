// The X servers and window managers real-window tests start: a manager manages the test's own
// server once started, and neither outlives the test program, however it ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/X11.h"

namespace {

using testsupport::OnPath;
using testsupport::XServer;

// Gone, or a zombie nobody reaped yet: either way no longer serving.
bool Ended(pid_t pid) {
  if (kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t paren = line.rfind(')');
  return paren == std::string::npos || (paren + 2 < line.size() && line[paren + 2] == 'Z');
}

bool EndsWithin(pid_t pid, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!Ended(pid)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(TestServers, AManagerManagesTheTestsServerAndBothEndWithTheProgramKilledAtItsTimeOut) {
  if (!OnPath("Xvfb") || !OnPath("openbox")) GTEST_SKIP() << "Xvfb and openbox are needed";
  // A test program of its own, killed as ctest kills one at its time-out: SIGKILL, no clean-up.
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t program = fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    close(report[0]);
    XServer server;
    pid_t pids[2] = {0, 0};
    if (server.Start(true).empty() && server.StartWindowManager().empty() && testsupport::WindowManagerRuns(server.Name())) {
      pids[0] = server.Pid();
      pids[1] = server.WindowManagerPid();
    }
    if (write(report[1], pids, sizeof pids) != sizeof pids) _exit(1);
    pause();
    _exit(0);
  }
  close(report[1]);
  pid_t pids[2] = {0, 0};
  const bool told = read(report[0], pids, sizeof pids) == sizeof pids;
  close(report[0]);
  kill(program, SIGKILL);
  waitpid(program, nullptr, 0);
  ASSERT_TRUE(told);
  ASSERT_GT(pids[0], 0) << "the server did not start, or openbox did not manage it";
  ASSERT_GT(pids[1], 0);
  EXPECT_TRUE(EndsWithin(pids[0], testsupport::kRealWaitMs)) << "the X server outlived its test program";
  EXPECT_TRUE(EndsWithin(pids[1], testsupport::kRealWaitMs)) << "the window manager outlived its test program";
  // Left running after all, they are ended here rather than by hand.
  for (pid_t pid : pids)
    if (!Ended(pid)) kill(pid, SIGKILL);
}

TEST(TestServers, AManagerStoppedGivesTheScreenBack) {
  if (!OnPath("Xvfb") || !OnPath("openbox")) GTEST_SKIP() << "Xvfb and openbox are needed";
  XServer server;
  ASSERT_EQ(server.Start(true), "");
  EXPECT_FALSE(server.Managed());
  ASSERT_EQ(server.StartWindowManager(), "");
  EXPECT_TRUE(server.Managed());
  const pid_t manager = server.WindowManagerPid();
  server.StopWindowManager();
  EXPECT_FALSE(server.Managed());
  EXPECT_TRUE(Ended(manager));
  server.Stop();
}

}  // namespace
