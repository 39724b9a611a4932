// The bar library's menus on a real X server: what a menu draws through its canvas outside its
// paint (an item hot under the mouse, a sub-menu's opener) shows on the server pixel for pixel as
// the menu's window holds it, in every painter style, with and without a window manager.
#include <gtest/gtest.h>

#include <string>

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

INSTANTIATE_ON_BOTH_DESKTOPS(BarScreenPixelsRealWindow);

}  // namespace
