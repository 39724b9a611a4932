/*
 * Declares two sets of measuring and drawing code for the same control parts, and the pattern
 * bitmaps that scroll-bar tracks share. The width and size methods let a layout reserve room for a
 * part, and the Draw methods fill a rectangle given by the caller, so a measure and its drawing
 * have to be changed together. The flat painter derives from the standard one and replaces the
 * parts that look different. Sort arrows, footers, tabs, column header frames and filter buttons
 * are inherited, so a change to them in the standard class shows in both looks.
 */
#pragma once
// The classic three-dimensional look (standard) and the flat look: two-pixel sunken borders and
// raised buttons, or one-pixel borders and single-step edges.
#include "ui/foundation/painters/Painters.h"

// The overrides are const and the class adds no data members, so one instance can serve many
// controls at once; whatever depends on the control must come in as an argument.
class TcxStandardLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
 public:
  TcxPainterStyle PainterStyle() const override { return psStandard; }
  int BorderWidth() const override { return 2; }
  // A default button has one pixel more border than in its other states. With the border taken off
  // both sides, a button 75 wide keeps 69 for its content as default and 71 otherwise, so content
  // measured in one state must not be reused in the other.
  int ButtonBorderWidth(TcxButtonState State) const override { return State == cxbsDefault ? 3 : 2; }
  int ButtonCaptionOffset() const override { return 1; }
  int ButtonPressedShift() const override { return 1; }
  int ExpandBoxSize() const override { return 12; }
  int HeaderFrameWidth() const override { return 1; }
  // Ask with the same state that goes to DrawHeaderSectionFrame: a pressed section has a thinner
  // frame, which moves the edge of its content by one pixel.
  int HeaderSectionFrameWidth(TcxButtonState State) const override { return State == cxbsPressed ? 1 : 2; }
  // Width, then height. Centred in a rectangle 20 wide, the arrow leaves 6 pixels on either side.
  TSize SortArrowSize() const override { return TSize(8, 7); }
  int FooterFrameWidth() const override { return 1; }
  int FooterCellFrameWidth() const override { return 1; }
  int FooterCellSpacing() const override { return 1; }
  int TabFrameWidth(bool) const override { return 1; }
  // A system colour, so it follows the user's colour scheme; the flat painter answers with a fixed
  // one.
  TColor DefaultColor65() const override { return clWindow; }

  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool Vertical) const override;
  void DrawSeparatorBar(TcxCanvas* ACanvas, const TRect& R, const TcxPaintParams& Params,
                        bool Horizontal) const override;
  void DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const override;
  void DrawGroupExpander(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TcxButtonState State) const override;
  void DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor Color) const override;
  void DrawCheckBoxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const override;
  void DrawColumnHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders Neighbours,
                             TcxBorders Sides) const override;
  void DrawHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides,
                              TcxButtonState State) const override;
  void DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool Ascending) const override;
  void DrawCalendarMonthHeader(TcxCanvas* ACanvas, const TRect& R, const String& Text, TcxBorders Neighbours,
                               const TcxPaintParams& Params, int Which, int ArrowOffset,
                               const TcxDrawBackgroundEvent& OnDrawBackground) const override;
  void DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawFilterDropDownArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State,
                                     bool Active) const override;
  void DrawTabStripBase(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides, bool Vertical) const override;
  void DrawTabItemFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorder Border, TcxBorders Sides,
                        bool Vertical) const override;
  void DrawScrollBarElement(TcxCanvas* ACanvas, bool Horizontal, const TRect& R, int Part,
                            TcxButtonState State) const override;
  void DrawGroupBoxBorder(TcxCanvas* ACanvas, const TRect& R, bool Enabled, int Extra,
                          TcxBorders Sides) const override;
  void DrawTrackBarTrackFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  // No rectangle or direction is passed: the caller has already settled the shape in the three
  // point paths.
  void DrawTrackBarPointedThumbEdges(TcxCanvas* ACanvas, const TcxPoints& LightEdge, const TcxPoints& InnerDarkEdge,
                                     const TcxPoints& OuterDarkEdge) const override;
  void DrawTrackBarRectThumbEdges(TcxCanvas* ACanvas, const TRect& R) const override;

 protected:
  // The sort triangle of SortArrowSize centred in R: right edge, base, left edge in one path.
  void DrawSortTriangle(TcxCanvas* ACanvas, const TRect& R, bool Ascending, TColor Light, TColor Dark) const;
  // Track parts: the first pattern brush, the second when pressed.
  static void DrawScrollBarTrackPart(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State);
};

