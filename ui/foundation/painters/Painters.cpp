/*
 * Paints the pieces of grid, calendar, scheduler and form controls in plain system colours, and
 * answers questions about their colours, sizes and bounds. A composite routine such as
 * DrawColumnHeader or DrawFooterCell calls a frame routine, insets the rectangle by the matching
 * width getter, then hands the rest to a content routine that fills the background and draws the
 * text. Many frame routines have empty bodies here and many width getters return 0, so frame and
 * inset agree. The painter keeps no drawing state of its own; the canvas carries pen, brush and
 * font from call to call, and many routines leave those changed. Rectangles exclude their right
 * and bottom edges, and clDefault as a colour argument usually means "use the painter's own
 * colour".
 */
#include "ui/foundation/painters/Painters.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/Gdi.h"
#include "platform/win/Metrics.h"
#include "ui/foundation/graphics/Bitmaps.h"
#include "ui/foundation/graphics/DrawingRoutines.h"
#include "ui/foundation/core/OSVersion.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/foundation/painters/PaintersUnit.h"
#include "ui/foundation/painters/RadioButtonImageList.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

using TP = TcxCustomLookAndFeelPainter;

// The instance is built on the first call and lives until the program ends. Callers share it and
// must not delete the pointer.
const TcxCustomLookAndFeelPainter* CustomLookAndFeelPainter() {
  static const TcxCustomLookAndFeelPainter instance;
  return &instance;
}

namespace {

// Values other than left and right, or top and bottom, fall through to centring. Word break and
// single line exclude each other, so exactly one of them is set.
LibraryTextFlags AlignmentFlags(TAlignment Horz, TcxAlignmentVert Vert, bool MultiLine, bool ShowEndEllipsis) {
  LibraryTextFlags f = Horz == taLeftJustify ? ltfAlignLeft : Horz == taRightJustify ? ltfAlignRight : ltfCenterHorz;
  f |= Vert == vaTop ? ltfAlignTop : Vert == vaBottom ? ltfAlignBottom : ltfCenterVert;
  f |= MultiLine ? ltfWordBreak : ltfSingleLine;
  if (ShowEndEllipsis) f |= ltfEndEllipsis;
  return f;
}

// The pen gets the fill colour as well, because a polygon's outline is drawn with the pen and
// would otherwise show in whatever colour was last used. Brush and pen keep this colour after the
// call.
void FillTriangle(TcxCanvas* ACanvas, const TPoint (&Points)[3], TColor Color) {
  ACanvas->ActiveBrush()->SetStyle(bsSolid);
  ACanvas->ActiveBrush()->SetColor(Color);
  ACanvas->ActivePen()->SetColor(Color);
  // The second argument is the index of the last point, not the number of points: 2 for a
  // triangle.
  ACanvas->FillPolygon(Points, 2);
}

}  // namespace

// ---- colours --------------------------------------------------------------------------------------

