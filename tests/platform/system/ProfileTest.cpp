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
using namespace std::string_literals;

TEST(Profile, ChineseValuesRoundTripThroughGbkByteForByte) {
  std::string file = testsupport::TempDir("profile-gbk") + "/cfg.ini";
  Spit(file, Slurp(testsupport::SourcePath("tests/platform/system/fixtures/cfg-gbk.ini")));

  EXPECT_EQ(Read(file, "config", "caption"), "传统液晶拼接系统");  // trailing blank dropped
  EXPECT_EQ(Read(file, "CONFIG", "Name"), "大屏幕拼接软件");
  EXPECT_EQ(Read(file, "scene", "scene1"), "场景1");
  EXPECT_EQ(Read(file, "scene", "matrix 1"), "01");
  EXPECT_EQ(Read(file, "stringgrid", "2,3"), "clRed");

  ASSERT_TRUE(Write(file, "config", "caption", "矩阵混合拼接"));
  ASSERT_TRUE(Write(file, "Scene", "scene2", "会议室 B"));
  ASSERT_TRUE(Write(file, "cellName", "1,2,HDMI", "大厅主屏"));
  // Untouched lines keep their bytes (comment, blank around "=", blank lines); new keys go to the
  // end of their section, new sections to the end of the file; no byte-order mark appears.
  EXPECT_EQ(Slurp(file), Slurp(testsupport::SourcePath("tests/platform/system/fixtures/cfg-gbk-written.ini")));
  EXPECT_EQ(Read(file, "cellname", "1,2,hdmi"), "大厅主屏");
}

TEST(Profile, LookupRulesOfNamesAndValues) {
  std::string file = testsupport::TempDir("profile-rules") + "/cfg.ini";
  Spit(file,
       "top=ignored\n"
       "[ setting ]\n"
       "  com port A  =  3  \n"
       "quoted=\"  padded  \"\n"
       "single='x'\n"
       "half=\"x\n"
       "bare\n"
       "empty=\n"
       "dup=first\n"
       "dup=second\n"
       "[乚x]\n"  // the first character's second GBK byte is ']'
       "k=v\n");
  // The fixture is ASCII apart from the section name; store that one in GBK.
  std::string bytes = Slurp(file);
  bytes.replace(bytes.find("乚"), std::string("乚").size(), "\x81\x5D");
  Spit(file, bytes);

  EXPECT_EQ(Read(file, "SETTING", "COM PORT a"), "3");
  EXPECT_EQ(Read(file, "setting", "quoted"), "  padded  ");
  EXPECT_EQ(Read(file, "setting", "single"), "x");
  EXPECT_EQ(Read(file, "setting", "half"), "\"x");
  EXPECT_EQ(Read(file, "setting", "bare", "def"), "");
  EXPECT_EQ(Read(file, "setting", "empty", "def"), "");  // present but empty: not the default
  EXPECT_EQ(Read(file, "setting", "dup"), "first");
  EXPECT_EQ(Read(file, "setting", "top", "none"), "none");  // lines before any section belong to none
  EXPECT_EQ(Read(file, "setting", "missing", "caption  "), "caption");
  EXPECT_EQ(Read(file, "乚x", "k"), "v");
  EXPECT_EQ(Read(file, "nosection", "k", "d"), "d");

  char list[256];
  win::DWORD n = win::GetPrivateProfileString(nullptr, nullptr, "", list, sizeof list, file.c_str());
  EXPECT_EQ(std::string(list, n), "setting\0乚x\0"s);
  n = win::GetPrivateProfileString("setting", nullptr, "", list, 20, file.c_str());
  EXPECT_EQ(n, 18u);  // cut to fit, with the two NULs
  EXPECT_EQ(std::string(list, 20), "com port A\0quoted\0\0\0"s);
  EXPECT_EQ(win::GetPrivateProfileInt("setting", "com port a", 9, file.c_str()), 3u);
  EXPECT_EQ(win::GetPrivateProfileInt("setting", "nothing", 9, file.c_str()), 9u);
}

