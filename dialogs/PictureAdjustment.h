#pragma once
// What the picture parameter dialogs share: the step rows and the mixed-colour rows with what they
// send, the swatch palette with its selection frame and its ">>>" panel, the texts of both
// languages, and the dialog's bands and pages. Each dialog passes its own sender, so the grid
// console's dialog and the other consoles' dialog send the same rows through their own addressing.
#include <array>
#include <functional>

#include "console/ScreenFrame.h"
#include "dialogs/PictureAdjustment.form.h"
#include "platform/classes/Controls.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"
#include "platform/classes/Timer.h"
#include "ui/choice/Button.h"
#include "ui/choice/GroupBox.h"
#include "ui/pages/PageControl.h"
#include "ui/panels/Panel.h"

// Sends one screen command (command byte, value) to the console's wall selection.
using TScreenSender = std::function<void(int Command, int Value)>;

// A step button's frame: the down button of a pair sends its command with 0, the up button with 1.
struct TStep {
  TScreenCommand Command;
  int Value;
};

// The single-frame step buttons of the VIDEO, VGA and COLOR TEMP pages, by the handler each one's
// click names in the forms (rows of the dialogs' handler tables). The DVI/HDMI/YUV page's buttons
// run the VGA page's handlers, so they have no rows of their own.
inline constexpr formbinding::TServed<TStep> kStepButtons[] = {
    // VIDEO: picture, position, reproduction rate.
    {"SpeedButton1Click", {scVideoBrightness, 0}},
    {"SpeedButton2Click", {scVideoBrightness, 1}},
    {"SpeedButton3Click", {scVideoContrast, 0}},
    {"SpeedButton4Click", {scVideoContrast, 1}},
    {"SpeedButton5Click", {scVideoSaturation, 0}},
    {"SpeedButton6Click", {scVideoSaturation, 1}},
    {"SpeedButton7Click", {scVideoSharpness, 0}},
    {"SpeedButton8Click", {scVideoSharpness, 1}},
    {"SpeedButton57Click", {scVideoTone, 0}},
    {"SpeedButton58Click", {scVideoTone, 1}},
    {"SpeedButton9Click", {scVideoHPosition, 0}},
    {"SpeedButton10Click", {scVideoHPosition, 1}},
    {"SpeedButton11Click", {scVideoVPosition, 0}},
    {"SpeedButton12Click", {scVideoVPosition, 1}},
    {"btnHsatsubClick", {scHStart, 0}},
    {"cClick", {scHStart, 1}},
    {"btnHszesubClick", {scHSize, 0}},
    {"btnHszeaddClick", {scHSize, 1}},
    {"btnVsatsubClick", {scVStart, 0}},
    {"btnVsataddClick", {scVStart, 1}},
    {"btnVszesubClick", {scVSize, 0}},
    {"btnVszeaddClick", {scVSize, 1}},
    // VGA: picture, brightness balance, darkness balance.
    {"SpeedButton19Click", {scPcBrightness, 0}},
    {"SpeedButton20Click", {scPcBrightness, 1}},
    {"SpeedButton21Click", {scPcContrast, 0}},
    {"SpeedButton22Click", {scPcContrast, 1}},
    {"SpeedButton23Click", {scPcHPosition, 0}},
    {"SpeedButton24Click", {scPcHPosition, 1}},
    {"SpeedButton25Click", {scPcVPosition, 0}},
    {"SpeedButton26Click", {scPcVPosition, 1}},
    {"SpeedButton27Click", {scPcClock, 0}},
    {"SpeedButton28Click", {scPcClock, 1}},
    {"SpeedButton29Click", {scPcPhase, 0}},
    {"SpeedButton30Click", {scPcPhase, 1}},
    {"SpeedButton69Click", {scBrightBalanceRed, 0}},
    {"SpeedButton70Click", {scBrightBalanceRed, 1}},
    {"SpeedButton71Click", {scBrightBalanceGreen, 0}},
    {"SpeedButton72Click", {scBrightBalanceGreen, 1}},
    {"SpeedButton73Click", {scBrightBalanceBlue, 0}},
    {"SpeedButton74Click", {scBrightBalanceBlue, 1}},
    {"SpeedButton31Click", {scDarkBalanceRed, 0}},
    {"SpeedButton32Click", {scDarkBalanceRed, 1}},
    {"SpeedButton33Click", {scDarkBalanceGreen, 0}},
    {"SpeedButton34Click", {scDarkBalanceGreen, 1}},
    {"SpeedButton35Click", {scDarkBalanceBlue, 0}},
    {"SpeedButton36Click", {scDarkBalanceBlue, 1}},
    // COLOR TEMP: the bright and dark levels of the three primaries.
    {"SpeedButton51Click", {scBrightLevelRed, 0}},
    {"SpeedButton52Click", {scBrightLevelRed, 1}},
    {"SpeedButton53Click", {scBrightLevelGreen, 0}},
    {"SpeedButton54Click", {scBrightLevelGreen, 1}},
    {"SpeedButton55Click", {scBrightLevelBlue, 0}},
    {"SpeedButton56Click", {scBrightLevelBlue, 1}},
    {"SpeedButton45Click", {scDarkLevelRed, 0}},
    {"SpeedButton46Click", {scDarkLevelRed, 1}},
    {"SpeedButton47Click", {scDarkLevelGreen, 0}},
    {"SpeedButton48Click", {scDarkLevelGreen, 1}},
    {"SpeedButton49Click", {scDarkLevelBlue, 0}},
    {"SpeedButton50Click", {scDarkLevelBlue, 1}},
};

