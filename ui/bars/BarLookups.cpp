/*
 * Answers where a window, control, component or bar window belongs by walking outwards from it one
 * step at a time. Window walks follow GetParent and turn each handle into a control with
 * FindControl; component walks follow Owner, and bar walks follow ParentBar. FormOfComponent and
 * FormOfManager only pick the starting control and leave the walk to FormOfControl, just as
 * RootToolbar builds on RootBarWindow. Nothing is cached: each answer comes from the live windows
 * and the global BarManagers list. A null start gives null or false, except in
 * IsOtherProcessWindow.
 */
#include "ui/bars/BarLookups.h"

#include "platform/system/Version.h"
#include "platform/win/Focus.h"
#include "platform/win/Mdi.h"
#include "platform/win/Window.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPopupMenu.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/BarUnit.h"
#include "ui/controls/CustomPopupWindow.h"

using namespace win;

namespace {

// GetParent returns the owner for a top-level popup, so its result alone does not show whether a
// window lies in another. The walks below test this style to stop before they cross from a popup
// to its owner.
bool IsChildWindow(HWND Window) { return (GetWindowLong(Window, GWL_STYLE) & WS_CHILD) != 0; }

// The window that stands for the control: its own, or its parent's for a control without one.
TWinControl* WindowedControlOf(TControl* Control) {
  if (!Control) return nullptr;
  if (auto* windowed = dynamic_cast<TWinControl*>(Control)) return windowed;
  return Control->Parent();
}

}  // namespace

// ---- windows, controls and forms ------------------------------------------------------------------

TWinControl* VclControlOfChildWindow(HWND Window) {
  for (HWND h = Window; h; h = GetParent(h)) {
    if (TWinControl* control = FindControl(h)) return control;
    if (!IsChildWindow(h)) break;
  }
  return nullptr;
}

// Without the child test of VclControlOfChildWindow the walk also crosses from a popup to its
// owner window, so a popup unknown to the library can still lead to the form that owns it.
TWinControl* VclControlAbove(HWND Window) {
  for (HWND h = Window; h; h = GetParent(h))
    if (TWinControl* control = FindControl(h)) return control;
  return nullptr;
}

bool FocusWithin(HWND Window) {
  const HWND focus = GetFocus();
  if (!Window || !focus) return false;
  // IsChild is false when both handles are the same, so equality needs its own test.
  return focus == Window || (IsChildWindow(focus) && IsChild(Window, focus));
}

void CancelActiveFormModes() {
  if (auto* form = dynamic_cast<TCustomForm*>(FindControl(GetActiveWindow()))) form->Perform(CM_CANCELMODE);
}

void ActivateTopLevelWindow(HWND Window) {
  HWND h = Window;
  while (h && IsChildWindow(h)) h = GetParent(h);
  if (h) SetActiveWindow(h);
}

TCustomForm* ActiveFormOfApplication() {
  const HWND active = GetActiveWindow();
  auto* form = dynamic_cast<TCustomForm*>(FindControl(active));
  // A disabled window, such as a form behind a modal dialog, does not count as active.
  if (!form || !IsWindowEnabled(active)) return nullptr;
  if (form->FormStyle() == fsMDIForm)
    if (HWND client = FindWindowEx(active, nullptr, "MDICLIENT", nullptr)) {
      // With no document open the client answers 0, no child is found and the frame itself is
      // returned.
      const HWND document = reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0));
      if (auto* child = dynamic_cast<TCustomForm*>(FindControl(document))) return child;
    }
  return form;
}

TWinControl* WinControlOwnerOf(TComponent* Component) {
  for (TComponent* c = Component; c; c = c->Owner())
    if (auto* windowed = dynamic_cast<TWinControl*>(c)) return windowed;
  return nullptr;
}

TCustomForm* FormOfControl(TControl* Control, TdxBarFormKind Kind) {
  TWinControl* windowed = WindowedControlOf(Control);
  // A control whose window is not created yet has no form here, even when its parent chain leads
  // to one.
  if (!windowed || !windowed->HandleAllocated()) return nullptr;
  TCustomForm* candidate = nullptr;
  for (HWND h = windowed->WindowHandle(); h; h = GetParent(h)) {
    if (auto* form = dynamic_cast<TCustomForm*>(FindControl(h))) {
      candidate = form;
      // Take a form docked in an MDI document: bfkFirst stops at the docked form,
      // bfkTopLevelOrMDIChild goes on to the document, and bfkTopLevel passes both and ends with
      // the frame. Without a document on the way, bfkTopLevelOrMDIChild gives the outermost form
      // too.
      if (Kind == bfkFirst || (Kind == bfkTopLevelOrMDIChild && form->FormStyle() == fsMDIChild)) break;
    }
    if (!IsChildWindow(h)) break;
  }
  return candidate;
}

TCustomForm* FormOfComponent(TComponent* Component) { return FormOfControl(WinControlOwnerOf(Component), bfkFirst); }

bool ControlContains(TControl* Outer, TControl* Inner) {
  TWinControl* inner = WindowedControlOf(Inner);
  if (!Outer || !inner) return false;
  auto* outer = dynamic_cast<TWinControl*>(Outer);
  if (outer && outer->HandleAllocated() && inner->HandleAllocated())
    return outer->WindowHandle() == inner->WindowHandle() || IsChild(outer->WindowHandle(), inner->WindowHandle());
  for (TControl* c = inner; c; c = c->Parent())
    if (c == Outer) return true;
  return false;
}

bool ShownAndNotMinimized(HWND AWindow) {
  if (!AWindow || !IsWindowVisible(AWindow)) return false;
  // The walk ends at the first window that is not a child, so a minimized owner of a popup does
  // not count.
  for (HWND window = AWindow; window; window = IsChildWindow(window) ? GetParent(window) : nullptr)
    if (IsIconic(window)) return false;
  return true;
}

