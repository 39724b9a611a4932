// What the base, standard and flat painters put on the pixels: glyph shapes as masks, and frames,
// joins, thumbs and scroll parts probed where their colours must be.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "tests/ui/foundation/Surface.h"
#include "ui/foundation/painters/Painters.h"
#include "ui/foundation/painters/PaintersUnit.h"
#include "ui/foundation/painters/StandardPainters.h"

namespace {

using namespace win;
using surfacetest::Rgb;
using surfacetest::Surface;

using TPainter = const TcxCustomLookAndFeelPainter*;
using TDraw = std::function<void(TcxCanvas*)>;

// Fills a surface before drawing, in a colour the tested painters are not expected to use. A pixel
// that still has it was not painted, which is how the cases below check that a frame leaves its
// interior alone.
const TColor kBack = clFuchsia;

class PainterPixelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(320, 240));
    InitializeForms();
    PaintersUnitStartup();
  }
  void TearDown() override {
    PaintersUnitShutdown();
    FinalizeForms();
    platform::ResetDisplay();
  }
};

// A pixel and the colour it must have. Color may be a system colour such as clBtnFace; CheckProbes
// turns it into an RGB value with Rgb before comparing.
struct TProbe {
  int X, Y;
  TColor Color;
};

struct TProbeCase {
  const char* Name;
  TDraw Draw;
  std::vector<TProbe> Probes;
};

// Gives each case a fresh 40 x 40 surface, so one case cannot leave pixels for the next;
// rectangles and probes must fit in it. Failed probes do not stop the run, so one run reports each
// wrong pixel with the case's name and position.
void CheckProbes(const std::vector<TProbeCase>& Cases) {
  for (const TProbeCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    Surface s(40, 40, kBack);
    TcxCanvas canvas(s.Canvas());
    c.Draw(&canvas);
    for (const TProbe& p : c.Probes) EXPECT_EQ(s.At(p.X, p.Y), Rgb(p.Color)) << "at " << p.X << ", " << p.Y;
  }
}

// A drawing compared as text, one character per pixel and a line break after each row: '#' where
// the pixel has exactly the Ink colour, '.' for anything else. Pixels in another colour, such as
// the expand box's border, therefore read as '.' and are not checked. Mask must have Height rows
// of Width characters.
struct TMaskCase {
  const char* Name;
  int Width, Height;
  TColor Ink;
  TDraw Draw;
  const char* Mask;
};

void CheckMasks(const std::vector<TMaskCase>& Cases) {
  for (const TMaskCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    Surface s(c.Width, c.Height, kBack);
    TcxCanvas canvas(s.Canvas());
    c.Draw(&canvas);
    EXPECT_EQ(s.Mask(c.Ink), c.Mask);
  }
}

// ---- the base painter -------------------------------------------------------------------------------

