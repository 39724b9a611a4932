// Item controls: measuring at each view level, the draw params, images, painting, the hot part
// and fading, clicks, hints, and what each change of the item means for the bar; the label and the
// separator kinds.
#include "ui/bars/BarItemControl.h"

#include "ui/bars/BarAccessibility.h"

#include <algorithm>
#include <functional>

#include "platform/classes/ActnList.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/BarDrawing.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarNavigation.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarUnit.h"
#include "ui/foundation/graphics/Canvas.h"
#include "ui/foundation/core/Core.h"
#include "ui/foundation/graphics/ImageDrawing.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/painters/Styles.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

namespace {

// The highest-numbered level of a set; -1 for none.
int HighestLevel(TdxBarItemViewLevels Levels) {
  for (int level = ivlControlOnly; level >= ivlLargeIconWithText; --level)
    if (Levels.Contains(static_cast<TdxBarItemViewLevel>(level))) return level;
  return -1;
}

// The result depends on the font selected in the canvas at the time of the call, so the measuring
// code selects the style font first. The size starts at zero, which is what a failed measurement
// returns.
int TextHeightOf(TcxCanvas* Canvas, const String& Text) {
  SIZE size{};
  GetTextExtentPoint32(Canvas->DeviceContext(), Text.c_str(), static_cast<int>(Text.size()), &size);
  return size.cy;
}

int TextWidthOf(TcxCanvas* Canvas, const String& Text) {
  SIZE size{};
  GetTextExtentPoint32(Canvas->DeviceContext(), Text.c_str(), static_cast<int>(Text.size()), &size);
  return size.cx;
}

}  // namespace

// ---- draw params --------------------------------------------------------------------------------

void TdxBarItemControlDrawParams::SetViewSize(TdxBarViewSize Value) {
  // An unchanged size keeps the image cache. A changed one drops the cached image but passes
  // false, so the widths stay: RefreshDrawParams comes through here while WidthAt tries out
  // levels, and clearing the widths would throw away those already measured for other levels.
  if (ViewSize == Value) return;
  ViewSize = Value;
  if (OwnerControl) OwnerControl->DropImageCache(false);
}

// ---- layout record ------------------------------------------------------------------------------

TdxBarItemControlViewInfo::TdxBarItemControlViewInfo(TdxBarItemControl* AControl)
    : TcxInterfacedPersistent(nullptr), FControl(AControl) {
  // The permitted levels are a snapshot. GlyphChanged compares it with a fresh AllowedViewLevels
  // to learn whether the bar must be rebuilt. AllowedViewLevels throws when the control offers no
  // level at all, so the record is not created in that case.
  FPermittedLevels = AControl->AllowedViewLevels();
  // The minimum level comes from everything the control could show, the group level from what its
  // link permits as well. The two can therefore differ when the link excludes the highest-numbered
  // level.
  FMinLevel = std::max(0, HighestLevel(AControl->PossibleViewLevels()));
  const int group = HighestLevel(FPermittedLevels);
  FGroupLevel = group >= 0 ? group : FMinLevel;
}

// The control deletes this record in its own destructor body, while its parent pointer can still
// be read. The bar's layout is told to drop the control so that it keeps no pointer to it; a bar
// that is itself being destroyed is not asked.
TdxBarItemControlViewInfo::~TdxBarItemControlViewInfo() {
  TCustomdxBarControl* bar = FControl ? FControl->Parent() : nullptr;
  if (bar && !bar->IsDestroying()) bar->ViewInfo()->RemoveItemControl(FControl);
}

void TdxBarItemControlViewInfo::ResetWidthCache() { FWidthCache.fill({}); }

// Returns -1 both for a level outside 0 to 3 and for a level not measured yet. It does not
// measure; WidthAtLevel does that and fills the entry.
int TdxBarItemControlViewInfo::CachedWidth(int ALevel) const {
  if (ALevel < 0 || ALevel > 3) return -1;
  const WidthEntry& entry = FWidthCache[static_cast<std::size_t>(ALevel)];
  return entry.Valid ? entry.Width : -1;
}

TdxBarItemAlign TdxBarItemControlViewInfo::Align() {
  TdxBarItem* item = FControl->Item();
  return item ? item->Align() : iaLeft;
}

bool TdxBarItemControlViewInfo::Distributed() {
  TdxBarItemLink* link = FControl->ItemLink();
  return link && link->Distributed();
}

int TdxBarItemControlViewInfo::Position() {
  TdxBarItemLink* link = FControl->ItemLink();
  return link ? static_cast<int>(link->Position()) : 0;
}

int TdxBarItemControlViewInfo::ButtonGroup() {
  TdxBarItemLink* link = FControl->ItemLink();
  return link && FControl->JoinsButtonGroups() ? static_cast<int>(link->ButtonGroup()) : static_cast<int>(bgpNone);
}

int TdxBarItemControlViewInfo::WidthAtLevel(int ALevel) {
  // The range is tested before the cast and the set lookup, and it also guards the array index
  // below. Callers have to ask for permitted levels; anything else throws.
  if (ALevel < 0 || ALevel > 3 || !FPermittedLevels.Contains(static_cast<TdxBarItemViewLevel>(ALevel)))
    throw EdxException("Testing! The level is not allowed");
  WidthEntry& entry = FWidthCache[static_cast<std::size_t>(ALevel)];
  // The entry is marked valid after WidthAt has returned, so a measurement that throws leaves it
  // unmeasured and the next call tries again. Later calls return the stored width until
  // ResetWidthCache clears all entries.
  if (!entry.Valid) {
    entry.Width = FControl->WidthAt(ALevel);
    entry.Valid = true;
  }
  return entry.Width;
}

bool TdxBarItemControlViewInfo::BeginsGroup() {
  TdxBarItemLink* link = FControl->ItemLink();
  return link && link->BeginGroup();
}

bool TdxBarItemControlViewInfo::InRowBreakList() {
  TdxBarItemLink* link = FControl->ItemLink();
  return link && link->RowBreak();
}

void TdxBarItemControlViewInfo::SetRowBreak(bool Value) {
  if (TdxBarItemLink* link = FControl->ItemLink()) link->SetRowBreak(Value);
}

// ---- construction and destruction ---------------------------------------------------------------

TdxBarItemControl::TdxBarItemControl(TdxBarItemLink* ALink)
    : FImageCache(new TdxCachedImageOptions), FItemLink(ALink), FParent(ALink ? ALink->BarControl() : nullptr) {}

// This work waits until the object is complete, because calls made inside a C++ constructor do not
// reach a derived class, and the separator kind redefines both SelectFont and RefreshDrawParams.
void TdxBarItemControl::AfterConstruction() {
  TcxIUnknownObject::AfterConstruction();
  // Class references run this already; a control made directly is finished by its link.
  if (FDrawParams) return;
  // The order matters. RefreshDrawParams dereferences FDrawParams, so the params come first; the
  // layout record asks this control for its levels while it is created; and the hot part index is
  // set before the full refresh copies it. The bar is asked for the view level last, when the
  // control can answer its queries.
  FDrawParams = dynamic_cast<TdxBarItemControlDrawParams*>(DrawParamsClass()->Create(nullptr));
  FDrawParams->OwnerControl = this;
  FLayoutInfo = dynamic_cast<TdxBarItemControlViewInfo*>(LayoutInfoClass()->Create(this));
  RefreshStyle();
  FHotPartIndex = -1;
  RefreshDrawParams(true);
  if (FParent) FLayoutInfo->SetCurrentLevel(FParent->ItemViewKind(this));
}

