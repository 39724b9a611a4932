// The hybrid console's splice: a window whose picture one source screen loops through to the
// others, either inside the selection or over the whole wall, or a matrix input routed to the
// selection through the grid console's linkage; the single display; the signal-type picker and the
// two boxes that choose between window mode and linkage.
#include "console/Config.h"
#include "console/ScreenFrame.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/grid/MatrixConfig.h"
#include "consoles/hybrid/HybridConsole.h"
#include "matrix/MatrixEngine.h"
#include "platform/classes/Dialogs.h"
#include "platform/classes/SysUtils.h"
#include "ui/editors/EditPopupWindow.h"

namespace {

// Shown in both languages.
const String kNoSourceMessage = "请选择信号源";

// Every pause of the splice between two frames.
constexpr int kSplicePause = 100;

// The signal types the picker offers, with what choosing one sets: the scene list's entry, and by
// its index the make and the input count of the matrix configuration that go with it.
struct TSignalType {
  const char* Name;
  int Index;  // of the hidden signal-type list, the grid console's picker and the select-input frame
  int Scene;
  const String& Make(const TMatrixConfig& Config) const { return Config.Makes[static_cast<std::size_t>(Index)].Text; }
  const String& Inputs(const TMatrixConfig& Config) const {
    return Config.InputCounts[static_cast<std::size_t>(Index)];
  }
};

constexpr TSignalType kSignalTypes[] = {
    {"HDMI", 3, 2},
    {"DVI", 2, 2},
    {"VGA", 1, 1},
    {"VIDEO", 0, 0},
};

const TSignalType* SignalTypeNamed(const String& Name) {
  for (const TSignalType& type : kSignalTypes)
    if (Name == type.Name) return &type;
  return nullptr;
}

int ScreenAddress(int Row, int Column) { return Column * 16 + Row; }

bool Inside(const TGridRect& Rect, int Row, int Column) {
  return Row >= Rect.Top && Row <= Rect.Bottom && Column >= Rect.Left && Column <= Rect.Right;
}

// Fills the input list with the channels 1 to the count of the type `Counted` in `Config` (255
// without one), and answers the count. It is read after the list is emptied: one that is no number
// leaves it empty.
int FillMatrixInputs(TcxComboBox* List, const TSignalType* Counted, const TMatrixConfig& Config) {
  TStrings* items = List->Properties()->Items();
  items->Clear();
  const int count = Counted ? StrToInt(Counted->Inputs(Config)) : 255;
  items->BeginUpdate();
  for (int n = 1; n <= count; ++n) items->Add(IntToStr(n));
  items->EndUpdate();
  return count;
}

}  // namespace

// ---- Frames -------------------------------------------------------------------------------------------

void TForm33::SendToScreenHybrid(int Address, int Command, int Value) {
  SendScreenFrameHybrid(TScreenFrame::kHeader, Address, Address, Command, Value, TScreenFrame::kTrailer);
}

void TForm33::SendToWallHybrid(int Command, int Value) {
  const int last = ScreenAddress(stringgrid1->RowCount() - 1, stringgrid1->ColCount() - 1);
  SendScreenFrameHybrid(TScreenFrame::kHeader, 0x11, last, Command, Value, TScreenFrame::kTrailer);
}

// ---- The splice ---------------------------------------------------------------------------------------

void TForm33::BitBtn8Click(TObject*) {
  if (cxchckbx1->Checked())
    SpliceWindowHybrid();
  else if (CheckBox3->Checked())
    SpliceLinkedHybrid();
  else
    SpliceWallHybrid();
}

