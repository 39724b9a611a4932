/*
 * Paints buttons, headers, footers, scroll bars, tabs, track bars and similar parts in two looks,
 * and hands out one shared painter object for each look. Typically a draw method turns the button
 * state into a colour through small virtual getters, then fills or frames rectangles on the canvas
 * it was given. The Office-2003 painter overrides those getters, so drawing code it inherits from
 * the ultra-flat painter comes out in its own colours, and it replaces whole methods where the
 * shape differs too. Within a method the order of painting matters, since later fills and pixels
 * cover earlier ones.
 */
#include "ui/foundation/painters/OfficePainters.h"

#include <algorithm>

#include "ui/foundation/graphics/DrawingRoutines.h"
#include "ui/foundation/graphics/ParentBackground.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/foundation/painters/WinXPPainter.h"
#include "ui/foundation/themes/ThemeManager.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

using TUP = TcxUltraFlatLookAndFeelPainter;
using TOP = TcxOffice11LookAndFeelPainter;

// The instance is built on the first call and lives until the program ends. Callers share it and
// must not delete it.
const TcxUltraFlatLookAndFeelPainter* UltraFlatLookAndFeelPainter() {
  static const TcxUltraFlatLookAndFeelPainter instance;
  return &instance;
}

// Shared in the same way as the ultra-flat instance: one object for the whole program, built on
// first use.
const TcxOffice11LookAndFeelPainter* Office11LookAndFeelPainter() {
  static const TcxOffice11LookAndFeelPainter instance;
  return &instance;
}

// The default branch takes cxbsNormal and also catches a value outside the enumeration, so the
// result stays within 1 to 5.
int ButtonStateToThemeState(TcxButtonState State) {
  switch (State) {
    case cxbsDefault: return 5;
    case cxbsHot: return 2;
    case cxbsPressed: return 3;
    case cxbsDisabled: return 4;
    default: return 1;
  }
}

namespace {

// Resolves system colour constants such as clBtnShadow to real channel values. Without this,
// GetRValue and its siblings would read parts of a system colour index.
COLORREF Rgb(TColor C) { return ColorToRGB(C); }

// P % of A over (100 - P) % of B, rounded per channel.
TColor MixRgb(COLORREF A, COLORREF B, int P) {
  // With P between 0 and 100 the result lies between the two inputs, so the cast to BYTE cannot
  // wrap. For example, 255 and 0 at P = 25 give 6375 / 100 = 63.75, rounded to 64.
  auto ch = [&](int a, int b) { return static_cast<BYTE>(RoundHalfEven((a * P + b * (100 - P)) / 100.0)); };
  return static_cast<TColor>(RGB(ch(GetRValue(A), GetRValue(B)), ch(GetGValue(A), GetGValue(B)),
                                 ch(GetBValue(A), GetBValue(B))));
}

}  // namespace

// ---- ultra-flat -----------------------------------------------------------------------------------

TColor TUP::ButtonFrameColor(TcxButtonState State) const { return State == cxbsNormal ? clBtnShadow : clHighlight; }
TColor TUP::EdgeColor() const { return clBtnShadow; }
TColor TUP::DarkEdgeColor() const { return clBtnText; }
TColor TUP::HighlightedFrameColor() const { return clHighlight; }

// Insets the focus rectangle by 3 pixels. A button too small for that, such as 6 by 6, would leave
// nothing, so its full bounds are used instead.
TRect TUP::ButtonFocusBounds(TcxCanvas*, const TRect& R) const {
  const TRect r = DeflatedRect(R, 3);
  return RectHasNoArea(r) ? R : r;
}

// The returned rectangle holds four edge widths, not a position. For Count = 3 the left and right
// widths are 2 and 1 for the first button, 1 and 1 for the middle one, 1 and 2 for the last; a
// lone button gets 2 on both sides. These sums match the insets and the one-pixel frame in
// DrawGroupedButton, so change both together.
TRect TUP::ButtonGroupBorderWidths(int Count, int Index) const {
  TRect r(1, 2, 1, 2);
  if (Index == 0) ++r.Left;
  if (Index == Count - 1) ++r.Right;
  return r;
}

// A header with a neighbour on its left or top gives up that side, because DrawColumnHeaderFrame
// always draws right and bottom lines and the neighbour's line already marks the boundary.
TcxBorders TUP::VisibleHeaderSides(TcxBorders Neighbours) const {
  TcxBorders sides = cxBordersAll;
  if (Neighbours.Contains(bLeft)) sides.Exclude(bLeft);
  if (Neighbours.Contains(bTop)) sides.Exclude(bTop);
  return sides;
}

// Only hot and pressed have a face of their own. Normal, default and disabled look alike here and
// differ by frame.
TColor TUP::ButtonFaceColor(TcxButtonState State) const {
  if (State == cxbsHot) return HotTrackMixColor();
  if (State == cxbsPressed) return PressedMixColor();
  return clBtnFace;
}

// Pressed ignores DefaultColor, because the glyph must stand out from the pressed face. The other
// states are left to the base painter.
TColor TUP::ButtonGlyphColor(TcxButtonState State, TColor DefaultColor) const {
  if (State == cxbsPressed) return clHighlightText;
  return TcxCustomLookAndFeelPainter::ButtonGlyphColor(State, DefaultColor);
}

