/*
 * Draws toolbars, menus, edits and their parts with plain GDI, as a base whose small methods for
 * brushes, sizes and insets a descendant can replace one at a time. Layout methods work out
 * rectangles first, and the paint methods then fill backgrounds, draw glyphs, captions and arrows,
 * and lay frames around them. State passes between the steps through the item's parameters, the
 * image bounds stored on the item and the clip region of the DC. Several methods paint inside out
 * and exclude what they have drawn, so the order of their calls matters.
 */
#include "ui/bars/BarPainter.h"

#include <cmath>
#include <memory>
#include <optional>

#include "platform/classes/Controls.h"
#include "platform/classes/ImageList.h"
#include "platform/classes/Lists.h"
#include "platform/win/Hooks.h"
#include "platform/win/Metrics.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/Focus.h"
#include "platform/win/Controls.h"
#include "ui/bars/BarDrawing.h"
#include "ui/bars/BarDropDownFrame.h"
#include "ui/bars/BarHintViewInfo.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/BarXPPainter.h"
#include "ui/bars/Bars.h"
#include "ui/foundation/graphics/Canvas.h"
#include "ui/foundation/graphics/DrawingRoutines.h"
#include "ui/foundation/graphics/PaintCanvasLevel.h"
#include "ui/foundation/painters/Fader.h"
#include "ui/foundation/themes/ThemeManager.h"

using namespace win;
using namespace dxbar;


// ---- shared helpers -----------------------------------------------------------------------------

namespace dxbar {

// An empty rectangle or a null brush draws nothing, so callers may pass an optional brush
// unchecked. The brush is only used here, not deleted, which is what allows system brushes and a
// bar's own brush to be passed in.
void Fill(HDC DC, const TRect& R, HBRUSH Brush) {
  if (IsEmpty(R) || !Brush) return;
  RECT r = R;
  FillRect(DC, &r, Brush);
}

// Takes a resolved RGB value; a symbolic colour has to go through ColorToRGB or ColorOf first. The
// brush lives for this call alone and is deleted at the end, so repeated calls leak no GDI
// objects.
void FillColor(HDC DC, const TRect& R, COLORREF Color) {
  if (IsEmpty(R)) return;
  HBRUSH brush = CreateSolidBrush(Color);
  RECT r = R;
  FillRect(DC, &r, brush);
  DeleteObject(brush);
}

// FrameRect draws a border one unit thick just inside R and leaves the interior alone. Thicker
// borders are built by calling this again on a rectangle shrunk by one, as DrawDropDownListBorder
// does.
void Frame(HDC DC, const TRect& R, HBRUSH Brush) {
  if (IsEmpty(R) || !Brush) return;
  RECT r = R;
  FrameRect(DC, &r, Brush);
}

// DrawEdge gets a copy, so the caller's rectangle does not change whatever the flags say. A caller
// that nests edges shrinks its rectangle itself, as DrawLoweredFrame does.
void Edge(HDC DC, const TRect& R, UINT EdgeKind, UINT Flags) {
  if (IsEmpty(R)) return;
  RECT r = R;
  DrawEdge(DC, &r, EdgeKind, Flags);
}

// Takes R out of the DC's clip region, so later fills leave what was drawn there. The exclusion
// lasts until the clip is restored, so a caller that must not pass it on needs a TdxBarClipKeeper
// around it.
void ExcludeRect(HDC DC, const TRect& R) {
  if (!IsEmpty(R)) ExcludeClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
}

// clDefault and clNone stand for no colour of their own and have no RGB value, so the fallback
// replaces them. Everything else goes through ColorToRGB, which also resolves system colours.
COLORREF ColorOf(TColor Color, COLORREF Fallback) {
  if (Color == clDefault || Color == clNone) return Fallback;
  return ColorToRGB(Color);
}

bool HighContrast() { return IsHighContrastOn(); }

}  // namespace dxbar

// FPrevious is set by selecting FPen, so FPen has to be declared before FPrevious in the class:
// members are initialised in the order of declaration, not in the order of this list.
TdxBarScopedPen::TdxBarScopedPen(HDC DC, COLORREF Color, int Width)
    : FDC(DC), FPen(CreatePen(PS_SOLID, Width, Color)), FPrevious(SelectObject(DC, FPen)) {}

// The previous object goes back before the delete, because GDI does not free a pen that is still
// selected into a DC. Scopes on the same DC therefore have to end in the reverse order of their
// start, as C++ blocks do.
TdxBarScopedPen::~TdxBarScopedPen() {
  SelectObject(FDC, FPrevious);
  DeleteObject(FPen);
}

// Saves the clip region at the start of a scope and puts it back at its end, also when an
// exception leaves the scope. Between the two, code can cut the clip freely with ExcludeRect or
// ExtSelectClipRgn.
TdxBarClipKeeper::TdxBarClipKeeper(HDC DC) : FDC(DC) { KeepClipRegion(DC, FRegion, FExisted); }
TdxBarClipKeeper::~TdxBarClipKeeper() { PutBackClipRegion(FDC, FRegion, FExisted); }

namespace {

// The text size a canvas-less call measures with: the DC's font.
TSize TextExtent(HDC DC, const String& Text) {
  // Starts at zero, so a failed call yields an empty size instead of random numbers. The result
  // depends on the font selected into the DC at that moment, so select the font before measuring.
  SIZE s{};
  GetTextExtentPoint32(DC, Text.c_str(), static_cast<int>(Text.size()), &s);
  return s;
}

// Background mode and the DC's text colour, back as they were at the end of a scope.
class TTextStateKeeper {
 public:
  // Reads both values before the body of the scope can change them. The font is not part of what
  // is kept: DrawFloatCaption, which also selects one, puts the old font back by itself.
  explicit TTextStateKeeper(HDC DC) : FDC(DC), FMode(GetBkMode(DC)), FColor(GetTextColor(DC)) {}
  ~TTextStateKeeper() {
    SetBkMode(FDC, FMode);
    SetTextColor(FDC, FColor);
  }

 private:
  HDC FDC;
  int FMode;
  COLORREF FColor;
};

}  // namespace

// ---- protected helpers --------------------------------------------------------------------------

HBRUSH TdxBarPainter::SysBrush(int Index) { return GetSysColorBrush(Index); }

// Falls back to the system's button-face brush for a null bar or a bar without a brush, so callers
// can pass the result straight to a fill. The brush belongs to the bar or to the system; callers
// must not delete it.
HBRUSH TdxBarPainter::BarBkBrush(TB* Bar) {
  HBRUSH brush = Bar ? Bar->BkBrush() : nullptr;
  return brush ? brush : SysBrush(COLOR_BTNFACE);
}

// The nearest source wins: the brush in the paint parameters, then the item's own, then the bar's,
// and at last the button-face brush that BarBkBrush supplies.
HBRUSH TdxBarPainter::ItemBkBrush(TP& P) {
  if (P.BkBrush) return P.BkBrush;
  HBRUSH brush = P.OwnerControl ? P.OwnerControl->BkBrush() : nullptr;
  return brush ? brush : BarBkBrush(ParentOf(P));
}

// Tries the bar's item font, then the manager's font, and settles on 8 when neither exists.
// DrawMissingGlyphCheck uses the result to choose between its two check mark sizes.
int TdxBarPainter::BarFontSize(TP& P) {
  TB* bar = ParentOf(P);
  TFont* font = bar ? bar->ItemsFont() : nullptr;
  if (!font) {
    TdxBarManager* manager = ManagerOf(P);
    font = manager ? manager->Font() : nullptr;
  }
  return font ? font->Size() : 8;
}

// ---- 0 to 35: control client, captions, glyph frames, colours, marks ------------------------------

void TdxBarPainter::FillControlClient(TB* Bar, HDC DC, const TRect& R) {
  Bar->FillBarBackground(DC, R, true, clNone, BarBkBrush(Bar));
}

TRect TdxBarPainter::FloatCaptionBounds(TB* /*Bar*/, const TRect& WindowRect) {
  // The frame is taken off on four sides and the bottom is then set from the caption height. For a
  // window 0..200 wide at top 0, frame widths of 4 and a caption height of 17 give left 4, right
  // 196, top 4 and bottom 21.
  TRect r = Inflate(WindowRect, -FrameWidthX(), -FrameWidthY());
  r.Bottom = r.Top + SmallCaptionHeight();
  return r;
}

// Gives the part of R left for the caption and sets Alignment to 0 for the start, 1 for centred
// and 2 for the end. For a large button GlyphRect must already hold the final image position,
// which DrawItemGlyph stores on the item.
TRect TdxBarPainter::CaptionBoundsBesideGlyph(TBP& P, const TRect& R, const TRect& GlyphRect, int& Alignment) {
  TRect r = R;
  const bool vertical = P.PaintType == pmVertical;
  const TPoint offset = P.OwnerControl ? P.OwnerControl->CaptionOffset() : TPoint{};
  // A large button without a visible glyph keeps the whole rectangle and centres its caption. With
  // a glyph the caption gets the side the glyph leaves free, and only the left and right layouts
  // move it away from the centre.
  if (P.ViewSize == cvsLarge) {
    const TdxBarGlyphLayout layout = P.OwnerControl ? P.OwnerControl->GlyphLayout() : glTop;
    Alignment = 1;
    if (P.ShowsGlyph() && !IsEmpty(GlyphRect)) {
      if (!vertical) {
        switch (layout) {
          case glLeft: r.Left = GlyphRect.Right + 3; Alignment = 0; break;
          case glRight: r.Right = GlyphRect.Left - 3; Alignment = 2; break;
          case glTop: r.Top = GlyphRect.Bottom; break;
          case glBottom: r.Bottom = GlyphRect.Top; break;
        }
      } else {
        // Rotated bars read from top to bottom: left becomes top, top becomes right.
        switch (layout) {
          case glLeft: r.Top = GlyphRect.Bottom + 3; Alignment = 0; break;
          case glRight: r.Bottom = GlyphRect.Top - 3; Alignment = 2; break;
          case glTop: r.Right = GlyphRect.Left; break;
          case glBottom: r.Left = GlyphRect.Right; break;
        }
      }
    }
    // There is no pressed shift in this branch: PaintButtonItem has already moved a large button's
    // rectangle, and a second shift here would move the caption twice as far.
    return Offset(r, offset.X, offset.Y);
  }
  Alignment = 0;
  TB* bar = ParentOf(P);
  // A font height given as a character height is negative, so the minus sign turns it into a
  // positive indent: -11 gives 11 / 2 = 5, the same as the fallback without a font.
  const int halfFont = bar && bar->ItemsFont() ? -bar->ItemsFont()->Height() / 2 : 5;
  const int extent = P.ShowsGlyph() ? (vertical ? P.ButtonExtent.cy : P.ButtonExtent.cx) : halfFont;
  if (vertical)
    r.Top += extent;
  else
    r.Left += extent;
  r = Offset(r, offset.X, offset.Y);
  if (!SubItemStateQuery(P)) PressedShift(P, r);
  return r;
}

// The base painter draws no frame here. DrawGlyphImage calls this hook before the image when
// UsesNativeBackground is true and after it otherwise, so an override that fills its whole cell
// would cover the image in the second case.
void TdxBarPainter::DrawGlyphFrame(TdxBarItemControl*, HDC, HBRUSH, bool, const TRect&, TdxBarPaintMode, bool, bool,
                                   bool, bool, bool, bool) {}

void TdxBarPainter::DrawMissingGlyphCheck(TP& P, HDC DC, const TRect& R, bool Checked, bool IsRadio) {
  if (!Checked || !P.InMenu()) return;
  // Font sizes from 16 up take the 18 x 14 mark, smaller ones the 9 x 7 mark, and either is
  // centred in R. In a 20 x 20 cell the small mark starts at (20 - 9) / 2 = 5 across and (20 - 7)
  // / 2 = 6 down.
  const bool large = BarFontSize(P) >= 16;
  const int w = large ? 18 : 9, h = large ? 14 : 7;
  const TPoint origin(R.Left + (Width(R) - w) / 2, R.Top + (Height(R) - h) / 2);
  DrawCheckMarkGlyph(DC, origin, P.Enabled, large, IsRadio);
}

// Flat painters draw a disabled arrow once, in button shadow, as they draw disabled text.
void TdxBarPainter::DrawDownArrow(HDC DC, const TRect& R, TColor Color, bool Enabled, bool Selected, int Size) {
  DrawBarArrow(DC, R, adDown, Color, Enabled, Selected, IsFlatStyle(), Size);
}

void TdxBarPainter::DrawSideArrow(HDC DC, const TRect& R, TColor Color, bool Enabled, bool Selected, int Size) {
  DrawBarArrow(DC, R, adRight, Color, Enabled, Selected, IsFlatStyle(), Size);
}

