// What reaches the screen: pixels drawn through DCs that are still held, and what a child shaped
// by a window region uncovers when it moves, shrinks, hides or changes its region.
#include <sys/mman.h>

#include <gtest/gtest.h>

#include "platform/gdi/RegionHandle.h"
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

platform::Region RegionOf(HRGN h) {
  platform::Region r;
  platform::gdi::RegionOfHandle(h, r);
  return r;
}

// What a shaped child uncovers is exactly its old visible shape less its new one: the parent
// repaints that and nothing else, and keeps no pixel of the child outside where it now shows.
TEST_F(WindowTest, AShapedChildUncoversExactlyItsOldShapeLessItsNewOne) {
  struct Change {
    const char* name;
    std::function<void(HWND)> apply;
    RECT newRect;          // in the parent's client area
    RECT newRgn;           // in the window, empty for none
    bool visible = true;
  };
  // The child starts at (20, 20), 121 x 40, shaped to (2, 2)-(119, 38), as an editor draws its
  // rounded border.
  const RECT startRgn{2, 2, 119, 38};
  auto pos = [](int x, int y, int w, int h) {
    return [=](HWND c) { SetWindowPos(c, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE); };
  };
  auto rgn = [](RECT r) {
    return [=](HWND c) { SetWindowRgn(c, r.right > r.left ? CreateRectRgn(r.left, r.top, r.right, r.bottom) : nullptr, TRUE); };
  };
  const Change changes[] = {
      {"shrunk, region made for the wider window", pos(20, 20, 60, 40), {20, 20, 80, 60}, startRgn},
      {"shrunk, then its region updated",
       [&](HWND c) {
         pos(20, 20, 60, 40)(c);
         rgn({2, 2, 58, 38})(c);
       },
       {20, 20, 80, 60}, {2, 2, 58, 38}},
      {"moved onto part of where it stood", pos(50, 30, 121, 40), {50, 30, 171, 70}, startRgn},
      {"moved and shrunk", pos(100, 100, 60, 30), {100, 100, 160, 130}, startRgn},
      {"region narrowed", rgn({10, 10, 60, 30}), {20, 20, 141, 60}, {10, 10, 60, 30}},
      {"region removed", rgn({}), {20, 20, 141, 60}, {}},
      {"hidden", [](HWND c) { ShowWindow(c, SW_HIDE); }, {20, 20, 141, 60}, startRgn, false},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    HWND top = Make("top", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, 20, 20, 121, 40, top);
    handlers[child] = [](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
      if (m != WM_ERASEBKGND) return false;
      RECT all;
      GetClientRect(h, &all);
      Fill(reinterpret_cast<HDC>(wp), all, RGB(255, 0, 0));
      r = 1;
      return true;
    };
    SetWindowRgn(child, CreateRectRgn(startRgn.left, startRgn.top, startRgn.right, startRgn.bottom), TRUE);
    Pump();
    ASSERT_EQ(SurfacePixel(top, 30, 30) & 0xFFFFFF, 0xFF0000u);
    const std::uint32_t parentColour = SurfacePixel(top, 250, 180) & 0xFFFFFF;

    platform::Region oldShape(RECT{20 + startRgn.left, 20 + startRgn.top, 20 + startRgn.right, 20 + startRgn.bottom});
    platform::Region newShape(change.newRect);
    if (change.newRgn.right > change.newRgn.left)
      newShape.Intersect(RECT{change.newRect.left + change.newRgn.left, change.newRect.top + change.newRgn.top,
                              change.newRect.left + change.newRgn.right, change.newRect.top + change.newRgn.bottom});
    if (!change.visible) newShape = platform::Region();
    platform::Region uncovered = oldShape;
    uncovered.Subtract(newShape);

    change.apply(child);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(top, update, FALSE);
    const platform::Region repainted = RegionOf(update);
    EXPECT_TRUE(repainted.Empty() ? uncovered.Empty() : repainted == uncovered) << "the parent repaints exactly what the child uncovered";
    DeleteObject(update);
    Pump();
    platform::wm::Window* w = platform::wm::Find(top);
    int width = 0, height = 0;
    const auto shown = Screen().SurfacePixels(w->store->surface, width, height);
    ASSERT_EQ(width, 300);
    int stray = 0, missing = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint32_t p = shown[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF;
        if (newShape.Contains(x, y))
          missing += p != 0xFF0000u;
        else
          stray += p != parentColour;
      }
    EXPECT_EQ(stray, 0) << "pixels of the child left outside where it shows";
    EXPECT_EQ(missing, 0) << "pixels of the child not drawn where it shows";
    DestroyWindow(top);
    Pump();
  }
}

