// Every settings window of the three consoles, opened as the operator opens it and confirmed without
// a change, over a "cfg.ini" full of what the windows cannot show: values outside their lists,
// colours and numbers the program cannot read, missing keys, texts longer than a profile read
// returns and texts padded with blanks. Then, by every way out the window has (its Cancel or Close,
// the close box, Escape), changed and left, reopened and confirmed untouched. Rows also act between
// the change and the way out (a wiring cell left in its editor, a link opened from edited settings,
// a refused OK) and while a window stands open (a schedule that comes due). Nothing the operator
// did not choose may change: the file keeps every byte, nothing reaches the wall, and what the
// window left live for the senders is what is stored. The wall is a loopback listener standing for
// the network bridge, so the serial port numbers are free to be ones the lists cannot show.
//
// What a row can take from the window's declared settings it takes: every key the window binds
// (TStoredWindow::Declared) starts from a value it cannot show unless the row's file holds one for
// it, every such setting is shown another value before each way out beside the row's own change,
// and after the way out each must show what is stored again. A row then writes by hand only what
// no key binding tells: how the window opens and confirms, what else it changes (the settings the
// window loads and writes itself), and what the senders read of it.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <set>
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
#include "console/StoredWindow.h"
#include "platform/classes/Grids.h"
#include "platform/classes/StdCtrls.h"
#include "platform/net/Tcp.h"
#include "platform/system/Clock.h"
#include "platform/system/CodePage.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "tests/app/AppFixture.h"
#include "tests/support/FullDisk.h"
#include "ui/choice/CheckBox.h"
#include "ui/choice/RadioGroup.h"
#include "ui/editors/TextEdit.h"

namespace {

// Longer than the 2,047 characters a profile read returns.
std::string LongText(const std::string& unit) {
  std::string text;
  while (text.size() <= 2100) text += unit;
  return text;
}

// The file as an operator's machine may hold it (UTF-8 here, GBK on disk). Each window meets at
// least one value it cannot show; `port` is the listener's.
std::string ConfigText(int language, int port, const std::string& timing) {
  return "[config]\n"
         "language=" + std::to_string(language) + "\n"
         "name=  控制中心  \n"
         "row=20\n"
         // A width no writer writes so, which keeps the wall 3 columns wide for the wiring below.
         "col=03\n"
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
         "[timesetting]\n" + timing +
         "[subtitle]\n"
         "displaytext=   " + LongText("欢迎光临 ") + "\n"
         "fontname=No Such Face\n"
         "colorname=Red\n"
         "fontsize=20\n"
         "bgcolorname=$00FF8000\n"
         "interval=  30  \n"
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
         "scene B=6 \n"
         // The VGA matrix wired by hand, one to one: the wall is 15 x 3, the key r x 3 + c.
         "[VGAmux]\n"
         "VGAcustomer mux=1\n"
         "4=5\n";
}

// A key of a window's declared settings, as the windows made once tell it.
struct TBoundKey {
  std::string Section, Ident;
  TConfigForm Form;
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trimmed(const std::string& text) {
  const std::size_t from = text.find_first_not_of(" \t");
  return from == std::string::npos ? std::string() : text.substr(from, text.find_last_not_of(" \t") + 1 - from);
}

// Whether the file's text holds the key, spelt in either case as a profile finds it.
bool Holds(const std::string& text, const TBoundKey& key) {
  std::string section;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trimmed(text.substr(from, end - from));
    from = end + 1;
    if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
      section = Lower(line.substr(1, line.size() - 2));
    } else if (const std::size_t eq = line.find('='); eq != std::string::npos && section == Lower(key.Section) &&
                                                       Lower(Trimmed(line.substr(0, eq))) == Lower(key.Ident)) {
      return true;
    }
  }
  return false;
}

// A value of the key's form that no control shows as it is stored, and that reads as a value its
// window takes: a padded text reads without its blanks; a number in hexadecimal, which no writer
// writes, reads beyond every list and picker; a flag that is no number reads as the key's default.
const char* Unshowable(TConfigForm form) {
  switch (form) {
    case cfString: return "  7  ";
    case cfInteger: return "0x63";
    case cfBoolean: return "yes";
  }
  return "";
}

// The file with a value that cannot be shown for each of `keys` it holds nothing for, in their
// order at the top of the key's section.
std::string WithUnshowable(const std::string& text, const std::vector<TBoundKey>& keys) {
  // Several windows of one row may bind the same key: the first one's value serves them all.
  std::string out = text;
  std::map<std::string, std::size_t> next;  // a section's header, lower case: where its next key goes
  for (const TBoundKey& key : keys) {
    if (Holds(out, key)) continue;
    const std::string line = key.Ident + "=" + Unshowable(key.Form) + "\n";
    const std::string header = "[" + Lower(key.Section) + "]\n";
    if (!next.count(header)) {
      const std::size_t at = Lower(out).find(header);
      if (at == std::string::npos) {
        out += "[" + key.Section + "]\n";
        next[header] = out.size();
      } else {
        next[header] = at + header.size();
      }
    }
    out.insert(next[header], line);
    for (auto& [other, at] : next)
      if (at > next[header]) at += line.size();
    next[header] += line.size();
  }
  return out;
}

// What the timed power holds for every row but one: times the timer cannot read.
const char* const kUnreadableTiming = "ohour=25\nomin=half\nmode=7\n";

