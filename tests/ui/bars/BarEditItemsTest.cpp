// Edit and combo items: the text and its events, the edit's values, the list combo's index, text and
// matching, the drop-down keys, the list's size, the drop-down placement against the work area, the
// press dragged into the open list, focusing the editor, and screenshots of a toolbar with an edit
// and an open list combo in each painter style.
#include "ui/bars/BarEditItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/FormDescription.h"
#include "platform/classes/Streams.h"
#include "platform/display/Display.h"
#include "platform/system/Sync.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "tests/support/Artifacts.h"
#include "tests/ui/bars/BarItemFixture.h"
#include "tests/ui/bars/BarStandIns.h"
#include "ui/bars/BarDropDownListBox.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarPainter.h"
#include "ui/foundation/graphics/Canvas.h"

namespace {

using namespace win;

// The edit and combo controls, counting presses and the list entries loaded into the window.
class TRecordingEditControl : public TdxBarEditControl {
  VW_CLASS(TRecordingEditControl, TdxBarEditControl)
 public:
  using TdxBarEditControl::TdxBarEditControl;
  // Counts before forwarding, so the press is recorded even if the base call goes on to activate
  // the bar or move the focus. FocusEditor is tested by which control's count rises.
  void Press(bool AByMouse, bool AFlag) override {
    ++Invocations;
    TdxBarEditControl::Press(AByMouse, AFlag);
  }
  int Invocations = 0;
};
class TRecordingComboControl : public TdxBarComboControl {
  VW_CLASS(TRecordingComboControl, TdxBarComboControl)
 public:
  using TdxBarComboControl::TdxBarComboControl;
  // Counts the calls that load an entry through the control. A match found from typed text is
  // expected to move LocalItemIndex without coming through here, so a count of 0 shows that the
  // window's text was left alone.
  void SetLocalItemIndex(int Index) override {
    ++LocalLoads;
    TdxBarComboControl::SetLocalItemIndex(Index);
  }
  int LocalLoads = 0;
};

// A bar window of a kind: a popup of the form painting its controls over its background. A forced
// control makes it active with that control current without going through the activation.
class TEditTestBar : public TPlainBarWindow {
  VW_CLASS(TEditTestBar, TPlainBarWindow)
 public:
  TEditTestBar(TComponent* AOwner, int AKind) : TPlainBarWindow(AOwner), Kind(AKind) {}
  int BarKind() const override { return Kind; }
  // Menus report mode 1 and the other kinds mode 0, so one class can stand for both by the kind
  // given at construction.
  int ItemDrawMode() const override { return Kind == dxBarKindMenu ? 1 : 0; }
  bool IsVertical() const override { return Vertical; }
  // With Forced set the bar claims to be active although no activation ran and ActiveBarWindow was
  // not involved. With Forced null the real state decides, as tests that activate the bar properly
  // need.
  bool IsActive() const override { return Forced ? true : TdxBarControl::IsActive(); }
  TdxBarItemControl* CurrentControl() const override { return Forced ? Forced : TdxBarControl::CurrentControl(); }
  // The items are painted before the background, so they survive the fill only where PaintItems
  // leaves their area clipped out of the DC. Keep this order, and keep both steps between SaveDC
  // and RestoreDC, which put the clip region back for the next paint.
  void Paint() override {
    HDC dc = DrawCanvas()->DeviceContext();
    int saved = SaveDC(dc);
    // The view info is rebuilt on each paint. Without the Clear, controls from earlier paints
    // would stay listed beside the current ones, including those of links deleted since.
    ViewInfo()->Clear();
    for (int i = 0; ItemLinks() && i < ItemLinks()->VisibleCount(); ++i)
      if (TdxBarItemControl* c = ItemLinks()->VisibleLinks(i)->Control()) ViewInfo()->AddItemControl(c);
    PaintItems();
    RECT r = ClientRect();
    FillRect(dc, &r, BackgroundBrush());
    RestoreDC(dc, saved);
  }

 protected:
  // The base's style is replaced outright, not extended: as a popup the window takes its bounds in
  // screen coordinates. The tests rely on this when they add the bar's left and top to an item's
  // position to get a screen point.
  void CreateParams(TCreateParams& Params) override {
    TdxBarControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_CLIPSIBLINGS;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    // The cast gives null both without a manager and when the manager's owner is not a windowed
    // control; WndParent then stays as the base set it.
    if (auto* form = dynamic_cast<TWinControl*>(BarManager() ? BarManager()->Owner() : nullptr))
      Params.WndParent = form->Handle();
  }

