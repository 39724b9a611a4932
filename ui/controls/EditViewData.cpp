/*
 * Computes how an editor looks, without painting it: from properties, style, bounds and mouse it
 * fills a view info with state, colours, border, buttons and client area. CalculateLayout is the
 * main path and its order matters: the container state picks the style in effect, border and
 * colours follow from that style, buttons are then placed and given states, and the client area is
 * what they leave. The size methods run the same layout over an unbounded rectangle and add the
 * content's size to the resulting insets. Edit may be null, as when a cell is drawn without a live
 * editor; fields such as Focused and Bounds then supply the answers. Several steps leave results
 * in fields of the view data that later steps read.
 */
#include "ui/controls/EditViewData.h"

#include <algorithm>
#include <vector>

#include "platform/theme/Theme.h"
#include "platform/win/Focus.h"
#include "platform/win/Metrics.h"
#include "ui/controls/Container.h"
#include "ui/controls/CustomEdit.h"
#include "ui/controls/EditUtils.h"
#include "ui/controls/ScrollBar.h"
#include "ui/foundation/core/OSVersion.h"
#include "ui/foundation/themes/ThemeManager.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

namespace {

// By holds four edge widths rather than a rectangle. Nothing is clamped, so widths larger than R
// give an inverted result.
TRect Deflated(const TRect& R, const TRect& By) {
  return TRect(R.Left + By.Left, R.Top + By.Top, R.Right - By.Right, R.Bottom - By.Bottom);
}

constexpr TShiftState kMouseButtons{ssLeft, ssRight, ssMiddle};

// Modifier keys are masked out first, so Ctrl with the left button passes, while left and right
// together fail.
bool OnlyLeftButton(TShiftState Shift) { return (Shift * kMouseButtons) == TShiftState{ssLeft}; }

TcxEditPopupBorderStyle PopupBorderStyleOfKind(TcxLookAndFeelKind Kind) {
  switch (Kind) {
    case lfFlat: return epbsFlat;
    case lfStandard: return epbsFrame3D;
    default: return epbsSingle;
  }
}

}  // namespace

TcxEditButtonStyle ButtonStyleOfKind(TcxLookAndFeelKind Kind) {
  switch (Kind) {
    case lfFlat: return btsFlat;
    case lfStandard: return bts3D;
    case lfUltraFlat: return btsUltraFlat;
    default: return btsOffice11;
  }
}

// Undoes ButtonStyleOfKind for the four styles that one yields, but is lossy for the rest: simple
// and hot-flat become flat, and default becomes standard.
TcxLookAndFeelKind KindOfButtonStyle(TcxEditButtonStyle Style) {
  switch (Style) {
    case btsFlat: case btsSimple: case btsHotFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
    case btsOffice11: return lfOffice11;
    default: return lfStandard;
  }
}

// ---- construction -----------------------------------------------------------------------------------

TcxCustomEditViewData::TcxCustomEditViewData(TcxCustomEditProperties* AProperties, TcxCustomEditStyle* AStyle,
                                             bool AIsInplace)
    : IsInplace(AIsInplace), Properties(AProperties), FStyle(AStyle) {
  // The constructor's own steps; descendants run theirs from their constructors.
  TcxCustomEditViewData::InitializeDefaults();
  // clDefault means no override, in which case CalculateColors takes the colour from the style.
  DefaultBackgroundColor = clDefault;
  DefaultTextColor = clDefault;
  TcxCustomEditViewData::LoadPropertiesState();
}

void TcxCustomEditViewData::InitializeDefaults() {
  InplaceContentOffsets = TRect();
  Enabled = true;
}

// Takes a snapshot of the properties. ButtonCount and the alignments stay as they are until this
// runs again, so it has to be repeated after the properties change.
void TcxCustomEditViewData::LoadPropertiesState() {
  ButtonCount = Properties->Buttons()->VisibleCount();
  EditValueFollowsText = Properties->EditValueSource(false) != 0;
  TcxEditAlignment* alignment = Properties->Alignment();
  HorzAlignment = alignment->Horz();
  VertAlignment = alignment->Vert();
  // Must precede FillContentOffsets, whose height correction depends on NativeStyle.
  NativeStyle = UsesNativeEditBorder(FStyle->LookAndFeel());
  FillContentOffsets(ContentOffsets);
}

// The rectangle carries four margins; a stand-alone editor gets 3 at the bottom where an in-place
// one gets 1.
void TcxCustomEditViewData::ButtonAreaMargins(TRect& Margins) {
  Margins = IsInplace ? TRect(1, 1, 1, 1) : TRect(1, 1, 1, 3);
}

void TcxCustomEditViewData::FillContentOffsets(TcxEditContentOffsets& Offsets) {
  ButtonAreaMargins(Offsets.Margins);
  // Tops the horizontal margins up to 3 in total: with 1 on each side Extra is 1, and
  // ContentMarginsTotal adds them up again.
  Offsets.Extra = 3 - Offsets.Margins.Left - Offsets.Margins.Right;
  Offsets.HeightCorrection = NativeStyle ? NativeInnerEditHeightCorrection(Properties, IsInplace) : 0;
  Offsets.Rect = TRect();
  // Bit 2 becomes PressedButtonShiftsContent in CalculateLayout. Bit 1, tested in PaintOptions,
  // stays clear here.
  Offsets.Flags = 2;
}

// Needs both the style's wish and an active theme for edit boxes; a null look-and-feel counts as
// not native.
bool TcxCustomEditViewData::UsesNativeEditBorder(TcxLookAndFeel* LookAndFeel) {
  return LookAndFeel && LookAndFeel->NativeStyle() && IsNativeThemeActive(true, tciEdit);
}

// ---- small answers ----------------------------------------------------------------------------------

void TcxCustomEditViewData::FireDisplayTextHook(String& Text) {
  if (OnGetDisplayText) OnGetDisplayText(this, Text);
}

void TcxCustomEditViewData::DisplayTextForValue(const Variant& Value, String& Text) {
  // The hook comes second, so a handler sees the converted text and can replace it.
  EditValueToDisplayText(Value, Text);
  FireDisplayTextHook(Text);
}

void TcxCustomEditViewData::EditValueToDisplayText(const Variant&, String& Text) { Text.clear(); }

bool TcxCustomEditViewData::ShowsEditingState() { return Edit ? Edit->ShowsEditingState() : Focused; }

