/*
 * Drives the window system through its Win32-style calls on the fixture's headless display,
 * checking message order, queues, painting, timers, subclassing, stale handles, geometry and
 * device contexts. Windows made with Make belong to the "Recorder" class, whose procedure logs a
 * message, offers it to the window's entry in `handlers`, and falls back to DefWindowProc. A
 * typical test clears the log, acts, pumps, and compares Names() with an exact sequence. Tests
 * that register a class of their own must also destroy its windows and unregister it. Time is
 * virtual, so timers depend on the fixture's clock and not on real delays.
 */
#include <atomic>
#include <thread>

#include "platform/system/Sync.h"
#include "platform/system/Version.h"
#include "tests/platform/win/WindowFixture.h"

namespace wintest {
namespace {

using namespace win;

using Strings = std::vector<std::string>;

TEST_F(WindowTest, CreationAndDestructionSendTheirMessagesInOrder) {
  HWND top = Make("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, 300, 200);
  ASSERT_TRUE(IsWindow(top));
  // The last two arguments are the extended style (0) and the control id (7).
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, top, 0, 7);
  HWND grandchild = Make("grand", WS_CHILD | WS_VISIBLE, 1, 1, 10, 10, child);
  ASSERT_TRUE(grandchild);

  // Only these messages are compared; painting, activation and position messages are also logged
  // but would tie the test to details it does not check.
  const std::vector<UINT> lifecycle = {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                                       WM_SHOWWINDOW, WM_PARENTNOTIFY, WM_DESTROY, WM_NCDESTROY};
  Strings created = Names(lifecycle);
  // Only the framed top-level window is asked for its size limits. WM_PARENTNOTIFY climbs the
  // chain: the grandchild's creation is reported to its parent and then to the top window, before
  // the grandchild's own WM_SHOWWINDOW.
  Strings expected = {"top:GETMINMAXINFO", "top:NCCREATE", "top:NCCALCSIZE", "top:CREATE", "top:SIZE", "top:MOVE",
                      "top:SHOWWINDOW",
                      "child:NCCREATE", "child:NCCALCSIZE", "child:CREATE", "child:SIZE", "child:MOVE",
                      "top:PARENTNOTIFY", "child:SHOWWINDOW",
                      "grand:NCCREATE", "grand:NCCALCSIZE", "grand:CREATE", "grand:SIZE", "grand:MOVE",
                      "child:PARENTNOTIFY", "top:PARENTNOTIFY", "grand:SHOWWINDOW"};
  EXPECT_EQ(created, expected);

  // Without this the WM_PARENTNOTIFY entries from creation would show up in the destruction check
  // below.
  ClearLog();
  EXPECT_TRUE(DestroyWindow(top));
  // WM_DESTROY from the top down, WM_NCDESTROY from the bottom up; no notifications for
  // children that go with their parent.
  EXPECT_EQ(Names({WM_DESTROY, WM_NCDESTROY, WM_PARENTNOTIFY}),
            (Strings{"top:DESTROY", "child:DESTROY", "grand:DESTROY", "grand:NCDESTROY", "child:NCDESTROY", "top:NCDESTROY"}));
  // Destroying the top window must invalidate the handles of its whole subtree, not just its own.
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandchild));
}

