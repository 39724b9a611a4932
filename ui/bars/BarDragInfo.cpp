/*
 * Runs one mouse drag of a bar item or link, from the capture of the mouse to the drop. BeginDrag
 * takes the capture, RunDrag reads messages for as long as the capture lasts, and EndDrag clears
 * what the drag has set up. A mouse move finds the bar, link and position under the pointer and
 * turns them into a dragging state; that state picks the cursor and the insertion mark, and on
 * release it decides what Drop does. Bars are held through object links because they can be
 * destroyed during the drag, while links are plain pointers that DragOverLink checks again.
 */
#include "ui/bars/BarDragInfo.h"

#include <cstdlib>

#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarItemControl.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/Bars.h"
#include "ui/foundation/core/ObjectLinks.h"

using namespace win;

namespace {

// Nearer than this along the bar, a link dropped on its own place keeps its group as it is.
constexpr int kGroupOffset = 3;
// The insertion mark's depth across its edge.
constexpr int kMarkDepth = 6;

TPoint CursorPos() {
  POINT s{};
  GetCursorPos(&s);
  return {s.x, s.y};
}

// The toolbar window whose window is AWindow; nil for none.
// The window a drop lands in. While the customization dialog shows, the manager's form is disabled
// and the pointer finds no window inside it: its docked toolbars are still drop targets.
HWND DropWindowAt(const TPoint& AScreen) {
  HWND window = WindowFromPoint(POINT{AScreen.X, AScreen.Y});
  if (!window || IsWindowEnabled(window)) return window;
  // Goes down one level at a time, converting the point for each parent, until no child lies under
  // it. Only invisible windows are skipped, so disabled ones are found too.
  for (;;) {
    POINT local{AScreen.X, AScreen.Y};
    ScreenToClient(window, &local);
    const HWND child = ChildWindowFromPointEx(window, local, CWP_SKIPINVISIBLE);
    if (!child || child == window) break;
    window = child;
  }
  return window;
}

// Finds a toolbar by comparing handles, for when FindControl does not lead to one. A null window
// skips the loop and gives null.
TCustomdxBarControl* ToolbarWithWindow(TdxBarManager* AManager, HWND AWindow) {
  for (int i = 0; AWindow && i < AManager->Bars()->Count(); ++i) {
    TdxBarControl* control = AManager->Bars()->Items(i)->Control();
    if (control && control->HandleAllocated() && control->Handle() == AWindow) return control;
  }
  return nullptr;
}

// Tells whether the next visible link starts a new line, by its own row break or because its
// rectangle does not overlap this one across the bar. On a horizontal bar, a link from 0 to 22
// followed by one whose top is 22 is the last in its row.
bool LastInRow(TdxBarItemLinks* ALinks, int AVisibleIndex, bool AVertical) {
  if (AVisibleIndex + 1 >= ALinks->VisibleCount()) return true;
  const TRect& r = ALinks->VisibleLinks(AVisibleIndex)->ItemRect();
  TdxBarItemLink* next = ALinks->VisibleLinks(AVisibleIndex + 1);
  const TRect& n = next->ItemRect();
  if (next->RowBreak()) return true;
  return AVertical ? n.Left >= r.Right || n.Right <= r.Left : n.Top >= r.Bottom || n.Bottom <= r.Top;
}

}  // namespace

TdxBarDragInfo::~TdxBarDragInfo() {
  FreeObjectLinkAndNil(FMarkBar);
  FreeObjectLinkAndNil(FDragOverBar);
}

// Gives null once the bar is gone or on its way out. Callers ask again after any step that can run
// other code and do not keep the pointer.
TCustomdxBarControl* TdxBarDragInfo::DragOverBar() const {
  auto* bar = static_cast<TCustomdxBarControl*>(LinkedObjectOf(FDragOverBar));
  return bar && !bar->IsDestroying() ? bar : nullptr;
}