// -1 stands for no held button and matches no index in MouseButtonState.
int TcxCustomEditViewData::HeldButtonIndex() { return Edit ? Edit->HeldButtonIndex() : -1; }

bool TcxCustomEditViewData::ButtonHeldDown(TcxCustomEditViewInfo*, int) { return false; }

TSize TcxCustomEditViewData::EditContentSize(TcxCanvas*, const Variant&, const TcxEditSizeProperties&) {
  return TSize(0, 0);
}

int TcxCustomEditViewData::PaintOptions() const {
  int options = PaintFlags;
  if (!RectIsAllZero(InplaceContentOffsets)) options |= epoInplaceContentOffsets;
  if (ContentOffsets.Flags & 1) options |= epoPressedButtonsShiftContent;
  return options;
}

int TcxCustomEditViewData::ButtonWidthOrDefault(int Index) {
  int width = Properties->Buttons()->ButtonAt(Index)->Width();
  // A width of 0 means not set. If the handler leaves it at 0 as well, EditButtonDefaultWidth
  // derives the width from the button's content.
  if (width == 0 && OnGetDefaultButtonWidth) OnGetDefaultButtonWidth(this, Index, width);
  return width;
}

// The first match wins: an editor both hot and focused gives 2, and read-only counts only when it
// is neither. The result serves as the theme state, and it reads the view info's ContainerState,
// which must be set before.
int TcxCustomEditViewData::CalculateEditState(TcxCustomEditViewInfo* AViewInfo) {
  TcxContainerVisualState state = AViewInfo->ContainerState;
  if (state & cvsDisabled) return 4;
  if (state & cvsHot) return 2;
  if (state & cvsFocused) return 5;
  if (Properties->ReadOnly()) return 6;
  return 1;
}

bool TcxCustomEditViewData::HasShadow() { return FStyle->Shadow() && !NativeStyle; }

// Ultra-flat and Office 11 borders have the single border's geometry. What sets them apart is
// their colour, which EditBorderColor takes from the style itself.
TcxEditBorderStyle TcxCustomEditViewData::EffectiveBorderStyle() {
  if (IsInplace) return ebsNone;
  TcxEditBorderStyle style = FStyle->EditBorderStyle();
  return style == ebsUltraFlat || style == ebsOffice11 ? ebsSingle : style;
}

// ---- the container state ----------------------------------------------------------------------------

TcxContainerVisualState TcxCustomEditViewData::ButtonStateAt(const TPoint& P, TShiftState Shift) {
  // Gives the state of the whole editor, not of one button. Disabled excludes everything else, and
  // at design time neither focus nor mouse counts.
  if (!Enabled) return cvsDisabled;
  if (IsDesigning) return cvsNormal;
  TcxContainerVisualState state = Focused ? cvsFocused : cvsNormal;
  TRect hot;
  if (Edit)
    Edit->CalcInnerControlRect(hot);
  else
    hot = Deflated(Bounds, InplaceContentOffsets);
  // A pressed mouse button normally prevents the hot state, so dragging across an editor doesn't
  // light it up. The editor that holds the capture is exempt and stays hot during its own press.
  bool captured = Edit && Edit->HandleAllocated() && GetCapture() == Edit->Handle();
  if (RectContainsPoint(hot, P) && ((Shift * kMouseButtons).Empty() || captured)) state |= cvsHot;
  return state;
}

void TcxCustomEditViewData::CalculateContainerState(const TPoint& P, TShiftState AShift,
                                                    TcxCustomEditViewInfo* AViewInfo) {
  ContainerState = ButtonStateAt(P, AShift);
  ActiveOrHot = (ContainerState & (cvsFocused | cvsHot)) != 0;
  AViewInfo->ContainerState = ContainerState;
  // 0 is no hot tracking, 1 is tracking but idle, 2 is tracking while focused or hot.
  if (IsDesigning || IsInplace || !FStyle->HotTrack())
    AViewInfo->HotTrackMode = 0;
  else
    AViewInfo->HotTrackMode = ActiveOrHot ? 2 : 1;
  // The live editor may use another style for the state just stored, so FStyle is replaced here.
  // The border below and all later layout steps read the new style.
  if (Edit)
    if (TcxCustomEditStyle* style = Edit->StyleInEffect()) FStyle = style;
  TcxEditBorderStyle border = EffectiveBorderStyle();
  // Takes the border from the root style and skips the reduction of ultra-flat and Office 11 to
  // single.
  if (NativeStyle && !IsInplace) border = static_cast<TcxCustomEditStyle*>(FStyle->RootStyle())->EditBorderStyle();
  AViewInfo->EditBorderStyle = border;
}

// ---- the layout -------------------------------------------------------------------------------------

