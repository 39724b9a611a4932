// The hybrid-matrix console as the program starts and shows it: headless, on virtual time, in a
// folder of the test's own holding the skin list file and whatever "cfg.ini" a case puts there.
// COM1 to COM3 are pseudo-terminal peers, the network bridge a loopback listener; selections are
// dragged on the grid with the injected mouse.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "console/CommSettings.h"
#include "console/LoginWindow.h"
#include "console/ScreenFrame.h"
#include "console/VersionWindow.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/grid/MatrixConfig.h"
#include "consoles/hybrid/HybridConsole.h"
#include "consoles/splicing/SplicingConsole.h"
#include "dialogs/PictureParametersConsoles.h"
#include "dialogs/SplicingSettingsHybrid.h"
#include "dialogs/SubtitleSettings.h"
#include "dialogs/TimingSettings.h"
#include "platform/display/Display.h"
#include "platform/net/Tcp.h"
#include "platform/system/Registry.h"
#include "tests/consoles/hybrid/HybridConsoleFixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = testsupport::SerialPeer::Bytes;
using hybridtest::HybridConsoleTest;
using namespace win;

// Counts from one, so Numbered("scene", 16) gives scene1 to scene16 and entry i sits at index i -
// 1. A count of zero or less gives an empty list.
std::vector<std::string> Numbered(const std::string& prefix, int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

// Uses Start and Tick in place of the fixture's ShowConsole, which would set the console kind by
// hand. Here softwareType=3 in the file has to lead to this console by itself. The file holds no
// other setting, so the values below are the defaults.
TEST_F(HybridConsoleTest, FirstStartInAnEmptyFolder) {
  WriteConfig("[config]\nsoftwareType=3\n");
  Start();
  Tick();
  ASSERT_EQ(VisibleForms(), std::vector<std::string>{"TForm33"});
  // The default title's trailing blank does not survive the read.
  EXPECT_EQ(Form33->Caption(), "Vellmar混合矩阵拼接系统");
  // Each grid has one header row and one header column besides the screens, so a count of 4 by 4
  // stands for the default wall of 3 by 3.
  for (TStringGrid* grid : {Form33->stringgrid1, Form1->stringgrid1}) {
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->ColCount(), 4);
  }
  TStringGrid* grid = Form33->stringgrid1;
  // Cells takes the column first. The headers number the screens from one, and the corner at 0,0
  // belongs to neither series.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(grid->Cells(i, 0), std::to_string(i));
    EXPECT_EQ(grid->Cells(0, i), std::to_string(i));
  }
  EXPECT_EQ(grid->ColWidths(0), 16);
  EXPECT_EQ(grid->RowHeights(0), 14);
  EXPECT_EQ(Form33->DefaultCellColorHybrid, clCream);
  EXPECT_EQ(Form34->Kept().Name, "LCD WALL");
  EXPECT_EQ(Form33->Label3->Caption(), "LCD WALL");
  EXPECT_EQ(Items(Form33->ComboBox3), Numbered("场景", 16));
  // The signal type offered first, HDMI, is applied at show and picks the third scene.
  EXPECT_EQ(Form33->ComboBox3->Text(), "场景3");
  EXPECT_EQ(Form18->LinkOpen, 0);
  EXPECT_EQ(Panel(0), "COM1 COM1 COM1 关闭");
  EXPECT_EQ(Panel(1), "操作权限 ： 操作员");
  EXPECT_EQ(Form33->BitbtnENCH->Caption(), "English");
  EXPECT_EQ(Form33->cbbSkin->ItemIndex(), -1);
  EXPECT_EQ(Form33->dxskncntrlrSkin->SkinName(), "Foggy");
  // With no stored type the list is the one that type 0 gives.
  EXPECT_EQ(Items(Form33->ComboBox4), std::vector<std::string>{"HDMI"});
  EXPECT_FALSE(Form33->SendWallSync);
  EXPECT_FALSE(Form33->N4->Visible());
  EXPECT_FALSE(Form33->tmrTimingSet->Enabled());
  EXPECT_TRUE(Form33->Timer1->Enabled());
  // WS_EX_APPWINDOW is the extended style that gives a top-level window its own taskbar button.
  EXPECT_NE(GetWindowLong(Form33->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
  // A fresh file: local cells taking HDMI under its own name; nothing beyond the wall is touched.
  EXPECT_EQ(Form33->CellAddresses->at(0)[0], "本地");
  // The cell tables are indexed from zero, row first, and the names have a third index for the
  // signal type, where 3 is HDMI. They are larger than the wall: index 24,24 exists on a 3 by 3
  // wall and stays empty.
  EXPECT_EQ(Form33->CellNames->at(0)[0][3], "HDMI");
  EXPECT_EQ(Form33->CellAddresses->at(24)[24], "");
  EXPECT_TRUE(Boxes().empty());

  // A second show reads everything again and still holds sixteen scenes.
  Form33->ComboBox3->SetItemIndex(5);
  ShowAgain();
  // Reading again has to rebuild the list, since appending would give 32 entries. The choice of
  // index 5 is lost as well, because the show applies HDMI again and that picks index 2, the third
  // scene.
  EXPECT_EQ(Items(Form33->ComboBox3), Numbered("场景", 16));
  EXPECT_EQ(Form33->ComboBox3->ItemIndex(), 2);
}

// Two moments of reading are covered together: what the windows take from the file as they are
// created, and what the show applies. The file must therefore be in place before the windows
// exist, which ShowConsole sees to by writing it first.
TEST_F(HybridConsoleTest, StoredSettingsAreReadAtCreationAndAtShow) {
  ShowConsole(
      "[config]\nrow=2\ncol=5\nname=Hall A\nUSER=Line 3\npassword=77\nlanguage=1\n"
      "[setting]\nKJ=1\n[scene]\nscene2=Morning\nscene3=\n"
      "[timesetting]\nflag=1\nohour=7\nomin=30\nchour=19\ncmin=5\nmode=1\n");
  // The file counts screens and the grids count their header too: row=2 and col=5 become 3 rows
  // and 6 columns. Both consoles' grids must agree, while Form34 keeps the plain 2 and 5.
  EXPECT_EQ(Form33->stringgrid1->RowCount(), 3);
  EXPECT_EQ(Form33->stringgrid1->ColCount(), 6);
  EXPECT_EQ(Form1->stringgrid1->RowCount(), 3);
  EXPECT_EQ(Form1->stringgrid1->ColCount(), 6);
  EXPECT_EQ(Form34->Kept().Rows, 2);
  EXPECT_EQ(Form34->Kept().Columns, 5);
  EXPECT_EQ(Form33->Label3->Caption(), "Hall A");
  EXPECT_EQ(Form5->Label3->Caption(), "Line 3");
  EXPECT_EQ(Form33->AdminPasswordHybrid, "77");
  EXPECT_TRUE(Form33->CheckBox1->Checked());
  // The empty scene3 entry counts as no name, so that scene keeps its numbered default. Only
  // scene2, at index 1, differs from the generated list.
  std::vector<std::string> scenes = Numbered("scene", 16);
  scenes[1] = "Morning";
  EXPECT_EQ(Items(Form33->ComboBox3), scenes);
  EXPECT_TRUE(Form33->tmrTimingSet->Enabled());
  EXPECT_EQ((std::vector<int>{Form33->PowerOnHour, Form33->PowerOnMinute, Form33->PowerOffHour,
                              Form33->PowerOffMinute, Form33->TimedPowerEnabled, Form33->TimedPowerRepeat}),
            (std::vector<int>{7, 30, 19, 5, 1, 1}));

  // The wall is shared among the panel's width and height; a resize shares it again and widens the
  // service pages.
  TStringGrid* grid = Form33->stringgrid1;
  // The division is by whole pixels and drops the remainder. A panel 635 wide would leave 603 for
  // five columns, so each would be 120 wide and 3 pixels would stay over.
  EXPECT_EQ(grid->ColWidths(5), (Form33->Panel1->Width() - 32) / 5);
  EXPECT_EQ(grid->RowHeights(2), (Form33->Panel1->Height() - 32) / 2);
  EXPECT_EQ(Form33->PageControl1->Width(), 1002 - 410);
  // The form grows by 100 and 40. The cells must be computed again from the new panel size, and
  // the pages must take the full 100, going from 1002 - 410 to 1102 - 410.
  Form33->SetBounds(Form33->Left(), Form33->Top(), Form33->Width() + 100, Form33->Height() + 40);
  Pump();
  EXPECT_EQ(grid->ColWidths(1), (Form33->Panel1->Width() - 32) / 5);
  EXPECT_EQ(grid->RowHeights(1), (Form33->Panel1->Height() - 32) / 2);
  EXPECT_EQ(Form33->PageControl1->Width(), 1102 - 410);

  // The grid console's sizing shares its own wall and this console's.
  grid->SetColCount(8);
  // A width of 5 is one the sharing would not produce, so the check below can pass only if Form1's
  // sizing reaches this console's grid. Eight columns less the header leave seven to share the
  // width.
  grid->SetColWidths(7, 5);
  Form1->SizeWallGrid();
  EXPECT_EQ(grid->ColWidths(7), (Form33->Panel1->Width() - 32) / 7);
}

// A size below the range goes up to 1 and one above it comes down to 15; the stored number is not
// replaced by the default of 3. Picker indices start at zero, so sizes 1 and 15 show as 0 and 14.
TEST_F(HybridConsoleTest, WallSizesOutsideTheListsAreBroughtIntoThem) {
  ShowConsole("[config]\nrow=0\ncol=40\n");
  EXPECT_EQ(Form34->Kept().Rows, 1);
  EXPECT_EQ(Form34->Kept().Columns, 15);
  Form34->Show();
  EXPECT_EQ(Form34->ComboBox1->ItemIndex(), 0) << "the pickers show the stored size brought into them";
  EXPECT_EQ(Form34->ComboBox2->ItemIndex(), 14);
  Form34->Close();
  EXPECT_EQ(Form33->stringgrid1->RowCount(), 2);
  EXPECT_EQ(Form33->stringgrid1->ColCount(), 16);
}

TEST_F(HybridConsoleTest, TheLogoIsReadByWhatItHoldsAndANonPictureIsSkipped) {
  std::vector<std::uint32_t> pixels(40 * 30, 0xFF00FF);
  // PNG data goes under a .jpg name on purpose. A reader that trusted the extension would fail
  // here, so the picture has to be recognised by its contents.
  ASSERT_TRUE(platform::WritePng(folder + "/clogo.jpg", pixels.data(), 40, 30, 40));
  ShowConsole();
  for (TImage* image : {Form33->Image1, Form34->Image1}) {
    ASSERT_NE(image->Picture()->Graphic(), nullptr);
    EXPECT_EQ(image->Picture()->Width(), 40);
  }
  // Taking the forms down and setting them up again lets ShowConsole run a second program start
  // within the same test.
  FinalizeForms();
  InitializeForms();

  // A file nothing decodes counts as missing: the loading goes on to its end at every start.
  std::ofstream(folder + "/clogo.jpg") << "not a picture";
  // The stream above was a temporary, closed at the end of its own statement, so the text is on
  // disk before this start reads it.
  ShowConsole();
  EXPECT_EQ(Form33->Image1->Picture()->Graphic(), nullptr);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Form33->stringgrid1->RowCount(), 4);
  EXPECT_EQ(Panel(0), "COM1 COM1 COM1 关闭");
  EXPECT_EQ(Items(Form33->ComboBox4), std::vector<std::string>{"HDMI"});
}

