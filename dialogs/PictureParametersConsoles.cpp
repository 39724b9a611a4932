#include "dialogs/PictureParametersConsoles.h"

#include <algorithm>

#include "console/Console.h"
#include "console/RunState.h"
#include "console/ScreenFrame.h"
#include "console/WallGrid.h"
#include "platform/classes/SysUtils.h"
#include "platform/system/Clock.h"

#include "dialogs/PictureParametersConsoles.form.inc"

namespace {

// The ">>>" panel of this dialog.
constexpr TWidthToggle kConsolesWidthToggle{440, 765, 115};

// Which of red, green and blue a colour names: a swatch row or a step pair of the colour
// adjustment sends one frame for each, on three consecutive commands.
using TChannels = std::array<bool, 3>;

// The swatch rows' channels, by row: the components a row keeps at 255,
// except the grey row, which moves all three.
constexpr std::array<TChannels, kSwatchRows> kSwatchChannels = {{
    {true, true, false},   // yellow
    {true, false, true},   // purple
    {true, false, false},  // red
    {false, true, true},   // cyan
    {false, true, false},  // green
    {false, false, true},  // blue
    {true, true, true},    // grey
}};

// One frame for each channel named, the same value in each, 100 ms between them and none after.
void SendChannels(void (*Send)(int, int), int FirstCommand, const std::array<bool, 3>& Channels, int Value) {
  bool first = true;
  for (int i = 0; i < 3; ++i) {
    if (!Channels[static_cast<std::size_t>(i)]) continue;
    if (!first) win::Sleep(100);
    first = false;
    Send(FirstCommand + i, Value);
  }
}

}  // namespace

TForm32::TForm32(TComponent* AOwner) : TPictureDialog(AOwner, kConsolesWidthToggle), TForm32Fields(*this) {}

void TForm32::StepClick(const TStep& Step, TObject*) { SendPictureStep(Step.Command, Step.Value); }

void TForm32::ColourStepClick(const TColourStep& Step, TObject*) {
  SendChannels(&TForm32::Send, Step.FirstCommand, Step.Channels, Step.Value);
}

TForm32::~TForm32() {
  if (Form32 == this) Form32 = nullptr;
}

void TForm32::ApplyOwnCaptions(bool English) {
  if (English)
    TForm32Fields::ApplyEnglishCaptions(*this);
  else
    TForm32Fields::ApplyChineseCaptions(*this);
}

void TForm32::Send(int Command, int Value) { ConsoleOf(ckHybrid)->SendScreenCommand(Command, Value); }

void TForm32::SendPictureStep(int Command, int Value) {
  // The splicing console's screens take their picture settings at the first screen's address.
  if (RunState->ConsoleKind == ckSplicing)
    ConsoleOf(ckHybrid)->SendScreenFrame(TScreenFrame::kHeader, 0x11, 0x11, Command, Value, TScreenFrame::kTrailer);
  else
    Send(Command, Value);
}

void TForm32::FormCreate(TObject*) {
  BuildPalette([this](TRzPanel* Swatch, int Row, int Column) { SwatchPressed(Swatch, Row, Column); });
}

void TForm32::FormShow(TObject*) {
  cbb3->SetItemIndex(0);
  const TStringGrid* grid = ConsoleOf(RunState->ConsoleKind == ckSplicing ? ckSplicing : ckHybrid)->stringgrid1;
  Label2->SetCaption(WallSelectionText(grid->Selection()));
  ApplyLanguage(ConsoleOf(ckHybrid)->ConsoleLanguage());
  // The page stays where the operator left it: the description opens the first show on COLOR TEMP.
}

void TForm32::BitBtn8Click(TObject*) {
  Send(scSystemResetAlt, 1);
  win::Sleep(100);
  Send(scSystemReset, 1);
}

void TForm32::Button1Click(TObject*) { SendPictureStep(scAutoPosition, 1); }

void TForm32::Button2Click(TObject*) {
  SendPictureStep(scSaveSettings, 1);
  win::Sleep(100);
  SendPictureStep(scSaveSettingsAlt, 1);
}

void TForm32::Button4Click(TObject*) { SendPictureStep(scAutoColor, 1); }

void TForm32::SpeedButton30Click(TObject*) {
  SendPictureStep(scPcPhase, 1);
  // The phase step also reaches the first screen, whichever console addressed it.
  ConsoleOf(ckHybrid)->SendScreenFrame(TScreenFrame::kHeader, 0x11, 0x11, scPcPhase, 1, TScreenFrame::kTrailer);
}

void TForm32::SpeedButton43Click(TObject*) { Send(scBacklightAlt, 0); }
void TForm32::SpeedButton44Click(TObject*) { Send(scBacklightAlt, 1); }

void TForm32::BitbtnSetClick(TObject*) {
  // A typed text that names no item has position -1, so it sends level 0.
  const int level = cbb3->ItemIndex() + 1;
  Send(scEdgeBrightenA, 3 * level);
  win::Sleep(200);
  Send(scEdgeBrightenB, 3 * level);
  win::Sleep(200);
  Send(scEdgeBrightenLevel, level);
}

void TForm32::BitbtnSameClick(TObject*) { Send(scSync, 1); }

void TForm32::SwatchPressed(TRzPanel* Swatch, int Row, int Column) {
  SelectSwatch(Swatch);
  SendChannels(&TForm32::Send, scSwatchRed, kSwatchChannels.at(static_cast<std::size_t>(Row)), Column + 220);
}