// The fader, the manager, the link and the bar may each still refer to this control, so those
// references are cleared before the members are deleted. The link is released only if it still
// points here, since another control may have taken its place.
TdxBarItemControl::~TdxBarItemControl() {
  DetachAccessibilityHelper(FAccessibilityHelper);
  if (TdxFader* fader = Fader()) fader->StopFading(this, true);
  TdxBarManager* manager = Manager();
  if (manager && manager->SelectedItem() == this) manager->SetSelectedItem(nullptr);
  if (FItemLink && FItemLink->Control() == this) FItemLink->SetControl(nullptr);
  // The link's reference is gone already, so the bar's selection is recognised by the link.
  if (FParent && FItemLink && FParent->SelectedLink() == FItemLink && (!manager || !manager->IsDestroying()) &&
      !(manager && manager->IsCustomizing())) {
    // A link that has left its list, or has none, cannot stay selected, so the selection is
    // cleared. If the link is still listed, as when only its control is being replaced, just the
    // hot tracking is reset.
    if (!FItemLink->Links() || FItemLink->Links()->IndexOf(FItemLink) < 0)
      FParent->SetSelectedControl(nullptr);
    else
      FParent->HotTrackControl(nullptr);
  }
  if (manager && manager->HintObject() == this) manager->SetHintObject(nullptr);
  FreeBackgroundBrush();
  // This is what lets the object links held in Click report that the control is gone. The layout
  // record is deleted after it, because its destructor still reads this control's parent.
  InvalidateObjectLinks(this);
  delete FLayoutInfo;
  delete FImageCache;
  delete FDrawParams;
}

void TdxBarItemControl::FreeBackgroundBrush() {
  if (FBackgroundBrush) DeleteObject(FBackgroundBrush);
  FBackgroundBrush = nullptr;
}

// ---- hints --------------------------------------------------------------------------------------

bool TdxBarItemControl::QueryHint(bool& AHandledByAction, String& AHint, String& AShortCut) {
  // The outputs are reset first, so every early return leaves them empty. The flag separates two
  // kinds of false: with true the action's DoHint declined the hint, with false there was no bar,
  // the bar shows no item hints, or the cursor is over another control.
  AHandledByAction = false;
  AHint.clear();
  AShortCut.clear();
  TCustomdxBarControl* bar = Parent();
  if (!bar || !bar->ShowsItemHints() || bar->ItemControlAtCursor() != this) return false;
  HintTexts(AHint, AShortCut);
  TdxBarItem* item = Item();
  if (auto* action = dynamic_cast<TCustomAction*>(item ? item->Action() : nullptr); action && !action->DoHint(AHint)) {
    AHandledByAction = true;
    return false;
  }
  return true;
}

TdxBarCustomHintViewInfo* TdxBarItemControl::MakeHintViewInfo(const String& Hint, const String& ShortCut) {
  TdxBarPainter* painter = ControlPainter();
  TdxBarItem* item = Item();
  return painter ? painter->CreateHintViewInfo(Manager(), Hint, ShortCut, item ? item->ScreenTip() : nullptr) : nullptr;
}

bool TdxBarItemControl::IsEnabled() const {
  TdxBarItem* item = Item();
  return item && item->Enabled();
}

void TdxBarItemControl::ShowHintAt(const TPoint& Cursor, int Height, TPoint& Position) {
  TdxBarPainter* painter = ControlPainter();
  if (!painter || !Parent()) return;
  // Bars that lay out by the link rectangles leave the layout bounds empty.
  TRect bounds = LayoutInfo() ? LayoutInfo()->LayoutBounds() : TRect{};
  if (RectHasNoArea(bounds)) bounds = ItemRect();
  painter->ShowHintWindow(Parent(), bounds, Cursor, Height, Position);
}

String TdxBarItemControl::HintText() const {
  TdxBarItem* item = Item();
  return item ? item->Hint() : String();
}

void TdxBarItemControl::HintTexts(String& AHint, String& AShortCut) const {
  AHint = HintText();
  // Only the part before the first bar character is shown as the hint. For "Save|Writes the file"
  // the search returns 4 and the text is cut to "Save"; a hint without the character stays whole,
  // and one that starts with it becomes empty.
  if (std::size_t bar = AHint.find('|'); bar != String::npos) AHint.resize(bar);
  AShortCut = ShortCutHintText(ItemShortCut());
}

bool TdxBarItemControl::HasHint() const {
  TdxBarItem* item = Item();
  return item && !item->Hint().empty() && dynamic_cast<TdxBarControl*>(Parent()) != nullptr;
}

// ---- what the item tells its controls -----------------------------------------------------------

TdxFader* TdxBarItemControl::Fader() const { return Parent() ? Parent()->BarFader() : nullptr; }

void TdxBarItemControl::BeginGroupChanged() {
  if (Parent()) Parent()->RebuildRecreating();
}

void TdxBarItemControl::CaptionChanged() {
  // A client item that takes the width the others leave keeps its size whatever it reads.
  if (EffectiveAlign() == iaClient && Parent() && (Parent()->BehaviourFlags() & dxBarBehaviourStretchClientItems))
    Invalidate();
  else if (Parent())
    Parent()->RebuildRecreating();
}

void TdxBarItemControl::EnabledChanged() {
  TCustomdxBarControl* bar = Parent();
  if (bar && bar->HandleAllocated()) {
    // The bar re-evaluates the hot item under a cursor that did not move.
    POINT cursor{};
    // The message goes out only if this bar's window is the one under the cursor, so a window
    // lying over the bar gets nothing. It is posted, not sent, and is therefore handled after this
    // method has finished. The coordinates must be client ones, as WM_MOUSEMOVE expects.
    GetCursorPos(&cursor);
    if (WindowFromPoint(cursor) == bar->Handle()) {
      ScreenToClient(bar->Handle(), &cursor);
      PostMessage(bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(cursor.x, cursor.y));
    }
  }
  // A control that has just been disabled gives up the bar's selection, which is recognised by the
  // link.
  if (bar && !IsEnabled() && FItemLink && bar->SelectedLink() == FItemLink) bar->SetSelectedControl(nullptr);
  Invalidate();
}

void TdxBarItemControl::GlyphChanged() {
  // iconNow is the icon bit stored by the last refresh of the draw params, and iconThen is worked
  // out afresh from the changed glyph. If a text-only item gets its first image, the icon-only
  // level becomes possible and the bar is rebuilt; if one image replaces another, levels and bit
  // agree and a repaint is enough.
  const unsigned iconNow = DrawInfo()->ViewStructure & cpIcon;
  const unsigned iconThen = ContentPartsForLevel(LayoutInfo()->CurrentLevel()) & cpIcon;
  if (AllowedViewLevels() != LayoutInfo()->PermittedLevels() || iconNow != iconThen) {
    if (Parent()) Parent()->RebuildRecreating();
  } else {
    Invalidate();
  }
}

void TdxBarItemControl::LargeGlyphChanged() {
  if (DrawInfo()->ViewSize == cvsSmall) return;
  // A menu is only repainted. Other bars are laid out again, because the size of the large glyph
  // enters LargeHeight and LargeWidth.
  if (Parent() && Parent()->BarKind() == dxBarKindMenu)
    Invalidate();
  else if (Parent())
    Parent()->RebuildRecreating();
}

