// A bar window under the mouse and the keyboard: hot tracking of its item controls, presses and
// clicks, selection, joining and leaving the chain of active bars, moving between toolbars, and
// the design selections and link drags of customizing mode.
//
// Whatever calls out to item controls, the manager or user code holds an object link on the bar
// and stops once the bar is gone; a control that ran user code is used again only while the bar
// still owns it.
#include "platform/classes/Forms.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Metrics.h"
#include "platform/win/Rects.h"
#include "platform/win/Window.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarHintTiming.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarNavigation.h"
#include "ui/bars/BarQuickControl.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/Bars.h"
#include "ui/controls/ControlServices.h"
#include "ui/foundation/core/ObjectLinks.h"

using namespace win;

namespace {

// PtInRect leaves out the right and bottom edges, so for a rectangle from 0,0 to 4,4 the point 3,3
// is inside and 4,4 is not.
bool Contains(const TRect& R, const TPoint& P) {
  const RECT r = R;
  return PtInRect(&r, POINT{P.X, P.Y});
}

// A link whose control is gone may still be the selection: it is no selection of "none".
bool IsCurrentSelection(const TCustomdxBarControl* ABar, TdxBarItemControl* AControl) {
  return ABar->SelectedControl() == AControl && ABar->SelectedLink() == (AControl ? AControl->ItemLink() : nullptr);
}

// MouseLeft stores -1,-1 in FLastMousePos to say the mouse is not over the bar. MouseMove and
// MouseDown take that as the cue to run the entering steps first.
bool IsUnknown(const TPoint& P) { return P.X == -1 && P.Y == -1; }

// Buttons and sub-items open their drop-down animated only after a press or a hover.
void SetAnimateNextDropDown(TdxBarItemControl* AControl, bool Value) {
  // A null control fails the cast and is skipped, so callers may pass SelectedControl() unchecked.
  if (auto* buttonLike = dynamic_cast<TdxBarButtonLikeControl*>(AControl)) buttonLike->SetAnimateNextDropDown(Value);
}

// An edit or combo whose inner window takes the keys.
bool IsEditing(TdxBarItemControl* AControl) {
  auto* window = dynamic_cast<TdxBarWinControl*>(AControl);
  return window && window->Focused();
}

// Whether the drop-down of the item may take what the manager drags.
bool AcceptsDraggedItem(TdxBarItem* AItem, TdxBarDragInfo* ADrag) {
  // Only a TdxBarButton can say yes; other kinds of item refuse the drag. The error text is
  // dropped because callers need just the answer.
  auto* button = dynamic_cast<TdxBarButton*>(AItem);
  String error;
  return button && button->AcceptsDropDownItem(ADrag->DraggedItem(), error);
}

// The manager's changing-focused-item lock for a scope, when asked for; let go only while the
// manager lives.
class TChangingFocusedItem {
 public:
  // With ALock false or no manager, FManager stays null and the destructor does nothing, so lock
  // and unlock stay paired.
  TChangingFocusedItem(TdxBarManager* AManager, bool ALock) : FManager(ALock ? AManager : nullptr), FAlive(FManager) {
    if (FManager) FManager->LockChangingFocusedItem();
  }
  ~TChangingFocusedItem() {
    if (FManager && FAlive.Alive()) FManager->UnlockChangingFocusedItem();
  }
  // A copy would unlock the manager a second time for a single lock.
  TChangingFocusedItem(const TChangingFocusedItem&) = delete;
  TChangingFocusedItem& operator=(const TChangingFocusedItem&) = delete;

 private:
  // Must stay declared before FAlive: members are initialised in declaration order, and FAlive is
  // built from FManager.
  TdxBarManager* FManager;
  TcxObjectLinkScope FAlive;
};

// The popup menu component whose menu window this is; nil for none.
TdxBarCustomPopupMenu* PopupMenuOfWindow(TdxBarManager* AManager, TCustomdxBarControl* AWindow) {
  if (!AManager || !AWindow) return nullptr;
  for (int i = 0; i < AManager->PopupMenuCount(); ++i)
    if (AManager->PopupMenus(i)->MenuControl() == AWindow) return AManager->PopupMenus(i);
  return nullptr;
}

// Every toolbar of every manager, in the managers' order.
std::vector<TdxBar*> AllToolbars() {
  // SwitchBar steps through this list by index, so its order is the order in which Ctrl+Tab visits
  // the toolbars. Without a manager list the result is empty.
  std::vector<TdxBar*> bars;
  for (int m = 0; BarManagers && m < BarManagers->Count(); ++m)
    if (TdxBarManager* manager = BarManagers->Managers(m))
      for (int i = 0; i < manager->Bars()->Count(); ++i) bars.push_back(manager->Bars()->Items(i));
  return bars;
}

}  // namespace

// ---- selection ----

