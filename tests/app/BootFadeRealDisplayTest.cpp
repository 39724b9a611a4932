// The boot window's fade on a real X server, without a window manager, under one and under a
// compositing manager: tick by tick the screen shows the logo over what lay beneath it by the
// window's alpha, rising, held and falling, and goes on doing so when a compositor comes or goes
// in the middle of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/BootWindow.h"
#include "platform/win/Window.h"
#include "tests/app/AppFixture.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/RealWindowSuite.h"

namespace {

bool Near(std::uint32_t shown, std::uint32_t expected) {
  for (int shift : {16, 8, 0})
    if (std::abs(static_cast<int>((shown >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 3)
      return false;
  return true;
}

class BootFadeRealDisplay : public testsupport::RealDesktopTest<apptest::AppTest> {
 protected:
  std::unique_ptr<platform::Display> MakeDisplay() override { return platform::CreateSdlDisplay(); }

  // Starts the program with a logo of four quadrants held for `still` (100 ticks for 1) over a plain
  // form that covers the whole screen beneath the boot window (which stays on top), so that what
  // the logo blends with is its face, not the screen's black; and reads what lies beneath the
  // quadrants before the logo shows.
  void StartOverABackdrop(int still) {
    const std::string logo = WriteQuadrantLogo("logo.jpg");
    WriteConfig("[StartAnimation]\nifshow=1\nlogoPath=" + logo + "\nwidth=400\nheight=300\nStill=" +
                std::to_string(still) + "\n");
    Start();
    auto* backdrop = new TForm(Application, 0);
    backdrop->SetBorderStyle(bsNone);
    backdrop->SetBounds(0, 0, testsupport::XServer::kWidth, testsupport::XServer::kHeight);
    backdrop->Show();
    win::GetWindowRect(Form18->Handle(), &boot);
    ASSERT_EQ(boot.right - boot.left, 400);
    // Waited for until the screen shows the backdrop's own face there: a compositing manager may
    // first show another plain colour where the backdrop is not yet painted.
    const std::vector<std::uint32_t> face = WindowPixels(backdrop);
    testsupport::Screenshot shot;
    ASSERT_TRUE(testsupport::PumpUntil([&] {
      shot = testsupport::GrabScreen();
      if (shot.pixels.empty()) return false;
      beneath.clear();
      bool shown = true;
      for (const win::POINT& p : at) {
        const int x = boot.left + p.x, y = boot.top + p.y;
        beneath.push_back(shot.At(x, y));
        shown = shown && Near(beneath.back(), face[static_cast<std::size_t>(y) * backdrop->Width() + x]);
      }
      return shown;
    })) << "the backdrop never showed, and the invisible boot window over it nothing";
  }

  // The logo's own pixels at the quadrants' centres.
  std::vector<std::uint32_t> Own() {
    const std::vector<std::uint32_t> pixels = WindowPixels(Form18);
    std::vector<std::uint32_t> own;
    for (const win::POINT& p : at) own.push_back(pixels[static_cast<std::size_t>(p.y) * Form18->Width() + p.x]);
    return own;
  }

  // The centres of the logo's four quadrants, the boot window's place, and what lies beneath them.
  const std::vector<win::POINT> at = {{100, 75}, {300, 75}, {300, 225}, {100, 225}};
  win::RECT boot{};
  std::vector<std::uint32_t> beneath;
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

TEST_P(BootFadeRealDisplay, TheLogoRisesHoldsAndFallsByItsAlphaOverWhatLayBeneath) {
  const std::string row = testsupport::DesktopName({GetParam(), 0});
  // Still 1: 100 ticks, held from tick 20 through tick 80.
  constexpr int kTotal = 100;
  StartOverABackdrop(1);
  if (HasFatalFailure()) return;
  ASSERT_EQ(FadeTotalTicks, kTotal);
  std::vector<std::uint32_t> own;
  testsupport::Screenshot shot;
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
    if (own.empty()) own = Own();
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

// The first step up from alpha 0 shows the logo blended, or nothing of it yet: never at full
// strength, not even before the window system presents it. Moved by the desktop in the middle of
// its rise (openbox's Alt+drag, or with no manager another client), the logo shows over what lies
// beneath its new place, where it stood before as well as where it did not, and nothing of it stays
// where it stood.
TEST_P(BootFadeRealDisplay, AMoveDuringTheFadeLeavesNoTraceOfTheLogo) {
  const std::string row = testsupport::DesktopName({GetParam(), 0});
  StartOverABackdrop(1);
  if (HasFatalFailure()) return;
  const std::vector<std::uint32_t> own = Own();
  // The first step, as its timer takes it, and the screen before anything is presented.
  Form18->tmr1Timer(nullptr);
  ASSERT_EQ(BootAlpha(), 12);
  const testsupport::Screenshot first = testsupport::GrabScreen();
  ASSERT_FALSE(first.pixels.empty());
  testsupport::SaveScreenshot(first, "boot-fade/" + row + "-first-step-before-its-present.png");
  for (std::size_t i = 0; i < at.size(); ++i) {
    const std::uint32_t p = first.At(boot.left + at[i].x, boot.top + at[i].y);
    EXPECT_TRUE(Near(p, beneath[i]) || Near(p, Blend(own[i], beneath[i], 12)))
        << "quadrant " << i << " shows " << std::hex << p << " before the logo's first blended present";
  }
  for (int tick = 1; tick < 10; ++tick) Tick();
  const int alpha = AlphaAfter(9, FadeTotalTicks);
  ASSERT_EQ(BootAlpha(), alpha);
  // Where the logo shows blended and where only the backdrop shows, for the window at `place`.
  auto expected = [&](const win::RECT& place, const win::RECT& gone) {
    std::vector<std::pair<win::POINT, std::uint32_t>> points;
    for (std::size_t i = 0; i < at.size(); ++i) {
      points.push_back({{place.left + at[i].x, place.top + at[i].y}, Blend(own[i], beneath[i], alpha)});
      const win::POINT old{gone.left + at[i].x, gone.top + at[i].y};
      if (old.x < place.left || old.x >= place.right || old.y < place.top || old.y >= place.bottom)
        points.push_back({old, beneath[i]});
    }
    return points;
  };
  auto shows = [&](const std::vector<std::pair<win::POINT, std::uint32_t>>& points, const std::string& name) {
    testsupport::Screenshot shot;
    std::string shown;
    const bool all = testsupport::PumpUntil([&] {
      shot = testsupport::GrabScreen();
      if (shot.pixels.empty()) return false;
      shown.clear();
      bool ok = true;
      for (const auto& [p, want] : points) {
        ok = ok && Near(shot.At(p.x, p.y), want);
        char text[80];
        std::snprintf(text, sizeof text, " %d,%d %06X (want %06X)", p.x, p.y, shot.At(p.x, p.y), want);
        shown += text;
      }
      return ok;
    });
    testsupport::SaveScreenshot(shot, "boot-fade/" + row + "-" + name + ".png");
    EXPECT_TRUE(all) << name << ": the screen shows" << shown;
  };
  shows(expected(boot, boot), "before-the-move");
  // 150 right and 100 down: the new place overlaps the old one in its top left quadrant.
  const win::POINT grab{boot.left + 200, boot.top + 150};
  if (GetParam() == testsupport::Desktop::Bare) {
    testsupport::Shell("xdotool mousemove " + std::to_string(grab.x) + " " + std::to_string(grab.y));
    const std::string under = testsupport::Shell("xdotool getmouselocation --shell");
    const std::size_t id = under.find("WINDOW=");
    ASSERT_NE(id, std::string::npos) << under;
    testsupport::Shell("xdotool windowmove " + under.substr(id + 7, under.find('\n', id) - id - 7) + " " +
                       std::to_string(boot.left + 150) + " " + std::to_string(boot.top + 100));
  } else {
    // Dragged with Alt held, step by step as a hand does.
    std::string drag = "xdotool mousemove " + std::to_string(grab.x) + " " + std::to_string(grab.y) +
                       " keydown alt sleep 0.1 mousedown 1";
    for (int step = 1; step <= 5; ++step)
      drag += " sleep 0.1 mousemove " + std::to_string(grab.x + 30 * step) + " " + std::to_string(grab.y + 20 * step);
    testsupport::Shell(drag + " sleep 0.1 mouseup 1 keyup alt");
  }
  win::RECT moved{};
  ASSERT_TRUE(testsupport::PumpUntil([&] {
    win::GetWindowRect(Form18->Handle(), &moved);
    return moved.left == boot.left + 150 && moved.top == boot.top + 100;
  })) << "the boot window stands at " << moved.left << "," << moved.top;
  shows(expected(moved, boot), "after-the-desktop-moved-it");
}

INSTANTIATE_WITH_AND_WITHOUT_A_COMPOSITOR(BootFadeRealDisplay);

}  // namespace
