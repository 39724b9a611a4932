// An Office-2003 header with text, a software gradient, a push button and a radio button in each
// painter, each against a plain FillRect of the same area (or a BitBlt of the glyph's) in the same
// run.
#include <benchmark/benchmark.h>

#include "platform/classes/Bitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Modules.h"
#include "platform/win/Startup.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/foundation/painters/OfficePainters.h"
#include "ui/foundation/painters/PaintersUnit.h"
#include "ui/foundation/painters/RadioButtonImageList.h"
#include "ui/foundation/themes/ThemeManager.h"

using namespace win;

namespace {

// Times look-and-feel painters drawing into a memory bitmap, next to GDI calls that cover the same
// number of pixels. A benchmark builds its own PainterScene, whose constructor starts the platform
// and the painting units, sizes a 32-bit bitmap and ties the canvas to it; the destructor shuts
// the painting units down again. Painter calls go through the scene's canvas and the plain calls
// through the bitmap's DC, so both end in the same pixels. Set-up stays outside the timed loops,
// and ClobberMemory closes each pass so that the pixel writes count as used.
struct PainterScene {
  TBitmap Bitmap;
  TcxCanvas Canvas{nullptr};
  TFont Font;
  PainterScene() {
    platform::StartPlatform();
    PaintingUnitsStartup();
    Bitmap.SetPixelFormat(pf32bit);
    Bitmap.SetSize(240, 40);
    Canvas.SetCanvas(Bitmap.Canvas());
    Font.SetName("DejaVu Sans");
    Font.SetSize(8);
  }
  ~PainterScene() { PaintingUnitsShutdown(); }
};

// W and H must match the area of the painter run being compared and stay within the 240 x 40
// bitmap. The brush is created once, so only the fill is timed.
void FillAreaOnBitmap(benchmark::State& state, int W, int H) {
  PainterScene scene;
  HDC dc = scene.Bitmap.Canvas()->Handle();
  HBRUSH brush = CreateSolidBrush(RGB(200, 200, 200));
  const RECT r{0, 0, W, H};
  for (auto _ : state) {
    FillRect(dc, &r, brush);
    benchmark::ClobberMemory();
  }
  DeleteObject(brush);
}

void BM_FillRect100x20(benchmark::State& state) { FillAreaOnBitmap(state, 100, 20); }
void BM_FillRect200x20(benchmark::State& state) { FillAreaOnBitmap(state, 200, 20); }
void BM_FillRect75x23(benchmark::State& state) { FillAreaOnBitmap(state, 75, 23); }

void BM_Office2003Header100x20(benchmark::State& state) {
  PainterScene scene;
  const TRect r(0, 0, 100, 20);
  for (auto _ : state) {
    // The text rectangle is the header's own less 2 pixels at left and right, so "Signal" is laid
    // out in 96 of the 100 pixels.
    Office11LookAndFeelPainter()->DrawColumnHeader(&scene.Canvas, r, TRect(2, 0, 98, 20), TcxBorders{},
                                                   cxBordersAll, cxbsNormal, taLeftJustify, vaCenter, false, true,
                                                   "Signal", &scene.Font, clBtnText, clBtnFace, nullptr, false, false);
    benchmark::ClobberMemory();
  }
}

void BM_SoftwareGradient200x20(benchmark::State& state) {
  // Hides the GradientFill entry before the scene starts the painting units, so that the gradient
  // has to be drawn in software.
  platform::HideModuleEntry("msimg32.dll", "GradientFill");
  PainterScene scene;
  HDC dc = scene.Bitmap.Canvas()->Handle();
  for (auto _ : state) {
    PaintGradientRect(dc, TRect(0, 0, 200, 20), RGB(250, 250, 250), RGB(120, 140, 200), true);
    benchmark::ClobberMemory();
  }
  // Lifts the hiding again; benchmarks share one process, and a later one would otherwise run
  // without the entry too.
  platform::ResetModuleOverrides();
}

void BM_PushButton75x23(benchmark::State& state) {
  PainterScene scene;
  const TcxCustomLookAndFeelPainter* painters[] = {StandardLookAndFeelPainter(), FlatLookAndFeelPainter(),
                                                   UltraFlatLookAndFeelPainter(), Office11LookAndFeelPainter()};
  // The argument indexes the array directly, so the registered range has to stay within its four
  // entries: 0 is standard, 3 is Office11.
  const TcxCustomLookAndFeelPainter* p = painters[state.range(0)];
  // DrawPushButton takes no font argument, unlike the header call, so the font is put on the
  // canvas beforehand.
  scene.Canvas.AssignFont(&scene.Font);
  for (auto _ : state) {
    p->DrawPushButton(&scene.Canvas, TRect(0, 0, 75, 23), "OK", cxbsNormal, true, clDefault, clDefault, false, 0);
    benchmark::ClobberMemory();
  }
}

void BM_FillRect13x13(benchmark::State& state) { FillAreaOnBitmap(state, 13, 13); }

void BM_BitBlt13x13(benchmark::State& state) {
  PainterScene scene;
  TBitmap glyph;
  glyph.SetPixelFormat(pf32bit);
  glyph.SetSize(13, 13);
  HDC dc = scene.Bitmap.Canvas()->Handle(), src = glyph.Canvas()->Handle();
  for (auto _ : state) {
    // Copies to (20, 10), the same spot at which the radio button is drawn.
    BitBlt(dc, 20, 10, 13, 13, src, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
}

// The glyph of the painter's kind, drawn masked (clDefault) or on an opaque square.
void BM_RadioButton(benchmark::State& state) {
  PainterScene scene;
  const TcxCustomLookAndFeelPainter* painters[] = {StandardLookAndFeelPainter(), FlatLookAndFeelPainter(),
                                                   UltraFlatLookAndFeelPainter(), Office11LookAndFeelPainter()};
  const TcxCustomLookAndFeelPainter* p = painters[state.range(0)];
  // A second argument of 1 gives the opaque square, 0 the masked glyph.
  const TColor back = state.range(1) ? clBtnFace : clDefault;
  // Called once ahead of the loop, so that any work done on first use of the images is not timed.
  RadioButtonImages();
  for (auto _ : state) {
    p->DrawRadioButton(&scene.Canvas, 20, 10, cxbsNormal, true, false, back, false);
    benchmark::ClobberMemory();
  }
}

}  // namespace

// Benchmarks run in the order of registration, which puts a baseline beside the painter it is
// compared with.
BENCHMARK(BM_FillRect100x20);
BENCHMARK(BM_Office2003Header100x20);
BENCHMARK(BM_FillRect200x20);
BENCHMARK(BM_SoftwareGradient200x20);
BENCHMARK(BM_FillRect75x23);
BENCHMARK(BM_PushButton75x23)->DenseRange(0, 3);
BENCHMARK(BM_FillRect13x13);
BENCHMARK(BM_BitBlt13x13);
// The product gives 4 x 2 = 8 runs, one for each pairing of painter and background.
BENCHMARK(BM_RadioButton)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});
