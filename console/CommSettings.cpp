#include "console/CommSettings.h"

#include "console/Config.h"
#include "console/Console.h"
#include "console/RunState.h"
#include "platform/classes/SysUtils.h"
#include "platform/system/Registry.h"

#include "console/CommSettings.form.inc"

TForm2::TForm2(TComponent* AOwner)
    : TForm(AOwner),
      TForm2Fields(*this),
      FStored(*this, [this](TCustomIniFile& Ini) {
        LoadSettings(Ini);
        EnableForLink(rbSerial->Checked());
      }) {
  // In the order OK writes them; the controls are read when asked, as the description makes them
  // after this constructor.
  using namespace cfg::setting;
  FStored.Setting(ComPort, [this] { return ComboBox1->Text(); }, PortNumberOf);
  FStored.Setting(AutoOpenPort, [this] { return CheckBox1->Checked(); });
  FStored.Setting(AutoOpenPortA, [this] { return CheckBox2->Checked(); });
  FStored.Setting(AutoOpenPortB, [this] { return CheckBox3->Checked(); });
  FStored.Setting(ComPortA, [this] { return ComboBox2->Text(); }, PortNumberOf);
  FStored.Setting(ComPortB, [this] { return ComboBox3->Text(); }, PortNumberOf);
  FStored.Setting(SerialCtrl, [this] { return rbSerial->Checked(); });
  FStored.Setting(IPAddress, [this] { return EditIP->Text(); });
  FStored.Setting(Port, [this] { return EditPort->Text(); });
}

TForm2::~TForm2() {
  if (Form2 == this) Form2 = nullptr;
}

TLinkSettings TForm2::LinkSettings() const {
  TLinkSettings s;
  s.Serial = rbSerial->Checked();
  s.ScreenPort = ComboBox1->Text();
  s.VideoPort = ComboBox2->Text();
  s.RgbPort = ComboBox3->Text();
  s.VideoOwnPort = CheckBox2->Checked();
  s.RgbOwnPort = CheckBox3->Checked();
  s.Address = EditIP->Text();
  s.Port = EditPort->Text();
  return s;
}

int PortNumberOf(const String& PortName) { return StrToInt(Copy(PortName, 4, Length(PortName))); }

void TForm2::LoadSettings(TCustomIniFile& Ini) {
  auto port = [&](TcxComboBox* list, const cfg::TIntegerKey& key) {
    // Found by its name, not its place: after a refresh the list holds the machine's ports only.
    const int n = ReadConfig(Ini, key);
    const int index = n >= 1 ? list->Properties()->Items()->IndexOf("COM" + IntToStr(n)) : -1;
    if (index >= 0) {
      list->SetItemIndex(index);
    } else {
      // A port beyond the list (or one a refresh dropped, or none below COM1) is kept as its name,
      // so that the next connect and the next OK still use it.
      list->SetItemIndex(-1);
      list->SetText("COM" + IntToStr(n));
    }
  };
  port(ComboBox1, cfg::setting::ComPort);
  port(ComboBox2, cfg::setting::ComPortA);
  port(ComboBox3, cfg::setting::ComPortB);
  CheckBox1->SetChecked(ReadConfig(Ini, cfg::setting::AutoOpenPort));
  CheckBox2->SetChecked(ReadConfig(Ini, cfg::setting::AutoOpenPortA));
  CheckBox3->SetChecked(ReadConfig(Ini, cfg::setting::AutoOpenPortB));
  if (ReadConfig(Ini, cfg::setting::SerialCtrl))
    rbSerial->SetCheckedValue(true);
  else
    rbRemote->SetCheckedValue(true);
  EditIP->SetText(ReadConfig(Ini, cfg::setting::IPAddress));
  EditPort->SetText(ReadConfig(Ini, cfg::setting::Port));
}

void TForm2::FormShow(TObject*) {
  if (ConsoleOf(ckGrid)->ConsoleLanguage() == 1) ApplyEnglishCaptions(*this);
  FStored.Show();
  if (RunState->ConsoleKind == ckSplicing) {
    // The splicing console drives no matrix.
    GroupBox2->Hide();
    GroupBox3->Hide();
  }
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
