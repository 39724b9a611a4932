#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

#include "platform/classes/Thread.h"
#include "tests/support/HangBound.h"

namespace {

std::atomic<int> gWakes{0};

// Stands in for the window system's loop: it sleeps until woken and then serves the queue. The
// hook may run after the loop has served the call, so it touches nothing the loop owns.
class UiLoop {
 public:
  UiLoop() {
    platform::SetSynchronizeWakeHook([] { ++gWakes; });
  }
  ~UiLoop() { platform::SetSynchronizeWakeHook(nullptr); }
  // Runs until `done` or the deadline; answers whether `done` came true.
  template <class F>
  bool RunUntil(F done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      CheckSynchronize(10);
    }
    return true;
  }
};

class TWorker : public TThread {
  VW_CLASS(TWorker, TThread)
 public:
  explicit TWorker(bool suspended) : TThread(suspended) {}
  std::function<void(TWorker*)> Body;
  using TThread::SetReturnValue;

 protected:
  void Execute() override {
    if (Body) Body(this);
  }
};

TEST(ThreadTest, SynchronizeRunsOnTheUiThreadWhileItSitsInItsLoop) {
  UiLoop loop;
  std::thread::id ranOn;
  std::atomic<bool> after{false};
  auto* t = TThread::Create<TWorker>(true);
  t->Body = [&](TWorker* self) {
    self->Synchronize([&] { ranOn = std::this_thread::get_id(); });
    after = true;
  };
  t->Start();
  EXPECT_TRUE(loop.RunUntil([&] { return after.load(); }));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_GE(gWakes.load(), 1);
  t->WaitFor();
  delete t;
}

