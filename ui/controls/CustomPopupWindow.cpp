/*
 * Shows a popup window tied to an owner control and takes it down once the owner, the application
 * or a click no longer allows it. PopupModal puts the popup in the shared list of shown popups,
 * shows it, places the focus and, for a modal popup that captures the focus, runs its own message
 * loop; ClosePopup takes it off the list, hides it and fires the events. Three thread hooks,
 * installed by PopupUnitStartup, read that list and close popups through CloseUp or Close. Closing
 * can free a popup or its owner, so code that goes on afterwards relies on object links or takes a
 * fresh copy of the list. The counter gActivationLock and the single saved window procedure are
 * shared by all popups.
 */
#include "ui/controls/CustomPopupWindow.h"

#include <algorithm>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/system/Sync.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "platform/win/Rects.h"
#include "platform/win/Window.h"
#include "ui/controls/Container.h"
#include "ui/controls/ControlServices.h"
#include "ui/controls/MessageWindow.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/core/Routines.h"
#include "ui/foundation/core/ScopeGuards.h"

using namespace win;

namespace {

// Raised while a popup closes or moves the focus: the activation notices of the class library's
// forms (CM_ACTIVATE, CM_DEACTIVATE) are then swallowed, so that neither the owner's form nor the
// popup hears that the activation passed between them.
int gActivationLock = 0;

// Each handle is passed on to CallNextHookEx by its own hook. gWndProcHook also serves as the mark
// that startup has run.
HHOOK gWndProcHook = nullptr;
HHOOK gGetMessageHook = nullptr;
HHOOK gMouseHook = nullptr;

// The one-shot message lock: the window procedure it stands in for.
WNDPROC gSavedWndProc = nullptr;

// Pairs locking with unlocking, even when an exception leaves the scope. Copying is deleted
// because a second destructor would unlock once too often.
class TShowingGuard {
 public:
  TShowingGuard() { LockPopupShowing(true); }
  ~TShowingGuard() { LockPopupShowing(false); }
  TShowingGuard(const TShowingGuard&) = delete;
  TShowingGuard& operator=(const TShowingGuard&) = delete;
};

// Holds a popup's close lock for a scope in which the popup may be freed. The destructor reaches
// the popup only through the link, so the count is lowered only on a living object. Popup must not
// be null.
class TCloseLockScope {
 public:
  explicit TCloseLockScope(TcxCustomPopupWindow* Popup) : FLink(CreateObjectLink(Popup)) { Popup->LockClosing(true); }
  ~TCloseLockScope() {
    if (auto* popup = static_cast<TcxCustomPopupWindow*>(FLink->LinkedObject)) popup->LockClosing(false);
    FreeObjectLink(FLink);
  }
  TCloseLockScope(const TCloseLockScope&) = delete;
  TCloseLockScope& operator=(const TCloseLockScope&) = delete;

 private:
  TcxObjectLink* FLink;
};

// Restores the real procedure before returning, so exactly one message is lost, and clears the
// slot for the next swallowing. The result 1 matters for WM_NCACTIVATE: zero would tell the system
// to refuse the deactivation.
LRESULT OneShotWndProc(HWND Window, UINT, WPARAM, LPARAM) {
  WNDPROC saved = gSavedWndProc;
  gSavedWndProc = nullptr;
  SetWindowLongPtr(Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(saved));
  return 1;
}

// Swallows the next message the window's procedure would get: the platform reads the procedure
// only after the call-window-procedure hooks have run, so the swap takes this very message.
void SwallowMessage(HWND Window) {
  // There is one slot for all windows, so a request made while another is pending is dropped.
  // Without the test, a second swap on the same window would save OneShotWndProc itself and lose
  // the real procedure.
  if (gSavedWndProc || !IsWindow(Window)) return;
  gSavedWndProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(Window, GWLP_WNDPROC));
  if (!gSavedWndProc) return;
  SetWindowLongPtr(Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OneShotWndProc));
}

// A copy: closing a popup changes the list.
std::vector<TcxCustomPopupWindow*> ShownPopupWindows() {
  std::vector<TcxCustomPopupWindow*> list;
  for (TcxShownPopup* p : ShownPopups())
    if (auto* popup = dynamic_cast<TcxCustomPopupWindow*>(p->PopupWindowControl())) list.push_back(popup);
  return list;
}

// Null when the owner has no window of its own or has already been forgotten, so callers must test
// the result.
TWinControl* OwnerWindowControl(TcxCustomPopupWindow* Popup) { return Popup->PopupOwnerControl(); }

bool IsLive(TComponent* Component) { return Component && !IsComponentDestroying(Component); }

