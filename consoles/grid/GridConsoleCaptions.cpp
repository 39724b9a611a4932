// The grid console's texts in the interface language. The window description holds the Chinese
// texts, except for the popup menu, whose items are described in English: each language replaces
// what the description does not already say in it. The English texts of its own components lie in
// GridConsole.en, those of the components every console holds alike in console/Console.en.
#include "console/Captions.h"
#include "console/VersionWindow.h"
#include "consoles/grid/GridConsole.h"
#include "dialogs/PictureParameters.h"
#include "dialogs/SubtitleSettings.h"
#include "dialogs/TimingSettings.h"

void TForm1::ApplyEnglishCaptions() {
  if (Language != 1) {
    // The popup's items are reached as components, so a caption the operator's language already
    // changed cannot hide an item from the next show.
    SetCaptions({TMenuCaption{nStill, "画面静止"}, {N7, "图像调整"}, {N8, "本机保存"}, {N12, "边缘融合"},
                 {N9, "信号模式"}, {N10, "无信号黑屏"}, {N11, "无信号蓝屏"}, {N15, "异型调节"},
                 {N16, "老化模式"}, {N19, "模式打开"}, {N20, "模式关闭"}, {N17, "翻转模式"},
                 {N21, "图像正显"}, {N22, "图像倒显"}, {N18, "程序升级"}});
    return;
  }
  ApplyEnglishSharedCaptions();
  TForm1Fields::ApplyEnglishCaptions(*this);
  ApplyEnglishBarAndMenuCaptions();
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