void TForm33::SpliceWindowHybrid() {
  if (!IsSignalSelected) {
    ShowMessage(kNoSourceMessage);
    return;
  }
  SendScreenCommandHybrid(scWindowSource, ScreenAddress(SignalSourceRow, SignalSourceCol));
  BlockingPause(kSplicePause);
  const TGridRect selection = stringgrid1->Selection();
  for (int r = selection.Top; r <= selection.Bottom; ++r) {
    for (int c = selection.Left; c <= selection.Right; ++c) {
      const bool source = r == SignalSourceRow && c == SignalSourceCol;
      SendToScreenHybrid(ScreenAddress(r, c), scWindowMember, source ? 1 : 0);
      BlockingPause(kSplicePause);
    }
  }
  SendScreenCommandHybrid(scSync, SendWallSync ? 0 : 3);
  BlockingPause(kSplicePause);
  SendScreenCommandHybrid(scSpliceMode, 1);
}

void TForm33::SpliceLinkedHybrid() {
  // The grid console routes with its own state, which this console's picker, linkage box, mouse
  // release and show keep in step with this one.
  auto link = [this] {
    Form1->MatrixInput = ComboBox8->ItemIndex() + 1;
    Form1->LinkMatrixToSelection();
  };
  const TMatrixConfig matrix = Form3->Current();
  switch (matrix.Order) {
    case 0:  // screens first
      if (SendWallSync) {
        SendToWallHybrid(scSync, 2);
        BlockingPause(kSplicePause);
      }
      SendScreenCommandHybrid(scSpliceMode, 1);
      BlockingPause(StrToInt(matrix.FirstPause));
      link();
      break;
    case 1:  // matrix first
      link();
      BlockingPause(StrToInt(matrix.FirstPause));
      if (SendWallSync) {
        SendToWallHybrid(scSync, 2);
        BlockingPause(50);
      }
      SendScreenCommandHybrid(scSpliceMode, 1);
      break;
    default: break;
  }
}

void TForm33::SpliceWallHybrid() {
  if (!IsSignalSelected) {
    ShowMessage(kNoSourceMessage);
    return;
  }
  const TGridRect selection = stringgrid1->Selection();
  const int rows = stringgrid1->RowCount() - 1;
  const int columns = stringgrid1->ColCount() - 1;
  SendToWallHybrid(scWindowSource, ScreenAddress(SignalSourceRow, SignalSourceCol));
  BlockingPause(kSplicePause);
  SendScreenFrameHybrid(TScreenFrame::kHeader, ScreenAddress(selection.Top, selection.Left),
                        ScreenAddress(selection.Bottom, selection.Right), scWindowMember, 0, TScreenFrame::kTrailer);
  BlockingPause(kSplicePause);

  // Every screen learns whether it is the source, in the window (already told) or outside it.
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      if (r == SignalSourceRow && c == SignalSourceCol) {
        SendToScreenHybrid(ScreenAddress(r, c), scWindowMember, 1);
      } else if (!Inside(selection, r, c)) {
        SendToScreenHybrid(ScreenAddress(r, c), scWindowMember, 2);
      } else {
        continue;
      }
      BlockingPause(kSplicePause);
    }
  }
  BlockingPause(kSplicePause);

  // The window's screens take the source's picture; the others go back to their own input, the
  // source too when it lies outside the window.
  TIniFile& ini = *ConfigFileHybrid;
  const String source = IntToStr(SignalSourceRow) + " , " + IntToStr(SignalSourceCol);
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      String& address = (*CellAddresses)[r - 1][c - 1];
      if (Inside(selection, r, c)) {
        address = "( " + source + " )";
        WriteConfig(ini, cfg::cellAddress::Cell(r, c), source);
      } else {
        SendToScreenHybrid(ScreenAddress(r, c), scSpliceMode, 0);
        address = LocalWordHybrid();
        WriteConfig(ini, cfg::cellAddress::Cell(r, c), "local");
        BlockingPause(kSplicePause);
      }
    }
  }
  SendToWallHybrid(scSync, SendWallSync ? 0 : 3);
  BlockingPause(kSplicePause);
  SendScreenCommandHybrid(scSpliceMode, 1);
  stringgrid1->Invalidate();
}

void TForm33::BitBtn10Click(TObject*) { SendScreenCommandHybrid(scSpliceMode, 0); }

