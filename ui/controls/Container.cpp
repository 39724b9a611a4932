/*
 * Computes how a container control with an optional inner window looks, and keeps its border,
 * colours, font, window region and mirrored scroll bars in step with its styles. Refresh requests
 * go through RefreshStateAtCursor, which puts them off while a batch is open or the window is
 * hidden; otherwise RecalcState runs ApplyState, which fills the view info and then places and
 * colours the inner control from it. Paint draws from that view info and asks for a missing layout
 * first. Shared counters and flags (FRecalcDepth, FRefreshBatch, FStyleApplying) stop a change the
 * container makes itself from starting another round.
 */
#include "ui/controls/Container.h"

#include <algorithm>

#include "platform/classes/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/theme/Theme.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "ui/controls/ControlServices.h"
#include "ui/foundation/core/ScopeGuards.h"
#include "ui/foundation/core/OSVersion.h"
#include "ui/foundation/painters/Office11Colors.h"

using namespace win;

namespace {

// Captions this long are not given to the window creation; they are set afterwards.
constexpr std::size_t kLongCaption = 65536;

// Compares by value, since the control and its style hold separate font objects.
// ContainerStyleChanged relies on it to skip a SetFont that would change nothing.
bool SameFont(const TFont& A, const TFont& B) {
  return A.Height() == B.Height() && A.Name() == B.Name() && A.Style() == B.Style() && A.Charset() == B.Charset() &&
         A.Pitch() == B.Pitch() && A.Color() == B.Color() && A.Orientation() == B.Orientation() &&
         A.PixelsPerInch() == B.PixelsPerInch();
}

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. The two
// bytes C3 A9 count as 1: C3 & C0 is C0 and counts, A9 & C0 is 80 and does not.
std::size_t CodePointCount(const String& S) {
  return static_cast<std::size_t>(
      std::count_if(S.begin(), S.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// ---- construction -----------------------------------------------------------------------------------

TcxContainer::TcxContainer(TComponent* AOwner)
    : TcxContainer(AOwner, TcxContainerClasses{ContainerStyleClassOf<TcxContainerStyle>(),
                                               ContainerStylesClassOf<TcxContainerStyles>(),
                                               ContainerViewInfoClassOf<TcxContainerViewInfo>()}) {}

TcxContainer::TcxContainer(TComponent* AOwner, const TcxContainerClasses& Classes)
    : TcxControl(AOwner, TcxNoInternalScrollBars{}), FClasses(Classes) {
  // While this is set, ContainerStyleChanged returns at once and CanRecalculate answers false, so
  // the style and colour calls below cannot start a layout on a half-built object.
  FConstructing = true;
  FStyles.reset(FClasses.StylesClass(this, FClasses.StyleClass));
  FStyles->SetChangeHandler([this](TObject* Sender) { ContainerStyleChanged(Sender); });
  FCachedState = cvsNormal;
  FCachedStyle = NormalStyle();
  LookAndFeel()->AttachToMaster(NormalStyle()->LookAndFeel());
  SetControlStyle(ControlStyle() + TControlStyle{csCaptureMouse, csSetCaption});
  SetTabStop(true);
  ApplyParentColorDefault();
  ResetInnerRegion();
  FConstructing = false;
}

TcxContainerViewInfo* TcxContainer::ViewInfo() const {
  if (!FViewInfo) {
    // The view info is made on first use, from the class the constructor was given. It is stored
    // before InitializeViewInfo runs, so a call to ViewInfo() from there finds this object instead
    // of making a second one.
    FViewInfo.reset(FClasses.ViewInfoClass());
    const_cast<TcxContainer*>(this)->InitializeViewInfo(FViewInfo.get());
  }
  return FViewInfo.get();
}

TcxContainer::~TcxContainer() {
  // Marks the component as being destroyed before anything is released, so the handlers that test
  // for it stop recalculating while the parts go away.
  Destroying();
  StopMouseLeaveWatch(this);
  if (FInnerControl) FInnerControl->RemoveFreeNotification(this);
  FInnerControl = nullptr;
  FViewInfo.reset();
  // The handler captures this container, so it is taken off before the styles are released.
  FStyles->SetChangeHandler(nullptr);
  // The control's look-and-feel follows the normal style's, which goes with the styles.
  LookAndFeel()->AttachToMaster(nullptr);
  // The cached pointer refers to a style reached through FStyles and must not outlive it.
  FCachedStyle = nullptr;
  FStyles.reset();
}

void TcxContainer::DeclareProperties(TPropTable& t) {
  t.Add("TabStop", &TcxContainer::TabStop, &TcxContainer::SetTabStop).SetDefault(true);
  t.Add("FakeStyleController", &TcxContainer::FakeStyleController, &TcxContainer::SetFakeStyleController)
      .Stored(false);
}

// Repeats the constructor's colour step because DefaultParentColor is virtual. During construction
// the call reaches the base answer, false; here an override such as the track bar's, which answers
// true, takes effect.
void TcxContainer::AfterConstruction() {
  TcxControl::AfterConstruction();
  FConstructing = true;
  ApplyParentColorDefault();
  FConstructing = false;
}

void TcxContainer::ApplyParentColorDefault() {
  TcxFlagScope applying(FStyleApplying, true);
  // The parent's colour is followed only if the class wants it, the container is not in place and
  // the normal style has no colour of its own. Otherwise the control starts with clWindow.
  // FStyleApplying makes HandleColorChange treat this as no choice of the user, so the style is
  // not written.
  bool parentColor = DefaultParentColor() && !IsInPlace() && !NormalStyle()->IsValueAssigned(csvColor);
  if (!parentColor) SetColor(clWindow);
  SetParentColor(parentColor);
}

void TcxContainer::Loaded() {
  // The batch holds back the refreshes that loading and the style change ask for, so they end in
  // one recalculation when it closes.
  TcxRefreshBatch batch(this);
  TcxControl::Loaded();
  PlaceInnerControl();
  ContainerStyleChanged(NormalStyle());
}

void TcxContainer::Notification(TComponent* AComponent, TOperation Operation) {
  TcxControl::Notification(AComponent, Operation);
  // The inner control is going away by itself, so the pointer is simply dropped; the container
  // does not own it through this field.
  if (Operation == opRemove && AComponent == FInnerControl) FInnerControl = nullptr;
}

void TcxContainer::SetInnerControl(TWinControl* Control) {
  if (Control == FInnerControl) return;
  // The free notification moves along with the pointer: the old control must no longer report to
  // this container, and the new one has to, or FInnerControl could be left pointing to a freed
  // control.
  if (FInnerControl) FInnerControl->RemoveFreeNotification(this);
  FInnerControl = Control;
  if (Control) Control->FreeNotification(this);
}

// ---- recalculation ----------------------------------------------------------------------------------

bool TcxContainer::RefreshStateAtCursor(bool MouseEvent) {
  // Mouse events are never put off. For other requests, clearing FLayoutValid makes EnsureLayout
  // recalculate when someone needs the layout early, and FRefreshPending lets the end of the batch
  // or CM_SHOWINGCHANGED catch up.
  if (!MouseEvent && DefersRefresh()) {
    FRefreshPending = true;
    FLayoutValid = false;
    return false;
  }
  return RefreshNow(MouseEvent);
}

// A control whose window is not on the screen is laid out when it shows, or when something asks
// for its layout first: forms are created hidden, and most are never shown.
bool TcxContainer::DefersRefresh() {
  // A class that answers true from RefreshPlacesControl is refreshed even while hidden, but an
  // open batch still holds it back.
  return FRefreshBatch > 0 ||
         (HandleAllocated() && !Showing() && !IsWindowVisible(Handle()) && !RefreshPlacesControl());
}

bool TcxContainer::RefreshNow(bool MouseEvent) {
  FRefreshPending = false;
  POINT p;
  MouseCursorPosThunk(p);
  // The point (-1, -1) stands for a cursor that is elsewhere. Only when the window under the
  // cursor belongs to this container is the real position used, in client coordinates.
  TPoint point(-1, -1);
  if (HandleAllocated() && WindowContains(Handle(), WindowFromPoint(p))) {
    POINT c = ScreenToClient(p);
    point = TPoint(c.x, c.y);
  }
  return RecalcState(point, 0, CurrentShiftState(), MouseEvent);
}

bool TcxContainer::RecalcState(const TPoint& Point, int Button, TShiftState Shift, bool MouseEvent) {
  // Set to true first, so that a refused call leaves its mark. A nested call made while ApplyState
  // runs is refused by FRecalcDepth and sets this again; the outer call then sees it below and
  // leaves FLayoutValid false, so the next EnsureLayout calculates once more with the newer state.
  FRecalcRefused = true;
  bool result = false;
  if (CanRecalculate()) {
    TcxCounterScope depth(FRecalcDepth);
    FRecalcRefused = false;
    result = ApplyState(Point, Button, Shift, MouseEvent);
  }
  // Runs after the depth has dropped back, so AfterStateRecalc may itself ask for a recalculation.
  // The guard keeps that inner one from calling AfterStateRecalc again without end.
  if (CanRecalculate() && MouseEvent && FAfterRecalcGuard == 0) {
    TcxCounterScope guard(FAfterRecalcGuard);
    AfterStateRecalc();
  }
  FLayoutValid = result && !FRecalcRefused;
  return result;
}

void TcxContainer::EnsureLayout() {
  if (!FLayoutValid) RefreshNow(false);
}

void TcxContainer::EndRefreshBatch(bool Refresh) {
  // Only the outermost batch refreshes, and only if something asked for it meanwhile. With two
  // batches open the first end takes the counter from 2 to 1 and returns. The refresh can still be
  // put off again if the window is hidden.
  if (--FRefreshBatch > 0 || !FRefreshPending || !Refresh) return;
  RefreshStateAtCursor(false);
}

bool TcxContainer::CanRecalculate() {
  // A recalculation needs a window handle and must not run inside another one, nor during
  // construction or destruction.
  return FRecalcDepth == 0 && !FConstructing && !IsDestroying() &&
         !ControlState().Contains(csDestroyingHandle) && HandleAllocated();
}

bool TcxContainer::ApplyState(const TPoint& Point, int, TShiftState Shift, bool) {
  bool hotTrackAllowed = IsPlainMouseMove(Shift) && ActiveStyle()->HotTrack();
  // The order matters: the layout fills ClientRect, BackgroundColor, Bounds and Shadow, which the
  // next three steps read.
  CalculateLayout(Point, hotTrackAllowed);
  PlaceInnerControl();
  SyncInnerControlAppearance();
  UpdateWindowRegion();
  TRect whole(0, 0, Width(), Height());
  // With an inner control only the surroundings of BorderRect are invalidated, since the inner
  // window paints its own area. Without one the container draws the whole of it.
  if (FInnerControl)
    InvalidateAroundRect(Handle(), whole, ViewInfo()->BorderRect, false);
  else
    InvalidateRectArea(whole, false);
  if (ViewInfo()->ContainerState & cvsHot) StartMouseLeaveWatch(this, ControlBounds(), this);
  return true;
}

void TcxContainer::ComputeState(const TPoint& Point, bool HotTrackAllowed) {
  TcxContainerViewInfo* info = ViewInfo();
  TcxContainerVisualState state;
  if (!Enabled())
    state = cvsDisabled;
  else if (IsDesigning())
    state = cvsNormal;
  else
    state = IsFocusedNow() ? cvsFocused : cvsNormal;
  // The hot bit is added to the base state rather than replacing it, so a focused container under
  // the mouse is cvsFocused and cvsHot together. The right and bottom edges of the active area are
  // exclusive.
  if (HotTrackAllowed) {
    TRect active;
    CalcInnerControlRect(active);
    if (Point.X >= active.Left && Point.X < active.Right && Point.Y >= active.Top && Point.Y < active.Bottom)
      state |= cvsHot;
  }
  info->ContainerState = state;
  TcxContainerStyle* style = ActiveStyle();
  // 0 means the style does no hot tracking, 2 that the container is focused or hot, 1 that it
  // could be but is not. A merely focused container therefore gives 2 as well.
  info->HotState = !style->HotTrack() ? 0 : (state & (cvsFocused | cvsHot)) ? 2 : 1;
  if (info->NativeStyle) {
    info->BorderStyle = NormalStyle()->BorderStyle();
  } else {
    TcxContainerBorderStyle borderStyle = style->BorderStyle();
    // Those two are drawn as a single line in colours of their own.
    if (borderStyle == cbsUltraFlat || borderStyle == cbsOffice11) borderStyle = cbsSingle;
    info->BorderStyle = borderStyle;
  }
}

void TcxContainer::CalculateLayout(const TPoint& Point, bool HotTrackAllowed) {
  TcxContainerViewInfo* info = ViewInfo();
  bool native = UsesNativeStyle();
  // Has to be stored before ComputeState and BorderExtent, which read it from the view info.
  info->NativeStyle = native;
  info->AdoptStylePainter(NormalStyle());
  // Taken before ComputeState replaces BorderStyle. The first hit test there still works with the
  // old width; when the new border is narrower, the second call repeats it with the new one.
  int oldWidth = ContainerBorderWidth(info->BorderStyle);
  ComputeState(Point, HotTrackAllowed);
  // The active area depends on the border's width.
  if (!native && ContainerBorderWidth(info->BorderStyle) < oldWidth) ComputeState(Point, HotTrackAllowed);
  if (native) {
    info->ThemedObjectType = ThemedObjectType();
    info->NativePart = NativePart();
    info->NativeState = NativeState();
  }
  info->Bounds = TRect(0, 0, Width(), Height());
  TRect extent;
  BorderExtent(extent);
  const TRect& b = info->Bounds;
  // The border lies inside the control's bounds. For a 100 by 20 control with an extent of 2 on
  // each side this gives (2, 2, 98, 18), and the client area starts out the same.
  info->BorderRect = TRect(b.Left + extent.Left, b.Top + extent.Top, b.Right - extent.Right, b.Bottom - extent.Bottom);
  info->ClientRect = info->BorderRect;
  info->BorderWidth = ContainerBorderWidthFor(info->BorderStyle, info->Painter);
  info->Edges = ActiveStyle()->Edges();
  info->Shadow = HasShadow();
  info->BorderColor = BorderColor();
  info->AssignBackgroundColor(BackgroundColor());
}

// ---- styles and colours -----------------------------------------------------------------------------

TcxContainerStyle* TcxContainer::ActiveStyle() {
  // The style is cached for the visual state it was chosen for. Any code that replaces the styles
  // has to clear FCachedStyle, as the destructor does, because an unchanged state returns the old
  // pointer.
  if (VisualState() == FCachedState && FCachedStyle) return FCachedStyle;
  FCachedState = VisualState();
  FCachedStyle = StyleForState();
  return FCachedStyle;
}

TcxContainerStyle* TcxContainer::StyleForState() {
  TcxContainerVisualState state = VisualState();
  // The order is the precedence when several bits are set: disabled, then focused, then hot. A
  // container with both cvsFocused and cvsHot gets the focused style.
  if (state & cvsDisabled) return FStyles->DisabledStyle();
  if (state & cvsFocused) return FStyles->FocusedStyle();
  if (NormalStyle()->HotTrack() && (state & cvsHot)) return FStyles->HotStyle();
  return NormalStyle();
}

void TcxContainer::BorderExtent(TRect& Extent) {
  TcxContainerStyle* style = ActiveStyle();
  const bool native = ViewInfo()->NativeStyle;
  // The first case that fits wins: a transparent border takes 2 on each side even when no border
  // is drawn. In the last case an edge that is switched off takes no room, so a width of 1 with
  // only left and top gives (1, 1, 0, 0).
  if (style->TransparentBorder()) {
    Extent = TRect(2, 2, 2, 2);
  } else if (!style->ShowsBorder() || (native && NormalStyle()->BorderStyle() == cbsNone)) {
    Extent = TRect(0, 0, 0, 0);
  } else if (native) {
    Extent = TRect(2, 2, 2, 2);
  } else {
    int w = ContainerBorderWidth(ViewInfo()->BorderStyle);
    TcxBorders edges = style->Edges();
    Extent = TRect(edges.Contains(bLeft) ? w : 0, edges.Contains(bTop) ? w : 0, edges.Contains(bRight) ? w : 0,
                   edges.Contains(bBottom) ? w : 0);
  }
  // The shadow lies to the right and below, so just these two sides grow, in addition to the
  // border.
  if (HasShadow()) {
    Extent.Right += cxContainerShadowSize;
    Extent.Bottom += cxContainerShadowSize;
  }
}

void TcxContainer::CalcInnerControlRect(TRect& R) {
  R = TRect(0, 0, Width(), Height());
  // In place there is no border of its own to leave out, so the whole area is active.
  if (IsInPlace()) return;
  if (ViewInfo()->Shadow) {
    R.Right -= cxContainerShadowSize;
    R.Bottom -= cxContainerShadowSize;
  }
  TcxContainerStyle* normal = NormalStyle();
  auto deflate = [&R](int d) { R = TRect(R.Left + d, R.Top + d, R.Right - d, R.Bottom - d); };
  if (!normal->ShowsBorder()) {
    if (normal->TransparentBorder()) deflate(cxContainerTransparentBorderWidth);
  } else if (ViewInfo()->NativeStyle) {
    if (normal->TransparentBorder() && normal->BorderStyle() == cbsNone) deflate(cxContainerTransparentBorderWidth);
  } else if (normal->TransparentBorder()) {
    int w = ContainerBorderWidth(ViewInfo()->BorderStyle);
    // Uses the border width in the view info at the time of the call, which is why CalculateLayout
    // may have to compute the state twice.
    deflate(cxContainerTransparentBorderWidth - w);
    DeflateRectOffEdges(R, w, ActiveStyle()->Edges());
  }
  // A control lower than its borders would give a rectangle turned upside down; it becomes an
  // empty one at the top instead.
  if (R.Bottom < R.Top) R = TRect(R.Left, 0, R.Right, 0);
}

TColor TcxContainer::BackgroundColor() {
  TColor content, text;
  DefaultColors(content, text);
  // The painter's colour comes first, then the style's. The theme's fill colour replaces the
  // style's only for a disabled native control whose active style has no colour assigned, and only
  // if the theme supplies one.
  if (content != clDefault) return content;
  TcxContainerStyle* style = ActiveStyle();
  TColor color = style->Color();
  if (ViewInfo()->NativeStyle && !Enabled() && !style->IsValueAssigned(csvColor)) {
    COLORREF fill = 0;
    if (UxGetThemeColor(AcquireThemeHandle(ViewInfo()->ThemedObjectType), ViewInfo()->NativePart, ViewInfo()->NativeState,
                        TMT_FILLCOLOR, fill) == S_OK)
      color = static_cast<TColor>(fill);
  }
  return color;
}

void TcxContainer::DefaultColors(TColor& ContentColor, TColor& TextColor) {
  // clDefault means that the painter has no say, and callers then keep the style's own value. An
  // assigned value in either the normal or the active style beats the painter, and so does a
  // followed parent colour for the background.
  ContentColor = clDefault;
  TextColor = clDefault;
  TcxCustomLookAndFeelPainterClass painter = ViewInfo()->Painter;
  if (!painter) return;
  TcxContainerStyle* normal = NormalStyle();
  TcxContainerStyle* active = ActiveStyle();
  if (!normal->IsValueAssigned(csvTextColor) && !active->IsValueAssigned(csvTextColor))
    TextColor = painter->DefaultEditorTextColorOfKind(PaintStateCode());
  if (!ParentColor() && !normal->IsValueAssigned(csvColor) && !active->IsValueAssigned(csvColor))
    ContentColor = painter->DefaultEditorBackgroundColorOfKind(PaintStateCode());
}

TColor TcxContainer::BorderColor() {
  TcxContainerVisualState state = ViewInfo()->ContainerState;
  TcxContainerStyle* style = ActiveStyle();
  // An enabled control in the designer is shown highlighted, although IsFocused answers false
  // there.
  bool highlighted = (state & cvsFocused) || ((state & cvsHot) && style->HotTrack()) || (IsDesigning() && Enabled());
  // A skin decides the frame colour before any border style is looked at.
  if (TcxCustomLookAndFeelPainterClass skin = NormalStyle()->LookAndFeel()->SkinPainter())
    return skin->ContainerFrameColor(highlighted);
  TcxContainerBorderStyle borderStyle = style->BorderStyle();
  if (borderStyle == cbsUltraFlat || borderStyle == cbsOffice11) {
    if (!highlighted) return clBtnShadow;
    return borderStyle == cbsOffice11 ? Office11HighlightFrameColor : clHighlight;
  }
  return style->BorderColor();
}

TFont* TcxContainer::EffectiveFont() {
  TFont* font = ActiveStyle()->DisplayFont();
  TColor content, text;
  DefaultColors(content, text);
  if (text != clDefault) font->SetColor(text);
  return font;
}

int TcxContainer::PaintStateCode() {
  // The painter gets 1 for disabled, 0 for focused and 2 for the rest; disabled is tested first
  // and so wins.
  if (!Enabled()) return 1;
  return IsFocusedNow() ? 0 : 2;
}

bool TcxContainer::HasShadow() { return ActiveStyle()->Shadow() && !UsesNativeStyle(); }

bool TcxContainer::UsesNativeStyle() {
  return NormalStyle()->LookAndFeel()->NativeStyle() && IsNativeThemeActive(true, ThemedObjectType());
}

bool TcxContainer::UsesPlainBorder() { return !(ViewInfo()->NativeStyle && ViewInfo()->BorderStyle != cbsNone); }

TdxThemeClassId TcxContainer::ThemedObjectType() { return tciEdit; }
int TcxContainer::NativePart() { return IsWindowsVistaOrLater ? 3 : 1; }

int TcxContainer::NativeState() {
  // Tested in order of precedence, so a read-only control that has the focus reports 6, not 5.
  if (!Enabled()) return 4;
  if (IsReadOnlyState()) return 6;
  if (IsFocusedNow()) return 5;
  return (ViewInfo()->ContainerState & cvsHot) ? 2 : 1;
}

void TcxContainer::ContainerStyleChanged(TObject*) {
  if (FConstructing || ComponentState().Contains(csLoading) || IsDestroying()) return;
  // The refresh asked for on the next line is only noted; it runs when the batch closes at the end
  // of the method, after colour and font have been taken over.
  TcxRefreshBatch batch(this);
  RefreshStateAtCursor(false);
  {
    // Tells HandleColorChange and HandleFontChanged that these values come from the style. Without
    // it they would write them back into the style and mark them as assigned.
    TcxFlagScope applying(FStyleApplying, true);
    if (!ParentColor() || NormalStyle()->AssignedValues().Contains(csvColor))
      SetColor(NormalStyle()->ResolvedColor());
    // Taking the style's font is no choice of a font of its own: the parent's may still fill it.
    // A font that is already the control's changes nothing but would lay the control and its
    // children out again for each change of the style, such as every change of the skin.
    if (!SameFont(*Font(), *NormalStyle()->Font())) {
      bool parentFont = FParentFont;
      SetFont(NormalStyle()->Font());
      FParentFont = parentFont;
    }
  }
  if (NormalStyle()->IsValueAssigned(csvFont)) SetParentFont(false);
}

bool TcxContainer::StoresStyleProperty(const String& Name, bool IsStateStyle) {
  // A property is left out of the stream when a state style does not publish it or the class hides
  // it. A name that matches no style value is kept.
  if (IsStateStyle && !NormalStyle()->IsPublishedInStateStyles(Name)) return false;
  TcxContainerStyleValue value = 0;
  return !(NormalStyle()->FindStyleValue(Name, value) && HiddenStyleValues().Contains(value));
}

TcxContainerStyleClass TcxContainer::StyleClass() { return FClasses.StyleClass; }
TcxContainerStylesClass TcxContainer::StylesClass() { return FClasses.StylesClass; }
TcxContainerViewInfoClass TcxContainer::ViewInfoClass() { return FClasses.ViewInfoClass; }
TcxContainerStyleValues TcxContainer::HiddenStyleValues() { return {}; }

// ---- simple answers ---------------------------------------------------------------------------------

bool TcxContainer::HandlesTabKey() { return true; }
bool TcxContainer::AcceptsContextPopupAt(const TPoint&) { return true; }
void TcxContainer::RefreshState() { RefreshStateAtCursor(false); }
bool TcxContainer::DefaultParentColor() { return false; }
bool TcxContainer::HandleInnerMessage(TMessage&) { return false; }
bool TcxContainer::IsFocusedNow() { return IsFocused(); }
bool TcxContainer::HostsChildControls() { return false; }
bool TcxContainer::IsTrackingMouse() { return IsMouseLeaveWatched(this); }
bool TcxContainer::IsReadOnlyState() { return false; }
bool TcxContainer::DependsOnParentLook() { return false; }
bool TcxContainer::RefreshPlacesControl() { return false; }
bool TcxContainer::HasOpenPopup() { return false; }
bool TcxContainer::IsInPlace() { return false; }
void TcxContainer::ShadowInsets(TRect& R) { R = TRect(0, 0, 0, 0); }

void TcxContainer::InvokeInnerHandler(TObject* A, TObject* B) {
  if (OnInnerHandler) OnInnerHandler(A, B);
}

bool TcxContainer::IsScrollBarInfoVisible(const SCROLLBARINFO& Info) {
  return ScrollBarInfoShows(Info);
}

void TcxContainer::HandleMouseLeft() {
  TcxControl::NotifyMouseLeave(this);
  // The refresh comes before the watch is stopped, because ApplyState starts the watch again if it
  // finds the container still hot.
  RefreshStateAtCursor(true);
  StopMouseLeaveWatch(this);
}

// ---- window region and shadow -----------------------------------------------------------------------

void TcxContainer::ShadowOutline(TRect& R) {
  TRect extent;
  BorderExtent(extent);
  const TRect& b = ViewInfo()->Bounds;
  R = TRect(b.Left + extent.Left, b.Top + extent.Top, b.Right - extent.Right, b.Bottom - extent.Bottom);
  int w = ContainerBorderWidthFor(ViewInfo()->EffectiveBorderStyle(), ViewInfo()->Painter);
  // The extent is taken off and the border's width added back, so the outline follows the outer
  // side of the border and leaves out the shadow. With bounds 0 to 100 and a border of 1 without
  // shadow, the left side goes 0, 1, 0.
  R = TRect(R.Left - w, R.Top - w, R.Right + w, R.Bottom + w);
  DeflateRectOffEdges(R, w, ActiveStyle()->Edges());
}

HRGN TcxContainer::BuildWindowRegion() {
  TRect outline, insets;
  ShadowOutline(outline);
  ShadowInsets(insets);
  bool nativeBorder = ViewInfo()->NativeStyle && ViewInfo()->BorderStyle != cbsNone;
  HRGN region = MakeShadowRegion(WindowHandle(), outline, insets, TRect(), ViewInfo()->Shadow, nativeBorder);
  // A plain border adds its whole rectangle to the shadow region. The second region is either
  // merged and deleted or becomes the result, so the caller gets one handle, which may be null if
  // there is neither shadow region nor plain border.
  if (UsesPlainBorder()) {
    HRGN own = CreateRectRgn(outline.Left, outline.Top, outline.Right, outline.Bottom);
    if (region) {
      CombineRgn(region, region, own, RGN_OR);
      DeleteObject(own);
    } else {
      region = own;
    }
  }
  return region;
}

void TcxContainer::UpdateWindowRegion() {
  if (HandleAllocated()) ApplyWindowRegion(Handle(), BuildWindowRegion());
}

void TcxContainer::ClipOutShadow() {
  TRect outline, insets;
  ShadowOutline(outline);
  ShadowInsets(insets);
  HRGN region = MakeShadowRegion(WindowHandle(), outline, insets, TRect(), ViewInfo()->Shadow, !UsesPlainBorder());
  if (region) Canvas()->ApplyClipRegion(new TcxRegion(region), rcmIntersect);
}

// ---- painting ---------------------------------------------------------------------------------------

void TcxContainer::Paint() {
  // The layout first: before the first recalculation the bounds are empty and never visible.
  EnsureLayout();
  if (!Canvas()->IsRectVisible(ViewInfo()->Bounds)) return;
  // When a copy of the control is painted, the shadow clipping is put on the canvas itself, from
  // the same outline and insets as the window region.
  if (ControlState().Contains(csPaintCopy)) ClipOutShadow();
  ViewInfo()->PaintWithHandler(Canvas());
}

void TcxContainer::Invalidate() {
  TcxControl::Invalidate();
  if (FInnerControl) FInnerControl->Invalidate();
}

void TcxContainer::Update() {
  TcxControl::Update();
  if (FInnerControl) FInnerControl->Update();
}

// ---- the inner control ------------------------------------------------------------------------------

void TcxContainer::SyncInnerControlAppearance() {
  if (!FInnerControl) return;
  FInnerControl->SetColor(ViewInfo()->BackgroundColor);
  // A local copy is handed over, so the inner control is not given the style's own font object.
  TFont font;
  font.Assign(EffectiveFont());
  FInnerControl->SetFont(&font);
}

void TcxContainer::PlaceInnerControl() {
  if (!FInnerControl) return;
  const TRect& c = ViewInfo()->ClientRect;
  // Unchanged bounds end the matter here, which saves a needless SetBounds on each recalculation.
  if (FInnerControl->Left() == c.Left && FInnerControl->Top() == c.Top && FInnerControl->Width() == c.Right - c.Left &&
      FInnerControl->Height() == c.Bottom - c.Top)
    return;
  // Moving the inner control can send messages back to the container. The raised depth refuses
  // recalculations during SetBounds and makes WndProc answer WM_NCCALCSIZE itself.
  TcxCounterScope depth(FRecalcDepth);
  FInnerControl->SetBounds(c.Left, c.Top, c.Right - c.Left, c.Bottom - c.Top);
}

void TcxContainer::AdjustClientRect(RECT& Rect) {
  // A view info not made yet has laid nothing out: an empty client area, as a new one has.
  if (!IsDestroying()) Rect = FViewInfo ? FViewInfo->ClientRect : TRect();
}

TRect TcxContainer::ClientBounds() { return ViewInfo()->ClientRect; }

void TcxContainer::ClipChildToClient(const TRect& Rect, TWinControl* Control, TcxContainerInnerControlClip& Clip) {
  if (!Control) {
    Clip.NoClip = true;
    Clip.Rect = TRect();
    return;
  }
  // The clip is in the child's own coordinates. A child at left -3 with a client area from 2 to 98
  // loses 5 on the left; if it is 100 wide its right side is 97 and stays whole, so the clip runs
  // from 5 to 100 across.
  Clip.Rect = TRect(0, 0, Control->Width(), Control->Height());
  bool moved = false;
  int left = Control->Left(), top = Control->Top();
  int right = left + Control->Width(), bottom = top + Control->Height();
  if (left < Rect.Left) Clip.Rect.Left += Rect.Left - left, moved = true;
  if (top < Rect.Top) Clip.Rect.Top += Rect.Top - top, moved = true;
  if (right > Rect.Right) Clip.Rect.Right -= right - Rect.Right, moved = true;
  if (bottom > Rect.Bottom) Clip.Rect.Bottom -= bottom - Rect.Bottom, moved = true;
  Clip.NoClip = !moved;
}

void TcxContainer::AlignControls(TControl* AControl, RECT& Rect) {
  if (HostsChildControls()) {
    TcxControl::AlignControls(AControl, Rect);
    return;
  }
  // The lock lets a caller move the inner control without the container aligning or clipping it.
  // Internal controls are left alone as well.
  if (FInnerAlignmentLock > 0 || IsInternalControl(AControl)) return;
  if (!AControl) TcxControl::AlignControls(AControl, Rect);
  if (FConstructing) return;
  auto* control = dynamic_cast<TWinControl*>(AControl);
  if (!control || !control->HandleAllocated()) return;
  TcxContainerInnerControlClip clip;
  ClipChildToClient(TRect(Rect), control, clip);
  bool differs = true;
  // The inner control is clipped again only when its clip differs from the last one applied; two
  // unclipped states count as equal whatever their rectangles. Other children have no remembered
  // clip and are done each time.
  if (control == FInnerControl)
    differs = clip.NoClip != FInnerControlClip.NoClip || (!clip.NoClip && clip.Rect != FInnerControlClip.Rect);
  if (!differs) return;
  ApplyChildClip(control, clip);
  if (control == FInnerControl) FInnerControlClip = clip;
}

void TcxContainer::LockInnerAlignment(bool Lock) {
  if (Lock)
    ++FInnerAlignmentLock;
  else if (FInnerAlignmentLock > 0)
    --FInnerAlignmentLock;
}

void TcxContainer::FocusInnerControl() {
  if (FInnerControl) FInnerControl->SetFocus();
}

void TcxContainer::SetImeMode(TImeMode Value) {
  FImeMode = Value;
  if (auto* edit = dynamic_cast<TCustomEdit*>(FInnerControl)) edit->SetImeMode(Value);
}

void TcxContainer::SetImeName(const TImeName& Value) {
  FImeName = Value;
  if (auto* edit = dynamic_cast<TCustomEdit*>(FInnerControl)) edit->SetImeName(Value);
}

void TcxContainer::PropagateDragKind(TDragKind Value) {
  SetDragKind(Value);
  if (FInnerControl) FInnerControl->SetDragKind(Value);
}

// ---- mirrored scroll bars ---------------------------------------------------------------------------

bool TcxContainer::UsesInternalScrollBars() { return false; }

void TcxContainer::RecalcScrollBars() {
  TcxControl::RecalcScrollBars();
  SyncInnerScrollBars(false);
}

bool TcxContainer::GetInnerScrollBarInfo(SCROLLBARINFO& Info, TScrollBarKind Kind) {
  if (IsDestroying() || !Parent() || !HandleAllocated() || !FInnerControl || !FInnerControl->HandleAllocated())
    return false;
  return QueryScrollBarInfo(FInnerControl->Handle(), Kind == sbHorizontal ? OBJID_HSCROLL : OBJID_VSCROLL, Info);
}

void TcxContainer::InnerScrollBarBounds(const RECT& BarRect, TRect& R) {
  // Turns the bar's screen rectangle into a position and a size: R.Right and R.Bottom carry width
  // and height. A bar from (80, 2) to (97, 98) in client coordinates gives (80, 2, 17, 96). One
  // that starts outside the container or is larger than it gives zeros, which SyncInnerScrollBar
  // takes as hidden.
  POINT p = ScreenToClient(POINT{BarRect.left, BarRect.top});
  int w = BarRect.right - BarRect.left, h = BarRect.bottom - BarRect.top;
  if (p.x < 0 || p.y < 0 || w > Width() || h > Height())
    R = TRect(0, 0, 0, 0);
  else
    R = TRect(p.x, p.y, w, h);
}

bool TcxContainer::InnerScrollBarEnabled(TcxScrollBar* ScrollBar, const SCROLLBARINFO& Info) {
  TWinControl* parent = ScrollBar->Parent();
  // rgstate[0] is the state of the scroll bar as a whole; the later entries describe its arrows,
  // page areas and thumb.
  return parent && parent->Enabled() && (Info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) == 0;
}

void TcxContainer::ShowInnerScrollBar(TcxScrollBar* ScrollBar, bool Visible) {
  ScrollBar->SetVisible(Visible);
  if (!Visible) return;
  ScrollBar->SetCtl3D(false);
  ScrollBar->BringToFront();
}

void TcxContainer::SyncInnerScrollBar(TcxScrollBar* ScrollBar) {
  SCROLLBARINFO info;
  if (GetInnerScrollBarInfo(info, ScrollBar->Kind()) && IsScrollBarInfoVisible(info)) {
    ScrollBar->SetEnabled(InnerScrollBarEnabled(ScrollBar, info));
    TRect r;  // left, top, width, height
    InnerScrollBarBounds(info.rcScrollBar, r);
    ScrollBar->SetBounds(r.Left, r.Top, r.Right, r.Bottom);
    ShowInnerScrollBar(ScrollBar, r.Right > 0 && r.Bottom > 0);
  } else {
    ShowInnerScrollBar(ScrollBar, false);
  }
}

void TcxContainer::SyncInnerScrollBars(bool KeepVisibility) {
  if (!FInnerControl || !UsesInternalScrollBars() || IsDestroying() || !ScrollBarInfoApiAvailable()) return;
  if (!HScrollBar() || !VScrollBar()) return;
  // Marks the changes to the bars below as coming from the inner control, not from the user.
  TcxFlagScope syncing(FScrollBarSyncing, true);
  for (TcxScrollBar* bar : {static_cast<TcxScrollBar*>(HScrollBar()), static_cast<TcxScrollBar*>(VScrollBar())}) {
    if (!KeepVisibility) SyncInnerScrollBar(bar);
    if (!bar->Visible() || !FInnerControl->HandleAllocated()) continue;
    SCROLLINFO si;
    // GetScrollInfo needs the structure's size filled in beforehand: seven fields of four bytes
    // make 28.
    si.cbSize = 28;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
    if (!GetScrollInfo(FInnerControl->Handle(), bar->Kind() == sbHorizontal ? SB_HORZ : SB_VERT, &si)) continue;
    // A page above the range's maximum is cut to it: nMax 5 with nPage 8 passes 5 on.
    if (si.nMax < static_cast<int>(si.nPage)) si.nPage = static_cast<UINT>(si.nMax);
    try {
      bar->ApplyScrollParams(si.nMin, si.nMax, si.nPos, static_cast<int>(si.nPage), true);
    } catch (const Exception&) {
      // A range the bar refuses leaves it as it was.
    }
  }
  TRect grip;
  bool gripVisible = false;
  TcxScrollBar* h = HScrollBar();
  TcxScrollBar* v = VScrollBar();
  if (h->Visible() && v->Visible() && FInnerControl->HandleAllocated() &&
      dynamic_cast<IcxContainerInnerControl*>(FInnerControl)) {
    // The grip is the corner where the two bars meet: its left side comes from the vertical bar,
    // its top from the horizontal one. Taking off the inner window's origin gives coordinates
    // within that window. Bars 17 wide and 17 high leave a square of 17 by 17.
    POINT corner{v->ClientToScreen(POINT{0, 0}).x, h->ClientToScreen(POINT{0, 0}).y};
    RECT window;
    GetWindowRect(FInnerControl->Handle(), &window);
    grip = TRect(corner.x - window.left, corner.y - window.top, corner.x - window.left + v->Width(),
                 corner.y - window.top + h->Height());
    gripVisible = true;
  }
  // The corner is repainted only when it has just appeared or has moved, not on each
  // synchronisation.
  if (gripVisible && (!FSizeGripVisible || grip != FSizeGripRect)) {
    HRGN region = CreateRectRgn(grip.Left, grip.Top, grip.Right, grip.Bottom);
    SendMessage(FInnerControl->Handle(), WM_NCPAINT, reinterpret_cast<WPARAM>(region), 0);
    DeleteObject(region);
  }
  FSizeGripRect = grip;
  FSizeGripVisible = gripVisible;
}

// ---- focus ------------------------------------------------------------------------------------------

bool TcxContainer::IsFocused() {
  // The inner control's focus counts as the container's, so moving between the two windows does
  // not change this answer.
  if (IsDesigning() || ControlState().Contains(csDestroyingHandle)) return false;
  if (HandleAllocated() && Focused()) return true;
  return FInnerControl && FInnerControl->HandleAllocated() && FInnerControl->Focused();
}

void TcxContainer::TakeFocus() {
  if (IsDesigning() || IsFocused()) return;
  TcxControl::SetFocus();
  // The base call may already have passed the focus on through WM_SETFOCUS. Only if it still rests
  // on the container's own window is it moved here, and the form is told which control is active.
  if (FInnerControl && FInnerControl->HandleAllocated() && HandleAllocated() && GetFocus() == Handle()) {
    FocusInnerControl();
    if (TCustomForm* form = GetParentForm()) form->FocusControl(FInnerControl);
  }
}

void TcxContainer::SetFocus() { TakeFocus(); }

void TcxContainer::GetTabOrderList(TControlList& List) {
  if (HostsChildControls()) {
    TcxControl::GetTabOrderList(List);
    return;
  }
  // The inner control is reached through the container; while it has the focus it stands in the
  // container's place, so that moving back from it leaves the container.
  TCustomForm* form = GetParentForm();
  TWinControl* active = form ? form->ActiveControl() : nullptr;
  // The list is left as it is unless the inner control is the form's active one. Then a list of A,
  // container, B becomes A, inner control, B.
  if (!active || active == this || active != FInnerControl || !CanFocus()) return;
  auto self = std::find(List.begin(), List.end(), static_cast<TControl*>(this));
  if (self != List.end()) *self = FInnerControl;
}

bool TcxContainer::IsFocusable() {
  return !(FInnerControl && FInnerControl->HandleAllocated() && FInnerControl->Focused());
}

bool TcxContainer::CanFocusOnClick() {
  // With the focus already inside, a click on the container must not pull it out to the outer
  // window.
  if (!TcxControl::CanFocusOnClick() || FInnerClick) return false;
  return !(FInnerControl && FInnerControl->HandleAllocated() && FInnerControl->Focused());
}

bool TcxContainer::HandleInnerKeyDown(TMessage& Message) {
  if (Message.Msg != CN_KEYDOWN && Message.Msg != CN_SYSKEYDOWN) return false;
  if (!IsPopupShortCutInChain(Message)) return false;
  // A nonzero result reports the key as handled, so a popup menu's shortcut is not typed into the
  // inner control too.
  Message.Result = 1;
  return true;
}

void TcxContainer::KeyDown(WORD& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  if (Key != VK_TAB || Shift.Contains(ssAlt) || Shift.Contains(ssCtrl)) return;
  if (!IsFocused() || !HandlesTabKey()) return;
  // Clearing the key marks it as used before the focus moves. Shift reverses the direction.
  Key = 0;
  if (TCustomForm* form = GetParentForm()) form->SelectNext(this, !Shift.Contains(ssShift), true);
  // The search can end at the container itself, for instance when there is no other control to go
  // to; the focus then goes back to the inner control.
  if (HandleAllocated() && GetFocus() == Handle() && FInnerControl && FInnerControl->CanFocus()) FocusInnerControl();
}

// ---- notifications of the control base --------------------------------------------------------------

TcxLookAndFeel* TcxContainer::CurrentLookAndFeel() { return NormalStyle()->LookAndFeel(); }

void TcxContainer::StateChangeHook() {
  TcxControl::StateChangeHook();
  RefreshStateAtCursor(false);
}

void TcxContainer::NotifyMouseEnter(TControl* AControl) {
  TcxControl::NotifyMouseEnter(AControl);
  RefreshStateAtCursor(true);
  StartMouseLeaveWatch(this, ControlBounds(), this);
}

void TcxContainer::NotifyMouseLeave(TControl* AControl) {
  TcxControl::NotifyMouseLeave(AControl);
  RefreshStateAtCursor(true);
  StopMouseLeaveWatch(this);
}

void TcxContainer::HandleColorChange() {
  // The flag tells the two directions apart. A colour coming from the style only needs a refresh;
  // one set on the control is stored in the normal style, which holds the container's colour.
  if (FStyleApplying) {
    TcxControl::HandleColorChange();
    RefreshState();
    return;
  }
  NormalStyle()->SetColor(Color());
}

void TcxContainer::NotifyFocusChanged() {
  TcxControl::NotifyFocusChanged();
  RefreshState();
}

void TcxContainer::BoundsChanged() { TcxControl::BoundsChanged(); }

void TcxContainer::Resize() {
  TcxControl::Resize();
  RefreshState();
}

void TcxContainer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (IsTrackingMouse()) RecalcState(TPoint(X, Y), MouseButtonCode(Button), Shift, true);
}

void TcxContainer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (IsTrackingMouse()) RecalcState(TPoint(X, Y), MouseButtonCode(Button), Shift, true);
}

void TcxContainer::MouseMove(TShiftState Shift, int X, int Y) {
  TcxControl::MouseMove(Shift, X, Y);
  // The base call runs the user's handler, which may have begun to destroy the control.
  if (IsDestroying()) return;
  RecalcState(TPoint(X, Y), 0, Shift, true);
  StartMouseLeaveWatch(this, ControlBounds(), this);
}

void TcxContainer::DoContextPopup(POINT MousePos, bool& Handled) {
  // A position of (-1, -1) means that the menu was asked for from the keyboard, so there is no
  // point to test.
  if ((MousePos.x == -1 && MousePos.y == -1) || AcceptsContextPopupAt(TPoint(MousePos.x, MousePos.y))) {
    TcxControl::DoContextPopup(MousePos, Handled);
    return;
  }
  Handled = true;
}

void TcxContainer::ChangeScale(int M, int D) {
  {
    // With a font of its own the base's scaling must not reach the style through
    // HandleFontChanged, because the style's font is scaled separately below and would otherwise
    // be scaled twice.
    TcxFlagScope applying(FStyleApplying, !ParentFont());
    TcxControl::ChangeScale(M, D);
  }
  if (M != D && NormalStyle()->IsValueAssigned(csvFont) && !ComponentState().Contains(csLoading)) {
    TFont* font = NormalStyle()->Font();
    // A size of 8 scaled from 96 to 120 becomes MulDiv(8, 120, 96) = 10.
    font->SetSize(MulDiv(font->Size(), M, D));
  }
}

// ---- the window -------------------------------------------------------------------------------------

void TcxContainer::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // Without these two styles Windows does not invalidate the whole client area on each change of
  // size; ApplyState invalidates what is needed.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TcxContainer::CreateWindowHandle(const TCreateParams& Params) {
  // An overlong caption is withheld from the creation and set afterwards directly through
  // DefWindowProc, which does not pass through this control's own message handling.
  if (CodePointCount(Params.Caption) < kLongCaption) {
    TcxControl::CreateWindowHandle(Params);
    return;
  }
  TCreateParams shortParams = Params;
  shortParams.Caption.clear();
  TcxControl::CreateWindowHandle(shortParams);
  if (HandleAllocated())
    DefWindowProc(WindowHandle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Params.Caption.c_str()));
}

