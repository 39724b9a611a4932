// The grid console's creation, loading, language, skin and closing, started as the program starts
// it: every window created, the console shown, in a folder holding the skin list file and what a
// case writes there.
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "app/StartupChooser.h"
#include "console/CommSettings.h"
#include "console/Config.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/grid/MatrixConfig.h"
#include "consoles/grid/SplicingSettings.h"
#include "platform/classes/Bitmap.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/net/Tcp.h"
#include "platform/system/CodePage.h"
#include "platform/win/Window.h"
#include "tests/app/AppFixture.h"
#include "tests/support/StalledDisk.h"
#include "ui/foundation/painters/LookAndFeel.h"

namespace {

namespace fs = std::filesystem;
using namespace win;

class GridConsoleTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    fs::copy_file(VW_SKIN_LIST, folder + "/AllSkins.skinres");
  }
  // Writes "cfg.ini" as the original program did: GBK on disk.
  void WriteGbkConfig(const std::string& utf8) {
    // Binary mode keeps the line ends and the converted bytes as given. The stream is a temporary
    // that closes at the end of the statement, so the file is complete before a console is shown.
    std::ofstream(folder + "/cfg.ini", std::ios::binary) << platform::Utf8ToGbk(utf8);
  }
  // Creates every window and shows the grid console, as the start-up does for console kind 1.
  void ShowConsole() {
    CreateProgramWindows();
    Pump();
    Form18->ConsoleKind = ckGrid;
    Form1->Show();
    Pump();
  }
  std::vector<std::string> Items(TcxComboBox* list) {
    std::vector<std::string> out;
    TStrings* items = list->Properties()->Items();
    for (int i = 0; i < items->Count(); ++i) out.push_back(items->Strings(i));
    return out;
  }
  std::string Panel(int index) { return Form1->StatusBar1->Panels()->PanelAt(index)->Text(); }
};

// Counts from 1: Numbered("scene", 3) gives scene1, scene2 and scene3, and an empty prefix gives
// the bare numbers.
std::vector<std::string> Numbered(const std::string& prefix, int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

TEST_F(GridConsoleTest, BeforeLoadingTheWindowHoldsItsDesignValues) {
  // The windows are created but the console is not shown, and showing is what loads; so everything
  // below is the state a first show starts from.
  CreateProgramWindows();
  Pump();
  // This local list hides the fixture's own boxes, which holds the texts of message boxes, for the
  // length of the case.
  std::vector<TcxCheckBox*> boxes = {Form1->CheckBox1, Form1->CheckBox3, Form1->CheckBox4, Form1->CheckBox5};
  boxes.insert(boxes.end(), Form1->CheckBoxS.begin(), Form1->CheckBoxS.end());
  for (TcxCheckBox* box : boxes) EXPECT_FALSE(box->Checked()) << box->Name();
  EXPECT_TRUE(Form1->chk1->Checked());
  EXPECT_EQ(Form1->ComboBox4->ItemIndex(), -1);
  for (TcxComboBox* list : {Form1->ComboBox8, Form1->ComboBox2}) {
    EXPECT_EQ(Items(list), Numbered("", 255));
    EXPECT_FALSE(list->Enabled());
  }
  EXPECT_FALSE(Form1->Label2->Enabled());
  for (TControl* hidden : std::initializer_list<TControl*>{Form1->grpMatix, Form1->Memo1, Form1->PageControl1})
    EXPECT_FALSE(hidden->Visible()) << hidden->Name();
  for (TcxTabSheet* tab : {Form1->tsDigitalPattern, Form1->TabSheet6, Form1->TabSheet7})
    EXPECT_FALSE(tab->TabVisible()) << tab->Name();
  for (TcxButton* button : {Form1->btnPlayMode, Form1->Bitbtn, Form1->Button4})
    EXPECT_FALSE(button->Enabled()) << button->Name();
  EXPECT_EQ(Form1->cxpgcntrlTop->ActivePage(), Form1->tsSystemSetting);
  EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->cxtbshtLogo);
  EXPECT_TRUE(Form1->ComboBox3->Properties()->Items()->Count() == 0);
  EXPECT_TRUE(Form1->RadioButton3->Checked());
  EXPECT_TRUE(Form1->rbCloseAM->Checked());
  EXPECT_TRUE(Form1->rbCloseLogo->Checked());
  EXPECT_FALSE(Form1->N4->Visible());
  EXPECT_EQ(Form1->Timer1->Interval(), 1000u);
  EXPECT_EQ(Form1->tmrSceneSwitch->Interval(), 3000u);
  // The splicing settings start at a 9 × 9 wall until loading puts the stored one.
  EXPECT_EQ(Form15->ComboBox1->ItemIndex(), 8);
  EXPECT_EQ(Form15->ComboBox2->ItemIndex(), 8);
  EXPECT_EQ(Items(Form15->ComboBox1), Numbered("", 15));
}

