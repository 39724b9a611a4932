/*
 * Builds the swatch palette, moves the selection frame and runs the width toggle for the picture
 * dialogs. BuildPalette only records the press callback and the panel width; the first DoShow
 * makes the swatches from them. A press on the toggle starts tmr1, whose tick ends the pressed
 * look through ReleaseWidthToggle. These steps share SelectedSwatch: whatever takes the frame
 * first gives the previous holder the unselected style back.
 */
#include "dialogs/PictureAdjustment.h"

#include <algorithm>

#include "console/ScreenFrame.h"
#include "platform/classes/SysUtils.h"
#include "platform/system/Clock.h"

#include "dialogs/PictureAdjustment.form.inc"

void SendMixedColour(const TScreenSender& Send, int RedCommand, const std::array<int, 3>& Values, int PauseMs) {
  for (int i = 0; i < 3; ++i) {
    // The pause comes before the second and third frames only, so a call waits 2 * PauseMs in all.
    if (i) win::Sleep(static_cast<win::DWORD>(PauseMs));
    Send(RedCommand + i, Values[i]);
  }
}

const std::array<const char*, kSwatchRows> kSwatchPrefixes = {"BtnYel", "BtnPur", "BtnRed", "BtnChi",
                                                              "BtnGre", "BtnBlu", "BtnGra"};

TColor SwatchColor(int Row, int Column) {
  // Which of red, green and blue each row reduces, in the order of the prefixes.
  static constexpr std::array<std::array<bool, 3>, kSwatchRows> kReduced = {{
      {false, false, true},  // yellow
      {false, true, false},  // purple
      {false, true, true},   // red
      {true, false, false},  // cyan
      {true, false, true},   // green
      {true, true, false},   // blue
      {true, true, true},    // grey
  }};
  // Column 0 gives 255, so each row starts at white; column 35 gives 255 - 140 = 115, the
  // strongest tint.
  const int reduced = 255 - 4 * Column;
  const auto& r = kReduced.at(static_cast<std::size_t>(Row));
  auto level = [&](bool Reduced) { return static_cast<win::BYTE>(Reduced ? reduced : 255); };
  return static_cast<TColor>(win::RGB(level(r[0]), level(r[1]), level(r[2])));
}

void BuildSwatches(TComponent* Dialog, TWinControl* Panel, const TRzPanel* Unselected, const TSwatchPressed& OnPressed,
                   int PanelWidth) {
  // 36 columns at a 22nd of the width run past that width: 660 gives a pitch of 30 and a side of
  // 25, and column 35 starts at 1060.
  const int pitch = (PanelWidth < 0 ? Panel->Width() : PanelWidth) / 22;
  const int side = pitch - 5;
  for (int r = 0; r < kSwatchRows; ++r) {
    for (int n = 0; n < kSwatchColumns; ++n) {
      auto* swatch = new TRzPanel(Dialog);
      swatch->SetName(kSwatchPrefixes[static_cast<std::size_t>(r)] + IntToStr(n));
      swatch->SetHint(IntToStr(n));
      swatch->SetParent(Panel);
      swatch->SetCaption("");
      swatch->SetBounds(10 + n * pitch, 10 + r * pitch, side, side);
      swatch->SetColor(SwatchColor(r, n));
      swatch->SetBorderOuter(Unselected->BorderOuter());
      swatch->SetVisible(true);
      // Calling an empty std::function throws, so without a callback no handler is attached.
      if (OnPressed)
        swatch->OnMouseDown = [OnPressed, swatch, r, n](TObject*, TMouseButton, TShiftState, int, int) {
          OnPressed(swatch, r, n);
        };
    }
  }
}

void SelectSwatch(TRzPanel*& SelectedSwatch, TRzPanel* Swatch, const TRzPanel* Selected, const TRzPanel* Unselected) {
  // The old frame goes first, so pressing the swatch that is already selected still leaves it
  // framed.
  if (SelectedSwatch) SelectedSwatch->SetBorderOuter(Unselected->BorderOuter());
  SelectedSwatch = Swatch;
  Swatch->SetBorderOuter(Selected->BorderOuter());
}

