#pragma once
// The login window: the administrator password or a service code raises the user level, the
// logout lowers it again, and the user level decides which controls of the three consoles the
// operator reaches. Created once at start and kept until the program ends, like every window.
#include "console/LoginWindow.form.h"
#include "platform/classes/Forms.h"
#include "platform/classes/Mask.h"
#include "platform/classes/StdCtrls.h"

// Its components: Label1 the prompt; MaskEdit1 the entry; Button1 login; Button4 logout; Button3
// change password; Button2 close.
class TForm7 : public TForm, public TForm7Fields {
  VW_CLASS(TForm7, TForm)
 public:
  explicit TForm7(TComponent* AOwner);
  ~TForm7() override;

  void FormShow(TObject* Sender);
  void MaskEdit1KeyDown(TObject* Sender, win::WORD& Key, TShiftState Shift);
  void Button1Click(TObject* Sender);
  void Button4Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void Button2Click(TObject* Sender);
};

extern TForm7* Form7;
