// Menu animation on the headless backend with time on the virtual clock: the frames each kind
// and size takes, what each frame shows of the final image in every direction, and stopping the
// animation by a key, by closing, from a handler a frame runs, and at random moments.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/gdi/Gdi.h"
#include "tests/support/Artifacts.h"
#include "tests/support/HangBound.h"
#include "tests/ui/bars/BarItemControlFixture.h"
#include "tests/ui/bars/BarPatternMenu.h"
#include "ui/bars/BarMenuAnimation.h"
#include "ui/bars/BarSubMenuControl.h"

using namespace win;

namespace {

using bartest::Pattern;
using bartest::TMoveHandlingMenu;
using bartest::TPatternMenu;

// Fixture that opens animated pattern menus over one shared list of two links and steps their
// worker thread by hand. The worker's steps run inside CheckSynchronize on the test's thread, so
// the window stands still between two calls and can be measured there.
class BarMenuAnimationTest : public BarInputFixture {
 protected:
  void SetUp() override {
    BarInputFixture::SetUp();
    Form->Show();
    Links = new TdxBarSubMenuControlItemLinks(M, nullptr);
    Owned.emplace_back(Links);
    for (const char* caption : {"One", "Two"}) Links->AddItem(Make(caption));
  }
  void TearDown() override {
    // A menu that was closed is already destroyed and its pointer here dangles, so
    // IsBarControlAlive is asked before anything touches the menu.
    for (TPatternMenu* menu : Menus)
      if (IsBarControlAlive(menu)) TObject::Free(menu);
    Menus.clear();
    // Freeing a menu can leave a thread whose last step still has to be served; it is drained
    // before the base fixture takes down what it set up.
    Finish();
    BarInputFixture::TearDown();
  }
  // TMenu has to derive from TPatternMenu, because the new menu is put into Menus for TearDown. On
  // return the window has been made but no frame has been served, so a test can read the
  // parameters or arm a handler first.
  template <class TMenu = TPatternMenu>
  TMenu* Open(TdxBarMenuAnimations AKind, TSize AClient, int X = 100, int Y = 100) {
    // The kind belongs to the manager, not to the menu, so it has to be set before the popup that
    // starts the animation.
    M->SetMenuAnimations(AKind);
    auto* menu = new TMenu(M);
    Menus.push_back(menu);
    menu->Client = AClient;
    menu->SetItemLinks(Links);
    menu->SetLeft(X);
    menu->SetTop(Y);
    menu->SetShowAnimation(true);
    menu->PopupMenuWindow();
    // From here on only the animation moves the window.
    menu->Moves.clear();
    return menu;
  }
  // Serves the worker's next synchronised step (a frame, or the finishing step).
  static bool Serve() { return CheckSynchronize(2000); }
  // Lets the animation run out and waits until no thread is left.
  static void Finish() {
    // The guard bounds the wait at 10000 rounds, so a thread that never ends cannot hang the suite
    // here. Running out of rounds reports nothing; the tests check LiveCount themselves.
    for (int guard = 0; guard < 10000 && TdxBarAnimationThread::LiveCount() > 0; ++guard) CheckSynchronize(1);
  }
  // Copies the window's client area into a memory bitmap and returns it row by row, pixel (x, y)
  // at y * W + x. W and H are set from the client rectangle, so during an animation they give the
  // size of the current frame.
  static std::vector<std::uint32_t> ClientPixels(HWND Window, int& W, int& H) {
    RECT r{};
    GetClientRect(Window, &r);
    W = r.right;
    H = r.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = W;
    // A negative height makes the bitmap top-down. With a positive one row 0 would be the bottom
    // row and the comparisons with Pattern(x, y) would be upside down.
    info.bmiHeader.biHeight = -H;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    HDC dc = GetDC(Window);
    BitBlt(mem, 0, 0, W, H, dc, 0, 0, SRCCOPY);
    ReleaseDC(Window, dc);
    // The pixels are copied out while the bitmap exists, since its memory goes with DeleteObject
    // below.
    std::vector<std::uint32_t> pixels(static_cast<const std::uint32_t*>(bits),
                                      static_cast<const std::uint32_t*>(bits) + static_cast<std::size_t>(W) * H);
    // The top byte of a 32-bit GDI pixel carries no colour, so it is cleared before values are
    // compared.
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
    // The bitmap has to be out of the device context before it is deleted.
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    return pixels;
  }

