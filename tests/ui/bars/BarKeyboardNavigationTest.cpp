// Keyboard navigation on a sample form, driven by keys injected through the headless screen as a
// user types them: Alt and F10 enter the main menu, the arrows, Tab and Escape move through the
// main menu, its menus and two toolbars, and a mouse press ends it all.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/system/Clock.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "tests/ui/bars/BarStandIns.h"
#include "tests/ui/bars/BarToolbarFixture.h"
#include "ui/bars/BarAccessibility.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarHooks.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarNavigation.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/BarUnit.h"

using namespace win;

// The fixture builds a main menu with File, Edit and Help and two toolbars, Standard at the top
// and Tools at the left. Tests send input through Key, Press and Chord, each of which pumps
// messages before returning, so the result can be checked on the next line. Selected, MenuOf and
// the global ActiveBarWindow are then read to see where the navigation stands.
class BarKeyboardNavigationTest : public BarToolbarFixture {
 protected:
  void SetUp() override {
    BarToolbarFixture::SetUp();
    // Every item gets the control its class names.
    dxBarItemControlFactory = nullptr;
    // Injected keys are meant for the active window, so the form has to be active before a test
    // presses anything.
    SetActiveWindow(Form->Handle());
    File = SubItem("&File", {Button("&Open"), SubItem("&Recent", {Button("One"), Button("Two")}), Button("&Save")});
    Edit = SubItem("&Edit", {Button("&Copy"), Button("&Paste")});
    MainMenu = M->Bars()->Add();
    MainMenu->SetCaption("Main Menu");
    for (TdxBarItem* item : {static_cast<TdxBarItem*>(File), static_cast<TdxBarItem*>(Edit),
                             static_cast<TdxBarItem*>(SubItem("&Help", {Button("&About")}))})
      MainMenu->ItemLinks()->AddItem(item);
    MainMenu->SetDockingStyle(dsTop);
    MainMenu->SetIsMainMenu(true);
    MainMenu->SetVisible(true);
    Standard = AddToolbar<TdxBar>("Standard", dsTop, 3, 100, 30);
    Tools = AddToolbar<TdxBar>("Tools", dsLeft, 3, 30, 100);
    Pump();
    ASSERT_NE(MainMenu->Control(), nullptr);
  }
  void TearDown() override {
    // A test may end with a menu open or a bar selected. Keyboard mode is ended and the messages
    // are pumped while the bars still exist, before the base class takes the form down.
    if (BarNavigationController) BarNavigationController->EndKeyboardMode();
    Pump();
    BarToolbarFixture::TearDown();
    dxBarItemControlFactory = nullptr;
  }
  TdxBarButton* Button(const String& ACaption) {
    auto* button = new TdxBarButton(Form);
    button->SetCaption(ACaption);
    return button;
  }
  TdxBarSubItem* SubItem(const String& ACaption, std::initializer_list<TdxBarItem*> AItems) {
    auto* item = new TdxBarSubItem(Form);
    item->SetCaption(ACaption);
    for (TdxBarItem* entry : AItems) item->ItemLinks()->AddItem(entry);
    return item;
  }
  // Pumping after each transition makes the down and the up arrive as two separately handled
  // events, as from a real keyboard.
  void Key(unsigned AKey, bool ADown) {
    platform::Headless()->InjectKey(AKey, ADown);
    Pump();
  }
  void Press(unsigned AKey) {
    Key(AKey, true);
    Key(AKey, false);
  }
  // The modifier stays down around the whole key press: Chord(VK_MENU, 'F') sends Alt down, F
  // down, F up, Alt up.
  void Chord(unsigned AModifier, unsigned AKey) {
    Key(AModifier, true);
    Press(AKey);
    Key(AModifier, false);
  }
  // Gives the index of the selected link, or -1 both when the toolbar has no control and when
  // nothing is selected.
  static int Selected(TdxBar* ABar) {
    TdxBarItemLink* link = ABar->Control() ? ABar->Control()->SelectedLink() : nullptr;
    return link ? link->Index() : -1;
  }
  // Returns the item's menu only while it is on the screen. A bar control without a window, or
  // with a hidden one, counts as closed, and HandleAllocated is asked before the handle is used.
  static TdxBarSubMenuControl* MenuOf(TdxBarItem* AItem) {
    auto* menu = dynamic_cast<TdxBarSubMenuControl*>(AItem->ItemLinks()->BarControl());
    return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle()) ? menu : nullptr;
  }
  // The main menu's left part and the menu below it, on the screen.
  TRect MenuShot(TdxBarSubMenuControl* AMenu) const {
    RECT bar{}, menu{};
    GetWindowRect(MainMenu->Control()->Handle(), &bar);
    GetWindowRect(AMenu->Handle(), &menu);
    // The shot reaches at least 160 pixels to the right of the bar's left edge, plus a margin of
    // 4. With the bar at 0 and the menu ending at 120 the right edge is 164; with the menu ending
    // at 200 it is 204.
    return {bar.left, bar.top, std::max(menu.right, bar.left + 160) + 4, menu.bottom + 4};
  }
  // Null when the link has no control yet, so a caller needs a toolbar whose controls are built.
  static IdxBarAccessibilityHelper* ItemHelper(TdxBar* ABar, int AIndex) {
    TdxBarItemControl* control = ABar->ItemLinks()->Items(AIndex)->Control();
    return control ? control->AccessibilityHelperOf() : nullptr;
  }

  // As a member the clock is in force from before SetUp until after TearDown.
  platform::ScopedVirtualClock Clock;
  TdxBar *MainMenu = nullptr, *Standard = nullptr, *Tools = nullptr;
  TdxBarSubItem *File = nullptr, *Edit = nullptr;
};

