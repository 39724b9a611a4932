// Refilling the Customize dialog's commands list for a category of 500 commands (cleared, filled
// by its list helper, its selection read again, kept in view), against filling a plain list box of
// the same size with the same 500 names and objects.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/ui/BarUnitsStage.h"
#include "platform/system/Clock.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarCustomizationForm.h"

namespace {

constexpr int kCommands = 500;

// Members are destroyed in reverse order, after the destructor body. The form is thus freed while
// the units still stand, and the clock outlasts both.
struct TCommandsStage {
  platform::ScopedVirtualClock clock;
  barbench::TBarUnits units;
  TForm* form = nullptr;
  TdxBarManager* manager = nullptr;
  std::vector<TdxBarButton*> commands;

  TCommandsStage() {
    Application->CreateForm(form);
    form->SetBounds(100, 100, 500, 300);
    form->Show();
    manager = new TdxBarManager(form);
    for (int i = 0; i < kCommands; ++i) {
      auto* button = new TdxBarButton(form);
      button->SetName("btnScene" + std::to_string(i + 1));
      button->SetCaption("Scene " + std::to_string(i + 1));
      // All 500 commands share category 0, which is what lets the refill benchmark compare the
      // list's count with kCommands.
      button->SetCategory(0);
      commands.push_back(button);
    }
    Application->ProcessMessages();
  }
  ~TCommandsStage() { TObject::Free(form); }
};

void BM_CustomizeCommandsListRefillOf500(benchmark::State& state) {
  TCommandsStage s;
  s.manager->SetCustomizing(true);
  Application->ProcessMessages();
  // The dialog exists only once customizing is on, so the global is read after that. The cast
  // gives null both when there is no dialog and when it is of another class, and the run is then
  // skipped.
  auto* dialog = dynamic_cast<TdxBarCustomizationForm*>(CurrentCustomizationForm);
  if (!dialog) {
    state.SkipWithError("no dialog");
    return;
  }
  dialog->ShowCommandsPage();
  Application->ProcessMessages();
  for (auto _ : state) dialog->RefreshList(dialog->lbItems);
  // Checked once after the loop, so that a time measured on an empty or partly filled list is
  // reported as an error and not as a result.
  if (dialog->lbItems->Items()->Count() != kCommands) state.SkipWithError("the list does not hold the category");
  // Customizing ends here, before the stage's destructor frees the form that owns the manager.
  s.manager->SetCustomizing(false);
}
BENCHMARK(BM_CustomizeCommandsListRefillOf500)->Unit(benchmark::kMicrosecond);

void BM_PlainListBoxFillOf500(benchmark::State& state) {
  TCommandsStage s;
  // The form owns the list box and frees it with the stage.
  auto* list = new TListBox(s.form);
  list->SetParent(s.form);
  list->SetBounds(8, 8, 300, 250);
  Application->ProcessMessages();
  for (auto _ : state) {
    TStrings* items = list->Items();
    items->BeginUpdate();
    // Clearing first keeps each pass at 500 entries; without it the list would grow by 500 every
    // time.
    items->Clear();
    for (TdxBarButton* command : s.commands) items->AddObject(command->Name(), command);
    items->EndUpdate();
  }
}
BENCHMARK(BM_PlainListBoxFillOf500)->Unit(benchmark::kMicrosecond);

}  // namespace
