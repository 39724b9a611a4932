#include "app/BootWindow.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "app/PictureChooser.h"
#include "app/StartupChooser.h"
#include "app/VideoChooser.h"
#include "console/Config.h"
#include "console/PictureFile.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/hybrid/HybridConsole.h"
#include "consoles/splicing/SplicingConsole.h"
#include "platform/classes/SysUtils.h"
#include "platform/win/MessageBox.h"

#include "app/BootWindow.form.inc"

int ChooseMode = 1;
std::uint8_t AnimationRunning = 0;
int FadeTick = 0;
int FadeTotalTicks = 0;

namespace {

constexpr int kFadeSteps = 20;
constexpr std::uint8_t kFadeStep = 12;

// The refusal of a stored hold time, shown at the first tick: a message box while the windows
// are still being created would run the boot timer before the consoles exist.
String& RefusedStill() {
  static String refusal;
  return refusal;
}

}  // namespace

int CheckedStill(int Still, bool English) {
  if (Still <= kLongestStill) return Still;
  RefusedStill() = Format(English ? "A boot logo still time of %d is too long: at most %d."
                                  : "开机画面停留时间 %d 过长：最多 %d。",
                          {Still, kLongestStill});
  return 0;
}

TForm18::TForm18(TComponent* AOwner) : TForm(AOwner), TForm18Fields(*this) {}

TForm18::~TForm18() {
  if (Form18 == this) Form18 = nullptr;
}

void TForm18::ConsoleShown() { Form25->Hide(); }

void TForm18::ConsoleClosed() { Close(); }

int FadeTicksFor(int Still) {
  std::int64_t ticks = std::int64_t{std::max(Still, 0)} * 60 + 2 * kFadeSteps;
  return static_cast<int>(std::min<std::int64_t>(ticks, std::numeric_limits<int>::max()));
}

void TForm18::FormCreate(TObject*) {
  SetBorderStyle(bsNone);
  Brush()->SetStyle(bsClear);
  // The consoles carry the program's task-bar buttons; the application window shows none.
  win::SetWindowLong(Application->Handle(), win::GWL_EXSTYLE, win::WS_EX_TOOLWINDOW);

  auto ini = OpenConfigFile();
  int height = ReadConfig(*ini, cfg::StartAnimation::Height);
  int width = ReadConfig(*ini, cfg::StartAnimation::Width);
  // As stored: a relative path is taken from the current folder, not the program's.
  String logoPath = ReadConfig(*ini, cfg::StartAnimation::LogoPath);
  int ifshow = ReadConfig(*ini, cfg::StartAnimation::IfShow);
  const int still = ReadConfig(*ini, cfg::StartAnimation::Still);
  ChooseMode = ReadConfig(*ini, cfg::config::SoftwareChooseMode);
  SoftwareType = ReadConfig(*ini, cfg::config::SoftwareType);

  AnimationRunning = 0;
  if (ifshow == 1 && FileExists(logoPath)) {
    // A stored size beyond the screen (a typo, a damaged file) shows no more of the logo than the
    // screen can, and asks no pixels that no screen holds. Without a logo the size is not used,
    // and the display is not waited for here.
    const win::RECT work = Screen->WorkAreaRect();
    height = std::clamp(height, 0, static_cast<int>(work.bottom - work.top));
    width = std::clamp(width, 0, static_cast<int>(work.right - work.left));
    // The logo is drawn stretched over the window, so it is decoded near that size. One that does
    // not decode is no logo: the choice comes at once.
    const win::SIZE drawn{width - (Width() - ClientWidth()), height - (Height() - ClientHeight())};
    AnimationRunning = LoadPictureFile(img1->Picture(), logoPath, drawn) ? 1 : 0;
  }
  FadeTick = 0;
  // A hold far beyond any boot (a typo, a damaged file) would keep the console away for days: it
  // is refused, and none is held. Without a logo nothing is held at all.
  FadeTotalTicks = FadeTicksFor(AnimationRunning ? CheckedStill(still, ReadConfig(*ini, cfg::config::Language) == 1) : still);
  if (AnimationRunning) {
    SetHeight(height);
    SetWidth(width);
  }
}

void TForm18::tmr1Timer(TObject*) {
  if (!RefusedStill().empty()) {
    const String refusal = std::exchange(RefusedStill(), String());
    tmr1->SetEnabled(false);
    Application->MessageBox(refusal, Application->Title(), win::MB_ICONERROR);
    tmr1->SetEnabled(true);
    return;
  }
  // One action per tick: the choice, or one step of the fade.
  if (!AnimationRunning || FadeTick >= FadeTotalTicks) {
    MakeConsoleChoice();
    return;
  }
  if (FadeTick < kFadeSteps)
    SetAlphaBlendValue(static_cast<std::uint8_t>(AlphaBlendValue() + kFadeStep));
  else if (FadeTick == kFadeSteps)
    SetAlphaBlendValue(255);
  else if (FadeTick > FadeTotalTicks - kFadeSteps)
    SetAlphaBlendValue(static_cast<std::uint8_t>(AlphaBlendValue() - kFadeStep));
  ++FadeTick;
}

void MakeConsoleChoice() {
  // First: the console's show may open the links and a modal message box inside this very tick.
  Form18->tmr1->SetEnabled(false);
  TCustomForm* next = Form25;
  if (ChooseMode == 1) {
    switch (Form18->SoftwareType) {
      case ckGrid: next = Form1; break;
      case ckSplicing: next = Form23; break;
      case ckHybrid: next = Form33; break;
      default: break;  // 0, and types nobody knows: the operator chooses
    }
    if (next != Form25) Form18->ConsoleKind = Form18->SoftwareType;
  } else if (ChooseMode == 2) {
    next = Form26;
  } else if (ChooseMode == 3) {
    next = Form22;
  }
  // Unknown modes open the start-up chooser too: the program never lives on without a window.
  try {
    next->Show();
  } catch (...) {
    // The show stopped at a bad stored value; its console stands all the same, and the message
    // comes from the loop over it, not from under the invisible boot window.
    Form18->Hide();
    throw;
  }
  Form18->Hide();
}
