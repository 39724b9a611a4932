/*
 * Draws toolbars, menus, edits and floating captions in a flat look, with one-pixel frames and
 * solid fills. Colours come from the manager's flat toolbar brushes, with system colours standing
 * in where a brush is missing, and what needs no special look is passed on to the base painter.
 * Much of the drawing is a frame followed by a fill one pixel further in; methods that take the
 * rectangle by reference often shrink it, so the caller carries on inside the frame. An item whose
 * menu is open gets a frame that is left open on the side touching the menu.
 */
#include "ui/bars/BarFlatPainter.h"

#include "ui/bars/BarDropDownFrame.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarStandardPainter.h"

using namespace win;
using namespace dxbar;

namespace {

// The system brush is shared and owned by Windows, so results of this function must not be
// deleted, unlike the brushes made with CreateSolidBrush further down.
HBRUSH Or(HBRUSH Brush, int SysColor) { return Brush ? Brush : GetSysColorBrush(SysColor); }

}  // namespace

// Exact tests for pure white and pure black button faces, where the usual colours may not stand
// out; a face of 254, 254, 254 counts as neither.
bool TdxBarFlatPainter::WhiteFace() { return GetSysColor(COLOR_BTNFACE) == RGB(255, 255, 255); }
bool TdxBarFlatPainter::BlackFace() { return GetSysColor(COLOR_BTNFACE) == RGB(0, 0, 0); }

void TdxBarFlatPainter::DrawGlyphFrame(TdxBarItemControl* C, HDC DC, HBRUSH Brush, bool NeedsBorder, const TRect& R,
                                       TdxBarPaintMode PaintType, bool /*NoGlyph*/, bool Selected, bool Down,
                                       bool Pressed, bool DroppedDown, bool /*IsSplitButton*/) {
  TB* bar = C ? C->Parent() : nullptr;
  // Tested first, so a dropped item that is also down or selected gets the frame that opens toward
  // its menu instead of the closed hot frame. Inside a menu this case is skipped, and a row that
  // is merely selected gets no hot frame here either, because DrawMenuGlyphArea frames the whole
  // row.
  if (DroppedDown && bar && PaintType != pmMenu) {
    DrawDroppedOwnerFrame(bar, DC, R, C->OwnerBounds());
  } else if (Down || (Selected && PaintType != pmMenu)) {
    DrawHotFrame(DC, R);
  } else if (NeedsBorder) {
    TP p(C);
    // A selected item can get this far only inside a menu, since elsewhere the hot frame above has
    // taken it.
    const bool opaque = Selected || Pressed || Down || (C && (C->IsRarelyUsed() || C->HasOwnBkBrush()));
    DrawItemRing(p, DC, R, Brush, opaque);
  }
}

void TdxBarFlatPainter::DrawCheckMarkGlyph(HDC DC, const TPoint& P, bool Enabled, bool Double, bool /*IsRadio*/) {
  COLORREF ink;
  if (!Enabled)
    ink = GetSysColor(COLOR_BTNSHADOW);
  else if (WhiteFace() || (BlackFace() && GetSysColor(COLOR_BTNTEXT) != RGB(255, 255, 255)))
    ink = RGB(255, 255, 255);
  else
    ink = RGB(0, 0, 0);
  DrawBarCheckStrokes(DC, P, Double, ink);
}

// R is left unchanged, so callers that fill the inside shrink it themselves.
void TdxBarFlatPainter::DrawHotFrame(HDC DC, const TRect& R) {
  const bool blackFace = BlackFace();
  Frame(DC, R, SysBrush(blackFace ? COLOR_HIGHLIGHTTEXT : COLOR_HIGHLIGHT));
}

TColor TdxBarFlatPainter::FloatCaptionGlyphColor(bool Active, int ButtonState) {
  if (ButtonState == 1 || ButtonState == 2) return clBtnText;
  return TdxBarPainter::FloatCaptionGlyphColor(Active, ButtonState);
}

void TdxBarFlatPainter::DrawMarkBackground(TB* Bar, HDC DC, const TRect& R, HBRUSH Brush) {
  const int state = Bar->MarkState();
  if (state == 2) {
    // This paints both the frame and the inside. Going on to the code below would close the side
    // that has to stay open toward the menu.
    DrawDroppedOwnerFace(Bar, DC, R, Bar->OwnerBounds());
    return;
  }
  if (state != 0)
    DrawHotFrame(DC, R);
  else
    Frame(DC, R, Brush);
  const TRect inner = Inflate(R, -1, -1);
  if (state == 1)
    Fill(DC, inner, HotBrush(ManagerOf(Bar)));
  else
    Bar->FillBarBackground(DC, inner, true, clNone, Brush);
}

int TdxBarFlatPainter::FloatCaptionTextOrigin(TB* Bar, TRect& TextRect, const TRect& MarkRect) {
  // The caption already ends at the close button's area (DrawFloatCaption cuts it there).
  return TdxBarPainter::FloatCaptionTextOrigin(Bar, TextRect, MarkRect) + 2;
}

int TdxBarFlatPainter::MarkGlyphColorIndex(TB* Bar) { return WhiteFace() && Bar->MarkState() == 1 ? 15 : 18; }

