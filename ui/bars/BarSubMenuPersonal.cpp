// The menu's personalised view and its own keys and mouse presses: recent items first with the
// expand mark, the delayed expansions on the menu's expand timer, the keys that expand or leave
// the menu, and the mark's press.
#include <algorithm>

#include "platform/classes/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "ui/bars/BarHintTiming.h"
#include "ui/bars/BarHintWindow.h"
#include "ui/bars/BarHooks.h"
#include "ui/bars/BarItemControl.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/BarUnit.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;
using namespace dxBarStrs;

namespace {

// The mark turns hot after a pause without selection changes; the menu expands after the wait.
constexpr UINT_PTR kMarkHotTimer = 2;
constexpr UINT_PTR kExpandTimer = 3;
// In milliseconds. SetSelectedControl uses it for the pause before the mark turns hot, SetActive
// for the wait before an untouched menu expands.
constexpr UINT kExpandDelay = 4000;

TPoint CursorIn(HWND Window) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(Window, &p);
  return {p.x, p.y};
}

bool EditingIn(TdxBarItemControl* AControl) {
  auto* window = dynamic_cast<TdxBarWinControl*>(AControl);
  return window && window->Focused();
}

}  // namespace

// ---- the recent items ----

bool TdxBarSubMenuControl::IsPersonalised() const {
  TdxBarManager* manager = BarManager();
  return manager && manager->MenusShowRecentItemsFirst() && !manager->IsDesigning();
}

// A collapsed count of -1 shows the links in full. It is set when the menu is not personalised or
// full menus are already on; otherwise RecentCutoff decides how many links stay.
void TdxBarSubMenuControl::InitRecentItems() {
  TdxBarItemLinks* links = ItemLinks();
  if (!links) return;
  links->SetCollapsedCount(!IsPersonalised() || BarFullMenus ? -1 : links->RecentCutoff());
}

bool TdxBarSubMenuControl::HasMark() const {
  TdxBarItemLinks* links = ItemLinks();
  return IsPersonalised() && links && links->VisibleCount() < links->CanVisibleCount();
}

// The mark is a strip along the bottom, right of the side strip. With a client area of 200 by 300,
// an inner border of 1, a side strip of 20 and a mark size of 12, it is {21, 287, 199, 299}.
// Without a mark the rectangle is empty, so hit tests against it fail.
TRect TdxBarSubMenuControl::MarkRect() const {
  if (!HasMark()) return {};
  TdxBarPainter* painter = BarPainter();
  const int inner = painter ? painter->MenuInnerBorder() : 1;
  const TRect c = const_cast<TdxBarSubMenuControl*>(this)->ClientRect();
  return {c.Left + inner + SideStripWidth(), c.Bottom - inner - FMarkSize, c.Right - inner, c.Bottom - inner};
}

void TdxBarSubMenuControl::UpdateRecentFlags() {
  TdxBarItemLinks* links = ItemLinks();
  if (!links) return;
  const bool shaded = IsPersonalised() && BarFullMenus;
  if (!shaded) return;
  const int cutoff = links->RecentCutoff();
  // A cutoff of -1 means that no link is left out, so the limit becomes the whole count and no
  // control is flagged as outside.
  const int recent = cutoff == -1 ? links->CanVisibleCount() : cutoff;
  bool previous = false;
  // Starts at the first link scrolled into view. With a limit of 3 and recent indexes 0, 4, 1, the
  // outside flags are false, true, false, and a group starts at the second and the third link: a
  // change counts in both directions.
  for (int i = std::max(0, FTopIndex); i < links->VisibleCount(); ++i) {
    TdxBarItemControl* control = links->VisibleLinks(i)->Control();
    if (!control) continue;
    const bool outside = links->IndexInRecent(links->VisibleLinks(i)) >= recent;
    control->SetOutsideRecent(outside);
    // The first link starts a change only below a tear-off caption, which would otherwise touch it.
    control->SetStartsRecentGroup(i == std::max(0, FTopIndex) ? outside && IsDetachable() : outside != previous);
    previous = outside;
  }
}

