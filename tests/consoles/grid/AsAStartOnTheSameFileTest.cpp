// Every settings window of the three consoles, with the settings its controls feed into a console
// changed and read by the console while the window stands open, then left by each of its ways out or
// confirmed. The console must then answer as a fresh start on the same "cfg.ini" would, keeping only
// what the operator did in the console itself: the wall selection, the picks in its lists, the link
// open or closed as he left it, the login. So each row runs twice, once through the window and once
// as a restart on the file the first run left, given the operator's selection, picks and link state;
// both run one fixed probe of the console's commands, and what reaches the wall (a loopback listener
// standing for the network bridge) and what the console shows must be the same.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "console/CommSettings.h"
#include "console/Config.h"
#include "console/Console.h"
#include "console/RunState.h"
#include "console/SceneRename.h"
#include "console/StoredWindow.h"
#include "consoles/grid/ChannelNaming.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/grid/MatrixConfig.h"
#include "consoles/grid/SplicingSettings.h"
#include "consoles/hybrid/HybridConsole.h"
#include "consoles/hybrid/SignalRename.h"
#include "consoles/splicing/SplicingConsole.h"
#include "dialogs/SplicingSettingsDialog.h"
#include "dialogs/SplicingSettingsHybrid.h"
#include "dialogs/SplicingSettingsSplicing.h"
#include "dialogs/SubtitleSettings.h"
#include "dialogs/TimingSettings.h"
#include "platform/classes/Grids.h"
#include "platform/net/Tcp.h"
#include "platform/system/CodePage.h"
#include "platform/system/Registry.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ComPorts.h"
#include "tests/support/SerialPeer.h"

// Named rather than anonymous: in a unity build this file shares its unit with the other tables.
namespace samefilestart {

// What the operator did in the console itself, which a fresh start is given again: his picks in the
// signal-type, input and scene lists and his ticks of the linkage box, in their order, and the link
// as he left it.
struct TOperator {
  std::vector<std::function<void(TConsole*)>> Done;
  bool LinkOpen = true;
};

// A way out of a window, or its confirmation.
struct TWayOut {
  const char* Name;
  std::function<void(TCustomForm*)> Leave;
  bool Confirms = false;
};

// One change in one window: the consoles that open it, the operator's picks before he opens it, how
// he opens it, what he changes in it together with what he does in the console while it stands open,
// and its ways out. `AlsoCheck` looks at what the comparison cannot see (where a setting is stored);
// a confirm that resizes the wall leaves the splicing console's grid as it is until its next loading.
struct TSettingsChange {
  const char* Name;
  std::vector<TConsoleKind> Consoles;
  std::function<void(TConsole*)> Before;
  std::function<TCustomForm*(TConsole*)> Open;
  std::function<void(TConsole*, TCustomForm*)> Change;
  std::vector<TWayOut> WaysOut;
  std::function<void(bool Confirmed)> AlsoCheck = {};
  bool ConfirmLeavesSplicingGrid = false;
  // The row's file, from the table's (none: as it stands).
  std::function<std::string(std::string)> File = {};
};

struct TRow {
  const TSettingsChange* Change;
  TConsoleKind Console;
  const TWayOut* Way;
};

const char* ConsoleName(TConsoleKind kind) {
  return kind == ckHybrid ? "Hybrid" : kind == ckSplicing ? "Splicing" : "Grid";
}

std::string RowName(const TRow& row) {
  return std::string(ConsoleName(row.Console)) + row.Change->Name + "Then" + row.Way->Name;
}

void PrintTo(const TRow& row, std::ostream* out) { *out << RowName(row); }

// What one run observed: what the console showed, part by part, and the connections the bridges
// held, before and after the probe, and the probe's transcript of bytes and messages.
struct TObserved {
  std::vector<std::pair<std::string, std::string>> Shown;
  std::string Probe;
};

// The program started on a file, a console shown, the bridges listening: what every table here
// runs its rows on.
class ConsoleRun : public apptest::AppTest {
 public:
  static ConsoleRun& Self() { return *static_cast<ConsoleRun*>(current); }
  void PumpNow() { Pump(); }
  void ClickOnScreen(win::POINT at) {
    ClickAt(at);
    Pump();
  }
  void DragOnScreen(win::POINT from, win::POINT to) {
    DragAt(from, to);
    Pump();
  }
  std::uint64_t Now() { return clock->NowMs(); }

  TOperator op;
  // A port nobody listens on, the same for every run of a row.
  std::uint16_t DeadPort() {
    if (!deadPort) {
      platform::TcpListener gone;
      if (gone.Listen()) deadPort = gone.Port();
    }
    return deadPort;
  }
  // The stored bridge, and another one a row connects to from edited settings. The connections each
  // takes are held open, as a bridge holds them.
  platform::TcpListener bridge;
  platform::TcpListener otherBridge;
  std::vector<platform::TcpConnection> wallLinks;
  std::vector<platform::TcpConnection> otherLinks;

  void AcceptLinks() {
    for (platform::TcpConnection link; bridge.Accept(link, 0);) wallLinks.push_back(std::move(link));
    for (platform::TcpConnection link; otherBridge.Accept(link, 0);) otherLinks.push_back(std::move(link));
  }

  // The bytes each bridge received since the last call, in hexadecimal.
  std::string Sent() {
    RunFor(20);
    AcceptLinks();
    const auto drain = [](std::vector<platform::TcpConnection>& links) {
      std::string got;
      char buf[4096];
      for (platform::TcpConnection& link : links)
        for (long n; (n = link.Receive(buf, sizeof buf, 5)) > 0;) got.append(buf, static_cast<std::size_t>(n));
      return Hex(got);
    };
    const std::string wall = drain(wallLinks);
    const std::string other = drain(otherLinks);
    return "wall [" + wall + "]" + (other.empty() ? "" : " other bridge [" + other + "]");
  }

  // The connections each bridge still holds from the program, once Sent has read what is left.
  std::string HeldLinks() {
    const auto held = [](const std::vector<platform::TcpConnection>& links) {
      int open = 0;
      for (const platform::TcpConnection& link : links) open += link.IsOpen() && !link.PeerGone() ? 1 : 0;
      return std::to_string(open);
    };
    return "wall " + held(wallLinks) + ", other bridge " + held(otherLinks);
  }

  static std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
      if (!out.empty()) out += ' ';
      out += digits[b >> 4];
      out += digits[b & 15];
    }
    return out;
  }

 protected:
  void SetUp() override {
    AppTest::SetUp();
    std::filesystem::copy_file(VW_SKIN_LIST, folder + "/AllSkins.skinres");
    ASSERT_TRUE(bridge.Listen());
    ASSERT_TRUE(otherBridge.Listen());
  }
  void TearDown() override {
    AppTest::TearDown();
    if (servedComPorts) platform::SetSerialDeviceRoots("", "");
  }
  // COM1 and COM2 as the operator's machine has them, so that a serial link opened is held rather
  // than refused.
  void ServeComPorts() {
    testsupport::ServeAsComPorts(comPorts, folder);
    servedComPorts = true;
  }

 public:
  // Makes the program's windows on what "cfg.ini" holds and shows the row's console, logged in as
  // the administrator (who alone may open the matrix configuration), with the wall's first screen
  // selected.
  TConsole* StartConsole(TConsoleKind kind);
  // The probe and what the console shows around it. In full, each step's pauses (how far it moved
  // the clock) are part of the probe, and the wall selection, the timers and the open serial ports
  // of what is shown.
  TObserved Observe(TConsole* console, bool withWall, bool full = false);
  // The program started again on `file`, its bridges holding nothing of the run before.
  TConsole* StartAgain(const std::string& file, TConsoleKind kind);

 private:
  std::uint16_t deadPort = 0;
  std::array<testsupport::SerialPeer, 2> comPorts;
  bool servedComPorts = false;
};

class SettingsWindowsLeaveTheConsole : public ConsoleRun, public ::testing::WithParamInterface<TRow> {};

// ---- The operator's hand ----------------------------------------------------------------------------

// A click as the message loop runs it: what the handler throws is shown as an error box.
void Click(TControl* control) {
  try {
    control->Click();
  } catch (const std::exception& error) {
    apptest::AppTest::current->boxes.push_back(std::string("error|") + error.what());
  }
  ConsoleRun::Self().PumpNow();
}