TEST_F(PainterPixelsTest, BasePainterGlyphs) {
  TPainter p = CustomLookAndFeelPainter();
  // The collapsed chevrons are not quite the expanded ones upside down: flipping rows 2 to 9 of a
  // 12-row picture gives rows 2 to 9 again, while the collapsed mark fills rows 3 to 10, one
  // lower. In the close cross the second copy of each diagonal lies one column to the right, so a
  // side of 7 takes 7 rows but 8 columns, 2 to 9.
  CheckMasks({
      {"a collapsed small expand box: a symmetric 5-pixel cross in 9 x 9", 9, 9, clBtnText,
       [p](TcxCanvas* c) { p->DrawSmallExpandBox(c, TRect(0, 0, 9, 9), false, clBtnShadow, clDefault); },
       ".........\n"
       ".........\n"
       "....#....\n"
       "....#....\n"
       "..#####..\n"
       "....#....\n"
       "....#....\n"
       ".........\n"
       ".........\n"},
      {"an expanded one keeps only the bar", 9, 9, clBtnText,
       [p](TcxCanvas* c) { p->DrawSmallExpandBox(c, TRect(0, 0, 9, 9), true, clBtnShadow, clWindow); },
       ".........\n"
       ".........\n"
       ".........\n"
       ".........\n"
       "..#####..\n"
       ".........\n"
       ".........\n"
       ".........\n"
       ".........\n"},
      {"expanded chevrons point up, two layers thick", 11, 12, clBtnText,
       [p](TcxCanvas* c) { p->DrawGroupExpander(c, TRect(0, 0, 11, 12), true, cxbsNormal); },
       "...........\n"
       "...........\n"
       ".....#.....\n"
       "....###....\n"
       "...##.##...\n"
       "..##...##..\n"
       ".....#.....\n"
       "....###....\n"
       "...##.##...\n"
       "..##...##..\n"
       "...........\n"
       "...........\n"},
      {"collapsed chevrons point down", 11, 12, clBtnText,
       [p](TcxCanvas* c) { p->DrawGroupExpander(c, TRect(0, 0, 11, 12), false, cxbsNormal); },
       "...........\n"
       "...........\n"
       "...........\n"
       "..##...##..\n"
       "...##.##...\n"
       "....###....\n"
       ".....#.....\n"
       "..##...##..\n"
       "...##.##...\n"
       "....###....\n"
       ".....#.....\n"
       "...........\n"},
      {"the filter close cross: side 7, each diagonal twice", 11, 11, clBtnText,
       [p](TcxCanvas* c) { p->DrawFilterCloseGlyph(c, TRect(0, 0, 11, 11), cxbsNormal); },
       "...........\n"
       "...........\n"
       "..##....##.\n"
       "...##..##..\n"
       "....####...\n"
       ".....##....\n"
       "....####...\n"
       "...##..##..\n"
       "..##....##.\n"
       "...........\n"
       "...........\n"},
  });
}

// The caption of a 17-pixel button sits one pixel above where centring alone puts it; an 18-pixel
// one sits where centring puts it.
TEST_F(PainterPixelsTest, PushButtonCaptionRule) {
  // Gives the first row from the top that holds a pixel of exactly the button text colour, or -1
  // when there is none. Blended edge pixels do not count, which is the same for both surfaces
  // compared below.
  auto topOfInk = [](Surface& s) {
    for (int y = 0; y < s.Height; ++y)
      for (int x = 0; x < s.Width; ++x)
        if (s.At(x, y) == Rgb(clBtnText)) return y;
    return -1;
  };
  for (int height : {17, 18}) {
    SCOPED_TRACE(height);
    // The button is painted on one surface, and the same caption is drawn straight into the same
    // rectangle on the other. The second shows where centring alone puts the text, so the test
    // needs no font metrics of its own.
    Surface button(60, 24, kBack), plain(60, 24, kBack);
    TcxCanvas bc(button.Canvas()), pc(plain.Canvas());
    CustomLookAndFeelPainter()->DrawPushButton(&bc, TRect(0, 0, 60, height), "Hg", cxbsNormal, false, clDefault,
                                               clDefault, false, 0);
    // A clear brush keeps the text call from filling behind the letters.
    pc.ActiveBrush()->SetStyle(bsClear);
    pc.ActiveFont()->SetColor(clBtnText);
    pc.DrawTextInRect("Hg", TRect(0, 0, 60, height), ltfCenterHorz | ltfCenterVert | ltfSingleLine);
    // Without this check, a caption missing from both surfaces would give -1 twice, and the
    // 18-pixel case would pass.
    ASSERT_GE(topOfInk(plain), 0);
    EXPECT_EQ(topOfInk(button), topOfInk(plain) - (height == 17 ? 1 : 0));
  }
}

// A grip of three dots near the bottom-right corner, so that what lies under it shows.
struct TDottedGripPainter : TcxCustomLookAndFeelPainter {
  // For a 16 x 16 rectangle the dots fall on (14, 14), (11, 14) and (14, 10). The gaps of 3 across
  // and 4 down differ on purpose of the check: a picture with its axes swapped would not match a
  // mirrored one.
  void DrawSizeGripGlyph(TcxCanvas* ACanvas, const TRect& R) const override {
    ACanvas->PutPixel(R.Right - 2, R.Bottom - 2, clBlue);
    ACanvas->PutPixel(R.Right - 5, R.Bottom - 2, clBlue);
    ACanvas->PutPixel(R.Right - 2, R.Bottom - 6, clBlue);
  }
};

