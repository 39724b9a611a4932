// Menus: the menu objects, menu bars drawn in the non-client area, popup windows, the window menu
// and the modal loop that tracks them.
#include "platform/win/Menu.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cwctype>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/system/HandleTable.h"
#include "platform/system/Modules.h"
#include "platform/win/ControlsInternal.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "platform/win/Metrics.h"
#include "platform/win/Rects.h"
#include "platform/win/WindowManager.h"

namespace platform::wm {

using namespace win;

namespace {

// One entry of a bar or popup. The `type` bits decide how the other fields are read: an
// owner-drawn item goes by `data`, a bitmap item without text by `bitmap`, a plain one by `text`.
// A non-null `sub` makes it open a popup instead of giving a command.
struct Item {
  UINT type = MFT_STRING;
  UINT state = 0;
  UINT id = 0;
  // Destroyed together with this item's menu by DestroyTree. RemoveMenu takes the item out and
  // leaves the sub-menu alive.
  HMENU sub = nullptr;
  HBITMAP checked = nullptr;
  HBITMAP unchecked = nullptr;
  // Either a real bitmap or one of the small predefined numbers, which BitmapSize and
  // DrawMenuBitmap recognise by value before they treat it as a GDI object.
  HBITMAP bitmap = nullptr;
  // The program's own value, handed back in WM_MEASUREITEM and WM_DRAWITEM. In a bar item showing
  // HBMMENU_SYSTEM it is the window whose icon PaintBar draws.
  ULONG_PTR data = 0;
  // In a popup, what follows a tab is the accelerator, measured and drawn apart from the label. A
  // single '&' marks the mnemonic and "&&" is skipped in the search for it.
  std::string text;
  RECT rect;  // laid out within its bar (window coordinates) or popup (client coordinates)
};

// What layout, painting, the modal loop and the menu functions share about one menu. Layout writes
// the items' rects, and painting and hit testing read them, so a change to the items needs a new
// layout before either is right again.
struct MenuObj {
  std::vector<Item> items;
  bool bar = false;
  DWORD style = 0;
  UINT cyMax = 0;
  // Null stands for the system's menu colour. The menu does not delete the brush when it is
  // destroyed.
  HBRUSH back = nullptr;
  DWORD helpId = 0;
  ULONG_PTR menuData = 0;
  HWND popup = nullptr;  // the window showing it while it is open
  // Index into `items`, -1 for none. Code that shortens the list has to keep it in range, as
  // RemoveMenu and DeleteMenu do.
  int hot = -1;          // highlighted item
  bool open = false;     // a bar item's popup is open (the bar item shows pressed)
  // A popup taller than the room it has shows its items in a view between two arrow bands;
  // `shift` is how far the items' rects are moved from where the layout put them.
  bool scrolls = false;
  int height = 0;  // of the popup window while it scrolls
  int shift = 0;
  int band = 0;  // the arrow band the pointer rests on: -1 top, 1 bottom
};

// The table is built at the first call, so its use does not depend on the order in which static
// objects are constructed.
HandleTable<MenuObj>& Menus() {
  static HandleTable<MenuObj> table(HandleKind::Menu);
  return table;
}

// Null for a handle that names no live menu, which the callers test. A message sent to a window
// can run program code that destroys a menu, so a pointer held across one has to be fetched again,
// as OpenPopup does after WM_INITMENUPOPUP.
MenuObj* M(HMENU h) { return Menus().Get(platform::HandleValue(h)); }

// Both fonts are created at first use and kept, so callers must not delete them. Measuring and
// drawing take the same fonts, which keeps the measured widths true to what is drawn. The negative
// height asks for the character height, not the cell height.
HFONT MenuFont(bool bold) {
  static HFONT normal = nullptr, strong = nullptr;
  HFONT& f = bold ? strong : normal;
  if (!f) {
    LOGFONTA lf{};
    lf.lfHeight = -11;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(lf.lfFaceName, "Tahoma");
    f = CreateFontIndirect(&lf);
  }
  return f;
}

bool IsSeparator(const Item& it) { return (it.type & MFT_SEPARATOR) != 0; }
bool IsDisabled(const Item& it) { return (it.state & MFS_GRAYED) != 0; }
bool IsOwnerDraw(const Item& it) { return (it.type & MFT_OWNERDRAW) != 0; }
// An item that has a bitmap as well as text does not count: it is laid out as text and its bitmap
// is painted in the check column.
bool IsBitmapItem(const Item& it) { return (it.type & MFT_BITMAP) != 0 && !it.text.size(); }

// Finds an item by command (searching sub-menus too) or by position.
MenuObj* FindItem(HMENU menu, UINT key, bool byPosition, int& index, HMENU* owner = nullptr) {
  MenuObj* m = M(menu);
  if (!m) return nullptr;
  if (byPosition) {
    // A position past the end finds nothing; it is not clamped here as the inserting functions do.
    if (key >= m->items.size()) return nullptr;
    index = static_cast<int>(key);
    if (owner) *owner = menu;
    return m;
  }
  // The menu's own commands come before those of its sub-menus, so when an id occurs in both, the
  // nearer item is the one found. Items that open popups are passed over in this loop.
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    if (!m->items[i].sub && m->items[i].id == key) {
      index = static_cast<int>(i);
      if (owner) *owner = menu;
      return m;
    }
  }
  // Depth first, in item order. `index` and `owner` are filled in by the level that matched, so
  // the index belongs to the returned menu, which need not be the one the search began in.
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    if (m->items[i].sub) {
      if (MenuObj* found = FindItem(m->items[i].sub, key, false, index, owner)) return found;
    }
  }
  // A sub-menu may be found by its own id, as the platform allows.
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    if (m->items[i].sub && m->items[i].id == key) {
      index = static_cast<int>(i);
      if (owner) *owner = menu;
      return m;
    }
  }
  return nullptr;
}

// Turns the flag-style arguments of InsertMenu and ModifyMenu into an Item. `text` is a string
// only for a plain item: with MF_OWNERDRAW it is the program's value and with MF_BITMAP a bitmap
// handle, so neither may be read as characters.
Item FromFlags(UINT flags, UINT_PTR idOrSub, LPCSTR text) {
  Item it;
  if (flags & MF_SEPARATOR) it.type |= MFT_SEPARATOR;
  if (flags & MF_OWNERDRAW) {
    it.type |= MFT_OWNERDRAW;
    it.data = reinterpret_cast<ULONG_PTR>(text);
  } else if (flags & MF_BITMAP) {
    it.type |= MFT_BITMAP;
    it.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(text));
  } else if (!(flags & MF_SEPARATOR) && text) {
    it.text = text;
  }
  if (flags & MF_MENUBARBREAK) it.type |= MFT_MENUBARBREAK;
  if (flags & MF_MENUBREAK) it.type |= MFT_MENUBREAK;
  if (flags & MF_RIGHTJUSTIFY) it.type |= MFT_RIGHTJUSTIFY;
  // Copied without translation, which relies on the MF_ and MFS_ constants using the same bits.
  it.state |= flags & (MF_GRAYED | MF_DISABLED);
  if (flags & MF_CHECKED) it.state |= MFS_CHECKED;
  if (flags & MF_DEFAULT) it.state |= MFS_DEFAULT;
  if (flags & MF_HILITE) it.state |= MFS_HILITE;
  if (flags & MF_POPUP) {
    it.sub = reinterpret_cast<HMENU>(idOrSub);
    // A popup item takes the low bits of its sub-menu's handle as its id, which is what the last
    // pass of FindItem compares with.
    it.id = static_cast<UINT>(idOrSub);
  } else {
    it.id = static_cast<UINT>(idOrSub);
  }
  return it;
}

void DestroyTree(HMENU h) {
  // The menu leaves the table before anything else happens. A sub-menu reached a second time,
  // through two items or a loop of menus, is then no longer found and the recursion stops there.
  // The object itself lives until the end of this call.
  std::unique_ptr<MenuObj> m = Menus().Remove(platform::HandleValue(h));
  if (!m) return;
  if (m->popup && IsWindow(m->popup)) DestroyWindow(m->popup);
  for (Item& it : m->items)
    if (it.sub) DestroyTree(it.sub);
}

// ---- layout ------------------------------------------------------------------------------------

struct Measure {
  // A memory DC that serves one layout pass, so text can be measured without a window to draw in.
  // The destructor gives it back.
  HDC dc = CreateCompatibleDC(nullptr);
  ~Measure() { DeleteDC(dc); }
  SIZE Text(const std::string& s, bool bold) {
    SelectObject(dc, MenuFont(bold));
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only computes the rectangle. With prefixes left on, the '&' of a mnemonic adds
    // no width: "&Move" measures as "Move".
    DrawText(dc, s.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT);
    return {r.right - r.left, r.bottom - r.top};
  }
};

SIZE BitmapSize(HBITMAP b) {
  auto v = reinterpret_cast<INT_PTR>(b);
  // Values from -1 to 11 are predefined numbers, not handles, so they must not reach GetObject.
  // They take the system's menu button size.
  if (v >= -1 && v <= 11) return {GetSystemMetrics(SM_CXMENUSIZE), GetSystemMetrics(SM_CYMENUSIZE)};
  BITMAP bm{};
  if (!GetObject(b, sizeof bm, &bm)) return {0, 0};
  return {bm.bmWidth, bm.bmHeight};
}

// The standard height goes in as a proposal which an owner that does not set one leaves standing.
// Without an owner no message is sent.
SIZE OwnerMeasure(HWND owner, const Item& it, int fallbackHeight) {
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_MENU;
  mis.itemID = it.id;
  mis.itemData = it.data;
  mis.itemHeight = static_cast<UINT>(fallbackHeight);
  if (owner) SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  return {static_cast<LONG>(mis.itemWidth), static_cast<LONG>(mis.itemHeight)};
}

// Pixel widths shared by layout, painting and the placing of sub-menus. The check column has to
// hold the 13-pixel mark, which is drawn 3 pixels in: 3 + 13 = 16 of the 18.
constexpr int kPopupBorder = 3;
constexpr int kCheckColumn = 18;
constexpr int kArrowColumn = 16;

int PopupItemHeight() { return GetSystemMetrics(SM_CYMENU) - 2; }

constexpr int kScrollBand = 16;
constexpr UINT_PTR kScrollTimer = 0x5C;
// Milliseconds between steps while the pointer rests on an arrow band, which makes ten items a
// second.
constexpr UINT kScrollRepeat = 100;

// The view of a scrolling popup, between its arrow bands, in client coordinates.
int ViewTop() { return kPopupBorder + kScrollBand; }
// Valid only while the popup scrolls, as `height` is set just then. For a popup 200 pixels high
// the view runs from 3 + 16 = 19 to 200 - 3 - 16 = 181.
int ViewBottom(const MenuObj& m) { return m.height - kPopupBorder - kScrollBand; }

// Moves the items so that `first` stands at the top of the view, no further than the last
// item's bottom meeting the view's bottom.
void ScrollTo(MenuObj& m, int first) {
  if (!m.scrolls || m.items.empty()) return;
  first = std::clamp(first, 0, static_cast<int>(m.items.size()) - 1);
  // Taking the present shift off gives the positions the layout chose, so the result does not
  // depend on how far the popup was scrolled before.
  const int origin = m.items[static_cast<std::size_t>(first)].rect.top - m.shift;
  const int lastBottom = m.items.back().rect.bottom - m.shift;
  // Take a view from 19 to 181 and twenty 18-pixel items laid out from 3 to 363. For item 5, at
  // 93, this is max(19 - 93, 181 - 363) = -74, which puts its top at 19. For item 15, at 273, it
  // is max(-254, -182) = -182, so the last item ends at 181 and no gap opens below it.
  const int want = std::max(ViewTop() - origin, ViewBottom(m) - lastBottom);
  const int delta = want - m.shift;
  if (!delta) return;
  for (Item& it : m.items) OffsetRect(&it.rect, 0, delta);
  m.shift = want;
}

