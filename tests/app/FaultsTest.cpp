// The whole program on the headless screen, started into a hostile folder: a start-up message
// under the invisible boot window, stored values that are no numbers or absurd pauses, files that
// are no files, a "cfg.ini" that cannot be written. Each is reported, and a console still stands.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/BootWindow.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/grid/MatrixConfig.h"
#include "consoles/hybrid/HybridConsole.h"
#include "consoles/splicing/SplicingConsole.h"
#include "platform/net/Tcp.h"
#include "platform/win/Keys.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"
#include "tests/app/AppFixture.h"

namespace {

using apptest::AppTest;
using namespace win;
namespace fs = std::filesystem;

// The real message box, clicked with the mouse on its OK button as an operator would.
struct Clicker {
  int clicks = 0;
  bool bootWindowUp = false;
  std::vector<std::string> texts;
};
Clicker* gClicker = nullptr;

void ClickOk(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = FindWindow("#32770", nullptr);
  HWND ok = box ? GetDlgItem(box, IDOK) : nullptr;
  if (!ok || !IsWindowVisible(box)) return;
  gClicker->bootWindowUp = gClicker->bootWindowUp || IsWindowVisible(Form18->Handle());
  RECT r;
  GetWindowRect(ok, &r);
  auto& screen = *platform::Headless();
  if (++gClicker->clicks > 3) {
    // The click does not get through: Enter ends the box so the test can say so.
    screen.InjectKey(VK_RETURN, true);
    screen.InjectKey(VK_RETURN, false);
    return;
  }
  screen.InjectMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  screen.InjectMouseButton(platform::kButtonLeft, true);
  screen.InjectMouseButton(platform::kButtonLeft, false);
}

int ClickingMessageBox(HWND owner, const String& text, const String& caption, int flags) {
  gClicker->texts.push_back(text);
  const int before = gClicker->clicks;
  UINT_PTR timer = SetTimer(nullptr, 0, 200, ClickOk);
  int result = MessageBox(owner, text.c_str(), caption.c_str(), static_cast<UINT>(flags));
  KillTimer(nullptr, timer);
  // Each box took exactly one click.
  EXPECT_EQ(gClicker->clicks - before, 1) << text;
  return result;
}

TEST_F(AppTest, AStartUpMessageTakesItsClickThroughTheInvisibleBootWindow) {
  // A stored port that is not there: the console's show reports it while the boot window, alpha 0,
  // still stands over the centre of the screen.
  WriteConfig("[config]\nsoftwareType=1\n[setting]\nauto open port=1\ncom port=250\n");
  Clicker clicker;
  gClicker = &clicker;
  TApplication::SetMessageBoxFunc(ClickingMessageBox);
  Start();
  Tick();
  Pump();
  TApplication::SetMessageBoxFunc(nullptr);
  gClicker = nullptr;
  ASSERT_FALSE(clicker.texts.empty());
  EXPECT_EQ(clicker.texts[0], "打开COM250错误，请确认该串口是否存在或被其他程序占用！");
  EXPECT_TRUE(clicker.bootWindowUp) << "the message came while the boot window stood";
  EXPECT_EQ(VisibleForms(), std::vector<std::string>{"TForm1"});
}

TEST_F(AppTest, TheInvisibleBootWindowLetsThePointThrough) {
  Start();
  RECT r;
  GetWindowRect(Form18->Handle(), &r);
  const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ASSERT_EQ(BootAlpha(), 0);
  EXPECT_NE(WindowFromPoint(centre), Form18->Handle());
  // Once it shows something, it takes the point again.
  Form18->SetAlphaBlendValue(12);
  EXPECT_EQ(WindowFromPoint(centre), Form18->Handle());
}

// The windowed controls of a form that should show (visible, on visible parents) and do not.
std::vector<std::string> HiddenControls(TCustomForm* form) {
  std::vector<std::string> hidden;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    auto* control = dynamic_cast<TWinControl*>(form->Components(i));
    if (!control) continue;
    bool shown = true;
    for (TWinControl* c = control; c && c != form; c = c->Parent()) shown = shown && c->Visible();
    if (shown && !control->Showing()) hidden.push_back(control->Name());
  }
  return hidden;
}