TEST_F(PainterPixelsTest, SizeGripInEachCornerIsTheBottomRightOneMirrored) {
  const int n = 16;
  const TDottedGripPainter dotted;
  // Runs once with the base painter's own grip and once with the dots, which leave most of the
  // rectangle untouched. The cast gives the braced list a single element type.
  for (TPainter p : {CustomLookAndFeelPainter(), static_cast<TPainter>(&dotted)}) {
    Surface reference(n, n, clRed);
    TcxCanvas rc(reference.Canvas());
    p->DrawSizeGripAtCorner(&rc, TRect(0, 0, n, n), clRed, 3);
    // Guards against an empty comparison. If the centre is still the red background, red must not
    // cover all 256 pixels; otherwise the button face colour must not.
    ASSERT_LT(reference.CountOf(reference.At(n / 2, n / 2) == Rgb(clRed) ? clRed : clBtnFace), n * n);
    // Corners: top-left, top-right, bottom-left, bottom-right.
    for (int corner = 0; corner < 4; ++corner) {
      SCOPED_TRACE(corner);
      const bool flipX = corner == 0 || corner == 2, flipY = corner == 0 || corner == 1;
      // Looks up the pixel of the bottom-right picture that should appear at (x, y) in this
      // corner. For corner 0, where both axes flip, (1, 1) comes from (14, 14); for corner 3 the
      // position is unchanged.
      auto mirrored = [&](int x, int y) { return reference.At(flipX ? n - 1 - x : x, flipY ? n - 1 - y : y); };
      // Two spare pixels on each side of the grip's rectangle, so that drawing outside it would
      // show.
      Surface painted(n + 4, n + 4, clRed);
      TcxCanvas pc(painted.Canvas());
      p->DrawSizeGripAtCorner(&pc, TRect(2, 2, 2 + n, 2 + n), clRed, corner);
      // Without a background colour the pixels under the grip show where it draws nothing.
      Surface under(n + 4, n + 4);
      // Gives each position its own colour, so a background pixel that was moved or mirrored along
      // with the grip would be noticed. The largest coordinate is 19, and 19 * 12 = 228 still fits
      // in a byte.
      auto background = [](int x, int y) { return RGB(static_cast<BYTE>(x * 12), static_cast<BYTE>(y * 12), 77); };
      // Raw pixels hold red in bits 16 to 23 and blue in the lowest byte, the reverse of the
      // COLORREF that RGB builds. The shifts here and the call in background therefore describe
      // the same colour.
      for (int y = 0; y < n + 4; ++y)
        for (int x = 0; x < n + 4; ++x) under.Raw(x, y) = (static_cast<std::uint32_t>(x * 12) << 16) | (y * 12 << 8) | 77;
      TcxCanvas uc(under.Canvas());
      p->DrawSizeGripAtCorner(&uc, TRect(2, 2, 2 + n, 2 + n), clNone, corner);
      int mismatches = 0;
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const COLORREF grip = mirrored(x, y);
          mismatches += painted.At(x + 2, y + 2) != grip;
          // Red in the reference means the grip drew nothing there, so the surface's own colour
          // must still be visible. This relies on the grip itself not using red.
          const COLORREF expected = grip == Rgb(clRed) ? background(x + 2, y + 2) : grip;
          mismatches += under.At(x + 2, y + 2) != expected;
        }
      EXPECT_EQ(mismatches, 0);
      EXPECT_EQ(painted.At(0, 0), Rgb(clRed)) << "nothing outside the rectangle";
      EXPECT_EQ(under.At(1, 1), background(1, 1));
    }
  }
  // The dots sit in the corner asked for.
  Surface s(n, n, clRed);
  // Mirrored on both axes, each coordinate v becomes 15 - v: (14, 14) goes to (1, 1), (11, 14) to
  // (4, 1) and (14, 10) to (1, 5).
  TcxCanvas c(s.Canvas());
  dotted.DrawSizeGripAtCorner(&c, TRect(0, 0, n, n), clRed, 0);
  EXPECT_EQ(s.At(1, 1), Rgb(clBlue));
  EXPECT_EQ(s.At(4, 1), Rgb(clBlue));
  EXPECT_EQ(s.At(1, 5), Rgb(clBlue));
}

