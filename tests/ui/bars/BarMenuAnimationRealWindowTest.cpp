// An unfolding menu on a real X server through the sdl backend, with time on the virtual clock:
// each frame reaches the screen as the part of the final image nearest the corner it opens from,
// and the finishing step leaves the whole menu there.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/gdi/Gdi.h"
#include "platform/system/Clock.h"
#include "platform/win/Keys.h"
#include "platform/win/WindowManager.h"
#include "tests/support/HangBound.h"
#include "tests/ui/bars/BarPatternMenu.h"
#include "tests/ui/bars/BarRealWindowFixture.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarMenuAnimation.h"

namespace {

using bartest::Pattern;
using bartest::TMoveHandlingMenu;
using bartest::TPatternMenu;
using testsupport::PumpUntil;
using testsupport::Screenshot;

class BarMenuAnimationRealWindow : public bartest::BarRealWindowFixture {
 protected:
  void SetUp() override {
    Clock = std::make_unique<platform::ScopedVirtualClock>();
    BarRealWindowFixture::SetUp();
    if (IsSkipped()) return;
    Application->CreateForm(Form);
    Form->SetColor(clWhite);
    Form->SetBounds(200, 150, 500, 400);
    Manager = new TdxBarManager(Form);
    Manager->SetStyle(bmsStandard);
  }
  void TearDown() override {
    for (int guard = 0; guard < 10000 && TdxBarAnimationThread::LiveCount() > 0; ++guard) CheckSynchronize(1);
    if (Menu && IsBarControlAlive(Menu)) TObject::Free(Menu);
    Links.reset();
    BarRealWindowFixture::TearDown();
    Clock.reset();
  }
  // Paints and puts on the screen what is due, as a message loop would between two frames, but
  // without serving the animation's next frame: only paint messages are taken, and the finished
  // frame is presented as an idle loop would (a filtered look presents nothing).
  static void Present() {
    win::MSG m;
    while (win::PeekMessage(&m, nullptr, win::WM_PAINT, win::WM_PAINT, win::PM_REMOVE)) win::DispatchMessage(&m);
    platform::wm::PresentAll();
  }
  // The screen once the client area at the origin shows W x H of the final image from (SX, SY).
  static bool ShowsPart(const win::POINT& Origin, int W, int H, int SX, int SY, Screenshot& Shot) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::kRealWaitMs);
    do {
      Present();
      Shot = testsupport::GrabScreen();
      if (Shot.pixels.empty()) return false;
      int wrong = 0;
      for (int y = 0; y < H && !wrong; ++y)
        for (int x = 0; x < W && !wrong; ++x) wrong += Shot.At(Origin.x + x, Origin.y + y) != Pattern(x + SX, y + SY);
      if (!wrong) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

  // The form on the screen, white where the menu will open.
  bool ShowForm() {
    Form->Show();
    return PumpUntil([] {
      const Screenshot s = testsupport::GrabScreen();
      return !s.pixels.empty() && s.At(450, 400) == 0xFFFFFFu;
    });
  }
  // An unfolding menu at (300, 220) with one item, its first frame still to come.
  void PopUp(TPatternMenu* AMenu) {
    Manager->SetMenuAnimations(maUnfold);
    if (!Links) {
      Links = std::make_unique<TdxBarSubMenuControlItemLinks>(Manager, nullptr);
      auto* open = new TdxBarButton(Form);
      open->SetCaption("Open");
      Links->AddItem(open);
    }
    Menu = AMenu;
    Menu->SetItemLinks(Links.get());
    Menu->SetLeft(300);
    Menu->SetTop(220);
    Menu->SetShowAnimation(true);
    Menu->PopupMenuWindow();
    Menu->Moves.clear();
  }
  static void ServeUntilNoAnimationIsLeft() {
    for (int guard = 0; guard < 1000 && TdxBarAnimationThread::LiveCount() > 0; ++guard) CheckSynchronize(1);
  }

  std::unique_ptr<platform::ScopedVirtualClock> Clock;
  TdxBarManager* Manager = nullptr;
  TPatternMenu* Menu = nullptr;
  std::unique_ptr<TdxBarItemLinks> Links;
};

TEST_F(BarMenuAnimationRealWindow, AnUnfoldingMenuReachesTheScreenFrameByFrame) {
  ASSERT_TRUE(ShowForm());
  PopUp(new TPatternMenu(Manager));
  ASSERT_NE(Menu->AnimationThread(), nullptr);
  const TdxBarMenuAnimationParams p = Menu->AnimationParams();
  ASSERT_FALSE(p.FromRight);
  ASSERT_FALSE(p.FromBottom);

  // The frames side by side, each cut from the screen around the final window, twice as large.
  const TRect area{p.FinalLeft - 8, p.FinalTop - 8, p.FinalLeft + p.FinalClientWidth + p.BorderWidth + 8,
                   p.FinalTop + p.FinalClientHeight + p.BorderHeight + 8};
  const int aw = area.Right - area.Left, ah = area.Bottom - area.Top, zoom = 2, shots = 3;
  std::vector<std::uint32_t> sheet(static_cast<std::size_t>(aw * shots * zoom) * ah * zoom, 0xFFFFFFFFu);
  int column = 0;
  auto keep = [&](const Screenshot& Shot) {
    for (int y = 0; y < ah * zoom; ++y)
      for (int x = 0; x < aw * zoom; ++x)
        sheet[static_cast<std::size_t>(y) * aw * shots * zoom + column * aw * zoom + x] =
            0xFF000000u | Shot.At(area.Left + x / zoom, area.Top + y / zoom);
    ++column;
  };

  const int frames = p.Delta / p.Step;
  for (int frame = 1; frame <= frames; ++frame) {
    ASSERT_TRUE(CheckSynchronize(2000)) << "frame " << frame << " never came";
    if (frame != 3 && frame != 9) continue;
    const TSize size = dxBarMenuAnimationFrameSize(p, frame);
    win::POINT origin{0, 0};
    win::ClientToScreen(Menu->Handle(), &origin);
    Screenshot shot;
    // Opening down and to the right, the bottom rows of the image come first, at the top.
    ASSERT_TRUE(ShowsPart(origin, size.cx, size.cy, 0, p.FinalClientHeight - size.cy, shot)) << "frame " << frame;
    keep(shot);
    EXPECT_EQ(shot.At(origin.x + 2, origin.y + size.cy + p.BorderHeight + 4), 0xFFFFFFu)
        << "below frame " << frame << " the form still shows";
  }
  ServeUntilNoAnimationIsLeft();
  ASSERT_EQ(Menu->AnimationThread(), nullptr);
  // The finishing step repaints the menu, now by itself.
  ASSERT_TRUE(PumpUntil([&] { return !Menu->ShowAnimation(); }));
  win::POINT origin{0, 0};
  win::ClientToScreen(Menu->Handle(), &origin);
  Screenshot shot;
  const bool whole = ShowsPart(origin, p.FinalClientWidth, p.FinalClientHeight, 0, 0, shot);
  if (!shot.pixels.empty()) keep(shot);
  platform::WritePng(testsupport::ArtifactPath("bars/menu-unfold-real-window.png"), sheet.data(), aw * shots * zoom,
                     ah * zoom, aw * shots * zoom);
  EXPECT_TRUE(whole) << "the finished menu shows its whole image";
  Menu->CloseUp();
}

// Stopped from inside its own frame, by a key or by closing, the menu ends on the screen as it
// would have from outside: whole once its animation has ended, or gone with the form showing.
TEST_F(BarMenuAnimationRealWindow, AMenuStoppedFromInsideItsOwnFrameEndsOnTheScreen) {
  testsupport::HangBound bound("a real menu stopped from inside its own frame", std::chrono::seconds(60));
  ASSERT_TRUE(ShowForm());
  auto* keyed = new TMoveHandlingMenu(Manager);
  PopUp(keyed);
  // Armed once the window stands: making it moves it too.
  keyed->AtMove = 3;
  keyed->OnMove = [](TMoveHandlingMenu* m) { win::SendMessage(m->Handle(), win::WM_KEYDOWN, win::VK_DOWN, 0); };
  const TdxBarMenuAnimationParams p = Menu->AnimationParams();
  for (int frame = 1; frame <= 3; ++frame) ASSERT_TRUE(CheckSynchronize(2000)) << "frame " << frame;
  ServeUntilNoAnimationIsLeft();
  ASSERT_EQ(TdxBarAnimationThread::LiveCount(), 0);
  ASSERT_TRUE(PumpUntil([&] { return !Menu->ShowAnimation(); }));
  win::POINT origin{0, 0};
  win::ClientToScreen(Menu->Handle(), &origin);
  Screenshot shot;
  EXPECT_TRUE(ShowsPart(origin, p.FinalClientWidth, p.FinalClientHeight, 0, 0, shot)) << "the whole menu";
  if (!shot.pixels.empty())
    platform::WritePng(testsupport::ArtifactPath("bars/menu-stopped-in-frame-real-window.png"), shot.pixels.data(),
                       shot.width, shot.height, shot.width);
  Menu->CloseUp();
  Menu = nullptr;

  auto* closed = new TMoveHandlingMenu(Manager);
  PopUp(closed);
  closed->AtMove = 2;
  closed->OnMove = [](TMoveHandlingMenu* m) { m->CloseUp(); };
  for (int frame = 1; frame <= 2; ++frame) ASSERT_TRUE(CheckSynchronize(2000)) << "frame " << frame;
  ASSERT_FALSE(IsBarControlAlive(closed));
  Menu = nullptr;
  ServeUntilNoAnimationIsLeft();
  ASSERT_EQ(TdxBarAnimationThread::LiveCount(), 0);
  EXPECT_TRUE(PumpUntil([&] {
    Present();
    const Screenshot s = testsupport::GrabScreen();
    return !s.pixels.empty() && s.At(p.FinalLeft + 4, p.FinalTop + 4) == 0xFFFFFFu &&
           s.At(p.FinalLeft + p.FinalClientWidth - 4, p.FinalTop + p.FinalClientHeight - 4) == 0xFFFFFFu;
  })) << "the form where the menu was";
}

}  // namespace
