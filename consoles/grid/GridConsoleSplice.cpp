// The grid console's two central commands and the matrix linkage behind them: the splice, which
// gives the selected rectangle one signal and routes the chosen matrix input to its screens; the
// single display, which gives each selected screen the signal by itself; the signal-type picker
// and the linkage box that steer both.
#include "console/Config.h"
#include "console/RunState.h"
#include "console/ScreenFrame.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/grid/MatrixConfig.h"
#include "consoles/grid/MatrixSwitch.h"

namespace {

// Signal types, as the hidden signal-type list numbers them.
enum : int { kVideo = 0, kVga = 1, kDvi = 2, kHdmi = 3, kSdi = 4, kYuv = 5, kVideo2 = 6 };

bool IsSignalType(int Index) { return Index >= kVideo && Index <= kVideo2; }

// The make the matrix configuration names for a signal type; none for YUV, VIDEO2 and others.
const MatrixChoice* MakeOf(const TMatrixConfig& Config, int signal) {
  return signal >= kVideo && signal <= kSdi ? &Config.Makes[static_cast<std::size_t>(signal)] : nullptr;
}

// The matrix configuration's input count for a signal type; the linkage offers 255 inputs for the
// types that have none.
const String* InputCountOf(const TMatrixConfig& Config, int signal) {
  return signal >= kVideo && signal <= kHdmi ? &Config.InputCounts[static_cast<std::size_t>(signal)] : nullptr;
}

}  // namespace

bool TForm1::FstRouting() const { return MatrixMake == "FST" && ComboBox1->Text() == "HDMI" && CheckBox3->Checked(); }

void TForm1::ShowMatrixMake(const String& Make) {
  MatrixMake = Make;
  Label7->SetCaption(Make);
}

void TForm1::BitBtn8Click(TObject*) {
  const String signal = ComboBox1->Text();
  const String make = MatrixMake;
  const TGridRect selection = stringgrid1->Selection();
  auto takeSelection = [&] {
    SelectionLeft = selection.Left;
    SelectionTop = selection.Top;
    SelectionRight = selection.Right;
    SelectionBottom = selection.Bottom;
    MatrixInput = ComboBox8->ItemIndex() + 1;
  };

  // These makes keep their scenes in the console: a splice is only bookkeeping for the scenes.
  if ((make == "SISO" && signal == "HDMI") || (make == "VGA15" && signal == "VGA")) {
    if (Replaying) {
      if (ReplayCountdown == 1) Replaying = false;
      --ReplayCountdown;
      return;
    }
    takeSelection();
    if (Recording) {
      ++RecordedSpliceCount;
      for (int value : {SelectionLeft, SelectionTop, SelectionRight, SelectionBottom, MatrixInput})
        RecordedSplices += IntToStr(value) + ",";
    }
    return;
  }

  takeSelection();
  const int type = ComboBox1->ItemIndex();
  // The input routed is named in the cells of the types the linkage routes (VIDEO2 it does not,
  // VGA's cells stay plain).
  const bool named = CheckBox3->Checked() && type != kVga && type >= kVideo && type <= kYuv;
  const String cell = named ? signal + ComboBox8->Text() : signal;
  for (int c = SelectionLeft; c <= SelectionRight; ++c)
    for (int r = SelectionTop; r <= SelectionBottom; ++r) stringgrid1->SetCells(c, r, cell);

  // With FST the screen command is itself the routing: the matrix gets nothing more.
  const bool link = !FstRouting();
  const TMatrixConfig matrix = Form3->Current();
  switch (matrix.Order) {
    case 0:  // screens first
      SendScreenCommand(scSelectInput, type);
      BlockingPause(StrToInt(matrix.FirstPause));
      if (link) LinkMatrixToSelection();
      break;
    case 1:  // matrix first
      if (link) LinkMatrixToSelection();
      BlockingPause(StrToInt(matrix.FirstPause));
      SendScreenCommand(scSelectInput, type);
      break;
    default: break;
  }
}

void TForm1::BitBtn10Click(TObject*) {
  // A stored signal the picker cannot show leaves it without one: no screen may be told to show
  // input -1, and the file keeps what it holds until the operator picks a type.
  if (!IsSignalType(ComboBox4->ItemIndex()) || !IsSignalType(ComboBox1->ItemIndex())) {
    ShowMessage(Language == 1 ? "Please choose a signal type" : "请选择信号类型");
    return;
  }
  const TGridRect s = stringgrid1->Selection();
  const int start = s.Left * 16 + s.Top;
  const int end = s.Right * 16 + s.Bottom;
  {
    // The screens are not kept waiting for the disk.
    TConfigUnwaited unwaited(*ConfigFile);
    WriteConfigIfChanged(*ConfigFile, cfg::setting::SignalIndex, ComboBox4->ItemIndex());
  }
  // Refused as it is read, before any screen is sent to.
  const std::int64_t pause = CheckedPause(ReadConfig(*ConfigFile, cfg::wait::Sleep));
  const bool fst = FstRouting();
  for (int r = s.Top; r <= s.Bottom; ++r) {
    for (int c = s.Left; c <= s.Right; ++c) {
      stringgrid1->SetCells(c, r, ComboBox4->Text());
      if (fst) {
        // The routing frame of the whole rectangle, once for each screen.
        SendScreenFrame(kRoutingMark, start, end, 0x00, ComboBox8->ItemIndex() + 1, kRoutingMark);
      } else {
        const int screen = c * 16 + r;
        SendScreenFrame(TScreenFrame::kHeader, screen, screen, scSelectInput, ComboBox1->ItemIndex(),
                        TScreenFrame::kTrailer);
      }
      BlockingPause(pause);
    }
  }
}