TColor TcxCustomLookAndFeelPainter::DefaultContentColor() const { return clWindow; }
TColor TcxCustomLookAndFeelPainter::DefaultContentTextColor() const { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::DefaultFilterPanelColor() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultFilterPanelTextColor() const { return clBtnHighlight; }
TColor TcxCustomLookAndFeelPainter::DefaultFixedLineColor() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultColor22() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultTextColor23() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultColor24() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultGridLineColor() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultGroupByBoxColor() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultGroupByBoxTextColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultGroupRowColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultGroupRowTextColor() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultHeaderBackgroundColor() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultHeaderBackgroundTextColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultHeaderColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultHeaderTextColor() const { return clBtnText; }
// TColor literals hold blue in the high byte and red in the low one, so 0xFF0000 is blue and
// 0x0000FF, used for calendar holidays, is red.
TColor TcxCustomLookAndFeelPainter::DefaultHyperlinkTextColor() const { return static_cast<TColor>(0xFF0000); }
TColor TcxCustomLookAndFeelPainter::DefaultColor35() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultTextColor36() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultLinkTextColor() const { return static_cast<TColor>(0xFF0000); }
TColor TcxCustomLookAndFeelPainter::DefaultSizeGripAreaColor() const { return clBtnFace; }
// clDefault is a marker, not a colour to paint with; whoever draws with the result has to replace
// it first.
TColor TcxCustomLookAndFeelPainter::DefaultCategoryTextColor() const { return clDefault; }
TColor TcxCustomLookAndFeelPainter::DefaultVerticalGridLineColor() const { return static_cast<TColor>(0); }
TColor TcxCustomLookAndFeelPainter::DefaultBlankHeaderColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultCalendarHolidayTextColor() const { return static_cast<TColor>(0x0000FF); }
TColor TcxCustomLookAndFeelPainter::DefaultCalendarInactiveDayTextColor() const { return clGrayText; }
TColor TcxCustomLookAndFeelPainter::DefaultCalendarSelectedDayColor() const { return clHighlight; }
TColor TcxCustomLookAndFeelPainter::DefaultCalendarSelectedDayTextColor() const { return clHighlightText; }
TColor TcxCustomLookAndFeelPainter::DefaultCalendarSeparatorColor() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultCalendarBackgroundColor() const { return clWindow; }
TColor TcxCustomLookAndFeelPainter::DefaultCalendarDayTextColor() const { return clWindowText; }
// Blue is in the high byte, so this frame is dark red, while the text colour 0x800000 just below
// is dark blue.
TColor TcxCustomLookAndFeelPainter::DefaultCalendarTodayFrameColor() const { return static_cast<TColor>(0x000080); }
TColor TcxCustomLookAndFeelPainter::DefaultCalendarTodayTextColor() const { return static_cast<TColor>(0x800000); }
TColor TcxCustomLookAndFeelPainter::DefaultColor58() const { return clWindow; }
TColor TcxCustomLookAndFeelPainter::DefaultTextColor59() const { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::DefaultViewFrameColor() const { return static_cast<TColor>(0x9D9DA1); }
TColor TcxCustomLookAndFeelPainter::DefaultColor61() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultSchedulerNavigatorColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultColor65() const { return static_cast<TColor>(0xD5FFFF); }
TColor TcxCustomLookAndFeelPainter::DefaultAppointmentTextColor() const { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::DefaultSelectionColor() const { return clHighlight; }
TColor TcxCustomLookAndFeelPainter::DefaultSelectionTextColor() const { return clHighlightText; }
TColor TcxCustomLookAndFeelPainter::DefaultCardSeparatorColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultColor71() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultTextColor72() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultColor73() const { return clWindow; }
TColor TcxCustomLookAndFeelPainter::DefaultColor74() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultColor75() const { return static_cast<TColor>(0xFFFFFF); }
TColor TcxCustomLookAndFeelPainter::DefaultTimeGridHeaderTextColor() const { return static_cast<TColor>(0); }
TColor TcxCustomLookAndFeelPainter::DefaultColor77() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultTextColor78() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultColor79() const { return static_cast<TColor>(0xFFFFFF); }
TColor TcxCustomLookAndFeelPainter::DefaultColor80() const { return static_cast<TColor>(0); }
TColor TcxCustomLookAndFeelPainter::DefaultColor81() const { return static_cast<TColor>(0); }
TColor TcxCustomLookAndFeelPainter::DefaultColor82() const { return static_cast<TColor>(0); }
TColor TcxCustomLookAndFeelPainter::DefaultColor83() const { return static_cast<TColor>(0xCFCFCF); }
TColor TcxCustomLookAndFeelPainter::DefaultColor84() const { return static_cast<TColor>(0xFFFFFF); }
TColor TcxCustomLookAndFeelPainter::DefaultColor85() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultColor86() const { return static_cast<TColor>(0xF0CAA6); }
TColor TcxCustomLookAndFeelPainter::DefaultColor87() const { return static_cast<TColor>(0x800000); }
TColor TcxCustomLookAndFeelPainter::DefaultColor88() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultColor89() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultFooterSeparatorColor() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::EditButtonCaptionColor() const { return clDefault; }
TColor TcxCustomLookAndFeelPainter::TrackBarTicksColor() const { return clDefault; }
TColor TcxCustomLookAndFeelPainter::DefaultLayoutControlColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultCalculatorColor() const { return clBtnFace; }

// The fixed value has blue 0xCC, green 0x66 and no red, a mid blue. Systems before Vista get the
// highlight text colour from the user's scheme instead.
TColor TP::DefaultAccentTextColor() const { return IsWindowsVistaOrLater ? static_cast<TColor>(0xCC6600) : clHighlightText; }
// Asks the content getter rather than repeating clWindow, so even and odd rows follow whatever
// that getter returns. The getters below are chained in the same way to header, selection and grid
// line colours.
TColor TP::DefaultContentEvenColor() const { return DefaultContentColor(); }
TColor TP::DefaultContentOddColor() const { return DefaultContentColor(); }
TColor TP::DefaultFixedGridLineColor() const { return DefaultGridLineColor(); }
// Follows the vertical grid line colour, which is black here, and not DefaultGridLineColor(),
// which is the button shadow.
TColor TP::DefaultBandBorderColor() const { return DefaultVerticalGridLineColor(); }
TColor TP::DefaultCategoryColor() const { return DefaultHeaderColor(); }
TColor TP::DefaultRowHeaderColor() const { return DefaultHeaderColor(); }
TColor TP::DefaultSchedulerRulerColor() const { return DefaultHeaderColor(); }
TColor TP::DefaultRowHeaderTextColor() const { return DefaultHeaderTextColor(); }
TColor TP::DefaultSchedulerRulerTextColor() const { return DefaultHeaderTextColor(); }
TColor TP::DefaultSelectedAppointmentTextColor() const { return DefaultSelectionTextColor(); }
TColor TP::DefaultGroupPanelColor() const { return DefaultHeaderBackgroundColor(); }
TColor TP::DefaultGroupPanelTextColor() const { return DefaultHeaderBackgroundTextColor(); }
// Resolves the clDefault marker, so callers get a colour they can paint with. With the getters as
// defined here the editor background is clDefault, and the result is therefore clWindow.
TColor TP::DefaultEditorContentColor() const {
  const TColor c = DefaultEditorBackgroundColor(false);
  return c == clDefault ? DefaultContentColor() : c;
}
// This is the colour for text over the empty part of the bar; DrawProgressBarText falls back on
// it.
TColor TP::DefaultProgressBarTextColor() const { return ProgressBarTextColor(false); }
TColor TP::GroupBoxPanelTextColor() const { return GroupBoxCaptionTextColor(true, 0); }
bool TP::IsHeaderElementOpaque() const { return HeaderIsOpaque(); }
TColor TP::HeaderTextColorForState(bool Accented) const {
  return Accented ? DefaultAccentTextColor() : DefaultHeaderTextColor();
}
// Reduces the enabled state to a kind number, 0 for enabled and 1 for disabled, and leaves the
// choice to the OfKind getter. The text colour below works the same way.
TColor TP::DefaultEditorBackgroundColor(bool Disabled) const { return DefaultEditorBackgroundColorOfKind(Disabled ? 1 : 0); }
TColor TP::DefaultEditorTextColor(bool Disabled) const { return DefaultEditorTextColorOfKind(Disabled ? 1 : 0); }
TColor TP::DefaultEditorBackgroundColorOfKind(int) const { return clDefault; }
TColor TP::DefaultEditorTextColorOfKind(int) const { return clDefault; }
TColor TP::DefaultOffice11GroupRowColor(bool UseWindowColor) const {
  return UseWindowColor ? clWindow : Office11GroupRowColor;
}
TColor TP::DefaultOffice11GroupRowSeparatorColor() const { return Office11GroupRowSeparatorColor; }
TColor TP::DefaultOffice11GroupRowTextColor() const { return Office11GroupRowTextColor; }
TColor TP::ButtonFaceColor(TcxButtonState) const { return clBtnFace; }
// The disabled test comes first, so a disabled button is drawn in shadow colour even when the
// caller passes a colour of its own. Otherwise clDefault becomes the button text colour.
TColor TP::ButtonGlyphColor(TcxButtonState State, TColor DefaultColor) const {
  if (State == cxbsDisabled) return clBtnShadow;
  return DefaultColor == clDefault ? clBtnText : DefaultColor;
}
// DrawFilterCloseGlyph asks this, rather than testing the raw state, to decide whether the cross
// is nudged.
TcxButtonState TP::ButtonGlyphState(TcxButtonState State) const { return State; }
TColor TP::CheckBoxFaceColor(TcxButtonState State) const {
  return State == cxbsPressed || State == cxbsDisabled ? clBtnFace : clWindow;
}
// The direction is ignored here. DrawNavigationButton treats a result of clNone as "draw no text".
TColor TP::NavigationButtonArrowColor(bool, TcxButtonState State, TColor DefaultColor) const {
  return ButtonGlyphColor(State, DefaultColor);
}
TColor TP::ContainerFrameColor(bool) const { return clDefault; }
// Returning clDefault for the filled part is a signal: DrawProgressBarText then inverts the pixels
// under the text instead of drawing in two colours.
TColor TP::ProgressBarTextColor(bool OverFilledPart) const { return OverFilledPart ? clDefault : clWindowText; }
TColor TP::GroupBoxCaptionTextColor(bool Enabled, int) const { return Enabled ? clWindowText : clBtnShadow; }
TColor TP::SplitterEdgeColor(bool) const { return clBtnShadow; }
TColor TP::SplitterLightColor(bool) const { return clWhite; }
// The tests run upwards, so each range starts where the previous one ended and their order
// matters. Kind 7, for example, fails the first two tests and lands in 7 to 18, which is blue.
// Negative kinds fall into the first range, and 27 or more reach the last return.
TColor TP::CalcButtonTextColor(int Kind) const {
  if (Kind <= 2) return static_cast<TColor>(0x000080);
  if (Kind <= 6) return static_cast<TColor>(0x0000FF);
  if (Kind <= 18) return static_cast<TColor>(0xFF0000);
  if (Kind <= 22) return static_cast<TColor>(0x0000FF);
  if (Kind <= 25) return static_cast<TColor>(0x800000);
  if (Kind == 26) return static_cast<TColor>(0x0000FF);
  return static_cast<TColor>(0xFF0000);
}

// ---- identity and metrics -------------------------------------------------------------------------

TcxPainterStyle TP::PainterStyle() const { return psStandard; }
bool TP::PrefersThemedLook() const { return false; }
int TP::BorderWidth() const { return 0; }
int TP::ButtonBorderWidth(TcxButtonState) const { return 0; }
// Insets the focus frame by 4 on each side, but a button too small for that uses its full bounds.
// A 20 by 20 button gives 12 by 12; one 8 wide would be left with no width, so R comes back
// unchanged.
TRect TP::ButtonFocusBounds(TcxCanvas*, const TRect& R) const {
  const TRect r = DeflatedRect(R, 4);
  return RectHasNoArea(r) ? R : r;
}
// The TRect holds four border widths, not a position. The normal state's width is used whatever
// the place in the group.
TRect TP::ButtonGroupBorderWidths(int, int) const {
  const int w = ButtonBorderWidth(cxbsNormal);
  return TRect(w, w, w, w);
}
int TP::ButtonCaptionOffset() const { return 0; }
int TP::ButtonPressedShift() const { return 0; }
TRect TP::GroupButtonDrawBounds(const TRect& R, int, int) const { return R; }
bool TP::ExpandBoxDrawnFirst() const { return true; }
int TP::ExpandBoxSize() const { return 0; }
int TP::GroupExpanderSize() const { return 15; }
bool TP::HotTracksButtons() const { return false; }
// The right and bottom edges are excluded, so two expanders that touch cannot both claim a point.
// For a box from 0 to 15, x = 14 hits and x = 15 misses.
bool TP::HitTestGroupExpander(const TRect& R, const TPoint& P) const {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
int TP::SmallExpandBoxSize() const { return 9; }
int TP::CheckBoxBorderWidth() const { return 2; }
// Works out the size of one check box from the system's own bitmap, which holds a grid of 4
// columns and 3 rows. A 52 by 39 bitmap gives 13 by 13. The lambda runs once and its result is
// kept for the life of the process.
TSize TP::CheckBoxSize() const {
  static const TSize size = [] {
    HBITMAP checkboxes = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES));
    BITMAP data{};
    TSize s;
    // If loading or querying the bitmap fails, s keeps its default value, and that value is what
    // gets cached.
    if (checkboxes && GetObject(checkboxes, sizeof data, &data)) s = TSize(data.bmWidth / 4, data.bmHeight / 3);
    // LoadBitmap hands over a bitmap that the caller must release, so it is deleted once its
    // dimensions have been read.
    if (checkboxes) DeleteObject(checkboxes);
    return s;
  }();
  return size;
}
int TP::LabelLineThickness() const { return 2; }
// The neighbours are ignored here, so each header shows its four sides. HeaderBoundsFromContent,
// DrawIndicatorCell and DrawCalendarMonthHeader rely on this answer.
TcxBorders TP::VisibleHeaderSides(TcxBorders) const { return cxBordersAll; }
int TP::HeaderFrameWidth() const { return 0; }
bool TP::HeaderIsOpaque() const { return true; }
int TP::HeaderSectionFrameWidth(TcxButtonState) const { return 1; }
bool TP::HotTracksHeaders() const { return false; }
TSize TP::SortArrowSize() const { return TSize(0, 0); }
// The width is fixed at 16, while the height follows SortArrowSize(), which is 0 here.
TPoint TP::SortArrowAreaSize() const { return TPoint(16, SortArrowSize().cy); }
TRect TP::LayoutViewElementPadding(int) const { return TRect(); }
TRect TP::LayoutViewElementSpacing(int) const { return TRect(); }
TcxBorders TP::LayoutViewRecordCaptionSides() const { return cxBordersAll; }
int TP::FooterFrameWidth() const { return 0; }
int TP::FooterCellFrameWidth() const { return 0; }
int TP::FooterCellSpacing() const { return 0; }
bool TP::FooterCellsDrawnFirst() const { return true; }
int TP::FooterSeparatorWidth() const { return 1; }
TPoint TP::FilterToggleSize() const { return TPoint(13, 13); }
TPoint TP::FilterCloseGlyphSize() const { return TPoint(16, 14); }
TPoint TP::FilterDropDownArrowButtonSize() const { return TPoint(15, 0); }
TcxEditPopupBorderStyle TP::PopupFrameStyle() const { return epbsSingle; }
bool TP::CanDrawTabs(bool) const { return false; }
bool TP::HotTracksTabs(bool) const { return false; }
int TP::TabFrameWidth(bool) const { return 0; }
bool TP::ScrollBarStyleFlag() const { return true; }
int TP::ScrollBarMinThumbLength(bool) const { return 8; }
// Asks the system on each call, so the grip matches the current scroll bar width and height.
TSize TP::SizeGripSize() const { return TSize(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)); }
TSize TP::SmallCloseButtonSize() const { return TSize(14, 15); }
// Borders holds margins, not a position. The side that DrawNavigationButtonFace leaves open has
// margin 0: the right for a next button, the left for a previous one. CalcNavigationButtonLayout
// builds its layout from these three results.
void TP::NavigationButtonSizes(bool IsNext, TRect& Borders, TSize& ArrowSize, bool& HasTextArea) const {
  Borders = IsNext ? TRect(2, 6, 0, 6) : TRect(0, 6, 2, 6);
  HasTextArea = true;
  ArrowSize = TSize(7, 7);
}
TRect TP::ProgressIndicatorMargins() const { return TRect(2, 2, 2, 2); }
int TP::ThinFrameWidth() const { return 1; }
int TP::EditButtonCaptionOffset() const { return 0; }
TSize TP::EditButtonMinSize() const { return TSize(0, 0); }
TSize TP::NavigatorButtonMinSize() const { return TSize(0, 0); }
TSize TP::TrackBarThumbSize(bool) const { return TSize(0, 0); }
TRect TP::ProgressBarFrameMargins(bool) const { return TRect(); }
TRect TP::GroupBoxFrameMargins(bool, int) const { return TRect(); }
int TP::GroupBoxCaptionTailLength(bool, int) const { return 0; }
TRect TP::GroupBoxPanelMargins() const { return TRect(); }
int TP::TrackBarTrackThickness() const { return 0; }
// The smaller number is the thickness. Being above 1, it makes DrawSplitterBar add its second,
// light line.
TSize TP::SplitterGripSize(bool Horizontal) const { return Horizontal ? TSize(17, 2) : TSize(2, 17); }
// Matches DrawPrintPageBorder: 2 pixels of border on each side, plus 2 more at the right and
// bottom for the shadow. Changing one means changing the other.
TRect TP::PrintPageBorderMargins() const { return TRect(2, 2, 4, 4); }
TSize TP::RadioButtonGlyphSize() const { return RadioButtonImages()->Size(); }

// ---- bounds ---------------------------------------------------------------------------------------

TRect TP::FooterCellContentBounds(const TRect& R) const { return DeflatedRect(R, FooterCellFrameWidth()); }
// The text keeps 2 pixels clear inside the content bounds, so the gap to the cell edge is the
// frame width plus 2.
TRect TP::FooterCellTextBounds(const TRect& R) const { return DeflatedRect(FooterCellContentBounds(R), 2); }
// Centres a strip of the given thickness across R and keeps its full length. With R from 0 to 20
// and a thickness of 3, the strip runs from 10 - 1 = 9 to 12. Nothing limits it to R, so a
// thickness greater than R sticks out on both sides.
TRect TP::SeparatorLineBounds(const TRect& R, int Thickness, bool Vertical) const {
  TRect r = R;
  if (Vertical) {
    r.Left = (R.Left + R.Right) / 2 - Thickness / 2;
    r.Right = r.Left + Thickness;
  } else {
    r.Top = (R.Top + R.Bottom) / 2 - Thickness / 2;
    r.Bottom = r.Top + Thickness;
  }
  return r;
}
// Only sides that carry a border are inset; on the others the content reaches the edge of R.
// HeaderBoundsFromContent goes the opposite way.
TRect TP::HeaderContentBounds(const TRect& R, TcxBorders Sides) const {
  const int w = HeaderFrameWidth();
  TRect r = R;
  if (Sides.Contains(bLeft)) r.Left += w;
  if (Sides.Contains(bTop)) r.Top += w;
  if (Sides.Contains(bRight)) r.Right -= w;
  if (Sides.Contains(bBottom)) r.Bottom -= w;
  return r;
}
// Grows a content rectangle back to the full header. A side is widened only if it is both asked
// for and visible beside these neighbours, so a border that is not drawn takes no room.
TRect TP::HeaderBoundsFromContent(const TRect& R, TcxBorders Neighbours, TcxBorders Sides) const {
  const int w = HeaderFrameWidth();
  const TcxBorders visible = VisibleHeaderSides(Neighbours);
  TRect r = R;
  if (Sides.Contains(bLeft) && visible.Contains(bLeft)) r.Left -= w;
  if (Sides.Contains(bTop) && visible.Contains(bTop)) r.Top -= w;
  if (Sides.Contains(bRight) && visible.Contains(bRight)) r.Right += w;
  if (Sides.Contains(bBottom) && visible.Contains(bBottom)) r.Bottom += w;
  return r;
}
// Allows for a frame above and below plus 4 pixels of air. With the frame width of 0 set here,
// text 13 high gives 17.
int TP::HeaderHeightForText(int TextHeight) const { return 2 * HeaderFrameWidth() + TextHeight + 4; }
// Returns the text width plus 4 pixels of air and a frame width for each bordered side.
int TP::HeaderWidthForText(TcxCanvas* ACanvas, TcxBorders Sides, const String& Text, TFont* Font) const {
  // The state is saved because measuring may switch the font, and the caller's font must survive.
  // A null Font measures with the font already on the canvas.
  ACanvas->PushDrawingState();
  if (Font) ACanvas->AssignFont(Font);
  int width = ACanvas->MeasureTextWidth(Text) + 4;
  ACanvas->PopDrawingState();
  if (Sides.Contains(bLeft)) width += HeaderFrameWidth();
  if (Sides.Contains(bRight)) width += HeaderFrameWidth();
  return width;
}
// A pressed section moves its text one pixel right and down. Both edges of each pair move, so the
// text area keeps its size and the text wraps and aligns as before.
TRect TP::HeaderSectionTextBounds(const TRect& Bounds, TcxButtonState State) const {
  TRect r = Bounds;
  if (State == cxbsPressed) {
    r.Left += 1, r.Right += 1, r.Top += 1, r.Bottom += 1;
  }
  return r;
}
// Leaves out the ring that belongs to DrawHeaderSectionFrame, so the background fill does not
// cover the frame.
TRect TP::HeaderSectionContentBounds(const TRect& Bounds, TcxButtonState State) const {
  return DeflatedRect(Bounds, HeaderSectionFrameWidth(State));
}
// Changes the caller's rectangle in place. DrawTrackBarThumb puts outline points on Right and
// Bottom themselves, and pulling those edges in by one keeps such points inside the rectangle
// passed in here.
void TP::TrackBarThumbBounds(TcxCanvas*, TRect& R, bool, int) const {
  R.Right -= 1;
  R.Bottom -= 1;
}

// ---- drawing that is the painters' own ------------------------------------------------------------

void TP::DrawControlBorder(TcxCanvas*, const TRect&) const {}
// The empty routines in this group are still called by the composite ones, such as DrawButtonFrame
// from DrawPushButton. A routine that does draw a frame needs a matching width getter, since
// callers inset by that width before they fill.
void TP::DrawSeparator(TcxCanvas*, const TRect&, bool) const {}
void TP::DrawButtonFrame(TcxCanvas*, const TRect&, TcxButtonState) const {}
void TP::DrawButtonGroupFrame(TcxCanvas*, const TRect&, bool, bool) const {}
void TP::DrawExpandBox(TcxCanvas*, const TRect&, bool, TColor) const {}
void TP::DrawCheckBoxFrame(TcxCanvas*, const TRect&, TcxButtonState) const {}
void TP::DrawColumnHeaderFrame(TcxCanvas*, const TRect&, TcxBorders, TcxBorders) const {}
void TP::DrawHeaderSectionFrame(TcxCanvas*, const TRect&, TcxBorders, TcxButtonState) const {}
void TP::DrawSortArrow(TcxCanvas*, const TRect&, bool) const {}
void TP::DrawFooterFrame(TcxCanvas*, const TRect&) const {}
void TP::DrawFooterCellFrame(TcxCanvas*, const TRect&) const {}
void TP::DrawFilterDropDownArrowButton(TcxCanvas*, const TRect&, TcxButtonState, bool) const {}
void TP::DrawTabItem(TcxCanvas*, const TRect&, TcxBorders, const String&, TcxButtonState, bool, TFont*, TColor, TColor,
                     bool) const {}
void TP::DrawTabItemFrame(TcxCanvas*, const TRect&, TcxBorder, TcxBorders, bool) const {}
void TP::DrawTabStripBase(TcxCanvas*, const TRect&, TcxBorders, bool) const {}
void TP::DrawScrollBarElement(TcxCanvas*, bool, const TRect&, int, TcxButtonState) const {}
void TP::DrawSeparatorBar(TcxCanvas*, const TRect&, const TcxPaintParams&, bool) const {}

// Draws a one-pixel line along each long edge and returns the area between them. That area is also
// one pixel longer at both ends, so it reaches outside R. A horizontal bar (0, 0, 10, 6) gets
// lines in rows 0 and 5 and returns (-1, 1, 11, 5).
TRect TP::DrawSeparatorBarEdges(TcxCanvas* ACanvas, const TRect& R, TColor First, TColor Last, bool Horizontal) {
  if (Horizontal) {
    ACanvas->FillRectWithColor(TRect(R.Left, R.Top, R.Right, R.Top + 1), First);
    ACanvas->FillRectWithColor(TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom), Last);
    return TRect(R.Left - 1, R.Top + 1, R.Right + 1, R.Bottom - 1);
  }
  ACanvas->FillRectWithColor(TRect(R.Left, R.Top, R.Left + 1, R.Bottom), First);
  ACanvas->FillRectWithColor(TRect(R.Right - 1, R.Top, R.Right, R.Bottom), Last);
  return TRect(R.Left + 1, R.Top - 1, R.Right - 1, R.Bottom + 1);
}
void TP::DrawEditButton(TcxCanvas*, const TRect&, TcxButtonState, TcxEditButtonGlyphKind, TcxEditBtnPosition) const {}
void TP::DrawProgressBarFrame(TcxCanvas*, const TRect&, bool) const {}
void TP::DrawProgressBarChunk(TcxCanvas*, const TRect&, bool) const {}
void TP::DrawGroupBoxBackground(TcxCanvas*, const TRect&, const TRect&) const {}
void TP::DrawGroupBoxCaptionBackground(TcxCanvas*, const TRect&, int) const {}
void TP::DrawGroupBoxSides(TcxCanvas*, const TRect&, TcxBorders, int) const {}
void TP::DrawGroupBoxBorder(TcxCanvas*, const TRect&, bool, int, TcxBorders) const {}
void TP::DrawGroupPanelBody(TcxCanvas*, const TRect&) const {}
void TP::DrawTrackBarTrackFrame(TcxCanvas*, const TRect&) const {}
void TP::DrawTrackBarPointedThumbEdges(TcxCanvas*, const TcxPoints&, const TcxPoints&, const TcxPoints&) const {}
void TP::DrawTrackBarRectThumbEdges(TcxCanvas*, const TRect&) const {}

