#include "consoles/grid/ChannelNaming.h"

#include "console/Config.h"
#include "consoles/grid/GridConsole.h"

#include "consoles/grid/ChannelNaming.form.inc"

TForm37::TForm37(TComponent* AOwner) : TForm(AOwner), TForm37Fields(*this) {}

TForm37::~TForm37() {
  if (Form37 == this) Form37 = nullptr;
}

void TForm37::FormCreate(TObject*) { ConfigFile = OpenConfigFile(); }

void TForm37::FormShow(TObject*) { EditedInputIndex = Form1->ComboBox8->ItemIndex(); }

void TForm37::btn1Click(TObject*) {
  TcxComboBox* inputs = Form1->ComboBox8;
  TStrings* items = inputs->Properties()->Items();
  // With no input chosen this raises the list's index error before anything changes.
  (void)items->Strings(EditedInputIndex);
  // A name the file refuses is not shown either.
  if (!StoreConfig(Form1->Language, [&] { WriteConfig(*ConfigFile, cfg::maxtixname::Input(EditedInputIndex), edt1->Text()); }))
    return;
  items->SetStrings(EditedInputIndex, edt1->Text());
  inputs->SetText(edt1->Text());
  Hide();
}

void TForm37::btn2Click(TObject*) { Hide(); }
