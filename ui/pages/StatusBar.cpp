/*
 * Lays out, paints and handles input for a bar of panels, where each panel hands its content and
 * often its size to a style object it owns. A panel setter reports its change through the
 * collection, whose update makes the bar recalculate: the view info turns the visible panels into
 * rectangles, and painting, hit testing and the mouse handlers read those rectangles. Text takes a
 * shorter road that repaints one panel. The painter has to be chosen before any layout, because
 * border, separator and grip sizes come from it. During destruction, or without a panel
 * collection, layout does nothing.
 */
#include "ui/pages/StatusBar.h"

#include <algorithm>

#include "platform/classes/Consts.h"
#include "platform/classes/Forms.h"
#include "platform/classes/Messages.h"
#include "platform/classes/StdCtrls.h"
#include "platform/win/Rects.h"
#include "ui/foundation/core/Core.h"
#include "ui/foundation/core/RegisteredClasses.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/foundation/text/ResourceStrings.h"
#include "ui/pages/StatusBarPanelStyles.h"

using namespace win;

namespace {

// Raised by DestroyPanelStyle when the current style refuses to be deleted.
const TResStringRec dxSBAR_CANTDELETEPANEL{
    "Selection contains a component introduced in an ancestor form which cannot be deleted"};

}  // namespace

// ---- panel ------------------------------------------------------------------------------------------

TdxStatusBarPanel::TdxStatusBarPanel(TCollection* Collection) : TCollectionItem(Collection) {
  // Works without a bar too: SyncParentBiDiMode then changes nothing and the panel keeps its own
  // mode.
  SyncParentBiDiMode();
  TdxCustomStatusBar* bar = StatusBarControl();
  // A loading bar gives the panel no default style; setting PanelStyleClassName creates one
  // instead.
  if (bar && !bar->IsLoading()) SetPanelStyleClass(bar->DefaultPanelStyleClass());
  // SetPanelStyleClass announces the panel only when it really switches the class, so this call
  // covers a loading bar and a panel without a bar.
  Changed();
}

TdxStatusBarPanel::~TdxStatusBarPanel() {
  // The style goes first: a container style still reaches its panel while it frees its control.
  TdxStatusBarPanelStyle* style = FPanelStyle;
  // Cleared before the delete, so whatever the style's destructor calls on the panel finds no
  // style and falls back to the plain widths, 20 and 50.
  FPanelStyle = nullptr;
  FPanelStyleClass = nullptr;
  delete style;
}

void TdxStatusBarPanel::DeclareProperties(TPropTable& t) {
  // The class name stands before the style because setting it creates the object that
  // SetPanelStyle copies into; without that object the copy does nothing.
  t.Add("PanelStyleClassName", &TdxStatusBarPanel::PanelStyleClassName, &TdxStatusBarPanel::SetPanelStyleClassName);
  t.Add("PanelStyle", &TdxStatusBarPanel::PanelStyle, &TdxStatusBarPanel::SetPanelStyle);
  t.Add("PanelStyleEvents", &TdxStatusBarPanel::PanelStyleEvents);
  // The defaults given here agree with RestoreDefaults: lowered, fixed, visible and following the
  // bar's BiDiMode. Change them in both places.
  t.Add("Bevel", &TdxStatusBarPanel::Bevel, &TdxStatusBarPanel::SetBevel).SetDefault(dxpbLowered);
  t.Add("BiDiMode", &TdxStatusBarPanel::BiDiMode, &TdxStatusBarPanel::SetBiDiMode)
      .Stored(&TdxStatusBarPanel::IsBiDiModeStored);
  t.Add("Fixed", &TdxStatusBarPanel::Fixed, &TdxStatusBarPanel::SetFixed).SetDefault(true);
  // No constant default fits, since an unassigned minimum is worked out from the style; it is
  // stored only once somebody has set it. Width follows the same rule.
  t.Add("MinWidth", &TdxStatusBarPanel::MinWidth, &TdxStatusBarPanel::SetMinWidth)
      .Stored(&TdxStatusBarPanel::IsMinWidthAssigned);
  t.Add("ParentBiDiMode", &TdxStatusBarPanel::ParentBiDiMode, &TdxStatusBarPanel::SetParentBiDiMode)
      .SetDefault(true);
  t.Add("Text", &TdxStatusBarPanel::Text, &TdxStatusBarPanel::SetText);
  t.Add("Visible", &TdxStatusBarPanel::Visible, &TdxStatusBarPanel::SetVisible).SetDefault(true);
  t.Add("Width", &TdxStatusBarPanel::Width, &TdxStatusBarPanel::SetWidth).Stored(&TdxStatusBarPanel::IsWidthAssigned);
  t.Add("OnClick", &TdxStatusBarPanel::OnClick);
  t.Add("OnDblClick", &TdxStatusBarPanel::OnDblClick);
  t.Add("OnDrawPanel", &TdxStatusBarPanel::OnDrawPanel);
}

// Null when the panel sits in no collection or in one of another kind, so callers test the result
// before using it.
TdxCustomStatusBar* TdxStatusBarPanel::StatusBarControl() const {
  auto* panels = dynamic_cast<TdxStatusBarPanels*>(Collection());
  return panels ? panels->StatusBarControl() : nullptr;
}

