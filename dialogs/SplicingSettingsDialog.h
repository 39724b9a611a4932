#pragma once
// What the three consoles' splicing settings dialogs share: the wall's name, its size in rows and
// columns (1 to 15 each) and the logo picture, the configuration file object a showing opens and
// its closing releases, the picture import and the English texts common to all three. Each
// console's dialog adds its own OK and its screen tools. The size pickers are the wall's size the
// consoles read, so every way out that is no OK puts them, the name and the picture back.
#include <initializer_list>
#include <memory>
#include <utility>

#include "console/StoredValues.h"
#include "dialogs/SplicingSettingsDialog.form.h"
#include "platform/classes/Dialogs.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Forms.h"
#include "platform/classes/IniFiles.h"
#include "ui/choice/Button.h"
#include "ui/editors/ComboBox.h"
#include "ui/editors/TextEdit.h"

class TcxGroupBox;

// Its fields are the components the three dialogs' forms share (TSplicingSettingsDialogFields):
// Edit1 the wall's name, ComboBox1 and ComboBox2 its rows and columns (item index + 1), Image1 the
// logo, Button2 the picture import, Button7 OK and Button8 close.
class TSplicingSettingsDialog : public TForm, public TSplicingSettingsDialogFields {
  VW_CLASS(TSplicingSettingsDialog, TForm)
 public:
  explicit TSplicingSettingsDialog(TComponent* AOwner);

  int Rows() const { return ComboBox1->ItemIndex() + 1; }
  int Columns() const { return ComboBox2->ItemIndex() + 1; }
  // The picture the last import of this showing loaded; OK copies it over the console's logo file.
  // Empty until a picture has loaded: a file that failed to load is never copied.
  const String& LogoSource() const { return FLogoSource; }

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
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

  // "cfg.ini", opened by a showing (or by a handler that needs it first), released by closing.
  TIniFile& Config();
  // Each writes only what the operator changed since the showing: a stored name the edit shows cut
  // or trimmed, or a size the pickers cannot show, stays as stored until the operator picks another.
  void StoreName();
  void StoreSize();
  // After a size stored with the dialog still open: that size counts as shown.
  void RememberShownSize();
  // Whether the operator picked another size than the one shown.
  bool SizeChanged() const;
  // Copies the imported picture over "clogo.jpg" beside the program; nothing without one.
  void CopyLogo();
  // The console's title label takes the wall's name, and its logo this dialog's picture once one was
  // imported: until then the console keeps the picture it shows (its own when there is no logo file).
  void ShowOnConsole(TImage* ConsoleImage, TcxGroupBox* ConsoleTitle);
  // The stored settings the dialog shows and stores.
  TStoredWindow& Stored() { return FStored; }

 private:
  // What is stored, into the name, the pickers and the picture.
  void Load(TCustomIniFile& Ini);

  std::unique_ptr<TIniFile> FConfig;
  String FLogoSource;
  // The picture shown before this showing's first import, put back unless OK copies the import.
  std::unique_ptr<TPicture> FPictureBeforeImport;
  TStoredWindow FStored;
  TStoredWindow::TSetting<String>& FName;
  TStoredWindow::TSetting<int>& FRowIndex;
  TStoredWindow::TSetting<int>& FColumnIndex;
};
