// One request to end ends the process within its bound at every moment, and the end goes in its
// order: the watcher that hears the requests sleeps until one comes and then until it is due,
// whatever interrupts it; a request met as a display's end begins is part of the program's end, not
// the going display's; and the pauses' gate outlives every static object, for a display destroyed
// among them. Each row runs this test program again as a program of its own, begun as the program
// begins, so that a request that ends it on the spot ends that one alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Display.h"
#include "platform/display/QuitSignals.h"
#include "platform/system/Pauses.h"
#include "tests/support/Artifacts.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Threads.h"
#include "tests/support/X11.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const char* AnswerName(platform::QuitAnswer answer) {
  switch (answer) {
    case platform::QuitAnswer::PassedOn: return "passed on";
    case platform::QuitAnswer::Held: return "held";
    case platform::QuitAnswer::TakenAsTheEnd: return "taken as the end";
    case platform::QuitAnswer::Repeated: return "repeated";
    case platform::QuitAnswer::Overdue: return "overdue";
  }
  return "?";
}

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

void SayAnswer(int, platform::QuitAnswer answer) { Say(std::string("answered: ") + AnswerName(answer)); }

// Waits for the test to make `file` in the row's folder.
void AwaitFile(const std::string& file) {
  const fs::path path = fs::path(std::getenv("VW_END_ORDER_DIR")) / file;
  const auto until = Clock::now() + std::chrono::seconds(30);
  while (!fs::exists(path) && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

extern "C" void Interrupted(int) {}

// How long the main thread waited for a processor before the request, in the row that asks it with
// no descriptor left: far more than the bound leaves room for.
constexpr long long kWaitedBeforeTheRequestMs = 6000;

long long MainThreadWaitedMs() {
  std::ifstream in("/proc/self/task/" + std::to_string(::getpid()) + "/schedstat");
  long long ran = 0, waited = 0;
  in >> ran >> waited;
  return waited / 1000000;
}

// The answer the display's end met, and the hook's wait for it.
std::mutex gAnswerMutex;
std::condition_variable gAnswerCame;
const char* gAnswer = nullptr;

void KeepAnswer(int, platform::QuitAnswer answer) {
  std::lock_guard lock(gAnswerMutex);
  gAnswer = AnswerName(answer);
  gAnswerCame.notify_all();
}

// At the first step of the display's end: a request to end, and its answer awaited.
void AskAsTheDisplayEnds() {
  ::raise(SIGTERM);
  std::unique_lock lock(gAnswerMutex);
  gAnswerCame.wait_for(lock, std::chrono::seconds(5), [] { return gAnswer != nullptr; });
}

// 80 ms of the calling thread's own work, on the first processor at the lowest priority.
void WorkOnTheBusyProcessor() {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(0, &one);
  ::sched_setaffinity(0, sizeof one, &one);
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
  timespec start{}, now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  do ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  while ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 < 80);
}

std::weak_ptr<int> gWatchToken;

// Made before main, so gone after every handler of the exit the program registers: where the row
// says, the runtime's own end (a sanitizer's report, its wait for threads) is slow.
struct LastToGo {
  ~LastToGo() {
    const char* role = std::getenv("VW_END_ORDER");
    if (role && std::string(role) == "slow runtime end") std::this_thread::sleep_for(std::chrono::seconds(9));
  }
} gLastToGo;

}  // namespace