void TdxStatusBarPanel::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxStatusBarPanel*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Holds back the notifications of the setters below, so the bar is not laid out for each copied
  // property. Both ways out of the try block must call EndUpdate, or the collection stays locked.
  if (Collection()) Collection()->BeginUpdate();
  try {
    // Clears the assigned flags first: a width the source never set then stays derived here
    // instead of keeping this panel's old number.
    RestoreDefaults();
    // Creates a style of the source's class, so that the next line has an object of the same kind
    // to copy into.
    SetPanelStyleClassName(source->PanelStyleClassName());
    SetPanelStyle(source->PanelStyle());
    SetVisible(source->Visible());
    SetBevel(source->Bevel());
    SetBiDiMode(source->BiDiMode());
    SetFixed(source->Fixed());
    // The minimum goes before the width, because SetWidth clamps against it. Copying 80 and then
    // 100 gives a width of 100.
    if (source->IsMinWidthAssigned()) SetMinWidth(source->MinWidth());
    // Must follow SetBiDiMode, which turns the flag off when it changes the mode. If the source
    // follows its bar, this panel then takes the mode of its own bar, not the source's.
    SetParentBiDiMode(source->ParentBiDiMode());
    SetText(source->Text());
    if (source->IsWidthAssigned()) SetWidth(source->Width());
    OnClick = source->OnClick;
    OnDblClick = source->OnDblClick;
    OnDrawPanel = source->OnDrawPanel;
  } catch (...) {
    if (Collection()) Collection()->EndUpdate();
    throw;
  }
  if (Collection()) Collection()->EndUpdate();
}

void TdxStatusBarPanel::SetBevel(TdxStatusBarPanelBevel Value) {
  if (FBevel == Value) return;
  FBevel = Value;
  Changed();
}

void TdxStatusBarPanel::SetBiDiMode(TBiDiMode Value) {
  // An equal value leaves ParentBiDiMode as it is; only a real change cuts the panel loose from
  // the bar.
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  FParentBiDiMode = false;
  Changed();
}

void TdxStatusBarPanel::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  // Switching the flag off keeps the mode last taken from the bar, as SyncParentBiDiMode then
  // returns at once.
  FParentBiDiMode = Value;
  SyncParentBiDiMode();
}

void TdxStatusBarPanel::SyncParentBiDiMode() {
  if (!FParentBiDiMode) return;
  TdxCustomStatusBar* bar = StatusBarControl();
  if (!bar) return;
  SetBiDiMode(bar->BiDiMode());
  // SetBiDiMode has just cleared the flag if the mode changed; without this line the panel would
  // follow the bar only once.
  FParentBiDiMode = true;
}

bool TdxStatusBarPanel::Fixed() const {
  // A style that sizes itself makes the panel count as fixed whatever was set. FFixed keeps the
  // setting for a later style that uses panel sizing.
  if (FPanelStyle && !FPanelStyle->UsesPanelSizing()) return true;
  return FFixed;
}

void TdxStatusBarPanel::SetFixed(bool Value) {
  if (FFixed == Value) return;
  FFixed = Value;
  Changed();
}

// An assigned minimum counts only while there is no style or the style uses panel sizing;
// otherwise the style's content decides. The assigned number is kept, not lost.
int TdxStatusBarPanel::MinWidth() const {
  if (FIsMinWidthAssigned && (!FPanelStyle || FPanelStyle->UsesPanelSizing())) return FMinWidth;
  return DefaultMinWidth();
}

void TdxStatusBarPanel::SetMinWidth(int Value) {
  // Negative values become 0. The effective width is compared, so a derived one is raised as well:
  // a minimum of 80 on a panel with the derived width 50 makes the width an assigned 80.
  FMinWidth = std::max(0, Value);
  FIsMinWidthAssigned = true;
  if (Width() < FMinWidth) {
    FWidth = FMinWidth;
    FIsWidthAssigned = true;
  }
  Changed();
}

int TdxStatusBarPanel::Width() const {
  if (FIsWidthAssigned && (!FPanelStyle || FPanelStyle->UsesPanelSizing())) return FWidth;
  return DefaultWidth();
}

void TdxStatusBarPanel::SetWidth(int Value) {
  // The clamp uses the stored field, even if no minimum was assigned: after RestoreDefaults it is
  // 20, so a width of 5 becomes 20.
  FWidth = std::max(Value, FMinWidth);
  FIsWidthAssigned = true;
  Changed();
}

void TdxStatusBarPanel::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  // A text shows in its own panel only: a clock's second repaints that panel, not the bar.
  TdxCustomStatusBar* bar = StatusBarControl();
  // Inside a BeginUpdate block, or without a bar, the change takes the ordinary road through the
  // collection, so a batch ends in one layout.
  if (bar && Collection()->UpdateCount() == 0)
    bar->PanelTextChanged(this);
  else
    Changed();
}

void TdxStatusBarPanel::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // The style hears of the change before Changed can start a layout, in which a hidden panel gets
  // no rectangle at all.
  if (FPanelStyle) FPanelStyle->VisibleChanged();
  Changed();
}

void TdxStatusBarPanel::SetPanelStyle(TdxStatusBarPanelStyle* Value) {
  // Copies settings into the panel's own style and never takes over the object passed in. Null, or
  // a panel without a style, leaves everything as it was.
  if (FPanelStyle && Value) FPanelStyle->Assign(Value);
}