void TCustomdxBarControl::SetSelectedControl(TdxBarItemControl* AControl) {
  // The old control is read before FSelectedLink changes so that it can be repainted afterwards.
  // This method does not deactivate it; SelectControlByKeyboard and HotTrackControl do that before
  // they call here.
  TdxBarItemControl* previous = SelectedControl();
  if (IsCurrentSelection(this, AControl)) return;
  TcxObjectLinkScope alive(this);
  TdxBarDesignController* controller = BarDesignController();
  if (auto* quick = controller ? dynamic_cast<TCustomdxBarControl*>(controller->QuickCustomizationPopup()) : nullptr;
      AControl && quick && quick != this && IsBarControlAlive(quick) && !quick->Active()) {
    // The selection may come back before the popup's timer ticks.
    if (auto* hiding = dynamic_cast<TdxBarQuickControl*>(quick))
      hiding->StartHiding();
    else
      controller->CloseQuickCustomizationPopup();
    if (!alive.Alive()) return;
  }
  FSelectedLink = AControl ? AControl->ItemLink() : nullptr;
  if (BehaviourFlags() & dxBarBehaviourKeyboardNavigation) FIsDowned = false;
  TdxBarManager* manager = BarManager();
  if (manager) {
    // The manager call may run code that destroys this bar, so the link is tested right after it
    // and before any further member is touched. While customizing, the manager is also given the
    // root bar window.
    if (InCustomizingMode())
      manager->SetSelectedItem(AControl, this, RootBarWindow(this));
    else
      manager->SetSelectedItem(AControl, this);
    if (!alive.Alive()) return;
  }
  // The old control may have gone during the calls above; the ownership test comes before it is
  // used for repainting.
  if (previous && OwnsItemControl(previous)) InvalidateItemControl(previous);
  if (AControl) InvalidateItemControl(AControl);
  if (!AControl) SetCursor(crDefault);
  // With no control selected, the hint request still goes out for a menu (BarKind 2) or while
  // FMarkState is 0; otherwise only a selected control causes one.
  if (AControl || BarKind() == 2 || FMarkState == 0) RequestHint(manager, true, {}, AControl);
  if (!alive.Alive()) return;
  // Without a control there is no hint text to ask for, whatever the manager shows for disabled items.
  if (AControl && (AControl->IsEnabled() || (manager && manager->ShowHintForDisabledItems())))
    SetHint(GetLongHint(AControl->HintText()));
  else
    SetHint({});
  if (TdxBarCustomPopupMenu* popup = PopupMenuOfWindow(manager, RootBarWindow(this)); popup && popup->UseOwnMessageLoop())
    Application->SetHint(Hint());
}

void TCustomdxBarControl::SelectControlByKeyboard(TdxBarItemControl* AControl) {
  // Mouse presses and design selections come through here too, not just keys. Selecting the
  // current control again does nothing, so ItemControlFocused does not run a second time for it.
  if (!HandleAllocated() || IsDestroying() || IsCurrentSelection(this, AControl)) return;
  TcxObjectLinkScope alive(this);
  {
    TdxBarItemControl* selected = SelectedControl();
    // The lock is taken only when the selection passes from one control to another. Moving to or
    // from no selection runs without it.
    TChangingFocusedItem lock(BarManager(), selected && AControl);
    if (selected && selected->IsActive()) selected->Deactivate(true);
    if (!alive.Alive()) return;
    // Deactivating the old control can run code that removes the new one, so ownership is checked
    // again before AControl is used.
    if (AControl && !OwnsItemControl(AControl)) return;
    // A sub-item reached this way opens its menu without animation. PressControl turns animation
    // back on after this call when the mouse made the selection.
    if (auto* subItem = dynamic_cast<TdxBarSubItemControl*>(AControl)) subItem->SetAnimateNextDropDown(false);
    if (AControl) AControl->SetMouseSelected(false);
    SetSelectedControl(AControl);
  }
  // Runs after the inner block has ended, so the focus lock is already released when the control
  // learns that it has the focus.
  if (alive.Alive() && AControl && OwnsItemControl(AControl)) ItemControlFocused(AControl);
}

void TCustomdxBarControl::HotTrackControl(TdxBarItemControl* AControl) {
  if (!HandleAllocated() || IsDestroying()) return;
  // While the navigation controller drives this bar, mouse movement must not pull the selection
  // away from it.
  if ((BehaviourFlags() & dxBarBehaviourKeyboardNavigation) && BarNavigationController &&
      BarNavigationController->DrivesBarControl(this))
    return;
  TdxBarItemControl* selected = SelectedControl();
  // An edit that holds the focus keeps the selection, so passing over other items does not
  // interrupt typing.
  if (IsCurrentSelection(this, AControl) || (selected && selected->HasInnerWindow() && IsEditing(selected))) return;
  TcxObjectLinkScope alive(this);
  TdxBarManager* manager = BarManager();
  {
    TChangingFocusedItem lock(manager, selected && AControl);
    if (selected && selected->IsActive()) selected->Deactivate(false);
    if (!alive.Alive()) return;
    if (AControl && !OwnsItemControl(AControl)) return;
    if (AControl) AControl->SetMouseSelected(true);
    SetSelectedControl(AControl);
  }
  if (!alive.Alive()) return;
  // Read again because selecting may have run code that changed the selection; the control
  // activated below is the one selected now, not necessarily AControl.
  selected = SelectedControl();
  if (!selected) return;
  TdxBarDragInfo* drag = manager ? manager->DragInfo() : nullptr;
  // While dragging, a drop-down opens only when it may take what is dragged.
  if (!drag || !drag->Running() || !selected->HasDropDown() || AcceptsDraggedItem(selected->Item(), drag)) {
    SetAnimateNextDropDown(selected, true);
    // Hovering is no press: a menu item's sub-menu opens after the hover delay.
    selected->Activate(false);
  }
}

