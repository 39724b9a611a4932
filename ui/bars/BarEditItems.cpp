/*
 * Implements the bar items that show an edit box or a combo, from the shared text and events up to
 * a combo that drops down a list of its own strings. Writes of the text end in WriteText, which
 * stores, repaints and reports; the list combo first brings its entry index in line. Dropping down
 * runs in a fixed order: OnDropDown, finding the window, preparing it, placing it, showing it,
 * then DropDownShown. The active link decides which control, bar and painter are used, so it is
 * looked up when needed and not kept. Event handlers may free the item, and several methods
 * therefore hold a TcxObjectLinkScope across the call and test it before touching members again.
 */
#include "ui/bars/BarEditItems.h"

#include <algorithm>

#include "platform/classes/Utf8.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarDropDownListBox.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarPainter.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/graphics/Canvas.h"
#include "ui/foundation/text/Accelerators.h"

using namespace win;

namespace {

// The control showing the link when it is one with an inner window.
TdxBarWinControl* WinControlOf(const TdxBarItemLink* ALink) {
  // A dynamic_cast of a null pointer gives null, so a link without a control and one with another
  // kind of control both come back as nullptr, the same as no link.
  return ALink ? dynamic_cast<TdxBarWinControl*>(ALink->Control()) : nullptr;
}

TdxBarComboControl* ComboControlOf(const TdxBarItemLink* ALink) {
  return ALink ? dynamic_cast<TdxBarComboControl*>(ALink->Control()) : nullptr;
}

// A character compared ignoring case: ASCII directly, the rest through the locale's upper case.
char32_t UpperOf(char32_t c) {
  // The lower and upper case letters of ASCII lie 32 apart: 'a' is 97 and becomes 65, 'A'. Other
  // ASCII characters come back unchanged.
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
  return Utf8ToUpper(c);
}

// Sets a field for the length of a call, also when the call fails.
template <class T>
class TFieldScope {
 public:
  // The old value is copied in the initializer list, before the body overwrites the field. Scopes
  // on the same field can nest, each putting back what it found.
  TFieldScope(T& AField, T AValue) : FField(AField), FSaved(AField) { FField = AValue; }
  ~TFieldScope() { FField = FSaved; }
  // A copy would restore the field a second time, at the end of its own life.
  TFieldScope(const TFieldScope&) = delete;
  TFieldScope& operator=(const TFieldScope&) = delete;

 private:
  T& FField;
  T FSaved;
};

}  // namespace

// ---- TdxBarWindowItem -----------------------------------------------------------------------------

void TdxBarWindowItem::DeclareProperties(TPropTable& t) {
  t.Add("OnChange", &TdxBarWindowItem::OnChange);
  t.Add("OnCurChange", &TdxBarWindowItem::OnCurChange);
  t.Add("OnEnter", &TdxBarWindowItem::OnEnter);
  t.Add("OnExit", &TdxBarWindowItem::OnExit);
  t.Add("OnKeyDown", &TdxBarWindowItem::OnKeyDown);
  t.Add("OnKeyUp", &TdxBarWindowItem::OnKeyUp);
  t.Add("OnKeyPress", &TdxBarWindowItem::OnKeyPress);
}

// A turned toolbar gets a plain button control, so WinControlOf finds no window control for such a
// link.
TClass TdxBarWindowItem::ControlClass(bool ARotated) {
  return ARotated ? TdxBarButtonControl::StaticClass() : TdxBarItem::ControlClass(false);
}

void TdxBarWindowItem::SetText(const String& Value) { WriteText(Value); }

void TdxBarWindowItem::WriteText(const String& Value) {
  // Writing the same text again is silent. This also ends the recursion when an OnChange handler
  // sets the text it has just been told about.
  if (Value == FText) return;
  FText = Value;
  RefreshControls();
  // The handler may free this item; the second repaint, which shows what the handler changed, runs
  // only if the item is still there.
  TcxObjectLinkScope alive(this);
  FireChange();
  if (alive.Alive()) RefreshControls();
}

TdxBarItemLink* TdxBarWindowItem::EditingLink() const {
  TdxBarItemLink* link = ActiveLink();
  TdxBarWinControl* control = WinControlOf(link);
  return control && control->Focused() ? link : nullptr;
}