void TdxBarItemControl::RefreshAll() {
  // The partial refresh is enough here, since Paint does a full one before it draws.
  RefreshDrawParams(false);
  CalcPartRects();
  Invalidate();
}

void TdxBarItemControl::PressedChanged() {
  // SetPressed stores the new state before it calls this, so the test sees the new value: a
  // release repaints the control, a press does not.
  if (!FPressed) Invalidate();
}

void TdxBarItemControl::VisibilityChanged() {
  if (Parent()) Parent()->RebuildRecreating();
}

void TdxBarItemControl::WidthChanged() {
  if (dynamic_cast<TdxBarControl*>(Parent())) Parent()->RebuildRecreating();
}

void TdxBarItemControl::DropImageCache(bool AResetLayout) {
  // The layout record may not exist yet while the control is being set up, hence the test. Pass
  // true when the change affects measured widths; otherwise WidthAtLevel goes on returning the old
  // ones.
  FImageCache->Valid = false;
  if (AResetLayout && FLayoutInfo) FLayoutInfo->ResetWidthCache();
}

void TdxBarItemControl::Invalidate() {
  if (Parent() && Parent()->HandleAllocated()) Parent()->InvalidateItemControl(this);
}

// ---- states and queries -------------------------------------------------------------------------

TdxBarItem* TdxBarItemControl::Item() const { return FItemLink ? FItemLink->Item() : nullptr; }

TRect TdxBarItemControl::ItemRect() const { return FItemLink ? FItemLink->ItemRect() : TRect{}; }

TcxCanvas* TdxBarItemControl::CurrentCanvas() const {
  // While Paint runs, its own canvas takes precedence, so font selection, measuring and drawing
  // all work on the same target. Outside painting the bar's canvas is used, and without a bar the
  // result is null, which callers have to test.
  if (FPaintCanvas) return FPaintCanvas;
  return Parent() ? Parent()->DrawCanvas() : nullptr;
}

TdxBarManager* TdxBarItemControl::Manager() const { return FItemLink ? FItemLink->BarManager() : nullptr; }

TdxBarManager* TdxBarItemControl::ItemManager() const {
  TdxBarItem* item = Item();
  return item ? item->BarManager() : nullptr;
}

bool TdxBarItemControl::IsOwnItem() const { return Manager() == ItemManager(); }

bool TdxBarItemControl::IsSelectable() const {
  // In normal use every control passes. While customizing, only an item that belongs to the same
  // manager as its link can be selected.
  const bool customizing = Parent() ? Parent()->InCustomizingMode() : (Manager() && Manager()->InCustomizing());
  return !customizing || IsOwnItem();
}

bool TdxBarItemControl::IsSelected() const {
  TCustomdxBarControl* bar = Parent();
  // The selection is found through the bar's selected link and not through a flag of the control.
  // A disabled item counts as selected unless the mouse selected it, so keyboard movement can
  // still rest on it.
  return bar && bar->SelectedLink() && bar->SelectedLink()->Control() == this && (IsEnabled() || !FMouseSelected);
}

TdxBarItemAlign TdxBarItemControl::EffectiveAlign() const {
  TdxBarItem* item = Item();
  const TdxBarItemAlign align = item ? item->Align() : iaLeft;
  // Any alignment other than left needs the bar's consent. A control without a bar, or on a bar
  // that does not honour the alignment for it, is treated as left aligned, so layout code should
  // ask here and not read the item's own value.
  if (align != iaLeft && !(Parent() && Parent()->HonoursItemAlign(const_cast<TdxBarItemControl*>(this)))) return iaLeft;
  return align;
}

int TdxBarItemControl::PartIndexAt(const TPoint& P) const {
  // There are three kinds of answer: -1 outside the item, the index of the first part that
  // contains the point, and 100 inside the item but in none of its parts. MouseMoveAt relies on -1
  // meaning outside.
  if (!RectContainsPoint(ItemRect(), P)) return -1;
  for (std::size_t i = 0; i < FPartRects.size(); ++i)
    if (RectContainsPoint(FPartRects[i], P)) return static_cast<int>(i);
  return 100;
}

void TdxBarItemControl::SetPressed(bool Value) {
  if (FPressed == Value) return;
  FPressed = Value;
  PressedChanged();
}

TdxBarSubMenuControl* TdxBarItemControl::ParentMenu() const {
  TCustomdxBarControl* bar = Parent();
  if (!bar) RaiseInvalidCast();
  return bar->As<TdxBarSubMenuControl>();
}

TClass TdxBarItemControl::AccessibilityHelperClass() const { return TdxBarItemControlAccessibilityHelper::StaticClass(); }

TObject* TdxBarItemControl::AccessibilityHelperObject() {
  // The helper is created on the first request and reused afterwards; the destructor detaches it.
  if (!FAccessibilityHelper) {
    FAccessibilityHelper = CreateAccessibilityHelper(AccessibilityHelperClass(), this);
  }
  return FAccessibilityHelper;
}

IdxBarAccessibilityHelper* TdxBarItemControl::AccessibilityHelperOf() {
  return dynamic_cast<IdxBarAccessibilityHelper*>(AccessibilityHelperObject());
}

void TdxBarItemControl::MarkRecentState() {
  if (auto* menu = dynamic_cast<TdxBarSubMenuControl*>(Parent())) menu->SetMenuNonRecent(FOutsideRecent);
}

void TdxBarItemControl::ClearRecentState() {
  if (auto* menu = dynamic_cast<TdxBarSubMenuControl*>(Parent())) menu->SetMenuNonRecent(false);
}

bool TdxBarItemControl::PressedInPlace() const {
  if (!IsEnabled() || !Parent() || !Parent()->HandleAllocated()) return false;
  POINT cursor{};
  GetCursorPos(&cursor);
  // The cursor position arrives in screen coordinates, while the item rectangle is relative to the
  // bar's window, so it is converted before the test.
  ScreenToClient(Parent()->Handle(), &cursor);
  if (!RectContainsPoint(ItemRect(), {cursor.x, cursor.y})) return false;
  // While keyboard navigation drives the bar its selection presses nothing with the pointer: a
  // button held down elsewhere before does not count.
  if (BarNavigationController && BarNavigationController->DrivesBarControl(Parent())) return false;
  // GetAsyncKeyState sets the top bit of its signed 16-bit result while the button is down, so a
  // negative value means it is pressed at this moment, whatever messages are still waiting.
  return GetAsyncKeyState(VK_LBUTTON) < 0;
}

bool TdxBarItemControl::ShowsShortCuts() const {
  TdxBarItemLinks* links = FItemLink ? FItemLink->Links() : nullptr;
  return links && links->ItemOptions()->ShowShortCuts();
}

bool TdxBarItemControl::ShowsLargeDescriptions() const {
  TdxBarItemLinks* links = FItemLink ? FItemLink->Links() : nullptr;
  return links && links->ItemOptions()->Size() == misLarge && links->ItemOptions()->ShowDescriptions();
}

bool TdxBarItemControl::UnclickAfterDoing() const {
  auto* button = dynamic_cast<TdxBarButton*>(Item());
  return button ? button->UnclickAfterDoing() : true;
}

bool TdxBarItemControl::NotPopupStyle() const { return !(Parent() && Parent()->IsPopupStyle()); }