// The default button gets two nested frames, which is why ButtonBorderWidth answers 2 for that
// state and 1 for the rest. In the last line hot and pressed are what remains for clHighlight.
void TUP::DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  if (State == cxbsDefault) {
    ACanvas->DrawSideFrame(R, clWindowFrame);
    ACanvas->DrawSideFrame(DeflatedRect(R, 1), clWindowFrame);
    return;
  }
  ACanvas->DrawSideFrame(R, State == cxbsNormal ? clBtnText : State == cxbsDisabled ? clBtnShadow : clHighlight);
}

// Paints one member of a button group. FrameColor is used only for normal and disabled buttons;
// the other states take HighlightedFrameColor. Index counts from 0, and a group of one is both
// first and last.
void TUP::DrawGroupedButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, int Count, int Index,
                            TColor FrameColor) const {
  // Top and bottom always move in by one pixel, left and right only at the ends of the group. That
  // leaves a free line along the group's outer edge, as wide as the one DrawButtonGroupFrame
  // draws.
  TRect r = R;
  ++r.Top;
  --r.Bottom;
  const bool first = Index == 0, last = Index == Count - 1;
  if (first) ++r.Left;
  if (last) --r.Right;
  // Tracks what is left for the face once the lines are drawn. For a middle button with R = (0, 0,
  // 20, 20), r is (0, 1, 20, 19). Normal then fills (1, 2, 19, 18), while hot draws columns 0 and
  // 19 and fills (1, 1, 19, 19), with no top or bottom line.
  TRect inside = r;
  if (State == cxbsNormal || State == cxbsDisabled) {
    ACanvas->DrawSideFrame(r, FrameColor);
    inside = DeflatedRect(r, 1);
  } else {
    // Neighbours share the highlighted line between them.
    if (!first) {
      ACanvas->FillRectWithColor(TRect(r.Left, r.Top, r.Left + 1, r.Bottom), HighlightedFrameColor());
      ++inside.Left;
    }
    if (!last) {
      ACanvas->FillRectWithColor(TRect(r.Right - 1, r.Top, r.Right, r.Bottom), HighlightedFrameColor());
      --inside.Right;
    }
  }
  ACanvas->FillRectWithColor(inside, ButtonFaceColor(State));
}

// Emphasized takes precedence: an emphasized group keeps its text-coloured frame even while hot.
void TUP::DrawButtonGroupFrame(TcxCanvas* ACanvas, const TRect& R, bool Emphasized, bool Hot) const {
  ACanvas->DrawSideFrame(R, Emphasized ? clBtnText : Hot ? HighlightedFrameColor() : clBtnShadow);
}

// Reuses the push-button routine with an empty caption. The flag after the state is true only for
// hot and pressed, while scroll bar parts pass true in every state.
void TUP::DrawEditorButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  DrawPushButton(ACanvas, R, "", State, State == cxbsHot || State == cxbsPressed, clDefault, clDefault, false, 0);
}

void TUP::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const { ACanvas->DrawSideFrame(R, clBtnShadow); }

// SeparatorLineBounds cuts R down to a strip as thick as BorderWidth, which is 1 for this painter.
void TUP::DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool Vertical) const {
  ACanvas->FillRectWithColor(SeparatorLineBounds(R, BorderWidth(), Vertical), clBtnShadow);
}

// The edges are painted while the argument is being evaluated, so they come before the background,
// which fills only the rectangle that DrawSeparatorBarEdges returns. Passing the same colour for
// both edges makes the bar look flat.
void TUP::DrawSeparatorBar(TcxCanvas* ACanvas, const TRect& R, const TcxPaintParams& Params, bool Horizontal) const {
  const TColor frame = DefaultViewFrameColor();
  DrawFooterBackground(ACanvas, DrawSeparatorBarEdges(ACanvas, R, frame, frame, Horizontal), Params);
}

void TUP::DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor Color) const {
  ACanvas->DrawSideFrame(R, clBtnShadow);
  ACanvas->FillRectWithColor(DeflatedRect(R, 1), Color == clDefault ? clBtnFace : Color);
  DrawExpandCross(ACanvas, R, Expanded, clBtnText);
  // Must stay last. Once the box is out of the clip region, later row or cell painting cannot
  // cover it, but neither could the cross be drawn.
  ACanvas->ExcludeRectFromClip(R);
}

void TUP::DrawCheckBoxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  ACanvas->DrawSideFrame(R, clBtnText);
  // The second ring, just inside the dark frame, takes the face colour, so it reads as part of the
  // box's interior.
  ACanvas->DrawSideFrame(DeflatedRect(R, 1), CheckBoxFaceColor(State));
}

// Right and bottom lines are drawn whatever Sides says; left and top only on request. Together
// with VisibleHeaderSides this gives adjoining headers a single line between them. The neighbour
// set itself is not needed.
void TUP::DrawColumnHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders, TcxBorders Sides) const {
  TcxBorders sides{bRight, bBottom};
  if (Sides.Contains(bLeft)) sides.Include(bLeft);
  if (Sides.Contains(bTop)) sides.Include(bTop);
  ACanvas->DrawSideFrame(R, clBtnText, 1, sides);
}