void TdxBarFlatPainter::DrawMenuExpandButtonFace(TB* Bar, HDC DC, const TRect& R) {
  DrawHotFrame(DC, R);
  Fill(DC, Inflate(R, -1, -1), HotBrush(ManagerOf(Bar)));
}

void TdxBarFlatPainter::DrawSpinArrow(HDC DC, const TRect& R, bool Up, bool Enabled, bool Selected) {
  // Disabled is tested before selected and wins over it. A selected arrow on a white face turns
  // white, as ButtonBrush then uses the down-hot brush.
  const int color = !Enabled ? COLOR_BTNSHADOW : (Selected && WhiteFace() ? COLOR_BTNFACE : COLOR_BTNTEXT);
  POINT pts[3];
  SpinTriangle(R, Up, pts);
  FillPolygon(DC, pts, 3, GetSysColor(color), GetSysColor(color));
}

void TdxBarFlatPainter::CalcSpinLayout(TP& P, const TRect& R, TdxBarEditLayout& L) {
  TdxBarPainter::CalcSpinLayout(P, R, L);
  // Adjusts the finished layout, so the base calculation has to run first.
  L.ContentRect.Bottom += 1;
}

int TdxBarFlatPainter::SubItemArrowSize(TP& P, TFont* Font) {
  TB* bar = ParentOf(P);
  if (bar && bar->IsMainMenu()) return 8;
  return TdxBarPainter::SubItemArrowSize(P, Font);
}

// Paints a menu row around its glyph: the outer edge, the strips beside, above and below the
// glyph, and the text background. The glyph rectangle itself is not filled here.
void TdxBarFlatPainter::DrawMenuGlyphArea(TBP& P, HDC DC, const TRect& R) {
  TB* bar = ParentOf(P);
  if (!bar) return;
  TdxBarManager* manager = ManagerOf(bar);
  const int iconArea = MenuIconAreaSize(bar);
  const TRect glyph = MenuGlyphBounds(R, iconArea);
  const bool selected = P.IsSelected;
  const bool opaque = selected || (P.OwnerControl && P.OwnerControl->IsRarelyUsed());
  HBRUSH flat = Or(manager ? manager->FlatToolbarsBrush() : nullptr, COLOR_BTNFACE);
  HBRUSH menu = MenuBrush(bar);
  if (selected) {
    DrawHotFrame(DC, R);
  } else {
    // With no hot frame, the row's edge is painted in two brushes so that it disappears into the
    // icon column and the menu. For R.Left 0 and an icon area of 22, column is 23: pixels 0 to 22
    // take the flat brush and the rest the menu brush.
    const int column = R.Left + iconArea + 1;
    FillItemBackground(P, DC, {R.Left, R.Top, column, R.Top + 1}, flat, opaque);
    FillItemBackground(P, DC, {R.Left, R.Bottom - 1, column, R.Bottom}, flat, opaque);
    FillItemBackground(P, DC, {R.Left, R.Top, R.Left + 1, R.Bottom}, flat, opaque);
    FillItemBackground(P, DC, {column, R.Top, R.Right, R.Top + 1}, menu, opaque);
    FillItemBackground(P, DC, {column, R.Bottom - 1, R.Right, R.Bottom}, menu, opaque);
    FillItemBackground(P, DC, {R.Right - 1, R.Top, R.Right, R.Bottom}, menu, opaque);
  }
  const TRect inner = Inflate(R, -1, -1);
  HBRUSH hot = HotBrush(manager);
  HBRUSH stripBrush = selected ? hot : flat;
  // A two-pixel strip separates glyph and text. The text background below starts at strip.Right,
  // so changing the width here leaves no gap.
  const TRect strip(glyph.Right, inner.Top, glyph.Right + 2, inner.Bottom);
  FillItemBackground(P, DC, strip, stripBrush, opaque);
  FillItemBackground(P, DC, {glyph.Left, inner.Top, strip.Right, glyph.Top}, stripBrush, opaque);
  FillItemBackground(P, DC, {glyph.Left, glyph.Bottom, strip.Right, inner.Bottom}, stripBrush, opaque);
  FillItemBackground(P, DC, {strip.Right, inner.Top, inner.Right, inner.Bottom}, selected ? hot : ItemBkBrush(P),
                     opaque);
}

// R comes back one pixel smaller on each side, ready for the content.
void TdxBarFlatPainter::DrawLoweredFrame(HDC DC, TRect& R) {
  Frame(DC, R, SysBrush(COLOR_BTNSHADOW));
  R = Inflate(R, -1, -1);
}

// Both branches take the same pixel off R, so the content does not move when the button becomes
// selected. Pressed has no effect without Selected, which is why DrawSpinButton passes Active ||
// pressed for Selected.
void TdxBarFlatPainter::DrawEditButtonFrame(TP& P, HDC DC, TRect& R, bool Selected, bool Pressed) {
  TdxBarManager* manager = ManagerOf(P);
  if (Selected) {
    DrawHotFrame(DC, R);
    R = Inflate(R, -1, -1);
    Fill(DC, R, Pressed ? DownHotBrush(manager) : HotBrush(manager));
  } else {
    HBRUSH bk = BarBkBrush(ParentOf(P));
    Frame(DC, R, bk);
    R = Inflate(R, -1, -1);
    Fill(DC, R, bk);
  }
}

