/*
 * Wraps the window system's calls for input, windows, menus and component states in small free
 * functions. Queries that fail are mostly turned into fixed answers, such as an empty rectangle or
 * a null handle, so callers seldom test a return code. Several functions build on each other: a
 * screen point is resolved to a top window and then to its deepest child, a point to a monitor and
 * then to its work area, and stripping a dialog's system menu ends by greying what is left. The
 * one piece of state kept here is the pointer to the current drag object, which is stored and
 * handed out but not owned.
 */
#include "ui/controls/ControlServices.h"

#include <cstdlib>
#include <memory>

#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Keys.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/foundation/core/OSVersion.h"
#include "ui/foundation/text/Locale.h"

using namespace win;

// ---- mouse, keys and characters ----------------------------------------------------------------

void GetCursorPosition(POINT& P) {
  if (!GetCursorPos(&P)) P = POINT{-1, -1};
}

WORD AsyncMouseKeys() {
  WORD keys = 0;
  // GetAsyncKeyState returns a signed 16-bit value whose top bit means the key is down at this
  // moment, so a negative result is the test.
  auto down = [](int vk) { return GetAsyncKeyState(vk) < 0; };
  if (down(VK_LBUTTON)) keys |= MK_LBUTTON;
  if (down(VK_RBUTTON)) keys |= MK_RBUTTON;
  if (down(VK_SHIFT)) keys |= MK_SHIFT;
  if (down(VK_CONTROL)) keys |= MK_CONTROL;
  if (down(VK_MBUTTON)) keys |= MK_MBUTTON;
  return keys;
}

// Alt and the double-click flag have no MK_ counterpart and are dropped: {ssShift, ssLeft} gives 4
// + 1 = 5, and {ssAlt} gives 0.
WORD ShiftStateToMouseKeys(TShiftState Shift) {
  WORD keys = 0;
  if (Shift.Contains(ssShift)) keys |= MK_SHIFT;
  if (Shift.Contains(ssCtrl)) keys |= MK_CONTROL;
  if (Shift.Contains(ssLeft)) keys |= MK_LBUTTON;
  if (Shift.Contains(ssRight)) keys |= MK_RBUTTON;
  if (Shift.Contains(ssMiddle)) keys |= MK_MBUTTON;
  return keys;
}

bool IsPlainMouseMove(TShiftState Shift) {
  for (TShiftStateItem s : {ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble})
    if (Shift.Contains(s)) return false;
  return true;
}

bool IsLeftButtonOnly(TShiftState Shift, bool AllowDouble) {
  if (!Shift.Contains(ssLeft)) return false;
  for (TShiftStateItem s : {ssShift, ssAlt, ssCtrl, ssRight, ssMiddle})
    if (Shift.Contains(s)) return false;
  return AllowDouble || !Shift.Contains(ssDouble);
}

bool IsCtrlKeyDown() { return GetAsyncKeyState(VK_CONTROL) < 0; }

unsigned DoubleClickTime() { return GetDoubleClickTime(); }

namespace {
// Without a Mouse object the threshold falls back to 5, so drag detection still has a distance to
// work with.
int DragThreshold() { return Mouse ? Mouse->DragThreshold() : 5; }
}  // namespace

bool IsWithinDragThreshold(POINT MouseDownPos, int X, int Y) {
  int t = DragThreshold();
  // Each axis is tested alone, so the tolerated area is a square. With a threshold of 5 a press at
  // 100 tolerates 96 to 104 on that axis.
  return std::abs(X - MouseDownPos.x) < t && std::abs(Y - MouseDownPos.y) < t;
}

