/*
 * Paints controls from the elements and colours of a skin and hands over to the parent painter
 * where the skin lacks what a method needs. The usual path is the same throughout: a method
 * fetches the skin table through SkinPainterInfo, tests the entries it depends on, then either
 * draws them through DrawSkinElement or calls the parent with its arguments unchanged. The table
 * is looked up afresh on each call instead of being kept, so a painter with no table entry simply
 * behaves like its parent. Size and margin queries read the same kind of elements as the drawing
 * methods, so a change of element in one has to be matched in the other. Methods that narrow the
 * clip region push it first and pop it before they return.
 */
#include "ui/skins/SkinLookAndFeelPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/Gdi.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/graphics/Bitmaps.h"
#include "ui/foundation/graphics/DrawingRoutines.h"
#include "ui/foundation/painters/ExtendedStylePainters.h"

using TSK = TdxSkinLookAndFeelPainter;
using TOP = TcxOffice11LookAndFeelPainter;

// The instance is built on the first call and lives until the program ends, so callers share one
// pointer and must not delete it. SkinPainterInfo passes the painter's own address to the
// registry, which is why a single lasting object is handed out.
const TdxSkinLookAndFeelPainter* SkinLookAndFeelPainter() {
  static const TdxSkinLookAndFeelPainter instance;
  return &instance;
}

// A default button maps to the active state, not to the normal one. Values outside the four listed
// become esNormal; DrawLayoutViewItem relies on this when it casts a plain int to a button state.
TdxSkinElementState SkinElementStateOf(TcxButtonState State) {
  switch (State) {
    case cxbsDefault:
      return esActive;
    case cxbsHot:
      return esHot;
    case cxbsPressed:
      return esPressed;
    case cxbsDisabled:
      return esDisabled;
    default:
      return esNormal;
  }
}

// Gives the position of the picture inside the check box element: 0 unchecked, 1 checked, 2
// grayed. A skin's check box pictures have to be stored in that order.
int SkinCheckImageIndexOf(TcxCheckBoxState State) {
  return State == cbsChecked ? 1 : State == cbsGrayed ? 2 : 0;
}

// A null element draws nothing and is no error, but it also gives no sign that nothing was drawn.
// Callers that want the parent's drawing instead must therefore test the element before they come
// here.
void DrawSkinElement(TcxCanvas* ACanvas, TdxSkinElement* Element, const TRect& R, int ImageIndex,
                     TdxSkinElementState State) {
  if (Element) Element->DrawOnDC(ACanvas->DeviceContext(), R, ImageIndex, State);
}

namespace {

// clNone and clDefault are markers, not colours to paint with, so a skin entry holding either one
// counts as not set.
bool IsUsableColor(TColor C) { return C != clNone && C != clDefault; }
// The weaker of the two tests used by the colour macros: the entry has to exist, but its value may
// still be clNone or clDefault.
bool Present(const TdxSkinColor* C) { return C != nullptr; }
// Tests the pointer before reading the value, so an entry missing from the skin is a plain "no"
// and the caller goes on to its fallback.
bool Valid(const TdxSkinColor* C) { return C && IsUsableColor(C->Value()); }

// Neither this helper nor ImageSizeOf checks its argument, so the element must be known to exist.
// The result is a rectangle in type only: its four fields are the border widths on the left, top,
// right and bottom, ready for RectWithinMargins.
TRect ContentOffsetOf(TdxSkinElement* E) { return E->ContentOffset()->Rect(); }
TSize ImageSizeOf(TdxSkinElement* E) { return TSize(E->ImageSize()); }

}  // namespace

// ---- the table --------------------------------------------------------------------------------------

TdxSkinLookAndFeelPainterInfo* TSK::SkinPainterInfo() const {
  // Null comes back in three cases: there is no registry, this painter is not registered in it, or
  // the registered object is of another class, which the dynamic_cast turns into null. Callers
  // treat all three alike and use the parent painter.
  TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry();
  TObject* info = nullptr;
  if (!registry || !registry->InfoOfPainter(this, info)) return nullptr;
  return dynamic_cast<TdxSkinLookAndFeelPainterInfo*>(info);
}

String TSK::SkinUnitName() const { return "dxSkinsLookAndFeelPainter"; }

// ---- colours ----------------------------------------------------------------------------------------

// A skin-wide or group colour: the skin's value when the test passes, else the parent's answer.
#define VW_SKIN_COLOR(Op, Member, Test)             \
  TColor TSK::Op() const {                          \
    TdxSkinInfo* I = SkinPainterInfo();             \
    if (I && Test(I->Member)) return I->Member->Value(); \
    return TOP::Op();                               \
  }
// An element's Color or TextColor, present whenever the element is.
#define VW_ELEMENT_COLOR(Op, Element, Which)  \
  TColor TSK::Op() const {                    \
    TdxSkinInfo* I = SkinPainterInfo();       \
    if (I && I->Element) return I->Element->Which(); \
    return TOP::Op();                         \
  }
// Stricter than the macro before it: an element that exists but holds clNone or clDefault is
// passed over, and the parent's colour is used.
#define VW_ELEMENT_COLOR_VALID(Op, Element, Which)                             \
  TColor TSK::Op() const {                                                     \
    TdxSkinInfo* I = SkinPainterInfo();                                        \
    if (I && I->Element && IsUsableColor(I->Element->Which())) return I->Element->Which(); \
    return TOP::Op();                                                          \
  }

// The last argument decides what a marker value does. If SkinContentColor holds clDefault,
// DefaultContentColor uses Valid and returns the parent's colour, while DefaultColor58 uses
// Present and returns clDefault itself. Changing the test in a row therefore changes what callers
// may receive.
VW_SKIN_COLOR(DefaultContentColor, SkinContentColor, Valid)
VW_SKIN_COLOR(DefaultColor24, SkinContentColor, Valid)
VW_SKIN_COLOR(DefaultCalculatorColor, SkinContentColor, Valid)
VW_SKIN_COLOR(DefaultColor58, SkinContentColor, Present)
VW_SKIN_COLOR(DefaultColor61, SkinContentColor, Present)
VW_SKIN_COLOR(DefaultContentEvenColor, SkinContentEvenColor, Valid)
VW_SKIN_COLOR(DefaultContentOddColor, SkinContentOddColor, Valid)
VW_SKIN_COLOR(DefaultContentTextColor, SkinContentTextColor, Valid)
VW_SKIN_COLOR(DefaultHyperlinkTextColor, EditorsHyperLinkTextColor, Valid)
VW_SKIN_COLOR(DefaultHeaderBackgroundColor, SkinHeaderBackgroundColor, Present)
VW_SKIN_COLOR(DefaultHeaderBackgroundTextColor, SkinHeaderBackgroundTextColor, Present)
VW_SKIN_COLOR(DefaultCalendarDayTextColor, EditorsCalendarDayTextColor, Valid)
VW_SKIN_COLOR(DefaultCalendarHolidayTextColor, EditorsCalendarHolidayTextColor, Valid)
VW_SKIN_COLOR(DefaultCalendarInactiveDayTextColor, EditorsCalendarInactiveDayTextColor, Valid)
VW_SKIN_COLOR(DefaultCalendarSelectedDayColor, EditorsCalendarSelectedDayColor, Valid)
VW_SKIN_COLOR(DefaultCalendarSelectedDayTextColor, EditorsCalendarSelectedDayTextColor, Valid)
VW_SKIN_COLOR(DefaultCalendarSeparatorColor, EditorsCalendarSeparatorColor, Valid)
VW_SKIN_COLOR(DefaultCalendarTodayFrameColor, EditorsCalendarTodayFrameColor, Valid)
VW_SKIN_COLOR(DefaultCalendarTodayTextColor, EditorsCalendarTodayTextColor, Valid)
VW_SKIN_COLOR(DefaultViewFrameColor, SkinContainerBorderColor, Present)
VW_SKIN_COLOR(DefaultSchedulerNavigatorColor, SchedulerNavigatorColor, Present)
VW_SKIN_COLOR(DefaultSelectionColor, SkinSelectionColor, Present)
VW_SKIN_COLOR(DefaultSelectionTextColor, SkinSelectionTextColor, Present)
VW_SKIN_COLOR(DefaultLayoutControlColor, SkinLayoutControlColor, Present)
VW_SKIN_COLOR(DefaultOffice11GroupRowSeparatorColor, GridGroupRowOffice11SeparatorColor, Present)
VW_SKIN_COLOR(DefaultOffice11GroupRowTextColor, GridGroupRowOffice11TextColor, Present)

VW_ELEMENT_COLOR(DefaultFilterPanelTextColor, GridGridFilterPanel, TextColor)
VW_ELEMENT_COLOR(DefaultFixedLineColor, GridGridFixedLine, Color)
VW_ELEMENT_COLOR(DefaultFixedGridLineColor, GridGridFixedLine, Color)
VW_ELEMENT_COLOR(DefaultGridLineColor, GridGridLine, Color)
VW_ELEMENT_COLOR(DefaultGroupByBoxTextColor, GridGridGroupPanel, TextColor)
VW_ELEMENT_COLOR(DefaultGroupRowColor, GridGroupRow, Color)
VW_ELEMENT_COLOR(DefaultGroupRowTextColor, GridGroupRow, TextColor)
VW_ELEMENT_COLOR(DefaultCardSeparatorColor, GridCardSeparator, Color)
VW_ELEMENT_COLOR(DefaultHeaderColor, CommonHeader, Color)
VW_ELEMENT_COLOR(DefaultHeaderTextColor, CommonHeader, TextColor)
VW_ELEMENT_COLOR(DefaultBandBorderColor, VerticalGridBandBorder, Color)
VW_ELEMENT_COLOR(DefaultCategoryColor, VerticalGridCategory, Color)
VW_ELEMENT_COLOR(DefaultCategoryTextColor, VerticalGridCategory, TextColor)
VW_ELEMENT_COLOR(DefaultRowHeaderColor, VerticalGridRowHeader, Color)
VW_ELEMENT_COLOR(DefaultRowHeaderTextColor, VerticalGridRowHeader, TextColor)
VW_ELEMENT_COLOR(DefaultVerticalGridLineColor, VerticalGridGridLine, Color)
VW_ELEMENT_COLOR(DefaultAppointmentTextColor, SchedulerAppointment, TextColor)
VW_ELEMENT_COLOR(EditButtonCaptionColor, EditorsEditorButton, TextColor)
VW_ELEMENT_COLOR(GroupBoxPanelTextColor, CommonGroupPanelNoBorder, TextColor)
VW_ELEMENT_COLOR_VALID(DefaultGroupPanelColor, GridGridGroupPanel, Color)
VW_ELEMENT_COLOR_VALID(DefaultGroupPanelTextColor, GridGridGroupPanel, TextColor)
VW_ELEMENT_COLOR_VALID(DefaultSchedulerRulerColor, SchedulerRuler, Color)
VW_ELEMENT_COLOR_VALID(DefaultSchedulerRulerTextColor, SchedulerRuler, TextColor)
VW_ELEMENT_COLOR_VALID(DefaultTimeGridHeaderTextColor, SchedulerTimeGridHeader, TextColor)

