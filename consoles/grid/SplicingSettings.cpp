#include "consoles/grid/SplicingSettings.h"

#include <cstdio>

#include "console/Config.h"
#include "console/RunState.h"
#include "console/WallGrid.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/grid/MatrixConfig.h"
#include "platform/classes/StdCtrls.h"

#include "consoles/grid/SplicingSettings.form.inc"

TForm15::TForm15(TComponent* AOwner) : TSplicingSettingsDialog(AOwner), TForm15Fields(*this) {}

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
  if (!StoreSettings(Form1->Image1)) return;
  // What is applied is what is stored, as the console's next loading applies it: the title, the
  // wall and the wiring of a wall of that size.
  Form1->Label3->SetCaption(Edit1->Text());
  LayOutWallGrid(Form1->stringgrid1, Rows(), Columns());
  ConsoleOf(ckHybrid)->SizeConsoleWall();
  Form1->SizeWallGrid();
  if (resized) Form1->LoadMatrixWiring(Rows(), Columns());
  Close();
  if (resized) SendWallSizeToMatrix();
}

void TForm15::SendWallSizeToMatrix() {
  if (!Form1->FstRouting()) return;
  char size[8];
  std::snprintf(size, sizeof size, "%02X%02X", Rows(), Columns());
  const String text = "PV" + Form3->LabeledEdit6->Text() + "VW" + size + "NT";
  Form1->WriteRgbMatrix(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint16_t>(text.size()));
  if (RunState->DebugMode) {
    Form1->Memo1->Lines()->Add(text);
    ConsoleOf(ckHybrid)->LogLines()->Add(text);
  }
}
