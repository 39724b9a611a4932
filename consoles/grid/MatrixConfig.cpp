#include "consoles/grid/MatrixConfig.h"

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

}  // namespace

TForm3::TForm3(TComponent* AOwner) : TForm(AOwner), TForm3Fields(*this) {}

TForm3::~TForm3() {
  if (Form3 == this) Form3 = nullptr;
}

void TForm3::LoadSettings(TCustomIniFile& Ini) {
  using namespace cfg::setting;
  ComboBox3->SetItemIndex(ReadConfig(Ini, VideoMux));
  ComboBox4->SetItemIndex(ReadConfig(Ini, VgaMux));
  ComboBox5->SetItemIndex(ReadConfig(Ini, DviMux));
  ComboBox7->SetItemIndex(ReadConfig(Ini, HdmiMux));
  ComboBox8->SetItemIndex(ReadConfig(Ini, SdiMux));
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
  RadioGroup1->SetItemIndex(ReadConfig(Ini, CommSendCfg));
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
  if (LabeledEdit5->Text().empty()) LabeledEdit5->SetText("100");
  if (LabeledEdit4->Text().empty()) LabeledEdit4->SetText("100");
}

void TForm3::Button4Click(TObject*) {
  if (StoreSettings()) Close();
}

bool TForm3::StoreSettings() {
  // Nothing is checked here: what the operator typed is what the matrix routines convert later.
  // The keys land in the order written, in one rewrite: a 15 x 15 wall has 675 wiring cells.
  auto ini = OpenConfigFile();
  const bool stored = StoreConfig(Form1->Language, [&] {
    using namespace cfg::setting;
    WriteConfig(*ini, VideoMux, ComboBox3->ItemIndex());
    WriteConfig(*ini, VgaMux, ComboBox4->ItemIndex());
    WriteConfig(*ini, DviMux, ComboBox5->ItemIndex());
    WriteConfig(*ini, HdmiMux, ComboBox7->ItemIndex());
    WriteConfig(*ini, SdiMux, ComboBox8->ItemIndex());
    WriteConfig(*ini, MuxOut0, MaskEdit1->Text());
    WriteConfig(*ini, MuxIn0, MaskEdit2->Text());
    WriteConfig(*ini, VideoId, LabeledEdit1->Text());
    WriteConfig(*ini, VgaId, LabeledEdit2->Text());
    WriteConfig(*ini, DviId, LabeledEdit3->Text());
    WriteConfig(*ini, HdmiId, LabeledEdit6->Text());
    WriteConfig(*ini, MuxDelay1, LabeledEdit4->Text());
    WriteConfig(*ini, MuxDelay2, LabeledEdit5->Text());
    WriteConfig(*ini, CommSendCfg, RadioGroup1->ItemIndex());
    WriteConfig(*ini, VideoInport, lbledtVideoIPort->Text());
    WriteConfig(*ini, VgaInport, lbledtVGAIPort->Text());
    WriteConfig(*ini, DviInport, lbledtDVIIPort->Text());
    WriteConfig(*ini, HdmiInport, lbledtHDMIIPort->Text());
    // A grid without manual wiring keeps whatever its section held before.
    for (const TWiring& w : WiringsOf(*this)) {
      if (!w.Manual->Checked()) continue;
      const int columns = w.Grid->ColCount();
      for (int r = 0; r < w.Grid->RowCount(); ++r)
        for (int c = 0; c < columns; ++c) WriteConfig(*ini, w.Screen(r, c, columns), w.Grid->Cells(c, r));
    }
    for (const TWiring& w : WiringsOf(*this)) WriteConfig(*ini, w.Flag, w.Manual->Checked());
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

void TForm3::Button1Click(TObject*) {
  // Only closes: the controls keep what was changed, and the matrix routines already use it.
  Close();
}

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
