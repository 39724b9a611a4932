/*
 * Implements a tab strip control: it keeps the tabs, their layout, the selection and a painter
 * chosen by style, and turns mouse, wheel and keyboard input into tab changes. TView is the window
 * through which the tabs, the layout and the painter read and call back into the control. Property
 * changes mostly end in Relayout, which measures, places and repaints the tabs and then brings the
 * selected visible index up to date. Selection goes through SetTabIndex, which asks OnTabChanging
 * first and fires OnChange last. Tabs are counted in two ways, by index among all tabs (FTabIndex)
 * and by position among the visible ones (the fields ending in VisibleIndex), and the two must not
 * be mixed. Event handlers may free the control, so code that goes on after one holds an object
 * link and tests it.
 */
#include "ui/pages/TabControl.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/classes/Forms.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "ui/controls/Timer.h"
#include "ui/foundation/core/Core.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/graphics/ParentBackground.h"
#include "ui/foundation/text/Accelerators.h"
#include "ui/pages/PCStrings.h"

namespace {
// Timer intervals for a navigator button that is held down: the first repeat waits 300, and each
// tick then sets the interval to 150.
constexpr unsigned kNavigatorFirstDelay = 300;
constexpr unsigned kNavigatorRepeatDelay = 150;
}  // namespace

// ---- the control as its tabs, layout and painter see it -------------------------------------------

class TcxCustomTabControl::TView : public IcxPCPainterControl {
 public:
  // Only stores the pointer. It is called from the control's own initializer list, when the tabs,
  // images and painter have not been created yet, so nothing may be read through C here.
  explicit TView(TcxCustomTabControl* AControl) : C(AControl) {}

  IcxTabLayoutPainter* LayoutPainter() override { return C->FPainter.get(); }
  TcxTabs* Tabs() override { return C->FTabs.get(); }
  TcxTabLayout* Layout() override { return &C->FLayout; }
  bool MultiLine() override { return C->FMultiLine; }
  bool Rotate() override { return C->FRotate; }
  bool RaggedRight() override { return C->FRaggedRight; }
  bool ScrollOpposite() override { return C->FScrollOpposite; }
  TcxTabPosition TabPosition() override { return C->FTabPosition; }
  TcxPCOptions Options() override { return C->FOptions; }
  int MaxRotatedTabWidth() override { return C->FMaxRotatedTabWidth; }
  bool ControlEnabled() override { return C->Enabled(); }
  bool IsLoading() override { return C->ComponentState().Contains(csLoading); }
  // Also true while there is no painter, so a control without a style looks to its helpers like
  // one that is going away.
  bool IsDestroying() override { return C->IsDestroying() || !C->FPainter; }
  bool RequiresVisibleSelection() override { return C->RequiresVisibleSelection(); }
  int TabIndex() override { return C->FTabIndex; }
  void SetTabIndex(int Value) override { C->SetTabIndex(Value); }
  // Writes the field alone: no OnTabChanging, no OnChange, no repaint, and
  // FSelectedTabVisibleIndex keeps its old value until DeriveSelectedTabVisibleIndex runs.
  void SetTabIndexWithoutEvents(int Value) override { C->FTabIndex = Value; }
  int SelectedTabVisibleIndex() override { return C->FSelectedTabVisibleIndex; }
  int HotTabVisibleIndex() override { return C->FHotTabVisibleIndex; }
  int PressedTabVisibleIndex() override { return C->FPressedTabVisibleIndex; }
  int FocusedTabVisibleIndex() override { return C->FFocusedTabVisibleIndex; }
  // Unlike SetFocusedTabVisibleIndex, this repaints nothing.
  void ClearFocusedTab() override { C->FFocusedTabVisibleIndex = -1; }
  bool MultiSelectMode() override { return C->FMultiSelectMode; }
  void SetMultiSelectMode(bool Value) override { C->FMultiSelectMode = Value; }
  void ResetIndicesForLayout(int N) override { C->ResetIndicesForLayout(N); }
  void NavigatorButtonsChanged(TcxPCNavigatorButtons Old, TcxPCNavigatorButtons New) override {
    C->NavigatorButtonsChanged(Old, New);
  }
  void Relayout() override { C->Relayout(); }
  void RepaintTab(int TabVisibleIndex, TcxPCTabPropertyChanged Kind) override { C->RepaintTab(TabVisibleIndex, Kind); }
  int MeasureTabCaptionWidth(TcxTab* Tab) override { return C->MeasureTabCaptionWidth(Tab); }

  TcxCanvas* Canvas() override { return C->Canvas(); }
  int Width() override { return C->Width(); }
  int Height() override { return C->Height(); }
  TFont* Font() override { return C->Font(); }
  TColor Color() override { return C->Color(); }
  bool HideTabs() override { return C->FHideTabs; }
  int ImageBorder() override { return C->FImageBorder; }
  TcxPCNavigatorPosition NavigatorPosition() override { return C->FNavigatorPosition; }
  bool ShowFrame() override { return C->FShowFrame; }
  int TabHeightProperty() override { return C->FTabHeight; }
  int TabWidthProperty() override { return C->FTabWidth; }
  TcxTabSlants* TabSlants() override { return C->FTabSlants.get(); }
  bool OwnerDraw() override { return C->FOwnerDraw; }
  TcxPCNavigatorButtonState NavigatorButtonState(TcxPCNavigatorButton Button) override {
    return C->NavigatorButtonState(Button);
  }
  TControl* DisplayedPage() override { return C->DisplayedPage(); }
  TControl* TabPage(int TabIndex) override { return C->TabPage(TabIndex); }
  void PrepareTabFont(TcxTab* Tab, TcxCanvas* ACanvas) override { C->PrepareTabFont(Tab, ACanvas); }
  int TabImageIndex(int TabIndex) override { return C->TabImageIndex(TabIndex); }
  TcxPCImageList* TabImages() override { return C->FTabImages.get(); }
  bool HasDrawTabHandler() override { return static_cast<bool>(C->OnDrawTab); }
  // The result tells the painter whether to draw the tab itself. It stays true unless a handler
  // clears it, so a control without a handler gets the normal drawing.
  bool FireDrawTab(TcxTab* Tab) override {
    bool defaultDraw = true;
    if (C->OnDrawTab) C->OnDrawTab(C, Tab, defaultDraw);
    return defaultDraw;
  }
  void TabPainted(TcxCanvas* ACanvas, TcxTab* Tab, const TcxPCTabImageAndTextData& Data) override {
    C->TabPainted(ACanvas, Tab, Data);
  }
  void InvalidateControlRect(const TRect& R, bool Erase) override { C->InvalidateRectArea(R, Erase); }
  bool Focused() override { return C->HandleAllocated() && C->Focused(); }
  bool CueHidden(win::WORD Cue) override { return KeyboardCueHidden(C, Cue); }
  TcxLookAndFeel* LookAndFeel() override { return C->LookAndFeel(); }
  bool ParentBackground() override { return C->ParentBackground(); }
  // Wraps the caller's device context in a temporary canvas. The handle is taken off again before
  // the canvas goes out of scope, because the context belongs to the caller.
  void DrawParentBackground(win::HDC DC, const TRect& R) override {
    TCanvas target;
    target.SetHandle(DC);
    TcxCanvas canvas(&target);
    PaintParentBackground(C, &canvas, R);
    target.SetHandle(nullptr);
  }

 private:
  TcxCustomTabControl* C;
};

// ---- creation ----------------------------------------------------------------------------------------

