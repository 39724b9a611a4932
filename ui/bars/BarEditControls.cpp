// The controls that edit an item's text in a real child window: the window is created hidden with
// the control, shown over the content part while the control is focused, and its text decides the
// item's on Enter, Tab or (with the manager's say) the loss of focus. The combos add a drop-down
// button part and the item's drop-down window; the list combo browses its entries with the arrow
// keys and the wheel.
#include <algorithm>
#include <string>

#include "platform/classes/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Rects.h"
#include "platform/win/Window.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarCustomizationForm.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarHooks.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/Bars.h"
#include "ui/controls/ContainerViewInfo.h"
#include "ui/controls/ControlServices.h"
#include "ui/controls/WindowProcController.h"
#include "ui/foundation/graphics/Canvas.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/themes/ThemeManager.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

namespace {

// Counted in code points, not bytes: 255 two-byte characters fill 510 bytes. WindowText cuts to
// this length.
constexpr int MaxWindowTextChars = 255;

// The key data of a release: previous state down, transition up.
constexpr win::LPARAM kKeyUpData = static_cast<win::LPARAM>(0xC0000000u);
// The strip at either end of an edit that sizes it while customizing.
constexpr int SizingStripWidth = 7;
// The inverted sizing frame's band thickness.
constexpr int SizingFrameBand = 2;

// The control's item as the kind asked for; nil for another kind or without a link.
template <class T>
T* ItemOf(const TdxBarItemControl* AControl) {
  // AControl must not be null; a missing link or item is answered with null.
  TdxBarItemLink* link = AControl->ItemLink();
  return link ? dynamic_cast<T*>(link->Item()) : nullptr;
}

TCustomForm* FormOf(TdxBarManager* AManager) {
  return AManager ? dynamic_cast<TCustomForm*>(AManager->Owner()) : nullptr;
}

// The first AMax code points of UTF-8 text; a text cut by bytes could end inside a character.
String FirstCodePoints(const String& AText, int AMax) {
  // Each pass steps over one lead byte and then over the continuation bytes (10xxxxxx) after it.
  // For the bytes C3 A9 31 and a limit of 1, i goes from 0 to 1 to 2, and the two bytes of the
  // first character are kept.
  std::size_t i = 0;
  for (int n = 0; i < AText.size() && n < AMax; ++n) {
    ++i;
    while (i < AText.size() && (static_cast<unsigned char>(AText[i]) & 0xC0) == 0x80) ++i;
  }
  return AText.substr(0, i);
}

// The high bit tells that the key is down. GetKeyState answers as of the message being handled,
// not for the keyboard at this instant.
bool IsKeyDown(int AKey) { return (GetKeyState(AKey) & 0x8000) != 0; }

// These messages go through RouteMouseMessage. WM_RBUTTONDOWN is absent because InnerWndProc has a
// case of its own for it, and mouse moves reach the window unfiltered.
bool IsRoutedMouseMessage(UINT Msg) {
  switch (Msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: case WM_MOUSEWHEEL: return true;
    default: return false;
  }
}

// The draw params an edit-like control paints from.
TdxBarEditLikeControlDrawParams& EditParams(const TdxBarItemControl* AControl) {
  // An unchecked cast: it may be used only for controls whose draw params are of the edit-like
  // kind.
  return static_cast<TdxBarEditLikeControlDrawParams&>(*AControl->DrawParams());
}

}  // namespace

// ---- TdxBarWinControl -----------------------------------------------------------------------------

TdxBarWinControl::~TdxBarWinControl() { InvalidateObjectLinks(this); }

void TdxBarWinControl::EnabledChanged() {
  // Editing ends before the base class reacts, while the window and its text are still there to be
  // read.
  SetFocused(false);
  TdxBarItemControl::EnabledChanged();
}

bool TdxBarWinControl::DoesClick() const { return Parent() && Parent()->RotatesText(); }

bool TdxBarWinControl::LetsBarsCloseFor(TdxBarManager* AManager) const {
  if (!TdxBarItemControl::LetsBarsCloseFor(AManager)) return false;
  TdxBarManager* own = Manager();
  // An MDI child's bars close for the main form's manager too, unless they are loading text.
  return AManager == own || (IsMDIParentForm(FormOf(AManager)) && IsMDIChildForm(FormOf(own)) && !FFocusing);
}

bool TdxBarWinControl::IsSelectable() const {
  TdxBarItem* item = Item();
  return TdxBarItemControl::IsSelectable() && (!item || item->Selectable());
}

void TdxBarWinControl::Deactivate(bool AFlag) {
  TdxBarItemControl::Deactivate(AFlag);
  SetFocused(false);
}

void TdxBarWinControl::Press(bool AByMouse, bool AFlag) {
  // The focus comes first because it shows the inner window, which ForwardPress then sends the
  // press to.
  SetFocused(true);
  TdxBarItemControl::Press(AByMouse, AFlag);
  ForwardPress(AByMouse);
}

// A repeated press on the control that already has the focus goes on to the inner window instead
// of being treated as a new press. The bar's current message is resent with its point converted:
// (120, 8) on the bar becomes (20, 3) in a window placed at (100, 5).
void TdxBarWinControl::PressAgain(bool ASameControl, bool& AHandled) {
  if (!(ASameControl && Focused())) {
    TdxBarItemControl::PressAgain(ASameControl, AHandled);
    return;
  }
  AHandled = true;
  HWND window = InnerWindowHandle();
  if (!window || !Parent() || !Parent()->HandleAllocated()) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  ScreenToClient(Parent()->Handle(), &cursor);
  // Over the visible window rectangle nothing is forwarded, since the inner window lies there and
  // gets the mouse itself.
  if (RectContainsPoint(VisibleWindowRect(), {cursor.x, cursor.y})) return;
  const TMessage& m = Parent()->CurrentMessage();
  POINT p{m.XPos(), m.YPos()};
  MapWindowPoints(Parent()->Handle(), window, &p, 1);
  SendMessage(window, m.Msg, m.WParam, MAKELPARAM(p.x, p.y));
}

// Gives the inner window the press that focused the control. There is no message to pass on here,
// so the point is taken from the cursor and the key flags from the keyboard; presses by keyboard
// are not forwarded.
void TdxBarWinControl::ForwardPress(bool AByMouse) {
  HWND window = InnerWindowHandle();
  if (!AByMouse || !window || !Parent() || !Parent()->HandleAllocated()) return;
  POINT p{};
  GetCursorPos(&p);
  POINT client = p;
  ScreenToClient(Parent()->Handle(), &client);
  if (RectContainsPoint(VisibleWindowRect(), {client.x, client.y})) return;
  ScreenToClient(window, &p);
  WPARAM keys = MK_LBUTTON;
  if (IsKeyDown(VK_SHIFT)) keys |= MK_SHIFT;
  if (IsKeyDown(VK_CONTROL)) keys |= MK_CONTROL;
  SendMessage(window, WM_LBUTTONDOWN, keys, MAKELPARAM(p.x, p.y));
}

bool TdxBarWinControl::OwnsWindow(HWND AWindow) const {
  if (TdxBarItemControl::OwnsWindow(AWindow)) return true;
  HWND window = InnerWindowHandle();
  // IsChild covers descendants at any depth, so a window nested inside the inner one counts too.
  return window && AWindow && (AWindow == window || IsChild(window, AWindow));
}

String TdxBarWinControl::WindowText() const {
  HWND window = InnerWindowHandle();
  if (!window) return {};
  // The length counts bytes: read it all, then keep whole characters.
  const auto length = static_cast<std::size_t>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
  // One byte more than the text, for the terminating zero that WM_GETTEXT writes.
  std::string buffer(length + 1, '\0');
  const auto copied = static_cast<std::size_t>(
      SendMessage(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data())));
  // The answer leaves out the zero: a text of 5 bytes gives a buffer of 6 and 5 copied. An answer
  // that does not fit the buffer is replaced by the length asked for before.
  buffer.resize(copied < buffer.size() ? copied : length);
  return FirstCodePoints(buffer, MaxWindowTextChars);
}

