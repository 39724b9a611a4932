/*
 * Shows an application menu as one window with three areas: the menu's own items, an extra pane to
 * their right, and a row of buttons along the bottom. The pane is a hidden bar docked in a child
 * dock control, while the buttons are links to internal items held by the owner's button
 * collection. Showing the menu refills the pane and buttons, creates the window, computes the
 * layout and then places the pane, in that order. The pane hands its painter, accelerators, popups
 * and Escape to the menu, so both act as one. Keyboard navigation crosses the areas through the
 * accessibility helpers at the end, and a menu opened while customizing has no pane.
 */
#include "ui/bars/BarApplicationMenu.h"

#include <algorithm>
#include <cmath>

#include "platform/classes/Lists.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "ui/bars/BarButtonControls.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarUnit.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/graphics/Canvas.h"

using namespace win;

namespace {

// An empty rectangle is ignored rather than merged. Otherwise joining {50,50,90,90} with an empty
// {0,0,0,0} would stretch the result to the origin.
TRect Union(const TRect& A, const TRect& B) {
  if (RectHasNoArea(A)) return B;
  if (RectHasNoArea(B)) return A;
  return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)};
}

TdxBarAccessibilityHelper* HelperOf(TdxBarItemControl* AControl) {
  return AControl ? dynamic_cast<TdxBarAccessibilityHelper*>(AControl->AccessibilityHelperObject()) : nullptr;
}

}  // namespace

// ---- the bottom buttons ---------------------------------------------------------------------------

TdxBarManager* TdxBarApplicationMenuButtons::BarManager() const {
  // The manager comes from whatever owns the collection. An owner without the interface gives
  // null, and the callers here allow for that.
  IdxBarApplicationMenuOwner* owner = nullptr;
  return Supports<IdxBarApplicationMenuOwner>(FOwner, &owner) ? owner->ApplicationMenuBarManager() : nullptr;
}

// Each button makes its own internal item and frees it in the destructor. The menu shows that
// item, not the source button the user assigned.
TdxBarApplicationMenuButton::TdxBarApplicationMenuButton(TCollection* ACollection) : TCollectionItem(ACollection) {
  auto* buttons = dynamic_cast<TdxBarApplicationMenuButtons*>(ACollection);
  TdxBarManager* manager = buttons ? buttons->BarManager() : nullptr;
  FInternalItem = new TdxBarApplicationMenuButtonItem(manager);
  // The item never shows in designers or in the customization dialog; the button keeps it.
  if (TdxBarDesignController* controller = BarDesignController()) {
    TComponentList kept(false);
    controller->HideInternalItem(FInternalItem, &kept);
  } else if (manager) {
    manager->RemoveItem(FInternalItem);
  }
}

TdxBarApplicationMenuButton::~TdxBarApplicationMenuButton() { TObject::Free(FInternalItem); }

void TdxBarApplicationMenuButton::DeclareProperties(TPropTable& t) {
  using B = TdxBarApplicationMenuButton;
  // Neither property is stored in the button itself: both read and write the internal item, which
  // therefore has to exist for the button's whole life.
  t.Add("Item", &B::Item, &B::SetItem);
  t.Add("Width", &B::Width, &B::SetWidth).SetDefault(0);
}

void TdxBarApplicationMenuButton::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TdxBarApplicationMenuButton*>(Source)) {
    SetWidth(other->Width());
    SetItem(other->Item());
    return;
  }
  TCollectionItem::Assign(Source);
}

TdxBarButton* TdxBarApplicationMenuButton::Item() const { return FInternalItem->SourceButton(); }
void TdxBarApplicationMenuButton::SetItem(TdxBarButton* Value) { FInternalItem->SetSourceButton(Value); }
int TdxBarApplicationMenuButton::Width() const { return FInternalItem->Width(); }
void TdxBarApplicationMenuButton::SetWidth(int Value) { FInternalItem->SetWidth(Value); }

// Lays the buttons out from the left, then shifts the whole row to end at R.Right. In R from 0 to
// 300, widths 80 and 60 first give 0 to 80 and 86 to 146; the shift of 154 makes them 154 to 234
// and 240 to 300.
void TdxBarApplicationMenuButtonItemLinks::LayOutButtons(const TRect& R) {
  ClearItemRects();
  int x = R.Left;
  std::vector<TdxBarItemLink*> shown;
  for (int i = 0; i < VisibleCount(); ++i) {
    TdxBarItemLink* link = VisibleLinks(i);
    TdxBarItemControl* control = link->Control();
    const int width = control ? control->ComputeWidth() : 0;
    // The first button that does not fit ends the row, even if a narrower one follows. The links
    // left out get no rectangle, and other code passes over links whose rectangle has no area.
    if (x + width > R.Right) break;
    link->SetItemRect({x, R.Top, x + width, R.Bottom});
    shown.push_back(link);
    x += width + 6;
  }
  const int dx = shown.empty() ? 0 : R.Right - shown.back()->ItemRect().Right;
  for (TdxBarItemLink* link : shown) {
    TRect r = link->ItemRect();
    link->SetItemRect({r.Left + dx, r.Top, r.Right + dx, r.Bottom});
  }
}

// ---- the menu window ------------------------------------------------------------------------------

void TdxBarApplicationMenuControlViewInfo::Calculate() {
  TdxBarSubMenuControlViewInfo::Calculate();
  auto* menu = dynamic_cast<TdxBarApplicationMenuControl*>(BarControl());
  if (!menu || Count() == 0 || !menu->ButtonItemLinks()) return;
  TdxBarApplicationMenuButtonItemLinks* links = menu->ButtonItemLinks();
  for (int i = 0; i < links->VisibleCount(); ++i) {
    TdxBarItemLink* link = links->VisibleLinks(i);
    TdxBarItemControl* control = link->Control();
    if (!control || RectHasNoArea(link->ItemRect())) continue;
    AddItemControl(control);
    if (control->LayoutInfo()) control->LayoutInfo()->SetBounds(link->ItemRect());
  }
}