TEST_F(HybridConsoleTest, TheSelectionDraggedOnTheGridAddressesTheCommands) {
  ShowConsole();
  Connect();
  // No release yet: the first screen.
  Form33->SendScreenCommandHybrid(scStill, 1);
  // A frame has six bytes: 0xC6, the first screen, the last screen, the command, its value and
  // 0xBB. With nothing selected yet, both screen bytes are 0x11, meaning column 1, row 1.
  EXPECT_EQ(peers[0].Receive(6), Bytes({0xC6, 0x11, 0x11, 0x51, 0x01, 0xBB}));

  // Cleared so that the text checked below can have come only from this drag.
  Form32->Label2->SetCaption("");
  Drag(2, 1, 3, 2);
  // One drag on this console's grid sets the selection in all three consoles. The order is left,
  // top, right, bottom, which puts the column before the row in each corner.
  EXPECT_EQ(Selection(Form33), (std::vector<int>{2, 1, 3, 2}));
  EXPECT_EQ(Selection(Form23), (std::vector<int>{2, 1, 3, 2}));
  EXPECT_EQ(Selection(Form1), (std::vector<int>{2, 1, 3, 2}));
  EXPECT_EQ(Form32->Label2->Caption(), "2,1 - 3,2");
  Form33->SendScreenCommandHybrid(scStill, 1);
  // A screen byte holds the column in its high half and the row in its low half. The corners 2,1
  // and 3,2 therefore travel as 0x21 and 0x32.
  EXPECT_EQ(peers[0].Receive(6), Bytes({0xC6, 0x21, 0x32, 0x51, 0x01, 0xBB}));

  // The active console's selection is the one addressed; an empty one is the first screen.
  struct Case {
    TConsoleKind kind;
    std::vector<int> grid;
    std::uint8_t start, end;
  } cases[] = {{ckGrid, {0, 0, 0, 0}, 0x11, 0x11}, {ckGrid, {1, 2, 1, 3}, 0x12, 0x13},
               {ckSplicing, {0, 0, 0, 0}, 0x21, 0x32}, {ckNone, {0, 0, 0, 0}, 0x21, 0x32}};
  // Only Form1's selection changes from case to case, while the other two consoles keep 2,1 to 3,2
  // from the drag. A frame with 0x21 and 0x32 thus proves that Form1 was not asked. For the grid
  // kind, 1,2 to 1,3 gives 0x12 and 0x13, and four zeros give 0x11 twice.
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    Form18->ConsoleKind = c.kind;
    Form1->SelectionLeft = c.grid[0], Form1->SelectionTop = c.grid[1];
    Form1->SelectionRight = c.grid[2], Form1->SelectionBottom = c.grid[3];
    Form33->SendScreenCommandHybrid(scPower, 0);
    EXPECT_EQ(peers[0].Receive(6), Bytes({0xC6, c.start, c.end, scPower, 0x00, 0xBB}));
  }

  // FST's HDMI routing belongs to the grid console's sender only.
  Form18->ConsoleKind = ckHybrid;
  // These settings move the grid console's sender to a frame that starts with 0xD6. The same state
  // must leave this console's frame as it was, so both senders run one after the other under
  // identical settings.
  Form1->ComboBox1->SetItemIndex(3);
  Form1->CheckBox3->SetChecked(true);
  Form1->ShowMatrixMake("FST");
  Form1->SendScreenCommand(scStill, 1);
  EXPECT_EQ(peers[0].Receive(6).front(), 0xD6);
  Form33->SendScreenCommandHybrid(scStill, 1);
  EXPECT_EQ(peers[0].Receive(6), Bytes({0xC6, 0x21, 0x32, 0x51, 0x01, 0xBB}));

  const std::uint8_t text[] = {'P', 'V', 'N', 'T'};
  // Matrix bytes go out as they are, without the 0xC6 and 0xBB of a screen command. They arrive at
  // the first peer because Connect names COM1 for all three ports and leaves both own-port boxes
  // unchecked.
  Form33->WriteRgbMatrixHybrid(text, 4);
  EXPECT_EQ(peers[0].Receive(4), Bytes(text, text + 4));
}