void TdxStatusBarPanel::SetPanelStyleClass(TdxStatusBarPanelStyleClass Value) {
  if (FPanelStyleClass == Value) return;
  TdxCustomStatusBar* bar = StatusBarControl();
  // A class the bar refuses is ignored without an error, and the old style stays.
  if (bar && !bar->CanUsePanelStyleClass(Value)) return;
  // Comes before the new class is stored because it can raise; the panel then still has its old
  // class and its old style.
  DestroyPanelStyle();
  FPanelStyleClass = Value;
  CreatePanelStyle();
  // The new style brings its own widths (and may place a control): lay out with it now rather
  // than at the next unrelated change.
  Changed();
}

String TdxStatusBarPanel::PanelStyleClassName() const { return FPanelStyle ? FPanelStyle->ClassName() : String(); }

void TdxStatusBarPanel::SetPanelStyleClassName(const String& Value) {
  SetPanelStyleClass(PanelStyleRegistry()->LookupByClassName(Value));
}

void TdxStatusBarPanel::Click() {
  if (OnClick) OnClick(this);
}

void TdxStatusBarPanel::CreatePanelStyle() {
  // A null class is allowed and leaves the panel without a style. The new style receives the panel
  // as its owner.
  if (FPanelStyleClass) FPanelStyle = static_cast<TdxStatusBarPanelStyle*>(FPanelStyleClass->Create(this));
  if (TdxCustomStatusBar* bar = StatusBarControl()) bar->Invalidate();
}

void TdxStatusBarPanel::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

int TdxStatusBarPanel::DefaultMinWidth() const { return FPanelStyle ? FPanelStyle->ContentMinWidth() : 20; }

// Without a style, or with one that uses panel sizing, the width starts at 50. A style that sizes
// itself gets its content width, which is then both minimum and width.
int TdxStatusBarPanel::DefaultWidth() const {
  if (!FPanelStyle || FPanelStyle->UsesPanelSizing()) return 50;
  return DefaultMinWidth();
}

void TdxStatusBarPanel::DestroyPanelStyle() {
  if (!FPanelStyle) return;
  TdxCustomStatusBar* bar = StatusBarControl();
  // The style is asked for permission only in normal running. While the bar is loading, being
  // destroyed or updating, or when there is none, the style goes without a question.
  const bool busy = !bar || bar->IsLoading() || bar->IsDestroying() || bar->ComponentState().Contains(csUpdating);
  if (!busy && !FPanelStyle->CanDelete()) throw EdxException(GetLocalizedResString(dxSBAR_CANTDELETEPANEL));
  // The field is emptied first, so calls back from the destructor do not meet a half-destroyed
  // style.
  TdxStatusBarPanelStyle* style = FPanelStyle;
  FPanelStyle = nullptr;
  delete style;
}

int TdxStatusBarPanel::RealMinWidth() const {
  int w = MinWidth();
  AdjustWidth(w);
  return w;
}

int TdxStatusBarPanel::RealWidth() const {
  int w = Width();
  AdjustWidth(w);
  return w;
}

// Turns a content width into the width on the bar: 2 more for the bevel unless the style
// suppresses it, and the grip's width for the last panel of the collection. With a grip 16 wide, a
// last panel of 50 becomes 68. A panel without a style gets no addition.
void TdxStatusBarPanel::AdjustWidth(int& AWidth) const {
  if (!FPanelStyle) return;
  if (!FPanelStyle->SuppressPanelBevel()) AWidth += 2;
  TdxCustomStatusBar* bar = StatusBarControl();
  if (bar && Index() == Collection()->Count() - 1 && bar->SizeGripVisible())
    AWidth += bar->Painter()->SizeGripSize().cx;
}

void TdxStatusBarPanel::Changed() { TCollectionItem::Changed(false); }

// Writes the fields directly, so that one ChangedAll at the end replaces a notification per
// property. Text, style and events are left alone.
void TdxStatusBarPanel::RestoreDefaults() {
  FVisible = true;
  FMinWidth = 20;
  FWidth = 50;
  FFixed = true;
  FParentBiDiMode = true;
  FBevel = dxpbLowered;
  FIsMinWidthAssigned = false;
  FIsWidthAssigned = false;
  ChangedAll();
}

String TdxStatusBarPanel::GetDisplayName() { return FText.empty() ? TCollectionItem::GetDisplayName() : FText; }

// ---- panel collection -------------------------------------------------------------------------------

TdxStatusBarPanels::TdxStatusBarPanels(TdxCustomStatusBar* AStatusBarControl)
    : TCollection(AStatusBarControl ? AStatusBarControl->PanelClass() : TdxStatusBarPanel::StaticClass()),
      FStatusBarControl(AStatusBarControl) {}

TPersistent* TdxStatusBarPanels::GetOwner() { return FStatusBarControl; }

// The changed item is ignored: one panel's new width moves its neighbours, so the whole bar is
// laid out again.
void TdxStatusBarPanels::Update(TCollectionItem*) {
  if (FStatusBarControl) FStatusBarControl->Recalculate();
}

// ---- view infos -------------------------------------------------------------------------------------

void TdxStatusBarPanelViewInfo::SetBounds(const TRect& Value) {
  FBounds = Value;
  // The style learns its bounds on every layout, whether or not they differ from the last ones.
  if (FPanel->PanelStyle()) FPanel->PanelStyle()->BoundsChanged(Value);
}

