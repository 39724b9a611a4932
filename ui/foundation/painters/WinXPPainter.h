/*
 * Declares a painter that draws controls through the platform's visual-style themes, as a subclass
 * of the standard painter, so callers reach it through the same virtual methods. Its overrides
 * work in pairs of a kind: measuring ones return sizes, widths, margins or rectangles, and drawing
 * ones paint into the place they are given. Layout code therefore has to take its measures from
 * the same painter that later draws, or the parts and the space kept for them drift apart. The
 * constants returned inline ask no theme, so they hold whether visual styles are on or off.
 */
#pragma once
// The native look: every part drawn by the theme library. Each override takes the cached theme
// handle of its class and draws or measures through it; without one it falls back to the standard
// painter, so the painter answers sensibly even when visual styles go off while it is in use.
#include "ui/foundation/painters/StandardPainters.h"
#include "ui/foundation/themes/ThemeManager.h"

// Adds no data members and has only const methods, so the class keeps no record of its own from
// one paint call to the next. What a draw depends on has to come in through the arguments or from
// the theme handles, which are held elsewhere. Anything not overridden here keeps the behaviour of
// the standard painter.
class TcxWinXPLookAndFeelPainter : public TcxStandardLookAndFeelPainter {
 public:
  // A constant, so it stays psNative even while drawing falls back to the standard painter. It
  // tells which painter this is, not whether a theme is active at the moment.
  TcxPainterStyle PainterStyle() const override { return psNative; }
  bool PrefersThemedLook() const override;
  // TColor holds blue in its high byte and red in its low one, so this is red 255, green 255, blue
  // 213: a pale yellow, not the pale cyan that reading it as RGB would suggest.
  TColor DefaultColor65() const override { return static_cast<TColor>(0xD5FFFF); }
  int ButtonCaptionOffset() const override { return 2; }
  // A shift of zero leaves the content of a pressed button where it was, so the pressed state has
  // to show in the part drawn for that TcxButtonState.
  int ButtonPressedShift() const override { return 0; }
  bool HotTracksButtons() const override { return true; }
  bool HotTracksHeaders() const override { return true; }
  void DrawDirectionalArrow(TcxCanvas* ACanvas, const TRect& R, TcxArrowPointing Pointing,
                            TColor Color) const override;
  TSize SortArrowSize() const override;
  void DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool Ascending) const override;
  void DrawIndicatorCell(TcxCanvas* ACanvas, const TRect& R, int Kind, TColor BackColor,
                         const TcxDrawBackgroundEvent& OnDrawBackground) const override;
  // Deliberately empty: it replaces the inherited drawing with nothing, whatever the arguments,
  // and this holds without a theme too. Removing the override would bring the base class's
  // splitter drawing back.
  void DrawSplitterBar(TcxCanvas*, const TRect&, bool, bool, bool) const override {}
  void DrawCalendarMonthHeader(TcxCanvas* ACanvas, const TRect& R, const String& Text, TcxBorders Neighbours,
                               const TcxPaintParams& Params, int Which, int ArrowOffset,
                               const TcxDrawBackgroundEvent& OnDrawBackground) const override;
  void DrawGroupBoxControlBackground(TcxCanvas* ACanvas, TControl* Control, const TRect& R, TColor StartColor,
                                     TColor EndColor) const override;

  // Button class.
  void DrawArrowButtonBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const override;
  TRect GroupButtonDrawBounds(const TRect& R, int Count, int Index) const override;
  // The width is asked for per state, so a caller should ask again when the state changes and not
  // keep one value for all states.
  int ButtonBorderWidth(TcxButtonState State) const override;
  TColor ButtonFaceColor(TcxButtonState State) const override;
  TRect ButtonFocusBounds(TcxCanvas* ACanvas, const TRect& R) const override;
  // The TRect serves here as a carrier for four border widths, one for each side, and is not an
  // area on the canvas. Count and Index tell which button of the group is meant, as they do in
  // GroupButtonDrawBounds.
  TRect ButtonGroupBorderWidths(int Count, int Index) const override;
  TColor ButtonGlyphColor(TcxButtonState State, TColor DefaultColor) const override;
  void DrawPushButton(TcxCanvas* ACanvas, const TRect& R, const String& Caption, TcxButtonState State,
                      bool DrawBorder, TColor FaceColor, TColor TextColor, bool WordWrap,
                      int ThemeClassKind) const override;
  int CheckBoxBorderWidth() const override;
  TSize CheckBoxSize() const override;
  void DrawCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Checked,
                     TColor Color) const override;
  void DrawCheckBoxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const override;
  // Takes a point and no rectangle, so the caller can't limit the extent here. Space for the glyph
  // has to be reserved from RadioButtonGlyphSize beforehand.
  void DrawRadioButton(TcxCanvas* ACanvas, int X, int Y, TcxButtonState State, bool Checked, bool Focused,
                       TColor BackColor, bool IsDesigning) const override;
  TSize RadioButtonGlyphSize() const override;
  // This size comes back as a TPoint, as does FilterCloseGlyphSize, while the other glyph sizes
  // use TSize; the two types are not interchangeable in calling code.
  TPoint FilterToggleSize() const override;
  void DrawGroupBoxBorder(TcxCanvas* ACanvas, const TRect& R, bool Enabled, int Extra,
                          TcxBorders Sides) const override;
  TColor GroupBoxCaptionTextColor(bool Enabled, int CaptionPosition) const override;

  // ScrollBar class.
  void DrawArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, TcxArrowPointing Pointing,
                       bool Bordered) const override;
  void DrawScrollBarElement(TcxCanvas* ACanvas, bool Horizontal, const TRect& R, int Part,
                            TcxButtonState State) const override;
  int ScrollBarMinThumbLength(bool Vertical) const override;
  TSize SizeGripSize() const override;
  void DrawSizeGripGlyph(TcxCanvas* ACanvas, const TRect& R) const override;

  // Header class.
  void DrawColumnHeader(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxBorders Neighbours,
                        TcxBorders Sides, TcxButtonState State, TAlignment AlignmentHorz,
                        TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const String& Text,
                        TFont* Font, TColor TextColor, TColor BackColor,
                        const TcxDrawBackgroundEvent& OnDrawBackground, bool Flag, bool SecondFlag) const override;
  void DrawHeaderPressedEffect(TcxCanvas* ACanvas, const TRect& R) const override;
  // Takes the arguments of DrawColumnHeader in the same order, less the background event and the
  // two trailing flags. Bounds and TextBounds share one type, as do Neighbours and Sides, and
  // MultiLine and ShowEndEllipsis, so swapped arguments still compile.
  void DrawHeaderSection(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxBorders Neighbours,
                         TcxBorders Sides, TcxButtonState State, TAlignment AlignmentHorz,
                         TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const String& Text,
                         TFont* Font, TColor TextColor, TColor BackColor) const override;
  int HeaderFrameWidth() const override;
  int HeaderSectionFrameWidth(TcxButtonState State) const override;
  // Depends on the state as well as on the bounds, so the content area should be computed with the
  // same state that the section is then drawn in.
  TRect HeaderSectionContentBounds(const TRect& Bounds, TcxButtonState State) const override;
  // R is a non-const reference, unlike in the other header methods, so the call may change the
  // caller's rectangle. Pass a copy if the original bounds are needed afterwards.
  void DrawBlankHeader(TcxCanvas* ACanvas, TRect& R) const override;

  // Tab class.
  void DrawTabItem(TcxCanvas* ACanvas, const TRect& R, TcxBorders Borders, const String& Text, TcxButtonState State,
                   bool Vertical, TFont* Font, TColor TextColor, TColor BackColor, bool ShowPrefix) const override;
  void DrawTabStripBase(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides, bool Vertical) const override;
  void DrawNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R, const TRect& ContentRect, bool IsNext,
                                TcxButtonState State) const override;
  void DrawLayoutViewRecordCaption(TcxCanvas* ACanvas, const TRect& R, int Position, int State) const override;
  void DrawTabItemFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorder Border, TcxBorders Sides,
                        bool Vertical) const override;
  // Orientation is part of the question here and in HotTracksTabs and TabFrameWidth. An answer for
  // horizontal tabs says nothing about vertical ones, so ask with the same Vertical that goes to
  // DrawTabItem.
  bool CanDrawTabs(bool Vertical) const override;
  bool HotTracksTabs(bool Vertical) const override;
  int TabFrameWidth(bool Vertical) const override;

  // TreeView and ExplorerBar classes.
  void DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor Color) const override;
  bool ExpandBoxDrawnFirst() const override { return false; }
  void DrawSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor BorderColor,
                          TColor Color) const override;
  int ExpandBoxSize() const override;
  // Goes through the virtual ExpandBoxSize, so both kinds of box have one size, and a subclass
  // that overrides ExpandBoxSize changes both at once.
  int SmallExpandBoxSize() const override { return ExpandBoxSize(); }
  void DrawGroupExpander(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TcxButtonState State) const override;
  int GroupExpanderSize() const override;
  // Needs the same R that was given to DrawGroupExpander, since that rectangle is all the test has
  // to locate the expander by.
  bool HitTestGroupExpander(const TRect& R, const TPoint& P) const override;

  // ListView, Edit, Window, ComboBox, ToolBar and Progress classes.
  int BorderWidth() const override;
  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawSeparatorBar(TcxCanvas* ACanvas, const TRect& R, const TcxPaintParams& Params,
                        bool Horizontal) const override;
  void DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  int FooterFrameWidth() const override;
  void DrawFilterCloseGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const override;
  TPoint FilterCloseGlyphSize() const override;
  TSize SmallCloseButtonSize() const override;
  void DrawFilterDropDownArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State,
                                     bool Active) const override;
  TColor DefaultViewFrameColor() const override;
  void DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool Vertical) const override;
  void DrawEditorButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const override;
  void DrawProgressIndicator(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& ProgressRect,
                             const TcxPaintParams& Params, bool Framed) const override;
  // Four margins in a TRect, 3 on each side, and not a rectangle to draw in: read as an area it
  // would be empty. Taken off bounds of 100 by 20, they leave 94 by 14.
  TRect ProgressIndicatorMargins() const override { return TRect(3, 3, 3, 3); }

  // TrackBar class (the footer cells borrow the track).
  void DrawFooterCell(TcxCanvas* ACanvas, const TRect& R, TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert,
                      bool MultiLine, const String& Text, TFont* Font, TColor TextColor, TColor BackColor,
                      const TcxDrawBackgroundEvent& OnDrawBackground) const override;
  int FooterCellFrameWidth() const override;
  int FooterCellSpacing() const override;
  bool FooterCellsDrawnFirst() const override;
  // The result comes back through R, which is both input and output. DrawTrackBarThumb takes its
  // rectangle as const, so any adjustment has to be made here first, with the same Horizontal and
  // Shape.
  void TrackBarThumbBounds(TcxCanvas* ACanvas, TRect& R, bool Horizontal, int Shape) const override;
  void DrawTrackBarTrack(TcxCanvas* ACanvas, const TRect& R, const TRect& SelectionRect, bool ShowSelection,
                         bool Enabled, bool Horizontal, TColor Color) const override;
  void DrawTrackBarThumb(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Horizontal, int Shape,
                         TColor Color) const override;

  // Added by this painter: themed text with the canvas font in the text colour.
  virtual void DrawThemeCaption(TcxCanvas* ACanvas, win::HTHEME Theme, int Part, int State, const TRect& ClipRect,
                                const TRect& R, TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert,
                                bool MultiLine, bool ShowEndEllipsis, bool ShowPrefix, const String& Text, TFont* Font,
                                TColor TextColor, TColor BackColor) const;
};

// The painter is handed out as a pointer to const, which is enough to call every method declared
// above because they are all const.
const TcxWinXPLookAndFeelPainter* WinXPLookAndFeelPainter();
