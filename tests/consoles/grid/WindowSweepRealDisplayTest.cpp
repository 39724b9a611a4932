// Every window of the program on a real X server through the sdl backend, with and without a
// window manager, in both interface languages: shown in turn, each is shown by the server pixel for pixel as it holds itself once it
// has painted.
#include <filesystem>
#include <string>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "consoles/grid/GridConsole.h"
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
    EXPECT_EQ(forms.size(), 33u);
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

INSTANTIATE_ON_BOTH_DESKTOPS(WindowSweepRealDisplay);

}  // namespace
