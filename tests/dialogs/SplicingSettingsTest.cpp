// The three consoles' splicing settings dialogs as the operator drives them: shown, clicked and
// typed into on the headless screen, their frames read at the screens' pseudo-terminal (COM1),
// their pauses on the virtual clock, "cfg.ini" and "clogo.jpg" in the test's own folder.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "console/CommSettings.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/grid/MatrixConfig.h"
#include "consoles/grid/SplicingSettings.h"
#include "consoles/hybrid/HybridConsole.h"
#include "consoles/splicing/SplicingConsole.h"
#include "dialogs/SplicingSettingsHybrid.h"
#include "dialogs/SplicingSettingsSplicing.h"
#include "dialogs/TimingSettings.h"
#include "platform/system/Profile.h"
#include "platform/win/Keys.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ComPorts.h"
#include "tests/support/FullDisk.h"
#include "tests/support/PauseRecorder.h"
#include "tests/support/ScreenFrames.h"
#include "tests/support/SerialPeer.h"
#include "ui/choice/RadioButton.h"

namespace {

namespace fs = std::filesystem;
using Bytes = testsupport::SerialPeer::Bytes;
using testsupport::Frame;
using testsupport::Frames;
using namespace win;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

using testsupport::FullDisk;

class SplicingSettingsTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    testsupport::ServeAsComPorts(peers, folder);  // COM1..COM3
    if (HasFatalFailure()) return;
  }
  void TearDown() override {
    AppTest::TearDown();
    platform::SetSerialDeviceRoots("", "");
  }
  // Installed until the fixture goes: the ports' threads may read the clock at any moment.
  std::optional<testsupport::PauseRecorder> recorder;
  void Create(TConsoleKind kind, const std::string& config = "") {
    if (!config.empty()) WriteConfig(config);
    CreateProgramWindows();
    Pump();
    Form18->tmr1->SetEnabled(false);
    Form18->ConsoleKind = kind;
  }
  void Connect() {
    Form2->ComboBox1->SetText("COM1");
    Form2->ComboBox2->SetText("COM1");
    Form2->ComboBox3->SetText("COM1");
    Form1->BitBtn1->Click();
    ASSERT_EQ(Form18->LinkOpen, 1);
  }
  void ShowDialog(TForm* dialog) {
    dialog->Show();
    Pump();
  }
  void Press(TControl* control, int button = platform::kButtonLeft) {
    POINT at = control->ClientToScreen(POINT{control->Width() / 2, control->Height() / 2});
    Headless().InjectMouseMove(at.x, at.y);
    Pump();
    Headless().InjectMouseButton(button, true);
    Pump();
    Headless().InjectMouseButton(button, false);
    Pump();
  }
  template <class T = TControl>
  T* Find(TComponent* owner, const std::string& name) {
    auto* c = dynamic_cast<T*>(owner->FindComponent(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void SetSize(TSplicingSettingsDialog* dialog, int rows, int columns) {
    dialog->ComboBox1->SetItemIndex(rows - 1);
    dialog->ComboBox2->SetItemIndex(columns - 1);
  }
  std::string Stored(const char* key) {
    char text[256];
    GetPrivateProfileString("config", key, "", text, sizeof text, (folder + "/cfg.ini").c_str());
    return text;
  }
  bool Quiet() { return peers[0].Drain(30).empty(); }
  // Chooses a file in the picture dialog the import button opens.
  void Import(TSplicingSettingsDialog* dialog, const std::string& file) {
    dialog->OpenPictureDialog1->SetFileName(file);
    TControl* button = dialog->Button2;
    POINT at = button->ClientToScreen(POINT{button->Width() / 2, button->Height() / 2});
    Headless().InjectMouseMove(at.x, at.y);
    Pump();
    Headless().InjectMouseButton(platform::kButtonLeft, true);
    Pump();
    // The keys wait in the queue until the picture dialog's own loop reads them.
    Headless().InjectMouseButton(platform::kButtonLeft, false);
    Headless().InjectKey(VK_RETURN, true);
    Headless().InjectKey(VK_RETURN, false);
    Pump();
  }

  // A console's window, its splicing settings dialog, and what the dialog's OK changes on it.
  struct ConsoleParts {
    TForm* console;
    TSplicingSettingsDialog* dialog;
    TImage* logo;
    TcxGroupBox* title;
    TStringGrid* grid;
  };
  static ConsoleParts PartsOf(TConsoleKind kind) {
    switch (kind) {
      case ckGrid: return {Form1, Form15, Form1->Image1, Form1->Label3, Form1->stringgrid1};
      case ckSplicing: return {Form23, Form24, Form23->Image1, Form23->Label3, Form23->stringgrid1};
      default: return {Form33, Form34, Form33->Image1, Form33->Label3, Form33->stringgrid1};
    }
  }

  testsupport::SerialPeer peers[3];
};

// ---- The grid console's dialog: the wall size to a linked HDMI matrix ------------------------------

TEST_F(SplicingSettingsTest, GridOkTellsALinkedFstHdmiMatrixTheWallSizeOnlyUnderAllThreeConditions) {
  Create(ckGrid);
  Connect();
  struct Case {
    const char *make, *signal;
    bool linkage, sends;
  } cases[] = {{"FST", "HDMI", true, true},
               {"XYZ", "HDMI", true, false},
               {"FST", "VGA", true, false},
               {"FST", "HDMI", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.make) + " " + c.signal + (c.linkage ? " linked" : ""));
    // The make and the id as the matrix configuration stores them, from which the console names
    // the make again as it applies what is stored.
    ShowDialog(Form3);
    Form3->LabeledEdit6->SetText("01");
    TcxComboBox* hdmi = Form3->ComboBox7;
    const int make = hdmi->Properties()->Items()->IndexOf(c.make);
    hdmi->SetItemIndex(make);
    if (make < 0) hdmi->SetText(c.make);
    Press(Form3->Button5);
    ASSERT_FALSE(Form3->Visible());
    Form1->ComboBox1->SetText(c.signal);
    Form1->CheckBox3->SetChecked(c.linkage);
    ShowDialog(Form15);
    // Each case changes the size, 4 then 3 rows by turns: the matrix hears only of a new size.
    const int rows = Form15->Rows() == 4 ? 3 : 4;
    SetSize(Form15, rows, 4);
    Press(Form15->Button7);
    EXPECT_FALSE(Form15->Visible());
    if (c.sends) {
      EXPECT_EQ(peers[0].Receive(12), AsBytes("PV01VW0" + std::to_string(rows) + "04NT"));
    }
    EXPECT_TRUE(Quiet());
  }
  // The grid console's grid takes the size at once, numbered; the stored size and name follow.
  EXPECT_EQ(Form1->stringgrid1->RowCount(), 4);
  EXPECT_EQ(Form1->stringgrid1->ColCount(), 5);
  EXPECT_EQ(Form1->stringgrid1->Cells(4, 0), "4");
  EXPECT_EQ(Form1->stringgrid1->Cells(0, 3), "3");
  EXPECT_EQ(Stored("row"), "3");
  EXPECT_EQ(Stored("col"), "4");
  EXPECT_EQ(Stored("name"), "");
  EXPECT_EQ(Form1->Label3->Caption(), "LCD WALL");

  // The other consoles' OKs never tell the matrix anything, even with every condition met, nor
  // does the grid console's own when the size stays as shown.
  Form1->ComboBox1->SetText("HDMI");
  Form1->CheckBox3->SetChecked(true);
  Form1->ShowMatrixMake("FST");
  for (TSplicingSettingsDialog* dialog : {static_cast<TSplicingSettingsDialog*>(Form24),
                                           static_cast<TSplicingSettingsDialog*>(Form34)}) {
    ShowDialog(dialog);
    SetSize(dialog, 5, 5);
    Press(dialog->Button7);
  }
  ShowDialog(Form15);
  Form15->Edit1->SetText("Renamed");
  Press(Form15->Button7);
  EXPECT_TRUE(Quiet());
}

// A resize confirmed in one run routes the linked splice by the wiring stored for the new wall, as
// a start on the same file does: the VGA matrix wired by hand on a 3 x 3 wall, resized to 2 x 4.
TEST_F(SplicingSettingsTest, AResizeRoutesTheLinkedSpliceAsAStartOnTheSameFileDoes) {
  std::string config = "[config]\nrow=3\ncol=3\n[setting]\nlinkage=1\nsignalindex=1\n[VGAmux]\nVGAcustomer mux=1\n";
  for (int key = 0; key < 9; ++key) config += std::to_string(key) + "=" + std::to_string(11 + key) + "\n";
  const auto start = [&] {
    Create(ckGrid);
    Form1->Show();
    Pump();
    Connect();
  };
  // Column 1 of row 2, to input 5.
  const auto splice = [&] {
    Form1->ComboBox8->SetItemIndex(4);
    Form1->stringgrid1->SetSelection(TGridRect{1, 2, 1, 2});
    Press(Form1->BitBtn8);
    return peers[0].Drain(300);
  };
  WriteConfig(config);
  start();
  ShowDialog(Form15);
  SetSize(Form15, 2, 4);
  Press(Form15->Button7);
  EXPECT_EQ(Stored("row"), "2");
  EXPECT_EQ(Stored("col"), "4");
  const Bytes inOneRun = splice();
  EXPECT_FALSE(inOneRun.empty());
  EXPECT_EQ(Form3->Kept().Wirings[1].Rows, 2);
  EXPECT_EQ(Form3->Kept().Wirings[1].Columns, 4);

  Restart();
  start();
  EXPECT_EQ(splice(), inOneRun);
}

TEST_F(SplicingSettingsTest, EachOkResizesOnlyTheGridsItsConsoleOwns) {
  Create(ckHybrid, "[config]\nrow=2\ncol=2\n");
  Form1->Show();  // loads the stored 2 × 2 into the grid console's grid
  Pump();
  Form23->Show();
  Pump();
  Form33->Show();
  Pump();
  ASSERT_EQ(Form23->stringgrid1->RowCount(), 3);

  ShowDialog(Form24);
  SetSize(Form24, 5, 6);
  Press(Form24->Button7);
  EXPECT_EQ(Form23->stringgrid1->RowCount(), 3);
  EXPECT_EQ(Form23->stringgrid1->ColCount(), 3);
  EXPECT_EQ(Stored("row"), "5");

  ShowDialog(Form34);
  SetSize(Form34, 4, 7);
  Press(Form34->Button7);
  for (TStringGrid* grid : {Form33->stringgrid1, Form1->stringgrid1}) {
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->ColCount(), 8);
  }
  EXPECT_EQ(Form33->stringgrid1->Cells(7, 0), "7");
  EXPECT_EQ(Stored("col"), "7");

  // The grid console's OK re-lays the hybrid's grid over its panel without changing its size.
  const int width = Form33->stringgrid1->ColWidths(1);
  Form33->stringgrid1->SetColWidths(1, 5);
  ShowDialog(Form15);
  SetSize(Form15, 2, 3);
  Press(Form15->Button7);
  EXPECT_EQ(Form1->stringgrid1->ColCount(), 4);
  EXPECT_EQ(Form33->stringgrid1->ColCount(), 8);
  EXPECT_EQ(Form33->stringgrid1->ColWidths(1), width);
}

