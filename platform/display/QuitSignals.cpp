#include "platform/display/QuitSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/display/KernelThreads.h"
#include "platform/display/ProcessorWaits.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FolderWrites.h"
#include "platform/system/Sync.h"

namespace platform {
namespace {

using Clock = quit::Clock;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// How long an end on the spot waits for what is kept to be written, the disk's time within its
// allowance left out: a write that does not even reach the disk must not keep a program that does
// not answer either.
constexpr std::chrono::seconds kKeptWriteBound{2};

// What the handler looks at. The handler may only write to a pipe; the watcher thread reads it.
std::atomic<int> g_toWatcher{-1};
// The process whose watcher reads the pipe: a child forked without exec has none.
std::atomic<pid_t> g_owner{0};
// The status the process's exit was called with, once the program's own end has run to its last
// step (the handler that sets it is registered as the watch begins, so it runs after everything
// made since has gone); -1 before.
std::atomic<int> g_exitStatus{-1};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);

std::atomic<void (*)(int, QuitAnswer)> g_answerHook{nullptr};

void Tell(int signal, QuitAnswer answer) {
  if (auto* hook = g_answerHook.load()) hook(signal, answer);
}

extern "C" void OnQuitSignal(int signal) {
  const int saved = errno;
  if (::getpid() != g_owner.load()) {
    // Nobody would hear it: the signal does what it would do without us, once this returns.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(signal, &byDefault, nullptr);
    ::raise(signal);
  } else {
    const unsigned char byte = static_cast<unsigned char>(signal);
    ssize_t written = ::write(g_toWatcher.load(), &byte, 1);
    (void)written;  // a full pipe already holds a request to quit
  }
  errno = saved;
}

// What the watcher reads of the kernel and of the program's writes and end.
struct ThisProcess {
  static pid_t MainThread() { return ::getpid(); }

  static quit::ThreadState Thread(pid_t tid) {
    char task[64];
    std::snprintf(task, sizeof task, "/proc/self/task/%d", static_cast<int>(tid));
    return quit::ReadThread(task);
  }

  static bool Syscall(pid_t tid, char* buf, size_t size) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/syscall", static_cast<int>(tid));
    return quit::ReadSmall(path, buf, size) > 0;
  }

  static bool OurThread(pid_t tid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d", static_cast<int>(tid));
    return ::access(path, F_OK) == 0;
  }

  static long long DiskNs() { return WritingNs(); }
  static long long OtherProgramsNs() { return WaitedForOtherProgramsNs(); }
};

using OwnTime = quit::OwnTime<ThisProcess>;

struct Watch {
  std::mutex mutex;
  std::function<void(int)> onSignal;  // the display's, while there is one
  std::atomic<std::thread::id> thread;
  int fromHandler = -1;
  bool calling = false, dropAfterCall = false;
  bool displayMade = false;  // a display has been passed requests in this process
  int heldForTheDisplay = 0;  // a first request that came before any display, not yet passed on
  bool asked = false;         // the first request has come, or the end began another way
  int firstSignal = 0;        // 0 where the end began another way, to end with `endStatus`
  int endStatus = 0;
  OwnTime own;
  quit::Bound bound;
};

// Never destroyed: the watcher outlives every static object, to the process's end.
Watch& TheWatch() {
  static Watch* watch = new Watch;
  return *watch;
}