// A mixed-colour button: three frames, red, green and blue, on three consecutive commands, Pause
// ms between them. The up button of a pair sends the opposite of each of the down button's values.
struct TMixedColour {
  TScreenCommand RedCommand;
  std::array<int, 3> Values;
  int PauseMs;
};

inline constexpr formbinding::TServed<TMixedColour> kMixedColourButtons[] = {
    {"btnBrnYellowSubClick", {scBrightLevelRed, {0, 0, 1}, 100}},
    {"btnBrnYellowAddClick", {scBrightLevelRed, {1, 1, 0}, 100}},
    {"btnBrnPurpleSubClick", {scBrightLevelRed, {0, 1, 0}, 100}},
    {"btnBrnPurpleAddClick", {scBrightLevelRed, {1, 0, 1}, 100}},
    {"btnBrnCyanSubClick", {scBrightLevelRed, {1, 0, 0}, 100}},
    {"btnBrnCyanAddClick", {scBrightLevelRed, {0, 1, 1}, 100}},
    {"btnBrnGraySubClick", {scBrightLevelRed, {1, 1, 1}, 100}},
    {"btnBrnGrayAddClick", {scBrightLevelRed, {0, 0, 0}, 100}},
    {"btnDrnYellowSubClick", {scDarkLevelRed, {0, 0, 1}, 100}},
    {"btnDrnYellowAddClick", {scDarkLevelRed, {1, 1, 0}, 100}},
    {"btnDrnPurpleSubClick", {scDarkLevelRed, {0, 1, 0}, 100}},
    {"btnDrnPurpleAddClick", {scDarkLevelRed, {1, 0, 1}, 100}},
    {"btnDrnCyanSubClick", {scDarkLevelRed, {1, 0, 0}, 100}},
    {"btnDrnCyanAddClick", {scDarkLevelRed, {0, 1, 1}, 100}},
    {"btnDrnGraySubClick", {scDarkLevelRed, {1, 1, 1}, 100}},
    // The screens were tuned with the shorter pause on this one button.
    {"btnDrnGrayAddClick", {scDarkLevelRed, {0, 0, 0}, 50}},
};

// Three frames on RedCommand and the two commands after it, Pause ms between them and none after.
void SendMixedColour(const TScreenSender& Send, int RedCommand, const std::array<int, 3>& Values, int PauseMs);

// The palette: 7 rows of 36 swatches, in the order of their name prefixes.
inline constexpr int kSwatchRows = 7;
inline constexpr int kSwatchColumns = 36;
extern const std::array<const char*, kSwatchRows> kSwatchPrefixes;

// A press on a swatch, with the row and column the swatch was made for: what it sends follows from
// those, whatever the swatch is named.
using TSwatchPressed = std::function<void(TRzPanel* Swatch, int Row, int Column)>;

// The colour of the swatch in a row and column: the row's reduced components at 255 - 4 * Column,
// the others at 255.
TColor SwatchColor(int Row, int Column);