TEST_F(PainterPixelsTest, RotatedGroupExpanderTurnsTheMark) {
  // Upright on a 12 x 11 button the mark is that of an 11 x 12 one turned: a quarter turn left
  // takes (x, y) of the upright picture to (y, 10 - x), a half turn to (10 - x, 11 - y).
  Surface upright(11, 12, kBack);
  TcxCanvas uc(upright.Canvas());
  CustomLookAndFeelPainter()->DrawGroupExpander(&uc, TRect(0, 0, 11, 12), true, cxbsNormal);
  // Position 1 is the turn to the left and 2 the turn to the right. The upper apex at (5, 2) of
  // the upright picture goes to (2, 5) in the first and to (9, 5) in the second. The rectangle is
  // 12 x 11, because a quarter turn swaps width and height.
  for (int position : {1, 2}) {
    SCOPED_TRACE(position);
    Surface turned(12, 11, kBack);
    TcxCanvas tc(turned.Canvas());
    CustomLookAndFeelPainter()->DrawRotatedGroupExpander(&tc, TRect(0, 0, 12, 11), cxbsNormal, true, position);
    int mismatches = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 11; ++x) {
        const bool ink = upright.At(x, y) == Rgb(clBtnText);
        const COLORREF at = position == 1 ? turned.At(y, 10 - x) : turned.At(11 - y, x);
        // Counts a pixel when exactly one of the two pictures has ink there, so missing and
        // surplus pixels both fail.
        mismatches += ink != (at == Rgb(clBtnText));
      }
    EXPECT_EQ(mismatches, 0);
  }
  // A half turn keeps the 11 x 12 size. The apexes in rows 2 and 6 move to rows 9 and 5, so this
  // is not the collapsed mark, whose apexes are in rows 6 and 10.
  Surface half(11, 12, kBack);
  TcxCanvas hc(half.Canvas());
  CustomLookAndFeelPainter()->DrawRotatedGroupExpander(&hc, TRect(0, 0, 11, 12), cxbsNormal, true, 3);
  int mismatches = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 11; ++x)
      mismatches += (upright.At(x, y) == Rgb(clBtnText)) != (half.At(10 - x, 11 - y) == Rgb(clBtnText));
  EXPECT_EQ(mismatches, 0);
}

TEST_F(PainterPixelsTest, ProgressBarText) {
  // Over a bar half black and half white, the base painter's text shows the inverse of what lies
  // under each of its pixels.
  Surface s(80, 20, clWhite);
  TcxCanvas c(s.Canvas());
  // The text rectangle spans columns 10 to 69, so the letters cross the colour change at column
  // 40.
  c.FillRectWithColor(TRect(0, 0, 40, 20), clBlack);
  CustomLookAndFeelPainter()->DrawProgressBarText(&c, false, false, "MMMMMMMM", TRect(10, 2, 70, 18),
                                                  TRect(0, 0, 80, 20), TRect(0, 0, 40, 20), clDefault);
  // White on the black half and black on the white half can only come from the text. The limits of
  // 10 are low because the exact number depends on the font, while any third colour, such as the
  // grey of smoothed edges, fails the test.
  int whiteOnLeft = 0, blackOnRight = 0, others = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 80; ++x) {
      const COLORREF p = s.At(x, y);
      if (p != Rgb(clBlack) && p != Rgb(clWhite)) ++others;
      if (x < 40) whiteOnLeft += p == Rgb(clWhite);
      else blackOnRight += p == Rgb(clBlack);
    }
  EXPECT_GT(whiteOnLeft, 10);
  EXPECT_GT(blackOnRight, 10);
  EXPECT_EQ(others, 0);

  // Solid text in its colour; a vertical bar turns it to run downward from the right edge.
  Surface v(20, 80, clWhite);
  TcxCanvas vc(v.Canvas());
  CustomLookAndFeelPainter()->DrawProgressBarText(&vc, true, true, "MMMMMMMM", TRect(2, 2, 18, 78),
                                                  TRect(0, 0, 20, 80), TRect(), clRed);
  // Bounds of the red pixels, started inside out so that the first one found sets all four. If
  // there is none, right stays -1 and the assertion below stops the test before the bounds are
  // used.
  int left = 20, right = -1, top = 80, bottom = -1;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 20; ++x)
      if (v.At(x, y) == Rgb(clRed)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0);
  // Eight letters in a row are far longer than they are high, so turned text must be more than
  // three times as tall as it is wide. Unturned text would fail this.
  EXPECT_GT(bottom - top, 3 * (right - left));
  EXPECT_LE(right, 18);
}