 public:
  int Kind;
  bool Vertical = false;
  // Not owned. While it is set it answers both IsActive and CurrentControl, so the two cannot
  // disagree; a test that forces a control has to undo that itself, since no activation exists to
  // be ended.
  TdxBarItemControl* Forced = nullptr;
};

// A list combo whose entries measure the widths a test gives them.
class TSizedCombo : public TdxBarCombo {
  VW_CLASS(TSizedCombo, TdxBarCombo)
 public:
  explicit TSizedCombo(TComponent* AOwner) : TdxBarCombo(AOwner) {}
  // Just one entry gets the interesting width and the others get 10, so a correct list width
  // proves that the widest entry was looked for and not simply the first or the last.
  void MeasureItemWidth(int AIndex, int& AWidth) override {
    AWidth = AIndex == Widest ? WidestWidth : 10;
  }
  // Counts each write, including one that leaves the index as it was, so repeated matching shows
  // up even when its result is the same.
  void SetItemIndex(int Value) override {
    ++IndexWrites;
    TdxBarCombo::SetItemIndex(Value);
  }
  int Widest = 0, WidestWidth = 72, IndexWrites = 0;
};

class BarEditItemsTest : public BarItemFixture {
 protected:
  // The factory has to be in place before NewBar creates links, because ControlOf casts their
  // controls to the recording classes and would return null for the stock ones.
  void SetUp() override {
    BarItemFixture::SetUp();
    M = new TdxBarManager(Form);
    // The factory is a global, hence the reset in TearDown. Items that are not combos get the edit
    // control.
    dxBarItemControlFactory = [](TdxBarItemLink* L) -> TdxBarItemControl* {
      if (dynamic_cast<TCustomdxBarCombo*>(L->Item())) return new TRecordingComboControl(L);
      return new TRecordingEditControl(L);
    };
  }
  // The order matters: the bars go first because they point at the link collections handed to
  // SetItemLinks, and the collections are destroyed after them. The base tears down last, once
  // nothing of the bars is left.
  void TearDown() override {
    for (TEditTestBar* bar : Bars) TObject::Free(bar);
    Links.clear();
    dxBarItemControlFactory = nullptr;
    EXPECT_EQ(ActiveBarWindow, nullptr) << "no bar stays active";
    BarItemFixture::TearDown();
  }
  // A shown bar window of the kind whose links show the items, side by side from the left.
  TEditTestBar* NewBar(int Kind, const TRect& Bounds, std::initializer_list<std::pair<TdxBarItem*, int>> Items) {
    auto* bar = new TEditTestBar(M, Kind);
    // Registered at once so that TearDown frees the bar even if an assertion ends the test early.
    // A test that frees a bar itself must take it out of Bars first, or it would be freed twice.
    Bars.push_back(bar);
    // The kind picks the collection class as well, so menu links behave as a submenu's links and
    // the other kinds as a bar's.
    TdxBarItemLinks* links = Kind == dxBarKindMenu ? static_cast<TdxBarItemLinks*>(new TdxBarSubMenuControlItemLinks(M, nullptr))
                                                   : new TdxBarControlItemLinks(M, nullptr);
    Links.emplace_back(links);
    for (auto [item, width] : Items) {
      (void)width;
      links->AddItem(item);
    }
    bar->SetItemLinks(links);
    Form->Show();
    // The form is made the active window, and the bar is then shown without activation, so the
    // form keeps that role while an editor inside the bar takes the focus.
    SetActiveWindow(Form->Handle());
    bar->SetBounds(Bounds.Left, Bounds.Top, Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top);
    bar->HandleNeeded();
    bar->ShowNoActivate();
    bar->SetVisible(true);
    int x = 2;
    int i = 0;
    for (auto [item, width] : Items) {
      // Placed only now because ClientHeight needs the window. With a bar 26 high and two items of
      // width 120, the rectangles run from x 2 to 122 and from 126 to 246, both from y 2 to 24.
      // Items(i) relies on the links standing in the order the items were added.
      links->Items(i++)->SetItemRect({x, 2, x + width, bar->ClientHeight() - 2});
      x += width + 4;
    }
    bar->Invalidate();
    bar->Update();
    return bar;
  }
  // Link counts the item's own links, in the order the bars showing it were made, not positions on
  // one bar. The result is null if that link has no control of the recording class.
  static TRecordingEditControl* ControlOf(TdxBarEdit* Item, int Link = 0) {
    return dynamic_cast<TRecordingEditControl*>(Item->Links(Link)->Control());
  }
  static TRecordingComboControl* ControlOf(TCustomdxBarCombo* Item, int Link = 0) {
    return dynamic_cast<TRecordingComboControl*>(Item->Links(Link)->Control());
  }
  // The control edits with the text in its window, its bar active with it.
  static void StartEditing(TEditTestBar* Bar, TdxBarEditControl* Control, const String& Text) {
    // Forced is set first so that the control is already current on an active bar when it gets the
    // focus. The text then goes into the inner window only, which leaves the item's Text as it
    // was.
    Bar->Forced = Control;
    Control->SetFocused(true);
    SetWindowText(Control->InnerWindowHandle(), Text.c_str());
  }
  platform::HeadlessControl& Headless() { return *platform::Headless(); }

