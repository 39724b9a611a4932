// What a bar manager does with the messages the input hooks route to it: activation of its form
// and of the application (floating toolbars shown and hidden), colour, setting and display changes,
// help requests, cancel mode and the destruction of its owner.
#include "platform/classes/Forms.h"
#include "platform/win/Focus.h"
#include "platform/win/Help.h"
#include "platform/win/Hooks.h"
#include "platform/win/Rects.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarHooks.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarNavigation.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/Bars.h"
#include "ui/controls/ControlServices.h"
#include "ui/foundation/core/ObjectLinks.h"

using namespace win;

namespace {

// Null covers both a missing control and one whose window does not exist yet. Testing
// HandleAllocated first matters because reading Handle would create the window.
HWND WindowHandleOf(TWinControl* AControl) { return AControl && AControl->HandleAllocated() ? AControl->Handle() : nullptr; }

// True guarantees that Control() is non-null, so callers may dereference it. It does not guarantee
// a window handle, which is why they test HandleAllocated separately.
bool IsFloating(TdxBar* ABar) { return ABar->DockingStyle() == dsNone && ABar->Control(); }

// The bar window's manager lies on the same top-level form as the manager.
bool IsBarWindowOfForm(HWND AWindow, TCustomForm* AForm) {
  auto* bar = dynamic_cast<TCustomdxBarControl*>(FindControl(AWindow));
  return bar && AForm && FormOfManager(bar->BarManager(), bfkTopLevel) == AForm;
}

}  // namespace

void TdxBarManager::HandleRoutedMessage(HWND /*AWindow*/, UINT AMessage, WPARAM WParam, LPARAM LParam) {
  auto* owner = dynamic_cast<TWinControl*>(Owner());
  if (!FBars || !owner) return;
  // An owner under destruction, or one that is itself the customizing form, gets no normal
  // handling. The layout is saved only in this state and outside design mode, so a WM_DESTROY that
  // merely precedes a recreated window handle saves nothing.
  if (owner->HasState(csDestroying) || owner == FCustomizingForm) {
    if (AMessage == WM_DESTROY && !IsDesigning()) {
      if (FStoreInRegistry) SaveLayoutToRegistry(FRegistryPath);
      if (FStoreInIniFile) SaveLayoutToIniFile(FIniFileName);
    }
    return;
  }
  switch (AMessage) {
    case WM_ACTIVATE: HandleActivate(WParam, reinterpret_cast<HWND>(LParam)); break;
    case WM_SYSCOLORCHANGE:
      RefreshScreenConstants();
      RefreshCheckerBrush();
      SysColorChanged();
      break;
    case WM_SETTINGCHANGE:
      // WParam names the setting that changed. Settings other than the non-client metrics and the
      // work area are ignored.
      if (WParam == SPI_SETNONCLIENTMETRICS)
        SystemFontsChanged();
      else if (WParam == SPI_SETWORKAREA)
        KeepFloatingBarsInWorkArea();
      break;
    case WM_ACTIVATEAPP: HandleActivateApp(WParam != 0); break;
    case WM_CHILDACTIVATE: SetOwnerFormActive(true, false); break;
    case WM_WINDOWPOSCHANGING:
      // This acts while the owner is about to hide. Forcing makes the floating bars hide even if
      // the manager already counts as inactive or FHideFloatingBarsWhenInactive is off.
      if (const auto* pos = reinterpret_cast<const WINDOWPOS*>(LParam); pos && (pos->flags & SWP_HIDEWINDOW))
        SetOwnerFormActive(false, true);
      break;
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(LParam);
      if (FIsCustomizing) CustomizingWindowsFollowOwner(WParam, LParam);
      TCustomForm* form = FormOfManager(this, bfkTopLevelOrMDIChild);
      // Showing is handled after the change, because SetOwnerFormActive checks that the owner's
      // window is already shown. MDI children are left to WM_CHILDACTIVATE and WM_MDIACTIVATE.
      if (pos && (pos->flags & SWP_SHOWWINDOW) && !(form && form->FormStyle() == fsMDIChild))
        SetOwnerFormActive(true, true);
      break;
    }
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command internally, so they are masked off: 0xF102
      // still compares equal to SC_KEYMENU, 0xF100.
      if ((WParam & 0xFFF0) == SC_KEYMENU && IsDesigning() && ActiveBarWindow && ActiveBarWindow->BarManager() == this)
        ActiveBarWindow->CloseUp();
      break;
    case WM_MDIACTIVATE:
      // LParam is the child being activated. The child losing activation receives the same
      // message, fails this comparison and changes nothing.
      if (TCustomForm* form = FormOfManager(this, bfkTopLevelOrMDIChild);
          form && form->HandleAllocated() && reinterpret_cast<HWND>(LParam) == form->Handle())
        SetOwnerFormActive(true, false);
      break;
    case WM_CREATE: OwnerWindowRecreated(); break;
    case WM_CANCELMODE: {
      if (BarNavigationController) BarNavigationController->StopKeyTipsWaiting(false);
      // While this flag is set, HandleActivateApp returns at once, so an application switch
      // reported during the closing does not touch the activation state.
      FInternalState |= bmsCancelMode;
      // Closing a popup can run code that destroys the manager. The flag is therefore cleared, on
      // the normal and the exception path alike, only if the manager still exists.
      TcxObjectLinkScope alive(this);
      try {
        if (ActiveBarWindow && ActiveBarWindow->BarManager() == this && ActiveBarWindow->IsPopupStyle())
          ActiveBarWindow->CloseUp();
      } catch (...) {
        if (alive.Alive()) FInternalState &= ~bmsCancelMode;
        throw;
      }
      if (alive.Alive()) FInternalState &= ~bmsCancelMode;
      break;
    }
    case WM_HELP:
      if (const auto* info = reinterpret_cast<const HELPINFO*>(LParam);
          !IsDesigning() && info && info->iContextType == HELPINFO_WINDOW)
        ShowItemHelp(TPoint(info->MousePos.x, info->MousePos.y));
      break;
    case WM_DISPLAYCHANGE: KeepFloatingBarsInWorkArea(); break;
    default: break;
  }
}

