// Sub-item and container controls: opening the item's menu (by hover, press or key), where it opens,
// and the container menus made from the item's data each time they open.
#include <algorithm>

#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "ui/bars/BarAccessibility.h"
#include "ui/bars/BarButtonControls.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/BarUnit.h"
#include "ui/foundation/graphics/Canvas.h"
#include "ui/foundation/painters/Office11Colors.h"

using namespace win;

namespace {
TCustomdxBarSubItem* SubItemOf(const TdxBarItemControl* C) { return dynamic_cast<TCustomdxBarSubItem*>(C->Item()); }
}  // namespace

// ---- TdxBarSubItemControl -----------------------------------------------------------------------

TdxBarSubItemControl::~TdxBarSubItemControl() {
  // The item's links hold one menu for whichever control opened it last, so this control closes
  // the menu only if it is still recorded as the owner.
  CancelTimers(this);
  auto* menu = dynamic_cast<TdxBarSubMenuControl*>(DropDownBar());
  if (menu && menu->OwnerSubItemControl() == this) {
    // The back pointer is cleared before Dismiss destroys the window, so that closing cannot reach
    // back into a control that is being destroyed.
    menu->SetOwnerSubItemControl(nullptr);
    menu->Dismiss();
  }
}

// The inherited handling runs only when CanOpen allows it, and Deactivate asks the same, so a
// control that cannot open ignores both calls.
void TdxBarSubItemControl::Activate(bool AByMouse, bool AFlag) {
  if (CanOpen()) TdxBarButtonLikeControl::Activate(AByMouse, AFlag);
}

void TdxBarSubItemControl::Deactivate(bool AFlag) {
  if (CanOpen()) TdxBarButtonLikeControl::Deactivate(AFlag);
}

// Pressing an open sub-item closes it in customizing mode or under the bmsStandard style; under
// other styles the menu stays open. Pressing a closed one activates it, and after a key press the
// first selectable link is selected too.
void TdxBarSubItemControl::Press(bool AByMouse, bool /*AFlag*/) {
  if (IsDroppedDown()) {
    TdxBarManager* manager = Manager();
    if ((Parent() && Parent()->InCustomizingMode()) || (manager && manager->ResolvedStyle() == bmsStandard))
      Deactivate(true);
    return;
  }
  // The by-mouse flag reaches the drop-down: a menu opened by key selects its first link.
  TcxObjectLinkScope alive(this);
  Activate(true, AByMouse);
  if (AByMouse || !alive.Alive()) return;
  // The menu is looked up after activation because opening may have created it, and a container
  // item makes a new one each time.
  auto* menu = dynamic_cast<TdxBarSubMenuControl*>(DropDownBar());
  if (!menu || !menu->SelectsFirstItemOnKeyboardOpen() || !menu->ItemLinks()) return;
  if (TdxBarItemLink* first = menu->ItemLinks()->FirstSelectable()) menu->SelectControlByKeyboard(first->Control());
}

bool TdxBarSubItemControl::IsDropDownKey(WORD Key) const {
  return TdxBarButtonLikeControl::IsDropDownKey(Key) || Key == VK_RETURN;
}

TClass TdxBarSubItemControl::AccessibilityHelperClass() const {
  return TdxBarSubItemControlAccessibilityHelper::StaticClass();
}

TdxBarItemViewLevels TdxBarSubItemControl::PossibleViewLevels() const {
  TdxBarItemViewLevels levels = TdxBarButtonLikeControl::PossibleViewLevels();
  levels.Include(ivlLargeIconWithText);
  return levels;
}

// At least one part results: a control showing no text gets the icon part even without an image.
// In a menu with no image the result is cpText alone; on a toolbar with the caption hidden it is
// cpIcon.
unsigned TdxBarSubItemControl::DefaultContentParts() const {
  TdxBarItem* item = Item();
  const bool text = (item && item->ShowCaption()) || PaintMode() == pmMenu;
  unsigned parts = text ? cpText : 0;
  if (HasImageAt(ViewSizeNow()) || !text) parts |= cpIcon;
  return parts;
}

