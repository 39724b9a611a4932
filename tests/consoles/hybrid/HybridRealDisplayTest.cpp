// The hybrid-matrix console on a real X server, with and without a window manager: the window a
// double click on a cell opens comes up over the console, on the server too, and takes the keyboard.
#include <gtest/gtest.h>

#include <string>

#include "consoles/hybrid/SignalRename.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/RealWindowSuite.h"
#include "tests/support/ScreenPixels.h"
#include "tests/consoles/hybrid/HybridConsoleFixture.h"

namespace {

class HybridRealDisplay : public testsupport::RealDesktopTest<hybridtest::HybridConsoleTest> {
 protected:
  std::unique_ptr<platform::Display> MakeDisplay() override { return platform::CreateSdlDisplay(); }

  // Pumps until the server shows the window as it holds itself, above whatever it covers; the
  // last screenshot is kept as `name` when it never does.
  int ScreenDiffers(TCustomForm* form, const std::string& name) {
    testsupport::Screenshot shot;
    const int differ = testsupport::WaitUntilScreenShowsStores({form->Handle()}, [&] { Pump(); }, shot);
    if (differ != 0) testsupport::SaveScreenshot(shot, name);
    return differ;
  }
};

TEST_P(HybridRealDisplay, ACellsRenameDialogComesUpOverTheConsoleAndTakesTheKeyboard) {
  const std::string row = testsupport::DesktopName({GetParam(), 0});
  ShowConsole();
  ASSERT_EQ(ScreenDiffers(Form33, "hybrid/rename-console-" + row + ".png"), 0);
  TStringGrid* grid = Form33->stringgrid1;
  const win::RECT cell = grid->CellRect(2, 1);
  const win::POINT at = grid->ClientToScreen(win::POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
  testsupport::Shell("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) +
                     " click --repeat 2 --delay 80 1");
  ASSERT_TRUE(testsupport::PumpUntil([] { return Form35->Visible(); })) << "the double click opened nothing";
  testsupport::PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(Form35->Active()) << "the console took the activation back";
  EXPECT_EQ(ScreenDiffers(Form35, "hybrid/rename-dialog-" + row + ".png"), 0) << "the dialog is not on top on the server";
  testsupport::Shell("xdotool type --delay 20 ab");
  EXPECT_TRUE(testsupport::PumpUntil([] { return Form35->edt1->Text() == "ab"; }, 5000))
      << "typed into the dialog's name: \"" << Form35->edt1->Text() << "\"";
}

INSTANTIATE_ON_BOTH_DESKTOPS(HybridRealDisplay);

}  // namespace