// ---- activation ----

void TCustomdxBarControl::SetActive(bool AActive) {
  // Active bars form a chain through FPreviousActiveBarLink, with ActiveBarWindow at its end. If
  // menu B activates while toolbar A is active, B links back to A and becomes ActiveBarWindow;
  // when B deactivates, A takes over again if it is still alive and active, otherwise the chain
  // ends with null.
  FIsActive = AActive;
  if (AActive) {
    // Only the bar that starts a chain sets BarFullMenus, so this test must come before
    // ActiveBarWindow is assigned. Bars that join later keep the value.
    if (!ActiveBarWindow) BarFullMenus = InCustomizingMode();
    FreeObjectLink(FPreviousActiveBarLink);
    // An object link, not a plain pointer, is kept because the previous bar may be destroyed while
    // this one is active. A bar that is already the active one stores null, so it never becomes
    // its own predecessor.
    FPreviousActiveBarLink = ActiveBarWindow != this ? CreateObjectLink(ActiveBarWindow) : nullptr;
    ActiveBarWindow = this;
    if (!InCustomizingMode() && FItemLinks) FItemLinks->UpdateActions();
    return;
  }
  TcxObjectLinkScope alive(this);
  // While customizing, the link is just dropped, without deactivating the control or telling the
  // manager. Otherwise the full deselection runs, and it can destroy the bar.
  if (InCustomizingMode())
    FSelectedLink = nullptr;
  else
    SelectControlByKeyboard(nullptr);
  // Only the bar at the end of the chain hands ActiveBarWindow back. One that deactivates while a
  // later bar is active leaves it untouched.
  if (!alive.Alive() || ActiveBarWindow != this) return;
  TCustomdxBarControl* previous = PreviousActiveBar();
  ActiveBarWindow = previous && IsBarControlAlive(previous) && previous->FIsActive ? previous : nullptr;
}

// ---- the mouse ----

