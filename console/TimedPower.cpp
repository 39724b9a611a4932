#include "console/TimedPower.h"

#include <algorithm>
#include <vector>

#include "console/Config.h"
#include "matrix/MatrixEngine.h"
#include "platform/system/Clock.h"

namespace {

constexpr unsigned kPollMs = 3000;
// Past the minute that fired, so it cannot fire twice.
constexpr unsigned kAfterFiringMs = 61000;

struct TRegistration {
  TTimedPowerFields Fields;
  TTimer* Timer;
};

std::vector<TRegistration>& Registrations() {
  static std::vector<TRegistration> registrations;
  return registrations;
}

}  // namespace

void RestartTimer(TTimer* Timer, unsigned Interval) {
  Timer->SetEnabled(false);
  Timer->SetInterval(Interval);
  Timer->SetEnabled(true);
}

void ReadTimedPower(const TTimedPowerFields& Fields, TTimer* Timer, TCustomIniFile& Profile) {
  const bool on = ReadConfig(Profile, cfg::timesetting::Flag);
  Timer->SetEnabled(on);
  *Fields.OnHour = ReadConfig(Profile, cfg::timesetting::OHour);
  *Fields.OffHour = ReadConfig(Profile, cfg::timesetting::CHour);
  *Fields.OnMinute = ReadConfig(Profile, cfg::timesetting::OMin);
  *Fields.OffMinute = ReadConfig(Profile, cfg::timesetting::CMin);
  *Fields.Enabled = on ? 1 : 0;
  *Fields.Repeat = ReadConfig(Profile, cfg::timesetting::Mode);
}

void RegisterTimedPower(const TTimedPowerFields& Fields, TTimer* Timer) {
  UnregisterTimedPower(Timer);
  Registrations().push_back({Fields, Timer});
}

void UnregisterTimedPower(TTimer* Timer) {
  std::erase_if(Registrations(), [Timer](const TRegistration& r) { return r.Timer == Timer; });
}

std::size_t TimedPowerConsoleCount() { return Registrations().size(); }

void TimedPowerTick(const TTimedPowerFields& Fields, TTimer* Timer, const TScreenFrameSender& Send,
                    TCustomIniFile* Profile) {
  RestartTimer(Timer, kPollMs);
  if (!*Fields.Enabled) {
    Timer->SetEnabled(false);
    return;
  }
  win::SYSTEMTIME now;
  win::GetLocalTime(&now);
  using TField = int* TTimedPowerFields::*;
  auto due = [&](const TTimedPowerFields& f, TField hour, TField minute) {
    return *(f.*hour) == now.wHour && *(f.*minute) == now.wMinute;
  };
  auto settle = [](const TTimedPowerFields& f, TTimer* t) {
    RestartTimer(t, kAfterFiringMs);
    if (*f.Repeat == 0) t->SetEnabled(false);
  };
  // Every console polls the one schedule of the one wall, so a time that comes is one frame: the
  // console whose poll finds it sends, and every other console due at that time takes the firing
  // as its own (waits past the minute, or stops in once mode) without sending it again.
  auto fire = [&](int power, TField hour, TField minute) {
    Send(MakeScreenFrame(kWholeWall, scPower, power));
    settle(Fields, Timer);
    for (const TRegistration& r : Registrations())
      if (r.Timer != Timer && r.Timer->Enabled() && *r.Fields.Enabled && due(r.Fields, hour, minute))
        settle(r.Fields, r.Timer);
    if (*Fields.Repeat == 0 && Profile) {
      // A timer's mark: the window does not wait on the disk for it.
      TConfigUnwaited unwaited(*Profile);
      WriteConfig(*Profile, cfg::timesetting::Flag, false);
    }
  };
  // Both times are tested on every poll: equal times power on, then off, in one tick.
  if (due(Fields, &TTimedPowerFields::OnHour, &TTimedPowerFields::OnMinute))
    fire(1, &TTimedPowerFields::OnHour, &TTimedPowerFields::OnMinute);
  if (due(Fields, &TTimedPowerFields::OffHour, &TTimedPowerFields::OffMinute))
    fire(0, &TTimedPowerFields::OffHour, &TTimedPowerFields::OffMinute);
}

void ApplyStoredTimedPower(TCustomIniFile& Profile) {
  const bool on = ReadConfig(Profile, cfg::timesetting::Flag);
  for (const TRegistration& r : Registrations()) {
    if (on)
      ReadTimedPower(r.Fields, r.Timer, Profile);
    else
      r.Timer->SetEnabled(false);
  }
}

void PowerOnScreenByScreen(const TGridRect& Selection, const std::function<String()>& DelaySeconds,
                           const TScreenFrameSender& Send) {
  for (int r = Selection.Top; r <= Selection.Bottom; ++r) {
    for (int c = Selection.Left; c <= Selection.Right; ++c) {
      Send(MakeScreenFrame(OneScreenAddress(c, r), scPower, 1));
      BlockingPause(std::int64_t{StrToInt(DelaySeconds())} * 1000);
    }
  }
}
