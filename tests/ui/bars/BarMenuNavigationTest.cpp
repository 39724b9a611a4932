// Keyboard navigation in real menu windows, driven through the navigation controller as the
// keyboard hook drives it: expanding a personalised menu, Tab and Shift+Tab, Left closing a
// sub-menu, and Left and Right handed to the toolbar the menus were dropped from.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/bars/BarItemControlFixture.h"
#include "ui/bars/BarAccessibility.h"
#include "ui/bars/BarButtonControls.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarNavigation.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/BarUnit.h"

using namespace win;

namespace {

// A stand-in toolbar that answers the toolbar window's helper, as a real toolbar does.
class TNavigatedBar : public TStandInBar {
  VW_CLASS(TNavigatedBar, TStandInBar)
 public:
  using TStandInBar::TStandInBar;
  TClass AccessibilityHelperClass() const override { return TdxBarControlAccessibilityHelper::StaticClass(); }
};

// Tests build a toolbar with MainMenu or a free-standing menu with PersonalMenu, then send keys
// through the controller with Press or to a window with Key. After a key, menus are looked up
// again with MenuOf, because the key may have closed the window a pointer stood for.
class BarMenuNavigationTest : public BarInputFixture {
 protected:
  void SetUp() override {
    BarInputFixture::SetUp();
    // Every item gets the control its class names.
    dxBarItemControlFactory = nullptr;
    Form->Show();
  }
  void TearDown() override {
    // Menus dropped from the toolbars are closed first, through the controls that opened them; the
    // free-standing ones in Menus have no such control and are freed directly.
    for (TStandInBar* bar : Bars) CloseChain(bar);
    for (TdxBarSubMenuControl* menu : Menus)
      if (IsBarControlAlive(menu)) TObject::Free(menu);
    // This flag is global, so a test that leaves menus expanded would otherwise change how the
    // next one opens.
    BarFullMenus = false;
    BarInputFixture::TearDown();
  }
  // Asks just the bar's own controls; a deeper sub-menu hangs from one of them. A bar without
  // links is skipped, and the cast passes over links with no control or with one that cannot drop
  // down.
  static void CloseChain(TCustomdxBarControl* Bar) {
    for (int i = 0; Bar->ItemLinks() && i < Bar->ItemLinks()->Count(); ++i)
      if (auto* c = dynamic_cast<TdxBarButtonLikeControl*>(Bar->ItemLinks()->Items(i)->Control()))
        if (c->IsDroppedDown()) c->Deactivate(true);
  }
  // The entries keep the order given, and the tests address them by that index.
  TdxBarSubItem* SubItem(const String& Caption, std::initializer_list<TdxBarItem*> Entries) {
    auto* item = Make<TdxBarSubItem>(Caption);
    for (TdxBarItem* entry : Entries) item->ItemLinks()->AddItem(entry);
    return item;
  }
  // A main menu of File (Open, Recent > (One, Two), Save), Edit (Copy, Paste) and Help.
  TNavigatedBar* MainMenu(bool AVertical = false) {
    // Tests rely on these positions: File, Edit and Help are 0, 1 and 2 on the bar, and Recent is
    // 1 in File. File and Edit are kept as members so that their menus can be looked up later.
    File = SubItem("File", {Make("Open"), SubItem("Recent", {Make("One"), Make("Two")}), Make("Save")});
    Edit = SubItem("Edit", {Make("Copy"), Make("Paste")});
    auto* bar = new TNavigatedBar(M, dxBarKindToolbar);
    // Set before HandleNeeded, so the window is made and laid out with its final orientation.
    bar->Vertical = AVertical;
    auto* links = new TdxBarControlItemLinks(M, nullptr);
    // The casts give the braced list one element type; without them the loop would not compile,
    // since File and Edit are of a derived type.
    for (TdxBarItem* item : {static_cast<TdxBarItem*>(File), static_cast<TdxBarItem*>(Edit), static_cast<TdxBarItem*>(Make("Help"))})
      links->AddItem(item);
    bar->SetItemLinks(links);
    Owned.emplace_back(links);
    Bars.push_back(bar);
    bar->SetBounds(100, 100, 200, 30);
    bar->HandleNeeded();
    bar->ShowNoActivate();
    bar->SetVisible(true);
    bar->Update();
    bar->SetActiveState(true);
    return bar;
  }
  // Opens the item's menu from the keyboard: its first link is selected.
  static TdxBarSubMenuControl* OpenByKey(TCustomdxBarControl* Bar, int Index) {
    TdxBarItemControl* c = ControlAt(Bar, Index);
    Bar->SelectControlByKeyboard(c);
    // Inside a menu a sub-menu opens with Right, while on a toolbar, vertical or not, the item
    // drops down with Down.
    WORD key = Bar->BarKind() == dxBarKindMenu ? VK_RIGHT : VK_DOWN;
    c->KeyDown(key, {});
    return MenuOf(c->Item());
  }
  // Returns the menu the item has open on the screen, or nullptr when the item has no links, its
  // links are shown by something other than a sub-menu, or the window is missing or hidden.
  // HandleAllocated comes first, so Handle is not asked of a menu without a window.
  static TdxBarSubMenuControl* MenuOf(TdxBarItem* AItem) {
    auto* menu = AItem->ItemLinks() ? dynamic_cast<TdxBarSubMenuControl*>(AItem->ItemLinks()->BarControl()) : nullptr;
    return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle()) ? menu : nullptr;
  }
  // A key as the keyboard hook hands it to the controller, with the shift keys held.
  void Press(WORD Vk, bool AShift = false, bool ACtrl = false) {
    // The held keys are given twice, in the thread's keyboard state and in the shift set, so code
    // that reads either one sees the same. 0x80 is the bit that marks a key as down.
    BYTE state[256] = {};
    if (AShift) state[VK_SHIFT] = 0x80;
    if (ACtrl) state[VK_CONTROL] = 0x80;
    SetKeyboardState(state);
    TShiftState shift;
    if (AShift) shift.Include(ssShift);
    if (ACtrl) shift.Include(ssCtrl);
    BarNavigationController->ProcessKey(Vk, shift);
    BYTE none[256] = {};
    // All keys are released before messages are pumped, so neither these nor the next Press see
    // Shift or Ctrl still held.
    SetKeyboardState(none);
    Pump();
  }
  // Gives -1 when nothing is selected, which cannot be mistaken for an index.
  static int SelectedIndex(TCustomdxBarControl* Bar) { return Bar->SelectedLink() ? Bar->SelectedLink()->Index() : -1; }