TRect TdxBarSubMenuControl::ItemRect(TdxBarItemControl* AControl, bool AWithSeparator) const {
  TRect r = TCustomdxBarControl::ItemRect(AControl, AWithSeparator);
  TdxBarPainter* painter = BarPainter();
  if (AWithSeparator && AControl && AControl->StartsRecentGroup() && painter && painter->ShiftsRecentGroup()) --r.Top;
  return r;
}

// ---- expanding ----

void TdxBarSubMenuControl::ExpandMenu() {
  if (!HasMark()) return;
  // Set before the window is made anew, because InitRecentItems reads this flag to lift the
  // collapse.
  BarFullMenus = true;
  FShowAnimation = true;
  // The selected control goes with the window; its link carries the selection over.
  TdxBarItemLink* selected = SelectedLink();
  // Destroying or showing the window can free the menu, so each such step is followed by a test
  // before a member is touched. FExpandingMenu is reset on the exception path too, provided the
  // object still exists.
  TcxObjectLinkScope alive(this);
  FExpandingMenu = true;
  try {
    DestroyHandle();
  } catch (...) {
    if (alive.Alive()) FExpandingMenu = false;
    throw;
  }
  if (!alive.Alive()) return;
  FExpandingMenu = false;
  FMarkState = 0;
  SetBounds(FOnShowLeft, FOnShowTop, Width(), Height());
  PopupMenuWindow();
  // The selection is restored through the link, and only if that link is still among the visible
  // ones of a window that really came up.
  if (!alive.Alive() || !HandleAllocated() || !selected || !ItemLinks() || ItemLinks()->IndexInVisible(selected) < 0) return;
  if (TdxBarItemControl* control = selected->Control()) SelectControlByKeyboard(control);
}

bool TdxBarSubMenuControl::WaitsToExpand() const {
  TdxBarManager* manager = BarManager();
  return manager && manager->ShowFullMenusAfterDelay() && IsPersonalised() && !BarFullMenus;
}

// The menu has one timer slot: starting either timer stops the other. FExpandTimer holds the
// running id, or 0 when none runs or SetTimer failed.
void TdxBarSubMenuControl::StartExpandTimer(UINT_PTR AId, UINT AElapse) {
  KillExpandTimer();
  if (HandleAllocated()) FExpandTimer = SetTimer(Handle(), AId, AElapse, nullptr) ? AId : 0;
}

void TdxBarSubMenuControl::KillExpandTimer() {
  if (HandleAllocated()) KillTimerSafe(Handle(), FExpandTimer);
  FExpandTimer = 0;
}

void TdxBarSubMenuControl::ExpandTimerFired(UINT_PTR AId) {
  // Windows timers repeat, so this one is stopped at its first tick. It must also happen before
  // SetMarkState, which may start the next timer.
  KillExpandTimer();
  if (AId == kExpandTimer) {
    SetMarkState(2);
  } else if (AId == kMarkHotTimer) {
    // An open child menu keeps the mark from turning hot, as the user is busy there.
    TCustomdxBarControl* child = ChildBar();
    if (!(child && child->HandleAllocated() && IsWindowVisible(child->Handle()))) SetMarkState(1);
  }
}