bool TdxBarItemControl::WantsDoubleClick() const {
  TdxBarManager* manager = Manager();
  return (manager && manager->IsDesigning()) || HostsSubMenu();
}

bool TdxBarItemControl::LinksMenuToOwner() const { return Parent() && Parent()->LinksMenuToOwner(); }

bool TdxBarItemControl::OwnsWindow(HWND AWindow) const {
  // Child windows of the bar count as its own, so an editor window placed on the bar is recognised
  // too. A null handle or a bar without a window gives false.
  if (!Parent() || !Parent()->HandleAllocated() || !AWindow) return false;
  return AWindow == Parent()->Handle() || IsChild(Parent()->Handle(), AWindow);
}

bool TdxBarItemControl::TextRotated() const { return Parent() && Parent()->RotatesText(); }

TdxBarPaintMode TdxBarItemControl::PaintMode() const {
  return Parent() ? static_cast<TdxBarPaintMode>(Parent()->ItemDrawMode()) : pmHorizontal;
}

String TdxBarItemControl::CaptionText() const { return FItemLink ? FItemLink->Caption() : String(); }

TdxBarPainter* TdxBarItemControl::ControlPainter() const { return Parent() ? Parent()->BarPainter() : nullptr; }

TShortCut TdxBarItemControl::ItemShortCut() const {
  TdxBarItem* item = Item();
  return item ? item->ShortCut() : 0;
}

int TdxBarItemControl::ArrowAreaWidth() const {
  TdxBarPainter* painter = ControlPainter();
  return painter ? painter->ParentArrowAreaWidth(const_cast<TdxBarItemControl*>(this)) : 0;
}

int TdxBarItemControl::MenuItemSize() const {
  TdxBarItemLinks* links = FItemLink ? FItemLink->Links() : nullptr;
  return links ? static_cast<int>(links->ItemOptions()->Size()) : 0;
}

TcxStyle* TdxBarItemControl::ItemStyle() const {
  TdxBarItem* item = Item();
  return item ? item->Style() : nullptr;
}

TFont* TdxBarItemControl::StyleFont() const {
  TcxStyle* style = ItemStyle();
  // A style can exist without defining a font. Only one with svFont among its assigned values
  // replaces the bar's font; TextHeightInUse uses the same test to choose between the two text
  // heights.
  return style && style->AssignedValues().Contains(svFont) ? style->Font() : nullptr;
}

TColor TdxBarItemControl::FontColor() const {
  TdxBarItemStyleValues values;
  if (TdxBarItem* item = Item()) item->GetStyleValues(values);
  return values.TextColor;
}

TColor TdxBarItemControl::StyleColor() const {
  TdxBarItemStyleValues values;
  if (TdxBarItem* item = Item()) item->GetStyleValues(values);
  return values.Color;
}

TdxBarGlyphLayout TdxBarItemControl::GlyphLayout() const {
  TdxBarItem* item = Item();
  return item ? item->GlyphLayout() : glTop;
}

// ---- images -------------------------------------------------------------------------------------

TBitmap* TdxBarItemControl::LinkGlyph() const { return FItemLink ? FItemLink->Glyph() : nullptr; }

int TdxBarItemControl::ItemImageIndex() const {
  TdxBarItem* item = Item();
  return item ? item->ImageIndex() : -1;
}

TBitmap* TdxBarItemControl::ItemLargeGlyph() const {
  TdxBarItem* item = Item();
  return item ? item->LargeGlyph() : nullptr;
}

int TdxBarItemControl::ItemLargeImageIndex() const {
  TdxBarItem* item = Item();
  return item ? item->LargeImageIndex() : -1;
}

TCustomImageList* TdxBarItemControl::ImageList() const {
  TdxBarManager* manager = Manager();
  if (!manager) return nullptr;
  // A disabled item falls back to the normal list when the manager has no list for disabled
  // images. HasOwnDisabledLook reports whether that fallback happened.
  if (!IsEnabled() && manager->DisabledImages()) return manager->DisabledImages();
  return manager->Images();
}

TCustomImageList* TdxBarItemControl::LargeImageList() const {
  TdxBarManager* manager = Manager();
  if (!manager) return nullptr;
  if (!IsEnabled() && manager->DisabledLargeImages()) return manager->DisabledLargeImages();
  return manager->LargeImages();
}

TCustomImageList* TdxBarItemControl::HotImageList() const {
  TdxBarManager* manager = Manager();
  return manager ? manager->HotImages() : nullptr;
}

TCustomImageList* TdxBarItemControl::ImagesFor(TdxBarViewSize AViewSize) const {
  return UsesLargeImages(AViewSize) ? LargeImageList() : ImageList();
}

bool TdxBarItemControl::LargeIconsInForce() const {
  TdxBarManager* manager = Manager();
  TdxBarPainter* painter = ControlPainter();
  return manager && manager->LargeIcons() && painter && painter->SupportsLargeIcons();
}

bool TdxBarItemControl::UsesLargeImages(TdxBarViewSize AViewSize) const {
  // The large view takes large images unconditionally. The other sizes do so only when large icons
  // are in force, the manager asks for large images with them, and the menu's item size is not
  // already large.
  if (AViewSize == cvsLarge) return true;
  TdxBarManager* manager = Manager();
  return MenuItemSize() != misLarge && LargeIconsInForce() && manager && manager->UseLargeImagesForLargeIcons();
}

int TdxBarItemControl::ImageIndexFor(TdxBarViewSize AViewSize) const {
  // An index of -1 means that no large image has been set; the ordinary index is then returned,
  // even for a large view.
  if (UsesLargeImages(AViewSize) && LargeImageList() && ItemLargeImageIndex() != -1) return ItemLargeImageIndex();
  return ItemImageIndex();
}

bool TdxBarItemControl::ImageInfo(TdxBarViewSize AViewSize, bool /*AHot*/, int& AImageIndex,
                                  TCustomImageList*& AImages, TBitmap*& AGlyph) const {
  AImages = ImagesFor(AViewSize);
  AImageIndex = ImageIndexFor(AViewSize);
  const bool large = UsesLargeImages(AViewSize);
  TCustomImageList* largeList = LargeImageList();
  // For a large view the order is the item's large glyph, then a valid entry of the large list,
  // then the link's glyph. With five large images, index 3 and no large glyph, the glyph is null
  // and the list is used; index 7 is out of range, so the link's glyph is tried instead.
  if (large && HasGlyph(ItemLargeGlyph()))
    AGlyph = ItemLargeGlyph();
  else if (large && largeList && AImageIndex >= 0 && AImageIndex < largeList->Count())
    AGlyph = nullptr;
  else
    AGlyph = LinkGlyph();
  if (!HasGlyph(AGlyph)) AGlyph = nullptr;
  // A true result with a null glyph guarantees a non-null list and an index inside it, which
  // GlyphSizeFor depends on when it dereferences the list. When a glyph is returned it takes
  // precedence, and the list may be null.
  if (AGlyph || (AImages && AImageIndex >= 0 && AImageIndex < AImages->Count())) return true;
  // The bar's default glyph is the last resort. If that is missing too, the result is false, and
  // the list and index already written must not be used for drawing.
  AGlyph = Parent() ? Parent()->DefaultGlyph() : nullptr;
  return AGlyph != nullptr;
}

bool TdxBarItemControl::HasImageAt(TdxBarViewSize AViewSize) const {
  int index;
  TCustomImageList* images;
  TBitmap* glyph;
  return ImageInfo(AViewSize, false, index, images, glyph);
}

