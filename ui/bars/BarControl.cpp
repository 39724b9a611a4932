// The base of every bar window: its place among the live bars and in the chains of bars, handle
// lifetime with the item controls, metrics and layout, the guarded rebuild, painting, the window
// procedure, hint placement and the seam towards the element a popup opened from.
#include <algorithm>
#include <cmath>

#include "platform/classes/Bitmap.h"
#include "platform/classes/Forms.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "ui/bars/Accessibility.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarHintTiming.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarShadow.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/Bars.h"
#include "ui/foundation/graphics/Canvas.h"
#include "ui/foundation/painters/Fader.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

// Runs the life of a bar window: creating the window builds item controls from FItemLinks, layout
// writes rectangles into the links, painting and hit tests read them back, and a rebuild or the
// end of the window frees the controls again. Bits in FState keep these phases from nesting inside
// themselves. ActiveBarWindow together with the parent and child links decides which bars see the
// mouse and how closing travels upward. Several steps can end with the bar being freed, so they
// run under an object link scope and test it before touching members again.
TCustomdxBarControl* ActiveBarWindow = nullptr;
bool BarFullMenus = false;

namespace {
bool Overlaps(int a1, int a2, int b1, int b2) { return a1 < b2 && b1 < a2; }
TRect Moved(const TRect& R, int DX, int DY) { return {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY}; }
POINT ToScreen(const TWinControl* Control, POINT P) {
  ClientToScreen(const_cast<TWinControl*>(Control)->Handle(), &P);
  return P;
}
// Sets bits of the state word for a scope; the bits go again only while the bar lives.
class TStateScope {
 public:
  // The bits are cleared on exit whatever they were before, so an inner scope on the same bits
  // would end the outer one early. That is why callers test the bit before they open a scope.
  // FState refers into the bar itself, hence the alive test in the destructor.
  TStateScope(TCustomdxBarControl* Bar, unsigned& State, unsigned Bits) : FAlive(Bar), FState(State), FBits(Bits) { FState |= FBits; }
  ~TStateScope() {
    if (FAlive.Alive()) FState &= ~FBits;
  }
  bool Alive() const { return FAlive.Alive(); }

 private:
  TcxObjectLinkScope FAlive;
  unsigned& FState;
  unsigned FBits;
};
}  // namespace

// ---- construction and destruction ----

TCustomdxBarControl::TCustomdxBarControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FBarCanvas = new TcxCanvas(Canvas());
  AddBarControl(this);
  TControlStyle style = ControlStyle();
  style.Exclude(csCaptureMouse);
  SetControlStyle(style);
  UpdateDoubleClicks();
  SetColor(clBtnFace);
  // A position the cursor does not normally have on the primary screen, so the unmoved test in
  // ShouldIgnoreMouse does not swallow the first real move.
  FLastMousePos = {-1, -1};
  FShadow = new TdxBarShadow(this);
  SetVisible(false);
  SetBounds(100, 100, 50, 30);
  FBackgroundTempBitmap = new TBitmap;
  FViewState = 0;
}

void TCustomdxBarControl::BeforeDestruction() {
  // Asked while the window is still whole: the destructor no longer reaches the derived answers.
  FMenuHandsBackSelection = BarKind() == 2;
  BeforeDestroy();
  TCustomControl::BeforeDestruction();
}

// Reached from BeforeDestruction and again from the destructor; the state bit turns the second
// call into a no-op. The child bar goes first, while this bar is still whole.
void TCustomdxBarControl::BeforeDestroy() {
  if (FState & dxBarBeingDestroyed) return;
  FState |= dxBarBeingDestroyed;
  // The child's own bit is tested so that a child already on its way out is not freed a second
  // time.
  if (TCustomdxBarControl* child = ChildBar(); child && !(child->FState & dxBarBeingDestroyed)) TObject::Free(child);
  // The parent may have opened another child meanwhile, so it is cleared only if it still points
  // here. This bar's own link to the parent stays, because the destructor needs it to hand the
  // selection back.
  if (TCustomdxBarControl* parent = ParentBar(); parent && parent->ChildBar() == this) parent->SetChildBar(nullptr);
}

// The order matters: the manager lets go of this bar and its items before the item controls are
// freed, and the links to other bars are released last because the steps in between still follow
// them.
TCustomdxBarControl::~TCustomdxBarControl() {
  BeforeDestroy();
  if (!HasState(csDestroying)) Destroying();
  DetachAccessibilityHelper(FAccessibilityHelper);
  TdxBarManager* manager = BarManager();
  if (manager) {
    manager->EndMouseTracking(this);
    if (manager->FocusedBarControl() == this) manager->SetFocusedBarControl(nullptr);
  }
  FireDestroying();
  if (manager && manager->SelectedItem() && OwnsItemControl(manager->SelectedItem())) manager->SetSelectedItem(nullptr);
  // With a window the controls are freed on the way through DestroyWnd; a bar that has none must
  // free them directly.
  if (HandleAllocated())
    DestroyHandle();
  else
    DestroyControls();
  if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
  // A menu that closes while customizing hands the selection back to the sub-item that opened it.
  TCustomdxBarControl* parent = ParentBar();
  if (manager && FMenuHandsBackSelection && InCustomizingMode() && parent && IsBarControlAlive(parent)) {
    FSelectedLink = nullptr;
    if (TdxBarItemControl* opener = parent->SelectedControl()) {
      manager->SetSelectedItem(opener, parent);
      opener->Deactivate(true);
      parent->InvalidateItemControl(opener);
    }
  }
  RemoveBarControl(this);
  // The active bar never outlives its window: the chain falls back to the bar active before.
  if (ActiveBarWindow == this) {
    TCustomdxBarControl* previous = PreviousActiveBar();
    // A previous bar that is gone or no longer active is not revived. The result is then no active
    // bar at all, and AcceptsMouseInput lets all bars see the mouse again.
    ActiveBarWindow = previous && IsBarControlAlive(previous) && previous->FIsActive ? previous : nullptr;
  }
  InvalidateObjectLinks(this);
  // Freed this late because ParentBar() and PreviousActiveBar() were still reading these links
  // above.
  FreeObjectLink(FChildBarLink);
  FreeObjectLink(FParentBarLink);
  FreeObjectLink(FPreviousActiveBarLink);
  delete FShadow;
  delete FBackgroundTempBitmap;
  delete FViewInfo;
  delete FBarCanvas;
  delete FActiveCanvas;
  FShadow = nullptr;
  FViewInfo = nullptr;
  // From now on ViewInfo() answers null instead of building a new object, should the base class
  // teardown still ask for it.
  FState |= dxBarDestroyed;
}

void TCustomdxBarControl::UpdateDoubleClicks() {
  TdxBarManager* manager = BarManager();
  TControlStyle style = ControlStyle();
  if (manager && (manager->ResolvedStyle() != bmsStandard || manager->IsCustomizing()))
    style.Include(csDoubleClicks);
  else
    style.Exclude(csDoubleClicks);
  SetControlStyle(style);
}

// Null when the bar is owned by something other than a manager, so callers have to test the
// result.
TdxBarManager* TCustomdxBarControl::BarManager() const { return dynamic_cast<TdxBarManager*>(Owner()); }

TCustomdxBarControlViewInfo* TCustomdxBarControl::ViewInfo() const {
  // Made on first use: the class comes from the most derived window, which a constructor cannot ask.
  if (!FViewInfo && !(FState & dxBarDestroyed)) {
    TClass cls = ViewInfoClass();
    TObject* made = cls && cls->CanCreate() ? cls->Create(const_cast<TCustomdxBarControl*>(this)) : nullptr;
    FViewInfo = dynamic_cast<TCustomdxBarControlViewInfo*>(made);
    // A class that cannot be created, or that yields an object of another type, falls back to the
    // base view info. Callers can therefore count on a non-null answer until dxBarDestroyed is
    // set.
    if (!FViewInfo) {
      delete made;
      FViewInfo = new TCustomdxBarControlViewInfo(const_cast<TCustomdxBarControl*>(this));
    }
  }
  return FViewInfo;
}

