// The hybrid-matrix console's commands besides the splice and the cell model: scenes, power, the
// service pages' settings, the popup's screen commands and the windows its buttons open. Every
// screen command goes to the console's wall selection (the first screen before any selection);
// only the scenes address the whole wall.
#include <cstdint>
#include <utility>

#include "console/CommSettings.h"
#include "console/DebugWindow.h"
#include "console/LoginWindow.h"
#include "console/SceneRename.h"
#include "console/ScreenFrame.h"
#include "console/VersionWindow.h"
#include "consoles/grid/MatrixConfig.h"
#include "consoles/hybrid/HybridConsole.h"
#include "dialogs/CellColours.h"
#include "dialogs/EdgeBlending.h"
#include "dialogs/IrregularShape.h"
#include "dialogs/PictureParametersConsoles.h"
#include "dialogs/PlaybackSettings.h"
#include "dialogs/SplicingSettingsHybrid.h"
#include "dialogs/SubtitleSettings.h"
#include "dialogs/TimingSettings.h"
#include "dialogs/VirtualRemote.h"
#include "matrix/MatrixEngine.h"

namespace {

// The screens take the second command of a pair only after they have taken the first.
constexpr std::int64_t kPairPauseMs = 200;

}  // namespace

TCustomForm* TForm33::ShownWindow(TShownWindow Window) {
  switch (Window) {
    case TShownWindow::CommSettings: return Form2;
    case TShownWindow::SplicingSettings: return Form34;
    case TShownWindow::MatrixConfig: return Form3;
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
    case TShownWindow::IrregularShape: return Form16;
  }
  throw EComponentError("The hybrid-matrix console shows no such window");
}

void TForm33::SendCommandPairHybrid(int Command1, int Command2, int Value) {
  SendScreenCommandHybrid(Command1, Value);
  BlockingPause(kPairPauseMs);
  SendScreenCommandHybrid(Command2, Value);
}

void TForm33::SendWallPairHybrid(int Command1, int Command2, int Value) {
  SendScreenFrameHybrid(MakeScreenFrame(kWholeWall, Command1, Value));
  BlockingPause(kPairPauseMs);
  SendScreenFrameHybrid(MakeScreenFrame(kWholeWall, Command2, Value));
}

// ---- Scenes -------------------------------------------------------------------------------------------

void TForm33::BitBtn12Click(TObject*) { SendWallPairHybrid(scSaveScene, scSaveSceneAlt, ComboBox3->ItemIndex() + 1); }

void TForm33::BitBtn13Click(TObject*) {
  SendWallPairHybrid(scRecallScene, scRecallSceneAlt, ComboBox3->ItemIndex() + 1);
}

void TForm33::Button2Click(TObject*) {
  // The rename works on this console's list and file: the grid console's list is empty while
  // this console runs.
  Form9->Open(ComboBox3, Button2->Caption());
}

// ---- Power --------------------------------------------------------------------------------------------

void TForm33::BitBtn5Click(TObject*) {
  if (!CheckBox1->Checked()) {
    SendScreenCommandHybrid(scPower, 1);
    return;
  }
  // Over the grid's own selection, not the stored one.
  PowerOnScreenByScreen(
      stringgrid1->Selection(), [this] { return LabeledEdit10->Text(); },
      [this](const TScreenFrame& Frame) { SendScreenFrameHybrid(Frame); });
}

// ---- Service pages and popup --------------------------------------------------------------------------

void TForm33::BitBtn11Click(TObject*) {
  const std::pair<TcxRadioButton*, int> modes[] = {{RadioButton1, 1}, {RadioButton2, 2}, {RadioButton3, 0}};
  for (const auto& [radio, value] : modes)
    if (radio->Checked()) SendCommandPairHybrid(scFanMode, scFanModeAlt, value);
}

void TForm33::Button1Click(TObject*) {
  SendScreenCommandHybrid(scPanelType, RadioButton4->Checked() ? 0 : rb1->Checked() ? 1 : 2);
}

void TForm33::Button8Click(TObject*) { SendScreenCommandHybrid(scABSwap, RadioButton9->Checked() ? 0 : 1); }

void TForm33::BitbtnClick(TObject*) {
  int value = 0;
  if (!TryStrToInt(cxAsynParam->Text(), value)) {
    ShowMessage("error !");
    return;
  }
  SendScreenCommandHybrid(scSyncSend, value);
}

void TForm33::N8Click(TObject*) { SendCommandPairHybrid(scSaveSettings, scSaveSettingsAlt, 1); }
