// The splicing console's commands: every one is a screen frame on the grid console's screen link,
// to the wall selection or to a fixed address. Scenes, the fan and most popup items address the
// whole wall; the signal panels choose the input of every screen at once.
#include <cstdint>
#include <utility>

#include "console/CommSettings.h"
#include "console/Config.h"
#include "console/DebugWindow.h"
#include "console/LoginWindow.h"
#include "console/RunState.h"
#include "console/SceneRename.h"
#include "console/ScreenFrame.h"
#include "console/VersionWindow.h"
#include "consoles/splicing/SplicingConsole.h"
#include "dialogs/CellColours.h"
#include "dialogs/EdgeBlending.h"
#include "dialogs/PictureParametersConsoles.h"
#include "dialogs/PlaybackSettings.h"
#include "dialogs/SplicingSettingsSplicing.h"
#include "dialogs/SubtitleSettings.h"
#include "dialogs/TimingSettings.h"
#include "dialogs/VirtualRemote.h"
#include "matrix/MatrixEngine.h"
#include "platform/classes/DateUtils.h"

namespace {

// The address of the whole wall: the first screen to the first, which the screens take for all.
constexpr int kWallAddress = 0x11;
// Scenes and the timed power address the first screen to the last.
constexpr int kLastAddress = 0xFF;

// The pauses between the two frames of the splice and of the other two-step commands.
constexpr std::int64_t kSplicePauseMs = 100;
constexpr std::int64_t kPairPauseMs = 200;

}  // namespace

void TForm23::WallCommandClick(const TFixedCommand& Command, TObject*) {
  SendScreenFrameSplicing(TScreenFrame::kHeader, kWallAddress, kWallAddress, Command.Command, Command.Value,
                          TScreenFrame::kTrailer);
}

TCustomForm* TForm23::ShownWindow(TShownWindow Window) {
  switch (Window) {
    case TShownWindow::CommSettings: return Form2;
    case TShownWindow::SplicingSettings: return Form24;
    case TShownWindow::Login: return Form7;
    case TShownWindow::Version: return Form5;
    case TShownWindow::Debug: return Form6;
    case TShownWindow::PlayMode: return frmPlayMode;
    case TShownWindow::BackColour: return Form20;
    case TShownWindow::TimingSettings: return frmTimingSetting;
    case TShownWindow::SubtitleSettings: return frmSubtitleSettings;
    case TShownWindow::Remote: return Form27;
    case TShownWindow::PictureParameters: return Form32;
    case TShownWindow::EdgeBlending: return Form11;
    case TShownWindow::MatrixConfig: case TShownWindow::IrregularShape: break;
  }
  throw EComponentError("The splicing console shows no such window");
}

// ---- Senders ------------------------------------------------------------------------------------------

void TForm23::SendScreenFrameSplicing(int b1, int b2, int b3, int b4, int b5, int b6) {
  SendFrameOnScreenLink(ConsoleLinks(), Form2->Current(), {b1, b2, b3, b4, b5, b6}, RunState->DebugMode != 0,
                        {Memo1->Lines(), ConsoleOf(ckGrid)->LogLines(), ConsoleOf(ckHybrid)->LogLines()});
}

void TForm23::SendScreenCommandSplicing(int Command, int Value) {
  // The grid console's selection only while it is the active one; the hybrid-matrix console's
  // wall is addressed through this console's selection, which its grid keeps up to date.
  auto [start, end] = SelectionAddresses(RunState->ConsoleKind == ckGrid ? ConsoleOf(ckGrid) : this);
  if (start == 0 && end == 0) start = end = kWallAddress;
  SendScreenFrameSplicing(TScreenFrame::kHeader, start, end, Command, Value, TScreenFrame::kTrailer);
}

void TForm23::SendFramePair(int Address1, int Address2, int Command1, int Command2, int Value, std::int64_t PauseMs) {
  SendScreenFrameSplicing(TScreenFrame::kHeader, Address1, Address2, Command1, Value, TScreenFrame::kTrailer);
  BlockingPause(PauseMs);
  SendScreenFrameSplicing(TScreenFrame::kHeader, Address1, Address2, Command2, Value, TScreenFrame::kTrailer);
}

// ---- Commands -----------------------------------------------------------------------------------------

