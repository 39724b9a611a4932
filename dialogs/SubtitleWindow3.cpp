/*
 * Builds the subtitle window tried last; destroying another instance leaves Form30 untouched.
 */
#include "dialogs/SubtitleWindow3.h"

#include "dialogs/SubtitleWindow3.form.inc"

TForm30::TForm30(TComponent* AOwner) : TSubtitleWindow(AOwner), TForm30Fields(*this) {}

TForm30::~TForm30() {
  if (Form30 == this) Form30 = nullptr;
}
