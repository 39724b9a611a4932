#include "dialogs/PlaybackSettings.h"

#include "console/Console.h"
#include "console/RunState.h"
#include "console/ScreenFrame.h"

#include "dialogs/PlaybackSettings.form.inc"

namespace {

// The players the mode buttons select.
constexpr int kPicturePlayer = 0x0A;
constexpr int kVideoPlayer = 0x0B;

// The press frames go to the first screen, which passes them on to the wall; the grid console's
// screens take the playback codes alone.
void SendPressFrame(int Command, int Value) {
  if (RunState->ConsoleKind == ckGrid) return;
  ConsoleOf(ckGrid)->SendScreenFrame(MakeScreenFrame(kFirstScreen, Command, Value));
}

}  // namespace

TfrmPlayMode::TfrmPlayMode(TComponent* AOwner) : TForm(AOwner), TfrmPlayModeFields(*this) {}

TfrmPlayMode::~TfrmPlayMode() {
  if (frmPlayMode == this) frmPlayMode = nullptr;
}

void TfrmPlayMode::FormShow(TObject*) {
  if (ConsoleOf(ckGrid)->ConsoleLanguage() != 1) return;
  ApplyEnglishCaptions(*this);
}

void TfrmPlayMode::PlaybackCodeClick(TObject* Sender) {
  if (auto* control = dynamic_cast<TComponent*>(Sender))
    ConsoleOf(ckGrid)->SendScreenCommand(scRemoteKey, static_cast<int>(control->Tag()));
}

void TfrmPlayMode::rbPicModeMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  SendPressFrame(scSelectInput, kPicturePlayer);
}
void TfrmPlayMode::rbVidModeMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  SendPressFrame(scSelectInput, kVideoPlayer);
}
void TfrmPlayMode::rbZeroMouseDown(TObject*, TMouseButton, TShiftState, int, int) { SendPressFrame(scPlayAngle, 0); }
void TfrmPlayMode::rbNintyMouseDown(TObject*, TMouseButton, TShiftState, int, int) { SendPressFrame(scPlayAngle, 1); }
void TfrmPlayMode::rbOheityMouseDown(TObject*, TMouseButton, TShiftState, int, int) { SendPressFrame(scPlayAngle, 2); }
void TfrmPlayMode::rbThevtyMouseDown(TObject*, TMouseButton, TShiftState, int, int) { SendPressFrame(scPlayAngle, 3); }
