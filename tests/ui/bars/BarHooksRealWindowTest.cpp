// Floating toolbars on a real X server: another X client taking the focus deactivates the
// application (WM_ACTIVATE towards no window, WM_ACTIVATEAPP false) and hides them; the focus
// coming back shows them again.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gdi/Gdi.h"
#include "platform/win/Window.h"
#include "tests/ui/bars/BarRealWindowFixture.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/Bars.h"

namespace {

using testsupport::Screenshot;
using testsupport::PumpUntil;
using testsupport::Shell;

class TRealHooksForm : public TForm {
  VW_CLASS(TRealHooksForm, TForm)
 public:
  explicit TRealHooksForm(TComponent* AOwner) : TForm(AOwner, 0) {}
};

class BarHooksRealWindow : public bartest::BarRealWindowFixture {
 protected:
  void SetUp() override {
    if (!testsupport::OnPath("xlogo")) GTEST_SKIP() << "no second X client (xlogo) to take the focus";
    BarRealWindowFixture::SetUp();
  }
  void TearDown() override {
    if (!otherPid_.empty()) Shell("kill " + otherPid_);
    BarRealWindowFixture::TearDown();
  }
  std::string otherPid_;
};

TEST_F(BarHooksRealWindow, AnotherClientTakingTheFocusHidesFloatingToolbars) {
  TRealHooksForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption("BarHooksMain");
  form->SetBounds(60, 60, 460, 320);
  form->Show();
  auto* manager = new TdxBarManager(form);
  TdxBar* floating = manager->Bars()->Add();
  floating->SetCaption("Tools");
  floating->SetDockingStyle(dsNone);
  floating->SetFloatLeft(120);
  floating->SetFloatTop(80);
  floating->SetFloatClientWidth(160);
  floating->SetFloatClientHeight(40);
  ASSERT_TRUE(PumpUntil([&] { return form->Active(); })) << "the form never became active";
  floating->SetVisible(true);
  auto shows = [&] { return floating->Control() && win::IsWindowVisible(floating->Control()->Handle()); };
  ASSERT_TRUE(PumpUntil(shows));
  // The toolbar windows stand in without painting: this one is filled navy so it shows on screen.
  TdxBarControl* window = floating->Control();
  auto original = window->WindowProc;
  window->WindowProc = [window, original](TMessage& AMessage) {
    original(AMessage);
    if (AMessage.Msg != win::WM_PAINT) return;
    win::HDC dc = win::GetDC(window->Handle());
    win::RECT r = window->ClientRect();
    win::HBRUSH navy = win::CreateSolidBrush(win::RGB(0, 0, 128));
    win::FillRect(dc, &r, navy);
    win::DeleteObject(navy);
    win::ReleaseDC(window->Handle(), dc);
  };
  window->Invalidate();
  // A point inside the toolbar on the screen: navy while it shows, the form's face while hidden.
  win::POINT inside{20, 20};
  win::ClientToScreen(window->Handle(), &inside);
  // The screen is read until it shows what is expected, or the wait's bound is spent.
  const auto screenUntil = [&](bool navy) {
    Screenshot shot;
    PumpUntil([&] {
      shot = testsupport::GrabScreen();
      return !shot.pixels.empty() && (shot.At(inside.x, inside.y) == 0x000080u) == navy;
    });
    return shot;
  };
  Screenshot active = screenUntil(true);
  testsupport::SaveScreenshot(active, "bars/hooks-real-active.png");
  if (!active.pixels.empty()) {
    EXPECT_EQ(active.At(inside.x, inside.y), 0x000080u);
  }

  // The X window that has the focus now is the form's.
  std::string own = Shell("xdotool getwindowfocus");
  while (!own.empty() && own.back() == '\n') own.pop_back();
  ASSERT_FALSE(own.empty());
  otherPid_ = Shell("xlogo -geometry 200x200+600+420 >/dev/null 2>&1 & echo $!");
  while (!otherPid_.empty() && (otherPid_.back() == '\n' || otherPid_.back() == ' ')) otherPid_.pop_back();
  ASSERT_FALSE(otherPid_.empty());
  std::string other = Shell("xdotool search --sync --onlyvisible --class xlogo | head -1");
  while (!other.empty() && other.back() == '\n') other.pop_back();
  ASSERT_FALSE(other.empty()) << "xlogo's window never showed";
  Shell("xdotool windowfocus --sync " + other);
  EXPECT_TRUE(PumpUntil([&] { return !shows(); })) << "hidden while another client has the focus";
  Screenshot inactive = screenUntil(false);
  testsupport::SaveScreenshot(inactive, "bars/hooks-real-other-client.png");
  if (!inactive.pixels.empty()) {
    EXPECT_NE(inactive.At(inside.x, inside.y), 0x000080u);
  }

  Shell("xdotool windowfocus --sync " + own);
  EXPECT_TRUE(PumpUntil(shows)) << "shown again when the focus comes back";
  Screenshot back = screenUntil(true);
  testsupport::SaveScreenshot(back, "bars/hooks-real-back.png");
  if (!back.pixels.empty()) {
    EXPECT_EQ(back.At(inside.x, inside.y), 0x000080u);
  }
  window->WindowProc = original;
}

}  // namespace
