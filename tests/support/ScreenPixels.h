#pragma once
// The real display's truth: what the X server shows of a top-level window, against the window
// system's own pixels for it. For tests on the sdl backend under the suite's X server.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/win/WindowManager.h"
#include "tests/support/X11.h"

namespace testsupport {

// Where the server shows a top-level window's own pixels, in screen coordinates: its rectangle
// within its region, less what the windows stacked above it cover, within the screen.
inline platform::Region ShownOnScreen(win::HWND top, int screenWidth, int screenHeight) {
  using namespace platform::wm;
  Window* w = Find(top);
  if (!w || !w->Visible() || !w->store) return {};
  platform::Region shown = ShapeInParent(*w);
  shown.Intersect(win::RECT{0, 0, screenWidth, screenHeight});
  for (win::HWND above : TopLevels()) {
    if (above == top) break;
    Window* a = Find(above);
    if (a && a->Visible() && a->store && a->store->surface && !(a->style & win::WS_MINIMIZE))
      shown.Subtract(ShapeInParent(*a));
  }
  return shown;
}

// The pixels of a top-level window (of the top level of a child window) that the server shows
// otherwise than its backing store holds them; -1 when the screen could not be read or the window
// has no pixels.
inline int ScreenDifferences(win::HWND window, const Screenshot& shot) {
  platform::wm::Window* w = platform::wm::TopLevelOf(platform::wm::Find(window));
  if (shot.pixels.empty() || !w || !w->store) return -1;
  const win::HWND top = w->handle;
  const auto& s = *w->store;
  const bool keyed = w->layer.useColorKey;
  const std::uint32_t key = w->layer.colorKey & 0xFFFFFFu;
  int differ = 0;
  for (const win::RECT& r : ShownOnScreen(top, shot.width, shot.height).Rects())
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const int sx = x - w->rect.left, sy = y - w->rect.top;
        if (sx >= s.width || sy >= s.height) continue;
        const std::uint32_t held = s.pixels[static_cast<std::size_t>(sy) * s.width + sx] & 0xFFFFFFu;
        // A colour-keyed window shows what lies below it where it holds its key.
        if (keyed && held == key) continue;
        differ += shot.At(x, y) != held;
      }
  return differ;
}

// Runs `pump` until the server shows each window (each child's top level) as its backing store
// holds it, within `ms`;
// gives the differing pixels of the last look (0: the screen shows them all). The last
// screenshot is left in `shot`.
inline int WaitUntilScreenShowsStores(const std::vector<win::HWND>& tops, const std::function<void()>& pump,
                                      Screenshot& shot, int ms = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  int differ = -1;
  for (;;) {
    pump();
    shot = GrabScreen();
    differ = 0;
    for (win::HWND top : tops) {
      const int d = ScreenDifferences(top, shot);
      differ = d < 0 || differ < 0 ? -1 : differ + d;
    }
    if (differ == 0 || std::chrono::steady_clock::now() >= deadline) return differ;
    platform::CurrentDisplay().Wait(20);
  }
}

}  // namespace testsupport
