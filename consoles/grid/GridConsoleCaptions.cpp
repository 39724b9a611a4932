// The grid console's texts in the interface language. The window description holds the Chinese
// texts, except for the popup menu, whose items are described in English: each language replaces
// what the description does not already say in it. The texts of its own components lie in
// GridConsole.en and GridConsole.zh, those of the components every console holds alike in
// console/Console.en and console/Console.zh.
#include "console/VersionWindow.h"
#include "consoles/grid/GridConsole.h"
#include "dialogs/PictureParameters.h"
#include "dialogs/SubtitleSettings.h"
#include "dialogs/TimingSettings.h"

void TForm1::ApplyEnglishCaptions() {
  if (Language != 1) {
    ApplyChineseSharedCaptions();
    TForm1Fields::ApplyChineseCaptions(*this);
    return;
  }
  ApplyEnglishSharedCaptions();
  TForm1Fields::ApplyEnglishCaptions(*this);
  ApplyEnglishStatusBar();
  // The English texts are longer: the two address buttons widen and the serial number's label
  // moves right. Shows after the first leave them where the first put them.
  if (!FEnglishShifted) {
    FEnglishShifted = true;
    btnGetAddress->SetWidth(btnGetAddress->Width() + 20);
    BitbShowAddress->SetWidth(BitbShowAddress->Width() + 20);
    cxlbl1->SetLeft(cxlbl1->Left() + 12);
  }

  // Other windows, each reached through its own fields. The picture dialog and the version window
  // set the rest of their English texts themselves when shown; the two settings dialogs take
  // theirs, mode list included, from their own routines, under this console's titles.
  Form4->BitBtn8->SetCaption("Reset");
  Form5->Button1->SetCaption("Version");
  frmTimingSetting->ApplyEnglishCaptions("Timing");
  frmSubtitleSettings->ApplyEnglishCaptions("Subtitle");
}