// OK on a full disk stores nothing: "cfg.ini" stays as it was, the operator hears it once in the
// console's language, and the console and the dialog stand as before the OK. Once the disk has
// room, the same OK stores and applies.
TEST_F(SplicingSettingsTest, OkThatCannotStoreSaysSoOnceAndChangesNothing) {
  struct Case {
    TConsoleKind kind;
    const char* language;
    const char* message;
  } cases[] = {{ckGrid, "0", "设置未能保存：无法写入 cfg.ini。"},
               {ckSplicing, "1", "The settings could not be saved: cfg.ini cannot be written."},
               {ckHybrid, "0", "设置未能保存：无法写入 cfg.ini。"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Create(c.kind, std::string("[config]\nrow=2\ncol=2\nlanguage=") + c.language + "\n");
    const auto [console, dialog, logo, title, grid] = PartsOf(c.kind);
    console->Show();
    Pump();
    const std::string stored = Slurp(folder + "/cfg.ini");
    const String name = title->Caption();
    ShowDialog(dialog);
    SetSize(dialog, 5, 6);
    dialog->Edit1->SetText("Renamed");
    boxes.clear();
    {
      FullDisk full(16);
      Press(dialog->Button7);
    }
    EXPECT_EQ(boxes, std::vector<std::string>{"Normal Large-Screen Control System|" + std::string(c.message)});
    EXPECT_EQ(Slurp(folder + "/cfg.ini"), stored);
    EXPECT_EQ(title->Caption(), name);
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_TRUE(dialog->Visible());
    // With room again.
    Press(dialog->Button7);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Stored("row"), "5");
    EXPECT_EQ(Stored("name"), "Renamed");
    EXPECT_EQ(title->Caption(), "Renamed");
    EXPECT_FALSE(dialog->Visible());
    Restart();
  }
}

