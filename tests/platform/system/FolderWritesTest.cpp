// A settings folder's writes: the lock programs sharing the folder take turns at, the writes kept
// behind another program's, those handed to the folder's thread, and their end with the program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/system/AtomicFile.h"
#include "platform/system/FolderWrites.h"
#include "platform/system/Profile.h"
#include "tests/platform/system/ProfileFiles.h"
#include "tests/support/Artifacts.h"
#include "tests/support/StalledDisk.h"
#include "tests/support/Threads.h"

extern char** environ;

namespace {

using namespace profilefiles;

// Another program in the settings folder that takes the folder's lock and holds it: until told to
// go on, when it does what such a program does under the lock (reads the file, adds its own
// "[other] k=1" and renames the result into place) and lets go; until `holdMs` pass, when it lets
// go having written nothing; or, with `holdMs` negative, until it is killed. Between its fork and
// its end it makes only system calls.
class LockHolder {
 public:
  LockHolder(const std::string& file, int holdMs) {
    const std::string dir = file.substr(0, file.find_last_of('/'));
    const std::string tmp = dir + "/.other-program";
    int held[2];
    if (pipe(held) != 0 || pipe(go_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(held[0]);
      close(go_[1]);
      int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
      if (fd < 0 || flock(fd, LOCK_EX) != 0) kill(getpid(), SIGKILL);
      char c = 1;
      (void)!write(held[1], &c, 1);
      pollfd p{go_[0], POLLIN, 0};
      if (poll(&p, 1, holdMs) == 1) {
        static char bytes[65536];
        ssize_t n = 0;
        if (int in = open(file.c_str(), O_RDONLY); in >= 0) {
          n = read(in, bytes, sizeof bytes - 64);
          close(in);
        }
        static const char mine[] = "[other]\r\nk=1\r\n";
        std::memcpy(bytes + (n > 0 ? n : 0), mine, sizeof mine - 1);
        int out = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        (void)!write(out, bytes, static_cast<size_t>(n > 0 ? n : 0) + sizeof mine - 1);
        close(out);
        rename(tmp.c_str(), file.c_str());
      }
      // Ended without the sanitizers' checks at exit: they would count threads of the test's
      // process, which this copy of it can never join. The lock goes with the process.
      kill(getpid(), SIGKILL);
    }
    // The reading end stays open here too: telling a holder that has already let go is no error.
    close(held[1]);
    char c;
    locked_ = pid_ > 0 && read(held[0], &c, 1) == 1;
    close(held[0]);
  }
  ~LockHolder() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(go_[0]);
    close(go_[1]);
  }
  bool Locked() const { return locked_; }
  // Has it write its own key and let go, and waits until it has.
  void GoOn() {
    char c = 1;
    (void)!write(go_[1], &c, 1);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int go_[2] = {-1, -1};
  bool locked_ = false;
};

// The file's bytes once they hold `text`, within a bound.
std::string SlurpOnceItHolds(const std::string& file, const std::string& text) {
  std::string now = Slurp(file);
  for (int i = 0; i < 250 && now.find(text) == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    now = Slurp(file);
  }
  return now;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Another program that stalls while it holds the folder's lock holds no save for long: the save is
// kept, read back at once, and written under the lock once the other program lets go, so neither
// program's keys are lost.
TEST(FolderWrites, ASaveWhileAnotherProgramHoldsTheLockAnswersAtOnceAndLosesNothing) {
  const std::string file = testsupport::TempDir("profile-locked") + "/cfg.ini";
  Spit(file, "[s]\r\nold=1\r\n");
  LockHolder other(file, 3000);
  ASSERT_TRUE(other.Locked());

  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Write(file, "s", "k", "mine"));
  // Its 0.4 s for the lock, with room for a busy machine; waiting for the lock would take 3 s.
  EXPECT_LT(SecondsSince(start), 1.5);
  // Further saves while it is kept queue behind it without waiting again; a batch as well.
  start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Write(file, "s", "old", nullptr));
  {
    platform::ProfileWriteBatch batch(file);
    ASSERT_TRUE(Write(file, "s", "k", "mine, again"));
    ASSERT_TRUE(Write(file, "t", "n", "2"));
    EXPECT_EQ(Read(file, "s", "k"), "mine, again");
  }
  EXPECT_LT(SecondsSince(start), 0.3);  // where each waited, the three would take 1.2 s
  EXPECT_EQ(Read(file, "s", "k"), "mine, again");
  EXPECT_EQ(Read(file, "s", "old", "gone"), "gone");
  EXPECT_EQ(Read(file, "t", "n"), "2");
  {
    platform::ProfileReadScope scope;
    EXPECT_EQ(Read(file, "t", "n"), "2");
  }
  EXPECT_EQ(Slurp(file), "[s]\r\nold=1\r\n");  // nothing written past the other program's lock