TSize TdxBarItemControl::GlyphSizeFor(TdxBarViewSize AViewSize, bool AHot) const {
  int index;
  TCustomImageList* images;
  TBitmap* glyph;
  if (ImageInfo(AViewSize, AHot, index, images, glyph)) {
    if (glyph) return {glyph->Width(), glyph->Height()};
    return {images->Width(), images->Height()};
  }
  // With no image at all a nominal size is returned, so that measuring still gets a usable extent:
  // 20 by 20 for the large view, otherwise the manager's glyph size, or 16 without a manager.
  if (AViewSize == cvsLarge) return {20, 20};
  TdxBarManager* manager = Manager();
  const int size = manager ? manager->ImageOptions()->GlyphSize() : 16;
  return {size, size};
}

bool TdxBarItemControl::HasOwnDisabledLook() const {
  if (IsEnabled()) return true;
  // A glyph set on the link is a single bitmap with no disabled variant, so it is ruled out before
  // the disabled image lists are considered.
  if (HasGlyph(LinkGlyph())) return false;
  TdxBarManager* manager = Manager();
  if (!manager) return false;
  const bool large = UsesLargeImages(DrawInfo() ? DrawInfo()->ViewSize : cvsSmall);
  return (large ? manager->DisabledLargeImages() : manager->DisabledImages()) != nullptr;
}

bool TdxBarItemControl::HasImage() const { return HasImageAt(DrawInfo() ? DrawInfo()->ViewSize : cvsSmall); }

TBitmap* TdxBarItemControl::CurrentGlyph() const {
  int index;
  TCustomImageList* images;
  TBitmap* glyph = nullptr;
  ImageInfo(DrawInfo() ? DrawInfo()->ViewSize : cvsSmall, false, index, images, glyph);
  return glyph;
}

TCustomImageList* TdxBarItemControl::CurrentImages() const {
  int index;
  TCustomImageList* images = nullptr;
  TBitmap* glyph;
  ImageInfo(DrawInfo() ? DrawInfo()->ViewSize : cvsSmall, false, index, images, glyph);
  return images;
}

int TdxBarItemControl::CurrentImageIndex() const {
  int index = -1;
  TCustomImageList* images;
  TBitmap* glyph;
  ImageInfo(DrawInfo() ? DrawInfo()->ViewSize : cvsSmall, false, index, images, glyph);
  return index;
}

TSize TdxBarItemControl::GlyphSize() const { return GlyphSizeFor(DrawInfo() ? DrawInfo()->ViewSize : cvsSmall); }

bool TdxBarItemControl::HasLargeGlyph() const { return HasGlyph(ItemLargeGlyph()); }

// ---- view levels and content parts --------------------------------------------------------------

TdxBarItemViewLevels TdxBarItemControl::PossibleViewLevels() const {
  // Small icon with text is offered even when there is no image, so this set is never empty. The
  // icon-only level needs an image, as it would otherwise show nothing.
  TdxBarItemViewLevels levels{ivlSmallIconWithText};
  if (HasImageAt(cvsSmall)) levels.Include(ivlSmallIcon);
  return levels;
}

TdxBarItemViewLevels TdxBarItemControl::AllowedViewLevels() const {
  const TdxBarItemViewLevels possible = PossibleViewLevels();
  if (possible.Empty()) throw EdxException(ClassName() + ".GetPossibleViewLevels = []");
  // The star is the intersection of the two sets. If the link allows only the small icon but the
  // item has no image, nothing is shared, and the control's own set is returned so that there is
  // still a level to lay out with. The exception above catches a derived class that offers no
  // levels.
  const TdxBarItemViewLevels shared = possible * (FItemLink ? FItemLink->ViewLevels() : dxBarAllViewLevels);
  return shared.Empty() ? possible : shared;
}

TdxBarViewSize TdxBarItemControl::DefaultViewSize() const {
  if (MenuItemSize() == misLarge) return cvsLarge;
  return LargeIconsInForce() ? cvsLargeIcons : cvsSmall;
}

TdxBarViewSize TdxBarItemControl::ViewSizeNow() const {
  // The layout record is still missing while it is being created, and the default level stands in
  // for it then. Levels that do not fix an image size, such as ivlControlOnly, take the size from
  // the menu options and the large icon setting.
  switch (FLayoutInfo ? FLayoutInfo->CurrentLevel() : ivlDefault) {
    case ivlLargeIconWithText:
      return cvsLarge;
    case ivlSmallIconWithText:
    case ivlSmallIcon:
      return cvsSmall;
    default:
      return DefaultViewSize();
  }
}

unsigned TdxBarItemControl::ContentPartsForLevel(int ALevel) const {
  switch (ALevel) {
    case ivlLargeIconWithText:
    case ivlSmallIconWithText:
      // The image is looked up at the size of the current level, not of ALevel, so the method has
      // to be called for the level in force, as its callers here do.
      return cpText | (HasImageAt(ViewSizeNow()) ? cpIcon : 0);
    case ivlSmallIcon:
      return HasImageAt(ViewSizeNow()) ? cpIcon : 0;
    case ivlControlOnly:
      return 0;
    default:
      return DefaultContentParts();
  }
}

// ---- draw params and style ----------------------------------------------------------------------

void TdxBarItemControl::RefreshDrawParams(bool AFull) {
  TdxBarItemControlDrawParams& p = *FDrawParams;
  // A full refresh also copies the caption, the states and the hot part, as Paint needs. The
  // partial one updates only what depends on the canvas and the view level, so code that measures
  // sees the caption of the last full refresh.
  if (AFull) {
    p.Caption = CaptionText();
    TdxBarItem* item = Item();
    p.Description = item ? item->Description() : String();
    p.ShortCut.clear();
    p.PaintType = PaintMode();
    p.Enabled = IsEnabled();
    p.CanSelect = IsSelectable();
    p.IsSelected = IsSelected();
    p.HasDropDownPart = HasDropDown();
    p.HotPartIndex = FHotPartIndex;
    p.IsCustomizing = Parent() && Parent()->InCustomizingMode();
    // This reads the IsSelected value stored a few lines above, so the order of the two
    // assignments must stay.
    p.SelectedByKey = p.IsSelected && !FMouseSelected;
  }
  TcxCanvas* canvas = CurrentCanvas();
  p.Canvas = canvas ? canvas->Canvas() : nullptr;
  p.SetViewSize(ViewSizeNow());
  p.ViewStructure = ContentPartsForLevel(FLayoutInfo ? FLayoutInfo->CurrentLevel() : ivlDefault);
  TdxBarManager* manager = Manager();
  const int glyph = manager ? manager->ImageOptions()->GlyphSize() : 16;
  if (TdxBarPainter* painter = ControlPainter()) p.ButtonExtent = painter->DefaultButtonSize({glyph, glyph});
}

// Each part starts out covering the whole item, so with at least one part PartIndexAt returns 0
// for any point inside the item until the rectangles are narrowed. A negative part count is
// treated as none, because the cast would turn it into a huge size.
void TdxBarItemControl::CalcPartRects() { FPartRects.assign(static_cast<std::size_t>(std::max(0, PartCount())), ItemRect()); }

