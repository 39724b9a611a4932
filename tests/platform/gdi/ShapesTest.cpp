// Lines, shapes, focus rectangles, regions and clipping, checked as pixel masks.
#include <gtest/gtest.h>

#include "tests/platform/gdi/Canvas.h"

using namespace win;
using gditest::Canvas;
using gditest::kInk;
using gditest::kWhite;

namespace {

// Draws lines, shapes, regions, clips and paths on canvases a few pixels wide and compares the
// result with masks, where '#' marks a pixel of the colour asked for, or with single pixels. Most
// tests rely on a new canvas being white with a black one-pixel pen selected. Pens and brushes
// that a test creates are deselected, by selecting a stock object or letting the canvas go, so
// that deleting them really frees them. The last two drawing tests use huge and pseudo-random
// coordinates and check mainly that drawing stays within the surface and the clip.
TEST(Lines, LeaveOutTheLastPoint) {
  struct Case {
    POINT a, b;
    const char* mask;
  } cases[] = {
      {{0, 0}, {4, 0}, "####.\n.....\n.....\n"},
      {{4, 2}, {0, 2}, ".....\n.....\n.####\n"},
      {{0, 0}, {0, 2}, "#....\n#....\n.....\n"},
      {{0, 0}, {2, 2}, "#....\n.#...\n.....\n"},
      {{1, 1}, {1, 1}, ".....\n.....\n.....\n"},
  };
  for (const Case& k : cases) {
    Canvas c(5, 3);
    MoveToEx(c.dc, k.a.x, k.a.y, nullptr);
    LineTo(c.dc, k.b.x, k.b.y);
    EXPECT_EQ(c.Mask(kInk), k.mask);
    POINT pos;
    // The position moves to the end point although its pixel was not drawn, so a line continued
    // from there draws that pixel as its first. A line of length zero draws nothing.
    GetCurrentPositionEx(c.dc, &pos);
    EXPECT_EQ(pos, k.b);
  }
  // A polyline draws every vertex but the last.
  Canvas c(5, 3);
  // The first segment takes (0,0) to (2,0), the second (3,0) and (3,1). The corner is drawn once,
  // as the start of the second segment, and (3,2) stays white.
  POINT pts[] = {{0, 0}, {3, 0}, {3, 2}};
  Polyline(c.dc, pts, 3);
  EXPECT_EQ(c.Mask(kInk), "####.\n...#.\n.....\n");
}

TEST(Lines, WidePensCoverTheirWidthAndBothEnds) {
  Canvas c(12, 8);
  HPEN wide = CreatePen(PS_SOLID, 3, kInk);
  SelectObject(c.dc, wide);
  MoveToEx(c.dc, 2, 3, nullptr);
  LineTo(c.dc, 8, 3);
  // A width of 3 centred on row 3 covers rows 2 to 4. Unlike the one-pixel lines above, a wide
  // line also covers its end point.
  for (int y : {2, 3, 4}) EXPECT_EQ(c.At(5, y), kInk) << y;
  EXPECT_EQ(c.At(5, 1), RGB(255, 255, 255));
  EXPECT_EQ(c.At(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(c.At(8, 3), kInk) << "the end point is drawn";
  EXPECT_EQ(c.At(10, 3), RGB(255, 255, 255));
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(wide);
}

TEST(Lines, XorPenTwiceRestoresAndDotsAlternate) {
  Canvas c(8, 2, RGB(10, 20, 30));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 255));
  SelectObject(c.dc, pen);
  // XOR with the pen (255, 0, 255) turns (10, 20, 30) into (245, 20, 225), and a second pass over
  // the same pixels turns it back. That is why the colour is checked only after the first pass.
  SetROP2(c.dc, R2_XORPEN);
  for (int i = 0; i < 2; ++i) {
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 8, 0);
    if (i == 0) {
      EXPECT_EQ(c.At(3, 0), RGB(10 ^ 255, 20, 30 ^ 255));
    }
  }
  EXPECT_EQ(c.Mask(RGB(10, 20, 30)), "########\n########\n");
  SetROP2(c.dc, R2_COPYPEN);
  HPEN dot = CreatePen(PS_DOT, 1, kInk);
  SelectObject(c.dc, dot);
  // Keeps the gaps of the dotted line unpainted. In opaque mode they would take the background
  // colour. The pattern is three pixels on and three off.
  SetBkMode(c.dc, TRANSPARENT);
  MoveToEx(c.dc, 0, 1, nullptr);
  LineTo(c.dc, 8, 1);
  EXPECT_EQ(c.Mask(kInk), "........\n###...##\n");
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  DeleteObject(dot);
}

