// The toolbar window's own controls: the customize mark with its quick popup, the floating caption's
// close and caption buttons, the minimize, restore and close buttons of a maximized MDI child, the
// keyboard focus hand-over, and resizing an item at design time.
#include "platform/classes/Forms.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Menu.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "ui/bars/BarAccessibility.h"
#include "ui/bars/BarButtonControls.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarFadingHelpers.h"
#include "ui/bars/BarHintTiming.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarMDI.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarNavigation.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/BarQuickControl.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/Bars.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

namespace {

// The timer is set only for the hot mark of a floating toolbar, and HandleControlsMessage passes
// ticks with any other identifier on.
constexpr UINT_PTR kMarkWatchTimerId = 1;
// In milliseconds: the pointer's position is checked about twenty times a second while the timer
// runs.
constexpr UINT kMarkWatchInterval = 50;
// The close button's target in the caption's tracking; caption buttons are their indexes.
constexpr int kCloseTarget = -2;

// The MDI buttons' tracking is one for every toolbar window: only one main menu bar shows them.
struct TMDIButtonTracking {
  bool Pressed = false;
  // While pressed: the pointer is inside the pressed button.
  bool Hot = false;
  // Means something only while Pressed is set; ending the tracking clears the flags but leaves the
  // old index here.
  int PressedIndex = -1;
  // Means something only while Hot is set. It becomes -1 when a move finds no button, but
  // HandleMouseLeft clears Hot alone and leaves the index.
  int HotIndex = -1;
} MDITracking;

// Finds the toolbar whose own handle equals Window. A child window inside a toolbar does not
// match, and null or a foreign window gives null.
TCustomdxBarControl* BarWindowAt(HWND Window) {
  for (int i = 0; Window && BarControls && i < BarControls->Count(); ++i) {
    auto* bar = static_cast<TCustomdxBarControl*>(BarControls->Items(i));
    if (bar->HandleAllocated() && bar->Handle() == Window) return bar;
  }
  return nullptr;
}

// Callers pass helper and fader unchecked: with either missing, or a helper that cannot fade now,
// nothing happens and the next redraw shows the plain state.
void StartFade(TdxFadingObjectHelper* AHelper, TdxFader* AFader, bool AIn) {
  if (!AHelper || !AFader || !AHelper->CanFade()) return;
  if (AIn)
    AFader->FadeIn(AHelper);
  else
    AFader->FadeOut(AHelper);
}

}  // namespace

// ---- the mark -------------------------------------------------------------------------------------

int TdxBarControl::MarkState() const {
  // The keyboard's selection of the mark shows it hot; asking the navigation keeps a toolbar the
  // keyboard never reached from making a helper for it.
  auto* selected = BarNavigationController
                       ? dynamic_cast<TdxBarControlMarkAccessibilityHelper*>(BarHelperOf(BarNavigationController->CurrentSelection()))
                       : nullptr;
  // The keyboard's selection takes precedence over whatever state the base class would report.
  if (selected && selected->Toolbar() == this) return 1;
  return TCustomdxBarControl::MarkState();
}

// P is a client point, as in HandleItemMouseMove. A painter without quick customizing makes the
// mark mere decoration, so no point counts as clickable.
bool TdxBarControl::OnClickableMark(const TPoint& P) const {
  TdxBarPainter* painter = BarPainter();
  return painter && painter->AllowsQuickCustomizing() && HasMark() && RectContainsPoint(MarkRect(), P);
}

// Moves the mark between 0 (plain), 1 (hot) and 2 (quick popup open) and carries out what each
// change brings: popup, timer, hint, fading and redraw. Calls in customizing mode or with the
// current state do nothing. Opening or freeing the popup can destroy this toolbar, so the object
// link is tested before members are touched again.
void TdxBarControl::SetMarkState(int AState) {
  if (InCustomizingMode() || AState == FMarkState) return;
  // Stopped on every change, since only the hot state of a floating toolbar sets it again below.
  KillTimerSafe(HandleAllocated() ? Handle() : nullptr, FMarkWatchTimer);
  const int previous = FMarkState;
  // Stored before the popup is opened or freed, so a nested call for the same state returns at the
  // guard above instead of repeating the work.
  FMarkState = AState;
  TdxBarManager* manager = BarManager();
  TcxObjectLinkScope alive(this);
  if (AState == 2) {
    if (TdxBarDesignController* controller = BarDesignController())
      FOpenQuickControl = controller->ShowQuickCustomization(this, MarkScreenRect());
    if (!alive.Alive()) return;
  } else {
    if (TdxBarControl* quick = FOpenQuickControl) {
      // Cleared before the free, so that a nested state change during the popup's destruction
      // finds nothing to free a second time.
      FOpenQuickControl = nullptr;
      // The popup may have gone by itself in the meantime; the lookup compares addresses only and
      // does not touch the object.
      if (IsBarControlAlive(quick)) TObject::Free(quick);
      if (!alive.Alive()) return;
    }
    if (AState == 1) {
      // Only a floating toolbar polls the pointer; a docked one leaves the hot state through its
      // mouse messages.
      if (DockingStyle() == dsNone && HandleAllocated())
        FMarkWatchTimer = SetTimer(Handle(), kMarkWatchTimerId, kMarkWatchInterval, nullptr);
      RequestHint(manager, true, MoreButtonsHint(), this);
    } else if (!(manager && manager->SelectedItem())) {
      // With an item selected the hint is left as it is.
      HideHint(manager);
    }
    if (!alive.Alive()) return;
  }
  // The fade follows the state that was left: 1 to 0 or 1 to 2 fades out, 0 to 1 or 0 to 2 fades
  // in, and leaving 2 starts no fade, so only the redraw shows it.
  if (previous == 1)
    StartFade(FMarkFadingHelper, BarFader(), false);
  else if (previous == 0)
    StartFade(FMarkFadingHelper, BarFader(), true);
  RedrawMark();
}

