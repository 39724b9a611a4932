// Settings saved while another program holds the settings folder's lock are kept in the program
// and written at its end, however it ends: by itself with a signal mask it was started with, with
// no thread to wait for the lock, at a logout's hangup, at a hangup that comes twice, as a closing
// terminal sends it, at requests to end that come again before or during the exit's wait, at a
// request the program leaves unanswered, at one met in the exit's wait by an end that then never
// finishes, at a request before its first window, with its output on a pipe whose reader has gone,
// when its X server goes away, and after an end that takes most of the bound of its own (the
// exit's wait for the lock being the other program's time); its write hurried when the request goes unanswered, and when
// SIGTERM comes again before the exit (a hangup again is the one request, the exit giving the lock
// its second); and the requests the exit holds passed on to the handler it found, in the form that
// was installed, or to none where it found the default. Each row runs this
// test program again as a program of its own, begun as the program begins, while the test holds the
// folder's lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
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
#include "platform/display/QuitSignals.h"
#include "platform/system/AtomicFile.h"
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
                                               const std::string& display, bool blockRealTime, int stderrTo) {
  std::vector<std::string> env = {"VW_KEPT_END=" + how, "VW_KEPT_END_FILE=" + file, "DISPLAY=" + display};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
  sigset_t mask;
  sigemptyset(&mask);
  if (blockRealTime)
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&mask, s);
  return std::make_unique<testsupport::Process>(
      std::vector<std::string>{std::filesystem::read_symlink("/proc/self/exe"), "--gtest_filter=KeptSettingsAtTheEnd.Saver"},
      env, false, &mask, stderrTo);
}

