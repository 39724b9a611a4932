/*
 * Paints controls with the Windows visual style through UxTheme, and hands over to the standard
 * painter when a theme class, or in many cases a queried size or colour, is not available. A
 * typical method fetches the handle of one theme class, turns the button state into that part's
 * state number with the small helpers below, then draws or measures the part. Measuring and
 * drawing methods work in pairs on the same class and part, so changing one side alone makes
 * layout and painting disagree. Captions of headers, tabs and footer cells end in
 * DrawThemeCaption. Nothing is stored in the painter between calls.
 */
#include "ui/foundation/painters/WinXPPainter.h"

#include <algorithm>

#include "ui/foundation/graphics/Bitmaps.h"
#include "ui/foundation/graphics/ParentBackground.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/foundation/painters/OfficePainters.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

using TXP = TcxWinXPLookAndFeelPainter;
using TSP = TcxStandardLookAndFeelPainter;

// The instance is built on the first call and shared by every caller, which must not delete it.
const TcxWinXPLookAndFeelPainter* WinXPLookAndFeelPainter() {
  static const TcxWinXPLookAndFeelPainter instance;
  return &instance;
}

namespace {

// Callers read a null handle as "no theme for this class" and switch to the standard painter. They
// ask again on each call instead of keeping the handle, so the choice can change from one paint to
// the next.
HTHEME Theme(TdxThemeClassId Id) { return AcquireThemeHandle(Id); }
HDC DC(TcxCanvas* C) { return C->DeviceContext(); }

// Numbering used by the parts whose states run normal, hot, pressed, disabled. A state not listed
// here draws as normal.
int PlainState(TcxButtonState S) {
  switch (S) {
    case cxbsHot: return 2;
    case cxbsPressed: return 3;
    case cxbsDisabled: return 4;
    default: return 1;
  }
}
// Scroll bar arrow states come in blocks of four per direction: up, down, left, right. A pointing
// with value 2 that is hot gives 2 * 4 + 2 = 10, the hot left arrow, so the numeric order of
// TcxArrowPointing matters here.
int ArrowState(TcxArrowPointing P, TcxButtonState S) { return static_cast<int>(P) * 4 + PlainState(S); }
// Check boxes and radio buttons number the unchecked states 1 to 4 and the checked ones 5 to 8:
// checked and pressed gives 4 + 3 = 7.
int CheckState(bool Checked, TcxButtonState S) { return (Checked ? 4 : 0) + PlainState(S); }
// Header items are drawn with three states only, so a disabled header looks like a normal one.
int HeaderState(TcxButtonState S) { return S == cxbsHot ? 2 : S == cxbsPressed ? 3 : 1; }
int ThumbState(TcxButtonState S) { return S == cxbsHot ? 2 : S == cxbsPressed ? 3 : S == cxbsDisabled ? 4 : 1; }
// For toolbar buttons, state 2 is hot and 5 is checked. An editor button at rest takes the hot
// look, because toolbar buttons in their normal state usually show no frame, and a hot editor
// button then needs the checked look to stand out.
int EditorButtonState(TcxButtonState S) {
  switch (S) {
    case cxbsHot: return 5;
    case cxbsPressed: return 3;
    case cxbsDisabled: return 4;
    default: return 2;
  }
}
// Disabled is 5 here, not 4, because the track bar thumb has a focused state at 4. Unlike in
// PlainState, a state that is not listed falls back to hot.
int TrackThumbState(TcxButtonState S) {
  switch (S) {
    case cxbsNormal: return 1;
    case cxbsPressed: return 3;
    case cxbsDisabled: return 5;
    default: return 2;
  }
}
// Shape 0 points to the top or left and shape 1 to the bottom or right; any other value gives the
// thumb without a point. Measuring and drawing both come through here, so they agree on the part.
int TrackThumbPart(bool Horizontal, int Shape) {
  if (Shape == 0) return Horizontal ? TKP_THUMBTOP : TKP_THUMBLEFT;
  if (Shape == 1) return Horizontal ? TKP_THUMBBOTTOM : TKP_THUMBRIGHT;
  return Horizontal ? TKP_THUMB : TKP_THUMBVERT;
}

// Size is meaningful only when this returns true. The null rectangle asks for a size that does not
// depend on where the part will be drawn.
bool PartSize(HTHEME T, HDC Dc, int Part, int State, THEMESIZE Kind, TSize& Size) {
  return UxGetThemePartSize(T, Dc, Part, State, nullptr, Kind, Size) == S_OK;
}

// The content rectangle of (0, 0, 100, 100).
bool Content100(HTHEME T, int Part, int State, TRect& CR) {
  // The fixed square lets callers read border widths straight from the result: borders of 3 give
  // (3, 3, 97, 97), so the left one is CR.Left and the right one is 100 - CR.Right.
  return UxGetThemeBackgroundContentRect(T, nullptr, Part, State, TRect(0, 0, 100, 100), CR) == S_OK;
}

}  // namespace

bool TXP::PrefersThemedLook() const { return HasVisualStyles(); }

