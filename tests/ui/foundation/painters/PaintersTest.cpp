/*
 * Exercises the base look-and-feel painter: the colours it derives, its metrics and the pixels it
 * draws. The fixture sets up a headless display and the forms layer around each test. Two small
 * subclasses override one or two operations, so a test can tell whether inherited code calls back
 * into the painter in use. Drawing tests wrap a Surface in a TcxCanvas, paint on it and read the
 * pixels back.
 */
#include <gtest/gtest.h>

#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "tests/ui/foundation/Surface.h"
#include "ui/foundation/painters/Painters.h"

namespace {

using namespace win;
using surfacetest::Surface;

class PaintersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(320, 240));
    InitializeForms();
  }
  // Runs SetUp backwards: the forms are finalised while their display is still installed.
  void TearDown() override {
    FinalizeForms();
    platform::ResetDisplay();
  }
};

struct THeaderColourPainter : TcxCustomLookAndFeelPainter {
  TColor DefaultHeaderColor() const override { return clRed; }
};

// Marks its frame with one red pixel in the corner, to see which composites draw it.
struct TFramePainter : TcxCustomLookAndFeelPainter {
  void DrawButtonFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState) const override {
    ACanvas->PutPixel(R.Left, R.Top, clRed);
  }
  // With a border of 1, the face of a button at (2, 2) starts at (3, 3), so the fill leaves the
  // red marker in place.
  int ButtonBorderWidth(TcxButtonState) const override { return 1; }
};

TEST_F(PaintersTest, DerivedColoursFollowAnOverriddenSource) {
  const THeaderColourPainter painter;
  EXPECT_EQ(painter.DefaultCategoryColor(), clRed);
  EXPECT_EQ(painter.DefaultRowHeaderColor(), clRed);
  EXPECT_EQ(painter.DefaultSchedulerRulerColor(), clRed);
  EXPECT_EQ(CustomLookAndFeelPainter()->DefaultCategoryColor(), clBtnFace);
  EXPECT_EQ(CustomLookAndFeelPainter()->DefaultEditorContentColor(), clWindow);
  // A disabled glyph ignores the colour passed in, while in the normal state clDefault stands for
  // the button text colour.
  EXPECT_EQ(CustomLookAndFeelPainter()->ButtonGlyphColor(cxbsDisabled, clRed), clBtnShadow);
  EXPECT_EQ(CustomLookAndFeelPainter()->ButtonGlyphColor(cxbsNormal, clDefault), clBtnText);
  EXPECT_EQ(CustomLookAndFeelPainter()->DefaultAccentTextColor(), static_cast<TColor>(0xCC6600));
}

TEST_F(PaintersTest, CalcButtonTextColorAtEachBoundary) {
  const TColor maroon = 0x000080, red = 0x0000FF, blue = 0xFF0000, navy = 0x800000;
  // The kinds sit on both sides of each change: red covers 3 to 6, blue 7 to 18, red again 19 to
  // 22, navy 23 to 25, then red at 26 and blue at 27.
  const std::pair<int, TColor> cases[] = {{2, maroon}, {3, red},   {6, red},  {7, blue},  {18, blue}, {19, red},
                                          {22, red},   {23, navy}, {25, navy}, {26, red}, {27, blue}};
  for (auto [kind, color] : cases) EXPECT_EQ(CustomLookAndFeelPainter()->CalcButtonTextColor(kind), color) << kind;
}

TEST_F(PaintersTest, MetricsAndBounds) {
  const TcxCustomLookAndFeelPainter* p = CustomLookAndFeelPainter();
  // An inset of 4 on both sides uses up a width of 8, so the bounds come back whole; a width of 9
  // leaves one column, 4 to 5.
  EXPECT_EQ(p->ButtonFocusBounds(nullptr, TRect(0, 0, 8, 20)), TRect(0, 0, 8, 20));
  EXPECT_EQ(p->ButtonFocusBounds(nullptr, TRect(0, 0, 9, 20)), TRect(4, 4, 5, 16));
  EXPECT_EQ(p->CheckBoxSize(), TSize(13, 13));
  EXPECT_EQ(p->SortArrowAreaSize(), TPoint(16, 0));
  EXPECT_EQ(p->SeparatorLineBounds(TRect(0, 0, 10, 20), 2, true), TRect(4, 0, 6, 20));
  EXPECT_EQ(p->HeaderSectionTextBounds(TRect(0, 0, 10, 10), cxbsPressed), TRect(1, 1, 11, 11));
}

