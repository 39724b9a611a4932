// Finding forms, controls and root bar windows from windows and components, and the interface
// queries of bar objects.
#include <gtest/gtest.h>

#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "platform/win/Focus.h"
#include "platform/win/Mdi.h"
#include "platform/win/Window.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/BarUnit.h"
#include "ui/controls/ControlsUnit.h"

namespace {

using namespace win;

// Runs the bar lookups against forms, panels and plain windows on a headless display: from a
// control, component or window to its form, from a form to its manager, and from a bar window to
// the root of its chain. SetUp brings up display, forms, controls and bars in that order and
// TearDown takes them down in reverse. Tests build their own forms on top of that; managers made
// along the way are also reached through the shared BarManagers list, so the forms that own them
// are deleted before a test ends. The interface queries at the end need no windows and run without
// the fixture.
class BarLookupsTest : public ::testing::Test {
 protected:
  // Bars are started last and shut down first, so a start-up step added here needs its counterpart
  // at the mirrored place in TearDown.
  void SetUp() override {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(640, 480));
    InitializeForms();
    Application->Initialize();
    ControlsUnitStartup();
    BarUnitStartup();
  }
  void TearDown() override {
    BarUnitShutdown();
    ControlsUnitShutdown();
    FinalizeForms();
    platform::ResetDisplay();
  }
};

// A form holding a form that holds a panel (standing in for a frame) with a control on it.
struct NestedForms {
  // Ownership and parentage differ here: Application owns both forms, although inner lies within
  // outer. The struct has no destructor and leaves freeing to the owners.
  NestedForms() {
    outer = new TForm(Application, 0);
    inner = new TForm(Application, 0);
    inner->SetParent(outer);
    frame = new TPanel(inner);
    frame->SetParent(inner);
    control = new TPanel(frame);
    control->SetParent(frame);
    // Called for its effect, the result being dropped: asking for the handle creates the window,
    // which the lookups by window need.
    control->Handle();
  }
  TForm* outer;
  TForm* inner;
  TPanel* frame;
  TPanel* control;
};

// The chain upwards is control, frame, inner, outer. The first kind stops at inner, the nearest
// form; the other two go on to outer, which has no parent.
TEST_F(BarLookupsTest, FormOfControlForEachKind) {
  NestedForms f;
  EXPECT_EQ(FormOfControl(f.control, bfkFirst), f.inner);
  EXPECT_EQ(FormOfControl(f.control, bfkTopLevelOrMDIChild), f.outer) << "no MDI child on the way";
  EXPECT_EQ(FormOfControl(f.control, bfkTopLevel), f.outer);
  // The search starts at the control itself, so a form is its own first form.
  EXPECT_EQ(FormOfControl(f.outer, bfkFirst), f.outer);
  EXPECT_EQ(FormOfControl(nullptr, bfkFirst), nullptr);
  TPanel windowless(nullptr);
  EXPECT_EQ(FormOfControl(&windowless, bfkTopLevel), nullptr) << "no window, no form";

  // A plain component has no parent, so the way up starts with its owner: component to control,
  // then by the control to inner.
  auto* component = new TComponent(f.control);
  EXPECT_EQ(WinControlOwnerOf(component), f.control);
  EXPECT_EQ(FormOfComponent(component), f.inner);
}

TEST_F(BarLookupsTest, ControlsAndFocusAreFoundThroughWindows) {
  NestedForms f;
  // A window without a control of its own, placed in the control's window. Both lookups have to
  // climb one step from it to reach the control.
  HWND plain = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, f.control->Handle(), nullptr,
                              nullptr, nullptr);
  EXPECT_EQ(VclControlOfChildWindow(plain), f.control);
  EXPECT_EQ(VclControlAbove(plain), f.control);
  EXPECT_EQ(VclControlOfChildWindow(nullptr), nullptr);

  EXPECT_TRUE(ControlContains(f.outer, f.control));
  EXPECT_TRUE(ControlContains(f.frame, f.control));
  EXPECT_FALSE(ControlContains(f.control, f.frame));
  // No handle is asked for on either panel, so containment must come from the parent links alone.
  // The child is declared second and so destroyed first, while its parent still exists.
  TPanel loose(nullptr), looseChild(nullptr);
  looseChild.SetParent(&loose);
  EXPECT_TRUE(ControlContains(&loose, &looseChild)) << "by the parent chain without windows";
  EXPECT_FALSE(ControlContains(&loose, f.control));

  f.outer->Show();
  // Focus goes to the innermost window, so the checks below go up from the window itself through
  // the control to the outermost form.
  SetFocus(plain);
  EXPECT_TRUE(FocusWithin(plain));
  EXPECT_TRUE(FocusWithin(f.control->Handle()));
  EXPECT_TRUE(FocusWithin(f.outer->Handle()));
  // Has a window but lies outside the focused chain, which shows that the answer is not simply
  // whether the application has the focus.
  TForm other(Application, 0);
  EXPECT_FALSE(FocusWithin(other.Handle()));

  EXPECT_TRUE(IsOtherProcessWindow(nullptr));
  EXPECT_FALSE(IsOtherProcessWindow(f.outer->Handle()));
  // Created directly through the window API, so no control frees it.
  DestroyWindow(plain);
}

