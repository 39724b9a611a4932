/*
 * Lays out and paints a captioned container, either a framed box whose caption interrupts one side
 * or a flat panel, in plain, native-themed and skinned looks. The view data measures the caption
 * and stores rectangles in the view info, which then paints background, caption and frame from
 * them, so layout has to precede painting. The control ties both together: property changes go
 * through LayoutChanged, which recomputes the rectangles, realigns children and repaints. Under a
 * skin the caption can move into the window's non-client area, where WndProc reserves a band and
 * paints it.
 */
#include "ui/choice/GroupBox.h"

#include <algorithm>

#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"
#include "ui/choice/ExtEditUtils.h"
#include "ui/controls/EditUtils.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/graphics/DrawingRoutines.h"
#include "ui/foundation/graphics/ParentBackground.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/foundation/painters/StandardPainters.h"
#include "ui/foundation/painters/WinXPPainter.h"

namespace {

// Pixels taken off the right and bottom when a shadow is shown. Layout and painting both use it,
// so a panel 185 wide ends at 182 in each.
constexpr int kGroupBoxShadow = 3;

// Needs no canvas, so border extents can be worked out from the font alone, outside painting.
int HeightOfText(TFont* Font, const char* Text) {
  TSize size;
  FontTextExtent(Font, Text, 0, size);
  return size.cy;
}

// Measures with whatever font the canvas holds, so the caller has to assign the caption font
// first.
TSize SingleLineExtent(TcxCanvas* Canvas, const String& Text) {
  TRect r(0, 0, 1, 1);
  // DT_CALCRECT makes DrawText draw nothing and only resize the rectangle, so the 1 by 1 start is
  // just a seed.
  win::DrawText(Canvas->DeviceContext(), Text.c_str(), -1, reinterpret_cast<win::RECT*>(&r),
                win::DT_SINGLELINE | win::DT_CALCRECT);
  return TSize(r.Right - r.Left, r.Bottom - r.Top);
}

}  // namespace

// ---- TcxPanelStyle ----------------------------------------------------------------------------------

void TcxPanelStyle::DeclareProperties(TPropTable& t) {
  using P = TcxPanelStyle;
  // A property equal to its default is left out of a saved form, so these defaults have to agree
  // with the values a new object starts with.
  t.Add("Active", &P::Active, &P::SetActive).SetDefault(false);
  t.Add("BorderWidth", &P::BorderWidth, &P::SetBorderWidth).SetDefault(0);
  t.Add("CaptionIndent", &P::CaptionIndent, &P::SetCaptionIndent).SetDefault(2);
  t.Add("OfficeBackgroundKind", &P::OfficeBackgroundKind, &P::SetOfficeBackgroundKind).SetDefault(pobkOffice11Color);
  t.Add("WordWrap", &P::WordWrap, &P::SetWordWrap).SetDefault(false);
}

// Copies through the setters, so the clamp and the change checks still apply. Active goes first:
// when the source is inactive, the values after it are stored without a layout each. Sources of
// another type are left to the inherited version.
void TcxPanelStyle::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxPanelStyle*>(Source)) {
    SetActive(source->Active());
    SetBorderWidth(source->BorderWidth());
    SetCaptionIndent(source->CaptionIndent());
    SetWordWrap(source->WordWrap());
    SetOfficeBackgroundKind(source->OfficeBackgroundKind());
    return;
  }
  inherited::Assign(Source);
}

TPersistent* TcxPanelStyle::GetOwner() { return FOwner; }

// While the panel style is inactive its values have no effect on the box, so they are only stored;
// SetActive does the layout once they start to count.
void TcxPanelStyle::ChangedWhileActive() {
  if (FActive && FOwner) FOwner->LayoutChanged();
}

// Tells the owner in both directions, because turning the style off changes the layout as much as
// turning it on.
void TcxPanelStyle::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  if (FOwner) FOwner->LayoutChanged();
}

void TcxPanelStyle::SetBorderWidth(int Value) {
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  ChangedWhileActive();
}

void TcxPanelStyle::SetCaptionIndent(int Value) {
  // Clamped before the comparison, so asking for 0 while 2 is stored counts as no change and
  // starts no layout.
  Value = std::max(Value, 2);
  if (FCaptionIndent == Value) return;
  FCaptionIndent = Value;
  ChangedWhileActive();
}

void TcxPanelStyle::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  ChangedWhileActive();
}

void TcxPanelStyle::SetOfficeBackgroundKind(TcxPanelOffice11BackgroundKind Value) {
  if (FOfficeBackgroundKind == Value) return;
  FOfficeBackgroundKind = Value;
  // DrawBackground reads this kind just for a panel in the Office 11 look, so under other looks a
  // new value is stored without a layout.
  if (FActive && FOwner && FOwner->Style()->LookAndFeel()->Kind() == lfOffice11) FOwner->LayoutChanged();
}

// ---- TcxCustomGroupBoxProperties ----------------------------------------------------------------------

TcxCustomEditViewDataClass TcxCustomGroupBoxProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxGroupBoxViewData>();
}
TClass TcxCustomGroupBoxProperties::EditClass() { return TcxCustomGroupBox::StaticClass(); }
// CalculateLayout casts its view info to TcxGroupBoxViewInfo without a check, so the class
// returned here has to be that one or derive from it.
TcxContainerViewInfoClass TcxCustomGroupBoxProperties::ViewInfoClass() {
  return ContainerViewInfoClassOf<TcxGroupBoxViewInfo>();
}

