#pragma once
// The program's own time since a request to end, look by look: the time since the request but for
// what the machine, not the program, kept it waiting (its threads' waits for a processor, as the
// kernel tells them in their schedstat and state; its writes' time on the disk; its end's wait for
// another program's lock), and the bound that falls on it. What is read of the kernel and of the
// program comes through a `Kernel` of the caller's, so that each rule can be shown what it meets.
#include <sys/syscall.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::quit {

using Clock = std::chrono::steady_clock;

// How long the program has to end once asked, in its own time: a request still unanswered this long
// after the first (a display that does not answer, the start stuck on it, an end waiting on a
// server or a device that went silent) ends the process on the spot. Well above the slowest
// ordinary end and a sanitizer's slower steps.
inline constexpr std::chrono::seconds kUnanswered{5};
// How much of the disk's time is not held against the program: a slow USB stick, an SD card, a
// network share or a machine writing back gigabytes can take many seconds over one flush, and a
// write of what is kept that is under way is let finish. A disk that answers no more keeps the
// program no longer than this.
inline constexpr std::chrono::seconds kDiskAllowance{30};
// How much of the end's wait for another program's lock is not held against the program: the
// exit's own bound on that wait.
inline constexpr std::chrono::seconds kOtherProgramsAllowance{1};
// The bound falls only at a look that follows one which found it fallen: a wait for a processor
// still under way shows in no counter, and is seen only by looking twice.
inline constexpr std::chrono::milliseconds kLookAgain{100};
// While a request stands, the bound is looked at least this often.
inline constexpr std::chrono::seconds kLookAtLeastEach{1};

// A thread as the kernel tells it at one look.
struct ThreadState {
  bool ok = false;
  char state = 0;          // 'R': running, or ready to run
  long long ranNs = 0;     // on a processor, so far
  long long waitedNs = 0;  // ready to run and waiting for a processor, in the waits that have ended
};

// The first two counts of a thread's schedstat into `t`: false where they cannot be read as counts
// (a field missing, a sign, a value past the range), which tell nothing.
inline bool ParseSchedstat(const char* text, ThreadState& t) {
  long long counts[2];
  for (long long& count : counts) {
    while (*text == ' ') ++text;
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    count = std::strtoll(text, &end, 10);
    if (errno == ERANGE || (*end != ' ' && *end != '\n' && *end != '\0')) return false;
    text = end;
  }
  t.ranNs = counts[0];
  t.waitedNs = counts[1];
  return true;
}

// The thread that the thread `tid`, in the call its syscall file tells, waits to join, or 0. A join
// waits in a futex on the joined thread's id word, with that id as the value it expects there; a
// wait on a lock or a condition names no thread, and a wait on a server or a device is a poll or a
// read. The caller checks the id is a thread of its own: the value may be anything.
inline pid_t JoinedIn(const char* syscallLine, pid_t tid) {
  char* at = nullptr;
  const long call = std::strtol(syscallLine, &at, 10);
  if (at == syscallLine || call != SYS_futex) return 0;  // "running", or another call
  unsigned long long args[3] = {};
  for (unsigned long long& arg : args) {
    char* end = nullptr;
    arg = std::strtoull(at, &end, 16);
    if (end == at) return 0;
    at = end;
  }
  const pid_t joined = static_cast<pid_t>(args[2]);
  if (joined <= 0 || joined == tid || static_cast<unsigned long long>(joined) != args[2]) return 0;
  return joined;
}

// One thread's waits for a processor. A wait still under way shows in no counter until the thread
// runs again: a thread found ready at two looks without having run in between has waited all that
// time, which is counted until its wait ends and is counted whole.
struct Followed {
  explicit Followed(pid_t thread = 0) : tid(thread) {}

  pid_t tid;
  bool known = false;  // read at the last look, so that what is new since can be told
  ThreadState last;
  long long pendingNs = 0;

  // The wait for a processor seen since the last look, in ns: none without a look before it.
  long long Look(const ThreadState& now, long long sinceNs) {
    const bool before = known;
    const ThreadState then = last;
    known = now.ok;
    last = now;
    if (!now.ok || !before) {
      pendingNs = 0;
      return 0;
    }
    long long seen = now.waitedNs - then.waitedNs;
    if (seen != 0) {
      // The wait under way has ended and is counted whole: what was added for it is in there.
      seen -= pendingNs;
      pendingNs = 0;
    } else if (then.state == 'R' && now.state == 'R' && now.ranNs == then.ranNs) {
      pendingNs += sinceNs;
      seen = sinceNs;
    }
    return std::max(0LL, seen);
  }
};

// The waits of a thread another waits to join, whose time they are while it does. A wait that ends
// at a look may have begun before the last one, which could not count it yet: it is counted within
// the whole time the thread has been followed, not within this look's alone, or a thread kept
// waiting for a busy processor would lose a part of most of its waits.
class JoinedWaits {
 public:
  void Follow(pid_t tid) {
    followed_ = Followed(tid);
    uncountedNs_ = 0;
  }
  pid_t Tid() const { return followed_.tid; }