// The Customize dialog and the quick-customization window are not children of the owner: they
// are shown and hidden with it here.
void TdxBarManager::CustomizingWindowsFollowOwner(WPARAM WParam, LPARAM LParam) {
  if (FCustomizingForm && FCustomizingForm->HandleAllocated())
    SendMessage(FCustomizingForm->Handle(), WM_WINDOWPOSCHANGED, WParam, LParam);
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(LParam);
  TdxBarDesignController* design = BarDesignController();
  auto* quick = design ? dynamic_cast<TCustomdxBarControl*>(design->QuickCustomizationPopup()) : nullptr;
  // The quick-customization window is obtained from the design controller and may belong to
  // another manager, so only one that belongs to this manager follows the owner.
  if (!pos || !quick || quick->BarManager() != this || !quick->HandleAllocated()) return;
  // SW_SHOWNA shows the window without taking the activation from the owner.
  if (pos->flags & SWP_SHOWWINDOW) ShowWindow(quick->Handle(), SW_SHOWNA);
  if (pos->flags & SWP_HIDEWINDOW) ShowWindow(quick->Handle(), SW_HIDE);
}

void TdxBarManager::HandleActivate(WPARAM WParam, HWND AOther) {
  TCustomForm* form = FormOfManager(this, bfkTopLevelOrMDIChild);
  if (form && form->FormStyle() == fsMDIChild && !IsActiveMDIChild(form)) return;
  TCustomForm* mainForm = FormOfManager(this, bfkTopLevel);
  const HWND main = WindowHandleOf(mainForm);
  const bool becomesActive = LOWORD(WParam) != WA_INACTIVE;
  // Losing the activation to a bar window of the same top-level form, such as a clicked floating
  // toolbar, does not count as deactivation. Gaining it is processed whatever the other window is.
  if (becomesActive || !IsBarWindowOfForm(AOther, mainForm)) {
    // A window owned by the selected item control also leaves the state unchanged, so moving
    // between the form and that window neither closes nor hides bars.
    TdxBarItemControl* selected = ActiveBarWindow ? ActiveBarWindow->SelectedControl() : nullptr;
    if (!(selected && AOther && selected->OwnsWindow(AOther))) {
      // A modal dialog disables the main form and takes the activation: the form still counts as active.
      const bool active = becomesActive || (main && AOther == main) ||
                          (FOwnerFormActive && main && !IsWindowEnabled(main) && !IsDesigning());
      SetOwnerFormActive(active, false, AOther);
    }
  }
  // While a modal window disables the main form during customization, the activation change is
  // passed on to the customizing dialog, with the main window as the other party. It is not passed
  // on when the other window is the dialog itself or lies inside it.
  if (FIsCustomizing && FCustomizingForm && FCustomizingForm->HandleAllocated() && main && !IsWindowEnabled(main)) {
    const HWND dialog = FCustomizingForm->Handle();
    if (AOther != dialog && !IsChild(dialog, AOther)) SendMessage(dialog, WM_ACTIVATE, WParam, reinterpret_cast<LPARAM>(main));
  }
  if (!becomesActive && AOther != main && FMouseTrackingBarControl) EndMouseTracking(FMouseTrackingBarControl);
}