void TdxStatusBarViewInfo::Calculate(const TRect& R) {
  // Emptied before anything else, so a bar whose panels are all hidden ends up with a panel count
  // of 0 and no stale rectangles.
  FPanelViewInfos.clear();
  FSizeGripOverlapped = false;
  TdxStatusBarPanels* panels = FStatusBar->Panels();
  for (int i = 0; i < panels->Count(); ++i) {
    // An item still in its base constructor announces itself before it is a panel; it lays out
    // once it is one.
    auto* panel = dynamic_cast<TdxStatusBarPanel*>(panels->Items(i));
    if (panel && panel->Visible()) FPanelViewInfos.push_back(std::make_unique<TdxStatusBarPanelViewInfo>(panel));
  }
  const int n = PanelCount();
  if (n == 0) return;

  TcxAutoWidthObject autoWidth(AutoWidthItemCount());
  TdxStatusBarPainterClass painter = FStatusBar->Painter();
  const int separator = painter->SeparatorWidthBetween(FStatusBar);
  bool stretching = false;
  for (int i = 0; i < n; ++i) {
    TdxStatusBarPanel* panel = FPanelViewInfos[i]->Panel();
    // Panels and gaps alternate in the list: panel, gap, panel, gap, panel. PlacePanels relies on
    // this order to find its panels again.
    TcxAutoWidthItem* item = autoWidth.AppendItem();
    item->MinWidth = panel->RealMinWidth();
    item->Width = panel->RealWidth();
    if (!panel->Fixed()) {
      // One panel that is not fixed is enough to keep the last one fixed, provided it comes before
      // the last or is itself the last.
      item->Fixed = false;
      stretching = true;
    } else {
      // When every panel is fixed, the last one takes up the slack.
      item->Fixed = !(i == n - 1 && !stretching);
    }
    if (i < n - 1) {
      // A gap has equal minimum and width and is fixed, so distributing the space never changes a
      // separator.
      TcxAutoWidthItem* gap = autoWidth.AppendItem();
      gap->MinWidth = separator;
      gap->Width = separator;
      gap->Fixed = true;
    }
  }
  const TRect borders = painter->BarBorderWidths(FStatusBar);
  autoWidth.AvailableWidth = WidthOfRect(R) + borders.Left + borders.Right;
  autoWidth.DistributeWidth();
  // Filling the width exactly counts as well: a total of 300 in 300 available sets the flag. Paint
  // passes it on when the grip is drawn.
  FSizeGripOverlapped = autoWidth.TotalWidth() >= autoWidth.AvailableWidth;
  PlacePanels(R, &autoWidth);
}

// Even items are panels and odd ones the gaps after them, so item 4 belongs to panel 2. Starting
// at 0 with widths 50, 2 and 80, the first panel gets 0 to 50, the separator 50 to 52 and the
// second panel 52 to 132.
void TdxStatusBarViewInfo::PlacePanels(const TRect& R, TcxAutoWidthObject* AutoWidthObject) {
  int x = R.Left;
  for (int k = 0; k < AutoWidthObject->ItemCount(); k += 2) {
    TdxStatusBarPanelViewInfo* info = FPanelViewInfos[k / 2].get();
    info->SetBounds(TRect(x, R.Top, x + AutoWidthObject->ItemAt(k)->AutoWidth, R.Bottom));
    x = info->Bounds().Right;
    if (k + 1 < AutoWidthObject->ItemCount()) {
      info->SeparatorBounds = TRect(x, R.Top, x + AutoWidthObject->ItemAt(k + 1)->AutoWidth, R.Bottom);
      x = info->SeparatorBounds.Right;
    } else {
      // Nothing follows the last panel; the empty rectangle makes Paint skip its separator.
      info->SeparatorBounds = TRect();
    }
  }
}

// Hidden panels have no rectangle and separators belong to no panel, so a point there gives null
// and a click on it reaches nobody.
TdxStatusBarPanel* TdxStatusBarViewInfo::PanelAt(const TPoint& P) const {
  for (const auto& info : FPanelViewInfos)
    if (RectContainsPoint(info->Bounds(), P)) return info->Panel();
  return nullptr;
}

// ---- bar ----------------------------------------------------------------------------------------------

TdxCustomStatusBar::TdxCustomStatusBar(TComponent* AOwner) : TcxControl(AOwner, TcxNoInternalScrollBars{}) {
  RegisterStatusBarPanelStyles();
  // The base made its scroll bars and tab stop before this class could say it wants neither.
  DestroyInternalControls();
  SetTabStop(false);
  // Made before the setters below, since a change of size or alignment can lead to Layout. That
  // returns early until FPanels exists.
  FViewInfo = CreateViewInfo();
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  style.Include(csCaptureMouse);
  style.Include(csClickEvents);
  style.Include(csOpaque);
  style.Include(csDoubleClicks);
  SetControlStyle(style);
  SetDoubleBuffered(true);
  SetColor(clBtnFace);
  SetHeight(20);
  SetAlign(alBottom);
  SetParentFont(false);
  FSizeGrip = true;
  // From here Layout no longer returns early, yet the painter is not chosen until PainterChanged.
  // Nothing in between may start a layout, because ContentBounds asks the painter for its borders.
  FPanels = CreatePanels();
  FImageChangeLink = std::make_unique<TChangeLink>();
  FImageChangeLink->OnChange = [this](TObject* Sender) { ImagesChanged(Sender); };
  FThemeChangedNotificator = std::make_unique<TdxThemeChangedNotificator>();
  FThemeChangedNotificator->OnThemeChanged = [this] { ThemeChanged(); };
  FPaintStyle = stpsStandard;
  PainterChanged();
  // Paired with RelinquishOffice11Colors in the destructor.
  AcquireOffice11Colors();
}

