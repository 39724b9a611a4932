// Moving toolbars with the mouse: the drag loop of the toolbar collection, the docking timer that
// lets a floating toolbar dock only after a pause, the search for the dock site under the pointer,
// the two windows a toolbar keeps while it is dragged, and the double click that docks or floats it.
#include <algorithm>
#include <optional>

#include "platform/classes/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Rects.h"
#include "platform/win/Window.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/Bars.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

namespace {

// One docking timer for the whole program, and the manager whose drag it serves.
UINT_PTR DockingTimer = 0;
TdxBarManager* DockingTimerManager = nullptr;

// Clears the id as well, so a second call does nothing and the next SetTimer starts a fresh timer.
// The manager pointer is left alone, because the tick still reads it after this call.
void StopDockingTimer() {
  if (DockingTimer) KillTimer(nullptr, DockingTimer);
  DockingTimer = 0;
}

// The high bit of GetAsyncKeyState tells whether the key is down right now, whatever key messages
// are still waiting in the queue.
bool ControlDown() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

TPoint CursorPoint() {
  POINT p{};
  GetCursorPos(&p);
  return {p.x, p.y};
}

TPoint operator+(const TPoint& A, const TPoint& B) { return {A.X + B.X, A.Y + B.Y}; }
TPoint operator-(const TPoint& A, const TPoint& B) { return {A.X - B.X, A.Y - B.Y}; }

// A site placed inside a container is covered where a sibling of that container lies over it.
bool ReachableAt(TdxDockControl* ASite, const TPoint& P) {
  // Where there are no windows to test against, the site counts as reachable and the docking zone
  // alone decides.
  if (!ASite->HandleAllocated()) return true;
  TWinControl* parent = ASite->Parent();
  TWinControl* grandparent = parent ? parent->Parent() : nullptr;
  if (!grandparent || !parent->HandleAllocated() || !grandparent->HandleAllocated()) return true;
  POINT client{P.X, P.Y};
  win::ScreenToClient(grandparent->Handle(), &client);
  // ChildWindowFromPointEx looks at direct children of the grandparent, so the answer is compared
  // with the container holding the site, not with the site itself. Hidden siblings are skipped and
  // do not cover it.
  return ChildWindowFromPointEx(grandparent->Handle(), client, CWP_SKIPINVISIBLE) == parent->Handle();
}

// The pointer of a mouse message on the screen; the cursor for a message without a window.
TPoint MessagePoint(const MSG& AMsg) {
  if (!AMsg.hwnd) return CursorPoint();
  // The coordinates are signed: while the mouse is captured, a pointer left of or above the window
  // gives negative values.
  POINT p{GET_X_LPARAM(AMsg.lParam), GET_Y_LPARAM(AMsg.lParam)};
  win::ClientToScreen(AMsg.hwnd, &p);
  return {p.x, p.y};
}

}  // namespace

// ---- the docking timer --------------------------------------------------------------------------

void TdxBars::DockingTimerTick(HWND, UINT, UINT_PTR, DWORD) {
  // A Windows timer repeats until it is killed, so stopping it first makes this a single shot per
  // pause.
  StopDockingTimer();
  TdxBarManager* manager = DockingTimerManager;
  TdxBars* bars = manager ? manager->Bars() : nullptr;
  if (bars && bars->FDraggedWindow) {
    // The flag is up just for the MoveBarTo call below, where it lets a floating toolbar dock
    // instead of starting the wait again. The destructor lowers it even if that call throws.
    struct TFired {
      explicit TFired(bool& AFlag) : Flag(AFlag) { Flag = true; }
      ~TFired() { Flag = false; }
      bool& Flag;
    } fired(bars->FTimerFired);
    bars->MoveBarTo(bars->FDraggedWindow, CursorPoint() + bars->FDragOffset);
  }
  DockingTimerManager = nullptr;
}

void TdxBars::StartDockingTimer() {
  DockingTimerManager = FBarManager;
  // Passing the running timer's id replaces that timer, so a further move inside a zone starts the
  // wait anew. A negative time is raised to 0, since -1 cast to UINT would mean a wait of about 49
  // days.
  DockingTimer = SetTimer(nullptr, DockingTimer, static_cast<UINT>(std::max(FBarManager->WaitForDockingTime(), 0)),
                          &TdxBars::DockingTimerTick);
}

void TdxBars::ForgetDockingTimer() {
  // The timer is shared, so a manager may cancel it just when it serves that manager's own drag.
  if (DockingTimerManager != FBarManager) return;
  StopDockingTimer();
  DockingTimerManager = nullptr;
}