// Builds the dock control and its bar up front but leaves both hidden until ShowExtraPane. While
// customizing neither is made, so FDockControl and FExtraPaneBar stay null; without a manager only
// the bar is missing. Later code has to test both.
TdxBarApplicationMenuControl::TdxBarApplicationMenuControl(TComponent* AOwner) : TdxBarSubMenuControl(AOwner) {
  TdxBarManager* manager = BarManager();
  if (!InCustomizingMode()) {
    FDockControl = static_cast<TdxBarDockControl*>(TComponent::Create(ExtraPaneDockControlClass(), AOwner));
    FDockControl->SetAlign(dalNone);
    FDockControl->SetBarManager(manager);
    FDockControl->SetVisible(false);
    FDockControl->SetParent(this);
    if (manager) {
      // The new bar is set up inside one update of the collection, and the update must be closed
      // on the failing path too, or the collection would stay locked.
      manager->Bars()->BeginUpdate();
      try {
        FExtraPaneBar = manager->Bars()->Add();
        FExtraPaneBar->SetAllowQuickCustomizing(false);
        FExtraPaneBar->SetAllowCustomizing(false);
        // It never floats.
        FExtraPaneBar->SetNotDocking(TdxBarDockingStyles{dsNone});
        FExtraPaneBar->SetHidden(true);
        FExtraPaneBar->SetFont(Font());
        FExtraPaneBar->SetUseOwnFont(false);
      } catch (...) {
        manager->Bars()->EndUpdate();
        throw;
      }
      manager->Bars()->EndUpdate();
    }
  }
  // The button links are made in every mode, but without an owner object. SetItemLinks supplies it
  // once the menu gets its links.
  FButtonItemLinks = new TdxBarApplicationMenuButtonItemLinks(manager, nullptr);
  FButtonItemLinks->SetBarControl(this);
}

TdxBarApplicationMenuControl::~TdxBarApplicationMenuControl() {
  // The window and its controls go first, while the parts they show still stand.
  TcxObjectLinkScope alive(this);
  if (Active()) SetActiveState(false);
  if (HandleAllocated()) DestroyHandle();
  // Each pointer is cleared as soon as its object is gone, because several methods of this class
  // test these fields for null. The bar is freed before the dock control that hosts it.
  delete FButtonItemLinks;
  FButtonItemLinks = nullptr;
  delete FTotalItemLinks;
  FTotalItemLinks = nullptr;
  TObject::Free(FExtraPaneBar);
  FExtraPaneBar = nullptr;
  TObject::Free(FDockControl);
  FDockControl = nullptr;
}

TClass TdxBarApplicationMenuControl::ExtraPaneDockControlClass() const { return TdxBarExtraPaneDockControl::StaticClass(); }

// The owner is looked up afresh through the menu's links on each call. It is null while no links
// are set or when their owner lacks the interface, so callers must check.
IdxBarApplicationMenuOwner* TdxBarApplicationMenuControl::MenuOwner() const {
  IdxBarApplicationMenuOwner* owner = nullptr;
  TdxBarItemLinks* links = ItemLinks();
  return links && Supports<IdxBarApplicationMenuOwner>(links->OwnerObject(), &owner) ? owner : nullptr;
}

TdxBarItemLinks* TdxBarApplicationMenuControl::ExtraPaneLinks() const {
  return FExtraPaneBar ? FExtraPaneBar->ItemLinks() : nullptr;
}

TRect TdxBarApplicationMenuControl::ContentRect() const { return const_cast<TdxBarApplicationMenuControl*>(this)->ClientRect(); }

void TdxBarApplicationMenuControl::SetItemLinks(TdxBarItemLinks* Value) {
  TdxBarSubMenuControl::SetItemLinks(Value);
  if (FButtonItemLinks) FButtonItemLinks->SetOwnerObject(Value ? Value->OwnerObject() : nullptr);
}

// Adds the painter's extra insets, scaled by the menu's ratio. In the default rounding mode
// nearbyint takes halves to the even number: at a ratio of 1.5 an inset of 3 gives 4, and one of 5
// gives 8.
TRect TdxBarApplicationMenuControl::ContentInsets() const {
  TRect r = TdxBarSubMenuControl::ContentInsets();
  TdxBarPainter* painter = BarPainter();
  if (!painter) return r;
  const TRect extra = painter->ApplicationMenuInsets();
  const double ratio = Ratio();
  auto scaled = [ratio](int v) { return static_cast<int>(std::nearbyint(v * ratio)); };
  return {r.Left + scaled(extra.Left), r.Top + scaled(extra.Top), r.Right + scaled(extra.Right),
          r.Bottom + scaled(extra.Bottom)};
}

// Widens the menu by the pane and keeps the pane's width in FExtraPaneSize for CalcItemsRect. A
// menu without width counts as 100 first, so a pane sized by ratio still gets some room.
TSize TdxBarApplicationMenuControl::CalcContentSize() {
  TSize size = TdxBarSubMenuControl::CalcContentSize();
  if (size.cx == 0) size.cx = 100;
  if (InCustomizingMode()) return size;
  IdxBarApplicationMenuOwner* owner = MenuOwner();
  const int width = owner ? owner->ExtraPaneWidth() : 0;
  TdxBarPainter* painter = BarPainter();
  // A fixed width follows the text size: 240 at a text size of 16 and a nominal size of 12 gives
  // 320. A width of 0 selects the ratio instead, so 1.5 on a content width of 100 gives a pane of
  // 150 and a total of 250.
  if (width != 0 && painter && painter->NominalTextSize() != 0)
    FExtraPaneSize = MulDiv(width, TextSize(), painter->NominalTextSize());
  else
    FExtraPaneSize = static_cast<int>(std::nearbyint((owner ? owner->ExtraPaneSizeRatio() : 0.0) * size.cx));
  size.cx += FExtraPaneSize;
  return size;
}

