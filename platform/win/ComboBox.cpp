// The COMBOBOX class: simple, drop-down and drop-down list combo boxes built from an EDIT and a
// LISTBOX, with the drop-down list in a popup window of its own.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/win/Hooks.h"
#include "platform/win/ControlsInternal.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Metrics.h"
#include "platform/win/Rects.h"
#include "platform/win/WindowManager.h"

namespace platform::wm {

using namespace win;

namespace {

// Runs a combo box as a thin shell over a list box, which holds the items and the selection, and
// an edit where the style has one. ComboBoxProc turns CB_ messages into LB_ messages and keeps the
// field in step with the list; ComboLBoxProc serves the popup list and sends its mouse and capture
// messages back to the combo box. DropDown and CloseUp bracket the time the list shows, with the
// selection at the drop kept for a cancel. Notifications run the owner's code, which may destroy
// the window, so handlers look the state up again before using it further.
constexpr int kEditId = 1001;
constexpr int kListId = 1000;

struct Combo {
  HWND hwnd = nullptr;
  // Null for a drop-down list, whose field is painted by Paint; many handlers tell the two apart
  // by this pointer.
  HWND edit = nullptr;
  HWND list = nullptr;
  // Set by WM_SETFONT and never deleted here; while null, Paint uses the default GUI font.
  HFONT font = nullptr;
  int fieldHeight = 21;   // the selection field, edge included
  int droppedHeight = 100;
  // Rows the dropped list shows at most once asked for; until then the height it was created with
  // bounds it.
  int visibleRows = 0;
  // A least width for the dropped list; at 0 it is as wide as the control.
  int droppedWidth = 0;
  bool dropped = false;
  // Set only when there is no edit, since otherwise the edit holds the focus and reports it
  // through EN_SETFOCUS and EN_KILLFOCUS.
  bool focused = false;
  bool buttonDown = false;
  bool tracking = false;
  // Selection when the list opened: CloseUp puts it back on a cancel, and a mouse release compares
  // with it to decide on CBN_SELCHANGE. -1 means nothing was selected.
  int selAtDrop = -1;
  // Scroll bar bits taken off the combo box in WM_NCCREATE, held until WM_CREATE gives them to the
  // list.
  DWORD listBars = 0;

