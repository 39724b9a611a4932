/*
 * Supplies the time and the pauses behind the Win32-style calls at the end, which all ask
 * CurrentClock() for either the installed clock or the process-wide real one. Real pauses, in
 * Sleep and PauseForDescriptor, share one gate holding an ending flag, a condition variable, an
 * eventfd and an optional watch callback. EndPauses sets the flag and wakes both kinds of wait;
 * pauses then return at once until ResumePauses clears it. The virtual clock is a tick count plus
 * a wall offset, both reached through atomic_ref.
 */
#include "platform/system/Clock.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/system/Pauses.h"

namespace platform {
namespace {

std::atomic<Clock*> g_installed{nullptr};

// Pauses wait on this rather than sleeping, so that a request to end can cut them short.
struct PauseGate {
  std::mutex mutex;
  std::condition_variable ended;
  bool ending = false;
  std::function<void()> watch;
  // Only this thread runs the watch, between slices of its own pauses; the others wait in one
  // stretch.
  std::thread::id watcher;
  // Readable while pauses are ended, so that a wait in poll hears the request as the others do.
  int endedFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
};

// Never destroyed: the end of pauses is asked from other threads (the quit signals' watcher, for the
// display) up to the process's last moment, and a display made before the gate's first use would
// otherwise outlive it among the static objects.
PauseGate& Gate() {
  static PauseGate* gate = new PauseGate;
  return *gate;
}

RealClock& TheRealClock() {
  static RealClock clock;
  return clock;
}

void FillSystemTime(std::int64_t ms, win::SYSTEMTIME* st) {
  // Division truncates toward zero, so times before 1970 are shifted to round down: -1 ms gives
  // (-1 - 999) / 1000 = -1 second, and the milliseconds below come out as 999.
  std::time_t secs = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  st->wYear = static_cast<win::WORD>(tm.tm_year + 1900);
  st->wMonth = static_cast<win::WORD>(tm.tm_mon + 1);
  st->wDayOfWeek = static_cast<win::WORD>(tm.tm_wday);
  st->wDay = static_cast<win::WORD>(tm.tm_mday);
  st->wHour = static_cast<win::WORD>(tm.tm_hour);
  st->wMinute = static_cast<win::WORD>(tm.tm_min);
  st->wSecond = static_cast<win::WORD>(tm.tm_sec);
  st->wMilliseconds = static_cast<win::WORD>(((ms % 1000) + 1000) % 1000);
}

}  // namespace

std::uint64_t RealClock::NowMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void RealClock::Sleep(std::uint32_t ms) {
  using namespace std::chrono;
  PauseGate& gate = Gate();
  const auto until = steady_clock::now() + milliseconds(ms);
  std::unique_lock lock(gate.mutex);
  for (;;) {
    const bool watched = gate.watch && gate.watcher == std::this_thread::get_id();
    const auto next = watched ? std::min(until, steady_clock::now() + milliseconds(kPauseWatchMs)) : until;
    // The flag is tested under the lock before waiting, so an end asked for earlier returns at
    // once, and a spurious wake-up goes on waiting.
    if (gate.ended.wait_until(lock, next, [&] { return gate.ending; })) return;
    if (steady_clock::now() >= until) return;
    if (!watched) continue;
    // Called unlocked: the watch ends pauses through the gate itself.
    std::function<void()> watch = gate.watch;
    // The copy keeps the callable alive should WatchPauses replace gate.watch while it runs.
    lock.unlock();
    watch();
    lock.lock();
  }
}

// Returns the descriptor's revents, 0 at the timeout, or -1 with errno set, ECANCELED meaning that
// pauses were ended. A negative timeout counts as zero, not as poll's endless wait.
int PauseForDescriptor(int fd, short events, int timeoutMs) {
  using namespace std::chrono;
  PauseGate& gate = Gate();
  const auto until = steady_clock::now() + milliseconds(std::max(0, timeoutMs));
  for (;;) {
    std::function<void()> watch;
    {
      std::lock_guard lock(gate.mutex);
      if (gate.ending) {
        errno = ECANCELED;
        return -1;
      }
      if (gate.watch && gate.watcher == std::this_thread::get_id()) watch = gate.watch;
    }
    const auto now = steady_clock::now();
    auto left = duration_cast<milliseconds>(until - now).count();
    if (left < 0) left = 0;
    const int slice = static_cast<int>(watch ? std::min<long long>(left, kPauseWatchMs) : left);
    pollfd p[2] = {{fd, events, 0}, {gate.endedFd, POLLIN, 0}};
    const int n = ::poll(p, gate.endedFd >= 0 ? 2 : 1, slice);
    // An interrupted poll is no failure: the next round waits only for the time left.
    if (n < 0 && errno != EINTR) return -1;
    // Looked at before the eventfd, so a descriptor that is ready wins over an end arriving in the
    // same poll.
    if (n > 0 && p[0].revents) return p[0].revents;
    if (n > 0 && p[1].revents) continue;  // ended: said at the top
    if (steady_clock::now() >= until) return 0;
    if (watch) watch();
  }
}

void WatchPauses(std::function<void()> watch) {
  PauseGate& gate = Gate();
  std::lock_guard lock(gate.mutex);
  gate.watch = std::move(watch);
  gate.watcher = std::this_thread::get_id();
}

void EndPauses() {
  PauseGate& gate = Gate();
  {
    std::lock_guard lock(gate.mutex);
    gate.ending = true;
  }
  // Written after the flag is set, so a poll woken by it finds the flag at the top of its loop.
  // Waiters never read the eventfd, so it stays readable for all of them.
  if (gate.endedFd >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(gate.endedFd, &one, sizeof one);
  }
  gate.ended.notify_all();
}

bool PausesEnded() {
  PauseGate& gate = Gate();
  std::lock_guard lock(gate.mutex);
  return gate.ending;
}

void ResumePauses() {
  PauseGate& gate = Gate();
  std::lock_guard lock(gate.mutex);
  gate.ending = false;
  std::uint64_t count = 0;
  if (gate.endedFd >= 0) {
    // One read zeroes the counter however often EndPauses added to it. Left readable, it would
    // keep waking polls that no longer find the flag set.
    [[maybe_unused]] ssize_t n = ::read(gate.endedFd, &count, sizeof count);
  }
}

std::int64_t RealClock::WallMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

VirtualClock::VirtualClock(std::uint64_t startMs, std::int64_t wallMs)
    : now_(startMs), wallOffset_(wallMs - static_cast<std::int64_t>(startMs)) {}

std::uint64_t VirtualClock::NowMs() { return std::atomic_ref(now_).load(); }

std::int64_t VirtualClock::WallMs() { return static_cast<std::int64_t>(NowMs()) + std::atomic_ref(wallOffset_).load(); }

void VirtualClock::Advance(std::uint64_t ms) { std::atomic_ref(now_).fetch_add(ms); }

void VirtualClock::AdvanceTo(std::uint64_t ms) {
  std::atomic_ref<std::uint64_t> now(now_);
  std::uint64_t cur = now.load();
  // A failed exchange reloads `cur`, so the loop stops once another thread has moved time to `ms`
  // or beyond, and time never goes back.
  while (cur < ms && !now.compare_exchange_weak(cur, ms)) {
  }
}

void VirtualClock::SetWallMs(std::int64_t wallMs) {
  // Only the offset changes; ticks, and timers counted in them, do not jump.
  std::atomic_ref(wallOffset_).store(wallMs - static_cast<std::int64_t>(NowMs()));
}

Clock& CurrentClock() {
  // Pairs with the release store in InstallClock, so a thread that sees the pointer also sees the
  // clock's construction.
  Clock* c = g_installed.load(std::memory_order_acquire);
  return c ? *c : TheRealClock();
}

void InstallClock(Clock* clock) { g_installed.store(clock, std::memory_order_release); }

int LocalUtcOffsetMinutes(std::int64_t wallMs) {
  std::time_t secs = static_cast<std::time_t>(wallMs / 1000);
  std::tm local{};
  localtime_r(&secs, &local);
  return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace platform

namespace win {

DWORD GetTickCount() { return static_cast<DWORD>(platform::CurrentClock().NowMs()); }

std::uint64_t GetTickCount64() { return platform::CurrentClock().NowMs(); }

void Sleep(DWORD ms) { platform::CurrentClock().Sleep(ms); }

void GetSystemTime(SYSTEMTIME* st) { platform::FillSystemTime(platform::CurrentClock().WallMs(), st); }

void GetLocalTime(SYSTEMTIME* st) {
  std::int64_t utc = platform::CurrentClock().WallMs();
  // The shifted time is broken down as if it were UTC: an offset of 480 minutes adds 28,800,000
  // ms.
  platform::FillSystemTime(utc + std::int64_t{platform::LocalUtcOffsetMinutes(utc)} * 60'000, st);
}

}  // namespace win
