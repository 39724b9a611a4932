#include "consoles/grid/SplicingSettings.h"

#include <cstdio>

#include "console/Config.h"
#include "console/RunState.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/grid/MatrixConfig.h"
#include "platform/classes/StdCtrls.h"

#include "consoles/grid/SplicingSettings.form.inc"

TForm15::TForm15(TComponent* AOwner) : TSplicingSettingsDialog(AOwner, ckGrid), TForm15Fields(*this) {}

TForm15::~TForm15() {
  if (Form15 == this) Form15 = nullptr;
}

int TForm15::ConsoleLanguage() const { return Form1->Language; }

void TForm15::ApplyEnglishCaptions() {
  TSplicingSettingsDialog::ApplyEnglishCaptions();
  TForm15Fields::ApplyEnglishCaptions(*this);
}

void TForm15::ApplySettings() {
  // The matrix hears of the size only when it changed: an OK that renames the wall says nothing.
  const bool resized = SizeChanged();
  // What the console applies is what is stored (its title, its wall and the wiring of a wall of that
  // size), as its next loading applies it.
  if (!StoreSettings(Form1->Image1)) return;
  Close();
  if (resized) SendWallSizeToMatrix();
}

void TForm15::SendWallSizeToMatrix() {
  if (!Form1->FstRouting()) return;
  char size[8];
  // The wall as stored: the dialog has been left, and the apply has kept what the OK stored.
  std::snprintf(size, sizeof size, "%02X%02X", Kept().Rows, Kept().Columns);
  const String text = "PV" + Form3->Current().HdmiId + "VW" + size + "NT";
  Form1->WriteRgbMatrix(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint16_t>(text.size()));
  if (RunState->DebugMode) {
    Form1->Memo1->Lines()->Add(text);
    ConsoleOf(ckHybrid)->LogLines()->Add(text);
  }
}