#undef VW_SKIN_COLOR
#undef VW_ELEMENT_COLOR
#undef VW_ELEMENT_COLOR_VALID

// The aliases ask the painter class they are called on, so a derived skin painter that changes
// the target changes them too.
TColor TSK::DefaultColor22() const { return DefaultHeaderColor(); }
TColor TSK::DefaultBlankHeaderColor() const { return DefaultHeaderColor(); }
// The state argument is ignored, so a header's text has one colour in both states.
// DrawCalendarMonthHeader takes the colour of its arrows from here.
TColor TSK::HeaderTextColorForState(bool) const { return DefaultHeaderTextColor(); }
TColor TSK::DefaultLinkTextColor() const { return DefaultHyperlinkTextColor(); }
TColor TSK::DefaultSelectedAppointmentTextColor() const { return DefaultAppointmentTextColor(); }
TColor TSK::DefaultTextColor78() const { return DefaultTimeGridHeaderTextColor(); }
TColor TSK::DefaultFooterSeparatorColor() const { return DefaultGridLineColor(); }

// Neither the skin table nor the parent is asked, so the answer is clNone even for a painter that
// has no table entry.
TColor TSK::DefaultCalendarBackgroundColor() const { return clNone; }

// Kinds 0 to 3 index the skin's table and any other value goes to the parent. Kinds 2 and 3 fall
// back to kind 0, while kind 1 has no such step. The recursion is one level deep, because kind 0
// cannot meet the condition again.
TColor TSK::DefaultEditorBackgroundColorOfKind(int Kind) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (I && Kind >= 0 && Kind < 4 && Valid(I->EditorsBackgroundColors[Kind]))
    return I->EditorsBackgroundColors[Kind]->Value();
  // Inactive and read-only editors look like normal ones unless the skin says otherwise.
  if (I && (Kind == 2 || Kind == 3)) return DefaultEditorBackgroundColorOfKind(0);
  // Reached with the original Kind only when the skin could not redirect it. For kind 3 with
  // neither its own colour nor one for kind 0, the recursive call arrives here with 0, so the
  // parent is asked for the colour of kind 0.
  return TOP::DefaultEditorBackgroundColorOfKind(Kind);
}

// Follows the same order as the background colours: own entry, then kind 0 for kinds 2 and 3, then
// the parent. Keep the two in step, or an editor could take its text colour from one kind and its
// background from another.
TColor TSK::DefaultEditorTextColorOfKind(int Kind) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (I && Kind >= 0 && Kind < 4 && Valid(I->EditorsTextColors[Kind])) return I->EditorsTextColors[Kind]->Value();
  if (I && (Kind == 2 || Kind == 3)) return DefaultEditorTextColorOfKind(0);
  return TOP::DefaultEditorTextColorOfKind(Kind);
}

TColor TSK::DefaultSizeGripAreaColor() const {
  TdxSkinInfo* I = SkinPainterInfo();
  // Only clDefault sends the question on to the parent here. A form colour of clNone is returned
  // as it is, unlike in the methods that test with Valid.
  if (I && I->FormFormContent && I->FormFormContent->Color() != clDefault) return I->FormFormContent->Color();
  return TOP::DefaultSizeGripAreaColor();
}

TColor TSK::DefaultOffice11GroupRowColor(bool UseWindowColor) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // The entry's value is returned without a test for marker colours, and UseWindowColor matters to
  // the parent alone.
  if (I && I->GridGroupRowOffice11ContentColor) return I->GridGroupRowOffice11ContentColor->Value();
  return TOP::DefaultOffice11GroupRowColor(UseWindowColor);
}

TColor TSK::CalcButtonTextColor(int Kind) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // The bounds test comes before the array is read. A Kind outside 0 to 27, or an entry without a
  // usable colour, goes to the parent.
  if (I && Kind >= 0 && Kind < 28 && Valid(I->EditorsCalcEditTextColors[Kind]))
    return I->EditorsCalcEditTextColors[Kind]->Value();
  return TOP::CalcButtonTextColor(Kind);
}

TColor TSK::ContainerFrameColor(bool Highlighted) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // Null stands for both a missing table and a missing entry, which lets the next line decide on
  // the fallback with one test. A highlighted frame without its own colour goes to the parent, not
  // to the skin's plain border colour.
  TdxSkinColor* c = I ? (Highlighted ? I->SkinContainerHighlightBorderColor : I->SkinContainerBorderColor) : nullptr;
  return c ? c->Value() : TOP::ContainerFrameColor(Highlighted);
}

TColor TSK::ProgressBarTextColor(bool OverFilledPart) const {
  TdxSkinInfo* I = SkinPainterInfo();
  TdxSkinColor* c =
      I ? (OverFilledPart ? I->EditorsProgressBarFilledTextColor : I->EditorsProgressBarEmptyTextColor) : nullptr;
  // A marker colour is refused here, whereas ContainerFrameColor returns whatever its entry holds.
  return Valid(c) ? c->Value() : TOP::ProgressBarTextColor(OverFilledPart);
}

// ---- borders and buttons ----------------------------------------------------------------------------

void TSK::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->SkinContainerBorderColor) return TOP::DrawControlBorder(ACanvas, R);
  // The skin supplies just a colour for this border, so it is drawn as a plain frame one pixel
  // wide on all four sides.
  ACanvas->DrawSideFrame(R, I->SkinContainerBorderColor->Value(), 1, cxBordersAll);
}

void TSK::DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool Vertical) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // Tests the very element that DrawLabelLine will pick for this direction. Without the test, a
  // skin lacking that line would end up in the parent's label line with clDefault colours instead
  // of in the parent's separator.
  if (!I || !(Vertical ? I->EditorsLabelLineVert : I->EditorsLabelLine)) return TOP::DrawSeparator(ACanvas, R, Vertical);
  DrawLabelLine(ACanvas, SeparatorLineBounds(R, 2, Vertical), clDefault, clDefault, Vertical);
}

int TSK::ButtonBorderWidth(TcxButtonState State) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // The border is part of the button's picture, so no separate width is reported. DrawPushButton
  // keeps the caption clear of it through the element's content offset.
  return I && I->CommonButton ? 0 : TOP::ButtonBorderWidth(State);
}

TRect TSK::ButtonGroupBorderWidths(int Count, int Index) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->EditorsEditorButton) return TOP::ButtonGroupBorderWidths(Count, Index);
  // Half of what the button picture has over the navigator glyph size becomes the margin on each
  // side. An 18 by 20 picture around a 14 by 14 glyph gives 2 left and right and 3 above and
  // below. An odd difference loses its half pixel in the integer division. The inner size may come
  // from the parent when the skin has no navigator element.
  const TSize image = ImageSizeOf(I->EditorsEditorButton), inner = NavigatorButtonMinSize();
  const int dx = (image.cx - inner.cx) / 2, dy = (image.cy - inner.cy) / 2;
  return TRect(dx, dy, dx, dy);
}

TColor TSK::ButtonGlyphColor(TcxButtonState State, TColor DefaultColor) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->CommonButton) return TOP::ButtonGlyphColor(State, DefaultColor);
  // A disabled button uses its own text colour if the skin defines one, and otherwise the same
  // colour as an enabled button. DefaultColor is not used once the skin has a button element.
  if (State == cxbsDisabled && I->CommonButtonDisabledText) return I->CommonButtonDisabledText->Value();
  return I->CommonButton->TextColor();
}

void TSK::DrawPushButton(TcxCanvas* ACanvas, const TRect& R, const String& Caption, TcxButtonState State,
                         bool DrawBorder, TColor FaceColor, TColor TextColor, bool WordWrap,
                         int ThemeClassKind) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->CommonButton)
    return TOP::DrawPushButton(ACanvas, R, Caption, State, DrawBorder, FaceColor, TextColor, WordWrap,
                               ThemeClassKind);
  // The picture brings its own face and border, so DrawBorder, FaceColor and ThemeClassKind have
  // no effect from here on.
  DrawSkinElement(ACanvas, I->CommonButton, R, 0, SkinElementStateOf(State));
  TRect r = RectWithinMargins(R, ContentOffsetOf(I->CommonButton));
  // A caller's explicit colour wins, even for a disabled button. clDefault means "let the skin
  // choose", and that choice depends on the state.
  if (TextColor == clDefault) TextColor = ButtonGlyphColor(State, TextColor);
  ACanvas->ActiveFont()->SetColor(TextColor);
  // With a clear brush the text is drawn without a filled box behind it, which would cover the
  // button's picture. The brush is set to solid again at the end, whatever style it had on entry.
  ACanvas->ActiveBrush()->SetStyle(bsClear);
  // An even text height centres the caption the same way in every state; short buttons lift it.
  if (HeightOfRect(r) % 2 != 0) --r.Bottom;
  // Measured after the step above. A content area from 3 to 20 is 17 high, so its bottom moves to
  // 19; the height of 16 is under 18, so the top moves to 2 and the caption is centred between 2
  // and 19.
  if (HeightOfRect(r) < 18) --r.Top;
  if (State == cxbsPressed) {
    const int s = ButtonPressedShift();
    // Only the caption's rectangle moves. The button's picture has been drawn already and shows
    // the pressed state by its own image.
    r = ShiftRect(r, s, s, true);
  }
  if (!Caption.empty())
    ACanvas->DrawTextInRect(Caption, r,
                            ltfCenterHorz | ltfCenterVert | ltfShowPrefix | (WordWrap ? ltfWordBreak : ltfSingleLine),
                            State != cxbsDisabled);
  ACanvas->ActiveBrush()->SetStyle(bsSolid);
}