TcxComboBox* SignalPicker(TConsole* console) {
  return console == Form1 ? Form1->ComboBox4 : console == Form33 ? Form33->ComboBox4 : nullptr;
}
TcxComboBox* InputList(TConsole* console) {
  return console == Form1 ? Form1->ComboBox8 : console == Form33 ? Form33->ComboBox8 : nullptr;
}
TcxCheckBox* LinkageBox(TConsole* console) {
  return console == Form1 ? Form1->CheckBox3 : console == Form33 ? Form33->CheckBox3 : nullptr;
}
TcxButton* MatrixConfigButton(TConsole* console) { return console == Form33 ? Form33->BitBtn18 : Form1->BitBtn18; }

TSplicingSettingsDialog* SplicingSettingsOf(TConsole* console) {
  return console == Form33 ? static_cast<TSplicingSettingsDialog*>(Form34)
         : console == Form23 ? static_cast<TSplicingSettingsDialog*>(Form24)
                             : static_cast<TSplicingSettingsDialog*>(Form15);
}

void PickItem(TcxComboBox* list, int index) {
  list->SetItemIndex(index);
  ConsoleRun::Self().PumpNow();
}

// Does in the console what the operator does there, and keeps it for the fresh start.
void InTheConsole(TConsole* console, std::function<void(TConsole*)> act) {
  act(console);
  ConsoleRun::Self().op.Done.push_back(std::move(act));
}

void PickSignal(TConsole* console, const char* type) {
  InTheConsole(console, [type](TConsole* c) {
    TcxComboBox* picker = SignalPicker(c);
    const int index = picker->Properties()->Items()->IndexOf(type);
    ASSERT_GE(index, 0) << type;
    PickItem(picker, index);
  });
}

// Input n, counted from 1.
void PickInput(TConsole* console, int n) {
  InTheConsole(console, [n](TConsole* c) { PickItem(InputList(c), n - 1); });
}

// Scene n, counted from 1.
void PickScene(TConsole* console, int n) {
  InTheConsole(console, [n](TConsole* c) { PickItem(c->ComboBox3, n - 1); });
}

void Disconnect(TConsole* console) {
  ConsoleRun::Self().op.LinkOpen = false;
  Click(console->BitBtn2);
}

void Connect(TConsole* console) {
  ConsoleRun::Self().op.LinkOpen = true;
  Click(console->BitBtn1);
  ConsoleRun::Self().AcceptLinks();
}

// The linkage box unticked and ticked again: it counts the inputs and names the make afresh.
void TickTheLinkageAgain(TConsole* console) {
  InTheConsole(console, [](TConsole* c) {
    LinkageBox(c)->SetChecked(false);
    ConsoleRun::Self().PumpNow();
    LinkageBox(c)->SetChecked(true);
    ConsoleRun::Self().PumpNow();
  });
}