void PressWidthToggle(TForm* Dialog, TRzPanel*& SelectedSwatch, TRzPanel* Toggle, const TRzPanel* Selected,
                      TRzPanel* Unselected, TTimer* Timer, const TWidthToggle& Sizes, bool& Widened) {
  // On a second press before the timer fires, the toggle itself holds the frame; this resets it,
  // so the next line does not copy the selected style into Unselected.
  if (SelectedSwatch) SelectedSwatch->SetBorderOuter(Unselected->BorderOuter());
  Unselected->SetBorderOuter(Toggle->BorderOuter());
  Toggle->SetBorderOuter(Selected->BorderOuter());
  SelectedSwatch = Toggle;
  // Off and on again restarts the interval, so a repeated press gets its full time.
  Timer->SetEnabled(false);
  Timer->SetEnabled(true);
  Widened = !Widened;
  if (Widened) {
    // The widened dialog stays inside its monitor's work area, so the "<<<" that narrows it again
    // stays within reach.
    const win::RECT work = Screen->MonitorFromWindow(Dialog->Handle())->WorkareaRect();
    const int width = std::min<int>(Dialog->Width() + Sizes.Widen, work.right - work.left);
    // With a work area of 0 to 1920, a dialog at 700 widened to 1400 moves left to 520; one cut to
    // the full 1920 moves to 0.
    const int left = std::max<int>(work.left, std::min<int>(Dialog->Left(), work.right - width));
    Dialog->SetBounds(left, Dialog->Top(), width, Dialog->Height());
    Toggle->SetCaption("<<<");
  } else {
    Dialog->SetWidth(Sizes.NarrowWidth);
    Toggle->SetCaption(">>>");
  }
  // This follows both branches because it needs the width the dialog ended up with.
  Toggle->SetLeft(Dialog->Width() - Sizes.RightMargin);
}

void ReleaseWidthToggle(TRzPanel* SelectedSwatch, TRzPanel* Toggle, const TRzPanel* Unselected, TTimer* Timer) {
  if (SelectedSwatch == Toggle) Toggle->SetBorderOuter(Unselected->BorderOuter());
  Timer->SetEnabled(false);
}

TPictureDialog::TPictureDialog(TComponent* AOwner, const TWidthToggle& Toggle)
    : TForm(AOwner), TPictureDialogFields(*this), FToggle(Toggle) {}

void TPictureDialog::ApplyLanguage(int Language) {
  if (Language != 0 && Language != 1) return;
  const bool english = Language == 1;
  if (english)
    ApplyEnglishCaptions(*this);
  else
    ApplyChineseCaptions(*this);
  // The dialog's own texts come last, so they win where they set a caption the shared ones also
  // set.
  ApplyOwnCaptions(english);
}

void TPictureDialog::BuildPalette(const TSwatchPressed& OnPressed) {
  FSwatchPressed = OnPressed;
  // The width is taken now because the panel may have another size by the first show.
  FPaletteWidth = Panel1->Width();
}

void TPictureDialog::DoShow() {
  if (FPaletteWidth >= 0) {
    BuildSwatches(this, Panel1, rzpnl2, FSwatchPressed, FPaletteWidth);
    FPaletteWidth = -1;
  }
  TForm::DoShow();
}

// The :: is needed: the plain name would find this member, which takes only the swatch.
void TPictureDialog::SelectSwatch(TRzPanel* Swatch) { ::SelectSwatch(SelectedSwatch, Swatch, rzpnl1, rzpnl2); }

void TPictureDialog::Button3Click(TObject*) { Close(); }

void TPictureDialog::rzpnl3MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  PressWidthToggle(this, SelectedSwatch, rzpnl3, rzpnl1, rzpnl2, tmr1, FToggle, FWidened);
}

void TPictureDialog::tmr1Timer(TObject*) { ReleaseWidthToggle(SelectedSwatch, rzpnl3, rzpnl2, tmr1); }