  TdxBarSubMenuControlItemLinks* Links = nullptr;
  // Menus opened by the running test, including ones already closed, so an entry may be dangling.
  std::vector<TPatternMenu*> Menus;
};

// ---- frames ---------------------------------------------------------------------------------------

TEST_F(BarMenuAnimationTest, EachKindAndSizeTakesItsFramesAndTheFinishingStepGivesTheFullSize) {
  // When unfolding, both sides grow by 8 a frame and the shorter side sets the count: 150 x 200
  // takes 150 / 8 = 18 frames, and the longer side starts 50 ahead, giving 8 x 58 first and 144 x
  // 194 last. When sliding, the width is full from the start and the height grows by 17: 5 * 17 =
  // 85.
  const struct {
    TdxBarMenuAnimations Kind;
    TSize Client;
    int Frames;
    TSize First, Last;
  } rows[] = {
      {maUnfold, {150, 200}, 18, {8, 58}, {144, 194}},
      {maUnfold, {150, 100}, 12, {58, 8}, {146, 96}},
      {maUnfold, {124, 124}, 15, {8, 8}, {120, 120}},
      {maSlide, {150, 100}, 5, {150, 17}, {150, 85}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.Client.cx << " x " << r.Client.cy);
    TPatternMenu* menu = Open(r.Kind, r.Client);
    ASSERT_NE(menu->AnimationThread(), nullptr);
    EXPECT_FALSE(IsWindowVisible(menu->Handle())) << "the first frame shows it";
    const TdxBarMenuAnimationParams p = menu->AnimationParams();
    EXPECT_EQ(p.FinalClientWidth, r.Client.cx);
    EXPECT_EQ(p.FinalClientHeight, r.Client.cy);
    Finish();
    EXPECT_EQ(menu->AnimationThread(), nullptr);
    EXPECT_FALSE(menu->ShowAnimation());
    const std::vector<WINDOWPOS> frames = menu->Frames();
    // One entry per frame and one for the finishing step: with 18 frames, indices 0 to 17 are
    // frames and 18 is the finishing step.
    ASSERT_EQ(static_cast<int>(frames.size()), r.Frames + 1);
    // A WINDOWPOS holds the size of the whole window, so the borders come off before comparing
    // with client sizes.
    EXPECT_EQ(frames.front().cx - p.BorderWidth, r.First.cx);
    EXPECT_EQ(frames.front().cy - p.BorderHeight, r.First.cy);
    EXPECT_EQ(frames[r.Frames - 1].cx - p.BorderWidth, r.Last.cx);
    EXPECT_EQ(frames[r.Frames - 1].cy - p.BorderHeight, r.Last.cy);
    // SWP_FRAMECHANGED tells the finishing step from the frames, which move and size the window
    // without it.
    for (int i = 0; i < r.Frames; ++i) EXPECT_FALSE(frames[i].flags & SWP_FRAMECHANGED) << i;
    const WINDOWPOS& final = frames.back();
    EXPECT_TRUE(final.flags & SWP_FRAMECHANGED);
    EXPECT_EQ(final.cx - p.BorderWidth, r.Client.cx);
    EXPECT_EQ(final.cy - p.BorderHeight, r.Client.cy);
    Pump();
    int w = 0, h = 0;
    const std::vector<std::uint32_t> shown = ClientPixels(menu->Handle(), w, h);
    // No frame reached this corner: the last one of 150 x 200 ends at 144 x 194. The right colour
    // here therefore comes from painting after the animation.
    EXPECT_EQ(shown[static_cast<std::size_t>(h - 1) * w + w - 1], Pattern(w - 1, h - 1)) << "painted by itself again";
    menu->CloseUp();
  }
}

// The client pixels of frame 3 against the final image, for each way a menu opens.
TEST_F(BarMenuAnimationTest, EachFrameShowsThePartOfTheImageNearestTheEdgeItOpensFrom) {
  // The position decides the direction: X = 1000 makes the menu open leftward and Y = 700 upward.
  // The two asserts on the parameters confirm this before a frame is looked at.
  const struct {
    const char* Name;
    int X, Y;
    bool Leftward, Upward;
  } rows[] = {
      {"down-right", 100, 100, false, false},
      {"down-left", 1000, 100, true, false},
      {"up-right", 100, 700, false, true},
      {"up-left", 1000, 700, true, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    TPatternMenu* menu = Open(maUnfold, {120, 90}, r.X, r.Y);
    const TdxBarMenuAnimationParams p = menu->AnimationParams();
    ASSERT_EQ(p.FromRight, r.Leftward);
    ASSERT_EQ(p.FromBottom, r.Upward);
    std::vector<std::uint32_t> sheet;
    int sheetWidth = 0, sheetHeight = 0;
    for (int frame = 1; frame <= 3; ++frame) {
      ASSERT_TRUE(Serve()) << frame;
      int w = 0, h = 0;
      const std::vector<std::uint32_t> shown = ClientPixels(menu->Handle(), w, h);
      const TSize size = dxBarMenuAnimationFrameSize(p, frame);
      ASSERT_EQ(w, size.cx);
      ASSERT_EQ(h, size.cy);
      RECT window{};
      GetWindowRect(menu->Handle(), &window);
      // The edge the menu opens from stays at its final place while the opposite edge moves.
      // Leftward that is the right edge, upward the bottom one, both counted with the borders.
      EXPECT_EQ(r.Leftward ? window.right : window.left, r.Leftward ? p.FinalLeft + p.FinalClientWidth + p.BorderWidth : p.FinalLeft);
      EXPECT_EQ(r.Upward ? window.bottom : window.top, r.Upward ? p.FinalTop + p.FinalClientHeight + p.BorderHeight : p.FinalTop);
      // Downward the bottom rows of the image come first; upward the top rows.
      const int sx = r.Upward || !r.Leftward ? 0 : p.FinalClientWidth - w;
      // Frame 3 of 120 x 90 is 54 x 24, so the image is read from (0, 66) down-right, from (66,
      // 66) down-left and from (0, 0) in both upward cases.
      const int sy = r.Upward ? 0 : p.FinalClientHeight - h;
      int wrong = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) wrong += shown[static_cast<std::size_t>(y) * w + x] != Pattern(x + sx, y + sy);
      EXPECT_EQ(wrong, 0) << "frame " << frame;
      // Three frames side by side, each at its place in the final window, three times as large.
      const int zoom = 3, cell = p.FinalClientWidth + 4;
      sheetWidth = cell * 3 * zoom;
      sheetHeight = p.FinalClientHeight * zoom;
      // The size is the same for all three frames, so from the second one on this changes nothing
      // and the frames already drawn stay.
      sheet.resize(static_cast<std::size_t>(sheetWidth) * sheetHeight, 0xFFFFFF);
      const int ox = (frame - 1) * cell + (r.Leftward ? p.FinalClientWidth - w : 0);
      const int oy = r.Upward ? p.FinalClientHeight - h : 0;
      for (int y = 0; y < h * zoom; ++y)
        for (int x = 0; x < w * zoom; ++x)
          sheet[static_cast<std::size_t>(oy * zoom + y) * sheetWidth + ox * zoom + x] =
              0xFF000000 | shown[static_cast<std::size_t>(y / zoom) * w + x / zoom];
    }
    platform::WritePng(testsupport::ArtifactPath(std::string("MenuAnimation_Unfold_") + r.Name + ".png"), sheet.data(),
                       sheetWidth, sheetHeight, sheetWidth);
    menu->CloseUp();
    Finish();
  }
}

// ---- interruptions --------------------------------------------------------------------------------

TEST_F(BarMenuAnimationTest, AKeyJumpsToTheFinalStateAndClosingRunsNoFinishingStep) {
  TPatternMenu* menu = Open(maUnfold, {150, 200});
  const TdxBarMenuAnimationParams p = menu->AnimationParams();
  ASSERT_TRUE(Serve());
  ASSERT_TRUE(Serve());
  // The key is handled inside SendMessage, finishing step included. The checks below follow
  // without serving anything, so a stop that left work for later would fail them.
  SendMessage(menu->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(menu->AnimationThread(), nullptr);
  EXPECT_EQ(TdxBarAnimationThread::LiveCount(), 0) << "the stopper freed it";
  RECT window{};
  GetWindowRect(menu->Handle(), &window);
  EXPECT_EQ(window.right - window.left, p.FinalClientWidth + p.BorderWidth);
  EXPECT_EQ(window.bottom - window.top, p.FinalClientHeight + p.BorderHeight);
  EXPECT_TRUE(menu->Frames().back().flags & SWP_FRAMECHANGED);
  menu->CloseUp();

  TPatternMenu* closed = Open(maSlide, {150, 200});
  ASSERT_TRUE(Serve());
  // Read before CloseUp, which destroys the menu. A count above zero proves that the animation had
  // really begun when it was closed.
  const std::size_t moves = closed->Moves.size();
  closed->Moves.clear();
  closed->CloseUp();
  EXPECT_FALSE(IsBarControlAlive(closed));
  EXPECT_EQ(TdxBarAnimationThread::LiveCount(), 0);
  EXPECT_GT(moves, 0u);
}

// Stopped from inside one of its own frames, the animation cannot wait for its worker, which waits
// for that very frame: the stop returns at once, and the thread ends and frees itself after the
// frame, finishing the menu when the stop asked for it.
TEST_F(BarMenuAnimationTest, AMenuStoppedFromAHandlerItsFrameRunsEndsAtOnce) {
  // AtMove counts window moves from 1. Open clears the recorded moves, so move 2 is frame 2.
  const struct {
    const char* Name;
    std::size_t AtMove;
    std::function<void(TMoveHandlingMenu*)> Handler;
    bool Closes;
  } rows[] = {
      {"a key on the second frame", 2, [](TMoveHandlingMenu* m) { SendMessage(m->Handle(), WM_KEYDOWN, VK_DOWN, 0); },
       false},
      {"closed on the first frame", 1, [](TMoveHandlingMenu* m) { m->CloseUp(); }, true},
      {"closed on the third frame", 3, [](TMoveHandlingMenu* m) { m->CloseUp(); }, true},
  };
  const int windows = static_cast<int>(BarControls->Count());
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    auto* menu = Open<TMoveHandlingMenu>(maUnfold, {150, 200});
    const TdxBarMenuAnimationParams p = menu->AnimationParams();
    // Armed after Open, so that moves made while the window is being set up cannot set the handler
    // off.
    menu->AtMove = r.AtMove;
    menu->OnMove = r.Handler;
    {
      // A stop that waited for the worker here would deadlock, the worker waiting for the frame
      // and the frame for the worker. The bound covers the frames and the draining after them.
      testsupport::HangBound bound(std::string("stopping a menu animation from its own frame (") + r.Name + ")",
                                   std::chrono::seconds(10));
      for (std::size_t frame = 1; frame <= r.AtMove; ++frame) ASSERT_TRUE(Serve()) << frame;
      // Checked right after the frame whose handler ran: closing has destroyed the menu by then,
      // while the key has left it alive.
      ASSERT_EQ(IsBarControlAlive(menu), !r.Closes);
      Finish();
    }
    EXPECT_EQ(TdxBarAnimationThread::LiveCount(), 0) << "it freed itself";
    // A closed menu must not be read any more, so the checks below are for the key alone.
    if (r.Closes) continue;
    EXPECT_EQ(menu->AnimationThread(), nullptr);
    EXPECT_FALSE(menu->ShowAnimation());
    RECT window{};
    GetWindowRect(menu->Handle(), &window);
    EXPECT_EQ(window.right - window.left, p.FinalClientWidth + p.BorderWidth);
    EXPECT_EQ(window.bottom - window.top, p.FinalClientHeight + p.BorderHeight);
    const std::vector<WINDOWPOS> frames = menu->Frames();
    // For the key on frame 2 that makes three entries: two frames and the finishing step.
    ASSERT_EQ(frames.size(), r.AtMove + 1) << "no frame after the stop, then the finishing step";
    EXPECT_TRUE(frames.back().flags & SWP_FRAMECHANGED);
    menu->CloseUp();
  }
  Pump();
  EXPECT_EQ(static_cast<int>(BarControls->Count()), windows);
}

TEST_F(BarMenuAnimationTest, OpeningAndClosingAtRandomMomentsLeavesNoThreadOrWindow) {
  // The fixed seed makes a failing cycle come back at the same number when the same build runs
  // again.
  std::mt19937 random(90);
  const int windows = static_cast<int>(BarControls->Count());
  for (int cycle = 0; cycle < 500; ++cycle) {
    // Clients run from 40 x 20 to 199 x 219, so some menus have just a few frames: a height of 20
    // unfolds in 20 / 8 = 2.
    const TSize client{40 + static_cast<int>(random() % 160), 20 + static_cast<int>(random() % 200)};
    TPatternMenu* menu = Open(random() % 2 ? maUnfold : maSlide, client, 50 + static_cast<int>(random() % 900),
                              50 + static_cast<int>(random() % 650));
    // Serves up to seven steps. The thread is asked for before each one, because a small menu may
    // finish earlier and Serve would then wait for a step that never comes.
    for (int steps = static_cast<int>(random() % 8); steps > 0 && menu->AnimationThread(); --steps) Serve();
    // A third of the cycles on average jump to the final state by key, a third move the virtual
    // clock on by 0 to 4, and the rest close the menu as it stands.
    switch (random() % 3) {
      case 0: SendMessage(menu->Handle(), WM_KEYDOWN, VK_DOWN, 0); break;
      case 1: Clock->Advance(random() % 5); break;
      default: break;
    }
    menu->CloseUp();
    // A thread whose frames were done frees itself in its termination step, still to be served.
    Finish();
    ASSERT_EQ(TdxBarAnimationThread::LiveCount(), 0) << cycle;
  }
  Pump();
  EXPECT_EQ(static_cast<int>(BarControls->Count()), windows);
}

}  // namespace
