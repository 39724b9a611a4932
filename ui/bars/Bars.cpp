/*
 * Keeps the lasting state of a toolbar apart from the window that shows it, and holds the
 * collection of toolbars together with the built-in docking sites. A typical setter compares,
 * stores and then asks the window to repaint, rebuild or move, and Control() is null while no
 * window exists. SetVisible creates the window through the item links, PlaceBarControl puts it on
 * its site or at its floating position, and hiding stores the position before the window is freed.
 * While the manager loads, visibility, docking style and dock site go into separate loaded fields,
 * which the getters then answer from. The collection gives a toolbar its manager when it is added
 * and takes it away when it is extracted.
 */
#include "ui/bars/Bars.h"

#include <algorithm>

#include "platform/classes/Forms.h"
#include "platform/classes/TypInfo.h"
#include "platform/win/Rects.h"
#include "ui/bars/Accessibility.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarUnit.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/core/ScopeGuards.h"

using namespace win;

namespace {

// Relies on dsNone being the lowest and dsBottom the highest value of the enumeration; a cast
// integer outside that range is rejected.
bool ValidDockingStyle(TdxBarDockingStyle AStyle) { return AStyle >= dsNone && AStyle <= dsBottom; }

}  // namespace

// ---- TdxBar -------------------------------------------------------------------------------------

TdxBar::TdxBar(TComponent* AOwner)
    : TcxComponentCollectionItem(AOwner),
      FBackgroundBitmap(new TBitmap),
      FCaptionButtons(nullptr),
      FFont(new TFont),
      FEditFont(new TFont),
      FGlyph(new TBitmap),
      FItemLinks(new TdxBarControlItemLinks(nullptr, this)),
      FMergeData(new TdxBarMergeData) {
  FCaptionButtons = new TdxBarCaptionButtons(this);
  // The handler is set only after the font exists, so every later change of FFont, by a user or by
  // the manager, passes through FontChanged.
  FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
}

TdxBar::~TdxBar() {
  // From here on SetVisible(true) returns at once, so the event handlers called below cannot bring
  // the window back.
  FBeingDestroyed = true;
  Destroying();
  InvalidateObjectLinks(this);
  if (OnDestroying) OnDestroying(this);
  TdxBarManager* manager = FBarManager;
  if (manager && !manager->IsDestroying() && manager->OnBarDelete) manager->OnBarDelete(manager, this);
  // The caption buttons and the merge data outlive the hiding: its event handler and the window
  // still read them.
  if (FMergeData->MergedWith) FMergeData->MergedWith->Unmerge(this, true);
  if (!FMergeData->MergedBars().empty()) Unmerge(nullptr, true);
  // Frees the window while the item links that own the connection to it still exist; they are
  // deleted further down.
  SetVisible(false);
  // The row must drop its pointer to this toolbar before the object goes; a row left empty is
  // deleted as well.
  LeaveDockRow(true);
  std::vector<TComponent*> notified;
  // The loop runs over a swapped-out list, because an item may answer BarChanged by calling
  // RemoveFreeNotification, which would otherwise change the vector during the iteration.
  notified.swap(FFreeNotifications);
  for (TComponent* subItem : notified)
    if (auto* item = dynamic_cast<TdxBarItem*>(subItem)) item->BarChanged(1, this);
  // The manager keeps plain pointers to its main menu and to the bars waiting to be restored; both
  // must be cleared before the memory is released.
  if (manager && manager->MainMenuBar() == this) manager->SetMainMenuBar(nullptr);
  if (manager) manager->ForgetBarToRestore(this);
  FreeAndNil(FCaptionButtons);
  FreeAndNil(FMergeData);
  FreeAndNil(FItemLinks);
  FreeAndNil(FGlyph);
  // Detached first, so that nothing the font does while it is deleted can call FontChanged on a
  // half-destroyed toolbar.
  FFont->OnChange = nullptr;
  FreeAndNil(FFont);
  FreeAndNil(FEditFont);
  FreeAndNil(FBackgroundBitmap);
}

