#include "consoles/grid/MatrixConfig.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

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

// A wiring as the window shows it for a wall of Rows x Columns: from its section where its box is
// ticked, one to one elsewhere.
TMatrixConfig::TWiring StoredWiring(TCustomIniFile& Ini, const TWiring& W, int Rows, int Columns) {
  TMatrixConfig::TWiring wiring = OneToOne(Rows, Columns);
  wiring.Manual = ReadConfig(Ini, W.Flag);
  if (!wiring.Manual) return wiring;
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c)
      wiring.Cells[static_cast<std::size_t>(r * Columns + c)] = ReadConfig(Ini, W.Screen(r, c, Columns));
  return wiring;
}

void ShowWiring(const TWiring& W, const TMatrixConfig::TWiring& Wiring) {
  // Ticking the box wires its grid one to one first; the cells then replace that.
  W.Manual->SetChecked(Wiring.Manual);
  SizeWiringGrid(W.Grid, Wiring.Rows, Wiring.Columns);
  for (int r = 0; r < Wiring.Rows; ++r)
    for (int c = 0; c < Wiring.Columns; ++c) W.Grid->SetCells(c, r, Wiring.Cell(c, r));
}

TMatrixConfig::TWiring ShownWiring(const TWiring& W) {
  TMatrixConfig::TWiring shown{W.Manual->Checked(), W.Grid->RowCount(), W.Grid->ColCount(), {}};
  for (int r = 0; r < shown.Rows; ++r)
    for (int c = 0; c < shown.Columns; ++c) shown.Cells.push_back(W.Grid->Cells(c, r));
  return shown;
}

// The cells a confirmation stores of a wiring given by the controls, each with its key. A grid is
// stored when it or its box changed and the box is ticked; a grid without manual wiring keeps
// whatever its section held before. Each cell goes under the key of its screen in the wall the file
// holds: a grid laid out for a wall resized while the window stood open stores only the cells typed
// in it, each on the screen it was typed on, and none of a screen the wall no longer has, so that
// no cell lands on another screen's key.
std::vector<std::pair<cfg::TStringKey, String>> CellsToStore(TCustomIniFile& Ini, const TWiring& W,
                                                             const TMatrixConfig::TWiring& Given) {
  std::vector<std::pair<cfg::TStringKey, String>> cells;
  if (!Given.Manual) return cells;
  const cfg::TWallSize wall = cfg::StoredWallSize(Ini);
  const bool sameWall = Given.Rows == wall.Rows && Given.Columns == wall.Columns;
  const TMatrixConfig::TWiring shown =
      sameWall ? TMatrixConfig::TWiring{} : StoredWiring(Ini, W, Given.Rows, Given.Columns);
  for (int r = 0; r < std::min(Given.Rows, wall.Rows); ++r)
    for (int c = 0; c < std::min(Given.Columns, wall.Columns); ++c)
      if (sameWall || Given.Cell(c, r) != shown.Cell(c, r)) cells.emplace_back(W.Screen(r, c, wall.Columns), Given.Cell(c, r));
  return cells;
}

}  // namespace

String SettingText(const MatrixChoice& Make) { return IntToStr(Make.ItemIndex) + "|" + Make.Text; }

String SettingText(const TMatrixConfig::TWiring& Wiring) {
  String text = String(Wiring.Manual ? "manual " : "one to one ") + IntToStr(Wiring.Rows) + "x" + IntToStr(Wiring.Columns);
  for (const String& cell : Wiring.Cells) text += "|" + cell;
  return text;
}

