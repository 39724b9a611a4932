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

TSplicingSettingsDialog::TSplicingSettingsDialog(TComponent* AOwner, TConsoleKind Console, TStoreOrder Order)
    : TForm(AOwner), TSplicingSettingsDialogFields(*this), FStored(*this, [this](TCustomIniFile& Ini) { Load(Ini); }) {
  // Its confirmations and ways out are its console's to apply, whichever console stands in front.
  FStored.BelongsTo(Console);
  const auto name = [this] {
    FStored.SettingWrittenBy([this] { return Edit1->Text(); }, [](TCustomIniFile& Ini, const String& Name) {
      WriteConfigIfChanged(Ini, cfg::config::Name, Name, String(cfg::config::kConsoleName));
    });
  };
  if (Order == TStoreOrder::NameFirst) name();
  FRow = &FStored.Setting(cfg::config::Row, [this] { return Rows(); });
  FColumn = &FStored.Setting(cfg::config::Col, [this] { return Columns(); });
  if (Order == TStoreOrder::SizeFirst) name();
}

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

bool TSplicingSettingsDialog::StoreSettings(TImage* ConsoleImage) {
  const String logo = FLogoSource;
  if (!FStored.Store(ConsoleLanguage())) return false;
  if (logo.empty()) return true;
  // The picture is copied once the settings landed, so a refused OK replaces nothing. Whether the
  // copy succeeded is not the dialog's concern: a failed one leaves the old logo, which both the
  // console and the dialog then show, as the next start would.
  platform::CopyFileReplacing(logo, ProgramFilePath(kConsoleLogoFile));
  ShowStoredLogo(ConsoleImage, Image1);
  return true;
}

bool TSplicingSettingsDialog::StoreSize() { return FStored.Store(ConsoleLanguage(), {FRow, FColumn}); }

void ShowStoredLogo(TImage* ConsoleImage, TImage* DialogImage) {
  const String logo = ProgramFilePath(kConsoleLogoFile);
  if (FileExists(logo) && LoadPictureFile(ConsoleImage->Picture(), logo)) DialogImage->Picture()->Assign(ConsoleImage->Picture());
}