TWayOut ByButton(const char* name, std::function<TControl*()> button, bool confirms = false) {
  return {name, [button](TCustomForm*) { Click(button()); }, confirms};
}
const TWayOut kCloseBox{"CloseBox", [](TCustomForm* shown) {
                          win::PostMessage(shown->Handle(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
                          ConsoleRun::Self().PumpNow();
                        }};
const TWayOut kEscape{"Escape", [](TCustomForm*) {
                        platform::Headless()->InjectKey(win::VK_ESCAPE, true);
                        platform::Headless()->InjectKey(win::VK_ESCAPE, false);
                        ConsoleRun::Self().PumpNow();
                      }};

const std::vector<TConsoleKind> kEveryConsole = {ckGrid, ckSplicing, ckHybrid};
const std::vector<TConsoleKind> kMatrixConsoles = {ckGrid, ckHybrid};

const std::vector<TWayOut> kCommWays = {ByButton("Cancel", [] { return Form2->Button2; }), kCloseBox, kEscape,
                                        ByButton("OK", [] { return Form2->Button1; }, true)};
const std::vector<TWayOut> kMatrixWays = {ByButton("Close", [] { return Form3->Button6; }), kCloseBox,
                                          ByButton("OK", [] { return Form3->Button5; }, true)};
const std::vector<TWayOut> kSpliceWays = {
    ByButton("Close", [] { return SplicingSettingsOf(ConsoleOf(Form18->ConsoleKind))->Button8; }), kCloseBox,
    ByButton("OK", [] { return SplicingSettingsOf(ConsoleOf(Form18->ConsoleKind))->Button7; }, true)};
const std::vector<TWayOut> kRenameWays = {ByButton("Cancel", [] { return Form9->Button2; }), kCloseBox,
                                          ByButton("OK", [] { return Form9->Button1; }, true)};

TCustomForm* OpenMatrixConfig(TConsole* console) {
  Click(MatrixConfigButton(console));
  return Form3;
}

TCustomForm* OpenSplicingSettings(TConsole* console) {
  Click(console->BitBtn17);
  return SplicingSettingsOf(console);
}

TCustomForm* OpenSceneRename(TConsole* console) {
  Click(console->Button2);
  return Form9;
}

// The VGA wiring as "cfg.ini" holds it, key by key, one beyond the wall of Rows x Columns screens.
std::string StoredVgaWiring(int Rows, int Columns) {
  std::unique_ptr<TIniFile> ini = OpenConfigFile();
  std::string keys;
  for (int k = 0; k <= Rows * Columns; ++k)
    keys += IntToStr(k) + "=" + ini->ReadString("VGAmux", IntToStr(k), "(none)") + " ";
  return keys;
}

void SelectScreens(TConsole* console, int left, int top, int right, int bottom);

// VGA wired by hand as stored for the 3 x 3 wall: key k, its screens counted row by row from 0, on
// output k + 11.
std::string WithVgaWiredByHand(std::string text) {
  text += "[VGAmux]\nVGAcustomer mux=1\n";
  for (int k = 0; k < 9; ++k) text += std::to_string(k) + "=" + std::to_string(k + 11) + "\n";
  return text;
}

// The splicing settings opened over a standing window, the wall made 2 x 4 and confirmed.
void ResizeElsewhereTo2x4(TConsole* c) {
  auto* dialog = static_cast<TSplicingSettingsDialog*>(OpenSplicingSettings(c));
  dialog->ComboBox1->SetItemIndex(1);
  dialog->ComboBox2->SetItemIndex(3);
  Click(dialog->Button7);
  EXPECT_FALSE(dialog->Visible()) << "the splicing settings' OK was refused";
}

// ---- The table ----------------------------------------------------------------------------------------

const TSettingsChange kChanges[] = {
    // The serial links chosen and the console's disconnect pressed: it closes what the window shows,
    // while the bridge's connection is the stored link's.
    {"SerialChosenAndDisconnected", kEveryConsole, {},
     [](TConsole* c) -> TCustomForm* { Click(c->BitBtn16); return Form2; },
     [](TConsole* c, TCustomForm*) {
       Form2->rbSerial->SetCheckedValue(true);
       ConsoleRun::Self().PumpNow();
       ASSERT_TRUE(Form2->SerialChosen());
       Disconnect(c);
     },
     kCommWays},
    // The link opened on another bridge from the window, and the stored port typed back.
    {"OtherBridgeConnectedAndPortTypedBack", kEveryConsole, {},
     [](TConsole* c) -> TCustomForm* { Click(c->BitBtn16); return Form2; },
     [](TConsole* c, TCustomForm*) {
       auto& self = ConsoleRun::Self();
       const String stored = Form2->EditPort->Text();
       Form2->EditPort->SetText(IntToStr(self.otherBridge.Port()));
       Disconnect(c);
       Connect(c);
       ASSERT_FALSE(self.otherLinks.empty()) << "the link did not open on the other bridge";
       Form2->EditPort->SetText(stored);
     },
     kCommWays},
    // A make typed while the console shows HDMI with the linkage: the box names the make afresh.
    // "FST" is one of the list's makes, so an OK stores its place; a name over no item, stored as
    // -1, would stay live until the console's next loading.
    {"HdmiMakeTypedAndLinkageTicked", kMatrixConsoles, [](TConsole* c) { PickSignal(c, "HDMI"); }, OpenMatrixConfig,
     [](TConsole* c, TCustomForm*) {
       Form3->ComboBox7->SetText("FST");
       TickTheLinkageAgain(c);
     },
     kMatrixWays},
    // An input count typed while the console shows VGA with the linkage: the box counts afresh.
    {"VgaInputCountTypedAndLinkageTicked", kMatrixConsoles, [](TConsole* c) { PickSignal(c, "VGA"); },
     OpenMatrixConfig,
     [](TConsole* c, TCustomForm*) {
       Form3->lbledtVGAIPort->SetText("4");
       TickTheLinkageAgain(c);
     },
     kMatrixWays},
    // Another VGA make picked, then VGA picked in the console: the picker names the make.
    {"VgaMakePickedAndSignalPicked", kMatrixConsoles, [](TConsole* c) { PickSignal(c, "HDMI"); }, OpenMatrixConfig,
     [](TConsole* c, TCustomForm*) {
       PickItem(Form3->ComboBox4, 3);
       PickSignal(c, "VGA");
     },
     kMatrixWays},
    // The ids, both pauses, the send order and a hand-wired VGA screen, then VGA picked.
    {"NumbersAndWiringTypedAndSignalPicked", kMatrixConsoles, [](TConsole* c) { PickSignal(c, "HDMI"); },
     OpenMatrixConfig,
     [](TConsole* c, TCustomForm*) {
       Form3->LabeledEdit2->SetText("07");
       Form3->LabeledEdit6->SetText("05");
       Form3->LabeledEdit4->SetText("300");
       Form3->LabeledEdit5->SetText("50");
       Form3->RadioGroup1->SetItemIndex(1);
       Form3->CheckBox2->SetChecked(true);
       Form3->StringGrid2->SetCells(0, 0, "5");
       PickSignal(c, "VGA");
     },
     kMatrixWays},
    // The splicing settings show a wall of 2 x 4, unconfirmed, while the matrix configuration's
    // VGA box is ticked (its one-to-one fill takes the wall), a screen wired by hand and confirmed.
    {"ResizedWhileTheWiringIsConfirmed", kMatrixConsoles, {}, OpenSplicingSettings,
     [](TConsole* c, TCustomForm* shown) {
       auto* dialog = static_cast<TSplicingSettingsDialog*>(shown);
       dialog->ComboBox1->SetItemIndex(1);
       dialog->ComboBox2->SetItemIndex(3);
       OpenMatrixConfig(c);
       Form3->CheckBox2->SetChecked(true);
       Form3->StringGrid2->SetCells(1, 1, "7");
       Click(Form3->Button5);
       EXPECT_FALSE(Form3->Visible()) << "the matrix configuration's OK was refused";
     },
     kSpliceWays,
     [](bool) {
       // The cells as the wall stored when the wiring was confirmed lays them out, 3 x 3 (a size
       // confirmed later re-lays no stored wiring): one to one, with the screen of row 1, column 1
       // (from 0) on output 7, and nothing for a fourth column.
       const int rows = 3;
       const int columns = 3;
       std::string expected;
       for (int k = 0; k < rows * columns; ++k)
         expected += IntToStr(k) + "=" + IntToStr(k == columns + 1 ? 7 : k + 1) + " ";
       expected += IntToStr(rows * columns) + "=(none) ";
       EXPECT_EQ(StoredVgaWiring(rows, columns), expected)
           << "[VGAmux] is not laid out for the wall stored when the wiring was confirmed";
     }},
    // The screen of row 2, column 2 selected, and its VGA cell, wired by hand, typed in the matrix
    // configuration, which stands while the splicing settings make the wall 2 x 4. The cell
    // belongs to that screen: confirmed, it is stored under the screen's key in the wall now
    // stored, and every other key keeps its stored output, that of a screen the wall no longer has
    // included.
    {"VgaCellTypedWhileResizedElsewhere", kMatrixConsoles,
     [](TConsole* c) {
       PickSignal(c, "VGA");
       SelectScreens(c, 2, 2, 2, 2);
     },
     OpenMatrixConfig,
     [](TConsole* c, TCustomForm*) {
       Form3->StringGrid2->SetCells(1, 1, "9");
       ResizeElsewhereTo2x4(c);
       ASSERT_TRUE(Form3->Visible()) << "the resize closed the matrix configuration";
     },
     kMatrixWays,
     [](bool confirmed) {
       std::string expected;
       for (int k = 0; k < 9; ++k) expected += IntToStr(k) + "=" + IntToStr(confirmed && k == 5 ? 9 : k + 11) + " ";
       expected += "9=(none) ";
       EXPECT_EQ(StoredVgaWiring(3, 3), expected)
           << "[VGAmux] does not hold the typed cell under its screen's key in the 2 x 4 wall (5), every other key as "
              "stored";
     },
     false, WithVgaWiredByHand},
    // A VGA screen wired by hand, its box ticked, in the matrix configuration, which stands while
    // the splicing settings make the wall 2 x 4: what the operator typed stays in front of him.
    {"VgaWiringTypedWhileResizedElsewhere", kMatrixConsoles, {}, OpenMatrixConfig,
     [](TConsole* c, TCustomForm*) {
       Form3->CheckBox2->SetChecked(true);
       Form3->StringGrid2->SetCells(1, 1, "7");
       ResizeElsewhereTo2x4(c);
       ASSERT_TRUE(Form3->Visible()) << "the resize closed the matrix configuration";
       // Row 2, column 2 stands in the same cell of a grid laid out for either wall.
       EXPECT_TRUE(Form3->CheckBox2->Checked()) << "another window's resize unticked the standing window's box";
       EXPECT_EQ(Form3->StringGrid2->Cells(1, 1), "7") << "another window's resize wiped the standing window's cell";
     },
     {kMatrixWays[0], kMatrixWays[1]}},
    // The wall widened to four columns over cells stored for them, and renamed.
    {"WidenedAndRenamed", kEveryConsole, {}, OpenSplicingSettings,
     [](TConsole*, TCustomForm* shown) {
       auto* dialog = static_cast<TSplicingSettingsDialog*>(shown);
       dialog->Edit1->SetText("大厅");
       dialog->ComboBox2->SetItemIndex(3);
     },
     kSpliceWays, {}, true},
    // Scene 2 renamed while scene 5 is picked in the console.
    {"SceneRenamedWhileAnotherIsPicked", kEveryConsole, [](TConsole* c) { PickScene(c, 2); }, OpenSceneRename,
     [](TConsole* c, TCustomForm*) {
       PickScene(c, 5);
       Form9->Edit1->SetText("Foyer");
     },
     kRenameWays},
    // The rename pressed again for scene 5 while it stands open for scene 2: it renames scene 5.
    {"SceneRenamePressedAgainForAnother", kEveryConsole, [](TConsole* c) { PickScene(c, 2); }, OpenSceneRename,
     [](TConsole* c, TCustomForm*) {
       PickScene(c, 5);
       OpenSceneRename(c);
       EXPECT_EQ(Form9->Edit1->Text(), "Hall") << "pressed again, the rename does not show the scene picked";
       Form9->Edit1->SetText("Foyer");
     },
     kRenameWays,
     [](bool confirmed) {
       if (!confirmed) return;
       std::unique_ptr<TIniFile> ini = OpenConfigFile();
       EXPECT_EQ(ini->ReadString("scene", "scene5", "") + "|" + ini->ReadString("scene", "scene2", ""), "Foyer|Lobby")
           << "the rename pressed again did not rename the scene picked";
     }},
    // Input 1 named while input 5 is picked in the console.
    {"InputNamedWhileAnotherIsPicked", {ckGrid}, [](TConsole* c) { PickInput(c, 1); },
     [](TConsole*) -> TCustomForm* {
       Form1->ComboBox8DblClick(Form1->ComboBox8);
       ConsoleRun::Self().PumpNow();
       return Form37;
     },
     [](TConsole* c, TCustomForm*) {
       PickInput(c, 5);
       Form37->edt1->SetText("CamOne");
     },
     {ByButton("Cancel", [] { return Form37->btn2; }), kCloseBox, ByButton("OK", [] { return Form37->btn1; }, true)}},
    // The selected cell's signal renamed.
    {"CellSignalRenamed", {ckHybrid}, {},
     [](TConsole*) -> TCustomForm* {
       Form33->stringgrid1DblClick(Form33->stringgrid1);
       ConsoleRun::Self().PumpNow();
       return Form35;
     },
     [](TConsole*, TCustomForm*) { Form35->edt1->SetText("演播室二"); },
     {kCloseBox, ByButton("OK", [] { return Form35->Bitbtn; }, true)}},
    // The timed power moved and switched on, every day.
    {"TimedPowerMoved", kEveryConsole, {},
     [](TConsole* c) -> TCustomForm* { Click(c->btnTimeSet); return frmTimingSetting; },
     [](TConsole*, TCustomForm*) {
       frmTimingSetting->lbledtOHours->SetText("9");
       frmTimingSetting->lbledtCMin->SetText("30");
       frmTimingSetting->cbbExecMode->SetItemIndex(1);
       frmTimingSetting->cbFlag->SetChecked(true);
     },
     {ByButton("Close", [] { return frmTimingSetting->btnClose; }), kCloseBox,
      ByButton("OK", [] { return frmTimingSetting->btnOK; }, true)}},
};

std::vector<TRow> Rows() {
  std::vector<TRow> rows;
  for (const TSettingsChange& change : kChanges)
    for (TConsoleKind console : change.Consoles)
      for (const TWayOut& way : change.WaysOut) rows.push_back({&change, console, &way});
  return rows;
}

// ---- The file, the start and the probe ------------------------------------------------------------

// The wall is 3 x 3 on the bridge, with the HDMI matrix linked; the hybrid cell model holds a fourth
// column the wall does not show yet.
std::string ConfigText(int port) {
  std::string text =
      "[config]\n"
      "language=0\n"
      "name=控制中心\n"
      "row=3\n"
      "col=3\n"
      "[setting]\n"
      "com port=0\n"
      "auto open port=1\n"
      "serialCtrl=0\n"
      "IPAddress=127.0.0.1\n"
      "Port=" + std::to_string(port) + "\n"
      "signalindex=3\n"
      "linkage=1\n"
      "videomux=2\n"
      "vgamux=2\n"
      "dvimux=9\n"
      "hdmimux=9\n"
      "video_inport=8\n"
      "vga_inport=8\n"
      "dvi_inport=8\n"
      "hdmi_inport=8\n"
      "comm_send_cfg=0\n"
      "[timesetting]\n"
      "ohour=8\n"
      "omin=0\n"
      "chour=20\n"
      "cmin=0\n"
      "mode=0\n"
      "flag=0\n"
      "[scene]\n"
      "scene2=Lobby\n"
      "scene5=Hall\n"
      "[hybridGeneral]\n"
      "type=2\n"
      "[cellSignal]\n";
  for (int r = 1; r <= 3; ++r) text += std::to_string(r) + ",4=VGA\n";
  text += "[cellName]\n";
  for (int r = 1; r <= 3; ++r) text += std::to_string(r) + ",4,VGA=CamX\n";
  return text;
}

TConsole* ConsoleRun::StartConsole(TConsoleKind kind) {
  CreateProgramWindows();
  Pump();
  // The boot window's fade would open the start-up chooser over the console.
  Form18->tmr1->SetEnabled(false);
  Form18->ConsoleKind = kind;
  TConsole* console = ConsoleOf(kind);
  console->Show();
  Pump();
  AcceptLinks();
  RunState->AdminLoggedIn = 1;
  console->UpdateControlStates();
  // The first screen, clicked.
  TStringGrid* wall = console->stringgrid1;
  const win::RECT cell = wall->CellRect(1, 1);
  ClickOnScreen(wall->ClientToScreen(win::POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}));
  const TGridRect selected = wall->Selection();
  EXPECT_TRUE(selected.Left == 1 && selected.Top == 1 && selected.Right == 1 && selected.Bottom == 1)
      << "the click did not select the first screen";
  EXPECT_EQ(console->SelectionLeft * 16 + console->SelectionTop, 0x11) << "the click did not take the selection";
  return console;
}

TConsole* ConsoleRun::StartAgain(const std::string& file, TConsoleKind kind) {
  Restart();
  wallLinks.clear();
  otherLinks.clear();
  std::ofstream(folder + "/cfg.ini", std::ios::binary) << file;
  return StartConsole(kind);
}

std::string Listed(TcxComboBox* list) {
  TStrings* items = list->Properties()->Items();
  std::string text = std::to_string(items->Count()) + " items:";
  for (int i = 0; i < items->Count(); ++i) text += " " + items->Strings(i);
  return text + " | pick " + std::to_string(list->ItemIndex()) + " '" + list->Text() + "'" +
         (list->Enabled() ? "" : " disabled") + (list->Visible() ? "" : " hidden");
}

std::string WallCells(TStringGrid* wall) {
  std::string text = std::to_string(wall->RowCount() - 1) + " x " + std::to_string(wall->ColCount() - 1) + ":";
  for (int r = 0; r < wall->RowCount(); ++r) {
    text += "\n";
    for (int c = 0; c < wall->ColCount(); ++c) text += wall->Cells(c, r) + "|";
  }
  return text;
}

// The three lines the hybrid console draws in each screen's cell.
std::string HybridCellLines() {
  const TStringGrid* wall = Form33->stringgrid1;
  std::string text;
  for (int r = 1; r < wall->RowCount() && r <= kHybridCellRows; ++r)
    for (int c = 1; c < wall->ColCount() && c <= kHybridCellColumns; ++c) {
      const bool source = Form33->IsSignalSelected && r == Form33->SignalSourceRow && c == Form33->SignalSourceCol;
      const String& signal = (*Form33->CellSignals)[r - 1][c - 1];
      const int k = cfg::CellSignalTypeIndex(signal);
      text += "\n" + std::to_string(r) + "," + std::to_string(c) + ": " +
              (source ? String("---信号源---") : (*Form33->CellAddresses)[r - 1][c - 1]) + " / " + signal + " / " +
              (k >= 0 ? (*Form33->CellNames)[r - 1][c - 1][k] : String("-"));
    }
  return text;
}

// The serial ports the program holds open, by the names it opened them with.
std::string OpenSerialPorts() {
  const TConsole* grid = ConsoleOf(ckGrid);
  std::string text;
  for (const TComm* port : {grid->Comm1, grid->Comm2, grid->Comm3})
    if (port->PortHandle()) text += port->CommName() + " ";
  return text.empty() ? "none" : text;
}

std::vector<std::pair<std::string, std::string>> ShownBy(TConsole* console, bool withWall, bool full = false) {
  std::vector<std::pair<std::string, std::string>> shown;
  shown.emplace_back("wall name", console->Label3->Caption());
  shown.emplace_back("link", RunState->LinkOpen ? "open" : "closed");
  shown.emplace_back("scenes", Listed(console->ComboBox3));
  shown.emplace_back("timed power", std::to_string(console->PowerOnHour) + ":" +
                                        std::to_string(console->PowerOnMinute) + " to " +
                                        std::to_string(console->PowerOffHour) + ":" +
                                        std::to_string(console->PowerOffMinute) + " on " +
                                        std::to_string(console->TimedPowerEnabled) + " repeat " +
                                        std::to_string(console->TimedPowerRepeat));
  if (console == Form1) {
    shown.emplace_back("model label", Form1->Label7->Caption());
    shown.emplace_back("signal types", Listed(Form1->ComboBox4));
    shown.emplace_back("linkage", Form1->CheckBox3->Checked() ? "on" : "off");
    shown.emplace_back("inputs", Listed(Form1->ComboBox8));
    shown.emplace_back("VIDEO2 inputs", Listed(Form1->ComboBox2));
  }
  if (console == Form33) {
    shown.emplace_back("model label", Form33->Label7->Caption());
    shown.emplace_back("signal types", Listed(Form33->ComboBox4));
    shown.emplace_back("linkage", Form33->CheckBox3->Checked() ? "on" : "off");
    shown.emplace_back("inputs", Listed(Form33->ComboBox8));
  }
  if (full) {
    const TGridRect selected = console->stringgrid1->Selection();
    shown.emplace_back("wall selection", std::to_string(selected.Left) + "," + std::to_string(selected.Top) + "-" +
                                             std::to_string(selected.Right) + "," + std::to_string(selected.Bottom) +
                                             " taken " + std::to_string(console->SelectionLeft) + "," +
                                             std::to_string(console->SelectionTop) + "-" +
                                             std::to_string(console->SelectionRight) + "," +
                                             std::to_string(console->SelectionBottom));
    shown.emplace_back("timed power timer", std::string(console->tmrTimingSet->Enabled() ? "on" : "off") + " every " +
                                                std::to_string(console->tmrTimingSet->Interval()) + " ms");
    shown.emplace_back("serial ports open", OpenSerialPorts());
  }
  if (withWall) {
    shown.emplace_back("wall", WallCells(console->stringgrid1));
    if (console == Form33) shown.emplace_back("cell lines", HybridCellLines());
  }
  return shown;
}

// Splice, single display, standby, scene recall, the linked route of a few inputs and power on, as
// far as the console has them and the operator could press them: what each sent and said.
TObserved ConsoleRun::Observe(TConsole* console, bool withWall, bool full) {
  TObserved observed;
  Sent();
  boxes.clear();
  observed.Shown.emplace_back("before the probe: connections the bridges hold", HeldLinks());
  for (auto& part : ShownBy(console, withWall, full))
    observed.Shown.emplace_back("before the probe: " + part.first, part.second);
  const auto step = [&](const std::string& name, const std::function<void()>& act) {
    const std::uint64_t before = Now();
    act();
    // What the step paused, before the wait that collects what it sent.
    if (full) observed.Probe += "(" + std::to_string(Now() - before) + " ms) ";
    observed.Probe += name + ": " + Sent();
    for (const std::string& box : boxes) observed.Probe += " said " + box;
    observed.Probe += "\n";
    boxes.clear();
  };
  const auto press = [&](const std::string& name, TControl* button) {
    step(name, [&] {
      if (button->Enabled())
        Click(button);
      else
        observed.Probe += "(disabled) ";
    });
  };
  press("splice", console->BitBtn8);
  press("single display", console->BitBtn10);
  press("standby", console->BitBtn6);
  press("scene recall", console->BitBtn13);
  if (TcxComboBox* inputs = InputList(console)) {
    for (int n : {1, 5, 7}) {
      step("input " + std::to_string(n), [&] {
        if (inputs->Enabled() && inputs->Visible() && n <= inputs->Properties()->Items()->Count())
          PickItem(inputs, n - 1);
        else
          observed.Probe += "(cannot be picked) ";
      });
      press("splice", console->BitBtn8);
    }
  }
  press("power on", console->BitBtn5);
  Sent();
  observed.Shown.emplace_back("after the probe: connections the bridges hold", HeldLinks());
  for (auto& part : ShownBy(console, withWall, full))
    observed.Shown.emplace_back("after the probe: " + part.first, part.second);
  return observed;
}

TEST_P(SettingsWindowsLeaveTheConsole, AsAStartOnTheSameFileWould) {
  const TRow& row = GetParam();
  const TSettingsChange& change = *row.Change;
  const std::string text = ConfigText(bridge.Port());
  std::ofstream(folder + "/cfg.ini", std::ios::binary) << platform::Utf8ToGbk(change.File ? change.File(text) : text);

  // Through the window.
  TConsole* console = StartConsole(row.Console);
  ASSERT_FALSE(wallLinks.empty()) << "the stored link did not open at the start";
  if (change.Before) change.Before(console);
  TCustomForm* shown = change.Open(console);
  ASSERT_TRUE(shown->Visible());
  change.Change(console, shown);
  row.Way->Leave(shown);
  EXPECT_FALSE(shown->Visible()) << "the way out left the window open";
  if (change.AlsoCheck) change.AlsoCheck(row.Way->Confirms);
  // The fresh start reads the file as the window left it, not as the probe leaves it.
  const std::string left = ReadConfigText();
  // The splicing console takes a confirmed size at its next loading.
  const bool withWall = !(change.ConfirmLeavesSplicingGrid && row.Way->Confirms && row.Console == ckSplicing);
  const TObserved throughTheWindow = Observe(console, withWall);

  // A fresh start on the file it left, given what the operator did in the console.
  Restart();
  wallLinks.clear();
  otherLinks.clear();
  std::ofstream(folder + "/cfg.ini", std::ios::binary) << left;
  console = StartConsole(row.Console);
  for (const auto& act : op.Done) act(console);
  if (!op.LinkOpen && RunState->LinkOpen)
    Click(console->BitBtn2);
  else if (op.LinkOpen && !RunState->LinkOpen)
    Click(console->BitBtn1);
  const TObserved freshStart = Observe(console, withWall);

  EXPECT_EQ(throughTheWindow.Probe, freshStart.Probe) << "what reached the wall (first) differs from a fresh start's";
  ASSERT_EQ(throughTheWindow.Shown.size(), freshStart.Shown.size());
  for (std::size_t i = 0; i < freshStart.Shown.size(); ++i)
    EXPECT_EQ(throughTheWindow.Shown[i].second, freshStart.Shown[i].second)
        << "the console shows " << freshStart.Shown[i].first << " (first) unlike a fresh start";
}

INSTANTIATE_TEST_SUITE_P(SettingsWindows, SettingsWindowsLeaveTheConsole, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TRow>& info) { return RowName(info.param); });

