// The apply after a settings window's confirmation or way out derives the console from "cfg.ini"
// alone. A window that stands open with edits the operator has not confirmed must not reach the
// console through another window's way out: so every settings window the console may stand behind
// is shown at once, each of its declared settings shown another value through its own show, and
// the console's apply run while they all stand open. The console must then be what the same apply
// made of the same file with no window shown: what its controls show, its selection, its hybrid
// cells, its timed power, its ports' names, which ports are open and where the link's connection is.
//
// The windows and their settings come from the mechanism (TStoredWindow::Forms and Declared), so a
// window or a setting joins the check when it joins the mechanism.
#include <cstdint>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "console/Console.h"
#include "console/RunState.h"
#include "console/StoredWindow.h"
#include "console/serial/Comm.h"
#include "consoles/hybrid/HybridConsole.h"
#include "platform/classes/Grids.h"
#include "platform/classes/StdCtrls.h"
#include "platform/net/Tcp.h"
#include "platform/system/CodePage.h"
#include "tests/consoles/grid/ProgramWindows.h"
#include "ui/choice/CheckBox.h"
#include "ui/editors/ComboBox.h"
#include "ui/editors/Memo.h"

// Named rather than anonymous: in a unity build this file shares its unit with the other tables.
namespace applyreadsthefile {

const char* ConsoleName(TConsoleKind kind) {
  return kind == ckHybrid ? "Hybrid" : kind == ckSplicing ? "Splicing" : "Grid";
}

// A wall of 3 x 3 linked on the bridge, the grid console on VGA with the linkage; the hybrid cell
// model holds cells beyond the stored wall, which a model sized otherwise would take in.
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
      "signalindex=1\n"
      "linkage=1\n"
      "videomux=2\n"
      "vgamux=2\n"
      "video_inport=8\n"
      "vga_inport=8\n"
      "dvi_inport=8\n"
      "hdmi_inport=8\n"
      "[timesetting]\n"
      "ohour=8\n"
      "omin=0\n"
      "chour=20\n"
      "cmin=0\n"
      "mode=0\n"
      "flag=0\n"
      "[scene]\n"
      "scene2=Lobby\n"
      "[hybridGeneral]\n"
      "type=2\n"
      "[cellSignal]\n";
  for (int k = 1; k <= 4; ++k) text += std::to_string(k) + ",4=VGA\n4," + std::to_string(k) + "=DVI\n";
  text += "[cellName]\n4,4,VGA=CamX\n";
  return text;
}

std::string Listed(TcxComboBox* list) {
  TStrings* items = list->Properties()->Items();
  std::string text = std::to_string(items->Count()) + " items:";
  for (int i = 0; i < items->Count(); ++i) text += " " + items->Strings(i);
  return text + " | pick " + std::to_string(list->ItemIndex()) + " '" + list->Text() + "'";
}

std::string Cells(TStringGrid* grid) {
  const TGridRect s = grid->Selection();
  std::string text = std::to_string(grid->RowCount()) + " x " + std::to_string(grid->ColCount()) + ", selected " +
                     std::to_string(s.Left) + "," + std::to_string(s.Top) + " to " + std::to_string(s.Right) + "," +
                     std::to_string(s.Bottom) + ":";
  for (int r = 0; r < grid->RowCount(); ++r) {
    text += "\n";
    for (int c = 0; c < grid->ColCount(); ++c) text += grid->Cells(c, r) + "|";
  }
  return text;
}

// What one control of the console shows, as far as a stored setting may reach it; a log is the
// console's record of what it did, not a setting.
std::string ShownBy(TControl* control) {
  if (dynamic_cast<TcxCustomMemo*>(control)) return "";
  std::string text = control->Enabled() ? "" : "disabled ";
  if (!control->Visible()) text += "hidden ";
  if (auto* list = dynamic_cast<TcxComboBox*>(control)) return text + Listed(list);
  if (auto* grid = dynamic_cast<TStringGrid*>(control)) return text + Cells(grid);
  if (auto* box = dynamic_cast<TcxCheckBox*>(control)) return text + (box->Checked() ? "ticked" : "unticked");
  if (auto* box = dynamic_cast<TCustomCheckBox*>(control)) return text + (box->Checked() ? "ticked" : "unticked");
  return text + "'" + control->Text() + "'";
}

