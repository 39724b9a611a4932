#pragma once
// The signal rename dialog: gives the signal one cell of the hybrid-matrix console shows a display
// name of the operator's choice. The console's double click remembers the cell before showing it.
// Created once at start and kept until the program ends, like every window; closing hides it.
#include "console/StoredWindow.h"
#include "consoles/hybrid/SignalRename.form.h"
#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"
#include "ui/choice/Button.h"
#include "ui/choice/GroupBox.h"

// lbl1 shows the current name and the cell; edt1 takes the new name, starting from the current one.
class TForm35 : public TForm, public TForm35Fields {
  VW_CLASS(TForm35, TForm)
 public:
  explicit TForm35(TComponent* AOwner);
  ~TForm35() override;

  void BitbtnClick(TObject* Sender);

 private:
  // The cell the showing took from the console, and its signal type as stored; the name is stored
  // under these.
  int FRow = 1;
  int FCol = 1;
  String FType;
  TStoredWindow FStored;
};

extern TForm35* Form35;