// Runs a message loop of its own. The result starts as cancelled and is changed just by a move out
// of the square or a button release, so the remaining exits (Escape, WM_QUIT, a failing
// GetMessage, a lost capture) need no assignment.
int DetectDragStart(HWND Wnd, POINT P) {
  int result = ddsCancelled;
  const int t = DragThreshold();
  // The square is half-open: with t = 5 around 100 it covers 95 to 104. A move of 5 to the left is
  // therefore still inside, while 5 to the right is outside.
  const RECT square{P.x - t, P.y - t, P.x + t, P.y + t};
  auto inside = [&](POINT q) { return q.x >= square.left && q.x < square.right && q.y >= square.top && q.y < square.bottom; };
  SetCapture(Wnd);
  // The capture goes back whichever way the loop ends, unless another window took it.
  struct CaptureGuard {
    HWND wnd;
    ~CaptureGuard() {
      if (GetCapture() == wnd) ReleaseCapture();
    }
  } guard{Wnd};
  // Dispatching a message can run code that moves the capture elsewhere, so the capture is checked
  // again before each wait.
  while (GetCapture() == Wnd) {
    MSG msg;
    BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      // This loop has taken the quit message that an outer loop needs in order to end; it is put
      // back with its exit code, which travels in wParam.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    bool done = false;
    switch (msg.message) {
      case WM_KEYDOWN:
      case WM_KEYUP:
        done = msg.wParam == VK_ESCAPE;
        break;
      case WM_MOUSEMOVE:
        // Moves addressed to another window carry that window's client coordinates and would be
        // converted wrongly here.
        if (msg.hwnd == Wnd) {
          // Both halves of lParam are signed. While the capture is held the mouse can be left of
          // or above the window, where 0xFFFE has to read as -2 and not as 65534.
          POINT q{static_cast<short>(msg.lParam & 0xFFFF), static_cast<short>((msg.lParam >> 16) & 0xFFFF)};
          ClientToScreen(Wnd, &q);
          if (!inside(q)) {
            result = ddsStarted;
            done = true;
          }
        }
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
        result = ddsReleased;
        done = true;
        break;
      default: break;
    }
    // The message that ends the wait is dispatched too, so the window still sees its button-up or
    // Escape. That is why done is tested after the dispatch and not inside the switch.
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    if (done) break;
  }
  return result;
}

char VirtualKeyToAnsiChar(WORD Key) {
  UINT scan = MapVirtualKey(Key, 0);
  BYTE state[256] = {};
  GetKeyboardState(state);
  WORD buffer[2] = {};
  // ToAscii answers 0 for no character, 2 for two and a negative number for a dead key, so
  // comparing with exactly 1 excludes all of these.
  return ToAscii(Key, scan, state, buffer, 0) == 1 ? static_cast<char>(buffer[0] & 0xFF) : '\0';
}

bool IsNonCharacterKey(WORD Key) {
  // The table below covers one-byte virtual key codes. The ranges include both ends, and the gaps
  // between them are the character keys: 32 (space), 48 to 57 (digits), 65 to 90 (letters) and the
  // punctuation codes from 186 to 222. Code 229 is what an input method reports in place of the
  // key it is handling.
  if (Key > 255) return false;
  auto in = [Key](int lo, int hi) { return Key >= lo && Key <= hi; };
  return Key == 3 || Key == 8 || Key == 9 || Key == 12 || Key == 13 || in(16, 20) || Key == 27 || in(33, 47) ||
         in(91, 95) || in(96, 145) || in(160, 165) || Key == 229 || in(246, 254);
}

bool IsNumericChar(char Ch, std::uint8_t Mode) {
  if (Ch == '+' || Ch == '-' || (Ch >= '0' && Ch <= '9')) return true;
  // The separator comes from the locale, so where that is a comma a typed full stop is refused.
  if (Mode == 1) return Ch == GetLocaleDecimalSeparator();
  if (Mode == 2) return Ch == GetLocaleDecimalSeparator() || Ch == 'e' || Ch == 'E';
  return false;
}

// ---- windows and geometry ------------------------------------------------------------------------

bool CanGetWindowHandle(TWinControl* Control) {
  if (!Control) return false;
  if (Control->HandleAllocated()) return true;
  // A window that does not exist yet can be made just below something that has one: a foreign
  // parent window, or a parent control that can get its own handle, hence the recursion. A control
  // being destroyed is refused, since asking for its handle would create a window during teardown.
  if (Control->HasState(csDestroying)) return false;
  if (Control->ParentWindow()) return true;
  if (Control->Parent()) return CanGetWindowHandle(Control->Parent());
  // At the top of the chain a form alone qualifies, and it needs the application's window to
  // exist.
  return Application && Application->Handle() && dynamic_cast<TCustomForm*>(Control);
}

bool IsControlShowing(TWinControl* Control) {
  // IsWindowVisible also requires the parent windows to be visible, so a control on a hidden page
  // does not count as showing.
  return Control && Control->HandleAllocated() && IsWindowVisible(Control->WindowHandle());
}

