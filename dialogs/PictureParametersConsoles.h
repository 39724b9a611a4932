#pragma once
// The picture parameter dialog of the splicing and hybrid-matrix consoles: the grid console's step
// rows for the video, VGA and DVI/HDMI pictures and the colour temperature's levels, a palette of
// colour swatches, the colour adjustment's step pairs and the edge brightening, sent through the
// hybrid-matrix console's senders. Under the splicing console the picture steps go to the first
// screen whatever the selection; everything else goes to the active console's wall selection.
// Created once at start and kept until the program ends, like every window; closing hides it.
#include "dialogs/PictureAdjustment.h"
#include "dialogs/PictureParametersConsoles.form.h"
#include "ui/editors/ComboBox.h"

class TForm32 : public TPictureDialog, public TForm32Fields {
  VW_CLASS(TForm32, TPictureDialog)
 public:
  explicit TForm32(TComponent* AOwner);
  ~TForm32() override;

  // The step buttons' handlers, registered from the step tables.
  static constexpr std::string_view kTableHandlers[] = {
      "SpeedButton1Click", "SpeedButton2Click", "SpeedButton3Click", "SpeedButton4Click",
      "SpeedButton5Click", "SpeedButton6Click", "SpeedButton7Click", "SpeedButton8Click",
      "SpeedButton57Click", "SpeedButton58Click", "SpeedButton9Click", "SpeedButton10Click",
      "SpeedButton11Click", "SpeedButton12Click", "btnHsatsubClick", "cClick", "btnHszesubClick",
      "btnHszeaddClick", "btnVsatsubClick", "btnVsataddClick", "btnVszesubClick", "btnVszeaddClick",
      "SpeedButton19Click", "SpeedButton20Click", "SpeedButton21Click", "SpeedButton22Click",
      "SpeedButton23Click", "SpeedButton24Click", "SpeedButton25Click", "SpeedButton26Click",
      "SpeedButton27Click", "SpeedButton28Click", "SpeedButton29Click", "SpeedButton69Click",
      "SpeedButton70Click", "SpeedButton71Click", "SpeedButton72Click", "SpeedButton73Click",
      "SpeedButton74Click", "SpeedButton31Click", "SpeedButton32Click", "SpeedButton33Click",
      "SpeedButton34Click", "SpeedButton35Click", "SpeedButton36Click", "SpeedButton51Click",
      "SpeedButton52Click", "SpeedButton53Click", "SpeedButton54Click", "SpeedButton55Click",
      "SpeedButton56Click", "SpeedButton45Click", "SpeedButton46Click", "SpeedButton47Click",
      "SpeedButton48Click", "SpeedButton49Click", "SpeedButton50Click", "BitbtnClick",
      "Bitbtn1Click", "Bitbtn3Click", "Bitbtn2Click", "Bitbtn5Click", "Bitbtn4Click",
      "btnBrnYellowSubClick", "btnBrnYellowAddClick", "btnBrnPurpleSubClick",
      "btnBrnPurpleAddClick", "btnBrnCyanSubClick", "btnBrnCyanAddClick", "btnBrnGraySubClick",
      "btnBrnGrayAddClick", "Bitbtn13Click", "Bitbtn14Click"};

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
  void SwatchMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

 protected:
  void ApplyOwnCaptions(bool English) override;

 private:
  // To the active console's wall selection.
  static void Send(int Command, int Value);
  // The picture steps' addressing: the first screen under the splicing console, else as Send.
  static void SendPictureStep(int Command, int Value);
};

extern TForm32* Form32;