TEST_F(WindowTest, FailedCreationLeavesNoWindow) {
  HWND probe = nullptr;
  WNDCLASS wc;
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // Answering WM_CREATE with -1 is how a window procedure refuses creation; CreateWindowEx must
    // then return null.
    return m == WM_CREATE ? -1 : DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "Refuser";
  ASSERT_TRUE(RegisterClass(&wc));
  // Class names are matched without regard to case: registered as "Refuser", used here as
  // "refuser" and unregistered below as "REFUSER".
  probe = CreateWindowEx(0, "refuser", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(probe, nullptr);
  // Win32 refuses to unregister a class that still has windows, so success here also indicates
  // that the refused window is gone.
  EXPECT_TRUE(UnregisterClass("REFUSER", nullptr));
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  // A WS_CHILD window needs a parent, so creation fails even though the class exists.
  EXPECT_EQ(CreateWindowEx(0, "Recorder", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, SentMessagesRunAtOncePostedOnesWhenPumped) {
  HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
  ClearLog();
  PostMessage(w, WM_USER, 1, 0);
  SendMessage(w, WM_USER + 1, 2, 0);
  PostMessage(w, WM_USER + 2, 3, 0);
  // Nothing has been pumped yet, so only the sent message has reached the window, although WM_USER
  // was posted before it.
  EXPECT_EQ(Names({WM_USER, WM_USER + 1, WM_USER + 2}), (Strings{"w:USER+1"}));
  Pump();
  EXPECT_EQ(Names({WM_USER, WM_USER + 1, WM_USER + 2}), (Strings{"w:USER+1", "w:USER", "w:USER+2"}));
}

TEST_F(WindowTest, MessagesFromAnotherThreadKeepTheirOrderAndSendsComeFirst) {
  HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
  // Only WM_USER + 3 is answered, with ten times its wParam: the worker sends 4 and must get 40
  // back. Other messages go on to the default procedure.
  handlers[w] = [](HWND, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
    if (m != WM_USER + 3) return false;
    r = static_cast<LRESULT>(wp * 10);
    return true;
  };
  ClearLog();
  std::atomic<LRESULT> reply{0};
  std::atomic<bool> posted{false};
  std::thread worker([&] {
    PostMessage(w, WM_USER, 0, 0);
    PostMessage(w, WM_USER + 1, 0, 0);
    // Set only after both posts, so once this thread sees it, WM_USER and WM_USER + 1 are already
    // queued ahead of the send.
    posted = true;
    reply = SendMessage(w, WM_USER + 3, 4, 0);  // blocks until the window's thread takes it
    // Runs only after the send has been answered, which is why USER+2 comes last in the log.
    PostMessage(w, WM_USER + 2, 0, 0);
  });
  // Wait until the worker's send has arrived; GetMessage then runs it before the posted messages.
  while (!posted || !HIWORD(GetQueueStatus(QS_SENDMESSAGE))) std::this_thread::yield();
  MSG m;
  Strings seen;
  // GetMessage runs the sent message inside itself and does not return it, so `seen` counts the
  // three posted ones. The test on WM_USER keeps lower-numbered system messages from using up the
  // count.
  while (seen.size() < 3 && GetMessage(&m, nullptr, 0, 0)) {
    DispatchMessage(&m);
    if (m.message >= WM_USER) seen.push_back(MessageName(m.message));
  }
  worker.join();
  Pump();
  EXPECT_EQ(reply.load(), 40);
  EXPECT_EQ(Names({WM_USER, WM_USER + 1, WM_USER + 2, WM_USER + 3}),
            (Strings{"w:USER+3", "w:USER", "w:USER+1", "w:USER+2"}));
}

TEST_F(WindowTest, WindowsBelongToThisProcessAndTheirThread) {
  HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
  DWORD process = 0;
  // The thread id is the return value; the process id comes back through the pointer.
  EXPECT_EQ(GetWindowThreadProcessId(w, &process), GetCurrentThreadId());
  EXPECT_EQ(process, GetCurrentProcessId());
}

TEST_F(WindowTest, WorkerThreadsHaveQueuesOfTheirOwn) {
  std::atomic<DWORD> workerId{0};
  std::atomic<int> got{-1};
  std::thread worker([&] {
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
    // Published only after PeekMessage, because the main thread starts posting as soon as the id
    // is non-zero.
    workerId = GetCurrentThreadId();
    while (GetMessage(&m, nullptr, 0, 0)) got = static_cast<int>(m.wParam);
    // WM_QUIT ends the loop with its code still in m.wParam. The WM_APP message left 7 in `got`,
    // so the result is 7 * 100 + 3 = 703, which proves both the values and their order.
    got = got * 100 + static_cast<int>(m.wParam);  // the quit code
  });
  while (!workerId) std::this_thread::yield();
  // The queue exists from the first call; retry briefly in case of a race with its creation.
  while (!PostThreadMessage(workerId, WM_APP, 7, 0)) std::this_thread::yield();
  while (!PostThreadMessage(workerId, WM_QUIT, 3, 0)) std::this_thread::yield();
  worker.join();
  EXPECT_EQ(got.load(), 703);
  // An id that is expected to belong to no thread: the post must fail rather than create a queue.
  EXPECT_FALSE(PostThreadMessage(999999, WM_APP, 0, 0));
}

// A worker that waits on its queue (as a port's writer does) while this thread builds and tears
// down windows: the worker owns none, so it looks at none (the sanitizer saw it read freed child lists).
TEST_F(WindowTest, AWorkerWithoutWindowsPollsItsQueueWhileWindowsComeAndGo) {
  std::atomic<bool> stop{false};
  std::atomic<int> paintSeen{0};
  std::thread worker([&] {
    MSG m;
    while (!stop) {
      // The high word holds the kinds of message waiting now; the low word holds those added since
      // the last query.
      if (HIWORD(GetQueueStatus(QS_ALLINPUT)) & QS_PAINT) ++paintSeen;
      if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && m.message == WM_PAINT) ++paintSeen;
    }
  });
  // Each round makes one top window with eight children and destroys them with paints still
  // pending. This thread does not pump, so the pending updates exist only while the worker polls.
  for (int round = 0; round < 200; ++round) {
    HWND top = Make("top", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    for (int i = 0; i < 8; ++i) Make("child", WS_CHILD | WS_VISIBLE, i, i, 10, 10, top);
    InvalidateRect(top, nullptr, FALSE);
    DestroyWindow(top);
  }
  stop = true;
  // The worker must have stopped before the count is read and before the locals it captured go out
  // of scope.
  worker.join();
  EXPECT_EQ(paintSeen.load(), 0);
}

TEST_F(WindowTest, PaintComesOnlyWhenTheQueueIsEmptyWithTheUpdateRegion) {
  HWND w = Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
  // Takes care of the paint due from creation, before the counting handler is installed.
  Pump();
  RECT painted{};
  int paints = 0;
  handlers[w] = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    // BeginPaint clears the update region. A handler that swallowed WM_PAINT without it would
    // leave the window due for painting, and Pump would keep delivering the message.
    BeginPaint(h, &ps);
    painted = ps.rcPaint;
    ++paints;
    EndPaint(h, &ps);
    return true;
  };
  ClearLog();
  RECT a{10, 10, 20, 20}, b{50, 30, 60, 40};
  InvalidateRect(w, &a, FALSE);
  PostMessage(w, WM_USER, 0, 0);
  InvalidateRect(w, &b, FALSE);
  PostMessage(w, WM_USER + 1, 0, 0);
  Pump();
  EXPECT_EQ(Names({WM_USER, WM_USER + 1, WM_PAINT}), (Strings{"w:USER", "w:USER+1", "w:PAINT"}));
  EXPECT_EQ(paints, 1);
  // The two invalid rectangles are merged into one paint, and rcPaint is the box around both: left
  // and top from `a` (10, 10), right and bottom from `b` (60, 40).
  EXPECT_EQ(painted, (RECT{10, 10, 60, 40}));
  RECT none;
  // With the update region empty, GetUpdateRect returns false.
  EXPECT_FALSE(GetUpdateRect(w, &none, FALSE));
  // Validating what was invalidated leaves nothing to paint.
  InvalidateRect(w, &a, TRUE);
  // A null rectangle validates the whole client area, so it covers `a` as well.
  ValidateRect(w, nullptr);
  Pump();
  EXPECT_EQ(paints, 1);
}

// Once a message loop's turn found nothing to paint, the next turns answer without walking the
// windows until something may have made a paint due: each way a window comes to have something to
// paint, or one that has comes into view, must be seen at the next turn.
TEST_F(WindowTest, APaintThatBecomesDueAfterATurnFoundNoneIsFoundAtTheNext) {
  // Asks the queue instead of pumping, so a pending paint is noticed but not consumed.
  const auto paintDue = [] { return (HIWORD(GetQueueStatus(QS_PAINT)) & QS_PAINT) != 0; };
  // `before` leaves the windows with nothing due, often with an update that is held back; `change`
  // must make a paint due. A null `before` becomes an empty std::function, which the loop tests
  // before calling.
  struct Case {
    const char* what;
    std::function<void(HWND top, HWND hiddenParent, HWND child)> before, change;
  };
  const Case cases[] = {
      {"invalidated from another thread", nullptr,
       [](HWND top, HWND, HWND) { std::thread([top] { InvalidateRect(top, nullptr, FALSE); }).join(); }},
      {"its style's visible bit set again",
       [](HWND top, HWND, HWND) {
         InvalidateRect(top, nullptr, FALSE);
         // Clears the style bit directly instead of hiding the window through ShowWindow, so the
         // update just made stays pending while the window counts as invisible.
         SetWindowLong(top, GWL_STYLE, GetWindowLong(top, GWL_STYLE) & ~WS_VISIBLE);
       },
       [](HWND top, HWND, HWND) { SetWindowLong(top, GWL_STYLE, GetWindowLong(top, GWL_STYLE) | WS_VISIBLE); }},
      {"redraw turned on again",
       [](HWND top, HWND, HWND) {
         InvalidateRect(top, nullptr, FALSE);
         SendMessage(top, WM_SETREDRAW, FALSE, 0);
       },
       [](HWND top, HWND, HWND) { SendMessage(top, WM_SETREDRAW, TRUE, 0); }},
      {"restored from its icon",
       [](HWND top, HWND, HWND) {
         // Minimized first and invalidated second, so the update is recorded while the window is
         // an icon and waits for the restore.
         ShowWindow(top, SW_MINIMIZE);
         InvalidateRect(top, nullptr, FALSE);
       },
       [](HWND top, HWND, HWND) { ShowWindow(top, SW_RESTORE); }},
      // Hidden without a redraw, it keeps what it had to paint; shown without one, nothing else
      // makes that due.
      {"a child shown again without a redraw",
       [this](HWND top, HWND, HWND) {
         // This becomes the only child of `top`, which is how the change step finds it again
         // through GW_CHILD. It is destroyed together with `top`.
         HWND shown = Make("shown", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, top);
         InvalidateRect(shown, nullptr, FALSE);
         SetWindowPos(shown, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
       },
       [](HWND top, HWND, HWND) {
         SetWindowPos(GetWindow(top, GW_CHILD), nullptr, 0, 0, 0, 0,
                      SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
       }},
      {"moved from a hidden parent to a shown one",
       [](HWND, HWND, HWND child) { InvalidateRect(child, nullptr, FALSE); },
       [](HWND top, HWND, HWND child) { SetParent(child, top); }},
      {"an internal paint asked for, nothing invalidated", nullptr,
       [](HWND top, HWND, HWND) {
         // An empty rectangle invalidates no pixels, so only RDW_INTERNALPAINT can make the paint
         // due.
         const RECT none{0, 0, 0, 0};
         RedrawWindow(top, &none, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND top = Make("top", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND hiddenParent = Make("hidden", WS_POPUP, 200, 0, 100, 100);
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, hiddenParent);
    // Clears the paints due from creation, which would otherwise make the checks before the change
    // fail.
    Pump();
    if (c.before) c.before(top, hiddenParent, child);
    ASSERT_FALSE(paintDue()) << "nothing is due before the change";
    // Asked twice on purpose: the first query finds nothing and lets that result be remembered,
    // the second is answered in that state. The change then has to undo the remembered answer.
    ASSERT_FALSE(paintDue());
    c.change(top, hiddenParent, child);
    EXPECT_TRUE(paintDue()) << "the change went unseen";
    DestroyWindow(top);
    DestroyWindow(hiddenParent);
    Pump();
  }
}

TEST_F(WindowTest, ChildrenAndSiblingsAreClippedOutOfAParentsPainting) {
  // The parent clips its children; the two overlapping children clip each other.
  HWND top = Make("top", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 200);
  // Children join at the bottom of the z-order: the one created first is on top.
  HWND upper = Make("upper", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 60, 60, 100, 100, top);
  // In parent coordinates `upper` covers 60 to 159 and `lower` 20 to 119 on both axes, so they
  // overlap from 60 to 119. The sample points below are chosen from these ranges.
  HWND lower = Make("lower", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 20, 20, 100, 100, top);
  EXPECT_EQ(GetWindow(top, GW_CHILD), upper);
  EXPECT_EQ(GetWindow(upper, GW_HWNDNEXT), lower);
  auto filler = [](COLORREF color) {
    // The colour is captured by value because the returned handler outlives the call to `filler`.
    return [color](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
      // Swallowed with the result left at 0, so no background brush is painted and the colours
      // come from WM_PAINT alone.
      if (m == WM_ERASEBKGND) return true;
      if (m != WM_PAINT) return false;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      // Far larger than any window here, so only the clipping of the paint DC decides which pixels
      // change.
      RECT all{-1000, -1000, 1000, 1000};
      HBRUSH b = CreateSolidBrush(color);
      FillRect(dc, &all, b);
      DeleteObject(b);
      EndPaint(h, &ps);
      return true;
    };
  };
  handlers[top] = filler(RGB(255, 0, 0));
  handlers[lower] = filler(RGB(0, 255, 0));
  handlers[upper] = filler(RGB(0, 0, 255));
  InvalidateRect(top, nullptr, TRUE);
  InvalidateRect(lower, nullptr, TRUE);
  InvalidateRect(upper, nullptr, TRUE);
  Pump();
  EXPECT_EQ(SurfacePixel(top, 5, 5), 0xFF0000u);
  EXPECT_EQ(SurfacePixel(top, 30, 30), 0x00FF00u);    // lower only
  EXPECT_EQ(SurfacePixel(top, 70, 70), 0x0000FFu);    // both: the upper wins
  EXPECT_EQ(SurfacePixel(top, 150, 150), 0x0000FFu);  // upper only
  EXPECT_EQ(SurfacePixel(top, 190, 30), 0xFF0000u);

  // Repainting the lower child alone must not touch the upper one's pixels.
  InvalidateRect(lower, nullptr, TRUE);
  Pump();
  EXPECT_EQ(SurfacePixel(top, 70, 70), 0x0000FFu);
  // A parent that does not clip its children invalidates them with itself.
  SetWindowLongPtr(top, GWL_STYLE, GetWindowLongPtr(top, GWL_STYLE) & ~WS_CLIPCHILDREN);
  ClearLog();
  InvalidateRect(top, nullptr, TRUE);
  Pump();
  // The parent paints first and then its children from the bottom of the z-order up.
  EXPECT_EQ(Names({WM_PAINT}), (Strings{"top:PAINT", "lower:PAINT", "upper:PAINT"}));
  // The parent's red fill was no longer clipped around the children, so blue here shows that
  // `upper` was painted again after it.
  EXPECT_EQ(SurfacePixel(top, 70, 70), 0x0000FFu);
}

TEST_F(WindowTest, TimersFireInOrderOnVirtualTime) {
  HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
  Strings fired;
  handlers[w] = [&](HWND, UINT m, WPARAM id, LPARAM, LRESULT&) {
    // The virtual clock starts at 1000, so subtracting that gives times relative to the start of
    // the test: "2@100" is timer 2 after 100 ms.
    if (m == WM_TIMER) fired.push_back(std::to_string(id) + "@" + std::to_string(GetTickCount() - 1000));
    return m == WM_TIMER;
  };
  DWORD start = GetTickCount();
  ASSERT_EQ(start, 1000u);
  SetTimer(w, 1, 300, nullptr);
  SetTimer(w, 2, 100, nullptr);
  SetTimer(w, 3, 200, nullptr);
  RunFor(400);
  // Timers due at once fire in the order they were set.
  EXPECT_EQ(fired, (Strings{"2@100", "2@200", "3@200", "1@300", "2@300", "2@400", "3@400"}));
  fired.clear();
  KillTimer(w, 2);
  // The timer is already gone, so killing it a second time must report failure.
  EXPECT_FALSE(KillTimer(w, 2));
  RunFor(200);
  // From 400 to 600 timer 1 (every 300) and timer 3 (every 200) both fall due at 600. Timer 2
  // would have added entries at 500 and 600 had it survived.
  EXPECT_EQ(fired, (Strings{"1@600", "3@600"}));
}

TEST_F(WindowTest, GetMessageJumpsVirtualTimeToTheNextTimer) {
  // Static because a lambda used as a timer callback cannot capture; reset below so that a
  // repeated run in the same process starts from zero.
  static int ticks;
  ticks = 0;
  // With no window the system picks the timer's id and returns it, and KillTimer needs that id at
  // the end. The third tick posts the quit message that ends the loop.
  UINT_PTR id = SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) {
    if (++ticks == 3) PostQuitMessage(5);
  });
  ASSERT_NE(id, 0u);
  auto realStart = std::chrono::steady_clock::now();
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  EXPECT_EQ(m.wParam, 5u);
  EXPECT_EQ(ticks, 3);
  // Three ticks of 3000 ms move the clock from 1000 to 10000, while the check below limits the
  // real time spent to under two seconds.
  EXPECT_EQ(GetTickCount(), 1000u + 9000u);
  EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(2));
  KillTimer(nullptr, id);
}

// Window procedures are plain functions without captures, so the procedures they call on to, and
// the record of who ran, have to be globals.
LRESULT (*g_prev1)(HWND, UINT, WPARAM, LPARAM);
LRESULT (*g_prev2)(HWND, UINT, WPARAM, LPARAM);
std::vector<std::string> g_chain;

TEST_F(WindowTest, SubclassChainsCallOnOrSwallow) {
  HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
  g_chain.clear();
  g_prev1 = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(
      +[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m >= WM_USER) g_chain.push_back("sub1");
        return CallWindowProc(g_prev1, h, m, wp, lp);
      })));
  // Installed last, so it runs first; the value returned is the first subclass, which g_prev2 then
  // calls on to.
  g_prev2 = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(
      +[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER + 1) {
          g_chain.push_back("sub2 swallows");
          // Returning without CallWindowProc keeps the message from the first subclass and from
          // the recording procedure, so USER+1 is missing from the log.
          return 99;
        }
        if (m >= WM_USER) g_chain.push_back("sub2");
        return CallWindowProc(g_prev2, h, m, wp, lp);
      })));
  ClearLog();
  SendMessage(w, WM_USER, 0, 0);
  EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 99);
  EXPECT_EQ(g_chain, (Strings{"sub2", "sub1", "sub2 swallows"}));
  EXPECT_EQ(Names({WM_USER, WM_USER + 1}), (Strings{"w:USER"}));
  // Taking the outer subclass off restores the inner chain.
  SetWindowLongPtr(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_prev2));
  g_chain.clear();
  SendMessage(w, WM_USER + 1, 0, 0);
  // The same message that was swallowed above now reaches the first subclass.
  EXPECT_EQ(g_chain, (Strings{"sub1"}));
}

