// The hybrid console's per-cell model: where each screen's picture comes from, which signal the
// screen takes in, and a display name per signal type. Memory and "cfg.ini" are kept together,
// each edit writing its key at once.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "console/Config.h"
#include "console/ScreenFrame.h"
#include "console/WallGrid.h"
#include "consoles/hybrid/HybridConsole.h"
#include "consoles/hybrid/SignalRename.h"
#include "dialogs/SplicingSettingsHybrid.h"
#include "matrix/MatrixEngine.h"

namespace {

// The model keeps the Chinese word when the cells go back to local, whatever the language; only
// the loading picks the word by language.
const String kLocalWordChinese = "本地";

// Relative luminance of an RGB colour (0x00BBGGRR), as text contrast is weighed.
double LuminanceOf(TColor Color) {
  const std::uint32_t rgb = static_cast<std::uint32_t>(ColorToRGB(Color));
  auto channel = [](std::uint32_t c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(rgb & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel((rgb >> 16) & 0xFF);
}

double ContrastOf(TColor A, TColor B) {
  const double a = LuminanceOf(A), b = LuminanceOf(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// A cell's line colour as it reads on the cell's background: kept where it reads, else moved step
// by step towards black or white, whichever stands further from the background, until it does.
// The three lines keep their hues on any cell colour, the grid's selection colour included.
TColor ReadableOn(TColor Line, TColor Background) {
  constexpr double kLeast = 4.5;
  const std::uint32_t line = static_cast<std::uint32_t>(ColorToRGB(Line));
  if (ContrastOf(Line, Background) >= kLeast) return static_cast<TColor>(line);
  const bool towardsWhite = ContrastOf(clWhite, Background) > ContrastOf(clBlack, Background);
  const int target = towardsWhite ? 255 : 0;
  TColor mixed = static_cast<TColor>(line);
  for (int step = 1; step <= 16; ++step) {
    auto mix = [&](int shift) {
      const int c = static_cast<int>((line >> shift) & 0xFF);
      return static_cast<std::uint32_t>(c + (target - c) * step / 16) << shift;
    };
    mixed = static_cast<TColor>(mix(0) | mix(8) | mix(16));
    if (ContrastOf(mixed, Background) >= kLeast) break;
  }
  return mixed;
}

// The wall the cell model covers: the splicing settings' size while they stand open, whose
// pickers are live there, and the stored one otherwise, as the file holds it now (another
// console's splicing settings may have resized the wall since this console last kept it).
cfg::TWallSize Wall(TCustomIniFile& Ini) {
  Form34->KeepStored(Ini);
  const TWallSettings wall = Form34->Current();
  return {wall.Rows, wall.Columns};
}

}  // namespace

String TForm33::LocalWordHybrid() const { return LanguageHybrid != 0 ? String("local") : kLocalWordChinese; }

void TForm33::initStringGrid() {
  TIniFile& ini = *ConfigFileHybrid;
  // 1,353 keys of one file as it stands now: the file system is asked once, not per key (the
  // show has just written the file, which would otherwise be read again whole for every key).
  platform::ProfileReadScope oneLook;
  SignalSourceRow = ReadConfig(ini, cfg::hybridGeneral::SignalSourceRow);
  SignalSourceCol = ReadConfig(ini, cfg::hybridGeneral::SignalSourceCol);
  IsSignalSelected = ReadConfig(ini, cfg::hybridGeneral::IsSignalSelected);
  // The wall is at most 15 × 15; the arrays hold 25 × 25, and cells beyond the wall keep what
  // they held.
  // From the file alone: the model covers the stored wall, whatever a splicing settings window
  // standing open shows.
  const cfg::TWallSize wall = cfg::StoredWallSize(ini);
  const int rows = wall.Rows;
  const int columns = wall.Columns;
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      String address = "( " + ReadConfig(ini, cfg::cellAddress::Cell(r, c)) + " )";
      if (address == "( local )") address = LocalWordHybrid();
      (*CellAddresses)[r - 1][c - 1] = address;
      (*CellSignals)[r - 1][c - 1] = ReadConfig(ini, cfg::cellSignal::Cell(r, c));
      for (int k = 0; k < 4; ++k)
        (*CellNames)[r - 1][c - 1][k] = ReadConfig(ini, cfg::cellName::Cell(r, c, cfg::kCellSignalTypes[k]));
    }
  }
  stringgrid1->Invalidate();
}

void TForm33::stringgrid1DrawCell(TObject*, int ACol, int ARow, win::RECT Rect, TGridDrawState State) {
  // The header row and column keep the grid's own look, with their numbers.
  if (ACol < 1 || ARow < 1 || ARow > kHybridCellRows || ACol > kHybridCellColumns) {
    DrawWallCell(stringgrid1, ConfigFileHybrid.get(), DefaultCellColorHybrid, ACol, ARow, Rect, State);
    return;
  }
  TCanvas* canvas = stringgrid1->Canvas();
  // Read on every drawing: the colour dialog writes the file and repaints.
  if (State != TGridDrawState{gdSelected})
    canvas->Brush()->SetColor(WallCellColor(ConfigFileHybrid.get(), DefaultCellColorHybrid, ACol, ARow));
  canvas->FillRect(Rect);
  // Black, red and blue lines as they read on this cell: a selected cell keeps the grid's
  // selection colour, on which they would hardly show.
  const TColor background = canvas->Brush()->Color();
  // Each line leaves the others and the background standing.
  const TBrushStyle brushStyle = canvas->Brush()->Style();
  canvas->Brush()->SetStyle(bsClear);

  const bool english = LanguageHybrid != 0;
  const int x = Rect.left + 5;
  // The lines are clipped to the cell, so a small cell does not write into its neighbours.
  canvas->Font()->SetColor(ReadableOn(clBlack, background));
  if (IsSignalSelected && ARow == SignalSourceRow && ACol == SignalSourceCol) {
    const TFontStyles style = canvas->Font()->Style();
    canvas->Font()->SetStyle(style + TFontStyles{fsBold});
    canvas->TextRect(Rect, x, Rect.top + 5, english ? "---SOURCE---" : "---信号源---");
    canvas->Font()->SetStyle(style);
  } else {
    canvas->TextRect(Rect, x, Rect.top + 5,
                     (english ? "Signal Addr:  " : "信号地址:  ") + (*CellAddresses)[ARow - 1][ACol - 1]);
  }
  const String& signal = (*CellSignals)[ARow - 1][ACol - 1];
  canvas->Font()->SetColor(ReadableOn(clRed, background));
  canvas->TextRect(Rect, x, Rect.top + 20, (english ? "Local Signal:  " : "本地信号:  ") + signal);
  const int k = cfg::CellSignalTypeIndex(signal);
  if (k >= 0) {
    canvas->Font()->SetColor(ReadableOn(clBlue, background));
    canvas->TextRect(Rect, x, Rect.top + 35, (*CellNames)[ARow - 1][ACol - 1][k]);
  }
  canvas->Brush()->SetStyle(brushStyle);
}

void TForm33::cellSignalChange(const String& Name) {
  const TGridRect selection = stringgrid1->Selection();
  // A whole wall is 225 keys: one rewrite of the file, not one each, and the grid shows the choice
  // without waiting for the disk.
  TConfigUnwaited unwaited(*ConfigFileHybrid);
  TConfigWriteBatch batch;
  for (int r = selection.Top; r <= selection.Bottom; ++r) {
    for (int c = selection.Left; c <= selection.Right; ++c) {
      if (r < 1 || c < 1 || r > kHybridCellRows || c > kHybridCellColumns) continue;
      (*CellSignals)[r - 1][c - 1] = Name;
      WriteConfig(*ConfigFileHybrid, cfg::cellSignal::Cell(r, c), Name);
    }
  }
  stringgrid1->Invalidate();
}

void TForm33::N6Click(TObject*) {
  const TGridRect selection = stringgrid1->Selection();
  SignalSourceRow = selection.Bottom;
  SignalSourceCol = selection.Right;
  TIniFile& ini = *ConfigFileHybrid;
  TConfigUnwaited unwaited(ini);
  TConfigWriteBatch batch;
  WriteConfig(ini, cfg::hybridGeneral::SignalSourceRow, SignalSourceRow);
  WriteConfig(ini, cfg::hybridGeneral::SignalSourceCol, SignalSourceCol);
  IsSignalSelected = true;
  WriteConfig(ini, cfg::hybridGeneral::IsSignalSelected, true);
  stringgrid1->Invalidate();
}

void TForm33::ApartMode1Click(TObject*) {
  TIniFile& ini = *ConfigFileHybrid;
  const cfg::TWallSize wall = Wall(ini);
  const int rows = wall.Rows;
  const int columns = wall.Columns;
  {
    // A whole wall is 225 keys: one rewrite of the file, landed before the screens are told.
    TConfigWriteBatch batch;
    for (int r = 1; r <= rows; ++r) {
      for (int c = 1; c <= columns; ++c) {
        (*CellAddresses)[r - 1][c - 1] = kLocalWordChinese;
        WriteConfig(ini, cfg::cellAddress::Cell(r, c), "local");
      }
    }
    IsSignalSelected = false;
    WriteConfig(ini, cfg::hybridGeneral::IsSignalSelected, false);
  }
  stringgrid1->Invalidate();
  SendScreenCommandHybrid(scWindowMember, 1);
  BlockingPause(200);
  SendScreenCommandHybrid(scSpliceMode, 0);
}

void TForm33::stringgrid1DblClick(TObject*) {
  const TGridRect selection = stringgrid1->Selection();
  RenameRow = selection.Top;
  RenameCol = selection.Left;
  Form35->Show();
}
