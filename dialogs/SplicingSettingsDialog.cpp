#include "dialogs/SplicingSettingsDialog.h"

#include "console/Config.h"
#include "console/Console.h"
#include "console/PictureFile.h"
#include "platform/system/AtomicFile.h"
#include "ui/choice/GroupBox.h"

#include "dialogs/SplicingSettingsDialog.form.inc"

namespace {

// Both pickers start on "9" until a console's loading puts the stored size into them.
constexpr int kStartItem = 8;

}  // namespace

TSplicingSettingsDialog::TSplicingSettingsDialog(TComponent* AOwner) : TForm(AOwner), TSplicingSettingsDialogFields(*this) {}

void TSplicingSettingsDialog::FormCreate(TObject*) {
  ComboBox1->SetItemIndex(kStartItem);
  ComboBox2->SetItemIndex(kStartItem);
}

void TSplicingSettingsDialog::FormShow(TObject*) {
  TIniFile& ini = Config();
  if (ConsoleLanguage() == 1) ApplyEnglishCaptions();
  // The stored name in either language, with the consoles' own default, so that what the dialog
  // shows is what the console's title shows and an untouched OK changes neither.
  Edit1->SetText(ReadConfig(ini, cfg::config::Name, cfg::config::kConsoleName));
  FShownName = Edit1->Text();
  RememberShownSize();
}

void TSplicingSettingsDialog::FormClose(TObject*, TCloseAction&) { FConfig.reset(); }

void TSplicingSettingsDialog::Button2Click(TObject*) {
  if (!OpenPictureDialog1->Execute()) return;
  const String& file = OpenPictureDialog1->FileName();
  // Read by what the file holds, as the consoles read the logo, so what shows here is what they
  // will show; a file that holds no picture is refused and never becomes the copy source.
  if (!LoadPictureFile(Image1->Picture(), file))
    throw EInvalidGraphic("\"" + file + "\" holds no picture that can be shown.");
  FLogoSource = file;
}

void TSplicingSettingsDialog::Button8Click(TObject*) { Close(); }

void TSplicingSettingsDialog::ApplyEnglishCaptions() {
  // The title is the three dialogs' own alike; the caption file captions the components they share.
  SetCaption("Splice Setting");
  TSplicingSettingsDialogFields::ApplyEnglishCaptions(*this);
}

TIniFile& TSplicingSettingsDialog::Config() {
  if (!FConfig) FConfig = OpenConfigFile();
  return *FConfig;
}

void TSplicingSettingsDialog::RememberShownSize() {
  FShownRowIndex = ComboBox1->ItemIndex();
  FShownColumnIndex = ComboBox2->ItemIndex();
}

bool TSplicingSettingsDialog::SizeChanged() const {
  return ComboBox1->ItemIndex() != FShownRowIndex || ComboBox2->ItemIndex() != FShownColumnIndex;
}

void TSplicingSettingsDialog::StoreName() {
  if (Edit1->Text() != FShownName) WriteConfig(Config(), cfg::config::Name, Edit1->Text());
}

void TSplicingSettingsDialog::StoreSize() {
  if (ComboBox1->ItemIndex() != FShownRowIndex) WriteConfig(Config(), cfg::config::Row, Rows());
  if (ComboBox2->ItemIndex() != FShownColumnIndex) WriteConfig(Config(), cfg::config::Col, Columns());
}

void TSplicingSettingsDialog::CopyLogo() {
  // Whether the copy succeeded is not the dialog's concern: a failed copy leaves the old logo.
  if (!FLogoSource.empty()) platform::CopyFileReplacing(FLogoSource, ProgramFilePath(kConsoleLogoFile));
}

void TSplicingSettingsDialog::ShowOnConsole(TImage* ConsoleImage, TcxGroupBox* ConsoleTitle) {
  if (!FLogoSource.empty()) ConsoleImage->Picture()->Assign(Image1->Picture());
  ConsoleTitle->SetCaption(Edit1->Text());
}
