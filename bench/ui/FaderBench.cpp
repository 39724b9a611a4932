// One tick of the fader's timer with ten running 64 x 24 fades (each blended and painted into its
// place on a strip), against BitBlt of the same ten areas. A tick has 10 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/system/Clock.h"
#include "platform/win/Startup.h"
#include "platform/win/Window.h"
#include "ui/foundation/gdiplus/GPGraphics.h"
#include "ui/foundation/graphics/BitmapPixels.h"
#include "ui/foundation/painters/Fader.h"

namespace {

// Measures ten fades advancing together against ten plain copies of the same size. Each item hands
// the fader a dark and a light bitmap, and the fader calls back to have the item draw its current
// frame into its own slot of a shared strip. Time is virtual: the loop advances the clock by one
// timer interval and then pumps messages, which lets the fader's timer run. Fades that have ended
// are started again outside the timed part.
constexpr int kFadeWidth = 64, kFadeHeight = 24, kCount = 10;

// The static is initialised once in the process, so both benchmarks can call this. Without GDI+
// the run aborts rather than giving figures for something else.
void StartGdiPlus() {
  static bool started = [] {
    platform::StartPlatform();
    platform::RegisterGdiPlusModule();
    GdiPlusUnitStartup();
    return IsGdiPlusAvailable();
  }();
  if (!started) std::abort();
}

std::unique_ptr<TBitmap> NewStrip(int Width, std::uint8_t Grey) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(Width, kFadeHeight);
  TRGBColors px(static_cast<std::size_t>(Width) * kFadeHeight, TRGBQuad{Grey, Grey, Grey, 255});
  StoreBitmapColors(b->Handle(), px, true);
  return b;
}

// An item that paints its fade into its own place on a shared strip.
class TFadingStripItem : public TdxFadingObjectHelper {
 public:
  // The strip is borrowed, so it has to outlive the item.
  TFadingStripItem(TBitmap* Strip, int Index) : FStrip(Strip), FIndex(Index) {}
  bool CanFade() override { return true; }
  void RepaintOwner() override {
    // Slots lie side by side without overlap: item 3 draws from x = 3 * 64 = 192 up to 256.
    DrawFadingImage(FStrip->Canvas()->Handle(), {FIndex * kFadeWidth, 0, (FIndex + 1) * kFadeWidth, kFadeHeight});
  }
  void PrepareFadingImages(TBitmap*& NormalImage, TBitmap*& HotImage, int& FadeInFrameCount, int& FadeInFrameDelay,
                           int&, int&) override {
    // release() gives up ownership, so both bitmaps pass to the caller through the reference
    // parameters. The greys 40 and 220 lie far apart, which makes the blended frames differ.
    NormalImage = NewStrip(kFadeWidth, 40).release();
    HotImage = NewStrip(kFadeWidth, 220).release();
    // The longest fade, a frame a tick: every tick blends.
    FadeInFrameCount = TdxFadingElement::MaxFrameCount;
    FadeInFrameDelay = TdxFadingElement::MinFrameDelay;
  }

 private:
  TBitmap* FStrip;
  int FIndex;
};

// Dispatches until the queue is empty, so everything due after a clock step is handled within that
// iteration.
void Pump() {
  win::MSG m;
  while (win::PeekMessage(&m, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&m);
}

void BM_FaderTick(benchmark::State& state) {
  StartGdiPlus();
  platform::ScopedVirtualClock clock;
  auto strip = NewStrip(kFadeWidth * kCount, 0);
  TdxFader fader(1);
  // Declared after the strip and the fader, so the items are destroyed first, while both still
  // exist.
  std::vector<std::unique_ptr<TFadingStripItem>> items;
  for (int i = 0; i < kCount; ++i) items.push_back(std::make_unique<TFadingStripItem>(strip.get(), i));
  auto restart = [&] {
    for (auto& item : items) fader.FadeIn(item.get());
  };
  restart();
  for (auto _ : state) {
    clock->Advance(TdxFader::TimerInterval);
    Pump();
    // A count below ten means at least one fade has ended. FadeIn is then called for all ten, with
    // the timer paused to keep the preparation of images out of the result.
    if (fader.ElementCount() < kCount) {
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FaderTick)->Unit(benchmark::kMicrosecond);

void BM_BitBltTenAreas(benchmark::State& state) {
  StartGdiPlus();
  auto source = NewStrip(kFadeWidth, 220);
  auto strip = NewStrip(kFadeWidth * kCount, 0);
  win::HDC d = strip->Canvas()->Handle(), s = source->Canvas()->Handle();
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) win::BitBlt(d, i * kFadeWidth, 0, kFadeWidth, kFadeHeight, s, 0, 0, win::SRCCOPY);
    benchmark::ClobberMemory();
  }
  // Items are areas, ten an iteration, as in the fader's benchmark, so the two rates compare
  // directly.
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_BitBltTenAreas)->Unit(benchmark::kMicrosecond);

}  // namespace