TEST_F(WindowTest, StaleAndForeignHandlesAreRejectedEverywhere) {
  HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  // A valid window used as the child in the SetParent call; it must come through all the failed
  // calls unharmed.
  HWND live = Make("live", WS_POPUP, 0, 0, 10, 10);
  ASSERT_TRUE(DestroyWindow(w));
  HBRUSH brush = CreateSolidBrush(0);
  // Three kinds of bad handle: a window already destroyed, a live handle to an object of another
  // kind, and a number that is expected to name nothing.
  for (HWND bad : {w, reinterpret_cast<HWND>(brush), reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x1234))}) {
    SCOPED_TRACE(reinterpret_cast<UINT_PTR>(bad));
    RECT r;
    POINT p{};
    char text[8];
    // Zero is also a legitimate style value, so the error code is what marks the call below as
    // failed. Clearing it first keeps an old error from passing the check.
    SetLastError(0);
    EXPECT_FALSE(IsWindow(bad));
    EXPECT_EQ(GetWindowLongPtr(bad, GWL_STYLE), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SendMessage(bad, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(bad, WM_USER, 0, 0));
    EXPECT_FALSE(GetWindowRect(bad, &r));
    EXPECT_FALSE(GetClientRect(bad, &r));
    EXPECT_FALSE(ClientToScreen(bad, &p));
    EXPECT_FALSE(SetWindowPos(bad, nullptr, 0, 0, 5, 5, 0));
    EXPECT_FALSE(MoveWindow(bad, 0, 0, 5, 5, TRUE));
    EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
    EXPECT_FALSE(SetWindowText(bad, "x"));
    EXPECT_EQ(GetWindowText(bad, text, sizeof text), 0);
    EXPECT_EQ(GetParent(bad), nullptr);
    // A bad parent must be refused and not treated like null, which in Win32 means the desktop.
    EXPECT_EQ(SetParent(live, bad), nullptr);
    EXPECT_EQ(GetDC(bad), nullptr);
    EXPECT_FALSE(InvalidateRect(bad, nullptr, TRUE));
    EXPECT_FALSE(UpdateWindow(bad));
    EXPECT_EQ(SetTimer(bad, 1, 100, nullptr), 0u);
    EXPECT_FALSE(DestroyWindow(bad));
    EXPECT_EQ(SetFocus(bad), nullptr);
    EXPECT_EQ(SetCapture(bad), nullptr);
    EXPECT_FALSE(EnableWindow(bad, FALSE));
    EXPECT_EQ(DispatchMessage(nullptr), 0);
  }
  EXPECT_TRUE(IsWindow(live));
  DeleteObject(brush);
}