// ---- backgrounds and cells ------------------------------------------------------------------------

void TP::FillBackground(TcxCanvas* ACanvas, const TRect& R, bool Transparent, TColor Color, TBitmap* Bitmap) const {
  // An opaque background uses the colour even when a bitmap is supplied. A transparent one uses
  // the bitmap, and without one it paints nothing, so whatever is already on the canvas stays
  // visible.
  if (!Transparent)
    ACanvas->FillRectWithColor(R, Color);
  else if (Bitmap && !Bitmap->Empty())
    ACanvas->FillRectWithBitmap(R, Bitmap);
}
void TP::DrawGroupByBoxBackground(TcxCanvas* ACanvas, const TRect& R, bool Transparent, TColor Color,
                                  TBitmap* Bitmap) const {
  FillBackground(ACanvas, R, Transparent, Color, Bitmap);
}
void TP::DrawFilterPanelBackground(TcxCanvas* ACanvas, const TRect& R, bool Transparent, TColor Color,
                                   TBitmap* Bitmap) const {
  FillBackground(ACanvas, R, Transparent, Color, Bitmap);
}
void TP::FillWindowContent(TcxCanvas* ACanvas, const TRect& R) const { ACanvas->FillRectWithColor(R, clBtnFace); }
void TP::DrawGroupBoxPanelBackground(TcxCanvas* ACanvas, const TRect& R, bool) const {
  ACanvas->FillRectWithColor(R, clBtnFace);
}
// Takes its colour from the getter, so the layout control's background and its reported default
// colour stay the same.
void TP::DrawLayoutControlBackground(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->FillRectWithColor(R, DefaultLayoutControlColor());
}
void TP::DrawPreviewBackground(TcxCanvas* ACanvas, const TRect& R) const { ACanvas->FillRectWithColor(R, clBtnShadow); }
// Here a bitmap takes precedence over the colour, unlike in FillBackground. DrawHeaderDivider and
// DrawProgressIndicator use this routine for their backgrounds too.
void TP::DrawFooterBackground(TcxCanvas* ACanvas, const TRect& R, const TcxPaintParams& Params) const {
  // The divider can pass strips of no width when its bounds are narrow, and these end here.
  if (RectHasNoArea(R)) return;
  if (Params.Bitmap && !Params.Bitmap->Empty())
    ACanvas->FillRectWithBitmap(R, Params.Bitmap);
  else
    ACanvas->FillRectWithColor(R, Params.Color);
}

void TP::DrawCellContent(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxButtonState,
                         TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis,
                         const String& Text, TFont* Font, TColor TextColor, TColor BackColor,
                         const TcxDrawBackgroundEvent& OnDrawBackground, bool) const {
  // The handler returns true once it has painted the background itself. With no handler, or one
  // that returns false, the cell is filled with BackColor.
  if (!OnDrawBackground || !OnDrawBackground(ACanvas, Bounds)) ACanvas->FillRectWithColor(Bounds, BackColor);
  // Cells without text stop before the brush or the font is touched. Callers that want only a
  // background pass an empty text and can then pass a null font and clNone as text colour.
  if (Text.empty()) return;
  // A clear brush keeps the text output from painting a box over a background the handler may have
  // drawn. It is set back to solid at the end because other routines read the brush style;
  // DrawCheckMark is one.
  ACanvas->ActiveBrush()->SetStyle(bsClear);
  if (Font) ACanvas->AssignFont(Font);
  ACanvas->ActiveFont()->SetColor(TextColor);
  ACanvas->DrawTextInRect(Text, TextBounds, AlignmentFlags(AlignmentHorz, AlignmentVert, MultiLine, ShowEndEllipsis));
  ACanvas->ActiveBrush()->SetStyle(bsSolid);
}

// ---- arrows ---------------------------------------------------------------------------------------

void TP::ArrowTrianglePoints(const TRect& R, TPoint (&Points)[3], TcxArrowPointing Pointing, bool Proportional,
                             int Size) {
  // Finds the three corners of an arrow centred in R; the third point is the tip. A box of 16 by
  // 16 with an upward arrow gives n = 15 / 4 + 1 = 4, a base 7 wide, x0 = 4 and y0 = 6, hence (4,
  // 9), (10, 9) and (7, 6).
  TRect r = R;
  // Cuts R down to the centred square of its shorter side, so a long box does not give an
  // oversized arrow. A box 30 by 10 keeps columns 10 to 20.
  if (Proportional) {
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (w > h) {
      r.Left += (w - h) / 2;
      r.Right = r.Left + h;
    } else if (h > w) {
      r.Top += (h - w) / 2;
      r.Bottom = r.Top + w;
    }
  }
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  const bool vertical = Pointing == adUp || Pointing == adDown;
  // n is the arrow's depth from base to tip, about a quarter of the side along the base unless the
  // caller gives a size. For a box with no width, -1 / 4 truncates to 0, so n is still 1 and the
  // arrow shrinks to a single point.
  const int n = Size > 0 ? Size : (vertical ? (w - 1) / 4 + 1 : (h - 1) / 4 + 1);
  if (vertical) {
    // The base spans 2n - 1 pixels, always an odd number, so the tip sits exactly over the middle
    // one.
    const int x0 = r.Left + (w - (2 * n - 1)) / 2;
    const int y0 = r.Top + (h - n) / 2;
    if (Pointing == adUp) {
      Points[0] = TPoint(x0, y0 + n - 1);
      Points[1] = TPoint(x0 + 2 * n - 2, y0 + n - 1);
      Points[2] = TPoint(x0 + n - 1, y0);
    } else {
      Points[0] = TPoint(x0, y0);
      Points[1] = TPoint(x0 + 2 * n - 2, y0);
      Points[2] = TPoint(x0 + n - 1, y0 + n - 1);
    }
  } else {
    // The same layout turned on its side: the base now runs down the height and the depth goes
    // across the width.
    const int y0 = r.Top + (h - (2 * n - 1)) / 2;
    const int x0 = r.Left + (w - n) / 2;
    if (Pointing == adLeft) {
      Points[0] = TPoint(x0 + n - 1, y0);
      Points[1] = TPoint(x0 + n - 1, y0 + 2 * n - 2);
      Points[2] = TPoint(x0, y0 + n - 1);
    } else {
      Points[0] = TPoint(x0, y0);
      Points[1] = TPoint(x0, y0 + 2 * n - 2);
      Points[2] = TPoint(x0 + n - 1, y0 + n - 1);
    }
  }
}