class SettingsWindowsStandingOpen : public apptest::ProgramWindowsTest,
                                    public ::testing::WithParamInterface<TConsoleKind> {
 protected:
  void SetUp() override {
    ProgramWindowsTest::SetUp();
    ASSERT_TRUE(bridge.Listen());
  }

  // The connections the bridge took, held open as a bridge holds them.
  std::string HeldLinks() {
    RunFor(20);
    for (platform::TcpConnection link; bridge.Accept(link, 0);) links.push_back(std::move(link));
    int open = 0;
    char buf[4096];
    for (platform::TcpConnection& link : links) {
      while (link.Receive(buf, sizeof buf, 5) > 0) {
      }
      open += link.IsOpen() && !link.PeerGone() ? 1 : 0;
    }
    return std::to_string(open) + " open of " + std::to_string(links.size()) + " taken";
  }

  // The console as the apply leaves it, part by part.
  std::vector<std::pair<std::string, std::string>> Snapshot(TConsole* console) {
    Pump();
    std::vector<std::pair<std::string, std::string>> parts;
    parts.emplace_back("link", RunState->LinkOpen ? "open" : "closed");
    parts.emplace_back("connections the bridge holds", HeldLinks());
    // The ports every console's links go through.
    TConsole* grid = ConsoleOf(ckGrid);
    int n = 1;
    for (TComm* port : {grid->Comm1, grid->Comm2, grid->Comm3}) {
      parts.emplace_back("Comm" + std::to_string(n++),
                         port->CommName() + (port->PortHandle() ? " open" : " closed"));
    }
    parts.emplace_back("selection", std::to_string(console->SelectionLeft) + "," +
                                        std::to_string(console->SelectionTop) + " to " +
                                        std::to_string(console->SelectionRight) + "," +
                                        std::to_string(console->SelectionBottom));
    parts.emplace_back("timed power", std::to_string(console->PowerOnHour) + ":" +
                                          std::to_string(console->PowerOnMinute) + " to " +
                                          std::to_string(console->PowerOffHour) + ":" +
                                          std::to_string(console->PowerOffMinute) + " on " +
                                          std::to_string(console->TimedPowerEnabled) + " repeat " +
                                          std::to_string(console->TimedPowerRepeat));
    for (int i = 0; i < console->ComponentCount(); ++i)
      if (auto* control = dynamic_cast<TControl*>(console->Components(i)))
        if (std::string shown = ShownBy(control); !shown.empty()) parts.emplace_back(control->Name(), shown);
    if (console == Form33) {
      std::string cells;
      for (int r = 0; r < kHybridCellRows; ++r)
        for (int c = 0; c < kHybridCellColumns; ++c) {
          const String& signal = (*Form33->CellSignals)[r][c];
          const String& address = (*Form33->CellAddresses)[r][c];
          if (signal.empty() && address.empty()) continue;
          cells += "\n" + std::to_string(r + 1) + "," + std::to_string(c + 1) + ": " + address + " / " + signal;
          for (const String& name : (*Form33->CellNames)[r][c]) cells += " / " + name;
        }
      parts.emplace_back("hybrid cells", cells);
    }
    return parts;
  }

  // The settings windows this console may stand behind: every window on the mechanism but those
  // another console's apply answers (a console's own splicing settings), told by the console each
  // one's way out settles.
  std::vector<TCustomForm*> WindowsBehind(TConsoleKind kind) {
    std::vector<TCustomForm*> windows;
    TConsoleKind settled = ckNone;
    TStoredWindow::OnSettled([&settled](TConsoleKind console) { settled = console; });
    for (TCustomForm* form : TStoredWindow::Forms()) {
      settled = ckNone;
      form->Show();
      Pump();
      form->Hide();
      Pump();
      if (settled == ckNone || settled == kind) windows.push_back(form);
    }
    TStoredWindow::OnSettled(&ApplyStoredSettingsOf);
    return windows;
  }

  platform::TcpListener bridge;
  std::vector<platform::TcpConnection> links;
};

void PrintTo(TConsoleKind kind, std::ostream* out) { *out << ConsoleName(kind); }

TEST_P(SettingsWindowsStandingOpen, ApplyReadsTheFileAlone) {
  const TConsoleKind kind = GetParam();
  std::ofstream(folder + "/cfg.ini", std::ios::binary) << platform::Utf8ToGbk(ConfigText(bridge.Port()));
  CreateWindows();
  Form18->ConsoleKind = kind;
  TConsole* console = ConsoleOf(kind);
  console->Show();
  Pump();
  RunState->AdminLoggedIn = 1;
  console->UpdateControlStates();
  ASSERT_EQ(HeldLinks(), "1 open of 1 taken") << "the stored link did not open at the start";
  const std::vector<TCustomForm*> windows = WindowsBehind(kind);
  ASSERT_FALSE(windows.empty());

  // The screens 2,2 to 3,3, selected by the operator's drag.
  TStringGrid* wall = console->stringgrid1;
  const auto middle = [wall](int c, int r) {
    const win::RECT cell = wall->CellRect(c, r);
    return wall->ClientToScreen(win::POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
  };
  DragAt(middle(2, 2), middle(3, 3));
  Pump();
  ASSERT_EQ(console->SelectionLeft * 16 + console->SelectionTop, 0x22) << "the drag did not select from 2,2";

  console->ApplyStoredSettings();
  const auto asStored = Snapshot(console);

  std::string shownAnother;
  for (TCustomForm* form : windows) {
    form->Show();
    Pump();
    ASSERT_TRUE(form->Visible()) << form->ClassName();
    const std::vector<TStoredWindow::TDeclared>& declared = TStoredWindow::Of(form)->Declared();
    int others = 0;
    for (const TStoredWindow::TDeclared& setting : declared) others += setting.ShowAnother() ? 1 : 0;
    shownAnother += " " + form->ClassName() + " " + std::to_string(others) + " of " + std::to_string(declared.size());
    Pump();
  }
  SCOPED_TRACE("standing open, their settings shown another value:" + shownAnother);
  boxes.clear();
  console->ApplyStoredSettings();
  const auto standingOpen = Snapshot(console);
  for (TCustomForm* form : windows) EXPECT_TRUE(form->Visible()) << form->ClassName() << " was closed by the apply";

  ASSERT_EQ(standingOpen.size(), asStored.size());
  for (std::size_t i = 0; i < asStored.size(); ++i)
    EXPECT_EQ(standingOpen[i].second, asStored[i].second)
        << ConsoleName(kind) << " console: " << asStored[i].first
        << " (first) takes what a window standing open shows rather than what is stored";
}

INSTANTIATE_TEST_SUITE_P(EveryConsole, SettingsWindowsStandingOpen, ::testing::Values(ckGrid, ckSplicing, ckHybrid),
                         [](const ::testing::TestParamInfo<TConsoleKind>& info) { return ConsoleName(info.param); });

}  // namespace applyreadsthefile