// Measures not overridden here keep the standard values, for example the pressed shift of 1 and
// the 8 by 7 sort arrow. A new override in the standard class therefore reaches this painter too
// unless it gets its own.
class TcxFlatLookAndFeelPainter : public TcxStandardLookAndFeelPainter {
 public:
  TcxPainterStyle PainterStyle() const override { return psFlat; }
  int BorderWidth() const override { return 1; }
  // One pixel less than the standard widths, with the same extra pixel for the default button.
  int ButtonBorderWidth(TcxButtonState State) const override { return State == cxbsDefault ? 2 : 1; }
  int ExpandBoxSize() const override { return 11; }
  // Ignores the state, so pressing a section does not move its content as the standard 2 to 1 step
  // does.
  int HeaderSectionFrameWidth(TcxButtonState) const override { return 1; }
  // TColor holds blue, green and red from the high byte down: blue 213, green and red 255, a pale
  // yellow that stays the same under any system colour scheme.
  TColor DefaultColor65() const override { return static_cast<TColor>(0xD5FFFF); }
  TColor SplitterEdgeColor(bool Highlighted) const override { return Highlighted ? cl3DDkShadow : clBtnShadow; }

  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawSeparatorBar(TcxCanvas* ACanvas, const TRect& R, const TcxPaintParams& Params,
                        bool Horizontal) const override;
  void DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const override;
  void DrawGroupExpander(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TcxButtonState State) const override;
  void DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor Color) const override;
  void DrawCheckBoxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const override;
  void DrawHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides,
                              TcxButtonState State) const override;
  void DrawCalendarMonthHeader(TcxCanvas* ACanvas, const TRect& R, const String& Text, TcxBorders Neighbours,
                               const TcxPaintParams& Params, int Which, int ArrowOffset,
                               const TcxDrawBackgroundEvent& OnDrawBackground) const override;
  void DrawScrollBarElement(TcxCanvas* ACanvas, bool Horizontal, const TRect& R, int Part,
                            TcxButtonState State) const override;
  void DrawGroupBoxBorder(TcxCanvas* ACanvas, const TRect& R, bool Enabled, int Extra,
                          TcxBorders Sides) const override;
  void DrawTrackBarTrackFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawTrackBarPointedThumbEdges(TcxCanvas* ACanvas, const TcxPoints& LightEdge, const TcxPoints& InnerDarkEdge,
                                     const TcxPoints& OuterDarkEdge) const override;
  void DrawTrackBarRectThumbEdges(TcxCanvas* ACanvas, const TRect& R) const override;
  // R is not const here, unlike in the other drawing methods, so the caller must expect its
  // rectangle to come back changed.
  void DrawBlankHeader(TcxCanvas* ACanvas, TRect& R) const override;
};

// Both functions hand out a pointer to const: callers may draw and measure with the painter but
// not alter it.
const TcxStandardLookAndFeelPainter* StandardLookAndFeelPainter();
const TcxFlatLookAndFeelPainter* FlatLookAndFeelPainter();

// The two 8 x 8 pattern bitmaps of scroll-bar tracks (0: clBtnFace and clBtnHighlight, 1: black
// and cl3DDkShadow in a checkerboard), made on first use; RefreshScrollBarPatternBitmaps repaints
// them in the current system colours.
TBitmap* ScrollBarPatternBitmap(int Index);
// The patterns are painted from system colours, so they go stale when those colours change until
// this is called.
void RefreshScrollBarPatternBitmaps();
// Pointers obtained earlier from ScrollBarPatternBitmap must not be used after this call.
void FreeScrollBarPatternBitmaps();