// This test program run again as the row's program, as typed at the prompt of an interactive bash
// in a pseudo-terminal of its own, as in a terminal window. Its output goes to a file, since the
// terminal goes. Closing the terminal leaves it to this process, which then waits for it.
class InTerminal {
 public:
  InTerminal(const std::string& how, const std::string& file, const std::string& display) : log_(file + ".log") {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const std::string terminal = ptsname(master_);
    std::vector<std::string> env = {"VW_KEPT_END=" + how, "VW_KEPT_END_FILE=" + file, "DISPLAY=" + display,
                                    "HISTFILE=/dev/null", "PS1=$ "};
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "PS1=", 4) != 0) env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const char* argv[] = {"bash", "--norc", "--noprofile", "-i", nullptr};
    const std::string bash = "/bin/bash";
    // Whatever ends below this process now comes to it once bash has gone.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    bash_ = fork();
    if (bash_ == 0) {
      // Only what may run between fork and exec: the terminal becomes the new session's own.
      setsid();
      const int slave = open(terminal.c_str(), O_RDWR);
      if (slave < 0) _exit(127);
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      if (slave > 2) close(slave);
      struct sigaction byDefault {};
      byDefault.sa_handler = SIG_DFL;
      for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU}) sigaction(s, &byDefault, nullptr);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      execve(bash.c_str(), const_cast<char**>(argv), envp.data());
      _exit(127);
    }
    const std::string line = "'" + std::filesystem::read_symlink("/proc/self/exe").string() +
                             "' --gtest_filter=KeptSettingsAtTheEnd.Saver >'" + log_ + "' 2>&1\n";
    if (bash_ > 0 && write(master_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) bash_ = -1;
  }
  ~InTerminal() {
    Close();
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (bash_ > 0) {
      kill(bash_, SIGKILL);
      waitpid(bash_, nullptr, 0);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
  }
  InTerminal(const InTerminal&) = delete;
  InTerminal& operator=(const InTerminal&) = delete;

  bool Started() const { return bash_ > 0; }
  // The terminal closes, as its window does.
  void Close() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }
  bool WaitEnd(int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ended_ && (pid_ > 0 || FindPid())) {
      if (waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
      if (ended_ || Clock::now() >= end) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ended_;
  }
  int Status() const { return status_; }
  const std::string& Output() { return output_ = Slurp(log_); }

 private:
  // The program tells its process number first thing.
  bool FindPid() {
    const std::string out = Output();
    const size_t at = out.find("saver ");
    if (at != std::string::npos) pid_ = std::atoi(out.c_str() + at + 6);
    return pid_ > 0;
  }

  std::string log_, output_;
  int master_ = -1;
  pid_t bash_ = -1, pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

// Waits `ms`, and then until `signal`, sent to `pid` before, has been taken: two of a kind still
// pending would be one.
void AfterItIsTaken(pid_t pid, int signal, int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  const auto end = Clock::now() + std::chrono::seconds(1);
  while (Clock::now() < end) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("ShdPnd:", 0) == 0 && !((std::strtoull(line.c_str() + 7, nullptr, 16) >> (signal - 1)) & 1))
        return;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// Whether it prints `text` within `ms`.
template <typename Program>
bool Prints(Program& p, const std::string& text, int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (p.Output().find(text) == std::string::npos) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// The moment the row's program measures the start of its write of what is kept from, and what it
// was; told on stdout with plain writes, which wait on no stream's lock.
std::atomic<long long> gFromMs{-1};
std::atomic<const char*> gFrom{nullptr};
std::atomic<bool> gAskedAgain{false};

void MeasureFrom(const char* what) {
  gFromMs = NowMs();
  gFrom = what;
}

void TellWhenWritten(platform::AtomicWriteStage stage) {
  const char* from = gFrom.load();
  if (stage != platform::AtomicWriteStage::HalfWritten || !from) return;
  char line[128];
  const int n = std::snprintf(line, sizeof line, "written %lld ms after %s\n", NowMs() - gFromMs.load(), from);
  ssize_t written = write(STDOUT_FILENO, line, static_cast<size_t>(n));
  (void)written;
}

void HearAnswers(int, platform::QuitAnswer answer) {
  if (answer == platform::QuitAnswer::Overdue) MeasureFrom("the bound fell");
  if (answer == platform::QuitAnswer::Repeated) gAskedAgain = true;
}

// A handler installed with SA_SIGINFO, as the program's watch might be: it must be told who asked.
extern "C" void HeardWithDetails(int signal, siginfo_t* info, void*) {
  char line[64];
  const int n = std::snprintf(line, sizeof line, "heard %d from %d\n", signal, static_cast<int>(info->si_pid));
  ssize_t written = write(STDOUT_FILENO, line, static_cast<size_t>(n));
  (void)written;
}

}  // namespace

// The program each row runs: it saves while the test holds the lock, and ends as the row says.
TEST(KeptSettingsAtTheEnd, Saver) {
  const char* file = std::getenv("VW_KEPT_END_FILE");
  const char* how = std::getenv("VW_KEPT_END");
  if (!file || !how) GTEST_SKIP() << "a program of its own, run by AreWrittenHoweverTheProgramEnds";
  const std::string row = how;
  // Rows whose program has no watch of its own: the signals as the exit finds them.
  const bool noWatch = row == "a handler told the details, asked in the exit's wait" ||
                       row == "the default, asked in the exit's wait";
  if (!noWatch) platform::HandleEndingSignals();
  if (row == "a handler told the details, asked in the exit's wait") {
    struct sigaction action {};
    action.sa_sigaction = HeardWithDetails;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    sigaction(SIGTERM, &action, nullptr);
  }
  platform::SetQuitAnswerHook(HearAnswers);
  platform::SetAtomicWriteStageHook(TellWhenWritten);
  if (row == "terminal closed") {
    std::fprintf(stderr, "saver %d\n", static_cast<int>(getpid()));
    std::fflush(stderr);
  }
  if (row == "blocked wake signal") {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    ASSERT_TRUE(sigismember(&mask, SIGRTMAX - 2));
  }
  const bool beforeTheDisplay = row == "terminate before the display";
  std::unique_ptr<platform::Display> display;
  const bool endsByItself = noWatch || row == "blocked wake signal" || row == "no thread" ||
                            row == "asked in the exit's wait, the end then stuck";
  if (!endsByItself && !beforeTheDisplay) display = platform::CreateSdlDisplay();
  if (row == "no thread") LeaveNoRoomForAThread();
  // An end that never finishes once what is kept is written (a display whose server stopped
  // answering): registered before the save, this runs after the exit's writer.
  if (row == "asked in the exit's wait, the end then stuck")
    std::atexit([] {
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    });
  const std::string key = "k", value = "saved";
  ASSERT_TRUE(platform::WriteProfileString(file, "s", &key, &value));
  // On stdout: read where stderr has nobody to read it.
  std::fputs("saved\n", stdout);
  std::fflush(stdout);
  // Just before the exit's wait: this runs ahead of the exit objects made before it.
  std::atexit([] {
    MeasureFrom("the exit began");
    std::fputs("ending\n", stderr);
    std::fflush(stderr);
  });
  if (beforeTheDisplay) {
    // The first window waits until the test's request to end has been taken.
    const std::string go = std::string(file) + ".go";
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(go) && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    display = platform::CreateSdlDisplay();
  }
  if (!display) return;
  // Busy elsewhere for good: requests to quit go unanswered.
  if (row.rfind("not answering", 0) == 0)
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  for (;;) {
    display->Wait(100);
    platform::InputEvent e;
    while (display->Poll(e))
      if (e.kind == platform::InputKind::Quit) {
        // Where the row asks again before the exit, the exit begins once that has been answered.
        // Where the row says, its end takes most of the bound before the exit's wait for the lock.
        if (row == "slow to end, then the exit's wait") std::this_thread::sleep_for(std::chrono::milliseconds(4200));
        if (row.find("twice before the exit") != std::string::npos)
          for (const auto until = Clock::now() + std::chrono::seconds(10); !gAskedAgain && Clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
      }
  }
}

// How long a row's program may take to end once asked: the second the exit gives the lock, and
// room for the rest, which a busy machine stretches (3.45 s seen at a load of 45 on 8 processors);
// an end that comes only by the bound of a request left unanswered is told by its status.
// The thread sanitizer adds a second of its own (atexit_sleep_ms) to an exit that leaves a thread
// running, as nearly every row's does: each such row's end measured 1.00 s longer with it than
// without. What the lock's second is taken for is told by the program itself, in the rows that
// measure it.
#if defined(__SANITIZE_THREAD__)
constexpr double kEndBoundSeconds = 5.5;
#else
constexpr double kEndBoundSeconds = 4.5;
#endif
// A request the program leaves unanswered this long (its own time: these rows' programs wait, which
// counts whole) ends it on the spot.
constexpr double kUnansweredSeconds = 5.0;

TEST(KeptSettingsAtTheEnd, AreWrittenHoweverTheProgramEnds) {
  const bool haveX = testsupport::OnPath("Xvfb");
  const char* kept = "is kept and written once it lets go";
  struct Row {
    const char* how;
    bool display, blockRealTime;
    const char* says;  // besides the write without the lock; null where nobody reads it any more
    int status;
    int killedBy;  // the signal that ends it instead of the exit, with `status` unused: the request overdue
    // Where the row says: the moment the write of what is kept is measured from, and whether it
    // comes at once, or only after the second the exit gives the lock.
    const char* writtenAfter = nullptr;
    bool writtenAtOnce = true;
    double endsWithin = kEndBoundSeconds;
  } rows[] = {
      {"blocked wake signal", false, true, kept, 0, 0},
      {"no thread", false, false, "no thread could be begun to wait for it", 0, 0},
      {"hangup", true, false, kept, 0, 0},
      // A closing terminal's or a dropped session's: the shell passes one on, the kernel sends
      // the other.
      {"hangup twice", true, false, kept, 0, 0},
      {"terminal closed", true, false, kept, 0, 0},
      {"terminate, then hangup twice in the exit's wait", true, false, kept, 0, 0},
      {"terminate twice", true, false, kept, 0, 0},
      {"terminate twice at once", true, false, kept, 0, 0},
      {"not answering", true, false, kept, 0, SIGTERM},
      // Asked once: its kept saves are hurried as it is ended on the spot, written at once.
      {"not answering, asked once", true, false, kept, 0, SIGTERM, "the bound fell"},
      // Asked again before the exit's wait begins: a hangup again is still the one request, and
      // the exit gives the lock its second; Ctrl+C or SIGTERM again hurries the exit.
      {"hangup twice before the exit", true, false, kept, 0, 0, "the exit began", false},
      {"terminate twice before the exit", true, false, kept, 0, 0, "the exit began", true},
      // The exit holds the requests while it writes, and passes each on to the handler it found, in
      // the form that was installed; a signal whose default it found is passed on to nothing.
      {"a handler told the details, asked in the exit's wait", false, false, kept, 0, 0},
      {"the default, asked in the exit's wait", false, false, kept, 0, 0},
      // Ending by itself, asked to end only once in the exit's wait.
      {"asked in the exit's wait, the end then stuck", false, false, kept, 0, SIGTERM},
      // A request to end while the program starts, before its display is made.
      {"terminate before the display", true, false, kept, 0, 0},
      // Its lines go to a pipe whose reader has gone: from the start (a session dropped without a
      // hangup), or once the save is kept (a `| tee` closed with its terminal, which hangs up twice).
      {"stderr's reader gone, then hangup", true, false, nullptr, 0, 0},
      {"reader gone once kept, then hangup twice", true, false, nullptr, 0, 0},
      {"display lost", true, false, "lost the connection to the display", 1, 0},
      // An end that takes most of the bound of its own, and then the exit's second for the lock:
      // that second is the other program's, and the end is the ordinary one.
      {"slow to end, then the exit's wait", true, false, kept, 0, 0, "the exit began", false,
       4.2 + kEndBoundSeconds},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.how);
    if (r.display && !haveX) {
      ADD_FAILURE() << "no Xvfb to run this row on";
      continue;
    }
    const std::string how = r.how;
    if (how == "terminal closed" && !testsupport::OnPath("bash")) {
      ADD_FAILURE() << "no bash to run this row in";
      continue;
    }
    const std::string dir = testsupport::TempDir("kept-at-the-end");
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

    // Ends the row's program as the row says, and holds it to the row.
    auto check = [&](auto& saver, auto end) {
      ASSERT_TRUE(saver.Started());
      ASSERT_TRUE(Prints(saver, "saved\n", testsupport::kRealWaitMs)) << saver.Output();
      // The first ask to end, or the save for a program that ends by itself; where the row
      // says, the last.
      Clock::time_point asked = Clock::now();
      end(asked);
      const bool ended = saver.WaitEnd(10000);
      const double took = SecondsSince(asked);
      const std::string& out = saver.Output();
      EXPECT_TRUE(ended) << out;
      if (r.killedBy) {
        // Ended by the request's bound, however much later the rest was asked.
        EXPECT_GE(took, kUnansweredSeconds - 0.1) << out;
        EXPECT_LT(took, kUnansweredSeconds + kEndBoundSeconds) << out;
      } else {
        EXPECT_LT(took, r.endsWithin) << out;
      }
      const int status = saver.Status();
      if (r.killedBy)
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == r.killedBy) << status << "\n" << out;
      else
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == r.status) << status << "\n" << out;
      EXPECT_EQ(Slurp(file), "[s]\r\nold=1\r\nk=saved\r\n") << out;
      if (r.writtenAfter) {
        // The second the exit gives the lock tells the two apart, whatever else a busy machine adds.
        const std::string told = std::string(" ms after ") + r.writtenAfter;
        const size_t at = out.find(told);
        ASSERT_NE(at, std::string::npos) << out;
        const long long ms = std::atoll(out.c_str() + out.rfind("written ", at) + 8);
        if (r.writtenAtOnce)
          EXPECT_LT(ms, 900) << "written " << ms << told << ": it waited for the lock\n" << out;
        else
          EXPECT_GE(ms, 900) << "written " << ms << told << ": it did not wait for the lock\n" << out;
      }
      if (how == "a handler told the details, asked in the exit's wait") {
        EXPECT_NE(out.find("heard " + std::to_string(SIGTERM) + " from " + std::to_string(getpid())), std::string::npos)
            << out;
      }
      if (!r.says) return;
      EXPECT_NE(out.find(r.says), std::string::npos) << out;
      EXPECT_NE(out.find("was written without waiting for the other program"), std::string::npos) << out;
    };
    if (how == "terminal closed") {
      InTerminal saver(how, file, server.Name());
      check(saver, [&](Clock::time_point&) { saver.Close(); });
    } else {
      // A pipe whose reader has gone, for the row's stderr.
      int gone[2] = {-1, -1};
      if (how == "stderr's reader gone, then hangup") {
        ASSERT_EQ(pipe2(gone, O_CLOEXEC), 0);
        close(gone[0]);
      }
      std::unique_ptr<testsupport::Process> saver = RunSaver(how, file, server.Name(), r.blockRealTime, gone[1]);
      if (gone[1] >= 0) close(gone[1]);
      check(*saver, [&](Clock::time_point& asked) {
        const auto wait = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        const pid_t pid = saver->Pid();
        if (how == "hangup" || how == "stderr's reader gone, then hangup") {
          saver->Signal(SIGHUP);
        } else if (how == "slow to end, then the exit's wait") {
          saver->Signal(SIGTERM);
        } else if (how == "reader gone once kept, then hangup twice") {
          saver->CloseOutput();
          saver->Signal(SIGHUP);
          AfterItIsTaken(pid, SIGHUP, 3);
          saver->Signal(SIGHUP);
        } else if (how == "terminate before the display") {
          saver->Signal(SIGTERM);
          AfterItIsTaken(pid, SIGTERM, 1);
          std::ofstream(file + ".go") << "";
        } else if (how == "hangup twice before the exit" || how == "terminate twice before the exit") {
          const int signal = how[0] == 'h' ? SIGHUP : SIGTERM;
          saver->Signal(signal);
          AfterItIsTaken(pid, signal, 3);
          saver->Signal(signal);
        } else if (how == "hangup twice") {
          saver->Signal(SIGHUP);
          AfterItIsTaken(pid, SIGHUP, 3);
          saver->Signal(SIGHUP);
        } else if (how == "terminate, then hangup twice in the exit's wait") {
          saver->Signal(SIGTERM);
          ASSERT_TRUE(Prints(*saver, "ending\n", testsupport::kRealWaitMs)) << saver->Output();
          saver->Signal(SIGHUP);
          AfterItIsTaken(pid, SIGHUP, 3);
          saver->Signal(SIGHUP);
        } else if (how == "terminate twice") {
          saver->Signal(SIGTERM);
          ASSERT_TRUE(Prints(*saver, "ending\n", testsupport::kRealWaitMs)) << saver->Output();
          wait(200);
          asked = Clock::now();
          saver->Signal(SIGTERM);
        } else if (how == "terminate twice at once") {
          saver->Signal(SIGTERM);
          AfterItIsTaken(pid, SIGTERM, 1);
          saver->Signal(SIGTERM);
        } else if (how == "not answering") {
          // Asked again a moment later, it is still taken to be on its way; only the first request
          // left unanswered for some seconds ends it on the spot.
          saver->Signal(SIGTERM);
          wait(1000);
          saver->Signal(SIGTERM);
          ASSERT_FALSE(saver->WaitEnd(1500)) << saver->Output();
        } else if (how == "not answering, asked once") {
          saver->Signal(SIGTERM);
        } else if (how == "asked in the exit's wait, the end then stuck" ||
                   how == "a handler told the details, asked in the exit's wait" ||
                   how == "the default, asked in the exit's wait") {
          // The exit holds the requests while it writes what is kept; the watch must hear this one
          // all the same, for the end it hurries never finishes.
          ASSERT_TRUE(Prints(*saver, "ending\n", testsupport::kRealWaitMs)) << saver->Output();
          // Well inside the second the exit's wait lasts, past the moment it holds the requests.
          if (how != "asked in the exit's wait, the end then stuck") wait(200);
          asked = Clock::now();
          saver->Signal(SIGTERM);
        } else if (how == "display lost") {
          kill(server.Pid(), SIGKILL);
        }
      });
    }
    close(folder);
    if (r.display) server.Stop();
  }
}
