#include "dialogs/TimingSettings.h"

#include "console/Config.h"
#include "console/Console.h"
#include "console/TimedPower.h"

#include "dialogs/TimingSettings.form.inc"

namespace {

// The repeat list's items: once, then every day.
constexpr int kOnce = 0;
constexpr int kDaily = 1;

}  // namespace

TfrmTimingSetting::TfrmTimingSetting(TComponent* AOwner)
    : TForm(AOwner),
      TfrmTimingSettingFields(*this),
      FStored(*this, [this](TCustomIniFile& Ini) { Load(Ini); }),
      FMode(FStored.Setting<int>([this] { return cbbExecMode->ItemIndex(); })),
      FOn(FStored.Setting<bool>([this] { return cbFlag->Checked(); })) {
  for (std::size_t i = 0; i < FTimes.size(); ++i)
    FTimes[i] = &FStored.Setting<String>([this, i] { return TimeEdits()[i]->Text(); });
}

TfrmTimingSetting::~TfrmTimingSetting() {
  if (frmTimingSetting == this) frmTimingSetting = nullptr;
}

TIniFile& TfrmTimingSetting::Config() {
  if (!FConfig) FConfig = OpenConfigFile();
  return *FConfig;
}

namespace {

// The four time keys and their edits, in the order OK writes them.
const TConfigKey<cfInteger, cfString>* const kTimeKeys[] = {
    &cfg::timesetting::OHour, &cfg::timesetting::CHour, &cfg::timesetting::OMin, &cfg::timesetting::CMin};

}  // namespace

std::array<TLabeledEdit*, 4> TfrmTimingSetting::TimeEdits() const {
  return {lbledtOHours, lbledtCHours, lbledtOMin, lbledtCMin};
}

void TfrmTimingSetting::FormShow(TObject*) { FStored.Show(); }

void TfrmTimingSetting::Load(TCustomIniFile& Ini) {
  // A time shows as it is stored, so one the timer cannot read ("7h", "07") says so and an
  // untouched OK keeps it; a missing one shows the timer's 0.
  const auto edits = TimeEdits();
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const auto& key = *kTimeKeys[i];
    edits[i]->SetText(Ini.ValueExists(key.Section, key.Ident) ? Ini.ReadString(key.Section, key.Ident, String())
                                                               : IntToStr(key.Default));
  }
  // Every stored mode but once repeats daily, whichever list the language gives.
  cbbExecMode->SetItemIndex(ReadConfig(Ini, cfg::timesetting::Mode) == 0 ? kOnce : kDaily);
  cbFlag->SetChecked(ReadConfig(Ini, cfg::timesetting::Flag));
}

// Every control stays available in every mode: the once mode must be storable like the other.
void TfrmTimingSetting::cbbExecModePropertiesChange(TObject*) {
  for (TControl* control : std::initializer_list<TControl*>{lbledtOHours, lbledtOMin, lbledtCHours, lbledtCMin,
                                                            cbFlag, btnOK})
    control->SetEnabled(true);
}

void TfrmTimingSetting::btnOKClick(TObject*) {
  const bool on = cbFlag->Checked();
  TTimedPowerSchedule schedule;
  if (on) {
    // A schedule that is switched on must hold times the timers can compare: a bad entry stops
    // OK with its message before anything is stored or switched.
    schedule.OnHour = StrToInt(lbledtOHours->Text());
    schedule.OffHour = StrToInt(lbledtCHours->Text());
    schedule.OnMinute = StrToInt(lbledtOMin->Text());
    schedule.OffMinute = StrToInt(lbledtCMin->Text());
    schedule.Repeat = cbbExecMode->ItemIndex();
  }
  TIniFile& ini = Config();
  // A schedule that is not stored is not switched either: the next start would not know it.
  if (!FStored.Store(ShownLanguage(), [&] {
        const auto edits = TimeEdits();
        for (std::size_t i = 0; i < edits.size(); ++i)
          if (FTimes[i]->Changed()) WriteConfig(ini, *kTimeKeys[i], edits[i]->Text());
        if (FMode.Changed()) WriteConfig(ini, cfg::timesetting::Mode, IntToStr(cbbExecMode->ItemIndex()));
        FOn.Store(ini, cfg::timesetting::Flag, on);
      }))
    return;
  if (on)
    ApplyTimedPowerSchedule(schedule);
  else
    StopTimedPower();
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
