/*
 * Draws the edges, separators, headers, scroll bars and track bars of the standard and the flat
 * look from system colours. Most shapes come from two-colour frames: a light upper-left with a
 * dark lower-right looks raised, and the reverse looks sunken. The standard painter often nests
 * two such frames where the flat one draws a single frame. Both take their scroll-bar tracks from
 * two shared pattern bitmaps, which are created on demand, repainted by
 * RefreshScrollBarPatternBitmaps and owned here until FreeScrollBarPatternBitmaps. The painters
 * hold no state between calls in the code here, and each is a single constant object.
 */
#include "ui/foundation/painters/StandardPainters.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

using TSP = TcxStandardLookAndFeelPainter;
using TFP = TcxFlatLookAndFeelPainter;

// The object is built on the first call and lives until the program ends; callers must not delete
// it.
const TcxStandardLookAndFeelPainter* StandardLookAndFeelPainter() {
  static const TcxStandardLookAndFeelPainter instance;
  return &instance;
}

const TcxFlatLookAndFeelPainter* FlatLookAndFeelPainter() {
  static const TcxFlatLookAndFeelPainter instance;
  return &instance;
}

namespace {

// A two-colour frame, then the next one a pixel inside.
void Frames(TcxCanvas* C, TRect R, std::initializer_list<std::pair<TColor, TColor>> Pairs,
            TcxBorders Sides = cxBordersAll) {
  // The pairs run from the outside inwards, upper-left colour first. The rectangle shrinks on its
  // four sides after each frame, even where Sides leaves one undrawn.
  for (auto [lt, rb] : Pairs) {
    C->DrawTwoColorFrame(R, lt, rb, Sides);
    R = DeflatedRect(R, 1);
  }
}

// Returns a reference so that callers can fill or clear the slot itself. Index must be 0 or 1; it
// is not checked.
TBitmap*& PatternSlot(int Index) {
  static TBitmap* bitmaps[2] = {nullptr, nullptr};
  return bitmaps[Index];
}

// Makes a checkerboard: (0, 0) and (1, 1) get Even, (1, 0) and (0, 1) get Odd.
void PaintPattern(TBitmap* B, TColor Even, TColor Odd) {
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) B->Canvas()->SetPixels(x, y, (x % 2) == (y % 2) ? Even : Odd);
}

}  // namespace

TBitmap* ScrollBarPatternBitmap(int Index) {
  // Testing slot 0 is enough, since the two slots are filled together and cleared together. The
  // caller borrows the bitmap and must not keep it past FreeScrollBarPatternBitmaps.
  if (!PatternSlot(0)) RefreshScrollBarPatternBitmaps();
  return PatternSlot(Index);
}

// Existing bitmaps are painted over, not replaced, so pointers handed out earlier stay valid after
// a change of colours. Slot 0 serves the normal track and slot 1 the pressed one.
void RefreshScrollBarPatternBitmaps() {
  for (int i = 0; i < 2; ++i)
    if (!PatternSlot(i)) {
      PatternSlot(i) = new TBitmap();
      PatternSlot(i)->SetSize(8, 8);
    }
  PaintPattern(PatternSlot(0), clBtnFace, clBtnHighlight);
  PaintPattern(PatternSlot(1), clBlack, cl3DDkShadow);
}

void FreeScrollBarPatternBitmaps() {
  for (int i = 0; i < 2; ++i) {
    delete PatternSlot(i);
    // The cleared slot lets a later request build the bitmaps again.
    PatternSlot(i) = nullptr;
  }
}

// ---- standard -------------------------------------------------------------------------------------

void TSP::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const {
  Frames(ACanvas, R, {{clBtnShadow, clBtnHighlight}, {cl3DDkShadow, cl3DLight}});
}

void TSP::DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool Vertical) const {
  // The two-pixel strip becomes a dark line with a light one shifted right and down by a pixel. A
  // vertical strip (10, 0, 12, 20) gives the shadow (10, 0, 11, 19) and the highlight (11, 1, 12,
  // 20), which together look like a groove.
  TRect strip = SeparatorLineBounds(R, 2, Vertical);
  strip.Right -= 1;
  strip.Bottom -= 1;
  ACanvas->FillRectWithColor(strip, clBtnShadow);
  ACanvas->FillRectWithColor(TRect(strip.Left + 1, strip.Top + 1, strip.Right + 1, strip.Bottom + 1), clBtnHighlight);
}

