/*
 * Declares the single drawing interface through which controls ask for colours, measurements and
 * finished paint, plus the small enums that describe a request. Callers hold a pointer to a
 * painter and pass in everything that varies: the canvas, rectangles, button state, text and
 * colours, since the painter keeps no state between calls. The measuring operations answer sizes,
 * margins and inner rectangles; the drawing operations take such rectangles and paint. None of the
 * virtuals is pure, so a painter overrides just what differs and inherits the rest. The
 * declaration order and the exact signatures are part of the contract, because derived painters
 * and their callers are compiled against both.
 */
#pragma once
// The painter interface. A painter is a class without data: every look the library draws in is one
// class with exactly one immutable instance, and a painter "class" is a pointer to that instance.
// Every operation is a const virtual function, declared here in the interface's slot order; a
// composite operation calls the finer ones through this, so a painter that overrides only a fine
// operation changes every drawing built on it. "Inherited" is a qualified call to the parent's
// function from inside an override.
#include <functional>
#include <vector>

#include "platform/classes/DateUtils.h"
#include "platform/classes/ImageList.h"
#include "platform/classes/StdCtrls.h"
#include "ui/foundation/graphics/Canvas.h"

// A forward declaration is enough here, because TControl appears only as a pointer parameter of
// DrawGroupBoxControlBackground.
class TControl;

// An unscoped enum, so a state converts to int or bool without a cast. cxbsDefault is 0 and
// converts to false; the other four convert to true. Several operations below take an int or bool
// where a reader might expect this type, and the compiler accepts a state there.
enum TcxButtonState { cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled };
enum TcxCheckBoxState { cbsUnchecked, cbsChecked, cbsGrayed };
// The enumerators are listed a second time, in declaration order. A value added to the enum has to
// be added here too, or the two lists differ.
VW_ENUM_NAMES(TcxCheckBoxState, cbsUnchecked, cbsChecked, cbsGrayed)
enum TcxArrowPointing { adUp, adDown, adLeft, adRight };
// Used together with the separate TAlignment in the text operations, where the horizontal
// alignment comes first in the parameter list.
enum TcxAlignmentVert { vaTop, vaBottom, vaCenter };
// The answer type of PainterStyle. It groups painters into broad families; it does not identify
// one painter, for which the instance pointer is compared.
enum TcxPainterStyle { psFlat, psStandard, psUltraFlat, psNative, psOffice11 };
enum TcxEditPopupBorderStyle { epbsDefault, epbsSingle, epbsFrame3D, epbsFlat };
// The spin kinds carry their direction in the value, so DrawEditButton needs no TcxArrowPointing
// for them.
enum TcxEditButtonGlyphKind { bkClose, bkCombo, bkEditor, bkEllipsis, bkSpinUp, bkSpinDown, bkSpinLeft, bkSpinRight };
// Which side of its editor an edit button sits on.
enum TcxEditBtnPosition { cxbpLeft, cxbpRight };

// A background callback: answers whether it painted the background itself.
using TcxDrawBackgroundEvent = TEvent<bool(TcxCanvas* ACanvas, const TRect& Bounds)>;
using TcxPoints = std::vector<TPoint>;

// Declared ahead of the class so that the pointer alias can be named before the body is seen.
class TcxCustomLookAndFeelPainter;
// A painter "class": its one instance. Identity by pointer, descent by dynamic_cast.
using TcxCustomLookAndFeelPainterClass = const TcxCustomLookAndFeelPainter*;

// An override must repeat the parameter types and the trailing const exactly. A mismatch declares
// a new function that hides the inherited one, and calls through the base pointer keep reaching
// the parent; marking overrides with the override keyword turns that into a compile error. Each
// virtual has a name of its own instead of being an overload, so overriding one does not hide
// another.
class TcxCustomLookAndFeelPainter {
 public:
  // Painters have nothing to initialise. The constructor is declared because the deleted copy
  // constructor suppresses the implicit default one, which derived painters need.
  TcxCustomLookAndFeelPainter() = default;
  // Identity is the address, so a copy would draw the same and yet compare unequal to the painter
  // it came from. Deleting the copy keeps pointer comparison meaningful.
  TcxCustomLookAndFeelPainter(const TcxCustomLookAndFeelPainter&) = delete;
  TcxCustomLookAndFeelPainter& operator=(const TcxCustomLookAndFeelPainter&) = delete;
  // Virtual so that destroying a derived painter through a base pointer runs the derived
  // destructor.
  virtual ~TcxCustomLookAndFeelPainter() = default;