// ---- TcxGroupBoxViewData ------------------------------------------------------------------------------

TcxCustomGroupBox* TcxGroupBoxViewData::GroupBox() const { return dynamic_cast<TcxCustomGroupBox*>(Edit); }

// True when the caption takes room on one side of the frame. In-place editors, centred captions
// and panels keep the plain border extents.
bool TcxGroupBoxViewData::CaptionShapesFrame() const {
  TcxCustomGroupBox* box = GroupBox();
  return box && !IsInplace && box->Alignment() != alCenterCenter && !box->PanelManner();
}

// The mouse position is ignored: the state follows Enabled alone, so there is no hot or pressed
// look.
TcxContainerVisualState TcxGroupBoxViewData::ButtonStateAt(const TPoint&, TShiftState) {
  return Enabled ? cvsNormal : cvsDisabled;
}

// Replaces the base extent on the caption's side and leaves the other three. The height comes from
// a fixed sample text, so the frame does not shift when the caption changes or is empty.
void TcxGroupBoxViewData::BorderExtent(TRect& R) {
  TcxCustomEditViewData::BorderExtent(R);
  if (!CaptionShapesFrame()) return;
  TcxCustomGroupBox* box = GroupBox();
  const TcxGroupBoxCaptionPosition position = CaptionPositionOf(box->Alignment());
  const int extent = GroupBoxCaptionSideExtent(position, HeightOfText(box->CaptionFont(), "Wg"));
  switch (position) {
    case gcpTop: R.Top = extent; break;
    case gcpBottom: R.Bottom = extent; break;
    case gcpLeft: R.Left = extent; break;
    case gcpRight: R.Right = extent; break;
    default: break;
  }
}

// Fills R with the thickness to keep free on each side, not with coordinates; AdjustClientRect
// subtracts Right and Bottom from the control's size. Border first, then skin margins, then the
// caption side.
void TcxGroupBoxViewData::ClientExtentWithButtons(TcxCanvas*, TcxCustomEditViewInfo* AViewInfo, TRect& R) {
  TcxCustomEditViewData::BorderExtent(R);
  TcxCustomGroupBox* box = GroupBox();
  if (!box) return;
  const TcxGroupBoxCaptionPosition position = CaptionPositionOf(box->Alignment());
  const bool skinned = AViewInfo && AViewInfo->UseSkins && AViewInfo->Painter;
  if (skinned) {
    TRect margins = box->PanelManner() ? AViewInfo->Painter->GroupBoxPanelMargins()
                                       : AViewInfo->Painter->GroupBoxFrameMargins(false, position);
    // An empty caption gets no band, in step with CalculateLayout, which gives it empty rectangles
    // under a skin.
    if (!box->PanelManner() && !box->Caption().empty()) {
      const TRect band =
          SkinnedCaptionBand(position, AViewInfo->Painter->GroupBoxFrameMargins(true, position));
      const bool nonClient = box->IsNonClientCaption();
      // A non-client caption has already moved the client origin down by the band in
      // WM_NCCALCSIZE. Adding the band at the top would count it twice; it goes to the bottom,
      // since the client area is that much shorter. With a band of 20, children still start at the
      // top margin but end 20 earlier. Left captions work likewise with the right margin.
      if (position == gcpTop) (nonClient ? margins.Bottom : margins.Top) += band.Top;
      if (position == gcpLeft) (nonClient ? margins.Right : margins.Left) += band.Left;
    }
    R = TRect(R.Left + margins.Left, R.Top + margins.Top, R.Right + margins.Right, R.Bottom + margins.Bottom);
  }
  if (!CaptionShapesFrame()) return;
  // Without a skin, a text height of 13 and a top extent of 2 give 13 + 2 + 3 = 18. A skin drops
  // the extra 3 because its own margins are already in R.
  const int v = HeightOfText(box->CaptionFont(), "Wg") + R.Top + (skinned ? 0 : 3);
  switch (position) {
    case gcpTop: R.Top = v; break;
    case gcpBottom: R.Bottom = v; break;
    case gcpLeft: R.Left = v; break;
    case gcpRight: R.Right = v; break;
    default: break;
  }
}

// A group box can only veto the shadow, for its alignment, the native theme or a skin; otherwise
// the base class still decides.
bool TcxGroupBoxViewData::HasShadow() {
  TcxCustomGroupBox* box = GroupBox();
  const bool own = !box || (GroupBoxAllowsShadow(box->Alignment(), box->PanelManner()) && !NativeStyle &&
                            !EditStyle()->LookAndFeel()->SkinPainter());
  return own && TcxCustomEditViewData::HasShadow();
}

// Ultra-flat and Office 11 borders take their colour from the look and go to the shadow colour
// when disabled. Other border styles use the style's own colour.
TColor TcxGroupBoxViewData::EditBorderColor() {
  const TcxEditBorderStyle style = EditStyle()->EditBorderStyle();
  if (style == ebsUltraFlat || style == ebsOffice11)
    return Enabled ? UltraFlatButtonBorderColor(style == ebsOffice11) : clBtnShadow;
  return EditStyle()->BorderColor();
}