void TSP::DrawSeparatorBar(TcxCanvas* ACanvas, const TRect& R, const TcxPaintParams& Params, bool Horizontal) const {
  // Each call returns what its edges leave free, so the second pair lies inside the first and the
  // background fills only the rest.
  TRect r = DrawSeparatorBarEdges(ACanvas, R, clBtnFace, cl3DDkShadow, Horizontal);
  r = DrawSeparatorBarEdges(ACanvas, r, clBtnHighlight, clBtnShadow, Horizontal);
  DrawFooterBackground(ACanvas, r, Params);
}

// A default button gets an extra black frame outside, which moves its raised edges one pixel
// inwards. A pressed one has the same colour on both sides of each frame, so it looks flat rather
// than sunken.
void TSP::DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  if (State == cxbsPressed) {
    Frames(ACanvas, R, {{clBlack, clBlack}, {clBtnShadow, clBtnShadow}});
  } else if (State == cxbsDefault) {
    Frames(ACanvas, R, {{clBlack, clBlack}, {clBtnHighlight, cl3DDkShadow}, {cl3DLight, clBtnShadow}});
  } else {
    Frames(ACanvas, R, {{clBtnHighlight, cl3DDkShadow}, {cl3DLight, clBtnShadow}});
  }
}

void TSP::DrawGroupExpander(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TcxButtonState State) const {
  // The qualified name runs the base class's body on the flat painter object, so virtual calls
  // made in there resolve to the flat painter and not to this one.
  FlatLookAndFeelPainter()->TcxCustomLookAndFeelPainter::DrawGroupExpander(ACanvas, R, Expanded, State);
}

void TSP::DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor Color) const {
  ACanvas->DrawSideFrame(R, clBtnHighlight, 1, TcxBorders{bLeft, bTop});
  ACanvas->DrawSideFrame(R, cl3DDkShadow, 1, TcxBorders{bRight, bBottom});
  // The inner shadow lies on the right and bottom only, so the fill gives up one pixel on just
  // those sides. For R (0, 0, 9, 9) the inner rectangle is (1, 1, 8, 8), the shadow takes column 7
  // and row 7, and the fill covers (1, 1, 7, 7).
  TRect inner = DeflatedRect(R, 1);
  ACanvas->DrawSideFrame(inner, clBtnShadow, 1, TcxBorders{bRight, bBottom});
  inner.Right -= 1;
  inner.Bottom -= 1;
  ACanvas->FillRectWithColor(inner, Color == clDefault ? clBtnFace : Color);
  DrawExpandCross(ACanvas, R, Expanded, clBtnText);
  // Keeps later drawing on this canvas from painting over the box. The clip region stays changed
  // on return, so the caller has to restore it when needed.
  ACanvas->ExcludeRectFromClip(R);
}

void TSP::DrawCheckBoxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState) const {
  Frames(ACanvas, R, {{cl3DDkShadow, cl3DLight}, {clBtnShadow, clBtnHighlight}});
}

void TSP::DrawColumnHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders Neighbours, TcxBorders) const {
  ACanvas->DrawTwoColorFrame(R, clBtnHighlight, clBtnShadow);
  // Neighbours join: the raised edges give way where another header continues.
  if (Neighbours.Contains(bLeft)) {
    // Breaks the edge one pixel short of the top and bottom lines: for rows 0 to 19 these are rows
    // 1 and 18.
    ACanvas->PutPixel(R.Left, R.Top + 1, clBtnFace);
    ACanvas->PutPixel(R.Left, R.Bottom - 2, clBtnFace);
  }
  if (Neighbours.Contains(bRight)) {
    // The corner pixel turns light so that the top line runs on into the next header.
    ACanvas->PutPixel(R.Right - 1, R.Top, clBtnHighlight);
    ACanvas->PutPixel(R.Right - 1, R.Top + 1, clBtnFace);
    ACanvas->PutPixel(R.Right - 1, R.Bottom - 2, clBtnFace);
  }
}

void TSP::DrawHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides, TcxButtonState State) const {
  if (State == cxbsPressed)
    Frames(ACanvas, R, {{clBtnShadow, clBtnShadow}}, Sides);
  else
    Frames(ACanvas, R, {{clBtnHighlight, cl3DDkShadow}, {cl3DLight, clBtnShadow}}, Sides);
}

