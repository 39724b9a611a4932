#include "consoles/grid/MatrixConfig.h"

#include <array>
#include <memory>
#include <utility>

#include "console/Config.h"
#include "console/RunState.h"
#include "consoles/grid/GridConsole.h"

#include "consoles/grid/MatrixConfig.form.inc"

namespace {

// One wiring grid with its manual box and where its cells are stored.
struct TWiring {
  TStringGrid* Grid;
  TcxCheckBox* Manual;
  cfg::TStringKey (*Screen)(int R, int C, int Columns);
  const cfg::TBoolKey& Flag;
};

std::array<TWiring, 3> WiringsOf(const TForm3& Form) {
  return {{{Form.StringGrid1, Form.CheckBox1, &cfg::AVmux::Screen, cfg::AVmux::CustomerMux},
           {Form.StringGrid2, Form.CheckBox2, &cfg::VGAmux::Screen, cfg::VGAmux::CustomerMux},
           {Form.StringGrid3, Form.CheckBox3, &cfg::DVImux::Screen, cfg::DVImux::CustomerMux}}};
}

bool OutsideList(int Stored, int Count) { return Stored < -1 || Stored >= Count; }

// The make a list shows for what is stored, from the list's items alone: a stored make the list
// has no item for is shown as its number over no item, which no make bears, so the switching finds
// no make for it and the operator sees it is none of the list's. A stored typed name (-1) shows the
// name confirmed for it, if any.
MatrixChoice StoredMake(TcxComboBox* List, int Stored, const String& Typed) {
  TStrings* items = List->Properties()->Items();
  if (OutsideList(Stored, items->Count())) return {-1, IntToStr(Stored)};
  return {Stored, Stored >= 0 ? items->Strings(Stored) : Typed};
}

void ShowStoredMake(TcxComboBox* List, int Stored, const String& Typed) {
  const MatrixChoice shown = StoredMake(List, Stored, Typed);
  List->SetItemIndex(shown.ItemIndex);
  if (shown.ItemIndex == -1 && !shown.Text.empty()) List->SetText(shown.Text);
}

// An order of neither choice shows neither, rather than the nearest one: the splices and scenes
// then send in no order the operator did not choose.
int ShownOrder(int Stored, int Choices) { return OutsideList(Stored, Choices) ? -1 : Stored; }

// What the showing puts into an empty pause box, and what the kept settings read for an empty
// pause, so that a start and a window shown and left pause alike; an OK leaves the stored empty
// text until the operator types another.
constexpr const char* kEmptyPauseShown = "100";

String PauseShown(const String& Stored) { return Stored.empty() ? String(kEmptyPauseShown) : Stored; }

TMatrixConfig::TWiring OneToOne(int Rows, int Columns) {
  TMatrixConfig::TWiring w{false, Rows, Columns, {}};
  for (int k = 0; k < Rows * Columns; ++k) w.Cells.push_back(IntToStr(k + 1));
  return w;
}

}  // namespace