  other.GoOn();
  EXPECT_EQ(SlurpOnceItHolds(file, "[t]"), "[s]\r\nk=mine, again\r\n[other]\r\nk=1\r\n[t]\r\nn=2\r\n");
  EXPECT_EQ(Read(file, "s", "k"), "mine, again");
}

// A choice applied as it is made (a skin stepped through on its list) never waits on the disk: six
// steps while the disk holds the first rewrite return at once, read back as the last, and land as
// it. A save the operator confirms meanwhile waits for its own write, behind them, and lands after.
TEST(FolderWrites, ChoicesStoredUnwaitedNeverWaitOnTheDiskAndLandAsTheLast) {
  const std::string file = testsupport::TempDir("profile-unwaited") + "/cfg.ini";
  Spit(file, "[SkinName]\r\nSkin=0\r\n");
  testsupport::StalledDisk disk;

  // On a thread of their own, so that steps that wait on the disk fail the test rather than hang it.
  // A scope for another file opened inside, as a handler's callee may, leaves this one's covering.
  auto steps = std::async(std::launch::async, [&] {
    platform::ProfileWritesUnwaited unwaited(file);
    platform::ProfileWritesUnwaited another(file + ".other");
    std::string seen;
    for (int step = 1; step <= 6; ++step) {
      if (!Write(file, "SkinName", "Skin", std::to_string(step).c_str())) seen += "refused ";
      seen += Read(file, "SkinName", "Skin");
    }
    return seen;
  });
  const bool stepped = steps.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
  EXPECT_TRUE(stepped) << "a step waited on the disk";
  EXPECT_EQ(Slurp(file), "[SkinName]\r\nSkin=0\r\n");
  if (!stepped) disk.Open();
  EXPECT_EQ(steps.get(), "123456");

  // The confirmed save stays on its way until the disk answers.
  auto confirmed = std::async(std::launch::async, [&] { return Write(file, "config", "language", "1"); });
  // Past the 0.4 s a save gives another program's lock: the disk is no other program.
  EXPECT_EQ(confirmed.wait_for(std::chrono::milliseconds(800)), std::future_status::timeout)
      << "the confirmed save answered before its write landed";
  disk.Open();
  EXPECT_TRUE(confirmed.get());
  EXPECT_EQ(Slurp(file), "[SkinName]\r\nSkin=6\r\n[config]\r\nlanguage=1\r\n");
  // The steps, then the confirmed save: never a rewrite for each step.
  EXPECT_LE(disk.Flushes(), 3);
  EXPECT_EQ(Read(file, "SkinName", "Skin"), "6");
}

// The folder's thread waiting in the lock: a choice handed to it has reached the lock's wait.
bool AFolderThreadWaitsInTheLock() {
  for (int look = 0; look < 250; ++look) {
    for (pid_t tid : testsupport::ThreadsNamed("profile-write")) {
      std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
      long call = -1;
      if (in >> call && call == SYS_flock) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Where the folder's lock is this program's own (a confirmed save the disk holds), a choice handed to
// the folder's thread waits its turn behind it, telling of no other program.
TEST(FolderWrites, AChoiceBehindASaveOfOurOwnTellsOfNoOtherProgram) {
  const std::string file = testsupport::TempDir("folder-own-lock") + "/cfg.ini";
  testsupport::StalledDisk disk;
  auto confirmed = std::async(std::launch::async, [&] { return Write(file, "s", "confirmed", "1"); });
  ASSERT_TRUE(disk.AwaitFlushes(1));
  ::testing::internal::CaptureStderr();
  {
    platform::ProfileWritesUnwaited unwaited(file);
    EXPECT_TRUE(Write(file, "s", "chosen", "2"));
  }
  EXPECT_TRUE(AFolderThreadWaitsInTheLock());
  disk.Open();
  EXPECT_TRUE(confirmed.get());
  EXPECT_TRUE(platform::WaitForUnwaitedProfileWrites(std::chrono::seconds(5)));
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(told.find("another program"), std::string::npos) << told;
  EXPECT_EQ(Slurp(file), "[s]\r\nconfirmed=1\r\nchosen=2\r\n");
}

// A choice the disk refuses, tried again each second, is not one on its way for a wait for those:
// the wait answers without it, and it still lands once it can.
TEST(FolderWrites, AWaitForChoicesOnTheirWayLeavesOutOneTheDiskRefuses) {
  const std::string file = testsupport::TempDir("folder-refused-wait") + "/cfg.ini";
  ASSERT_EQ(mkdir(file.c_str(), 0755), 0);  // nothing can be renamed over it
  {
    platform::ProfileWritesUnwaited unwaited(file);
    ASSERT_TRUE(Write(file, "s", "k", "chosen"));
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(platform::WaitForUnwaitedProfileWrites(std::chrono::seconds(3)));
  EXPECT_LT(SecondsSince(start), 2.0);
  ASSERT_EQ(rmdir(file.c_str()), 0);
  EXPECT_EQ(SlurpOnceItHolds(file, "k=chosen"), "[s]\r\nk=chosen\r\n");
}

// A kept save the file system refuses when its turn comes is not dropped: it is read back
// meanwhile and tried again until it lands.
TEST(FolderWrites, AKeptSaveThatCannotBeWrittenYetIsTriedAgain) {
  const std::string file = testsupport::TempDir("profile-refused") + "/cfg.ini";
  LockHolder other(file, 3000);
  ASSERT_TRUE(other.Locked());
  ASSERT_TRUE(Write(file, "s", "k", "mine"));
  // A folder under the file's name: nothing can be renamed over it.
  ASSERT_EQ(mkdir(file.c_str(), 0755), 0);
  other.GoOn();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Read(file, "s", "k"), "mine");
  ASSERT_EQ(rmdir(file.c_str()), 0);
  EXPECT_EQ(SlurpOnceItHolds(file, "k=mine"), "[s]\r\nk=mine\r\n");
}

// Each folder's kept saves wait for their own lock: one the disk refuses, tried again each second,
// neither keeps the process busy nor holds up another folder's, which lands as its lock comes free.
TEST(FolderWrites, AFolderWhoseSaveIsRefusedHoldsUpNoOtherAndIdles) {
  const std::string refused = testsupport::TempDir("profile-refused-first") + "/cfg.ini";
  const std::string waiting = testsupport::TempDir("profile-waiting-second") + "/cfg.ini";
  LockHolder first(refused, 5000), second(waiting, 5000);
  ASSERT_TRUE(first.Locked() && second.Locked());
  ASSERT_TRUE(Write(refused, "s", "k", "first"));
  ASSERT_TRUE(Write(waiting, "s", "k", "second"));
  ASSERT_EQ(mkdir(refused.c_str(), 0755), 0);  // nothing can be renamed over it
  first.GoOn();

  auto cpuSeconds = [] {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return s(use.ru_utime) + s(use.ru_stime);
  };
  const double cpuBefore = cpuSeconds();
  const auto idleFrom = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  const double idleFor = SecondsSince(idleFrom);
  EXPECT_LT(cpuSeconds() - cpuBefore, 0.1 * idleFor) << "busy while its only save could not be written";

  const auto released = std::chrono::steady_clock::now();
  second.GoOn();
  EXPECT_NE(SlurpOnceItHolds(waiting, "k=second").find("k=second"), std::string::npos);
  EXPECT_LT(SecondsSince(released), 1.5);
  EXPECT_EQ(Read(refused, "s", "k"), "first");  // still kept

  ASSERT_EQ(rmdir(refused.c_str()), 0);
  EXPECT_EQ(SlurpOnceItHolds(refused, "k=first"), "[s]\r\nk=first\r\n");
}

// The program run by the test below, which ends while its save is still kept.
TEST(FolderWrites, SaveKeptAtTheExit) {
  const char* file = std::getenv("VW_PROFILE_KEPT_AT_EXIT");
  if (!file) GTEST_SKIP() << "a program of its own, run by AProgramThatEndsWritesWhatItKept";
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Write(file, "s", "k", "saved"));
  EXPECT_LT(SecondsSince(start), 1.5);  // its 0.4 s for a lock that is never let go, on a busy machine
}

// This test program run again as a process of its own, only `test`, with `env` set; its wait
// status and how long it took, killed past 10 s (a sanitizer's start and end take seconds).
struct SelfRun {
  int status = 0;
  double seconds = 0;
};
SelfRun RunSelf(const std::string& test, const std::string& env) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  const std::string filter = "--gtest_filter=" + test;
  std::vector<char*> environment;
  for (char** e = environ; *e; ++e) environment.push_back(*e);
  environment.push_back(const_cast<char*>(env.c_str()));
  environment.push_back(nullptr);
  char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};
  const auto start = std::chrono::steady_clock::now();
  SelfRun run;
  pid_t pid = -1;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environment.data()) != 0) return {-1, 0};
  while (waitpid(pid, &run.status, WNOHANG) == 0 && SecondsSince(start) < 10)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (SecondsSince(start) >= 10) {
    kill(pid, SIGKILL);
    waitpid(pid, &run.status, 0);
  }
  run.seconds = SecondsSince(start);
  return run;
}