// The window is the owner, lies inside it, or holds it: hiding or moving it may take the owner
// out of sight.
bool WindowConcernsOwner(TWinControl* Owner, HWND Window) {
  if (!Owner || !Owner->HandleAllocated() || !Window) return false;
  HWND own = Owner->Handle();
  return Window == own || IsChild(own, Window) || IsChild(Window, own);
}

// Closes through CloseUp, so that an editor learns why; true when the popup left the list.
bool CloseListedPopup(TcxCustomPopupWindow* Popup) {
  TcxObjectLink* link = CreateObjectLink(Popup);
  Popup->CloseUp();
  // CloseUp may have freed the popup, so the link is tested first. It may also leave the popup
  // shown; the false result then ends the callers' rescans, which would otherwise never finish.
  bool closed = !link->LinkedObject || !IsPopupVisibleListed(Popup);
  FreeObjectLink(link);
  return closed;
}

// ---- the window-procedure hook ---------------------------------------------------------------------

void HandlePopupDestroyed(HWND Window) {
  // A popup already in its destructor is skipped, since the destructor takes it off the list
  // itself.
  for (TcxCustomPopupWindow* popup : ShownPopupWindows())
    if (!IsComponentDestroying(popup) && popup->HandleAllocated() && popup->Handle() == Window) {
      popup->Close();
      return;
    }
}

// A popup that leaves the focus with its owner closes when the owner's form gets WM_CLOSE. One
// that captures the focus closes only on a WM_CLOSE for its own window, and then passes the
// request on to the owner's top-level window.
void HandlePopupCloseMessage(HWND Window) {
  for (TcxCustomPopupWindow* popup : ShownPopupWindows()) {
    if (!IsPopupVisibleListed(popup)) continue;
    TWinControl* owner = OwnerWindowControl(popup);
    if (!popup->CaptureFocus() && IsLive(owner)) {
      TCustomForm* form = owner->GetParentForm();
      if (!form || !form->HandleAllocated() || form->Handle() == Window) CloseListedPopup(popup);
      // The first such popup settles the matter, even when the message was for another window and
      // nothing was closed.
      return;
    }
    if (!popup->HandleAllocated() || popup->Handle() != Window) continue;
    TcxObjectLink* link = CreateObjectLink(popup);
    popup->Close();
    // The request goes on only if the popup survived and really left the list. If closing was
    // refused, the window behind stays open too.
    if (link->LinkedObject && !IsPopupVisibleListed(popup) && popup->CaptureFocus() && IsLive(owner) &&
        owner->HandleAllocated())
      if (HWND top = TopLevelAncestorWindow(owner->Handle())) SendMessage(top, WM_CLOSE, 0, 0);
    FreeObjectLink(link);
    return;
  }
}

void HandleWindowHidden(HWND Window) {
  std::vector<TcxCustomPopupWindow*> list = ShownPopupWindows();
  // The search runs from the popup shown last. With three popups and the match at index 1, the
  // inner loop closes index 2, then index 1, and leaves index 0 open.
  for (std::size_t i = list.size(); i-- > 0;) {
    TcxCustomPopupWindow* popup = list[i];
    if (IsComponentDestroying(popup) || !WindowConcernsOwner(OwnerWindowControl(popup), Window)) continue;
    // It and every popup shown after it, the last first.
    for (std::size_t j = list.size(); j-- > i;)
      if (IsPopupVisibleListed(list[j])) CloseListedPopup(list[j]);
    return;
  }
}

// Each pass closes at most one popup and then starts again on a fresh copy of the list, because
// closing one may take others with it.
void HandleApplicationDeactivated() {
  for (bool again = true; again;) {
    again = false;
    for (TcxCustomPopupWindow* popup : ShownPopupWindows()) {
      TWinControl* owner = OwnerWindowControl(popup);
      TCustomForm* form = owner ? owner->GetParentForm() : nullptr;
      // Posted rather than sent: a WH_CALLWNDPROC hook sees only sent messages, so WndProcHook
      // does not swallow this one and the caption can turn inactive.
      if (form && form->HandleAllocated()) PostMessage(form->Handle(), WM_NCACTIVATE, FALSE, 0);
      // Two kinds stay open: a popup that holds the activation itself, and one whose window is
      // disabled.
      if (popup->CaptureFocus() && popup->Active()) continue;
      if (!popup->HandleAllocated() || !IsWindowEnabled(popup->Handle())) continue;
      auto* container = dynamic_cast<TcxContainer*>(owner);
      // Closing may free the owner, so the container is notified only if its link still points to
      // it.
      TcxObjectLink* containerLink = CreateObjectLink(container);
      // A pass that closes nothing ends the scan.
      again = CloseListedPopup(popup);
      if (containerLink && containerLink->LinkedObject) container->NotifyFocusChanged();
      FreeObjectLink(containerLink);
      break;
    }
  }
}