// The qualified call runs the custom painter's version directly, without virtual dispatch, so an
// override in the standard painter is not used.
void TXP::DrawDirectionalArrow(TcxCanvas* ACanvas, const TRect& R, TcxArrowPointing Pointing, TColor Color) const {
  TcxCustomLookAndFeelPainter::DrawDirectionalArrow(ACanvas, R, Pointing, Color);
}
// Size and drawing of the sort arrow both come from the ultra-flat painter; keep them on the same
// painter so that the reserved space fits the arrow.
TSize TXP::SortArrowSize() const { return UltraFlatLookAndFeelPainter()->SortArrowSize(); }
void TXP::DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool Ascending) const {
  UltraFlatLookAndFeelPainter()->DrawSortArrow(ACanvas, R, Ascending);
}
void TXP::DrawIndicatorCell(TcxCanvas* ACanvas, const TRect& R, int Kind, TColor BackColor,
                            const TcxDrawBackgroundEvent& OnDrawBackground) const {
  // The qualified name fixes which version of this one method runs, but the object is the flat
  // painter, so virtual calls made inside it resolve to the flat painter and not to this one.
  FlatLookAndFeelPainter()->TcxCustomLookAndFeelPainter::DrawIndicatorCell(ACanvas, R, Kind, BackColor,
                                                                           OnDrawBackground);
}
void TXP::DrawCalendarMonthHeader(TcxCanvas* ACanvas, const TRect& R, const String& Text, TcxBorders Neighbours,
                                  const TcxPaintParams& Params, int Which, int ArrowOffset,
                                  const TcxDrawBackgroundEvent& OnDrawBackground) const {
  // R serves as both the bounds and the text bounds, and the header is always drawn in its normal
  // state. The arrows come afterwards because the header background would cover them.
  DrawColumnHeader(ACanvas, R, R, Neighbours, cxBordersAll, cxbsNormal, taCenter, vaCenter, false, false, Text,
                   Params.Font, Params.TextColor, Params.Color, OnDrawBackground, false, false);
  CustomLookAndFeelPainter()->DrawMonthHeaderArrows(ACanvas, R, Which, ArrowOffset, clWindowText);
}
void TXP::DrawGroupBoxControlBackground(TcxCanvas* ACanvas, TControl* Control, const TRect& R, TColor Color,
                                        TColor) const {
  // clDefault stands for "show what the parent paints". With clDefault and no control there is no
  // parent to ask, and nothing is painted.
  if (Color == clDefault) {
    if (Control) PaintParentBackground(Control, ACanvas, R, true);
  } else {
    ACanvas->FillRectWithColor(R, Color);
  }
}

// ---- Button ---------------------------------------------------------------------------------------

void TXP::DrawArrowButtonBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  if (HTHEME t = Theme(tciButton))
    UxDrawThemeBackground(t, DC(ACanvas), BP_PUSHBUTTON, ButtonStateToThemeState(State), R);
  else
    TSP::DrawArrowButtonBorder(ACanvas, R, State);
}

// A theme with partly transparent button edges gets each button drawn one pixel larger on every
// side: (10, 10, 30, 30) becomes (9, 9, 31, 31). ButtonGroupBorderWidths makes the matching
// correction, so the content stays where it was.
TRect TXP::GroupButtonDrawBounds(const TRect& R, int Count, int Index) const {
  TRect r = TSP::GroupButtonDrawBounds(R, Count, Index);
  if (HTHEME t = Theme(tciButton))
    if (UxIsThemeBackgroundPartiallyTransparent(t, BP_PUSHBUTTON, 1)) r = DeflatedRect(r, -1);
  return r;
}

// The left margin of the themed button stands for the border on all sides.
int TXP::ButtonBorderWidth(TcxButtonState State) const {
  TRect cr;
  if (HTHEME t = Theme(tciButton))
    if (Content100(t, BP_PUSHBUTTON, ButtonStateToThemeState(State), cr)) return cr.Left;
  // The standard painter's answer for the same state, so that a default button without a theme
  // keeps its wider frame exactly as the standard painter draws it.
  return TSP::ButtonBorderWidth(State);
}

// The fallback is decided per value, not per theme: a theme that is present but defines no fill
// colour for this state still gets the standard colour.
TColor TXP::ButtonFaceColor(TcxButtonState State) const {
  COLORREF c = 0;
  if (HTHEME t = Theme(tciButton))
    if (UxGetThemeColor(t, BP_PUSHBUTTON, ButtonStateToThemeState(State), TMT_COLOR, c) == S_OK)
      return static_cast<TColor>(c);
  return TSP::ButtonFaceColor(State);
}

// The focus rectangle is the theme's content area for the normal state, so it does not move when
// the button turns hot or pressed.
TRect TXP::ButtonFocusBounds(TcxCanvas* ACanvas, const TRect& R) const {
  TRect cr;
  if (HTHEME t = Theme(tciButton))
    if (UxGetThemeBackgroundContentRect(t, DC(ACanvas), BP_PUSHBUTTON, 1, R, cr) == S_OK) return cr;
  return TSP::ButtonFocusBounds(ACanvas, R);
}

TRect TXP::ButtonGroupBorderWidths(int Count, int Index) const {
  TRect cr;
  HTHEME t = Theme(tciButton);
  if (!t || !Content100(t, BP_PUSHBUTTON, 1, cr)) return TSP::ButtonGroupBorderWidths(Count, Index);
  // The far margins are measured back from 100: a content rectangle of (3, 3, 97, 97) gives widths
  // of 3 on all four sides.
  TRect w(cr.Left, cr.Top, 100 - cr.Right, 100 - cr.Bottom);
  // Takes back the pixel that GroupButtonDrawBounds adds outside. With a margin of 3, the button
  // starts one pixel further out and the width becomes 2, so the content begins at the same place.
  if (UxIsThemeBackgroundPartiallyTransparent(t, BP_PUSHBUTTON, 1)) w = TRect(w.Left - 1, w.Top - 1, w.Right - 1, w.Bottom - 1);
  return w;
}

// DefaultColor has a say only when the theme supplies no text colour.
TColor TXP::ButtonGlyphColor(TcxButtonState State, TColor DefaultColor) const {
  COLORREF c = 0;
  if (HTHEME t = Theme(tciButton))
    if (UxGetThemeColor(t, BP_PUSHBUTTON, ButtonStateToThemeState(State), TMT_TEXTCOLOR, c) == S_OK)
      return static_cast<TColor>(c);
  return TSP::ButtonGlyphColor(State, DefaultColor);
}

void TXP::DrawPushButton(TcxCanvas* ACanvas, const TRect& R, const String& Caption, TcxButtonState State,
                         bool DrawBorder, TColor FaceColor, TColor TextColor, bool WordWrap, int ThemeClassKind) const {
  // Kind 1 borrows the toolbar look. The same part constant serves both classes, because the push
  // button and the toolbar button are both part 1 of their class.
  HTHEME t = Theme(ThemeClassKind == 1 ? tciToolBar : tciButton);
  if (!t) {
    TSP::DrawPushButton(ACanvas, R, Caption, State, DrawBorder, FaceColor, TextColor, WordWrap, ThemeClassKind);
    return;
  }
  // From here on the theme decides the look: DrawBorder, FaceColor, TextColor and WordWrap affect
  // the standard painter only, and the caption is always one centred line.
  const int state = ButtonStateToThemeState(State);
  UxDrawThemeBackground(t, DC(ACanvas), BP_PUSHBUTTON, state, R);
  if (!Caption.empty())
    UxDrawThemeTextAnsi(t, DC(ACanvas), BP_PUSHBUTTON, state, Caption, -1, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0,
                        R);
}

