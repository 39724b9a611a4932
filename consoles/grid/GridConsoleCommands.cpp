// The grid console's fixed commands: the buttons, option groups and popup items that each send one
// screen command, a short fixed sequence, or open a window; power-on, the fan mode and the
// addressing by serial number carry logic of their own.
#include <cstdint>

#include "console/CommSettings.h"
#include "console/Config.h"
#include "console/DebugWindow.h"
#include "console/LoginWindow.h"
#include "console/ScreenFrame.h"
#include "console/VersionWindow.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/grid/SplicingSettings.h"
#include "dialogs/AddressTool.h"
#include "dialogs/EdgeBlending.h"
#include "dialogs/IrregularShape.h"
#include "dialogs/PictureParameters.h"
#include "dialogs/PlaybackSettings.h"
#include "dialogs/SubtitleSettings.h"
#include "dialogs/TimingSettings.h"
#include "dialogs/VirtualRemote.h"
#include "matrix/MatrixEngine.h"

namespace {

// The pause between the steps of the fan and addressing sequences.
constexpr std::int64_t kStepPauseMs = 100;

}  // namespace

void TForm1::PressCommandMouseDown(const TFixedCommand& Command, TObject*, TMouseButton, TShiftState, int, int) {
  SendScreenCommand(Command.Command, Command.Value);
}

TCustomForm* TForm1::ShownWindow(TShownWindow Window) {
  switch (Window) {
    case TShownWindow::CommSettings: return Form2;
    case TShownWindow::SplicingSettings: return Form15;
    case TShownWindow::Login: return Form7;
    case TShownWindow::Version: return Form5;
    case TShownWindow::PlayMode: return frmPlayMode;
    case TShownWindow::BackColour: return Form36;
    case TShownWindow::TimingSettings: return frmTimingSetting;
    case TShownWindow::SubtitleSettings: return frmSubtitleSettings;
    case TShownWindow::Remote: return Form27;
    case TShownWindow::Debug: return Form6;
    case TShownWindow::PictureParameters: return Form4;
    case TShownWindow::EdgeBlending: return Form11;
    case TShownWindow::IrregularShape: return Form16;
    case TShownWindow::MatrixConfig: break;
  }
  throw EComponentError("The grid console shows no such window");
}

void TForm1::BitBtn5Click(TObject*) {
  if (CheckBox1->Checked()) {
    // Over the grid's own selection, not the stored one.
    PowerOnScreenByScreen(
        stringgrid1->Selection(), [this] { return LabeledEdit10->Text(); },
        [this](const TScreenFrame& Frame) { SendScreenFrame(Frame); });
  } else if (chk1->Checked()) {
    SendScreenFrame(MakeScreenFrame(kBroadcast, scPower, 1));
  } else {
    SendScreenCommand(scPower, 1);
  }
}

void TForm1::CheckBox1Click(TObject*) {
  // The loading ticks the box too: as the file already says, it writes nothing.
  if (!ConfigFile) return;
  TConfigUnwaited unwaited(*ConfigFile);
  WriteConfigIfChanged(*ConfigFile, cfg::setting::KJ, CheckBox1->Checked());
}

void TForm1::BitBtn11Click(TObject*) {
  // Each mode is its own check, as the group has always been read.
  if (RadioButton1->Checked()) SendScreenCommand(scFanMode, 1);
  if (RadioButton2->Checked()) SendScreenCommand(scFanMode, 2);
  if (RadioButton3->Checked()) SendScreenCommand(scFanMode, 0);
  if (rb->Checked()) {
    SendScreenCommand(scFanMode, 3);
    BlockingPause(kStepPauseMs);
    SendScreenCommand(scFanRunValue, StrToInt(LabeledEdit1->Text()));
    BlockingPause(kStepPauseMs);
    SendScreenCommand(scFanStopValue, StrToInt(LabeledEdit2->Text()));
  }
}

void TForm1::Button1Click(TObject*) { SendScreenCommand(scTiMode, RadioButton5->Checked() ? 1 : 0); }

void TForm1::Button8Click(TObject*) { SendScreenCommand(scGroupSelect, RadioButton9->Checked() ? 0 : 1); }

void TForm1::btnRTDoClick(TObject*) {
  SendScreenCommand(scColorDepth, !rbRBit->Checked() && rbTBit->Checked() ? 1 : 0);
}

void TForm1::btnSetAddrClick(TObject*) {
  // Each edit is read just before its frame: a bad one stops the sequence there.
  SendScreenFrame(MakeSetSerialFrame(StrToInt(cxtxtdt1->Text())));
  BlockingPause(kStepPauseMs);
  SendScreenFrame(MakeSetRowFrame(StrToInt(edtRow->Text())));
  BlockingPause(kStepPauseMs);
  SendScreenFrame(MakeSetColumnFrame(StrToInt(edtCol->Text())));
}

void TForm1::btnGetAddressClick(TObject*) { SendScreenFrame(MakeReadSerialFrame()); }