// Content goes first and the frame last, so the background cannot cover the lines. Text bounds and
// frame are both inset by one pixel, while the content still receives the full Bounds.
void TUP::DrawColumnHeaderDirect(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds,
                                 TcxBorders Neighbours, TcxBorders Sides, TcxButtonState State,
                                 TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine,
                                 bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor,
                                 TColor BackColor, const TcxDrawBackgroundEvent& OnDrawBackground) const {
  DrawCellContent(ACanvas, Bounds, DeflatedRect(TextBounds, 1), State, AlignmentHorz, AlignmentVert, MultiLine,
                  ShowEndEllipsis, Text, Font, TextColor, BackColor, OnDrawBackground, false);
  DrawColumnHeaderFrame(ACanvas, DeflatedRect(Bounds, 1), Neighbours, Sides);
}

void TUP::DrawHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides, TcxButtonState State) const {
  ACanvas->DrawSideFrame(R, State == cxbsDisabled ? clBtnShadow : clBlack, 1, Sides);
}

void TUP::DrawHeaderSectionContent(TcxCanvas* ACanvas, const TRect& R, const TRect& TextBounds, TcxButtonState State,
                                   TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine,
                                   bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor,
                                   TColor BackColor) const {
  // In these three states the painter's own face replaces the caller's BackColor. Normal and
  // default sections keep the colour the caller chose.
  const bool own = State == cxbsHot || State == cxbsPressed || State == cxbsDisabled;
  ACanvas->FillRectWithColor(R, own ? ButtonFaceColor(State) : BackColor);
  DrawHeaderSectionCaption(ACanvas, HeaderSectionTextBounds(TextBounds, State), State, AlignmentHorz, AlignmentVert,
                           MultiLine, ShowEndEllipsis, Text, Font, TextColor);
}

void TUP::DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool Ascending) const {
  // The standard painter's triangle, in one colour.
  const TSize size = SortArrowSize();
  // Right is exclusive, so an even width has two middle columns and the left one is taken. With R
  // = (0, 0, 20, 20) and a 7 by 8 arrow, cx goes from 10 to 9, the rows run from 6 to 13 and the
  // columns from 6 to 12, leaving 3 on either side of the apex.
  int cx = (R.Left + R.Right) / 2;
  if ((R.Right - R.Left) % 2 == 0) --cx;
  const int top = (R.Top + R.Bottom - size.cy) / 2, bottom = top + size.cy - 1;
  const int left = cx - size.cx / 2, right = left + size.cx - 1;
  const int apexY = Ascending ? top : bottom, baseY = Ascending ? bottom : top;
  TCanvas* c = ACanvas->Canvas();
  c->Pen()->SetColor(clBtnShadow);
  // GDI's LineTo leaves out its end point. Each stroke therefore paints the corner where the one
  // before stopped, and the last stroke may end at the apex because the first already painted it.
  c->MoveTo(cx, apexY);
  c->LineTo(right, baseY);
  c->LineTo(left, baseY);
  c->LineTo(cx, apexY);
}

// Colour and width come from virtual getters, so the Office-2003 painter gets footers in its
// shadow colour without overriding this method.
void TUP::DrawFooterPanel(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides) const {
  ACanvas->DrawSideFrame(R, DefaultFooterSeparatorColor(), FooterSeparatorWidth(), Sides);
}

void TUP::DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const {
  DrawFooterPanel(ACanvas, R, TcxBorders{bRight, bBottom});
}

void TUP::DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->DrawSideFrame(R, DefaultFooterSeparatorColor());
}

// An active filter shows a blue arrow in every state: TColor keeps red in the low byte and blue in
// the high one, so 0xFF0000 is pure blue. The arrow is drawn last, over the face.
void TUP::DrawFilterDropDownArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Active) const {
  ACanvas->DrawSideFrame(R, ButtonFrameColor(State));
  ACanvas->FillRectWithColor(DeflatedRect(R, 1), ButtonFaceColor(State));
  DrawDownArrowGlyph(ACanvas, R, Active ? static_cast<TColor>(0xFF0000) : ButtonGlyphColor(State, clDefault));
}

void TUP::DrawNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R, const TRect& ContentRect, bool IsNext,
                                   TcxButtonState State) const {
  ACanvas->FillRectWithColor(R, clBtnFace);
  // The side facing away from the button's leading edge stays open: the next button has no right
  // line and the previous one no left line.
  const TcxBorders sides = IsNext ? TcxBorders{bLeft, bTop, bBottom} : TcxBorders{bTop, bRight, bBottom};
  // Hot is shown by the edge alone, which changes from the dark colour to the shadow colour. The
  // face stays clBtnFace.
  ACanvas->DrawSideFrame(R, State == cxbsHot ? EdgeColor() : DarkEdgeColor(), 1, sides);
  DrawNavigationButtonArrow(ACanvas, ContentRect, IsNext, ButtonGlyphColor(State, clDefault));
}