  long long Look(const ThreadState& now, long long sinceNs) {
    const long long counted = std::min(followed_.Look(now, sinceNs), sinceNs + uncountedNs_);
    uncountedNs_ += sinceNs - counted;
    return counted;
  }

 private:
  Followed followed_;
  long long uncountedNs_ = 0;  // the time followed, less the waits counted
};

// How much of the time since the first request the machine, not the program, kept it waiting.
// `Kernel` tells:
//   pid_t MainThread();                             the thread that runs the message loop and the end
//   ThreadState Thread(pid_t);                      its state and schedstat counts, ok where read
//   bool Syscall(pid_t, char* buf, size_t size);    its syscall file, NUL-terminated
//   bool OurThread(pid_t);                          whether a thread of this process has this id
//   long long DiskNs();                             the time of the writes of files so far
//   long long OtherProgramsNs();                    the time the end waited for another program so far
template <class Kernel>
class OwnTime {
 public:
  Kernel& Told() { return kernel_; }

  void Begin(Clock::time_point now) {
    request_ = lastLook_ = now;
    diskAtRequestNs_ = kernel_.DiskNs();
    othersAtRequestNs_ = kernel_.OtherProgramsNs();
    heldNs_ = 0;
    main_ = Followed(kernel_.MainThread());
    main_.Look(MainThread(), 0);
    joined_.Follow(0);
  }

  // The disk's time since the request, within its allowance.
  Clock::duration Disk() const { return Since(kernel_.DiskNs(), diskAtRequestNs_, kDiskAllowance); }

  // The program's own time since the request, as the last look found the waits for a processor.
  Clock::duration Own(Clock::time_point now) const {
    return now - request_ - std::chrono::nanoseconds(heldNs_) - Disk() -
           Since(kernel_.OtherProgramsNs(), othersAtRequestNs_, kOtherProgramsAllowance);
  }

  void Look(Clock::time_point now) {
    const long long since = std::chrono::duration_cast<std::chrono::nanoseconds>(now - lastLook_).count();
    lastLook_ = now;
    const ThreadState m = MainThread();
    long long held = main_.Look(m, since);
    // While the main thread waits to join another, that one's waits for a processor are its own,
    // from the look that finds it on (looks come at least each second while a request stands). The
    // two wait at once, not one after the other: the larger is what the machine kept the end.
    const pid_t joined = m.ok && m.state != 'R' ? Joins(main_.tid) : 0;
    if (joined != joined_.Tid()) joined_.Follow(joined);
    if (joined) held = std::max(held, joined_.Look(kernel_.Thread(joined), since));
    heldNs_ += held;
  }

 private:
  static Clock::duration Since(long long nowNs, long long atRequestNs, Clock::duration allowance) {
    return std::min<Clock::duration>(std::chrono::nanoseconds(std::max(0LL, nowNs - atRequestNs)), allowance);
  }

  // The main thread as the kernel tells it. It has run all along, so counts that say it never ran
  // are a kernel's that keeps none (its schedstat reads zeros where it keeps no scheduler
  // statistics and no delay accounting): they tell nothing, and the bound runs on the clock.
  ThreadState MainThread() {
    ThreadState m = kernel_.Thread(main_.tid);
    if (m.ranNs <= 0 || m.waitedNs < 0) m.ok = false;
    return m;
  }

  pid_t Joins(pid_t tid) {
    char line[256];
    if (!kernel_.Syscall(tid, line, sizeof line)) return 0;
    const pid_t joined = JoinedIn(line, tid);
    return joined && kernel_.OurThread(joined) ? joined : 0;
  }

  Kernel kernel_;
  Clock::time_point request_, lastLook_;
  long long diskAtRequestNs_ = 0, othersAtRequestNs_ = 0, heldNs_ = 0;
  Followed main_;
  JoinedWaits joined_;
};

// When the first request's bound falls, look by look.
class Bound {
 public:
  void Begin(Clock::time_point now) {
    fallenOnce_ = false;
    next_ = now + kLookAtLeastEach;
  }
  Clock::time_point NextLook() const { return next_; }

  // At a look that found `left` of the program's own time: whether the process is to end now.
  bool Look(Clock::time_point now, Clock::duration left) {
    if (left > Clock::duration::zero()) {
      fallenOnce_ = false;
      // Not much sooner than it could fall (the disk's time may put it off a little at a time),
      // and no later than a second on: a thread the main thread comes to join meanwhile is then
      // followed from close to its start.
      next_ = now + std::clamp<Clock::duration>(left, kLookAgain / 2, kLookAtLeastEach);
      return false;
    }
    next_ = now + kLookAgain;
    return std::exchange(fallenOnce_, true);
  }

 private:
  bool fallenOnce_ = false;  // the last look found the bound fallen: the next decides
  Clock::time_point next_;
};

}  // namespace platform::quit