// An MDI child has to hand its messages to DefMDIChildProc instead of DefWindowProc, or activating
// and maximizing would not work properly.
LRESULT MdiDocumentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

// Builds an MDI frame with two documents and checks three things that depend on it: where a form
// search stops, which form counts as active, and which managers take part in keyboard routing.
TEST_F(BarLookupsTest, MDIDocumentsAreFormsOfTheirOwnAndTheActiveOneLeads) {
  auto* main = new TForm(Application, 0);
  main->SetFormStyle(fsMDIForm);
  main->SetBounds(10, 10, 400, 300);
  main->Show();
  HWND client = main->ClientHandle();  // an MDI form makes its client itself
  ASSERT_NE(client, nullptr);
  WNDCLASS wc{};
  wc.lpfnWndProc = MdiDocumentProc;
  wc.lpszClassName = "BarDocument";
  RegisterClass(&wc);
  TForm* documents[2];
  for (int i = 0; i < 2; ++i) {
    // The extended style makes each window a true MDI child of the client. The left edges are 10
    // and 40, so the two overlap without coinciding.
    HWND h = CreateWindowEx(WS_EX_MDICHILD, "BarDocument", "Document", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10 + 30 * i,
                            10, 200, 150, client, nullptr, nullptr, nullptr);
    documents[i] = new TForm(Application, 0);
    documents[i]->SetFormStyle(fsMDIChild);
    // Puts the form around the window just created, so that form and MDI child share one handle.
    documents[i]->AttachHandle(h);
  }
  auto* frame = new TPanel(documents[0]);
  frame->SetParent(documents[0]);
  auto* control = new TPanel(frame);
  control->SetParent(frame);
  control->Handle();

  EXPECT_EQ(FormOfControl(control, bfkFirst), documents[0]);
  // With an MDI child on the way this kind stops there, whereas bfkTopLevel below passes through
  // it to the main form.
  EXPECT_EQ(FormOfControl(control, bfkTopLevelOrMDIChild), documents[0]);
  EXPECT_EQ(FormOfControl(control, bfkTopLevel), main);

  EXPECT_TRUE(IsActiveMDIChild(documents[1])) << "the last one made is active";
  EXPECT_FALSE(IsActiveMDIChild(documents[0]));
  EXPECT_FALSE(IsActiveMDIChild(main));
  // The main form's window is the active one, yet the answer is the active document within it.
  SetActiveWindow(main->Handle());
  EXPECT_EQ(ActiveFormOfApplication(), documents[1]);
  // Sent to the client, not to the document: the client switches documents, and wParam names the
  // one to activate.
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(documents[0]->Handle()), 0);
  EXPECT_TRUE(IsActiveMDIChild(documents[0]));
  EXPECT_EQ(ActiveFormOfApplication(), documents[0]);
  EnableWindow(main->Handle(), FALSE);
  EXPECT_EQ(ActiveFormOfApplication(), nullptr) << "a disabled form answers nothing";
  EnableWindow(main->Handle(), TRUE);

  // Keyboard routing between the bars of the window passes over documents in the background.
  auto* onMain = new TdxBarManager(main);
  // Created in the order onMain, onFirst, onSecond. With the first document active only onMain and
  // onFirst take turns, so next and previous from onMain give the same manager.
  auto* onFirst = new TdxBarManager(documents[0]);
  auto* onSecond = new TdxBarManager(documents[1]);
  EXPECT_EQ(BarManagers->NextOfSameForm(onMain), onFirst) << "the first document is active";
  EXPECT_EQ(BarManagers->PreviousOfSameForm(onMain), onFirst);
  // Now onFirst is the one passed over, although it still stands directly after onMain in creation
  // order.
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(documents[1]->Handle()), 0);
  EXPECT_EQ(BarManagers->NextOfSameForm(onMain), onSecond);
  EXPECT_EQ(FormOfManager(onSecond, bfkTopLevelOrMDIChild), documents[1]);
  EXPECT_EQ(FormOfManager(onSecond, bfkTopLevel), main);
  // Documents go before the main form, whose window contains theirs, and the class goes last
  // because it cannot be unregistered while windows of it exist.
  for (TForm* d : documents) delete d;
  delete main;
  UnregisterClass("BarDocument", nullptr);
}