TEST_F(BarKeyboardNavigationTest, AltSelectsTheMainMenuAndTheArrowsWalkItAndItsMenus) {
  Press(VK_MENU);
  ASSERT_EQ(ActiveBarWindow, MainMenu->Control());
  EXPECT_TRUE(BarNavigationController->InNavigation());
  EXPECT_TRUE(BarNavigationController->DrivesBarControl(MainMenu->Control()));
  EXPECT_EQ(Selected(MainMenu), 0);

  Press(VK_RIGHT);
  EXPECT_EQ(Selected(MainMenu), 1);
  Press(VK_LEFT);
  EXPECT_EQ(Selected(MainMenu), 0);
  // With three items, Left from index 0 wraps to 2. The Right that follows wraps back to 0, so
  // that Down opens File and not Help.
  Press(VK_LEFT);
  EXPECT_EQ(Selected(MainMenu), 2) << "round to the last";
  Press(VK_RIGHT);

  Press(VK_DOWN);
  TdxBarSubMenuControl* menu = MenuOf(File);
  ASSERT_NE(menu, nullptr) << "Down opens the selected item's menu";
  EXPECT_EQ(ActiveBarWindow, menu);
  // A menu opened by the keyboard starts with link 0 selected, so a single Down reaches link 1,
  // Recent, and Right can open it.
  Press(VK_DOWN);
  Press(VK_RIGHT);
  ASSERT_NE(MenuOf(File->ItemLinks()->Items(1)->Item()), nullptr) << "Right opens Recent";

  // Three presses of Escape undo three levels: Recent, then the File menu with the selection back
  // on item 0, then the main menu itself.
  Press(VK_ESCAPE);
  EXPECT_EQ(ActiveBarWindow, menu) << "Escape closes one level";
  Press(VK_ESCAPE);
  EXPECT_EQ(MenuOf(File), nullptr);
  EXPECT_EQ(ActiveBarWindow, MainMenu->Control());
  EXPECT_EQ(Selected(MainMenu), 0);
  Press(VK_ESCAPE);
  EXPECT_EQ(ActiveBarWindow, nullptr) << "and the main menu is left";
}

TEST_F(BarKeyboardNavigationTest, ALetterOnTheActiveMainMenuOpensItsItemsMenuAsEnterDoes) {
  // The toolbar windows are shown by the window system alone: the letter must find them all the same.
  Press(VK_MENU);
  ASSERT_EQ(ActiveBarWindow, MainMenu->Control());
  // The letter is sent without Alt, which was already released: the main menu is active, and that
  // alone makes it listen.
  Press('E');
  TdxBarSubMenuControl* menu = MenuOf(Edit);
  ASSERT_NE(menu, nullptr) << "\"&Edit\" is reached by its letter";
  EXPECT_EQ(ActiveBarWindow, menu);
  EXPECT_EQ(menu->SelectedLink(), Edit->ItemLinks()->Items(0)) << "opened by the keyboard";
}