// The wake reaches into its owner (the application), which clears it as it goes: once cleared, no
// wake may still be running, as one a worker took up a moment before would be.
TEST(ThreadTest, AClearedWakeHookIsNoLongerRunning) {
  std::atomic<bool> entered{false}, running{false}, synchronized{false};
  platform::SetSynchronizeWakeHook([&] {
    running = true;
    entered = true;
    // A wake that takes its time, as a post may on a loaded machine.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    running = false;
  });
  std::thread worker([&] {
    TThread::Synchronize(nullptr, [] {});
    synchronized = true;
  });
  while (!entered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  platform::SetSynchronizeWakeHook(nullptr);
  EXPECT_FALSE(running.load());
  UiLoop loop;
  EXPECT_TRUE(loop.RunUntil([&] { return synchronized.load(); }));
  worker.join();
}

TEST(ThreadTest, AnExceptionInTheSynchronizedCallReachesTheWorker) {
  UiLoop loop;
  String caught;
  auto* t = TThread::Create<TWorker>(true);
  t->Body = [&](TWorker* self) {
    try {
      self->Synchronize([] { throw EConvertError("bad value"); });
    } catch (const EConvertError& e) {
      caught = e.Message();
    }
  };
  t->Start();
  // WaitFor on the UI thread serves the call itself: no deadlock.
  t->WaitFor();
  EXPECT_EQ(caught, "bad value");
  delete t;
}

// A worker in Synchronize waits for the very call the UI thread is running: waiting for it from
// inside that call could never end, so the wait is refused.
TEST(ThreadTest, WaitingForAThreadFromInsideItsOwnSynchronizedCallIsRefused) {
  UiLoop loop;
  testsupport::HangBound bound("a wait for a thread inside its own synchronized call", 10s);
  bool refused = false;
  auto* t = TThread::Create<TWorker>(true);
  t->Body = [&](TWorker* self) {
    self->Synchronize([&] {
      try {
        self->WaitFor();
      } catch (const EThread&) {
        refused = true;
      }
    });
  };
  t->Start();
  t->WaitFor();
  EXPECT_TRUE(refused);
  delete t;
}

// Deleting a running thread from inside its own synchronized call cannot wait for it (the thread
// waits for that call): it is told to stop and goes when the call returns, without coming back to
// its object, and the program goes on. From a call of its Execute and from its OnTerminate alike,
// whether or not it frees itself.
TEST(ThreadTest, DeletingAThreadFromInsideItsOwnSynchronizedCallEndsItThere) {
  UiLoop loop;
  testsupport::HangBound bound("a thread deleted from inside its own synchronized call", 10s);
  struct Case {
    const char* where;
    bool onTerminate, freesItself;
  } cases[] = {{"a call of its Execute", false, false},
               {"a call of its Execute, a thread that frees itself", false, true},
               {"its OnTerminate", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    std::atomic<bool> deleted{false}, cameBack{false}, unwound{false};
    struct Unwound {
      std::atomic<bool>& flag;
      ~Unwound() { flag = true; }
    };
    auto* t = TThread::Create<TWorker>(true);
    t->SetFreeOnTerminate(c.freesItself);
    auto deleteIt = [&] {
      delete t;
      deleted = true;
    };
    t->Body = [&](TWorker* self) {
      Unwound guard{unwound};
      if (!c.onTerminate) {
        self->Synchronize(deleteIt);
        cameBack = true;
      }
    };
    if (c.onTerminate) t->OnTerminate = [&](TObject*) { deleteIt(); };
    t->Start();
    EXPECT_TRUE(loop.RunUntil([&] { return deleted.load(); }));
    // Its Execute is left at the call; a thread deleted from its OnTerminate had ended it.
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!unwound && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(unwound.load());
    EXPECT_FALSE(cameBack.load()) << "the thread went on with its object deleted";
  }
}

// Two workers' calls queued together: the first one's call waits for the second worker, which
// waits for its own call, still to be served by that wait.
TEST(ThreadTest, AWaitInsideOneSynchronizedCallServesTheCallsQueuedBehindIt) {
  UiLoop loop;
  testsupport::HangBound bound("a wait for a thread whose call is queued behind the waiting one", 10s);
  auto* second = TThread::Create<TWorker>(true);
  second->Body = [](TWorker* self) { self->Synchronize([] {}); };
  bool waited = false;
  auto* first = TThread::Create<TWorker>(true);
  first->Body = [&](TWorker* self) {
    self->Synchronize([&] {
      second->WaitFor();
      waited = true;
    });
  };
  // The wake comes once a call is queued: the first call is queued before the second.
  const int wakes = gWakes;
  first->Start();
  while (gWakes < wakes + 1) std::this_thread::sleep_for(1ms);
  second->Start();
  while (gWakes < wakes + 2) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_TRUE(waited);
  first->WaitFor();
  delete first;
  delete second;
}

TEST(ThreadTest, SuspendedThreadsWaitForStartAndStopWhenTerminated) {
  std::atomic<int> laps{0};
  auto* t = TThread::Create<TWorker>(true);
  t->Body = [&](TWorker* self) {
    while (!self->Terminated()) {
      ++laps;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    self->SetReturnValue(7);
  };
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(laps.load(), 0);
  EXPECT_TRUE(t->Suspended());
  t->SetPriority(tpHigher);
  EXPECT_EQ(t->Priority(), tpHigher);
  t->Start();
  EXPECT_THROW(t->Start(), EThread);
  while (laps.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  t->Terminate();
  EXPECT_EQ(t->WaitFor(), 7);
  EXPECT_TRUE(t->Finished());
  delete t;
}

TEST(ThreadTest, FreeOnTerminateThreadFiresOnTerminateOnTheUiThreadAndFreesItself) {
  UiLoop loop;
  std::atomic<bool> terminated{false};
  std::thread::id firedOn;
  auto* t = TThread::Create<TWorker>(true);
  t->SetFreeOnTerminate(true);
  t->OnTerminate = [&](TObject*) {
    firedOn = std::this_thread::get_id();
    terminated = true;
  };
  t->Start();
  EXPECT_TRUE(loop.RunUntil([&] { return terminated.load(); }));
  EXPECT_EQ(firedOn, std::this_thread::get_id());
  // The object frees itself; AddressSanitizer's leak check confirms it.
}

TEST(ThreadTest, DestroyingARunningThreadTerminatesAndWaitsForIt) {
  std::atomic<bool> running{false}, stopped{false};
  auto* t = TThread::Create<TWorker>(true);
  t->Body = [&](TWorker* self) {
    running = true;
    while (!self->Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stopped = true;
  };
  t->Start();
  while (!running) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Free waits before the worker's Body (a member Execute uses) is destroyed.
  TObject::Free(t);
  EXPECT_TRUE(stopped.load());
  // Never started: destroyed without running.
  TObject::Free(TThread::Create<TWorker>(true));
  bool raised = false;
  std::thread([&] {
    try {
      CheckSynchronize();
    } catch (const EThread&) {
      raised = true;
    }
  }).join();
  EXPECT_TRUE(raised);
}

}  // namespace