  // Ten commands; the first, second, fifth and sixth were used, the others never.
  TdxBarSubMenuControl* PersonalMenu(TdxBarSubMenuControlItemLinks*& ALinks) {
    M->SetStyle(bmsEnhanced);
    M->SetMenusShowRecentItemsFirst(true);
    // With the delay off, the menu does not expand by itself, so an expansion seen in a test comes
    // from the key.
    M->SetShowFullMenusAfterDelay(false);
    BarFullMenus = false;
    ALinks = new TdxBarSubMenuControlItemLinks(M, nullptr);
    Owned.emplace_back(ALinks);
    for (int i = 0; i < 10; ++i) ALinks->AddItem(Make("Command " + std::to_string(i + 1)))->SetUseCount(0);
    // Each link goes to the front of the recent ones, so the last moved ends up first: 5, 4, 1, 0
    // leaves the order 0, 1, 4, 5, the same as in the list.
    for (int i : {5, 4, 1, 0}) {
      ALinks->Items(i)->SetUseCount(100);
      ALinks->MoveToRecentFront(ALinks->Items(i));
    }
    auto* menu = new TdxBarSubMenuControl(M);
    Menus.push_back(menu);
    menu->SetItemLinks(ALinks);
    menu->SetLeft(400);
    menu->SetTop(100);
    menu->PopupMenuWindow();
    Pump();
    return menu;
  }

  TdxBarSubItem* File = nullptr;
  TdxBarSubItem* Edit = nullptr;
  std::vector<TdxBarSubMenuControl*> Menus;
};