// Drops the hot state once the pointer is off the mark or the toolbar is no longer showing. The
// timer stops in both cases, while a mark whose popup is open (state 2) keeps its state.
void TdxBarControl::MarkWatchTick() {
  POINT s{};
  GetCursorPos(&s);
  if (IsShowing() && RectContainsPoint(MarkScreenRect(), TPoint{s.x, s.y})) return;
  KillTimerSafe(Handle(), FMarkWatchTimer);
  if (FMarkState == 1) SetMarkState(0);
}

// Closes through the base class first and then puts the parent's mark right. The parent is looked
// up beforehand, because closing can destroy this window, and it has its own link because it can
// be destroyed too.
void TdxBarControl::DoCloseUp() {
  TcxObjectLinkScope alive(this);
  auto* parent = FPopup ? dynamic_cast<TdxBarControl*>(ParentBar()) : nullptr;
  TcxObjectLinkScope parentAlive(parent);
  TCustomdxBarControl::DoCloseUp();
  if (!alive.Alive() || !parent || !parentAlive.Alive()) return;
  // The press that closes the popup would open it again when it lies on the mark.
  POINT s{};
  GetCursorPos(&s);
  // A negative result means the high bit is set, that is, the button is down at this moment.
  if (GetAsyncKeyState(VK_LBUTTON) < 0 && RectContainsPoint(parent->MarkScreenRect(), TPoint{s.x, s.y}))
    parent->SetIgnoreMouseClick(true);
  ResetParentMark();
}

// ---- quick-popup contents -------------------------------------------------------------------------

TClass TdxBarControl::QuickControlClass() const { return TdxBarQuickControl::StaticClass(); }

// Fills the popup with copies of the links the toolbar does not show at present, followed by the
// customize command where quick customizing is allowed.
void TdxBarControl::FillQuickPopup(TdxBarItemLinks* ALinks) {
  if (!ALinks || !FItemLinks) return;
  for (int i = 0; i < FItemLinks->Count(); ++i) {
    TdxBarItemLink* link = FItemLinks->Items(i);
    TdxBarItemControl* control = link->Control();
    // A link without a control gets an empty rectangle and so counts as hidden.
    const TRect r = control ? ControlRect(control) : TRect{};
    // Two ways to be hidden: the link is not among the visible ones, or it is but its control got
    // no area in the layout.
    const bool hidden = FItemLinks->IndexInVisible(link) < 0 || r.Right <= r.Left || r.Bottom <= r.Top;
    if (hidden && link->Item()) ALinks->Add()->Assign(link);
  }
  if (AllowsQuickCustomizing()) AddQuickCustomizeCommand(ALinks);
}

// Adds a link with a new item that belongs to the manager, bound to this toolbar, so that the list
// it opens can be filled from this toolbar's links.
void TdxBarControl::AddQuickCustomizeCommand(TdxBarItemLinks* ALinks) {
  TdxBarItemLink* link = ALinks->AddItemOfClass(TdxBarQuickAccessItem::StaticClass(), BarManager());
  if (!link) return;
  auto* item = static_cast<TdxBarQuickAccessItem*>(link->Item());
  // The item is internal to the popup and is kept apart from the items the user works with.
  if (TdxBarDesignController* controller = BarDesignController()) controller->HideInternalItem(item);
  item->SetCaption(cxGetResourceString(dxBarStrs::dxSBAR_ADDREMOVEBUTTONS));
  item->SetToolbar(this);
  // Separates the command from the hidden items listed above it.
  link->SetBeginGroup(true);
}