TObject* TCustomdxBarControl::AccessibilityHelper() {
  if (!FAccessibilityHelper) {
    FAccessibilityHelper = CreateAccessibilityHelper(AccessibilityHelperClass(), this);
  }
  return FAccessibilityHelper;
}

void TCustomdxBarControl::FireDestroying() {
  if (OnDestroying) OnDestroying(this);
}

// Keeps both directions in step: the collection points back at its bar. The old collection is
// released only if it still names this bar, since another bar may have taken it over. It is not
// freed here.
void TCustomdxBarControl::SetItemLinks(TdxBarItemLinks* Value) {
  if (FItemLinks == Value) return;
  if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
  FItemLinks = Value;
  if (FItemLinks) FItemLinks->SetBarControl(this);
}

void TCustomdxBarControl::ItemLinkDestroying(TdxBarItemLink* ALink) {
  if (FSelectedLink == ALink) FSelectedLink = nullptr;
  if (FPrevTrackedLink == ALink) FPrevTrackedLink = nullptr;
  // A generated link freed by user code leaves its generation, which would free it again.
  for (TdxBarContainerLinkData* data : FExpandedContainers) {
    // CollapseContainers reads this pointer to put a hidden container link back; null tells it
    // that there is nothing left to return.
    if (data->ItemLink == ALink) data->ItemLink = nullptr;
    data->InPlaceItems->Extract(ALink);
  }
}

void TCustomdxBarControl::ItemControlDestroying(TdxBarItemControl* AControl) {
  // The field is used rather than ViewInfo(), which would build a view info just to remove
  // something from it.
  if (FViewInfo) FViewInfo->RemoveItemControl(AControl);
  if (FClickedControl == AControl) FClickedControl = nullptr;
}

// ---- handle lifetime ----

void TCustomdxBarControl::CreateHandle() {
  // The base call runs CreateWnd, so the font and the metrics are ready before the item controls
  // are built.
  TCustomControl::CreateHandle();
  CreateControls();
  UpdateAfterHandle();
}

void TCustomdxBarControl::CreateWnd() {
  TCustomControl::CreateWnd();
  AssignFont();
  CalcMetrics();
}

// The controls are told that the window is going and are then freed, both while the handle still
// exists; the base call comes last because it destroys the handle.
void TCustomdxBarControl::DestroyWnd() {
  if (HandleAllocated()) {
    ReleaseControls();
    DestroyControls();
  }
  TCustomControl::DestroyWnd();
}

void TCustomdxBarControl::ReleaseControls() {
  // A bar under destruction skips the mouse-leave handling, which belongs to a bar that lives on
  // without its window.
  if (!IsDestroying()) MouseLeft();
  if (!FItemLinks) return;
  for (int i = 0; i < FItemLinks->Count(); ++i)
    if (TdxBarItemControl* control = FItemLinks->Items(i)->Control()) control->BarWindowDestroyed();
}

// Gives a canvas even before the window exists: until then a screen canvas serves for measuring
// text. Once there is a handle the screen canvas is dropped for good and the bar's own canvas
// takes over.
TcxCanvas* TCustomdxBarControl::DrawCanvas() {
  if (HandleAllocated()) {
    if (FActiveCanvas) {
      delete FActiveCanvas;
      FActiveCanvas = nullptr;
      // The font went to the screen canvas so far, so the bar canvas has to receive it now or it
      // would measure and draw with a stale one.
      UpdateCanvasFont();
    }
    return FBarCanvas;
  }
  if (!FActiveCanvas) {
    FActiveCanvas = new TcxScreenCanvas;
    UpdateCanvasFont();
  }
  return FActiveCanvas;
}

void TCustomdxBarControl::UpdateCanvasFont() {
  // A call that comes back here while the font is being set returns at once.
  if (FState & dxBarSettingCanvasFont) return;
  TStateScope guard(this, FState, dxBarSettingCanvasFont);
  TCanvas* canvas = (FActiveCanvas && !HandleAllocated() ? static_cast<TcxCanvas*>(FActiveCanvas) : FBarCanvas)->Canvas();
  if (!canvas) return;
  if (RotatesText()) {
    LOGFONT lf{};
    GetObject(Font()->Handle(), sizeof(lf), &lf);
    // Angles are in tenths of a degree and count counterclockwise, so -900 turns the text 90
    // degrees clockwise and it reads from top to bottom. TrueType is demanded below because raster
    // fonts do not rotate reliably.
    lf.lfEscapement = -900;
    lf.lfOrientation = -900;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    canvas->Font()->SetHandle(CreateFontIndirect(&lf));
  } else {
    canvas->Font()->Assign(Font());
  }
}

// ---- metrics and layout ----

int TCustomdxBarControl::ReferenceTextSize() const {
  TdxBarPainter* painter = BarPainter();
  return painter ? painter->NominalTextSize() : 19;
}

// The real text height, measured by the painter on the current canvas, as opposed to the nominal
// one from ReferenceTextSize. Without a painter both give 19, which makes the scale in CalcMetrics
// exactly 1.
int TCustomdxBarControl::TextSize() const {
  TdxBarPainter* painter = BarPainter();
  if (!painter) return 19;
  return painter->EditMinHeight(const_cast<TCustomdxBarControl*>(this)->DrawCanvas()->DeviceContext());
}

int TCustomdxBarControl::IconAreaSize() const {
  TdxBarPainter* painter = BarPainter();
  return painter ? painter->CalcIconAreaSize(const_cast<TCustomdxBarControl*>(this), false) : 19;
}

int TCustomdxBarControl::QuickAccessExtraSize() const {
  if (!HasQuickAccessExtra()) return 0;
  int size = TextSize();
  if (TdxBarPainter* painter = BarPainter()) painter->AdjustMenuItemHeight(size);
  return size;
}

TFont* TCustomdxBarControl::ItemsFont() const {
  TdxBarManager* manager = BarManager();
  return manager ? manager->Font() : nullptr;
}

TdxFader* TCustomdxBarControl::BarFader() const { return FaderInstance; }

HFONT TCustomdxBarControl::FontHandle() const {
  TFont* font = ItemsFont();
  return font ? font->Handle() : nullptr;
}

// FRatio says how much larger the text is than the painter's nominal size and never drops below 1:
// with a reference of 20, a text size of 25 gives 1.25 and one of 16 gives 1.0. The arrow height
// is a fifth of the text size but at least 4, so 25 gives 5 and 16 gives 4. Without a painter the
// edit and combo metrics keep their previous values.
void TCustomdxBarControl::CalcMetrics() {
  FTextSize = TextSize();
  int reference = ReferenceTextSize();
  FRatio = reference > 0 ? std::max(1.0, static_cast<double>(FTextSize) / reference) : 1.0;
  FMenuArrowHeight = std::max(4, FTextSize / 5);
  FIconAreaSize = IconAreaSize();
  TdxBarPainter* painter = BarPainter();
  if (!painter) return;
  HDC dc = DrawCanvas()->DeviceContext();
  HFONT font = FontHandle();
  // The DC belongs to the canvas, so the font is selected only for this measurement and the
  // previous one is put back.
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  SIZE zero{};
  GetTextExtentPoint32(dc, "0", 1, &zero);
  if (previous) SelectObject(dc, previous);
  FEditTextSize = painter->EditTextAreaHeight(zero.cy);
  FComboBoxArrowWidth = painter->ComboArrowWidth(zero.cx);
}

// A missing control, or one whose height is zero or negative, takes up one text line, so it still
// gets room in the layout.
int TCustomdxBarControl::ItemHeight(TdxBarItemControl* AControl) const {
  return AControl && AControl->Height() > 0 ? AControl->Height() : TextSize();
}

