// A 16 x 16 glyph with alpha drawn normal and disabled through the library's image drawing,
// against the image list's own draw of the same picture.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/gdi/ImageList.h"
#include "platform/win/Startup.h"
#include "ui/foundation/graphics/GraphicsUnit.h"
#include "ui/foundation/graphics/ImageDrawing.h"

using namespace win;

namespace {

// Draws one translucent glyph over and over at the same place, through the library in two modes
// and through an image list. The scene starts the platform and the graphics unit, then fills the
// glyph with a diagonal alpha ramp. The target is not cleared between iterations, so each draw
// lands on the result of the last.
struct GlyphScene {
  TcxBitmap32 Glyph{16, 16};
  TcxBitmap32 Target{32, 32};
  GlyphScene() {
    platform::StartPlatform();
    GraphicsUnitStartup();
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // Alpha runs from 0 at the top left to (15 + 15) * 8 = 240 at the bottom right.
        const std::uint32_t a = static_cast<std::uint32_t>((x + y) * 8);
        // The colours are premultiplied, so no channel exceeds alpha: 240 gives 0xF00078F0, with
        // green 120 and blue 240.
        static_cast<std::uint32_t*>(Glyph.ScanLine(y))[x] = a << 24 | (a / 2) << 8 | a;
      }
  }
};

void DrawGlyph(benchmark::State& state, TcxImageDrawMode Mode) {
  GlyphScene scene;
  HDC dc = scene.Target.Canvas()->Handle();
  const TRect r(8, 8, 24, 24);
  for (auto _ : state) {
    // The rectangle is 16 x 16 like the glyph, so nothing is scaled. The picture comes as a
    // bitmap, hence the null list and the index -1.
    DrawImageWithMode(dc, r, r, &scene.Glyph, nullptr, -1, Mode);
    benchmark::ClobberMemory();
  }
}

void BM_DrawImageWithModeNormal(benchmark::State& state) { DrawGlyph(state, idmNormal); }
void BM_DrawImageWithModeDisabled(benchmark::State& state) { DrawGlyph(state, idmDisabled); }

void BM_ImageListDraw(benchmark::State& state) {
  GlyphScene scene;
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
  // The list keeps its own copy of the picture, at index 0.
  ImageList_Add(list, scene.Glyph.Handle(), nullptr);
  HDC dc = scene.Target.Canvas()->Handle();
  for (auto _ : state) {
    ImageList_Draw(list, 0, dc, 8, 8, ILD_TRANSPARENT);
    benchmark::ClobberMemory();
  }
  ImageList_Destroy(list);
}

}  // namespace

BENCHMARK(BM_DrawImageWithModeNormal);
BENCHMARK(BM_DrawImageWithModeDisabled);
BENCHMARK(BM_ImageListDraw);