// Lists this toolbar's links as entries, then adds the reset command where it applies and the
// customize command. Without a manager or design controller the list stays empty.
void TdxBarControl::FillQuickCustomizeList(TdxBarItemLinks* ALinks) {
  TdxBarManager* manager = BarManager();
  TdxBarDesignController* controller = BarDesignController();
  if (!ALinks || !FItemLinks || !manager || !controller) return;
  // One item for the whole list: each of its links stands for a link of this toolbar.
  auto* entry = new TdxBarQuickCustItem(manager->Owner());
  controller->HideInternalItem(entry);
  for (int i = 0; i < FItemLinks->Count(); ++i) {
    TdxBarItemLink* link = FItemLinks->Items(i);
    // Skips links whose control reports that it is not the toolbar's own item; a link with no
    // control yet is still listed.
    if (link->Control() && !link->Control()->IsOwnItem()) continue;
    // The shared item cannot tell its links apart, so each one carries the toolbar link it stands
    // for as its data.
    if (TdxBarItemLink* added = ALinks->AddItem(entry)) added->SetData(link);
  }
  TdxBar* bar = FShownBar;
  // Reset needs a stored state to return to, the manager's permission and a toolbar that can be
  // reset. Testing bar here also guarantees that the command below captures a non-null pointer.
  const bool reset = manager->ReadFromStream() && manager->AllowReset() && bar && bar->CanReset();
  if (reset)
    controller->AddCommandItem(
        ALinks, TdxBarQuickCustExtButton::StaticClass(), true, bar,
        [bar](TObject*) { bar->ResetWithConfirmation(); }, cxGetResourceString(dxBarStrs::dxSBAR_RESETTOOLBAR));
  // The last argument is true exactly when no reset command was added before this one.
  controller->AddCustomizeCommand(ALinks, TdxBarQuickCustExtButton::StaticClass(), !reset);
}

// ---- the close button and the caption buttons -----------------------------------------------------

void TdxBarControl::SetCloseGlyphState(int AState) {
  // The state is stored even when nothing can be drawn, so a later paint can pick it up; an
  // unchanged state avoids needless drawing.
  if (FCloseGlyphState == AState) return;
  FCloseGlyphState = AState;
  TdxBarPainter* painter = BarPainter();
  if (!painter || !HandleAllocated() || !ShowsCloseButton()) return;
  // The glyph lies in the caption, outside the client area, so this takes a device context of the
  // whole window, whose origin is the window's corner. It must be given back with ReleaseDC.
  HDC dc = GetWindowDC(Handle());
  painter->DrawFloatCloseGlyph(this, dc, CloseButtonBounds(), FCloseGlyphState, true);
  ReleaseDC(Handle(), dc);
}

namespace {

// Gives 2 for pressed with the pointer on the button, 1 for merely hot, 1 also when a pressed
// button has been left, and 0 otherwise. The middle value tells the user that the press is still
// held.
int CloseStateFor(bool AOnButton, bool APressed) { return AOnButton ? (APressed ? 2 : 1) : (APressed ? 1 : 0); }

}  // namespace

// A popup shows the buttons of the toolbar it was opened from, any other window those of its own
// toolbar. An empty collection is returned as null, so callers need one test only.
TdxBarCaptionButtons* TdxBarControl::ShownCaptionButtons() const {
  TdxBar* bar = FPopup ? FSourceBar : FShownBar;
  TdxBarCaptionButtons* buttons = bar ? bar->CaptionButtons() : nullptr;
  return buttons && buttons->Count() > 0 ? buttons : nullptr;
}

void TdxBarControl::CaptionButtonsChanged(int) {
  // With 1 as the region WM_NCPAINT repaints the whole frame, and sending it does so before the
  // call returns. Docked or hidden windows have no caption to refresh.
  if (DockingStyle() == dsNone && HasFloatingCaption() && IsShowing()) SendMessage(Handle(), WM_NCPAINT, 1, 0);
}