void TcxCustomEditViewData::CalculateLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, int AButton,
                                            TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TShiftState shift = AShift - TShiftState{ssShift, ssAlt, ssCtrl};
  Bounds = ABounds;
  // Has to be read before CalculateContainerState overwrites EditBorderStyle. A change from width
  // 2 to 1 causes the second pass below, one from 1 to 2 does not.
  int oldWidth = ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(AViewInfo->EditBorderStyle));
  CalculateContainerState(P, shift, AViewInfo);
  // The hot area depends on the border's width.
  if (!IsInplace && !NativeStyle &&
      ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(AViewInfo->EditBorderStyle)) < oldWidth)
    CalculateContainerState(P, shift, AViewInfo);

  AViewInfo->BorderStyle = static_cast<TcxContainerBorderStyle>(AViewInfo->EditBorderStyle);
  AViewInfo->ContainerState = ContainerState;
  AViewInfo->Properties = Properties;

  // In place, any non-zero view style stretches the buttons, but not during an unbounded measuring
  // pass, where they would be spread over cxMaxEditBound. A stand-alone editor stretches them for
  // view style 1 alone.
  ButtonsStretched = IsInplace ? ABounds.Right != cxMaxEditBound && Properties->ButtonsViewStyle() != 0
                               : Properties->ButtonsViewStyle() == 1;

  // Must follow the state calculation, which may have changed FStyle, and precede the border
  // calculation, which uses the adopted Painter.
  AViewInfo->AdoptStylePainter(FStyle);
  AViewInfo->Bounds = ABounds;
  AViewInfo->Enabled = Enabled;
  AViewInfo->Focused = Focused;
  AViewInfo->Edit = Edit;
  AViewInfo->HideFocusCue = Edit && KeyboardCueHidden(Edit, UISF_HIDEFOCUS);
  AViewInfo->HideAccelCue = Edit && KeyboardCueHidden(Edit, UISF_HIDEACCEL);
  // Without a live editor these four fields keep the values they already had.
  if (Edit) {
    AViewInfo->HandlesErase = Edit->HandlesSystemErase();
    AViewInfo->InnerControlVisible = Edit->InnerControl() && Edit->InnerControl()->Visible();
    AViewInfo->PaintsValueDirectly = Edit->PaintsValueDirectly();
    AViewInfo->IsContainerInnerControl = dynamic_cast<IcxContainerInnerControl*>(Edit) != nullptr;
  }
  AViewInfo->IsDesigning = IsDesigning;
  AViewInfo->IsInplace = IsInplace;
  AViewInfo->HasInplaceOffsets = !RectIsAllZero(InplaceContentOffsets);
  AViewInfo->PaintOptions = PaintOptions();
  AViewInfo->PressedButtonShiftsContent = (ContentOffsets.Flags & 2) != 0;
  AViewInfo->Edges = FStyle->Edges();
  AViewInfo->Font = FStyle->IsDirectAccess() ? FStyle->Font() : FStyle->DisplayFont();
  AViewInfo->Shadow = !IsInplace && HasShadow();
  AViewInfo->WindowHandle = WindowHandle;

  CalculateBorderAndColors(AViewInfo);
  CalculateButtonViewInfos(ACanvas, ABounds, P, AButton, shift, AViewInfo, AIsMouseEvent);

  TRect extent;
  // Needs the buttons' visible bounds, so it can't move ahead of CalculateButtonViewInfos.
  ClientExtentWithButtons(ACanvas, AViewInfo, extent);
  AViewInfo->ClientRect = Deflated(ABounds, extent);
  // A real inner control reports its own position; otherwise the text area is the whole client
  // area.
  if (Edit && Edit->InnerControl()) {
    RECT r = Edit->InnerControl()->BoundsRect();
    AViewInfo->InnerEditRect = TRect(r.left, r.top, r.right, r.bottom);
  } else {
    AViewInfo->InnerEditRect = AViewInfo->ClientRect;
  }
  // Comes last because a borderless editor takes its popup border from the first button's style.
  CalculatePopupBorderStyle(AViewInfo);
}

void TcxCustomEditViewData::CalculateBorderAndColors(TcxCustomEditViewInfo* AViewInfo) {
  AViewInfo->NativeStyle = NativeStyle;
  // Depends on the ContainerState that CalculateLayout stored, and is used again by the theme
  // lookup in CalculateColors.
  AViewInfo->NativeState = NativeStyle ? CalculateEditState(AViewInfo) : 0;
  if (NativeStyle) {
    AViewInfo->ThemedObjectType = tciEdit;
    // CalculateColors picks its theme part by the same rule; the two must stay in step, or frame
    // and fill would come from different parts.
    AViewInfo->NativePart = IsWindowsVistaOrLater ? 3 : 1;
  }
  TRect extent;
  BorderExtent(extent);
  AViewInfo->BorderExtent = extent;
  AViewInfo->BorderRect = Deflated(AViewInfo->Bounds, extent);
  AViewInfo->ShadowRect = AViewInfo->BorderRect;
  AViewInfo->BorderWidth = EditBorderWidthFor(AViewInfo->EditBorderStyle, AViewInfo->Painter);
  AViewInfo->HasInplaceOffsets = !RectIsAllZero(InplaceContentOffsets);
  // An in-place editor has no border of its own, so BorderColor is left as it was.
  if (!IsInplace) AViewInfo->BorderColor = EditBorderColor();
  CalculateColors(AViewInfo);
}

void TcxCustomEditViewData::CalculateColors(TcxCustomEditViewInfo* AViewInfo) {
  AViewInfo->EditorDefaultColors(DefaultTextColor, DefaultBackgroundColor);
  AViewInfo->TextColor = DefaultTextColor != clDefault ? DefaultTextColor : FStyle->TextColor();
  TColor background;
  // The order decides: an editor following its parent's colour uses the style, then an explicit
  // default background applies, then the style again.
  if (Edit && Edit->DefaultParentColor()) {
    background = FStyle->Color();
  } else if (DefaultBackgroundColor != clDefault) {
    background = DefaultBackgroundColor;
  } else {
    background = FStyle->Color();
    // A disabled native editor takes the theme's fill, but not when the style assigns a colour
    // itself. If the theme has no such colour, the style's stays.
    if (NativeStyle && !Enabled && !FStyle->IsValueAssigned(csvColor)) {
      COLORREF fill = 0;
      int part = IsWindowsVistaOrLater ? 3 : 1;
      if (UxGetThemeColor(AcquireThemeHandle(tciEdit), part, AViewInfo->NativeState, TMT_FILLCOLOR, fill) == S_OK)
        background = static_cast<TColor>(fill);
    }
  }
  AViewInfo->AssignBackgroundColor(background);
}

TColor TcxCustomEditViewData::EditBorderColor() {
  // Focus highlights the border regardless of settings, while the mouse does so only when the
  // style tracks it.
  bool highlighted = (ContainerState & cvsFocused) || ((ContainerState & cvsHot) && FStyle->HotTrack());
  if (TcxCustomLookAndFeelPainterClass skin = FStyle->LookAndFeel()->SkinPainter())
    return skin->ContainerFrameColor(highlighted);
  TcxEditBorderStyle style = FStyle->EditBorderStyle();
  if (style == ebsUltraFlat || style == ebsOffice11) {
    // At design time an enabled editor shows its highlight colour permanently, since the state
    // there is never hot or focused.
    if (highlighted || (IsDesigning && Enabled)) return UltraFlatButtonBorderColor(style == ebsOffice11);
    return clBtnShadow;
  }
  return FStyle->BorderColor();
}

void TcxCustomEditViewData::ExtentOnEdges(int Width, TRect& R) {
  // A side without an edge takes no space: width 2 with the left edge missing gives 0, 2, 2, 2.
  TcxBorders edges = FStyle->Edges();
  R = TRect(edges.Contains(bLeft) ? Width : 0, edges.Contains(bTop) ? Width : 0, edges.Contains(bRight) ? Width : 0,
            edges.Contains(bBottom) ? Width : 0);
}