// The first item whose top shows in the view.
int FirstShown(const MenuObj& m) {
  // An item partly hidden under the top band does not count. If no top is inside the view, the
  // last index is returned, which is -1 for an empty menu.
  for (std::size_t i = 0; i < m.items.size(); ++i)
    if (m.items[i].rect.top >= ViewTop()) return static_cast<int>(i);
  return static_cast<int>(m.items.size()) - 1;
}

// A direction below zero asks about the top end, otherwise the bottom one. The same answer decides
// whether a step is taken and whether the arrow is painted gray.
bool CanScroll(const MenuObj& m, int dir) {
  if (!m.scrolls || m.items.empty()) return false;
  return dir < 0 ? m.items.front().rect.top < ViewTop() : m.items.back().rect.bottom > ViewBottom(m);
}

// Scrolls by one item; false when that end is already shown.
bool ScrollStep(MenuObj& m, int dir) {
  if (!CanScroll(m, dir)) return false;
  ScrollTo(m, FirstShown(m) + dir);
  return true;
}

// Scrolls as little as shows the whole of item `index`.
bool ShowItem(MenuObj& m, int index) {
  // True tells the caller that the items may have moved, so sub-menus placed beside them have to
  // close. False means the item was in view already or there was nothing to scroll.
  if (!m.scrolls || index < 0 || index >= static_cast<int>(m.items.size())) return false;
  const RECT r = m.items[static_cast<std::size_t>(index)].rect;
  if (r.top < ViewTop()) {
    ScrollTo(m, index);
    return true;
  }
  if (r.bottom <= ViewBottom(m)) return false;
  // Going down, the top moves one item at a time until the wanted item's bottom fits. Stopping at
  // the item itself ends the loop for one taller than the view, which then shows from its top.
  int first = FirstShown(m);
  while (first < index && m.items[static_cast<std::size_t>(index)].rect.bottom > ViewBottom(m)) ScrollTo(m, ++first);
  return true;
}

// Which arrow band of a scrolling popup a client point is on: -1 the top one, 1 the bottom one.
int BandAt(const MenuObj& m, POINT c) {
  if (!m.scrolls) return 0;
  // The popup's border outside the band counts as the band, so a pointer on the very edge scrolls
  // too.
  if (c.y < ViewTop()) return -1;
  if (c.y >= ViewBottom(m)) return 1;
  return 0;
}

// An arrow band: a small filled triangle in the text's colour, grayed at the end it points to.
void PaintScrollBand(HDC dc, const MenuObj& m, int dir, int width) {
  RECT band{kPopupBorder, dir < 0 ? kPopupBorder : ViewBottom(m), width - kPopupBorder, 0};
  band.bottom = band.top + kScrollBand;
  FillRect(dc, &band, m.back ? m.back : GetSysColorBrush(COLOR_MENU));
  HBRUSH ink = GetSysColorBrush(CanScroll(m, dir) ? COLOR_MENUTEXT : COLOR_GRAYTEXT);
  const int cx = (band.left + band.right) / 2, cy = (band.top + band.bottom) / 2;
  for (int row = 0; row < 4; ++row) {
    // The point of the triangle is its one-pixel row, toward the way it scrolls.
    const int y = dir < 0 ? cy - 2 + row : cy + 1 - row;
    // Each row reaches `row` pixels to either side of the centre, so the four rows are 1, 3, 5 and
    // 7 pixels wide.
    RECT line{cx - row, y, cx + row + 1, y + 1};
    FillRect(dc, &line, ink);
  }
}

// Lays out a popup's items in client coordinates and returns its window size.
SIZE LayoutPopup(MenuObj& m, HWND owner) {
  // Two passes: the first measures the items, the second places them. They cannot be merged,
  // because the columns share one width that is known only after the widest item.
  Measure measure;
  int textWidth = 0, accelWidth = 0;
  int y = kPopupBorder, x = kPopupBorder;
  int colWidth = 0;
  std::vector<int> heights(m.items.size());
  std::vector<int> widths(m.items.size());
  for (std::size_t i = 0; i < m.items.size(); ++i) {
    Item& it = m.items[i];
    int h = PopupItemHeight();
    int w = 0;
    if (IsSeparator(it)) {
      h = 9;
    } else if (IsOwnerDraw(it)) {
      SIZE s = OwnerMeasure(owner, it, h);
      // The owner's height replaces the standard one, even when it is smaller.
      h = s.cy;
      w = s.cx;
    } else if (IsBitmapItem(it)) {
      SIZE s = BitmapSize(it.bitmap);
      h = std::max(h, static_cast<int>(s.cy));
      w = s.cx;
    } else {
      std::size_t tab = it.text.find('\t');
      // Without a tab `find` gives npos and substr(0, npos) is the whole text. Labels and
      // accelerators keep separate maxima, so the accelerators line up at the right whatever the
      // length of their labels.
      std::string label = it.text.substr(0, tab);
      SIZE s = measure.Text(label, (it.state & MFS_DEFAULT) != 0);
      textWidth = std::max(textWidth, static_cast<int>(s.cx));
      if (tab != std::string::npos) accelWidth = std::max(accelWidth, static_cast<int>(measure.Text(it.text.substr(tab + 1), false).cx));
      h = std::max(h, static_cast<int>(s.cy) + 4);
    }
    heights[i] = h;
    widths[i] = w;
  }
  // Example: labels up to 80 pixels and accelerators up to 40 give 18 + 80 + (40 + 16) + 16 = 170.
  // With no accelerators it is 18 + 80 + 16 = 114.
  int column = kCheckColumn + textWidth + (accelWidth ? accelWidth + 16 : 0) + kArrowColumn;
  // A bitmap is drawn beside the check column, so that column is added to its width. An
  // owner-drawn item is given the full row and its width is taken as it is.
  for (std::size_t i = 0; i < m.items.size(); ++i) column = std::max(column, widths[i] + (IsOwnerDraw(m.items[i]) ? 0 : kCheckColumn));
  int maxBottom = 0;
  for (std::size_t i = 0; i < m.items.size(); ++i) {
    Item& it = m.items[i];
    // A break starts a new column at the top; on the first item it has no effect, as there is no
    // column before it. With 114-pixel columns the second starts at 3 + 114 = 117 and the window
    // becomes 117 + 114 + 3 = 234 wide.
    if (i > 0 && (it.type & (MFT_MENUBREAK | MFT_MENUBARBREAK))) {
      x += colWidth ? colWidth : column;
      y = kPopupBorder;
    }
    colWidth = column;
    it.rect = {x, y, x + column, y + heights[i]};
    y += heights[i];
    maxBottom = std::max(maxBottom, y);
  }
  if (m.items.empty()) maxBottom = kPopupBorder + 2;
  return {x + column + kPopupBorder, maxBottom + kPopupBorder};
}