  DWORD Style() const { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
  DWORD Kind() const { return Style() & 0x3; }
  bool Simple() const { return Kind() == CBS_SIMPLE; }
  bool DropList() const { return Kind() == CBS_DROPDOWNLIST; }
  bool OwnerDraw() const { return (Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
};

// Null until WM_NCCREATE attaches the state and again once WM_NCDESTROY detaches it, so it doubles
// as the test for whether the control survived a call.
Combo* ComboOf(HWND hwnd) { return ControlState<Combo>(hwnd); }

constexpr const char* kComboOfList = "ComboOfList";

HWND ComboOfList(HWND list) {
  // A popup is owned by the top-level window of the one named as its owner, so the drop-down list
  // names its combo box itself; a simple combo's list is its child.
  if (HANDLE combo = GetProp(list, kComboOfList)) return static_cast<HWND>(combo);
  return GetParent(list);
}

// Sits two pixels inside the field's edge: with a client width of 120, a 17-pixel scroll bar and a
// field height of 21, it spans 101 to 118 across and 2 to 19 down.
RECT ButtonRect(const Combo& c) {
  RECT r;
  GetClientRect(c.hwnd, &r);
  int w = GetSystemMetrics(SM_CXVSCROLL);
  return {r.right - 2 - w, 2, r.right - 2, c.fieldHeight - 2};
}

void Notify(Combo& c, WORD code) { NotifyParent(c.hwnd, code); }

int CurSel(const Combo& c) { return static_cast<int>(SendMessage(c.list, LB_GETCURSEL, 0, 0)); }

std::string ItemText(const Combo& c, int i) {
  LRESULT n = SendMessage(c.list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  if (n < 0) return {};
  // LB_GETTEXT writes a terminator too, so the buffer has one byte more than the text and is cut
  // back afterwards.
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  SendMessage(c.list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<std::size_t>(n));
  return s;
}

// Copies the list's selection into the field: the edit gets the item's text, all of it selected,
// or is emptied when nothing is selected. A drop-down list needs only the repaint, as Paint reads
// the selection itself.
void SyncEdit(Combo& c) {
  int sel = CurSel(c);
  if (c.edit) {
    SetWindowText(c.edit, sel >= 0 ? ItemText(c, sel).c_str() : "");
    SendMessage(c.edit, EM_SETSEL, 0, -1);
  }
  InvalidateRect(c.hwnd, nullptr, FALSE);
}

// As many rows as there are items (one at least), within the rows asked for or else within the
// height the combo box was created with; read at every drop, as the items may have changed since.
int ListHeight(const Combo& c) {
  // The two extra pixels are for the popup's border. Three items of 16 pixels with 8 rows asked
  // for give 3 * 16 + 2 = 50; ten such items with no row count and a created height of 100 give
  // min(100, 162) = 100.
  int count = static_cast<int>(SendMessage(c.list, LB_GETCOUNT, 0, 0));
  int itemH = static_cast<int>(SendMessage(c.list, LB_GETITEMHEIGHT, 0, 0));
  if (c.visibleRows > 0) return std::max(1, std::min(count, c.visibleRows)) * itemH + 2;
  return std::min(c.droppedHeight, std::max(1, count) * itemH + 2);
}

// Places the children inside the client area. The edit stops at the button, or near the right edge
// in a simple combo box, whose list takes all the height below the field. The popup list is left
// out, as DropDown sizes it on each opening.
void Layout(Combo& c) {
  RECT r;
  GetClientRect(c.hwnd, &r);
  if (c.edit) {
    int right = c.Simple() ? r.right - 2 : ButtonRect(c).left;
    // Three pixels are left free above and below, so a field of 21 holds an edit of 15;
    // CB_SETITEMHEIGHT and CB_GETITEMHEIGHT count with the same 6.
    MoveWindow(c.edit, 3, 3, std::max(0, right - 3), c.fieldHeight - 6, TRUE);
  }
  if (c.Simple() && c.list) MoveWindow(c.list, 0, c.fieldHeight, r.right, std::max(0, static_cast<int>(r.bottom) - c.fieldHeight), TRUE);
}

void CloseUp(Combo& c, bool accept) {
  if (!c.dropped) return;
  // Cleared before the capture is released: the release comes back as WM_CAPTURECHANGED, which
  // would otherwise close the list a second time, as a cancel.
  c.dropped = false;
  c.buttonDown = false;
  c.tracking = false;
  ShowWindow(c.list, SW_HIDE);
  if (GetCapture() == c.hwnd || GetCapture() == c.list) ReleaseCapture();
  HWND h = c.hwnd;
  if (accept) {
    Notify(c, CBN_SELENDOK);
  } else {
    Notify(c, CBN_SELENDCANCEL);
    // The old selection returns without CBN_SELCHANGE, and only after the owner has heard of the
    // cancel, which may have destroyed the control.
    if (Combo* again = ComboOf(h)) {
      SendMessage(again->list, LB_SETCURSEL, static_cast<WPARAM>(again->selAtDrop), 0);
      SyncEdit(*again);
    }
  }
  if (Combo* again = ComboOf(h)) {
    InvalidateRect(h, nullptr, FALSE);
    Notify(*again, CBN_CLOSEUP);
  }
}

// Opens the popup below the field, or above it when it does not fit below. Does nothing for a
// simple combo box or a list already down. CBN_DROPDOWN goes out before the height is measured, so
// the owner can still fill the list.
void DropDown(Combo& c) {
  if (c.dropped || c.Simple()) return;
  Notify(c, CBN_DROPDOWN);
  if (!ComboOf(c.hwnd)) return;
  RECT wr;
  GetWindowRect(c.hwnd, &wr);
  int h = ListHeight(c);
  int w = std::max(static_cast<int>(wr.right - wr.left), c.droppedWidth);
  const RECT wa = MonitorWorkAreaOfWindow(c.hwnd);
  int y = wr.bottom;
  // With the field from 900 to 921, a list of 162 and a work area from 0 to 1000, the bottom would
  // be at 1083, so the list opens upwards at 738.
  if (y + h > wa.bottom) {
    if (wr.top - h >= wa.top) {
      y = wr.top - h;
    } else {
      // Too long for either side: it takes the roomier one, in whole rows, and scrolls.
      const int below = static_cast<int>(wa.bottom - wr.bottom), above = static_cast<int>(wr.top - wa.top);
      const int itemH = std::max(1, static_cast<int>(SendMessage(c.list, LB_GETITEMHEIGHT, 0, 0)));
      const int room = std::max(below, above);
      // Work area 0 to 300, field 140 to 161, rows of 16: above offers 140 and below 139, so (140
      // - 2) / 16 = 8 rows fit, the height is 130 and the top lands at 10.
      h = std::min(h, std::max(1, (room - 2) / itemH) * itemH + 2);
      y = below >= above ? static_cast<int>(wr.bottom) : static_cast<int>(wr.top) - h;
    }
  }
  // Kept on the monitor sideways too, as far as it is not wider than it.
  const int x = std::max(static_cast<int>(wa.left), std::min(static_cast<int>(wr.left), static_cast<int>(wa.right) - w));
  SetWindowPos(c.list, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  c.selAtDrop = CurSel(c);
  if (c.selAtDrop >= 0) SendMessage(c.list, LB_SETTOPINDEX, static_cast<WPARAM>(c.selAtDrop), 0);
  c.dropped = true;
  // The list holds the mouse while it is down, and passes what it gets on to the combo box: the
  // combo box's own window is the control's, whose owner gives back the capture it took on the press.
  SetCapture(c.list);
  InvalidateRect(c.hwnd, nullptr, FALSE);
}

// Selects an item and updates the field. The selection is read back from the list, so
// CBN_SELCHANGE goes out only if it really moved, and only for the user's own action; changes made
// by messages pass false and stay silent.
void Choose(Combo& c, int index, bool fromUser) {
  int old = CurSel(c);
  SendMessage(c.list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SyncEdit(c);
  if (fromUser && old != CurSel(c)) Notify(c, CBN_SELCHANGE);
}

void Paint(Combo& c) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(c.hwnd, &ps);
  RECT r;
  GetClientRect(c.hwnd, &r);
  RECT field{0, 0, r.right, c.fieldHeight};
  bool enabled = IsWindowEnabled(c.hwnd) != FALSE;
  HGDIOBJ oldFont = SelectObject(dc, c.font ? c.font : DefaultGuiFont());
  // The parent may answer with its own brush and set colours in the DC; the text drawing below
  // picks that colour up through GetTextColor.
  HBRUSH bg = ControlColor(c.hwnd, dc, c.DropList() ? WM_CTLCOLORLISTBOX : WM_CTLCOLOREDIT);
  if (!ComboOf(c.hwnd)) return;
  if (c.Simple()) {
    FillRect(dc, &field, GetSysColorBrush(COLOR_BTNFACE));
  }
  RECT inner = field;
  // BF_ADJUST shrinks the rectangle to the inside of the edge, so the fill that follows leaves the
  // edge intact.
  DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(dc, &inner, enabled ? bg : GetSysColorBrush(COLOR_BTNFACE));
  if (!c.Simple()) {
    RECT b = ButtonRect(c);
    DrawFrameControl(dc, &b, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (c.buttonDown ? DFCS_PUSHED | DFCS_FLAT : 0) | (enabled ? 0 : DFCS_INACTIVE));
  }
  if (c.DropList()) {
    RECT t{inner.left, inner.top, ButtonRect(c).left, inner.bottom};
    int sel = CurSel(c);
    // The field shows the highlight only while the list is closed; once it is down, the list shows
    // the selection.
    bool hot = c.focused && !c.dropped;
    if (c.OwnerDraw()) {
      DRAWITEMSTRUCT dis;
      dis.CtlType = ODT_COMBOBOX;
      dis.CtlID = static_cast<UINT>(GetDlgCtrlID(c.hwnd));
      // With nothing selected this is -1 as an unsigned number, and itemData is 0; the owner's
      // drawing code has to expect both.
      dis.itemID = static_cast<UINT>(sel);
      dis.itemAction = ODA_DRAWENTIRE;
      // ODS_COMBOBOXEDIT lets the owner tell the field from a row of the list, as both reach it
      // through WM_DRAWITEM.
      dis.itemState = ODS_COMBOBOXEDIT | (hot ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED) |
                      (KeyboardCueHidden(c.hwnd, UISF_HIDEFOCUS) ? ODS_NOFOCUSRECT : 0);
      dis.hwndItem = c.hwnd;
      dis.hDC = dc;
      dis.rcItem = t;
      dis.itemData = sel >= 0 ? static_cast<ULONG_PTR>(SendMessage(c.list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0)) : 0;
      if (HWND parent = GetParent(c.hwnd)) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    } else {
      RECT sel_r{t.left + 1, t.top + 1, t.right - 1, t.bottom - 1};
      if (hot) FillRect(dc, &sel_r, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT) : hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetTextColor(dc));
      RECT tt{sel_r.left + 2, sel_r.top, sel_r.right, sel_r.bottom};
      std::string text = sel >= 0 ? ItemText(c, sel) : std::string();
      DrawText(dc, text.c_str(), -1, &tt, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
      if (hot && !KeyboardCueHidden(c.hwnd, UISF_HIDEFOCUS)) DrawFocusRect(dc, &sel_r);
    }
  }
  SelectObject(dc, oldFont);
  EndPaint(c.hwnd, &ps);
}

// Handles opening, closing and moving the selection. F4, Alt+Up and Alt+Down toggle the list;
// Return accepts and Escape cancels only while it is down. The movement keys work with the list
// open or closed, and each real move sends CBN_SELCHANGE.
void KeyDown(Combo& c, WPARAM vk) {
  bool alt = GetKeyState(VK_MENU) < 0;
  if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
    if (c.dropped) CloseUp(c, true);
    else DropDown(c);
    return;
  }
  if (c.dropped && vk == VK_RETURN) {
    CloseUp(c, true);
    return;
  }
  if (c.dropped && vk == VK_ESCAPE) {
    CloseUp(c, false);
    return;
  }
  int count = static_cast<int>(SendMessage(c.list, LB_GETCOUNT, 0, 0));
  if (count == 0) return;
  int sel = CurSel(c);
  int to = sel;
  switch (vk) {
    case VK_UP: to = std::max(0, sel - 1); break;
    // With nothing selected, Down and Up both go to the first item.
    case VK_DOWN: to = sel < 0 ? 0 : std::min(count - 1, sel + 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    case VK_PRIOR: to = std::max(0, sel - 8); break;
    // Page keys move by a fixed 8 items, held within the list: from item 5 of 10, min(9, 13) gives
    // 9, the last.
    case VK_NEXT: to = std::min(count - 1, sel + 8); break;
    default: return;
  }
  if (to != sel) Choose(c, to, true);
}

bool OverList(const Combo& c, POINT screen) {
  RECT r;
  GetWindowRect(c.list, &r);
  return c.dropped && PtInRect(&r, screen);
}

// Lets the selection follow the mouse over the open list. It is changed without any notification;
// the release or a cancel settles it.
void MouseMoveDropped(Combo& c, POINT screen) {
  if (!OverList(c, screen)) return;
  POINT p = screen;
  ScreenToClient(c.list, &p);
  LRESULT hit = SendMessage(c.list, LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
  // A nonzero high word means the point lies outside the list's client area, and the low word is
  // then just the nearest item.
  if (HIWORD(static_cast<DWORD_PTR>(hit))) return;
  int i = LOWORD(static_cast<DWORD_PTR>(hit));
  if (i != CurSel(c)) SendMessage(c.list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

}  // namespace

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Combo* c = ComboOf(hwnd);
  if (!c && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE: {
      auto s = std::make_unique<Combo>();
      s->hwnd = hwnd;
      // The state is attached before anything else is done, since every other message without it
      // goes straight to DefWindowProc.
      c = AttachState(hwnd, std::move(s));
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      HDC dc = CreateCompatibleDC(nullptr);
      SelectObject(dc, DefaultGuiFont());
      TEXTMETRICA tm{};
      GetTextMetrics(dc, &tm);
      DeleteDC(dc);
      // A font 13 pixels high gives a field of 21.
      c->fieldHeight = static_cast<int>(tm.tmHeight) + 8;
      // The creation height covers field and list together: 200 with a field of 21 leaves 179. A
      // height too small for both still leaves room for one line of text.
      if (cs) c->droppedHeight = std::max(static_cast<int>(cs->cy) - c->fieldHeight, static_cast<int>(tm.tmHeight) + 2);
      // Scroll bars asked of a combo box belong to its list.
      DWORD style = c->Style();
      c->listBars = style & (WS_VSCROLL | WS_HSCROLL);
      // Without this the combo box would get scroll bars in its own frame as well.
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style & ~(WS_VSCROLL | WS_HSCROLL)));
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_CREATE: {
      DWORD style = c->Style();
      // LBS_NOTIFY makes the list report selections and double clicks, and LBS_NOINTEGRALHEIGHT
      // keeps it at exactly the height given to it.
      DWORD lbStyle = c->listBars | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_COMBOBOX;
      if (style & CBS_SORT) lbStyle |= LBS_SORT;
      if (style & CBS_OWNERDRAWFIXED) lbStyle |= LBS_OWNERDRAWFIXED;
      if (style & CBS_OWNERDRAWVARIABLE) lbStyle |= LBS_OWNERDRAWVARIABLE;
      if (style & CBS_HASSTRINGS) lbStyle |= LBS_HASSTRINGS;
      if (c->Simple()) {
        c->list = CreateWindowEx(WS_EX_CLIENTEDGE, "ListBox", "", WS_CHILD | WS_VISIBLE | lbStyle, 0, 0, 10, 10, hwnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), nullptr, nullptr);
      } else {
        c->list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "ComboLBox", "", WS_POPUP | WS_BORDER | lbStyle,
                                 0, 0, 10, 10, hwnd, nullptr, nullptr, nullptr);
        // ComboOfList depends on this property; the popup's mouse and capture messages find their
        // way back through it.
        if (c->list) SetProp(c->list, kComboOfList, hwnd);
      }
      if (!(c = ComboOf(hwnd))) return -1;
      if (!c->DropList()) {
        DWORD es = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
        if (style & CBS_UPPERCASE) es |= ES_UPPERCASE;
        if (style & CBS_LOWERCASE) es |= ES_LOWERCASE;
        c->edit = CreateWindowEx(0, "Edit", "", es, 0, 0, 10, 10, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)),
                                 nullptr, nullptr);
        SendMessage(c->edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
      }
      // Returning -1 makes the window's creation fail, so the other handlers can count on a list,
      // and on an edit unless this is a drop-down list.
      if (!c->list || (!c->DropList() && !c->edit)) return -1;
      // A drop-down combo box is as high as its field; the height asked for is the list's.
      if (!c->Simple()) {
        RECT wr;
        GetWindowRect(hwnd, &wr);
        SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, c->fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      // Needed even after the resize above, which sends no WM_SIZE if the height was already
      // right.
      if ((c = ComboOf(hwnd))) Layout(*c);
      return 0;
    }
    case WM_NCDESTROY: {
      // Read before DetachState, after which the state must no longer be used.
      HWND list = c->list;
      DetachState<Combo>(hwnd);
      // The popup list is owned, not a child: it goes with its combo box explicitly.
      if (IsWindow(list) && ComboOfList(list) == hwnd && !(GetWindowLong(list, GWL_STYLE) & WS_CHILD)) DestroyWindow(list);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_SIZE:
      Layout(*c);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(*c);
      return 0;
    case WM_SETFONT:
      c->font = reinterpret_cast<HFONT>(wParam);
      if (c->edit) SendMessage(c->edit, WM_SETFONT, wParam, lParam);
      SendMessage(c->list, WM_SETFONT, wParam, lParam);
      if (LOWORD(static_cast<DWORD_PTR>(lParam))) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(c->font);
    case WM_ENABLE:
      if (c->edit) EnableWindow(c->edit, static_cast<BOOL>(wParam));
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETFOCUS:
      if (c->edit) {
        SetFocus(c->edit);
        SendMessage(c->edit, EM_SETSEL, 0, -1);
        return 0;
      }
      c->focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      Notify(*c, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // The focus has only moved on to the edit; its EN_KILLFOCUS does the closing and notifying.
      if (c->edit) return 0;
      c->focused = false;
      CloseUp(*c, true);
      if ((c = ComboOf(hwnd))) {
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(*c, CBN_KILLFOCUS);
      }
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS;
      // While the list is down, Return and Escape must come here to close it rather than press a
      // dialog's default or cancel button.
      if (c->dropped) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Other system keys, Alt+F4 among them, keep their usual meaning and do not toggle the list.
      if (msg == WM_SYSKEYDOWN && !(wParam == VK_DOWN || wParam == VK_UP)) return DefWindowProc(hwnd, msg, wParam, lParam);
      KeyDown(*c, wParam);
      return 0;
    case WM_CHAR:
      // Control characters and the space are left out.
      if (c->DropList() && wParam > 0x20) {
        // Type-ahead goes through the list.
        int before = CurSel(*c);
        SendMessage(c->list, WM_CHAR, wParam, lParam);
        // The list's own LBN_SELCHANGE is passed on only for a simple combo box, so the change is
        // found by comparison and reported here.
        if ((c = ComboOf(hwnd)) && CurSel(*c) != before) {
          SyncEdit(*c);
          Notify(*c, CBN_SELCHANGE);
        }
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      POINT screen = p;
      ClientToScreen(hwnd, &screen);
      if (c->dropped) {
        RECT cr;
        GetClientRect(hwnd, &cr);
        // A press over the list decides nothing yet; the release picks the item.
        if (OverList(*c, screen)) return 0;
        // A press on the field or button closes; anywhere else cancels.
        CloseUp(*c, PtInRect(&cr, p) != FALSE);
        return 0;
      }
      // Focus in the edit counts as the combo box's own, so a press on the button does not take it
      // away and bring it back.
      if (GetFocus() != hwnd && (!c->edit || GetFocus() != c->edit)) SetFocus(hwnd);
      if (!(c = ComboOf(hwnd)) || c->Simple()) return 0;
      RECT b = ButtonRect(*c);
      // A drop-down list opens from anywhere in its field; one with an edit opens only from the
      // button.
      if (c->DropList() || PtInRect(&b, p)) {
        c->buttonDown = true;
        DropDown(*c);
        if ((c = ComboOf(hwnd))) c->tracking = true;
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (c->dropped) {
        POINT s{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &s);
        MouseMoveDropped(*c, s);
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!c->dropped) return 0;
      POINT s{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &s);
      // The release that ends the opening click only lets the button up; the list stays open
      // unless the mouse is already over it.
      if (c->buttonDown) {
        c->buttonDown = false;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      if (OverList(*c, s)) {
        // Selects the item under the release point first, as no move message need have come for
        // that spot.
        MouseMoveDropped(*c, s);
        int sel = CurSel(*c);
        bool changed = sel != c->selAtDrop;
        SyncEdit(*c);
        if (changed) Notify(*c, CBN_SELCHANGE);
        if ((c = ComboOf(hwnd))) CloseUp(*c, true);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Capture passing between the combo box and its list is part of normal opening; going to any
      // other window, or to none, cancels.
      if (c->dropped && reinterpret_cast<HWND>(lParam) != hwnd && reinterpret_cast<HWND>(lParam) != c->list)
        CloseUp(*c, false);
      return 0;
    case WM_MOUSEWHEEL:
      // The wheel reaches the focus, which is the combo box (or its edit) while its list shows: a
      // list on the screen scrolls as any list box does. A closed one is left to its parent, so a
      // turn of the wheel never changes a choice the operator cannot see.
      if (c->dropped || c->Simple()) return SendMessage(c->list, msg, wParam, lParam);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lParam);
      WORD code = HIWORD(wParam);
      if (from == c->edit) {
        if (code == EN_CHANGE) Notify(*c, CBN_EDITCHANGE);
        else if (code == EN_UPDATE) Notify(*c, CBN_EDITUPDATE);
        else if (code == EN_SETFOCUS) {
          // The box is the combo box, its button included.
          KeepCandidatesOff(c->edit, hwnd);
          Notify(*c, CBN_SETFOCUS);
        }
        else if (code == EN_KILLFOCUS) {
          CloseUp(*c, true);
          if ((c = ComboOf(hwnd))) Notify(*c, CBN_KILLFOCUS);
        }
      } else if (from == c->list) {
        // Only a simple combo box reports from here; the drop-down kinds send CBN_SELCHANGE from
        // the key, character and mouse handlers, and would otherwise report twice.
        if (code == LBN_SELCHANGE && c->Simple()) {
          SyncEdit(*c);
          Notify(*c, CBN_SELCHANGE);
        } else if (code == LBN_DBLCLK) {
          Notify(*c, CBN_DBLCLK);
        }
      }
      return 0;
    }
    case WM_MEASUREITEM:
    case WM_DRAWITEM: {
      // Owner-drawn items are the owner's business: it hears of them as the combo box's.
      HWND parent = GetParent(hwnd);
      if (!parent) return 0;
      UINT id = static_cast<UINT>(GetDlgCtrlID(hwnd));
      if (msg == WM_MEASUREITEM) {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        mis->CtlType = ODT_COMBOBOX;
        // The owner knows only the combo box's id, not that of the list inside, so the structure
        // and wParam both carry the combo box's.
        mis->CtlID = id;
      } else {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        dis->CtlType = ODT_COMBOBOX;
        dis->CtlID = id;
        dis->hwndItem = hwnd;
      }
      return SendMessage(parent, msg, id, lParam);
    }
    case WM_SETTEXT:
      if (c->edit) return SendMessage(c->edit, WM_SETTEXT, wParam, lParam);
      {
        // A drop-down list can only show one of its items.
        LRESULT i = SendMessage(c->list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
        if (i == LB_ERR) return CB_ERR;
        Choose(*c, static_cast<int>(i), false);
        return TRUE;
      }
    case WM_GETTEXT:
      if (c->edit) return SendMessage(c->edit, WM_GETTEXT, wParam, lParam);
      return CopyTextOut(CurSel(*c) >= 0 ? ItemText(*c, CurSel(*c)) : std::string(), wParam, lParam);
    case WM_GETTEXTLENGTH:
      if (c->edit) return SendMessage(c->edit, WM_GETTEXTLENGTH, 0, 0);
      return CurSel(*c) >= 0 ? static_cast<LRESULT>(ItemText(*c, CurSel(*c)).size()) : 0;
    case WM_CUT: case WM_COPY: case WM_PASTE: case WM_CLEAR: case WM_UNDO:
      return c->edit ? SendMessage(c->edit, msg, wParam, lParam) : 0;

    case CB_ADDSTRING: return SendMessage(c->list, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return SendMessage(c->list, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
      LRESULT r = SendMessage(c->list, LB_DELETESTRING, wParam, lParam);
      // The deleted item may have been the one shown in the field.
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case CB_RESETCONTENT:
      SendMessage(c->list, LB_RESETCONTENT, 0, 0);
      if (c->edit) SetWindowText(c->edit, "");
      InvalidateRect(hwnd, nullptr, FALSE);
      return CB_OKAY;
    case CB_GETCOUNT: return SendMessage(c->list, LB_GETCOUNT, 0, 0);
    case CB_GETLBTEXT: return SendMessage(c->list, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return SendMessage(c->list, LB_GETTEXTLEN, wParam, lParam);
    case CB_GETITEMDATA: return SendMessage(c->list, LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA: return SendMessage(c->list, LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING: return SendMessage(c->list, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return SendMessage(c->list, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
      LRESULT i = SendMessage(c->list, LB_FINDSTRING, wParam, lParam);
      if (i == LB_ERR) return CB_ERR;
      Choose(*c, static_cast<int>(i), false);
      return i;
    }
    case CB_SETCURSEL: {
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      int count = static_cast<int>(SendMessage(c->list, LB_GETCOUNT, 0, 0));
      // Any index outside the list clears the selection: with 3 items, 5 becomes -1. The result is
      // then CB_ERR, also for a deliberate -1.
      Choose(*c, i >= 0 && i < count ? i : -1, false);
      return i >= 0 && i < count ? i : CB_ERR;
    }
    case CB_GETCURSEL: return CurSel(*c) < 0 ? CB_ERR : CurSel(*c);
    case CB_SHOWDROPDOWN:
      if (wParam) DropDown(*c);
      else CloseUp(*c, true);
      return TRUE;
    case CB_GETDROPPEDSTATE: return c->dropped ? TRUE : FALSE;
    // Reports the area of field and list together as if opened downwards, whether or not the list
    // is down or would open upwards.
    case CB_GETDROPPEDCONTROLRECT: {
      if (!lParam) return CB_ERR;
      RECT wr;
      GetWindowRect(hwnd, &wr);
      *reinterpret_cast<RECT*>(lParam) = {wr.left, wr.top, std::max(static_cast<int>(wr.right), static_cast<int>(wr.left) + c->droppedWidth),
                                          wr.top + c->fieldHeight + (c->visibleRows > 0 ? ListHeight(*c) : c->droppedHeight)};
      return TRUE;
    }
    case CB_SETMINVISIBLE:
      if (static_cast<INT_PTR>(wParam) < 1) return FALSE;
      // From now on the row count, not the created height, bounds the list in ListHeight.
      c->visibleRows = static_cast<int>(wParam);
      return TRUE;
    case CB_SETITEMHEIGHT: {
      int h = static_cast<int>(lParam);
      if (h <= 0 || h > 255) return CB_ERR;
      // -1 addresses the field rather than a row: a height of 15 gives a field of 21, and the
      // window of a drop-down kind is resized to match.
      if (static_cast<INT_PTR>(wParam) == -1) {
        c->fieldHeight = h + 6;
        if (!c->Simple()) {
          RECT wr;
          GetWindowRect(hwnd, &wr);
          SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, c->fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if ((c = ComboOf(hwnd))) Layout(*c);
        return CB_OKAY;
      }
      return SendMessage(c->list, LB_SETITEMHEIGHT, wParam, lParam);
    }
    case CB_GETITEMHEIGHT:
      if (static_cast<INT_PTR>(wParam) == -1) return c->fieldHeight - 6;
      return SendMessage(c->list, LB_GETITEMHEIGHT, wParam, 0);
    case CB_LIMITTEXT: return c->edit ? SendMessage(c->edit, EM_LIMITTEXT, wParam, 0), TRUE : CB_ERR;
    case CB_GETEDITSEL: return c->edit ? SendMessage(c->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      if (!c->edit) return CB_ERR;
      // Both halves are sign-extended, so a high word of 0xFFFF arrives as -1, which for the end
      // means up to the end of the text.
      SendMessage(c->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)))),
                  static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam))));
      return TRUE;
    case CB_GETTOPINDEX: return SendMessage(c->list, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX: return SendMessage(c->list, LB_SETTOPINDEX, wParam, 0) == LB_ERR ? CB_ERR : CB_OKAY;
    // Takes effect at the next drop; a list already open keeps its width.
    case CB_SETDROPPEDWIDTH: c->droppedWidth = static_cast<int>(wParam); return c->droppedWidth;
    case CB_GETDROPPEDWIDTH: {
      RECT wr;
      GetWindowRect(hwnd, &wr);
      return std::max(static_cast<int>(wr.right - wr.left), c->droppedWidth);
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// The drop-down list: a list box in a popup that never takes the focus; its combo box tracks the
// mouse over it.
LRESULT ComboLBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // The capture the list holds for its combo box is the combo box's to lose.
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd) return SendMessage(ComboOfList(hwnd), msg, wParam, lParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE: {
      // The combo box tracks the mouse, wherever it is while the list holds the capture.
      HWND combo = ComboOfList(hwnd);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      MapWindowPoints(hwnd, combo, &p, 1);
      // The point may be negative, above or left of the combo box; the WORD casts keep its low 16
      // bits and GET_X_LPARAM restores the sign on the other side.
      return SendMessage(combo, msg, wParam, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
    default:
      return ListBoxProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace platform::wm