// Runs the base layout, then sets the caption rectangles in one of three ways: panel, skinned or
// plain. TextRect is where the text goes; CaptionRect is the area DrawCaption clips to and,
// outside panels, the gap PaintBody leaves in the frame.
void TcxGroupBoxViewData::CalculateLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, int AButton,
                                          TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomEditViewData::CalculateLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* info = static_cast<TcxGroupBoxViewInfo*>(AViewInfo);
  TcxCustomGroupBox* box = GroupBox();
  if (IsInplace || !box) return;
  info->IsDesigning = IsDesigning;
  // The font has to be refreshed and put on the canvas before measuring, or the extents below
  // would belong to an older font.
  box->RefreshCaptionFont();
  ACanvas->AssignFont(box->CaptionFont());
  const String caption = box->Caption();
  info->Text = caption;
  const TcxCaptionAlignment alignment = box->Alignment();
  const int W = ABounds.Right - ABounds.Left, H = ABounds.Bottom - ABounds.Top;
  const TSize text = SingleLineExtent(ACanvas, caption);
  const bool skinned = info->UseSkins && info->Painter;
  if (box->PanelManner()) {
    const int shadow = AViewInfo->Shadow ? kGroupBoxShadow : 0;
    const TRect content = PanelCaptionContentRect(alignment, TRect(0, 0, W, H), shadow,
                                                  ContainerBorderWidth(AViewInfo->BorderStyle),
                                                  box->PanelStyle()->CaptionIndent());
    const unsigned flags = PanelCaptionTextFlags(alignment, box->PanelStyle()->WordWrap());
    // DrawText overwrites the rectangle it measures, so it works on a copy; content is still
    // needed to place and to clip the text.
    TRect measured = content;
    win::DrawText(ACanvas->DeviceContext(), caption.c_str(), -1, reinterpret_cast<win::RECT*>(&measured),
                  flags | win::DT_CALCRECT);
    info->TextRect = PanelCaptionTextRect(alignment, content, measured);
    // Text larger than the panel is cut at the content area, because DrawCaption clips to
    // CaptionRect.
    IntersectRects(info->CaptionRect, info->TextRect, content);
  } else if (skinned) {
    // With no caption there is nothing to clip or cut out, and BorderRect stays as the base layout
    // left it.
    if (caption.empty()) {
      info->CaptionRect = info->TextRect = TRect();
      return;
    }
    const TcxGroupBoxCaptionPosition position = CaptionPositionOf(alignment);
    const int qq = SingleLineExtent(ACanvas, "Qq").cy;
    // Stays empty when no handler is attached; otherwise it lets OnMeasureCaptionHeight change the
    // caption height during the layout.
    std::function<void(int&)> measure;
    if (box->OnMeasureCaptionHeight)
      measure = [box, info](int& Value) { box->OnMeasureCaptionHeight(box, info->Painter, Value); };
    const TcxSkinnedCaptionLayout layout =
        SkinnedGroupBoxCaptionLayout(alignment, W, H, text.cx, text.cy, qq,
                                     info->Painter->GroupBoxFrameMargins(true, position), box->IsNonClientCaption(),
                                     measure);
    info->BorderRect = layout.BorderRect;
    info->CaptionRect = layout.CaptionRect;
    info->TextRect = layout.TextRect;
  } else {
    const int shadow = AViewInfo->Shadow ? kGroupBoxShadow : 0;
    // Measured on the same canvas font the caption is drawn with, so the gap in the frame fits the
    // text.
    info->TextRect = PlainGroupBoxCaptionRect(alignment, W, H, shadow, text.cx, text.cy, caption.empty());
    info->CaptionRect = info->TextRect;
  }
}

// ---- TcxGroupBoxViewInfo ------------------------------------------------------------------------------

TcxCustomGroupBox* TcxGroupBoxViewInfo::GroupBox() const { return dynamic_cast<TcxCustomGroupBox*>(Edit); }

// Picks in order: skin, native theme, the look's own painter, and the standard painter when
// Painter is null.
TcxCustomLookAndFeelPainterClass TcxGroupBoxViewInfo::CurrentPainter() const {
  if (UsesSkinPainter()) return Painter;
  if (NativeStyle) return WinXPLookAndFeelPainter();
  return Painter ? Painter : StandardLookAndFeelPainter();
}

// In-place editors and view infos without a group box get just a background. Otherwise the order
// matters: each step paints over the one before.
void TcxGroupBoxViewInfo::PaintBody(TcxCanvas* ACanvas) {
  TcxCustomGroupBox* box = GroupBox();
  if (IsInplace || !box) {
    if (!CustomDrawBackground(ACanvas)) ACanvas->FillRectWithColor(Bounds, BackgroundColor);
    return;
  }
  DrawBackground(ACanvas);
  DrawCaption(ACanvas);
  // Cutting the caption out of the clip region is what makes the gap in the frame. It has to
  // follow DrawCaption, which needs that area itself. A panel's border is unbroken, so nothing is
  // cut out there.
  if (!box->PanelManner()) ACanvas->ExcludeRectFromClip(CaptionRect);
  DrawFrame(ACanvas);
  if (PaintsValueDirectly) PaintButtons(ACanvas);
}

