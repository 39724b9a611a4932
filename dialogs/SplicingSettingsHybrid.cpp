#include "dialogs/SplicingSettingsHybrid.h"

#include "console/Config.h"
#include "console/Console.h"
#include "console/ScreenFrame.h"
#include "platform/classes/SysUtils.h"
#include "platform/system/Clock.h"
#include "ui/choice/GroupBox.h"

#include "dialogs/SplicingSettingsHybrid.form.inc"

namespace {

// The pause between the frames that name a screen and give it its row and column.
constexpr win::DWORD kSetAddressPauseMs = 100;

// The address tools send through the grid console's sender; the wall is the hybrid-matrix console's.
TConsole* Grid() { return ConsoleOf(ckGrid); }
TConsole* Hybrid() { return ConsoleOf(ckHybrid); }

}  // namespace

// Its OK writes the size before the name.
TForm34::TForm34(TComponent* AOwner)
    : TSplicingSettingsDialog(AOwner, ckHybrid, TStoreOrder::SizeFirst), TForm34Fields(*this) {}

TForm34::~TForm34() {
  if (Form34 == this) Form34 = nullptr;
}

int TForm34::ConsoleLanguage() const { return Hybrid()->ConsoleLanguage(); }

void TForm34::ApplyEnglishCaptions() {
  TSplicingSettingsDialog::ApplyEnglishCaptions();
  TForm34Fields::ApplyEnglishCaptions(*this);
}

// What the console applies is what is stored (its title, its wall, the grid console's routing size,
// the wiring and the cells of a wall of that size), as its next loading applies it.
void TForm34::ApplySettings() {
  if (!StoreSettings(Hybrid()->Image1)) return;
  Close();
}

void TForm34::BitbtnGetSerialClick(TObject*) { Grid()->SendScreenFrame(MakeAddressFrame(afReadSerial, 0, 0)); }

void TForm34::BitbtnShowAddrClick(TObject*) { Grid()->SendScreenFrame(MakeAddressFrame(afShowAddress, 1, 1)); }

void TForm34::BtnAddrSynchroClick(TObject*) { Grid()->SendScreenFrame(MakeAddressFrame(afSyncAddress, 1, 1)); }

// Each edit is read when its frame is due: a bad row or column stops the sequence there, with the
// frames before it already sent.
void TForm34::BitbtnSetAddrClick(TObject*) {
  const int serial = StrToInt(cxTESerialNo->Text());
  Grid()->SendScreenFrame(MakeAddressFrame(afSetSerial, serial / 256, serial % 256));
  win::Sleep(kSetAddressPauseMs);
  Grid()->SendScreenFrame(MakeAddressFrame(afSetRow, StrToInt(cxTERaw->Text()), 1));
  win::Sleep(kSetAddressPauseMs);
  Grid()->SendScreenFrame(MakeAddressFrame(afSetColumn, StrToInt(cxTECol->Text()), 1));
}

void TForm34::BitbtnLockAddrClick(TObject*) { Grid()->SendScreenCommand(scAddressLock, 1); }

void TForm34::BitbtnUnlockAddrClick(TObject*) { Grid()->SendScreenCommand(scAddressLock, 0); }