void TdxBarItemControl::RefreshStyle() {
  TdxBarSavedFont saved;
  // The style font is selected while ApplyStyle runs and is put back on both ways out, so an
  // exception does not leave the bar's canvas with this item's font.
  SelectFont(nullptr, ItemStyle(), saved);
  try {
    ApplyStyle();
  } catch (...) {
    RestoreFont(saved);
    throw;
  }
  RestoreFont(saved);
}

void TdxBarItemControl::ApplyStyle() {
  // The old brush is released before another is created, otherwise each style change would leak a
  // GDI object. A default colour leaves the brush null, which means the item has no background of
  // its own.
  FreeBackgroundBrush();
  const TColor color = StyleColor();
  if (color != clDefault) FBackgroundBrush = CreateSolidBrush(ColorToRGB(color));
  FOwnTextHeight = Parent() ? Parent()->TextSize() : 0;
}

void TdxBarItemControl::SelectFont(HFONT AFont, TcxStyle* AStyle, TdxBarSavedFont& ASaved) {
  ASaved.Used = false;
  TFont* styleFont = AStyle && AStyle->AssignedValues().Contains(svFont) ? AStyle->Font() : nullptr;
  TcxCanvas* canvas = CurrentCanvas();
  // With nothing to select, Used stays false and RestoreFont does nothing, so the two calls can be
  // paired without a condition.
  if (!canvas || (!styleFont && !AFont)) return;
  TFont* font = canvas->ActiveFont();
  GetObject(font->Handle(), sizeof(LOGFONT), &ASaved.Data);
  ASaved.Used = true;
  // The description starts as a copy of the current font, so it stays usable if the source font
  // cannot be read. When both a font and a style font are given, the first supplies the face and
  // size and the second the text angle, which keeps turned text turned.
  LOGFONT data = ASaved.Data;
  HFONT source = AFont ? AFont : styleFont->Handle();
  GetObject(source, sizeof(LOGFONT), &data);
  if (styleFont) {
    LOGFONT own{};
    GetObject(styleFont->Handle(), sizeof(LOGFONT), &own);
    data.lfEscapement = own.lfEscapement;
    data.lfOrientation = own.lfOrientation;
  }
  font->SetHandle(CreateFontIndirect(&data));
}

void TdxBarItemControl::RestoreFont(const TdxBarSavedFont& ASaved) {
  if (!ASaved.Used) return;
  // The font goes back to whatever CurrentCanvas returns now, so this must run while the canvas is
  // the same one SelectFont used. Paint therefore restores the font before it clears FPaintCanvas.
  if (TcxCanvas* canvas = CurrentCanvas()) canvas->ActiveFont()->SetHandle(CreateFontIndirect(&ASaved.Data));
}

// ---- measuring ----------------------------------------------------------------------------------

namespace {
// The extent of a size across the text (its height, or its width when the text is turned) and
// along it.
int Across(const TSize& S, bool Rotated) { return Rotated ? S.cx : S.cy; }
int Along(const TSize& S, bool Rotated) { return Rotated ? S.cy : S.cx; }
}  // namespace

int TdxBarItemControl::MeasureWithStyleFont(const std::function<int()>& AMeasure) {
  TdxBarSavedFont saved;
  SelectFont(nullptr, ItemStyle(), saved);
  int result;
  try {
    // The refresh has to come before the measurement, because the measuring methods read the view
    // size, the content parts and the button extent from the draw params and not from the layout
    // record.
    RefreshDrawParams(false);
    result = AMeasure();
  } catch (...) {
    RestoreFont(saved);
    throw;
  }
  RestoreFont(saved);
  return result;
}

int TdxBarItemControl::ComputeHeight() {
  return MeasureWithStyleFont([this] {
    // The layout stretches a client item across a vertical bar.
    if (EffectiveAlign() == iaClient && Parent() && Parent()->IsVertical())
      return Parent()->RotatesText() ? MinWidth() : MinHeight();
    return RawHeight();
  });
}

int TdxBarItemControl::ComputeWidth() {
  return MeasureWithStyleFont([this] {
    // A client item on a horizontal bar that stretches such items reports just its minimum,
    // leaving the bar to hand out the rest. Any other item gets at least its minimum: a raw width
    // of 40 with a minimum of 50 gives 50.
    if (EffectiveAlign() == iaClient && Parent() && (Parent()->BehaviourFlags() & dxBarBehaviourStretchClientItems) &&
        !Parent()->IsVertical())
      return MinWidth();
    return std::max(RawWidth(), MinWidth());
  });
}

int TdxBarItemControl::WidthAt(int ALevel) {
  TdxBarItemControlViewInfo* info = LayoutInfo();
  // Measuring takes the level from the layout record, so it is switched for the duration of the
  // call. It must be put back on failure as well, or the control would go on being laid out and
  // drawn at a level that was merely being tried.
  const int previous = info->CurrentLevel();
  info->SetCurrentLevel(ALevel);
  int width;
  try {
    width = ComputeWidth();
  } catch (...) {
    info->SetCurrentLevel(previous);
    throw;
  }
  info->SetCurrentLevel(previous);
  return width;
}

int TdxBarItemControl::RawHeight() {
  if (Parent() && Parent()->BarKind() == dxBarKindMenu) return MenuHeight();
  // Turned text swaps the two directions, here and in RawWidth. An item 60 wide and 22 high in its
  // natural position is 60 high and 22 wide on a bar that rotates its text.
  return TextRotated() ? NaturalWidth() : NaturalHeight();
}

int TdxBarItemControl::RawWidth() {
  if (PaintMode() == pmMenu) return MenuWidth();
  return TextRotated() ? NaturalHeight() : NaturalWidth();
}

int TdxBarItemControl::TextHeightInUse() const {
  // The stored height belongs to the style's font and was recorded by ApplyStyle. Without a style
  // font the bar's present text size is read each time, so a change of the bar's font is picked
  // up.
  if (StyleFont()) return FOwnTextHeight;
  return Parent() ? Parent()->TextSize() : 0;
}

int TdxBarItemControl::SmallHeight() {
  const TdxBarItemControlDrawParams& p = *DrawInfo();
  int result = 0;
  if (p.ShowsCaption()) result = TextHeightInUse();
  // The taller of text and button decides: a text height of 13 beside a button 22 high gives 22.
  // For turned text the button's width is compared instead.
  if (p.ShowsGlyph()) result = std::max(result, Across(p.ButtonExtent, TextRotated()));
  return result;
}

int TdxBarItemControl::LargeHeight() {
  const int glyph = Across(GlyphSizeFor(cvsLarge), TextRotated());
  if (!DrawInfo()->ShowsCaption()) return glyph + 6;
  TcxCanvas* canvas = CurrentCanvas();
  // The sample string stands for the font's line height, so the result does not depend on the
  // caption and is the same for an empty one.
  const int text = canvas ? TextHeightOf(canvas, "Qq") : 0;
  // With a glyph of 32 and a text height of 13, a glyph beside the text gives 32 + 6 = 38, and a
  // glyph above or below it gives 32 + 13 + 7 = 52.
  switch (GlyphLayout()) {
    case glLeft:
    case glRight:
      return std::max(glyph, text) + 6;
    default:
      return glyph + text + 7;
  }
}

int TdxBarItemControl::LargeWidth() {
  const int glyph = Along(GlyphSizeFor(cvsLarge), TextRotated());
  if (!DrawInfo()->ShowsCaption()) return glyph + 10;
  // With a glyph of 32 and a caption 50 wide, the stacked layouts give max(32, 56) + 10 = 66, and
  // the side by side ones give 32 + 50 + 16 = 98.
  switch (GlyphLayout()) {
    case glTop:
    case glBottom:
      return std::max(glyph, TextWidth() + 6) + 10;
    default:
      return glyph + TextWidth() + 16;
  }
}