void TcxCustomEditViewData::BorderExtent(TRect& R) {
  TcxCustomEditStyle* root = static_cast<TcxCustomEditStyle*>(FStyle->RootStyle());
  // The offsets of an in-place editor replace the border completely, shadow included. For the
  // others the first matching case below decides: skin, transparent border, no border, native,
  // then the style's width.
  if (IsInplace) {
    R = InplaceContentOffsets;
    return;
  }
  if (FStyle->LookAndFeel()->SkinPainter())
    PainterBorderExtent(R);
  else if (FStyle->TransparentBorder())
    R = TRect(cxContainerTransparentBorderWidth, cxContainerTransparentBorderWidth, cxContainerTransparentBorderWidth,
              cxContainerTransparentBorderWidth);
  else if (!FStyle->ShowsBorder() || (NativeStyle && root->EditBorderStyle() == ebsNone))
    R = TRect();
  else if (NativeStyle)
    R = TRect(2, 2, 2, 2);
  else
    ExtentOnEdges(ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(EffectiveBorderStyle())), R);
  // The shadow lies outside the border on two sides, so it is added to whichever extent was chosen
  // above.
  if (HasShadow()) {
    R.Right += cxContainerShadowSize;
    R.Bottom += cxContainerShadowSize;
  }
}

void TcxCustomEditViewData::PainterBorderExtent(TRect& R) {
  TcxEditBorderStyle style = FStyle->EditBorderStyle();
  bool transparent = FStyle->TransparentBorder();
  if (!FStyle->ShowsBorder() || (style == ebsNone && !transparent)) {
    R = TRect();
    return;
  }
  // A transparent border reserves the thick border's width whatever the border style, even none.
  if (transparent) style = ebsThick;
  ExtentOnEdges(EditBorderWidthFor(style, FStyle->LookAndFeel()->SkinPainter()), R);
}

// Says where content may begin, which for a native editor comes from the theme and can differ from
// the fixed 2 pixels of BorderExtent.
void TcxCustomEditViewData::ContentExtent(TcxCanvas* ACanvas, TRect& R) {
  if (IsInplace) {
    R = InplaceContentOffsets;
    return;
  }
  if (!NativeStyle) {
    BorderExtent(R);
    return;
  }
  TcxCustomEditStyle* root = static_cast<TcxCustomEditStyle*>(FStyle->RootStyle());
  if (!FStyle->TransparentBorder() && root->EditBorderStyle() == ebsNone) {
    R = TRect();
    return;
  }
  if (root->EditBorderStyle() != ebsNone) {
    // Measures the theme's margins on a 100 by 100 sample: a content rectangle of 3,3,97,97 yields
    // 3 on every side.
    TRect whole(0, 0, 100, 100), content;
    HDC dc = ACanvas ? ACanvas->DeviceContext() : nullptr;
    if (UxGetThemeBackgroundContentRect(AcquireThemeHandle(tciEdit), dc, 1, 1, whole, content) == S_OK) {
      R = TRect(content.Left, content.Top, 100 - content.Right, 100 - content.Bottom);
      return;
    }
  }
  // Reached when the theme call fails, or when a transparent border belongs to a root style
  // without a border.
  R = TRect(1, 1, 1, 1);
}

void TcxCustomEditViewData::ClientExtentWithButtons(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& R) {
  BorderExtent(R);
  // In the view styles made up of buttons, the horizontal insets follow the content extent, the
  // same one PlaceButtons uses for its area.
  if (Properties->ButtonsViewStyle() != 0 && AViewInfo->ButtonCount() > 0) {
    TRect content;
    ContentExtent(ACanvas, content);
    R.Left = content.Left;
    R.Right = content.Right;
  }
  if (HorzScrollBar && HorzScrollBar->Visible()) R.Bottom += HorzScrollBar->Height();
  if (VertScrollBar && VertScrollBar->Visible()) R.Right += VertScrollBar->Width();
  // Takes the maximum, not a sum, because a button's distance from the edge already includes the
  // border. With bounds 0 to 100, a border of 2 and a right-hand button starting at 81, the right
  // inset is 19. Stretched buttons have all lost LeftAlignment by now and so count from the right.
  for (const auto& b : AViewInfo->Buttons) {
    if (b->LeftAlignment)
      R.Left = std::max(R.Left, b->VisibleBounds.Right - Bounds.Left);
    else
      R.Right = std::max(R.Right, Bounds.Right - b->VisibleBounds.Left);
  }
}

// ---- buttons ----------------------------------------------------------------------------------------

TcxEditButtonStyle TcxCustomEditViewData::DefaultButtonStyle() {
  // An explicit style wins. Otherwise the border style decides, or the look-and-feel kind when in
  // place or when there is neither border nor hot tracking. The ebsNone case in the switch is
  // therefore reached only with hot tracking on.
  TcxEditButtonStyle style = FStyle->ButtonStyle();
  if (style != btsDefault) return style;
  TcxEditBorderStyle border = FStyle->EditBorderStyle();
  if (IsInplace || (border == ebsNone && !FStyle->HotTrack())) return ButtonStyleOfKind(FStyle->LookAndFeel()->Kind());
  switch (border) {
    case ebsNone: return btsSimple;
    case ebsSingle: return btsHotFlat;
    case ebsThick: return bts3D;
    case ebsFlat: return btsFlat;
    case ebs3D: return bts3D;
    case ebsUltraFlat: return btsUltraFlat;
    default: return btsOffice11;
  }
}

void TcxCustomEditViewData::CalculatePopupBorderStyle(TcxCustomEditViewInfo* AViewInfo) {
  TcxEditPopupBorderStyle style = FStyle->PopupBorderStyle();
  // Only a default style on a live editor is resolved. A flat border, or no border and no buttons,
  // gives a flat popup; other borders give a single one; a borderless editor with buttons follows
  // its first button.
  if (style == epbsDefault && Edit) {
    TcxEditBorderStyle border = FStyle->EditBorderStyle();
    if (IsInplace)
      style = PopupBorderStyleOfKind(FStyle->LookAndFeel()->Kind());
    else if (border != ebsNone || AViewInfo->ButtonCount() == 0)
      style = border == ebsNone || border == ebsFlat ? epbsFlat : epbsSingle;
    else
      style = PopupBorderStyleOfKind(KindOfButtonStyle(AViewInfo->Button(0)->Data.Style));
  }
  AViewInfo->PopupBorderStyle = style;
}

