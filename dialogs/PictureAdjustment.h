#pragma once
// What the picture parameter dialogs share: the step rows and the mixed-colour rows with what they
// send, the swatch palette with its selection frame and its ">>>" panel, the texts of both
// languages, and the dialog's bands and pages. Each dialog passes its own sender, so the grid
// console's dialog and the other consoles' dialog send the same rows through their own addressing.
#include <array>
#include <functional>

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

// A pair of step buttons: the down button sends the command with 0, the up button with 1.
struct TStepPair {
  const char* Down;
  const char* Up;
  int Command;
};

// The single-frame step pairs of the VIDEO, VGA and COLOR TEMP pages. The DVI/HDMI/YUV page's
// buttons run the VGA page's handlers, so they have no rows of their own.
extern const std::array<TStepPair, 29> kStepPairs;

// A pair of mixed-colour buttons: three frames, red, green and blue, on three consecutive commands.
// The up button sends the opposite of each of the down button's values.
struct TMixedColourPair {
  const char* Down;
  const char* Up;
  int RedCommand;
  std::array<int, 3> DownValues;
  int UpPauseMs;  // between the up button's frames; the down button always pauses 100 ms
};

extern const std::array<TMixedColourPair, 8> kMixedColourPairs;

// The handler name a button's click is bound by in the form descriptions.
String StepHandlerName(const String& Button);

// Registers a click handler for both buttons of every step pair on Form, each sending through Send.
void RegisterPictureStepHandlers(TComponent* Form, const TScreenSender& Send);
// The same for both buttons of every mixed-colour pair.
void RegisterMixedColourHandlers(TComponent* Form, const TScreenSender& Send);

// Three frames on RedCommand and the two commands after it, Pause ms between them and none after.
void SendMixedColour(const TScreenSender& Send, int RedCommand, const std::array<int, 3>& Values, int PauseMs);

// The palette: 7 rows of 36 swatches, in the order of their name prefixes.
inline constexpr int kSwatchRows = 7;
inline constexpr int kSwatchColumns = 36;
extern const std::array<const char*, kSwatchRows> kSwatchPrefixes;

// The colour of the swatch in a row and column: the row's reduced components at 255 - 4 * Column,
// the others at 255.
TColor SwatchColor(int Row, int Column);

// Builds the palette into Panel, owned by Dialog: the pitch is PanelWidth (the panel's width unless
// given) div 22, each swatch named by its row's prefix and its column, its column in its hint, in
// Unselected's frame style.
void BuildSwatches(TComponent* Dialog, TWinControl* Panel, const TRzPanel* Unselected, const TMouseEvent& OnMouseDown,
                   int PanelWidth = -1);

// The selection frame, moved from the panel that shows it (if any) to Swatch.
void SelectSwatch(TRzPanel*& SelectedSwatch, TRzPanel* Swatch, const TRzPanel* Selected, const TRzPanel* Unselected);

// The ">>>" panel: it shows pressed until Timer fires, from then on its own frame style is the
// unselected one, and it widens the dialog by Widen or narrows it to NarrowWidth; its Left is the
// dialog's new width less RightMargin. A widened dialog stays inside its monitor's work area.
struct TWidthToggle {
  int Widen;
  int NarrowWidth;
  int RightMargin;
};
void PressWidthToggle(TForm* Dialog, TRzPanel*& SelectedSwatch, TRzPanel* Toggle, const TRzPanel* Selected,
                      TRzPanel* Unselected, TTimer* Timer, const TWidthToggle& Sizes);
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
  // The palette of Panel1 as it stands at this call, each swatch pressed through OnMouseDown. Its
  // 252 swatches are made at the first show: nothing reads them before, and a dialog the operator
  // never opens then costs the start nothing for them.
  void BuildPalette(const TMouseEvent& OnMouseDown);
  void DoShow() override;
  // The selection frame moves to Swatch.
  void SelectSwatch(TRzPanel* Swatch);

 private:
  TWidthToggle FToggle;
  TMouseEvent FSwatchMouseDown;
  int FPaletteWidth = -1;  // the panel's width the palette is to be built for; -1 once built
};
