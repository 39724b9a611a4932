#pragma once
// The consoles' simplest controls, given as rows of their handler tables (kHandlerTables): a
// control whose whole work is one screen command with a fixed value, and one whose whole work is to
// show a window.
#include "console/ScreenFrame.h"

struct TFixedCommand {
  TScreenCommand Command;
  int Value;
};

// The windows the consoles' buttons and items show; each console says which of its windows is
// which (TConsole::ShownWindow).
enum class TShownWindow {
  CommSettings,
  SplicingSettings,
  MatrixConfig,
  Login,
  Version,
  Debug,
  PlayMode,
  BackColour,
  TimingSettings,
  SubtitleSettings,
  Remote,
  PictureParameters,
  EdgeBlending,
  IrregularShape,
};
