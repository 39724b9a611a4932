#include "dialogs/SubtitleWindow2.h"

#include "dialogs/SubtitleWindow2.form.inc"

TForm29* Form29 = nullptr;

TForm29::TForm29(TComponent* AOwner) : TSubtitleWindow(AOwner), TForm29Fields(*this) {}

TForm29::~TForm29() {
  if (Form29 == this) Form29 = nullptr;
}

namespace {

const bool kSubtitleWindow2Registered = [] {
  RegisterClassesOf<TForm29>();
  return true;
}();

}  // namespace
