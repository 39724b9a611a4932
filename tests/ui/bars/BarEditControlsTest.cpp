// Edit controls on a docked toolbar: pressing shows the inner window with the text selected,
// Enter stores and closes the bars, Escape stores nothing, and long text reads back cut by
// characters, not bytes.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/Controls.h"
#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "tests/ui/bars/BarHooksFixture.h"
#include "tests/ui/bars/BarItemControlFixture.h"
#include "tests/ui/bars/BarPainterFixture.h"
#include "ui/bars/BarSkinPainter.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/bars/Xmas2008BluePainter.h"
#include "ui/bars/BarDropDownListBox.h"
#include "ui/controls/WindowProcController.h"

namespace {

using namespace win;

class BarEditControlTest : public BarHooksFixture {
 protected:
  // The toolbar active with the name edit focused, its window over the link.
  THookControl* Focus() {
    // Focus does by hand what a press needs, in this order: the inner window is recorded, laid
    // over the item rectangle of the first link, the bar is activated with the control, and only
    // then is it pressed. A test that calls Focus sets Edit back to null before it ends.
    THookControl* name = ControlOf(Name);
    name->Edit = name->InnerWindowHandle();
    name->SetWindowRect(Name->Links(0)->ItemRect());
    Standard->Control()->ActivateWithControl(name);
    name->Press(false);
    return name;
  }
};

TEST_F(BarEditControlTest, PressShowsTheTextSelectedAndEnterStoresIt) {
  Name->SetText("xy");
  int changes = 0, enters = 0;
  Name->OnChange = [&](TObject*) { ++changes; };
  Name->OnEnter = [&](TObject*) { ++enters; };
  THookControl* name = Focus();
  HWND window = name->InnerWindowHandle();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetFocus(), window);
  EXPECT_EQ(enters, 1);
  // Both ends start at 9, a value the selection of a two-character text cannot give, so a message
  // that writes nothing fails the checks instead of passing on leftover zeros.
  DWORD start = 9, end = 9;
  SendMessage(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 2u);

  // The text is wholly selected, so the first letter replaces "xy" and the result is "abc", not
  // "xyabc". Three letters still give one OnChange, because it is raised when the text is stored,
  // not for each key.
  for (unsigned key : {'A', 'B', 'C'}) Press(key);
  Press(VK_RETURN);
  Pump();
  EXPECT_EQ(Name->Text(), "abc");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(ActiveBarWindow, nullptr);
  EXPECT_FALSE(IsWindowVisible(window));
  name->Edit = nullptr;
}

TEST_F(BarEditControlTest, EscapeStoresNothing) {
  Name->SetText("xy");
  THookControl* name = Focus();
  // The letter replaces the selected "xy" in the inner window only. The item keeps its own text
  // until something stores the window's, and Escape does not.
  Press('Q');
  Press(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Name->Text(), "xy");
  name->Edit = nullptr;
}

// The three-byte unit is a single UTF-8 character, which tells a cut by characters from a cut by
// bytes. 120 of them are 360 bytes, beyond 255, and still come back whole; 300 of them come back
// as 255 characters, or 765 bytes.
TEST_F(BarEditControlTest, LongTextReadsBackAsItsFirst255Characters) {
  THookControl* name = ControlOf(Name);
  struct Case {
    std::string Unit;
    int Count;
    int Kept;
  };
  for (const Case& c : {Case{"a", 300, 255}, Case{"\xE4\xB8\xAD", 120, 120}, Case{"\xE4\xB8\xAD", 300, 255}}) {
    std::string text;
    for (int i = 0; i < c.Count; ++i) text += c.Unit;
    // A limit of 0 asks the edit window for its largest limit, not for an empty text, so the
    // window's own limit is not what stops at 255.
    SendMessage(name->InnerWindowHandle(), EM_LIMITTEXT, 0, 0);
    SetWindowText(name->InnerWindowHandle(), text.c_str());
    EXPECT_EQ(name->WindowText().size(), c.Unit.size() * static_cast<std::size_t>(c.Kept)) << c.Count;
  }
}

}  // namespace

// ---- real edit and combo controls on a toolbar and in a menu -----------------------------------