void TP::DrawDirectionalArrow(TcxCanvas* ACanvas, const TRect& R, TcxArrowPointing Pointing, TColor Color) const {
  TPoint p[3];
  // No fixed size is given and the box is first made square, so the arrow's size follows the
  // shorter side of R.
  ArrowTrianglePoints(R, p, Pointing, true, 0);
  FillTriangle(ACanvas, p, Color);
}

void TP::DrawArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, TcxArrowPointing Pointing,
                         bool Bordered) const {
  // The corners come from the whole of R, not from an area inset by the border, and the box is not
  // made square first. The arrow's size therefore depends on the width for up and down arrows and
  // on the height for sideways ones.
  TPoint p[3];
  ArrowTrianglePoints(R, p, Pointing, false, 0);
  if (Bordered)
    DrawArrowButtonBorder(ACanvas, R, State);
  else
    ACanvas->FillRectWithColor(R, ButtonFaceColor(State));
  // Comes last, because both branches above fill the face and would cover the arrow.
  FillTriangle(ACanvas, p, ButtonGlyphColor(State, clDefault));
}

void TP::DrawArrowButtonBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  // The face covers the whole of R, so it has to be painted before the frame. DrawPushButton does
  // it the other way round because it insets the face.
  ACanvas->FillRectWithColor(R, ButtonFaceColor(State));
  DrawButtonFrame(ACanvas, R, State);
}

void TP::DrawArrowButtonGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State,
                              TcxArrowPointing Pointing) const {
  // Draws only the arrow and leaves the background alone, so the caller paints the button first.
  TRect r = R;
  if (State == cxbsPressed) {
    const int s = ButtonPressedShift();
    r.Left += s, r.Right += s, r.Top += s, r.Bottom += s;
  }
  TPoint p[3];
  ArrowTrianglePoints(r, p, Pointing, true, 0);
  // A disabled arrow looks engraved: a light copy one pixel down and right, with the
  // shadow-coloured arrow over it. In the opposite order the light copy would cover most of the
  // dark one.
  if (State == cxbsDisabled) {
    TPoint shifted[3] = {{p[0].X + 1, p[0].Y + 1}, {p[1].X + 1, p[1].Y + 1}, {p[2].X + 1, p[2].Y + 1}};
    FillTriangle(ACanvas, shifted, clBtnHighlight);
    FillTriangle(ACanvas, p, clBtnShadow);
  } else {
    FillTriangle(ACanvas, p, ButtonGlyphColor(State, clDefault));
  }
}

// The arrow is about half as wide as R. A box of 16 by 16 gives a width of 8, raised to 9, a
// height of 5, x = 3 and y = 6, so the corners are (3, 6), (11, 6) and (7, 10).
void TP::DrawDownArrowGlyph(TcxCanvas* ACanvas, const TRect& R, TColor Color) const {
  int w = (R.Right - R.Left) / 2;
  // An odd width gives the tip a middle column of its own, with the same number of pixels on each
  // side.
  if (w % 2 == 0) ++w;
  const int h = w / 2 + 1;
  const int x = (R.Left + R.Right - w) / 2;
  // Halves go to the even number: 5.5 becomes 6 and 4.5 becomes 4. Integer division would instead
  // always move the arrow up.
  const int y = RoundHalfEven((R.Top + R.Bottom - h) / 2.0);
  const TPoint p[3] = {{x, y}, {x + w - 1, y}, {x + w / 2, y + h - 1}};
  FillTriangle(ACanvas, p, Color);
}

// Which selects the arrows: 1 draws the left one, 2 the right one, 3 both, and any other value
// none. ArrowOffset is measured inwards from the header's edge to the arrow's base, and the tips
// point outwards.
void TP::DrawMonthHeaderArrows(TcxCanvas* ACanvas, const TRect& R, int Which, int ArrowOffset, TColor Color) const {
  TRect r = R;
  r.Top += BorderWidth();
  r.Top += 1;
  r.Bottom -= 1;
  // With a header 20 high and no border, the inner rows run from 1 to 19, so n = 9, h = 4 and y0 =
  // 4. At offset 10 the left arrow has its base at x = 9 from row 4 to row 14, and its tip at (4,
  // 9), halfway down.
  int n = (r.Bottom - r.Top) / 2;
  if (n % 2 == 0) ++n;
  const int h = n / 2;
  const int y0 = (r.Top + r.Bottom - n) / 2 - 1;
  if (Which == 1 || Which == 3) {
    const int x = r.Left + ArrowOffset - 1;
    const TPoint p[3] = {{x, y0}, {x, y0 + n + 1}, {x - h - 1, y0 + h + 1}};
    FillTriangle(ACanvas, p, Color);
  }
  if (Which == 2 || Which == 3) {
    const int x = r.Right - ArrowOffset + 1;
    const TPoint p[3] = {{x, y0}, {x, y0 + n + 1}, {x + h + 1, y0 + h + 1}};
    FillTriangle(ACanvas, p, Color);
  }
}

// ---- buttons --------------------------------------------------------------------------------------

void TP::DrawPushButton(TcxCanvas* ACanvas, const TRect& R, const String& Caption, TcxButtonState State,
                        bool DrawBorder, TColor FaceColor, TColor TextColor, bool WordWrap, int) const {
  // Draws frame, face and caption in that order. There is no font parameter, so the caption uses
  // the font already on the canvas. Several routines below pass an empty caption to get just the
  // button as a bed for their own glyph.
  TRect r = R;
  if (DrawBorder) {
    DrawButtonFrame(ACanvas, r, State);
    r = DeflatedRect(r, ButtonBorderWidth(State));
  }
  // Both colours are resolved from the state only when the caller passes clDefault, so an explicit
  // colour also applies to a disabled button.
  if (FaceColor == clDefault) FaceColor = ButtonFaceColor(State);
  ACanvas->FillRectWithColor(r, FaceColor);
  if (TextColor == clDefault) TextColor = ButtonGlyphColor(State, clDefault);
  ACanvas->ActiveBrush()->SetStyle(bsClear);
  // An odd height loses its bottom pixel; a short one then gains a pixel at the top.
  if ((r.Bottom - r.Top) % 2 != 0) --r.Bottom;
  // The face is already filled, so these changes only move the caption. Rows 0 to 17 become 0 to
  // 16 and then -1 to 16; a height of 21 becomes 20 and stays there.
  if (r.Bottom - r.Top < 18) --r.Top;
  // Only the caption shifts when pressed, since the face was painted from the unshifted rectangle.
  if (State == cxbsPressed) {
    const int s = ButtonPressedShift();
    r.Left += s, r.Right += s, r.Top += s, r.Bottom += s;
  }
  if (!Caption.empty()) {
    ACanvas->ActiveFont()->SetColor(TextColor);
    ACanvas->DrawTextInRect(Caption, r,
                            ltfCenterHorz | ltfCenterVert | ltfShowPrefix | (WordWrap ? ltfWordBreak : ltfSingleLine),
                            State != cxbsDisabled);
  }
  ACanvas->ActiveBrush()->SetStyle(bsSolid);
}

// The position in the group makes no difference here: each button is drawn as a plain push button
// with its own border.
void TP::DrawGroupedButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, int, int, TColor) const {
  DrawPushButton(ACanvas, R, "", State, true, clDefault, clDefault, false, 0);
}

void TP::DrawEditorButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  DrawPushButton(ACanvas, R, "", State, true, clDefault, clDefault, false, 0);
}

// ---- expand boxes and group expanders -------------------------------------------------------------

void DrawExpandCross(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor Color) {
  // Draws a minus when expanded and adds the upright to make a plus when collapsed. A box 9 by 9
  // has its centre at (4, 4) and half = 2, so each bar covers pixels 2 to 6. The upright's length
  // also comes from the width, which suits square boxes.
  const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  const int half = (R.Right - R.Left - 4) / 2;
  ACanvas->FillRectWithColor(TRect(cx - half, cy, cx + half + 1, cy + 1), Color);
  if (!Expanded) ACanvas->FillRectWithColor(TRect(cx, cy - half, cx + 1, cy + half + 1), Color);
}

namespace {

// Two chevrons, two layers thick, pointing up when expanded.
void DrawGroupExpandMark(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor Color) {
  // The mark is 7 columns wide, and its two chevrons start 4 rows apart. In a box of 15 by 15, x0
  // is 4 and y0 is 3, so the tips lie in column 7. A collapsed mark fills rows y0 + 1 to y0 + 8,
  // one row lower than an expanded one.
  const int x0 = (R.Left + R.Right - 7) / 2, y0 = (R.Top + R.Bottom - 8) / 2;
  for (int t : {y0, y0 + 4})
    for (int d = 0; d <= 3; ++d) {
      // Column offsets 3 - d and 3 + d; the outer layer steps one row per column from its apex.
      const int outerY = Expanded ? t + d : t + 4 - d;
      // At d = 0 both calls set the same pixel, the chevron's tip.
      ACanvas->PutPixel(x0 + 3 - d, outerY, Color);
      ACanvas->PutPixel(x0 + 3 + d, outerY, Color);
      // The inner layer stops one column short, so it fills the inside of the chevron without
      // widening its ends.
      if (d <= 2) {
        const int innerY = Expanded ? t + 1 + d : t + 3 - d;
        ACanvas->PutPixel(x0 + 3 - d, innerY, Color);
        ACanvas->PutPixel(x0 + 3 + d, innerY, Color);
      }
    }
}

}  // namespace

void TP::DrawSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor BorderColor,
                            TColor Color) const {
  // With clDefault as Color the inside is not filled and keeps what was painted before; the cross
  // uses the button text colour either way.
  ACanvas->DrawSideFrame(R, BorderColor);
  if (Color != clDefault) ACanvas->FillRectWithColor(DeflatedRect(R, 1), Color);
  DrawExpandCross(ACanvas, R, Expanded, clBtnText);
}

void TP::DrawGroupExpander(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TcxButtonState State) const {
  DrawPushButton(ACanvas, R, "", State, true, clDefault, clDefault, false, 0);
  // Has to follow the push button, whose face fill would erase the mark.
  DrawGroupExpandMark(ACanvas, R, Expanded, ButtonGlyphColor(State, clDefault));
}

