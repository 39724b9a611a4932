// One clock tick of the consoles' status bar (a Text write, the full Recalculate and the paint of
// the 1000 px bar through its window), against filling the bar and drawing its three texts with
// DrawText on a bitmap, in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/classes/Bitmap.h"
#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Clock.h"
#include "ui/foundation/painters/PaintersUnit.h"
#include "ui/pages/StatusBar.h"
#include "ui/pages/StatusBarPanelStyles.h"

using namespace win;

namespace {

// Compares updating a real status bar in a window with drawing the same picture by hand.
// StatusBarStage supplies the headless display, the forms and the painting units to both runs. The
// baseline fills and writes to a bitmap, whereas the tick run changes one panel's text and has the
// bar repaint within the same pass. Both use the strings in kTexts and a font height of -11, so
// the text work is alike.
struct StatusBarStage {
  platform::ScopedVirtualClock clock;
  StatusBarStage() {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(1200, 200));
    InitializeForms();
    Application->Initialize();
    PaintingUnitsStartup();
  }
  ~StatusBarStage() {
    // Forms are finalised while the painting units are still up, and the display goes last.
    FinalizeForms();
    PaintingUnitsShutdown();
    platform::ResetDisplay();
  }
};

const char* const kTexts[] = {"Link: COM1 open", "User: operator", "2026-12-10 20:30:00"};

void BM_FillAndDrawTextBaseline(benchmark::State& state) {
  StatusBarStage stage;
  TBitmap target;
  target.SetPixelFormat(pf32bit);
  target.SetSize(1000, 20);
  HDC dc = target.Canvas()->Handle();
  // A negative height asks for a character height of 11 pixels rather than a cell height.
  HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  HGDIOBJ old = SelectObject(dc, font);
  HBRUSH brush = GetSysColorBrush(COLOR_BTNFACE);
  SetBkMode(dc, TRANSPARENT);
  const RECT bar{0, 0, 1000, 20};
  const RECT cells[] = {{3, 3, 199, 19}, {207, 3, 403, 19}, {411, 3, 997, 19}};
  const UINT align[] = {DT_LEFT, DT_LEFT, DT_RIGHT};
  for (auto _ : state) {
    FillRect(dc, &bar, brush);
    for (int i = 0; i < 3; ++i) {
      // DrawText takes a writable rectangle, so each call works on a copy and the cell table stays
      // constant.
      RECT r = cells[i];
      DrawText(dc, kTexts[i], -1, &r, align[i] | DT_VCENTER | DT_SINGLELINE);
    }
    benchmark::ClobberMemory();
  }
  // The old font goes back first, because a font must not be deleted while it is selected into a
  // DC.
  SelectObject(dc, old);
  DeleteObject(font);
}

void BM_StatusBarClockTick(benchmark::State& state) {
  StatusBarStage stage;
  auto* form = new TForm(Application, 0);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 1000, 60);
  form->Show();
  auto* bar = new TdxStatusBar(form);
  bar->Font()->SetHeight(-11);
  bar->SetParent(form);
  const int widths[] = {200, 200, 428};
  for (int i = 0; i < 3; ++i) {
    TdxStatusBarPanel* panel = bar->Panels()->Add();
    panel->SetWidth(widths[i]);
    panel->SetText(kTexts[i]);
  }
  // Matches the DT_RIGHT of the baseline's third cell.
  bar->Panels()->PanelAt(2)->PanelStyle()->SetAlignment(taRightJustify);
  // Gets the first paint done before timing starts.
  bar->Update();
  int second = 0;
  for (auto _ : state) {
    // Seconds run from 10 to 59 and wrap: second = 49 gives 59 and 50 gives 10. The text therefore
    // keeps its length but differs from the one before on every pass, so each write is a real
    // change.
    bar->Panels()->PanelAt(2)->SetText("2026-12-10 20:30:" + std::to_string(10 + second++ % 50));
    // Makes the bar paint now, so the repaint falls inside the pass that caused it.
    bar->Update();
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_FillAndDrawTextBaseline);
BENCHMARK(BM_StatusBarClockTick);