// Draws the outline as one closed path from the tip over the right corner and the left corner back
// to the tip. The left side is dark and the right one light, and the base is dark when on top and
// light when at the bottom, so with a light and a dark shade the arrow looks sunken.
void TSP::DrawSortTriangle(TcxCanvas* ACanvas, const TRect& R, bool Ascending, TColor Light, TColor Dark) const {
  const TSize size = SortArrowSize();
  int cx = (R.Left + R.Right) / 2;
  // An even width has no middle pixel, so the left one of the two is taken: from 10 to 20 the sum
  // halves to 15 and cx becomes 14.
  if ((R.Right - R.Left) % 2 == 0) --cx;
  const int top = (R.Top + R.Bottom - size.cy) / 2, bottom = top + size.cy - 1;
  const int left = cx - size.cx / 2, right = left + size.cx - 1;
  const int apexY = Ascending ? top : bottom, baseY = Ascending ? bottom : top;
  TCanvas* c = ACanvas->Canvas();
  c->Pen()->SetColor(Light);
  c->MoveTo(cx, apexY);
  // LineTo leaves out its end point, so each corner takes the colour of the line that starts
  // there, and the tip keeps Light.
  c->LineTo(right, baseY);  // right edge
  c->Pen()->SetColor(Ascending ? Light : Dark);
  c->LineTo(left, baseY);  // base
  c->Pen()->SetColor(Dark);
  c->LineTo(cx, apexY);  // left edge
}

void TSP::DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool Ascending) const {
  DrawSortTriangle(ACanvas, R, Ascending, clBtnHighlight, clBtnShadow);
}

void TSP::DrawCalendarMonthHeader(TcxCanvas* ACanvas, const TRect& R, const String& Text, TcxBorders Neighbours,
                                  const TcxPaintParams& Params, int Which, int ArrowOffset,
                                  const TcxDrawBackgroundEvent& OnDrawBackground) const {
  // A side shared with a neighbour gets no black line, and the content then reaches up to that
  // side. Top and bottom lines are always drawn, so the content loses a pixel at both.
  TcxBorders sides = cxBordersAll;
  if (Neighbours.Contains(bRight)) sides.Exclude(bRight);
  if (Neighbours.Contains(bLeft)) sides.Exclude(bLeft);
  ACanvas->DrawSideFrame(R, clBlack, 1, sides);
  TRect content = R;
  if (sides.Contains(bLeft)) ++content.Left;
  if (sides.Contains(bRight)) --content.Right;
  ++content.Top;
  --content.Bottom;
  DrawColumnHeader(ACanvas, content, content, Neighbours, VisibleHeaderSides(Neighbours), cxbsNormal, taCenter,
                   vaCenter, false, false, Text, Params.Font, Params.TextColor, Params.Color, OnDrawBackground, false,
                   false);
  // The arrows come last because the column header would paint over them, and they are placed by
  // the full R, not by the reduced content.
  DrawMonthHeaderArrows(ACanvas, R, Which, ArrowOffset, clWindowText);
}

void TSP::DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->DrawTwoColorFrame(R, clBtnHighlight, clBtnShadow);
}

// Sunken, in contrast to the raised footer around it.
void TSP::DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->DrawTwoColorFrame(R, clBtnShadow, clBtnHighlight);
}

void TSP::DrawFilterDropDownArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State,
                                        bool Active) const {
  if (State == cxbsPressed)
    ACanvas->DrawTwoColorFrame(R, clBtnShadow, clBtnHighlight);
  else
    ACanvas->DrawTwoColorFrame(R, clBtnHighlight, clBtnShadow);
  ACanvas->FillRectWithColor(DeflatedRect(R, 1), clBtnFace);
  // A TColor has blue in its high byte, so 0xFF0000 is pure blue; it sets an active filter's arrow
  // apart from the normal text colour.
  DrawDownArrowGlyph(ACanvas, R, Active ? static_cast<TColor>(0xFF0000) : clBtnText);
}

void TSP::DrawTabStripBase(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides, bool) const {
  ACanvas->DrawTwoColorFrame(R, clBtnHighlight, clBtnShadow, Sides);
}