// ---- A window left while another stands open -----------------------------------------------------
// Every settings window's way out, and its confirmation untouched, applies what is stored to the
// console in front, while another settings window may stand open with changes nobody confirmed.
// They must not reach the console by that apply. So each row runs three times: the first window
// changed and left standing, alone, and probed while it stands; the same with another window opened
// and left meanwhile, which must leave the console, the links and the probe as the run alone left
// them, the bytes and messages between that way out and the probe included; then the first window's
// own way out, against a fresh start on the file it left.

// Another settings window, opened and left untouched.
struct TOtherWindow {
  const char* Name;
  std::function<TCustomForm*(TConsole*)> Open;
  TWayOut Way;
};

// The other window's way out (none: the first window's way out alone), then the first window's (none
// where no window stands: the change is the console's own, which a fresh start would not repeat).
struct TOtherThenFirst {
  const TOtherWindow* Other;
  TWayOut First;
};

struct TStandingChange {
  const char* Name;
  std::vector<TConsoleKind> Consoles;
  // The row's file, from the table's (none: as it stands).
  std::function<std::string(std::string)> File;
  std::function<void(TConsole*)> Before;
  // None: no window stands, the change is made in the console.
  std::function<TCustomForm*(TConsole*)> Open;
  std::function<void(TConsole*, TCustomForm*)> Change;
  std::vector<TOtherThenFirst> Pairs;
};