// Handles a press in the caption to its end: it takes the mouse capture, runs its own message loop
// and acts only when the button is released over the target it was pressed on. Presses elsewhere
// in the frame go to the base class. Any dispatched message can destroy this window, hence the
// repeated link tests.
void TdxBarControl::TrackCaptionButtons(TMessage& Message) {
  TcxObjectLinkScope alive(this);
  // An open menu of another toolbar is closed from its root first, so that it does not stay up
  // during the tracking.
  if (NotInPopupWindow())
    if (TCustomdxBarControl* active = ActiveBarWindow; active && active != this && IsBarControlAlive(active))
      RootBarWindow(active)->CloseUp();
  if (!alive.Alive() || !HandleAllocated()) return;
  TdxBarCaptionButtons* buttons = ShownCaptionButtons();
  const TRect window = WindowRect();
  // Screen to window coordinates, in which the caption's buttons are laid out: with the window's
  // left edge at 200, a press at screen x 215 becomes 15. The rectangle is read once, before the
  // loop.
  auto windowPoint = [&](POINT AScreen) { return TPoint{AScreen.x - window.Left, AScreen.y - window.Top}; };
  const TPoint start = windowPoint(POINT{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
  // -1 means no target, kCloseTarget the close button, and 0 or more the index of a caption
  // button. The close button is tested first and wins where both would match.
  int target = -1;
  if (ShowsCloseButton() && RectContainsPoint(CloseButtonBounds(), start))
    target = kCloseTarget;
  else if (buttons)
    target = buttons->ButtonAtPoint(start);
  if (target == -1) {
    TCustomdxBarControl::WndProc(Message);
    return;
  }
  auto onTarget = [&](const TPoint& P) {
    return target == kCloseTarget ? RectContainsPoint(CloseButtonBounds(), P) : buttons && buttons->ButtonAtPoint(P) == target;
  };
  auto showStates = [&](const TPoint& P, bool APressed) {
    if (target == kCloseTarget)
      SetCloseGlyphState(CloseStateFor(onTarget(P), APressed));
    else if (buttons)
      buttons->UpdateStates(P, APressed);
  };
  TdxBarManager* manager = BarManager();
  // The owner's window is activated only if floating toolbars stay visible while the application
  // is inactive. Activation runs other windows' handlers, so the link is tested afterwards.
  if (manager && !manager->HideFloatingBarsWhenInactive())
    if (auto* owner = dynamic_cast<TWinControl*>(manager->Owner()); owner && owner->HandleAllocated())
      ActivateTopLevelWindow(owner->Handle());
  if (!alive.Alive()) return;
  showStates(start, true);
  const HWND self = Handle();
  SetCapture(self);
  bool released = false;
  TPoint last = start;
  // Losing the capture to any other window ends the loop with released still false, which cancels
  // the click.
  while (GetCapture() == self) {
    MSG msg{};
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) {
      // The quit message was taken out of the queue here, so it is posted again for the outer
      // message loop to end as well.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;
    // Moves are consumed here and not dispatched, so the ordinary mouse handling does not run
    // during the press. Their coordinates are relative to the client area and go through the
    // screen to the window's corner.
    if (msg.message == WM_MOUSEMOVE && msg.hwnd == self) {
      POINT s{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      win::ClientToScreen(self, &s);
      last = windowPoint(s);
      if (RectContainsPoint(TRect{0, 0, window.Right - window.Left, window.Bottom - window.Top}, last)) {
        // A last position of (-1, -1) is taken to mean that the manager is not following the mouse
        // for this window yet.
        if (LastMousePos().X == -1 && LastMousePos().Y == -1 && manager) manager->StartMouseTracking(this);
        showStates(last, (msg.wParam & MK_LBUTTON) != 0);
      }
      continue;
    }
    if (msg.message == WM_LBUTTONUP && msg.hwnd == self) {
      POINT s{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      win::ClientToScreen(self, &s);
      last = windowPoint(s);
      // Only the place of the release decides: leaving the button and coming back before letting
      // go still counts as a click.
      released = onTarget(last);
      break;
    }
    TranslateMessage(&msg);
    // Everything else, such as painting and timers, runs as usual during the press.
    DispatchMessage(&msg);
    if (!alive.Alive()) return;
  }
  if (!alive.Alive()) return;
  // The loop may have ended because another window took the capture, which must then be left to
  // it.
  if (GetCapture() == self) ReleaseCapture();
  if (!alive.Alive()) return;
  // Removes the pressed look before any action runs; if the pointer is still on the button it
  // shows as hot.
  showStates(last, false);
  if (!released) return;
  if (target != kCloseTarget) {
    ClickCaptionButton(target);
    return;
  }
  // Hiding the toolbar frees this window: what follows goes through the toolbar and the manager.
  TdxBar* bar = FShownBar;
  if (!bar || !manager) return;
  TcxObjectLinkScope managerAlive(manager);
  bar->SetVisible(false);
  if (!managerAlive.Alive()) return;
  manager->DesignerModified();
  manager->DoBarClose(bar);
}

// ---- MDI buttons ------------------------------------------------------------------------------------

bool TdxBarControl::ShowsMDIButtons() const {
  // The buttons act through the child's system menu, so a maximized child without one gets none.
  TdxBarManager* manager = BarManager();
  if (!IsMainMenu() || !manager || !manager->ChildMaximized()) return false;
  const HWND child = manager->ActiveMDIChild();
  return child && (GetWindowLong(child, GWL_STYLE) & WS_SYSMENU);
}

// The main menu can also show a lone close button, without a maximized child, when the manager
// asks for it.
bool TdxBarControl::ShowsMDIOrCloseButtons() const {
  TdxBarManager* manager = BarManager();
  return ShowsMDIButtons() || (IsMainMenu() && manager && manager->ShowCloseButton());
}

// Computes a button's client rectangle, first as a position along and across the toolbar and then
// turned for a vertical one. Index 2 is the close button and the only one that exists without MDI
// buttons; whatever is not shown gives an empty rectangle.
TRect TdxBarControl::MDIButtonRect(int AIndex) const {
  if (AIndex < 0 || AIndex > 2 || !ShowsMDIOrCloseButtons()) return {};
  const bool mdi = ShowsMDIButtons();
  if (!mdi && AIndex != 2) return {};
  auto* self = const_cast<TdxBarControl*>(this);
  const RECT client = self->ClientRect();
  const bool vertical = IsVertical();
  int along = vertical ? client.bottom : client.right;
  const int across = vertical ? client.right : client.bottom;
  const int length = vertical ? FMDIButtonCY : FMDIButtonCX;
  const int thickness = vertical ? FMDIButtonCX : FMDIButtonCY;
  // Three buttons and a gap of 2 before the last. With a length of 16 the area is 50, so on a bar
  // ending at 400 the buttons start at 350, 366 and 384.
  const int area = mdi ? 3 * length + 2 : length;
  // A docked toolbar has its mark at the far end, so the buttons stop short of it.
  if (DockingStyle() != dsNone) along -= MarkAreaSize();
  int position = (across - thickness) / 2;
  // With wrapped items centring over all lines could put the buttons across two of them. They go
  // flush against the last edge if no item reaches into that strip, and otherwise to the middle of
  // the last line.
  if (WrapsItems() && FItemLinks && FItemLinks->VisibleCount() > 0) {
    bool bandFree = true;
    for (int i = 0; i < FItemLinks->VisibleCount(); ++i) {
      const TRect r = FItemLinks->VisibleLinks(i)->ItemRect();
      // On a vertical toolbar the strip lies at the left, because the turn at the end mirrors the
      // across direction.
      if (vertical ? r.Left < thickness : r.Bottom > across - thickness) bandFree = false;
    }
    const int line = FItemLinks->VisibleLinks(FItemLinks->VisibleCount() - 1)->LineThickness();
    position = bandFree ? across - thickness : across - (line - thickness) / 2 - thickness;
  }
  int start = along - length;
  if (mdi) start = along - area + AIndex * length + (AIndex == 2 ? 2 : 0);
  const TRect r{start, position, start + length, position + thickness};
  if (!vertical) return r;
  // Along becomes y, and across is mirrored into x: with across 30 and a button from 16 to 30, x
  // runs from 0 to 14.
  return {across - r.Bottom, r.Left, across - r.Top, r.Right};
}

// Reads the state from the child's system menu. A command that is disabled but not grayed still
// looks enabled and can be hot, yet AForPressing refuses the press.
bool TdxBarControl::MDIButtonEnabled(int AIndex, bool AForPressing) const {
  if (AIndex == 1) return true;
  // The lone close button has no child behind it and does not depend on a system menu.
  if (AIndex == 2 && !ShowsMDIButtons()) return true;
  TdxBarManager* manager = BarManager();
  const HWND child = manager ? manager->ActiveMDIChild() : nullptr;
  // FALSE asks for the window's menu as it stands; TRUE would reset it to the default one.
  HMENU menu = child ? GetSystemMenu(child, FALSE) : nullptr;
  if (!menu) return false;
  const UINT state = GetMenuState(menu, dxBarMDICommand(AIndex), MF_BYCOMMAND);
  // A command the menu lacks is neither hot nor pressed.
  if (state == static_cast<UINT>(-1)) return false;
  return !(state & (AForPressing ? (MF_GRAYED | MF_DISABLED) : MF_GRAYED));
}

// Returns -1 for a disabled button as well as for empty space, so callers need no separate check.
int TdxBarControl::MDIButtonAt(const TPoint& P, bool AForPressing) const {
  if (!ShowsMDIOrCloseButtons()) return -1;
  for (int i = ShowsMDIButtons() ? 0 : 2; i < 3; ++i)
    if (RectContainsPoint(MDIButtonRect(i), P) && MDIButtonEnabled(i, AForPressing)) return i;
  return -1;
}

void TdxBarControl::DrawMDIButton(HDC DC, int AIndex, bool AExcludeFromClip) {
  TdxBarPainter* painter = BarPainter();
  const TRect r = MDIButtonRect(AIndex);
  if (!painter || r.Right <= r.Left) return;
  TdxBarControlMDIButtonFadingHelper* helper = FMDIButtonFadingHelpers[AIndex];
  const RECT rr = r;
  // A running fade paints the button itself; the plain states are drawn only if there is no
  // helper, it is idle or it could not draw.
  if (!helper || helper->IsIdle() || !helper->DrawFadingImage(DC, rr)) {
    // States for the painter: 0 plain, 1 disabled, 2 hot, 3 pressed with the pointer moved off, 4
    // pressed with the pointer on it. Disabled comes first, so it wins over any tracking.
    int state = 0;
    if (!MDIButtonEnabled(AIndex, false))
      state = 1;
    else if (MDITracking.Pressed && MDITracking.PressedIndex == AIndex)
      state = MDITracking.Hot ? 4 : 3;
    else if (MDITracking.Hot && MDITracking.HotIndex == AIndex)
      state = 2;
    painter->DrawMDIButton(this, DC, r, AIndex, state);
  }
  // Keeps painting that follows on the same device context from covering the button.
  if (AExcludeFromClip) ExcludeClipRect(DC, r.Left, r.Top, r.Right, r.Bottom);
}

void TdxBarControl::DrawMDIButtons(bool AExcludeFromClip) {
  if (!ShowsMDIOrCloseButtons()) return;
  const HDC dc = DrawCanvas()->DeviceContext();
  for (int i = ShowsMDIButtons() ? 0 : 2; i < 3; ++i) DrawMDIButton(dc, i, AExcludeFromClip);
}

void TdxBarControl::RedrawMDIButtons() {
  if (!HandleAllocated() || !ShowsMDIOrCloseButtons()) return;
  for (int i = ShowsMDIButtons() ? 0 : 2; i < 3; ++i) {
    const RECT r = MDIButtonRect(i);
    InvalidateRect(Handle(), &r, FALSE);
  }
  // Paints at once instead of waiting for the queue to run empty, so the button follows the
  // pointer without delay.
  UpdateWindow(Handle());
}

bool TdxBarControl::MDIButtonPressed() { return MDITracking.Pressed; }
bool TdxBarControl::MDIButtonHot() { return MDITracking.Hot; }
int TdxBarControl::MDIButtonPressedIndex() { return MDITracking.PressedIndex; }
int TdxBarControl::MDIButtonHotIndex() { return MDITracking.HotIndex; }

// Returns true when the press was taken. The action itself runs later, in the WM_LBUTTONUP branch
// of HandleControlsMessage.
bool TdxBarControl::StartMDIButtonTracking(const TPoint& P) {
  TdxBarManager* manager = BarManager();
  if (!ShowsMDIOrCloseButtons() || !manager || manager->InCustomizing() || !HandleAllocated()) return false;
  const int index = MDIButtonAt(P, true);
  if (index < 0) return false;
  MDITracking = {true, true, index, index};
  RedrawMDIButtons();
  // With the capture the release reaches this window even when the pointer has left it.
  SetCapture(Handle());
  return true;
}

void TdxBarControl::EndMDIButtonTracking() {
  if (!MDITracking.Pressed) return;
  // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED at once, whose
  // handler can call this method again and must find no press.
  MDITracking.Pressed = false;
  MDITracking.Hot = false;
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  RedrawMDIButtons();
}

// ---- mouse ------------------------------------------------------------------------------------------

void TdxBarControl::HandleItemMouseMove(TShiftState Shift, const TPoint& P, TdxBarItemControl* AControl) {
  // During a press the moves serve the pressed button alone: it switches between inside and
  // outside, and nothing else on the toolbar becomes hot.
  if (MDITracking.Pressed) {
    const bool inside = RectContainsPoint(MDIButtonRect(MDITracking.PressedIndex), P);
    if (inside != MDITracking.Hot) {
      MDITracking.Hot = inside;
      RedrawMDIButtons();
    }
    return;
  }
  TcxObjectLinkScope alive(this);
  if (ShowsMDIOrCloseButtons()) {
    const int hot = MDIButtonAt(P, false);
    // Changes when a button is entered or left or the pointer goes straight to another one. Moving
    // from 1 to 2, for instance, fades 1 out and 2 in; moves within one button redraw nothing.
    if ((hot >= 0) != MDITracking.Hot || (hot >= 0 && hot != MDITracking.HotIndex)) {
      const int previous = MDITracking.Hot ? MDITracking.HotIndex : -1;
      MDITracking.Hot = hot >= 0;
      MDITracking.HotIndex = hot;
      if (previous >= 0) StartFade(FMDIButtonFadingHelpers[previous], BarFader(), false);
      if (hot >= 0) StartFade(FMDIButtonFadingHelpers[hot], BarFader(), true);
      RedrawMDIButtons();
    }
  }
  if (FItemSizing) {
    TdxBarManager* manager = BarManager();
    if (TdxBarItemControl* control = manager ? manager->SelectedItem() : nullptr; control && OwnsItemControl(control))
      control->UserSizingMove(P);
  }
  // The mark is put back only after the base class has handled the move. An item selected there
  // then keeps SetMarkState from hiding the hint.
  bool markBack = false;
  if (!ShouldIgnoreMouse(true)) {
    const TPoint offset = ClientOffset();
    // MarkRect is tested with the client point, but the caption and close buttons need the point
    // relative to the window's corner.
    const TPoint windowPoint{P.X + offset.X, P.Y + offset.Y};
    if (TdxBarCaptionButtons* buttons = ShownCaptionButtons())
      buttons->UpdateStates(windowPoint, false);
    // While a child menu is open neither the mark nor the close button reacts to the pointer.
    if (!ChildBar()) {
      TdxBarPainter* painter = BarPainter();
      const bool clickable = painter && painter->AllowsQuickCustomizing() && HasMark();
      if (clickable && FMarkState != 2) {
        if (RectContainsPoint(MarkRect(), P))
          SetMarkState(1);
        else
          markBack = FMarkState == 1;
      }
      if (!alive.Alive()) return;
      if (ShowsCloseButton() && painter && painter->MenuItemsUseMenuBrush())
        SetCloseGlyphState(RectContainsPoint(CloseButtonBounds(), windowPoint) ? 1 : 0);
    }
  }
  TCustomdxBarControl::HandleItemMouseMove(Shift, P, AControl);
  if (markBack && alive.Alive()) SetMarkState(0);
}

void TdxBarControl::HandleMouseLeft() {
  TcxObjectLinkScope alive(this);
  TCustomdxBarControl::HandleMouseLeft();
  if (!alive.Alive()) return;
  if (TdxBarCaptionButtons* buttons = ShownCaptionButtons())
    buttons->UpdateStates({-30000, -30000}, false);
  // An active toolbar keeps its close and MDI button states when the mouse leaves; only its
  // selected button is repainted. A pressed MDI button keeps its state as well, as the capture
  // still follows it.
  if (!Active()) {
    SetCloseGlyphState(0);
    if (ShowsMDIOrCloseButtons() && MDITracking.Hot && !MDITracking.Pressed) {
      MDITracking.Hot = false;
      RedrawMDIButtons();
    }
  } else if (auto* button = dynamic_cast<TdxBarButtonLikeControl*>(SelectedControl())) {
    InvalidateItemControl(button);
  }
}

// ---- focus and keyboard -----------------------------------------------------------------------------

void TdxBarControl::ActivateWithControl(TdxBarItemControl* AControl) {
  TcxObjectLinkScope alive(this);
  POINT s{};
  GetCursorPos(&s);
  // The toolbar under the pointer is told that the mouse has left, since the keyboard or code now
  // activates another one and two would look hot.
  if (TCustomdxBarControl* other = BarWindowAt(WindowFromPoint(s)); other && other != this) {
    other->MouseLeft();
    if (!alive.Alive()) return;
  }
  CancelActiveFormModes();
  if (!alive.Alive()) return;
  // Remembered before the base class activates the toolbar, so that DeactivateAndDeselect can
  // return the focus there.
  FFocusBeforeBar = GetFocus();
  TCustomdxBarControl* parent = ParentBar();
  // Raises the form that holds the toolbar, without moving or resizing it. This is skipped when
  // customizing, inside a popup window, and for a popup whose parent has the focus already.
  if (!InCustomizingMode() && !(FPopup && parent && parent->IsFocusedBar()) && NotInPopupWindow())
    if (TCustomForm* form = FormOfManager(BarManager(), bfkTopLevelOrMDIChild); form && form->HandleAllocated()) {
      SetWindowPos(form->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      if (!alive.Alive()) return;
    }
  // Without a given control the first visible one is taken, passing over the system menu of a
  // maximized MDI child.
  if (!AControl && FItemLinks)
    for (int i = 0; i < FItemLinks->VisibleCount() && !AControl; ++i) {
      TdxBarItemControl* control = FItemLinks->VisibleLinks(i)->Control();
      if (control && !dynamic_cast<TSystemMenuSubItemControl*>(control)) AControl = control;
    }
  TCustomdxBarControl::ActivateWithControl(AControl);
  if (!alive.Alive()) return;
  TdxBarManager* manager = BarManager();
  // Without this test a second activation would record the toolbar as its own predecessor. An
  // object link is kept, not a pointer, because the earlier toolbar may be destroyed in the
  // meantime.
  if (manager && manager->FocusedBarControl() != this) {
    FreeObjectLinkAndNil(FFocusedBarBefore);
    FFocusedBarBefore = CreateObjectLink(manager->FocusedBarControl());
    manager->SetFocusedBarControl(this);
  }
}

// Reverses ActivateWithControl: the focused toolbar goes back to the one before, then the keyboard
// focus to the window that had it.
void TdxBarControl::DeactivateAndDeselect() {
  TcxObjectLinkScope alive(this);
  TdxBarManager* manager = BarManager();
  if (manager && manager->FocusedBarControl() == this) {
    auto* before = static_cast<TCustomdxBarControl*>(LinkedObjectOf(FFocusedBarBefore));
    manager->SetFocusedBarControl(IsBarControlAlive(before) ? before : nullptr);
  }
  FreeObjectLinkAndNil(FFocusedBarBefore);
  TCustomdxBarControl::DeactivateAndDeselect();
  if (!alive.Alive()) return;
  TCustomForm* form = AnyParentForm();
  // The focus goes back only while the application and this form are active, so it is not pulled
  // away from where the user has gone, and only to a window that still exists and is visible.
  if (Application->Active() && form && form->Active() && FFocusBeforeBar && IsWindow(FFocusBeforeBar) &&
      IsWindowVisible(FFocusBeforeBar))
    win::SetFocus(FFocusBeforeBar);
}

void TdxBarControl::HandleKeyDown(TMessage& Message) {
  if (Message.WParam == VK_ESCAPE) {
    // The key is marked as used before closing, because CloseByEscape can destroy the toolbar and
    // nothing should be done after it.
    Message.WParam = 0;
    Message.Result = 0;
    CloseByEscape();
    return;
  }
  TCustomdxBarControl::HandleKeyDown(Message);
}

void TdxBarControl::SetActive(bool AActive) {
  // Before the base class deactivates the toolbar, its selected item's mark in customizing mode,
  // an open drop-down and the pressed state are taken back. Closing the drop-down can destroy the
  // toolbar, which ends the call.
  if (!AActive) {
    TcxObjectLinkScope alive(this);
    TdxBarItemControl* selected = SelectedControl();
    if (InCustomizingMode() && selected) {
      selected->SetMouseSelected(false);
      InvalidateItemControl(selected);
    }
    if (auto* button = dynamic_cast<TdxBarButtonControl*>(selected); button && button->IsDroppedDown()) {
      button->CloseDropDown(false);
      if (!alive.Alive()) return;
    }
    SetIsDowned(false);
    HideFocus();
    if (!alive.Alive()) return;
  }
  TCustomdxBarControl::SetActive(AActive);
}

void TdxBarControl::SelectControlByKeyboard(TdxBarItemControl* AControl) {
  // Both values are read before the base class moves the selection; afterwards the old control is
  // only compared by address, not used.
  TdxBarItemControl* before = SelectedControl();
  const bool beforeActive = before && before->IsActive();
  TcxObjectLinkScope alive(this);
  TCustomdxBarControl::SelectControlByKeyboard(AControl);
  if (!alive.Alive() || InCustomizingMode()) return;
  // Moving on from an open control opens the next one: the menu bar keeps its menus down.
  TdxBarItemControl* selected = SelectedControl();
  if (!beforeActive || !selected || selected == before || selected->IsActive()) return;
  // Through activation, so the opened menu counts as dropped down and the next move closes it.
  if (dynamic_cast<TdxBarSubItemControl*>(selected)) SetIsDowned(true);
  selected->Activate(false);
}

// ---- design-time item sizing ------------------------------------------------------------------------

void TdxBarControl::PrepareLinkDrag(const TPoint& P, bool ASameControl) {
  TdxBarManager* manager = BarManager();
  TdxBarItemControl* control = manager ? manager->SelectedItem() : nullptr;
  // A press on the sizing edge of the item already selected starts a resize; any other press
  // becomes an ordinary drag in the base class. The capture keeps the moves coming until the
  // button is released.
  if (ASameControl && control && OwnsItemControl(control) && HandleAllocated() && control->IsUserSizingPoint(P)) {
    FItemSizing = true;
    control->BeginUserSizing(P);
    SetCapture(Handle());
    return;
  }
  TCustomdxBarControl::PrepareLinkDrag(P, ASameControl);
}

// ---- messages ---------------------------------------------------------------------------------------

bool TdxBarControl::HandleControlsMessage(TMessage& Message) {
  // Returns true when the message is finished with and false when the caller's further handling
  // should still see it.
  TdxBarManager* manager = BarManager();
  // Looked up afresh for each use, because the manager's selected item may have changed or belong
  // to another toolbar by then.
  auto sizedControl = [&]() -> TdxBarItemControl* {
    TdxBarItemControl* control = manager ? manager->SelectedItem() : nullptr;
    return control && OwnsItemControl(control) ? control : nullptr;
  };
  switch (Message.Msg) {
    case WM_NCLBUTTONDOWN:
      if (!AcceptsMouseInput()) return false;
      TrackCaptionButtons(Message);
      return true;
    case WM_LBUTTONUP: {
      if (!AcceptsMouseInput() || IgnoreMouseClick()) return false;
      if (FItemSizing) {
        // Cleared before ReleaseCapture, because WM_CAPTURECHANGED arrives during that call and
        // would otherwise end the sizing a second time, as cancelled.
        FItemSizing = false;
        TcxObjectLinkScope alive(this);
        if (TdxBarItemControl* control = sizedControl()) control->EndUserSizing(true);
        if (!alive.Alive()) return true;
        ReleaseCapture();
        if (!alive.Alive()) return true;
      }
      if (MDITracking.Pressed) {
        // Read before the tracking ends, since the redraw and the command below may change what
        // the toolbar shows.
        const int index = MDITracking.PressedIndex;
        const bool over = RectContainsPoint(MDIButtonRect(index), TPoint{Message.XPos(), Message.YPos()});
        const bool mdi = ShowsMDIButtons();
        TcxObjectLinkScope alive(this);
        EndMDIButtonTracking();
        if (!alive.Alive()) return true;
        // EndMDIButtonTracking has cleared the hot state, but the pointer may still be on the
        // button, which should then look hot.
        MDITracking.Hot = over;
        MDITracking.HotIndex = over ? index : -1;
        RedrawMDIButtons();
        // The same button acts on the child window when MDI buttons are shown; the lone close
        // button raises the manager's close event instead.
        if (over && mdi && manager) {
          manager->ExecuteMDICommand(index);
        } else if (over && manager) {
          manager->DoCloseButtonClick();
        }
        if (!alive.Alive()) return true;
      }
      return false;
    }
    case WM_CAPTURECHANGED:
      if (FItemSizing) {
        FItemSizing = false;
        // Losing the capture ends the resize with false, where a proper release passes true.
        if (TdxBarItemControl* control = sizedControl()) control->EndUserSizing(false);
      }
      // A tracked MDI button loses its press with the capture, as with a cancelled mode.
      if (MDITracking.Pressed && reinterpret_cast<HWND>(Message.LParam) != (HandleAllocated() ? Handle() : nullptr))
        EndMDIButtonTracking();
      return false;
    case WM_CANCELMODE:
      EndMDIButtonTracking();
      return false;
    case WM_TIMER:
      if (Message.WParam != kMarkWatchTimerId) return false;
      MarkWatchTick();
      return true;
    case WM_SETCURSOR: {
      // The message also arrives for child windows such as an embedded editor, which choose their
      // own cursor.
      if (!HandleAllocated() || reinterpret_cast<HWND>(Message.WParam) != Handle()) return false;
      POINT p{};
      GetCursorPos(&p);
      win::ScreenToClient(Handle(), &p);
      // Outside customizing mode no edge is sensitive, so only a resize already under way shows
      // the sizing cursor.
      TdxBarItemControl* control = InCustomizingMode() ? sizedControl() : nullptr;
      if (FItemSizing || (control && control->IsUserSizingPoint(TPoint{p.x, p.y}))) {
        win::SetCursor(Screen->Cursors(crdxBarEditSizing));
        // A nonzero result keeps the default handling from setting another cursor.
        Message.Result = 1;
        return true;
      }
      if (!FBeingDragged && CanMove()) SetDetachCursor(RectContainsPoint(GripHitBounds(), TPoint{p.x, p.y}));
      return false;
    }
    default:
      return false;
  }
}
