// A personalised menu on the headless backend with time on the virtual clock: ten commands of
// which four are recent (the first, second, fifth and sixth), the expand mark and the ways to
// expand, the delayed expansions, the accelerator of a hidden command, and pictures of the mark.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/bars/BarItemControlFixture.h"
#include "tests/ui/bars/BarPainterFixture.h"
#include "ui/bars/BarHintTiming.h"
#include "ui/bars/BarHintWindow.h"
#include "ui/bars/BarHooks.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/foundation/core/ObjectLinks.h"

using namespace win;

namespace {

using bartest::kWork;
// Opens menus whose links carry chosen use counts and checks which commands show before and after
// each way of expanding. PersonalLinks makes the commands and marks the ones at these zero-based
// positions as recent, Open pops up a menu on them, and Shown reads back the visible positions.
// Keys, mouse moves and the virtual clock then drive the menu. BarFullMenus is shared by all menus
// and stays set after an expansion, so it has to be cleared before another menu can open
// collapsed.
constexpr int kRecent[] = {0, 1, 4, 5};

class TRowControl : public TStandInButtonControl {
  VW_CLASS(TRowControl, TStandInButtonControl)
 public:
  using TStandInButtonControl::TStandInButtonControl;
  // A fixed height keeps the rows equal, whatever the font or painter would ask for.
  int Height() const override { return 20; }
};

class BarSubMenuPersonalTest : public BarInputFixture {
 protected:
  // The recent-first option is on and the delayed expansion off, so a test that wants the timers
  // turns them on itself. The full-menus flag is cleared because an earlier expansion would make
  // the first menu open complete.
  void SetUp() override {
    BarInputFixture::SetUp();
    RECT work = kWork;
    SystemParametersInfo(SPI_SETWORKAREA, 0, &work, 0);
    UseStandInControls<TRowControl>();
    M->SetStyle(bmsEnhanced);
    M->SetMenusShowRecentItemsFirst(true);
    M->SetShowFullMenusAfterDelay(false);
    BarFullMenus = false;
    Form->Show();
  }
  void TearDown() override {
    // Menus that closed during the test may be gone already. The list still holds their addresses,
    // so each is looked up as alive before it is freed.
    for (TdxBarSubMenuControl* menu : Menus)
      if (IsBarControlAlive(menu)) TObject::Free(menu);
    Menus.clear();
    SystemParametersInfo(SPI_SETWORKAREA, 0, nullptr, 0);
    BarFullMenus = false;
    BarInputFixture::TearDown();
  }
  // Ten commands; the four of kRecent were used, the others never.
  TdxBarSubMenuControlItemLinks* PersonalLinks(const String& APrefix = "Command ") {
    auto* links = new TdxBarSubMenuControlItemLinks(M, nullptr);
    Owned.emplace_back(links);
    for (int i = 0; i < 10; ++i) {
      TdxBarButton* item = Make(APrefix + std::to_string(i + 1));
      item->SetOnClick([this](TObject*) { ++Clicks; });
      links->AddItem(item)->SetUseCount(0);
    }
    // Each call puts its link at the front of the recent order, so the loop runs backwards: 5, 4,
    // 1, then 0 leaves the order 0, 1, 4, 5.
    for (int i = 3; i >= 0; --i) {
      TdxBarItemLink* link = links->Items(kRecent[i]);
      link->SetUseCount(100);
      links->MoveToRecentFront(link);
    }
    return links;
  }
  // The menu is noted in Menus before it opens, so TearDown can free it even if the test stops
  // early. Links and position are set before the popup, and pumping lets the window finish
  // opening.
  TdxBarSubMenuControl* Open(TdxBarItemLinks* ALinks, int X = 200, int Y = 100) {
    auto* menu = new TdxBarSubMenuControl(M);
    Menus.push_back(menu);
    menu->SetItemLinks(ALinks);
    menu->SetLeft(X);
    menu->SetTop(Y);
    menu->PopupMenuWindow();
    Pump();
    return menu;
  }
  static TPoint ScreenCentre(TCustomdxBarControl* Bar, const TRect& R) {
    POINT p{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
    ClientToScreen(Bar->Handle(), &p);
    return {p.x, p.y};
  }
  // Gives positions in the full list, not among the visible links, so a collapsed menu reads 0, 1,
  // 4, 5 and not 0 to 3.
  static std::vector<int> Shown(TdxBarItemLinks* ALinks) {
    std::vector<int> shown;
    for (int i = 0; i < ALinks->VisibleCount(); ++i) shown.push_back(ALinks->VisibleLinks(i)->Index());
    return shown;
  }

  std::vector<TdxBarSubMenuControl*> Menus;
  int Clicks = 0;
};

TEST_F(BarSubMenuPersonalTest, TheMenuShowsItsRecentCommandsAndCtrlDownShowsAllInPlace) {
  TdxBarSubMenuControlItemLinks* links = PersonalLinks();
  TdxBarSubMenuControl* menu = Open(links);
  EXPECT_EQ(Shown(links), (std::vector<int>{0, 1, 4, 5}));
  ASSERT_TRUE(menu->HasMark());
  RECT client;
  GetClientRect(menu->Handle(), &client);
  const TRect mark = menu->MarkRect();
  EXPECT_GT(mark.Bottom - mark.Top, 0);
  EXPECT_LT(mark.Bottom, client.bottom) << "inside the inner border";
  EXPECT_GE(mark.Top, links->VisibleLinks(3)->ItemRect().Bottom) << "below the last command";
  const int left = menu->Left(), top = menu->Top(), collapsedHeight = menu->Height();

  // The scope watches whether the menu survives the key. Expanding must keep the same object, and
  // the checks below would otherwise read through a dead pointer.
  TcxObjectLinkScope alive(menu);
  Key(menu, VK_DOWN, false, true);
  ASSERT_TRUE(alive.Alive());
  EXPECT_EQ(Shown(links).size(), 10u);
  EXPECT_FALSE(menu->HasMark());
  EXPECT_TRUE(IsWindowVisible(menu->Handle()));
  EXPECT_EQ(menu->Left(), left);
  EXPECT_EQ(menu->Top(), top);
  EXPECT_GT(menu->Height(), collapsedHeight);
  EXPECT_EQ(ActiveBarWindow, menu);
  EXPECT_TRUE(BarFullMenus);

  // The commands never used lie on the light brush; the state changes where recent and rare meet.
  std::vector<int> rare, changes;
  for (int i = 0; i < 10; ++i) {
    TdxBarItemControl* control = links->Items(i)->Control();
    if (control->IsRarelyUsed()) rare.push_back(i);
    if (control->StartsRecentGroup()) changes.push_back(i);
  }
  EXPECT_EQ(rare, (std::vector<int>{2, 3, 6, 7, 8, 9}));
  // Positions 0 and 1 are recent, 2 and 3 rare, 4 and 5 recent, 6 to 9 rare, so the state changes
  // at 2, 4 and 6. Position 0 has no command before it and does not count as a change.
  EXPECT_EQ(changes, (std::vector<int>{2, 4, 6}));

  // A menu opened next in the same chain shows everything at once.
  TdxBarSubMenuControlItemLinks* other = PersonalLinks("Other ");
  TdxBarSubMenuControl* next = Open(other, 500, 100);
  EXPECT_EQ(Shown(other).size(), 10u);
  EXPECT_FALSE(next->HasMark());
}

TEST_F(BarSubMenuPersonalTest, DownOnTheLastShownCommandExpandsAndWalksIntoTheAddedOnes) {
  TdxBarSubMenuControlItemLinks* links = PersonalLinks();
  TdxBarSubMenuControl* menu = Open(links);
  menu->SelectControlByKeyboard(links->Items(5)->Control());
  Key(menu, VK_DOWN);
  EXPECT_EQ(Shown(links).size(), 10u);
  ASSERT_NE(menu->SelectedLink(), nullptr);
  // Position 6 follows 5 in the full list and was hidden until the key, so the selection moved
  // after the expansion and did not wrap to the first command.
  EXPECT_EQ(menu->SelectedLink()->Index(), 6);

  // Tab on the last command of a full menu just wraps.
  menu->SelectControlByKeyboard(links->Items(9)->Control());
  Key(menu, VK_TAB);
  EXPECT_EQ(menu->SelectedLink(), links->Items(0));
}

TEST_F(BarSubMenuPersonalTest, APressOnTheHotMarkExpandsAndItsReleaseClicksNothing) {
  TdxBarSubMenuControlItemLinks* links = PersonalLinks();
  TdxBarSubMenuControl* menu = Open(links);
  // Selecting a command first leaves the mark cold, so its hot state below comes from the mouse
  // move.
  menu->SelectControlByKeyboard(links->Items(1)->Control());
  MoveTo(ScreenCentre(menu, menu->MarkRect()));
  EXPECT_EQ(menu->MarkState(), 1) << "the mark follows the cursor";
  // The expansion happens on the press, while the button is still down. The window grows under the
  // cursor, which is why the matching release has to be swallowed.
  Button(true);
  EXPECT_EQ(Shown(links).size(), 10u);
  Button(false);
  EXPECT_EQ(Clicks, 0) << "the release lands on a command of the larger window";
  EXPECT_EQ(ActiveBarWindow, menu);
  // The next click is an ordinary one.
  MoveTo(ScreenCentre(menu, links->Items(2)->Control()->ItemRect()));
  Button(true);
  Button(false);
  EXPECT_EQ(Clicks, 1);
}

TEST_F(BarSubMenuPersonalTest, APressOnAColdMarkClearsTheSelectionAndMakesItHot) {
  TdxBarSubMenuControlItemLinks* links = PersonalLinks();
  TdxBarSubMenuControl* menu = Open(links);
  menu->SelectControlByKeyboard(links->Items(1)->Control());
  // The press is sent straight to the window without moving the cursor there, so the mark has had
  // no chance to become hot.
  SendMessage(menu->Handle(), WM_LBUTTONDOWN, 0, MAKELPARAM((menu->MarkRect().Left + menu->MarkRect().Right) / 2,
                                                             menu->MarkRect().Top + 1));
  EXPECT_EQ(menu->SelectedLink(), nullptr);
  EXPECT_EQ(menu->MarkState(), 1);
  EXPECT_EQ(Shown(links).size(), 4u);
}

TEST_F(BarSubMenuPersonalTest, DelayedExpansions) {
  M->SetShowFullMenusAfterDelay(true);
  {
    TdxBarSubMenuControlItemLinks* links = PersonalLinks();
    Open(links);
    Wait(3999);
    EXPECT_EQ(Shown(links).size(), 4u);
    Wait(1);
    EXPECT_EQ(Shown(links).size(), 10u) << "4000 ms after opening";
    // Closing the menu and clearing the flag lets the next block open a collapsed menu again.
    Menus.back()->CloseUp();
    BarFullMenus = false;
  }
  {
    TdxBarSubMenuControlItemLinks* links = PersonalLinks();
    TdxBarSubMenuControl* menu = Open(links);
    Wait(3000);
    menu->SelectControlByKeyboard(links->Items(1)->Control());
    EXPECT_EQ(menu->ExpandTimer(), 2u);
    // Selecting a command replaced the wait begun at opening: 3000 + 3999 ms have passed since
    // then, well over 4000, and the menu is still collapsed with a cold mark.
    Wait(3999);
    EXPECT_EQ(menu->MarkState(), 0);
    Wait(1);
    EXPECT_EQ(menu->MarkState(), 1) << "4000 ms without a change make the mark hot";
    EXPECT_EQ(Shown(links).size(), 4u) << "but expand nothing";
    EXPECT_EQ(menu->ExpandTimer(), 0u);

    // Resting on the mark expands after the hint window's show pause.
    for (bool tips : {true, false}) {
      // With a hint window, the first round uses screen tips, waits 899 of 900 ms and leaves the
      // mark, which drops the wait. The second round waits 999 of 1000 ms and breaks out with the
      // cursor still on the mark, so the single millisecond after the loop expands the menu.
      // Without a hint window only the second round runs.
      TdxBarHintWindow* hint = BarHintWindow();
      if (!hint && tips) continue;
      if (hint) hint->SetScreenTipMode(tips);
      const int pause = tips ? 900 : 1000;
      // The cursor goes to a command first, so that the next move enters the mark afresh and
      // starts a new wait.
      MoveTo(ScreenCentre(menu, links->VisibleLinks(0)->ItemRect()));
      MoveTo(ScreenCentre(menu, menu->MarkRect()));
      EXPECT_EQ(menu->ExpandTimer(), 3u);
      Wait(pause - 1);
      EXPECT_EQ(Shown(links).size(), 4u);
      if (!tips) break;
      MoveTo(ScreenCentre(menu, links->VisibleLinks(0)->ItemRect()));
      EXPECT_NE(menu->ExpandTimer(), 3u) << "leaving the mark ends the wait";
    }
    Wait(1);
    EXPECT_EQ(Shown(links).size(), 10u);
    if (TdxBarHintWindow* hint = BarHintWindow()) hint->SetScreenTipMode(false);
    menu->CloseUp();
    BarFullMenus = false;
  }
  {
    // A menu that closed before its timer is due receives nothing.
    TdxBarSubMenuControlItemLinks* links = PersonalLinks();
    TdxBarSubMenuControl* menu = Open(links);
    // Closing destroys the menu at once. The 5000 ms that follow run past the 4000 ms at which its
    // timer would have been due.
    TcxObjectLinkScope alive(menu);
    menu->CloseUp();
    EXPECT_FALSE(alive.Alive());
    Wait(5000);
    EXPECT_EQ(ActiveBarWindow, nullptr);
  }
}

TEST_F(BarSubMenuPersonalTest, WithoutTheDelayHoveringTheMarkAsksForTheExpandHint) {
  TdxBarSubMenuControlItemLinks* links = PersonalLinks();
  TdxBarSubMenuControl* menu = Open(links);
  MoveTo(ScreenCentre(menu, menu->MarkRect()));
  EXPECT_EQ(menu->MarkState(), 1);
  EXPECT_EQ(menu->ExpandTimer(), 0u);
  EXPECT_TRUE(BarHintRequested());
  Wait(5000);
  EXPECT_EQ(Shown(links).size(), 4u) << "only a press or a key expands";
  MoveTo(ScreenCentre(menu, links->VisibleLinks(0)->ItemRect()));
  EXPECT_EQ(menu->MarkState(), 0);
}

TEST_F(BarSubMenuPersonalTest, TheLetterOfAHiddenCommandExpandsTheMenuAndSelectsIt) {
  TdxBarSubMenuControlItemLinks* links = PersonalLinks();
  // Only positions 1 and 8 answer to A; Apex answers to P although it begins with an A. Position 1
  // is shown and selected, so the key has to find its next match among the hidden commands.
  links->Items(1)->Item()->SetCaption("&Alpha");
  links->Items(7)->Item()->SetCaption("A&pex");
  links->Items(8)->Item()->SetCaption("&Apple");
  TdxBarSubMenuControl* menu = Open(links);
  menu->SelectControlByKeyboard(links->Items(1)->Control());
  Key(menu, 'A');
  EXPECT_EQ(Shown(links).size(), 10u);
  EXPECT_EQ(menu->SelectedLink(), links->Items(8));
  EXPECT_EQ(Clicks, 0) << "ambiguous: selected, not clicked";
}

TEST_F(BarSubMenuPersonalTest, PicturesOfTheExpandMarkInEveryStyle) {
  auto shoot = [&](const String& name) {
    // The previous style's round expanded its menu and left the flag set, which would make this
    // menu open without a mark.
    BarFullMenus = false;
    TdxBarSubMenuControlItemLinks* links = PersonalLinks();
    TdxBarSubMenuControl* menu = Open(links, 40, 40);
    if (!menu->HasMark()) {
      menu->CloseUp();
      return;  // the standard style keeps no recent items
    }
    MoveTo(ScreenCentre(menu, menu->MarkRect()));
    RedrawWindow(menu->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    RECT r;
    GetWindowRect(menu->Handle(), &r);
    SaveScreenArea("bars/menu-personal-mark-" + name + ".png", r, 2);
    Key(menu, VK_DOWN, false, true);
    // Position 3 is rarely used, so the picture shows the selection on one of the commands the
    // expansion added.
    menu->SelectControlByKeyboard(links->Items(3)->Control());
    RedrawWindow(menu->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    GetWindowRect(menu->Handle(), &r);
    SaveScreenArea("bars/menu-personal-expanded-" + name + ".png", r, 2);
    menu->CloseUp();
    // The cursor is parked away from the place where the next style's menu opens, so that menu
    // does not start out with something hot.
    MoveTo({900, 700});
  };
  barpaintertest::ForEachBarStyle(M, shoot);
}

}  // namespace