// The program each row runs, as VW_END_ORDER says.
TEST(EndOrder, Child) {
  const char* role = std::getenv("VW_END_ORDER");
  if (!role || !std::getenv("VW_END_ORDER_DIR")) GTEST_SKIP() << "a program of its own, run by the rows below";
  const std::string row = role;
  if (row == "pauses at the exit") {
    // Registered before the pauses' gate is first used, so it runs after anything made since.
    std::atexit([] {
      Say(gWatchToken.expired() ? "the pauses' gate went before the exit's last handler" : "the pauses' gate is whole");
      std::fflush(stdout);
    });
    auto token = std::make_shared<int>(1);
    gWatchToken = token;
    platform::WatchPauses([token] {});
    return;
  }
  if (row == "display teardown") {
    auto display = platform::CreateSdlDisplay();
    platform::SetQuitAnswerHook(KeepAnswer);
    platform::SetSdlTeardownHook(AskAsTheDisplayEnds);
    display.reset();
    platform::SetSdlTeardownHook(nullptr);
    std::lock_guard lock(gAnswerMutex);
    Say(std::string("the display's end met a request ") + (gAnswer ? gAnswer : "never answered"));
    return;
  }
  // A signal of no meaning to the program, which cuts short what it interrupts.
  struct sigaction interrupt {};
  interrupt.sa_handler = Interrupted;
  sigemptyset(&interrupt.sa_mask);
  ::sigaction(SIGUSR1, &interrupt, nullptr);
  platform::HandleEndingSignals();
  platform::SetQuitAnswerHook(SayAnswer);
  std::unique_ptr<platform::QuitSignals> display;
  const auto makeDisplay = [&] { display = std::make_unique<platform::QuitSignals>([](int) { Say("asked"); }); };
  if (row != "held") makeDisplay();
  Say("ready");
  if (row == "held") {
    AwaitFile("display");
    makeDisplay();
  }
  if (row == "slow runtime end") {
    AwaitFile("end");
    return;
  }
  if (row == "busy machine") {
    // Asked, it ends after some work of its own, on a processor it shares with busier programs at
    // the lowest priority: it waits far longer for the processor than it works.
    AwaitFile("asked");
    WorkOnTheBusyProcessor();
    return;
  }
  if (row == "busy machine, the work on a thread it joins") {
    AwaitFile("asked");
    std::thread(WorkOnTheBusyProcessor).join();
    return;
  }
  // Busy elsewhere for good: the request goes unanswered.
  if (row == "not answering")
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  if (row == "no descriptor at the request") {
    // Long kept waiting for a processor before it is asked, then asked with no descriptor left to
    // read how long, and then not answering.
    AwaitFile("busy");
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    ::sched_setaffinity(0, sizeof one, &one);
    while (MainThreadWaitedMs() < kWaitedBeforeTheRequestMs) {
    }
    std::vector<int> taken;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
    Say("waited");
    AwaitFile("asked");
    for (int fd : taken) ::close(fd);
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  if (row == "a stream into a full pipe at the exit") {
    // A line waits in a stream's buffer for a pipe nobody reads, which is full: the exit's flush of
    // all streams waits on it for good, holding their lock.
    int full[2];
    if (::pipe2(full, O_CLOEXEC | O_NONBLOCK) != 0) return;
    const std::string block(4096, 'x');
    while (::write(full[1], block.data(), block.size()) > 0) {
    }
    ::fcntl(full[1], F_SETFL, ::fcntl(full[1], F_GETFL) & ~O_NONBLOCK);
    std::FILE* stream = ::fdopen(full[1], "w");
    std::fputs("a line for nobody\n", stream);
  }
  AwaitFile("end");
}

namespace {

std::unique_ptr<testsupport::Process> RunChild(const std::string& role, const std::string& dir,
                                               const std::string& display = {}) {
  std::vector<std::string> env = {"VW_END_ORDER=" + role, "VW_END_ORDER_DIR=" + dir};
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
  return std::make_unique<testsupport::Process>(
      std::vector<std::string>{fs::read_symlink("/proc/self/exe"), "--gtest_filter=EndOrder.Child"}, env);
}

bool Prints(testsupport::Process& p, const std::string& text, int ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (p.Output().find(text) == std::string::npos) {
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::string Describe(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// Interrupts the watcher every few milliseconds for `ms`, and says how long it ran meanwhile.
double WatcherRanMsWhileInterrupted(pid_t pid, pid_t watcher, int ms) {
  const long long before = testsupport::ThreadRanNs(pid, watcher);
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < until) {
    ::syscall(SYS_tgkill, pid, watcher, SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return (testsupport::ThreadRanNs(pid, watcher) - before) / 1e6;
}

// The program may take this long to end on its own once asked, its own exit included; past it the
// request ends it on the spot. The rows that answer take it well inside.
constexpr int kAnswerAfterMs = 1200;
// From the request to the process gone when it does not answer: the bound, the write of what is
// kept (nothing here) and a busy machine's delay.
constexpr int kUnansweredEndMs = 5000 + 2500;

TEST(EndOrder, OneRequestEndsTheProcessWithinItsBoundAndTheWatcherSleepsMeanwhile) {
  const struct {
    const char* role;
    bool answers;
  } rows[] = {
      {"passed on", true},     // the display answers, and the program ends a while later
      {"held", true},          // asked before the display is made, which comes a while later
      {"not answering", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.role);
    const std::string dir = testsupport::TempDir("end-order");
    auto child = RunChild(r.role, dir);
    ASSERT_TRUE(child->Started());
    ASSERT_TRUE(Prints(*child, "ready\n", 10000)) << child->Output();
    std::vector<pid_t> watcher;
    const auto found = Clock::now() + std::chrono::seconds(5);
    while ((watcher = testsupport::ThreadsNamed("quit-signals", child->Pid())).size() != 1 && Clock::now() < found)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(watcher.size(), 1u) << "no watcher\n" << child->Output();

    // Idle, interrupted or not, it sleeps until a request comes.
    EXPECT_LT(WatcherRanMsWhileInterrupted(child->Pid(), watcher[0], 400), 40.0) << "the idle watcher ran";
    const auto asked = Clock::now();
    child->Signal(SIGTERM);
    ASSERT_TRUE(Prints(*child, r.role == std::string("held") ? "answered: held" : "answered: passed on", 5000))
        << child->Output();
    // The request taken, it sleeps until it is due.
    EXPECT_LT(WatcherRanMsWhileInterrupted(child->Pid(), watcher[0], kAnswerAfterMs - 200), 60.0)
        << "the watcher ran while the request stood";
    if (!r.answers) {
      while (!child->WaitEnd(10) &&
             Clock::now() - asked < std::chrono::milliseconds(kUnansweredEndMs))
        ::syscall(SYS_tgkill, child->Pid(), watcher[0], SIGUSR1);
      EXPECT_TRUE(child->WaitEnd(0)) << "still running " << kUnansweredEndMs << " ms after the request\n"
                                     << child->Output();
      EXPECT_EQ(Describe(child->Status()), std::string("killed by ") + strsignal(SIGTERM)) << child->Output();
      continue;
    }
    if (std::string(r.role) == "held") {
      std::ofstream(fs::path(dir) / "display") << "";
      EXPECT_TRUE(Prints(*child, "asked\n", testsupport::kRealWaitMs)) << "the held request never reached the display\n" << child->Output();
    }
    std::ofstream(fs::path(dir) / "end") << "";
    EXPECT_TRUE(child->WaitEnd(kUnansweredEndMs)) << child->Output();
    EXPECT_EQ(Describe(child->Status()), "exit status 0")
        << "ended " << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count()
        << " ms after the request\n"
        << child->Output();
    fs::remove_all(dir);
  }
}

// The child in `role`, asked once and then let end, is gone within the bound with the status the
// program gave.
void EndsWithinTheBoundWithItsStatus(const char* role) {
  const std::string dir = testsupport::TempDir("end-order-status");
  auto child = RunChild(role, dir);
  ASSERT_TRUE(Prints(*child, "ready\n", 10000)) << child->Output();
  const auto asked = Clock::now();
  child->Signal(SIGTERM);
  ASSERT_TRUE(Prints(*child, "asked\n", testsupport::kRealWaitMs)) << child->Output();
  std::ofstream(fs::path(dir) / "end") << "";
  const bool ended = child->WaitEnd(kUnansweredEndMs);
  const auto took = Clock::now() - asked;
  EXPECT_TRUE(ended) << "still running "
                     << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                     << " ms after the request\n"
                     << child->Output();
  EXPECT_LT(took, std::chrono::milliseconds(kUnansweredEndMs));
  if (ended) {
    EXPECT_EQ(Describe(child->Status()), "exit status 0") << child->Output();
  }
  fs::remove_all(dir);
}

// An end the program has run to its last step when its request is due is the program's own: the
// runtime's end still under way, the process ends with the status the program gave.
TEST(EndOrder, AnEndPastTheProgramsLastStepKeepsItsStatus) { EndsWithinTheBoundWithItsStatus("slow runtime end"); }

// Busy loops sharing the first processor.
std::vector<std::unique_ptr<testsupport::Process>> BusyOnTheFirstProcessor(int loops) {
  std::vector<std::unique_ptr<testsupport::Process>> busy;
  for (int i = 0; i < loops; ++i)
    busy.push_back(std::make_unique<testsupport::Process>(
        std::vector<std::string>{"/usr/bin/env", "taskset", "-c", "0", "sh", "-c", "while :; do :; done"},
        std::vector<std::string>{"PATH=/usr/bin:/bin"}));
  return busy;
}

// An ordinary end that a busy machine stretches past the bound is not held against the program: the
// bound is its own time, without what its main thread waited for a processor.
TEST(EndOrder, AnEndABusyMachineStretchesIsNotCutShort) {
  if (!testsupport::OnPath("taskset")) GTEST_SKIP() << "no taskset to share a processor with";
  // The main thread works itself, or waits to join the thread that does.
  for (const char* role : {"busy machine", "busy machine, the work on a thread it joins"}) {
  SCOPED_TRACE(role);
  const std::string dir = testsupport::TempDir("end-order-busy");
  auto child = RunChild(role, dir);
  ASSERT_TRUE(Prints(*child, "ready\n", 10000)) << child->Output();
  auto busy = BusyOnTheFirstProcessor(2);
  const auto asked = Clock::now();
  child->Signal(SIGTERM);
  ASSERT_TRUE(Prints(*child, "asked\n", testsupport::kRealWaitMs)) << child->Output();
  std::ofstream(fs::path(dir) / "asked") << "";
  const bool ended = child->WaitEnd(120000);
  const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count();
  busy.clear();
  ASSERT_TRUE(ended) << child->Output();
  EXPECT_EQ(Describe(child->Status()), "exit status 0") << "after " << tookMs << " ms\n" << child->Output();
  // Stretched past the bound, or the row shows nothing.
  EXPECT_GT(tookMs, 5000) << "the machine was not busy enough to stretch the end";
  fs::remove_all(dir);
  }
}

// A request whose moment could not be read (no descriptor was left to read it with) has nothing to
// tell the waits for a processor after it from those before: none before it is counted, and a
// program kept waiting long before it was asked, not answering since, ends when the bound falls.
TEST(EndOrder, WaitsBeforeARequestNotReadAreNotCounted) {
  if (!testsupport::OnPath("taskset")) GTEST_SKIP() << "no taskset to share a processor with";
  const std::string dir = testsupport::TempDir("end-order-unread");
  auto child = RunChild("no descriptor at the request", dir);
  ASSERT_TRUE(Prints(*child, "ready\n", 10000)) << child->Output();
  {
    auto busy = BusyOnTheFirstProcessor(2);
    std::ofstream(fs::path(dir) / "busy") << "";
    ASSERT_TRUE(Prints(*child, "waited\n", 120000)) << child->Output();
  }
  const auto asked = Clock::now();
  child->Signal(SIGTERM);
  ASSERT_TRUE(Prints(*child, "answered: passed on", 5000)) << child->Output();
  std::ofstream(fs::path(dir) / "asked") << "";
  const bool ended = child->WaitEnd(kUnansweredEndMs);
  const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count();
  EXPECT_TRUE(ended) << "still running " << tookMs << " ms after the request, its main thread having waited "
                     << kWaitedBeforeTheRequestMs << " ms for a processor before it\n"
                     << child->Output();
  if (ended) {
    EXPECT_EQ(Describe(child->Status()), std::string("killed by ") + strsignal(SIGTERM)) << child->Output();
    EXPECT_GE(tookMs, 5000 - 100);
  }
  fs::remove_all(dir);
}

// The exit's flush of all streams waits for good on a full pipe nobody reads, holding the streams'
// lock: the watcher, which takes no lock the end can hold, ends the process within the bound, with
// the status the program gave.
TEST(EndOrder, AnExitStuckFlushingAStreamEndsWithinTheBound) {
  EndsWithinTheBoundWithItsStatus("a stream into a full pipe at the exit");
}

// A request met as the display's end begins comes while the program ends: it is part of that end,
// and reaches nothing of the going display (its pauses' watch, its wake, SDL's queue).
TEST(EndOrder, ARequestMetAsTheDisplayEndsIsPartOfTheEnd) {
  if (!testsupport::OnPath("Xvfb")) GTEST_SKIP() << "no Xvfb";
  testsupport::XServer server;
  ASSERT_EQ(server.Start(true), "");
  const std::string dir = testsupport::TempDir("end-order-display");
  auto child = RunChild("display teardown", dir, server.Name());
  ASSERT_TRUE(child->WaitEnd(20000)) << child->Output();
  EXPECT_EQ(Describe(child->Status()), "exit status 0") << child->Output();
  EXPECT_NE(child->Output().find("the display's end met a request taken as the end"), std::string::npos)
      << child->Output();
  fs::remove_all(dir);
}

// The pauses' gate is asked to end pauses up to the process's last moment (a display destroyed
// among the static objects, made before the gate was first used): nothing of it goes at the exit.
TEST(EndOrder, ThePausesGateOutlivesTheStaticObjects) {
  const std::string dir = testsupport::TempDir("end-order-pauses");
  auto child = RunChild("pauses at the exit", dir);
  ASSERT_TRUE(child->WaitEnd(20000)) << child->Output();
  EXPECT_EQ(Describe(child->Status()), "exit status 0") << child->Output();
  EXPECT_NE(child->Output().find("the pauses' gate is whole"), std::string::npos) << child->Output();
  fs::remove_all(dir);
}

}  // namespace