// Builds the palette into Panel, owned by Dialog: the pitch is PanelWidth (the panel's width unless
// given) div 22, each swatch named by its row's prefix and its column, its column in its hint, in
// Unselected's frame style; a mouse press on a swatch calls OnPressed (if any) with its place.
void BuildSwatches(TComponent* Dialog, TWinControl* Panel, const TRzPanel* Unselected, const TSwatchPressed& OnPressed,
                   int PanelWidth = -1);

// The selection frame, moved from the panel that shows it (if any) to Swatch.
void SelectSwatch(TRzPanel*& SelectedSwatch, TRzPanel* Swatch, const TRzPanel* Selected, const TRzPanel* Unselected);

// The ">>>" panel: it shows pressed until Timer fires, from then on its own frame style is the
// unselected one, and it widens the dialog by Widen or narrows it to NarrowWidth as Widened says it
// is narrow or wide (Widened then says the new width; the panel's "<<<" or ">>>" only shows it); its
// Left is the dialog's new width less RightMargin. A widened dialog stays inside its monitor's work
// area.
struct TWidthToggle {
  int Widen;
  int NarrowWidth;
  int RightMargin;
};
void PressWidthToggle(TForm* Dialog, TRzPanel*& SelectedSwatch, TRzPanel* Toggle, const TRzPanel* Selected,
                      TRzPanel* Unselected, TTimer* Timer, const TWidthToggle& Sizes, bool& Widened);
// The timer's end of the press: the panel is released only while it still holds the selection, so a
// swatch chosen within the press keeps its frame.
void ReleaseWidthToggle(TRzPanel* SelectedSwatch, TRzPanel* Toggle, const TRzPanel* Unselected, TTimer* Timer);

// A picture parameter dialog: the top band with the selection it adjusts and the reset, the page
// control with the VIDEO, VGA, DVI/HDMI, COLOR TEMP and COLOR ADJUST pages, the palette with its
// ">>>" panel, and the bottom band with back light, save and close, described once in
// PictureDialog.form, on which each dialog's own description builds. What each button sends is the
// dialog's own.
// Its fields are the components both dialogs' forms share (TPictureDialogFields), among them: Label2
// the wall selection the dialog adjusts ("L,T - R,B"), BitBtn8 the system reset (usable while a link
// is open), the pages TabSheet1 (VIDEO), TabSheet2 (VGA), tsDHY (DVI/HDMI), tsCOLORTEMP and
// ColorAdjust, Button4 auto colour, Button1 auto position, Panel1 the palette, rzpnl1 and rzpnl2 the
// selected and unselected frame styles (never shown), rzpnl3 ">>>" that widens and narrows the
// dialog, tmr1 that ends its press, SpeedButton43 and SpeedButton44 back light down and up, Button2
// save and Button3 close.
class TPictureDialog : public TForm, public TPictureDialogFields {
  VW_CLASS(TPictureDialog, TForm)
 public:
  // Toggle: the sizes of this dialog's ">>>" panel.
  TPictureDialog(TComponent* AOwner, const TWidthToggle& Toggle);

  // The panel that shows the selected frame: a swatch, or the ">>>" panel while pressed.
  TRzPanel* SelectedSwatch = nullptr;

  void Button3Click(TObject* Sender);
  void rzpnl3MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void tmr1Timer(TObject* Sender);

  // The texts of the interface language: 1 English, 0 Chinese; other values leave the stored ones.
  // The descriptions store their texts mixed, so both languages are set: the texts both dialogs
  // share (PictureAdjustment.en and .zh), then the dialog's own title and texts.
  void ApplyLanguage(int Language);

 protected:
  // The dialog's own title and texts, from the caption files beside its form.
  virtual void ApplyOwnCaptions(bool English) = 0;
  // The palette of Panel1 as it stands at this call, each swatch's press given to OnPressed. Its
  // 252 swatches are made at the first show: nothing reads them before, and a dialog the operator
  // never opens then costs the start nothing for them.
  void BuildPalette(const TSwatchPressed& OnPressed);
  void DoShow() override;
  // The selection frame moves to Swatch.
  void SelectSwatch(TRzPanel* Swatch);

 private:
  TWidthToggle FToggle;
  bool FWidened = false;  // the form's ">>>" shows it narrow
  TSwatchPressed FSwatchPressed;
  int FPaletteWidth = -1;  // the panel's width the palette is to be built for; -1 once built
};
