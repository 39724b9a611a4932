/*
 * Paints toolbars, docks, menus, edits and floating bars in the Office 2003 look, with gradients
 * and brushes from the shared colour table. A docked bar is painted in two parts that have to meet
 * without a seam: DrawDockedBarFrame does the edge in window coordinates and
 * FillDockedBarBackground the client area, and both take their gradient from BarGradientBounds.
 * Pixels outside the rounded corners come from the dock's own gradient, which is painted once into
 * the dock's cache bitmap and copied from there. An open menu and its owner are joined by
 * FillDroppedLink, called from both sides so that the colours agree. Cases with their own
 * background, such as a menu picture, are passed on to the base painters.
 */
#include "ui/bars/BarOffice11Painter.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "platform/classes/Bitmap.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarOffice11Colors.h"
#include "ui/bars/BarXPPainter.h"
#include "ui/bars/Bars.h"
#include "ui/foundation/themes/ThemeManager.h"

using namespace win;
using namespace dxbar;

namespace {

// A TColor may name a system colour, which GDI does not understand, so it is resolved to RGB
// first.
void Pixel(HDC DC, int X, int Y, TColor Color) { SetPixelV(DC, X, Y, ColorToRGB(Color)); }

// Half of each colour. The frame code uses it for the pixels beside a rounded corner, so the step
// between bar, border and dock looks smooth.
TColor Blend(TColor A, TColor B) { return BlendColorsByPercent(A, B, 50); }

// Styles 1 and 3 are the side docks. Any other value, 0 for an undocked bar included, counts as
// horizontal.
bool IsVerticalDock(TCustomdxBarControl* Bar) {
  const int style = Bar->DockingStyleIndex();
  return style == 1 || style == 3;
}

// A solid brush of a colour for one operation, gone when the scope ends, also by an exception.
class TScopedSolidBrush {
 public:
  explicit TScopedSolidBrush(TColor Color) : FBrush(CreateSolidBrush(ColorToRGB(Color))) {}
  ~TScopedSolidBrush() { DeleteObject(FBrush); }
  // A copy would delete the same GDI handle a second time, so copying is ruled out.
  TScopedSolidBrush(const TScopedSolidBrush&) = delete;
  TScopedSolidBrush& operator=(const TScopedSolidBrush&) = delete;
  // The handle is only lent: it dies with this object, so a caller that stores it must take it out
  // again before the scope ends.
  HBRUSH Handle() const { return FBrush; }

 private:
  HBRUSH FBrush;
};

// The state gradient of a glyph cell or combo button: (first, second).
std::pair<TColor, TColor> StateColors(bool Internal, bool Pressed, bool Selected) {
  // Cells of an internal bar get the same colour twice, which turns the gradient into a flat fill.
  if (Internal) {
    const TColor c = Pressed ? Office11ControlColor : Office11HotColor1;
    return {c, c};
  }
  // An unpressed cell gets the hot pair. A pressed cell that is also selected gets the down pair
  // in reverse order, so it can be told from one that is merely down.
  if (!Pressed) return {Office11HotColor1, Office11HotColor2};
  if (Selected) return {Office11DownColor2, Office11DownColor1};
  // The comparison is made on resolved RGB values, because two different TColor values can name
  // the same colour. Equal down colours would give no visible gradient, so the fallback colour is
  // used for both ends.
  if (ColorToRGB(Office11DownColor1) == ColorToRGB(Office11DownColor2))
    return {Office11DownFallbackColor, Office11DownFallbackColor};
  return {Office11DownColor1, Office11DownColor2};
}

// Narrows the clip to the union of the rectangles (logical coordinates).
void ClipToRects(HDC DC, std::initializer_list<TRect> Rects) {
  // The union starts from an empty region and grows by one rectangle at a time; with an empty list
  // the clip would shut out all drawing. The clip stays narrowed on return, so callers wrap the
  // call in a TdxBarClipKeeper.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (const TRect& r : Rects) {
    POINT corners[2] = {{r.Left, r.Top}, {r.Right, r.Bottom}};
    // Clip regions are measured in device units while the rectangles are logical. Without the
    // conversion the clip would be misplaced on a DC whose origin has been moved.
    LPtoDP(DC, corners, 2);
    HRGN part = CreateRectRgn(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    CombineRgn(region, region, part, RGN_OR);
    DeleteObject(part);
  }
  // RGN_AND keeps the limits already set on the DC. GDI works on a copy of the region, so it can
  // be deleted straight afterwards.
  ExtSelectClipRgn(DC, region, RGN_AND);
  DeleteObject(region);
}

// Where the bar's client area starts inside its window.
TPoint ClientOriginInWindow(TdxBarPainter* Painter, TCustomdxBarControl* Bar) {
  // With a window the offset is measured on screen: a window at (100, 50) whose client area starts
  // at (103, 52) gives (3, 2). Without one, the non-client insets of the current docking style are
  // used instead.
  if (Bar->HandleAllocated()) {
    RECT window{};
    GetWindowRect(Bar->Handle(), &window);
    POINT origin{0, 0};
    ClientToScreen(Bar->Handle(), &origin);
    return {origin.x - window.left, origin.y - window.top};
  }
  TRect insets;
  Painter->CalcBarNonClient(Bar, Bar->DockingStyleIndex(), insets, Bar->SizeGrip());
  return {insets.Left, insets.Top};
}

}  // namespace

// ---- colours of the rounded frame -----------------------------------------------------------------

TRect TdxBarOffice11Painter::BarGradientBounds(TB* Bar) {
  // The result is in window coordinates, with (0, 0) at the bar's outer corner. A bar without a
  // size gives an empty rectangle, and the callers that paint with it then substitute one of their
  // own.
  const TRect whole(0, 0, Bar->Width(), Bar->Height());
  if (IsEmpty(whole)) return {};
  // One pixel is taken off each end of the gradient's direction, which runs across the bar. A
  // horizontal bar of 100 by 26 gives (0, 1, 100, 25); a vertical one of 26 by 100 gives (1, 0,
  // 25, 100).
  return IsVerticalDock(Bar) ? Inflate(whole, -1, 0) : Inflate(whole, 0, -1);
}

// Pos is a window coordinate across the bar: y for a horizontal bar, x for a vertical one.
TColor TdxBarOffice11Painter::BarColorAt(TB* Bar, int Pos) {
  return GradientColorAt(BarGradientBounds(Bar), Pos, Office11ToolbarColor1, Office11ToolbarColor2,
                         IsVerticalDock(Bar));
}

// Gives the dock colour under a point of the bar, for blending the corners. P is in the bar's
// window coordinates, so the bar's left is added to reach the dock's: a bar at 390 in a dock 400
// wide turns P.X = 20 into 410, which is held to 399. The colours chosen must match those
// FillDockBackground paints.
TColor TdxBarOffice11Painter::DockColorAt(TB* Bar, const TPoint& P) {
  TdxDockControl* dock = Bar->DockControl();
  if (!dock) return GradientColorAt({0, 0, Bar->Width(), Bar->Height()}, P.X, Office11DockColor1,
                                    Office11DockColor2, true);
  // Side docks show one colour; top and bottom docks the gradient by x in the dock.
  if (dock->Align() == alLeft) return Office11DockColor1;
  if (dock->Align() == alRight) return Office11DockColor2;
  const RECT client = dock->ClientRect();
  const int x = std::clamp(P.X + Bar->Left(), static_cast<int>(client.left), static_cast<int>(client.right) - 1);
  return GradientColorAt(client, x, Office11DockColor1, Office11DockColor2, true);
}