void TdxBarWinControl::SetWindowRect(const TRect& R) {
  // The rectangle is kept even when no window is visible, as VisibleWindowRect answers from it
  // later.
  FWindowRect = R;
  HWND window = InnerWindowHandle();
  if (!window || !IsWindowVisible(window)) return;
  RECT present{};
  GetWindowRect(window, &present);
  // Two points make a rectangle: the window's screen position is turned into its parent's
  // coordinates, the ones R is given in.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&present), 2);
  if (TRect(present) == R) return;
  // Not R itself: for a disabled control or an item without an editor this is empty, and the
  // window shrinks to nothing.
  const TRect visible = VisibleWindowRect();
  SetWindowPos(window, nullptr, visible.Left, visible.Top, visible.Right - visible.Left, visible.Bottom - visible.Top,
               SWP_NOACTIVATE | SWP_NOZORDER);
  WindowPlaced();
}

TRect TdxBarWinControl::VisibleWindowRect() const {
  TdxBarWindowItem* item = ItemOf<TdxBarWindowItem>(this);
  if (!IsEnabled() || (item && item->NoEditor())) return {};
  return FWindowRect;
}

bool TdxBarWinControl::ParentBeingDragged() const {
  auto* toolbar = dynamic_cast<TdxBarControl*>(Parent());
  return toolbar && toolbar->BeingDragged();
}

void TdxBarWinControl::HookInnerWindow() {
  HWND window = InnerWindowHandle();
  TcxWindowProcController* controller = WindowProcControllerInstance();
  // An existing hook is kept, so a second call does not stack another one.
  if (!window || !controller || FWindowHook) return;
  // The callback holds a bare pointer to this control, so the hook must be removed before the
  // control is gone.
  FWindowHook = controller->HookWindow(window, [this](TMessage& Message) {
    try {
      InnerWndProc(Message);
    } catch (...) {
      // An exception must not travel through the system's window procedure call, so it is reported
      // here.
      if (Application) Application->HandleException(this);
    }
  });
}

void TdxBarWinControl::UnhookInnerWindow(bool /*ADestroyWindow*/) {
  // The focus is given up while the hook is still in place and the window can still be read, so
  // ending the edit can store its text.
  if (InnerWindowHandle()) SetFocused(false);
  if (TcxWindowProcController* controller = WindowProcControllerInstance()) controller->Unhook(FWindowHook);
  FWindowHook = nullptr;
}

void TdxBarWinControl::DefaultInnerWndProc(TMessage& Message) {
  // Without a hook there is no earlier procedure to call, and the message is dropped.
  if (FWindowHook) CallPreviousWindowProc(FWindowHook, Message);
}

// F10 acts on its press and needs nothing on its release. Alt is swallowed when pressed and acts
// on its release, so it is the one key that is special in both directions.
bool TdxBarWinControl::IsSpecialKeyDown(WORD AKey, TShiftState) const { return AKey == VK_F10 || AKey == VK_MENU; }

bool TdxBarWinControl::IsSpecialKeyUp(WORD AKey, TShiftState) const { return AKey == VK_MENU; }

void TdxBarWinControl::LoadText() {
  if (TdxBarWindowItem* item = ItemOf<TdxBarWindowItem>(this)) SetWindowText(item->Text());
}

void TdxBarWinControl::SetWindowText(const String& AText) {
  if (HWND window = InnerWindowHandle()) win::SetWindowText(window, AText.c_str());
  TdxBarWindowItem* item = ItemOf<TdxBarWindowItem>(this);
  // Without an editor the bar paints the text itself, so a new text needs a repaint.
  if (item && item->NoEditor()) Invalidate();
}

// Recorded each time the window is shown; the painting of the inner window goes by this value, not
// by the bar's present state.
void TdxBarWinControl::ShowInnerWindow() { FOnGlass = Parent() && Parent()->IsOnGlass(); }

void TdxBarWinControl::StoreText() {
  // Setting the item's text can lead to code that frees this control, so callers that go on
  // afterwards check an object link scope first.
  if (TdxBarWindowItem* item = ItemOf<TdxBarWindowItem>(this)) item->SetText(WindowText());
}

// Starts or ends editing. Gaining the focus remembers the window that had it, activates the
// control, tells the bar and shows the inner window. Losing it ends the edit, stores the text if
// the manager wants that, and gives the focus back to the remembered window or else to the
// manager's owner.
void TdxBarWinControl::SetFocused(bool Value) {
  if (FFocused == Value) return;
  // Set before anything else happens: hiding windows and moving the focus can call back into here,
  // and such a call then returns at the check above.
  FFocused = Value;
  TdxBarManager* manager = Manager();
  if (Value) {
    // While the manager moves the focus from one item to another, the window holding it belongs to
    // that move and is not recorded.
    if (!manager || !manager->ChangingFocusedItem()) FRememberedFocus = GetFocus();
    if (!IsActive()) Activate(true, true);
    if (Parent()) Parent()->ItemControlFocused(this);
    ShowInnerWindow();
    return;
  }
  // Plain Escape drops the text even when the manager saves on leaving; with Ctrl or Alt held it
  // does not count as a cancel.
  const bool escape = IsKeyDown(VK_ESCAPE) && !IsKeyDown(VK_CONTROL) && !IsKeyDown(VK_MENU);
  TcxObjectLinkScope self(this);
  EndEditing(manager && manager->AlwaysSaveText() && !escape);
  // EndEditing may store the text and so free this control; no member may be touched before this
  // check.
  if (!self.Alive()) return;
  // The focus is not moved when the manager is gone, locked, being destroyed or just passing the
  // focus to another item.
  if (!manager || manager->ChangingFocusedItem() || manager->IsLocked() || manager->IsDestroying()) {
    FRememberedFocus = nullptr;
    return;
  }
  HWND target = nullptr;
  if (FRememberedFocus && IsWindow(FRememberedFocus) && IsWindowVisible(FRememberedFocus)) {
    target = FRememberedFocus;
  } else if (auto* owner = dynamic_cast<TWinControl*>(manager->Owner()); owner && owner->HandleAllocated()) {
    // A hidden owner cannot take the focus, so the next window below it in the Z order is used.
    target = IsWindowVisible(owner->Handle()) ? owner->Handle() : GetWindow(owner->Handle(), GW_HWNDNEXT);
  }
  // Focus going back into the Customize dialog would bring the dialog over the customizing popup.
  TdxBarDesignController* design = nullptr;
  if (target && target == FRememberedFocus && CurrentCustomizationForm && CurrentCustomizationForm->HandleAllocated())
    if (const HWND dialog = CurrentCustomizationForm->Handle(); target == dialog || IsChild(dialog, target))
      design = BarDesignController();
  // Cleared before the focus moves, because SetFocus sends its messages at once and they can lead
  // back here.
  FRememberedFocus = nullptr;
  if (design) design->KeepPopupOnTop(true);
  if (target) win::SetFocus(target);
  if (design) design->KeepPopupOnTop(false);
}

void TdxBarWinControl::HandleSpecialKeyDown(WORD& AKey, TShiftState AShift) {
  // Counts special keys pressed while the edit has the keyboard, so that HandleSpecialKeyUp can
  // tell whether the stroke began here.
  ++FKeysPressedInside;
  if (AKey == VK_MENU) {
    AKey = 0;
  } else if (AKey == VK_F10) {
    // F10 is finished with its press, so nothing is left over for a release to act on.
    FKeysPressedInside = 0;
    if (Parent()) Parent()->CloseUp();
    // Shift+F10 is swallowed without asking the bars. Plain F10 is swallowed only when they take
    // it, and otherwise goes on to the edit.
    if (AShift.Contains(ssShift) || BarMenuKeyTaken(VK_F10, 0, false)) AKey = 0;
  }
}

