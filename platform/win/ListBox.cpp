// The LISTBOX class: strings with item data, sorted or not, single, multiple and extended
// selection, owner-drawn items of fixed or variable height, type-ahead and scrolling.
#include <algorithm>
#include <cstring>
#include <cwctype>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/system/Clock.h"
#include "platform/win/ControlsInternal.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Metrics.h"
#include "platform/win/WindowManager.h"

namespace platform::wm {

using namespace win;

namespace {

// Measured from the last character typed, not the first: a longer pause starts a new prefix in
// TypeAhead.
constexpr DWORD kTypeAheadMs = 1000;

// One row. A list without strings leaves `text` empty and puts the value given on insertion into
// `data`.
struct ListItem {
  std::string text;
  ULONG_PTR data = 0;
  // Read only in multiple and extended lists; a single-selection list keeps its choice in
  // `cursel`, and IsSelected picks between the two.
  bool selected = false;
  int height = 0;  // variable-height owner draw only
};

// The state of one list window, attached at WM_NCCREATE and detached at WM_NCDESTROY. A message
// sent to the owner can end with the list destroyed, so code that goes on afterwards looks the
// state up again.
struct ListBox {
  HWND hwnd = nullptr;
  // The window the list was created under. A list lifted to the desktop afterwards (the drop-down
  // lists of bar combos) still reports to it: items are measured and drawn there.
  HWND createdParent = nullptr;
  std::vector<ListItem> items;
  // Index of the first row drawn. SetTop keeps it between 0 and MaxTop.
  int top = 0;
  // The row that carries the focus mark. It stays 0 in an empty list, so it must be checked
  // against Count before it is used as an index.
  int caret = 0;
  // The fixed end of a Shift selection. Shift moves leave it alone, so the range can grow and
  // shrink around it.
  int anchor = 0;
  int cursel = -1;  // single selection
  // Height of each row, except in a variable-height list, where it is the value offered to the
  // owner for a new item.
  int itemHeight = 13;
  // Width in pixels that can be scrolled to; 0 means no more than the client area.
  int hExtent = 0;
  int xOffset = 0;
  // Follows WM_SETFOCUS and WM_KILLFOCUS rather than GetFocus, so a list that was merely sent the
  // message draws itself as focused.
  bool focused = false;
  // While false, invalidation, scroll bar updates and painting are all skipped; WM_SETREDRAW
  // catches up on them when it turns this on.
  bool redraw = true;
  // A press is being dragged with the mouse captured.
  bool tracking = false;
  // A selection notice went out since the last press.
  bool selNoticed = false;
  HFONT font = nullptr;
  // The bars asked for at creation; they come and go with the need for them.
  bool wantV = false;
  bool wantH = false;
  std::u32string typed;
  DWORD typedAt = 0;

