#pragma once
// The channel naming dialog: gives the grid console's chosen matrix input a name, shown in its
// input list and kept in "cfg.ini". Not modal; it has no English texts.
// Created once at start and kept until the program ends, like every window.
#include "console/StoredWindow.h"
#include "consoles/grid/ChannelNaming.form.h"
#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"

// Its components: edt1 the new name, showing the input's current name when the dialog opens;
// btn1 change; btn2 cancel.
class TForm37 : public TForm, public TForm37Fields {
  VW_CLASS(TForm37, TForm)
 public:
  explicit TForm37(TComponent* AOwner);
  ~TForm37() override;

  // The input list's item index when the dialog was shown: choosing another input while the
  // dialog stays open does not move the rename.
  std::int32_t EditedInputIndex = -1;

  // The description names it; the window needs nothing made at creation.
  void FormCreate(TObject*) {}
  void btn1Click(TObject* Sender);
  void btn2Click(TObject* Sender);

 private:
  // The edited input's name as the console's list shows it.
  String ListedName() const;

  TStoredWindow FStored;
};

extern TForm37* Form37;
