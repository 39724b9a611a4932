// Popup-menu links: right clicks and the context-menu key on a linked control open the bar menu
// where they should, OnAction and the control's own handler can stop it, and links on one control
// come and go in any order, also when the menu's command frees the control.
#include <gtest/gtest.h>

#include <functional>

#include "platform/classes/ExtCtrls.h"
#include "platform/display/Display.h"
#include "tests/ui/bars/BarItemFixture.h"
#include "ui/bars/BarButton.h"

namespace {

using namespace win;

// Replaces the real ShowAt without calling the base, so no menu window opens and no modal loop
// holds the test. What the links do is read from the call count and the screen point they passed.
class TRecordingBarMenu : public TdxBarPopupMenu {
  VW_CLASS(TRecordingBarMenu, TdxBarPopupMenu)
 public:
  explicit TRecordingBarMenu(TComponent* AOwner) : TdxBarPopupMenu(AOwner) {}
  void ShowAt(int X, int Y) override {
    ++Shown;
    At = POINT{X, Y};
    // Runs last, after the call is recorded, while the link that asked for the menu is still on
    // the call stack. A test can therefore free the control or change links at the moment a menu
    // command would.
    if (OnShown) OnShown();
  }
  int Shown = 0;
  POINT At{};
  std::function<void()> OnShown;
};

// One panel linked to a recording menu, with a child panel inside it that has no link of its own.
// Tests reach the link through real mouse input or a sent context-menu message, then compare the
// recorded count and point.
class BarPopupMenuLinksTest : public BarItemFixture {
 protected:
  void SetUp() override {
    BarItemFixture::SetUp();
    Form->Show();
    M = NewCountingManager();
    Menu = new TRecordingBarMenu(Form);
    Panel = new TPanel(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(10, 10, 200, 150);
    Child = new TPanel(Form);
    Child->SetParent(Panel);
    // The child covers x 100 to 150 and y 10 to 60 of the panel, so a click at the panel's (20,
    // 30) misses it, while the child's own (10, 10) is the panel's (110, 20).
    Child->SetBounds(100, 10, 50, 50);
    Link = static_cast<TdxBarPopupMenuLinks*>(M->PopupMenuLinks())->Add();
    Link->SetControl(Panel);
    Link->SetPopupMenu(Menu);
    Pump();
  }
  // Peeks without removing, so ProcessMessages still finds and dispatches the message. The guard
  // ends the pump after 1000 rounds if handlers keep posting new messages.
  void Pump() {
    MSG m;
    for (int guard = 0; guard < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE); ++guard)
      Application->ProcessMessages();
  }
  // X and Y are client coordinates of the control. The screen point is worked out before any input
  // goes in, and each step is pumped so the move is handled before the press, and the press before
  // the release.
  void RightClick(TControl* Control, int X, int Y) {
    const POINT p = Control->ClientToScreen(POINT{X, Y});
    platform::Headless()->InjectMouseMove(p.x, p.y);
    Pump();
    platform::Headless()->InjectMouseButton(3, true);
    Pump();
    platform::Headless()->InjectMouseButton(3, false);
    Pump();
  }
  // Windows marks a context menu asked for by keyboard with the position (-1, -1), which is 0xFFFF
  // in both halves of the LPARAM. The message is sent, not posted, so the menu has been shown or
  // refused when this returns.
  static void ContextKey(TWinControl* Control) {
    SendMessage(Control->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Control->Handle()),
                MAKELPARAM(0xFFFF, 0xFFFF));
  }

  TCountingBarManager* M = nullptr;
  TRecordingBarMenu* Menu = nullptr;
  TPanel* Panel = nullptr;
  TPanel* Child = nullptr;
  TdxBarPopupMenuLink* Link = nullptr;
};

TEST_F(BarPopupMenuLinksTest, RightClicksOpenTheMenuAwayFromChildrenOrForThem) {
  RightClick(Panel, 20, 30);
  ASSERT_EQ(Menu->Shown, 1);
  EXPECT_EQ(Menu->At.x, Panel->ClientToScreen(POINT{20, 30}).x);
  EXPECT_EQ(Menu->At.y, Panel->ClientToScreen(POINT{20, 30}).y);

  RightClick(Child, 10, 10);
  EXPECT_EQ(Menu->Shown, 2) << "ProcessChildren serves the children";
  // With children excluded the same click on the child must leave the count at 2, and the panel's
  // own area must still work, which takes it to 3.
  Link->SetProcessChildren(false);
  RightClick(Child, 10, 10);
  EXPECT_EQ(Menu->Shown, 2);
  RightClick(Panel, 20, 30);
  EXPECT_EQ(Menu->Shown, 3);
}