// A stored value that is no number stops the loading of that value alone: it is reported once and
// the console comes up whole (every control shown, the wall grid laid out, the loading after it
// done), whichever console it is. The grid and hybrid-matrix consoles convert the chosen signal
// type's matrix input count when the stored linkage ticks their box (the hybrid's first signal type
// is HDMI, so only that count), and the grid console the hour of each ticked timed slot. The
// splicing console converts neither at start (it has no linkage, and the timed slots are the grid
// console's): it comes up with no message.
TEST_F(AppTest, ABadStoredValueIsReportedAndTheConsoleStillComesUp) {
  const std::string notANumber = "Normal Large-Screen Control System|'$' is not a valid integer value.";
  struct Case {
    const char* config;
    const char* form;
    std::vector<std::string> messages;
  } cases[] = {
      {"[config]\nsoftwareType=1\n[setting]\nlinkage=1\nvideo_inport=$\n", "TForm1", {notANumber}},
      {"[config]\nsoftwareType=1\n[setting]\nlinkage=1\nsignalindex=1\nvga_inport=$\n", "TForm1", {notANumber}},
      {"[config]\nsoftwareType=1\n[setting]\nlinkage=1\nsignalindex=2\ndvi_inport=$\n", "TForm1", {notANumber}},
      {"[config]\nsoftwareType=1\n[setting]\nlinkage=1\nsignalindex=3\nhdmi_inport=$\n", "TForm1", {notANumber}},
      // Two bad values, each reported once.
      {"[config]\nsoftwareType=1\n[setting]\nlinkage=1\nvideo_inport=$\n[SceneSwitch]\nswitch1=1\nswitch2=1\nh1=x\n",
       "TForm1",
       {"Normal Large-Screen Control System|'x' is not a valid integer value.", notANumber}},
      {"[config]\nsoftwareType=2\n[setting]\nlinkage=1\nvideo_inport=$\n", "TForm23", {}},
      {"[config]\nsoftwareType=3\n[setting]\nlinkage=1\nvideo_inport=$\n", "TForm33", {}},
      {"[config]\nsoftwareType=3\n[setting]\nlinkage=1\nhdmi_inport=$\n", "TForm33", {notANumber}},
      {"[config]\nsoftwareType=2\n[SceneSwitch]\nswitch1=1\nh1=x\n", "TForm23", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    WriteConfig(c.config);
    Start();
    Tick();
    Pump();
    EXPECT_EQ(VisibleForms(), std::vector<std::string>{c.form});
    EXPECT_EQ(boxes, c.messages);
    TCustomForm* console = std::string(c.form) == "TForm1"    ? static_cast<TCustomForm*>(Form1)
                           : std::string(c.form) == "TForm23" ? static_cast<TCustomForm*>(Form23)
                                                              : static_cast<TCustomForm*>(Form33);
    EXPECT_EQ(HiddenControls(console), std::vector<std::string>{});
    EXPECT_TRUE(IsWindowVisible(console->Handle()));
    Restart();
    boxes.clear();
  }
}

TEST_F(AppTest, OneBadSlotValueWithEverySlotOnIsOneMessage) {
  std::string config = "[config]\nsoftwareType=1\n[SceneSwitch]\nh1=x\n";
  for (int n = 1; n <= 8; ++n) config += "switch" + std::to_string(n) + "=1\n";
  WriteConfig(config);
  Start();
  Tick();
  EXPECT_EQ(boxes, std::vector<std::string>{"Normal Large-Screen Control System|'x' is not a valid integer value."});
  EXPECT_EQ(VisibleForms(), std::vector<std::string>{"TForm1"});
}

// A bridge that refuses the connection made at start is one message, in every console: the
// commands the console sends as it comes up go nowhere and say nothing more.
TEST_F(AppTest, ARefusedBridgeAtStartIsOneMessage) {
  std::string port;
  {
    platform::TcpListener probe;
    ASSERT_TRUE(probe.Listen());
    port = std::to_string(probe.Port());
  }
  for (const char* console : {"1", "2", "3"}) {
    SCOPED_TRACE(std::string("console ") + console);
    WriteConfig(std::string("[config]\nsoftwareType=") + console +
                "\n[setting]\nserialCtrl=0\nIPAddress=127.0.0.1\nPort=" + port + "\nauto open port=1\n");
    Start();
    Tick();
    Pump();
    EXPECT_EQ(boxes, std::vector<std::string>{"Normal Large-Screen Control System|连接失败"});
    EXPECT_EQ(Form18->LinkOpen, 0);
    Restart();
    boxes.clear();
  }
}

// FIFOs and devices under the program's file names: none blocks the start or is read for ever;
// each counts as missing or damaged.
TEST_F(AppTest, FilesThatAreNoFilesCountAsMissing) {
  struct Case {
    const char* name;
    bool fifo;  // else a link to /dev/zero
    const char* config;
    const char* form;
  } cases[] = {
      {"cfg.ini", true, nullptr, "TForm25"},
      {"cfg.ini", false, nullptr, "TForm25"},
      {"AllSkins.skinres", true, "[config]\nsoftwareType=1\n", "TForm1"},
      {"AllSkins.skinres", false, "[config]\nsoftwareType=2\n", "TForm23"},
      {"logo.jpg", true, "[config]\nsoftwareType=1\n[StartAnimation]\nifshow=1\nlogoPath=@\n", "TForm1"},
      {"clogo.jpg", true, "[config]\nsoftwareType=1\n", "TForm1"},
      {"clogo.jpg", false, "[config]\nsoftwareType=3\n", "TForm33"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.fifo ? " as a FIFO" : " as a link to /dev/zero"));
    const std::string path = folder + "/" + c.name;
    fs::remove(path);
    if (c.config) {
      std::string config = c.config;
      if (auto at = config.find('@'); at != std::string::npos) config.replace(at, 1, path);
      WriteConfig(config);
    }
    if (c.fifo)
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    else
      fs::create_symlink("/dev/zero", path);
    Start();
    Tick();
    Pump();
    EXPECT_EQ(VisibleForms(), std::vector<std::string>{c.form});
    Restart();
    fs::remove(path);
    fs::remove(folder + "/cfg.ini");
  }
}