namespace {

using namespace win;

// A toolbar (or a menu) showing an edit ("Name", 120 wide) and a list combo ("Port", COM1 to COM4)
// through their own controls; typed keys reach the focused inner window.
class BarEditComboTest : public BarInputFixture {
 public:
  void SetUp() override {
    BarInputFixture::SetUp();
    Edit = Make<TdxBarEdit>("Name");
    Edit->SetWidth(120);
    Edit->SetShowCaption(true);
    Combo = Make<TdxBarCombo>("Port");
    Combo->SetWidth(90);
    for (const char* s : {"COM1", "COM2", "COM3", "COM4"}) Combo->Items()->Add(s);
    Combo->SetItemHeight(16);
    // Counts stores over the whole test. A test that runs several rounds has to set Changes back
    // to 0 itself, as HowEditingEnds does.
    Edit->OnChange = [this](TObject*) { ++Changes; };
  }
  void TearDown() override {
    // Runs before the base teardown, while the bars still exist, so no editing is left in
    // progress. Bars without a window are passed over. A test that frees a bar itself calls Forget
    // on it first.
    for (TStandInBar* bar : Bars)
      if (bar->HandleAllocated()) bar->SetActiveState(false);
    BarInputFixture::TearDown();
  }
  // Each call puts the same two items on another bar, so each item gains a link. With a toolbar
  // made first and a menu second, link 0 of Edit leads to the toolbar's control and link 1 to the
  // menu's, which is what the Link arguments below select.
  TStandInBar* Bar(int AKind) {
    TStandInBar* bar = NewBar(AKind, {Edit, Combo});
    bar->RealCloseUp = true;
    bar->Update();
    return bar;
  }
  // Gives null when the link has no control or one of another class. The pointer is good only
  // until the bar rebuilds its controls, so tests that change a width ask for it again.
  template <class T>
  static T* ControlOf(TdxBarItem* Item, int Link = 0) {
    return dynamic_cast<T*>(Item->Links(Link)->Control());
  }
  // Focuses the control as a press on it does: its bar becomes active with it selected.
  template <class T>
  T* Focus(TdxBarItem* Item, int Link = 0) {
    // The item must already have a control of type T on that link, since neither it nor its parent
    // is checked. The bar is activated before Invoke, and the pump afterwards lets queued messages
    // arrive before the caller looks at focus or selection.
    auto* control = ControlOf<T>(Item, Link);
    control->Parent()->ActivateWithControl(control);
    control->Invoke(false);
    Pump();
    return control;
  }
  void Type(unsigned AKey) {
    Headless().InjectKey(AKey, true);
    Headless().InjectKey(AKey, false);
    Pump();
  }
  // Type pumps while the modifier is still down, so the key is handled as part of the combination.
  // The modifier's release is then pumped by itself, which matters for Alt, whose lone release can
  // close the bars.
  void Chord(unsigned AModifier, unsigned AKey) {
    Headless().InjectKey(AModifier, true);
    Type(AKey);
    Headless().InjectKey(AModifier, false);
    Pump();
  }
  void TypeText(const char* AText) {
    // The virtual key code of a letter is its capital's character code, hence the upper-casing;
    // with no Shift held the window receives small letters, so "abc" goes in as A, B, C and reads
    // back "abc". This suits small letters and digits, not capitals or most punctuation. The cast
    // to unsigned char keeps toupper within its defined range.
    for (const char* c = AText; *c; ++c) Type(static_cast<unsigned>(std::toupper(static_cast<unsigned char>(*c))));
  }
  // A click on the form, away from every bar.
  void Click() {
    MoveTo({500, 420});
    Button(true);
    Button(false);
  }
  static TRect WindowRectInParent(HWND Window) {
    RECT r{};
    GetWindowRect(Window, &r);
    // A null source window means screen coordinates, and the count of 2 converts both corners of
    // the rectangle as two points. The result is in the client coordinates of the bar, so it can
    // be compared directly with PartRects.
    MapWindowPoints(nullptr, GetParent(Window), reinterpret_cast<POINT*>(&r), 2);
    return TRect(r);
  }