// ---- the drag -----------------------------------------------------------------------------------

void TdxBars::DragBar(TdxBarControl* AWindow) {
  // The drag loop dispatches messages, which could ask for another drag; FDragging turns such a
  // nested call away.
  if (!AWindow || FDragging || !AWindow->CanMove()) return;
  TdxBar* bar = AWindow->ShownBar();
  if (!bar) return;
  TdxDockControl* site = AWindow->DockingStyle() != dsNone ? AWindow->DockControl() : nullptr;
  int row = -1, column = -1;
  if (site) {
    site->FindColumn(AWindow, row, column);
    // The column starts from the position stored in the toolbar; the same point is read again
    // below when the toolbar is put back into its site.
    if (row >= 0) site->Rows(row)->Columns(column)->WantedPos = {bar->DockedLeft(), bar->DockedTop()};
  }

  // Window creation, painting and dispatched messages can destroy the toolbar's window, so the
  // steps that may do so are followed by a test of this scope before AWindow is used again.
  TcxObjectLinkScope alive(AWindow);
  TdxBarDesignController* design = BarDesignController();
  // Both are declared ahead of the cleanup, which holds them by reference and so sees the values
  // they get later.
  HWND capture = nullptr;
  bool busy = false;
  // Whatever ends the drag, an exception included, leaves no timer, capture or drag state behind.
  struct TCleanup {
    TdxBars* Bars;
    TdxBarControl* Window;
    const TcxObjectLinkScope& Alive;
    TdxBarDesignController* Design;
    HWND& Capture;
    bool& Busy;
    ~TCleanup() {
      StopDockingTimer();
      DockingTimerManager = nullptr;
      // If another window has taken the capture meanwhile, it is left to that window.
      if (Capture && GetCapture() == Capture) ReleaseCapture();
      if (Alive.Alive()) {
        Window->SetDragging(false);
        if (Window->DockingStyle() != dsNone)
          if (TdxDockControl* site = Window->DockControl()) site->StoreColumnPositions();
      }
      Bars->FDragging = false;
      if (Design && Busy) Design->EndBusy();
    }
  } cleanup{this, AWindow, alive, design, capture, busy};

  // Set before the windows are swapped; FindDockSite also reads it to decide whether Ctrl and the
  // drag offset count.
  FDragging = true;
  AWindow->SetDragging(true);
  if (!alive.Alive()) return;
  // Starting from the current cursor position drops a first mouse move that goes nowhere. An empty
  // value forces the next move to be handled.
  std::optional<TPoint> last = CursorPoint();
  FDragStartStyle = AWindow->DockingStyle();
  FDragOffset = {};
  FGrabOffset = {};

  if (site && row >= 0) {
    // The screen point is worked out before the toolbar leaves the site, since its removal may
    // take away the row and column read here.
    POINT p{site->Rows(row)->Columns(column)->WantedPos.X, site->Rows(row)->Columns(column)->WantedPos.Y};
    if (site->HandleAllocated()) win::ClientToScreen(site->Handle(), &p);
    const bool oneOnRow = bar->OneOnRow();
    site->RemoveBarControl(AWindow, false);
    TPoint snapped = *last;
    site->SnapToRow(bar->Row(), oneOnRow, snapped);
    // The offset runs across the rows only. In a horizontal site, a pointer at Y 105 snapped to
    // 100 gives {0, -5}, so pointer plus offset lands on the row's snapped position.
    FDragOffset = site->IsVertical() ? TPoint{snapped.X - last->X, 0} : TPoint{0, snapped.Y - last->Y};
    AWindow->BeginInternalUpdate();
    try {
      site->InsertBarControl(AWindow, {p.x, p.y}, false);
    } catch (...) {
      AWindow->EndInternalUpdate();
      throw;
    }
    AWindow->EndInternalUpdate();
    // Measured after the toolbar is back in the site, as that may have moved it. A pointer at
    // {310, 105} over a window at {300, 100} gives a grab offset of {10, 5}.
    const TRect bounds = AWindow->WindowRect();
    FGrabOffset = {last->X - bounds.Left, last->Y - bounds.Top};
  }

  ProcessPendingPaints();
  if (!alive.Alive()) return;
  if (design) {
    design->BeginBusy();
    busy = true;
  }
  capture = FBarManager->DragCaptureWindow();
  // Without a window to hold the mouse there is no loop; the cleanup takes back what was begun.
  if (!capture) return;
  SetCapture(capture);

  MSG msg{};
  // The capture is tested before each message is fetched, so losing it to another window ends the
  // drag.
  while (GetCapture() == capture) {
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (!got) {
      // Quitting belongs to the outer loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_CONTROL) {
      // Ctrl alone decides between floating and docking: look again where the pointer is.
      msg = MSG{};
      // The cleared message has no window, so MessagePoint takes the cursor position. Resetting
      // the last point keeps the move from being dropped as a repeat.
      msg.message = WM_MOUSEMOVE;
      last.reset();
    }
    switch (msg.message) {
      case WM_MOUSEMOVE: {
        const TPoint pointer = MessagePoint(msg);
        if (last && *last == pointer) break;
        // The toolbar is moved live, so when the button goes up there is no drop left to do.
        MoveBarTo(AWindow, pointer + FDragOffset);
        if (!alive.Alive()) return;
        last = pointer;
        break;
      }
      case WM_LBUTTONUP:
        return;
      case WM_KEYDOWN:
      case WM_KEYUP:
        // Escape ends the drag where the toolbar stands; it is not moved back. Other keys are
        // swallowed here, so they reach no window during the drag.
        if (msg.wParam == VK_ESCAPE) return;
        break;
      default:
        TranslateMessage(&msg);
        // This also delivers the docking timer: it has no window, and its callback runs from
        // DispatchMessage.
        DispatchMessage(&msg);
        if (!alive.Alive()) return;
        break;
    }
  }
}

