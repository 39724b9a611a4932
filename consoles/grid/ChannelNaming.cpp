#include "consoles/grid/ChannelNaming.h"

#include "console/Config.h"
#include "consoles/grid/GridConsole.h"

#include "consoles/grid/ChannelNaming.form.inc"

TForm37::TForm37(TComponent* AOwner) : TForm(AOwner), TForm37Fields(*this), FStored(*this) {
  // The key is the input the showing found chosen; its default is the name the list shows.
  FStored.SettingStoredBy(
      [this](TCustomIniFile& Ini) {
        // The box starts from the input's stored name, selected so that typing replaces it: a change
        // made without typing then renames nothing, where a name left from another input would be
        // stored under this one.
        edt1->SetText(EditedInputIndex >= 0 ? ReadConfig(Ini, cfg::maxtixname::Input(EditedInputIndex), ListedName())
                                            : String());
        edt1->SelectAll();
      },
      [this] { return edt1->Text(); },
      [this](TCustomIniFile& Ini, const String& Name) {
        WriteConfigIfChanged(Ini, cfg::maxtixname::Input(EditedInputIndex), Name, ListedName());
      });
  FStored.OnShowing([this] { EditedInputIndex = Form1->ComboBox8->ItemIndex(); });
}

TForm37::~TForm37() {
  if (Form37 == this) Form37 = nullptr;
}

String TForm37::ListedName() const {
  TStrings* items = Form1->ComboBox8->Properties()->Items();
  return EditedInputIndex >= 0 && EditedInputIndex < items->Count() ? items->Strings(EditedInputIndex) : String();
}

void TForm37::btn1Click(TObject*) {
  TcxComboBox* inputs = Form1->ComboBox8;
  TStrings* items = inputs->Properties()->Items();
  // With no input chosen this raises the list's index error before anything changes.
  static_cast<void>(items->Strings(EditedInputIndex));
  // The name left as shown stores nothing, so a stored name the relinked list numbers again stays
  // stored. A name the file refuses is not shown either; one that landed shows in the console's
  // list as stored, the input picked there since staying picked.
  if (!FStored.Store(Form1->Language)) return;
  Hide();
}

void TForm37::btn2Click(TObject*) { Hide(); }