// Draws one edge of a tab per call, with R as the strip of that edge. The edge named by Border
// picks the colour: the right one of a horizontal tab and the bottom one of a vertical tab are in
// shadow, the others light.
void TSP::DrawTabItemFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorder Border, TcxBorders Sides,
                           bool Vertical) const {
  TRect r = R;
  if (!Vertical) {
    if (Border == bTop) {
      // Cuts the top edge at both ends and sets a pixel one row lower there, which rounds the
      // corners. For (0, 0, 20, 1) the line covers columns 1 to 18 and the pixels are (0, 1) and
      // (19, 1).
      r.Left += 1;
      r.Right -= 1;
      ACanvas->PutPixel(r.Left - 1, r.Top + 1, clBtnHighlight);
      ACanvas->PutPixel(r.Right, r.Top + 1, clBtnHighlight);
    } else {
      // Side edges start two pixels down, below the rounded corner, when the tab has a top side.
      if (Sides.Contains(bTop)) r.Top += 2;
      if (Sides.Contains(bBottom)) r.Bottom -= 1;
    }
    ACanvas->FillRectWithColor(r, Border == bRight ? clBtnShadow : clBtnHighlight);
  } else {
    if (Border == bLeft) {
      // The same rounding turned on its side: with top and bottom present, (0, 0, 1, 20) fills
      // rows 2 to 17 and sets the pixels (1, 1) and (1, 18).
      r.Top += Sides.Contains(bTop) ? 2 : 1;
      r.Bottom -= Sides.Contains(bBottom) ? 2 : 1;
      ACanvas->PutPixel(r.Left + 1, r.Top - 1, clBtnHighlight);
      ACanvas->PutPixel(r.Left + 1, r.Bottom, clBtnHighlight);
    } else if (Sides.Contains(bLeft)) {
      r.Left += 1;
    }
    ACanvas->FillRectWithColor(r, Border == bBottom ? clBtnShadow : clBtnHighlight);
  }
}

void TSP::DrawScrollBarTrackPart(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) {
  TBitmap* pattern = ScrollBarPatternBitmap(State == cxbsPressed ? 1 : 0);
  ACanvas->FillRectWithBitmap(R, pattern);
  // Leaves the canvas with a solid brush for whatever is drawn next.
  ACanvas->ActiveBrush()->SetStyle(bsSolid);
}

// Parts 1 and 2 are the arrow buttons (left or up, right or down), 3 is the thumb, 4 and 5 are the
// track on either side of it. Other values draw nothing. A disabled bar shows no thumb, and the
// hot state looks like the normal one.
void TSP::DrawScrollBarElement(TcxCanvas* ACanvas, bool Horizontal, const TRect& R, int Part,
                               TcxButtonState State) const {
  if (RectHasNoArea(R) || (Part == 3 && State == cxbsDisabled)) return;
  if (State == cxbsHot) State = cxbsNormal;
  auto scrollButtonFrame = [&](const TRect& F, bool pressedArrow) {
    if (pressedArrow)
      Frames(ACanvas, F, {{clBtnShadow, clBtnShadow}, {clBtnFace, clBtnFace}});
    else
      Frames(ACanvas, F, {{clBtnFace, cl3DDkShadow}, {clBtnHighlight, clBtnShadow}});
  };
  switch (Part) {
    case 4:
    case 5:
      DrawScrollBarTrackPart(ACanvas, R, State);
      break;
    case 3:
      scrollButtonFrame(R, false);
      ACanvas->FillRectWithColor(DeflatedRect(R, ButtonBorderWidth(cxbsNormal)), clBtnFace);
      break;
    case 1:
    case 2: {
      TRect r = R;
      // A pressed arrow moves one pixel right and down. The clip to R below keeps the shifted
      // picture from spilling over the button's edge.
      if (State == cxbsPressed) r = TRect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
      UINT kind = Horizontal ? (Part == 1 ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT)
                             : (Part == 1 ? DFCS_SCROLLUP : DFCS_SCROLLDOWN);
      if (State == cxbsDisabled) kind |= DFCS_INACTIVE;
      if (State == cxbsPressed) kind |= DFCS_FLAT;
      RECT rr = r;
      ACanvas->PushClipRegion();
      ACanvas->ClipToRect(R);
      DrawFrameControl(ACanvas->DeviceContext(), &rr, DFC_SCROLL, kind);
      ACanvas->PopClipRegion();
      // Drawn after the system's picture, and on the unshifted R, so that this painter's own frame
      // covers the edges of that picture.
      scrollButtonFrame(R, State == cxbsPressed);
      break;
    }
    default:
      break;
  }
}

