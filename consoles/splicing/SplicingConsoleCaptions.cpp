// The splicing console's texts in the interface language, with those of the dialogs it shares
// with the other consoles. The window description holds the Chinese texts, except for the popup
// menu, whose items are described in English: each language replaces what the description does
// not already say in it. The console's own English texts are in SplicingConsole.en, those every
// console shares in console/Console.en and console/Console.zh.
#include "console/VersionWindow.h"
#include "consoles/splicing/SplicingConsole.h"
#include "dialogs/PictureParametersConsoles.h"
#include "dialogs/SubtitleSettings.h"
#include "dialogs/TimingSettings.h"

void TForm23::ApplyEnglishCaptionsSplicing() {
  if (LanguageSplicing != 1) {
    // The hidden irregular-shape item keeps its description's text: it never shows here.
    ApplyChineseSharedCaptions();
    return;
  }
  ApplyEnglishSharedCaptions();
  TForm23Fields::ApplyEnglishCaptions(*this);
  ApplyEnglishStatusBar();
  Form32->BitBtn8->SetCaption("Reset");

  // The shared dialogs.
  frmSubtitleSettings->ApplyEnglishCaptions("Subtitle Setting");
  Form5->Button1->SetCaption("Version");
  frmTimingSetting->ApplyEnglishCaptions("Timing Setting");
}
