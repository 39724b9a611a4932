/*
 * Paints toolbars, menus, docks and embedded editors with the parts of the current Windows visual
 * style. Constructing a painter measures the theme into one set of metrics that every instance
 * shares; the size methods read that set, and several of them turn to the base painter when a
 * measurement is missing. Drawing methods translate item flags into a theme part and state,
 * usually lay a background first, and then go through one small helper. System-colour brushes
 * cover what is not themed here, and a flat painter supplies check marks, floating borders and
 * list rows. Dock backgrounds, and status bar backgrounds given a cache, are rendered once into a
 * bitmap and copied from there.
 */
#include "ui/bars/BarXPPainter.h"

#include <algorithm>

#include "platform/classes/Bitmap.h"
#include "platform/classes/Forms.h"
#include "platform/win/Metrics.h"
#include "ui/bars/BarDrawing.h"
#include "ui/bars/BarFlatPainter.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/Bars.h"
#include "ui/foundation/core/OSVersion.h"
#include "ui/foundation/themes/ThemeManager.h"

using namespace win;
using namespace dxbar;

namespace {

// Parts and states of the visual-style classes this painter draws.
enum : int {
  // Part numbers mean something only together with their class: 1 is a button in ToolBar but a
  // gripper in Rebar. Pass each one with the class id named at the end of its row.
  kButton = 1, kSplitButton = 3, kSplitButtonDropDown = 4, kSeparator = 5, kSeparatorVert = 6,  // ToolBar
  kRebarBackground = 0, kGripper = 1, kGripperVert = 2,                                            // Rebar
  kMdiMin = 16, kSmallClose = 19, kMdiClose = 20, kMdiRestore = 22,                                // Window
  kStatusBackground = 0, kStatusGripper = 3,                                                       // Status
  kSpinUp = 1, kSpinDown = 2,                                                                      // Spin
  kComboDropDown = 1,                                                                              // ComboBox
  kEditText = 1,                                                                                   // Edit
  kProgressBar = 1, kProgressBarVert = 2, kProgressChunk = 3, kProgressChunkVert = 4,              // Progress
  kScrollSizeBox = 10,                                                                             // ScrollBar
};
// These values fit the toolbar, window-button and combo parts; kChecked is used with ToolBar parts
// only. Progress and status parts are drawn with state 0 instead.
enum : int { kNormal = 1, kHot = 2, kPressed = 3, kDisabled = 4, kChecked = 5 };

// The set is created on the first call, so reading it before any painter exists gives the defaults
// of TMetrics.
TdxBarXPPainter::TMetrics& MeasuredMetrics() {
  static TdxBarXPPainter::TMetrics metrics;
  return metrics;
}

// The handle is asked for at each use and neither stored nor closed in this unit, so no caller
// here holds one across a theme change.
HTHEME Theme(TdxThemeClassId Id) { return AcquireThemeHandle(Id); }

// Empty rectangles are dropped here, so callers may pass a zero-length part, such as a progress
// bar at its minimum. The drawing result is ignored: if the theme cannot draw, whatever was
// painted beneath stays visible.
void DrawPart(TdxThemeClassId Id, HDC DC, int Part, int State, const TRect& R) {
  if (IsEmpty(R)) return;
  UxDrawThemeBackground(Theme(Id), DC, Part, State, R);
}

// Size is written only on success. The constructor relies on the returned flag to leave a default
// in place.
bool PartSize(TdxThemeClassId Id, int Part, int State, THEMESIZE Kind, TSize& Size) {
  TSize size;
  if (FAILED(UxGetThemePartSizeNoRect(Theme(Id), nullptr, Part, State, Kind, size))) return false;
  Size = size;
  return true;
}

// The content rectangle of a part in (0, 0, 100, 100).
bool ContentIn100(TdxThemeClassId Id, int Part, int State, TRect& Content) {
  // With a box of 100 the margins can be read straight off the result: a content rectangle running
  // from 3 to 97 has a margin of 3 on both sides.
  TRect content;
  if (FAILED(UxGetThemeBackgroundContentRect(Theme(Id), nullptr, Part, State, TRect(0, 0, 100, 100), content)))
    return false;
  Content = content;
  return true;
}

TdxBarFlatPainter& SharedFlat() {
  static TdxBarFlatPainter flat;
  return flat;
}

}  // namespace

const TdxBarXPPainter::TMetrics& TdxBarXPPainter::Metrics() { return MeasuredMetrics(); }