void TSP::DrawGroupBoxBorder(TcxCanvas* ACanvas, const TRect& R, bool, int, TcxBorders Sides) const {
  // Two outlines a pixel apart make an etched line: R (0, 0, 50, 30) gives the shadow (0, 0, 49,
  // 29) and the highlight (1, 1, 50, 30). Shrinking first keeps the shifted one within R.
  TRect r = R;
  r.Right -= 1;
  r.Bottom -= 1;
  ACanvas->DrawSideFrame(r, clBtnShadow, 1, Sides, true);
  ACanvas->DrawSideFrame(TRect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1), clBtnHighlight, 1, Sides, true);
}

void TSP::DrawTrackBarTrackFrame(TcxCanvas* ACanvas, const TRect& R) const {
  Frames(ACanvas, R, {{clBtnShadow, clBtnHighlight}, {cl3DDkShadow, cl3DLight}});
}

void TSP::DrawTrackBarPointedThumbEdges(TcxCanvas* ACanvas, const TcxPoints& LightEdge, const TcxPoints& InnerDarkEdge,
                                        const TcxPoints& OuterDarkEdge) const {
  auto poly = [&](const TcxPoints& P, TColor C) {
    ACanvas->ActivePen()->SetColor(C);
    ACanvas->DrawPolyline(P.data(), static_cast<int>(P.size()) - 1);
  };
  poly(LightEdge, clBtnHighlight);
  poly(InnerDarkEdge, clBtnShadow);
  // The outer dark edge goes last, so it wins at any pixel it shares with the other two.
  poly(OuterDarkEdge, cl3DDkShadow);
}

void TSP::DrawTrackBarRectThumbEdges(TcxCanvas* ACanvas, const TRect& R) const {
  Frames(ACanvas, R, {{clBtnHighlight, cl3DDkShadow}, {cl3DLight, clBtnShadow}});
}

// ---- flat -----------------------------------------------------------------------------------------

void TFP::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->DrawTwoColorFrame(R, clBtnShadow, clBtnHighlight);
}

void TFP::DrawSeparatorBar(TcxCanvas* ACanvas, const TRect& R, const TcxPaintParams& Params, bool Horizontal) const {
  TRect r = R;
  if (Horizontal) {
    ACanvas->FillRectWithColor(TRect(r.Left, r.Top, r.Right, r.Top + 1), clBtnHighlight);
    ACanvas->FillRectWithColor(TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom), clBtnShadow);
    // The background rectangle leaves out the two lines but reaches one pixel past R at the open
    // ends: a horizontal (0, 0, 100, 6) becomes (-1, 1, 101, 5).
    r = TRect(r.Left - 1, r.Top + 1, r.Right + 1, r.Bottom - 1);
  } else {
    ACanvas->FillRectWithColor(TRect(r.Left, r.Top, r.Left + 1, r.Bottom), clBtnHighlight);
    ACanvas->FillRectWithColor(TRect(r.Right - 1, r.Top, r.Right, r.Bottom), clBtnShadow);
    r = TRect(r.Left + 1, r.Top - 1, r.Right - 1, r.Bottom + 1);
  }
  DrawFooterBackground(ACanvas, r, Params);
}

// Pressing swaps the two colours, so the single frame turns from raised to sunken. The default
// button has a black frame with the raised one a pixel inside.
void TFP::DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  if (State == cxbsPressed)
    Frames(ACanvas, R, {{clBtnShadow, clBtnHighlight}});
  else if (State == cxbsDefault)
    Frames(ACanvas, R, {{clBlack, clBlack}, {clBtnHighlight, clBtnShadow}});
  else
    Frames(ACanvas, R, {{clBtnHighlight, clBtnShadow}});
}

void TFP::DrawGroupExpander(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TcxButtonState State) const {
  TcxCustomLookAndFeelPainter::DrawGroupExpander(ACanvas, R, Expanded, State);
}

void TFP::DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor Color) const {
  DrawPushButton(ACanvas, R, "", cxbsNormal, true, Color, clDefault, false, 0);
  DrawExpandCross(ACanvas, R, Expanded, clBtnText);
  ACanvas->ExcludeRectFromClip(R);
}