TEST_F(HybridConsoleTest, TheServiceGestureLogsEachFrameInTheThreeConsolesInOrder) {
  ShowConsole();
  Connect();
  std::vector<std::string> order;
  // Several change events in a row from one log count once, so the list shows the order of the
  // consoles however many events a line causes. Logs that took turns would add entries and fail
  // the comparison.
  auto logged = [&](const char* console) {
    if (order.empty() || order.back() != console) order.push_back(console);
  };
  Form1->Memo1->Properties()->OnChange = [&](TObject*) { logged("grid"); };
  Form23->Memo1->OnChange = [&](TObject*) { logged("splicing"); };
  Form33->Memo1->OnChange = [&](TObject*) { logged("hybrid"); };

  // The drag stays within one cell and selects 1,1 alone. The grid then needs the focus, because
  // typed text goes to the focused control, and the "*" must arrive there to switch engineering
  // mode on.
  Drag(1, 1, 1, 1);
  Form33->stringgrid1->SetFocus();
  Headless().InjectText("*");
  Pump();
  ASSERT_EQ(Form18->DebugMode, 1);
  EXPECT_TRUE(Form33->Memo1->Visible());
  EXPECT_TRUE(Form33->N4->Visible());
  EXPECT_TRUE(Form33->PageControl1->Visible());
  SaveWindowShot(Form33, "consoles/hybrid-console-engineering.png");

  // The clock is virtual, so the 20 ms pause of a sent frame can be checked exactly, whatever the
  // speed of the machine.
  const std::uint64_t before = clock->NowMs();
  Form33->SendScreenCommandHybrid(scStill, 1);
  EXPECT_EQ(clock->NowMs() - before, 20u);
  EXPECT_EQ(peers[0].Receive(6), Bytes({0xC6, 0x11, 0x11, 0x51, 0x01, 0xBB}));
  // The list has not been emptied since the handlers were set, so a full round of logging by the
  // drag or the key would show here as extra entries.
  EXPECT_EQ(order, std::vector<std::string>({"splicing", "hybrid", "grid"}));
  // The newest line is the one compared. Bytes are written as two upper-case hex digits with
  // commas between them, and "->" stands in front. The order check above has shown that each log
  // received something, so Count() - 1 is a valid index.
  for (TStrings* log : {Form1->Memo1->Lines(), Form23->Memo1->Lines(), Form33->Memo1->Lines()})
    EXPECT_EQ(log->Strings(log->Count() - 1), "->C6,11,11,51,01,BB");

  // Any other key ends the mode.
  Headless().InjectText("x");
  Pump();
  EXPECT_EQ(Form18->DebugMode, 0);
  EXPECT_FALSE(Form33->Memo1->Visible());
  EXPECT_FALSE(Form33->N4->Visible());
  EXPECT_FALSE(Form33->PageControl1->Visible());
}

// The language is set in the field between rounds, without a new start. The link messages must
// therefore look at it when the button is pressed and not keep texts chosen at creation.
TEST_F(HybridConsoleTest, LinksOpenReportAndCloseInThisConsolesTexts) {
  ShowConsole();
  for (int language : {0, 1}) {
    SCOPED_TRACE(language ? "English" : "Chinese");
    Form33->LanguageHybrid = language;
    // The last argument checks both own-port boxes, so the two matrices get ports apart from the
    // screens' one. Without it, as in Connect, the one port COM1 serves everything.
    ChoosePorts("COM1", "COM2", "COM3", true);
    Form33->BitBtn1->Click();
    EXPECT_EQ(Panel(0), language ? "COM1 COM2 COM3 opened" : "COM1 COM2 COM3 已打开");
    EXPECT_EQ(Form18->LinkOpen, 1);
    // The open ports belong to Form1 even though the button pressed is on Form33. This console's
    // own port components must stay closed throughout.
    for (TComm* port : {Form1->Comm1, Form1->Comm2, Form1->Comm3}) EXPECT_NE(port->PortHandle(), nullptr);
    for (TComm* port : {Form33->Comm1, Form33->Comm2, Form33->Comm3}) EXPECT_EQ(port->PortHandle(), nullptr);
    EXPECT_FALSE(Form33->BitBtn1->Enabled());
    EXPECT_TRUE(Form33->BitBtn2->Enabled());
    Form33->BitBtn2->Click();
    EXPECT_EQ(Panel(0), language ? "COM1 COM2 COM3 closed" : "COM1 COM2 COM3 关闭");
    EXPECT_EQ(Form18->LinkOpen, 0);
    for (TComm* port : {Form1->Comm1, Form1->Comm2, Form1->Comm3}) EXPECT_EQ(port->PortHandle(), nullptr);

    // A port no device answers: this console's message, ending in an ASCII "!".
    ChoosePorts("COM1", "COM9", "COM3", true);
    // The fixture serves COM1 to COM3 only, so COM9 is a name with nothing behind it. One port
    // that fails is enough to leave LinkOpen at 0, although COM1 and COM3 could be opened.
    Form33->BitBtn1->Click();
    // Boxes hands over the messages that came since it was last asked, which is why this check and
    // the next one each expect a single entry.
    EXPECT_EQ(Boxes(), std::vector<std::string>{language ? "openCOM9error，please check it!"
                                                         : "打开COM9错误，请确认该串口是否存在或被其他程序占用!"});
    EXPECT_EQ(Panel(0), language ? "COM9 error!" : "COM9 错误!");
    EXPECT_EQ(Form18->LinkOpen, 0);
    // Pressing close after the failed attempt makes the next one start from a closed link.
    Form33->BitBtn2->Click();

    // One own port for both matrices.
    ChoosePorts("COM1", "COM2", "COM2", true);
    Form33->BitBtn1->Click();
    // This message is expected in Chinese in both rounds; unlike the others it does not follow the
    // language.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"视频、RGB矩阵串口冲突"});
    EXPECT_EQ(Form18->LinkOpen, 0);
    Form33->BitBtn2->Click();
  }
}