// Publishes the properties by name for streaming and inspection. A default given here has to agree
// with the value a new toolbar starts with, or a stored form and a fresh object would differ; the
// Stored predicates decide at run time instead.
void TdxBar::DeclareProperties(TPropTable& t) {
  using B = TdxBar;
  t.Add("AllowClose", &B::AllowClose, &B::SetAllowClose).SetDefault(true);
  t.Add("AllowCustomizing", &B::AllowCustomizing, &B::SetAllowCustomizing).SetDefault(true);
  t.Add("AllowQuickCustomizing", &B::AllowQuickCustomizing, &B::SetAllowQuickCustomizing).SetDefault(true);
  t.Add("AllowReset", &B::AllowReset, &B::SetAllowReset).SetDefault(true);
  t.Add("AlphaBlendValue", &B::AlphaBlendValue, &B::SetAlphaBlendValue).SetDefault(255);
  t.Add("BackgroundBitmap", &B::BackgroundBitmap, &B::SetBackgroundBitmap);
  t.Add("BorderStyle", &B::BorderStyle, &B::SetBorderStyle).SetDefault(bbsSingle);
  t.Add("Caption", &B::Caption, &B::SetCaption);
  t.Add("CaptionButtons", &B::CaptionButtons, &B::SetCaptionButtons);
  t.Add("Color", &B::Color, &B::SetColor).Idents(ColorToIdent, IdentToColor).SetDefault(clDefault);
  t.Add("DockControl", &B::DockControl, &B::SetDockControl);
  t.Add("DockedDockControl", &B::DockedDockControl, &B::SetDockedDockControl);
  t.Add("DockedDockingStyle", &B::DockedDockingStyle, &B::SetDockedDockingStyle)
      .SetDefault(dsTop)
      .Stored(&B::IsDockedDockingStyleStored);
  t.Add("DockedLeft", &B::DockedLeft, &B::SetDockedLeft).SetDefault(0);
  t.Add("DockedTop", &B::DockedTop, &B::SetDockedTop).SetDefault(0);
  t.Add("DockingStyle", &B::DockingStyle, &B::SetDockingStyle).SetDefault(dsNone).Stored(&B::IsDockingStyleStored);
  t.Add("FloatLeft", &B::FloatLeft, &B::SetFloatLeft).SetDefault(0);
  t.Add("FloatTop", &B::FloatTop, &B::SetFloatTop).SetDefault(0);
  t.Add("FloatClientWidth", &B::FloatClientWidth, &B::SetFloatClientWidth).SetDefault(0);
  t.Add("FloatClientHeight", &B::FloatClientHeight, &B::SetFloatClientHeight).SetDefault(0);
  t.Add("Font", &B::Font, &B::SetFont).Stored(&B::IsFontStored);
  t.Add("Glyph", &B::Glyph, &B::SetGlyph);
  t.Add("Hidden", &B::Hidden, &B::SetHidden).SetDefault(false);
  t.Add("IsMainMenu", &B::IsMainMenu, &B::SetIsMainMenu).SetDefault(false);
  // ItemLinks is overloaded, so the cast is needed to pick the const getter and the type under
  // which the property is published.
  t.Add("ItemLinks", static_cast<TdxBarItemLinks* (B::*)() const>(&B::ItemLinks), &B::SetItemLinks);
  t.Add("KeyTip", &B::KeyTip, &B::SetKeyTip);
  t.Add("MultiLine", &B::MultiLine, &B::SetMultiLine).SetDefault(false);
  t.Add("NotDocking", &B::NotDocking, &B::SetNotDocking).SetDefault(TdxBarDockingStyles{});
  t.Add("OldName", &B::OldName, &B::SetOldName);
  t.Add("OneOnRow", &B::OneOnRow, &B::SetOneOnRow);
  t.Add("RotateWhenVertical", &B::RotateWhenVertical, &B::SetRotateWhenVertical).SetDefault(true);
  t.Add("Row", &B::Row, &B::SetRow).SetDefault(0);
  t.Add("ShowMark", &B::ShowMark, &B::SetShowMark).SetDefault(true);
  t.Add("SizeGrip", &B::SizeGrip, &B::SetSizeGrip).SetDefault(true);
  t.Add("UseOwnFont", &B::UseOwnFont, &B::SetUseOwnFont);
  t.Add("UseRecentItems", &B::UseRecentItems, &B::SetUseRecentItems).SetDefault(true);
  t.Add("UseRestSpace", &B::UseRestSpace, &B::SetUseRestSpace).SetDefault(false);
  t.Add("Visible", &B::Visible, &B::SetVisible);
  t.Add("WholeRow", &B::WholeRow, &B::SetWholeRow);
}

TdxBars* TdxBar::Bars() const { return static_cast<TdxBars*>(Collection()); }

// Only a bar manager can be the parent; for another component the result is null and the toolbar
// joins no collection.
TcxComponentCollection* TdxBar::CollectionOfParent(TComponent* ParentComponent) {
  auto* manager = dynamic_cast<TdxBarManager*>(ParentComponent);
  return manager ? manager->Bars() : nullptr;
}

void TdxBar::ReadState(TReader* Reader) {
  // The toolbar has to be in its collection before its properties are read: joining sets
  // FBarManager, and the setters ask that manager whether it is loading.
  if (!Collection()) SetParentComponent(Reader->Parent());
  TcxComponentCollectionItem::ReadState(Reader);
}

bool TdxBar::ManagerLoading() const { return FBarManager && FBarManager->IsLoading(); }

bool TdxBar::ManagerDestroying() const { return FBarManager && FBarManager->IsDestroying(); }

void TdxBar::SetName(const String& Value) {
  // While the name is locked, a new name is kept in FOldName and the component's own name stays as
  // it is.
  if (FNameLocked)
    FOldName = Value;
  else
    TcxComponentCollectionItem::SetName(Value);
}

// ---- simple properties --------------------------------------------------------------------------

void TdxBar::FloatingCaptionChanged() {
  // Only a floating window has a caption to refresh; a docked one is left alone.
  if (TdxBarControl* window = Control(); window && window->DockingStyle() == dsNone) window->CaptionChanged();
}

void TdxBar::RebuildWindow() {
  if (TdxBarControl* window = Control()) window->RebuildRecreating();
}

void TdxBar::RefreshWindowFrame() {
  if (TdxBarControl* window = Control()) window->RefreshFrame();
}

void TdxBar::SetAllowClose(bool Value) {
  if (FAllowClose == Value) return;
  FAllowClose = Value;
  FloatingCaptionChanged();
}

void TdxBar::SetAllowQuickCustomizing(bool Value) {
  if (FAllowQuickCustomizing == Value) return;
  FAllowQuickCustomizing = Value;
  TdxBarControl* window = Control();
  if (!window) return;
  // A docked window is rebuilt for this property in every style but the standard one, while a
  // floating one only needs its caption refreshed.
  if (window->DockingStyle() == dsNone)
    window->CaptionChanged();
  else if (FBarManager && FBarManager->ResolvedStyle() != bmsStandard)
    window->RebuildRecreating();
}

void TdxBar::SetAlphaBlendValue(int Value) {
  // Clamped before the comparison, so 300 becomes 255 and, on an opaque toolbar, counts as no
  // change.
  Value = std::clamp(Value, 0, 255);
  if (FAlphaBlendValue == Value) return;
  FAlphaBlendValue = Value;
  if (TdxBarControl* window = Control(); window && window->DockingStyle() == dsNone) window->UpdateAfterHandle();
}