// The first visible link gets no separator even if it begins a group, because there is nothing
// above or before it to separate from.
int TCustomdxBarControl::SeparatorSizeBefore(TdxBarItemLink* ALink) const {
  return ALink && FItemLinks && ALink->BeginGroup() && FItemLinks->IndexInVisible(ALink) > 0 ? SeparatorSize() : 0;
}

// The old rectangles are cleared first so that links which no longer fit are left without a place
// instead of keeping a stale one. Kind 1 stacks its items, kinds 0 and 2 run them horizontally,
// and any other kind gets no item rectangles here. The top area is reserved before the items are
// placed, the bottom area after.
void TCustomdxBarControl::CalcItemRects(int AKind, int ATopIndex) {
  FVisibleItemsRect = FItemsRect;
  ReserveTopArea();
  if (FItemLinks) FItemLinks->ClearItemRects();
  if (AKind == 1) {
    int bottom = 0;
    CalcVerticalItemRects(ATopIndex, bottom);
  } else if (AKind == 0 || AKind == 2) {
    CalcHorizontalItemRects();
  }
  ReserveBottomArea();
}

// Stacks the links from ATopIndex down and reports where the last one ends. With a visible area of
// 0..50 and items 20 high, the first two take 0..20 and 20..40. The third would end at 60: if
// ClipsLastItem accepts it, it is placed and ABottom becomes 50, otherwise it gets no rectangle
// and ABottom stays 40. Links after that point are not placed. A separator of 6 before the second
// item would move it to 26..46.
void TCustomdxBarControl::CalcVerticalItemRects(int ATopIndex, int& ABottom) {
  const TRect& v = FVisibleItemsRect;
  int y = v.Top;
  ABottom = y;
  if (!FItemLinks) return;
  bool placed = false;
  for (int i = std::max(0, ATopIndex); i < FItemLinks->VisibleCount(); ++i) {
    TdxBarItemLink* link = FItemLinks->VisibleLinks(i);
    int y0 = y + SeparatorSizeBefore(link);
    y = y0 + LaidOutItemHeight(link->Control());
    if (y > v.Bottom) {
      TRect last{v.Left, y0, v.Right, y};
      if (ClipsLastItem(last)) {
        link->SetItemRect(last);
        ABottom = v.Bottom;
      } else {
        // If not even the first item fits, the answer is where that item would have started,
        // including any separator before it.
        ABottom = placed ? ABottom : y0;
      }
      return;
    }
    link->SetItemRect(TRect{v.Left, y0, v.Right, y});
    ABottom = y;
    placed = true;
  }
}

// ---- item controls ----

void TCustomdxBarControl::CreateControls() {
  // Creating and destroying exclude each other and themselves: a call made from inside either one
  // returns without doing anything.
  if (FState & (dxBarCreatingControls | dxBarDestroyingControls)) return;
  TStateScope guard(this, FState, dxBarCreatingControls);
  // Containers are expanded first so that the links they generate are in the collection when the
  // item controls are created. In customizing mode the container links stay as they are.
  if (BarKind() == 2 && !InCustomizingMode()) ExpandContainers();
  // Filling the containers can end with this bar being freed, so the scope is asked before any
  // member is used again.
  if (guard.Alive()) CreateItemControls();
}

// Undoes CreateControls in reverse: the item controls go first, then the generated links they
// belong to.
void TCustomdxBarControl::DestroyControls() {
  if (FState & (dxBarCreatingControls | dxBarDestroyingControls)) return;
  TStateScope guard(this, FState, dxBarDestroyingControls);
  DestroyItemControls();
  CollapseContainers();
}

void TCustomdxBarControl::CreateItemControls() {
  if (!FItemLinks) return;
  for (int i = 0; i < FItemLinks->CanVisibleCount(); ++i) FItemLinks->CanVisibleLinks(i)->CreateControl();
}

void TCustomdxBarControl::DestroyItemControls() {
  // The painting order holds the controls about to go.
  if (FViewInfo) FViewInfo->Clear();
  if (!FItemLinks) return;
  for (int i = 0; i < FItemLinks->CanVisibleCount(); ++i) FItemLinks->CanVisibleLinks(i)->FreeControl();
}

bool TCustomdxBarControl::OwnsItemControl(TdxBarItemControl* AControl) const {
  return AControl && FItemLinks && FItemLinks->HasControl(AControl);
}

void TCustomdxBarControl::ExpandContainers() {
  if (!FItemLinks) return;
  // The containers are gathered before anything is changed, because Populate inserts links into
  // the same collection; walking it directly would shift the indexes and run into the generated
  // links.
  std::vector<TdxBarItemLink*> containers;
  for (int i = 0; i < FItemLinks->Count(); ++i)
    if (dynamic_cast<TCustomdxBarContainerItem*>(FItemLinks->Items(i)->Item())) containers.push_back(FItemLinks->Items(i));
  TcxObjectLinkScope alive(this);
  TCollectionUpdate update(FItemLinks);
  for (TdxBarItemLink* link : containers) {
    auto* item = static_cast<TCustomdxBarContainerItem*>(link->Item());
    auto* data = new TdxBarContainerLinkData(item, link, link->Index());
    // Recorded before Populate runs, so that ItemLinkDestroying can already correct the record if
    // a link is freed during the filling.
    FExpandedContainers.push_back(data);
    bool inPlace = item->ExpandsInPlace();
    if (inPlace) data->SavedRecentIndex = link->RecentIndex();
    // The generated links go right behind their container: for a container at index 3 the first
    // one lands at 4.
    item->Populate(FItemLinks, data, link->Index() + 1);
    if (!alive.Alive()) return;
    if (inPlace) {
      FItemLinks->MoveToRecentEnd(link);
      // Once the container link has left the collection, this record is what still holds it.
      // CollapseContainers uses the flag to return the link, or to delete it if the collection has
      // gone.
      data->LinkHidden = true;
      link->SetCollection(nullptr);
    }
  }
}

void TCustomdxBarControl::CollapseContainers() {
  std::vector<TdxBarContainerLinkData*> expanded;
  // The list is emptied before anything is freed, so links deleted by Collapse do not lead
  // ItemLinkDestroying back into the records being worked on, and a nested call finds nothing to
  // do.
  expanded.swap(FExpandedContainers);
  // With nothing expanded no update is opened, which spares the unchanged collection a change
  // cycle.
  TCollectionUpdate update(expanded.empty() ? nullptr : FItemLinks);
  for (TdxBarContainerLinkData* data : expanded) {
    data->Item->ScheduleClear();
    data->Item->Collapse(data);
    // Links may have gone meanwhile (a click handler deleting one): the link returns no further
    // than the end of the collection.
    if (data->LinkHidden && data->ItemLink && FItemLinks) {
      data->ItemLink->SetCollection(FItemLinks);
      data->ItemLink->SetIndex(std::min(data->ItemLinkIndex, FItemLinks->Count() - 1));
      if (data->SavedRecentIndex >= 0) FItemLinks->MoveToRecentPosition(data->ItemLink, data->SavedRecentIndex);
    } else if (data->LinkHidden && data->ItemLink) {
      // No collection is left to take the link back, so nobody else would free it.
      delete data->ItemLink;
    }
    delete data;
  }
}

// ---- the rebuild ----

bool TCustomdxBarControl::IsUpdateLocked() const {
  TdxBarManager* manager = BarManager();
  return manager && manager->IsLocked();
}

