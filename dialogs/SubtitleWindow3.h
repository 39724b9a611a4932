#pragma once
// The third scrolling subtitle window, "subtitle3".
// Created once at start and kept until the program ends, like every window.
#include "dialogs/SubtitleWindow.h"
#include "dialogs/SubtitleWindow3.form.h"

// Its form holds nothing beyond what the three share; its generated registration checks the
// handlers the form names against the class.
class TForm30 : public TSubtitleWindow, public TForm30Fields {
  VW_CLASS(TForm30, TSubtitleWindow)
 public:
  explicit TForm30(TComponent* AOwner);
  ~TForm30() override;
};

extern TForm30* Form30;