void TSK::DrawGroupedButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, int Count, int Index,
                            TColor FrameColor) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // Requires the same two elements as DrawEditButton, so the call below cannot slip into the
  // parent's edit button while the parent's grouped button is what should appear.
  if (!I || !I->EditorsEditorButton || !I->EditorsCloseButton)
    return TOP::DrawGroupedButton(ACanvas, R, State, Count, Index, FrameColor);
  // Each button of a group is painted as a right-hand editor button. Count, Index and FrameColor
  // are not used, so a button looks the same wherever it stands in the group.
  DrawEditButton(ACanvas, R, State, bkEditor, cxbpRight);
}

void TSK::DrawButtonGroupFrame(TcxCanvas* ACanvas, const TRect& R, bool Emphasized, bool Hot) const {
  // Any table entry suppresses the frame altogether, whichever elements it holds, and the group is
  // left with what its buttons draw themselves.
  if (!SkinPainterInfo()) TOP::DrawButtonGroupFrame(ACanvas, R, Emphasized, Hot);
}

void TSK::DrawEditButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, TcxEditButtonGlyphKind Kind,
                         TcxEditBtnPosition Position) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // Both elements are required whatever the Kind, so a skin that has just one of them leaves all
  // edit buttons to the parent and the set stays uniform.
  if (!I || !I->EditorsCloseButton || !I->EditorsEditorButton)
    return TOP::DrawEditButton(ACanvas, R, State, Kind, Position);
  // The clip keeps the enlarged button inside R. From here to the matching pop there must be no
  // return, or the caller would go on drawing with this region.
  ACanvas->PushClipRegion();
  ACanvas->ClipToRect(R);
  TdxSkinElement* button = Kind == bkClose ? I->EditorsCloseButton : I->EditorsEditorButton;
  const bool merge = I->EditorsEditorButtonMergeBorders;
  TRect r = R;
  // The button's own border then lies over the editor's, outside the clip.
  if (merge) r = GrowRectSides(r, Position == cxbpLeft ? 1 : 0, 1, Position == cxbpRight ? 1 : 0, 1);
  DrawSkinElement(ACanvas, button, r, 0, SkinElementStateOf(State));
  // The content area is measured from the enlarged rectangle, because that is where the button's
  // picture and its borders really lie.
  TRect glyph = RectWithinMargins(r, ContentOffsetOf(button));
  // With merged borders the glyph area is widened to the editor's edge. For a right-hand button
  // from 100 to 117, the picture reaches 118 and the glyph area is made to end at 117.
  if (merge) {
    if (Position == cxbpLeft)
      glyph.Left = r.Left + 1;
    else
      glyph.Right = r.Right - 1;
  }
  if (Kind == bkEllipsis) {
    // Three dots of size d with two gaps of 2 take 3 * d + 4 pixels. With d = 2 that is 10, and
    // the dots start at 0, 4 and 8; with d = 1 it is 7, and they start at 0, 3 and 6. Glyph areas
    // narrower than 12 get the small dots.
    const int d = WidthOfRect(glyph) < 12 ? 1 : 2;
    const TRect dots = CenterExtentInRect(glyph, 3 * d + 4, d);
    // The dots take the ordinary editor button's text colour and do not change with the state.
    const TColor color = I->EditorsEditorButton->TextColor();
    for (int i = 0; i < 3; ++i) {
      const int x = dots.Left + i * (d + 2);
      ACanvas->FillRectWithColor(TRect(x, dots.Top, x + d, dots.Top + d), color);
    }
  } else if (TdxSkinElement* g = I->EditorsButtonGlyphs[Kind]) {
    // The glyph does not follow the button's state: only the button's background does.
    g->Glyph()->DrawOnDC(ACanvas->DeviceContext(), glyph, 0, esNormal);
  }
  ACanvas->PopClipRegion();
}

int TSK::EditButtonCaptionOffset() const { return SkinPainterInfo() ? 1 : TOP::EditButtonCaptionOffset(); }

TSize TSK::EditButtonMinSize() const {
  TdxSkinInfo* I = SkinPainterInfo();
  // The close button's picture is not considered, so the size is that of an ordinary editor button
  // even where a close button will be drawn.
  return I && I->EditorsEditorButton ? ImageSizeOf(I->EditorsEditorButton) : TOP::EditButtonMinSize();
}

void TSK::DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor Color) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->GridPlusMinus) return TOP::DrawExpandBox(ACanvas, R, Expanded, Color);
  // Picture 1 is the expanded box and picture 0 the collapsed one. The layout view's expand button
  // and the group box button number theirs the other way round.
  DrawSkinElement(ACanvas, I->GridPlusMinus, R, Expanded ? 1 : 0);
}

void TSK::DrawSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor BorderColor,
                             TColor Color) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->GridPlusMinus) return TOP::DrawSmallExpandBox(ACanvas, R, Expanded, BorderColor, Color);
  // Uses the full-size element, stretched or shrunk to whatever R asks for. Both colour arguments
  // serve the parent alone.
  DrawSkinElement(ACanvas, I->GridPlusMinus, R, Expanded ? 1 : 0);
}

void TSK::DrawRotatedGroupExpander(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Expanded,
                                   int Position) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->GridPlusMinus) return TOP::DrawRotatedGroupExpander(ACanvas, R, State, Expanded, Position);
  // The skin has no turned variants, so State and Position are dropped and the ordinary box is
  // drawn. The colour passed is a mere placeholder, since DrawExpandBox ignores it when the
  // element exists.
  DrawExpandBox(ACanvas, R, Expanded, clDefault);
}

int TSK::ExpandBoxSize() const {
  TdxSkinInfo* I = SkinPainterInfo();
  // A single number stands for both directions, and it is the picture's height.
  return I && I->GridPlusMinus ? ImageSizeOf(I->GridPlusMinus).cy : TOP::ExpandBoxSize();
}

TSize TSK::CheckBoxSize() const {
  TdxSkinInfo* I = SkinPainterInfo();
  return I && I->EditorsCheckbox ? ImageSizeOf(I->EditorsCheckbox) : TOP::CheckBoxSize();
}

void TSK::DrawCheckBox(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State,
                       TcxCheckBoxState CheckState) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->EditorsCheckbox) return TOP::DrawCheckBox(ACanvas, R, State, CheckState);
  // Two separate choices meet here: the check state picks the picture and the button state picks
  // its look, so a grayed box can still be hot or disabled.
  DrawSkinElement(ACanvas, I->EditorsCheckbox, R, SkinCheckImageIndexOf(CheckState), SkinElementStateOf(State));
}

void TSK::DrawRadioButton(TcxCanvas* ACanvas, int X, int Y, TcxButtonState State, bool Checked, bool Focused,
                          TColor BackColor, bool IsDesigning) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->EditorsRadioButton)
    return TOP::DrawRadioButton(ACanvas, X, Y, State, Checked, Focused, BackColor, IsDesigning);
  // The caller gives only the top left corner, and the picture's size supplies the rest: a 13 by
  // 13 picture at 10, 5 covers 10, 5 to 23, 18. RadioButtonGlyphSize reports the same size for
  // layout.
  const TSize size = ImageSizeOf(I->EditorsRadioButton);
  const TRect r(X, Y, X + size.cx, Y + size.cy);
  // The fill has to come before the picture. With clDefault nothing is filled, and what is already
  // on the canvas shows through the picture's transparent parts.
  if (BackColor != clDefault) ACanvas->FillRectWithColor(r, BackColor);
  DrawSkinElement(ACanvas, I->EditorsRadioButton, r, Checked ? 1 : 0, SkinElementStateOf(State));
}

TSize TSK::RadioButtonGlyphSize() const {
  TdxSkinInfo* I = SkinPainterInfo();
  return I && I->EditorsRadioButton ? ImageSizeOf(I->EditorsRadioButton) : TOP::RadioButtonGlyphSize();
}

void TSK::DrawLabelLine(TcxCanvas* ACanvas, const TRect& R, TColor ShadowColor, TColor HighlightColor,
                        bool Vertical) const {
  TdxSkinInfo* I = SkinPainterInfo();
  TdxSkinElement* e = I ? (Vertical ? I->EditorsLabelLineVert : I->EditorsLabelLine) : nullptr;
  if (!e) return TOP::DrawLabelLine(ACanvas, R, ShadowColor, HighlightColor, Vertical);
  // The element holds its own light and dark parts, so the shadow and highlight colours are not
  // needed.
  DrawSkinElement(ACanvas, e, R);
}

int TSK::LabelLineThickness() const {
  TdxSkinInfo* I = SkinPainterInfo();
  // Taken from the horizontal line's minimum size, not from its picture. The vertical line is not
  // consulted.
  return I && I->EditorsLabelLine ? I->EditorsLabelLine->MinSize()->CurrentSize().cy : TOP::LabelLineThickness();
}

// ---- headers and cells ------------------------------------------------------------------------------

void TSK::DrawCellContent(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxButtonState State,
                          TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine,
                          bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor, TColor BackColor,
                          const TcxDrawBackgroundEvent& OnDrawBackground, bool Solid) const {
  // The header element is what stands under the text instead of a fill.
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->CommonHeader)
    return TOP::DrawCellContent(ACanvas, Bounds, TextBounds, State, AlignmentHorz, AlignmentVert, MultiLine,
                                ShowEndEllipsis, Text, Font, TextColor, BackColor, OnDrawBackground, Solid);
  // Leaves before the brush and font are touched, so an empty cell has no effect on the canvas at
  // all. DrawBlankHeader depends on this when it passes an empty text and no font.
  if (Text.empty()) return;
  ACanvas->ActiveBrush()->SetStyle(bsClear);
  // Without a font, the one already selected on the canvas is kept. The colour is set afterwards
  // so that the caller's TextColor is what holds in either case.
  if (Font) ACanvas->AssignFont(Font);
  ACanvas->ActiveFont()->SetColor(TextColor);
  // Horizontal and vertical placement, wrapping and the ellipsis are independent bits of one
  // value. Any alignment that is neither left nor right counts as centred.
  LibraryTextFlags flags = AlignmentHorz == taLeftJustify    ? ltfAlignLeft
                           : AlignmentHorz == taRightJustify ? ltfAlignRight
                                                             : ltfCenterHorz;
  flags |= AlignmentVert == vaTop ? ltfAlignTop : AlignmentVert == vaBottom ? ltfAlignBottom : ltfCenterVert;
  flags |= MultiLine ? ltfWordBreak : ltfSingleLine;
  if (ShowEndEllipsis) flags |= ltfEndEllipsis;
  // The text is placed by TextBounds alone. Bounds, BackColor, Solid and the background event play
  // no part, because the header element has been drawn by the caller.
  ACanvas->DrawTextInRect(Text, TextBounds, flags, true);
  ACanvas->ActiveBrush()->SetStyle(bsSolid);
}