void TdxBarApplicationMenuControl::CalcItemsRect() {
  TdxBarSubMenuControl::CalcItemsRect();
  TRect items = ItemsRect();
  const TRect content = ContentRect();
  // Taken before the items are narrowed, so the button row runs under both the items and the pane.
  FButtonsRect = {items.Left, items.Bottom + 4, items.Right + 1, content.Bottom - 1};
  if (InCustomizingMode()) {
    FExtraPaneRect = {};
    return;
  }
  FExtraPaneRect = items;
  // Cuts the pane off the right side. Items from 2 to 402 with a pane of 250 become 2 to 152, and
  // the pane takes 152 to 402.
  items.Right -= FExtraPaneSize;
  FExtraPaneRect.Left = items.Right;
  SetItemsRect(items);
}

// The buttons use FButtonsRect, which CalcItemsRect must have set beforehand. Their place does not
// depend on ATopIndex, so scrolling the items leaves them where they are.
void TdxBarApplicationMenuControl::CalcItemRects(int AKind, int ATopIndex) {
  TdxBarSubMenuControl::CalcItemRects(AKind, ATopIndex);
  if (FButtonItemLinks) FButtonItemLinks->LayOutButtons(FButtonsRect);
}

// Offers the pane's area, in screen coordinates, as the place for a child menu. False leaves R
// untouched.
bool TdxBarApplicationMenuControl::ChildMenuBounds(TRect& R) {
  // Without a pane a child menu places itself as any other.
  if (InCustomizingMode() || !HandleAllocated() || RectHasNoArea(FExtraPaneRect)) return false;
  POINT a{FExtraPaneRect.Left, FExtraPaneRect.Top}, b{FExtraPaneRect.Right, FExtraPaneRect.Bottom};
  win::ClientToScreen(Handle(), &a);
  win::ClientToScreen(Handle(), &b);
  R = {a.x, a.y, b.x, b.y};
  return true;
}

void TdxBarApplicationMenuControl::DrawMenuFrame(HDC DC, const TRect& R) {
  if (TdxBarPainter* painter = BarPainter()) {
    TRect r = R;
    painter->DrawApplicationMenuBorder(this, DC, r);
  }
}

void TdxBarApplicationMenuControl::CreateItemControls() {
  TdxBarSubMenuControl::CreateItemControls();
  if (!FButtonItemLinks) return;
  for (int i = 0; i < FButtonItemLinks->CanVisibleCount(); ++i) FButtonItemLinks->CanVisibleLinks(i)->CreateControl();
}

void TdxBarApplicationMenuControl::DestroyItemControls() {
  TdxBarSubMenuControl::DestroyItemControls();
  if (!FButtonItemLinks) return;
  // Goes through all links, not just those that can show now, so a link hidden since its control
  // was made gives that control up as well.
  for (int i = 0; i < FButtonItemLinks->Count(); ++i) FButtonItemLinks->Items(i)->FreeControl();
}

// Refills the bottom buttons and the pane's list from the owner. ShowMenuWindow calls this before
// the window exists on a first showing, and with the window already there on a later one.
void TdxBarApplicationMenuControl::FillAreas() {
  IdxBarApplicationMenuOwner* owner = MenuOwner();
  // Each showing replaces what the one before filled: a rebuild or an expansion shows again.
  {
    TCollectionUpdate update(FButtonItemLinks);
    FButtonItemLinks->Clear();
    if (TdxBarApplicationMenuButtons* buttons = owner ? owner->ApplicationMenuButtons() : nullptr)
      for (int i = 0; i < buttons->Count(); ++i) FButtonItemLinks->AddItem(buttons->Items(i)->InternalItem());
  }
  // A window that already exists will not be created again by HandleNeeded, so the controls for
  // the new links are made here.
  if (HandleAllocated())
    for (int i = 0; i < FButtonItemLinks->CanVisibleCount(); ++i) FButtonItemLinks->CanVisibleLinks(i)->CreateControl();
  if (!FExtraPaneBar) return;
  TdxBarExtraPaneListItem* list = owner ? owner->ExtraPaneListItem() : nullptr;
  if (list) {
    TStrings* strings = list->Items();
    strings->BeginUpdate();
    try {
      strings->Clear();
      // Each string carries its entry as its object, which leads from a line in the list back to
      // the owner's item.
      if (TCollection* entries = owner->ExtraPaneItems())
        for (int i = 0; i < entries->Count(); ++i)
          if (auto* entry = dynamic_cast<TdxBarExtraPaneItem*>(entries->Items(i))) strings->AddObject(entry->FileName, entry);
    } catch (...) {
      strings->EndUpdate();
      throw;
    }
    strings->EndUpdate();
  }
  // The list expanded in the pane goes back to its one link, and expands anew as the pane shows.
  TdxBarControl* pane = FExtraPaneBar->Control();
  // Must come before the count below: while the list is expanded the pane may hold more links than
  // the single one this test looks for.
  if (pane && pane->HandleAllocated()) pane->DestroyControls();
  TdxBarItemLinks* links = FExtraPaneBar->ItemLinks();
  // The pane already holds just this list, so its link is kept instead of being made again.
  if (links->Count() == 1 && links->Items(0)->Item() == list) return;
  TCollectionUpdate update(links);
  links->Clear();
  if (list) links->AddItem(list);
}