TEST_F(BarMenuNavigationTest, DownPastTheLastRecentCommandExpandsAndSelectsTheNextOne) {
  TdxBarSubMenuControlItemLinks* links = nullptr;
  TdxBarSubMenuControl* menu = PersonalMenu(links);
  // The mark stands for a menu that is still shortened, here to 4 of its 10 commands.
  ASSERT_TRUE(menu->HasMark());
  ASSERT_EQ(links->VisibleCount(), 4);
  // Items counts hidden links too: index 5 is the last of the four visible ones, and the command
  // after it, index 6, is still hidden.
  menu->SelectControlByKeyboard(links->Items(5)->Control());
  ASSERT_EQ(ActiveBarWindow, menu);

  Press(VK_DOWN);
  EXPECT_FALSE(menu->HasMark()) << "expanded";
  EXPECT_EQ(links->VisibleCount(), 10);
  EXPECT_EQ(SelectedIndex(menu), 6) << "the first of the added commands after it";
}

TEST_F(BarMenuNavigationTest, CtrlDownExpandsAndKeepsTheSelection) {
  TdxBarSubMenuControlItemLinks* links = nullptr;
  TdxBarSubMenuControl* menu = PersonalMenu(links);
  menu->SelectControlByKeyboard(links->Items(1)->Control());
  // Plain Down from index 1 would move the selection; with Ctrl the menu grows around it and the
  // index stays 1.
  Press(VK_DOWN, false, true);
  EXPECT_FALSE(menu->HasMark());
  EXPECT_EQ(links->VisibleCount(), 10);
  EXPECT_EQ(SelectedIndex(menu), 1);
}

TEST_F(BarMenuNavigationTest, TabMovesDownShiftTabUpAndTheMenuWraps) {
  TNavigatedBar* bar = MainMenu();
  TdxBarSubMenuControl* menu = OpenByKey(bar, 1);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(SelectedIndex(menu), 0);
  struct Step {
    WORD Key;
    bool Shift;
    int Selected;
  };
  // Each step goes on from the one before. Edit has two entries, so from 0 Tab gives 1, a second
  // Tab wraps to 0, and Shift+Tab wraps back to 1.
  for (const Step& s : {Step{VK_TAB, false, 1}, Step{VK_TAB, false, 0}, Step{VK_TAB, true, 1},
                        Step{VK_UP, false, 0}, Step{VK_DOWN, false, 1}}) {
    Press(s.Key, s.Shift);
    EXPECT_EQ(SelectedIndex(menu), s.Selected) << s.Key << (s.Shift ? " with Shift" : "");
    EXPECT_EQ(ActiveBarWindow, menu);
  }
}

TEST_F(BarMenuNavigationTest, LeftInASubMenuClosesItAndLeavesItsOpenerSelected) {
  TNavigatedBar* bar = MainMenu();
  TdxBarSubMenuControl* fileMenu = OpenByKey(bar, 0);
  ASSERT_NE(fileMenu, nullptr);
  TdxBarSubMenuControl* recent = OpenByKey(fileMenu, 1);
  ASSERT_NE(recent, nullptr);
  ASSERT_EQ(ActiveBarWindow, recent);

  Press(VK_LEFT);
  // Recent has no member of its own, so it is reached as entry 1 of File.
  EXPECT_EQ(MenuOf(File->ItemLinks()->Items(1)->Item()), nullptr) << "the sub-menu closed";
  EXPECT_EQ(ActiveBarWindow, fileMenu);
  EXPECT_EQ(SelectedIndex(fileMenu), 1);
}

TEST_F(BarMenuNavigationTest, LeftAndRightOnCommandsOpenTheNeighbouringMainMenuItems) {
  TNavigatedBar* bar = MainMenu();
  // The selection stands on Open, a plain command with no sub-menu for Right to open, so the key
  // is passed on to the toolbar.
  ASSERT_NE(OpenByKey(bar, 0), nullptr);

  Press(VK_RIGHT);
  EXPECT_EQ(SelectedIndex(bar), 1) << "Edit";
  EXPECT_EQ(MenuOf(File), nullptr);
  TdxBarSubMenuControl* editMenu = MenuOf(Edit);
  ASSERT_NE(editMenu, nullptr) << "the next main-menu item opens";
  EXPECT_EQ(ActiveBarWindow, editMenu);

  Press(VK_LEFT);
  EXPECT_EQ(SelectedIndex(bar), 0) << "File";
  EXPECT_EQ(MenuOf(Edit), nullptr);
  EXPECT_NE(MenuOf(File), nullptr);
}