// The right and bottom coordinates are exclusive: a box from 0 to 4 has its border on pixels 0 and
// 3, which leaves 1 and 2 for the brush.
TEST(Shapes, RectangleWithAndWithoutPen) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  {
    Canvas c(5, 4);
    SelectObject(c.dc, red);
    Rectangle(c.dc, 0, 0, 4, 4);
    EXPECT_EQ(c.Mask(kInk), "####.\n#..#.\n#..#.\n####.\n");
    EXPECT_EQ(c.Mask(RGB(255, 0, 0)), ".....\n.##..\n.##..\n.....\n");
    // The red brush serves both blocks and is deleted after them, so each block deselects it
    // first.
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  }
  {
    // Without a pen the filled area is one pixel smaller on the right and at the bottom.
    Canvas c(5, 4);
    SelectObject(c.dc, red);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    Rectangle(c.dc, 0, 0, 4, 4);
    EXPECT_EQ(c.Mask(RGB(255, 0, 0)), "###..\n###..\n###..\n.....\n");
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  }
  DeleteObject(red);
}

// The box covers columns 1 to 10 of 12, so the mirror image of column x is 11 - x.
TEST(Shapes, EllipseIsSymmetricAndInsideItsBox) {
  Canvas c(12, 8);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  Ellipse(c.dc, 1, 1, 11, 7);
  // The first 13 characters are the 12 pixels of row 0 and its newline.
  std::string m = c.Mask(kInk);
  EXPECT_EQ(m.substr(0, 13), "............\n");  // row 0 untouched
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(c.At(x, y), c.At(11 - x, y)) << x << "," << y;
  EXPECT_EQ(c.At(6, 4), kInk);
  EXPECT_EQ(c.At(11, 4), kWhite);
  EXPECT_EQ(c.At(0, 4), kWhite);
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
}

TEST(Shapes, PolygonFillModes) {
  // A star drawn as one self-crossing pentagram: the centre is outside with ALTERNATE, inside
  // with WINDING.
  POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  for (int mode : {ALTERNATE, WINDING}) {
    Canvas c(21, 21);
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    // No pen, so that the pixels tested show the fill alone and not the outline.
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SetPolyFillMode(c.dc, mode);
    Polygon(c.dc, star, 5);
    // The outline winds around the centre twice: an even number, which ALTERNATE counts as
    // outside, but not zero, so WINDING fills it. The point (10, 3) in the upper tip is wound once
    // and is inside in both modes.
    EXPECT_EQ(c.At(10, 11), mode == WINDING ? kInk : kWhite);
    EXPECT_EQ(c.At(10, 3), kInk);
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
  }
}

TEST(Shapes, PolygonsFillThePixelsTheirVerticesName) {
  // Vertices are pixels, as for the pen: left and top edges take their pixels, right and bottom
  // ones do not, so slanted edges stand where the outline stands.
  Canvas fill(11, 11);
  SelectObject(fill.dc, GetStockObject(BLACK_BRUSH));
  SelectObject(fill.dc, GetStockObject(NULL_PEN));
  POINT corner[] = {{0, 0}, {10, 0}, {0, 10}};
  Polygon(fill.dc, corner, 3);
  // The slanted edge runs along x + y = 10 and its own pixels are left out: (9, 0) is filled, (5,
  // 5) is not. The region made from the same points below has to follow the same rule.
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 11; ++x) EXPECT_EQ(fill.At(x, y), x + y < 10 ? kInk : kWhite) << x << "," << y;
  HRGN region = CreatePolygonRgn(corner, 3, ALTERNATE);
  EXPECT_TRUE(PtInRegion(region, 9, 0));
  EXPECT_TRUE(PtInRegion(region, 0, 9));
  EXPECT_FALSE(PtInRegion(region, 5, 5));
  DeleteObject(region);

  // A drop-down arrow three pixels high, filled and outlined: a solid triangle.
  Canvas arrow(7, 4);
  SelectObject(arrow.dc, GetStockObject(BLACK_BRUSH));
  POINT tri[] = {{1, 0}, {5, 0}, {3, 2}};
  // The pen adds the right and bottom edge pixels that the fill leaves out, such as (5, 0) and the
  // tip (3, 2). The outline is closed, so the last point of one side is drawn as the first of the
  // next.
  Polygon(arrow.dc, tri, 3);
  EXPECT_EQ(arrow.Mask(kInk), ".#####.\n..###..\n...#...\n.......\n");
  SelectObject(fill.dc, GetStockObject(WHITE_BRUSH));
  SelectObject(arrow.dc, GetStockObject(WHITE_BRUSH));
}