// Needs FExtraPaneRect, so the layout must be computed first. The bar is docked and made visible
// before its control is asked for.
void TdxBarApplicationMenuControl::ShowExtraPane() {
  if (!FExtraPaneBar || !FDockControl) return;
  FExtraPaneBar->SetDockControl(FDockControl);
  FExtraPaneBar->SetBorderStyle(bbsNone);
  FExtraPaneBar->SetVisible(true);
  const TRect& r = FExtraPaneRect;
  FDockControl->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  FDockControl->SetVisible(true);
  // Places and shows the window directly, without activating it or changing its place in the
  // z-order.
  if (FDockControl->HandleAllocated())
    SetWindowPos(FDockControl->Handle(), nullptr, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top,
                 SWP_NOACTIVATE | SWP_NOZORDER | SWP_SHOWWINDOW);
  auto* pane = dynamic_cast<TdxBarExtraPaneControl*>(FExtraPaneBar->Control());
  if (!pane || !pane->HandleAllocated()) return;
  // The controls come first, since the layout measures them. ArrangeRows then gives the pane its
  // size, and the layout and view info are computed for that size.
  if (!pane->ControlsCreated()) pane->CreateControls();
  FDockControl->ArrangeRows();
  pane->CalcLayout();
  pane->CalcViewInfo();
  pane->Invalidate();
}

void TdxBarApplicationMenuControl::ShowMenuWindow() {
  TcxObjectLinkScope alive(this);
  const bool customizing = InCustomizingMode();
  if (!customizing) FillAreas();
  HandleNeeded();
  // Creating the window can run code that destroys this menu, so nothing of it may be touched
  // until the link scope says it still lives.
  if (!alive.Alive() || !HandleAllocated()) return;
  // Sets the pane's rectangle, which ShowExtraPane reads next.
  CalcLayout();
  if (!customizing) ShowExtraPane();
  if (alive.Alive()) TdxBarSubMenuControl::ShowMenuWindow();
}

// Fills what the items, the pane and the buttons leave free. Those areas are cut out of the clip
// region, so this can run after they were painted without covering them. Saving and restoring the
// DC keeps that clipping from reaching later drawing.
void TdxBarApplicationMenuControl::PaintBackgroundAround(HDC DC) {
  TdxBarPainter* painter = BarPainter();
  if (!painter) return;
  TRect area = Union(ItemsRect(), FExtraPaneRect);
  // A scroll button counts as used space only while scrolling that way is possible; otherwise its
  // place is filled with the background.
  for (bool top : {true, false})
    if (top ? CanScrollUp() : CanScrollDown()) area = Union(area, ScrollButtonBounds(top));
  const TRect content = ContentRect();
  const int saved = SaveDC(DC);
  IntersectClipRect(DC, content.Left, content.Top, content.Right, content.Bottom);
  ExcludeClipRect(DC, area.Left, area.Top, area.Right, area.Bottom);
  // The buttons drawn already stay.
  for (int i = 0; FButtonItemLinks && i < FButtonItemLinks->VisibleCount(); ++i) {
    const TRect b = FButtonItemLinks->VisibleLinks(i)->ItemRect();
    if (!RectHasNoArea(b) && FButtonItemLinks->VisibleLinks(i)->Control()) ExcludeClipRect(DC, b.Left, b.Top, b.Right, b.Bottom);
  }
  painter->FillApplicationMenu(this, DC, content);
  RestoreDC(DC, saved);
}

void TdxBarApplicationMenuControl::PaintContents() {
  TdxBarSubMenuControl::PaintContents();
  PaintBackgroundAround(DrawCanvas()->DeviceContext());
}

void TdxBarApplicationMenuControl::FillMenuBackground(HDC DC, const TRect& R, bool AWithOrigin, TColor AColor,
                                                      HBRUSH ABrush) {
  TdxBarSubMenuControl::FillMenuBackground(DC, R, AWithOrigin, AColor, ABrush);
  PaintBackgroundAround(DC);
}

// Button controls hang on separate links that the inherited test does not cover, so they are
// looked up here too.
bool TdxBarApplicationMenuControl::OwnsItemControl(TdxBarItemControl* AControl) const {
  return TdxBarSubMenuControl::OwnsItemControl(AControl) ||
         (AControl && FButtonItemLinks && FButtonItemLinks->HasControl(AControl));
}

void TdxBarApplicationMenuControl::MakeControlVisible(TdxBarItemControl* AControl) {
  // The pane and the buttons do not scroll.
  if (AControl && AControl->PaintMode() == pmMenu) TdxBarSubMenuControl::MakeControlVisible(AControl);
}

// ---- accelerators ----

void TdxBarApplicationMenuControl::RebuildTotalItemLinks() {
  if (!FTotalItemLinks) FTotalItemLinks = new TdxBarSubMenuControlItemLinks(BarManager(), ItemLinks() ? ItemLinks()->OwnerObject() : nullptr);
  TCollectionUpdate update(FTotalItemLinks);
  FTotalItemLinks->Clear();
  auto copy = [this](TdxBarItemLinks* ASource) {
    for (int i = 0; ASource && i < ASource->Count(); ++i) {
      TdxBarItemLink* source = ASource->Items(i);
      TdxBarItemLink* link = FTotalItemLinks->Add();
      link->Assign(source);
      // The copy answers for its source.
      link->SetData(source);
    }
  };
  copy(ItemLinks());
  if (!InCustomizingMode()) copy(ExtraPaneLinks());
  copy(FButtonItemLinks);
}

// Works on the merged list, so both AStart and the result are copies, not links of the menu
// itself. Before the first rebuild there is no list and the answer is null.
TdxBarItemLink* TdxBarApplicationMenuControl::FindLinkByAccelerator(WORD Key, TShiftState Shift, TdxBarItemLink* AStart) {
  return FTotalItemLinks ? FTotalItemLinks->FindAcceleratorNoAlt(Key, Shift, AStart) : nullptr;
}

TdxBarItemLink* TdxBarApplicationMenuControl::FindEnabledAcceleratedLink(WORD Key, TShiftState Shift, bool& AAmbiguous,
                                                                        TdxBarItemLink* AStart) {
  // Rebuilding clears the former copies, so a copy must not be kept from one call to the next.
  // Callers pass and receive source links instead.
  RebuildTotalItemLinks();
  TdxBarItemLink* start = nullptr;
  // Translates the caller's source link into its new copy. If it is not found, the search starts
  // without a start link.
  for (int i = 0; AStart && i < FTotalItemLinks->Count() && !start; ++i)
    if (FTotalItemLinks->Items(i)->Data() == AStart) start = FTotalItemLinks->Items(i);
  TdxBarItemLink* found = TdxBarSubMenuControl::FindEnabledAcceleratedLink(Key, Shift, AAmbiguous, start);
  // Translates back: the copy's Data holds the source link, which has the control that can be
  // selected.
  return found ? static_cast<TdxBarItemLink*>(found->Data()) : nullptr;
}