TEST_F(HybridConsoleTest, TheNetworkLinkReportsInThisConsolesTexts) {
  platform::TcpListener bridge;
  // The port number is read back from the listener and not fixed in the test, so the settings and
  // the expected panel text both have to be built from it.
  ASSERT_TRUE(bridge.Listen());
  ShowConsole();
  Form33->LanguageHybrid = 1;
  apptest::StandSettingsWindowsOpen();
  Form2->rbRemote->SetCheckedValue(true);
  Form2->EditIP->SetText("127.0.0.1");
  Form2->EditPort->SetText(std::to_string(bridge.Port()));
  const std::string where = "RemoteAddr:127.0.0.1:" + std::to_string(bridge.Port());
  // The click can finish before Accept is called, because the system completes a TCP connection to
  // a listening socket by itself. That lets one thread play both ends.
  Form33->BitBtn1->Click();
  platform::TcpConnection peer;
  ASSERT_TRUE(bridge.Accept(peer, 2000));
  EXPECT_EQ(Panel(0), where + " Connected");
  EXPECT_EQ(Form18->LinkOpen, 1);
  // The network carries the same six bytes as the serial link. No cell has been dragged, so the
  // first screen is addressed.
  Form33->SendScreenCommandHybrid(scStill, 1);
  std::uint8_t got[6] = {};
  EXPECT_EQ(peer.Receive(got, 6, 1000), 6);
  EXPECT_EQ(Bytes(got, got + 6), Bytes({0xC6, 0x11, 0x11, 0x51, 0x01, 0xBB}));
  Form33->BitBtn2->Click();
  EXPECT_EQ(Panel(0), where + " Closed");
  EXPECT_EQ(Form18->LinkOpen, 0);

  // With the listener gone, nothing answers on that port and the connection is refused. The
  // failure shows a message box, and the panel goes on reading "Closed".
  bridge.Close();
  Form33->BitBtn1->Click();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Connect Failed"});
  EXPECT_EQ(Panel(0), where + " Closed");
  EXPECT_EQ(Form18->LinkOpen, 0);
}

TEST_F(HybridConsoleTest, AutoOpenOpensTheLinksAtShowAndItsAbsenceClosesThem) {
  // The port settings hold bare numbers: 1, 2 and 3 stand for COM1, COM2 and COM3. Both lettered
  // ports are marked to open too, so three separate ports are expected.
  ShowConsole("[setting]\nauto open port=1\ncom port=1\ncom port A=2\ncom port B=3\n"
              "auto open port A=1\nauto open port B=1\n");
  EXPECT_EQ(Form18->LinkOpen, 1);
  for (TComm* port : {Form1->Comm1, Form1->Comm2, Form1->Comm3}) EXPECT_NE(port->PortHandle(), nullptr);
  EXPECT_EQ(Panel(0), "COM1 COM2 COM3 已打开");

  // The box is read again at every show.
  WriteConfig("[setting]\nauto open port=0\ncom port=1\ncom port A=2\ncom port B=3\n");
  // The windows stay alive while the file changes under them, so the new value can come only from
  // the show reading it again. Links opened by the first show must be closed by this one.
  ShowAgain();
  EXPECT_FALSE(Form2->CheckBox1->Checked());
  EXPECT_EQ(Form18->LinkOpen, 0);
  for (TComm* port : {Form1->Comm1, Form1->Comm2, Form1->Comm3}) EXPECT_EQ(port->PortHandle(), nullptr);
  EXPECT_EQ(Panel(0), "COM1 COM2 COM3 关闭");
}

TEST_F(HybridConsoleTest, ControlStatesOfTheThreeConsolesFollowTheFlags) {
  ShowConsole();
  // Per console, in this order: what follows the link, the administrator, engineering mode and
  // the factory level.
  auto states = [] {
    // The order of the pushes here is the column order of the table below: 16 entries for this
    // console, 8 for Form23, 1 for Form32 and 7 for Form1. A control added here needs a value in
    // every row. Where two controls share an entry, true demands both.
    std::vector<bool> out;
    for (TMenuItem* item : {Form33->nStill, Form33->N7, Form33->N12, Form33->N9, Form33->N15, Form33->N16,
                            Form33->N17})
      out.push_back(item->Visible());
    for (TControl* c : {Form33->BitBtn5, Form33->BitBtn6, Form33->BitBtn2, Form33->BitBtn1, Form33->BitBtn18,
                        Form33->btnPlayMode, Form33->Bitbtn9})
      out.push_back(c->Enabled());
    out.push_back(Form33->TabSheet3->TabVisible() && Form33->TabSheet4->TabVisible());
    out.push_back(Form33->PageControl1->Visible());
    out.push_back(Form23->N7->Enabled() && Form23->N15->Enabled());
    for (TControl* c : {Form23->BitBtn5, Form23->BitBtn6, Form23->BitBtn2, Form23->BitBtn1, Form23->btnPlayMode,
                        Form23->Bitbtn9})
      out.push_back(c->Enabled());
    out.push_back(Form23->PageControl1->Visible() && Form23->TabSheet3->TabVisible());
    out.push_back(Form32->BitBtn8->Enabled());
    out.push_back(Form1->N7->Enabled() && Form1->N15->Enabled());
    for (TControl* c : {Form1->BitBtn5, Form1->BitBtn1, Form1->BitBtn18, Form1->btnPlayMode, Form1->Bitbtn})
      out.push_back(c->Enabled());
    out.push_back(Form1->PageControl1->Visible());
    return out;
  };
  // The first row has all flags clear, the next four raise one flag each, and the last raises all
  // four. A control tied to the wrong flag therefore differs in at least one row. The connect
  // buttons run against the link flag: they are enabled while it is 0.
  struct Case {
    std::uint8_t link, admin, debug, factory;
    std::vector<bool> want;
  } cases[] = {
      // clang-format off
      //  hybrid popup (7)                    link link link !link admin fact fact debug debug
      {0, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0,      0, 0, 0, 1, 0, 0, 0,  0, 0,
      //  splicing: admin  link link link !link fact fact  debug   dialog   grid: admin link !link admin fact fact debug
                    0,     0, 0, 0, 1, 0, 0,  0,  0,  0, 0, 1, 0, 0, 0, 0}},
      {1, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0,      1, 1, 1, 0, 0, 0, 0,  0, 0,
                    0,     1, 1, 1, 0, 0, 0,  0,  1,  0, 1, 0, 0, 0, 0, 0}},
      {0, 1, 0, 0, {1, 1, 1, 1, 1, 1, 1,      0, 0, 0, 1, 1, 0, 0,  0, 0,
                    1,     0, 0, 0, 1, 0, 0,  0,  0,  1, 0, 1, 1, 0, 0, 0}},
      {0, 0, 1, 0, {0, 0, 0, 0, 0, 0, 0,      0, 0, 0, 1, 0, 0, 0,  1, 1,
                    0,     0, 0, 0, 1, 0, 0,  1,  0,  0, 0, 1, 0, 0, 0, 1}},
      {0, 0, 0, 1, {0, 0, 0, 0, 0, 0, 0,      0, 0, 0, 1, 0, 1, 1,  0, 0,
                    0,     0, 0, 0, 1, 1, 1,  0,  0,  0, 0, 1, 0, 1, 1, 0}},
      {1, 1, 1, 1, {1, 1, 1, 1, 1, 1, 1,      1, 1, 1, 0, 1, 1, 1,  1, 1,
                    1,     1, 1, 1, 0, 1, 1,  1,  1,  1, 1, 0, 1, 1, 1, 1}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.link) + std::to_string(c.admin) + std::to_string(c.debug) +
                 std::to_string(c.factory));
    // The flags are set directly, without a link or a login, so a single refresh call has to bring
    // the controls of all the windows into line.
    Form18->LinkOpen = c.link, Form18->AdminLoggedIn = c.admin;
    Form18->DebugMode = c.debug, Form18->FactoryLoggedIn = c.factory;
    Form33->UpdateControlStatesHybrid();
    EXPECT_EQ(states(), c.want);
    // The items the refresh does not name keep their places.
    for (TMenuItem* item : {Form33->N6, Form33->ApartMode1, Form33->N8}) EXPECT_TRUE(item->Visible());
    for (TMenuItem* item : {Form33->N13, Form33->N14, Form33->N18}) EXPECT_FALSE(item->Visible());
  }
}