// Sets a file's modification time to `seconds` before now, as if written then.
void Age(const std::string& file, int seconds) {
  const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// A key is looked up in the first section of its name only, and one key name in several sections
// is each section's own.
TEST(Profile, AKeyBelongsToTheFirstSectionOfItsName) {
  std::string file = testsupport::TempDir("profile-sections") + "/cfg.ini";
  Spit(file, "[a]\nk=1\n[b]\nk=2\nK=twice\n[A]\nk=3\nj=4\n");
  EXPECT_EQ(Read(file, "a", "k"), "1");
  EXPECT_EQ(Read(file, "B", "k"), "2");
  EXPECT_EQ(Read(file, "a", "j", "none"), "none");
  EXPECT_EQ(Read(file, "c", "k", "none"), "none");
}

TEST(Profile, EveryReadSeesTheFileAsItIsNow) {
  const std::string dir = testsupport::TempDir("profile-now");
  const std::string file = dir + "/cfg.ini";
  // Rewritten in place by another program at once, at the same size: within the file system's
  // time tick nothing but the bytes differ.
  Spit(file, "[stringgrid]\n2,3=clYellow\n");
  EXPECT_EQ(Read(file, "stringgrid", "2,3"), "clYellow");
  Spit(file, "[stringgrid]\n2,3=clSilver\n");
  EXPECT_EQ(Read(file, "stringgrid", "2,3"), "clSilver");
  // A file written long ago, then rewritten in place at the same size: its time tells.
  Age(file, 3600);
  EXPECT_EQ(Read(file, "stringgrid", "2,3"), "clSilver");
  Spit(file, "[stringgrid]\n2,3=clOlive1\n");
  Age(file, 1800);
  EXPECT_EQ(Read(file, "stringgrid", "2,3"), "clOlive1");
  // Replaced by another file of the same size.
  Spit(dir + "/next.ini", "[stringgrid]\n2,3=clMaroon\n");
  Age(dir + "/next.ini", 1800);
  std::filesystem::rename(dir + "/next.ini", file);
  EXPECT_EQ(Read(file, "stringgrid", "2,3"), "clMaroon");
  // Written here, twice at once: each write is read back whatever file the next write reuses.
  ASSERT_TRUE(Write(file, "stringgrid", "2,3", "clTeal"));
  EXPECT_EQ(Read(file, "stringgrid", "2,3"), "clTeal");
  ASSERT_TRUE(Write(file, "stringgrid", "2,3", "clNavy"));
  EXPECT_EQ(Read(file, "StringGrid", " 2,3 "), "clNavy");
  // Gone: the default.
  std::filesystem::remove(file);
  EXPECT_EQ(Read(file, "stringgrid", "2,3", "none"), "none");
}


// Inside a read scope this thread sees each file as it stood at the scope's first read of it (its
// own writes included); other threads, and reads after the scope, see the file as it is.
TEST(Profile, AReadScopeLooksAtEachFileOnce) {
  const std::string dir = testsupport::TempDir("profile-scope");
  const std::string file = dir + "/cfg.ini", missing = dir + "/none.ini";
  Spit(file, "[stringgrid]\n2,3=clYellow\n");
  {
    platform::ProfileReadScope scope;
    EXPECT_EQ(Read(file, "stringgrid", "2,3"), "clYellow");
    EXPECT_EQ(Read(missing, "a", "b", "none"), "none");
    Spit(file, "[stringgrid]\n2,3=clSilver\n");
    Spit(missing, "[a]\nb=1\n");
    {
      platform::ProfileReadScope inner;  // the outer one decides
      EXPECT_EQ(Read(file, "stringgrid", "2,3"), "clYellow");
    }
    EXPECT_EQ(Read(file, "stringgrid", "2,3"), "clYellow");
    EXPECT_EQ(Read(missing, "a", "b", "none"), "none");
    std::string elsewhere;
    std::thread([&] { elsewhere = Read(file, "stringgrid", "2,3"); }).join();
    EXPECT_EQ(elsewhere, "clSilver");
    ASSERT_TRUE(Write(file, "stringgrid", "2,4", "clRed"));
    EXPECT_EQ(Read(file, "stringgrid", "2,4"), "clRed") << "a write is seen at once";
    EXPECT_EQ(Read(file, "stringgrid", "2,3"), "clSilver") << "with the file as the write found it";
    Spit(file, "[stringgrid]\n2,3=clOlive\n");
    EXPECT_EQ(Read(file, "stringgrid", "2,3"), "clSilver");
  }
  EXPECT_EQ(Read(file, "stringgrid", "2,3"), "clOlive");
  EXPECT_EQ(Read(missing, "a", "b"), "1");
}
TEST(Profile, MissingFileIsEmptyAndTheFirstWriteCreatesIt) {
  std::string dir = testsupport::TempDir("profile-missing");
  std::string file = dir + "/cfg.ini";
  EXPECT_EQ(Read(file, "config", "row", "3"), "3");
  EXPECT_FALSE(std::filesystem::exists(file));  // reading creates nothing

  ASSERT_TRUE(Write(file, "config", "row", "4"));
  EXPECT_EQ(Slurp(file), "[config]\r\nrow=4\r\n");
  // A value with a line break cannot add keys of its own.
  ASSERT_TRUE(Write(file, "config", "name", "a\r\n[evil]\r\nx=1"));
  EXPECT_EQ(Read(file, "config", "name"), "a  [evil]  x=1");
  EXPECT_EQ(Read(file, "evil", "x", "none"), "none");
  EXPECT_FALSE(Write(file, "config", "a=b", "1"));
  EXPECT_FALSE(Write(file, "con]fig", "a", "1"));

  // Deleting a key and a section; deleting what is not there succeeds and changes nothing.
  ASSERT_TRUE(Write(file, "other", "k", "v"));
  ASSERT_TRUE(Write(file, "config", "name", nullptr));
  ASSERT_TRUE(Write(file, "CONFIG", "nothing", nullptr));
  EXPECT_EQ(Slurp(file), "[config]\r\nrow=4\r\n[other]\r\nk=v\r\n");
  ASSERT_TRUE(Write(file, "Config", nullptr, nullptr));
  EXPECT_EQ(Slurp(file), "[other]\r\nk=v\r\n");

  // A folder that does not exist cannot take the file; the failure is reported by the call.
  EXPECT_FALSE(Write(dir + "/no/such/cfg.ini", "a", "b", "c"));
  EXPECT_EQ(win::GetLastError(), win::ERROR_PATH_NOT_FOUND);
}

// A batch gives the bytes the same writes give key by key, in one rewrite at its end; reads on
// this thread see each write at once.
TEST(Profile, ABatchWritesOnceWhatTheWritesWouldHaveWritten) {
  const std::string dir = testsupport::TempDir("profile-batch");
  const std::string original = Slurp(testsupport::SourcePath("tests/platform/system/fixtures/cfg-gbk.ini"));
  const std::string single = dir + "/single.ini", batched = dir + "/batched.ini";
  Spit(single, original);
  Spit(batched, original);
  struct Step {
    const char *section, *key, *value;
  };
  const Step steps[] = {{"config", "caption", "矩阵混合拼接"}, {"new", "b", "2"},         {"NEW", "a", "1"},
                        {"new", "b", "3"},                     {"scene", "scene1", nullptr}, {"other", "k", "v"},
                        {"Other", nullptr, nullptr},           {"new", "c", " padded "}};
  for (const Step& st : steps) ASSERT_TRUE(Write(single, st.section, st.key, st.value));
  {
    platform::ProfileWriteBatch batch(batched);
    platform::ProfileWriteBatch inner(batched);  // adds nothing of its own
    EXPECT_EQ(Read(batched, "new", "b", "none"), "none");
    for (const Step& st : steps) ASSERT_TRUE(Write(batched, st.section, st.key, st.value));
    EXPECT_FALSE(Write(batched, "new", "x=y", "1"));  // refused at once, as without a batch
    EXPECT_EQ(Slurp(batched), original);
    EXPECT_EQ(Read(batched, "config", "caption"), "矩阵混合拼接");
    EXPECT_EQ(Read(batched, "new", "b"), "3");
    EXPECT_EQ(Read(batched, "new", "c"), "padded");
    EXPECT_EQ(Read(batched, "scene", "scene1", "gone"), "gone");
    EXPECT_EQ(Read(batched, "other", "k", "gone"), "gone");
    // Writes after a read land in what the next read sees, too.
    ASSERT_TRUE(Write(batched, "new", "d", "4"));
    ASSERT_TRUE(Write(single, "new", "d", "4"));
    EXPECT_EQ(Read(batched, "new", "d"), "4");
    EXPECT_EQ(Slurp(batched), original);
  }
  EXPECT_EQ(Slurp(batched), Slurp(single));
  // A batch on a file that does not exist yet creates it at its end.
  const std::string fresh = dir + "/fresh.ini";
  {
    platform::ProfileWriteBatch batch(fresh);
    ASSERT_TRUE(Write(fresh, "a", "x", "1"));
    ASSERT_TRUE(Write(fresh, "a", "y", "2"));
    EXPECT_EQ(Read(fresh, "a", "x"), "1");
    EXPECT_FALSE(std::filesystem::exists(fresh));
  }
  EXPECT_EQ(Slurp(fresh), "[a]\r\nx=1\r\ny=2\r\n");
}

// A batch an exception ends keeps nothing it gathered: the file keeps every byte (or stays absent),
// and reads see it as stored again. Inside another batch on the file only the inner one's writes
// go; the outer one still lands what it gathered before and after.
TEST(Profile, ABatchEndedByAnExceptionWritesNothing) {
  const std::string dir = testsupport::TempDir("profile-batch-raised");
  const std::string original = Slurp(testsupport::SourcePath("tests/platform/system/fixtures/cfg-gbk.ini"));
  const std::string file = dir + "/cfg.ini", absent = dir + "/absent.ini", nested = dir + "/nested.ini";
  Spit(file, original);
  Spit(nested, "[a]\r\nx=0\r\n");
  struct Raised {};
  const auto raiseWithin = [](const std::string& path) {
    try {
      platform::ProfileWriteBatch batch(path);
      ASSERT_TRUE(Write(path, "config", "caption", "改过的"));
      ASSERT_TRUE(Write(path, "new", "k", "1"));
      ASSERT_TRUE(Write(path, "scene", nullptr, nullptr));
      EXPECT_EQ(Read(path, "new", "k"), "1");
      throw Raised{};
    } catch (const Raised&) {
    }
  };
  raiseWithin(file);
  EXPECT_EQ(Slurp(file), original);
  EXPECT_EQ(Read(file, "new", "k", "none"), "none");
  raiseWithin(absent);
  EXPECT_FALSE(std::filesystem::exists(absent));

  {
    platform::ProfileWriteBatch outer(nested);
    ASSERT_TRUE(Write(nested, "a", "x", "1"));
    EXPECT_EQ(Read(nested, "a", "x"), "1");  // the outer batch's view is made before the inner one
    try {
      platform::ProfileWriteBatch inner(nested);
      ASSERT_TRUE(Write(nested, "a", "x", "2"));
      ASSERT_TRUE(Write(nested, "b", "y", "2"));
      throw Raised{};
    } catch (const Raised&) {
    }
    EXPECT_EQ(Read(nested, "a", "x"), "1");
    EXPECT_EQ(Read(nested, "b", "y", "none"), "none");
    ASSERT_TRUE(Write(nested, "c", "z", "3"));
  }
  EXPECT_EQ(Slurp(nested), "[a]\r\nx=1\r\n[c]\r\nz=3\r\n");
}

TEST(Profile, AnUnixStyleFileKeepsItsLineBreaks) {
  std::string file = testsupport::TempDir("profile-lf") + "/cfg.ini";
  Spit(file, "[a]\nx=1");
  // Rewriting the last line leaves the file's end as it was; adding after it ends that line.
  ASSERT_TRUE(Write(file, "a", "x", "0"));
  EXPECT_EQ(Slurp(file), "[a]\nx=0");
  ASSERT_TRUE(Write(file, "A", "X", "1"));
  ASSERT_TRUE(Write(file, "a", "y", "2"));
  ASSERT_TRUE(Write(file, "b", "z", "3"));
  EXPECT_EQ(Slurp(file), "[a]\nx=1\ny=2\n[b]\nz=3\n");
  // A line's own end is kept byte for byte, a lone carriage return at the end of the file too.
  Spit(file, "[c]\r\nk=1\r");
  ASSERT_TRUE(Write(file, "c", "k", "2"));
  EXPECT_EQ(Slurp(file), "[c]\r\nk=2\r");
  EXPECT_EQ(Read(file, "c", "k"), "2");
}

// A writer killed at any moment leaves the old file or the new one, never a mixture.
int gStopPipe = -1;
platform::AtomicWriteStage gStopAt;

void StopHere(platform::AtomicWriteStage stage) {
  if (stage != gStopAt) return;
  char c = 1;
  (void)!write(gStopPipe, &c, 1);
  pause();  // until the parent kills us
}

TEST(Profile, AWriteKilledMidwayLeavesTheOldOrTheNewFile) {
  std::string dir = testsupport::TempDir("profile-kill");
  std::string file = dir + "/cfg.ini";
  const size_t big = 100'000;
  auto content = [&](char c) { return "[s]\r\nk=" + std::string(big, c) + "\r\n"; };
  ASSERT_TRUE(Write(file, "s", "k", std::string(big, 'a').c_str()));

  // Killed exactly inside the write: with the new text half on disk, and with all of it on disk
  // but not yet in place.
  for (platform::AtomicWriteStage stage : {platform::AtomicWriteStage::HalfWritten, platform::AtomicWriteStage::Written}) {
    int stopped[2];
    ASSERT_EQ(pipe(stopped), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      gStopPipe = stopped[1];
      gStopAt = stage;
      platform::SetAtomicWriteStageHook(StopHere);
      win::WritePrivateProfileString("s", "k", std::string(big, 'z').c_str(), file.c_str());
      _exit(0);
    }
    char c;
    ASSERT_EQ(read(stopped[0], &c, 1), 1);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(stopped[0]);
    close(stopped[1]);
    EXPECT_EQ(Slurp(file), content('a'));
  }

  // Killed at random moments of a run of writes.
  std::mt19937 rng(6);
  int torn = 0;
  for (int round = 0; round < 10; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      for (int i = 1;; ++i) {
        std::string v(big, static_cast<char>('a' + (round * 7 + i) % 26));
        win::WritePrivateProfileString("s", "k", v.c_str(), file.c_str());
        if (i == 1) {
          char c = 1;
          (void)!write(ready[1], &c, 1);
        }
      }
    }
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 50000));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::string now = Slurp(file);
    if (!(now.size() == content('a').size() && now == content(now[7]))) ++torn;
  }
  EXPECT_EQ(torn, 0);

  // The file still reads and writes normally afterwards.
  ASSERT_TRUE(Write(file, "s", "k", "done"));
  EXPECT_EQ(Read(file, "s", "k"), "done");
}

// Two programs writing one file at the same time: every key of both arrives.
TEST(Profile, WritersInSeveralProcessesLoseNoKey) {
  std::string file = testsupport::TempDir("profile-procs") + "/cfg.ini";
  const int perChild = 40;
  std::vector<pid_t> children;
  for (int c = 0; c < 3; ++c) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0; i < perChild; ++i) {
        std::string key = "k" + std::to_string(c) + "_" + std::to_string(i);
        win::WritePrivateProfileString("s", key.c_str(), "v", file.c_str());
      }
      // Ended as a program ends, so that a write kept behind the others' lock lands on the way out.
      std::exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) waitpid(pid, nullptr, 0);
  char keys[65536];
  win::DWORD n = win::GetPrivateProfileString("s", nullptr, "", keys, sizeof keys, file.c_str());
  int count = 0;
  for (win::DWORD i = 0; i < n; ++i) count += keys[i] == 0;
  EXPECT_EQ(count, 3 * perChild);
}

}  // namespace