// A window's pixels cost memory only where something is drawn: a big window shown and presented
// with nothing painted never writes to its store (read-only here, a write would fault), and a
// resize keeps the rows that were drawn.
TEST_F(WindowTest, AStoreIsWrittenOnlyWhereDrawnAndAResizeKeepsTheDrawnRows) {
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;  // no background brush: showing it draws nothing
  wc.lpszClassName = "Unpainted";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND top = CreateWindowEx(0, "Unpainted", "", WS_POPUP | WS_VISIBLE, 0, 0, 1600, 1200, nullptr, nullptr, nullptr, nullptr);
  platform::wm::Window* w = platform::wm::Find(top);
  ASSERT_TRUE(w && w->store && w->store->pixels.size() == 1600u * 1200u);
  const std::size_t bytes = w->store->pixels.size() * sizeof(std::uint32_t);
  ASSERT_EQ(::mprotect(w->store->pixels.data(), bytes, PROT_READ), 0);
  Pump();
  ASSERT_EQ(::mprotect(w->store->pixels.data(), bytes, PROT_READ | PROT_WRITE), 0);

  HDC dc = GetDC(top);
  Fill(dc, {0, 600, 1600, 610}, RGB(200, 30, 30));
  ReleaseDC(top, dc);
  SetWindowPos(top, nullptr, 0, 0, 1700, 1300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  ASSERT_EQ(w->store->width, 1700);
  EXPECT_EQ(w->store->pixels[605 * 1700 + 800] & 0xFFFFFF, 0xC81E1Eu) << "a drawn row kept";
  EXPECT_EQ(w->store->pixels[605 * 1700 + 1650], 0u) << "beyond the old width: not drawn yet";
  EXPECT_EQ(w->store->pixels[100 * 1700 + 800], 0u);
  DestroyWindow(top);
}

// A window far larger than any pixels can be held for (a size from a damaged file) draws nowhere,
// as a hidden one does, instead of drawing beyond pixels it never got; brought back to a size that
// fits, it draws again.
TEST_F(WindowTest, AWindowTooLargeForItsPixelsDrawsNowhereUntilItFits) {
  struct Case {
    int width, height;
  } cases[] = {{2147483647, 400}, {500, 2147483647}, {100000, 100000}, {16777216, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    HWND top = Make("huge", WS_POPUP, 0, 0, 200, 100);
    handlers[top] = [](HWND h, UINT msg, WPARAM, LPARAM, LRESULT& result) {
      if (msg != WM_PAINT) return false;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      Fill(dc, {0, 0, 1 << 20, 1 << 20}, RGB(0, 128, 0));
      EndPaint(h, &ps);
      result = 0;
      return true;
    };
    SetWindowPos(top, nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    Pump();
    platform::wm::Window* w = platform::wm::Find(top);
    ASSERT_TRUE(w && w->store);
    EXPECT_EQ(w->store->width, 0);
    EXPECT_TRUE(w->store->pixels.empty());
    HDC dc = GetDC(top);
    Fill(dc, {0, 0, 1 << 20, 1 << 20}, RGB(255, 0, 0));
    ReleaseDC(top, dc);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
    Pump();
    SetWindowPos(top, nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    ASSERT_EQ(w->store->width, 200);
    EXPECT_EQ(SurfacePixel(top, 100, 50) & 0xFFFFFF, 0x008000u);
    DestroyWindow(top);
  }
}

// A hidden window holds no pixels; shown again it is painted in full, and a DC held across the
// hide (as a canvas keeps its window's) draws where the window now is.
TEST_F(WindowTest, AHiddenWindowGivesBackItsPixelsAndIsPaintedInFullWhenShownAgain) {
  HWND top = Make("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200);
  int paints = 0;
  handlers[top] = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT& result) {
    if (msg != WM_PAINT) return false;
    ++paints;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    Fill(dc, rc, RGB(0, 128, 0));
    EndPaint(h, &ps);
    result = 0;
    return true;
  };
  InvalidateRect(top, nullptr, TRUE);
  Pump();
  platform::wm::Window* w = platform::wm::Find(top);
  ASSERT_NE(w, nullptr);
  const std::uint32_t frame = SurfacePixel(top, 1, 1), client = SurfacePixel(top, 150, 100);
  EXPECT_EQ(client & 0xFFFFFF, 0x008000u);
  HDC held = GetDC(top);

  ShowWindow(top, SW_HIDE);
  Pump();
  EXPECT_TRUE(w->store->pixels.empty());
  EXPECT_EQ(w->store->width, 0);
  Fill(held, {0, 0, 50, 50}, RGB(255, 0, 0));  // lands nowhere

  paints = 0;
  ShowWindow(top, SW_SHOWNA);
  Pump();
  EXPECT_GE(paints, 1);
  ASSERT_EQ(w->store->width, 300);
  EXPECT_EQ(SurfacePixel(top, 1, 1), frame) << "the frame painted again";
  EXPECT_EQ(SurfacePixel(top, 150, 100), client);
  EXPECT_EQ(SurfacePixel(top, 40, 60) & 0xFFFFFF, 0x008000u) << "nothing drawn while hidden shows";
  Fill(held, {0, 0, 5, 5}, RGB(0, 0, 255));
  Pump();
  RECT rc;
  GetClientRect(top, &rc);
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  EXPECT_EQ(SurfacePixel(top, origin.x - 10 + 2, origin.y - 10 + 2) & 0xFFFFFF, 0x0000FFu) << "the held DC draws again";
  ReleaseDC(top, held);
}

}  // namespace
}  // namespace wintest