TEST_F(GridConsoleTest, FirstStartInAnEmptyFolder) {
  // No configuration file is written, so the values below are the ones loading falls back to when
  // a key is missing.
  ShowConsole();
  EXPECT_EQ(Form1->Caption(), "传统液晶拼接系统");
  EXPECT_EQ(Form1->ClientWidth(), 982);
  EXPECT_EQ(Form1->ClientHeight(), 670);
  EXPECT_EQ(Form1->Panel1->Width(), 759);
  EXPECT_EQ(Form1->Panel1->Height(), 324);
  EXPECT_FALSE(Form25->Visible());

  // A 3 × 3 wall.
  TStringGrid* grid = Form1->stringgrid1;
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(grid->FixedRows(), 1);
  EXPECT_EQ(grid->FixedCols(), 1);
  // The headers and margins take 32 pixels and the screens share the rest, rounded down: (759 -
  // 32) / 3 = 242 wide and (324 - 32) / 3 = 97 high. Row 0 and column 0 hold the numbers, hence
  // four rows and columns for three screens. Cells takes the column first.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(grid->Cells(i, 0), std::to_string(i));
    EXPECT_EQ(grid->Cells(0, i), std::to_string(i));
    EXPECT_EQ(grid->ColWidths(i), 242);
    EXPECT_EQ(grid->RowHeights(i), 97);
  }
  EXPECT_EQ(grid->Cells(0, 0), "");
  EXPECT_EQ(grid->ColWidths(0), 16);
  EXPECT_EQ(grid->RowHeights(0), 14);
  EXPECT_EQ(Form1->DefaultCellColor, clCream);
  EXPECT_EQ(Form1->Label3->Caption(), "LCD WALL");

  // Chinese texts, the popup's included.
  EXPECT_EQ(Form1->BitBtn1->Caption(), "连接串口/无线");
  EXPECT_EQ(Form1->nStill->Caption(), "画面静止");
  EXPECT_EQ(Form1->N10->Caption(), "无信号黑屏");
  EXPECT_EQ(Form1->N22->Caption(), "图像倒显");
  EXPECT_EQ(Form1->EDID1->Caption(), "拼接模式");
  EXPECT_EQ(Form1->BitbtnENCH->Caption(), "English");
  EXPECT_EQ(Items(Form1->ComboBox3), Numbered("场景", 16));
  EXPECT_EQ(Form1->ComboBox3->ItemIndex(), 0);
  EXPECT_EQ(Items(Form1->ComboBox8), Numbered("", 255));
  EXPECT_EQ(Form1->ComboBox8->ItemIndex(), 0);

  // The skins of the list file, none of them chosen: the design skin stays.
  EXPECT_EQ(Items(Form1->cbbSkin),
            (std::vector<std::string>{"Black", "Blue", "Foggy", "LiquidSky", "Silver", "Xmas2008Blue"}));
  // An index of -1 means no choice. A file without a stored skin must not pick the first entry, or
  // Black would replace the design skin.
  EXPECT_EQ(Form1->cbbSkin->ItemIndex(), -1);
  EXPECT_EQ(Form1->dxskncntrlrSkin->SkinName(), "Foggy");

  // The links stay closed, and say so.
  EXPECT_EQ(Panel(0), "COM1 COM1 COM1 关闭");
  EXPECT_EQ(Form1->Comm1->PortHandle(), nullptr);
  EXPECT_EQ(Form1->Comm1->CommName(), "//./COM1");
  EXPECT_EQ(Form18->LinkOpen, 0);

  // The matrix configuration at the file's defaults.
  EXPECT_EQ(Form3->ComboBox3->ItemIndex(), 0);
  EXPECT_EQ(Form3->ComboBox8->ItemIndex(), 0);
  EXPECT_EQ(Form3->MaskEdit1->Text(), "1");
  EXPECT_EQ(Form3->LabeledEdit1->Text(), "00");
  EXPECT_EQ(Form3->LabeledEdit2->Text(), "01");
  EXPECT_EQ(Form3->LabeledEdit6->Text(), "01");
  EXPECT_EQ(Form3->lbledtHDMIIPort->Text(), "255");
  EXPECT_EQ(Form3->LabeledEdit4->Text(), "100");
  EXPECT_EQ(Form3->LabeledEdit5->Text(), "100");
  EXPECT_EQ(Form3->RadioGroup1->ItemIndex(), 0);

  // The browsing counters start at the edits' design texts; the edits then take the file's.
  EXPECT_EQ(Form1->SignalBrowseInput, 1);
  EXPECT_EQ(Form1->SceneBrowseScene, 1);
  EXPECT_EQ(Form1->LabeledEdit6->Text(), "05");
  EXPECT_EQ(Form1->LabeledEdit8->Text(), "01");

  SaveWindowShot(Form1, "console/grid-console-chinese.png");
}