TEST_F(AppTest, ALanguageThatCannotBeStoredSaysSoInTheLanguageShown) {
  struct Case {
    const char* type;
    const char* language;
    const char* message;
  } cases[] = {{"1", "0", "语言设置未能保存：无法写入 cfg.ini。"},
               {"2", "1", "The language could not be saved: cfg.ini cannot be written."},
               {"3", "0", "语言设置未能保存：无法写入 cfg.ini。"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    WriteConfig(std::string("[config]\nsoftwareType=") + c.type + "\nlanguage=" + c.language + "\n");
    Start();
    Tick();
    TcxButton* button = Form18->ConsoleKind == ckGrid       ? Form1->BitbtnENCH
                        : Form18->ConsoleKind == ckSplicing ? Form23->BitbtnENCH
                                                            : Form33->BitbtnENCH;
    // "cfg.ini" turned into a folder under the running program: nothing can be stored.
    const std::string file = folder + "/cfg.ini";
    fs::rename(file, folder + "/cfg.kept");
    fs::create_directory(file);
    boxes.clear();
    button->Click();
    EXPECT_EQ(boxes, std::vector<std::string>{"Normal Large-Screen Control System|" + std::string(c.message)});
    fs::remove(file);
    fs::rename(folder + "/cfg.kept", file);
    // Stored once it can be: the restart message, and the file says so.
    boxes.clear();
    button->Click();
    EXPECT_EQ(boxes, std::vector<std::string>{"Normal Large-Screen Control System|please restart this program !"});
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(std::string("language=") + (c.language[0] == '0' ? "1" : "0")), std::string::npos) << text;
    Restart();
  }
}

}  // namespace