void TdxBarManager::HandleActivateApp(bool AActive) {
  if (FInternalState & bmsCancelMode) return;
  if (AActive) {
    // Only a form that was active but disabled when the application was left is reactivated here.
    // On return the activation goes to the modal window and not to that form; an enabled form is
    // handled through its own WM_ACTIVATE.
    if (!(FInternalState & bmsOwnerFormDisabledOnDeactivate)) return;
    FInternalState &= ~bmsOwnerFormDisabledOnDeactivate;
    SetOwnerFormActive(true, false);
    return;
  }
  const HWND main = WindowHandleOf(FormOfManager(this, bfkTopLevel));
  // This must be recorded before SetOwnerFormActive(false, false) below resets FOwnerFormActive.
  if (FOwnerFormActive && main && !IsWindowEnabled(main)) FInternalState |= bmsOwnerFormDisabledOnDeactivate;
  TcxObjectLinkScope alive(this);
  SetOwnerFormActive(false, false);
  // The call above may already have closed the active bar window or destroyed the manager, so both
  // are tested again.
  if (alive.Alive() && ActiveBarWindow && ActiveBarWindow->BarManager() == this) ActiveBarWindow->CloseUp();
  if (alive.Alive() && FSelectedItem)
    if (TCustomdxBarControl* bar = FSelectedItem->Parent(); bar && bar->HandleAllocated())
      SendMessage(bar->Handle(), WM_MOUSELEAVE, 0, 0);
}

