// The boot window's fade on a real X server, without a window manager, under one and under a
// compositing manager: tick by tick the screen shows the logo over what lay beneath it by the
// window's alpha, rising, held and falling, and goes on doing so when a compositor comes or goes
// in the middle of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/BootWindow.h"
#include "platform/win/Window.h"
#include "tests/app/AppFixture.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/RealWindowSuite.h"

namespace {

class BootFadeRealDisplay : public testsupport::RealDesktopTest<apptest::AppTest> {
 protected:
  std::unique_ptr<platform::Display> MakeDisplay() override { return platform::CreateSdlDisplay(); }
};

// The alpha the window has after the tick that starts at `tick`, for an animation of `total` ticks.
int AlphaAfter(int tick, int total) {
  if (tick < 20) return 12 * (tick + 1);
  if (tick <= total - 20) return 255;
  return 255 - 12 * (tick - (total - 20));
}

std::uint32_t Blend(std::uint32_t own, std::uint32_t under, int alpha) {
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const int o = (own >> shift) & 0xFF, u = (under >> shift) & 0xFF;
    out |= static_cast<std::uint32_t>((o * alpha + u * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

bool Near(std::uint32_t shown, std::uint32_t expected) {
  for (int shift : {16, 8, 0})
    if (std::abs(static_cast<int>((shown >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 3)
      return false;
  return true;
}

TEST_P(BootFadeRealDisplay, TheLogoRisesHoldsAndFallsByItsAlphaOverWhatLayBeneath) {
  const std::string row = testsupport::DesktopName({GetParam(), 0});
  const std::string logo = WriteQuadrantLogo("logo.jpg");
  // Still 1: 100 ticks, held from tick 20 through tick 80.
  WriteConfig("[StartAnimation]\nifshow=1\nlogoPath=" + logo + "\nwidth=400\nheight=300\nStill=1\n");
  constexpr int kTotal = 100;
  Start();
  ASSERT_EQ(FadeTotalTicks, kTotal);
  // A plain form over the whole screen beneath the boot window (which stays on top), so that what
  // the logo blends with is its face, not the screen's black.
  auto* backdrop = new TForm(Application, 0);
  backdrop->SetBorderStyle(bsNone);
  backdrop->SetBounds(0, 0, testsupport::XServer::kWidth, testsupport::XServer::kHeight);
  backdrop->Show();
  win::RECT boot;
  win::GetWindowRect(Form18->Handle(), &boot);
  ASSERT_EQ(boot.right - boot.left, 400);
  // The centres of the logo's four quadrants, and what lies beneath them before the logo shows.
  const std::vector<win::POINT> at = {{100, 75}, {300, 75}, {300, 225}, {100, 225}};
  std::vector<std::uint32_t> beneath(at.size());
  testsupport::Screenshot shot;
  ASSERT_TRUE(testsupport::PumpUntil([&] {
    shot = testsupport::GrabScreen();
    if (shot.pixels.empty()) return false;
    for (std::size_t i = 0; i < at.size(); ++i) beneath[i] = shot.At(boot.left + at[i].x, boot.top + at[i].y);
    return beneath[0] != 0 && std::all_of(beneath.begin(), beneath.end(), [&](std::uint32_t p) { return p == beneath[0]; });
  })) << "the backdrop never showed, and the invisible boot window over it nothing";
  std::vector<std::uint32_t> own;
  // Ticks checked: rising, the first held, held, and falling; the compositor comes or goes at 50.
  const std::vector<int> checked = {0, 4, 9, 19, 20, 50, 51, 81, 90, 99};
  const bool composited = GetParam() == testsupport::Desktop::Composited;
  for (int tick = 0; tick < kTotal; ++tick) {
    ASSERT_EQ(FadeTick, tick);
    Tick();
    if (tick == 50) {
      if (composited)
        Server().StopCompositor();
      else
        ASSERT_EQ(Server().StartCompositor(), "");
    }
    if (std::find(checked.begin(), checked.end(), tick) == checked.end()) continue;
    const int alpha = AlphaAfter(tick, kTotal);
    ASSERT_EQ(BootAlpha(), alpha) << "after tick " << tick;
    if (own.empty()) {
      const std::vector<std::uint32_t> pixels = WindowPixels(Form18);
      for (const win::POINT& p : at) own.push_back(pixels[static_cast<std::size_t>(p.y) * Form18->Width() + p.x]);
    }
    std::string shown;
    const bool blended = testsupport::PumpUntil([&] {
      shot = testsupport::GrabScreen();
      if (shot.pixels.empty()) return false;
      shown.clear();
      bool all = true;
      for (std::size_t i = 0; i < at.size(); ++i) {
        const std::uint32_t p = shot.At(boot.left + at[i].x, boot.top + at[i].y), want = Blend(own[i], beneath[i], alpha);
        all = all && Near(p, want);
        char text[64];
        std::snprintf(text, sizeof text, " %06X (want %06X)", p, want);
        shown += text;
      }
      return all;
    });
    if (!blended || tick == 9 || tick == 90)
      testsupport::SaveScreenshot(shot, "boot-fade/" + row + "-tick-" + std::to_string(tick) + ".png");
    EXPECT_TRUE(blended) << "after tick " << tick << ", alpha " << alpha << ", the screen shows" << shown;
  }
}

INSTANTIATE_WITH_AND_WITHOUT_A_COMPOSITOR(BootFadeRealDisplay);

}  // namespace