TEST_F(BarKeyboardNavigationTest, AMenuOpenedByItsAcceleratorSelectsItsFirstLinkOneOpenedByAClickNone) {
  Chord(VK_MENU, 'F');
  TdxBarSubMenuControl* menu = MenuOf(File);
  ASSERT_NE(menu, nullptr) << "Alt+F opens \"&File\"";
  EXPECT_EQ(ActiveBarWindow, menu);
  EXPECT_EQ(menu->SelectedLink(), File->ItemLinks()->Items(0)) << "as the keyboard opens menus";
  EXPECT_TRUE(MainMenu->Control()->IsDowned());
  SaveScreenArea("bars/menu-opened-by-accelerator.png", MenuShot(menu), 3);
  // The selected link is Open, a plain button with no menu of its own, so Right passes to the main
  // menu, which moves from File to Edit and opens the menu there.
  Press(VK_RIGHT);
  EXPECT_NE(MenuOf(Edit), nullptr) << "the main menu drives on from the opened item";
  Press(VK_ESCAPE);
  EXPECT_EQ(ActiveBarWindow, MainMenu->Control());
  EXPECT_EQ(Selected(MainMenu), 1);
  // Navigation is left completely before the click, so the second half starts with no bar active
  // and no selection left over from the keyboard.
  Press(VK_ESCAPE);
  ASSERT_EQ(ActiveBarWindow, nullptr);

  // The item's rectangle is relative to the main menu's window, while the mouse is injected in
  // screen coordinates, hence the conversion of its centre.
  const TRect r = File->Links(0)->ItemRect();
  POINT p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  ClientToScreen(MainMenu->Control()->Handle(), &p);
  platform::Headless()->InjectMouseMove(p.x, p.y);
  platform::Headless()->InjectMouseButton(1, true);
  platform::Headless()->InjectMouseButton(1, false);
  Pump();
  menu = MenuOf(File);
  ASSERT_NE(menu, nullptr) << "a click opens it too";
  EXPECT_EQ(menu->SelectedLink(), nullptr) << "and selects nothing";
  SaveScreenArea("bars/menu-opened-by-click.png", MenuShot(menu), 3);
}

TEST_F(BarKeyboardNavigationTest, CtrlAltDoesNothingAndF10OnlyWithUseF10ForMenu) {
  Chord(VK_CONTROL, VK_MENU);
  EXPECT_EQ(ActiveBarWindow, nullptr);
  // The disabled case runs first, while no bar is active; after a successful F10 the check for
  // null would mean nothing.
  M->SetUseF10ForMenu(false);
  Press(VK_F10);
  EXPECT_EQ(ActiveBarWindow, nullptr);
  M->SetUseF10ForMenu(true);
  Press(VK_F10);
  EXPECT_EQ(ActiveBarWindow, MainMenu->Control());
  EXPECT_EQ(Selected(MainMenu), 0);
}

TEST_F(BarKeyboardNavigationTest, TabWrapsInAHorizontalToolbarAndDownWalksAVerticalOne) {
  ASSERT_TRUE(Tools->Control()->IsVertical());
  // The selection is placed directly through the accessibility helper, without passing the main
  // menu. Index 2 is the last of the three buttons, so Tab has to wrap to 0.
  BarNavigationController->ChangeSelection(false, ItemHelper(Standard, 2));
  ASSERT_EQ(ActiveBarWindow, Standard->Control());
  Press(VK_TAB);
  EXPECT_EQ(Selected(Standard), 0) << "the first selectable button of the same toolbar";

  BarNavigationController->ChangeSelection(false, ItemHelper(Tools, 0));
  ASSERT_EQ(ActiveBarWindow, Tools->Control());
  // Selecting in one toolbar must clear the selection of the other, or two would look active at
  // once.
  EXPECT_EQ(Selected(Standard), -1);
  Press(VK_DOWN);
  EXPECT_EQ(Selected(Tools), 1);
  // In the vertical toolbar Down and Tab both step forward: 0 to 1, then 1 to 2.
  Press(VK_TAB);
  EXPECT_EQ(Selected(Tools), 2);
}