// R is the strip of one border line, filled whole. The closing line, at the bottom for vertical
// tabs and at the right for horizontal ones, is dark and the others take EdgeColor.
void TUP::DrawTabItemFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorder Border, TcxBorders, bool Vertical) const {
  const bool closing = Vertical ? Border == bBottom : Border == bRight;
  TRect r = R;
  // Stops the right-hand line one frame width short of the bottom, leaving that last pixel
  // unpainted by this line.
  if (closing && !Vertical) r.Bottom -= TabFrameWidth(Vertical);
  ACanvas->FillRectWithColor(r, closing ? DarkEdgeColor() : EdgeColor());
}

void TUP::DrawTabStripBase(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides, bool Vertical) const {
  ACanvas->DrawSideFrame(R, EdgeColor(), TabFrameWidth(Vertical), Sides);
}

// Parts 1 and 2 are the arrow buttons at the start and end, 3 is a button face without an arrow,
// and 4 and 5 are the patterned areas. Any other number draws nothing, and neither does a disabled
// part 3 or an empty rectangle.
void TUP::DrawScrollBarElement(TcxCanvas* ACanvas, bool Horizontal, const TRect& R, int Part,
                               TcxButtonState State) const {
  if (RectHasNoArea(R) || (Part == 3 && State == cxbsDisabled)) return;
  if (Part == 4 || Part == 5) {
    ACanvas->FillRectWithBitmap(R, ScrollBarPatternBitmap(State == cxbsPressed ? 1 : 0));
    // Puts the brush back to solid after the pattern fill, so that later painting on this canvas
    // starts from a plain brush.
    ACanvas->ActiveBrush()->SetStyle(bsSolid);
    return;
  }
  if (Part < 1 || Part > 3) return;
  // Hot parts are drawn hot: the state goes in as it is.
  DrawPushButton(ACanvas, R, "", State, true, clDefault, clDefault, false, 0);
  if (Part == 3) return;
  // Only parts 1 and 2 get this far, so testing for 1 is enough to choose the direction.
  const TcxArrowPointing pointing = Horizontal ? (Part == 1 ? adLeft : adRight) : (Part == 1 ? adUp : adDown);
  // The inset uses the normal border width of 1, whatever State is, so the arrow does not change
  // size between states.
  DrawArrowButtonGlyph(ACanvas, DeflatedRect(R, ButtonBorderWidth(cxbsNormal)), State, pointing);
}

void TUP::DrawGroupBoxBorder(TcxCanvas* ACanvas, const TRect& R, bool Enabled, int, TcxBorders Sides) const {
  ACanvas->DrawSideFrame(R, Enabled ? clHighlight : clBtnShadow, 1, Sides, true);
}

void TUP::DrawTrackBarTrackFrame(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->DrawSideFrame(R, TrackBarEdgeColor());
}

// Draws both outlines in one colour and ignores the inner dark edge, which keeps the thumb flat.
// The number passed with each list is one less than its point count.
void TUP::DrawTrackBarPointedThumbEdges(TcxCanvas* ACanvas, const TcxPoints& LightEdge, const TcxPoints&,
                                        const TcxPoints& OuterDarkEdge) const {
  ACanvas->ActivePen()->SetColor(TrackBarEdgeColor());
  ACanvas->DrawPolyline(LightEdge.data(), static_cast<int>(LightEdge.size()) - 1);
  ACanvas->DrawPolyline(OuterDarkEdge.data(), static_cast<int>(OuterDarkEdge.size()) - 1);
}

void TUP::DrawTrackBarRectThumbEdges(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->DrawSideFrame(R, TrackBarEdgeColor());
}

void TUP::DrawPreviewBackground(TcxCanvas* ACanvas, const TRect& R) const {
  const COLORREF s = Rgb(clBtnShadow);
  // Moves a channel a third of the way to white. A value of 160 becomes 160 + 95 / 3 = 191; the
  // integer division rounds down, so the sum never passes 255.
  auto lighten = [](int c) { return static_cast<BYTE>(c + (255 - c) / 3); };
  ACanvas->FillRectWithColor(
      R, static_cast<TColor>(RGB(lighten(GetRValue(s)), lighten(GetGValue(s)), lighten(GetBValue(s)))));
}

// ---- Office-2003 ----------------------------------------------------------------------------------

TColor TOP::Office11LightColor() const { return Office11GradientDarkColor; }
TColor TOP::Office11ShadowColor() const { return Office11LineShadowColor; }
TColor TOP::Office11HighlightColor() const { return Office11LineHighlightColor; }
// Midway between the two gradient ends. Office11LightColor returns the dark end of that gradient
// despite its name, so a header that fades from this colour to that one gets darker.
TColor TOP::Office11HeaderColor() const {
  return BlendColorsByPercent(Office11GradientLightColor, Office11GradientDarkColor, 50);
}

