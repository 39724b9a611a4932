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
  if (ConsoleLanguage() == 1) {
    ApplyEnglishCaptions();
    Edit1->SetText("Large-screen software");
  } else {
    Edit1->SetText(ReadConfig(ini, cfg::config::Name, cfg::config::kSplicingSettingsName));
  }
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

void TSplicingSettingsDialog::StoreName() { WriteConfig(Config(), cfg::config::Name, Edit1->Text()); }

void TSplicingSettingsDialog::StoreSize() {
  WriteConfig(Config(), cfg::config::Row, Rows());
  WriteConfig(Config(), cfg::config::Col, Columns());
}

void TSplicingSettingsDialog::CopyLogo() {
  // Whether the copy succeeded is not the dialog's concern: a failed copy leaves the old logo.
  if (!FLogoSource.empty()) platform::CopyFileReplacing(FLogoSource, ProgramFilePath(kConsoleLogoFile));
}

void TSplicingSettingsDialog::ShowOnConsole(TImage* ConsoleImage, TcxGroupBox* ConsoleTitle) {
  ConsoleImage->Picture()->Assign(Image1->Picture());
  ConsoleTitle->SetCaption(Edit1->Text());
}