void TcxCustomEditViewData::CalculateButtonViewInfos(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                     int AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                                     bool AIsMouseEvent) {
  TcxEditButtonTransparency transparency = FStyle->ButtonTransparency();
  bool active = (ContainerState & cvsFocused) != 0;
  bool hot = (ContainerState & cvsHot) != 0;
  // ebtHideInactive shows the buttons only with focus, ebtHideUnselected also under the mouse.
  // Hidden buttons are removed from the view info, so they take no space in the client area
  // either.
  if (ButtonCount == 0 || (!active && transparency == ebtHideInactive) ||
      (!active && !hot && transparency == ebtHideUnselected)) {
    AViewInfo->SetButtonCount(0);
    return;
  }
  AViewInfo->SetButtonCount(ButtonCount);
  // Saved before the reset below. Outside mouse events nothing is carried over, so an old pressed
  // index can't press a button again.
  int pressedBefore = AIsMouseEvent ? AViewInfo->PressedButton : -1;
  AViewInfo->PressedButton = -1;
  AViewInfo->SelectedButton = -1;
  // -1 means no button on that side. PlaceButton fills these in, and MarkEdgeButtons reads them.
  LeftSideLeftmostButtonIndex = LeftSideRightmostButtonIndex = -1;
  RightSideLeftmostButtonIndex = RightSideRightmostButtonIndex = -1;
  // States need the visible bounds for hit testing, and the edge marks come last because they may
  // clear LeftAlignment, which the two earlier steps read.
  PlaceButtons(ACanvas, AViewInfo, ABounds, DefaultButtonStyle());
  CalculateButtonStates(AViewInfo, P, AButton, AShift, pressedBefore);
  MarkEdgeButtons(AViewInfo);
}

void TcxCustomEditViewData::PlaceButtons(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, const TRect& ABounds,
                                         TcxEditButtonStyle Style) {
  TRect area = ABounds;
  // A themed combo box's own drop-down covers the border on newer systems.
  bool nativeCombo = NativeStyle && !IsInplace && IsWindowsVistaOrLater && AViewInfo->ButtonCount() > 0 &&
                     AViewInfo->Button(0)->Data.ComboBoxStyle;
  if (!nativeCombo) {
    TRect extent;
    ContentExtent(ACanvas, extent);
    area = Deflated(area, extent);
  }
  // Taken before the loop, in which every placed button cuts its width from area. What is left
  // afterwards is the free width to distribute.
  int fullWidth = area.Right - area.Left;
  AViewInfo->HasTextButtons = false;
  TcxEditButtons* buttons = Properties->Buttons();
  int visibleIndex = AViewInfo->ButtonCount() - 1;
  // Goes from last to first, so the last button ends up outermost on its side. Hidden buttons are
  // skipped: with the middle one of three hidden, button 2 fills entry 1 and button 0 fills entry
  // 0.
  for (int i = buttons->Count() - 1; i >= 0 && visibleIndex >= 0; --i) {
    TcxEditButton* button = buttons->ButtonAt(i);
    if (!button->Visible()) continue;
    if (button->Kind() == TcxEditButtonKind::bkText && !AViewInfo->HasTextButtons) {
      AViewInfo->HasTextButtons = true;
      // Must happen before the first text button is measured; once is enough, as all captions
      // share the font.
      if (ACanvas) ACanvas->AssignFont(FStyle->DisplayFont());
    }
    TcxEditButtonViewInfo* entry = AViewInfo->Button(visibleIndex);
    entry->ButtonIndex = i;
    entry->Data.Style = Style;
    FillButtonViewInfo(ACanvas, AViewInfo, area, visibleIndex);
    --visibleIndex;
  }
  DistributeButtonWidths(AViewInfo, fullWidth, area.Right - area.Left);
}

void TcxCustomEditViewData::FillButtonViewInfo(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& Area,
                                               int Index) {
  TcxEditButtonViewInfo* entry = AViewInfo->Button(Index);
  TcxEditButton* button = Properties->Buttons()->ButtonAt(entry->ButtonIndex);
  entry->Kind = button->Kind();
  if (entry->Kind == TcxEditButtonKind::bkText) {
    entry->Caption = button->Caption();
    entry->TextColor = button->TextColor();
    entry->VisibleCaption = button->VisibleCaption();
  }
  entry->ContentAlignment = button->ContentAlignment();
  entry->Default = button->Default();
  entry->Glyph = button->AssignedGlyph();
  entry->Hint = button->Hint();
  entry->LeftAlignment = button->LeftAlignment();
  entry->Stretchable = button->Stretchable();
  entry->Width = ButtonWidthOrDefault(entry->ButtonIndex);
  entry->Data.Gradient = FStyle->GradientButtons();
  entry->InPlace = IsInplace;
  entry->Data.NativeStyle = FStyle->LookAndFeel()->NativeStyle();
  // The combo look is meant for a lone drop-down button; a second visible button turns it off.
  entry->Data.ComboBoxStyle = AViewInfo->ButtonCount() == 1 && entry->Kind == TcxEditButtonKind::bkDown;
  TcxEditButtonTransparency transparency = FStyle->ButtonTransparency();
  entry->Data.Transparent = transparency == ebtAlways || (transparency == ebtInactive && !ActiveOrHot);
  entry->FirstEdge = false;
  entry->LastEdge = false;
  // Last, because the width is derived from the kind, glyph, caption and native flags set above.
  PlaceButton(ACanvas, AViewInfo, Area, Index);
}

void TcxCustomEditViewData::PlaceButton(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& Area, int Index) {
  TcxEditButtonViewInfo* entry = AViewInfo->Button(Index);
  // A button that finds no room gets empty rectangles and is not recorded as an edge of its side.
  if (RectHasNoArea(Area)) {
    entry->Bounds = TRect();
    entry->VisibleBounds = TRect();
    return;
  }
  int width = EditButtonDefaultWidth(ACanvas, entry);
  // Bounds keeps the full width while VisibleBounds is cut to the room left. A right-hand button
  // 50 wide in an area from 0 to 30 has Bounds from -20 to 30 and VisibleBounds from 0 to 30.
  int taken = std::min(width, Area.Right - Area.Left);
  if (entry->LeftAlignment) {
    entry->Bounds = TRect(Area.Left, Area.Top, Area.Left + width, Area.Bottom);
    entry->VisibleBounds = TRect(Area.Left, Area.Top, Area.Left + taken, Area.Bottom);
    Area.Left += taken;
    // On the left the first button placed is the leftmost and each later one becomes the rightmost
    // so far; the right side mirrors this.
    if (LeftSideLeftmostButtonIndex == -1) LeftSideLeftmostButtonIndex = Index;
    LeftSideRightmostButtonIndex = Index;
  } else {
    entry->Bounds = TRect(Area.Right - width, Area.Top, Area.Right, Area.Bottom);
    entry->VisibleBounds = TRect(Area.Right - taken, Area.Top, Area.Right, Area.Bottom);
    Area.Right -= taken;
    if (RightSideRightmostButtonIndex == -1) RightSideRightmostButtonIndex = Index;
    RightSideLeftmostButtonIndex = Index;
  }
}