void TdxBarSubItemControl::RefreshDrawParams(bool AFull) {
  TdxBarButtonLikeControl::RefreshDrawParams(AFull);
  TdxBarButtonLikeControlDrawParams& p = ButtonDrawInfo();
  p.IsButtonControl = false;
  if (!AFull) return;
  // A sub-item opens as a whole: its arrow is no separate part, as a split button's is.
  p.HasDropDownPart = false;
  p.IsPressed = PressedWhileOpen();
  p.DrawDownFrame = IsDroppedDown();
  p.IsDropDown = p.DrawDownFrame;
  p.OnMainMenu = OnMainMenu();
}

// The height of 0 is a filler, since the painter works on a whole size; only the width, with the
// drop-down arrow's extent added, is read back.
int TdxBarSubItemControl::CaptionAreaWidth() {
  TSize size{TdxBarButtonLikeControl::CaptionAreaWidth(), 0};
  if (TdxBarPainter* painter = ControlPainter()) painter->AddDropDownExtent(*DrawInfo(), size);
  return size.cx;
}

int TdxBarSubItemControl::TextIndent() {
  TdxBarPainter* painter = ControlPainter();
  TcxCanvas* canvas = CurrentCanvas();
  return painter ? painter->SubItemArrowSize(*DrawInfo(), canvas ? canvas->ActiveFont() : nullptr) : 0;
}

bool TdxBarSubItemControl::OnMainMenu() const { return Parent() && Parent()->IsMainMenu(); }

// All three conditions matter: the menu exists, this control is active, and the menu names this
// control as owner. Another control of the same item would find the same menu but fail the last
// test.
bool TdxBarSubItemControl::IsDroppedDown() const {
  auto* menu = dynamic_cast<TdxBarSubMenuControl*>(DropDownBar());
  return menu && IsActive() && menu->OwnerSubItemControl() == this;
}

// Only an internal item that is disabled is refused here; for other items the inherited rule
// decides.
bool TdxBarSubItemControl::CanDropDown() const {
  TCustomdxBarSubItem* item = SubItemOf(this);
  if (item && item->Internal() && !item->Enabled()) return false;
  return TdxBarButtonLikeControl::CanDropDown();
}

void TdxBarSubItemControl::OpenDropDownNow(bool AByMouse) {
  TdxBarButtonLikeControl::OpenDropDownNow(AByMouse);
  Invoke(AByMouse, false);
}

// An item without links answers null even if a bar object exists, so callers treat an empty item
// as having no menu.
TCustomdxBarControl* TdxBarSubItemControl::DropDownBar() const {
  TdxBarItem* item = Item();
  TdxBarItemLinks* links = item ? item->ItemLinks() : nullptr;
  return links && links->Count() > 0 ? links->BarControl() : nullptr;
}

// Under a flat painter the answer is true, except on a white button face, where the inherited
// answer counts. Other painters get false.
bool TdxBarSubItemControl::ArrowColorFlag() const {
  TdxBarPainter* painter = ControlPainter();
  if (!painter || !painter->IsFlatStyle()) return false;
  return !(IsButtonFaceWhite() && !TdxBarButtonLikeControl::ArrowColorFlag());
}

bool TdxBarSubItemControl::HighlightFlag() const {
  if (!IsSelected()) return false;
  TdxBarPainter* painter = ControlPainter();
  if (!painter) return false;
  // On a flat white face a selected, closed sub-item is highlighted at once. Elsewhere the painter
  // is asked first, and what neither case settles goes to the inherited rule.
  const bool flatWhite = painter->IsFlatStyle() && IsButtonFaceWhite();
  if (!flatWhite) {
    if (painter->SubItemStateQuery(*DrawInfo())) return true;
  } else if (!IsDroppedDown()) {
    return true;
  }
  return TdxBarButtonLikeControl::HighlightFlag();
}

void TdxBarSubItemControl::CloseDropDown(bool ACloseBar) {
  // The item is fetched before closing, and afterwards only locals are used, because closing may
  // take this control or the item with it.
  TCustomdxBarSubItem* item = SubItemOf(this);
  TcxObjectLinkScope itemAlive(item);
  TdxBarButtonLikeControl::CloseDropDown(ACloseBar);
  if (ACloseBar && item && itemAlive.Alive()) item->NotifyCloseUp();
}