// ---- thumbs, standard and flat ------------------------------------------------------------------------

// Each pointed thumb in both orientations: the fill, and a probe on each edge the table names.
TEST_F(PainterPixelsTest, TrackBarThumbs) {
  // The blue fill differs from the three edge colours, so a probe can tell the body of a thumb
  // from its frame.
  const TColor H = clBtnHighlight, S = clBtnShadow, D = cl3DDkShadow, F = clBlue;
  // Light is a pixel on the highlighted edge. Inner and Outer are neighbours on the opposite edge,
  // Outer being one pixel further out.
  struct TThumb {
    const char* Name;
    int Shape;
    bool Horizontal;
    TRect R;
    TProbe Fill, Light, Inner, Outer;
  };
  // Pointed thumbs draw their outer edge on the rectangle's Right or Bottom coordinate itself: for
  // tall, whose Right is 21, the dark line is expected in column 21 and the shadow in column 20.
  const TRect tall(10, 10, 21, 30), wide(10, 10, 30, 21);
  const TThumb thumbs[] = {
      {"pointing up", 0, true, tall, {15, 20, F}, {10, 20, H}, {20, 20, S}, {21, 20, D}},
      {"pointing left", 0, false, wide, {20, 15, F}, {20, 10, H}, {20, 20, S}, {20, 21, D}},
      {"pointing down", 1, true, tall, {15, 18, F}, {10, 20, H}, {20, 18, S}, {21, 18, D}},
      {"pointing right", 1, false, wide, {18, 15, F}, {18, 10, H}, {18, 20, S}, {18, 21, D}},
  };
  std::vector<TProbeCase> cases;
  for (const TThumb& t : thumbs) {
    cases.push_back({t.Name,
                     [t](TcxCanvas* c) {
                       // F can be used without being captured because it is a constant passed by
                       // value; t is copied into the lambda.
                       StandardLookAndFeelPainter()->DrawTrackBarThumb(c, t.R, cxbsNormal, t.Horizontal, t.Shape, F);
                     },
                     {t.Fill, t.Light, t.Inner, t.Outer}});
    // The flat painter leaves the inner edge out and draws the outer one in the shadow colour.
    cases.push_back({t.Name,
                     [t](TcxCanvas* c) {
                       FlatLookAndFeelPainter()->DrawTrackBarThumb(c, t.R, cxbsNormal, t.Horizontal, t.Shape, F);
                     },
                     {t.Fill, t.Light, {t.Inner.X, t.Inner.Y, F}, {t.Outer.X, t.Outer.Y, S}}});
  }
  // Shape 2 stays within its rectangle, unlike the pointed ones: with Right at 21, the dark edge
  // is in column 20 and the shadow in column 19.
  cases.push_back({"a rectangular standard thumb",
                   [](TcxCanvas* c) { StandardLookAndFeelPainter()->DrawTrackBarThumb(c, TRect(10, 10, 21, 30), cxbsNormal, true, 2, F); },
                   {{15, 20, F}, {10, 20, H}, {20, 20, D}, {11, 20, cl3DLight}, {19, 20, S}}});
  cases.push_back({"a rectangular flat thumb",
                   [](TcxCanvas* c) { FlatLookAndFeelPainter()->DrawTrackBarThumb(c, TRect(10, 10, 21, 30), cxbsNormal, true, 2, F); },
                   {{15, 20, F}, {10, 20, H}, {20, 20, S}, {11, 20, F}}});
  CheckProbes(cases);
}

