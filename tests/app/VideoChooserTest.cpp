/*
 * Checks the start-up video chooser on generated videos, from the first frame to the click that
 * opens a console. A test puts "lo.wmv" into the fixture's folder, or leaves it out, and only then
 * calls StartChooser, because the video is opened during the start. Time moves by the fixture's
 * clock, so a frame is sampled at a chosen moment, read from the screen at panel coordinates and
 * compared channel by channel. Tests with several cases run TearDown and SetUp after each one to
 * start the program afresh.
 */
#include <fstream>

#include "app/BootWindow.h"
#include "app/VideoChooser.h"
#include "consoles/grid/GridConsole.h"
#include "consoles/splicing/SplicingConsole.h"
#include "platform/media/Video.h"
#include "tests/app/AppFixture.h"

namespace {

using apptest::AppTest;
using namespace win;

// Red, green, blue, then white, a tenth of a second each.
const std::vector<std::uint32_t> kColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

void WriteVideo(const std::string& path) {
  constexpr int w = 64, h = 48;
  std::string error;
  auto writer = platform::media::VideoWriter::Create(path, w, h, 10, error);
  // A failed ASSERT returns from this helper alone; the calling test runs on with the failure
  // recorded.
  ASSERT_TRUE(writer) << error;
  for (std::uint32_t c : kColours) {
    std::vector<std::uint32_t> frame(w * h, c);
    ASSERT_TRUE(writer->Write(frame.data()));
  }
  ASSERT_TRUE(writer->Finish());
}

void ExpectColour(std::uint32_t got, std::uint32_t want, const std::string& where) {
  for (int shift : {16, 8, 0}) {
    int g = (got >> shift) & 0xFF, e = (want >> shift) & 0xFF;
    // The expected channels are all 0 or 255, so a tolerance of 40 absorbs coding losses and still
    // tells any two colours apart.
    EXPECT_NEAR(g, e, 40) << where << ": got " << std::hex << got << " want " << want;
  }
}

class VideoChooser : public AppTest {
 protected:
  void StartChooser() {
    WriteConfig("[config]\nsoftwareChooseMode=3\n");
    Start();
    Tick();
    ASSERT_TRUE(Form22->Visible());
  }
  std::uint32_t VideoPixel(int x, int y) {
    POINT p = Form22->rzpnl1->ClientToScreen(POINT{x, y});
    return ScreenPixel(p.x, p.y);
  }
};

TEST_F(VideoChooser, EachColourFillsThePanelAtItsTimeAndTheLastStays) {
  WriteVideo(folder + "/lo.wmv");
  StartChooser();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Form22->mp1->Mode(), mpPlaying);
  RECT r = Form22->mp1->DisplayRect();
  EXPECT_EQ(r.right, Form22->rzpnl1->Width());
  EXPECT_EQ(r.bottom, Form22->rzpnl1->Height());
  std::uint64_t start = clock->NowMs();
  for (std::size_t i = 0; i < kColours.size(); ++i) {
    // Samples the middle of each frame: for i = 2 that is 250 ms, inside the blue frame's 200 to
    // 300 ms. Times count from one start, so waits do not add up.
    clock->AdvanceTo(start + 100 * i + 50);
    Pump();
    for (POINT p : {POINT{2, 2}, POINT{360, 288}, POINT{717, 573}})
      ExpectColour(VideoPixel(p.x, p.y), kColours[i], "frame " + std::to_string(i) + " at " + std::to_string(p.x));
  }
  // The last sample was at 350 ms; another second passes the end at 400 ms.
  RunFor(1000);
  EXPECT_EQ(Form22->mp1->Mode(), mpStopped);
  ExpectColour(VideoPixel(360, 288), kColours.back(), "after the end");
  // A repaint shows the frame again.
  Form22->Invalidate();
  // RDW_ALLCHILDREN extends the repaint to the form's child windows.
  RedrawWindow(Form22->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  ExpectColour(VideoPixel(360, 288), kColours.back(), "repainted");
}

TEST_F(VideoChooser, TheVideoIsStretchedOverThePanelWithoutKeepingItsShape) {
  // Eight colour bars on a wide picture: on the 720 x 576 panel each bar is 90 pixels wide and
  // the picture reaches the top and the bottom.
  constexpr int w = 160, h = 48;
  const std::uint32_t bars[] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
  std::vector<std::uint32_t> frame(w * h);
  // Each bar takes 160 / 8 = 20 columns: x = 45 gives 360 / 160 = 2, the third bar.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) frame[y * w + x] = bars[x * 8 / w];
  std::string error;
  auto writer = platform::media::VideoWriter::Create(folder + "/lo.wmv", w, h, 10, error);
  ASSERT_TRUE(writer) << error;
  ASSERT_TRUE(writer->Write(frame.data()));
  ASSERT_TRUE(writer->Write(frame.data()));
  ASSERT_TRUE(writer->Finish());
  StartChooser();
  RunFor(50);
  // Samples each bar's centre, x = 315 for bar 3. With its shape kept, the picture would be 720 x
  // 216 and leave 180 rows empty above and below, so rows 3 and 572 would miss it.
  for (int i = 0; i < 8; ++i)
    for (int y : {3, 288, 572}) ExpectColour(VideoPixel(i * 90 + 45, y), bars[i], "bar " + std::to_string(i));
  SaveWindowShot(Form22, "video-chooser.png");
}

TEST_F(VideoChooser, ClicksOnThePlayingPictureOpenTheGridOrTheSplicingConsole) {
  // Neighbouring rows pin the border between the two choices.
  struct Case {
    int y;
    TConsoleKind kind;
  } cases[] = {{360, ckGrid}, {361, ckSplicing}};
  for (const auto& c : cases) {
    SCOPED_TRACE("y " + std::to_string(c.y));
    WriteVideo(folder + "/lo.wmv");
    StartChooser();
    // At 120 ms of 400 the video is still playing when the click comes.
    RunFor(120);
    POINT p = Form22->rzpnl1->ClientToScreen(POINT{300, c.y});
    Headless().InjectMouseMove(p.x, p.y);
    Pump();
    EXPECT_EQ(Headless().Cursor(), platform::CursorShape::Hand);
    ClickAt(p);
    EXPECT_EQ(Form18->ConsoleKind, c.kind);
    EXPECT_FALSE(Form22->Visible());
    // A video that merely ran out would read mpStopped.
    EXPECT_EQ(Form22->mp1->Mode(), mpNotReady) << "the video ends with the choice";
    EXPECT_EQ(Form1->Visible(), c.kind == ckGrid);
    EXPECT_EQ(Form23->Visible(), c.kind == ckSplicing);
    TearDown();
    SetUp();
  }
}

TEST_F(VideoChooser, AVideoThatDoesNotPlayIsReportedAndTheClicksStillWork) {
  struct Case {
    const char* name;
    bool write;
    const char* message;
  } cases[] = {
      {"missing", false, "The specified file cannot be found. Make sure the path and filename are correct."},
      {"text", true,
       "The specified file cannot be played on the specified MCI device. The file may be corrupt, or not in the "
       "correct format."}};
  for (const auto& c : cases) {
    for (int y : {360, 361}) {
      SCOPED_TRACE(std::string(c.name) + " y " + std::to_string(y));
      if (c.write) std::ofstream(folder + "/lo.wmv") << "this is no video";
      StartChooser();
      // Must hold before boxes[0] is read.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].find(c.message), std::string::npos) << boxes[0];
      // Taken before the click, which hides the window.
      if (!c.write) SaveWindowShot(Form22, "video-chooser-no-video.png");
      ClickAt(Form22->rzpnl1->ClientToScreen(POINT{300, y}));
      EXPECT_EQ(Form18->ConsoleKind, y < 361 ? ckGrid : ckSplicing);
      EXPECT_FALSE(Form22->Visible());
      TearDown();
      SetUp();
    }
  }
}

TEST_F(VideoChooser, ClosingItEndsTheProgram) {
  // With a playable video no error message comes before the close.
  WriteVideo(folder + "/lo.wmv");
  StartChooser();
  Form22->Close();
  EXPECT_TRUE(Terminated());
}

}  // namespace
