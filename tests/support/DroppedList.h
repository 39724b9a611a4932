#pragma once
// What the screen shows of a combo box's dropped list, read from its pixels alone: the list hangs
// below the field in a one-pixel frame, one item height a row, with a scroll bar down its right
// side when it holds more items than it shows.
#include <cstdint>
#include <functional>

#include "platform/gdi/Gdi.h"
#include "platform/win/Metrics.h"

namespace testsupport {

struct DroppedList {
  int height = 0;  // frame included; 0 when nothing hangs below the field
  bool scrollBar = false;
};

// `pixel` gives the screen's 0x00RRGGBB at a screen point; `field` is the combo box's window
// rectangle on the screen.
inline DroppedList DroppedListOnScreen(const std::function<std::uint32_t(int, int)>& pixel, win::RECT field) {
  const auto rgb = [](win::COLORREF c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); };
  const std::uint32_t frame = rgb(win::GetSysColor(win::COLOR_WINDOWFRAME));
  const std::uint32_t face = rgb(win::GetSysColor(win::COLOR_BTNFACE));
  DroppedList list;
  while (pixel(field.left, field.bottom + list.height) == frame) ++list.height;
  // Down the middle of where a scroll bar goes, rows show their background or their highlight;
  // a bar shows the face of its arrow buttons.
  const int x = field.right - 1 - win::GetSystemMetrics(win::SM_CXVSCROLL) / 2;
  for (int y = field.bottom + 1; y < field.bottom + list.height - 1 && !list.scrollBar; ++y)
    list.scrollBar = pixel(x, y) == face;
  return list;
}

}  // namespace testsupport