// The handlers run before the menu is prepared, so links they add or remove count for this
// opening. An item still empty afterwards shows nothing, as DropDownBar answers null.
void TdxBarSubItemControl::OpenDropDown(bool /*AByMouse*/) {
  // Both notifications run user code: the control may be gone after either.
  TcxObjectLinkScope alive(this);
  if (TCustomdxBarSubItem* item = SubItemOf(this)) {
    item->NotifyPopup();
    if (!alive.Alive()) return;
    item->Click();
    if (!alive.Alive()) return;
  }
  PrepareMenuBar();
  // The bar is looked up again because a container item drops its menu during preparation when
  // there is no data to show.
  if (alive.Alive() && DropDownBar()) ShowSubMenu();
}

bool TdxBarSubItemControl::WantsDoubleClick() const {
  TdxBarManager* manager = Manager();
  return !(manager && manager->IsDesigning()) && TdxBarButtonLikeControl::WantsDoubleClick();
}

void TdxBarSubItemControl::PrepareSubMenu() {
  TdxBarItem* item = Item();
  TdxBarItemLinks* links = item ? item->ItemLinks() : nullptr;
  if (!links) return;
  links->CreateBarControl();
  // An existing bar may still point at other links; it is turned back to this item's links before
  // it opens.
  if (TCustomdxBarControl* bar = links->BarControl(); bar && bar->ItemLinks() != links) bar->SetItemLinks(links);
}

void TdxBarSubItemControl::PrepareMenuBar() {
  PrepareSubMenu();
  TCustomdxBarControl* bar = DropDownBar();
  if (!bar) return;
  // The owner is set before the IsDroppedDown test below, which compares it with this control and
  // would fail otherwise.
  if (auto* menu = dynamic_cast<TdxBarSubMenuControl*>(bar)) menu->SetOwnerSubItemControl(this);
  if (Parent() && Parent()->LinksMenuToOwner() && IsDroppedDown()) {
    bar->SetOwnerScreenBounds(Parent()->ControlScreenRect(this));
    bar->SetOwnerControl(Parent());
  }
}

// Gives the menu's corner and the owner's extent along the axis it opens on. In a menu, a row {0,
// 40, 120, 60} with an offset of 3 gives the point (120, 37) and width 120; on a horizontal bar,
// {10, 0, 60, 22} gives (10, 22) and height 22. The other extent stays 0.
void TdxBarSubItemControl::MenuPosition(TPoint& APoint, int& AOwnerWidth, int& AOwnerHeight) const {
  const TRect r = ItemRect();
  AOwnerWidth = 0;
  AOwnerHeight = 0;
  TCustomdxBarControl* bar = Parent();
  if (bar && bar->BarKind() == dxBarKindMenu) {
    APoint = {r.Right, r.Top - bar->DropDownOffset()};
    AOwnerWidth = r.Right - r.Left;
  } else if (bar && bar->IsVertical()) {
    APoint = {r.Right, r.Top};
    AOwnerWidth = r.Right - r.Left;
  } else {
    APoint = {r.Left, r.Bottom};
    AOwnerHeight = r.Bottom - r.Top;
  }
  // Without a window there is nothing to convert against, and the point stays in the bar's client
  // coordinates.
  if (bar && bar->HandleAllocated()) {
    POINT p{APoint.X, APoint.Y};
    ClientToScreen(bar->Handle(), &p);
    APoint = {p.x, p.y};
  }
}

// The caller must have checked that DropDownBar() is not null. Position and owner size are set
// before showing, because the menu places itself from them while its window is created.
void TdxBarSubItemControl::ShowSubMenu() {
  TCustomdxBarControl* bar = DropDownBar();
  TPoint point{};
  int ownerWidth = 0, ownerHeight = 0;
  MenuPosition(point, ownerWidth, ownerHeight);
  auto* menu = dynamic_cast<TdxBarSubMenuControl*>(bar);
  if (menu) menu->SetOwnerSize(ownerWidth, ownerHeight);
  bar->SetLeft(point.X);
  bar->SetTop(point.Y);
  if (Parent()) Parent()->SetChildBar(bar);
  if (Parent() && Parent()->BarKind() != dxBarKindMenu) Invalidate();
  if (menu) menu->SetShowAnimation(AnimateNextDropDown());
  // The animation wish holds for one opening and must be set again for the next.
  SetAnimateNextDropDown(false);
  // Showing runs user code (the menu's popup handler).
  TcxObjectLinkScope alive(this);
  if (menu) menu->PopupMenuWindow();
  if (!alive.Alive()) return;
  if (TdxBarPainter* painter = ControlPainter(); painter && painter->IsFlatForButtons()) Invalidate();
}