bool TCustomdxBarControl::HandleInputMessage(TMessage& Message) {
  // True means the message is finished here; false lets the caller go on with its normal handling.
  // Messages that may be needed later are copied to FCurrentMessage first.
  switch (Message.Msg) {
    case WM_MOUSEMOVE: {
      FCurrentMessage = Message;
      TcxObjectLinkScope alive(this);
      // The inherited handler, which leads to MouseMove, must run before TrackMousePosition. On
      // the first move FLastMousePos is then still unknown and MouseMove runs the entering steps;
      // in the other order the position would already be filled in and they would be missed.
      TCustomControl::WndProc(Message);
      if (alive.Alive()) TrackMousePosition(KeysToShiftState(Message.WParam), Message.XPos(), Message.YPos());
      return true;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The press is swallowed but the flag stays set, so that WMLButtonUp can swallow the
      // matching release and clear it.
      if (FIgnoreMouseClick) return true;
      FCurrentMessage = Message;
      return false;
    case WM_LBUTTONUP:
      WMLButtonUp(Message);
      return true;
    case WM_CAPTURECHANGED:
      WMCaptureChanged(Message);
      return true;
    case WM_KEYDOWN:
      WMKeyDown(Message);
      return true;
    default:
      if (Message.Msg >= WM_MOUSEMOVE && Message.Msg <= WM_MOUSEWHEEL) FCurrentMessage = Message;
      return false;
  }
}

void TCustomdxBarControl::TrackMousePosition(TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  // If the mouse is to be ignored by both tests, it counts as having left the bar. If only the
  // first says so, the stored position stays as it was.
  if (ShouldIgnoreMouse(true)) {
    if (ShouldIgnoreMouse(false)) MouseLeft();
    return;
  }
  // The position kept is the cursor's screen position, not the client coordinates that came with
  // the message.
  POINT p{};
  GetCursorPos(&p);
  FLastMousePos = {p.x, p.y};
}

void TCustomdxBarControl::MouseMove(TShiftState Shift, int X, int Y) {
  TcxObjectLinkScope alive(this);
  TCustomControl::MouseMove(Shift, X, Y);
  if (!alive.Alive() || IsDestroying()) return;
  const TPoint p{X, Y};
  if (FDragDown) {
    // The rectangle is centred on the press point. With a drag size of 4 and a press at 100,50 it
    // runs from 98,48 to 102,52; x from 98 to 101 keeps the drag waiting, and 97 or 102 starts it.
    const int cx = GetSystemMetrics(SM_CXDRAG), cy = GetSystemMetrics(SM_CYDRAG);
    const TRect area{FDragPoint.X - cx / 2, FDragPoint.Y - cy / 2, FDragPoint.X - cx / 2 + cx, FDragPoint.Y - cy / 2 + cy};
    if (!Contains(area, p)) {
      // Drag-down goes before the capture: the capture change would otherwise forget what is dragged.
      FDragDown = false;
      ReleaseCapture();
      TdxBarManager* manager = BarManager();
      if (!alive.Alive() || !manager) return;
      TdxBarDragInfo* drag = manager->DragInfo();
      if (TdxBarItemLink* link = drag->DraggedLink(); link && link->Control()) link->Control()->Deactivate();
      if (alive.Alive()) manager->DragItem(drag->DraggedItem(), drag->DraggedLink());
      return;
    }
  }
  if (IsUnknown(FLastMousePos) && !ShouldIgnoreMouse(true)) {
    // Entering also tracks the control under the mouse. The call after it then finds the same link
    // and sends just another move, not a second enter.
    HandleMouseEntered(Shift, p, ItemControlAtPoint(p));
    if (!alive.Alive()) return;
  }
  HandleItemMouseMove(Shift, p, ItemControlAtPoint(p));
}

void TCustomdxBarControl::HandleMouseEntered(TShiftState Shift, const TPoint& P, TdxBarItemControl* AControl) {
  TcxObjectLinkScope alive(this);
  // The manager must know which bar tracks the mouse before anything else happens, because
  // MouseLeft runs the leaving steps only for the bar registered there. HandleMouseLeft undoes the
  // view state set at the end.
  if (TdxBarManager* manager = BarManager()) manager->StartMouseTracking(this);
  if (!alive.Alive()) return;
  TrackItemControl(OwnsItemControl(AControl) ? AControl : nullptr, P, Shift);
  if (alive.Alive()) SetViewState(1);
}

void TCustomdxBarControl::TrackItemControl(TdxBarItemControl* AControl, const TPoint& P, TShiftState Shift) {
  TcxObjectLinkScope alive(this);
  TdxBarItemLink* link = AControl ? AControl->ItemLink() : nullptr;
  // Going from item A to item B sends leave to A, then enter and move to B; moving within B sends
  // only a move; a null control sends only leave to A. Links are compared rather than controls, so
  // a control that has gone is not called.
  if (link != FPrevTrackedLink) {
    TdxBarItemLink* previous = FPrevTrackedLink;
    // Stored before MouseLeave runs, so that a nested call from that handler sees the new link and
    // does not send the leave again.
    FPrevTrackedLink = link;
    if (previous && previous->Control()) previous->Control()->MouseLeave();
    if (!alive.Alive() || (AControl && !OwnsItemControl(AControl))) return;
    if (AControl) AControl->MouseEnter(Shift, P.X, P.Y);
    if (!alive.Alive() || (AControl && !OwnsItemControl(AControl))) return;
  }
  if (AControl) AControl->MouseMove(Shift, P.X, P.Y);
}

void TCustomdxBarControl::HandleItemMouseMove(TShiftState Shift, const TPoint& P, TdxBarItemControl* AControl) {
  if (ShouldIgnoreMouse(true)) return;
  TcxObjectLinkScope alive(this);
  TrackItemControl(AControl, P, Shift);
  if (!alive.Alive()) return;
  // The mouse leaves an edit that is editing alone.
  if (TdxBarManager* manager = BarManager(); manager && IsEditing(manager->SelectedItem())) return;
  // A control that cannot be hot tracked counts as empty space from here on. Over empty space the
  // selection is cleared only if the bar is not an active toolbar, has no child bar open and no
  // clicked control.
  if (AControl && (!OwnsItemControl(AControl) || !AControl->CanHotTrack())) AControl = nullptr;
  // An open child bar keeps the selection while the mouse is over empty space; an active toolbar
  // keeps it over empty space in any case.
  if ((BarKind() != 0 || !FIsActive || AControl) && !FClickedControl && (AControl || !ChildBar())) HotTrackControl(AControl);
}

void TCustomdxBarControl::MouseLeft() {
  // Reset even when the checks below return early, so the next mouse move or press runs the
  // entering steps again.
  FLastMousePos = {-1, -1};
  TdxBarManager* manager = BarManager();
  if (!manager || manager->MouseTrackingBarControl() != this || KeepsMouseTracking()) return;
  manager->EndMouseTracking(this);
  HandleMouseLeft();
}

void TCustomdxBarControl::HandleMouseLeft() {
  SetViewState(0);
  TcxObjectLinkScope alive(this);
  // With no control this sends the last tracked item its MouseLeave and clears FPrevTrackedLink.
  TrackItemControl(nullptr, {-1, -1}, {});
  if (!alive.Alive()) return;
  if (FMarkState == 1) SetMarkState(0);
  if (!alive.Alive()) return;
  TdxBarItemControl* selected = SelectedControl();
  // The selection survives the mouse leaving while a control is clicked, while its drop-down is
  // open, or in customizing mode. Clearing it in the second case would take the selection from the
  // item whose menu the mouse has just moved into.
  if (!FClickedControl && selected && !selected->IsDroppedDown() && !InCustomizingMode()) HotTrackControl(nullptr);
}

void TCustomdxBarControl::DoubleClickAsPress() {
  // Windows sends the second press of a quick pair as a double click. Rewriting the stored message
  // makes it count as another press wherever FCurrentMessage is read later.
  switch (FCurrentMessage.Msg) {
    case WM_LBUTTONDBLCLK: FCurrentMessage.Msg = WM_LBUTTONDOWN; break;
    case WM_RBUTTONDBLCLK: FCurrentMessage.Msg = WM_RBUTTONDOWN; break;
    case WM_MBUTTONDBLCLK: FCurrentMessage.Msg = WM_MBUTTONDOWN; break;
    default: break;
  }
}

void TCustomdxBarControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxObjectLinkScope alive(this);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!alive.Alive()) return;
  const TPoint p{X, Y};
  TdxBarManager* manager = BarManager();
  // A press can arrive without a move before it, or while another bar is still the tracked one, so
  // the entering steps are made up for here. Customizing mode goes without them.
  if ((IsUnknown(FLastMousePos) || (manager && manager->MouseTrackingBarControl() != this)) && !InCustomizingMode()) {
    HandleMouseEntered(Shift, p, ItemControlAtPoint(p));
    if (!alive.Alive()) return;
  }
  TdxBarItemControl* control = ItemControlAtPoint(p);
  // Only a control that is already selected and asks for double clicks gets one. Any other double
  // click goes on as a plain press, which is why both the stored message and ssDouble are changed
  // below.
  if (Shift.Contains(ssDouble) && control && control == SelectedControl() && control->WantsDoubleClick()) {
    DoubleClickControl(control);
    return;
  }
  DoubleClickAsPress();
  Shift.Exclude(ssDouble);
  HandleItemMouseDown(Button, Shift, Contains(ClientRect(), p), control, p);
}