void TdxBar::SetBackgroundBitmap(TBitmap* Value) {
  // Must be worked out before Assign, which overwrites the old picture. Replacing or clearing a
  // picture repaints the frame; going from empty to empty does not.
  const bool refresh = (Value && !Value->Empty()) || !FBackgroundBitmap->Empty();
  FBackgroundBitmap->Assign(Value);
  if (refresh) RefreshWindowFrame();
}

void TdxBar::SetBorderStyle(TdxBarBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RefreshWindowFrame();
}

void TdxBar::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  RefreshWindowFrame();
}

void TdxBar::SetSizeGrip(bool Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  // The grip shows only on a toolbar that acts as a status bar, so for others the new value is
  // just stored.
  if (IsStatusBarLike()) RefreshWindowFrame();
}

void TdxBar::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  // Captions stay unique within a manager: a caption that another toolbar already has is ignored
  // without an error, and the old one remains.
  if (FBarManager)
    if (TdxBar* other = FBarManager->BarByCaption(Value); other && other != this) return;
  FCaption = Value;
  FloatingCaptionChanged();
}

void TdxBar::SetCaptionButtons(TdxBarCaptionButtons* Value) { FCaptionButtons->Assign(Value); }

void TdxBar::SetHidden(bool Value) {
  if (FHidden == Value) return;
  FHidden = Value;
  FChanged = true;
}

void TdxBar::SetMultiLine(bool Value) {
  // The main menu cannot be made single-line. SetIsMainMenu therefore clears its flag before it
  // calls SetMultiLine(false).
  if (FMultiLine == Value || (!Value && FIsMainMenu)) return;
  FMultiLine = Value;
  if (TdxBarControl* window = Control(); window && window->DockingStyle() != dsNone) window->RebuildRecreating();
}

void TdxBar::SetNotDocking(TdxBarDockingStyles Value) {
  if (FNotDocking == Value) return;
  FNotDocking = Value;
  RebuildWindow();
}

void TdxBar::SetShowMark(bool Value) {
  if (FShowMark == Value) return;
  FShowMark = Value;
  RebuildWindow();
}

void TdxBar::SetUseRecentItems(bool Value) {
  if (FItemLinks->UseRecentItems() == Value) return;
  FItemLinks->SetUseRecentItems(Value);
  RebuildWindow();
}

void TdxBar::SetUseRestSpace(bool Value) {
  if (FUseRestSpace == Value) return;
  FUseRestSpace = Value;
  RebuildWindow();
}

void TdxBar::SetRotateWhenVertical(bool Value) {
  if (FRotateWhenVertical == Value) return;
  FRotateWhenVertical = Value;
  // Sent rather than posted, so the window has handled the change of rotation, by way of its font
  // handling, before the setter returns.
  if (TdxBarControl* window = Control(); window && window->HandleAllocated())
    SendMessage(window->Handle(), CM_FONTCHANGED, 0, 0);
}

void TdxBar::SetIsMainMenu(bool Value) {
  if (FIsMainMenu == Value) return;
  TdxBarManager* manager = FBarManager;
  // Holds one manager update around the whole switch, which may touch two toolbars and several of
  // their properties.
  TdxBarManagerUpdate update(manager);
  // A manager has one main menu at most. The previous one steps down first; its own call clears
  // the manager's pointer, which is then set to this toolbar below.
  if (Value && manager && manager->MainMenuBar() && manager->MainMenuBar() != this)
    manager->MainMenuBar()->SetIsMainMenu(false);
  // Set before the calls below, because SetMultiLine refuses false as long as this flag is true.
  FIsMainMenu = Value;
  if (Value) {
    if (manager) manager->SetMainMenuBar(this);
    SetWholeRow(true);
    SetMultiLine(true);
  } else {
    if (manager && manager->MainMenuBar() == this) manager->SetMainMenuBar(nullptr);
    SetMultiLine(false);
    SetWholeRow(false);
  }
  // During loading no window is touched and the toolbar is not marked as changed.
  if (ManagerLoading()) return;
  if (TdxBarControl* window = Control()) {
    if (window->DockingStyle() != dsNone)
      window->RebuildRecreating();
    else
      window->CaptionChanged();
  }
  FChanged = true;
}

// ---- fonts --------------------------------------------------------------------------------------

void TdxBar::MakeEditFont() { ::MakeEditFont(FFont, FEditFont, FBarManager ? FBarManager->Scaled() : true); }

void TdxBar::FontChanged(TObject*) {
  // A change of the font from outside makes it the toolbar's own. Only ManagerFontChanged, which
  // raises the flag around its copy, is exempt.
  if (!FChangingFontInternally) FUseOwnFont = true;
  if (FUseOwnFont) MakeEditFont();
  if (TdxBarControl* window = Control()) window->FontChanged();
}

void TdxBar::SetUseOwnFont(bool Value) {
  if (FUseOwnFont == Value) return;
  FUseOwnFont = Value;
  if (Value) {
    MakeEditFont();
    if (TdxBarControl* window = Control()) window->FontChanged();
  } else {
    // The window needs no separate call here: copying the manager's font fires OnChange, and
    // FontChanged passes it on.
    ManagerFontChanged();
  }
}

void TdxBar::ManagerFontChanged() {
  if (FUseOwnFont || !FBarManager) return;
  // Without this flag the copy would look like a user's change, FUseOwnFont would turn on, and the
  // toolbar would stop following the manager's font.
  TcxFlagScope internal(FChangingFontInternally, true);
  FFont->Assign(FBarManager->Font());
}

// ---- the window ---------------------------------------------------------------------------------

TdxBarControl* TdxBar::Control() const {
  // Null while the toolbar is hidden, when the links are already deleted, and when the links are
  // shown by a control of another class.
  return FItemLinks ? dynamic_cast<TdxBarControl*>(FItemLinks->BarControl()) : nullptr;
}

void TdxBar::SetControl(TdxBarControl* Value) {
  if (Value)
    Value->SetShownBar(this);
  else
    FItemLinks->SetBarControl(nullptr);
}