void TdxBarManager::SetOwnerFormActive(bool AActive, bool AForce, HWND AActivated) {
  // A repeated state is ignored unless forced. A nested call is ignored even when forced: showing,
  // hiding and closing windows can send activation messages that lead back here.
  if ((FOwnerFormActive == AActive && !AForce) || (FInternalState & bmsShowingFloatingBars)) return;
  FOwnerFormActive = AActive;
  FInternalState |= bmsShowingFloatingBars;
  // Clears the guard flag on every way out, including early returns and exceptions. The link keeps
  // the destructor from writing to a manager destroyed in the meantime.
  struct TClear {
    TdxBarManager* Manager;
    TcxObjectLinkScope Alive;
    ~TClear() {
      if (Alive.Alive()) Manager->FInternalState &= ~bmsShowingFloatingBars;
    }
  } clear{this, TcxObjectLinkScope(this)};
  auto* owner = dynamic_cast<TWinControl*>(Owner());
  TCustomForm* topForm = FormOfManager(this, bfkTopLevel);
  auto repaintCaptions = [&] {
    for (int i = 0; i < FBars->Count(); ++i)
      if (TdxBar* bar = FBars->Items(i); IsFloating(bar)) bar->Control()->RedrawFrame();
  };
  // Decides between really showing or hiding the floating bars and merely redrawing their frames
  // for the new activation state.
  const bool option = FHideFloatingBarsWhenInactive || AForce;
  if (AActive) {
    if (!option) return repaintCaptions();
    TCustomForm* form = FormOfManager(this, bfkTopLevelOrMDIChild);
    // Bars are not brought up over a hidden or minimized owner. A form that is an MDI child passes
    // regardless.
    if (!(ShownAndNotMinimized(WindowHandleOf(owner)) || (form && form->FormStyle() == fsMDIChild))) return;
    for (int i = 0; i < FBars->Count(); ++i)
      if (TdxBar* bar = FBars->Items(i); IsFloating(bar) && bar->Visible() && bar->Control()->HandleAllocated())
        ShowWindow(bar->Control()->Handle(), SW_SHOWNA);
    return;
  }
  const HWND top = WindowHandleOf(topForm);
  // When a direct child of the top form or a window owned by it is activated, popups and floating
  // bars stay as they are, although FOwnerFormActive is already false.
  if (AActivated && top && (GetParent(AActivated) == top || GetWindow(AActivated, GW_OWNER) == top)) return;
  if (ActiveBarWindow && ActiveBarWindow->ClosesForWindow(this, AActivated)) ActiveBarWindow->CloseUp();
  // CloseUp may have destroyed the manager, and everything below uses its fields.
  if (!clear.Alive.Alive()) return;
  if (BarNavigationController) BarNavigationController->EndKeyboardMode();
  if (!option) {
    repaintCaptions();
    if (TdxBarDesignController* design = BarDesignController(); design && design->QuickCustomizationPopup())
      design->CloseQuickCustomizationPopup();
    return;
  }
  // Within the same process, bars are hidden only if the activated window is a form other than the
  // customizing form. Other windows, apart from the application's own, leave them visible. Without
  // a known activated window the test is skipped and the bars are hidden.
  if (AActivated && !IsOtherProcessWindow(AActivated) && !(Application && AActivated == Application->Handle())) {
    auto* activatedForm = dynamic_cast<TCustomForm*>(FindControl(AActivated));
    if (!activatedForm || (FIsCustomizing && activatedForm == FCustomizingForm)) return;
  }
  for (int i = 0; i < FBars->Count(); ++i)
    if (TdxBar* bar = FBars->Items(i); IsFloating(bar) && bar->Control()->HandleAllocated() &&
                                       IsWindowVisible(bar->Control()->Handle()))
      ShowWindow(bar->Control()->Handle(), SW_HIDE);
  // Makes the top form draw its title bar as inactive. On the forced path this is left out.
  if (!AForce && top) SendMessage(top, WM_NCACTIVATE, FALSE, 0);
}