  TdxBarEdit* Edit = nullptr;
  TdxBarCombo* Combo = nullptr;
  int Changes = 0;
};

TEST_F(BarEditComboTest, PressingShowsTheWindowOverTheContentWithTheTextSelected) {
  for (int kind : {dxBarKindToolbar, dxBarKindMenu}) {
    Edit->SetText("hello");
    int enters = 0;
    Edit->OnEnter = [&](TObject*) { ++enters; };
    TStandInBar* bar = Bar(kind);
    // The toolbar from the first round still exists in the second, so the menu's control is found
    // on link 1 and not on link 0.
    auto* edit = Focus<TdxBarEditControl>(Edit, kind == dxBarKindToolbar ? 0 : 1);
    HWND window = edit->InnerWindowHandle();
    ASSERT_TRUE(window && IsWindowVisible(window)) << kind;
    EXPECT_EQ(GetFocus(), window);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(WindowRectInParent(window), edit->PartRects(0)) << kind;
    EXPECT_EQ(edit->InnerWindowRect(), edit->PartRects(0));
    const TRect item = edit->ItemRect();
    EXPECT_GT(edit->PartRects(0).Left, item.Left + edit->TextWidth()) << "the caption stands left of the box";
    EXPECT_EQ(edit->PartRects(0).Right, item.Right - M->Painter()->EditBorderOffsets().Right);
    DWORD start = 9, end = 9;
    SendMessage(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
    // Deactivating hides the inner window and ends the focus, so the menu's round starts without
    // an edit in progress.
    bar->SetActiveState(false);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(edit->Focused());
    // The handler holds a reference to enters, which ends with this round, so it must not stay on
    // the item.
    Edit->OnEnter = nullptr;
  }
}

TEST_F(BarEditComboTest, HowEditingEnds) {
  struct Case {
    const char* name;
    bool alwaysSave;
    std::function<void(BarEditComboTest*)> end;
    const char* expected;
  };
  // Each row types "abc" over a selected "old". Enter and Tab store even with AlwaysSaveText off;
  // a click elsewhere stores only with it on; Escape discards in both settings.
  const Case cases[] = {
      {"Enter", false, [](BarEditComboTest* t) { t->Type(VK_RETURN); }, "abc"},
      {"Escape", false, [](BarEditComboTest* t) { t->Type(VK_ESCAPE); }, "old"},
      {"Escape, always saving", true, [](BarEditComboTest* t) { t->Type(VK_ESCAPE); }, "old"},
      {"click elsewhere", false, [](BarEditComboTest* t) { t->Click(); }, "old"},
      {"click elsewhere, always saving", true, [](BarEditComboTest* t) { t->Click(); }, "abc"},
      {"Tab", false, [](BarEditComboTest* t) { t->Type(VK_TAB); }, "abc"},
  };
  TStandInBar* bar = Bar(dxBarKindToolbar);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetText("old");
    M->SetAlwaysSaveText(c.alwaysSave);
    Changes = 0;
    std::vector<char32_t> typed;
    // Records the characters the key press handler is given, so that the check below can show that
    // Enter is taken as a command and does not also arrive as a carriage return.
    Edit->OnKeyPress = [&](TObject*, TChar& Key) { typed.push_back(Key); };
    Focus<TdxBarEditControl>(Edit);
    TypeText("abc");
    c.end(this);
    EXPECT_EQ(Edit->Text(), c.expected);
    // Discarding must not raise OnChange, so the rows that end with "old" expect 0 and the rest 1.
    // Wrapping in String compares the characters; two plain char pointers would compare addresses.
    EXPECT_EQ(Changes, String(c.expected) == "abc" ? 1 : 0);
    EXPECT_EQ(std::count(typed.begin(), typed.end(), U'\r'), 0) << "no stray Enter";
    Edit->OnKeyPress = nullptr;
    if (String(c.name) == "Tab") {
      auto* combo = ControlOf<TdxBarComboControl>(Combo);
      EXPECT_EQ(bar->SelectedControl(), combo) << "Tab moves on to the combo";
      EXPECT_TRUE(combo->Focused());
      EXPECT_EQ(GetFocus(), combo->InnerWindowHandle());
    }
    if (String(c.name) == "Enter") {
      EXPECT_EQ(ActiveBarWindow, nullptr) << "the bars closed";
    }
    // Tab leaves the combo focused and the bar active, so the bar is closed here to give the next
    // row the same start.
    bar->SetActiveState(false);
  }
  M->SetAlwaysSaveText(false);
}

TEST_F(BarEditComboTest, MenuKeysInsideTheEditCloseTheBars) {
  TStandInBar* bar = Bar(dxBarKindToolbar);
  int keyUps = 0;
  Edit->OnKeyUp = [&](TObject*, WORD&, TShiftState) { ++keyUps; };
  for (bool shift : {false, true}) {
    Focus<TdxBarEditControl>(Edit);
    // The same bar serves both rounds and its counter keeps growing, so the check is against the
    // value just before the key: F10 and Shift+F10 must each add exactly one.
    const int closeUps = bar->CloseUps;
    if (shift)
      Chord(VK_SHIFT, VK_F10);
    else
      Type(VK_F10);
    EXPECT_EQ(bar->CloseUps, closeUps + 1) << shift;
    EXPECT_EQ(ActiveBarWindow, nullptr) << shift;
  }
  // Alt alone: the press is taken inside, the release closes.
  Focus<TdxBarEditControl>(Edit);
  Headless().InjectKey(VK_MENU, true);
  Pump();
  EXPECT_NE(ActiveBarWindow, nullptr) << "still open while Alt is down";
  Headless().InjectKey(VK_MENU, false);
  Pump();
  EXPECT_EQ(ActiveBarWindow, nullptr);
  (void)keyUps;
}

// The hooks leave Alt to an editing edit; the edit hands its release on as the whole stroke.
TEST_F(BarEditComboTest, AltReleasedInsideTheEditEntersTheMainMenu) {
  TdxBar* mainMenu = M->Bars()->Add();
  mainMenu->SetIsMainMenu(true);
  mainMenu->SetVisible(true);
  Pump();
  ASSERT_NE(mainMenu->Control(), nullptr);
  TStandInBar* bar = Bar(dxBarKindToolbar);
  auto* navigation = new TRecordingNavigation;
  // The controller is a global. It is replaced only after the assertion above, whose early return
  // would otherwise leave the recorder in place, and it is put back before the recorder is deleted
  // so that the global never points at freed memory.
  TdxBarNavigationController* saved = BarNavigationController;
  BarNavigationController = navigation;
  Focus<TdxBarEditControl>(Edit);
  Headless().InjectKey(VK_MENU, true);
  Pump();
  EXPECT_EQ(navigation->Count("enter"), 0) << "not while Alt is down";
  Headless().InjectKey(VK_MENU, false);
  Pump();
  EXPECT_EQ(ActiveBarWindow, nullptr);
  EXPECT_EQ(navigation->Count("enter"), 1);
  EXPECT_EQ(navigation->Entered, M);
  BarNavigationController = saved;
  delete navigation;
  (void)bar;
}

TEST_F(BarEditComboTest, AKeyHandlerThatFreesTheBarSwallowsTheKey) {
  TStandInBar* bar = Bar(dxBarKindToolbar);
  Focus<TdxBarEditControl>(Edit);
  // The bar and the control handling the key go away in the middle of that key. The item outlives
  // them, so the test can still ask its link, which must have no control left, and its text, which
  // the key must not have reached.
  Edit->OnKeyDown = [&](TObject*, WORD&, TShiftState) {
    Forget(bar);
    TObject::Free(bar);
  };
  Type('Q');
  EXPECT_TRUE(Edit->Links(0)->Control() == nullptr);
  EXPECT_EQ(Edit->Text(), "");
}

TEST_F(BarEditComboTest, AnExceptionOfAHandlerGoesToTheApplicationAndEditingGoesOn) {
  Bar(dxBarKindToolbar);
  int shown = 0;
  Application->OnException = [&](TObject*, Exception&) { ++shown; };
  // OnChange raises while Enter is storing the text. The exception has to arrive at the
  // application's handler once, with "ab" already stored, and the second round with no handler
  // shows that the control can still be focused and edited.
  Edit->OnChange = [](TObject*) { throw Exception("bad text"); };
  Focus<TdxBarEditControl>(Edit);
  TypeText("ab");
  Type(VK_RETURN);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Edit->Text(), "ab") << "stored before the handler raised";
  Edit->OnChange = nullptr;
  Focus<TdxBarEditControl>(Edit);
  TypeText("cd");
  Type(VK_RETURN);
  EXPECT_EQ(Edit->Text(), "cd");
  // The application object outlives this test, while the handler refers to the local counter, so
  // it has to be removed.
  Application->OnException = nullptr;
}