// Does nothing without a window, during destruction, while the manager is locked, or when a
// rebuild or a change of controls is already running. In customizing mode it carries the selection
// across the rebuild.
void TCustomdxBarControl::RebuildBar(bool ARecreate) {
  if (IsDestroying() || !HandleAllocated()) return;
  if (FState & (dxBarRebuilding | dxBarCreatingControls | dxBarDestroyingControls)) return;
  if (IsUpdateLocked()) return;
  TStateScope guard(this, FState, dxBarRebuilding);
  TdxBarManager* manager = BarManager();
  TdxBarItemLink* remembered = nullptr;
  if (InCustomizingMode()) {
    if (manager && manager->SelectedItem() && OwnsItemControl(manager->SelectedItem())) {
      // The link is remembered rather than the control, because the rebuild may free the control
      // and give the link a new one. The manager's selection is cleared first so that it does not
      // keep pointing at a freed control.
      remembered = manager->SelectedItem()->ItemLink();
      manager->SetSelectedItem(nullptr);
    }
    FSelectedLink = nullptr;
  }
  Rebuild(ARecreate);
  // The remembered link may have left the collection during the rebuild, so it is only compared by
  // address until IndexOf has found it.
  if (guard.Alive() && remembered && FItemLinks && FItemLinks->IndexOf(remembered) >= 0)
    SelectControlByKeyboard(remembered->Control());
}

// In this class there is nothing to do unless the controls are to be made anew. Hot tracking is
// refreshed at the end because the item under the mouse is now a different control.
void TCustomdxBarControl::Rebuild(bool ARecreate) {
  if (!ARecreate) return;
  DestroyControls();
  CreateControls();
  if (TdxBarManager* manager = BarManager()) manager->RefreshHotTracking();
}

// ---- selection and activation (BarControlInput.cpp has the rest) ----

TdxBarItemControl* TCustomdxBarControl::SelectedControl() const { return FSelectedLink ? FSelectedLink->Control() : nullptr; }

// The flag is taken from the root of the chain. Without it this bar closes the way Escape closes
// it, which leaves its parent open.
void TCustomdxBarControl::HandleItemActivated(TdxBarItemControl* AControl) {
  if (BehaviourFlags() & dxBarBehaviourSelectOnActivate)
    SetSelectedControl(AControl);
  else
    CloseByEscape();
}

void TCustomdxBarControl::ActivateWithControl(TdxBarItemControl* AControl) {
  // Covers a selection that ends with the bar being freed; activating it afterwards would use a
  // dead object.
  TcxObjectLinkScope alive(this);
  SelectControlByKeyboard(AControl);
  if (alive.Alive()) SetActiveState(true);
}

void TCustomdxBarControl::DeactivateAndDeselect() {
  TcxObjectLinkScope alive(this);
  SelectControlByKeyboard(nullptr);
  if (alive.Alive()) SetActiveState(false);
}

TCustomdxBarControl* TCustomdxBarControl::PreviousActiveBar() const {
  return static_cast<TCustomdxBarControl*>(LinkedObjectOf(FPreviousActiveBarLink));
}

// One reason is enough: the application is active, the window and its parents are enabled, or the
// bar is being customized.
bool TCustomdxBarControl::CanActivate() const {
  return Application->Active() || IsWindowEnabled() || InCustomizingMode();
}

void TCustomdxBarControl::SetActiveState(bool AActive) {
  HideHint(BarManager());
  // A call that changes nothing is normally dropped. Deactivation in customizing mode is the
  // exception and runs even on a bar that is already inactive. The hint is hidden in all cases.
  bool refused = FIsActive == AActive || !CanActivate();
  if (refused && (!InCustomizingMode() || AActive)) return;
  SetActive(AActive);
}

// With no live active bar all bars accept the mouse. Otherwise it is the active bar and its
// ancestors: if C opened from B and B from A, and C is active, then A, B and C accept it while an
// unrelated bar does not. If B is the active one, C is left out.
bool TCustomdxBarControl::AcceptsMouseInput() const {
  TCustomdxBarControl* active = ActiveBarWindow;
  if (!active || !IsBarControlAlive(active)) return true;
  for (TCustomdxBarControl* bar = active; bar; bar = bar->ParentBar())
    if (bar == this) return true;
  return false;
}

void TCustomdxBarControl::SetViewState(int Value) {
  if (FViewState == Value || InCustomizingMode()) return;
  int previous = FViewState;
  FViewState = Value;
  ViewStateChanged(previous);
}

bool TCustomdxBarControl::IsFocusedBar() const {
  TdxBarManager* manager = BarManager();
  return manager && manager->FocusedBarControl() == this;
}

void TCustomdxBarControl::HideFocus() {
  if (IsFocusedBar()) DeactivateAndDeselect();
}

void TCustomdxBarControl::CloseByEscape() {
  // DoCloseUp reads this flag and then stops at this bar instead of closing the parent as well.
  FClosedByEscape = true;
  CloseUp();
}

void TCustomdxBarControl::CloseUp() {
  // Losing the focus or closing a neighbour can ask for the close again while it is running; the
  // bit lets the first call finish alone.
  if (FState & dxBarClosingUp) return;
  TStateScope guard(this, FState, dxBarClosingUp);
  DoCloseUp();
}

// Closing climbs the chain: for A, B and C, each opened from the one before, closing C also closes
// B and then A. After CloseByEscape only C goes. Deactivating may free this bar, so the parent is
// looked up after the alive test.
void TCustomdxBarControl::DoCloseUp() {
  TcxObjectLinkScope alive(this);
  SetActiveState(false);
  if (!alive.Alive()) return;
  TCustomdxBarControl* parent = ParentBar();
  if (parent && IsBarControlAlive(parent) && !FClosedByEscape) parent->CloseUp();
}

// While customizing, with the manager owned by the visible customizing form, any window other than
// this bar closes it. In the remaining cases the selected control has the last word, and a bar
// without a selection closes.
bool TCustomdxBarControl::ClosesForWindow(TdxBarManager* AManager, HWND AWindow) const {
  if (InCustomizingMode()) {
    TdxBarManager* manager = BarManager();
    TForm* form = manager ? manager->CustomizingForm() : nullptr;
    if (form && form->HandleAllocated() && IsWindowVisible(form->Handle()) && manager->Owner() == form &&
        AWindow != (FHandle))
      return true;
  }
  TdxBarItemControl* selected = SelectedControl();
  return !(selected && !selected->LetsBarsCloseFor(AManager));
}

// A right click is allowed in customizing mode, or outside it on a bar that is not internal and
// lacks the flag. For anything but a right click the answer is true in a single case: the flag is
// set and the bar is not being customized.
bool TCustomdxBarControl::AllowsCustomizingPopup(bool ARightClick) const {
  bool noPopupFlag = (BehaviourFlags() & dxBarBehaviourNoCustomizingPopup) != 0;
  bool first = (!noPopupFlag && !IsInternal()) || InCustomizingMode();
  return ARightClick ? first : noPopupFlag && !first;
}

void TCustomdxBarControl::HandleKeyDown(TMessage& Message) {
  TdxBarItemControl* selected = SelectedControl();
  if (Message.WParam != VK_RETURN || !selected) return;
  selected->Invoke(false);
}

TdxBarItemLink* TCustomdxBarControl::FindLinkByAccelerator(WORD Key, TShiftState Shift, TdxBarItemLink* AStart) {
  return FItemLinks ? FItemLinks->FindAcceleratorNoAlt(Key, Shift, AStart) : nullptr;
}

namespace {
bool ItemEnabled(TdxBarItemLink* Link) { return Link && Link->Item() && Link->Item()->Enabled(); }
}  // namespace