TForm3::TForm3(TComponent* AOwner) : TForm(AOwner), TForm3Fields(*this), FStored(*this) {
  // In the order OK writes them: the makes, the matrices' counts and ids, the pauses, the send
  // order, the input ports, the wiring grids and their manual boxes. Nothing is checked: what the
  // operator typed is what the matrix routines convert later. The controls are reached when asked,
  // as the form's description makes them after this constructor.
  using namespace cfg::setting;
  const std::pair<TcxComboBox* TForm3::*, const cfg::TIntegerKey*> makes[] = {
      {&TForm3::ComboBox3, &VideoMux}, {&TForm3::ComboBox4, &VgaMux}, {&TForm3::ComboBox5, &DviMux},
      {&TForm3::ComboBox7, &HdmiMux}, {&TForm3::ComboBox8, &SdiMux}};
  for (std::size_t i = 0; i < std::size(makes); ++i) {
    // A list shows a stored make it has no item for as its number over no item: picking or typing
    // another is a change, and stores the item index (-1 for a typed name).
    const auto list = makes[i].first;
    FStored.Setting(
        *makes[i].second, [this, list, i](int Stored) { ShowStoredMake(this->*list, Stored, FTypedMakes[i]); },
        [this, list] { return std::pair((this->*list)->ItemIndex(), (this->*list)->Text()); },
        [](const std::pair<int, String>& Shown) { return Shown.first; });
  }
  const auto text = [this](const cfg::TStringKey& Key, auto Box) {
    FStored.Setting(Key, [this, Box](const String& Stored) { (this->*Box)->SetText(Stored); },
                    [this, Box] { return (this->*Box)->Text(); });
  };
  text(MuxOut0, &TForm3::MaskEdit1);
  text(MuxIn0, &TForm3::MaskEdit2);
  text(VideoId, &TForm3::LabeledEdit1);
  text(VgaId, &TForm3::LabeledEdit2);
  text(DviId, &TForm3::LabeledEdit3);
  text(HdmiId, &TForm3::LabeledEdit6);
  text(MuxDelay1, &TForm3::LabeledEdit4);
  text(MuxDelay2, &TForm3::LabeledEdit5);
  FStored.Setting(
      CommSendCfg,
      [this](int Order) { RadioGroup1->SetItemIndex(ShownOrder(Order, RadioGroup1->ButtonCount())); },
      [this] { return RadioGroup1->ItemIndex(); });
  text(VideoInport, &TForm3::lbledtVideoIPort);
  text(VgaInport, &TForm3::lbledtVGAIPort);
  text(DviInport, &TForm3::lbledtDVIIPort);
  text(HdmiInport, &TForm3::lbledtHDMIIPort);
  for (std::size_t i = 0; i < 3; ++i) {
    // A grid is stored when it or its box changed and the box is ticked; a grid without manual
    // wiring keeps whatever its section held before. A 15 x 15 wall has 675 wiring cells.
    FStored.SettingShownAfterLoad(
        [this, i] {
          const TWiring w = WiringsOf(*this)[i];
          String cells = IntToStr(w.Grid->RowCount()) + "x" + IntToStr(w.Grid->ColCount());
          for (int r = 0; r < w.Grid->RowCount(); ++r)
            for (int c = 0; c < w.Grid->ColCount(); ++c) cells += "|" + w.Grid->Cells(c, r);
          return std::pair(w.Manual->Checked(), cells);
        },
        [this, i](TCustomIniFile& Ini, const std::pair<bool, String>& Shown) {
          if (!Shown.first) return;
          const TWiring w = WiringsOf(*this)[i];
          const int columns = w.Grid->ColCount();
          for (int r = 0; r < w.Grid->RowCount(); ++r)
            for (int c = 0; c < columns; ++c) WriteConfigIfChanged(Ini, w.Screen(r, c, columns), w.Grid->Cells(c, r));
        });
  }
  for (std::size_t i = 0; i < 3; ++i)
    FStored.SettingShownAfterLoad([this, i] { return WiringsOf(*this)[i].Manual->Checked(); },
                                  [this, i](TCustomIniFile& Ini, bool Manual) {
                                    WriteConfigIfChanged(Ini, WiringsOf(*this)[i].Flag, Manual);
                                  });
  FStored.AfterLoad([this](TCustomIniFile& Ini) {
    // The wiring's grids and boxes, for the wall the console last gave (none before its loading):
    // every box before any grid, since ticking a box rewires its grid.
    if (FWiredRows > 0) LoadWiring(Ini, FWiredRows, FWiredColumns);
    if (LabeledEdit5->Text().empty()) LabeledEdit5->SetText(kEmptyPauseShown);
    if (LabeledEdit4->Text().empty()) LabeledEdit4->SetText(kEmptyPauseShown);
  });
  FStored.OnShowing([this] {
    if (Form1->Language != 1) return;
    ApplyEnglishCaptions(*this);
    // The send order's two choices are the radio group's items, which a caption file does not name.
    TcxRadioGroupItems* order = RadioGroup1->RadioProperties()->Items();
    order->RadioItemAt(0)->SetCaption("Screen preferred");
    order->RadioItemAt(1)->SetCaption("Matrix preferred");
  });
}