void TcxContainer::CreateWnd() {
  TcxRefreshBatch batch(this);
  TcxControl::CreateWnd();
  // The inner window is created within the batch, so the refreshes it causes join the one that
  // follows.
  if (FInnerControl && CanGetWindowHandle(FInnerControl)) FInnerControl->HandleNeeded();
  RefreshState();
}

bool TcxContainer::ForwardKeyToInner(TMessage& Message) {
  if (!FInnerControl || !FInnerControl->HandleAllocated()) return false;
  Message.Result = SendMessage(FInnerControl->Handle(), Message.Msg, Message.WParam, Message.LParam);
  return true;
}

void TcxContainer::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case CN_KEYDOWN: case CN_KEYUP: case CN_CHAR:
      // Keys go to the inner window, whose result becomes the container's. Without an inner window
      // they are handled here.
      if (ForwardKeyToInner(Message)) return;
      break;
    case WM_SHOWWINDOW:
      if (!Visible()) return;
      break;
    case WM_NCCALCSIZE:
      // During a recalculation the proposed rectangle is accepted unchanged, which makes the whole
      // window client area.
      if (FRecalcDepth > 0) {
        Message.Result = 0;
        return;
      }
      break;
    // The border is part of the client area and is drawn by Paint, so there is nothing to paint
    // outside it.
    case WM_NCPAINT: Message.Result = 0; return;
    case WM_SETCURSOR:
      if (FInnerControl && reinterpret_cast<HWND>(Message.WParam) == WindowHandle() &&
          LOWORD(Message.LParam) == HTCLIENT) {
        POINT p;
        GetCursorPos(&p);
        p = ScreenToClient(p);
        const TRect& c = ViewInfo()->ClientRect;
        // Over the border, outside the client rectangle, an arrow is shown instead of the cursor
        // meant for the inner control. The result 1 ends the search for a cursor.
        if (!(p.x >= c.Left && p.x < c.Right && p.y >= c.Top && p.y < c.Bottom)) {
          if (Screen) win::SetCursor(Screen->Cursors(crArrow));
          Message.Result = 1;
          return;
        }
      }
      break;
    case CM_SYNCINNERSCROLLBARS: SyncInnerScrollBars(false); return;
    case CM_REFRESHCONTAINERSTATE: RefreshStateAtCursor(false); return;
    case WM_SETFOCUS:
      // For WM_SETFOCUS WParam is the window losing the focus, for WM_KILLFOCUS the one getting
      // it. If that is the inner control, the focus stays within the container and the message is
      // dropped, so no loss or gain is reported.
      if (FInnerControl && FInnerControl->HandleAllocated() &&
          reinterpret_cast<HWND>(Message.WParam) == FInnerControl->Handle())
        return;
      TcxControl::WndProc(Message);
      if (!IsDestroying() && FInnerControl && FInnerControl->HandleAllocated() && FInnerControl->CanFocus())
        FocusInnerControl();
      return;
    case WM_KILLFOCUS:
      if (FInnerControl && FInnerControl->HandleAllocated() &&
          reinterpret_cast<HWND>(Message.WParam) == FInnerControl->Handle())
        return;
      break;
    case WM_WINDOWPOSCHANGING:
      if (IsDestroying()) {
        Message.Result = 0;
        return;
      }
      TcxControl::WndProc(Message);
      // If the outer window still has the focus after the move, it is handed to the inner control,
      // but not while a focus change is in progress.
      if (HandleAllocated() && GetFocus() == Handle() && FInnerControl && FInnerControl->HandleAllocated() &&
          FInnerControl->CanFocus() && !ControlState().Contains(csFocusing))
        if (TCustomForm* form = GetParentForm()) form->FocusControl(FInnerControl);
      return;
    case WM_WINDOWPOSCHANGED:
      TcxControl::WndProc(Message);
      if (!IsDestroying() && DependsOnParentLook()) RefreshState();
      return;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
      if (DragMode() == dmAutomatic && !IsDesigning() && !::DragObject()) {
        // Passing false lets the drag begin only once the mouse has moved some way. The click
        // itself does not reach the base class.
        BeginDrag(false);
        return;
      }
      break;
    default: break;
  }
  TcxControl::WndProc(Message);
}