// The constructor is the only writer of the shared metrics, so sizes from a newly chosen theme
// appear once another painter is constructed, and then for existing painters too.
TdxBarXPPainter::TdxBarXPPainter() {
  // Every metric starts from the plain look's value and keeps it when the theme lacks the part.
  TMetrics m;
  TSize size;
  TRect content;
  if (PartSize(tciToolBar, kSeparator, kNormal, TS_MIN, size)) m.SeparatorWidth = size.cx;
  if (PartSize(tciWindow, kSmallClose, kNormal, TS_TRUE, size)) m.CloseButton = size;
  // Both paddings come from the vertical margins, top and bottom together: content from 3 to 97 is
  // 94 high, which gives 6 for each padding.
  if (ContentIn100(tciToolBar, kSplitButton, kNormal, content))
    m.VertPadding = m.HorzPadding = 100 - Height(content);
  // When IsWindows7 holds, the theme is not asked at all and the system scroll bar size serves as
  // the arrow width.
  if (IsWindows7)
    m.ComboArrowWidth = GetSystemMetrics(SM_CYHSCROLL);
  else if (PartSize(tciComboBox, kComboDropDown, kNormal, TS_TRUE, size))
    m.ComboArrowWidth = size.cx;
  // The offsets are the distances from the four sides, so content (2, 2, 98, 98) becomes {2, 2, 2,
  // 2}.
  if (ContentIn100(tciEdit, kEditText, kNormal, content))
    m.EditOffsets = {content.Left, content.Top, 100 - content.Right, 100 - content.Bottom};
  if (PartSize(tciRebar, kGripper, kNormal, TS_TRUE, size)) m.GripWidth = size.cx;
  // The chunk height is the base and the track's left and right margins are added to it: a chunk
  // of 11 with margins of 3 and 3 gives 17. Without a chunk size the margins are not looked at and
  // the default stays.
  if (PartSize(tciProgress, kProgressChunk, 0, TS_TRUE, size)) {
    m.ProgressHeight = size.cy;
    if (ContentIn100(tciProgress, kProgressBar, 0, content)) m.ProgressHeight += content.Left + (100 - content.Right);
  }
  if (PartSize(tciToolBar, kSeparatorVert, kNormal, TS_TRUE, size)) m.VertSeparatorHeight = size.cy;
  if (PartSize(tciStatus, kStatusGripper, 0, TS_TRUE, size)) m.SizeGrip = size;
  // The finished set is published in one assignment, after the last theme query.
  MeasuredMetrics() = m;
}

// ---- metrics and brushes --------------------------------------------------------------------------

bool TdxBarXPPainter::SubItemStateQuery(TP& P) {
  // True only for a submenu item on a main menu bar. An item without a parent bar or without an
  // owner control gives false, since dynamic_cast turns a null pointer into null.
  TB* bar = ParentOf(P);
  return bar && bar->IsMainMenu() && dynamic_cast<TdxBarSubItemControl*>(P.OwnerControl) != nullptr;
}

int TdxBarXPPainter::GripWidth() { return Metrics().GripWidth; }
int TdxBarXPPainter::ToolbarSeparatorSize() { return Metrics().SeparatorWidth; }
int TdxBarXPPainter::ButtonVertPadding() { return Metrics().VertPadding; }
int TdxBarXPPainter::ButtonHorzPadding() { return Metrics().HorzPadding; }
TRect TdxBarXPPainter::EditBorderOffsets() { return Metrics().EditOffsets; }
// Answers the progress bar height measured by the constructor.
int TdxBarXPPainter::ReservedMetricA() { return Metrics().ProgressHeight; }

// A negative stored width means nothing was measured; zero counts as a real measurement and is
// returned.
int TdxBarXPPainter::ComboArrowWidth(int TextWidth) {
  const int measured = Metrics().ComboArrowWidth;
  return measured >= 0 ? measured : TdxBarPainter::ComboArrowWidth(TextWidth);
}

// One positive dimension is enough to accept the measured size; only when neither is positive does
// the base painter decide.
TSize TdxBarXPPainter::CloseButtonSize() {
  const TSize measured = Metrics().CloseButton;
  return measured.cx > 0 || measured.cy > 0 ? measured : TdxBarPainter::CloseButtonSize();
}

int TdxBarXPPainter::MenuSeparatorHeight() {
  const int measured = Metrics().VertSeparatorHeight;
  return measured >= 0 ? measured : TdxBarPainter::MenuSeparatorHeight();
}

// Reads the same metric as MenuSeparatorHeight, so the two agree whenever the theme supplied a
// height.
int TdxBarXPPainter::SeparatorThickness() {
  const int measured = Metrics().VertSeparatorHeight;
  return measured >= 0 ? measured : TdxBarPainter::SeparatorThickness();
}

// The manager's themed brush wins. A null manager, or one without such a brush, gets the plain
// button face.
HBRUSH TdxBarXPPainter::ToolbarBrush(TdxBarManager* Manager) {
  HBRUSH themed = Manager ? Manager->ThemeToolbarBrush() : nullptr;
  return themed ? themed : SysBrush(COLOR_BTNFACE);
}

HBRUSH TdxBarXPPainter::MenuBrush(TB*) { return SysBrush(COLOR_MENU); }