  TdxBarManager* M = nullptr;
  // Raw pointers that TearDown frees; it walks the whole vector, so an entry must not outlive its
  // bar.
  std::vector<TEditTestBar*> Bars;
  // Owned here and not by the bars, so a collection stays alive when a test frees its bar early.
  std::vector<std::unique_ptr<TdxBarItemLinks>> Links;
};

// A combo with the given entries, its OnChange counted.
struct CountedCombo {
  TdxBarCombo* combo;
  int changes = 0;
  // The entries are added before OnChange is set, so filling the list is not counted. The handler
  // holds the address of this struct: a copy would have its own count that stays at its starting
  // value. The combo itself belongs to Owner.
  CountedCombo(TComponent* Owner, std::initializer_list<const char*> Entries) : combo(new TdxBarCombo(Owner)) {
    for (const char* e : Entries) combo->Items()->Add(e);
    combo->OnChange = [this](TObject*) { ++changes; };
  }
};

TEST_F(BarEditItemsTest, WindowItemTextEventsAndClassDefaults) {
  auto* edit = new TdxBarEdit(Form);
  std::vector<String> log;
  // The handler reads Text back from the item, so the log also proves that the new text is stored
  // before the event fires.
  edit->OnChange = [&](TObject*) { log.push_back("change:" + edit->Text()); };
  edit->SetText("COM1");
  edit->SetText("COM1");
  EXPECT_EQ(log, (std::vector<String>{"change:COM1"})) << "a write of the same text is no change";

  EXPECT_FALSE(edit->ClicksDirectly());
  EXPECT_EQ(edit->ControlClass(true), TdxBarButtonControl::StaticClass());
  EXPECT_EQ(edit->ControlClass(false), TdxBarEditControl::StaticClass());
  EXPECT_EQ(edit->Width(), 100);
  EXPECT_EQ(edit->StylesData()->Count(), 2);
  auto* style = new TcxStyle(Form);
  edit->SetStyleEdit(style);
  EXPECT_EQ(edit->StyleEdit(), style);
  EXPECT_EQ(edit->Style(), nullptr) << "slot 1 is its own";

  // MaxLength clamps; zero and negative widths are ignored.
  edit->SetMaxLength(-5);
  EXPECT_EQ(edit->MaxLength(), 0);
  for (int w : {0, -3}) {
    edit->SetWidth(w);
    EXPECT_EQ(edit->Width(), 100) << w;
  }
  edit->SetWidth(140);
  EXPECT_EQ(edit->Width(), 140);

  // ShowEditor is the negated no-editor flag; key events pass their key on.
  auto* combo = new TCustomdxBarCombo(Form);
  EXPECT_TRUE(combo->ShowEditor());
  combo->SetShowEditor(false);
  EXPECT_TRUE(combo->NoEditor());
  // The handler gets the key by reference. Setting it to 0 has to reach the caller's variable,
  // which is how a handler swallows a key.
  combo->OnKeyDown = [](TObject*, WORD& Key, TShiftState) { Key = 0; };
  WORD key = VK_F5;
  combo->FireKeyDown(key, {});
  EXPECT_EQ(key, 0);

  // Entries of the customization dialog: edits as kind 0, combos as kind 1, caption stripped.
  std::vector<int> kinds;
  dxBarCustomizationEntryPainter = [&](TCanvas*, const RECT&, bool, TdxBarItem*, const String& Caption, int Kind) {
    EXPECT_EQ(Caption, "Port");
    kinds.push_back(Kind);
  };
  edit->SetCaption("&Port");
  combo->SetCaption("&Port");
  TBitmap canvasOwner;
  edit->DrawCustomizationEntry(canvasOwner.Canvas(), RECT{0, 0, 10, 10}, false);
  combo->DrawCustomizationEntry(canvasOwner.Canvas(), RECT{0, 0, 10, 10}, false);
  // The painter hook is global and its lambda refers to the local vector, so it is removed before
  // that vector goes away.
  dxBarCustomizationEntryPainter = nullptr;
  EXPECT_EQ(kinds, (std::vector<int>{0, 1}));
}

TEST_F(BarEditItemsTest, IndexTextAndMatching) {
  {  // An index outside the list: -1, the text cleared, one OnChange.
    CountedCombo c(Form, {"a", "b", "c"});
    c.combo->SetItemIndex(1);
    EXPECT_EQ(c.combo->Text(), "b");
    c.changes = 0;
    c.combo->SetItemIndex(99);
    EXPECT_EQ(c.combo->ItemIndex(), -1);
    EXPECT_EQ(c.combo->Text(), "");
    EXPECT_EQ(c.changes, 1);
    c.combo->SetItemIndex(-7);
    EXPECT_EQ(c.changes, 1) << "-1 again is no change";
  }
  {  // The entry's text is the text already: the change of index still reports once.
    CountedCombo c(Form, {"abc", "abc"});
    // Both entries equal the text and the first one wins, giving index 0. The move to index 1
    // below then leaves the text at "abc", so an event tied to text changes alone would be missed.
    c.combo->SetText("abc");
    EXPECT_EQ(c.combo->ItemIndex(), 0);
    c.changes = 0;
    c.combo->SetItemIndex(1);
    EXPECT_EQ(c.changes, 1);
    EXPECT_EQ(c.combo->ItemIndex(), 1);
  }
  {  // The text finds its index without events, and the index follows new items through FindItem.
    CountedCombo c(Form, {});
    c.combo->SetText("ab");
    EXPECT_EQ(c.combo->ItemIndex(), -1);
    c.changes = 0;
    TStringList items;
    items.Add("abc");
    // The text "ab" is only the start of "abc", yet it matches: the index becomes 0 and the text
    // is completed to the entry's. Both changes together are reported as one OnChange.
    c.combo->SetItems(&items);
    EXPECT_EQ(c.combo->ItemIndex(), 0);
    EXPECT_EQ(c.combo->Text(), "abc");
    EXPECT_EQ(c.changes, 1);
    c.combo->Items()->Clear();
    EXPECT_EQ(c.combo->ItemIndex(), -1);
    EXPECT_EQ(c.combo->Text(), "") << "the index leaving the list clears the text";
  }
  {  // Inside an update the index has not followed the list yet: writing the text still finds its entry.
    CountedCombo c(Form, {"a", "b", "c"});
    c.combo->SetItemIndex(2);
    // Index 2 names "c". After the delete only entries 0 and 1 remain while the index still says
    // 2, so SetText must search the list as it now is and not trust the old index. EndUpdate must
    // then leave the found index 1 alone.
    c.combo->Items()->BeginUpdate();
    c.combo->Items()->Delete(2);
    c.combo->SetText("b");
    EXPECT_EQ(c.combo->ItemIndex(), 1);
    c.combo->Items()->EndUpdate();
    EXPECT_EQ(c.combo->ItemIndex(), 1);
  }
  {  // Sorting keeps the text and moves the index with its entry.
    CountedCombo c(Form, {"pear", "apple", "fig"});
    c.combo->SetItemIndex(0);
    // Sorting gives apple, fig, pear, so the chosen "pear" moves from index 0 to 2. Turning
    // sorting off again keeps that order; the order before the sort is not restored.
    c.combo->SetSorted(true);
    EXPECT_EQ(c.combo->Text(), "pear");
    EXPECT_EQ(c.combo->ItemIndex(), 2);
    c.combo->SetSorted(false);
    EXPECT_EQ(c.combo->ItemIndex(), 2);
    EXPECT_EQ(c.combo->Items()->Strings(2), "pear");
  }

  struct Case {
    std::vector<const char*> items;
    const char* text;
    int expected;
  };
  // Together the cases describe a search for the longest shared start, ignoring case, with the
  // first entry winning a tie. "aq" shares one letter with both "ax" and "abc" and so gives 0;
  // "abcd" shares two with "ab" and gives 0; "a" is inside "xa" but not at its start and gives -1,
  // as does an empty text.
  const Case cases[] = {
      {{"ax", "abc"}, "ab", 1},  {{"ax", "abc"}, "aq", 0},        {{"ax", "abc"}, "AB", 1},
      {{"ax", "abc"}, "", -1},   {{"ab"}, "abcd", 0},             {{"中国", "中文字"}, "中文", 1},
      {{"xa", "ya"}, "a", -1},   {{"Ärger", "ärmel"}, "ÄRM", 1},  {{"a", "ab", "abc"}, "abc", 2},
  };
  auto* combo = new TdxBarCombo(Form);
  for (const Case& c : cases) {
    combo->Items()->Clear();
    for (const char* s : c.items) combo->Items()->Add(s);
    EXPECT_EQ(combo->FindItem(c.text), c.expected) << c.text;
  }
}

// Were the index to follow each single add, "item0" would match first and its text would replace
// "item5000", as "abc" replaces "ab" in the test above. Matching once at EndUpdate avoids both
// that loss and ten thousand searches.
TEST_F(BarEditItemsTest, ManyItemsAddedInOneUpdateMatchOnce) {
  auto* combo = new TSizedCombo(Form);
  combo->SetText("item5000");
  // Reset because SetText may itself write the index; only the writes caused by the update are to
  // be counted.
  combo->IndexWrites = 0;
  combo->Items()->BeginUpdate();
  for (int i = 0; i < 10000; ++i) combo->Items()->Add("item" + std::to_string(i));
  combo->Items()->EndUpdate();
  EXPECT_EQ(combo->IndexWrites, 1);
  EXPECT_EQ(combo->ItemIndex(), 5000);
  EXPECT_EQ(combo->Text(), "item5000");
}

TEST_F(BarEditItemsTest, DropDownKeys) {
  auto* list = new TdxBarCombo(Form);
  struct Key {
    WORD key;
    TShiftState shift;
    bool expected;
  };
  // The list combo opens on the bare up, down and page keys. A modifier makes the same key an
  // ordinary one, and Return or a letter does not open it.
  for (Key k : {Key{VK_DOWN, {}, true}, Key{VK_UP, {}, true}, Key{VK_PRIOR, {}, true}, Key{VK_NEXT, {}, true},
                Key{VK_DOWN, {ssShift}, false}, Key{VK_UP, {ssAlt}, false}, Key{VK_NEXT, {ssCtrl}, false},
                Key{VK_RETURN, {}, false}, Key{'A', {}, false}})
    EXPECT_EQ(list->IsDropDownKey(k.key, k.shift), k.expected) << k.key;
  int asked = 0;
  list->OnCheckKeyForDropDownWindow = [&](TCustomdxBarCombo*, WORD, TShiftState, bool&) { ++asked; };
  list->IsDropDownKey(VK_DOWN, {});
  EXPECT_EQ(asked, 0) << "the list combo does not ask the event";

  // The custom combo works the other way round: it takes keys by default, apart from Tab, Return
  // and Escape, and then lets the event object.
  auto* app = new TCustomdxBarCombo(Form);
  for (WORD k : {VK_TAB, VK_RETURN, VK_ESCAPE}) EXPECT_FALSE(app->IsDropDownKey(k, {})) << k;
  EXPECT_TRUE(app->IsDropDownKey(VK_F5, {}));
  // Accept arrives already true, so a handler needs to touch it only to refuse. F6, which this
  // handler ignores, is therefore still accepted.
  app->OnCheckKeyForDropDownWindow = [](TCustomdxBarCombo*, WORD Key, TShiftState, bool& Accept) {
    if (Key == VK_F5) Accept = false;
  };
  EXPECT_FALSE(app->IsDropDownKey(VK_F5, {}));
  EXPECT_TRUE(app->IsDropDownKey(VK_F6, {}));
}

TEST_F(BarEditItemsTest, ListSizeFollowsCountHeightsAndWidths) {
  const int savedScroll = GetSystemMetrics(SM_CXVSCROLL);
  // A fixed scroll bar width makes the expected sizes independent of the system. The override
  // outlives the test, so the saved value is written back at the end.
  SetSystemMetricOverride(SM_CXVSCROLL, 17);
  auto* combo = new TSizedCombo(Form);
  combo->SetItemHeight(16);
  TEditTestBar* bar = NewBar(dxBarKindToolbar, {100, 100, 400, 126}, {{combo, 120}});
  // DropDown works on behalf of the current control of an active bar, so one is forced before the
  // first call.
  bar->Forced = ControlOf(combo);
  struct Case {
    int count, widest;
    TSize expected;
  };
  // Borders add 4 to each dimension. Twenty entries show 8 lines, 8 * 16 + 4 = 132, and need the
  // scroll bar, so a widest entry of 202 gives 202 + 17 + 4 = 223. Five entries fit, 5 * 16 + 4 =
  // 84, with no scroll bar, so 202 + 4 = 206. An entry of 72 would need less than the control, and
  // the list keeps the control's 120.
  for (Case c : {Case{20, 72, {120, 132}}, Case{20, 202, {223, 132}}, Case{5, 72, {120, 84}}, Case{5, 202, {206, 84}}}) {
    combo->Items()->Clear();
    for (int i = 0; i < c.count; ++i) combo->Items()->Add("entry " + std::to_string(i));
    // Entry 3 exists in the short list as well as in the long one, so the same index serves each
    // case.
    combo->Widest = 3;
    combo->WidestWidth = c.widest;
    combo->DropDown(100, 124);
    RECT r{};
    GetWindowRect(combo->ListBox()->Handle(), &r);
    EXPECT_EQ(TSize(r.right - r.left, r.bottom - r.top), c.expected) << c.count << " items, widest " << c.widest;
    combo->CloseUp();
    EXPECT_EQ(combo->ListBox()->Parent(), nullptr);
  }
  // The measuring event has the last word on each entry's height.
  combo->OnMeasureItem = [](TdxBarCustomCombo*, int Index, int& Height) { Height = Index == 0 ? 30 : 10; };
  combo->DropDown(100, 124);
  RECT r{};
  GetWindowRect(combo->ListBox()->Handle(), &r);
  EXPECT_EQ(r.bottom - r.top, 4 + 30 + 4 * 10);
  combo->CloseUp();
  combo->OnMeasureItem = nullptr;
  // An explicit width is the whole width.
  combo->SetDropDownWidth(90);
  EXPECT_EQ(combo->DropDownListWidth(), 90);
  SetSystemMetricOverride(SM_CXVSCROLL, savedScroll);
}

TEST_F(BarEditItemsTest, PlacementAgainstTheWorkArea) {
  // An application window of 150 x 132.
  HWND window = CreateWindowEx(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, 150, 132, nullptr, nullptr, nullptr, nullptr);
  auto* combo = new TCustomdxBarCombo(Form);
  // The window comes from the handler and stays the test's own: the combo moves, shows and hides
  // it, and the test destroys it at the end.
  combo->OnGetDropDownWindow = [&](TObject*, HWND& W) { W = window; };
  std::vector<String> log;
  combo->OnDropDown = [&](TObject*) { log.push_back("drop"); };
  struct Case {
    int kind;
    bool vertical;
    TRect item;  // in the bar's client coordinates, the bar at the screen's origin
    TPoint at;
    TPoint expected;
  };
  // On a work area of 1024 x 768 the six results are: 800 - 150 = 650 left of the item; 768 - 132
  // = 636 for the bottom edge; 650 again for the vertical bar; 678 - 132 = 546 above the item,
  // since only 68 pixels remain below it; 1024 - 150 = 874 for the right edge; and -50 raised to
  // 0.
  const Case cases[] = {
      // From a menu near the right edge: more room left of the item, so it opens there.
      {dxBarKindMenu, false, {800, 300, 1000, 320}, {1000, 300}, {650, 300}},
      // From a menu with room to the right; the bottom edge pulls it up.
      {dxBarKindMenu, false, {100, 700, 300, 720}, {300, 700}, {300, 636}},
      // On a vertical toolbar, as in a menu.
      {dxBarKindToolbar, true, {800, 300, 1000, 320}, {1000, 300}, {650, 300}},
      // On a toolbar near the bottom: more room above, so it opens above the item.
      {dxBarKindToolbar, false, {100, 678, 220, 700}, {100, 700}, {100, 546}},
      // On a toolbar near the right edge: pulled left to fit.
      {dxBarKindToolbar, false, {950, 100, 1020, 122}, {950, 122}, {874, 122}},
      // Left of the work area: clamped to its left.
      {dxBarKindToolbar, false, {0, 100, 60, 122}, {-50, 122}, {0, 122}},
  };
  for (const Case& c : cases) {
    // Each case needs a bar of its own because its kind is given at construction. The bar sits at
    // the screen's origin, so client and screen coordinates agree.
    TEditTestBar* bar = NewBar(c.kind, {0, 0, 1024, 768}, {{combo, 10}});
    bar->Vertical = c.vertical;
    // Overrides the rectangle NewBar has just assigned, so it must come after that call.
    combo->Links(0)->SetItemRect(c.item);
    bar->Forced = ControlOf(combo);
    log.clear();
    combo->DropDown(c.at.X, c.at.Y);
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(TPoint(r.left, r.top), c.expected) << c.item.Left << "," << c.item.Top;
    EXPECT_EQ(TSize(r.right - r.left, r.bottom - r.top), TSize(150, 132)) << "moved, not sized";
    EXPECT_TRUE(IsWindowVisible(window));
    // The window was created without the topmost style, so finding it here shows that dropping
    // down raised it above the bars.
    EXPECT_NE(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(log, (std::vector<String>{"drop"}));
    combo->OnCloseUp = [&](TObject*) { log.push_back("closeup"); };
    combo->CloseUp();
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(log.back(), "closeup");
    // The links are removed so that Links(0) names the next bar's link in the next round, and the
    // bar leaves Bars because it is freed right here.
    combo->DeleteAllLinks();
    Bars.pop_back();
    TObject::Free(bar);
  }
  DestroyWindow(window);
}

TEST_F(BarEditItemsTest, AHandlerThatClosesTheBarsStopsTheDropDown) {
  auto* combo = new TdxBarCombo(Form);
  combo->Items()->Add("a");
  TEditTestBar* bar = NewBar(dxBarKindToolbar, {100, 100, 400, 126}, {{combo, 120}});
  bar->Forced = ControlOf(combo);
  // Clearing Forced makes the bar report itself inactive in the middle of DropDown, as if the
  // handler had closed the bars. DropDown has to look at the state again after the event before it
  // shows anything.
  combo->OnDropDown = [&](TObject*) { bar->Forced = nullptr; };
  combo->ListBox();
  combo->DropDown(100, 124);
  // HandleAllocated is asked first because Handle() would create the window just to find out that
  // it is hidden.
  EXPECT_FALSE(combo->ListBox()->HandleAllocated() && IsWindowVisible(combo->ListBox()->Handle()));
  EXPECT_EQ(GetCapture(), nullptr) << "nothing shown, nothing captured";
  // Closing up has to cope with a list that was never shown.
  combo->CloseUp();
}

TEST_F(BarEditItemsTest, SelectionFollowsTheWindowText) {
  auto* combo = new TdxBarCombo(Form);
  for (const char* s : {"alpha", "beta", "betamax", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota"})
    combo->Items()->Add(s);
  combo->SetDropDownCount(3);
  TEditTestBar* bar = NewBar(dxBarKindToolbar, {100, 100, 400, 126}, {{combo, 120}});
  TRecordingComboControl* control = ControlOf(combo);
  // "BETA" shares four letters with both "beta" and "betamax"; the first wins, so index 1 is
  // expected. The list's own selection asks for more than a shared start: the whole entry must
  // equal the text.
  StartEditing(bar, control, "BETA");
  control->LocalLoads = 0;
  control->SetDroppedDown(true);
  EXPECT_EQ(control->LocalItemIndex(), 1);
  EXPECT_EQ(combo->ListBox()->ItemIndex(), 1) << "an entry equal but for case is selected";

  SetWindowText(control->InnerWindowHandle(), "bet");
  combo->FireCurChange();
  EXPECT_EQ(control->LocalItemIndex(), 1) << "found again by its start";
  EXPECT_EQ(combo->ListBox()->ItemIndex(), -1) << "no entry equals the text";

  // "iot" leads to entry 9. With ten entries and three visible lines the last possible top line is
  // 10 - 3 = 7, so the entry shows on the bottom line and cannot be scrolled to the top.
  SetWindowText(control->InnerWindowHandle(), "iot");
  combo->FireCurChange();
  EXPECT_EQ(control->LocalItemIndex(), 9);
  EXPECT_EQ(combo->ListBox()->TopIndex(), 7) << "scrolled as far towards the entry as the list goes";
  EXPECT_EQ(control->LocalLoads, 0) << "the typed text stays";
  EXPECT_EQ(control->WindowText(), "iot");

  // A control whose entry still names the text keeps it even where the matching finds another.
  control->StoreLocalItemIndex(2);
  SetWindowText(control->InnerWindowHandle(), "betamax");
  combo->FireCurChange();
  EXPECT_EQ(control->LocalItemIndex(), 2);
  // The current index of the editing control is what its interior shows; Text for the others.
  EXPECT_EQ(combo->CurrentText(), "betamax");
  control->Deactivate(false);
  EXPECT_FALSE(control->IsDroppedDown());
}

TEST_F(BarEditItemsTest, APressDraggedIntoTheListChoosesAnEntry) {
  auto* combo = new TdxBarCombo(Form);
  for (const char* s : {"COM1", "COM2", "COM3", "COM4"}) combo->Items()->Add(s);
  combo->SetItemHeight(16);
  TEditTestBar* bar = NewBar(dxBarKindToolbar, {100, 100, 400, 126}, {{combo, 120}});
  TRecordingComboControl* control = ControlOf(combo);
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  // A press on the combo's button drops the list while the button is down.
  const TRect part = control->PartRects(3);
  // PartRects answers in the bar's client coordinates; adding the bar's corner at (100, 100) gives
  // the screen point that injected mouse input needs.
  const TPoint button{100 + (part.Left + part.Right) / 2, 100 + (part.Top + part.Bottom) / 2};
  // As a toolbar window does, the press activates the bar with the control first.
  bar->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { bar->ActivateWithControl(ControlOf(combo)); };
  // Released where it was pressed: the list stays open, nothing is chosen, the capture ends; a
  // click on an entry then chooses it and closes the bars.
  Headless().InjectMouseMove(button.X, button.Y);
  Headless().InjectMouseButton(1, true);
  // Injected input only lands in the queue. It has no effect until the messages are pumped, so
  // each group of injections is followed by this before anything is checked.
  Application->ProcessMessages();
  HWND list = combo->ListBox()->Handle();
  ASSERT_TRUE(IsWindowVisible(list));
  EXPECT_EQ(GetCapture(), list);
  Headless().InjectMouseButton(1, false);
  Application->ProcessMessages();
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(combo->ListBox()->Pressed());
  EXPECT_EQ(combo->ItemIndex(), -1);
  // The list's corner is (102, 124). Below the 2-pixel border the second line covers y 142 to 158,
  // and 124 + 2 + 16 + 8 = 150 is its middle.
  Headless().InjectMouseMove(102 + 20, 124 + 2 + 16 + 8);
  Headless().InjectMouseButton(1, true);
  Headless().InjectMouseButton(1, false);
  Application->ProcessMessages();
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Text(), "COM2");
  EXPECT_EQ(ActiveBarWindow, nullptr);
  EXPECT_EQ(combo->ListBox()->Parent(), nullptr);
  // Choosing COM2 above has counted already; the drag below must add exactly one change.
  changes = 0;

  // Pressed, dragged into the list and released over an entry.
  Headless().InjectMouseMove(button.X, button.Y);
  Headless().InjectMouseButton(1, true);
  Application->ProcessMessages();
  // Asked for again because closing took the list off its parent, so the handle from the first
  // round may no longer be valid.
  list = combo->ListBox()->Handle();
  ASSERT_TRUE(IsWindowVisible(list));
  EXPECT_EQ(GetCapture(), list) << "the list holds the press";
  EXPECT_TRUE(combo->ListBox()->Pressed());
  RECT r{};
  GetWindowRect(list, &r);
  EXPECT_EQ(TPoint(r.left, r.top), TPoint(102, 124)) << "below the item";
  // Drag to the third entry and release there.
  Headless().InjectMouseMove(r.left + 20, r.top + 2 + 16 * 2 + 8);
  Application->ProcessMessages();
  EXPECT_FALSE(combo->ListBox()->Pressed()) << "the list took over the press";
  EXPECT_EQ(combo->ListBox()->ItemIndex(), 2);
  Headless().InjectMouseButton(1, false);
  Application->ProcessMessages();
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), "COM3");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(ActiveBarWindow, nullptr) << "the bars closed up";
  EXPECT_EQ(combo->ListBox()->Parent(), nullptr) << "closed with them";
  EXPECT_EQ(GetCapture(), nullptr);

  // Dropped without the button down: nothing is captured.
  control = ControlOf(combo);
  // Forced, not clicked: the list opens with no mouse button held, so there is no press for it to
  // take over.
  bar->Forced = control;
  control->SetDroppedDown(true);
  EXPECT_NE(GetCapture(), combo->ListBox()->Handle());
  EXPECT_FALSE(combo->ListBox()->Pressed());
  // The bar was never really activated, so there is no activation to end; the forced state is
  // dropped and the control deactivated by hand.
  bar->Forced = nullptr;
  control->Deactivate(false);
}

// Every focus change the window system announces while it lives, whichever window hears it.
struct FocusMessages {
  // Static because the hook procedure is a plain function with no pointer to an object. Only one
  // instance may live at a time: a second one would clear the records and overwrite the handle the
  // first needs to unhook.
  static inline HHOOK hook = nullptr;
  static inline std::vector<std::pair<HWND, UINT>> seen;
  FocusMessages() {
    seen.clear();
    // Limited to the current thread, so it sees messages sent to this thread's windows, whichever
    // of them they go to.
    hook = SetWindowsHookEx(WH_CALLWNDPROC, &Proc, nullptr, GetCurrentThreadId());
  }
  ~FocusMessages() { UnhookWindowsHookEx(hook); }
  FocusMessages(const FocusMessages&) = delete;
  FocusMessages& operator=(const FocusMessages&) = delete;
  static LRESULT Proc(int Code, WPARAM wParam, LPARAM lParam) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (m->message == WM_SETFOCUS || m->message == WM_KILLFOCUS) seen.emplace_back(m->hwnd, m->message);
    // The call is passed on in each case, so the record only watches and other hooks still get
    // their turn.
    return CallNextHookEx(hook, Code, wParam, lParam);
  }
};

