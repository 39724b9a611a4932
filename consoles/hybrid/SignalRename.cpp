#include "consoles/hybrid/SignalRename.h"

#include "console/Config.h"
#include "consoles/hybrid/HybridConsole.h"
#include "platform/classes/SysUtils.h"

#include "consoles/hybrid/SignalRename.form.inc"

TForm35::TForm35(TComponent* AOwner) : TForm(AOwner), TForm35Fields(*this), FStored(*this) {
  // The key is the cell the showing took from the console, under its signal type as stored.
  FStored.SettingStoredBy(
      [this](TCustomIniFile& Ini) {
        FType = ReadConfig(Ini, cfg::cellSignal::Cell(FRow, FCol));
        const String name = ReadConfig(Ini, cfg::cellName::Cell(FRow, FCol, FType));
        lbl1->SetCaption(name + " (" + IntToStr(FRow) + " , " + IntToStr(FCol) + " )");
        // The box starts from the name shown, so that OK without typing keeps it, rather than
        // storing what was last typed for another cell; selected, so what the operator types
        // replaces it.
        edt1->SetText(name);
        edt1->SelectAll();
      },
      [this] { return edt1->Text(); },
      [this](TCustomIniFile& Ini, const String& Name) {
        WriteConfigIfChanged(Ini, cfg::cellName::Cell(FRow, FCol, FType), Name);
      });
  FStored.OnShowing([this] {
    FRow = Form33->RenameRow;
    FCol = Form33->RenameCol;
  });
}

TForm35::~TForm35() {
  if (Form35 == this) Form35 = nullptr;
}

void TForm35::BitbtnClick(TObject*) {
  // Left as it was, a missing name stays missing, the type's own.
  const bool renamed = FStored.Changed();
  if (!FStored.Store(Form33->LanguageHybrid)) return;
  if (!renamed) {
    Close();
    return;
  }
  // The model takes the name as stored. Another type reaches only the file; a cell outside the
  // model's arrays touches none.
  const String name = edt1->Text();
  const int k = cfg::CellSignalTypeIndex(FType);
  const bool inModel = FRow >= 1 && FRow <= kHybridCellRows && FCol >= 1 && FCol <= kHybridCellColumns;
  if (k >= 0 && inModel) (*Form33->CellNames)[FRow - 1][FCol - 1][k] = name;
  Form33->stringgrid1->Invalidate();
  Close();
}