TColor TOP::DefaultViewFrameColor() const { return Office11ViewFrameColor; }
TColor TOP::DefaultFilterPanelColor() const { return Office11FilterPanelColor; }
TColor TOP::DefaultFilterPanelTextColor() const { return Office11FilterPanelTextColor; }
TColor TOP::DefaultColor22() const { return Office11FaceColor; }
TColor TOP::DefaultBlankHeaderColor() const { return Office11FaceColor; }
TColor TOP::DefaultColor77() const { return Office11FaceColor; }
TColor TOP::DefaultGroupByBoxColor() const { return Office11GroupByBoxColor; }
TColor TOP::DefaultGroupByBoxTextColor() const { return Office11GradientLightColor; }
TColor TOP::DefaultGroupRowColor() const { return Office11GroupRowColor; }
TColor TOP::DefaultCalendarSelectedDayColor() const { return Office11SelectedDayColor; }
TColor TOP::DefaultColor61() const { return Office11PanelFaceColor; }
TColor TOP::DefaultColor71() const { return Office11LightFaceColor; }
TColor TOP::SplitterLightColor(bool) const { return Office11LineHighlightColor; }
// Highlighting changes only the edge of a splitter; SplitterLightColor returns the same colour
// either way.
TColor TOP::SplitterEdgeColor(bool Highlighted) const {
  return Highlighted ? Office11HighlightFrameColor : Office11LineShadowColor;
}

// Default shares the normal face. Disabled drops back to the system button face instead of a table
// colour.
TColor TOP::ButtonFaceColor(TcxButtonState State) const {
  switch (State) {
    case cxbsHot: return Office11HotColor;
    case cxbsPressed: return Office11PressedColor;
    case cxbsDisabled: return clBtnFace;
    default: return Office11FaceColor;
  }
}

// The caller's default colour is ignored. A pressed glyph turns to highlight text only while the
// Office-2003 colours are not themed; when they are, it falls through to the ordinary arrow
// colour.
TColor TOP::ButtonGlyphColor(TcxButtonState State, TColor) const {
  if (State == cxbsPressed && !AreOffice11ColorsThemed()) return clHighlightText;
  if (State == cxbsDisabled) return Office11DisabledArrowColor;
  return Office11ArrowColor;
}

// Normal and default go to the base painter, because ButtonFaceColor would give them the button
// face instead of the check box's own interior colour.
TColor TOP::CheckBoxFaceColor(TcxButtonState State) const {
  if (State == cxbsHot || State == cxbsPressed || State == cxbsDisabled) return ButtonFaceColor(State);
  return TcxCustomLookAndFeelPainter::CheckBoxFaceColor(State);
}

// Only the default state reuses the ultra-flat double frame. The others keep the same layout of
// one line but take disabled and highlight colours from the table.
void TOP::DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  if (State == cxbsDefault) {
    TcxUltraFlatLookAndFeelPainter::DrawButtonFrame(ACanvas, R, State);
    return;
  }
  ACanvas->DrawSideFrame(R, State == cxbsNormal     ? clBtnText
                            : State == cxbsDisabled ? Office11DisabledArrowColor
                                                    : Office11HighlightFrameColor);
}

// Every state but normal gets the highlight frame. The inherited DrawFilterDropDownArrowButton
// reads its frame colour from here.
TColor TOP::ButtonFrameColor(TcxButtonState State) const {
  return State == cxbsNormal ? Office11ShadowColor() : Office11HighlightFrameColor;
}
// Recolours the inherited tab frames and tab strip base, which ask for this colour through the
// virtual call.
TColor TOP::EdgeColor() const { return Office11ShadowColor(); }
// Used by the inherited DrawGroupedButton and DrawButtonGroupFrame for their highlighted lines.
TColor TOP::HighlightedFrameColor() const { return Office11HighlightFrameColor; }

void TOP::DrawEditorButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  WinXPLookAndFeelPainter()->DrawEditorButtonFace(ACanvas, R, State);
}

void TOP::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->DrawSideFrame(R, Office11ControlBorderColor);
}

void TOP::DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool Vertical) const {
  // The strip is two pixels thick so that a dark line and a light line fit beside each other. For
  // a vertical strip of (4, 0, 6, 20) the dark line fills (4, 0, 5, 19) and the light one (5, 1,
  // 6, 20), so both stay inside the original strip.
  TRect strip = SeparatorLineBounds(R, 2, Vertical);
  strip.Right -= 1;
  strip.Bottom -= 1;
  ACanvas->FillRectWithColor(strip, Office11LineShadowColor);
  ACanvas->FillRectWithColor(TRect(strip.Left + 1, strip.Top + 1, strip.Right + 1, strip.Bottom + 1),
                             Office11LineHighlightColor);
}

void TOP::DrawViewFrame(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->DrawSideFrame(R, DefaultViewFrameColor());
}

