#include "consoles/grid/ChannelNaming.h"

#include "console/Config.h"
#include "consoles/grid/GridConsole.h"

#include "consoles/grid/ChannelNaming.form.inc"

TForm37::TForm37(TComponent* AOwner)
    : TForm(AOwner),
      TForm37Fields(*this),
      FStored(*this, [this](TCustomIniFile&) { Load(); }),
      FName(FStored.Setting<String>([this] { return edt1->Text(); })) {}

TForm37::~TForm37() {
  if (Form37 == this) Form37 = nullptr;
}

void TForm37::FormCreate(TObject*) { ConfigFile = OpenConfigFile(); }

void TForm37::FormShow(TObject*) { FStored.Show(); }

void TForm37::Load() {
  EditedInputIndex = Form1->ComboBox8->ItemIndex();
  // The box starts from the input's current name, selected so that typing replaces it: a change
  // made without typing then renames nothing, where a name left from another input would be
  // stored under this one.
  TStrings* items = Form1->ComboBox8->Properties()->Items();
  const bool chosen = EditedInputIndex >= 0 && EditedInputIndex < items->Count();
  edt1->SetText(chosen ? items->Strings(EditedInputIndex) : String());
  edt1->SelectAll();
}

void TForm37::btn1Click(TObject*) {
  TcxComboBox* inputs = Form1->ComboBox8;
  TStrings* items = inputs->Properties()->Items();
  // With no input chosen this raises the list's index error before anything changes.
  static_cast<void>(items->Strings(EditedInputIndex));
  const String name = edt1->Text();
  // The name left as the list showed it stores nothing: a stored name the relinked list numbers
  // again stays stored for the next loading.
  if (FName.Changed() &&
      !FStored.Store(Form1->Language,
                     [&] { WriteConfig(*ConfigFile, cfg::maxtixname::Input(EditedInputIndex), name); }))
    return;  // a name the file refuses is not shown either
  items->SetStrings(EditedInputIndex, name);
  inputs->SetText(name);
  Hide();
}

void TForm37::btn2Click(TObject*) { Hide(); }