int TdxBarItemControl::TextWidth() {
  TdxBarPainter* painter = ControlPainter();
  TcxCanvas* canvas = CurrentCanvas();
  // Without a painter or canvas the caption counts as having no width, so the control still gets a
  // size from its glyph and margins.
  if (!painter || !canvas) return 0;
  const TRect r = painter->MeasureCaption(canvas->DeviceContext(), DrawInfo()->Caption);
  return r.Right - r.Left;
}

TRect TdxBarItemControl::TextMargins(int /*AKind*/) {
  TdxBarPainter* painter = ControlPainter();
  return painter ? painter->MenuTextMargins() : TRect{};
}

int TdxBarItemControl::CaptionAreaWidth() {
  const TdxBarItemControlDrawParams& p = *DrawInfo();
  if (!p.ShowsCaption()) return 0;
  TdxBarPainter* painter = ControlPainter();
  if (PaintMode() == pmMenu) {
    TcxCanvas* canvas = CurrentCanvas();
    int width = TextWidth();
    // The shortcut shares the line with the caption, so its width is added along with a gap. A
    // caption of 80, a shortcut of 40 and a text size of 20 give 80 + 40 + 20 - 6 = 134.
    if (canvas && ShowsShortCuts() && ItemShortCut() != 0)
      width += TextWidthOf(canvas, ShortCutToText(ItemShortCut())) + (Parent() ? Parent()->TextSize() : 0) - 6;
    TdxBarItem* item = Item();
    // The description has a line of its own, so it widens the row only if it is longer than
    // caption and shortcut together: 150 would replace the 134 above, 120 would not.
    if (canvas && item && ShowsLargeDescriptions() && MenuItemSize() == misLarge && !item->Description().empty())
      width = std::max(width, TextWidthOf(canvas, item->Description()));
    const TRect margins = TextMargins();
    return width + margins.Left + margins.Right + (painter ? painter->ItemIconAreaWidth(this) : 0);
  }
  // A caption without a glyph gets the indent on both sides. Beside a glyph, only the painter's
  // left padding separates the two.
  if (!p.ShowsGlyph()) return TextWidth() + 2 * TextIndent();
  return TextWidth() + (painter ? painter->CaptionPadding().Left : 0);
}

int TdxBarItemControl::GlyphAreaWidth() {
  // A menu row reserves the icon column whether or not the item has an image, so captions line up
  // from row to row. On other bars the space is taken only when a glyph is shown.
  if (PaintMode() == pmMenu) return Parent() ? Parent()->IconAreaSize() : 0;
  if (DrawInfo()->ShowsGlyph()) return Along(DrawInfo()->ButtonExtent, TextRotated());
  return 0;
}

// Integer division rounds down, so a font size of 9 gives an indent of 4.
int TdxBarItemControl::TextIndent() { return Parent() ? Parent()->Font()->Size() / 2 : 0; }

int TdxBarItemControl::SmallWidth() { return GlyphAreaWidth() + CaptionAreaWidth() + ExtraWidth(); }

int TdxBarItemControl::MenuHeight() {
  int height = Parent() ? Parent()->ItemHeight(this) : 0;
  if (TdxBarPainter* painter = ControlPainter()) painter->AdjustMenuItemHeight(height);
  return height;
}

int TdxBarItemControl::MenuWidth() {
  int width = SmallWidth();
  if (TdxBarPainter* painter = ControlPainter()) painter->AdjustMenuItemWidth(width);
  return width;
}

int TdxBarItemControl::NaturalHeight() { return DrawInfo()->ViewSize == cvsLarge ? LargeHeight() : SmallHeight(); }

int TdxBarItemControl::NaturalWidth() { return DrawInfo()->ViewSize == cvsLarge ? LargeWidth() : SmallWidth(); }

// ---- painting -----------------------------------------------------------------------------------