struct TStandingRow {
  const TStandingChange* Change;
  TConsoleKind Console;
  const TOtherThenFirst* Pair;
};

std::string StandingRowName(const TStandingRow& row) {
  return std::string(ConsoleName(row.Console)) + row.Change->Name +
         (row.Pair->Other ? std::string("While") + row.Pair->Other->Name : std::string()) +
         (row.Pair->First.Name ? std::string("Then") + row.Pair->First.Name : std::string());
}

void PrintTo(const TStandingRow& row, std::ostream* out) { *out << StandingRowName(row); }

class AnotherWindowLeftWhileOneStands : public ConsoleRun, public ::testing::WithParamInterface<TStandingRow> {
 protected:
  void SetUp() override {
    ConsoleRun::SetUp();
    ServeComPorts();
  }

 public:
  // What reached the bridges and what was said since the last call, and the connections each bridge
  // has taken in all and still holds.
  std::string LinkEvents() {
    // What is held is told once what was sent has been read: a connection closed shows only then.
    std::string text = Sent();
    text += "; " + HeldLinks() + "; taken: wall " + std::to_string(wallLinks.size()) + ", other bridge " +
            std::to_string(otherLinks.size());
    for (const std::string& box : boxes) text += " said " + box;
    boxes.clear();
    return text;
  }
};

TCustomForm* OpenCommSettings(TConsole* console) {
  Click(console->BitBtn16);
  return Form2;
}

TCustomForm* OpenTimingWindow(TConsole* console) {
  Click(console->btnTimeSet);
  return frmTimingSetting;
}

