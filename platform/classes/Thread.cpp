#include "platform/classes/Thread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/system/Sync.h"

namespace {

struct SyncCall {
  const TThread* thread = nullptr;
  TThreadMethod method;
  std::exception_ptr error;
  bool done = false;
  // The thread's object was destroyed by the call (or by something it ran): the worker must not
  // go back into it.
  bool threadGone = false;
};

// The synchronized calls the UI thread is running, innermost first: a call may run a loop or a wait
// that serves further calls. Only the UI thread serves, so only its chain is ever filled.
struct ServedCall {
  SyncCall* call;
  const ServedCall* outer;
};
thread_local const ServedCall* tServed = nullptr;

// Raised in a worker whose object was destroyed while the worker waited for its synchronized call:
// it unwinds the worker's Execute to its thread procedure, which ends the thread without touching
// the object. Of no type the program's code catches by name.
struct ThreadObjectGone {};

class ServingScope {
 public:
  explicit ServingScope(SyncCall* Call) : served_{Call, tServed} { tServed = &served_; }
  ~ServingScope() { tServed = served_.outer; }
  ServingScope(const ServingScope&) = delete;
  ServingScope& operator=(const ServingScope&) = delete;

 private:
  ServedCall served_;
};

struct SyncQueue {
  std::mutex lock;
  std::condition_variable arrived;  // a call was queued
  std::condition_variable served;   // a call was run
  std::deque<std::shared_ptr<SyncCall>> calls;
  std::thread::id mainThread = std::this_thread::get_id();
  // The wake is called under a lock of its own, so that clearing it (its owner going away) waits
  // for a wake in progress and no wake starts after it: a wake reaches into its owner. A wake only
  // posts a message, which waits for nothing, so the clearing owner is not held for long.
  std::mutex wakeLock;
  std::function<void()> wake;
};

// Never destroyed, as the platform's thread objects are not: a thread that frees itself is still
// on its way out of its last synchronized call (waking the queue) when the program may be ending.
SyncQueue& Queue() {
  static SyncQueue& q = *new SyncQueue;
  return q;
}

// Taken at start-up, on the thread that runs the program.
[[maybe_unused]] const bool gMainThreadNoted = (Queue(), true);

int WinPriority(TThreadPriority p) {
  switch (p) {
    case tpIdle: return win::THREAD_PRIORITY_IDLE;
    case tpLowest: return win::THREAD_PRIORITY_LOWEST;
    case tpLower: return win::THREAD_PRIORITY_BELOW_NORMAL;
    case tpHigher: return win::THREAD_PRIORITY_ABOVE_NORMAL;
    case tpHighest: return win::THREAD_PRIORITY_HIGHEST;
    case tpTimeCritical: return win::THREAD_PRIORITY_TIME_CRITICAL;
    default: return win::THREAD_PRIORITY_NORMAL;
  }
}

}  // namespace

namespace platform {

void SetMainThread() {
  auto& q = Queue();
  std::lock_guard g(q.lock);
  q.mainThread = std::this_thread::get_id();
}

bool IsMainThread() {
  auto& q = Queue();
  std::lock_guard g(q.lock);
  return q.mainThread == std::this_thread::get_id();
}

void SetSynchronizeWakeHook(std::function<void()> Hook) {
  auto& q = Queue();
  std::lock_guard g(q.wakeLock);
  q.wake.swap(Hook);
}

}  // namespace platform

bool CheckSynchronize(int Timeout) {
  auto& q = Queue();
  std::unique_lock g(q.lock);
  if (q.mainThread != std::this_thread::get_id())
    throw EThread("CheckSynchronize called from a thread that is not the main thread");
  if (q.calls.empty() && Timeout > 0) q.arrived.wait_for(g, std::chrono::milliseconds(Timeout), [&] { return !q.calls.empty(); });
  if (q.calls.empty()) return false;
  // Each call stays queued until it runs: a call that waits for another worker (WaitFor serves the
  // queue meanwhile) must find that worker's call still there, not held back in a batch taken out
  // here. Only as many as are queued now, so that workers queueing again at once cannot keep the
  // caller here.
  for (std::size_t left = q.calls.size(); left > 0 && !q.calls.empty(); --left) {
    std::shared_ptr<SyncCall> call = std::move(q.calls.front());
    q.calls.pop_front();
    g.unlock();
    {
      ServingScope serving(call.get());
      try {
        call->method();
      } catch (...) {
        call->error = std::current_exception();
      }
    }
    g.lock();
    call->done = true;
    q.served.notify_all();
  }
  return true;
}

