// The program on a desk of two monitors side by side: one X screen of 2560 x 1024 that the desktop
// splits into two RandR monitors, LEFT (0-1279, the primary) and RIGHT (1280-2559), with and
// without a window manager. Every window opens wholly on one of them, the dialogs on their
// console's; a maximized console fills its monitor; what drops or pops up near a monitor's edge
// stays on it.
#include <filesystem>
#include <string>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "console/CommSettings.h"
#include "console/DebugWindow.h"
#include "console/LoginWindow.h"
#include "console/VersionWindow.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/hybrid/HybridConsole.h"
#include "consoles/splicing/SplicingConsole.h"
#include "dialogs/TimingSettings.h"
#include "platform/display/Display.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "tests/app/AppFixture.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/RealWindowSuite.h"
#include "tests/support/ScreenPixels.h"

namespace {

namespace fs = std::filesystem;
using win::RECT;

constexpr RECT kLeft{0, 0, 1280, 1024};
constexpr RECT kRight{1280, 0, 2560, 1024};

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

RECT WindowRect(win::HWND hwnd) {
  RECT r{};
  win::GetWindowRect(hwnd, &r);
  return r;
}

class TwoMonitorsRealDisplay : public testsupport::RealDesktopTest<apptest::AppTest> {
 public:
  // The suite's server is one wide screen, split as a desktop with two outputs splits it.
  static void SetUpTestSuite() {
    std::string& why = SkipReason();
    if (const char* d = std::getenv("VW_TEST_DISPLAY"); d && *d) {
      why = "the screen of a server of the suite's own is split into monitors, not the one VW_TEST_DISPLAY names";
      return;
    }
    why = Server().Start(false, {"-screen", "0", "2560x1024x24"});
    if (why.empty()) why = testsupport::StartForRealWindows(Server());
    if (why.empty() && testsupport::Shell("command -v xrandr").empty()) why = "xrandr is not installed (package x11-xserver-utils)";
    if (why.empty() &&
        testsupport::Shell("xrandr --setmonitor '*LEFT' 1280/338x1024/270+0+0 screen >/dev/null && "
                           "xrandr --setmonitor RIGHT 1280/338x1024/270+1280+0 none && xrandr --listmonitors")
                .find("Monitors: 2") == std::string::npos)
      why = "the server's screen cannot be split into two monitors (xrandr --setmonitor)";
  }

 protected:
  void SetUp() override {
    RealDesktopTest::SetUp();
    if (IsSkipped()) return;
    fs::copy_file(VW_SKIN_LIST, folder + "/AllSkins.skinres", fs::copy_options::overwrite_existing);
    WriteConfig("[config]\nlanguage=0\n");
    CreateProgramWindows();
    Pump();
    // The boot window's timer would open the start-up chooser over the windows.
    Form18->tmr1->SetEnabled(false);
  }
  std::unique_ptr<platform::Display> MakeDisplay() override { return platform::CreateSdlDisplay(); }

  // Shows the form and waits until the server shows it where the window system holds it.
  RECT ShowOnServer(TCustomForm* form) {
    form->Show();
    Pump();
    RECT r{};
    EXPECT_TRUE(testsupport::PumpUntil([&] {
      Pump();
      r = WindowRect(form->Handle());
      return testsupport::ClientWindowAt(r.left, r.top, r.right - r.left, r.bottom - r.top) != 0;
    })) << form->Name() << " is not on the server at " << Text(r);
    return r;
  }