// While a window control shows the active link, its window text wins even if not yet committed, so
// the result can differ from Text.
String TdxBarWindowItem::CurrentText() const {
  if (TdxBarWinControl* control = WinControlOf(ActiveLink())) return control->WindowText();
  return FText;
}

void TdxBarWindowItem::FocusEditor(bool AVisibleOnly) {
  for (int i = 0; i < LinkCount(); ++i) {
    TdxBarWinControl* control = WinControlOf(Links(i));
    TCustomdxBarControl* bar = control ? control->Parent() : nullptr;
    // Skips links with no window control, controls with no bar, and menus.
    if (!bar || bar->BarKind() != dxBarKindToolbar) continue;
    if (AVisibleOnly && !(bar->HandleAllocated() && IsWindowVisible(bar->Handle()))) continue;
    TcxObjectLinkScope barAlive(bar);
    bar->ActivateWithControl(control);
    // Entered as by a click, as long as the activation left the control where it was.
    if (barAlive.Alive() && bar->OwnsItemControl(control)) control->Invoke(false);
    // The first toolbar link that qualifies ends the search, even if the activation destroyed its
    // bar or moved its control.
    return;
  }
}

void TdxBarWindowItem::FireChange() {
  // Values read while the item loads are not changes by the user or the program, so OnChange stays
  // quiet then. The other events have no such test.
  if (OnChange && !IsLoadingNow()) OnChange(this);
}

void TdxBarWindowItem::FireCurChange() {
  if (OnCurChange) OnCurChange(this);
}

void TdxBarWindowItem::FireEnter() {
  if (OnEnter) OnEnter(this);
}

void TdxBarWindowItem::FireExit() {
  if (OnExit) OnExit(this);
}