void TP::DrawRotatedGroupExpander(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Expanded,
                                  int Position) const {
  DrawPushButton(ACanvas, R, "", State, true, clDefault, clDefault, false, 0);
  // Positions are turns of the upright mark: none, a quarter turn left, a quarter turn right, half
  // a turn. The mark is drawn upright on the face colour, turned, and laid over the button with
  // the face left out.
  static constexpr TcxRotationCode kTurns[4] = {rcNone, rcTurnLeft, rcTurnRight, rcHalfTurn};
  // A position outside 0 to 3 is treated as no turn, which also keeps the table index in range.
  const TcxRotationCode turn = Position >= 0 && Position < 4 ? kTurns[Position] : rcNone;
  const bool sideways = turn == rcTurnLeft || turn == rcTurnRight;
  const int w = R.Right - R.Left, h = R.Bottom - R.Top;
  // The button itself has been drawn by now; only the mark is skipped, as a bitmap needs a size
  // above zero.
  if (w <= 0 || h <= 0) return;
  const TColor face = ButtonFaceColor(State);
  // A quarter turn swaps width and height, so the bitmap starts with them swapped and fits R after
  // turning. For a button 20 by 15 the mark is drawn on 15 by 20.
  TcxBitmap mark(sideways ? h : w, sideways ? w : h, pf32bit);
  TcxCanvas canvas(mark.Canvas());
  // Everything around the mark must have exactly the face colour, because that colour is dropped
  // when the bitmap is laid over the button.
  canvas.FillRectWithColor(mark.ImageRect(), face);
  DrawGroupExpandMark(&canvas, mark.ImageRect(), Expanded, ButtonGlyphColor(State, clDefault));
  mark.RotateImage(turn);
  // The face may be a system colour index such as clBtnFace, while the bitmap's pixels hold real
  // colour values. Without the conversion the two would not match.
  mark.SetTransparentColor(static_cast<TColor>(ColorToRGB(face)));
  mark.SetTransparent(true);
  ACanvas->Canvas()->Draw(R.Left, R.Top, &mark);
}

void TP::DrawLayoutViewRecordExpandButton(TcxCanvas* ACanvas, const TRect& R, bool Expanded,
                                          TcxButtonState State) const {
  DrawGroupExpander(ACanvas, R, Expanded, State);
}

void TP::DrawGroupBoxExpandButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Expanded,
                                  int Position) const {
  DrawRotatedGroupExpander(ACanvas, R, State, Expanded, Position);
}

// ---- check boxes and radio buttons ----------------------------------------------------------------

void TP::DrawCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Checked, TColor Color) const {
  // The brush style serves as a switch: solid fills the face first, while a clear brush leaves the
  // background showing and draws only the mark. The caller must set the style with this in mind.
  if (ACanvas->ActiveBrush()->Style() == bsSolid) ACanvas->FillRectWithColor(R, CheckBoxFaceColor(State));
  if (!Checked) return;
  ACanvas->ActivePen()->SetColor(Color);
  ACanvas->ActivePen()->SetWidth(1);
  // In a box 9 by 9, w is 7, h is 5 and cx is 3, and the first line runs (1, 3), (3, 5), (8, 0): a
  // short stroke down and a long one up, both at 45 degrees.
  const int w = R.Right - R.Left - 2, h = R.Bottom - R.Top - 4;
  const int cx = (R.Left + R.Right) / 2 - 1;
  // Three copies, each one row lower, make the mark three pixels thick while the pen stays one
  // pixel wide.
  for (int d = 0; d <= 2; ++d) {
    const int y = (R.Top + R.Bottom + h) / 2 - 2 + d;
    const TPoint p[3] = {{cx - w / 2 + 1, y - h / 2}, {cx, y}, {cx + w / 2 + 2, y - h}};
    ACanvas->DrawPolyline(p, 2);
  }
}

// The interior starts inside the border width, so filling the face does not touch the frame. The
// mark itself is drawn only for cbsChecked.
void TP::DrawCheckBox(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, TcxCheckBoxState CheckState) const {
  DrawCheckBoxFrame(ACanvas, R, State);
  const TRect r = DeflatedRect(R, CheckBoxBorderWidth());
  DrawCheckMark(ACanvas, r, State, CheckState == cbsChecked,
                State == cxbsDisabled || CheckState == cbsGrayed ? clGrayText : clBtnText);
}

void TP::DrawCheckBoxOfState(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Checked) const {
  DrawCheckBox(ACanvas, R, State, Checked ? cbsChecked : cbsUnchecked);
}

void TP::DrawFilterToggle(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Checked) const {
  DrawCheckBoxOfState(ACanvas, R, State, Checked);
}

void TP::DrawRadioButton(TcxCanvas* ACanvas, int X, int Y, TcxButtonState State, bool Checked, bool Focused,
                         TColor BackColor, bool IsDesigning) const {
  // Radio buttons are not drawn with lines but picked from the shared image list by look, state
  // and flags. X and Y place the picture without any centring.
  RadioButtonImages()->Draw(ACanvas->Canvas(), X, Y, BackColor, LookAndFeelKindOfStyle(PainterStyle()), State, Checked,
                            Focused, IsDesigning);
}

void TP::DrawLabelLine(TcxCanvas* ACanvas, const TRect& R, TColor ShadowColor, TColor HighlightColor,
                       bool Vertical) const {
  // The line is the two opposite sides of a frame, one dark and one light. Both colours may be
  // left as clDefault, each on its own.
  if (ShadowColor == clDefault) ShadowColor = clBtnShadow;
  if (HighlightColor == clDefault) HighlightColor = clBtnHighlight;
  if (Vertical)
    ACanvas->DrawTwoColorFrame(R, ShadowColor, HighlightColor, TcxBorders{bLeft, bRight});
  else
    ACanvas->DrawTwoColorFrame(R, ShadowColor, HighlightColor, TcxBorders{bTop, bBottom});
}

// ---- headers --------------------------------------------------------------------------------------

void TP::DrawColumnHeader(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxBorders Neighbours,
                          TcxBorders Sides, TcxButtonState State, TAlignment AlignmentHorz,
                          TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const String& Text,
                          TFont* Font, TColor TextColor, TColor BackColor,
                          const TcxDrawBackgroundEvent& OnDrawBackground, bool, bool) const {
  // The content area is inset by the same Sides the frame is drawn with, so the background neither
  // covers a border nor leaves a gap where there is none. The two unnamed flags have no effect
  // here.
  DrawColumnHeaderFrame(ACanvas, Bounds, Neighbours, Sides);
  DrawCellContent(ACanvas, HeaderContentBounds(Bounds, Sides), TextBounds, State, AlignmentHorz, AlignmentVert,
                  MultiLine, ShowEndEllipsis, Text, Font, TextColor, BackColor, OnDrawBackground, false);
}

void TP::DrawColumnHeaderDirect(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds,
                                TcxBorders Neighbours, TcxBorders Sides, TcxButtonState State,
                                TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine,
                                bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor,
                                TColor BackColor, const TcxDrawBackgroundEvent& OnDrawBackground) const {
  DrawColumnHeader(ACanvas, Bounds, TextBounds, Neighbours, Sides, State, AlignmentHorz, AlignmentVert, MultiLine,
                   ShowEndEllipsis, Text, Font, TextColor, BackColor, OnDrawBackground, false, false);
}

void TP::DrawHeaderPressedEffect(TcxCanvas* ACanvas, const TRect& R) const { ACanvas->InvertArea(R); }

void TP::DrawHeaderSection(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxBorders,
                           TcxBorders Sides, TcxButtonState State, TAlignment AlignmentHorz,
                           TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const String& Text,
                           TFont* Font, TColor TextColor, TColor BackColor) const {
  // The frame comes first, and the content is then kept inside it by the state's frame width. The
  // neighbours are not used here.
  DrawHeaderSectionFrame(ACanvas, Bounds, Sides, State);
  DrawHeaderSectionContent(ACanvas, HeaderSectionContentBounds(Bounds, State), TextBounds, State, AlignmentHorz,
                           AlignmentVert, MultiLine, ShowEndEllipsis, Text, Font, TextColor, BackColor);
}

void TP::DrawHeaderSectionContent(TcxCanvas* ACanvas, const TRect& R, const TRect& TextBounds, TcxButtonState State,
                                  TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine,
                                  bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor,
                                  TColor BackColor) const {
  // The background fills the unshifted area; only the caption's rectangle moves for a pressed
  // section.
  ACanvas->FillRectWithColor(R, BackColor);
  DrawHeaderSectionCaption(ACanvas, HeaderSectionTextBounds(TextBounds, State), State, AlignmentHorz, AlignmentVert,
                           MultiLine, ShowEndEllipsis, Text, Font, TextColor);
}

void TP::DrawHeaderSectionCaption(TcxCanvas* ACanvas, const TRect& TextBounds, TcxButtonState State,
                                  TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine,
                                  bool ShowEndEllipsis, const String& Text, TFont* Font, TColor TextColor) const {
  // Paints no background of its own, so the caller fills the section first. The brush is solid
  // again on return even when the text is empty, but an assigned font stays on the canvas.
  ACanvas->ActiveBrush()->SetStyle(bsClear);
  if (!Text.empty()) {
    if (Font) ACanvas->AssignFont(Font);
    const LibraryTextFlags flags = AlignmentFlags(AlignmentHorz, AlignmentVert, MultiLine, ShowEndEllipsis);
    // Disabled text is drawn twice: a light copy one pixel down and right, then the
    // shadow-coloured text over it by the call they share below. TextColor is ignored in this
    // case.
    if (State == cxbsDisabled) {
      TRect shifted = TextBounds;
      shifted.Left += 1, shifted.Right += 1, shifted.Top += 1, shifted.Bottom += 1;
      ACanvas->ActiveFont()->SetColor(clBtnHighlight);
      ACanvas->DrawTextInRect(Text, shifted, flags);
      ACanvas->ActiveFont()->SetColor(clBtnShadow);
    } else {
      ACanvas->ActiveFont()->SetColor(TextColor);
    }
    ACanvas->DrawTextInRect(Text, TextBounds, flags);
  }
  ACanvas->ActiveBrush()->SetStyle(bsSolid);
}

void TP::DrawHeaderDivider(TcxCanvas* ACanvas, const TRect& Bounds, int IndentSize, TColor Color,
                           const TcxPaintParams& Params) const {
  // Splits the strip into two ends, painted like the footer, and a middle in the divider colour.
  // Bounds from 0 to 100 with an indent of 20 give 0 to 20, 20 to 80 and 80 to 100.
  TRect left = Bounds, middle = Bounds, right = Bounds;
  left.Right = std::min(Bounds.Right, Bounds.Left + IndentSize);
  // Starts no earlier than the left part ends, so the parts do not overlap in a narrow strip. With
  // bounds from 0 to 30 and an indent of 20, the middle is empty and the right part runs from 20
  // to 30.
  right.Left = std::max(left.Right, Bounds.Right - IndentSize);
  middle.Left = left.Right;
  middle.Right = right.Left;
  DrawFooterBackground(ACanvas, left, Params);
  DrawFooterBackground(ACanvas, right, Params);
  ACanvas->FillRectWithColor(middle, Color);
}

void TP::DrawIndicatorCell(TcxCanvas* ACanvas, const TRect& R, int Kind, TColor BackColor,
                           const TcxDrawBackgroundEvent& OnDrawBackground) const {
  // Indicator cells are treated as stacked, with neighbours above and below, and
  // VisibleHeaderSides decides which borders that leaves. The text is empty, so the null font and
  // clNone are not used in drawing.
  const TcxBorders neighbours{bTop, bBottom};
  DrawColumnHeader(ACanvas, R, R, TcxBorders{}, VisibleHeaderSides(neighbours), cxbsNormal, taLeftJustify, vaTop,
                   false, false, "", nullptr, clNone, BackColor, OnDrawBackground, false, false);
  DrawIndicatorGlyph(ACanvas, R, Kind);
}