// Takes one of three routes: native theme or Office 11 panel, then skin, then plain. The first two
// return early, so the shadow and flat fill at the end belong to the plain route alone.
void TcxGroupBoxViewInfo::DrawBackground(TcxCanvas* ACanvas) {
  TcxCustomGroupBox* box = GroupBox();
  const bool panel = box->PanelManner();
  const int shadow = Shadow ? kGroupBoxShadow : 0;
  const TRect local(0, 0, Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top);
  const TRect lessShadow(Bounds.Left, Bounds.Top, Bounds.Right - shadow, Bounds.Bottom - shadow);
  const bool office11Panel = panel && !UsesSkinPainter() && box->Style()->LookAndFeel()->Kind() == lfOffice11;
  if ((NativeStyle || office11Panel) && !UsesSkinPainter()) {
    TcxCustomLookAndFeelPainterClass painter = CurrentPainter();
    if (panel) {
      TRect r = lessShadow;
      // Keeps the fill inside the border. A panel of 100 by 60 with no shadow and a border of 1 is
      // filled over 98 by 58.
      if (BorderStyle != cbsNone) r = GrowRect(r, -painter->BorderWidth(), -painter->BorderWidth());
      if (box->IsTransparent()) {
        ACanvas->PushClipRegion();
        ACanvas->ClipToRect(r);
        // The painter gets the full rectangle while the clip holds it to the inside, so the border
        // strip stays untouched.
        painter->DrawGroupBoxControlBackground(ACanvas, box, lessShadow, clDefault, clDefault);
        ACanvas->PopClipRegion();
      } else if (NativeStyle) {
        if (box->UsesParentBackground())
          PaintParentBackground(box, ACanvas, r);
        else
          painter->DrawGroupBoxControlBackground(ACanvas, box, r, BackgroundColor, clDefault);
      } else {
        switch (box->PanelStyle()->OfficeBackgroundKind()) {
          case pobkGradient:
            painter->DrawGroupBoxControlBackground(ACanvas, box, r, Office11GradientLightColor,
                                                   Office11GradientDarkColor);
            break;
          case pobkOffice11Color:
            // A single colour halfway between the two gradient ends; clDefault takes the place of
            // the second colour.
            painter->DrawGroupBoxControlBackground(
                ACanvas, box, r, BlendColorsByPercent(Office11GradientLightColor, Office11GradientDarkColor, 50),
                clDefault);
            break;
          case pobkStyleColor:
            painter->DrawGroupBoxControlBackground(ACanvas, box, r, BackgroundColor, clDefault);
            break;
        }
      }
    } else if (box->IsTransparent() || box->UsesParentBackground()) {
      PaintParentBackground(box, ACanvas, Bounds);
    } else {
      ACanvas->FillRectWithColor(Bounds, BackgroundColor);
    }
    return;
  }
  if (UsesSkinPainter()) {
    // A framed box fills only BorderRect, which the skinned layout set apart from the caption; a
    // borderless one fills its whole bounds.
    const TRect r = panel ? lessShadow : (BorderStyle != cbsNone ? BorderRect : Bounds);
    // A handler that reports the background as done also replaces the skin's frame, since the
    // calls below draw both and DrawFrame adds nothing under a skin.
    if (box->DoCustomDrawContentBackground(ACanvas, r, Painter)) return;
    if (panel) {
      Painter->DrawGroupBoxPanelBackground(ACanvas, r, BorderStyle != cbsNone);
    } else if (BorderStyle == cbsNone) {
      Painter->DrawGroupBoxBackground(ACanvas, r, r);
    } else {
      // Without a caption the skin is told there is no caption side, so the frame is drawn closed.
      const int position = box->Caption().empty() ? gcpNone : CaptionPositionOf(box->Alignment());
      // If the skin has a caption tail in either state, the parent's background is painted first
      // and the frame sides go on top of it.
      if (Painter->GroupBoxCaptionTailLength(false, position) != 0 ||
          Painter->GroupBoxCaptionTailLength(true, position) != 0)
        PaintParentBackground(box, ACanvas, local);
      Painter->DrawGroupBoxSides(ACanvas, r, Edges, position);
    }
    return;
  }
  if (Shadow) PaintContainerShadow(ACanvas, ShadowRect);
  // Leaves whatever is already on the canvas. The box's own IsTransparent, tested next, instead
  // paints the parent's background explicitly.
  if (Transparent) return;
  if (box->IsTransparent())
    PaintParentBackground(box, ACanvas, local);
  else
    ACanvas->FillRectWithColor(local, BackgroundColor);
}