TEST(FocusRect, CheckerDotsThatInvertBack) {
  Canvas c(6, 4);
  RECT rc{0, 0, 6, 4};
  DrawFocusRect(c.dc, &rc);
  // Border pixels whose x + y is even are inverted: (5, 1) is, (0, 1) is not. The string pieces
  // join into one mask of four rows.
  EXPECT_EQ(c.Mask(kInk),
            "#.#.#.\n"
            "....."
            "#\n"
            "#....."
            "\n"
            ".#.#.#\n");
  // The same dots are inverted a second time, which restores the white surface. Code that erases a
  // focus rectangle by drawing it again depends on this.
  DrawFocusRect(c.dc, &rc);
  EXPECT_EQ(c.Mask(kWhite), "######\n######\n######\n######\n");
}

TEST(FrameRect, OnePixelBorderOfTheBrush) {
  Canvas c(4, 4);
  RECT rc{0, 0, 4, 3};
  // The bottom, 3, is exclusive, so the lower border lies on row 2 and row 3 stays white.
  FrameRect(c.dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Mask(kInk), "####\n#..#\n####\n....\n");
}

TEST(Regions, Algebra) {
  // d only receives results, but it has to exist as a region before CombineRgn can write to it.
  HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), d = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode, type;
    POINT in, out;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {3, 3}, {1, 1}},
      {RGN_OR, COMPLEXREGION, {5, 5}, {5, 0}},
      {RGN_XOR, COMPLEXREGION, {1, 1}, {3, 3}},
      {RGN_DIFF, COMPLEXREGION, {1, 3}, {3, 3}},
  };
  // The squares overlap in (2,2) to (4,4), which is a plain rectangle, so only RGN_AND gives a
  // simple region. The point (3, 3) lies in that overlap: inside for AND, outside for XOR and
  // DIFF.
  for (const Case& k : cases) {
    EXPECT_EQ(CombineRgn(d, a, b, k.mode), k.type) << k.mode;
    EXPECT_TRUE(PtInRegion(d, k.in.x, k.in.y)) << k.mode;
    EXPECT_FALSE(PtInRegion(d, k.out.x, k.out.y)) << k.mode;
  }
  EXPECT_EQ(CombineRgn(d, a, nullptr, RGN_COPY), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(d, a));
  EXPECT_EQ(OffsetRgn(d, 10, 0), SIMPLEREGION);
  RECT box;
  GetRgnBox(d, &box);
  EXPECT_EQ(box, (RECT{10, 0, 14, 4}));
  // Shares just the pixel (3, 3) with a, which is enough to count as overlapping.
  RECT probe{3, 3, 8, 8};
  EXPECT_TRUE(RectInRegion(a, &probe));
  HRGN e = CreateEllipticRgn(0, 0, 10, 10);
  // The corner (0, 0) is in the bounding box but outside the curve, and x = 10 is the exclusive
  // right edge.
  EXPECT_TRUE(PtInRegion(e, 5, 5));
  EXPECT_FALSE(PtInRegion(e, 0, 0));
  EXPECT_FALSE(PtInRegion(e, 10, 5));
  // A valid handle of another kind, here a brush, is refused as a region.
  EXPECT_EQ(CombineRgn(d, a, reinterpret_cast<HRGN>(GetStockObject(BLACK_BRUSH)), RGN_OR), ERROR);
  for (HRGN r : {a, b, d, e}) DeleteObject(r);
}