// Reads the bar's place back from the room the frame left between the caption, or the top border
// without one, and the client area. The height is therefore the one the frame was last computed
// with, not what the items would need now.
RECT BarRect(const Window& w) {
  int h = w.client.top - (CaptionRect(w).bottom + 1);
  if (!HasCaptionStyle(w.style)) h = w.client.top - NonClientInsets(w.style, w.exStyle, false).top;
  // The client area ends before a vertical scroll bar, while the menu bar runs on above it.
  int right = w.client.right + ((w.style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  return {w.client.left, w.client.top - h, right, w.client.top};
}

// Lays out a bar's items in window coordinates within `area` and returns the rows' height.
int LayoutBar(MenuObj& m, const RECT& area, HWND owner) {
  Measure measure;
  int rowH = GetSystemMetrics(SM_CYMENU);
  int x = area.left, y = area.top, rows = 1;
  std::size_t rightFrom = m.items.size();
  for (std::size_t i = 0; i < m.items.size(); ++i) {
    Item& it = m.items[i];
    int w;
    if (IsOwnerDraw(it)) w = OwnerMeasure(owner, it, rowH).cx;
    else if (IsBitmapItem(it)) w = BitmapSize(it.bitmap).cx + 4;
    else w = measure.Text(it.text, false).cx + 16;
    // An item that would pass the right edge starts a new row unless it is the first of its row,
    // so one wider than the bar still gets a place. In a bar from 0 to 200, widths 90, 80 and 60
    // put the third item on a second row, since 170 + 60 = 230. A break flag starts a row as well.
    if ((x + w > area.right && x > area.left) || (i > 0 && (it.type & (MFT_MENUBREAK | MFT_MENUBARBREAK)))) {
      x = area.left;
      y += rowH;
      ++rows;
    }
    // `rightFrom` equal to the item count means none was found yet, so just the first
    // right-justified item sets it.
    if ((it.type & MFT_RIGHTJUSTIFY) && rightFrom == m.items.size()) rightFrom = i;
    it.rect = {x, y, x + w, y + rowH};
    x += w;
  }
  // Items from the first right-justified one on sit at the right end of the last row.
  if (rightFrom < m.items.size()) {
    // The free space after the last item. It is clamped to zero below, so a row already too wide
    // is not pushed to the left, and items that wrapped onto an earlier row stay where they are.
    int shift = area.right - m.items.back().rect.right;
    for (std::size_t i = rightFrom; i < m.items.size(); ++i)
      if (m.items[i].rect.top == m.items.back().rect.top) OffsetRect(&m.items[i].rect, std::max(0, shift), 0);
  }
  return rows * rowH;
}

// ---- drawing -----------------------------------------------------------------------------------

void DrawMenuBitmap(HDC dc, HBITMAP b, const RECT& r, bool disabled) {
  auto v = reinterpret_cast<INT_PTR>(b);
  // Marks that no caption glyph belongs to the value.
  UINT glyph = 0xFFFF;
  switch (v) {
    case 2: case 9: glyph = DFCS_CAPTIONRESTORE; break;
    case 3: case 7: case 11: glyph = DFCS_CAPTIONMIN; break;
    case 5: case 6: case 8: glyph = DFCS_CAPTIONCLOSE; break;
    case 10: glyph = DFCS_CAPTIONMAX; break;
    default: break;
  }
  if (glyph != 0xFFFF) {
    // A square 4 pixels smaller than the shorter side of the place, centred in it.
    int s = std::min(r.right - r.left, r.bottom - r.top) - 4;
    RECT g{r.left + (r.right - r.left - s) / 2, r.top + (r.bottom - r.top - s) / 2, 0, 0};
    g.right = g.left + s;
    g.bottom = g.top + s;
    if (v < 8) {
      // The bar's glyphs are small buttons.
      DrawFrameControl(dc, &g, DFC_CAPTION, glyph | (disabled ? DFCS_INACTIVE : 0));
      return;
    }
    // The popup glyphs are bare symbols in the text's colour: the button's symbol is lifted out
    // of a button drawn a little larger than the place, its edges left behind.
    int big = s + 6;
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateBitmap(big, big, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all{0, 0, big, big};
    DrawFrameControl(mem, &all, DFC_CAPTION, glyph);
    COLORREF ink = GetTextColor(dc);
    // Black pixels of the drawn button are taken as the symbol and repeated in the DC's text
    // colour. The caller has to set that colour first, as PaintPopupItems does.
    for (int yy = 3; yy < big - 3; ++yy)
      for (int xx = 3; xx < big - 3; ++xx)
        if ((GetPixel(mem, xx, yy) & 0xFFFFFF) == 0) SetPixelV(dc, g.left + xx - 3, g.top + yy - 3, ink);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    return;
  }
  // The remaining predefined values and negative ones draw nothing. What lies above is taken as a
  // real bitmap handle.
  if (v <= 11) return;
  BITMAP bm{};
  if (!GetObject(b, sizeof bm, &bm)) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, b);
  BitBlt(dc, r.left + (r.right - r.left - bm.bmWidth) / 2, r.top + (r.bottom - r.top - bm.bmHeight) / 2, bm.bmWidth,
         bm.bmHeight, mem, 0, 0, SRCCOPY);
  // The bitmap is taken out of the memory DC before the DC is deleted. It belongs to the program
  // and may be selected again elsewhere.
  SelectObject(mem, old);
  DeleteDC(mem);
}

// The window menu of a maximized document, in its frame's bar: the document's small icon, or a
// plain window picture when it has none.
void DrawWindowIcon(HDC dc, HWND hwnd, const RECT& r) {
  int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
  int x = r.left + (r.right - r.left - cx) / 2, y = r.top + (r.bottom - r.top - cy) / 2;
  HICON icon = nullptr;
  // The item holds just a handle, and the document may be gone by the time its frame's bar is
  // painted. In that case the plain picture is drawn.
  if (IsWindow(hwnd)) {
    // The order is the window's small icon, its big one, then the class's small and big ones. The
    // first that is not null is used, scaled to the small icon's size.
    icon = reinterpret_cast<HICON>(SendMessage(hwnd, WM_GETICON, ICON_SMALL, 0));
    if (!icon) icon = reinterpret_cast<HICON>(SendMessage(hwnd, WM_GETICON, ICON_BIG, 0));
    if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtr(hwnd, GCL_HICONSM));
    if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtr(hwnd, GCL_HICON));
  }
  if (icon && DrawIconEx(dc, x, y, icon, cx, cy, 0, nullptr, DI_NORMAL)) return;
  RECT frame{x + 1, y + 2, x + cx - 1, y + cy - 2};
  FillRect(dc, &frame, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
  RECT caption{frame.left, frame.top, frame.right, frame.top + 3};
  FillRect(dc, &caption, GetSysColorBrush(COLOR_ACTIVECAPTION));
}

// Draws enabled or selected text in the colour the caller has set. Disabled text that is not
// selected looks engraved: a light copy one pixel down and to the right, with the shadow colour
// over it, in that order.
void DrawLabel(HDC dc, const std::string& text, RECT r, UINT fmt, bool disabled, bool selected) {
  SetBkMode(dc, TRANSPARENT);
  if (disabled && !selected) {
    RECT lit{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawText(dc, text.c_str(), -1, &lit, fmt);
    SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
  }
  DrawText(dc, text.c_str(), -1, &r, fmt);
}

void DrawOwnerItem(HDC dc, HWND owner, HMENU menu, const Item& it, bool selected) {
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_MENU;
  dis.itemID = it.id;
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = (selected ? ODS_SELECTED : 0) | ((it.state & MFS_CHECKED) ? ODS_CHECKED : 0) |
                  (IsDisabled(it) ? ODS_GRAYED | ODS_DISABLED : 0) | ((it.state & MFS_DEFAULT) ? ODS_DEFAULT : 0);
  // For a menu item this field carries the menu's handle, not a window's.
  dis.hwndItem = reinterpret_cast<HWND>(menu);
  dis.hDC = dc;
  dis.rcItem = it.rect;
  dis.itemData = it.data;
  // The owner may select its own fonts, brushes and colours into the DC. Saving and restoring it
  // keeps those from leaking into the items painted next.
  int saved = SaveDC(dc);
  if (owner) SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  RestoreDC(dc, saved);
}

void PaintPopupItems(HDC dc, HMENU menu, MenuObj& m, HWND owner) {
  // Underlines follow the keyboard cues of the window the menu belongs to.
  const UINT prefix = owner && KeyboardCueHidden(owner, UISF_HIDEACCEL) ? DT_HIDEPREFIX : 0;
  for (std::size_t i = 0; i < m.items.size(); ++i) {
    const Item& it = m.items[i];
    bool selected = static_cast<int>(i) == m.hot && !IsSeparator(it);
    RECT r = it.rect;
    if (IsOwnerDraw(it)) {
      // The background is filled in before the owner draws, so an owner that paints only text
      // still gets a clean row.
      FillRect(dc, &r, m.back ? m.back : GetSysColorBrush(COLOR_MENU));
      DrawOwnerItem(dc, owner, menu, it, selected);
      continue;
    }
    if (IsSeparator(it)) {
      RECT line{r.left + 1, r.top + 4, r.right - 1, r.top + 6};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
      continue;
    }
    FillRect(dc, &r, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : (m.back ? m.back : GetSysColorBrush(COLOR_MENU)));
    bool disabled = IsDisabled(it);
    COLORREF fg = disabled ? GetSysColor(selected ? COLOR_GRAYTEXT : COLOR_BTNSHADOW)
                           : GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    SetTextColor(dc, fg);
    RECT check{r.left, r.top, r.left + kCheckColumn, r.bottom};
    HBITMAP mark = (it.state & MFS_CHECKED) ? it.checked : it.unchecked;
    // The check column shows the first of three that applies: the item's own bitmap, the program's
    // checked or unchecked picture, then the built-in mark. MNS_NOCHECK holds back the built-in
    // mark alone.
    if (it.bitmap && !IsBitmapItem(it)) {
      DrawMenuBitmap(dc, it.bitmap, check, disabled);
    } else if (mark) {
      DrawMenuBitmap(dc, mark, check, disabled);
    } else if ((it.state & MFS_CHECKED) && !(m.style & MNS_NOCHECK)) {
      // Centres the 13-pixel mark in the row: an 18-pixel row leaves (18 - 13) / 2 = 2 pixels
      // above it.
      RECT c{check.left + 3, check.top + (check.bottom - check.top - 13) / 2, check.left + 16, 0};
      c.bottom = c.top + 13;
      // The mark takes the text's colour: draw it in a mask and paint through.
      HDC mem = CreateCompatibleDC(dc);
      HBITMAP bmp = CreateBitmap(13, 13, 1, 32, nullptr);
      HGDIOBJ old = SelectObject(mem, bmp);
      RECT all{0, 0, 13, 13};
      DrawFrameControl(mem, &all, DFC_MENU, (it.type & MFT_RADIOCHECK) ? DFCS_MENUBULLET : DFCS_MENUCHECK);
      for (int yy = 0; yy < 13; ++yy)
        for (int xx = 0; xx < 13; ++xx)
          if ((GetPixel(mem, xx, yy) & 0xFFFFFF) == 0) SetPixelV(dc, c.left + xx, c.top + yy, fg);
      SelectObject(mem, old);
      DeleteObject(bmp);
      DeleteDC(mem);
    }
    if (IsBitmapItem(it)) {
      RECT b{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
      DrawMenuBitmap(dc, it.bitmap, b, disabled);
    } else {
      SelectObject(dc, MenuFont((it.state & MFS_DEFAULT) != 0));
      std::size_t tab = it.text.find('\t');
      RECT t{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
      // Label and accelerator share one rectangle, the first aligned left and the second right.
      // They stay apart because LayoutPopup added 16 pixels between the two widths.
      DrawLabel(dc, it.text.substr(0, tab), t, DT_SINGLELINE | DT_VCENTER | DT_LEFT | prefix, disabled, selected);
      if (tab != std::string::npos) {
        SetTextColor(dc, fg);
        DrawLabel(dc, it.text.substr(tab + 1), t, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX, disabled, selected);
      }
    }
    if (it.sub) {
      RECT a{r.right - kArrowColumn, r.top + (r.bottom - r.top - 13) / 2, r.right - 3, 0};
      a.bottom = a.top + 13;
      // The arrow goes through a mask as the check mark does, so it takes the highlighted or
      // disabled text colour of its row.
      HDC mem = CreateCompatibleDC(dc);
      HBITMAP bmp = CreateBitmap(13, 13, 1, 32, nullptr);
      HGDIOBJ old = SelectObject(mem, bmp);
      RECT all{0, 0, 13, 13};
      DrawFrameControl(mem, &all, DFC_MENU, DFCS_MENUARROW);
      for (int yy = 0; yy < 13; ++yy)
        for (int xx = 0; xx < 13; ++xx)
          if ((GetPixel(mem, xx, yy) & 0xFFFFFF) == 0) SetPixelV(dc, a.left + xx, a.top + yy, fg);
      SelectObject(mem, old);
      DeleteObject(bmp);
      DeleteDC(mem);
    }
  }
}

void PaintBar(Window& w, HDC dc) {
  // The `id` field holds a menu handle for a top-level window and is not read as one for a
  // WS_CHILD window, so the style is tested before the value is used.
  MenuObj* m = (!(w.style & WS_CHILD) && w.id) ? M(reinterpret_cast<HMENU>(w.id)) : nullptr;
  if (!m) return;
  RECT area = BarRect(w);
  if (area.bottom <= area.top) return;
  // Laid out again at each paint, in window coordinates. These are the rects that HitAt and
  // OpenBarItem go by, and BarHeight leaves different ones behind.
  LayoutBar(*m, area, w.handle);
  SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  FillRect(dc, &area, m->back ? m->back : GetSysColorBrush(COLOR_MENU));
  SelectObject(dc, MenuFont(false));
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    const Item& it = m->items[i];
    bool hot = static_cast<int>(i) == m->hot;
    if (IsOwnerDraw(it)) {
      DrawOwnerItem(dc, w.handle, reinterpret_cast<HMENU>(w.id), it, hot);
      continue;
    }
    RECT r = it.rect;
    if (hot) {
      RECT e = r;
      // The highlighted item is raised while the user just moves along the bar, and sunken with
      // its contents shifted by one pixel once its popup is open.
      DrawEdge(dc, &e, m->open ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
    RECT t = r;
    if (hot && m->open) OffsetRect(&t, 1, 1);
    if (IsBitmapItem(it) && it.bitmap == HBMMENU_SYSTEM) {
      DrawWindowIcon(dc, reinterpret_cast<HWND>(it.data), t);
    } else if (IsBitmapItem(it)) {
      DrawMenuBitmap(dc, it.bitmap, t, IsDisabled(it));
    } else {
      SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
      DrawLabel(dc, it.text, t, DT_SINGLELINE | DT_VCENTER | DT_CENTER | ((w.uiState & UISF_HIDEACCEL) ? DT_HIDEPREFIX : 0),
                IsDisabled(it), false);
    }
  }
  // -1 undoes the most recent SaveDC, which drops the clip to the bar along with the font and
  // colours.
  RestoreDC(dc, -1);
}

// Tells the frame how much height to keep for the bar at the window's present width, which is what
// decides where the items wrap. The layout starts at y = 0 and only its height counts: the rects
// it leaves are not the painted ones.
int BarHeight(const Window& w) {
  MenuObj* m = M(reinterpret_cast<HMENU>(w.id));
  if (!m) return 0;
  RECT in = NonClientInsets(w.style, w.exStyle, false);
  RECT area{in.left, 0, w.Width() - in.right + ((w.style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0), 0};
  area.right -= (w.style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  return LayoutBar(*m, area, nullptr);
}

// ---- the popup window class ---------------------------------------------------------------------

constexpr char kPopupClass[] = "#32768";

// What a popup window needs to paint itself. It keeps handles, not pointers, so a menu destroyed
// while its window is still up is simply not found when it paints.
struct PopupData {
  HMENU menu = nullptr;
  HWND owner = nullptr;
};

void ScrollTimer(HWND popup, HMENU menu);

LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null before WM_NCCREATE has stored it and after WM_NCDESTROY has cleared it, and messages can
  // arrive at both times. The cases below therefore test it before they use it.
  auto* d = reinterpret_cast<PopupData*>(GetWindowLongPtr(hwnd, 0));
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_NCDESTROY:
      // The window's last message, so the data ends with the window. Clearing the slot keeps later
      // code from reaching the freed block.
      delete d;
      SetWindowLongPtr(hwnd, 0, 0);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_MOUSEACTIVATE:
      // A click on a popup must leave the activation and the focus with the window that opened it.
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      // WM_PAINT fills the whole client area itself. Erasing first would only make the popup
      // flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      MenuObj* m = d ? M(d->menu) : nullptr;
      FillRect(dc, &r, (m && m->back) ? m->back : GetSysColorBrush(COLOR_MENU));
      RECT e = r;
      DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
      if (m && m->scrolls) {
        // Items scrolled out of the view are clipped away under the arrow bands.
        int saved = SaveDC(dc);
        IntersectClipRect(dc, kPopupBorder, ViewTop(), r.right - kPopupBorder, ViewBottom(*m));
        PaintPopupItems(dc, d->menu, *m, d->owner);
        RestoreDC(dc, saved);
        PaintScrollBand(dc, *m, -1, r.right);
        PaintScrollBand(dc, *m, 1, r.right);
      } else if (m) {
        PaintPopupItems(dc, d->menu, *m, d->owner);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kScrollTimer) {
        ScrollTimer(hwnd, d ? d->menu : nullptr);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void EnsurePopupClass() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSEX wc;
  wc.style = CS_SAVEBITS | CS_DBLCLKS | CS_DROPSHADOW;
  wc.lpfnWndProc = PopupProc;
  // Room for the one pointer that WM_NCCREATE stores at offset 0.
  wc.cbWndExtra = sizeof(void*);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kPopupClass;
  RegisterSystemClass(wc);
}

// ---- window menus -------------------------------------------------------------------------------

std::map<HWND, HMENU>& SystemMenus() {
  // One window menu per window, made by GetSystemMenu at the first request and dropped by
  // ForgetMenus or a revert. The copies are separate, so a program's changes to one do not show in
  // another window.
  static std::map<HWND, HMENU> menus;
  return menus;
}

// The window menu templates: 16 for windows, 32 for MDI children, 48 for windows that are
// neither minimized nor maximized (dialogs and tool windows).
HMENU BuildWindowMenu(int templateId = 16) {
  HMENU m = CreatePopupMenu();
  struct Entry {
    UINT id;
    const char* text;
    HBITMAP bitmap;
    int templates;  // bit 0: 16, bit 1: 32, bit 2: 48
  } entries[] = {
      {static_cast<UINT>(SC_RESTORE), "&Restore", HBMMENU_POPUP_RESTORE, 3},
      {static_cast<UINT>(SC_MOVE), "&Move", nullptr, 7},
      {static_cast<UINT>(SC_SIZE), "&Size", nullptr, 7},
      {static_cast<UINT>(SC_MINIMIZE), "Mi&nimize", HBMMENU_POPUP_MINIMIZE, 3},
      {static_cast<UINT>(SC_MAXIMIZE), "Ma&ximize", HBMMENU_POPUP_MAXIMIZE, 3},
      {0, nullptr, nullptr, 7},
      {static_cast<UINT>(SC_CLOSE), "&Close\tAlt+F4", HBMMENU_POPUP_CLOSE, 5},
      {static_cast<UINT>(SC_CLOSE), "&Close\tCtrl+F4", HBMMENU_POPUP_CLOSE, 2},
      {0, nullptr, nullptr, 2},
      {static_cast<UINT>(SC_NEXTWINDOW), "Nex&t\tCtrl+F6", nullptr, 2},
  };
  // Picks the column of the table. For 48 the bit is 4, which keeps the entries with 7 and 5:
  // Move, Size, a separator and Close with Alt+F4. For 32 it is 2, which brings Close with Ctrl+F4
  // and the Next command.
  const int bit = templateId == 32 ? 2 : templateId == 48 ? 4 : 1;
  for (const Entry& e : entries) {
    if (!(e.templates & bit)) continue;
    if (!e.text) {
      AppendMenu(m, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    MENUITEMINFO mii;
    mii.fMask = MIIM_ID | MIIM_STRING | MIIM_BITMAP | MIIM_FTYPE;
    mii.fType = MFT_STRING;
    mii.wID = e.id;
    mii.dwTypeData = const_cast<char*>(e.text);
    mii.hbmpItem = e.bitmap;
    // Inserting at the present count adds the item at the end.
    InsertMenuItem(m, static_cast<UINT>(GetMenuItemCount(m)), TRUE, &mii);
  }
  SetMenuDefaultItem(m, static_cast<UINT>(SC_CLOSE), FALSE);
  return m;
}

// The window menu's items follow the window's state each time it opens.
void UpdateWindowMenu(HWND hwnd, HMENU m) {
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  bool minimized = (style & WS_MINIMIZE) != 0, maximized = (style & WS_MAXIMIZE) != 0;
  // Works by command and not by position. If the program has taken an item out of its window menu,
  // EnableMenuItem finds nothing and that line has no effect.
  auto set = [&](WPARAM id, bool on) { EnableMenuItem(m, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  set(SC_RESTORE, minimized || maximized);
  set(SC_MOVE, !maximized);
  set(SC_SIZE, !minimized && !maximized && (style & WS_THICKFRAME));
  set(SC_MINIMIZE, !minimized && (style & WS_MINIMIZEBOX));
  set(SC_MAXIMIZE, !maximized && (style & WS_MAXIMIZEBOX));
}

// ---- the modal loop -----------------------------------------------------------------------------

struct Level {
  HMENU menu = nullptr;
  HWND wnd = nullptr;
};

// The state of one run of menu mode, kept on the stack of the function that starts it. The order
// is Begin, then opening a popup or selecting a bar item, then RunLoop, then Finish. The functions
// between them change it, and the loop reacts to `done`.
struct Tracker {
  // Receives the menu messages and the mouse capture. The loop ends when this window is destroyed.
  HWND owner = nullptr;
  UINT flags = 0;
  // Turned off by TPM_NONOTIFY. It silences the messages about the menu's progress, while a chosen
  // command is still posted.
  bool notify = true;
  bool system = false;      // the window menu: commands go as WM_SYSCOMMAND
  HMENU bar = nullptr;      // the menu bar being tracked, if any
  HWND barWindow = nullptr;
  // The open popups, the outermost first and the deepest last. Empty while a bar is tracked with
  // nothing open, which the key handling takes as being in the bar.
  std::vector<Level> levels;
  RECT exclude{};
  bool haveExclude = false;
  // Until this is set ButtonUp ignores the release, so letting go of the button whose press opened
  // a popup does not choose an item.
  bool armed = false;       // the mouse has been over an item since the loop began
  bool done = false;
  UINT chosen = 0;
  // Tells a chosen command whose id is 0 from no choice at all, as RunLoop returns 0 for both.
  bool chosenValid = false;
};

// The innermost running loop, null when there is none. ScrollTimer and EndMenu are not handed a
// Tracker and find it here. RunLoop saves and restores the value, so loops can nest.
Tracker* g_tracker = nullptr;

void ClosePopupsFrom(Tracker& t, std::size_t depth);

// Scrolls a popup of the loop by one item; the sub-menus it opened close, as their items move.
bool ScrollPopup(Tracker& t, HMENU menu, int dir) {
  MenuObj* m = M(menu);
  if (!m || !ScrollStep(*m, dir)) return false;
  for (std::size_t l = 0; l < t.levels.size(); ++l)
    if (t.levels[l].menu == menu) ClosePopupsFrom(t, l + 1);
  // Looked up again because closing the sub-menus sends messages to the owner, whose handler may
  // have destroyed this menu.
  if ((m = M(menu)) && m->popup) InvalidateRect(m->popup, nullptr, FALSE);
  return true;
}

void ScrollTimer(HWND popup, HMENU menu) {
  // The timer stops when the menu or the loop is gone, the pointer has left the band or the end is
  // reached. `band` keeps its value in the last case, so MouseMove does not start the timer again
  // until the pointer leaves the band and comes back.
  MenuObj* m = M(menu);
  if (!m || !m->band || !g_tracker || !ScrollPopup(*g_tracker, menu, m->band)) KillTimer(popup, kScrollTimer);
}

// Moves the highlight and tells the owner about it. Selecting the item that is already highlighted
// does nothing, so no repeated messages go out. An index of -1 clears the highlight without a
// WM_MENUSELECT.
void Select(Tracker& t, HMENU menu, int index) {
  MenuObj* m = M(menu);
  if (!m || m->hot == index) return;
  m->hot = index;
  // The highlight never hides: a scrolling popup brings it into its view.
  if (ShowItem(*m, index)) {
    for (std::size_t l = 0; l < t.levels.size(); ++l)
      if (t.levels[l].menu == menu) ClosePopupsFrom(t, l + 1);
  }
  // A popup repaints through its own window. A bar has none, so it is drawn again at once as part
  // of its frame.
  if (m->popup) InvalidateRect(m->popup, nullptr, FALSE);
  else if (menu == t.bar) DrawMenuBar(t.barWindow);
  if (!t.notify || !IsWindow(t.owner)) return;
  if (index >= 0 && index < static_cast<int>(m->items.size())) {
    const Item& it = m->items[static_cast<std::size_t>(index)];
    UINT f = it.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    f |= MF_HILITE;
    if (it.sub) f |= MF_POPUP;
    if (IsSeparator(it)) f |= MF_SEPARATOR;
    if (IsOwnerDraw(it)) f |= MF_OWNERDRAW;
    if (t.system) f |= MF_SYSMENU;
    // WM_MENUSELECT names an item with a sub-menu by its position and a command by its id.
    // MF_POPUP in the flags tells the owner which of the two it received.
    UINT idOrPos = it.sub ? static_cast<UINT>(index) : it.id;
    SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(idOrPos), static_cast<WORD>(f)), reinterpret_cast<LPARAM>(menu));
  }
}

// `depth` is the number of levels that stay: 0 closes all of them, and l + 1 keeps level l and
// what lies outside it. The deepest goes first, so no sub-menu outlives its parent.
void ClosePopupsFrom(Tracker& t, std::size_t depth) {
  while (t.levels.size() > depth) {
    Level l = t.levels.back();
    // The level leaves the list before its window is destroyed and the owner is told, so code that
    // runs inside those calls does not find a popup that is going away.
    t.levels.pop_back();
    if (MenuObj* m = M(l.menu)) {
      m->hot = -1;
      m->popup = nullptr;
    }
    if (IsWindow(l.wnd)) DestroyWindow(l.wnd);
    if (t.notify && IsWindow(t.owner))
      SendMessage(t.owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(l.menu), MAKELPARAM(0, t.system ? MF_SYSMENU : 0));
  }
  // With the last popup gone, the bar's item stops looking pressed but stays highlighted.
  if (t.bar && t.levels.empty()) {
    if (MenuObj* b = M(t.bar)) {
      if (b->open) {
        b->open = false;
        DrawMenuBar(t.barWindow);
      }
    }
  }
}

// The tallest a popup opened at (x, y) may be: its work area, or beside a bar's item the roomier
// side of it.
int RoomFor(int x, int y, const RECT* avoid, bool vertical) {
  const RECT wa = MonitorWorkAreaAt(POINT{x, y});
  // Example: with a work area from 0 to 1000 and a bar item from 700 to 720, there are 280 pixels
  // below and 700 above, so 700 is the limit.
  if (avoid && vertical) return std::max(wa.bottom - avoid->bottom, avoid->top - wa.top);
  return wa.bottom - wa.top;
}

// Places a popup of `size` at (x, y) with the alignment flags, on its monitor, clear of `avoid`.
POINT PlacePopup(SIZE size, int x, int y, UINT flags, const RECT* avoid, bool vertical) {
  const RECT wa = MonitorWorkAreaAt(POINT{x, y});
  if (flags & TPM_RIGHTALIGN) x -= size.cx;
  else if (flags & TPM_CENTERALIGN) x -= size.cx / 2;
  if (flags & TPM_BOTTOMALIGN) y -= size.cy;
  else if (flags & TPM_VCENTERALIGN) y -= size.cy / 2;
  // Past the right edge a sub-menu flips to the other side of its parent, while a free popup is
  // only slid back. With the edge at 1280, a 200-pixel popup asked for at 1200 whose parent starts
  // at 1000 goes to 800.
  if (x + size.cx > wa.right) x = avoid && !vertical ? avoid->left - size.cx : wa.right - size.cx;
  if (y + size.cy > wa.bottom) y = avoid && vertical ? avoid->top - size.cy : wa.bottom - size.cy;
  // A popup that still covers the item it belongs to is moved below it, or above it when there is
  // no room below.
  if (avoid && vertical && y < avoid->bottom && y + size.cy > avoid->top) {
    y = avoid->bottom;
    if (y + size.cy > wa.bottom) y = avoid->top - size.cy;
  }
  if (avoid && !vertical && x < avoid->right && x + size.cx > avoid->left) {
    x = avoid->right;
    if (x + size.cx > wa.right) x = avoid->left - size.cx;
  }
  // Applied last, so in a work area too small for the popup its left and top edges win and its
  // beginning stays visible.
  x = std::max(x, static_cast<int>(wa.left));
  y = std::max(y, static_cast<int>(wa.top));
  return {x, y};
}

bool OpenPopup(Tracker& t, HMENU menu, int x, int y, UINT flags, const RECT* avoid, bool vertical, int indexInParent) {
  MenuObj* m = M(menu);
  if (!m) return false;
  if (t.notify && IsWindow(t.owner))
    SendMessage(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(static_cast<WORD>(std::max(indexInParent, 0)), t.system ? 1 : 0));
  // The owner may fill, empty or destroy the menu while it handles WM_INITMENUPOPUP. The menu is
  // therefore looked up again, and measured only now.
  if (!(m = M(menu)) || m->items.empty()) return false;
  SIZE size = LayoutPopup(*m, t.owner);
  // Clears what an earlier opening left. The layout has just written unshifted rects, so `shift`
  // must be 0 before ScrollTo works from it.
  m->scrolls = false;
  m->shift = 0;
  m->band = 0;
  const int room = RoomFor(x, y, avoid, vertical);
  // Both borders and arrow bands take 2 * (3 + 16) = 38 pixels. With no more room than that there
  // would be no view left between them, and the popup keeps its full height.
  if (size.cy > room && room > 2 * (kPopupBorder + kScrollBand)) {
    m->scrolls = true;
    m->height = room;
    size.cy = room;
    // Even unscrolled, the items have to move down by the 16 pixels of the top band, which the
    // layout knows nothing of.
    ScrollTo(*m, 0);
  }
  POINT at = PlacePopup(size, x, y, flags, avoid, vertical);
  EnsurePopupClass();
  auto* data = new PopupData{menu, t.owner};
  HWND wnd = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kPopupClass, "", WS_POPUP | WS_CLIPSIBLINGS,
                            at.x, at.y, size.cx, size.cy, t.owner, nullptr, nullptr, data);
  if (!wnd) {
    delete data;
    return false;
  }
  m->popup = wnd;
  m->hot = -1;
  t.levels.push_back({menu, wnd});
  // Shown on top without being activated, so the owner's window keeps its active look and the
  // keyboard focus.
  SetWindowPos(wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(wnd);
  return true;
}

// Walks from `from` in steps of 1 or -1 and wraps at the ends. A start of -1 going forward tries
// item 0 first; a start of 0 going back in a menu of 5 tries (-1 % 5 + 5) % 5 = 4. Separators are
// skipped but disabled items are not. The result is -1 when there is nothing else.
int FirstSelectable(const MenuObj& m, int from, int step) {
  int n = static_cast<int>(m.items.size());
  for (int k = 1; k <= n; ++k) {
    int i = ((from + step * k) % n + n) % n;
    if (!IsSeparator(m.items[static_cast<std::size_t>(i)])) return i;
  }
  return -1;
}

void OpenSub(Tracker& t, std::size_t level, int index, bool selectFirst) {
  // A copy, as closing and opening popups changes the list it came from.
  Level l = t.levels[level];
  MenuObj* m = M(l.menu);
  if (!m || index < 0) return;
  const Item& it = m->items[static_cast<std::size_t>(index)];
  if (!it.sub || IsDisabled(it)) return;
  ClosePopupsFrom(t, level + 1);
  RECT wr;
  GetWindowRect(l.wnd, &wr);
  RECT ir = it.rect;
  OffsetRect(&ir, wr.left, wr.top);
  // As wide as the parent popup and as high as the item's row, so PlacePopup puts the sub-menu
  // beside the parent and not over it.
  RECT avoid{wr.left, ir.top, wr.right, ir.bottom};
  // Raising it by the border puts the sub-menu's first item level with the item that opens it.
  // Sideways PlacePopup has the last word: for a parent from 100 to 250 the asked x is 244, which
  // overlaps it, so the popup lands at 250.
  if (OpenPopup(t, it.sub, ir.right - 3, ir.top - kPopupBorder, 0, &avoid, false, index) && selectFirst) {
    MenuObj* s = M(it.sub);
    if (s) Select(t, it.sub, FirstSelectable(*s, -1, 1));
  }
}

void OpenBarItem(Tracker& t, int index, bool selectFirst) {
  MenuObj* b = M(t.bar);
  if (!b || index < 0 || index >= static_cast<int>(b->items.size())) return;
  ClosePopupsFrom(t, 0);
  Select(t, t.bar, index);
  // Closing popups and selecting both send messages, so the bar's pointer is fetched again before
  // its items are read.
  b = M(t.bar);
  const Item& it = b->items[static_cast<std::size_t>(index)];
  // An item without a popup is only highlighted. Running it as a command is left to ButtonUp,
  // MnemonicIn and Choose.
  if (!it.sub || IsDisabled(it)) return;
  b->open = true;
  DrawMenuBar(t.barWindow);
  RECT wr;
  GetWindowRect(t.barWindow, &wr);
  RECT ir = it.rect;
  OffsetRect(&ir, wr.left, wr.top);
  if (OpenPopup(t, it.sub, ir.left, ir.bottom, 0, &ir, true, index) && selectFirst) {
    if (MenuObj* s = M(it.sub)) Select(t, it.sub, FirstSelectable(*s, -1, 1));
  } else if (!selectFirst) {
    if (MenuObj* s = M(it.sub)) s->hot = -1;
  }
}

// Only records the choice and ends the loop. The owner gets the command from Finish, after the
// popups have closed. Disabled items, separators and items with sub-menus are no choice, and the
// menu stays open.
void Choose(Tracker& t, const Item& it) {
  if (IsDisabled(it) || IsSeparator(it) || it.sub) return;
  t.chosen = it.id;
  t.chosenValid = true;
  t.done = true;
}

// Which level and item lie under a screen point; level -1 for the bar.
bool HitAt(Tracker& t, POINT p, int& level, int& index) {
  // From the deepest popup outwards, because a sub-menu may lie over its parents and is the one
  // the user sees there.
  for (int l = static_cast<int>(t.levels.size()) - 1; l >= 0; --l) {
    RECT wr;
    GetWindowRect(t.levels[static_cast<std::size_t>(l)].wnd, &wr);
    if (!PtInRect(&wr, p)) continue;
    level = l;
    index = -1;
    MenuObj* m = M(t.levels[static_cast<std::size_t>(l)].menu);
    POINT c{p.x - wr.left, p.y - wr.top};
    // Items scrolled out of the view keep rects that lie under the arrow bands. Leaving with index
    // -1 keeps a press on a band from choosing one of them.
    if (m && BandAt(*m, c)) return true;
    for (std::size_t i = 0; m && i < m->items.size(); ++i)
      if (PtInRect(&m->items[i].rect, c)) index = static_cast<int>(i);
    return true;
  }
  if (t.bar) {
    RECT wr;
    GetWindowRect(t.barWindow, &wr);
    MenuObj* b = M(t.bar);
    POINT c{p.x - wr.left, p.y - wr.top};
    // Goes by the rects of the last bar layout. The empty part of the bar counts as no hit at all.
    for (std::size_t i = 0; b && i < b->items.size(); ++i) {
      if (PtInRect(&b->items[i].rect, c)) {
        level = -1;
        index = static_cast<int>(i);
        return true;
      }
    }
  }
  return false;
}

// The arrow band of a popup level under a screen point, 0 for none.
int BandUnder(Tracker& t, int level, POINT p) {
  if (level < 0) return 0;
  const Level& l = t.levels[static_cast<std::size_t>(level)];
  MenuObj* m = M(l.menu);
  RECT wr;
  if (!m || !GetWindowRect(l.wnd, &wr)) return 0;
  return BandAt(*m, {p.x - wr.left, p.y - wr.top});
}

void MouseMove(Tracker& t, POINT p) {
  int level = 0, index = -1;
  const bool hit = HitAt(t, p, level, index);
  // Resting on an arrow band scrolls its popup an item at a time until it leaves or the end shows.
  for (std::size_t l = 0; l < t.levels.size(); ++l) {
    MenuObj* m = M(t.levels[l].menu);
    if (!m || !m->scrolls) continue;
    const int band = hit && static_cast<int>(l) == level ? BandUnder(t, level, p) : 0;
    // The timer is touched only when the band changes. Setting it again at each small move would
    // put off its next tick.
    if (band == m->band) continue;
    m->band = band;
    if (band) SetTimer(t.levels[l].wnd, kScrollTimer, kScrollRepeat, nullptr);
    else KillTimer(t.levels[l].wnd, kScrollTimer);
  }
  if (!hit) return;
  if (level == -1) {
    MenuObj* b = M(t.bar);
    // While a popup of the bar is open, moving to another bar item opens that one. With none open,
    // the move alone opens nothing.
    if (b && b->open && b->hot != index) OpenBarItem(t, index, false);
    t.armed = true;
    return;
  }
  Level l = t.levels[static_cast<std::size_t>(level)];
  MenuObj* m = M(l.menu);
  if (!m) return;
  if (index >= 0) t.armed = true;
  if (index >= 0 && IsSeparator(m->items[static_cast<std::size_t>(index)])) index = -1;
  // Nothing to do when the highlight stands and nothing deeper is open. An item whose sub-menu is
  // already open is left alone. If the pointer is on no item, or on a separator, while a sub-menu
  // is open, that sub-menu stays, so the pointer can cross the border on its way there.
  if (m->hot != index || static_cast<std::size_t>(level) + 1 < t.levels.size()) {
    if (index >= 0 && m->items[static_cast<std::size_t>(index)].sub) {
      if (m->hot != index || t.levels.size() == static_cast<std::size_t>(level) + 1) {
        Select(t, l.menu, index);
        OpenSub(t, static_cast<std::size_t>(level), index, false);
      }
    } else if (index >= 0 || static_cast<std::size_t>(level) + 1 == t.levels.size()) {
      ClosePopupsFrom(t, static_cast<std::size_t>(level) + 1);
      Select(t, l.menu, index);
    }
  }
}

// False for a press on none of the menus: it closes them, and is the window's under it.
bool ButtonDown(Tracker& t, POINT p) {
  int level = 0, index = -1;
  if (!HitAt(t, p, level, index)) {
    t.done = true;
    return false;
  }
  t.armed = true;
  // A press on a band scrolls one item at once; holding the pointer there goes on by the timer.
  if (int band = BandUnder(t, level, p)) {
    ScrollPopup(t, t.levels[static_cast<std::size_t>(level)].menu, band);
    return true;
  }
  if (level == -1) {
    MenuObj* b = M(t.bar);
    // A second press on the item whose popup is open closes it. No levels remain after that, so
    // the menu mode ends as well.
    if (b && b->open && b->hot == index) {
      ClosePopupsFrom(t, 0);
      t.done = !t.levels.empty() ? false : true;
      return true;
    }
    OpenBarItem(t, index, false);
  }
  return true;
}

void ButtonUp(Tracker& t, POINT p) {
  if (!t.armed) return;
  int level = 0, index = -1;
  if (!HitAt(t, p, level, index) || index < 0) {
    // A press on the bar that opened nothing (its empty part) ends the menu mode as it is let
    // go: left standing, it would take the operator's next click, wherever it went, to end it.
    if (t.bar && t.levels.empty()) t.done = true;
    return;
  }
  if (level < 0) {
    // A command on the bar itself (a maximized document's buttons) runs on release; a disabled
    // one ends the menu mode with nothing chosen.
    MenuObj* b = M(t.bar);
    if (!b || static_cast<std::size_t>(index) >= b->items.size()) return;
    const Item& it = b->items[static_cast<std::size_t>(index)];
    if (it.sub || IsSeparator(it)) return;
    if (IsDisabled(it)) t.done = true;
    else Choose(t, it);
    return;
  }
  MenuObj* m = M(t.levels[static_cast<std::size_t>(level)].menu);
  if (m) Choose(t, m->items[static_cast<std::size_t>(index)]);
}

// Mnemonic of an item: the character after a single '&'.
char32_t Mnemonic(const Item& it) {
  // Works on code points and not bytes, so a letter outside ASCII can be a mnemonic. "Save &As"
  // gives 'a', and in "R&&D &x" the doubled sign is passed over and 'x' found. An '&' at the very
  // end marks nothing.
  std::u32string s = Utf8ToCodePoints(it.text);
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] == U'&') {
      if (s[i + 1] == U'&') {
        ++i;
        continue;
      }
      return static_cast<char32_t>(std::towlower(static_cast<wint_t>(s[i + 1])));
    }
  }
  return 0;
}

// Acts on a typed character in a menu: true when something was found.
bool MnemonicIn(Tracker& t, HMENU menu, char32_t c, bool isBar) {
  MenuObj* m = M(menu);
  if (!m) return false;
  c = static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
  std::vector<int> hits;
  for (std::size_t i = 0; i < m->items.size(); ++i)
    if (Mnemonic(m->items[i]) == c) hits.push_back(static_cast<int>(i));
  int pick = -1;
  bool execute = false;
  // A single match is carried out. Several are only highlighted in turn: with matches at 1, 4 and
  // 6 and the highlight on 4 the pick is 6, and from 6 it goes round to 1.
  if (hits.size() == 1) {
    pick = hits[0];
    execute = true;
  } else if (hits.size() > 1) {
    pick = hits[0];
    for (int h : hits)
      if (h > m->hot) {
        pick = h;
        break;
      }
  } else if (t.notify && IsWindow(t.owner)) {
    // With no match the owner is asked. The high word of its reply says what to do and the low
    // word is the item's position.
    LRESULT r = SendMessage(t.owner, WM_MENUCHAR, MAKEWPARAM(static_cast<WORD>(c), static_cast<WORD>(isBar ? MF_SYSMENU * 0 : MF_POPUP)),
                            reinterpret_cast<LPARAM>(menu));
    WORD how = HIWORD(static_cast<DWORD_PTR>(r));
    if (how == MNC_CLOSE) {
      t.done = true;
      return true;
    }
    if (how == MNC_EXECUTE || how == MNC_SELECT) {
      pick = LOWORD(static_cast<DWORD_PTR>(r));
      execute = how == MNC_EXECUTE;
      // The owner's handler may have changed the menu, and the position is its own, so both are
      // checked before they are used.
      if (!(m = M(menu)) || pick >= static_cast<int>(m->items.size())) return false;
    }
  }
  if (pick < 0) return false;
  if (isBar) {
    OpenBarItem(t, pick, true);
    if (!(m = M(menu))) return true;
    // OpenBarItem has already opened the popup of an item that has one. A bar item without one is
    // a command and runs here, unless it was merely to be highlighted.
    if (execute && !m->items[static_cast<std::size_t>(pick)].sub) Choose(t, m->items[static_cast<std::size_t>(pick)]);
    return true;
  }
  Select(t, menu, pick);
  if (execute) {
    const Item& it = m->items[static_cast<std::size_t>(pick)];
    // Typed characters go to the deepest popup, so this menu is the last level.
    if (it.sub) OpenSub(t, t.levels.size() - 1, pick, true);
    else Choose(t, it);
  }
  return true;
}

void KeyDown(Tracker& t, WPARAM vk) {
  bool inBar = t.levels.empty();
  HMENU cur = inBar ? t.bar : t.levels.back().menu;
  MenuObj* m = M(cur);
  if (!m) {
    t.done = true;
    return;
  }
  MenuObj* b = t.bar ? M(t.bar) : nullptr;
  switch (vk) {
    case VK_ESCAPE:
      if (inBar) t.done = true;
      else if (t.levels.size() == 1 && b) {
        // Escape goes back one step: from the bar's popup to its highlighted item, and from there
        // out of the menu mode. A popup without a bar ends it when its last level closes.
        ClosePopupsFrom(t, 0);
      } else {
        ClosePopupsFrom(t, t.levels.size() - 1);
        if (t.levels.empty()) t.done = true;
      }
      return;
    case VK_MENU:
    case VK_F10:
      t.done = true;
      return;
    case VK_UP:
    case VK_DOWN:
      if (inBar) {
        OpenBarItem(t, std::max(b->hot, 0), true);
        return;
      }
      // With nothing highlighted, Down starts before the first item and so lands on it, while Up
      // starts from 0 and wraps to the last.
      Select(t, cur, FirstSelectable(*m, m->hot < 0 ? (vk == VK_DOWN ? -1 : 0) : m->hot, vk == VK_DOWN ? 1 : -1));
      return;
    case VK_HOME:
    case VK_END:
      if (!inBar) Select(t, cur, FirstSelectable(*m, vk == VK_HOME ? -1 : 0, vk == VK_HOME ? 1 : -1));
      return;
    case VK_RIGHT:
      // Right opens the highlighted item's sub-menu if it has one. Otherwise it goes on to the
      // bar's next item, or does nothing when there is no bar.
      if (!inBar && m->hot >= 0 && m->items[static_cast<std::size_t>(m->hot)].sub) {
        OpenSub(t, t.levels.size() - 1, m->hot, true);
        return;
      }
      if (b) {
        // Moving along the bar keeps its state: with a popup open the next one opens too,
        // otherwise only the highlight moves.
        bool wasOpen = !inBar;
        int next = FirstSelectable(*b, b->hot, 1);
        if (wasOpen) OpenBarItem(t, next, true);
        else Select(t, t.bar, next);
      }
      return;
    case VK_LEFT:
      // Left first closes a nested sub-menu. Only from the outermost popup, or from the bar
      // itself, does it move to the previous bar item.
      if (t.levels.size() > 1) {
        ClosePopupsFrom(t, t.levels.size() - 1);
        return;
      }
      if (b) {
        bool wasOpen = !inBar;
        int prev = FirstSelectable(*b, b->hot < 0 ? 0 : b->hot, -1);
        if (wasOpen) OpenBarItem(t, prev, true);
        else Select(t, t.bar, prev);
      }
      return;
    case VK_RETURN:
      if (inBar) {
        OpenBarItem(t, std::max(b->hot, 0), true);
        return;
      }
      if (m->hot >= 0) {
        const Item& it = m->items[static_cast<std::size_t>(m->hot)];
        // Return on a disabled command ends the menu mode with nothing chosen, whereas a click on
        // one in a popup leaves the menu open.
        if (it.sub) OpenSub(t, t.levels.size() - 1, m->hot, true);
        else if (!IsDisabled(it)) Choose(t, it);
        else t.done = true;
      }
      return;
    default:
      return;
  }
}

// Runs the loop; returns the command chosen (0 for none).
UINT RunLoop(Tracker& t) {
  Tracker* outer = g_tracker;
  g_tracker = &t;
  HWND capture = t.owner;
  // The capture brings mouse messages from outside the owner's windows to this loop, which is how
  // a press beside the menus is noticed. Losing it is the sign that something else took the mouse,
  // and the loop ends.
  SetCapture(capture);
  MSG msg;
  // A press that closed the menus by landing on none of them: the window under it takes it once
  // the menus are gone, as though none had been open, so that the operator's click is not lost.
  std::optional<MSG> passedOn;
  while (!t.done) {
    if (!IsWindow(t.owner)) break;
    if (GetCapture() != capture) break;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      // The quit message belongs to the program's main loop, so it is posted again for that loop
      // to find once this one has ended.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // The capture was lost while the message was fetched (another program took the mouse): the
    // menu closes, and what came after is not its own.
    if (GetCapture() != capture) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      break;
    }
    switch (msg.message) {
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE:
        // `pt` is in screen coordinates, so client and non-client messages are handled alike,
        // whichever window they were addressed to.
        MouseMove(t, msg.pt);
        continue;
      case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN:
      case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_NCLBUTTONDBLCLK:
        if (!ButtonDown(t, msg.pt)) passedOn = msg;
        continue;
      case WM_LBUTTONUP: case WM_NCLBUTTONUP:
        ButtonUp(t, msg.pt);
        continue;
      case WM_RBUTTONUP: case WM_NCRBUTTONUP:
        // Without TPM_RIGHTBUTTON the right button's release chooses nothing.
        if (t.flags & TPM_RIGHTBUTTON) ButtonUp(t, msg.pt);
        continue;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        KeyDown(t, msg.wParam);
        // After the key has been acted on, this posts the character message that a later round
        // takes up as a mnemonic. Only then is it known which menu is the deepest.
        TranslateMessage(&msg);
        continue;
      case WM_CHAR:
      case WM_SYSCHAR: {
        bool inBar = t.levels.empty();
        // Control characters such as Escape, Return and Tab are left out, as menu keys are handled
        // on the key press. A space counts in a popup but not in the bar.
        if (msg.wParam > 0x20 || (msg.wParam == 0x20 && !inBar)) {
          if (!MnemonicIn(t, inBar ? t.bar : t.levels.back().menu, static_cast<char32_t>(msg.wParam), inBar)) MessageBeep(0);
        }
        continue;
      }
      case WM_KEYUP:
      case WM_SYSKEYUP:
        continue;
      default:
        break;
    }
    // Anything that is not mouse or keyboard input still goes to its window, so painting and the
    // popups' scroll timer keep working while the menu is open.
    DispatchMessage(&msg);
  }
  ClosePopupsFrom(t, 0);
  if (t.bar) {
    if (MenuObj* b = M(t.bar)) {
      b->hot = -1;
      b->open = false;
    }
    if (IsWindow(t.barWindow)) DrawMenuBar(t.barWindow);
  }
  // Released only if it is still this loop's. Another window may hold the capture by now and must
  // keep it.
  if (GetCapture() == capture) ReleaseCapture();
  g_tracker = outer;
  // Last of all, when the popups are closed, the capture is free and the outer tracker is back in
  // place, so the press meets the state it would have met without a menu.
  if (passedOn && IsWindow(t.owner)) RouteMouseAgain(*passedOn);
  return t.chosenValid ? t.chosen : 0;
}

// Balances Begin, so it has to run on the ways out where no popup opened too. The command is
// posted and not sent, so the owner handles it after this call has unwound. A popup call with
// TPM_RETURNCMD posts nothing, as its caller gets the command as a result.
void Finish(Tracker& t, UINT cmd, bool popupCall) {
  if (t.notify && IsWindow(t.owner)) {
    // No menu and flags of 0xFFFF tell the owner that the menu has closed.
    SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessage(t.owner, WM_EXITMENULOOP, popupCall ? TRUE : FALSE, 0);
  }
  if (!t.chosenValid || !IsWindow(t.owner) || ((t.flags & TPM_RETURNCMD) && popupCall)) return;
  if (t.system) PostMessage(t.owner, WM_SYSCOMMAND, cmd, 0);
  else PostMessage(t.owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(cmd), 0), 0);
}

void Begin(Tracker& t, HMENU top, bool popupCall) {
  if (!t.notify || !IsWindow(t.owner)) return;
  // The loop is announced before WM_INITMENU, in which the owner may still change the menu.
  // Nothing has been laid out at this point.
  SendMessage(t.owner, WM_ENTERMENULOOP, popupCall ? TRUE : FALSE, 0);
  SendMessage(t.owner, WM_INITMENU, reinterpret_cast<WPARAM>(top), 0);
}

Window* MenuWindow(Window& w) {
  // Keys typed in a child reach the top-level window that owns the menu bar.
  Window* top = TopLevelOf(&w);
  return top ? top : &w;
}

bool HasBar(const Window& w) { return !(w.style & WS_CHILD) && w.id && M(reinterpret_cast<HMENU>(w.id)); }

LRESULT TrackWindowMenu(HWND hwnd, POINT at) {
  HMENU sys = GetSystemMenu(hwnd, FALSE);
  if (!sys) return 0;
  // Done before the owner hears of the menu, so states that the owner sets in its own WM_INITMENU
  // or WM_INITMENUPOPUP handler are the ones shown.
  UpdateWindowMenu(hwnd, sys);
  Tracker t;
  t.owner = hwnd;
  t.system = true;
  Begin(t, sys, false);
  if (!OpenPopup(t, sys, at.x, at.y, 0, nullptr, true, 0)) {
    Finish(t, 0, false);
    return 0;
  }
  UINT cmd = RunLoop(t);
  Finish(t, cmd, false);
  return 0;
}

LRESULT KeyMenuHook(Window& w, WPARAM, LPARAM lParam) {
  Window* top = MenuWindow(w);
  HWND hwnd = top->handle;
  char32_t c = static_cast<char32_t>(lParam);
  if (c == U' ' || (!HasBar(*top) && c == 0 && (top->style & WS_SYSMENU))) {
    // Without a bar, the bare menu key on a window that has a window menu is swallowed silently;
    // only a space opens that menu.
    if (c != U' ') return 0;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    RECT cap = CaptionRect(*top);
    return TrackWindowMenu(hwnd, {wr.left + cap.left, wr.top + cap.bottom + 1});
  }
  if (!HasBar(*top)) {
    if (c) MessageBeep(0);
    return 0;
  }
  Tracker t;
  t.owner = hwnd;
  t.bar = reinterpret_cast<HMENU>(top->id);
  t.barWindow = hwnd;
  Begin(t, t.bar, false);
  if (c == 0) {
    // The bare menu key highlights the first bar item and opens nothing. The arrows, Return or a
    // mnemonic go on from there.
    Select(t, t.bar, 0);
  } else if (!MnemonicIn(t, t.bar, c, true)) {
    MessageBeep(0);
    Finish(t, 0, false);
    return 0;
  }
  // The mnemonic of a bar command may already have made the choice. The loop is then skipped and
  // its result taken from the tracker.
  UINT cmd = t.done ? (t.chosenValid ? t.chosen : 0) : RunLoop(t);
  if (t.done && !g_tracker) {
    // Chosen at once (a mnemonic of an item without a popup): clean up as the loop would.
    ClosePopupsFrom(t, 0);
    if (MenuObj* b = M(t.bar)) b->hot = -1, b->open = false;
    DrawMenuBar(hwnd);
  }
  Finish(t, cmd, false);
  return 0;
}

// The constructor of the one static object below hooks this file's functions into the window code
// at program start, so that code can measure, paint and open menus through function pointers.
struct Installer {
  Installer() {
    NonClientMenuHeight = BarHeight;
    NonClientMenuPainter = PaintBar;
    KeyMenu = KeyMenuHook;
    UserObjectCounter = [] { return Windows().Count() + Menus().Count(); };
  }
} g_installer;

}  // namespace

void TrackMenuBarClick(HWND hwnd, LRESULT hit, POINT screen) {
  Window* w = Find(hwnd);
  if (!w) return;
  if (hit == HTSYSMENU) {
    RECT wr;
    GetWindowRect(hwnd, &wr);
    RECT cap = CaptionRect(*w);
    TrackWindowMenu(hwnd, {wr.left + cap.left, wr.top + cap.bottom + 1});
    return;
  }
  if (!HasBar(*w)) return;
  Tracker t;
  t.owner = hwnd;
  t.bar = reinterpret_cast<HMENU>(w->id);
  t.barWindow = hwnd;
  // The button is already down on the bar, so its release counts even if the mouse does not move
  // in between.
  t.armed = true;
  Begin(t, t.bar, false);
  int level = 0, index = -1;
  if (HitAt(t, screen, level, index) && level == -1) OpenBarItem(t, index, false);
  UINT cmd = RunLoop(t);
  Finish(t, cmd, false);
}

void ForgetMenus(HWND hwnd) {
  auto& sys = SystemMenus();
  auto it = sys.find(hwnd);
  if (it != sys.end()) {
    // The entry goes with the menu, so a later window that happens to get the same handle value
    // does not find an old one.
    DestroyTree(it->second);
    sys.erase(it);
  }
}

}  // namespace platform::wm

namespace win {

using namespace platform::wm;

HMENU CreateMenu() {
  auto m = std::make_unique<MenuObj>();
  m->bar = true;
  return reinterpret_cast<HMENU>(Menus().Add(std::move(m)));
}

HMENU CreatePopupMenu() { return reinterpret_cast<HMENU>(Menus().Add(std::make_unique<MenuObj>())); }

BOOL DestroyMenu(HMENU menu) {
  if (!M(menu)) return FALSE;
  // A maximized document's window menu lent to this bar is not the bar's to destroy.
  MdiMenuDestroying(menu);
  DestroyTree(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return M(menu) ? TRUE : FALSE; }

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSub, LPCSTR text) {
  MenuObj* m = M(menu);
  if (!m) return FALSE;
  if ((flags & MF_POPUP) && !M(reinterpret_cast<HMENU>(idOrSub))) return FALSE;
  // The end of the menu is the fallback: it is also used when the command to insert before is not
  // found.
  std::size_t at = m->items.size();
  if (flags & MF_BYPOSITION) {
    // Positions past the end are clamped: 9 in a menu of four items appends at 4.
    if (position != 0xFFFFFFFFu) at = std::min<std::size_t>(position, m->items.size());
  } else {
    int index = -1;
    HMENU owner = nullptr;
    MenuObj* holder = FindItem(menu, position, false, index, &owner);
    if (holder) {
      // The command may have been found in a sub-menu. The new item then goes in front of it
      // there, not into the menu the caller named.
      holder->items.insert(holder->items.begin() + index, FromFlags(flags, idOrSub, text));
      return TRUE;
    }
  }
  m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), FromFlags(flags, idOrSub, text));
  return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSub, LPCSTR text) {
  // By position, since 0xFFFFFFFF would otherwise be searched for as a command id.
  return InsertMenu(menu, 0xFFFFFFFFu, (flags & ~MF_BYCOMMAND) | MF_BYPOSITION, idOrSub, text);
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSub, LPCSTR text) {
  int index = -1;
  MenuObj* m = FindItem(menu, position, (flags & MF_BYPOSITION) != 0, index);
  if (!m) return FALSE;
  Item& it = m->items[static_cast<std::size_t>(index)];
  HMENU oldSub = it.sub;
  // The item is replaced as a whole: a check mark, a default state or bitmaps that the new flags
  // do not name are gone afterwards.
  it = FromFlags(flags & ~MF_BYPOSITION, idOrSub, text);
  // A replaced popup is destroyed unless it is the one put back.
  if (oldSub && oldSub != it.sub) DestroyTree(oldSub);
  return TRUE;
}

namespace {

bool ApplyInfo(Item& it, const MENUITEMINFO* info) {
  UINT mask = info->fMask;
  if (mask & MIIM_TYPE) {
    it.type = info->fType;
    // Under MIIM_TYPE the meaning of dwTypeData follows the type: a bitmap handle, a string, or
    // nothing to read for separators and owner-drawn items.
    if (info->fType & MFT_BITMAP) {
      it.bitmap = reinterpret_cast<HBITMAP>(info->dwTypeData);
      it.text.clear();
    } else if (!(info->fType & (MFT_SEPARATOR | MFT_OWNERDRAW))) {
      it.text = info->dwTypeData ? info->dwTypeData : "";
    }
  }
  // MIIM_FTYPE by itself does not touch the picture, so an item that was a bitmap stays marked as
  // one.
  if (mask & MIIM_FTYPE) it.type = (it.type & MFT_BITMAP && !(mask & MIIM_TYPE) ? MFT_BITMAP : 0) | info->fType;
  if (mask & MIIM_STRING) it.text = info->dwTypeData ? info->dwTypeData : "";
  if (mask & MIIM_STATE) it.state = info->fState;
  if (mask & MIIM_ID) it.id = info->wID;
  if (mask & MIIM_SUBMENU) {
    if (info->hSubMenu && !M(info->hSubMenu)) return false;
    // The sub-menu that stood here before is not destroyed, unlike in ModifyMenu, and remains the
    // program's to deal with.
    it.sub = info->hSubMenu;
  }
  if (mask & MIIM_CHECKMARKS) {
    it.checked = info->hbmpChecked;
    it.unchecked = info->hbmpUnchecked;
  }
  if (mask & MIIM_DATA) it.data = info->dwItemData;
  // hbmpItem lies past the end of the shorter, older structure.
  if ((mask & MIIM_BITMAP) && info->cbSize >= sizeof(MENUITEMINFO)) it.bitmap = info->hbmpItem;
  return true;
}

}  // namespace

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
  MenuObj* m = M(menu);
  if (!m || !info) return FALSE;
  Item it;
  // Applied to a local item first, so a dead sub-menu handle fails the call with the menu
  // unchanged.
  if (!ApplyInfo(it, info)) return FALSE;
  std::size_t at = m->items.size();
  if (byPosition) {
    at = std::min<std::size_t>(item, m->items.size());
  } else {
    int index = -1;
    if (MenuObj* holder = FindItem(menu, item, false, index)) {
      holder->items.insert(holder->items.begin() + index, it);
      return TRUE;
    }
  }
  m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), it);
  return TRUE;
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info) {
  int index = -1;
  MenuObj* m = FindItem(menu, item, byPosition != FALSE, index);
  if (!m || !info) return FALSE;
  const Item& it = m->items[static_cast<std::size_t>(index)];
  UINT mask = info->fMask;
  if (mask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it.type;
  if (mask & MIIM_STATE) info->fState = it.state;
  if (mask & MIIM_ID) info->wID = it.id;
  if (mask & MIIM_SUBMENU) info->hSubMenu = it.sub;
  if (mask & MIIM_CHECKMARKS) {
    info->hbmpChecked = it.checked;
    info->hbmpUnchecked = it.unchecked;
  }
  if (mask & MIIM_DATA) info->dwItemData = it.data;
  if ((mask & MIIM_BITMAP) && info->cbSize >= sizeof(MENUITEMINFO)) info->hbmpItem = it.bitmap;
  if (mask & (MIIM_STRING | MIIM_TYPE)) {
    if ((mask & MIIM_TYPE) && (it.type & MFT_BITMAP) && it.text.empty()) {
      // An old-style bitmap item has no text, so the handle comes back in the place of the string
      // pointer.
      info->dwTypeData = reinterpret_cast<LPSTR>(it.bitmap);
    } else if (info->dwTypeData && info->cch > 0) {
      std::string text = it.text;
      info->cch = static_cast<UINT>(CopyTextOut(text, info->cch, reinterpret_cast<LPARAM>(info->dwTypeData)));
    } else {
      // Without a buffer the length comes back, not counting a terminating null, so the caller can
      // size one and ask again.
      info->cch = static_cast<UINT>(it.text.size());
    }
  }
  return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
  int index = -1;
  MenuObj* m = FindItem(menu, item, byPosition != FALSE, index);
  if (!m || !info) return FALSE;
  return ApplyInfo(m->items[static_cast<std::size_t>(index)], info) ? TRUE : FALSE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  int index = -1;
  MenuObj* m = FindItem(menu, position, (flags & MF_BYPOSITION) != 0, index);
  if (!m) return FALSE;
  // Only the item goes. Its sub-menu lives on under its own handle and can be put into another
  // menu, which is what sets this apart from DeleteMenu.
  m->items.erase(m->items.begin() + index);
  // Painting and key handling use `hot` as an index, so one that now lies past the end is cleared.
  if (m->hot >= static_cast<int>(m->items.size())) m->hot = -1;
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  int index = -1;
  MenuObj* m = FindItem(menu, position, (flags & MF_BYPOSITION) != 0, index);
  if (!m) return FALSE;
  // Read before the item is erased, and destroyed after it, so the menu does not hold a handle to
  // a sub-menu that is gone.
  HMENU sub = m->items[static_cast<std::size_t>(index)].sub;
  m->items.erase(m->items.begin() + index);
  if (m->hot >= static_cast<int>(m->items.size())) m->hot = -1;
  if (sub) DestroyTree(sub);
  return TRUE;
}

int EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  int index = -1;
  MenuObj* m = FindItem(menu, item, (flags & MF_BYPOSITION) != 0, index);
  if (!m) return -1;
  Item& it = m->items[static_cast<std::size_t>(index)];
  int old = static_cast<int>(it.state & (MF_GRAYED | MF_DISABLED));
  // Both bits are replaced by those in `flags`, so flags with neither enable the item. Nothing is
  // repainted here; a change to a bar shows at its next drawing, for instance through DrawMenuBar.
  it.state = (it.state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  int index = -1;
  MenuObj* m = FindItem(menu, item, (flags & MF_BYPOSITION) != 0, index);
  if (!m) return static_cast<DWORD>(-1);
  Item& it = m->items[static_cast<std::size_t>(index)];
  DWORD old = it.state & MF_CHECKED;
  it.state = (it.state & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  MenuObj* m = M(menu);
  if (!m) return FALSE;
  bool found = false;
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    Item& it = m->items[i];
    UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : it.id;
    // Only items of this menu within the range are touched, and sub-menus are not searched. For
    // the range 10 to 14 with 12 chosen, 12 gets the round mark and 10, 11, 13 and 14 lose their
    // check.
    if (key < first || key > last) continue;
    if (key == check) {
      it.state |= MFS_CHECKED;
      it.type |= MFT_RADIOCHECK;
      found = true;
    } else {
      it.state &= ~MFS_CHECKED;
    }
  }
  return found ? TRUE : FALSE;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  int index = -1;
  MenuObj* m = FindItem(menu, item, (flags & MF_BYPOSITION) != 0, index);
  if (!m) return static_cast<UINT>(-1);
  const Item& it = m->items[static_cast<std::size_t>(index)];
  UINT s = (it.state & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT)) |
           (it.type & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_BITMAP));
  if (it.sub) {
    // A sub-menu of 5 items contributes 5 << 8 = 0x500. The count is capped at 255 so that it
    // stays inside the low word.
    MenuObj* sub = M(it.sub);
    // A popup's state carries its item count in the high byte of the low word.
    s = (s & 0xFF) | MF_POPUP | (sub ? static_cast<UINT>(std::min<std::size_t>(sub->items.size(), 255)) << 8 : 0);
  }
  return s;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  int index = -1;
  MenuObj* m = FindItem(menu, item, (flags & MF_BYPOSITION) != 0, index);
  if (!m) return 0;
  const std::string& text = m->items[static_cast<std::size_t>(index)].text;
  if (!buffer || size <= 0) return static_cast<int>(text.size());
  return static_cast<int>(CopyTextOut(text, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetMenuItemCount(HMENU menu) {
  MenuObj* m = M(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  MenuObj* m = M(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
  const Item& it = m->items[static_cast<std::size_t>(position)];
  // An item with a sub-menu has no command, so it gives the same -1 as a position out of range.
  return it.sub ? static_cast<UINT>(-1) : it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  MenuObj* m = M(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return nullptr;
  return m->items[static_cast<std::size_t>(position)].sub;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  MenuObj* m = M(menu);
  if (!m) return FALSE;
  // Asking for item -1 clears the default and counts as success. Other items lose the mark in the
  // same pass, so an earlier default does not linger.
  bool found = item == static_cast<UINT>(-1);
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    Item& it = m->items[i];
    bool match = item != static_cast<UINT>(-1) && (byPosition ? i == item : (!it.sub && it.id == item));
    if (match) {
      it.state |= MFS_DEFAULT;
      found = true;
    } else {
      it.state &= ~MFS_DEFAULT;
    }
  }
  return found ? TRUE : FALSE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT) {
  MenuObj* m = M(menu);
  if (!m) return static_cast<UINT>(-1);
  for (std::size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].state & MFS_DEFAULT) return byPosition ? static_cast<UINT>(i) : m->items[i].id;
  return static_cast<UINT>(-1);
}

BOOL SetMenuInfo(HMENU menu, const MENUINFO* info) {
  MenuObj* m = M(menu);
  if (!m || !info) return FALSE;
  if (info->fMask & MIM_STYLE) m->style = info->dwStyle;
  if (info->fMask & MIM_MAXHEIGHT) m->cyMax = info->cyMax;
  if (info->fMask & MIM_BACKGROUND) m->back = info->hbrBack;
  if (info->fMask & MIM_HELPID) m->helpId = info->dwContextHelpID;
  if (info->fMask & MIM_MENUDATA) m->menuData = info->dwMenuData;
  if (info->fMask & MIM_APPLYTOSUBMENUS) {
    // The copy still carries MIM_APPLYTOSUBMENUS, so the settings go down through all levels
    // below.
    MENUINFO sub = *info;
    for (Item& it : m->items)
      if (it.sub) SetMenuInfo(it.sub, &sub);
  }
  return TRUE;
}

BOOL GetMenuInfo(HMENU menu, MENUINFO* info) {
  MenuObj* m = M(menu);
  if (!m || !info) return FALSE;
  if (info->fMask & MIM_STYLE) info->dwStyle = m->style;
  if (info->fMask & MIM_MAXHEIGHT) info->cyMax = m->cyMax;
  if (info->fMask & MIM_BACKGROUND) info->hbrBack = m->back;
  if (info->fMask & MIM_HELPID) info->dwContextHelpID = m->helpId;
  if (info->fMask & MIM_MENUDATA) info->dwMenuData = m->menuData;
  return TRUE;
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
  auto id = reinterpret_cast<UINT_PTR>(name);
  // The window system's own templates live in its module ("user32.dll"); a null instance
  // names them too.
  const bool systemModule = !instance || instance == GetModuleHandle("user32.dll");
  // A name is either a pointer to text or a small number in its place. Only values above 0xFFFF
  // may be read as a string.
  if (id > 0xFFFF && name && std::string(name) == "SYSMENU") id = 16;
  if (!systemModule || (id != 16 && id != 32 && id != 48)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The window menu is returned as a popup inside a bar, as a menu resource is.
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildWindowMenu(static_cast<int>(id))), "");
  return bar;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  Window* w = Get(hwnd);
  if (!w) return nullptr;
  auto& sys = SystemMenus();
  auto it = sys.find(hwnd);
  if (revert) {
    if (it != sys.end()) {
      // Reverting drops the window's own copy. The next request builds a fresh one from the
      // template.
      DestroyTree(it->second);
      sys.erase(it);
    }
    return nullptr;
  }
  if (!(w->style & WS_SYSMENU)) return nullptr;
  bool document = (w->exStyle & WS_EX_MDICHILD) != 0;
  // The stored handle is checked as well, because the program may have destroyed the menu itself.
  // A new one then takes its place.
  if (it != sys.end() && M(it->second)) {
    // A document's menu is read from outside (the frame's bar shows it): keep it current.
    if (document) UpdateWindowMenu(hwnd, it->second);
    return it->second;
  }
  HMENU m = BuildWindowMenu(document ? 32 : 16);
  sys[hwnd] = m;
  if (document) UpdateWindowMenu(hwnd, m);
  return m;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = Get(hwnd);
  // A child window's `id` is its control id, so it must not be passed off as a menu.
  if (!w || (w->style & WS_CHILD)) return nullptr;
  return reinterpret_cast<HMENU>(w->id);
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = Get(hwnd);
  if (!w || (w->style & WS_CHILD)) return FALSE;
  if (menu && !M(menu)) return FALSE;
  // The menu that stood here before is not destroyed; the caller still has its handle to deal
  // with.
  w->id = reinterpret_cast<LONG_PTR>(menu);
  if (MenuObj* m = M(menu)) m->bar = true;
  // Nothing moves or changes size. SWP_FRAMECHANGED makes the frame be computed again, so the
  // client area gives up or gains the rows of the bar.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // A frame's new bar carries its maximized document's window menu and buttons too.
  MdiFrameMenuChanged(hwnd);
  return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w || !HasBar(*w)) return FALSE;
  // A bar whose rows changed needs the frame recomputed; otherwise a repaint will do.
  int want = BarHeight(*w);
  // The height the bar has now, derived in the same way as BarRect does it.
  int have = w->client.top - (HasCaptionStyle(w->style) ? CaptionRect(*w).bottom + 1 : NonClientInsets(w->style, w->exStyle, false).top);
  if (want != have)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  HDC dc = GetWindowDC(hwnd);
  // The frame change sends messages that may destroy the window, so it is looked up again before
  // painting.
  if ((w = Find(hwnd))) PaintBar(*w, dc);
  ReleaseDC(hwnd, dc);
  return TRUE;
}

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, RECT* rect) {
  MenuObj* m = M(menu);
  if (!m || !rect || item >= m->items.size()) return FALSE;
  RECT r = m->items[item].rect;
  RECT wr;
  if (m->popup && IsWindow(m->popup)) {
    GetWindowRect(m->popup, &wr);
  } else {
    Window* w = Get(hwnd);
    if (!w || reinterpret_cast<HMENU>(w->id) != menu) return FALSE;
    // Laid out afresh, because the stored rects may come from BarHeight, which places the rows
    // from y = 0. The rect copied earlier is then read again.
    LayoutBar(*m, BarRect(*w), hwnd);
    r = m->items[item].rect;
    GetWindowRect(hwnd, &wr);
  }
  OffsetRect(&r, wr.left, wr.top);
  *rect = r;
  return TRUE;
}

