#include "dialogs/TimingSettings.h"

#include "console/Config.h"
#include "console/Console.h"

#include "dialogs/TimingSettings.form.inc"

namespace {

// The repeat list's items: once, then every day.
constexpr int kOnce = 0;
constexpr int kDaily = 1;

}  // namespace

namespace {

// The four time keys and their edits, in the order OK writes them.
const TConfigKey<cfInteger, cfString>* const kTimeKeys[] = {
    &cfg::timesetting::OHour, &cfg::timesetting::CHour, &cfg::timesetting::OMin, &cfg::timesetting::CMin};

}  // namespace

TfrmTimingSetting::TfrmTimingSetting(TComponent* AOwner)
    : TForm(AOwner), TfrmTimingSettingFields(*this), FStored(*this) {
  // The four times as typed, then the repeat mode's item index and the switch. The times and the
  // mode are read as numbers and written as the text shown.
  for (std::size_t i = 0; i < 4; ++i)
    FStored.SettingStoredBy(
        [this, key = kTimeKeys[i], i](TCustomIniFile& Ini) {
          // A time shows as it is stored, so one the timer cannot read ("7h", "07") says so and an
          // untouched OK keeps it; a missing one shows the timer's 0.
          const bool stored = Ini.ValueExists(key->Section, key->Ident);
          TimeEdits()[i]->SetText(stored ? Ini.ReadString(key->Section, key->Ident, String()) : IntToStr(key->Default));
        },
        [this, i] { return TimeEdits()[i]->Text(); },
        [key = kTimeKeys[i]](TCustomIniFile& Ini, const String& Time) { WriteConfig(Ini, *key, Time); });
  FStored.SettingStoredBy(
      [this](TCustomIniFile& Ini) {
        // Every stored mode but once repeats daily, whichever list the language gives.
        cbbExecMode->SetItemIndex(ReadConfig(Ini, cfg::timesetting::Mode) == 0 ? kOnce : kDaily);
      },
      [this] { return cbbExecMode->ItemIndex(); },
      [](TCustomIniFile& Ini, int Mode) { WriteConfig(Ini, cfg::timesetting::Mode, IntToStr(Mode)); });
  FStored.Setting(cfg::timesetting::Flag, [this](bool On) { cbFlag->SetChecked(On); },
                  [this] { return cbFlag->Checked(); });
}

TfrmTimingSetting::~TfrmTimingSetting() {
  if (frmTimingSetting == this) frmTimingSetting = nullptr;
}

std::array<TLabeledEdit*, 4> TfrmTimingSetting::TimeEdits() const {
  return {lbledtOHours, lbledtCHours, lbledtOMin, lbledtCMin};
}

// Every control stays available in every mode: the once mode must be storable like the other.
void TfrmTimingSetting::cbbExecModePropertiesChange(TObject*) {
  for (TControl* control : std::initializer_list<TControl*>{lbledtOHours, lbledtOMin, lbledtCHours, lbledtCMin,
                                                            cbFlag, btnOK})
    control->SetEnabled(true);
}

void TfrmTimingSetting::btnOKClick(TObject*) {
  // A schedule that is switched on must hold times the timers can compare: a bad entry stops OK
  // with its message before anything is stored or switched.
  if (cbFlag->Checked())
    for (TLabeledEdit* time : TimeEdits()) static_cast<void>(StrToInt(time->Text()));
  // A schedule that is not stored is not switched either: the next start would not know it. One
  // that is stored reaches every console's timer as the console applies what is stored.
  if (!FStored.Store(ShownLanguage())) return;
  Close();
}

void TfrmTimingSetting::btnCloseClick(TObject*) { Close(); }

void TfrmTimingSetting::ApplyEnglishCaptions(const String& Title) {
  SetCaption(Title);
  TfrmTimingSettingFields::ApplyEnglishCaptions(*this);
  UseEnglishModeList();
}

void TfrmTimingSetting::UseEnglishModeList() {
  TStrings* items = cbbExecMode->Properties()->Items();
  items->Clear();
  items->Add("No Repeat");
  items->Add("Each Day");
}