void TForm1::LinkMatrixToSelection() {
  if (!CheckBox3->Checked()) return;
  const int type = ComboBox1->ItemIndex();
  const String signal = ComboBox1->Text();
  const bool vgaBlock = signal == "VGA" || type == kSdi || type == kVideo;
  const bool dviBlock = type == kHdmi || type == kYuv || signal == "DVI";
  const int columns = stringgrid1->ColCount() - 1;
  const TMatrixConfig matrix = Form3->Current();

  auto route = [&](const TMatrixConfig::TWiring& wiring, int R, int C) {
    int output = (R - 1) * columns + C - 1;
    if (wiring.Manual) {
      const String cell = wiring.Cell(C - 1, R - 1);
      if (cell.empty()) return;
      // A screen wired to no output may read "0", "00" or " 0": its number decides, not its text.
      const int number = StrToInt(cell);
      if (number == 0) return;
      output = number - 1;
    }
    BuildMatrixSwitch(output, MatrixInput);
    BlockingPause(StrToInt(matrix.SecondPause));
  };

  for (int R = SelectionTop; R <= SelectionBottom; ++R) {
    for (int C = SelectionLeft; C <= SelectionRight; ++C) {
      if (vgaBlock) route(matrix.Wirings[1], R, C);
      if (dviBlock) route(matrix.Wirings[2], R, C);
    }
  }
}

void TForm1::ComboBox4Change(TObject*) {
  const int i = ComboBox4->ItemIndex();
  const bool known = i >= kVideo && i <= kVideo2;
  ComboBox1->SetItemIndex(known ? i : kVideo);
  ComboBox8->SetVisible(i != kVideo2);
  ComboBox2->SetVisible(i == kVideo2);
  // Scene 1 for VIDEO, 2 for VGA, 3 for the rest.
  if (known) ComboBox3->SetItemIndex(i == kVideo ? 0 : i == kVga ? 1 : 2);
  const TMatrixConfig matrix = Form3->Current();
  const MatrixChoice* make = MakeOf(matrix, i);
  ShowMatrixMake(make ? make->Text : String());
}

void TForm1::CheckBox3Click(TObject*) {
  const bool on = CheckBox3->Checked();
  ComboBox2->SetEnabled(on);
  ComboBox8->SetEnabled(on);
  Label2->SetEnabled(on);
  grpMatix->SetVisible(on);
  // The loading ticks the box too: as the file already says, it writes nothing.
  if (ConfigFile) {
    TConfigUnwaited unwaited(*ConfigFile);
    WriteConfigIfChanged(*ConfigFile, cfg::setting::Linkage, on);
  }

  const int type = ComboBox1->ItemIndex();
  const TMatrixConfig matrix = Form3->Current();
  if (InputCountOf(matrix, type)) ShowMatrixMake(MakeOf(matrix, type)->Text);
  CountedSignal = type;
  FillMatrixInputs(InputCountOf(matrix, type));
}

int TForm1::FillMatrixInputs(const String* Counted) {
  // Each list keeps its choice by position, so a named input or one within the new count stays
  // chosen rather than falling to none, which routes input 0.
  TcxComboBox* lists[] = {ComboBox2, ComboBox8};
  int chosen[2];
  for (int k = 0; k < 2; ++k) {
    chosen[k] = lists[k]->ItemIndex();
    lists[k]->Properties()->Items()->Clear();
  }
  const int count = Counted ? StrToInt(*Counted) : 255;
  for (int k = 0; k < 2; ++k) {
    TStrings* items = lists[k]->Properties()->Items();
    items->BeginUpdate();
    for (int n = 1; n <= count; ++n) items->Add(IntToStr(n));
    items->EndUpdate();
    if (count > 0) lists[k]->SetItemIndex(chosen[k] >= 0 && chosen[k] < count ? chosen[k] : 0);
  }
  return count;
}

void TForm1::ApplyStoredLinkage() {
  // As the loading leaves them: the picker's type names the make, and a ticked linkage box counts
  // the inputs of the type it routes and names that type's make; an unticked one leaves the
  // channels the form lists. The names stored for the inputs then replace their numbers. The
  // operator's picks stay, none included, where the count still holds them.
  // From the file alone: a count or a make typed into a matrix configuration standing open is not
  // the console's until it is confirmed.
  const TMatrixConfig& stored = Form3->Kept();
  const int type = ComboBox1->ItemIndex();
  const bool routed = CheckBox3->Checked() && InputCountOf(stored, type);
  // The picker's change names the make of the type it routes (none while it shows no type).
  const MatrixChoice* make = routed || IsSignalType(ComboBox4->ItemIndex()) ? MakeOf(stored, type) : nullptr;
  ShowMatrixMake(make ? make->Text : String());
  TcxComboBox* lists[] = {ComboBox2, ComboBox8};
  const int picked[] = {ComboBox2->ItemIndex(), ComboBox8->ItemIndex()};
  // The lists count the type the linkage box last counted, as stored now: a type picked since
  // leaves them as they are, at a start as here.
  const int count = FillMatrixInputs(InputCountOf(stored, CountedSignal));
  LoadMatrixInputNames();
  for (int k = 0; k < 2; ++k) lists[k]->SetItemIndex(picked[k] < count ? picked[k] : count > 0 ? 0 : -1);
}