void TdxBarDragInfo::SetCategoryList(TCustomListBox* AList) { FCategoryList = AList; }

TCustomListBox* TdxBarDragInfo::CategoryList() const { return FCategoryList; }

// ---- the loop -------------------------------------------------------------------------------------

void TdxBarDragInfo::BeginDrag(TdxBarItem* AItem, TdxBarItemLink* ALink) {
  FDraggingItem = AItem;
  FDraggingLink = ALink;
  FRunning = true;
  // Kept in the link's own coordinates, so DropOnOwnPlace can tell how far the link was nudged. An
  // item dragged without a link has no such point.
  if (ALink) FDragDownPoint = ALink->ScreenToLink(CursorPos());
  FDefaultCursor = Screen->Cursor();
  FCopyKey = GetKeyState(VK_CONTROL) < 0;
  FCaptureWindow = FBarManager->DragCaptureWindow();
  // RunDrag lasts as long as this window holds the capture. Without a capture window its loop ends
  // before it starts.
  if (FCaptureWindow) SetCapture(FCaptureWindow);
  // Moves queued before the capture went to their old windows; they are done with now. A queued
  // release stays for the loop, which would otherwise wait for a button that is already up.
  MSG msg{};
  while (PeekMessage(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) DispatchMessage(&msg);
}

void TdxBarDragInfo::RunDrag() {
  TdxBarDesignController* design = BarDesignController();
  if (design) design->BeginBusy();
  // Ends the busy state on every way out of the loop, the early returns and exceptions included.
  struct TBusy {
    TdxBarDesignController* Design;
    ~TBusy() {
      if (Design) Design->EndBusy();
    }
  } busy{design};
  // Losing the capture to another window ends the drag without a drop.
  while (FCaptureWindow && GetCapture() == FCaptureWindow) {
    MSG msg{};
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) {
      // WM_QUIT has been taken from the queue here, so it is posted again for the application's
      // own loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (got < 0) return;
    switch (msg.message) {
      case WM_KEYDOWN:
        // Escape leaves without calling Drop, so nothing is changed.
        if (msg.wParam == VK_ESCAPE) return;
        if (msg.wParam == VK_CONTROL) {
          // Pressing or releasing Ctrl switches between copy and move at once, without waiting for
          // the mouse to move. The key message ends here and is not dispatched.
          CopyKeyChanged(true);
          continue;
        }
        break;
      case WM_KEYUP:
        if (msg.wParam == VK_CONTROL) {
          CopyKeyChanged(false);
          continue;
        }
        break;
      case WM_MOUSEMOVE:
        MouseMoved(CursorPos(), (msg.wParam & MK_CONTROL) != 0);
        continue;
      case WM_LBUTTONUP:
        Drop();
        return;
      default:
        break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// Clears the drag whether it ended in a drop or not. The lock count is set to 0 first so that
// UpdateFeedback acts at once; it takes the mark off the screen and puts the old cursor back,
// which has to happen while FMarkBar still leads to the bar.
void TdxBarDragInfo::EndDrag() {
  if (FCaptureWindow && GetCapture() == FCaptureWindow) ReleaseCapture();
  FCaptureWindow = nullptr;
  FLockCount = 0;
  FDraggingState = dsNoDrag;
  UpdateFeedback();
  if (FLinkParentWindow && IsWindow(FLinkParentWindow)) DestroyWindow(FLinkParentWindow);
  FLinkParentWindow = nullptr;
  if (TdxBarItemControl* control = FDraggingLink ? FDraggingLink->Control() : nullptr) control->Invalidate();
  FDraggingItem = nullptr;
  FDraggingLink = nullptr;
  FDragOverLink = nullptr;
  FreeObjectLinkAndNil(FDragOverBar);
  FreeObjectLinkAndNil(FMarkBar);
  FMarkVisible = false;
  FRunning = false;
}

// ---- following the mouse --------------------------------------------------------------------------

void TdxBarDragInfo::CopyKeyChanged(bool ACopyKey) { MouseMoved(CursorPos(), ACopyKey); }

// The category list is tried first and, if it takes the pointer, the toolbars are not searched.
// Otherwise the target is found, the bar may refuse the drop, and the state is set, all under one
// feedback lock so that the cursor and mark change once per move.
void TdxBarDragInfo::MouseMoved(const TPoint& AScreen, bool ACopyKey) {
  FCopyKey = ACopyKey;
  if (CategoryDragged(WindowFromPoint(POINT{AScreen.X, AScreen.Y}), AScreen)) return;
  BeginFeedbackUpdate();
  try {
    FindDropTarget(AScreen);
    bool allowDrop = true;
    if (TCustomdxBarControl* bar = DragOverBar()) {
      const TPoint p = bar->ScreenToClient(AScreen);
      bar->DragMouseMoved(p.X, p.Y, allowDrop);
    }
    // The drop-over bar may have gone with what its mouse move did (a closing menu).
    TdxBarItemLink* over = DragOverLink();
    // Refusal comes first, then copying, which also covers an item that has no link to move. Over
    // the dragged link itself, or beside it where a drop would change nothing, the state is
    // dsOwnPlace; what remains is a move.
    int state = dsMove;
    if (!allowDrop || !HasDropTarget())
      state = dsNoDrop;
    else if (FCopyKey || !FDraggingLink)
      state = dsCopy;
    else if (over && over->Control() && (over == FDraggingLink || LeavesInPlace()))
      state = dsOwnPlace;
    SetDraggingState(state);
  } catch (...) {
    EndFeedbackUpdate();
    throw;
  }
  EndFeedbackUpdate();
}

// Applies only in design mode, to an item dragged without a link while the customization dialog
// shows. Returning true means the pointer is over the list and the state has been set here.
bool TdxBarDragInfo::CategoryDragged(HWND AWindow, const TPoint& AScreen) {
  TForm* dialog = FBarManager->CustomizingForm();
  TCustomListBox* list = FCategoryList;
  if (!list || !dialog || !dialog->Visible() || FDraggingLink || !FDraggingItem || !FBarManager->IsDesigning() ||
      !list->HandleAllocated())
    return false;
  const int own = FDraggingItem->Category();
  if (AWindow != list->Handle()) {
    // Off the list, the selection goes back to the item's own category, so that passing over other
    // lines leaves no trace.
    if (list->ItemIndex() != own) list->SetItemIndex(own);
    return false;
  }
  const int line = list->ItemAtPos(list->ScreenToClient(AScreen), true);
  // The selected line doubles as the drop target, which DropOnCategory reads later. Below the last
  // line ItemAtPos gives -1, so the own category is selected and the drop is refused.
  list->SetItemIndex(line >= 0 ? line : own);
  SetDraggingState(line >= 0 ? dsCategory : dsNoDrop);
  return true;
}

// The bar is set before the link because DragOverLink and the selection made in SetDragOverLink
// look at the current bar. Bars of another manager, bars being destroyed and bars that refuse
// design hits count as no bar.
void TdxBarDragInfo::FindDropTarget(const TPoint& AScreen) {
  const HWND window = DropWindowAt(AScreen);
  auto* bar = dynamic_cast<TCustomdxBarControl*>(FindControl(window));
  if (bar && bar->BarManager() != FBarManager) bar = nullptr;
  if (!bar) bar = ToolbarWithWindow(FBarManager, window);
  if (bar && (bar->IsDestroying() || !bar->AllowsDesignHitTest())) bar = nullptr;
  SetDragOverBar(bar);
  TdxBarItemLink* link = nullptr;
  bool vertical = false, before = false, onSeparator = false;
  if (bar && !bar->DropPositionAt(bar->ScreenToClient(AScreen), link, vertical, before, onSeparator)) link = nullptr;
  SetDragOverLink(link);
  SetDragOverPosition(vertical, before, onSeparator);
}

void TdxBarDragInfo::SetDragOverBar(TCustomdxBarControl* ABar) {
  // A null ABar also matches an object link whose bar has gone. The second test lets that case
  // through, so the stale object link is freed.
  if (LinkedObjectOf(FDragOverBar) == ABar && (ABar || !FDragOverBar)) return;
  FreeObjectLinkAndNil(FDragOverBar);
  FDragOverBar = CreateObjectLink(ABar);
  UpdateFeedback();
}

TdxBarItemLink* TdxBarDragInfo::DragOverLink() const {
  // Links of a closed menu's expanded container go with the menu: only a link the bar still
  // shows counts.
  TCustomdxBarControl* bar = DragOverBar();
  TdxBarItemLinks* links = bar ? bar->ItemLinks() : nullptr;
  // The stored pointer may be stale, so it is only handed to IndexOf for the lookup and not
  // followed here.
  return FDragOverLink && links && links->IndexOf(FDragOverLink) >= 0 ? FDragOverLink : nullptr;
}

void TdxBarDragInfo::SetDragOverLink(TdxBarItemLink* ALink) {
  if (ALink == FDragOverLink) return;
  FDragOverLink = ALink;
  if (ALink) {
    // The mark is made of inverted pixels and must come off before a new selection repaints what
    // lies beneath it. The pending paints are then carried out below, before the mark can be drawn
    // again.
    HideMark();
    TCustomdxBarControl* bar = DragOverBar();
    TdxBarItemControl* control = ALink->Control();
    if (bar && control) {
      TdxBarItemControl* selected = bar->SelectedControl();
      // Sub-menus open while dragging over the items that have them.
      if (control->HasDropDown() || (selected && selected->HasDropDown()))
        bar->HotTrackControl(control);
      else
        bar->SetSelectedControl(control);
    }
    ProcessPendingPaints();
  }
  UpdateFeedback();
}

void TdxBarDragInfo::SetDragOverPosition(bool AVertical, bool ABefore, bool AOnSeparator) {
  if (AVertical == FDragOverVertical && ABefore == FDragOverFirstPart && AOnSeparator == FDragOverBeginGroup) return;
  FDragOverBeginGroup = AOnSeparator;
  FDragOverFirstPart = ABefore;
  FDragOverVertical = AVertical;
  UpdateFeedback();
}

// A link with a control is a target, and so is a bar with no visible links, which would otherwise
// have no place to drop the first one.
bool TdxBarDragInfo::HasDropTarget() const {
  TdxBarItemLink* over = DragOverLink();
  if (over && over->Control()) return true;
  TCustomdxBarControl* bar = DragOverBar();
  return bar && bar->ItemLinks() && bar->ItemLinks()->VisibleCount() == 0;
}

// Tells whether a move would leave the order and groups as they are. An item without a link adds
// something new, so the answer is false once there is a target.
bool TdxBarDragInfo::LeavesInPlace() const {
  if (!HasDropTarget()) return true;
  if (!FDraggingLink) return false;
  TdxBarItemLink* over = DragOverLink();
  if (over == FDraggingLink) return !(FDragOverBeginGroup && FDragOverFirstPart);
  TdxBarItemLinks* links = FDraggingLink->Links();
  const int i = links ? links->IndexInVisible(FDraggingLink) : -1;
  if (i < 0) return false;
  // Dragging B onto the second half of A, where A stands just before it, changes nothing as long
  // as no group starts at B.
  if (i > 0 && links->VisibleLinks(i - 1) == over && !FDraggingLink->BeginGroup() && !FDragOverBeginGroup &&
      !FDragOverFirstPart)
    return true;
  if (i == links->VisibleCount() - 1) return false;
  // The first half of the next link is the place already held. If that link starts a group and the
  // pointer is not on the separator, the dropped link would take over the group start, which is a
  // change.
  return links->VisibleLinks(i + 1) == over && FDragOverFirstPart && (FDragOverBeginGroup || !over->BeginGroup());
}

// ---- feedback ----------------------------------------------------------------------------------------

void TdxBarDragInfo::SetDraggingState(int AState) {
  if (AState == FDraggingState) return;
  FDraggingState = AState;
  UpdateFeedback();
}

// The changes made under the lock have only set FModified, so however many there were, the
// feedback is brought up to date once, when the last lock goes.
void TdxBarDragInfo::EndFeedbackUpdate() {
  if (FLockCount > 0) --FLockCount;
  if (FLockCount == 0 && FModified) UpdateFeedback();
}

void TdxBarDragInfo::UpdateFeedback() {
  if (FLockCount > 0) {
    FModified = true;
    return;
  }
  FModified = false;
  TCursor cursor = crdxBarDrag;
  switch (FDraggingState) {
    case dsNoDrag:
      HideMark();
      cursor = FDefaultCursor;
      break;
    case dsNoDrop:
      HideMark();
      // Forgetting the link makes a return to the same one count as a change in SetDragOverLink,
      // so it is selected again.
      FDragOverLink = nullptr;
      cursor = crdxBarDragNoDrop;
      break;
    case dsOwnPlace:
      HideMark();
      break;
    case dsCategory:
      break;
    case dsCopy:
      ShowMark();
      cursor = crdxBarDragCopy;
      break;
    default:
      if (LeavesInPlace())
        HideMark();
      else
        ShowMark();
      break;
  }
  SetCursor(Screen->Cursors(cursor));
}

void TdxBarDragInfo::ShowMark() {
  TCustomdxBarControl* bar = DragOverBar();
  if (!bar || !bar->HandleAllocated()) {
    HideMark();
    return;
  }
  const bool vertical = FDragOverVertical;
  bool firstPart = true;
  // With no link under the pointer the mark stands at the leading edge of the whole client area,
  // which is the case of an empty bar.
  TRect r = bar->ClientRect();
  if (TdxBarItemLink* link = DragOverLink()) {
    firstPart = FDragOverFirstPart;
    TdxBarItemLink* at = link;
    TdxBarItemLinks* links = bar->ItemLinks();
    const int i = links->IndexInVisible(link);
    if (FDragOverBeginGroup && i >= 0) {
      // The mark stands on the far side of the separator from the link it belongs to.
      if (firstPart) {
        // For a separator in front of link 2, the mark goes to the trailing edge of link 1. Link 0
        // has no neighbour before it, so the mark stays on its own leading edge.
        if (i > 0) {
          at = links->VisibleLinks(i - 1);
          firstPart = false;
        }
      } else if (!LastInRow(links, i, vertical) && !links->VisibleLinks(i + 1)->BeginGroup()) {
        at = links->VisibleLinks(i + 1);
        firstPart = true;
      }
    }
    r = at->ItemRect();
  }
  // The same mark is already on the screen. Leaving it alone avoids taking it off and drawing it
  // again on every mouse move.
  if (FMarkVisible && LinkedObjectOf(FMarkBar) == bar && FMarkRect == r && FMarkFirstPart == firstPart &&
      FMarkVertical == vertical)
    return;
  HideMark();
  // What the bar still has to paint would land on the inverted mark and leave it behind.
  UpdateWindow(bar->Handle());
  FMarkBar = CreateObjectLink(bar);
  FMarkRect = r;
  FMarkFirstPart = firstPart;
  FMarkVertical = vertical;
  DrawMark();
  FMarkVisible = true;
}

// Drawing the mark a second time inverts the same pixels back. This works only while FMarkRect,
// FMarkFirstPart and FMarkVertical are unchanged, so ShowMark calls this before it stores new
// ones, and the bar is released after the drawing.
void TdxBarDragInfo::HideMark() {
  if (!FMarkVisible) return;
  FMarkVisible = false;
  DrawMark();
  FreeObjectLinkAndNil(FMarkBar);
}

void TdxBarDragInfo::DrawMark() {
  auto* bar = static_cast<TCustomdxBarControl*>(LinkedObjectOf(FMarkBar));
  if (!bar || bar->IsDestroying() || !bar->HandleAllocated()) return;
  const int l = FMarkRect.Left, t = FMarkRect.Top, r = FMarkRect.Right, b = FMarkRect.Bottom;
  POINT points[12];
  if (FMarkVertical) {
    const int y = FMarkFirstPart ? t : b - kMarkDepth;
    const POINT p[12] = {{l, y},         {l, y + 6},     {l + 1, y + 1}, {l + 1, y + 5}, {l + 2, y + 2}, {r - 2, y + 2},
                         {l + 2, y + 3}, {r - 2, y + 3}, {r - 2, y + 1}, {r - 2, y + 5}, {r - 1, y},     {r - 1, y + 6}};
    std::copy(p, p + 12, points);
  } else {
    // For a link from 40 to 100 the mark starts at 40 in front of it, or at 100 - 6 = 94 behind
    // it, so it stays inside the link's rectangle either way. The twelve points make six separate
    // lines: a shaft two pixels wide and two lines at each end.
    const int x = FMarkFirstPart ? l : r - kMarkDepth;
    const POINT p[12] = {{x, t},         {x + 6, t},     {x + 1, t + 1}, {x + 5, t + 1}, {x + 2, t + 2}, {x + 2, b - 2},
                         {x + 3, t + 2}, {x + 3, b - 2}, {x + 1, b - 2}, {x + 5, b - 2}, {x, b - 1},     {x + 6, b - 1}};
    std::copy(p, p + 12, points);
  }
  const DWORD counts[6] = {2, 2, 2, 2, 2, 2};
  HDC dc = GetDC(bar->Handle());
  SetROP2(dc, R2_NOT);
  PolyPolyline(dc, points, counts, 6);
  SetROP2(dc, R2_COPYPEN);
  ReleaseDC(bar->Handle(), dc);
}

// ---- the drop ----------------------------------------------------------------------------------------

void TdxBarDragInfo::Drop() {
  switch (FDraggingState) {
    case dsNoDrop:
      // Letting go where nothing can take the link removes it from its bar. An item dragged
      // without a link has nothing to remove, so nothing happens.
      if (FDraggingLink) RemoveDraggedLink();
      break;
    case dsOwnPlace:
      DropOnOwnPlace();
      break;
    case dsCategory:
      DropOnCategory();
      break;
    case dsCopy:
    case dsMove:
      DropCopyOrMove(FDraggingState == dsMove);
      break;
    default:
      break;
  }
}

void TdxBarDragInfo::RemoveDraggedLink() {
  // The drag forgets the link before it goes: EndDrag must not refresh what is freed.
  TdxBarItemLink* link = FDraggingLink;
  FDraggingLink = nullptr;
  if (FDragOverLink == link) FDragOverLink = nullptr;
  // Has to run while the link still exists, before the delete.
  link->TransferGroupStart();
  delete link;
  FBarManager->DesignerModified();
}

// A short pull along the bar sets or clears the group start. Pressed at 10 and released at 15, the
// offset of 5 starts a group; released at 4, the offset of -6 ends it; released at 8, it is within
// 3 and nothing changes.
void TdxBarDragInfo::DropOnOwnPlace() {
  TdxBarItemLink* link = FDraggingLink;
  TCustomdxBarControl* bar = link ? link->BarControl() : nullptr;
  if (!bar) return;
  const TPoint p = link->ScreenToLink(CursorPos());
  const int offset = bar->StacksItemsVertically() ? p.Y - FDragDownPoint.Y : p.X - FDragDownPoint.X;
  if (std::abs(offset) <= kGroupOffset) return;
  const bool group = offset > 0;
  TdxBarItemControl* control = link->Control();
  if (link->BeginGroup() == group) {
    // The group is already as asked, so the link is just selected.
    if (control) bar->SelectControlByKeyboard(control);
    return;
  }
  if (control) bar->SetSelectedControl(control);
  link->SetBeginGroup(group);
}

// Takes the category from the list's selected line, which CategoryDragged set on the last move. A
// missing list, no selection or the item's own category leaves the item as it is.
void TdxBarDragInfo::DropOnCategory() {
  TCustomListBox* list = FCategoryList;
  const int category = list ? list->ItemIndex() : -1;
  if (FDraggingItem && category >= 0 && category != FDraggingItem->Category()) FDraggingItem->SetCategory(category);
}

// Adds a new link to the target and fills it from the dragged link or item; a move then deletes
// the dragged link. The target is read before the state is reset, which takes the mark off before
// the bar's contents change.
void TdxBarDragInfo::DropCopyOrMove(bool AMove) {
  TCustomdxBarControl* bar = DragOverBar();
  TdxBarItemLinks* links = bar ? bar->ItemLinks() : nullptr;
  if (!links) return;
  TdxBarItemLink* over = DragOverLink();
  const bool onSeparator = FDragOverBeginGroup, before = FDragOverFirstPart;
  SetDraggingState(dsNoDrag);
  // Creating controls and closing menus can destroy the bar, so it is asked through this scope
  // before each later use.
  TcxObjectLinkScope barAlive(bar);
  TdxBarManager* manager = FBarManager;
  manager->LockDesignerModified();
  manager->BeginUpdate();
  links->BeginUpdate();
  try {
    TdxBarItemLink* link = links->Add();
    if (FDraggingLink) {
      link->Assign(FDraggingLink);
      link->SetBeginGroup(false);
    } else {
      link->SetItem(FDraggingItem);
    }
    // A dropped command counts as chosen once in menus that follow their use.
    if (links->RecentUseAllowed()) {
      links->MoveToRecentFront(link);
      link->SetUseCount(link->UseCount() + 1);
    }
    if (over) {
      // Dropped on the second half of link 3 the new link gets index 4; on its first half, or
      // anywhere on its separator, it gets 3.
      link->SetIndex(over->Index() + (!before && !onSeparator ? 1 : 0));
      // The new link takes over the group start from over when it lands between the separator and
      // that link. Dropped on the near side of the separator, it ends the previous group and over
      // keeps its start.
      if ((onSeparator && !before) || (!onSeparator && before && over->BeginGroup())) {
        link->SetBeginGroup(true);
        over->SetBeginGroup(false);
      }
    }
    link->CreateControl();
    if (barAlive.Alive() && link->Control()) bar->SetSelectedControl(link->Control());
    // Comes after Assign, which still needed the dragged link as its source.
    if (AMove && FDraggingLink) RemoveDraggedLink();
    auto* toolbar = barAlive.Alive() ? dynamic_cast<TdxBarControl*>(bar) : nullptr;
    if (TCustomdxBarControl* active = ActiveBarWindow; active && toolbar && !toolbar->IsPopupWindow() && toolbar != active) {
      // If another bar window is active, its whole chain is closed from the root before the
      // toolbar takes over. That can destroy the target, hence the new test before it is
      // activated.
      RootBarWindow(active)->CloseUp();
      if (barAlive.Alive() && link->Control()) toolbar->ActivateWithControl(link->Control());
    }
    if (TdxBarDesignController* design = BarDesignController()) design->SelectPersistent(manager, link, 0);
    manager->DesignerModified();
  } catch (...) {
    // Undoes the three locks in reverse order, as the normal path below does, before the exception
    // goes on.
    links->EndUpdate();
    manager->EndUpdate();
    manager->UnlockDesignerModified();
    throw;
  }
  links->EndUpdate();
  manager->EndUpdate();
  manager->UnlockDesignerModified();
}