TEST_F(BarEditItemsTest, TheListNeverTakesTheFocusFromTheEditor) {
  auto* combo = new TdxBarCombo(Form);
  for (const char* s : {"COM1", "COM2", "COM3", "COM4"}) combo->Items()->Add(s);
  combo->SetItemHeight(16);
  TEditTestBar* bar = NewBar(dxBarKindToolbar, {100, 100, 400, 126}, {{combo, 120}});
  TRecordingComboControl* control = ControlOf(combo);
  const TRect part = control->PartRects(3);
  const TPoint button{100 + (part.Left + part.Right) / 2, 100 + (part.Top + part.Bottom) / 2};
  // The list opens at (102, 124); its lines are 16 pixels high below a 2-pixel border.
  const auto line = [](int Index) { return TPoint{102 + 20, 124 + 2 + 16 * Index + 8}; };
  // The move comes before the button. With the button already down, the call therefore acts as a
  // drag to the new point, which is how the second path enters the list.
  const auto press = [&](TPoint At, bool Down) {
    Headless().InjectMouseMove(At.X, At.Y);
    Headless().InjectMouseButton(1, Down);
    Application->ProcessMessages();
  };
  const auto key = [&](unsigned Vk) {
    Headless().InjectKey(Vk, true);
    Headless().InjectKey(Vk, false);
    Application->ProcessMessages();
  };
  struct Step {
    const char* what;
    std::function<void()> run;
    // The -1 after the opening press follows from the empty text in the editor, which matches no
    // entry.
    int itemIndex;  // the list's selection afterwards
  };
  // Opened by a press released on the button, then keys and a click; and opened by a press
  // dragged into the list, where the list's own tracking takes the press over.
  const std::vector<std::vector<Step>> paths{
      {{"the opening press", [&] { press(button, true); }, -1},
       {"its release on the button", [&] { press(button, false); }, -1},
       {"a key", [&] { key(VK_DOWN); }, 1},
       {"a press on a line", [&] { press(line(2), true); }, 2},
       {"its release", [&] { press(line(2), false); }, 2}},
      {{"the opening press", [&] { press(button, true); }, -1},
       {"dragging it into the list", [&] { press(line(3), true); }, 3},
       {"its release there", [&] { press(line(3), false); }, 3}},
  };
  for (const std::vector<Step>& path : paths) {
    // Has to precede FocusMessages below: giving the editor the focus is itself a focus change and
    // would be recorded.
    StartEditing(bar, control, "");
    const HWND editor = control->InnerWindowHandle();
    ASSERT_EQ(GetFocus(), editor);
    std::vector<TOwnerDrawState> drawn;
    combo->OnDrawItem = [&](TdxBarCustomCombo* Sender, int, const TRect& R, TOwnerDrawState State) {
      // With a handler set the row's painting is up to the handler, so it fills the background
      // before noting the state.
      Sender->ItemCanvas()->FillRect(R);
      drawn.push_back(State);
    };
    {
      // The inner block ends the hook before the control is deactivated, since that may rightly
      // move the focus.
      FocusMessages focus;
      for (const Step& step : path) {
        step.run();
        SCOPED_TRACE(step.what);
        EXPECT_TRUE(IsWindowVisible(combo->ListBox()->Handle()));
        EXPECT_EQ(combo->ListBox()->ItemIndex(), step.itemIndex);
        EXPECT_EQ(GetFocus(), editor) << "the editor keeps the focus";
        EXPECT_TRUE(focus.seen.empty()) << "no window heard of a focus change";
      }
    }
    // Drawn as focused all the same: the line with the caret shows the focus.
    drawn.clear();
    // RDW_UPDATENOW paints before the call returns, so the states can be checked without pumping
    // messages. The clear just before drops those gathered along the path.
    RedrawWindow(combo->ListBox()->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](TOwnerDrawState S) { return S.Contains(odFocused); }));
    // The handler refers to the vector of this round and must be gone before the round ends.
    combo->OnDrawItem = nullptr;
    bar->Forced = nullptr;
    control->Deactivate(false);
  }
}

