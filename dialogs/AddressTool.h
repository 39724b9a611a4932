#pragma once
// The address tool: gives one screen, named by its serial number, its row and column address,
// makes the screens show their addresses, and locks or unlocks the selected screens' addresses.
// It reads nothing back and stores nothing; the edits keep their text between shows.
// Created once at start and kept until the program ends, like every window; closing hides it.
#include "dialogs/AddressTool.form.h"
#include "platform/classes/Forms.h"
#include "ui/choice/Button.h"
#include "ui/choice/Label.h"
#include "ui/editors/TextEdit.h"

// Bitbtn asks the screens for their serial numbers; cxTextEdit2 to 4 take the serial number, the row
// and the column; Bitbtn162 sets the address, Bitbtn161 shows the addresses, Bitbtn163 and
// Bitbtn164 lock and unlock.
class TForm36 : public TForm, public TForm36Fields {
  VW_CLASS(TForm36, TForm)
 public:
  explicit TForm36(TComponent* AOwner);
  ~TForm36() override;

  void BitbtnClick(TObject* Sender);
  void Bitbtn161Click(TObject* Sender);
  void Bitbtn162Click(TObject* Sender);
  void Bitbtn163Click(TObject* Sender);
  void Bitbtn164Click(TObject* Sender);
};

extern TForm36* Form36;