// Finds the next enabled link for a letter and tells whether another enabled one shares it. Take a
// disabled Open, an enabled Options and an enabled Order, all on O: the search passes over Open,
// returns Options and reports it as ambiguous because of Order. With Order disabled too, Options
// is unambiguous.
TdxBarItemLink* TCustomdxBarControl::FindEnabledAcceleratedLink(WORD Key, TShiftState Shift, bool& AAmbiguous,
                                                                TdxBarItemLink* AStart) {
  AAmbiguous = false;
  // The searches cycle: each ends where it started, so letters of disabled links find nothing.
  TdxBarItemLink* first = FindLinkByAccelerator(Key, Shift, AStart);
  TdxBarItemLink* found = first;
  while (found && !ItemEnabled(found)) {
    found = FindLinkByAccelerator(Key, Shift, found);
    // Back at the first match without an enabled link: the letter belongs to disabled items only.
    if (found == first) found = nullptr;
  }
  if (!found) return nullptr;
  for (TdxBarItemLink* other = FindLinkByAccelerator(Key, Shift, found); other && other != found;
       other = FindLinkByAccelerator(Key, Shift, other)) {
    if (ItemEnabled(other)) {
      AAmbiguous = true;
      break;
    }
    // The links from the first match up to the found one are already known to be disabled, so the
    // round can end here.
    if (other == first && first != found) break;
  }
  return found;
}

void TCustomdxBarControl::SelectByAccelerator(TdxBarItemControl* AControl, bool AAmbiguous) {
  TcxObjectLinkScope alive(this);
  SelectControlByKeyboard(AControl);
  // An unambiguous letter also runs the item, by sending the bar the same Enter key a user would
  // press. An ambiguous one only selects, so that pressing the letter again can move on.
  if (alive.Alive() && !AAmbiguous && HandleAllocated()) SendMessage(Handle(), WM_KEYDOWN, VK_RETURN, 0);
}

// ---- the painter and the window's look ----

TdxBarPainter* TCustomdxBarControl::BarPainter() const {
  // The nearest answer wins: the bar's own painter, then the parent's, the dock's and the
  // manager's. A popup therefore looks like the bar it opened from. The test against itself
  // prevents endless recursion.
  if (FPainter) return FPainter;
  if (TCustomdxBarControl* parent = ParentBar(); parent && parent != this) return parent->BarPainter();
  if (FDockControl) return FDockControl->Painter();
  TdxBarManager* manager = BarManager();
  return manager ? manager->Painter() : nullptr;
}

HBRUSH TCustomdxBarControl::BackgroundBrush() const {
  TdxBarPainter* painter = BarPainter();
  return painter ? painter->ToolbarBrush(BarManager()) : GetSysColorBrush(COLOR_BTNFACE);
}

HBRUSH TCustomdxBarControl::DownBrush() const {
  TdxBarPainter* painter = BarPainter();
  return painter ? painter->DownBrush(BarManager()) : nullptr;
}

HBRUSH TCustomdxBarControl::DownHotBrush() const {
  TdxBarPainter* painter = BarPainter();
  return painter ? painter->DownHotBrush(BarManager()) : nullptr;
}

HBRUSH TCustomdxBarControl::HotBrush() const {
  TdxBarPainter* painter = BarPainter();
  return painter ? painter->HotBrush(BarManager()) : nullptr;
}

bool TCustomdxBarControl::LinksMenuToOwner() const {
  TdxBarPainter* painter = BarPainter();
  return painter && painter->LinksMenuToOwner();
}

int TCustomdxBarControl::DropDownOffset() const {
  TdxBarPainter* painter = BarPainter();
  return painter ? painter->SubMenuVertOffset() : 0;
}

bool TCustomdxBarControl::PainterWantsShadow() const {
  TdxBarPainter* painter = BarPainter();
  return painter && painter->WantsShadow(const_cast<TCustomdxBarControl*>(this));
}

// The window itself, not the property: menus are shown and hidden through the window system.
bool TCustomdxBarControl::ShowsShadow() const { return PainterWantsShadow() && HandleAllocated() && IsWindowVisible(FHandle); }

bool TCustomdxBarControl::HasBackgroundBitmap() const { return FDockControl && FDockControl->HasOwnBackgroundBitmap(); }

bool TCustomdxBarControl::HasOwnBackground() const { return FDockControl && FDockControl->HasBackgroundPicture(); }

void TCustomdxBarControl::ResetBackgroundCache() {
  if (FBackgroundTempBitmap) FBackgroundTempBitmap->SetSize(0, 0);
}

void TCustomdxBarControl::UpdateDoubleBuffered() {
  TdxBarManager* manager = BarManager();
  // A background picture or another manager being customized forces buffering, whatever the
  // painter prefers.
  if (HasOwnBackground() || (manager && manager->OtherManagerCustomizing())) {
    SetDoubleBuffered(true);
    return;
  }
  TdxBarPainter* painter = BarPainter();
  SetDoubleBuffered(painter && painter->WantsDoubleBuffer());
}

void TCustomdxBarControl::SetDockControl(TdxDockControl* Value) {
  FDockControl = Value;
  // The dock takes part in choosing both the background and the painter, so the buffering has to
  // be decided anew.
  UpdateDoubleBuffered();
}

void TCustomdxBarControl::SetDockingStyle(TdxBarDockingStyle Value) {
  if (FDockingStyle == Value) return;
  // Stored before the notices below so that their handlers already see the new style.
  FDockingStyle = Value;
  ResetBackgroundCache();
  Perform(CM_FONTCHANGED, 0, 0);
  UpdateAfterHandle();
}

void TCustomdxBarControl::SetDetachCursor(bool ASelected) { SetCursor(ASelected ? crSizeAll : crDefault); }

// A given brush wins over the colour and remains the caller's. The three colour values tested here
// mean that there is no colour, and then the DC is left untouched. A brush made from a colour is
// freed again at once.
void TCustomdxBarControl::FillPlainBackground(HDC DC, const TRect& R, TColor AColor, HBRUSH ABrush) {
  RECT r = R;
  if (ABrush)
    FillRect(DC, &r, ABrush);
  else if (AColor != clNone && AColor != dxBarNoColor && AColor != clDefault) {
    HBRUSH brush = CreateSolidBrush(ColorToRGB(AColor));
    FillRect(DC, &r, brush);
    DeleteObject(brush);
  }
}

void TCustomdxBarControl::FillNonClientBackground(HDC DC, HRGN ARegion, bool /*AFlag*/, HBRUSH ABrush) {
  // Saving the DC confines the clip region to this fill. Selecting a region copies it, so ARegion
  // stays with the caller.
  int saved = SaveDC(DC);
  if (ARegion) SelectClipRgn(DC, ARegion);
  FillBarBackground(DC, NonClientRect(), true, dxBarNoColor, ABrush);
  RestoreDC(DC, saved);
}

// ---- painting ----

bool TCustomdxBarControl::CanPaintItem(TdxBarItemControl* AControl) const {
  if (IsDestroying() || !AControl || !AControl->ItemLink()) return false;
  TdxBarItem* item = AControl->ItemLink()->Item();
  if (!item || !item->IsVisibleNow()) return false;
  // The bit keeps an item that is being painted from starting the painting of another one inside
  // its own.
  if ((FState & dxBarPaintingItem) || IsUpdateLocked()) return false;
  return ViewInfo()->Contains(AControl);
}

void TCustomdxBarControl::PaintItems() {
  TcxCanvas* canvas = DrawCanvas();
  TCustomdxBarControlViewInfo* info = ViewInfo();
  for (int i = 0; i < info->Count(); ++i) {
    TdxBarItemControl* control = info->Items(i);
    if (CanPaintItem(control)) PaintItemControl(canvas, control);
    TRect r = ControlRect(control);
    // What has been drawn is cut out of the clip, so later painting on this DC cannot cover it.
    // Items that CanPaintItem refused are cut out as well, which leaves their area as it is. Where
    // items overlap, the earlier one stays on top.
    ExcludeClipRect(canvas->DeviceContext(), r.Left, r.Top, r.Right, r.Bottom);
  }
}

void TCustomdxBarControl::PaintItemControl(TcxCanvas* ACanvas, TdxBarItemControl* AControl) {
  TStateScope guard(this, FState, dxBarPaintingItem);
  FCurrentBackgroundBrush = BackgroundBrush();
  DrawItemControl(AControl, ACanvas, ControlRect(AControl));
}

