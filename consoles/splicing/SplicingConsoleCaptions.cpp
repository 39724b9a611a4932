// The splicing console's texts in the interface language, with those of the dialogs it shares
// with the other consoles. The window description holds the Chinese texts, except for the popup
// menu, whose items are described in English: each language replaces what the description does
// not already say in it. The console's own English texts are in SplicingConsole.en, those every
// console shares in console/Console.en.
#include "console/Captions.h"
#include "console/VersionWindow.h"
#include "consoles/splicing/SplicingConsole.h"
#include "dialogs/PictureParametersConsoles.h"
#include "dialogs/SubtitleSettings.h"
#include "dialogs/TimingSettings.h"

void TForm23::ApplyEnglishCaptionsSplicing() {
  if (LanguageSplicing != 1) {
    // The hidden irregular-shape item keeps its description's text: it never shows here.
    SetCaptions({TMenuCaption{nStill, "画面静止"}, {N7, "图像调整"}, {N8, "本机保存"}, {N12, "边缘融合"},
                 {N9, "信号模式"}, {N10, "无信号黑屏"}, {N11, "无信号蓝屏"}, {N16, "老化模式"},
                 {N19, "模式打开"}, {N20, "模式关闭"}, {N17, "翻转模式"}, {N21, "图像正显"},
                 {N22, "图像倒显"}, {N18, "程序升级"}});
    return;
  }
  ApplyEnglishSharedCaptions();
  TForm23Fields::ApplyEnglishCaptions(*this);
  ApplyEnglishBarAndMenuCaptions();
  Form32->BitBtn8->SetCaption("Reset");

  // The shared dialogs.
  TfrmSubtitleSettings* subtitles = frmSubtitleSettings;
  subtitles->SetCaption("Subtitle Setting");
  SetCaptions({TCaption{subtitles->cxlblText, "Text"}, {subtitles->btnFontSetting, "Font"},
               {subtitles->cbTranp, "Transparent"}, {subtitles->cxLabel3, "Bkgound Color"},
               {subtitles->cxlblInterval, "Scroll Interval"}, {subtitles->btnCloseDisplay, "Delete"},
               {subtitles->btnSave, "Save"}, {subtitles->btnClose, "Close"}, {subtitles->BitbAddDisplay, "Add"}});
  Form5->Button1->SetCaption("Version");
  frmTimingSetting->ApplyEnglishCaptions("Timing Setting");
}
