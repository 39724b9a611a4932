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
#include "tests/support/Artifacts.h"

extern char** environ;

namespace {

using namespace std::string_literals;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string Read(const std::string& file, const char* section, const char* key, const char* def = "") {
  char buf[4096];
  win::GetPrivateProfileString(section, key, def, buf, sizeof buf, file.c_str());
  return buf;
}

bool Write(const std::string& file, const char* section, const char* key, const char* value) {
  return win::WritePrivateProfileString(section, key, value, file.c_str()) != 0;
}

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
TEST(Profile, ASaveWhileAnotherProgramHoldsTheLockAnswersAtOnceAndLosesNothing) {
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

// A disk whose flush does not answer until the test lets it: each write through the atomic replace
// stops, its temporary file complete, until the gate opens.
struct DiskGate {
  static DiskGate& Of() {
    static DiskGate gate;
    return gate;
  }
  static void Stage(platform::AtomicWriteStage stage) {
    if (stage != platform::AtomicWriteStage::Written) return;
    DiskGate& g = Of();
    std::unique_lock lock(g.mutex);
    ++g.writes;
    g.change.wait(lock, [&] { return g.open; });
  }
  void Set(bool isOpen) {
    std::lock_guard lock(mutex);
    open = isOpen;
    change.notify_all();
  }
  void Count() {
    std::lock_guard lock(mutex);
    writes = 0;
  }
  int Writes() {
    std::lock_guard lock(mutex);
    return writes;
  }
  std::mutex mutex;
  std::condition_variable change;
  bool open = true;
  int writes = 0;
};

// A choice applied as it is made (a skin stepped through on its list) never waits on the disk: six
// steps while the disk holds the first rewrite return at once, read back as the last, and land as
// it. A save the operator confirms meanwhile waits for its own write, behind them, and lands after.
TEST(Profile, ChoicesStoredUnwaitedNeverWaitOnTheDiskAndLandAsTheLast) {
  const std::string file = testsupport::TempDir("profile-unwaited") + "/cfg.ini";
  Spit(file, "[SkinName]\r\nSkin=0\r\n");
  DiskGate& disk = DiskGate::Of();
  disk.Set(false);
  disk.Count();
  platform::SetAtomicWriteStageHook(&DiskGate::Stage);

  // On a thread of their own, so that steps that wait on the disk fail the test rather than hang it.
  auto steps = std::async(std::launch::async, [&] {
    platform::ProfileWritesUnwaited unwaited(file);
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
  if (!stepped) disk.Set(true);
  EXPECT_EQ(steps.get(), "123456");

  // The confirmed save stays on its way until the disk answers.
  auto confirmed = std::async(std::launch::async, [&] { return Write(file, "config", "language", "1"); });
  EXPECT_EQ(confirmed.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  disk.Set(true);
  EXPECT_TRUE(confirmed.get());
  EXPECT_EQ(Slurp(file), "[SkinName]\r\nSkin=6\r\n[config]\r\nlanguage=1\r\n");
  // The steps, then the confirmed save: never a rewrite for each step.
  EXPECT_LE(disk.Writes(), 3);
  EXPECT_EQ(Read(file, "SkinName", "Skin"), "6");
  platform::SetAtomicWriteStageHook(nullptr);
}

// A kept save the file system refuses when its turn comes is not dropped: it is read back
// meanwhile and tried again until it lands.
TEST(Profile, AKeptSaveThatCannotBeWrittenYetIsTriedAgain) {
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
TEST(Profile, AFolderWhoseSaveIsRefusedHoldsUpNoOtherAndIdles) {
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
TEST(Profile, SaveKeptAtTheExit) {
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
TEST(Profile, AProgramThatEndsWritesWhatItKept) {
  const std::string file = testsupport::TempDir("profile-exit") + "/cfg.ini";
  Spit(file, "[s]\r\nold=1\r\n");
  LockHolder other(file, -1);
  ASSERT_TRUE(other.Locked());
  // A second's wait for the lock, and a sanitizer's start and end.
  const SelfRun run = RunSelf("Profile.SaveKeptAtTheExit", "VW_PROFILE_KEPT_AT_EXIT=" + file);
  EXPECT_LT(run.seconds, 5.0);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
  EXPECT_EQ(Slurp(file), "[s]\r\nold=1\r\nk=saved\r\n");
}

// The program run by the test below, which ends while the disk refuses the choice it stored.
TEST(Profile, ChoiceRefusedAtTheExit) {
  const char* file = std::getenv("VW_PROFILE_REFUSED_AT_EXIT");
  if (!file) GTEST_SKIP() << "a program of its own, run by AProgramWhoseChoiceTheDiskRefusesEnds";
  platform::ProfileWritesUnwaited unwaited(file);
  ASSERT_TRUE(Write(file, "s", "k", "chosen"));
  EXPECT_EQ(Read(file, "s", "k"), "chosen");
}

// A choice stored without waiting that the disk refuses is tried again while the program runs, but
// does not keep it from ending: the exit gives it its second, as it gives a save behind another
// program's lock, and says it is lost.
TEST(Profile, AProgramWhoseChoiceTheDiskRefusesEnds) {
  const std::string file = testsupport::TempDir("profile-refused-exit") + "/cfg.ini";
  ASSERT_EQ(mkdir(file.c_str(), 0755), 0);  // nothing can be renamed over it
  const SelfRun run = RunSelf("Profile.ChoiceRefusedAtTheExit", "VW_PROFILE_REFUSED_AT_EXIT=" + file);
  EXPECT_LT(run.seconds, 5.0);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
}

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

  // One a killed writer left an hour ago goes with the next write; a fresh one may be another
  // writer's and stays.
  Spit(dir + "/.real.ini.AbC123", "half");
  Spit(dir + "/.real.ini.XyZ789", "busy");
  std::filesystem::last_write_time(dir + "/.real.ini.AbC123",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  ASSERT_TRUE(platform::WriteFileAtomically(target, "newer"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/.real.ini.AbC123"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/.real.ini.XyZ789"));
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