// The docking site may ask for its own window class; a floating toolbar has no site and gets the
// general one.
TClass TdxBar::BarControlClass() const {
  TdxDockControl* site = RealDockControl();
  return site ? site->BarControlClass() : TdxBarControl::StaticClass();
}

TdxBarControl* TdxBar::NewBarControl() {
  TdxBarControl* window = TdxBarControl::CreateForBar(BarControlClass(), FBarManager, this);
  // A new window takes over the toolbar's font here, since FontChanged reaches only a window that
  // exists at the time of a change.
  window->FontChanged();
  return window;
}

TdxDockControl* TdxBar::RealDockControl() const {
  // An explicitly assigned site wins. Otherwise the docking style picks the manager's built-in
  // site of that edge, and a floating toolbar gets null.
  if (TdxBarDockControl* site = DockControl()) return site;
  const TdxBarDockingStyle style = DockingStyle();
  if (style == dsNone || !Bars()) return nullptr;
  return Bars()->DockControls(style);
}

TdxBarPainter* TdxBar::Painter() const {
  if (TdxDockControl* site = RealDockControl())
    if (TdxBarPainter* painter = site->Painter()) return painter;
  return FBarManager ? FBarManager->Painter() : nullptr;
}

void TdxBar::PlaceBarControl() {
  TdxBarControl* window = Control();
  if (!window) return;
  TdxDockControl* site = RealDockControl();
  // A docking style without a site to match counts as floating, so the window is never handed to a
  // missing site.
  const bool docked = DockingStyle() != dsNone && site;
  // Each way out, the exceptions included, has to end this internal update exactly once; that is
  // why both calls below catch, end it and rethrow.
  window->BeginInternalUpdate();
  try {
    window->ApplyDockingStyle(docked ? DockingStyle() : dsNone, docked ? site : nullptr);
  } catch (...) {
    window->EndInternalUpdate();
    throw;
  }
  if (docked) {
    // Still under the internal update: the site places the window by the toolbar's row.
    POINT p{FDockedLeft, FDockedTop};
    // The stored position is relative to the site, while the insertion takes screen coordinates.
    // With the site's client corner at (100, 200) and a stored (5, 0), the window goes in at (105,
    // 200). Without a handle nothing can be translated.
    if (site->HandleAllocated()) ClientToScreen(site->Handle(), &p);
    try {
      site->InsertBarControl(window, TPoint(p.x, p.y), true);
    } catch (...) {
      window->EndInternalUpdate();
      throw;
    }
  }
  window->EndInternalUpdate();
  if (!docked) {
    // Floating size is asked for only after the docking style has been applied and the internal
    // update has ended.
    const TSize size = window->SizeForStyle(dsNone);
    window->SetBounds(FFloatLeft, FFloatTop, size.cx, size.cy);
  }
  bool show = docked;
  if (!show && FBarManager) {
    auto* owner = dynamic_cast<TWinControl*>(FBarManager->Owner());
    auto* form = dynamic_cast<TCustomForm*>(owner);
    // A floating window shows only while its owner is visible and not minimized. If floating bars
    // hide with an inactive form, the form must also be active, unless the user is customizing.
    show = owner && owner->HandleAllocated() && ShownAndNotMinimized(owner->Handle()) &&
           (!FBarManager->HideFloatingBarsWhenInactive() || FBarManager->InCustomizing() || (form && form->Active()));
  }
  // SW_SHOWNA shows the window without activating it, so the form keeps the focus. A docked window
  // that has found no parent yet stays hidden.
  if (show && (window->Parent() || window->ParentWindow() || !docked)) ShowWindow(window->Handle(), SW_SHOWNA);
  // The toolbar now has its place, so the manager must not restore it a second time.
  if (FBarManager) FBarManager->ForgetBarToRestore(this);
}

void TdxBar::UpdateControlPosition() {
  TdxBarControl* window = Control();
  // During a drag, or while the window writes its own place back into these fields, the window is
  // the source of the change; moving it here would work against it.
  if (!window || (Bars() && Bars()->Dragging()) || window->StoringPosition()) return;
  if (DockingStyle() != dsNone) {
    // A docked window is taken out of the site and inserted anew, so that the site arranges it by
    // the new coordinates instead of just shifting it.
    if (TdxDockControl* site = RealDockControl()) site->RemoveBarControl(window);
    PlaceBarControl();
  } else {
    const TSize size = window->SizeForStyle(dsNone);
    window->SetBounds(FFloatLeft, FFloatTop, size.cx, size.cy);
  }
}

void TdxBar::PositionChanged() {
  // Within an update block the move is only noted, and Updated carries it out once. Setting left,
  // top, width and height together thus moves the window once, not four times.
  if (HasState(csUpdating))
    FPositionUpdatePending = true;
  else
    UpdateControlPosition();
  FChanged = true;
}

void TdxBar::Updated() {
  TcxComponentCollectionItem::Updated();
  if (!FPositionUpdatePending) return;
  // Cleared before the move, so a nested update does not repeat it.
  FPositionUpdatePending = false;
  UpdateControlPosition();
}

void TdxBar::SetDockedLeft(int Value) {
  // Docked coordinates are relative to the site and never go below 0. Floating ones are not
  // clamped, because a monitor left of or above the primary one has negative screen coordinates.
  Value = std::max(Value, 0);
  if (FDockedLeft == Value) return;
  FDockedLeft = Value;
  PositionChanged();
}

void TdxBar::SetDockedTop(int Value) {
  Value = std::max(Value, 0);
  if (FDockedTop == Value) return;
  FDockedTop = Value;
  PositionChanged();
}

void TdxBar::SetFloatLeft(int Value) {
  if (FFloatLeft == Value) return;
  FFloatLeft = Value;
  PositionChanged();
}

void TdxBar::SetFloatTop(int Value) {
  if (FFloatTop == Value) return;
  FFloatTop = Value;
  PositionChanged();
}