bool IsOtherProcessWindow(HWND Window) {
  if (!Window) return true;
  // If the call fails, the 0 stays and differs from the current process, so a dead handle counts
  // as foreign.
  DWORD process = 0;
  GetWindowThreadProcessId(Window, &process);
  return process != GetCurrentProcessId();
}

bool IsActiveMDIChild(TCustomForm* Form) {
  if (!Form || !Form->HandleAllocated()) return false;
  const HWND window = Form->WindowHandle();
  // A document's parent is its MDI client, which knows the active one.
  const HWND client = GetParent(window);
  return client && reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)) == window;
}

TcxCustomPopupWindow* EnclosingPopupWindow(TWinControl* Control, bool AFollowBarOwners) {
  if (!Control || !Control->HandleAllocated() || Control->HasState(csDestroying)) return nullptr;
  const HWND start = Control->Handle();
  HWND last = start;
  // Bounded: owner controls could lead round in a circle.
  for (int guard = 0; guard < 256; ++guard) {
    HWND next = nullptr;
    if (IsChildWindow(last))
      next = GetParent(last);
    else if (AFollowBarOwners)
      if (auto* bar = dynamic_cast<TCustomdxBarControl*>(FindControl(last)))
        if (TWinControl* owner = bar->OwnerControl(); owner && owner->HandleAllocated()) next = owner->Handle();
    // Coming back to the start ends the walk at once; a circle that misses the start runs until
    // the bound of 256 steps.
    if (!next || next == start) break;
    last = next;
  }
  // Only the last window reached is tested. For a control on a bar window whose owner control sits
  // in a drop-down, the walk goes bar, owner, drop-down when AFollowBarOwners is set; otherwise it
  // ends at the bar and gives null.
  return last == start ? nullptr : dynamic_cast<TcxCustomPopupWindow*>(FindControl(last));
}

// ---- managers -----------------------------------------------------------------------------------

TdxBarManager* FindManagerOf(TComponent* Component) {
  if (auto* manager = dynamic_cast<TdxBarManager*>(Component)) return manager;
  if (!Component || !BarManagers) return nullptr;
  // Should a component own several managers, the first in the list is returned.
  for (int i = 0; i < BarManagers->Count(); ++i)
    if (BarManagers->Managers(i)->Owner() == Component) return BarManagers->Managers(i);
  return nullptr;
}

TCustomForm* FormOfManager(TdxBarManager* Manager, TdxBarFormKind Kind) {
  return Manager ? FormOfControl(dynamic_cast<TControl*>(Manager->Owner()), Kind) : nullptr;
}

bool ManagerLiesWithin(TdxBarManager* Manager, HWND Window) {
  auto* owner = Manager ? dynamic_cast<TWinControl*>(Manager->Owner()) : nullptr;
  if (!Window || !owner || !owner->HandleAllocated()) return false;
  // The owner's own window counts as within itself, as the comparison comes before the first step.
  for (HWND h = owner->WindowHandle(); h; h = IsChildWindow(h) ? GetParent(h) : nullptr)
    if (h == Window) return true;
  return false;
}

bool AnyPopupMenuShowing() {
  for (int i = 0; BarManagers && i < BarManagers->Count(); ++i) {
    TdxBarManager* manager = BarManagers->Managers(i);
    if (manager->IsDestroying()) continue;
    for (int j = 0; j < manager->PopupMenuCount(); ++j)
      if (manager->PopupMenus(j)->IsShown()) return true;
  }
  return false;
}

// ---- bar windows --------------------------------------------------------------------------------

TCustomdxBarControl* RootBarWindow(TCustomdxBarControl* BarWindow) {
  TCustomdxBarControl* window = BarWindow;
  while (window && !window->ComponentState().Contains(csDestroying)) {
    TCustomdxBarControl* parent = window->ParentBar();
    // A submenu dropped from a toolbar leads to that toolbar. The loop also ends at a window being
    // destroyed, which is then itself the result, so the caller may get one in that state.
    if (!parent || (window->IsInternal() && !parent->IsInternal())) break;
    window = parent;
  }
  return window;
}

TCustomdxBarControl* RootToolbar(TCustomdxBarControl* BarWindow) {
  TCustomdxBarControl* root = RootBarWindow(BarWindow);
  return dynamic_cast<TdxBarSubMenuControl*>(root) ? nullptr : root;
}

// ---- interfaces of bar objects ------------------------------------------------------------------

IdxBarAccessibilityHelper* BarAccessibilityHelperOf(TObject* Object) {
  // The result of Supports is not looked at, so this null is what the caller gets when the
  // interface is not answered.
  IdxBarAccessibilityHelper* helper = nullptr;
  Supports(Object, &helper);
  return helper;
}

IdxBarLinksOwner* BarLinksOwnerOf(TObject* Object) {
  IdxBarLinksOwner* owner = nullptr;
  Supports(Object, &owner);
  return owner;
}

TdxBarItemLinks* ItemLinksOf(TObject* Object) {
  IdxBarLinksOwner* owner = BarLinksOwnerOf(Object);
  return owner ? owner->ItemLinks() : nullptr;
}

void ReleaseAccessibilityHelper(IdxBarAccessibilityHelper*& Helper) {
  if (Helper) Helper->OwnerGone();
  Helper = nullptr;
}

void FreeObjectLinkAndNil(TcxObjectLink*& Link) {
  TcxObjectLink* link = Link;
  // Code that reads the variable while the link is being freed finds null instead of a dying link.
  Link = nullptr;
  FreeObjectLink(link);
}