// The themed check box image includes its own frame, so no separate border is reserved.
int TXP::CheckBoxBorderWidth() const { return Theme(tciButton) ? 0 : TSP::CheckBoxBorderWidth(); }

// One state is measured on behalf of all, so the box keeps its size when it is checked, hovered or
// disabled. TS_TRUE asks for the part's natural, unstretched size.
TSize TXP::CheckBoxSize() const {
  TSize s;
  if (HTHEME t = Theme(tciButton))
    if (PartSize(t, nullptr, BP_CHECKBOX, CBS_CHECKEDNORMAL, TS_TRUE, s)) return s;
  return TSP::CheckBoxSize();
}

// With a theme this draws the box and the mark in one go, stretched to R; Color is used by the
// standard painter only.
void TXP::DrawCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Checked, TColor Color) const {
  if (HTHEME t = Theme(tciButton))
    UxDrawThemeBackground(t, DC(ACanvas), BP_CHECKBOX, CheckState(Checked, State), R);
  else
    TSP::DrawCheckMark(ACanvas, R, State, Checked, Color);
}

// Draws nothing when themed, since DrawCheckMark already paints the frame and a second one would
// lie over it.
void TXP::DrawCheckBoxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  if (!Theme(tciButton)) TSP::DrawCheckBoxFrame(ACanvas, R, State);
}

void TXP::DrawRadioButton(TcxCanvas* ACanvas, int X, int Y, TcxButtonState State, bool Checked, bool Focused,
                          TColor BackColor, bool IsDesigning) const {
  HTHEME t = Theme(tciButton);
  if (!t) {
    TSP::DrawRadioButton(ACanvas, X, Y, State, Checked, Focused, BackColor, IsDesigning);
    return;
  }
  // X and Y are the top left corner. The extent comes from the same method that callers can use
  // for layout, so the drawn button fills exactly the space it reports.
  const TSize size = RadioButtonGlyphSize();
  UxDrawThemeBackground(t, DC(ACanvas), BP_RADIOBUTTON, CheckState(Checked, State),
                        TRect(X, Y, X + size.cx, Y + size.cy));
}

TSize TXP::RadioButtonGlyphSize() const {
  TSize s;
  if (HTHEME t = Theme(tciButton))
    if (PartSize(t, nullptr, BP_RADIOBUTTON, 1, TS_TRUE, s)) return s;
  return TSP::RadioButtonGlyphSize();
}

// Measures the same part and state as CheckBoxSize, so a filter toggle is as large as a themed
// check box; the two fallbacks are separate.
TPoint TXP::FilterToggleSize() const {
  TSize s;
  if (HTHEME t = Theme(tciButton))
    if (PartSize(t, nullptr, BP_CHECKBOX, CBS_CHECKEDNORMAL, TS_TRUE, s)) return TPoint(s.cx, s.cy);
  return TSP::FilterToggleSize();
}

void TXP::DrawGroupBoxBorder(TcxCanvas* ACanvas, const TRect& R, bool Enabled, int Extra, TcxBorders Sides) const {
  if (HTHEME t = Theme(tciButton))
    UxDrawThemeBackground(t, DC(ACanvas), BP_GROUPBOX, Enabled ? GBS_NORMAL : GBS_DISABLED, R);
  else
    TSP::DrawGroupBoxBorder(ACanvas, R, Enabled, Extra, Sides);
}

// Uses the same part and the same enabled or disabled state as DrawGroupBoxBorder, so caption and
// frame change together.
TColor TXP::GroupBoxCaptionTextColor(bool Enabled, int CaptionPosition) const {
  COLORREF c = 0;
  if (HTHEME t = Theme(tciButton))
    if (UxGetThemeColor(t, BP_GROUPBOX, Enabled ? GBS_NORMAL : GBS_DISABLED, TMT_TEXTCOLOR, c) == S_OK)
      return static_cast<TColor>(c);
  return TSP::GroupBoxCaptionTextColor(Enabled, CaptionPosition);
}

// ---- ScrollBar ------------------------------------------------------------------------------------

void TXP::DrawArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, TcxArrowPointing Pointing,
                          bool Bordered) const {
  if (HTHEME t = Theme(tciScrollBar))
    UxDrawThemeBackground(t, DC(ACanvas), SBP_ARROWBTN, ArrowState(Pointing, State), R);
  else
    TSP::DrawArrowButton(ACanvas, R, State, Pointing, Bordered);
}

void TXP::DrawScrollBarElement(TcxCanvas* ACanvas, bool Horizontal, const TRect& R, int Part,
                               TcxButtonState State) const {
  HTHEME t = Theme(tciScrollBar);
  if (!t) {
    TSP::DrawScrollBarElement(ACanvas, Horizontal, R, Part, State);
    return;
  }
  // An empty or inverted rectangle, such as a track section squeezed out by the thumb, is skipped
  // before any part is chosen.
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  // This number suits the thumb, gripper and track parts. The arrow cases pass on the original
  // State instead, because DrawArrowButton does its own mapping and would otherwise map twice.
  const int state = ThumbState(State);
  switch (Part) {
    // Part 1 is the arrow at the left or top end and part 2 the one at the right or bottom end.
    case 1:
    case 2:
      DrawArrowButton(ACanvas, R, State, Horizontal ? (Part == 1 ? adLeft : adRight) : (Part == 1 ? adUp : adDown),
                      true);
      break;
    case 3: {
      // The thumb goes first and the gripper over it in the same state; in the other order the
      // thumb would hide the gripper.
      UxDrawThemeBackground(t, DC(ACanvas), Horizontal ? SBP_THUMBBTNHORZ : SBP_THUMBBTNVERT, state, R);
      const int gripper = Horizontal ? SBP_GRIPPERHORZ : SBP_GRIPPERVERT;
      TSize size;
      const bool fits = !PartSize(t, DC(ACanvas), gripper, state, TS_TRUE, size) ||
                        (Horizontal ? R.Right - R.Left > size.cy : R.Bottom - R.Top > size.cx);
      if (fits) UxDrawThemeBackground(t, DC(ACanvas), gripper, state, R);
      break;
    }
    case 4:
      UxDrawThemeBackground(t, DC(ACanvas), Horizontal ? SBP_UPPERTRACKHORZ : SBP_UPPERTRACKVERT, state, R);
      break;
    case 5:
      UxDrawThemeBackground(t, DC(ACanvas), Horizontal ? SBP_LOWERTRACKHORZ : SBP_LOWERTRACKVERT, state, R);
      break;
    default:
      break;
  }
}