// The states are 0 for plain, 1 for hot and 2 for pressed, and reaching 2 expands the menu. While
// an edit control in the menu has the focus, a request for hot is turned into plain.
void TdxBarSubMenuControl::SetMarkState(int AState) {
  if (InCustomizingMode() || !IsPersonalised()) return;
  if (AState == 1 && EditingIn(SelectedControl())) AState = 0;
  TdxBarManager* manager = BarManager();
  const bool overMark = HandleAllocated() && HasMark() && RectContainsPoint(MarkRect(), CursorIn(Handle()));
  const bool changed = AState != FMarkState;
  // Hot with the cursor resting on the mark: the wait starts unless it already runs.
  const bool rests = AState == 1 && overMark && FExpandTimer != kExpandTimer;
  if (!changed && !rests) return;
  FMarkState = AState;
  if (changed) {
    if (AState == 2) {
      // Expanding can free the menu or remake its window, so the method leaves at once and touches
      // nothing more.
      ExpandMenu();
      return;
    }
    if (HandleAllocated()) {
      RECT r = MarkRect();
      InvalidateRect(Handle(), &r, FALSE);
    }
  }
  if (!manager) return;
  if (manager->ShowFullMenusAfterDelay()) {
    // Stops a pending wait in every case, so a mark going plain cancels the expansion. With a hint
    // pause of 500, a mark turning hot under the cursor starts the expand timer for 500 ms; its
    // tick sets state 2, which expands the menu.
    KillExpandTimer();
    if (AState == 1 && overMark) {
      TdxBarHintWindow* hint = BarHintWindow();
      StartExpandTimer(kExpandTimer, static_cast<UINT>(hint ? hint->ShowPause() : 1000));
    }
  } else if (changed) {
    if (AState == 1)
      RequestHint(manager, true, cxGetResourceString(dxSBAR_EXPAND));
    else
      HideHint(manager);
  }
}

// ---- selection and activation ----

void TdxBarSubMenuControl::SetSelectedControl(TdxBarItemControl* AControl) {
  // Each change of selection restarts the pause. The test must come before the base call, which
  // would make the old and the new control the same.
  if (FMarkState == 0 && AControl != SelectedControl() && Active() && WaitsToExpand())
    StartExpandTimer(kMarkHotTimer, kExpandDelay);
  // A control selected by the mouse is already under the cursor; scrolling it into view would move
  // it away.
  if (AControl && !AControl->MouseSelected() && OwnsItemControl(AControl)) MakeControlVisible(AControl);
  TCustomdxBarControl::SetSelectedControl(AControl);
}

void TdxBarSubMenuControl::SetActive(bool AActive) {
  TcxObjectLinkScope alive(this);
  TCustomdxBarControl::SetActive(AActive);
  if (alive.Alive() && IsBarControlAlive(this) && AActive && WaitsToExpand()) StartExpandTimer(kExpandTimer, kExpandDelay);
}

void TdxBarSubMenuControl::SelectByAccelerator(TdxBarItemControl* AControl, bool AAmbiguous) {
  TdxBarItemLink* link = AControl ? AControl->ItemLink() : nullptr;
  TdxBarItemLinks* links = ItemLinks();
  TdxBarManager* manager = BarManager();
  // A link cut off by the collapse has to be brought into view before it can be selected. The
  // exception is an unambiguous match whose click closes the bars: it goes to the base as it is,
  // without expanding first.
  const bool hidden = link && links && links->IndexInVisible(link) < 0;
  if (hidden && HasMark() && manager && manager->ResolvedStyle() != bmsStandard &&
      (AAmbiguous || !AControl->ClosesBarsOnClick())) {
    TcxObjectLinkScope alive(this);
    // The expansion makes the controls anew: the link names the one to select.
    ExpandMenu();
    if (!alive.Alive() || !HandleAllocated() || !link->Control()) return;
    AControl = link->Control();
  }
  TCustomdxBarControl::SelectByAccelerator(AControl, AAmbiguous);
}

// ---- the keys ----