TEST_F(GridConsoleTest, EnglishInterface) {
  WriteConfig("[config]\nlanguage=1\ncaption=Wall A\n");
  ShowConsole();
  EXPECT_EQ(Form1->Caption(), " Normal Large-Screen Control System");
  EXPECT_EQ(Items(Form1->ComboBox3), Numbered("scene", 16));
  EXPECT_EQ(Form1->BitbtnENCH->Caption(), "Chinese");
  EXPECT_EQ(Panel(0), "COM1 COM1 COM1 closed");
  EXPECT_EQ(Panel(1), "User : operator");
  EXPECT_EQ(Form1->GroupBox3->Caption(), "Model");
  EXPECT_EQ(Form1->lbledtS[7]->EditLabel()->Caption(), "Scene");
  EXPECT_EQ(Form1->LabeledEdit6->EditLabel()->Caption(), "Matrix Input Start");
  EXPECT_EQ(Form1->English1->Caption(), "English | 中文");
  // The popup keeps the English it is described in.
  EXPECT_EQ(Form1->nStill->Caption(), "Still");
  EXPECT_EQ(Form1->N22->Caption(), "inverse");
  SaveWindowShot(Form1, "console/grid-console-english.png");

  // The layout shifts for the longer texts are made once, however often the console shows.
  const int wide = Form1->btnGetAddress->Width(), left = Form1->cxlbl1->Left();
  // The two values above were read after the first show and so already hold the shift. A routine
  // that added it on every show would make the button wider still here.
  Form1->Hide();
  Form1->Show();
  Pump();
  EXPECT_EQ(Form1->btnGetAddress->Width(), wide);
  EXPECT_EQ(Form1->cxlbl1->Left(), left);
}