// A program that ends while its save waits for the other program's lock writes it on its way out,
// within a bound, lock or no lock.
TEST(FolderWrites, AProgramThatEndsWritesWhatItKept) {
  const std::string file = testsupport::TempDir("profile-exit") + "/cfg.ini";
  Spit(file, "[s]\r\nold=1\r\n");
  LockHolder other(file, -1);
  ASSERT_TRUE(other.Locked());
  // A second's wait for the lock, and a sanitizer's start and end.
  const SelfRun run = RunSelf("FolderWrites.SaveKeptAtTheExit", "VW_PROFILE_KEPT_AT_EXIT=" + file);
  EXPECT_LT(run.seconds, 5.0);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
  EXPECT_EQ(Slurp(file), "[s]\r\nold=1\r\nk=saved\r\n");
}

// The program run by the test below, which ends while the disk refuses the choice it stored.
TEST(FolderWrites, ChoiceRefusedAtTheExit) {
  const char* file = std::getenv("VW_PROFILE_REFUSED_AT_EXIT");
  if (!file) GTEST_SKIP() << "a program of its own, run by AProgramWhoseChoiceTheDiskRefusesEnds";
  platform::ProfileWritesUnwaited unwaited(file);
  ASSERT_TRUE(Write(file, "s", "k", "chosen"));
  EXPECT_EQ(Read(file, "s", "k"), "chosen");
}