// Type 1 is a good start for this test because its list of two is neither the shortest nor the
// full one, so both the widening by the login and the return at the next show can be seen.
TEST_F(HybridConsoleTest, AFactoryLoginOffersEverySignalTypeUntilTheNextShow) {
  ShowConsole("[hybridGeneral]\ntype=1\n");
  EXPECT_EQ(Items(Form33->ComboBox4), (std::vector<std::string>{"DVI", "HDMI"}));
  EXPECT_FALSE(Form33->GBox1GBox->Visible());
  Form7->Show();
  Pump();
  Form7->MaskEdit1->SetText("270318");
  Form7->Button1->Click();
  Pump();
  ASSERT_EQ(Form18->FactoryLoggedIn, 1);
  EXPECT_TRUE(Form33->GBox1GBox->Visible());
  EXPECT_EQ(Items(Form33->ComboBox4), (std::vector<std::string>{"VIDEO", "VGA", "DVI", "HDMI"}));
  EXPECT_TRUE(Form33->SendWallSync);
  // The popup items follow the administrator flag and not the factory flag, as the state table
  // shows. Their being visible here means that a factory login raises the administrator's rights
  // as well.
  EXPECT_TRUE(Form33->nStill->Visible());
  Form7->Close();
  Pump();
  SaveWindowShot(Form33, "consoles/hybrid-console-factory.png");
  Pump();

  // Nobody has logged out at this point. The show alone reads type 1 again, which narrows the list
  // to two and turns the wall sync off.
  ShowAgain();
  EXPECT_EQ(Items(Form33->ComboBox4), (std::vector<std::string>{"DVI", "HDMI"}));
  EXPECT_FALSE(Form33->SendWallSync);

  // A logout takes the administrator's popup items away again.
  Form7->Show();
  Pump();
  Form7->Button4->Click();
  Pump();
  EXPECT_FALSE(Form33->nStill->Visible());
  EXPECT_FALSE(Form33->N17->Visible());
}