int TXP::ScrollBarMinThumbLength(bool Vertical) const {
  HTHEME t = Theme(tciScrollBar);
  if (!t) return TSP::ScrollBarMinThumbLength(Vertical);
  // Asks the horizontal gripper for vertical bars and the vertical one for horizontal bars; the
  // answer is a floor of at least 8 either way.
  const int part = Vertical ? SBP_GRIPPERHORZ : SBP_GRIPPERVERT;
  TSize min, truth;
  // A theme that cannot report even the minimum size gives the floor of 8, not the standard
  // painter's length.
  if (!PartSize(t, nullptr, part, 1, TS_MIN, min)) return 8;
  int l = Vertical ? min.cy : min.cx;
  // The natural gripper size gets 4 extra pixels. For a vertical bar with a minimum height of 5
  // and a natural height of 7, the length is max(5, 7 + 4) = 11; with a natural height of 2 it
  // would be 6, and the floor raises it to 8. If the natural size is missing, the minimum alone
  // counts.
  if (PartSize(t, nullptr, part, 1, TS_TRUE, truth)) l = std::max(l, (Vertical ? truth.cy : truth.cx) + 4);
  return std::max(l, 8);
}

TSize TXP::SizeGripSize() const {
  TSize s;
  if (HTHEME t = Theme(tciScrollBar))
    if (PartSize(t, nullptr, SBP_SIZEBOX, 1, TS_TRUE, s)) return s;
  return TSP::SizeGripSize();
}

// State 1 is the grip for the right-hand corner, the same state that SizeGripSize measures.
void TXP::DrawSizeGripGlyph(TcxCanvas* ACanvas, const TRect& R) const {
  if (HTHEME t = Theme(tciScrollBar))
    UxDrawThemeBackground(t, DC(ACanvas), SBP_SIZEBOX, 1, R);
  else
    TSP::DrawSizeGripGlyph(ACanvas, R);
}

// ---- Header ---------------------------------------------------------------------------------------

void TXP::DrawColumnHeader(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxBorders Neighbours,
                           TcxBorders Sides, TcxButtonState State, TAlignment AlignmentHorz,
                           TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const String& Text,
                           TFont* Font, TColor TextColor, TColor BackColor,
                           const TcxDrawBackgroundEvent& OnDrawBackground, bool Flag, bool SecondFlag) const {
  HTHEME t = Theme(tciHeader);
  if (!t) {
    TSP::DrawColumnHeader(ACanvas, Bounds, TextBounds, Neighbours, Sides, State, AlignmentHorz, AlignmentVert,
                          MultiLine, ShowEndEllipsis, Text, Font, TextColor, BackColor, OnDrawBackground, Flag,
                          SecondFlag);
    return;
  }
  // The theme state ignores disabled, so state == 1 in the test below means "neither hot nor
  // pressed".
  const int state = HeaderState(State);
  const TdxOffice11ColorScheme scheme = CurrentOffice11ColorScheme();
  // The right-end part is used only for a flagged header at rest under the blue or olive scheme.
  // Once that header turns hot or pressed, or under another scheme, it uses the ordinary item
  // part. The caption call must get the same part and state as the background.
  const int part =
      Flag && state == 1 && (scheme == ocsBlue || scheme == ocsOlive) ? HP_HEADERITEMRIGHT : HP_HEADERITEM;
  UxDrawThemeBackground(t, DC(ACanvas), part, state, Bounds);
  TRect text = TextBounds;
  // A pressed caption moves one pixel right and down without changing size: (4, 2, 50, 18) becomes
  // (5, 3, 51, 19).
  if (State == cxbsPressed) text = TRect(text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1);
  DrawThemeCaption(ACanvas, t, part, state, Bounds, text, AlignmentHorz, AlignmentVert, MultiLine, ShowEndEllipsis,
                   false, Text, Font, TextColor, BackColor);
}

void TXP::DrawHeaderPressedEffect(TcxCanvas* ACanvas, const TRect& R) const {
  // A themed header already shows the press through its own state and the shifted caption in
  // DrawColumnHeader, so nothing is added.
  if (!Theme(tciHeader)) TSP::DrawHeaderPressedEffect(ACanvas, R);
}

void TXP::DrawHeaderSection(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& TextBounds, TcxBorders Neighbours,
                            TcxBorders Sides, TcxButtonState State, TAlignment AlignmentHorz,
                            TcxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const String& Text,
                            TFont* Font, TColor TextColor, TColor BackColor) const {
  if (!Theme(tciHeader)) {
    TSP::DrawHeaderSection(ACanvas, Bounds, TextBounds, Neighbours, Sides, State, AlignmentHorz, AlignmentVert,
                           MultiLine, ShowEndEllipsis, Text, Font, TextColor, BackColor);
    return;
  }
  // The fill has to come first: it gives transparent areas of the header part a plain button-face
  // ground, and later it would erase the header.
  ACanvas->FillRectWithColor(Bounds, clBtnFace);
  DrawColumnHeader(ACanvas, Bounds, TextBounds, Neighbours, Sides, State, AlignmentHorz, AlignmentVert, MultiLine,
                   ShowEndEllipsis, Text, Font, TextColor, BackColor, nullptr, false, false);
}

int TXP::HeaderFrameWidth() const {
  TRect cr;
  // One width stands for all sides: the average of the left and top margins, rounded down but at
  // least 1. Margins of 4 and 2 give 3, and a theme with no margins gives 1.
  if (HTHEME t = Theme(tciHeader))
    if (Content100(t, HP_HEADERITEM, 1, cr)) return std::max((cr.Left + cr.Top) / 2, 1);
  return TSP::HeaderFrameWidth();
}

int TXP::HeaderSectionFrameWidth(TcxButtonState State) const {
  return Theme(tciHeader) ? HeaderFrameWidth() : TSP::HeaderSectionFrameWidth(State);
}

