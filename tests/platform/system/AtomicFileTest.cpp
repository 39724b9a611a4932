// Files read whole and replaced whole: what a crash, a kill or an end on the spot leaves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/system/AtomicFile.h"
#include "platform/system/Profile.h"
#include "tests/platform/system/ProfileFiles.h"
#include "tests/support/Artifacts.h"

extern char** environ;

namespace {

using namespace profilefiles;

TEST(AtomicFile, OnlyRegularFilesAreReadWhole) {
  const std::string dir = testsupport::TempDir("atomic-nofile");
  const std::string fifo = dir + "/cfg.ini", zero = dir + "/zero.ini", folder = dir + "/folder.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", zero);
  std::filesystem::create_directory(folder);
  // Neither blocks nor reads for ever; each is no file to the profile layer either.
  for (const std::string& path : {fifo, zero, folder}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(platform::ReadWholeFile(path));
    EXPECT_FALSE(platform::ReadProfileString(path, "config", "row"));
    const std::string key = "row", value = "3";
    EXPECT_FALSE(platform::WriteProfileString(path, "config", &key, &value));
  }
  struct stat st {};
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
  // A regular file past the bound is refused too (sparse: it takes no room).
  const std::string huge = dir + "/huge.ini";
  std::ofstream(huge) << "[config]\nrow=3\n";
  std::filesystem::resize_file(huge, platform::kLargestFileRead + 1);
  EXPECT_FALSE(platform::ReadWholeFile(huge));
  std::filesystem::resize_file(huge, 15);
  EXPECT_EQ(platform::ReadWholeFile(huge).value_or(""), "[config]\nrow=3\n");
}

