#include "console/VersionWindow.h"

#include "console/Console.h"
#include "console/ScreenFrame.h"

#include "console/VersionWindow.form.inc"

TForm5::TForm5(TComponent* AOwner) : TForm(AOwner), TForm5Fields(*this) {}

TForm5::~TForm5() {
  if (Form5 == this) Form5 = nullptr;
}

void TForm5::FormShow(TObject*) {
  // The query button's English caption comes with the grid console's captions.
  if (ConsoleOf(ckGrid)->ConsoleLanguage() == 1) ApplyEnglishCaptions(*this);
}

void TForm5::Button1Click(TObject*) { ConsoleOf(ckGrid)->SendScreenCommand(scQueryVersion, 1); }

void TForm5::BitBtn1Click(TObject*) { Close(); }