void TdxBarWindowItem::FireKeyDown(WORD& Key, TShiftState Shift) {
  // Key goes by reference through to the handler, so the caller sees any change the handler makes
  // to it.
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TdxBarWindowItem::FireKeyPress(TChar& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TdxBarWindowItem::FireKeyUp(WORD& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

// ---- TdxCustomBarEdit -----------------------------------------------------------------------------

TdxCustomBarEdit::TdxCustomBarEdit(TComponent* AOwner) : TdxBarWindowItem(AOwner) {
  // StyleEdit reads and writes slot 1, so two slots, 0 and 1, are set up here before anyone can
  // ask for it.
  SetStyleCount(StyleCount());
  SetWidthDefault(100);
}

void TdxCustomBarEdit::DeclareProperties(TPropTable& t) {
  t.Add("Glyph", &TdxBarItem::Glyph, &TdxBarItem::SetGlyph);
  t.Add("ImageIndex", &TdxBarItem::ImageIndex, &TdxBarItem::SetImageIndex)
      .SetDefault(-1)
      .Stored(&TdxBarItem::IsImageIndexStored);
  t.Add("ShowCaption", &TdxBarItem::ShowCaption, &TdxBarItem::SetShowCaption).SetDefault(false);
  t.Add("Width", &TdxBarItem::Width, &TdxBarItem::SetWidth);
  t.Add("OnClick", &TdxBarItem::OnClick, &TdxBarItem::SetOnClick);
}

void TdxCustomBarEdit::SetWidth(int Value) {
  if (Value <= 0 || Value == TdxBarItem::Width()) return;
  SetWidthDefault(Value);
  // During loading the width is only stored; WidthChanged is left out until the item is no longer
  // loading.
  if (!IsLoadingNow()) WidthChanged();
}

// A disabled item is never reachable. On a toolbar an enabled one counts only when it shows its
// caption; in a menu, or with no bar, being enabled is enough.
bool TdxCustomBarEdit::IsReachable(TdxBarItemLink* ALink) const {
  if (!Enabled()) return false;
  TCustomdxBarControl* bar = ALink ? ALink->BarControl() : nullptr;
  return !(bar && bar->BarKind() == dxBarKindToolbar) || ShowCaption();
}

void TdxCustomBarEdit::DrawCustomizationEntry(TCanvas* ACanvas, const RECT& ARect, bool ASelected) {
  // The drawing is done through a replaceable function; while none is set, nothing is drawn.
  if (!dxBarCustomizationEntryPainter) return;
  String caption;
  StripAccelerators(Caption(), false, caption);
  dxBarCustomizationEntryPainter(ACanvas, ARect, ASelected, this, caption, CustomizationEntryKind());
}

void TdxCustomBarEdit::ReadState(TReader* Reader) {
  // A stored form brings its own glyph, if any: the one the item was made with goes, once.
  if (!FGlyphCleared) {
    // Set before the glyph is cleared and never reset, so a second ReadState on the same item
    // keeps the glyph the first one loaded.
    FGlyphCleared = true;
    Glyph()->Assign(nullptr);
  }
  TdxBarWindowItem::ReadState(Reader);
}

// ---- TdxBarEdit -----------------------------------------------------------------------------------

void TdxBarEdit::DeclareProperties(TPropTable& t) {
  t.Add("MaxLength", &TdxBarEdit::MaxLength, &TdxBarEdit::SetMaxLength).SetDefault(0);
  t.Add("ReadOnly", &TdxBarEdit::ReadOnly, &TdxBarEdit::SetReadOnly).SetDefault(false);
  t.Add("StyleEdit", &TdxCustomBarEdit::StyleEdit, &TdxCustomBarEdit::SetStyleEdit);
  t.Add("Text", &TdxBarWindowItem::Text, &TdxBarWindowItem::SetText);
}

// Draws nothing without a bar, its painter or a canvas. The control's own draw parameters are used
// when they are of the edit kind; otherwise a set built from the control stands in.
void TdxBarEdit::DrawInterior(TdxBarItemControl* AControl, TCanvas* ACanvas, TdxBarItemLink* ALink, const TRect& R) {
  TCustomdxBarControl* bar = AControl ? AControl->Parent() : nullptr;
  TdxBarPainter* painter = bar ? bar->BarPainter() : nullptr;
  if (!painter || !ACanvas) return;
  TdxBarEditLikeControlDrawParams own(AControl);
  auto* params = dynamic_cast<TdxBarEditLikeControlDrawParams*>(AControl->DrawParams());
  TcxCanvas canvas(ACanvas);
  painter->DrawEditText(params ? *params : own, &canvas, R, ALink && ALink == EditingLink() ? CurrentText() : Text());
}

// ---- TCustomdxBarCombo ----------------------------------------------------------------------------

void TCustomdxBarCombo::DeclareProperties(TPropTable& t) {
  t.Add("ShowEditor", &TCustomdxBarCombo::ShowEditor, &TCustomdxBarCombo::SetShowEditor).SetDefault(true);
  t.Add("OnCheckKeyForDropDownWindow", &TCustomdxBarCombo::OnCheckKeyForDropDownWindow);
  t.Add("OnCloseUp", &TCustomdxBarCombo::OnCloseUp);
  t.Add("OnDropDown", &TCustomdxBarCombo::OnDropDown);
  t.Add("OnGetDropDownWindow", &TCustomdxBarCombo::OnGetDropDownWindow);
}

// Tab, Enter and Escape are refused by default and every other key accepted, but the handler gets
// the last word in both directions.
bool TCustomdxBarCombo::IsDropDownKey(WORD Key, TShiftState Shift) {
  bool accept = Key != VK_TAB && Key != VK_RETURN && Key != VK_ESCAPE;
  if (OnCheckKeyForDropDownWindow) OnCheckKeyForDropDownWindow(this, Key, Shift, accept);
  return accept;
}

// The handler is asked on each call and the answer is not kept. CloseUp therefore hides the window
// the handler names at that moment, which must be the one that was dropped down.
HWND TCustomdxBarCombo::DropDownWindow() {
  HWND window = nullptr;
  if (OnGetDropDownWindow) OnGetDropDownWindow(this, window);
  return window;
}

void TCustomdxBarCombo::CloseUp() {
  if (HWND window = DropDownWindow()) ShowWindow(window, SW_HIDE);
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomdxBarCombo::DropDown(int X, int Y) {
  TcxObjectLinkScope alive(this);
  if (OnDropDown) OnDropDown(this);
  // A handler that closed the bars leaves nothing to drop down beside.
  if (!alive.Alive() || !ActiveLink()) return;
  HWND window = DropDownWindow();
  if (!window) return;
  // Must come before the window is measured, because the list combo sets its list's size here.
  PrepareDropDownWindow();
  TdxBarItemLink* link = ActiveLink();
  // Preparing can run handlers, such as OnMeasureItem, so the item, the link and the window are
  // all checked again.
  if (!alive.Alive() || !link || !IsWindow(window)) return;

  RECT wr{};
  GetWindowRect(window, &wr);
  const int w = wr.right - wr.left, h = wr.bottom - wr.top;
  const TRect& item = link->ItemRect();
  const int w0 = item.Right - item.Left, h0 = item.Bottom - item.Top;
  MONITORINFO info;
  GetMonitorInfo(MonitorFromPoint(POINT{X, Y}, MONITOR_DEFAULTTONEAREST), &info);
  const RECT& area = info.rcWork;
  TCustomdxBarControl* bar = link->Control() ? link->Control()->Parent() : nullptr;
  // Beside a menu or vertical bar the window goes to the right of the item, or to its left if that
  // side has more room. With an area from 0 to 1000, X 900, w 200 and w0 80, the window would end
  // at 1100; 100 is less than 820, so X becomes 620 and the window ends at 820, the item's left
  // edge.
  if (bar && (bar->IsMenu() || bar->IsVertical())) {
    if (X + w > area.right && area.right - X < X - w0 - area.left) X = X - w - w0;
    Y = std::min(Y, static_cast<int>(area.bottom) - h);
  } else {
    X = std::min(X, static_cast<int>(area.right) - w);
    // On a horizontal bar the flip is upwards. With a bottom of 800, a top of 0, Y 700, h 200 and
    // h0 20, only 100 remain below against 680 above, so Y becomes 480 and the window ends at 680,
    // just above the item.
    if (Y + h > area.bottom && area.bottom - Y < Y - h0 - area.top) Y = Y - h0 - h;
  }
  // The left and top limits come last and so win: a window larger than the area keeps its top left
  // corner in view and runs over the right or bottom.
  X = std::max(X, static_cast<int>(area.left));
  Y = std::max(Y, static_cast<int>(area.top));
  // The window is moved first and shown by the second call, so it does not appear at its old
  // place. Neither call activates it, which leaves the keyboard with the editor.
  SetWindowPos(window, nullptr, X, Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (alive.Alive()) DropDownShown();
}

// ---- TdxBarCustomCombo ----------------------------------------------------------------------------

TdxBarCustomCombo::TdxBarCustomCombo(TComponent* AOwner) : TCustomdxBarCombo(AOwner), FItems(new TStringList) {
  // Any change to the strings, including one made directly through Items, reaches ItemsChanged
  // this way.
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
  ListBox();
}

TdxBarCustomCombo::~TdxBarCustomCombo() {
  delete FListBox;
  // Detached before the strings go, so that their destruction cannot call back into a combo that
  // is half destroyed.
  FItems->OnChange = nullptr;
  delete FItems;
}

// Creates the list on first use and again after ListBoxDestroyed. The handlers capture this combo,
// so the list must not outlive it; the destructor deletes it for that reason.
TdxBarDropDownListBox* TdxBarCustomCombo::ListBox() const {
  if (FListBox) return FListBox;
  auto* self = const_cast<TdxBarCustomCombo*>(this);
  FListBox = new TdxBarDropDownListBox(nullptr, self);
  FListBox->OnDrawItem = [self](TWinControl*, int Index, RECT Rect, TOwnerDrawState State) {
    self->DrawItem(self->ActivePainter(), Index, State, Rect);
  };
  FListBox->OnMeasureItem = [self](TWinControl*, int Index, int& Height) { self->MeasureItem(Index, Height); };
  return FListBox;
}

void TdxBarCustomCombo::ListBoxDestroyed(TdxBarDropDownListBox* AListBox) {
  // A bar window frees the controls it holds: the list goes with a bar destroyed while it stood on it.
  if (FListBox == AListBox) FListBox = nullptr;
}

void TdxBarCustomCombo::DeclareProperties(TPropTable& t) {
  t.Add("DropDownCount", &TdxBarCustomCombo::DropDownCount, &TdxBarCustomCombo::SetDropDownCount).SetDefault(8);
  t.Add("DropDownWidth", &TdxBarCustomCombo::DropDownWidth, &TdxBarCustomCombo::SetDropDownWidth).SetDefault(0);
  t.Add("OnDrawItem", &TdxBarCustomCombo::OnDrawItem);
  t.Add("OnMeasureItem", &TdxBarCustomCombo::OnMeasureItem);
}

void TdxBarCombo::DeclareProperties(TPropTable& t) {
  t.Add("ItemHeight", &TdxBarCustomCombo::ItemHeight, &TdxBarCustomCombo::SetItemHeight).SetDefault(0);
  t.Add("Items", &TdxBarCustomCombo::Items, &TdxBarCustomCombo::SetItems);
  t.Add("Sorted", &TdxBarCustomCombo::Sorted, &TdxBarCustomCombo::SetSorted).SetDefault(false);
  // SetItemIndex turns an index outside Items into -1, so Items has to be filled before this value
  // is set.
  t.Add("ItemIndex", &TdxBarCustomCombo::ItemIndex, &TdxBarCustomCombo::SetItemIndex);
}

TdxBarPainter* TdxBarCustomCombo::ActivePainter() const {
  TdxBarItemLink* link = ActiveLink();
  TCustomdxBarControl* bar = link && link->Control() ? link->Control()->Parent() : nullptr;
  return bar ? bar->BarPainter() : nullptr;
}

void TdxBarCustomCombo::SetItemIndex(int Value) {
  if (Value < 0 || Value >= FItems->Count()) Value = -1;
  if (Value == FItemIndex) return;
  // Stored before SetText, which keeps an index whose entry already equals the text. With entries
  // A, B, A, choosing 2 stays at 2; a fresh search by text would give 0.
  FItemIndex = Value;
  const String text = Value >= 0 ? FItems->Strings(Value) : String();
  if (text != Text()) {
    SetText(text);
    return;
  }
  // Reached when only the index moved, as between two equal entries. WriteText would return early
  // on the unchanged text, so the repaint and OnChange happen here.
  RefreshControls();
  TcxObjectLinkScope alive(this);
  FireChange();
  if (alive.Alive()) RefreshControls();
}

// Keeps the index if its entry is exactly Value, else takes the first equal entry, or -1 when the
// text is not in the list. Free text is thus allowed and stored all the same.
void TdxBarCustomCombo::SetText(const String& Value) {
  // Inside an update of Items the index may not have followed the list yet.
  if (FItemIndex < 0 || FItemIndex >= FItems->Count() || FItems->Strings(FItemIndex) != Value)
    FItemIndex = FItems->IndexOf(Value);
  WriteText(Value);
}

void TdxBarCustomCombo::SetSorted(bool Value) {
  if (Value == FSorted) return;
  FSorted = Value;
  FItems->SetSorted(Value);
  // Sorting moves entries, so the old index may now name another one. It is found again from Text,
  // without an event.
  FItemIndex = FItems->IndexOf(Text());
}

// FindItem also accepts a partial match, so Text can follow the list. With Text "Red", index 1 and
// a new list holding just "Rose", the shared R gives index 0 and Text becomes "Rose".
void TdxBarCustomCombo::ItemsChanged() { SetItemIndex(FindItem(Text())); }

// One pass that keeps the longest start matched so far. For "bl" in Bar, Black, Blue: Bar matches
// one character and becomes best, Black matches both and is returned at once, and Blue is never
// read. For "blx", Black is best with two characters; Blue ties with it and does not replace it,
// since only a longer match does.
int TdxBarCustomCombo::FindItem(const String& AText) const {
  std::u32string text;
  for (Utf8Reader r(AText); !r.AtEnd();) text.push_back(UpperOf(r.Next()));
  if (text.empty()) return -1;
  std::size_t matched = 0;
  int best = -1;
  const int count = FItems->Count();
  for (int i = 0; i < count; ++i) {
    const String item = FItems->Strings(i);
    Utf8Reader r(item);
    std::size_t n = 0;
    // The start already matched by the best so far must match here too before this item can do better.
    while (n < matched && !r.AtEnd() && UpperOf(r.Next()) == text[n]) ++n;
    // The item differs within the start already matched, or is shorter than it, so it cannot beat
    // the best one.
    if (n < matched) continue;
    // The reader goes on from where the first loop stopped; each further equal character makes
    // this item the new best.
    while (n < text.size() && !r.AtEnd() && UpperOf(r.Next()) == text[n]) {
      ++n;
      matched = n;
      best = i;
    }
    if (matched == text.size()) return i;
  }
  return best;
}

// Only these four keys without Shift, Ctrl or Alt go to the list; the rest stay with the editor.
// The inherited method is not called, so OnCheckKeyForDropDownWindow does not fire for this kind
// of combo.
bool TdxBarCustomCombo::IsDropDownKey(WORD Key, TShiftState Shift) {
  const bool plain = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  return plain && (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT);
}

HWND TdxBarCustomCombo::DropDownWindow() {
  // A window supplied by the OnGetDropDownWindow handler takes precedence over the combo's own
  // list.
  if (HWND window = TCustomdxBarCombo::DropDownWindow()) return window;
  // The list is made as the child of the bar it drops from; without that bar there is none.
  return ListBox()->Parent() ? ListBox()->Handle() : nullptr;
}

void TdxBarCustomCombo::PrepareDropDownWindow() {
  TdxBarItemLink* link = ActiveLink();
  TdxBarItemControl* control = link ? link->Control() : nullptr;
  TCustomdxBarControl* bar = control ? control->Parent() : nullptr;
  if (!bar) return;
  TFont* font = nullptr;
  if (auto* edit = dynamic_cast<TdxBarEditControl*>(control)) font = edit->EditFont();
  if (!font) font = bar->ItemsFont();
  if (font) ListBox()->Font()->Assign(font);
  if (TdxBarPainter* painter = bar->BarPainter()) {
    TdxBarEditLikeControlDrawParams own(control);
    TdxBarItemControlDrawParams* params = control->DrawParams();
    TColor text = clWindowText, back = clWindow;
    painter->EditColors(params ? *params : own, text, back);
    // Set after the font is assigned, since assigning a font copies its color too.
    ListBox()->Font()->SetColor(text);
    ListBox()->SetColor(back);
  }
  // Entries are measured on the list's canvas, so it needs the final font before the width and
  // height are worked out below.
  ListBox()->Canvas()->Font()->Assign(ListBox()->Font());
  ListBox()->Items()->Assign(FItems);

  const int width = DropDownListWidth();
  // The height covers the first FDropDownCount entries or all of them if fewer. With 20 entries of
  // 16 and a count of 8 it is 4 + 8 * 16 = 132; with 3 entries it is 52.
  int height = 4;
  for (int i = 0, n = std::min(FItems->Count(), FDropDownCount); i < n; ++i) {
    int h = 0;
    MeasureItem(i, h);
    height += h;
  }
  // Only the size is set; DropDown reads it back and chooses the position.
  SetWindowPos(ListBox()->Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}

int TdxBarCustomCombo::DropDownListWidth() {
  // An explicit width is the whole width; the sum below gives exactly the control's width when
  // nothing is wider.
  if (FDropDownWidth > 0) return FDropDownWidth;
  const bool scrolls = FItems->Count() > FDropDownCount;
  const int scrollBar = scrolls ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  TdxBarItemLink* link = ActiveLink();
  int width = link && link->Control() ? link->ItemRect().Right - link->ItemRect().Left - 4 : FDropDownWidth;
  // The scroll bar is taken off here and added back at the end. For an item 120 wide and a scroll
  // bar of 17, width starts at 116 and drops to 99; if the widest entry needs 90 the result is 99
  // + 17 + 4 = 120, and if it needs 150 the result is 171.
  width -= scrollBar;
  for (int i = 0; i < FItems->Count(); ++i) {
    int w = 0;
    MeasureItemWidth(i, w);
    width = std::max(width, w);
  }
  return width + scrollBar + 4;
}

// FCanvas is set only while DrawInterior runs; at other times measuring and drawing go to the list
// box.
TCanvas* TdxBarCustomCombo::ItemCanvas() const { return FCanvas ? FCanvas : ListBox()->Canvas(); }

void TdxBarCustomCombo::MeasureItem(int AIndex, int& AHeight) {
  AHeight = FItemHeight > 0 ? FItemHeight : ItemCanvas()->TextHeight("Qq");
  // The handler receives the fixed or font height as a starting value and may replace it for this
  // entry.
  if (OnMeasureItem) OnMeasureItem(this, AIndex, AHeight);
}

void TdxBarCustomCombo::MeasureItemWidth(int AIndex, int& AWidth) {
  AWidth = ItemCanvas()->TextWidth(FItems->Strings(AIndex)) + 2;
}

void TdxBarCustomCombo::DrawItem(TdxBarPainter* APainter, int AIndex, TOwnerDrawState AState, const TRect& R) {
  TCanvas* canvas = ItemCanvas();
  // A handler replaces the painter entirely and is also called for index -1, which DrawInterior
  // passes when no entry is current. The range check protects only the painter's branch.
  if (OnDrawItem) {
    OnDrawItem(this, AIndex, R, AState);
  } else if (APainter && AIndex >= 0 && AIndex < FItems->Count()) {
    APainter->DrawListItem(canvas->Handle(), R, FItems->Strings(AIndex), AState.Contains(odSelected), 0);
  }
  // Drawn after the entry, whoever painted it, so that the entry does not cover the focus frame.
  if (AState.Contains(odFocused)) canvas->DrawFocusRect(R);
}

void TdxBarCustomCombo::DrawInterior(TdxBarItemControl* AControl, TCanvas* ACanvas, TdxBarItemLink* ALink,
                                     const TRect& R) {
  TCustomdxBarControl* bar = AControl ? AControl->Parent() : nullptr;
  TdxBarPainter* painter = bar ? bar->BarPainter() : nullptr;
  if (!painter || !ACanvas) return;
  // The link being edited shows the entry its control points at, which may not be committed to the
  // item yet; other links show the item's own index.
  int index = FItemIndex;
  if (ALink && ALink == EditingLink())
    if (auto* combo = dynamic_cast<TdxBarComboControl*>(AControl)) index = combo->LocalItemIndex();
  // Sends ItemCanvas, and so DrawItem and its handlers, to the bar's canvas for this call. The old
  // value returns even if a handler throws, so later list drawing does not use a canvas that is
  // gone.
  TFieldScope<TCanvas*> canvas(FCanvas, ACanvas);
  TFieldScope<bool> interior(FDrawingInterior, true);
  DrawItem(painter, index, TOwnerDrawState{}, R);
}

void TdxBarCustomCombo::FireCurChange() {
  TcxObjectLinkScope alive(this);
  TCustomdxBarCombo::FireCurChange();
  // The list is matched after the handler, so it follows any text the handler has put into the
  // editor.
  if (alive.Alive()) SynchronizeListSelection();
}

void TdxBarCustomCombo::SynchronizeListSelection() {
  TdxBarComboControl* control = ComboControlOf(ActiveLink());
  if (!control) return;
  const String text = control->WindowText();
  int index = control->LocalItemIndex();
  // An index whose entry equals the window text is kept, which preserves the choice among equal
  // entries. Otherwise the nearest entry is searched for and stored in the control.
  if (index < 0 || index >= FItems->Count() || FItems->Strings(index) != text) {
    index = FindItem(text);
    control->StoreLocalItemIndex(index);
  }
  if (!control->IsDroppedDown() || !ListBox()->HandleAllocated()) return;
  // Only a full match, ignoring case, is selected. With Bar and Black, "black" selects entry 1,
  // while "Bl" selects nothing and only scrolls entry 1 to the top.
  if (index >= 0 && index < FItems->Count() && AnsiSameText(FItems->Strings(index), text)) {
    ListBox()->SetItemIndex(index);
  } else {
    ListBox()->SetItemIndex(-1);
    if (index >= 0) ListBox()->SetTopIndex(index);
  }
}

// The list gets the bar as its parent first, because DropDownWindow returns no list without one
// and the inherited method would then show nothing.
void TdxBarCustomCombo::DropDown(int X, int Y) {
  TdxBarItemLink* link = ActiveLink();
  if (TCustomdxBarControl* bar = link && link->Control() ? link->Control()->Parent() : nullptr)
    ListBox()->SetParent(bar);
  TcxObjectLinkScope alive(this);
  TCustomdxBarCombo::DropDown(X, Y);
  if (alive.Alive()) SynchronizeListSelection();
}

void TdxBarCustomCombo::DropDownShown() {
  // The high bit tells that the left button is down right now, that is, the list was opened by a
  // press still being held.
  const bool pressed = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
  // With the capture, the list receives the mouse moves and the release of that same press, so an
  // entry can be chosen by dragging.
  if (pressed) SetCapture(ListBox()->Handle());
  ListBox()->SetPressed(pressed);
}

void TdxBarCustomCombo::CloseUp() {
  TcxObjectLinkScope alive(this);
  TCustomdxBarCombo::CloseUp();
  // Detached after the inherited call, which needs the parent to find and hide the list. Once off
  // the bar, the list is not freed along with it. FListBox is used directly because ListBox()
  // would create a new list just to detach it.
  if (alive.Alive() && FListBox) FListBox->SetParent(nullptr);
}