TdxCustomStatusBar::~TdxCustomStatusBar() {
  // Makes Layout return at once while the parts below are torn down.
  IncludeState(csDestroying);
  RelinquishOffice11Colors();
  // The image list must let go of the link before the link itself is freed.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FThemeChangedNotificator.reset();
  FImageChangeLink.reset();
  // The field is cleared before the delete, so the notifications of dying panels find no
  // collection to lay out.
  TdxStatusBarPanels* panels = FPanels;
  FPanels = nullptr;
  delete panels;
  FViewInfo.reset();
}

void TdxCustomStatusBar::SetBorderWidth(int Value) {
  Value = std::max(0, Value);
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  Recalculate();
}

void TdxCustomStatusBar::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImageChangeLink.get());
    // Asks to be told when the list is destroyed; Notification then clears the field, which would
    // otherwise dangle.
    FImages->FreeNotification(this);
  }
  Recalculate();
}

void TdxCustomStatusBar::SetPaintStyle(TdxStatusBarPaintStyle Value) {
  if (FPaintStyle == Value) return;
  FPaintStyle = Value;
  PainterChanged();
}

void TdxCustomStatusBar::SetSizeGrip(bool Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  Recalculate();
}

TRect TdxCustomStatusBar::ContentBounds() {
  return RectWithinMargins(ClientBounds(), FPainter->BarBorderWidths(this));
}

// Adds up the offsets of the bar and its parents until the form is reached. Point (5, 5) of a bar
// at (0, 380) inside a panel at (10, 20) gives (15, 405). A null form means the direct parent; a
// form that is no ancestor raises.
TPoint TdxCustomStatusBar::PointInForm(const TPoint& P, TWinControl* Form) {
  if (!Form) Form = Parent();
  if (!Form) throw EInvalidOperation(Format(SParentRequired, Name().c_str()));
  TPoint result = P;
  TControl* control = this;
  while (control && control != Form) {
    result.X += control->Left();
    result.Y += control->Top();
    control = control->Parent();
  }
  if (!control) throw EInvalidOperation(Format(SParentGivenNotAParent, Name().c_str()));
  return result;
}

void TdxCustomStatusBar::AdjustDefaultTextColor(TColor&, bool) {}

std::unique_ptr<TdxStatusBarViewInfo> TdxCustomStatusBar::CreateViewInfo() {
  return std::make_unique<TdxStatusBarViewInfo>(this);
}

void TdxCustomStatusBar::CalculateLayout() {
  // Keeps what this layout was based on, so PanelTextChanged can tell whether it is still valid.
  FLaidOutBounds = ContentBounds();
  FLaidOutWithGrip = SizeGripVisible();
  FViewInfo->Calculate(FLaidOutBounds);
}

TdxStatusBarPanel* TdxCustomStatusBar::CreatePanel() {
  return static_cast<TdxStatusBarPanel*>(PanelClass()->Create(FPanels));
}

TdxStatusBarPanels* TdxCustomStatusBar::CreatePanels() { return new TdxStatusBarPanels(this); }

// The result tells ExecuteAction that a handler took the hint, in which case no panel text is
// changed.
bool TdxCustomStatusBar::DoHint() {
  if (!OnHint) return false;
  OnHint(this);
  return true;
}

TdxStatusBarPanelStyleClass TdxCustomStatusBar::DefaultPanelStyleClass() {
  return TdxStatusBarTextPanelStyle::StaticClass();
}

TdxStatusBarPainterClass TdxCustomStatusBar::PainterClass() {
  // A skin wins over everything else, but only when the bar follows the look and feel, a skin
  // painter class is registered and a skin is active.
  if (FPaintStyle == stpsUseLookAndFeel && StatusBarSkinPainterClass() && LookAndFeel()->SkinPainter())
    return StatusBarSkinPainterClass();
  switch (EffectivePaintStyle()) {
    case stpsFlat: return StatusBarFlatPainter();
    case stpsXP: return FThemesAvailable ? StatusBarXPPainter() : StatusBarStandardPainter();
    case stpsOffice11: return StatusBarOffice11Painter();
    default: return StatusBarStandardPainter();
  }
}

// A paint style set on the bar itself is final. Only stpsUseLookAndFeel asks further: native style
// with themes available gives XP, otherwise the kind decides.
TdxStatusBarPaintStyle TdxCustomStatusBar::EffectivePaintStyle() {
  if (FPaintStyle != stpsUseLookAndFeel) return FPaintStyle;
  if (LookAndFeel()->NativeStyle() && FThemesAvailable) return stpsXP;
  switch (LookAndFeel()->Kind()) {
    case lfUltraFlat: return stpsFlat;
    case lfOffice11: return stpsOffice11;
    default: return stpsStandard;
  }
}

TClass TdxCustomStatusBar::PanelClass() { return TdxStatusBarPanel::StaticClass(); }

void TdxCustomStatusBar::UpdatePainter() {
  // Refreshed first because the choice of the painter class reads it.
  FThemesAvailable = HasVisualStyles({tciStatus});
  FPainter = PainterClass();
}

void TdxCustomStatusBar::PainterChanged() {
  UpdatePainter();
  Recalculate();
}

