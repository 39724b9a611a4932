/*
 * Puts a skin behind the virtual painting interface that controls already call, so a control asks
 * for a colour, a size or a drawing without knowing whether a skin is chosen. SkinPainterInfo
 * supplies the element table, and a derived painter switches tables by overriding that virtual.
 * Measuring and drawing are separate calls: a control lays itself out with the size and margin
 * methods, then hands the resulting rectangles to the matching Draw methods. Free helpers turn
 * button and check states into element states and picture indexes, which are what DrawSkinElement
 * takes to paint one element.
 */
#pragma once
// The look-and-feel painter of skins: every library control draws through it while a skin is
// chosen. It reads colours, element pictures, content offsets and sizes from the lookup table of
// its skin, and wherever the table lacks what an operation needs it does exactly what its parent,
// the Office-2003 painter, does with the same arguments, by calling that painter's operation.
// Each registered skin has its own painter class derived from this one; such a class changes only
// which table it reads.
#include "ui/foundation/painters/OfficePainters.h"
#include "ui/skins/SkinInfo.h"

// The table a registry entry of a skin painter keeps.
class TdxSkinLookAndFeelPainterInfo : public TdxSkinInfo {
  // The constructors are inherited as they are, so an entry is built with the same arguments as a
  // plain TdxSkinInfo.
  VW_CLASS(TdxSkinLookAndFeelPainterInfo, TdxSkinInfo)
 public:
  using TdxSkinInfo::TdxSkinInfo;
};

// The element state a button state draws in, and the picture a check state shows.
TdxSkinElementState SkinElementStateOf(TcxButtonState State);
// The index fits the ImageIndex parameter of DrawSkinElement, while the result of
// SkinElementStateOf fits its State parameter.
int SkinCheckImageIndexOf(TcxCheckBoxState State);

// TOP names the direct parent, the painter that answers when the table is null or lacks an entry.
// Methods marked override must keep the parent's exact signature, const included: after a change
// of the parent's interface they stop compiling instead of quietly becoming new methods that no
// control reaches. An operation that is not overridden here goes to the parent under a skin too.
class TdxSkinLookAndFeelPainter : public TcxOffice11LookAndFeelPainter {
 public:
  using TOP = TcxOffice11LookAndFeelPainter;

  // ---- colours ----
  TColor DefaultContentColor() const override;
  TColor DefaultContentEvenColor() const override;
  TColor DefaultContentOddColor() const override;
  TColor DefaultContentTextColor() const override;
  // Kind is a plain int, so the compiler does not check its range. Background and text are asked
  // for in two calls, and a control has to pass the same Kind to both to get colours that belong
  // together.
  TColor DefaultEditorBackgroundColorOfKind(int Kind) const override;
  TColor DefaultEditorTextColorOfKind(int Kind) const override;
  TColor DefaultFilterPanelTextColor() const override;
  TColor DefaultFixedLineColor() const override;
  TColor DefaultColor22() const override;
  TColor DefaultColor24() const override;
  TColor DefaultGridLineColor() const override;
  TColor DefaultGroupByBoxTextColor() const override;
  TColor DefaultGroupRowColor() const override;
  TColor DefaultGroupRowTextColor() const override;
  TColor DefaultHeaderBackgroundColor() const override;
  TColor DefaultHeaderBackgroundTextColor() const override;
  TColor DefaultHeaderColor() const override;
  TColor DefaultHeaderTextColor() const override;
  TColor DefaultHyperlinkTextColor() const override;
  TColor DefaultLinkTextColor() const override;
  TColor DefaultFixedGridLineColor() const override;
  TColor DefaultSizeGripAreaColor() const override;
  TColor DefaultBandBorderColor() const override;
  TColor DefaultCategoryColor() const override;
  TColor DefaultCategoryTextColor() const override;
  TColor DefaultRowHeaderColor() const override;
  TColor DefaultRowHeaderTextColor() const override;
  TColor DefaultVerticalGridLineColor() const override;
  TColor DefaultBlankHeaderColor() const override;
  TColor HeaderTextColorForState(bool Accented) const override;
  TColor DefaultCalendarHolidayTextColor() const override;
  TColor DefaultCalendarInactiveDayTextColor() const override;
  TColor DefaultCalendarSelectedDayColor() const override;
  TColor DefaultCalendarSelectedDayTextColor() const override;
  TColor DefaultCalendarSeparatorColor() const override;
  TColor DefaultCalendarBackgroundColor() const override;
  TColor DefaultCalendarDayTextColor() const override;
  TColor DefaultCalendarTodayFrameColor() const override;
  TColor DefaultCalendarTodayTextColor() const override;
  TColor DefaultColor58() const override;
  TColor DefaultViewFrameColor() const override;
  TColor DefaultColor61() const override;
  TColor DefaultSchedulerNavigatorColor() const override;
  TColor DefaultSchedulerRulerColor() const override;
  TColor DefaultSchedulerRulerTextColor() const override;
  TColor DefaultSelectedAppointmentTextColor() const override;
  TColor DefaultAppointmentTextColor() const override;
  TColor DefaultSelectionColor() const override;
  TColor DefaultSelectionTextColor() const override;
  TColor DefaultCardSeparatorColor() const override;
  TColor DefaultTimeGridHeaderTextColor() const override;
  TColor DefaultTextColor78() const override;
  TColor DefaultOffice11GroupRowColor(bool UseWindowColor) const override;
  TColor DefaultOffice11GroupRowSeparatorColor() const override;
  TColor DefaultOffice11GroupRowTextColor() const override;
  TColor DefaultGroupPanelColor() const override;
  TColor DefaultGroupPanelTextColor() const override;
  TColor DefaultFooterSeparatorColor() const override;
  TColor DefaultLayoutControlColor() const override;
  TColor CalcButtonTextColor(int Kind) const override;
  TColor DefaultCalculatorColor() const override;

