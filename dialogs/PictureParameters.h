#pragma once
// The grid console's picture parameter dialog: step buttons for the screens' picture settings, the
// colour temperature's mixed colours, a palette of colour swatches and three gain boxes, all sent to
// the grid console's wall selection. It keeps no picture values and reads nothing back.
// Created once at start and kept until the program ends, like every window; closing hides it.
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

  // The step buttons' handlers, registered from the step tables.
  static constexpr std::string_view kTableHandlers[] = {
      "SpeedButton1Click", "SpeedButton2Click", "SpeedButton3Click", "SpeedButton4Click",
      "SpeedButton5Click", "SpeedButton6Click", "SpeedButton7Click", "SpeedButton8Click",
      "SpeedButton57Click", "SpeedButton58Click", "SpeedButton9Click", "SpeedButton10Click",
      "SpeedButton11Click", "SpeedButton12Click", "btnHsatsubClick", "cClick", "btnHszesubClick",
      "btnHszeaddClick", "btnVsatsubClick", "btnVsataddClick", "btnVszesubClick", "btnVszeaddClick",
      "SpeedButton19Click", "SpeedButton20Click", "SpeedButton21Click", "SpeedButton22Click",
      "SpeedButton23Click", "SpeedButton24Click", "SpeedButton25Click", "SpeedButton26Click",
      "SpeedButton27Click", "SpeedButton28Click", "SpeedButton29Click", "SpeedButton30Click",
      "SpeedButton69Click", "SpeedButton70Click", "SpeedButton71Click", "SpeedButton72Click",
      "SpeedButton73Click", "SpeedButton74Click", "SpeedButton31Click", "SpeedButton32Click",
      "SpeedButton33Click", "SpeedButton34Click", "SpeedButton35Click", "SpeedButton36Click",
      "SpeedButton51Click", "SpeedButton52Click", "SpeedButton53Click", "SpeedButton54Click",
      "SpeedButton55Click", "SpeedButton56Click", "btnBrnYellowSubClick", "btnBrnYellowAddClick",
      "btnBrnPurpleSubClick", "btnBrnPurpleAddClick", "btnBrnCyanSubClick", "btnBrnCyanAddClick",
      "btnBrnGraySubClick", "btnBrnGrayAddClick", "SpeedButton45Click", "SpeedButton46Click",
      "SpeedButton47Click", "SpeedButton48Click", "SpeedButton49Click", "SpeedButton50Click",
      "btnDrnYellowSubClick", "btnDrnYellowAddClick", "btnDrnPurpleSubClick",
      "btnDrnPurpleAddClick", "btnDrnCyanSubClick", "btnDrnCyanAddClick", "btnDrnGraySubClick",
      "btnDrnGrayAddClick"};

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void BitBtn8Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button4Click(TObject* Sender);
  void SpeedButton43Click(TObject* Sender);
  void SpeedButton44Click(TObject* Sender);
  void btn1Click(TObject* Sender);
  void SwatchMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

 protected:
  void ApplyOwnCaptions(bool English) override;

 private:
  void Send(int Command, int Value);
  void SendBacklight(int Value);

  bool FPrimariesDrawn = false;
};

extern TForm4* Form4;
