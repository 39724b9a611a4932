#pragma once
// A thread's waits for a processor, followed from look to look through what the kernel tells of it
// (its schedstat and state): what the end's bound leaves out of the program's own time.
#include <sys/types.h>

#include <algorithm>

namespace platform::quit {

// A thread as the kernel tells it at one look.
struct ThreadState {
  bool ok = false;
  char state = 0;          // 'R': running, or ready to run
  long long ranNs = 0;     // on a processor, so far
  long long waitedNs = 0;  // ready to run and waiting for a processor, in the waits that have ended
};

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

}  // namespace platform::quit