bool TdxBarSubMenuControl::HandleExpandKeys(TMessage& Message) {
  if (!HasMark()) return false;
  const auto key = static_cast<WORD>(Message.WParam);
  if (key != VK_TAB && key != VK_DOWN) return false;
  const TShiftState shift = GetShiftState();
  // Ctrl+Down expands from any selection. Plain Tab or Down does so only from the last visible
  // link, where the selection would otherwise leave the shown links.
  if (key == VK_DOWN && shift.Contains(ssCtrl) && !shift.Contains(ssShift) && !shift.Contains(ssAlt)) {
    ExpandMenu();
    return true;
  }
  if (shift.Contains(ssCtrl) || shift.Contains(ssShift) || shift.Contains(ssAlt)) return false;
  TdxBarItemLinks* links = ItemLinks();
  if (!links || links->VisibleCount() == 0 || SelectedLink() != links->VisibleLinks(links->VisibleCount() - 1)) return false;
  TcxObjectLinkScope alive(this);
  ExpandMenu();
  // Again, so the selection walks on into the links the expansion added.
  if (alive.Alive() && HandleAllocated()) SendMessage(Handle(), WM_KEYDOWN, Message.WParam, Message.LParam);
  // True even when the menu died on the way, so that WMKeyDown does not pass the key on to a freed
  // object.
  return true;
}

void TdxBarSubMenuControl::WMKeyDown(TMessage& Message) {
  TcxObjectLinkScope alive(this);
  StopAnimation(true);
  if (!alive.Alive() || HandleExpandKeys(Message)) return;
  TCustomdxBarControl::WndProc(Message);
}

void TdxBarSubMenuControl::HandleKeyDown(TMessage& Message) {
  TCustomdxBarControl* parent = ParentBar();
  TdxBarItemControl* opener = parent ? parent->SelectedControl() : nullptr;
  switch (Message.WParam) {
    case VK_ESCAPE: {
      SetClosedByEscape(true);
      if (!opener) {
        Dismiss();
        return;
      }
      // Deactivating the opener may free the parent bar, hence the guard around it rather than
      // around this menu.
      TcxObjectLinkScope parentAlive(parent);
      opener->Deactivate(true);
      if (parentAlive.Alive()) parent->SetIsDowned(false);
      return;
    }
    case VK_LEFT: {
      if (!opener) return;
      // Below another menu, Left closes just this level. Below a toolbar the key goes to the root
      // toolbar, which can move on to its neighbouring item.
      if (parent->BarKind() == dxBarKindMenu) {
        opener->Deactivate(true);
        return;
      }
      TCustomdxBarControl* root = RootToolbar(this);
      if (!root || !root->HandleAllocated()) return;
      // On a vertical toolbar the menus do not lie side by side: Left only leaves this one.
      if (root->IsVertical())
        SendMessage(Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
      else
        SendMessage(root->Handle(), WM_KEYDOWN, VK_LEFT, 0);
      return;
    }
    case VK_RIGHT:
      if (TCustomdxBarControl* root = RootToolbar(this); root && root->HandleAllocated())
        SendMessage(root->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
      return;
    default: TCustomdxBarControl::HandleKeyDown(Message);
  }
}

// ---- the mouse ----

void TdxBarSubMenuControl::WMLButtonDown(TMessage& Message) {
  // While the arrows scroll, a press selects nothing.
  if (FScrollTimer) return;
  // Read before the base handler runs, so the answer belongs to this very press.
  const bool ignored = IgnoreMouseClick();
  TcxObjectLinkScope alive(this);
  TCustomdxBarControl::WndProc(Message);
  if (!alive.Alive() || ignored || !HandleAllocated()) return;
  StopAnimation(true);
  if (!alive.Alive()) return;
  HandleMarkPress({Message.XPos(), Message.YPos()});
  // The tear-off may free this menu: nothing of it is touched after.
  if (alive.Alive() && FDetachCaptionSelected) TearOff();
}

// The first press on a plain mark drops the selection and makes the mark hot; a press on a hot
// mark expands the menu.
void TdxBarSubMenuControl::HandleMarkPress(const TPoint& P) {
  if (!HasMark() || !RectContainsPoint(MarkRect(), P)) return;
  if (FMarkState != 0) {
    // The release of this press lands on the window made anew: it clicks nothing.
    SetIgnoreMouseClick(true);
    SetMarkState(2);
    return;
  }
  TcxObjectLinkScope alive(this);
  SelectControlByKeyboard(nullptr);
  if (alive.Alive()) SetMarkState(1);
}
