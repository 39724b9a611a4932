// An MDI main form with a main menu bar (File, Window) and two documents, each with a manager and
// a main menu bar of its own (Edit, Tools): the maximized document's window menu on the main menu
// bar, the documents' menus merged into it, the state handlers, and the window menu's commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Menus.h"
#include "platform/win/Mdi.h"
#include "platform/win/Menu.h"
#include "tests/support/Icons.h"
#include "tests/ui/bars/BarToolbarFixture.h"
#include "ui/bars/BarCustomizationForm.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarMDI.h"
#include "ui/foundation/core/ObjectLinks.h"

namespace {

using namespace win;

// One document: its form, manager and main menu bar.
struct TDocument {
  // Also the form's component name, by which TearDown asks Application whether the form still
  // exists.
  String Name;
  // Kept apart from the form, which may be gone when a handler asks.
  HWND Window = nullptr;
  // Not cleared when the document closes and frees itself, so it must be checked before use once a
  // test has closed the document.
  TForm* Form = nullptr;
  // Null, like Menu, for a document made without a manager. Otherwise the form owns both and frees
  // them with itself.
  TdxBarManager* Manager = nullptr;
  TdxBar* Menu = nullptr;
};

// Starts each test with One active, neither document maximized and both logs empty. The main form
// and its manager, Form and M, come from the base fixture. Tests then send MDI messages to the
// client window, pump, and compare the bar's captions and the logs.
class BarMDITest : public BarToolbarFixture {
 protected:
  // The Standard style takes a double click as a second press.
  BarMDITest() : BarToolbarFixture(bmsEnhanced) {}
  // The form has to be an MDI form before documents can be made in it. The handlers are attached
  // before the documents too, so what creating them logs is cleared at the end.
  void SetUp() override {
    BarToolbarFixture::SetUp();
    Form->SetFormStyle(fsMDIForm);
    Form->SetBounds(0, 0, 640, 480);
    ASSERT_NE(Form->ClientHandle(), nullptr);
    MainMenu = MakeMenuBar(Form, M, {"File", "Window"}, 60, 500);
    // A document's manager is owned by its form, so the owner's name is the document's: the log
    // reads "merge One" or "unmerge One".
    M->OnMerge = [this](TdxBarManager*, TdxBarManager* AChild, bool AAdd) {
      Merges.push_back((AAdd ? "merge " : "unmerge ") + AChild->Owner()->Name());
    };
    M->MDIStateChangedHandlers()->Handlers.push_back([this](TObject*, const void* AArgs) {
      const auto* data = static_cast<const TdxBarMDIStateChangeEventData*>(AArgs);
      // Indexed directly by the change, so the order must match its values 0, 1 and 2. The third
      // covers both directions: restoring a document is logged as "maximized" as well.
      static const char* const kinds[] = {"activated ", "deactivated ", "maximized "};
      const TDocument* d = DocumentOf(data->Wnd);
      // One and Two are assigned only when MakeDocument returns, so a change reported during that
      // call is logged with a question mark.
      States.push_back(kinds[data->Change] + (d ? d->Name : String("?")));
    });
    One = MakeDocument("One", 10, RGB(200, 0, 0));
    Two = MakeDocument("Two", 120, RGB(0, 0, 200));
    // The last document made is active.
    SendMessage(Form->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(One.Form->Handle()), 0);
    Pump();
    Merges.clear();
    States.clear();
  }
  // The documents go before the base fixture takes down the main form. The form pointer is only
  // compared with what Application finds under the name, so a form already freed is never touched.
  void TearDown() override {
    // A document closed by the test has freed itself.
    for (TDocument* d : {&One, &Two})
      if (d->Form && Application->FindComponent(d->Name) == d->Form) delete d->Form;
    BarToolbarFixture::TearDown();
    // Setting an icon on a window does not hand over ownership, so the icons are destroyed here,
    // after the windows that showed them.
    for (HICON icon : Icons) DestroyIcon(icon);
  }