// Selects the control and, if the accelerator was unique, also runs it. With an ambiguous key it
// stops at the selection, so pressing the key again can move on.
void TdxBarApplicationMenuControl::SelectByAccelerator(TdxBarItemControl* AControl, bool AAmbiguous) {
  if (!AControl) return;
  TcxObjectLinkScope alive(this);
  TdxBarAccessibilityHelper* helper = HelperOf(AControl);
  if (BarNavigationController && helper) {
    THelperHold hold(helper);
    BarNavigationController->ChangeSelection(false, helper);
  } else if (helper) {
    helper->SelectObject(false);
  }
  // Changing the selection can destroy the menu, hence the test before going on.
  if (!alive.Alive() || AAmbiguous) return;
  TCustomdxBarControl* parent = AControl->Parent();
  // Enter goes to the window that holds the control, which for a pane item is the pane and not the
  // menu.
  if (parent && IsBarControlAlive(parent) && parent->HandleAllocated())
    SendMessage(parent->Handle(), WM_KEYDOWN, VK_RETURN, 0);
}

// ---- the extra pane ------------------------------------------------------------------------------------

TdxBarExtraPaneDockControl::TdxBarExtraPaneDockControl(TComponent* AOwner) : TdxBarDockControl(AOwner) {
  SetAllowDocking(false);
}

// Makes a bar docked here use the pane's control class, which ShowExtraPane expects when it casts
// the bar's control.
TClass TdxBarExtraPaneDockControl::BarControlClass() const { return TdxBarExtraPaneControl::StaticClass(); }

TdxBarApplicationMenuControl* TdxBarExtraPaneDockControl::ApplicationMenu() const {
  return dynamic_cast<TdxBarApplicationMenuControl*>(Parent());
}

// Stretches the single docked bar over the whole dock control instead of arranging rows. Without a
// row or a column there is nothing to do, and matching bounds return early to avoid a needless
// move and repaint.
void TdxBarExtraPaneDockControl::ArrangeRows() {
  if (LiveRowCount() == 0 || Rows(0)->ColumnCount() == 0) return;
  TdxBarControl* window = Rows(0)->Columns(0)->ColumnWindow();
  const TRect client = ClientRect();
  const TRect bounds = window->BoundsRect();
  if (bounds.Left == client.Left && bounds.Top == client.Top && bounds.Right == client.Right && bounds.Bottom == client.Bottom)
    return;
  if (window->HandleAllocated()) {
    SetWindowPos(window->Handle(), nullptr, client.Left, client.Top, client.Right - client.Left, client.Bottom - client.Top,
                 SWP_NOACTIVATE | SWP_NOZORDER);
    // The frame is repainted explicitly after the move.
    SendMessage(window->Handle(), WM_NCPAINT, 0, 0);
  } else {
    window->SetBounds(client.Left, client.Top, client.Right - client.Left, client.Bottom - client.Top);
  }
}

// Puts the separator directly above its item and across the full client width, not just the
// item's. An item at top 40 with a separator size of 6 gives a line area from 34 to 40.
void TdxBarExtraPaneControlViewInfo::CalcSeparatorRect(TdxBarItemLink* ALink, const TRect& AItemRect) {
  TCustomdxBarControl* bar = BarControl();
  const int s = bar->SeparatorSize();
  const TRect client = bar->ClientRect();
  AddSeparator({client.Left, AItemRect.Top - s, client.Right, AItemRect.Top}, true, ALink->Control());
}

TdxBarApplicationMenuControl* TdxBarExtraPaneControl::ApplicationMenu() const {
  auto* dock = dynamic_cast<TdxBarExtraPaneDockControl*>(TCustomdxBarControl::DockControl());
  return dock ? dock->ApplicationMenu() : nullptr;
}

void TdxBarExtraPaneControl::CalcLayout() {
  // The layout needs the item controls, so they are made first if the pane has a window but no
  // controls yet.
  if (!FControlsCreated && HandleAllocated()) CreateControls();
  TdxBarControl::CalcLayout();
  CalcItemRects(1, 0);
}

void TdxBarExtraPaneControl::CalcItemsRect() {
  TdxBarControl::CalcItemsRect();
  TRect r = ItemsRect();
  r.Left += 2;
  SetItemsRect(r);
}

// The pane takes the mouse whenever the menu does, even where an ordinary bar in its place would
// refuse it.
bool TdxBarExtraPaneControl::AcceptsMouseInput() const {
  if (TdxBarControl::AcceptsMouseInput()) return true;
  TdxBarApplicationMenuControl* menu = ApplicationMenu();
  return menu && menu->AcceptsMouseInput();
}

void TdxBarExtraPaneControl::CreateItemControls() {
  // Set before any control is made, so that a CalcLayout reached during the work does not start it
  // a second time.
  FControlsCreated = true;
  TdxBarApplicationMenuControl* menu = ApplicationMenu();
  // Expansion comes before the inherited call, so the links it adds get controls as well. While
  // customizing, the list stays a single unexpanded link.
  if (menu && !menu->InCustomizingMode()) ExpandContainers();
  TdxBarControl::CreateItemControls();
}

void TdxBarExtraPaneControl::DestroyItemControls() {
  TdxBarControl::DestroyItemControls();
  TdxBarApplicationMenuControl* menu = ApplicationMenu();
  // Undoes the expansion once the controls are gone. A pane that no longer finds its menu
  // collapses too, so no expanded links are left behind.
  if (!menu || !menu->InCustomizingMode()) CollapseContainers();
  FControlsCreated = false;
}