void TdxBarWinControl::HandleSpecialKeyUp(WORD& AKey, TShiftState /*AShift*/) {
  // Zero means the press was made elsewhere or another key used up the stroke, so the release is
  // swallowed and opens no menu.
  if (FKeysPressedInside == 0) {
    AKey = 0;
    return;
  }
  FKeysPressedInside = 0;
  if (AKey != VK_MENU) return;
  if (Parent()) Parent()->CloseUp();
  // The hooks left the Alt press to the edit: its release stands for the whole Alt stroke.
  if (BarMenuKeyTaken(VK_MENU, kKeyUpData, true)) AKey = 0;
}

void TdxBarWinControl::KeyDown(WORD& AKey, TShiftState AShift) {
  // Special keys are dealt with first and do not reach the item's key event.
  if (IsSpecialKeyDown(AKey, AShift)) {
    HandleSpecialKeyDown(AKey, AShift);
    return;
  }
  TcxObjectLinkScope self(this);
  if (TdxBarWindowItem* item = ItemOf<TdxBarWindowItem>(this)) item->FireKeyDown(AKey, AShift);
  if (!self.Alive() || !InnerWindowHandle()) {
    // Zero tells InnerWndProc that the key is used up; with the control or its window gone nothing
    // may handle it further.
    AKey = 0;
    return;
  }
  switch (AKey) {
    case VK_TAB: LeaveByTab(AShift); break;
    case VK_RETURN: AcceptEdit(); break;
    case VK_ESCAPE: CancelEdit(); break;
    default: return;
  }
  // Tab, Enter and Escape are done with here and must not reach the edit window.
  AKey = 0;
}

void TdxBarWinControl::KeyUp(WORD& AKey, TShiftState AShift) {
  if (IsSpecialKeyUp(AKey, AShift)) {
    HandleSpecialKeyUp(AKey, AShift);
    return;
  }
  // For Alt+X the count is 1 after Alt goes down. Releasing X with Alt still held resets it to 0,
  // so the release of Alt is swallowed and the bar's menu stays shut.
  if (AShift.Contains(ssAlt)) FKeysPressedInside = 0;
  if (TdxBarWindowItem* item = ItemOf<TdxBarWindowItem>(this)) item->FireKeyUp(AKey, AShift);
}

void TdxBarWinControl::KeyPress(char32_t& AKey) {
  if (TdxBarWindowItem* item = ItemOf<TdxBarWindowItem>(this)) item->FireKeyPress(AKey);
}

// Takes the text into the item, then ends the keyboard selection and closes the bar's popups.
// Marking the link as used and storing the text can each free the control, hence a check after
// both.
void TdxBarWinControl::AcceptEdit() {
  TcxObjectLinkScope self(this);
  if (TdxBarItemLink* link = ItemLink()) link->MarkUsed(true);
  if (!self.Alive()) return;
  StoreText();
  if (!self.Alive()) return;
  HWND window = InnerWindowHandle();
  if (!window || !IsWindowVisible(window) || !Parent()) return;
  // The bar and the window are held in locals because ending the selection can free this control;
  // the bar itself is tested again before it is closed.
  TCustomdxBarControl* bar = Parent();
  bar->SelectControlByKeyboard(nullptr);
  // The Enter's own WM_CHAR is still queued: it must not reach whatever has the focus next.
  DiscardPendingMessages(window, WM_CHAR, WM_CHAR, true);
  if (IsBarControlAlive(bar)) bar->CloseUp();
}

// Ends editing without storing the text. If ending the selection takes the focus away, SetFocused
// still sees Escape held down, so a manager that saves on leaving does not save here either.
void TdxBarWinControl::CancelEdit() {
  if (!Parent()) return;
  TcxObjectLinkScope self(this);
  Parent()->SelectControlByKeyboard(nullptr);
  if (!self.Alive()) return;
  // The Escape's own WM_CHAR may still be queued and is thrown away, as for Enter.
  if (HWND window = InnerWindowHandle()) DiscardPendingMessages(window, WM_CHAR, WM_CHAR, true);
  if (Parent()) Parent()->HandleItemActivated(this);
}

void TdxBarWinControl::LeaveByTab(TShiftState /*AShift*/) {
  TcxObjectLinkScope self(this);
  StoreText();
  if (!self.Alive()) return;
  HWND window = InnerWindowHandle();
  // Storing the text can hide or destroy the window or take the bar away, and then there is
  // nothing to move on from.
  if (!window || !IsWindowVisible(window) || !Parent() || !Parent()->HandleAllocated()) return;
  DiscardPendingMessages(window, WM_CHAR, WM_CHAR, true);
  // The bar moves on as for a Tab typed on it; it reads the shift state as typed.
  SendMessage(Parent()->Handle(), WM_KEYDOWN, VK_TAB, 0);
}

// Decides whether the edit window is told of the lost focus and fires the item's exit event at the
// end, also when something throws. What happens depends on whether the control still counts as
// focused after InnerWindowLostFocus.
void TdxBarWinControl::HandleKillFocus(TMessage& Message) {
  TcxObjectLinkScope self(this);
  TdxBarWindowItem* item = ItemOf<TdxBarWindowItem>(this);
  auto exit = [&] {
    // The item is touched only while the control lives.
    if (self.Alive() && item) item->FireExit();
  };
  try {
    auto* focused = reinterpret_cast<HWND>(Message.WParam);
    InnerWindowLostFocus(focused);
    if (!self.Alive()) return;
    if (FFocused) {
      DefaultInnerWndProc(Message);
    } else if (Parent() && !Parent()->IsDestroying() && Parent()->HandleAllocated() &&
               Parent()->BarKind() == dxBarKindToolbar) {
      // The bar window that now holds the focus: the window itself, its parent, or one more level up.
      HWND owner = focused;
      if (owner && owner != Parent()->Handle()) {
        owner = GetParent(owner);
        if (owner && !dynamic_cast<TdxBarControl*>(FindControl(owner))) owner = GetParent(owner);
      }
      // Focus that stays within the same toolbar is not reported to the edit. If it went elsewhere
      // the edit handles the message, and characters still queued for it are discarded.
      if (owner != Parent()->Handle()) {
        // Kept in a local and tested again, because the default handling can destroy the window.
        HWND window = InnerWindowHandle();
        DefaultInnerWndProc(Message);
        if (window && IsWindow(window)) DiscardPendingMessages(window, WM_CHAR, WM_CHAR, true);
      }
    } else {
      DefaultInnerWndProc(Message);
    }
  } catch (...) {
    exit();
    throw;
  }
  exit();
}