// Screens from column `left`, row `top` to column `right`, row `bottom`, dragged over as the operator
// does; given again to a smaller wall, the selection is clipped into it.
void SelectScreens(TConsole* console, int left, int top, int right, int bottom) {
  InTheConsole(console, [=](TConsole* c) {
    TStringGrid* wall = c->stringgrid1;
    const auto centre = [wall](int column, int row) {
      const win::RECT cell = wall->CellRect(column, row);
      return wall->ClientToScreen(win::POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    };
    ConsoleRun::Self().DragOnScreen(centre(left, top), centre(std::min(right, wall->ColCount() - 1),
                                                              std::min(bottom, wall->RowCount() - 1)));
  });
}

const TWayOut kNoWayOut{nullptr, {}};

const TOtherWindow kTimingClosed{"TimingClosed", OpenTimingWindow,
                                 ByButton("Close", [] { return frmTimingSetting->btnClose; })};
const TOtherWindow kTimingConfirmed{"TimingConfirmedUntouched", OpenTimingWindow,
                                    ByButton("OK", [] { return frmTimingSetting->btnOK; }, true)};
const TOtherWindow kRenameCancelled{"SceneRenameCancelled", OpenSceneRename,
                                    ByButton("Cancel", [] { return Form9->Button2; })};
const TOtherWindow kRenameConfirmed{"SceneRenameConfirmedUntouched", OpenSceneRename,
                                    ByButton("OK", [] { return Form9->Button1; }, true)};
const TOtherWindow kSubtitlesClosedByTheBox{"SubtitlesClosedByTheBox",
                                            [](TConsole* c) -> TCustomForm* {
                                              Click(c->btnSubtitileSetting);
                                              return frmSubtitleSettings;
                                            },
                                            kCloseBox};
const TOtherWindow kCommSettingsEscaped{"CommSettingsEscaped", OpenCommSettings, kEscape};
const TOtherWindow kChannelNamingConfirmed{"ChannelNamingConfirmedUntouched",
                                           [](TConsole*) -> TCustomForm* {
                                             Form1->ComboBox8DblClick(Form1->ComboBox8);
                                             ConsoleRun::Self().PumpNow();
                                             return Form37;
                                           },
                                           ByButton("OK", [] { return Form37->btn1; }, true)};

const TStandingChange kStandingChanges[] = {
    // The bridge's port typed to another bridge's, no connect pressed.
    {"PortTypedToAnotherBridge", {ckGrid}, {}, [](TConsole* c) { PickScene(c, 2); }, OpenCommSettings,
     [](TConsole*, TCustomForm*) { Form2->EditPort->SetText(IntToStr(ConsoleRun::Self().otherBridge.Port())); },
     {{&kTimingClosed, kCommWays[0]},
      {&kRenameConfirmed, kCommWays[3]},
      {&kSubtitlesClosedByTheBox, kCommWays[1]},
      {&kChannelNamingConfirmed, kCommWays[2]}}},
    // The bridge's port typed to one nobody listens on.
    {"PortTypedToNoBridge", {ckGrid}, {}, {}, OpenCommSettings,
     [](TConsole*, TCustomForm*) { Form2->EditPort->SetText(IntToStr(ConsoleRun::Self().DeadPort())); },
     {{&kTimingClosed, kCommWays[0]}}},
    // The serial links ticked, nothing else, with the screens' port one the machine has.
    {"SerialTicked", {ckGrid},
     [](std::string text) { return text.replace(text.find("com port=0"), 10, "com port=1"); },
     [](TConsole* c) { PickScene(c, 2); }, OpenCommSettings,
     [](TConsole*, TCustomForm*) {
       Form2->rbSerial->SetCheckedValue(true);
       ConsoleRun::Self().PumpNow();
     },
     {{&kTimingConfirmed, kCommWays[0]}, {&kRenameCancelled, kCommWays[3]}}},
    // The serial links ticked, the screens' port moved, and the TCP link ticked again: what the
    // link is open on stays as stored.
    {"ScreenPortMovedUnderTheTcpLink", {ckGrid}, {}, {}, OpenCommSettings,
     [](TConsole*, TCustomForm*) {
       Form2->rbSerial->SetCheckedValue(true);
       ConsoleRun::Self().PumpNow();
       Form2->ComboBox1->SetText("COM5");
       Form2->rbRemote->SetCheckedValue(true);
       ConsoleRun::Self().PumpNow();
     },
     {{&kTimingClosed, kCommWays[3]}, {nullptr, kCommWays[3]}}},
    // Another bridge's port typed and connect pressed in the window: the link is open on the typed
    // settings, and stays there while the window stands.
    {"OtherBridgeConnected", kEveryConsole, {}, {}, OpenCommSettings,
     [](TConsole* c, TCustomForm*) {
       auto& self = ConsoleRun::Self();
       Form2->EditPort->SetText(IntToStr(self.otherBridge.Port()));
       Disconnect(c);
       Connect(c);
       ASSERT_FALSE(self.otherLinks.empty()) << "the link did not open on the other bridge";
     },
     {{&kTimingClosed, kNoWayOut}, {&kRenameConfirmed, kNoWayOut}}},
    // Another bridge's address typed, no connect pressed, and the stored bridge drops the link: the
    // loss is told under the bridge the link was open on.
    {"AddressTypedAndTheBridgeLost", kEveryConsole, {}, {}, OpenCommSettings,
     [](TConsole* c, TCustomForm*) {
       auto& self = ConsoleRun::Self();
       Form2->EditIP->SetText("10.9.9.9");
       Form2->EditPort->SetText("1");
       self.AcceptLinks();
       ASSERT_FALSE(self.wallLinks.empty());
       self.wallLinks.clear();
       // The link as the loss left it, which the fresh start is given as the operator's.
       self.op.LinkOpen = false;
       EXPECT_EQ(self.BoxesWithin(2000), std::vector<std::string>{"连接失败"});
       EXPECT_EQ(std::string(c->StatusBar1->Panels()->PanelAt(0)->Text()),
                 "无线地址:127.0.0.1:" + std::to_string(self.bridge.Port()) + " 关闭")
           << "the loss is not told under the bridge the link was open on";
     },
     {{&kTimingClosed, kCommWays[0]}, {&kSubtitlesClosedByTheBox, kCommWays[2]}}},
    // VGA counted by the linkage, input 7 picked, HDMI picked since, and an input count of 4 typed.
    // Each type's count is its own, so that a refill of the input list counting what is typed, or
    // the type picked rather than the one the linkage box last counted, shows another count.
    {"VgaInputCountTyped", kMatrixConsoles,
     [](std::string text) {
       const std::pair<std::string, std::string> counts[] = {
           {"video_inport=8", "video_inport=5"}, {"vga_inport=8", "vga_inport=9"},
           {"dvi_inport=8", "dvi_inport=7"}, {"hdmi_inport=8", "hdmi_inport=6"}};
       for (const auto& [stored, distinct] : counts) text.replace(text.find(stored), stored.size(), distinct);
       return text;
     },
     [](TConsole* c) {
       PickSignal(c, "VGA");
       TickTheLinkageAgain(c);
       PickInput(c, 7);
       PickSignal(c, "HDMI");
     },
     OpenMatrixConfig,
     [](TConsole*, TCustomForm*) {
       Form3->lbledtVGAIPort->SetText("4");
       ConsoleRun::Self().PumpNow();
     },
     {{&kTimingClosed, kMatrixWays[0]}, {&kCommSettingsEscaped, kMatrixWays[1]}}},
    // The language button of a Chinese console whose scenes have no stored names: the console
    // speaks Chinese until the next start.
    {"LanguageChosenOverUnnamedScenes", {ckGrid},
     [](std::string text) {
       const std::size_t at = text.find("[scene]\n");
       const std::size_t end = text.find("[", at + 1);
       return text.erase(at, end - at);
     },
     [](TConsole* c) { PickScene(c, 3); }, {}, [](TConsole* c, TCustomForm*) { Click(c->BitbtnENCH); },
     {{&kTimingClosed, kNoWayOut}}},
    // Screens 2,2 to 3,3 selected and the wall made 2 x 2.
    {"ShrunkUnderTheSelection", kMatrixConsoles, {}, [](TConsole* c) { SelectScreens(c, 2, 2, 3, 3); },
     OpenSplicingSettings,
     [](TConsole*, TCustomForm* shown) {
       auto* dialog = static_cast<TSplicingSettingsDialog*>(shown);
       dialog->ComboBox1->SetItemIndex(1);
       dialog->ComboBox2->SetItemIndex(1);
     },
     {{&kTimingClosed, kSpliceWays[2]}}},
};

std::vector<TStandingRow> StandingRows() {
  std::vector<TStandingRow> rows;
  for (const TStandingChange& change : kStandingChanges)
    for (TConsoleKind console : change.Consoles)
      for (const TOtherThenFirst& pair : change.Pairs) rows.push_back({&change, console, &pair});
  return rows;
}

// What a link open on the stored settings depends on: the TCP link's address and port, the serial
// links' ports and own-port flags.
std::string StoredLink() {
  std::unique_ptr<TIniFile> ini = OpenConfigFile();
  const auto key = [&ini](const char* ident) { return std::string(ident) + "=" + ini->ReadString("setting", ident, "-"); };
  if (!ReadConfig(*ini, cfg::setting::SerialCtrl)) return "TCP " + key("IPAddress") + " " + key("Port");
  return "serial " + key("com port") + " " + key("com port A") + " " + key("com port B") + " " +
         key("auto open port A") + " " + key("auto open port B");
}

void ExpectTheSame(const TObserved& observed, const TObserved& expected, const char* whose) {
  EXPECT_EQ(observed.Probe, expected.Probe) << "what reached the wall (first) differs from " << whose;
  ASSERT_EQ(observed.Shown.size(), expected.Shown.size());
  for (std::size_t i = 0; i < expected.Shown.size(); ++i)
    EXPECT_EQ(observed.Shown[i].second, expected.Shown[i].second)
        << "the console shows " << expected.Shown[i].first << " (first) unlike " << whose;
}

TEST_P(AnotherWindowLeftWhileOneStands, AsAStartOnTheSameFileWouldWhileAnotherIsLeft) {
  const TStandingRow& row = GetParam();
  const TStandingChange& change = *row.Change;
  const TOtherWindow* other = row.Pair->Other;
  const std::string text = ConfigText(bridge.Port());
  const std::string file = platform::Utf8ToGbk(change.File ? change.File(text) : text);

  // Started, changed, and the first window left standing; the events the change made.
  TCustomForm* shown = nullptr;
  const auto standing = [&](TConsole* console) {
    if (change.Before) change.Before(console);
    if (change.Open) {
      shown = change.Open(console);
      ASSERT_TRUE(shown->Visible());
    }
    change.Change(console, shown);
  };

  // Alone.
  TConsole* console = StartAgain(file, row.Console);
  ASSERT_FALSE(wallLinks.empty()) << "the stored link did not open at the start";
  standing(console);
  std::string alone = LinkEvents();
  alone += " | then " + LinkEvents();
  const TObserved aloneProbed = Observe(console, true, true);

  // With the other window opened and left while the first stands.
  op = TOperator{};
  console = StartAgain(file, row.Console);
  standing(console);
  const std::string changed = LinkEvents();
  if (other) {
    TCustomForm* second = other->Open(console);
    ASSERT_TRUE(second->Visible()) << "the other window did not open";
    other->Way.Leave(second);
    EXPECT_FALSE(second->Visible()) << "the way out left the other window open";
    if (shown) {
      EXPECT_TRUE(shown->Visible()) << "the other window's way out closed the first";
    }
  }
  const std::string afterTheOther = changed + " | then " + LinkEvents();
  const TObserved probed = Observe(console, true, true);
  EXPECT_EQ(afterTheOther, alone)
      << "what reached the bridges, the connections and what was said after the other window's way out (first) "
         "differ from the same run without it";
  ExpectTheSame(probed, aloneProbed, "the same run without the other window, probed while the first stands");

  if (!row.Pair->First.Name) return;
  // The probe the operator made while the window stood (its picks, the splices the wall shows) is
  // his doing in the console, which the fresh start is given again.
  op.Done.push_back([](TConsole* c) { ConsoleRun::Self().Observe(c, true); });
  // The first window's way out: the link is opened again only where it is open on stored settings
  // that way out changed.
  Sent();
  const bool linkShownOpen = RunState->LinkOpen != 0;
  const std::string linkStored = StoredLink();
  const std::size_t taken = wallLinks.size() + otherLinks.size();
  const std::string held = HeldLinks();
  row.Pair->First.Leave(shown);
  EXPECT_FALSE(shown->Visible()) << "the way out left the window open";
  const std::string sentByTheWayOut = Sent();
  const bool reopened = wallLinks.size() + otherLinks.size() != taken || HeldLinks() != held;
  EXPECT_EQ(reopened, linkShownOpen && StoredLink() != linkStored)
      << "the first window's way out " << (reopened ? "opened the link again" : "left the link") << " with the link "
      << (linkShownOpen ? "open" : "closed") << " on " << linkStored << ", stored now " << StoredLink();
  const std::string left = ReadConfigText();
  const TObserved throughTheWindows = Observe(console, true, true);

  // A fresh start on the file it left, given what the operator did in the console.
  console = StartAgain(left, row.Console);
  EXPECT_EQ(sentByTheWayOut, Sent()) << "the first window's way out sent (first) what a fresh start does not";
  for (const auto& act : op.Done) act(console);
  if (!op.LinkOpen && RunState->LinkOpen)
    Click(console->BitBtn2);
  else if (op.LinkOpen && !RunState->LinkOpen)
    Click(console->BitBtn1);
  const TObserved freshStart = Observe(console, true, true);
  ExpectTheSame(throughTheWindows, freshStart, "a fresh start's");
}

INSTANTIATE_TEST_SUITE_P(SettingsWindows, AnotherWindowLeftWhileOneStands, ::testing::ValuesIn(StandingRows()),
                         [](const ::testing::TestParamInfo<TStandingRow>& info) {
                           return StandingRowName(info.param);
                         });

// ---- An untouched window over values its controls show otherwise ----------------------------------
// A window's showing loads what is stored into its controls as they show it, which may differ from
// how the console's loading reads the same key (an empty pause the window shows as 100, a padded
// number, a make beyond the list). Shown and left untouched, the window must leave the console
// sending what a fresh start on the same file sends.

struct TShownOtherwise {
  const char* Name;
  std::function<TCustomForm*(TConsole*)> Open;
  TWayOut Way;
};

// The windows whose controls the console's senders read.
const TShownOtherwise kShownOtherwise[] = {
    {"MatrixConfiguration", OpenMatrixConfig, kMatrixWays[0]},
};

void PrintTo(const TShownOtherwise* window, std::ostream* out) { *out << window->Name; }

class AnUntouchedWindowOverValuesShownOtherwise : public ConsoleRun,
                                                  public ::testing::WithParamInterface<const TShownOtherwise*> {
 protected:
  void SetUp() override {
    ConsoleRun::SetUp();
    ServeComPorts();
  }
};

std::string Lowered(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// The file with `ident` of `section` holding `value`, in place of what it held or at the top of the
// section.
std::string WithValue(std::string text, const std::string& section, const std::string& ident,
                      const std::string& value) {
  const std::string lower = Lowered(text);
  const std::string header = "[" + Lowered(section) + "]\n";
  std::size_t at = lower.find(header);
  if (at == std::string::npos) return text + header + ident + "=" + value + "\n";
  at += header.size();
  const std::size_t end = std::min(lower.find("\n[", at) == std::string::npos ? text.size() : lower.find("\n[", at) + 1,
                                   text.size());
  for (std::size_t line = at; line < end;) {
    const std::size_t next = lower.find('\n', line) + 1;
    if (lower.compare(line, ident.size() + 1, Lowered(ident) + "=") == 0)
      return text.replace(line, next - line, ident + "=" + value + "\n");
    line = next;
  }
  return text.insert(at, ident + "=" + value + "\n");
}

// What the controls show otherwise than the key holds: an empty text (an empty pause), a number in
// hexadecimal beyond every list, a flag that is no number.
const char* ShownOtherwise(TConfigForm form) {
  switch (form) {
    case cfString: return "";
    case cfInteger: return "0x63";
    case cfBoolean: return "yes";
  }
  return "";
}

// The signal type whose linked route reads the key, HDMI for the keys every type reads.
const char* SignalReading(const std::string& ident) {
  for (const char* type : {"VIDEO", "VGA", "DVI", "HDMI", "SDI"})
    if (Lowered(ident).rfind(Lowered(type), 0) == 0) return type;
  return "HDMI";
}

TEST_P(AnUntouchedWindowOverValuesShownOtherwise, AsAStartOnTheSameFileWouldOnceShown) {
  const TShownOtherwise& window = *GetParam();
  const std::string text = ConfigText(bridge.Port());
  std::ofstream(folder + "/cfg.ini", std::ios::binary) << platform::Utf8ToGbk(text);
  TConsole* console = StartConsole(ckGrid);
  TCustomForm* form = window.Open(console);
  struct TKey {
    std::string Section, Ident;
    TConfigForm Form;
  };
  std::vector<TKey> keys;
  std::string padded = text;
  for (const TStoredWindow::TDeclared& setting : TStoredWindow::Of(form)->Declared()) {
    keys.push_back({setting.Section, setting.Ident, setting.Form});
    const String stored = OpenConfigFile()->ReadString(setting.Section, setting.Ident, "");
    if (setting.Form == cfString && !stored.empty())
      padded = WithValue(padded, setting.Section, setting.Ident, "  " + stored + "  ");
  }
  window.Way.Leave(form);
  ASSERT_FALSE(keys.empty()) << window.Name << " declares no setting";

  // Each key alone, so that a value the probe stops at does not hide what the next key would send;
  // then every text at once, padded with blanks.
  struct TFile {
    std::string Name, Text;
    const char* Signal;
  };
  std::vector<TFile> files;
  for (const TKey& key : keys)
    files.push_back({key.Ident + "=" + ShownOtherwise(key.Form),
                     WithValue(text, key.Section, key.Ident, ShownOtherwise(key.Form)), SignalReading(key.Ident)});
  if (padded != text) files.push_back({"every text padded", padded, "HDMI"});

  for (const TFile& file : files) {
    SCOPED_TRACE(file.Name);
    // What the start sent, past what it told: a way out that derives the console again from the
    // file sends nothing a start does not, and does not tell again what the start told of it.
    const std::string started = "wall []";
    const auto start = [&] {
      TConsole* c = StartAgain(platform::Utf8ToGbk(file.Text), ckGrid);
      const int type = SignalPicker(c)->Properties()->Items()->IndexOf(file.Signal);
      if (type >= 0) PickItem(SignalPicker(c), type);
      Sent();
      boxes.clear();
      return c;
    };
    console = start();
    TCustomForm* shown = window.Open(console);
    window.Way.Leave(shown);
    EXPECT_FALSE(shown->Visible()) << "the way out left the window open";
    std::string afterTheWindow = Sent();
    for (const std::string& box : boxes) afterTheWindow += " said " + box;
    const TObserved throughTheWindow = Observe(console, true, true);

    console = start();
    const TObserved freshStart = Observe(console, true, true);
    EXPECT_EQ(afterTheWindow, started)
        << "the untouched window's way out sent what a fresh start does not, or told again what the start told (first)";
    ExpectTheSame(throughTheWindow, freshStart, "a fresh start's");
  }
}

INSTANTIATE_TEST_SUITE_P(SettingsWindows, AnUntouchedWindowOverValuesShownOtherwise,
                         ::testing::Values(&kShownOtherwise[0]),
                         [](const ::testing::TestParamInfo<const TShownOtherwise*>& info) {
                           return std::string(info.param->Name);
                         });

// ---- A stored value the loading refuses ------------------------------------------------------------
// A stored value the console's loading cannot take is told at the start, once. Every settings
// window's way out, and its confirmation untouched, derives the console again from the file: a fault
// told already stays silent there, and is told again only when its stored text changed, to another
// bad text or fixed and broken again. A fresh start tells it again.

// A console's linkage over a count it cannot read: the type its linkage box counts at the start
// (VGA picked in the grid console; the hybrid console's first offered type, VIDEO), whose count is
// stored empty, and the matrix configuration's box for that count.
struct TUnreadableCount {
  TConsoleKind Console;
  const char* Ident;
  TLabeledEdit* TForm3Fields::*Box;
  std::function<std::string(std::string)> File;
};

void PrintTo(const TUnreadableCount& count, std::ostream* out) { *out << ConsoleName(count.Console); }

const TUnreadableCount kUnreadableCounts[] = {
    {ckGrid, "vga_inport", &TForm3::lbledtVGAIPort,
     [](std::string text) { return WithValue(text, "setting", "signalindex", "1"); }},
    {ckHybrid, "video_inport", &TForm3::lbledtVideoIPort, {}},
};

class AStoredValuesFault : public ConsoleRun, public ::testing::WithParamInterface<TUnreadableCount> {
 protected:
  void SetUp() override {
    ConsoleRun::SetUp();
    ServeComPorts();
  }
};

// Every window of the tables above, by each of its ways out, its confirmation included.
struct TWindowOfTheTables {
  const char* Name;
  std::vector<TConsoleKind> Consoles;
  std::function<TCustomForm*(TConsole*)> Open;
  std::vector<TWayOut> WaysOut;
};

// (The channel naming is not among them: it names the input picked, and with the count unreadable
// the console's input list holds none.)
const TWindowOfTheTables kWindowsOfTheTables[] = {
    {"CommSettings", kEveryConsole, OpenCommSettings, kCommWays},
    {"MatrixConfig", kMatrixConsoles, OpenMatrixConfig, kMatrixWays},
    {"SplicingSettings", kEveryConsole, OpenSplicingSettings, kSpliceWays},
    {"SceneRename", kEveryConsole, OpenSceneRename, kRenameWays},
    {"CellSignalRename", {ckHybrid},
     [](TConsole*) -> TCustomForm* {
       Form33->stringgrid1DblClick(Form33->stringgrid1);
       ConsoleRun::Self().PumpNow();
       return Form35;
     },
     {kCloseBox, ByButton("OK", [] { return Form35->Bitbtn; }, true)}},
    {"Timing", kEveryConsole, OpenTimingWindow, {kTimingClosed.Way, kCloseBox, kTimingConfirmed.Way}},
    {"Subtitles", kEveryConsole, kSubtitlesClosedByTheBox.Open, {kSubtitlesClosedByTheBox.Way}},
};

TEST_P(AStoredValuesFault, IsToldOnceAndAgainOnlyWhenItsTextChanges) {
  const TUnreadableCount& count = GetParam();
  const std::string text = ConfigText(bridge.Port());
  const std::string file =
      platform::Utf8ToGbk(WithValue(count.File ? count.File(text) : text, "setting", count.Ident, ""));
  const std::vector<std::string> told = {"'' is not a valid integer value."};
  const std::vector<std::string> none;

  TConsole* console = StartAgain(file, count.Console);
  ASSERT_EQ(Boxes(), told) << "the start does not tell the stored count's fault once";
  for (const TWindowOfTheTables& window : kWindowsOfTheTables) {
    if (std::find(window.Consoles.begin(), window.Consoles.end(), count.Console) == window.Consoles.end()) continue;
    for (const TWayOut& way : window.WaysOut) {
      TCustomForm* shown = window.Open(console);
      ASSERT_TRUE(shown->Visible()) << window.Name;
      way.Leave(shown);
      EXPECT_FALSE(shown->Visible()) << window.Name << " left by " << way.Name << " stands open";
      EXPECT_EQ(BoxesWithin(0), none) << window.Name << " left untouched by " << way.Name
                                      << " told the fault the start told";
    }
  }

  // The count typed and confirmed in the matrix configuration; then another window left.
  const auto confirmed = [&](const char* typed) {
    OpenMatrixConfig(console);
    (Form3->*count.Box)->SetText(typed);
    Click(Form3->Button5);
    EXPECT_FALSE(Form3->Visible()) << "the matrix configuration's OK was refused";
    const std::vector<std::string> said = Boxes();
    OpenTimingWindow(console);
    Click(frmTimingSetting->btnClose);
    EXPECT_EQ(Boxes(), none) << "the timing window's way out told the fault again, with '" << typed << "' stored";
    return said;
  };
  EXPECT_EQ(confirmed("x"), std::vector<std::string>{"'x' is not a valid integer value."})
      << "another bad text is not told";
  EXPECT_EQ(confirmed("x"), none) << "the same bad text, confirmed again, is told again";
  EXPECT_EQ(confirmed("8"), none);
  EXPECT_EQ(confirmed(""), told) << "the count fixed and broken again is not told";

  StartAgain(file, count.Console);
  EXPECT_EQ(Boxes(), told) << "a fresh start does not tell the fault";
}

INSTANTIATE_TEST_SUITE_P(SettingsWindows, AStoredValuesFault, ::testing::ValuesIn(kUnreadableCounts),
                         [](const ::testing::TestParamInfo<TUnreadableCount>& info) {
                           return std::string(ConsoleName(info.param.Console));
                         });

}  // namespace samefilestart
