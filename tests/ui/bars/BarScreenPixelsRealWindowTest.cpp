// The bar library's menus on a real X server: what a menu draws through its canvas outside its
// paint (an item hot under the mouse, a sub-menu's opener) shows on the server pixel for pixel as
// the menu's window holds it, in every painter style, with and without a window manager.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/Focus.h"

#include "tests/support/ScreenPixels.h"
#include "tests/ui/bars/BarPaintersOnWindowsFixture.h"
#include "tests/ui/bars/BarRealWindowFixture.h"

using namespace win;

namespace {

class BarScreenPixelsRealWindow : public testsupport::RealDesktopTest<barpainterwindows::BarPaintersOnWindowsFixture> {
 protected:
  std::unique_ptr<platform::Display> MakeDisplay() override { return platform::CreateSdlDisplay(); }

  // The server shows each window as it holds itself, within a bounded wait; the last screenshot is
  // kept as `Name` when it does not.
  void ExpectScreenShowsStores(const std::vector<TWinControl*>& Windows, const std::string& Name) {
    std::vector<HWND> tops;
    for (TWinControl* w : Windows) tops.push_back(w->Handle());
    testsupport::Screenshot shot;
    const int differ = testsupport::WaitUntilScreenShowsStores(tops, [] { Pump(); }, shot);
    if (differ != 0) testsupport::SaveScreenshot(shot, Name);
    EXPECT_EQ(differ, 0) << "pixels the server shows otherwise than the windows hold (see " << Name << ")";
  }
};

TEST_P(BarScreenPixelsRealWindow, AHotItemAndASubMenusOpenerShowOnTheServerInEveryStyle) {
  for (TdxBarManagerStyle style : {bmsStandard, bmsEnhanced, bmsFlat, bmsXP, bmsOffice11}) {
    const std::string name = GetEnumName(TypeInfo<TdxBarManagerStyle>(), style);
    SCOPED_TRACE(name);
    M->SetStyle(style);
    TdxBar* bar = NewBar("Menu", dsNone,
                         {SubItem("File", {Button("Open"), Button("Save"), SubItem("Recent", {Button("Scene 1")})})}, 300, 100);
    TdxBarSubMenuControl* menu = Open(bar, 0);
    ASSERT_NE(menu, nullptr);
    ExpectScreenShowsStores({bar->Control(), menu}, "bars/screen-pixels-open-" + name + ".png");
    // Each item hot in turn, as the mouse over it makes it (a menu takes no mouse move it did not
    // see the server's pointer make, so the selection is set as the move would set it).
    for (int i = 0; i < menu->ItemLinks()->Count(); ++i) {
      TdxBarItemControl* item = menu->ItemLinks()->Items(i)->Control();
      const std::string what = menu->ItemLinks()->Items(i)->Item()->Caption();
      SCOPED_TRACE(what);
      menu->SetSelectedControl(item);
      ASSERT_EQ(menu->SelectedControl(), item) << "the item under the mouse is hot";
      ExpectScreenShowsStores({menu}, "bars/screen-pixels-hot-" + name + "-" + what + ".png");
    }
    bar->ItemLinks()->Items(0)->Control()->Deactivate(true);
    Pump();
    bar->SetVisible(false);
  }
}

// Underlines on a bar and in its menus wait, as the form's own do, until the keyboard is used.
TEST_P(BarScreenPixelsRealWindow, UnderlinesWaitForTheFormsKeyboardCues) {
  Form->SetBounds(60, 60, 400, 300);
  TdxBar* bar = NewBar("Menu", dsTop, {SubItem("&File", {Button("&Open", false), Button("&Save", false)})});
  Place(bar, 0, 300);
  Pump();
  // The window's pixels on the server once it shows what the top-level window holds. Under the
  // window manager the server shows a docked bar's form otherwise than it holds it, cues or not:
  // there the screen is only let come to rest.
  auto shown = [&](TWinControl* w, TWinControl* top) {
    testsupport::Screenshot shot;
    if (top == Form && Managed()) {
      for (int settled = 0, tries = 0; settled < 3 && tries < 50; ++tries) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const testsupport::Screenshot next = testsupport::GrabScreen();
        settled = next.pixels == shot.pixels ? settled + 1 : 0;
        shot = next;
      }
    } else {
      ExpectScreenShowsStores({top}, "bars/cues-differ.png");
      shot = testsupport::GrabScreen();
    }
    const TRect r = ScreenRect(w);
    std::vector<std::uint32_t> pixels;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) pixels.push_back(shot.At(x, y));
    return pixels;
  };
  auto apart = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int n = a.size() == b.size() ? 0 : -1;
    for (std::size_t i = 0; n >= 0 && i < a.size(); ++i) n += a[i] != b[i];
    return n;
  };
  auto cues = [&](WORD Action) {
    SendMessage(Form->Handle(), WM_CHANGEUISTATE, MAKEWPARAM(Action, UISF_HIDEACCEL), 0);
    Pump();
  };
  auto menuShown = [&] {
    TdxBarSubMenuControl* menu = Open(bar, 0);
    EXPECT_NE(menu, nullptr);
    const std::vector<std::uint32_t> pixels = menu ? shown(menu, menu) : std::vector<std::uint32_t>{};
    testsupport::SaveScreenshot(testsupport::GrabScreen(), std::string("bars/cues-menu-") +
                                                               (KeyboardCueHidden(Form->Handle(), UISF_HIDEACCEL) ? "hidden" : "shown") +
                                                               ".png");
    bar->ItemLinks()->Items(0)->Control()->Deactivate(true);
    Pump();
    return pixels;
  };
  ASSERT_TRUE(KeyboardCueHidden(Form->Handle(), UISF_HIDEACCEL));
  const std::vector<std::uint32_t> hidden = shown(bar->Control(), Form);
  const std::vector<std::uint32_t> menuHidden = menuShown();
  cues(UIS_CLEAR);
  EXPECT_GT(apart(shown(bar->Control(), Form), hidden), 0) << "the bar shows no underline once the form's cues show";
  EXPECT_GT(apart(menuShown(), menuHidden), 0) << "the menu shows no underline once the form's cues show";
  cues(UIS_SET);
  EXPECT_EQ(apart(shown(bar->Control(), Form), hidden), 0) << "the bar still underlines once the cues are hidden again";
}

INSTANTIATE_ON_BOTH_DESKTOPS(BarScreenPixelsRealWindow);

}  // namespace
