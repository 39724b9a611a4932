// The bar library's input hooks: their lifetime, the keys they take (menu keys, shortcuts,
// accelerators, keys of an editing edit item), clicks outside open bars, and the messages they
// route to the managers (activation, floating toolbars, work area, colours, help).
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/win/Controls.h"
#include "platform/win/Help.h"
#include "platform/win/Hooks.h"
#include "platform/win/Mdi.h"
#include "tests/ui/bars/BarHooksFixture.h"
#include "ui/bars/BarHintWindow.h"

namespace {

using namespace win;

// A menu window of the form: its links one under another, 20 pixels each. Closing up closes this
// level only (the hook walks the levels); a press in it closes the menu opened from it, as menus do.
class TTestMenu : public TCustomdxBarControl {
  VW_CLASS(TTestMenu, TCustomdxBarControl)
 public:
  explicit TTestMenu(TComponent* AOwner) : TCustomdxBarControl(AOwner) {}
  TClass AccessibilityHelperClass() const override { return nullptr; }
  TBitmap* BackgroundBitmap() const override { return nullptr; }
  int SeparatorSize() const override { return 6; }
  bool IsMainMenu() const override { return false; }
  bool IsStatusBar() const override { return false; }
  TClass ViewInfoClass() const override { return TCustomdxBarControlViewInfo::StaticClass(); }
  void SetMarkState(int AState) override { FMarkState = AState; }
  void AssignFont() override {}
  void InvalidateItemControl(TdxBarItemControl*) override {}
  void FillBarBackground(HDC DC, const TRect& R, bool, TColor AColor, HBRUSH ABrush) override {
    FillPlainBackground(DC, R, AColor, ABrush);
  }
  void Dismiss() override {}
  int BarKind() const override { return dxBarKindMenu; }
  bool IsPopupStyle() const override { return true; }
  // The count rises before KeepsOpen is looked at, so CloseUps tells how often a close-up was
  // asked for, not how often the menu closed. With KeepsOpen set, the menu stays active and
  // visible.
  void DoCloseUp() override {
    ++CloseUps;
    if (KeepsOpen) return;
    SetActiveState(false);
    // ShowWindow runs only when a window exists, so closing a menu that has none touches no
    // handle.
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  }
  int CloseUps = 0;
  bool KeepsOpen = false;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomdxBarControl::CreateParams(Params);
    // Style is replaced outright while ExStyle only gains a bit. WS_POPUP makes the menu a
    // top-level window, so the X and Y given to OpenMenu are screen coordinates.
    Params.Style = WS_POPUP | WS_CLIPSIBLINGS;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    // For a popup window this handle is its owner, not a parent that clips it: the menu stays
    // above the form and may reach past its edges. If the manager's owner is no window control,
    // the value from the base class stands.
    if (auto* form = dynamic_cast<TWinControl*>(BarManager()->Owner())) Params.WndParent = form->Handle();
  }
  void WndProc(TMessage& Message) override {
    // The child closes before the press gets its normal handling. Other messages go straight to
    // the base class.
    if (Message.Msg == WM_LBUTTONDOWN)
      if (TCustomdxBarControl* child = ChildBar()) child->CloseUp();
    TCustomdxBarControl::WndProc(Message);
  }
};

