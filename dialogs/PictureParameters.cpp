#include "dialogs/PictureParameters.h"

#include <cmath>

#include "console/Console.h"
#include "console/ScreenFrame.h"
#include "console/WallGrid.h"
#include "platform/classes/SysUtils.h"
#include "platform/system/Clock.h"

#include "dialogs/PictureParameters.form.inc"

namespace {

// The ">>>" panel of this dialog.
constexpr TWidthToggle kWidthToggle{400, 711, 100};

// The frames a swatch press sends, by the swatch's row: each gain with its pause after it.
struct TSwatchFrame {
  int Command;
  int PauseMs;
};
struct TSwatchRow {
  bool Grey;  // the grey row counts down from 146 at its white end, the others up from 110
  std::array<TSwatchFrame, 3> Frames;
  int Count;
};

constexpr std::array<TSwatchRow, kSwatchRows> kSwatchRowFrames = {{
    {false, {{{scRedGain, 100}, {scGreenGain, 50}}}, 2},                         // yellow
    {false, {{{scRedGain, 100}, {scBlueGain, 50}}}, 2},                          // purple
    {false, {{{scRedGain, 50}}}, 1},                                             // red
    {false, {{{scGreenGain, 100}, {scBlueGain, 50}}}, 2},                        // cyan
    {false, {{{scGreenGain, 50}}}, 1},                                           // green
    {false, {{{scBlueGain, 100}}}, 1},                                           // blue
    {true, {{{scRedGain, 100}, {scGreenGain, 100}, {scBlueGain, 100}}}, 3},      // grey
}};

// The three primaries over a white ground, each circle lighting its own channel, so the overlaps
// mix as light does: yellow, magenta, cyan and a white centre.
void DrawPrimaries(TImage* Image) {
  constexpr int kWidth = 145, kHeight = 146, kRadius = 42;
  struct Circle {
    int X, Y;
    std::uint32_t Channel;
    const char* Letter;
  };
  const Circle circles[] = {{72, 48, 0xFF0000, "R"}, {48, 92, 0x00FF00, "G"}, {96, 92, 0x0000FF, "B"}};
  TBitmap* bitmap = Image->Picture()->Bitmap();
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    auto* row = static_cast<std::uint32_t*>(bitmap->ScanLine(y));
    for (int x = 0; x < kWidth; ++x) {
      std::uint32_t light = 0;
      bool inside = false;
      for (const Circle& c : circles) {
        if ((x - c.X) * (x - c.X) + (y - c.Y) * (y - c.Y) <= kRadius * kRadius) {
          light |= c.Channel;
          inside = true;
        }
      }
      row[x] = inside ? light : 0xFFFFFF;
    }
  }
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetName("Tahoma");
  canvas->Font()->SetHeight(-14);
  canvas->Font()->SetStyle(TFontStyles{fsBold});
  canvas->Font()->SetColor(clWhite);
  // Each letter on its own circle, away from the overlaps.
  canvas->TextOut(68, 10, circles[0].Letter);
  canvas->TextOut(14, 100, circles[1].Letter);
  canvas->TextOut(122, 100, circles[2].Letter);
}

}  // namespace

TForm4::TForm4(TComponent* AOwner) : TPictureDialog(AOwner, kWidthToggle), TForm4Fields(*this) {}

void TForm4::StepClick(const TStep& Step, TObject*) { Send(Step.Command, Step.Value); }

void TForm4::MixedColourClick(const TMixedColour& Colour, TObject*) {
  SendMixedColour([this](int Command, int Value) { Send(Command, Value); }, Colour.RedCommand, Colour.Values,
                  Colour.PauseMs);
}

TForm4::~TForm4() {
  if (Form4 == this) Form4 = nullptr;
}

void TForm4::ApplyOwnCaptions(bool English) {
  if (English)
    TForm4Fields::ApplyEnglishCaptions(*this);
  else
    TForm4Fields::ApplyChineseCaptions(*this);
}

void TForm4::Send(int Command, int Value) { ConsoleOf(ckGrid)->SendScreenCommand(Command, Value); }

void TForm4::FormCreate(TObject*) {
  BuildPalette([this](TRzPanel* Swatch, int Row, int Column) { SwatchPressed(Swatch, Row, Column); });
}

void TForm4::FormShow(TObject*) {
  // Drawn when first shown rather than made: the dialog is made at every start and seldom opened.
  if (!FPrimariesDrawn) {
    DrawPrimaries(img1);
    FPrimariesDrawn = true;
  }
  // The grid's own selection, which it holds from the start: the fields the commands address are only
  // written by a mouse release over the grid.
  Label2->SetCaption(WallSelectionText(ConsoleOf(ckGrid)->stringgrid1->Selection()));
  ApplyLanguage(ConsoleOf(ckGrid)->ConsoleLanguage());
  cxPageControl1->SetActivePage(tsCOLORTEMP);
}

void TForm4::BitBtn8Click(TObject*) { Send(scSystemReset, 1); }
void TForm4::Button1Click(TObject*) { Send(scAutoPosition, 1); }
void TForm4::Button2Click(TObject*) { Send(scSaveSettings, 1); }
void TForm4::Button4Click(TObject*) { Send(scAutoColor, 1); }

void TForm4::SendBacklight(int Value) {
  Send(scBacklight, Value);
  win::Sleep(100);
  Send(scBacklightAlt, Value);
}

void TForm4::SpeedButton43Click(TObject*) { SendBacklight(0); }
void TForm4::SpeedButton44Click(TObject*) { SendBacklight(1); }

void TForm4::btn1Click(TObject*) {
  // Each edit is read just before its frame: a bad entry stops there, with the frames before it sent.
  Send(scRedGain, StrToInt(edt1->Text()));
  win::Sleep(100);
  Send(scGreenGain, StrToInt(edt2->Text()));
  win::Sleep(100);
  Send(scBlueGain, StrToInt(edt3->Text()));
}

void TForm4::SwatchPressed(TRzPanel* Swatch, int Row, int Column) {
  SelectSwatch(Swatch);
  const TSwatchRow& row = kSwatchRowFrames.at(static_cast<std::size_t>(Row));
  const int gain = row.Grey ? 146 - Column : Column + 110;
  for (int i = 0; i < row.Count; ++i) {
    Send(row.Frames[static_cast<std::size_t>(i)].Command, gain);
    win::Sleep(static_cast<win::DWORD>(row.Frames[static_cast<std::size_t>(i)].PauseMs));
  }
}