TColor TdxBarPainter::TextColor(bool Selected, bool Flat) {
  return SystemColor(Selected && !Flat ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
}

void TdxBarPainter::DisabledTextColors(bool Selected, bool Flat, TColor& First, TColor& Second) {
  // Two equal colours tell DrawItemText to draw the text once; two different ones make it draw an
  // embossed pair. Selected or flat text therefore gets a single grey pass.
  if (Selected || Flat) {
    First = Second = SystemColor(COLOR_GRAYTEXT);
  } else {
    // First is drawn on top, Second one pixel right and down beneath it.
    First = SystemColor(COLOR_BTNSHADOW);
    Second = SystemColor(COLOR_BTNHIGHLIGHT);
  }
}

// Of the item's two text colours the arrow takes the first, the one drawn on top, so it matches
// the caption beside it. A painter whose arrows do not follow the text reports clDefault and makes
// no choice here.
TColor TdxBarPainter::ArrowColor(TP& P, bool Selected, bool Flat) {
  if (!ArrowsUseTextColor()) return clDefault;
  TColor first, second;
  ItemTextColors(P, Selected, Flat, first, second);
  return first;
}

bool TdxBarPainter::FadesDisabledImages(TB* Bar) {
  TdxBarManager* manager = ManagerOf(Bar);
  return manager && manager->MakeDisabledImagesFaded();
}

// A painter supports fading by implementing the interface, so there is no separate flag to keep in
// step. The cast looks at the object's actual class, so a descendant that adds the interface is
// recognised without overriding this method.
bool TdxBarPainter::SupportsFading() { return dynamic_cast<IdxBarPainterFading*>(this) != nullptr; }

void TdxBarPainter::ShowHintWindow(TB* Bar, const TRect& /*R*/, const TPoint& Cursor, int Height, TPoint& Position) {
  Position = Cursor;
  if (Bar) Position = Bar->AdjustHintPosition(Position, Height);
}

TdxBarCustomHintViewInfo* TdxBarPainter::CreateHintViewInfo(TdxBarManager* Manager, const String& Hint,
                                                            const String& ShortCut, TdxBarScreenTip* /*ScreenTip*/) {
  // The zero start gives the hint a defined position at 0, 0 if the cursor cannot be read. The
  // painter keeps no reference to the object it creates, so the caller has to look after its
  // lifetime.
  POINT p{};
  GetCursorPos(&p);
  return new TdxBarHintViewInfo(Manager, Hint, ShortCut, TPoint(p.x, p.y));
}

// A height of 16 counts as short, 17 does not. The mark's chevrons and its triangle each move by
// one pixel in a short rectangle, and both must use this same test to stay apart.
bool TdxBarPainter::IsShortRect(const TRect& R) { return Height(R) < 17; }

TColor TdxBarPainter::FloatCaptionColor(bool Active) {
  return SystemColor(Active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
}

TColor TdxBarPainter::FloatCaptionTextColor(bool Active) {
  return SystemColor(Active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
}

TColor TdxBarPainter::FloatCaptionGlyphColor(bool Active, int /*ButtonState*/) { return FloatCaptionTextColor(Active); }

void TdxBarPainter::DrawBarSizeGrip(HDC DC, const TRect& R) {
  if (UsesNativeBackground() && HasVisualStyles({tciStatus})) {
    TdxBarXPPainter::DrawThemedBarSizeGrip(DC, R);
    return;
  }
  // Without visual styles the frame-control grip is drawn through a mask: only its lines land.
  DrawTransparentSizeGrip(DC, R);
}

void TdxBarPainter::DrawMarkDropArrow(HDC DC, const TRect& R, TColor Color) {
  // A 7 x 4 triangle, centred in R.
  const int x = R.Left + (Width(R) - 7) / 2, y = R.Top + (Height(R) - 4) / 2;
  TdxBarScopedPen pen(DC, ColorOf(Color));
  // A GDI line leaves out its end point, so the four rows are 7, 5, 3 and 1 pixels long. Each row
  // starts one pixel further right and ends one pixel earlier, which keeps the tip in the middle.
  for (int i = 0; i < 4; ++i) DrawLine(DC, x + i, y + i, x + 7 - i, y + i);
}

// Offset is the distance of the chevron from the start of R along the bar. DrawMarkContent calls
// this with 2 and then 6, which puts two chevrons one behind the other.
void TdxBarPainter::DrawMarkChevrons(TB* Bar, HDC DC, const TRect& R, int Offset) {
  TdxBarScopedPen pen(DC, GetSysColor(COLOR_BTNTEXT));
  const bool vertical = Bar->IsVertical();
  if (!vertical) {
    const int x = R.Left + Offset, y = R.Top + (IsShortRect(R) ? 3 : 4);
    // Two V strokes side by side, 3 pixels deep, pointing right.
    for (int i = 0; i < 2; ++i) {
      DrawLine(DC, x + i, y, x + i + 2, y + 2);
      // The end is one step past the last wanted pixel, because the end point is not drawn. From
      // (x + 2, y + 2) to (x - 1, y + 5) this sets x + 2, x + 1 and x on three rows, mirroring the
      // upper arm.
      DrawLine(DC, x + i + 2, y + 2, x + i - 1, y + 5);
    }
  } else {
    // On a vertical bar the same strokes are turned to point down: the arm goes from (x, y) to the
    // tip at (x + 2, y + 2) and back up to (x + 4, y), the last pixel before the end point.
    const int x = R.Right - 8, y = R.Top + Offset;
    for (int i = 0; i < 2; ++i) {
      DrawLine(DC, x, y + i, x + 2, y + i + 2);
      DrawLine(DC, x + 2, y + i + 2, x + 5, y + i - 1);
    }
  }
}

void TdxBarPainter::DrawMarkContent(TB* Bar, HDC DC, const TRect& R) {
  const COLORREF color = GetSysColor(MarkGlyphColorIndex(Bar));
  // The triangle and the chevrons are independent: the first shows that quick customizing is
  // allowed, the second that items are hidden. Either, both or neither may be drawn, so they need
  // separate places in the mark.
  if (AllowsQuickCustomizing()) {
    POINT pts[3];
    if (!Bar->IsVertical()) {
      // The triangle sits near the bottom and the chevrons near the top. In a mark 20 high the
      // chevrons cover rows 4 to 8 and the triangle starts at 13. At height 16 they cover rows 3
      // to 7 and the triangle starts at 16 - 7 + 1 = 10.
      const int x = R.Left + 3, y = R.Bottom - 7 + (IsShortRect(R) ? 1 : 0);
      pts[0] = {x, y};
      pts[1] = {x + 4, y};
      pts[2] = {x + 2, y + 2};
    } else {
      const int x = R.Left + 5, y = R.Top + 3;
      pts[0] = {x, y};
      pts[1] = {x, y + 4};
      pts[2] = {x - 2, y + 2};
    }
    FillPolygon(DC, pts, 3, color, color);
  }
  if (Bar->HidesItems()) {
    DrawMarkChevrons(Bar, DC, R, 2);
    DrawMarkChevrons(Bar, DC, R, 6);
  }
}

int TdxBarPainter::FloatCaptionTextOrigin(TB* /*Bar*/, TRect& /*TextRect*/, const TRect& MarkRect) {
  return MarkRect.Right + 3;
}

// ---- 36 to 66: captions, ellipsis buttons, arrows, menu scroll and expand buttons, layouts --------

void TdxBarPainter::DrawItemCaption(TBP& P, HDC DC, const TRect& R, int Alignment, UINT Format) {
  // HighlightFlag and ArrowColorFlag go in as the selected and flat arguments. DrawDropArrowPart
  // and DrawSubItemArrow use the same two flags for ArrowColor, so changing them in one place only
  // would let the caption and its arrow differ in colour.
  DrawItemText(P, DC, P.Caption, R, Alignment, P.Enabled, P.HighlightFlag, P.PaintType == pmVertical, false,
               P.ArrowColorFlag, Format);
}

TRect TdxBarPainter::MeasureCaption(HDC DC, const String& Caption) {
  TRect r(0, 0, 0, 0);
  RECT rr = r;
  // DT_CALCRECT measures and draws nothing. The size is that of the font now selected into the DC,
  // and since DT_NOPREFIX is not given, an accelerator's ampersand adds no width.
  DrawText(DC, Caption.c_str(), -1, &rr, DT_CALCRECT | DT_SINGLELINE);
  return rr;
}

void TdxBarPainter::AddDropDownExtent(TP& P, TSize& Size) {
  TdxBarManager* manager = ManagerOf(P);
  if (P.HasDropDownPart && manager)
    Size.cx += DropArrowPartWidth(manager, manager->LargeIcons() && P.ViewSize != cvsSmall);
  else if (TB* bar = ParentOf(P))
    Size.cx += bar->TextSize() / 2;
}

TRect TdxBarPainter::EllipsisButtonBounds(const TRect& R) {
  const int w = EllipsisButtonWidth(R);
  // A button that would take the whole width or more is dropped, and the result is empty.
  // CalcPickerLayout checks for this and then lets the swatch run up to the arrow button.
  if (w <= 0 || w >= Width(R)) return {};
  return {R.Right - w, R.Top, R.Right, R.Bottom};
}

int TdxBarPainter::EllipsisButtonWidth(const TRect& R) {
  const TRect insets = PickerSwatchInsets();
  // The integer division rounds the height less 4 down to a multiple of 7. With a height of 20 and
  // insets of 1 at both sides that is 16 / 7 * 7 = 14, then 14 - 2 + 4 = 16.
  return (Height(R) - 4) / 7 * 7 - insets.Left - insets.Right + 4;
}

void TdxBarPainter::DrawEllipsisDot(HDC DC, const TRect& R, bool Enabled) {
  FillColor(DC, R, GetSysColor(Enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
}

void TdxBarPainter::DrawEllipsisDots(HDC DC, const TRect& R, bool Enabled, bool Pressed) {
  // Three dots and the two gaps between them are five dot widths in total. A height of 20 gives
  // dots of 2 pixels and a total of 10, with the dots starting at 0, 4 and 8. A low button still
  // gets dots of 1 pixel.
  const int size = std::max(1, Height(R) / 8);
  const int total = 5 * size;
  int x = R.Left + (Width(R) - total) / 2, y = R.Top + (Height(R) - size) / 2 + EllipsisDotLift(size) - size;
  if (Pressed) {
    ++x;
    ++y;
  }
  for (int i = 0; i < 3; ++i) DrawEllipsisDot(DC, {x + 2 * size * i, y, x + 2 * size * i + size, y + size}, Enabled);
}

void TdxBarPainter::DrawComboArrow(HDC DC, const TRect& R, int Size, TColor Color, bool Enabled) {
  // Halves the odd width that DrawComboButton passes, rounding up: 5 becomes 3 and 7 becomes 4.
  DrawBarArrow(DC, R, adDown, Color, Enabled, false, false, (Size + 1) / 2);
}

void TdxBarPainter::FillArrowShape(HDC DC, const TRect& R, TColor Color) { FillColor(DC, R, ColorOf(Color)); }

// The triangle is set as a clip region, so FillArrowShape need only cover R and its paint is cut
// to the arrow. The keeper removes that clip again at the end.
void TdxBarPainter::DrawFilledArrow(HDC DC, const TRect& R, const TPoint (&Points)[3], TColor Color) {
  TdxBarClipKeeper keep(DC);
  POINT pts[3] = {Points[0], Points[1], Points[2]};
  // The region of a polygon leaves out its right and bottom edges; the arrow's last row and
  // column belong to it, so the outline is widened by one to the right and down.
  POINT outline[3] = {pts[0], pts[1], pts[2]};
  // The test uses the original points, so widening one does not affect the next. The points (0,
  // 0), (4, 0), (2, 2) become (0, 0), (5, 0), (3, 3): those on the left or top edge stay where
  // they are in that direction.
  for (POINT& p : outline) {
    if (p.x > std::min({pts[0].x, pts[1].x, pts[2].x})) ++p.x;
    if (p.y > std::min({pts[0].y, pts[1].y, pts[2].y})) ++p.y;
  }
  HRGN region = CreatePolygonRgn(outline, 3, WINDING);
  // GDI works with a copy of the region here, so the handle still belongs to this method and has
  // to be deleted after use.
  ExtSelectClipRgn(DC, region, RGN_AND);
  FillArrowShape(DC, R, Color);
  DeleteObject(region);
}

// Draws the front parts first and cuts each out of the clip before the background goes in, so no
// pixel is seen in two colours. The cut made for the arrow stays in the DC on return, so later
// painting in it leaves the arrow alone.
void TdxBarPainter::DrawMenuScrollButton(TB* Bar, HDC DC, const TRect& R, bool Top, int State, bool Shown) {
  if (IsEmpty(R)) return;
  // Inside out: the arrow, the hook, the divider, then the band around what is already there.
  const int size = MenuScrollArrowSize(Height(R));
  TPoint pts[3];
  TcxCustomLookAndFeelPainter::ArrowTrianglePoints(R, pts, Top ? adUp : adDown, false, size);
  // The same widening as in DrawFilledArrow: a polygon region leaves out its right and bottom
  // edges. Which points move depends on the order in which ArrowTrianglePoints returns them, so
  // the two must be changed together.
  if (Top) {
    pts[0].Y += 1;
    pts[2].X += 1;
    pts[2].Y += 1;
  } else {
    pts[0].X += 1;
    pts[1].Y += 1;
    // If the height and the arrow size are not both even or both odd, the spare space cannot be
    // split equally. A down arrow then goes up one pixel: a height of 12 and a size of 3 add up to
    // 15, so it moves.
    if ((Height(R) + size) % 2 != 0)
      for (TPoint& p : pts) p.Y -= 1;
  }
  POINT poly[3] = {pts[0], pts[1], pts[2]};
  {
    TdxBarClipKeeper keep(DC);
    HRGN region = CreatePolygonRgn(poly, 3, WINDING);
    ExtSelectClipRgn(DC, region, RGN_AND);
    FillColor(DC, R, GetSysColor(COLOR_BTNTEXT));
    DeleteObject(region);
  }
  HRGN arrow = CreatePolygonRgn(poly, 3, WINDING);
  // The arrow is painted inside the inner scope, whose end restores the full clip. Its region has
  // to be cut out again here, or the background fill in the last step would cover it.
  ExtSelectClipRgn(DC, arrow, RGN_DIFF);
  DeleteObject(arrow);
  DrawMenuScrollExtra(Bar, DC, R, Top);
  if (Top && Shown) DrawMenuScrollDivider(Bar, DC, R, State);
  FillMenuScrollButton(Bar, DC, R);
}

void TdxBarPainter::FillMenuScrollButton(TB* Bar, HDC DC, const TRect& R) {
  Bar->FillBarBackground(DC, R, true, clNone, MenuItemBrush(Bar));
}

void TdxBarPainter::DrawMenuScrollDivider(TB* /*Bar*/, HDC DC, const TRect& R, int State) {
  // The line reaches one pixel past R on both sides and is cut from the clip once drawn. Without
  // that cut FillMenuScrollButton, which runs afterwards over the whole of R, would erase it.
  const TRect line(R.Left - 1, R.Top, R.Right + 1, R.Top + 1);
  Fill(DC, line, SysBrush(State == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
  ExcludeRect(DC, line);
}

TRect TdxBarPainter::MenuScrollButtonBounds(TB* Bar, const TRect& Client, bool Top) {
  const int h = MenuScrollButtonHeight(Bar);
  TRect r = Client;
  if (Top)
    r.Bottom = r.Top + h;
  else
    r.Top = r.Bottom - h;
  return r;
}

void TdxBarPainter::DrawExpandChevrons(TB* /*Bar*/, HDC DC, const TRect& R, bool Hot) {
  const int n = MenuChevronSize(Height(R));
  if (n <= 0) return;
  const bool whiteFace = GetSysColor(COLOR_BTNFACE) == RGB(255, 255, 255);
  TdxBarScopedPen pen(DC, GetSysColor(whiteFace && IsFlatStyle() && Hot ? COLOR_BTNFACE : COLOR_BTNTEXT));
  // n strokes on consecutive rows, the second half n div 2 lower: two chevrons one above the other.
  // Each stroke spans n + 1 columns and n div 2 + 1 rows; the last starts n - 1 + n div 2 rows down.
  const int totalHeight = (n - 1 + n / 2) + n / 2 + 1;
  const int x = R.Left + (Width(R) - (n + 1)) / 2;
  const int y = R.Top + (Height(R) - totalHeight) / 2;
  for (int i = 0; i < n; ++i) {
    const int row = y + i + (i >= n / 2 ? n / 2 : 0);
    MoveToEx(DC, x, row, nullptr);
    LineTo(DC, x + n / 2, row + n / 2);
    // The end point is not drawn, so the arm stops at column x + n on the row where the stroke
    // began. The end must stay one column and one row further than the last wanted pixel to keep
    // both arms equal.
    LineTo(DC, x + n + 1, row - 1);
  }
}

// Background, hot face and chevrons are put together in a bitmap and copied in one step, so the
// button does not flicker while its state changes. The area is cut from the clip afterwards, which
// keeps the menu's own background fill off it.
void TdxBarPainter::DrawMenuExpandButton(TB* Bar, HDC DC, const TRect& R, bool Hot) {
  if (IsEmpty(R)) return;
  const int w = Width(R), h = Height(R);
  HDC memDC = CreateCompatibleDC(DC);
  // The bitmap is made compatible with the target DC and not with memDC: a new memory DC holds a
  // monochrome bitmap, and one compatible with it would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(DC, w, h);
  HGDIOBJ oldBitmap = SelectObject(memDC, bitmap);
  try {
    const TRect local(0, 0, w, h);
    // The off-screen copy keeps the menu's picture grid by moving its origin.
    SetWindowOrgEx(memDC, R.Left, R.Top, nullptr);
    Bar->FillBarBackground(memDC, R, true, clNone, MenuItemBrush(Bar));
    if (Hot) DrawMenuExpandButtonFace(Bar, memDC, R);
    DrawExpandChevrons(Bar, memDC, R, Hot);
    // BitBlt reads its source position in the logical coordinates of memDC. The origin has to
    // return to 0, 0 first, or the copy would start outside the bitmap.
    SetWindowOrgEx(memDC, 0, 0, nullptr);
    BitBlt(DC, R.Left, R.Top, w, h, memDC, 0, 0, SRCCOPY);
    (void)local;
  } catch (...) {
    // The old bitmap is selected again before the delete, since a bitmap still selected into a DC
    // is not freed. The normal path below follows the same order, so a new resource has to be
    // released in both.
    SelectObject(memDC, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memDC);
    throw;
  }
  SelectObject(memDC, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memDC);
  ExcludeRect(DC, R);
}

void TdxBarPainter::DrawMenuExpandButtonFace(TB* Bar, HDC DC, const TRect& R) {
  Edge(DC, R, BDR_RAISEDINNER, BF_RECT);
  // A bar in the plain button-face colour gets the lighter shade so that the hot button stands
  // out; a bar with its own brush keeps it. Comparing handles works because the system returns the
  // same brush for the same colour index.
  Fill(DC, Inflate(R, -1, -1), BarBkBrush(Bar) == SysBrush(COLOR_BTNFACE) ? SysBrush(COLOR_3DLIGHT) : BarBkBrush(Bar));
}

TRect TdxBarPainter::EditContentBounds(const TRect& R) {
  const TRect offsets = CaptionOffsets();
  int top, bottom;
  EditFrameInsets(top, bottom);
  return {R.Left + offsets.Left, R.Top + top, R.Right - offsets.Right, R.Bottom - bottom};
}

void dxbar::SpinTriangle(const TRect& R, bool Up, POINT (&Points)[3]) {
  // The size follows from the width alone: s rows with a base of 2s - 1. A width of 7 gives s = 4
  // and a base of 7. DrawSpinButton passes a rectangle of 2h - 1 by h, for which s comes out as h
  // and the triangle fits exactly.
  const int s = std::max(2, (Width(R) + 1) / 2);
  const int x = R.Left + (Width(R) - (2 * s - 1)) / 2, y = R.Top + (Height(R) - s) / 2;
  if (Up) {
    Points[0] = {x, y + s - 1};
    Points[1] = {x + 2 * s - 2, y + s - 1};
    Points[2] = {x + s - 1, y};
  } else {
    Points[0] = {x, y};
    Points[1] = {x + 2 * s - 2, y};
    Points[2] = {x + s - 1, y + s - 1};
  }
}

void TdxBarPainter::DrawSpinArrow(HDC DC, const TRect& R, bool Up, bool Enabled, bool /*Selected*/) {
  POINT pts[3];
  SpinTriangle(R, Up, pts);
  // A disabled arrow is embossed: a highlight copy one pixel right and down, then the
  // shadow-coloured arrow on top. The copy has to come first, or it would cover part of the arrow.
  if (!Enabled) {
    POINT shifted[3] = {{pts[0].x + 1, pts[0].y + 1}, {pts[1].x + 1, pts[1].y + 1}, {pts[2].x + 1, pts[2].y + 1}};
    const COLORREF hl = GetSysColor(COLOR_BTNHIGHLIGHT);
    FillPolygon(DC, shifted, 3, hl, hl);
  }
  const COLORREF c = GetSysColor(Enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
  FillPolygon(DC, pts, 3, c, c);
}

void TdxBarPainter::DrawFaceText(HDC DC, const TRect& R, const String& Text, bool Pressed) {
  TTextStateKeeper keep(DC);
  RECT r = Pressed ? Offset(R, 1, 1) : R;
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, GetSysColor(COLOR_BTNTEXT));
  DrawText(DC, Text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TdxBarPainter::AdjustForDropDownPart(TP& P, const TRect& PartRect, TdxBarEditLayout& L) {
  if (!P.HasDropDownPart) return;
  // Both ends move back to where the arrow part begins, so neither the text nor the content runs
  // beneath it. The layout must have been calculated before this call, which only corrects it.
  L.TextEnd = PartRect.Left;
  L.ContentEnd = PartRect.Left;
}

// Works from right to left on top of the combo layout. With content 0..100 and an arrow width of
// 11 the arrow button is 89..100. An ellipsis button 16 wide then takes 73..89, and the swatch
// ends at 73 less its right inset.
void TdxBarPainter::CalcPickerLayout(TP& P, const TRect& R, TdxBarEditLayout& L) {
  CalcComboLayout(P, R, L);
  L.EllipsisRect = EllipsisButtonBounds({L.ContentRect.Left, L.ContentRect.Top, L.ButtonRect.Left, L.ContentRect.Bottom});
  const TRect insets = HasPickerSwatch() ? PickerSwatchInsets() : ComboButtonInsets();
  L.SwatchRect = {L.ContentRect.Left + insets.Left, L.ContentRect.Top + insets.Top,
                  (IsEmpty(L.EllipsisRect) ? L.ButtonRect.Left : L.EllipsisRect.Left) - insets.Right,
                  L.ContentRect.Bottom - insets.Bottom};
}

void TdxBarPainter::CalcComboLayout(TP& P, const TRect& R, TdxBarEditLayout& L) {
  const TRect insets = ComboButtonInsets();
  L.ContentRect = {R.Left + insets.Left, R.Top + insets.Top, R.Right - insets.Right, R.Bottom - insets.Bottom};
  TB* bar = ParentOf(P);
  const int arrow = bar ? bar->ComboBoxArrowWidth() : 11;
  L.ButtonRect = {L.ContentRect.Right - arrow, L.ContentRect.Top, L.ContentRect.Right, L.ContentRect.Bottom};
  // The content is cut only after ButtonRect has been taken from its uncut right edge. In the
  // other order the button would move left by its own width.
  L.ContentRect.Right = L.ButtonRect.Left;
  L.ContentEnd = L.ContentRect.Right;
}

// Uses up the row from the left: menu inset, glyph, caption, then content. Outside a menu, a glyph
// of 20 and a caption of 50 with gaps of 3 and 2 give a glyph at 0..20, a caption at 20..75 and a
// TextEnd of 73. A width of 0 leaves that part's fields in L as they came in, so L should start
// out empty.
void TdxBarPainter::CalcEditLayout(TP& P, const TRect& R, TdxBarEditLayout& L, int CaptionWidth, int GlyphWidth) {
  TRect r = R;
  if (P.InMenu()) r.Left += EditMenuInsets(P).Left;
  if (GlyphWidth > 0) {
    L.GlyphRect = {r.Left, r.Top, r.Left + GlyphWidth, r.Bottom};
    r.Left = L.GlyphRect.Right;
  }
  if (CaptionWidth > 0) {
    L.CaptionRect = {r.Left, r.Top, r.Left + CaptionWidth + EditCaptionGap(P) + EditCaptionEndGap(), r.Bottom};
    L.TextEnd = L.CaptionRect.Right - EditCaptionEndGap();
    r.Left = L.CaptionRect.Right;
  }
  const TRect o = EditBorderOffsets();
  L.ContentRect = {r.Left + o.Left, r.Top + o.Top, r.Right - o.Right, r.Bottom - o.Bottom};
  L.ContentEnd = L.ContentRect.Right;
}

void TdxBarPainter::CalcSpinLayout(TP& P, const TRect& R, TdxBarEditLayout& L) {
  // Glyph and caption widths of 0 mean that R is already the edit area alone. The buttons come off
  // the right end, and ContentEnd is set again because CalcEditLayout had put it at the uncut
  // edge.
  CalcEditLayout(P, R, L, 0, 0);
  const int w = SpinButtonWidth(Height(L.ContentRect));
  const TRect buttons{L.ContentRect.Right - w, L.ContentRect.Top, L.ContentRect.Right, L.ContentRect.Bottom};
  L.UpButtonRect = SpinButtonBounds(buttons, true);
  L.DownButtonRect = SpinButtonBounds(buttons, false);
  L.ContentRect.Right = buttons.Left;
  L.ContentEnd = L.ContentRect.Right;
}

// ---- 67 to 110: colours, non-client, metrics, glyphs and text ------------------------------------

void TdxBarPainter::ItemTextColors(TP& P, bool Selected, bool Flat, TColor& First, TColor& Second) {
  // The item's own font colour counts only while the item is enabled. Setting both colours equal
  // makes DrawItemText draw a single pass, so the embossed pair is left to the disabled case.
  if (P.Enabled) {
    const TColor own = P.OwnerControl ? P.OwnerControl->FontColor() : clDefault;
    First = own != clDefault ? own : EnabledTextColor(Selected, Flat);
    Second = First;
  } else {
    DisabledTextColors(Selected, Flat, First, Second);
  }
}

// Measures how much of the window lies outside the client area. A docking style of 0 means
// floating, where frame and caption count. A docked bar with a border takes its insets plus the
// grip, a borderless status bar its own insets, and other borderless bars take nothing.
void TdxBarPainter::CalcBarNonClient(TB* Bar, int DockingStyle, TRect& Insets, bool WithSizeGrip) {
  Insets = {};
  if (DockingStyle != 0) {
    if (Bar->BorderStyleIndex() != 0) {
      Insets = DockedBarInsets(Bar, DockingStyle);
      // A bar without a grip still gets NoGripInset at the same end. With insets of 2 and a grip
      // size of 7 a top bar ends up with a left inset of 9, while its other sides stay at 2.
      const int grip = Bar->ShowsGrip() ? GripSizeDocked() : NoGripInset();
      // Top and bottom bars grow at the left, left and right bars at the top.
      if (DockingStyle == 2 || DockingStyle == 4)
        Insets.Left += grip;
      else
        Insets.Top += grip;
    } else if (Bar->IsStatusBar()) {
      const TRect s = StatusBarInsets();
      Insets = {s.Left, StatusBarTopBand() + s.Top, s.Right, s.Bottom};
      if (WithSizeGrip) Insets.Right += SizeGripSize().cx;
    }
    return;
  }
  Insets = {FrameWidthX(), FrameWidthY(), FrameWidthX(), FrameWidthY()};
  if (Bar->ShowsCaption()) {
    Insets.Left += FloatFrameSideInset();
    Insets.Right += FloatFrameSideInset();
    Insets.Top += SmallCaptionHeightPlus() + FloatFrameTopInset();
    Insets.Bottom += FloatFrameBottomInset();
  }
}

int TdxBarPainter::CalcIconAreaSize(TB* Bar, bool LargeItems) {
  // Large items take 40 units times the bar's scale, rounded to the nearest whole number: a scale
  // of 1.25 gives 50. AdjustMenuItemHeight gets the size by reference and can still change it.
  int size = LargeItems ? static_cast<int>(std::nearbyint(40 * Bar->ItemsScaleRatio())) : Bar->TextSize();
  AdjustMenuItemHeight(size);
  return size;
}

int TdxBarPainter::SubItemArrowSize(TP& /*P*/, TFont* Font) { return Font ? -Font->Height() / 2 : 0; }

int TdxBarPainter::EditMinHeight(HDC DC) { return TextExtent(DC, "Wg").cy + 6; }

// Centres the glyph and then, if a caption is shown, moves it to the edge its layout names.
// CaptionBoundsBesideGlyph gives the caption the other side and has to use the same turned
// directions. A 16 x 16 glyph on the left of a 100 x 40 button lands at 4, 12.
TRect TdxBarPainter::PlaceGlyph(const TRect& R, const TSize& Glyph, TdxBarGlyphLayout Layout, bool Vertical,
                                bool CaptionShown) {
  int x = R.Left + (Width(R) - Glyph.cx) / 2, y = R.Top + (Height(R) - Glyph.cy) / 2;
  if (CaptionShown) {
    if (!Vertical) {
      switch (Layout) {
        case glLeft: x = R.Left + 4; break;
        case glRight: x = R.Right - Glyph.cx - 4; break;
        case glTop: y = R.Top + 2; break;
        case glBottom: y = R.Bottom - Glyph.cy - 2; break;
      }
    } else {
      switch (Layout) {
        case glLeft: y = R.Top + 4; break;
        case glRight: y = R.Bottom - Glyph.cy - 4; break;
        case glTop: x = R.Right - Glyph.cx - 2; break;
        case glBottom: x = R.Left + 2; break;
      }
    }
  }
  return {x, y, x + Glyph.cx, y + Glyph.cy};
}

// An opaque fill uses the brush alone; otherwise the bar paints its own background in R, so that a
// picture goes on beneath the item. Only the opaque path replaces a null brush by the bar's; the
// other passes it on as it is.
void TdxBarPainter::FillItemBackground(TP& P, HDC DC, const TRect& R, HBRUSH Brush, bool Opaque) {
  if (IsEmpty(R)) return;
  TB* bar = ParentOf(P);
  if (Opaque || !bar)
    Fill(DC, R, Brush ? Brush : BarBkBrush(bar));
  else
    bar->FillBarBackground(DC, R, true, clNone, Brush);
}

void TdxBarPainter::DrawItemRing(TP& P, HDC DC, const TRect& R, HBRUSH Brush, bool Opaque) {
  if (IsEmpty(R)) return;
  if (Opaque) {
    Frame(DC, R, Brush);
    return;
  }
  // For the ring of a bar's own background the interior is cut out and the whole rectangle
  // painted, so that only the outer pixel changes. The keeper brings the interior back into the
  // clip for whatever is drawn next.
  TdxBarClipKeeper keep(DC);
  ExcludeRect(DC, Inflate(R, -1, -1));
  FillItemBackground(P, DC, R, Brush, false);
}

void TdxBarPainter::DrawDisabledMark(HDC DC, const TRect& R) { Fill(DC, R, SysBrush(COLOR_BTNSHADOW)); }

void TdxBarPainter::FillBarBackgroundPart(TB* Bar, HDC DC, const TRect& R, HBRUSH Brush) {
  Bar->FillBarBackground(DC, R, true, clNone, Brush);
}

// Settles the image's size and place and leaves the drawing to DrawGlyphImage. The size comes from
// the item, is scaled up in a menu, and follows the large images on a bar with large icons.
void TdxBarPainter::DrawItemGlyph(TBP& P, HDC DC, const TRect& Cell, TdxBarPaintMode PaintType, bool NoGlyph,
                                  bool Selected, bool Down, bool Pressed, bool DroppedDown, bool IsSplit,
                                  bool GrayGlyph) {
  TdxBarItemControl* c = P.OwnerControl;
  TSize glyph = c ? c->GlyphSize() : TSize{16, 16};
  TB* bar = ParentOf(P);
  TdxBarManager* manager = ManagerOf(bar);
  if (PaintType == pmMenu && bar) {
    const double ratio = bar->ItemsScaleRatio();
    if (ratio > 1.0) {
      const TSize before = glyph;
      glyph = {static_cast<int>(std::nearbyint(glyph.cx * ratio)), static_cast<int>(std::nearbyint(glyph.cy * ratio))};
      // If the spare space is odd in both directions the glyph loses one pixel each way, so that
      // it can stand exactly in the middle. In a 24-pixel cell a glyph of 16 scaled by 1.2 becomes
      // 19 and leaves 5, so it is cut to 18 with 3 on each side.
      if (glyph.cx > before.cx && glyph.cy > before.cy && (Width(Cell) - glyph.cx) % 2 != 0 &&
          (Height(Cell) - glyph.cy) % 2 != 0) {
        --glyph.cx;
        --glyph.cy;
      }
    }
  } else if (P.ViewSize != cvsSmall && manager && manager->LargeIcons() && SupportsLargeIcons()) {
    // With a large image list its size counts. Without one the normal size is doubled, 16 to 32,
    // unless the manager uses large images and the item has a large glyph, whose size is kept as
    // reported.
    if (TCustomImageList* large = manager->LargeImages())
      glyph = {large->Width(), large->Height()};
    else if (!(manager->UseLargeImagesForLargeIcons() && c && c->HasLargeGlyph()))
      glyph = {glyph.cx * 2, glyph.cy * 2};
  }
  TRect image;
  if (P.ViewSize == cvsLarge && PaintType != pmMenu) {
    image = PlaceGlyph(Cell, glyph, c ? c->GlyphLayout() : glTop, PaintType == pmVertical, P.ShowsCaption());
  } else {
    // Beside a caption the glyph takes the button extent along the bar; alone it takes the cell.
    TRect area = Cell;
    if (PaintType != pmMenu && P.ShowsCaption()) {
      if (PaintType == pmVertical)
        area.Bottom = std::min(area.Bottom, area.Top + P.ButtonExtent.cy);
      else
        area.Right = std::min(area.Right, area.Left + P.ButtonExtent.cx);
    }
    const int x = area.Left + (Width(area) - glyph.cx) / 2, y = area.Top + (Height(area) - glyph.cy) / 2;
    image = {x, y, x + glyph.cx, y + glyph.cy};
    // This shift belongs to the branch for menus and smaller buttons only. For a large button
    // PaintButtonItem moves the caption rectangle, which is also the glyph cell unless the glyph
    // fills the button.
    int shift = 0;
    if (Down) shift += GlyphPressOffset(Down);
    if (Pressed) shift += GlyphSecondPressOffset(Down);
    image = Offset(image, shift, shift);
  }
  // Must be stored before the caption is placed: PaintButtonItem reads these bounds back to find
  // the side of a large button that the glyph leaves free.
  if (c) c->SetImageBounds(image);
  DrawGlyphImage(P, DC, Cell, image, PaintType, NoGlyph, Selected, Down, Pressed, DroppedDown, IsSplit, GrayGlyph,
                 P.Checked, false);
}

void TdxBarPainter::DrawGlyphImage(TP& P, HDC DC, const TRect& Cell, const TRect& ImageRect,
                                   TdxBarPaintMode PaintType, bool NoGlyph, bool Selected, bool Down, bool Pressed,
                                   bool DroppedDown, bool IsSplit, bool GrayGlyph, bool Checked, bool StaticItem) {
  TdxBarItemControl* c = P.OwnerControl;
  TB* bar = ParentOf(P);
  TdxBarManager* manager = ManagerOf(bar);
  const bool hasImage = c && c->HasImage() && !NoGlyph;
  TSize imageSize = hasImage ? TSize{Width(ImageRect), Height(ImageRect)} : TSize{};
  // Without an image the manager's default glyph size stands in (the button extent less padding).
  if (!hasImage) imageSize = {P.ButtonExtent.cx - ButtonHorzPadding(), P.ButtonExtent.cy - ButtonVertPadding()};
  // A border needs one pixel on every side of the image. A 16 x 16 image gets one in an 18 x 18
  // cell but not in a 17 x 17 one, where the area stays the full cell.
  const bool needsBorder = Width(Cell) >= imageSize.cx + 2 && Height(Cell) >= imageSize.cy + 2;
  const TRect area = needsBorder ? Inflate(Cell, -1, -1) : Cell;
  HBRUSH brush = GlyphBrushFor(c, PaintType, NoGlyph || !hasImage, Selected, Down, Pressed, DroppedDown, StaticItem,
                               GrayGlyph);
  // A painter with a native background draws its state frame first, as the surface the image
  // stands on. The others fill the area, draw the image and add the frame at the end, so exactly
  // one of the two DrawGlyphFrame calls runs.
  if (UsesNativeBackground())
    DrawGlyphFrame(c, DC, brush, needsBorder, Cell, PaintType, !hasImage, Selected, Down, Pressed, DroppedDown,
                   IsSplit);
  if (!UsesNativeBackground() && (!hasImage || GlyphOverBackground(c)))
    FillItemBackground(P, DC, area, brush, ShowsGlyphFrame(c, Down, Pressed, Selected, !hasImage));
  if (!hasImage) {
    DrawMissingGlyphCheck(P, DC, area, Checked, false);
  } else {
    // The background has already been painted in this case, so no brush goes along with the image.
    // The frame call below still needs one and looks it up again when it finds null.
    if (GlyphOverBackground(c)) brush = nullptr;
    const bool menuItem = PaintType == pmMenu;
    // hasImage is true only when c is set, so c can be used here without a check. An item that
    // brings its own disabled look is passed on as enabled, which keeps it from being greyed a
    // second time.
    const int mode = GlyphDrawMode(c->HasOwnDisabledLook() || P.Enabled, FadesDisabledImages(bar), GrayGlyph,
                                   GlyphDrawFlagA(), GlyphDrawFlagB(), Selected, Down, menuItem ? false : Pressed);
    PaintItemImage(DC, ImageRect, area, mode, c->CurrentGlyph(), c->CurrentImages(), c->CurrentImageIndex(),
                   manager ? manager->ImageListBkColor() : clNone, false, true, brush, c->ImageCache(),
                   c->ImageCache() != nullptr);
  }
  if (!UsesNativeBackground())
    DrawGlyphFrame(c, DC, brush ? brush : GlyphBrushFor(c, PaintType, !hasImage, Selected, Down, Pressed, DroppedDown,
                                                        StaticItem, GrayGlyph),
                   needsBorder, Cell, PaintType, !hasImage, Selected, Down, Pressed, DroppedDown, IsSplit);
}

void TdxBarPainter::DrawVerticalText(HDC DC, const String& Text, int AccelPos, TRect R, int Alignment, TColor Color,
                                     UINT Format) {
  const TSize extent = TextExtent(DC, Text);
  if (Alignment == 1)
    R.Top += (Height(R) - extent.cx) / 2;
  else if (Alignment == 2)
    R.Top += Height(R) - extent.cx;
  // Rotated text extends to the left of its origin, so the origin goes to the right side of the
  // centred text. In a column 20 wide with text 14 high it moves (20 + 14) / 2 = 17, and the text
  // covers 3 to 17.
  R.Left += (Width(R) + extent.cy) / 2;
  TRect r = R;
  DrawTextOnDC(DC, Text, r, Format | DT_SINGLELINE, -1, Color, TRANSPARENT);
  // AccelPos counts from 1, and 0 or less means that there is nothing to underline. DrawItemText
  // passes 0 as well when the keyboard cues are hidden.
  if (AccelPos <= 0) return;
  TEXTMETRIC tm{};
  GetTextMetrics(DC, &tm);
  const String before = Text.substr(0, static_cast<std::size_t>(AccelPos - 1));
  // One character, however many bytes it takes.
  std::size_t len = 1;
  // In UTF-8 the first byte tells the length of the character: 0xC3 means 2 bytes, 0xE2 means 3,
  // 0xF0 means 4 and a plain letter 1. Cutting in the middle of a character would give a wrong
  // width for the underline.
  const unsigned char lead = static_cast<unsigned char>(Text[static_cast<std::size_t>(AccelPos - 1)]);
  if (lead >= 0xF0) len = 4;
  else if (lead >= 0xE0) len = 3;
  else if (lead >= 0xC0) len = 2;
  const String accel = Text.substr(static_cast<std::size_t>(AccelPos - 1), len);
  // The text runs downwards, so widths count from the top, which the alignment above has already
  // moved. With 12 pixels of text before the letter and a letter 7 wide, the underline goes from
  // R.Top + 12 to R.Top + 19.
  const int from = R.Top + TextExtent(DC, before).cx;
  const int to = from + TextExtent(DC, accel).cx;
  // R.Left was moved right by (width + text height) / 2 for the rotated origin; the line stands
  // at (left + right - text height) / 2 + descent - 2 of the unshifted rectangle.
  const int originalLeft = R.Left - (Width(R) + extent.cy) / 2;
  const int originalRight = originalLeft + Width(R);
  const int x = (originalLeft + originalRight - extent.cy) / 2 + tm.tmDescent - 2;
  TdxBarScopedPen pen(DC, ColorOf(Color, GetTextColor(DC)));
  DrawLine(DC, x, from, x, to);
}

namespace {

// Underlines follow the keyboard cues of the form the bars belong to, which a sub-menu's own
// window does not share.
bool BarHidesAccelerators(TdxBarItemControl* Control) {
  TCustomdxBarControl* bar = Control ? Control->Parent() : nullptr;
  if (!bar) return false;
  TdxBarManager* manager = bar->BarManager();
  auto* form = manager ? dynamic_cast<TControl*>(manager->Owner()) : nullptr;
  return KeyboardCueHidden(form ? form : bar, UISF_HIDEACCEL);
}

}  // namespace

void TdxBarPainter::DrawItemText(TP& P, HDC DC, const String& Text, const TRect& R, int Alignment, bool Enabled,
                                 bool Selected, bool Vertical, bool Clip, bool Flat, UINT Format) {
  if (Text.empty()) return;
  // Text with DT_NOPREFIX shows its ampersands as they are and has no accelerator, so the cue
  // state of the form is not asked for.
  const bool hideAccelerator = !(Format & DT_NOPREFIX) && BarHidesAccelerators(P.OwnerControl);
  TcxPaintCanvasLevel level(DC, TcxPaintCanvasLevel::dcbSameDCLevel);
  TTextStateKeeper textState(DC);
  // Only rotated text clips through the DC; its clip comes back with the scope.
  std::optional<TdxBarClipKeeper> clipState;
  UINT format = Format | DT_NOCLIP;
  if (Clip) {
    if (Vertical) {
      clipState.emplace(DC);
      AddClipRectangle(DC, R);
    } else {
      format &= ~static_cast<UINT>(DT_NOCLIP);
    }
  }
  TColor first, second;
  // ItemTextColors reads the enabled state from P, but callers may ask for another one. The field
  // is changed for that call only and set back on both paths, as P goes on to be used for the rest
  // of the item.
  const bool saveEnabled = P.Enabled;
  P.Enabled = Enabled;
  try {
    ItemTextColors(P, Selected, IsFlatStyle() || Flat, first, second);
  } catch (...) {
    P.Enabled = saveEnabled;
    throw;
  }
  P.Enabled = saveEnabled;
  SetBkMode(DC, TRANSPARENT);
  if (Vertical) {
    String text = Text;
    int accel = AcceleratorPosition(text, true);
    // Once a position is known the text routine must not treat ampersands as prefixes any more,
    // because DrawVerticalText draws the underline itself. Clearing accel after this line hides
    // the underline but leaves that setting in force.
    if (accel > 0) format |= DT_NOPREFIX;
    if (hideAccelerator) accel = 0;
    // The lower copy of embossed text goes first so that the main colour covers it where they
    // overlap. The horizontal path below keeps the same order.
    if (first != second) DrawVerticalText(DC, text, accel, Offset(R, 1, 1), Alignment, second, format);
    DrawVerticalText(DC, text, accel, R, Alignment, first, format);
    return;
  }
  // The alignment values 0, 1 and 2 are equal to DT_LEFT, DT_CENTER and DT_RIGHT, so they can be
  // joined to the format directly. A value in another order, such as the static item's own
  // alignment, has to be converted first.
  format |= static_cast<UINT>(Alignment) | DT_VCENTER;
  if (hideAccelerator) format |= DT_HIDEPREFIX;
  if (first != second) {
    TRect shifted = Offset(R, 1, 1);
    DrawTextOnDC(DC, Text, shifted, format, -1, second, TRANSPARENT);
  }
  TRect r = R;
  DrawTextOnDC(DC, Text, r, format, -1, first, TRANSPARENT);
}

// R is changed for the caller: it comes back one pixel smaller on each side, so that the item is
// then painted inside the sunken edge.
void TdxBarPainter::DrawLoweredFrame(HDC DC, TRect& R) {
  Edge(DC, R, BDR_SUNKENOUTER, BF_RECT);
  R = Inflate(R, -1, -1);
}

// Looks for a brush on the item, then on its bar, and ends with the button face. The state
// arguments are ignored here; they are there for overrides that choose a brush by state.
HBRUSH TdxBarPainter::GlyphBrushFor(TdxBarItemControl* C, TdxBarPaintMode, bool, bool, bool, bool, bool, bool, bool) {
  HBRUSH brush = C ? C->BkBrush() : nullptr;
  if (!brush && C && C->Parent()) brush = C->Parent()->BkBrush();
  return brush ? brush : SysBrush(COLOR_BTNFACE);
}

bool TdxBarPainter::SelectedLooksFlat() { return IsFlatStyle() && !HighContrast(); }

// DrawGlyphImage passes the result on as the opaque flag of its background fill: true paints the
// brush, false lets the bar's background show. With an image the selected and pressed states do
// not count, only a rarely used item or one with its own brush.
bool TdxBarPainter::ShowsGlyphFrame(TdxBarItemControl* C, bool Down, bool Pressed, bool Selected, bool NoGlyph) {
  const bool rarely = C && C->IsRarelyUsed();
  if (NoGlyph) return rarely || Down || Pressed || Selected;
  return rarely || (C && C->HasOwnBkBrush());
}

// True means that the background is painted before the image, which then gets no brush. A rarely
// used item is left out on a bar with its own background, as it is filled with a brush and not
// with the bar's picture.
bool TdxBarPainter::GlyphOverBackground(TdxBarItemControl* C) {
  if (UsesNativeBackground()) return true;
  return C && !C->IsRarelyUsed() && C->Parent() && C->Parent()->HasOwnBackground();
}

int TdxBarPainter::ParentArrowAreaWidth(TdxBarItemControl* C) {
  TB* bar = C ? C->Parent() : nullptr;
  return bar && bar->IsMenu() ? bar->TextSize() + 1 : 0;
}

int TdxBarPainter::FrameWidthX() { return GetSystemMetrics(SM_CXFRAME); }
int TdxBarPainter::FrameWidthY() { return GetSystemMetrics(SM_CYFRAME); }

// The width is made odd as the last step, since doubling for large icons always gives an even
// number. Layout and painting both have to use this method, or the arrow part would not match the
// room kept for it.
int TdxBarPainter::DropArrowPartWidth(TdxBarManager* Manager, bool LargeIcons) {
  int w = Manager ? Manager->ButtonArrowWidth() : 11;
  if (LargeIcons) w *= 2;
  return MadeOdd(w);
}

int TdxBarPainter::LargeDropArrowPartWidth(TdxBarManager* Manager) {
  return Manager ? Manager->LargeButtonArrowWidth() : 13;
}

void TdxBarPainter::FillDockBackground(TdxDockControl* Dock, HDC DC, const TRect& R, const TRect& Origin,
                                       HBRUSH Brush, TColor Color) {
  TdxBarManager* Manager = Dock ? Dock->BarManager() : nullptr;
  TBitmap* picture = Manager ? Manager->Backgrounds()->Bar() : nullptr;
  // A missing or empty picture is passed on as null, which leaves the colour and the brush for the
  // fill. Origin is kept apart from R, so a partial repaint can keep the picture in line with its
  // surroundings.
  FillOrTile(DC, R, Origin, picture && !picture->Empty() ? picture->Handle() : nullptr, Color, Brush);
}

// ---- 111 to 185: shadows, brushes, toolbars, frames, captions, marks, status bars ---------------

bool TdxBarPainter::WantsShadow(TB* Bar) { return IsFlatForShifts() && !(Bar && Bar->NoShadow()); }

bool TdxBarPainter::ShadowAgainstOwner(TB* Bar) {
  if (!WantsShadow(Bar)) return false;
  auto* owner = Bar ? dynamic_cast<TB*>(Bar->OwnerControl()) : nullptr;
  return !owner || owner->NoShadow();
}

HBRUSH TdxBarPainter::ControlBrush(TB* Bar) { return BarBrush(Bar); }

void TdxBarPainter::FillDockedBarBackground(TB* Bar, HDC DC, const TRect& R, HBRUSH Brush) {
  Bar->FillBarBackground(DC, R, true, clNone, Brush);
}

void TdxBarPainter::FillFloatBarBackground(TB* Bar, HDC DC, const TRect& R, HBRUSH Brush) {
  TdxBarManager* manager = ManagerOf(Bar);
  TBitmap* picture = manager ? manager->Backgrounds()->Bar() : nullptr;
  FillOrTile(DC, R, R, picture && !picture->Empty() ? picture->Handle() : nullptr, clBtnFace, Brush);
}

void TdxBarPainter::FillSizeGripArea(TB* Bar, HDC DC, const TRect& R) {
  if (IsEmpty(R)) return;
  Fill(DC, R, ControlBrush(Bar));
}

// This method and the brush lookups after it return system brushes or the shared checker brush.
// Callers only borrow them and must not delete them.
HBRUSH TdxBarPainter::ToolbarBrush(TdxBarManager*) { return SysBrush(COLOR_BTNFACE); }
HBRUSH TdxBarPainter::BarBrush(TB* Bar) { return ToolbarBrush(ManagerOf(Bar)); }
HBRUSH TdxBarPainter::DownBrush(TdxBarManager*) { return CheckerBrush ? CheckerBrush : SysBrush(COLOR_BTNHIGHLIGHT); }
HBRUSH TdxBarPainter::DownHotBrush(TdxBarManager*) { return SysBrush(COLOR_BTNFACE); }
HBRUSH TdxBarPainter::HotBrush(TdxBarManager*) { return SysBrush(COLOR_HIGHLIGHT); }

// Adds up the height an edit needs around its text: caption offsets at the top and bottom plus the
// frame insets. EditContentBounds takes the same frame insets off again, so a change to either
// method has to keep them in step.
int TdxBarPainter::EditTextAreaHeight(int TextHeight) {
  const TRect offsets = CaptionOffsets();
  int top, bottom;
  EditFrameInsets(top, bottom);
  return TextHeight + offsets.Top + offsets.Bottom + top + bottom;
}

void TdxBarPainter::FillFloatCaption(TB* /*Bar*/, HDC DC, const TRect& R, HBRUSH Brush) { Fill(DC, R, Brush); }

int TdxBarPainter::SmallCaptionHeight() {
  NONCLIENTMETRICS m;
  m.cbSize = 340;
  // If the settings cannot be read, the system metric for small captions takes over, so that the
  // caption still has a usable height. The structure's size field has to be filled in before the
  // call.
  if (!SystemParametersInfo(SPI_GETNONCLIENTMETRICS, m.cbSize, &m, 0)) return GetSystemMetrics(SM_CYSMCAPTION);
  return m.iSmCaptionHeight;
}

void TdxBarPainter::FillBarBackground(TB* Bar, HDC DC, const TRect& R, const TRect& Origin, HBRUSH Brush,
                                      TColor Color) {
  if (IsEmpty(R)) return;
  TdxBarManager* manager = ManagerOf(Bar);
  // The first source that applies wins: the bar's own picture, the manager's picture for a status
  // bar, the bar's own colour, and then the docked or floating background. A new source has to be
  // placed with care, as it hides the ones after it.
  if (TBitmap* own = Bar->BackgroundBitmap(); own && !own->Empty()) {
    FillOrTile(DC, R, Origin, own->Handle(), Color, Brush);
  } else if (Bar->IsStatusBar() && manager && !manager->Backgrounds()->Bar()->Empty()) {
    FillStatusBarBackground(Bar, DC, R, Origin, Brush);
  } else if (Bar->BarColor() != clDefault) {
    FillColor(DC, R, ColorToRGB(Bar->BarColor()));
  } else if (Bar->DockingStyleIndex() != 0) {
    FillDockedBarBackground(Bar, DC, R, Brush);
  } else {
    FillFloatBarBackground(Bar, DC, R, Brush);
  }
}

void TdxBarPainter::DrawToolbarSeparator(TB* Bar, HDC DC, const TRect& R, bool Vertical, HBRUSH Brush) {
  // The background is painted in pieces around the etched line, which is two pixels thick, so the
  // line is not painted over. With a margin of 2 in a cell 6 wide and 20 high, the line takes
  // columns 0 and 1 from row 2 to 18, and the background gets the rest.
  const int margin = ToolbarSeparatorMargin();
  TRect line = R;
  if (Vertical) {
    FillBarBackgroundPart(Bar, DC, {R.Left, R.Top, R.Right, R.Top + margin}, Brush);
    FillBarBackgroundPart(Bar, DC, {R.Left, R.Bottom - margin, R.Right, R.Bottom}, Brush);
    line.Top += margin;
    line.Bottom -= margin;
    FillBarBackgroundPart(Bar, DC, {line.Left, line.Top + 2, line.Right, line.Bottom}, Brush);
    Edge(DC, line, EDGE_ETCHED, BF_TOP);
  } else {
    FillBarBackgroundPart(Bar, DC, {R.Left, R.Top, R.Left + margin, R.Bottom}, Brush);
    FillBarBackgroundPart(Bar, DC, {R.Right - margin, R.Top, R.Right, R.Bottom}, Brush);
    line.Left += margin;
    line.Right -= margin;
    FillBarBackgroundPart(Bar, DC, {line.Left + 2, line.Top, line.Right, line.Bottom}, Brush);
    Edge(DC, line, EDGE_ETCHED, BF_LEFT);
  }
}

void TdxBarPainter::DrawButtonFace(TB* Bar, HDC DC, const TRect& R, int State, bool Active) {
  // State is 0 for normal, 1 for hot and 2 for pressed, as DrawCaptionButtons passes it. In the
  // normal state the button takes the caption's colour and so blends into it; the other two get a
  // frame with the fill one pixel inside.
  if (State == 0) {
    FillColor(DC, R, ColorToRGB(FloatCaptionColor(Active)));
    return;
  }
  DrawHotFrame(DC, R);
  TdxBarManager* manager = ManagerOf(Bar);
  Fill(DC, Inflate(R, -1, -1), State == 1 ? HotBrush(manager) : DownHotBrush(manager));
}

// Narrows the text rectangle step by step before any text is drawn: close button, mark, then the
// extra caption buttons. The text is clipped to what remains, and the buttons and the mark arrow
// are drawn last.
void TdxBarPainter::DrawFloatCaption(TB* Bar, HDC DC, const TRect& R, const String& Caption, HBRUSH Brush,
                                     bool Active) {
  if (IsEmpty(R)) return;
  // The band and the one pixel below it.
  Fill(DC, {R.Left, R.Top, R.Right, R.Bottom + 1}, Brush);
  if (FloatCaptionIsFlat()) FillFloatCaption(Bar, DC, R, Brush);
  TRect textRect = R;
  if (Bar->HasCloseButton()) textRect.Right -= SmallCaptionHeight();
  // The client rectangle may be empty here because MarkBounds uses only the caption for a floating
  // bar. The mark may stand at either end, so its place decides whether the text starts after it
  // or ends before it.
  TRect markRect = Bar->HasMark() ? MarkBounds(Bar, {}, R) : TRect{};
  const bool markAtStart = Bar->HasMark() && markRect.Left < R.Left + Width(R) / 2;
  if (markAtStart)
    textRect.Left = FloatCaptionTextOrigin(Bar, textRect, markRect);
  else
    textRect.Left += 2;
  TdxBarCaptionButtons* buttons = CaptionButtonsOf(Bar);
  if (buttons) {
    // The buttons end where the mark begins if it is on the right. With a caption height of 16 and
    // a mark starting at 166, two buttons take 150..166 and 134..150, and the text ends at 134.
    const int buttonsEnd = Bar->HasMark() && !markAtStart ? std::min(textRect.Right, markRect.Left) : textRect.Right;
    textRect.Right = std::min(textRect.Right, PlaceCaptionButtons(buttons, R, buttonsEnd));
  }
  TdxBarManager* manager = ManagerOf(Bar);
  HFONT font = CreateSmallCaptionFont(manager ? manager->Font() : nullptr, manager && manager->UseSystemFont());
  HGDIOBJ oldFont = SelectObject(DC, font);
  {
    TTextStateKeeper keep(DC);
    SetTextColor(DC, ColorToRGB(FloatCaptionTextColor(Active)));
    SetBkColor(DC, ColorToRGB(FloatCaptionColor(Active)));
    // A flat caption has its background from FillFloatCaption, which opaque text would paint over,
    // so only the letters are drawn. Otherwise the text call fills its own rectangle with the
    // caption colour.
    SetBkMode(DC, FloatCaptionIsFlat() ? TRANSPARENT : OPAQUE);
    TEXTMETRIC tm{};
    GetTextMetrics(DC, &tm);
    const int y = R.Top + (Height(R) - tm.tmHeight) / 2;
    RECT clip = textRect;
    const UINT options = FloatCaptionIsFlat() ? ETO_CLIPPED : (ETO_OPAQUE | ETO_CLIPPED);
    try {
      ExtTextOut(DC, textRect.Left, y, options, &clip, Caption.c_str(), static_cast<UINT>(Caption.size()), nullptr);
    } catch (...) {
      SelectObject(DC, oldFont);
      DeleteObject(font);
      throw;
    }
  }
  // The caption font is created for this call, so the old one has to be selected again before the
  // delete. The handler above does the same when drawing the text throws.
  SelectObject(DC, oldFont);
  DeleteObject(font);
  if (buttons) DrawCaptionButtons(Bar, DC, buttons, Active);
  if (Bar->HasMark()) DrawMarkArrow(Bar, DC, markRect, Active);
}

TdxBarCaptionButtons* TdxBarPainter::CaptionButtonsOf(TB* Bar) {
  auto* toolbar = dynamic_cast<TdxBarControl*>(Bar);
  return toolbar ? toolbar->ShownCaptionButtons() : nullptr;
}

int TdxBarPainter::PlaceCaptionButtons(TdxBarCaptionButtons* Buttons, const TRect& Caption, int End) {
  // Square cells from the end towards the text, the first button nearest the end; one that would
  // reach over the caption's start gets no room and so takes no clicks.
  const int side = Height(Caption);
  int right = End;
  for (int i = 0; i < Buttons->Count(); ++i) {
    TdxBarCaptionButton* button = Buttons->Items(i);
    // The end does not move when a button is skipped and the cells are all the same size, so the
    // buttons after it get no room either.
    if (right - side < Caption.Left) {
      button->SetRect({});
      continue;
    }
    button->SetRect({right - side, Caption.Top, right, Caption.Bottom});
    right -= side;
  }
  return right;
}

void TdxBarPainter::DrawCaptionButtons(TB* Bar, HDC DC, TdxBarCaptionButtons* Buttons, bool Active) {
  for (int i = 0; i < Buttons->Count(); ++i) {
    TdxBarCaptionButton* button = Buttons->Items(i);
    const TRect r = button->Rect();
    // Relies on the rectangles that PlaceCaptionButtons has just stored on the buttons; an empty
    // one marks a button without room. Calling this without placing the buttons first would draw
    // them where they last stood.
    if (IsEmpty(r)) continue;
    const int state = button->State();
    DrawButtonFace(Bar, DC, r, state == dxBarCaptionButtonPressed ? 2 : state == dxBarCaptionButtonHot ? 1 : 0, Active);
    TBitmap* glyph = button->Glyph();
    if (!glyph || glyph->Empty()) continue;
    // A glyph larger than its cell is limited to the cell's size, a smaller one keeps its own and
    // is centred. A pressed button moves its glyph by one pixel, but not its face.
    const int w = std::min(glyph->Width(), Width(r)), h = std::min(glyph->Height(), Height(r));
    TRect cell{r.Left + (Width(r) - w) / 2, r.Top + (Height(r) - h) / 2, 0, 0};
    cell.Right = cell.Left + w;
    cell.Bottom = cell.Top + h;
    if (state == dxBarCaptionButtonPressed) cell = Offset(cell, 1, 1);
    DrawGlyphEnabled(DC, cell, glyph, button->Enabled());
  }
}

void TdxBarPainter::DrawMarkArrow(TB* /*Bar*/, HDC DC, const TRect& MarkRect, bool Active) {
  DrawMarkDropArrow(DC, MarkRect, FloatCaptionGlyphColor(Active, 0));
}

void TdxBarPainter::DrawMark(TB* Bar, HDC DC, const TRect& R) {
  if (IsEmpty(R)) return;
  TdxFadingObjectHelper* fading = Bar->MarkFadingHelper();
  // The fading image stands in for the mark's background while a fade is running. If there is no
  // helper, it is idle or it could not draw, the normal background is painted. The content comes
  // on top in every case.
  if (!fading || fading->IsIdle() || !fading->DrawFadingImage(DC, R))
    DrawMarkBackground(Bar, DC, R, BarBkBrush(Bar));
  DrawMarkContent(Bar, DC, R);
}

void TdxBarPainter::DrawStatusBarGrip(TB* Bar, HDC DC, const TRect& R, HBRUSH Brush) {
  if (IsEmpty(R)) return;
  FillBarBackgroundPart(Bar, DC, R, Brush);
  DrawBarSizeGrip(DC, R);
}

void TdxBarPainter::FillStatusBarTopBand(TB* Bar, HDC DC, const TRect& R, HBRUSH Brush) {
  FillBarBackgroundPart(Bar, DC, {R.Left, R.Top, R.Right, R.Top + StatusBarTopBand()}, Brush);
}

TRect TdxBarPainter::MarkBounds(TB* Bar, const TRect& Client, const TRect& Caption) {
  const int style = Bar->DockingStyleIndex();
  if (style == 1 || style == 3) return {Client.Left, Client.Bottom - MarkSize(), Client.Right, Client.Bottom};
  if (style == 2 || style == 4) return {Client.Right - MarkSize(), Client.Top, Client.Right, Client.Bottom};
  // On a floating bar the mark is a square as high as the caption, left of the close button. With
  // a caption 0..200 wide and 16 high and a close button of 14, it ends at 200 - 15 = 185 and
  // starts at 169. If it does not fit, it is moved to the caption's start and keeps its width.
  const int side = Height(Caption);
  int right = Caption.Right;
  if (Bar->HasCloseButton()) right -= CloseButtonSize().cx + 1;
  int left = right - side;
  if (left < Caption.Left) {
    left = Caption.Left;
    right = left + side;
  }
  return {left, Caption.Top, right, Caption.Bottom};
}

void TdxBarPainter::RedrawMark(TB* Bar, const TRect& Client, const TRect& Caption) {
  if (!Bar->HandleAllocated()) return;
  // A docked bar's mark is invalidated and drawn with the next paint. A floating bar has it in the
  // caption, outside the client area that InvalidateRect covers, so it is drawn at once through a
  // window DC. Caption therefore has to be in window coordinates there.
  if (Bar->DockingStyleIndex() != 0) {
    RECT r = MarkRedrawBounds(Bar, Client, Caption);
    InvalidateRect(Bar->Handle(), &r, FALSE);
    return;
  }
  HDC dc = GetWindowDC(Bar->Handle());
  try {
    DrawMarkArrow(Bar, dc, MarkBounds(Bar, Client, Caption), true);
  } catch (...) {
    ReleaseDC(Bar->Handle(), dc);
    throw;
  }
  ReleaseDC(Bar->Handle(), dc);
}

void TdxBarPainter::FillStatusBarBackground(TB* Bar, HDC DC, const TRect& R, const TRect& Origin, HBRUSH Brush) {
  if (UsesNativeBackground() && HasVisualStyles({tciStatus})) {
    const RECT client = Bar->ClientRect();
    TdxBarXPPainter::FillThemedStatusBar(DC, R, Origin, client, Bar->BackgroundCache());
    return;
  }
  TdxBarManager* manager = ManagerOf(Bar);
  TBitmap* picture = manager ? manager->Backgrounds()->Bar() : nullptr;
  FillOrTile(DC, R, Origin, picture && !picture->Empty() ? picture->Handle() : nullptr, clBtnFace, Brush);
}

TSize TdxBarPainter::SizeGripSize() {
  if (HasVisualStyles({tciStatus})) return TdxBarXPPainter::ThemedBarSizeGripSize();
  return {GetSystemMetrics(SM_CXHSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
}

TRect TdxBarPainter::CheckCellBounds(TP& /*P*/, HDC /*DC*/, const TRect& R, bool /*Flag*/) {
  return {R.Left, R.Top, R.Left + Height(R), R.Bottom};
}

int TdxBarPainter::ItemIconAreaWidth(TdxBarItemControl* C) {
  TB* bar = C ? C->Parent() : nullptr;
  return bar ? bar->IconAreaSize() : 0;
}

HBRUSH TdxBarPainter::ButtonBrush(TP& P) { return ItemBkBrush(P); }

bool TdxBarPainter::ButtonUsesBrush(TP& P) {
  const bool rarely = P.OwnerControl && P.OwnerControl->IsRarelyUsed();
  // FillDropArrowPart passes this on as the opaque flag. A flat button that is selected or dropped
  // down is thus filled with its state brush instead of the bar's background.
  return rarely || (IsFlatStyle() && (P.IsSelected || P.IsDropDown));
}

bool TdxBarPainter::ButtonFillsHot(TP& P) {
  if (IsFlatStyle()) {
    const bool whiteFace = GetSysColor(COLOR_BTNFACE) == RGB(255, 255, 255);
    // In a flat look with a white button face a selected item counts, except on a toolbar while
    // its menu is open. In a menu an item whose sub-menu is open counts with a face of any colour.
    return (whiteFace && P.IsSelected && (P.InMenu() || !P.IsDropDown)) || (P.InMenu() && P.IsDropDown);
  }
  return IsFlatForShifts() && P.IsDropDown;
}

void TdxBarPainter::PressedShift(TBP& P, TRect& R) {
  if (IsFlatForShifts()) return;
  // Moves the content by 0, 1 or 2 pixels: one for pressed or down, a second when a button that is
  // already down is pressed. In a look that is flat for shifts the content stays in place.
  int shift = 0;
  if (P.IsPressed || P.Down) ++shift;
  if (P.IsPressed && P.Down) ++shift;
  R = Offset(R, shift, shift);
}

void TdxBarPainter::PressedShiftIfNotFlat(TBP& P, TRect& R) {
  if (!IsFlatForShifts() && P.IsPressed) R = Offset(R, 1, 1);
}

// ---- 186 to 232: buttons, drop-down parts, combos, menus ----------------------------------------

void TdxBarPainter::PaintButtonItem(TBP& P, HDC DC, const TRect& R) {
  if (IsEmpty(R)) return;
  // One paint-canvas level for the captions, shortcut and description lines below.
  TcxPaintCanvasLevel level(DC, TcxPaintCanvasLevel::dcbSameDCLevel);
  TRect r = R;
  if (P.Lowered) DrawLoweredFrame(DC, r);
  TB* bar = ParentOf(P);
  TdxBarManager* manager = ManagerOf(bar);
  const bool selected = P.IsSelected;
  const bool pressed = P.DrawDownFrame || P.IsPressed;
  const bool noGlyph = !P.ShowsGlyph() || !(P.OwnerControl && P.OwnerControl->HasImage());
  if (P.InMenu()) {
    const int iconArea = bar ? MenuIconAreaSize(bar) : 19;
    // The glyph column is painted before the glyph so that it lies beneath it. A painter that
    // fills this area in its own way would otherwise cover the glyph.
    DrawMenuGlyphArea(P, DC, r);
    const TRect glyphCell = MenuGlyphBounds(r, iconArea);
    DrawItemGlyph(P, DC, glyphCell, pmMenu, noGlyph, selected, P.Down, false, P.IsDropDown, false, false);
    TRect text = MenuTextBounds(r, iconArea);
    TRect captionRect = text;
    HDC dc = DC;
    if (bar && bar->ShowsDescriptions()) {
      const int h = TextExtent(dc, "Wg").cy;
      const int H = Height(r);
      // The free height is split into quarters, two of which stay below the two description lines.
      // With a row of 48 and a line height of 13 that is (48 - 39) / 4 = 2, so the block starts at
      // 48 - 4 - 26 = 18 and the caption gets the rows above it.
      const int blockTop = r.Bottom - 2 * ((H - 3 * h) / 4) - 2 * h;
      if (!P.Description.empty()) {
        const TRect block(text.Left, blockTop, text.Right - bar->TextSize(), r.Bottom);
        captionRect.Bottom = blockTop;
        TStringList lines;
        {
          TcxPaintCanvasLevel level(dc, TcxPaintCanvasLevel::dcbSameDCLevel);
          if (level.Canvas()) WrapTextToLines(P.Description, level.Canvas(), block, &lines);
        }
        // There is room for two lines. The first stays as wrapped and the rest of the description
        // becomes one line, which DT_END_ELLIPSIS then shortens. Cutting by the length of the
        // first line relies on that line being the unchanged start of the text.
        if (lines.Count() > 2) {
          const String first = lines.Strings(0);
          String rest = P.Description.substr(std::min(P.Description.size(), first.size()));
          const auto b = rest.find_first_not_of(" \t\r\n");
          const auto e = rest.find_last_not_of(" \t\r\n");
          rest = b == String::npos ? String() : rest.substr(b, e - b + 1);
          lines.Clear();
          lines.Add(first);
          lines.Add(rest);
        }
        for (int i = 0; i < lines.Count(); ++i) {
          const TRect line(block.Left, block.Top + i * h, block.Right, block.Top + (i + 1) * h);
          DrawItemText(P, dc, lines.Strings(i), line, 0, P.Enabled, selected, false, true, false,
                       DT_END_ELLIPSIS | DT_SINGLELINE);
        }
      }
    }
    // A menu with descriptions shows every caption bold.
    HFONT boldFont = nullptr;
    HGDIOBJ oldFont = nullptr;
    if (bar && bar->ShowsDescriptions()) {
      LOGFONT lf{};
      // The bold font is a copy of the one in the DC with only the weight changed, so face and
      // size match the rest of the menu. The descriptions are drawn before it is selected and the
      // shortcut after it is gone, so both stay in normal weight.
      GetObject(GetCurrentObject(dc, OBJ_FONT), sizeof(lf), &lf);
      lf.lfWeight = FW_BOLD;
      boldFont = CreateFontIndirect(&lf);
      oldFont = SelectObject(dc, boldFont);
    }
    try {
      DrawItemText(P, dc, P.Caption, captionRect, 0, P.Enabled, selected, false, false, false, DT_SINGLELINE);
    } catch (...) {
      if (boldFont) {
        SelectObject(dc, oldFont);
        DeleteObject(boldFont);
      }
      throw;
    }
    if (boldFont) {
      SelectObject(dc, oldFont);
      DeleteObject(boldFont);
    }
    if (!P.ShortCut.empty()) {
      const int size = bar ? bar->TextSize() : 19;
      // The shortcut is aligned to the right and ends the bar's text size plus 5 pixels before the
      // edge, which keeps it off the arrow. It takes the caption's rows, so it stays level with
      // the caption when a description follows.
      const TRect sc(text.Left, captionRect.Top, text.Right - (size + 5), captionRect.Bottom);
      DrawItemText(P, dc, P.ShortCut, sc, 2, P.Enabled, selected, false, false, false, DT_SINGLELINE);
    }
    if (P.HasDropDownPart && !P.IsCustomizing)
      DrawDropDownPart(P, DC, r);
    else if (P.IsDropDown || (!P.IsButtonControl && P.ArrowSize.cx > 0 && !P.IsCustomizing))
      DrawSubItemArrow(P, DC, r);
    return;
  }
  const bool large = P.ViewSize == cvsLarge;
  const int partWidth = P.HasDropDownPart && manager ? DropArrowPartWidth(manager, P.ViewSize != cvsSmall) : 0;
  TRect caption = r;
  if (P.HasDropDownPart) caption.Right -= partWidth;
  if (large) {
    // Bars paint no background under their items: the pixel the inset leaves is the bar's.
    DrawItemRing(P, DC, caption, nullptr, false);
    caption = Inflate(caption, -1, -1);
    PressedShift(P, caption);
  }
  // The glyph cell carries the button's state frame: the whole button when the glyph fills it,
  // else the part before the drop-down (the glyph then stands before the caption).
  const TRect cell = P.GlyphFillsButton ? r : caption;
  DrawItemGlyph(P, DC, cell, P.PaintType, noGlyph, selected, P.Down, pressed, P.IsDropDown, P.HasDropDownPart,
                P.GrayGlyph);
  if (P.ShowsCaption()) {
    int alignment = 0;
    // Reads what DrawItemGlyph stored during this same paint. If the caption were drawn before the
    // glyph, it would be placed from the bounds of an earlier paint.
    const TRect glyphRect = P.ShowsGlyph() && P.OwnerControl ? TRect(P.OwnerControl->ImageBounds()) : TRect{};
    const TRect textRect = CaptionBoundsBesideGlyph(P, caption, glyphRect, alignment);
    DrawButtonCaption(P, DC, textRect, alignment);
  }
  if ((P.HasDropDownPart || P.IsDropDown || P.ArrowSize.cx > 0) && !P.IsCustomizing) {
    if (P.HasDropDownPart)
      DrawDropDownPart(P, DC, r);
    else if (!P.IsButtonControl && P.ArrowSize.cx > 0)
      DrawSubItemArrow(P, DC, r);
  }
}

void TdxBarPainter::DrawButtonCaption(TBP& P, HDC DC, const TRect& R, int Alignment) {
  if (P.Caption.empty()) return;
  DrawItemCaption(P, DC, R, Alignment, DT_SINGLELINE);
}

void TdxBarPainter::DrawDropArrowPart(TBP& P, HDC DC, const TRect& R) {
  TRect r = R;
  // Outside the flat look an open drop-down moves its arrow like a pressed button. On a bar a part
  // of 9 pixels or less keeps its arrow in place; in a menu the width does not matter.
  if (P.IsDropDown && !IsFlatForShifts() && (Width(R) > 9 || P.InMenu())) r = Offset(r, 1, 1);
  const TColor color = ArrowColor(P, P.HighlightFlag, P.ArrowColorFlag);
  const bool enabled = P.Enabled && P.DropDownEnabled;
  if (P.InMenu())
    DrawSideArrow(DC, r, color, enabled, P.IsSelected && !IsFlatStyle(), BarArrowFittedSize(r, adRight));
  else
    DrawDownArrow(DC, r, color, enabled, false, BarArrowFittedSize(r, adDown));
}

void TdxBarPainter::FillDropArrowPart(TBP& P, HDC DC, const TRect& R) {
  FillItemBackground(P, DC, R, ButtonBrush(P), ButtonUsesBrush(P));
}

void TdxBarPainter::DrawDropDownPart(TBP& P, HDC DC, const TRect& R) {
  TdxBarManager* manager = ManagerOf(P);
  const int width = P.InMenu() ? (ParentOf(P) ? ParentOf(P)->TextSize() : 19)
                               : DropArrowPartWidth(manager, P.ViewSize != cvsSmall);
  TRect part(R.Right - width, R.Top, R.Right, R.Bottom);
  const bool flatOnToolbar = IsFlatStyle() && !P.InMenu();
  // A flat button on a toolbar lets the arrow part begin one pixel earlier, so that it takes in
  // the last column of the part before it.
  if (flatOnToolbar) part.Left -= 1;
  // While a flat toolbar button is dropped down the arrow part is not filled, so what the glyph
  // cell has painted there stays and only the arrow is added.
  if (!(flatOnToolbar && P.IsDropDown)) FillDropArrowPart(P, DC, part);
  DrawDropArrowPart(P, DC, part);
}

void TdxBarPainter::DrawSubItemArrow(TBP& P, HDC DC, const TRect& R) {
  TRect r = R;
  if (!P.InMenu()) PressedShift(P, r);
  const TColor color = ArrowColor(P, P.HighlightFlag, P.ArrowColorFlag);
  // Only an item on a horizontal bar opens downwards and gets a down arrow. Menus and vertical
  // bars share the side arrow below, where a menu takes its text size as the width of the cell.
  if (P.PaintType == pmHorizontal) {
    const int w = P.ArrowSize.cx > 0 ? P.ArrowSize.cx : 11;
    const TRect cell(r.Right - w, r.Top, r.Right, r.Bottom);
    DrawDownArrow(DC, cell, color, P.Enabled, false, BarArrowFittedSize(cell, adDown));
    return;
  }
  TB* bar = ParentOf(P);
  const int w = P.InMenu() && bar ? bar->TextSize() : (P.ArrowSize.cx > 0 ? P.ArrowSize.cx : 11);
  const TRect cell(r.Right - w, r.Top, r.Right, r.Bottom);
  // The arrow fits a square as wide as the menu's arrow area.
  const int side = MenuArrowWidth(bar ? bar->TextSize() : 19);
  // The arrow's size comes from this square, but it is drawn in the full cell. A row made higher
  // by a description therefore moves the arrow to its middle without making it bigger.
  const TRect fit(cell.Left, cell.Top, cell.Left + side, cell.Top + side);
  DrawSideArrow(DC, cell, color, P.Enabled, P.IsSelected && P.InMenu() && !IsFlatStyle(),
                BarArrowFittedSize(fit, adRight));
}

TColor TdxBarPainter::ComboArrowColor(TP& P) {
  if (!IsFlatStyle() && !P.Enabled) return clDefault;
  return SystemColor(COLOR_BTNTEXT);
}

void TdxBarPainter::DrawComboButton(TP& P, HDC DC, const TRect& R, bool Selected, bool DroppedDown) {
  TRect r = R;
  HBRUSH brush = ComboButtonBrush(P);
  // The face takes r by reference and may shrink it by its border. The arrow is sized and placed
  // after that, from the space left inside.
  DrawComboButtonFace(P, DC, r, brush, Selected, DroppedDown);
  const int size = MadeOdd(Width(r) / 4);
  DrawComboArrow(DC, r, size, ComboArrowColor(P), P.Enabled);
}

void TdxBarPainter::DrawDropDownListBorder(HDC DC, const TRect& R, TColor InnerColor) {
  Frame(DC, R, SysBrush(COLOR_BTNSHADOW));
  HBRUSH inner = CreateSolidBrush(ColorOf(InnerColor, GetSysColor(COLOR_WINDOW)));
  Frame(DC, Inflate(R, -1, -1), inner);
  DeleteObject(inner);
}

TdxBarMenuMarks TdxBarPainter::CalcMenuMarks(HDC DC, int TextSize) {
  TdxBarMenuMarks m;
  m.TextSize = TextSize;
  m.ArrowWidth = MenuArrowWidth(TextSize);
  m.MarkHeight = TextExtent(DC, "0").cy + 1;
  const int chevron = MenuChevronSize(m.MarkHeight);
  // The text height plus one sets the mark's height, unless the chevron that fits in it has an odd
  // size. The height then follows the chevron: a size of 5 gives 2 * 5 + 4 = 14.
  if (chevron % 2 != 0) m.MarkHeight = 2 * chevron + 4;
  return m;
}

TRect TdxBarPainter::MenuBorderInsets(TB* /*Bar*/) {
  const int b = MenuInnerBorder();
  return {b, b, b, b};
}

int TdxBarPainter::MenuTextIndent(TB* Bar) {
  int indent = Bar->SideBandWidth() + MenuIconAreaSize(Bar);
  AdjustMenuItemHeight(indent);
  return indent;
}

TRect TdxBarPainter::MenuGlyphBounds(const TRect& R, int IconArea) {
  return {R.Left, R.Top, R.Left + IconArea, R.Bottom};
}

TRect TdxBarPainter::MenuTextBounds(const TRect& R, int IconArea) {
  return {R.Left + MenuTextIndentOf(IconArea), R.Top, R.Right, R.Bottom};
}

TRect TdxBarPainter::MenuSeparatorBounds(TB* /*Bar*/, const TRect& Row, bool AfterShadedRarelyUsed) {
  // The separator lies directly above its row. For a row at 50 and a separator height of 9 it
  // covers 41 to 50; after a shaded group of rarely used items it moves up one pixel, to 40 and
  // 49.
  const int top = Row.Top - (AfterShadedRarelyUsed ? 1 : 0);
  return {Row.Left, top - MenuSeparatorHeight(), Row.Right, top};
}

void TdxBarPainter::MenuClientInsets(TRect& R) { R = Inflate(R, -3, -3); }

void TdxBarPainter::FillMenuBackground(TB* Bar, HDC DC, const TRect& R, const TRect& Origin, HBRUSH Brush,
                                       TColor Color) {
  TdxBarManager* manager = ManagerOf(Bar);
  TBitmap* picture = manager ? manager->Backgrounds()->SubMenu() : nullptr;
  FillOrTile(DC, R, Origin, picture && !picture->Empty() ? picture->Handle() : nullptr, Color, Brush);
}

void TdxBarPainter::DrawMenuBorder(TB* Bar, HDC DC, TRect& R) {
  if (IsEmpty(R)) return;
  HBRUSH face = SysBrush(COLOR_BTNFACE);
  Fill(DC, {R.Left, R.Top, R.Left + 1, R.Bottom - 1}, face);
  Fill(DC, {R.Left, R.Top, R.Right, R.Top + 1}, face);
  Edge(DC, R, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
  // A detachable menu gets a second raised edge inside the first, open at the bottom, where the
  // menu goes on. The caption band lies inside that edge: one pixel of button face around it, then
  // the caption itself.
  if (Bar->IsDetachable()) {
    const TRect inner(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    Edge(DC, inner, BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_RIGHT);
    const TRect band(inner.Left + 1, inner.Top + 1, inner.Right - 1,
                     inner.Top + 1 + DetachCaptionHeight(Bar->DetachCaptionSize()));
    Frame(DC, band, face);
    DrawDetachCaption(Bar, DC, Inflate(band, -1, -1));
  }
}

void TdxBarPainter::DrawMenuClientBorder(TB* Bar, HDC DC, TRect& R, HBRUSH Brush) {
  TRect r = R;
  if (Bar->IsDetachable()) r.Top -= 2;
  Edge(DC, r, BDR_RAISEDINNER, BF_RECT);
  Frame(DC, Inflate(R, -1, -1), Brush);
}

void TdxBarPainter::DrawDetachCaption(TB* Bar, HDC DC, const TRect& R) {
  Fill(DC, R, SysBrush(Bar->DetachCaptionHot() ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
}

void TdxBarPainter::DrawMenuSeparator(TP& P, HDC DC, const TRect& R, bool RarelyUsedGroup) {
  TB* bar = ParentOf(P);
  HBRUSH brush = RarelyUsedGroup ? SysBrush(COLOR_3DLIGHT) : MenuItemBrush(bar);
  FillItemBackground(P, DC, R, brush, RarelyUsedGroup);
  // The line starts 4 pixels below the top of the row, and DrawSeparatorLine draws along the upper
  // edge of this rectangle. A row of 8 pixels or less leaves it empty, and Edge then draws
  // nothing.
  const TRect line(R.Left + MenuGroupIndent(), R.Top + 4, R.Right - MenuGroupIndent(), R.Bottom - 4);
  DrawSeparatorLine(DC, line);
}

void TdxBarPainter::DrawSeparatorLine(HDC DC, const TRect& R) { Edge(DC, R, EDGE_ETCHED, BF_TOP); }

HBRUSH TdxBarPainter::MenuItemBrush(TB* Bar) { return MenuItemsUseMenuBrush() ? MenuBrush(Bar) : BarBkBrush(Bar); }

HBRUSH TdxBarPainter::MenuBrush(TB*) { return SysBrush(COLOR_BTNFACE); }

// ---- 235 to 333: application menus, edits, pickers, spins, progress, statics, separators -------

void TdxBarPainter::FillApplicationMenu(TB* Bar, HDC DC, const TRect& R) { Fill(DC, R, MenuBrush(Bar)); }
void TdxBarPainter::FillExtraPane(TB* Bar, HDC DC, const TRect& R) { Fill(DC, R, MenuBrush(Bar)); }

void TdxBarPainter::DrawEditText(TEP& /*P*/, TcxCanvas* Canvas, const TRect& R, const String& Text) {
  HDC dc = Canvas->DeviceContext();
  // The background comes from the brush selected in the canvas at this moment, so the edit's
  // colours must have been set before the call. DT_NOPREFIX below shows an ampersand in the text
  // as it was typed.
  Fill(dc, R, static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH)));
  TRect r = EditContentBounds(R);
  TTextStateKeeper keep(dc);
  DrawTextOnDC(dc, Text, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, -1, clDefault, TRANSPARENT);
}

void TdxBarPainter::LookAndFeelChanged(TdxBarManager* Manager) {
  if (Manager) Manager->StyleChanged();
}

TColor TdxBarPainter::EditBackColor() { return SystemColor(COLOR_WINDOW); }

TColor TdxBarPainter::DisabledEditBackColor(TB* Bar) {
  LOGBRUSH lb{};
  // Only a solid brush has one colour that can be taken over. For a pattern or picture brush the
  // button face is returned instead.
  if (GetObject(BarBkBrush(Bar), sizeof(lb), &lb) && lb.lbStyle == BS_SOLID) return static_cast<TColor>(lb.lbColor);
  return clBtnFace;
}

TColor TdxBarPainter::EditColor(TP& P) {
  // Being disabled comes before the item's own colour, and that before the default. EditTextColor
  // follows the same order, so text and background always belong to the same state.
  if (!P.Enabled) return DisabledEditBackColor(ParentOf(P));
  const TColor own = P.OwnerControl ? P.OwnerControl->StyleColor() : clDefault;
  return own != clDefault ? own : EditBackColor();
}

TColor TdxBarPainter::EditTextColorDefault() { return SystemColor(COLOR_WINDOWTEXT); }
TColor TdxBarPainter::DisabledEditTextColor() { return SystemColor(COLOR_GRAYTEXT); }

TColor TdxBarPainter::EditTextColor(TP& P) {
  if (!P.Enabled) return DisabledEditTextColor();
  const TColor own = P.OwnerControl ? P.OwnerControl->FontColor() : clDefault;
  return own != clDefault ? own : EditTextColorDefault();
}

void TdxBarPainter::EditColors(TP& P, TColor& Text, TColor& Back) {
  Text = EditTextColor(P);
  Back = EditColor(P);
}

void TdxBarPainter::DrawListItem(HDC DC, const TRect& R, const String& Text, bool Selected, int Offset) {
  Fill(DC, R, SysBrush(Selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  TTextStateKeeper keep(DC);
  TRect r(R.Left + 2, R.Top + Offset, R.Right, R.Bottom);
  DrawTextOnDC(DC, Text, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, -1,
               SystemColor(Selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT), TRANSPARENT);
}

// Draws an edit from its stored layout: the backgrounds of caption and glyph, the selection, the
// glyph, the caption, the frame and the content. Glyph and caption are cut from the clip once
// drawn, so the frame and the content cannot paint over them.
void TdxBarPainter::DrawEdit(TEP& P, HDC DC, const TRect& R) {
  if (IsEmpty(R)) return;
  TdxBarClipKeeper keep(DC);
  FillEditParts(P, DC, R);
  if (P.InMenu() && P.IsSelected) DrawEditSelection(P, DC, R);
  PrepareEditDraw(P);
  if (!IsEmpty(P.GlyphRect)) {
    DrawEditGlyph(P, DC, P.GlyphRect);
    ExcludeRect(DC, P.GlyphRect);
  }
  if (!IsEmpty(P.CaptionRect)) {
    DrawEditCaption(P, DC, P.CaptionRect);
    ExcludeRect(DC, P.CaptionRect);
  }
  // Undoes the insets of CalcEditLayout to get from the content back to the frame. Only the left
  // and top offsets are used, so EditBorderOffsets has to be the same on opposite sides. Without a
  // content rectangle the frame goes around the whole item.
  TRect frame = IsEmpty(P.ContentRect) ? R : Inflate(P.ContentRect, EditBorderOffsets().Left, EditBorderOffsets().Top);
  DrawEditFrame(P, DC, frame, P.IsSelected);
  TcxPaintCanvasLevel level(DC, TcxPaintCanvasLevel::dcbSameDCLevel);
  if (level.Canvas()) DrawEditContent(P, level.Canvas(), frame);
}

void TdxBarPainter::FillEditParts(TEP& P, HDC DC, const TRect& R) {
  const auto fill = [&](TRect APart, bool AMenuBrush) {
    // One flag makes both choices: the menu brush is painted opaque, while the normal brush goes
    // through the bar's background, so that a picture stays visible behind the part.
    FillItemBackground(P, DC, APart, AMenuBrush ? MenuBrush(ParentOf(P)) : EditPartBrush(P), AMenuBrush);
  };
  if (!IsEmpty(P.CaptionRect)) fill(P.CaptionRect, EditCaptionUsesMenuBrush(P));
  if (!IsEmpty(P.GlyphRect)) fill(P.GlyphRect, EditGlyphUsesMenuBrush(P));
  // A menu's inset before the first part is nobody's else: it takes that part's background, not
  // whatever the buffer held.
  if (!P.InMenu()) return;
  const bool glyphFirst = !IsEmpty(P.GlyphRect);
  const TRect& first = glyphFirst ? P.GlyphRect : P.CaptionRect;
  if (!IsEmpty(first) && first.Left > R.Left)
    fill(TRect(R.Left, first.Top, first.Left, first.Bottom),
         glyphFirst ? EditGlyphUsesMenuBrush(P) : EditCaptionUsesMenuBrush(P));
}

// Draws two rings and shrinks R for each, so 100 x 22 comes back as 96 x 18. DrawEdit passes that
// remainder on as the content area, and an override has to shrink R by the thickness of its own
// frame too.
void TdxBarPainter::DrawEditFrame(TEP& P, HDC DC, TRect& R, bool Selected) {
  const bool rarely = P.OwnerControl && P.OwnerControl->IsRarelyUsed();
  HBRUSH bk = BarBkBrush(ParentOf(P));
  if (Selected)
    Edge(DC, R, BDR_SUNKENOUTER, BF_RECT);
  else
    DrawItemRing(P, DC, R, bk, rarely);
  R = Inflate(R, -1, -1);
  DrawItemRing(P, DC, R, P.Enabled ? bk : SysBrush(COLOR_BTNHIGHLIGHT), rarely || Selected || !P.Enabled);
  R = Inflate(R, -1, -1);
}

void TdxBarPainter::DrawEditCaption(TEP& P, HDC DC, const TRect& R) {
  const TRect insets = EditPartInsets(P);
  const TRect r(R.Left + insets.Left, R.Top + insets.Top, R.Right - insets.Right, R.Bottom - insets.Bottom);
  DrawItemText(P, DC, P.Caption, r, 0, P.Enabled, EditPartSelected(P), false, true, false, DT_SINGLELINE);
}

void TdxBarPainter::DrawEditSelection(TEP& /*P*/, HDC DC, const TRect& R) { DrawHotFrame(DC, R); }

void TdxBarPainter::DrawEditGlyph(TEP& P, HDC DC, const TRect& R) {
  TdxBarItemControl* c = P.OwnerControl;
  if (!c || !c->HasImage()) return;
  const TSize g = c->GlyphSize();
  const int x = R.Left + (Width(R) - g.cx) / 2, y = R.Top + (Height(R) - g.cy) / 2;
  DrawGlyphImage(P, DC, R, {x, y, x + g.cx, y + g.cy}, P.PaintType, false, EditPartSelected(P), false, false, false,
                 false, false, false, false);
}

bool TdxBarPainter::EditCaptionUsesMenuBrush(TP& P) {
  return P.InMenu() && (P.IsSelected || (P.OwnerControl && P.OwnerControl->IsRarelyUsed()));
}

bool TdxBarPainter::EditGlyphUsesMenuBrush(TP& P) {
  return P.InMenu() && P.OwnerControl && P.OwnerControl->IsRarelyUsed();
}

void TdxBarPainter::DrawEditContent(TEP& P, TcxCanvas* Canvas, const TRect& R) {
  TColor text, back;
  EditColors(P, text, back);
  HDC dc = Canvas->DeviceContext();
  TdxBarClipKeeper keep(dc);
  TTextStateKeeper textState(dc);
  // The item draws its text with the font and brush it finds on this canvas, so both colours are
  // set first. The clip to R keeps long text off the frame and ends with the scope.
  Canvas->Canvas()->Font()->SetColor(text);
  Canvas->Canvas()->Brush()->SetColor(back);
  AddClipRectangle(dc, R);
  if (P.OwnerControl) P.OwnerControl->DrawEditText(Canvas->Canvas(), R);
}

TRect TdxBarPainter::EditPartInsets(TP& /*P*/) { return {2, 0, 0, 0}; }

int TdxBarPainter::EditCaptionGap(TP& P) { return P.InMenu() ? EditCaptionGapMenu(P) : EditCaptionGapBar(P); }

HBRUSH TdxBarPainter::EditPartBrush(TP& P) { return BarBkBrush(ParentOf(P)); }

void TdxBarPainter::SelectEditText(HWND Edit, bool NotifyChange) {
  if (!Edit) return;
  // The notification is posted and so is handled only after this call, when the message loop runs.
  // The selection is sent and takes effect at once; 0 to -1 stands for the whole text.
  if (NotifyChange) PostMessage(Edit, WM_COMMAND, MAKEWPARAM(0, 0x300), 0);
  SendMessage(Edit, EM_SETSEL, 0, -1);
}

bool TdxBarPainter::PickerSwatchVisible(const TdxBarEditLayout& L) { return Width(L.SwatchRect) > 0; }

void TdxBarPainter::CalcPickerSwatch(TP& /*P*/, TdxBarEditLayout& L) {
  if (HasPickerSwatch() && PickerSwatchVisible(L)) L.SwatchRect.Right = L.EllipsisRect.Left - PickerSwatchInsets().Right;
}

void TdxBarPainter::DrawPickerButton(TP& P, HDC DC, const TRect& R, bool Pressed) {
  TRect r = R;
  // The frame gets r by reference and can shrink it, so the dots are centred in the space that is
  // left inside the frame.
  DrawEditButtonFrame(P, DC, r, P.IsSelected, Pressed);
  DrawEllipsisDots(DC, r, P.Enabled, Pressed);
}

void TdxBarPainter::DrawDoubleFrame(HDC DC, const TRect& R, HBRUSH Brush) {
  Frame(DC, R, Brush);
  // The second frame is smaller only at the top and bottom. The horizontal lines thus become two
  // pixels thick, while the side lines fall on the first ones and stay at one.
  Frame(DC, Inflate(R, 0, -1), Brush);
}

void TdxBarPainter::PlaceDropDownWindow(TRect& R, bool Above) {
  R = Inflate(R, -1, -1);
  if (Above)
    R.Bottom += DropDownPanelSize();
  else
    R.Top -= DropDownPanelSize();
}

void TdxBarPainter::DrawDropDownWindowFrame(HWND Window, bool ShowPanel, bool CloseHot, bool CloseDown, TRect& GripRect,
                                            TRect& CloseRect, TcxGripCorner Corner) {
  DrawDropDownFrame(Window, ShowPanel, false, CloseHot, CloseDown, GripRect, CloseRect, Corner);
}

int TdxBarPainter::DropDownPanelSize() { return GetSystemMetrics(SM_CYHSCROLL) + 2; }

void TdxBarPainter::DrawPushButton(HDC DC, const TRect& R, const String& Text, bool Pressed) {
  if (IsEmpty(R)) return;
  RECT r = R;
  if (Pressed) {
    DrawFrameControl(DC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  } else {
    Fill(DC, R, SysBrush(COLOR_BTNFACE));
    {
      TdxBarScopedPen pen(DC, GetSysColor(COLOR_BTNTEXT));
      // Each pair of calls draws one corner: DrawLine leaves the pen at its end and LineTo goes on
      // from there. The end at R.Top - 1 is one pixel too far on purpose, because the end point
      // itself is not drawn.
      DrawLine(DC, R.Left, R.Bottom - 1, R.Right - 1, R.Bottom - 1);
      LineTo(DC, R.Right - 1, R.Top - 1);
    }
    {
      TdxBarScopedPen pen(DC, GetSysColor(COLOR_BTNFACE));
      DrawLine(DC, R.Left, R.Bottom - 2, R.Left, R.Top);
      LineTo(DC, R.Right - 1, R.Top);
    }
    {
      TdxBarScopedPen pen(DC, GetSysColor(COLOR_BTNSHADOW));
      DrawLine(DC, R.Left + 1, R.Bottom - 2, R.Right - 2, R.Bottom - 2);
      LineTo(DC, R.Right - 2, R.Top);
    }
    {
      TdxBarScopedPen pen(DC, GetSysColor(COLOR_BTNHIGHLIGHT));
      DrawLine(DC, R.Left + 1, R.Bottom - 3, R.Left + 1, R.Top + 1);
      LineTo(DC, R.Right - 2, R.Top + 1);
    }
    // The highlight line along the top ends at R.Right - 3, right beside the shadow line. That
    // last pixel goes back to the face colour, so this has to come after the highlight pen.
    SetPixelV(DC, R.Right - 3, R.Top + 1, GetSysColor(COLOR_BTNFACE));
  }
  DrawFaceText(DC, R, Text, Pressed);
}

TColor TdxBarPainter::PushButtonHeaderColor() { return clBtnFace; }

TPoint TdxBarPainter::SpinArrowOrigin(const TRect& Button, const TSize& Arrow) {
  return {Button.Left + (Width(Button) - Arrow.cx) / 2, Button.Top + (Height(Button) - Arrow.cy) / 2};
}

TSize TdxBarPainter::SpinArrowSizeFor(int ButtonHeight) {
  // Half the height less 2 becomes the number of rows, but at least 2. A button 12 high gives 5
  // rows and a base of 2 * 5 - 1 = 9, the proportions on which SpinTriangle fills its rectangle
  // exactly.
  const int h = std::max(2, (ButtonHeight - 2) / 2);
  return {2 * h - 1, h};
}

TRect TdxBarPainter::SpinButtonBounds(const TRect& Buttons, bool Upper) {
  const TRect insets = SpinButtonInsets();
  const TRect r(Buttons.Left + insets.Left, Buttons.Top + insets.Top, Buttons.Right - insets.Right,
                Buttons.Bottom - insets.Bottom);
  // The halves meet at the middle without a gap, so no click falls between them. An odd height
  // gives the spare pixel to the lower button: 17 is split into 8 and 9.
  const int middle = r.Top + Height(r) / 2;
  return Upper ? TRect{r.Left, r.Top, r.Right, middle} : TRect{r.Left, middle, r.Right, r.Bottom};
}

// Three quarters of the height, at least 11, with the lowest bit set so that the width is odd. A
// height of 16 gives 12 and so 13. An arrow's base is odd too and can then be centred exactly.
int TdxBarPainter::SpinButtonWidth(int Height) { return std::max(11, Height * 3 / 4) | 1; }

int TdxBarPainter::SpinButtonState(bool Enabled, bool Pressed, bool Hot) {
  if (!Enabled) return 4;
  if (Pressed) return 3;
  return Hot ? 2 : 1;
}

void TdxBarPainter::DrawSpinButton(TP& P, HDC DC, const TRect& R, bool Upper, int PressedIndex, bool Active) {
  TRect r = R;
  // Index 0 stands for the upper button and 1 for the lower; another value means that neither is
  // pressed. The edge sinks as soon as the button is pressed, but the arrow moves only if the item
  // is active as well.
  const bool pressed = PressedIndex == (Upper ? 0 : 1);
  Edge(DC, r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
  const TSize arrow = SpinArrowSizeFor(Height(r));
  TPoint origin = SpinArrowOrigin(r, arrow);
  if (Active && pressed) origin = {origin.X + 1, origin.Y + 1};
  DrawSpinArrow(DC, {origin.X, origin.Y, origin.X + arrow.cx, origin.Y + arrow.cy}, Upper, P.Enabled, P.IsSelected);
}

void TdxBarPainter::FillSpinArea(TB* Bar, HDC DC, const TRect& R) { Fill(DC, R, BarBkBrush(Bar)); }

TColor TdxBarPainter::ProgressColor() { return SystemColor(COLOR_HIGHLIGHT); }

void TdxBarPainter::DrawProgress(TB* Bar, HDC DC, const TRect& R, int Min, int Max, int Value, bool Smooth,
                                 bool Vertical) {
  FillProgressTrack(Bar, DC, R);
  // The track is already painted at this point, so an empty or reversed range shows an empty bar.
  // The test also keeps the division below from dividing by zero.
  if (Max <= Min) return;
  const int length = Vertical ? Height(R) : Width(R);
  // The value is first brought into the range, so the bar cannot leave its track. MulDiv keeps the
  // product in 64 bits: 50 in a range of 0 to 200 on a length of 120 gives 30. A vertical bar
  // takes this part from the bottom.
  const int done = MulDiv(std::clamp(Value, Min, Max) - Min, length, Max - Min);
  const TRect part = Vertical ? TRect{R.Left, R.Bottom - done, R.Right, R.Bottom}
                              : TRect{R.Left, R.Top, R.Left + done, R.Bottom};
  if (Smooth)
    FillProgressSmooth(DC, part);
  else
    DrawProgressBlocks(DC, part, Vertical);
}

void TdxBarPainter::FillProgressTrack(TB* Bar, HDC DC, const TRect& R) { Fill(DC, R, BarBkBrush(Bar)); }

void TdxBarPainter::DrawProgressBlocks(HDC DC, const TRect& Done, bool Vertical) {
  const int thickness = Vertical ? Width(Done) : Height(Done);
  // A block is two thirds as long as the bar is thick, with 2 pixels between blocks. A thickness
  // of 15 gives blocks of 10 in steps of 12, so a done part of 30 shows 0..10, 12..22 and a last
  // one cut to 24..30.
  const int block = std::max(1, thickness * 2 / 3);
  if (Vertical) {
    for (int y = Done.Bottom; y > Done.Top; y -= block + 2)
      FillProgressBlock(DC, {Done.Left, std::max(Done.Top, y - block), Done.Right, y});
  } else {
    for (int x = Done.Left; x < Done.Right; x += block + 2)
      FillProgressBlock(DC, {x, Done.Top, std::min(Done.Right, x + block), Done.Bottom});
  }
}

void TdxBarPainter::FillProgressSmooth(HDC DC, const TRect& R) { FillColor(DC, R, ColorToRGB(ProgressColor())); }

HBRUSH TdxBarPainter::HeaderBandBrush() { return SysBrush(COLOR_BTNSHADOW); }

int TdxBarPainter::ItemTextSize(TdxBarItemControl* C) {
  TB* bar = C ? C->Parent() : nullptr;
  return bar ? bar->TextSize() : 0;
}

void TdxBarPainter::DrawStaticArrow(TP& P, HDC DC, const TRect& R) {
  TB* bar = ParentOf(P);
  const int w = bar ? bar->TextSize() : 19;
  const TRect cell(R.Right - w, R.Top, R.Right, R.Bottom);
  DrawSideArrow(DC, cell, ArrowColor(P, P.IsSelected, IsFlatStyle()), P.Enabled, StaticIsSelected(P),
                BarArrowFittedSize(cell, adRight));
}

void TdxBarPainter::FillStaticHeader(TP& P, HDC DC, const TRect& R) {
  Fill(DC, {R.Left, R.Top, R.Right, R.Top + 1}, SysBrush(COLOR_BTNHIGHLIGHT));
  const TRect band(R.Left, R.Top + 1, R.Right, R.Bottom);
  Fill(DC, band, StaticIsSelected(P) ? HotBrush(ManagerOf(P)) : HeaderBandBrush());
  // The frame goes around the whole rectangle and so over the highlight line at the top. Drawn
  // before the fills, it would lose its edges to them.
  if (StaticIsSelected(P)) DrawHotFrame(DC, R);
}

void TdxBarPainter::DrawStaticHeader(TP& P, HDC DC, const TRect& R) {
  FillStaticHeader(P, DC, R);
  const int indent = StaticTextIndent();
  DrawItemText(P, DC, P.Caption, {R.Left + indent, R.Top, R.Right, R.Bottom}, 0, P.Enabled, StaticIsSelected(P), false,
               true, false, DT_SINGLELINE);
  if (StaticShowsArrow(P)) DrawStaticArrow(P, DC, R);
}

void TdxBarPainter::FillStaticItem(TSP& P, HDC DC, const TRect& R) {
  FillItemBackground(P, DC, R, ItemBkBrush(P), StaticIsRarelyUsed(P));
}

// The border styles used here and the widths in StaticBorderWidth belong together: a new style
// needs its thickness there as well, or the content would overlap the border. An unknown style
// draws nothing and has a width of 0.
void TdxBarPainter::DrawStaticBorder(TSP& P, HDC DC, const TRect& R) {
  switch (P.BorderStyle) {
    case 1: Edge(DC, R, BDR_SUNKENOUTER, BF_RECT); break;
    case 2: Edge(DC, R, BDR_RAISEDINNER, BF_RECT); break;
    case 3: Edge(DC, R, EDGE_ETCHED, BF_RECT); break;
    case 4:
      Edge(DC, R, BDR_RAISEDINNER, BF_RECT);
      Edge(DC, Inflate(R, -1, -1), BDR_SUNKENOUTER, BF_RECT);
      break;
    default: break;
  }
}

void TdxBarPainter::DrawStaticItem(TSP& P, HDC DC, const TRect& R) {
  if (IsEmpty(R)) return;
  FillStaticItem(P, DC, R);
  DrawStaticBorder(P, DC, R);
  const TRect insets = StaticBorderInsets(P);
  TRect content{R.Left + insets.Left, R.Top + insets.Top, R.Right - insets.Right, R.Bottom - insets.Bottom};
  TB* bar = ParentOf(P);
  int textLeft = content.Left;
  if (P.ShowsGlyph() && P.OwnerControl && P.OwnerControl->HasImage()) {
    const TRect cell = P.InMenu() && bar ? MenuGlyphBounds(content, MenuIconAreaSize(bar))
                                         : TRect{content.Left, content.Top, content.Left + P.ButtonExtent.cx,
                                                 content.Bottom};
    const TSize g = P.OwnerControl->GlyphSize();
    const int x = cell.Left + (Width(cell) - g.cx) / 2, y = cell.Top + (Height(cell) - g.cy) / 2;
    DrawGlyphImage(P, DC, cell, {x, y, x + g.cx, y + g.cy}, P.PaintType, false, StaticIsSelected(P), false, false,
                   false, false, false, false, true);
    // Caption text begins 2 pixels after the glyph's cell. Since the left edge then differs from
    // the content's, the indent below is not added on top.
    textLeft = cell.Right + 2;
  }
  if (!P.ShowsCaption()) return;
  // TAlignment: 0 left, 1 right, 2 centre; DrawText: 0 left, 1 centre, 2 right.
  static constexpr int kDrawAlign[3] = {0, 2, 1};
  // A value outside the table is moved to the nearest entry, so the lookup stays within its three
  // elements.
  const int align = kDrawAlign[std::clamp(P.Alignment, 0, 2)];
  TRect text = content;
  if (textLeft != content.Left) {
    text.Left = textLeft;
  } else if (align != 1) {
    // Without a glyph the text keeps a quarter of the bar's text size from the edge it is aligned
    // to, so 20 gives 5. Centred text gets no indent, as that would push it off the middle.
    const int indent = (bar ? bar->TextSize() : 19) / 4;
    if (align == 0)
      text.Left += indent;
    else
      text.Right -= indent;
  }
  DrawItemText(P, DC, P.Caption, text, align, P.Enabled, StaticIsSelected(P), P.PaintType == pmVertical, true, false,
               DT_SINGLELINE);
}

void TdxBarPainter::DrawSeparatorItem(TSP& P, HDC DC, const TRect& R) {
  FillStaticItem(P, DC, R);
  DrawStaticBorder(P, DC, R);
}

bool TdxBarPainter::StaticIsRarelyUsed(TP& P) { return P.OwnerControl && P.OwnerControl->IsRarelyUsed(); }

int TdxBarPainter::StaticBorderWidth(int BorderStyle) {
  // Single edges are one pixel thick. The etched edge and the pair of nested edges take two, as
  // DrawStaticBorder draws them.
  static constexpr int kInsets[5] = {0, 1, 1, 2, 2};
  return BorderStyle >= 0 && BorderStyle < 5 ? kInsets[BorderStyle] : 0;
}

TRect TdxBarPainter::StaticBorderInsets(TSP& P) {
  const int border = StaticBorderWidth(P.BorderStyle);
  return {border, border, border, border};
}

// With a caption the row is split into a line above, the caption and a line below. With a height
// of 30 and lines of 2 the caption gets rows 2 to 28. The first separator leaves out the upper
// line and its caption starts at 0.
void TdxBarPainter::DrawSeparatorControl(TdxBarSeparatorControlDrawParams& P, HDC DC, const TRect& R) {
  if (IsEmpty(R)) return;
  TB* bar = ParentOf(P);
  if (P.ShowsCaption() && !P.Caption.empty()) {
    const int line = SeparatorLineHeight();
    TRect caption = R;
    if (!P.IsFirst) {
      const TRect above(R.Left, R.Top, R.Right, R.Top + line);
      FillItemBackground(P, DC, above, ItemBkBrush(P), false);
      DrawSeparatorLineAt(DC, above);
      caption.Top += line;
    }
    caption.Bottom -= line;
    DrawSeparatorCaption(P, DC, caption);
    const TRect below(R.Left, caption.Bottom, R.Right, R.Bottom);
    FillItemBackground(P, DC, below, ItemBkBrush(P), false);
    DrawSeparatorLineAt(DC, below);
    return;
  }
  // Without a caption the place decides: a menu gets the row's menu separator, a bar the etched
  // line, whose direction follows the orientation of the bar. The item needs a parent bar in the
  // second case, since the bar paints the background.
  if (P.InMenu())
    DrawMenuSeparator(P, DC, R, false);
  else
    DrawToolbarSeparator(bar, DC, R, P.PaintType == pmVertical, BarBkBrush(bar));
}