// Adds menus to the fixture's form and toolbars. Each OpenMenu call records the menu and its links
// here, so a test may leave menus open and TearDown still frees them.
class BarHooksTest : public BarHooksFixture {
 protected:
  // The menus are freed before the base class frees the form: the form owns the manager, which
  // owns the menus, so the raw pointers in Menus would otherwise be left dangling.
  void TearDown() override {
    // Child levels first: a parent bar takes its child with it.
    for (auto it = Menus.rbegin(); it != Menus.rend(); ++it) TObject::Free(*it);
    Menus.clear();
    // The link lists go after the menus that were given them through SetItemLinks, and before the
    // manager they were built with.
    MenuLinks.clear();
    BarHooksFixture::TearDown();
  }
  // A menu of the items at a screen place, opened (from the parent when given) and active.
  TTestMenu* OpenMenu(int X, int Y, std::initializer_list<TdxBarItem*> AItems, TTestMenu* AParent = nullptr) {
    auto* menu = new TTestMenu(M);
    Menus.push_back(menu);
    auto* links = new TdxBarSubMenuControlItemLinks(M, nullptr);
    MenuLinks.emplace_back(links);
    for (TdxBarItem* item : AItems) links->AddItem(item);
    menu->SetItemLinks(links);
    // Each item takes 20 pixels and 4 are left for the margins. Two items at (320, 230) give a
    // window of 120 by 44, covering 320 to 440 across and 230 to 274 down. The click tests choose
    // their points by this.
    menu->SetBounds(X, Y, 120, 20 * static_cast<int>(AItems.size()) + 4);
    menu->HandleNeeded();
    // Row i starts at 2 + 20 * i, so the second item lies from 22 to 42 and the last row ends 2
    // pixels above the bottom edge.
    for (int i = 0; i < links->Count(); ++i) links->Items(i)->SetItemRect({2, 2 + 20 * i, 118, 22 + 20 * i});
    menu->ShowNoActivate();
    if (AParent) {
      // Both directions are linked before the menu becomes active. The parent's WndProc reads
      // ChildBar to find the level it must close on a press.
      menu->SetParentBar(AParent);
      AParent->SetChildBar(menu);
    }
    // From here the menu is expected to be ActiveBarWindow, also when its parent is still open.
    menu->SetActiveState(true);
    return menu;
  }
  // Counts the messages of a kind that reach a control.
  struct TMessageCount {
    TControl* Control;
    std::function<void(TMessage&)> Original;
    std::map<UINT, int> Counts;
    // The old WindowProc is copied before the body replaces it. The new one holds this object's
    // address, so a counter must stay where it was made and must not be copied.
    explicit TMessageCount(TControl* AControl) : Control(AControl), Original(AControl->WindowProc) {
      AControl->WindowProc = [this](TMessage& M) {
        // Counted before it is passed on, so a message still counts when its handling throws.
        ++Counts[M.Msg];
        Original(M);
      };
    }
    // The control must outlive its counter, since the handler is written back here. Two counters
    // on one control would have to go in reverse order of their making.
    ~TMessageCount() { Control->WindowProc = Original; }
    // A message that never came is added to the map with 0, so tests can read any kind without
    // checking for it first.
    int operator[](UINT Message) { return Counts[Message]; }
  };

  // In opening order, a parent before its child; TearDown walks it backwards and relies on that.
  std::vector<TTestMenu*> Menus;
  std::vector<std::unique_ptr<TdxBarItemLinks>> MenuLinks;
};

// ---- registration ----

std::vector<std::pair<char, HHOOK>> gHookLog;

// Logs an upper-case letter for the kind together with the handle. The handle is what later lets
// LoggedRemove find the letter again, because a removal is given no kind.
HHOOK LoggedInstall(int AKind, HOOKPROC AProc) {
  HHOOK hook = SetWindowsHookEx(AKind, AProc, nullptr, 0);
  gHookLog.emplace_back(AKind == WH_KEYBOARD ? 'K' : AKind == WH_MOUSE ? 'M' : AKind == WH_CALLWNDPROC ? 'W' : '?', hook);
  return hook;
}

BOOL LoggedRemove(HHOOK AHook) {
  char kind = '?';
  // The loop does not stop at a match, so the latest entry with this handle decides the letter.
  // After "KMW", removing the message hook finds 'W' and logs 'w'. A handle not in the log gives
  // '?'.
  for (auto& entry : gHookLog)
    if (entry.second == AHook) kind = static_cast<char>(std::tolower(entry.first));
  gHookLog.emplace_back(kind, AHook);
  return UnhookWindowsHookEx(AHook);
}

std::string HookLog() {
  std::string s;
  for (auto& entry : gHookLog) s += entry.first;
  return s;
}

using BarHookLifetimeTest = BarItemFixture;