// Keeps presses on the item's other parts from acting on the text. For an item from x 10 to 110
// with its window from 40 to 100, a click at 60 reaches the edit and one at 105 does not, unless
// the window holds the capture.
void TdxBarWinControl::RouteMouseMessage(TMessage& Message) {
  HWND window = InnerWindowHandle();
  if (!window || !Parent() || !Parent()->HandleAllocated()) {
    DefaultInnerWndProc(Message);
    return;
  }
  // The halves are read as signed: with the capture held, or on a screen left of the main one, the
  // coordinates can be negative.
  POINT p{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
  // The wheel's point is on the screen, the buttons' in the window.
  if (Message.Msg == WM_MOUSEWHEEL)
    ScreenToClient(Parent()->Handle(), &p);
  else
    MapWindowPoints(window, Parent()->Handle(), &p, 1);
  const TPoint point{p.x, p.y};
  if (GetCapture() == window || RectContainsPoint(VisibleWindowRect(), point) || !RectContainsPoint(ItemRect(), point))
    DefaultInnerWndProc(Message);
}

// The window procedure of the hooked inner window. Keys and characters pass through the control's
// methods first, and a zero coming back means they are used up. What is left goes to the window's
// earlier procedure, provided the control is still alive.
void TdxBarWinControl::InnerWndProc(TMessage& Message) {
  TcxObjectLinkScope self(this);
  TdxBarWindowItem* item = ItemOf<TdxBarWindowItem>(this);
  switch (Message.Msg) {
    case WM_SETFOCUS:
      DefaultInnerWndProc(Message);
      // The item's enter event fires after the edit has taken the focus, and only if the control
      // survived that.
      if (self.Alive() && item) item->FireEnter();
      return;
    case WM_KILLFOCUS:
      HandleKillFocus(Message);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      WORD key = static_cast<WORD>(Message.WParam);
      const TShiftState shift = KeyDataToShiftState(Message.LParam);
      if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN)
        KeyDown(key, shift);
      else
        KeyUp(key, shift);
      if (key == 0 || !self.Alive()) return;
      // A handler may have exchanged the key, so the edit gets the one that came back.
      Message.WParam = key;
      break;
    }
    case WM_CHAR: {
      char32_t c = static_cast<char32_t>(Message.WParam);
      KeyPress(c);
      if (c == 0 || !self.Alive()) return;
      Message.WParam = c;
      break;
    }
    case WM_COMMAND:
      // Changes made while the control loads its own text are not the user's and are not reported.
      if (HIWORD(Message.WParam) == EN_CHANGE && !FFocusing && item) item->FireCurChange();
      break;
    // The edit never sees this press: the control gets it as its own mouse down, then the bar gets
    // it as if it had been pressed there, both with the point in the bar's coordinates.
    case WM_RBUTTONDOWN: {
      HWND window = InnerWindowHandle();
      if (!window || !Parent() || !Parent()->HandleAllocated()) break;
      POINT p{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
      MapWindowPoints(window, Parent()->Handle(), &p, 1);
      MouseDown(mbRight, KeysToShiftState(Message.WParam), p.x, p.y);
      if (!self.Alive() || !Parent() || !Parent()->HandleAllocated()) return;
      SendMessage(Parent()->Handle(), WM_RBUTTONDOWN, Message.WParam, MAKELPARAM(p.x, p.y));
      return;
    }
    default:
      if (IsRoutedMouseMessage(Message.Msg)) {
        RouteMouseMessage(Message);
        return;
      }
      break;
  }
  if (self.Alive()) DefaultInnerWndProc(Message);
}

// ---- TdxBarCustomEditControl ----------------------------------------------------------------------

TdxBarCustomEditControl::~TdxBarCustomEditControl() {
  // The brush from EditBrushHandle belongs to this control.
  if (FBackgroundBrush) DeleteObject(FBackgroundBrush);
}

bool TdxBarCustomEditControl::IsSelected() const {
  return TdxBarWinControl::IsSelected() && !(Parent() && Parent()->InCustomizingMode());
}

TdxBarItemViewLevels TdxBarCustomEditControl::PossibleViewLevels() const {
  TdxBarItemViewLevels levels = TdxBarWinControl::PossibleViewLevels();
  levels.Include(ivlControlOnly);
  return levels;
}

unsigned TdxBarCustomEditControl::DefaultContentParts() const {
  unsigned parts = ShowsCaption() ? cpText : 0;
  TdxBarPainter* painter = ControlPainter();
  // The image takes part only if the painter leaves room for it before the edit.
  if (HasImageAt(ViewSizeNow()) && painter && painter->EditContentOffset(Parent()) != 0) parts |= cpIcon;
  return parts;
}

bool TdxBarCustomEditControl::ShowsCaption() const {
  // In a menu the caption is shown whatever the item says.
  if (PaintMode() == pmMenu) return true;
  TdxBarItemLink* link = ItemLink();
  return link && link->Item() && link->Item()->ShowCaption();
}

void TdxBarCustomEditControl::RefreshDrawParams(bool AFull) {
  TdxBarWinControl::RefreshDrawParams(AFull);
  // The focus state is refreshed only with a full update; a partial one keeps the old value.
  if (AFull) EditParams(this).Focused = Focused();
}

TcxStyle* TdxBarCustomEditControl::EditStyle() const {
  auto* edit = dynamic_cast<TdxCustomBarEdit*>(Item());
  return edit ? edit->StyleEdit() : nullptr;
}

TFont* TdxBarCustomEditControl::EditFont() const {
  TcxStyle* style = EditStyle();
  // A style counts only if its font was actually assigned; otherwise the edit uses the bar's font.
  if (style && style->AssignedValues().Contains(svFont)) return style->Font();
  return Parent() ? Parent()->ItemsFont() : nullptr;
}

void TdxBarCustomEditControl::ApplyStyle() {
  TdxBarWinControl::ApplyStyle();
  TdxBarSavedFont saved;
  SelectFont(nullptr, EditStyle(), saved);
  try {
    // Measured while the edit style's font is selected, and the previous font returns even when
    // measuring throws. RawHeight uses this size if the style assigns a font.
    FEditTextSize = Parent() ? Parent()->TextSize() : 0;
  } catch (...) {
    RestoreFont(saved);
    throw;
  }
  RestoreFont(saved);
}

TRect TdxBarCustomEditControl::TextMargins(int /*AKind*/) {
  TdxBarPainter* painter = ControlPainter();
  return painter ? painter->EditPartInsets(*DrawInfo()) : TRect{};
}

int TdxBarCustomEditControl::CaptionTextWidth() {
  if (!DrawInfo()->ShowsCaption()) return 0;
  const int text = TextWidth();
  const TRect insets = TextMargins(1);
  // An empty caption keeps just the left inset. With insets of 3 and 5, a text of 40 gives 48 and
  // an empty one gives 3.
  return text + (text != 0 ? insets.Right : 0) + insets.Left;
}

int TdxBarCustomEditControl::CaptionAreaWidth() {
  const int width = CaptionTextWidth();
  TdxBarPainter* painter = ControlPainter();
  if (!DrawInfo()->ShowsCaption() || !painter) return width;
  // The painter sets the caption off the edit box by its gaps.
  return width + painter->EditCaptionGap(*DrawInfo()) + painter->EditCaptionEndGap();
}

// The width of the edit box itself. A width the user dragged, stored at the link, wins over the
// item's, so one item can have different widths on different bars.
int TdxBarCustomEditControl::ExtraWidth() {
  TdxBarItemLink* link = ItemLink();
  if (link && link->HasUserWidth()) return link->UserWidth();
  return Item() ? Item()->Width() : 0;
}

int TdxBarCustomEditControl::GlyphAreaWidth() {
  if (!DrawInfo()->ShowsGlyph()) return 0;
  const TRect insets = TextMargins(0);
  return GlyphSizeFor(DrawInfo()->ViewSize).cx + insets.Left + insets.Right;
}

int TdxBarCustomEditControl::SmallWidth() {
  TdxBarPainter* painter = ControlPainter();
  const int menuInset = painter && PaintMode() == pmMenu ? painter->EditMenuInsets(*DrawInfo()).Left : 0;
  // The whole control, left to right: with no menu inset, a glyph area of 20, a caption area of 48
  // and a box of 100 it is 168 wide.
  return menuInset + GlyphAreaWidth() + CaptionAreaWidth() + ExtraWidth();
}

int TdxBarCustomEditControl::RawHeight() {
  TcxStyle* style = EditStyle();
  const int own = style && style->AssignedValues().Contains(svFont) ? FEditTextSize : (Parent() ? Parent()->EditTextSize() : 0);
  if (!ShowsCaption() || !Parent()) return own;
  // The edit's text and the caption can have different fonts, so the taller of the two decides.
  return std::max(own, Parent()->ItemHeight(this));
}

bool TdxBarCustomEditControl::AcceptsMouse() const {
  if (!TdxBarWinControl::AcceptsMouse()) return false;
  if (!Parent() || Parent()->BarKind() != dxBarKindToolbar || Parent()->InCustomizingMode()) return true;
  // Parts 1 and 2 are the caption and the glyph, in CalcLayout's order. On a toolbar they do not
  // take the mouse, except while customizing.
  return HotPartIndex() != 1 && HotPartIndex() != 2;
}