void TcxContainer::HandleFontChanged(TMessage& Message) {
  // A font that came from the style only calls for a new layout; it is not written back.
  if (FStyleApplying) {
    TcxControl::Dispatch(Message);
    PlaceInnerControl();
    SyncInnerScrollBars(false);
    RefreshState();
    return;
  }
  // Read before SetFont marks the value as assigned. A font that was not assigned before is copied
  // but stays unassigned, so it can still follow the parent.
  bool wasAssigned = NormalStyle()->AssignedValues().Contains(csvFont);
  NormalStyle()->SetFont(Font());
  if (!wasAssigned) NormalStyle()->RemoveAssignedValueQuietly(csvFont);
  TcxControl::Dispatch(Message);
}

void TcxContainer::HandleParentColorChanged(TMessage& Message) {
  // Read before the base handles the message, since following the parent's colour goes through
  // HandleColorChange and writes the style. The mark this leaves is removed below unless the
  // colour was assigned and the parent's is not followed.
  bool wasAssigned = NormalStyle()->AssignedValues().Contains(csvColor);
  TcxControl::Dispatch(Message);
  if (!wasAssigned || ParentColor()) NormalStyle()->RemoveAssignedValueQuietly(csvColor);
  if (NormalStyle()->Color() != Color()) ContainerStyleChanged(NormalStyle());
  if (DependsOnParentLook() && !ParentColor()) Invalidate();
}