// Three managers on two forms, one of them owned by a panel, show that a manager is found through
// its direct owner but takes turns with all managers of the form around it.
TEST_F(BarLookupsTest, ManagersAreFoundByOwnerAndTakeTurnsWithinTheirForm) {
  auto* formA = new TForm(Application, 0);
  auto* formB = new TForm(Application, 0);
  auto* panel = new TPanel(formA);
  panel->SetParent(formA);
  formA->Show();
  formB->Show();
  auto* first = new TdxBarManager(formA);
  auto* elsewhere = new TdxBarManager(formB);
  auto* onPanel = new TdxBarManager(panel);

  EXPECT_EQ(FindManagerOf(formA), first);
  EXPECT_EQ(FindManagerOf(panel), onPanel);
  EXPECT_EQ(FindManagerOf(elsewhere), elsewhere) << "a manager is its own";
  // Application owns the forms, not the managers, and the search does not go down into what it
  // owns.
  EXPECT_EQ(FindManagerOf(Application), nullptr);
  EXPECT_EQ(FindManagerOf(nullptr), nullptr);
  EXPECT_EQ(FormOfManager(onPanel, bfkFirst), formA);
  EXPECT_TRUE(ManagerLiesWithin(onPanel, formA->Handle()));
  EXPECT_TRUE(ManagerLiesWithin(onPanel, panel->Handle()));
  EXPECT_FALSE(ManagerLiesWithin(elsewhere, formA->Handle()));
  EXPECT_FALSE(ManagerLiesWithin(nullptr, formA->Handle()));

  // In creation order first, elsewhere, onPanel: the other form's manager is passed over.
  EXPECT_EQ(BarManagers->NextOfSameForm(first), onPanel);
  EXPECT_EQ(BarManagers->NextOfSameForm(onPanel), first) << "round from the last";
  EXPECT_EQ(BarManagers->PreviousOfSameForm(first), onPanel) << "round from the first";
  EXPECT_EQ(BarManagers->PreviousOfSameForm(onPanel), first);
  EXPECT_EQ(BarManagers->NextOfSameForm(elsewhere), elsewhere) << "alone in its form";
  // Not a manager at all: the cast pointer may only be compared with the list's entries, never
  // read through.
  TObject unlisted;
  EXPECT_EQ(BarManagers->NextOfSameForm(reinterpret_cast<TdxBarManager*>(&unlisted)), nullptr);

  EXPECT_EQ(BarManagers->FirstCustomizing(), nullptr);
  elsewhere->SetCustomizing(true);
  EXPECT_EQ(BarManagers->FirstCustomizing(), elsewhere);
  elsewhere->SetCustomizing(false);
  EXPECT_EQ(BarManagers->FirstCustomizing(), nullptr);
  // Deleting the forms frees what they own: formA takes first and panel with it, and panel takes
  // onPanel.
  delete formA;
  delete formB;
}

// A bar window whose opener and kind the test sets.
template <class Base>
class TTestBar : public Base {
 public:
  // The chain of openers is fixed by the arguments, so no menu has to be opened. The parent is
  // only pointed to and must outlive this bar, which holds when parents are declared first.
  TTestBar(TCustomdxBarControl* AParent, bool AInternal) : Base(nullptr), FParent(AParent), FInternal(AInternal) {}
  TCustomdxBarControl* ParentBar() const override { return FParent; }
  bool IsInternal() const override { return FInternal; }

 private:
  TCustomdxBarControl* FParent;
  bool FInternal;
};
using TToolbar = TTestBar<TdxBarControl>;
using TMenu = TTestBar<TdxBarSubMenuControl>;