bool IsChildWindowStyle(HWND Wnd) { return (static_cast<DWORD>(GetWindowLong(Wnd, GWL_STYLE)) & WS_CHILD) != 0; }

// IsChild does not count a window as its own child, hence the comparison. The null test comes
// first because two null handles would otherwise be equal and give true.
bool WindowContains(HWND Parent, HWND Wnd) { return Parent && (Parent == Wnd || IsChild(Parent, Wnd)); }

bool IsOwnedWindow(HWND Owner, HWND Wnd) {
  if (!Owner) return false;
  for (HWND w = GetParent(Wnd); w; w = GetParent(w))
    if (w == Owner) return true;
  return false;
}

bool IsWindowEnabledDeep(HWND Wnd) {
  if (!IsWindowEnabled(Wnd)) return false;
  // The walk goes up through child windows and ends at the first window without WS_CHILD. For such
  // a window GetParent can yield the owner, and a disabled owner does not disable the windows it
  // owns.
  return !IsChildWindowStyle(Wnd) || IsWindowEnabledDeep(GetParent(Wnd));
}

namespace {
bool HasFormStyle(TCustomForm* Form, TFormStyle Style) {
  // A form that is open in a designer does not count as an MDI form, whatever its style says.
  return Form && !Form->HasState(csDesigning) && Form->FormStyle() == Style;
}
}  // namespace

bool IsMDIChildForm(TCustomForm* Form) { return HasFormStyle(Form, fsMDIChild); }
bool IsMDIParentForm(TCustomForm* Form) { return HasFormStyle(Form, fsMDIForm); }

bool ThemesActive() { return false; }

void MapPointBetweenWindows(HWND FromWnd, HWND ToWnd, POINT& P) { MapWindowPoints(FromWnd, ToWnd, &P, 1); }

void MapRectBetweenWindows(HWND FromWnd, HWND ToWnd, RECT& R) {
  // The corners go through in two calls because MapWindowPoints treats a pair of points as a
  // rectangle and swaps left and right when a mirrored window is involved.
  POINT tl{R.left, R.top}, br{R.right, R.bottom};
  MapPointBetweenWindows(FromWnd, ToWnd, tl);
  MapPointBetweenWindows(FromWnd, ToWnd, br);
  R = RECT{tl.x, tl.y, br.x, br.y};
}

void ClientRectOfWindow(HWND Wnd, RECT& R) {
  if (!GetClientRect(Wnd, &R)) R = RECT{};
}

void WindowRectOfWindow(HWND Wnd, RECT& R) {
  if (!GetWindowRect(Wnd, &R)) R = RECT{};
}

void WindowRectOfControl(TWinControl* Control, RECT& R) {
  if (Control && Control->HandleAllocated())
    WindowRectOfWindow(Control->WindowHandle(), R);
  else
    R = RECT{};
}

HWND WindowAtScreenPoint(POINT P) {
  HWND w = WindowFromPoint(P);
  if (!w) return nullptr;
  // P arrives by value in screen coordinates; DeepestChildWindowAt expects client coordinates of
  // the window it starts from.
  ScreenToClient(w, &P);
  return DeepestChildWindowAt(w, P);
}

HWND DeepestChildWindowAt(HWND Wnd, POINT P) {
  for (;;) {
    HWND child = ChildWindowFromPointEx(Wnd, P, CWP_SKIPINVISIBLE);
    // The window itself comes back when no child covers the point, and null when the point is
    // outside it. Both end the descent at the last window reached.
    if (!child || child == Wnd) return Wnd;
    // P must be re-expressed in the child's client coordinates before the child becomes the next
    // window to search.
    MapWindowPoints(Wnd, child, &P, 1);
    Wnd = child;
  }
}

bool PointHasMonitor(POINT P) {
  // With the nearest-monitor flag even a point beside all screens gets a monitor, so the search
  // through the forms below runs just when the system names none at all.
  if (MonitorFromPoint(P, MONITOR_DEFAULTTONEAREST)) return true;
  TCustomForm* form = nullptr;
  if (TWinControl* c = FindVCLWindow(P)) form = GetParentForm(c);
  if (!form && Application) form = Application->MainForm();
  return form && form->HandleAllocated() && MonitorFromWindow(form->WindowHandle(), MONITOR_DEFAULTTONULL);
}

void DesktopWorkArea(POINT P, RECT& R) { MonitorWorkArea(MonitorFromPoint(P, MONITOR_DEFAULTTONEAREST), R); }

