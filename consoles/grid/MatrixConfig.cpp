#include "consoles/grid/MatrixConfig.h"

#include <utility>

#include "console/Config.h"
#include "console/RunState.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/grid/SplicingSettings.h"
#include "dialogs/SplicingSettingsHybrid.h"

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

struct TWallSize {
  int Rows;
  int Columns;
};

// The wall as a console's splicing settings hold it (TForm15 or TForm34).
template <class TSettings>
TWallSize WallOf(const TSettings* Settings) {
  return {Settings->ComboBox1->ItemIndex() + 1, Settings->ComboBox2->ItemIndex() + 1};
}

// A stored make the list has no item for is shown as its number over no item, which no make
// bears, so the switching finds no make for it and the operator sees it is none of the list's.
void ShowStoredMake(TcxComboBox* List, int Stored) {
  if (Stored >= -1 && Stored < List->Properties()->Items()->Count()) {
    List->SetItemIndex(Stored);
    return;
  }
  List->SetItemIndex(-1);
  List->SetText(IntToStr(Stored));
}

bool OutsideList(int Stored, int Count) { return Stored < -1 || Stored >= Count; }

// What OK stores for a make list: its item index (-1 for a typed name), or the stored number the
// list still shows in place of an item, which lasts until the operator picks or types another.
int MakeToStore(TcxComboBox* List, TCustomIniFile& Ini, const cfg::TIntegerKey& Key) {
  const int stored = ReadConfig(Ini, Key);
  if (List->ItemIndex() == -1 && OutsideList(stored, List->Properties()->Items()->Count()) &&
      List->Text() == IntToStr(stored))
    return stored;
  return List->ItemIndex();
}

// What the showing puts into an empty pause box.
constexpr const char* kEmptyPauseShown = "100";

// What OK stores for a pause: the box's text, or the stored empty text the showing filled and the
// operator left so.
String PauseToStore(const String& Shown, TCustomIniFile& Ini, const cfg::TStringKey& Key) {
  const String stored = ReadConfig(Ini, Key);
  return stored.empty() && Shown == kEmptyPauseShown ? stored : Shown;
}

}  // namespace

TForm3::TForm3(TComponent* AOwner)
    : TForm(AOwner), TForm3Fields(*this), FStored(*this, [this](TCustomIniFile& Ini) {
        LoadSettings(Ini);
        if (FWiredRows > 0) LoadWiring(Ini, FWiredRows, FWiredColumns);
        if (LabeledEdit5->Text().empty()) LabeledEdit5->SetText(kEmptyPauseShown);
        if (LabeledEdit4->Text().empty()) LabeledEdit4->SetText(kEmptyPauseShown);
      }) {
  // The controls are read when asked: the form's description makes them after this constructor.
  const std::array<std::function<TcxComboBox*()>, 5> makes = {
      [this] { return ComboBox3; }, [this] { return ComboBox4; }, [this] { return ComboBox5; },
      [this] { return ComboBox7; }, [this] { return ComboBox8; }};
  for (std::size_t i = 0; i < FMakes.size(); ++i)
    FMakes[i] = &FStored.Setting<String>([list = makes[i]] { return IntToStr(list()->ItemIndex()) + "|" + list()->Text(); });
  const auto text = [this](const cfg::TStringKey& Key, auto Box) {
    return TTextSetting{&FStored.Setting<String>([this, Box] { return (this->*Box)->Text(); }), &Key};
  };
  {
    using namespace cfg::setting;
    FIds = {text(MuxOut0, &TForm3::MaskEdit1), text(MuxIn0, &TForm3::MaskEdit2), text(VideoId, &TForm3::LabeledEdit1),
            text(VgaId, &TForm3::LabeledEdit2), text(DviId, &TForm3::LabeledEdit3), text(HdmiId, &TForm3::LabeledEdit6)};
    FPauses = {text(MuxDelay1, &TForm3::LabeledEdit4), text(MuxDelay2, &TForm3::LabeledEdit5)};
    FInports = {text(VideoInport, &TForm3::lbledtVideoIPort), text(VgaInport, &TForm3::lbledtVGAIPort),
                text(DviInport, &TForm3::lbledtDVIIPort), text(HdmiInport, &TForm3::lbledtHDMIIPort)};
  }
  FOrder = &FStored.Setting<int>([this] { return RadioGroup1->ItemIndex(); });
  for (std::size_t i = 0; i < FWirings.size(); ++i) {
    FWirings[i] = &FStored.Setting<String>([this, i] {
      const TStringGrid* grid = WiringsOf(*this)[i].Grid;
      String cells = IntToStr(grid->RowCount()) + "x" + IntToStr(grid->ColCount());
      for (int r = 0; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c) cells += "|" + grid->Cells(c, r);
      return cells;
    });
    FManual[i] = &FStored.Setting<bool>([this, i] { return WiringsOf(*this)[i].Manual->Checked(); });
  }
}