  // Makes a floating bar with one sub-item for each caption, in the order given. AOwner owns the
  // bar and its items, so a document's bar disappears with its form. With AMainMenu false the
  // result is an ordinary toolbar.
  static TdxBar* MakeMenuBar(TComponent* AOwner, TdxBarManager* AManager, std::vector<String> ACaptions, int ALeft,
                             int ATop, bool AMainMenu = true) {
    auto* bar = new TdxBar(AOwner);
    bar->AttachToParent(AManager);
    bar->SetCaption("Main Menu");
    for (const String& caption : ACaptions) {
      auto* item = new TdxBarSubItem(AOwner);
      item->SetCaption(caption);
      bar->ItemLinks()->AddItem(item);
    }
    bar->SetIsMainMenu(AMainMenu);
    // Position and width are given before the bar is undocked and shown, so that it comes up in
    // its place.
    bar->SetFloatLeft(ALeft);
    bar->SetFloatTop(ATop);
    bar->SetFloatClientWidth(360);
    bar->SetDockingStyle(dsNone);
    bar->SetVisible(true);
    return bar;
  }
  // Makes a shown document with a small icon of one solid colour, which a test can recognize by a
  // single pixel. The returned struct is a copy of pointers; the form belongs to Application.
  TDocument MakeDocument(const String& AName, int ALeft, COLORREF AIcon, bool AManager = true) {
    TDocument d;
    d.Form = new TForm(Application, 0);
    d.Form->SetName(AName);
    d.Form->SetFormStyle(fsMDIChild);
    d.Form->SetCaption(AName);
    d.Form->SetBounds(ALeft, 10, 260, 180);
    // Closing frees the form, and with it the manager and bars it owns, instead of leaving it
    // hidden or minimized.
    d.Form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    d.Form->Show();
    d.Name = AName;
    d.Window = d.Form->Handle();
    Icons.push_back(testsupport::MakeSolidIcon(16, AIcon));
    SendMessage(d.Form->Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Icons.back()));
    if (AManager) {
      d.Manager = new TdxBarManager(d.Form);
      // The top depends on the document's left edge so that the bars do not cover each other: 40 +
      // 10 = 50 for One and 40 + 120 = 160 for Two.
      d.Menu = MakeMenuBar(d.Form, d.Manager, {"Edit", "Tools"}, 700, 40 + ALeft);
    }
    Pump();
    return d;
  }
  const TDocument* DocumentOf(HWND AWindow) const {
    for (const TDocument* d : {&One, &Two})
      if (d->Window == AWindow) return d;
    return nullptr;
  }
  // Does not pump, unlike Restore, so that a test can look at the messages still waiting. Callers
  // pump before they check the result.
  void Maximize(const TDocument& D) {
    SendMessage(Form->ClientHandle(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(D.Form->Handle()), 0);
  }
  void Restore(const TDocument& D) {
    SendMessage(Form->ClientHandle(), WM_MDIRESTORE, reinterpret_cast<WPARAM>(D.Form->Handle()), 0);
    Pump();
  }
  // In link order. The window menu's item has an empty caption and therefore shows up as a leading
  // "" in the expected lists.
  static std::vector<String> Captions(TdxBarItemLinks* ALinks) {
    std::vector<String> result;
    for (int i = 0; i < ALinks->Count(); ++i) result.push_back(ALinks->Items(i)->Item()->Caption());
    return result;
  }
  // The window menu is expected at the very front. Null means that the bar is empty or begins with
  // an ordinary item.
  TSystemMenuSubItem* SystemItem() const {
    TdxBarItemLinks* links = MainMenu->ItemLinks();
    return links->Count() > 0 ? dynamic_cast<TSystemMenuSubItem*>(links->Items(0)->Item()) : nullptr;
  }
  // Item rectangles are relative to the bar's window while the mouse is injected in screen
  // coordinates. A left edge of 10 and a right edge of 26 give 18, to which the window's position
  // is added.
  static TPoint ScreenCentre(TCustomdxBarControl* ABar, const TRect& R) {
    POINT p{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
    ClientToScreen(ABar->Handle(), &p);
    return {p.x, p.y};
  }
  static void MoveTo(const TPoint& P) {
    platform::Headless()->InjectMouseMove(P.X, P.Y);
    Pump();
  }
  // Pumps after each step, so that the move, the press and the release are handled one by one. Two
  // calls in a row at the same point amount to a double click.
  static void Click(const TPoint& P) {
    MoveTo(P);
    platform::Headless()->InjectMouseButton(1, true);
    Pump();
    platform::Headless()->InjectMouseButton(1, false);
    Pump();
  }
  // Drops the window menu down from the icon on the main menu bar.
  TCustomdxBarControl* OpenSystemMenu() {
    TdxBarItemControl* icon = MainMenu->ItemLinks()->Items(0)->Control();
    EXPECT_NE(icon, nullptr);
    // An explicit return, since the fatal assertions of the test library cannot be used in a
    // function that returns a value.
    if (!icon) return nullptr;
    Click(ScreenCentre(MainMenu->Control(), icon->ItemRect()));
    // Read only after the click, since it is the click that drops the menu down. Callers must
    // check for null.
    return SystemItem() ? SystemItem()->ItemLinks()->BarControl() : nullptr;
  }

  TdxBar* MainMenu = nullptr;
  TDocument One, Two;
  std::vector<HICON> Icons;
  std::vector<String> Merges, States;
};

// Follows one document through maximizing and restoring. Its window menu goes to the front of the
// main bar and its own menus to the end, its own bar is hidden meanwhile, and restoring undoes all
// of it.
TEST_F(BarMDITest, AMaximizedDocumentLendsItsIconAndMenuUntilItIsRestored) {
  Maximize(One);
  MSG pending{};
  // Only peeked at: the message stays in the queue and is delivered by the pump that follows.
  EXPECT_TRUE(PeekMessage(&pending, MainMenu->Control()->Handle(), 0x80C8, 0x80C8, PM_NOREMOVE))
      << "the bar is told to update its MDI buttons";
  Pump();
  ASSERT_TRUE(M->ChildMaximized());
  TSystemMenuSubItem* item = SystemItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Child(), One.Form->Handle());
  EXPECT_EQ(M->ItemList()->IndexOf(item), -1) << "an internal item, out of the manager's list";
  EXPECT_EQ(M->InternalItemCount(), 1);
  EXPECT_EQ(Captions(MainMenu->ItemLinks()), (std::vector<String>{"", "File", "Window", "Edit", "Tools"}));
  EXPECT_FALSE(One.Menu->Visible());
  EXPECT_EQ(Merges, (std::vector<String>{"merge One"}));
  EXPECT_TRUE(MainMenu->Control()->ShowsMDIButtons());
  const TRect button = MainMenu->Control()->MDIButtonRect(0);
  EXPECT_GT(button.Right, button.Left);

  // The icon, drawn over the item's whole rectangle.
  TdxBarControl* bar = MainMenu->Control();
  // Painted now, so that the pixel read below shows the present state of the bar.
  MainMenu->Control()->Repaint();
  const TRect r = MainMenu->ItemLinks()->Items(0)->Control()->ItemRect();
  EXPECT_EQ(r.Right - r.Left, GetSystemMetrics(SM_CXSMICON));
  HDC dc = GetDC(bar->Handle());
  // The colour given to One in SetUp, so the icon comes from the document and not from the main
  // form.
  EXPECT_EQ(GetPixel(dc, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), RGB(200, 0, 0));
  ReleaseDC(bar->Handle(), dc);
  RECT w;
  GetWindowRect(bar->Handle(), &w);
  SaveScreenArea("bars/mdi_main_menu_maximized.png", TRect(w.left, w.top, w.right, w.bottom));

  Restore(One);
  EXPECT_FALSE(M->ChildMaximized());
  EXPECT_EQ(SystemItem(), nullptr);
  EXPECT_EQ(M->InternalItemCount(), 0);
  EXPECT_EQ(Captions(MainMenu->ItemLinks()), (std::vector<String>{"File", "Window"}));
  EXPECT_TRUE(One.Menu->Visible());
  // The log was not cleared in between, so it holds both halves in order.
  EXPECT_EQ(Merges, (std::vector<String>{"merge One", "unmerge One"}));
  EXPECT_FALSE(MainMenu->Control()->ShowsMDIButtons());
}

// With this option the merge follows activation alone. Maximizing then adds one entry, the icon,
// to the four already there, and restoring removes just that one.
TEST_F(BarMDITest, WithAlwaysMergeActivationMergesAndMaximizingOnlyAddsTheIcon) {
  M->SetAlwaysMerge(true);
  SendMessage(Form->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Two.Form->Handle()), 0);
  Pump();
  // Switching the option on logs no merge for One, which is already active, yet leaving One is
  // reported as an unmerge.
  EXPECT_EQ(Merges, (std::vector<String>{"unmerge One", "merge Two"}));
  EXPECT_EQ(Captions(MainMenu->ItemLinks()), (std::vector<String>{"File", "Window", "Edit", "Tools"}));
  Merges.clear();
  States.clear();
  Maximize(Two);
  Pump();
  ASSERT_NE(SystemItem(), nullptr);
  EXPECT_EQ(Captions(MainMenu->ItemLinks()).size(), 5u);
  Restore(Two);
  EXPECT_EQ(SystemItem(), nullptr);
  EXPECT_EQ(Captions(MainMenu->ItemLinks()), (std::vector<String>{"File", "Window", "Edit", "Tools"}));
  EXPECT_TRUE(Merges.empty()) << "maximizing and restoring leave the merge alone";
  // Two entries for one maximize and one restore, both logged under the same word.
  EXPECT_EQ(States, (std::vector<String>{"maximized Two", "maximized Two"}));
}