  // ---- borders and buttons ----
  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool Vertical) const override;
  int ButtonBorderWidth(TcxButtonState State) const override;
  // The result is four widths packed in a TRect, not a place on the canvas: {2, 1, 0, 1} would
  // mean 2 at the left, 1 at the top, nothing at the right and 1 at the bottom. Index is the
  // button's place in a group of Count buttons, so inner and outer buttons can get different
  // sides.
  TRect ButtonGroupBorderWidths(int Count, int Index) const override;
  // DefaultColor is the caller's own choice. It reaches the parent unchanged when the table has no
  // colour to offer, so it must be usable even while a skin is chosen.
  TColor ButtonGlyphColor(TcxButtonState State, TColor DefaultColor) const override;
  // DrawBorder, FaceColor and TextColor matter under a skin as well: without an element for the
  // button the parent paints with exactly these arguments.
  void DrawPushButton(TcxCanvas* ACanvas, const TRect& R, const String& Caption, TcxButtonState State,
                      bool DrawBorder, TColor FaceColor, TColor TextColor, bool WordWrap,
                      int ThemeClassKind) const override;
  // Count and Index should be the ones given to ButtonGroupBorderWidths, or the drawn borders will
  // not match the space that was measured.
  void DrawGroupedButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, int Count, int Index,
                         TColor FrameColor) const override;
  void DrawButtonGroupFrame(TcxCanvas* ACanvas, const TRect& R, bool Emphasized, bool Hot) const override;
  void DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor Color) const override;
  void DrawRotatedGroupExpander(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Expanded,
                                int Position) const override;
  void DrawSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor BorderColor,
                          TColor Color) const override;
  // One length serves for both directions, unlike CheckBoxSize, which gives width and height
  // apart.
  int ExpandBoxSize() const override;
  TSize CheckBoxSize() const override;
  void DrawCheckBox(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State,
                    TcxCheckBoxState CheckState) const override;
  // Takes a point instead of a rectangle, so a caller that needs the covered area has to combine X
  // and Y with RadioButtonGlyphSize.
  void DrawRadioButton(TcxCanvas* ACanvas, int X, int Y, TcxButtonState State, bool Checked, bool Focused,
                       TColor BackColor, bool IsDesigning) const override;
  TSize RadioButtonGlyphSize() const override;
  void DrawLabelLine(TcxCanvas* ACanvas, const TRect& R, TColor ShadowColor, TColor HighlightColor,
                     bool Vertical) const override;
  int LabelLineThickness() const override;

  // ---- headers and cells ----
  void DrawCellContent(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxButtonState State,
                       TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis,
                       const String& Text, TFont* Font, TColor TextColor, TColor BackColor,
                       const TcxDrawBackgroundEvent& OnDrawBackground, bool Solid) const override;
  void DrawColumnHeader(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxBorders Neighbours,
                        TcxBorders Sides, TcxButtonState State, TAlignment AlignmentHorz,
                        TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const String& Text,
                        TFont* Font, TColor TextColor, TColor BackColor,
                        const TcxDrawBackgroundEvent& OnDrawBackground, bool Flag, bool Special) const override;
  // Takes the arguments of DrawColumnHeader without its last two, Flag and Special. Neighbouring
  // parameters of one type, such as MultiLine and ShowEndEllipsis or TextColor and BackColor, can
  // be swapped without a word from the compiler, so check their order when changing a call.
  void DrawColumnHeaderDirect(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds,
                              TcxBorders Neighbours, TcxBorders Sides, TcxButtonState State,
                              TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine,
                              bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor,
                              TColor BackColor, const TcxDrawBackgroundEvent& OnDrawBackground) const override;
  void DrawHeaderDivider(TcxCanvas* ACanvas, const TRect& Bounds, int IndentSize, TColor Color,
                         const TcxPaintParams& Params) const override;
  // The result has the type of the Sides argument of the column header methods, and Neighbours is
  // the same set that they take.
  TcxBorders VisibleHeaderSides(TcxBorders Neighbours) const override;
  bool HeaderIsOpaque() const override;
  bool IsHeaderElementOpaque() const override;
  // R comes by non-const reference, unlike in the other drawing methods here, so a caller must
  // expect its rectangle to change and keep a copy if it still needs the old one.
  void DrawBlankHeader(TcxCanvas* ACanvas, TRect& R) const override;
  void DrawCalendarMonthHeader(TcxCanvas* ACanvas, const TRect& R, const String& Text, TcxBorders Neighbours,
                               const TcxPaintParams& Params, int Which, int ArrowOffset,
                               const TcxDrawBackgroundEvent& OnDrawBackground) const override;

  // ---- grid, footer, filter and layout-view parts ----
  void DrawGroupByBoxBackground(TcxCanvas* ACanvas, const TRect& R, bool Transparent, TColor Color,
                                TBitmap* Bitmap) const override;
  // Transparent, Color and Bitmap must be filled in as if no skin were chosen, since the parent
  // receives them when the table has nothing for the panel.
  void DrawFilterPanelBackground(TcxCanvas* ACanvas, const TRect& R, bool Transparent, TColor Color,
                                 TBitmap* Bitmap) const override;
  void DrawFilterDropDownArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State,
                                     bool Active) const override;
  void DrawFilterCloseGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const override;
  // The size comes in a TPoint, while SmallCloseButtonSize gives a TSize, so code that treats both
  // glyphs alike has to convert one of them.
  TPoint FilterCloseGlyphSize() const override;
  TSize SmallCloseButtonSize() const override;
  void DrawSmallCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const override;
  void DrawFooterPanel(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides) const override;
  void DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawFooterBackground(TcxCanvas* ACanvas, const TRect& R, const TcxPaintParams& Params) const override;
  void DrawFooterCellContent(TcxCanvas* ACanvas, const TRect& R, TAlignment AlignmentHorz,
                             TcxAlignmentVert AlignmentVert, bool MultiLine, const String& Text, TFont* Font,
                             TColor TextColor, TColor BackColor,
                             const TcxDrawBackgroundEvent& OnDrawBackground) const override;
  void DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const override;
  int FooterCellFrameWidth() const override;
  bool FooterCellsDrawnFirst() const override;
  void DrawIndicatorCustomizeGlyph(TcxCanvas* ACanvas, const TRect& R, TColor Color) const override;
  void DrawIndicatorGlyph(TcxCanvas* ACanvas, const TRect& R, int Kind) const override;
  void DrawLayoutViewItem(TcxCanvas* ACanvas, const TRect& R, int State, TcxBorders Sides) const override;
  void DrawLayoutViewRecordCaption(TcxCanvas* ACanvas, const TRect& R, int Position, int State) const override;
  void DrawLayoutViewRecordFrame(TcxCanvas* ACanvas, const TRect& R, int Position, int State,
                                 TcxBorders Sides) const override;
  void DrawLayoutViewRecordExpandButton(TcxCanvas* ACanvas, const TRect& R, bool Expanded,
                                        TcxButtonState State) const override;
  // Padding and spacing are four side distances in a TRect, chosen by Kind; neither is a position
  // on the canvas.
  TRect LayoutViewElementPadding(int Kind) const override;
  TRect LayoutViewElementSpacing(int Kind) const override;

  // ---- windows, scroll bars, grips ----
  void FillWindowContent(TcxCanvas* ACanvas, const TRect& R) const override;
  // Answered here without a look at the table, so the value neither varies with the skin's
  // contents nor falls back to the parent while SkinPainterInfo gives null.
  bool ScrollBarStyleFlag() const override { return true; }
  int ScrollBarMinThumbLength(bool Vertical) const override;
  void DrawScrollBarTrack(TcxCanvas* ACanvas, const TRect& R, bool Horizontal) const override;
  void DrawScrollBarElement(TcxCanvas* ACanvas, bool Horizontal, const TRect& R, int Part,
                            TcxButtonState State) const override;
  TSize SizeGripSize() const override;
  void DrawSizeGripGlyph(TcxCanvas* ACanvas, const TRect& R) const override;

  // ---- scheduler, navigation, progress, clock ----
  void DrawNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R, const TRect& ContentRect, bool IsNext,
                                TcxButtonState State) const override;
  // Bounds, TextRect and ArrowRect are non-const references and nothing is returned, so the layout
  // comes back through them. DrawNavigationButtonFace takes finished rectangles, which makes this
  // the call to run first.
  void CalcNavigationButtonLayout(bool IsNext, bool Rotated, const TSize& TextSize1, const TSize& TextSize2,
                                  TRect& Bounds, TRect& TextRect, TRect& ArrowRect) const override;
  TColor NavigationButtonArrowColor(bool IsNext, TcxButtonState State, TColor DefaultColor) const override;
  // The three results leave through the references. IsNext has to agree with the value used for
  // layout and drawing, or the sizes of the opposite button would be applied.
  void NavigationButtonSizes(bool IsNext, TRect& Borders, TSize& ArrowSize, bool& HasTextArea) const override;
  void DrawProgressIndicator(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& ProgressRect,
                             const TcxPaintParams& Params, bool Framed) const override;
  // Margins, one per side: with {1, 2, 1, 2} an indicator of 100 by 20 keeps 98 by 16 inside them.
  TRect ProgressIndicatorMargins() const override;
  void DrawEditorButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const override;
  void DrawClockFace(TcxCanvas* ACanvas, const TRect& R, TDateTime Time, TColor BackColor) const override;

  // ---- editor buttons and navigator glyphs ----
  void DrawEditButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, TcxEditButtonGlyphKind Kind,
                      TcxEditBtnPosition Position) const override;
  int EditButtonCaptionOffset() const override;
  TSize EditButtonMinSize() const override;
  TColor EditButtonCaptionColor() const override;
  TColor ContainerFrameColor(bool Highlighted) const override;
  void DrawNavigatorGlyph(TcxCanvas* ACanvas, TCustomImageList* ImageList, int ImageIndex, int Extra,
                          const TRect& R, bool Enabled, bool UseImageList) const override;
  TSize NavigatorButtonMinSize() const override;

  // ---- progress bars ----
  void DrawProgressBarFrame(TcxCanvas* ACanvas, const TRect& R, bool Vertical) const override;
  void DrawProgressBarChunk(TcxCanvas* ACanvas, const TRect& R, bool Vertical) const override;
  // Margins are asked for per direction, so Vertical must be the same here as in the calls that
  // draw the frame and the chunk.
  TRect ProgressBarFrameMargins(bool Vertical) const override;
  TColor ProgressBarTextColor(bool OverFilledPart) const override;

  // ---- group boxes ----
  void DrawGroupBoxBackground(TcxCanvas* ACanvas, const TRect& R, const TRect& ClipRect) const override;
  void DrawGroupBoxCaptionBackground(TcxCanvas* ACanvas, const TRect& R, int CaptionPosition) const override;
  void DrawGroupBoxSides(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides, int CaptionPosition) const override;
  void DrawGroupBoxExpandButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Expanded,
                                int Position) const override;
  void DrawGroupBoxBorder(TcxCanvas* ACanvas, const TRect& R, bool Enabled, int CaptionPosition,
                          TcxBorders Sides) const override;
  // HasCaption and CaptionPosition arrive separately, although position 4 alone already means a
  // box without caption to the element lookup; callers should keep the two in agreement.
  TRect GroupBoxFrameMargins(bool HasCaption, int CaptionPosition) const override;
  TColor GroupBoxCaptionTextColor(bool Enabled, int CaptionPosition) const override;
  int GroupBoxCaptionTailLength(bool HasCaption, int CaptionPosition) const override;
  void DrawGroupPanelBody(TcxCanvas* ACanvas, const TRect& R) const override;
  void DrawGroupBoxPanelBackground(TcxCanvas* ACanvas, const TRect& R, bool WithBody) const override;
  TColor GroupBoxPanelTextColor() const override;

  // ---- track bars ----
  void DrawTrackBarTrack(TcxCanvas* ACanvas, const TRect& R, const TRect& SelectionRect, bool ShowSelection,
                         bool Enabled, bool Horizontal, TColor Color) const override;
  void DrawTrackBarThumb(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Horizontal, int Shape,
                         TColor Color) const override;
  // The thumb's rectangle for DrawTrackBarThumb is built from this size, so both calls need the
  // same Horizontal.
  TSize TrackBarThumbSize(bool Horizontal) const override;
  int TrackBarTrackThickness() const override;

  // ---- splitters and printing ----
  void DrawSplitterBar(TcxCanvas* ACanvas, const TRect& R, bool Highlighted, bool SecondFlag,
                       bool Horizontal) const override;
  TSize SplitterGripSize(bool Horizontal) const override;
  void DrawLayoutControlBackground(TcxCanvas* ACanvas, const TRect& R) const override;
  TRect PrintPageBorderMargins() const override;
  void DrawPreviewBackground(TcxCanvas* ACanvas, const TRect& R) const override;
  // Both rectangles arrive ready made, so the caller works out the distance between page and
  // content beforehand; PrintPageBorderMargins gives it side by side.
  void DrawPrintPageBorder(TcxCanvas* ACanvas, const TRect& PageRect, const TRect& ContentRect, int Kind,
                           bool FillContent) const override;

  // Added by this painter: the table of its skin (null while the class is not registered), and
  // the name of the unit that declares it.
  virtual TdxSkinLookAndFeelPainterInfo* SkinPainterInfo() const;
  // A painter class declared in another unit has to override this, otherwise it reports the unit
  // name of its base class.
  virtual String SkinUnitName() const;

 protected:
  // The frame element of a group box's caption position (4: a box without caption) and the
  // caption element (none for 4).
  static TdxSkinElement* GroupBoxFrameElement(TdxSkinInfo* Info, int CaptionPosition);
  // Static, with the table passed in, so it needs no painter object. Callers must test the result
  // before use, as null is a regular answer.
  static TdxSkinElement* GroupBoxCaptionElement(TdxSkinInfo* Info, int CaptionPosition);
};

// The pointer is to const, which is enough for painting because the painter's methods are const.
const TdxSkinLookAndFeelPainter* SkinLookAndFeelPainter();

// Whether the painter is a skin painter: its class derives from the skin painter's.
inline bool IsSkinPainter(TcxCustomLookAndFeelPainterClass Painter) {
  // A null painter gives false, because dynamic_cast turns a null pointer into null. Painters
  // derived for single skins count as well as the base class itself.
  return dynamic_cast<const TdxSkinLookAndFeelPainter*>(Painter) != nullptr;
}

// Draws the element over R on the canvas; nothing without an element.
void DrawSkinElement(TcxCanvas* ACanvas, TdxSkinElement* Element, const TRect& R, int ImageIndex = 0,
                     TdxSkinElementState State = esNormal);