HBRUSH TdxBarFlatPainter::GlyphBrushFor(TdxBarItemControl* C, TdxBarPaintMode PaintType, bool NoGlyph,
                                        bool Selected, bool Down, bool Pressed, bool DroppedDown, bool StaticItem,
                                        bool GrayGlyph) {
  TB* bar = C ? C->Parent() : nullptr;
  TdxBarManager* manager = ManagerOf(bar);
  // The first match wins, so the order matters. A dropped item that is not down takes the control
  // brush, the same one FillOwnerMenuLink puts in the seam, and so item and menu look like one
  // piece. A selected item that is down takes the down-hot brush, and one that is down but not
  // selected the plain down brush.
  if (DroppedDown && !Down) return ControlBrush(bar);
  if (DroppedDown) return DownHotBrush(manager);
  if (Selected) return Down || Pressed ? DownHotBrush(manager) : HotBrush(manager);
  if (Down) return DownBrush(manager);
  if (PaintType == pmMenu && !StaticItem) return MenuGlyphBrush(manager);
  return TdxBarPainter::GlyphBrushFor(C, PaintType, NoGlyph, Selected, Down, Pressed, DroppedDown, StaticItem,
                                      GrayGlyph);
}

bool TdxBarFlatPainter::ShowsGlyphFrame(TdxBarItemControl* C, bool Down, bool Pressed, bool Selected, bool NoGlyph) {
  // Any active state forces the frame when there is a glyph; items without one follow the base
  // rule.
  if (!NoGlyph && (Down || Pressed || Selected)) return true;
  return TdxBarPainter::ShowsGlyphFrame(C, Down, Pressed, Selected, NoGlyph);
}

int TdxBarFlatPainter::ParentArrowAreaWidth(TdxBarItemControl* C) {
  TB* bar = C ? C->Parent() : nullptr;
  // The same sum as the split in DrawMenuSeparator; change one and the other no longer lines up
  // with it.
  return bar && bar->IsMenu() ? bar->TextSize() + 3 : 0;
}

HBRUSH TdxBarFlatPainter::ToolbarBrush(TdxBarManager* Manager) {
  return Or(Manager ? Manager->FlatToolbarsBrush() : nullptr, COLOR_BTNFACE);
}

HBRUSH TdxBarFlatPainter::BarBrush(TB* Bar) {
  // Main menus and status bars keep the system face even when the manager has a flat toolbar
  // brush.
  if (Bar && (Bar->IsMainMenu() || Bar->IsStatusBar())) return SysBrush(COLOR_BTNFACE);
  return TdxBarPainter::BarBrush(Bar);
}

HBRUSH TdxBarFlatPainter::DownBrush(TdxBarManager* Manager) {
  return Or(Manager ? Manager->FlatToolbarsDownedBrush() : nullptr, COLOR_BTNSHADOW);
}

// Falls back to the same system colour as HotBrush, so without the manager's brushes hot and
// down-hot items have the same fill.
HBRUSH TdxBarFlatPainter::DownHotBrush(TdxBarManager* Manager) {
  return Or(Manager ? Manager->FlatToolbarsDownedSelBrush() : nullptr, COLOR_HIGHLIGHT);
}

HBRUSH TdxBarFlatPainter::HotBrush(TdxBarManager* Manager) {
  return Or(Manager ? Manager->FlatToolbarsSelBrush() : nullptr, COLOR_HIGHLIGHT);
}

// Covers all of R, so nothing has to be erased beforehand. In the non-vertical case with R from x
// 10 to 16 and a margin of 2, columns 10 and 11 are background, 12 is the shadow line, and 13 to
// 15 are background again. A vertical bar has the same pattern turned into rows.
void TdxBarFlatPainter::DrawToolbarSeparator(TB* Bar, HDC DC, const TRect& R, bool Vertical, HBRUSH Brush) {
  const int margin = ToolbarSeparatorMargin();
  TRect line = R;
  if (Vertical) {
    FillBarBackgroundPart(Bar, DC, {R.Left, R.Top, R.Right, R.Top + margin}, Brush);
    FillBarBackgroundPart(Bar, DC, {R.Left, R.Bottom - margin, R.Right, R.Bottom}, Brush);
    line = {R.Left, R.Top + margin, R.Right, R.Bottom - margin};
    Fill(DC, {line.Left, line.Top, line.Right, line.Top + 1}, SysBrush(COLOR_BTNSHADOW));
    FillBarBackgroundPart(Bar, DC, {line.Left, line.Top + 1, line.Right, line.Bottom}, Brush);
  } else {
    FillBarBackgroundPart(Bar, DC, {R.Left, R.Top, R.Left + margin, R.Bottom}, Brush);
    FillBarBackgroundPart(Bar, DC, {R.Right - margin, R.Top, R.Right, R.Bottom}, Brush);
    line = {R.Left + margin, R.Top, R.Right - margin, R.Bottom};
    Fill(DC, {line.Left, line.Top, line.Left + 1, line.Bottom}, SysBrush(COLOR_BTNSHADOW));
    FillBarBackgroundPart(Bar, DC, {line.Left + 1, line.Top, line.Right, line.Bottom}, Brush);
  }
}

