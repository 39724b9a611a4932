// A three-band screen tip (header with a picture, description with a picture, footer) measured and
// painted as the hint window does it, against DrawText of the same three texts on the same canvas.
#include <benchmark/benchmark.h>

#include "platform/classes/Bitmap.h"
#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Clock.h"
#include "ui/bars/BarHintViewInfo.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPainters.h"
#include "ui/bars/BarUnit.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/foundation/painters/PaintersUnit.h"

using namespace win;

namespace {

// The stage builds one tip in a repository on a form, with pictures in two of its bands, and a
// bitmap to draw on. One benchmark creates the view information for that tip anew in each pass,
// has it calculate the layout and then paint it. The other draws the three texts at fixed places,
// taking only the band fonts from the repository. The difference therefore covers layout, pictures
// and background as well as text.
constexpr const char* kHeader = "Save scene (Ctrl+S)";
// Shared by the tip and the baseline, so both draw the same words; the footer text is shared in
// the same way.
constexpr const char* kDescription = "Writes the windows of the wall and their sources into the scene slot chosen.";
constexpr const char* kFooter = "Press F1 for more help.";

struct ScreenTipStage {
  platform::ScopedVirtualClock clock;
  TForm* form = nullptr;
  TdxBarManager* manager = nullptr;
  TdxBarStandardPainter painter;
  TdxBarScreenTipRepository* repository = nullptr;
  TdxBarScreenTip* tip = nullptr;
  TBitmap small, large, target;

  ScreenTipStage() {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(1200, 900));
    InitializeForms();
    Application->Initialize();
    PaintingUnitsStartup();
    ControlsUnitStartup();
    BarUnitStartup();
    Application->CreateForm(form);
    manager = new TdxBarManager(form);
    repository = new TdxBarScreenTipRepository(form);
    repository->SetName("Tips");
    tip = repository->Items()->Add();
    for (TBitmap* b : {&small, &large}) {
      b->SetPixelFormat(pf24bit);
      b->Canvas()->Brush()->SetColor(clTeal);
    }
    // Both pictures get their size and colour before SetGlyph passes them to the bands below.
    small.SetSize(16, 16);
    small.Canvas()->FillRect(RECT{0, 0, 16, 16});
    large.SetSize(120, 80);
    large.Canvas()->FillRect(RECT{0, 0, 120, 80});
    tip->Header()->SetText("Save scene");
    tip->Header()->SetGlyph(&small);
    tip->Description()->SetText(kDescription);
    tip->Description()->SetGlyph(&large);
    tip->Footer()->SetText(kFooter);
    target.SetPixelFormat(pf32bit);
    // Holds all of the baseline's rectangles, which reach x = 312 and y = 160 at most.
    target.SetSize(400, 200);
  }
  ~ScreenTipStage() {
    // Takes the manager and the repository, which it owns, along with it, while the units they use
    // are still running.
    TObject::Free(form);
    BarUnitShutdown();
    ControlsUnitShutdown();
    PaintingUnitsShutdown();
    FinalizeForms();
    platform::ResetDisplay();
  }
};

void BM_ScreenTipCalculateAndPaint(benchmark::State& state) {
  ScreenTipStage s;
  for (auto _ : state) {
    // Created inside the loop, so no layout is carried over from the pass before. The shortcut is
    // passed apart from the header's own text, "Save scene"; kHeader holds the two already joined
    // for the baseline.
    TdxBarScreenTipViewInfo info(s.tip, " (Ctrl+S)", "", &s.painter, s.manager);
    // Must come before PaintHint, which paints what was measured here.
    info.Calculate(s.target.Canvas());
    info.PaintHint(s.target.Canvas());
    benchmark::ClobberMemory();
  }
}

void BM_ScreenTipDrawTextBaseline(benchmark::State& state) {
  ScreenTipStage s;
  TCanvas* canvas = s.target.Canvas();
  for (auto _ : state) {
    HDC dc = canvas->Handle();
    SetBkMode(dc, TRANSPARENT);
    // Fixed rectangles, so the baseline spends no time on measuring. The description gets 182 x 84
    // pixels and wraps within them.
    RECT header{28, 6, 312, 30}, description{122, 36, 304, 120}, footer{28, 140, 312, 160};
    canvas->Font()->Assign(s.repository->BandFont(stbHeader));
    // DrawText works on the raw DC and goes past the canvas, so the canvas must first select the
    // font just assigned. Without this the text could come out in the font of the band before. The
    // same step is needed after each change of font below.
    canvas->RequiredState(TCanvasState{csHandleValid, csFontValid});
    // DT_WORDBREAK wraps the text at the rectangle's width, and DT_EDITCONTROL leaves out a last
    // line that would be only partly visible.
    DrawText(dc, kHeader, -1, &header, DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    canvas->Font()->Assign(s.repository->BandFont(stbDescription));
    canvas->RequiredState(TCanvasState{csHandleValid, csFontValid});
    DrawText(dc, kDescription, -1, &description, DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    canvas->Font()->Assign(s.repository->BandFont(stbFooter));
    canvas->RequiredState(TCanvasState{csHandleValid, csFontValid});
    DrawText(dc, kFooter, -1, &footer, DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_ScreenTipDrawTextBaseline);
BENCHMARK(BM_ScreenTipCalculateAndPaint);
