// The grid console as an X program of a Wayland desktop: weston, with its X11 backend on an Xvfb of
// the suite's own, and its Xwayland, whose window manager puts the console into a frame and moves
// the frame where weston places the window, telling the console late or not at all. Clicks, drags
// and a menu's and a dropped list's rows, made through the XTEST extension of that Xwayland, land
// where they were made. One weston for the suite; each test starts the program afresh, so each
// meets a new frame's placement.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "console/CommSettings.h"
#include "console/SceneRename.h"
#include "consoles/grid/GridConsole.h"
#include "platform/display/Display.h"
#include "platform/win/Hooks.h"
#include "platform/win/Menu.h"
#include "platform/win/Window.h"
#include "ui/editors/ComboBox.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ComPorts.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/SerialPeer.h"
#include "tests/support/X11.h"

namespace {

using Bytes = testsupport::SerialPeer::Bytes;
using testsupport::PumpUntil;
using win::POINT;
using win::RECT;

std::string Xdotool(const std::string& commands) { return testsupport::Shell("xdotool " + commands); }
std::string At(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

class UnderXwaylandRealDisplay : public apptest::AppTest {
 public:
  static void SetUpTestSuite() {
    if (const char* d = std::getenv("VW_TEST_DISPLAY"); d && *d) {
      SkipReason() = "the Wayland desktop is the suite's own, not the X server VW_TEST_DISPLAY names";
      return;
    }
    SkipReason() = Desktop().Start();
    if (SkipReason().empty() && !testsupport::OnPath("xdotool")) SkipReason() = "xdotool is not installed";
  }
  static void TearDownTestSuite() { Desktop().Stop(); }

 protected:
  void SetUp() override {
    if (!SkipReason().empty()) GTEST_SKIP() << "tests under Xwayland skipped: " << SkipReason();
    AppTest::SetUp();
    testsupport::ServeAsComPorts(ports, folder);  // COM1 to COM3
    if (HasFatalFailure()) return;
    CreateProgramWindows();
    Pump();
    Form18->tmr1->SetEnabled(false);
    Form18->ConsoleKind = ckGrid;
    Form1->Show();
    ASSERT_TRUE(PumpUntil([] { return Shown(Form1); })) << "the console never showed";
    Form2->ComboBox1->SetText("COM1");
    Form1->BitBtn1->Click();
    ASSERT_EQ(Form18->LinkOpen, 1);
  }
  void TearDown() override {
    if (!SkipReason().empty()) return;
    // What the operator would have seen: the screen weston shows its desktop on.
    if (HasFailure())
      testsupport::SaveScreenshot(testsupport::GrabScreen(Desktop().HostName()),
                                  std::string("xwayland/") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    AppTest::TearDown();
    platform::SetSerialDeviceRoots("", "");
  }
  std::unique_ptr<platform::Display> MakeDisplay() override { return platform::CreateSdlDisplay(); }

  static std::string& SkipReason() {
    static std::string reason;
    return reason;
  }
  static testsupport::XwaylandDesktop& Desktop() {
    static testsupport::XwaylandDesktop desktop;
    return desktop;
  }

  // Where the server shows the program's window of the size a top-level window holds: false
  // while it shows none.
  static bool ServerPlace(win::HWND top, POINT& origin) {
    RECT window{};
    win::GetWindowRect(top, &window);
    const std::string ids = Xdotool("search --onlyvisible --pid " + std::to_string(getpid()));
    for (std::size_t at = 0, end; (end = ids.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string info = testsupport::Shell("xwininfo -id " + ids.substr(at, end - at));
      auto field = [&](const char* name) {
        const std::size_t f = info.find(name);
        return f == std::string::npos ? -1 : std::atoi(info.c_str() + f + std::strlen(name));
      };
      if (field("Width: ") == window.right - window.left && field("Height: ") == window.bottom - window.top) {
        origin = {field("Absolute upper-left X: "), field("Absolute upper-left Y: ")};
        return true;
      }
    }
    return false;
  }
  static bool Shown(TWinControl* form) {
    POINT origin{};
    return form->Visible() && ServerPlace(form->Handle(), origin);
  }
  // Where the operator sees a point of a control (in its client area): where the server shows the
  // control's window, whatever the program holds of that place.
  static POINT Seen(TWinControl* c, POINT p) {
    const POINT held = c->ClientToScreen(p);
    const win::HWND top = win::GetAncestor(c->Handle(), win::GA_ROOT);
    RECT window{};
    win::GetWindowRect(top, &window);
    POINT origin{};
    if (!ServerPlace(top, origin)) return held;
    return {held.x - window.left + origin.x, held.y - window.top + origin.y};
  }
  static POINT Middle(TControl* c) { return Seen(static_cast<TWinControl*>(c), POINT{c->Width() / 2, c->Height() / 2}); }
  POINT Cell(int column, int row) {
    const RECT r = Form1->stringgrid1->CellRect(column, row);
    return Seen(Form1->stringgrid1, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // Runs the program until the server has taken in what xdotool sent and the program what the
  // server sent on: a while with nothing coming.
  void Settle() { PumpUntil([] { return false; }, 300); }

  testsupport::SerialPeer ports[3];
  testsupport::SerialPeer& screens = ports[0];
};

TEST_F(UnderXwaylandRealDisplay, TheRenameDialogOpensAndItsCancelClosesItAtEveryClick) {
  int opened = 0, closed = 0;
  for (int i = 0; i < 5; ++i) {
    Xdotool("mousemove " + At(Middle(Form1->Button2)) + " click 1");
    if (PumpUntil([] { return Shown(Form9); }, 5000)) ++opened;
    Settle();
    Xdotool("mousemove " + At(Middle(Form9->Button2)) + " click 1");
    if (PumpUntil([] { return !Form9->Visible(); }, 5000)) ++closed;
    Form9->Hide();
    Settle();
  }
  EXPECT_EQ(opened, 5) << "clicks on 更改名称 that opened the dialog";
  EXPECT_EQ(closed, 5) << "clicks on 取消 that closed it";
}

// Xwayland's window manager under weston takes no iconify: the caption's minimise leaves the
// console shown, and the program follows, its console not minimised and answering the next click,
// as where no window manager runs.
TEST_F(UnderXwaylandRealDisplay, MinimiseRestoreWhereTheManagerTakesNoIconifyLeavesTheConsoleWorking) {
  RECT r{};
  win::GetWindowRect(Form1->Handle(), &r);
  POINT minimise{};
  for (int y = r.top + 4; y < r.top + 40 && !minimise.x; ++y)
    for (int x = r.right - 1; x > r.right - 200 && !minimise.x; --x)
      if (win::SendMessage(Form1->Handle(), win::WM_NCHITTEST, 0, win::MAKELPARAM(x, y)) == win::HTMINBUTTON)
        minimise = {x - 6 - r.left, y + 6 - r.top};
  ASSERT_NE(minimise.x, 0) << "the console's caption has no minimise button";
  POINT origin{};
  ASSERT_TRUE(ServerPlace(Form1->Handle(), origin));
  Xdotool("mousemove " + At(POINT{origin.x + minimise.x, origin.y + minimise.y}) + " click 1");
  // Taken by the program, the click asks for an iconify, which nobody takes.
  EXPECT_TRUE(PumpUntil([] { return win::IsIconic(Form1->Handle()) != win::FALSE; }));
  EXPECT_TRUE(PumpUntil([] { return !win::IsIconic(Form1->Handle()) && Shown(Form1); }))
      << "the console stays minimised with nobody to give it back";
  EXPECT_EQ(Form1->WindowState(), wsNormal);
  Xdotool("mousemove " + At(Cell(2, 2)) + " click 1");
  EXPECT_TRUE(PumpUntil([] { return Form1->stringgrid1->Selection() == TGridRect{2, 2, 2, 2}; }))
      << "the console does not answer the click after the minimise";
}

// Xwayland's manager under weston takes no move of the program's: the caption's maximise is asked
// of it (_NET_WM_STATE), and the window lands within the screen, laid out at the size it gave;
// the restore gives back the size it had.
TEST_F(UnderXwaylandRealDisplay, TheCaptionsMaximiseLandsTheConsoleWithinTheScreen) {
  RECT normal{};
  win::GetWindowRect(Form1->Handle(), &normal);
  win::SendMessage(Form1->Handle(), win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
  POINT origin{};
  RECT r{};
  const auto within = [&] {
    win::GetWindowRect(Form1->Handle(), &r);
    return r.right - r.left > normal.right - normal.left && ServerPlace(Form1->Handle(), origin) && origin.x >= 0 &&
           origin.y >= 0 && origin.x + (r.right - r.left) <= testsupport::XwaylandDesktop::kWidth &&
           origin.y + (r.bottom - r.top) <= testsupport::XwaylandDesktop::kHeight;
  };
  EXPECT_TRUE(PumpUntil(within)) << "maximised, the console is " << r.right - r.left << "x" << r.bottom - r.top
                                 << " at " << origin.x << "," << origin.y;
  EXPECT_TRUE(win::IsZoomed(Form1->Handle()));
  Xdotool("mousemove " + At(Cell(2, 2)) + " click 1");
  EXPECT_TRUE(PumpUntil([] { return Form1->stringgrid1->Selection() == TGridRect{2, 2, 2, 2}; }))
      << "the maximised console does not answer a click where it shows";
  win::SendMessage(Form1->Handle(), win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
  EXPECT_TRUE(PumpUntil([&] {
    win::GetWindowRect(Form1->Handle(), &r);
    return r.right - r.left == normal.right - normal.left && r.bottom - r.top == normal.bottom - normal.top &&
           Shown(Form1);
  })) << "restored, the console is " << r.right - r.left << "x" << r.bottom - r.top;
}

TEST_F(UnderXwaylandRealDisplay, ADragOverTheWallSplicesTheScreensDragged) {
  struct Case {
    POINT from, to;
    Bytes sent;
  } cases[] = {
      {{3, 1}, {1, 3}, {0xC6, 0x11, 0x33, 0x20, 0x00, 0xBB}},
      {{2, 2}, {3, 3}, {0xC6, 0x22, 0x33, 0x20, 0x00, 0xBB}},
      {{1, 2}, {1, 2}, {0xC6, 0x12, 0x12, 0x20, 0x00, 0xBB}},
  };
  // Shown again, the console is placed anew by weston; its link, closed with it, opened again.
  Form1->Hide();
  ASSERT_TRUE(PumpUntil([] { return !Shown(Form1); }, 5000));
  Form1->Show();
  ASSERT_TRUE(PumpUntil([] { return Shown(Form1); }, 5000));
  Form1->BitBtn1->Click();
  ASSERT_EQ(Form18->LinkOpen, 1);
  Settle();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from.x) + "," + std::to_string(c.from.y) + " to " + std::to_string(c.to.x) + "," +
                 std::to_string(c.to.y));
    Xdotool("mousemove " + At(Cell(c.from.x, c.from.y)) + " mousedown 1 mousemove " + At(Cell(c.to.x, c.to.y)) +
            " mouseup 1");
    Settle();
    Xdotool("mousemove " + At(Middle(Form1->BitBtn8)) + " click 1");
    Settle();
    EXPECT_EQ(screens.Receive(6), c.sent);
  }
}

// A popup menu the console opens, and a dialog's dropped list: the item and the row clicked are chosen.
win::HMENU g_menu = nullptr;
std::atomic<bool> g_clickSent{false};
std::thread g_clicker;
win::LRESULT ClickThirdItemOnceShown(int code, win::WPARAM wParam, win::LPARAM lParam) {
  if (code >= 0 && !g_clickSent) {
    if (win::HWND shown = win::FindWindow("#32768", nullptr); shown && win::IsWindowVisible(shown)) {
      RECT item{};
      if (win::GetMenuItemRect(nullptr, g_menu, 2, &item)) {
        g_clickSent = true;
        const POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        g_clicker = std::thread([p] { Xdotool("mousemove " + At(p) + " sleep 0.2 click 1"); });
      }
    }
    if (!g_clickSent) win::PostMessage(nullptr, win::WM_NULL, 0, 0);
  }
  return win::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(UnderXwaylandRealDisplay, AMenusItemAndADialogsDroppedRowAreChosenWhereClicked) {
  g_menu = win::CreatePopupMenu();
  for (win::UINT id = 1; id <= 5; ++id) win::AppendMenu(g_menu, win::MF_STRING, id, ("第 " + std::to_string(id) + " 项").c_str());
  g_clickSent = false;
  const win::HHOOK hook = win::SetWindowsHookEx(win::WH_GETMESSAGE, ClickThirdItemOnceShown, nullptr, win::GetCurrentThreadId());
  win::PostMessage(nullptr, win::WM_NULL, 0, 0);
  const POINT at = Middle(Form1->stringgrid1);
  const int chosen = static_cast<int>(
      win::TrackPopupMenu(g_menu, win::TPM_RETURNCMD, at.x, at.y, 0, Form1->Handle(), nullptr));
  win::UnhookWindowsHookEx(hook);
  if (g_clicker.joinable()) g_clicker.join();
  win::DestroyMenu(g_menu);
  EXPECT_EQ(chosen, 3) << "the menu's item chosen";

  // The communication settings' list of ports drops its rows below itself, placed by the
  // dialog's place as the program holds it; the third row is clicked, then 取消. The dialog is
  // opened a second time, which weston places anew.
  for (int open = 0; open < 2; ++open) {
    if (open > 0) {
      Xdotool("mousemove " + At(Middle(Form2->Button2)) + " click 1");
      ASSERT_TRUE(PumpUntil([] { return !Form2->Visible(); }, 5000)) << "取消 did not close the communication settings";
    }
    Xdotool("mousemove " + At(Middle(Form1->BitBtn16)) + " click 1");
    ASSERT_TRUE(PumpUntil([] { return Shown(Form2); }, 5000)) << "the communication settings did not open";
    Settle();
  }
  TcxComboBox* ports = Form2->ComboBox2;
  const TRect& button = ports->EditViewInfo()->Button(0)->Bounds;
  Xdotool("mousemove " + At(Seen(ports, POINT{(button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2})) +
          " click 1");
  ASSERT_TRUE(PumpUntil([&] { return ports->DroppedDown() && Shown(ports->PopupWindow()); }, 5000))
      << "the list of ports did not drop";
  Settle();
  TcxCustomComboBoxListBox* list = ports->ListBox();
  const int row = list->ItemHeightAt(0);
  Xdotool("mousemove " + At(list->ClientToScreen(POINT{list->ClientWidth() / 2, row * 2 + row / 2})) + " click 1");
  EXPECT_TRUE(PumpUntil([&] { return !ports->DroppedDown() && ports->Text() == "COM3"; }, 5000))
      << "the row chosen is " << ports->Text();
  Settle();
  Xdotool("mousemove " + At(Middle(Form2->Button2)) + " click 1");
  EXPECT_TRUE(PumpUntil([] { return !Form2->Visible(); }, 5000)) << "取消 did not close the communication settings";
}

}  // namespace
