#include "platform/display/ProcessorWaits.h"

#include <gtest/gtest.h>

namespace {

using platform::quit::JoinedWaits;
using platform::quit::ThreadState;

constexpr long long kMs = 1000000;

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

}  // namespace