TEST_F(GridConsoleTest, NamesWrittenByTheOriginalProgramShowUnchanged) {
  struct Case {
    const char* name;
    std::string config;
    // Scene keys count from 1 and input keys from 0: scene5 is item 4 of its list, while key 0 of
    // [maxtixname] is item 0. In the second case scene1 is missing and scene5 is empty, and both
    // fall back to the numbered name; only the empty title stays empty.
    std::string title, scene1, scene5, input1;
  } cases[] = {
      {"GBK names", "[config]\ncaption=大屏幕控制\n[scene]\nscene1=会议室\nscene5=大厅\n[maxtixname]\n0=摄像机一\n",
       "大屏幕控制", "会议室", "大厅", "摄像机一"},
      {"empty values", "[config]\ncaption=\n[scene]\nscene5=\n", "", "场景1", "场景5", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteGbkConfig(c.config);
    ShowConsole();
    EXPECT_EQ(Form1->Caption(), c.title);
    EXPECT_EQ(Items(Form1->ComboBox3)[0], c.scene1);
    EXPECT_EQ(Items(Form1->ComboBox3)[4], c.scene5);
    EXPECT_EQ(Items(Form1->ComboBox8)[0], c.input1);
    EXPECT_EQ(Items(Form1->ComboBox8)[1], "2");
    FinalizeForms();
    InitializeForms();
  }
}

TEST_F(GridConsoleTest, TheLanguageButtonStoresTheOtherLanguageForTheNextStart) {
  ShowConsole();
  // The console stays Chinese throughout, yet the second click stores 0 again: each click stores
  // the opposite of the value stored last, not of the language shown. The captions wait for the
  // next start.
  for (const char* stored : {"language=1", "language=0"}) {
    Form1->BitbtnENCH->Click();
    EXPECT_NE(ReadConfigText().find(stored), std::string::npos) << stored;
    // ASSERT because boxes[0] is read next. The list is cleared within each pass, so a count of 1
    // means one message for each click.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("please restart this program !"), std::string::npos);
    boxes.clear();
    EXPECT_EQ(Form1->BitbtnENCH->Caption(), "English");
    EXPECT_EQ(Form1->BitBtn1->Caption(), "连接串口/无线");
  }
}

TEST_F(GridConsoleTest, StoredSettingsReachTheTimersSlotsAndDialogs) {
  WriteConfig(
      "[SceneSwitch]\nswitch3=1\nv3=4\nh3=7\nm3=30\n[timesetting]\nflag=1\nohour=8\nomin=15\nchour=22\ncmin=5\nmode=1\n"
      "[setting]\njzll=1\nKJ=1\nvideomux=3\nsdimux=2\ncomm_send_cfg=1\nmux_delay1=250\n[config]\nrow=2\ncol=5\nname=Hall\n"
      "password=1234\n[scene]\nMatrix 4=07\nscene A=03\n");
  ShowConsole();
  // Keys count the slots from 1 and the arrays from 0, so switch3, v3, h3 and m3 land at index 2.
  // Comparing with n == 3 also checks that the seven other slots stay unticked; a slot without
  // keys shows "0".
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(Form1->CheckBoxS[n - 1]->Checked(), n == 3) << "slot " << n;
  EXPECT_EQ(Form1->lbledtS[2]->Text(), "4");
  EXPECT_EQ(Form1->lbledtT[2]->Text(), "7");
  EXPECT_EQ(Form1->edtM[2]->Text(), "30");
  EXPECT_EQ(Form1->lbledtS[0]->Text(), "0");
  EXPECT_TRUE(Form1->tmrSceneSwitch->Enabled());
  EXPECT_TRUE(Form1->tmrTimingSet->Enabled());
  EXPECT_EQ(Form1->PowerOnHour, 8);
  EXPECT_EQ(Form1->PowerOnMinute, 15);
  EXPECT_EQ(Form1->PowerOffHour, 22);
  EXPECT_EQ(Form1->PowerOffMinute, 5);
  EXPECT_EQ(Form1->TimedPowerEnabled, 1);
  EXPECT_EQ(Form1->TimedPowerRepeat, 1);
  EXPECT_EQ(Form1->AdminPassword, "1234");
  EXPECT_TRUE(Form1->CheckBox4->Checked());
  EXPECT_FALSE(Form1->CheckBox5->Checked());
  EXPECT_TRUE(Form1->CheckBox1->Checked());
  EXPECT_EQ(Form3->ComboBox3->Text(), "Infinova");
  EXPECT_EQ(Form3->ComboBox8->ItemIndex(), 2);
  EXPECT_EQ(Form3->RadioGroup1->ItemIndex(), 1);
  EXPECT_EQ(Form3->LabeledEdit4->Text(), "250");
  EXPECT_EQ(Form15->Kept().Name, "Hall");
  EXPECT_EQ(Form1->Label3->Caption(), "Hall");
  EXPECT_EQ(Form1->stringgrid1->RowCount(), 3);
  EXPECT_EQ(Form1->stringgrid1->ColCount(), 6);
  // The counters took the edits before this show filled them.
  EXPECT_EQ(Form1->SignalBrowseInput, 1);
  EXPECT_EQ(Form1->LabeledEdit6->Text(), "07");
  EXPECT_EQ(Form1->LabeledEdit8->Text(), "03");
}

TEST_F(GridConsoleTest, NoTimerRunsWithoutItsSetting) {
  ShowConsole();
  EXPECT_FALSE(Form1->tmrSceneSwitch->Enabled());
  EXPECT_FALSE(Form1->tmrTimingSet->Enabled());
  EXPECT_TRUE(Form1->Timer1->Enabled());
}

TEST_F(GridConsoleTest, AutoOpenOverTheNetworkConnectsTheBridgeAndNoSerialPort) {
  platform::TcpListener bridge;
  // The listener has to be up before the configuration is written, because the port number stored
  // there is the one it listens on.
  ASSERT_TRUE(bridge.Listen());
  WriteConfig("[setting]\nauto open port=1\nserialCtrl=0\nIPAddress=127.0.0.1\nPort=" + std::to_string(bridge.Port()) +
              "\n");
  ShowConsole();
  platform::TcpConnection peer;
  // The console connects while it is being shown. A listening socket queues the connection, so it
  // can still be accepted afterwards on the same thread.
  EXPECT_TRUE(bridge.Accept(peer, 2000));
  EXPECT_EQ(Form18->LinkOpen, 1);
  for (TComm* port : {Form1->Comm1, Form1->Comm2, Form1->Comm3}) EXPECT_EQ(port->PortHandle(), nullptr);
}

TEST_F(GridConsoleTest, ClosingClosesThePortStoresTheSkinAndEndsTheProgram) {
  ShowConsole();
  // Setting the index alone has to store the choice, since nothing has been closed when the file
  // is first read. No configuration was written before, so the section is created by this step.
  Form1->cbbSkin->SetItemIndex(1);
  // Stored as chosen: an end that never runs the close keeps it too.
  EXPECT_NE(ReadConfigText().find("[SkinName]\r\nSkin=1"), std::string::npos) << ReadConfigText();
  Form1->Close();
  Pump();
  EXPECT_EQ(Form1->Comm1->PortHandle(), nullptr);
  // Closing clears the configuration pointer as well, so code that runs after the close cannot
  // store anything through it.
  EXPECT_EQ(Form1->ConfigFile, nullptr);
  EXPECT_TRUE(Terminated());
  EXPECT_NE(ReadConfigText().find("[SkinName]\r\nSkin=1"), std::string::npos) << ReadConfigText();
}

TEST_F(GridConsoleTest, TheStoredSkinIsAppliedAndATypedOneIsForgotten) {
  // The number is the place in the list counted from 0, so 1 is Blue, after Black at 0.
  WriteConfig("[SkinName]\nSkin=1\n");
  ShowConsole();
  EXPECT_EQ(Form1->cbbSkin->Text(), "Blue");
  EXPECT_EQ(Form1->dxskncntrlrSkin->SkinName(), "Blue");
  SaveWindowShot(Form1, "console/grid-console-blue.png");
  // A typed name is applied as it stands even when no entry matches, but it has no index. Closing
  // therefore stores -1 over the 1, and the next start chooses nothing.
  Form1->cbbSkin->SetText("NoSuchSkin");
  EXPECT_EQ(Form1->dxskncntrlrSkin->SkinName(), "NoSuchSkin");
  Form1->Close();
  Pump();
  EXPECT_NE(ReadConfigText().find("Skin=-1"), std::string::npos);
  FinalizeForms();
  InitializeForms();
  ShowConsole();
  EXPECT_EQ(Form1->cbbSkin->ItemIndex(), -1);
}

// Each step through the skins is a choice the window goes on from at once: the disk catches up
// with the last, never holding the window.
TEST_F(GridConsoleTest, StepsThroughTheSkinsNeverWaitOnTheDisk) {
  ShowConsole();
  {
    testsupport::StalledDisk disk(std::this_thread::get_id());
    // Four quick choices, with 1 taken twice: the file has to end with the last, 3, and need not
    // have held the ones between.
    for (int skin : {1, 2, 1, 3}) Form1->cbbSkin->SetItemIndex(skin);
    // The count is read while the disk is still stalled. Opening it afterwards lets the storing go
    // on, so that the last choice can be in the file when it is read below the block.
    EXPECT_EQ(disk.OnTheSparedThread(), 0) << "a step waited on the disk";
    disk.Open();
  }
  EXPECT_NE(ReadConfigText().find("[SkinName]\r\nSkin=3"), std::string::npos) << ReadConfigText();
}

// The loading chooses the stored skin through the list, whose change stores a choice: what the file
// holds already, in whatever spelling, stays byte for byte, and nothing is added to a file without one.
TEST_F(GridConsoleTest, LoadingTheStoredSkinWritesNothing) {
  // The values cover an empty file, index 1 in three spellings ($1 is the Pascal form of a
  // hexadecimal 1), the -1 that means no choice, an index past the list and a word that is no
  // number. Loading any of them must not write it back in a tidier form.
  for (const char* stored : {"", "[SkinName]\r\nSkin=1\r\n", "[SkinName]\r\nSkin=01\r\n", "[SkinName]\r\nSkin=$1\r\n",
                             "[SkinName]\r\nSkin=-1\r\n", "[SkinName]\r\nSkin=99\r\n", "[SkinName]\r\nSkin=Blue\r\n"}) {
    SCOPED_TRACE(stored);
    WriteConfig(stored);
    ShowConsole();
    EXPECT_EQ(ReadConfigText(), stored);
    FinalizeForms();
    InitializeForms();
  }
}

// A skin typed that the list does not hold shows no skin, as a stored choice the list does not
// reach does: over such a choice the file keeps what it holds, byte for byte, as the console is
// used and closed.
TEST_F(GridConsoleTest, ASkinTheListDoesNotHoldIsNotStoredOverAChoiceItDoesNotReach) {
  // 99 lies past the list and -2 before it. A typed skin over a stored 1, which the list does
  // reach, is treated differently: there closing stores -1.
  for (const char* stored : {"[SkinName]\r\nSkin=99\r\n", "[SkinName]\r\nSkin=-2\r\n"}) {
    SCOPED_TRACE(stored);
    WriteConfig(stored);
    ShowConsole();
    ASSERT_EQ(Form1->cbbSkin->ItemIndex(), -1);
    Form1->cbbSkin->SetText("NoSuchSkin");
    EXPECT_EQ(Form1->dxskncntrlrSkin->SkinName(), "NoSuchSkin");
    Form1->Close();
    Pump();
    // The windows are torn down before the file is compared, so a write made during the teardown
    // is caught too.
    FinalizeForms();
    EXPECT_EQ(ReadConfigText(), stored);
    InitializeForms();
  }
}

TEST_F(GridConsoleTest, WithoutASkinListTheStoredChoiceSurvives) {
  struct Case {
    const char* name;
    const char* list;  // what lies under the list's name: nullptr nothing, else its content
  } cases[] = {{"missing", nullptr}, {"damaged", "no skins here"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing a file that is already gone returns false and does not throw, so the line suits
    // each pass.
    fs::remove(folder + "/AllSkins.skinres");
    if (c.list) std::ofstream(folder + "/AllSkins.skinres") << c.list;
    WriteConfig("[SkinName]\nSkin=3\n");
    ShowConsole();
    // An empty list has no entry 3 to choose, yet closing must leave the 3 in the file; otherwise
    // one start without a readable list would lose the choice.
    EXPECT_TRUE(Items(Form1->cbbSkin).empty());
    EXPECT_EQ(Form1->stringgrid1->RowCount(), 4);  // loading went on
    Form1->Close();
    Pump();
    EXPECT_NE(ReadConfigText().find("Skin=3"), std::string::npos);
    FinalizeForms();
    InitializeForms();
  }
}

TEST_F(GridConsoleTest, StoredWiringFillsTheManualGridAndTheOthersOneToOne) {
  // The keys count the cells from 0, row by row: with 2 rows of 3, keys 0 to 2 fill the first row
  // and 3 to 5 the second. Only this wiring is stored, so the other two grids number their cells 1
  // to 6.
  WriteConfig("[config]\nrow=2\ncol=3\n[VGAmux]\nVGAcustomer mux=1\n0=6\n1=5\n2=4\n3=3\n4=2\n5=1\n");
  ShowConsole();
  auto rows = [](TStringGrid* grid) {
    std::vector<std::string> out;
    for (int r = 0; r < grid->RowCount(); ++r) {
      std::string line;
      // Cells takes the column before the row. The space goes in front of each cell but the first,
      // so a row reads "6 5 4" with nothing after it.
      for (int c = 0; c < grid->ColCount(); ++c) line += (c ? " " : "") + grid->Cells(c, r);
      out.push_back(line);
    }
    return out;
  };
  EXPECT_TRUE(Form3->CheckBox2->Checked());
  EXPECT_FALSE(Form3->CheckBox1->Checked());
  EXPECT_EQ(rows(Form3->StringGrid2), (std::vector<std::string>{"6 5 4", "3 2 1"}));
  for (TStringGrid* grid : {Form3->StringGrid1, Form3->StringGrid3})
    EXPECT_EQ(rows(grid), (std::vector<std::string>{"1 2 3", "4 5 6"}));
  for (TStringGrid* grid : {Form3->StringGrid1, Form3->StringGrid2, Form3->StringGrid3}) {
    EXPECT_EQ(grid->Width(), 72);
    EXPECT_EQ(grid->Height(), 54);
  }
  Form3->Show();
  SaveWindowShot(Form3, "console/matrix-configuration.png");
}

TEST_F(GridConsoleTest, TheWallSharesThePanelAmongItsScreens) {
  // The sizes follow from the 759 × 324 panel less 32 each way: 727 / 15 = 48 and 292 / 15 = 19,
  // rounded down, while a single screen takes all 727 × 292. In the last case 0 rows become 1 and
  // 40 columns become 15, hence 48 wide and 292 high.
  struct Case {
    const char* config;
    int rows, columns, width, height;
  } cases[] = {
      {"[config]\nrow=15\ncol=15\n", 15, 15, 48, 19},
      {"[config]\nrow=1\ncol=1\n", 1, 1, 727, 292},
      // Counts outside 1 to 15 are brought into it, so the headers stay headers.
      {"[config]\nrow=0\ncol=40\n", 1, 15, 48, 292},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    WriteConfig(c.config);
    ShowConsole();
    TStringGrid* grid = Form1->stringgrid1;
    // ASSERT, because the last row and column are indexed below. With the header at 0, index
    // c.columns is the last screen and not one past it.
    ASSERT_EQ(grid->RowCount(), c.rows + 1);
    ASSERT_EQ(grid->ColCount(), c.columns + 1);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->ColWidths(c.columns), c.width);
    EXPECT_EQ(grid->RowHeights(c.rows), c.height);
    EXPECT_EQ(grid->Cells(c.columns, 0), std::to_string(c.columns));
    FinalizeForms();
    InitializeForms();
  }
}

TEST_F(GridConsoleTest, AResizeResharesTheWallAndWidensTheServicePages) {
  ShowConsole();
  // The wall's panel takes the whole growth: 759 + 90 = 849 and 324 + 60 = 384. Less 32 and shared
  // by three, a screen becomes 272 wide and 117 high.
  Form1->SetBounds(Form1->Left(), Form1->Top(), Form1->Width() + 90, Form1->Height() + 60);
  Pump();
  EXPECT_EQ(Form1->Panel1->Width(), 849);
  EXPECT_EQ(Form1->stringgrid1->ColWidths(1), (849 - 32) / 3);
  EXPECT_EQ(Form1->stringgrid1->RowHeights(1), (384 - 32) / 3);
  EXPECT_EQ(Form1->PageControl1->Width(), Form1->Width() - 410);
}

// A PNG of one colour.
void WritePlainPng(const std::string& path, std::uint32_t colour) {
  std::vector<std::uint32_t> pixels(40 * 30, colour);
  ASSERT_TRUE(platform::WritePng(path, pixels.data(), 40, 30, 40));
}

TEST_F(GridConsoleTest, TheLogoIsReadByWhatItHolds) {
  // The file is a PNG under a .jpg name, so a reader that went by the extension would miss it. Red
  // and blue are equal in 0xFF00FF, so the comparison with a TColor, which holds blue above red,
  // needs no swap.
  WritePlainPng(folder + "/clogo.jpg", 0xFF00FF);
  ShowConsole();
  for (TImage* image : {Form1->Image1, Form15->Image1}) {
    ASSERT_NE(image->Picture()->Graphic(), nullptr);
    EXPECT_EQ(image->Picture()->Width(), 40);
    EXPECT_EQ(image->Picture()->Bitmap()->Canvas()->Pixels(5, 5), static_cast<TColor>(0xFF00FF));
  }
}

TEST_F(GridConsoleTest, ALogoThatIsNoPictureLeavesTheDesignLogo) {
  // Text that cannot be read as a picture must neither raise a message box nor break off the
  // loading, so the wall, the ports' panel and the input list are checked as well. The width tells
  // which logo is shown.
  std::ofstream(folder + "/clogo.jpg") << "not a picture";
  ShowConsole();
  EXPECT_EQ(Form1->Image1->Picture()->Width(), 120);  // the design logo
  EXPECT_TRUE(boxes.empty());
  // Loading went on to its end.
  EXPECT_EQ(Form1->stringgrid1->RowCount(), 4);
  EXPECT_EQ(Panel(0), "COM1 COM1 COM1 关闭");
  EXPECT_EQ(Form1->ComboBox8->ItemIndex(), 0);
}

}  // namespace