void TSK::DrawColumnHeader(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxBorders Neighbours,
                           TcxBorders Sides, TcxButtonState State, TAlignment AlignmentHorz,
                           TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const String& Text,
                           TFont* Font, TColor TextColor, TColor BackColor,
                           const TcxDrawBackgroundEvent& OnDrawBackground, bool Flag, bool Special) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // Special selects a different element, and if the skin lacks it the parent draws the header; the
  // ordinary header element is not tried in its place.
  TdxSkinElement* e = I ? (Special ? I->CommonHeaderSpecial : I->CommonHeader) : nullptr;
  if (!e)
    return TOP::DrawColumnHeader(ACanvas, Bounds, TextBounds, Neighbours, Sides, State, AlignmentHorz,
                                 AlignmentVert, MultiLine, ShowEndEllipsis, Text, Font, TextColor, BackColor,
                                 OnDrawBackground, Flag, Special);
  ACanvas->PushClipRegion();
  ACanvas->ClipToRect(Bounds);
  // A hidden side's border falls outside the clip, so neighbours share one line.
  const TRect r = GrowRectSides(Bounds, Sides.Contains(bLeft) ? 0 : 1, Sides.Contains(bTop) ? 0 : 1,
                                Sides.Contains(bRight) ? 0 : 1, Sides.Contains(bBottom) ? 0 : 1);
  // Take bounds 0, 0, 100, 20 without the left side: the element is drawn from -1, its left border
  // falls in column -1, and the clip at 0 cuts it off. A side that is present is not enlarged, so
  // its border stays visible.
  DrawSkinElement(ACanvas, e, r, 0, SkinElementStateOf(State));
  // The clip is removed before the text is drawn, so the text is limited by its own rectangle and
  // not by the header's bounds.
  ACanvas->PopClipRegion();
  DrawCellContent(ACanvas, HeaderContentBounds(Bounds, Sides), TextBounds, State, AlignmentHorz, AlignmentVert,
                  MultiLine, ShowEndEllipsis, Text, Font, TextColor, BackColor, OnDrawBackground, false);
}

void TSK::DrawColumnHeaderDirect(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds,
                                 TcxBorders Neighbours, TcxBorders Sides, TcxButtonState State,
                                 TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine,
                                 bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor,
                                 TColor BackColor, const TcxDrawBackgroundEvent& OnDrawBackground) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // The header element has to be tested here, because the call below drops the background event.
  // Only when the element covers the header is that handler not needed; otherwise the parent
  // receives it.
  if (!I || !I->CommonHeader)
    return TOP::DrawColumnHeaderDirect(ACanvas, Bounds, TextBounds, Neighbours, Sides, State, AlignmentHorz,
                                       AlignmentVert, MultiLine, ShowEndEllipsis, Text, Font, TextColor, BackColor,
                                       OnDrawBackground);
  DrawColumnHeader(ACanvas, Bounds, TextBounds, Neighbours, Sides, State, AlignmentHorz, AlignmentVert, MultiLine,
                   ShowEndEllipsis, Text, Font, TextColor, BackColor, nullptr, false, false);
}

void TSK::DrawHeaderDivider(TcxCanvas* ACanvas, const TRect& Bounds, int IndentSize, TColor Color,
                            const TcxPaintParams& Params) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->SkinHeaderBackgroundColor) return TOP::DrawHeaderDivider(ACanvas, Bounds, IndentSize, Color, Params);
  // Both ends are shortened by the indent: bounds from 0 to 100 with an indent of 6 are filled
  // from 6 to 94. An indent of more than half the width would turn the rectangle inside out, and
  // nothing here checks for that.
  ACanvas->FillRectWithColor(TRect(Bounds.Left + IndentSize, Bounds.Top, Bounds.Right - IndentSize, Bounds.Bottom),
                             I->SkinHeaderBackgroundColor->Value());
}

TcxBorders TSK::VisibleHeaderSides(TcxBorders Neighbours) const {
  // Starts from the parent's set and can only take sides away. A header with a neighbour on its
  // left or above gives up that side, and DrawColumnHeader then pushes the border out of its clip.
  // Of two columns side by side, the first draws the line between them and the second does not.
  TcxBorders sides = TOP::VisibleHeaderSides(Neighbours);
  if (!SkinPainterInfo()) return sides;
  if (Neighbours.Contains(bLeft)) sides.Exclude(bLeft);
  if (Neighbours.Contains(bTop)) sides.Exclude(bTop);
  return sides;
}

// Any table entry makes the header count as not opaque. IsHeaderElementOpaque gives the finer
// answer, taken from the header picture itself.
bool TSK::HeaderIsOpaque() const { return SkinPainterInfo() ? false : TOP::HeaderIsOpaque(); }

bool TSK::IsHeaderElementOpaque() const {
  TdxSkinInfo* I = SkinPainterInfo();
  // Opaque here means that the picture can be drawn without blending. If it needs blending, what
  // lies under the header shows through and has to be painted first.
  return I && I->CommonHeader ? !I->CommonHeader->NeedsAlphaBlend() : TOP::IsHeaderElementOpaque();
}

void TSK::DrawBlankHeader(TcxCanvas* ACanvas, TRect& R) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->CommonHeader) return TOP::DrawBlankHeader(ACanvas, R);
  // R is widened by one pixel at each end while all borders are drawn, so a header from 0 to 50
  // has its side borders in columns -1 and 50, just outside R. DrawColumnHeader clips to the
  // widened rectangle, not to R. The caller's R itself stays unchanged.
  const TRect r = GrowRectSides(R, 1, 0, 1, 0);
  DrawColumnHeader(ACanvas, r, r, TcxBorders(), cxBordersAll, cxbsNormal, taLeftJustify, vaCenter, false, false, "",
                   nullptr, clDefault, clDefault, nullptr, false, false);
}

void TSK::DrawCalendarMonthHeader(TcxCanvas* ACanvas, const TRect& R, const String& Text, TcxBorders Neighbours,
                                  const TcxPaintParams& Params, int Which, int ArrowOffset,
                                  const TcxDrawBackgroundEvent& OnDrawBackground) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->CommonHeader)
    return TOP::DrawCalendarMonthHeader(ACanvas, R, Text, Neighbours, Params, Which, ArrowOffset, OnDrawBackground);
  // The sides come from VisibleHeaderSides, so months placed next to each other share one line in
  // the same way as columns do.
  DrawColumnHeader(ACanvas, R, R, Neighbours, VisibleHeaderSides(Neighbours), cxbsNormal, taCenter, vaCenter, false,
                   false, Text, Params.Font, Params.TextColor, Params.Color, OnDrawBackground, false, false);
  // The arrows come last because the header's picture would cover them.
  DrawMonthHeaderArrows(ACanvas, R, Which, ArrowOffset, HeaderTextColorForState(false));
}

// ---- grid, footer, filter and layout-view parts -----------------------------------------------------

void TSK::DrawGroupByBoxBackground(TcxCanvas* ACanvas, const TRect& R, bool Transparent, TColor Color,
                                   TBitmap* Bitmap) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->GridGridGroupPanel) return TOP::DrawGroupByBoxBackground(ACanvas, R, Transparent, Color, Bitmap);
  // The element covers the whole area, so a caller's transparency, colour and bitmap are honoured
  // only by the parent. The filter panel below works the same way.
  DrawSkinElement(ACanvas, I->GridGridGroupPanel, R);
}

void TSK::DrawFilterPanelBackground(TcxCanvas* ACanvas, const TRect& R, bool Transparent, TColor Color,
                                    TBitmap* Bitmap) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->GridGridFilterPanel) return TOP::DrawFilterPanelBackground(ACanvas, R, Transparent, Color, Bitmap);
  DrawSkinElement(ACanvas, I->GridGridFilterPanel, R);
}

void TSK::DrawFilterDropDownArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State,
                                        bool Active) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // A skin that lacks the active picture gets the parent's active button, and not its own inactive
  // one, so the difference between the two stays visible.
  TdxSkinElement* e = I ? (Active ? I->GridFilterButtonActive : I->GridFilterButton) : nullptr;
  if (!e) return TOP::DrawFilterDropDownArrowButton(ACanvas, R, State, Active);
  DrawSkinElement(ACanvas, e, R, 0, SkinElementStateOf(State));
}

void TSK::DrawFilterCloseGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->EditorsCloseButton) return TOP::DrawFilterCloseGlyph(ACanvas, R, State);
  DrawSkinElement(ACanvas, I->EditorsCloseButton, R, 0, SkinElementStateOf(State));
}

TPoint TSK::FilterCloseGlyphSize() const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->EditorsCloseButton) return TOP::FilterCloseGlyphSize();
  const TSize s = ImageSizeOf(I->EditorsCloseButton);
  // The point is used as a pair of lengths: X carries the width and Y the height.
  return TPoint(s.cx, s.cy);
}

TSize TSK::SmallCloseButtonSize() const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->PageControlTabHeaderCloseButton) return TOP::SmallCloseButtonSize();
  // Reports the element's minimum size, not the size of its picture, so the two may differ when
  // the button is laid out.
  return I->PageControlTabHeaderCloseButton->MinSize()->CurrentSize();
}

void TSK::DrawSmallCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->PageControlTabHeaderCloseButton) return TOP::DrawSmallCloseButton(ACanvas, R, State);
  DrawSkinElement(ACanvas, I->PageControlTabHeaderCloseButton, R, 0, SkinElementStateOf(State));
}