// Shares the free width among the stretchable buttons in proportion to their widths, then moves
// their neighbours to make room.
void TcxCustomEditViewData::DistributeButtonWidths(TcxCustomEditViewInfo* AViewInfo, int FullWidth, int FreeWidth) {
  if (!ButtonsStretched || FreeWidth <= 0) return;
  int count = AViewInfo->ButtonCount();
  std::vector<bool> takesPart(static_cast<std::size_t>(count), false);
  int weight = 0;
  bool any = false;
  for (int i = 0; i < count; ++i) {
    TcxEditButtonViewInfo* b = AViewInfo->Button(i);
    if (b->Stretchable && !ButtonsArrangedVertically(i)) {
      takesPart[static_cast<std::size_t>(i)] = true;
      weight += b->Bounds.Right - b->Bounds.Left;
      any = true;
    }
  }
  // With no stretchable button all of them take part, weighted by the width they already use
  // together.
  if (!any) {
    std::fill(takesPart.begin(), takesPart.end(), true);
    weight = FullWidth - FreeWidth;
  }
  if (weight <= 0) return;

  std::vector<int> extra(static_cast<std::size_t>(count), 0);
  int left = FreeWidth;
  int first = -1;
  for (int i = 0; i < count; ++i)
    if (takesPart[static_cast<std::size_t>(i)]) {
      first = i;
      break;
    }
  for (int i = count - 1; i >= 0; --i) {
    if (!takesPart[static_cast<std::size_t>(i)]) continue;
    TcxEditButtonViewInfo* b = AViewInfo->Button(i);
    // The first participant is handled last and takes the remainder, so rounding loses no pixel.
    // Widths 20 and 30 with 26 free: the second gets 30 * 26 / 50 = 15 and the first the other 11.
    // The product is formed in 64 bits to avoid overflow.
    int e = i == first ? left : static_cast<int>(static_cast<long long>(b->Bounds.Right - b->Bounds.Left) * FreeWidth / weight);
    extra[static_cast<std::size_t>(i)] = e;
    left -= e;
  }
  auto move = [](TcxEditButtonViewInfo* b, int DX) {
    b->Bounds.Left += DX;
    b->Bounds.Right += DX;
    b->VisibleBounds.Left += DX;
    b->VisibleBounds.Right += DX;
  };
  // A left-hand button grows to the right and pushes the left-hand buttons beyond it; the others
  // grow to the left. In the example, right-hand buttons at 26-46 and 46-76 first become 11-31 and
  // 31-76, then 0-31 and 31-76.
  for (int i = count - 1; i >= 0; --i) {
    int e = extra[static_cast<std::size_t>(i)];
    if (e == 0) continue;
    TcxEditButtonViewInfo* b = AViewInfo->Button(i);
    if (b->LeftAlignment) {
      int oldRight = b->Bounds.Right;
      for (int j = 0; j < count; ++j) {
        TcxEditButtonViewInfo* o = AViewInfo->Button(j);
        if (j != i && o->LeftAlignment && o->Bounds.Left >= oldRight) move(o, e);
      }
      b->Bounds.Right += e;
      b->VisibleBounds.Right += e;
    } else {
      int oldLeft = b->Bounds.Left;
      for (int j = 0; j < count; ++j) {
        TcxEditButtonViewInfo* o = AViewInfo->Button(j);
        if (j != i && !o->LeftAlignment && o->Bounds.Right <= oldLeft) move(o, -e);
      }
      b->Bounds.Left -= e;
      b->VisibleBounds.Left -= e;
    }
  }
}

TcxEditButtonState TcxCustomEditViewData::MouseButtonState(TcxCustomEditViewInfo* AViewInfo, int Index,
                                                           const TRect& Bounds, TcxEditButtonState Previous,
                                                           const TPoint& P, int AButton, TShiftState AShift,
                                                           int PressedBefore) {
  const bool held = ButtonHeldDown(AViewInfo, Index);
  // A button the descendant reports as held skips the hit test and the design-time check, so it
  // stays down with the mouse elsewhere.
  if (!held && (IsDesigning || !RectContainsPoint(Bounds, P))) return ebsNormal;
  const bool anyButton = !(AShift * kMouseButtons).Empty();
  const bool leftOnly = OnlyLeftButton(AShift);
  // Covers the pointer coming back, with the left button still down, onto the button that was
  // originally pressed: no new press is reported, so the held index identifies it.
  const bool returnPress = AButton == 0 && AShift.Contains(ssLeft) && Previous == ebsNormal && Index == HeldButtonIndex();
  const bool leftPress = AButton == 1 && leftOnly;
  const bool stillPressed = Previous == ebsPressed && AShift.Contains(ssLeft);
  // Set even when CanPressButtons then refuses the press, so the flag can be true while the state
  // returned is normal.
  if (held || leftPress || stillPressed || returnPress) AViewInfo->IsButtonUnderPressedMouse = true;
  if (!held && !anyButton && !returnPress) {
    AViewInfo->SelectedButton = Index;
    return ebsSelected;
  }
  // A drag that began outside satisfies none of these conditions and leaves the button normal.
  if (held || (returnPress && CanPressButtons()) ||
      (leftOnly && ((leftPress && CanPressButtons()) || Index == PressedBefore)) || stillPressed) {
    AViewInfo->PressedButton = Index;
    return ebsPressed;
  }
  return ebsNormal;
}