TEST_F(WindowTest, GeometryMessagesAndCoordinateMapping) {
  HWND top = Make("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 300, 200);
  HWND child = Make("child", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 20, 50, 40, top);
  RECT wr, cr;
  GetWindowRect(top, &wr);
  GetClientRect(top, &cr);
  EXPECT_EQ(wr, (RECT{100, 50, 400, 250}));
  // A sizable captioned frame: 4 pixels of frame and a 19-pixel caption.
  EXPECT_EQ(cr, (RECT{0, 0, 292, 173}));
  POINT p{0, 0};
  ClientToScreen(child, &p);
  // Adds the window position, the frame, the caption (vertically only), the child's position and
  // its 1-pixel border: x is 115 and y is 94.
  EXPECT_EQ(p, (POINT{100 + 4 + 10 + 1, 50 + 4 + 19 + 20 + 1}));
  EXPECT_EQ(WindowFromPoint({p.x + 3, p.y + 3}), child);
  // This point lies in the caption, outside the client area, and still belongs to the window.
  EXPECT_EQ(WindowFromPoint({110, 60}), top);
  // Takes client coordinates of the parent, unlike WindowFromPoint, which takes screen
  // coordinates.
  EXPECT_EQ(ChildWindowFromPoint(top, {15, 25}), child);
  EXPECT_EQ(ChildWindowFromPoint(top, {200, 150}), top);
  RECT adjusted{0, 0, 292, 173};
  AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE, 0);
  // The reverse of the client size above: 4 pixels of frame on each side, and 4 + 19 = 23 above
  // for frame and caption.
  EXPECT_EQ(adjusted, (RECT{-4, -23, 296, 177}));

  ClearLog();
  // Position and size both change, so WM_SIZE and WM_MOVE are both expected.
  SetWindowPos(child, nullptr, 30, 30, 80, 60, SWP_NOZORDER);
  EXPECT_EQ(Names({WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}),
            (Strings{"child:WINDOWPOSCHANGING", "child:NCCALCSIZE", "child:WINDOWPOSCHANGED", "child:SIZE", "child:MOVE"}));
  GetClientRect(child, &cr);
  // The 1-pixel border on each side leaves 78 by 58 of the 80 by 60 window.
  EXPECT_EQ(cr, (RECT{0, 0, 78, 58}));
  // A change refused in WM_WINDOWPOSCHANGING does not happen.
  handlers[child] = [](HWND, UINT m, WPARAM, LPARAM lp, LRESULT&) {
    // lParam points at the request itself, so a flag added here takes effect before the move is
    // made. Returning false still lets the default procedure run.
    if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lp)->flags |= SWP_NOMOVE;
    return false;
  };
  SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  GetWindowRect(child, &wr);
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  // Measured from the parent's client origin: still 30, although the call asked for 0.
  EXPECT_EQ(wr.left - origin.x, 30);
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