// Unlike DrawIndicatorCell, this asks for the four borders outright instead of asking
// VisibleHeaderSides.
void TP::DrawIndicatorHeaderCell(TcxCanvas* ACanvas, const TRect& R, int Kind, TColor BackColor,
                                 const TcxDrawBackgroundEvent& OnDrawBackground) const {
  DrawColumnHeaderDirect(ACanvas, R, R, TcxBorders{}, cxBordersAll, cxbsNormal, taLeftJustify, vaTop, false, false, "",
                         nullptr, clNone, BackColor, OnDrawBackground);
  DrawIndicatorGlyph(ACanvas, R, Kind);
}

void TP::DrawIndicatorGlyph(TcxCanvas* ACanvas, const TRect& R, int Kind) const {
  TCustomImageList* images = cxIndicatorImages();
  // Kinds count from 1 while image indexes count from 0. Kind 0 or below means no glyph, and a
  // kind beyond the list or a missing list draws nothing.
  if (Kind < 1 || !images || Kind > images->Count()) return;
  images->Draw(ACanvas->Canvas(), R.Left + (R.Right - R.Left - images->Width()) / 2,
               R.Top + (R.Bottom - R.Top - images->Height()) / 2, Kind - 1);
}

void TP::DrawIndicatorCustomizeGlyph(TcxCanvas* ACanvas, const TRect& R, TColor Color) const {
  // Five lines on every second row take 9 rows in all, with a dot before the first, third and
  // fifth. In a cell 20 by 15 the rows are 3, 5, 7, 9 and 11, the lines cover columns 5 to 16, and
  // the dots sit in column 3.
  const int y0 = (R.Top + R.Bottom - 9) / 2;
  for (int i = 0; i < 5; ++i) {
    const int y = y0 + 2 * i;
    ACanvas->FillRectWithColor(TRect(R.Left + 5, y, R.Left + 3 + (R.Right - R.Left - 6), y + 1), Color);
    if (i % 2 == 0) ACanvas->FillRectWithColor(TRect(R.Left + 3, y, R.Left + 4, y + 1), Color);
  }
}

// R goes in as the full header and comes back one pixel smaller on each side, ready for content
// inside the edge. The edge follows the fill, which would otherwise cover it.
void TP::DrawBlankHeader(TcxCanvas* ACanvas, TRect& R) const {
  ACanvas->FillRectWithColor(R, DefaultBlankHeaderColor());
  ACanvas->Draw3DEdge(R, false, false);
  R = DeflatedRect(R, 1);
}

void TP::DrawCalendarMonthHeader(TcxCanvas* ACanvas, const TRect& R, const String& Text, TcxBorders Neighbours,
                                 const TcxPaintParams& Params, int Which, int ArrowOffset,
                                 const TcxDrawBackgroundEvent& OnDrawBackground) const {
  // The title is centred in the whole of R, without setting room aside for the arrows, which are
  // drawn on top afterwards.
  DrawColumnHeader(ACanvas, R, R, Neighbours, VisibleHeaderSides(Neighbours), cxbsNormal, taCenter, vaCenter, false,
                   false, Text, Params.Font, Params.TextColor, Params.Color, OnDrawBackground, false, false);
  DrawMonthHeaderArrows(ACanvas, R, Which, ArrowOffset, clWindowText);
}

// ---- footers --------------------------------------------------------------------------------------

void TP::DrawFooterPanel(TcxCanvas* ACanvas, const TRect& R, TcxBorders) const {
  // The separator takes the top rows and the frame gets the rest. With a separator width of 1, a
  // panel from 0 to 20 gives row 0 and then rows 1 to 19. The minimum keeps the separator inside a
  // panel lower than its width.
  TRect separator = R, rest = R;
  separator.Bottom = std::min(R.Bottom, R.Top + FooterSeparatorWidth());
  rest.Top = separator.Bottom;
  DrawFooterSeparator(ACanvas, separator);
  DrawFooterFrame(ACanvas, rest);
}

void TP::DrawFooterSeparator(TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->FillRectWithColor(R, DefaultFooterSeparatorColor());
}

void TP::DrawFooterCell(TcxCanvas* ACanvas, const TRect& R, TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert,
                        bool MultiLine, const String& Text, TFont* Font, TColor TextColor, TColor BackColor,
                        const TcxDrawBackgroundEvent& OnDrawBackground) const {
  // Passes the full cell on to the content routine, which works out the inset from the frame width
  // itself, so the caller must not inset R beforehand.
  DrawFooterCellFrame(ACanvas, R);
  DrawFooterCellContent(ACanvas, R, AlignmentHorz, AlignmentVert, MultiLine, Text, Font, TextColor, BackColor,
                        OnDrawBackground);
}

void TP::DrawFooterCellContent(TcxCanvas* ACanvas, const TRect& R, TAlignment AlignmentHorz,
                               TcxAlignmentVert AlignmentVert, bool MultiLine, const String& Text, TFont* Font,
                               TColor TextColor, TColor BackColor,
                               const TcxDrawBackgroundEvent& OnDrawBackground) const {
  // The background fills up to the frame while the text gets 2 pixels more air. Footer text is not
  // shortened with an ellipsis.
  DrawCellContent(ACanvas, FooterCellContentBounds(R), FooterCellTextBounds(R), cxbsDefault, AlignmentHorz,
                  AlignmentVert, MultiLine, false, Text, Font, TextColor, BackColor, OnDrawBackground, true);
}

// ---- filter, close and size-grip glyphs -----------------------------------------------------------

void TP::DrawFilterCloseGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  DrawButtonFrame(ACanvas, R, State);
  // The inset uses the normal state's border, so the face keeps the same size when the button is
  // pressed.
  const TRect r = DeflatedRect(R, ButtonBorderWidth(cxbsNormal));
  ACanvas->FillRectWithColor(r, ButtonFaceColor(State));
  int side = FilterCloseGlyphSize().X / 2;
  // An odd side lets the two diagonals cross in a single pixel. The glyph width of 16 gives 8,
  // lowered to 7, which places the cross at (4, 3) in a box of 16 by 14.
  if (side % 2 == 0) --side;
  int x = (r.Left + r.Right - side) / 2, y = (r.Top + r.Bottom - side) / 2;
  if (ButtonGlyphState(State) == cxbsPressed) ++x, ++y;
  const TColor color = ButtonGlyphColor(State, clDefault);
  // The second pass repeats the cross one column to the right, so the strokes are two pixels wide
  // and the figure is 8 by 7.
  for (int shift = 0; shift <= 1; ++shift)
    for (int i = 0; i < side; ++i) {
      ACanvas->PutPixel(x + shift + i, y + i, color);
      ACanvas->PutPixel(x + shift + i, y + side - 1 - i, color);
    }
}

void TP::DrawSmallCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  DrawFilterCloseGlyph(ACanvas, R, State);
}