// Shrinks by the same width that HeaderSectionFrameWidth reports, whatever the state, so a themed
// section's content does not shift when it is pressed.
TRect TXP::HeaderSectionContentBounds(const TRect& Bounds, TcxButtonState State) const {
  return Theme(tciHeader) ? DeflatedRect(Bounds, HeaderFrameWidth()) : TSP::HeaderSectionContentBounds(Bounds, State);
}

// R is passed by reference, but the themed branch leaves it as it came; callers should not count
// on it being adjusted.
void TXP::DrawBlankHeader(TcxCanvas* ACanvas, TRect& R) const {
  if (HTHEME t = Theme(tciHeader))
    UxDrawThemeBackground(t, DC(ACanvas), HP_HEADERITEMLEFT, 1, R);
  else
    TSP::DrawBlankHeader(ACanvas, R);
}

// ---- Tab ------------------------------------------------------------------------------------------

void TXP::DrawTabItemFrame(TcxCanvas* ACanvas, const TRect& R, TcxBorder Border, TcxBorders Sides,
                           bool Vertical) const {
  // DrawTabItem paints the themed tab together with its frame, so there is nothing to add here.
  if (!Theme(tciTab)) TSP::DrawTabItemFrame(ACanvas, R, Border, Sides, Vertical);
}
void TXP::DrawTabItem(TcxCanvas* ACanvas, const TRect& R, TcxBorders Borders, const String& Text,
                      TcxButtonState State, bool Vertical, TFont* Font, TColor TextColor, TColor BackColor,
                      bool ShowPrefix) const {
  // Two rectangles steer the drawing: back is where the theme paints the tab, and clip is the part
  // of it that may show.
  HTHEME t = Theme(tciTab);
  if (!t) {
    TSP::DrawTabItem(ACanvas, R, Borders, Text, State, Vertical, Font, TextColor, BackColor, ShowPrefix);
    return;
  }
  // The theme's tab reaches 2 pixels past each open end, so that neighbouring tabs overlap as the
  // system draws them; the selected tab also covers the pane's top line.
  TRect back = R, clip = R;
  // A side missing from Borders is an open end. For a horizontal tab at 10 to 60 without bLeft,
  // back starts at 8 while clip still starts at 10, so the tab's left edge is cut off.
  if (Vertical) {
    if (!Borders.Contains(bTop)) back.Top -= 2;
    if (!Borders.Contains(bBottom)) back.Bottom += 2;
  } else {
    if (!Borders.Contains(bLeft)) back.Left -= 2;
    if (!Borders.Contains(bRight)) back.Right += 2;
  }
  // A pressed tab is the selected one. With a bottom at 20, the selected tab is painted down to 21
  // and shown down to 20, while any other is shown down to 19 only, leaving the last row to the
  // pane's line.
  if (State == cxbsPressed)
    back.Bottom += 1;
  else
    clip.Bottom -= 1;
  const int state = PlainState(State);
  if (Vertical) {
    // The theme has no vertical tab: draw it lying down and turn it a quarter.
    const int w = clip.Right - clip.Left, h = clip.Bottom - clip.Top;
    if (w > 0 && h > 0) {
      // The sides are swapped on purpose: a clip 20 wide and 60 high needs a bitmap of 60 by 20,
      // which has the right shape again after the quarter turn. The guard above keeps empty sizes
      // away from the bitmap.
      TcxBitmap32 bitmap(h, w, true);
      // The same rectangle as back, but relative to clip and with the axes exchanged: the 2 pixels
      // of overhang at the top become a left edge of -2, which the clip rectangle "all" cuts away.
      const TRect lying(back.Top - clip.Top, back.Left - clip.Left, back.Bottom - clip.Top, back.Right - clip.Left);
      const TRect all(0, 0, h, w);
      UxDrawThemeBackground(t, bitmap.Canvas()->Handle(), TABP_TABITEM, state, lying, &all);
      ACanvas->RotateBitmap(&bitmap, rcTurnLeft);
      BitBlt(DC(ACanvas), clip.Left, clip.Top, w, h, bitmap.Canvas()->Handle(), 0, 0, SRCCOPY);
    }
  } else {
    UxDrawThemeBackground(t, DC(ACanvas), TABP_TABITEM, state, back, &clip);
  }
  TRect text = clip;
  // Keeps the selected tab's caption clear of the edge that joins the pane. Taking 2 pixels off
  // that side moves the centred text by one: between 0 and 20 the centre is 10, between 0 and 18
  // it is 9.
  if (State == cxbsPressed) {
    if (Vertical) text.Right -= 2; else text.Bottom -= 2;
  }
  DrawThemeCaption(ACanvas, t, TABP_TABITEM, state, clip, text, taCenter, vaCenter, false, false, ShowPrefix, Text,
                   Font, TextColor, BackColor);
}

void TXP::DrawTabStripBase(TcxCanvas* ACanvas, const TRect& R, TcxBorders Sides, bool Vertical) const {
  HTHEME t = Theme(tciTab);
  TRect cr;
  // A theme that cannot report the pane's content area is treated like no theme, because the sizes
  // below depend on cr.
  if (!t || UxGetThemeBackgroundContentRect(t, DC(ACanvas), TABP_PANE, 0, R, cr) != S_OK) {
    TSP::DrawTabStripBase(ACanvas, R, Sides, Vertical);
    return;
  }
  // Only the pane's near edge shows: the rest is pushed out of the clip.
  TRect pane = R;
  // R is the clip of the draw call, so the 10 extra pixels put the far border out of sight. For a
  // horizontal strip 4 pixels high the pane is 14 high, and only its top 4 rows appear.
  if (Vertical) {
    pane.Bottom += (R.Top - cr.Top) + (R.Bottom - cr.Bottom);
    pane.Right += 10;
  } else {
    pane.Right += (R.Left - cr.Left) + (R.Right - cr.Right);
    pane.Bottom += 10;
  }
  UxDrawThemeBackground(t, DC(ACanvas), TABP_PANE, 0, pane, &R);
}