void TdxBarFlatPainter::DrawFloatCloseGlyph(TB* Bar, HDC DC, const TRect& R, int State, bool Active) {
  DrawButtonFace(Bar, DC, R, State, Active);
  TRect r(R.Left + 3, R.Top + 4, R.Right - 3, R.Bottom - 4);
  int w = Width(r);
  // An even width lets the two double strokes mirror each other. A button 15 pixels wide leaves 9
  // after the insets, rounded down to 8; when nothing usable is left, the face alone is drawn.
  if (w % 2 != 0) --w;
  if (w <= 1) return;
  r.Right = r.Left + w;
  r.Bottom = r.Top + w - 1;
  TdxBarScopedPen pen(DC, ColorToRGB(FloatCaptionGlyphColor(Active, State)));
  // Two diagonals, each two pixels wide.
  for (int i = 0; i < 2; ++i) {
    // LineTo leaves out its end point, so a width of 8 gives 7 rows, and the two shifted strokes
    // together span all 8 columns.
    MoveToEx(DC, r.Left + i, r.Top, nullptr);
    LineTo(DC, r.Left + i + w - 1, r.Top + w - 1);
    MoveToEx(DC, r.Right - 1 - i, r.Top, nullptr);
    LineTo(DC, r.Right - 1 - i - (w - 1), r.Top + w - 1);
  }
}

void TdxBarFlatPainter::DrawDockedBarFrame(TB* Bar, HDC DC, TRect& R, HBRUSH Brush) {
  if (IsEmpty(R)) return;
  Frame(DC, R, SysBrush(COLOR_BTNFACE));
  const TRect ring = Inflate(R, -1, -1);
  // Right and Bottom lie just outside the rectangle, hence the - 1 for the last column and row. Of
  // this second ring only the four corner pixels are set here.
  for (TPoint p : {TPoint(ring.Left, ring.Top), TPoint(ring.Right - 1, ring.Top), TPoint(ring.Left, ring.Bottom - 1),
                   TPoint(ring.Right - 1, ring.Bottom - 1)})
    SetPixelV(DC, p.X, p.Y, GetSysColor(COLOR_BTNFACE));
  if (Bar->ShowsGrip()) {
    const bool vertical = Bar->DockingStyleIndex() == 1 || Bar->DockingStyleIndex() == 3;
    const int start = GripInset(), w = GripWidth();
    // Measured from R before it shrinks: the 3 pixels are the two frame pixels plus one of
    // clearance. On a vertical bar the grip lies across the top, otherwise down the left side.
    const TRect grip = vertical ? TRect{R.Left + 3, R.Top + start, R.Right - 3, R.Top + start + w}
                                : TRect{R.Left + start, R.Top + 3, R.Left + start + w, R.Bottom - 3};
    // Lines along the bar, the first in shadow, then the given brush, alternating.
    if (!vertical)
      for (int y = grip.Top; y < grip.Bottom; ++y)
        Fill(DC, {grip.Left, y, grip.Right, y + 1}, (y - grip.Top) % 2 == 0 ? SysBrush(COLOR_BTNSHADOW) : Brush);
    else
      for (int x = grip.Left; x < grip.Right; ++x)
        Fill(DC, {x, grip.Top, x + 1, grip.Bottom}, (x - grip.Left) % 2 == 0 ? SysBrush(COLOR_BTNSHADOW) : Brush);
  }
  // Takes off the frame but not the grip, so a caller that lays out content has to allow for the
  // grip itself.
  R = Inflate(R, -2, -2);
}

void TdxBarFlatPainter::DrawFloatBorder(TB* Bar, HDC DC, TRect& R, HBRUSH Brush) {
  TdxBarManager* manager = ManagerOf(Bar);
  Frame(DC, R, Or(manager ? manager->FlatToolbarsBorderBrush() : nullptr, COLOR_BTNSHADOW));
  R = Inflate(R, -1, -1);
  Frame(DC, R, SysBrush(COLOR_BTNHIGHLIGHT));
  R = Inflate(R, -1, -1);
  // Two rings are already drawn, so counting starts at 2. A frame width of 4 adds two rings in the
  // bar's brush and leaves R 4 pixels in on each side; a width of 2 or less adds none.
  for (int i = 2; i < FrameWidthX(); ++i) {
    Frame(DC, R, Brush);
    R = Inflate(R, -1, -1);
  }
}

void TdxBarFlatPainter::DrawMarkArrow(TB* Bar, HDC DC, const TRect& MarkRect, bool Active) {
  // On a floating bar with a close button, the one-pixel column to the right of the mark is
  // painted in the caption colour.
  if (Bar->DockingStyleIndex() == 0 && Bar->HasCloseButton()) {
    HBRUSH caption = CreateSolidBrush(ColorToRGB(FloatCaptionColor(Active)));
    Fill(DC, {MarkRect.Right, MarkRect.Top, MarkRect.Right + 1, MarkRect.Bottom}, caption);
    DeleteObject(caption);
  }
  const int state = Bar->MarkState();
  if (state == 2)
    DrawDroppedOwnerFace(Bar, DC, MarkRect, Bar->OwnerBounds());
  else
    DrawButtonFace(Bar, DC, MarkRect, state, Active);
  // The base draws over the face painted above, so it has to come last.
  TdxBarPainter::DrawMarkArrow(Bar, DC, MarkRect, Active);
}