TEST_F(BarEditComboTest, BrowsingTheClosedListAndCommittingTheEntry) {
  Bar(dxBarKindToolbar);
  Combo->SetItemIndex(3);
  auto* combo = Focus<TdxBarComboControl>(Combo);
  HWND window = combo->InnerWindowHandle();
  Type(VK_DOWN);
  EXPECT_EQ(combo->LocalItemIndex(), 3) << "Down on the last entry";
  EXPECT_EQ(combo->WindowText(), "COM4");
  // The entries are numbered 0 to 3, so three presses go from 3 to 0 and the other two must stay
  // there without wrapping round. Browsing moves LocalItemIndex; the item's own ItemIndex follows
  // on Enter.
  for (int i = 0; i < 5; ++i) Type(VK_UP);
  EXPECT_EQ(combo->LocalItemIndex(), 0) << "Up on the first entry stops there";
  EXPECT_EQ(combo->WindowText(), "COM1");
  DWORD start = 9, end = 9;
  SendMessage(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(end, 4u) << "the arrow never reached the window: the whole entry stays selected";
  Type(VK_DOWN);
  Type(VK_RETURN);
  EXPECT_EQ(Combo->ItemIndex(), 1) << "Enter after browsing commits";
  EXPECT_EQ(Combo->Text(), "COM2");

  combo = Focus<TdxBarComboControl>(Combo);
  Type(VK_DOWN);
  // Browsing from COM2 shows COM3 with all of it selected. End drops the selection and puts the
  // caret last, so the X is appended; without it the letter would replace the whole entry.
  Type(VK_END);
  Type('X');
  Type(VK_RETURN);
  EXPECT_EQ(Combo->Text(), "COM3x");
  EXPECT_EQ(Combo->ItemIndex(), -1) << "the text edited away from the entry commits no entry";

  // The wheel browses too: down below 1, up above.
  combo = Focus<TdxBarComboControl>(Combo);
  // The wheel delta travels in the high word of wParam, hence the cast of -120 to WORD. The item
  // was left with no entry, index -1, so the three turns go from -1 to 0, to 1 and back to 0.
  SendMessage(combo->InnerWindowHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(combo->LocalItemIndex(), 0) << "from no entry, down goes to the first";
  SendMessage(combo->InnerWindowHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 0), 0);
  EXPECT_EQ(combo->LocalItemIndex(), 1) << "a delta of 0 browses down";
  SendMessage(combo->InnerWindowHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(combo->LocalItemIndex(), 0);
}

TEST_F(BarEditComboTest, EachWayOfOpeningTheListTogglesItOnce) {
  TStandInBar* bar = Bar(dxBarKindToolbar);
  auto* combo = Focus<TdxBarComboControl>(Combo);
  // HandleAllocated is asked first, so the list's handle is used only once the list has a window.
  auto shown = [&] { return Combo->ListBox()->HandleAllocated() && IsWindowVisible(Combo->ListBox()->Handle()); };
  Type(VK_F4);
  EXPECT_TRUE(combo->IsDroppedDown());
  EXPECT_TRUE(shown());
  RECT r{};
  GetWindowRect(Combo->ListBox()->Handle(), &r);
  EXPECT_EQ(TPoint(r.left, r.top), combo->DropDownPoint()) << "below the edit box";
  Type(VK_F4);
  EXPECT_FALSE(combo->IsDroppedDown());
  EXPECT_FALSE(shown());
  Chord(VK_MENU, VK_DOWN);
  EXPECT_TRUE(combo->IsDroppedDown());
  EXPECT_NE(ActiveBarWindow, nullptr) << "the Alt release after Alt+Down closes nothing";
  Chord(VK_MENU, VK_DOWN);
  EXPECT_FALSE(combo->IsDroppedDown());

  // The button: a press opens a closed list, the release after a press on an open list closes it.
  const TRect button = combo->PartRects(3);
  // PartRects is in the bar's client coordinates, while the simulated mouse takes screen points,
  // so the centre of the button is converted before it is used.
  POINT c{(button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2};
  ClientToScreen(bar->Handle(), &c);
  const TPoint centre{c.x, c.y};
  MoveTo(centre);
  Button(true);
  EXPECT_TRUE(combo->IsDroppedDown());
  Button(false);
  EXPECT_TRUE(combo->IsDroppedDown()) << "the release of the opening press leaves it open";
  MoveTo(centre);
  Button(true);
  EXPECT_TRUE(combo->IsDroppedDown()) << "the press on an open list waits for the release";
  Button(false);
  EXPECT_FALSE(combo->IsDroppedDown());
}

TEST_F(BarEditComboTest, AReadOnlyComboNeverOpensNorBrowsesButAnOpenOneStillCloses) {
  Bar(dxBarKindToolbar);
  Combo->SetReadOnly(true);
  Combo->SetItemIndex(1);
  auto* combo = Focus<TdxBarComboControl>(Combo);
  EXPECT_NE(GetWindowLong(combo->InnerWindowHandle(), GWL_STYLE) & ES_READONLY, 0);
  Type(VK_F4);
  Chord(VK_MENU, VK_DOWN);
  EXPECT_FALSE(combo->IsDroppedDown());
  Type(VK_DOWN);
  EXPECT_EQ(combo->LocalItemIndex(), 1);

  // The list is opened while the combo is writable and only then made read-only. Refusing to open
  // must not turn into refusing to close, or the list window would stay on the screen after
  // Deactivate.
  Combo->SetReadOnly(false);
  combo->SetDroppedDown(true);
  ASSERT_TRUE(combo->IsDroppedDown());
  Combo->SetReadOnly(true);
  combo->Deactivate();
  EXPECT_FALSE(combo->IsDroppedDown());
  EXPECT_FALSE(Combo->ListBox()->HandleAllocated() && IsWindowVisible(Combo->ListBox()->Handle()));
}

TEST_F(BarEditComboTest, ARightClickInsideTheWindowReachesTheBar) {
  TStandInBar* bar = Bar(dxBarKindToolbar);
  std::vector<TPoint> rights;
  bar->OnMouseDown = [&](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button == mbRight) rights.push_back({X, Y});
  };
  auto* edit = Focus<TdxBarEditControl>(Edit);
  const TRect part = edit->PartRects(0);
  // The point is relative to the inner window, which lies exactly over part 0. The bar should
  // therefore report it moved by that part's corner: (5, 3) becomes (Left + 5, Top + 3).
  SendMessage(edit->InnerWindowHandle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 3));
  ASSERT_EQ(rights.size(), 1u);
  EXPECT_EQ(rights[0], TPoint(part.Left + 5, part.Top + 3)) << "at the point mapped to the bar";
}

TEST_F(BarEditComboTest, ClicksOnTheControlOutsideTheWindowDoNotReachIt) {
  Bar(dxBarKindToolbar);
  Edit->SetText("hello");
  auto* edit = Focus<TdxBarEditControl>(Edit);
  HWND window = edit->InnerWindowHandle();
  auto selection = [&] {
    DWORD start = 9, end = 9;
    SendMessage(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return std::pair<DWORD, DWORD>(start, end);
  };
  // The messages go straight to the inner window in its own client coordinates, so a negative X is
  // a point to its left. The caption click comes first, while "hello" is still fully selected; the
  // later click at 2 falls before the first letter and leaves an empty selection at 0.
  auto click = [&](int X) {
    SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, 4));
    SendMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(X, 4));
  };
  // On the caption, left of the window: swallowed, the whole text stays selected.
  click(-10);
  EXPECT_EQ(selection(), std::make_pair(DWORD{0}, DWORD{5}));
  // Inside the window: the edit places its caret.
  click(2);
  EXPECT_EQ(selection(), std::make_pair(DWORD{0}, DWORD{0}));
}