void TSK::DrawFooterPanel(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->GridFooterPanel) return TOP::DrawFooterFrame(ACanvas, R);
  // Only the frame is to be painted, so the inside is cut from the clip first. With offsets of 2
  // all round, a separator of 1 and R of 0, 0, 100, 20, the hole is 2, 1, 98, 18. The top uses the
  // separator width in place of the element's own top offset.
  const TRect co = ContentOffsetOf(I->GridFooterPanel);
  const int separator = FooterSeparatorWidth();
  ACanvas->PushClipRegion();
  ACanvas->ExcludeRectFromClip(RectWithinMargins(R, TRect(co.Left, separator, co.Right, co.Bottom)));
  // On a side that is not wanted, the element is enlarged by exactly that side's border, which
  // moves the border out of R.
  const TRect r = GrowRectSides(R, Sides.Contains(bLeft) ? 0 : co.Left, Sides.Contains(bTop) ? 0 : separator,
                                Sides.Contains(bRight) ? 0 : co.Right, Sides.Contains(bBottom) ? 0 : co.Bottom);
  DrawSkinElement(ACanvas, I->GridFooterPanel, r);
  ACanvas->PopClipRegion();
}

void TSK::DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->GridFooterPanel) return TOP::DrawFooterFrame(ACanvas, R);
  const TRect co = ContentOffsetOf(I->GridFooterPanel);
  ACanvas->PushClipRegion();
  // Leaves only the right and bottom strips of R open. With R of 0, 0, 100, 20 and offsets of 2,
  // the area 0, 0, 98, 18 is closed, and just columns 98 and 99 and rows 18 and 19 can be painted.
  ACanvas->ExcludeRectFromClip(TRect(R.Left, R.Top, R.Right - co.Right, R.Bottom - co.Bottom));
  // The element is enlarged upwards by one row to push its top line out of R, and this closes that
  // row over R's width so the line does not show above it.
  ACanvas->ExcludeRectFromClip(TRect(R.Left, R.Top - 1, R.Right, R.Top));
  DrawSkinElement(ACanvas, I->GridFooterPanel, GrowRectSides(R, co.Left, 1, 0, 0));
  ACanvas->PopClipRegion();
}

void TSK::DrawFooterBackground(TcxCanvas* ACanvas, const TRect& R, const TcxPaintParams& Params) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // A background bitmap that holds a picture takes precedence over the skin and is drawn by the
  // parent. An empty bitmap counts as none.
  if (!I || !I->GridFooterPanel || (Params.Bitmap && !Params.Bitmap->Empty()))
    return TOP::DrawFooterBackground(ACanvas, R, Params);
  const TRect co = ContentOffsetOf(I->GridFooterPanel);
  // Enlarged by the border on all four sides, so that the borders lie outside R and the element's
  // inside covers R completely.
  DrawSkinElement(ACanvas, I->GridFooterPanel, GrowRectSides(R, co.Left, FooterSeparatorWidth(), co.Right, co.Bottom));
}

void TSK::DrawFooterCellContent(TcxCanvas* ACanvas, const TRect& R, TAlignment AlignmentHorz,
                                TcxAlignmentVert AlignmentVert, bool MultiLine, const String& Text, TFont* Font,
                                TColor TextColor, TColor BackColor,
                                const TcxDrawBackgroundEvent& OnDrawBackground) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // The cell's picture goes first and the parent's text over it. The parent is called in both
  // cases, so here the skin adds to its work instead of replacing it.
  if (I && I->GridFooterCell) DrawSkinElement(ACanvas, I->GridFooterCell, R);
  TOP::DrawFooterCellContent(ACanvas, R, AlignmentHorz, AlignmentVert, MultiLine, Text, Font, TextColor, BackColor,
                             OnDrawBackground);
}

void TSK::DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // With a skinned cell nothing is drawn, as DrawFooterCellContent has painted the cell's element
  // over the full rectangle already.
  if (!I || !I->GridFooterCell) TOP::DrawFooterCellFrame(ACanvas, R);
}

int TSK::FooterCellFrameWidth() const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->GridFooterCell) return TOP::FooterCellFrameWidth();
  const TRect co = ContentOffsetOf(I->GridFooterCell);
  // One width has to serve all four sides, so the largest is taken: offsets of 1, 2, 1 and 3 give
  // 3, and no side of the picture's border is covered by the content.
  return std::max({co.Left, co.Top, co.Right, co.Bottom});
}

bool TSK::FooterCellsDrawnFirst() const { return SkinPainterInfo() ? false : TOP::FooterCellsDrawnFirst(); }

void TSK::DrawIndicatorCustomizeGlyph(TcxCanvas* ACanvas, const TRect& R, TColor Color) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->GridIndicatorImages) return TOP::DrawIndicatorCustomizeGlyph(ACanvas, R, Color);
  // Picture 2 is also what DrawIndicatorGlyph shows for kind 3. The glyph is centred at its own
  // size and not stretched to R.
  DrawSkinElement(ACanvas, I->GridIndicatorImages, CenterSizeInRect(R, ImageSizeOf(I->GridIndicatorImages)), 2);
}

void TSK::DrawIndicatorGlyph(TcxCanvas* ACanvas, const TRect& R, int Kind) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->GridIndicatorImages || Kind < 0 || Kind > 5) return TOP::DrawIndicatorGlyph(ACanvas, R, Kind);
  // Translates the kind into a picture number: kinds 1, 4 and 5 share picture 0, kind 2 shows
  // picture 1 and kind 3 picture 2. The table has six entries, which is why the test above sends
  // anything outside 0 to 5 to the parent.
  static const int indexes[6] = {-1, 0, 1, 2, 0, 0};
  // Kind 0 means no glyph. It must leave here, before its table entry of -1 is used as a picture
  // number.
  if (Kind == 0) return;
  DrawSkinElement(ACanvas, I->GridIndicatorImages, CenterSizeInRect(R, ImageSizeOf(I->GridIndicatorImages)),
                  indexes[Kind]);
}

void TSK::DrawLayoutViewItem(TcxCanvas* ACanvas, const TRect& R, int State, TcxBorders Sides) const {
  TdxSkinInfo* I = SkinPainterInfo();
  TdxSkinElement* e = I ? I->GridLayoutViewItem : nullptr;
  if (!e) return TOP::DrawLayoutViewItem(ACanvas, R, State, Sides);
  // State is a button state passed as a plain number. Every value but 1 draws the complete element
  // and ignores Sides; 1 draws just the sides asked for.
  if (State != 1) return DrawSkinElement(ACanvas, e, R, 0, SkinElementStateOf(static_cast<TcxButtonState>(State)));
  // With no sides wanted there is nothing to show, and the item stays as the background left it.
  if (Sides.Empty()) return;
  const TRect m = e->Image()->Margins()->Rect();
  ACanvas->PushClipRegion();
  ACanvas->ClipToRect(R);
  // A side that is not wanted is moved out by the picture's margin. With a left margin of 3 and R
  // starting at 10, the element starts at 7, and the clip at 10 hides those three columns.
  DrawSkinElement(ACanvas, e,
                  GrowRectSides(R, Sides.Contains(bLeft) ? 0 : m.Left, Sides.Contains(bTop) ? 0 : m.Top,
                                Sides.Contains(bRight) ? 0 : m.Right, Sides.Contains(bBottom) ? 0 : m.Bottom));
  ACanvas->PopClipRegion();
}

void TSK::DrawLayoutViewRecordCaption(TcxCanvas* ACanvas, const TRect& R, int Position, int State) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // The range test also guards the array, which is read only for positions 0 to 4. The record
  // frame below uses the same numbering.
  TdxSkinElement* e = I && Position >= 0 && Position < 5 ? I->GridLayoutViewRecordCaptionParts[Position] : nullptr;
  if (!e) return TOP::DrawLayoutViewRecordCaption(ACanvas, R, Position, State);
  // States 2 and above share the active look, and lower ones the normal look.
  DrawSkinElement(ACanvas, e, R, 0, State >= 2 ? esActive : esNormal);
}

void TSK::DrawLayoutViewRecordFrame(TcxCanvas* ACanvas, const TRect& R, int Position, int State,
                                    TcxBorders Sides) const {
  TdxSkinInfo* I = SkinPainterInfo();
  TdxSkinElement* e = I && Position >= 0 && Position < 5 ? I->GridLayoutViewRecordParts[Position] : nullptr;
  if (!e) return TOP::DrawLayoutViewRecordFrame(ACanvas, R, Position, State, Sides);
  // State and Sides are not used: the element for the position already decides which borders
  // appear.
  DrawSkinElement(ACanvas, e, R);
}

void TSK::DrawLayoutViewRecordExpandButton(TcxCanvas* ACanvas, const TRect& R, bool Expanded,
                                           TcxButtonState State) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->GridLayoutViewRecordExpandButton)
    return TOP::DrawLayoutViewRecordExpandButton(ACanvas, R, Expanded, State);
  // Picture 0 is the expanded one here, the reverse of DrawExpandBox. Swapping the element for the
  // ordinary plus and minus pictures would show the wrong sign.
  DrawSkinElement(ACanvas, I->GridLayoutViewRecordExpandButton, R, Expanded ? 0 : 1, SkinElementStateOf(State));
}

TRect TSK::LayoutViewElementPadding(int Kind) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // Kinds 0 to 5 have entries, and one that is missing leaves just that kind to the parent. A skin
  // can thus set some paddings and not others. The spacings below follow the same rule.
  if (!I || Kind < 0 || Kind >= 6 || !I->GridLayoutViewPaddings[Kind]) return TOP::LayoutViewElementPadding(Kind);
  return I->GridLayoutViewPaddings[Kind]->Value()->Rect();
}

TRect TSK::LayoutViewElementSpacing(int Kind) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || Kind < 0 || Kind >= 6 || !I->GridLayoutViewSpacings[Kind]) return TOP::LayoutViewElementSpacing(Kind);
  return I->GridLayoutViewSpacings[Kind]->Value()->Rect();
}

// ---- windows, scroll bars, grips --------------------------------------------------------------------

void TSK::FillWindowContent(TcxCanvas* ACanvas, const TRect& R) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->FormFormContent) return TOP::FillWindowContent(ACanvas, R);
  ACanvas->FillRectWithColor(R, I->FormFormContent->Color());
}

int TSK::ScrollBarMinThumbLength(bool Vertical) const {
  TdxSkinInfo* I = SkinPainterInfo();
  TdxSkinElement* e = I ? (Vertical ? I->CommonScrollThumbVert : I->CommonScrollThumbHorz) : nullptr;
  if (!e) return TOP::ScrollBarMinThumbLength(Vertical);
  // The thumb may not become shorter than its picture along the scrolling direction: the height
  // counts for a vertical bar and the width for a horizontal one.
  const TSize s = ImageSizeOf(e);
  return Vertical ? s.cy : s.cx;
}