void TdxBarManager::KeepFloatingBarsInWorkArea() {
  auto* owner = dynamic_cast<TWinControl*>(Owner());
  // Without an owner window the point stays at 0,0, which lies on the primary monitor.
  POINT centre{0, 0};
  if (HWND window = WindowHandleOf(owner)) {
    RECT r;
    GetWindowRect(window, &r);
    centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  MONITORINFO monitor;
  if (!GetMonitorInfo(MonitorFromPoint(centre, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  const RECT work = monitor.rcWork;
  // Held while bars move, so that the correction is bracketed as one unit for the designer. The
  // catch block keeps lock and unlock balanced.
  LockDesignerModified();
  try {
    for (int i = 0; i < FBars->Count(); ++i) {
      TdxBar* bar = FBars->Items(i);
      if (bar->DockingStyle() != dsNone) continue;
      TdxBarControl* window = bar->Control();
      const bool hasWindow = window && window->HandleAllocated();
      RECT r;
      if (hasWindow) {
        GetWindowRect(window->Handle(), &r);
      } else {
        // Without a window the bounds are computed from the stored position and client size plus
        // the non-client size of an undocked bar.
        r.left = bar->FloatLeft();
        r.top = bar->FloatTop();
        r.right = r.left + bar->FloatClientWidth() + bar->NonClientWidth(dsNone);
        r.bottom = r.top + bar->FloatClientHeight() + bar->NonClientHeight(dsNone);
      }
      const RECT before = r;
      // Bottom is corrected before top, and right before left, so a bar larger than the work area
      // keeps its top left corner visible. With a work area from 0 to 1040, a bar at 900 to 1100
      // moves to 840 to 1040; one at 0 to 1200 first moves to -160 and then back to 0.
      if (r.bottom > work.bottom) OffsetRect(&r, 0, work.bottom - r.bottom);
      if (r.top < work.top) OffsetRect(&r, 0, work.top - r.top);
      if (r.right > work.right) OffsetRect(&r, work.right - r.right, 0);
      if (r.left < work.left) OffsetRect(&r, work.left - r.left, 0);
      // Only the position is shifted, never the size, so comparing left and top is enough.
      if (r.left == before.left && r.top == before.top) continue;
      if (hasWindow) {
        POINT at{r.left, r.top};
        // SetWindowPos expects parent client coordinates for a child window, but the corrected
        // rectangle is in screen coordinates.
        if (IsChildWindowStyle(window->Handle())) ScreenToClient(GetParent(window->Handle()), &at);
        SetWindowPos(window->Handle(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      } else {
        bar->SetFloatLeft(r.left);
        bar->SetFloatTop(r.top);
      }
    }
  } catch (...) {
    UnlockDesignerModified();
    throw;
  }
  UnlockDesignerModified();
}

void TdxBarManager::ShowItemHelp(const TPoint& APoint) {
  TCustomdxBarControl* barWindow = nullptr;
  TdxBarItemControl* control = nullptr;
  if (ActiveBarWindow) {
    // Searches from the active bar up through its parents for the first selected item with a help
    // context. If a submenu's item has 0 and the parent's item has 120, the parent's item is used.
    for (TCustomdxBarControl* bar = ActiveBarWindow; bar && !control; bar = bar->ParentBar())
      if (TdxBarItemControl* selected = bar->SelectedControl(); selected && selected->Item() && selected->Item()->HelpContext()) {
        control = selected;
        barWindow = bar;
      }
    if (!control) {
      // No selected item has a context of its own, so the active bar is kept and its HelpContext
      // can serve as the fallback.
      barWindow = ActiveBarWindow;
      control = barWindow->SelectedControl();
    }
  } else if (auto* bar = dynamic_cast<TCustomdxBarControl*>(FindControl(WindowFromPoint({APoint.X, APoint.Y})))) {
    POINT p{APoint.X, APoint.Y};
    if (bar->HandleAllocated()) ScreenToClient(bar->Handle(), &p);
    barWindow = bar;
    control = bar->ItemControlAtPoint(TPoint(p.x, p.y));
  }
  // Contexts and rectangle are read before CloseUp, because closing may destroy the bar window and
  // its controls.
  const int itemContext = control && control->Item() ? control->Item()->HelpContext() : 0;
  const TRect itemRect = control && barWindow ? barWindow->ControlScreenRect(control) : TRect();
  const int barContext = barWindow ? barWindow->HelpContext() : 0;
  TcxObjectLinkScope alive(this);
  if (ActiveBarWindow) ActiveBarWindow->CloseUp();
  if (!alive.Alive()) return;
  // The item's context wins over the bar's: 0 and 40 give 40. If both are 0, no help is shown,
  // though the popup has been closed.
  const int context = itemContext ? itemContext : barContext;
  if (!context) return;
  TCustomForm* form = FormOfManager(this, bfkTopLevel);
  if (form && form->HandleAllocated() && form->BorderIcons().Contains(biHelp)) {
    const String file = form->HelpFile();
    // The popup position is set before the topic is requested, at the bottom centre of the item.
    // An item from 100 to 180 with its bottom at 50 gives 140,50. A bar's context has no item to
    // align with.
    if (itemContext)
      WinHelp(form->Handle(), file.c_str(), HELP_SETPOPUP_POS,
              MAKELONG((itemRect.Left + itemRect.Right) / 2, itemRect.Bottom));
    WinHelp(form->Handle(), file.c_str(), HELP_CONTEXTPOPUP, static_cast<ULONG_PTR>(context));
  } else if (Application) {
    Application->HelpContext(context);
  }
}