TEST_F(BarEditComboTest, TheWindowDestroyedFromOutsideEndsTheFocusAndTheHook) {
  Bar(dxBarKindToolbar);
  TcxWindowProcController* controller = WindowProcControllerInstance();
  auto* edit = Focus<TdxBarEditControl>(Edit);
  // Taken after focusing, so the count includes the hook of this edit. Destroying the window must
  // remove exactly that one.
  const int hooks = controller->ChainCount();
  DestroyWindow(edit->InnerWindowHandle());
  EXPECT_FALSE(edit->Focused());
  EXPECT_EQ(edit->InnerWindowHandle(), nullptr);
  EXPECT_EQ(controller->ChainCount(), hooks - 1);
}

TEST_F(BarEditComboTest, LimitAndReadOnly) {
  Edit->SetMaxLength(5);
  Edit->SetReadOnly(true);
  Bar(dxBarKindToolbar);
  auto* edit = ControlOf<TdxBarEditControl>(Edit);
  // The limit is on the window before any focus, while the read-only style is not: it is set when
  // the control takes the focus, which is why the same style is read on both sides of Focus.
  EXPECT_EQ(SendMessage(edit->InnerWindowHandle(), EM_GETLIMITTEXT, 0, 0), 5);
  EXPECT_EQ(GetWindowLong(edit->InnerWindowHandle(), GWL_STYLE) & ES_READONLY, 0);
  Focus<TdxBarEditControl>(Edit);
  EXPECT_NE(GetWindowLong(edit->InnerWindowHandle(), GWL_STYLE) & ES_READONLY, 0) << "read-only on focus";
}

