#pragma once
// The second scrolling subtitle window, "subtitle2".
// Created once at start and kept until the program ends, like every window.
#include "dialogs/SubtitleWindow.h"
#include "dialogs/SubtitleWindow2.form.h"

// Its form holds nothing beyond what the three share; its generated registration checks the
// handlers the form names against the class.
class TForm29 : public TSubtitleWindow, public TForm29Fields {
  VW_CLASS(TForm29, TSubtitleWindow)
 public:
  explicit TForm29(TComponent* AOwner);
  ~TForm29() override;
};

extern TForm29* Form29;