// The old document has to be unmerged before the new one is merged; otherwise the entries of both
// would stand on the main bar at once.
TEST_F(BarMDITest, SwitchingBetweenMaximizedDocumentsDeactivatesTheOldOneFirst) {
  Maximize(One);
  Pump();
  States.clear();
  Merges.clear();
  SendMessage(Form->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Two.Form->Handle()), 0);
  Pump();
  ASSERT_TRUE(M->ChildMaximized()) << "the maximized state passes on";
  // The client may pass the maximized state on after the activation: a change of its own then.
  ASSERT_GE(States.size(), 2u);
  EXPECT_EQ(States[0], "deactivated One");
  EXPECT_EQ(States[1], "activated Two");
  EXPECT_EQ(Merges, (std::vector<String>{"unmerge One", "merge Two"}));
  ASSERT_NE(SystemItem(), nullptr);
  // The item must refer to the new document, or its commands would go to the one left behind.
  EXPECT_EQ(SystemItem()->Child(), Two.Form->Handle());
  EXPECT_EQ(M->InternalItemCount(), 1) << "the old document's item is gone";
  EXPECT_TRUE(One.Menu->Visible());
  EXPECT_FALSE(Two.Menu->Visible());
}

// With this handler set, the moving of menu entries is left to it and the main bar gains only the
// icon. The rest goes on as usual: the merge is recorded, the document's bar is hidden, and
// OnMerge is called too.
TEST_F(BarMDITest, OnMenuMergeReplacesTheBarMerge) {
  std::vector<String> events;
  M->OnMenuMerge = [&](TdxBarManager*, TdxBarManager* AChild, bool AAdd) {
    events.push_back((AAdd ? "add " : "remove ") + AChild->Owner()->Name());
  };
  Maximize(One);
  Pump();
  EXPECT_EQ(events, (std::vector<String>{"add One"}));
  EXPECT_EQ(Captions(MainMenu->ItemLinks()), (std::vector<String>{"", "File", "Window"}));
  EXPECT_EQ(One.Menu->MergeData()->MergedWith, MainMenu) << "recorded as merged";
  EXPECT_FALSE(One.Menu->Visible());
  EXPECT_EQ(Merges, (std::vector<String>{"merge One"}));
  Restore(One);
  EXPECT_EQ(events, (std::vector<String>{"add One", "remove One"}));
  EXPECT_EQ(One.Menu->MergeData()->MergedWith, nullptr);
  EXPECT_TRUE(One.Menu->Visible());
  // The handler captures the local events by reference, while the manager lives on into TearDown.
  // It must be detached before events goes out of scope.
  M->OnMenuMerge = nullptr;
}