TRect TdxBarCustomEditControl::EditRect() {
  const TRect item = ItemRect();
  if (item.Right <= item.Left || item.Bottom <= item.Top) return {};
  if (EffectiveAlign() == iaClient && Parent() && !(Parent()->BehaviourFlags() & dxBarBehaviourStretchClientItems))
    return {std::max(item.Left, item.Right - ExtraWidth()), item.Top, item.Right, item.Bottom};
  // The box starts after everything SmallWidth counts before it and runs to the item's right edge.
  // For an item from 0 to 200 with widths 168 and 100 it starts at 68; the client-aligned case
  // above keeps the box's own width and starts it at 100.
  return {std::min(item.Right, item.Left + SmallWidth() - ExtraWidth()), item.Top, item.Right, item.Bottom};
}

void TdxBarCustomEditControl::CalcLayout(const TRect& R, std::vector<TRect>& AParts) {
  // The order is content, caption, glyph, and combos add their button as part 3. All entries exist
  // even when there is nothing to lay out, so callers may index them without a check.
  AParts.assign(3, TRect{});
  TdxBarPainter* painter = ControlPainter();
  if (!painter || R.Right <= R.Left) return;
  TdxBarEditLayout layout;
  painter->CalcEditLayout(*DrawInfo(), R, layout, CaptionTextWidth(), GlyphAreaWidth());
  AParts[0] = layout.ContentRect;
  AParts[1] = layout.CaptionRect;
  AParts[2] = layout.GlyphRect;
}

void TdxBarCustomEditControl::CalcPartRects() {
  TdxBarWinControl::CalcPartRects();
  std::vector<TRect> parts;
  CalcLayout(ItemRect(), parts);
  // Brought to the number of parts the control declares; added ones are empty rectangles.
  parts.resize(static_cast<std::size_t>(PartCount()));
  SetPartRects(std::move(parts));
}

void TdxBarCustomEditControl::DrawContent(const TRect& R, TdxBarPaintMode /*APaintMode*/) {
  TdxBarPainter* painter = ControlPainter();
  TcxCanvas* canvas = CurrentCanvas();
  if (!painter || !canvas) return;
  // Laid out afresh for the rectangle being painted and kept in FPaintParts, which DrawEditText
  // and AdjustFrameRect read during the same painting.
  CalcLayout(R, FPaintParts);
  TdxBarEditLikeControlDrawParams& p = EditParams(this);
  p.ContentRect = FPaintParts[0];
  p.CaptionRect = FPaintParts[1];
  p.GlyphRect = FPaintParts[2];
  // The frame encloses what AdjustFrameRect adds (a combo's button).
  TRect frame = p.ContentRect;
  AdjustFrameRect(frame);
  // The content is widened so that the border drawn around it also encloses a button: content
  // ending at 80, a frame ending at 100 and a border of 2 give 98.
  p.ContentRect.Right = std::max(p.ContentRect.Right, frame.Right - painter->EditBorderOffsets().Right);
  painter->DrawEdit(p, canvas->DeviceContext(), R);
}

void TdxBarCustomEditControl::DrawEditText(TCanvas* Canvas, const TRect& R) {
  TRect r = R;
  // The content given to the painter may reach over a combo's button, so the text is cut back to
  // the content part proper.
  if (!FPaintParts.empty()) r.Right = std::min(r.Right, FPaintParts[0].Right);
  DrawEditContent(Canvas, r);
}

// Draws the edit's frame at once and then takes the ring it covers out of the DC's clip, so that
// later painting leaves it untouched.
void TdxBarCustomEditControl::ExcludeEditFrame() {
  TdxBarPainter* painter = ControlPainter();
  TcxCanvas* canvas = CurrentCanvas();
  if (!painter || !canvas) return;
  TRect frame = EditRect();
  AdjustFrameRect(frame);
  if (frame.Right <= frame.Left || frame.Bottom <= frame.Top) return;
  TRect inner = frame;
  HDC dc = canvas->DeviceContext();
  painter->DrawEditFrame(EditParams(this), dc, inner, IsSelected());
  HRGN ring = CreateRectRgn(frame.Left, frame.Top, frame.Right, frame.Bottom);
  HRGN inside = CreateRectRgn(inner.Left, inner.Top, inner.Right, inner.Bottom);
  CombineRgn(ring, ring, inside, RGN_DIFF);
  // The clip works with a copy of the region, so both regions can and must be deleted here.
  ExtSelectClipRgn(dc, ring, RGN_DIFF);
  DeleteObject(inside);
  DeleteObject(ring);
}

// The brush stays the control's: callers must not delete it, nor keep it, since a changed colour
// replaces it.
HBRUSH TdxBarCustomEditControl::EditBrushHandle() const {
  TdxBarPainter* painter = ControlPainter();
  const TColor color = painter && DrawInfo() ? painter->EditColor(*DrawInfo()) : clWindow;
  // Made on first use, and again only when the painter's colour changed (a style, or disabled).
  if (!FBackgroundBrush || color != FBackgroundColor) {
    if (FBackgroundBrush) DeleteObject(FBackgroundBrush);
    FBackgroundBrush = CreateSolidBrush(ColorToRGB(color));
    FBackgroundColor = color;
  }
  return FBackgroundBrush;
}

// Both brushes belong to the bar, unlike the one from EditBrushHandle.
HBRUSH TdxBarCustomEditControl::MenuEditBrush() const {
  if (!Parent()) return nullptr;
  if (IsSelected() && PaintMode() == pmMenu) return Parent()->HotBrush();
  return Parent()->BackgroundBrush();
}

void TdxBarCustomEditControl::ShowInnerWindow() {
  TdxBarWinControl::ShowInnerWindow();
  RefreshForEditing();
}

// ---- user sizing of the edit width -----------------------------------------------------------------

bool TdxBarCustomEditControl::IsUserSizingPoint(const TPoint& P) const {
  TdxBarManager* manager = Manager();
  if (!manager || !manager->InCustomizing()) return false;
  const TRect item = ItemRect();
  if (P.Y < item.Top || P.Y >= item.Bottom) return false;
  // Half-open strips: for an item from 0 to 150 they cover 0 to 6 and 143 to 149.
  return (P.X >= item.Left && P.X < item.Left + SizingStripWidth) || (P.X >= item.Right - SizingStripWidth && P.X < item.Right);
}

// Starts dragging one border of the control. The chosen border and the current width are kept, and
// each later step works from FSizingWidth, the width of the frame now on the screen.
void TdxBarCustomEditControl::BeginUserSizing(const TPoint& P) {
  const TRect item = ItemRect();
  FRightBorderSizing = P.X >= item.Right - SizingStripWidth;
  FSizingWidth = item.Right - item.Left;
  FUserSizing = true;
  Invalidate();
  // Pending painting must be finished before the inverted frame appears; painting over the frame
  // later would make the next inversion leave marks.
  if (Parent() && Parent()->HandleAllocated()) UpdateWindow(Parent()->Handle());
  DrawSizingFrame(FSizingWidth);
}

void TdxBarCustomEditControl::UserSizingMove(const TPoint& P) {
  if (!FUserSizing) return;
  const TRect item = ItemRect();
  // Measured from the edge that stays put: for an item from 100 to 250 whose left border is
  // dragged to 80 the width is 170.
  int width = FRightBorderSizing ? P.X - item.Left : item.Right - P.X;
  // The edit box keeps its least width beside the caption and the glyph.
  width = std::max({width, MinWidth(), EditLeftOffset() + MinEditWidth()});
  if (width == FSizingWidth) return;
  // Inverting a second time wipes the old frame, so it must be drawn with the old width before the
  // new one is stored.
  DrawSizingFrame(FSizingWidth);
  FSizingWidth = width;
  DrawSizingFrame(FSizingWidth);
}

