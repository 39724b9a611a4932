#pragma once
// The picture parameter dialog of the splicing and hybrid-matrix consoles: the grid console's step
// rows for the video, VGA and DVI/HDMI pictures and the colour temperature's levels, a palette of
// colour swatches, the colour adjustment's step pairs and the edge brightening, sent through the
// hybrid-matrix console's senders. Under the splicing console the picture steps go to the first
// screen whatever the selection; everything else goes to the active console's wall selection.
// Created once at start and kept until the program ends, like every window; closing hides it.
#include <array>
#include <tuple>

#include "dialogs/PictureAdjustment.h"
#include "dialogs/PictureParametersConsoles.form.h"
#include "ui/editors/ComboBox.h"

// A step button of the colour adjustment: one frame for each channel named (red, green, blue) on
// the commands from FirstCommand on, the down button of a pair sending 0, the up button 1.
struct TColourStep {
  TScreenCommand FirstCommand;
  std::array<bool, 3> Channels;
  int Value;
};

class TForm32 : public TPictureDialog, public TForm32Fields {
  VW_CLASS(TForm32, TPictureDialog)
 public:
  explicit TForm32(TComponent* AOwner);
  ~TForm32() override;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void BitBtn8Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button4Click(TObject* Sender);
  void SpeedButton30Click(TObject* Sender);
  void SpeedButton43Click(TObject* Sender);
  void SpeedButton44Click(TObject* Sender);
  void BitbtnSetClick(TObject* Sender);
  void BitbtnSameClick(TObject* Sender);

 protected:
  void ApplyOwnCaptions(bool English) override;

 private:
  // To the active console's wall selection.
  static void Send(int Command, int Value);
  // The picture steps' addressing: the first screen under the splicing console, else as Send.
  static void SendPictureStep(int Command, int Value);
  void StepClick(const TStep& Step, TObject* Sender);
  void ColourStepClick(const TColourStep& Step, TObject* Sender);
  void SwatchPressed(TRzPanel* Swatch, int Row, int Column);

 public:
  // The step buttons, each a row of what it sends; the phase's up button of the shared rows is
  // this dialog's member (SpeedButton30Click), with the extra frame this dialog adds, so its row is
  // left out here.
  static constexpr auto kHandlerTables = std::tuple{
      formbinding::HandlerTable<TStep>(&TForm32::StepClick, kStepButtons, {"SpeedButton30Click"}),
      formbinding::HandlerTable<TColourStep>(&TForm32::ColourStepClick,
                                             {
                        {"BitbtnClick", {scColorRed, {true, false, false}, 0}},
                        {"Bitbtn1Click", {scColorRed, {true, false, false}, 1}},
                        {"Bitbtn3Click", {scColorRed, {false, true, false}, 0}},
                        {"Bitbtn2Click", {scColorRed, {false, true, false}, 1}},
                        {"Bitbtn5Click", {scColorRed, {false, false, true}, 0}},
                        {"Bitbtn4Click", {scColorRed, {false, false, true}, 1}},
                        {"btnBrnYellowSubClick", {scColorRed, {true, true, false}, 0}},
                        {"btnBrnYellowAddClick", {scColorRed, {true, true, false}, 1}},
                        {"btnBrnPurpleSubClick", {scColorRed, {true, false, true}, 0}},
                        {"btnBrnPurpleAddClick", {scColorRed, {true, false, true}, 1}},
                        {"btnBrnCyanSubClick", {scColorRed, {false, true, true}, 0}},
                        {"btnBrnCyanAddClick", {scColorRed, {false, true, true}, 1}},
                        {"btnBrnGraySubClick", {scColorRed, {true, true, true}, 0}},
                        {"btnBrnGrayAddClick", {scColorRed, {true, true, true}, 1}},
                        {"Bitbtn13Click", {scColorBrightness, {true, false, false}, 0}},
                        {"Bitbtn14Click", {scColorBrightness, {true, false, false}, 1}}})};
};

extern TForm32* Form32;
