// The grid console's fixed commands as the operator gives them: buttons clicked and popup items
// chosen on the real window, the frames and their times read at the screens' pseudo-terminal,
// every pause on the virtual clock.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "console/CommSettings.h"
#include "console/DebugWindow.h"
#include "console/LoginWindow.h"
#include "console/VersionWindow.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/grid/SplicingSettings.h"
#include "dialogs/AddressTool.h"
#include "dialogs/EdgeBlending.h"
#include "dialogs/IrregularShape.h"
#include "dialogs/PictureParameters.h"
#include "dialogs/PlaybackSettings.h"
#include "dialogs/SubtitleSettings.h"
#include "dialogs/TimingSettings.h"
#include "dialogs/VirtualRemote.h"
#include "platform/classes/Timer.h"
#include "platform/display/Display.h"
#include "platform/net/Tcp.h"
#include "platform/system/Registry.h"
#include "platform/win/Keys.h"
#include "tests/app/AppFixture.h"
#include "tests/console/links/GridConsoleFixture.h"
#include "tests/support/Artifacts.h"
#include "tests/support/ComPorts.h"
#include "tests/support/ScreenFrames.h"

namespace {

using Bytes = testsupport::SerialPeer::Bytes;
using namespace win;
using testsupport::Frame;
using testsupport::Frames;

// Drives the real windows with injected input and compares the bytes that arrive at COM1 with
// expected frames. A test calls ShowConsole first, since the connected link, engineering mode and
// the full-wall selection all come from it; it then acts through ClickOn or ChooseFromPopup and
// reads peers[0]. Elapsed measures the pauses on the virtual clock, and Quiet closes a check by
// showing that nothing follows the expected bytes. Tests that need the unconnected state or a
// second start build the windows themselves.
class CommandsTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    testsupport::ServeAsComPorts(peers, folder);  // COM1..COM3
  }
  void TearDown() override {
    AppTest::TearDown();
    platform::SetSerialDeviceRoots("", "");
  }

  // The console on a 3 × 3 wall, the screens' port open, engineering mode on and the selection
  // (1,1)-(3,3), as the grid's mouse release leaves it.
  void ShowConsole(const std::string& config = "") {
    // Extra text lands under [config] unless it opens a section of its own.
    WriteConfig("[config]\nrow=3\ncol=3\n" + config);
    CreateProgramWindows();
    Pump();
    // With tmr1 off, none of its ticks can run in the pumps that follow and mix with what a test
    // measures.
    Form18->tmr1->SetEnabled(false);
    Form18->ConsoleKind = ckGrid;
    Form1->Show();
    Pump();
    testsupport::StandSettingsWindowsOpen();
    Pump();
    // The port names must be in the boxes before BitBtn1 is pressed, as that click opens the link.
    Form2->ComboBox1->SetText("COM1");
    Form2->ComboBox2->SetText("COM2");
    Form2->ComboBox3->SetText("COM3");
    ClickOn(Form1->BitBtn1);
    // A fatal assertion returns from this helper alone: the test body still runs on, but without
    // engineering mode or the selection set below.
    ASSERT_EQ(Form18->LinkOpen, 1);
    Form18->DebugMode = 1;
    // DebugMode is set directly rather than through a login, so the controls have to be told to
    // follow it.
    Form1->UpdateControlStates();
    Select(1, 1, 3, 3);
  }
  // The selection is kept twice, in the grid and in the form's four fields, and commands differ in
  // which one they read: delayed power-on goes by the grid's. Both are set here so that they agree
  // unless a test parts them on purpose.
  void Select(int left, int top, int right, int bottom) {
    Form1->stringgrid1->SetSelection({left, top, right, bottom});
    Form1->SelectionLeft = left, Form1->SelectionTop = top;
    Form1->SelectionRight = right, Form1->SelectionBottom = bottom;
  }
  // Brings the pages the control sits on to the front.
  void Reveal(TControl* control) {
    // Walks up through all the parents, so a control on a page nested in another page gets both
    // brought forward.
    for (TControl* c = control; c; c = c->Parent())
      if (auto* page = dynamic_cast<TcxTabSheet*>(c)) page->PageControl()->SetActivePage(page);
    Pump();
  }
  // Hits the middle of the control, so one 75 wide and 25 high is clicked at (37, 12). The page
  // must be revealed before that point is worked out and clicked, and the closing Pump lets the
  // click be handled before the caller reads frames.
  void ClickOn(TControl* control, int button = platform::kButtonLeft) {
    Reveal(control);
    const POINT at = control->ClientToScreen(POINT{control->Width() / 2, control->Height() / 2});
    if (button == platform::kButtonLeft) {
      ClickAt(at);
    } else {
      // The button events carry no position, so the pointer has to be moved there first.
      Headless().InjectMouseMove(at.x, at.y);
      Headless().InjectMouseButton(button, true);
      Headless().InjectMouseButton(button, false);
    }
    Pump();
  }
  // Pumps nothing itself, so that a caller can line up a whole walk of keys.
  void Press(unsigned key) {
    Headless().InjectKey(key, true);
    Headless().InjectKey(key, false);
  }
  // Opens the grid's popup with the right button and walks it by keys: `path` is the number of
  // Down presses at each level, a submenu opened with Right between them.
  void ChooseFromPopup(const std::vector<int>& path) {
    TStringGrid* grid = Form1->stringgrid1;
    const TRect cell = grid->CellRect(2, 2);
    const POINT at = grid->ClientToScreen(POINT{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
    Headless().InjectMouseMove(at.x, at.y);
    Headless().InjectMouseButton(platform::kButtonRight, true);
    Headless().InjectMouseButton(platform::kButtonRight, false);
    for (std::size_t level = 0; level < path.size(); ++level) {
      // The top level starts with no row selected, so 1 is its first row; a submenu opened with
      // Right already rests on its first row, so there 0 is the first. {5, 1} becomes five Downs,
      // Right, one Down, Return.
      for (int i = 0; i < path[level]; ++i) Press(VK_DOWN);
      Press(level + 1 < path.size() ? VK_RIGHT : VK_RETURN);
    }
    Pump();
  }
  // Counts virtual milliseconds: pauses the program makes on that clock show up exactly, while the
  // real time the test takes does not count.
  std::uint64_t Elapsed(const std::function<void()>& action) {
    const std::uint64_t before = clock->NowMs();
    action();
    return clock->NowMs() - before;
  }
  // Null when the form has no component of that name or it is not a menu item.
  TMenuItem* ItemNamed(const char* name) { return dynamic_cast<TMenuItem*>(Form1->FindComponent(name)); }
  // Watches COM1 alone; bytes sent to the other two ports would go unnoticed.
  bool Quiet() { return peers[0].Drain(30).empty(); }

  testsupport::SerialPeer peers[3];
};

TEST_F(CommandsTest, EveryOneFrameControlSendsItsCommandToTheSelection) {
  ShowConsole();
  struct Case {
    const char* what;
    std::function<void()> act;
    std::uint8_t command, value;
  };
  // The control is captured by value because the returned action outlives this call's parameter; a
  // reference to it would dangle by the time the row runs.
  auto click = [&](TControl* c) { return [this, c] { ClickOn(c); }; };
  // The items are clicked as the menu's choice does; every row is also chosen on the real menu below.
  auto popup = [&](TMenuItem* item) { return [this, item] { item->Click(); Pump(); }; };
  // TI, two groups and colour depth are pressed while neither radio of their group is ticked, so
  // these rows fix what goes out with no choice made: 0, 1 and 0. A row that ticked one of those
  // radios earlier would change that.
  const Case cases[] = {
      {"still", popup(Form1->nStill), 0x51, 1},
      {"standby", click(Form1->BitBtn6), 0x10, 0},
      {"software version", click(Form1->Button3), 0x5F, 1},
      {"update", click(Form1->Button5), 0xFF, 1},
      {"lock address", click(Form1->btnLock), 0x67, 1},
      {"unlock address", click(Form1->btnRefresh), 0x67, 0},
      {"AMD", click(Form1->cxButton1), 0xFE, 0},
      {"plain graphics", click(Form1->cxButton2), 0xFE, 1},
      {"boot logo splice", click(Form1->cxButton3), 0xEF, 1},
      {"boot logo single", click(Form1->cxButton4), 0xEF, 0},
      {"TI", click(Form1->Button1), 0x5C, 0},
      {"two groups", click(Form1->Button8), 0x5B, 1},
      {"colour depth", click(Form1->btnRTDo), 0x60, 0},
      {"aging on", click(Form1->rbOpenAM), 0xF1, 1},
      {"aging off", click(Form1->rbCloseAM), 0xF1, 0},
      {"logo on", click(Form1->rbOpenLogo), 0x66, 1},
      {"logo off", click(Form1->rbCloseLogo), 0x66, 0},
      {"fan automatic", click(Form1->BitBtn11), 0x56, 0},
      {"save", popup(Form1->N8), 0x53, 1},
      {"no signal black", popup(Form1->N10), 0x5E, 0},
      {"no signal blue", popup(Form1->N11), 0x5D, 1},
      {"aging open", popup(Form1->N19), 0xF1, 1},
      {"aging close", popup(Form1->N20), 0xF1, 0},
      {"positive", popup(Form1->N21), 0xF2, 0},
      {"inverse", popup(Form1->N22), 0xF2, 1},
      {"update item", popup(Form1->N18), 0xFF, 1},
      {"2K splice", popup(ItemNamed("N2K1")), 0xFC, 2},
      {"4K splice", popup(ItemNamed("N4K1")), 0xFC, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One frame costs 20 ms on the virtual clock, so 20 means a single frame and no added pause.
    EXPECT_EQ(Elapsed(c.act), 20u);
    // The first two bytes are the corners of the target area, column in the high half and row in
    // the low half: 0x11 is column 1, row 1, and 0x33 is column 3, row 3.
    EXPECT_EQ(peers[0].Receive(6), Frame(0x11, 0x33, c.command, c.value));
    EXPECT_TRUE(Quiet());
  }
  // Address frames ignore the selection.
  ClickOn(Form1->btnGetAddress);
  EXPECT_EQ(peers[0].Receive(6), Frame(0xFF, 0x22, 0x00, 0x00));
  ClickOn(Form1->BitbShowAddress);
  EXPECT_EQ(peers[0].Receive(6), Frame(0xFF, 0x24, 0x01, 0x01));
  EXPECT_TRUE(Quiet());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CommandsTest, EveryRowOfTheGridsPopupChosenOnTheRealMenu) {
  ShowConsole();
  // Down presses from no selection; the disabled "Image adjustment" row is second and is walked
  // over like any other, as the menu lets the keyboard rest on it.
  struct Case {
    const char* what;
    std::vector<int> path;
    std::uint8_t command, value;
  };
  // Two numbers mean a row with a submenu. {10, 1} goes down to the tenth row, enters its submenu
  // and moves one further to the 4K item, which sends value 1.
  const Case cases[] = {
      {"still", {1}, 0x51, 1},          {"save", {3}, 0x53, 1},
      {"no signal black", {5, 0}, 0x5E, 0}, {"no signal blue", {5, 1}, 0x5D, 1},
      {"aging open", {7, 0}, 0xF1, 1},  {"aging close", {7, 1}, 0xF1, 0},
      {"positive", {8, 0}, 0xF2, 0},    {"inverse", {8, 1}, 0xF2, 1},
      {"update", {9}, 0xFF, 1},         {"2K splice", {10, 0}, 0xFC, 2},
      {"4K splice", {10, 1}, 0xFC, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole walk through the menu is inside the measurement, so 20 also shows that opening and
    // leaving the menu adds no virtual time.
    EXPECT_EQ(Elapsed([&] { ChooseFromPopup(c.path); }), 20u);
    EXPECT_EQ(peers[0].Receive(6), Frame(0x11, 0x33, c.command, c.value));
    EXPECT_TRUE(Quiet());
  }
  // The disabled row closes the menu and sends nothing; the two openers show their windows.
  ChooseFromPopup({2});
  // Form4 is the window N7 opens. ShowConsole sets engineering mode but logs no administrator in.
  EXPECT_FALSE(Form4->Visible());
  ChooseFromPopup({4});
  EXPECT_TRUE(Form11->Visible());
  Form11->Hide();  // it opens over the grid
  ChooseFromPopup({6});
  EXPECT_TRUE(Form16->Visible());
  EXPECT_TRUE(Quiet());
}

TEST_F(CommandsTest, OpenPopupScreenshot) {
  ShowConsole();
  // The picture is taken from inside the menu's own loop, once the menu has painted and the loop
  // waits; then the menu is left with Escape.
  TTimer shot(nullptr);
  shot.SetInterval(1);
  bool taken = false;
  HWND menuWindow = nullptr;
  shot.SetOnTimer([&](TObject*) {
    // Stops itself on the first tick; otherwise further ticks would take the picture again and
    // inject more keys.
    shot.SetEnabled(false);
    int w = 0, h = 0;
    auto pixels = Headless().ComposeScreen(w, h);
    platform::WritePng(testsupport::ArtifactPath("console/grid-console-popup.png"), pixels.data(), w, h, w);
    const TRect cell = Form1->stringgrid1->CellRect(2, 2);
    // Probes a point 20 pixels right of the cell's centre and 5 above its lower edge, where the
    // menu opened at the centre should lie. If the grid itself answers, no menu covers the point,
    // and null is kept so that the check after the menu fails.
    menuWindow = WindowFromPoint(
        Form1->stringgrid1->ClientToScreen(POINT{(cell.Left + cell.Right) / 2 + 20, cell.Bottom - 5}));
    if (menuWindow == Form1->stringgrid1->Handle()) menuWindow = nullptr;
    taken = true;
    // Down first highlights a row, so Escape is shown to leave the menu without choosing it.
    Press(VK_DOWN);
    Press(VK_ESCAPE);
  });
  shot.SetEnabled(true);
  // An empty path opens the menu and presses no key, leaving the timer's Escape to end it. The
  // timer therefore has to be running before this call.
  ChooseFromPopup({});
  EXPECT_TRUE(taken);
  EXPECT_TRUE(Quiet());
  // The closed menu takes no more clicks: the grid under where it stood answers again.
  const TRect cell = Form1->stringgrid1->CellRect(2, 2);
  const POINT inside = Form1->stringgrid1->ClientToScreen(POINT{(cell.Left + cell.Right) / 2 + 20, cell.Bottom - 5});
  EXPECT_NE(menuWindow, nullptr);
  EXPECT_EQ(WindowFromPoint(inside), Form1->stringgrid1->Handle());
}

TEST_F(CommandsTest, PowerOnIsDelayedPerScreenBroadcastOrToTheSelection) {
  ShowConsole();
  Form1->CheckBox1->SetChecked(true);
  Form1->LabeledEdit10->SetText("2");
  Select(1, 1, 2, 1);
  // The form's field now says column 3 while the grid still ends at column 2; a third frame, to
  // 0x31, would show that the wrong one was read.
  Form1->SelectionRight = 3;  // the grid's own selection counts, not the wall selection
  // The delay is in seconds and follows the last screen as well: two screens take 2 × (20 + 2000)
  // = 4040 ms.
  EXPECT_EQ(Elapsed([&] { ClickOn(Form1->BitBtn5); }), 2u * (20u + 2000u));
  EXPECT_EQ(peers[0].Receive(12), Frames({Frame(0x11, 0x11, 0x10, 0x01), Frame(0x21, 0x21, 0x10, 0x01)}));
  // Rows are the outer loop.
  Form1->LabeledEdit10->SetText("0");
  Select(1, 1, 2, 2);
  ClickOn(Form1->BitBtn5);
  EXPECT_EQ(peers[0].Receive(24), Frames({Frame(0x11, 0x11, 0x10, 0x01), Frame(0x21, 0x21, 0x10, 0x01),
                                          Frame(0x12, 0x12, 0x10, 0x01), Frame(0x22, 0x22, 0x10, 0x01)}));
  // A negative delay pauses nothing.
  Form1->LabeledEdit10->SetText("-1");
  EXPECT_EQ(Elapsed([&] { ClickOn(Form1->BitBtn5); }), 4u * 20u);
  // Takes the four frames of 6 bytes off the port so that the next read starts at the next
  // command.
  peers[0].Receive(24);

  // Without the per-screen delay, chk1 decides the target. It starts ticked, so power-on goes to
  // all screens although the selection is still (1,1)-(2,2); once it is cleared, one frame covers
  // the selected area.
  Form1->CheckBox1->SetChecked(false);
  ClickOn(Form1->BitBtn5);
  EXPECT_EQ(peers[0].Receive(6), Frame(0x00, 0xFF, 0x10, 0x01)) << "4K broadcasts";
  Form1->chk1->SetChecked(false);
  Select(1, 1, 3, 3);
  ClickOn(Form1->BitBtn5);
  EXPECT_EQ(peers[0].Receive(6), Frame(0x11, 0x33, 0x10, 0x01));
  EXPECT_TRUE(Quiet());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CommandsTest, ADelayThatIsNoNumberStopsAfterTheFirstScreen) {
  ShowConsole();
  Form1->CheckBox1->SetChecked(true);
  // The delay is converted after a screen's frame has gone out, so the first of the three screens
  // is switched on before the error box ends the run.
  Form1->LabeledEdit10->SetText("x");
  Select(1, 1, 3, 1);
  ClickOn(Form1->BitBtn5);
  EXPECT_EQ(peers[0].Receive(6), Frame(0x11, 0x11, 0x10, 0x01));
  EXPECT_TRUE(Quiet());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("'x' is not a valid integer value"), std::string::npos) << boxes[0];
}

TEST_F(CommandsTest, ManualFanModeSendsModeRunAndStopValues) {
  ShowConsole();
  ClickOn(Form1->rb);
  EXPECT_TRUE(Form1->rb->Checked());
  // Three frames and a 100 ms pause between neighbours, with none after the last: 60 + 200 = 260
  // ms.
  EXPECT_EQ(Elapsed([&] { ClickOn(Form1->BitBtn11); }), 3u * 20u + 2u * 100u);
  // 0xD0 and 0xD7 are 208 and 215, the values the two edit boxes start with.
  EXPECT_EQ(peers[0].Receive(18),
            Frames({Frame(0x11, 0x33, 0x56, 0x03), Frame(0x11, 0x33, 0x57, 0xD0), Frame(0x11, 0x33, 0x58, 0xD7)}));

  // Each mode radio sends its own value; values beyond a byte keep their low bits.
  for (auto [radio, value] : {std::pair{Form1->RadioButton1, 1}, std::pair{Form1->RadioButton2, 2}}) {
    ClickOn(radio);
    ClickOn(Form1->BitBtn11);
    EXPECT_EQ(peers[0].Receive(6), Frame(0x11, 0x33, 0x56, value));
  }
  ClickOn(Form1->rb);
  // 300 is sent as 300 - 256 = 44. The second box is converted only when its turn comes, so the
  // mode and the first value have already left when "abc" raises the error, and the third frame
  // never goes.
  Form1->LabeledEdit1->SetText("300");
  Form1->LabeledEdit2->SetText("abc");
  ClickOn(Form1->BitBtn11);
  EXPECT_EQ(peers[0].Receive(12), Frames({Frame(0x11, 0x33, 0x56, 0x03), Frame(0x11, 0x33, 0x57, 300 & 0xFF)}));
  EXPECT_TRUE(Quiet());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("'abc' is not a valid integer value"), std::string::npos) << boxes[0];
}

TEST_F(CommandsTest, AddressingBySerialNumberSetsRowThenColumn) {
  ShowConsole();
  Reveal(Form1->cxtxtdt1);
  Form1->cxtxtdt1->SetText("1000");
  Form1->edtRow->SetText("2");
  Form1->edtCol->SetText("3");
  EXPECT_EQ(Elapsed([&] { ClickOn(Form1->btnSetAddr); }), 3u * 20u + 2u * 100u);
  // The serial number travels as two bytes, high byte first: 1000 is 0x03E8, sent as 0x03, 0xE8.
  // Row 2 and column 3 follow in frames of their own, with the same two 100 ms pauses as between
  // the fan frames.
  const Bytes expected =
      Frames({Frame(0xFF, 0x23, 0x03, 0xE8), Frame(0xFF, 0x20, 0x02, 0x01), Frame(0xFF, 0x21, 0x03, 0x01)});
  EXPECT_EQ(peers[0].Receive(18), expected);

  // The column is converted last, so a bad one still lets the serial number and the row out: the
  // first 12 of the 18 expected bytes.
  Form1->edtCol->SetText("c");
  ClickOn(Form1->btnSetAddr);
  EXPECT_EQ(peers[0].Receive(12), Bytes(expected.begin(), expected.begin() + 12));
  EXPECT_TRUE(Quiet());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("'c' is not a valid integer value"), std::string::npos) << boxes[0];
}