void TdxBar::SetFloatClientWidth(int Value) {
  if (FFloatClientWidth == Value) return;
  FFloatClientWidth = Value;
  PositionChanged();
}

void TdxBar::SetFloatClientHeight(int Value) {
  if (FFloatClientHeight == Value) return;
  FFloatClientHeight = Value;
  PositionChanged();
}

// ---- showing ------------------------------------------------------------------------------------

bool TdxBar::Visible() const { return ManagerLoading() ? FLoadedVisible : FVisible; }

void TdxBar::SetVisible(bool Value) {
  TdxBarManager* manager = FBarManager;
  if (Value && (ManagerDestroying() || FBeingDestroyed)) return;
  // Hiding a toolbar that is already hidden still has an effect: it is no longer brought back
  // later. This must come before the early return for an unchanged value.
  if (!Value && !FVisible && manager) manager->ForgetBarToRestore(this);
  // No window is made while the manager loads; the value is only kept, and Visible() answers with
  // it until loading is done.
  if (ManagerLoading()) {
    if (Value != FLoadedVisible) FInternallyHidden = false;
    FLoadedVisible = Value;
    return;
  }
  if (FVisible == Value) return;
  FInternallyHidden = false;
  if (!Value)
    if (TdxBarControl* window = Control()) window->StorePositionInBar();
  FVisible = Value;
  if (Value && manager) {
    // Creating comes first, as PlaceBarControl does nothing without a window.
    FItemLinks->CreateBarControl();
    PlaceBarControl();
  } else if (!Value) {
    FItemLinks->FreeBarControl();
  }
  FChanged = true;
  // Raised last, when the window has already been created or freed, so a handler sees the finished
  // state.
  if (manager && !manager->IsDestroying() && manager->OnBarVisibleChange) manager->OnBarVisibleChange(manager, this);
}

// Hides the window for a change of its place and shows it again, without the visibility events.
namespace {
// The constructor takes the window away and ShowAgain brings a new one. There is no destructor to
// do it, so the holder has to set the new place in between and then call ShowAgain. With AHide
// false both steps do nothing.
class THiddenForChange {
 public:
  THiddenForChange(TdxBar* ABar, bool AHide) : FBar(ABar), FHidden(AHide) {
    if (!FHidden) return;
    if (TdxBarControl* window = FBar->Control()) window->StorePositionInBar();
    FBar->ItemLinks()->FreeBarControl();
  }
  void ShowAgain() {
    if (!FHidden) return;
    // Cleared first, so a second call does not create another window.
    FHidden = false;
    FBar->ItemLinks()->CreateBarControl();
    FBar->PlaceBarControl();
  }
  bool Hidden() const { return FHidden; }

 private:
  TdxBar* FBar;
  bool FHidden;
};
}  // namespace

// ---- docking state ------------------------------------------------------------------------------

TdxBarDockControl* TdxBar::DockControl() const { return ManagerLoading() ? FLoadedDockControl : FDockControl; }

TdxBarDockingStyle TdxBar::DockingStyle() const {
  if (ManagerLoading()) return FLoadedDockingStyle;
  // An assigned site decides the style; the stored one counts only without a site.
  return FDockControl ? FDockControl->DockSiteStyle() : FDockingStyle;
}

TdxBarDockingStyle TdxBar::DockedDockingStyle() const {
  return FDockedDockControl ? FDockedDockControl->DockSiteStyle() : FDockedDockingStyle;
}

void TdxBar::SetDockControl(TdxBarDockControl* Value) {
  TdxBarManager* manager = FBarManager;
  // A site that belongs to another manager is refused, while one that has no manager yet is
  // accepted.
  if (Value && Value->BarManager() && Value->BarManager() != manager) return;
  if (ManagerLoading()) {
    FLoadedDockControl = Value;
    return;
  }
  if (FDockControl == Value) return;
  TdxBarControl* window = Control();
  bool hide = false;
  // The window is replaced only if its site really changes. With a null Value, a floating window
  // and one already on a built-in site keep their window; one on another site is taken away.
  if (window && !FChangingDockingStyle) {
    if (Value)
      hide = Value != window->DockControl();
    else
      hide = window->DockingStyle() != dsNone && (!window->DockControl() || !window->DockControl()->IsBuiltIn());
  }
  THiddenForChange change(this, hide);
  // Assigned between hiding and showing, because the new window's class, painter and place all
  // come from RealDockControl.
  FDockControl = Value;
  FItemLinks->SetCollapsedCount(-1);
  {
    // Showing the window may call back into the docking setters; with this flag up they store the
    // values but do not take the window away again.
    TcxFlagScope guard(FChangingDockingStyle, true);
    // The edge is remembered in FDockingStyle, so that a later null site leaves the toolbar on the
    // built-in site of the same edge.
    if (Value) FDockingStyle = Value->DockSiteStyle();
    change.ShowAgain();
    // Also serves a window that was kept: it learns here which site it now belongs to.
    if (TdxBarControl* shown = Control()) shown->SetDockControl(RealDockControl());
    if (Value && manager && Value->HandleAllocated()) manager->ShowRememberedBars(Value);
  }
  if (manager) manager->DoBarDockingStyleChange(this);
}

void TdxBar::SetDockingStyle(TdxBarDockingStyle Value) {
  // A damaged layout or form may name a style past the edges: the built-in site slots have none.
  if (!ValidDockingStyle(Value)) return;
  if (ManagerLoading()) {
    FLoadedDockingStyle = Value;
    return;
  }
  // Compares with the effective style, so asking for the edge of the current site changes nothing
  // and the toolbar stays on that site.
  if (DockingStyle() == Value) return;
  TdxBarControl* window = Control();
  THiddenForChange change(this, window && !FChangingDockingStyle && Value != window->DockingStyle());
  FDockingStyle = Value;
  {
    TcxFlagScope guard(FChangingDockingStyle, true);
    // A site would override the new style in DockingStyle() and RealDockControl(), so it has to be
    // cleared before the window is shown again.
    FDockControl = nullptr;
    FItemLinks->SetCollapsedCount(-1);
    change.ShowAgain();
    if (TdxBarControl* shown = Control()) shown->SetDockingStyle(Value);
  }
  if (FBarManager) FBarManager->DoBarDockingStyleChange(this);
}