// Closing the pane closes the whole menu. The menu is looked up beforehand and watched, because
// the inherited call may destroy it.
void TdxBarExtraPaneControl::DoCloseUp() {
  TcxObjectLinkScope alive(this);
  TdxBarApplicationMenuControl* menu = ApplicationMenu();
  TcxObjectLinkScope menuAlive(menu);
  TdxBarControl::DoCloseUp();
  if (menu && menuAlive.Alive() && IsBarControlAlive(menu)) menu->CloseUp();
}

void TdxBarExtraPaneControl::DrawSeparator(const TRect& R, bool /*AAcross*/) {
  if (TdxBarPainter* painter = BarPainter()) painter->DrawExtraPaneSeparator(this, DrawCanvas()->DeviceContext(), R);
}

void TdxBarExtraPaneControl::FillBarBackground(HDC DC, const TRect& R, bool /*AWithOrigin*/, TColor /*AColor*/,
                                               HBRUSH /*ABrush*/) {
  if (TdxBarPainter* painter = BarPainter()) painter->FillExtraPane(this, DC, R);
}

// Inside a menu the pane takes over the menu's behaviour flags; on its own it acts as a plain bar.
// The overrides that follow choose in the same way.
unsigned TdxBarExtraPaneControl::BehaviourFlags() const {
  TdxBarApplicationMenuControl* menu = ApplicationMenu();
  return menu ? menu->BehaviourFlags() : TdxBarControl::BehaviourFlags();
}

TdxBarPainter* TdxBarExtraPaneControl::BarPainter() const {
  TdxBarApplicationMenuControl* menu = ApplicationMenu();
  return menu ? menu->BarPainter() : TdxBarControl::BarPainter();
}

TdxBarItemLink* TdxBarExtraPaneControl::FindEnabledAcceleratedLink(WORD Key, TShiftState Shift, bool& AAmbiguous,
                                                                  TdxBarItemLink* AStart) {
  // The search goes to the menu, so a key pressed while the pane has the focus also finds the
  // menu's items and the bottom buttons.
  TdxBarApplicationMenuControl* menu = ApplicationMenu();
  return menu ? menu->FindEnabledAcceleratedLink(Key, Shift, AAmbiguous, AStart)
              : TdxBarControl::FindEnabledAcceleratedLink(Key, Shift, AAmbiguous, AStart);
}

void TdxBarExtraPaneControl::SelectByAccelerator(TdxBarItemControl* AControl, bool AAmbiguous) {
  if (TdxBarApplicationMenuControl* menu = ApplicationMenu())
    menu->SelectByAccelerator(AControl, AAmbiguous);
  else
    TdxBarControl::SelectByAccelerator(AControl, AAmbiguous);
}

// This and the next three overrides leave customizing popups and Escape to the menu, so that it
// keeps one state for both windows.
bool TdxBarExtraPaneControl::AllowsCustomizingPopup(bool ARightClick) const {
  TdxBarApplicationMenuControl* menu = ApplicationMenu();
  return menu ? menu->AllowsCustomizingPopup(ARightClick) : TdxBarControl::AllowsCustomizingPopup(ARightClick);
}

void TdxBarExtraPaneControl::CustomizingPopupDone(int AResult) {
  if (TdxBarApplicationMenuControl* menu = ApplicationMenu())
    menu->CustomizingPopupDone(AResult);
  else
    TdxBarControl::CustomizingPopupDone(AResult);
}

void TdxBarExtraPaneControl::ShowCustomizingPopup(TdxBarItemControl* AControl) {
  if (TdxBarApplicationMenuControl* menu = ApplicationMenu())
    menu->ShowCustomizingPopup(AControl);
  else
    TdxBarControl::ShowCustomizingPopup(AControl);
}

void TdxBarExtraPaneControl::CloseByEscape() {
  if (TdxBarApplicationMenuControl* menu = ApplicationMenu())
    menu->CloseByEscape();
  else
    TdxBarControl::CloseByEscape();
}

void TdxBarExtraPaneControl::WndProc(TMessage& Message) {
  // No frame: the whole window is client.
  if (Message.Msg == WM_NCCALCSIZE && Message.WParam) {
    // Returning 0 for this message without changing the proposed rectangle makes the client area
    // as large as the window.
    Message.Result = 0;
    return;
  }
  TdxBarControl::WndProc(Message);
}

// ---- keyboard navigation -------------------------------------------------------------------------------

TClass TdxBarApplicationMenuControl::AccessibilityHelperClass() const {
  return TdxBarApplicationMenuControlAccessibilityHelper::StaticClass();
}

TClass TdxBarExtraPaneDockControl::AccessibilityHelperClass() const {
  return TdxBarExtraPaneDockControlAccessibilityHelper::StaticClass();
}

TClass TdxBarExtraPaneControl::AccessibilityHelperClass() const {
  return TdxBarExtraPaneControlAccessibilityHelper::StaticClass();
}

namespace {

// The links of a group that show.
int ShownCount(TdxBarItemLinks* ALinks) {
  int n = 0;
  for (int i = 0; ALinks && i < ALinks->VisibleCount(); ++i)
    if (ALinks->VisibleLinks(i)->Control() && !RectHasNoArea(ALinks->VisibleLinks(i)->ItemRect())) ++n;
  return n;
}

}  // namespace

TdxBarApplicationMenuControl* TdxBarApplicationMenuControlAccessibilityHelper::ApplicationMenu() const {
  return dynamic_cast<TdxBarApplicationMenuControl*>(Menu());
}

namespace {

// Null when there is no menu or no dock control, which callers take to mean that there is no pane
// child.
TdxBarAccessibilityHelper* DockHelperOf(TdxBarApplicationMenuControl* AMenu) {
  TdxBarDockControl* dock = AMenu ? AMenu->DockControl() : nullptr;
  return dock ? dynamic_cast<TdxBarAccessibilityHelper*>(dock->AccessibilityHelper()) : nullptr;
}

}  // namespace

