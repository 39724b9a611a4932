#pragma once
// The change-password window: the old administrator password, the new one twice.
// Created once at start and kept until the program ends, like every window.
#include "console/PasswordWindow.form.h"
#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"

// Its components: Edit1 the old password; Edit2 the new one; Edit3 the new one again; Button1
// change; Button2 close.
class TForm8 : public TForm, public TForm8Fields {
  VW_CLASS(TForm8, TForm)
 public:
  explicit TForm8(TComponent* AOwner);
  ~TForm8() override;

  void FormShow(TObject* Sender);
  void Edit1KeyDown(TObject* Sender, win::WORD& Key, TShiftState Shift);
  void Edit2KeyDown(TObject* Sender, win::WORD& Key, TShiftState Shift);
  void Edit3KeyDown(TObject* Sender, win::WORD& Key, TShiftState Shift);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
};

extern TForm8* Form8;