// WM_WINDOWPOSCHANGED also arrives for plain moves and size changes. Those leave the popup open;
// it closes only when the owner is no longer visible afterwards.
void HandleWindowMoved(HWND Window) {
  for (bool again = true; again;) {
    again = false;
    for (TcxCustomPopupWindow* popup : ShownPopupWindows()) {
      TWinControl* owner = OwnerWindowControl(popup);
      if (IsComponentDestroying(popup) || !popup->HandleAllocated() || !IsLive(owner) || !owner->HandleAllocated())
        continue;
      if (!WindowConcernsOwner(owner, Window) || IsWindowVisible(owner->Handle())) continue;
      again = CloseListedPopup(popup);
      break;
    }
  }
}

bool IsOwnerFormOfShownPopup(HWND Window) {
  for (TcxCustomPopupWindow* popup : ShownPopupWindows()) {
    TWinControl* owner = OwnerWindowControl(popup);
    if (IsComponentDestroying(popup) || !IsLive(owner)) continue;
    TCustomForm* form = owner->GetParentForm();
    if (form && form->HandleAllocated() && form->Handle() == Window) return true;
  }
  return false;
}

// This kind of hook can look at a sent message but cannot stop it. Whatever must not arrive goes
// through SwallowMessage, and every message is still passed along the hook chain.
LRESULT WndProcHook(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HC_ACTION) {
    auto* cwp = reinterpret_cast<CWPSTRUCT*>(LParam);
    // Tested before the list, because ClosePopup takes its popup off the list first and the
    // activation notices may come when the list is already empty.
    if ((cwp->message == CM_ACTIVATE || cwp->message == CM_DEACTIVATE) && gActivationLock > 0) {
      SwallowMessage(cwp->hwnd);
    } else if (!ShownPopups().empty()) {
      switch (cwp->message) {
        case WM_DESTROY: HandlePopupDestroyed(cwp->hwnd); break;
        case WM_CLOSE: HandlePopupCloseMessage(cwp->hwnd); break;
        case WM_SHOWWINDOW:
          if (!cwp->wParam) HandleWindowHidden(cwp->hwnd);
          break;
        case WM_ACTIVATEAPP:
          if (!cwp->wParam) HandleApplicationDeactivated();
          break;
        case WM_WINDOWPOSCHANGED: HandleWindowMoved(cwp->hwnd); break;
        case WM_NCACTIVATE:
          // The owner's form keeps its active caption while its popup is shown.
          if (!cwp->wParam && (IsPopupShowingLocked() || IsOwnerFormOfShownPopup(cwp->hwnd))) SwallowMessage(cwp->hwnd);
          break;
        default: break;
      }
    }
  }
  return CallNextHookEx(gWndProcHook, Code, WParam, LParam);
}

// ---- the get-message hook -------------------------------------------------------------------------

LRESULT GetMessageHook(int Code, WPARAM WParam, LPARAM LParam) {
  // Acts only when the message really leaves the queue, not when it is merely peeked at.
  if (Code == HC_ACTION && WParam == PM_REMOVE) {
    auto* msg = reinterpret_cast<MSG*>(LParam);
    if (msg->message == WM_SYSKEYDOWN) {
      std::vector<TcxCustomPopupWindow*> list = ShownPopupWindows();
      if (!list.empty()) {
        // Only the popup shown last decides. With the default IsPopupKey, Alt+Down and Alt+F4
        // pass, while Alt+F is turned into message 0, which does nothing when dispatched.
        TcxCustomPopupWindow* last = list.back();
        // A system key the popup does not want must not reach the menu of the form behind it.
        if (!last->IsLocked() && (!last->CaptureFocus() || !last->ModalMode()) &&
            !last->IsPopupKey(static_cast<WORD>(msg->wParam)))
          msg->message = 0;
      }
    }
  }
  return CallNextHookEx(gGetMessageHook, Code, WParam, LParam);
}

// ---- the mouse hook -------------------------------------------------------------------------------

bool IsButtonDownMessage(UINT Msg) {
  switch (Msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK:
      return true;
    default: return false;
  }
}

// True when the owner itself sits on a popup that is no longer shown. A click in any form then
// counts as one beside the popup.
bool IsOwnerOnHiddenPopup(TWinControl* Owner) {
  auto* popup = dynamic_cast<TcxCustomPopupWindow*>(Owner->GetParentForm());
  return popup && !IsPopupVisibleListed(popup);
}

// For an owner on an MDI child: true for a click on the main form's frame or on another window
// inside it, false for one in the owner's own form or outside the frame.
bool IsInOtherMDIWindow(TWinControl* Owner, HWND Window) {
  TCustomForm* form = Owner->GetParentForm();
  if (!form || !IsMDIChildForm(form) || !Application) return false;
  TCustomForm* frame = Application->MainForm();
  if (!frame || !frame->HandleAllocated()) return false;
  if (WindowBelongsToControl(form, Window, true)) return false;
  return Window == frame->Handle() || IsChild(frame->Handle(), Window);
}