TcxCustomTabControl::TcxCustomTabControl(TComponent* AOwner)
    : TcxControl(AOwner, TcxNoInternalScrollBars{}), FView(std::make_unique<TView>(this)), FLayout(FView.get()) {
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque,
                                                 csDoubleClicks, csParentBackground});
  SetBounds(Left(), Top(), 289, 193);
  SetTabStop(true);
  FTabSlants = std::make_unique<TcxTabSlants>([this] { Relayout(); });
  FTabImages = std::make_unique<TcxPCImageList>();
  FTabImages->OnChange = [this] { ImagesChanged(); };
  // The painter is tested at the time of each call and not captured, since ApplyStyle can replace
  // it while the image list lives on.
  FTabImages->OnPrepareBitmap = [this](TBitmap* Bitmap) {
    if (FPainter) FPainter->PaintRotatedTabContent(Bitmap, FPainter->TabImageAndTextData(),
                                                   FPainter->TabImageAndTextData().TabVisibleIndex);
  };
  FTabImages->IsNativePainting = [this] { return FPainter && FPainter->IsNativePainting(); };
  FTabs = std::make_unique<TcxTabs>(FView.get());
  // There is no tab menu at design time, so FGoDialog may be null; ShowGoDialog tests for that.
  if (!IsDesigning()) {
    FGoDialog = new TcxPCGoDialog(this);
    FGoDialog->OnTabChosen = [this](int TabIndex) { GoDialogTabChosen(TabIndex); };
  }
  // Without any style registered there is nothing to draw with yet.
  if (TcxPCPaintersFactory::PainterClassCount() > 0) ChooseDefaultStyle();
}

TcxCustomTabControl::~TcxCustomTabControl() {
  // The state is set before any part is released, so that a callback raised during the teardown
  // meets the IsDestroying tests in Relayout, RepaintTab and UpdateHotTrack. The painter goes
  // last.
  IncludeState(csDestroying);
  FTabSlants.reset();
  FTabImages.reset();
  FTabs.reset();
  FPainter.reset();
}

// ---- properties ------------------------------------------------------------------------------------

void TcxCustomTabControl::SetFocusable(bool Value) { FFocusable = Value; }

// Showing or hiding the strip changes the area left for the child controls, hence the Realign
// before the repaint.
void TcxCustomTabControl::SetHideTabs(bool Value) {
  if (Value == FHideTabs) return;
  FHideTabs = Value;
  Realign();
  Invalidate();
}

void TcxCustomTabControl::SetHotTrack(bool Value) {
  if (Value == FHotTrack) return;
  FHotTrack = Value;
  UpdateHotTrack();
}

// A negative border is ignored and the old value kept, whereas SetMaxRotatedTabWidth turns a
// negative value into 0.
void TcxCustomTabControl::SetImageBorder(int Value) {
  if (Value < 0 || Value == FImageBorder) return;
  FImageBorder = Value;
  if (!FHideTabs) Relayout();
}

// Zero means no limit. A positive limit is raised to the painter's minimum tab width: with a
// minimum of 20, a value of 5 is stored as 20, while -3 becomes 0. Without a painter the value is
// stored as given, and Relayout applies the minimum later.
void TcxCustomTabControl::SetMaxRotatedTabWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value > 0 && FPainter) Value = std::max(Value, FPainter->MinTabWidth(-1));
  if (Value == FMaxRotatedTabWidth) return;
  FMaxRotatedTabWidth = Value;
  if (FRotate && !FHideTabs) Relayout();
}

void TcxCustomTabControl::SetMultiLine(bool Value) {
  if (Value == FMultiLine) return;
  FMultiLine = Value;
  Relayout();
}

void TcxCustomTabControl::SetNavigatorPosition(TcxPCNavigatorPosition Value) {
  if (Value == FNavigatorPosition) return;
  FNavigatorPosition = Value;
  Relayout();
}

void TcxCustomTabControl::SetOptions(TcxPCOptions Value) {
  if (Value == FOptions) return;
  // The exclusive or leaves just the options that differ. Going from {pcoSort, pcoCloseButton} to
  // {pcoSort, pcoGradient} gives {pcoCloseButton, pcoGradient}, which needs a new layout. A change
  // of pcoSort alone needs nothing, as the option is read when the menu is built. A new option
  // that affects tab sizes or places must be added to kLayoutOptions.
  TcxPCOptions changed = TcxPCOptions::FromBits(Value.Bits() ^ FOptions.Bits());
  FOptions = Value;
  static constexpr TcxPCOptions kLayoutOptions{pcoAlwaysShowGoDialogButton, pcoCloseButton,
                                               pcoFixedTabWidthWhenRotated, pcoGoDialog, pcoGradient,
                                               pcoGradientClientArea, pcoNoArrows, pcoTopToBottomText};
  if (!(changed * kLayoutOptions).Empty())
    Relayout();
  else if (changed.Contains(pcoUsePageColorForTab))
    Invalidate();
}

void TcxCustomTabControl::SetOwnerDraw(bool Value) {
  if (Value == FOwnerDraw) return;
  FOwnerDraw = Value;
  Invalidate();
}

// The setting matters to multi-line rows only, so a single-row control just stores it.
void TcxCustomTabControl::SetRaggedRight(bool Value) {
  if (Value == FRaggedRight) return;
  FRaggedRight = Value;
  if (FMultiLine) Relayout();
}

void TcxCustomTabControl::SetRotate(bool Value) {
  if (Value == FRotate) return;
  // The check comes before the assignment, so a refused change leaves the property as it was.
  // Without a painter the value is accepted, and ApplyStyle drops it later if the style it applies
  // cannot rotate.
  if (Value && FPainter && !FPainter->PainterClass()->AllowsRotate())
    throw EdxException(cxPCMessage(scxPCAllowRotateError, {FPainter->PainterClass()->StyleName()}));
  FRotate = Value;
  Relayout();
}

void TcxCustomTabControl::SetScrollOpposite(bool Value) {
  if (Value == FScrollOpposite) return;
  FScrollOpposite = Value;
  // A single row has nothing to move to the opposite side. With several rows the order depends on
  // the selected tab, so rows are reordered only when there is one.
  if (!FMultiLine) return;
  if (FSelectedTabVisibleIndex != -1) {
    FLayout.OrderRows();
    Realign();
    Invalidate();
  } else {
    Realign();
  }
}

void TcxCustomTabControl::SetShowFrame(bool Value) {
  if (Value == FShowFrame) return;
  FShowFrame = Value;
  Relayout();
}

void TcxCustomTabControl::SetTabHeight(std::int16_t Value) {
  if (Value == FTabHeight) return;
  FTabHeight = Value;
  Relayout();
}

void TcxCustomTabControl::SetTabPosition(TcxTabPosition Value) {
  if (Value == FTabPosition) return;
  FTabPosition = Value;
  Relayout();
}

void TcxCustomTabControl::SetTabWidth(std::int16_t Value) {
  if (Value == FTabWidth) return;
  FTabWidth = Value;
  Relayout();
}

// ---- styles ----------------------------------------------------------------------------------------

void TcxCustomTabControl::SetStyle(TcxPCStyleID Value) {
  // The default is resolved again even when it is already set, because the style it leads to
  // depends on the current look and feel. An explicit style that is already in force returns early
  // below.
  if (Value == cxPCDefaultStyle) {
    FStyle = cxPCDefaultStyle;
    ChooseDefaultStyle();
    return;
  }
  if (Value == FStyle) return;
  ApplyStyle(Value);
}

// Switches to the painter class registered for a style. An unknown style changes nothing at all,
// not even FStyle.
void TcxCustomTabControl::ApplyStyle(TcxPCStyleID Value) {
  TcxPCPainterClass painterClass = TcxPCPaintersFactory::PainterClassByStyleID(Value);
  if (!painterClass) return;
  FStyle = Value;
  // Several style IDs may lead to the same painter class; then only the stored ID changes and the
  // painter is kept.
  if (FPainter && FPainter->PainterClass() == painterClass) return;
  TcxPCPaintersFactory::ReleasePainter(FPainter);
  FPainter = TcxPCPaintersFactory::GetPainterInstance(painterClass, FView.get());
  // A style that cannot rotate wins over the property here and clears it silently, where SetRotate
  // would throw.
  if (FRotate && !painterClass->AllowsRotate()) FRotate = false;
  SetDoubleBuffered(FPainter->NeedsDoubleBuffer());
  // The cached captions were made for the former painter and must not be shown by the new one.
  FTabs->FreeRotatedTextBitmaps();
  Relayout();
  if (HandleAllocated()) RedrawWithChildren();
}

