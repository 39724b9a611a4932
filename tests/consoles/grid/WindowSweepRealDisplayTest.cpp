// Every window of the program on a real X server through the sdl backend, with and without a
// window manager, in both interface languages: shown in turn, each is shown by the server pixel for pixel as it holds itself once it
// has painted.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "app/PictureChooser.h"
#include "app/StartupChooser.h"
#include "app/VideoChooser.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/hybrid/HybridConsole.h"
#include "consoles/hybrid/SignalRename.h"
#include "consoles/splicing/SplicingConsole.h"
#include "dialogs/SplicingSettingsHybrid.h"
#include "dialogs/SplicingSettingsSplicing.h"
#include "platform/system/Sync.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Window.h"
#include "tests/app/AppFixture.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/RealWindowSuite.h"
#include "tests/support/ScreenPixels.h"

namespace {

namespace fs = std::filesystem;

class WindowSweepRealDisplay : public testsupport::RealDesktopTest<apptest::AppTest> {
 protected:
  void SetUp() override {
    RealDesktopTest::SetUp();
    if (IsSkipped()) return;
    fs::copy_file(VW_SKIN_LIST, folder + "/AllSkins.skinres", fs::copy_options::overwrite_existing);
  }
  std::unique_ptr<platform::Display> MakeDisplay() override { return platform::CreateSdlDisplay(); }
};

TEST_P(WindowSweepRealDisplay, EveryWindowShowsOnTheServerAsItHoldsItselfInBothLanguages) {
  for (int language : {0, 1}) {
    const std::string suffix = language ? "english" : "chinese";
    SCOPED_TRACE(suffix);
    WriteConfig("[config]\nlanguage=" + std::to_string(language) + "\n");
    std::vector<TCustomForm*> forms;
    CreateProgramWindows([&](TCustomForm* form) { forms.push_back(form); });
    Pump();
    // The boot window's timer would open the start-up chooser over the windows.
    Form18->tmr1->SetEnabled(false);
    EXPECT_EQ(forms.size(), ProgramWindowClasses().size());
    for (TCustomForm* form : forms) {
      SCOPED_TRACE(form->Name());
      // The boot window starts fully faded out, and a window that shows nothing is not on the
      // server at all; it is compared as its fade leaves it.
      if (form == Form18) Form18->SetAlphaBlendValue(255);
      form->Show();
      Pump();
      testsupport::Screenshot shot;
      const int differ = testsupport::WaitUntilScreenShowsStores({form->Handle()}, [&] { Pump(); }, shot);
      if (differ != 0) testsupport::SaveScreenshot(shot, "console/sweep/real/" + form->Name() + "-" + suffix + ".png");
      EXPECT_EQ(differ, 0) << "pixels the server shows otherwise than the window holds";
      if (form == Form1) {
        // The status bar's clock, repainted from its one-second timer.
        const String before = Form1->StatusBar1->Panels()->PanelAt(2)->Text();
        clock->SetWallMs(clock->WallMs() + 60'000);
        RunFor(1000);
        EXPECT_NE(Form1->StatusBar1->Panels()->PanelAt(2)->Text(), before) << "the clock ticked";
        EXPECT_EQ(testsupport::WaitUntilScreenShowsStores({form->Handle()}, [&] { Pump(); }, shot), 0)
            << "pixels the server shows otherwise than the window holds after the clock's tick";
      }
      form->Hide();
      Pump();
    }
    TearDown();
    SetUp();
  }
}

// The window a key message went to, while watched.
win::HWND g_keyWentTo = nullptr;
win::LRESULT WatchKeys(int code, win::WPARAM wParam, win::LPARAM lParam) {
  const auto* m = reinterpret_cast<const win::MSG*>(lParam);
  if (code >= 0 && m && m->message == win::WM_KEYDOWN && !g_keyWentTo) g_keyWentTo = m->hwnd;
  return win::CallNextHookEx(nullptr, code, wParam, lParam);
}

// The X window the server shows a form in; 0 while there is none.
// (A window is found by its rectangle: the forms opened together here never share one.)
unsigned long NativeOf(TCustomForm* form) {
  win::RECT r{};
  win::GetWindowRect(form->Handle(), &r);
  return testsupport::ClientWindowAt(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Every window a console opens comes up above the console on the server, takes the X input focus
// and the keys typed next, at its focused control; closed, it gives the keyboard back to the console.
TEST_P(WindowSweepRealDisplay, EveryWindowAConsoleOpensComesAboveItAndTakesTheKeyboard) {
  WriteConfig("[config]\nlanguage=1\n");
  std::vector<TCustomForm*> forms;
  CreateProgramWindows([&](TCustomForm* form) { forms.push_back(form); });
  Pump();
  Form18->tmr1->SetEnabled(false);
  // The windows of one console alone belong to it; the rest are opened from the grid console, the
  // main one, as from any.
  auto consoleOf = [](TCustomForm* form) -> TCustomForm* {
    if (form == Form34 || form == Form35) return Form33;
    if (form == Form24) return Form23;
    return Form1;
  };
  const std::vector<TCustomForm*> notOpenedByAConsole{Form1, Form23, Form33, Form18, Form22, Form25, Form26};
  const win::HHOOK hook = win::SetWindowsHookEx(win::WH_GETMESSAGE, WatchKeys, nullptr, win::GetCurrentThreadId());
  for (TCustomForm* console : std::initializer_list<TCustomForm*>{Form1, Form23, Form33}) {
    SCOPED_TRACE(console->Name());
    console->Show();
    Pump();
    unsigned long consoleWindow = 0;
    ASSERT_TRUE(testsupport::PumpUntil([&] {
      Pump();
      consoleWindow = NativeOf(console);
      return consoleWindow && testsupport::FocusedWindow() == consoleWindow;
    })) << "the console does not have the X input focus: its window " << consoleWindow << ", the focus "
        << testsupport::FocusedWindow();
    for (TCustomForm* form : forms) {
      if (consoleOf(form) != console ||
          std::find(notOpenedByAConsole.begin(), notOpenedByAConsole.end(), form) != notOpenedByAConsole.end())
        continue;
      SCOPED_TRACE(form->Name());
      form->Show();
      Pump();
      // The subtitle windows, captionless tool windows, show over the wall without taking the
      // keyboard from the console.
      const bool display = (win::GetWindowLong(form->Handle(), win::GWL_EXSTYLE) & win::WS_EX_TOOLWINDOW) &&
                           (win::GetWindowLong(form->Handle(), win::GWL_STYLE) & win::WS_CAPTION) != win::WS_CAPTION;
      const bool activates = !display;
      if (activates) {
        EXPECT_EQ(win::GetActiveWindow(), form->Handle());
      }
      unsigned long window = 0, focused = 0;
      EXPECT_TRUE(testsupport::PumpUntil([&] {
        Pump();
        window = NativeOf(form);
        focused = testsupport::FocusedWindow();
        return window && testsupport::StackedAbove(window, consoleWindow) &&
               focused == (activates ? window : consoleWindow);
      })) << "on the server the window is " << (window ? "" : "not shown, ")
          << (window && testsupport::StackedAbove(window, consoleWindow) ? "" : "not above the console, ")
          << "the focus is on " << focused << " (the window " << window << ", the console " << consoleWindow << ")";
      g_keyWentTo = nullptr;
      testsupport::Shell("xdotool key shift");
      EXPECT_TRUE(testsupport::PumpUntil([&] {
        Pump();
        return g_keyWentTo != nullptr;
      }, 5000)) << "no key arrived";
      EXPECT_EQ(g_keyWentTo, win::GetFocus()) << "the key went elsewhere than the focused control";
      if (activates) {
        EXPECT_EQ(win::GetAncestor(g_keyWentTo, win::GA_ROOT), form->Handle());
      }
      form->Hide();
      Pump();
      EXPECT_TRUE(testsupport::PumpUntil([&] {
        Pump();
        return testsupport::FocusedWindow() == consoleWindow;
      })) << "the console did not get the keyboard back";
    }
    console->Hide();
    Pump();
  }
  win::UnhookWindowsHookEx(hook);
}

INSTANTIATE_ON_BOTH_DESKTOPS(WindowSweepRealDisplay);

}  // namespace