// A choice stored without waiting that the disk refuses is tried again while the program runs, but
// does not keep it from ending: the exit gives it its second, as it gives a save behind another
// program's lock, and says it is lost.
TEST(FolderWrites, AProgramWhoseChoiceTheDiskRefusesEnds) {
  const std::string file = testsupport::TempDir("profile-refused-exit") + "/cfg.ini";
  ASSERT_EQ(mkdir(file.c_str(), 0755), 0);  // nothing can be renamed over it
  const SelfRun run = RunSelf("FolderWrites.ChoiceRefusedAtTheExit", "VW_PROFILE_REFUSED_AT_EXIT=" + file);
  EXPECT_LT(run.seconds, 5.0);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
}

// A write in a process of its own stopped halfway through its temporary file: told so on `tell`,
// and going on once told on `go`.
int gHeldTell = -1, gHeldGo = -1;
void HoldHalfway(platform::AtomicWriteStage stage) {
  if (stage != platform::AtomicWriteStage::HalfWritten) return;
  char c = 1;
  (void)!write(gHeldTell, &c, 1);
  (void)!read(gHeldGo, &c, 1);
}

// A writer forked to write `value` and held halfway; the pipes to hear it stop and to let it go on.
struct HalfwayWriter {
  pid_t pid = -1;
  int tell[2] = {-1, -1}, go[2] = {-1, -1};
  HalfwayWriter(const std::string& file, const char* value) {
    if (pipe(tell) != 0 || pipe(go) != 0) return;
    pid = fork();
    if (pid == 0) {
      gHeldTell = tell[1];
      gHeldGo = go[0];
      platform::SetAtomicWriteStageHook(HoldHalfway);
      const bool ok = Write(file, "s", "k", value);
      _exit(ok ? 0 : 1);
    }
  }
  ~HalfwayWriter() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    for (int fd : {tell[0], tell[1], go[0], go[1]})
      if (fd >= 0) close(fd);
  }
  bool Stopped() {
    char c;
    return pid > 0 && read(tell[0], &c, 1) == 1;
  }
  // Lets it finish, and says how it ended.
  int Finish() {
    char c = 1;
    (void)!write(go[1], &c, 1);
    int status = -1;
    waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }
};

// The temporary files of the file's kind beside it.
std::vector<std::string> LeftBeside(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind(".cfg.ini.", 0) == 0) names.push_back(e.path().filename());
  return names;
}

