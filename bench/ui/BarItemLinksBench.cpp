// Offering a shortcut that nothing takes to a main menu of 10 sub-menus of 50 items each, against a
// loop over the same 500 items' shortcut fields.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/ui/BarBenchForm.h"
#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/Bars.h"

using barbench::TBenchForm;

namespace {

// Both benchmarks build the same tree: a form owns the manager, the sub-menus and the buttons, one
// bar's links hold the sub-menus, and each sub-menu's links hold its buttons. The stage also lists
// the buttons in a flat vector, so one loop goes down from the bar through the links while the
// other reads the buttons directly. The stage is built before the timed loop starts, so only the
// search is measured.
constexpr int kMenus = 10;
constexpr int kItemsPerMenu = 50;

// A sub-menu with links of its own, as the sub-item unit gives them.
class TBenchSubMenu : public TdxBarSubItem {
  VW_CLASS(TBenchSubMenu, TdxBarSubItem)
 public:
  TBenchSubMenu(TComponent* AOwner, TdxBarManager* AManager)
      : TdxBarSubItem(AOwner), FLinks(new TdxBarSubMenuControlItemLinks(AManager, this)) {}
  // The links belong to this object alone. They are deleted here, before the base destructor runs,
  // because they were built with a pointer back to this sub-item.
  ~TBenchSubMenu() override { delete FLinks; }
  TdxBarItemLinks* ItemLinks() const override { return FLinks; }

 private:
  TdxBarSubMenuControlItemLinks* FLinks;
};

struct MainMenuStage {
  MainMenuStage() {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(1024, 768));
    InitializeForms();
    Application->Initialize();
    BarUnitStartup();
    Application->CreateForm(Form);
    Manager = new TdxBarManager(Form);
    MainMenu = Manager->Bars()->Add();
    for (int m = 0; m < kMenus; ++m) {
      auto* menu = new TBenchSubMenu(Form, Manager);
      MainMenu->ItemLinks()->AddItem(menu);
      for (int i = 0; i < kItemsPerMenu; ++i) {
        auto* button = new TdxBarButton(Form);
        // The index stays below bit 0x4000, so all 500 values differ: the last button (m = 9, i =
        // 49) gets 0x4000 | 499 = 0x41F3.
        button->SetShortCut(static_cast<TShortCut>(0x4000 | (m * kItemsPerMenu + i)));
        menu->ItemLinks()->AddItem(button);
        Buttons.push_back(button);
      }
    }
  }
  // The form goes first, while the bar unit its components use is still running; the rest undoes
  // the constructor in reverse.
  ~MainMenuStage() {
    TObject::Free(Form);
    BarUnitShutdown();
    FinalizeForms();
    platform::ResetDisplay();
  }
  TBenchForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBar* MainMenu = nullptr;
  std::vector<TdxBarButton*> Buttons;
};

// Bit 0x2000 is set in no button's value (they run from 0x4000 to 0x41F3), so this one, 0x6051,
// matches none of them and the search cannot end early on a hit.
constexpr TShortCut kUnbound = 0x6000 | 'Q';

void BM_OfferUnboundShortCutToMainMenu(benchmark::State& state) {
  MainMenuStage stage;
  for (auto _ : state) benchmark::DoNotOptimize(stage.MainMenu->ItemLinks()->OfferShortCut(kUnbound));
}
BENCHMARK(BM_OfferUnboundShortCutToMainMenu)->Unit(benchmark::kMicrosecond);

void BM_LoopOverShortCutFields(benchmark::State& state) {
  MainMenuStage stage;
  for (auto _ : state) {
    bool found = false;
    // The |= has no early exit, so each pass reads all 500 fields.
    for (TdxBarButton* button : stage.Buttons) found |= button->ShortCut() == kUnbound;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_LoopOverShortCutFields)->Unit(benchmark::kMicrosecond);

}  // namespace
