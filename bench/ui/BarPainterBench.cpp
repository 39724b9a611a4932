// A toolbar of 12 buttons with glyphs and captions and a 50-item menu, painted by the base,
// Standard and Flat bar painters through bar-window and item-control stand-ins, against filling
// the same areas and drawing the same texts with FillRect and DrawText, in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Bitmap.h"
#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Clock.h"
#include "bench/ui/BarBenchItem.h"
#include "ui/bars/BarDrawing.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPainters.h"
#include "ui/bars/BarUnit.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/foundation/painters/PaintersUnit.h"

using namespace win;

namespace {

// The painters are called directly on a memory bitmap, so no window is shown and no messages are
// handled. One bar class stands for both the toolbar and the menu, with a flag fixed at
// construction telling which. The stage owns the bars, the items and the target; each benchmark
// prepares its captions or draw parameters once, then only draws in the timed loop. All of them
// draw into the stage's one DC, which already has the manager's font selected.
class TBenchBar : public TdxBarControl {
  VW_CLASS(TBenchBar, TdxBarControl)
 public:
  TBenchBar(TdxBarManager* AManager, bool AMenu) : TdxBarControl(AManager), FMenu(AMenu) {}
  bool IsMenu() const override { return FMenu; }

 private:
  bool FMenu;
};

struct PainterStage {
  platform::ScopedVirtualClock clock;
  TForm* form = nullptr;
  TdxBarManager* manager = nullptr;
  std::unique_ptr<TBenchBar> toolbar, menu;
  TBitmap glyph, target;
  // Held by pointer, so the addresses that Item() returns stay valid when the vector grows.
  std::vector<std::unique_ptr<TBenchItem>> items;
  HDC dc = nullptr;

  PainterStage() {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(1200, 900));
    InitializeForms();
    Application->Initialize();
    PaintingUnitsStartup();
    ControlsUnitStartup();
    BarUnitStartup();
    Application->CreateForm(form);
    manager = new TdxBarManager(form);
    toolbar = std::make_unique<TBenchBar>(manager, false);
    menu = std::make_unique<TBenchBar>(manager, true);
    glyph.SetPixelFormat(pf24bit);
    glyph.SetSize(16, 16);
    glyph.Canvas()->Brush()->SetColor(clNavy);
    glyph.Canvas()->FillRect(RECT{2, 2, 14, 14});
    target.SetPixelFormat(pf32bit);
    // Large enough for everything drawn: the toolbar is 12 * 70 = 840 wide, and the last menu row
    // ends at 30 + 50 * 22 = 1130, within the 1150 here.
    target.SetSize(1000, 50 * 23);
    // Fetched once, after the format and size are set, and used by both benchmarks for all their
    // drawing.
    dc = target.Canvas()->Handle();
    // The baseline selects no font itself and relies on this one for its DrawText calls.
    SelectObject(dc, manager->Font()->Handle());
  }
  ~PainterStage() {
    // Items were built on the bars, and the bars on the manager that the form owns, so they are
    // released in that order before the form. The units stop only after that, in the reverse of
    // their start.
    items.clear();
    toolbar.reset();
    menu.reset();
    TObject::Free(form);
    BarUnitShutdown();
    ControlsUnitShutdown();
    PaintingUnitsShutdown();
    FinalizeForms();
    platform::ResetDisplay();
  }
  // Makes an item for the bar, with the shared glyph, and keeps it. The caller gets a plain
  // pointer that is valid until the stage is destroyed.
  TBenchItem* Item(TCustomdxBarControl* Bar) {
    items.push_back(std::make_unique<TBenchItem>(Bar, &glyph));
    return items.back().get();
  }
};

const int kButtonWidth = 70;