  void MoveOnServer(TCustomForm* form, int left, int top) {
    form->SetBounds(left, top, form->Width(), form->Height());
    ShowOnServer(form);
    win::SetActiveWindow(form->Handle());
    Pump();
  }
};

// A message box's or a pop-up's rectangle, read while its modal loop runs, which it then ends.
RECT g_seen{};
const char* g_seenClass = nullptr;
win::LRESULT WatchForPopup(int code, win::WPARAM wParam, win::LPARAM lParam) {
  if (code >= 0 && g_seenClass && g_seen.right == g_seen.left) {
    if (win::HWND shown = win::FindWindow(g_seenClass, nullptr); shown && win::IsWindowVisible(shown)) {
      g_seen = WindowRect(shown);
      if (std::string(g_seenClass) == "#32768") win::EndMenu();
      else win::PostMessage(shown, win::WM_COMMAND, win::IDOK, 0);
    } else {
      win::PostMessage(nullptr, win::WM_NULL, 0, 0);
    }
  }
  return win::CallNextHookEx(nullptr, code, wParam, lParam);
}

RECT SeenWhileModal(const char* windowClass, const std::function<void()>& run) {
  g_seen = {};
  g_seenClass = windowClass;
  const win::HHOOK hook = win::SetWindowsHookEx(win::WH_GETMESSAGE, WatchForPopup, nullptr, win::GetCurrentThreadId());
  win::PostMessage(nullptr, win::WM_NULL, 0, 0);
  run();
  win::UnhookWindowsHookEx(hook);
  g_seenClass = nullptr;
  return g_seen;
}

TEST_P(TwoMonitorsRealDisplay, EveryWindowOpensOnOneMonitorAndTheDialogsOnTheirConsoles) {
  const std::vector<platform::MonitorArea> monitors = platform::CurrentDisplay().Monitors();
  ASSERT_EQ(monitors.size(), 2u) << "the program sees the server's two monitors";
  EXPECT_EQ(monitors[0].bounds, (platform::ScreenRect{0, 0, 1280, 1024}));
  EXPECT_EQ(monitors[1].bounds, (platform::ScreenRect{1280, 0, 2560, 1024}));

  // The consoles open on the primary monitor, the grid console at 145,154 as it would on a screen
  // of 1280 x 1024 of its own.
  for (TCustomForm* console : std::initializer_list<TCustomForm*>{Form1, Form23, Form33}) {
    SCOPED_TRACE(console->Name());
    const RECT r = ShowOnServer(console);
    EXPECT_TRUE(Inside(r, kLeft)) << Text(r);
    EXPECT_EQ(r.left, (1280 - (r.right - r.left)) / 2);
    if (console != Form1) console->Hide();
    Pump();
  }
  testsupport::SaveScreenshot(testsupport::GrabScreen(), "console/two-monitors/" + std::string(Managed() ? "managed" : "bare") + "-console.png");
  const std::vector<TCustomForm*> dialogs{Form2, frmTimingSetting, Form7, Form5};
  auto dialogsOn = [&](const RECT& monitor, const std::string& where) {
    for (TCustomForm* dialog : dialogs) {
      SCOPED_TRACE(dialog->Name() + " " + where);
      const RECT r = ShowOnServer(dialog);
      EXPECT_TRUE(Inside(r, monitor)) << Text(r);
      if (dialog == Form2)
        testsupport::SaveScreenshot(testsupport::GrabScreen(),
                                    "console/two-monitors/" + std::string(Managed() ? "managed" : "bare") + "-" + where + ".png");
      dialog->Hide();
      Pump();
      win::SetActiveWindow(Form1->Handle());
      Pump();
    }
    const RECT box = SeenWhileModal("#32770", [] { win::MessageBox(Form1->Handle(), "在哪个显示器上?", "提示", win::MB_OK); });
    EXPECT_TRUE(Inside(box, monitor)) << "the message box at " << Text(box) << " " << where;
    EXPECT_GT(box.right, box.left) << where;
  };
  win::SetActiveWindow(Form1->Handle());
  Pump();
  dialogsOn(kLeft, "left");
  // The operator moves the console to the right monitor: its windows open there.
  MoveOnServer(Form1, 1280 + 145, 154);
  dialogsOn(kRight, "right");
  // The debug window is centred on the whole desktop.
  const RECT debug = ShowOnServer(Form6);
  EXPECT_EQ(debug.left, (2560 - (debug.right - debug.left)) / 2);
  Form6->Hide();
  Pump();
}

TEST_P(TwoMonitorsRealDisplay, AMaximizedConsoleFillsItsMonitor) {
  ShowOnServer(Form1);
  MoveOnServer(Form1, 1280 + 200, 100);
  Form1->SetWindowState(wsMaximized);
  Pump();
  RECT client{};
  win::GetClientRect(Form1->Handle(), &client);
  win::POINT origin{0, 0};
  win::ClientToScreen(Form1->Handle(), &origin);
  const RECT window = ShowOnServer(Form1);
  SCOPED_TRACE(Text(window));
  // Only the frame lies beyond the monitor, as much on each side; the caption and the client
  // area fill it.
  EXPECT_EQ(window.left + window.right, 1280 + 2560);
  EXPECT_LE(window.left, 1280);
  EXPECT_GT(window.left, 1280 - 10) << "reaches into the other monitor";
  EXPECT_GT(window.bottom, 1024 - 1);
  EXPECT_LT(window.bottom, 1024 + 10);
  EXPECT_EQ(origin.x, 1280 + (1280 - client.right) / 2);
  EXPECT_GE(origin.x, 1280);
  testsupport::SaveScreenshot(testsupport::GrabScreen(), "console/two-monitors/" + std::string(Managed() ? "managed" : "bare") + "-maximized.png");
  Form1->SetWindowState(wsNormal);
  Pump();
}

TEST_P(TwoMonitorsRealDisplay, ADroppedListAndAMenuNearAMonitorsEdgeStayOnIt) {
  ShowOnServer(Form1);
  // The console's right edge at the seam, a list near its bottom right.
  MoveOnServer(Form1, 1280 - Form1->Width(), 1024 - Form1->Height() - 40);
  win::HWND combo = win::CreateWindowEx(0, "ComboBox", "", win::WS_CHILD | win::WS_VISIBLE | win::WS_VSCROLL | win::CBS_DROPDOWNLIST,
                                        Form1->ClientWidth() - 100, Form1->ClientHeight() - 40, 100, 200, Form1->Handle(), nullptr,
                                        nullptr, nullptr);
  ASSERT_TRUE(combo);
  for (int i = 1; i <= 200; ++i) {
    const std::string item = "通道 " + std::to_string(i) + " 很长很长很长的名字";
    win::SendMessage(combo, win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(item.c_str()));
  }
  win::SendMessage(combo, win::CB_SETMINVISIBLE, 1000, 0);
  win::SendMessage(combo, win::CB_SETDROPPEDWIDTH, 300, 0);
  win::SendMessage(combo, win::CB_SHOWDROPDOWN, win::TRUE, 0);
  Pump();
  win::HWND list = win::FindWindow("ComboLBox", nullptr);
  ASSERT_TRUE(list);
  RECT dropped{};
  EXPECT_TRUE(testsupport::PumpUntil([&] {
    Pump();
    dropped = WindowRect(list);
    return testsupport::ClientWindowAt(dropped.left, dropped.top, dropped.right - dropped.left, dropped.bottom - dropped.top) != 0;
  })) << "the list is not on the server at " << Text(dropped);
  EXPECT_TRUE(Inside(dropped, kLeft)) << Text(dropped);
  testsupport::SaveScreenshot(testsupport::GrabScreen(), "console/two-monitors/" + std::string(Managed() ? "managed" : "bare") + "-list.png");
  win::SendMessage(combo, win::CB_SHOWDROPDOWN, win::FALSE, 0);
  win::DestroyWindow(combo);
  Pump();

  win::HMENU menu = win::CreatePopupMenu();
  for (win::UINT id = 1; id <= 6; ++id) win::AppendMenu(menu, win::MF_STRING, id, ("切换到第 " + std::to_string(id) + " 组场景").c_str());
  struct Case {
    win::POINT at;
    RECT monitor;
  } cases[] = {{{1275, 500}, kLeft}, {{1285, 1020}, kRight}, {{2555, 10}, kRight}};
  for (const Case& c : cases) {
    const RECT shown = SeenWhileModal("#32768", [&] { win::TrackPopupMenu(menu, win::TPM_RETURNCMD, c.at.x, c.at.y, 0, Form1->Handle(), nullptr); });
    EXPECT_GT(shown.right, shown.left) << c.at.x;
    EXPECT_TRUE(Inside(shown, c.monitor)) << "the menu at " << Text(shown) << " for " << c.at.x << "," << c.at.y;
  }
  win::DestroyMenu(menu);
}

// The desktop joins its monitors into one and splits them again while the program runs.
TEST_P(TwoMonitorsRealDisplay, TheProgramFollowsTheMonitorsAsTheDesktopChangesThem) {
  auto split = [] {
    return testsupport::Shell("xrandr --setmonitor '*LEFT' 1280/338x1024/270+0+0 screen >/dev/null && "
                              "xrandr --setmonitor RIGHT 1280/338x1024/270+1280+0 none && xrandr --listmonitors");
  };
  // Split again whatever happens, for the tests that follow.
  struct SplitAtTheEnd {
    decltype(split)& again;
    ~SplitAtTheEnd() {
      if (testsupport::Shell("xrandr --listmonitors").find("Monitors: 2") == std::string::npos) again();
    }
  } atTheEnd{split};
  ASSERT_FALSE(testsupport::Shell("xrandr --delmonitor RIGHT && xrandr --delmonitor LEFT && xrandr --listmonitors").empty());
  EXPECT_EQ(win::GetSystemMetrics(win::SM_CMONITORS), 1);
  EXPECT_EQ(win::GetSystemMetrics(win::SM_CXSCREEN), 2560);
  const RECT whole = ShowOnServer(Form1);
  EXPECT_EQ(whole.left, (2560 - (whole.right - whole.left)) / 2) << "centred on the one wide monitor";
  Form1->Hide();
  Pump();
  ASSERT_NE(split().find("Monitors: 2"), std::string::npos);
  EXPECT_EQ(win::GetSystemMetrics(win::SM_CMONITORS), 2);
  EXPECT_EQ(win::GetSystemMetrics(win::SM_CXSCREEN), 1280);
  EXPECT_EQ(win::GetSystemMetrics(win::SM_CXVIRTUALSCREEN), 2560);
}

INSTANTIATE_ON_BOTH_DESKTOPS(TwoMonitorsRealDisplay);

}  // namespace