TEST_F(BarEditComboTest, LongTypedTextIsStoredByCharacters) {
  Bar(dxBarKindToolbar);
  struct Case {
    std::string unit;
    int count, kept;
  };
  for (const Case& c : {Case{"a", 300, 255}, Case{"\xE4\xB8\xAD", 120, 120}}) {
    // Focusing selects what the previous round stored, so the new text replaces it. The second
    // case therefore stores 360 bytes, its 120 characters of three bytes, with nothing left of the
    // earlier 255.
    Focus<TdxBarEditControl>(Edit);
    std::string text;
    for (int i = 0; i < c.count; ++i) text += c.unit;
    Headless().InjectText(text);
    Pump();
    Type(VK_RETURN);
    EXPECT_EQ(Edit->Text().size(), c.unit.size() * static_cast<std::size_t>(c.kept)) << c.count;
  }
}

TEST_F(BarEditComboTest, UserSizingOfTheEditWidth) {
  TStandInBar* bar = Bar(dxBarKindToolbar);
  auto* edit = ControlOf<TdxBarEditControl>(Edit);
  const TRect item = edit->ItemRect();
  // Three pixels inside the right end is within the sizing zone there. The zone at the left end
  // still includes offset 6 and stops before 7.
  const TPoint right{item.Right - 3, item.Top + 5};
  EXPECT_FALSE(edit->IsUserSizingPoint(right)) << "only while customizing";
  M->SetCustomizing(true);
  ASSERT_TRUE(edit->IsUserSizingPoint(right));
  EXPECT_TRUE(edit->IsUserSizingPoint({item.Left + 6, item.Top + 5}));
  EXPECT_FALSE(edit->IsUserSizingPoint({item.Left + 7, item.Top + 5}));

  edit->BeginUserSizing(right);
  // The right end follows the pointer: 30 pixels left of where it stood.
  edit->UserSizingMove({item.Right - 30, right.Y});
  // The end goes to the pointer itself: the drag began 3 pixels inside, yet the width shrinks by
  // 30, not 27.
  EXPECT_EQ(edit->SizingWidth(), item.Right - item.Left - 30);
  edit->EndUserSizing(true);
  EXPECT_TRUE(Edit->Links(0)->HasUserWidth());
  // SizingWidth measures the whole control with its caption, while the stored user width is that
  // of the edit box alone: 120 less 30 gives 90.
  EXPECT_EQ(Edit->Links(0)->UserWidth(), 120 - 30);

  // Back to the same width: nothing defined anew. Each new width rebuilt the bar: its controls are new.
  Edit->Links(0)->SetUserDefine({});
  bar->Update();
  edit = ControlOf<TdxBarEditControl>(Edit);
  const TRect now = edit->ItemRect();
  edit->BeginUserSizing({now.Right - 2, now.Top + 5});
  edit->UserSizingMove({now.Right + 10, now.Top + 5});
  // The pointer went 10 pixels beyond the right end and now returns exactly to it, so the width is
  // the starting one. Accepting it must leave the link without a user width, although the drag did
  // move.
  edit->UserSizingMove({now.Right - 2 + 2, now.Top + 5});
  edit->EndUserSizing(true);
  EXPECT_FALSE(Edit->Links(0)->HasUserWidth());
  edit = ControlOf<TdxBarEditControl>(Edit);

  // Dragged fully left: the box keeps its least width.
  edit->BeginUserSizing({now.Right - 2, now.Top + 5});
  edit->UserSizingMove({now.Left - 500, now.Top + 5});
  EXPECT_EQ(edit->SizingWidth(), std::max(edit->MinWidth(), edit->EditLeftOffset() + edit->MinEditWidth()));
  // Read before the drag ends, because accepting a new width rebuilds the bar and this control
  // with it; edit must not be used after that call.
  const int least = edit->MinEditWidth();
  edit->EndUserSizing(true);
  EXPECT_EQ(Edit->Links(0)->UserWidth(), least);
  M->SetCustomizing(false);
}

