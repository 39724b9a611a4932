// The hybrid-matrix console's interface language, skin and clock. The window description holds the
// Chinese texts, except for the popup menu, whose items are described in English: each language
// replaces what the description does not already say in it; the console's own English texts are in
// HybridConsole.en, those every console shares in console/Console.en. A language change takes
// effect at the next start.
#include "console/Captions.h"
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
    // The items are reached as components, not by their English captions, so a second show still
    // finds the ones the first renamed.
    SetCaptions({TMenuCaption{N6, "信号选择"}, {ApartMode1, "分屏模式"}, {nStill, "画面静止"}, {N7, "图像调整"},
                 {N8, "本机保存"}, {N12, "边缘融合"}, {N9, "信号模式"}, {N15, "异型调节"}, {N16, "老化模式"},
                 {N17, "翻转模式"}, {N18, "程序升级"}});
    SetCaptions({TMenuCaption{N19, "模式打开"}, {N20, "模式关闭"}, {N21, "图像正显"}, {N22, "图像倒显"},
                 {N10, "无信号黑屏"}, {N11, "无信号蓝屏"}});
    return;
  }
  ApplyEnglishSharedCaptions();
  TForm33Fields::ApplyEnglishCaptions(*this);
  ApplyEnglishBarAndMenuCaptions();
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
