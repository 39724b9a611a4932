// How long a key waits on the input method: as long as it works on the key (running, waiting for a
// processor or for the disk), up to the desktop's programs' bound, and no longer than before once
// it stands still. The input method's threads are played look by look, on a clock of the test's
// own; its processes are read from the kernel for real.
#include "platform/display/InputMethodWork.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/X11.h"

namespace inputmethodwork {
namespace {

using platform::AnswerWait;
using platform::InputMethodProcess;
using platform::WorkerThread;
using platform::quit::ThreadState;
using Clock = AnswerWait::Clock;
using std::chrono::milliseconds;

constexpr long long kMs = 1000000;

bool Eventually(const std::function<bool()>& done, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}
constexpr int kStillMs = 3000, kWholeMs = 25000;
// What a key's wait may count as standing still though the input method worked: the interval
// before the first look, which tells nothing yet, and the one in which its work ended.
constexpr int kLooks = 2 * 100;

// One thread as the kernel tells it `tMs` into the key's wait.
ThreadState At(char state, long long ranMs, long long waitedMs = 0) {
  ThreadState s;
  s.ok = true;
  s.state = state;
  s.ranNs = ranMs * kMs;
  s.waitedNs = waitedMs * kMs;
  return s;
}

// The time, in ms after it was sent, at which a key is given up, the input method's threads being
// `threads(t)` at each look, looked at as the follower looks.
long long GivenUpAfter(const std::function<std::vector<WorkerThread>(long long)>& threads, long long sentMs = 0) {
  AnswerWait wait{milliseconds(kStillMs), milliseconds(kWholeMs)};
  const Clock::time_point zero{};
  // Another key waits from the start; this one is sent later.
  wait.Begin(zero);
  for (long long t = 0; t < sentMs; t += 100) wait.Look(zero + milliseconds(t), threads(t));
  const Clock::time_point sent = zero + milliseconds(sentMs);
  const Clock::duration mark = wait.Begin(sent);
  for (long long t = sentMs;; t += 100) {
    const Clock::time_point now = zero + milliseconds(t);
    if (now >= wait.NextLook()) wait.Look(now, threads(t));
    if (wait.Over(mark, sent, now)) return t - sentMs;
    if (t > 2 * kWholeMs) return -1;
    // Should it stand still from here on, the key is over when Due says, not a moment sooner or
    // later: the follower sleeps until then where no look comes first.
    const Clock::time_point due = wait.Due(mark, sent);
    if (!wait.Over(mark, sent, due) || wait.Over(mark, sent, due - std::chrono::nanoseconds(1))) {
      ADD_FAILURE() << "due " << std::chrono::duration_cast<milliseconds>(due - sent).count()
                    << " ms after it was sent, at " << t - sentMs << " ms";
      return -1;
    }
  }
}

TEST(InputMethodWork, AKeyWaitsWhileTheInputMethodWorksAndNoLongerOnceItStandsStill) {
  const struct {
    const char* what;
    std::function<std::vector<WorkerThread>(long long)> threads;
    long long fromMs, toMs;
  } cases[] = {
      {"stopped", [](long long) { return std::vector<WorkerThread>{{7, At('T', 50)}}; }, kStillMs, kStillMs + 100},
      {"hung in a sleep", [](long long) { return std::vector<WorkerThread>{{7, At('S', 50)}}; }, kStillMs,
       kStillMs + 100},
      {"gone", [](long long) { return std::vector<WorkerThread>{}; }, kStillMs, kStillMs + 100},
      // What its threads ran before the first look is no work on the key.
      {"stopped, its engine having run 20 s before the key",
       [](long long) { return std::vector<WorkerThread>{{7, At('T', 20000)}}; }, kStillMs, kStillMs},
      {"a helper ticking while the main thread hangs",
       [](long long t) { return std::vector<WorkerThread>{{7, At('S', 50)}, {8, At('S', t / 100)}}; }, kStillMs,
       kStillMs + 200},
      {"loading its engine on a free processor",
       [](long long t) { return std::vector<WorkerThread>{{7, At('R', t)}}; }, kWholeMs, kWholeMs},
      // Ready to run all the while, it runs 10 ms in each 40: its waits show only as each ends.
      {"loading its engine on a busy processor",
       [](long long t) {
         const long long cycles = t / 40, into = t % 40;
         return std::vector<WorkerThread>{
             {7, At('R', cycles * 10 + std::max(0LL, into - 30), cycles * 30 + (into >= 30 ? 30 : 0))}};
       },
       kWholeMs, kWholeMs},
      {"waiting for a processor that never comes, its main thread waiting for it",
       [](long long) { return std::vector<WorkerThread>{{7, At('S', 20)}, {9, At('R', 5)}}; }, kWholeMs, kWholeMs},
      {"reading its dictionaries from a slow disk",
       [](long long t) { return std::vector<WorkerThread>{{7, At('D', t / 50)}}; }, kWholeMs, kWholeMs},
      {"loading for 8 s, then standing still",
       [](long long t) { return std::vector<WorkerThread>{{7, At(t < 8000 ? 'R' : 'S', std::min(t, 8000LL))}}; },
       8000 + kStillMs - kLooks, 8000 + kStillMs + 200},
      {"its engine in a thread that ends after 2 s, then stopped",
       [](long long t) {
         std::vector<WorkerThread> threads{{7, At(t < 2000 ? 'S' : 'T', 10)}};
         if (t < 2000) threads.push_back({8, At('R', t)});
         return threads;
       },
       2000 + kStillMs - kLooks, 2000 + kStillMs + 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const long long ms = GivenUpAfter(c.threads);
    EXPECT_GE(ms, c.fromMs);
    EXPECT_LE(ms, c.toMs);
  }
}

// Each key's wait is its own, from its sending: a key sent while another waits on a stopped input
// method is given up its own bound after it was sent, not sooner, and a key sent while it works
// is not charged with the work done before it.
TEST(InputMethodWork, EachKeyWaitsFromItsOwnSending) {
  const auto stopped = [](long long) { return std::vector<WorkerThread>{{7, At('T', 50)}}; };
  const long long ms = GivenUpAfter(stopped, 1000);
  EXPECT_GE(ms, kStillMs);
  EXPECT_LE(ms, kStillMs + 100);
  const auto worksThenStops = [](long long t) {
    return std::vector<WorkerThread>{{7, At(t < 5000 ? 'R' : 'T', std::min(t, 5000LL))}};
  };
  const long long late = GivenUpAfter(worksThenStops, 4000);
  EXPECT_GE(late, 1000 + kStillMs);
  EXPECT_LE(late, 1000 + kStillMs + 200);
}

// The input method's threads as the kernel tells them: its own and those of the processes it
// started; none once it has gone, nor for a process that took its number since. It has gone for
// good once the processes it started have gone too, not before: one of them may still answer.
TEST(InputMethodWork, ItsProcessesAreReadFromTheKernel) {
  // The processes it started come to this one when it has gone, and are reaped only here: the
  // sleep killed stays a zombie, which answers nothing either.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  testsupport::Process im({"/bin/sh", "-c", "sleep 60 & while :; do :; done"}, {});
  ASSERT_TRUE(im.Started());
  InputMethodProcess process(im.Pid());
  std::vector<WorkerThread> threads;
  // The shell and the sleep it started, the shell found at work.
  ASSERT_TRUE(Eventually(
      [&] {
        threads = process.Threads();
        return threads.size() == 2 && threads[0].state.ok && threads[1].state.ok;
      },
      testsupport::kRealWaitMs));
  EXPECT_EQ(threads[0].tid, im.Pid());
  EXPECT_NE(threads[1].tid, im.Pid());
  const long long ran = threads[0].state.ranNs;
  EXPECT_TRUE(Eventually([&] { return process.Threads().at(0).state.ranNs > ran; }, testsupport::kRealWaitMs));
  EXPECT_FALSE(process.Gone());

  InputMethodProcess another(im.Pid(), 1);  // its number, as a process that started at the boot had it
  EXPECT_TRUE(another.Threads().empty()) << "a process that took the number was taken for it";
  EXPECT_TRUE(another.Gone());

  im.Signal(SIGKILL);
  ASSERT_TRUE(im.WaitEnd(testsupport::kRealWaitMs));
  EXPECT_TRUE(process.Threads().empty());
  EXPECT_FALSE(process.Gone()) << "the sleep it started is there still";
  kill(threads[1].tid, SIGKILL);
  EXPECT_TRUE(Eventually([&] { return process.Gone(); }, testsupport::kRealWaitMs));
  waitpid(threads[1].tid, nullptr, 0);
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  EXPECT_TRUE(InputMethodProcess(0).Threads().empty());
  EXPECT_FALSE(InputMethodProcess(0).Gone()) << "a process not known is never taken for gone";
}

}  // namespace
}  // namespace inputmethodwork
