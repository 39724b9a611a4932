// The window system's contract with threads: any thread may post, post to a thread, or run its
// hook chains while the window thread changes the tables they read. Short rounds that put the two
// side by side, for the thread sanitizer to see, and for the outcome to hold without it.
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/system/Sync.h"
#include "platform/win/Hooks.h"
#include "tests/platform/win/WindowFixture.h"

namespace wintest {
namespace {

using namespace win;

LRESULT PassOn(int code, WPARAM wParam, LPARAM lParam) { return CallNextHookEx(nullptr, code, wParam, lParam); }

// A thread peeks, running its chains, while this one hooks and unhooks as the library's mouse-leave
// watch does on every hover: a walk never reaches a hook freed meanwhile.
TEST_F(WindowTest, AThreadRunsItsHookChainsWhileAnotherHooksAndUnhooks) {
  std::atomic<bool> stop{false};
  std::atomic<int> seen{0};
  // Counted relaxed, as the sanitizer takes it: waiting for a walk orders nothing between the
  // walk and the removal that follows, as nothing does in the program.
  std::atomic<int> walks{0};
  std::thread peeker([&] {
    MSG m;
    const DWORD self = GetCurrentThreadId();
    while (!stop) {
      PostThreadMessage(self, WM_APP, 0, 0);
      if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && m.message == WM_APP) ++seen;
      walks.fetch_add(1, std::memory_order_relaxed);
    }
  });
  int installed = 0;
  for (int i = 0; i < 500; ++i) {
    HHOOK hook = SetWindowsHookEx(i % 2 ? WH_GETMESSAGE : WH_MOUSE, &PassOn, nullptr, GetCurrentThreadId());
    installed += hook != nullptr;
    // The other thread walks its chains at least once with the hook in the table, then it goes.
    const int from = walks.load(std::memory_order_relaxed);
    while (walks.load(std::memory_order_relaxed) < from + 2) std::this_thread::yield();
    UnhookWindowsHookEx(hook);
  }
  stop = true;
  peeker.join();
  EXPECT_EQ(installed, 500);
  EXPECT_GT(seen.load(), 0);
}

// A thread posts while the window's owner makes its first surface, from then on sleeping in the
// display rather than on its queue: every post arrives, none waits for a later event to wake it.
TEST_F(WindowTest, PostsWhileTheOwnerMakesItsFirstSurfaceAllArrive) {
  constexpr UINT kLast = WM_APP + 1;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    std::atomic<HWND> target{nullptr};
    std::atomic<DWORD> ownerThread{0};
    // Relaxed, as the sanitizer takes it: each thread learns where the other is without that
    // ordering the posts and the making of the surface.
    std::atomic<bool> shown{false};
    std::atomic<int> posted{0};
    std::atomic<int> got{0};
    std::atomic<bool> done{false};
    std::thread owner([&] {
      HWND w = Make("owned", WS_POPUP, 0, 0, 60, 40);
      ownerThread = GetCurrentThreadId();
      target = w;
      while (posted.load(std::memory_order_relaxed) == 0) std::this_thread::yield();
      ShowWindow(w, SW_SHOWNOACTIVATE);  // its surface is made while the posts arrive
      shown.store(true, std::memory_order_relaxed);
      MSG m;
      while (GetMessage(&m, nullptr, 0, 0) && m.message != kLast)
        if (m.message == WM_APP) ++got;
      DestroyWindow(w);
      done = true;
    });
    std::thread poster([&] {
      while (!target) std::this_thread::yield();
      // All through the making of the surface, then one last post once it is made.
      while (!shown.load(std::memory_order_relaxed)) {
        PostMessage(target, WM_APP, 0, 0);
        posted.fetch_add(1, std::memory_order_relaxed);
      }
      PostMessage(target, kLast, 0, 0);
    });
    poster.join();
    // A post that found the owner's queue unwoken would leave it asleep: it is given a few seconds,
    // then woken from outside (which ends its loop) so that the test ends either way.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool arrived = done;
    if (!arrived) PostThreadMessage(ownerThread, WM_QUIT, 0, 0);
    owner.join();
    EXPECT_TRUE(arrived) << got.load() << " of " << posted.load() << " posts taken";
    EXPECT_EQ(got.load(), posted.load());
  }
}

// A message posted from any thread carries where the mouse is, read while the window thread moves it.
TEST_F(WindowTest, AThreadPostsWhileTheMouseMoves) {
  Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  SetCursorPos(0, 0);
  Pump();
  // Relaxed, as the sanitizer takes it: each thread learns where the other is without that
  // ordering the posts and the moves.
  std::atomic<int> posted{0};
  std::atomic<bool> moving{true};
  int torn = 0;
  // Posts to itself, sharing nothing with the window thread but the mouse's place.
  std::thread poster([&] {
    const DWORD self = GetCurrentThreadId();
    MSG m;
    while (moving.load(std::memory_order_relaxed)) {
      PostThreadMessage(self, WM_APP, 0, 0);
      posted.fetch_add(1, std::memory_order_relaxed);
      // The place is one the mouse was at, whole: both coordinates from the same move.
      while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message == WM_APP && m.pt.y % 200 != (m.pt.x * 7) % 200) ++torn;
    }
  });
  while (posted.load(std::memory_order_relaxed) == 0) std::this_thread::yield();
  for (int i = 0; i < 500; ++i) {
    Screen().InjectMouseMove(i % 200, (i * 7) % 200);
    Pump();
  }
  moving.store(false, std::memory_order_relaxed);
  poster.join();
  EXPECT_EQ(torn, 0);
  EXPECT_GT(posted.load(), 0);
}

}  // namespace
}  // namespace wintest