void TXP::DrawNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R, const TRect& ContentRect, bool IsNext,
                                   TcxButtonState State) const {
  HTHEME t = Theme(tciTab);
  const int w = R.Right - R.Left, h = R.Bottom - R.Top;
  // An empty button cannot be turned in a bitmap, so it goes to the standard painter even when a
  // theme is present.
  if (!t || w <= 0 || h <= 0) {
    TSP::DrawNavigationButtonFace(ACanvas, R, ContentRect, IsNext, State);
    return;
  }
  // A tab standing on its side: what lies under the button shows through the tab's rounded corners.
  TcxBitmap32 bitmap(w, h);
  // The background is copied and turned along with the bitmap before the tab is drawn upright on
  // it. The opposite turn then puts the background back as it was and leaves only the tab on its
  // side, so the two rotations must stay inverse to each other.
  BitBlt(bitmap.Canvas()->Handle(), 0, 0, w, h, DC(ACanvas), R.Left, R.Top, SRCCOPY);
  ACanvas->RotateBitmap(&bitmap, IsNext ? rcTurnRight : rcTurnLeft);
  // The size is read after the rotation: a button 20 wide and 30 high is 30 by 20 at this point.
  UxDrawThemeBackground(t, bitmap.Canvas()->Handle(), TABP_TABITEM, PlainState(State),
                        TRect(0, 0, bitmap.Width(), bitmap.Height()));
  ACanvas->RotateBitmap(&bitmap, IsNext ? rcTurnLeft : rcTurnRight);
  BitBlt(DC(ACanvas), R.Left, R.Top, w, h, bitmap.Canvas()->Handle(), 0, 0, SRCCOPY);
  // Drawn straight on the canvas after the bitmap has been copied back, so the arrow is neither
  // rotated nor covered.
  DrawNavigationButtonArrow(ACanvas, ContentRect, IsNext, ButtonGlyphColor(State, clDefault));
}

void TXP::DrawLayoutViewRecordCaption(TcxCanvas* ACanvas, const TRect& R, int Position, int State) const {
  // The frame goes under the tab. State must hold a TcxButtonState value, since it is cast to one.
  // A null font is acceptable on the themed path because the text is empty, and DrawThemeCaption
  // returns before it looks at the font. The empty border set makes both ends open.
  DrawLayoutViewRecordCaptionFrame(ACanvas, R, State, cxBordersAll);
  DrawTabItem(ACanvas, R, TcxBorders{}, String(), static_cast<TcxButtonState>(State), Position != 0, nullptr,
              clDefault, clDefault, false);
}

bool TXP::CanDrawTabs(bool Vertical) const { return Theme(tciTab) ? true : TSP::CanDrawTabs(Vertical); }
bool TXP::HotTracksTabs(bool Vertical) const { return Theme(tciTab) ? true : TSP::HotTracksTabs(Vertical); }
int TXP::TabFrameWidth(bool Vertical) const { return Theme(tciTab) ? 1 : TSP::TabFrameWidth(Vertical); }

// ---- TreeView and ExplorerBar ---------------------------------------------------------------------

void TXP::DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor Color) const {
  HTHEME t = Theme(tciTreeView);
  if (!t) {
    TSP::DrawExpandBox(ACanvas, R, Expanded, Color);
    return;
  }
  UxDrawThemeBackground(t, DC(ACanvas), TVP_GLYPH, Expanded ? GLPS_OPENED : GLPS_CLOSED, R);
  // Keeps whatever is painted next from covering the glyph. It must follow the drawing, and the
  // reduced clip stays in force for the caller after this returns.
  ACanvas->ExcludeRectFromClip(R);
}

void TXP::DrawSmallExpandBox(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TColor BorderColor,
                             TColor Color) const {
  // With a theme the small box is the normal one drawn into R, so both colours are dropped and R
  // is excluded from the clip here too.
  if (Theme(tciTreeView))
    DrawExpandBox(ACanvas, R, Expanded, clDefault);
  else
    TSP::DrawSmallExpandBox(ACanvas, R, Expanded, BorderColor, Color);
}

// Only the width is returned, so the glyph is taken to be square.
int TXP::ExpandBoxSize() const {
  TSize s;
  if (HTHEME t = Theme(tciTreeView))
    if (PartSize(t, nullptr, TVP_GLYPH, GLPS_OPENED, TS_TRUE, s)) return s.cx;
  return TSP::ExpandBoxSize();
}

void TXP::DrawGroupExpander(TcxCanvas* ACanvas, const TRect& R, bool Expanded, TcxButtonState State) const {
  HTHEME t = Theme(tciExplorerBar);
  if (!t) {
    TSP::DrawGroupExpander(ACanvas, R, Expanded, State);
    return;
  }
  // Called with normal, hot and pressed only; anything else draws as normal.
  const int state = State == cxbsHot ? 2 : State == cxbsPressed ? 3 : 1;
  UxDrawThemeBackground(t, DC(ACanvas), Expanded ? EBP_NORMALGROUPEXPAND : EBP_NORMALGROUPCOLLAPSE, state, R);
}

// A single part in its normal state is measured for both the expanded and the collapsed look, so
// toggling does not change the layout.
int TXP::GroupExpanderSize() const {
  TSize s;
  if (HTHEME t = Theme(tciExplorerBar))
    if (PartSize(t, nullptr, EBP_NORMALGROUPCOLLAPSE, 1, TS_TRUE, s)) return s.cx;
  return TSP::GroupExpanderSize();
}

bool TXP::HitTestGroupExpander(const TRect& R, const TPoint& P) const {
  HTHEME t = Theme(tciExplorerBar);
  HRGN region = nullptr;
  // Asks for the outline of the button as placed in R, so that clicks in corners outside its shape
  // do not count. If the theme gives no region, the standard painter decides.
  if (!t || UxGetThemeBackgroundRegion(t, nullptr, EBP_NORMALGROUPCOLLAPSE, 2, R, region) != S_OK || !region)
    return TSP::HitTestGroupExpander(R, P);
  const bool inside = PtInRegion(region, P.X, P.Y);
  // The region belongs to this method once the theme has returned it. It has to be deleted after
  // the test on every call, or GDI handles run out.
  DeleteObject(region);
  return inside;
}

// ---- ListView, Edit, Window, ComboBox, ToolBar, Progress ------------------------------------------

int TXP::BorderWidth() const { return Theme(tciListView) ? 1 : TSP::BorderWidth(); }