TEST_F(CommandsTest, OptionGroupsSendTheirChoice) {
  ShowConsole();
  struct Case {
    TcxRadioButton* radio;
    TcxButton* apply;
    std::uint8_t command, value;
  } cases[] = {{Form1->RadioButton5, Form1->Button1, 0x5C, 1}, {Form1->RadioButton4, Form1->Button1, 0x5C, 0},
               {Form1->RadioButton9, Form1->Button8, 0x5B, 0}, {Form1->RadioButton10, Form1->Button8, 0x5B, 1},
               {Form1->rbTBit, Form1->btnRTDo, 0x60, 1},       {Form1->rbRBit, Form1->btnRTDo, 0x60, 0}};
  // These radios send nothing when clicked; a stray frame from one would come ahead of the apply
  // button's frame and fail the comparison.
  for (const Case& c : cases) {
    ClickOn(c.radio);
    ClickOn(c.apply);
    EXPECT_EQ(peers[0].Receive(6), Frame(0x11, 0x33, c.command, c.value)) << c.radio->Name();
  }
  EXPECT_TRUE(Quiet());
}

TEST_F(CommandsTest, AgingRadiosSendOnEveryPressOfAnyButton) {
  ShowConsole();
  ClickOn(Form1->rbOpenAM);
  // The radio is already ticked by now, so a second frame shows that sending does not depend on
  // the tick changing. The right button below must send as well.
  ClickOn(Form1->rbOpenAM);
  ClickOn(Form1->rbOpenAM, platform::kButtonRight);
  const Bytes on = Frame(0x11, 0x33, 0xF1, 0x01);
  EXPECT_EQ(peers[0].Receive(18), Frames({on, on, on}));
  EXPECT_TRUE(Form1->rbOpenAM->Checked());
  EXPECT_TRUE(Quiet());
}