// ---- standard and flat ----------------------------------------------------------------------------

TEST_F(PainterPixelsTest, StandardAndFlatFramesAndJoins) {
  TPainter st = StandardLookAndFeelPainter(), fl = FlatLookAndFeelPainter();
  const TColor H = clBtnHighlight, S = clBtnShadow, D = cl3DDkShadow, Face = clBtnFace;
  // The widths agree with the frames probed below. The standard default button has rings at
  // columns 0, 1 and 2 and background at 3; the normal one has two rings and background at 2.
  EXPECT_EQ(st->ButtonBorderWidth(cxbsDefault), 3);
  EXPECT_EQ(st->ButtonBorderWidth(cxbsNormal), 2);
  EXPECT_EQ(fl->ButtonBorderWidth(cxbsDefault), 2);
  EXPECT_EQ(fl->ButtonBorderWidth(cxbsNormal), 1);
  const TRect b(0, 0, 20, 12);
  // Side probes mostly come in pairs: on the 20-pixel button, columns 1 and 18 belong to the same
  // ring, as do columns 1 and 11 on a 13-pixel check box. They are taken at mid-height, away from
  // the corners where edges meet. A header alone has side lines at rows 1 and 6, near its ends;
  // between neighbours those rows show the face colour and the line remains in the middle, at row
  // 3, as a separator.
  CheckProbes({
      {"standard default button: black, raised, raised",
       [st, b](TcxCanvas* c) { st->DrawButtonFrame(c, b, cxbsDefault); },
       {{0, 6, clBlack}, {19, 6, clBlack}, {10, 0, clBlack}, {1, 6, H}, {18, 6, D}, {2, 6, cl3DLight}, {17, 6, S},
        {3, 6, kBack}}},
      {"standard pressed button: black, then shadow all round",
       [st, b](TcxCanvas* c) { st->DrawButtonFrame(c, b, cxbsPressed); },
       {{0, 6, clBlack}, {19, 6, clBlack}, {1, 6, S}, {18, 6, S}, {10, 1, S}, {10, 10, S}, {2, 6, kBack}}},
      {"standard normal button", [st, b](TcxCanvas* c) { st->DrawButtonFrame(c, b, cxbsNormal); },
       {{0, 6, H}, {19, 6, D}, {1, 6, cl3DLight}, {18, 6, S}, {2, 6, kBack}}},
      {"flat default button", [fl, b](TcxCanvas* c) { fl->DrawButtonFrame(c, b, cxbsDefault); },
       {{0, 6, clBlack}, {19, 6, clBlack}, {1, 6, H}, {18, 6, S}, {2, 6, kBack}}},
      {"flat pressed button", [fl, b](TcxCanvas* c) { fl->DrawButtonFrame(c, b, cxbsPressed); },
       {{0, 6, S}, {19, 6, H}, {1, 6, kBack}}},
      // Flat check boxes: sunken, then a ring in the state's face colour.
      {"flat check box, normal", [fl](TcxCanvas* c) { fl->DrawCheckBoxFrame(c, TRect(0, 0, 13, 13), cxbsNormal); },
       {{0, 6, S}, {12, 6, H}, {1, 6, clWindow}, {11, 6, clWindow}, {6, 1, clWindow}, {2, 6, kBack}}},
      {"flat check box, pressed", [fl](TcxCanvas* c) { fl->DrawCheckBoxFrame(c, TRect(0, 0, 13, 13), cxbsPressed); },
       {{1, 6, Face}, {11, 6, Face}, {6, 11, Face}}},
      {"flat check box, disabled", [fl](TcxCanvas* c) { fl->DrawCheckBoxFrame(c, TRect(0, 0, 13, 13), cxbsDisabled); },
       {{1, 6, Face}, {6, 1, Face}}},
      {"flat check box, hot", [fl](TcxCanvas* c) { fl->DrawCheckBoxFrame(c, TRect(0, 0, 13, 13), cxbsHot); },
       {{1, 6, clWindow}}},
      {"standard check box: two sunken rings",
       [st](TcxCanvas* c) { st->DrawCheckBoxFrame(c, TRect(0, 0, 13, 13), cxbsNormal); },
       {{0, 6, D}, {12, 6, cl3DLight}, {1, 6, S}, {11, 6, H}, {2, 6, kBack}}},
      // Headers join their neighbours.
      {"a header alone", [st](TcxCanvas* c) { st->DrawColumnHeaderFrame(c, TRect(0, 0, 10, 8), {}, cxBordersAll); },
       {{0, 1, H}, {0, 6, H}, {9, 1, S}, {9, 6, S}, {5, 0, H}, {5, 7, S}}},
      {"a header between two others",
       [fl](TcxCanvas* c) { fl->DrawColumnHeaderFrame(c, TRect(0, 0, 10, 8), {bLeft, bRight}, cxBordersAll); },
       {{0, 1, Face}, {0, 6, Face}, {9, 0, H}, {9, 1, Face}, {9, 6, Face}, {0, 3, H}, {9, 3, S}}},
      // Track parts: the checkerboard patterns, the dark one when pressed; hot draws as normal.
      {"a track part", [st](TcxCanvas* c) { st->DrawScrollBarElement(c, true, TRect(0, 0, 8, 8), 4, cxbsHot); },
       {{0, 0, Face}, {1, 0, H}, {1, 1, Face}, {0, 1, H}}},
      {"a pressed track part",
       [fl](TcxCanvas* c) { fl->DrawScrollBarElement(c, true, TRect(0, 0, 8, 8), 5, cxbsPressed); },
       {{0, 0, clBlack}, {1, 0, D}, {7, 7, clBlack}}},
      {"a standard thumb", [st](TcxCanvas* c) { st->DrawScrollBarElement(c, true, TRect(0, 0, 20, 16), 3, cxbsNormal); },
       {{0, 8, Face}, {19, 8, D}, {1, 8, H}, {18, 8, S}, {10, 8, Face}}},
      {"a disabled thumb draws nothing",
       [st, fl](TcxCanvas* c) {
         // The two painters share the surface side by side, columns 0 to 19 and 20 to 39, with a
         // probe at the edge and in the body of each.
         st->DrawScrollBarElement(c, true, TRect(0, 0, 20, 16), 3, cxbsDisabled);
         fl->DrawScrollBarElement(c, true, TRect(20, 0, 40, 16), 3, cxbsDisabled);
       },
       {{0, 8, kBack}, {10, 8, kBack}, {20, 8, kBack}, {30, 8, kBack}}},
      {"a pressed standard arrow: flat shadow frame",
       [st](TcxCanvas* c) { st->DrawScrollBarElement(c, false, TRect(0, 0, 16, 16), 1, cxbsPressed); },
       {{0, 8, S}, {15, 8, S}, {8, 0, S}, {8, 15, S}, {1, 8, Face}, {14, 8, Face}}},
      {"a standard arrow", [st](TcxCanvas* c) { st->DrawScrollBarElement(c, false, TRect(0, 0, 16, 16), 2, cxbsNormal); },
       {{0, 8, Face}, {15, 8, D}, {1, 8, H}, {14, 8, S}}},
      {"a flat arrow is a push button", [fl](TcxCanvas* c) { fl->DrawScrollBarElement(c, true, TRect(0, 0, 16, 16), 1, cxbsNormal); },
       {{0, 8, H}, {15, 8, S}, {1, 1, Face}, {8, 7, clBtnText}}},
  });
}

