// Skinned windows: a full repaint of a three-tab page control in the Foggy skin against the same
// control in the "Tabs" style; the non-client paint of an 800 x 600 window with a menu bar in the
// Foggy skin against the window system's classic frame of the same window; and a hot-tracking
// sweep of the mouse along the caption across its buttons.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/classes/Forms.h"
#include "platform/classes/Menus.h"
#include "platform/display/Display.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Clock.h"
#include "platform/system/Modules.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/foundation/gdiplus/GdiPlusApi.h"
#include "ui/foundation/painters/LookAndFeel.h"
#include "ui/foundation/gdiplus/PNGImage.h"
#include "ui/foundation/painters/PaintersUnit.h"
#include "ui/pages/PCStandardPainter.h"
#include "ui/pages/PageControl.h"
#include "ui/skins/PCSkinPainter.h"
#include "ui/skins/RegisteredSkins.h"
#include "ui/skins/SkinController.h"
#include "ui/skins/SkinWinController.h"

using namespace win;

namespace {

// Sets up a whole skinned application for each benchmark and times repaints of a page control,
// paints of a window's frame, and mouse tracking over a caption. The stage starts the graphics,
// skin, painter and control units in order of dependence and stops them in reverse. Skinned and
// plain runs share one function and differ by a flag, with checks before the timed loop that the
// intended look is in use. Windows are created after the stage and handle their posted messages
// through its Pump.
struct FormSkinStage {
  platform::ScopedVirtualClock clock;
  platform::ScopedModuleOverrides modules;
  FormSkinStage() {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(1280, 800));
    InitializeForms();
    Application->Initialize();
    platform::RegisterGdiPlusModule();
    GdiPlusUnitStartup();
    PNGImageUnitStartup();
    SkinUnitStartup();
    PaintingUnitsStartup();
    PCPaintersUnitStartup();
    RegisteredSkinsUnitStartup();
    PCSkinPainterUnitStartup();
    ControlsUnitStartup();
    FormSkinsUnitStartup();
    // Without the skin's data the skinned runs would time some other drawing, so the program stops
    // here.
    if (!FoggyPainter()->SkinPainterInfo()) std::abort();
  }
  // The benchmarks do not delete their forms, which Application owns. Waiting messages are handled
  // first, then the forms are finalized while the skin and painter units that their windows use
  // are still running.
  ~FormSkinStage() {
    Pump();
    FinalizeForms();
    FormSkinsUnitShutdown();
    ControlsUnitShutdown();
    PCSkinPainterUnitShutdown();
    RegisteredSkinsUnitShutdown();
    PCPaintersUnitShutdown();
    PaintingUnitsShutdown();
    SkinUnitShutdown();
    PNGImageUnitShutdown();
    GdiPlusUnitShutdown();
    platform::ResetDisplay();
  }
  // PeekMessage only looks, and ProcessMessages takes the messages out. The limit of 1,000 rounds
  // ends the loop even if a message stays in the queue or new ones keep arriving.
  static void Pump() {
    MSG m;
    for (int guard = 0; guard < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE); ++guard) Application->ProcessMessages();
  }
};

void PageControl(benchmark::State& state, bool Skin) {
  FormSkinStage stage;
  auto* form = new TForm(Application, 0);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 320, 180);
  form->Show();
  auto* control = new TcxPageControl(form);
  control->SetParent(form);
  control->SetBounds(10, 10, 290, 140);
  control->Font()->SetHeight(-11);
  if (Skin)
    control->LookAndFeel()->SetSkinName("Foggy");
  else
    control->SetStyle(1);
  for (const char* caption : {"Screens", "Signals", "Scenes"}) {
    auto* page = new TcxTabSheet(form);
    page->SetCaption(caption);
    page->SetPageControl(control);
  }
  // Carries out the painting still pending from the setup, so that the first timed iteration does
  // the same work as the later ones.
  control->Update();
  if (Skin && control->Painter()->PainterClass() != cxPCSkinStyle()) std::abort();
  for (auto _ : state) {
    // Invalidate marks the control as needing paint, and Update paints it at once. Without the
    // first call, Update would find nothing to draw.
    control->Invalidate();
    control->Update();
    benchmark::ClobberMemory();
  }
}

void BM_SkinPageControlThreeTabs(benchmark::State& state) { PageControl(state, true); }
void BM_TabsPageControlThreeTabs(benchmark::State& state) { PageControl(state, false); }

// An 800 x 600 window with a main menu; skinned by the controller when Skin is set.
TForm* MenuWindow(bool Skin) {
  // This form is never shown; it serves as the owner of the skin controller. The skin is chosen
  // before the menu window exists, so that window starts with the right look.
  auto* host = new TForm(Application, 0);
  auto* skins = new TdxSkinController(host);
  skins->SetSkinName(Skin ? "Foggy" : "");
  auto* form = new TForm(Application, 0);
  form->SetBorderStyle(bsSizeable);
  form->SetCaption("Video wall console");
  form->SetBounds(20, 20, 800, 600);
  auto* menu = new TMainMenu(form);
  for (const char* caption : {"&File", "&Screens", "&Signals", "&Help"}) {
    auto* item = new TMenuItem(form);
    item->SetCaption(caption);
    menu->Items()->Add(item);
  }
  form->SetMenu(menu);
  form->Show();
  FormSkinStage::Pump();
  // Checks both directions: a window left plain in the skinned run aborts, and so does a skinned
  // one in the classic run.
  if (IsSkinnedWindow(form->Handle()) != Skin) std::abort();
  return form;
}

void NonClient(benchmark::State& state, bool Skin) {
  FormSkinStage stage;
  TForm* form = MenuWindow(Skin);
  for (auto _ : state) {
    // SendMessage returns only after the window procedure has handled the paint, so the loop needs
    // no pumping.
    SendMessage(form->Handle(), WM_NCPAINT, 1, 0);
    benchmark::ClobberMemory();
  }
}

void BM_SkinnedNonClient800x600WithMenu(benchmark::State& state) { NonClient(state, true); }
void BM_ClassicNonClient800x600WithMenu(benchmark::State& state) { NonClient(state, false); }

// Forty mouse moves along the caption, across the minimize, maximize and close buttons and back.
void BM_SkinnedCaptionHotTrackingSweep(benchmark::State& state) {
  FormSkinStage stage;
  TForm* form = MenuWindow(true);
  RECT r{};
  // The rectangle is in screen coordinates, and one reading is enough because the window does not
  // move during the sweep.
  GetWindowRect(form->Handle(), &r);
  for (auto _ : state) {
    for (int i = 0; i < 40; ++i) {
      // Offsets go from 0 to 19 * 6 = 114 and back, with the far point used twice (i = 19 and i =
      // 20). With the right edge at 820, x runs from 700 to 814 and returns to 700.
      const int x = r.right - 120 + (i < 20 ? i : 39 - i) * 6;
      platform::Headless()->InjectMouseMove(x, r.top + 10);
      // Each move is handled before the next is injected, so all forty are tracked one by one.
      FormSkinStage::Pump();
    }
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_SkinPageControlThreeTabs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TabsPageControlThreeTabs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkinnedNonClient800x600WithMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClassicNonClient800x600WithMenu)->Unit(benchmark::kMicrosecond);
// One iteration is the whole sweep; divide by 40 for the cost of a single move.
BENCHMARK(BM_SkinnedCaptionHotTrackingSweep)->Unit(benchmark::kMicrosecond);