// Serves two callers: PaintBody on the client canvas and PaintNonClientCaption on a window canvas
// with a shifted origin. It works from the stored rectangles, so both get the same picture.
void TcxGroupBoxViewInfo::DrawCaption(TcxCanvas* ACanvas) {
  TcxCustomGroupBox* box = GroupBox();
  if (!box) return;
  ACanvas->PushClipRegion();
  ACanvas->ClipToRect(CaptionRect);
  const String caption = box->Caption();
  // The handler is asked only when there is a caption, and its done flag skips all the default
  // drawing here.
  if (!caption.empty() && !box->DoCustomDrawCaption(ACanvas, CaptionRect, Painter)) {
    const TcxGroupBoxCaptionPosition position = CaptionPositionOf(box->Alignment());
    ACanvas->AssignFont(box->CaptionFont());
    TColor color = TextColor;
    if (UsesSkinPainter() || NativeStyle) {
      TcxCustomLookAndFeelPainterClass painter = CurrentPainter();
      const TColor themed =
          box->PanelManner() ? painter->GroupBoxPanelTextColor() : painter->GroupBoxCaptionTextColor(Enabled, position);
      // A theme that answers clDefault has no colour of its own, so the style's text colour stays.
      if (themed != clDefault) color = themed;
    }
    ACanvas->ActiveFont()->SetColor(color);
    if (UsesSkinPainter() && !box->PanelManner()) {
      TRect r = CaptionRect;
      // A borderless box widens the caption background by the frame margins of the opposite side.
      // The clip is still CaptionRect, so the widened part does not show; the background's own
      // edge just falls outside.
      if (BorderStyle == cbsNone && position != gcpNone) {
        const TRect m = Painter->GroupBoxFrameMargins(false, OppositeCaptionPosition(position));
        r = GrowRectSides(r, m.Left, m.Top, m.Right, m.Bottom);
      }
      Painter->DrawGroupBoxCaptionBackground(ACanvas, r, position);
    }
    ACanvas->ActiveBrush()->SetStyle(bsClear);
    // Hides the underline of the accelerator key while the ampersand is still read as a prefix and
    // not shown.
    const unsigned hidePrefix = HideAccelCue ? win::DT_HIDEPREFIX : 0u;
    // Side captions are turned by a quarter: left ones to the left, right ones to the right.
    if (IsVerticalCaption(box->Alignment(), box->PanelManner())) {
      DrawTextRotated(ACanvas, caption, TextRect, win::DT_VCENTER | hidePrefix, clDefault,
                      position == gcpLeft ? rcTurnLeft : rcTurnRight);
    } else {
      TRect r = TextRect;
      // A panel has to use the same flags CalculateLayout measured with, or lines would wrap
      // differently from the space reserved for them.
      const unsigned flags = box->PanelManner()
                                 ? PanelCaptionTextFlags(box->Alignment(), box->PanelStyle()->WordWrap())
                                 : win::DT_SINGLELINE;
      DrawTextOnDC(ACanvas->DeviceContext(), caption, r, flags | hidePrefix, -1, clDefault, win::TRANSPARENT);
    }
  }
  ACanvas->PopClipRegion();
}

void TcxGroupBoxViewInfo::DrawFrame(TcxCanvas* ACanvas) {
  TcxCustomGroupBox* box = GroupBox();
  const int shadow = Shadow ? kGroupBoxShadow : 0;
  TRect r = BorderRect;
  // Moves the rectangle out from the inner edge by the border width, on the visible edges only.
  // For a panel the next line replaces it with the whole control less the shadow.
  GrowRectOnEdges(r, ContainerBorderWidth(BorderStyle), Edges);
  if (box->PanelManner()) r = TRect(Bounds.Left, Bounds.Top, Bounds.Right - shadow, Bounds.Bottom - shadow);
  if (NativeStyle) {
    if (BorderStyle == cbsNone) return;
    if (box->PanelManner()) {
      CurrentPainter()->DrawControlBorder(ACanvas, r);
      return;
    }
    TRect frame(0, 0, Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top);
    if (!box->Caption().empty()) {
      ACanvas->AssignFont(box->CaptionFont());
      // The frame line runs through the middle of the caption: with a text height of 16 a top
      // caption puts it at 8. Without a caption the frame fills the control.
      const int half = ACanvas->MeasureTextHeight("Qq") / 2;
      switch (CaptionPositionOf(box->Alignment())) {
        case gcpTop: frame.Top = half; break;
        case gcpBottom: frame.Bottom -= half; break;
        case gcpLeft: frame.Left = half; break;
        case gcpRight: frame.Right -= half; break;
        default: break;
      }
    }
    // Passes gcpNone because the gap for the caption already comes from the clip region set in
    // PaintBody.
    WinXPLookAndFeelPainter()->DrawGroupBoxBorder(ACanvas, frame, Enabled, gcpNone, cxBordersAll);
    return;
  }
  // The skin drew its frame together with the background in DrawBackground.
  if (UsesSkinPainter()) return;
  switch (BorderStyle) {
    case cbsSingle: ACanvas->DrawSideFrame(r, BorderColor, 1, Edges); break;
    case cbsThick: ACanvas->DrawSideFrame(r, BorderColor, 2, Edges); break;
    case cbsFlat: FlatLookAndFeelPainter()->DrawGroupBoxBorder(ACanvas, r, Enabled, gcpNone, Edges); break;
    case cbs3D:
      if (box->Ctl3D()) {
        StandardLookAndFeelPainter()->DrawGroupBoxBorder(ACanvas, r, Enabled, gcpNone, Edges);
      } else {
        // Without Ctl3D the bevel becomes two flat lines, an outer one in the window frame colour
        // and an inner one in the background colour.
        ACanvas->DrawSideFrame(r, clWindowFrame, 1, Edges);
        ACanvas->DrawSideFrame(GrowRect(r, -1, -1), BackgroundColor, 1, Edges);
      }
      break;
    default: break;
  }
}

