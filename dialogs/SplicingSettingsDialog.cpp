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

TSplicingSettingsDialog::TSplicingSettingsDialog(TComponent* AOwner)
    : TForm(AOwner),
      TSplicingSettingsDialogFields(*this),
      FStored(*this, [this](TCustomIniFile& Ini) { Load(Ini); }),
      FName(FStored.Setting<String>([this] { return Edit1->Text(); })),
      FRowIndex(FStored.Setting<int>([this] { return ComboBox1->ItemIndex(); })),
      FColumnIndex(FStored.Setting<int>([this] { return ComboBox2->ItemIndex(); })) {}

void TSplicingSettingsDialog::FormCreate(TObject*) {
  ComboBox1->SetItemIndex(kStartItem);
  ComboBox2->SetItemIndex(kStartItem);
}

void TSplicingSettingsDialog::FormShow(TObject*) {
  if (ConsoleLanguage() == 1) ApplyEnglishCaptions();
  FStored.Show();
}

void TSplicingSettingsDialog::Load(TCustomIniFile& Ini) {
  // The stored name in either language, with the consoles' own default, and the size as the
  // consoles' loading brings it into the pickers, so that what the dialog shows is what the console
  // shows and an untouched OK changes neither.
  Edit1->SetText(ReadConfig(Ini, cfg::config::Name, cfg::config::kConsoleName));
  ComboBox1->SetItemIndex(cfg::ClampWallCount(ReadConfig(Ini, cfg::config::Row)) - 1);
  ComboBox2->SetItemIndex(cfg::ClampWallCount(ReadConfig(Ini, cfg::config::Col)) - 1);
  if (FPictureBeforeImport) Image1->Picture()->Assign(FPictureBeforeImport.get());
  FPictureBeforeImport.reset();
  FLogoSource.clear();
}

void TSplicingSettingsDialog::FormClose(TObject*, TCloseAction&) { FConfig.reset(); }

void TSplicingSettingsDialog::Button2Click(TObject*) {
  if (!OpenPictureDialog1->Execute()) return;
  const String& file = OpenPictureDialog1->FileName();
  if (!FPictureBeforeImport) {
    FPictureBeforeImport = std::make_unique<TPicture>();
    FPictureBeforeImport->Assign(Image1->Picture());
  }
  // Read by what the file holds, as the consoles read the logo, so what shows here is what they
  // will show; a file that holds no picture is refused and never becomes the copy source.
  if (!LoadPictureFile(Image1->Picture(), file))
    throw EInvalidGraphic("\"" + file + "\" holds no picture that can be shown.");
  FLogoSource = file;
  FStored.Touch();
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
  FRowIndex.TakeShown();
  FColumnIndex.TakeShown();
}

bool TSplicingSettingsDialog::SizeChanged() const { return FRowIndex.Changed() || FColumnIndex.Changed(); }

void TSplicingSettingsDialog::StoreName() {
  FName.Store(Config(), cfg::config::Name, Edit1->Text(), String(cfg::config::kConsoleName));
}

void TSplicingSettingsDialog::StoreSize() {
  FRowIndex.Store(Config(), cfg::config::Row, Rows());
  FColumnIndex.Store(Config(), cfg::config::Col, Columns());
}

void TSplicingSettingsDialog::CopyLogo() {
  // Whether the copy succeeded is not the dialog's concern: a failed copy leaves the old logo.
  if (!FLogoSource.empty()) platform::CopyFileReplacing(FLogoSource, ProgramFilePath(kConsoleLogoFile));
  // The picture shown is now the console's: closing keeps it.
  FPictureBeforeImport.reset();
}

void TSplicingSettingsDialog::ShowOnConsole(TImage* ConsoleImage, TcxGroupBox* ConsoleTitle) {
  if (!FLogoSource.empty()) ConsoleImage->Picture()->Assign(Image1->Picture());
  ConsoleTitle->SetCaption(Edit1->Text());
}