TEST_F(CommandsTest, WithFstRoutingStandbyRoutesButDelayedPowerOnStaysAScreenFrame) {
  ShowConsole();
  Form1->ComboBox4->SetItemIndex(3);  // HDMI
  Form1->CheckBox3->SetChecked(true);
  Form1->ComboBox8->SetItemIndex(0);
  Form1->ShowMatrixMake("FST");
  // The console goes by the make it keeps, not by what its label shows.
  Form1->Label7->SetCaption("");
  Select(1, 1, 3, 3);
  ClickOn(Form1->BitBtn6);
  // Without routing, standby to this selection is Frame(0x11, 0x33, 0x10, 0x00). Here it takes the
  // routed form, with the same two corner bytes, still on the screens' port.
  EXPECT_EQ(peers[0].Receive(6), (Bytes{0xD6, 0x11, 0x33, 0x01, 0x01, 0xD6}));
  Form1->CheckBox1->SetChecked(true);
  Form1->LabeledEdit10->SetText("0");
  Select(1, 1, 1, 1);
  ClickOn(Form1->BitBtn5);
  EXPECT_EQ(peers[0].Receive(6), Frame(0x11, 0x11, 0x10, 0x01));
  EXPECT_TRUE(Quiet());
}

TEST_F(CommandsTest, OpenersShowTheirWindowsModeless) {
  ShowConsole();
  Form18->AdminLoggedIn = 1;
  Form1->UpdateControlStates();
  // Enabled by hand after UpdateControlStates, so that the call above cannot undo it; the subject
  // here is what the buttons open, not when they are available.
  Form1->btnPlayMode->SetEnabled(true);
  Form1->Bitbtn->SetEnabled(true);
  struct Case {
    std::function<void()> act;
    TCustomForm* window;
  };
  const Case cases[] = {
      {[&] { ClickOn(Form1->BitBtn16); }, Form2},       {[&] { ClickOn(Form1->BitBtn17); }, Form15},
      {[&] { ClickOn(Form1->BitBtn3); }, Form7},        {[&] { ClickOn(Form1->BitBtn4); }, Form5},
      {[&] { ClickOn(Form1->btnPlayMode); }, frmPlayMode}, {[&] { ClickOn(Form1->btnBackColor); }, Form36},
      {[&] { ClickOn(Form1->btnTimeSet); }, frmTimingSetting},
      {[&] { ClickOn(Form1->btnSubtitileSetting); }, frmSubtitleSettings},
      {[&] { ClickOn(Form1->Bitbtn); }, Form27},        {[&] { ClickOn(Form1->BitBtn7); }, Form6},
      {[&] { Form1->N7->Click(); }, Form4},           {[&] { Form1->N12->Click(); }, Form11},
      {[&] { Form1->N15->Click(); }, Form16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window->ClassName());
    c.act();
    EXPECT_TRUE(c.window->Visible());
    // A modal window would also hold up the action itself, which could not return until the window
    // was closed.
    EXPECT_FALSE(c.window->FormState().Contains(fsModal));
    // Hidden again so that it does not cover the control the next row clicks.
    c.window->Hide();
    Pump();
  }
  EXPECT_TRUE(Quiet());
}