TEST(Clipping, ClipRegionsOriginsAndSaveRestore) {
  Canvas c(6, 3);
  HRGN clip = CreateRectRgn(1, 0, 5, 3);
  SelectClipRgn(c.dc, clip);
  int saved = SaveDC(c.dc);
  // Done before the viewport origin moves, so these coordinates are still device pixels. The hole
  // covers columns 2 and 3 of rows 0 and 1.
  ExcludeClipRect(c.dc, 2, 0, 4, 2);
  SetViewportOrgEx(c.dc, 1, 0, nullptr);
  RECT box;
  EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{0, 0, 4, 3}));  // logical: device minus the viewport origin
  // Logical x = -1 is device column 0, so the fill spans the whole width and the clip alone
  // decides what turns black.
  PatBlt(c.dc, -1, 0, 10, 3, BLACKNESS);
  EXPECT_EQ(c.Mask(kInk), ".#..#.\n.#..#.\n.####.\n");
  // Logical (1, 0) is device (2, 0), inside the hole. Logical (0, 0) is device (1, 0), the first
  // column of the clip.
  EXPECT_FALSE(PtVisible(c.dc, 1, 0));
  EXPECT_TRUE(PtVisible(c.dc, 0, 0));
  // -1 names the most recent saved state, which is the one in saved, so asking for that level
  // again fails. Both the clip and the origin come back.
  ASSERT_TRUE(RestoreDC(c.dc, -1));
  EXPECT_FALSE(RestoreDC(c.dc, saved));  // already popped
  POINT org;
  GetViewportOrgEx(c.dc, &org);
  EXPECT_EQ(org, (POINT{0, 0}));
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  // Returns 1 when a clip is set and copies it into got, which must already be a region. The copy
  // equals the first clip, without the hole. Once the clip is removed the result is 0.
  EXPECT_EQ(GetClipRgn(c.dc, got), 1);
  EXPECT_TRUE(EqualRgn(got, clip));
  SelectClipRgn(c.dc, nullptr);
  EXPECT_EQ(GetClipRgn(c.dc, got), 0);
  DeleteObject(clip);
  DeleteObject(got);
}

TEST(Paths, FillAndClipToAPath) {
  Canvas c(6, 6);
  BeginPath(c.dc);
  MoveToEx(c.dc, 1, 1, nullptr);
  LineTo(c.dc, 5, 1);
  LineTo(c.dc, 5, 5);
  LineTo(c.dc, 1, 5);
  CloseFigure(c.dc);
  EndPath(c.dc);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  // The path's corners are 1 and 5, with the right and bottom edges exclusive, so pixels 1 to 4
  // are filled in both directions.
  ASSERT_TRUE(FillPath(c.dc));
  EXPECT_EQ(c.Mask(kInk), "......\n.####.\n.####.\n.####.\n.####.\n......\n");
  EXPECT_FALSE(FillPath(c.dc));  // the path is used up
  BeginPath(c.dc);
  Rectangle(c.dc, 0, 0, 2, 2);
  EndPath(c.dc);
  ASSERT_TRUE(SelectClipPath(c.dc, RGN_COPY));
  // Whitens only what the path lets through: (1, 1) was inked by the fill and turns white, while
  // (2, 2) lies outside the clip and stays black.
  PatBlt(c.dc, 0, 0, 6, 6, WHITENESS);
  EXPECT_EQ(c.At(1, 1), kWhite);
  EXPECT_EQ(c.At(2, 2), kInk);
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
}