// The grip shows only on a sizeable form that is neither maximized nor minimized, and only if the
// bar reaches the form's lower right corner. In a client area of 400 by 300, a bar ending at (400,
// 300) has it; one ending at (400, 280) above another control does not.
bool TdxCustomStatusBar::SizeGripVisible() {
  if (!FSizeGrip) return false;
  TCustomForm* form = GetParentForm();
  if (!form) return false;
  if (form->BorderStyle() != bsSizeable && form->BorderStyle() != bsSizeToolWin) return false;
  if (form->WindowState() == wsMaximized || form->WindowState() == wsMinimized) return false;
  TPoint corner = PointInForm(TPoint(Width(), Height()), form);
  return corner.X == form->ClientWidth() && corner.Y >= form->ClientHeight();
}

void TdxCustomStatusBar::ThemeChanged() { PainterChanged(); }

void TdxCustomStatusBar::Recalculate() {
  Layout();
  Invalidate();
}

void TdxCustomStatusBar::PanelTextChanged(TdxStatusBarPanel* Panel) {
  // The layout as it stood, to see whether laying out again moved a panel.
  struct Place {
    TdxStatusBarPanel* panel;
    TRect bounds, separator;
    bool operator==(const Place&) const = default;
  };
  auto places = [this] {
    std::vector<Place> out;
    for (int i = 0; i < FViewInfo->PanelCount(); ++i) {
      TdxStatusBarPanelViewInfo* info = FViewInfo->PanelViewInfo(i);
      out.push_back({info->Panel(), info->Bounds(), info->SeparatorBounds});
    }
    return out;
  };
  // No panel's width follows its text: only a change the layout has not seen yet (the grip coming
  // or going with the form's state, the bar's size) can move the panels.
  const bool grip = SizeGripVisible();
  // In the usual case both values match and the existing rectangles are used as they are, without
  // a new layout.
  if (ContentBounds() != FLaidOutBounds || grip != FLaidOutWithGrip) {
    const std::vector<Place> before = places();
    const bool overlapped = FViewInfo->SizeGripOverlapped();
    Layout();
    // A panel has moved or the overlap has changed, so repainting one rectangle would leave old
    // pixels elsewhere.
    if (places() != before || FViewInfo->SizeGripOverlapped() != overlapped) {
      Invalidate();
      return;
    }
  }
  // A hidden panel is not found here, and nothing is repainted for it.
  for (int i = 0; i < FViewInfo->PanelCount(); ++i)
    if (const TRect bounds = FViewInfo->PanelViewInfo(i)->Bounds(); FViewInfo->PanelViewInfo(i)->Panel() == Panel) {
      // Without a window there is nothing to invalidate; the text appears with the first paint.
      if (!HandleAllocated()) return;
      win::RECT r = bounds;
      // The text of the last panel ends before the size grip, which it never changes: a clock there
      // repaints without the grip.
      const bool textAlone = !Panel->OnDrawPanel && dynamic_cast<TdxStatusBarTextPanelStyle*>(Panel->PanelStyle());
      // Trims the rectangle only for a plain text panel without its own drawing, last in the
      // collection, with a grip from the last paint. If the panel ends at 400, the grip is 16 wide
      // and starts at 384, then 400 - 16 - 2 = 382 is not beyond 384, and the rectangle ends at
      // 384.
      if (textAlone && Panel->Index() == FPanels->Count() - 1 && !RectHasNoArea(FSizeGripBounds) &&
          grip && bounds.Right - FPainter->SizeGripSize().cx - 2 <= FSizeGripBounds.Left)
        r.right = std::max(r.left, std::min<LONG>(r.right, FSizeGripBounds.Left));
      // FALSE asks for no background erase; the panel is painted over what is there.
      win::InvalidateRect(Handle(), &r, FALSE);
      return;
    }
}

bool TdxCustomStatusBar::CanUsePanelStyleClass(TdxStatusBarPanelStyleClass AClass) {
  if (!AClass) return true;
  // Every style of the library is available; a descendant class may say otherwise.
  (void)AClass;
  return !TdxStatusBarPanelStyle::IsUnavailable();
}

TdxStatusBarPanel* TdxCustomStatusBar::PanelAtPos(int X, int Y) { return FViewInfo->PanelAt(TPoint(X, Y)); }

void TdxCustomStatusBar::Layout() {
  // The early return serves construction, when there are no panels yet, and destruction.
  if (IsDestroying() || !FPanels) return;
  CalculateLayout();
}

bool TdxCustomStatusBar::ExecuteAction(TBasicAction* Action) {
  TdxStatusBarTextPanelStyle* hintStyle = nullptr;
  // Searches from the end, so with AutoHint on panels 0 and 2 the hint goes to panel 2.
  for (int i = FPanels->Count() - 1; i >= 0 && !hintStyle; --i)
    if (auto* style = dynamic_cast<TdxStatusBarTextPanelStyle*>(FPanels->PanelAt(i)->PanelStyle()); style && style->AutoHint())
      hintStyle = style;
  auto* hint = dynamic_cast<THintAction*>(Action);
  // DoHint stands last in the condition, so OnHint fires only for a hint action, outside design
  // mode and when a panel with AutoHint exists. If it has a handler, the action is reported as not
  // handled.
  if (!IsDesigning() && hintStyle && hint && !DoHint()) {
    hintStyle->Owner()->SetText(hint->Hint());
    return true;
  }
  return false;
}