void TCustomdxBarControl::DoubleClickControl(TdxBarItemControl* AControl) {
  if (!AControl) return;
  TdxBarManager* manager = BarManager();
  // At design time the item's designer action replaces the normal double click, whether or not the
  // control hosts a sub-menu.
  if (manager && manager->IsDesigning()) {
    if (TdxBarItem* item = AControl->Item()) item->DesignerAction();
  } else if (!AControl->HostsSubMenu()) {
    AControl->DoubleClick();
  } else if (TCustomdxBarControl* menu = AControl->DroppedBar(); menu && IsBarControlAlive(menu) && menu->HasMark()) {
    // A personalised menu shows its rarely used items.
    menu->SetMarkState(2);
  }
}

void TCustomdxBarControl::HandleItemMouseDown(TMouseButton Button, TShiftState Shift, bool /*AInsideClient*/,
                                              TdxBarItemControl* AControl, const TPoint& P) {
  // Read once, so that every step below follows the same mode even if a handler changes it.
  const bool customizing = InCustomizingMode();
  if (customizing && AControl && !AControl->IsOwnItem()) return;
  TcxObjectLinkScope alive(this);
  if (AControl && !ShouldIgnoreMouse(false)) {
    AControl->MouseDown(Button, Shift, P.X, P.Y);
    if (!alive.Alive()) return;
    // If the handler removed the control, the press goes on as if it had hit empty space.
    if (!OwnsItemControl(AControl)) AControl = nullptr;
  }
  TdxBarManager* manager = BarManager();
  TdxBarItemControl* designSelected = manager ? manager->SelectedItem() : nullptr;
  if (customizing) {
    DesignSelectControl(AControl, Button, Shift);
    if (!alive.Alive()) return;
    if (AControl && !OwnsItemControl(AControl)) AControl = nullptr;
  }
  if (Button == mbLeft) {
    if (customizing)
      PrepareLinkDrag(P, manager && manager->SelectedItem() == designSelected);
    else
      PressControl(AControl);
  } else if (Button == mbRight) {
    if (AControl != SelectedControl()) HideFocus();
    if (alive.Alive() && AllowsCustomizingPopup(true)) ShowCustomizingPopup(OwnsItemControl(AControl) ? AControl : nullptr);
  }
}

void TCustomdxBarControl::ShowCustomizingPopup(TdxBarItemControl* /*AControl*/) {
  TdxBarDesignController* controller = BarDesignController();
  TdxBarManager* manager = BarManager();
  if (!controller || !manager) return;
  // The popup is about the manager's selected item, not the control passed in. If that item
  // belongs to another bar or there is none, the popup gets a null link.
  TdxBarItemControl* selected = manager->SelectedItem();
  controller->ShowLinkPopup(this, selected && OwnsItemControl(selected) ? selected->ItemLink() : nullptr);
}

