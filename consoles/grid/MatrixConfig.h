#pragma once
// The matrix configuration dialog: matrix makes per signal type, ids, pauses, send order, input
// counts and the wiring grids. It is also where these settings live while the program runs: the
// consoles' loading puts "cfg.ini" into its controls, and every matrix routine reads them there, so
// a way out that is no OK puts them back to what is stored. Created once at start and kept until the
// program ends, like every window.

#include <array>
#include <vector>

#include "console/KeptSettings.h"
#include "console/StoredWindow.h"
#include "matrix/MatrixSends.h"
#include "consoles/grid/MatrixConfig.form.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Forms.h"
#include "platform/classes/Grids.h"
#include "platform/classes/IniFiles.h"
#include "ui/choice/Button.h"
#include "ui/choice/CheckBox.h"
#include "ui/choice/GroupBox.h"
#include "ui/choice/Label.h"
#include "ui/choice/RadioGroup.h"
#include "ui/editors/ComboBox.h"
#include "ui/editors/MaskEdit.h"
#include "ui/pages/PageControl.h"

// Its components: GroupBox2 the makes, with ComboBox3 video (AV), ComboBox4 VGA (and SDI for
// switching), ComboBox5 DVI, ComboBox7 HDMI and ComboBox8 SDI as the model label shows it; TabSheet3
// the base numbers (hidden), MaskEdit1 the output base and MaskEdit2 the input base; TabSheet4 the
// ids: LabeledEdit1 video, LabeledEdit2 VGA, LabeledEdit3 DVI, LabeledEdit6 HDMI; TabSheet5 the
// pauses and order: LabeledEdit4 the first pause and LabeledEdit5 the second, in ms, RadioGroup1
// the send order; cxtbshtInPort the input counts; ComboBox6 which wiring grid is shown;
// StringGrid1 to 3 the AV, VGA and DVI wiring with CheckBox1 to 3 their manual wiring; BitBtn1
// one-to-one wiring; Label14 the wiring note; Button5 OK; Button6 close.
// The matrix configuration as the matrix routines, the signal picker and the linkage box read it.
struct TMatrixConfig {
  // Video, VGA, DVI, HDMI and SDI: each list's choice and the text it shows, as a signal type's
  // index names them.
  std::array<MatrixChoice, 5> Makes;
  String VideoId, VgaId, DviId, HdmiId;
  String OutputBase, InputBase;
  // In milliseconds, as typed: the matrix routines convert them when they pause.
  String FirstPause, SecondPause;
  // 0 screens first, 1 matrix first, -1 neither.
  int Order = -1;
  // Video, VGA, DVI and HDMI, as typed: the linkage converts them when it counts.
  std::array<String, 4> InputCounts;
  // One wiring grid: whether it is wired by hand, and its cells, row by row.
  struct TWiring {
    bool Manual = false;
    int Rows = 0;
    int Columns = 0;
    std::vector<String> Cells;
    // The cell of a screen, from 0; empty beyond the grid.
    String Cell(int Column, int Row) const;

    bool operator==(const TWiring&) const = default;
  };
  // AV, VGA and DVI.
  std::array<TWiring, 3> Wirings;
};

// A make and a wiring grid as a test's message tells them.
String SettingText(const MatrixChoice& Make);
String SettingText(const TMatrixConfig::TWiring& Wiring);

class TForm3 : public TForm, public TForm3Fields {
  VW_CLASS(TForm3, TForm)
 public:
  explicit TForm3(TComponent* AOwner);
  ~TForm3() override;

  void Button4Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  void ComboBox6Change(TObject* Sender);
  void CheckBox1Click(TObject* Sender);
  void CheckBox2Click(TObject* Sender);
  void CheckBox3Click(TObject* Sender);
  void BitBtn1Click(TObject* Sender);

  // Puts "cfg.ini"'s matrix settings, the wiring of the stored wall among them, into the controls
  // and keeps what it holds; every console's loading shares it. A make name typed and confirmed
  // earlier gives way to what is stored here.
  void LoadSettings(TCustomIniFile& Ini);

  // The matrix configuration the routines use: the controls while the window stands open, which
  // are live there, and what is stored otherwise. The one place they are read.
  TMatrixConfig Current() const { return FMatrix.Current(); }
  // What "cfg.ini" holds, as every console's loading and apply last read it, with the wiring of a
  // wall of its stored size, each value as the window shows it (an empty pause as the 100 it shows).
  const TMatrixConfig& Kept() const { return FMatrix.Kept(); }
  // What a matrix console's apply does with the window: keeps what the file holds. One standing
  // open keeps what is being edited in it, its wiring laid out for the wall it was shown for,
  // until it is left; its next showing lays the wiring out for the wall then stored.
  void ApplyStored(TCustomIniFile& Ini) { FMatrix.Keep(Ini); }
  // Whether the window stands open, its controls then being the live settings.
  bool StandsOpen() const { return FStored.StandsOpen(); }

 protected:
  // What the file holds is kept from the window's creation on, before any console has loaded.
  void Loaded() override;

 private:
  // The five make lists: video, VGA, DVI, HDMI, SDI.
  std::array<TcxComboBox*, 5> MakeLists() const;
  // OK: stores what the operator changed (the console then derives its model label again from the
  // stored makes); false, with nothing stored or changed, when "cfg.ini" cannot be written
  // (reported).
  bool StoreSettings();
  // Gives a wiring grid the stored wall and wires it one to one.
  void ResetToWall(TStringGrid* Grid);

  TStoredWindow FStored;
  TKeptSettings<TMatrixConfig> FMatrix;
  // Per make list, the name typed over no item that the last landed OK stored as -1: the switching
  // reads the list's text, so a typed make ("VGA15") lasts until the console's next loading.
  std::array<String, 5> FTypedMakes;
};

extern TForm3* Form3;

// Gives a wiring grid one cell per screen of a Rows × Columns wall, 18 px a cell plus one cell's
// margin each way.
void SizeWiringGrid(TStringGrid* Grid, int Rows, int Columns);
// Sizes a wiring grid to a Rows × Columns wall and cables output n to the n-th screen counted row
// by row, from 1.
void WireOneToOne(TStringGrid* Grid, int Rows, int Columns);