void TP::DrawSizeGripGlyph(TcxCanvas* ACanvas, const TRect& R) const {
  // DrawFrameControl wants a pointer to a rectangle it may change, so it gets a copy.
  RECT r = R;
  DrawFrameControl(ACanvas->DeviceContext(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

void TP::DrawSizeGripAtCorner(TcxCanvas* ACanvas, const TRect& R, TColor BackColor, int Corner) const {
  // The grip is built in a bitmap and copied over mirrored as needed. A corner value outside 0 to
  // 3 is drawn unmirrored, like the bottom right one.
  const int w = R.Right - R.Left, h = R.Bottom - R.Top;
  if (w <= 0 || h <= 0) return;
  // Corners run top-left, top-right, bottom-left, bottom-right; the system draws the grip into
  // the last, so the left corners are mirrored across and the top ones upside down.
  const bool flipX = Corner == 0 || Corner == 2, flipY = Corner == 0 || Corner == 1;
  TcxBitmap bitmap(w, h, pf32bit);
  TCanvas* canvas = bitmap.Canvas();
  // The bitmap's canvas takes over the caller's brush, so the grip is drawn with the same brush
  // settings as on the target.
  canvas->Brush()->Assign(ACanvas->ActiveBrush());
  HDC mem = canvas->Handle(), dc = ACanvas->DeviceContext();
  // A negative source extent covers origin + extent to origin - 1: a mirrored copy starts at the
  // far edge so that it takes every column and row once.
  const int xs = flipX ? w : 0, ws = flipX ? -w : w, ys = flipY ? h : 0, hs = flipY ? -h : h;
  // With clNone the pixels already on the target are kept: they are copied in mirrored, and the
  // final mirrored copy turns them back into place. Only the grip, drawn in between, ends up
  // flipped.
  if (BackColor == clNone) {
    StretchBlt(mem, 0, 0, w, h, dc, R.Left + xs, R.Top + ys, ws, hs, SRCCOPY);
  } else {
    canvas->Brush()->SetColor(BackColor);
    canvas->FillRect(TRect(0, 0, w, h));
  }
  TcxCanvas grip(canvas);
  DrawSizeGripGlyph(&grip, TRect(0, 0, w, h));
  StretchBlt(dc, R.Left, R.Top, w, h, mem, xs, ys, ws, hs, SRCCOPY);
}

// ---- scroll bars, navigation, progress ------------------------------------------------------------

void TP::DrawScrollBarTrack(TcxCanvas* ACanvas, const TRect& R, bool Horizontal) const {
  DrawScrollBarElement(ACanvas, Horizontal, R, 4, cxbsNormal);
}

void TP::DrawNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R, const TRect& ContentRect, bool IsNext,
                                  TcxButtonState State) const {
  ACanvas->FillRectWithColor(R, clBtnFace);
  // The side facing away from the arrow's direction keeps its edge and the other stays open: a
  // next button has no right edge, a previous button no left one.
  const TcxBorders sides = IsNext ? TcxBorders{bLeft, bTop, bBottom} : TcxBorders{bTop, bRight, bBottom};
  ACanvas->DrawSideFrame(R, clBtnShadow, 1, sides);
  TRect inner = R;
  inner.Top += 1, inner.Bottom -= 1;
  // The inner frame moves in only where there is an outer edge; on the open side it still reaches
  // the end of R.
  if (IsNext) inner.Left += 1; else inner.Right -= 1;
  // Pressed puts the shadow colour first, so the frame looks sunken; otherwise the highlight comes
  // first and it looks raised.
  if (State == cxbsPressed)
    ACanvas->DrawTwoColorFrame(inner, clBtnShadow, clBtnHighlight, sides);
  else
    ACanvas->DrawTwoColorFrame(inner, clBtnHighlight, clBtnFace, sides);
  // ContentRect is the arrow's own area, the one that CalcNavigationButtonLayout returns as
  // ArrowRect.
  DrawNavigationButtonArrow(ACanvas, ContentRect, IsNext, ButtonGlyphColor(State, clDefault));
}

void TP::DrawNavigationButtonArrow(TcxCanvas* ACanvas, const TRect& R, bool IsNext, TColor Color) const {
  const int h = R.Bottom - R.Top;
  // Rounded up so that an odd height includes its middle row. At height 7 there are 4 steps, and
  // in the last one the upper and lower strokes meet in row 3.
  const int rows = h / 2 + h % 2;
  for (int i = 0; i < rows; ++i) {
    // Each step moves one pixel towards the tip, with strokes two pixels wide. In a box 7 by 7 a
    // next arrow starts at columns 0 and 1 and ends at 3 and 4, followed by a bar in column 6; a
    // previous arrow is its mirror image.
    const int x = IsNext ? R.Left + i : R.Right - 2 - i;
    ACanvas->FillRectWithColor(TRect(x, R.Top + i, x + 2, R.Top + i + 1), Color);
    ACanvas->FillRectWithColor(TRect(x, R.Bottom - 1 - i, x + 2, R.Bottom - i), Color);
  }
  const int edge = IsNext ? R.Right - 1 : R.Left;
  ACanvas->FillRectWithColor(TRect(edge, R.Top, edge + 1, R.Bottom), Color);
}

void TP::DrawNavigationButton(TcxCanvas* ACanvas, const TRect& R, bool IsNext, TcxButtonState State,
                              const String& Text, const TRect& TextRect, const TRect& ContentRect) const {
  DrawNavigationButtonFace(ACanvas, R, ContentRect, IsNext, State);
  const TColor color = NavigationButtonArrowColor(IsNext, State, clDefault);
  // The face is complete at this point, so a button with no text area or with the colour clNone
  // shows just the arrow.
  if (RectHasNoArea(TextRect) || color == clNone) return;
  ACanvas->ActiveBrush()->SetStyle(bsClear);
  ACanvas->ActiveFont()->SetColor(color);
  // The text runs along the button's height, turned right on the next button and left on the
  // previous one.
  ACanvas->DrawTextRotatable(Text, TextRect, ltfCenterHorz | ltfCenterVert | ltfSingleLine, true,
                             IsNext ? rcTurnRight : rcTurnLeft);
  ACanvas->ActiveBrush()->SetStyle(bsSolid);
}

void TP::CalcNavigationButtonLayout(bool IsNext, bool Rotated, const TSize& TextSize1, const TSize& TextSize2,
                                    TRect& Bounds, TRect& TextRect, TRect& ArrowRect) const {
  // Bounds goes in as the space available and comes back as the button's real bounds; the two
  // other rectangles are results only. The text sizes are those of unrotated text, so cx is
  // compared with a height.
  TRect borders;
  TSize arrow;
  bool hasText = false;
  NavigationButtonSizes(IsNext, borders, arrow, hasText);
  // The arrow gets a block three times its own height, 21 pixels for the size of 7 given by
  // NavigationButtonSizes.
  const int block = 3 * arrow.cy;
  auto centred = [&](const TRect& In) {
    const int x = In.Left + (In.Right - In.Left - arrow.cx) / 2, y = In.Top + (In.Bottom - In.Top - arrow.cy) / 2;
    return TRect(x, y, x + arrow.cx, y + arrow.cy);
  };
  // Without text the button shrinks to the arrow block and its margins, centred in the old bounds.
  // From 0 to 100 with margins of 6 and 6, the height is 33, the button runs from 33 to 66 and the
  // arrow starts at row 46.
  if (Rotated || !hasText) {
    TextRect = TRect();
    const int height = block + borders.Top + borders.Bottom;
    // Reads the old Bottom, so it must come before the next line, which overwrites it.
    Bounds.Top = (Bounds.Top + Bounds.Bottom - borders.Top - borders.Bottom - block) / 2;
    Bounds.Bottom = Bounds.Top + height;
    ArrowRect = centred(Bounds);
    return;
  }
  TRect c(Bounds.Left + borders.Left, Bounds.Top + borders.Top, Bounds.Right - borders.Right,
          Bounds.Bottom - borders.Bottom);
  ArrowRect = centred(TRect(c.Left, c.Top, c.Right, c.Top + block));
  // For a next button from 0 to 100, the content runs from 6 to 94, the arrow block from 6 to 27
  // and the text from 32 to 80, leaving 48 pixels for the text.
  TextRect = TRect(c.Left, c.Top + block + 5, c.Right, c.Bottom - 2 * arrow.cy);
  // The longer of the two texts decides, so two buttons given the same bounds and sizes grow by
  // the same amount whichever text each one shows.
  const int excess = std::max(TextSize1.cx, TextSize2.cx) - (TextRect.Bottom - TextRect.Top);
  // A button that is too short grows by the excess at both ends, and the arrow moves up with the
  // top edge. With 48 pixels for a text of 60, the excess is 12: bounds 0 to 100 become -12 to 112
  // and the text area runs from 20 to 92.
  if (excess > 0) {
    ArrowRect.Top -= excess, ArrowRect.Bottom -= excess;
    TextRect.Top -= excess, TextRect.Bottom += excess;
    Bounds.Top -= excess, Bounds.Bottom += excess;
  }
}

void TP::DrawProgressIndicator(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& ProgressRect,
                               const TcxPaintParams& Params, bool Framed) const {
  // Framed leaves the background to the caller but still draws the border. ProgressRect is filled
  // exactly as given, so it must already be limited to the inside of Bounds.
  if (!Framed) DrawFooterBackground(ACanvas, Bounds, Params);
  ACanvas->DrawSideFrame(Bounds, static_cast<TColor>(0x808080));
  ACanvas->FillRectWithColor(ProgressRect, static_cast<TColor>(0x800000));
}

void TP::DrawViewFrame(TcxCanvas* ACanvas, const TRect& R) const { DrawControlBorder(ACanvas, R); }

void TP::DrawProgressBarText(TcxCanvas* ACanvas, bool Vertical, bool Solid, const String& Text, const TRect& TextRect,
                             const TRect&, const TRect& BarRect, TColor TextColor) const {
  // Font angle, colours and brush all change below, so the caller's state is saved here and
  // restored at the end.
  ACanvas->PushDrawingState();
  if (Vertical) ACanvas->SetFontAngle(270);
  // The caller's colour counts only for Solid text. In the other modes the text over the empty
  // part always takes the painter's own colour.
  if (TextColor == clDefault || !Solid) TextColor = DefaultProgressBarTextColor();
  ACanvas->ActiveBrush()->SetStyle(bsClear);
  // Text turned downward hangs to the left of its origin.
  const TPoint origin = Vertical ? TPoint(TextRect.Right, TextRect.Top) : TPoint(TextRect.Left, TextRect.Top);
  auto textOut = [&](TColor Color) {
    ACanvas->ActiveFont()->SetColor(Color);
    ACanvas->Canvas()->TextOut(origin.X, origin.Y, Text);
  };
  // The part of the text that lies over the bar. If the two do not meet, an edge passes its
  // opposite and the rectangle has no area, which the last branch depends on.
  const TRect over(std::max(TextRect.Left, BarRect.Left), std::max(TextRect.Top, BarRect.Top),
                   std::min(TextRect.Right, BarRect.Right), std::min(TextRect.Bottom, BarRect.Bottom));
  if (Solid) {
    textOut(TextColor);
  } else if (ProgressBarTextColor(true) == clDefault) {
    // Every text pixel shows the inverse of what lies under it: the text in white on black,
    // combined by exclusive or.
    const int w = TextRect.Right - TextRect.Left, h = TextRect.Bottom - TextRect.Top;
    // An empty text rectangle needs no drawing and could not give a usable bitmap.
    if (w > 0 && h > 0) {
      TcxBitmap mask(w, h, pf32bit);
      TcxCanvas maskCanvas(mask.Canvas());
      maskCanvas.FillRectWithColor(mask.ImageRect(), clBlack);
      maskCanvas.AssignFont(ACanvas->ActiveFont());
      if (Vertical) maskCanvas.SetFontAngle(270);
      maskCanvas.ActiveFont()->SetColor(clWhite);
      maskCanvas.ActiveBrush()->SetStyle(bsClear);
      // The bitmap starts at the text rectangle's corner, so the origin is shifted by that corner.
      // For vertical text this leaves x at the bitmap's right edge.
      mask.Canvas()->TextOut(origin.X - TextRect.Left, origin.Y - TextRect.Top, Text);
      // Exclusive or with white flips each colour bit and with black changes nothing, so only the
      // letters invert. This keeps them readable over both parts of the bar.
      BitBlt(ACanvas->DeviceContext(), TextRect.Left, TextRect.Top, w, h, mask.Canvas()->Handle(), 0, 0, SRCINVERT);
    }
  } else if (!RectHasNoArea(over)) {
    // The part over the bar in the filled-part colour, the rest in the empty-part colour.
    ACanvas->PushClipRegion();
    // The two passes use areas that complement each other, so each text pixel is drawn in one
    // colour only. The clip is restored in between, as otherwise the second pass would be limited
    // to an empty area.
    ACanvas->ClipToRect(over);
    textOut(ProgressBarTextColor(true));
    ACanvas->PopClipRegion();
    ACanvas->PushClipRegion();
    ACanvas->ExcludeRectFromClip(over);
    textOut(TextColor);
    ACanvas->PopClipRegion();
  } else {
    // The text does not touch the bar, so the colour for the empty part is enough.
    textOut(TextColor);
  }
  ACanvas->PopDrawingState();
}

void TP::DrawNavigatorGlyph(TcxCanvas* ACanvas, TCustomImageList* ImageList, int ImageIndex, int, const TRect& R,
                            bool Enabled, bool) const {
  // A missing image list draws nothing. The index is handed on unchecked, so it must be valid for
  // the list. An image larger than R still stays centred and extends past it on both sides.
  if (!ImageList) return;
  const int x = R.Left + (R.Right - R.Left - ImageList->Width()) / 2;
  const int y = R.Top + (R.Bottom - R.Top - ImageList->Height()) / 2;
  ImageList->Draw(ACanvas->Canvas(), x, y, ImageIndex, Enabled);
}

// ---- clock ----------------------------------------------------------------------------------------

void TP::DrawClockFace(TcxCanvas* ACanvas, const TRect& R, TDateTime Time, TColor BackColor) const {
  // The radii stop 2 pixels short of the edge, which leaves room for the hour marks. R need not be
  // square; the face then becomes an ellipse.
  const double cx = (R.Left + R.Right) / 2.0, cy = (R.Top + R.Bottom) / 2.0;
  const double rx = (R.Right - R.Left) / 2.0 - 2, ry = (R.Bottom - R.Top) / 2.0 - 2;
  ACanvas->PushClipRegion();
  for (int i = 0; i < 60; i += 5) {
    // Angle 0 points to 3 o'clock and grows clockwise, because y runs downwards on screen. Steps
    // of 5 in 60 give the twelve hour marks.
    const double a = i * 2 * M_PI / 60;
    const int x = static_cast<int>(std::lround(cx + rx * std::cos(a))), y = static_cast<int>(std::lround(cy + ry * std::sin(a)));
    ACanvas->DrawTwoColorFrame(TRect(x - 1, y - 1, x + 2, y + 2), static_cast<TColor>(0xFFFF00), clBtnText);
    ACanvas->PutPixel(x, y, static_cast<TColor>(0x808000));
    // Each finished mark is cut out of the clip, so neither the background fill below nor the
    // hands can paint over it. Drawing marks first also means they are not erased and redrawn at
    // each update.
    ACanvas->ExcludeRectFromClip(TRect(x - 1, y - 1, x + 2, y + 2));
  }
  ACanvas->FillRectWithColor(R, BackColor);
  const double day = Time - std::floor(Time);
  // Rounding can reach a full day: at 0.4 seconds before midnight the result is 86400, which the
  // remainder turns into 0 instead of hour 24.
  const int seconds = static_cast<int>(std::lround(day * 86400)) % 86400;
  const int h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  // A hand is a diamond through tip, side, tail and side. Tip and tail are fractions of the radius
  // and width is in pixels, so hands grow in length with the clock but not in thickness.
  auto hand = [&](double angle, double tip, double tail, double width) {
    const double ca = std::cos(angle), sa = std::sin(angle);
    const TPoint p[4] = {
        {static_cast<int>(std::lround(cx + rx * tip * ca)), static_cast<int>(std::lround(cy + ry * tip * sa))},
        {static_cast<int>(std::lround(cx - width / 2 * sa)), static_cast<int>(std::lround(cy + width / 2 * ca))},
        {static_cast<int>(std::lround(cx - rx * tail * ca)), static_cast<int>(std::lround(cy - ry * tail * sa))},
        {static_cast<int>(std::lround(cx + width / 2 * sa)), static_cast<int>(std::lround(cy - width / 2 * ca))}};
    ACanvas->ActiveBrush()->SetColor(static_cast<TColor>(0x808000));
    ACanvas->ActivePen()->SetColor(static_cast<TColor>(0x808000));
    // The second argument is the last index, so 3 stands for four points.
    ACanvas->FillPolygon(p, 3);
  };
  // The 10800 seconds are three hours, taken off because angle 0 is at 3 o'clock. At 3:00 the
  // angle is 0; at 12:00 it is a quarter turn back, straight up; at 6:00 a quarter turn forward,
  // straight down. Minutes and seconds are included, so the hand moves smoothly.
  hand((h % 12 * 3600 + m * 60 + s - 10800) * 2 * M_PI / 43200, 0.75, 0.15, 9);
  // The same shift for a hand that goes round in 3600 seconds: 900 seconds are a quarter of an
  // hour.
  hand((m * 60 + s - 900) * 2 * M_PI / 3600, 0.85, 0.2, 7);
  const double sa = (s - 15) * 2 * M_PI / 60;
  ACanvas->ActivePen()->SetColor(static_cast<TColor>(0x0000FF));
  ACanvas->MoveToPoint(static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)));
  ACanvas->LineToPoint(static_cast<int>(std::lround(cx + rx * 0.9 * std::cos(sa))),
                       static_cast<int>(std::lround(cy + ry * 0.9 * std::sin(sa))));
  // Makes the hour marks drawable again for later painting on this canvas.
  ACanvas->PopClipRegion();
}