void TdxBarCustomEditControl::EndUserSizing(bool ACommit) {
  if (!FUserSizing) return;
  // Removes the frame while FSizingWidth and the chosen border still describe it.
  DrawSizingFrame(FSizingWidth);
  FUserSizing = false;
  // The link stores the box's width alone: a frame of 170 with 68 before the box gives 102.
  const int width = FSizingWidth - EditLeftOffset();
  TdxBarItemLink* link = ItemLink();
  if (ACommit && link && ExtraWidth() != width)
    link->SetUserWidth(width);
  else
    Invalidate();
}

void TdxBarCustomEditControl::DrawSizingFrame(int AWidth) const {
  if (!Parent() || !Parent()->HandleAllocated()) return;
  TRect r = ItemRect();
  if (FRightBorderSizing)
    r.Right = r.Left + AWidth;
  else
    r.Left = r.Right - AWidth;
  POINT origin{0, 0};
  ClientToScreen(Parent()->Handle(), &origin);
  r = {r.Left + origin.x, r.Top + origin.y, r.Right + origin.x, r.Bottom + origin.y};
  const int w = r.Right - r.Left, h = r.Bottom - r.Top, b = SizingFrameBand;
  HDC dc = GetDC(nullptr);
  // Drawn by inversion straight on the screen. The side bands leave out the top and bottom ones,
  // since corners inverted twice would vanish: a frame 20 high has side bands of 16.
  PatBlt(dc, r.Left, r.Top, w, b, DSTINVERT);
  PatBlt(dc, r.Left, r.Bottom - b, w, b, DSTINVERT);
  PatBlt(dc, r.Left, r.Top + b, b, h - 2 * b, DSTINVERT);
  PatBlt(dc, r.Right - b, r.Top + b, b, h - 2 * b, DSTINVERT);
  ReleaseDC(nullptr, dc);
}

// ---- TdxBarEditControl ----------------------------------------------------------------------------

TdxBarEditControl::TdxBarEditControl(TdxBarItemLink* ALink) : TdxBarCustomEditControl(ALink) {
  // While its bar is being dragged the control gets no window. Called from the constructor, this
  // reaches the methods of this class and not a combo's overrides, so the first text loaded is the
  // item's own.
  if (!ParentBeingDragged()) HookInnerWindow();
}

TdxBarEditControl::~TdxBarEditControl() {
  if (!ParentBeingDragged()) UnhookInnerWindow(true);
}

void TdxBarEditControl::HookInnerWindow() {
  // The window must exist before it can be hooked.
  CreateInnerWindow();
  TdxBarCustomEditControl::HookInnerWindow();
}

void TdxBarEditControl::UnhookInnerWindow(bool ADestroyWindow) {
  // Unhooked first, so the messages of the destruction no longer arrive at InnerWndProc.
  TdxBarCustomEditControl::UnhookInnerWindow(ADestroyWindow);
  DestroyInnerWindow(ADestroyWindow);
}

void TdxBarEditControl::CreateInnerWindow() {
  if (FWindow || !Parent() || !Parent()->HandleAllocated()) return;
  // The size is provisional; ShowInnerWindow gives the window its real place before it is shown.
  FWindow = CreateWindowEx(0, "EDIT", "", InnerWindowStyle(), 0, 0, 100, 100, Parent()->Handle(), nullptr, nullptr,
                           nullptr);
  if (!FWindow) return;
  LoadText();
  // The limit applies to what the user types, not to text set by the program.
  if (TdxBarEdit* edit = ItemOf<TdxBarEdit>(this)) SendMessage(FWindow, EM_LIMITTEXT, edit->MaxLength(), 0);
}

void TdxBarEditControl::DestroyInnerWindow(bool ADestroy) {
  // With ADestroy false the window is already on its way out and just the handle is forgotten.
  if (ADestroy && FWindow && IsWindow(FWindow)) DestroyWindow(FWindow);
  FWindow = nullptr;
}

// The bar paints the text whenever the edit window is not there to show it.
bool TdxBarEditControl::PaintsText() const { return !(Focused() && IsEnabled()); }

TRect TdxBarEditControl::InnerWindowRect() const {
  if (PaintsText() || PartRectCount() == 0) return {};
  return PartRects(0);
}

String TdxBarEditControl::DisplayText() const {
  if (Focused()) return WindowText();
  TdxBarWindowItem* item = ItemOf<TdxBarWindowItem>(this);
  return item ? item->Text() : String();
}

void TdxBarEditControl::Press(bool AByMouse, bool AFlag) {
  TcxObjectLinkScope self(this);
  TdxBarCustomEditControl::Press(AByMouse, AFlag);
  // Selects the whole text after the base class forwarded the press, whose click would otherwise
  // leave a bare caret. The press may also have freed the control or lost the focus.
  if (self.Alive() && Focused() && FWindow) SendMessage(FWindow, EM_SETSEL, 0, static_cast<LPARAM>(-1));
}

// Passes the item's read-only state to the edit window before the base class shows it, then
// repaints, because gaining or losing the focus changes who draws the text.
void TdxBarEditControl::SetFocused(bool Value) {
  // Also asked while the bar window is going: nothing to repaint then.
  if (Value == TdxBarWinControl::Focused()) return;
  if (Value && FWindow) {
    TdxBarEdit* edit = ItemOf<TdxBarEdit>(this);
    const bool readOnly = edit && (edit->ReadOnly() || edit->NoEditor());
    SendMessage(FWindow, EM_SETREADONLY, readOnly ? 1 : 0, 0);
  }
  TcxObjectLinkScope self(this);
  TdxBarCustomEditControl::SetFocused(Value);
  // A bar being freed is asked too: it takes no repaint.
  if (self.Alive() && Parent() && !Parent()->IsDestroying()) Invalidate();
}

void TdxBarEditControl::EndEditing(bool AAccept) {
  if (FWindow) ShowWindow(FWindow, SW_HIDE);
  // A hidden window still gives its text, so hiding first loses nothing. Storing comes last
  // because it may free the control.
  if (AAccept) StoreText();
}