// The dock control comes as one extra child after the menu's own: with five items, indexes 0 to 4
// are items and 5 is the dock. CountChildren and IndexOfChild must keep to the same numbering.
TcxAccessibilityHelper* TdxBarApplicationMenuControlAccessibilityHelper::ChildAt(int Index) {
  const int items = TdxBarSubMenuControlAccessibilityHelper::CountChildren();
  if (Index == items) return DockHelperOf(ApplicationMenu());
  return TdxBarSubMenuControlAccessibilityHelper::ChildAt(Index);
}

int TdxBarApplicationMenuControlAccessibilityHelper::CountChildren() {
  // The pane's site is a child only where it exists: a menu opened while customizing has none.
  return TdxBarSubMenuControlAccessibilityHelper::CountChildren() + (DockHelperOf(ApplicationMenu()) ? 1 : 0);
}

int TdxBarApplicationMenuControlAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* Child) {
  TdxBarAccessibilityHelper* dock = DockHelperOf(ApplicationMenu());
  if (Child && Child == dock) return TdxBarSubMenuControlAccessibilityHelper::CountChildren();
  return TdxBarSubMenuControlAccessibilityHelper::IndexOfChild(Child);
}

// Only bottom buttons are treated specially: their key tip is placed from the centre of the button
// on screen. All other controls keep the inherited placement.
void TdxBarApplicationMenuControlAccessibilityHelper::ItemKeyTipPlacement(TdxBarItemControl* AControl, TPoint& P,
                                                                          int& VerticalPlacement,
                                                                          int& HorizontalPlacement) {
  TdxBarApplicationMenuControl* menu = ApplicationMenu();
  if (!menu || !menu->ButtonItemLinks() || !menu->ButtonItemLinks()->HasControl(AControl)) {
    TdxBarSubMenuControlAccessibilityHelper::ItemKeyTipPlacement(AControl, P, VerticalPlacement, HorizontalPlacement);
    return;
  }
  P = RectCenterPoint(menu->ControlScreenRect(AControl));
  HorizontalPlacement = 1;
  VerticalPlacement = 2;
}

// Asks the owner of the menu's links which helper the key tips return to. Null means that the
// owner names none.
TdxBarAccessibilityHelper* TdxBarApplicationMenuControlAccessibilityHelper::KeyTipParent() {
  TdxBarApplicationMenuControl* menu = ApplicationMenu();
  TdxBarItemLinks* links = menu ? menu->ItemLinks() : nullptr;
  IdxBarApplicationMenuKeyTipParent* query = nullptr;
  if (links && Supports<IdxBarApplicationMenuKeyTipParent>(links->OwnerObject(), &query))
    return query->ApplicationMenuKeyTipParent();
  return nullptr;
}

// Moves the selection up or down through items, pane and buttons as one ring. Within an area it
// goes to the next selectable link; at the edge it enters the next area that shows something. The
// pane helper calls this too, with its own selected link.
void TdxBarApplicationMenuControlAccessibilityHelper::MoveVerticallyAcross(TdxBarItemLink* ALink, bool AUp, bool AByTab) {
  TdxBarApplicationMenuControl* menu = ApplicationMenu();
  if (!menu || !BarNavigationController) return;
  TdxBarItemLinks* groups[3] = {menu->ItemLinks(), menu->ExtraPaneLinks(), menu->ButtonItemLinks()};
  // The pane takes part only with at least two shown links, while one is enough for the other
  // areas.
  const bool shows[3] = {ShownCount(groups[0]) > 0, ShownCount(groups[1]) > 1, ShownCount(groups[2]) > 0};
  // Stays -1 when ALink is null or belongs to none of the three areas.
  int group = -1;
  for (int g = 0; g < 3 && ALink; ++g)
    if (groups[g] && ALink->Links() == groups[g]) group = g;
  TdxBarItemLink* target = nullptr;
  if (group < 0) {
    // Nothing selected: the first selectable menu link.
    for (int g = 0; g < 3 && !target; ++g)
      if (shows[g]) target = groups[g]->FirstSelectable();
  } else {
    TdxBarItemLinks* links = groups[group];
    const bool atEdge = AUp ? ALink == links->FirstSelectable() : ALink == links->LastSelectable();
    if (!atEdge) {
      target = AUp ? links->PriorSelectable(ALink) : links->NextSelectable(ALink);
    } else {
      for (int step = 1; step <= 3 && !target; ++step) {
        // The added 3 keeps the index positive, since % can give a negative result in C++. Going
        // up from area 0 gives -1, then 2, the buttons; going down from area 2 gives 0. Step 3
        // returns to the starting area, so with no other area showing the selection wraps round to
        // its far end.
        const int g = ((group + (AUp ? -step : step)) % 3 + 3) % 3;
        if (!shows[g]) continue;
        target = AUp ? groups[g]->LastSelectable() : groups[g]->FirstSelectable();
      }
    }
  }
  if (!target || !target->Control()) return;
  IdxBarAccessibilityHelper* current = ALink && ALink->Control() ? ALink->Control()->AccessibilityHelperOf() : nullptr;
  BarNavigationController->ChangeSelection(AByTab, target->Control()->AccessibilityHelperOf(), current);
}

namespace {

// In the application menu Tab moves like Down and Shift+Tab like Up; true when the key was a Tab.
bool TabAsVerticalKey(WORD& AKey) {
  const TShiftState shift = GetShiftState();
  // Ctrl+Tab is not taken, and AKey changes only when the answer is true.
  if (AKey != VK_TAB || shift.Contains(ssCtrl)) return false;
  AKey = shift.Contains(ssShift) ? VK_UP : VK_DOWN;
  return true;
}

}  // namespace

