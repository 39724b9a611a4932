/*
 * Implements the popup for a toolbar's quick access to its buttons, and the entries that show or
 * hide them. When the add-or-remove command pops up, it has its toolbar fill the list. Each entry
 * carries the link it represents in Data, and the entry's control reads caption, images and check
 * state through it. A click flips that link's Visible. The popup itself closes after a delay
 * through a timer, unless the selection is still inside it or one of its menus.
 */
#include "ui/bars/BarQuickControl.h"

#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/BarUnit.h"
#include "ui/controls/Timer.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/graphics/Canvas.h"

using namespace win;

namespace {

// The delay between StartHiding and the check that may dismiss the popup.
constexpr unsigned kHidingInterval = 200;

}  // namespace

// ---- the popup ------------------------------------------------------------------------------------

TdxBarQuickControl::TdxBarQuickControl(TComponent* AOwner) : TdxBarControl(AOwner) {
  FHidingTimer = new TcxTimer(nullptr);
  // The timer stays off until StartHiding; its callback captures the popup, so the destructor
  // deletes it.
  FHidingTimer->SetEnabled(false);
  FHidingTimer->SetInterval(kHidingInterval);
  FHidingTimer->SetOnTimer([this](TObject* Sender) { HidingTimerTick(Sender); });
}

TdxBarQuickControl::~TdxBarQuickControl() {
  delete FHidingTimer;
  FHidingTimer = nullptr;
}

void TdxBarQuickControl::StartHiding() { FHidingTimer->SetEnabled(true); }

void TdxBarQuickControl::HidingTimerTick(TObject*) {
  // Switched off first, so each StartHiding leads to a single check. If the selection is still
  // inside, the popup stays until hiding is started again.
  FHidingTimer->SetEnabled(false);
  TdxBarManager* manager = BarManager();
  // Without a manager or a selected item nothing counts as inside, and the popup is dismissed.
  TdxBarItemControl* selected = manager ? manager->SelectedItem() : nullptr;
  // The list's menu opened from this popup counts as inside it.
  if (selected && (OwnsItemControl(selected) || (selected->Parent() && IsAncestorOf(selected->Parent())))) return;
  // A tick has no caller to report to: what goes wrong while closing ends here.
  try {
    Dismiss();
  } catch (...) {
  }
}

TCustomForm* TdxBarQuickControl::AnyParentForm() const {
  auto* parent = dynamic_cast<TdxBarControl*>(ParentBar());
  // A popup opened from a bar takes that bar's form; without such a parent the base class answers.
  return parent ? parent->AnyParentForm() : TdxBarControl::AnyParentForm();
}

TSize TdxBarQuickControl::PopupSize() {
  // The links' controls come with the window: without them there is nothing to measure.
  if (!HandleAllocated()) HandleNeeded();
  TSize size = CalcSizeForWidth(dsNone, 0);
  if (TdxBarPainter* painter = BarPainter()) {
    TRect insets{};
    // The links are measured as client area, and the painter's frame is added around them. With
    // insets of 3 on every side, 100 by 50 becomes 106 by 56. Without a painter the bare size is
    // returned.
    painter->CalcBarNonClient(this, dsNone, insets, false);
    size.cx += insets.Left + insets.Right;
    size.cy += insets.Top + insets.Bottom;
  }
  return size;
}

HBRUSH TdxBarQuickControl::BackgroundBrush() const {
  TdxBarPainter* painter = BarPainter();
  return painter ? painter->QuickControlBrush(const_cast<TdxBarQuickControl*>(this)) : TdxBarControl::BackgroundBrush();
}

TWinControl* TdxBarQuickControl::OwnerControl() const { return ParentBar(); }

void TdxBarQuickControl::ShowAsPopup(const TRect& AOwnerRect) {
  TCustomdxBarControl* parent = ParentBar();
  TdxBarPainter* painter = BarPainter();
  // The popup floats only when its parent bar is undocked and the painter asks for it; a missing
  // parent or painter gives 0.
  const bool floats = parent && parent->DockingStyleIndex() == dsNone && painter && painter->FloatsQuickControl();
  PlacePopup(AOwnerRect, floats ? 1 : 0);
}

void TdxBarQuickControl::Dismiss() {
  // ResetParentMark may free this popup, so the base Dismiss runs only if it is still there.
  TcxObjectLinkScope alive(this);
  ResetParentMark();
  // Opened by hand rather than from the mark, the popup is not the mark's to free: it hides.
  if (alive.Alive()) TdxBarControl::Dismiss();
}

void TdxBarQuickControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST:
      TdxBarControl::WndProc(Message);
      // Neither moved nor sized: the frame is only a border.
      if (Message.Result != HTCLIENT) Message.Result = HTBORDER;
      return;
    case WM_NCPAINT: {
      TdxBarControl::WndProc(Message);
      TdxBarPainter* painter = BarPainter();
      if (!painter || !HandleAllocated()) return;
      // The grip is in client coordinates, while a window DC starts at the window's own corner. A
      // left edge of 90 with an offset of 3 is therefore painted at 93. The area is filled after
      // the base class has drawn the frame.
      const TRect grip = SizeGripBounds();
      const TPoint offset = ClientOffset();
      HDC dc = GetWindowDC(Handle());
      painter->FillSizeGripArea(this, dc, TRect{grip.Left + offset.X, grip.Top + offset.Y, grip.Right + offset.X,
                                                grip.Bottom + offset.Y});
      ReleaseDC(Handle(), dc);
      return;
    }
    case WM_RBUTTONDOWN:
      // No customizing popup inside the list.
      Message.Result = DefWindowProc(Handle(), Message.Msg, Message.WParam, Message.LParam);
      return;
    default: break;
  }
  TdxBarControl::WndProc(Message);
}

// ---- entries --------------------------------------------------------------------------------------

TdxBarItemLink* dxBarQuickCustRepresentedLink(TdxBarItemLink* AEntry) {
  auto* link = AEntry ? dynamic_cast<TdxBarItemLink*>(AEntry->Data()) : nullptr;
  if (!link) return nullptr;
  // The toolbar is found through the entry's list: a list owned by the add-or-remove command names
  // its own toolbar, and otherwise the bar being quick customized in the design controller is
  // used.
  TdxBarItemLinks* entries = AEntry->Links();
  auto* command = entries ? dynamic_cast<TdxBarQuickAccessItem*>(entries->OwnerObject()) : nullptr;
  TdxBarControl* toolbar = command ? command->Toolbar() : nullptr;
  if (!command)
    if (TdxBarDesignController* controller = BarDesignController())
      toolbar = dynamic_cast<TdxBarControl*>(controller->QuickCustomizedBar());
  // The entry holds a plain pointer: it counts only while the toolbar still has that link.
  TdxBarItemLinks* links = toolbar ? toolbar->ItemLinks() : nullptr;
  return links && links->IndexOf(link) >= 0 ? link : nullptr;
}

void TdxBarQuickCustItem::Click() {
  TdxBarItemLink* entry = ClickedLink();
  // Resolved before the base click, because handlers run there may rebuild the list or free the
  // link. The visibility is flipped only if the link survived them.
  TdxBarItemLink* represented = dxBarQuickCustRepresentedLink(entry);
  TcxObjectLinkScope representedAlive(represented);
  TdxBarButton::Click();
  if (represented && representedAlive.Alive()) represented->SetVisible(!represented->Visible());
}

void TdxCustomQuickCustItemControl::DrawContent(const TRect& R, TdxBarPaintMode APaintMode) {
  TdxBarPainter* painter = ControlPainter();
  TcxCanvas* canvas = CurrentCanvas();
  if (!painter || !canvas) return;
  const HDC dc = canvas->DeviceContext();
  TdxBarButtonLikeControlDrawParams& p = ButtonDrawInfo();
  const bool selected = p.IsSelected;
  // The row height gives a square on the left for the check cell. For a row 120 wide and 22 high,
  // 0 to 22 holds the cell and 22 to 120 the ordinary button.
  const int side = R.Bottom - R.Top;
  // Painters that leave a menu glyph's background to the menu's glyph area fill the cell there.
  if (APaintMode == pmMenu) painter->DrawMenuGlyphArea(p, dc, TRect{R.Left, R.Top, R.Left + side, R.Bottom});
  const TRect cell = painter->CheckCellBounds(p, dc, R, selected);
  painter->PaintButtonItem(p, dc, TRect{R.Left + side, R.Top, R.Right, R.Bottom});
  painter->DrawGlyphImage(p, dc, cell, cell, APaintMode, true, selected, false, false, false, false, false,
                          IsLinkShown(), false);
  // The frame comes last, so that the background and glyph drawn before do not cover it.
  painter->DrawCheckCellFrame(p, dc, cell, R, selected);
}