TEST_F(BarEditItemsTest, TheListGoesWithABarFreedWhileItIsOpen) {
  auto* combo = new TdxBarCombo(Form);
  combo->Items()->Add("a");
  TEditTestBar* bar = NewBar(dxBarKindToolbar, {100, 100, 400, 126}, {{combo, 120}});
  bar->Forced = ControlOf(combo);
  combo->DropDown(100, 124);
  // The open list is a child of the bar, so freeing the bar frees the list too. The combo must
  // notice this and not keep a dangling pointer.
  ASSERT_EQ(combo->ListBox()->Parent(), bar);
  Bars.pop_back();
  TObject::Free(bar);
  // A new list stands in; dropping down and closing up work on.
  EXPECT_EQ(combo->ListBox()->Parent(), nullptr);
  combo->CloseUp();
  // The entries belong to the combo and not to the list window, so they outlast it.
  EXPECT_EQ(combo->Items()->Count(), 1);
}

// The edit is shown on three bars, and its links are numbered as the bars are made: 0 in the menu,
// 1 on the hidden toolbar, 2 on the shown one.
TEST_F(BarEditItemsTest, FocusEditorEntersTheFirstToolbarEditor) {
  auto* edit = new TdxBarEdit(Form);
  TEditTestBar* menu = NewBar(dxBarKindMenu, {100, 300, 300, 330}, {{edit, 120}});
  edit->FocusEditor(false);
  EXPECT_EQ(ControlOf(edit)->Invocations, 0) << "a menu's editor is not entered";
  TEditTestBar* hidden = NewBar(dxBarKindToolbar, {100, 100, 400, 126}, {{edit, 120}});
  TEditTestBar* shown = NewBar(dxBarKindToolbar, {100, 200, 400, 226}, {{edit, 120}});
  hidden->SetVisible(false);
  ShowWindow(hidden->Handle(), SW_HIDE);
  auto* hiddenControl = static_cast<TRecordingEditControl*>(edit->Links(1)->Control());
  auto* shownControl = static_cast<TRecordingEditControl*>(edit->Links(2)->Control());
  // With true, links on hidden bars are skipped too, so the search passes links 0 and 1 and enters
  // 2.
  edit->FocusEditor(true);
  EXPECT_EQ(hiddenControl->Invocations, 0);
  EXPECT_EQ(shownControl->Invocations, 1);
  EXPECT_EQ(ActiveBarWindow, shown);
  EXPECT_EQ(shown->SelectedControl(), shownControl);
  // This activation is real and not forced, so it has to be ended; otherwise ActiveBarWindow would
  // stay set and the check in TearDown would fail.
  shown->DeactivateAndDeselect();
  edit->FocusEditor(false);
  EXPECT_EQ(hiddenControl->Invocations, 1) << "without VisibleOnly the first toolbar link";
  hidden->DeactivateAndDeselect();
  (void)menu;
}