TEST(AtomicFile, ReplacingKeepsPermissionsAndWritesThroughALink) {
  std::string dir = testsupport::TempDir("atomic");
  std::string target = dir + "/real.ini";
  Spit(target, "old");
  std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
  std::filesystem::create_symlink(target, dir + "/link.ini");
  ASSERT_TRUE(platform::WriteFileAtomically(dir + "/link.ini", "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link.ini"));
  EXPECT_EQ(Slurp(target), "new");
  EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
  // No temporary files are left behind.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file() || e.is_symlink();
  EXPECT_EQ(files, 2);

  // What killed writers left goes with the next write, however fresh; one a write under way holds
  // (another program's, its lock on it) stays, and so does every name not of the pattern.
  struct Left {
    const char* name;
    bool held, stays;
  } left[] = {
      {".real.ini.AbC123", false, false}, {".real.ini.XyZ789", true, true}, {".real.ini.AbC12", false, true},
      {".real.ini.AbC1234", false, true}, {".real.ini.Ab-123", false, true}, {".other.ini.AbC123", false, true},
      {"real.ini.AbC123", false, true},
  };
  std::vector<int> holding;
  for (const Left& l : left) {
    Spit(dir + "/" + l.name, "half");
    if (!l.held) continue;
    holding.push_back(open((dir + "/" + l.name).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(flock(holding.back(), LOCK_EX), 0);
  }
  ASSERT_TRUE(platform::WriteFileAtomically(target, "newer"));
  for (const Left& l : left) EXPECT_EQ(std::filesystem::exists(dir + "/" + l.name), l.stays) << l.name;
  for (int fd : holding) close(fd);
  // The same for a program that begins to use the file, once the holder has gone.
  platform::RemoveStaleTemporariesOf(dir + "/link.ini");
  EXPECT_FALSE(std::filesystem::exists(dir + "/.real.ini.XyZ789"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/.real.ini.AbC12"));
}

TEST(AtomicFile, CopyReplacesTheDestinationAndTakesNamesLiterally) {
  std::string dir = testsupport::TempDir("copy");
  const std::string source = dir + "/a \"b\"; $(touch x) `touch y`.jpg";
  const std::string destination = dir + "/clogo.jpg";
  Spit(source, std::string("\xFF\xD8picture\0bytes", 16));
  Spit(destination, "old");
  ASSERT_TRUE(platform::CopyFileReplacing(source, destination));
  EXPECT_EQ(Slurp(destination), std::string("\xFF\xD8picture\0bytes", 16));
  EXPECT_FALSE(std::filesystem::exists(dir + "/x"));
  EXPECT_FALSE(std::filesystem::exists("x"));
  EXPECT_FALSE(std::filesystem::exists("y"));

  // An empty name, a missing source and the destination itself leave the file as it is.
  Spit(destination, "kept");
  EXPECT_FALSE(platform::CopyFileReplacing("", destination));
  EXPECT_FALSE(platform::CopyFileReplacing(dir + "/missing.jpg", destination));
  EXPECT_TRUE(platform::CopyFileReplacing(destination, destination));
  std::filesystem::create_symlink(destination, dir + "/link.jpg");
  EXPECT_TRUE(platform::CopyFileReplacing(dir + "/link.jpg", destination));
  EXPECT_EQ(Slurp(destination), "kept");
}

// A write stopped at chosen stages on its own thread, until the test lets it go on.
class HeldWrite {
 public:
  HeldWrite(std::string path, std::vector<platform::AtomicWriteStage> stops) : path_(std::move(path)), stops_(stops) {
    platform::SetAtomicWriteStageHook(Stop);
    thread_ = std::thread([this] {
      tHeld = this;
      ok_ = platform::WriteFileAtomically(path_, "[s]\r\nk=" + path_ + "\r\n");
      error_ = errno;
      std::lock_guard lock(mutex_);
      done_ = true;
      change_.notify_all();
    });
  }
  ~HeldWrite() {
    Finish();
    thread_.join();
  }

  // Waits until it has stopped `stops` times, or ended; whether it is stopped.
  bool StoppedAt(int stops) {
    std::unique_lock lock(mutex_);
    change_.wait_for(lock, std::chrono::seconds(10), [&] { return reached_ >= stops || done_; });
    return reached_ >= stops && !done_;
  }
  void GoOn() {
    std::lock_guard lock(mutex_);
    ++released_;
    change_.notify_all();
  }
  // Lets it go on to its end, and waits for it; whether it wrote.
  bool Finish() {
    std::unique_lock lock(mutex_);
    released_ = 1 << 20;
    change_.notify_all();
    change_.wait_for(lock, std::chrono::seconds(10), [&] { return done_; });
    return ok_;
  }
  int Error() const { return error_; }
  const std::string& Expected() const { return path_; }

 private:
  static void Stop(platform::AtomicWriteStage stage) {
    HeldWrite* self = tHeld;
    if (!self || std::find(self->stops_.begin(), self->stops_.end(), stage) == self->stops_.end()) return;
    std::unique_lock lock(self->mutex_);
    const int mine = ++self->reached_;
    self->change_.notify_all();
    self->change_.wait(lock, [&] { return self->released_ >= mine; });
  }

  static thread_local HeldWrite* tHeld;
  const std::string path_;
  const std::vector<platform::AtomicWriteStage> stops_;
  std::mutex mutex_;
  std::condition_variable change_;
  int reached_ = 0, released_ = 0;
  bool done_ = false, ok_ = false;
  int error_ = 0;
  std::thread thread_;
};
thread_local HeldWrite* HeldWrite::tHeld = nullptr;

// The temporary files in `dir`: names that begin with a dot.
std::vector<std::string> Temporaries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string()[0] == '.') names.push_back(e.path().string());
  std::sort(names.begin(), names.end());
  return names;
}

double WritingMs() { return static_cast<double>(platform::WritingNs()) / 1e6; }

// Each write's time on the disk counts while it lasts, two at once each, and stays counted once
// it has ended.
TEST(AtomicFile, EachWritesTimeOnTheDiskCountsAndStaysCounted) {
  const std::string dir = testsupport::TempDir("atomic-writing");
  {
    HeldWrite a(dir + "/a.ini", {platform::AtomicWriteStage::Written});
    HeldWrite b(dir + "/b.ini", {platform::AtomicWriteStage::Written});
    ASSERT_TRUE(a.StoppedAt(1) && b.StoppedAt(1));
    const auto begin = std::chrono::steady_clock::now();
    const double before = WritingMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double during = WritingMs();
    const double clock =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_GE(during - before, 2 * clock - 20) << "two writes under way at once did not both count";
    EXPECT_TRUE(a.Finish() && b.Finish());
    EXPECT_GE(WritingMs(), during) << "the time of the writes that ended was lost";
  }
  platform::SetAtomicWriteStageHook(nullptr);
  EXPECT_EQ(Slurp(dir + "/a.ini"), "[s]\r\nk=" + dir + "/a.ini\r\n");
  EXPECT_TRUE(Temporaries(dir).empty());
}

// Runs `check` in a process of its own (abandoned writes stay abandoned for the process's life):
// what it finds wrong is told on stderr, and fails the row.
void InAProcessOfItsOwn(const std::function<std::string()>& check) {
  EXPECT_EXIT(
      {
        const std::string wrong = check();
        std::fputs(wrong.c_str(), stderr);
        std::fflush(stderr);
        _exit(wrong.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "^$");
}

void AbandonAsItBegins(platform::AtomicWriteStage stage) {
  if (stage == platform::AtomicWriteStage::Begun) platform::AbandonWrites();
}

// A write begun once the writes are abandoned is refused before it touches the folder, and one
// that was under way as they were abandoned is refused once it has made its temporary file, which
// it removes: neither writes, nor leaves a file.
TEST(AtomicFile, AWriteMetByTheAbandonIsRefusedAndLeavesNothing) {
  const std::string dir = testsupport::TempDir("atomic-abandoned");
  Spit(dir + "/cfg.ini", "old");
  InAProcessOfItsOwn([&] {
    std::string wrong;
    platform::SetAtomicWriteStageHook(AbandonAsItBegins);
    errno = 0;
    if (platform::WriteFileAtomically(dir + "/cfg.ini", "under way") || errno != ECANCELED)
      wrong += "a write under way as the writes were abandoned was not refused: " + std::string(std::strerror(errno)) +
               "\n";
    platform::SetAtomicWriteStageHook(nullptr);
    errno = 0;
    if (platform::WriteFileAtomically(dir + "/no such folder/cfg.ini", "after") || errno != ECANCELED)
      wrong += "a write begun after the abandon reached the folder: " + std::string(std::strerror(errno)) + "\n";
    if (platform::WriteFileAtomically(dir + "/cfg.ini", "after")) wrong += "a write begun after the abandon wrote\n";
    if (Slurp(dir + "/cfg.ini") != "old") wrong += "the file holds " + Slurp(dir + "/cfg.ini") + "\n";
    for (const std::string& left : Temporaries(dir)) wrong += "left behind: " + left + "\n";
    return wrong;
  });
}

std::function<void()> gAtTheAbandonsLook;
void AbandonLooks() {
  if (auto at = std::exchange(gAtTheAbandonsLook, nullptr)) at();
}

// Abandoning removes the temporary file of a write still under way, and no other: not a name a
// write has given up by the time its place is looked at again (the file under it is another's
// now), nor the name its place held before a write that has none yet.
TEST(AtomicFile, AbandoningRemovesTheTemporaryFilesOfWritesUnderWayAndNoOther) {
  const std::string dir = testsupport::TempDir("atomic-abandon");
  InAProcessOfItsOwn([&] {
    std::string wrong;
    // A write that leaves its name in the first place as it ends.
    std::string given;
    {
      HeldWrite before(dir + "/before.ini", {platform::AtomicWriteStage::HalfWritten});
      if (!before.StoppedAt(1) || Temporaries(dir).size() != 1) return std::string("the first write never stopped\n");
      given = Temporaries(dir)[0];
      if (!before.Finish()) return std::string("the first write failed\n");
    }
    // In that place a write with no name yet; after it one that ends as its name is read, and one
    // that stays under way.
    HeldWrite unnamed(dir + "/unnamed.ini", {platform::AtomicWriteStage::Begun, platform::AtomicWriteStage::Named});
    if (!unnamed.StoppedAt(1)) return std::string("the write with no name never stopped\n");
    HeldWrite ending(dir + "/ending.ini", {platform::AtomicWriteStage::HalfWritten});
    if (!ending.StoppedAt(1)) return std::string("the ending write never stopped\n");
    const std::string endingName = Temporaries(dir)[0];
    HeldWrite underWay(dir + "/underway.ini", {platform::AtomicWriteStage::HalfWritten});
    if (!underWay.StoppedAt(1)) return std::string("the write under way never stopped\n");
    std::string underWayName;
    for (const std::string& t : Temporaries(dir))
      if (t != endingName) underWayName = t;
    // Another's file under the name the first write gave up.
    Spit(given, "another's");
    // As the first name is read: the write with no name names its file, and the ending one ends,
    // another's file coming under the name it gave up.
    gAtTheAbandonsLook = [&] {
      unnamed.GoOn();
      unnamed.StoppedAt(2);
      if (!ending.Finish()) wrong += "the ending write failed\n";
      Spit(endingName, "another's");
    };
    platform::SetAbandonWritesHook(AbandonLooks);
    platform::AbandonWrites();
    platform::SetAbandonWritesHook(nullptr);
    if (unnamed.Finish() || unnamed.Error() != ECANCELED) wrong += "the write with no name was not refused\n";
    if (underWay.Finish()) wrong += "the write under way was not cut short\n";
    platform::SetAtomicWriteStageHook(nullptr);
    for (const std::string& kept : {given, endingName})
      if (Slurp(kept) != "another's") wrong += "removed: " + kept + ", a name no write under way had\n";
    if (std::filesystem::exists(underWayName)) wrong += "left behind: " + underWayName + "\n";
    if (Temporaries(dir) != std::vector<std::string>{std::min(given, endingName), std::max(given, endingName)})
      wrong += "temporary files other than the two others' left\n";
    if (Slurp(dir + "/ending.ini") != "[s]\r\nk=" + dir + "/ending.ini\r\n") wrong += "the ending write was lost\n";
    return wrong;
  });
}

}  // namespace