bool TdxBarApplicationMenuControlAccessibilityHelper::ProcessNavigationKey(WORD& Key) {
  TdxBarApplicationMenuControl* menu = ApplicationMenu();
  // Without a menu the key counts as handled and goes no further.
  if (!menu) return true;
  // The translation works on a copy, so the inherited handler still sees the key that was really
  // pressed.
  WORD key = Key;
  const bool byTab = TabAsVerticalKey(key);
  if (key != VK_UP && key != VK_DOWN) return TdxBarSubMenuControlAccessibilityHelper::ProcessNavigationKey(Key);
  // The selected control gets the first chance at an up or down key, before the selection moves.
  if (TakesDropDownKey(key)) return true;
  // The selection may be a button's: the menu's own selected link covers both.
  MoveVerticallyAcross(menu->SelectedLink(), key == VK_UP, byTab);
  return true;
}

// Finds the nearest control in the given direction among the candidates below this helper. For a
// bottom button moving up or down, the candidates are first narrowed to those in its own column.
void TdxBarApplicationMenuControlAccessibilityHelper::ItemNeighbour(TdxBarItemControl* AControl, int Direction,
                                                                   IdxBarAccessibilityHelper*& Object) {
  Object = nullptr;
  TdxBarApplicationMenuControl* menu = ApplicationMenu();
  TdxBarAccessibilityHelper* from = HelperOf(AControl);
  if (!menu || !from || !menu->HandleAllocated()) return;
  const TRect r = menu->ControlScreenRect(AControl);
  std::vector<TdxBarAccessibilityHelper*> list;
  CollectCandidates(this, from, r, Direction, list);
  if (menu->ButtonItemLinks()->HasControl(AControl) && (Direction == dxNavUp || Direction == dxNavDown)) {
    // A bottom button looks over its own column, from the items' top down to the pane's last item.
    TdxBarItemLinks* pane = menu->ExtraPaneLinks();
    TCustomdxBarControl* paneWindow = pane ? pane->BarControl() : nullptr;
    // Only the vertical positions matter here, so x is left at 0.
    POINT top{0, menu->ItemsRect().Top}, bottom{0, menu->ContentRect().Bottom};
    ClientToScreen(menu->Handle(), &top);
    ClientToScreen(menu->Handle(), &bottom);
    if (ShownCount(pane) >= 2 && paneWindow && paneWindow->HandleAllocated()) {
      // Item rectangles in the pane are relative to the pane's own window, so its handle is used
      // for the conversion and not the menu's.
      bottom = {0, pane->VisibleLinks(pane->VisibleCount() - 1)->ItemRect().Bottom};
      ClientToScreen(paneWindow->Handle(), &bottom);
    }
    const TRect area{r.Left, top.y, r.Right, bottom.y};
    // Drops candidates that do not overlap the column; merely touching its edge is not enough. For
    // a button from 240 to 300, a candidate from 100 to 240 is removed and one from 200 to 260
    // stays.
    std::erase_if(list, [&area](TdxBarAccessibilityHelper* AHelper) {
      TRect b{};
      AHelper->ScreenBounds(0, b);
      return b.Right <= area.Left || b.Left >= area.Right || b.Bottom <= area.Top || b.Top >= area.Bottom;
    });
  }
  Object = BarInterfaceOf(NearestFrom(r, list, Direction, false));
}

// The counterpart of the menu helper's ChildAt: the dock names the menu as its parent, so the tree
// can be walked both ways.
TcxAccessibilityHelper* TdxBarExtraPaneDockControlAccessibilityHelper::ParentHelper() {
  auto* dock = dynamic_cast<TdxBarExtraPaneDockControl*>(DockControl());
  TdxBarApplicationMenuControl* menu = dock ? dock->ApplicationMenu() : nullptr;
  return menu ? dynamic_cast<TcxAccessibilityHelper*>(menu->AccessibilityHelper()) : nullptr;
}

bool TdxBarExtraPaneControlAccessibilityHelper::ProcessNavigationKey(WORD& Key) {
  auto* pane = dynamic_cast<TdxBarExtraPaneControl*>(Toolbar());
  TdxBarApplicationMenuControl* menu = pane ? pane->ApplicationMenu() : nullptr;
  if (!menu) return TdxBarControlAccessibilityHelper::ProcessNavigationKey(Key);
  WORD key = Key;
  const bool byTab = TabAsVerticalKey(key);
  if (key != VK_UP && key != VK_DOWN) return TdxBarControlAccessibilityHelper::ProcessNavigationKey(Key);
  if (TakesDropDownKey(key)) return true;
  auto* helper = dynamic_cast<TdxBarApplicationMenuControlAccessibilityHelper*>(menu->AccessibilityHelper());
  // The menu's helper does the moving because it knows all three areas. The pane supplies its own
  // selected link as the starting point.
  if (helper) helper->MoveVerticallyAcross(pane->SelectedLink(), key == VK_UP, byTab);
  return true;
}

void TdxBarExtraPaneControlAccessibilityHelper::ItemNeighbour(TdxBarItemControl* AControl, int Direction,
                                                             IdxBarAccessibilityHelper*& Object) {
  Object = nullptr;
  auto* pane = dynamic_cast<TdxBarExtraPaneControl*>(Toolbar());
  TdxBarApplicationMenuControl* menu = pane ? pane->ApplicationMenu() : nullptr;
  TdxBarAccessibilityHelper* from = HelperOf(AControl);
  // Outside an application menu the pane navigates like an ordinary bar.
  if (!menu || !from) {
    TdxBarControlAccessibilityHelper::ItemNeighbour(AControl, Direction, Object);
    return;
  }
  // Left and right reach the menu's items and buttons.
  auto* root = dynamic_cast<TdxBarAccessibilityHelper*>(menu->AccessibilityHelper());
  const TRect r = pane->ControlScreenRect(AControl);
  std::vector<TdxBarAccessibilityHelper*> list;
  CollectCandidates(root, from, r, Direction, list);
  Object = BarInterfaceOf(NearestFrom(r, list, Direction, false));
}
