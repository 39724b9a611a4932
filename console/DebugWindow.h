#pragma once
// The debug window: typed hexadecimal bytes sent unchanged on the screen link.
// Created once at start and kept until the program ends, like every window.
#include "console/DebugWindow.form.h"
#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"

// Its components: Edit1 the entry; Edit2 the last entry sent; Edit3 its hexadecimal digits
// (hidden); Button1 send; Button2 close.
class TForm6 : public TForm, public TForm6Fields {
  VW_CLASS(TForm6, TForm)
 public:
  explicit TForm6(TComponent* AOwner);
  ~TForm6() override;

  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
};

extern TForm6* Form6;
