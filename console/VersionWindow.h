#pragma once
// The version window: the program's name and version, and a button that has the selected
// screens show their own software version.
// Created once at start and kept until the program ends, like every window.
#include "console/VersionWindow.form.h"
#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"
#include "ui/choice/Button.h"

// Its components: Label1 the program's name; Label2 its version; Label3 the user line, which the
// consoles' loading writes; Button1 ask the screens; BitBtn1 close.
class TForm5 : public TForm, public TForm5Fields {
  VW_CLASS(TForm5, TForm)
 public:
  explicit TForm5(TComponent* AOwner);
  ~TForm5() override;

  void FormShow(TObject* Sender);
  void Button1Click(TObject* Sender);
  void BitBtn1Click(TObject* Sender);
};

extern TForm5* Form5;