void TFP::DrawCheckBoxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  // The second frame has the face colour of the given state, so only the outer one shows as an
  // edge while the border keeps the standard look's two-pixel depth.
  Frames(ACanvas, R, {{clBtnShadow, clBtnHighlight}, {CheckBoxFaceColor(State), CheckBoxFaceColor(State)}});
}

void TFP::DrawHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides, TcxButtonState State) const {
  if (State == cxbsPressed)
    ACanvas->DrawTwoColorFrame(R, clBtnShadow, clBtnHighlight, Sides);
  else
    ACanvas->DrawTwoColorFrame(R, clBtnHighlight, clBtnShadow, Sides);
}

void TFP::DrawCalendarMonthHeader(TcxCanvas* ACanvas, const TRect& R, const String& Text, TcxBorders Neighbours,
                                  const TcxPaintParams& Params, int Which, int ArrowOffset,
                                  const TcxDrawBackgroundEvent& OnDrawBackground) const {
  // Goes straight to the base version, without the black outline that the standard painter adds.
  TcxCustomLookAndFeelPainter::DrawCalendarMonthHeader(ACanvas, R, Text, Neighbours, Params, Which, ArrowOffset,
                                                       OnDrawBackground);
}

void TFP::DrawScrollBarElement(TcxCanvas* ACanvas, bool Horizontal, const TRect& R, int Part,
                               TcxButtonState State) const {
  if (RectHasNoArea(R) || (Part == 3 && State == cxbsDisabled)) return;
  if (State == cxbsHot) State = cxbsNormal;
  if (Part == 4 || Part == 5) {
    DrawScrollBarTrackPart(ACanvas, R, State);
    return;
  }
  // Must precede the push button, or an unknown part would be painted as one. The thumb then
  // returns early because it is a bare button without an arrow.
  if (Part < 1 || Part > 3) return;
  DrawPushButton(ACanvas, R, "", State, true, clDefault, clDefault, false, 0);
  if (Part == 3) return;
  const TcxArrowPointing pointing = Horizontal ? (Part == 1 ? adLeft : adRight) : (Part == 1 ? adUp : adDown);
  // The inset is that of the normal state even when pressed, so the area given to the arrow does
  // not depend on the state.
  DrawArrowButtonGlyph(ACanvas, DeflatedRect(R, ButtonBorderWidth(cxbsNormal)), State, pointing);
}

void TFP::DrawGroupBoxBorder(TcxCanvas* ACanvas, const TRect& R, bool, int, TcxBorders Sides) const {
  ACanvas->DrawSideFrame(R, clBtnShadow, 1, Sides, true);
  // The light frame is nested inside the dark one, not shifted as in the standard look: R (0, 0,
  // 50, 30) puts it at (1, 1, 49, 29).
  ACanvas->DrawSideFrame(DeflatedRect(R, 1), clBtnHighlight, 1, Sides, true);
}

void TFP::DrawTrackBarTrackFrame(TcxCanvas* ACanvas, const TRect& R) const {
  Frames(ACanvas, R, {{clBtnShadow, clBtnHighlight}, {clBtnFace, clBtnFace}});
}

// The inner dark edge is ignored; the outer one takes the softer shadow colour in place of the
// standard look's darkest shade.
void TFP::DrawTrackBarPointedThumbEdges(TcxCanvas* ACanvas, const TcxPoints& LightEdge, const TcxPoints&,
                                        const TcxPoints& OuterDarkEdge) const {
  ACanvas->ActivePen()->SetColor(clBtnHighlight);
  ACanvas->DrawPolyline(LightEdge.data(), static_cast<int>(LightEdge.size()) - 1);
  ACanvas->ActivePen()->SetColor(clBtnShadow);
  ACanvas->DrawPolyline(OuterDarkEdge.data(), static_cast<int>(OuterDarkEdge.size()) - 1);
}

void TFP::DrawTrackBarRectThumbEdges(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->DrawTwoColorFrame(R, clBtnHighlight, clBtnShadow);
}

void TFP::DrawBlankHeader(TcxCanvas* ACanvas, TRect& R) const {
  ACanvas->FillRectWithColor(R, DefaultBlankHeaderColor());
  ACanvas->FillRectWithColor(TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom), clBtnFace);
  // R is changed for the caller: its bottom row now holds the line, and what remains is the area
  // above it. A header of rows 0 to 19 comes back with Bottom 19.
  R.Bottom -= 1;
}