// The other settings the operator stores with an OK: the links, the matrices, the timed power.
TEST_F(SplicingSettingsTest, OtherOksThatCannotStoreSaySoOnceAndStoreNothing) {
  Create(ckGrid, "[config]\nlanguage=1\n");
  Form1->Show();
  Pump();
  struct Case {
    TForm* dialog;
    TControl* ok;
    std::function<void()> change;  // what the operator changes first: an OK stores only changes
  } cases[] = {{Form2, Form2->Button1, [] { Form2->EditIP->SetText("10.0.0.7"); }},
               {Form3, Form3->Button5, [] { Form3->LabeledEdit4->SetText("150"); }},
               {frmTimingSetting, frmTimingSetting->btnOK, [] { frmTimingSetting->lbledtOHours->SetText("7"); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog->ClassName());
    const std::string stored = Slurp(folder + "/cfg.ini");
    ShowDialog(c.dialog);
    c.change();
    boxes.clear();
    {
      FullDisk full(16);
      Press(c.ok);
    }
    EXPECT_EQ(boxes, std::vector<std::string>{"Normal Large-Screen Control System|The settings could not be saved: cfg.ini cannot be written."});
    EXPECT_EQ(Slurp(folder + "/cfg.ini"), stored);
    EXPECT_TRUE(c.dialog->Visible());
    Press(c.ok);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_NE(Slurp(folder + "/cfg.ini"), stored);
    EXPECT_FALSE(c.dialog->Visible());
  }
}

// The timed power keeps what it cannot show: a time shows as stored, so an untouched OK keeps it,
// as it keeps a repeat mode or switch it shows as another, and a change stores its key alone.
TEST_F(SplicingSettingsTest, TimingSettingsKeepWhatTheyCannotShowAndStoreOnlyWhatChanged) {
  for (const char* language : {"0", "1"}) {
    SCOPED_TRACE(std::string("language ") + language);
    const std::string stored = std::string("[config]\r\nlanguage=") + language +
                               "\r\n\r\n[timesetting]\r\nohour=07\r\nomin=3O\r\nchour=  19 \r\nmode=2\r\nflag=yes\r\n";
    Create(ckGrid, stored);
    Form1->Show();
    Pump();
    const std::string before = Slurp(folder + "/cfg.ini");
    ShowDialog(frmTimingSetting);
    EXPECT_EQ(frmTimingSetting->lbledtOHours->Text(), "07");
    EXPECT_EQ(frmTimingSetting->lbledtOMin->Text(), "3O");
    EXPECT_EQ(frmTimingSetting->lbledtCHours->Text(), "19");
    EXPECT_EQ(frmTimingSetting->lbledtCMin->Text(), "0");
    EXPECT_EQ(frmTimingSetting->cbbExecMode->ItemIndex(), 1);
    Press(frmTimingSetting->btnOK);
    EXPECT_FALSE(frmTimingSetting->Visible());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Slurp(folder + "/cfg.ini"), before);

    ShowDialog(frmTimingSetting);
    frmTimingSetting->lbledtCHours->SetText("20");
    Press(frmTimingSetting->btnOK);
    std::string expected = before;
    expected.replace(expected.find("chour=  19 "), 11, "chour=20");
    EXPECT_EQ(Slurp(folder + "/cfg.ini"), expected);
    Restart();
  }
}