void TcxCustomEditViewData::CalculateButtonStates(TcxCustomEditViewInfo* AViewInfo, const TPoint& P, int AButton,
                                                  TShiftState AShift, int PressedBefore) {
  for (int i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* entry = AViewInfo->Button(i);
    // A disabled editor or button skips hit testing. Otherwise the entry's old state is passed as
    // Previous, so it must not be overwritten before this call.
    TcxEditButtonState state = !Enabled || !Properties->Buttons()->ButtonAt(entry->ButtonIndex)->Enabled()
                                   ? ebsDisabled
                                   : MouseButtonState(AViewInfo, i, entry->VisibleBounds, entry->Data.State, P,
                                                      AButton, AShift, PressedBefore);
    // The handler has the last word on the state, and runs before the theme parts because those
    // are looked up from it.
    if (AViewInfo->OnGetButtonState) AViewInfo->OnGetButtonState(AViewInfo, i, state);
    entry->Data.State = state;
    CalculateButtonThemeParts(entry);
  }
}

void TcxCustomEditViewData::MarkEdgeButtons(TcxCustomEditViewInfo* AViewInfo) {
  bool leftGroup = LeftSideLeftmostButtonIndex != -1;
  bool rightGroup = RightSideRightmostButtonIndex != -1;
  if (leftGroup) AViewInfo->Button(LeftSideLeftmostButtonIndex)->FirstEdge = true;
  if (rightGroup) AViewInfo->Button(RightSideRightmostButtonIndex)->LastEdge = true;
  // Two separate groups each get closed on their inner side as well. Stretched buttons of both
  // groups meet to form one row, so only its outer ends are marked.
  if (leftGroup && (!ButtonsStretched || !rightGroup)) AViewInfo->Button(LeftSideRightmostButtonIndex)->LastEdge = true;
  if (rightGroup && (!ButtonsStretched || !leftGroup))
    AViewInfo->Button(RightSideLeftmostButtonIndex)->FirstEdge = true;
  // From here on the buttons count as one row. Placement, stretching and theme parts depend on the
  // alignment and have already run.
  if (ButtonsStretched)
    for (const auto& b : AViewInfo->Buttons) b->LeftAlignment = false;
}

void TcxCustomEditViewData::CalculateButtonThemeParts(TcxEditButtonViewInfo* B) {
  // Cleared first, so a button that is not drawn natively carries no part or state from an earlier
  // layout.
  B->Data.NativePart = 0;
  B->Data.NativeState = 0;
  B->Data.BackgroundPartiallyTransparent = false;
  if (!B->Data.NativeStyle) return;
  TdxThemeClassId themeClass = B->Data.ComboBoxStyle ? tciComboBox : tciButton;
  if (!IsNativeThemeActive(true, themeClass)) return;
  if (B->Data.ComboBoxStyle && IsWindowsVistaOrLater && !IsInplace)
    B->Data.NativePart = B->LeftAlignment ? 7 : 6;
  else
    B->Data.NativePart = 1;
  // Indexed by the button state's ordinal, so the table must follow the order of that enumeration.
  static constexpr int kThemeStates[] = {4, 1, 3, 2};
  B->Data.NativeState = kThemeStates[B->Data.State];
  B->Data.BackgroundPartiallyTransparent =
      UxIsThemeBackgroundPartiallyTransparent(AcquireThemeHandle(themeClass), B->Data.NativePart, B->Data.NativeState);
}

// ---- sizes ------------------------------------------------------------------------------------------

TSize TcxCustomEditViewData::ContentMarginsTotal() {
  // With the base margins this is 3 wide, and 2 high in place or 4 high stand-alone.
  const TRect& m = ContentOffsets.Margins;
  return TSize(m.Left + m.Right + ContentOffsets.Extra, m.Top + m.Bottom);
}

TSize TcxCustomEditViewData::ContentSizeForValue(TcxCanvas* ACanvas, const Variant& Value,
                                                 const TcxEditSizeProperties& Request) {
  if (Properties->ButtonsViewStyle() == 0) return EditContentSize(ACanvas, Value, Request);
  // The content is only buttons: a line of text high.
  ACanvas->AssignFont(FStyle->DisplayFont());
  // The sample has a capital and a descender, so the height covers a full line. The width is 0
  // because the buttons' widths are already in the extent.
  int height = ACanvas->MeasureTextHeight("Zg");
  return TSize(0, height + ContentOffsets.Margins.Top + ContentOffsets.Margins.Bottom);
}

void TcxCustomEditViewData::ButtonsMinimumHeight(TcxCanvas* ACanvas, TSize& Extent, TcxCustomEditViewInfo* AViewInfo,
                                                 TSize& Minimum, const TcxEditSizeProperties&) {
  const TRect& client = AViewInfo->ClientRect;
  const TRect& bounds = AViewInfo->Bounds;
  // Both values are differences between two rectangles, so they hold for an unbounded layout too.
  Extent = TSize((client.Left - bounds.Left) + (bounds.Right - client.Right),
                 (client.Top - bounds.Top) + (bounds.Bottom - client.Bottom));
  Minimum = TSize(0, 0);
  TcxEditButtons* buttons = Properties->Buttons();
  bool fontSelected = false;
  int needed = 0;
  for (int i = 0; i < buttons->Count(); ++i) {
    TcxEditButton* button = buttons->ButtonAt(i);
    if (!button->Visible()) continue;
    if (button->Kind() == TcxEditButtonKind::bkGlyph && button->AssignedGlyph() && !button->AssignedGlyph()->Empty())
      needed = std::max(needed, button->AssignedGlyph()->Height());
    // Captions raise the minimum only in place; a glyph does so in either case.
    if (IsInplace && button->Kind() == TcxEditButtonKind::bkText && ACanvas) {
      if (!fontSelected) {
        ACanvas->AssignFont(FStyle->DisplayFont());
        fontSelected = true;
      }
      needed = std::max(needed, ACanvas->MeasureTextHeight(button->VisibleCaption()));
    }
  }
  // Neither glyph nor caption asks for height, so Minimum stays at zero.
  if (needed <= 0) return;
  if (!AViewInfo->Painter) {
    TRect content;
    ContentExtent(ACanvas, content);
    needed += content.Top + content.Bottom;
  }
  TcxEditButtonStyle style = AViewInfo->ButtonCount() > 0 ? AViewInfo->Button(0)->Data.Style : DefaultButtonStyle();
  needed += EditButtonsContentVerticalOffset(ACanvas, style, NativeStyle);
  // Minimum applies to the content alone, since MeasureEditorSize adds the extent back. With 24
  // needed and an extent of 4 the content must be 20 high, which makes 24 again.
  Minimum.cy = std::max(0, needed - Extent.cy);
}

