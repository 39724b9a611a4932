/*
 * Checks the clock, pauses, handles, events and threads behind the Win32-style calls. Tests that
 * need exact times install a scoped virtual clock, where a sleep simply moves the count; the two
 * pause tests run on the real clock and measure with steady_clock. Ended pauses and the pause
 * watch outlast the call that sets them, so a test that changes them puts them back before it
 * returns. Events and threads are checked through return codes, with zero or short timeouts
 * wherever a wait is expected to fail.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/system/Clock.h"
#include "platform/system/HandleTable.h"
#include "platform/system/Pauses.h"
#include "platform/system/Sync.h"

namespace {

TEST(Clock, VirtualClockMovesOnlyWhenTold) {
  platform::ScopedVirtualClock clock;
  const win::DWORD start = win::GetTickCount();
  win::Sleep(3000);
  EXPECT_EQ(win::GetTickCount() - start, 3000u);
  clock->AdvanceTo(clock->NowMs() - 5);  // never backwards
  EXPECT_EQ(win::GetTickCount() - start, 3000u);
}

TEST(Clock, APauseEndsAtOnceWhenTheProgramIsAskedToEnd) {
  // On the real clock: a pause of ten minutes on another thread, cut short from this one.
  std::atomic<bool> done{false};
  std::thread sleeper([&] {
    win::Sleep(600'000);
    done = true;
  });
  const auto start = std::chrono::steady_clock::now();
  // The sleeper may not have reached its Sleep yet. The join is still quick, because the ended
  // state lasts and a pause begun later is skipped.
  platform::EndPauses();
  sleeper.join();
  EXPECT_TRUE(done);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // Those still to come take no time, until pauses are resumed.
  EXPECT_TRUE(platform::PausesEnded());
  win::Sleep(600'000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  platform::ResumePauses();
  EXPECT_FALSE(platform::PausesEnded());
  const auto resumed = std::chrono::steady_clock::now();
  // Only a lower bound is checked, as a busy machine may sleep longer.
  win::Sleep(30);
  EXPECT_GE(std::chrono::steady_clock::now() - resumed, std::chrono::milliseconds(30));
}

TEST(Clock, APauseOnTheWatchingThreadHearsARequestToEndThroughItsWatch) {
  // The watch stands for the window system's queue, where a close request arrives meanwhile.
  std::atomic<int> looks{0};
  platform::WatchPauses([&] {
    if (++looks == 3) platform::EndPauses();
  });
  // Another thread's pause is not watched: only the watching thread's queue can be looked at.
  std::thread([] { win::Sleep(3 * platform::kPauseWatchMs); }).join();
  // That thread paused for three watch periods, time enough for looks had it been watched.
  EXPECT_EQ(looks, 0);
  const auto start = std::chrono::steady_clock::now();
  win::Sleep(600'000);
  EXPECT_EQ(looks, 3);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // The watch holds a reference to the local `looks`, so it must be cleared before the test
  // returns.
  platform::WatchPauses({});
  platform::ResumePauses();
}

TEST(Clock, LocalTimeFollowsTheVirtualWallClock) {
  platform::ScopedVirtualClock clock;
  // The base is 2026-01-01 00:00 UTC. Three days more give the 4th, and 1234 ms is one second and
  // the 234 ms checked below.
  clock->SetWallMs(1'767'225'600'000 + 86'400'000LL * 3 + 1234);  // 2026-01-04, a Sunday
  win::SYSTEMTIME st;
  win::GetSystemTime(&st);
  EXPECT_EQ(st.wYear, 2026);
  EXPECT_EQ(st.wMonth, 1);
  EXPECT_EQ(st.wDay, 4);
  EXPECT_EQ(st.wDayOfWeek, 0);
  EXPECT_EQ(st.wMilliseconds, 234);
}

struct Payload {
  int value;
};

TEST(HandleTable, StaleAndForeignHandlesAreRejected) {
  platform::HandleTable<Payload> brushes(platform::HandleKind::Brush);
  platform::HandleTable<Payload> pens(platform::HandleKind::Pen);
  auto h = brushes.Add(std::make_unique<Payload>(Payload{7}));
  ASSERT_NE(brushes.Get(h), nullptr);
  EXPECT_EQ(pens.Get(h), nullptr);
  EXPECT_NE(brushes.Remove(h), nullptr);
  EXPECT_EQ(brushes.Get(h), nullptr);
  auto again = brushes.Add(std::make_unique<Payload>(Payload{8}));  // reuses the slot
  // With an equal handle, the stale `h` would reach the new payload, 8.
  EXPECT_NE(again, h);
  EXPECT_EQ(brushes.Get(h), nullptr);
  EXPECT_EQ(brushes.Get(again)->value, 8);
  EXPECT_EQ(brushes.Get(0), nullptr);
}

TEST(Events, AutoResetReleasesOneWaitAndManualResetStays) {
  win::HANDLE autoEvent = win::CreateEvent(nullptr, win::FALSE, win::TRUE, nullptr);
  win::HANDLE manual = win::CreateEvent(nullptr, win::TRUE, win::TRUE, nullptr);
  EXPECT_EQ(win::WaitForSingleObject(autoEvent, 0), win::WAIT_OBJECT_0);
  EXPECT_EQ(win::WaitForSingleObject(autoEvent, 0), win::WAIT_TIMEOUT);
  EXPECT_EQ(win::WaitForSingleObject(manual, 0), win::WAIT_OBJECT_0);
  EXPECT_EQ(win::WaitForSingleObject(manual, 0), win::WAIT_OBJECT_0);
  win::HANDLE both[] = {autoEvent, manual};
  // The first wait used up the auto-reset event, so only index 1 is signalled; waiting for both
  // then times out.
  EXPECT_EQ(win::WaitForMultipleObjects(2, both, win::FALSE, 0), win::WAIT_OBJECT_0 + 1);
  EXPECT_EQ(win::WaitForMultipleObjects(2, both, win::TRUE, 0), win::WAIT_TIMEOUT);
  EXPECT_TRUE(win::CloseHandle(autoEvent));
  EXPECT_FALSE(win::CloseHandle(autoEvent));
  EXPECT_EQ(win::WaitForSingleObject(autoEvent, 0), win::WAIT_FAILED);
  EXPECT_TRUE(win::CloseHandle(manual));
}

TEST(Threads, WaitEndsWhenTheThreadReturnsAndKeepsItsExitCode) {
  win::HANDLE go = win::CreateEvent(nullptr, win::TRUE, win::FALSE, nullptr);
  // The thread returns 42 only if its wait succeeded, so the exit code also proves that the event
  // woke it.
  win::HANDLE t = win::CreateThread(
      nullptr, 0,
      [](void* event) -> win::DWORD { return win::WaitForSingleObject(event, win::INFINITE) == 0 ? 42 : 1; }, go, 0,
      nullptr);
  EXPECT_EQ(win::WaitForSingleObject(t, 10), win::WAIT_TIMEOUT);
  win::SetEvent(go);
  EXPECT_EQ(win::WaitForSingleObject(t, win::INFINITE), win::WAIT_OBJECT_0);
  win::DWORD code = 0;
  EXPECT_TRUE(win::GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 42u);
  win::CloseHandle(t);
  // Closed last, since the thread waits on this event until it ends.
  win::CloseHandle(go);
}

}  // namespace