void TSK::DrawScrollBarTrack(TcxCanvas* ACanvas, const TRect& R, bool Horizontal) const {
  // Although the method is const, it switches on caching in the skin's own element. That setting
  // stays with the element after the call.
  TdxSkinInfo* I = SkinPainterInfo();
  TdxSkinElement* e = I ? (Horizontal ? I->CommonScrollContentHorz : I->CommonScrollContentVert) : nullptr;
  if (!e) return TOP::DrawScrollBarTrack(ACanvas, R, Horizontal);
  // The track is drawn again at one size on every scroll.
  e->SetUseCache(true);
  DrawSkinElement(ACanvas, e, R);
}

void TSK::DrawScrollBarElement(TcxCanvas* ACanvas, bool Horizontal, const TRect& R, int Part,
                               TcxButtonState State) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // The first index is 1 for horizontal bars and 0 for vertical ones, and the second is the part,
  // from 0 to 5. An out-of-range part leaves the pointer null, and the parent takes over.
  TdxSkinScrollInfo* part = I && Part >= 0 && Part < 6 ? I->CommonScrollBarParts[Horizontal ? 1 : 0][Part] : nullptr;
  if (!part || !part->Element) return TOP::DrawScrollBarElement(ACanvas, Horizontal, R, Part, State);
  // Page areas at rest are what the track already shows.
  if ((Part == 4 || Part == 5) && State == cxbsNormal) return;
  // Parts draw themselves through their own table object instead of through DrawSkinElement, so
  // the state is converted here.
  part->DrawState(ACanvas->DeviceContext(), R, SkinElementStateOf(State));
}

TSize TSK::SizeGripSize() const {
  TdxSkinInfo* I = SkinPainterInfo();
  return I && I->CommonSizeGrip ? ImageSizeOf(I->CommonSizeGrip) : TOP::SizeGripSize();
}

void TSK::DrawSizeGripGlyph(TcxCanvas* ACanvas, const TRect& R) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->CommonSizeGrip) return TOP::DrawSizeGripGlyph(ACanvas, R);
  DrawSkinElement(ACanvas, I->CommonSizeGrip, R);
}

// ---- scheduler, navigation, progress, clock ---------------------------------------------------------

void TSK::DrawNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R, const TRect& ContentRect, bool IsNext,
                                   TcxButtonState State) const {
  TdxSkinInfo* I = SkinPainterInfo();
  TdxSkinElement* button = I ? (IsNext ? I->SchedulerNavButtonNext : I->SchedulerNavButtonPrev) : nullptr;
  if (!button) return TOP::DrawNavigationButtonFace(ACanvas, R, ContentRect, IsNext, State);
  // The arrow is optional. Without it the button's face is still drawn from the skin, unlike in
  // NavigationButtonSizes, which needs both elements.
  TdxSkinElement* arrow = IsNext ? I->SchedulerNavButtonNextArrow : I->SchedulerNavButtonPrevArrow;
  ACanvas->PushClipRegion();
  ACanvas->ClipToRect(R);
  // The enlarged side is the right one for the next button and the left one for the previous
  // button. The clip cuts off the column added there, and with it the outermost column of the
  // picture.
  DrawSkinElement(ACanvas, button, GrowRectSides(R, IsNext ? 0 : 1, 0, IsNext ? 1 : 0, 0), 0,
                  SkinElementStateOf(State));
  if (arrow) DrawSkinElement(ACanvas, arrow, ContentRect, 0, SkinElementStateOf(State));
  ACanvas->PopClipRegion();
}

void TSK::CalcNavigationButtonLayout(bool IsNext, bool Rotated, const TSize& TextSize1, const TSize& TextSize2,
                                     TRect& Bounds, TRect& TextRect, TRect& ArrowRect) const {
  TdxSkinInfo* I = SkinPainterInfo();
  TdxSkinElement* button = I ? (IsNext ? I->SchedulerNavButtonNext : I->SchedulerNavButtonPrev) : nullptr;
  // Widens a button that is too narrow and keeps its outer edge in place. With a minimum of 16,
  // bounds from 90 to 100 become 84 to 100 for the next button and 90 to 106 for the previous one.
  if (button) {
    const int minWidth = button->MinSize()->CurrentSize().cx;
    if (WidthOfRect(Bounds) < minWidth) {
      if (IsNext)
        Bounds.Left = Bounds.Right - minWidth;
      else
        Bounds.Right = Bounds.Left + minWidth;
    }
  }
  // The parent always does the actual layout. It must run after the widening, since it receives
  // the corrected bounds to place the text and the arrow in.
  TOP::CalcNavigationButtonLayout(IsNext, Rotated, TextSize1, TextSize2, Bounds, TextRect, ArrowRect);
}

TColor TSK::NavigationButtonArrowColor(bool IsNext, TcxButtonState State, TColor DefaultColor) const {
  TdxSkinInfo* I = SkinPainterInfo();
  TdxSkinElement* button = I ? (IsNext ? I->SchedulerNavButtonNext : I->SchedulerNavButtonPrev) : nullptr;
  if (!button) return TOP::NavigationButtonArrowColor(IsNext, State, DefaultColor);
  const TColor c = button->TextColorForState(State);
  // clDefault from the skin means that it has no colour for this state, and the caller's own
  // default is then returned. The parent is asked only when the button element is missing.
  return c == clDefault ? DefaultColor : c;
}

void TSK::NavigationButtonSizes(bool IsNext, TRect& Borders, TSize& ArrowSize, bool& HasTextArea) const {
  TdxSkinInfo* I = SkinPainterInfo();
  TdxSkinElement* button = I ? (IsNext ? I->SchedulerNavButtonNext : I->SchedulerNavButtonPrev) : nullptr;
  TdxSkinElement* arrow = I ? (IsNext ? I->SchedulerNavButtonNextArrow : I->SchedulerNavButtonPrevArrow) : nullptr;
  // The results come from both elements, so they are taken either all from the skin or all from
  // the parent and are not mixed.
  if (!button || !arrow) return TOP::NavigationButtonSizes(IsNext, Borders, ArrowSize, HasTextArea);
  Borders = ContentOffsetOf(button);
  ArrowSize = ImageSizeOf(arrow);
  // Whether there is room for text depends on the button having a picture of its own.
  HasTextArea = !button->Image()->IsEmpty();
}

void TSK::DrawProgressIndicator(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& ProgressRect,
                                const TcxPaintParams& Params, bool Framed) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->EditorsProgressBorder || !I->EditorsProgressChunk)
    return TOP::DrawProgressIndicator(ACanvas, Bounds, ProgressRect, Params, Framed);
  DrawSkinElement(ACanvas, I->EditorsProgressBorder, Bounds);
  // The chunk is painted after the border and so lies on top of it. ProgressIndicatorMargins tells
  // how much space the border takes up.
  DrawSkinElement(ACanvas, I->EditorsProgressChunk, ProgressRect);
}

TRect TSK::ProgressIndicatorMargins() const {
  TdxSkinInfo* I = SkinPainterInfo();
  return I && I->EditorsProgressBorder ? ContentOffsetOf(I->EditorsProgressBorder) : TOP::ProgressIndicatorMargins();
}

void TSK::DrawEditorButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->EditorsEditorButton) return TOP::DrawEditorButtonFace(ACanvas, R, State);
  DrawSkinElement(ACanvas, I->EditorsEditorButton, R, 0, SkinElementStateOf(State));
}

void TSK::DrawClockFace(TcxCanvas* ACanvas, const TRect& R, TDateTime Time, TColor BackColor) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->EditorsClockFace || !I->EditorsClockGlass) return TOP::DrawClockFace(ACanvas, R, Time, BackColor);
  const int w = WidthOfRect(R), h = HeightOfRect(R);
  // Leaves before a bitmap without any area is created.
  if (w <= 0 || h <= 0) return;
  // The face, hands and glass are put together off screen and reach the canvas in one copy, so the
  // unfinished stages are not seen on screen.
  TcxBitmap bitmap(w, h, pf32bit);
  TcxCanvas* c = bitmap.OwnCanvas();
  const TRect all(0, 0, w, h);
  // The fill gives the picture's transparent parts something to blend with. Without it they would
  // show the bitmap's initial contents.
  c->FillRectWithColor(all, BackColor);
  DrawSkinElement(c, I->EditorsClockFace, all);
  // The radii stop 2 pixels short of the edge and are kept apart for each direction, so in an
  // oblong R the hands follow an ellipse. An area of 100 by 100 has its centre at 50, 50 and radii
  // of 48.
  const double cx = w / 2.0, cy = h / 2.0, rx = w / 2.0 - 2, ry = h / 2.0 - 2;
  const double day = Time - std::floor(Time);
  // The time of day is the fraction of a day, rounded to full seconds. Half a second before
  // midnight or later the rounding gives 86400, and the remainder turns that into 0; otherwise the
  // hour would come out as 24.
  const int seconds = static_cast<int>(std::lround(day * 86400)) % 86400;
  const int hour = seconds / 3600, minute = seconds / 60 % 60, second = seconds % 60;
  const TColor color = I->EditorsClockFace->TextColor();
  auto px = [](double v) { return static_cast<int>(std::lround(v)); };
  // Builds the corners of a slim kite: tip, one side, tail, other side. The sides lie half the
  // width away from the centre at right angles to the hand. In a 100 by 100 clock the hour hand at
  // angle 0 has its tip at x = 86 and its tail at x = 43. The corners must stay in this order to
  // follow the outline.
  auto hand = [&](double angle, double tip, double tail, double width) {
    const double ca = std::cos(angle), sa = std::sin(angle);
    const TPoint p[4] = {{px(cx + rx * tip * ca), px(cy + ry * tip * sa)},
                         {px(cx - width / 2 * sa), px(cy + width / 2 * ca)},
                         {px(cx - rx * tail * ca), px(cy - ry * tail * sa)},
                         {px(cx + width / 2 * sa), px(cy - width / 2 * ca)}};
    c->ActiveBrush()->SetStyle(bsSolid);
    c->ActiveBrush()->SetColor(color);
    c->ActivePen()->SetColor(color);
    c->FillPolygon(p, 3);
  };
  // Angle 0 points to the right, which is three o'clock, so 10800 seconds are taken off. At 3:00
  // the angle is 0, and at 12:00 it is -10800 * 2 pi / 43200, a quarter turn back, which points up
  // because y grows downwards. Minutes and seconds are included, so the hand moves on between the
  // hours.
  hand((hour % 12 * 3600 + minute * 60 + second - 10800) * 2 * M_PI / 43200, 0.75, 0.15, 9);
  // One turn takes 3600 seconds, and 900 of them, a quarter of an hour, correspond to the
  // direction to the right.
  hand((minute * 60 + second - 900) * 2 * M_PI / 3600, 0.85, 0.2, 7);
  // The second hand is a plain line. At second 0 the angle is again a quarter turn back, and in a
  // 100 by 100 clock the line runs from 50, 50 up to 50, 7.
  const double sa = (second - 15) * 2 * M_PI / 60;
  c->ActivePen()->SetColor(color);
  c->MoveToPoint(px(cx), px(cy));
  c->LineToPoint(px(cx + rx * 0.9 * std::cos(sa)), px(cy + ry * 0.9 * std::sin(sa)));
  // The glass has to be drawn after the hands, as it lies over them.
  DrawSkinElement(c, I->EditorsClockGlass, all);
  ACanvas->CopyRectFrom(R, bitmap.Canvas(), all);
}