void TCustomdxBarControl::DrawItemControl(TdxBarItemControl* AControl, TcxCanvas* ACanvas, const TRect& R) {
  HDC dc = ACanvas->DeviceContext();
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn returns 1 only if the DC has a clip region. The answer is kept because a DC without
  // one must get null back; the empty region in saved would block all drawing.
  bool hadClip = GetClipRgn(dc, saved) == 1;
  TRect bounds = ControlRect(AControl);
  IntersectClipRect(dc, bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
  try {
    // The item may draw outside its bounds, so it runs under the clip set above, which is undone
    // on both the normal and the exception path.
    AControl->Paint(ACanvas, R, ItemDrawMode());
  } catch (...) {
    SelectClipRgn(dc, hadClip ? saved : nullptr);
    DeleteObject(saved);
    throw;
  }
  SelectClipRgn(dc, hadClip ? saved : nullptr);
  DeleteObject(saved);
  // The designer's selection: a solid frame when the designer shows default selections, else dotted.
  TdxBarItemLink* link = AControl->ItemLink();
  if (!link || !link->IsSelectedInDesigner()) return;
  RECT r = R;
  TdxBarDesignController* controller = BarDesignController();
  if (controller && controller->ShowsDefaultSelections) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWTEXT));
  } else {
    // The dotted pattern depends on the text and background colours of the DC, so they are fixed
    // for the frame and restored afterwards.
    COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &r);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
  }
}

void TCustomdxBarControl::PaintNonClient(TMessage& Message) {
  if (!PaintsNonClientBuffered()) {
    TCustomControl::WndProc(Message);
    return;
  }
  HDC dc = AcquireWindowDC();
  try {
    TCustomControl::WndProc(Message);
    DrawNonClient(dc);
  } catch (...) {
    ReleaseWindowDC(dc);
    throw;
  }
  ReleaseWindowDC(dc);
}

void TCustomdxBarControl::Resize() {
  TCustomControl::Resize();
  if (IsPopupWindow() && HandleAllocated())
    if (TdxBarPainter* painter = BarPainter()) painter->PrepareBarResize(Handle(), NonClientRect(), true);
}

// ---- geometry ----

TRect TCustomdxBarControl::ControlRect(TdxBarItemControl* AControl) const {
  return AControl && AControl->ItemLink() ? AControl->ItemLink()->ItemRect() : TRect{};
}

// Without a window there is no screen position, and the rectangle comes back in client
// coordinates.
TRect TCustomdxBarControl::ControlScreenRect(TdxBarItemControl* AControl) const {
  TRect r = ControlRect(AControl);
  if (!HandleAllocated()) return r;
  POINT origin = ToScreen(this, POINT{0, 0});
  return Moved(r, origin.x, origin.y);
}

TRect TCustomdxBarControl::WindowRect() const {
  if (!HandleAllocated()) return BoundsRect();
  RECT r{};
  GetWindowRect(FHandle, &r);
  return r;
}

TRect TCustomdxBarControl::NonClientRect() const {
  TRect r = WindowRect();
  return {0, 0, r.Right - r.Left, r.Bottom - r.Top};
}

// The distance from the window's corner to its client area: a window at 100,100 whose client area
// starts at 104,126 gives 4,26.
TPoint TCustomdxBarControl::ClientOffset() const {
  if (!HandleAllocated()) return {0, 0};
  TRect w = WindowRect();
  POINT origin = ToScreen(this, POINT{0, 0});
  return {origin.x - w.Left, origin.y - w.Top};
}

TRect TCustomdxBarControl::ClientRectInWindow() const {
  TPoint offset = ClientOffset();
  TRect c = const_cast<TCustomdxBarControl*>(this)->ClientRect();
  return Moved(c, offset.X, offset.Y);
}

bool TCustomdxBarControl::IsWindowEnabled() const {
  if (!HandleAllocated()) return false;
  // For a popup GetParent answers with the owner window, so a menu counts as disabled when the
  // form that owns it has been disabled, as happens under a modal dialog.
  for (HWND w = FHandle; w; w = GetParent(w))
    if (!win::IsWindowEnabled(w)) return false;
  return true;
}

TWinControl* TCustomdxBarControl::OwnerControl() const {
  return FOwnerBounds.Right > FOwnerBounds.Left && FOwnerBounds.Bottom > FOwnerBounds.Top ? FOwnerControl : nullptr;
}

// The search starts at the parent, so a bar is not its own ancestor.
bool TCustomdxBarControl::IsAncestorOf(TCustomdxBarControl* ABar) const {
  for (TCustomdxBarControl* bar = ABar ? ABar->ParentBar() : nullptr; bar; bar = bar->ParentBar())
    if (bar == this) return true;
  return false;
}

bool TCustomdxBarControl::CursorOverWindow() const {
  if (!HandleAllocated()) return false;
  POINT p{};
  GetCursorPos(&p);
  return WindowFromPoint(p) == FHandle;
}

bool TCustomdxBarControl::ShouldIgnoreMouse(bool ACheckUnmoved) const {
  if (InCustomizingMode() || !HandleAllocated() || !IsWindowVisible(FHandle)) return true;
  POINT p{};
  GetCursorPos(&p);
  // Windows also sends mouse moves when a window appears under a cursor at rest; such a move shows
  // the same position as before and can be ignored.
  if (ACheckUnmoved && p.x == FLastMousePos.X && p.y == FLastMousePos.Y) return true;
  return !RectContainsPoint(WindowRect(), TPoint{p.x, p.y});
}

// P is in client coordinates and is converted here. A focused bar answers by its whole tracking
// area. Any other bar needs its window on top at that point, or an item of its own there.
bool TCustomdxBarControl::ContainsScreenPoint(const TPoint& P) const {
  if (!HandleAllocated()) return false;
  POINT s = ToScreen(this, POINT{P.X, P.Y});
  if (IsFocusedBar()) return RectContainsPoint(MouseTrackingArea(), TPoint{s.x, s.y});
  return WindowFromPoint(s) == FHandle || ItemControlAtPoint(P) != nullptr;
}

void TCustomdxBarControl::ShowNoActivate() {
  if (!HandleAllocated()) return;
  ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  if (TdxBarItemControl* selected = SelectedControl()) selected->BarShown(true);
}

void TCustomdxBarControl::RedrawFrame() {
  if (!HandleAllocated()) return;
  // Sent directly because Invalidate covers the client area and would leave the frame as it was.
  SendMessage(Handle(), WM_NCPAINT, 0, 0);
  Invalidate();
}

void TCustomdxBarControl::HandleWindowPosChanged(const WINDOWPOS& APos) {
  if (IsDestroying()) return;
  // Both flags together mean that the window neither moved nor changed size, so the shadow can
  // stay where it is. Its visibility is checked in any case, since showing and hiding arrive
  // through the same message.
  if ((APos.flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE)) UpdateShadow();
  FShadow->SetShown(ShowsShadow());
  ResetBackgroundCache();
}

void TCustomdxBarControl::UpdateShadow() {
  TdxBarPainter* painter = BarPainter();
  TRect owner = TouchesOwner() && painter && painter->ShadowAgainstOwner(this) ? FOwnerBounds : TRect{};
  FShadow->SetBounds(owner, WindowRect());
}

TPoint TCustomdxBarControl::AdjustHintPosition(const TPoint& APoint, int AHintHeight) {
  int offset = ScaleByScreenDpi(20);
  RECT work = Screen->WorkAreaRect();
  if (TMonitor* monitor = Screen->MonitorFromPoint(POINT{APoint.X, APoint.Y})) work = monitor->WorkareaRect();
  // The hint normally goes below the point. If it would cross the bottom of the work area it goes
  // above the whole bar, not just above the point. With an offset of 20, a hint 30 high and a work
  // area ending at 1040, a point at 900 gives 920, while one at 1000 would end at 1050; a bar
  // starting at 980 then puts the hint at 950.
  if (APoint.Y + offset + AHintHeight <= work.bottom) return {APoint.X, APoint.Y + offset};
  POINT top = HandleAllocated() ? ToScreen(this, POINT{0, 0}) : POINT{Left(), Top()};
  return {APoint.X, top.y - AHintHeight};
}