TForm3::~TForm3() {
  if (Form3 == this) Form3 = nullptr;
}

void TForm3::LoadSettings(TCustomIniFile& Ini) {
  using namespace cfg::setting;
  ShowStoredMake(ComboBox3, ReadConfig(Ini, VideoMux));
  ShowStoredMake(ComboBox4, ReadConfig(Ini, VgaMux));
  ShowStoredMake(ComboBox5, ReadConfig(Ini, DviMux));
  ShowStoredMake(ComboBox7, ReadConfig(Ini, HdmiMux));
  ShowStoredMake(ComboBox8, ReadConfig(Ini, SdiMux));
  MaskEdit1->SetText(ReadConfig(Ini, MuxOut0));
  MaskEdit2->SetText(ReadConfig(Ini, MuxIn0));
  LabeledEdit1->SetText(ReadConfig(Ini, VideoId));
  LabeledEdit2->SetText(ReadConfig(Ini, VgaId));
  LabeledEdit3->SetText(ReadConfig(Ini, DviId));
  LabeledEdit6->SetText(ReadConfig(Ini, HdmiId));
  lbledtVideoIPort->SetText(ReadConfig(Ini, VideoInport));
  lbledtVGAIPort->SetText(ReadConfig(Ini, VgaInport));
  lbledtDVIIPort->SetText(ReadConfig(Ini, DviInport));
  lbledtHDMIIPort->SetText(ReadConfig(Ini, HdmiInport));
  LabeledEdit4->SetText(ReadConfig(Ini, MuxDelay1));
  LabeledEdit5->SetText(ReadConfig(Ini, MuxDelay2));
  // An order of neither choice checks neither, rather than the nearest one: the splices and scenes
  // then send in no order the operator did not choose.
  const int order = ReadConfig(Ini, CommSendCfg);
  RadioGroup1->SetItemIndex(OutsideList(order, RadioGroup1->ButtonCount()) ? -1 : order);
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

void TForm3::FormShow(TObject*) {
  if (Form1->Language == 1) {
    ApplyEnglishCaptions(*this);
    // The send order's two choices are the radio group's items, which a caption file does not name.
    TcxRadioGroupItems* order = RadioGroup1->RadioProperties()->Items();
    order->RadioItemAt(0)->SetCaption("Screen preferred");
    order->RadioItemAt(1)->SetCaption("Matrix preferred");
  }
  FStored.Show();
}

void TForm3::Button4Click(TObject*) {
  if (StoreSettings()) Close();
}

bool TForm3::StoreSettings() {
  // Nothing is checked here: what the operator typed is what the matrix routines convert later.
  // Only what the operator changed is written, and only where it differs from the file, so a value
  // left as loaded keeps its stored text (a missing key stays missing); the keys land in the order
  // written, in one rewrite: a 15 x 15 wall has 675 wiring cells.
  auto ini = OpenConfigFile();
  const bool stored = FStored.Store(Form1->Language, [&] {
    using namespace cfg::setting;
    const std::pair<TcxComboBox*, const cfg::TIntegerKey*> makes[] = {
        {ComboBox3, &VideoMux}, {ComboBox4, &VgaMux}, {ComboBox5, &DviMux}, {ComboBox7, &HdmiMux}, {ComboBox8, &SdiMux}};
    for (std::size_t i = 0; i < FMakes.size(); ++i) {
      const auto& [list, key] = makes[i];
      FMakes[i]->Store(*ini, *key, MakeToStore(list, *ini, *key));
    }
    for (const TTextSetting& t : FIds) t.Setting->Store(*ini, *t.Key, t.Setting->Now());
    for (const TTextSetting& t : FPauses) t.Setting->Store(*ini, *t.Key, PauseToStore(t.Setting->Now(), *ini, *t.Key));
    const int order = RadioGroup1->ItemIndex();
    const int storedOrder = ReadConfig(*ini, CommSendCfg);
    // Neither choice checked shows a stored order of neither; it stays until one is chosen.
    const bool orderKept = order == -1 && OutsideList(storedOrder, RadioGroup1->ButtonCount());
    FOrder->Store(*ini, CommSendCfg, orderKept ? storedOrder : order);
    for (const TTextSetting& t : FInports) t.Setting->Store(*ini, *t.Key, t.Setting->Now());
    // A grid without manual wiring keeps whatever its section held before.
    const auto wirings = WiringsOf(*this);
    for (std::size_t i = 0; i < wirings.size(); ++i) {
      const TWiring& w = wirings[i];
      if (!w.Manual->Checked() || (!FWirings[i]->Changed() && !FManual[i]->Changed())) continue;
      const int columns = w.Grid->ColCount();
      for (int r = 0; r < w.Grid->RowCount(); ++r)
        for (int c = 0; c < columns; ++c) WriteConfigIfChanged(*ini, w.Screen(r, c, columns), w.Grid->Cells(c, r));
    }
    for (std::size_t i = 0; i < wirings.size(); ++i)
      FManual[i]->Store(*ini, wirings[i].Flag, wirings[i].Manual->Checked());
  });
  if (!stored) return false;

  // The grid console's model label names the make of its current signal type; SDI has a list of
  // its own here although the switching uses the VGA one.
  TcxComboBox* const makes[] = {ComboBox3, ComboBox4, ComboBox5, ComboBox7, ComboBox8};
  const int signalType = Form1->ComboBox1->ItemIndex();
  if (signalType >= 0 && signalType < 5)
    Form1->ShowMatrixMake(makes[signalType]->Text());
  else if (signalType == 5 || signalType == 6)  // YUV, VIDEO2
    Form1->ShowMatrixMake("");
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
  // The hybrid-matrix console keeps its wall in its own settings; the grid console's still hold
  // their design size then.
  const TWallSize wall = RunState->ConsoleKind == ckHybrid ? WallOf(Form34) : WallOf(Form15);
  WireOneToOne(Grid, wall.Rows, wall.Columns);
}

void TForm3::CheckBox1Click(TObject*) { ResetToWall(StringGrid1); }

void TForm3::CheckBox2Click(TObject*) { ResetToWall(StringGrid2); }

void TForm3::CheckBox3Click(TObject*) { ResetToWall(StringGrid3); }

void TForm3::BitBtn1Click(TObject*) {
  TWallSize wall{};
  if (RunState->ConsoleKind == ckHybrid)
    wall = WallOf(Form34);
  else if (RunState->ConsoleKind == ckGrid)
    wall = WallOf(Form15);
  else
    return;  // the splicing console switches no matrix
  for (const TWiring& w : WiringsOf(*this)) WireOneToOne(w.Grid, wall.Rows, wall.Columns);
}
