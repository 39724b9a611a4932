/*
 * Gives two painters their measurements and declares their drawing operations, as a chain of
 * overrides on a common base painter. The measurements written inline here describe what the draw
 * methods actually paint, so a width or size and its drawing code have to change together. Colours
 * flow through virtual getters, several of which simply forward to another getter; overriding one
 * can therefore recolour parts drawn by inherited code. Neither class declares a data member and
 * the methods are const, which lets one shared instance of each serve all callers.
 */
#pragma once
// The ultra-flat look (one-pixel frames in one colour, hot tracking in highlight colours, the
// default kind's painter) and the Office-2003 look derived from it, which takes its colours from
// the Office-2003 colour table and borrows the native painter where visual styles are on.
#include "ui/foundation/painters/StandardPainters.h"

// Overrides that also apply to the Office-2003 painter unless it replaces them, so a change here
// can show up in both looks.
class TcxUltraFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
 public:
  TcxPainterStyle PainterStyle() const override { return psUltraFlat; }
  int BorderWidth() const override { return 1; }
  // The default button has two nested one-pixel frames, the other states one. DrawButtonFrame has
  // to agree with this.
  int ButtonBorderWidth(TcxButtonState State) const override { return State == cxbsDefault ? 2 : 1; }
  TRect ButtonFocusBounds(TcxCanvas* ACanvas, const TRect& R) const override;
  // Returns the four edge widths for button Index of Count, packed into a rectangle. It is not a
  // position on the canvas.
  TRect ButtonGroupBorderWidths(int Count, int Index) const override;
  int ButtonCaptionOffset() const override { return 2; }
  // A pressed button is shown by its colours alone, so the caption stays where it is.
  int ButtonPressedShift() const override { return 0; }
  // Glyphs are drawn as normal in every state, so an image does not change when its button is hot,
  // pressed or disabled.
  TcxButtonState ButtonGlyphState(TcxButtonState) const override { return cxbsNormal; }
  // The Office-2003 painter inherits this value, and its DrawExpandBox writes corner pixels at
  // index 10, so the size and those indexes belong together.
  int ExpandBoxSize() const override { return 11; }
  bool HotTracksButtons() const override { return true; }
  int HeaderFrameWidth() const override { return 1; }
  // Takes the sides on which other headers adjoin and returns the sides this header should draw
  // itself.
  TcxBorders VisibleHeaderSides(TcxBorders Neighbours) const override;
  // The odd width gives the arrow a true centre column for its apex, with 3 pixels on either side.
  // Both DrawSortArrow versions work out their corners from this size.
  TSize SortArrowSize() const override { return TSize(7, 8); }
  TcxBorders LayoutViewRecordCaptionSides() const override { return TcxBorders{bRight, bBottom}; }
  int FooterFrameWidth() const override { return 1; }
  int FooterCellFrameWidth() const override { return 1; }
  int FooterCellSpacing() const override { return 2; }
  TPoint FilterCloseGlyphSize() const override { return TPoint(16, 15); }
  int TabFrameWidth(bool) const override { return 1; }
  // The grip is a line one pixel thick and 17 long, laid along the direction of the splitter.
  TSize SplitterGripSize(bool Horizontal) const override { return Horizontal ? TSize(17, 1) : TSize(1, 17); }
  TColor DefaultViewFrameColor() const override { return clBtnShadow; }
  // Only the edge colour reacts to highlighting; the Office-2003 painter does the same with
  // colours from its table.
  TColor SplitterEdgeColor(bool Highlighted) const override { return Highlighted ? clHighlight : clBtnShadow; }

  TColor ButtonFaceColor(TcxButtonState State) const override;
  TColor ButtonGlyphColor(TcxButtonState State, TColor DefaultColor) const override;
  void DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const override;
  // FrameColor applies to normal and disabled buttons only. The caller draws the frame around the
  // whole group separately, through DrawButtonGroupFrame.
  void DrawGroupedButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, int Count, int Index,
                         TColor FrameColor) const override;
  void DrawButtonGroupFrame(TcxCanvas* ACanvas, const TRect& R, bool Emphasized, bool Hot) const override;
  void DrawEditorButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const override;
  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool Vertical) const override;
  void DrawSeparatorBar(TcxCanvas* ACanvas, const TRect& R, const TcxPaintParams& Params,
                        bool Horizontal) const override;
  // Takes the box out of the clip region when done, so nothing painted afterwards on the same
  // canvas reaches it until the clip is reset. The Office-2003 override does not do this itself.
  void DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor Color) const override;
  void DrawCheckBoxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const override;
  // Neighbours is ignored here but shapes the line ends in the Office-2003 override, so callers
  // should pass it correctly for either painter.
  void DrawColumnHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders Neighbours,
                             TcxBorders Sides) const override;
  void DrawColumnHeaderDirect(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds,
                              TcxBorders Neighbours, TcxBorders Sides, TcxButtonState State,
                              TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine,
                              bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor,
                              TColor BackColor, const TcxDrawBackgroundEvent& OnDrawBackground) const override;
  void DrawHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides,
                              TcxButtonState State) const override;
  void DrawHeaderSectionContent(TcxCanvas* ACanvas, const TRect& R, const TRect& TextBounds, TcxButtonState State,
                                TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine,
                                bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor,
                                TColor BackColor) const override;
  void DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool Ascending) const override;
  void DrawFooterPanel(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides) const override;
  void DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  // Active marks the arrow in a fixed colour that overrides the state's glyph colour.
  void DrawFilterDropDownArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State,
                                     bool Active) const override;
  void DrawNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R, const TRect& ContentRect, bool IsNext,
                                TcxButtonState State) const override;
  void DrawTabItemFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorder Border, TcxBorders Sides,
                        bool Vertical) const override;
  void DrawTabStripBase(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides, bool Vertical) const override;
  // Part is a plain number from 1 to 5; the drawing method ignores values outside that range.
  void DrawScrollBarElement(TcxCanvas* ACanvas, bool Horizontal, const TRect& R, int Part,
                            TcxButtonState State) const override;
  void DrawGroupBoxBorder(TcxCanvas* ACanvas, const TRect& R, bool Enabled, int Extra,
                          TcxBorders Sides) const override;
  void DrawTrackBarTrackFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  // This painter uses the first and last outlines and leaves the inner one undrawn.
  void DrawTrackBarPointedThumbEdges(TcxCanvas* ACanvas, const TcxPoints& LightEdge, const TcxPoints& InnerDarkEdge,
                                     const TcxPoints& OuterDarkEdge) const override;
  void DrawTrackBarRectThumbEdges(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawPreviewBackground(TcxCanvas* ACanvas, const TRect& R) const override;

  // Added by this painter, after the base's operations.
  virtual TColor ButtonFrameColor(TcxButtonState State) const;
  // Base colour of tab frames and tab strips, and of the edge of a hot navigation button in the
  // ultra-flat look. Being virtual, it lets a derived painter recolour these without new drawing
  // code.
  virtual TColor EdgeColor() const;
  // The darker partner of EdgeColor, used for the closing line of a tab and for navigation buttons
  // that are not hot.
  virtual TColor DarkEdgeColor() const;
  // Colour of the lines between highlighted group members and of the frame around a hot group.
  virtual TColor HighlightedFrameColor() const;

 protected:
  // The frame and thumb-edge colour of track bars.
  virtual TColor TrackBarEdgeColor() const { return clWindowText; }
};