// ---- navigator glyphs -------------------------------------------------------------------------------

void TSK::DrawNavigatorGlyph(TcxCanvas* ACanvas, TCustomImageList* ImageList, int ImageIndex, int Extra,
                             const TRect& R, bool Enabled, bool UseImageList) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // UseImageList sends the glyph to the parent, because the skin's own pictures would ignore the
  // caller's image list.
  if (!I || !I->EditorsNavigator || !I->EditorsNavigatorVert || UseImageList)
    return TOP::DrawNavigatorGlyph(ACanvas, ImageList, ImageIndex, Extra, R, Enabled, UseImageList);
  // Placed before the enabled and disabled paths part, so the second one does not create a bitmap
  // without area.
  if (RectHasNoArea(R)) return;
  TdxSkinElement* e = I->EditorsNavigator;
  int index = ImageIndex;
  // One run of numbers covers both elements: if the first holds 10 pictures, index 12 means
  // picture 2 of the second. Adding pictures to the first element therefore shifts the numbers of
  // the second.
  if (index >= e->ImageCount()) {
    index -= e->ImageCount();
    e = I->EditorsNavigatorVert;
  }
  if (Enabled) return DrawSkinElement(ACanvas, e, R, index);
  // The skin's glyph is drawn into a bitmap of its own first, so that its pixels can be turned
  // grey without touching the canvas.
  TcxBitmap32 bitmap(WidthOfRect(R), HeightOfRect(R), true);
  e->DrawOnDC(bitmap.Canvas()->Handle(), bitmap.ImageRect(), index, esNormal);
  TRGBColors pixels;
  if (bitmap.ReadPixels(pixels)) {
    // An opaque white pixel gives (765 + 510) / 5 = 255 and an opaque black one gives 510 / 5 =
    // 102, so black turns into a medium grey. The result cannot exceed 255 and fits the byte.
    // Alpha is left as it was, which keeps the glyph's shape.
    for (TRGBQuad& p : pixels) {
      // Alpha counts twice, so that half-transparent edges stay light.
      const auto grey = static_cast<win::BYTE>((p.rgbBlue + p.rgbGreen + p.rgbRed + 2 * p.rgbReserved) / 5);
      p.rgbBlue = p.rgbGreen = p.rgbRed = grey;
    }
    // The grey values exist only in the local copy until they are written back. If the pixels
    // could not be read, the glyph is blended below in its own colours.
    bitmap.WritePixels(pixels);
  }
  BlendBitmapToDC(ACanvas->DeviceContext(), &bitmap, R, bitmap.ImageRect(), false, 255);
}

TSize TSK::NavigatorButtonMinSize() const {
  TdxSkinInfo* I = SkinPainterInfo();
  // Only the first element is asked, while drawing a glyph needs both. A skin with just this one
  // still sets the size.
  return I && I->EditorsNavigator ? ImageSizeOf(I->EditorsNavigator) : TOP::NavigatorButtonMinSize();
}

// ---- progress bars ----------------------------------------------------------------------------------

void TSK::DrawProgressBarFrame(TcxCanvas* ACanvas, const TRect& R, bool Vertical) const {
  TdxSkinInfo* I = SkinPainterInfo();
  TdxSkinElement* e = I ? (Vertical ? I->EditorsProgressBorderVert : I->EditorsProgressBorder) : nullptr;
  if (!e) return TOP::DrawProgressBarFrame(ACanvas, R, Vertical);
  DrawSkinElement(ACanvas, e, R);
}

void TSK::DrawProgressBarChunk(TcxCanvas* ACanvas, const TRect& R, bool Vertical) const {
  TdxSkinInfo* I = SkinPainterInfo();
  TdxSkinElement* e = I ? (Vertical ? I->EditorsProgressChunkVert : I->EditorsProgressChunk) : nullptr;
  if (!e) return TOP::DrawProgressBarChunk(ACanvas, R, Vertical);
  DrawSkinElement(ACanvas, e, R);
}

TRect TSK::ProgressBarFrameMargins(bool Vertical) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // Reads the same element that DrawProgressBarFrame paints for this direction, so the margins
  // always fit the frame that is shown.
  TdxSkinElement* e = I ? (Vertical ? I->EditorsProgressBorderVert : I->EditorsProgressBorder) : nullptr;
  return e ? ContentOffsetOf(e) : TOP::ProgressBarFrameMargins(Vertical);
}

// ---- group boxes ------------------------------------------------------------------------------------

TdxSkinElement* TSK::GroupBoxFrameElement(TdxSkinInfo* Info, int CaptionPosition) {
  // A missing table is answered with null like an unknown position, so callers can pass on what
  // SkinPainterInfo gave them without a test. Position 4 is the frame with no caption side.
  if (!Info) return nullptr;
  switch (CaptionPosition) {
    case 0:
      return Info->CommonGroupPanelTop;
    case 1:
      return Info->CommonGroupPanelBottom;
    case 2:
      return Info->CommonGroupPanelLeft;
    case 3:
      return Info->CommonGroupPanelRight;
    case 4:
      return Info->CommonGroupPanel;
    default:
      return nullptr;
  }
}

// Covers positions 0 to 3 only. Position 4 has a frame but no caption, so null is the regular
// answer for it and sends callers to their fallback.
TdxSkinElement* TSK::GroupBoxCaptionElement(TdxSkinInfo* Info, int CaptionPosition) {
  if (!Info) return nullptr;
  switch (CaptionPosition) {
    case 0:
      return Info->CommonGroupPanelCaptionTop;
    case 1:
      return Info->CommonGroupPanelCaptionBottom;
    case 2:
      return Info->CommonGroupPanelCaptionLeft;
    case 3:
      return Info->CommonGroupPanelCaptionRight;
    default:
      return nullptr;
  }
}

void TSK::DrawGroupBoxBackground(TcxCanvas* ACanvas, const TRect& R, const TRect& ClipRect) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->CommonGroupPanelNoBorder) return TOP::DrawGroupBoxBackground(ACanvas, R, ClipRect);
  // The element is fitted to ClipRect and not to R, so its picture depends on the area being
  // painted. R matters to the parent alone.
  DrawSkinElement(ACanvas, I->CommonGroupPanelNoBorder, ClipRect);
}

void TSK::DrawGroupBoxCaptionBackground(TcxCanvas* ACanvas, const TRect& R, int CaptionPosition) const {
  TdxSkinElement* e = GroupBoxCaptionElement(SkinPainterInfo(), CaptionPosition);
  if (!e) return TOP::DrawGroupBoxCaptionBackground(ACanvas, R, CaptionPosition);
  DrawSkinElement(ACanvas, e, R);
}

void TSK::DrawGroupBoxSides(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides, int CaptionPosition) const {
  TdxSkinInfo* I = SkinPainterInfo();
  TdxSkinElement* frame = GroupBoxFrameElement(I, CaptionPosition);
  // A frame element can exist only if the table does, so once the first test has passed, reading
  // the table in the second is allowed.
  if (!frame || !I->CommonGroupPanelNoBorder) return TOP::DrawGroupBoxSides(ACanvas, R, Sides, CaptionPosition);
  if (RectHasNoArea(R)) return;
  ACanvas->PushClipRegion();
  ACanvas->ClipToRect(R);
  const TRect co = ContentOffsetOf(frame);
  TdxSkinBorders* borders = frame->Borders();
  // Gives the space a side takes from the inside: the content offset plus the thin part of the
  // border, or 0 for a side that is not wanted. An offset of 3 and a thin part of 1 make 4.
  // Borders are numbered left, top, right, bottom, as the calls below show.
  auto inset = [&](TcxBorder Side, int Offset, int BorderIndex) {
    return Sides.Contains(Side) ? Offset + borders->BorderAt(BorderIndex)->Thin() : 0;
  };
  const TRect inner = RectWithinMargins(R, TRect(inset(bLeft, co.Left, 0), inset(bTop, co.Top, 1),
                                                 inset(bRight, co.Right, 2), inset(bBottom, co.Bottom, 3)));
  DrawSkinElement(ACanvas, I->CommonGroupPanelNoBorder, inner);
  // The inside has just been filled, and closing it keeps the frame's picture from covering it. On
  // a side that is not wanted the inside reaches R's edge, so this step is also what hides the
  // frame there.
  ACanvas->ExcludeRectFromClip(inner);
  DrawSkinElement(ACanvas, frame, R);
  ACanvas->PopClipRegion();
}

void TSK::DrawGroupBoxBorder(TcxCanvas* ACanvas, const TRect& R, bool Enabled, int CaptionPosition,
                             TcxBorders Sides) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // Makes the same test as DrawGroupBoxSides, so a missing element leads to the parent's border
  // method and not to its sides method. Enabled has no effect on a skinned border.
  if (!GroupBoxFrameElement(I, CaptionPosition) || !I->CommonGroupPanelNoBorder)
    return TOP::DrawGroupBoxBorder(ACanvas, R, Enabled, CaptionPosition, Sides);
  DrawGroupBoxSides(ACanvas, R, Sides, CaptionPosition);
}

TRect TSK::GroupBoxFrameMargins(bool HasCaption, int CaptionPosition) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // With a caption the margins come from the caption's element and not from the frame's. A caption
  // at position 4 has no element, so the parent answers.
  TdxSkinElement* e =
      HasCaption ? GroupBoxCaptionElement(I, CaptionPosition) : GroupBoxFrameElement(I, CaptionPosition);
  return e ? ContentOffsetOf(e) : TOP::GroupBoxFrameMargins(HasCaption, CaptionPosition);
}