// One pass over the shown popups: true when it closed one (the scan then starts again).
bool ScanPopupsForClick(UINT Msg, const MOUSEHOOKSTRUCT& Info, bool& Swallow) {
  const TPoint point(Info.pt.x, Info.pt.y);
  for (TcxCustomPopupWindow* popup : ShownPopupWindows()) {
    if (!IsPopupVisibleListed(popup) || popup->IsLocked()) continue;
    if (popup->CaptureFocus() && !popup->Active()) continue;
    // A click inside the popup, or in a window belonging to it, leaves it open; the popups after
    // it in the list are still examined.
    if (WindowBelongsToControl(popup, Info.hwnd, true)) continue;
    TWinControl* owner = OwnerWindowControl(popup);
    if (!IsLive(owner)) continue;
    if (WindowInControlForm(owner, Info.hwnd) || IsOwnerOnHiddenPopup(owner)) {
      bool onOwner = false;
      // Only the left button counts as a click on the owner; other buttons take the AcceptsKeyHook
      // path. The rectangle test excludes clicks that reach the owner's window while the pointer
      // is outside it, as happens under mouse capture.
      if (owner->HandleAllocated() && (Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONDBLCLK) &&
          (Info.hwnd == owner->Handle() || IsChild(owner->Handle(), Info.hwnd))) {
        RECT r;
        GetWindowRect(owner->Handle(), &r);
        onOwner = PtInRect(&r, Info.pt);
      }
      // The owner is watched through its window and through the popup, which forgets an owner
      // that is freed: closing may free either.
      const HWND ownerWindow = owner->HandleAllocated() ? owner->Handle() : nullptr;
      TcxObjectLink* popupLink = CreateObjectLink(popup);
      bool closed;
      {
        TShowingGuard showing;
        TCloseLockScope locked(popup);
        // Asked before closing, since the popup may be gone afterwards. The default answer is
        // false, which lets the click through to its target.
        if (!onOwner) Swallow = popup->AcceptsKeyHook(Info.hwnd, Msg, point, CurrentShiftState());
        closed = CloseListedPopup(popup);
      }
      // A click on the owner still reaches it, unless closing has hidden or destroyed it.
      if (onOwner) {
        bool ownerGoing = popupLink->LinkedObject &&
                          (popup->PopupOwnerControl() != owner || IsComponentDestroying(owner));
        Swallow = ownerGoing || !IsWindow(ownerWindow) || !IsWindowVisible(ownerWindow);
      }
      FreeObjectLink(popupLink);
      return closed;
    }
    if (IsInOtherMDIWindow(owner, Info.hwnd)) {
      Swallow = popup->AcceptsKeyHook(Info.hwnd, Msg, point, CurrentShiftState());
      return CloseListedPopup(popup);
    }
  }
  return false;
}

LRESULT MouseHook(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HC_ACTION && IsButtonDownMessage(static_cast<UINT>(WParam)) && !ShownPopups().empty()) {
    // HC_ACTION leaves out clicks that are only peeked at, so one click does not close popups
    // before it is taken from the queue.
    const MOUSEHOOKSTRUCT info = *reinterpret_cast<MOUSEHOOKSTRUCT*>(LParam);
    bool swallow = false;
    // The scan is repeated until a pass closes nothing, so one click can take down several popups.
    // Each matching popup overwrites the swallow flag, and the last one decides.
    while (!ShownPopups().empty() && ScanPopupsForClick(static_cast<UINT>(WParam), info, swallow)) {
    }
    if (swallow) return 1;
  }
  return CallNextHookEx(gMouseHook, Code, WParam, LParam);
}

}  // namespace

// ---- TcxCustomPopupWindow ---------------------------------------------------------------------------

TcxCustomPopupWindow::TcxCustomPopupWindow(TControl* AOwnerControl)
    : TcxCustomPopupWindow(AOwnerControl, TcxPopupWindowClasses{ContainerStyleClassOf<TcxContainerStyle>(),
                                                                ContainerViewInfoClassOf<TcxContainerViewInfo>()}) {}