// APoint is the pointer plus the drag offset. The search and the docked cases use it as it is,
// while a floating window is placed by the bare pointer.
void TdxBars::MoveBarTo(TdxBarControl* AWindow, TPoint APoint) {
  TdxBar* bar = AWindow ? AWindow->ShownBar() : nullptr;
  if (!bar) return;
  TdxDockControl* site = nullptr;
  TdxBarDockingStyle style = FindDockSite(bar, APoint, site);
  // This also covers floating: if the toolbar may not float, it stays where it is while the
  // pointer is outside the zones.
  if (!FBarManager->CanDockBar(bar, style, site)) return;
  // Going from one site straight to another needs no pause. A timer left running after the pointer
  // leaves the zone does no harm, because the tick searches again at the cursor.
  if (!FTimerFired && AWindow->DockingStyle() == dsNone && style != dsNone) {
    // A floating toolbar docks only once the pointer rests in the zone.
    StartDockingTimer();
    style = dsNone;
    site = nullptr;
  }
  if (style == dsNone) APoint = APoint - FDragOffset;

  if (style == AWindow->DockingStyle() && site == AWindow->DockControl()) {
    if (style != dsNone) {
      site->MoveBarControl(AWindow, APoint);
    } else {
      const TPoint grab = AWindow->GrabPoint(dsNone);
      // Subtracting the grab point keeps the pointer over the same part of the toolbar. The zero
      // sizes are ignored because of SWP_NOSIZE.
      SetWindowPos(AWindow->Handle(), nullptr, APoint.X - grab.X, APoint.Y - grab.Y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return;
  }

  AWindow->Dismiss();
  if (AWindow->DockingStyle() != dsNone) {
    // The old site must release the toolbar while its style and dock control still name that site;
    // ApplyDockingStyle replaces both.
    RemoveFromSite(AWindow->DockingStyle(), AWindow->DockControl(), AWindow);
    bar->ItemLinks()->SetCollapsedCount(-1);
  }
  AWindow->BeginInternalUpdate();
  try {
    AWindow->ApplyDockingStyle(style, site);
  } catch (...) {
    AWindow->EndInternalUpdate();
    throw;
  }
  AWindow->EndInternalUpdate();
  if (style != dsNone) {
    InsertIntoSite(style, site, APoint, AWindow);
  } else {
    // A floating toolbar has another shape than a docked one, so size and grab point are both
    // taken for the new style.
    const TSize size = AWindow->SizeForStyle(dsNone);
    const TPoint grab = AWindow->GrabPoint(dsNone);
    SetWindowPos(AWindow->Handle(), nullptr, APoint.X - grab.X, APoint.Y - grab.Y, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // SW_SHOWNA shows the window without activating it, so the active window stays as it was.
  ShowWindow(AWindow->Handle(), SW_SHOWNA);
}

TdxBarDockingStyle TdxBars::FindDockSite(TdxBar* ABar, const TPoint& APoint, TdxDockControl*& ADockControl) {
  ADockControl = nullptr;
  // Holding Ctrl during a drag keeps the toolbar floating wherever the pointer is.
  if (FDragging && ControlDown()) return dsNone;
  auto tryPoint = [&](const TPoint& P) {
    // The order settles overlaps: where a left and a top zone share a corner, the left site wins.
    for (TdxBarDockingStyle style : {dsLeft, dsRight, dsTop, dsBottom})
      for (int i = 0; i < FBarManager->DockControlCount(); ++i) {
        TdxDockControl* site = FBarManager->DockControls(i);
        if (site->DockSiteStyle() != style) continue;
        if (!site->CanFocus() && !FBarManager->IsDesigning()) continue;
        if (!FBarManager->CanDockBar(ABar, style, site)) continue;
        if (!RectContainsPoint(site->DockingZone(), P) || !ReachableAt(site, P)) continue;
        ADockControl = site;
        return style;
      }
    return dsNone;
  };
  TdxBarDockingStyle style = tryPoint(APoint);
  // The offset can push the point out of a zone the pointer is really in, so the bare pointer gets
  // a second try.
  if (style == dsNone && FDragging) style = tryPoint(APoint - FDragOffset);
  return style;
}

namespace {

TdxDockControl* SiteFor(TdxBars* ABars, TdxBarDockingStyle AStyle, TdxDockControl* ADockControl) {
  if (AStyle == dsNone) return nullptr;
  // A side given without a particular site means the collection's own site for that side.
  return ADockControl ? ADockControl : ABars->DockControls(AStyle);
}

}  // namespace

void TdxBars::InsertIntoSite(TdxBarDockingStyle AStyle, TdxDockControl* ADockControl, const TPoint& APoint,
                             TdxBarControl* AWindow) {
  if (TdxDockControl* site = SiteFor(this, AStyle, ADockControl)) site->InsertBarControl(AWindow, APoint, true);
}

void TdxBars::RemoveFromSite(TdxBarDockingStyle AStyle, TdxDockControl* ADockControl, TdxBarControl* AWindow) {
  if (TdxDockControl* site = SiteFor(this, AStyle, ADockControl)) site->RemoveBarControl(AWindow, true);
}

// ---- the toolbar window's part ------------------------------------------------------------------

void TdxBarControl::StartDrag() {
  if (TdxBars* bars = FShownBar ? FShownBar->Bars() : nullptr) bars->DragBar(this);
}

// Gives the point inside the window, from its top left corner, that should lie under the pointer
// when the toolbar has the given style.
TPoint TdxBarControl::GrabPoint(TdxBarDockingStyle AStyle) {
  TdxBars* bars = FShownBar ? FShownBar->Bars() : nullptr;
  if (bars && bars->DraggedWindow() == this && AStyle != dsNone && AStyle == bars->DragStartStyle()) {
    // Back in its starting kind of site the toolbar keeps the very pixel it was taken by.
    if (AStyle == dsLeft || AStyle == dsRight) return {-bars->DragOffset().X, bars->GrabOffset().Y};
    // With a grab offset of {10, 5} and a drag offset of {0, -5} this gives {10, 5}, the pixel
    // first taken. A vertical site swaps the roles of X and Y.
    return {bars->GrabOffset().X, -bars->DragOffset().Y};
  }
  const TSize size = SizeForStyle(AStyle);
  // Each ratio is a fraction, X over Y: a width of 200 with the ratio 1 to 4 gives a grab point 50
  // pixels from the left.
  return {MulDiv(size.cx, FGrabRatioX.X, FGrabRatioX.Y), MulDiv(size.cy, FGrabRatioY.X, FGrabRatioY.Y)};
}

// Starting a drag gives the toolbar a second window, so that one docked and one floating window
// stand ready; ending it keeps the one in use.
void TdxBarControl::SetDragging(bool AMoving) {
  if (FBeingDragged == AMoving) return;
  TdxBars* bars = FShownBar ? FShownBar->Bars() : nullptr;
  // The earlier value is put back on leaving, so a call made inside another change does not clear
  // the outer one's flag.
  const bool wasChanging = FMovingChanging;
  FMovingChanging = true;
  struct TRestore {
    bool& Flag;
    bool Value;
    ~TRestore() { Flag = Value; }
  } restore{FMovingChanging, wasChanging};

  FBeingDragged = AMoving;
  // Set before the windows are made, because GrabPoint and the timer tick recognise the dragged
  // toolbar by it.
  if (bars) bars->SetDraggedWindow(AMoving ? this : nullptr);
  // Edit windows would be made and destroyed with every change of shape: they wait for the drop.
  if (TdxBarItemLinks* links = ItemLinks())
    for (int i = 0; i < links->CanVisibleCount(); ++i)
      if (auto* control = dynamic_cast<TdxBarWinControl*>(links->CanVisibleLinks(i)->Control())) {
        if (AMoving)
          control->UnhookInnerWindow(true);
        else
          control->HookInnerWindow();
      }

  if (AMoving && HandleAllocated()) {
    TInternalUpdate update(this);
    if (const TdxBarDockingStyle docked = DockingStyle(); docked != dsNone) {
      FDockedWindow = Handle();
      SetDockingStyle(dsNone);
      DestroyControls();
      // The handle is let go without destroying its window, which stays in FDockedWindow.
      // HandleNeeded then has to create a new one, under the floating style just set.
      ForgetHandle();
      HandleNeeded();
      FFloatingWindow = Handle();
      ForgetHandle();
      SetDockingStyle(docked);
      HandleNeeded();
    } else {
      FFloatingWindow = Handle();
      // A docked window needs a site to be created in, so the left one is lent for the moment and
      // taken away again below.
      TdxDockControl* left = bars ? bars->DockControls(dsLeft) : nullptr;
      SetDockControl(left);
      SetDockingStyle(dsLeft);
      DestroyControls();
      ForgetHandle();
      HandleNeeded();
      FDockedWindow = Handle();
      ForgetHandle();
      SetDockingStyle(dsNone);
      SetDockControl(nullptr);
      HandleNeeded();
      // Frees the spare docked window from the lent left site, whose child it would otherwise
      // remain.
      if (IsWindow(FDockedWindow)) win::SetParent(FDockedWindow, nullptr);
    }
    UpdateAfterHandle();
  } else if (!AMoving) {
    // The spare window has to go first, so that the position is stored from the window that stays.
    EndDraggingWindows();
    StorePositionInBar();
  }
  SetDetachCursor(AMoving);
  if (HandleAllocated()) SendMessage(Handle(), WM_SIZE, 0, 0);
  RebuildRecreating();
}

void TdxBarControl::EndDraggingWindows() {
  // Reads the field rather than Handle(), so no window is created merely to end the drag.
  HWND used = FHandle;
  HWND unused = DockingStyle() != dsNone ? FFloatingWindow : FDockedWindow;
  // Cleared before the window is destroyed, so messages sent meanwhile find no stale handle here.
  FDockedWindow = FFloatingWindow = nullptr;
  if (!used) return;
  ForgetHandle();
  if (unused && unused != used && IsWindow(unused)) {
    // Its last messages go to the default procedure: this object lives on with the other window.
    AdoptWindowHandle(unused);
    DestroyWindow(DetachHandle());
  }
  // The class library keeps a docked window among its site's children and a floating one among
  // none; the swaps of the drag moved only the windows.
  TdxDockControl* site = DockingStyle() != dsNone ? DockControl() : nullptr;
  // The control holds no handle at this point, so changing the parent alters the library's records
  // and leaves the real window alone until it is adopted again below.
  if (Parent() != site) {
    SetParent(site);
    TdxBarManager* manager = BarManager();
    auto* owner = manager ? dynamic_cast<TWinControl*>(manager->Owner()) : nullptr;
    if (!site && owner && owner->HandleAllocated()) SetParentWindow(owner->Handle());
  }
  AdoptWindowHandle(used);
}

void TdxBarControl::ToggleDockingByDoubleClick() {
  TdxBar* bar = FShownBar;
  TdxBarManager* manager = BarManager();
  TdxBars* bars = bar ? bar->Bars() : nullptr;
  if (!bars || !manager) return;
  TdxBarDockingStyle style = dsNone;
  TdxDockControl* site = nullptr;
  // Read before the toolbar is docked below, since docking may change the remembered style.
  const bool neverDocked = bar->DockedDockingStyle() == dsNone;
  if (DockingStyle() == dsNone) {
    style = neverDocked ? dsTop : bar->DockedDockingStyle();
    site = neverDocked ? nullptr : bar->DockedDockControl();
    // A remembered site may be gone or may never have existed; the side's own site takes its
    // place.
    if (!site) site = bars->DockControls(style);
  }
  // Asked before the toolbar is hidden, so a refusal leaves it untouched.
  if (!manager->CanDockBar(bar, style, site)) return;
  // Hiding the toolbar frees this window: only the toolbar is used from here on.
  bar->SetVisible(false);
  if (style == dsNone) {
    bar->SetDockingStyle(dsNone);
  } else {
    bar->SetDockingStyleAndControl(style, site);
    if (neverDocked && site) {
      bar->SetOneOnRow(true);
      // Rows count from 0, so with two rows present the toolbar gets row 2, a new one after the
      // last.
      bar->SetRow(site->RowCount());
    }
  }
  bar->SetVisible(true);
}