// The separator occupies the strip directly above the row, not part of the row itself: with
// Row.Top at 40 and an indent of 6 it covers 34 to 40.
TRect TdxBarXPPainter::MenuSeparatorBounds(TB*, const TRect& Row, bool) {
  return {Row.Left, Row.Top - MenuGroupIndent(), Row.Right, Row.Top};
}

// The argument of EditThemeState is the enabled flag, so false here and in DisabledEditTextColor
// selects the disabled look.
TColor TdxBarXPPainter::DisabledEditBackColor(TB*) {
  return static_cast<TColor>(ThemedEditFillColor(Theme(tciEdit), EditThemeState(false)));
}

TColor TdxBarXPPainter::EditTextColorDefault() {
  return static_cast<TColor>(ThemedEditTextColor(Theme(tciEdit), EditThemeState(true)));
}

TColor TdxBarXPPainter::DisabledEditTextColor() {
  return static_cast<TColor>(ThemedEditTextColor(Theme(tciEdit), EditThemeState(false)));
}

// The colour is read only when the call succeeds, because it is left uninitialised until then.
TColor TdxBarXPPainter::ProgressColor() {
  COLORREF color;
  if (SUCCEEDED(UxGetThemeColor(Theme(tciProgress), kProgressChunk, 0, TMT_FILLCOLOR, color)))
    return static_cast<TColor>(color);
  return TdxBarPainter::ProgressColor();
}

bool TdxBarXPPainter::EditGlyphUsesMenuBrush(TP& P) {
  return P.InMenu() && (P.IsSelected || (P.OwnerControl && P.OwnerControl->IsRarelyUsed()));
}

// The panel must hold the taller of the close button with 4 pixels around it and the grip with 3.
// A close button 13 high and a grip 17 high give max(17, 20) = 20. If the theme has no size box,
// the grip counts as 0 and the close button decides. One pixel of the result is used by the
// panel's dividing line.
int TdxBarXPPainter::DropDownPanelSize() {
  const TSize close = ThemedCloseButtonSize();
  TSize grip;
  if (!PartSize(tciScrollBar, kScrollSizeBox, 1, TS_TRUE, grip)) grip = {0, 0};
  return std::max(close.cy + 4, grip.cy + 2 + 1);
}

// ---- glyph cells ----------------------------------------------------------------------------------

void TdxBarXPPainter::DrawGlyphFrame(TdxBarItemControl* C, HDC DC, HBRUSH Brush, bool, const TRect& R,
                                     TdxBarPaintMode PaintType, bool NoGlyph, bool Selected, bool Down, bool Pressed,
                                     bool DroppedDown, bool IsSplitButton) {
  const bool menu = PaintType == pmMenu;
  const bool rarely = C && C->IsRarelyUsed();
  // Two cases end with a plain fill and no theme part: a control with its own background brush,
  // and a menu cell without a glyph that is selected or rarely used but not down.
  if ((C && C->HasOwnBkBrush()) || (menu && NoGlyph && !Down && (Selected || rarely))) {
    Fill(DC, R, Brush);
    return;
  }
  TP p(C);
  // The background goes first because a theme's button part may be partly transparent.
  FillItemBackground(p, DC, R, Brush, false);
  // An active submenu title on the main menu is shown as a highlighted block rather than as a
  // button.
  if (!menu && SubItemStateQuery(p) && (Pressed || Selected || Down || DroppedDown)) {
    Fill(DC, R, SysBrush(COLOR_HIGHLIGHT));
    return;
  }
  // The order of the tests sets the priority: disabled, pressed, checked, hot. A dropped-down
  // split button is not treated as checked here, so its main half stays hot or normal while
  // FillDropArrowPart shows the arrow half pressed.
  int state = kNormal;
  if (C && !C->Enabled())
    state = kDisabled;
  else if (Pressed)
    state = kPressed;
  else if (Down || (DroppedDown && !IsSplitButton))
    state = kChecked;
  else if (Selected)
    state = kHot;
  DrawPart(tciToolBar, DC, IsSplitButton ? kSplitButton : kButton, state, R);
}

void TdxBarXPPainter::DrawCheckMarkGlyph(HDC DC, const TPoint& P, bool Enabled, bool Double, bool IsRadio) {
  SharedFlat().DrawCheckMarkGlyph(DC, P, Enabled, Double, IsRadio);
}

HBRUSH TdxBarXPPainter::GlyphBrushFor(TdxBarItemControl* C, TdxBarPaintMode PaintType, bool NoGlyph, bool Selected,
                                      bool Down, bool Pressed, bool DroppedDown, bool StaticItem, bool GrayGlyph) {
  // A selected menu row keeps the highlight colour behind its glyph unless the item is down or
  // being pressed; those cases, and toolbars, use the base painter's choice.
  if (PaintType == pmMenu && Selected && !Down && !Pressed) return SysBrush(COLOR_HIGHLIGHT);
  return TdxBarPainter::GlyphBrushFor(C, PaintType, NoGlyph, Selected, Down, Pressed, DroppedDown, StaticItem,
                                      GrayGlyph);
}