bool TdxBarSubItemControl::PressedWhileOpen() const { return IsDroppedDown() && HotPartIndex() != -1 && PressedInPlace(); }

// ---- TdxBarContainerItemControl -----------------------------------------------------------------

bool TdxBarContainerItemControl::IsSelected() const {
  return TdxBarSubItemControl::IsSelected() && !(Parent() && Parent()->InCustomizingMode());
}

// In a menu, the caption of an item that expands in place is bracketed to mark a placeholder:
// "Files" becomes "(Files)". On a toolbar it stays as it is.
String TdxBarContainerItemControl::CaptionText() const {
  String caption = TdxBarSubItemControl::CaptionText();
  auto* item = dynamic_cast<TCustomdxBarContainerItem*>(Item());
  if (item && item->ExpandsInPlace() && !OnToolbar()) caption = "(" + caption + ")";
  return caption;
}

void TdxBarContainerItemControl::DrawContent(const TRect& R, TdxBarPaintMode APaintMode) {
  // The painters draw the placeholder of a container in a menu as a button row with its caption.
  TdxBarSubItemControl::DrawContent(R, APaintMode);
}

bool TdxBarContainerItemControl::HostsSubMenu() const {
  TdxBarManager* manager = Manager();
  return !(manager && manager->InCustomizing());
}

// Each opening gets a new menu with its own link data, which is handed to Populate now and to the
// item's Collapse later. While customizing nothing is made or filled.
void TdxBarContainerItemControl::PrepareSubMenu() {
  TdxBarManager* manager = Manager();
  if (manager && manager->InCustomizing()) return;
  auto* item = dynamic_cast<TCustomdxBarContainerItem*>(Item());
  TdxBarItemLinks* links = item ? item->ItemLinks() : nullptr;
  if (!links) return;
  auto* menu = new TContainerItemSubMenuControl(manager);
  links->FreeBarControl();
  links->SetBarControl(menu);
  menu->SetItemLinks(links);
  menu->SetContainerItem(item);
  menu->LinkData()->ItemLink = ItemLink();
  menu->LinkData()->Item = item;
  // Cleared before Populate, because Collapse does nothing while the flag is set and the
  // generation could then not be ended.
  menu->FCollapsed = false;
  item->Populate(links, menu->LinkData(), 0);
  // Nothing to show: the menu would never close, so the item's generation would stay alive and
  // it would never ask for its data again.
  if (links->Count() == 0) {
    menu->Collapse();
    links->FreeBarControl();
  }
}

// ---- TContainerItemSubMenuControl ---------------------------------------------------------------

TContainerItemSubMenuControl::TContainerItemSubMenuControl(TComponent* AOwner)
    : TdxBarSubMenuControl(AOwner), FLinkData(new TdxBarContainerLinkData(nullptr, nullptr, 0)) {}

TContainerItemSubMenuControl::~TContainerItemSubMenuControl() {
  // A menu freed without its window closing still ends the generation it was filled with.
  Collapse();
  // The data goes after Collapse, which passes it to the item. When the base destructor later
  // destroys the window, virtual calls no longer reach this class, so the deleted data is not used
  // again.
  delete FLinkData;
  FLinkData = nullptr;
  if (FContainerItem) FContainerItem->ScheduleClear();
}

// Runs once per filling: closing the window and destroying the menu both come here. The flag is
// set before the item is called, so a nested call returns at once.
void TContainerItemSubMenuControl::Collapse() {
  if (FCollapsed || !FContainerItem) return;
  FCollapsed = true;
  FContainerItem->Collapse(FLinkData);
}

void TContainerItemSubMenuControl::CloseUpNotification() {
  // The generation ends before the inherited notification runs the OnCloseUp handler.
  Collapse();
  TdxBarSubMenuControl::CloseUpNotification();
}