// Adds the width of the square check cell that DrawContent takes off the left side.
int TdxCustomQuickCustItemControl::RawWidth() { return TdxBarButtonControl::RawWidth() + RawHeight(); }

bool TdxBarQuickCustItemControl::IsLinkShown() const {
  TdxBarItemLink* link = Represented();
  // An entry whose link is gone from the toolbar reads as unchecked.
  return link && link->Visible();
}

void TdxBarQuickCustItemControl::Click(bool AByMouse) {
  // A click may close the list and free this control, so it is redrawn with the new check state
  // only if it survived.
  TcxObjectLinkScope alive(this);
  TdxCustomQuickCustItemControl::Click(AByMouse);
  if (alive.Alive()) Invalidate();
}

String TdxBarQuickCustItemControl::CaptionText() const {
  TdxBarItemLink* link = Represented();
  return link ? link->Caption() : String();
}

TBitmap* TdxBarQuickCustItemControl::LinkGlyph() const {
  TdxBarItemLink* link = Represented();
  return link ? link->Glyph() : nullptr;
}

int TdxBarQuickCustItemControl::ItemImageIndex() const {
  TdxBarItemLink* link = Represented();
  // Caption and glyph come from the link, which can differ from its item; image indexes, hint and
  // shortcut come from the item. A missing link or item gives -1 here.
  return link && link->Item() ? link->Item()->ImageIndex() : -1;
}

TBitmap* TdxBarQuickCustItemControl::ItemLargeGlyph() const {
  TdxBarItemLink* link = Represented();
  return link && link->Item() ? link->Item()->LargeGlyph() : nullptr;
}

int TdxBarQuickCustItemControl::ItemLargeImageIndex() const {
  TdxBarItemLink* link = Represented();
  return link && link->Item() ? link->Item()->LargeImageIndex() : -1;
}

String TdxBarQuickCustItemControl::HintText() const {
  TdxBarItemLink* link = Represented();
  return link && link->Item() ? link->Item()->Hint() : String();
}

TShortCut TdxBarQuickCustItemControl::ItemShortCut() const {
  TdxBarItemLink* link = Represented();
  return link && link->Item() ? link->Item()->ShortCut() : 0;
}

int TdxBarQuickCustExtButtonControl::ArrowAreaWidth() const {
  // Widened by the row height, the same amount by which RawWidth grows for the check cell.
  return TdxCustomQuickCustItemControl::ArrowAreaWidth() + const_cast<TdxBarQuickCustExtButtonControl*>(this)->RawHeight();
}

// ---- the add-or-remove command ----------------------------------------------------------------------

TdxBarQuickAccessItem::TdxBarQuickAccessItem(TComponent* AOwner) : TdxBarSubItem(AOwner) { ItemLinks()->SetInternal(true); }

TdxBarQuickAccessItem::~TdxBarQuickAccessItem() { FreeObjectLinkAndNil(FToolbar); }

// SetToolbar stores a TdxBarControl, which the static cast relies on.
TdxBarControl* TdxBarQuickAccessItem::Toolbar() const { return static_cast<TdxBarControl*>(LinkedObjectOf(FToolbar)); }

void TdxBarQuickAccessItem::SetToolbar(TdxBarControl* Value) {
  // The old link is released first, so the command holds at most one; nil leaves it without a
  // toolbar.
  FreeObjectLinkAndNil(FToolbar);
  if (Value) FToolbar = CreateObjectLink(Value);
}

TCustomdxBarControl* TdxBarQuickAccessItem::CreateSubMenuControl() {
  TdxBarItemLink* link = ActiveLink();
  // The manager of the link being opened takes precedence over the item's own.
  return new TdxBarQuickAccessSubControl(link ? link->BarManager() : BarManager());
}

void TdxBarQuickAccessItem::NotifyPopup() {
  TdxBarItemLinks* links = ItemLinks();
  // The list is rebuilt at each popup, before the base class reports it, so entries match the
  // toolbar's present links. Without a toolbar it stays empty.
  links->Clear();
  if (TdxBarControl* toolbar = Toolbar()) toolbar->FillQuickCustomizeList(links);
  TdxBarSubItem::NotifyPopup();
}
