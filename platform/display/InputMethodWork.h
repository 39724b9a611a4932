#pragma once
// Whether the input method is at work on the keys it holds, told from its processes as the kernel
// tells them, not from the clock: the desktop's programs wait for an input method that loads its
// engine (seconds on a busy or slow machine) and compose the word, where a bound on the clock alone
// would type its keys as they are. An input method that stands still (stopped, hung in a sleep,
// silent while its process makes no progress) is left as soon as before.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <vector>

#include "platform/display/ProcessorWaits.h"

namespace platform {

// A thread of the input method's processes, as one look found it.
struct WorkerThread {
  pid_t tid = 0;
  quit::ThreadState state;
};

// The input method's processes: its own, and those it started (ibus runs each engine in a process
// of its own, which loads its dictionaries while the daemon waits for it).
class InputMethodProcess {
 public:
  InputMethodProcess() = default;
  // Its start is kept, so that a number another process takes later is not taken for it.
  explicit InputMethodProcess(pid_t pid);
  // As it was known before, by its number and its start: a process that has the number now and
  // started otherwise is another.
  InputMethodProcess(pid_t pid, unsigned long long start) : pid_(pid), start_(start) {}
  pid_t Pid() const { return pid_; }
  // Their threads now; none once it has gone. The processes it started are kept as found, so that
  // they are known still once it has gone.
  std::vector<WorkerThread> Threads();
  // Whether it has gone (or is a zombie), with every process it was last found to have started:
  // nothing is left that could answer a key. False where its process is not known.
  bool Gone() const;

 private:
  struct Started {
    pid_t pid;
    unsigned long long start;
  };
  pid_t pid_ = 0;
  unsigned long long start_ = 0;
  std::vector<Started> started_;
};

// How long a key has waited on the input method standing still: the time since it was sent, less
// what the input method's threads spent at work meanwhile (running, ready to run and waiting for a
// processor, or waiting on the disk). A key is given up once it has waited `still` so, or `whole`
// in all, whatever the input method does: as long as the desktop's programs wait at most.
class AnswerWait {
 public:
  using Clock = std::chrono::steady_clock;
  // How often the input method is looked at while a key waits; its first look comes as late, so
  // that a key answered at once costs no look.
  static constexpr std::chrono::milliseconds kLook{100};

  AnswerWait(Clock::duration still, Clock::duration whole) : still_(still), whole_(whole) {}

  // A key sent at `at`: the mark its wait is measured from (looks begin, where none ran).
  Clock::duration Begin(Clock::time_point at);
  // No key waits any more: the next one begins afresh.
  void End() { watching_ = false; }
  bool Watching() const { return watching_; }
  Clock::time_point NextLook() const { return nextLook_; }

  // A look at the input method's threads at `now`.
  void Look(Clock::time_point now, const std::vector<WorkerThread>& threads);

  // How long the key of `mark`, sent at `sent`, has waited on the input method standing still by
  // `now`; the time since the last look counts as standing still, until a look tells otherwise.
  Clock::duration Still(Clock::duration mark, Clock::time_point now) const;
  bool Over(Clock::duration mark, Clock::time_point sent, Clock::time_point now) const {
    return Still(mark, now) >= still_ || now - sent >= whole_;
  }
  // When that key is over, should the input method stand still from the last look on.
  Clock::time_point Due(Clock::duration mark, Clock::time_point sent) const;
  // The bound on the clock alone, as for a key given no more time than the input method's standing
  // still would give it.
  Clock::duration StillBound() const { return still_; }

 private:
  struct Thread {
    quit::JoinedWaits waits;
    bool known = false;
    long long ranNs = 0;
  };
  Clock::duration still_, whole_;
  bool watching_ = false;
  Clock::time_point lastLook_{}, nextLook_{};
  Clock::duration stood_{};  // the input method's standing still since the looks began
  std::map<pid_t, Thread> threads_;
};

}  // namespace platform