// An owner that is not a TWinControl leaves FOwnerWindowControl null; IsOwnerShowing as written
// here is then false and PopupModal shows nothing. The free notification registered at the end is
// what brings the owner's removal to Notification.
TcxCustomPopupWindow::TcxCustomPopupWindow(TControl* AOwnerControl, const TcxPopupWindowClasses& Classes)
    : TcxPopupWindow(nullptr),
      FOwnerControl(AOwnerControl),
      FOwnerWindowControl(dynamic_cast<TWinControl*>(AOwnerControl)),
      FClasses(Classes) {
  SetFormStyle(fsNormal);
  FStyle.reset(FClasses.StyleClass(this, nullptr, csiNormal));
  FStyle->OnChanged = [this](TObject*) { StyleChanged(); };
  FViewInfo.reset(FClasses.ViewInfoClass());
  SetKeyPreview(true);
  if (FOwnerControl) FOwnerControl->FreeNotification(this);
}

TcxCustomPopupWindow::~TcxCustomPopupWindow() {
  // The order matters: the popup is first marked as being destroyed, then the links are cleared so
  // that scopes still on the stack leave it alone, then it leaves the list. OnChanged is cleared
  // before the style is freed, so that no late change calls StyleChanged on a half-destroyed
  // popup.
  Destroying();
  InvalidateObjectLinks(this);
  UnregisterShownPopup(this);
  if (FOwnerControl) FOwnerControl->RemoveFreeNotification(this);
  FOwnerControl = nullptr;
  FOwnerWindowControl = nullptr;
  FViewInfo.reset();
  FStyle->OnChanged = nullptr;
  FStyle.reset();
}

TWinControl* TcxCustomPopupWindow::PopupOwnerControl() { return FOwnerWindowControl; }

TCustomForm* TcxCustomPopupWindow::OwnerForm() const {
  return FOwnerControl ? FOwnerControl->GetParentForm() : nullptr;
}

void TcxCustomPopupWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TcxPopupWindow::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent != FOwnerControl) return;
  // The owner is going, and little is left of it by now: the popup forgets it first, then closes
  // and gives the focus to nobody.
  FOwnerControl = nullptr;
  // With both pointers null, VisibilityChanged returns early and ClosePopup finds no owner form to
  // send WM_NCACTIVATE to.
  FOwnerWindowControl = nullptr;
  if (OwnerParent == AComponent) OwnerParent = nullptr;
  ClosePopup();
}

void TcxCustomPopupWindow::FireClosed() {
  if (OnClosed) OnClosed(this);
}
void TcxCustomPopupWindow::FireClosing() {
  if (OnClosing) OnClosing(this);
}
void TcxCustomPopupWindow::FireShown() {
  if (OnShown) OnShown(this);
}
void TcxCustomPopupWindow::FireShowing() {
  if (OnShowing) OnShowing(this);
}

// The range covers eight adjacent key codes: Page Up, Page Down, End, Home and the four arrows.
// GetMessageHook uses the answer to decide which system keys survive.
bool TcxCustomPopupWindow::IsPopupKey(WORD Key) { return (Key >= VK_PRIOR && Key <= VK_DOWN) || Key == VK_F4; }

bool TcxCustomPopupWindow::AcceptsKeyHook(HWND, UINT, TPoint, TShiftState) { return false; }

// A count, not a flag, so locks may nest: after two locks and one unlock it is still 1. Every lock
// needs its unlock.
void TcxCustomPopupWindow::LockClosing(bool Lock) { FCloseLock += Lock ? 1 : -1; }

bool TcxCustomPopupWindow::IsOwnerShowing() {
  auto* owner = FOwnerWindowControl;
  return owner && owner->HandleAllocated() && IsWindowVisible(owner->Handle());
}

bool TcxCustomPopupWindow::HasMouseCapture() { return HandleAllocated() && GetCapture() == Handle(); }

bool TcxCustomPopupWindow::Focused() {
  return IsPopupVisibleListed(this) && FCaptureFocus && HandleAllocated() && GetFocus() == Handle();
}

// Shortcuts the popup does not know are offered to the owner's form, so that they keep working
// while the popup has the focus.
bool TcxCustomPopupWindow::IsShortCut(TMessage& Message) {
  if (TcxPopupWindow::IsShortCut(Message)) return true;
  TCustomForm* form = OwnerForm();
  return form && form->IsShortCut(Message);
}

bool TcxCustomPopupWindow::SetFocusedControl(TWinControl* Control) {
  TcxCounterScope locked(gActivationLock);
  return TcxPopupWindow::SetFocusedControl(Control);
}

RECT TcxCustomPopupWindow::ClientRect() { return FViewInfo->ClientRect; }

void TcxCustomPopupWindow::OwnerScreenBounds(TRect& R) {
  auto* owner = FOwnerWindowControl;
  // An owner without a window counts as a child and is measured by the base class. An owner whose
  // window lacks the child style or does not exist yet, or no owner at all, leaves OwnerBounds as
  // the answer.
  bool child = owner ? owner->HandleAllocated() && IsChildWindowStyle(owner->Handle()) : FOwnerControl != nullptr;
  if (child) {
    TcxPopupWindow::OwnerScreenBounds(R);
    return;
  }
  R = OwnerBounds;
}