// Follows the look and feel, but only while no explicit style is set. If the look and feel has no
// style of its own (-1), the factory's default is taken.
void TcxCustomTabControl::ChooseDefaultStyle() {
  if (FStyle != cxPCDefaultStyle) return;
  TcxPCStyleID id = TcxPCPaintersFactory::StyleIDForLookAndFeel(LookAndFeel());
  if (id == -1) id = TcxPCPaintersFactory::GetDefaultStyleID(LookAndFeel());
  ApplyStyle(id);
  // ApplyStyle has just stored the concrete ID. Putting the default marker back keeps the control
  // following later look and feel changes; without it the first choice would stick.
  FStyle = cxPCDefaultStyle;
}

// ---- selection -------------------------------------------------------------------------------------

void TcxCustomTabControl::SetTabIndex(int Value) {
  // While loading, the index is only noted, since the tabs it refers to may not be there yet.
  // Loaded applies it.
  if (ComponentState().Contains(csLoading)) {
    FLoadedTabIndex = Value;
    FTabIndexStored = true;
    return;
  }
  if (Value < -1 || Value >= FTabs->Count()) return;
  // A hidden tab is replaced by no selection where a visible one is required. This precedes the
  // comparison below, so asking for a hidden tab when nothing is selected ends there without any
  // event.
  if (Value != -1 && RequiresVisibleSelection() && !FTabs->Tab(Value)->Visible()) Value = -1;
  if (Value == FTabIndex) return;
  // The last point at which the change can be refused; nothing has been modified yet.
  if (!CanChangeTab(Value)) return;
  // The old selection is taken down completely before the new one is set. With FTabIndex at -1 the
  // derived position also becomes -1, which repaints the former main tab. The selected flags and
  // the keyboard focus are then cleared, and the second derive repaints the new main tab.
  FTabIndex = -1;
  DeriveSelectedTabVisibleIndex();
  SetSelectedTabs(false);
  FFocusedTabVisibleIndex = -1;
  FTabIndex = Value;
  DeriveSelectedTabVisibleIndex();
  // A single row may have the new tab scrolled out of view. It is brought in before Relayout
  // places the tabs.
  if (!FMultiLine && FSelectedTabVisibleIndex != -1) FLayout.MakeTabVisible(FSelectedTabVisibleIndex);
  if (FMultiLine) {
    FLayout.OrderRows();
    Realign();
    Invalidate();
  } else {
    Relayout();
  }
  UpdateNavigatorButtonsEnabled();
  UpdateHotTrack();
  // OnChange comes last because its handler may free the control. Nothing may touch a member after
  // this call.
  TabChanged();
}

void TcxCustomTabControl::SetSelectedTabs(bool Value) {
  for (int i = 0; i < FTabs->Count(); ++i) FTabs->Tab(i)->SetSelected(Value);
  // Multi-select mode ends whichever value is set, so every successful SetTabIndex also leaves
  // that mode.
  FMultiSelectMode = false;
}

// Translates FTabIndex into a position among the visible tabs and repaints the old and new main
// tab if it moved. The field is written before the repaints, so the painter already sees the new
// state.
void TcxCustomTabControl::DeriveSelectedTabVisibleIndex() {
  int value = -1;
  TcxVisibleTabList* visible = FTabs->VisibleTabs();
  if (FTabIndex != -1 && visible->Count() > 0) {
    // The result of Find is not used: whatever position it leaves in value is taken, cut down to
    // the last visible tab. With three visible tabs a position of 3 becomes 2.
    visible->Find(FTabIndex, value);
    value = std::min(value, visible->Count() - 1);
  }
  if (value == FSelectedTabVisibleIndex) return;
  int old = FSelectedTabVisibleIndex;
  FSelectedTabVisibleIndex = value;
  // The old position may lie past the end when tabs have been removed or hidden since.
  if (old >= 0 && old < VisibleCount()) RepaintTab(old, tpcIsMainTab);
  if (value >= 0) RepaintTab(value, tpcIsMainTab);
  UpdateNavigatorButtonsEnabled();
}

// The target index is not used here, so the handler is not told which tab is coming. Without a
// handler, or with events locked, the change is allowed.
bool TcxCustomTabControl::CanChangeTab(int) {
  bool allowChange = true;
  if (!ChangeEventsLocked() && OnTabChanging) OnTabChanging(this, allowChange);
  return allowChange;
}

void TcxCustomTabControl::TabChanged() {
  if (!ChangeEventsLocked() && OnChange) OnChange(this);
}

// Moves the keyboard focus between tabs without changing the selection. Anything out of range
// means no focused tab. In a single row the focused tab is also scrolled into view, which moves
// tabs under the cursor and so calls for new hot tracking.
void TcxCustomTabControl::SetFocusedTabVisibleIndex(int Value) {
  if (Value < 0 || Value >= VisibleCount()) Value = -1;
  if (Value == FFocusedTabVisibleIndex) return;
  int old = FFocusedTabVisibleIndex;
  FFocusedTabVisibleIndex = Value;
  if (old != -1) RepaintTab(old, tpcFocusedTab);
  if (Value != -1) RepaintTab(Value, tpcFocusedTab);
  if (!FMultiLine && Value != -1) {
    FLayout.MakeTabVisible(Value);
    Relayout();
    UpdateHotTrack();
  }
}

void TcxCustomTabControl::Loaded() {
  TcxControl::Loaded();
  // Relayout does nothing while loading, so the tabs report a layout change now that the state is
  // over.
  FTabs->Changed(-1, tpcLayout);
  if (FTabIndexStored) {
    FTabIndexStored = false;
    // Set to -1 first, or SetTabIndex could find the stored index already in place and return
    // without deriving the visible position.
    FTabIndex = -1;
    // Restoring a saved selection is not a change by the user, so OnTabChanging and OnChange stay
    // silent. The lock is released on the exception path too.
    LockChangeEvents();
    try {
      SetTabIndex(FLoadedTabIndex);
    } catch (...) {
      UnlockChangeEvents();
      throw;
    }
    UnlockChangeEvents();
  }
}

// ---- layout ----------------------------------------------------------------------------------------

void TcxCustomTabControl::Relayout() {
  // FInLayout stops steps inside the layout from starting another one, for example a new image
  // rotation whose notice comes back through ImagesChanged. It is cleared on both the normal and
  // the exception path; left set, it would block every later layout.
  if (ComponentState().Contains(csLoading) || FInLayout || !FPainter || IsDestroying()) return;
  FInLayout = true;
  try {
    // The position is put aside because it may be reset to -1 during the layout. It is restored
    // just before DeriveSelectedTabVisibleIndex, which then compares with the position from before
    // the layout and repaints only if the main tab has really moved.
    int remembered = FSelectedTabVisibleIndex;
    if (FSelectedTabVisibleIndex >= VisibleCount()) FSelectedTabVisibleIndex = -1;
    FPainter->BeforeLayout();
    int minWidth = FPainter->MinTabWidth(-1);
    // A new font or painter can have a larger minimum than the one the limit was checked against,
    // so the limit is raised again here.
    if (FMaxRotatedTabWidth > 0 && FMaxRotatedTabWidth < minWidth) FMaxRotatedTabWidth = minWidth;
    // Sizes and text direction may have changed, so the rotated captions are made anew.
    FTabs->FreeRotatedTextBitmaps();
    // The images turn with the text. Set before the tabs are measured, which a turned image's size
    // changes; the notice of the change is this very layout.
    bool turnImages = !FPainter->IsNativePainting() && Images() && Images()->Count() > 0;
    int direction = TabTextDirection();
    FTabImages->SetImageRotationAngle(!turnImages || direction == 0 ? rcNone
                                      : direction == 2                ? rcTurnRight
                                                                      : rcTurnLeft);
    FLayout.Calculate();
    for (int i = 0; i < VisibleCount(); ++i) {
      TcxTab* tab = VisibleTab(i);
      if (tab->IsOnScreen() && TabImageIndex(tab->Index()) != -1) FPainter->RepaintTab(i, tpcNotSpecified);
    }
    Realign();
    Invalidate();
    FSelectedTabVisibleIndex = remembered;
    DeriveSelectedTabVisibleIndex();
    UpdateHotTrack();
  } catch (...) {
    FInLayout = false;
    throw;
  }
  FInLayout = false;
}