// Inherits the flat shapes and changes mainly colours, headers and expand boxes. Some overrides
// name the root painter directly to step over the ultra-flat version, so a change in the middle
// class does not reach those.
class TcxOffice11LookAndFeelPainter : public TcxUltraFlatLookAndFeelPainter {
 public:
  TcxPainterStyle PainterStyle() const override { return psOffice11; }
  bool PrefersThemedLook() const override { return true; }
  TColor DefaultAccentTextColor() const override { return clHighlightText; }
  int SmallExpandBoxSize() const override { return 11; }
  bool ExpandBoxDrawnFirst() const override { return false; }
  bool HotTracksHeaders() const override { return true; }
  // Unlike the ultra-flat look, every side is kept, because here the left line is the light half
  // of a groove whose dark half is the neighbour's right line.
  TcxBorders VisibleHeaderSides(TcxBorders) const override { return cxBordersAll; }
  // Goes back to the root painter's grip size instead of the thin line its parent uses.
  TSize SplitterGripSize(bool Horizontal) const override {
    return TcxCustomLookAndFeelPainter::SplitterGripSize(Horizontal);
  }
  TColor DefaultViewFrameColor() const override;
  TColor DefaultFilterPanelColor() const override;
  TColor DefaultFilterPanelTextColor() const override;
  TColor DefaultColor22() const override;
  TColor DefaultBlankHeaderColor() const override;
  TColor DefaultColor77() const override;
  TColor DefaultTextColor23() const override { return DefaultHeaderTextColor(); }
  TColor DefaultGroupByBoxColor() const override;
  TColor DefaultGroupByBoxTextColor() const override;
  TColor DefaultGroupRowColor() const override;
  // Forwards to the group-by box colour, so the two areas match and an override of that getter
  // changes both.
  TColor DefaultHeaderBackgroundColor() const override { return DefaultGroupByBoxColor(); }
  // Returns the midpoint of the header gradient, the same colour DrawCellContent uses for the face
  // of a header that is not hot.
  TColor DefaultHeaderColor() const override { return Office11HeaderColor(); }
  TColor DefaultCalendarSelectedDayColor() const override;
  TColor DefaultCalendarSelectedDayTextColor() const override { return clWindowText; }
  TColor DefaultColor61() const override;
  TColor DefaultColor71() const override;
  // This getter and the next are aliases. They follow the getter they call, including any further
  // override of it.
  TColor DefaultColor73() const override { return DefaultColor71(); }
  TColor DefaultColor79() const override { return DefaultColor61(); }
  // The inherited footer methods read this colour, which is how footers change look without an
  // override of their own.
  TColor DefaultFooterSeparatorColor() const override { return Office11ShadowColor(); }
  TColor SplitterLightColor(bool Highlighted) const override;
  TColor SplitterEdgeColor(bool Highlighted) const override;

