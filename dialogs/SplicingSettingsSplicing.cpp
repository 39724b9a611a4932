#include "dialogs/SplicingSettingsSplicing.h"

#include "console/Config.h"
#include "console/Console.h"
#include "console/ScreenFrame.h"
#include "console/WallGrid.h"
#include "ui/choice/GroupBox.h"
#include "ui/choice/RadioButton.h"

#include "dialogs/SplicingSettingsSplicing.form.inc"

TForm24::TForm24(TComponent* AOwner) : TSplicingSettingsDialog(AOwner, ckSplicing), TForm24Fields(*this) {}

TForm24::~TForm24() {
  if (Form24 == this) Form24 = nullptr;
}

int TForm24::ConsoleLanguage() const { return ConsoleOf(ckSplicing)->ConsoleLanguage(); }

void TForm24::ApplyEnglishCaptions() {
  TSplicingSettingsDialog::ApplyEnglishCaptions();
  TForm24Fields::ApplyEnglishCaptions(*this);
}

// The new size reaches the console's grid only through the automatic addressing or its next load.
void TForm24::ApplySettings() {
  // The console shows the stored title as it applies what is stored.
  if (!StoreSettings(ConsoleOf(ckSplicing)->Image1)) return;
  Close();
}

void TForm24::BitbtnAddrAutoSetClick(TObject*) {
  // The matrix configuration keeps the wiring of the stored wall through the apply this store runs.
  if (!StoreSize()) return;
  LayOutWallGrid(ConsoleOf(ckSplicing)->stringgrid1, Rows(), Columns());
  ConsoleOf(ckSplicing)->SizeConsoleWall();
  // The address of the wall's bottom-right screen tells every screen the wall's size.
  ConsoleOf(ckSplicing)->SendScreenCommand(scAutoAddress, ScreenAddress(Columns(), Rows()));
}

void TForm24::rbInnerMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  ConsoleOf(ckSplicing)->SendScreenCommand(scSignalBoard, 0);
}

void TForm24::rbOuterMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  ConsoleOf(ckSplicing)->SendScreenCommand(scSignalBoard, 1);
}

void TForm24::rbLeftBottomMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  ConsoleOf(ckSplicing)->SendScreenCommand(scStartCorner, 0);
}

void TForm24::rbRightBottomMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  ConsoleOf(ckSplicing)->SendScreenCommand(scStartCorner, 1);
}
