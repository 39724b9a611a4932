// The keymap watch where the process can have no more threads: no watch, and nothing of it left
// open, so that the window thread reads each change of the keymap itself, as without one.
#include <gtest/gtest.h>
#include <dirent.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "platform/display/KeymapWatch.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/X11.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST(KeymapWatchStart, WithoutAThreadNoneIsLeftOpen) {
  testsupport::XServer x;
  if (std::string why = x.Start(true); !why.empty()) GTEST_SKIP() << why;
  // Where threads can be had, the watch starts: the case below is of their lack alone.
  EXPECT_NE(platform::KeymapWatch::Start(x.Name()), nullptr);

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("VW_KEYMAP_WATCH_DISPLAY=" + x.Name());
  // LeakSanitizer's look at the end is made from a thread of its own, which the child is refused.
  bool asanOptions = false;
  for (std::string& e : env)
    if (e.rfind("ASAN_OPTIONS=", 0) == 0) asanOptions = true, e += ":detect_leaks=0";
  if (!asanOptions) env.push_back("ASAN_OPTIONS=detect_leaks=0");
  testsupport::Process child(
      {fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=KeymapWatchStartWithoutThreads.Child"}, env);
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(child.WaitEnd(30000)) << child.Output();
  EXPECT_EQ(child.Status(), 0) << child.Output();
  x.Stop();
}

// The case above, in a program of its own that is refused threads: the call that makes one fails
// as where the process's or the user's limit is reached.
TEST(KeymapWatchStartWithoutThreads, Child) {
  const char* display = std::getenv("VW_KEYMAP_WATCH_DISPLAY");
  if (!display) GTEST_SKIP() << "a program of its own, run by KeymapWatchStart.WithoutAThreadNoneIsLeftOpen";
  sock_filter refuse[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EAGAIN & SECCOMP_RET_DATA)),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(refuse)), refuse};
  ASSERT_EQ(prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
  ASSERT_EQ(syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program), 0);

  const std::size_t before = OpenDescriptors();
  std::unique_ptr<platform::KeymapWatch> watch;
  EXPECT_NO_THROW(watch = platform::KeymapWatch::Start(display));
  EXPECT_EQ(watch, nullptr);
  EXPECT_EQ(OpenDescriptors(), before) << "the watch's connection to the server was left open";
}

}  // namespace