TEST(MulDiv, RoundsHalvesAwayFromZeroAndReportsOverflow) {
  struct Case {
    int a, b, c, want;
  } cases[] = {{5, 1, 2, 3},   {-5, 1, 2, -3}, {5, -1, 2, -3},         {7, 1, 3, 2},  {8, 1, 3, 3},
               {1, 1, 0, -1},  {0x40000000, 4, 1, -1}, {-0x40000000, 2, 1, static_cast<int>(0x80000000u)},
               {100000, 100000, 100000, 100000}};
  // 5 * 1 / 2 is 2.5 and becomes 3, with -3 for the negative case. A zero divisor or a result too
  // large for an int gives -1: 0x40000000 * 4 is 2^32. The product itself may exceed 32 bits,
  // since 100000 * 100000 / 100000 must come back as 100000, and the smallest int is still a valid
  // result.
  for (const Case& k : cases) EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.want) << k.a << "*" << k.b << "/" << k.c;
}

}  // namespace

namespace {

// Shapes far larger than the surface draw their visible part only, quickly and without
// overflowing.
TEST(Shapes, HugeShapesDrawTheirVisiblePart) {
  // Lengths such as 2 * big still fit an int, but their squares do not, and stepping through every
  // pixel from the far end would take hundreds of millions of steps.
  const int big = 1 << 28;
  Canvas c(8, 4);
  MoveToEx(c.dc, -big, 1, nullptr);
  LineTo(c.dc, big, 1);
  EXPECT_EQ(c.Mask(kInk), "........\n########\n........\n........\n");
  HPEN dash = CreatePen(PS_DASH, 1, kInk);
  SelectObject(c.dc, dash);
  SetBkMode(c.dc, TRANSPARENT);
  MoveToEx(c.dc, 0, -big, nullptr);
  LineTo(c.dc, 0, big);  // the dash phase at the surface comes from the whole line's length
  MoveToEx(c.dc, -big, -big, nullptr);
  LineTo(c.dc, big, big);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(dash);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  // Far larger than the surface, so it covers all of it and hides the dashed lines drawn before.
  // Their pixels are therefore not checked.
  Ellipse(c.dc, -big, -big, big, big);
  EXPECT_EQ(c.Mask(kInk), "########\n########\n########\n########\n");
  POINT tri[] = {{-big, -big}, {big, -big}, {0, big}};
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  // At the surface's height the slanted sides are about big / 2 away, so only the white fill is
  // seen and none of the black outline.
  Polygon(c.dc, tri, 3);
  RoundRect(c.dc, -big, -big, big, big, big, big);
  EXPECT_EQ(c.At(4, 2), RGB(255, 255, 255));
}

}  // namespace

