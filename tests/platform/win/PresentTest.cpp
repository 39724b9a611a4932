// What reaches the screen: pixels drawn through DCs that are still held, and what a child shaped
// by a window region uncovers when it moves, shrinks, hides or changes its region.
#include <gtest/gtest.h>

#include "platform/win/WindowManager.h"
#include "tests/platform/win/WindowFixture.h"

namespace wintest {
namespace {

using namespace win;

void Fill(HDC dc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// A DC kept between messages, as a canvas keeps its window's: what is drawn through it is shown at
// the next present, and only that.
TEST_F(WindowTest, PixelsDrawnThroughAHeldDcReachTheScreenAtTheNextPresent) {
  WNDCLASS wc;
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "OwnDcHeld";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND top = Make("top", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200);
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, 20, 30, 100, 60, top);
  HWND own = CreateWindowEx(0, "OwnDcHeld", "", WS_POPUP | WS_VISIBLE, 400, 10, 100, 100, nullptr, nullptr, nullptr, nullptr);
  Pump();
  struct Case {
    const char* name;
    HWND shown;  // the top level whose surface shows it
    std::function<HDC()> get;
    int drawAt;  // where the rectangle is drawn, in the DC's coordinates
    POINT at;    // where it lands on the surface
  } cases[] = {
      {"a child's client DC", top, [&] { return GetDC(child); }, 5, {25, 35}},
      {"a top level's window DC", top, [&] { return GetWindowDC(top); }, 5, {5, 5}},
      {"a CS_OWNDC window's DC", own, [&] { return GetDC(own); }, 5, {5, 5}},
      {"the screen's DC", top, [&] { return GetDC(nullptr); }, 15, {5, 5}},
  };
  COLORREF colour = RGB(10, 36, 106);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HDC dc = c.get();
    ASSERT_NE(dc, nullptr);
    Fill(dc, {c.drawAt, c.drawAt, c.drawAt + 8, c.drawAt + 4}, colour);
    Pump();  // an idle loop presents
    EXPECT_EQ(SurfacePixel(c.shown, c.at.x + 7, c.at.y + 3) & 0xFFFFFF, (colour & 0xFF) << 16 | (colour & 0xFF00) | colour >> 16)
        << "still held, already shown";
    platform::wm::Window* w = platform::wm::Find(c.shown);
    ASSERT_NE(w, nullptr);
    // Only the drawn pixels went to the screen, not all the DC could reach.
    auto presented = Screen().LastPresented(w->store->surface);
    ASSERT_FALSE(presented.empty());
    for (const auto& r : presented) {
      EXPECT_GE(r.left, c.at.x);
      EXPECT_LE(r.right, c.at.x + 8);
    }
    colour += 0x10;
    ReleaseDC(nullptr, dc);
    Pump();
  }
  DestroyWindow(own);
  EXPECT_TRUE(UnregisterClass("OwnDcHeld", nullptr));
}

// A canvas's DC held while its window moves draws where the window is now.
TEST_F(WindowTest, AHeldDcFollowsItsWindowWhenItMoves) {
  HWND top = Make("top", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top);
  Pump();
  HDC dc = GetDC(child);
  SetWindowPos(child, nullptr, 150, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  Fill(dc, {0, 0, 50, 50}, RGB(255, 0, 0));
  Pump();
  EXPECT_EQ(SurfacePixel(top, 160, 110) & 0xFFFFFF, 0xFF0000u);
  EXPECT_NE(SurfacePixel(top, 20, 20) & 0xFFFFFF, 0xFF0000u) << "nothing lands where it stood";
  ReleaseDC(child, dc);
}

}  // namespace
}  // namespace wintest