TEST_F(CommandsTest, AvailabilityFollowsTheLinksAndTheLogins) {
  // ShowConsole is not used because it connects and turns engineering mode on, and the state
  // before both is what is checked first.
  WriteConfig("[config]\nrow=3\ncol=3\n");
  CreateProgramWindows();
  Pump();
  Form18->tmr1->SetEnabled(false);
  Form18->ConsoleKind = ckGrid;
  Form1->Show();
  Pump();
  EXPECT_FALSE(Form1->BitBtn5->Enabled());
  EXPECT_FALSE(Form1->BitBtn6->Enabled());
  EXPECT_FALSE(Form1->BitBtn2->Enabled());
  EXPECT_TRUE(Form1->BitBtn1->Enabled());
  EXPECT_FALSE(Form1->BitBtn18->Enabled());
  EXPECT_FALSE(Form1->N7->Enabled());
  EXPECT_FALSE(Form1->Button4->Enabled());
  EXPECT_FALSE(Form1->btnPlayMode->Enabled());
  EXPECT_FALSE(Form1->Bitbtn->Enabled());
  EXPECT_FALSE(Form1->PageControl1->Visible());
  // Naming the screens' port alone is enough for power-on, standby and disconnect to become
  // available.
  Form2->ComboBox1->SetText("COM1");
  ClickOn(Form1->BitBtn1);
  EXPECT_TRUE(Form1->BitBtn5->Enabled());
  EXPECT_TRUE(Form1->BitBtn6->Enabled());
  EXPECT_TRUE(Form1->BitBtn2->Enabled());
  EXPECT_FALSE(Form1->BitBtn1->Enabled());
  Form18->AdminLoggedIn = 1;
  Form1->UpdateControlStates();
  EXPECT_TRUE(Form1->BitBtn18->Enabled());
  EXPECT_TRUE(Form1->N7->Enabled());
}

