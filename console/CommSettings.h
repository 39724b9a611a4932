#pragma once
// The communication settings window: serial ports or the TCP link, the three port names, whether
// the matrices have ports of their own, the bridge's address, and whether the links open at start.
// Created once at start and kept until the program ends, like every window. Its controls are the
// live link settings: every sender reads them at the moment it sends, and a connect pressed while
// the window stands open uses them, so a way out that is no OK puts them back to what is stored;
// the console then puts the link it shows open on the stored settings (TConsole's apply).
#include "console/CommSettings.form.h"
#include "console/DeviceLinks.h"
#include "console/KeptSettings.h"
#include "console/StoredWindow.h"
#include "platform/classes/Forms.h"
#include "platform/classes/IniFiles.h"
#include "ui/choice/Button.h"
#include "ui/choice/CheckBox.h"
#include "ui/choice/GroupBox.h"
#include "ui/choice/Label.h"
#include "ui/choice/RadioButton.h"
#include "ui/editors/ComboBox.h"
#include "ui/editors/TextEdit.h"

// Its components: GroupBox1 the screens' port; ComboBox1 p; GroupBox2 the video matrix's port;
// ComboBox2 pA; CheckBox2 the video matrix is on port A; GroupBox3 the RGB matrix's port;
// ComboBox3 pB; CheckBox3 the RGB matrix is on port B; CheckBox1 open the links at start; Button1
// OK; Button2 Cancel.
class TForm2 : public TForm, public TForm2Fields {
  VW_CLASS(TForm2, TForm)
 public:
  explicit TForm2(TComponent* AOwner);
  ~TForm2() override;

  void rbSerialClick(TObject* Sender);
  void rbRemoteClick(TObject* Sender);
  void btnRefreshClick(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);

  bool SerialChosen() const { return rbSerial->Checked(); }
  // The settings connect and every sender use: the controls while the window stands open, which
  // are live there, and what is stored otherwise. The one place the link's settings are read.
  TLinkSettings Current() const { return FLink.Current(); }
  // The settings as the controls hold them now.
  TLinkSettings Given() const { return FLink.Given(); }
  // What "cfg.ini" [setting] holds for the link, as every console's loading and apply last read it.
  const TLinkSettings& Kept() const { return FLink.Kept(); }
  // Keeps what the file holds for the link, for the moments the window does not stand open.
  void KeepStored(TCustomIniFile& Ini) { FLink.Keep(Ini); }
  // Fills the controls from "cfg.ini" [setting] and keeps what it holds for the link: the step
  // every console's loading shares.
  void LoadSettings(TCustomIniFile& Ini);
  // Whether the window stands open, its controls then being the live settings.
  bool StandsOpen() const { return FStored.StandsOpen(); }

 protected:
  // What the file holds is kept from the window's creation on, before any console has loaded.
  void Loaded() override;

 private:
  // The port controls serve the serial links, the address controls the TCP link.
  void EnableForLink(bool Serial);

  TStoredWindow FStored;
  TKeptSettings<TLinkSettings> FLink;
};

extern TForm2* Form2;

// The number in a port name: its characters after the first three ("COM12" gives 12). A name
// whose rest is no decimal number raises the conversion error.
int PortNumberOf(const String& PortName);