TEST_F(PaintersTest, CompositesDrawThroughTheFinerOperationsOfThePainterInUse) {
  const TFramePainter painter;
  Surface s(40, 40);
  TcxCanvas canvas(s.Canvas());
  painter.DrawPushButton(&canvas, TRect(2, 2, 30, 20), "", cxbsNormal, true, clDefault, clDefault, false, 0);
  EXPECT_EQ(s.At(2, 2), ColorToRGB(clRed));
  EXPECT_EQ(s.At(3, 3), ColorToRGB(clBtnFace));
  // This rectangle starts below the push button, whose bottom is 20, so a red pixel at (20, 22)
  // can only come from the glyph's own frame.
  painter.DrawFilterCloseGlyph(&canvas, TRect(20, 22, 36, 36), cxbsNormal);
  EXPECT_EQ(s.At(20, 22), ColorToRGB(clRed));
}

TEST_F(PaintersTest, ArrowTrianglePoints) {
  TPoint p[3];
  TcxCustomLookAndFeelPainter::ArrowTrianglePoints(TRect(0, 0, 9, 9), p, adDown, false, 0);
  // n = 3: three deep, five wide, centred.
  EXPECT_EQ(p[0], TPoint(2, 3));
  EXPECT_EQ(p[1], TPoint(6, 3));
  EXPECT_EQ(p[2], TPoint(4, 5));
  // Pointing right, the depth runs along x: three columns centred in 17 start at (17 - 3) / 2 = 7,
  // and the tip is at (9, 4).
  TcxCustomLookAndFeelPainter::ArrowTrianglePoints(TRect(0, 0, 17, 9), p, adRight, true, 0);
  EXPECT_EQ(p[0], TPoint(7, 2));
  EXPECT_EQ(p[2], TPoint(9, 4));
}

TEST_F(PaintersTest, CheckMarkAndCellContent) {
  Surface s(13, 13);
  TcxCanvas canvas(s.Canvas());
  // Inside the box's two-pixel border: three polylines one row apart, each without its end point,
  // so (10, 2) stays empty while (9, 3) is drawn.
  CustomLookAndFeelPainter()->DrawCheckBox(&canvas, TRect(0, 0, 13, 13), cxbsNormal, cbsChecked);
  EXPECT_EQ(s.Mask(clBlack),
            ".............\n"
            ".............\n"
            ".............\n"
            ".........#...\n"
            "........##...\n"
            "...#...###...\n"
            "...##.###....\n"
            "...#####.....\n"
            "....###......\n"
            ".....#.......\n"
            ".............\n"
            ".............\n"
            ".............\n");

  // A callback that paints leaves the fill out; an empty text draws none.
  Surface cell(20, 10, clRed);
  TcxCanvas c(cell.Canvas());
  CustomLookAndFeelPainter()->DrawCellContent(&c, TRect(0, 0, 20, 10), TRect(0, 0, 20, 10), cxbsNormal, taLeftJustify,
                                              vaTop, false, false, "", nullptr, clBlack, clWhite,
                                              [](TcxCanvas*, const TRect&) { return true; }, false);
  // The callback returns true without painting, so all 20 x 10 = 200 red pixels must survive.
  EXPECT_EQ(cell.CountOf(clRed), 200);
  CustomLookAndFeelPainter()->DrawCellContent(&c, TRect(0, 0, 20, 10), TRect(0, 0, 20, 10), cxbsNormal, taLeftJustify,
                                              vaTop, false, false, "", nullptr, clBlack, clWhite, nullptr, false);
  EXPECT_EQ(cell.CountOf(clWhite), 200);
}

}  // namespace