void TdxCustomStatusBar::WndProc(TMessage& Message) {
  if (Message.Msg == CM_ACTIONEXECUTE) {
    if (ExecuteAction(reinterpret_cast<TBasicAction*>(Message.LParam))) {
      // A result of 1 marks the action as handled, and the base class does not see the message.
      Message.Result = 1;
      return;
    }
  }
  TcxControl::WndProc(Message);
}

void TdxCustomStatusBar::Loaded() {
  TcxControl::Loaded();
  // Every style finishes loading before the layout below asks it for widths. Panels without a
  // style are skipped.
  for (int i = 0; i < FPanels->Count(); ++i)
    if (TdxStatusBarPanelStyle* style = FPanels->PanelAt(i)->PanelStyle()) style->StyleLoaded();
  Layout();
}

void TdxCustomStatusBar::Notification(TComponent* AComponent, TOperation Operation) {
  TcxControl::Notification(AComponent, Operation);
  // Only the bar's own list matters here; SetImages also takes the change link off it.
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

void TdxCustomStatusBar::Paint() {
  TcxCanvas* canvas = Canvas();
  TRect R = ClientBounds();
  // What lies outside the area being painted is left out: every drawing is clipped to it anyway,
  // and a panel that changed alone is painted again alone.
  win::RECT dirty{};
  // The clip box is the bounding rectangle of the area to paint, so a panel inside it but outside
  // the exact region may still be drawn.
  win::GetClipBox(canvas->DeviceContext(), &dirty);
  auto shows = [&](const win::RECT& r) {
    win::RECT common;
    return win::IntersectRect(&common, &r, &dirty) != 0;
  };
  canvas->PushClipRegion();
  FPainter->PaintBarBorder(this, canvas, R);
  canvas->ClipToRect(R);
  // Holds the grip's answer for the length of one paint, as 1 or 0, and puts back -1 on leaving,
  // even when a painter raises.
  struct GripForThePaint {
    int& grip;
    ~GripForThePaint() { grip = -1; }
  } gripForThePaint{FPaintGrip};
  FPaintGrip = SizeGripVisible() ? 1 : 0;
  // Stays after the paint: PanelTextChanged uses it to keep a text repaint clear of the grip.
  FSizeGripBounds = FPaintGrip ? FPainter->SizeGripBounds(this, R) : TRect();
  auto paintGrip = [&] {
    if (!RectHasNoArea(FSizeGripBounds) && shows(FSizeGripBounds))
      FPainter->PaintSizeGrip(this, canvas, FViewInfo->PanelCount() > 0 && FViewInfo->SizeGripOverlapped(), R);
  };
  auto paintPanels = [&] {
    if (FViewInfo->PanelCount() == 0) {
      FPainter->PaintNoPanelsArea(this, canvas, R);
      return;
    }
    for (int i = 0; i < FViewInfo->PanelCount(); ++i) {
      TdxStatusBarPanelViewInfo* info = FViewInfo->PanelViewInfo(i);
      if (shows(info->Bounds())) FPainter->PaintPanel(this, info->Panel(), info->Bounds(), canvas);
      if (!RectHasNoArea(info->SeparatorBounds) && shows(info->SeparatorBounds))
        FPainter->PaintBarBackground(this, canvas, info->SeparatorBounds);
    }
  };
  // The painter decides what lies on top: with the grip first, panels are drawn over it; otherwise
  // the grip covers the end of the last panel.
  if (FPainter->PaintsSizeGripFirst()) {
    paintGrip();
    paintPanels();
  } else {
    paintPanels();
    paintGrip();
  }
  canvas->PopClipRegion();
}

void TdxCustomStatusBar::Resize() {
  TcxControl::Resize();
  // The last panel's width and the grip depend on the size, so a new size needs both a layout and
  // a full repaint.
  Layout();
  Invalidate();
}

void TdxCustomStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  // The second press of a double click arrives with ssDouble set; a single press does nothing to a
  // panel.
  if (Button == mbLeft && Shift.Contains(ssDouble))
    if (TdxStatusBarPanel* panel = PanelAtPos(X, Y)) panel->DblClick();
}

void TdxCustomStatusBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  // Only the point of release counts: a press on one panel released over another clicks the
  // latter.
  if (Button == mbLeft)
    if (TdxStatusBarPanel* panel = PanelAtPos(X, Y)) panel->Click();
}

void TdxCustomStatusBar::Dispatch(TMessage& Message) {
  // Each of these handlers passes the message to the base class itself before adding its own part,
  // so returning here loses nothing.
  switch (Message.Msg) {
    case CM_BIDIMODECHANGED: CMBiDiModeChanged(Message); return;
    case CM_WININICHANGE: CMWinIniChange(Message); return;
    case WM_NCHITTEST: WMNCHitTest(Message); return;
    default: TcxControl::Dispatch(Message);
  }
}

void TdxCustomStatusBar::NotifyFontListeners() {
  TcxControl::NotifyFontListeners();
  // Font changes can arrive while the constructor has not made the panels yet, or after the
  // destructor has taken them away, hence the test in the loop.
  for (int i = 0; FPanels && i < FPanels->Count(); ++i)
    if (TdxStatusBarPanelStyle* style = FPanels->PanelAt(i)->PanelStyle()) style->UpdateParentFont();
}

void TdxCustomStatusBar::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues ChangedValues) {
  TcxControl::LookAndFeelChanged(Sender, ChangedValues);
  // Chosen again even if the bar has its own paint style; the painter then stays the same and only
  // the layout and repaint remain.
  PainterChanged();
}