// Positions at or past the new count N are dropped. FTabIndex counts all tabs and so is checked
// against the full list; it falls back to the last tab, or to -1 when none is left.
void TcxCustomTabControl::ResetIndicesForLayout(int N) {
  for (int* index : {&FHotTabVisibleIndex, &FSelectedTabVisibleIndex, &FPressedTabVisibleIndex})
    if (*index >= N) *index = -1;
  if (FTabIndex >= FTabs->Count()) FTabIndex = FTabs->Count() - 1;
}

// The guard against bad positions lives here, so callers may pass -1 for no tab.
void TcxCustomTabControl::RepaintTab(int TabVisibleIndex, TcxPCTabPropertyChanged Kind) {
  if (FPainter && TabVisibleIndex >= 0 && TabVisibleIndex < VisibleCount() && !IsDestroying())
    FPainter->RepaintTab(TabVisibleIndex, Kind);
}

// Returns the visible position of the tab under a client point, or -1. Right and bottom edges are
// exclusive: a tab from 10 to 50 contains x = 49 but not x = 50. The rectangle is a first sieve,
// and the painter then decides by the tab's real shape. A range starting at -1 is searched from 0.
int TcxCustomTabControl::TabAtPos(int X, int Y) {
  int first, last;
  FLayout.PlacedTabRange(first, last);
  for (int i = std::max(first, 0); i <= last && i < VisibleCount(); ++i) {
    TRect r = VisibleTab(i)->ClippedRect();
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom && FPainter->IsPointInTabShape(i, X, Y)) return i;
  }
  return -1;
}

// Measures on the screen canvas, so no window handle is needed. The font is prepared just as for
// painting, so a handler of OnDrawTabEx that makes it bold also widens the tab. Without a canvas
// the width is 0.
int TcxCustomTabControl::MeasureTabCaptionWidth(TcxTab* Tab) {
  TcxCanvas* canvas = ScreenCanvasInstance();
  if (!canvas) return 0;
  PrepareTabFont(Tab, canvas);
  return canvas->MeasureTextWidth(Tab->Caption());
}

TRect TcxCustomTabControl::PageClientRect() {
  // During loading the layout is not ready, so child controls are aligned to the rectangle read
  // from the stream, or to the whole control if none was read.
  if (!ComponentState().Contains(csLoading) && FPainter) return FPainter->PageClientBounds();
  if (FStoredClientRectValid) return FStoredClientRect;
  return TRect(0, 0, Width(), Height());
}

void TcxCustomTabControl::AdjustClientRect(win::RECT& Rect) { Rect = PageClientRect(); }

// ---- navigator -------------------------------------------------------------------------------------

void TcxCustomTabControl::NavigatorButtonsChanged(TcxPCNavigatorButtons, TcxPCNavigatorButtons New) {
  // A button that is no longer shown loses its hot and pressed marks and returns to normal, so it
  // does not come back in a stale state. The array is written directly because there is nothing on
  // screen to repaint.
  for (int b : {nbTopLeft, nbBottomRight, nbGoDialog, nbClose}) {
    if (New.Contains(static_cast<TcxPCNavigatorButton>(b))) continue;
    if (FHotNavigatorButton == b) FHotNavigatorButton = -1;
    if (FPressedNavigatorButton == b) FPressedNavigatorButton = -1;
    FNavigatorButtonStates[static_cast<std::size_t>(b)] = nbsNormal;
  }
  UpdateNavigatorButtonsEnabled();
}

bool TcxCustomTabControl::NavigatorButtonEnabled(TcxPCNavigatorButton Button) {
  // In a reversed row the top-left button moves towards the last tab, so the two scroll buttons
  // swap roles.
  TcxPCNavigatorButton forward = RowRunsInReverse() ? nbTopLeft : nbBottomRight;
  switch (Button) {
    case nbGoDialog: return true;
    case nbClose: return FSelectedTabVisibleIndex >= 0;
    default:
      // Scrolling forward ends when the last tab is fully shown, or when it is the only one shown
      // and simply too wide. With 10 tabs, a cut-off tab 9 next to tab 8 keeps the button enabled;
      // tab 9 alone disables it.
      if (Button == forward)
        return !(FLayout.LastVisibleTab() >= VisibleCount() - 1 &&
                 (FLayout.LastTabFullyVisible() || FLayout.LastVisibleTab() == FLayout.FirstVisibleTab()));
      return FLayout.FirstVisibleTab() > 0;
  }
}

void TcxCustomTabControl::SetNavigatorButtonState(TcxPCNavigatorButton Button, TcxPCNavigatorButtonState State) {
  TcxPCNavigatorButtonState previous = FNavigatorButtonStates[Button];
  if (previous == State) return;
  FNavigatorButtonStates[Button] = State;
  // A disabled button can be neither hot nor pressed. Clearing FPressedNavigatorButton also ends
  // the automatic scrolling, as NavigatorTimerTick looks at that field.
  if (State == nbsDisabled) {
    if (FHotNavigatorButton == Button) FHotNavigatorButton = -1;
    if (FPressedNavigatorButton == Button) FPressedNavigatorButton = -1;
  }
  if (FPainter) FPainter->InvalidateNavigatorButton(Button, previous);
}

// Only moves buttons into and out of the disabled state, so a hot or pressed button that stays
// enabled keeps its look. nbGoDialog is left out because it is enabled at all times.
void TcxCustomTabControl::UpdateNavigatorButtonsEnabled() {
  TcxPCNavigatorButtons shown = FLayout.NavigatorButtons();
  bool changed = false;
  for (TcxPCNavigatorButton b : {nbTopLeft, nbBottomRight, nbClose}) {
    if (!shown.Contains(b)) continue;
    bool enabled = NavigatorButtonEnabled(b);
    if (!enabled && FNavigatorButtonStates[b] != nbsDisabled) {
      SetNavigatorButtonState(b, nbsDisabled);
      changed = true;
    } else if (enabled && FNavigatorButtonStates[b] == nbsDisabled) {
      SetNavigatorButtonState(b, nbsNormal);
      changed = true;
    }
  }
  // The cursor may be resting on a button that has just been enabled or disabled.
  if (changed) UpdateHotTrack();
}

void TcxCustomTabControl::SetHotNavigatorButton(int Button) {
  if (Button == FHotNavigatorButton) return;
  int old = FHotNavigatorButton;
  FHotNavigatorButton = Button;
  // Only a button that is still hot goes back to normal; one that has been pressed or disabled
  // meanwhile keeps that state.
  if (old != -1 && FNavigatorButtonStates[static_cast<std::size_t>(old)] == nbsHotTrack)
    SetNavigatorButtonState(static_cast<TcxPCNavigatorButton>(old), nbsNormal);
  if (Button != -1) SetNavigatorButtonState(static_cast<TcxPCNavigatorButton>(Button), nbsHotTrack);
}

void TcxCustomTabControl::ScrollWithButton(TcxPCNavigatorButton Button) {
  if (FNavigatorButtonStates[Button] == nbsDisabled) return;
  // In a reversed row the comparison flips the direction: nbBottomRight gives true != true, which
  // is false, so the row scrolls back.
  bool forward = (Button == nbBottomRight) != RowRunsInReverse();
  FLayout.ScrollRow(forward);
  Relayout();
}

