#include "platform/display/ProcessorWaits.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/display/KernelThreads.h"
#include "tests/support/Artifacts.h"

namespace {

using platform::quit::Followed;
using platform::quit::JoinedWaits;
using platform::quit::ThreadState;
using std::chrono::milliseconds;

constexpr long long kMs = 1000000;

ThreadState Ready(long long ranMs, long long waitedMs, char state = 'R') {
  ThreadState s;
  s.ok = true;
  s.state = state;
  s.ranNs = ranMs * kMs;
  s.waitedNs = waitedMs * kMs;
  return s;
}

// A thread kept waiting for a busy processor: it waits `waitMs`, runs `runMs`, and so on from its
// start, as the kernel tells it at any moment: the run so far, and only the waits that have ended.
struct Busy {
  long long waitMs, runMs;

  ThreadState At(long long tMs) const {
    const long long cycle = waitMs + runMs, whole = tMs / cycle, into = tMs % cycle;
    ThreadState s;
    s.ok = true;
    s.state = 'R';
    s.ranNs = (whole * runMs + std::max(0LL, into - waitMs)) * kMs;
    s.waitedNs = (whole * waitMs + (into >= waitMs ? waitMs : 0)) * kMs;
    return s;
  }
};

// A joined thread's waits are counted, look after look, as they were: what is left of its time is
// its own run and what the looks could not yet tell (its first interval, and at the end the part of
// the wait under way before the look that found it under way), however long it is kept waiting. A
// part of each wait lost at the looks would add up past the end's bound of 5 s in a minute.
TEST(ProcessorWaits, AJoinedThreadsWaitsAreCountedWholeHoweverTheyFallBetweenTheLooks) {
  struct Case {
    const char* name;
    long long waitMs, runMs, firstLookMs, lookMs;
  };
  const Case cases[] = {
      {"waits shorter than a look", 400, 3, 130, 1000},
      {"waits of about a look", 900, 3, 370, 1000},
      {"waits longer than a look", 1500, 3, 610, 1000},
      {"waits of two looks and a half", 2500, 5, 50, 1000},
      {"looks that come late", 700, 3, 200, 1300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Busy thread{c.waitMs, c.runMs};
    JoinedWaits joined;
    joined.Follow(42);
    long long counted = 0, last = 0;
    for (long long t = c.firstLookMs; t <= 60000; t += c.lookMs) {
      counted += joined.Look(thread.At(t), (t - last) * kMs);
      last = t;
    }
    const long long own = last * kMs - counted, ran = thread.At(last).ranNs;
    EXPECT_GE(own, ran) << "counted more than the thread waited";
    EXPECT_LE(own, ran + (c.firstLookMs + 2 * c.lookMs) * kMs)
        << "of " << last << " ms, " << own / kMs << " ms left as the thread's own, of which it ran " << ran / kMs;
  }
}

// The runnable rule counts a look's time as a wait only where the thread was ready at the look
// before and has not run since; a wait that ends below what was counted for it takes nothing back.
TEST(ProcessorWaits, AThreadsWaitIsSeenOnlyWhereItStayedReadyWithoutRunning) {
  struct Case {
    const char* name;
    ThreadState then, now;
    long long countedMs;
  } cases[] = {
      {"ready at both looks, not run", Ready(50, 10), Ready(50, 10), 300},
      {"ready at both looks, run in between", Ready(50, 10), Ready(51, 10), 0},
      {"asleep at the look before", Ready(50, 10, 'S'), Ready(50, 10), 0},
      {"asleep now", Ready(50, 10), Ready(50, 10, 'S'), 0},
      {"a wait ended meanwhile", Ready(50, 10, 'S'), Ready(60, 110), 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Followed thread(7);
    EXPECT_EQ(thread.Look(c.then, 0), 0) << "counted without a look before";
    EXPECT_EQ(thread.Look(c.now, 300 * kMs), c.countedMs * kMs);
  }
  // Counted 600 ms while under way, it turns out to have been 200 ms (the thread ran meanwhile,
  // the kernel's counts and the looks not quite in step): nothing is taken back.
  Followed thread(7);
  thread.Look(Ready(50, 10), 0);
  thread.Look(Ready(50, 10), 300 * kMs);
  thread.Look(Ready(50, 10), 300 * kMs);
  EXPECT_EQ(thread.Look(Ready(60, 210), 300 * kMs), 0);
}

// A joined thread's wait that ends at a look counts no more than the time it has been followed, and
// a thread newly joined is followed from its first look, not from what another left.
TEST(ProcessorWaits, AJoinedThreadCountsNoMoreThanTheTimeItWasFollowed) {
  JoinedWaits joined;
  joined.Follow(42);
  EXPECT_EQ(joined.Look(Ready(20, 0), 1000 * kMs), 0);
  // A wait of 5 s that began long before it was followed ends: 2 s of it were followed.
  EXPECT_EQ(joined.Look(Ready(21, 5000), 1000 * kMs), 2000 * kMs);

  // Another thread, after one followed a minute and counted nothing: its counts are its own, and
  // so is the time it has been followed.
  joined.Follow(42);
  for (int look = 0; look < 60; ++look) joined.Look(Ready(100 + look, 0, 'S'), 1000 * kMs);
  joined.Follow(43);
  EXPECT_EQ(joined.Tid(), 43);
  EXPECT_EQ(joined.Look(Ready(500, 9000, 'S'), 1000 * kMs), 0) << "counted from the thread followed before";
  EXPECT_EQ(joined.Look(Ready(501, 14000, 'S'), 1000 * kMs), 2000 * kMs);
}

// The counts a schedstat holds, where they can be read as counts at all.
TEST(ProcessorWaits, ASchedstatTellsItsCountsOrNothing) {
  struct Case {
    const char* text;
    bool read;
    long long ran, waited;
  } cases[] = {
      {"123456 7890 12\n", true, 123456, 7890},
      {"0 0 0\n", true, 0, 0},  // read; the watcher knows a kernel that keeps none by them
      {"", false, 0, 0},
      {"12\n", false, 0, 0},
      {"abc def 1\n", false, 0, 0},
      {"-5 3 1\n", false, 0, 0},
      {"12x 3 1\n", false, 0, 0},
      {"12 3x 1\n", false, 0, 0},
      {"99999999999999999999 3 1\n", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ThreadState t;
    EXPECT_EQ(platform::quit::ParseSchedstat(c.text, t), c.read);
    if (c.read) {
      EXPECT_EQ(t.ranNs, c.ran);
      EXPECT_EQ(t.waitedNs, c.waited);
    }
  }
}

// A thread's folder as the kernel would give it: read where its schedstat gives its counts and its
// stat its state, past a name that may hold parentheses; unread (telling nothing, so that no look
// takes its counts for work) where the schedstat cannot be read as counts.
TEST(ProcessorWaits, AThreadIsReadWhereItsSchedstatIs) {
  const struct {
    const char* schedstat;
    const char* stat;
    bool ok;
    char state;
    long long ran;
  } rows[] = {
      {"5000 20 3\n", "42 (ibus-daemon) R 1 42 42", true, 'R', 5000},
      {"5000 20 3\n", "42 (a) b) S 1 42 42", true, 'S', 5000},
      {"5000 2x 3\n", "42 (ibus-daemon) R 1 42 42", false, 0, 0},
  };
  const std::filesystem::path task = testsupport::TempDir("task");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.schedstat);
    std::ofstream(task / "schedstat") << row.schedstat;
    std::ofstream(task / "stat") << row.stat;
    const ThreadState t = platform::quit::ReadThread(task.c_str());
    EXPECT_EQ(t.ok, row.ok);
    if (!row.ok) continue;
    EXPECT_EQ(t.state, row.state);
    EXPECT_EQ(t.ranNs, row.ran);
  }
}

// A kernel and a program as a row tells them to the watcher's own time.
struct Told {
  static constexpr pid_t kMain = 100, kWorker = 101, kOtherProcess = 300;
  std::map<pid_t, ThreadState> threads;
  std::string syscall = "running";
  long long diskNs = 0, othersNs = 0;

  pid_t MainThread() const { return kMain; }
  ThreadState Thread(pid_t tid) const {
    const auto it = threads.find(tid);
    return it == threads.end() ? ThreadState{} : it->second;
  }
  bool Syscall(pid_t, char* buf, size_t size) const {
    std::snprintf(buf, size, "%s", syscall.c_str());
    return true;
  }
  bool OurThread(pid_t tid) const { return tid == kMain || tid == kWorker; }
  long long DiskNs() const { return diskNs; }
  long long OtherProgramsNs() const { return othersNs; }
};

using OwnTime = platform::quit::OwnTime<Told>;
using platform::quit::Clock;

std::string FutexWaitOn(pid_t value, long call = SYS_futex) {
  char line[128];
  std::snprintf(line, sizeof line, "%ld 0x7f00aa001910 0x80 0x%x 0x0 0x0 0x0 0x7ffd0 0x7f00", call, value);
  return line;
}

// Where the kernel tells nothing of the main thread (a kernel without scheduler statistics or
// delay accounting reads zeros for every thread; a file missing; counts that cannot be read), the
// bound runs on the clock: a program whose main thread spins after the request is ended by it.
TEST(ProcessorWaits, CountsThatTellNothingLeaveTheBoundOnTheClock) {
  struct Case {
    const char* name;
    ThreadState main;
  } cases[] = {
      {"a kernel that keeps no statistics", Ready(0, 0)},
      {"no file", ThreadState{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnTime own;
    own.Told().threads[Told::kMain] = c.main;
    const Clock::time_point asked{};
    own.Begin(asked);
    platform::quit::Bound bound;
    bound.Begin(asked);
    Clock::time_point now = asked, ended{};
    while (now - asked < std::chrono::seconds(30) && ended == Clock::time_point{}) {
      now = bound.NextLook();
      own.Look(now);
      if (own.Own(now) != now - asked) {
        ADD_FAILURE() << "not the clock's time at " << std::chrono::duration_cast<milliseconds>(now - asked).count()
                      << " ms";
        break;
      }
      if (bound.Look(now, platform::quit::kUnanswered - own.Own(now))) ended = now;
    }
    EXPECT_EQ(std::chrono::duration_cast<milliseconds>(ended - asked).count(), 5100) << "the bound did not fall";
  }
}

// What the machine or another program kept the program waiting since the request, and nothing
// else, is left out of its own time.
TEST(ProcessorWaits, TheOwnTimeLeavesOutOnlyWhatOthersKeptTheProgram) {
  const Clock::time_point asked{};
  const auto at = [&](int ms) { return asked + milliseconds(ms); };
  const auto ownMs = [](const OwnTime& own, Clock::time_point now) {
    return std::chrono::duration_cast<milliseconds>(own.Own(now)).count();
  };
  struct Case {
    const char* name;
    std::string syscall;                 // the main thread's, asleep at the second look
    ThreadState worker;                  // at the second look; at the first it was ready, run 30 ms, waited 0
    long long mainWaitedMs, ownMs;       // the main thread's wait ended between the looks; 1 s apart
  } cases[] = {
      {"joining its worker, which waits meanwhile", FutexWaitOn(Told::kWorker), Ready(30, 700), 0, 300},
      {"joining its worker, which runs", FutexWaitOn(Told::kWorker), Ready(400, 0), 0, 1000},
      {"both waiting at once: the larger counts", FutexWaitOn(Told::kWorker), Ready(30, 600), 400, 400},
      {"a futex wait on a value that is another process's thread", FutexWaitOn(Told::kOtherProcess),
       Ready(30, 700), 0, 1000},
      {"another call than a futex wait, naming its worker", FutexWaitOn(Told::kWorker, SYS_ppoll), Ready(30, 700), 0,
       1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnTime own;
    Told& told = own.Told();
    told.threads[Told::kMain] = Ready(500, 100);
    told.threads[Told::kWorker] = Ready(30, 0);
    told.threads[Told::kOtherProcess] = Ready(30, 0);
    own.Begin(asked);
    told.syscall = c.syscall;
    told.threads[Told::kMain] = Ready(500, 100, 'S');
    own.Look(asked);
    told.threads[Told::kMain] = Ready(501, 100 + c.mainWaitedMs, 'S');
    told.threads[Told::kWorker] = told.threads[Told::kOtherProcess] = c.worker;
    own.Look(at(1000));
    EXPECT_EQ(ownMs(own, at(1000)), c.ownMs);
  }

  // The disk's time before the request is none of the end's, and another program's lock counts
  // within the exit's own bound on its wait.
  OwnTime own;
  Told& told = own.Told();
  told.threads[Told::kMain] = Ready(500, 100, 'S');
  told.diskNs = 10000 * kMs;
  told.othersNs = 1000 * kMs;
  own.Begin(asked);
  own.Look(at(2000));
  EXPECT_EQ(ownMs(own, at(2000)), 2000) << "the disk's or the lock's time before the request counted";
  told.diskNs += 300 * kMs;
  told.othersNs += 800 * kMs;
  own.Look(at(4000));
  EXPECT_EQ(ownMs(own, at(4000)), 2900);
  told.othersNs += 3000 * kMs;
  own.Look(at(8000));
  EXPECT_EQ(ownMs(own, at(8000)), 6700) << "another program's lock counted past the exit's bound on its wait";
}

// The bound falls at a second look 100 ms after one that found it fallen, and only if that one
// still finds it so; while it stands, the bound is looked at no less than each second.
TEST(ProcessorWaits, TheBoundFallsAtASecondLookThatFindsItFallen) {
  struct Step {
    int leftMs;
    bool ends;
    int nextInMs;
  } steps[] = {
      {4000, false, 1000}, {700, false, 700}, {0, false, 100},   {30, false, 50},
      {-20, false, 100},   {-5, true, 100},
  };
  platform::quit::Bound bound;
  Clock::time_point now{};
  bound.Begin(now);
  EXPECT_EQ(bound.NextLook() - now, milliseconds(1000));
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("look " + std::to_string(i++) + ", " + std::to_string(s.leftMs) + " ms left");
    now = bound.NextLook();
    EXPECT_EQ(bound.Look(now, milliseconds(s.leftMs)), s.ends);
    EXPECT_EQ(bound.NextLook() - now, milliseconds(s.nextInMs));
  }
}

}  // namespace