// Expects at least 12 entries in Buttons and 50 in Rows, since they are indexed without a check.
// The toolbar takes the top 24 pixels and the menu starts at 30, so the two do not overlap. Button
// 3, for example, lies from x = 210 to 280.
void PaintToolbarAndMenu(TdxBarPainter& P, PainterStage& S,
                         std::vector<std::unique_ptr<TdxBarButtonLikeControlDrawParams>>& Buttons,
                         std::vector<std::unique_ptr<TdxBarButtonLikeControlDrawParams>>& Rows) {
  const TRect bar(0, 0, 12 * kButtonWidth, 24);
  P.FillBarBackground(S.toolbar.get(), S.dc, bar, bar, P.ToolbarBrush(S.manager), clNone);
  for (int i = 0; i < 12; ++i)
    P.PaintButtonItem(*Buttons[i], S.dc, {i * kButtonWidth, 1, (i + 1) * kButtonWidth, 23});
  // Rows are 22 high and touch each other: row 0 covers 30 to 52, row 49 covers 1108 to 1130.
  for (int i = 0; i < 50; ++i) P.PaintButtonItem(*Rows[i], S.dc, {0, 30 + i * 22, 240, 30 + (i + 1) * 22});
}

template <class Painter>
void BM_PaintToolbarAndMenu(benchmark::State& state) {
  PainterStage s;
  Painter painter;
  // Declared after the stage and so destroyed before it, while the items the parameters were built
  // from still exist.
  std::vector<std::unique_ptr<TdxBarButtonLikeControlDrawParams>> buttons, rows;
  for (int i = 0; i < 12; ++i) {
    buttons.push_back(std::make_unique<TdxBarButtonLikeControlDrawParams>(s.Item(s.toolbar.get())));
    buttons.back()->Caption = "Scene " + std::to_string(i + 1);
    // One button, the fourth, is painted as selected, so each pass covers both states; the menu
    // does the same with its eighth row.
    buttons.back()->IsSelected = i == 3;
  }
  for (int i = 0; i < 50; ++i) {
    rows.push_back(std::make_unique<TdxBarButtonLikeControlDrawParams>(s.Item(s.menu.get())));
    rows.back()->PaintType = pmMenu;
    rows.back()->Caption = "Recall scene " + std::to_string(i + 1);
    // Only the first nine rows have a shortcut text, Ctrl+1 to Ctrl+9; the other 41 have an empty
    // one.
    rows.back()->ShortCut = i < 9 ? "Ctrl+" + std::to_string(i + 1) : "";
    rows.back()->IsSelected = i == 7;
  }
  for (auto _ : state) {
    PaintToolbarAndMenu(painter, s, buttons, rows);
    benchmark::ClobberMemory();
  }
}

void BM_FillRectAndDrawTextBaseline(benchmark::State& state) {
  PainterStage s;
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  SetBkMode(s.dc, TRANSPARENT);
  // Built before the loop, so that putting the strings together is not timed.
  std::vector<std::string> buttons, rows;
  for (int i = 0; i < 12; ++i) buttons.push_back("Scene " + std::to_string(i + 1));
  for (int i = 0; i < 50; ++i) rows.push_back("Recall scene " + std::to_string(i + 1));
  for (auto _ : state) {
    const RECT bar{0, 0, 12 * kButtonWidth, 24};
    FillRect(s.dc, &bar, face);
    for (int i = 0; i < 12; ++i) {
      // Text starts 23 pixels into the button, so button 1 gets x = 93 to 140. Buttons need no
      // fill of their own, as the whole bar was filled just above.
      RECT r{i * kButtonWidth + 23, 1, (i + 1) * kButtonWidth, 23};
      DrawText(s.dc, buttons[i].c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER);
    }
    for (int i = 0; i < 50; ++i) {
      RECT r{0, 30 + i * 22, 240, 30 + (i + 1) * 22};
      FillRect(s.dc, &r, face);
      // Moved only after the fill, so the row is filled over its full width of 240 and just the
      // text is indented.
      r.left += 22;
      DrawText(s.dc, rows[i].c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER);
    }
    benchmark::ClobberMemory();
  }
}

}  // namespace

// Benchmarks run in the order they are registered, so the baseline is reported first.
BENCHMARK(BM_FillRectAndDrawTextBaseline);
BENCHMARK_TEMPLATE(BM_PaintToolbarAndMenu, TdxBarPainter);
BENCHMARK_TEMPLATE(BM_PaintToolbarAndMenu, TdxBarStandardPainter);
BENCHMARK_TEMPLATE(BM_PaintToolbarAndMenu, TdxBarFlatPainter);