TForm3::~TForm3() {
  if (Form3 == this) Form3 = nullptr;
}

std::array<TcxComboBox*, 5> TForm3::MakeLists() const { return {ComboBox3, ComboBox4, ComboBox5, ComboBox7, ComboBox8}; }

void TForm3::Loaded() {
  TForm::Loaded();
  const std::unique_ptr<TIniFile> ini = OpenConfigFile();
  const cfg::TWallSize wall = cfg::StoredWallSize(*ini);
  KeepStored(*ini, wall.Rows, wall.Columns);
}

void TForm3::LoadSettings(TCustomIniFile& Ini) {
  FTypedMakes = {};
  FStored.LoadSettings(Ini);
}

String TMatrixConfig::TWiring::Cell(int Column, int Row) const {
  if (Row < 0 || Column < 0 || Row >= Rows || Column >= Columns) return {};
  return Cells[static_cast<std::size_t>(Row * Columns + Column)];
}

void TForm3::KeepStored(TCustomIniFile& Ini, int Rows, int Columns) {
  using namespace cfg::setting;
  TMatrixConfig& k = FKept;
  const auto lists = MakeLists();
  const cfg::TIntegerKey* makes[] = {&VideoMux, &VgaMux, &DviMux, &HdmiMux, &SdiMux};
  for (std::size_t i = 0; i < lists.size(); ++i) k.Makes[i] = StoredMake(lists[i], ReadConfig(Ini, *makes[i]), FTypedMakes[i]);
  k.VideoId = ReadConfig(Ini, VideoId);
  k.VgaId = ReadConfig(Ini, VgaId);
  k.DviId = ReadConfig(Ini, DviId);
  k.HdmiId = ReadConfig(Ini, HdmiId);
  k.OutputBase = ReadConfig(Ini, MuxOut0);
  k.InputBase = ReadConfig(Ini, MuxIn0);
  k.FirstPause = PauseShown(ReadConfig(Ini, MuxDelay1));
  k.SecondPause = PauseShown(ReadConfig(Ini, MuxDelay2));
  k.Order = ShownOrder(ReadConfig(Ini, CommSendCfg), RadioGroup1->ButtonCount());
  k.InputCounts = {ReadConfig(Ini, VideoInport), ReadConfig(Ini, VgaInport), ReadConfig(Ini, DviInport),
                   ReadConfig(Ini, HdmiInport)};
  for (std::size_t i = 0; i < 3; ++i) {
    const TWiring w = WiringsOf(*this)[i];
    TMatrixConfig::TWiring& kept = k.Wirings[i];
    kept = OneToOne(Rows, Columns);
    kept.Manual = ReadConfig(Ini, w.Flag);
    if (!kept.Manual) continue;
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Columns; ++c)
        kept.Cells[static_cast<std::size_t>(r * Columns + c)] = ReadConfig(Ini, w.Screen(r, c, Columns));
  }
}

void TForm3::ApplyStored(TCustomIniFile& Ini, int Rows, int Columns) {
  if (!Visible() && !WiredFor(Rows, Columns)) LoadWiring(Ini, Rows, Columns);
  KeepStored(Ini, Rows, Columns);
}

TMatrixConfig TForm3::Shown() const {
  TMatrixConfig s;
  const auto lists = MakeLists();
  for (std::size_t i = 0; i < lists.size(); ++i) s.Makes[i] = {lists[i]->ItemIndex(), lists[i]->Text()};
  s.VideoId = LabeledEdit1->Text();
  s.VgaId = LabeledEdit2->Text();
  s.DviId = LabeledEdit3->Text();
  s.HdmiId = LabeledEdit6->Text();
  s.OutputBase = MaskEdit1->Text();
  s.InputBase = MaskEdit2->Text();
  s.FirstPause = LabeledEdit4->Text();
  s.SecondPause = LabeledEdit5->Text();
  s.Order = RadioGroup1->ItemIndex();
  s.InputCounts = {lbledtVideoIPort->Text(), lbledtVGAIPort->Text(), lbledtDVIIPort->Text(), lbledtHDMIIPort->Text()};
  for (std::size_t i = 0; i < 3; ++i) {
    const TWiring w = WiringsOf(*this)[i];
    TMatrixConfig::TWiring& shown = s.Wirings[i];
    shown.Manual = w.Manual->Checked();
    shown.Rows = w.Grid->RowCount();
    shown.Columns = w.Grid->ColCount();
    for (int r = 0; r < shown.Rows; ++r)
      for (int c = 0; c < shown.Columns; ++c) shown.Cells.push_back(w.Grid->Cells(c, r));
  }
  return s;
}