// ---- The splicing console's dialog: addressing ------------------------------------------------------

TEST_F(SplicingSettingsTest, AutomaticAddressingStoresTheSizeResizesTheGridAndSendsTheLastScreensAddress) {
  Create(ckSplicing);
  Connect();
  ShowDialog(Form24);
  struct Case {
    int rows, columns, address;
  } cases[] = {{3, 4, 0x43}, {15, 15, 0xFF}, {1, 1, 0x11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
    SetSize(Form24, c.rows, c.columns);
    Press(Form24->BitbtnAddrAutoSet);
    EXPECT_EQ(peers[0].Receive(6), Frame(0x11, 0x11, 0x89, c.address));
    // A count the file already gives (a missing one reads 3) is not written again.
    EXPECT_EQ(GetPrivateProfileInt("config", "row", 3, (folder + "/cfg.ini").c_str()), static_cast<UINT>(c.rows));
    EXPECT_EQ(GetPrivateProfileInt("config", "col", 3, (folder + "/cfg.ini").c_str()), static_cast<UINT>(c.columns));
    EXPECT_EQ(Form23->stringgrid1->RowCount(), c.rows + 1);
    EXPECT_EQ(Form23->stringgrid1->ColCount(), c.columns + 1);
    EXPECT_EQ(Form23->stringgrid1->Cells(c.columns, 0), std::to_string(c.columns));
    EXPECT_EQ(Form23->stringgrid1->Cells(0, c.rows), std::to_string(c.rows));
  }
}

TEST_F(SplicingSettingsTest, RadioButtonsSendOnEveryPressCheckedOrNot) {
  Create(ckSplicing);
  Connect();
  Form23->SelectionLeft = 1, Form23->SelectionTop = 2, Form23->SelectionRight = 2, Form23->SelectionBottom = 3;
  ShowDialog(Form24);
  ASSERT_TRUE(Form24->rbInner->Checked());
  struct Case {
    TcxRadioButton* radio;
    int button, command, value;
  } cases[] = {{Form24->rbInner, platform::kButtonLeft, 0x8B, 0},
               {Form24->rbOuter, platform::kButtonLeft, 0x8B, 1},
               {Form24->rbOuter, platform::kButtonRight, 0x8B, 1},
               {Form24->rbInner, platform::kButtonLeft, 0x8B, 0},
               {Form24->rbInner, platform::kButtonLeft, 0x8B, 0},
               {Form24->rbLeftBottom, platform::kButtonLeft, 0x8A, 0},
               {Form24->rbRightBottom, platform::kButtonLeft, 0x8A, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio->Name());
    Press(c.radio, c.button);
    EXPECT_EQ(peers[0].Receive(6), Frame(0x12, 0x23, c.command, c.value));
  }
  EXPECT_TRUE(Quiet());
}

// ---- The hybrid-matrix console's dialog: the address tools ------------------------------------------

TEST_F(SplicingSettingsTest, SetAddressNamesTheScreenBySerialThenGivesItsRowAndColumn) {
  Create(ckHybrid);
  Connect();
  ShowDialog(Form34);
  Form34->cxTESerialNo->SetText("300");
  Form34->cxTERaw->SetText("2");
  Form34->cxTECol->SetText("3");
  recorder.emplace(clock.clock());
  Press(Find(Form34, "BitbtnSetAddr"));
  EXPECT_EQ(peers[0].Receive(18), Frames({Frame(0xFF, 0x23, 0x01, 0x2C), Frame(0xFF, 0x20, 0x02, 0x01),
                                          Frame(0xFF, 0x21, 0x03, 0x01)}));
  EXPECT_EQ(recorder->pauses, (std::vector<std::uint32_t>{20, 100, 20, 100, 20}));

  // A row that is no number stops the sequence after the serial's frame, with the conversion error.
  Form34->cxTERaw->SetText("2a");
  Press(Find(Form34, "BitbtnSetAddr"));
  EXPECT_EQ(peers[0].Receive(6), Frame(0xFF, 0x23, 0x01, 0x2C));
  EXPECT_TRUE(Quiet());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("'2a' is not a valid integer value"), std::string::npos) << boxes[0];
}

