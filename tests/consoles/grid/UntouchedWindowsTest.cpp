// Every settings window of the three consoles, opened as the operator opens it and confirmed without
// a change, over a "cfg.ini" full of what the windows cannot show: values outside their lists,
// colours and numbers the program cannot read, missing keys, texts longer than a profile read
// returns and texts padded with blanks. Nothing the operator did not choose may change: the file
// keeps every byte, and nothing reaches the wall. The wall is a loopback listener standing for the
// network bridge, so the serial port numbers are free to be ones the lists cannot show.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "console/CommSettings.h"
#include "console/Console.h"
#include "console/SceneRename.h"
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
#include "platform/net/Tcp.h"
#include "platform/system/CodePage.h"
#include "platform/win/Keys.h"
#include "tests/app/AppFixture.h"

namespace {

// Longer than the 2,047 characters a profile read returns.
std::string LongText(const std::string& unit) {
  std::string text;
  while (text.size() <= 2100) text += unit;
  return text;
}

// The file as an operator's machine may hold it (UTF-8 here, GBK on disk). Each window meets at
// least one value it cannot show; `port` is the listener's.
std::string ConfigText(int language, int port) {
  return "[config]\n"
         "language=" + std::to_string(language) + "\n"
         "name=  控制中心  \n"
         "row=20\n"
         "[setting]\n"
         "com port=0\n"
         "com port A=40\n"
         "auto open port=1\n"
         "auto open port B=yes\n"
         "serialCtrl=0\n"
         "IPAddress= 127.0.0.1 \n"
         "Port=" + std::to_string(port) + "\n"
         "signalindex=9\n"
         "linkage=1\n"
         "videomux=40\n"
         "vgamux=VGA\n"
         "comm_send_cfg=2\n"
         "mux_delay1=  100  \n"
         "HDMI_id=" + LongText("0") + "\n"
         "[timesetting]\n"
         "ohour=25\n"
         "omin=half\n"
         "mode=7\n"
         "[subtitle]\n"
         "displaytext=   " + LongText("欢迎光临 ") + "\n"
         "fontname=No Such Face\n"
         "colorname=Red\n"
         "fontsize=20\n"
         "bgcolorname=$00FF8000\n"
         "interval=30\n"
         "istranp=1\n"
         "[maxtixname]\n"
         "0=  摄像机一  \n"
         "[hybridGeneral]\n"
         "type=2\n"
         "[cellSignal]\n"
         "1,1=DVI\n"
         "[cellName]\n"
         "1,1,DVI=" + LongText("演播室") + "\n" +
         // What the consoles themselves hold: a ticked slot with an empty field, two scenes whose
         // names differ in letter case only, and browsing ranges padded with blanks.
         "[SceneSwitch]\n"
         "switch1=1\n"
         "v1=\n"
         "h1=8\n"
         "m1=30\n"
         "[scene]\n"
         "scene2=Lobby\n"
         "scene5=lobby\n"
         "Matrix 2=  03  \n"
         "Matrix 4= 2\n"
         "scene B=6 \n";
}

// One window: the consoles that open it, how the operator opens it from one of them, and how they
// confirm it untouched.
struct TUntouchedWindow {
  const char* Name;
  std::vector<TConsoleKind> Consoles;
  std::function<TCustomForm*(TConsole*)> Open;
  std::function<void(TCustomForm*)> Confirm;
};

// A row of the table: a window opened from one console, in one language.
struct TUntouchedRow {
  const TUntouchedWindow* Window;
  TConsoleKind Console;
  int Language;
};

const char* ConsoleName(TConsoleKind kind) { return kind == ckHybrid ? "Hybrid" : kind == ckSplicing ? "Splicing" : "Grid"; }

std::string RowName(const TUntouchedRow& row) {
  return std::string(ConsoleName(row.Console)) + row.Window->Name + (row.Language ? "InEnglish" : "InChinese");
}

void PrintTo(const TUntouchedRow& row, std::ostream* out) { *out << RowName(row); }

class UntouchedWindows : public apptest::AppTest,
                         public ::testing::WithParamInterface<TUntouchedRow> {
 public:
  // For the rows, which act between the test's steps.
  static void PumpNow() { static_cast<UntouchedWindows*>(current)->Pump(); }
  static void ClickAtNow(TControl* control, win::POINT at) {
    static_cast<UntouchedWindows*>(current)->ClickAt(control->ClientToScreen(at));
    PumpNow();
  }

 protected:
  void SetUp() override {
    AppTest::SetUp();
    std::filesystem::copy_file(VW_SKIN_LIST, folder + "/AllSkins.skinres");
  }
  // Everything the wall received until it has been quiet for a while.
  std::string Drain(platform::TcpConnection& wall) {
    std::string got;
    char buf[4096];
    for (;;) {
      RunFor(50);
      const long n = wall.Receive(buf, sizeof buf, 20);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  // What the screen shows of a control, row by row.
  std::vector<std::uint32_t> Shown(TControl* control) {
    Pump();
    int w = 0, h = 0;
    const std::vector<std::uint32_t> screen = Headless().ComposeScreen(w, h);
    const win::POINT at = control->ClientToScreen(win::POINT{0, 0});
    std::vector<std::uint32_t> out;
    for (int y = std::max(0, at.y); y < std::min(h, at.y + control->Height()); ++y)
      for (int x = std::max(0, at.x); x < std::min(w, at.x + control->Width()); ++x)
        out.push_back(screen[static_cast<std::size_t>(y) * w + x] & 0xFFFFFF);
    return out;
  }
  static std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
      out += digits[b >> 4];
      out += digits[b & 15];
      out += ' ';
    }
    return out;
  }
};

// A click as the message loop runs it: what the handler throws is shown as an error box.
void Click(TControl* control) {
  try {
    control->Click();
  } catch (const std::exception& error) {
    apptest::AppTest::current->boxes.push_back(std::string("error|") + error.what());
  }
  UntouchedWindows::PumpNow();
}

// Answers a library dialog the click opens with these keys: they wait in the queue until the
// dialog's own loop reads them.
void AnsweringItsDialog(TControl* control, std::initializer_list<win::WORD> keys) {
  for (win::WORD key : keys) {
    platform::Headless()->InjectKey(key, true);
    platform::Headless()->InjectKey(key, false);
  }
  Click(control);
}

// Opens or closes the hybrid console's signal-type list by its arrow.
void ClickTheSignalTypeArrow() {
  TcxComboBox* picker = Form33->ComboBox4;
  const TRect& arrow = picker->EditViewInfo()->Button(0)->Bounds;
  UntouchedWindows::ClickAtNow(picker, win::POINT{(arrow.Left + arrow.Right) / 2, (arrow.Top + arrow.Bottom) / 2});
}

void PressKey(win::WORD key) {
  platform::Headless()->InjectKey(key, true);
  platform::Headless()->InjectKey(key, false);
  UntouchedWindows::PumpNow();
}

TSplicingSettingsDialog* SplicingSettingsOf(TConsole* console) {
  return console == Form33 ? static_cast<TSplicingSettingsDialog*>(Form34)
         : console == Form23 ? static_cast<TSplicingSettingsDialog*>(Form24)
                             : static_cast<TSplicingSettingsDialog*>(Form15);
}

const std::vector<TConsoleKind> kEveryConsole = {ckGrid, ckSplicing, ckHybrid};

const TUntouchedWindow kWindows[] = {
    {"CommSettings", kEveryConsole, [](TConsole* c) -> TCustomForm* { Click(c->BitBtn16); return Form2; },
     [](TCustomForm*) { Click(Form2->Button1); }},
    {"SpliceSettings", kEveryConsole,
     [](TConsole* c) -> TCustomForm* { Click(c->BitBtn17); return SplicingSettingsOf(c); },
     [](TCustomForm* shown) { Click(static_cast<TSplicingSettingsDialog*>(shown)->Button7); }},
    {"SpliceSettingsPictureDialog", {ckGrid},
     [](TConsole* c) -> TCustomForm* { Click(c->BitBtn17); return SplicingSettingsOf(c); },
     [](TCustomForm* shown) {
       auto* dialog = static_cast<TSplicingSettingsDialog*>(shown);
       // An open dialog confirms no empty file name: the operator gives up on it.
       AnsweringItsDialog(dialog->Button2, {win::VK_RETURN, win::VK_ESCAPE});
       Click(dialog->Button7);
     }},
    {"MatrixConfig", {ckGrid, ckHybrid},
     [](TConsole* c) -> TCustomForm* { Click(c == Form33 ? Form33->BitBtn18 : Form1->BitBtn18); return Form3; },
     [](TCustomForm*) { Click(Form3->Button5); }},
    {"SceneRename", kEveryConsole, [](TConsole* c) -> TCustomForm* { Click(c->Button2); return Form9; },
     [](TCustomForm*) { Click(Form9->Button1); }},
    {"SceneRenameOfANamesake", kEveryConsole,
     [](TConsole* c) -> TCustomForm* {
       c->ComboBox3->SetItemIndex(4);
       Click(c->Button2);
       return Form9;
     },
     [](TCustomForm*) { Click(Form9->Button1); }},
    {"ChannelNaming", {ckGrid},
     [](TConsole*) -> TCustomForm* {
       Form1->ComboBox8DblClick(Form1->ComboBox8);
       UntouchedWindows::PumpNow();
       return Form37;
     },
     [](TCustomForm*) { Click(Form37->btn1); }},
    {"SignalRename", {ckHybrid},
     [](TConsole*) -> TCustomForm* {
       // The cell holding the stored signal type: a double click renames the selection's corner.
       Form33->stringgrid1->SetSelection(TGridRect{1, 1, 1, 1});
       Form33->stringgrid1DblClick(Form33->stringgrid1);
       UntouchedWindows::PumpNow();
       return Form35;
     },
     [](TCustomForm*) { Click(Form35->Bitbtn); }},
    {"SignalTypeListDismissed", {ckHybrid},
     [](TConsole*) -> TCustomForm* {
       Form33->stringgrid1->SetSelection(TGridRect{1, 1, 1, 1});
       Form33->ComboBox4->SetFocus();
       ClickTheSignalTypeArrow();
       EXPECT_TRUE(Form33->ComboBox4->DroppedDown());
       return Form33;
     },
     [](TCustomForm*) {
       // Closed by Escape, then opened again and closed by its arrow.
       PressKey(win::VK_ESCAPE);
       ClickTheSignalTypeArrow();
       ClickTheSignalTypeArrow();
     }},
    {"BrowsingButtons", {ckGrid}, [](TConsole*) -> TCustomForm* { return Form1; },
     [](TCustomForm*) {
       // Each started and stopped with its range as shown.
       for (TControl* button : {static_cast<TControl*>(Form1->BitBtn9), static_cast<TControl*>(Form1->BitBtn15)}) {
         Click(button);
         Click(button);
       }
     }},
    {"TimingSettings", kEveryConsole, [](TConsole* c) -> TCustomForm* { Click(c->btnTimeSet); return frmTimingSetting; },
     [](TCustomForm*) { Click(frmTimingSetting->btnOK); }},
    {"SubtitleSettings", kEveryConsole,
     [](TConsole* c) -> TCustomForm* { Click(c->btnSubtitileSetting); return frmSubtitleSettings; },
     [](TCustomForm*) { Click(frmSubtitleSettings->btnSave); }},
    {"SubtitleFontDialog", {ckGrid},
     [](TConsole* c) -> TCustomForm* { Click(c->btnSubtitileSetting); return frmSubtitleSettings; },
     [](TCustomForm*) {
       AnsweringItsDialog(frmSubtitleSettings->btnFontSetting, {win::VK_RETURN});
       Click(frmSubtitleSettings->btnSave);
     }},
};

std::vector<TUntouchedRow> Rows() {
  std::vector<TUntouchedRow> rows;
  for (const TUntouchedWindow& window : kWindows)
    for (TConsoleKind console : window.Consoles)
      for (int language : {0, 1}) rows.push_back({&window, console, language});
  return rows;
}

TEST_P(UntouchedWindows, ConfirmedWithoutAChangeStoreNothingAndSendNothing) {
  const TUntouchedRow& row = GetParam();
  platform::TcpListener bridge;
  ASSERT_TRUE(bridge.Listen());
  const std::string stored = platform::Utf8ToGbk(ConfigText(row.Language, bridge.Port()));
  std::ofstream(folder + "/cfg.ini", std::ios::binary) << stored;

  CreateProgramWindows();
  Pump();
  // The boot window's fade would open the start-up chooser over the console.
  Form18->tmr1->SetEnabled(false);
  Form18->ConsoleKind = row.Console;
  TConsole* console = ConsoleOf(row.Console);
  console->Show();
  platform::TcpConnection wall;
  ASSERT_TRUE(bridge.Accept(wall, 2000)) << "the stored link opens at the start";
  // The start opens the link and sets its pickers from the file without applying them.
  EXPECT_EQ(Hex(Drain(wall)), "") << "the console's start sent bytes to the wall";
  EXPECT_EQ(ReadConfigText(), stored) << "the console's start changed the stored settings";
  const std::string before = ReadConfigText();
  const String title = console->Label3->Caption();
  const std::vector<std::uint32_t> logo = Shown(console->Image1);

  TCustomForm* shown = row.Window->Open(console);
  ASSERT_TRUE(shown->Visible());
  SaveWindowShot(shown, "console/untouched/" + RowName(row) + ".png");
  // What a window tells at its show about a value it cannot read is its business; a confirmation
  // of what it showed has nothing to tell (a conversion error here is an OK that stored nothing).
  boxes.clear();
  row.Window->Confirm(shown);
  const std::string sent = Drain(wall);

  EXPECT_EQ(ReadConfigText(), before) << "an untouched confirmation changed the stored settings";
  EXPECT_EQ(Hex(sent), "") << "an untouched confirmation sent bytes to the wall";
  // What the console shows of what was stored stays too: its title and its logo.
  EXPECT_EQ(console->Label3->Caption(), title);
  EXPECT_TRUE(Shown(console->Image1) == logo) << "the console's logo changed";
  for (const std::string& box : boxes) ADD_FAILURE() << "an untouched confirmation said: " << box;
}

INSTANTIATE_TEST_SUITE_P(Untouched, UntouchedWindows, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TUntouchedRow>& info) { return RowName(info.param); });

}  // namespace