TRect TdxBarItemControl::OwnerBounds() const {
  TCustomdxBarControl* bar = Parent();
  TCustomdxBarControl* menu = IsDroppedDown() ? DroppedBar() : nullptr;
  if (!bar || !menu || !bar->HandleAllocated() || !menu->HandleAllocated() || !IsWindowVisible(menu->Handle())) return {};
  RECT r;
  GetWindowRect(menu->Handle(), &r);
  POINT origin{0, 0};
  // The menu's window rectangle is in screen coordinates; subtracting the screen position of the
  // bar's client origin makes it relative to the bar. A menu at 300 with the bar's origin at 250
  // starts at 50, and a menu left of or above the bar gives negative values. An empty rectangle
  // means no visible menu.
  ClientToScreen(bar->Handle(), &origin);
  return {r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
}

void TdxBarItemControl::Paint(TcxCanvas* ACanvas, const TRect& R, int APaintMode) {
  if (RectHasNoArea(R) || !ACanvas) return;
  ACanvas->PushDrawingState();
  // The font has to be copied before FPaintCanvas is set, since from then on CurrentCanvas returns
  // the target itself. Text is thus drawn in the font it was measured with, even on another
  // canvas.
  if (TcxCanvas* current = CurrentCanvas(); current && current != ACanvas) ACanvas->AssignFont(current->ActiveFont());
  FPaintCanvas = ACanvas;
  TdxBarSavedFont saved;
  auto finish = [&] {
    // The paint canvas is cleared before the refresh, so that the draw params point back to the
    // bar's canvas and do not keep a pointer to one that may not outlive this call.
    FPaintCanvas = nullptr;
    RefreshDrawParams(false);
    ACanvas->PopDrawingState();
  };
  try {
    SelectFont(nullptr, ItemStyle(), saved);
    // The full refresh comes after FPaintCanvas is set, because it also stores the canvas that the
    // painter will draw on.
    RefreshDrawParams(true);
    DrawContent(R, static_cast<TdxBarPaintMode>(APaintMode));
    RestoreFont(saved);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// ---- mouse --------------------------------------------------------------------------------------

void TdxBarItemControl::MouseMoveAt(const TPoint& P) {
  if (!IsEnabled()) {
    FHotPartIndex = -1;
    return;
  }
  const int part = PartIndexAt(P);
  if (part == FHotPartIndex) return;
  const int previous = FHotPartIndex;
  FHotPartIndex = part;
  // Fading starts only on entering or leaving the item. A move from part 0 to part 1 is neither,
  // so it just repaints with the new hot part.
  if (CanFade())
    if (TdxFader* fader = Fader()) {
      if (previous == -1)
        fader->FadeIn(this);
      else if (part == -1)
        fader->FadeOut(this);
    }
  Invalidate();
}

// ---- clicks -------------------------------------------------------------------------------------

void TdxBarItemControl::Invoke(bool AByMouse, bool AFlag) {
  // A disabled control neither presses nor clicks: a disabled check button keeps its Down.
  if (!IsEnabled()) return;
  // The bar is kept in a local because Press may free this control, and Parent() could not be read
  // afterwards.
  TCustomdxBarControl* bar = Parent();
  Press(AByMouse, AFlag);
  // The press may have closed the bar and freed the control: only a control its live bar still
  // owns clicks (the test compares pointers, it reads nothing of a freed control).
  if (bar && IsBarControlAlive(bar) && bar->OwnsItemControl(this)) Click(AByMouse);
}

void TdxBarItemControl::Click(bool /*AByMouse*/) {
  TCustomdxBarControl* bar = Parent();
  if (dynamic_cast<TdxBarButtonControl*>(this) && bar && bar->BarKind() == dxBarKindMenu) PlayBarSound(1);

  // Closing the bars may free this control and a generated link; the item and the link it was
  // copied from are read now and followed through object links.
  TdxBarItemLink* source = FItemLink ? FItemLink->ContainerLink() : nullptr;
  TdxBarItemLink* own = FItemLink;
  TdxBarItem* item = Item();
  // Both answers are taken before anything is marked or closed, because these methods cannot be
  // called once the control is gone. From the closing of the bars on, only locals and the object
  // links are used.
  const bool doesClick = DoesClick();
  const bool closes = ClosesBarsOnClick();
  TcxObjectLinkScope self(this), sourceAlive(source), ownAlive(own), itemAlive(item);

  if (closes) {
    // Use is recorded only when the click closes the bars. The second test keeps a link that is
    // its own source from being marked twice.
    if (source) source->MarkUsed(true);
    if (own && own != source && ownAlive.Alive()) own->MarkUsed(true);
  }
  // The pressed look spans the whole action, except where the click closes a popup bar, whose
  // control is about to disappear. A toolbar button is pressed, does its click and is released; an
  // entry of a popup menu that closes is not pressed here at all.
  const bool unpress = self.Alive() && UnclickAfterDoing() && (!closes || NotPopupStyle());
  if (unpress) SetPressed(true);
  if (closes && bar && IsBarControlAlive(bar)) bar->CloseUp();

  if (doesClick && item && itemAlive.Alive()) {
    // The item can find out through this which link was clicked while Click runs. The reference is
    // removed afterwards only if the item survived its own click, which may well delete it.
    item->SetClickedLink(sourceAlive.Alive() ? source : nullptr);
    item->Click();
    if (itemAlive.Alive()) item->SetClickedLink(nullptr);
  }
  if (unpress && self.Alive()) SetPressed(false);
}

void TdxBarItemControl::PressAgain(bool /*ASameControl*/, bool& /*AHandled*/) {
  TCustomdxBarControl* bar = Parent();
  // AHandled is left as the caller set it, so this default does not claim the press.
  if (!bar) return;
  bar->SetIsDowned(false);
  bar->SelectControlByKeyboard(this);
}

// ---- static text --------------------------------------------------------------------------------

bool TdxBarCustomStaticControl::IsSelectable() const {
  // This narrows the base rule: a static control can be selected only while customizing, and then
  // only if the item belongs to its link's manager. In normal use selection passes it by.
  const bool customizing = Parent() ? Parent()->InCustomizingMode() : (Manager() && Manager()->InCustomizing());
  return customizing && TdxBarItemControl::IsSelectable();
}

unsigned TdxBarCustomStaticControl::DefaultContentParts() const {
  TdxBarItem* item = Item();
  // The caption follows the item's ShowCaption setting, and the icon is added whenever an image is
  // found. Both may be missing, which leaves the control with nothing to show.
  unsigned parts = item && item->ShowCaption() ? cpText : 0;
  if (HasImageAt(ViewSizeNow())) parts |= cpIcon;
  return parts;
}

void TdxBarCustomStaticControl::DrawContent(const TRect& R, TdxBarPaintMode /*APaintMode*/) {
  TdxBarPainter* painter = ControlPainter();
  TcxCanvas* canvas = CurrentCanvas();
  if (painter && canvas)
    painter->DrawStaticItem(static_cast<TdxBarStaticLikeControlDrawParams&>(*DrawInfo()), canvas->DeviceContext(), R);
}

// ---- separator ----------------------------------------------------------------------------------

void TdxBarSeparatorControl::RefreshDrawParams(bool AFull) {
  TdxBarCustomStaticControl::RefreshDrawParams(AFull);
  TdxBarItemLink* link = ItemLink();
  // This is set on partial refreshes too, because MenuHeight reads it while measuring. A link that
  // belongs to no list does not count as first.
  static_cast<TdxBarSeparatorControlDrawParams&>(*DrawInfo()).IsFirst = link && link->Links() && link->Index() == 0;
}

void TdxBarSeparatorControl::DrawContent(const TRect& R, TdxBarPaintMode /*APaintMode*/) {
  TdxBarPainter* painter = ControlPainter();
  TcxCanvas* canvas = CurrentCanvas();
  if (painter && canvas)
    painter->DrawSeparatorControl(static_cast<TdxBarSeparatorControlDrawParams&>(*DrawInfo()), canvas->DeviceContext(),
                                  R);
}

TRect TdxBarSeparatorControl::TextMargins(int /*AKind*/) {
  TdxBarPainter* painter = ControlPainter();
  return painter ? painter->SeparatorItemInsets() : TRect{};
}

int TdxBarSeparatorControl::MenuHeight() {
  // A separator without a caption is just a line, so the bar's separator size is its whole height.
  if (!DrawInfo()->ShowsCaption()) return Parent() ? Parent()->SeparatorSize() : 0;
  TdxBarPainter* painter = ControlPainter();
  const bool first = static_cast<TdxBarSeparatorControlDrawParams&>(*DrawInfo()).IsFirst;
  // The first separator has room for one line, the later ones for two. With a line height of 3 and
  // a menu row of 20 the first is 23 high and the others 26.
  return (painter ? painter->SeparatorLineHeight() * (first ? 1 : 2) : 0) + TdxBarCustomStaticControl::MenuHeight();
}

int TdxBarSeparatorControl::MinWidth() {
  TdxBarPainter* painter = ControlPainter();
  return (painter ? painter->ItemIconAreaWidth(this) : 0) + (Parent() ? Parent()->IconAreaSize() : 0);
}

// Outside menus the caption plays no part, so the extent along the bar is the separator size. On
// bars with turned text RawHeight returns this value, so the rule holds there as well.
int TdxBarSeparatorControl::NaturalWidth() { return Parent() ? Parent()->SeparatorSize() : 0; }

void TdxBarSeparatorControl::SelectFont(HFONT AFont, TcxStyle* AStyle, TdxBarSavedFont& ASaved) {
  TdxBarCustomStaticControl::SelectFont(AFont, AStyle, ASaved);
  // Bold is applied after the base call, because that call may replace the font handle and would
  // lose it. It is set even when the item has no style font.
  if (TcxCanvas* canvas = CurrentCanvas()) canvas->ActiveFont()->SetStyle(TFontStyles{fsBold});
}

void TdxBarSeparatorControl::RestoreFont(const TdxBarSavedFont& ASaved) {
  TdxBarCustomStaticControl::RestoreFont(ASaved);
  // When no style font was selected the base call restores nothing, so bold has to be taken off
  // here, or it would stay on the bar's canvas for whatever is drawn next.
  if (TcxCanvas* canvas = CurrentCanvas()) canvas->ActiveFont()->SetStyle(TFontStyles{});
}

unsigned TdxBarSeparatorControl::DefaultContentParts() const {
  TdxBarItem* item = Item();
  // The caption is shown only in menus; on other bars a separator has no content parts and is
  // drawn as a plain one.
  return PaintMode() == pmMenu && item && item->ShowCaption() ? cpText : 0;
}