TForm3::TForm3(TComponent* AOwner) : TForm(AOwner), TForm3Fields(*this), FStored(*this), FMatrix(FStored) {
  // In the order OK writes them: the makes, the matrices' counts and ids, the pauses, the send
  // order, the input ports, the wiring grids with their manual boxes. Nothing is checked: what the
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
    FMatrix.Setting(
        *makes[i].second, [i](TMatrixConfig& m) -> MatrixChoice& { return m.Makes[i]; },
        [this, list](const MatrixChoice& Shown) {
          (this->*list)->SetItemIndex(Shown.ItemIndex);
          if (Shown.ItemIndex == -1 && !Shown.Text.empty()) (this->*list)->SetText(Shown.Text);
        },
        [this, list] { return MatrixChoice{(this->*list)->ItemIndex(), (this->*list)->Text()}; },
        [this, list, i](int Stored) { return StoredMake(this->*list, Stored, FTypedMakes[i]); },
        [](const MatrixChoice& Shown) { return Shown.ItemIndex; });
  }
  const auto text = [this](const cfg::TStringKey& Key, auto Field, auto Box) {
    FMatrix.Setting(Key, Field, [this, Box](const String& Stored) { (this->*Box)->SetText(Stored); },
                    [this, Box] { return (this->*Box)->Text(); });
  };
  text(MuxOut0, &TMatrixConfig::OutputBase, &TForm3::MaskEdit1);
  text(MuxIn0, &TMatrixConfig::InputBase, &TForm3::MaskEdit2);
  text(VideoId, &TMatrixConfig::VideoId, &TForm3::LabeledEdit1);
  text(VgaId, &TMatrixConfig::VgaId, &TForm3::LabeledEdit2);
  text(DviId, &TMatrixConfig::DviId, &TForm3::LabeledEdit3);
  text(HdmiId, &TMatrixConfig::HdmiId, &TForm3::LabeledEdit6);
  // An empty pause is shown as 100 and kept so, so that a start and a window shown and left pause
  // alike; an OK leaves the stored empty text until the operator types another.
  const auto pause = [this](const cfg::TStringKey& Key, String TMatrixConfig::*Field, auto Box) {
    FMatrix.Setting(Key, Field, [this, Box](const String& Shown) { (this->*Box)->SetText(Shown); },
                    [this, Box] { return (this->*Box)->Text(); }, PauseShown, storedwindow::TSame{});
  };
  pause(MuxDelay1, &TMatrixConfig::FirstPause, &TForm3::LabeledEdit4);
  pause(MuxDelay2, &TMatrixConfig::SecondPause, &TForm3::LabeledEdit5);
  FMatrix.Setting(
      CommSendCfg, &TMatrixConfig::Order, [this](int Order) { RadioGroup1->SetItemIndex(Order); },
      [this] { return RadioGroup1->ItemIndex(); },
      [this](int Stored) { return ShownOrder(Stored, RadioGroup1->ButtonCount()); }, storedwindow::TSame{});
  const auto count = [text](const cfg::TStringKey& Key, std::size_t Type, auto Box) {
    text(Key, [Type](TMatrixConfig& m) -> String& { return m.InputCounts[Type]; }, Box);
  };
  count(VideoInport, 0, &TForm3::lbledtVideoIPort);
  count(VgaInport, 1, &TForm3::lbledtVGAIPort);
  count(DviInport, 2, &TForm3::lbledtDVIIPort);
  count(HdmiInport, 3, &TForm3::lbledtHDMIIPort);
  for (std::size_t i = 0; i < 3; ++i) {
    // Each shown for the wall the file holds; a 15 x 15 wall has 675 wiring cells.
    const TWiring w = WiringsOf(*this)[i];
    FMatrix.SettingStoredBy(
        "[" + w.Flag.Section + "]", [i](TMatrixConfig& m) -> TMatrixConfig::TWiring& { return m.Wirings[i]; },
        [this, i](TCustomIniFile& Ini) {
          const cfg::TWallSize wall = cfg::StoredWallSize(Ini);
          return StoredWiring(Ini, WiringsOf(*this)[i], wall.Rows, wall.Columns);
        },
        [this, i](const TMatrixConfig::TWiring& Shown) { ShowWiring(WiringsOf(*this)[i], Shown); },
        [this, i] { return ShownWiring(WiringsOf(*this)[i]); },
        [this, i](TCustomIniFile& Ini, const TMatrixConfig::TWiring& Given) {
          const TWiring w = WiringsOf(*this)[i];
          for (const auto& [key, cell] : CellsToStore(Ini, w, Given)) WriteConfigIfChanged(Ini, key, cell);
          WriteConfigIfChanged(Ini, w.Flag, Given.Manual);
        });
  }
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
  FMatrix.Keep(*OpenConfigFile());
}

void TForm3::LoadSettings(TCustomIniFile& Ini) {
  FTypedMakes = {};
  FStored.LoadSettings(Ini);
  FMatrix.Keep(Ini);
}

String TMatrixConfig::TWiring::Cell(int Column, int Row) const {
  if (Row < 0 || Column < 0 || Row >= Rows || Column >= Columns) return {};
  return Cells[static_cast<std::size_t>(Row * Columns + Column)];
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