void TdxBarEditControl::WindowPlaced() {
  TdxBarPainter* painter = ControlPainter();
  if (!FWindow || !painter) return;
  const TRect visible = VisibleWindowRect();
  // The formatting rectangle is in the window's own coordinates, so it starts from a zero origin
  // and not from the place on the bar.
  const RECT r = painter->EditContentBounds({0, 0, visible.Right - visible.Left, visible.Bottom - visible.Top});
  SendMessage(FWindow, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TdxBarEditControl::SetWindowText(const String& AText) {
  // Compared before the base class sets the text; afterwards the two would no longer differ.
  const bool changed = FWindow && WindowText() != AText;
  TdxBarCustomEditControl::SetWindowText(AText);
  if (TdxBarPainter* painter = ControlPainter()) painter->SelectEditText(FWindow, changed);
}

// Brings up the edit window for editing: font, place, formatting rectangle, text, and the focus
// last, so the item's enter event finds the window complete.
void TdxBarEditControl::ShowInnerWindow() {
  TdxBarCustomEditControl::ShowInnerWindow();
  if (!FWindow) return;
  if (TFont* font = EditFont()) SendMessage(FWindow, WM_SETFONT, reinterpret_cast<WPARAM>(font->Handle()), 0);
  const TRect r = VisibleWindowRect();
  SetWindowPos(FWindow, nullptr, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, SWP_NOZORDER | SWP_SHOWWINDOW);
  WindowPlaced();
  // Marks the change of text as the control's own, which keeps InnerWndProc from reporting it as
  // an edit. The mark is taken off even if loading fails.
  SetFocusing(true);
  try {
    LoadText();
  } catch (...) {
    SetFocusing(false);
    throw;
  }
  SetFocusing(false);
  win::SetFocus(FWindow);
}

void TdxBarEditControl::DrawEditContent(TCanvas* Canvas, const TRect& R) {
  // Painting also moves a visible edit window along when the layout has changed.
  if (IsEnabled() && PartRectCount() > 0) SetWindowRect(PartRects(0));
  TdxBarEdit* edit = ItemOf<TdxBarEdit>(this);
  if (!PaintsText() || !edit || !Canvas) return;
  // The text in the edit's own font, in the colour the painter chose for it.
  TFont saved;
  saved.Assign(Canvas->Font());
  if (TFont* font = EditFont()) {
    // Assigning the edit's font would also replace the colour, so it is saved here and put back.
    // The canvas gets its whole former font again at the end, also after an exception.
    const TColor color = Canvas->Font()->Color();
    Canvas->Font()->Assign(font);
    Canvas->Font()->SetColor(color);
  }
  try {
    edit->DrawInterior(this, Canvas, ItemLink(), R);
  } catch (...) {
    Canvas->Font()->Assign(&saved);
    throw;
  }
  Canvas->Font()->Assign(&saved);
}

void TdxBarEditControl::PaintOnGlass(TMessage& Message, bool ARepaint) {
  RECT client{};
  GetClientRect(FWindow, &client);
  PAINTSTRUCT ps{};
  // BeginPaint belongs to WM_PAINT and marks the area as painted. A repaint asked for by the
  // posted message has no such area and takes an ordinary DC.
  HDC target = ARepaint ? GetDC(FWindow) : BeginPaint(FWindow, &ps);
  BP_PAINTPARAMS params{};
  HDC buffer = nullptr;
  HPAINTBUFFER paint = UxBeginBufferedPaint(target, TRect(client), BPBF_TOPDOWNDIB, &params, buffer);
  if (paint) {
    SendMessage(FWindow, WM_ERASEBKGND, reinterpret_cast<WPARAM>(buffer), 0);
    SendMessage(FWindow, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(buffer), PRF_CLIENT);
    // GDI text drawing leaves the alpha at 0, which would look transparent on glass, so the whole
    // buffer is made opaque.
    UxBufferedPaintSetAlpha(paint, nullptr, 255);
    // The caret is hidden while the buffer is copied, or its inverted block would be left behind.
    HideCaret(FWindow);
    UxEndBufferedPaint(paint, true);
    ShowCaret(FWindow);
  }
  if (ARepaint)
    ReleaseDC(FWindow, target);
  else
    EndPaint(FWindow, &ps);
  Message.Result = 1;
}

void TdxBarEditControl::InnerWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_DESTROY: {
      TcxObjectLinkScope self(this);
      SetFocused(false);
      if (!self.Alive()) return;
      // The default handling needs the hook, so it comes before the unhooking. False is passed
      // because the window is already being destroyed.
      DefaultInnerWndProc(Message);
      UnhookInnerWindow(false);
      return;
    }
    case WM_PAINT:
      if (OnGlass()) {
        PaintOnGlass(Message, false);
        return;
      }
      break;
    case dxBarRepaintOnGlassMessage:
      if (OnGlass() && GlassRepaintPosted()) {
        PaintOnGlass(Message, true);
        // Cleared after the painting, so that another repaint can be posted.
        SetGlassRepaintPosted(false);
        return;
      }
      break;
    default:
      break;
  }
  TdxBarCustomEditControl::InnerWndProc(Message);
}

// ---- TCustomdxBarComboControl ---------------------------------------------------------------------

TCustomdxBarComboControl::~TCustomdxBarComboControl() { SetDroppedDown(false); }

void TCustomdxBarComboControl::EnabledChanged() {
  SetDroppedDown(false);
  TdxBarEditControl::EnabledChanged();
}

void TCustomdxBarComboControl::Deactivate(bool AFlag) {
  TcxObjectLinkScope self(this);
  // The drop-down closes before the base class ends the editing, and closing can free this
  // control.
  SetDroppedDown(false);
  if (self.Alive()) TdxBarEditControl::Deactivate(AFlag);
}

void TCustomdxBarComboControl::RefreshDrawParams(bool AFull) {
  TdxBarEditControl::RefreshDrawParams(AFull);
  if (AFull) DrawInfo()->IsDropDown = FDroppedDown;
}

void TCustomdxBarComboControl::CalcLayout(const TRect& R, std::vector<TRect>& AParts) {
  TdxBarEditControl::CalcLayout(R, AParts);
  AParts.resize(4);
  TdxBarPainter* painter = ControlPainter();
  if (!painter || AParts[0].Right <= AParts[0].Left) return;
  // The combo lays the button into the edit box, inside the same border.
  const TRect o = painter->EditBorderOffsets();
  // Adds the border back to the content to get the full edit box: content from 70 to 198 with
  // borders of 2 gives 68 to 200. The painter then divides that box between text and button.
  const TRect box{AParts[0].Left - o.Left, AParts[0].Top - o.Top, AParts[0].Right + o.Right, AParts[0].Bottom + o.Bottom};
  TdxBarEditLayout layout;
  painter->CalcComboLayout(*DrawInfo(), box, layout);
  AParts[0] = layout.ContentRect;
  AParts[3] = layout.ButtonRect;
}

bool TCustomdxBarComboControl::OwnsWindow(HWND AWindow) const {
  if (TdxBarEditControl::OwnsWindow(AWindow)) return true;
  TCustomdxBarCombo* combo = ItemOf<TCustomdxBarCombo>(this);
  if (!FDroppedDown || !combo || !AWindow) return false;
  HWND dropDown = combo->DropDownWindow();
  // The open drop-down window counts as part of the control, although it is not a child of the
  // inner window.
  return dropDown && IsWindowVisible(dropDown) && (AWindow == dropDown || IsChild(dropDown, AWindow));
}

bool TCustomdxBarComboControl::IsSpecialKeyDown(WORD AKey, TShiftState AShift) const {
  return TdxBarEditControl::IsSpecialKeyDown(AKey, AShift) ||
         (AShift.Contains(ssAlt) && (AKey == VK_UP || AKey == VK_DOWN));
}

bool TCustomdxBarComboControl::IsSpecialKeyUp(WORD AKey, TShiftState AShift) const {
  // Matches the presses in IsSpecialKeyDown, so the release of Alt+Up or Alt+Down is swallowed
  // like its press.
  return TdxBarEditControl::IsSpecialKeyUp(AKey, AShift) || (AShift.Contains(ssAlt) && (AKey == VK_UP || AKey == VK_DOWN));
}

void TCustomdxBarComboControl::HandleSpecialKeyDown(WORD& AKey, TShiftState AShift) {
  if (AShift.Contains(ssAlt) && (AKey == VK_UP || AKey == VK_DOWN)) {
    // With the key zeroed the base class merely counts it. For Alt+Down the count reaches 2, the
    // release of Down resets it to 0, and the release of Alt is then swallowed, so the list
    // toggles without the bar's menu opening.
    AKey = 0;
    TcxObjectLinkScope self(this);
    SetDroppedDown(!FDroppedDown);
    if (!self.Alive()) return;
  }
  TdxBarEditControl::HandleSpecialKeyDown(AKey, AShift);
}

void TCustomdxBarComboControl::HandleSpecialKeyUp(WORD& AKey, TShiftState AShift) {
  if (AShift.Contains(ssAlt) && (AKey == VK_UP || AKey == VK_DOWN)) AKey = 0;
  TdxBarEditControl::HandleSpecialKeyUp(AKey, AShift);
}

void TCustomdxBarComboControl::AdjustFrameRect(TRect& R) {
  TdxBarPainter* painter = ControlPainter();
  // The parts of the current painting are preferred; the stored part rectangles serve until the
  // control has been painted once.
  const TRect& button = PaintParts().size() > 3 ? PaintParts()[3] : PartRects(3);
  if (painter && button.Right > button.Left) R.Right = button.Right + painter->ComboButtonInsets().Right;
}

void TCustomdxBarComboControl::DrawContent(const TRect& R, TdxBarPaintMode APaintMode) {
  TdxBarEditControl::DrawContent(R, APaintMode);
  TdxBarPainter* painter = ControlPainter();
  TcxCanvas* canvas = CurrentCanvas();
  if (!painter || !canvas || PaintParts().size() < 4) return;
  // Drawn after the edit, whose content and border reach over the button's place.
  painter->DrawComboButton(*DrawInfo(), canvas->DeviceContext(), PaintParts()[3], IsSelected(), FDroppedDown);
}