void TdxBar::SetDockingStyleAndControl(TdxBarDockingStyle AStyle, TdxDockControl* ADockControl) {
  // A built-in site is never stored as DockControl; it counts as null here and is found again
  // through the style.
  auto* site = ADockControl && !ADockControl->IsBuiltIn() ? dynamic_cast<TdxBarDockControl*>(ADockControl) : nullptr;
  // Equal styles have to go through SetDockControl. To move from a custom site at the top to the
  // built-in top one, site is null and the style is dsTop already: SetDockingStyle would return at
  // once, while SetDockControl(nullptr) makes the move.
  if (AStyle == DockingStyle() || (site && site != DockControl()))
    SetDockControl(site);
  else
    SetDockingStyle(AStyle);
}

void TdxBar::SetDockedDockControl(TdxBarDockControl* Value) {
  if (Value && Value->BarManager() && Value->BarManager() != FBarManager) return;
  if (FDockedDockControl == Value) return;
  // Only remembers a site for docking; the window stays where it is.
  FDockedDockControl = Value;
  FChanged = true;
}

int TdxBar::Row() const {
  // While the toolbar stands in a row, its index is looked up live, since rows added or deleted
  // above shift it. FRow answers only when there is no such row.
  if (FCurrentDockRow)
    if (const int index = FCurrentDockRow->DockSite()->IndexOfRow(FCurrentDockRow); index >= 0) return index;
  return FRow;
}

void TdxBar::SetRow(int Value) {
  Value = std::max(Value, 0);
  // The number alone is not enough to stop here: a toolbar not yet in a row must still be put into
  // one.
  if (Value == Row() && FCurrentDockRow) return;
  TdxBarManager* manager = FBarManager;
  // With no site, during loading or while floating, only the number is kept.
  TdxDockControl* site = ManagerLoading() ? nullptr : RealDockControl();
  const bool restoring = manager && (manager->IsLocked() || (manager->InternalState() & bmsRestoringPositions));
  // Restored rows are appended until the index exists: a damaged index must not make millions.
  if (restoring) Value = std::min(Value, RestoringRowLimit());
  FRow = Value;
  if (site) {
    TdxDockRow* row;
    // Past the last row, an ordinary call adds a single row. With 2 rows and Value 5 the toolbar
    // lands in row 2; when restoring, rows 2 to 5 are added and it lands in row 5, provided the
    // limit allows it.
    if (Value >= site->RowCount()) {
      if (restoring) {
        while (site->RowCount() <= Value) site->AddRow();
        row = site->Rows(Value);
      } else {
        row = site->AddRow();
      }
    } else {
      row = site->Rows(Value);
    }
    SetDockRow(row);
  }
  FChanged = true;
  if (site) site->RequestLayout();
}

int TdxBar::RestoringRowLimit() const {
  // With n toolbars no more than n rows can be in use, so the highest index is n - 1: 4 toolbars
  // give 3. The 1 in the list keeps the result from falling below 0.
  return std::max({Bars() ? Bars()->Count() : 0, FRestoringBarCount, 1}) - 1;
}

void TdxBar::SetDockRow(TdxDockRow* ARow) {
  if (ARow == FCurrentDockRow || ManagerDestroying()) return;
  // The old row is left first and goes away if this was its last toolbar. ARow is a different row
  // here, and a null ARow just takes the toolbar out.
  LeaveDockRow(true);
  FCurrentDockRow = ARow;
  if (ARow) ARow->AddBar(this);
}

void TdxBar::LeaveDockRow(bool ADeleteEmpty) {
  TdxDockRow* row = FCurrentDockRow;
  if (!row) return;
  // Cleared before the call, because RemoveBar may delete the row and Row() would otherwise follow
  // a dead pointer.
  FCurrentDockRow = nullptr;
  row->RemoveBar(this, ADeleteEmpty);
}

void TdxBar::SetOneOnRow(bool Value) {
  // While the site is destroying a toolbar's window, the setting must not change as a side effect.
  if (TdxDockControl* site = RealDockControl(); site && site->BarWindowDestroying()) return;
  if (FOneOnRow == Value) return;
  FOneOnRow = Value;
  FChanged = true;
}

void TdxBar::SetWholeRow(bool Value) {
  if (FWholeRow == Value) return;
  FWholeRow = Value;
  TdxBarControl* window = Control();
  // A docked window is freed and made again at once, so that it is inserted with the new setting;
  // a floating one stands in no row and is left as it is.
  THiddenForChange change(this, window && window->DockingStyle() != dsNone);
  change.ShowAgain();
}

// ---- queries ------------------------------------------------------------------------------------

TRect TdxBar::NonClientInsets(TdxBarDockingStyle AStyle) const {
  // The four members are border widths, not corners. They all stay 0 when there is no window or no
  // painter to ask.
  TRect insets{};
  TdxBarControl* window = Control();
  if (TdxBarPainter* painter = Painter(); painter && window)
    painter->CalcBarNonClient(window, static_cast<int>(AStyle), insets, ShowsSizeGrip());
  return insets;
}

int TdxBar::NonClientWidth(TdxBarDockingStyle AStyle) const {
  const TRect r = NonClientInsets(AStyle);
  // Insets of left 3, top 20, right 3 and bottom 3 give a width of 6 here and a height of 23
  // below.
  return r.Left + r.Right;
}