TEST_F(BarEditComboTest, TheSizingFrameDrawnTwiceRestoresTheScreen) {
  Bar(dxBarKindToolbar);
  auto* edit = ControlOf<TdxBarEditControl>(Edit);
  M->SetCustomizing(true);
  const TRect item = edit->ItemRect();
  // Pending painting is finished before the first picture is taken. Otherwise the pictures could
  // differ by late painting and not by the sizing frame.
  Pump();
  int w = 0, h = 0;
  const auto before = Headless().ComposeScreen(w, h);
  edit->BeginUserSizing({item.Right - 1, item.Top + 2});
  Pump();
  const auto framed = Headless().ComposeScreen(w, h);
  EXPECT_NE(framed, before);
  edit->EndUserSizing(false);
  Pump();
  EXPECT_EQ(Headless().ComposeScreen(w, h), before);
  EXPECT_FALSE(Edit->Links(0)->HasUserWidth());
  M->SetCustomizing(false);
}

TEST_F(BarEditComboTest, TheBarsOfAnMdiChildCloseForTheMainFormsManager) {
  // The fixture's main form becomes the MDI frame, with M its manager.
  Form->SetFormStyle(fsMDIForm);
  auto* child = new TItemFixtureForm(Form);
  child->SetFormStyle(fsMDIChild);
  auto* other = new TItemFixtureForm(Form);
  auto* childManager = new TdxBarManager(child);
  auto* otherManager = new TdxBarManager(other);
  auto* item = new TdxBarEdit(child);
  {
    // The inner block destroys the control and then its links before the forms are freed, since
    // both refer to the child's manager and item.
    TdxBarControlItemLinks links(childManager, nullptr);
    TdxBarEditControl control(links.AddItem(item));
    EXPECT_TRUE(control.LetsBarsCloseFor(childManager)) << "its own manager";
    EXPECT_TRUE(control.LetsBarsCloseFor(M)) << "the MDI main form's";
    EXPECT_FALSE(control.LetsBarsCloseFor(otherManager)) << "another form's";
  }
  TObject::Free(child);
  TObject::Free(other);
}

TEST_F(BarEditComboTest, InTheMenuWindow) {
  auto* links = new TdxBarSubMenuControlItemLinks(M, nullptr);
  Owned.emplace_back(links);
  links->AddItem(Edit);
  links->AddItem(Combo);
  Edit->SetText("old");
  Combo->SetItemIndex(0);
  auto* menu = new TdxBarSubMenuControl(M);
  menu->SetItemLinks(links);
  menu->SetLeft(60);
  menu->SetTop(60);
  menu->PopupMenuWindow();
  Pump();
  ASSERT_TRUE(menu->HandleAllocated() && IsWindowVisible(menu->Handle()));
  // Watches the menu without owning it. Enter makes the menu free itself, so the pointer may not
  // be touched afterwards, and only this scope can tell whether it is gone.
  TcxObjectLinkScope alive(menu);

  auto* edit = dynamic_cast<TdxBarEditControl*>(links->Items(0)->Control());
  ASSERT_NE(edit, nullptr);
  menu->ActivateWithControl(edit);
  edit->Invoke(false);
  Pump();
  ASSERT_TRUE(edit->Focused());
  EXPECT_EQ(WindowRectInParent(edit->InnerWindowHandle()), edit->PartRects(0));
  auto* combo = dynamic_cast<TdxBarComboControl*>(links->Items(1)->Control());
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->PartRects(0).Right, combo->PartRects(3).Left) << "the button right of the text";
  SaveScreenArea("bars/edit-controls-menu-window-edit-focused.png", {50, 50, 330, 150}, 2);
  TypeText("abc");
  Type(VK_RETURN);
  EXPECT_EQ(Edit->Text(), "abc");
  EXPECT_FALSE(alive.Alive()) << "Enter closed the menu, which freed itself";
}