void TdxBarFlatPainter::DrawMDIButton(TB* Bar, HDC DC, const TRect& R, int Kind, int State) {
  if (IsEmpty(R)) return;
  static constexpr UINT kKinds[3] = {DFCS_CAPTIONMIN, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE};
  // The clamp keeps the table lookup in range: a kind of 5 is drawn as the close button, a
  // negative one as minimize.
  UINT flags = kKinds[std::clamp(Kind, 0, 2)] | DFCS_FLAT;
  if (State == 1) flags |= DFCS_INACTIVE;
  TdxBarManager* manager = ManagerOf(Bar);
  const int w = Width(R) - 2, h = Height(R) - 2;
  // State 2 fills hot, 3 down and 4 down-hot, each inside a hot frame. All other states, the
  // inactive state 1 included, show the bar's background.
  if (State >= 2 && State <= 4) {
    HBRUSH fill = State == 2 ? HotBrush(manager) : (State == 3 ? DownBrush(manager) : DownHotBrush(manager));
    DrawHotFrame(DC, R);
    Fill(DC, Inflate(R, -1, -1), fill);
  } else {
    Bar->FillBarBackground(DC, R, true, clNone, BarBkBrush(Bar));
  }
  // A button 2 pixels wide or high has its background by now but no room for a glyph.
  if (w <= 0 || h <= 0) return;
  HDC memDC = CreateCompatibleDC(DC);
  // Made from DC and not memDC, because a new memory DC holds a monochrome bitmap and would give a
  // monochrome copy. The detour through a bitmap is needed since DrawFrameControl also paints the
  // button's face, which would cover the fill above.
  HBITMAP bitmap = CreateCompatibleBitmap(DC, w, h);
  HGDIOBJ old = SelectObject(memDC, bitmap);
  RECT r{0, 0, w, h};
  DrawFrameControl(memDC, &r, DFC_CAPTION, flags);
  // The glyph's face colour is the transparent one.
  TransparentBlt(DC, R.Left + 1, R.Top + 1, w, h, memDC, 0, 0, w, h, GetSysColor(COLOR_BTNFACE));
  // The bitmap has to be out of the DC before it can be deleted.
  SelectObject(memDC, old);
  DeleteObject(bitmap);
  DeleteDC(memDC);
}

TRect TdxBarFlatPainter::CheckCellBounds(TP& P, HDC DC, const TRect& R, bool Flag) {
  TRect cell = TdxBarPainter::CheckCellBounds(P, DC, R, Flag);
  // The method draws as well as measures: without Flag the ring goes round the cell here, while
  // with Flag DrawCheckCellFrame frames the whole item. The result lies one pixel inside the
  // base's cell in both cases.
  if (!Flag) DrawItemRing(P, DC, cell, ToolbarBrush(ManagerOf(P)), false);
  return Inflate(cell, -1, -1);
}

void TdxBarFlatPainter::DrawCheckCellFrame(TP& P, HDC DC, const TRect& Cell, const TRect& ItemRect, bool Flag) {
  if (!Flag) return;
  DrawHotFrame(DC, ItemRect);
  // Fills the two pixels to the right of the cell, inside the frame just drawn.
  Fill(DC, {Cell.Right, Cell.Top, Cell.Right + 2, Cell.Bottom}, HotBrush(ManagerOf(P)));
}

HBRUSH TdxBarFlatPainter::ButtonBrush(TP& P) {
  if (P.IsSelected) {
    TB* bar = ParentOf(P);
    TdxBarManager* manager = ManagerOf(bar);
    // ComboArrowColor tests the same condition to choose the highlight text colour, so brush and
    // arrow colour need to change together.
    return P.IsDropDown || WhiteFace() ? DownHotBrush(manager) : HotBrush(manager);
  }
  return TdxBarPainter::ButtonBrush(P);
}

void TdxBarFlatPainter::FillDropArrowPart(TBP& P, HDC DC, const TRect& R) {
  TdxBarPainter::FillDropArrowPart(P, DC, R);
  // Drawn after the base fill so that it stays on top. A dropped item outside a menu is left
  // without it; a dropped one in a menu still gets it.
  if (!(P.IsDropDown && !P.InMenu()))
    DrawDropPartFrame(P.OwnerControl, DC, R, ButtonBrush(P), P.PaintType, P.IsSelected, P.Down);
}

TColor TdxBarFlatPainter::ComboArrowColor(TP& P) {
  if (P.IsSelected && (P.IsDropDown || WhiteFace())) return clHighlightText;
  // Greys the arrow of a disabled combo only while it is unselected; a selected one goes to the
  // base colour unless the line above has caught it.
  if (!P.IsSelected && !P.Enabled) return clBtnShadow;
  return TdxBarPainter::ComboArrowColor(P);
}

HBRUSH TdxBarFlatPainter::ComboButtonBrush(TP& P) {
  if (P.InMenu() && !P.IsSelected) return BarBkBrush(ParentOf(P));
  return TdxBarPainter::ComboButtonBrush(P);
}