void TdxBarOffice11Painter::FillDockThrough(TB* Bar, HDC DC, const TRect& R, HBRUSH Brush) {
  TdxDockControl* dock = Bar->DockControl();
  if (!dock) {
    // The call names the base class on purpose. This class's own override would paint the bar
    // gradient where the dock should show.
    TdxBarPainter::FillDockedBarBackground(Bar, DC, R, Brush);
    return;
  }
  // The dock's background under the bar, offset by the bar's place in it.
  FillDockBackground(dock, DC, R, Offset(R, Bar->Left(), Bar->Top()), Brush, clNone);
}

// Gradient is the full extent of the colours and R the part to paint. The area is limited by
// clipping and not by shrinking Gradient, so strips painted one at a time still line up.
void TdxBarOffice11Painter::PaintBarGradient(TB* Bar, HDC DC, const TRect& R, const TRect& Gradient) {
  if (IsEmpty(R)) return;
  TdxBarClipKeeper keep(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  PaintKneeGradientRect(DC, Gradient, Office11ToolbarColor1, Office11ToolbarColor2, IsVerticalDock(Bar));
}

// ---- glyph cells ----------------------------------------------------------------------------------

void TdxBarOffice11Painter::DrawGlyphFrame(TdxBarItemControl* C, HDC DC, HBRUSH Brush, bool NeedsBorder,
                                           const TRect& R, TdxBarPaintMode PaintType, bool NoGlyph, bool Selected,
                                           bool Down, bool Pressed, bool DroppedDown, bool /*IsSplitButton*/) {
  // C may be null for a cell without a control; bar is then null as well, and the tests below rely
  // on that.
  TB* bar = C ? C->Parent() : nullptr;
  const bool menu = PaintType == pmMenu;
  // Two cases take the caller's brush as it is, with no gradient and no border: a selected menu
  // item without a glyph that is not down, and a control that brings its own background brush.
  if ((menu && Selected && NoGlyph && !Down) || (C && C->HasOwnBkBrush())) {
    Fill(DC, R, Brush);
    return;
  }
  const bool pressed = Down || Pressed;
  const bool across = PaintType == pmVertical;
  TP p(C);
  // An open menu decides the fill before hot or pressed does, unless the item is also down. Menu
  // cells do not get the state gradient; they fall through to the item background.
  if (DroppedDown && !Down) {
    PaintGradientRect(DC, R, Office11DroppedColor1, Office11DroppedColor2, across);
  } else if (!menu && (Selected || pressed)) {
    const auto [first, second] = StateColors(bar && bar->IsInternal(), pressed, Selected);
    PaintGradientRect(DC, R, first, second, across);
  } else {
    FillItemBackground(p, DC, R, Brush, Selected || pressed);
  }
  if (Down || (Selected && !menu) || DroppedDown) {
    // A non-null bar implies a non-null C, so C->OwnerBounds() can be called here. In the other
    // branches C may be null: the cast then yields null, and an unselected cell gets the plain
    // frame.
    if (DroppedDown && bar)
      DrawDroppedOwnerFrame(bar, DC, R, C->OwnerBounds());
    else if (Selected || dynamic_cast<TdxBarButtonControl*>(C))
      OutlineOffice11Selection(DC, R);
    else
      Frame(DC, R, Office11SelectionBrush);
  } else if (NeedsBorder) {
    DrawItemRing(p, DC, R, Brush, Selected || pressed);
  }
}

// The caller's colour and size are ignored; only the enabled and selected flags reach the shared
// arrow routine.
void TdxBarOffice11Painter::DrawDownArrow(HDC DC, const TRect& R, TColor, bool Enabled, bool Selected, int) {
  PaintOffice11MenuArrow(DC, R, true, Enabled, Selected);
}

void TdxBarOffice11Painter::DrawSideArrow(HDC DC, const TRect& R, TColor, bool Enabled, bool Selected, int Size) {
  PaintOffice11SizedArrow(DC, R, false, Size, Selected, Enabled);
}

void TdxBarOffice11Painter::DrawHotFrame(HDC DC, const TRect& R) { OutlineOffice11Selection(DC, R); }

// Selected text on a flat cell keeps the normal colour. Elsewhere it becomes white if the button
// face is white, and otherwise takes the table's selected colour.
TColor TdxBarOffice11Painter::TextColor(bool Selected, bool Flat) {
  if (Selected && !Flat) return IsButtonFaceWhite() ? clWhite : Office11SelectedTextColor;
  return Office11ArrowColor;
}

// Both results are the same colour, so text drawn in two layers shows a single tone.
void TdxBarOffice11Painter::DisabledTextColors(bool, bool, TColor& First, TColor& Second) {
  First = Second = Office11DisabledArrowColor;
}

// The active flag is ignored, so active and inactive floating bars have the same caption.
TColor TdxBarOffice11Painter::FloatCaptionColor(bool) { return Office11FloatCaptionColor; }
TColor TdxBarOffice11Painter::FloatCaptionTextColor(bool) { return Office11FloatCaptionTextColor; }

TColor TdxBarOffice11Painter::FloatCaptionGlyphColor(bool, int ButtonState) {
  if (ButtonState == 1) return Office11CaptionGlyphHotColor;
  if (ButtonState == 2) return Office11CaptionGlyphDownColor;
  return Office11FloatCaptionTextColor;
}

// ---- the mark -------------------------------------------------------------------------------------

void TdxBarOffice11Painter::DrawMarkBackground(TB* Bar, HDC DC, const TRect& R, HBRUSH Brush) {
  // The colour table holds three entries for each mark colour, so the state is forced into 0 to 2
  // before it is used as an index.
  const int state = std::clamp(Bar->MarkState(), 0, 2);
  const bool vertical = IsVerticalDock(Bar);
  TRect body = R;
  // A bar with the rounded frame keeps two pixels of its own background before the mark. The
  // mark's gradient then reaches two pixels past R on both sides across the bar, so the client
  // area shows only its middle part. For R = (80, 0, 92, 22) on a horizontal bar, the strip is
  // (80, 0, 82, 22) and the body (82, -2, 92, 24).
  if (Bar->BorderStyleIndex() == 1 && !Bar->IsMainMenu()) {
    const TRect strip = vertical ? TRect{R.Left, R.Top, R.Right, R.Top + 2} : TRect{R.Left, R.Top, R.Left + 2, R.Bottom};
    FillBarBackground(Bar, DC, strip, strip, Brush, clNone);
    body = vertical ? TRect{R.Left - 2, R.Top + 2, R.Right + 2, R.Bottom}
                    : TRect{R.Left + 2, R.Top - 2, R.Right, R.Bottom + 2};
    PaintKneeGradientRect(DC, body, Office11MarkStartColor(state), Office11MarkEndColor(state), vertical);
    const TPoint inner = vertical ? TPoint(R.Left, body.Top) : TPoint(body.Left, R.Top);
    // Softens the first visible corner where the mark meets the bar. Position 2 samples the bar's
    // gradient close to its light end. This must follow the gradient, which would paint over it.
    Pixel(DC, inner.X, inner.Y, Blend(Office11MarkCornerColor(state), BarColorAt(Bar, 2)));
    return;
  }
  PaintKneeGradientRect(DC, body, Office11MarkStartColor(state), Office11MarkEndColor(state), vertical);
}

void TdxBarOffice11Painter::DrawMarkContent(TB* Bar, HDC DC, const TRect& R) {
  const bool vertical = IsVerticalDock(Bar);
  const bool plain = Bar->BorderStyleIndex() != 1 || Bar->IsMainMenu();
  // Bars without the rounded frame have no mark area outside the client rectangle, so their glyphs
  // move inwards by two pixels along the bar and one across it.
  const int f = plain ? 2 : 0, g = plain ? 1 : 0;
  auto glyphs = [&](int D, TColor Color) {
    const COLORREF c = ColorToRGB(Color);
    if (AllowsQuickCustomizing()) {
      // A five-pixel dash along the bar and a small filled triangle three pixels beyond it.
      if (!vertical) {
        // With R.Right = 100, R.Bottom = 22 and f, g and D all 0, the dash covers x 94 to 98 in
        // row 14. The triangle follows in rows 17, 18 and 19 with widths 5, 3 and 1, so it points
        // down.
        const int x = R.Right - f - 6 + D, y = R.Bottom - g - 8 + D;
        FillColor(DC, {x, y, x + 5, y + 1}, c);
        for (int i = 0; i < 3; ++i) FillColor(DC, {x + i, y + 3 + i, x + 5 - i, y + 4 + i}, c);
      } else {
        const int x = R.Right - g - 8 + D, y = R.Bottom - f - 6 + D;
        FillColor(DC, {x, y, x + 1, y + 5}, c);
        // The same triangle turned: columns of 5, 3 and 1 pixels, pointing right.
        for (int i = 0; i < 3; ++i) FillColor(DC, {x + 3 + i, y + i, x + 4 + i, y + 5 - i}, c);
      }
    }
    // The chevrons tell the user that some items did not fit, so they are left out when the bar
    // shows them all.
    if (!Bar->HidesItems()) return;
    // Two chevrons four pixels apart, pointing along the bar.
    for (int k = 0; k < 2; ++k) {
      if (!vertical) {
        const int x = R.Right - f - 7 + D + 4 * k, y = R.Top - g + 3 + D;
        // The upper and lower arms meet at i = 2, where both calls set the same pixel. The result
        // is a ">" three pixels wide and five high; the vertical branch draws a "v" in the same
        // way.
        for (int i = 0; i < 3; ++i) {
          SetPixelV(DC, x + i, y + i, c);
          SetPixelV(DC, x + i, y + 4 - i, c);
        }
      } else {
        const int x = R.Left - f + 3 + D, y = R.Bottom - g - 7 + D + 4 * k;
        for (int i = 0; i < 3; ++i) {
          SetPixelV(DC, x + i, y + i, c);
          SetPixelV(DC, x + 4 - i, y + i, c);
        }
      }
    }
  };
  // The light copy goes first, one pixel down and to the right, and the normal glyphs cover it. In
  // the other order the highlight would cut into the glyphs.
  glyphs(1, Office11MarkGlyphLightColor);
  glyphs(0, Office11MarkGlyphColor);
}

TRect TdxBarOffice11Painter::MarkRedrawBounds(TB* Bar, const TRect& Client, const TRect& Caption) {
  TRect r = MarkBounds(Bar, Client, Caption);
  // Only a bar with the rounded frame has a mark that runs into the window's edge. Its area grows
  // by one pixel on each side across the bar and by two at the bar's end.
  if (Bar->BorderStyleIndex() != 1 || Bar->IsMainMenu()) return r;
  const int style = Bar->DockingStyleIndex();
  if (style == 1 || style == 3) return {r.Left - 1, r.Top, r.Right + 1, r.Bottom + 2};
  if (style == 2 || style == 4) return {r.Left, r.Top - 1, r.Right + 2, r.Bottom + 1};
  return r;
}

void TdxBarOffice11Painter::RedrawMark(TB* Bar, const TRect& Client, const TRect& Caption) {
  TdxBarPainter::RedrawMark(Bar, Client, Caption);
  // The base class repaints the mark inside the client area, but on a docked bar part of it lies
  // in the window frame. A wParam of 1 asks for the whole frame, and SendMessage returns after it
  // is painted, so both parts change state together.
  if (Bar->HandleAllocated() && Bar->DockingStyleIndex() != 0) SendMessage(Bar->Handle(), WM_NCPAINT, 1, 0);
}

void TdxBarOffice11Painter::DrawExpandChevrons(TB*, HDC DC, const TRect& R, bool) {
  TBitmap* picture = Office11SubMenuExpandBitmap;
  // Without a picture the row stays as it is, and CalcMenuMarks likewise keeps the inherited
  // height.
  if (!picture || picture->Empty()) return;
  const int side = Height(R) - 2;
  // The square is centred in the row with one pixel free above and below: R = (0, 0, 100, 18)
  // gives a side of 16 and (42, 1, 58, 17). The picture is then centred in the square at its own
  // size.
  const TRect square(R.Left + (Width(R) - side) / 2, R.Top + 1, R.Left + (Width(R) - side) / 2 + side, R.Bottom - 1);
  const int w = picture->Width(), h = picture->Height();
  const int x = square.Left + (Width(square) - w) / 2, y = square.Top + (Height(square) - h) / 2;
  HDC source = picture->Canvas()->Handle();
  // The picture's top left pixel is the transparent colour, so that corner has to belong to its
  // background.
  TransparentBlt(DC, x, y, w, h, source, 0, 0, w, h, GetPixel(source, 0, 0));
}

// ---- menus ----------------------------------------------------------------------------------------

void TdxBarOffice11Painter::DrawMenuGlyphArea(TBP& P, HDC DC, const TRect& R) {
  TB* bar = ParentOf(P);
  if (!bar) return;
  const int iconArea = MenuIconAreaSize(bar);
  const TRect glyph = MenuGlyphBounds(R, iconArea);
  const bool selected = P.IsSelected;
  HBRUSH back = ItemBkBrush(P);
  if (selected) {
    DrawHotFrame(DC, R);
  } else {
    // The item's one-pixel border shows the menu behind it (the glyph column's gradient included).
    const int column = R.Left + iconArea + 1;
    // The top and bottom lines are filled in two pieces that meet at the edge of the glyph column;
    // the left and right edges follow as single strips.
    FillItemBackground(P, DC, {R.Left, R.Top, column, R.Top + 1}, back, false);
    FillItemBackground(P, DC, {R.Left, R.Bottom - 1, column, R.Bottom}, back, false);
    FillItemBackground(P, DC, {R.Left, R.Top, R.Left + 1, R.Bottom}, back, false);
    FillItemBackground(P, DC, {column, R.Top, R.Right, R.Top + 1}, back, false);
    FillItemBackground(P, DC, {column, R.Bottom - 1, R.Right, R.Bottom}, back, false);
    FillItemBackground(P, DC, {R.Right - 1, R.Top, R.Right, R.Bottom}, back, false);
  }
  const TRect inner = Inflate(R, -1, -1);
  HBRUSH brush = selected ? HotBrush(ManagerOf(bar)) : back;
  // The fills from here on go round the glyph cell: the two pixels right of it, the space above
  // and below it, then the rest of the row. The cell itself is left out, so what was drawn in it
  // stays.
  const TRect strip(glyph.Right, inner.Top, glyph.Right + 2, inner.Bottom);
  FillItemBackground(P, DC, strip, brush, selected);
  FillItemBackground(P, DC, {glyph.Left, inner.Top, glyph.Right, glyph.Top}, brush, selected);
  FillItemBackground(P, DC, {glyph.Left, glyph.Bottom, glyph.Right, inner.Bottom}, brush, selected);
  FillItemBackground(P, DC, {strip.Right, inner.Top, inner.Right, inner.Bottom}, brush, selected);
}

TdxBarMenuMarks TdxBarOffice11Painter::CalcMenuMarks(HDC DC, int TextSize) {
  TdxBarMenuMarks m = TdxBarFlatPainter::CalcMenuMarks(DC, TextSize);
  // The two extra pixels are the margin DrawExpandChevrons leaves above and below the picture.
  if (Office11SubMenuExpandBitmap) m.MarkHeight = Office11SubMenuExpandBitmap->Height() + 2;
  return m;
}

void TdxBarOffice11Painter::FillMenuBackground(TB* Bar, HDC DC, const TRect& R, const TRect& Origin, HBRUSH Brush,
                                               TColor Color) {
  TdxBarManager* manager = ManagerOf(Bar);
  TBitmap* picture = manager ? manager->Backgrounds()->SubMenu() : nullptr;
  // A menu picture replaces the gradient column altogether, so the base painter handles it.
  if ((picture && !picture->Empty()) || IsEmpty(R)) {
    TdxBarPainter::FillMenuBackground(Bar, DC, R, Origin, Brush, Color);
    return;
  }
  // Column and band are painted at their full width even if R covers only part of them, and the
  // clip trims them. Cutting the column down to R would restart its gradient inside each strip.
  TdxBarClipKeeper keep(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  const bool rarely = Bar->ShadesRarelyUsed();
  const TColor first = rarely ? Office11RarelyUsedColumnColor1 : Office11MenuColumnColor1;
  const TColor second = rarely ? Office11RarelyUsedColumnColor2 : Office11MenuColumnColor2;
  // The origin is the menu's client rectangle in the paint coordinates: the column starts at its
  // left, whichever part of a row R is (items refill their strips one by one).
  const int zero = Origin.Left;
  const TRect column(zero, R.Top, zero + MenuTextIndent(Bar), R.Bottom);
  PaintKneeGradientRect(DC, column, first, second, true);
  const TRect band(column.Right, R.Top, column.Right + MenuItemExtraWidth(), R.Bottom);
  // The band between column and item text takes the gradient's last colour, so the column seems to
  // run on without an edge.
  if (!IsEmpty(band)) SolidFillRect(DC, band, second);
  // The rest begins where the band ends, or at R.Left if R starts further right. With the band
  // ending at 26 and R starting at 40, the fill starts at 40.
  Fill(DC, {std::max(band.Right, R.Left), R.Top, R.Right, R.Bottom}, Brush ? Brush : MenuBrush(Bar));
}

void TdxBarOffice11Painter::DrawMenuBorder(TB* Bar, HDC DC, TRect& R) {
  Frame(DC, R, Office11BorderBrush);
  const TSize grip = SizeGripSize();
  // This is the corner just inside the one-pixel border, as large as the size grip.
  FillSizeGripArea(Bar, DC, {R.Right - 1 - grip.cx, R.Bottom - 1 - grip.cy, R.Right - 1, R.Bottom - 1});
  if (!Bar->IsDetachable()) return;
  const TRect inner = Inflate(R, -1, -1);
  const TRect area(inner.Left, inner.Top, inner.Right, inner.Top + DetachCaptionHeight(Bar->DetachCaptionSize()));
  // The frame and the two fills leave a margin of two rows above and below the detach caption and
  // one column on each side. An area 10 pixels high leaves 6 for the caption.
  Frame(DC, area, Office11MenuBrush);
  Fill(DC, {area.Left, area.Top, area.Right, area.Top + 2}, Office11MenuBrush);
  Fill(DC, {area.Left, area.Bottom - 2, area.Right, area.Bottom - 1}, Office11MenuBrush);
  DrawDetachCaption(Bar, DC, {area.Left + 1, area.Top + 2, area.Right - 1, area.Bottom - 2});
}

void TdxBarOffice11Painter::DrawMenuClientBorder(TB* Bar, HDC DC, TRect& R, HBRUSH) {
  TdxBarManager* manager = ManagerOf(Bar);
  TBitmap* picture = manager ? manager->Backgrounds()->SubMenu() : nullptr;
  // With a picture or a side band the gradient column does not start at the left edge, so all four
  // sides get the menu colour.
  if ((picture && !picture->Empty()) || Bar->SideBandWidth() > 0) {
    Frame(DC, R, Office11MenuBrush);
    return;
  }
  Fill(DC, {R.Left, R.Top, R.Right, R.Top + 1}, Office11MenuBrush);
  Fill(DC, {R.Right - 1, R.Top, R.Right, R.Bottom}, Office11MenuBrush);
  Fill(DC, {R.Left, R.Bottom - 1, R.Right, R.Bottom}, Office11MenuBrush);
  // The left side takes the column's first colour, so the gradient appears to start at the border.
  // It skips the first and last row, which are already painted.
  SolidFillRect(DC, {R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1}, Office11MenuColumnColor1);
}

void TdxBarOffice11Painter::DrawDetachCaption(TB* Bar, HDC DC, const TRect& R) {
  const bool hot = Bar->DetachCaptionHot();
  if (hot) {
    OutlineOffice11Selection(DC, R);
    Fill(DC, Inflate(R, -1, -1), Office11HotBrush);
  } else {
    Fill(DC, R, Office11DetachCaptionBrush);
  }
  // The dots take about the middle half of the caption: at a width of 100, dx is 25 in both states
  // and the dots run from 25 to 75. The idle caption keeps one pixel more above and below.
  const int dx = hot ? Width(R) / 4 : (Width(R) + 2) / 4, dy = hot ? 1 : 2;
  DrawGripDots(DC, {R.Left + dx, R.Top + dy, R.Right - dx, R.Bottom - dy}, false);
}

HBRUSH TdxBarOffice11Painter::MenuBrush(TB*) { return Office11MenuBrush; }

void TdxBarOffice11Painter::DrawSeparatorCaption(TSP& P, HDC DC, const TRect& R) {
  TScopedSolidBrush column(Office11MenuColumnColor2);
  // The base painter reads its background from P, so the column colour is put there for the length
  // of the call. The old brush must be restored on both ways out, because the temporary one is
  // deleted when this function ends and P would keep a dead handle.
  HBRUSH previous = P.BkBrush;
  P.BkBrush = column.Handle();
  try {
    TdxBarFlatPainter::DrawSeparatorCaption(P, DC, R);
  } catch (...) {
    P.BkBrush = previous;
    throw;
  }
  P.BkBrush = previous;
}

HBRUSH TdxBarOffice11Painter::MenuGlyphBrush(TdxBarManager*) { return Office11MenuBrush; }

// ---- open menus and their owners ------------------------------------------------------------------

void TdxBarOffice11Painter::FillDroppedLink(HDC DC, const TRect& Owner, const TRect& Link) {
  bool second;
  // A link wider than it is high lies above or below its owner; any other counts as lying beside
  // it. The half of the owner it falls in decides the colour, so it carries on the owner's
  // gradient: for an owner from y 0 to 22, a link at y 21 is past the middle, 11, and takes the
  // second colour.
  if (Width(Link) > Height(Link))
    second = Link.Top > (Owner.Top + Owner.Bottom) / 2;
  else
    second = Link.Left > (Owner.Left + Owner.Right) / 2;
  SolidFillRect(DC, Link, second ? Office11DroppedColor2 : Office11DroppedColor1);
}

void TdxBarOffice11Painter::DrawDroppedOwnerFrame(TB* Bar, HDC DC, const TRect& R, const TRect& OwnerState) {
  const TRect link = OwnerLinkBounds(R, OwnerState);
  if (!IsEmpty(link)) FillDroppedLink(DC, R, link);
  TdxBarClipKeeper keep(DC);
  // The frame is left open where the menu is attached. Without the exclusion the frame would draw
  // a line through the link just filled.
  ExcludeRect(DC, link);
  DrawOwnerFrame(Bar, DC, R);
}

void TdxBarOffice11Painter::DrawOwnerFrame(TB*, HDC DC, const TRect& R) { Frame(DC, R, Office11BorderBrush); }

void TdxBarOffice11Painter::FillOwnerMenuLink(TB* Bar, HDC DC, const TRect& R) {
  // Fills the menu's side of the join with the same rule as the owner's side. The owner's bounds
  // are compared directly with R, so both must be in the same coordinates; empty bounds fall back
  // to the flat look.
  const TRect owner = Bar ? Bar->OwnerBounds() : TRect{};
  if (IsEmpty(owner)) {
    TdxBarFlatPainter::FillOwnerMenuLink(Bar, DC, R);
    return;
  }
  FillDroppedLink(DC, owner, R);
}

void TdxBarOffice11Painter::DrawDropPartFrame(TdxBarItemControl* C, HDC DC, const TRect& R, HBRUSH Brush,
                                              TdxBarPaintMode PaintType, bool Selected, bool Down) {
  // Three looks: a ring for an idle part on a bar, the selection outline for a selected part or
  // one that is down on a bar, and a separator-coloured frame for an unselected part in a menu,
  // where Down makes no difference.
  if (!Selected && PaintType != pmMenu && !Down) {
    TP p(C);
    DrawItemRing(p, DC, R, Brush, false);
  } else if (PaintType != pmMenu || Selected) {
    OutlineOffice11Selection(DC, R);
  } else {
    Frame(DC, R, Office11SeparatorBrush);
  }
}

// ---- metrics and brushes --------------------------------------------------------------------------

bool TdxBarOffice11Painter::HighlightsDownButtons() { return !AreOffice11ColorsThemed(); }

bool TdxBarOffice11Painter::WantsShadow(TB* Bar) { return Bar && Bar->IsMenu() && !Bar->NoShadow(); }

HBRUSH TdxBarOffice11Painter::ControlBrush(TB*) { return Office11ControlBrush; }
HBRUSH TdxBarOffice11Painter::ToolbarBrush(TdxBarManager*) { return Office11MenuBrush; }
HBRUSH TdxBarOffice11Painter::DownBrush(TdxBarManager*) { return Office11DownBrush; }
HBRUSH TdxBarOffice11Painter::DownHotBrush(TdxBarManager*) { return Office11DownHotBrush; }
HBRUSH TdxBarOffice11Painter::HotBrush(TdxBarManager*) { return Office11HotBrush; }
HBRUSH TdxBarOffice11Painter::QuickControlBrush(TB*) { return Office11MenuBrush; }
HBRUSH TdxBarOffice11Painter::HeaderBandBrush() { return Office11HeaderBandBrush; }
HBRUSH TdxBarOffice11Painter::StaticBorderBrush() { return Office11BorderBrush; }
TColor TdxBarOffice11Painter::SeparatorLineColor() { return Office11BarSeparatorColor; }
TColor TdxBarOffice11Painter::DisabledEditTextColor() { return Office11DisabledArrowColor; }
TColor TdxBarOffice11Painter::PushButtonHeaderColor() { return Office11PushHeaderColor; }

TRect TdxBarOffice11Painter::DockedBarInsets(TB* Bar, int DockingStyle) {
  // The rectangle holds four edge widths, not a position. A main menu has an edge only on its two
  // long sides, and those two pixels must match the strips DrawDockedBarFrame fills for it. A null
  // bar is treated as an ordinary one.
  if (!Bar || !Bar->IsMainMenu()) return {2, 2, 2, 2};
  return DockingStyle == 1 || DockingStyle == 3 ? TRect{2, 0, 2, 0} : TRect{0, 2, 0, 2};
}

void TdxBarOffice11Painter::FillSizeGripArea(TB*, HDC DC, const TRect& R) { Fill(DC, R, Office11MenuBrush); }

HBRUSH TdxBarOffice11Painter::ButtonBrush(TP& P) {
  // Being disabled outweighs selection and dropping, so it is tested first.
  if (!P.Enabled) return SysBrush(COLOR_BTNFACE);
  TB* bar = ParentOf(P);
  if (!P.IsSelected) return BarBkBrush(bar);
  return P.IsDropDown ? DownHotBrush(ManagerOf(bar)) : HotBrush(ManagerOf(bar));
}

TColor TdxBarOffice11Painter::ComboArrowColor(TP& P) {
  if (!P.Enabled) return Office11DisabledArrowColor;
  if (P.IsSelected) {
    if (IsButtonFaceWhite()) return clWhite;
    // System highlight text is used only while the table's colours are not themed; with themed
    // colours a dropped combo keeps the normal arrow colour.
    if (P.IsDropDown && !AreOffice11ColorsThemed()) return clHighlightText;
  }
  return Office11ArrowColor;
}

HBRUSH TdxBarOffice11Painter::ComboButtonBrush(TP& P) {
  TdxBarManager* manager = ManagerOf(P);
  // Selection is tested before dropping here, so a combo that is both gets the hot brush, whereas
  // ButtonBrush would give the down-hot one. ButtonBrush is therefore reached only for the idle
  // and disabled cases.
  if (P.IsSelected) return HotBrush(manager);
  if (P.IsDropDown) return DownHotBrush(manager);
  return ButtonBrush(P);
}

void TdxBarOffice11Painter::DrawComboButtonFace(TP& P, HDC DC, TRect& R, HBRUSH Brush, bool Selected,
                                                bool DroppedDown) {
  if (Selected) {
    // The outline lies one pixel outside R and the gradient fills R completely. R is then reduced
    // so that the caller gets the inner area back.
    OutlineOffice11Selection(DC, Inflate(R, 1, 1));
    const auto [first, second] = StateColors(false, DroppedDown, true);
    PaintGradientRect(DC, R, first, second, false);
    R = Inflate(R, -1, -1);
    return;
  }
  HBRUSH frame = P.Enabled ? ItemBkBrush(P) : Brush;
  Frame(DC, R, frame);
  // Covers the one-pixel column to the left of the button as well, in the same brush as its frame.
  Fill(DC, {R.Left - 1, R.Top, R.Left, R.Bottom}, frame);
  R = Inflate(R, -1, -1);
  if (P.Enabled && P.InMenu())
    Fill(DC, R, Office11ControlBrush);
  else
    FillItemBackground(P, DC, R, Brush, !P.Enabled);
  // A dropped but unselected button shifts the returned area by one pixel right and down, which
  // makes its content look pressed.
  if (DroppedDown) R = Offset(R, 1, 1);
}

void TdxBarOffice11Painter::DrawDropDownListBorder(HDC DC, const TRect& R, TColor) {
  Frame(DC, R, Office11BorderBrush);
  Frame(DC, Inflate(R, -1, -1), Office11MenuBrush);
}

void TdxBarOffice11Painter::DrawCheckCellFrame(TP& P, HDC DC, const TRect& Cell, const TRect&, bool Flag) {
  if (!Flag) return;
  OutlineOffice11Selection(DC, Cell);
  // Continues the hot colour over the two pixels right of the cell, the same gap that
  // DrawMenuGlyphArea fills as its strip.
  Fill(DC, {Cell.Right, Cell.Top, Cell.Right + 2, Cell.Bottom}, HotBrush(ManagerOf(P)));
}

// ---- edits ----------------------------------------------------------------------------------------

void TdxBarOffice11Painter::DrawEditButtonFrame(TP& P, HDC DC, TRect& R, bool Selected, bool Pressed) {
  TB* bar = ParentOf(P);
  TdxBarManager* manager = ManagerOf(bar);
  // Each branch draws a one-pixel frame, takes that pixel off R and fills the rest, so the caller
  // gets an inner area of the same size in all states.
  if (Selected) {
    DrawHotFrame(DC, R);
    R = Inflate(R, -1, -1);
    Fill(DC, R, Pressed ? DownHotBrush(manager) : HotBrush(manager));
  } else if (P.Enabled) {
    Frame(DC, R, BarBkBrush(bar));
    R = Inflate(R, -1, -1);
    Fill(DC, R, Office11ControlBrush);
  } else {
    SolidFrameRect(DC, R, Office11DisabledArrowColor);
    R = Inflate(R, -1, -1);
    Fill(DC, R, SysBrush(COLOR_BTNFACE));
  }
}

void TdxBarOffice11Painter::DrawEditGlyphFrame(TEP& P, HDC DC, const TRect& R) {
  if (P.InMenu())
    Fill(DC, R, Office11ControlBrush);
  else
    FillItemBackground(P, DC, R, ItemBkBrush(P), false);
}

void TdxBarOffice11Painter::DrawEditFrame(TEP& P, HDC DC, TRect& R, bool Selected) {
  // Selection is tested before the disabled state, so a selected edit shows the outline even when
  // it is disabled.
  if (Selected)
    OutlineOffice11Selection(DC, R);
  else if (!P.Enabled)
    SolidFrameRect(DC, R, Office11DisabledArrowColor);
  else if (!P.InMenu())
    DrawItemRing(P, DC, R, BarBkBrush(ParentOf(P)), false);
  else
    Frame(DC, R, Office11ControlBrush);
  // One pixel is taken off whichever frame was drawn, so the text does not move when the state
  // changes.
  R = Inflate(R, -1, -1);
}

int TdxBarOffice11Painter::EditCaptionGapBar(TP& P) {
  TB* bar = ParentOf(P);
  // In a menu the gap comes from the icon area, so that edit captions line up with the item texts;
  // 19 stands for the icon area when there is no bar.
  if (P.InMenu()) return MenuTextIndentOf(bar ? bar->IconAreaSize() : 19);
  TFont* font = bar ? bar->ItemsFont() : nullptr;
  // A font height is negative when it gives the character height, hence the absolute value: -11
  // gives a gap of 5.
  return font ? std::abs(font->Height()) / 2 : TdxBarFlatPainter::EditCaptionGapBar(P);
}

TRect TdxBarOffice11Painter::EditMenuInsets(TP& P) {
  TB* bar = ParentOf(P);
  const int glyph = P.OwnerControl ? P.OwnerControl->GlyphSize().cx : 16;
  // Only the left inset is used: what the icon column leaves beside the glyph. An icon area of 23
  // with a glyph 16 wide gives 7.
  return {bar ? MenuIconAreaSize(bar) - glyph : 0, 0, 0, 0};
}

void TdxBarOffice11Painter::DrawPushButton(HDC DC, const TRect& R, const String& Text, bool Pressed) {
  if (HasVisualStyles({tciToolBar})) {
    TdxBarXPPainter themed;
    themed.DrawPushButton(DC, R, Text, Pressed);
    return;
  }
  TdxBarFlatPainter::DrawPushButton(DC, R, Text, Pressed);
}

// ---- toolbars and docks ---------------------------------------------------------------------------

void TdxBarOffice11Painter::FillDockBackground(TdxDockControl* Dock, HDC DC, const TRect& R, const TRect& Origin,
                                               HBRUSH Brush, TColor Color) {
  if (!Dock) {
    TdxBarFlatPainter::FillDockBackground(Dock, DC, R, Origin, Brush, Color);
    return;
  }
  TBitmap* cache = Dock->BackgroundCache();
  // The gradient is painted once for the whole client area and then reused. A change of the dock's
  // size or colours therefore shows only after the cache has been emptied.
  if (cache->Empty()) {
    const RECT client = Dock->ClientRect();
    const int w = client.right - client.left, h = client.bottom - client.top;
    // A dock without a size paints nothing and leaves the cache empty, so the next call tries
    // again.
    if (w <= 0 || h <= 0) return;
    cache->SetSize(w, h);
    // A left dock gets the first colour at both ends and a right dock the second; other docks run
    // from first to second. DockColorAt makes the same choice.
    const TColor first = Dock->Align() == alRight ? Office11DockColor2 : Office11DockColor1;
    const TColor second = Dock->Align() == alLeft ? Office11DockColor1 : Office11DockColor2;
    PaintGradientRect(cache->Canvas()->Handle(), {0, 0, w, h}, first, second, true);
  }
  // R says where to paint and how much, while only the top left corner of Origin is used, as the
  // place in the dock to copy from.
  BitBlt(DC, R.Left, R.Top, Width(R), Height(R), cache->Canvas()->Handle(), Origin.Left, Origin.Top, SRCCOPY);
}

void TdxBarOffice11Painter::FillDockedBarBackground(TB* Bar, HDC DC, const TRect& R, HBRUSH Brush) {
  // Bars without the rounded frame, main menus and bars with their own background have no bar
  // gradient and go to the base painter.
  if (Bar->BorderStyleIndex() != 1 || Bar->IsMainMenu() || Bar->HasOwnBackground() || IsEmpty(R)) {
    TdxBarPainter::FillDockedBarBackground(Bar, DC, R, Brush);
    return;
  }
  TRect gradient = BarGradientBounds(Bar);
  if (IsEmpty(gradient)) {
    gradient = R;
  } else {
    const TPoint origin = ClientOriginInWindow(this, Bar);
    // Turns window coordinates into client ones. With the client area at (2, 2), a gradient of (0,
    // 1, 100, 25) becomes (-2, -1, 98, 23), so the colours run on from the frame into the client
    // area without a step.
    gradient = Offset(gradient, -origin.X, -origin.Y);
  }
  PaintBarGradient(Bar, DC, R, gradient);
}

void TdxBarOffice11Painter::FillFloatBarBackground(TB* Bar, HDC DC, const TRect& R, HBRUSH Brush) {
  if (Bar->IsInternal() || Bar->HasOwnBackground() || IsEmpty(R)) {
    TdxBarFlatPainter::FillFloatBarBackground(Bar, DC, R, Brush);
    return;
  }
  // The gradient spans the whole client area from top to bottom even if R is a small part of it;
  // the clip keeps the painting inside R.
  const RECT client = Bar->ClientRect();
  TRect gradient(client.left, client.top, client.right, client.bottom);
  if (IsEmpty(gradient)) gradient = R;
  TdxBarClipKeeper keep(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  PaintGradientRect(DC, gradient, Office11ToolbarColor1, Office11ToolbarColor2, false);
}

void TdxBarOffice11Painter::DrawToolbarSeparator(TB* Bar, HDC DC, const TRect& R, bool Vertical, HBRUSH Brush) {
  FillBarBackground(Bar, DC, R, R, Brush, clNone);
  const int m = ToolbarSeparatorMargin();
  if (Vertical) {
    const int y = R.Top + m;
    // A dark line and a light one shifted by a pixel down and to the right make an engraved
    // groove. Both are equally long: across 22 pixels the dark line runs from 3 to 18 and the
    // light one from 4 to 19.
    Fill(DC, {R.Left + 3, y, R.Right - 4, y + 1}, Office11SeparatorBrush);
    Fill(DC, {R.Left + 4, y + 1, R.Right - 3, y + 2}, Office11SeparatorLightBrush);
  } else {
    const int x = R.Left + m;
    Fill(DC, {x, R.Top + 3, x + 1, R.Bottom - 4}, Office11SeparatorBrush);
    Fill(DC, {x + 1, R.Top + 4, x + 2, R.Bottom - 3}, Office11SeparatorLightBrush);
  }
}

void TdxBarOffice11Painter::DrawButtonFace(TB*, HDC DC, const TRect& R, int State, bool Active) {
  // An idle button only takes on the caption colour, so it seems to have no face of its own.
  if (State == 0) {
    SolidFillRect(DC, R, FloatCaptionColor(Active));
    return;
  }
  OutlineOffice11Selection(DC, R);
  SolidFillRect(DC, Inflate(R, -1, -1), State == 1 ? Office11HotColor1 : Office11HotColor2);
}

void TdxBarOffice11Painter::DrawFloatBorder(TB* Bar, HDC DC, TRect& R, HBRUSH Brush) {
  if (Bar->IsInternal()) {
    Frame(DC, R, Office11BorderBrush);
    R = Inflate(R, -1, -1);
    // The loop starts at 1 because the border above was the first ring: a frame width of 3 adds
    // two rings in the caller's brush.
    for (int i = 1; i < FrameWidthX(); ++i) {
      Frame(DC, R, Brush);
      R = Inflate(R, -1, -1);
    }
    return;
  }
  SolidFrameRect(DC, R, Office11FloatBorderColor);
  R = Inflate(R, -1, -1);
  SolidFrameRect(DC, R, Office11FloatBorderColor);
  R = Inflate(R, -1, -1);
  SolidFrameRect(DC, R, Office11FloatInnerBorderColor);
  // The corner pixels of the third ring get the outer colour, which makes the inside look rounded.
  // This has to happen before R shrinks past that ring.
  for (TPoint p : {TPoint(R.Left, R.Top), TPoint(R.Right - 1, R.Top), TPoint(R.Left, R.Bottom - 1),
                   TPoint(R.Right - 1, R.Bottom - 1)})
    Pixel(DC, p.X, p.Y, Office11FloatBorderColor);
  R = Inflate(R, -1, -1);
}

void TdxBarOffice11Painter::DrawFloatCaption(TB* Bar, HDC DC, const TRect& R, const String& Caption, HBRUSH,
                                             bool Active) {
  // Replaces the brush passed by the caller. It is deleted when this function returns, after the
  // base painter has finished with it.
  TScopedSolidBrush fill(Office11FloatCaptionFillColor);
  TdxBarFlatPainter::DrawFloatCaption(Bar, DC, R, Caption, fill.Handle(), Active);
}

void TdxBarOffice11Painter::DrawGripDots(HDC DC, const TRect& R, bool Vertical) {
  PaintOffice11GripDots(DC, R, Vertical);
}

void TdxBarOffice11Painter::DrawDockedBarFrame(TB* Bar, HDC DC, TRect& R, HBRUSH Brush) {
  if (IsEmpty(R)) return;
  const bool vertical = IsVerticalDock(Bar);
  const TRect frame = R;
  // R goes back to the caller reduced by the insets, while the painting below uses the full outer
  // rectangle saved in frame.
  R = {R.Left + DockedBarInsets(Bar, Bar->DockingStyleIndex()).Left,
       R.Top + DockedBarInsets(Bar, Bar->DockingStyleIndex()).Top,
       R.Right - DockedBarInsets(Bar, Bar->DockingStyleIndex()).Right,
       R.Bottom - DockedBarInsets(Bar, Bar->DockingStyleIndex()).Bottom};
  // A main menu has no frame and no grip: its two long edges simply show the dock.
  if (Bar->IsMainMenu()) {
    auto dock = [&](const TRect& r) { FillDockThrough(Bar, DC, r, Brush); };
    if (vertical) {
      dock({frame.Left, frame.Top, frame.Left + 2, frame.Bottom});
      dock({frame.Right - 2, frame.Top, frame.Right, frame.Bottom});
    } else {
      dock({frame.Left, frame.Top, frame.Right, frame.Top + 2});
      dock({frame.Left, frame.Bottom - 2, frame.Right, frame.Bottom});
    }
    return;
  }
  if (Bar->BorderStyleIndex() == 1) {
    TScopedSolidBrush border(Office11ToolbarBorderColor);
    if (vertical)
      DrawVerticalFrame(Bar, DC, frame, Brush, border.Handle());
    else
      DrawHorizontalFrame(Bar, DC, frame, Brush, border.Handle());
  }
  if (Bar->ShowsGrip()) {
    const TRect inner = Inflate(frame, -2, -2);
    const int start = GripInset(), w = GripWidth();
    // For a horizontal bar 26 pixels high, inner runs from y 2 to 24 and the grip from 5 to 21.
    // The dots run across the bar, hence the negated flag.
    const TRect grip = vertical ? TRect{inner.Left + 3, inner.Top + start, inner.Right - 3, inner.Top + start + w}
                                : TRect{inner.Left + start, inner.Top + 3, inner.Left + start + w, inner.Bottom - 3};
    DrawGripDots(DC, grip, !vertical);
  }
}

// The visible bar starts two pixels right of and one below F's corner, and the dock shows in
// between; on the right and at the bottom it reaches F's edge. Fills go first and single corner
// pixels over them, so the order of the steps matters.
void TdxBarOffice11Painter::DrawHorizontalFrame(TB* Bar, HDC DC, const TRect& F, HBRUSH Brush, HBRUSH Border) {
  const int L = F.Left, T = F.Top, R = F.Right, B = F.Bottom;
  // A is the length the mark takes from the top and bottom edges. It is 0 without a mark, so
  // expressions such as R - 2 - A serve both cases.
  const int M = MarkSize(), A = Bar->HasMark() ? M : 0;
  const int state = std::clamp(Bar->MarkState(), 0, 2);
  const TColor markStart = Office11MarkStartColor(state), markEnd = Office11MarkEndColor(state),
               markCorner = Office11MarkCornerColor(state), corner = Office11ToolbarCornerColor;
  // A bar without a size has no gradient bounds, so F with a pixel off the top and bottom takes
  // their place.
  const TRect gradient = IsEmpty(BarGradientBounds(Bar)) ? Inflate(F, 0, -1) : BarGradientBounds(Bar);
  auto dockFill = [&](const TRect& r) { FillDockThrough(Bar, DC, r, Brush); };
  auto dockPixel = [&](int x, int y) { dockFill({x, y, x + 1, y + 1}); };
  auto barFill = [&](const TRect& r) { PaintBarGradient(Bar, DC, r, gradient); };
  auto barAt = [&](int y) {
    return GradientColorAt(gradient, y, Office11ToolbarColor1, Office11ToolbarColor2, false);
  };
  auto dockAt = [&](int x, int y) { return DockColorAt(Bar, {x, y}); };

  // Start side.
  dockFill({L, T, L + 2, B});
  const int L2 = L + 2;
  dockFill({L2, T, R, T + 1});
  const int T1 = T + 1;
  // These two pixels and the corner pixel painted at the end cut the lower start corner
  // diagonally, showing the dock through it.
  dockPixel(L2, B - 2);
  dockPixel(L2 + 1, B - 1);
  barFill({L2, T1 + 2, L2 + 1, B - 3});
  Pixel(DC, L2 + 1, B - 3, corner);
  // One dock sample serves both corners of this side. The pixels next to each cut are half dock
  // and half bar or border colour.
  const TColor startDock = dockAt(L2, T1);
  Pixel(DC, L2, B - 3, Blend(startDock, corner));
  Pixel(DC, L2 + 1, B - 2, Blend(startDock, corner));
  Pixel(DC, L2, T1 + 1, Blend(startDock, barAt(T1 + 1)));
  Pixel(DC, L2 + 1, T1, Blend(startDock, barAt(T1 + 1)));

  // Top edge.
  barFill({L2 + 2, T1, R - 2 - A, T1 + 1});
  // With a mark, the end of the top edge belongs to it, so its corner is blended from the mark's
  // colour instead of the bar's.
  if (A) {
    Pixel(DC, R - M - 1, T1, markCorner);
    Pixel(DC, R - 2, T1 + 1, markCorner);
    Pixel(DC, R - M - 2, T1, Blend(markCorner, barAt(T1 + 1)));
    Pixel(DC, R - 2, T1, Blend(markCorner, dockAt(R, T1)));
    Pixel(DC, R - 1, T1 + 1, Blend(markCorner, dockAt(R, T1)));
  } else {
    Pixel(DC, R - 2, T1, Blend(dockAt(R, T1), barAt(T1 + 1)));
    Pixel(DC, R - 1, T1 + 1, Blend(dockAt(R, T1), barAt(T1 + 1)));
  }

  // End side.
  if (!A) {
    barFill({R - 2, T1 + 1, R - 1, B - 2});
    // The last column starts one pixel lower than the one before, which rounds the upper corner.
    // Its lowest pixel is painted over by the bottom edge below, so that step has to come later.
    barFill({R - 1, T1 + 2, R, B - 1});
  } else {
    {
      // The gradient is laid over the mark's whole rectangle, but the clip lets through only its
      // outer edge. For F = (0, 0, 100, 26) and M = 12 the gradient covers (87, 1, 100, 26),
      // clipped to (88, 1, 98, 2), (98, 3, 100, 24), (87, 25, 98, 26) and (88, 24, 99, 25). The
      // inner scope restores the clip before the corner pixels, which lie outside it, are set.
      TdxBarClipKeeper keep(DC);
      ClipToRects(DC, {{R - M, T1, R - 2, T1 + 1}, {R - 2, T1 + 2, R, B - 2}, {R - M - 1, B - 1, R - 2, B},
                       {R - M, B - 2, R - 1, B - 1}});
      PaintKneeGradientRect(DC, {R - M - 1, T1, R, B}, markStart, markEnd, false);
    }
    Pixel(DC, R - 1, B - 2, Blend(markEnd, dockAt(R, B)));
    Pixel(DC, R - 2, B - 1, Blend(markEnd, dockAt(R, B)));
  }

  // Bottom edge.
  barFill({L2 + 2, B - 2, R - 2 - A, B - 1});
  // The border line ends two pixels before the mark, and three pixels form the small rounded joint
  // between them. Without a mark the line runs on to the bar's own rounded corner.
  if (A) {
    Pixel(DC, R - M - 2, B - 1, Blend(markEnd, corner));
    Pixel(DC, R - M - 1, B - 2, Blend(markEnd, corner));
    Pixel(DC, R - M - 2, B - 2, corner);
    Fill(DC, {L2 + 2, B - 1, R - M - 2, B}, Border);
  } else {
    Pixel(DC, R - 2, B - 1, Blend(corner, dockAt(R, B)));
    Pixel(DC, R - 1, B - 2, Blend(corner, dockAt(R, B)));
    Pixel(DC, R - 2, B - 2, corner);
    Fill(DC, {L2 + 2, B - 1, R - 2, B}, Border);
  }

  // The steps above do not paint the four outermost corner pixels, so they are filled with the
  // dock here.
  for (TPoint p : {TPoint(L2, T1), TPoint(R - 1, T1), TPoint(L2, B - 1), TPoint(R - 1, B - 1)}) dockPixel(p.X, p.Y);
}

// The horizontal frame turned on its side: two rows of dock at the top and one column at the left,
// the border line down the right edge and the mark at the bottom. The gradient runs from left to
// right, so barAt takes an x. A change to one of the two methods usually needs its counterpart in
// the other.
void TdxBarOffice11Painter::DrawVerticalFrame(TB* Bar, HDC DC, const TRect& F, HBRUSH Brush, HBRUSH Border) {
  const int L = F.Left, T = F.Top, R = F.Right, B = F.Bottom;
  const int M = MarkSize(), A = Bar->HasMark() ? M : 0;
  const int state = std::clamp(Bar->MarkState(), 0, 2);
  const TColor markStart = Office11MarkStartColor(state), markEnd = Office11MarkEndColor(state),
               markCorner = Office11MarkCornerColor(state), corner = Office11ToolbarCornerColor;
  const TRect gradient = IsEmpty(BarGradientBounds(Bar)) ? Inflate(F, -1, 0) : BarGradientBounds(Bar);
  auto dockFill = [&](const TRect& r) { FillDockThrough(Bar, DC, r, Brush); };
  auto dockPixel = [&](int x, int y) { dockFill({x, y, x + 1, y + 1}); };
  auto barFill = [&](const TRect& r) { PaintBarGradient(Bar, DC, r, gradient); };
  auto barAt = [&](int x) { return GradientColorAt(gradient, x, Office11ToolbarColor1, Office11ToolbarColor2, true); };
  auto dockAt = [&](int x, int y) { return DockColorAt(Bar, {x, y}); };

  // Start side.
  dockFill({L, T, R, T + 2});
  const int T2 = T + 2;
  dockFill({L, T2, L + 1, B});
  const int L1 = L + 1;
  barFill({L1, T2 + 2, L1 + 1, B - 2 - A});
  barFill({L1 + 2, T2, R - 2, T2 + 1});
  Pixel(DC, R - 2, T2 + 1, corner);
  // As in the horizontal frame, one dock sample serves both upper corners, the right one blended
  // with the corner colour and the left one with the bar's gradient.
  const TColor startDock = dockAt(L1, T2);
  Pixel(DC, R - 2, T2, Blend(startDock, corner));
  Pixel(DC, R - 1, T2 + 1, Blend(startDock, corner));
  Pixel(DC, L1, T2 + 1, Blend(startDock, barAt(L1)));
  Pixel(DC, L1 + 1, T2, Blend(startDock, barAt(L1)));

  // Left edge.
  if (A) {
    // The mark starts at B - M - 1, so the pixel above it is half mark and half bar. The last two
    // lines round the mark's lower left corner against the dock.
    Pixel(DC, L1, B - M - 2, Blend(markCorner, barAt(L1 + 1)));
    Pixel(DC, L1, B - M - 1, markCorner);
    Pixel(DC, L1 + 1, B - 2, markCorner);
    Pixel(DC, L1, B - 2, Blend(markCorner, dockAt(L1, B)));
    Pixel(DC, L1 + 1, B - 1, Blend(markCorner, dockAt(L1, B)));
  } else {
    Pixel(DC, L1, B - 2, Blend(dockAt(L1, B), barAt(L1 + 1)));
    Pixel(DC, L1 + 1, B - 1, Blend(dockAt(L1, B), barAt(L1 + 1)));
  }

  // End side.
  barFill({R - 2, T2 + 2, R - 1, B - 2 - A});
  if (!A) {
    // Fills the last row up to R - 1. Its final pixel is blended over in the right edge step,
    // which therefore has to follow.
    barFill({L1 + 2, B - 1, R - 1, B});
  } else {
    {
      // For F = (0, 0, 26, 100) and M = 12 the gradient covers (1, 87, 26, 100), clipped to (1,
      // 88, 2, 98), (3, 98, 24, 100), (24, 88, 25, 99) and (25, 87, 26, 98). The clip ends with
      // this scope, before the two blended corner pixels outside it are set.
      TdxBarClipKeeper keep(DC);
      ClipToRects(DC, {{L1, B - M, L1 + 1, B - 2}, {L1 + 2, B - 2, R - 2, B}, {R - 2, B - M, R - 1, B - 1},
                       {R - 1, B - M - 1, R, B - 2}});
      PaintKneeGradientRect(DC, {L1, B - M - 1, R, B}, markStart, markEnd, true);
    }
    Pixel(DC, R - 1, B - 2, Blend(markEnd, dockAt(R, B)));
    Pixel(DC, R - 2, B - 1, Blend(markEnd, dockAt(R, B)));
  }

  // Right edge.
  if (!A) {
    // This row starts one pixel further left than the last row, which gives the lower left corner
    // its rounded step.
    barFill({L1 + 1, B - 2, R - 2, B - 1});
    Pixel(DC, R - 2, B - 1, Blend(corner, dockAt(R, B)));
    Pixel(DC, R - 1, B - 2, Blend(corner, dockAt(R, B)));
    Pixel(DC, R - 2, B - 2, corner);
    Fill(DC, {R - 1, T2 + 2, R, B - 2}, Border);
  } else {
    Pixel(DC, R - 2, B - M - 1, Blend(markEnd, corner));
    Pixel(DC, R - 1, B - M - 2, Blend(markEnd, corner));
    Pixel(DC, R - 2, B - M - 2, corner);
    // The border stops short of the mark, where the three pixels above form the joint.
    Fill(DC, {R - 1, T2 + 2, R, B - M - 2}, Border);
  }

  for (TPoint p : {TPoint(L1, T2), TPoint(R - 1, T2), TPoint(L1, B - 1), TPoint(R - 1, B - 1)}) dockPixel(p.X, p.Y);
}