// Writes what is kept, waiting for it no longer than its bound (the disk's time within what is left
// of its allowance besides, as `disk` tells it), and ends the process as the signal would have
// without us, or with `status` where the end was none's, leaving no temporary file of a write it
// cut short.
[[noreturn]] void EndOnTheSpot(int signal, int status, const std::function<Clock::duration()>& disk) {
  struct Written {
    std::mutex mutex;
    std::condition_variable change;
    bool done = false;
  };
  try {
    auto written = std::make_shared<Written>();
    std::thread([written] {
      NameThisThread("quit-write");
      WriteKeptProfiles();
      std::lock_guard lock(written->mutex);
      written->done = true;
      written->change.notify_all();
    }).detach();
    const auto began = Clock::now();
    const Clock::duration diskBefore = disk();
    std::unique_lock lock(written->mutex);
    while (!written->change.wait_for(lock, quit::kLookAgain, [&] { return written->done; }) &&
           Clock::now() - began - (disk() - diskBefore) < kKeptWriteBound) {
    }
  } catch (const std::system_error&) {
    WriteKeptProfiles();  // no thread to bound it with: written here, as long as that takes
  } catch (const std::bad_alloc&) {
    WriteKeptProfiles();
  }
  AbandonWrites();
  if (!signal) ::_exit(status);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  ::sigaction(signal, &byDefault, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

void Answer(Watch& w, int signal) {
  std::lock_guard lock(w.mutex);
  if (!w.asked) {
    w.asked = true;
    const auto now = Clock::now();
    w.own.Begin(now);
    w.bound.Begin(now);
    w.firstSignal = signal;
    if (!w.onSignal && !w.displayMade) {
      // The program is still starting: its display, once made, ends it through its message loop.
      w.heldForTheDisplay = signal;
      Tell(signal, QuitAnswer::Held);
      return;
    }
    if (!w.onSignal) {
      // The display has gone: the program is on its way out already.
      HurryKeptProfiles();
      Tell(signal, QuitAnswer::TakenAsTheEnd);
      return;
    }
    w.calling = true;
    w.onSignal(signal);
    w.calling = false;
    if (w.dropAfterCall) w.onSignal = nullptr;
    w.dropAfterCall = false;
    Tell(signal, QuitAnswer::PassedOn);
    return;
  }
  // The terminal or session going away hangs up more than once: it is still the one request.
  if (signal != SIGHUP) HurryKeptProfiles();
  Tell(signal, QuitAnswer::Repeated);
}

// The first request unanswered for too long, in the program's own time: the program does not
// answer, or its end waits on something that never comes. The process ends on the spot, as the
// signal would end it without us, with what is kept written first at once. Where the program's own
// end has already run to its last step, what is left is the runtime's, and the process ends with
// the status the program gave.
void EndIfOverdue(Watch& w) {
  int signal = 0, status = 0;
  {
    std::lock_guard lock(w.mutex);
    if (!w.asked) return;
    const auto now = Clock::now();
    w.own.Look(now);
    if (!w.bound.Look(now, quit::kUnanswered - w.own.Own(now))) return;
    signal = w.firstSignal;
    status = w.endStatus;
  }
  if (const int given = g_exitStatus.load(); given >= 0) ::_exit(given);
  HurryKeptProfiles();
  Tell(signal, QuitAnswer::Overdue);
  EndOnTheSpot(signal, status, [&w] { return w.own.Disk(); });
}

// How long the watcher may sleep before it looks whether the first request is overdue; -1: until a
// signal, as long as none has come.
int WaitMs(Watch& w) {
  std::lock_guard lock(w.mutex);
  if (!w.asked) return -1;
  return static_cast<int>(
      std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(w.bound.NextLook() - Clock::now()).count()));
}

void Run(Watch& w, int fromHandler) {
  NameThisThread("quit-signals");
  for (;;) {
    pollfd ready{fromHandler, POLLIN, 0};
    const int polled = ::poll(&ready, 1, WaitMs(w));
    if (polled < 0) {
      // A signal for another part of the program met the watcher: it goes on waiting, its deadline
      // as it was.
      if (errno == EINTR) continue;
      return;
    }
    if (polled == 0) {
      EndIfOverdue(w);
      continue;
    }
    unsigned char byte = 0;
    const ssize_t n = ::read(fromHandler, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // No signal: the end began another way, and its bound is to be looked at from now.
    if (byte) Answer(w, byte);
  }
}

// The pipe, the watcher and the handlers, once for the process (again in a forked child, which
// has no watcher). The caller holds the watch's lock.
bool Begin(Watch& w) {
  if (g_owner.load() == ::getpid()) return true;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
  try {
    std::thread watcher([&w, in = fds[0]] { Run(w, in); });
    w.thread = watcher.get_id();
    watcher.detach();
  } catch (const std::system_error&) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  // A forked child's copies of its parent's pipe: nobody reads them here.
  if (w.fromHandler >= 0) ::close(w.fromHandler);
  w.fromHandler = fds[0];
  if (const int old = g_toWatcher.exchange(fds[1]); old >= 0) ::close(old);
  w.asked = false;
  w.firstSignal = 0;
  w.displayMade = false;
  w.heldForTheDisplay = 0;
  g_exitStatus = -1;
  g_owner = ::getpid();
  // Once for the process: a forked child keeps its parent's, and so its place among the exit's
  // handlers.
  static bool exitHeard = false;
  if (!exitHeard) exitHeard = ::on_exit([](int status, void*) { g_exitStatus = status & 0xFF; }, nullptr) == 0;
  for (int signal : kSignals) {
    struct sigaction previous {};
    ::sigaction(signal, nullptr, &previous);
    // A program started in the background of a script has Ctrl+C ignored, and should keep it so:
    // the script stops it by SIGTERM.
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
  }
  return true;
}

}  // namespace

void SetQuitAnswerHook(void (*hook)(int signal, QuitAnswer answer)) { g_answerHook = hook; }

void BoundTheEnd(int status) {
  Watch& w = TheWatch();
  // From inside the display's call, a request is being answered already: its bound stands.
  if (w.thread.load() == std::this_thread::get_id()) return;
  {
    std::lock_guard lock(w.mutex);
    if (g_owner.load() != ::getpid() || w.asked) return;
    w.asked = true;
    const auto now = quit::Clock::now();
    w.own.Begin(now);
    w.bound.Begin(now);
    w.firstSignal = 0;
    w.endStatus = status;
  }
  // The watcher sleeps without a bound until a request comes: it is woken to take this one's.
  const unsigned char none = 0;
  ssize_t written = ::write(g_toWatcher.load(), &none, 1);
  (void)written;  // a full pipe wakes it all the same
}

void EndOnTheSpot(int status) {
  OwnTime own;
  own.Begin(quit::Clock::now());
  EndOnTheSpot(0, status, [&own] { return own.Disk(); });
}

void HandleEndingSignals() {
  // A write to a pipe or socket nobody reads any more would otherwise end the process on the spot:
  // stderr on a pipe whose reader went (a session dropped without a hangup, `| tee` closed with its
  // terminal) kills it at its next line, before it writes what it keeps. Ignored, such a write
  // fails with EPIPE, which the program's lines on stderr and stdout do not look at.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  Watch& w = TheWatch();
  std::lock_guard lock(w.mutex);
  Begin(w);
}

QuitSignals::QuitSignals(std::function<void(int)> onSignal) {
  Watch& w = TheWatch();
  std::lock_guard lock(w.mutex);
  if (w.onSignal || !Begin(w)) return;
  w.onSignal = std::move(onSignal);
  w.displayMade = true;
  watching_ = true;
  // Asked to end before there was a display to end through: this one answers it at once.
  if (const int signal = std::exchange(w.heldForTheDisplay, 0)) {
    w.onSignal(signal);
    Tell(signal, QuitAnswer::PassedOn);
  }
}

QuitSignals::~QuitSignals() {
  if (!watching_) return;
  Watch& w = TheWatch();
  // Gone from inside its own call (the process ending there, its display lost as the request was
  // passed on): the watcher holds the lock already, and lets the call go once it returns.
  if (w.thread.load() == std::this_thread::get_id() && w.calling) {
    w.dropAfterCall = true;
    return;
  }
  std::lock_guard lock(w.mutex);
  w.onSignal = nullptr;
}

}  // namespace platform