TEST_F(BarPopupMenuLinksTest, TheContextKeyAndOnActionPlaceOrStopTheMenu) {
  ContextKey(Panel);
  ASSERT_EQ(Menu->Shown, 1);
  // The keyboard position is not replaced by a default: (-1, -1) goes through ClientToScreen like
  // a mouse point, so the menu lands one pixel up and left of the client origin.
  EXPECT_EQ(Menu->At.x, Panel->ClientToScreen(POINT{-1, -1}).x);
  EXPECT_EQ(Menu->At.y, Panel->ClientToScreen(POINT{-1, -1}).y);

  bool byMouse = true;
  // X and Y arrive by reference in the control's client coordinates and are converted to the
  // screen only after the handler returns, so writing 5 and 6 here moves the menu to the panel's
  // (5, 6).
  Link->OnAction = [&](TdxBarPopupMenuLink* Sender, int& X, int& Y, bool ClickedByMouse, bool&) {
    EXPECT_EQ(Sender, Link);
    EXPECT_EQ(X, -1);
    EXPECT_EQ(Y, -1);
    byMouse = ClickedByMouse;
    X = 5;
    Y = 6;
  };
  ContextKey(Panel);
  ASSERT_EQ(Menu->Shown, 2);
  EXPECT_FALSE(byMouse);
  EXPECT_EQ(Menu->At.x, Panel->ClientToScreen(POINT{5, 6}).x);
  EXPECT_EQ(Menu->At.y, Panel->ClientToScreen(POINT{5, 6}).y);

  Link->OnAction = [](TdxBarPopupMenuLink*, int&, int&, bool, bool& Allow) { Allow = false; };
  ContextKey(Panel);
  EXPECT_EQ(Menu->Shown, 2) << "OnAction forbids it";
  Link->OnAction = nullptr;

  int ownCalls = 0;
  // Assigned after the link took the control, so the handler has to be called from within the
  // link's handling. Setting Handled keeps the menu closed.
  Panel->OnContextPopup = [&](TObject*, POINT, bool& Handled) {
    ++ownCalls;
    Handled = true;
  };
  ContextKey(Panel);
  EXPECT_EQ(ownCalls, 1);
  EXPECT_EQ(Menu->Shown, 2) << "the control's own handler handled it";
  ASSERT_TRUE(Panel->OnContextPopup) << "and has its place back";
  bool handled = false;
  // Calling the event directly tells which handler sits there: the count reaches 2 only if the
  // test's own one is run.
  Panel->OnContextPopup(Panel, POINT{0, 0}, handled);
  EXPECT_EQ(ownCalls, 2);
}

TEST_F(BarPopupMenuLinksTest, AControlOutsideTheManagersWindowIsTakenAsNil) {
  // A form without an owner, apart from the manager's form, so it has to be deleted by hand at the
  // end. The link is moved to Child before that.
  auto* other = new TForm(nullptr, 0);
  auto* outside = new TPanel(other);
  outside->SetParent(other);
  TdxBarPopupMenuLink* link = static_cast<TdxBarPopupMenuLinks*>(M->PopupMenuLinks())->Add();
  link->SetControl(outside);
  EXPECT_EQ(link->Control(), nullptr);
  link->SetControl(Child);
  EXPECT_EQ(link->Control(), Child);
  delete other;
}

