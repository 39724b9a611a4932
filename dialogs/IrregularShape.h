#pragma once
// The irregular-shape dialog: the visible part of the selected screens' picture as a pixel
// rectangle, sent to the active console's wall selection. The edits keep what was typed for the
// whole run; nothing is stored.
// Created once at start and kept until the program ends, like every window; closing hides it.
#include "dialogs/IrregularShape.form.h"
#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"
#include "ui/choice/CheckBox.h"
#include "ui/choice/GroupBox.h"

// CheckBox1 turns the adjustment on; Edit2 to Edit5 take the horizontal start and size and the
// vertical start and size, each sent by its button; Label20 hints at the values' ranges, LabelEn
// does in English and is hidden unless the console speaks English.
class TForm16 : public TForm, public TForm16Fields {
  VW_CLASS(TForm16, TForm)
 public:
  explicit TForm16(TComponent* AOwner);
  ~TForm16() override;

  void FormShow(TObject* Sender);
  void CheckBox1Click(TObject* Sender);
  void Button5Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button3Click(TObject* Sender);

 private:
  // Sends the edit's number as two commands, its high byte, then after a pause its low byte read
  // from the edit anew.
  void SendPair(TEdit* Edit, int HighCommand, int LowCommand);
};

extern TForm16* Form16;