// ---- The signal type ----------------------------------------------------------------------------------

void TForm33::ComboBox4PropertiesChange(TObject*) { ComboBox4Operate(); }

// The list reports its close-up however it closed. Only a pick applies the type (again): Escape,
// a second click on the arrow or a click elsewhere leaves the screens and cells as they are, and a
// type the list took without a pick (Tab) has come through the change of value already.
void TForm33::ComboBox4PropertiesCloseUp(TObject*) {
  if (ComboBox4->CloseReason() == pcrAccept) ComboBox4Operate();
}

void TForm33::ComboBox4DblClick(TObject*) { ComboBox4Operate(); }

void TForm33::ComboBox8PropertiesChange(TObject*) {}

void TForm33::ComboBox4Operate() {
  ComboBox1->SetItemIndex(ComboBox4->ItemIndex());
  String model;
  if (const TSignalType* type = SignalTypeNamed(ComboBox4->Text())) {
    ComboBox1->SetItemIndex(type->Index);
    ComboBox3->SetItemIndex(type->Scene);
    ComboBox8->SetVisible(true);
    model = type->Make(Form3->Current());
    // The grid console's linkage routes by its own picker.
    Form1->ComboBox4->SetItemIndex(type->Index);
    // The show only sets the picker: the screens keep the input they show and the cells the
    // signal stored for them until the operator picks one.
    if (!FSettingAtShow) {
      BlockingPause(50);
      SendScreenCommandHybrid(scSelectInput, type->Index);
      cellSignalChange(type->Name);
    }
  }
  Label7->SetCaption(model);
}

// ---- Window mode and matrix linkage -------------------------------------------------------------------

void TForm33::cxchckbx1Click(TObject*) {
  if (cxchckbx1->Checked() && CheckBox3->Checked()) CheckBox3->SetChecked(false);
}

void TForm33::CheckBox3Click(TObject*) {
  const bool on = CheckBox3->Checked();
  ComboBox8->SetEnabled(on);
  // The grid console's linkage routes only while its own box is ticked.
  Form1->CheckBox3->SetChecked(on);
  Label2->SetEnabled(on);
  grpMatix->SetVisible(on);
  // The loading ticks the box too: as the file already says, it writes nothing.
  {
    TConfigUnwaited unwaited(*ConfigFileHybrid);
    WriteConfigIfChanged(*ConfigFileHybrid, cfg::setting::Linkage, Form1->CheckBox3->Checked());
  }
  if (on && cxchckbx1->Checked()) cxchckbx1->SetChecked(false);

  const TSignalType* type = SignalTypeNamed(ComboBox1->Text());
  const TMatrixConfig matrix = Form3->Current();
  if (type) Label7->SetCaption(type->Make(matrix));
  CountedSignalHybrid = ComboBox1->Text();
  FillMatrixInputs(ComboBox8, type, matrix);
}

void TForm33::ApplyStoredLinkage() {
  // As the loading leaves them: the picker's type names the make, and a ticked linkage box counts
  // the inputs of the type it routes and names that type's make; an unticked one leaves the
  // channels the form lists. The input picked stays picked where the count still holds it.
  // From the file alone: a count or a make typed into a matrix configuration standing open is not
  // the console's until it is confirmed.
  const TMatrixConfig& stored = Form3->Kept();
  const TSignalType* routed = CheckBox3->Checked() ? SignalTypeNamed(ComboBox1->Text()) : nullptr;
  const TSignalType* named = routed ? routed : SignalTypeNamed(ComboBox4->Text());
  Label7->SetCaption(named ? named->Make(stored) : String());
  const int picked = ComboBox8->ItemIndex();
  // The list counts the type the linkage box last counted, as stored now: a type picked since
  // leaves it as it is, at a start as here.
  const int count = FillMatrixInputs(ComboBox8, SignalTypeNamed(CountedSignalHybrid), stored);
  ComboBox8->SetItemIndex(picked < count ? picked : -1);
}
