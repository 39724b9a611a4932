// A 100 x 25 push button with its caption through the Foggy skin's painter, against the
// Office-2003 painter's button and a FillRect plus DrawText of the same area, in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/classes/Bitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Modules.h"
#include "platform/win/Startup.h"
#include "ui/foundation/gdiplus/GdiPlusApi.h"
#include "ui/foundation/gdiplus/PNGImage.h"
#include "ui/foundation/painters/PaintersUnit.h"
#include "ui/skins/RegisteredSkins.h"

using namespace win;

namespace {

// Times one captioned button drawn by two painters and by plain GDI calls, all on the same kind of
// memory bitmap. SkinPainterScene starts the units in dependency order, from the platform and GDI+
// through skins and painters to the registered skins, and stops the units in reverse. Button holds
// the loop shared by both painters, so that only the painter passed in differs between those runs.
struct SkinPainterScene {
  TBitmap Bitmap;
  TcxCanvas Canvas{nullptr};
  TFont Font;
  SkinPainterScene() {
    platform::StartPlatform();
    platform::RegisterGdiPlusModule();
    GdiPlusUnitStartup();
    PNGImageUnitStartup();
    SkinUnitStartup();
    PaintingUnitsStartup();
    RegisteredSkinsUnitStartup();
    // Stops the program if the Foggy painter has no skin data, since its timings would then not be
    // those of a skinned button.
    if (!FoggyPainter()->SkinPainterInfo()) std::abort();
    Bitmap.SetPixelFormat(pf32bit);
    Bitmap.SetSize(120, 40);
    Canvas.SetCanvas(Bitmap.Canvas());
    Font.SetName("DejaVu Sans");
    Font.SetSize(8);
    // The button call has no font argument, so the caption's font is set on the canvas once,
    // outside the timing.
    Canvas.AssignFont(&Font);
  }
  ~SkinPainterScene() {
    RegisteredSkinsUnitShutdown();
    PaintingUnitsShutdown();
    SkinUnitShutdown();
    PNGImageUnitShutdown();
    GdiPlusUnitShutdown();
  }
};

void Button(benchmark::State& state, const TcxCustomLookAndFeelPainter* Painter) {
  SkinPainterScene scene;
  const TRect r(0, 0, 100, 25);
  for (auto _ : state) {
    Painter->DrawPushButton(&scene.Canvas, r, "Splice", cxbsNormal, true, clDefault, clDefault, false, 0);
    benchmark::ClobberMemory();
  }
}

void BM_SkinPushButton100x25(benchmark::State& state) { Button(state, FoggyPainter()); }
void BM_Office2003PushButton100x25(benchmark::State& state) { Button(state, Office11LookAndFeelPainter()); }

void BM_FillRectAndDrawText100x25(benchmark::State& state) {
  SkinPainterScene scene;
  HDC dc = scene.Bitmap.Canvas()->Handle();
  HBRUSH brush = CreateSolidBrush(RGB(200, 200, 200));
  RECT r{0, 0, 100, 25};
  // Keeps DrawText from painting a background box over the fill.
  SetBkMode(dc, TRANSPARENT);
  for (auto _ : state) {
    FillRect(dc, &r, brush);
    // The -1 makes DrawText find the end of the string itself, and DT_VCENTER takes effect only
    // together with DT_SINGLELINE.
    DrawText(dc, "Splice", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    benchmark::ClobberMemory();
  }
  DeleteObject(brush);
}

}  // namespace

BENCHMARK(BM_SkinPushButton100x25);
BENCHMARK(BM_Office2003PushButton100x25);
BENCHMARK(BM_FillRectAndDrawText100x25);