void MonitorWorkArea(HMONITOR Monitor, RECT& R) {
  if (Monitor) {
    MONITORINFO info;
    // GetMonitorInfo fails unless the structure states its size beforehand.
    info.cbSize = sizeof(MONITORINFO);
    if (GetMonitorInfo(Monitor, &info)) {
      R = info.rcWork;
      return;
    }
  }
  // Without a monitor, or without an answer for it, the work area of the primary monitor stands
  // in.
  SystemParametersInfo(SPI_GETWORKAREA, 0, &R, 0);
}

bool IsSmallerThanWorkArea(HWND Wnd) {
  RECT w, work;
  WindowRectOfWindow(Wnd, w);
  MonitorWorkArea(MonitorFromWindow(Wnd, MONITOR_DEFAULTTOPRIMARY), work);
  // One smaller dimension is enough: a window of 1920 by 900 on a work area of 1920 by 1040 counts
  // as smaller.
  return w.right - w.left < work.right - work.left || w.bottom - w.top < work.bottom - work.top;
}

// ---- menus -----------------------------------------------------------------------------------------

HMENU LoadSystemMenuTemplate(int Index) {
  if (Index < 0 || Index > 2) return nullptr;
  // Index 0, 1 and 2 select the resource numbers 16, 32 and 48.
  HMENU menu = LoadMenu(nullptr, reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(16 * (Index + 1))));
  if (!menu) return nullptr;
  // The pointer is bound by ControlsUnitStartup and stays null where the system has no
  // SetMenuInfo; the menu then keeps its default check-mark column.
  if (SetMenuInfoProc) {
    MENUINFO info;
    info.cbSize = sizeof(MENUINFO);
    info.fMask = MIM_APPLYTOSUBMENUS | MIM_STYLE;
    info.dwStyle = MNS_CHECKORBMP;
    SetMenuInfoProc(menu, &info);
  }
  // Items are looked up by command, not by position. A failure is ignored, so a template without
  // one of these commands just goes without its picture.
  auto setBitmap = [menu](UINT command, HBITMAP bitmap) {
    MENUITEMINFO item;
    item.cbSize = sizeof(MENUITEMINFO);
    item.fMask = MIIM_BITMAP;
    item.hbmpItem = bitmap;
    SetMenuItemInfo(menu, command, FALSE, &item);
  };
  setBitmap(static_cast<UINT>(SC_CLOSE), HBMMENU_POPUP_CLOSE);
  if (Index != 2) {
    setBitmap(static_cast<UINT>(SC_MINIMIZE), HBMMENU_POPUP_MINIMIZE);
    setBitmap(static_cast<UINT>(SC_MAXIMIZE), HBMMENU_POPUP_MAXIMIZE);
    setBitmap(static_cast<UINT>(SC_RESTORE), HBMMENU_POPUP_RESTORE);
  }
  return menu;
}

void UpdateSystemMenuItems(HWND Wnd, HMENU Menu) {
  constexpr UINT kGrey = MF_GRAYED | MF_DISABLED;
  const DWORD style = static_cast<DWORD>(GetWindowLong(Wnd, GWL_STYLE));
  // The starting point is a normal window: everything but Restore is enabled and Close is the
  // default. The tests below grey from there according to style and state.
  UINT size = MF_ENABLED, minimize = MF_ENABLED, maximize = MF_ENABLED, restore = kGrey, move = MF_ENABLED;
  UINT defaultItem = static_cast<UINT>(SC_CLOSE);
  if (IsIconic(Wnd)) {
    restore = MF_ENABLED;
    minimize = kGrey;
    size = kGrey;
    defaultItem = static_cast<UINT>(SC_RESTORE);
  } else if (!(style & WS_MINIMIZEBOX)) {
    minimize = kGrey;
  }
  if (!(style & WS_MAXIMIZEBOX)) {
    maximize = kGrey;
  } else if (IsZoomed(Wnd)) {
    restore = MF_ENABLED;
    maximize = kGrey;
    size = kGrey;
    // A maximized window stays movable just when it is not a child window and leaves part of the
    // work area uncovered.
    if (!(!(style & WS_CHILD) && IsSmallerThanWorkArea(Wnd))) move = kGrey;
  }
  // Tested last and apart from the state, because a window without a sizing frame cannot be
  // resized in any state.
  if (!(style & WS_THICKFRAME)) size = kGrey;
  EnableMenuItem(Menu, static_cast<UINT>(SC_SIZE), MF_BYCOMMAND | size);
  EnableMenuItem(Menu, static_cast<UINT>(SC_MINIMIZE), MF_BYCOMMAND | minimize);
  EnableMenuItem(Menu, static_cast<UINT>(SC_MAXIMIZE), MF_BYCOMMAND | maximize);
  EnableMenuItem(Menu, static_cast<UINT>(SC_RESTORE), MF_BYCOMMAND | restore);
  EnableMenuItem(Menu, static_cast<UINT>(SC_MOVE), MF_BYCOMMAND | move);
  SetMenuDefaultItem(Menu, defaultItem, FALSE);
}

