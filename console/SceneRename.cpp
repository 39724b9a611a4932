#include "console/SceneRename.h"

#include "console/Config.h"
#include "console/Console.h"
#include "platform/classes/Consts.h"

#include "console/SceneRename.form.inc"

TForm9::TForm9(TComponent* AOwner) : TForm(AOwner), TForm9Fields(*this), FStored(*this) {
  // The key is the scene the showing found the list showing; its default is the language's own.
  FStored.SettingStoredBy(
      [this](TCustomIniFile& Ini) {
        if (!FSceneList) return;
        Edit1->SetText(FScene >= 0 ? cfg::scene::ReadSceneName(Ini, FScene + 1, ShownLanguage()) : FSceneList->Text());
      },
      [this] { return Edit1->Text(); },
      [this](TCustomIniFile& Ini, const String& Name) {
        WriteConfigIfChanged(Ini, cfg::scene::Scene(FScene + 1), Name, cfg::scene::SceneDefault(FScene + 1, ShownLanguage()));
      });
  FStored.OnShowing([this] { FScene = FSceneList ? ShownSceneIndex(FSceneList) : -1; });
  FStored.OnShown([this] {
    Edit1->SetFocus();
    if (ConsoleOf(ckGrid) && ConsoleOf(ckGrid)->ConsoleLanguage() == 1) ApplyEnglishCaptions(*this);
  });
}

TForm9::~TForm9() {
  if (Form9 == this) Form9 = nullptr;
}

void TForm9::Open(TcxComboBox* SceneList, const String& Caption) {
  FSceneList = SceneList;
  SetCaption(Caption);
  // Pressed again while the dialog stands open, it renames the scene the list shows now, from that
  // scene's stored name.
  if (FStored.StandsOpen()) FStored.ShowAgain();
  Show();
}

void TForm9::Button1Click(TObject*) {
  if (!FSceneList) return;
  if (FScene < 0) throw EListError(Format(SListIndexError, {FScene}));
  // Only the renamed scene's key is written, and only with a new name: the others, and one left as
  // it was, keep what the file holds (a missing name stays the default of the language shown). A
  // name the file refuses is not shown either; one that landed shows in the console's list as
  // stored, the scene picked there since staying picked.
  if (!FStored.Store(ShownLanguage())) return;
  Close();
}

void TForm9::Button2Click(TObject*) { Close(); }

int ShownSceneIndex(TcxComboBox* SceneList) {
  TStrings* names = SceneList->Properties()->Items();
  const int picked = SceneList->ItemIndex();
  if (picked >= 0 && picked < names->Count() && AnsiSameText(names->Strings(picked), SceneList->Text())) return picked;
  return names->IndexOf(SceneList->Text());
}