void TcxCustomEditViewData::CalculateEditorSize(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TSize& Extent,
                                                TSize& Minimum, const TcxEditSizeProperties& Request) {
  std::unique_ptr<TcxCustomEditViewInfo> own;
  // A view info passed in must already be laid out, because only its rectangles are read. The
  // temporary one is freed on return, but its layout also overwrites this object's Bounds and
  // ContainerState.
  if (!AViewInfo) {
    own.reset(static_cast<TcxCustomEditViewInfo*>(Properties->ViewInfoClass()()));
    // Unbounded: nothing is clipped, so the extent is all the layout needs.
    CalculateLayout(ACanvas, TRect(0, 0, cxMaxEditBound, cxMaxEditBound), TPoint(-1, -1), 0, TShiftState(), own.get(),
                    false);
    AViewInfo = own.get();
  }
  ButtonsMinimumHeight(ACanvas, Extent, AViewInfo, Minimum, Request);
}

void TcxCustomEditViewData::MeasureEditorSize(TcxCanvas* ACanvas, const Variant& Value, TSize& Size,
                                              TcxCustomEditViewInfo* AViewInfo, const TcxEditSizeProperties& Request,
                                              bool UseMeasuredContent) {
  TSize extent, minimum;
  CalculateEditorSize(ACanvas, AViewInfo, extent, minimum, Request);
  TcxEditSizeProperties request = Request;
  bool overflow = false;
  // A requested width covers the whole editor, a negative one means unrestricted. With an extent
  // of 23, a request of 100 leaves 77 for the content; a request of 15 leaves nothing, so the
  // content is measured at 0 and the result stays 15.
  if (Request.Width >= 0) {
    request.Width = Request.Width - extent.cx;
    if (request.Width < 0) {
      overflow = true;
      request.Width = 0;
    }
  }
  TSize content = UseMeasuredContent && (Properties->SupportedOperations() & esoAutoWidth)
                      ? ContentSizeForMeasure(ACanvas, Value, request)
                      : ContentSizeForValue(ACanvas, Value, request);
  content.cx = std::max(content.cx, minimum.cx);
  content.cy = std::max(content.cy, minimum.cy);
  Size.cx = overflow ? Request.Width : extent.cx + content.cx;
  Size.cy = extent.cy + content.cy;
  if (!IsInplace && Edit) ApplyConstraints(Size);
}

void TcxCustomEditViewData::ApplyConstraints(TSize& Size) {
  const TSizeConstraints& c = Edit->SizeLimits();
  // A limit of 0 or less is ignored. The minimum is applied after the maximum and wins a conflict:
  // maximum 30 with minimum 50 gives 50.
  if (c.MaxHeight() > 0) Size.cy = std::min(Size.cy, c.MaxHeight());
  if (c.MinHeight() > 0) Size.cy = std::max(Size.cy, c.MinHeight());
  if (c.MaxWidth() > 0) Size.cx = std::min(Size.cx, c.MaxWidth());
  if (c.MinWidth() > 0) Size.cx = std::max(Size.cx, c.MinWidth());
}

// ---- editor metrics ---------------------------------------------------------------------------------

int EditButtonsContentVerticalOffset(TcxCanvas* ACanvas, TcxEditButtonStyle ButtonStyle, bool Native) {
  // Natively this is the theme's top and bottom margin measured on a 100 by 100 sample, or 0 if
  // the theme can't answer.
  if (Native) {
    TRect whole(0, 0, 100, 100), content;
    HDC dc = ACanvas ? ACanvas->DeviceContext() : nullptr;
    if (UxGetThemeBackgroundContentRect(AcquireThemeHandle(tciButton), dc, 1, 1, whole, content) == S_OK)
      return content.Top + (100 - content.Bottom);
    return 0;
  }
  switch (ButtonStyle) {
    case btsDefault: return 0;
    case bts3D: return 4;
    default: return 2;
  }
}

int EditButtonDefaultWidth(TcxCanvas* ACanvas, TcxEditButtonViewInfo* B) {
  TdxThemeClassId themeClass = B->Data.ComboBoxStyle ? tciComboBox : tciButton;
  // Changes the entry itself, not just this result: with no active theme for the class the button
  // is no longer native, and CalculateButtonThemeParts later relies on that.
  if (B->Data.NativeStyle && !IsNativeThemeActive(true, themeClass)) B->Data.NativeStyle = false;
  int extent = 4;
  if (B->Data.NativeStyle) {
    TRect whole(0, 0, 100, 100), content;
    HDC dc = ACanvas ? ACanvas->DeviceContext() : nullptr;
    if (UxGetThemeBackgroundContentRect(AcquireThemeHandle(themeClass), dc, 1, 1, whole, content) == S_OK)
      extent = 100 - (content.Right - content.Left);
  }
  // A width set by the user still can't fall below the button's own frame.
  if (B->Width >= 1) return std::max(B->Width, extent);
  if (B->Kind == TcxEditButtonKind::bkGlyph && B->HasGlyph()) return B->Glyph->Width() + extent;
  int scrollHeight = GetSystemMetrics(SM_CYHSCROLL);
  if (B->Kind == TcxEditButtonKind::bkText) {
    int text = ACanvas ? ACanvas->MeasureTextWidth(B->VisibleCaption) : 0;
    // A caption 30 wide with the default extent gives 4 + 30 + 3 = 37. A short caption, or a call
    // without a canvas, falls back to at least the scroll bar's height.
    return std::max(scrollHeight, extent + text + 3);
  }
  return std::max(scrollHeight, 0);
}

bool EditViewDataHasShadow(TcxCustomEditViewData* ViewData) { return ViewData->HasShadow(); }

// Counts hidden buttons too, unlike ButtonCount, which holds the visible ones.
int NativeInnerEditHeightCorrection(TcxCustomEditProperties* Properties, bool InPlace) {
  return InPlace && Properties->Buttons()->Count() > 0 ? 1 : 0;
}

int EditBorderWidthFor(TcxEditBorderStyle BorderStyle, TcxCustomLookAndFeelPainterClass SkinPainter) {
  return ContainerBorderWidthFor(static_cast<TcxContainerBorderStyle>(BorderStyle), SkinPainter);
}
