// The hybrid-matrix console's interface language, skin and clock. The window description holds the
// Chinese texts, except for the popup menu, whose items are described in English: each language
// replaces what the description does not already say in it; the console's own texts are in
// HybridConsole.en and HybridConsole.zh, those every console shares in console/Console.en and
// console/Console.zh. A language change takes effect at the next start.
#include "console/Config.h"
#include "console/RunState.h"
#include "console/StatusClock.h"
#include "console/VersionWindow.h"
#include "consoles/hybrid/HybridConsole.h"
#include "dialogs/PictureParametersConsoles.h"
#include "dialogs/SubtitleSettings.h"
#include "dialogs/TimingSettings.h"

void TForm33::ApplyEnglishCaptionsHybrid() {
  if (LanguageHybrid != 1) {
    ApplyChineseSharedCaptions();
    TForm33Fields::ApplyChineseCaptions(*this);
    return;
  }
  ApplyEnglishSharedCaptions();
  TForm33Fields::ApplyEnglishCaptions(*this);
  ApplyEnglishStatusBar();
  Form32->BitBtn8->SetCaption("Reset");

  // The dialogs this console opens.
  frmSubtitleSettings->ApplyEnglishCaptions("Subtitle Setting");
  frmTimingSetting->ApplyEnglishCaptions("Timing Setting");
  Form5->Button1->SetCaption("Version");
}

void TForm33::BitbtnENCHClick(TObject* Sender) {
  if (LanguageGuardHybrid) return;
  LanguageHybrid = LanguageHybrid == 1 ? 0 : 1;
  English1Click(Sender);
}

void TForm33::English1Click(TObject*) {
  StoreLanguageChoice(ConfigFileHybrid.get(), LanguageHybrid);
}

void TForm33::Timer1Timer(TObject*) {
  if (StopClockWhileHidden(*this, *Timer1)) return;
  StatusBar1->Panels()->PanelAt(2)->SetText(StatusClockText(Now(), LanguageHybrid != 0));
}

void TForm33::DoShow() {
  if (RestartStoppedClock(*Timer1)) Timer1Timer(Timer1);
  TConsole::DoShow();
}