using namespace win;

TEST_F(WindowTest, AnOwnDcWindowKeepsItsDcAndItsSettings) {
  WNDCLASS wc;
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "OwnDc";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND own = CreateWindowEx(0, "OwnDc", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  HWND plain = Make("plain", WS_POPUP | WS_VISIBLE, 100, 0, 50, 50);
  HDC first = GetDC(own);
  SetTextColor(first, RGB(1, 2, 3));
  ReleaseDC(own, first);
  HDC again = GetDC(own);
  EXPECT_EQ(again, first);
  // The handle alone would not prove that settings survive ReleaseDC; the text colour does.
  EXPECT_EQ(GetTextColor(again), RGB(1, 2, 3));
  ReleaseDC(own, again);
  // Ordinary windows get a fresh DC each time.
  HDC a = GetDC(plain);
  SetTextColor(a, RGB(4, 5, 6));
  ReleaseDC(plain, a);
  HDC b = GetDC(plain);
  // Compares the setting and not the handle, since a released handle's value may be used again.
  EXPECT_NE(GetTextColor(b), RGB(4, 5, 6));
  ReleaseDC(plain, b);
  // The window must go before its class can be unregistered.
  DestroyWindow(own);
  EXPECT_FALSE(UnregisterClass("OwnDc", nullptr) == FALSE);
}

TEST_F(WindowTest, ADcHeldWhileItsWindowGrowsDrawsIntoTheNewPixels) {
  WNDCLASS wc;
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "OwnDcGrows";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND own = CreateWindowEx(0, "OwnDcGrows", "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
  HWND plain = Make("plain", WS_POPUP | WS_VISIBLE, 100, 0, 20, 20);
  // Both held across a resize that makes the windows' pixels anew, as a canvas keeps its DC.
  for (HWND w : {own, plain}) {
    HDC dc = GetDC(w);
    // The DC was taken at 20 by 20 and is still held while the window grows to 300 by 200.
    SetWindowPos(w, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Runs the repaint caused by the resize now, so that it cannot cover the red fill below.
    Pump();
    RECT all{0, 0, 300, 200};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    ReleaseDC(w, dc);
    // The point lies outside the former 20 by 20 area, and the other window does not cover it: for
    // `own` it is at screen x 290 while `plain` is still small, for `plain` at x 390, beyond
    // `own`.
    EXPECT_EQ(SurfacePixel(w, 290, 190) & 0xFFFFFF, 0xFF0000u) << "the DC covers the grown window";
  }
  DestroyWindow(own);
  DestroyWindow(plain);
  EXPECT_FALSE(UnregisterClass("OwnDcGrows", nullptr) == FALSE);
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

using namespace win;

TEST_F(WindowTest, AWindowDestroyedByItsOwnCreationMessagesIsNeverTouchedAgain) {
  WNDCLASS wc;
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // As the first test shows, this message reaches a framed window even before WM_NCCREATE, so
    // the window is gone at the earliest point of its creation.
    if (m == WM_GETMINMAXINFO) {
      DestroyWindow(h);
      return 0;
    }
    return DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "GoneAtOnce";
  ASSERT_TRUE(RegisterClass(&wc));
  EXPECT_EQ(CreateWindowEx(0, "GoneAtOnce", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_TRUE(UnregisterClass("GoneAtOnce", nullptr));

  // A child that destroys itself when hidden on its way to another parent.
  HWND first = Make("first", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND second = Make("second", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, first);
  handlers[child] = [](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT&) {
    // A wParam of 0 means the window is being hidden. Because the handler then returns false,
    // DefWindowProc is still called with the destroyed handle and has to cope with it.
    if (m == WM_SHOWWINDOW && !wp) DestroyWindow(h);
    return false;
  };
  // The child no longer exists when the move would take place, so the call fails and `second` must
  // not gain a child.
  EXPECT_EQ(SetParent(child, second), nullptr);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(GetWindow(second, GW_CHILD), nullptr);
}

// A child shaped by a window region moved onto part of where it stood: its parent paints what the
// region leaves out there, instead of keeping the child's old pixels.
TEST_F(WindowTest, AMovedChildUncoversWhatItsRegionLeavesOut) {
  HWND top = Make("top", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, 0, 0, 100, 40, top);
  handlers[child] = [](HWND, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
    if (m != WM_ERASEBKGND) return false;
    RECT all{0, 0, 100, 40};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // For WM_ERASEBKGND wParam carries the DC to draw on; the result of 1 says that the background
    // has been erased.
    FillRect(reinterpret_cast<HDC>(wp), &all, red);
    DeleteObject(red);
    r = 1;
    return true;
  };
  // Leaves a 4-pixel margin of the 100 by 40 child outside its region. By the Win32 rule the
  // window owns the region after this call, so it is not deleted here.
  SetWindowRgn(child, CreateRectRgn(4, 4, 96, 36), TRUE);
  Pump();
  // Samples the parent's background well away from the child, so no particular colour has to be
  // assumed.
  const std::uint32_t window = SurfacePixel(top, 150, 150);
  EXPECT_EQ(SurfacePixel(top, 10, 10), 0xFF0000u);
  // Moves the child down by 10, so its region goes from rows 4 to 35 to rows 14 to 45. Row 11 was
  // red before and must now show the parent.
  SetWindowPos(child, nullptr, 0, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  // Rows 10 to 13 lie in the child's rectangle but outside its region: the parent's now.
  EXPECT_EQ(SurfacePixel(top, 10, 11), window);
  EXPECT_EQ(SurfacePixel(top, 10, 20), 0xFF0000u);
}

}  // namespace
}  // namespace wintest
