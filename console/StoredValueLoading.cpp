#include "console/StoredValueLoading.h"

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