// Adds nothing of its own, so the window has the standard MDI behaviour without any form behind
// it.
LRESULT PlainDocumentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

// The two halves are separate conditions: a document without a manager still lends its window menu
// but merges nothing, and one without a window menu counts as maximized but adds no item.
TEST_F(BarMDITest, DocumentsWithoutManagerOrWindowMenuAreLeftAsTheyAre) {
  TDocument bare = MakeDocument("Bare", 200, RGB(0, 200, 0), false);
  Merges.clear();
  Maximize(bare);
  Pump();
  EXPECT_NE(SystemItem(), nullptr) << "it has a window menu";
  EXPECT_TRUE(Merges.empty()) << "no manager: no merge and no OnMerge";
  EXPECT_EQ(Captions(MainMenu->ItemLinks()), (std::vector<String>{"", "File", "Window"}));
  // Not one of the two documents TearDown knows, so the test frees it itself.
  delete bare.Form;
  Pump();

  WNDCLASS wc{};
  wc.lpfnWndProc = PlainDocumentProc;
  wc.lpszClassName = "BarMDIPlainDocument";
  RegisterClass(&wc);
  // Created without WS_SYSMENU, so it has a caption but no window menu, as the assertion below
  // confirms.
  HWND plain = CreateWindowEx(WS_EX_MDICHILD, "BarMDIPlainDocument", "Plain", WS_CHILD | WS_CAPTION | WS_VISIBLE, 10,
                              10, 200, 150, Form->ClientHandle(), nullptr, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(GetSystemMenu(plain, FALSE), nullptr);
  SendMessage(Form->ClientHandle(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(plain), 0);
  Pump();
  ASSERT_TRUE(M->ChildMaximized());
  EXPECT_EQ(SystemItem(), nullptr);
  EXPECT_EQ(M->InternalItemCount(), 0);
  // The window must be gone before its class can be unregistered.
  DestroyWindow(plain);
  Pump();
  UnregisterClass("BarMDIPlainDocument", nullptr);
}

// Alters the document's real window menu first, then checks what each kind of entry becomes on the
// bar: commands, separators, a check mark, a grayed entry and a sub-menu.
TEST_F(BarMDITest, TheWindowMenuOpensAsBarCommandsMadeAfreshEachTime) {
  Maximize(One);
  Pump();
  // With FALSE the call returns the window's own copy of the menu, which can be changed; the
  // changes below therefore appear when the bar menu is built.
  HMENU system = GetSystemMenu(One.Form->Handle(), FALSE);
  CheckMenuItem(system, SC_MOVE, MF_BYCOMMAND | MF_CHECKED);
  HMENU more = CreatePopupMenu();
  AppendMenu(more, MF_STRING, 0x1230, "&Inner");
  // From here the sub-menu belongs to the window menu and is destroyed with it, so the test does
  // not destroy it.
  AppendMenu(system, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "&More");
  TCustomdxBarControl* menu = OpenSystemMenu();
  ASSERT_NE(menu, nullptr);
  TSystemMenuSubItem* item = SystemItem();
  TdxBarItemLinks* links = item->ItemLinks();
  ASSERT_EQ(Captions(links), (std::vector<String>{"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "&Close",
                                                    "Nex&t", "&More"}));
  std::vector<bool> groups;
  for (int i = 0; i < links->Count(); ++i) groups.push_back(links->Items(i)->BeginGroup());
  // Separators get no link of their own; the entry after one begins a group. They stand before
  // Close and Next, hence true at 5 and 6. The appended sub-menu follows Next directly and stays
  // in its group.
  EXPECT_EQ(groups, (std::vector<bool>{false, false, false, false, false, true, true, false}));
  // A sub-menu becomes a sub-item, its entries within it once sub-items hold links.
  auto* sub = dynamic_cast<TdxBarSubItem*>(links->Items(7)->Item());
  ASSERT_NE(sub, nullptr);
  if (TdxBarItemLinks* inner = sub->ItemLinks()) {
    EXPECT_EQ(Captions(inner), (std::vector<String>{"&Inner"}));
  }
  auto* close = dynamic_cast<TdxBarButton*>(links->Items(5)->Item());
  ASSERT_NE(close, nullptr);
  // The shortcut is held apart from the caption, which is just "&Close" in the list above.
  EXPECT_EQ(close->ShortCut(), TextToShortCut("Ctrl+F4"));
  // The tag carries the system command, which ties the button to the menu entry it stands for.
  EXPECT_EQ(close->Tag(), static_cast<std::intptr_t>(SC_CLOSE));
  EXPECT_FALSE(close->Glyph()->Empty()) << "DXBARCLOSE";
  auto* move = static_cast<TdxBarButton*>(links->Items(1)->Item());
  // Comes from the check mark set on Move above; a checked entry turns into a button that is down.
  EXPECT_EQ(move->ButtonStyle(), bsChecked);
  EXPECT_TRUE(move->Down());
  EXPECT_FALSE(links->Items(4)->Item()->Enabled()) << "maximize is grayed while maximized";
  EXPECT_TRUE(links->Items(0)->Item()->Enabled());
  // Like the window menu's own item, the generated commands stay out of the manager's list.
  EXPECT_EQ(M->ItemList()->IndexOf(close), -1);
  RECT w;
  GetWindowRect(menu->Handle(), &w);
  RECT b;
  GetWindowRect(MainMenu->Control()->Handle(), &b);
  SaveScreenArea("bars/mdi_system_menu.png", TRect(b.left, b.top, std::max(b.right, w.right), w.bottom));

  // Opened again, the first commands are freed and new ones made.
  TcxObjectLinkScope firstClose(close);
  MainMenu->Control()->CloseUp();
  Pump();
  menu = OpenSystemMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(firstClose.Alive());
  EXPECT_GE(item->GeneratedItems()->Count(), 8);

  // A click on Minimize minimizes the document.
  TdxBarItemControl* minimize = links->Items(3)->Control();
  // The list of links is still that of the same item, but its entries were replaced, so index 3
  // now gives the new Minimize button.
  ASSERT_NE(minimize, nullptr);
  Click(ScreenCentre(menu, minimize->ItemRect()));
  EXPECT_TRUE(IsIconic(One.Form->Handle()));
}

// Closes One through the icon, then drives Two through the three numbered commands, until no
// document is left.
TEST_F(BarMDITest, ADoubleClickOnTheIconClosesTheDocumentAndTheCommandsReachIt) {
  Maximize(One);
  Pump();
  TdxBarItemControl* icon = MainMenu->ItemLinks()->Items(0)->Control();
  ASSERT_NE(icon, nullptr);
  // Computed once for both clicks, since the first one opens the window menu and the second must
  // land on exactly the same spot.
  const TPoint p = ScreenCentre(MainMenu->Control(), icon->ItemRect());
  // Kept because the form frees itself on closing and can no longer be asked for its handle.
  const HWND one = One.Form->Handle();
  Click(p);
  Click(p);
  EXPECT_FALSE(IsWindow(one));
  // The form has freed itself; a null pointer makes TearDown pass over it.
  One.Form = nullptr;
  ASSERT_NE(SystemItem(), nullptr) << "the next document, maximized in turn";
  EXPECT_EQ(SystemItem()->Child(), Two.Form->Handle());

  const HWND two = Two.Form->Handle();
  ASSERT_EQ(M->ActiveMDIChild(), two);
  // As the checks show, 0 minimizes the active document, 1 restores it and 2 closes it.
  M->ExecuteMDICommand(0);
  EXPECT_TRUE(IsIconic(two));
  M->ExecuteMDICommand(1);
  EXPECT_FALSE(IsIconic(two));
  M->ExecuteMDICommand(2);
  Pump();
  EXPECT_FALSE(IsWindow(two));
  EXPECT_EQ(M->ActiveMDIChild(), nullptr);
}

// While customizing, each bar has to show only its own items. Beginning it takes the merges apart
// and ending it puts them back, for the main menu as well as for an ordinary toolbar.
TEST_F(BarMDITest, CustomizingPutsMergesAsideUntilItEnds) {
  // A toolbar made to take a document's other toolbar.
  TdxBar* taker = MakeMenuBar(Form, M, {"Main"}, 60, 560, false);
  // Marks the bar as one made for a merge, which would be freed when that merge is undone.
  // Customizing must only hide it, because the merge is restored afterwards.
  taker->MergeData()->CreatedByMerging = true;
  TdxBar* tools = MakeMenuBar(One.Form, One.Manager, {"Draw"}, 700, 300, false);
  taker->Merge(tools);
  Maximize(One);
  Pump();
  ASSERT_FALSE(One.Menu->Visible());

  M->SetCustomizing(true);
  // Only the document's entries leave the bar; the icon stays, since the document is still
  // maximized.
  EXPECT_EQ(Captions(MainMenu->ItemLinks()), (std::vector<String>{"", "File", "Window"}));
  EXPECT_TRUE(One.Menu->Visible());
  EXPECT_TRUE(tools->Visible());
  TcxObjectLinkScope takerAlive(taker);
  ASSERT_TRUE(takerAlive.Alive()) << "kept, hidden, instead of freed";
  EXPECT_FALSE(taker->Visible());

  M->SetCustomizing(false);
  EXPECT_EQ(Captions(MainMenu->ItemLinks()), (std::vector<String>{"", "File", "Window", "Edit", "Tools"}));
  EXPECT_FALSE(One.Menu->Visible());
  EXPECT_FALSE(tools->Visible());
  EXPECT_TRUE(taker->Visible());
  // The toolbar's own item comes first and the merged one after it, as before customizing.
  EXPECT_EQ(Captions(taker->ItemLinks()), (std::vector<String>{"Main", "Draw"}));
}

// The dialog has to follow the main form's visibility even though it belongs to a manager on
// another form.
TEST_F(BarMDITest, TheCustomizeDialogIsHiddenAndShownWithTheFrame) {
  // The dialog of a manager outside the frame: no manager of the frame's own passes the frame's
  // moves on to it.
  auto* other = new TForm(Application, 0);
  other->SetBounds(660, 10, 200, 120);
  other->Show();
  auto* manager = new TdxBarManager(other);
  const TClass previous = CustomizationFormClass;
  // A global setting, swapped just while the dialog is made. It is put back before the first
  // assertion, so a failure cannot leave it changed for later tests.
  CustomizationFormClass = TdxBarCustomizationForm::StaticClass();
  manager->SetCustomizing(true);
  Pump();
  CustomizationFormClass = previous;
  ASSERT_NE(CurrentCustomizationForm, nullptr);
  const HWND dialog = CurrentCustomizationForm->Handle();
  ASSERT_TRUE(IsWindowVisible(dialog));
  Form->Hide();
  Pump();
  EXPECT_FALSE(IsWindowVisible(dialog));
  Form->Show();
  Pump();
  EXPECT_TRUE(IsWindowVisible(dialog));
  // Customizing ends while the manager still exists; freeing the form then frees the manager it
  // owns.
  manager->SetCustomizing(false);
  TObject::Free(other);
}

// The managers were created in the order M, One, Two, elsewhere. With Two active the turn goes
// from M past One's manager to Two's and from there back to M, while elsewhere, on a form outside
// the frame, has only itself.
TEST_F(BarMDITest, KeyboardRoutingStaysWithTheMainFormAndTheActiveDocument) {
  SendMessage(Form->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Two.Form->Handle()), 0);
  auto* other = new TForm(Application, 0);
  other->Show();
  auto* elsewhere = new TdxBarManager(other);
  EXPECT_EQ(BarManagers->NextOfSameForm(M), Two.Manager) << "the documents in the background are passed over";
  EXPECT_EQ(BarManagers->NextOfSameForm(Two.Manager), M);
  EXPECT_EQ(BarManagers->PreviousOfSameForm(M), Two.Manager);
  EXPECT_EQ(BarManagers->NextOfSameForm(elsewhere), elsewhere) << "alone in its form";

  // One is in the background now, which matters for routing but not here: a control's form is
  // found the same way whether its document is active or not.
  auto* frame = new TPanel(One.Form);
  frame->SetParent(One.Form);
  auto* control = new TPanel(frame);
  control->SetParent(frame);
  EXPECT_EQ(FormOfControl(control, bfkFirst), One.Form);
  EXPECT_EQ(FormOfControl(control, bfkTopLevelOrMDIChild), One.Form);
  EXPECT_EQ(FormOfControl(control, bfkTopLevel), Form);
  // Takes its manager with it, so elsewhere does not outlast the test.
  delete other;
}

}  // namespace