// Copies a ready-made bitmap, so the Color argument has no effect, and nothing is drawn while the
// bitmap does not exist. R supplies the position and the sampled corners, not a size to stretch
// to.
void TOP::DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor) const {
  TBitmap* box = Expanded ? Office11ExpandButtonMinusBitmap : Office11ExpandButtonPlusBitmap;
  if (!box) return;
  // The corners take a quarter of the box's corner colour over what lies under the box now.
  TCanvas* under = ACanvas->Canvas();
  // Must be read before DrawGraphic, which covers these pixels. The mask keeps the three colour
  // bytes only.
  const COLORREF topLeft = under->Pixels(R.Left, R.Top) & 0xFFFFFF;
  const COLORREF bottomRight = under->Pixels(R.Right - 1, R.Bottom - 1) & 0xFFFFFF;
  TCanvas* c = box->Canvas();
  // The bitmap is shared by all boxes and still holds the corners blended for the previous one, so
  // all four are rewritten on each call. Indexes 0 and 10 are the outer pixels of an 11-pixel box,
  // the size ExpandBoxSize reports. Three corners reuse the bottom-right sample.
  c->SetPixels(0, 0, MixRgb(Rgb(Office11ExpandBoxCornerColor), topLeft, 25));
  const TColor outer = MixRgb(Rgb(Office11ExpandBoxOuterCornerColor), bottomRight, 25);
  c->SetPixels(10, 10, outer);
  c->SetPixels(0, 10, outer);
  c->SetPixels(10, 0, outer);
  ACanvas->DrawGraphic(R.Left, R.Top, box);
}

void TOP::DrawSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor, TColor Color) const {
  DrawExpandBox(ACanvas, R, Expanded, Color);
}

// Paints the Office background itself, then lets the root painter add the rest. Hot is the only
// state that changes the colours here; a pressed header gets its effect from DrawHeaderSection.
void TOP::DrawCellContent(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxButtonState State,
                          TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine,
                          bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor, TColor BackColor,
                          const TcxDrawBackgroundEvent& OnDrawBackground, bool Solid) const {
  const bool hot = State == cxbsHot;
  // A callback that returns true has painted the background, so the fill is skipped. One that
  // returns false, or a null callback, leaves it to this method.
  if (!OnDrawBackground || !OnDrawBackground(ACanvas, Bounds)) {
    const TColor face = hot ? Office11GradientLightColor : Office11HeaderColor();
    // For a hot cell both ends are the same colour, so the gradient below turns into a flat fill.
    const TColor end = hot ? Office11GradientLightColor : Office11LightColor();
    const HDC dc = ACanvas->DeviceContext();
    if (Solid) {
      ACanvas->FillRectWithColor(Bounds, face);
    } else {
      // For rows 0 to 19 the flat fill covers 0 to 16 and the gradient 16 to 19, so the two
      // overlap by one row and leave no gap. The max keeps the gradient from starting above a cell
      // less than four pixels high.
      ACanvas->FillRectWithColor(TRect(Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom - 3), face);
      PaintGradientRect(dc, TRect(Bounds.Left, std::max(Bounds.Top, Bounds.Bottom - 4), Bounds.Right, Bounds.Bottom),
                        face, end, false);
    }
  }
  // The background is already on the canvas, so the root painter gets a callback that reports it
  // as done; otherwise its own fill could cover the gradient.
  TcxCustomLookAndFeelPainter::DrawCellContent(ACanvas, Bounds, TextBounds, State, AlignmentHorz, AlignmentVert,
                                               MultiLine, ShowEndEllipsis, Text, Font, TextColor, BackColor,
                                               [](TcxCanvas*, const TRect&) { return true; }, Solid);
  // The hot stripe comes after the text. It is three rows high and reaches one row below Bounds
  // and one column to the left, so the caller's clip region decides whether those outer pixels
  // show.
  if (hot)
    PaintGradientRect(ACanvas->DeviceContext(), TRect(Bounds.Left - 1, Bounds.Bottom - 2, Bounds.Right, Bounds.Bottom + 1),
                      Office11HotColor, Office11HotLightColor, false);
}

// The background callback is left unnamed and null is passed on, so headers drawn through this
// method do not consult the caller's callback. DrawColumnHeaderDirect does pass it on.
void TOP::DrawColumnHeader(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxBorders Neighbours,
                           TcxBorders Sides, TcxButtonState State, TAlignment AlignmentHorz,
                           TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const String& Text,
                           TFont* Font, TColor TextColor, TColor BackColor, const TcxDrawBackgroundEvent&, bool Flag,
                           bool SecondFlag) const {
  TcxCustomLookAndFeelPainter::DrawColumnHeader(ACanvas, Bounds, TextBounds, Neighbours, Sides, State, AlignmentHorz,
                                                AlignmentVert, MultiLine, ShowEndEllipsis, Text, Font, TextColor,
                                                BackColor, nullptr, Flag, SecondFlag);
}

// Calls the root painter by name to step over the ultra-flat override, which would inset the text
// and the frame by one pixel.
void TOP::DrawColumnHeaderDirect(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds,
                                 TcxBorders Neighbours, TcxBorders Sides, TcxButtonState State,
                                 TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine,
                                 bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor,
                                 TColor BackColor, const TcxDrawBackgroundEvent& OnDrawBackground) const {
  TcxCustomLookAndFeelPainter::DrawColumnHeaderDirect(ACanvas, Bounds, TextBounds, Neighbours, Sides, State,
                                                      AlignmentHorz, AlignmentVert, MultiLine, ShowEndEllipsis, Text,
                                                      Font, TextColor, BackColor, OnDrawBackground);
}