void TXP::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const {
  HTHEME t = Theme(tciListView);
  if (!t) {
    TSP::DrawControlBorder(ACanvas, R);
    return;
  }
  // The saved state is needed because the clip is changed next; without the restore at the end,
  // the caller could no longer paint inside the control.
  const int saved = SaveDC(DC(ACanvas));
  const TRect inner = DeflatedRect(R, 1);
  // Cutting out the inside lets only a one-pixel ring of the list background through: for (0, 0,
  // 50, 20) the area (1, 1, 49, 19) stays untouched. The ring matches the themed BorderWidth of 1.
  ExcludeClipRect(DC(ACanvas), inner.Left, inner.Top, inner.Right, inner.Bottom);
  UxDrawThemeBackground(t, DC(ACanvas), LVP_LISTDETAIL, 0, R);
  RestoreDC(DC(ACanvas), saved);
}

void TXP::DrawSeparatorBar(TcxCanvas* ACanvas, const TRect& R, const TcxPaintParams& Params,
                           bool Horizontal) const {
  COLORREF border = 0;
  HTHEME combo = Theme(tciComboBox);
  // Two classes are needed: the list view theme decides whether the themed look applies, and the
  // combo box theme supplies the line colour. If either is missing, the whole bar is drawn the
  // standard way.
  if (!Theme(tciListView) || !combo || UxGetThemeColor(combo, CP_DROPDOWNBUTTON, 1, TMT_BORDERCOLOR, border) != S_OK) {
    TSP::DrawSeparatorBar(ACanvas, R, Params, Horizontal);
    return;
  }
  const TColor color = static_cast<TColor>(border);
  // The edges are drawn first, and the rectangle that comes back is what remains to be filled with
  // Params.
  const TRect r = DrawSeparatorBarEdges(ACanvas, R, color, color, Horizontal);
  ACanvas->FillRectWithFrame(r, Params, TcxBorders{}, clNone);
}

void TXP::DrawFooterFrame(TcxCanvas* ACanvas, const TRect& R) const {
  // A raised inner edge is one pixel thick, which is the width that FooterFrameWidth reports for
  // the same theme class.
  if (HTHEME t = Theme(tciEdit))
    UxDrawThemeEdge(t, DC(ACanvas), 0, 0, R, BDR_RAISEDINNER, BF_RECT, nullptr);
  else
    TSP::DrawFooterFrame(ACanvas, R);
}
int TXP::FooterFrameWidth() const { return Theme(tciEdit) ? 1 : TSP::FooterFrameWidth(); }

void TXP::DrawFilterCloseGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  if (HTHEME t = Theme(tciWindow))
    UxDrawThemeBackground(t, DC(ACanvas), WP_SMALLCLOSEBUTTON, PlainState(State), R);
  else
    TSP::DrawFilterCloseGlyph(ACanvas, R, State);
}

// Adds 4 pixels in each direction to the plain button size, so a 13 by 13 button is reported as 17
// by 17. SmallCloseButtonSize returns the same part without the addition.
TPoint TXP::FilterCloseGlyphSize() const {
  TSize s;
  if (HTHEME t = Theme(tciWindow))
    if (PartSize(t, nullptr, WP_SMALLCLOSEBUTTON, 1, TS_TRUE, s)) return TPoint(s.cx + 4, s.cy + 4);
  return TSP::FilterCloseGlyphSize();
}

TSize TXP::SmallCloseButtonSize() const {
  TSize s;
  if (HTHEME t = Theme(tciWindow))
    if (PartSize(t, nullptr, WP_SMALLCLOSEBUTTON, 1, TS_TRUE, s)) return s;
  return TSP::SmallCloseButtonSize();
}

void TXP::DrawFilterDropDownArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Active) const {
  if (HTHEME t = Theme(tciComboBox))
    UxDrawThemeBackground(t, DC(ACanvas), CP_DROPDOWNBUTTON, PlainState(State), R);
  else
    TSP::DrawFilterDropDownArrowButton(ACanvas, R, State, Active);
}

// Reads the same combo box border colour as DrawSeparatorBar, so view frames and separator bars
// match.
TColor TXP::DefaultViewFrameColor() const {
  COLORREF c = 0;
  if (HTHEME t = Theme(tciComboBox))
    if (UxGetThemeColor(t, CP_DROPDOWNBUTTON, 1, TMT_BORDERCOLOR, c) == S_OK) return static_cast<TColor>(c);
  return TSP::DefaultViewFrameColor();
}

void TXP::DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool Vertical) const {
  // The theme names separators after the toolbar's direction, not the line's: TP_SEPARATOR belongs
  // to a horizontal toolbar and is a vertical line, hence the apparent swap.
  if (HTHEME t = Theme(tciToolBar))
    UxDrawThemeBackground(t, DC(ACanvas), Vertical ? TP_SEPARATOR : TP_SEPARATORVERT, 1, R);
  else
    TSP::DrawSeparator(ACanvas, R, Vertical);
}

void TXP::DrawEditorButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State) const {
  if (HTHEME t = Theme(tciToolBar))
    UxDrawThemeBackground(t, DC(ACanvas), TP_BUTTON, EditorButtonState(State), R);
  else
    TSP::DrawEditorButtonFace(ACanvas, R, State);
}

void TXP::DrawProgressIndicator(TcxCanvas* ACanvas, const TRect& Bounds, const TRect& ProgressRect,
                                const TcxPaintParams& Params, bool Framed) const {
  HTHEME t = Theme(tciProgress);
  if (!t) {
    TSP::DrawProgressIndicator(ACanvas, Bounds, ProgressRect, Params, Framed);
    return;
  }
  // The empty bar is painted before the chunks, which would otherwise disappear under it. Params
  // and Framed matter to the standard painter only.
  UxDrawThemeBackground(t, DC(ACanvas), PP_BAR, 0, Bounds);
  UxDrawThemeBackground(t, DC(ACanvas), PP_CHUNK, 0, ProgressRect);
}

// ---- TrackBar -------------------------------------------------------------------------------------