// Lines ended as the program's own files end them.
std::string WithCrLf(const std::string& text) {
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

// A way out of a window that is no confirmation.
struct TWayOut {
  const char* Name;
  std::function<void(TCustomForm*)> Leave;
};

// One window: the classes of the windows it opens, the consoles that open it, how the operator
// opens it from one of them, how they confirm it untouched, what they change in it before leaving by
// each of its ways out beside showing each declared setting another value, and what of it must be
// as stored once it is left (what the senders read, what it shows beside its declared settings). A
// row that acts on the console itself, or on a window another row leaves, has no way out of its
// own. A row may hold other timed power settings, and let the program
// act while the window stands open (what the program stores then is no confirmation's) and after
// the confirmation, before the file and the wall are looked at.
struct TUntouchedWindow {
  const char* Name;
  std::vector<const char*> Classes;
  std::vector<TConsoleKind> Consoles;
  std::function<TCustomForm*(TConsole*)> Open;
  std::function<void(TCustomForm*)> Confirm;
  std::function<void(TCustomForm*)> Change;
  std::vector<TWayOut> WaysOut;
  std::function<std::string(TCustomForm*)> State;
  std::string Timing = kUnreadableTiming;
  std::function<void()> Meanwhile = {};
  std::function<void()> Afterwards = {};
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
  static std::string PictureFile(const std::string& name) {
    return static_cast<UntouchedWindows*>(current)->WriteQuadrantLogo(name, 80, 60);
  }
  static void ClickAtNow(TControl* control, win::POINT at) {
    static_cast<UntouchedWindows*>(current)->ClickAt(control->ClientToScreen(at));
    PumpNow();
  }
  static void ClickMiddleNow(TControl* control) { ClickAtNow(control, win::POINT{control->Width() / 2, control->Height() / 2}); }
  static std::string StoredText() { return static_cast<UntouchedWindows*>(current)->ReadConfigText(); }
  // The local time of the virtual clock's day.
  static void SetLocalTime(int h, int m, int s) {
    constexpr std::int64_t kDay = 1'767'225'600'000;  // 2026-01-01 00:00 UTC
    const std::int64_t wall = kDay + ((h * 60LL + m) * 60 + s) * 1000;
    static_cast<UntouchedWindows*>(current)->clock->SetWallMs(wall - platform::LocalUtcOffsetMinutes(wall) * 60'000LL);
  }
  // Lets the message loop run for `ms` of virtual time, jumping from timer to timer.
  static void RunTimers(std::uint64_t ms) {
    auto* self = static_cast<UntouchedWindows*>(current);
    const std::uint64_t end = self->clock->NowMs() + ms;
    self->Pump();
    while (self->clock->NowMs() < end) {
      win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, static_cast<win::DWORD>(end - self->clock->NowMs()), win::QS_ALLINPUT);
      self->Pump();
    }
  }

 protected:
  void SetUp() override {
    AppTest::SetUp();
    std::filesystem::copy_file(VW_SKIN_LIST, folder + "/AllSkins.skinres");
  }
  // The keys bound by the settings of the windows of these classes. The windows are made once,
  // over no file, for the first row that asks, and the program started afresh for the row.
  std::vector<TBoundKey> KeysBoundBy(const std::vector<const char*>& classes) {
    static std::map<std::string, std::vector<TBoundKey>> byClass;
    static bool made = false;
    if (!made) {
      CreateProgramWindows();
      for (TCustomForm* form : TStoredWindow::Forms())
        for (const TStoredWindow::TDeclared& setting : TStoredWindow::Of(form)->Declared())
          byClass[form->ClassName()].push_back({setting.Section, setting.Ident, setting.Form});
      Restart();
      made = true;
    }
    std::vector<TBoundKey> keys;
    for (const char* name : classes)
      if (const auto found = byClass.find(name); found != byClass.end())
        keys.insert(keys.end(), found->second.begin(), found->second.end());
    return keys;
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

TWayOut ByButton(const char* name, std::function<TControl*()> button) {
  return {name, [button](TCustomForm*) { Click(button()); }};
}
// The close box sends what its click sends.
const TWayOut kCloseBox{"CloseBox", [](TCustomForm* shown) {
                          win::PostMessage(shown->Handle(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
                          UntouchedWindows::PumpNow();
                        }};
const TWayOut kEscape{"Escape", [](TCustomForm*) {
                        platform::Headless()->InjectKey(win::VK_ESCAPE, true);
                        platform::Headless()->InjectKey(win::VK_ESCAPE, false);
                        UntouchedWindows::PumpNow();
                      }};

// The window's button whose Cancel is set, which Escape presses, or nullptr.
TButton* CancelButtonOf(TCustomForm* shown) {
  for (int i = 0; i < shown->ComponentCount(); ++i)
    if (auto* button = dynamic_cast<TButton*>(shown->Components(i)); button && button->Cancel()) return button;
  return nullptr;
}

// The ways out every window has, found on the window: the close box, and where a button has its
// Cancel set, that button and Escape. A Close button without Cancel the row names itself.
const TWayOut kItsWaysOut{"ItsWaysOut", {}};

std::vector<TWayOut> WaysOutOf(const std::vector<TWayOut>& listed, TCustomForm* shown) {
  std::vector<TWayOut> ways;
  const auto add = [&](const TWayOut& way) {
    if (std::none_of(ways.begin(), ways.end(), [&](const TWayOut& w) { return std::string(w.Name) == way.Name; }))
      ways.push_back(way);
  };
  for (const TWayOut& way : listed) {
    if (way.Leave) {
      add(way);
      continue;
    }
    add(kCloseBox);
    if (TButton* cancel = CancelButtonOf(shown)) {
      add({"CancelButton", [cancel](TCustomForm*) { Click(cancel); }});
      add(kEscape);
    }
  }
  return ways;
}

std::string Joined(std::initializer_list<String> parts) {
  std::string out;
  for (const String& part : parts) out += part + "|";
  return out;
}

std::string CommState(TCustomForm*) {
  const TLinkSettings s = Form2->Given();
  return Joined({s.Serial ? "serial" : "tcp", s.ScreenPort, s.VideoPort, s.RgbPort, s.VideoOwnPort ? "1" : "0",
                 s.RgbOwnPort ? "1" : "0", s.Address, s.Port, Form2->CheckBox1->Checked() ? "1" : "0"});
}

std::string SpliceState(TCustomForm* shown) {
  auto* dialog = static_cast<TSplicingSettingsDialog*>(shown);
  TPicture* picture = dialog->Image1->Picture();
  return Joined({dialog->Edit1->Text(), IntToStr(dialog->Rows()), IntToStr(dialog->Columns()),
                 IntToStr(picture->Width()) + "x" + IntToStr(picture->Height()), dialog->LogoSource()});
}

std::string MatrixState(TCustomForm*) {
  std::string state;
  for (TcxComboBox* make : {Form3->ComboBox3, Form3->ComboBox4, Form3->ComboBox5, Form3->ComboBox7, Form3->ComboBox8})
    state += Joined({IntToStr(make->ItemIndex()), make->Text()});
  for (TCustomEdit* edit : std::initializer_list<TCustomEdit*>{
           Form3->LabeledEdit1, Form3->LabeledEdit2, Form3->LabeledEdit3, Form3->LabeledEdit6, Form3->LabeledEdit4,
           Form3->LabeledEdit5, Form3->lbledtVideoIPort, Form3->lbledtVGAIPort, Form3->lbledtDVIIPort,
           Form3->lbledtHDMIIPort})
    state += edit->Text() + "|";
  state += Joined({Form3->MaskEdit1->Text(), Form3->MaskEdit2->Text(), IntToStr(Form3->RadioGroup1->ItemIndex()),
                   Form3->CheckBox1->Checked() ? "1" : "0", Form3->StringGrid1->Cells(0, 0)});
  return state;
}

// The VGA wiring grid, shown, with its cell of key 4 (row 1, column 1 on the wall of 3 columns).
TStringGrid* ShownVgaWiring() {
  Form3->ComboBox6->SetItemIndex(1);
  Form3->ComboBox6Change(Form3->ComboBox6);
  return Form3->StringGrid2;
}

// With whether its editor stands open: one left open over a hidden grid would give its text back
// over the cells the window loads at its next showing.
std::string WiringState(TCustomForm*) {
  std::string state;
  for (int r = 0; r < Form3->StringGrid2->RowCount(); ++r)
    for (int c = 0; c < Form3->StringGrid2->ColCount(); ++c) state += Form3->StringGrid2->Cells(c, r) + "|";
  return state + (Form3->StringGrid2->EditorMode() ? "editing" : "");
}

// Another bridge, listening, for a link opened from edited settings; the connections it takes are
// held open, as a bridge holds them.
platform::TcpListener& OtherBridge() {
  static platform::TcpListener bridge;
  static const bool listening = bridge.Listen();
  EXPECT_TRUE(listening);
  return bridge;
}

void HoldOtherBridgesConnection() {
  static std::vector<platform::TcpConnection> held;
  platform::TcpConnection connection;
  if (OtherBridge().Accept(connection, 2000)) held.push_back(std::move(connection));
}

// The communication settings, and the bridge the open link was opened on.
std::string LinkState(TCustomForm* shown) {
  const TOpenedLink& link = OpenedLink();
  return CommState(shown) + (link.Open ? "open on " + link.Settings.Port : String("closed"));
}

std::string SubtitleState(TCustomForm*) {
  TFont* font = frmSubtitleSettings->dlgFont->Font();
  return Joined({frmSubtitleSettings->cxmText->Text(), font->Name(), IntToStr(font->Size()), IntToStr(font->Color()),
                 frmSubtitleSettings->cbbBGColor->Text(), frmSubtitleSettings->lbledtInterval->Text(),
                 frmSubtitleSettings->cbTranp->Checked() ? "1" : "0"});
}

// A window whose controls no sender reads and that starts afresh at each showing.
const std::function<std::string(TCustomForm*)> kNothingLive;

const TUntouchedWindow kWindows[] = {
    {"CommSettings", {"TForm2"}, kEveryConsole, [](TConsole* c) -> TCustomForm* { Click(c->BitBtn16); return Form2; },
     [](TCustomForm*) { Click(Form2->Button1); },
     [](TCustomForm*) {
       // The stored link is the bridge's: the serial link and another port are what was left.
       Click(Form2->rbSerial);
       Form2->ComboBox1->SetItemIndex(2);
       Form2->EditPort->SetText("1");
     },
     {ByButton("Cancel", [] { return Form2->Button2; }), kCloseBox, kEscape}, CommState},
    {"CommSettingsConnectedThenLeft", {"TForm2"}, kEveryConsole,
     [](TConsole* c) -> TCustomForm* { Click(c->BitBtn16); return Form2; },
     [](TCustomForm*) { Click(Form2->Button1); },
     [](TCustomForm*) {
       // The console's disconnect and connect while the window shows another bridge's port: the link
       // goes there, as the live controls say.
       Form2->EditPort->SetText(IntToStr(OtherBridge().Port()));
       TConsole* console = ConsoleOf(Form18->ConsoleKind);
       Click(console->BitBtn2);
       Click(console->BitBtn1);
       HoldOtherBridgesConnection();
     },
     {ByButton("Cancel", [] { return Form2->Button2; }), kCloseBox, kEscape}, LinkState},
    {"CommSettingsRefusedThenCancelled", {"TForm2"}, kEveryConsole,
     [](TConsole* c) -> TCustomForm* { Click(c->BitBtn16); return Form2; },
     [](TCustomForm*) { Click(Form2->Button1); },
     [](TCustomForm*) {
       // The links no longer open at start, and port A is no port: the OK is refused, and stores
       // none of it.
       Form2->CheckBox1->SetChecked(!Form2->CheckBox1->Checked());
       Form2->ComboBox2->SetItemIndex(-1);
       Form2->ComboBox2->SetText("COMX");
       const std::string before = UntouchedWindows::StoredText();
       Click(Form2->Button1);
       auto& boxes = apptest::AppTest::current->boxes;
       EXPECT_EQ(boxes.size(), 1u);
       EXPECT_TRUE(Form2->Visible());
       EXPECT_EQ(UntouchedWindows::StoredText(), before) << "the refused OK stored part of the change";
       boxes.clear();
     },
     {ByButton("Cancel", [] { return Form2->Button2; })}, CommState},
    {"SpliceSettings", {"TForm15", "TForm24", "TForm34"}, kEveryConsole,
     [](TConsole* c) -> TCustomForm* { Click(c->BitBtn17); return SplicingSettingsOf(c); },
     [](TCustomForm* shown) { Click(static_cast<TSplicingSettingsDialog*>(shown)->Button7); },
     [](TCustomForm* shown) {
       auto* dialog = static_cast<TSplicingSettingsDialog*>(shown);
       dialog->Edit1->SetText("大厅");
       dialog->ComboBox1->SetItemIndex(1);
       dialog->ComboBox2->SetItemIndex(4);
     },
     {ByButton("Close", [] { return SplicingSettingsOf(ConsoleOf(Form18->ConsoleKind))->Button8; }), kItsWaysOut},
     SpliceState},
    {"SpliceSettingsPictureDialog", {"TForm15"}, {ckGrid},
     [](TConsole* c) -> TCustomForm* { Click(c->BitBtn17); return SplicingSettingsOf(c); },
     [](TCustomForm* shown) {
       auto* dialog = static_cast<TSplicingSettingsDialog*>(shown);
       // An open dialog confirms no empty file name: the operator gives up on it.
       AnsweringItsDialog(dialog->Button2, {win::VK_RETURN, win::VK_ESCAPE});
       Click(dialog->Button7);
     },
     [](TCustomForm* shown) {
       auto* dialog = static_cast<TSplicingSettingsDialog*>(shown);
       dialog->OpenPictureDialog1->SetFileName(UntouchedWindows::PictureFile("imported.jpg"));
       AnsweringItsDialog(dialog->Button2, {win::VK_RETURN});
       // A later OK must not find a file name from the dialog's last use either.
       dialog->OpenPictureDialog1->SetFileName("");
     },
     {ByButton("Close", [] { return Form15->Button8; }), kItsWaysOut}, SpliceState},
    {"MatrixConfig", {"TForm3"}, {ckGrid, ckHybrid},
     [](TConsole* c) -> TCustomForm* { Click(c == Form33 ? Form33->BitBtn18 : Form1->BitBtn18); return Form3; },
     [](TCustomForm*) { Click(Form3->Button5); },
     [](TCustomForm*) {
       Form3->LabeledEdit6->SetText("77");
       Form3->ComboBox3->SetItemIndex(1);
       Form3->LabeledEdit4->SetText("5");
       Form3->RadioGroup1->SetItemIndex(1);
       // The box is the administrator's: a click without the login does nothing.
       Form3->CheckBox1->SetChecked(!Form3->CheckBox1->Checked());
     },
     {ByButton("Close", [] { return Form3->Button6; }), kItsWaysOut}, MatrixState},
    {"MatrixConfigWiringCellLeftInItsEditor", {"TForm3"}, {ckGrid},
     [](TConsole*) -> TCustomForm* { Click(Form1->BitBtn18); return Form3; },
     // By the mouse, so that the focus leaves whatever the window shows.
     [](TCustomForm*) { UntouchedWindows::ClickMiddleNow(Form3->Button5); },
     [](TCustomForm*) {
       // Typed and entered by key events, its editor left open.
       TStringGrid* grid = ShownVgaWiring();
       const win::RECT cell = grid->CellRect(1, 1);
       UntouchedWindows::ClickAtNow(grid, win::POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
       platform::Headless()->InjectText("9");
       PressKey(win::VK_RETURN);
       EXPECT_TRUE(grid->EditorMode());
     },
     {kCloseBox}, WiringState},
    {"MatrixConfigChangedBack", {"TForm3"}, {ckGrid},
     [](TConsole*) -> TCustomForm* { Click(Form1->BitBtn18); return Form3; },
     [](TCustomForm*) {
       const String shown = Form3->LabeledEdit4->Text();
       Form3->LabeledEdit4->SetText("77");
       Form3->LabeledEdit4->SetText(shown);
       Click(Form3->Button5);
     },
     {}, {}, kNothingLive},
    {"SceneRename", {"TForm9"}, kEveryConsole, [](TConsole* c) -> TCustomForm* { Click(c->Button2); return Form9; },
     [](TCustomForm*) { Click(Form9->Button1); }, [](TCustomForm*) { Form9->Edit1->SetText("大厅"); },
     {ByButton("Cancel", [] { return Form9->Button2; }), kItsWaysOut}, kNothingLive},
    {"SceneRenameOfANamesake", {"TForm9"}, kEveryConsole,
     [](TConsole* c) -> TCustomForm* {
       c->ComboBox3->SetItemIndex(4);
       Click(c->Button2);
       return Form9;
     },
     [](TCustomForm*) { Click(Form9->Button1); },
     {}, {}, kNothingLive},
    {"ChannelNaming", {"TForm37"}, {ckGrid},
     [](TConsole*) -> TCustomForm* {
       Form1->ComboBox8DblClick(Form1->ComboBox8);
       UntouchedWindows::PumpNow();
       return Form37;
     },
     [](TCustomForm*) { Click(Form37->btn1); }, [](TCustomForm*) { Form37->edt1->SetText("摄像机二"); },
     {ByButton("Cancel", [] { return Form37->btn2; }), kItsWaysOut}, kNothingLive},
    {"SignalRename", {"TForm35"}, {ckHybrid},
     [](TConsole*) -> TCustomForm* {
       // The cell holding the stored signal type: a double click renames the selection's corner.
       Form33->stringgrid1->SetSelection(TGridRect{1, 1, 1, 1});
       Form33->stringgrid1DblClick(Form33->stringgrid1);
       UntouchedWindows::PumpNow();
       return Form35;
     },
     [](TCustomForm*) { Click(Form35->Bitbtn); }, [](TCustomForm*) { Form35->edt1->SetText("演播室二"); },
     {kItsWaysOut}, kNothingLive},
    {"SignalTypeListDismissed", {}, {ckHybrid},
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
     },
     {}, {}, kNothingLive},
    {"BrowsingButtons", {}, {ckGrid}, [](TConsole*) -> TCustomForm* { return Form1; },
     [](TCustomForm*) {
       // Each started and stopped with its range as shown.
       for (TControl* button : {static_cast<TControl*>(Form1->BitBtn9), static_cast<TControl*>(Form1->BitBtn15)}) {
         Click(button);
         Click(button);
       }
     },
     {}, {}, kNothingLive},
    {"TimingSettings", {"TfrmTimingSetting"}, kEveryConsole, [](TConsole* c) -> TCustomForm* { Click(c->btnTimeSet); return frmTimingSetting; },
     [](TCustomForm*) { Click(frmTimingSetting->btnOK); },
     [](TCustomForm*) {
       frmTimingSetting->lbledtOHours->SetText("8");
       frmTimingSetting->cbbExecMode->SetItemIndex(0);
       frmTimingSetting->cbFlag->SetChecked(true);
     },
     {ByButton("Close", [] { return frmTimingSetting->btnClose; }), kItsWaysOut},
     [](TCustomForm*) {
       return Joined({frmTimingSetting->lbledtOHours->Text(), IntToStr(frmTimingSetting->cbbExecMode->ItemIndex()),
                      frmTimingSetting->cbFlag->Checked() ? "1" : "0"});
     }},
    {"TimingSettingsOnceOnlyRanWhileOpen", {"TfrmTimingSetting"}, {ckGrid},
     [](TConsole* c) -> TCustomForm* {
       UntouchedWindows::SetLocalTime(7, 59, 50);
       Click(c->btnTimeSet);
       return frmTimingSetting;
     },
     [](TCustomForm*) { Click(frmTimingSetting->btnOK); }, {}, {}, kNothingLive,
     // Once only, on at 8:00 and off at 8:02.
     "flag=1\nmode=0\nohour=8\nomin=0\nchour=8\ncmin=2\n",
     [] {
       UntouchedWindows::RunTimers(20'000);
       EXPECT_NE(UntouchedWindows::StoredText().find("flag=0"), std::string::npos) << "the schedule did not run";
     },
     // Past the off time, a timer's whole wait after the OK.
     [] {
       UntouchedWindows::SetLocalTime(8, 1, 30);
       UntouchedWindows::RunTimers(65'000);
     }},
    {"SubtitleSettings", {"TfrmSubtitleSettings"}, kEveryConsole,
     [](TConsole* c) -> TCustomForm* { Click(c->btnSubtitileSetting); return frmSubtitleSettings; },
     [](TCustomForm*) { Click(frmSubtitleSettings->btnSave); },
     [](TCustomForm*) {
       frmSubtitleSettings->cxmText->SetText("今日闭馆");
       frmSubtitleSettings->lbledtInterval->SetText("50");
       frmSubtitleSettings->cbbBGColor->SetText("clRed");
       Click(frmSubtitleSettings->cbTranp);
     },
     {ByButton("Close", [] { return frmSubtitleSettings->btnClose; }), kItsWaysOut}, SubtitleState},
    {"SubtitleFontDialog", {"TfrmSubtitleSettings"}, {ckGrid},
     [](TConsole* c) -> TCustomForm* { Click(c->btnSubtitileSetting); return frmSubtitleSettings; },
     [](TCustomForm*) {
       AnsweringItsDialog(frmSubtitleSettings->btnFontSetting, {win::VK_RETURN});
       Click(frmSubtitleSettings->btnSave);
     },
     [](TCustomForm*) {
       // What the font dialog's OK gives the dialog's font.
       TFont* font = frmSubtitleSettings->dlgFont->Font();
       font->SetName("DejaVu Sans");
       font->SetSize(36);
       font->SetColor(clBlue);
     },
     {ByButton("Close", [] { return frmSubtitleSettings->btnClose; }), kItsWaysOut}, SubtitleState},
};

std::vector<TUntouchedRow> Rows() {
  std::vector<TUntouchedRow> rows;
  for (const TUntouchedWindow& window : kWindows)
    for (TConsoleKind console : window.Consoles)
      for (int language : {0, 1}) rows.push_back({&window, console, language});
  return rows;
}

// The content of a file beside the program, or nothing when there is none.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_P(UntouchedWindows, ConfirmedWithoutAChangeStoreNothingAndSendNothing) {
  const TUntouchedRow& row = GetParam();
  platform::TcpListener bridge;
  ASSERT_TRUE(bridge.Listen());
  const std::string stored = WithCrLf(platform::Utf8ToGbk(
      WithUnshowable(ConfigText(row.Language, bridge.Port(), row.Window->Timing), KeysBoundBy(row.Window->Classes))));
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
  std::string before = ReadConfigText();
  const std::string logoFile = FileText(folder + "/clogo.jpg");
  const String title = console->Label3->Caption();
  const std::vector<std::uint32_t> logo = Shown(console->Image1);

  TCustomForm* opened = nullptr;
  const auto confirmUntouched = [&](const std::string& after) {
    SCOPED_TRACE(after);
    TCustomForm* shown = row.Window->Open(console);
    opened = shown;
    ASSERT_TRUE(shown->Visible());
    if (after.empty()) SaveWindowShot(shown, "console/untouched/" + RowName(row) + ".png");
    // What the window keeps of the file for the moments it does not stand open is what it gives
    // standing open untouched: the program acts on the same file alike either way.
    if (const TStoredWindow* mechanism = TStoredWindow::Of(shown)) {
      for (const TStoredWindow::TKeptValue& kept : mechanism->KeptValues()) {
        EXPECT_TRUE(kept.Agrees()) << shown->ClassName() << " keeps " << kept.Name << " as \"" << kept.Kept()
                                   << "\" but gives \"" << kept.Given() << "\" shown untouched: what the "
                                   << "setting stands for (its FromKey) must be what its show then gives back";
      }
    }
    if (row.Window->Meanwhile) {
      // What the program does by itself while the window stands open is no confirmation's.
      row.Window->Meanwhile();
      Drain(wall);
      before = ReadConfigText();
    }
    // What a window tells at its show about a value it cannot read is its business; a confirmation
    // of what it showed has nothing to tell (a conversion error here is an OK that stored nothing).
    boxes.clear();
    row.Window->Confirm(shown);
    if (row.Window->Afterwards) row.Window->Afterwards();
    const std::string sent = Drain(wall);

    EXPECT_EQ(ReadConfigText(), before)
        << "an untouched confirmation changed the stored settings (a key written by hand in the confirm? declare it "
           "as a setting of the window's TStoredWindow, which writes only what the operator changed)";
    EXPECT_EQ(FileText(folder + "/clogo.jpg"), logoFile) << "an untouched confirmation replaced the logo";
    EXPECT_EQ(Hex(sent), "") << "an untouched confirmation sent bytes to the wall";
    // What the console shows of what was stored stays too: its title and its logo.
    EXPECT_EQ(console->Label3->Caption(), title);
    EXPECT_TRUE(Shown(console->Image1) == logo) << "the console's logo changed";
    for (const std::string& box : boxes) ADD_FAILURE() << "an untouched confirmation said: " << box;
  };
  confirmUntouched("");
  if (!opened) return;

  for (const TWayOut& way : WaysOutOf(row.Window->WaysOut, opened)) {
    SCOPED_TRACE(way.Name);
    TCustomForm* shown = row.Window->Open(console);
    ASSERT_TRUE(shown->Visible());
    const auto& live = row.Window->State;
    const std::string state = live ? live(shown) : "";
    // Each setting bound to its key, as the window shows it stored.
    const TStoredWindow* mechanism = TStoredWindow::Of(shown);
    const std::vector<TStoredWindow::TDeclared> declared =
        mechanism ? mechanism->Declared() : std::vector<TStoredWindow::TDeclared>{};
    std::vector<String> given;
    for (const TStoredWindow::TDeclared& setting : declared) given.push_back(setting.Given());
    // Each setting declared with its own load, as the window shows it stored.
    const std::vector<const TStoredWindow::TSetting*> own =
        mechanism ? mechanism->OwnLoaded() : std::vector<const TStoredWindow::TSetting*>{};
    std::vector<String> ownGiven;
    for (const TStoredWindow::TSetting* setting : own) ownGiven.push_back(setting->GivenText());
    boxes.clear();
    if (row.Window->Change) row.Window->Change(shown);
    if (!own.empty()) {
      bool changedOwn = false;
      for (std::size_t i = 0; i < own.size(); ++i) changedOwn = changedOwn || own[i]->GivenText() != ownGiven[i];
      EXPECT_TRUE(changedOwn) << shown->ClassName() << " declares " << own.size()
                              << " setting(s) with their own load (SettingStoredBy), which "
                                 "the table cannot change from a key: one that binds one key shown in another form "
                                 "(a number typed as text) is declared Setting(key, show, give, convert), which the "
                                 "table changes and types \"abc\" into; for what no key binding describes, the "
                                 "row's Change must change what they show";
    }
    // Every setting the row's own change left as shown is shown another value.
    for (std::size_t i = 0; i < declared.size(); ++i) {
      if (declared[i].Given() != given[i]) continue;
      EXPECT_TRUE(declared[i].ShowAnother())
          << "[" << declared[i].Section << "] " << declared[i].Ident << " shows no other value than " << given[i]
          << " through its own show";
    }
    if (live) {
      ASSERT_NE(live(shown), state) << "the change changed nothing to leave";
    }
    ASSERT_TRUE(row.Window->Change || !declared.empty())
        << "the row changes nothing before its ways out: give it a Change, or declare the window's settings by key";
    way.Leave(shown);
    if (shown->Visible()) {
      // Escape presses the window's button whose Cancel is set; with none, it does nothing.
      ADD_FAILURE() << "the way out left the window open"
                    << (CancelButtonOf(shown) || way.Name != std::string(kEscape.Name)
                            ? ""
                            : ": its Cancel button needs `Cancel = True` in its .form so that Escape leaves it");
    }
    // A link the way out opened again on the stored settings is the wall's new connection.
    if (platform::TcpConnection again; bridge.Accept(again, 0)) wall = std::move(again);
    if (live) {
      EXPECT_EQ(live(shown), state) << "what was changed and left stays live";
    }
    for (std::size_t i = 0; i < declared.size(); ++i)
      EXPECT_EQ(declared[i].Given(), given[i])
          << "[" << declared[i].Section << "] " << declared[i].Ident
          << " shows what was changed and left rather than what is stored";
    for (std::size_t i = 0; i < own.size(); ++i)
      EXPECT_EQ(own[i]->GivenText(), ownGiven[i])
          << "the setting " << i + 1 << " of " << shown->ClassName()
          << " declared with its own load shows what was changed and left rather than what is stored: its load must "
             "put back what the file holds";
    EXPECT_EQ(ReadConfigText(), before) << "leaving stored what was changed";
    EXPECT_EQ(FileText(folder + "/clogo.jpg"), logoFile) << "leaving replaced the logo";
    // The next frame goes where the stored link goes, and nothing else went.
    console->SendScreenFrame(0xC6, 0x11, 0x11, 0x5F, 0x01, 0xBB);
    EXPECT_EQ(Hex(Drain(wall)), "C6 11 11 5F 01 BB ") << "the next frame missed the stored link";
    for (const std::string& box : boxes) ADD_FAILURE() << "leaving said: " << box;
    confirmUntouched(std::string("after ") + way.Name);
  }
}

INSTANTIATE_TEST_SUITE_P(Untouched, UntouchedWindows, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TUntouchedRow>& info) { return RowName(info.param); });

// ---- What a settings window declares, checked from its declaration ------------------------------

// The controls of the settings windows that the operator can change and that store nothing, each
// with its reason, beside the table as the direct stores are beside theirs. A control named here
// that a setting gives fails the test until its line goes.
const std::map<std::string, const char*> kStoresNothing = {
    {"TForm3.ComboBox6", "which of the three wiring grids the window shows: a view of the window's own"},
    {"TForm24.rbInner", "the signal board, sent to the screens at the press"},
    {"TForm24.rbOuter", "the signal board, sent to the screens at the press"},
    {"TForm24.rbLeftBottom", "the corner the addressing starts from, sent to the screens at the press"},
    {"TForm24.rbRightBottom", "the corner the addressing starts from, sent to the screens at the press"},
    {"TForm34.cxTESerialNo", "the address of one screen, sent by its button, never stored"},
    {"TForm34.cxTERaw", "the row of one screen's address, sent by its button, never stored"},
    {"TForm34.cxTECol", "the column of one screen's address, sent by its button, never stored"},
};

// The declared settings whose controls cannot show again every value they give, each with its
// reason: the checks that a showing shows what is stored pass them by.
const std::map<std::string, const char*> kShownOtherwise = {
    {"[subtitle] bgcolorname",
     "the colour box shows a colour it does not list (a number typed there) as R.G.B, a text it cannot read back, "
     "and then shows the colour it showed before; the box is the library's"},
};

const char* const kThisTable = "tests/consoles/grid/UntouchedWindowsTest.cpp";

// What the operator can change of a control, as text, or nothing for a control the operator
// changes nothing of (a label, a button, a panel, a grid that does not edit).
std::optional<std::string> OperatorValue(TControl* control) {
  if (auto* box = dynamic_cast<TcxCustomCheckBox*>(control)) return std::string(box->Checked() ? "1" : "0");
  if (auto* group = dynamic_cast<TcxCustomRadioGroup*>(control)) return std::to_string(group->ItemIndex());
  if (auto* edit = dynamic_cast<TcxCustomTextEdit*>(control))
    return std::to_string(edit->ItemIndex()) + "|" + edit->Text();
  if (auto* box = dynamic_cast<TCustomCheckBox*>(control)) return std::string(box->Checked() ? "1" : "0");
  if (auto* radio = dynamic_cast<TRadioButton*>(control)) return std::string(radio->Checked() ? "1" : "0");
  if (auto* edit = dynamic_cast<TCustomEdit*>(control)) return edit->ReadOnly() ? std::optional<std::string>() : edit->Text();
  if (auto* list = dynamic_cast<TCustomComboBox*>(control)) return std::to_string(list->ItemIndex()) + "|" + list->Text();
  if (auto* list = dynamic_cast<TCustomListBox*>(control)) return std::to_string(list->ItemIndex());
  if (auto* grid = dynamic_cast<TStringGrid*>(control)) {
    if (!grid->Options().Contains(goEditing)) return {};
    std::string cells;
    for (int r = 0; r < grid->RowCount(); ++r)
      for (int c = 0; c < grid->ColCount(); ++c) cells += grid->Cells(c, r) + "|";
    return cells;
  }
  return {};
}

// Changes the control as the operator may: another item, another text, the other state.
void ChangeAsTheOperator(TControl* control) {
  const std::optional<std::string> before = OperatorValue(control);
  const auto otherItem = [&](auto* list, int count) {
    for (int i = 0; i < std::min(count, 3); ++i)
      if (i != list->ItemIndex()) {
        list->SetItemIndex(i);
        return;
      }
  };
  if (auto* box = dynamic_cast<TcxCustomCheckBox*>(control)) {
    box->SetChecked(!box->Checked());
  } else if (auto* group = dynamic_cast<TcxCustomRadioGroup*>(control)) {
    otherItem(group, group->RadioProperties()->Items()->Count());
  } else if (auto* edit = dynamic_cast<TcxCustomTextEdit*>(control)) {
    otherItem(edit, 3);
    if (OperatorValue(control) == before) edit->SetText(edit->Text() + "7");
  } else if (auto* box = dynamic_cast<TCustomCheckBox*>(control)) {
    box->SetCheckedValue(!box->Checked());
  } else if (auto* radio = dynamic_cast<TRadioButton*>(control)) {
    // A checked one is changed by checking another of its group.
    if (!radio->Checked()) {
      radio->SetCheckedValue(true);
    } else if (TWinControl* parent = radio->Parent()) {
      for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i)); other && other != radio) {
          other->SetCheckedValue(true);
          break;
        }
    }
  } else if (auto* edit = dynamic_cast<TCustomEdit*>(control)) {
    edit->SetText(edit->Text() + "7");
  } else if (auto* list = dynamic_cast<TCustomComboBox*>(control)) {
    otherItem(list, list->Items()->Count());
    if (OperatorValue(control) == before) list->SetText(list->Text() + "7");
  } else if (auto* list = dynamic_cast<TCustomListBox*>(control)) {
    otherItem(list, list->Items()->Count());
  } else if (auto* grid = dynamic_cast<TStringGrid*>(control)) {
    grid->SetCells(0, 0, grid->Cells(0, 0) + "7");
  }
}

// Types a text into a control that gives one.
void TypeInto(TControl* control, const String& text) {
  if (auto* edit = dynamic_cast<TcxCustomTextEdit*>(control)) edit->SetItemIndex(-1);
  if (auto* list = dynamic_cast<TCustomComboBox*>(control)) list->SetItemIndex(-1);
  control->SetText(text);
}

using testsupport::FullDisk;

// Each settings window once, from the first row that opens it: the checks need no row of their own.
std::vector<TUntouchedRow> OneRowPerWindow() {
  std::vector<TUntouchedRow> rows;
  std::set<std::string> covered;
  for (const TUntouchedWindow& window : kWindows) {
    if (window.Classes.empty() ||
        std::all_of(window.Classes.begin(), window.Classes.end(), [&](const char* c) { return covered.count(c); }))
      continue;
    covered.insert(window.Classes.begin(), window.Classes.end());
    // A row of several classes opens one from each console.
    const std::size_t consoles = window.Classes.size() > 1 ? window.Consoles.size() : 1;
    for (std::size_t i = 0; i < consoles; ++i) rows.push_back({&window, window.Consoles[i], 0});
  }
  return rows;
}

class SettingsWindow : public UntouchedWindows {};

std::string KeyName(const TStoredWindow::TDeclared& setting) {
  return "[" + setting.Section + "] " + setting.Ident;
}

// From the window's declared settings alone: each showing shows what is stored through each
// setting's own show, every control the operator can change is some setting's (or named as storing
// nothing), a text a number key cannot hold is refused with nothing stored, a change confirmed is
// stored and shown at the next showing, and an OK whose store failed leaves the window open with
// what was typed.
TEST_P(SettingsWindow, ShowsStoresAndRefusesAsItsSettingsDeclare) {
  const TUntouchedRow& row = GetParam();
  WriteConfig("[config]\nlanguage=0\n");
  CreateProgramWindows();
  Pump();
  Form18->tmr1->SetEnabled(false);
  Form18->ConsoleKind = row.Console;
  TConsole* console = ConsoleOf(row.Console);
  console->Show();
  Pump();

  TCustomForm* shown = row.Window->Open(console);
  ASSERT_TRUE(shown && shown->Visible());
  TStoredWindow* mechanism = TStoredWindow::Of(shown);
  ASSERT_TRUE(mechanism) << shown->ClassName() << " stores through no TStoredWindow";
  const std::string window = shown->ClassName();
  const auto ownsItsEvents = [&] {
    if (const char* taken = mechanism->TakenOver())
      ADD_FAILURE() << window << "." << taken << " is set in code, but a settings window's show and hide belong to "
                    << "its TStoredWindow: remove the assignment and give its work to FStored.OnShowing or OnShown "
                       "(the show) or FStored.OnLeft (the hide), see docs/program.md \"A settings window\"";
  };
  ownsItsEvents();
  const std::vector<TStoredWindow::TDeclared>& declared = mechanism->Declared();
  // Every setting shown something else while the window is hidden, then shown again: the showing
  // must show what is stored, as each setting's own show shows it.
  const auto reopened = [&](const char* when) {
    if (shown->Visible()) shown->Close();
    Pump();
    for (const TStoredWindow::TDeclared& setting : declared) setting.ShowAnother();
    shown = row.Window->Open(console);
    ASSERT_TRUE(shown->Visible());
    ownsItsEvents();
    for (const TStoredWindow::TDeclared& setting : declared) {
      if (kShownOtherwise.count(KeyName(setting))) continue;
      const String given = setting.Given();
      setting.ShowStored();
      EXPECT_EQ(given, setting.Given())
          << KeyName(setting) << " shows " << given << " " << when << ", but the file holds " << setting.Given()
          << " as its own show shows it: the showing must load what is stored (the form's show is the "
             "mechanism's; declare the setting with FStored.Setting, see docs/program.md \"A settings window\")";
    }
  };
  reopened("at a showing");
  boxes.clear();

  // Which control each setting reads, found by changing every control the operator can change.
  std::map<std::size_t, TControl*> controlOf;  // a declared setting -> a control that changes it
  std::set<std::string> named;
  for (int i = 0; i < shown->ComponentCount(); ++i) {
    auto* control = dynamic_cast<TControl*>(shown->Components(i));
    const std::optional<std::string> before = control ? OperatorValue(control) : std::nullopt;
    if (!before) continue;
    const std::string name = window + "." + control->Name();
    std::vector<String> given;
    for (const TStoredWindow::TDeclared& setting : declared) given.push_back(setting.Given());
    ChangeAsTheOperator(control);
    if (OperatorValue(control) == before) continue;  // nothing the operator can change here now
    const bool bound = mechanism->Changed();
    for (std::size_t k = 0; k < declared.size(); ++k)
      if (declared[k].Given() != given[k] && !controlOf.count(k)) controlOf[k] = control;
    mechanism->ShowAgain();
    const auto listed = kStoresNothing.find(name);
    if (listed != kStoresNothing.end()) named.insert(name);
    if (!bound && listed == kStoresNothing.end())
      ADD_FAILURE() << name << " can be changed by the operator, but no setting of its TStoredWindow gives it, so "
                    << "what is typed there is never stored: declare its setting (FStored.Setting(key, show, give), "
                       "see docs/program.md \"A settings window\"), or name it with the reason it stores nothing in "
                       "kStoresNothing of "
                    << kThisTable;
    if (bound && listed != kStoresNothing.end())
      ADD_FAILURE() << name << " is named in kStoresNothing of " << kThisTable
                    << " as storing nothing, but a setting gives it: take its line out";
  }
  for (const auto& [name, reason] : kStoresNothing)
    if (name.rfind(window + ".", 0) == 0 && !named.count(name))
      ADD_FAILURE() << "kStoresNothing of " << kThisTable << " names " << name
                    << ", which the window has no more as a control the operator can change: take its line out";
  boxes.clear();

  // A text that the key cannot hold as a number is refused, with the box, and nothing of the OK is
  // stored, the other settings changed beside it included.
  for (std::size_t k = 0; k < declared.size(); ++k) {
    if (!declared[k].TextAsNumber) continue;
    SCOPED_TRACE(KeyName(declared[k]));
    const auto control = controlOf.find(k);
    if (control == controlOf.end()) {
      ADD_FAILURE() << KeyName(declared[k]) << ": no control of " << window
                    << " the operator can change gives it, so a text it cannot hold cannot be typed";
      continue;
    }
    const std::string stored = ReadConfigText();
    TypeInto(control->second, "abc");
    for (std::size_t other = 0; other < declared.size(); ++other)
      if (other != k && controlOf[other] != control->second) declared[other].ShowAnother();
    boxes.clear();
    row.Window->Confirm(shown);
    const bool written = ReadConfigText() != stored;
    if (boxes.empty() && written)
      ADD_FAILURE() << KeyName(declared[k]) << " took \"abc\" typed into " << window << "." << control->second->Name()
                    << " without a word: its conversion must raise on a text the key cannot hold (StrToInt, not "
                       "StrToIntDef), see docs/program.md \"A settings window\"";
    else if (boxes.empty())
      ADD_FAILURE() << "the OK of " << window << " said nothing of \"abc\" typed into " << control->second->Name()
                    << " and stored nothing: it must store through the mechanism, whose conversion refuses it (if "
                       "(FStored.Store(...)) Close()), see docs/program.md \"A settings window\"";
    EXPECT_LE(boxes.size(), 1u);
    EXPECT_FALSE(written) << "the refused OK stored part of what was changed";
    EXPECT_TRUE(shown->Visible()) << "the refused OK closed the window: it closes only when its store landed";
    EXPECT_EQ(control->second->Text(), "abc") << "the refused OK dropped what was typed";
    mechanism->ShowAgain();
    boxes.clear();
  }

  // A change to every setting, confirmed, is stored: the next showing shows it.
  std::vector<String> changed;
  for (const TStoredWindow::TDeclared& setting : declared) {
    setting.ShowAnother();
    changed.push_back(setting.Given());
  }
  boxes.clear();
  row.Window->Confirm(shown);
  for (const std::string& box : boxes) ADD_FAILURE() << "the OK of what was changed said: " << box;
  reopened("at the showing after a confirmed change");
  for (std::size_t k = 0; k < declared.size(); ++k) {
    if (kShownOtherwise.count(KeyName(declared[k]))) continue;
    EXPECT_EQ(declared[k].Given(), changed[k])
        << KeyName(declared[k]) << " was changed to \"" << changed[k] << "\" and confirmed, but the next showing shows \""
        << declared[k].Given() << "\": the OK must store through the mechanism (FStored.Store, and close only when "
        << "it landed), see docs/program.md \"A settings window\"";
  }
  boxes.clear();

  // An OK whose store fails keeps the window open with what was typed.
  if (row.Window->Change) row.Window->Change(shown);
  std::vector<String> typed;
  for (const TStoredWindow::TDeclared& setting : declared) {
    setting.ShowAnother();
    typed.push_back(setting.Given());
  }
  const std::string state = row.Window->State ? row.Window->State(shown) : "";
  const std::string stored = ReadConfigText();
  boxes.clear();
  {
    FullDisk full(16);
    row.Window->Confirm(shown);
  }
  EXPECT_FALSE(boxes.empty()) << "an OK that could not store said nothing";
  EXPECT_EQ(ReadConfigText(), stored);
  EXPECT_TRUE(shown->Visible()) << window << "'s OK closed though its store failed, dropping what was typed: close "
                                << "only when the store landed (if (FStored.Store(...)) Close())";
  for (std::size_t k = 0; k < declared.size(); ++k)
    EXPECT_EQ(declared[k].Given(), typed[k]) << KeyName(declared[k]) << ": the failed OK dropped what was typed";
  if (row.Window->State) {
    EXPECT_EQ(row.Window->State(shown), state) << "the failed OK dropped what was changed";
  }
  boxes.clear();
  shown->Close();
  Pump();
}

INSTANTIATE_TEST_SUITE_P(Declared, SettingsWindow, ::testing::ValuesIn(OneRowPerWindow()),
                         [](const ::testing::TestParamInfo<TUntouchedRow>& info) { return RowName(info.param); });

// A settings window joins the table when it joins the mechanism: each one the program makes has a
// row that opens it.
class UntouchedWindowsTable : public apptest::AppTest {};

// A key declared twice by one window would be loaded and written twice, by controls that fight:
// the second declaration is refused, naming the key, in whatever spelling it comes.
TEST_F(UntouchedWindowsTable, AKeyIsDeclaredOncePerWindow) {
  auto* form = new TForm(Application, 0);
  {
    TStoredWindow stored(*form);
    String address;
    const auto show = [&address](const String& Stored) { address = Stored; };
    const auto give = [&address] { return address; };
    const int first = __LINE__ + 1;
    stored.Setting(cfg::setting::IPAddress, show, give);
    const cfg::TStringKey again{"SETTING", "ipaddress", ""};
    try {
      stored.Setting(again, show, give);
      ADD_FAILURE() << "a key declared twice was taken";
    } catch (const Exception& refused) {
      EXPECT_NE(refused.Message().find("[SETTING] ipaddress is declared twice by TForm"), std::string::npos)
          << refused.Message();
      // Both places, from the tree's root, and the mend.
      const std::string file = "tests/consoles/grid/UntouchedWindowsTest.cpp:";
      EXPECT_NE(refused.Message().find("(" + file + std::to_string(first) + " and " + file +
                                       std::to_string(first + 3) + "): a key is bound to one setting; bind the "
                                                                    "second to the key it was meant for, or remove it"),
                std::string::npos)
          << refused.Message();
    }
    EXPECT_EQ(stored.Declared().size(), 1u);
  }
  delete form;
}

TEST_F(UntouchedWindowsTable, HoldsARowForEverySettingsWindow) {
  CreateProgramWindows();
  const std::vector<TCustomForm*> windows = TStoredWindow::Forms();
  EXPECT_FALSE(windows.empty());
  for (TCustomForm* window : windows) {
    const String name = window->ClassName();
    const bool listed = std::any_of(std::begin(kWindows), std::end(kWindows), [&](const TUntouchedWindow& row) {
      return std::find(row.Classes.begin(), row.Classes.end(), name) != row.Classes.end();
    });
    EXPECT_TRUE(listed) << name << " (" << window->Name()
                        << ") stores through TStoredWindow but has no row in kWindows of "
                           "tests/consoles/grid/UntouchedWindowsTest.cpp: add one that opens it and confirms "
                           "it, with its ways out (kItsWaysOut, and a Close button without Cancel by name); the "
                           "settings bound to keys are fed and changed by the table, what the window loads and "
                           "writes itself the row changes (Change) and checks (State)";
  }
}

// A Cancel button leaves the window on Escape too, which its `Cancel = True` gives it; the windows
// whose descriptions give theirs none keep it so, each named here with its reason.
TEST_F(UntouchedWindowsTable, EveryCancelButtonLeavesOnEscape) {
  const std::vector<std::string> kNoEscapeByDesign = {
      "TForm9",   // the scene rename: its cancel button is a plain button, as its description has it
      "TForm37",  // the channel naming: likewise
  };
  CreateProgramWindows();
  for (TCustomForm* window : TStoredWindow::Forms()) {
    const std::string name = window->ClassName();
    if (std::find(kNoEscapeByDesign.begin(), kNoEscapeByDesign.end(), name) != kNoEscapeByDesign.end()) continue;
    bool escapes = false;
    std::vector<std::string> cancels;
    for (int i = 0; i < window->ComponentCount(); ++i) {
      auto* button = dynamic_cast<TButton*>(window->Components(i));
      if (!button) continue;
      escapes = escapes || button->Cancel();
      const String caption = button->Caption();
      if (caption == "取消" || caption == "Cancel") cancels.push_back(button->Name());
    }
    for (const std::string& cancel : cancels)
      EXPECT_TRUE(escapes) << name << "." << cancel
                           << " cancels but Escape does not leave the window: its Cancel button needs `Cancel = True` "
                              "in its .form so that Escape leaves it";
  }
}

}  // namespace