void TCustomdxBarControl::PressControl(TdxBarItemControl* AControl) {
  if (!AControl || !AControl->IsEnabled() || !AControl->AcceptsMouse()) return;
  TcxObjectLinkScope alive(this);
  // The control must be selected before it is pressed, since WMLButtonUp clicks only the selected
  // control. Selecting can run user code, hence the ownership test that follows.
  SelectControlByKeyboard(AControl);
  if (!alive.Alive() || !OwnsItemControl(AControl)) return;
  HideHint(BarManager());
  TdxBarItemControl* selected = SelectedControl();
  // A menu this press opens animates.
  SetAnimateNextDropDown(selected, true);
  // An edit or combo is brought into view before the press reaches it; that may change the bar, so
  // both checks are repeated.
  if (selected && selected->HasInnerWindow()) {
    MakeControlVisible(selected);
    if (!alive.Alive() || !OwnsItemControl(AControl)) return;
  }
  AControl->Press(true);
  if (alive.Alive() && IsBarControlAlive(this) && OwnsItemControl(AControl))
    if (auto* button = dynamic_cast<TdxBarButtonControl*>(SelectedControl())) button->SetAnimateNextDropDown(false);
}

void TCustomdxBarControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxObjectLinkScope alive(this);
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (!alive.Alive()) return;
  const TPoint p{X, Y};
  HandleItemMouseUp(Button, Shift, Contains(ClientRect(), p), ItemControlAtPoint(p), p);
}

void TCustomdxBarControl::HandleItemMouseUp(TMouseButton Button, TShiftState Shift, bool /*AInsideClient*/,
                                            TdxBarItemControl* AControl, const TPoint& P) {
  TcxObjectLinkScope alive(this);
  if (AControl && !ShouldIgnoreMouse(false)) {
    AControl->MouseUp(Button, Shift, P.X, P.Y);
    if (!alive.Alive()) return;
  }
  // The press already offered the popup to bars that take it on a right click; these take it on
  // the release.
  if (Button == mbRight && AllowsCustomizingPopup(false)) ShowCustomizingPopup(OwnsItemControl(AControl) ? AControl : nullptr);
}

void TCustomdxBarControl::WMLButtonUp(TMessage& Message) {
  // This ends the swallowed click: the press was dropped in HandleInputMessage, and its release is
  // dropped here, once.
  if (FIgnoreMouseClick) {
    FIgnoreMouseClick = false;
    return;
  }
  FCurrentMessage = Message;
  TcxObjectLinkScope alive(this);
  // The capture change below forgets the clicked control.
  TdxBarItemControl* clicked = FClickedControl;
  TCustomControl::WndProc(Message);
  if (!alive.Alive()) return;
  // The drag was armed but the mouse never left the drag rectangle. Releasing the capture brings
  // WMCaptureChanged, which forgets the dragged item, and no click follows.
  if (FDragDown) {
    ReleaseCapture();
    return;
  }
  if (clicked) {
    ReleaseCapture();
    if (!alive.Alive()) return;
  }
  const TPoint p{Message.XPos(), Message.YPos()};
  if (Contains(ClientRect(), p) && FIsActive && !InCustomizingMode()) {
    TdxBarItemControl* control = ItemControlAtPoint(p);
    TdxBarItemControl* selected = SelectedControl();
    if (control && control->AcceptsMouse()) {
      // A release counts as a click only on the selected, enabled control; letting go over another
      // one does not click it.
      if (control->IsEnabled() && control == selected) {
        if (HWND inner = control->HasInnerWindow() ? control->EditWindow() : nullptr) {
          POINT q{p.X, p.Y};
          // The release is passed on in the inner window's own coordinates. With that window at
          // 100,4 in the bar, a release at 110,8 reaches it as 10,4.
          MapWindowPoints(Handle(), inner, &q, 1);
          SendMessage(inner, WM_LBUTTONUP, Message.WParam, MAKELPARAM(q.x, q.y));
        }
        if (alive.Alive() && OwnsItemControl(control)) control->Click(true);
      } else if (!control->IsEnabled() && control != selected && BarKind() == 0) {
        // Releasing over a disabled toolbar item closes the active bars, unless the selected
        // button still has its drop-down open.
        auto* button = dynamic_cast<TdxBarButtonControl*>(selected);
        if (!(button && button->IsDroppedDown())) CloseUp();
      }
    }
  }
  // clicked is only tested for null and never called, so it does no harm if the control was
  // destroyed in the meantime.
  if (clicked && alive.Alive() && IsBarControlAlive(this)) CloseUp();
}

void TCustomdxBarControl::WMCaptureChanged(TMessage& Message) {
  TCustomControl::WndProc(Message);
  // Losing the capture for whatever reason cancels a waiting drag. A drag that MouseMove has
  // started is left alone, because FDragDown is already false by then.
  if (FDragDown) {
    if (TdxBarManager* manager = BarManager()) manager->DragInfo()->SetDragged(nullptr, nullptr);
    FDragDown = false;
  }
  FClickedControl = nullptr;
}