TEST_F(BarPopupMenuLinksTest, LinksOnOneControlLeaveInAnyOrder) {
  auto* links = static_cast<TdxBarPopupMenuLinks*>(M->PopupMenuLinks());
  auto* second = new TRecordingBarMenu(Form);
  TdxBarPopupMenuLink* link2 = links->Add();
  link2->SetControl(Panel);
  link2->SetPopupMenu(second);
  // The first link goes before the second: the second's hook stays in place.
  delete Link;
  ContextKey(Panel);
  EXPECT_EQ(second->Shown, 1);
  EXPECT_EQ(Menu->Shown, 0);
  delete link2;
  ContextKey(Panel);
  EXPECT_EQ(second->Shown, 1);
  EXPECT_EQ(Menu->Shown, 0);
  // Once both links are gone the event must be empty again. A handler left behind would belong to
  // a deleted link.
  EXPECT_FALSE(Panel->OnContextPopup);
}

TEST_F(BarPopupMenuLinksTest, AControlFreedByTheMenusCommandIsLeftAlone) {
  Menu->OnShown = [this] {
    delete Panel;
    Panel = nullptr;
  };
  // The panel dies inside the button handling. RightClick uses its control only for the first
  // coordinate conversion, so the pumps after that do not touch the freed panel.
  RightClick(Panel, 20, 30);
  EXPECT_EQ(Menu->Shown, 1);
  EXPECT_EQ(Link->Control(), nullptr);
  // A freed menu is forgotten too.
  delete Menu;
  EXPECT_EQ(Link->PopupMenu(), nullptr);
}

TEST_F(BarPopupMenuLinksTest, TheShortcutQueryAsksTheControlsLinksThenItsContainers) {
  auto* links = static_cast<TdxBarPopupMenuLinks*>(M->PopupMenuLinks());
  std::vector<String> asked;
  // Builds a handler that logs its link's name, so the order of the entries is the order in which
  // the links were asked. It leaves Allow as it is, which lets the search go on to the next link.
  auto record = [&asked](const char* Name) {
    return [&asked, Name](TdxBarPopupMenuLink*, int& X, int& Y, bool ClickedByMouse, bool&) {
      EXPECT_EQ(X, -1);
      EXPECT_EQ(Y, -1);
      EXPECT_FALSE(ClickedByMouse);
      asked.push_back(Name);
    };
  };
  Link->OnAction = record("panel");
  TdxBarPopupMenuLink* childLink = links->Add();
  childLink->SetControl(Child);
  childLink->SetPopupMenu(Menu);
  childLink->OnAction = record("child");
  const TShortCut ctrlO = scCtrl | 'O';

  EXPECT_FALSE(links->IsShortCut(Child, ctrlO)) << "no item takes it";
  EXPECT_EQ(asked, (std::vector<String>{"child", "panel"}));
  asked.clear();
  // The panel's link now answers for the panel alone: a query from the child skips it, while the
  // query on the panel itself below still asks it.
  Link->SetProcessChildren(false);
  links->IsShortCut(Child, ctrlO);
  EXPECT_EQ(asked, std::vector<String>{"child"});
  asked.clear();
  links->IsShortCut(Panel, ctrlO);
  EXPECT_EQ(asked, std::vector<String>{"panel"});
  EXPECT_EQ(Menu->Shown, 0) << "a shortcut opens no menu";
}

TEST_F(BarPopupMenuLinksTest, ANestedFormsControlReachesTheEnclosingFormsLinks) {
  auto* nested = new TItemFixtureForm(Form);
  nested->SetParent(Panel);
  nested->SetBounds(0, 0, 90, 90);
  nested->Show();
  // The inner manager has no links, so the shortcut can only be found by going up from the nested
  // form to M, whose link holds the panel around it.
  auto* inner = new TdxBarManager(nested);
  auto* control = new TPanel(nested);
  control->SetParent(nested);
  control->HandleNeeded();
  EXPECT_EQ(inner->ParentBarManager(), M);
  EXPECT_EQ(M->ParentBarManager(), nullptr);

  auto* open = new TdxBarButton(Form);
  open->SetShortCut(scCtrl | 'O');
  int runs = 0;
  open->SetOnClick([&](TObject*) { ++runs; });
  Menu->ItemLinks()->AddItem(open);
  int asked = 0;
  Link->OnAction = [&](TdxBarPopupMenuLink*, int&, int&, bool, bool&) { ++asked; };
  // The single run matters as much as the true result: the item must not be executed again on the
  // way back through the two managers.
  EXPECT_TRUE(inner->PopupMenuLinks()->IsShortCut(control, scCtrl | 'O'));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(runs, 1);
}

}  // namespace