TEST_F(BarEditItemsTest, TheInteriorShowsTheEditedTextOnlyForTheEditingLink) {
  auto* edit = new TdxBarEdit(Form);
  auto* combo = new TdxBarCombo(Form);
  for (const char* e : {"COM1", "COM2", "COM3"}) combo->Items()->Add(e);
  TEditTestBar* bar = NewBar(dxBarKindToolbar, {100, 100, 400, 126}, {{edit, 120}, {combo, 120}});
  // The interior an item draws for its control, as pixels.
  auto interior = [](TdxBarEdit* Item) {
    // Each drawing starts from the same white 100 x 20 bitmap, so two results differ only if what
    // the item drew differs. This lets the test compare displayed texts without knowing the font.
    TBitmap bitmap;
    bitmap.SetSize(100, 20);
    bitmap.Canvas()->Brush()->SetColor(clWhite);
    bitmap.Canvas()->FillRect(RECT{0, 0, 100, 20});
    Item->DrawInterior(Item->Links(0)->Control(), bitmap.Canvas(), Item->Links(0), {0, 0, 100, 20});
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 100; ++x) pixels.push_back(GetPixel(bitmap.Canvas()->Handle(), x, y));
    return pixels;
  };
  edit->SetText("XYZ");
  // The picture of "XYZ" serves as the reference for the text that is later typed into the window
  // while the item itself holds "abc".
  const auto typed = interior(edit);
  edit->SetText("abc");
  EXPECT_NE(interior(edit), typed);
  // Focused, but the bar is not active with this control yet. Focus alone must not count as
  // editing; only forcing the control below makes the link the editing one.
  ControlOf(edit)->SetFocused(true);
  SetWindowText(ControlOf(edit)->InnerWindowHandle(), "XYZ");
  EXPECT_NE(interior(edit), typed) << "a link that does not edit shows the item's text";
  bar->Forced = ControlOf(edit);
  EXPECT_EQ(edit->EditingLink(), edit->Links(0));
  EXPECT_EQ(interior(edit), typed) << "the editing link shows what is typed";

  combo->SetItemIndex(2);
  const auto third = interior(combo);
  combo->SetItemIndex(0);
  ControlOf(edit)->SetFocused(false);
  ControlOf(combo)->SetFocused(true);
  // Sets the control's index alone, while the item stays at entry 0. The two pictures below thus
  // tell which of the two indexes the drawing used.
  ControlOf(combo)->StoreLocalItemIndex(2);
  EXPECT_NE(interior(combo), third);
  bar->Forced = ControlOf(combo);
  EXPECT_EQ(interior(combo), third) << "the editing control's entry";
  bar->Forced = nullptr;
  ControlOf(combo)->SetFocused(false);

  // On a toolbar an edit is reached only when it shows its caption; in a menu always.
  EXPECT_FALSE(edit->IsReachable(edit->Links(0)));
  edit->SetShowCaption(true);
  EXPECT_TRUE(edit->IsReachable(edit->Links(0)));
  TEditTestBar* menu = NewBar(dxBarKindMenu, {100, 300, 300, 330}, {{combo, 120}});
  EXPECT_TRUE(combo->IsReachable(combo->Links(1)));
  combo->SetEnabled(false);
  EXPECT_FALSE(combo->IsReachable(combo->Links(1)));
  (void)menu;
}

