#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>

#include "app/BootWindow.h"
#include "app/PictureChooser.h"
#include "app/Program.h"
#include "app/StartupChooser.h"
#include "app/VideoChooser.h"
#include "console/CommSettings.h"
#include "console/Config.h"
#include "consoles/grid/ChannelNaming.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/hybrid/HybridConsole.h"
#include "consoles/splicing/SplicingConsole.h"
#include "platform/win/Hooks.h"
#include "platform/win/Window.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ComPorts.h"
#include "ui/controls/PopupWindow.h"

namespace {

using apptest::AppTest;
using namespace win;

TEST_F(AppTest, EveryWindowIsCreatedOnceInItsOrderAndOnlyTheBootWindowShows) {
  std::vector<std::string> order;
  bool channelNamingMissingAtGridConsole = false;
  CreateProgramWindows([&](TCustomForm* form) {
    order.push_back(form->ClassName());
    if (form == Form1) channelNamingMissingAtGridConsole = Form37 == nullptr;
  });
  const std::vector<std::string> expected = {
      "TForm18", "TForm2",  "TForm3",  "TForm4",  "TForm5",  "TForm6",  "TForm7",
      "TForm8",  "TForm9",  "TForm11", "TForm15", "TForm16", "TfrmPlayMode", "TfrmTimingSetting",
      "TfrmSubtitleSettings", "TfrmLEDDisplay", "TForm20", "TForm22", "TForm23", "TForm24", "TForm25",
      "TForm26", "TForm27", "TForm29", "TForm30", "TForm31", "TForm32", "TForm33", "TForm34",
      "TForm35", "TForm36", "TForm1",  "TForm37"};
  // The windows of the list, in its order; a window added to it stands among these where the list
  // puts it, and these keep their order.
  const std::span<const char* const> listed = ProgramWindowClasses();
  EXPECT_EQ(order, std::vector<std::string>(listed.begin(), listed.end()));
  std::vector<std::string> named;
  std::copy_if(order.begin(), order.end(), std::back_inserter(named),
               [&](const std::string& name) { return std::find(expected.begin(), expected.end(), name) != expected.end(); });
  EXPECT_EQ(named, expected);
  // Drop-down editors keep popup windows of their own; those are no program windows.
  std::size_t programWindows = 0;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (!dynamic_cast<TcxPopupWindow*>(Screen->Forms(i))) ++programWindows;
  EXPECT_EQ(programWindows, listed.size());
  EXPECT_TRUE(channelNamingMissingAtGridConsole);
  EXPECT_EQ(Application->MainForm(), Form18);
  EXPECT_EQ(Application->Title(), "Normal Large-Screen Control System");

  Application->MainForm()->SetVisible(true);
  Pump();
  EXPECT_EQ(VisibleForms(), std::vector<std::string>{"TForm18"});
  // The application window stays off the task bar: its style is the tool window's alone.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(Application->Handle(), GWL_EXSTYLE)), WS_EX_TOOLWINDOW);
  EXPECT_EQ(Form18->ConsoleKind, 0);
}

TEST(FadeLength, NegativeHoldsCountAsNoneAndLongOnesDoNotOverflow) {
  struct Case {
    int still, ticks;
  } cases[] = {{3, 220}, {0, 40}, {-1, 40}, {INT_MIN, 40}, {35791393, 2147483620}, {INT_MAX, INT_MAX}};
  for (const auto& c : cases) EXPECT_EQ(FadeTicksFor(c.still), c.ticks) << "Still " << c.still;
}

// The alpha the boot window must have after tick t of a fade that ends on tick total.
int ExpectedAlpha(int t, int total) {
  if (t < 20) return 12 * (t + 1);
  if (t <= total - 20) return 255;
  return 255 - 12 * (t - (total - 20));
}

struct FadeCase {
  int still;
  int total;
};

void PrintTo(const FadeCase& c, std::ostream* os) { *os << "Still " << c.still; }

class Fade : public AppTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(Fade, RisesHoldsFallsAndChoosesOnItsTick) {
  const FadeCase c = GetParam();
  std::string logo = WriteQuadrantLogo("logo.jpg");
  WriteConfig("[StartAnimation]\nifshow=1\nlogoPath=" + logo + "\nStill=" + std::to_string(c.still) +
              "\n[config]\nsoftwareType=1\n");
  Start();
  ASSERT_EQ(AnimationRunning, 1);
  ASSERT_EQ(FadeTotalTicks, c.total);
  EXPECT_EQ(BootAlpha(), 0);
  for (int t = 0; t < c.total; ++t) {
    Tick();
    ASSERT_EQ(FadeTick, t + 1);
    ASSERT_EQ(BootAlpha(), ExpectedAlpha(t, c.total)) << "tick " << t;
    ASSERT_FALSE(Form1->Visible()) << "tick " << t;
  }
  EXPECT_EQ(BootAlpha(), 27);
  Tick();  // the choice
  EXPECT_TRUE(Form1->Visible());
  EXPECT_FALSE(Form18->Visible());
  EXPECT_FALSE(Form18->tmr1->Enabled());
  RunFor(100);
  EXPECT_EQ(FadeTick, c.total);
  EXPECT_EQ(BootAlpha(), 27);
}

INSTANTIATE_TEST_SUITE_P(Holds, Fade, ::testing::Values(FadeCase{3, 220}, FadeCase{0, 40}, FadeCase{-5, 40}));

TEST_F(AppTest, WithoutALogoToShowTheChoiceComesOnTheFirstTickUnseen) {
  struct Case {
    const char* name;
    const char* logo;  // what lies at logoPath: "" none, "jpeg" a picture, "text" no picture
    int ifshow;
  } cases[] = {{"ifshow 1, no file", "", 1}, {"ifshow 0, a logo", "jpeg", 0}, {"ifshow 1, not a picture", "text", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string logo = folder + "/logo-" + std::to_string(c.ifshow) + c.logo + ".jpg";
    if (std::string(c.logo) == "jpeg") logo = WriteQuadrantLogo("logo-quadrants.jpg");
    if (std::string(c.logo) == "text") std::ofstream(logo) << "no picture here";
    WriteConfig("[StartAnimation]\nifshow=" + std::to_string(c.ifshow) + "\nlogoPath=" + logo + "\n");
    Start();
    EXPECT_EQ(AnimationRunning, 0);
    EXPECT_EQ(Form18->ClientWidth(), 568);  // as designed
    EXPECT_EQ(Form18->ClientHeight(), 341);
    EXPECT_EQ(BootAlpha(), 0);
    Tick();
    EXPECT_EQ(BootAlpha(), 0);
    EXPECT_EQ(VisibleForms(), std::vector<std::string>{"TForm25"});
    EXPECT_EQ(FadeTick, 0);
    TearDown();
    SetUp();
  }
}

TEST_F(AppTest, TheLogoFillsTheCentredWindowOfItsConfiguredSize) {
  std::string logo = WriteQuadrantLogo("logo.jpg");
  WriteConfig("[StartAnimation]\nifshow=1\nlogoPath=" + logo + "\n");
  Start();
  RECT r;
  GetWindowRect(Form18->Handle(), &r);
  EXPECT_EQ(r.right - r.left, 500);
  EXPECT_EQ(r.bottom - r.top, 400);
  EXPECT_EQ(r.left, (1280 - 500) / 2);
  EXPECT_EQ(r.top, (1024 - 400) / 2);
  for (int t = 0; t < 30; ++t) Tick();
  SaveWindowShot(Form18, "boot-window-logo.png");
  // Inside the one-pixel border the picture is stretched over 498 x 398.
  struct Probe {
    int x, y;
    std::uint32_t rgb;
  } probes[] = {{125, 100, 0xFF0000}, {374, 100, 0x00FF00}, {374, 299, 0xFFFF00}, {125, 299, 0x0000FF}};
  auto pixels = WindowPixels(Form18);
  for (const auto& p : probes) {
    std::uint32_t got = pixels[static_cast<std::size_t>(p.y) * 500 + p.x];
    for (int shift : {16, 8, 0}) {
      int want = (p.rgb >> shift) & 0xFF, have = (got >> shift) & 0xFF;
      EXPECT_NEAR(have, want, 12) << "at " << p.x << "," << p.y << " got " << std::hex << got;
    }
  }
}

// A stored size far beyond any screen (a typo, a damaged file) is brought within the screen's work
// area where it is read: the logo is shown, stretched over what the screen holds, and the console
// follows as it does after any logo.
TEST_F(AppTest, AStoredBootSizeBeyondTheScreenIsBroughtWithinIt) {
  const std::string logo = WriteQuadrantLogo("logo.jpg");
  const RECT work = Screen->WorkAreaRect();
  struct Case {
    const char* size;
    int width, height;
  } cases[] = {{"width=2147483647", work.right - work.left, 400},
               {"height=2147483647", 500, work.bottom - work.top},
               {"width=16777216", work.right - work.left, 400},
               {"width=100000\nheight=100000", work.right - work.left, work.bottom - work.top},
               {"width=-5\nheight=-2147483647", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    WriteConfig("[StartAnimation]\nifshow=1\nStill=0\nlogoPath=" + logo + "\n" + c.size + "\n[config]\nsoftwareType=1\n");
    Start();
    ASSERT_EQ(AnimationRunning, 1);
    RECT r;
    GetWindowRect(Form18->Handle(), &r);
    EXPECT_EQ(r.right - r.left, c.width);
    EXPECT_EQ(r.bottom - r.top, c.height);
    for (int t = 0; t <= 40; ++t) Tick();
    EXPECT_EQ(VisibleForms(), std::vector<std::string>{"TForm1"});
    EXPECT_EQ(boxes, std::vector<std::string>{});
    Restart();
  }
}

// A hold far beyond any boot would keep the console away for days: it is refused with a message in
// the stored language, once, and the logo fades in and out without a hold.
TEST_F(AppTest, AStoredStillTimeFarBeyondAnyBootIsRefused) {
  const std::string logo = WriteQuadrantLogo("logo.jpg");
  struct Case {
    const char* still;
    const char* language;
    const char* message;
  } cases[] = {
      {"2147483647", "0", "开机画面停留时间 2147483647 过长：最多 1000。"},
      {"100000", "1", "A boot logo still time of 100000 is too long: at most 1000."},
      {"$7FFFFFFF", "1", "A boot logo still time of 2147483647 is too long: at most 1000."},
      {"1000", "1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.still);
    WriteConfig(std::string("[StartAnimation]\nifshow=1\nlogoPath=") + logo + "\nStill=" + c.still +
                "\n[config]\nsoftwareType=1\nlanguage=" + c.language + "\n");
    Start();
    ASSERT_EQ(AnimationRunning, 1);
    if (!c.message) {
      EXPECT_EQ(FadeTotalTicks, 60040);
      Restart();
      continue;
    }
    EXPECT_EQ(FadeTotalTicks, 40);
    Tick();
    EXPECT_EQ(boxes, std::vector<std::string>{"Normal Large-Screen Control System|" + std::string(c.message)});
    for (int t = 0; t <= 40; ++t) Tick();
    EXPECT_EQ(VisibleForms(), std::vector<std::string>{"TForm1"});
    EXPECT_EQ(boxes.size(), 1u);
    Restart();
    boxes.clear();
  }
}

TEST_F(AppTest, TheChoiceOpensTheConfiguredWindowAndHidesTheBootWindow) {
  struct Case {
    int mode, type;
    const char* shown;
    int kind;
  } cases[] = {
      {1, 0, "TForm25", 0}, {1, 1, "TForm1", 1},  {1, 2, "TForm23", 2}, {1, 3, "TForm33", 3},
      {2, 0, "TForm26", 0}, {3, 0, "TForm22", 0}, {2, 2, "TForm26", 0},
      // Values nobody knows open the start-up chooser: the program never runs on without a window.
      {1, 4, "TForm25", 0}, {1, -1, "TForm25", 0}, {0, 1, "TForm25", 0}, {4, 1, "TForm25", 0}, {-3, 0, "TForm25", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " type " + std::to_string(c.type));
    WriteConfig("[config]\nsoftwareChooseMode=" + std::to_string(c.mode) +
                "\nsoftwareType=" + std::to_string(c.type) + "\n");
    Start();
    EXPECT_EQ(Form18->SoftwareType, c.type);
    Tick();
    EXPECT_EQ(VisibleForms(), std::vector<std::string>{c.shown});
    EXPECT_EQ(Form18->ConsoleKind, c.kind);
    EXPECT_FALSE(Form18->tmr1->Enabled());
    EXPECT_EQ(Application->MainForm(), Form18);
    EXPECT_FALSE(Terminated());
    TearDown();
    SetUp();
  }
}

TEST_F(AppTest, TheStartupChooserPicturesOpenTheirConsoles) {
  struct Case {
    const char* picture;
    TConsoleKind kind;
    const char* console;
    std::vector<const char*> hidden;
  } cases[] = {{"img1", ckGrid, "TForm1", {"img2", "img3"}},
               {"img2", ckSplicing, "TForm23", {"img1", "img3"}},
               {"img4", ckHybrid, "TForm33", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    Start();
    Tick();
    ASSERT_TRUE(Form25->Visible());
    EXPECT_EQ(Form18->ConsoleKind, ckNone);
    auto* img = dynamic_cast<TControl*>(Form25->FindComponent(c.picture));
    ClickAt(img->ClientToScreen(POINT{img->Width() / 2, img->Height() / 2}));
    EXPECT_EQ(Form18->ConsoleKind, c.kind);
    auto visible = VisibleForms();
    EXPECT_NE(std::find(visible.begin(), visible.end(), c.console), visible.end());
    for (const char* name : {"img1", "img2", "img3", "img4"}) {
      bool shouldHide = std::find_if(c.hidden.begin(), c.hidden.end(),
                                     [&](const char* h) { return std::string(h) == name; }) != c.hidden.end();
      EXPECT_EQ(dynamic_cast<TControl*>(Form25->FindComponent(name))->Visible(), !shouldHide) << name;
    }
    EXPECT_FALSE(Terminated());
    TearDown();
    SetUp();
  }
}

TEST_F(AppTest, TheExitPictureEndsTheProgram) {
  Start();
  Tick();
  ClickAt(Form25->img3->ClientToScreen(POINT{150, 40}));
  EXPECT_FALSE(Form25->img1->Visible());
  EXPECT_FALSE(Form25->img2->Visible());
  EXPECT_TRUE(Terminated());
}

TEST_F(AppTest, ClosingAChooserEndsTheProgramButAConsoleHidingItDoesNot) {
  Start();
  Tick();
  Form25->Hide();
  Pump();
  EXPECT_FALSE(Terminated());
  Form26->Show();
  Form26->Close();
  EXPECT_TRUE(Terminated());
  TearDown();
  SetUp();
  Start();
  Tick();
  Form25->Close();
  EXPECT_TRUE(Terminated());
}

TEST_F(AppTest, TheStartupChooserIsLimeWithItsRedSeeThrough) {
  Start();
  Tick();
  Pump();
  EXPECT_EQ(Form25->Color(), clLime);
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(Form25->Handle(), &key, &alpha, &flags));
  EXPECT_TRUE(flags & LWA_COLORKEY);
  EXPECT_EQ(key, RGB(255, 0, 0));
  POINT corner = Form25->ClientToScreen(POINT{4, 4});
  EXPECT_EQ(ScreenPixel(corner.x, corner.y), 0x00FF00u);
  // The first picture's top-left corner is red in the picture and shows what lies below.
  POINT red = Form25->img1->ClientToScreen(POINT{0, 0});
  EXPECT_EQ(WindowPixel(Form25, 48, 16), 0xFF0000u);
  EXPECT_NE(ScreenPixel(red.x, red.y), 0xFF0000u);
  EXPECT_NE(ScreenPixel(red.x, red.y), 0x00FF00u);
  // Painting again changes nothing, so nothing asks for another paint.
  Form25->Invalidate();
  Pump();
  RECT dirty;
  EXPECT_FALSE(GetUpdateRect(Form25->Handle(), &dirty, FALSE));
  SaveWindowShot(Form25, "startup-chooser.png");
  Form26->Show();
  Pump();
  EXPECT_EQ(WindowPixel(Form26, 320, 200), 0xD4D0C8u);  // a plain face with two empty pictures
  SaveWindowShot(Form26, "picture-chooser.png");
}

}  // namespace

namespace {

using apptest::AppTest;
using namespace win;

// The consoles, and the start-up chooser, the program's only window while it stands: iconified
// by the desktop, it has a button to come back by.
TEST_F(AppTest, OnlyTheConsolesAndTheStartUpChooserHaveTaskBarButtons) {
  Start();
  EXPECT_TRUE(Headless().TaskBarSurfaces().empty()) << "boot window";
  Tick();
  POINT centre = Form25->ClientToScreen(POINT{4, 4});
  platform::SurfaceId chooser = Headless().SurfaceAt(centre.x, centre.y);
  ASSERT_NE(chooser, 0u);
  // A borderless chooser is an ordinary desktop window, not a menu that never takes the focus.
  EXPECT_FALSE(Headless().Flags(chooser).popup);
  EXPECT_EQ(Headless().TaskBarSurfaces(), std::vector<platform::SurfaceId>{chooser}) << "start-up chooser";
  Form2->Show();
  Pump();
  EXPECT_EQ(Headless().TaskBarSurfaces(), std::vector<platform::SurfaceId>{chooser}) << "a dialog";
  Form2->Hide();
  ClickAt(Form25->img1->ClientToScreen(POINT{150, 40}));
  Form25->Hide();
  Pump();
  POINT console = Form1->ClientToScreen(POINT{Form1->ClientWidth() / 2, Form1->ClientHeight() / 2});
  EXPECT_EQ(Headless().TaskBarSurfaces(), std::vector<platform::SurfaceId>{Headless().SurfaceAt(console.x, console.y)});
}

}  // namespace

TEST_F(AppTest, StartingWithoutCfgIniLeavesTheFolderEmptyUntilTheFirstSettingIsWritten) {
  namespace fs = std::filesystem;
  auto files = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
  };
  ASSERT_TRUE(files().empty());
  Start();
  Tick();  // no logo: the choice comes on the first tick and opens the start-up chooser
  EXPECT_EQ(VisibleForms(), std::vector<std::string>{"TForm25"});
  EXPECT_TRUE(files().empty());

  ::WriteConfig(*OpenConfigFile(), cfg::config::SoftwareType, 1);
  EXPECT_EQ(files(), std::vector<std::string>{"cfg.ini"});
}

// A console's start changes no stored setting and tells the wall nothing, whatever the file holds:
// values outside every list, values only their defaults can read, boxes ticked by numbers other
// than 1, in either language. Each console opens its ports (COM1 to COM3, pseudo-terminals) and
// is shown again after its first show.
TEST_F(AppTest, AConsoleStartStoresNothingAndSendsNothing) {
  testsupport::SerialPeer peers[3];
  testsupport::ServeAsComPorts(peers, folder);
  struct Roots {
    ~Roots() { platform::SetSerialDeviceRoots("", ""); }
  } roots;
  const std::string stored =
      "[setting]\ncom port=1\ncom port A=2\ncom port B=3\nauto open port=1\nauto open port A=2\n"
      "auto open port B=yes\nKJ=2\njzll=2\nyall=3\nlinkage=2\nsignalindex=9\nvideomux=40\nvgamux=-5\n"
      "comm_send_cfg=2\nmux_delay1=\n[SkinName]\nSkin=99\n[scene]\nscene3=\nMatrix 1= 07 \n"
      "[SceneSwitch]\nswitch1=2\nv1=3\nh1=25\nm1=70\n[timesetting]\nflag=2\nmode=3\nohour=30\nchour=31\n"
      "[hybridGeneral]\ntype=2\n[cellSignal]\n1,1=DVI\n[maxtixname]\n0=Lobby\n[AVmux]\nAVcustomer mux=2\n0=9\n";
  for (const char* console : {"1", "2", "3"}) {
    for (const char* language : {"0", "1"}) {
      SCOPED_TRACE(std::string("console ") + console + ", language " + language);
      const std::string config = std::string("[config]\nsoftwareType=") + console + "\nlanguage=" + language +
                                 "\nrow=2\ncol=2\n" + stored;
      WriteConfig(config);
      Start();
      Tick();
      Pump();
      TCustomForm* shown = Form18->ConsoleKind == ckGrid       ? static_cast<TCustomForm*>(Form1)
                           : Form18->ConsoleKind == ckSplicing ? static_cast<TCustomForm*>(Form23)
                                                                 : static_cast<TCustomForm*>(Form33);
      ASSERT_TRUE(shown->Visible());
      RunFor(5000);
      shown->Hide();
      Pump();
      shown->Show();
      Pump();
      RunFor(1000);
      EXPECT_EQ(ReadConfigText(), config);
      for (auto& peer : peers) EXPECT_EQ(peer.Drain(30), testsupport::SerialPeer::Bytes{});
      EXPECT_EQ(boxes, std::vector<std::string>{});
      // Closed, the console keeps the stored skin its list does not reach: none was chosen.
      shown->Close();
      Pump();
      EXPECT_EQ(ReadConfigText(), config);
      Restart();
      boxes.clear();
    }
  }
}