TEST_F(PainterPixelsTest, HotScrollPartsLookNormal) {
  for (TPainter p : {static_cast<TPainter>(StandardLookAndFeelPainter()), static_cast<TPainter>(FlatLookAndFeelPainter())})
    for (int part = 1; part <= 5; ++part) {
      SCOPED_TRACE(part);
      Surface hot(20, 16, kBack), normal(20, 16, kBack);
      TcxCanvas hc(hot.Canvas()), nc(normal.Canvas());
      p->DrawScrollBarElement(&hc, true, TRect(0, 0, 20, 16), part, cxbsHot);
      p->DrawScrollBarElement(&nc, true, TRect(0, 0, 20, 16), part, cxbsNormal);
      // Compares where anything was drawn at all, then where the glyph is. Shades other than these
      // two colours are not compared.
      EXPECT_EQ(hot.Mask(kBack), normal.Mask(kBack));
      EXPECT_EQ(hot.Mask(clBtnText), normal.Mask(clBtnText));
      // Two blank surfaces would have equal masks, so at least one of the 320 pixels must have
      // been painted.
      EXPECT_LT(hot.CountOf(kBack), 20 * 16);
    }
}

TEST_F(PainterPixelsTest, SortArrows) {
  // An 8 x 7 outline centred in 16 x 16, its middle column moved left to 7: rows 4 to 10. The right
  // edge is light, the left edge dark; the base light when ascending (apex up), dark otherwise.
  for (TPainter p : {static_cast<TPainter>(StandardLookAndFeelPainter()), static_cast<TPainter>(FlatLookAndFeelPainter())})
    for (bool ascending : {true, false}) {
      SCOPED_TRACE(ascending);
      Surface s(16, 16, kBack);
      TcxCanvas c(s.Canvas());
      p->DrawSortArrow(&c, TRect(0, 0, 16, 16), ascending);
      // Both directions fill rows 4 to 10; descending only swaps which end holds the apex.
      const int apexRow = ascending ? 4 : 10, baseRow = ascending ? 10 : 4;
      // The two edges meet in the apex, so its colour is left open and it only has to be drawn.
      EXPECT_NE(s.At(7, apexRow), Rgb(kBack));
      EXPECT_EQ(s.At(7, baseRow), Rgb(ascending ? clBtnHighlight : clBtnShadow));
      int lightOnLeft = 0, darkOnRight = 0, outside = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const COLORREF at = s.At(x, y);
          if (at == Rgb(kBack)) continue;
          if (y < 4 || y > 10 || x < 3 || x > 10) ++outside;
          // The base has one colour along its whole length, light or dark, and would count as a
          // wrong colour on one of the sides.
          if (y == baseRow) continue;
          // Column 7 belongs to neither side because the edges meet there. The counters look for
          // the wrong colour on each side rather than requiring the right one.
          lightOnLeft += x < 7 && at == Rgb(clBtnHighlight);
          darkOnRight += x > 7 && at == Rgb(clBtnShadow);
        }
      EXPECT_EQ(outside, 0);
      EXPECT_EQ(lightOnLeft, 0);
      EXPECT_EQ(darkOnRight, 0);
    }
}

