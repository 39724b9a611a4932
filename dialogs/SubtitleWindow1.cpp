#include "dialogs/SubtitleWindow1.h"

#include "dialogs/SubtitleWindow1.form.inc"

TfrmLEDDisplay* frmLEDDisplay = nullptr;

TfrmLEDDisplay::TfrmLEDDisplay(TComponent* AOwner) : TSubtitleWindow(AOwner), TfrmLEDDisplayFields(*this) {}

TfrmLEDDisplay::~TfrmLEDDisplay() {
  if (frmLEDDisplay == this) frmLEDDisplay = nullptr;
}

namespace {

const bool kSubtitleWindow1Registered = [] {
  RegisterClassesOf<TfrmLEDDisplay>();
  return true;
}();

}  // namespace
