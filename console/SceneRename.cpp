#include "console/SceneRename.h"

#include "console/Config.h"
#include "console/Console.h"
#include "platform/classes/Consts.h"

#include "console/SceneRename.form.inc"

TForm9::TForm9(TComponent* AOwner) : TForm(AOwner), TForm9Fields(*this) {}

TForm9::~TForm9() {
  if (Form9 == this) Form9 = nullptr;
}

void TForm9::Open(TcxComboBox* SceneList, TCustomIniFile* Store, const String& Caption) {
  FSceneList = SceneList;
  FStore = Store;
  SetCaption(Caption);
  Edit1->SetText(SceneList->Text());
  Show();
}

void TForm9::FormShow(TObject*) {
  Edit1->SetFocus();
  if (ConsoleOf(ckGrid) && ConsoleOf(ckGrid)->ConsoleLanguage() == 1) ApplyEnglishCaptions(*this);
}

void TForm9::Button1Click(TObject*) {
  if (!FSceneList || !FStore) return;
  TStrings* names = FSceneList->Properties()->Items();
  const int index = ShownSceneIndex(FSceneList);
  if (index < 0) throw EListError(Format(SListIndexError, {index}));
  const String name = Edit1->Text();
  // Only the renamed scene's key is written, and only with a new name: the others, and one left as
  // it was, keep what the file holds (a missing name stays the default of the language shown).
  if (name != names->Strings(index) &&
      !StoreConfig(ShownLanguage(), [&] { WriteConfig(*FStore, cfg::scene::Scene(index + 1), name); }))
    return;  // stored first: a name the file refuses is not shown either
  names->SetStrings(index, name);
  FSceneList->SetItemIndex(index);
  Close();
}

void TForm9::Button2Click(TObject*) { Close(); }

int ShownSceneIndex(TcxComboBox* SceneList) {
  TStrings* names = SceneList->Properties()->Items();
  const int picked = SceneList->ItemIndex();
  if (picked >= 0 && picked < names->Count() && AnsiSameText(names->Strings(picked), SceneList->Text())) return picked;
  return names->IndexOf(SceneList->Text());
}
