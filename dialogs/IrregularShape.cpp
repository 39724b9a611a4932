/*
 * Sends a picture rectangle and its on/off switch to the screens through the grid console. Each of
 * the four buttons hands SendPair its own edit and command pair, and SendPair holds the calling
 * thread for 100 ms between the two halves.
 */
#include "dialogs/IrregularShape.h"

#include "console/Console.h"
#include "console/ScreenFrame.h"
#include "platform/classes/SysUtils.h"
#include "platform/system/Clock.h"

#include "dialogs/IrregularShape.form.inc"

TForm16::TForm16(TComponent* AOwner) : TForm(AOwner), TForm16Fields(*this) {}

TForm16::~TForm16() {
  if (Form16 == this) Form16 = nullptr;
}

void TForm16::FormShow(TObject*) {
  if (ConsoleOf(ckGrid)->ConsoleLanguage() != 1) return;
  ApplyEnglishCaptions(*this);
  Label20->SetVisible(false);
  LabelEn->SetVisible(true);
}

void TForm16::CheckBox1Click(TObject*) {
  ConsoleOf(ckGrid)->SendScreenCommand(scShapeEnable, CheckBox1->Checked() ? 1 : 0);
}

// The numbers are not range-checked: each byte is the low 8 bits of its part.
void TForm16::SendPair(TEdit* Edit, int HighCommand, int LowCommand) {
  // A number such as 1366 goes out as 5 (1366 / 256) here and as 86 (1366 % 256) below, since 5 *
  // 256 + 86 = 1366.
  ConsoleOf(ckGrid)->SendScreenCommand(HighCommand, (StrToInt(Edit->Text()) / 256) & 0xFF);
  win::Sleep(100);
  ConsoleOf(ckGrid)->SendScreenCommand(LowCommand, (StrToInt(Edit->Text()) % 256) & 0xFF);
}

void TForm16::Button5Click(TObject*) { SendPair(Edit2, scShapeHStartHigh, scShapeHStartLow); }
void TForm16::Button1Click(TObject*) { SendPair(Edit3, scShapeHSizeHigh, scShapeHSizeLow); }
void TForm16::Button2Click(TObject*) { SendPair(Edit4, scShapeVStartHigh, scShapeVStartLow); }
void TForm16::Button3Click(TObject*) { SendPair(Edit5, scShapeVSizeHigh, scShapeVSizeLow); }
