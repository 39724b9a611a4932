#include "dialogs/SubtitleWindow1.h"

TfrmLEDDisplay::TfrmLEDDisplay(TComponent* AOwner) : TSubtitleWindow(AOwner), TfrmLEDDisplayFields(*this) {}

TfrmLEDDisplay::~TfrmLEDDisplay() {
  if (frmLEDDisplay == this) frmLEDDisplay = nullptr;
}
