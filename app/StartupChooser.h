#pragma once
// The start-up chooser: four pictures on a borderless window whose red is see-through, one per
// console and one that leaves the program.
#include "app/StartupChooser.form.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Forms.h"
#include "platform/classes/Messages.h"

// Its components: img1 grid console; img2 splicing console; img3 leave the program; img4
// hybrid-matrix console.
class TForm25 : public TForm, public TForm25Fields {
  VW_CLASS(TForm25, TForm)
 public:
  explicit TForm25(TComponent* AOwner);
  ~TForm25() override;

  void img1Click(TObject* Sender);
  void img2Click(TObject* Sender);
  void img3Click(TObject* Sender);
  void img4Click(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);

 protected:
  // The chooser's look is its own colours, the lime around the pictures and the red that shows
  // through them: the consoles' skin stays off it.
  void WndProc(TMessage& Message) override;
  // The program's only window while it stands: listed by the desktop, so that once iconified it
  // has a button to come back by.
  void CreateParams(TCreateParams& Params) override;
};

extern TForm25* Form25;
