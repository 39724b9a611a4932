#include "dialogs/AddressTool.h"

#include "console/Console.h"
#include "console/ScreenFrame.h"
#include "platform/classes/SysUtils.h"
#include "platform/system/Clock.h"

#include "dialogs/AddressTool.form.inc"

namespace {

// The address frames and the lock go through the hybrid console's senders whichever console
// opened the tool: a lock before any selection reaches the first screen.
void SendAddressFrame(const TScreenFrame& Frame) {
  const TFrameBytes b = Frame.Bytes();
  ConsoleOf(ckHybrid)->SendScreenFrame(b[0], b[1], b[2], b[3], b[4], b[5]);
}

}  // namespace

TForm36::TForm36(TComponent* AOwner) : TForm(AOwner), TForm36Fields(*this) {}

TForm36::~TForm36() {
  if (Form36 == this) Form36 = nullptr;
}

void TForm36::BitbtnClick(TObject*) { SendAddressFrame(MakeReadSerialFrame()); }

void TForm36::Bitbtn161Click(TObject*) { SendAddressFrame(MakeShowAddressFrame()); }

// Each edit is read just before its frame: a bad entry stops there, and what went out stays sent.
void TForm36::Bitbtn162Click(TObject*) {
  SendAddressFrame(MakeSetSerialFrame(StrToInt(cxTextEdit2->Text())));
  win::Sleep(100);
  SendAddressFrame(MakeSetRowFrame(StrToInt(cxTextEdit3->Text())));
  win::Sleep(100);
  SendAddressFrame(MakeSetColumnFrame(StrToInt(cxTextEdit4->Text())));
}

void TForm36::Bitbtn163Click(TObject*) { ConsoleOf(ckHybrid)->SendScreenCommand(scAddressLock, 1); }

void TForm36::Bitbtn164Click(TObject*) { ConsoleOf(ckHybrid)->SendScreenCommand(scAddressLock, 0); }