bool TCustomdxBarComboControl::PaintsText() const {
  TdxBarWindowItem* item = ItemOf<TdxBarWindowItem>(this);
  // A combo without an editor paints its own text even while focused, as its edit window has no
  // size.
  return !(IsEnabled() && Focused() && !(item && item->NoEditor()));
}

TPoint TCustomdxBarComboControl::DropDownPoint() {
  const TRect item = ItemRect();
  POINT p{};
  if (Parent() && Parent()->BarKind() == dxBarKindToolbar && !Parent()->IsVertical())
    p = {item.Left + EditLeftOffset(), item.Bottom};
  else
    p = {item.Right, item.Top};
  if (Parent() && Parent()->HandleAllocated()) ClientToScreen(Parent()->Handle(), &p);
  return {p.x, p.y};
}

void TCustomdxBarComboControl::SetDroppedDown(bool Value) {
  if (Value == FDroppedDown) return;
  TCustomdxBarCombo* combo = ItemOf<TCustomdxBarCombo>(this);
  // A read-only combo never opens, but an open list always closes.
  if (Value && combo && combo->ReadOnly()) return;
  // The state changes before the item is asked to open or close, so calls that come back during
  // that return at the first check. Nothing after DropDown or CloseUp touches this control, which
  // may be gone by then.
  FDroppedDown = Value;
  Invalidate();
  if (!combo) return;
  if (Value) {
    const TPoint p = DropDownPoint();
    combo->DropDown(p.X, p.Y);
  } else {
    combo->CloseUp();
  }
}

bool TCustomdxBarComboControl::IsButtonPart(int APart) const {
  TCustomdxBarCombo* combo = ItemOf<TCustomdxBarCombo>(this);
  if (APart == 3) return true;
  // A combo without an editor opens from its text area as well.
  return APart == 0 && combo && !combo->ShowEditor();
}

void TCustomdxBarComboControl::InnerWndProc(TMessage& Message) {
  TcxObjectLinkScope self(this);
  TCustomdxBarCombo* combo = ItemOf<TCustomdxBarCombo>(this);
  // Keys typed with Alt arrive as system key messages, skip this block and reach
  // HandleSpecialKeyDown through the base class.
  if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_KEYUP || Message.Msg == WM_CHAR) {
    const auto key = static_cast<WORD>(Message.WParam);
    if (Message.Msg == WM_KEYDOWN && key == VK_F4) {
      SetDroppedDown(!FDroppedDown);
      return;
    }
    HWND dropDown = FDroppedDown && combo ? combo->DropDownWindow() : nullptr;
    if (dropDown && combo->IsDropDownKey(key, KeyDataToShiftState(Message.LParam))) {
      // The drop-down window handles such a key instead of the edit, and its answer becomes the
      // edit's.
      if (self.Alive()) Message.Result = SendMessage(dropDown, Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    if (!self.Alive()) return;
  }
  TdxBarEditControl::InnerWndProc(Message);
  // The handling above can free the control or hide the window; the button is then left alone.
  HWND window = self.Alive() ? InnerWindowHandle() : nullptr;
  if (!window || !IsWindowVisible(window)) return;
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Remembers whether the list was open when the button went down. The first click opens it
      // and its release does nothing; the second finds it open and its release closes it.
      FDroppedDownAtPress = FDroppedDown;
      if (IsButtonPart(HotPartIndex()) && !FDroppedDownAtPress) SetDroppedDown(true);
      break;
    case WM_LBUTTONUP:
      if (IsButtonPart(HotPartIndex()) && FDroppedDownAtPress) {
        FDroppedDownAtPress = false;
        SetDroppedDown(false);
      }
      break;
    default:
      break;
  }
}

// ---- TdxBarComboControl ---------------------------------------------------------------------------

void TdxBarComboControl::SetLocalItemIndex(int Index) {
  // The local index changes only what this control shows; the combo's own index stays until the
  // entry is accepted.
  FLocalItemIndex = Index;
  LoadText();
  TdxBarWindowItem* item = ItemOf<TdxBarWindowItem>(this);
  if (item && item->NoEditor()) Invalidate();
}

void TdxBarComboControl::LoadText() {
  TdxBarCustomCombo* combo = ItemOf<TdxBarCustomCombo>(this);
  // An index outside the list, such as -1 for none or one left after entries were removed, falls
  // back to the item's text.
  if (combo && FLocalItemIndex >= 0 && FLocalItemIndex < combo->Items()->Count()) {
    SetWindowText(combo->Items()->Strings(FLocalItemIndex));
    return;
  }
  TCustomdxBarComboControl::LoadText();
}

void TdxBarComboControl::SetFocused(bool Value) {
  if (Value && !Focused()) {
    if (TdxBarCustomCombo* combo = ItemOf<TdxBarCustomCombo>(this)) {
      SetFocusing(true);
      try {
        // Taken from the combo before the base class shows the window, since that loads its text
        // through this index. The loading mark keeps the change from being reported as an edit.
        SetLocalItemIndex(combo->ItemIndex());
      } catch (...) {
        SetFocusing(false);
        throw;
      }
      SetFocusing(false);
    }
  }
  TCustomdxBarComboControl::SetFocused(Value);
}

void TdxBarComboControl::Browse(bool ADown) {
  TdxBarCustomCombo* combo = ItemOf<TdxBarCustomCombo>(this);
  const int count = combo ? combo->Items()->Count() : 0;
  if (count == 0) return;
  // With 3 entries, Down from 2 gives min(3, 2) = 2, no change; Down from -1 gives 0.
  const int index = ADown ? std::min(FLocalItemIndex + 1, count - 1) : FLocalItemIndex - 1;
  // Up from the first entry (or from none) stays where it is.
  if (index < 0 || index == FLocalItemIndex) return;
  SetLocalItemIndex(index);
}

void TdxBarComboControl::InnerWndProc(TMessage& Message) {
  TdxBarCustomCombo* combo = ItemOf<TdxBarCustomCombo>(this);
  if (combo && !combo->ReadOnly()) {
    TcxObjectLinkScope self(this);
    if (Message.Msg == WM_KEYDOWN) {
      const auto key = static_cast<WORD>(Message.WParam);
      const bool alt = KeyDataToShiftState(Message.LParam).Contains(ssAlt);
      // Only a closed combo browses here; for an open one the base class offers the arrow keys to
      // the drop-down window.
      if ((key == VK_UP || key == VK_DOWN) && !alt && !IsDroppedDown()) {
        Browse(key == VK_DOWN);
        return;
      }
      // The index is taken only if the edit still shows exactly that entry. Text typed over it is
      // left to the base class, which stores it as text.
      if ((key == VK_RETURN || key == VK_TAB) && FLocalItemIndex >= 0 && FLocalItemIndex < combo->Items()->Count() &&
          WindowText() == combo->Items()->Strings(FLocalItemIndex)) {
        combo->SetItemIndex(FLocalItemIndex);
        // Setting the index can free the control or hide the window. Otherwise Enter and Tab go on
        // to their usual handling.
        HWND window = self.Alive() ? InnerWindowHandle() : nullptr;
        if (!window || !IsWindowVisible(window)) return;
      }
    } else if (Message.Msg == WM_MOUSEWHEEL) {
      // The wheel's distance is the signed high half: positive turned away from the user, negative
      // towards him, so 120 goes up and -120 down.
      const bool down = static_cast<short>(HIWORD(Message.WParam)) < 1;
      HWND list = IsDroppedDown() ? combo->DropDownWindow() : nullptr;
      // An open list scrolls by one line and keeps its selection; a closed combo moves to the next
      // or previous entry. The edit does not get the message in either case.
      if (list)
        SendMessage(list, WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
      else if (!IsDroppedDown())
        Browse(down);
      return;
    }
  }
  TCustomdxBarComboControl::InnerWndProc(Message);
}