int TdxBar::NonClientHeight(TdxBarDockingStyle AStyle) const {
  const TRect r = NonClientInsets(AStyle);
  return r.Top + r.Bottom;
}

bool TdxBar::IsStatusBarLike() const { return FBorderStyle == bbsNone && DockingStyle() == dsBottom && FWholeRow; }

bool TdxBar::ShowsSizeGrip() const {
  if (!IsStatusBarLike() || !FSizeGrip) return false;
  if (FBarManager) {
    auto* owner = dynamic_cast<TWinControl*>(FBarManager->Owner());
    // A maximized owner cannot be resized by its corner, so it shows no grip.
    if (owner && owner->HandleAllocated() && IsZoomed(owner->Handle())) return false;
  }
  TdxBarControl* window = Control();
  // Without a window handle there are no edges to compare, so the grip is assumed.
  if (!window || !window->HandleAllocated()) return true;
  // Bottom edges only, from the window up to a window without a parent or an MDI child form.
  for (HWND child = window->Handle();;) {
    if (auto* form = dynamic_cast<TCustomForm*>(FindControl(child)); form && form->FormStyle() == fsMDIChild) return true;
    // A window without WS_CHILD ends the climb: every bottom edge below it has matched.
    if (!(GetWindowLong(child, GWL_STYLE) & WS_CHILD)) return true;
    HWND parent = GetParent(child);
    if (!parent) return true;
    RECT bounds{}, client{};
    GetWindowRect(child, &bounds);
    GetClientRect(parent, &client);
    POINT bottom{0, client.bottom};
    ClientToScreen(parent, &bottom);
    // Both values are screen coordinates. A window ending at 700 in a parent whose client area
    // ends at 700 goes on to the next level; one ending at 698 has something beneath it and gets
    // no grip.
    if (bounds.bottom != bottom.y) return false;
    child = parent;
  }
}

bool TdxBar::IsClosable() const {
  if (!FAllowClose || FIsMainMenu) return false;
  TdxBarControl* window = Control();
  // Before there is a window, the property alone decides; afterwards the window must also have a
  // floating caption.
  return !window || window->HasFloatingCaption();
}

bool TdxBar::CanMove() const {
  const TdxBarDockingStyles all{dsNone, dsLeft, dsTop, dsRight, dsBottom};
  // Only a full set, floating included, pins the toolbar. One allowed style is enough to let it
  // move, unless the manager's own set is full.
  if (FNotDocking == all) return false;
  return !(FBarManager && FBarManager->NotDocking() == all);
}

bool TdxBar::CanDelete() const {
  if (!FBarManager) return !FPredefined && IsClosable();
  // At design time predefined and unclosable toolbars can go too, at run time they cannot. In both
  // cases the manager has the last word.
  return (FBarManager->IsDesigning() || (!FPredefined && IsClosable())) &&
         FBarManager->CanDeleteComponent(const_cast<TdxBar*>(this));
}

void TdxBar::Delete() {
  // The object is gone after this call, so a caller must not use its pointer again.
  if (CanDelete()) TObject::Free(this);
}

TdxBar* TdxBar::NextBar() const {
  TdxBars* bars = Bars();
  if (!bars || bars->Count() < 2) return nullptr;
  const int index = IndexInCollection();
  // Wraps around: with 3 toolbars, index 2 leads to (2 + 1) % 3 = 0. The check for at least two
  // above keeps a toolbar from being its own successor.
  return bars->Items((index + 1) % bars->Count());
}

void TdxBar::AddFreeNotification(TComponent* ASubItem) {
  // Null and repeated entries are left out, so an item is told only once when the toolbar is
  // destroyed.
  if (ASubItem && std::find(FFreeNotifications.begin(), FFreeNotifications.end(), ASubItem) == FFreeNotifications.end())
    FFreeNotifications.push_back(ASubItem);
}

void TdxBar::RemoveFreeNotification(TComponent* ASubItem) { std::erase(FFreeNotifications, ASubItem); }

void TdxBar::CaptionButtonsChanged(int AIndex) {
  if (TdxBarControl* window = Control()) window->CaptionButtonsChanged(AIndex);
}

TComponent* TdxBar::OwnerComponent() { return FBarManager; }

bool TdxBar::AcceptsItem(TdxBarItem* Item, String& ErrorText) { return dxBarAcceptsItemOn(FItemLinks, Item, ErrorText); }

// ---- assign -------------------------------------------------------------------------------------

void TdxBar::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxBar*>(Source);
  // A source of another class is left to the base, which decides whether it can be copied.
  if (!source) {
    TcxComponentCollectionItem::Assign(Source);
    return;
  }
  SetAllowClose(source->AllowClose());
  SetAllowCustomizing(source->AllowCustomizing());
  SetAllowQuickCustomizing(source->AllowQuickCustomizing());
  SetAllowReset(source->AllowReset());
  SetBorderStyle(source->BorderStyle());
  SetCaption(source->Caption());
  SetCaptionButtons(source->CaptionButtons());
  SetDockedDockControl(source->DockedDockControl());
  SetDockedDockingStyle(source->DockedDockingStyle());
  SetDockedLeft(source->DockedLeft());
  SetDockedTop(source->DockedTop());
  SetFloatLeft(source->FloatLeft());
  SetFloatTop(source->FloatTop());
  SetFloatClientWidth(source->FloatClientWidth());
  SetFloatClientHeight(source->FloatClientHeight());
  SetHidden(source->Hidden());
  SetIsMainMenu(source->IsMainMenu());
  SetItemLinks(source->ItemLinks());
  SetNotDocking(source->NotDocking());
  SetOldName(source->OldName());
  SetOneOnRow(source->OneOnRow());
  SetRotateWhenVertical(source->RotateWhenVertical());
  SetRow(source->Row());
  SetShowMark(source->ShowMark());
  SetSizeGrip(source->SizeGrip());
  SetWholeRow(source->WholeRow());
  // Docking comes after the coordinates and the row, so that a window that exists is placed by the
  // copied values.
  SetDockingStyleAndControl(source->DockingStyle(), source->DockControl());
  SetUseRecentItems(source->UseRecentItems());
  SetUseRestSpace(source->UseRestSpace());
  SetColor(source->Color());
  SetFont(source->Font());
  // Has to follow the font: a changed font turns FUseOwnFont on through FontChanged, and this line
  // puts the source's choice back.
  SetUseOwnFont(source->UseOwnFont());
  // Comes last, so a window created here starts with all the copied settings.
  SetVisible(source->Visible());
}