int MenuItemFromPoint(HWND hwnd, HMENU menu, POINT screen) {
  MenuObj* m = M(menu);
  if (!m) return -1;
  for (UINT i = 0; i < m->items.size(); ++i) {
    RECT r;
    if (GetMenuItemRect(hwnd, menu, i, &r) && PtInRect(&r, screen)) return static_cast<int>(i);
  }
  return -1;
}

BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT flags) {
  int index = -1;
  MenuObj* m = FindItem(menu, item, (flags & MF_BYPOSITION) != 0, index);
  if (!m) return FALSE;
  // Taking the highlight off an item that does not have it leaves the present one in place.
  m->hot = (flags & MF_HILITE) ? index : (m->hot == index ? -1 : m->hot);
  DrawMenuBar(hwnd);
  return TRUE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params) {
  if (!M(menu) || !IsWindow(owner)) return FALSE;
  // One menu at a time: a second one, opened by a handler while the first is up, needs
  // TPM_RECURSE.
  if (g_tracker && !(flags & TPM_RECURSE)) return FALSE;
  Tracker t;
  t.owner = owner;
  t.flags = flags;
  t.notify = !(flags & TPM_NONOTIFY);
  if (params) {
    t.exclude = params->rcExclude;
    t.haveExclude = true;
  }
  Begin(t, menu, true);
  if (!OpenPopup(t, menu, x, y, flags, t.haveExclude ? &t.exclude : nullptr, (flags & TPM_VERTICAL) != 0, 0)) {
    Finish(t, 0, true);
    return FALSE;
  }
  UINT cmd = RunLoop(t);
  Finish(t, cmd, true);
  // With TPM_RETURNCMD, 0 means that nothing was chosen. Without it the result is TRUE even then,
  // as it only says that the menu was shown.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(cmd);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() {
  if (!g_tracker) return FALSE;
  g_tracker->done = true;
  // The loop may be asleep in WaitMessage. This harmless message wakes it, so it sees `done` at
  // once and not at the next input.
  PostMessage(g_tracker->owner, WM_NULL, 0, 0);
  return TRUE;
}

}  // namespace win