void StripDialogSystemMenu(HMENU SysMenu, HWND Wnd, bool IsDialog, TBorderIcons BorderIcons, bool LockUpdate) {
  if (!BorderIcons.Contains(biSystemMenu)) return;
  // The window system allows one locked window at a time. The lock is therefore undone just when
  // this call obtained it, and on every way out.
  struct UpdateLock {
    bool locked;
    ~UpdateLock() {
      if (locked) LockWindowUpdate(nullptr);
    }
  } lock{LockUpdate && LockWindowUpdate(Wnd)};
  if (IsDialog) {
    DeleteMenu(SysMenu, static_cast<UINT>(SC_TASKLIST), MF_BYCOMMAND);
    // Deleting by position relies on the menu's layout at this very point: after the task list
    // command went and before the other commands go. Position 7 is removed ahead of 5, since
    // deleting 5 first would move item 7 to position 6.
    DeleteMenu(SysMenu, 7, MF_BYPOSITION);
    DeleteMenu(SysMenu, 5, MF_BYPOSITION);
    DeleteMenu(SysMenu, static_cast<UINT>(SC_MAXIMIZE), MF_BYCOMMAND);
    DeleteMenu(SysMenu, static_cast<UINT>(SC_MINIMIZE), MF_BYCOMMAND);
    DeleteMenu(SysMenu, static_cast<UINT>(SC_SIZE), MF_BYCOMMAND);
    DeleteMenu(SysMenu, static_cast<UINT>(SC_RESTORE), MF_BYCOMMAND);
  }
  UpdateSystemMenuItems(Wnd, SysMenu);
}

void CopyMenuItems(HMENU Source, HMENU Target) {
  // The same menu on both sides has to be refused, because emptying the target would empty the
  // source before anything was copied.
  if (Source == Target || !IsMenu(Source) || !IsMenu(Target)) return;
  for (int i = GetMenuItemCount(Target) - 1; i >= 0; --i) DeleteMenu(Target, GetMenuItemID(Target, i), MF_BYCOMMAND);
  const int count = GetMenuItemCount(Source);
  for (int i = 0; i < count; ++i) {
    const auto pos = static_cast<UINT>(i);
    char text[512] = {};
    MENUITEMINFO item;
    item.cbSize = sizeof(MENUITEMINFO);
    item.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
    item.dwTypeData = text;
    // A caption is read into 512 characters including the closing zero, so longer texts are cut at
    // 511.
    item.cch = sizeof(text);
    if (GetMenuItemInfo(Source, pos, TRUE, &item)) InsertMenuItem(Target, pos, TRUE, &item);

    char caption[512] = {};
    MENUITEMINFO textItem;
    textItem.cbSize = sizeof(MENUITEMINFO);
    // MIIM_TYPE above describes an item as either text or bitmap. Setting the text and the bitmap
    // once more through their own flags lets one item carry both.
    textItem.fMask = MIIM_STRING;
    textItem.dwTypeData = caption;
    textItem.cch = sizeof(caption);
    if (GetMenuItemInfo(Source, pos, TRUE, &textItem)) SetMenuItemInfo(Target, pos, TRUE, &textItem);
    // The bitmap member of the item structure is not known to Windows 95.
    if (!IsWindows95) {
      MENUITEMINFO bitmapItem;
      bitmapItem.cbSize = sizeof(MENUITEMINFO);
      bitmapItem.fMask = MIIM_BITMAP;
      if (GetMenuItemInfo(Source, pos, TRUE, &bitmapItem)) SetMenuItemInfo(Target, pos, TRUE, &bitmapItem);
    }
  }
  // Greying and enabling the close command makes the window system redraw the close button.
  EnableMenuItem(Target, static_cast<UINT>(SC_CLOSE), MF_BYCOMMAND | MF_GRAYED);
  EnableMenuItem(Target, static_cast<UINT>(SC_CLOSE), MF_BYCOMMAND | MF_ENABLED);
}