// Cuts the popup down to the work area instead of sliding it in. With an area from 0 to 1000 and a
// width of 200, a left edge of -30 gives position 0 and width 170, and a left edge of 900 keeps
// its place with width 100.
void TcxCustomPopupWindow::ClampToWorkArea(TPoint& P) {
  if (!ClampsToWorkArea()) return;
  RECT work;
  DesktopWorkArea(POINT{P.X, P.Y}, work);
  int width = Width(), height = Height();
  if (P.X < work.left) {
    width -= work.left - P.X;
    P.X = work.left;
  }
  if (P.Y < work.top) {
    height -= work.top - P.Y;
    P.Y = work.top;
  }
  // A point past the area's far edge would leave a negative size.
  P.X = std::min(P.X, static_cast<int>(work.right));
  P.Y = std::min(P.Y, static_cast<int>(work.bottom));
  width = std::max(0, std::min(width, static_cast<int>(work.right) - P.X));
  height = std::max(0, std::min(height, static_cast<int>(work.bottom) - P.Y));
  SetWidth(width);
  SetHeight(height);
  // The window may not accept the reduced height. If 300 was wanted and it stays at 340, the top
  // moves up by 40, so that the bottom edge stays where it was meant to be.
  if (Height() != height && P.Y == work.top) P.Y += height - Height();
}