// ---- layout views, group boxes, track bars, splitters, print preview ------------------------------

void TP::DrawLayoutViewItem(TcxCanvas* ACanvas, const TRect& R, int State, TcxBorders) const {
  // Items and records number their states differently: an item gets the selection colour at 3,
  // while a record caption and frame get it at 2.
  ACanvas->FillRectWithColor(R, State == 3 ? DefaultSelectionColor() : DefaultGroupRowColor());
}
void TP::DrawLayoutViewRecordCaptionFrame(TcxCanvas* ACanvas, const TRect& R, int State, TcxBorders Sides) const {
  ACanvas->DrawSideFrame(R, State == 2 ? DefaultSelectionColor() : clBtnShadow, 1, Sides);
}
void TP::DrawLayoutViewRecordCaption(TcxCanvas* ACanvas, const TRect& R, int, int State) const {
  // Frame and inside use the same test, so a selected caption is one solid block. The caption
  // always has its four sides.
  DrawLayoutViewRecordCaptionFrame(ACanvas, R, State, cxBordersAll);
  ACanvas->FillRectWithColor(DeflatedRect(R, 1), State == 2 ? DefaultSelectionColor() : DefaultGroupRowColor());
}
void TP::DrawLayoutViewRecordFrame(TcxCanvas* ACanvas, const TRect& R, int, int State, TcxBorders Sides) const {
  // The frame follows the selection, but the inside keeps the group row colour, so a selected
  // record shows it by its border and caption.
  DrawLayoutViewRecordCaptionFrame(ACanvas, R, State, Sides);
  ACanvas->FillRectWithColor(DeflatedRect(R, 1), DefaultGroupRowColor());
}

void TP::DrawGroupBoxControlBackground(TcxCanvas* ACanvas, TControl*, const TRect& R, TColor, TColor) const {
  // The control and both colours are ignored here, and R serves as both rectangles.
  DrawGroupBoxBackground(ACanvas, R, R);
}
void TP::DrawGroupBoxHeader(TcxCanvas* ACanvas, const TRect& R, int CaptionPosition) const {
  DrawGroupBoxCaptionBackground(ACanvas, R, CaptionPosition);
}

void TP::DrawTrackBarTrack(TcxCanvas* ACanvas, const TRect& R, const TRect&, bool, bool, bool, TColor Color) const {
  ACanvas->FillRectWithColor(R, Color);
  // The frame follows the fill, which covers the whole of R.
  DrawTrackBarTrackFrame(ACanvas, R);
}

void TP::DrawTrackBarThumb(TcxCanvas* ACanvas, const TRect& R, TcxButtonState, bool Horizontal, int Shape,
                           TColor Color) const {
  ACanvas->ActivePen()->SetColor(Color);
  ACanvas->ActiveBrush()->SetStyle(bsSolid);
  ACanvas->ActiveBrush()->SetColor(Color);
  // Shape 2 is a plain rectangle. Shape 0 points up, or left on a vertical track bar, and the
  // remaining shapes point down or right.
  if (Shape == 2) {
    ACanvas->FillRectWithColor(R, Color);
    DrawTrackBarRectThumbEdges(ACanvas, R);
    return;
  }
  const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  // D is half the thumb's width across the track and also the length of its point, so the sloping
  // edges run at about 45 degrees.
  const int D = (Horizontal ? R.Right - R.Left : R.Bottom - R.Top) / 2;
  // The fill is a single polygon, while the edges are three open lines: light for the lit sides,
  // and inner and outer for the shaded ones, with outer lying one pixel outside inner.
  TcxPoints polygon, light, inner, outer;
  if (Shape == 0 && Horizontal) {
    // Points up. In a thumb 10 wide and 18 high, D is 5 and the polygon runs (9, 16), (1, 16), (1,
    // 4), (5, 0), (9, 4).
    const int cx = L + D, cy = T + D;
    polygon = {{Rt - 1, B - 2}, {L + 1, B - 2}, {L + 1, cy - 1}, {cx, T}, {Rt - 1, cy - 1}};
    light = {{L, B - 1}, {L, cy - 1}, {cx, T - 1}};
    inner = {{cx, T}, {Rt - 1, cy - 1}, {Rt - 1, B - 2}, {L, B - 2}};
    outer = {{cx, T - 1}, {Rt, cy - 1}, {Rt, B - 1}, {L, B - 1}};
  } else if (Shape == 0) {
    // Points left: the upward shape with the axes exchanged, so the straight side is on the right.
    const int cx = L + D, cy = T + D;
    polygon = {{Rt - 2, B - 1}, {Rt - 2, T + 1}, {cx - 1, T + 1}, {L, cy}, {cx - 1, B - 1}};
    light = {{Rt - 1, T}, {cx - 1, T}, {L - 1, cy}};
    inner = {{L, cy}, {cx - 1, B - 1}, {Rt - 2, B - 1}, {Rt - 2, T}};
    outer = {{L - 1, cy}, {cx - 1, B}, {Rt - 1, B}, {Rt - 1, T}};
  } else if (Horizontal) {
    // Points down, so the slope is measured from the bottom. The thumb of 10 by 18 now has its
    // shoulders in row 13 and its tip at (5, 17).
    const int cx = L + D, cy = B - D;
    polygon = {{Rt - 1, T + 1}, {L + 1, T + 1}, {L + 1, cy}, {cx, B - 1}, {Rt - 1, cy}};
    light = {{Rt, T}, {L, T}, {L, cy}, {cx, B}};
    inner = {{cx, B - 1}, {Rt - 1, cy}, {Rt - 1, T}};
    outer = {{cx, B}, {Rt, cy}, {Rt, T}};
  } else {
    // Points right, with the slope measured from the right edge.
    const int cx = Rt - D, cy = T + D;
    polygon = {{L + 1, B - 1}, {L + 1, T + 1}, {cx, T + 1}, {Rt - 1, cy}, {cx, B - 1}};
    light = {{L, B}, {L, T}, {cx, T}, {Rt, cy}};
    inner = {{Rt - 1, cy}, {cx, B - 1}, {L, B - 1}};
    outer = {{Rt, cy}, {cx, B}, {L, B}};
  }
  ACanvas->FillPolygon(polygon.data(), static_cast<int>(polygon.size()) - 1);
  // Must follow the fill, or the polygon would cover edge pixels.
  DrawTrackBarPointedThumbEdges(ACanvas, light, inner, outer);
}

void TP::DrawSplitterBar(TcxCanvas* ACanvas, const TRect& R, bool Highlighted, bool, bool Horizontal) const {
  const TSize grip = SplitterGripSize(Horizontal);
  const bool doubled = (Horizontal ? grip.cy : grip.cx) > 1;
  // Draws one line along the middle of the bar, broken by three dashes at its centre. For a length
  // of 100 from 0, the centre is 50: the line covers 0 to 44, the dashes 46 to 47, 49 to 50 and 52
  // to 53, and the line goes on from 55.
  auto line = [&](int offset, TColor Color, int shortBy) {
    const int length = Horizontal ? R.Right - R.Left : R.Bottom - R.Top;
    const int start = Horizontal ? R.Left : R.Top;
    const int across = (Horizontal ? (R.Top + R.Bottom) / 2 : (R.Left + R.Right) / 2) + offset;
    const int centre = start + length / 2;
    auto segment = [&](int from, int to) {
      // On a short bar the outer pieces would end before they start, and they are left out.
      if (to <= from) return;
      if (Horizontal)
        ACanvas->FillRectWithColor(TRect(from + offset, across, to + offset, across + 1), Color);
      else
        ACanvas->FillRectWithColor(TRect(across, from + offset, across + 1, to + offset), Color);
    };
    segment(start, centre - 5);
    for (int d = 0; d < 3; ++d) segment(centre - 5 + 3 * d + 1, centre - 5 + 3 * d + 3);
    segment(centre + 5, start + length - shortBy);
  };
  line(0, SplitterEdgeColor(Highlighted), doubled ? 1 : 0);
  // The light line lies one pixel further in both directions, so it reads as the lit edge of a
  // groove.
  if (doubled) line(1, SplitterLightColor(Highlighted), 0);
}

void TP::DrawPrintPageBorder(TcxCanvas* ACanvas, const TRect& PageRect, const TRect& ContentRect, int Kind,
                             bool FillContent) const {
  ACanvas->PushClipRegion();
  // The page gives up 2 pixels at the right and bottom to make room for the shadow.
  TRect page = PageRect;
  page.Right -= 2;
  page.Bottom -= 2;
  // Has to happen before the content is cut out of the clip below; afterwards nothing can be
  // painted there.
  if (FillContent) ACanvas->FillRectWithColor(ContentRect, clWindow);
  // Kind 0 starts one pixel further in, so with the margins of PrintPageBorderMargins its border
  // is 1 pixel wide instead of 2.
  if (Kind == 0) page = DeflatedRect(page, 1);
  // With the content excluded, filling the whole page rectangle paints only the ring around it,
  // and the content keeps its pixels.
  ACanvas->ExcludeRectFromClip(ContentRect);
  ACanvas->FillRectWithColor(page, Kind == 0 ? clWindowText : clHighlight);
  // With the page excluded too, the shifted rectangle shows only where it sticks out, as an
  // L-shaped shadow along the right and bottom. For a page from 0 to 100 of a kind other than 0,
  // the page is 0 to 98 and the shadow 2 to 100.
  ACanvas->ExcludeRectFromClip(page);
  TRect shadow = page;
  shadow.Left += 2, shadow.Right += 2, shadow.Top += 2, shadow.Bottom += 2;
  ACanvas->FillRectWithColor(shadow, clWindowText);
  ACanvas->PopClipRegion();
}
