// Sorting 200 item categories holding 5000 items, where every swap of two names moves the items of
// both categories, against sorting the same 200 names in a plain string list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "bench/ui/BarBenchForm.h"
#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarUnit.h"

using barbench::TBenchForm;

namespace {

// With 5000 items dealt over 200 categories, each category holds 25, so one swap of two names
// concerns 50 items.
constexpr int kCategories = 200;
constexpr int kCategorizedItems = 5000;

class TCategorizedItem : public TdxBarItem {
  VW_CLASS(TCategorizedItem, TdxBarItem)
 public:
  // The item enters itself in the manager's list, so creating it is enough to register it. AOwner
  // is the form, which therefore frees the item; the stage keeps bare pointers only.
  TCategorizedItem(TComponent* AOwner, TdxBarManager* AManager) : TdxBarItem(AOwner) {
    SetBarManagerReference(AManager);
    AManager->AddItem(this);
  }
};

// The seed is fixed, so both benchmarks sort the same names from the same starting order.
// Numbering from 1000 to 1199 keeps four digits in every name, so text order and number order
// agree.
std::vector<String> ShuffledNames() {
  std::vector<String> names;
  for (int i = 0; i < kCategories; ++i) names.push_back("Category" + std::to_string(1000 + i));
  std::shuffle(names.begin(), names.end(), std::mt19937(7));
  return names;
}

struct CategoriesStage {
  CategoriesStage() {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(1024, 768));
    InitializeForms();
    Application->Initialize();
    BarUnitStartup();
    Application->CreateForm(Form);
    Manager = new TdxBarManager(Form);
    for (int i = 0; i < kCategorizedItems; ++i) Items.push_back(new TCategorizedItem(Form, Manager));
  }
  // Teardown mirrors the constructor. The form goes first, taking the manager and items it owns
  // with it while the bar unit is still up; the pointers in Items are not used after that.
  ~CategoriesStage() {
    TObject::Free(Form);
    BarUnitShutdown();
    FinalizeForms();
    platform::ResetDisplay();
  }
  void Reset(const std::vector<String>& Names) {
    TStrings* categories = Manager->Categories();
    categories->BeginUpdate();
    categories->Clear();
    for (const String& name : Names) categories->Add(name);
    categories->EndUpdate();
    // Indexes are given out only once the names are back, since they refer to positions in the
    // refilled list. Item i goes to i % 200, so items 0, 200, 400 and so on up to 4800 share
    // category 0.
    for (int i = 0; i < kCategorizedItems; ++i) Items[static_cast<std::size_t>(i)]->SetCategoryIndex(i % kCategories);
  }
  TBenchForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  std::vector<TdxBarItem*> Items;
};

void BM_CategoriesSortWithItems(benchmark::State& state) {
  CategoriesStage stage;
  const std::vector<String> names = ShuffledNames();
  for (auto _ : state) {
    state.PauseTiming();
    // Sorting leaves the list in order, so every pass needs the shuffled names and the item
    // assignment put back, with the timer stopped.
    stage.Reset(names);
    state.ResumeTiming();
    // The cast is unchecked and relies on Categories() returning a TStringList.
    static_cast<TStringList*>(stage.Manager->Categories())->Sort();
  }
}
BENCHMARK(BM_CategoriesSortWithItems)->Unit(benchmark::kMicrosecond);

void BM_PlainStringListSort(benchmark::State& state) {
  const std::vector<String> names = ShuffledNames();
  TStringList list;
  for (auto _ : state) {
    state.PauseTiming();
    list.Clear();
    for (const String& name : names) list.Add(name);
    state.ResumeTiming();
    list.Sort();
  }
}
BENCHMARK(BM_PlainStringListSort)->Unit(benchmark::kMicrosecond);

}  // namespace