int PopupMenuHeight(TPopupMenu* Menu) {
  if (!Menu || !Screen) return 4;
  HDC dc = GetDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.Font()->Assign(Screen->MenuFont());
  // The height of an ordinary item: one text line in the menu font plus 4.
  const int defaultHeight = canvas.TextHeight("Qg") + 4;
  int tallest = 0, column = 0;
  TMenuItem* items = Menu->Items();
  for (int i = 0; i < items->Count(); ++i) {
    TMenuItem* item = items->Items(i);
    if (!item->Visible()) continue;
    int height = defaultHeight;
    // Items that are owner-drawn or show a picture measure themselves; height goes in holding the
    // default.
    if (Menu->OwnerDraw() || (Menu->Images() && item->ImageIndex() >= 0)) {
      int width = 0;
      item->MeasureItem(&canvas, width, height);
    }
    // A break ends the current column and starts a new one with this item. Three items of 20 with
    // a break on the third give columns of 40 and 20, so the result is 40 + 4 = 44.
    if (item->Break() != mbNone) {
      tallest = std::max(tallest, column);
      column = 0;
    }
    column += height;
  }
  // The canvas has to let go of the device context before it is returned to the system.
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  return std::max(tallest, column) + 4;
}

bool IsPopupMenuShortCut(TComponent* Menu, TMessage& Message) {
  if (!Menu) return false;
  // The library's own menus are recognised by their interface and asked first; a platform menu is
  // asked just when it already has a window handle.
  if (auto* support = dynamic_cast<IcxPopupMenuSupport*>(Menu)) return support->IsShortCut(Message);
  if (auto* popup = dynamic_cast<TPopupMenu*>(Menu); popup && popup->WindowHandle()) return popup->IsShortCut(Message);
  return false;
}

bool ShowPopupMenuFor(TControl* Control, TComponent* Menu, int X, int Y) {
  if (!Menu) return false;
  if (auto* support = dynamic_cast<IcxPopupMenuSupport*>(Menu)) {
    support->Popup(X, Y);
    return true;
  }
  // With AutoPopup off nothing is shown, and false tells the caller that the request is still
  // open.
  if (auto* popup = dynamic_cast<TPopupMenu*>(Menu); popup && popup->AutoPopup()) {
    // Set before the menu opens, so that handlers running during Popup can ask which control it
    // belongs to.
    popup->SetPopupComponent(Control);
    popup->Popup(X, Y);
    return true;
  }
  return false;
}

void QualifiedComponentName(TComponent* Component, String& Name) {
  Name.clear();
  if (!Component) return;
  if (!Component->Owner()) {
    Name = Component->Name();
    return;
  }
  // The owner's path is written first and this name appended: an Edit1 owned by Panel1, itself
  // owned by Form1, gives "Form1.Panel1.Edit1".
  QualifiedComponentName(Component->Owner(), Name);
  Name += "." + Component->Name();
}

// ---- design time ----------------------------------------------------------------------------------

bool IsComponentReady(TComponent* Component) {
  return !Component->HasState(csLoading) && !Component->HasState(csWriting) && !Component->HasState(csDestroying);
}

bool IsControlChainReady(TControl* Control) {
  // One ancestor that is loading, writing or being destroyed is enough to disqualify the control.
  // A null Control has an empty chain and counts as ready.
  for (TControl* c = Control; c; c = c->Parent())
    if (!IsComponentReady(c)) return false;
  return true;
}

void SetDesignerModified(TPersistent* Persistent) {
  auto* component = dynamic_cast<TComponent*>(Persistent);
  if (!component || !component->HasState(csDesigning) || !IsComponentReady(component)) return;
  if (auto* control = dynamic_cast<TControl*>(component); control && !IsControlChainReady(control)) return;
  // No root designer exists to be told.
}

namespace {
TDragObject* g_CurrentDragObject = nullptr;
}

TDragObject* CurrentDragObject() { return g_CurrentDragObject; }
void SetCurrentDragObject(TDragObject* Value) { g_CurrentDragObject = Value; }