// ---- TcxCustomGroupBox --------------------------------------------------------------------------------

TcxCustomGroupBox::TcxCustomGroupBox(TComponent* AOwner)
    : TcxCustomGroupBox(AOwner, TcxCustomEditClasses{TcxCustomGroupBoxProperties::StaticClass(), nullptr,
                                                     EditDataBindingClassOf<TcxEditDataBinding>()}) {}

TcxCustomGroupBox::TcxCustomGroupBox(TComponent* AOwner, const TcxCustomEditClasses& Classes)
    : TcxCustomEdit(AOwner, Classes) {
  Construct();
}

TcxCustomGroupBox::~TcxCustomGroupBox() = default;

void TcxCustomGroupBox::Construct() { InitializeEditor(); }

void TcxCustomGroupBox::InitializeEditor() {
  TcxCustomEdit::InitializeEditor();
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  style.Include(csCaptureMouse);
  style.Include(csClickEvents);
  SetControlStyle(style);
  SetBounds(Left(), Top(), 185, 105);
  // LayoutChanged returns at once until this font exists, so size changes made earlier in
  // construction cause no layout.
  FCaptionFont = std::make_unique<TFont>();
  RefreshCaptionFont();
  SetTabStop(false);
  FPanelStyle = CreatePanelStyle();
}

std::unique_ptr<TcxPanelStyle> TcxCustomGroupBox::CreatePanelStyle() { return std::make_unique<TcxPanelStyle>(this); }

// Takes a copy, so it has to be called again after a style or font change; BorderExtent reads the
// copy without refreshing it.
void TcxCustomGroupBox::RefreshCaptionFont() {
  if (FCaptionFont) FCaptionFont->Assign(EffectiveFont());
}

void TcxCustomGroupBox::SetAlignment(TcxCaptionAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  LayoutChanged();
}

// Copies the values and keeps the existing object, so Value stays the caller's.
void TcxCustomGroupBox::SetPanelStyle(TcxPanelStyle* Value) {
  FPanelStyle->Assign(Value);
  LayoutChanged();
}

// The order counts: font first, then the rectangles measured with it, then the non-client band,
// then the children placed by those results, and last the repaint.
void TcxCustomGroupBox::LayoutChanged() {
  if (!FCaptionFont) return;  // still being made
  RefreshCaptionFont();
  RefreshStateAtCursor(false);
  UpdateNonClientArea();
  Realign();
  Invalidate();
}

// Without a handler the result is false and the default caption is drawn.
bool TcxCustomGroupBox::DoCustomDrawCaption(TcxCanvas* ACanvas, const TRect& R,
                                            TcxCustomLookAndFeelPainterClass APainter) {
  bool done = false;
  if (OnCustomDrawCaption) OnCustomDrawCaption(this, ACanvas, R, APainter, done);
  return done;
}

bool TcxCustomGroupBox::DoCustomDrawContentBackground(TcxCanvas* ACanvas, const TRect& R,
                                                      TcxCustomLookAndFeelPainterClass APainter) {
  bool done = false;
  if (OnCustomDrawContentBackground) OnCustomDrawContentBackground(this, ACanvas, R, APainter, done);
  return done;
}

// True when the skinned caption sits outside the client area. It guarantees that a skin painter
// exists, which lets WndProc use the painter without checking it.
bool TcxCustomGroupBox::IsNonClientCaption() {
  return !PanelManner() && SupportsNonClientCaption() && Style()->LookAndFeel()->SkinPainter() &&
         !Caption().empty() && FAlignment != alCenterCenter;
}

// Focus and hot tracking choose no style of their own; only Enabled matters.
TcxContainerStyle* TcxCustomGroupBox::ActiveStyle() {
  return Enabled() ? static_cast<TcxContainerStyle*>(Style()) : StyleDisabled();
}

TcxContainerStyleValues TcxCustomGroupBox::HiddenStyleValues() {
  TcxContainerStyleValues values = TcxCustomEdit::HiddenStyleValues();
  values.Include(csvHotTrack);
  return values;
}

// Transparent boxes are excluded here because DrawBackground handles them by a separate test.
bool TcxCustomGroupBox::UsesParentBackground() {
  return UsesNativeStyle() && ParentBackground() && !IsInPlace() && !Transparent();
}

bool TcxCustomGroupBox::InvalidatesChildren() {
  return FRedrawOnResize && (UsesNativeStyle() || Style()->LookAndFeel()->SkinPainter() ||
                             IsNativeThemeActive(true, tciButton));
}

void TcxCustomGroupBox::ContainerStyleChanged(TObject* Sender) {
  // Refreshed before the base class reacts, so a layout it starts already sees the new font.
  RefreshCaptionFont();
  TcxCustomEdit::ContainerStyleChanged(Sender);
}

void TcxCustomGroupBox::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues ChangedValues) {
  TcxCustomEdit::LookAndFeelChanged(Sender, ChangedValues);
  // A change of skin can move the caption into or out of the non-client area, so Windows has to
  // work out the client rectangle again.
  UpdateNonClientArea();
  Invalidate();
}