void TForm23::BitBtn8Click(TObject*) {
  SendScreenCommandSplicing(scSync, 1);
  BlockingPause(kSplicePauseMs);
  SendScreenCommandSplicing(scSpliceMode, 1);
}

void TForm23::BitBtn5Click(TObject*) {
  if (!CheckBox1->Checked()) {
    SendScreenCommandSplicing(scPower, 1);
    return;
  }
  // Over the grid's own selection, not the stored one.
  PowerOnScreenByScreen(
      stringgrid1->Selection(), [this] { return LabeledEdit10->Text(); },
      [this](const TScreenFrame& Frame) { SendScreenFrame(Frame); });
}

void TForm23::BitBtn12Click(TObject*) {
  SendFramePair(kWallAddress, kLastAddress, scSaveScene, scSaveSceneAlt, ComboBox3->ItemIndex() + 1, kPairPauseMs);
}

void TForm23::BitBtn13Click(TObject*) {
  SendFramePair(kWallAddress, kLastAddress, scRecallScene, scRecallSceneAlt, ComboBox3->ItemIndex() + 1,
                kPairPauseMs);
}

void TForm23::Button2Click(TObject*) {
  Form9->Open(ComboBox3, Button2->Caption());
}

void TForm23::BitBtn11Click(TObject*) {
  const std::pair<TcxRadioButton*, int> modes[] = {{RadioButton1, 1}, {RadioButton2, 2}, {RadioButton3, 0}};
  for (const auto& [radio, value] : modes)
    if (radio->Checked()) SendFramePair(kWallAddress, kWallAddress, scFanMode, scFanModeAlt, value, kPairPauseMs);
}

void TForm23::Button1Click(TObject*) {
  SendScreenCommandSplicing(scPanelType, RadioButton4->Checked() ? 0 : rb1->Checked() ? 1 : 2);
}

void TForm23::Button8Click(TObject*) { SendScreenCommandSplicing(scABSwap, RadioButton9->Checked() ? 0 : 1); }

void TForm23::BitbtnClick(TObject*) { SendScreenCommandSplicing(scSyncSend, StrToInt(edt1->Text())); }

void TForm23::N8Click(TObject*) {
  SendFramePair(kWallAddress, kWallAddress, scSaveSettings, scSaveSettingsAlt, 1, kPairPauseMs);
}

// The flip goes to the active console's selection as it stands, with no whole-wall fallback.
void TForm23::N21Click(TObject*) {
  const auto [start, end] = ActiveSelectionAddresses();
  SendScreenFrameSplicing(TScreenFrame::kHeader, start, end, scRotate, 0, TScreenFrame::kTrailer);
}

void TForm23::N22Click(TObject*) {
  const auto [start, end] = ActiveSelectionAddresses();
  SendScreenFrameSplicing(TScreenFrame::kHeader, start, end, scRotate, 1, TScreenFrame::kTrailer);
}

// ---- Signal panels ------------------------------------------------------------------------------------

void TForm23::PressSignalPanel(TRzPanel* Panel, int Value) {
  Panel->SetBorderOuter(fsLowered);
  PressedSignalPanel = Panel;
  tmr1->SetEnabled(false);
  tmr1->SetEnabled(true);
  SendScreenFrameSplicing(TScreenFrame::kHeader, kWallAddress, kWallAddress, scSelectInput, Value,
                          TScreenFrame::kTrailer);
}

void TForm23::rzpnlVIDEOMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
  PressSignalPanel(static_cast<TRzPanel*>(Sender), 0x00);
}

void TForm23::rzpnlVGAMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
  PressSignalPanel(static_cast<TRzPanel*>(Sender), 0x01);
}

void TForm23::rzpnlDVIMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
  PressSignalPanel(static_cast<TRzPanel*>(Sender), 0x02);
}

void TForm23::rzpnlHDMIMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
  PressSignalPanel(static_cast<TRzPanel*>(Sender), 0x03);
}

void TForm23::rzpnlVIDEO2MouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
  PressSignalPanel(static_cast<TRzPanel*>(Sender), 0x0B);
}

void TForm23::tmr1Timer(TObject*) {
  // Only the panel pressed last is raised: one pressed before it within the moment stays down.
  if (PressedSignalPanel) PressedSignalPanel->SetBorderOuter(fsPopup);
  tmr1->SetEnabled(false);
}