void TdxBarFlatPainter::DrawComboButtonFace(TP& P, HDC DC, TRect& R, HBRUSH Brush, bool Selected, bool /*Dropped*/) {
  // Selected, the frame lies outside R and the fill covers all of it: for x from 10 to 26 the
  // frame runs from 9 to 27 and the fill from 10 to 26. Otherwise the frame lies on R's own edge,
  // column 9 is painted to match, and the fill runs from 11 to 25. R comes back as the filled
  // area.
  if (Selected) {
    R = Inflate(R, 1, 1);
    DrawHotFrame(DC, R);
  } else {
    HBRUSH frame = P.Enabled ? ItemBkBrush(P) : BarBkBrush(ParentOf(P));
    Frame(DC, R, frame);
    Fill(DC, {R.Left - 1, R.Top, R.Left, R.Bottom}, frame);
  }
  R = Inflate(R, -1, -1);
  Fill(DC, R, Brush);
}

TdxBarMenuMarks TdxBarFlatPainter::CalcMenuMarks(HDC DC, int TextSize) {
  TdxBarMenuMarks m = TdxBarPainter::CalcMenuMarks(DC, TextSize);
  const int chevron = MenuChevronSize(m.MarkHeight - 2);
  // Refits the mark to a small odd chevron. A MarkHeight of 13 gives MenuChevronSize 11, which
  // returns 3, and the height becomes 10; a MarkHeight of 16 gives a chevron of 4 and stays as it
  // is.
  if (chevron % 2 != 0) m.MarkHeight = 2 * chevron + 4;
  return m;
}

int TdxBarFlatPainter::MenuChevronSize(int Height) {
  int size = (Height - 4) / 2;
  // Odd sizes from 5 up are made even, smaller ones are kept: a height of 14 gives 5 and then 4,
  // while a height of 10 stays at 3.
  if (size >= 5 && size % 2 != 0) --size;
  return size;
}

TRect TdxBarFlatPainter::MenuGlyphBounds(const TRect& R, int IconArea) {
  // Keeps the row's outermost pixel free for the hot frame; the icon area loses the same two
  // pixels as the row's width.
  return TdxBarPainter::MenuGlyphBounds(Inflate(R, -1, -1), IconArea - 2);
}

TRect TdxBarFlatPainter::MenuTextBounds(const TRect& R, int IconArea) {
  // The left edge stays where it is, so the text start is still measured from the row's edge with
  // the full icon area.
  return TdxBarPainter::MenuTextBounds({R.Left, R.Top + 1, R.Right - 1, R.Bottom - 1}, IconArea);
}

TRect TdxBarFlatPainter::MenuSeparatorBounds(TB* /*Bar*/, const TRect& Row, bool /*AfterShadedRarelyUsed*/) {
  // The separator lies above its row, not in it: with Row.Top at 50 and a height of 3 it takes 47
  // to 50, room the layout has to leave free.
  return {Row.Left, Row.Top - MenuSeparatorHeight(), Row.Right, Row.Top};
}

void TdxBarFlatPainter::DrawMenuBorder(TB* Bar, HDC DC, TRect& R) {
  TdxBarManager* manager = ManagerOf(Bar);
  Frame(DC, R, Or(manager ? manager->FlatToolbarsBorderBrush() : nullptr, COLOR_BTNSHADOW));
  const TSize grip = SizeGripSize();
  // The grip area ends one pixel short of the right and bottom edges, so the border just drawn
  // stays whole. R itself is not shrunk, although it is passed by reference.
  FillSizeGripArea(Bar, DC, {R.Right - 1 - grip.cx, R.Bottom - 1 - grip.cy, R.Right - 1, R.Bottom - 1});
  if (!Bar->IsDetachable()) return;
  const TRect inner = Inflate(R, -1, -1);
  const int captionHeight = DetachCaptionHeight(Bar->DetachCaptionSize());
  HBRUSH window = SysBrush(COLOR_WINDOW);
  // Window-coloured lines enclose the detach caption above and on both sides. For R.Top 0 and a
  // caption height h, the top line is row 1, the caption runs from 2 to 2 + h, and the side lines
  // end at the same 2 + h.
  Fill(DC, {inner.Left, inner.Top, inner.Right, inner.Top + 1}, window);
  Fill(DC, {inner.Left, inner.Top, inner.Left + 1, inner.Top + captionHeight + 1}, window);
  Fill(DC, {inner.Right - 1, inner.Top, inner.Right, inner.Top + captionHeight + 1}, window);
  DrawDetachCaption(Bar, DC, {inner.Left + 1, inner.Top + 1, inner.Right - 1, inner.Top + 1 + captionHeight});
}

void TdxBarFlatPainter::DrawMenuClientBorder(TB* Bar, HDC DC, TRect& R, HBRUSH Brush) {
  Frame(DC, R, MenuBrush(Bar));
  // Painted over the left side of the ring above, so it has to come second; the corner pixels keep
  // the menu brush.
  Fill(DC, {R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1}, Brush);
}

