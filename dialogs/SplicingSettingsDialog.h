#pragma once
// What the three consoles' splicing settings dialogs share: the wall's name, its size in rows and
// columns (1 to 15 each) and the logo picture, the picture import and the English texts common to
// all three. Each console's dialog adds its own OK and its screen tools. The size pickers are the
// wall's size the consoles read, so every way out that is no OK puts them, the name and the picture
// back; an OK applies what it stored.
#include <memory>

#include "console/KeptSettings.h"
#include "console/StoredWindow.h"
#include "dialogs/SplicingSettingsDialog.form.h"
#include "platform/classes/Dialogs.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Forms.h"
#include "ui/choice/Button.h"
#include "ui/editors/ComboBox.h"
#include "ui/editors/TextEdit.h"

// The wall as its splicing settings hold it: its name and its size, 1 to 15 rows and columns.
struct TWallSettings {
  String Name;
  int Rows = 0;
  int Columns = 0;

  bool operator==(const TWallSettings&) const = default;
};

// Its fields are the components the three dialogs' forms share (TSplicingSettingsDialogFields):
// Edit1 the wall's name, ComboBox1 and ComboBox2 its rows and columns (item index + 1), Image1 the
// logo, Button2 the picture import, Button7 OK and Button8 close.
class TSplicingSettingsDialog : public TForm, public TSplicingSettingsDialogFields {
  VW_CLASS(TSplicingSettingsDialog, TForm)
 public:
  // The order in which an OK writes the name and the size.
  enum class TStoreOrder { NameFirst, SizeFirst };
  TSplicingSettingsDialog(TComponent* AOwner, TConsoleKind Console, TStoreOrder Order = TStoreOrder::NameFirst);

  // The size the pickers show.
  int Rows() const { return ComboBox1->ItemIndex() + 1; }
  int Columns() const { return ComboBox2->ItemIndex() + 1; }
  // The wall the console acts on: the pickers and the name while the dialog stands open, which
  // are live there (the hybrid console's cell model follows a size picked), and what is stored
  // otherwise. The one place the wall's settings are read.
  TWallSettings Current() const { return FWall.Current(); }
  // What "cfg.ini" holds of the wall, the size brought into 1 to 15, as the console's loading and
  // apply last read it.
  const TWallSettings& Kept() const { return FWall.Kept(); }
  // Keeps what the file holds of the wall: the console's loading and apply.
  void KeepStored(TCustomIniFile& Ini) { FWall.Keep(Ini); }
  // The picture the last import of this showing loaded; OK copies it over the console's logo file.
  // Empty until a picture has loaded: a file that failed to load is never copied.
  const String& LogoSource() const { return FLogoSource; }

  void FormCreate(TObject* Sender);
  // Closing only hides the dialog; what the hide puts back is the stored settings' (TStoredWindow).
  void FormClose(TObject*, TCloseAction&) {}
  void Button2Click(TObject* Sender);
  void Button7Click(TObject*) { ApplySettings(); }
  void Button8Click(TObject* Sender);

 protected:
  // The language flag of the console this dialog belongs to: 1 is English.
  virtual int ConsoleLanguage() const = 0;
  // The English texts: the common ones (SplicingSettingsDialog.en) here, a dialog's own after them.
  virtual void ApplyEnglishCaptions();
  // OK: each dialog stores and applies in its own order.
  virtual void ApplySettings() = 0;

  // OK's store: what the operator changed of the name and the size, then the imported picture over
  // "clogo.jpg" beside the program. True when it landed: the dialog then shows what is stored, and
  // the console shows the stored logo where a picture was imported (`ConsoleImage`), as a start
  // shows it. A stored name the edit shows cut or trimmed, or a size the pickers cannot show, stays
  // as stored until the operator changes it.
  bool StoreSettings(TImage* ConsoleImage);
  // The automatic addressing's store: the size alone, with the dialog staying open.
  bool StoreSize();
  // Whether the operator picked another size than the one shown.
  bool SizeChanged() const { return FRow->Changed() || FColumn->Changed(); }

 private:
  String FLogoSource;
  // The picture shown before this showing's first import, put back unless OK copies the import.
  std::unique_ptr<TPicture> FPictureBeforeImport;
  TStoredWindow FStored;
  TKeptSettings<TWallSettings> FWall;
  TStoredWindow::TSetting* FRow = nullptr;
  TStoredWindow::TSetting* FColumn = nullptr;
};

// What the console's loading does with the stored logo: `ConsoleImage` shows "clogo.jpg" when the
// file holds a picture, and so does `DialogImage`; otherwise both keep what they show.
void ShowStoredLogo(TImage* ConsoleImage, TImage* DialogImage);