TEST_F(BarEditItemsTest, AKeyInTheListSelectsAndTellsTheControl) {
  auto* combo = new TdxBarCombo(Form);
  for (const char* e : {"COM1", "COM2", "COM3"}) combo->Items()->Add(e);
  TEditTestBar* bar = NewBar(dxBarKindToolbar, {100, 100, 400, 126}, {{combo, 120}});
  TRecordingComboControl* control = ControlOf(combo);
  bar->Forced = control;
  control->SetDroppedDown(true);
  TdxBarDropDownListBox* list = combo->ListBox();
  ASSERT_EQ(list->ItemIndex(), -1);
  // Sent straight to the list's window, so the key does not pass through the queue or the focused
  // editor.
  SendMessage(list->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_GE(list->ItemIndex(), 0) << "a key in a list without a selection starts from the top line";
  EXPECT_EQ(control->LocalItemIndex(), list->ItemIndex()) << "the chosen line reaches the combo control";
  EXPECT_EQ(control->WindowText(), combo->Items()->Strings(list->ItemIndex()));
  EXPECT_EQ(control->LocalLoads, 1);
  // A result of 1 says the erase is dealt with, so the system does not paint a background under
  // rows that paint themselves.
  EXPECT_EQ(SendMessage(list->Handle(), WM_ERASEBKGND, 0, 0), 1);
  // Rows drawn by the handler when there is one, each row once per paint.
  std::vector<int> drawn;
  combo->OnDrawItem = [&](TdxBarCustomCombo* Sender, int Index, const TRect& R, TOwnerDrawState) {
    Sender->ItemCanvas()->FillRect(R);
    drawn.push_back(Index);
  };
  RedrawWindow(list->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2}));
  combo->OnDrawItem = nullptr;
  RECT window{}, client{};
  GetWindowRect(list->Handle(), &window);
  GetClientRect(list->Handle(), &client);
  const int border = M->Painter()->DropDownListBorderSize();
  // A client rectangle starts at 0, so its right edge is its width: the window's width less one
  // border on each side.
  EXPECT_EQ(client.right, window.right - window.left - 2 * border) << "the painter's border around the rows";
  bar->Forced = nullptr;
  control->Deactivate(false);
}