TEST_F(SplicingSettingsTest, AddressToolsSendTheirFixedFramesAndLockThroughTheGridConsolesSender) {
  Create(ckHybrid);
  Connect();
  ShowDialog(Form34);
  struct Case {
    const char* button;
    Bytes frame;
  } cases[] = {{"BitbtnGetSerial", Frame(0xFF, 0x22, 0x00, 0x00)},
               {"BitbtnShowAddr", Frame(0xFF, 0x24, 0x01, 0x01)},
               {"BtnAddrSynchro", Frame(0xFF, 0x1F, 0x01, 0x01)},
               // Nothing selected yet: the grid console's sender has no fallback address.
               {"BitbtnLockAddr", Frame(0x00, 0x00, 0x67, 0x01)},
               {"BitbtnUnlockAddr", Frame(0x00, 0x00, 0x67, 0x00)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Press(Find(Form34, c.button));
    EXPECT_EQ(peers[0].Receive(6), c.frame);
  }
  EXPECT_TRUE(Quiet());
}

// ---- Language and name ------------------------------------------------------------------------------

TEST_F(SplicingSettingsTest, EnglishCaptionsFollowEachDialogsOwnConsole) {
  Create(ckSplicing);
  // Each dialog follows its own console's flag, not the file.
  Form1->Language = 1;
  Form23->LanguageSplicing = 1;
  Form33->LanguageHybrid = 1;
  struct Case {
    TSplicingSettingsDialog* dialog;
    const char *label2, *label7;
  } cases[] = {{Form15, "Splice Type:", "row"}, {Form24, "Splice Range:", "Row  X"}, {Form34, "Splice Range:", "Row  X"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog->Name());
    ShowDialog(c.dialog);
    EXPECT_EQ(c.dialog->Caption(), "Splice Setting");
    EXPECT_EQ(Find(c.dialog, "Label2")->Caption(), c.label2);
    EXPECT_EQ(Find(c.dialog, "Label7")->Caption(), c.label7);
    EXPECT_EQ(c.dialog->Button2->Caption(), "Picture");
    c.dialog->Close();
  }
  EXPECT_EQ(Find(Form24, "BitbtnAddrAutoSet")->Caption(), "Apply");
  EXPECT_EQ(Find(Form34, "lbl1")->Caption(), "Input SerialNo:");
  EXPECT_EQ(Find(Form34, "BtnAddrSynchro")->Caption(), "同步地址");
}

// What the operator did not choose stays, in either language: the stored name shows as the console
// shows it (a missing one as the console's own default), an untouched OK stores nothing, sends
// nothing and leaves the console's title and logo (its own picture, with no logo file) as they
// were, and a change to one setting stores that key alone, however the others were stored.
TEST_F(SplicingSettingsTest, AnUntouchedOkChangesNothingAndAChangeStoresOnlyItsKey) {
#define kHall "\xBF\xD8\xD6\xC6\xD6\xD0\xD0\xC4"  // 控制中心 as the file holds it, in GBK
  struct Case {
    TConsoleKind kind;
    const char *language, *name, *shown;
  } cases[] = {{ckGrid, "1", "name=" kHall "\r\n", "控制中心"},
               {ckSplicing, "1", "", "LCD WALL"},
               {ckHybrid, "1", "name=  Hall \"A\"  \r\n", "Hall \"A\""},
               {ckGrid, "0", "", "LCD WALL"},
               {ckSplicing, "0", "name=" kHall "\r\n", "控制中心"},
               {ckHybrid, "0", "name=" kHall "\r\n", "控制中心"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " language " + c.language);
    // Sizes the pickers cannot show: too large, and no number at all.
    const std::string stored = std::string("[config]\r\n") + c.name + "row=20\r\ncol=x\r\nlanguage=" + c.language + "\r\n";
    Create(c.kind, stored);
    const auto [console, dialog, logo, title, grid] = PartsOf(c.kind);
    console->Show();
    Pump();
    Connect();
    peers[0].Drain(30);
    // What the console's start and the link may store is not the dialog's.
    const std::string before = Slurp(folder + "/cfg.ini");
    // The hybrid-matrix console's form has no picture of its own.
    const int logoWidth = logo->Picture()->Width();
    if (c.kind != ckHybrid) {
      EXPECT_GT(logoWidth, 0);
    }
    EXPECT_EQ(title->Caption(), c.shown);

    ShowDialog(dialog);
    EXPECT_EQ(dialog->Edit1->Text(), c.shown);
    Press(dialog->Button7);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(Slurp(folder + "/cfg.ini"), before);
    EXPECT_EQ(title->Caption(), c.shown);
    EXPECT_EQ(logo->Picture()->Width(), logoWidth);
    EXPECT_TRUE(Quiet());

    ShowDialog(dialog);
    dialog->ComboBox1->SetItemIndex(4);
    Press(dialog->Button7);
    std::string expected = before;
    expected.replace(expected.find("row=20"), 6, "row=5");
    EXPECT_EQ(Slurp(folder + "/cfg.ini"), expected);

    ShowDialog(dialog);
    dialog->Edit1->SetText("Hall");
    Press(dialog->Button7);
    EXPECT_EQ(Stored("name"), "Hall");
    EXPECT_EQ(Stored("col"), "x");
    EXPECT_EQ(title->Caption(), "Hall");
    Restart();
  }
#undef kHall
}

// The automatic addressing stores the size it sends; an OK after the pickers went back to the size
// first shown stores that size again.
TEST_F(SplicingSettingsTest, OkAfterAutomaticAddressingStoresThePickersAsTheyStand) {
  Create(ckSplicing, "[config]\r\nrow=3\r\ncol=3\r\n");
  Form23->Show();
  Pump();
  ShowDialog(Form24);
  SetSize(Form24, 5, 5);
  Press(Form24->BitbtnAddrAutoSet);
  EXPECT_EQ(Stored("row"), "5");
  SetSize(Form24, 3, 3);
  Press(Form24->Button7);
  EXPECT_EQ(Stored("row"), "3");
  EXPECT_EQ(Stored("col"), "3");
}

// ---- The logo ---------------------------------------------------------------------------------------

TEST_F(SplicingSettingsTest, AnImportedPictureShowsAndOkCopiesItOverTheLogo) {
  Create(ckSplicing);
  const std::string logo = folder + "/clogo.jpg";
  std::ofstream(logo, std::ios::binary) << "old logo";
  ShowDialog(Form24);
  // OK without an import leaves the logo file alone.
  Press(Form24->Button7);
  EXPECT_EQ(Slurp(logo), "old logo");

  // A name a shell would act on is only a name here.
  const std::string source = WriteQuadrantLogo("a \"b\"; $(touch x).jpg", 80, 60);
  ShowDialog(Form24);
  Import(Form24, source);
  EXPECT_EQ(Form24->Image1->Picture()->Width(), 80);
  Press(Form24->Button7);
  EXPECT_EQ(Slurp(logo), Slurp(source));
  EXPECT_FALSE(fs::exists(folder + "/x"));
  EXPECT_FALSE(fs::exists("x"));
  EXPECT_EQ(Form23->Image1->Picture()->Width(), 80);

  // A file that holds no picture is refused: the preview keeps its picture and OK copies nothing,
  // nor the picture an earlier showing imported.
  const std::string bogus = folder + "/notes.jpg";
  std::ofstream(bogus) << "not a picture";
  ShowDialog(Form24);
  Import(Form24, bogus);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Form24->Image1->Picture()->Width(), 80);
  std::ofstream(logo, std::ios::binary) << "replaced since";
  Press(Form24->Button7);
  EXPECT_EQ(Slurp(logo), "replaced since");
}

TEST_F(SplicingSettingsTest, Screenshots) {
  Create(ckGrid);
  const std::string logo = WriteQuadrantLogo("shot.jpg");
  for (int language : {0, 1}) {
    Form1->Language = language;
    Form23->LanguageSplicing = language;
    Form33->LanguageHybrid = language;
    for (TSplicingSettingsDialog* dialog : {static_cast<TSplicingSettingsDialog*>(Form15),
                                             static_cast<TSplicingSettingsDialog*>(Form24),
                                             static_cast<TSplicingSettingsDialog*>(Form34)}) {
      ShowDialog(dialog);
      dialog->Image1->Picture()->LoadFromFile(logo);  // stretched over its 169 × 137
      Pump();
      SaveWindowShot(dialog, "splicing-settings-" + dialog->Name() + (language ? "-en" : "-zh") + ".png");
      dialog->Close();
      Pump();
    }
  }
}

}  // namespace