TEST_F(BarHookLifetimeTest, ThreeHooksLiveFromTheFirstManagerToTheLast) {
  const TdxBarHookApi saved = BarHookApi;
  // Must be in place before the first manager is made, because its constructor installs the hooks.
  // For the same reason this test does not use BarHooksFixture, whose SetUp already makes a
  // manager.
  BarHookApi = {&LoggedInstall, &LoggedRemove};
  gHookLog.clear();
  EXPECT_FALSE(BarHooksInstalled());
  auto* first = new TdxBarManager(Form);
  EXPECT_EQ(HookLog(), "KMW");
  ASSERT_NE(BarHintWindow(), nullptr) << "the hint window comes with the first manager";
  auto* other = new TItemFixtureForm(nullptr);
  auto* second = new TdxBarManager(other);
  EXPECT_EQ(HookLog(), "KMW") << "only the first manager installs";
  // The first manager goes while the second still lives, which shows that the hooks belong to the
  // number of managers and not to the one that installed them.
  TObject::Free(first);
  EXPECT_TRUE(BarHooksInstalled());
  EXPECT_NE(BarHintWindow(), nullptr);
  // The form owns the second manager and takes it along, so this is the last one going.
  TObject::Free(other);
  (void)second;
  EXPECT_EQ(HookLog(), "KMWwmk") << "removed message, mouse, keyboard";
  EXPECT_FALSE(BarHooksInstalled());
  EXPECT_EQ(BarHintWindow(), nullptr);

  // A manager alive at shutdown: freeing the list removes them the same way.
  gHookLog.clear();
  new TdxBarManager(Form);
  BarUnitShutdown();
  EXPECT_EQ(HookLog(), "KMWwmk");
  EXPECT_EQ(BarHintWindow(), nullptr);
  // The units are started again for what follows in the process, and the real hook functions come
  // back only after the logged removals.
  BarUnitStartup();
  BarHookApi = saved;
}

// ---- menu keys ----

TEST_F(BarHooksTest, AltAloneEntersTheMainMenuOnItsRelease) {
  // Down and up with no key between. The recorder's KeyTips is false by default, so no "wait" is
  // logged in this first half.
  Press(VK_MENU);
  EXPECT_EQ(Navigation->Count("enter"), 1);
  EXPECT_EQ(Navigation->Entered, M);
  EXPECT_FALSE(AltPending);
  EXPECT_EQ(Navigation->Count("wait"), 0) << "key tips wait only where the root supports them";

  Navigation->Calls.clear();
  Navigation->KeyTips = true;
  Key(VK_MENU, true);
  EXPECT_TRUE(AltPending);
  EXPECT_EQ(Navigation->Calls, (std::vector<std::string>{"wait"}));
  Key(VK_MENU, false);
  // The wait starts on the press. The release first enters navigation and then ends the wait with
  // key tips shown, in that order.
  EXPECT_EQ(Navigation->Calls, (std::vector<std::string>{"wait", "enter", "end+show"}));
}

