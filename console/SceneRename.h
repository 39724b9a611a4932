#pragma once
// The scene rename dialog: renames the chosen scene of the list its opener gives it, starting from
// the scene's stored name, and stores its new name in "cfg.ini". Its caption is set by whoever
// opens it. Created once at start and kept until the program ends, like every window.
#include "console/SceneRename.form.h"
#include "console/StoredWindow.h"
#include "platform/classes/Forms.h"
#include "ui/choice/Button.h"
#include "ui/choice/Label.h"
#include "ui/editors/ComboBox.h"
#include "ui/editors/TextEdit.h"

// Edit1 takes the new name; Button1 changes, Button2 cancels.
class TForm9 : public TForm, public TForm9Fields {
  VW_CLASS(TForm9, TForm)
 public:
  explicit TForm9(TComponent* AOwner);
  ~TForm9() override;

  // Shows the dialog under `Caption` for the scene the list shows, to rename it in that list; the
  // list stays the opener's.
  void Open(TcxComboBox* SceneList, const String& Caption);

  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);

 private:
  TcxComboBox* FSceneList = nullptr;
  // The scene the showing found the list showing, from 0; -1 for none.
  int FScene = -1;
  TStoredWindow FStored;
};

extern TForm9* Form9;

// The scene a scene list shows, counted from 0: the item picked, even where another item bears
// its name; for a text typed into the list, the first item of that name, letter case ignored; -1
// for a text that names no scene.
int ShownSceneIndex(TcxComboBox* SceneList);