TEST_F(BarMenuNavigationTest, LeftInAMenuOfAVerticalToolbarOnlyClosesIt) {
  TNavigatedBar* bar = MainMenu(true);
  TdxBarSubMenuControl* fileMenu = OpenByKey(bar, 0);
  ASSERT_NE(fileMenu, nullptr);
  // On a vertical toolbar the items lie above one another, so Left does not lead to a neighbour:
  // File stays selected, its menu closes and the toolbar is active again.
  Press(VK_LEFT);
  EXPECT_EQ(MenuOf(File), nullptr);
  EXPECT_EQ(SelectedIndex(bar), 0);
  EXPECT_EQ(ActiveBarWindow, bar);
}

// ---- the keys and the mouse as the menu's own window takes them ---------------------------------

TEST_F(BarMenuNavigationTest, EscapeInASubMenuLeavesItsParentOpenAndActive) {
  TNavigatedBar* bar = MainMenu();
  TdxBarSubMenuControl* fileMenu = OpenByKey(bar, 0);
  ASSERT_NE(fileMenu, nullptr);
  TdxBarSubMenuControl* recent = OpenByKey(fileMenu, 1);
  ASSERT_NE(recent, nullptr);
  Key(recent, VK_ESCAPE);
  Pump();
  EXPECT_EQ(MenuOf(File->ItemLinks()->Items(1)->Item()), nullptr) << "the sub-menu closed";
  // Compared with the pointer from before, so a File menu that had been closed and opened anew
  // would not be taken for the one left open.
  EXPECT_EQ(MenuOf(File), fileMenu);
  EXPECT_EQ(ActiveBarWindow, fileMenu);
  EXPECT_EQ(SelectedIndex(fileMenu), 1);
}

TEST_F(BarMenuNavigationTest, LeftAndRightInAMenuWindowGoToItsMainMenu) {
  TNavigatedBar* bar = MainMenu();
  TdxBarSubMenuControl* fileMenu = OpenByKey(bar, 0);
  ASSERT_NE(fileMenu, nullptr);
  // Key addresses the menu's window instead of the controller, yet the result has to match what
  // Press gives above.
  Key(fileMenu, VK_RIGHT);
  Pump();
  TdxBarSubMenuControl* editMenu = MenuOf(Edit);
  ASSERT_NE(editMenu, nullptr) << "the next main-menu item opens";
  EXPECT_EQ(MenuOf(File), nullptr);
  EXPECT_EQ(SelectedIndex(bar), 1);
  Key(editMenu, VK_LEFT);
  Pump();
  EXPECT_EQ(MenuOf(Edit), nullptr);
  EXPECT_NE(MenuOf(File), nullptr) << "the previous one opens";
  EXPECT_EQ(SelectedIndex(bar), 0);
}

TEST_F(BarMenuNavigationTest, LeftInAMenuWindowOfAVerticalMainMenuClosesIt) {
  TNavigatedBar* bar = MainMenu(true);
  TdxBarSubMenuControl* fileMenu = OpenByKey(bar, 0);
  ASSERT_NE(fileMenu, nullptr);
  Key(fileMenu, VK_LEFT);
  Pump();
  EXPECT_EQ(MenuOf(File), nullptr);
  // Edit is checked as well, since moving on to a neighbour would also have closed File.
  EXPECT_EQ(MenuOf(Edit), nullptr);
  EXPECT_EQ(SelectedIndex(bar), 0);
}

TEST_F(BarMenuNavigationTest, WithThePointerInASubMenuItsOpenerStaysSelected) {
  TNavigatedBar* bar = MainMenu();
  TdxBarSubMenuControl* fileMenu = OpenByKey(bar, 0);
  ASSERT_NE(fileMenu, nullptr);
  TdxBarSubMenuControl* recent = OpenByKey(fileMenu, 1);
  ASSERT_NE(recent, nullptr);
  // The pointer crosses Save, which is not the opener, before it enters the sub-menu. Crossing it
  // must neither close Recent's menu nor leave Save selected, so the selection has to be back at
  // index 1.
  MoveOnto(fileMenu, 2);
  MoveOnto(recent, 0);
  EXPECT_NE(MenuOf(File->ItemLinks()->Items(1)->Item()), nullptr);
  EXPECT_EQ(SelectedIndex(fileMenu), 1) << "Recent, the sub-menu's opener";
  EXPECT_EQ(SelectedIndex(recent), 0);
}

}  // namespace