// Paints the row around the glyph cell and leaves the cell itself untouched. For a row (0, 0, 200,
// 22) with a cell (0, 1, 20, 21), the fills are the column from 20 to 21, the strips above and
// below the cell, and the rest from 21 to 200.
void TdxBarXPPainter::DrawMenuGlyphArea(TBP& P, HDC DC, const TRect& R) {
  TB* bar = ParentOf(P);
  if (!bar) return;
  const TRect cell = MenuGlyphBounds(R, MenuIconAreaSize(bar));
  const bool opaque = P.IsSelected || (P.OwnerControl && P.OwnerControl->IsRarelyUsed());
  HBRUSH selection = SysBrush(COLOR_HIGHLIGHT), back = BarBkBrush(bar);
  // When the item is checked or down, the strips next to the cell keep the bar's background even
  // on a selected row, so the highlight begins one pixel to the right of the cell.
  HBRUSH around = P.IsSelected && !P.Checked && !P.Down ? selection : back;
  FillItemBackground(P, DC, {cell.Right, R.Top, cell.Right + 1, R.Bottom}, around, opaque);
  FillItemBackground(P, DC, {cell.Left, R.Top, cell.Right, cell.Top}, around, opaque);
  FillItemBackground(P, DC, {cell.Left, cell.Bottom, cell.Right, R.Bottom}, around, opaque);
  FillItemBackground(P, DC, {cell.Right + 1, R.Top, R.Right, R.Bottom}, P.IsSelected ? selection : back, opaque);
}

// Enabled dots are solid button-text colour; disabled ones keep the base painter's look.
void TdxBarXPPainter::DrawEllipsisDot(HDC DC, const TRect& R, bool Enabled) {
  if (Enabled)
    Fill(DC, R, SysBrush(COLOR_BTNTEXT));
  else
    TdxBarPainter::DrawEllipsisDot(DC, R, Enabled);
}

// ---- toolbars, marks and captions -----------------------------------------------------------------

void TdxBarXPPainter::DrawMarkBackground(TB* Bar, HDC DC, const TRect& R, HBRUSH Brush) {
  Bar->FillBarBackground(DC, R, true, clNone, Brush);
  TRect r = R;
  // With border style 0 the mark is narrowed by 2 pixels on both sides across the bar's thickness:
  // top and bottom on a horizontal bar, left and right on a vertical one. A mark 23 high is drawn
  // 19 high.
  if (Bar->BorderStyleIndex() == 0) r = Bar->IsVertical() ? Inflate(r, -2, 0) : Inflate(r, 0, -2);
  static constexpr int kStates[3] = {kNormal, kHot, kPressed};
  // The clamp keeps an unexpected mark state inside the three-entry table.
  DrawPart(tciToolBar, DC, kButton, kStates[std::clamp(Bar->MarkState(), 0, 2)], r);
}

// Shortens TextRect in place so that the caption ends before the mark, and returns the x position
// where the text starts, 2 pixels in from the left.
int TdxBarXPPainter::FloatCaptionTextOrigin(TB*, TRect& TextRect, const TRect& MarkRect) {
  TextRect.Right = std::min(TextRect.Right, MarkRect.Left);
  return TextRect.Left + 2;
}