TEST_F(BarEditComboTest, OnAFloatingToolbarWindow) {
  Form->Show();
  M->Bars()->CreateDockControls();
  auto* bar = new TdxBar(Form);
  bar->AttachToParent(M);
  bar->SetCaption("Address");
  bar->ItemLinks()->AddItem(Edit);
  bar->ItemLinks()->AddItem(Combo);
  Edit->SetText("192.168.0.10");
  Combo->SetItemIndex(1);
  bar->SetFloatLeft(60);
  bar->SetFloatTop(60);
  bar->SetFloatClientWidth(400);
  bar->SetDockingStyle(dsNone);
  bar->SetVisible(true);
  Pump();
  TdxBarControl* window = bar->Control();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->HandleAllocated());
  ASSERT_TRUE(IsWindowVisible(window->Handle()));
  auto* edit = ControlOf<TdxBarEditControl>(Edit);
  auto* combo = ControlOf<TdxBarComboControl>(Combo);
  ASSERT_TRUE(edit && combo);
  // The layout measures the controls: caption, box of the item's width, and the painter's height.
  const TRect item = edit->ItemRect();
  EXPECT_EQ(item.Right - item.Left, edit->SmallWidth());
  // The item's width of 120 includes the painter's borders, so the text part is narrower by the
  // left and right offsets.
  EXPECT_EQ(edit->PartRects(0).Right - edit->PartRects(0).Left,
            120 - M->Painter()->EditBorderOffsets().Left - M->Painter()->EditBorderOffsets().Right);
  RECT wr{};
  GetWindowRect(window->Handle(), &wr);
  // Ten pixels of margin surround the window, and the 90 below leave space for the open list in
  // the last picture.
  const TRect area{wr.left - 10, wr.top - 10, wr.right + 10, wr.bottom + 90};
  SaveScreenArea("bars/edit-controls-toolbar-window-idle.png", area, 2);
  window->ActivateWithControl(edit);
  edit->Invoke(false);
  Pump();
  ASSERT_TRUE(edit->Focused());
  EXPECT_EQ(WindowRectInParent(edit->InnerWindowHandle()), edit->PartRects(0));
  SaveScreenArea("bars/edit-controls-toolbar-window-edit-focused.png", area, 2);
  TypeText("abc");
  Type(VK_TAB);
  EXPECT_EQ(Edit->Text(), "abc");
  combo = ControlOf<TdxBarComboControl>(Combo);
  ASSERT_TRUE(combo->Focused()) << "Tab entered the combo";
  Type(VK_F4);
  EXPECT_TRUE(combo->IsDroppedDown());
  SaveScreenArea("bars/edit-controls-toolbar-window-combo-open.png", area, 2);
  Type(VK_ESCAPE);
  window->SetActiveState(false);
  EXPECT_FALSE(combo->IsDroppedDown());
}

TEST_F(BarEditComboTest, ScreenshotsInEveryPainterStyle) {
  Edit->SetText("192.168.0.10");
  Combo->SetItemIndex(2);
  barpaintertest::TScopedBarSkin units;
  TdxBarSkinPainter skin;
  skin.Construct(Xmas2008BluePainter());
  struct Style {
    TdxBarManagerStyle style;
    const char* name;
    TdxBarPainter* painter;
  };
  // The skin has no manager style of its own here: its row takes the standard style and hands each
  // bar a painter. A null painter leaves the bar with the one it has.
  const Style styles[] = {{bmsStandard, "standard", nullptr}, {bmsEnhanced, "enhanced", nullptr},
                          {bmsFlat, "flat", nullptr},         {bmsXP, "xp", nullptr},
                          {bmsOffice11, "office11", nullptr}, {bmsStandard, "skin-xmas2008blue", &skin}};
  for (const Style& s : styles) {
    SCOPED_TRACE(s.name);
    M->SetStyle(s.style);
    TStandInBar* toolbar = NewBar(dxBarKindToolbar, {Edit, Combo}, 40, 40);
    TStandInBar* menu = NewBar(dxBarKindMenu, {Edit, Combo}, 40, 90);
    for (TStandInBar* bar : {toolbar, menu}) {
      bar->RealCloseUp = true;
      if (s.painter) bar->SetPainter(s.painter);
      // The bar was built before it got its painter, so it is rebuilt, arranged and repainted to
      // make its controls and their sizes follow the new look.
      bar->RebuildRecreating();
      bar->Arrange();
      bar->Invalidate();
      bar->Update();
    }
    const TRect area{30, 30, 330, 250};
    SaveScreenArea(std::string("bars/edit-controls-") + s.name + "-idle.png", area, 2);
    auto* edit = Focus<TdxBarEditControl>(Edit);
    ASSERT_TRUE(IsWindowVisible(edit->InnerWindowHandle()));
    SaveScreenArea(std::string("bars/edit-controls-") + s.name + "-toolbar-edit-focused.png", area, 2);
    auto* combo = Focus<TdxBarComboControl>(Combo);
    combo->SetDroppedDown(true);
    toolbar->Update();
    SaveScreenArea(std::string("bars/edit-controls-") + s.name + "-toolbar-combo-open.png", area, 2);
    toolbar->SetActiveState(false);
    Focus<TdxBarEditControl>(Edit, 1);
    SaveScreenArea(std::string("bars/edit-controls-") + s.name + "-menu-edit-focused.png", area, 2);
    combo = Focus<TdxBarComboControl>(Combo, 1);
    combo->SetDroppedDown(true);
    menu->Update();
    SaveScreenArea(std::string("bars/edit-controls-") + s.name + "-menu-combo-open.png", area, 2);
    menu->SetActiveState(false);
    for (TStandInBar* bar : {toolbar, menu}) {
      Forget(bar);
      TObject::Free(bar);
    }
    // With the bars freed and the links dropped, the next style again finds its toolbar on link 0
    // and its menu on link 1.
    Edit->DeleteAllLinks();
    Combo->DeleteAllLinks();
  }
}

}  // namespace
