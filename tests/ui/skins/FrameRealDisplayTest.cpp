// A frame on a skinned form through the sdl backend on a real X server: the server shows the frame
// as the window system holds it, and a frame that moves leaves none of itself where it stood.
#include <string>

#include "platform/classes/StdCtrls.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/RealWindowSuite.h"
#include "tests/support/ScreenPixels.h"
#include "tests/ui/skins/SkinFormFixture.h"
#include "ui/skins/SkinController.h"
#include "ui/skins/SkinWinController.h"

namespace {

using namespace win;

class FrameRealDisplay : public testsupport::RealWindowTest<skintest::SkinFormTest> {
 protected:
  std::unique_ptr<platform::Display> MakeDisplay() override { return platform::CreateSdlDisplay(); }
};

TEST_F(FrameRealDisplay, AMovedFrameShowsItsFormsSkinAndLeavesNothingBehind) {
  StartFormSkinning();
  TForm* form = MakeForm(400, 300, bsSizeable);
  form->SetBounds(60, 60, 400, 300);
  form->SetCaption("Video wall");
  auto* skins = new TdxSkinController(form);
  skins->SetSkinName("Foggy");
  auto* frame = new TFrame(form);
  frame->SetBounds(20, 20, 200, 120);
  frame->SetParent(form);
  auto* button = new TButton(frame);
  button->SetBounds(20, 20, 90, 25);
  button->SetCaption("Apply");
  button->SetParent(frame);
  Pump();
  ASSERT_TRUE(IsSkinnedWindow(frame->Handle()));
  testsupport::Screenshot shot;
  auto pump = [&] { Pump(); };
  for (bool parentBackground : {true, false}) {
    SCOPED_TRACE(parentBackground ? "the parent's background" : "its own content");
    frame->SetParentBackground(parentBackground);
    frame->SetBounds(20, 20, 200, 120);
    ASSERT_EQ(testsupport::WaitUntilScreenShowsStores({form->Handle()}, pump, shot), 0) << "shown";
    const POINT oldButton = button->ClientToScreen(POINT{45, 12});
    // The skin's content, from a place of the form no control covers.
    const POINT bare = form->ClientToScreen(POINT{form->ClientWidth() - 5, form->ClientHeight() - 5});
    const std::uint32_t content = shot.At(bare.x, bare.y);
    frame->SetBounds(150, 120, 200, 120);
    EXPECT_EQ(testsupport::WaitUntilScreenShowsStores({form->Handle()}, pump, shot), 0) << "moved";
    EXPECT_EQ(shot.At(oldButton.x, oldButton.y), content) << "where the button stood";
    const POINT inFrame = frame->ClientToScreen(POINT{180, 100});
    EXPECT_EQ(shot.At(inFrame.x, inFrame.y), content) << "the frame's own area";
    testsupport::SaveScreenshot(shot, std::string("skins/frame-real-display-") +
                                          (parentBackground ? "parent-background" : "content") + ".png");
  }
}

}  // namespace