void SizeWiringGrid(TStringGrid* Grid, int Rows, int Columns) {
  Grid->SetRowCount(Rows);
  Grid->SetColCount(Columns);
  Grid->SetWidth(18 * (Columns + 1));
  Grid->SetHeight(18 * (Rows + 1));
}

void WireOneToOne(TStringGrid* Grid, int Rows, int Columns) {
  SizeWiringGrid(Grid, Rows, Columns);
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c) Grid->SetCells(c, r, IntToStr(r * Columns + c + 1));
}

void TForm3::LoadWiring(TCustomIniFile& Ini, int Rows, int Columns) {
  FWiredRows = Rows;
  FWiredColumns = Columns;
  // Ticking a box wires its grid one to one first; the stored cells then replace that.
  for (const TWiring& w : WiringsOf(*this)) w.Manual->SetChecked(ReadConfig(Ini, w.Flag));
  for (const TWiring& w : WiringsOf(*this)) {
    WireOneToOne(w.Grid, Rows, Columns);
    if (!w.Manual->Checked()) continue;
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Columns; ++c) w.Grid->SetCells(c, r, ReadConfig(Ini, w.Screen(r, c, Columns)));
  }
}

// ---- The dialog -------------------------------------------------------------------------------------

void TForm3::Button4Click(TObject*) {
  if (StoreSettings()) Close();
}

bool TForm3::StoreSettings() {
  // A name typed over no item is stored as -1 and stays live until the console's next loading.
  const auto kept = FTypedMakes;
  const auto makes = MakeLists();
  for (std::size_t i = 0; i < makes.size(); ++i) FTypedMakes[i] = makes[i]->ItemIndex() == -1 ? makes[i]->Text() : String();
  if (!FStored.Store(Form1->Language)) {
    FTypedMakes = kept;
    return false;
  }
  return true;
}

// Close, like the close box: closing puts the controls, which the matrix routines read, back to
// what is stored.
void TForm3::Button1Click(TObject*) { Close(); }

void TForm3::ComboBox6Change(TObject*) {
  const int shown = ComboBox6->ItemIndex();
  if (shown < 0 || shown > 2) return;
  const auto wirings = WiringsOf(*this);
  for (int i = 0; i < 3; ++i) {
    wirings[i].Grid->SetVisible(i == shown);
    wirings[i].Manual->SetVisible(i == shown);
  }
}

void TForm3::ResetToWall(TStringGrid* Grid) {
  // The wall as stored: a size picked in a splicing settings window that stands open unconfirmed
  // is no wall yet, and wiring laid out for it would be stored under other screens' keys.
  const cfg::TWallSize wall = cfg::StoredWallSize(*OpenConfigFile());
  WireOneToOne(Grid, wall.Rows, wall.Columns);
}

void TForm3::CheckBox1Click(TObject*) { ResetToWall(StringGrid1); }

void TForm3::CheckBox2Click(TObject*) { ResetToWall(StringGrid2); }

void TForm3::CheckBox3Click(TObject*) { ResetToWall(StringGrid3); }

void TForm3::BitBtn1Click(TObject*) {
  // The splicing console switches no matrix.
  if (RunState->ConsoleKind != ckHybrid && RunState->ConsoleKind != ckGrid) return;
  const cfg::TWallSize wall = cfg::StoredWallSize(*OpenConfigFile());
  for (const TWiring& w : WiringsOf(*this)) WireOneToOne(w.Grid, wall.Rows, wall.Columns);
}