void TdxCustomStatusBar::CMColorChanged(TMessage& Message) {
  TcxControl::CMColorChanged(Message);
  Recalculate();
}

void TdxCustomStatusBar::CMParentFontChanged(TMessage& Message) {
  TcxControl::CMParentFontChanged(Message);
  Recalculate();
}

void TdxCustomStatusBar::CMSysColorChange(TMessage& Message) {
  TcxControl::CMSysColorChange(Message);
  // The colours are rebuilt before the repaint, which would otherwise still use the old ones.
  RebuildOffice11Colors();
  Recalculate();
}

void TdxCustomStatusBar::CMEnabledChanged(TMessage& Message) {
  TcxControl::CMEnabledChanged(Message);
  Invalidate();
}

void TdxCustomStatusBar::CMBiDiModeChanged(TMessage& Message) {
  TcxControl::Dispatch(Message);
  if (HandleAllocated()) {
    // Only panels that follow the bar take the new mode; one with its own mode keeps it.
    for (int i = 0; i < FPanels->Count(); ++i)
      if (FPanels->PanelAt(i)->ParentBiDiMode()) FPanels->PanelAt(i)->SyncParentBiDiMode();
    Recalculate();
  }
}

void TdxCustomStatusBar::CMWinIniChange(TMessage& Message) {
  TcxControl::Dispatch(Message);
  Recalculate();
}

void TdxCustomStatusBar::WMNCHitTest(TMessage& Message) {
  TcxControl::Dispatch(Message);
  // The base answer stands in the designer and when no grip shows.
  if (IsDesigning() || !SizeGripVisible()) return;
  TPoint p = ScreenToClient(POINT{Message.XPos(), Message.YPos()});
  TRect bounds = ClientBounds();
  TSize grip = FPainter->SizeGripSize();
  // The zone is 2 pixels larger than the grip to the left and above. With a client area of 400 by
  // 20 and a grip of 16 by 16, it runs from (382, 2) to (400, 20).
  TRect zone(bounds.Right - grip.cx - 2, bounds.Bottom - grip.cy - 2, bounds.Right, bounds.Bottom);
  // HTBOTTOMRIGHT is the hit-test code for the lower right sizing corner of a window.
  if (RectContainsPoint(zone, p)) Message.Result = HTBOTTOMRIGHT;
}

void TdxCustomStatusBar::ImagesChanged(TObject*) { Recalculate(); }

// ---- published --------------------------------------------------------------------------------------

void TdxStatusBar::DeclareProperties(TPropTable& t) {
  t.Add("Images", &TdxCustomStatusBar::Images, &TdxCustomStatusBar::SetImages);
  t.Add("Panels", &TdxCustomStatusBar::Panels, &TdxCustomStatusBar::SetPanels);
  // The defaults in this table repeat what the constructor sets: standard paint style, grip on,
  // bottom alignment, button face colour, own font. If the two differed, a value left out as
  // default would come back wrong.
  t.Add("PaintStyle", &TdxCustomStatusBar::PaintStyle, &TdxCustomStatusBar::SetPaintStyle).SetDefault(stpsStandard);
  t.Add("SizeGrip", &TdxCustomStatusBar::SizeGrip, &TdxCustomStatusBar::SetSizeGrip).SetDefault(true);
  t.Add("LookAndFeel", &TcxControl::LookAndFeel, &TcxControl::SetLookAndFeel);
  t.Add("BorderWidth", &TdxCustomStatusBar::BorderWidth, &TdxCustomStatusBar::SetBorderWidth).SetDefault(0);
  t.Add("Align", &TControl::Align, &TControl::SetAlign).SetDefault(alBottom);
  t.Add("Anchors", &TControl::Anchors, &TControl::SetAnchors);
  t.Add("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode);
  t.Add("Color", &TControl::Color, &TControl::SetColor).Idents(ColorToIdent, IdentToColor).SetDefault(clBtnFace);
  t.Add("Constraints", &TControl::Constraints, &TControl::SetConstraints);
  stdctrls_detail::PublishDragAndDock(t);
  t.Add("Enabled", &TControl::Enabled, &TControl::SetEnabled).SetDefault(true);
  t.Add("Font", &TControl::Font, &TControl::SetFont);
  t.Add("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).SetDefault(true);
  t.Add("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).SetDefault(false);
  t.Add("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).SetDefault(false);
  t.Add("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).SetDefault(true);
  t.Add("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  t.Add("Visible", &TControl::Visible, &TControl::SetVisible).SetDefault(true);
  t.Add("OnHint", &TdxCustomStatusBar::OnHint);
  t.Add("OnClick", &TControl::OnClick);
  t.Add("OnContextPopup", &TControl::OnContextPopup);
  t.Add("OnDblClick", &TControl::OnDblClick);
  t.Add("OnMouseDown", &TControl::OnMouseDown);
  t.Add("OnMouseMove", &TControl::OnMouseMove);
  t.Add("OnMouseUp", &TControl::OnMouseUp);
  t.Add("OnResize", &TControl::OnResize);
}

namespace {
// Form descriptions create the bar and the container control by class name.
const bool kStatusBarRegistered = [] {
  // Runs at start-up, and the bar's constructor makes the same call, so the registration has to
  // bear being repeated.
  RegisterStatusBarPanelStyles();
  return true;
}();
}  // namespace