void TcxContainer::HandleParentFontChanged(TMessage& Message) {
  bool wasAssigned = NormalStyle()->AssignedValues().Contains(csvFont);
  TcxControl::Dispatch(Message);
  if (!ParentFont()) NormalStyle()->RefreshFont();
  if (!wasAssigned || ParentFont()) NormalStyle()->RemoveAssignedValueQuietly(csvFont);
}

void TcxContainer::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FONTCHANGED: HandleFontChanged(Message); return;
    case CM_PARENTCOLORCHANGED: HandleParentColorChanged(Message); return;
    case CM_PARENTFONTCHANGED: HandleParentFontChanged(Message); return;
    case CM_ENABLEDCHANGED:
      TcxControl::Dispatch(Message);
      for (int i = 0; i < ControlCount(); ++i)
        if (auto* bar = dynamic_cast<TcxScrollBar*>(Controls(i))) bar->SetEnabled(Enabled());
      RefreshState();
      return;
    case CM_CTL3DCHANGED:
    case CM_SYSCOLORCHANGE:
      TcxControl::Dispatch(Message);
      RefreshState();
      return;
    case CM_CURSORCHANGED:
      TcxControl::Dispatch(Message);
      if (FInnerControl) FInnerControl->SetCursor(Cursor());
      return;
    case CM_SHOWINGCHANGED:
      TcxControl::Dispatch(Message);
      // Makes up for a refresh that was put off while the window was hidden.
      if (FRefreshPending && Showing()) RefreshStateAtCursor(false);
      return;
    default: TcxControl::Dispatch(Message);
  }
}

// ---- free routines ----------------------------------------------------------------------------------

bool ContainerHandlesInnerMessage(TcxContainer* Container, TMessage& Message) {
  return Container && Container->InnerControl() && !Container->IsDestroying() && Container->HandleInnerMessage(Message);
}

void LockInnerControlAlignment(TcxContainer* Container, bool Lock) {
  if (Container) Container->LockInnerAlignment(Lock);
}

void PostInnerScrollBarsSync(TcxContainer* Container) {
  if (!Container || Container->IsDestroying()) return;
  // Posted, not sent, so the synchronisation runs after the message now being handled, when the
  // inner control's own scroll bars have settled.
  if (Container->HandleAllocated() && Container->InnerControl())
    PostMessage(Container->Handle(), CM_SYNCINNERSCROLLBARS, 0, 0);
}

bool IsComponentDestroying(TComponent* Component) {
  return Component && Component->ComponentState().Contains(csDestroying);
}