// The walk follows ParentBar until there is no parent or an internal window has an ordinary one.
// From popupChild it passes popupMenu, internal under internal, and ends at popup, whose parent is
// the ordinary toolbar. RootToolbar gives the same root if it is a toolbar, otherwise null.
TEST_F(BarLookupsTest, RootBarWindowsStopAtInternalPopupsOfOrdinaryBars) {
  TToolbar toolbar(nullptr, false);
  TMenu menu(&toolbar, false), subMenu(&menu, false);
  TMenu popup(&toolbar, true), popupMenu(&popup, true), popupChild(&popupMenu, false);
  TMenu lonely(nullptr, false);
  struct Case {
    TCustomdxBarControl* window;
    TCustomdxBarControl* root;
    TCustomdxBarControl* toolbar;
  };
  const Case cases[] = {
      {&toolbar, &toolbar, &toolbar},
      {&subMenu, &toolbar, &toolbar},
      {&popup, &popup, nullptr},           // internal with an ordinary parent: a root of its own
      {&popupMenu, &popup, nullptr},       // internal under internal walks on
      {&popupChild, &popup, nullptr},
      {&lonely, &lonely, nullptr},         // a menu is no toolbar
      {nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // The pointer difference is the row's index in the table, printed when a row fails.
    EXPECT_EQ(RootBarWindow(c.window), c.root) << &c - cases;
    EXPECT_EQ(RootToolbar(c.window), c.toolbar) << &c - cases;
  }
}

class TLinksOwner : public TObject, public IdxBarLinksOwner {
 public:
  bool AcceptsItem(TdxBarItem*, String&) override { return true; }
  TCustomdxBarControl* CreateSubMenuControl() override { return nullptr; }
  TComponent* OwnerComponent() override { return nullptr; }
  // The object's own address serves as a recognizable token. It is no real list of links, so it
  // may be compared but not used.
  TdxBarItemLinks* ItemLinks() override { return reinterpret_cast<TdxBarItemLinks*>(this); }
};

// Counts the calls of OwnerGone; the other members answer with fixed values or leave their
// reference arguments as they were.
class THelper : public TObject, public IdxBarAccessibilityHelper {
 public:
  int OwnerGoneCalls = 0;
  TObject* HelperObject() override { return this; }
  void OwnerGone() override { ++OwnerGoneCalls; }
  bool KeyTipsAvailable(IKeyTipWindowHost*&) override { return false; }
  bool AllowsChildNavigation(WORD) override { return true; }
  TdxBarAccessibilityHelper* BarHelperObject() override { return nullptr; }
  TdxBarManager* OwningBarManager() override { return nullptr; }
  void DefaultSelectable(IdxBarAccessibilityHelper*&) override {}
  void NeighbourInDirection(int, IdxBarAccessibilityHelper*&) override {}
  void RootObject(IdxBarAccessibilityHelper*&) override {}
  bool ProcessNavigationKey(WORD&) override { return false; }
  bool WantsNavigationKey(WORD) override { return false; }
  bool IsCurrentSelection() override { return false; }
  void NextInTabOrder(TShiftState, IdxBarAccessibilityHelper*&) override {}
  void SelectObject(bool) override {}
  void UnselectObject(IdxBarAccessibilityHelper*) override {}
};

TEST(BarInterfaces, QueriesAnswerNilForObjectsWithoutTheInterface) {
  TLinksOwner owner;
  THelper helper;
  TObject plain;
  // The interface is the second base, so its address differs from the object's. The query must
  // return the adjusted pointer, which the static_cast computes for comparison.
  EXPECT_EQ(BarLinksOwnerOf(&owner), static_cast<IdxBarLinksOwner*>(&owner));
  EXPECT_EQ(ItemLinksOf(&owner), reinterpret_cast<TdxBarItemLinks*>(&owner));
  EXPECT_EQ(BarLinksOwnerOf(&plain), nullptr);
  EXPECT_EQ(ItemLinksOf(&plain), nullptr);
  EXPECT_EQ(ItemLinksOf(nullptr), nullptr);
  EXPECT_EQ(BarAccessibilityHelperOf(&helper), static_cast<IdxBarAccessibilityHelper*>(&helper));
  EXPECT_EQ(BarAccessibilityHelperOf(&owner), nullptr);

  IdxBarAccessibilityHelper* reference = &helper;
  // Takes the pointer by reference and clears it, so the second call below finds null and does not
  // notify the helper again.
  ReleaseAccessibilityHelper(reference);
  EXPECT_EQ(reference, nullptr);
  EXPECT_EQ(helper.OwnerGoneCalls, 1) << "the helper hears that its owner is gone";
  ReleaseAccessibilityHelper(reference);
  EXPECT_EQ(helper.OwnerGoneCalls, 1);

  TcxObjectLink* link = CreateObjectLink(&plain);
  EXPECT_EQ(LinkedObjectOf(link), &plain);
  // Invalidating cuts the link from its target but leaves the link object itself in place; it
  // still has to be freed, after which the count of users is back at zero.
  InvalidateObjectLinks(&plain);
  EXPECT_EQ(LinkedObjectOf(link), nullptr);
  EXPECT_EQ(LinkedObjectOf(nullptr), nullptr);
  FreeObjectLinkAndNil(link);
  EXPECT_EQ(link, nullptr);
  EXPECT_EQ(ObjectLinkUsers(), 0);
}

}  // namespace