// A write killed halfway (SIGKILL, the kernel's out-of-memory kill, a power cut) leaves its
// temporary file; the next program that begins to use the file removes it, however fresh, and
// leaves the one of another program's write still under way, which then lands.
TEST(FolderWrites, WhatAKilledWriteLeftGoesWithTheNextStartAndAWriteUnderWayKeepsItsOwn) {
  const std::string dir = testsupport::TempDir("folder-leftovers");
  const std::string file = dir + "/cfg.ini";
  Spit(file, "[s]\r\nold=1\r\n");
  {
    HalfwayWriter killed(file, "killed");
    ASSERT_TRUE(killed.Stopped());
  }
  const std::vector<std::string> left = LeftBeside(dir);
  ASSERT_EQ(left.size(), 1u) << "the killed write left nothing to clear";
  HalfwayWriter underWay(file, "under way");
  ASSERT_TRUE(underWay.Stopped());
  ASSERT_EQ(LeftBeside(dir).size(), 2u);

  // The start: its first read of the file.
  EXPECT_EQ(Read(file, "s", "old"), "1");
  const std::vector<std::string> now = LeftBeside(dir);
  EXPECT_EQ(now.size(), 1u);
  EXPECT_TRUE(now.empty() || now[0] != left[0]) << "what the killed write left is still there";
  EXPECT_EQ(Slurp(file), "[s]\r\nold=1\r\n");

  const int status = underWay.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write under way lost its file";
  EXPECT_EQ(Slurp(file), "[s]\r\nold=1\r\nk=under way\r\n");
  EXPECT_TRUE(LeftBeside(dir).empty());
}

// The row below, played in a process of its own, whose end it is: what went otherwise.
std::string AnExitMetWhileTheDiskHoldsAChoice(const std::string& dir) {
  const std::string file = dir + "/cfg.ini";
  std::string faults;
  {
    testsupport::StalledDisk disk;
    {
      platform::ProfileWritesUnwaited unwaited(file);
      Write(file, "s", "a", "1");
      if (!disk.AwaitFlushes(1)) faults += "the first choice never reached the disk\n";
      Write(file, "s", "b", "2");
    }
    const long long othersBefore = platform::WaitedForOtherProgramsNs();
    std::thread end(platform::WriteKeptProfiles);
    // Past the exit's second for another program's lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    if (platform::WaitedForOtherProgramsNs() - othersBefore > 100'000'000)
      faults += "the disk's time was counted as another program's\n";
    disk.Let(1);
    if (!disk.AwaitFlushes(2)) faults += "the second choice never reached the disk\n";
    const int folder = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (flock(folder, LOCK_EX | LOCK_NB) != 0) faults += "the folder's lock was held while the disk flushed\n";
    close(folder);
    disk.Open();
    end.join();
  }
  if (Slurp(file) != "[s]\r\na=1\r\nb=2\r\n") faults += "landed as: " + Slurp(file) + "\n";
  return faults;
}

// The exit met while the disk holds a choice's rewrite lets it land as long as the disk takes, time
// that is this program's and not another's to leave out of the end's bound; a choice stored
// meanwhile is landed by the folder's thread too, which lets the folder's lock go while the disk
// flushes it, where the exit would hold the lock through the flush.
TEST(FolderWrites, AnExitMetWhileTheDiskHoldsAChoiceLetsItLandWithoutHoldingTheLock) {
  const std::string dir = testsupport::TempDir("folder-exit-slow-disk");
  EXPECT_EXIT(
      {
        const std::string faults = AnExitMetWhileTheDiskHoldsAChoice(dir);
        std::fputs(faults.c_str(), stderr);
        std::fflush(stderr);
        _exit(faults.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "^$");
}

std::thread::id gWroteOn;
void NoteTheWritersThread(platform::AtomicWriteStage stage) {
  if (stage == platform::AtomicWriteStage::Written) gWroteOn = std::this_thread::get_id();
}

// Once the end has written what is kept (an end without the exit: its display lost), a choice
// stored without waiting has no thread left to land it: it is written at once, by the caller, and
// is on disk as the process ends right after.
TEST(FolderWrites, AChoiceStoredUnwaitedAfterTheEndIsWrittenAtOnce) {
  const std::string file = testsupport::TempDir("folder-after-the-end") + "/cfg.ini";
  EXPECT_EXIT(
      {
        platform::WriteKeptProfiles();
        platform::SetAtomicWriteStageHook(NoteTheWritersThread);
        {
          platform::ProfileWritesUnwaited unwaited(file);
          Write(file, "SkinName", "Skin", "3");
        }
        const bool here = gWroteOn == std::this_thread::get_id();
        const bool landed = Slurp(file) == "[SkinName]\r\nSkin=3\r\n";
        std::fputs(here ? "" : "handed to a thread after the end\n", stderr);
        std::fputs(landed ? "" : "not on disk as the process ended\n", stderr);
        std::fflush(stderr);
        _exit(here && landed ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