  // Read from the window on each call, so a style changed after creation takes effect at once.
  DWORD Style() const { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
  bool OwnerDraw() const { return (Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
  bool Variable() const { return (Style() & LBS_OWNERDRAWVARIABLE) != 0; }
  // When false, the lParam of an insertion or a search is a plain value and not a string pointer.
  bool HasStrings() const { return !OwnerDraw() || (Style() & LBS_HASSTRINGS); }
  // Also true for extended lists; plain multiple selection is tested as Multi() && !Extended().
  bool Multi() const { return (Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
  bool Extended() const { return (Style() & LBS_EXTENDEDSEL) != 0; }
  bool NoSel() const { return (Style() & LBS_NOSEL) != 0; }
  int Count() const { return static_cast<int>(items.size()); }
};

// Null once the state is detached, which is how callers learn that the list went away while the
// owner handled a message.
ListBox* LbOf(HWND hwnd) { return ControlState<ListBox>(hwnd); }

// Where notifications and owner-draw requests go: the parent, else the window created under.
HWND Owner(const ListBox& lb) {
  if (HWND parent = GetParent(lb.hwnd)) return parent;
  // The stored handle can outlast its window, hence the check. With no owner at all, notices and
  // drawing requests are dropped.
  return lb.createdParent && IsWindow(lb.createdParent) ? lb.createdParent : nullptr;
}

// The list's id, also once it was lifted out of its parent.
int ControlId(const ListBox& lb) { return static_cast<int>(GetWindowLongPtr(lb.hwnd, GWL_ID)); }

// Sends whatever the style says. Focus notices come here directly, while selection and
// double-click notices pass through Notify, which asks for LBS_NOTIFY first.
void NotifyOwner(const ListBox& lb, WORD code) {
  if (HWND owner = Owner(lb))
    SendMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ControlId(lb)), code), reinterpret_cast<LPARAM>(lb.hwnd));
}

// An index outside a variable-height list falls back to the common height, which gives an empty
// list a row to measure.
int Height(const ListBox& lb, int i) {
  if (lb.Variable() && i >= 0 && i < lb.Count()) return lb.items[static_cast<std::size_t>(i)].height;
  return lb.itemHeight;
}

int ClientHeight(const ListBox& lb) {
  RECT c;
  GetClientRect(lb.hwnd, &c);
  return c.bottom - c.top;
}

// Items that fit wholly from `top` down; at least one.
int PageSize(const ListBox& lb, int top) {
  // Rows of 20, 30 and 40 in a client height of 60 add up to 20, 50 and 90, so two fit.
  int h = ClientHeight(lb), used = 0, n = 0;
  for (int i = std::max(top, 0); i < lb.Count(); ++i) {
    used += Height(lb, i);
    if (used > h) break;
    ++n;
  }
  // With no item left to measure, the page is estimated from the common height: 100 pixels at 13 a
  // row give 7.
  if (top >= lb.Count()) n = std::max(1, h / std::max(1, lb.itemHeight));
  return std::max(1, n);
}

// The highest top index that still fills the window.
int MaxTop(const ListBox& lb) {
  // Walks up from the last item and stops at the first that no longer fits; the row below it is
  // the answer. Ten rows of 13 in 40 pixels: three make 39, the fourth makes 52 at index 6, so the
  // result is 7. If all fit, or the list is empty, i ends at -1 and the result is 0.
  int h = ClientHeight(lb), used = 0;
  int i = lb.Count() - 1;
  for (; i >= 0; --i) {
    used += Height(lb, i);
    if (used > h) break;
  }
  return std::max(0, i + 1);
}

// Client coordinates, also for rows scrolled out of view. With top 5 and rows of 13, item 7 starts
// at 26 and item 3 at -26.
RECT ItemRect(const ListBox& lb, int i) {
  RECT c;
  GetClientRect(lb.hwnd, &c);
  int y = 0;
  if (i >= lb.top) {
    for (int k = lb.top; k < i; ++k) y += Height(lb, k);
  } else {
    for (int k = i; k < lb.top; ++k) y -= Height(lb, k);
  }
  // At least as wide as the window, so a highlight reaches the right edge. Client 100, extent 300
  // and offset 40 give -40 to 260.
  int width = std::max(static_cast<int>(c.right), lb.hExtent);
  return {-lb.xOffset, y, width - lb.xOffset, y + Height(lb, i)};
}

void Invalidate(ListBox& lb) {
  if (lb.redraw) InvalidateRect(lb.hwnd, nullptr, TRUE);
}

// Ignores an index outside the list, so callers can pass a `cursel` of -1 without a check.
void InvalidateItem(ListBox& lb, int i) {
  if (!lb.redraw || i < 0 || i >= lb.Count()) return;
  RECT r = ItemRect(lb, i);
  InvalidateRect(lb.hwnd, &r, TRUE);
}

// Must follow each change of the item count, the top, the row heights or the horizontal extent,
// because the bars keep their own copy of these numbers.
void UpdateScroll(ListBox& lb) {
  if (!lb.redraw) return;
  DWORD s = lb.Style();
  if (lb.wantV) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | ((s & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
    si.nMin = 0;
    // The range includes its end, so this is the last index, not the count.
    si.nMax = std::max(0, lb.Count() - 1);
    si.nPage = static_cast<UINT>(PageSize(lb, lb.top));
    // PageSize would give an empty list a page of several rows; one row matches the range 0 to 0,
    // which leaves nothing to scroll.
    if (lb.Count() == 0) si.nPage = 1;
    si.nPos = lb.top;
    SetScrollInfo(lb.hwnd, SB_VERT, &si, TRUE);
  }
  if (lb.wantH) {
    RECT c;
    GetClientRect(lb.hwnd, &c);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | ((s & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
    si.nMin = 0;
    // An extent of 300 gives 0 to 299; with a page of 100 the thumb stops at 200, the same limit
    // WM_HSCROLL clamps to.
    si.nMax = std::max(0, lb.hExtent - 1);
    si.nPage = static_cast<UINT>(std::max(1L, static_cast<long>(c.right)));
    si.nPos = lb.xOffset;
    SetScrollInfo(lb.hwnd, SB_HORZ, &si, TRUE);
  }
}

// Clamps what it is given, so scrolling code passes top - 1 or the item count without checking. An
// unchanged top causes no repaint.
void SetTop(ListBox& lb, int top) {
  top = std::clamp(top, 0, MaxTop(lb));
  if (top == lb.top) return;
  lb.top = top;
  Invalidate(lb);
  UpdateScroll(lb);
}

void EnsureVisible(ListBox& lb, int i) {
  if (i < 0 || i >= lb.Count()) return;
  if (i < lb.top) {
    SetTop(lb, i);
    return;
  }
  // The least scrolling that shows the item wholly: walk up from it while the items above still
  // fit (one pass, however far the item lies below the top).
  const int client = ClientHeight(lb);
  // Client 40, rows of 13, item 9: the sum goes 13, 26, 39 and would reach 52, so top becomes 7.
  // For an item already in full view the walk stops at the current top and SetTop does nothing.
  int top = i;
  int y = Height(lb, i);
  while (top > lb.top && y + Height(lb, top - 1) <= client) y += Height(lb, --top);
  SetTop(lb, top);
}

void Notify(ListBox& lb, WORD code) {
  // Recorded before the send, so the state is not touched after the owner has run, and recorded
  // even if the style keeps the notice from going out.
  if (code == LBN_SELCHANGE) lb.selNoticed = true;
  if (lb.Style() & LBS_NOTIFY) NotifyOwner(lb, code);
}

// Orders by lower-cased code points, and a string that is a prefix of the other comes first: "Ab"
// before "abc". Sorting and exact search share it, so an exact search also ignores case.
int CompareText(const std::string& a, const std::string& b) {
  std::u32string x = Utf8ToCodePoints(a), y = Utf8ToCodePoints(b);
  std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto cx = static_cast<char32_t>(std::towlower(static_cast<wint_t>(x[i])));
    auto cy = static_cast<char32_t>(std::towlower(static_cast<wint_t>(y[i])));
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1;
}

// Compares code points, not bytes, and ignores case. An empty prefix matches any text.
bool HasPrefix(const std::string& text, const std::string& prefix) {
  std::u32string t = Utf8ToCodePoints(text), p = Utf8ToCodePoints(prefix);
  if (p.size() > t.size()) return false;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (std::towlower(static_cast<wint_t>(t[i])) != std::towlower(static_cast<wint_t>(p[i]))) return false;
  return true;
}

// Asks the owner for the height of one item that is already in the list; does nothing unless
// heights vary.
void MeasureItem(ListBox& lb, int i) {
  if (!lb.Variable()) return;
  ListItem& it = lb.items[static_cast<std::size_t>(i)];
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_LISTBOX;
  mis.CtlID = static_cast<UINT>(ControlId(lb));
  mis.itemID = static_cast<UINT>(i);
  // Filled in beforehand, so an owner that does not answer leaves the common height in place.
  mis.itemHeight = static_cast<UINT>(lb.itemHeight);
  mis.itemData = it.data;
  if (HWND parent = Owner(lb)) SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  // The owner may have destroyed the list or removed items while it answered, so neither the old
  // state nor the item reference is used past this point.
  if (ListBox* again = LbOf(lb.hwnd)) {
    if (i < again->Count()) again->items[static_cast<std::size_t>(i)].height = std::max(1, static_cast<int>(mis.itemHeight));
  }
}

// Returns the index the item got, or LB_ERR. A `sorted` request counts only for a list with
// strings; one without them is added at `at`.
LRESULT Insert(ListBox& lb, int at, LPARAM lParam, bool sorted) {
  ListItem it;
  if (lb.HasStrings()) {
    const char* s = reinterpret_cast<const char*>(lParam);
    it.text = s ? s : "";
  } else {
    it.data = static_cast<ULONG_PTR>(lParam);
  }
  if (sorted && lb.HasStrings()) {
    // Passes over equal texts too, so a new "b" among a, b, c lands at 2, after the existing one.
    at = 0;
    while (at < lb.Count() && CompareText(lb.items[static_cast<std::size_t>(at)].text, it.text) <= 0) ++at;
  } else if (at < 0 || at > lb.Count()) {
    // -1 means append; any other position outside 0 to the count is refused.
    if (at != -1) return LB_ERR;
    at = lb.Count();
  }
  lb.items.insert(lb.items.begin() + at, std::move(it));
  // Keeps the selection on the same item: inserting at 2 turns a `cursel` of 2 into 3. No
  // selection, -1, is below any position and stays.
  if (lb.cursel >= at) ++lb.cursel;
  // The count already includes the new item, so the first one into an empty list leaves caret and
  // anchor at 0.
  if (lb.caret >= at && lb.Count() > 1) ++lb.caret;
  if (lb.anchor >= at && lb.Count() > 1) ++lb.anchor;
  MeasureItem(lb, at);
  Invalidate(lb);
  UpdateScroll(lb);
  return at;
}

// Needs a valid index and does not repaint; that is left to the caller. The caller must also look
// the state up again, as the owner hears of the removal in here.
void Delete(ListBox& lb, int i) {
  // Copied before the erase, because WM_DELETEITEM below still has to report its data.
  ListItem it = lb.items[static_cast<std::size_t>(i)];
  lb.items.erase(lb.items.begin() + i);
  if (lb.cursel == i) lb.cursel = -1;
  else if (lb.cursel > i) --lb.cursel;
  // Removing an earlier item shifts the caret down by one. Removing the caret's own item leaves it
  // on the next one, or on the new last item if there is no next: of five items with the caret at
  // 4, it moves to 3.
  if (lb.caret > i || lb.caret >= lb.Count()) lb.caret = std::max(0, lb.caret - 1);
  if (lb.anchor > i || lb.anchor >= lb.Count()) lb.anchor = std::max(0, lb.anchor - 1);
  // With fewer items the old top could leave empty space below the last row.
  lb.top = std::clamp(lb.top, 0, MaxTop(lb));
  if (lb.OwnerDraw()) {
    // Owners that keep their own objects behind item data hear of each item that goes.
    struct DELETEITEM {
      // The owner reads this through lParam, so the order and types of the fields are part of the
      // message's contract.
      UINT CtlType, CtlID, itemID;
      HWND hwndItem;
      ULONG_PTR itemData;
    } dis{ODT_LISTBOX, static_cast<UINT>(ControlId(lb)), static_cast<UINT>(i), lb.hwnd, it.data};
    // Sent last, when the indexes already agree with the shortened list, so an owner that queries
    // the list from its handler gets consistent answers.
    if (HWND parent = Owner(lb)) SendMessage(parent, WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  }
}

bool IsSelected(const ListBox& lb, int i) {
  if (i < 0 || i >= lb.Count()) return false;
  return lb.Multi() ? lb.items[static_cast<std::size_t>(i)].selected : lb.cursel == i;
}

// Moves the mark only: it neither scrolls nor selects. Both rows are repainted, and only with the
// focus, since the mark is not drawn otherwise.
void SetCaret(ListBox& lb, int i) {
  if (i == lb.caret) return;
  int old = lb.caret;
  lb.caret = i;
  if (lb.focused) {
    InvalidateItem(lb, old);
    InvalidateItem(lb, i);
  }
}

// Pass -1 to clear the selection. It sends no notice, so a program's own LB_SETCURSEL stays
// silent.
void SelectSingle(ListBox& lb, int i) {
  if (lb.cursel == i) return;
  InvalidateItem(lb, lb.cursel);
  lb.cursel = i;
  InvalidateItem(lb, i);
}

// Leaves items outside the range as they are, unlike SelectOnlyRange. The result tells whether any
// item changed.
bool SetRange(ListBox& lb, int from, int to, bool select) {
  if (from > to) std::swap(from, to);
  // Swapping and then clamping makes an empty list work: 0 to -1 becomes -1 to 0, then 0 to -1,
  // and the loop does not run.
  from = std::max(0, from);
  to = std::min(to, lb.Count() - 1);
  bool changed = false;
  for (int i = from; i <= to; ++i) {
    ListItem& it = lb.items[static_cast<std::size_t>(i)];
    if (it.selected != select) {
      it.selected = select;
      InvalidateItem(lb, i);
      changed = true;
    }
  }
  return changed;
}

// Selects only the range from the anchor to `i` (extended selection with Shift).
bool SelectOnlyRange(ListBox& lb, int from, int to) {
  bool changed = false;
  int a = std::min(from, to), b = std::max(from, to);
  for (int i = 0; i < lb.Count(); ++i) {
    // The ends may come in either order: anchor 6 and item 3 select 3 to 6 and clear all the rest.
    // Only rows whose state differs are repainted.
    bool want = i >= a && i <= b;
    ListItem& it = lb.items[static_cast<std::size_t>(i)];
    if (it.selected != want) {
      it.selected = want;
      InvalidateItem(lb, i);
      changed = true;
    }
  }
  return changed;
}

// A user's move to item `i`: selects as the style and the modifier keys say.
void UserMove(ListBox& lb, int i, bool shift, bool ctrl, bool toggle) {
  if (lb.Count() == 0) return;
  i = std::clamp(i, 0, lb.Count() - 1);
  bool changed = false;
  if (lb.NoSel()) {
    SetCaret(lb, i);
  } else if (!lb.Multi()) {
    // Must be read before SelectSingle overwrites `cursel`, or no change would be seen.
    changed = lb.cursel != i;
    SelectSingle(lb, i);
    SetCaret(lb, i);
  } else if (!lb.Extended()) {
    SetCaret(lb, i);
    // In a multiple-selection list a move alone only carries the caret; a click or the space bar
    // asks for the toggle.
    if (toggle) {
      ListItem& it = lb.items[static_cast<std::size_t>(i)];
      it.selected = !it.selected;
      InvalidateItem(lb, i);
      changed = true;
    }
  } else {
    if (shift) {
      // The anchor stays put, so the next Shift move replaces this range instead of extending it.
      changed = SelectOnlyRange(lb, lb.anchor, i);
    } else if (ctrl) {
      // Ctrl leaves the other items selected, and the toggled one becomes the anchor for a later
      // Shift move.
      if (toggle) {
        ListItem& it = lb.items[static_cast<std::size_t>(i)];
        it.selected = !it.selected;
        InvalidateItem(lb, i);
        lb.anchor = i;
        changed = true;
      }
    } else {
      // A plain move drops the previous selection and starts a new range here.
      changed = SelectOnlyRange(lb, i, i);
      lb.anchor = i;
    }
    SetCaret(lb, i);
  }
  EnsureVisible(lb, i);
  // Sent last, after caret, selection and scrolling are settled, because the owner can query or
  // change the list in answer.
  if (changed) Notify(lb, LBN_SELCHANGE);
}

// Finds the row from the height alone; a point beside the window still gets an index, with
// `outside` set. An empty list yields 0, so callers check the count before using it.
int IndexAt(const ListBox& lb, POINT p, bool* outside) {
  RECT c;
  GetClientRect(lb.hwnd, &c);
  bool out = p.x < 0 || p.x >= c.right || p.y < 0 || p.y >= c.bottom;
  int y = 0;
  int i = lb.top;
  if (p.y < 0) {
    if (outside) *outside = true;
    // The row just above the top, which makes an upward drag scroll by one.
    return std::max(0, lb.top - 1);
  }
  for (; i < lb.Count(); ++i) {
    int h = Height(lb, i);
    // With top 4 and rows of 13, y = 30 passes 13 and 26 and stops in the third row, item 6. The
    // walk goes on below the window's bottom edge, so a drag down there reaches rows not yet
    // shown.
    if (p.y < y + h) break;
    y += h;
  }
  if (i >= lb.Count()) {
    // Empty space under the last row counts as outside, though the last item is still returned.
    out = true;
    i = std::max(0, lb.Count() - 1);
  }
  if (outside) *outside = out;
  return i;
}

void DrawItem(ListBox& lb, HDC dc, int i, HBRUSH bg) {
  RECT r = ItemRect(lb, i);
  bool sel = IsSelected(lb, i);
  bool focus = lb.focused && i == lb.caret;
  const bool noFocusRect = KeyboardCueHidden(lb.hwnd, UISF_HIDEFOCUS);
  bool enabled = IsWindowEnabled(lb.hwnd) != FALSE;
  if (lb.OwnerDraw()) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = static_cast<UINT>(ControlId(lb));
    dis.itemID = static_cast<UINT>(i);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (sel ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED) |
                    (noFocusRect ? ODS_NOFOCUSRECT : 0);
    dis.hwndItem = lb.hwnd;
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = i < lb.Count() ? lb.items[static_cast<std::size_t>(i)].data : 0;
    // The owner may change fonts, colours or clipping; restoring the context keeps that from
    // leaking into the next row.
    int saved = SaveDC(dc);
    if (HWND parent = Owner(lb)) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    RestoreDC(dc, saved);
    return;
  }
  if (i >= lb.Count()) return;
  // All rows share one device context, so the colours are put back after each.
  COLORREF text = GetTextColor(dc), back = GetBkColor(dc);
  // Selection wins over the disabled look: a selected row of a disabled list keeps the highlight
  // colours.
  if (sel) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    FillRect(dc, &r, bg);
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  SetBkMode(dc, TRANSPARENT);
  RECT tr{r.left + 2, r.top, r.right, r.bottom};
  // DT_NOPREFIX shows an ampersand in the text as it is instead of underlining the next character.
  UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT;
  if (lb.Style() & LBS_USETABSTOPS) fmt |= DT_EXPANDTABS;
  const std::string& t = lb.items[static_cast<std::size_t>(i)].text;
  DrawText(dc, t.c_str(), static_cast<int>(t.size()), &tr, fmt);
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  if (focus && !noFocusRect) DrawFocusRect(dc, &r);
}

void Paint(ListBox& lb) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(lb.hwnd, &ps);
  // Checked only after BeginPaint, which validates the update region; without that, WM_PAINT would
  // keep coming while redrawing is off.
  if (!lb.redraw) {
    // Painting waits until redrawing is turned back on, which repaints the whole list.
    EndPaint(lb.hwnd, &ps);
    return;
  }
  HGDIOBJ oldFont = SelectObject(dc, lb.font ? lb.font : DefaultGuiFont());
  HBRUSH bg = nullptr;
  // A list lifted to the desktop has no parent to ask for colours, so the window it was created
  // under is asked first. ControlColor supplies the brush if that gives none.
  if (!GetParent(lb.hwnd) && Owner(lb))
    bg = reinterpret_cast<HBRUSH>(SendMessage(Owner(lb), WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(lb.hwnd)));
  if (!bg) bg = ControlColor(lb.hwnd, dc, WM_CTLCOLORLISTBOX);
  // The colour request ran the owner's code, which may have destroyed the list; `lb` must not be
  // read then.
  if (!IsWindow(lb.hwnd)) return;
  RECT c;
  GetClientRect(lb.hwnd, &c);
  int h = c.bottom;
  int y = 0;
  // Goes on until a row starts below the window, so a partly visible last row is drawn as well.
  for (int i = lb.top; i < lb.Count() && y < h; ++i) {
    DrawItem(lb, dc, i, bg);
    if (!IsWindow(lb.hwnd)) return;
    y += Height(lb, i);
  }
  // WM_ERASEBKGND erases nothing, so the space under the last row has to be filled here.
  RECT rest{c.left, y, c.right, c.bottom};
  if (rest.bottom > rest.top) FillRect(dc, &rest, bg);
  // An empty list still shows where the focus is.
  if (lb.Count() == 0 && lb.focused && !KeyboardCueHidden(lb.hwnd, UISF_HIDEFOCUS)) {
    RECT f{0, 0, c.right, lb.itemHeight};
    DrawFocusRect(dc, &f);
  }
  SelectObject(dc, oldFont);
  EndPaint(lb.hwnd, &ps);
}

void ApplyFont(ListBox& lb, HFONT font) {
  // Kept for owner-drawn lists too, because Paint selects it before the owner draws.
  lb.font = font;
  if (lb.OwnerDraw()) return;  // owner-drawn heights come from the owner
  // A memory context is enough for measuring and needs no visible window.
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, font ? font : DefaultGuiFont());
  TEXTMETRICA tm{};
  GetTextMetrics(dc, &tm);
  DeleteDC(dc);
  lb.itemHeight = std::max(1, static_cast<int>(tm.tmHeight));
}

// Starts after `start` and wraps round, testing `start` itself last: of 5 items with start 3 the
// order is 4, 0, 1, 2, 3. A start of -1, or one outside the list, begins at item 0.
LRESULT FindString(const ListBox& lb, WPARAM start, LPARAM lParam, bool exact) {
  int n = lb.Count();
  if (n == 0) return LB_ERR;
  int from = static_cast<int>(static_cast<INT_PTR>(start));
  if (from < -1 || from >= n) from = -1;
  for (int k = 1; k <= n; ++k) {
    int i = (from + k) % n;
    const ListItem& it = lb.items[static_cast<std::size_t>(i)];
    if (!lb.HasStrings()) {
      // Without strings the item's value is compared, and `exact` makes no difference.
      if (it.data == static_cast<ULONG_PTR>(lParam)) return i;
      continue;
    }
    const char* s = reinterpret_cast<const char*>(lParam);
    std::string p = s ? s : "";
    if (exact ? CompareText(it.text, p) == 0 : HasPrefix(it.text, p)) return i;
  }
  return LB_ERR;
}

void TypeAhead(ListBox& lb, char32_t c) {
  if (!lb.HasStrings() || lb.Count() == 0) return;
  DWORD now = GetTickCount();
  // Unsigned subtraction gives the right gap even when the tick count wraps to 0.
  if (now - lb.typedAt > kTypeAheadMs) lb.typed.clear();
  lb.typedAt = now;
  lb.typed.push_back(c);
  std::string prefix = CodePointsToUtf8(lb.typed);
  // The same letter again steps through the items that start with it.
  bool repeat = lb.typed.size() > 1 && std::all_of(lb.typed.begin(), lb.typed.end(), [&](char32_t x) { return x == lb.typed[0]; });
  // FindString begins one past its start, so a first letter moves on from the caret. A longer
  // prefix passes start - 1 to test the caret's item first: typing "a" then "b" can stay on "abc".
  int start = lb.caret;
  LRESULT found = LB_ERR;
  if (repeat) {
    // Searches for the single letter and not the whole run, since "aaa" would rarely be a prefix.
    found = FindString(lb, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(CodePointToUtf8(c).c_str()), false);
  } else {
    // A longer prefix may still match the current item.
    found = FindString(lb, static_cast<WPARAM>(lb.typed.size() > 1 ? start - 1 : start), reinterpret_cast<LPARAM>(prefix.c_str()), false);
  }
  // Treated as a user's move, so it selects and notifies as an unmodified arrow key would.
  if (found != LB_ERR) UserMove(lb, static_cast<int>(found), false, false, false);
}

void KeyDown(ListBox& lb, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  // The owner sees the key first: -2 means it handled the key, 0 or more names the item to go to,
  // and -1 leaves the list to act as usual.
  if (lb.Style() & LBS_WANTKEYBOARDINPUT) {
    HWND parent = Owner(lb);
    LRESULT r = parent ? SendMessage(parent, WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(vk), static_cast<WORD>(lb.caret)),
                                     reinterpret_cast<LPARAM>(lb.hwnd))
                       : -1;
    // The list may be gone after the owner's handler, so this comes before any further use of
    // `lb`.
    if (!LbOf(lb.hwnd) || r == -2) return;
    if (r >= 0) {
      UserMove(lb, static_cast<int>(r), false, false, false);
      return;
    }
  }
  int to = -1;
  int page = PageSize(lb, lb.top);
  switch (vk) {
    case VK_UP: to = lb.caret - 1; break;
    case VK_DOWN: to = lb.caret + 1; break;
    // One row of the old page stays in view: with 8 rows to a page, the caret goes from 10 to 2,
    // or to 17 with VK_NEXT. The maximum keeps a one-row page moving.
    case VK_PRIOR: to = lb.caret - std::max(1, page - 1); break;
    case VK_NEXT: to = lb.caret + std::max(1, page - 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = lb.Count() - 1; break;
    case VK_SPACE:
      if (lb.Multi()) {
        // In an extended list Space selects the caret's item alone, or the range from the anchor
        // with Shift. With Ctrl, and in plain multiple lists, it toggles the item.
        if (lb.Extended() && !ctrl) UserMove(lb, lb.caret, shift, false, false);
        else {
          bool was = IsSelected(lb, lb.caret);
          (void)was;
          UserMove(lb, lb.caret, false, true, true);
        }
      }
      return;
    default: return;
  }
  // Must come before the clamp, whose upper bound would be -1 for an empty list.
  if (lb.Count() == 0) return;
  to = std::clamp(to, 0, lb.Count() - 1);
  if (lb.Multi() && !lb.Extended()) {
    UserMove(lb, to, false, false, false);
  } else if (lb.Extended() && ctrl && !shift) {
    // Ctrl with a movement key shifts the caret and keeps the selection, so Ctrl+Space can then
    // toggle a distant item.
    SetCaret(lb, to);
    EnsureVisible(lb, to);
  } else {
    UserMove(lb, to, shift, false, false);
  }
}

void MouseDown(ListBox& lb, POINT p, WPARAM keys, bool dbl) {
  bool outside = false;
  int i = IndexAt(lb, p, &outside);
  if (lb.Count() == 0 || outside) {
    if (dbl) return;
    return;
  }
  // The first press of the pair has already moved the selection, so only the notice is left to
  // send.
  if (dbl) {
    Notify(lb, LBN_DBLCLK);
    return;
  }
  bool shift = (keys & MK_SHIFT) != 0, ctrl = (keys & MK_CONTROL) != 0;
  // Cleared before UserMove, which sets it through Notify; WM_LBUTTONUP then knows whether this
  // press still owes a notice.
  lb.selNoticed = false;
  if (lb.Multi() && !lb.Extended()) UserMove(lb, i, false, false, true);
  else UserMove(lb, i, shift, ctrl, true);
  // Presses that toggle an item do not start a drag, as passing over more rows must not undo the
  // toggle.
  lb.tracking = !(lb.Multi() && !lb.Extended()) && !ctrl;
  if (lb.tracking) SetCapture(lb.hwnd);
}

void MouseMove(ListBox& lb, POINT p) {
  if (!lb.tracking || lb.Count() == 0) return;
  int i = IndexAt(lb, p, nullptr);
  // Above or below the window the list scrolls one item per move.
  if (p.y < 0) i = std::max(0, lb.top - 1);
  // Movement within one row is ignored, so a drag acts once for each row it reaches.
  if (i == lb.caret) return;
  // In an extended list the drag works like Shift, stretching the range from the anchor that the
  // press set.
  UserMove(lb, i, lb.Extended(), false, false);
}

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListBox* lb = LbOf(hwnd);
  // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no state and get default
  // handling.
  if (!lb && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE: {
      auto s = std::make_unique<ListBox>();
      s->hwnd = hwnd;
      if (const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam)) s->createdParent = cs->hwndParent;
      lb = AttachState(hwnd, std::move(s));
      DWORD style = lb->Style();
      // Variable height wins over fixed and extended selection over multiple. The cleaned-up style
      // is written back below, because the style helpers read it from the window.
      if (style & LBS_OWNERDRAWVARIABLE) style &= ~LBS_OWNERDRAWFIXED;
      if (style & LBS_EXTENDEDSEL) style &= ~LBS_MULTIPLESEL;
      lb->wantV = (style & WS_VSCROLL) != 0;
      lb->wantH = (style & WS_HSCROLL) != 0;
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_CREATE:
      ApplyFont(*lb, nullptr);
      if (lb->OwnerDraw()) {
        // The owner gives the height of fixed items once, and of variable items as each arrives.
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_LISTBOX;
        mis.CtlID = static_cast<UINT>(ControlId(*lb));
        // Stays in force if the owner does not answer.
        mis.itemHeight = 13;
        if (HWND parent = Owner(*lb)) SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        if ((lb = LbOf(hwnd))) lb->itemHeight = std::max(1, static_cast<int>(mis.itemHeight));
      }
      if (lb) UpdateScroll(*lb);
      return 0;
    case WM_NCDESTROY:
      DetachState<ListBox>(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_DESTROY:
      if (lb->OwnerDraw()) {
        // Emptied from the end, so the remaining items keep their indexes while the owner hears of
        // each. The state is still attached here, as WM_NCDESTROY comes later.
        while (lb->Count() > 0) {
          Delete(*lb, lb->Count() - 1);
          if (!(lb = LbOf(hwnd))) return 0;
        }
      }
      return 0;
    case WM_SETFONT:
      ApplyFont(*lb, reinterpret_cast<HFONT>(wParam));
      UpdateScroll(*lb);
      if (LOWORD(static_cast<DWORD_PTR>(lParam))) Invalidate(*lb);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(lb->font);
    case WM_SETREDRAW:
      lb->redraw = wParam != 0;
      if (lb->redraw) {
        UpdateScroll(*lb);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_ERASEBKGND:
      // Claims the erase as done; Paint covers the whole client area itself, which avoids flicker.
      return 1;
    case WM_PAINT:
      Paint(*lb);
      return 0;
    case WM_SIZE:
      // A taller window fits more rows, so the old top could leave a gap at the bottom.
      lb->top = std::clamp(lb->top, 0, MaxTop(*lb));
      UpdateScroll(*lb);
      Invalidate(*lb);
      return 0;
    case WM_ENABLE:
      Invalidate(*lb);
      return 0;
    case WM_SETFOCUS:
      lb->focused = true;
      InvalidateItem(*lb, lb->caret);
      // An empty list shows its focus on a row that has no item, and InvalidateItem ignores that
      // index.
      if (lb->Count() == 0) InvalidateRect(hwnd, nullptr, TRUE);
      NotifyOwner(*lb, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      lb->focused = false;
      lb->tracking = false;
      InvalidateItem(*lb, lb->caret);
      if (lb->Count() == 0) InvalidateRect(hwnd, nullptr, TRUE);
      NotifyOwner(*lb, LBN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      // In a dialog the arrow keys and characters come to the list instead of moving between
      // controls; Tab and Enter are not claimed.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      KeyDown(*lb, wParam);
      return 0;
    case WM_CHAR:
      if (wParam >= 0x20 && wParam != 0x7F) {
        // There is no text to search here, so the owner maps the character to an item; a negative
        // answer does nothing.
        if (lb->OwnerDraw() && !lb->HasStrings()) {
          HWND parent = Owner(*lb);
          LRESULT r = parent ? SendMessage(parent, WM_CHARTOITEM, MAKEWPARAM(static_cast<WORD>(wParam), static_cast<WORD>(lb->caret)),
                                           reinterpret_cast<LPARAM>(hwnd))
                             : -1;
          if ((lb = LbOf(hwnd)) && r >= 0) UserMove(*lb, static_cast<int>(r), false, false, false);
          return 0;
        }
        // In multiple and extended lists the space bar has already acted as a selection key in
        // KeyDown.
        if (wParam != ' ' || !lb->Multi()) TypeAhead(*lb, static_cast<char32_t>(wParam));
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A press takes the focus for a list that does not count itself focused. A list that was
      // told it has the focus without being given it (a drop-down drawn as focused while the
      // focus stays where it is) keeps it where it is.
      if (!lb->focused) SetFocus(hwnd);
      // Changing the focus sends messages to other windows, which may destroy this list.
      if (!(lb = LbOf(hwnd))) return 0;
      MouseDown(*lb, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam, msg == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      if (wParam & MK_LBUTTON) MouseMove(*lb, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_LBUTTONUP:
      if (lb->tracking) {
        // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED before it returns.
        lb->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        // Every click ends in a selection notice, also one that picked the entry already selected.
        if (!lb->selNoticed && !lb->items.empty()) Notify(*lb, LBN_SELCHANGE);
      }
      return 0;
    case WM_CAPTURECHANGED:
      lb->tracking = false;
      return 0;
    case WM_MOUSEWHEEL: {
      SetTop(*lb, lb->top + WheelScrollLines(wParam, PageSize(*lb, lb->top)));
      return 0;
    }
    case WM_VSCROLL: {
      int page = PageSize(*lb, lb->top);
      // A scroll bar control of the owner's passes the thumb's position in the high word; the
      // list's own bar is read in full.
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      si.nTrackPos = HIWORD(wParam);
      // The message carries only 16 bits of position, so a list with more than 65535 rows depends
      // on this full value.
      if (!lParam) GetScrollInfo(hwnd, SB_VERT, &si);
      switch (LOWORD(wParam)) {
        case SB_LINEUP: SetTop(*lb, lb->top - 1); break;
        case SB_LINEDOWN: SetTop(*lb, lb->top + 1); break;
        case SB_PAGEUP: SetTop(*lb, lb->top - std::max(1, page - 1)); break;
        case SB_PAGEDOWN: SetTop(*lb, lb->top + std::max(1, page - 1)); break;
        case SB_TOP: SetTop(*lb, 0); break;
        // Past the last valid top on purpose; SetTop brings it back to MaxTop.
        case SB_BOTTOM: SetTop(*lb, lb->Count()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: SetTop(*lb, si.nTrackPos); break;
        default: break;
      }
      return 0;
    }
    case WM_HSCROLL: {
      RECT c;
      GetClientRect(hwnd, &c);
      int old = lb->xOffset;
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      si.nTrackPos = HIWORD(wParam);
      if (!lParam) GetScrollInfo(hwnd, SB_HORZ, &si);
      switch (LOWORD(wParam)) {
        case SB_LINELEFT: lb->xOffset -= 8; break;
        case SB_LINERIGHT: lb->xOffset += 8; break;
        case SB_PAGELEFT: lb->xOffset -= c.right; break;
        case SB_PAGERIGHT: lb->xOffset += c.right; break;
        case SB_LEFT: lb->xOffset = 0; break;
        case SB_RIGHT: lb->xOffset = lb->hExtent; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: lb->xOffset = si.nTrackPos; break;
        default: break;
      }
      // One clamp serves all the cases above: with extent 300 and client 100, SB_RIGHT sets 300
      // and ends at 200.
      lb->xOffset = std::clamp(lb->xOffset, 0, std::max(0, lb->hExtent - static_cast<int>(c.right)));
      if (old != lb->xOffset) {
        Invalidate(*lb);
        UpdateScroll(*lb);
      }
      return 0;
    }

    case LB_ADDSTRING:
      return Insert(*lb, -1, lParam, (lb->Style() & LBS_SORT) != 0);
    case LB_INSERTSTRING:
      // Inserts where it is told, even in a list with LBS_SORT. Going through INT_PTR keeps -1,
      // the append request, negative.
      return Insert(*lb, static_cast<int>(static_cast<INT_PTR>(wParam)), lParam, false);
    case LB_DELETESTRING: {
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0 || i >= lb->Count()) return LB_ERR;
      Delete(*lb, i);
      // WM_DELETEITEM went to the owner inside Delete, so the state is fetched again before the
      // repaint.
      if (!(lb = LbOf(hwnd))) return 0;
      Invalidate(*lb);
      UpdateScroll(*lb);
      return lb->Count();
    }
    case LB_RESETCONTENT:
      while (lb->Count() > 0) {
        Delete(*lb, lb->Count() - 1);
        if (!(lb = LbOf(hwnd))) return 0;
      }
      lb->top = lb->caret = lb->anchor = 0;
      lb->cursel = -1;
      Invalidate(*lb);
      UpdateScroll(*lb);
      return 0;
    case LB_GETCOUNT:
      return lb->Count();
    case LB_GETTEXT: {
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0 || i >= lb->Count() || !lParam) return LB_ERR;
      const ListItem& it = lb->items[static_cast<std::size_t>(i)];
      if (!lb->HasStrings()) {
        // Without strings the caller receives the item's value, and its buffer must hold a
        // ULONG_PTR.
        std::memcpy(reinterpret_cast<void*>(lParam), &it.data, sizeof it.data);
        return sizeof it.data;
      }
      // The caller's buffer is as long as LB_GETTEXTLEN said, plus the terminator.
      std::memcpy(reinterpret_cast<char*>(lParam), it.text.c_str(), it.text.size() + 1);
      return static_cast<LRESULT>(it.text.size());
    }
    case LB_GETTEXTLEN: {
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0 || i >= lb->Count()) return LB_ERR;
      // Counts UTF-8 bytes, without the terminator, to match what LB_GETTEXT copies.
      return lb->HasStrings() ? static_cast<LRESULT>(lb->items[static_cast<std::size_t>(i)].text.size())
                              : static_cast<LRESULT>(sizeof(ULONG_PTR));
    }
    case LB_GETITEMDATA: {
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0 || i >= lb->Count()) return LB_ERR;
      return static_cast<LRESULT>(lb->items[static_cast<std::size_t>(i)].data);
    }
    case LB_SETITEMDATA: {
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0 || i >= lb->Count()) return LB_ERR;
      lb->items[static_cast<std::size_t>(i)].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    }
    case LB_SETCURSEL: {
      if (lb->Multi()) return LB_ERR;
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0 || i >= lb->Count()) {
        // -1 is the normal way to clear the selection, and it too returns LB_ERR.
        SelectSingle(*lb, -1);
        return LB_ERR;
      }
      SelectSingle(*lb, i);
      SetCaret(*lb, i);
      EnsureVisible(*lb, i);
      return i;
    }
    case LB_GETCURSEL:
      // With several selections possible, the caret stands in for the current item, whether it is
      // selected or not.
      if (lb->Multi()) return lb->Count() ? lb->caret : LB_ERR;
      return lb->cursel < 0 ? LB_ERR : lb->cursel;
    case LB_SETSEL: {
      if (!lb->Multi()) return LB_ERR;
      // Here the index is in lParam and wParam says select or deselect; -1 means the whole list.
      int i = static_cast<int>(lParam);
      if (i == -1) {
        SetRange(*lb, 0, lb->Count() - 1, wParam != 0);
        return 0;
      }
      if (i < 0 || i >= lb->Count()) return LB_ERR;
      SetRange(*lb, i, i, wParam != 0);
      if (wParam) {
        SetCaret(*lb, i);
        lb->anchor = i;
      }
      return 0;
    }
    case LB_GETSEL: {
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0 || i >= lb->Count()) return LB_ERR;
      return IsSelected(*lb, i) ? 1 : 0;
    }
    case LB_GETSELCOUNT: {
      if (!lb->Multi()) return LB_ERR;
      return std::count_if(lb->items.begin(), lb->items.end(), [](const ListItem& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
      if (!lb->Multi()) return LB_ERR;
      int* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      // wParam is how many ints the caller's buffer holds, so no more than that are written.
      for (int i = 0; i < lb->Count() && n < static_cast<int>(wParam); ++i)
        if (lb->items[static_cast<std::size_t>(i)].selected) {
          if (out) out[n] = i;
          ++n;
        }
      return n;
    }
    case LB_SELITEMRANGE: {
      if (!lb->Multi()) return LB_ERR;
      // Both ends are packed into 16 bits each; LB_SELITEMRANGEEX takes larger indexes.
      SetRange(*lb, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)), wParam != 0);
      return 0;
    }
    case LB_SELITEMRANGEEX: {
      if (!lb->Multi()) return LB_ERR;
      int a = static_cast<int>(static_cast<INT_PTR>(wParam)), b = static_cast<int>(lParam);
      // The order of the ends carries the action: 2 and 5 select 2 to 5, while 5 and 2 deselect
      // the same items. Equal ends select one.
      if (a <= b) SetRange(*lb, a, b, true);
      else SetRange(*lb, b, a, false);
      return 0;
    }
    case LB_SETCARETINDEX: {
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0 || i >= lb->Count()) return LB_ERR;
      SetCaret(*lb, i);
      if (!lb->Multi()) SelectSingle(*lb, i);
      // lParam TRUE scrolls only until the item is partly visible; either way it ends up in view.
      EnsureVisible(*lb, i);
      return 0;
    }
    case LB_GETCARETINDEX:
      return lb->caret;
    case LB_SETANCHORINDEX: {
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0 || i >= lb->Count()) return LB_ERR;
      lb->anchor = i;
      return 0;
    }
    case LB_GETANCHORINDEX:
      return lb->anchor;
    case LB_SETTOPINDEX: {
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      // An empty list accepts any index that is not negative, and SetTop then clamps it to 0.
      if (i < 0 || (i >= lb->Count() && lb->Count() > 0)) return LB_ERR;
      SetTop(*lb, i);
      return 0;
    }
    case LB_GETTOPINDEX:
      return lb->top;
    case LB_FINDSTRING:
      return FindString(*lb, wParam, lParam, false);
    case LB_FINDSTRINGEXACT:
      return FindString(*lb, wParam, lParam, true);
    case LB_SELECTSTRING: {
      LRESULT i = FindString(*lb, wParam, lParam, false);
      if (i == LB_ERR) return LB_ERR;
      if (lb->Multi()) {
        // Adds the match to the selection and leaves the other items as they are.
        SetRange(*lb, static_cast<int>(i), static_cast<int>(i), true);
        SetCaret(*lb, static_cast<int>(i));
      } else {
        SelectSingle(*lb, static_cast<int>(i));
        SetCaret(*lb, static_cast<int>(i));
      }
      EnsureVisible(*lb, static_cast<int>(i));
      return i;
    }
    case LB_GETITEMRECT: {
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      // Index 0 is allowed in an empty list and gives the place the first row would take.
      if (!lParam || i < 0 || (i >= lb->Count() && !(i == 0 && lb->Count() == 0))) return LB_ERR;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(*lb, i);
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      bool outside = false;
      int i = IndexAt(*lb, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
      // The low word holds just 16 bits of the index; the high word is 1 for a point outside the
      // items.
      return MAKELRESULT(static_cast<WORD>(i), outside ? 1 : 0);
    }
    case LB_GETITEMHEIGHT: {
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      // A fixed-height list ignores the index, as all its rows are alike.
      if (lb->Variable() && (i < 0 || i >= lb->Count())) return LB_ERR;
      return Height(*lb, i);
    }
    case LB_SETITEMHEIGHT: {
      int h = LOWORD(static_cast<DWORD_PTR>(lParam));
      if (h <= 0 || h > 255) return LB_ERR;
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (lb->Variable()) {
        if (i < 0 || i >= lb->Count()) return LB_ERR;
        lb->items[static_cast<std::size_t>(i)].height = h;
      } else {
        lb->itemHeight = h;
      }
      // Other heights change how many rows fill the window, and with them the highest valid top.
      lb->top = std::clamp(lb->top, 0, MaxTop(*lb));
      Invalidate(*lb);
      UpdateScroll(*lb);
      return 0;
    }
    case LB_SETHORIZONTALEXTENT:
      lb->hExtent = static_cast<int>(wParam);
      UpdateScroll(*lb);
      Invalidate(*lb);
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return lb->hExtent;
    case LB_INITSTORAGE:
      lb->items.reserve(lb->items.size() + wParam);
      return static_cast<LRESULT>(lb->items.capacity());
    case LB_SETCOUNT: {
      // A list without data has only a count; its owner draws each item from its index.
      if (!(lb->Style() & LBS_NODATA)) return LB_ERR;
      // Capped so that the count and the indexes derived from it fit in an int.
      const auto count = static_cast<std::size_t>(std::min<WPARAM>(wParam, 0x7FFFFFF));
      // Items dropped by shrinking send no WM_DELETEITEM, unlike those removed through Delete.
      lb->items.resize(count);
      const int last = static_cast<int>(count) - 1;
      if (lb->cursel > last) lb->cursel = -1;
      // For a count of 0 `last` is -1; the inner maximum keeps the clamp's bounds in order and the
      // result at 0.
      lb->caret = std::clamp(lb->caret, 0, std::max(0, last));
      lb->anchor = std::clamp(lb->anchor, 0, std::max(0, last));
      lb->top = std::clamp(lb->top, 0, std::max(0, last));
      UpdateScroll(*lb);
      Invalidate(*lb);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace platform::wm
