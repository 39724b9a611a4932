/*
 * Turns clicks on the virtual remote's buttons into commands for the wall's screens. Each handler
 * except btn3Click passes one key code to SendKey, which picks the route from the running
 * console's kind. The window keeps no record of what it sent.
 */
#include "dialogs/VirtualRemote.h"

#include "console/Console.h"
#include "console/RunState.h"
#include "console/ScreenFrame.h"

#include "dialogs/VirtualRemote.form.inc"

namespace {

// The remote's key codes.
constexpr int kPowerOff = 0x0E;
constexpr int kAuto = 0x07;
constexpr int kSource = 0x09;
constexpr int kUp = 0x01;
constexpr int kMenu = 0x08;
constexpr int kLeft = 0x03;
constexpr int kOk = 0x05;
constexpr int kRight = 0x04;
constexpr int kDown = 0x02;
constexpr int kExit = 0x06;
constexpr int kPlay = 0x0A;
constexpr int kPause = 0x0B;
constexpr int kPrevious = 0x0C;
constexpr int kNext = 0x0D;

}  // namespace

TForm27::TForm27(TComponent* AOwner) : TForm(AOwner), TForm27Fields(*this) {}

TForm27::~TForm27() {
  // Cleared only when it points here, so destroying another instance leaves the global alone.
  if (Form27 == this) Form27 = nullptr;
}

void TForm27::SendKey(int Code) {
  // Both branches use the grid console's object and differ in whom they address: Menu (0x08) is a
  // screen command on a grid or hybrid console, a frame to kWholeWall on others.
  if (RunState->ConsoleKind == ckGrid || RunState->ConsoleKind == ckHybrid)
    ConsoleOf(ckGrid)->SendScreenCommand(scRemoteKey, Code);
  else
    ConsoleOf(ckGrid)->SendScreenFrame(MakeScreenFrame(kWholeWall, scRemoteKey, Code));
}

void TForm27::btnPowerClick(TObject*) { SendKey(kPowerOff); }

void TForm27::btn3Click(TObject*) {
  // Bypasses SendKey, so the console kind plays no part in power-on.
  ConsoleOf(ckGrid)->SendScreenFrame(MakeScreenFrame(kBroadcast, scPower, 1));
}

void TForm27::btn7Click(TObject*) { SendKey(kAuto); }
void TForm27::btn4Click(TObject*) { SendKey(kSource); }
void TForm27::btn9Click(TObject*) { SendKey(kUp); }
void TForm27::btn11Click(TObject*) { SendKey(kMenu); }
void TForm27::btn12Click(TObject*) { SendKey(kLeft); }
void TForm27::btn13Click(TObject*) { SendKey(kOk); }
void TForm27::btn14Click(TObject*) { SendKey(kRight); }
void TForm27::btn17Click(TObject*) { SendKey(kDown); }
void TForm27::btn19Click(TObject*) { SendKey(kExit); }
void TForm27::btn20Click(TObject*) { SendKey(kPlay); }
void TForm27::btn21Click(TObject*) { SendKey(kPause); }
void TForm27::btn22Click(TObject*) { SendKey(kPrevious); }
void TForm27::btn23Click(TObject*) { SendKey(kNext); }