  // The arrow of n pixels deep and 2n - 1 wide for Rect (n from Size, or from Rect when Size is 0);
  // Proportional first cuts Rect to a centred square.
  static void ArrowTrianglePoints(const TRect& R, TPoint (&Points)[3], TcxArrowPointing Pointing, bool Proportional,
                                  int Size = 0);
  // The month arrows; reads BorderWidth of the painter it is called on.
  void DrawMonthHeaderArrows(TcxCanvas* ACanvas, const TRect& R, int Which, int ArrowOffset, TColor Color) const;

  // Position 0 in the numbering used by names such as DefaultColor22: the number counts the
  // virtuals declared from this one on. Inserting or moving a virtual in front of a numbered one
  // makes its name disagree with its place, and shifts the slots of all that follow, so code using
  // this header must be rebuilt together.
  virtual TColor DefaultAccentTextColor() const;
  // DrawGroupByBoxBackground and DrawFilterPanelBackground have this same parameter list, so a
  // painter can forward either of them here with the arguments unchanged.
  virtual void FillBackground(TcxCanvas* ACanvas, const TRect& R, bool Transparent, TColor Color, TBitmap* Bitmap) const;
  virtual void DrawDownArrowGlyph(TcxCanvas* ACanvas, const TRect& R, TColor Color) const;
  // Bounds and TextBounds are separate so that the background can cover the whole cell while the
  // text keeps to an inner area. OnDrawBackground may paint the background itself, and its bool
  // answer says whether it did.
  virtual void DrawCellContent(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxButtonState State, TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor, TColor BackColor, const TcxDrawBackgroundEvent& OnDrawBackground, bool Solid) const;
  virtual void DrawFooterPanel(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides) const;
  virtual void DrawNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R, const TRect& ContentRect, bool IsNext, TcxButtonState State) const;
  virtual TRect FooterCellContentBounds(const TRect& R) const;
  virtual TRect FooterCellTextBounds(const TRect& R) const;
  virtual TRect SeparatorLineBounds(const TRect& R, int Thickness, bool Vertical) const;
  virtual TcxPainterStyle PainterStyle() const;
  virtual bool PrefersThemedLook() const;
  virtual TColor DefaultContentColor() const;
  virtual TColor DefaultContentEvenColor() const;
  virtual TColor DefaultContentOddColor() const;
  virtual TColor DefaultContentTextColor() const;
  // Takes a plain yes or no; the variant that follows takes a numbered kind and is a separate
  // slot, so a painter that changes one has to consider the other.
  virtual TColor DefaultEditorBackgroundColor(bool Disabled) const;
  // A bool converts to Kind without a warning from the language, so passing a Disabled flag here
  // compiles: false arrives as kind 0 and true as kind 1.
  virtual TColor DefaultEditorBackgroundColorOfKind(int Kind) const;
  virtual TColor DefaultEditorTextColor(bool Disabled) const;
  virtual TColor DefaultEditorTextColorOfKind(int Kind) const;
  virtual TColor DefaultFilterPanelColor() const;
  virtual TColor DefaultFilterPanelTextColor() const;
  virtual TColor DefaultFixedLineColor() const;
  // Counting from DefaultAccentTextColor as 0, this is the virtual at position 22, and
  // DefaultTextColor23 and DefaultColor24 follow in step. The same count holds further down, for
  // example DefaultColor58 and DefaultColor89.
  virtual TColor DefaultColor22() const;
  virtual TColor DefaultTextColor23() const;
  virtual TColor DefaultColor24() const;
  virtual TColor DefaultGridLineColor() const;
  virtual TColor DefaultGroupByBoxColor() const;
  virtual TColor DefaultGroupByBoxTextColor() const;
  virtual TColor DefaultGroupRowColor() const;
  virtual TColor DefaultGroupRowTextColor() const;
  virtual TColor DefaultHeaderBackgroundColor() const;
  virtual TColor DefaultHeaderBackgroundTextColor() const;
  virtual TColor DefaultHeaderColor() const;
  virtual TColor DefaultHeaderTextColor() const;
  virtual TColor DefaultHyperlinkTextColor() const;
  virtual TColor DefaultColor35() const;
  virtual TColor DefaultTextColor36() const;
  virtual TColor DefaultLinkTextColor() const;
  virtual TColor DefaultFixedGridLineColor() const;
  virtual TColor DefaultSizeGripAreaColor() const;
  virtual TColor DefaultBandBorderColor() const;
  virtual TColor DefaultCategoryColor() const;
  virtual TColor DefaultCategoryTextColor() const;
  virtual TColor DefaultRowHeaderColor() const;
  virtual TColor DefaultRowHeaderTextColor() const;
  virtual TColor DefaultVerticalGridLineColor() const;
  virtual TColor DefaultEditorContentColor() const;
  virtual TColor DefaultBlankHeaderColor() const;
  // The parameter is a bool despite the name. A TcxButtonState passed by mistake still compiles:
  // cxbsDefault becomes false, and cxbsNormal, being 1, becomes true.
  virtual TColor HeaderTextColorForState(bool Accented) const;
  virtual TColor DefaultCalendarHolidayTextColor() const;
  virtual TColor DefaultCalendarInactiveDayTextColor() const;
  virtual TColor DefaultCalendarSelectedDayColor() const;
  virtual TColor DefaultCalendarSelectedDayTextColor() const;
  virtual TColor DefaultCalendarSeparatorColor() const;
  virtual TColor DefaultCalendarBackgroundColor() const;
  virtual TColor DefaultCalendarDayTextColor() const;
  virtual TColor DefaultCalendarTodayFrameColor() const;
  virtual TColor DefaultCalendarTodayTextColor() const;
  virtual TColor DefaultColor58() const;
  virtual TColor DefaultTextColor59() const;
  virtual TColor DefaultViewFrameColor() const;
  virtual TColor DefaultColor61() const;
  virtual TColor DefaultSchedulerNavigatorColor() const;
  virtual TColor DefaultSchedulerRulerColor() const;
  virtual TColor DefaultSchedulerRulerTextColor() const;
  virtual TColor DefaultColor65() const;
  virtual TColor DefaultSelectedAppointmentTextColor() const;
  virtual TColor DefaultAppointmentTextColor() const;
  virtual TColor DefaultSelectionColor() const;
  virtual TColor DefaultSelectionTextColor() const;
  virtual TColor DefaultCardSeparatorColor() const;
  virtual TColor DefaultColor71() const;
  virtual TColor DefaultTextColor72() const;
  virtual TColor DefaultColor73() const;
  virtual TColor DefaultColor74() const;
  virtual TColor DefaultColor75() const;
  virtual TColor DefaultTimeGridHeaderTextColor() const;
  virtual TColor DefaultColor77() const;
  virtual TColor DefaultTextColor78() const;
  virtual TColor DefaultColor79() const;
  virtual TColor DefaultColor80() const;
  virtual TColor DefaultColor81() const;
  virtual TColor DefaultColor82() const;
  virtual TColor DefaultColor83() const;
  virtual TColor DefaultColor84() const;
  virtual TColor DefaultColor85() const;
  virtual TColor DefaultColor86() const;
  virtual TColor DefaultColor87() const;
  virtual TColor DefaultColor88() const;
  virtual TColor DefaultColor89() const;
  virtual void DrawDirectionalArrow(TcxCanvas* ACanvas, const TRect& R, TcxArrowPointing Pointing, TColor Color) const;
  // The border and the glyph have slots of their own below. An override here that paints
  // everything itself bypasses those two, so a painter derived from it can no longer change the
  // border or the glyph alone.
  virtual void DrawArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, TcxArrowPointing Pointing, bool Bordered) const;
  virtual void DrawArrowButtonBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const;
  virtual void DrawArrowButtonGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, TcxArrowPointing Pointing) const;
  // An override here also reaches DrawMonthHeaderArrows, although that function is not virtual,
  // because it asks the painter it is called on.
  virtual int BorderWidth() const;
  virtual void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const;
  virtual void DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool Vertical) const;
  // Count precedes Index here, in ButtonGroupBorderWidths and in DrawGroupedButton. Both are int,
  // so exchanged arguments compile; pass the same pair to all three for one button.
  virtual TRect GroupButtonDrawBounds(const TRect& R, int Count, int Index) const;
  virtual int ButtonBorderWidth(TcxButtonState State) const;
  virtual TColor ButtonFaceColor(TcxButtonState State) const;
  virtual TRect ButtonFocusBounds(TcxCanvas* ACanvas, const TRect& R) const;
  // The rectangle is used as four numbers, one border width for each side, and not as an area on
  // the canvas.
  virtual TRect ButtonGroupBorderWidths(int Count, int Index) const;
  virtual int ButtonCaptionOffset() const;
  virtual int ButtonPressedShift() const;
  // The caller supplies the colour to fall back on, so a painter with no opinion on a state can
  // hand DefaultColor back. NavigationButtonArrowColor follows the same pattern.
  virtual TColor ButtonGlyphColor(TcxButtonState State, TColor DefaultColor) const;
  // Maps one state to another, which lets a painter show the glyph in a different state from the
  // button's face.
  virtual TcxButtonState ButtonGlyphState(TcxButtonState State) const;
  virtual void DrawPushButton(TcxCanvas* ACanvas, const TRect& R, const String& Caption, TcxButtonState State, bool DrawBorder, TColor FaceColor, TColor TextColor, bool WordWrap, int ThemeClassKind) const;
  virtual void DrawGroupedButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, int Count, int Index, TColor FrameColor) const;
  virtual void DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const;
  virtual void DrawButtonGroupFrame(TcxCanvas* ACanvas, const TRect& R, bool Emphasized, bool Hot) const;
  virtual void DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor Color) const;
  // State comes before Expanded here, while DrawGroupExpander has them the other way round. A bool
  // does not convert to the enum, so mixing up the two orders is caught at compile time.
  virtual void DrawRotatedGroupExpander(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Expanded, int Position) const;
  // Answers a question of paint order, not of appearance. Where the drawings overlap, whatever is
  // painted later covers the earlier, so callers have to ask before they start.
  // FooterCellsDrawnFirst does the same for footers.
  virtual bool ExpandBoxDrawnFirst() const;
  virtual void DrawGroupExpander(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TcxButtonState State) const;
  virtual void DrawSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor BorderColor, TColor Color) const;
  virtual int ExpandBoxSize() const;
  virtual int GroupExpanderSize() const;
  virtual bool HotTracksButtons() const;
  // The painter keeps no record of where it drew, so R has to be the rectangle the expander was
  // drawn in, with P in the same coordinates.
  virtual bool HitTestGroupExpander(const TRect& R, const TPoint& P) const;
  virtual int SmallExpandBoxSize() const;
  virtual int CheckBoxBorderWidth() const;
  virtual TColor CheckBoxFaceColor(TcxButtonState State) const;
  virtual TSize CheckBoxSize() const;
  virtual void DrawCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Checked, TColor Color) const;
  virtual void DrawCheckBoxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const;
  // Knows two values only. A TcxCheckBoxState converts to bool, and cbsGrayed, being 2, would
  // arrive as true and look like cbsChecked; the three-valued case has to go through DrawCheckBox.
  virtual void DrawCheckBoxOfState(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Checked) const;
  virtual void DrawCheckBox(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, TcxCheckBoxState CheckState) const;
  // Placed by a corner point instead of a rectangle. The extent comes from RadioButtonGlyphSize,
  // which a caller needs for layout and for invalidating the right area.
  virtual void DrawRadioButton(TcxCanvas* ACanvas, int X, int Y, TcxButtonState State, bool Checked, bool Focused, TColor BackColor, bool IsDesigning) const;
  virtual TSize RadioButtonGlyphSize() const;
  virtual void DrawLabelLine(TcxCanvas* ACanvas, const TRect& R, TColor ShadowColor, TColor HighlightColor, bool Vertical) const;
  virtual int LabelLineThickness() const;
  // Neighbours and Sides have the same set type and stand side by side, so their order is not
  // checked by the compiler. DrawColumnHeaderDirect takes the same list without the two trailing
  // flags.
  virtual void DrawColumnHeader(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxBorders Neighbours, TcxBorders Sides, TcxButtonState State, TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor, TColor BackColor, const TcxDrawBackgroundEvent& OnDrawBackground, bool Flag, bool SecondFlag) const;
  virtual void DrawColumnHeaderDirect(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxBorders Neighbours, TcxBorders Sides, TcxButtonState State, TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor, TColor BackColor, const TcxDrawBackgroundEvent& OnDrawBackground) const;
  virtual void DrawColumnHeaderFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders Neighbours, TcxBorders Sides) const;
  virtual void DrawHeaderPressedEffect(TcxCanvas* ACanvas, const TRect& R) const;
  // Unlike DrawColumnHeader this family has no background callback. The frame, content and caption
  // operations that follow each take a part of this parameter list, so a painter can replace one
  // layer and keep the others.
  virtual void DrawHeaderSection(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxBorders Neighbours, TcxBorders Sides, TcxButtonState State, TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor, TColor BackColor) const;
  virtual void DrawHeaderSectionFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides, TcxButtonState State) const;
  virtual void DrawHeaderSectionContent(TcxCanvas* ACanvas, const TRect& R, const TRect& TextBounds, TcxButtonState State, TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor, TColor BackColor) const;
  virtual void DrawHeaderSectionCaption(TcxCanvas* ACanvas, const TRect& TextBounds, TcxButtonState State, TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor) const;
  virtual void DrawHeaderDivider(TcxCanvas* ACanvas, const TRect& Bounds, int IndentSize, TColor Color, const TcxPaintParams& Params) const;
  virtual void DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool Ascending) const;
  virtual TcxBorders VisibleHeaderSides(TcxBorders Neighbours) const;
  virtual int HeaderFrameWidth() const;
  // Goes from content outwards, where HeaderContentBounds goes from the outer bounds inwards. This
  // direction depends on Neighbours as well as Sides, so when the neighbours affect the result the
  // two are not exact inverses for the same Sides.
  virtual TRect HeaderBoundsFromContent(const TRect& R, TcxBorders Neighbours, TcxBorders Sides) const;
  virtual TRect HeaderContentBounds(const TRect& R, TcxBorders Sides) const;
  virtual bool HeaderIsOpaque() const;
  // Works from a text height already measured, so it needs no canvas. HeaderWidthForText receives
  // the text itself and therefore needs the canvas and font to measure with.
  virtual int HeaderHeightForText(int TextHeight) const;
  virtual int HeaderSectionFrameWidth(TcxButtonState State) const;
  virtual TRect HeaderSectionTextBounds(const TRect& Bounds, TcxButtonState State) const;
  virtual TRect HeaderSectionContentBounds(const TRect& Bounds, TcxButtonState State) const;
  virtual int HeaderWidthForText(TcxCanvas* ACanvas, TcxBorders Sides, const String& Text, TFont* Font) const;
  virtual bool HotTracksHeaders() const;
  // Answers a TPoint used as a size, X across and Y down, while SortArrowSize answers a TSize. The
  // types differ, so the two results cannot be exchanged without converting.
  virtual TPoint SortArrowAreaSize() const;
  virtual TSize SortArrowSize() const;
  virtual void DrawGroupByBoxBackground(TcxCanvas* ACanvas, const TRect& R, bool Transparent, TColor Color, TBitmap* Bitmap) const;
  virtual TColor DefaultOffice11GroupRowColor(bool UseWindowColor) const;
  virtual TColor DefaultOffice11GroupRowSeparatorColor() const;
  virtual TColor DefaultOffice11GroupRowTextColor() const;
  virtual bool IsHeaderElementOpaque() const;
  virtual TColor DefaultGroupPanelColor() const;
  virtual TColor DefaultGroupPanelTextColor() const;
  virtual void DrawLayoutViewItem(TcxCanvas* ACanvas, const TRect& R, int State, TcxBorders Sides) const;
  // Position precedes State and both are plain int, so swapped arguments compile.
  // DrawLayoutViewItem and DrawLayoutViewRecordCaptionFrame have no Position and take State
  // directly after the rectangle. State is not a TcxButtonState in these, although one would
  // convert.
  virtual void DrawLayoutViewRecordCaption(TcxCanvas* ACanvas, const TRect& R, int Position, int State) const;
  virtual void DrawLayoutViewRecordCaptionFrame(TcxCanvas* ACanvas, const TRect& R, int State, TcxBorders Sides) const;
  virtual void DrawLayoutViewRecordFrame(TcxCanvas* ACanvas, const TRect& R, int Position, int State, TcxBorders Sides) const;
  virtual void DrawLayoutViewRecordExpandButton(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TcxButtonState State) const;
  virtual TRect LayoutViewElementPadding(int Kind) const;
  virtual TRect LayoutViewElementSpacing(int Kind) const;
  virtual TcxBorders LayoutViewRecordCaptionSides() const;
  virtual int FooterFrameWidth() const;
  virtual int FooterCellFrameWidth() const;
  virtual int FooterCellSpacing() const;
  virtual bool FooterCellsDrawnFirst() const;
  virtual TColor DefaultFooterSeparatorColor() const;
  virtual int FooterSeparatorWidth() const;
  // DrawFooterCellContent has exactly the same parameters, so the whole request can be passed on
  // to it unchanged.
  virtual void DrawFooterCell(TcxCanvas* ACanvas, const TRect& R, TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine, const String& Text, TFont* Font, TColor TextColor, TColor BackColor, const TcxDrawBackgroundEvent& OnDrawBackground) const;
  virtual void DrawFooterCellContent(TcxCanvas* ACanvas, const TRect& R, TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine, const String& Text, TFont* Font, TColor TextColor, TColor BackColor, const TcxDrawBackgroundEvent& OnDrawBackground) const;
  virtual void DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const;
  virtual void DrawFooterCellFrame(TcxCanvas* ACanvas, const TRect& R) const;
  virtual void DrawFooterBackground(TcxCanvas* ACanvas, const TRect& R, const TcxPaintParams& Params) const;
  virtual void DrawFooterSeparator(TcxCanvas* ACanvas, const TRect& R) const;
  virtual void DrawFilterToggle(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Checked) const;
  virtual void DrawFilterCloseGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const;
  virtual void DrawFilterDropDownArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Active) const;
  virtual void DrawFilterPanelBackground(TcxCanvas* ACanvas, const TRect& R, bool Transparent, TColor Color, TBitmap* Bitmap) const;
  // The three filter sizes are TPoint values with X as the width and Y as the height.
  virtual TPoint FilterToggleSize() const;
  virtual TPoint FilterCloseGlyphSize() const;
  virtual TPoint FilterDropDownArrowButtonSize() const;
  virtual void FillWindowContent(TcxCanvas* ACanvas, const TRect& R) const;
  virtual TcxEditPopupBorderStyle PopupFrameStyle() const;
  virtual void DrawTabItem(TcxCanvas* ACanvas, const TRect& R, TcxBorders Borders, const String& Text, TcxButtonState State, bool Vertical, TFont* Font, TColor TextColor, TColor BackColor, bool ShowPrefix) const;
  // Border is a single side and Sides is a set of them.
  virtual void DrawTabItemFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorder Border, TcxBorders Sides, bool Vertical) const;
  virtual void DrawTabStripBase(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides, bool Vertical) const;
  // The answer may differ by orientation, so ask with the same Vertical value that will be passed
  // to DrawTabItem.
  virtual bool CanDrawTabs(bool Vertical) const;
  virtual bool HotTracksTabs(bool Vertical) const;
  virtual int TabFrameWidth(bool Vertical) const;
  virtual void DrawIndicatorCustomizeGlyph(TcxCanvas* ACanvas, const TRect& R, TColor Color) const;
  virtual void DrawIndicatorGlyph(TcxCanvas* ACanvas, const TRect& R, int Kind) const;
  virtual void DrawIndicatorCell(TcxCanvas* ACanvas, const TRect& R, int Kind, TColor BackColor, const TcxDrawBackgroundEvent& OnDrawBackground) const;
  virtual void DrawIndicatorHeaderCell(TcxCanvas* ACanvas, const TRect& R, int Kind, TColor BackColor, const TcxDrawBackgroundEvent& OnDrawBackground) const;
  virtual bool ScrollBarStyleFlag() const;
  // Asks for Vertical, while DrawScrollBarTrack and DrawScrollBarElement ask for Horizontal. For a
  // horizontal bar pass false here and true there; forwarding one flag unchanged would reverse the
  // orientation.
  virtual int ScrollBarMinThumbLength(bool Vertical) const;
  virtual void DrawScrollBarTrack(TcxCanvas* ACanvas, const TRect& R, bool Horizontal) const;
  // Horizontal stands before the rectangle here, not after it as in DrawScrollBarTrack.
  virtual void DrawScrollBarElement(TcxCanvas* ACanvas, bool Horizontal, const TRect& R, int Part, TcxButtonState State) const;
  virtual TSize SizeGripSize() const;
  virtual void DrawSizeGripGlyph(TcxCanvas* ACanvas, const TRect& R) const;
  virtual void DrawSizeGripAtCorner(TcxCanvas* ACanvas, const TRect& R, TColor BackColor, int Corner) const;
  virtual TSize SmallCloseButtonSize() const;
  virtual void DrawSmallCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const;
  // The three rectangles are non-const references through which the layout comes back, so the
  // caller must pass variables of its own. Compute the layout before drawing, because
  // DrawNavigationButton takes its rectangles as given and const.
  virtual void CalcNavigationButtonLayout(bool IsNext, bool Rotated, const TSize& TextSize1, const TSize& TextSize2, TRect& Bounds, TRect& TextRect, TRect& ArrowRect) const;
  // Which and ArrowOffset have the same names and types as the parameters of
  // DrawMonthHeaderArrows, so they can be passed straight on to it.
  virtual void DrawCalendarMonthHeader(TcxCanvas* ACanvas, const TRect& R, const String& Text, TcxBorders Neighbours, const TcxPaintParams& Params, int Which, int ArrowOffset, const TcxDrawBackgroundEvent& OnDrawBackground) const;
  virtual void DrawViewFrame(TcxCanvas* ACanvas, const TRect& R) const;
  virtual void DrawProgressIndicator(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& ProgressRect, const TcxPaintParams& Params, bool Framed) const;
  virtual void DrawNavigationButton(TcxCanvas* ACanvas, const TRect& R, bool IsNext, TcxButtonState State, const String& Text, const TRect& TextRect, const TRect& ContentRect) const;
  virtual void DrawNavigationButtonArrow(TcxCanvas* ACanvas, const TRect& R, bool IsNext, TColor Color) const;
  virtual void DrawEditorButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const;
  virtual void DrawSeparatorBar(TcxCanvas* ACanvas, const TRect& R, const TcxPaintParams& Params, bool Horizontal) const;
  virtual TRect ProgressIndicatorMargins() const;
  virtual TColor NavigationButtonArrowColor(bool IsNext, TcxButtonState State, TColor DefaultColor) const;
  // Three results at once, returned through the references: a rectangle of border values, the
  // arrow size and a flag for the text area.
  virtual void NavigationButtonSizes(bool IsNext, TRect& Borders, TSize& ArrowSize, bool& HasTextArea) const;
  virtual int ThinFrameWidth() const;
  // The time is an argument because the painter is immutable and shared; a moving clock is the
  // caller repainting with a new value.
  virtual void DrawClockFace(TcxCanvas* ACanvas, const TRect& R, TDateTime Time, TColor BackColor) const;
  virtual void DrawEditButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, TcxEditButtonGlyphKind Kind, TcxEditBtnPosition Position) const;
  virtual int EditButtonCaptionOffset() const;
  virtual TSize EditButtonMinSize() const;
  virtual TColor EditButtonCaptionColor() const;
  virtual TColor ContainerFrameColor(bool Highlighted) const;
  // The one drawing operation whose rectangle is a non-const reference. An override may change the
  // caller's R, so keep a copy if the original bounds are needed afterwards.
  virtual void DrawBlankHeader(TcxCanvas* ACanvas, TRect& R) const;
  virtual void DrawNavigatorGlyph(TcxCanvas* ACanvas, TCustomImageList* ImageList, int ImageIndex, int Extra, const TRect& R, bool Enabled, bool UseImageList) const;
  virtual TSize NavigatorButtonMinSize() const;
  virtual void DrawProgressBarFrame(TcxCanvas* ACanvas, const TRect& R, bool Vertical) const;
  virtual void DrawProgressBarChunk(TcxCanvas* ACanvas, const TRect& R, bool Vertical) const;
  // TextRect, BarBounds and BarRect are three rectangles of one type in a row, so their order
  // deserves care. ProgressBarTextColor distinguishes text over the filled part from the rest,
  // which allows a caption crossing the edge to be drawn in two colours.
  virtual void DrawProgressBarText(TcxCanvas* ACanvas, bool Vertical, bool Solid, const String& Text, const TRect& TextRect, const TRect& BarBounds, const TRect& BarRect, TColor TextColor) const;
  virtual TRect ProgressBarFrameMargins(bool Vertical) const;
  virtual TColor DefaultProgressBarTextColor() const;
  virtual TColor ProgressBarTextColor(bool OverFilledPart) const;
  virtual void DrawGroupBoxBackground(TcxCanvas* ACanvas, const TRect& R, const TRect& ClipRect) const;
  virtual void DrawGroupBoxCaptionBackground(TcxCanvas* ACanvas, const TRect& R, int CaptionPosition) const;
  virtual void DrawGroupBoxSides(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides, int CaptionPosition) const;
  virtual void DrawGroupBoxExpandButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Expanded, int Position) const;
  virtual void DrawGroupBoxBorder(TcxCanvas* ACanvas, const TRect& R, bool Enabled, int Extra, TcxBorders Sides) const;
  // HasCaption is a bool followed by an int, and each converts to the other, so exchanged
  // arguments compile. GroupBoxCaptionTailLength takes the same pair in the same order.
  virtual TRect GroupBoxFrameMargins(bool HasCaption, int CaptionPosition) const;
  virtual TColor GroupBoxCaptionTextColor(bool Enabled, int CaptionPosition) const;
  virtual int GroupBoxCaptionTailLength(bool HasCaption, int CaptionPosition) const;
  virtual void DrawGroupBoxControlBackground(TcxCanvas* ACanvas, TControl* Control, const TRect& R, TColor StartColor, TColor EndColor) const;
  virtual void DrawGroupPanelBody(TcxCanvas* ACanvas, const TRect& R) const;
  virtual void DrawGroupBoxHeader(TcxCanvas* ACanvas, const TRect& R, int CaptionPosition) const;
  virtual void DrawGroupBoxPanelBackground(TcxCanvas* ACanvas, const TRect& R, bool WithBody) const;
  virtual TRect GroupBoxPanelMargins() const;
  virtual TColor GroupBoxPanelTextColor() const;
  // R is both input and result: the rectangle is adjusted in place. Horizontal and Shape should
  // match those given to DrawTrackBarThumb, or the bounds and the drawing describe different
  // thumbs.
  virtual void TrackBarThumbBounds(TcxCanvas* ACanvas, TRect& R, bool Horizontal, int Shape) const;
  virtual void DrawTrackBarTrack(TcxCanvas* ACanvas, const TRect& R, const TRect& SelectionRect, bool ShowSelection, bool Enabled, bool Horizontal, TColor Color) const;
  virtual void DrawTrackBarTrackFrame(TcxCanvas* ACanvas, const TRect& R) const;
  virtual void DrawTrackBarThumb(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Horizontal, int Shape, TColor Color) const;
  // The caller supplies the outline as three point lists, since a pointed thumb is no rectangle.
  // DrawTrackBarRectThumbEdges is the counterpart that needs just R.
  virtual void DrawTrackBarPointedThumbEdges(TcxCanvas* ACanvas, const TcxPoints& LightEdge, const TcxPoints& InnerDarkEdge, const TcxPoints& OuterDarkEdge) const;
  virtual void DrawTrackBarRectThumbEdges(TcxCanvas* ACanvas, const TRect& R) const;
  virtual TSize TrackBarThumbSize(bool Horizontal) const;
  virtual TColor TrackBarTicksColor() const;
  virtual int TrackBarTrackThickness() const;
  virtual TColor SplitterLightColor(bool Highlighted) const;
  virtual TColor SplitterEdgeColor(bool Highlighted) const;
  // Three bools in a row: a call that gets their order wrong still compiles. The orientation is
  // the last one.
  virtual void DrawSplitterBar(TcxCanvas* ACanvas, const TRect& R, bool Highlighted, bool SecondFlag, bool Horizontal) const;
  virtual TSize SplitterGripSize(bool Horizontal) const;
  virtual TColor DefaultLayoutControlColor() const;
  virtual void DrawLayoutControlBackground(TcxCanvas* ACanvas, const TRect& R) const;
  virtual TRect PrintPageBorderMargins() const;
  virtual void DrawPreviewBackground(TcxCanvas* ACanvas, const TRect& R) const;
  virtual void DrawPrintPageBorder(TcxCanvas* ACanvas, const TRect& PageRect, const TRect& ContentRect, int Kind, bool FillContent) const;
  // Kind is a plain int, so the compiler does not check that a value from some enum belongs here.
  virtual TColor CalcButtonTextColor(int Kind) const;
  virtual TColor DefaultCalculatorColor() const;

 protected:
  // The separator bar's two edge lines, First on the top (left) end and Last on the bottom
  // (right) end; answers the area between them, one pixel longer at each side, that the bar's
  // next frame or its fill takes.
  static TRect DrawSeparatorBarEdges(TcxCanvas* ACanvas, const TRect& R, TColor First, TColor Last, bool Horizontal);
};

// The result is borrowed: callers keep and compare the pointer but must not delete it. It is
// const, which suffices because every painter operation is const.
const TcxCustomLookAndFeelPainter* CustomLookAndFeelPainter();

// The expand cross of the painters' expand boxes: a bar from cx - half to cx + half with
// half = (width - 4) div 2, and the upright one when not expanded.
void DrawExpandCross(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor Color);