TEST_F(CommandsTest, DelayedPowerOnBoxIsStored) {
  ShowConsole();
  ClickOn(Form1->CheckBox1);
  EXPECT_TRUE(Form1->CheckBox1->Checked());
  // Flushes the settings to disk, where the restarted program has to find them. The "?" default
  // below tells a missing key from a stored value.
  Form1->ConfigFile->UpdateFile();
  EXPECT_EQ(Form1->ConfigFile->ReadString("setting", "KJ", "?"), "1");
  // The next start shows the box ticked.
  Restart();
  // The windows are made directly here, since ShowConsole would write the configuration anew
  // before the stored tick could be read back.
  CreateProgramWindows();
  Form18->tmr1->SetEnabled(false);
  Form1->Show();
  Pump();
  EXPECT_TRUE(Form1->CheckBox1->Checked());
}

TEST_F(CommandsTest, ServicePagesAsDesigned) {
  ShowConsole();
  EXPECT_TRUE(Form1->RadioButton3->Checked());
  // These three pairs start with no choice at all, unlike the fan, aging and logo groups, which
  // start with one radio ticked.
  for (TcxRadioButton* r : {Form1->RadioButton4, Form1->RadioButton5, Form1->RadioButton9, Form1->RadioButton10,
                            Form1->rbRBit, Form1->rbTBit})
    EXPECT_FALSE(r->Checked()) << r->Name();
  EXPECT_TRUE(Form1->rbCloseAM->Checked());
  EXPECT_TRUE(Form1->rbCloseLogo->Checked());
  EXPECT_EQ(Form1->LabeledEdit1->Text(), "208");
  EXPECT_EQ(Form1->LabeledEdit2->Text(), "215");
  EXPECT_TRUE(Form1->chk1->Checked());
  EXPECT_FALSE(Form1->tsDigitalPattern->TabVisible());
  EXPECT_EQ(Form1->N7->Hint(), "需管理员权限");
  for (TcxTabSheet* page : {Form1->TabSheet3, Form1->TabSheet4, Form1->TabSheet1, Form1->tsAddrSetting,
                            Form1->cxtbshtAgingModel, Form1->cxtbshtLogo, Form1->cxTabSheet1}) {
    Form1->PageControl1->SetActivePage(page);
    // Lets the newly chosen page be laid out and painted before its picture is saved.
    Pump();
    SaveWindowShot(Form1, "console/grid-console-service-" + page->Name() + ".png");
  }
}

}  // namespace