// An edge must coincide exactly and the sides must share at least one pixel along it. A gap of one
// pixel or a meeting at a corner does not count.
bool TCustomdxBarControl::TouchesOwner() const {
  const TRect& o = FOwnerBounds;
  if (o.Right <= o.Left || o.Bottom <= o.Top) return false;
  TRect w{Left(), Top(), Left() + Width(), Top() + Height()};
  return ((w.Top == o.Bottom || w.Bottom == o.Top) && Overlaps(w.Left, w.Right, o.Left, o.Right)) ||
         ((w.Left == o.Right || w.Right == o.Left) && Overlaps(w.Top, w.Bottom, o.Top, o.Bottom));
}

// Returns the one pixel strip along the edge shared with the owner, shortened by a pixel at both
// ends. For a 200 by 300 bar at 100,22 under an owner of 100,0 to 160,22 the strip is 1,0 to 59,1
// in the bar's own coordinates. In screen form it steps across the seam and becomes 101,21 to
// 159,22, the owner's last row.
TRect TCustomdxBarControl::OwnerGapRect(bool AScreen) const {
  if (!TouchesOwner()) return {};
  TRect w{0, 0, Width(), Height()};
  TRect o = Moved(FOwnerBounds, -Left(), -Top());
  // A seam along a vertical edge is worked out as a horizontal one with the axes swapped.
  bool vertical = !(w.Top == o.Bottom || w.Bottom == o.Top);
  auto swap = [](TRect& r) { r = TRect{r.Top, r.Left, r.Bottom, r.Right}; };
  if (vertical) {
    swap(w);
    swap(o);
  }
  TRect r;
  if (w.Top == o.Bottom) {
    r.Top = w.Top;
    r.Bottom = r.Top + 1;
    if (AScreen) r = Moved(r, 0, -1);
  } else {
    r.Bottom = w.Bottom;
    r.Top = r.Bottom - 1;
    if (AScreen) r = Moved(r, 0, 1);
  }
  r.Left = std::max(w.Left, o.Left) + 1;
  r.Right = std::min(w.Right, o.Right) - 1;
  // The axes must be swapped back before the screen offset is added, because Left() and Top() are
  // in the real axes.
  if (vertical) swap(r);
  return AScreen ? Moved(r, Left(), Top()) : r;
}

// ---- the window procedure ----

void TCustomdxBarControl::ReturnFocus() {
  TdxBarManager* manager = BarManager();
  if (!manager) return;
  TForm* customizing = manager->CustomizingForm();
  if (InCustomizingMode() && customizing && customizing->HandleAllocated() && IsWindowVisible(customizing->Handle())) {
    // The bar stays above the form that takes the focus.
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    win::SetFocus(customizing->Handle());
    // Giving up topmost places the window above all ordinary ones, so the bar still covers the
    // form that has just received the focus.
    SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return;
  }
  auto* owner = dynamic_cast<TWinControl*>(manager->Owner());
  if (!owner || !owner->HandleAllocated()) return;
  HWND target = owner->Handle();
  // A hidden owner cannot usefully take the focus, so the next window below it in the stacking
  // order gets it.
  if (!IsWindowVisible(target)) target = GetWindow(target, GW_HWNDNEXT);
  if (target) win::SetFocus(target);
}

void TCustomdxBarControl::WMCtlColorEdit(TMessage& Message) {
  auto child = reinterpret_cast<HWND>(Message.LParam);
  if (FItemLinks)
    for (int i = 0; i < FItemLinks->Count(); ++i) {
      TdxBarItemControl* control = FItemLinks->Items(i)->Control();
      // The colours apply to the item whose edit window sent the message, and only once it has
      // draw parameters; otherwise the search goes on and the base handler answers in the end.
      if (!control || !child || control->EditWindow() != child || !control->DrawParams()) continue;
      TdxBarPainter* painter = BarPainter();
      TColor text = clWindowText, back = clWindow;
      if (painter) painter->EditColors(*control->DrawParams(), text, back);
      auto dc = reinterpret_cast<HDC>(Message.WParam);
      SetTextColor(dc, ColorToRGB(text));
      SetBkColor(dc, ColorToRGB(back));
      Message.Result = reinterpret_cast<LRESULT>(control->EditBrushHandle());
      // The repaint asks for the colours again and would come back here; the flag prevents a new
      // post for the same control while it is set.
      if (IsOnGlass() && !control->GlassRepaintPosted()) {
        control->SetGlassRepaintPosted(true);
        PostMessage(child, dxBarRepaintOnGlassMessage, 0, 0);
      }
      return;
    }
  TCustomControl::WndProc(Message);
}

void TCustomdxBarControl::WMSetCursor(TMessage& Message) {
  if (HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) == Handle() && LOWORD(Message.LParam) == HTCLIENT) {
    win::SetCursor(Screen->Cursors(Cursor()));
    Message.Result = 1;
    return;
  }
  TCustomControl::WMSetCursor(Message);
}