// ---- the keyboard ----

void TCustomdxBarControl::WMKeyDown(TMessage& Message) {
  TcxObjectLinkScope alive(this);
  TCustomControl::WndProc(Message);
  if (!alive.Alive() || !ActiveBarWindow) return;
  auto key = static_cast<WORD>(Message.WParam);
  if (IsVertical()) {
    // The arrows turn with the bar; the message carries the turned key on.
    switch (key) {
      // On a vertical toolbar Down becomes VK_RIGHT and so moves to the next item, while Right
      // becomes VK_DOWN, which is no move there.
      case VK_LEFT: key = VK_UP; break;
      case VK_UP: key = VK_LEFT; break;
      case VK_RIGHT: key = VK_DOWN; break;
      case VK_DOWN: key = VK_RIGHT; break;
      default: break;
    }
    Message.WParam = key;
  }
  const TShiftState shift = GetShiftState();
  const bool menu = BarKind() == 2;
  // The switch only chooses the move; it is carried out once below, so that all keys share the
  // same selection path. Menus move with Up and Down, other bars with Left and Right.
  enum class TMove { None, First, Last, Prior, Next } move = TMove::None;
  bool byTab = false;
  switch (key) {
    case VK_LEFT:
      if (!menu) move = TMove::Prior;
      break;
    case VK_RIGHT:
      if (!menu) move = TMove::Next;
      break;
    case VK_UP:
      if (menu) move = TMove::Prior;
      break;
    case VK_DOWN:
      if (menu) move = TMove::Next;
      break;
    case VK_TAB:
      // Ctrl+Tab goes to the next toolbar and Ctrl+Shift+Tab to the previous one; without Ctrl,
      // Tab moves between the items of this bar.
      if (shift.Contains(ssCtrl)) {
        SwitchBar(!shift.Contains(ssShift));
      } else {
        move = shift.Contains(ssShift) ? TMove::Prior : TMove::Next;
        byTab = true;
      }
      break;
    case VK_HOME: move = TMove::First; break;
    case VK_END: move = TMove::Last; break;
    case VK_F10:
    case VK_MENU: {
      TdxBarManager* manager = BarManager();
      if (key == VK_MENU || (manager && manager->UseF10ForMenu())) {
        Message.Result = 0;
        CloseUp();
        return;
      }
      break;
    }
    default: {
      // The key's character, not the key, decides; the links match the key.
      const char c = VirtualKeyToAnsiChar(key);
      // Space is printable but is not looked up as an accelerator; it falls through to the key
      // handling at the end.
      if (IsPrintableChar(c) && c != ' ') {
        bool ambiguous = false;
        if (TdxBarItemLink* link = FindEnabledAcceleratedLink(key, shift, ambiguous, FSelectedLink); link && link->Control())
          SelectByAccelerator(link->Control(), ambiguous);
      }
      break;
    }
  }
  if (!alive.Alive()) return;
  if (move != TMove::None && FItemLinks) {
    TdxBarItemLink* target = nullptr;
    switch (move) {
      case TMove::First: target = FItemLinks->FirstSelectable(); break;
      case TMove::Last: target = FItemLinks->LastSelectable(); break;
      // With nothing selected, both directions start at the first selectable item.
      case TMove::Prior: target = FSelectedLink ? FItemLinks->PriorSelectable(FSelectedLink) : FItemLinks->FirstSelectable(); break;
      case TMove::Next: target = FSelectedLink ? FItemLinks->NextSelectable(FSelectedLink) : FItemLinks->FirstSelectable(); break;
      case TMove::None: break;
    }
    if (target && target->Control()) {
      SelectControlByKeyboard(target->Control());
      // Tabbing onto an edit enters it.
      if (TdxBarItemControl* selected = alive.Alive() ? SelectedControl() : nullptr; byTab && selected && selected->HasInnerWindow())
        selected->Invoke(false);
    }
  }
  // Selecting or switching bars may have closed this bar or ended the active chain, and then the
  // key must go no further.
  if (!alive.Alive() || !IsBarControlAlive(this) || !ActiveBarWindow) return;
  // This looks at the control selected after any move above, not the one selected when the key
  // arrived. If it takes the key as a drop-down key, HandleKeyDown is not called.
  if (TdxBarItemControl* selected = SelectedControl(); selected && selected->IsEnabled() && selected->IsDropDownKey(key)) {
    selected->KeyDown(key, shift);
    return;
  }
  HandleKeyDown(Message);
}