// ---- TdxBars ------------------------------------------------------------------------------------

TdxBars::TdxBars(TdxBarManager* ABarManager)
    : TcxComponentCollection(ABarManager, TdxBar::StaticClass()), FBarManager(ABarManager) {}

TdxBars::~TdxBars() {
  ForgetDockingTimer();
  // The toolbars go while the sites still exist, since a leaving toolbar takes itself out of its
  // row and window; the sites are deleted after that.
  RemoveAllItems();
  for (TdxDockControl*& site : FDockControls) FreeAndNil(site);
}

void TdxBars::NameNewItem(TcxComponentCollectionItem* Item) {
  // The unique name is built from the manager's name, so a manager called Main passes MainBar as
  // the base.
  Item->SetName(FBarManager->GetUniqueBarName(FBarManager->Name() + "Bar"));
}

void TdxBars::ItemMembershipChanged(TcxComponentCollectionItem* Item, TcxCollectionChangeKind Action) {
  // An item leaving from its base destructor is no toolbar any longer.
  auto* bar = dynamic_cast<TdxBar*>(Item);
  if (Action == cckAdded && bar) {
    // The manager pointer comes first, as ManagerFontChanged returns without it.
    bar->FBarManager = FBarManager;
    bar->FItemLinks->SetBarManager(FBarManager);
    bar->ManagerFontChanged();
    // Toolbars read from a form are neither announced nor marked as changed; only those added
    // later are.
    if (!FBarManager->IsLoading()) {
      if (FBarManager->OnBarAdd) FBarManager->OnBarAdd(FBarManager, bar);
      bar->FChanged = true;
    }
  } else if (Action == cckExtracted) {
    // From here on the toolbar counts as having no manager, and its methods take their null
    // branches.
    if (bar) bar->FBarManager = nullptr;
    if (!FBarManager->IsDestroying()) FBarManager->DesignerModified();
  }
}

void TdxBars::RebuildAll() {
  for (int i = 0; i < Count(); ++i)
    if (TdxBarControl* window = Items(i)->Control()) window->RebuildRecreating();
}

TdxDockControl* TdxBars::DockControls(TdxBarDockingStyle Style) const {
  // The array is indexed by the style itself. Floating and values out of range have no site and
  // give null instead of reading outside the edges.
  return Style >= dsLeft && Style <= dsBottom ? FDockControls[Style] : nullptr;
}

void TdxBars::ClearDockControl(TdxBarDockingStyle Style) {
  // Only forgets the pointer; the site is not deleted here.
  if (Style >= dsLeft && Style <= dsBottom) FDockControls[Style] = nullptr;
}

void TdxBars::CreateDockControls() {
  auto* parent = dynamic_cast<TWinControl*>(FBarManager->Owner());
  for (TdxBarDockingStyle style : {dsTop, dsBottom, dsLeft, dsRight}) {
    // Existing sites are kept, so the method can be called again to fill in just the missing
    // edges.
    if (FDockControls[style]) continue;
    FDockControls[style] = new TdxDockControl(FBarManager, style);
    // An owner that is not a window control leaves the site without a parent.
    if (parent) FDockControls[style]->SetParent(parent);
  }
}

// ---- design selection ---------------------------------------------------------------------------

bool TdxBar::AllowsDeletion(bool) { return !FBarManager || FBarManager->CanDeleteComponent(this); }

void TdxBar::DeleteSelected(IdxBarSelectableItem*& AReference, bool ADeleteItems) {
  if (!AllowsDeletion(ADeleteItems)) return;
  // The caller's reference points to this object, so it is cleared before the deletion; no member
  // may be touched afterwards.
  AReference = nullptr;
  TObject::Free(this);
}

void TdxBar::AddMasterObjects(TList* AList) {
  TComponent* owner = FBarManager ? FBarManager->Owner() : nullptr;
  // The owner goes in once, even if several selected toolbars share it.
  if (owner && AList->IndexOf(owner) < 0) AList->Add(owner);
}

TPersistent* TdxBar::ParentSelectable() {
  // A built-in site is the manager's own and not in the form's stream: the form is the next such window.
  for (TControl* control = RealDockControl(); control; control = control->Parent())
    if (GetClass(control->ClassName()) == control->ClassType()) return control;
  // Reached when the toolbar floats or when no window up the parent chain has a registered class.
  return FBarManager ? FBarManager->Owner() : nullptr;
}

int TdxBar::SelectionStatus() { return FBarManager ? FBarManager->GetSelectionStatus(this) : 0; }

void TdxBar::RepaintSelection() {
  if (TdxBarControl* window = Control(); window && window->HandleAllocated()) window->Invalidate();
}

void TdxBar::SelectInDesigner(int AOperation) {
  if (FBarManager) FBarManager->SelectComponent(this, AOperation);
}

bool TdxBar::SelectParent() {
  if (FBarManager)
    if (TPersistent* parent = ParentSelectable()) FBarManager->SelectComponent(parent, 2);
  // True is returned even if there was no manager or parent to select.
  return true;
}

void TdxBar::DesignSelectionChanged() {
  // The controller updates its record of the selection before the toolbar repaints itself.
  if (TdxBarDesignController* controller = BarDesignController()) controller->CheckLastSelected();
  RepaintSelection();
}
