#include "console/CommSettings.h"

#include "console/Config.h"
#include "console/Console.h"
#include "console/RunState.h"
#include "platform/classes/SysUtils.h"
#include "platform/system/Registry.h"

#include "console/CommSettings.form.inc"

namespace {

// The name a stored port number is shown by, the inverse of PortNumberOf.
String PortName(int Number) { return "COM" + IntToStr(Number); }

// A stored port into its list: the port's item, or its name over no item.
void ShowPort(TcxComboBox* List, const String& Name) {
  // Found by its name, not its place: after a refresh the list holds the machine's ports only.
  const int index = List->Properties()->Items()->IndexOf(Name);
  if (index >= 0) {
    List->SetItemIndex(index);
  } else {
    // A port beyond the list (or one a refresh dropped) is kept as its name, so that the next
    // connect and the next OK still use it.
    List->SetItemIndex(-1);
    List->SetText(Name);
  }
}

}  // namespace

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner), TForm2Fields(*this), FStored(*this), FLink(FStored) {
  // In the order OK writes them; the controls are reached when asked, as the description makes them
  // after this constructor. Each port is kept and given by its name, as connect opens it.
  using namespace cfg::setting;
  const auto port = [this](const cfg::TIntegerKey& Key, String TLinkSettings::*Field, TcxComboBox* TForm2::*List) {
    FLink.Setting(Key, Field, [this, List](const String& Name) { ShowPort(this->*List, Name); },
                  [this, List] { return (this->*List)->Text(); }, PortName, PortNumberOf);
  };
  const auto ownPort = [this](const cfg::TBoolKey& Key, bool TLinkSettings::*Field, TcxCheckBox* TForm2::*Box) {
    FLink.Setting(Key, Field, [this, Box](bool Stored) { (this->*Box)->SetChecked(Stored); },
                  [this, Box] { return (this->*Box)->Checked(); });
  };
  const auto text = [this](const cfg::TStringKey& Key, String TLinkSettings::*Field, TcxTextEdit* TForm2::*Edit) {
    FLink.Setting(Key, Field, [this, Edit](const String& Stored) { (this->*Edit)->SetText(Stored); },
                  [this, Edit] { return (this->*Edit)->Text(); });
  };
  port(ComPort, &TLinkSettings::ScreenPort, &TForm2::ComboBox1);
  // Whether the links open at start is no setting of the link itself: read at the start alone.
  FStored.Setting(AutoOpenPort, [this](bool Stored) { CheckBox1->SetChecked(Stored); },
                  [this] { return CheckBox1->Checked(); });
  ownPort(AutoOpenPortA, &TLinkSettings::VideoOwnPort, &TForm2::CheckBox2);
  ownPort(AutoOpenPortB, &TLinkSettings::RgbOwnPort, &TForm2::CheckBox3);
  port(ComPortA, &TLinkSettings::VideoPort, &TForm2::ComboBox2);
  port(ComPortB, &TLinkSettings::RgbPort, &TForm2::ComboBox3);
  FLink.Setting(
      SerialCtrl, &TLinkSettings::Serial,
      [this](bool Serial) {
        if (Serial)
          rbSerial->SetCheckedValue(true);
        else
          rbRemote->SetCheckedValue(true);
      },
      [this] { return rbSerial->Checked(); });
  text(IPAddress, &TLinkSettings::Address, &TForm2::EditIP);
  text(Port, &TLinkSettings::Port, &TForm2::EditPort);
  FStored.AfterLoad([this](TCustomIniFile&) { EnableForLink(rbSerial->Checked()); });
  FStored.OnShowing([this] {
    if (ConsoleOf(ckGrid)->ConsoleLanguage() == 1) ApplyEnglishCaptions(*this);
  });
  FStored.OnShown([this] {
    if (RunState->ConsoleKind == ckSplicing) {
      // The splicing console drives no matrix.
      GroupBox2->Hide();
      GroupBox3->Hide();
    }
  });
}

TForm2::~TForm2() {
  if (Form2 == this) Form2 = nullptr;
}

int PortNumberOf(const String& PortName) { return StrToInt(Copy(PortName, 4, Length(PortName))); }

void TForm2::Loaded() {
  TForm::Loaded();
  KeepStored(*OpenConfigFile());
}

void TForm2::LoadSettings(TCustomIniFile& Ini) {
  FStored.LoadSettings(Ini);
  FLink.Keep(Ini);
}

void TForm2::EnableForLink(bool Serial) {
  EditIP->SetEnabled(!Serial);
  EditPort->SetEnabled(!Serial);
  for (TControl* c : std::initializer_list<TControl*>{ComboBox1, ComboBox2, ComboBox3, CheckBox2, CheckBox3, btnRefresh})
    c->SetEnabled(Serial);
}

void TForm2::rbSerialClick(TObject*) { EnableForLink(true); }

void TForm2::rbRemoteClick(TObject*) { EnableForLink(false); }

void TForm2::btnRefreshClick(TObject*) {
  win::HKEY key = nullptr;
  if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, win::KEY_READ, &key) !=
      win::ERROR_SUCCESS)
    return;
  TcxComboBox* lists[] = {ComboBox1, ComboBox2, ComboBox3};
  // The ports chosen stay chosen: each list takes the first port found only when it showed none.
  String chosen[3];
  for (int i = 0; i < 3; ++i) chosen[i] = lists[i]->Text();
  for (TcxComboBox* list : lists) list->Properties()->Items()->Clear();
  for (win::DWORD index = 0;; ++index) {
    char name[256];
    win::BYTE data[256];
    // Both sizes are in-out: each value needs the full buffers again, or a short first name
    // would cut the next one off.
    win::DWORD nameSize = sizeof name;
    win::DWORD dataSize = sizeof data;
    win::DWORD type = 0;
    if (win::RegEnumValue(key, index, name, &nameSize, nullptr, &type, data, &dataSize) != win::ERROR_SUCCESS) break;
    String port(reinterpret_cast<const char*>(data), dataSize);
    while (!port.empty() && port.back() == '\0') port.pop_back();
    for (TcxComboBox* list : lists) list->Properties()->Items()->Add(port);
  }
  win::RegCloseKey(key);
  for (int i = 0; i < 3; ++i) {
    TcxComboBox* list = lists[i];
    const int index = list->Properties()->Items()->IndexOf(chosen[i]);
    if (chosen[i].empty() || index >= 0) {
      list->SetItemIndex(chosen[i].empty() ? 0 : index);
    } else {
      // A port the machine no longer lists is kept as its name, as the loading keeps it.
      list->SetItemIndex(-1);
      list->SetText(chosen[i]);
    }
  }
}

void TForm2::Button1Click(TObject*) {
  // Every port name is converted first: one that is no number is told and stores nothing. Once
  // stored, the console names its ports and puts an open link on the stored settings.
  if (!FStored.Store(ConsoleOf(ckGrid)->ConsoleLanguage())) return;
  Close();
}

// Cancel, like Escape and the close box: closing puts the live settings back to what is stored.
void TForm2::Button2Click(TObject*) { Close(); }