void TThread::Synchronize(TThread* Thread, TThreadMethod Method) {
  if (platform::IsMainThread()) {
    Method();
    return;
  }
  auto& q = Queue();
  auto call = std::make_shared<SyncCall>();
  call->thread = Thread;
  call->method = std::move(Method);
  {
    std::lock_guard g(q.lock);
    q.calls.push_back(call);
  }
  q.arrived.notify_all();
  {
    std::lock_guard g(q.wakeLock);
    if (q.wake) q.wake();
  }
  std::unique_lock g(q.lock);
  q.served.wait(g, [&] { return call->done; });
  // Taken out under the lock, so the UI thread's copy of the call holds no share of the exception:
  // the exception is freed here, after its last reader, rather than there, ordered only by the
  // standard library's own count, which the thread sanitizer does not see.
  std::exception_ptr error = std::move(call->error);
  const bool gone = call->threadGone;
  g.unlock();
  if (gone) throw ThreadObjectGone{};
  if (error) std::rethrow_exception(error);
}

void TThread::NameThreadForDebugging(const char* Name) { platform::NameThisThread(Name); }

TThread::TThread(bool CreateSuspended) : FCreateSuspended(CreateSuspended) {
  FHandle = win::CreateThread(nullptr, 0, &TThread::ThreadProc, this, win::CREATE_SUSPENDED, &FThreadID);
  if (!FHandle) throw EThread("Thread creation error");
}

TThread::~TThread() {
  if (FStarted && !FFinished && ServingSynchronize()) {
    // The thread waits for the call this destruction runs in, so it cannot be waited for here (and
    // a destructor must not raise, as WaitFor would). Freed there, the thread would be refused and
    // kept; deleted, it is told to stop and goes at the call's end without coming back to this
    // object: its Execute is unwound and nothing more of it runs, OnTerminate included.
    Terminate();
    auto& q = Queue();
    std::lock_guard g(q.lock);
    for (const ServedCall* c = tServed; c; c = c->outer)
      if (c->call->thread == this) c->call->threadGone = true;
  } else if (FStarted && !FFinished && !FFreeOnTerminate) {
    Terminate();
    WaitFor();
  }
  if (FHandle) win::CloseHandle(FHandle);
}

void TThread::BeforeDestruction() {
  TObject::BeforeDestruction();
  if (FStarted && !FFinished && !FFreeOnTerminate) {
    Terminate();
    WaitFor();
  }
}

void TThread::AfterConstruction() {
  TObject::AfterConstruction();
  if (!FCreateSuspended && !FStarted) Start();
}

void TThread::Start() {
  if (FStarted) throw EThread("Cannot call Start on a running or suspended thread");
  FStarted = true;
  win::ResumeThread(FHandle);
}

bool TThread::ServingSynchronize() const {
  for (const ServedCall* c = tServed; c; c = c->outer)
    if (c->call->thread == this) return true;
  return false;
}

std::int32_t TThread::WaitFor() {
  if (!FStarted) throw EThread("Cannot wait for a thread that was never started");
  // The thread waits for the call this one is running, at whatever depth: neither would move on.
  if (ServingSynchronize()) throw EThread("Cannot wait for a thread from within its own synchronized call");
  if (platform::IsMainThread()) {
    // Serve the thread's synchronized calls while waiting, or neither side would ever move on.
    while (win::WaitForSingleObject(FHandle, 0) == win::WAIT_TIMEOUT) CheckSynchronize(5);
  } else {
    win::WaitForSingleObject(FHandle, win::INFINITE);
  }
  return FReturnValue;
}

TThreadPriority TThread::Priority() const {
  int p = win::GetThreadPriority(FHandle);
  for (int i = tpIdle; i <= tpTimeCritical; ++i)
    if (WinPriority(static_cast<TThreadPriority>(i)) == p) return static_cast<TThreadPriority>(i);
  return tpNormal;
}

void TThread::SetPriority(TThreadPriority v) { win::SetThreadPriority(FHandle, WinPriority(v)); }

void TThread::DoTerminate() {
  if (OnTerminate) Synchronize([this] { OnTerminate(this); });
}

win::DWORD TThread::ThreadProc(void* Parameter) {
  auto* thread = static_cast<TThread*>(Parameter);
  try {
    if (!thread->FTerminated) thread->Execute();
  } catch (const ThreadObjectGone&) {
    return 0;
  } catch (...) {
    thread->FFatalException = std::current_exception();
  }
  auto result = static_cast<win::DWORD>(thread->FReturnValue);
  try {
    thread->DoTerminate();
  } catch (const ThreadObjectGone&) {
    return result;
  } catch (...) {
    if (!thread->FFatalException) thread->FFatalException = std::current_exception();
  }
  // Read after the termination step: an owner that switched self-freeing off until then (its
  // synchronised step orders the two) waits for the thread and frees it itself.
  bool freeThread = thread->FFreeOnTerminate;
  thread->FFinished = true;
  // Past this point the object belongs to whoever waits for it, unless it frees itself.
  if (freeThread) delete thread;
  return result;
}