void TCustomdxBarControl::WndProc(TMessage& Message) {
  const UINT msg = Message.Msg;
  // Covers the client and non-client mouse messages up to the wheel. Messages with numbers outside
  // these ranges, WM_MOUSELEAVE among them, go through the switch below.
  if ((msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK) || (msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL)) {
    // A bar outside the active chain does not see the mouse.
    if (AcceptsMouseInput() && !HandleInputMessage(Message)) TCustomControl::WndProc(Message);
    return;
  }
  switch (msg) {
    // Reports the background as erased without drawing, which avoids a flash before the real
    // painting.
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_PAINT:
      if (IsDestroying()) return;
      break;
    case WM_NCPAINT:
      PaintNonClient(Message);
      return;
    case WM_PRINT: {
      TCustomControl::WndProc(Message);
      DrawNonClient(reinterpret_cast<HDC>(Message.WParam));
      return;
    }
    // Turned into a paint request that carries the given DC, so the client area is drawn there and
    // not on the screen.
    case WM_PRINTCLIENT: {
      TMessage paint{WM_PAINT, Message.WParam, 0, 0};
      PaintHandler(paint);
      Message.Result = 0;
      return;
    }
    case WM_SETFOCUS:
      // Keyboard focus stays only if the selected item is a window control; otherwise it is sent
      // back at once so that the form keeps it.
      if (dynamic_cast<TdxBarWinControl*>(SelectedControl())) break;
      ReturnFocus();
      return;
    case WM_KILLFOCUS: {
      TcxObjectLinkScope alive(this);
      TCustomControl::WndProc(Message);
      // WParam names the window that receives the focus. Null means that no window of this thread
      // gets it, and then the bar and its parents close.
      if (alive.Alive() && !Message.WParam) CloseUp();
      return;
    }
    case WM_NCACTIVATE:
      // The form a bar belongs to keeps its active caption while the bar takes the focus.
      if (Message.WParam == 1 && !InCustomizingMode() && HandleAllocated())
        if (HWND parent = GetParent(Handle())) SendMessage(parent, WM_NCACTIVATE, 1, 0);
      Message.WParam = 1;
      break;
    case WM_COMMAND: {
      TCustomControl::WndProc(Message);
      auto child = reinterpret_cast<HWND>(Message.LParam);
      // Handling the command may have destroyed the edit, so its handle is checked before the
      // change notice is passed on to it.
      if (!Message.Result && HIWORD(Message.WParam) == EN_CHANGE && child && IsWindow(child))
        SendMessage(child, WM_COMMAND, Message.WParam, Message.LParam);
      return;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      WMCtlColorEdit(Message);
      return;
    case WM_MOUSEACTIVATE:
      TCustomControl::WndProc(Message);
      // A click reaches the bar without activating its window, so the form underneath remains the
      // active one.
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_DESTROY:
      // Also covers a window that goes without DestroyWnd, for example together with its parent;
      // the item controls still have to learn that it is gone.
      if (!IsDestroying()) {
        TcxObjectLinkScope alive(this);
        SetMarkState(0);
        if (alive.Alive()) ReleaseControls();
        if (!alive.Alive()) return;
      }
      break;
    case WM_WINDOWPOSCHANGED: {
      TcxObjectLinkScope alive(this);
      TCustomControl::WndProc(Message);
      if (alive.Alive()) HandleWindowPosChanged(*reinterpret_cast<const WINDOWPOS*>(Message.LParam));
      return;
    }
    // Neither message reaches the base handler, whatever HandleInputMessage answers.
    case WM_KEYDOWN:
    case WM_CAPTURECHANGED:
      HandleInputMessage(Message);
      return;
    case dxBarRebuildMessage:
      RebuildRecreating();
      return;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

// ---- view info ----

void TCustomdxBarControlViewInfo::RemoveItemControl(TdxBarItemControl* AControl) { std::erase(FControls, AControl); }

bool TCustomdxBarControlViewInfo::Contains(TdxBarItemControl* AControl) const {
  return std::find(FControls.begin(), FControls.end(), AControl) != FControls.end();
}

bool TCustomdxBarControlViewInfo::FindSeparator(TdxBarItemControl* AControl, int& AIndex) const {
  for (std::size_t i = 0; i < FSeparators.size(); ++i)
    if (FSeparators[i].Control == AControl) {
      AIndex = static_cast<int>(i);
      return true;
    }
  AIndex = -1;
  return false;
}

// ---- hit tests and the chain of bars ----

bool TCustomdxBarControl::AllowsDesignHitTest() const {
  TdxBarManager* manager = BarManager();
  return manager && manager->IsDesigning();
}

bool TCustomdxBarControl::InCustomizingMode() const {
  TdxBarManager* manager = BarManager();
  return manager && manager->InCustomizing();
}

// While customizing, items are hit only if the manager is in design mode. The first match in
// painting order wins, which agrees with PaintItems, where the earlier item stays on top.
TdxBarItemControl* TCustomdxBarControl::ItemControlAtPoint(const TPoint& P) const {
  bool customizing = InCustomizingMode();
  if (customizing && !AllowsDesignHitTest()) return nullptr;
  TCustomdxBarControlViewInfo* info = ViewInfo();
  for (int i = 0; i < info->Count(); ++i) {
    TdxBarItemControl* control = info->Items(i);
    if (!RectContainsPoint(ControlRect(control), P)) continue;
    // A skipped item ends the search with null; items further down the list are not considered in
    // its place.
    return customizing && control->SkippedByCustomizingHitTest() ? nullptr : control;
  }
  return nullptr;
}

TdxBarItemControl* TCustomdxBarControl::ItemControlAtCursor() const {
  if (!HandleAllocated()) return nullptr;
  POINT p{};
  GetCursorPos(&p);
  win::ScreenToClient(FHandle, &p);
  return ItemControlAtPoint(TPoint{p.x, p.y});
}

// Climbs to the root, so a popup behaves like the bar its chain started from.
unsigned TCustomdxBarControl::BehaviourFlags() const {
  TCustomdxBarControl* parent = ParentBar();
  return parent && parent != this ? parent->BehaviourFlags() : dxBarRootBehaviour;
}

TCustomdxBarControl* TCustomdxBarControl::ParentBar() const {
  return static_cast<TCustomdxBarControl*>(LinkedObjectOf(FParentBarLink));
}

TCustomdxBarControl* TCustomdxBarControl::ChildBar() const {
  return static_cast<TCustomdxBarControl*>(LinkedObjectOf(FChildBarLink));
}

// Sets both sides of the pair. The own link is stored before the child is called, so when the
// child calls back it already finds itself registered and the exchange ends. Null clears this side
// alone: the former child keeps its link to the parent.
void TCustomdxBarControl::SetChildBar(TCustomdxBarControl* Value) {
  FreeObjectLink(FChildBarLink);
  FChildBarLink = CreateObjectLink(Value);
  if (Value && Value->ParentBar() != this) Value->SetParentBar(this);
}

void TCustomdxBarControl::SetParentBar(TCustomdxBarControl* Value) {
  FreeObjectLink(FParentBarLink);
  FParentBarLink = CreateObjectLink(Value);
  if (Value && Value->ChildBar() != this) Value->SetChildBar(this);
}

// Asks this bar and then everything opened below it; a single selected control that refuses keeps
// the chain visible.
bool TCustomdxBarControl::ChainMayHide() const {
  if (TdxBarItemControl* selected = SelectedControl(); selected && !selected->LetsBarsHide()) return false;
  TCustomdxBarControl* child = ChildBar();
  return !child || child->ChainMayHide();
}

// ---- drop positions ----

TRect TCustomdxBarControl::ItemInnerRect(TdxBarItemControl* AControl) const { return ControlRect(AControl); }

TRect TCustomdxBarControl::ItemRect(TdxBarItemControl* AControl, bool AWithSeparator) const {
  TRect r = ItemInnerRect(AControl);
  int index = -1;
  if (AWithSeparator && AControl && ViewInfo()->FindSeparator(AControl, index)) {
    const TRect& s = ViewInfo()->SeparatorBounds(index);
    // The smallest rectangle around both: a separator of 0,14 to 100,20 and an item of 0,20 to
    // 100,40 give 0,14 to 100,40.
    r = TRect{std::min(r.Left, s.Left), std::min(r.Top, s.Top), std::max(r.Right, s.Right), std::max(r.Bottom, s.Bottom)};
  }
  return r;
}

// The caller owns the region and must delete it.
HRGN TCustomdxBarControl::ItemRegion(TdxBarItemControl* AControl) const {
  TRect r = ItemRect(AControl, true);
  return CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
}

// Finds the item under P and tells on which side of it a drop would land. If no item is hit the
// result is false and ALink is null.
bool TCustomdxBarControl::DropPositionAt(const TPoint& P, TdxBarItemLink*& ALink, bool& AVertical, bool& ABefore,
                                         bool& AOnSeparator) const {
  ALink = nullptr;
  ABefore = false;
  AOnSeparator = false;
  AVertical = StacksItemsVertically();
  if (!FItemLinks) return false;
  for (int i = 0; i < FItemLinks->VisibleCount(); ++i) {
    TdxBarItemControl* control = FItemLinks->VisibleLinks(i)->Control();
    if (!control || !control->IsOwnItem()) continue;
    HRGN region = ItemRegion(control);
    bool hit = PtInRegion(region, P.X, P.Y);
    DeleteObject(region);
    if (!hit) continue;
    ALink = control->ItemLink();
    TRect r = ItemInnerRect(control);
    int index = -1;
    // The region includes the separator, so a hit outside the item itself is measured against the
    // separator.
    if (!RectContainsPoint(r, P) && ViewInfo()->FindSeparator(control, index)) {
      AOnSeparator = true;
      r = ViewInfo()->SeparatorBounds(index);
      // Above the separator the vertical position decides even in a horizontal bar, and the test
      // below then gives before.
      if (P.Y < r.Top) AVertical = true;
    }
    // The nearer edge wins, and the exact middle counts as after: for an item from 100 to 140, 115
    // gives 15 < 25 and lands before, while 120 gives 20 < 20 and lands after.
    ABefore = AVertical ? P.Y - r.Top < r.Bottom - P.Y : P.X - r.Left < r.Right - P.X;
    return true;
  }
  return false;
}

