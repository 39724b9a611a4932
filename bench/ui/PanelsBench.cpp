// The framed controls against what they stand on: gradients against a plain fill of the same
// area, a marquee step against drawing its text and copying it, and the picture dialogs' 252
// swatches against as many of the class library's panels.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Forms.h"
#include "platform/classes/Graphics.h"
#include "platform/display/Display.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Clock.h"
#include "ui/panels/Gradients.h"
#include "ui/panels/Panel.h"
#include "ui/panels/StatusPane.h"

using namespace win;

namespace {

// Times panel drawing in two settings. DibTarget gives the gradient and fill runs a bare 32-bit
// memory surface with no window system behind it, while PanelsStage brings up a headless display
// and one shown form for the marquee and the swatches. The helpers Gradient, Fill and Swatches
// hold the loops, and the thin BM_ functions choose sizes, directions or the panel class, so that
// both sides of a comparison run the same code around the measured call.
struct DibTarget {
  HDC dc;
  HBITMAP bitmap;
  TCanvas canvas;
  DibTarget(int w, int h) {
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = w;
    // A negative height makes the bitmap top-down, with row 0 at the top.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, bitmap);
    canvas.SetHandle(dc);
  }
  ~DibTarget() {
    // The canvas lets go of the DC before it is deleted, and the DC goes before the bitmap,
    // because a bitmap cannot be deleted while it is selected into a DC.
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
};

void Gradient(benchmark::State& state, int w, int h, TGradientDirection d) {
  DibTarget t(w, h);
  for (auto _ : state) {
    rz::PaintGradientBands(&t.canvas, RECT{0, 0, w, h}, d, static_cast<TColor>(RGB(255, 255, 255)),
                           static_cast<TColor>(RGB(190, 186, 176)), 1);
    benchmark::ClobberMemory();
  }
}

void Fill(benchmark::State& state, int w, int h) {
  DibTarget t(w, h);
  t.canvas.Brush()->SetColor(clBtnFace);
  for (auto _ : state) {
    t.canvas.FillRect(RECT{0, 0, w, h});
    benchmark::ClobberMemory();
  }
}

void BM_GradientButtonFace(benchmark::State& s) { Gradient(s, 75, 25, gdHorizontalEnd); }
void BM_FillButtonFace(benchmark::State& s) { Fill(s, 75, 25); }
void BM_GradientDiagonal800x300(benchmark::State& s) { Gradient(s, 800, 300, gdDiagonalDown); }
void BM_Fill800x300(benchmark::State& s) { Fill(s, 800, 300); }

// A headless screen with one form shown.
struct PanelsStage {
  // As the first member, the virtual clock is in place before the constructor body runs and
  // outlasts the destructor body, so the form lives wholly under it.
  platform::ScopedVirtualClock clock;
  TForm* form = nullptr;
  PanelsStage(int w, int h) {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(1024, 768));
    InitializeForms();
    Application->Initialize();
    form = new TForm(Application, 0);
    form->SetBorderStyle(bsNone);
    form->SetBounds(10, 10, w, h);
    form->Show();
    form->Update();
  }
  ~PanelsStage() {
    // The form goes first, while the forms unit and the display still exist; the teardown runs in
    // the reverse order of the constructor.
    delete form;
    FinalizeForms();
    platform::ResetDisplay();
  }
};

const char* const kSubtitle = "欢迎光临 Welcome to the video wall";

void BM_MarqueeTick48pt(benchmark::State& state) {
  PanelsStage stage(585, 129);
  auto* m = new TRzMarqueeStatus(stage.form);
  m->SetParent(stage.form);
  m->SetAlign(alClient);
  m->SetFrameStyle(fsNone);
  m->SetBorderWidth(0);
  m->SetTransparent(false);
  m->Font()->SetSize(48);
  m->SetScrollSize(3);
  m->SetCaption(kSubtitle);
  // Paints the first frame now, so that the loop times only steps.
  stage.form->Update();
  // Calls the tick handler directly, so the rate does not depend on a timer firing.
  for (auto _ : state) m->ScrollTick(nullptr);
}

// The same area drawn the plain way: the text on a bitmap, the bitmap onto the form.
void BM_TextOutAndBitBlt(benchmark::State& state) {
  PanelsStage stage(585, 129);
  TBitmap bitmap;
  bitmap.SetSize(583, 127);
  TCanvas* c = bitmap.Canvas();
  c->Font()->SetSize(48);
  c->Brush()->SetColor(clBtnFace);
  int x = 585;
  for (auto _ : state) {
    c->FillRect(RECT{0, 0, 583, 127});
    c->TextOut(x, 20, kSubtitle);
    // Moves 3 pixels a pass, like the marquee's scroll size. From 585 the text reaches -900 after
    // 495 steps, and the next pass starts at 585 again.
    x = x > -900 ? x - 3 : 585;
    HDC dc = GetDC(stage.form->Handle());
    // The 583 x 127 bitmap lands one pixel in from each edge of the 585 x 129 form.
    BitBlt(dc, 1, 1, 583, 127, c->Handle(), 0, 0, SRCCOPY);
    ReleaseDC(stage.form->Handle(), dc);
  }
}

template <class Panel>
void Swatches(benchmark::State& state) {
  PanelsStage stage(600, 130);
  for (auto _ : state) {
    std::vector<Panel*> panels;
    panels.reserve(252);
    for (int i = 0; i < 252; ++i) {
      auto* p = new Panel(stage.form);
      p->SetParent(stage.form);
      p->SetColor(static_cast<TColor>(RGB(i, 255 - i, 128)));
      // Lays out 36 columns by 7 rows at a 16 pixel pitch, leaving a 1 pixel gap. The last swatch,
      // i = 251, is at column 35, row 6, so at (564, 100), and still fits the 600 x 130 form.
      p->SetBounds(4 + (i % 36) * 16, 4 + (i / 36) * 16, 15, 15);
      panels.push_back(p);
    }
    // Forces the pending paint inside the pass; without it the panels would be deleted before they
    // were drawn.
    stage.form->Update();
    // Deletion is timed as well, and it empties the form so that the next pass starts from the
    // same state.
    for (Panel* p : panels) delete p;
  }
  // Adds a rate per swatch to the time per pass of 252.
  state.SetItemsProcessed(state.iterations() * 252);
}

void BM_Create252Swatches(benchmark::State& state) { Swatches<TRzPanel>(state); }
void BM_Create252ClassLibraryPanels(benchmark::State& state) { Swatches<TPanel>(state); }

}  // namespace

BENCHMARK(BM_MarqueeTick48pt);
BENCHMARK(BM_TextOutAndBitBlt);
BENCHMARK(BM_Create252Swatches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Create252ClassLibraryPanels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradientButtonFace);
BENCHMARK(BM_FillButtonFace);
BENCHMARK(BM_GradientDiagonal800x300);
BENCHMARK(BM_Fill800x300);