// Types 3 to 5 repeat the lists of 0 to 2 with the wall sync on: 4 offers DVI and HDMI just as 1
// does in the factory login test. A number outside the range, such as 7 or -1, offers nothing and
// leaves the sync off.
TEST_F(HybridConsoleTest, TheStoredTypeChoosesTheSignalTypesOffered) {
  struct Case {
    int type;
    std::vector<std::string> items;
    bool sync;
  } cases[] = {{0, {"HDMI"}, false},
               {2, {"VIDEO", "VGA", "DVI", "HDMI"}, false},
               {3, {"HDMI"}, true},
               {4, {"DVI", "HDMI"}, true},
               {5, {"VIDEO", "VGA", "DVI", "HDMI"}, true},
               {7, {}, false},
               {-1, {}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ShowConsole("[hybridGeneral]\ntype=" + std::to_string(c.type) + "\n");
    EXPECT_EQ(Items(Form33->ComboBox4), c.items);
    EXPECT_EQ(Form33->SendWallSync, c.sync);
    FinalizeForms();
    InitializeForms();
  }
}

TEST_F(HybridConsoleTest, CaptionsFollowTheStoredLanguage) {
  // The items are read in the same order as the two lists of expected texts below, seventeen in
  // each. Moving or adding an item means changing both lists.
  auto popup = [] {
    std::vector<std::string> out;
    for (TMenuItem* item : {Form33->N6, Form33->ApartMode1, Form33->nStill, Form33->N7, Form33->N8, Form33->N12,
                            Form33->N9, Form33->N10, Form33->N11, Form33->N15, Form33->N16, Form33->N19, Form33->N20,
                            Form33->N17, Form33->N21, Form33->N22, Form33->N18})
      out.push_back(item->Caption());
    return out;
  };
  const std::vector<std::string> english = {"Signal Select", "Apart Mode", "Still", "Image adjustment", "Save",
                                            "Border Effect", "Signal pattern", "No signal black screen",
                                            "No signal blue screen", "Special Regulation", "Aging Mode", "Open",
                                            "Close", "Flip Mode", "Positive", "inverse", "Update"};
  const std::vector<std::string> chinese = {"信号选择", "分屏模式", "画面静止", "图像调整", "本机保存", "边缘融合",
                                            "信号模式", "无信号黑屏", "无信号蓝屏", "异型调节", "老化模式",
                                            "模式打开", "模式关闭", "翻转模式", "图像正显", "图像倒显", "程序升级"};
  // Language 2 is neither of the two regular values. The captions treat everything but 1 as
  // Chinese, while the language button looks for 0, so with 2 it reads "中文" beside Chinese
  // captions.
  for (int language : {0, 2}) {
    SCOPED_TRACE(language);
    ShowConsole("[config]\nlanguage=" + std::to_string(language) + "\ncaption=Room 2\n");
    EXPECT_EQ(popup(), chinese);
    ShowAgain();
    EXPECT_EQ(popup(), chinese);
    EXPECT_EQ(Form33->Caption(), "Room 2");
    EXPECT_EQ(Form33->BitBtn1->Caption(), "连接串口/无线");
    EXPECT_EQ(Form33->BitbtnENCH->Caption(), language == 0 ? "English" : "中文");
    EXPECT_EQ(Form33->CheckBox3->Caption(), "矩阵联动");
    EXPECT_EQ(Form33->Label3->Caption(), "LCD WALL");
    if (language == 0) SaveWindowShot(Form33, "consoles/hybrid-console-zh.png");
    FinalizeForms();
    InitializeForms();
  }

  // The stored caption is still "Room 2", but in English the title is a fixed text with a leading
  // blank. The stored one shows only in the Chinese starts above.
  ShowConsole("[config]\nlanguage=1\ncaption=Room 2\n");
  EXPECT_EQ(popup(), english);
  // The captions are copied while the table is built, so they are those the English show has just
  // left. The loop after it goes on past a mismatch and prints both texts, which is how a failing
  // row is found.
  struct Row {
    std::string got, want;
  } rows[] = {
      {Form33->Caption(), " Vellmar Hybrid Matrix Control System"},
      {Panel(1), "User : operator"},
      {Form33->FILE1->Caption(), "File"},
      {Form33->SETTING1->Caption(), "Setting"},
      {Form33->N1->Caption(), "Help"},
      {Form33->N3->Caption(), "Administrator"},
      {Form33->EXIT1->Caption(), "Exit"},
      {Form33->WALL1->Caption(), "Com. Setting"},
      {Form33->CONFIG1->Caption(), "System Config"},
      {Form33->N5->Caption(), "Video Adjust"},
      {Form33->English1->Caption(), "English | 中文"},
      {Form33->N2->Caption(), "About"},
      {Form33->N4->Caption(), "Debug"},
      {Form33->BitBtn1->Caption(), "Open"},
      {Form33->BitBtn2->Caption(), "Close"},
      {Form33->BitBtn5->Caption(), "PowerOn"},
      {Form33->BitBtn6->Caption(), "PowerOff"},
      {Form32->BitBtn8->Caption(), "Reset"},
      {Form33->BitBtn12->Caption(), "Save"},
      {Form33->BitBtn13->Caption(), "Load"},
      {Form33->Button4->Caption(), "Mini"},
      {Form33->Button2->Caption(), "Name..."},
      {Form33->GroupBox3->Caption(), "Model"},
      {Form33->tsSystemSetting->Caption(), "Config"},
      {Form33->tsSerialSetting->Caption(), "Port Operate"},
      {Form33->cxtbshtOther->Caption(), "Other"},
      {Form33->BitBtn8->Caption(), "Run"},
      {Form33->BitBtn10->Caption(), "Single"},
      {Form33->BitBtn16->Caption(), "Port Setting"},
      {Form33->BitBtn17->Caption(), "Splice Setting"},
      {Form33->BitBtn18->Caption(), "Matrix Setting"},
      {Form33->BitBtn3->Caption(), "Administrator"},
      {Form33->BitbtnENCH->Caption(), "Chinese"},
      {Form33->Bitbtn9->Caption(), "Controller"},
      {Form33->BitBtn4->Caption(), "About"},
      {Form33->cxchckbx1->Caption(), "Window"},
      {Form33->Label1->Caption(), "Signal Type"},
      {Form33->CheckBox3->Caption(), "Matrix[EX]"},
      {Form33->Label2->Caption(), "Matrix Input"},
      {Form33->grpChanel->Caption(), "Signal"},
      {Form33->GroupBox6->Caption(), "Power"},
      {Form33->LabeledEdit10->EditLabel()->Caption(), "sec"},
      {Form33->CheckBox1->Caption(), "Delayed"},
      {Form33->rbChinese->Caption(), "Chinese"},
      {Form33->rbEnglish->Caption(), "English"},
      {Form33->TabSheet3->Caption(), "Temperature Control"},
      {Form33->GroupBox1->Caption(), "Fan Mode"},
      {Form33->RadioButton1->Caption(), "Open"},
      {Form33->RadioButton2->Caption(), "Close"},
      {Form33->RadioButton3->Caption(), "Auto"},
      {Form33->BitBtn11->Caption(), "Apply"},
      {Form33->TabSheet4->Caption(), "Testing"},
      {Form33->GroupBox2->Caption(), "TI Mode"},
      {Form33->GroupBox4->Caption(), "Group Mode"},
      {Form33->RadioButton9->Caption(), "A Group"},
      {Form33->RadioButton10->Caption(), "B Group"},
      {Form33->RadioButton4->Caption(), "LG 8 Bit"},
      {Form33->RadioButton5->Caption(), "LG 10 Bit"},
      {Form33->rb1->Caption(), "SUMSUNG"},
      {Form33->Button1->Caption(), "Apply"},
      {Form33->Button8->Caption(), "Apply"},
      {Form33->BitBtn7->Caption(), "Manual Debug"},
      {Form33->cxtbsht1->Caption(), "Synchronization"},
      {Form33->lbl1->Caption(), "Syn Param:"},
      {Form33->Bitbtn->Caption(), "Set"},
      {Form33->Bitbtn161->Caption(), "Auto"},
      {Form33->btnPlayMode->Caption(), "Play Setting"},
      {Form33->btnBackColor->Caption(), "Background"},
      {Form33->cxLabel1->Caption(), "Skin"},
      {Form33->btnTimeSet->Caption(), "Timing Setting"},
      {Form33->btnSubtitileSetting->Caption(), "Subtitle Setting"},
      {frmSubtitleSettings->Caption(), "Subtitle Setting"},
      {frmSubtitleSettings->BitbAddDisplay->Caption(), "Add"},
      {Form5->Button1->Caption(), "Version"},
      {frmTimingSetting->Caption(), "Timing Setting"},
      {frmTimingSetting->lblExecMode->Caption(), "Repeat Mode"},
      {frmTimingSetting->lblOpenSys->Caption(), "StartUp"},
      {frmTimingSetting->lblCloseSys->Caption(), "ShutDown"},
      {frmTimingSetting->cbFlag->Caption(), "On/Off"},
      {frmTimingSetting->lbledtOHours->EditLabel()->Caption(), "H"},
      {frmTimingSetting->lbledtOMin->EditLabel()->Caption(), "M"},
      {frmTimingSetting->btnOK->Caption(), "OK"},
      {frmTimingSetting->btnClose->Caption(), "Close"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.got, row.want);
  EXPECT_EQ(Items(frmTimingSetting->cbbExecMode), (std::vector<std::string>{"No Repeat", "Each Day"}));
  EXPECT_EQ(Items(Form33->ComboBox3), Numbered("scene", 16));
  // The link routine wrote its state over the caption at this show.
  EXPECT_EQ(Panel(0), "COM1 COM1 COM1 closed");
  SaveWindowShot(Form33, "consoles/hybrid-console-en.png");
}

// Each press writes the other language to the file at once, 1 and then 0, but the captions on
// screen stay. The new language takes effect only with the next start, which the message asks for.
TEST_F(HybridConsoleTest, TheLanguageButtonStoresTheOtherLanguageForTheNextStart) {
  ShowConsole();
  Form33->BitbtnENCH->Click();
  EXPECT_NE(ReadConfigText().find("language=1"), std::string::npos);
  Form33->BitbtnENCH->Click();
  EXPECT_NE(ReadConfigText().find("language=0"), std::string::npos);
  EXPECT_EQ(Boxes(), std::vector<std::string>(2, "please restart this program !"));
  EXPECT_EQ(Form33->BitBtn1->Caption(), "连接串口/无线");
  EXPECT_EQ(Form33->BitbtnENCH->Caption(), "English");

  // While creation captions the button, a press does nothing.
  Form33->LanguageGuardHybrid = true;
  // The two earlier messages were taken by the check above, so an empty list here proves that this
  // press showed none. The language stays at 0, where the second press left it.
  Form33->BitbtnENCH->Click();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Form33->LanguageHybrid, 0);
}

TEST_F(HybridConsoleTest, TheClockShowsTheWeekdayOfTheLanguage) {
  // A Wednesday, at noon so that every zone within eleven hours of UTC sees the same day.
  clock->SetWallMs(1'767'787'200'000);
  // Here language 2 counts as English, the opposite of what the captions do with it: the weekday
  // is Chinese for 0 only. The Chinese ending also has no blank before the dashes.
  struct Case {
    int language;
    const char* ending;
  } cases[] = {{0, "   星期三---"}, {1, "   Wed ---"}, {2, "   Wed ---"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ShowConsole("[config]\nlanguage=" + std::to_string(c.language) + "\n");
    RunFor(1000);
    const std::string text = Panel(2);
    // Guards the subtraction below. With a text shorter than the ending the unsigned difference
    // would wrap round, and substr would throw instead of reporting a failed check.
    ASSERT_GE(text.size(), std::string(c.ending).size());
    EXPECT_EQ(text.substr(text.size() - std::string(c.ending).size()), c.ending);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // beginning of the text. Month and day have no leading zeros. The time of day in between
    // depends on the zone and is not compared.
    EXPECT_EQ(text.rfind("2026/1/7 ", 0), 0u) << text;
    FinalizeForms();
    InitializeForms();
  }
}

TEST_F(HybridConsoleTest, TheStoredSkinIsAppliedAndClosingStoresTheChoiceAndEndsTheProgram) {
  ShowConsole("[SkinName]\nSkin=1\n");
  EXPECT_EQ(Form33->cbbSkin->Text(), "Blue");
  EXPECT_EQ(Form33->dxskncntrlrSkin->SkinName(), "Blue");
  SaveWindowShot(Form33, "consoles/hybrid-console-blue.png");
  Connect();
  EXPECT_FALSE(peers[0].HungUp());
  // Choosing an item repaints with that skin at once, but the file gets the number only when the
  // console closes.
  Form33->cbbSkin->SetItemIndex(2);
  EXPECT_EQ(Form33->dxskncntrlrSkin->SkinName(), Form33->cbbSkin->Text());
  Form33->Close();
  Pump();
  // Closing this one window has to hang up the serial line, release the settings file, store the
  // skin and end the program. Each of these has its own check.
  EXPECT_TRUE(peers[0].HungUp());
  EXPECT_EQ(Form1->Comm1->PortHandle(), nullptr);
  EXPECT_EQ(Form33->ConfigFileHybrid, nullptr);
  EXPECT_TRUE(Terminated());
  EXPECT_NE(ReadConfigText().find("Skin=2"), std::string::npos) << ReadConfigText();

  // A typed name that is no item stores -1, which chooses nothing at the next start.
  Restart();
  // ShowConsole writes its argument to the file before the start. Handing it the file's current
  // text carries the stored skin over, where the default argument would put an empty text in its
  // place.
  ShowConsole(ReadConfigText());
  EXPECT_EQ(Form33->cbbSkin->ItemIndex(), 2);
  // A text that matches no item leaves the box without a selected index, and that is the -1 which
  // closing stores. The start after it falls back to the same skin as a fresh file.
  Form33->cbbSkin->SetText("NoSuchSkin");
  Form33->Close();
  Pump();
  EXPECT_NE(ReadConfigText().find("Skin=-1"), std::string::npos);
  Restart();
  ShowConsole(ReadConfigText());
  EXPECT_EQ(Form33->cbbSkin->ItemIndex(), -1);
  EXPECT_EQ(Form33->dxskncntrlrSkin->SkinName(), "Foggy");
}

TEST_F(HybridConsoleTest, WithoutASkinListCreationGoesOnAndTheStoredChoiceSurvives) {
  // SetUp has already copied the skin list into the folder, so it has to go before the windows are
  // created.
  fs::remove(folder + "/AllSkins.skinres");
  ShowConsole("[SkinName]\nSkin=3\n");
  EXPECT_TRUE(Items(Form33->cbbSkin).empty());
  EXPECT_EQ(Form33->AdminPasswordHybrid, "5807");  // creation went on
  EXPECT_EQ(Form33->stringgrid1->RowCount(), 4);
  Form33->Close();
  Pump();
  // An empty list has no selected item, yet closing must not write -1 over the stored 3. Once the
  // list is back, the earlier choice applies again.
  EXPECT_NE(ReadConfigText().find("Skin=3"), std::string::npos);
}

// ---- The cell model -------------------------------------------------------------------------------

TEST_F(HybridConsoleTest, CellModelLoadsTheWallOnly) {
  // File keys count from one, row first, so "2,3" lands at [1][2] in memory, and loading puts
  // brackets round the address. The wall is 15 by 15: the entry for 15,15 is read, while the one
  // for 16,16 lies outside and must be left alone.
  ShowConsole(
      "[config]\nlanguage=1\nrow=15\ncol=15\n[hybridGeneral]\nsignalSource_row=3\nsignalSource_col=2\n"
      "[cellAddress]\n2,3=2 , 3\n15,15=local\n16,16=1 , 1\n[cellSignal]\n2,3=SDI\n[cellName]\n1,1,HDMI=Desk\n");
  const auto& addresses = *Form33->CellAddresses;
  EXPECT_EQ(addresses[1][2], "( 2 , 3 )");
  EXPECT_EQ(addresses[14][14], "local");
  EXPECT_EQ(addresses[15][15], "");
  EXPECT_EQ(Form33->CellSignals->at(1)[2], "SDI");
  // A name key ends in a signal type, so each cell can hold one name per type. Only the HDMI name
  // is stored here; the VGA one at index 1 keeps the name of the type itself.
  EXPECT_EQ(Form33->CellNames->at(0)[0][3], "Desk");
  EXPECT_EQ(Form33->CellNames->at(0)[0][1], "VGA");
  EXPECT_EQ(Form33->SignalSourceRow, 3);
  EXPECT_EQ(Form33->SignalSourceCol, 2);
  EXPECT_FALSE(Form33->IsSignalSelected);
}

TEST_F(HybridConsoleTest, SignalSelectAndApartMode) {
  ShowConsole("[config]\nlanguage=1\nrow=3\ncol=4\n[cellAddress]\n1,1=1 , 1\n");
  Connect();
  // Empties the peer of anything sent so far, so that the twelve bytes received later begin with
  // the first frame of the apart mode.
  peers[0].Drain(30);
  // The four numbers are left, top, right and bottom. The source is the bottom right corner of the
  // selection, row 3 and column 4, and not the cell at 2,2 where it begins.
  Form33->stringgrid1->SetSelection({2, 2, 4, 3});
  Form33->N6->Click();
  EXPECT_EQ(Form33->SignalSourceRow, 3);
  EXPECT_EQ(Form33->SignalSourceCol, 4);
  EXPECT_TRUE(Form33->IsSignalSelected);
  const std::string text = ReadConfigText();
  EXPECT_NE(text.find("signalSource_row=3"), std::string::npos);
  EXPECT_NE(text.find("signalSource_col=4"), std::string::npos);
  EXPECT_NE(text.find("isSignalSelected=1"), std::string::npos);

  // The local signal of the grid's own selection, in memory and in the file at once.
  Form33->cellSignalChange("DVI");
  // Row 3, column 4 is [2][3] in memory and "3,4" in the file. Cell 1,1 lies outside the selection
  // and must keep HDMI.
  EXPECT_EQ(Form33->CellSignals->at(2)[3], "DVI");
  EXPECT_EQ(Form33->CellSignals->at(0)[0], "HDMI");
  EXPECT_NE(ReadConfigText().find("3,4=DVI"), std::string::npos);

  Drag(1, 1, 2, 2);
  const std::uint64_t before = clock->NowMs();
  Form33->ApartMode1->Click();
  EXPECT_EQ(clock->NowMs() - before, 20u + 200u + 20u);  // each frame's own pause, and the wait
  // Two frames go to the same range, 1,1 to 2,2: command 0x8E with value 1, then command 0x88 with
  // value 0. The 200 ms wait lies between the two 20 ms pauses, 240 ms in all.
  EXPECT_EQ(peers[0].Receive(12), Bytes({0xC6, 0x11, 0x22, 0x8E, 0x01, 0xBB, 0xC6, 0x11, 0x22, 0x88, 0x00, 0xBB}));
  EXPECT_FALSE(Form33->IsSignalSelected);
  // The Chinese word until the next show, whatever the language; the file says "local".
  EXPECT_EQ(Form33->CellAddresses->at(0)[0], "本地");
  // The address stored for cell 1,1 at the start must be gone from the file as well, or the next
  // show would bring it back.
  EXPECT_EQ(ReadConfigText().find("1 , 1"), std::string::npos);
  ShowAgain();
  EXPECT_EQ(Form33->CellAddresses->at(0)[0], "local");
}

TEST_F(HybridConsoleTest, DrawnCellsShowTheirThreeLines) {
  ShowConsole(
      "[config]\nlanguage=1\nrow=3\ncol=3\n[hybridGeneral]\nisSignalSelected=1\nsignalSource_row=1\n"
      "signalSource_col=1\n[stringgrid]\n2,2=clYellow\n3,3=noColour\n[cellAddress]\n2,3=1 , 1\n");
  TStringGrid* grid = Form33->stringgrid1;
  // Moves the selection to the corner so that the cells measured below, 2,2 and 1,1, are drawn in
  // their own colours and not in the selection's.
  grid->SetSelection({3, 3, 3, 3});
  // One look at the grid: taking it again for each pixel copies the whole window each time.
  const std::vector<std::uint32_t> shown = WindowPixels(grid);
  auto pixel = [&](int x, int y) { return shown.at(static_cast<std::size_t>(y) * grid->Width() + x); };
  // Top and bottom are distances from the cell's upper edge, and the cell's lower edge cuts the
  // range off when the cell is shorter. Only exact matches count, so blended edge pixels of a
  // letter do not.
  auto count = [&](int column, int row, std::uint32_t colour, int top, int bottom) {
    const RECT r = grid->CellRect(column, row);
    int n = 0;
    for (int y = r.top + top; y < r.top + bottom && y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += pixel(x, y) == colour;
    return n;
  };
  const std::uint32_t black = 0x000000;
  // The named colour fills its cell; a text that names no colour paints the default, silently.
  EXPECT_GT(count(2, 2, 0xFFFF00, 0, 4), 0);
  EXPECT_TRUE(Boxes().empty());
  // The bold source mark is wider than the regular text would be.
  EXPECT_GT(count(1, 1, black, 5, 19), 0);
  SaveWindowShot(Form33, "consoles/hybrid-cells-en.png");
}

// Every line of every kind of cell reads on it: on the default and a named colour, and on the
// grid's selection colour of an exactly selected cell. Black stays dark, red red and blue blue
// wherever the background lets them.
TEST_F(HybridConsoleTest, EveryCellLineReadsOnItsCell) {
  ShowConsole(
      "[config]\nlanguage=1\nrow=3\ncol=3\n[stringgrid]\n2,2=clYellow\n3,2=clNavy\n[cellAddress]\n2,3=1 , 1\n");
  TStringGrid* grid = Form33->stringgrid1;
  grid->SetSelection({3, 3, 3, 3});
  // One look at the grid, read pixel by pixel below.
  const std::vector<std::uint32_t> shown = WindowPixels(grid);
  auto pixel = [&](int x, int y) { return shown.at(static_cast<std::size_t>(y) * grid->Width() + x); };
  ASSERT_FALSE(grid->Focused()) << "the selected cell is to be drawn exactly selected";
  // The usual relative luminance of an sRGB colour: each channel is scaled to 0 to 1, made linear
  // and weighted by how bright the eye sees it. The weights add up to 1, so black gives 0 and
  // white gives 1.
  auto luminance = [](std::uint32_t rgb) {
    auto channel = [](std::uint32_t c) {
      const double v = c / 255.0;
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
  };
  // The ratio does not depend on the order of the two colours. It runs from 1 for equal colours to
  // 1.05 / 0.05 = 21 for black on white.
  auto contrast = [&](std::uint32_t a, std::uint32_t b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  };
  // Column comes first here but row comes first in the file, so the navy cell stored as "3,2" is
  // column 2, row 3.
  struct Cell {
    const char* Name;
    int Column, Row;
  } cells[] = {{"default", 1, 2}, {"yellow", 2, 2}, {"navy", 2, 3}, {"selected", 3, 3}};
  // Pixel ranges from the cell's upper edge, with the bottom row left out. They do not overlap, so
  // the colour found in one belongs to that line alone.
  struct Band {
    const char* Name;
    int Top, Bottom;
  } bands[] = {{"address", 5, 19}, {"signal", 20, 34}, {"name", 35, 50}};
  for (const Cell& cell : cells) {
    const RECT r = grid->CellRect(cell.Column, cell.Row);
    // The background is read one pixel inside the corner, above the first line of text. It is
    // measured because the selected cell has a colour the settings do not name.
    const std::uint32_t back = pixel(r.left + 1, r.top + 1);
    for (const Band& band : bands) {
      SCOPED_TRACE(std::string(cell.Name) + " " + band.Name);
      // The line's own colour is the one of its pixels that stands furthest from the background;
      // the others are its edges blended into it.
      std::uint32_t text = back;
      // The search starts from the background itself, whose contrast is 1, so any other shade
      // replaces it. If the colour is still the background afterwards, nothing was drawn in the
      // band.
      for (int y = r.top + band.Top; y < r.top + band.Bottom && y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
          if (contrast(pixel(x, y), back) > contrast(text, back)) text = pixel(x, y);
      ASSERT_NE(text, back) << "the line is drawn";
      // 4.5 is the minimum that the web accessibility guidelines set for normal text. Pure red on
      // white reaches only about 1.05 / 0.2626 = 4.0, so a red line needs a darker shade on a
      // light cell.
      EXPECT_GE(contrast(text, back), 4.5) << std::hex << text << " on " << back;
      const int red = (text >> 16) & 0xFF, green = (text >> 8) & 0xFF, blue = text & 0xFF;
      if (std::string(band.Name) == "signal") {
        // The shade may change with the background, but the hue may not: red must strictly exceed
        // both other channels. Black or grey text would pass the contrast check and fail here.
        EXPECT_TRUE(red > green && red > blue) << std::hex << text;
      }
      if (std::string(band.Name) == "name") {
        EXPECT_TRUE(blue > red && blue > green) << std::hex << text;
      }
    }
  }
  // The selection still shows: its cell is not painted like the others.
  const RECT selected = grid->CellRect(3, 3), plain = grid->CellRect(1, 2);
  // Both samples are taken at the same inner corner, clear of the text, so the comparison is
  // between the two backgrounds.
  EXPECT_NE(pixel(selected.left + 1, selected.top + 1), pixel(plain.left + 1, plain.top + 1));
  SaveWindowShot(Form33, "consoles/hybrid-cells-readable.png");
}

}  // namespace