TEST_F(BarKeyboardNavigationTest, AMousePressEndsNavigation) {
  Press(VK_MENU);
  ASSERT_EQ(ActiveBarWindow, MainMenu->Control());
  RECT r{};
  GetWindowRect(Form->Handle(), &r);
  // The point is measured from the form's lower left corner, away from the top and left edges
  // where the bars are docked.
  platform::Headless()->InjectMouseMove(r.left + 200, r.bottom - 40);
  platform::Headless()->InjectMouseButton(1, true);
  platform::Headless()->InjectMouseButton(1, false);
  Pump();
  EXPECT_FALSE(BarNavigationController->InNavigation());
  EXPECT_EQ(ActiveBarWindow, nullptr);
}

TEST_F(BarKeyboardNavigationTest, AltFromAFormWithoutAManagerFindsNoMainMenuAndDoesNothing) {
  MainMenu->SetIsMainMenu(false);
  M->SetAllowCallFromAnotherForm(true);
  auto* other = new TItemFixtureForm(nullptr);
  other->SetBounds(20, 20, 200, 100);
  other->Show();
  SetActiveWindow(other->Handle());
  // This is the precondition of the case: with no main menu and another form active, Alt has no
  // object to start from.
  ASSERT_EQ(RootAccessibleObjectOf(M), nullptr);
  Press(VK_MENU);
  EXPECT_EQ(ActiveBarWindow, nullptr);
  EXPECT_FALSE(BarNavigationController->InNavigation());
  // The pending flag must not survive the failed attempt, or a later key could be taken for the
  // end of this Alt press.
  EXPECT_FALSE(AltPending);
  TObject::Free(other);
}

TEST_F(BarKeyboardNavigationTest, TheTopSiteListsItsDockedRowsAndTheirToolbarsFindEachOther) {
  TdxDockControl* site = MainMenu->RealDockControl();
  ASSERT_NE(site, nullptr);
  ASSERT_EQ(Standard->RealDockControl(), site);
  auto* dock = dynamic_cast<TdxDockControlAccessibilityHelper*>(site->AccessibilityHelper());
  ASSERT_NE(dock, nullptr);
  // The expected children are collected row by row from the site itself. There are two, the main
  // menu and Standard, as Tools is docked at the left on another site.
  std::vector<TdxBarAccessibilityHelper*> rows;
  for (int row = 0; row < site->RowCount(); ++row)
    for (TdxBar* bar : site->Rows(row)->RowBars())
      rows.push_back(dynamic_cast<TdxBarAccessibilityHelper*>(bar->Control()->AccessibilityHelper()));
  ASSERT_EQ(rows.size(), 2u);
  std::vector<TdxBarAccessibilityHelper*> children;
  dock->ListChildren(children);
  EXPECT_EQ(children, rows);
  ASSERT_EQ(dock->CountChildren(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(dock->ChildAt(i), rows[static_cast<std::size_t>(i)]);
    // ChildAt and IndexOfChild have to be inverse to each other, and each child has to name the
    // site as its parent.
    EXPECT_EQ(dock->IndexOfChild(rows[static_cast<std::size_t>(i)]), i);
    EXPECT_EQ(rows[static_cast<std::size_t>(i)]->ParentHelper(), dock);
  }
  TRect bounds;
  dock->ScreenBounds(0, bounds);
  RECT r{};
  GetWindowRect(site->Handle(), &r);
  EXPECT_EQ(bounds, TRect(r));

  // The rows stand one below the other: Down from the main menu's window reaches the toolbar's.
  TRect menuBounds, standardBounds;
  rows[0]->ScreenBounds(0, menuBounds);
  rows[1]->ScreenBounds(0, standardBounds);
  // The search for a neighbour below only makes sense if the rows do not overlap; touching edges
  // are allowed.
  ASSERT_LE(menuBounds.Bottom, standardBounds.Top);
  IdxBarAccessibilityHelper* below = nullptr;
  rows[0]->NeighbourInDirection(dxNavDown, below);
  ASSERT_NE(below, nullptr);
  // The neighbour found is an item's helper and not the toolbar's, so the toolbar is recognised as
  // its parent.
  EXPECT_EQ(BarHelperOf(below)->ParentHelper(), rows[1]);
}
