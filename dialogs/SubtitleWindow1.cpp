/*
 * Builds the subtitle window tried first and, on destruction, clears the global pointing to it.
 */
#include "dialogs/SubtitleWindow1.h"

#include "dialogs/SubtitleWindow1.form.inc"

TfrmLEDDisplay::TfrmLEDDisplay(TComponent* AOwner) : TSubtitleWindow(AOwner), TfrmLEDDisplayFields(*this) {}

TfrmLEDDisplay::~TfrmLEDDisplay() {
  if (frmLEDDisplay == this) frmLEDDisplay = nullptr;
}