void TdxBarFlatPainter::DrawDetachCaption(TB* Bar, HDC DC, const TRect& R) {
  TdxBarManager* manager = ManagerOf(Bar);
  const bool hot = Bar->DetachCaptionHot();
  if (hot) {
    DrawHotFrame(DC, R);
    Fill(DC, Inflate(R, -1, -1), HotBrush(manager));
  } else {
    Fill(DC, R, Or(manager ? manager->FlatToolbarsBrush() : nullptr, COLOR_BTNFACE));
  }
  const int left = R.Left + (Width(R) - 33) / 2;
  HBRUSH line = SysBrush(hot ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
  for (int y = R.Top + 1; y < R.Bottom - 1; y += 2) Fill(DC, {left, y, left + 33, y + 1}, line);
}

void TdxBarFlatPainter::DrawMenuSeparator(TP& P, HDC DC, const TRect& R, bool RarelyUsedGroup) {
  TB* bar = ParentOf(P);
  TdxBarManager* manager = ManagerOf(bar);
  const bool shaded = RarelyUsedGroup && bar && bar->ShadesRarelyUsed();
  HBRUSH item = shaded ? MenuBrush(bar) : BarBkBrush(bar);
  // Left of the split the icon column's colour runs on through the separator, right of it the row
  // background does. Without a bar the column is taken as 22 wide.
  const int split = R.Left + (bar ? bar->TextSize() + 3 : 22);
  FillItemBackground(P, DC, {R.Left, R.Top, split, R.Bottom},
                     Or(manager ? manager->FlatToolbarsBrush() : nullptr, COLOR_BTNFACE), shaded);
  FillItemBackground(P, DC, {split, R.Top, R.Right, R.Bottom}, item, shaded);
  const int y = R.Top + Height(R) / 2;
  // The line starts past the split, which leaves the icon column unbroken, and ends one pixel
  // beyond R.Right.
  DrawSeparatorLine(DC, {split + MenuGroupIndent(), y, R.Right + 1, y + 1});
}

void TdxBarFlatPainter::DrawSeparatorLine(HDC DC, const TRect& R) {
  HBRUSH brush = CreateSolidBrush(ColorToRGB(SeparatorLineColor()));
  // One row is drawn whatever the height of R, so callers place the line by its Top.
  Fill(DC, {R.Left, R.Top, R.Right, R.Top + 1}, brush);
  DeleteObject(brush);
}

void TdxBarFlatPainter::DrawListItem(HDC DC, const TRect& R, const String& Text, bool Selected, int Offset) {
  TdxBarPainter::DrawListItem(DC, R, Text, Selected, 2 * Offset);
}

void TdxBarFlatPainter::DrawEditFrame(TEP& P, HDC DC, TRect& R, bool Selected) {
  HBRUSH bk = BarBkBrush(ParentOf(P));
  // Selection wins over being in a menu, and that over being disabled, so the shadow ring for a
  // disabled edit shows only outside menus. Each branch draws on the same edge, and the content
  // therefore keeps its place when the state changes.
  if (Selected)
    DrawHotFrame(DC, R);
  else if (P.InMenu())
    Frame(DC, R, bk);
  else if (P.Enabled)
    DrawItemRing(P, DC, R, bk, false);
  else
    Frame(DC, R, SysBrush(COLOR_BTNSHADOW));
  R = Inflate(R, -1, -1);
}

void TdxBarFlatPainter::DrawEditSelection(TEP& P, HDC DC, const TRect& R) {
  TdxBarPainter::DrawEditSelection(P, DC, R);
  HRGN ring = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
  HRGN inner = CreateRectRgn(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  // Turns the first region into a ring one pixel wide, which is then cut out of the DC's clip
  // area. Later drawing cannot touch those edge pixels until the clip is reset, so the base has to
  // draw the selection before this.
  CombineRgn(ring, ring, inner, RGN_DIFF);
  ExtSelectClipRgn(DC, ring, RGN_DIFF);
  // The clip area works from a copy, so both regions can be deleted at once.
  DeleteObject(inner);
  DeleteObject(ring);
}

bool TdxBarFlatPainter::EditGlyphUsesMenuBrush(TP& P) {
  return P.InMenu() && (P.IsSelected || (P.OwnerControl && P.OwnerControl->IsRarelyUsed()));
}

int TdxBarFlatPainter::EditCaptionGapMenu(TP& P) {
  TB* bar = ParentOf(P);
  // The gap is what remains of the menu text indent after the icon area, so edit captions start in
  // line with other menu text.
  return bar ? MenuTextIndentOf(bar->IconAreaSize()) - bar->IconAreaSize() : 2;
}

void TdxBarFlatPainter::DrawDropDownWindowFrame(HWND Window, bool ShowPanel, bool CloseHot, bool CloseDown,
                                                TRect& GripRect, TRect& CloseRect, TcxGripCorner Corner) {
  DrawDropDownFrame(Window, ShowPanel, true, CloseHot, CloseDown, GripRect, CloseRect, Corner);
}

void TdxBarFlatPainter::DrawPushButton(HDC DC, const TRect& R, const String& Text, bool /*Pressed*/) {
  Frame(DC, R, SysBrush(COLOR_BTNSHADOW));
  Frame(DC, Inflate(R, -1, -1), SysBrush(COLOR_BTNFACE));
  DrawFaceText(DC, R, Text, false);
}

void TdxBarFlatPainter::DrawSpinButton(TP& P, HDC DC, const TRect& R, bool Upper, int PressedIndex, bool Active) {
  TRect r = R;
  // Index 0 is the upper button and 1 the lower; any other value leaves both unpressed.
  const bool pressed = PressedIndex == (Upper ? 0 : 1);
  DrawEditButtonFrame(P, DC, r, Active || pressed, pressed);
  // Measured from R rather than the shrunken r, so the arrow is sized and placed for the whole
  // button.
  const TSize arrow = SpinArrowSizeFor(Height(R));
  const TPoint origin = SpinArrowOrigin(R, arrow);
  DrawSpinArrow(DC, {origin.X, origin.Y, origin.X + arrow.cx, origin.Y + arrow.cy}, Upper, P.Enabled, P.IsSelected);
}

bool TdxBarFlatPainter::StaticShowsArrow(TP& P) { return !P.IsSelected || WhiteFace(); }

void TdxBarFlatPainter::DrawStaticBorder(TSP& P, HDC DC, const TRect& R) {
  if (P.BorderStyle == 0) return;
  const TRect o = P.BorderOffsets;
  TdxBarClipKeeper keep(DC);
  // With the inside cut out of the clip area, the fill of all of R reaches only the border. Each
  // side is as thick as its offset, and an offset of 0 gives no line there.
  ExcludeRect(DC, {R.Left + o.Left, R.Top + o.Top, R.Right - o.Right, R.Bottom - o.Bottom});
  Fill(DC, R, StaticBorderBrush());
}

// ---- the flat family's own operations ----------------------------------------------------------

void TdxBarFlatPainter::DrawDropPartFrame(TdxBarItemControl* C, HDC DC, const TRect& R, HBRUSH /*Brush*/,
                                          TdxBarPaintMode PaintType, bool Selected, bool Down) {
  // In a menu, an unselected part gets the shadow frame whether it is down or not; outside one, an
  // idle part gets a frame in the background brush, which hides it.
  if (!Selected && PaintType != pmMenu && !Down)
    Frame(DC, R, BarBkBrush(C ? C->Parent() : nullptr));
  else if (PaintType != pmMenu || Selected)
    DrawHotFrame(DC, R);
  else
    Frame(DC, R, SysBrush(COLOR_BTNSHADOW));
}

HBRUSH TdxBarFlatPainter::MenuGlyphBrush(TdxBarManager* Manager) {
  return Or(Manager ? Manager->FlatToolbarsBrush() : nullptr, COLOR_BTNFACE);
}

void TdxBarFlatPainter::DrawDroppedOwnerFace(TB* Bar, HDC DC, const TRect& R, const TRect& OwnerState) {
  DrawDroppedOwnerFrame(Bar, DC, R, OwnerState);
  // Filling one pixel in spares the frame and the seam. The seam has the same brush, so the face
  // runs on into the menu.
  Fill(DC, Inflate(R, -1, -1), ControlBrush(Bar));
}

void TdxBarFlatPainter::DrawDroppedOwnerFrame(TB* Bar, HDC DC, const TRect& R, const TRect& OwnerState) {
  // OwnerState is the open menu's rectangle in this DC's coordinates; the side of the item it
  // touches stays open, and the seam between them takes the control brush.
  const TRect open = OwnerLinkBounds(R, OwnerState);
  // The seam is filled before it is excluded from clipping; the other way round the fill would be
  // lost. With no menu touching the item the seam is empty and the frame closes on all four sides.
  if (!IsEmpty(open)) FillOwnerMenuLink(Bar, DC, open);
  TdxBarClipKeeper keep(DC);
  ExcludeRect(DC, open);
  DrawOwnerFrame(Bar, DC, R);
}

// Finds the one-pixel edge of R that the menu touches, without its corners, allowing an overlap of
// one pixel. For R 10, 0, 40, 20 and a menu at 10, 19, 150, 200 the bottom test holds and the
// result is 11, 19, 39, 20. An empty menu, or one that overlaps R by more than a pixel in both
// directions, gives an empty result.
TRect TdxBarFlatPainter::OwnerLinkBounds(const TRect& R, const TRect& Menu) {
  if (IsEmpty(Menu)) return {};
  const int left = std::max(R.Left + 1, Menu.Left + 1), right = std::min(R.Right - 1, Menu.Right - 1);
  const int top = std::max(R.Top + 1, Menu.Top + 1), bottom = std::min(R.Bottom - 1, Menu.Bottom - 1);
  if (Menu.Top >= R.Bottom - 1) return {left, R.Bottom - 1, right, R.Bottom};
  if (Menu.Bottom <= R.Top + 1) return {left, R.Top, right, R.Top + 1};
  if (Menu.Left >= R.Right - 1) return {R.Right - 1, top, R.Right, bottom};
  if (Menu.Right <= R.Left + 1) return {R.Left, top, R.Left + 1, bottom};
  return {};
}

void TdxBarFlatPainter::DrawOwnerFrame(TB* Bar, HDC DC, const TRect& R) {
  TdxBarManager* manager = ManagerOf(Bar);
  Frame(DC, R, Or(manager ? manager->FlatToolbarsBorderBrush() : nullptr, COLOR_BTNSHADOW));
}

void TdxBarFlatPainter::FillOwnerMenuLink(TB* Bar, HDC DC, const TRect& R) { Fill(DC, R, ControlBrush(Bar)); }