void TcxCustomTabControl::NavigatorButtonDown(TcxPCNavigatorButton Button) {
  TcxPCNavigatorButtonState state = FNavigatorButtonStates[Button];
  if (state == nbsPressed || state == nbsDisabled) return;
  FPressedNavigatorButton = Button;
  SetNavigatorButtonState(Button, nbsPressed);
  if (Button == nbTopLeft || Button == nbBottomRight) {
    ScrollWithButton(Button);
    // The first scroll may already have reached the end of the row. That disables the button and
    // clears the pressed field, and then no timer is needed.
    if (FPressedNavigatorButton == Button) {
      if (!FNavigatorTimer) {
        FNavigatorTimer = new TcxTimer(this);
        FNavigatorTimer->SetOnTimer([this](TObject*) { NavigatorTimerTick(); });
      }
      // Switching the timer off and on makes the wait start afresh with the long first delay, even
      // if an earlier press left the short interval behind.
      FNavigatorTimer->SetEnabled(false);
      FNavigatorTimer->SetInterval(kNavigatorFirstDelay);
      FNavigatorTimer->SetEnabled(true);
    }
  }
}

void TcxCustomTabControl::NavigatorTimerTick() {
  FNavigatorTimer->SetInterval(kNavigatorRepeatDelay);
  if (FPressedNavigatorButton != -1) ScrollWithButton(static_cast<TcxPCNavigatorButton>(FPressedNavigatorButton));
  // Checked after the scroll, because that scroll may have disabled the button.
  if (FPressedNavigatorButton == -1) FNavigatorTimer->SetEnabled(false);
}

// Needs a pressed button: the field is cast without a test for -1, which the caller in MouseMove
// makes.
void TcxCustomTabControl::ReleasePressedNavigatorButton() {
  if (FNavigatorTimer) FNavigatorTimer->SetEnabled(false);
  auto button = static_cast<TcxPCNavigatorButton>(FPressedNavigatorButton);
  FPressedNavigatorButton = -1;
  SetNavigatorButtonState(button, nbsNormal);
}

void TcxCustomTabControl::NavigatorButtonUp(TcxPCNavigatorButton Button) {
  if (FNavigatorTimer) FNavigatorTimer->SetEnabled(false);
  if (FNavigatorButtonStates[Button] == nbsDisabled) return;
  bool wasPressed = FPressedNavigatorButton == Button;
  if (!IsDesigning() && Button == nbGoDialog && wasPressed) {
    // Set before the menu opens; while it is true, UpdateHotTrack and the mouse handlers leave the
    // strip alone. ShowGoDialog resets the button itself, and a choice in the menu may free the
    // control, so nothing follows the call.
    FGoDialogShowing = true;
    ShowGoDialog();
    return;
  }
  // Decided before the pressed field is cleared below. A release over the close button counts only
  // if the press began there too.
  bool close = !IsDesigning() && Button == nbClose && wasPressed;
  if (FNavigatorButtonStates[Button] == nbsPressed) FPressedNavigatorButton = -1;
  SetNavigatorButtonState(Button, nbsNormal);
  UpdateHotTrack();
  if (!close) return;
  // OnCanClose may free the control, or take the selection away.
  TcxObjectLink* link = CreateObjectLink(this);
  try {
    // The order of the tests matters: the handler runs first, then the link shows whether the
    // control still exists, and only then may FTabIndex be read.
    if (CanCloseTab() && link->LinkedObject && FTabIndex >= 0) CloseSelectedTab();
  } catch (...) {
    FreeObjectLink(link);
    throw;
  }
  FreeObjectLink(link);
}

void TcxCustomTabControl::ResetNavigatorAfterGoDialog(int TabIndex) {
  // The click that closed the menu must not open it again when it reaches the button.
  win::MSG m;
  // PM_NOREMOVE leaves the click in the queue, so MouseDown still receives it and uses up the
  // flag. A quick second click arrives as a double-click message, hence both checks.
  if (HandleAllocated() &&
      (win::PeekMessage(&m, Handle(), win::WM_LBUTTONDOWN, win::WM_LBUTTONDOWN, win::PM_NOREMOVE) ||
       win::PeekMessage(&m, Handle(), win::WM_LBUTTONDBLCLK, win::WM_LBUTTONDBLCLK, win::PM_NOREMOVE)))
    FGoDialogClosedByClick = true;
  // Must be cleared before UpdateHotTrack, which returns at once while it is set.
  FGoDialogShowing = false;
  FPressedNavigatorButton = -1;
  SetNavigatorButtonState(nbGoDialog, nbsNormal);
  if (TabIndex == -1) {
    UpdateHotTrack();
    return;
  }
  // OnChange may free the control.
  TcxObjectLink* link = CreateObjectLink(this);
  try {
    SetTabIndex(TabIndex);
    if (link->LinkedObject) UpdateHotTrack();
  } catch (...) {
    FreeObjectLink(link);
    throw;
  }
  FreeObjectLink(link);
}

// ---- hot tracking ----------------------------------------------------------------------------------

void TcxCustomTabControl::SetHotTab(int TabVisibleIndex) {
  // Old and new positions are repainted without a test, since RepaintTab ignores -1 and positions
  // past the end.
  if (TabVisibleIndex == FHotTabVisibleIndex) return;
  int old = FHotTabVisibleIndex;
  FHotTabVisibleIndex = TabVisibleIndex;
  RepaintTab(old, tpcHotTrack);
  RepaintTab(TabVisibleIndex, tpcHotTrack);
}

void TcxCustomTabControl::SetPressedTab(int TabVisibleIndex) {
  if (TabVisibleIndex == FPressedTabVisibleIndex) return;
  int old = FPressedTabVisibleIndex;
  FPressedTabVisibleIndex = TabVisibleIndex;
  RepaintTab(old, tpcPressed);
  RepaintTab(TabVisibleIndex, tpcPressed);
}

// Works out what lies under the cursor and marks it hot: either one navigator button or one tab,
// never both. It reads the real cursor position, so it can be called after any layout or state
// change and not just from mouse events.
void TcxCustomTabControl::UpdateHotTrack() {
  if (ComponentState().Contains(csLoading) || IsDesigning() || IsDestroying() || !HandleAllocated() ||
      FGoDialogShowing || !FPainter)
    return;
  if (!((FHotTrack || FPainter->HotTrackForced()) && Enabled())) {
    // Tracking may have been switched off while something was hot, so the marks are cleared
    // instead of simply returning.
    SetHotNavigatorButton(-1);
    SetHotTab(-1);
    return;
  }
  win::POINT cursor{};
  win::GetCursorPos(&cursor);
  win::POINT p = ScreenToClient(cursor);
  bool leftHeld = (win::GetKeyState(win::VK_LBUTTON) & 0x8000) != 0;
  TcxPCNavigatorButton button;
  // A pressed or disabled button must not be made hot, as SetHotNavigatorButton would overwrite
  // its state.
  if (!leftHeld && FPainter->NavigatorButtonAt(p.x, p.y, button) &&
      FNavigatorButtonStates[button] != nbsPressed && FNavigatorButtonStates[button] != nbsDisabled) {
    SetHotNavigatorButton(button);
    SetHotTab(-1);
    return;
  }
  SetHotNavigatorButton(-1);
  // In button-like styles a held left button means a press is in progress, and no tab lights up on
  // the way.
  int hot = leftHeld && FPainter->PressesTabsLikeButtons() ? -1 : TabAtPos(p.x, p.y);
  if (hot != -1 && !VisibleTab(hot)->Enabled()) hot = -1;
  SetHotTab(hot);
}

// ---- mouse -----------------------------------------------------------------------------------------

void TcxCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The flag is read and cleared before any return, so it affects just the one click that closed
  // the menu and cannot swallow a later one.
  bool closedByClick = FGoDialogClosedByClick;
  FGoDialogClosedByClick = false;
  TcxControl::MouseDown(Button, Shift, X, Y);
  if ((!IsDesigning() && Button != mbLeft) || FHideTabs || !FPainter) return;
  UpdateHotTrack();
  TcxPCNavigatorButton navigatorButton;
  if (FPainter->NavigatorButtonAt(X, Y, navigatorButton)) {
    if (!(navigatorButton == nbGoDialog && closedByClick)) NavigatorButtonDown(navigatorButton);
    return;
  }
  // Remembered so that MouseUp can tell a click from a press that began on another tab.
  FMouseDownTabVisibleIndex = TabAtPos(X, Y);
  if (FMouseDownTabVisibleIndex == -1) return;
  if (!IsDesigning() && !VisibleTab(FMouseDownTabVisibleIndex)->RealEnabled()) return;
  // Most styles select on the press. Button-like styles only show the tab pressed here and select
  // in MouseUp, which lets the user slide off to cancel. At design time selection is immediate in
  // both cases.
  if (!FPainter->PressesTabsLikeButtons() || IsDesigning())
    SelectTabFromMouse(FMouseDownTabVisibleIndex, Shift.Contains(ssCtrl));
  else
    SetPressedTab(FMouseDownTabVisibleIndex);
}

void TcxCustomTabControl::MouseMove(TShiftState Shift, int X, int Y) {
  TcxControl::MouseMove(Shift, X, Y);
  if (FHideTabs || FGoDialogShowing || !FPainter) return;
  // Sliding off a pressed button releases it and stops the repeated scrolling.
  if (FPressedNavigatorButton != -1) {
    TcxPCNavigatorButton button;
    if (!FPainter->NavigatorButtonAt(X, Y, button) || button != FPressedNavigatorButton)
      ReleasePressedNavigatorButton();
  }
  // Leaving the pressed tab cancels the press; coming back with the button still held does not
  // restore it.
  if (FPressedTabVisibleIndex != -1 && TabAtPos(X, Y) != FPressedTabVisibleIndex) SetPressedTab(-1);
  UpdateHotTrack();
}

void TcxCustomTabControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Handlers run below may free the control: the link tells.
  TcxObjectLink* link = CreateObjectLink(this);
  try {
    TcxControl::MouseUp(Button, Shift, X, Y);
    // The link is tested first because the inherited MouseUp may already have run a handler that
    // freed the control.
    if (link->LinkedObject && Button == mbLeft && !FHideTabs && !FGoDialogShowing && FPainter) {
      TcxPCNavigatorButton navigatorButton;
      if (FPainter->NavigatorButtonAt(X, Y, navigatorButton)) {
        NavigatorButtonUp(navigatorButton);
      } else {
        int tab = TabAtPos(X, Y);
        if (tab != -1 && (IsDesigning() || VisibleTab(tab)->RealEnabled())) {
          if (FPainter->PressesTabsLikeButtons() && !IsDesigning() && tab == FPressedTabVisibleIndex) {
            // Cleared before the selection, as the position may be out of date and the control
            // gone afterwards.
            SetPressedTab(-1);
            SelectTabFromMouse(tab, Shift.Contains(ssCtrl));
          }
          if (link->LinkedObject) {
            UpdateHotTrack();
            if (tab == FMouseDownTabVisibleIndex) TabClicked(tab, Shift);
          }
        }
      }
    }
    // Also reached when the release was over a navigator button, whose close or menu action may
    // have freed the control.
    if (link->LinkedObject) FMouseDownTabVisibleIndex = -1;
  } catch (...) {
    FreeObjectLink(link);
    throw;
  }
  FreeObjectLink(link);
}

void TcxCustomTabControl::SelectTabFromMouse(int TabVisibleIndex, bool Ctrl) {
  TcxObjectLink* link = CreateObjectLink(this);
  try {
    TcxTab* tab = VisibleTab(TabVisibleIndex);
    // With multi-select mode on, a Ctrl click toggles the clicked tab, and on the main tab it
    // removes the selection altogether. In all other cases the tab becomes the only selected one.
    if (FMultiSelectMode && FPainter->AllowsTabMultiSelect() && Ctrl) {
      if (TabVisibleIndex == FSelectedTabVisibleIndex)
        SetTabIndex(-1);
      else
        tab->SetSelected(!tab->Selected());
    } else {
      SetTabIndex(tab->Index());
      // Repaints at once so the new tab shows without waiting for the queue, unless a handler has
      // freed the control.
      if (link->LinkedObject) Update();
    }
  } catch (...) {
    FreeObjectLink(link);
    throw;
  }
  FreeObjectLink(link);
}

bool TcxCustomTabControl::DoMouseWheel(TShiftState Shift, int WheelDelta, win::POINT MousePos) {
  if (!FMultiLine && FPainter && VisibleCount() > 0 && FLayout.FirstVisibleTab() >= 0) {
    win::POINT p = ScreenToClient(MousePos);
    TRect r = VisibleTab(FLayout.FirstVisibleTab())->FullRect();
    // Only the direction across the row is compared, so the wheel also works beside the last tab.
    // Tabs at the top or bottom compare y, tabs at the sides x.
    bool inRow = cxPCIsHorizontalPosition(FTabPosition) ? p.y >= r.Top && p.y < r.Bottom
                                                         : p.x >= r.Left && p.x < r.Right;
    if (inRow) {
      // Turning the wheel towards the user gives a negative delta and scrolls on: -240 / 120
      // yields 2 steps with nbBottomRight. A delta of 60 is cut to 0 steps, but the message still
      // counts as handled. Once the end is reached, ScrollWithButton ignores the remaining steps.
      int notches = -WheelDelta / win::WHEEL_DELTA;
      TcxPCNavigatorButton button = notches >= 0 ? nbBottomRight : nbTopLeft;
      for (int i = 0; i < std::abs(notches); ++i) ScrollWithButton(button);
      return true;
    }
  }
  return TcxControl::DoMouseWheel(Shift, WheelDelta, MousePos);
}

// ---- keyboard --------------------------------------------------------------------------------------

bool TcxCustomTabControl::HandleNavigationKey(win::WORD& Key, TShiftState Shift) {
  // Handles a key that moves among the visible tabs and returns true when the key is used up, even
  // if no tab could be reached. Each key is first reduced to a direction, a starting position and
  // whether to wrap; a shared search then looks for an enabled tab. Alt, with or without Shift, is
  // left to others.
  int n = VisibleCount();
  if (FHideTabs || n == 0 || Shift == TShiftState{ssAlt} || Shift == TShiftState{ssShift, ssAlt}) return false;
  int direction = 0, start = -1;
  bool wrap = false;
  bool reverse = RowRunsInReverse();
  switch (Key) {
    case win::VK_TAB:
      if (!Shift.Contains(ssCtrl)) return false;
      direction = Shift.Contains(ssShift) ? -1 : 1;
      wrap = true;
      break;
    case win::VK_RETURN:
    case win::VK_SPACE:
      // Only a button style's focused tab takes the key. The control is also asked while an edit
      // on one of its pages has the focus, so answering it handled otherwise would keep Enter
      // from ever reaching the form's default button.
      if (FFocusedTabVisibleIndex == -1) return false;
      SetTabIndex(VisibleTab(FFocusedTabVisibleIndex)->Index());
      return true;
    case win::VK_LEFT:
    case win::VK_UP: direction = -1; break;
    case win::VK_RIGHT:
    case win::VK_DOWN: direction = 1; break;
    case win::VK_HOME:
    case win::VK_END: {
      // Home means the visual start of the row, which in a reversed row is the last position: true
      // != true gives false, so the search starts at n - 1 and runs down.
      bool home = (Key == win::VK_HOME) != reverse;
      start = home ? 0 : n - 1;
      direction = home ? 1 : -1;
      break;
    }
    default: return false;
  }
  if (start == -1) {
    // Arrows and Ctrl+Tab follow the look of the row, so a reversed row turns the step round. Home
    // and End have already allowed for this and skip the block.
    if (reverse) direction = -direction;
    if (FFocusedTabVisibleIndex != -1)
      start = FFocusedTabVisibleIndex + direction;
    else if (FSelectedTabVisibleIndex != -1)
      start = FSelectedTabVisibleIndex + direction;
    else
      start = direction > 0 ? 0 : n - 1;
    if (start < 0 || start >= n) {
      // At the end of the row arrows stop, while Ctrl+Tab goes round. With four tabs and position
      // 3 selected, Right is used up without effect and Ctrl+Tab starts at 0.
      if (!wrap) return true;
      start = direction > 0 ? 0 : n - 1;
    }
  }
  int found = -1;
  // At most n tabs are looked at, so a wrapping search ends even when every tab is disabled.
  for (int i = start, steps = 0; steps < n; ++steps) {
    if (VisibleTab(i)->Enabled()) {
      found = i;
      break;
    }
    i += direction;
    if (i < 0 || i >= n) {
      if (!wrap) break;
      i = direction > 0 ? 0 : n - 1;
    }
  }
  if (found == -1) return true;
  // In button-like styles arrows, Home and End move only the focus, and Enter or Space selects
  // later. Ctrl+Tab selects at once in every style.
  if (FPainter && FPainter->PressesTabsLikeButtons() && Key != win::VK_TAB)
    SetFocusedTabVisibleIndex(found);
  else if (found != FSelectedTabVisibleIndex)
    SetTabIndex(VisibleTab(found)->Index());
  return true;
}