TEST_F(BarHooksTest, MenuKeysThatDoNotEnterTheMainMenu) {
  struct Case {
    const char* name;
    std::function<void(BarHooksTest*)> keys;
    bool useF10;
  };
  const Case cases[] = {
      {"Ctrl+Alt", [](BarHooksTest* t) { t->Chord(VK_CONTROL, VK_MENU); }, true},
      {"F10 without UseF10ForMenu", [](BarHooksTest* t) { t->Press(VK_F10); }, false},
      {"Alt then a key without an accelerator", [](BarHooksTest* t) { t->Chord(VK_MENU, 'Q'); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Navigation->Calls.clear();
    // Set for each case, since the F10 case switches the option off and the next one needs it on
    // again.
    M->SetUseF10ForMenu(c.useF10);
    c.keys(this);
    EXPECT_EQ(Navigation->Count("enter"), 0);
    EXPECT_FALSE(AltPending);
  }
  M->SetUseF10ForMenu(true);
  Navigation->Calls.clear();
  Press(VK_F10);
  EXPECT_EQ(Navigation->Count("enter"), 1) << "F10 with UseF10ForMenu";
}

TEST_F(BarHooksTest, AltOnANestedFormWithoutAMainMenuEntersTheEnclosingFormsMenu) {
  auto* nested = new TItemFixtureForm(Form);
  nested->SetParent(Form);
  nested->SetBounds(10, 80, 150, 100);
  nested->Show();
  // This manager has no main menu bar, so Alt with the focus in the nested form must look further
  // out and reach M. The manager belongs to the nested form, which belongs to Form, so the
  // fixture's teardown frees both.
  new TdxBarManager(nested);
  SetFocus(nested->Handle());
  ASSERT_EQ(GetFocus(), nested->Handle());
  Press(VK_MENU);
  EXPECT_EQ(Navigation->Count("enter"), 1);
  EXPECT_EQ(Navigation->Entered, M);
}

// ---- shortcuts ----

TEST_F(BarHooksTest, ShortcutsRunTheMainFormsItemAndSurviveAThrowingHandler) {
  int opens = 0;
  Open->SetOnClick([&](TObject*) { ++opens; });
  Chord(VK_CONTROL, 'O');
  EXPECT_EQ(opens, 1);

  // From a second form only with AllowCallFromAnotherForm.
  auto* second = new TItemFixtureForm(nullptr);
  second->SetBounds(20, 20, 200, 100);
  second->Show();
  SetActiveWindow(second->Handle());
  ASSERT_EQ(GetActiveWindow(), second->Handle());
  Chord(VK_CONTROL, 'O');
  EXPECT_EQ(opens, 1);
  M->SetAllowCallFromAnotherForm(true);
  Chord(VK_CONTROL, 'O');
  EXPECT_EQ(opens, 2);
  // The second form is gone before the main form is activated again, so the remaining chords come
  // from the main form.
  TObject::Free(second);
  SetActiveWindow(Form->Handle());

  // A handler that throws reaches the application's error handling; the next key still works.
  std::vector<String> errors;
  Application->OnException = [&](TObject*, Exception& E) { errors.push_back(E.Message()); };
  Open->SetOnClick([&](TObject*) {
    // Raised before the throw, so the failed run counts too: 2 runs so far, 3 with this one, and 4
    // after the handler that does not throw.
    ++opens;
    throw Exception("open failed");
  });
  Chord(VK_CONTROL, 'O');
  EXPECT_EQ(errors, std::vector<String>{"open failed"});
  Open->SetOnClick([&](TObject*) { ++opens; });
  Chord(VK_CONTROL, 'O');
  EXPECT_EQ(opens, 4);
  // The handler refers to the local errors list and Application outlives this test, so it is taken
  // off before the list goes.
  Application->OnException = nullptr;
}

// ---- accelerators ----

TEST_F(BarHooksTest, AUniqueAcceleratorInvokesASharedOneSelectsInTurn) {
  THookControl* file = ControlOf(File);
  // THookControl::Invoke counts and then calls OnInvoke in place of the base class. The empty
  // function therefore records the call without opening a submenu.
  file->OnInvoke = [] {};
  Chord(VK_MENU, 'F');
  EXPECT_EQ(file->Invocations, 1) << "Alt+F opens the unique \"&File\"";
  EXPECT_EQ(Navigation->Count("enter"), 0);

  // "&Save" and "&Save All" share S: with Alt held, the first press activates the toolbar with the
  // first selected; the toolbar, now active, takes the next press and selects the second.
  TdxBarControl* standard = Standard->Control();
  // Key is used and not Chord, because Chord would release Alt between the two presses of S.
  Key(VK_MENU, true);
  Press('S');
  ASSERT_EQ(ActiveBarWindow, standard);
  EXPECT_EQ(standard->SelectedControl(), ControlOf(Save));
  Press('S');
  EXPECT_EQ(standard->SelectedControl(), ControlOf(SaveAll));
  Key(VK_MENU, false);
  EXPECT_EQ(ActiveBarWindow, standard);
  EXPECT_EQ(ControlOf(Save)->Invocations + ControlOf(SaveAll)->Invocations, 0);
  // Closes the toolbar so that the next accelerator starts with no active bar.
  standard->CloseUp();

  // An edit item's control keeps the bars open on a click: its unique accelerator selects it.
  Chord(VK_MENU, 'N');
  EXPECT_EQ(ActiveBarWindow, standard);
  EXPECT_EQ(standard->SelectedControl(), ControlOf(Name));
  EXPECT_EQ(ControlOf(Name)->Invocations, 0);
  standard->CloseUp();
  // A disabled item's accelerator is not handled.
  Search->SetEnabled(false);
  Chord(VK_MENU, 'E');
  EXPECT_EQ(ControlOf(Search)->Invocations, 0);
  EXPECT_EQ(ActiveBarWindow, nullptr);
}

// ---- keys of an edit item ----

TEST_F(BarHooksTest, KeysTypedIntoAnEditingEditItemReachOnlyTheEdit) {
  TdxBarControl* standard = Standard->Control();
  THookControl* name = ControlOf(Name);
  const TRect r = Name->Links(0)->ItemRect();
  // A true EDIT control, so that keys turn into text. THookControl::Focused compares the focus
  // with this handle, so the item counts as editing only once SetFocus below has run.
  name->Edit = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top,
                              standard->Handle(), nullptr, nullptr, nullptr);
  int opens = 0;
  Open->SetOnClick([&](TObject*) { ++opens; });
  standard->ActivateWithControl(name);
  ASSERT_EQ(ActiveBarWindow, standard);
  SetFocus(name->Edit);
  {
    TMessageCount bar(standard);
    Press('A');
    Press('B');
    Chord(VK_CONTROL, 'O');
    char text[16] = {};
    GetWindowText(name->Edit, text, sizeof(text));
    // Lower case because Shift is not held, and Ctrl+O leaves no letter behind.
    EXPECT_STREQ(text, "ab");
    EXPECT_EQ(bar[WM_KEYDOWN] + bar[WM_KEYUP], 0) << "no bar sees the keys";
    EXPECT_EQ(opens, 0) << "no shortcut while a bar window holds the focus";

    // Not editing: the active bar takes the key in place of the focused window.
    SetFocus(Form->Handle());
    // The toolbar is still ActiveBarWindow although the form has the focus. The counts were 0
    // until now, so exactly one down and one up come from this key.
    Press('C');
    EXPECT_EQ(bar[WM_KEYDOWN], 1);
    EXPECT_EQ(bar[WM_KEYUP], 1);
  }
  DestroyWindow(name->Edit);
  // Focused and OwnsWindow compare against this handle, so it must not stay behind after its
  // window is destroyed.
  name->Edit = nullptr;
  standard->CloseUp();
}

TEST_F(BarHooksTest, ADirectKeyQueryAnswersWithoutPassingTheKeyOn) {
  int opens = 0;
  Open->SetOnClick([&](TObject*) { ++opens; });
  // The query is given only the key, so Ctrl has to be really held for 'O' to match the shortcut.
  Key(VK_CONTROL, true);
  EXPECT_TRUE(BarLibraryTakesKey('O', 0));
  // The query does more than answer: it has already run the item's click handler.
  EXPECT_EQ(opens, 1);
  EXPECT_FALSE(BarLibraryTakesKey('Q', 0));
  Key(VK_CONTROL, false);
  EXPECT_FALSE(DirectKeyQuery);
  KeysLocked = true;
  EXPECT_TRUE(BarLibraryTakesKey('Q', 0)) << "a dragged toolbar takes every key";
  // A global, so it is put back before the test ends. While it is set, even 'Q', refused a moment
  // ago, is taken.
  KeysLocked = false;
}

// ---- clicks outside open bars ----

TEST_F(BarHooksTest, ClicksOutsideTwoOpenMenuLevels) {
  // The first menu covers 320 to 440 by 230 to 274 and the second starts at 442, 250. The point
  // (600, 420) is outside both but inside the form, which spans 300 to 700 by 200 to 500; (330,
  // 240) is in the first menu only.
  TTestMenu* first = OpenMenu(320, 230, {Find, Save});
  TTestMenu* second = OpenMenu(442, 250, {Search}, first);
  ASSERT_EQ(ActiveBarWindow, second);
  TMessageCount form(Form);

  Click(600, 420, 3);
  EXPECT_EQ(ActiveBarWindow, second) << "a right click outside leaves both open";
  EXPECT_TRUE(IsWindowVisible(first->Handle()));
  EXPECT_EQ(form[WM_RBUTTONDOWN] + form[WM_RBUTTONUP], 0) << "and is swallowed";

  Headless().InjectWheel(-120);
  Pump();
  EXPECT_EQ(form[WM_MOUSEWHEEL], 0) << "the wheel is consumed while a menu is open";

  Click(330, 240);
  EXPECT_EQ(ActiveBarWindow, first) << "a click in the first level closes only the second";
  EXPECT_EQ(second->CloseUps, 1);
  EXPECT_EQ(first->CloseUps, 0);

  // Shown and activated by hand rather than through OpenMenu, so it is the same object and its
  // CloseUps goes on from 1 to 2.
  second->ShowNoActivate();
  second->SetActiveState(true);
  Click(600, 420);
  EXPECT_EQ(ActiveBarWindow, nullptr) << "a left click outside closes both, level by level";
  EXPECT_EQ(second->CloseUps, 2);
  EXPECT_EQ(first->CloseUps, 1);
  EXPECT_EQ(form[WM_LBUTTONDOWN], 1) << "the click goes on to the form";

  // The same wheel turn that was consumed above now reaches the form, because no bar is open any
  // more.
  Headless().InjectWheel(-120);
  Pump();
  EXPECT_EQ(form[WM_MOUSEWHEEL], 1);
}

TEST_F(BarHooksTest, ABarThatDoesNotCloseEndsTheLoop) {
  TTestMenu* menu = OpenMenu(320, 230, {Find});
  // A window that stays active on its close-up must not hold the hook.
  menu->KeepsOpen = true;
  Click(600, 420);
  EXPECT_EQ(ActiveBarWindow, menu);
  // One request and no second: the hook gives up when the bar it asked to close is still the
  // active one.
  EXPECT_EQ(menu->CloseUps, 1);
  menu->KeepsOpen = false;
  menu->CloseUp();
}

// ---- floating toolbars ----

bool Shows(TdxBar* ABar) { return ABar->Control() && IsWindowVisible(ABar->Control()->Handle()); }

TEST_F(BarHooksTest, FloatingToolbarsFollowTheApplicationsActivation) {
  ASSERT_TRUE(Shows(Floating));
  const HWND form = Form->Handle();
  // The activation messages are sent straight to the form's window, so each step can be tested
  // alone without a real change of activation.
  SendMessage(form, WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_FALSE(Shows(Floating)) << "another application took the activation";
  EXPECT_TRUE(Shows(Standard));
  SendMessage(form, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(Shows(Floating)) << "the form became active again";

  SendMessage(form, WM_ACTIVATEAPP, FALSE, 0);
  SendMessage(form, WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_FALSE(Shows(Floating)) << "the application alone: the form is not active yet";
  // Brings the toolbar back, so the next part starts from a shown one.
  SendMessage(form, WM_ACTIVATE, WA_ACTIVE, 0);

  // A modal dialog had disabled the main form: its return to the application shows them.
  EnableWindow(form, FALSE);
  SendMessage(form, WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_FALSE(Shows(Floating));
  // A disabled form gets no WM_ACTIVATE of its own on the return, so here the application message
  // alone must show the toolbars, unlike in the step before.
  SendMessage(form, WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_TRUE(Shows(Floating));
  EnableWindow(form, TRUE);

  // Without the option only their captions repaint.
  M->SetHideFloatingBarsWhenInactive(false);
  ASSERT_TRUE(Shows(Floating));
  TMessageCount floating(Floating->Control());
  SendMessage(form, WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_TRUE(Shows(Floating));
  EXPECT_GE(floating[WM_NCPAINT], 1);
}

TEST_F(BarHooksTest, ANewWorkAreaMovesFloatingToolbarsIntoIt) {
  TdxBarControl* window = Floating->Control();
  auto screenRect = [&] {
    RECT r;
    GetWindowRect(window->Handle(), &r);
    return TRect(r.left, r.top, r.right, r.bottom);
  };
  // The window will stick out of the new area by 1200 - 1024 = 176 on the right and 800 - 738 = 62
  // at the bottom. Moving it by those amounts gives 824 and 638, with its size of 200 by 100
  // unchanged.
  SetWindowPos(window->Handle(), nullptr, 1000, 700, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_EQ(screenRect(), TRect(1000, 700, 1200, 800));
  RECT work{0, 0, 1024, 738};
  SystemParametersInfo(SPI_SETWORKAREA, 0, &work, SPIF_SENDCHANGE);
  Pump();
  EXPECT_EQ(screenRect(), TRect(824, 638, 1024, 738)) << "bottom first, then right";
}

// ---- system colours ----

TEST_F(BarHooksTest, ASystemColourChangeRebuildsTheCheckerAndFlatBrushes) {
  const INT elements[] = {COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
  // System colours are shared beyond this test, so the old ones are kept and set again at the end.
  const COLORREF saved[] = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNHIGHLIGHT)};
  const COLORREF changed[] = {RGB(200, 40, 40), RGB(40, 40, 200)};
  const TColor flatBefore = M->FlatToolbarsColor();
  SetSysColors(2, elements, changed);
  Pump();

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen and not from dc: a new memory DC holds a monochrome bitmap, and a bitmap
  // compatible with that would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT r{0, 0, 8, 8};
  FillRect(dc, &r, CheckerBrush);
  // Neighbouring pixels of the checker alternate between the button face and the highlight, so two
  // pixels are enough to see both new colours.
  EXPECT_EQ(GetPixel(dc, 0, 0), changed[0]);
  EXPECT_EQ(GetPixel(dc, 1, 0), changed[1]);
  EXPECT_NE(M->FlatToolbarsColor(), flatBefore);
  FillRect(dc, &r, M->FlatToolbarsBrush());
  // The expected colour goes through the same device rounding as the painted pixel.
  EXPECT_EQ(GetPixel(dc, 3, 3), GetNearestColor(dc, ColorToRGB(M->FlatToolbarsColor())));
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  SetSysColors(2, elements, saved);
}

// ---- help ----

TEST_F(BarHooksTest, HelpForTheSelectedMenuItem) {
  Save->SetHelpContext(7);
  auto help = [&] {
    HELPINFO info;
    info.iContextType = HELPINFO_WINDOW;
    info.hItemHandle = Form->Handle();
    SendMessage(Form->Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  };
  auto openMenu = [&] {
    TTestMenu* menu = OpenMenu(320, 230, {Find, Save});
    TdxBarItemControl* save = menu->ItemLinks()->Items(1)->Control();
    menu->SelectControlByKeyboard(save);
    // The rectangle is taken while the menu is open, since the help request closes it before the
    // position is compared.
    return menu->ControlScreenRect(save);
  };

  Form->SetBorderIcons({biSystemMenu, biHelp});
  TRect item = openMenu();
  platform::ClearWinHelpCalls();
  help();
  EXPECT_EQ(ActiveBarWindow, nullptr) << "the menu closes first";
  const HWND form = Form->Handle();
  // With the help icon in the border, two calls are expected in this order: first the popup
  // position, at the middle of the item's bottom edge, then the item's context.
  const std::vector<platform::WinHelpCall> expected{
      {form, "", HELP_SETPOPUP_POS, static_cast<ULONG_PTR>(MAKELONG((item.Left + item.Right) / 2, item.Bottom))},
      {form, "", HELP_CONTEXTPOPUP, 7}};
  EXPECT_EQ(platform::WinHelpCalls(), expected);

  Form->SetBorderIcons({biSystemMenu});
  // The first help request closed the menu, so a new one is opened. Without the help icon the
  // context goes to Application's OnHelp and no WinHelp call is made.
  openMenu();
  platform::ClearWinHelpCalls();
  std::vector<std::intptr_t> contexts;
  Application->OnHelp = [&](WORD, std::intptr_t AData, bool&) {
    contexts.push_back(AData);
    return true;
  };
  help();
  Application->OnHelp = nullptr;
  EXPECT_EQ(contexts, std::vector<std::intptr_t>{7});
  EXPECT_TRUE(platform::WinHelpCalls().empty());
}

// ---- the owner's window: destruction, MDI documents, hiding and cancel mode ----

class TRecordingManager : public TdxBarManager {
  VW_CLASS(TRecordingManager, TdxBarManager)
 public:
  explicit TRecordingManager(TComponent* AOwner) : TdxBarManager(AOwner) {}
  void SaveLayoutToRegistry(const String& APath) override { Calls->push_back("registry " + APath); }
  void SaveLayoutToIniFile(const String& AFile) override { Calls->push_back("ini " + AFile); }
  void RefreshMDIState() override { Calls->push_back("mdi"); }
  std::vector<std::string>* Calls = nullptr;
};

// An MDI child has to hand its messages to DefMDIChildProc and not to DefWindowProc, or its
// activation and the client's bookkeeping would not work.
LRESULT DocumentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefMDIChildProc(hwnd, msg, wParam, lParam); }

TEST_F(BarHookLifetimeTest, TheOwnersDestructionSavesTheLayoutAndMDIDocumentsRefreshTheState) {
  std::vector<std::string> calls;
  auto* other = new TItemFixtureForm(nullptr);
  auto* manager = new TRecordingManager(other);
  manager->Calls = &calls;
  manager->SetStoreInRegistry(true);
  manager->SetStoreInIniFile(true);
  manager->SetRegistryPath("Software\\Wall");
  manager->SetIniFileName("bars.ini");
  other->Show();
  TObject::Free(other);
  // The registry path comes back with a backslash added at both ends, while the INI name is
  // unchanged.
  EXPECT_EQ(calls, (std::vector<std::string>{"registry \\Software\\Wall\\", "ini bars.ini"}))
      << "the registry first, then the INI file";

  // Documents of the main form's MDI client: their activation and destruction refresh its manager.
  calls.clear();
  Form->SetFormStyle(fsMDIForm);
  Form->Show();
  auto* main = new TRecordingManager(Form);
  main->Calls = &calls;
  WNDCLASS wc{};
  wc.lpfnWndProc = DocumentProc;
  wc.lpszClassName = "HookDocument";
  RegisterClass(&wc);
  HWND document = CreateWindowEx(WS_EX_MDICHILD, "HookDocument", "Document", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                 200, 150, Form->ClientHandle(), nullptr, nullptr, nullptr);
  ASSERT_NE(document, nullptr);
  // Creation may refresh more than once, so the destruction is checked against this count and not
  // against a fixed number.
  const auto made = calls.size();
  EXPECT_GE(made, 1u) << "the new document's activation";
  DestroyWindow(document);
  EXPECT_GT(calls.size(), made) << "its destruction";
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "mdi"), static_cast<long>(calls.size()));
  // Form owns this manager and would free it only in the fixture's teardown, after the local list
  // is gone, so it is freed here.
  TObject::Free(main);
}

TEST_F(BarHooksTest, HidingTheOwnerHidesFloatingToolbarsWhateverTheOption) {
  // With the option off, losing the activation leaves floating toolbars on screen. Hiding the
  // owner must still hide them.
  M->SetHideFloatingBarsWhenInactive(false);
  ASSERT_TRUE(Shows(Floating));
  Form->Hide();
  EXPECT_FALSE(Shows(Floating));
  Form->Show();
  EXPECT_TRUE(Shows(Floating));
}

TEST_F(BarHooksTest, CancelModeClosesAnOpenMenuAndTheMouseDownLeavesNavigation) {
  TTestMenu* menu = OpenMenu(320, 230, {Find});
  SendMessage(Form->Handle(), WM_CANCELMODE, 0, 0);
  EXPECT_EQ(ActiveBarWindow, nullptr);
  EXPECT_EQ(menu->CloseUps, 1);
  EXPECT_EQ(Navigation->Count("end"), 1) << "a key-tip wait ends without key tips";
  // Cleared so that the "leave" counted below can come only from the click.
  Navigation->Calls.clear();
  Click(600, 420);
  EXPECT_EQ(Navigation->Count("leave"), 1);
}

}  // namespace