  TColor ButtonFaceColor(TcxButtonState State) const override;
  TColor ButtonGlyphColor(TcxButtonState State, TColor DefaultColor) const override;
  // Hot, pressed and disabled boxes share the button faces; other states keep the root painter's
  // colour.
  TColor CheckBoxFaceColor(TcxButtonState State) const override;
  void DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const override;
  void DrawEditorButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const override;
  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool Vertical) const override;
  void DrawViewFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor Color) const override;
  // Draws exactly the same box as DrawExpandBox; neither BorderColor nor Color has an effect.
  void DrawSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor BorderColor,
                          TColor Color) const override;
  // OnDrawBackground returns true when it has painted the background itself, and may be null.
  // Solid selects a flat fill in place of the fade along the bottom edge.
  void DrawCellContent(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxButtonState State,
                       TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis,
                       const String& Text, TFont* Font, TColor TextColor, TColor BackColor,
                       const TcxDrawBackgroundEvent& OnDrawBackground, bool Solid) const override;
  // OnDrawBackground is not used in this override; a caller that needs its own background has to
  // go through DrawColumnHeaderDirect.
  void DrawColumnHeader(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxBorders Neighbours,
                        TcxBorders Sides, TcxButtonState State, TAlignment AlignmentHorz,
                        TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const String& Text,
                        TFont* Font, TColor TextColor, TColor BackColor,
                        const TcxDrawBackgroundEvent& OnDrawBackground, bool Flag, bool SecondFlag) const override;
  void DrawColumnHeaderDirect(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds,
                              TcxBorders Neighbours, TcxBorders Sides, TcxButtonState State,
                              TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine,
                              bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor,
                              TColor BackColor, const TcxDrawBackgroundEvent& OnDrawBackground) const override;
  void DrawColumnHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders Neighbours,
                             TcxBorders Sides) const override;
  void DrawHeaderSection(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxBorders Neighbours,
                         TcxBorders Sides, TcxButtonState State, TAlignment AlignmentHorz,
                         TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const String& Text,
                         TFont* Font, TColor TextColor, TColor BackColor) const override;
  void DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool Ascending) const override;
  void DrawCalendarMonthHeader(TcxCanvas* ACanvas, const TRect& R, const String& Text, TcxBorders Neighbours,
                               const TcxPaintParams& Params, int Which, int ArrowOffset,
                               const TcxDrawBackgroundEvent& OnDrawBackground) const override;
  // State is an integer that is cast to TcxButtonState, so it must hold one of that type's values.
  // Position 0 gets a flat background.
  void DrawLayoutViewRecordCaption(TcxCanvas* ACanvas, const TRect& R, int Position, int State) const override;
  void DrawNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R, const TRect& ContentRect, bool IsNext,
                                TcxButtonState State) const override;
  void DrawScrollBarElement(TcxCanvas* ACanvas, bool Horizontal, const TRect& R, int Part,
                            TcxButtonState State) const override;
  void DrawSizeGripGlyph(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawGroupBoxBorder(TcxCanvas* ACanvas, const TRect& R, bool Enabled, int Extra,
                          TcxBorders Sides) const override;
  TColor GroupBoxCaptionTextColor(bool Enabled, int CaptionPosition) const override;
  // Passing clDefault is meaningful: as StartColor it shows the parent's background, which needs a
  // Control, and as EndColor it asks for a flat fill.
  void DrawGroupBoxControlBackground(TcxCanvas* ACanvas, TControl* Control, const TRect& R, TColor StartColor,
                                     TColor EndColor) const override;
  void DrawLayoutControlBackground(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawBlankHeader(TcxCanvas* ACanvas, TRect& R) const override;

  TColor ButtonFrameColor(TcxButtonState State) const override;
  TColor EdgeColor() const override;
  TColor DarkEdgeColor() const override { return clBtnText; }
  TColor HighlightedFrameColor() const override;

  // Added by this painter, after the ultra-flat painter's.
  virtual TColor Office11LightColor() const;
  // Used for the dark line at the right and bottom of headers, and by way of EdgeColor and
  // DefaultFooterSeparatorColor for tabs and footers, so overriding it reaches all of these.
  virtual TColor Office11ShadowColor() const;
  // The light counterpart of the shadow colour, used for left header edges and for the lit edges
  // of the sort arrow.
  virtual TColor Office11HighlightColor() const;
  virtual TColor Office11HeaderColor() const;

 protected:
  // Changes the colour of all three inherited track bar methods, since each of them asks for it
  // here.
  TColor TrackBarEdgeColor() const override { return clBtnText; }
};

// The pointer is never null and stays owned by the function; the same holds for the Office-2003
// one.
const TcxUltraFlatLookAndFeelPainter* UltraFlatLookAndFeelPainter();
const TcxOffice11LookAndFeelPainter* Office11LookAndFeelPainter();

// The push-button theme state of a button state: default 5, normal 1, hot 2, pressed 3, disabled 4.
int ButtonStateToThemeState(TcxButtonState State);