void TcxCustomTabControl::KeyDown(win::WORD& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  // Setting the key to 0 marks it as used. The inherited call can do the same, and such a key is
  // then left alone.
  if (Key != 0 && HandleNavigationKey(Key, Shift)) Key = 0;
}

void TcxCustomTabControl::CMDialogKey(TMessage& Message) {
  // The message can arrive while the focus is elsewhere in the form, so the keys are taken only if
  // the control or something inside it has the focus. That is how Ctrl+Tab works from an edit on a
  // page.
  if (Focused() || ContainsControl(FindControl(win::GetFocus()))) {
    auto key = static_cast<win::WORD>(Message.WParam);
    TShiftState shift;
    if (win::GetKeyState(win::VK_SHIFT) & 0x8000) shift.Include(ssShift);
    if (win::GetKeyState(win::VK_CONTROL) & 0x8000) shift.Include(ssCtrl);
    if (win::GetKeyState(win::VK_MENU) & 0x8000) shift.Include(ssAlt);
    if (HandleNavigationKey(key, shift)) {
      Message.Result = 1;
      return;
    }
  }
  TcxControl::CMDialogKey(Message);
}

void TcxCustomTabControl::CMDialogChar(TMessage& Message) {
  if (SelectTabByAccelerator(static_cast<unsigned>(Message.WParam))) {
    Message.Result = 1;
    return;
  }
  TcxControl::CMDialogChar(Message);
}

// The first matching tab in index order wins when captions share an accelerator. Hidden or
// disabled tabs are passed over, and a control that cannot take the focus, for instance with
// FFocusable off, answers to none.
bool TcxCustomTabControl::SelectTabByAccelerator(unsigned Key) {
  for (int i = 0; i < FTabs->Count(); ++i)
    if (IsAccel(Key, FTabs->Tab(i)->Caption()) && IsTabSelectableByAccelerator(i) && CanFocus()) {
      SetTabIndex(i);
      return true;
    }
  return false;
}

bool TcxCustomTabControl::IsTabSelectableByAccelerator(int TabIndex) {
  TcxTab* tab = FTabs->Tab(TabIndex);
  return tab->Visible() && tab->RealEnabled();
}

void TcxCustomTabControl::WndProc(TMessage& Message) {
  TcxControl::WndProc(Message);
  // Added after the inherited handling so its other flags survive. Without it a dialog would use
  // the arrow keys to move between controls and they would not reach KeyDown.
  if (Message.Msg == win::WM_GETDLGCODE) Message.Result |= win::DLGC_WANTARROWS;
}

// ---- the other operations in their order -----------------------------------------------------------

void TcxCustomTabControl::TabClicked(int, TShiftState) {}
void TcxCustomTabControl::TabPainted(TcxCanvas*, TcxTab*, const TcxPCTabImageAndTextData&) {}

// Without a handler closing is allowed.
bool TcxCustomTabControl::CanCloseTab() {
  bool canClose = true;
  if (OnCanClose) OnCanClose(this, canClose);
  return canClose;
}

// Deletes without asking; CanCloseTab is the caller's step.
void TcxCustomTabControl::CloseSelectedTab() {
  if (FTabIndex < 0) return;
  FTabs->Delete(FTabIndex);
  TabChanged();
}

void TcxCustomTabControl::ShowGoDialog() {
  if (!FGoDialog || !FPainter) {
    // NavigatorButtonUp has already marked the menu as showing, so the state must be undone even
    // when no menu can open.
    ResetNavigatorAfterGoDialog(-1);
    return;
  }
  struct TEntry {
    TcxTab* Tab;
    String Stripped;
  };
  std::vector<TEntry> entries;
  for (int i = 0; i < VisibleCount(); ++i) {
    TcxTab* tab = VisibleTab(i);
    if (!tab->RealEnabled()) continue;
    String stripped;
    StripAccelerators(tab->Caption(), false, stripped);
    entries.push_back({tab, stripped});
  }
  // Sorting uses captions without accelerator marks, so "&Beta" comes after "Alpha". Equal
  // captions keep their tab order because the sort is stable.
  if (FOptions.Contains(pcoSort))
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TEntry& a, const TEntry& b) { return AnsiCompareText(a.Stripped, b.Stripped) < 0; });
  FGoDialog->SetImages(Images());
  FGoDialog->Items()->Clear();
  TcxPCGoDialog* dialog = FGoDialog;
  for (const TEntry& entry : entries) {
    auto* item = new TMenuItem(dialog);
    item->SetCaption(entry.Tab->Caption());
    // The tag carries the index among all tabs. The place in the menu would not do, since disabled
    // and hidden tabs are left out and sorting may reorder the rest.
    item->SetTag(entry.Tab->Index());
    item->SetChecked(entry.Tab->Index() == FTabIndex);
    item->SetDefault(entry.Tab->Index() == FTabIndex);
    item->SetImageIndex(TabImageIndex(entry.Tab->Index()));
    // Captures the dialog and the item, not the control; the way back to the control is the
    // OnTabChosen handler set in the constructor.
    item->SetOnClick([dialog, item](TObject*) {
      if (dialog->OnTabChosen) dialog->OnTabChosen(static_cast<int>(item->Tag()));
    });
    dialog->Items()->Add(item);
  }
  TRect button = FPainter->NavigatorButtonsRect();
  win::POINT at = ClientToScreen(win::POINT{button.Left, button.Bottom});
  // A choice runs OnChange, whose handler may free the control.
  TcxObjectLink* link = CreateObjectLink(this);
  try {
    dialog->Popup(at.x, at.y);
    // Dismissing the menu without a choice calls no item handler, so the button is released here.
    if (link->LinkedObject) ResetNavigatorAfterGoDialog(-1);
  } catch (...) {
    FreeObjectLink(link);
    throw;
  }
  FreeObjectLink(link);
}

// For callers that must drop the selection without OnTabChanging or OnChange.
void TcxCustomTabControl::ClearTabIndexSilently() {
  FTabIndex = -1;
  DeriveSelectedTabVisibleIndex();
}
TControl* TcxCustomTabControl::DisplayedPage() { return nullptr; }

// The handler runs first and may give an image to a tab that has none, or take one away. The
// result is then checked against the list: with 4 images, index 4 yields -1, as does any index
// when the list is absent or its images have no size.
int TcxCustomTabControl::TabImageIndex(int TabIndex) {
  int imageIndex = FTabs->Tab(TabIndex)->ImageIndex();
  if (OnGetImageIndex) OnGetImageIndex(this, TabIndex, imageIndex);
  if (imageIndex < 0) imageIndex = -1;
  TCustomImageList* images = Images();
  if (!images || images->Width() <= 0 || images->Height() <= 0 || images->Count() <= imageIndex) return -1;
  return imageIndex;
}