void TdxBarXPPainter::FillFloatCaption(TB*, HDC DC, const TRect& R, HBRUSH) {
  // The caption colour follows the application's main form, not the floating bar. With no
  // application or main form the inactive colour is used.
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  Fill(DC, R, SysBrush(main && main->Active() ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
}

void TdxBarXPPainter::DrawToolbarSeparator(TB* Bar, HDC DC, const TRect& R, bool Vertical, HBRUSH Brush) {
  Bar->FillBarBackground(DC, R, true, clNone, Brush);
  // In the theme's naming the "vert" separator belongs to a vertical toolbar and is therefore a
  // horizontal line; the plain one stands upright between buttons.
  DrawPart(tciToolBar, DC, Vertical ? kSeparatorVert : kSeparator, kNormal, R);
}

void TdxBarXPPainter::DrawFloatCloseGlyph(TB*, HDC DC, const TRect& R, int State, bool) {
  // States 0, 1 and 2 become the theme's normal, hot and pressed, which are numbered 1, 2 and 3.
  DrawPart(tciWindow, DC, kSmallClose, std::clamp(State, 0, 2) + 1, R);
}

// R is an in-out rectangle: a bar with a grip hands back R reduced by 2 on each side, while a bar
// without one leaves R as it was and draws nothing. With R (0, 0, 300, 26), an inset of 1 and a
// grip width of 5, the grip covers x 3 to 8 and y 2 to 24.
void TdxBarXPPainter::DrawDockedBarFrame(TB* Bar, HDC DC, TRect& R, HBRUSH) {
  if (!Bar->ShowsGrip()) return;
  R = Inflate(R, -2, -2);
  const bool vertical = Bar->IsVertical();
  const int start = GripInset(), w = GripWidth();
  const TRect grip = vertical ? TRect{R.Left, R.Top + start, R.Right, R.Top + start + w}
                              : TRect{R.Left + start, R.Top, R.Left + start + w, R.Bottom};
  DrawPart(tciRebar, DC, vertical ? kGripperVert : kGripper, kNormal, grip);
}

void TdxBarXPPainter::DrawFloatBorder(TB* Bar, HDC DC, TRect& R, HBRUSH Brush) {
  SharedFlat().DrawFloatBorder(Bar, DC, R, Brush);
}

void TdxBarXPPainter::DrawMDIButton(TB* Bar, HDC DC, const TRect& R, int Kind, int State) {
  Bar->FillBarBackground(DC, R, true, clNone, Bar->BkBrush());
  static constexpr int kParts[3] = {kMdiMin, kMdiRestore, kMdiClose};
  // State is compared as a whole value: 1 is disabled, 2 hot and 4 pressed, and any other number
  // draws the normal button.
  const int state = State == 1 ? kDisabled : State == 2 ? kHot : State == 4 ? kPressed : kNormal;
  DrawPart(tciWindow, DC, kParts[std::clamp(Kind, 0, 2)], state, R);
}

void TdxBarXPPainter::FillDockBackground(TdxDockControl* Dock, HDC DC, const TRect& R, const TRect& Origin,
                                         HBRUSH Brush, TColor Color) {
  if (!Dock) {
    TdxBarPainter::FillDockBackground(Dock, DC, R, Origin, Brush, Color);
    return;
  }
  TBitmap* cache = Dock->BackgroundCache();
  // The picture is built only while the cache is empty. Code that changes the dock's size, its
  // rows or the theme has to empty the cache, or the old picture goes on being copied.
  if (cache->Empty()) {
    const RECT client = Dock->ClientRect();
    const int w = client.right - client.left, h = client.bottom - client.top;
    // A dock without area leaves the cache empty, so a later paint tries again.
    if (w <= 0 || h <= 0) return;
    cache->SetSize(w, h);
    HDC target = cache->Canvas()->Handle();
    DrawPart(tciRebar, target, kRebarBackground, kNormal, {0, 0, w, h});
    const TdxBarDockingStyle style = Dock->DockSiteStyle();
    const bool horizontal = style == dsTop || style == dsBottom;
    const int rows = Dock->RowCount();
    // A row gets edge lines only if one of its windows has a non-zero border style and the first
    // such window is not a status bar.
    for (int row = 0; row < rows; ++row) {
      TCustomdxBarControl* lead = nullptr;
      for (int col = 0; col < Dock->ColumnCount(row) && !lead; ++col) {
        TCustomdxBarControl* window = Dock->ColumnWindow(row, col);
        if (window && window->BorderStyleIndex() != 0) lead = window;
      }
      if (!lead && Dock->ColumnCount(row) > 0) lead = Dock->ColumnWindow(row, 0);
      if (!lead || lead->BorderStyleIndex() == 0 || lead->IsStatusBar()) continue;
      const TRect b = Dock->RowBounds(row);
      // Lines are left out at certain outer edges of the dock. In a top dock with two rows, row 0
      // gets only its shadow and row 1 only its highlight, which together form the groove between
      // them. In a left dock the last row keeps its shadow as well.
      const bool highlight = !(row == 0 && (style == dsTop || style == dsLeft));
      const bool shadow = !(row == rows - 1 && (style == dsTop || style == dsBottom || style == dsRight));
      // Rows of a horizontal dock are edged at top and bottom, those of a vertical dock at left
      // and right; each line is one pixel thick.
      const TRect first = horizontal ? TRect{b.Left, b.Top, b.Right, b.Top + 1} : TRect{b.Left, b.Top, b.Left + 1, b.Bottom};
      const TRect last =
          horizontal ? TRect{b.Left, b.Bottom - 1, b.Right, b.Bottom} : TRect{b.Right - 1, b.Top, b.Right, b.Bottom};
      if (highlight) Fill(target, first, SysBrush(COLOR_BTNHIGHLIGHT));
      if (shadow) Fill(target, last, SysBrush(COLOR_BTNSHADOW));
    }
  }
  // Origin is the matching position inside the cached dock picture; only its left and top are
  // used, the size comes from R.
  BitBlt(DC, R.Left, R.Top, Width(R), Height(R), cache->Canvas()->Handle(), Origin.Left, Origin.Top, SRCCOPY);
}

// ---- item parts -----------------------------------------------------------------------------------

void TdxBarXPPainter::DrawDropArrowPart(TBP& P, HDC DC, const TRect& R) {
  // Outside menus the split-button part drawn by FillDropArrowPart already contains the arrow.
  // Menus get a plain button part there, so the arrow has to be added here.
  if (P.InMenu()) TdxBarPainter::DrawDropArrowPart(P, DC, R);
}

void TdxBarXPPainter::FillDropArrowPart(TBP& P, HDC DC, const TRect& R) {
  TdxBarPainter::FillDropArrowPart(P, DC, R);
  const bool menu = P.InMenu();
  // In a menu, pressed and down are ignored and only an open drop-down shows as pressed; on a
  // toolbar pressed and down count too.
  int state = kNormal;
  if (!P.Enabled)
    state = kDisabled;
  else if (P.IsDropDown || (P.IsPressed && !menu))
    state = kPressed;
  else if (P.Down && !menu)
    state = kChecked;
  else if (P.IsSelected)
    state = kHot;
  DrawPart(tciToolBar, DC, menu ? kButton : kSplitButtonDropDown, state, R);
}

void TdxBarXPPainter::DrawComboButton(TP& P, HDC DC, const TRect& R, bool Selected, bool DroppedDown) {
  const int state = !P.Enabled ? kDisabled : DroppedDown ? kPressed : Selected ? kHot : kNormal;
  // The edit colour is laid underneath only when the theme lets the background show through.
  if (UxIsThemeBackgroundPartiallyTransparent(Theme(tciComboBox), kComboDropDown, state))
    FillColor(DC, R, ColorToRGB(EditColor(P)));
  DrawPart(tciComboBox, DC, kComboDropDown, state, R);
}

void TdxBarXPPainter::DrawEditFrame(TEP& P, HDC DC, TRect& R, bool Selected) {
  const int state = EditThemeState(P.Enabled);
  // Starts as the whole of R, so if the theme call fails without writing a result, the exclusion
  // below covers everything and R comes back unchanged.
  TRect content = R;
  UxGetThemeBackgroundContentRect(Theme(tciEdit), DC, kEditText, state, R, content);
  {
    // The content area is clipped out so that only the border is painted. The inner block ends the
    // keeper's life, and with it the exclusion, before the caller paints the content.
    TdxBarClipKeeper keep(DC);
    ExcludeRect(DC, content);
    // An unselected edit that is enabled and outside a menu, or is marked Spare, has its border
    // painted over with the bar's background and so looks frameless. Selected edits, and other
    // disabled or in-menu ones, get the theme's border.
    if (!Selected && ((P.Enabled && !P.InMenu()) || P.Spare))
      FillItemBackground(P, DC, R, BarBkBrush(ParentOf(P)), P.OwnerControl && P.OwnerControl->IsRarelyUsed());
    else
      DrawPart(tciEdit, DC, kEditText, state, R);
  }
  // Hands the caller the area left inside the border.
  R = content;
}

void TdxBarXPPainter::DrawPickerButton(TP& P, HDC DC, const TRect& R, bool Pressed) {
  // Passing pmHorizontal gives the button its toolbar look even when the item sits in a menu.
  DrawGlyphFrame(P.OwnerControl, DC, ItemBkBrush(P), false, R, pmHorizontal, true, P.IsSelected, false, Pressed, false,
                 false);
  DrawEllipsisDots(DC, R, P.Enabled, Pressed);
}

void TdxBarXPPainter::DrawDoubleFrame(HDC DC, const TRect& R, HBRUSH Brush) {
  TP p(nullptr);
  DrawItemRing(p, DC, R, Brush, true);
}

void TdxBarXPPainter::DrawPushButton(HDC DC, const TRect& R, const String& Text, bool Pressed) {
  if (IsEmpty(R)) return;
  Fill(DC, R, SysBrush(COLOR_WINDOW));
  // A button at rest is drawn in the hot state, not the normal one.
  DrawPart(tciToolBar, DC, kButton, Pressed ? kPressed : kHot, R);
  DrawFaceText(DC, R, Text, Pressed);
}

void TdxBarXPPainter::DrawSpinButton(TP& P, HDC DC, const TRect& R, bool Upper, int PressedIndex, bool Active) {
  FillItemBackground(P, DC, R, BarBkBrush(ParentOf(P)), false);
  // Index 0 stands for the upper button and 1 for the lower; any other value, such as -1, leaves
  // both unpressed.
  const bool pressed = PressedIndex == (Upper ? 0 : 1);
  DrawPart(tciSpin, DC, Upper ? kSpinUp : kSpinDown, SpinButtonState(P.Enabled, pressed, Active), R);
}

void TdxBarXPPainter::FillProgressTrack(TB* Bar, HDC DC, const TRect& R) {
  // Without a bar the horizontal track is used.
  const int part = Bar && Bar->IsVertical() ? kProgressBarVert : kProgressBar;
  if (UxIsThemeBackgroundPartiallyTransparent(Theme(tciProgress), part, 0)) Fill(DC, R, BarBkBrush(Bar));
  DrawPart(tciProgress, DC, part, 0, R);
}

void TdxBarXPPainter::DrawProgress(TB* Bar, HDC DC, const TRect& R, int Min, int Max, int Value, bool Smooth,
                                   bool Vertical) {
  const int part = Vertical ? kProgressBarVert : kProgressBar;
  if (UxIsThemeBackgroundPartiallyTransparent(Theme(tciProgress), part, 0)) Fill(DC, R, BarBkBrush(Bar));
  DrawPart(tciProgress, DC, part, 0, R);
  // The done part lies within the track's content.
  TRect content = R;
  UxGetThemeBackgroundContentRect(Theme(tciProgress), DC, part, 0, R, content);
  // The track is already painted at this point, so an empty or reversed range shows an empty bar.
  // Leaving here also keeps a zero divisor away from MulDiv, which would answer -1.
  if (Max <= Min) return;
  const int length = Vertical ? Height(content) : Width(content);
  // Clamping keeps the result between 0 and the track length. For a range of 0 to 200, a value of
  // 50 and a length of 120, the done part is 50 * 120 / 200 = 30 pixels. MulDiv uses a 64-bit
  // product and rounds to the nearest pixel.
  const int done = MulDiv(std::clamp(Value, Min, Max) - Min, length, Max - Min);
  // A vertical bar grows upwards from the bottom, a horizontal one from the left.
  const TRect filled = Vertical ? TRect{content.Left, content.Bottom - done, content.Right, content.Bottom}
                                : TRect{content.Left, content.Top, content.Left + done, content.Bottom};
  if (Smooth)
    FillProgressSmooth(DC, filled);
  else
    DrawProgressBlocks(DC, filled, Vertical);
}

void TdxBarXPPainter::DrawProgressBlocks(HDC DC, const TRect& Done, bool Vertical) {
  DrawPart(tciProgress, DC, Vertical ? kProgressChunkVert : kProgressChunk, 0, Done);
}

// ---- menus and lists ------------------------------------------------------------------------------

void TdxBarXPPainter::DrawMenuBorder(TB* Bar, HDC DC, TRect& R) {
  Frame(DC, R, SysBrush(COLOR_BTNSHADOW));
  if (!Bar->IsDetachable()) return;
  const TRect inner = Inflate(R, -1, -1);
  // The detach band lies just inside the one-pixel border. With R.Top at 0 and a caption height of
  // 9 it runs from 1 to 11, and after its own frame the caption gets 2 to 10.
  const TRect band(inner.Left, inner.Top, inner.Right, inner.Top + DetachCaptionHeight(Bar->DetachCaptionSize()) + 1);
  Frame(DC, band, MenuBrush(Bar));
  DrawDetachCaption(Bar, DC, Inflate(band, -1, -1));
}

void TdxBarXPPainter::DrawMenuClientBorder(TB* Bar, HDC DC, TRect& R, HBRUSH) { Frame(DC, R, MenuBrush(Bar)); }

void TdxBarXPPainter::DrawMenuSeparator(TP& P, HDC DC, const TRect& R, bool RarelyUsedGroup) {
  FillItemBackground(P, DC, R, BarBkBrush(ParentOf(P)), RarelyUsedGroup);
  DrawSeparatorLine(DC, R);
}

void TdxBarXPPainter::DrawSeparatorLine(HDC DC, const TRect& R) {
  // Menu rows are stacked like the buttons of a vertical toolbar, so the horizontal line of that
  // kind of toolbar is the fitting part.
  DrawPart(tciToolBar, DC, kSeparatorVert, kNormal, R);
}

void TdxBarXPPainter::DrawListItem(HDC DC, const TRect& R, const String& Text, bool Selected, int Offset) {
  SharedFlat().DrawListItem(DC, R, Text, Selected, Offset);
}

// ---- drop-down windows ----------------------------------------------------------------------------

void TdxBarXPPainter::DrawDropDownWindowFrame(HWND Window, bool ShowPanel, bool CloseHot, bool CloseDown,
                                              TRect& GripRect, TRect& CloseRect, TcxGripCorner Corner) {
  RECT r{};
  GetWindowRect(Window, &r);
  // A window DC has its origin at the window's top left corner, so the screen rectangle is shifted
  // to (0, 0).
  const TRect bounds{0, 0, r.right - r.left, r.bottom - r.top};
  const LONG style = GetWindowLong(Window, GWL_STYLE);
  const bool bothScrollBars = (style & WS_HSCROLL) && (style & WS_VSCROLL);
  HDC dc = GetWindowDC(Window);
  try {
    // A kind of -1 means a frame without a panel. The callee takes the pressed flag before the hot
    // flag, the reverse of this method's own parameters; both are bool, so the compiler would not
    // notice a swap.
    DrawDropDownPanelFrame(dc, bounds, ShowPanel ? static_cast<int>(Corner) : -1, bothScrollBars, CloseDown, CloseHot,
                           GripRect, CloseRect);
  } catch (...) {
    // The DC must go back to the system on the failure path as well, before the exception travels
    // on.
    ReleaseDC(Window, dc);
    throw;
  }
  ReleaseDC(Window, dc);
}

void TdxBarXPPainter::DrawDropDownPanelFrame(HDC DC, const TRect& R, int PanelKind, bool BothScrollBars,
                                             bool ClosePressed, bool CloseHot, TRect& GripRect, TRect& CloseRect) {
  Frame(DC, R, SysBrush(COLOR_BTNSHADOW));
  // Cleared before the early exit, so a window without a panel reports empty grip and close areas.
  GripRect = CloseRect = {};
  if (PanelKind < 0) return;
  const TRect inner = Inflate(R, -1, -1);
  const int h = DropDownPanelSize();
  // The kinds are 0 bottom left, 1 bottom right, 2 top left and 3 top right. The cast from
  // TcxGripCorner depends on that enum keeping this order.
  const bool top = PanelKind == 2 || PanelKind == 3, right = PanelKind % 2 != 0;
  const TRect panel = top ? TRect{inner.Left, inner.Top, inner.Right, inner.Top + h}
                          : TRect{inner.Left, inner.Bottom - h, inner.Right, inner.Bottom};
  // The one-pixel line sits on the panel edge that faces the window's content and is taken out of
  // the area used below.
  const TRect line = top ? TRect{panel.Left, panel.Bottom - 1, panel.Right, panel.Bottom}
                         : TRect{panel.Left, panel.Top, panel.Right, panel.Top + 1};
  Fill(DC, line, SysBrush(COLOR_BTNSHADOW));
  const TRect area = top ? TRect{panel.Left, panel.Top, panel.Right, panel.Bottom - 1}
                         : TRect{panel.Left, panel.Top + 1, panel.Right, panel.Bottom};
  RECT grip = area;
  // The grip helper is given top corners as 0 and 1 and bottom corners as 2 and 3, so panel kind 1
  // becomes 3 and kind 2 becomes 0.
  DrawThemedSizeGrip(DC, grip, (top ? 0 : 2) + (right ? 1 : 0));
  GripRect = grip;
  // The grip and the close button are drawn first and then excluded, so the final fill of the area
  // cannot cover them. Both exclusions are still on the DC when the method returns.
  ExcludeRect(DC, GripRect);
  RECT close = area;
  DrawThemedCloseButton(DC, close, CloseHot, right ? 1 : 0, ClosePressed);
  CloseRect = close;
  ExcludeRect(DC, CloseRect);
  Fill(DC, area, SysBrush(COLOR_BTNFACE));
  // With a bottom panel and both scroll bars, the square where the bars meet lies directly above
  // the panel at the right and is filled here.
  if (!top && BothScrollBars) {
    const int w = GetSystemMetrics(SM_CXVSCROLL), hs = GetSystemMetrics(SM_CYHSCROLL);
    Fill(DC, {inner.Right - w, panel.Top - hs, inner.Right, panel.Top}, SysBrush(COLOR_BTNFACE));
  }
}

// ---- what the other painters call while themes are in use -----------------------------------------

void TdxBarXPPainter::DrawThemedBarSizeGrip(HDC DC, const TRect& R) {
  DrawPart(tciStatus, DC, kStatusGripper, 0, R);
}

void TdxBarXPPainter::FillThemedStatusBar(HDC DC, const TRect& R, const TRect& Origin, const TRect& Client,
                                          TBitmap* Cache) {
  // Without a cache the whole client background is drawn with clipping to R, so pieces painted
  // separately still line up.
  if (!Cache) {
    TdxBarClipKeeper keep(DC);
    IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
    DrawPart(tciStatus, DC, kStatusBackground, 0, Client);
    return;
  }
  // As with docks, a filled cache is reused as it is; whoever resizes the bar or changes the theme
  // must empty it. An empty client area leaves the cache empty and copies nothing.
  if (Cache->Empty()) {
    if (IsEmpty(Client)) return;
    Cache->SetSize(Width(Client), Height(Client));
    DrawPart(tciStatus, Cache->Canvas()->Handle(), kStatusBackground, 0, {0, 0, Width(Client), Height(Client)});
  }
  BitBlt(DC, R.Left, R.Top, Width(R), Height(R), Cache->Canvas()->Handle(), Origin.Left, Origin.Top, SRCCOPY);
}

// Asks the theme on each call and falls back to the system's scroll bar dimensions when it has no
// status gripper.
TSize TdxBarXPPainter::ThemedBarSizeGripSize() {
  TSize size;
  if (PartSize(tciStatus, kStatusGripper, 0, TS_TRUE, size)) return size;
  return {GetSystemMetrics(SM_CXHSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
}