void TCustomdxBarControl::SwitchBar(bool AForward) {
  TCustomdxBarControl* root = RootBarWindow(this);
  auto* toolbar = dynamic_cast<TdxBarControl*>(root);
  // Switching starts from the toolbar at the root, so it also works from one of its open menus. A
  // root that is itself a menu, or has no shown bar, has no place in the list.
  if (!toolbar || root->BarKind() == 2 || !toolbar->ShownBar()) return;
  const std::vector<TdxBar*> bars = AllToolbars();
  const auto n = static_cast<int>(bars.size());
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (bars[static_cast<std::size_t>(i)] == toolbar->ShownBar()) start = i;
  if (start < 0) return;
  // Each other bar once, wrapping across the managers; the start bar is never a target.
  for (int step = 1; step < n; ++step) {
    // C++ keeps the sign in a remainder, so n is added before the second one. With 4 bars, going
    // back from index 0 gives -1, then 3.
    TdxBar* bar = bars[static_cast<std::size_t>(((start + (AForward ? step : -step)) % n + n) % n)];
    TdxBarControl* window = bar->Control();
    // A hidden toolbar is the library's own (an application menu's pane): the user never switches to it.
    if (bar->Hidden()) continue;
    if (!window || !window->HandleAllocated() || !IsWindowVisible(window->Handle()) || !bar->ItemLinks()) continue;
    // A toolbar without a selectable item that has a control is passed over, since there would be
    // nothing to put the focus on.
    TdxBarItemLink* first = bar->ItemLinks()->FirstSelectable();
    if (!first || !first->Control()) continue;
    // HideFocus can run code that destroys the target window, so it is linked first. If it does
    // go, the method still returns without trying the next toolbar.
    TcxObjectLinkScope target(window);
    toolbar->HideFocus();
    if (target.Alive() && window->OwnsItemControl(first->Control())) window->ActivateWithControl(first->Control());
    return;
  }
}

// ---- customizing ----

void TCustomdxBarControl::DesignSelectControl(TdxBarItemControl* AControl, TMouseButton Button, TShiftState Shift) {
  TcxObjectLinkScope alive(this);
  TdxBarManager* manager = BarManager();
  TPersistent* object = nullptr;
  if (AControl) {
    // The bar is activated with the control before the designer is told of the selection. Each
    // step may destroy the bar or the control, so both are tested again after each one.
    ActivateWithControl(AControl);
    if (!alive.Alive() || !OwnsItemControl(AControl)) return;
    object = AControl->ItemLink();
    if (Button == mbLeft) {
      if (ViewInfo()->Count() > 0 && AControl->IsOwnItem()) {
        if (AControl == SelectedControl()) {
          // A sub-item's menu opens and closes with each click.
          if (AControl->IsActive())
            AControl->Deactivate(true);
          else
            AControl->Activate(true);
          if (!alive.Alive() || !OwnsItemControl(AControl)) return;
          // SetSelectedControl returns early for a control that is already selected and would not
          // reach the manager, so the manager is told directly.
          if (manager) manager->SetSelectedItem(AControl, this, RootBarWindow(this));
        }
        HotTrackControl(AControl);
      }
    } else if (Button == mbRight) {
      // An open drop-down is closed on a right press before the selection moves.
      if (TdxBarItemControl* selected = SelectedControl()) selected->Deactivate(true);
      if (!alive.Alive() || !OwnsItemControl(AControl)) return;
      if (manager && AControl == SelectedControl()) manager->SetSelectedItem(AControl, this, RootBarWindow(this));
      SelectControlByKeyboard(AControl);
    }
    if (!alive.Alive()) return;
  } else {
    // A press on empty space selects what the bar itself offers the designer; if that is null,
    // nothing is selected.
    object = DesignSelectable();
  }
  TdxBarDesignController* controller = BarDesignController();
  if (!object || !controller) return;
  IdxBarSelectableItem* selectable = BarSelectableItemOf(object);
  const bool selected = selectable && selectable->IsSelectedInDesigner();
  // A plain or Ctrl left press passes 2. Shift with the left button passes 1 for an object already
  // selected and 0 for one that is not. A right press passes 0 only if the object is selected and
  // the selection does not hold several links, otherwise 2.
  int operation = 2;
  if (Button == mbRight)
    operation = selected && !controller->SelectionHasSeveralLinks(manager) ? 0 : 2;
  else if (Button == mbLeft && Shift.Contains(ssShift) && !Shift.Contains(ssCtrl))
    operation = selected ? 1 : 0;
  controller->SelectPersistent(manager, object, operation);
}

void TCustomdxBarControl::PrepareLinkDrag(const TPoint& P, bool /*ASameControl*/) {
  TdxBarManager* manager = BarManager();
  // What will be dragged is the manager's selected item, which DesignSelectControl has just set,
  // and only if this bar owns it.
  TdxBarItemControl* control = manager ? manager->SelectedItem() : nullptr;
  if (!control || !OwnsItemControl(control) || !control->IsOwnItem() || !HandleAllocated()) return;
  // Captured first: a capture change forgets an armed drag.
  SetCapture(Handle());
  // Kept in client coordinates, which MouseMove compares with its own. FDragDown only arms the
  // drag; MouseMove starts it, and a release or a lost capture calls it off.
  FDragPoint = P;
  manager->DragInfo()->SetDragged(control->Item(), control->ItemLink());
  FDragDown = true;
}
