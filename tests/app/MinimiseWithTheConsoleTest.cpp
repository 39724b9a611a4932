// Every window of the program with a minimise button of its own, shown over a console on a desktop
// that iconifies: its minimise takes the console, which the desktop lists, and hides the window,
// which comes back with the console as the desktop restores it; neither is left minimised. The
// windows are found as the program creates them, so that one added later has its row too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "consoles/grid/GridConsole.h"
#include "platform/display/Display.h"
#include "platform/win/Focus.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "tests/app/AppFixture.h"

namespace {

using apptest::AppTest;

TEST_F(AppTest, MinimiseRestoreOfEveryWindowWithAMinimiseOfItsOwnTakesTheConsoleAndComesBack) {
  std::vector<TCustomForm*> forms;
  CreateProgramWindows([&](TCustomForm* form) { forms.push_back(form); });
  Pump();
  Form18->tmr1->SetEnabled(false);
  Form18->ConsoleKind = ckGrid;
  Form1->Show();
  Pump();
  const win::HWND console = Form1->Handle();
  const win::POINT centre = Form1->ClientToScreen(win::POINT{Form1->ClientWidth() / 2, Form1->ClientHeight() / 2});
  const platform::SurfaceId consoleSurface = Headless().SurfaceAt(centre.x, centre.y);
  ASSERT_NE(consoleSurface, 0u);

  int rows = 0;
  for (TCustomForm* form : forms) {
    if (form == Form1 || form == Form18) continue;
    if (!(win::GetWindowLong(form->Handle(), win::GWL_STYLE) & win::WS_MINIMIZEBOX)) continue;
    SCOPED_TRACE(win::GetWindowTextString(form->Handle()));
    form->Show();
    Pump();
    ASSERT_TRUE(win::IsWindowVisible(form->Handle()));
    // The other consoles are listed by the desktop themselves.
    const std::vector<platform::SurfaceId> listed = Headless().TaskBarSurfaces();
    if (listed.size() > 1) {
      form->Hide();
      Pump();
      continue;
    }
    ++rows;
    win::SendMessage(form->Handle(), win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
    Pump();
    EXPECT_TRUE(win::IsIconic(console)) << "the console did not go";
    EXPECT_FALSE(win::IsWindowVisible(form->Handle())) << "the window stayed";
    EXPECT_FALSE(win::IsIconic(form->Handle()));
    EXPECT_EQ(Headless().SurfaceAt(centre.x, centre.y), 0u) << "the console still shows";

    platform::InputEvent restored;
    restored.kind = platform::InputKind::Restored;
    restored.surface = consoleSurface;
    Headless().InjectEvent(restored);
    Pump();
    EXPECT_FALSE(win::IsIconic(console));
    EXPECT_EQ(Form1->WindowState(), wsNormal);
    EXPECT_TRUE(win::IsWindowVisible(form->Handle())) << "the window did not come back";
    EXPECT_EQ(form->WindowState(), wsNormal);
    EXPECT_EQ(win::GetActiveWindow(), form->Handle()) << "the window active as it went is not active again";
    form->Hide();
    Pump();
  }
  // The dialogs with a sizing frame: the matrix configuration, the two picture parameter windows,
  // the debugging, edge-blending, shape, playback and background colour settings, the signal and
  // channel renames and the address tool.
  EXPECT_GE(rows, 11);
}

}  // namespace