// Light left edges and dark right edges make two adjoining headers look divided by a groove.
// Neighbours changes only the shape of the line ends: beside a neighbour the groove is shorter and
// fades into the face.
void TOP::DrawColumnHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders Neighbours, TcxBorders Sides) const {
  const TColor H = Office11HeaderColor(), L = Office11LightColor();
  const TColor shadow = Office11ShadowColor(), highlight = Office11HighlightColor();
  const TColor quarter = MixRgb(Rgb(H), Rgb(L), 25);
  // Each side's column first, rows From to To exclusive, then the single pixels that round its
  // ends, so the pixel sequences stand as listed.
  auto column = [&](int x, int from, int to, TColor C) {
    // A very low header can leave no rows between the end pixels; the test then skips the fill
    // instead of passing an inverted rectangle.
    if (to > from) ACanvas->FillRectWithColor(TRect(x, from, x + 1, to), C);
  };
  // The horizontal lines come before the side columns, because the right side may repaint the
  // pixel where it meets the top line.
  if (Sides.Contains(bTop)) ACanvas->FillRectWithColor(TRect(R.Left, R.Top, R.Right, R.Top + 1), H);
  if (Sides.Contains(bBottom)) ACanvas->FillRectWithColor(TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom), shadow);
  if (Sides.Contains(bLeft)) {
    if (Neighbours.Contains(bLeft)) {
      // For rows 0 to 19 this fills rows 2 to 16. The pixels then set rows 1 and 2 to the header
      // colour, 17 to the quarter blend and 18 to the light colour, so the line fades at both
      // ends.
      column(R.Left, R.Top + 2, R.Bottom - 3, highlight);
      ACanvas->PutPixel(R.Left, R.Top + 1, H);
      ACanvas->PutPixel(R.Left, R.Top + 2, H);
      ACanvas->PutPixel(R.Left, R.Bottom - 3, quarter);
      ACanvas->PutPixel(R.Left, R.Bottom - 2, L);
    } else {
      column(R.Left, R.Top + 1, R.Bottom - 2, highlight);
      ACanvas->PutPixel(R.Left, R.Top + 1, H);
      ACanvas->PutPixel(R.Left, R.Bottom - 2, L);
    }
  }
  if (Sides.Contains(bRight)) {
    const int x = R.Right - 1;
    if (Neighbours.Contains(bRight)) {
      column(x, R.Top + 2, R.Bottom - 3, shadow);
      ACanvas->PutPixel(x, R.Top + 1, H);
      ACanvas->PutPixel(x, R.Top + 2, H);
      ACanvas->PutPixel(x, R.Bottom - 3, quarter);
      ACanvas->PutPixel(x, R.Bottom - 2, L);
    } else {
      column(x, R.Top + 1, R.Bottom - 2, shadow);
      // At the free right end the corner pixels are half header or light colour and half shadow.
      // This one overwrites the end of the top line drawn earlier.
      ACanvas->PutPixel(x, R.Top, MixRgb(Rgb(H), Rgb(shadow), 50));
      ACanvas->PutPixel(x, R.Bottom - 2, MixRgb(Rgb(L), Rgb(shadow), 50));
    }
  }
}

// A section is a column header with no background callback and both flags off. The pressed effect
// goes on last because it works on the finished header.
void TOP::DrawHeaderSection(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxBorders Neighbours,
                            TcxBorders Sides, TcxButtonState State, TAlignment AlignmentHorz,
                            TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const String& Text,
                            TFont* Font, TColor TextColor, TColor BackColor) const {
  DrawColumnHeader(ACanvas, Bounds, TextBounds, Neighbours, Sides, State, AlignmentHorz, AlignmentVert, MultiLine,
                   ShowEndEllipsis, Text, Font, TextColor, BackColor, nullptr, false, false);
  if (State == cxbsPressed) DrawHeaderPressedEffect(ACanvas, Bounds);
}

void TOP::DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool Ascending) const {
  const TSize size = SortArrowSize();
  int cx = (R.Left + R.Right) / 2;
  if ((R.Right - R.Left) % 2 == 0) --cx;
  const int top = (R.Top + R.Bottom - size.cy) / 2, bottom = top + size.cy - 1;
  const int left = cx - size.cx / 2, right = left + size.cx - 1;
  const int apexY = Ascending ? top : bottom, baseY = Ascending ? bottom : top;
  TCanvas* c = ACanvas->Canvas();
  // The geometry matches the ultra-flat arrow, but here each edge has its own colour. The right
  // edge is light, the left edge dark, and the base is light when it lies at the bottom and dark
  // when it lies at the top, so the triangle looks cut into the header.
  c->Pen()->SetColor(Office11HighlightColor());
  c->MoveTo(cx, apexY);
  c->LineTo(right, baseY);
  c->Pen()->SetColor(Ascending ? Office11HighlightColor() : Office11ShadowColor());
  c->LineTo(left, baseY);
  c->Pen()->SetColor(Office11ShadowColor());
  c->LineTo(cx, apexY);
}