int TSK::GroupBoxCaptionTailLength(bool HasCaption, int CaptionPosition) const {
  TdxSkinInfo* I = SkinPainterInfo();
  TdxSkinElement* e =
      HasCaption ? GroupBoxCaptionElement(I, CaptionPosition) : GroupBoxFrameElement(I, CaptionPosition);
  if (!e) return TOP::GroupBoxCaptionTailLength(HasCaption, CaptionPosition);
  return e->NeedsAlphaBlend() ? 1 : 0;
}

TColor TSK::GroupBoxCaptionTextColor(bool Enabled, int CaptionPosition) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // Position 4 has to be handled first, because it has no caption element and would otherwise get
  // the parent's colour on a skinned panel.
  if (I && CaptionPosition == 4 && I->CommonGroupPanelNoBorder) return GroupBoxPanelTextColor();
  if (TdxSkinElement* e = GroupBoxCaptionElement(I, CaptionPosition)) return e->TextColor();
  return TOP::GroupBoxCaptionTextColor(Enabled, CaptionPosition);
}

void TSK::DrawGroupPanelBody(TcxCanvas* ACanvas, const TRect& R) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->CommonGroupPanel) return TOP::DrawGroupPanelBody(ACanvas, R);
  ACanvas->PushClipRegion();
  // Closes the inside, so just the border of the panel is painted and what is already drawn within
  // it remains.
  ACanvas->ExcludeRectFromClip(RectWithinMargins(R, ContentOffsetOf(I->CommonGroupPanel)));
  DrawSkinElement(ACanvas, I->CommonGroupPanel, R);
  ACanvas->PopClipRegion();
}

void TSK::DrawGroupBoxPanelBackground(TcxCanvas* ACanvas, const TRect& R, bool WithBody) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->CommonGroupPanelNoBorder) return TOP::DrawGroupBoxPanelBackground(ACanvas, R, WithBody);
  DrawSkinElement(ACanvas, I->CommonGroupPanelNoBorder, R);
  // The body adds the frame on top of the background, so it comes second. It tests its own
  // element, and a skin without one gets the parent's body over the skin's background.
  if (WithBody) DrawGroupPanelBody(ACanvas, R);
}

void TSK::DrawGroupBoxExpandButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Expanded,
                                   int Position) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->CommonGroupExpandButton) return TOP::DrawGroupBoxExpandButton(ACanvas, R, State, Expanded, Position);
  TdxSkinElement* e = I->CommonGroupExpandButton;
  const int index = Expanded ? 0 : 1;
  // Positions 1 to 3 are the turned ones. Anything else is drawn directly, without the detour over
  // a bitmap.
  if (Position <= 0 || Position > 3) return DrawSkinElement(ACanvas, e, R, index, SkinElementStateOf(State));
  const int w = WidthOfRect(R), h = HeightOfRect(R);
  if (w <= 0 || h <= 0) return;
  // The picture is drawn upright and then turned, so that its light falls the same way on every side.
  const bool quarter = Position == 1 || Position == 2;
  // For a quarter turn the bitmap is created with its sides swapped: an R of 20 by 12 needs one of
  // 12 by 20, which has the right shape once it is turned. Position 3 keeps the shape of R.
  TcxBitmap32 bitmap(quarter ? h : w, quarter ? w : h, true);
  e->DrawOnDC(bitmap.Canvas()->Handle(), bitmap.ImageRect(), index, SkinElementStateOf(State));
  // The position number is used as the rotation code without translation, so the two numberings
  // must continue to agree. The blend below reads the bitmap's rectangle after the turn.
  ACanvas->RotateBitmap(&bitmap, static_cast<TcxRotationCode>(Position));
  BlendBitmapToDC(ACanvas->DeviceContext(), &bitmap, R, bitmap.ImageRect(), false, 255);
}

// ---- track bars -------------------------------------------------------------------------------------

void TSK::DrawTrackBarTrack(TcxCanvas* ACanvas, const TRect& R, const TRect& SelectionRect, bool ShowSelection,
                            bool Enabled, bool Horizontal, TColor Color) const {
  TdxSkinInfo* I = SkinPainterInfo();
  TdxSkinElement* e = I ? (Horizontal ? I->EditorsTrackBarTrack : I->EditorsTrackBarTrackVert) : nullptr;
  if (!e) return TOP::DrawTrackBarTrack(ACanvas, R, SelectionRect, ShowSelection, Enabled, Horizontal, Color);
  // The element holds four pictures: 0 track, 1 selected part, 2 disabled track, 3 disabled
  // selected part. The selection is drawn second, since it lies on top of the track.
  DrawSkinElement(ACanvas, e, R, Enabled ? 0 : 2);
  if (ShowSelection) DrawSkinElement(ACanvas, e, SelectionRect, Enabled ? 1 : 3);
}

void TSK::DrawTrackBarThumb(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Horizontal, int Shape,
                            TColor Color) const {
  TdxSkinInfo* I = SkinPainterInfo();
  TdxSkinElement* e = nullptr;
  // Shape is checked before it indexes the arrays of three. For any other value the element stays
  // null and the parent draws the thumb.
  if (I && Shape >= 0 && Shape <= 2) {
    TdxSkinElement* horizontal[3] = {I->EditorsTrackBarThumbUp, I->EditorsTrackBarThumb, I->EditorsTrackBarThumbBoth};
    TdxSkinElement* vertical[3] = {I->EditorsTrackBarThumbVertUp, I->EditorsTrackBarThumbVert,
                                   I->EditorsTrackBarThumbVertBoth};
    e = Horizontal ? horizontal[Shape] : vertical[Shape];
  }
  if (!e) return TOP::DrawTrackBarThumb(ACanvas, R, State, Horizontal, Shape, Color);
  DrawSkinElement(ACanvas, e, R, 0, SkinElementStateOf(State));
}

TSize TSK::TrackBarThumbSize(bool Horizontal) const {
  TdxSkinInfo* I = SkinPainterInfo();
  // Measures the thumb of shape 1 in either direction. The other two shapes are drawn into
  // whatever rectangle the caller derives from that.
  TdxSkinElement* e = I ? (Horizontal ? I->EditorsTrackBarThumb : I->EditorsTrackBarThumbVert) : nullptr;
  return e ? ImageSizeOf(e) : TOP::TrackBarThumbSize(Horizontal);
}

int TSK::TrackBarTrackThickness() const {
  TdxSkinInfo* I = SkinPainterInfo();
  // The height of the horizontal track's picture serves as the thickness. The vertical track's
  // element is not consulted.
  return I && I->EditorsTrackBarTrack ? ImageSizeOf(I->EditorsTrackBarTrack).cy : TOP::TrackBarTrackThickness();
}

// ---- splitters and printing -------------------------------------------------------------------------

void TSK::DrawSplitterBar(TcxCanvas* ACanvas, const TRect& R, bool Highlighted, bool SecondFlag,
                          bool Horizontal) const {
  TdxSkinInfo* I = SkinPainterInfo();
  TdxSkinElement* e = I ? (Horizontal ? I->CommonSplitterHorz : I->CommonSplitter) : nullptr;
  if (!e) return TOP::DrawSplitterBar(ACanvas, R, Highlighted, SecondFlag, Horizontal);
  // Splitters know two looks here, hot and normal. SecondFlag is passed to the parent only.
  DrawSkinElement(ACanvas, e, R, 0, Highlighted ? esHot : esNormal);
}

TSize TSK::SplitterGripSize(bool Horizontal) const {
  TdxSkinInfo* I = SkinPainterInfo();
  TdxSkinElement* e = I ? (Horizontal ? I->CommonSplitterHorz : I->CommonSplitter) : nullptr;
  if (!e) return TOP::SplitterGripSize(Horizontal);
  const TSize minimum = e->MinSize()->CurrentSize(), image = ImageSizeOf(e);
  // The larger value is taken separately for width and height: a minimum of 5 by 30 and a picture
  // of 8 by 20 give 8 by 30.
  return TSize(std::max(minimum.cx, image.cx), std::max(minimum.cy, image.cy));
}

void TSK::DrawLayoutControlBackground(TcxCanvas* ACanvas, const TRect& R) const {
  if (!SkinPainterInfo()) return TOP::DrawLayoutControlBackground(ACanvas, R);
  // A table entry is enough to choose a flat fill. If the skin has no colour for it,
  // DefaultLayoutControlColor supplies the parent's, so the fill does not depend on that entry.
  ACanvas->FillRectWithColor(R, DefaultLayoutControlColor());
}

TRect TSK::PrintPageBorderMargins() const {
  TdxSkinInfo* I = SkinPainterInfo();
  return I && I->PrintingSystemPageBorder ? ContentOffsetOf(I->PrintingSystemPageBorder)
                                          : TOP::PrintPageBorderMargins();
}

void TSK::DrawPreviewBackground(TcxCanvas* ACanvas, const TRect& R) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->PrintingSystemPreviewBackground) return TOP::DrawPreviewBackground(ACanvas, R);
  // Turns caching on in the skin's shared element, as for the scroll bar track, before it is
  // drawn.
  I->PrintingSystemPreviewBackground->SetUseCache(true);
  DrawSkinElement(ACanvas, I->PrintingSystemPreviewBackground, R);
}

void TSK::DrawPrintPageBorder(TcxCanvas* ACanvas, const TRect& PageRect, const TRect& ContentRect, int Kind,
                              bool FillContent) const {
  TdxSkinInfo* I = SkinPainterInfo();
  if (!I || !I->PrintingSystemPageBorder)
    return TOP::DrawPrintPageBorder(ACanvas, PageRect, ContentRect, Kind, FillContent);
  ACanvas->PushClipRegion();
  // The page is filled with white while the content area is still open. The next step closes it,
  // so a fill after that would have no effect.
  if (FillContent) ACanvas->FillRectWithColor(ContentRect, static_cast<TColor>(0xFFFFFF));
  // Keeps the border's picture off the page content. With FillContent false the content area is
  // therefore left exactly as it was.
  ACanvas->ExcludeRectFromClip(ContentRect);
  DrawSkinElement(ACanvas, I->PrintingSystemPageBorder, PageRect, 0, Kind == 1 ? esActive : esNormal);
  ACanvas->PopClipRegion();
}