TEST_F(BarEditItemsTest, FormDescriptionsKeepTheValuesAndReadingIsSilent) {
  // Components are written under their names and looked up by them after reading, so each one
  // taking part gets a name first.
  M->SetName("dxBarManager1");
  Form->SetName("EditForm");
  auto* edit = new TdxBarEdit(Form);
  edit->SetName("eAddress");
  edit->SetText("10.0.0.1");
  edit->SetMaxLength(15);
  edit->SetReadOnly(true);
  auto* combo = new TdxBarCombo(Form);
  combo->SetName("cPort");
  for (const char* e : {"COM1", "COM2", "COM3"}) combo->Items()->Add(e);
  combo->SetItemIndex(2);
  combo->SetDropDownCount(5);
  combo->SetShowEditor(false);
  combo->SetWidth(80);

  TMemoryStream binary;
  binary.WriteDescendent(Form, nullptr);
  binary.SetPosition(0);
  TStringStream text;
  ObjectBinaryToText(&binary, &text);
  const String s = text.DataString();
  // Cuts one object out of the text, from its header to the "end" indented by two spaces, which
  // closes an object lying directly in the form. An unknown name gives an empty string.
  auto section = [&s](const String& name) {
    auto start = s.find("object " + name);
    return start == String::npos ? String() : s.substr(start, s.find("\n  end", start) - start);
  };
  EXPECT_EQ(s.find("object eAddress"), s.rfind("object eAddress")) << "an item outside every category is written once\n" << s;
  for (const char* expected : {"Width = 100", "MaxLength = 15", "ReadOnly = True", "Text = '10.0.0.1'"})
    EXPECT_NE(section("eAddress").find(expected), String::npos) << expected << "\n" << s;
  // These properties hold their defaults and so must not be written. An empty section would pass
  // here as well, but the checks above have already shown that it was found.
  for (const char* absent : {"ImageIndex", "ShowCaption", "ShowEditor"})
    EXPECT_EQ(section("eAddress").find(absent), String::npos) << absent << "\n" << s;
  for (const char* expected : {"Width = 80", "ItemIndex = 2", "DropDownCount = 5", "ShowEditor = False"})
    EXPECT_NE(section("cPort").find(expected), String::npos) << expected << "\n" << s;

  // The originals go before the form is read again, so FindComponent can only return components
  // that the reader created. M is set to null because the object behind it is gone.
  delete edit;
  delete combo;
  delete M;
  M = nullptr;
  // The reader creates components from the class names in the stream, so those classes have to be
  // registered before it starts.
  RegisterClassesOf<TdxBarManager>();
  // The conversion to text has read the stream to its end, so it is rewound for the second
  // reading.
  binary.SetPosition(0);
  binary.ReadComponent(Form);
  auto* edit2 = dynamic_cast<TdxBarEdit*>(Form->FindComponent("eAddress"));
  auto* combo2 = dynamic_cast<TdxBarCombo*>(Form->FindComponent("cPort"));
  ASSERT_NE(edit2, nullptr);
  ASSERT_NE(combo2, nullptr);
  EXPECT_EQ(edit2->Text(), "10.0.0.1");
  EXPECT_EQ(edit2->MaxLength(), 15);
  EXPECT_TRUE(edit2->ReadOnly());
  EXPECT_EQ(combo2->Items()->Count(), 3);
  EXPECT_EQ(combo2->ItemIndex(), 2);
  EXPECT_EQ(combo2->Text(), "COM3");
  EXPECT_FALSE(combo2->ShowEditor());
  EXPECT_EQ(combo2->Width(), 80);
  EXPECT_EQ(combo2->DropDownCount(), 5);

  // Read into an item that lives: no OnChange while it loads, and its glyph goes the first time only.
  auto* reread = new TdxBarEdit(Form);
  reread->SetName("eRead");
  reread->SetText("stored");
  TMemoryStream one;
  one.WriteComponent(reread);
  reread->SetText("typed");
  int changes = 0;
  // Set after the text was typed, so only an event fired by the reading itself could raise the
  // count.
  reread->OnChange = [&](TObject*) { ++changes; };
  TBitmap glyph;
  glyph.SetSize(16, 16);
  reread->SetGlyph(&glyph);
  one.SetPosition(0);
  one.ReadComponent(reread);
  EXPECT_EQ(reread->Text(), "stored");
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(reread->Glyph()->Empty());
  // The stream was written while the item had no glyph, so it holds none. The first reading
  // cleared the glyph nevertheless; after this second one the glyph must survive.
  reread->SetGlyph(&glyph);
  one.SetPosition(0);
  one.ReadComponent(reread);
  EXPECT_FALSE(reread->Glyph()->Empty()) << "cleared once per item";
}

TEST_F(BarEditItemsTest, ScreenshotsOfAToolbarWithAnEditAndAnOpenCombo) {
  auto* edit = new TdxBarEdit(Form);
  edit->SetText("192.168.0.10");
  auto* combo = new TdxBarCombo(Form);
  for (const char* s : {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9", "COM10"})
    combo->Items()->Add(s);
  combo->SetItemIndex(2);
  combo->SetItemHeight(16);
  const std::pair<TdxBarManagerStyle, const char*> styles[] = {
      {bmsStandard, "standard"}, {bmsEnhanced, "enhanced"}, {bmsFlat, "flat"}, {bmsXP, "xp"}, {bmsOffice11, "office11"}};
  for (auto [style, name] : styles) {
    // The style is set before the bar is built, so the bar and its list are created and measured
    // under the painter being pictured.
    M->SetStyle(style);
    TEditTestBar* bar = NewBar(dxBarKindToolbar, {40, 40, 320, 66}, {{edit, 130}, {combo, 120}});
    TRecordingComboControl* control = ControlOf(combo);
    bar->Forced = control;
    control->SetDroppedDown(true);
    HWND list = combo->ListBox()->Handle();
    ASSERT_TRUE(IsWindowVisible(list)) << name;
    // RDW_FRAME includes the border outside the client area, which an ordinary invalidation would
    // leave unpainted in the picture.
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    bar->Invalidate();
    bar->Update();
    Application->ProcessMessages();
    EXPECT_EQ(combo->ListBox()->ItemIndex(), 2) << "the combo's entry is selected in the list";
    // The list sits under the combo, as wide as its control.
    RECT r{};
    GetWindowRect(list, &r);
    // The edit spans x 2 to 132 in the bar, and the gap of 4 puts the combo at 136, so with the
    // bar at 40 the list starts at 176.
    EXPECT_EQ(r.left, 40 + 136);
    EXPECT_EQ(r.right - r.left, 120);
    // The selected row is drawn in the highlight colour.
    HDC dc = GetDC(list);
    // Client coordinates, so the border does not count: row 2 covers y 32 to 48, and 40 is its
    // middle. The point lies near the row's left edge.
    EXPECT_EQ(GetPixel(dc, 4, 16 * 2 + 8), GetSysColor(COLOR_HIGHLIGHT)) << name;
    ReleaseDC(list, dc);
    EXPECT_TRUE(Headless().SaveScreenshot(testsupport::ArtifactPath(String("bar_edit_items_") + name + ".png")));
    control->Deactivate(false);
    // Both items lose their links so that ControlOf finds the next bar's control at link 0 in the
    // next round.
    edit->DeleteAllLinks();
    combo->DeleteAllLinks();
    Bars.pop_back();
    TObject::Free(bar);
  }
}

}  // namespace