namespace {

// Every primitive with arbitrary coordinates, small and extreme, on a small surface with an
// origin and a clip: nothing may crash, hang or write outside the bitmap.
TEST(Shapes, SurviveArbitraryCoordinates) {
  Canvas c(16, 12);
  // A fixed seed gives the same sequence of numbers on each run, so a failure can be repeated.
  unsigned seed = 777;
  auto next = [&] {
    // Unsigned arithmetic wraps around by definition. The shift drops the lowest bits, which
    // repeat after short periods in a generator of this kind.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFFFF;
  };
  // A quarter of the values lie within half a million of zero, a quarter near the limits of int,
  // and half between -12 and 27, around the 16 x 12 surface. The extreme ones leave room for
  // adding the viewport origin of 1, but the difference of two of them can exceed an int.
  auto coord = [&]() -> int {
    switch (next() % 4) {
      case 0: return static_cast<int>(next() % 1000000) - 500000;
      case 1: return (next() % 2 ? 1 : -1) * static_cast<int>(0x7FFFFFF0 - next() % 100);
      default: return static_cast<int>(next() % 40) - 12;
    }
  };
  HRGN clip = CreateEllipticRgn(2, 1, 14, 11);
  // Set before the viewport origin, in device pixels. The ellipse's box covers columns 2 to 13 and
  // rows 1 to 10, so the bitmap's corners are outside it.
  SelectClipRgn(c.dc, clip);
  SetViewportOrgEx(c.dc, 1, 1, nullptr);
  HPEN pens[] = {CreatePen(PS_SOLID, 1, RGB(255, 0, 0)), CreatePen(PS_DOT, 1, 0), CreatePen(PS_SOLID, 4, RGB(0, 0, 255))};
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 0));
  Canvas src(5, 5, RGB(9, 9, 9));
  for (int round = 0; round < 600; ++round) {
    SelectObject(c.dc, pens[next() % 3]);
    SelectObject(c.dc, next() % 2 ? static_cast<HGDIOBJ>(hatch) : GetStockObject(GRAY_BRUSH));
    // Gives 1 to 16, the full range from R2_BLACK to R2_WHITE.
    SetROP2(c.dc, static_cast<int>(next() % 16) + 1);
    int a = coord(), b = coord(), d = coord(), e = coord();
    // The value 11 has no case of its own and goes to the default, DrawEdge. A new case has to use
    // 11 or raise the 15. Depending on the call, d and e are the opposite corner or a width and
    // height, so extents can be negative as well.
    switch (next() % 15) {
      case 12: {
        RECT rc{a, b, d, e};
        const UINT types[] = {DFC_BUTTON, DFC_SCROLL, DFC_CAPTION, DFC_MENU};
        DrawFrameControl(c.dc, &rc, types[next() % 4], next() & 0xFFFF);
        break;
      }
      case 13: {
        LOGFONTA lf;
        // Heights run from -20 to 19, zero included. The escapement is in tenths of a degree, so
        // it covers a full turn either way.
        lf.lfHeight = static_cast<int>(next() % 40) - 20;
        lf.lfEscapement = static_cast<int>(next() % 7200) - 3600;
        lf.lfUnderline = next() % 2;
        HFONT f = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(c.dc, f);
        // One time in eight the spacing between characters may be extreme. It is set back to 0
        // after the text so that it does not carry over into later rounds.
        SetTextCharacterExtra(c.dc, next() % 8 ? 0 : coord());
        TextOut(c.dc, a, b, "Wall 墙", -1);
        SetTextCharacterExtra(c.dc, 0);
        // The font has to be deselected before it is deleted, or it would live on in the DC.
        SelectObject(c.dc, old);
        DeleteObject(f);
        break;
      }
      case 14: {
        RECT rc{a, b, d, e};
        // Tries the low 21 flag bits in arbitrary combinations. DT_TABSTOP is left out because
        // with it DrawText reads bits 8 to 15 as a tab width and no longer as flags.
        DrawText(c.dc, "&Scene one\tand two", -1, &rc, next() & 0x1FFFFF & ~DT_TABSTOP);
        break;
      }
      case 0: MoveToEx(c.dc, a, b, nullptr); LineTo(c.dc, d, e); break;
      case 1: Rectangle(c.dc, a, b, d, e); break;
      case 2: Ellipse(c.dc, a, b, d, e); break;
      case 3: RoundRect(c.dc, a, b, d, e, coord(), coord()); break;
      case 4: Pie(c.dc, a, b, d, e, coord(), coord(), coord(), coord()); break;
      case 5: Chord(c.dc, a, b, d, e, coord(), coord(), coord(), coord()); break;
      case 6: {
        POINT pts[4] = {{a, b}, {d, e}, {coord(), coord()}, {coord(), coord()}};
        Polygon(c.dc, pts, 4);
        break;
      }
      case 7: PatBlt(c.dc, a, b, d, e, PATINVERT); break;
      case 8: StretchBlt(c.dc, a, b, d, e, src.dc, coord(), coord(), coord(), coord(), SRCCOPY); break;
      case 9: BitBlt(c.dc, a, b, d, e, src.dc, coord(), coord(), SRCINVERT); break;
      case 10: {
        RECT rc{a, b, d, e};
        DrawFocusRect(c.dc, &rc);
        FrameRect(c.dc, &rc, hatch);
        break;
      }
      default: {
        RECT rc{a, b, d, e};
        // BF_ADJUST writes the shrunken rectangle back into rc, which is local to this case, so
        // later rounds are not affected.
        DrawEdge(c.dc, &rc, EDGE_BUMP, BF_RECT | BF_MIDDLE | BF_ADJUST);
        break;
      }
    }
  }
  // Whichever pen and brush the last round left selected are released here, so the deletions below
  // free them all.
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  for (HPEN p : pens) DeleteObject(p);
  DeleteObject(hatch);
  DeleteObject(clip);
  // The clip held: the corners stayed white.
  EXPECT_EQ(c.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(c.At(15, 11), RGB(255, 255, 255));
}

}  // namespace