TControl* TcxCustomTabControl::TabPage(int) { return nullptr; }
void TcxCustomTabControl::GoDialogTabChosen(int TabIndex) { ResetNavigatorAfterGoDialog(TabIndex); }
void TcxCustomTabControl::ImagesChanged() { Relayout(); }

// Each step may override the one before: the control's font, the painter's text color, then the
// handler. A hidden tab has no visible position and so gets no painter color.
void TcxCustomTabControl::PrepareTabFont(TcxTab* Tab, TcxCanvas* ACanvas) {
  ACanvas->AssignFont(Font());
  if (FPainter && Tab->VisibleIndex() >= 0) ACanvas->ActiveFont()->SetColor(FPainter->TabTextColor(Tab->VisibleIndex()));
  if (OnDrawTabEx) OnDrawTabEx(this, Tab, ACanvas->ActiveFont());
}

// By default a hidden tab may stay selected. An override returning true makes SetTabIndex replace
// a hidden tab with no selection.
bool TcxCustomTabControl::RequiresVisibleSelection() { return false; }

// ---- TcxControl and window ---------------------------------------------------------------------------

void TcxCustomTabControl::EraseBackground(win::HDC DC) {
  if (!FPainter) return;
  TCanvas target;
  target.SetHandle(DC);
  TcxCanvas* canvas = Canvas();
  TCanvas* previous = canvas->Canvas();
  // The painter draws through the control's own canvas, so that canvas is pointed at the given
  // device context for the call. The saved state belongs to this context and must be popped before
  // the previous canvas is put back, on both paths.
  canvas->SetCanvas(&target);
  canvas->PushDCState();
  try {
    FPainter->PaintPageFrame();
  } catch (...) {
    canvas->PopDCState();
    canvas->SetCanvas(previous);
    throw;
  }
  canvas->PopDCState();
  canvas->SetCanvas(previous);
  target.SetHandle(nullptr);
}

bool TcxCustomTabControl::CanFocusOnClick() {
  // Only a click on the selected tab takes the focus. The method gets no coordinates, so the
  // cursor position is read here.
  if (!TcxControl::CanFocusOnClick() || FSelectedTabVisibleIndex == -1) return false;
  win::POINT cursor{};
  win::GetCursorPos(&cursor);
  win::POINT p = ScreenToClient(cursor);
  return TabAtPos(p.x, p.y) == FSelectedTabVisibleIndex;
}

bool TcxCustomTabControl::InvalidatesChildren() {
  return FOptions.Contains(pcoRedrawOnResize) && ((FPainter && FPainter->RepaintsOnResize()) || HasVisualStyles());
}

void TcxCustomTabControl::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues ChangedValues) {
  TcxControl::LookAndFeelChanged(Sender, ChangedValues);
  if (TcxPCPaintersFactory::PainterClassCount() > 0) ChooseDefaultStyle();
  // Needed even after ChooseDefaultStyle, which does nothing for an explicit style and skips the
  // layout when the painter class stays the same.
  Relayout();
  if (ChangedValues.Contains(lfvNativeStyle) && HandleAllocated()) RedrawWithChildren();
}

void TcxCustomTabControl::NotifyFocusChanged() {
  TcxControl::NotifyFocusChanged();
  RepaintTab(FSelectedTabVisibleIndex, tpcFocused);
}

bool TcxCustomTabControl::CanFocus() { return TcxControl::CanFocus() && FFocusable; }

void TcxCustomTabControl::Paint() {
  if (IsDestroying() || !FPainter) return;
  TcxCanvas* canvas = Canvas();
  canvas->PushClipRegion();
  try {
    FPainter->PaintControl();
  } catch (...) {
    canvas->PopClipRegion();
    throw;
  }
  canvas->PopClipRegion();
}

void TcxCustomTabControl::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // With these class styles Windows would invalidate the whole client area on every change of
  // width or height.
  Params.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

void TcxCustomTabControl::CreateWnd() {
  TcxControl::CreateWnd();
  Relayout();
  // Relayout returns early while loading or without a painter, so the children are aligned
  // separately. Resize does the same.
  Realign();
}

void TcxCustomTabControl::Resize() {
  Relayout();
  Realign();
  TcxControl::Resize();
}

void TcxCustomTabControl::CMFontChanged(TMessage& Message) {
  TcxControl::CMFontChanged(Message);
  Relayout();
}

void TcxCustomTabControl::CMMouseLeave(TMessage& Message) {
  TcxControl::CMMouseLeave(Message);
  // With the cursor outside, no tab or button is found and the hot marks are cleared.
  UpdateHotTrack();
}

void TcxCustomTabControl::CMEnabledChanged(TMessage& Message) {
  TcxControl::CMEnabledChanged(Message);
  // The cached rotated captions show the former enabled state and must be made again.
  FTabs->FreeRotatedTextBitmaps();
  Invalidate();
}

void TcxCustomTabControl::CMParentColorChanged(TMessage& Message) {
  TcxControl::CMParentColorChanged(Message);
  Invalidate();
}

// ---- the stored client rectangle -------------------------------------------------------------------

namespace {
// The names are written to the form stream, so changing one would stop saved forms from being read
// back. Their order must match the index used in Side and ReadClientRect: left, top, right,
// bottom.
const char* const kClientRectNames[4] = {"ClientRectLeft", "ClientRectTop", "ClientRectRight", "ClientRectBottom"};
int Side(const TRect& R, int Index) {
  switch (Index) {
    case 0: return R.Left;
    case 1: return R.Top;
    case 2: return R.Right;
    default: return R.Bottom;
  }
}
}  // namespace

void TcxCustomTabControl::ReadClientRect(TReader* Reader, int Index) {
  int value = Reader->ReadInteger();
  switch (Index) {
    case 0: FStoredClientRect.Left = value; break;
    case 1:
      FStoredClientRect.Top = value;
      // The top is one of the sides written whenever there is no ancestor, even at zero, so its
      // arrival marks the stored rectangle as usable.
      FStoredClientRectValid = true;
      break;
    case 2: FStoredClientRect.Right = value; break;
    default: FStoredClientRect.Bottom = value; break;
  }
}

void TcxCustomTabControl::WriteClientRect(TWriter* Writer, int Index) { Writer->WriteInteger(Side(PageClientRect(), Index)); }

// Saves the page area so that children can be aligned during the next load, before any layout
// exists. With an ancestor only the sides that differ are written. Without one, top and right are
// always written, left and bottom only if not zero: (0, 24, 289, 190) leaves out the left side,
// which then keeps its initial value on reading.
void TcxCustomTabControl::DefineProperties(TFiler* Filer) {
  TcxControl::DefineProperties(Filer);
  TRect current = PageClientRect();
  auto* ancestor = dynamic_cast<TcxCustomTabControl*>(Filer->Ancestor());
  for (int i = 0; i < 4; ++i) {
    bool hasData;
    if (ancestor)
      hasData = Side(ancestor->PageClientRect(), i) != Side(current, i);
    else
      hasData = i == 1 || i == 2 || Side(current, i) != 0;
    Filer->DefineProperty(
        kClientRectNames[i], [this, i](TReader* Reader) { ReadClientRect(Reader, i); },
        [this, i](TWriter* Writer) { WriteClientRect(Writer, i); }, hasData);
  }
}

void TcxCustomTabControl::ChangeScale(int M, int D) {
  // The rectangle from the stream is scaled along with the control. Multiplying before dividing
  // keeps precision: 101 * 120 / 96 gives 126, while dividing first would give 120. A zero divisor
  // skips this step but not the inherited scaling.
  if (D != 0) {
    FStoredClientRect.Left = FStoredClientRect.Left * M / D;
    FStoredClientRect.Top = FStoredClientRect.Top * M / D;
    FStoredClientRect.Right = FStoredClientRect.Right * M / D;
    FStoredClientRect.Bottom = FStoredClientRect.Bottom * M / D;
  }
  TcxControl::ChangeScale(M, D);
}
