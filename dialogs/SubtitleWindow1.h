#pragma once
// The first scrolling subtitle window, "subtitle1".
// Created once at start and kept until the program ends, like every window.
#include "dialogs/SubtitleWindow.h"
#include "dialogs/SubtitleWindow1.form.h"

// Its form holds nothing beyond what the three share; its generated registration checks the
// handlers the form names against the class.
class TfrmLEDDisplay : public TSubtitleWindow, public TfrmLEDDisplayFields {
  VW_CLASS(TfrmLEDDisplay, TSubtitleWindow)
 public:
  explicit TfrmLEDDisplay(TComponent* AOwner);
  ~TfrmLEDDisplay() override;
};

extern TfrmLEDDisplay* frmLEDDisplay;