// Does nothing if the popup is already shown or its owner is not visible. With both FCaptureFocus
// and FModalMode set, it returns only when the popup has closed or been destroyed, or the
// application ends; otherwise it returns once the popup is up.
void TcxCustomPopupWindow::PopupModal(TWinControl* AFocusedControl) {
  if (IsPopupVisibleListed(this) || !IsOwnerShowing()) return;
  // The size must be settled before the position, because clamping starts from the current width
  // and height. Clamping may shrink them, so SetBounds reads them again.
  InheritOwnerFont();
  FitToControls();
  TPoint p;
  CalcPosition(p);
  ClampToWorkArea(p);
  {
    TShowingGuard showing;
    // The class library sends its forms' activation notices on WM_ACTIVATE, before the focus
    // moves: they are held back from here on, as they would be with the focus.
    TcxCounterScope locked(gActivationLock);
    // Listed before it becomes visible, so that the hooks already treat the messages caused by
    // showing it as a popup's.
    RegisterShownPopup(this);
    FireShowing();
    SetBounds(p.X, p.Y, Width(), Height());
    Show();
  }

  TWinControl* focus = AFocusedControl;
  // A popup that captures the focus always finds a target: the given control if it can take the
  // focus and is a tab stop, else the next tab stop, else the popup itself. Without capture the
  // given control is used as it is, and may be null.
  if (FCaptureFocus) {
    if (!focus) {
      focus = this;
    } else if (!(focus->CanFocus() && focus->TabStop())) {
      focus = FindNextControl(nullptr, true, true, false);
      if (!focus) focus = this;
    }
  }
  // Kept so that CM_POPUPSHOWAGAIN and RecreateAndReshow can show the popup again with the same
  // focus.
  FFocusedControl = focus;
  if (focus && focus->CanFocus()) {
    TcxCounterScope locked(gActivationLock);
    focus->SetFocus();
  }

  TCustomForm* form = OwnerForm();
  // A popup that captures the focus goes topmost only if its owner's form is topmost or there is
  // no such form; otherwise it would stay above other programs' windows.
  bool topmost = !FCaptureFocus || !form ||
                 (form->HandleAllocated() && (GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST));
  if (HandleAllocated())
    SetWindowPos(Handle(), topmost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  // Cleared before the loop, because a result left from an earlier showing would close the popup
  // at once.
  SetModalResult(mrNone);
  FireShown();

  if (!FCaptureFocus || !FModalMode) return;
  // The popup may be destroyed by any message handled here: only the link is read then.
  TcxObjectLink* link = CreateObjectLink(this);
  try {
    while (link->LinkedObject && Visible() && !(Application && Application->Terminated())) {
      MSG m;
      // Looks without removing first, so that other system keys stay queued. A waiting Alt,
      // Alt+Enter or Alt+Space is taken out before it can open a menu.
      if (PeekMessage(&m, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) &&
          (m.wParam == VK_RETURN || m.wParam == VK_MENU || m.wParam == VK_SPACE))
        PeekMessage(&m, m.hwnd, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
      // A modal result is only a request: if CloseQuery refuses, the result is reset and the loop
      // goes on.
      if (ModalResult() != mrNone) {
        if (CloseQuery())
          CloseUp();
        else
          SetModalResult(mrNone);
        // The link comes first in the test, because Visible may not be called on a popup that
        // CloseUp has freed.
        if (!link->LinkedObject || !Visible()) break;
      }
      if (Application) Application->HandleMessage();
    }
  } catch (...) {
    FreeObjectLink(link);
    throw;
  }
  FreeObjectLink(link);
}

void TcxCustomPopupWindow::ClosePopup() {
  if (!IsPopupVisibleListed(this)) return;
  {
    TcxCounterScope locked(gActivationLock);
    // Taken off the list before any event fires, so that a handler calling ClosePopup again
    // returns at the first test.
    UnregisterShownPopup(this);
    FireClosing();
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
    // Clears Visible, which ends the loop in PopupModal.
    Hide();
    FireClosed();
    // A capture left with the hidden popup or one of its children would keep drawing mouse input
    // away from other windows.
    HWND capture = GetCapture();
    if (capture && HandleAllocated() && (capture == Handle() || IsChild(Handle(), capture))) ReleaseCapture();
  }
  // Only the last popup to close restores the caption. With the list empty, WndProcHook no longer
  // swallows the WM_NCACTIVATE sent below.
  if (!ShownPopups().empty()) return;
  // The caption was kept active while the popup was up; now it shows what is true.
  TCustomForm* form = OwnerForm();
  if (form && form->HandleAllocated() && form->FormStyle() != fsMDIForm && !form->Active())
    SendMessage(form->Handle(), WM_NCACTIVATE, FALSE, 0);
}

void TcxCustomPopupWindow::VisibilityChanged() {
  if (!FCaptureFocus || !FOwnerControl || IsComponentDestroying(FOwnerControl)) return;
  if (HandleAllocated() && IsWindowVisible(Handle())) return;
  auto* owner = FOwnerWindowControl;
  TCustomForm* form = OwnerForm();
  // The focus is handed to the owner only if it fell back to the owner's form itself. If the user
  // has moved it elsewhere, it stays there.
  if (!owner || !form || !form->HandleAllocated() || GetFocus() != form->Handle()) return;
  if (owner->CanFocus() && !form->ComponentState().Contains(csDesigning)) owner->SetFocus();
}

// Closes from the popup shown last down to the one now active. With A, B and C shown in that order
// and A activated, C and B close and A stays. The final ClosePopup does nothing if this popup has
// already left the list.
void TcxCustomPopupWindow::Deactivate() {
  TForm::Deactivate();
  if (IsLocked()) return;
  HWND active = GetActiveWindow();
  std::vector<TcxCustomPopupWindow*> list = ShownPopupWindows();
  for (std::size_t i = list.size(); i-- > 0;) {
    TcxCustomPopupWindow* popup = list[i];
    if (popup->HandleAllocated() && popup->Handle() == active) break;
    if (IsPopupVisibleListed(popup) && popup->Enabled() && !popup->IsLocked()) popup->CloseUp();
  }
  if (!ShownPopups().empty()) ClosePopup();
}

void TcxCustomPopupWindow::DoClose(TCloseAction& Action) {
  TcxPopupWindow::DoClose(Action);
  // Read after the base class has run, because Action is passed by reference and may have been
  // changed. Any other action leaves the popup shown.
  if (Action == caHide || Action == caFree) ClosePopup();
}

void TcxCustomPopupWindow::KeyDown(WORD& Key, TShiftState Shift) {
  // While the popup holds the mouse capture, Escape only ends the capture. Clearing Key keeps the
  // same press from doing more; the next Escape takes the normal path.
  if (Key == VK_ESCAPE && IsPopupVisibleListed(this) && HasMouseCapture()) {
    ReleaseCapture();
    Key = 0;
    return;
  }
  TcxPopupWindow::KeyDown(Key, Shift);
}

void TcxCustomPopupWindow::CreateParams(TCreateParams& Params) {
  TcxPopupWindow::CreateParams(Params);
  if (FCaptureFocus) {
    TCustomForm* form = OwnerForm();
    if (form) {
      // The owner form's window must exist before it can be the parent.
      form->HandleNeeded();
      Params.WndParent = form->Handle();
    }
    Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
    if (FTopmostWithOwner &&
        (!form || (GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST)))
      Params.ExStyle |= WS_EX_TOPMOST;
  } else {
    // Assigned, not added, so every style bit set by the base class is dropped here.
    Params.Style = WS_CHILD;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    // A child window cannot be created without a parent. The message window stands in until
    // CreateWnd moves the popup to the desktop.
    if (!Params.WndParent)
      if (TcxMessageWindow* window = MessageWindowInstance()) Params.WndParent = window->Handle();
  }
  Params.Style |= WS_CLIPCHILDREN;
}

void TcxCustomPopupWindow::CreateWnd() {
  // The hooks treat the creation's messages as a popup's.
  const bool listed = IsPopupVisibleListed(this);
  // A popup not yet shown is listed only during creation and taken off again even on an exception.
  // One that is recreated while shown keeps its place in the list.
  if (!listed) RegisterShownPopup(this);
  try {
    TcxPopupWindow::CreateWnd();
  } catch (...) {
    if (!listed) UnregisterShownPopup(this);
    throw;
  }
  if (!listed) UnregisterShownPopup(this);
  // A desktop-level window that keeps its child style: it is never activated.
  if (!FCaptureFocus) win::SetParent(Handle(), nullptr);
}

// The window is rebuilt because CreateParams reads the changed settings. ClosePopup must come
// before PopupModal, which returns at once for a listed popup. For a modal popup the call, and so
// the setter behind it, lasts until the popup closes again.
void TcxCustomPopupWindow::RecreateAndReshow() {
  const bool shown = IsPopupVisibleListed(this);
  TWinControl* focus = FFocusedControl;
  if (HandleAllocated()) RecreateWnd();
  if (!shown) return;
  ClosePopup();
  PopupModal(focus);
}

void TcxCustomPopupWindow::SetCaptureFocus(bool Value) {
  if (Value == FCaptureFocus) return;
  FCaptureFocus = Value;
  RecreateAndReshow();
}

void TcxCustomPopupWindow::SetTopmostWithOwner(bool Value) {
  if (Value == FTopmostWithOwner) return;
  FTopmostWithOwner = Value;
  RecreateAndReshow();
}

void TcxCustomPopupWindow::Paint() { FViewInfo->PaintBody(Canvas()); }

void TcxCustomPopupWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      if (!ErasesOwnBackground()) {
        // Reports the background as already erased, so nothing is filled in before Paint draws the
        // body.
        Message.Result = 1;
        return;
      }
      break;
    case CM_POPUPCLOSEREQUEST: {
      TcxObjectLink* link = CreateObjectLink(this);
      {
        // The lock covers only the closing. The link is needed because an event handler may free
        // the popup on the way.
        TCloseLockScope locked(this);
        ClosePopup();
      }
      if (link->LinkedObject) {
        auto* owner = FOwnerWindowControl;
        // Only tells the owner's window that it has the focus; sending this message does not
        // itself move the focus.
        if (owner && owner->HandleAllocated()) SendMessage(owner->Handle(), WM_SETFOCUS, 0, 0);
      }
      FreeObjectLink(link);
      return;
    }
    case CM_POPUPSHOWAGAIN: PopupModal(FFocusedControl); return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TcxPopupWindow::Dispatch(Message);
      auto* control = reinterpret_cast<TControl*>(Message.LParam);
      // A null LParam means that the mouse entered or left the popup itself rather than a control
      // on it.
      if (!control) control = this;
      if (Message.Msg == CM_MOUSEENTER)
        MouseEnterNotification(control);
      else
        MouseLeaveNotification(control);
      return;
    }
    default: break;
  }
  TcxPopupWindow::Dispatch(Message);
}