// Gives the area where children may be placed. It brings the layout up to date first, since the
// extents depend on the view info's skin and painter. During destruction Rect is left as it came.
void TcxCustomGroupBox::AdjustClientRect(win::RECT& Rect) {
  if (IsDestroying()) return;
  EnsureLayout();
  TcxGroupBoxViewInfo* info = GroupBoxViewInfo();
  TRect extent;
  std::unique_ptr<TcxCustomEditViewData> data(CreateEditViewData());
  FillViewDataState(data.get());
  TcxCanvas* canvas = Canvas();
  data->ClientExtentWithButtons(canvas, info, extent);
  TRect r(extent.Left, extent.Top, Width() - extent.Right, TcxCustomEdit::Height() - extent.Bottom);
  // Negative growth shrinks. In a box of 185 by 105 with extents of 1, (1, 1, 184, 104) and a
  // BorderWidth of 4 give (5, 5, 180, 100).
  if (PanelManner()) r = GrowRect(r, -FPanelStyle->BorderWidth(), -FPanelStyle->BorderWidth());
  Rect = r;
}

void TcxCustomGroupBox::ShadowOutline(TRect& R) {
  if (PanelManner()) {
    const int shadow = EditViewInfo()->Shadow ? kGroupBoxShadow : 0;
    R = TRect(0, 0, Width() - shadow, TcxCustomEdit::Height() - shadow);
  } else {
    TcxCustomEdit::ShadowOutline(R);
  }
  // Carries the caption's side out to the edge of the control, so the outline takes in the caption
  // and not just the frame.
  switch (CaptionPositionOf(FAlignment)) {
    case gcpTop: R.Top = 0; break;
    case gcpBottom: R.Bottom = TcxCustomEdit::Height(); break;
    case gcpLeft: R.Left = 0; break;
    case gcpRight: R.Right = Width(); break;
    default: break;
  }
}

void TcxCustomGroupBox::ShadowInsets(TRect& R) {
  TcxCustomEdit::ShadowInsets(R);
  TRect outline;
  ShadowOutline(outline);
  const TRect& frame = EditViewInfo()->BorderRect;
  const TcxGroupBoxCaptionPosition position = CaptionPositionOf(FAlignment);
  // Starts the shadow at the frame line and not at the caption: a frame top of 8 and an outline
  // top of 0 give an inset of 8.
  if (position == gcpTop) R.Top = frame.Top - outline.Top;
  if (position == gcpLeft) R.Left = frame.Left - outline.Left;
}

void TcxCustomGroupBox::Paint() {
  bool done = false;
  if (OnCustomDraw) OnCustomDraw(this, done);
  // A handler that sets done replaces the whole painting, caption and frame included.
  if (!done) TcxCustomEdit::Paint();
}

void TcxCustomGroupBox::CreateWnd() {
  TcxCustomEdit::CreateWnd();
  // Has to follow the base call, since UpdateNonClientArea does nothing until the window handle
  // exists.
  UpdateNonClientArea();
}

void TcxCustomGroupBox::UpdateNonClientArea() {
  if (!HandleAllocated() || !SupportsNonClientCaption()) return;
  // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE although size, position and order stay the
  // same.
  win::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                    win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE |
                        win::SWP_FRAMECHANGED);
  // Posted and not sent, so the redraw and realignment run after the current message is finished.
  win::PostMessage(Handle(), CM_GROUPBOXNCREDRAW, 0, 0);
}

// Paints the caption on a device context for the whole window, because the client one cannot reach
// the band.
void TcxCustomGroupBox::PaintNonClientCaption() {
  TcxGroupBoxViewInfo* info = GroupBoxViewInfo();
  TcxCustomLookAndFeelPainterClass skin = Style()->LookAndFeel()->SkinPainter();
  if (!skin) return;
  const TcxGroupBoxCaptionPosition position = CaptionPositionOf(FAlignment);
  const TRect band = SkinnedCaptionBand(position, skin->GroupBoxFrameMargins(true, position));
  win::HDC dc = win::GetWindowDC(Handle());
  if (!dc) return;
  TCanvas canvas;
  canvas.SetHandle(dc);
  TcxCanvas cx(&canvas);
  TRect r = info->CaptionRect;
  switch (position) {
    // Holds the clip to the depth of the band, so this pass does not paint into the client area.
    case gcpTop: r.Bottom = r.Top + band.Top; break;
    case gcpBottom: r.Top = r.Bottom - band.Bottom; break;
    case gcpLeft: r.Right = r.Left + band.Left; break;
    case gcpRight: r.Left = r.Right - band.Right; break;
    default: break;
  }
  try {
    cx.PushDCState();
    // The layout's coordinates count from the client corner, the window context's from the window
    // corner. Shifting the origin by the band, to -20 for a top band of 20, makes the two agree.
    cx.PlaceWindowOrigin(TPoint(-band.Left, -band.Top));
    cx.ClipToRect(r);
    info->DrawCaption(&cx);
    cx.PopDCState();
  } catch (...) {
    canvas.SetHandle(nullptr);
    win::ReleaseDC(Handle(), dc);
    throw;
  }
  // The canvas lets go of the context before it is released, here and on the exception path, so it
  // is never left holding a dead handle.
  canvas.SetHandle(nullptr);
  win::ReleaseDC(Handle(), dc);
}

void TcxCustomGroupBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_NCCALCSIZE:
      if (IsNonClientCaption()) {
        // The base class computes the usual client rectangle first; the band is then taken off
        // that result.
        TcxCustomEdit::WndProc(Message);
        const TcxGroupBoxCaptionPosition position = CaptionPositionOf(FAlignment);
        const TRect band = SkinnedCaptionBand(
            position, Style()->LookAndFeel()->SkinPainter()->GroupBoxFrameMargins(true, position));
        // LParam points to a RECT or to a structure that begins with one, depending on WParam, so
        // this cast fits both forms.
        auto* r = reinterpret_cast<win::RECT*>(Message.LParam);
        r->left += band.Left;
        r->top += band.Top;
        r->right -= band.Right;
        r->bottom -= band.Bottom;
        return;
      }
      break;
    case win::WM_NCPAINT:
      if (IsNonClientCaption()) {
        // The default non-client painting goes first, or it would cover the caption.
        TcxCustomEdit::WndProc(Message);
        PaintNonClientCaption();
        return;
      }
      break;
    case CM_GROUPBOXNCREDRAW:
      // The message was posted, so the window may have changed in the meantime and the handle is
      // checked again. RDW_FRAME brings on the WM_NCPAINT that draws the caption.
      if (SupportsNonClientCaption() && HandleAllocated()) {
        win::RedrawWindow(Handle(), nullptr, nullptr,
                          win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN);
        Realign();
      }
      break;
    case CM_TEXTCHANGED:
      TcxCustomEdit::WndProc(Message);
      // The caption's rectangles and the frame's gap follow the new text.
      RefreshStateAtCursor(false);
      Invalidate();
      if (IsNonClientCaption()) UpdateNonClientArea();
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<unsigned>(Message.WParam), Caption()) && CanFocus()) {
        // Set only while the focus moves, and cleared on the exception path too, so a failing
        // focus handler cannot leave it on.
        FSelectingByAccelerator = true;
        try {
          // The first child in tab order takes the focus, or any child when none is a tab stop.
          TWinControl* first = FindNextControl(nullptr, true, true, false);
          if (!first) first = FindNextControl(nullptr, true, false, false);
          if (first && first->CanFocus()) first->SetFocus();
        } catch (...) {
          FSelectingByAccelerator = false;
          throw;
        }
        FSelectingByAccelerator = false;
        // Marks the key as handled, even when no child could take the focus.
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  // Messages that left the switch by break get their base handling here; the cases that return
  // have called it themselves or used up the message.
  TcxCustomEdit::WndProc(Message);
}

// ---- TcxGroupBox --------------------------------------------------------------------------------------

void TcxGroupBox::DeclareProperties(TPropTable& t) {
  using G = TcxGroupBox;
  // What every windowed control of a form description publishes; the group box's own come after
  // and take precedence.
  stdctrls_detail::PublishWinControl(t);
  stdctrls_detail::PublishDragAndDock(t);
  stdctrls_detail::PublishDockSite(t);
  t.Add("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode).SetDefault(bdLeftToRight);
  t.Add("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).SetDefault(true);
  t.Add("LookAndFeel", &TcxControl::LookAndFeel, &TcxControl::SetLookAndFeel);
  t.Add("ParentBackground", &TWinControl::ParentBackground, &TWinControl::SetParentBackground).SetDefault(true);
  t.Add("Transparent", &G::Transparent, &G::SetTransparent).SetDefault(false);
  t.Add("Caption", &TControl::Caption, &TControl::SetCaption);
  t.Add("Alignment", &G::Alignment, &G::SetAlignment).SetDefault(alTopLeft);
  // Stored(false) keeps this out of saved forms, as with Color and Font below.
  t.Add("CaptionBkColor", &G::CaptionBkColor, &G::SetCaptionBkColor).Stored(false);
  t.Add("Color", &G::Color, &G::SetColor).Idents(&ColorToIdent, &IdentToColor).Stored(false);
  t.Add("Font", &G::Font, &G::SetFont).Stored(false);
  t.Add("PanelStyle", &G::PanelStyle, &G::SetPanelStyle);
  t.Add("RedrawOnResize", &G::RedrawOnResize, &G::SetRedrawOnResize).SetDefault(true);
  // Changes only the default, to match the SetTabStop(false) in InitializeEditor.
  t.Redeclare("TabStop").SetDefault(false);
  t.Add("Style", &G::Style, &G::SetStyle);
  t.Add("StyleDisabled", &G::StyleDisabled, &G::SetStyleDisabled);
  t.Add("StyleFocused", &G::StyleFocused, &G::SetStyleFocused);
  t.Add("StyleHot", &G::StyleHot, &G::SetStyleHot);
  t.Add("OnCustomDraw", &G::OnCustomDraw);
  t.Add("OnCustomDrawCaption", &G::OnCustomDrawCaption);
  t.Add("OnCustomDrawContentBackground", &G::OnCustomDrawContentBackground);
  t.Add("OnMeasureCaptionHeight", &G::OnMeasureCaptionHeight);
}

namespace {
// Form descriptions create group boxes by class name.
const bool kGroupBoxRegistered = [] {
  // Runs while the program's static objects are initialised; the constant exists only to make this
  // call happen.
  RegisterClassesOf<TcxGroupBox>();
  return true;
}();
}  // namespace
