#pragma once
// The grid console's picture parameter dialog: step buttons for the screens' picture settings, the
// colour temperature's mixed colours, a palette of colour swatches and three gain boxes, all sent to
// the grid console's wall selection. It keeps no picture values and reads nothing back.
// Created once at start and kept until the program ends, like every window; closing hides it.
#include <tuple>

#include "dialogs/PictureAdjustment.h"
#include "dialogs/PictureParameters.form.h"

class TForm4 : public TPictureDialog, public TForm4Fields {
  VW_CLASS(TForm4, TPictureDialog)
 public:
  explicit TForm4(TComponent* AOwner);
  ~TForm4() override;

  // Its own fields (TForm4Fields): the COLOR TEMP page's explanations (img1, the three primaries
  // and their mixtures, lbl10 to lbl12) and the COLOR ADJUST page's gains (edt1 to edt3 red, green
  // and blue, sent by btn1).

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void BitBtn8Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button4Click(TObject* Sender);
  void SpeedButton43Click(TObject* Sender);
  void SpeedButton44Click(TObject* Sender);
  void btn1Click(TObject* Sender);

 protected:
  void ApplyOwnCaptions(bool English) override;

 private:
  void Send(int Command, int Value);
  void SendBacklight(int Value);
  void StepClick(const TStep& Step, TObject* Sender);
  void MixedColourClick(const TMixedColour& Colour, TObject* Sender);
  void SwatchPressed(TRzPanel* Swatch, int Row, int Column);

  bool FPrimariesDrawn = false;

 public:
  // The step and mixed-colour buttons, each a row of what it sends.
  static constexpr auto kHandlerTables =
      std::tuple{formbinding::HandlerTable<TStep>(&TForm4::StepClick, kStepButtons),
                 formbinding::HandlerTable<TMixedColour>(&TForm4::MixedColourClick, kMixedColourButtons)};
};

extern TForm4* Form4;
