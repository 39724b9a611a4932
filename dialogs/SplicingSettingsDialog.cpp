#include "dialogs/SplicingSettingsDialog.h"

#include "console/Config.h"
#include "console/Console.h"
#include "console/PictureFile.h"
#include "platform/system/AtomicFile.h"
#include "ui/choice/GroupBox.h"

#include "dialogs/SplicingSettingsDialog.form.inc"

namespace {

// Both pickers start on "9" until the dialog's first showing puts the stored size into them.
constexpr int kStartItem = 8;

}  // namespace

TSplicingSettingsDialog::TSplicingSettingsDialog(TComponent* AOwner, TConsoleKind Console, TStoreOrder Order)
    : TForm(AOwner), TSplicingSettingsDialogFields(*this), FStored(*this), FWall(FStored) {
  // Its confirmations and ways out are its console's to apply, whichever console stands in front.
  FStored.BelongsTo(Console);
  // The stored name in either language, with the consoles' own default, and the size brought into
  // the pickers' 1 to 15, as the consoles read it, so that what the dialog shows is what the
  // console shows and an untouched OK changes neither.
  const auto name = [this] {
    FWall.Setting(
        cfg::config::Name, cfg::config::kConsoleName, &TWallSettings::Name,
        [this](const String& Name) { Edit1->SetText(Name); }, [this] { return Edit1->Text(); });
  };
  const auto size = [this](const cfg::TIntegerKey& Key, int TWallSettings::*Field, TcxComboBox* TSplicingSettingsDialog::*Picker,
                           int (TSplicingSettingsDialog::*Shown)() const) {
    return &FWall.Setting(
        Key, Field, [this, Picker](int Count) { (this->*Picker)->SetItemIndex(Count - 1); },
        [this, Shown] { return (this->*Shown)(); }, cfg::ClampWallCount, storedwindow::TSame{});
  };
  if (Order == TStoreOrder::NameFirst) name();
  FRow = size(cfg::config::Row, &TWallSettings::Rows, &TSplicingSettingsDialog::ComboBox1, &TSplicingSettingsDialog::Rows);
  FColumn = size(cfg::config::Col, &TWallSettings::Columns, &TSplicingSettingsDialog::ComboBox2,
                 &TSplicingSettingsDialog::Columns);
  if (Order == TStoreOrder::SizeFirst) name();
  FStored.AfterLoad([this](TCustomIniFile&) {
    // The picture shown before an import comes back with what is stored; an OK that copies the
    // import shows the new logo once it is copied.
    if (FPictureBeforeImport) Image1->Picture()->Assign(FPictureBeforeImport.get());
    FPictureBeforeImport.reset();
    FLogoSource.clear();
  });
  FStored.OnShowing([this] {
    if (ConsoleLanguage() == 1) ApplyEnglishCaptions();
  });
}

void TSplicingSettingsDialog::FormCreate(TObject*) {
  ComboBox1->SetItemIndex(kStartItem);
  ComboBox2->SetItemIndex(kStartItem);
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
