// The editors' painting: 10^5 small fills in 8 colours through the solid-brush cache against making
// and deleting a brush for each; and the layout and paint of a 200 x 24 editor with three buttons
// against a FillRect and a DrawText of the same area.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/classes/Bitmap.h"
#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Clock.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/controls/EditProperties.h"
#include "ui/controls/EditStyle.h"
#include "ui/controls/EditUtils.h"
#include "ui/controls/EditViewData.h"
#include "ui/controls/EditViewInfo.h"

using namespace win;

namespace {

// Compares two ways to get a brush for many small fills, and an editor's layout and paint with
// bare GDI calls over the same area. Each benchmark has its own stage, whose bitmap receives the
// drawing without a form or a window. The two fill loops differ only in where the brush comes
// from. In the editor loop, view data made from the properties and the style computes a layout
// into the view info, which then paints itself.
constexpr int kFills = 100000;
constexpr COLORREF kColors[8] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),   RGB(10, 20, 30),
                                 RGB(200, 200, 0), RGB(0, 200, 200), RGB(128, 64, 32), RGB(1, 2, 3)};

struct EditPaintStage {
  platform::ScopedVirtualClock clock;
  TBitmap target;
  EditPaintStage() {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(1024, 768));
    InitializeForms();
    Application->Initialize();
    ControlsUnitStartup();
    target.SetPixelFormat(pf32bit);
    target.SetSize(200, 24);
  }
  // The units go down in the reverse order of their start, and the display goes last. Objects a
  // benchmark declares after its stage are destroyed before this runs.
  ~EditPaintStage() {
    ControlsUnitShutdown();
    FinalizeForms();
    platform::ResetDisplay();
  }
};

void BM_FillsThroughTheBrushCache(benchmark::State& state) {
  EditPaintStage stage;
  HDC dc = stage.target.Canvas()->Handle();
  const RECT r{2, 2, 18, 18};
  for (auto _ : state) {
    // The low three bits of i step through the eight colours, so each is used 100,000 / 8 = 12,500
    // times an iteration. The brush belongs to the cache and must not be deleted here.
    for (int i = 0; i < kFills; ++i) FillRect(dc, &r, CachedSolidBrush(static_cast<TColor>(kColors[i & 7])));
    benchmark::ClobberMemory();
  }
}

void BM_FillsWithABrushEach(benchmark::State& state) {
  EditPaintStage stage;
  HDC dc = stage.target.Canvas()->Handle();
  const RECT r{2, 2, 18, 18};
  for (auto _ : state) {
    for (int i = 0; i < kFills; ++i) {
      HBRUSH brush = CreateSolidBrush(kColors[i & 7]);
      FillRect(dc, &r, brush);
      // FillRect does not leave the brush selected in the DC, so it can be deleted straight after
      // the fill.
      DeleteObject(brush);
    }
    benchmark::ClobberMemory();
  }
}

void BM_EditorLayoutAndPaint(benchmark::State& state) {
  EditPaintStage stage;
  TcxCustomEditProperties properties(nullptr);
  for (TcxEditButtonKind kind : {TcxEditButtonKind::bkText, TcxEditButtonKind::bkEllipsis, TcxEditButtonKind::bkDown}) {
    TcxEditButton* b = properties.Buttons()->AddButton();
    b->SetKind(kind);
    b->SetCaption("Go");
  }
  TcxEditStyle style(nullptr, nullptr, csiNormal);
  style.SetEditBorderStyle(ebsSingle);
  style.SetTransparentBorder(false);
  TcxCanvas canvas(stage.target.Canvas());
  TcxCustomEditViewInfo viewInfo;
  for (auto _ : state) {
    // The view data is made and freed in every iteration, so its cost is part of the result, while
    // the view info is reused from one iteration to the next.
    std::unique_ptr<TcxCustomEditViewData> data(properties.CreateViewData(&style, false));
    // The mouse point (-1, -1) lies outside the bounds, so no button is laid out as being under
    // the mouse. This call must come before the paint, which draws what it stored in the view
    // info.
    data->CalculateLayout(&canvas, TRect(0, 0, 200, 24), TPoint(-1, -1), 0, TShiftState(), &viewInfo, false);
    viewInfo.PaintWithHandler(&canvas);
    benchmark::ClobberMemory();
  }
}

void BM_EditorAreaFillRectAndDrawText(benchmark::State& state) {
  EditPaintStage stage;
  HDC dc = stage.target.Canvas()->Handle();
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
  for (auto _ : state) {
    RECT r{0, 0, 200, 24};
    FillRect(dc, &r, brush);
    DrawText(dc, "Go", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    benchmark::ClobberMemory();
  }
  DeleteObject(brush);
}

}  // namespace

// An iteration is 100,000 fills, so 1 ms in the report means 10 ns a fill.
BENCHMARK(BM_FillsThroughTheBrushCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillsWithABrushEach)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorLayoutAndPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorAreaFillRectAndDrawText)->Unit(benchmark::kMicrosecond);