void TXP::TrackBarThumbBounds(TcxCanvas* ACanvas, TRect& R, bool Horizontal, int Shape) const {
  // R is both input and output: it arrives as the available area and leaves as the thumb's own
  // rectangle. TS_DRAW lets the theme fit the size to that area.
  HTHEME t = Theme(tciTrackBar);
  TSize s;
  if (!t || UxGetThemePartSize(t, DC(ACanvas), TrackThumbPart(Horizontal, Shape), 1, &R, TS_DRAW, s) != S_OK) {
    TSP::TrackBarThumbBounds(ACanvas, R, Horizontal, Shape);
    return;
  }
  // Centres the thumb in both directions: a thumb of 11 by 21 in (0, 0, 20, 30) gets x = 9 / 2 = 4
  // and y = 9 / 2 = 4, so R becomes (4, 4, 15, 25).
  const int x = R.Left + (R.Right - R.Left - s.cx) / 2, y = R.Top + (R.Bottom - R.Top - s.cy) / 2;
  R = TRect(x, y, x + s.cx, y + s.cy);
}

void TXP::DrawTrackBarTrack(TcxCanvas* ACanvas, const TRect& R, const TRect& SelectionRect, bool ShowSelection,
                            bool Enabled, bool Horizontal, TColor Color) const {
  // The themed track looks the same whether enabled or not and shows no selection range; those
  // arguments reach the standard painter only.
  if (HTHEME t = Theme(tciTrackBar))
    UxDrawThemeBackground(t, DC(ACanvas), Horizontal ? TKP_TRACK : TKP_TRACKVERT, 1, R);
  else
    TSP::DrawTrackBarTrack(ACanvas, R, SelectionRect, ShowSelection, Enabled, Horizontal, Color);
}

void TXP::DrawTrackBarThumb(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, bool Horizontal, int Shape,
                            TColor Color) const {
  if (HTHEME t = Theme(tciTrackBar))
    UxDrawThemeBackground(t, DC(ACanvas), TrackThumbPart(Horizontal, Shape), TrackThumbState(State), R);
  else
    TSP::DrawTrackBarThumb(ACanvas, R, State, Horizontal, Shape, Color);
}

void TXP::DrawFooterCell(TcxCanvas* ACanvas, const TRect& R, TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert,
                         bool MultiLine, const String& Text, TFont* Font, TColor TextColor, TColor BackColor,
                         const TcxDrawBackgroundEvent& OnDrawBackground) const {
  // A footer cell borrows the track bar's groove as its background, so this method and the other
  // footer cell methods below all depend on the track bar theme. Testing another class in one of
  // them would mix themed and standard measurements.
  HTHEME t = Theme(tciTrackBar);
  if (!t) {
    TSP::DrawFooterCell(ACanvas, R, AlignmentHorz, AlignmentVert, MultiLine, Text, Font, TextColor, BackColor,
                        OnDrawBackground);
    return;
  }
  UxDrawThemeBackground(t, DC(ACanvas), TKP_TRACK, 1, R);
  DrawThemeCaption(ACanvas, t, TKP_TRACK, 1, R, FooterCellTextBounds(R), AlignmentHorz, AlignmentVert, MultiLine,
                   false, false, Text, Font, TextColor, BackColor);
}

int TXP::FooterCellFrameWidth() const {
  TRect cr;
  // Measures the same part and state that DrawFooterCell paints, and lets the left margin stand
  // for all sides.
  if (HTHEME t = Theme(tciTrackBar))
    if (Content100(t, TKP_TRACK, 1, cr)) return cr.Left;
  return TSP::FooterCellFrameWidth();
}
int TXP::FooterCellSpacing() const { return Theme(tciTrackBar) ? 1 : TSP::FooterCellSpacing(); }
bool TXP::FooterCellsDrawnFirst() const { return Theme(tciTrackBar) ? false : TSP::FooterCellsDrawnFirst(); }

// ---- themed text ----------------------------------------------------------------------------------

void TXP::DrawThemeCaption(TcxCanvas* ACanvas, HTHEME Theme, int Part, int State, const TRect&, const TRect& R,
                           TAlignment AlignmentHorz, TcxAlignmentVert AlignmentVert, bool MultiLine,
                           bool ShowEndEllipsis, bool ShowPrefix, const String& Text, TFont* Font, TColor TextColor,
                           TColor) const {
  // Returns before touching the canvas, so with empty text the font may be null and the canvas
  // font stays unchanged.
  if (Text.empty()) return;
  // A null font keeps the one already active on the canvas. The colour is set afterwards so that
  // it lands on whichever font is active by then.
  if (Font) ACanvas->AssignFont(Font);
  ACanvas->ActiveFont()->SetColor(TextColor);
  TRect r = R;
  DWORD flags = DT_EDITCONTROL;
  flags |= AlignmentHorz == taLeftJustify ? DT_LEFT : AlignmentHorz == taRightJustify ? DT_RIGHT : DT_CENTER;
  flags |= AlignmentVert == vaTop ? DT_TOP : AlignmentVert == vaBottom ? DT_BOTTOM : DT_VCENTER;
  if (ShowEndEllipsis) flags |= DT_END_ELLIPSIS;
  // Without this flag, an ampersand in the text would be swallowed and the next character
  // underlined.
  if (!ShowPrefix) flags |= DT_NOPREFIX;
  if (MultiLine) {
    flags |= DT_WORDBREAK;
    // Wrapped text is placed vertically by hand: DT_VCENTER and DT_BOTTOM act on single lines only.
    TRect measured = r;
    // Works on a copy because the measured rectangle is changed by the call, while r is still
    // needed. Its width is the wrapping width, so it must match the width used for drawing.
    ACanvas->CalcTextRect(Text, measured, ltfWordBreak | ltfAlignLeft | ltfAlignTop);
    const int h = measured.Bottom - measured.Top;
    // In a space from 0 to 40 with text 24 high, centring starts the text at 8 and bottom
    // alignment at 16. Text higher than the space starts at the top in both cases, so its first
    // lines stay visible.
    if (AlignmentVert == vaCenter) r.Top += std::max(0, (r.Bottom - r.Top - h) / 2);
    if (AlignmentVert == vaBottom) r.Top = std::max(r.Top, r.Bottom - h);
  } else {
    // The vertical centre and bottom flags chosen above take effect only together with this one.
    flags |= DT_SINGLELINE;
  }
  UxDrawThemeTextAnsi(Theme, DC(ACanvas), Part, State, Text, -1, flags, 0, r);
}