// ---- free routines ----------------------------------------------------------------------------------

bool IsPopupVisibleListed(TcxCustomPopupWindow* Popup) {
  const auto& list = ShownPopups();
  // The cast gives the base-class pointer that the list stores, so that the comparison matches. A
  // null popup is never listed.
  return Popup && std::find(list.begin(), list.end(), static_cast<TcxShownPopup*>(Popup)) != list.end();
}

void PostPopupCloseRequest(TcxCustomPopupWindow* Popup) {
  // Posted, so the caller finishes its own work before the popup goes down.
  if (Popup && Popup->HandleAllocated()) PostMessage(Popup->Handle(), CM_POPUPCLOSEREQUEST, 0, 0);
}

void PopupUnitStartup() {
  // The static initialiser groups the classes once per process, however often startup is called.
  // The hooks depend on gWndProcHook instead, so a repeated call does not install them twice.
  static const bool grouped = [] {
    GroupDescendentsWith(TcxStyleController::StaticClass(), TControl::StaticClass());
    return true;
  }();
  (void)grouped;
  if (gWndProcHook) return;
  InstallThreadHook(gWndProcHook, WH_CALLWNDPROC, &WndProcHook);
  InstallThreadHook(gGetMessageHook, WH_GETMESSAGE, &GetMessageHook);
  InstallThreadHook(gMouseHook, WH_MOUSE, &MouseHook);
}

void PopupUnitShutdown() {
  // Removed in the reverse order of their installation.
  for (HHOOK* hook : {&gMouseHook, &gGetMessageHook, &gWndProcHook}) RemoveThreadHook(*hook);
  // A swallowing still pending keeps its saved procedure: the window puts it back itself.
  gActivationLock = 0;
}