void TOP::DrawCalendarMonthHeader(TcxCanvas* ACanvas, const TRect& R, const String& Text, TcxBorders,
                                  const TcxPaintParams& Params, int Which, int ArrowOffset,
                                  const TcxDrawBackgroundEvent& OnDrawBackground) const {
  if (!OnDrawBackground || !OnDrawBackground(ACanvas, R)) DrawFooterBackground(ACanvas, R, Params);
  // A clear brush keeps the text from painting a box over the background. It is set back to solid
  // before the arrows are drawn.
  ACanvas->ActiveBrush()->SetStyle(bsClear);
  // The font has to be assigned before its colour, since assigning it would replace the colour.
  // Without a font in Params the canvas keeps its current one and only the colour changes.
  if (Params.Font) ACanvas->AssignFont(Params.Font);
  ACanvas->ActiveFont()->SetColor(Params.TextColor);
  ACanvas->DrawTextInRect(Text, DeflatedRect(R, 1), ltfCenterHorz | ltfCenterVert | ltfSingleLine);
  ACanvas->ActiveBrush()->SetStyle(bsSolid);
  DrawMonthHeaderArrows(ACanvas, R, Which, ArrowOffset, clWindowText);
}

void TOP::DrawLayoutViewRecordCaption(TcxCanvas* ACanvas, const TRect& R, int Position, int State) const {
  DrawLayoutViewRecordCaptionFrame(ACanvas, R, State, cxBordersAll);
  // The text is empty and the font null, so the call serves for the background. Only position 0
  // asks for a solid fill; other positions get the gradient at the lower edge.
  DrawCellContent(ACanvas, R, R, static_cast<TcxButtonState>(State), taLeftJustify, vaTop, false, false, "", nullptr,
                  clDefault, clDefault, nullptr, Position == 0);
}

void TOP::DrawNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R, const TRect& ContentRect, bool IsNext,
                                   TcxButtonState State) const {
  // Unlike ButtonFaceColor, this gives a disabled button the same face as a normal one, so only
  // the arrow's colour tells them apart.
  ACanvas->FillRectWithColor(R, State == cxbsHot       ? Office11HotColor
                                : State == cxbsPressed ? Office11PressedColor
                                                       : Office11FaceColor);
  const TcxBorders sides = IsNext ? TcxBorders{bLeft, bTop, bBottom} : TcxBorders{bTop, bRight, bBottom};
  ACanvas->DrawSideFrame(R, Office11ViewFrameColor, 1, sides);
  DrawNavigationButtonArrow(ACanvas, ContentRect, IsNext, ButtonGlyphColor(State, clDefault));
}

void TOP::DrawScrollBarElement(TcxCanvas* ACanvas, bool Horizontal, const TRect& R, int Part,
                               TcxButtonState State) const {
  // Asks on every call, so a change of visual styles takes effect at the next paint. Neither
  // branch uses the ultra-flat scroll bar.
  if (HasVisualStyles({tciScrollBar}))
    WinXPLookAndFeelPainter()->DrawScrollBarElement(ACanvas, Horizontal, R, Part, State);
  else
    StandardLookAndFeelPainter()->DrawScrollBarElement(ACanvas, Horizontal, R, Part, State);
}

void TOP::DrawSizeGripGlyph(TcxCanvas* ACanvas, const TRect& R) const {
  PaintOffice11GripCorner(ACanvas->DeviceContext(), R, clDefault, clDefault);
}

// Uses the same tciButton test as GroupBoxCaptionTextColor, so border and caption come from the
// same look. Keep the two tests alike.
void TOP::DrawGroupBoxBorder(TcxCanvas* ACanvas, const TRect& R, bool Enabled, int Extra, TcxBorders Sides) const {
  if (HasVisualStyles({tciButton}))
    WinXPLookAndFeelPainter()->DrawGroupBoxBorder(ACanvas, R, Enabled, Extra, Sides);
  else
    TcxUltraFlatLookAndFeelPainter::DrawGroupBoxBorder(ACanvas, R, Enabled, Extra, Sides);
}

TColor TOP::GroupBoxCaptionTextColor(bool Enabled, int CaptionPosition) const {
  if (HasVisualStyles({tciButton})) return WinXPLookAndFeelPainter()->GroupBoxCaptionTextColor(Enabled, CaptionPosition);
  return TcxCustomLookAndFeelPainter::GroupBoxCaptionTextColor(Enabled, CaptionPosition);
}

// The colours select the mode: a default StartColor shows the parent through, a default EndColor
// alone means a flat fill, and two real colours give a gradient. With a default StartColor,
// EndColor is ignored, and a null Control paints nothing.
void TOP::DrawGroupBoxControlBackground(TcxCanvas* ACanvas, TControl* Control, const TRect& R, TColor StartColor,
                                        TColor EndColor) const {
  if (StartColor == clDefault) {
    if (Control) PaintParentBackground(Control, ACanvas, R, true);
  } else if (EndColor == clDefault) {
    ACanvas->FillRectWithColor(R, StartColor);
  } else {
    PaintGradientRect(ACanvas->DeviceContext(), R, StartColor, EndColor, false);
  }
}

void TOP::DrawLayoutControlBackground(TcxCanvas* ACanvas, const TRect& R) const {
  PaintGradientRect(ACanvas->DeviceContext(), R, Office11GradientLightColor, Office11GradientDarkColor, false);
}

// R is passed by non-const reference to fit the base's signature, but it is left unchanged.
void TOP::DrawBlankHeader(TcxCanvas* ACanvas, TRect& R) const {
  ACanvas->FillRectWithColor(R, DefaultBlankHeaderColor());
}
