#pragma once
// The subtitle settings dialog: the text, its font, colours, scrolling interval and transparency,
// kept in "cfg.ini" [subtitle]; it opens them in the first free subtitle window and lists the open
// ones. Settings take effect on a window only when it is added. Nothing here talks to the devices.
// Created once at start and kept until the program ends, like every window.
#include <optional>

#include "console/StoredWindow.h"
#include "dialogs/SubtitleSettings.form.h"
#include "platform/classes/Dialogs.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Forms.h"
#include "ui/choice/Button.h"
#include "ui/choice/CheckBox.h"
#include "ui/choice/ColorComboBox.h"
#include "ui/choice/Label.h"
#include "ui/editors/Memo.h"

class TSubtitleWindow;

// cxmText holds the subtitle, all its lines; dlgFont its font (name, size, colour); cbTranp shows only
// the text; cbbBGColor names the background; lbledtInterval the ms between scroll steps (0 stands
// still).
class TfrmSubtitleSettings : public TForm, public TfrmSubtitleSettingsFields {
  VW_CLASS(TfrmSubtitleSettings, TForm)
 public:
  explicit TfrmSubtitleSettings(TComponent* AOwner);
  ~TfrmSubtitleSettings() override;

  // The English texts the consoles set (SubtitleSettings.en): the window's title is the console's own
  // ("Subtitle" on the grid console, "Subtitle Setting" on the other two).
  void ApplyEnglishCaptions(const String& Title);

  void btnFontSettingClick(TObject* Sender);
  void cbTranpClick(TObject* Sender);
  void BitbAddDisplayClick(TObject* Sender);
  void btnSaveClick(TObject* Sender);
  void btnCloseDisplayClick(TObject* Sender);
  void btnCloseClick(TObject* Sender);

 private:
  // A stored value the dialog cannot read, for the showing to tell.
  void TellUnreadable(const String& Ident, const String& Stored);
  // The chosen background; the stored name while the list still shows what was read, since a
  // colour outside the list shows as a text that names no colour.
  TColor BackgroundColor() const;

  // The dialog's own text and font, which the first four settings default to: taken before the
  // first loading, so a font chosen and then left is no default of a later showing.
  struct TOwnSettings {
    String Text, FontName;
    TColor FontColor = clWindowText;
    int FontSize = 0;
  };
  std::optional<TOwnSettings> FOwn;
  String FUnreadable;
  TStoredWindow FStored;
  TStoredWindow::TSetting* FBackground = nullptr;
};

extern TfrmSubtitleSettings* frmSubtitleSettings;

// Subtitle window "subtitle" + Number (1 to 3), or null.
TSubtitleWindow* SubtitleWindow(int Number);

// The subtitle text as one profile value and back: line breaks as "\n", backslashes as "\\".
String EscapeSubtitleText(const String& Text);
String UnescapeSubtitleText(const String& Stored);
// The escaped text as the profile value to write: enclosed in quotes where its first or last
// character is a blank or a quote, which a read would otherwise drop.
String QuoteSubtitleValue(const String& Escaped);
