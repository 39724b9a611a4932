#include "console/StoredValues.h"

#include "platform/classes/Forms.h"

void TStoredValueLoading::Load(const std::function<void()>& Load) {
  try {
    Load();
  } catch (const Exception& e) {
    // Several values that fail alike (two slots holding the same text that is no number) are one
    // fault for the operator.
    if (FReportedAny && e.Message() == FReported) return;
    FReported = e.Message();
    FReportedAny = true;
    if (Application) Application->HandleException(nullptr);
  } catch (...) {
    if (Application) Application->HandleException(nullptr);
  }
}

TStoredWindow::TStoredWindow(TCustomForm& Form, std::function<void(TCustomIniFile&)> Load)
    : FForm(Form), FLoad(std::move(Load)) {
  // Every way out ends in the window's hide, whichever button, key or frame took it.
  FForm.OnHide = [this](TObject*) { Hidden(); };
}

void TStoredWindow::TakeShown() {
  for (const auto& setting : FSettings) setting->TakeShown();
  FTouched = false;
}

void TStoredWindow::Show() {
  std::unique_ptr<TIniFile> ini = OpenConfigFile();
  FLoad(*ini);
  TakeShown();
}

bool TStoredWindow::Changed() const {
  if (FTouched) return true;
  for (const auto& setting : FSettings)
    if (setting->Changed()) return true;
  return false;
}

bool TStoredWindow::Store(int Language, const std::function<void()>& Store) {
  if (!StoreConfig(Language, Store)) return false;
  TakeShown();
  return true;
}

// A way out puts back what a showing puts there.
void TStoredWindow::Discard() { Show(); }

void TStoredWindow::Hidden() {
  // A window freed with the program is not loaded again; one left as stored needs no load, so an
  // untouched way out runs no control's handler.
  if (FForm.ComponentState().Contains(csDestroying) || !Changed()) return;
  Discard();
}
