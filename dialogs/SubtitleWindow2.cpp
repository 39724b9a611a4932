/*
 * Builds the second subtitle window; once destroyed, SubtitleWindow(2) returns null and adding
 * skips it.
 */
#include "dialogs/SubtitleWindow2.h"

#include "dialogs/SubtitleWindow2.form.inc"

TForm29::TForm29(TComponent* AOwner) : TSubtitleWindow(AOwner), TForm29Fields(*this) {}

TForm29::~TForm29() {
  if (Form29 == this) Form29 = nullptr;
}
