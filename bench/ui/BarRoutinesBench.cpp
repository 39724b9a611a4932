// A toolbar's background: FillOrTile of a 1920 x 26 strip with a 16 x 16 picture against FillRect
// of the same strip.
#include <benchmark/benchmark.h>

#include "platform/classes/Graphics.h"
#include "platform/gdi/Gdi.h"
#include "ui/bars/BarRoutines.h"

using namespace win;

namespace {

// Both benchmarks draw into a memory bitmap of this size, which Strip creates along with its DC
// and releases at the end. The tile and the brush are prepared before the timed loop, so a pass is
// a single drawing call. Each reports its pixels as items, which makes the two rates directly
// comparable.
constexpr int kStripWidth = 1920, kStripHeight = 26;

struct Strip {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  Strip() {
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = kStripWidth;
    // A negative height makes the bitmap top-down, with row 0 at the top.
    bi.bmiHeader.biHeight = -kStripHeight;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
  }
  ~Strip() {
    // A bitmap cannot be deleted while it is selected into a DC, so the original one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

void BM_FillOrTile1920x26With16x16(benchmark::State& state) {
  Strip strip;
  // Made to match strip.dc, which holds the 32-bit bitmap. A fresh memory DC holds a monochrome
  // one, and a bitmap matched to that would lose the colours.
  HBITMAP tile = CreateCompatibleBitmap(strip.dc, 16, 16);
  HDC t = CreateCompatibleDC(strip.dc);
  HGDIOBJ old = SelectObject(t, tile);
  // Red grows with x and green with y in steps of 16, from 0 to 240, so no two pixels of the tile
  // are alike.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) SetPixel(t, x, y, RGB(x * 16, y * 16, 128));
  // A bitmap can be selected into only one DC at a time, so the tile is released here before
  // FillOrTile gets it.
  SelectObject(t, old);
  DeleteDC(t);
  // The strip lies 5 pixels into its bar, so the grid does not start at its corner.
  const RECT r{0, 0, kStripWidth, kStripHeight}, origin{5, 3, kStripWidth + 5, kStripHeight + 3};
  for (auto _ : state) {
    FillOrTile(strip.dc, r, origin, tile, clBtnFace, nullptr);
    benchmark::ClobberMemory();
  }
  DeleteObject(tile);
  // One pass counts 1920 * 26 = 49920 items, so the rate reads as pixels per second.
  state.SetItemsProcessed(state.iterations() * kStripWidth * kStripHeight);
}

void BM_FillRect1920x26(benchmark::State& state) {
  Strip strip;
  HBRUSH brush = GetSysColorBrush(COLOR_BTNFACE);
  const RECT r{0, 0, kStripWidth, kStripHeight};
  for (auto _ : state) {
    FillRect(strip.dc, &r, brush);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kStripWidth * kStripHeight);
}

}  // namespace

BENCHMARK(BM_FillOrTile1920x26With16x16);
BENCHMARK(BM_FillRect1920x26);