TEST_F(PainterPixelsTest, ExpandBoxesSurviveALaterFill) {
  for (TPainter p : {static_cast<TPainter>(StandardLookAndFeelPainter()), static_cast<TPainter>(FlatLookAndFeelPainter())}) {
    Surface s(30, 20, kBack);
    TcxCanvas c(s.Canvas());
    // The box covers 12 x 12 pixels from (5, 4). Drawing it also takes that rectangle out of the
    // canvas's clip region, which is what the fill below depends on.
    p->DrawExpandBox(&c, TRect(5, 4, 17, 16), false, clDefault);
    // The row painted afterwards goes round the box.
    c.FillRectWithColor(TRect(0, 0, 30, 20), clRed);
    // An exact count, 600 - 144 = 456: the fill must reach each pixel outside the box and none
    // inside it.
    EXPECT_EQ(s.CountOf(clRed), 30 * 20 - 12 * 12);
    EXPECT_EQ(s.At(11, 10), Rgb(clBtnText)) << "the cross's centre";
    // Four rows above the centre at (11, 10), where an expanded box would have no ink because only
    // the horizontal bar remains.
    EXPECT_EQ(s.At(11, 6), Rgb(clBtnText)) << "collapsed: the vertical bar";
    EXPECT_EQ(s.At(5, 10), Rgb(clBtnHighlight));
  }
}

}  // namespace
