/*
 * Draws through TcxCanvas and TcxPaintCanvas on small surfaces and reads the result back as single
 * pixels, as colour counts or as text masks with '#' for a pixel of the colour asked for. Regions
 * come first, then fills, frames, clipping, saved states, text and bitmap rotation. Several tests
 * move the window origin, so logical and device coordinates differ: drawing calls take logical
 * ones, while pixels are read by device position. The shared canvases are tested on a headless
 * display; their shutdown mark outlives a test, so tests that shut them down clear it again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/foundation/Surface.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/graphics/Canvas.h"
#include "ui/foundation/graphics/DrawingRoutines.h"
#include "ui/foundation/graphics/PaintCanvasLevel.h"

namespace {

using surfacetest::Surface;

// An 8 x 8 picture whose every pixel is told apart by its red and green.
void PaintGradient(TBitmap& B) {
  // Red and green reach 7 * 30 = 210 at most and fit a byte. The constant blue of 7 keeps each
  // pixel distinct from the white surface and the plain colours drawn around it.
  B.SetPixelFormat(pf32bit);
  B.SetSize(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) B.Canvas()->SetPixels(x, y, static_cast<TColor>(win::RGB(x * 30, y * 30, 7)));
}

// X and Y are positions within the tile, 0 to 7. Callers reduce surface positions by 8 themselves,
// so pixel 24 is looked up as 0.
win::COLORREF GradientAt(int X, int Y) { return win::RGB(X * 30, Y * 30, 7); }

// ---- region ---------------------------------------------------------------------------------------

TEST(Region, CombineShiftAndCompare) {
  TcxRegion r(0, 0, 10, 10);
  // The combined region is handed over, which is why nothing here deletes it. Passing false as the
  // last argument, as done with the local variable further down, leaves it with the caller.
  r.CombineWith(new TcxRegion(5, 5, 20, 20), rcmUnion);
  EXPECT_TRUE(r.ContainsXY(15, 15));
  // (5, 5) lies in both squares and goes with the first one; (15, 15) lies in the second alone and
  // stays.
  r.CombineWith(new TcxRegion(0, 0, 10, 10), rcmDifference);
  EXPECT_FALSE(r.ContainsXY(5, 5));
  EXPECT_TRUE(r.ContainsXY(15, 15));
  // Leaves the 2 x 2 square at 14, which the shift brings to the origin.
  r.CombineWith(new TcxRegion(14, 14, 16, 16), rcmIntersect);
  r.ShiftBy(-14, -14);
  TcxRegion expected(0, 0, 2, 2);
  EXPECT_TRUE(r.SameAs(&expected));
  TcxRegion kept(3, 3, 4, 4);
  r.CombineWith(&kept, rcmCopy, false);
  EXPECT_TRUE(r.SameAs(&kept));
  // Regions without area are the same whatever their boxes were.
  TcxRegion empty1, empty2(7, 7, 7, 9);
  // One region was built without a box, the other with a box of zero width. They count as equal,
  // but a null pointer does not count as an empty region.
  EXPECT_TRUE(empty1.HasNoArea());
  EXPECT_TRUE(empty1.SameAs(&empty2));
  EXPECT_FALSE(empty1.SameAs(nullptr));
}

// ---- fills and frames -----------------------------------------------------------------------------

TEST(CanvasFill, NoneLeavesEverythingDefaultKeepsTheBrush) {
  Surface s(20, 10);
  TcxCanvas c(s.Canvas());
  c.ActiveBrush()->SetColor(clRed);
  c.ActiveBrush()->SetStyle(bsClear);
  c.FillRectWithColor(TRect(0, 0, 20, 10), clNone);
  // The surface starts white and has 20 * 10 = 200 pixels, so a full count means that nothing was
  // drawn.
  EXPECT_EQ(s.CountOf(clWhite), 200);
  EXPECT_EQ(c.ActiveBrush()->Style(), bsClear);

  // The brush was bsClear until now and no line sets the style back, yet the clDefault fill that
  // follows paints solid blue.
  c.ActiveBrush()->SetColor(clBlue);
  c.FillRectWithColor(TRect(0, 0, 10, 10), clDefault);
  c.FillRectWithColor(TRect(10, 0, 20, 10), clLime);
  EXPECT_EQ(s.At(0, 0), ColorToRGB(clBlue));
  EXPECT_EQ(s.At(19, 9), ColorToRGB(clLime));
  // A fill with an explicit colour leaves that colour in the brush, so a later clDefault fill
  // would use it.
  EXPECT_EQ(c.ActiveBrush()->Color(), clLime);
}

TEST(CanvasFill, BitmapTilesFromTheLogicalOrigin) {
  TBitmap tile;
  PaintGradient(tile);
  Surface s(30, 30);
  TcxCanvas c(s.Canvas());
  c.FillRectWithBitmap(TRect(5, 5, 25, 25), &tile, true);
  // The pattern is anchored at logical (0, 0), not at the corner of the rectangle: the first
  // filled pixel shows column 5, row 5 of the tile, and a new tile starts at 8.
  EXPECT_EQ(s.At(5, 5), GradientAt(5, 5));
  EXPECT_EQ(s.At(8, 8), GradientAt(0, 0));
  EXPECT_EQ(s.At(24, 24), GradientAt(0, 0));
  EXPECT_EQ(s.At(4, 4), ColorToRGB(clWhite));
  // Right and bottom are exclusive: 24 is the last filled column and row.
  EXPECT_EQ(s.At(25, 25), ColorToRGB(clWhite));
  // The filled area is out of the clip now: a second fill changes nothing there.
  c.FillRectWithColor(TRect(0, 0, 30, 30), clRed);
  EXPECT_EQ(s.At(5, 5), GradientAt(5, 5));
  EXPECT_EQ(s.At(24, 24), GradientAt(0, 0));
  EXPECT_EQ(s.At(4, 4), ColorToRGB(clRed));
}

TEST(CanvasFill, TilesLeftOfTheOriginLineUpWithTheRest) {
  TBitmap tile;
  PaintGradient(tile);
  Surface s(20, 8);
  TcxCanvas c(s.Canvas());
  // Device x is logical x + 10 from here on, so logical 0 is at device 10.
  c.PlaceWindowOrigin(TPoint(-10, 0));
  c.FillRectWithBitmap(TRect(-10, 0, 10, 8), &tile);
  // Logical -10 is device 0: bitmap column 6 of the tile that starts at -16.
  EXPECT_EQ(s.At(0, 3), GradientAt(6, 3));
  EXPECT_EQ(s.At(1, 3), GradientAt(7, 3));
  // Logical -8 starts a new tile. A plain C++ remainder would give -2 for logical -10 where column
  // 6 is needed, so negative positions need their own care when the tile phase is worked out.
  EXPECT_EQ(s.At(2, 3), GradientAt(0, 3));
  EXPECT_EQ(s.At(10, 0), GradientAt(0, 0));
  EXPECT_EQ(s.At(19, 7), GradientAt(1, 7));
}

TEST(CanvasFrame, SideFrameWiderThanTheRectangleFillsExactlyIt) {
  Surface s(20, 12);
  TcxCanvas c(s.Canvas());
  // The sides are 10 wide in a rectangle of 6 x 8. They have to be cut to it: columns 4 to 9 and
  // rows 2 to 9 are filled and nothing outside is touched.
  c.DrawSideFrame(TRect(4, 2, 10, 10), clBlack, 10);
  EXPECT_EQ(s.Mask(clBlack),
            "....................\n"
            "....................\n"
            "....######..........\n"
            "....######..........\n"
            "....######..........\n"
            "....######..........\n"
            "....######..........\n"
            "....######..........\n"
            "....######..........\n"
            "....######..........\n"
            "....................\n"
            "....................\n");
}

TEST(CanvasFrame, TwoColourFrameGivesTheOpenCornersToTheSecondColour) {
  Surface s(6, 5);
  TcxCanvas c(s.Canvas());
  // The first colour takes the left and top edges, the second the right and bottom. The two
  // corners where the colours meet, top-right and bottom-left, belong to the second, so red stops
  // one pixel short at both ends.
  c.DrawTwoColorFrame(TRect(0, 0, 6, 5), clRed, clBlue);
  EXPECT_EQ(s.Mask(clRed),
            "#####.\n"
            "#.....\n"
            "#.....\n"
            "#.....\n"
            "......\n");
  EXPECT_EQ(s.Mask(clBlue),
            ".....#\n"
            ".....#\n"
            ".....#\n"
            ".....#\n"
            "######\n");
}

TEST(CanvasFrame, ThreeDEdgesTakeTheirSystemColours) {
  struct Case {
    bool Sunken, Outer;
    TColor LeftTop, RightBottom;
  };
  const Case cases[] = {{true, true, clBtnShadow, clBtnHighlight},
                        {false, true, cl3DLight, cl3DDkShadow},
                        {true, false, cl3DDkShadow, cl3DLight},
                        {false, false, clBtnHighlight, clBtnShadow}};
  for (const Case& k : cases) {
    // The red ground is none of the expected edge colours. The probes sit at the middle of each
    // side, away from the corners, and the centre must stay red since an edge does not fill.
    Surface s(5, 5, clRed);
    TcxCanvas c(s.Canvas());
    c.Draw3DEdge(TRect(0, 0, 5, 5), k.Sunken, k.Outer);
    SCOPED_TRACE(testing::Message() << "sunken " << k.Sunken << " outer " << k.Outer);
    EXPECT_EQ(s.At(0, 2), ColorToRGB(k.LeftTop));
    EXPECT_EQ(s.At(2, 0), ColorToRGB(k.LeftTop));
    EXPECT_EQ(s.At(4, 2), ColorToRGB(k.RightBottom));
    EXPECT_EQ(s.At(2, 4), ColorToRGB(k.RightBottom));
    EXPECT_EQ(s.At(2, 2), ColorToRGB(clRed));
  }
}

TEST(CanvasFrame, FrameAroundAFillExcludesBoth) {
  Surface s(10, 10);
  TcxCanvas c(s.Canvas());
  TcxPaintParams params;
  params.Color = clLime;
  // Only left and top have a border, 2 pixels thick. The fill therefore starts at (2, 2) and runs
  // to the right and bottom edges, where (9, 9) is lime.
  c.FillRectWithFrame(TRect(0, 0, 10, 10), params, TcxBorders{bLeft, bTop}, clBlue, 2, true);
  EXPECT_EQ(s.At(1, 9), ColorToRGB(clBlue));
  EXPECT_EQ(s.At(9, 1), ColorToRGB(clBlue));
  EXPECT_EQ(s.At(2, 2), ColorToRGB(clLime));
  EXPECT_EQ(s.At(9, 9), ColorToRGB(clLime));
  // Frame and fill were both taken out of the clip, so a fill over the whole surface finds no
  // pixel left to paint.
  c.FillRectWithColor(TRect(0, 0, 10, 10), clRed);
  EXPECT_EQ(s.CountOf(clRed), 0);
}

TEST(CanvasFrame, InvertingAlwaysLeavesSourceCopy) {
  Surface s(4, 4);
  TcxCanvas c(s.Canvas());
  // A mode other than the default, to show that inverting does not put back the caller's mode but
  // ends with cmSrcCopy.
  c.ChangeCopyMode(cmSrcPaint);
  c.InvertArea(TRect(0, 0, 2, 4));
  EXPECT_EQ(s.At(0, 0), ColorToRGB(clBlack));
  EXPECT_EQ(s.At(2, 0), ColorToRGB(clWhite));
  EXPECT_EQ(c.CopyModeValue(), cmSrcCopy);
}

// ---- clipping and saved states --------------------------------------------------------------------

TEST(CanvasClip, PopGivesBackTheDeviceRegionUnderAMovedOrigin) {
  // Having no clip region is a state of its own, and a pop has to bring that back as well as a
  // real region.
  for (bool clipped : {false, true}) {
    SCOPED_TRACE(clipped ? "with a clip region" : "without a clip region");
    Surface s(40, 30);
    TcxCanvas c(s.Canvas());
    if (clipped) c.ApplyClipRegion(new TcxRegion(0, 0, 35, 30), rcmCopy, true, false);
    c.PlaceWindowOrigin(TPoint(-5, -5));
    // False asks for device coordinates. The region is saved with the origin already moved, so a
    // pop that mixed up the two systems would come back shifted by 5.
    std::unique_ptr<TcxRegion> before = c.CopyClipRegion(false);
    c.PushClipRegion();
    c.ExcludeRectFromClip(TRect(10, 10, 20, 20));
    // In logical terms this is the whole 40 x 30 surface. The excluded square from 10 to 20 lies
    // at device 15 to 25, so the probe at (20, 20) is inside it.
    c.FillRectWithColor(TRect(-5, -5, 35, 25), clBlue);
    EXPECT_EQ(s.At(20, 20), ColorToRGB(clWhite));  // logical (15, 15)
    c.PopClipRegion();
    std::unique_ptr<TcxRegion> after = c.CopyClipRegion(false);
    EXPECT_TRUE(after->SameAs(before.get()));
    c.FillRectWithColor(TRect(-5, -5, 35, 25), clRed);
    EXPECT_EQ(s.At(20, 20), ColorToRGB(clRed));
    // Nothing left to pop: nothing changes.
    c.PopClipRegion();
    EXPECT_TRUE(c.CopyClipRegion(false)->SameAs(before.get()));
  }
}

TEST(CanvasClip, NoClipIsTheLargeRectangleInLogicalCoordinates) {
  Surface s(10, 10);
  TcxCanvas c(s.Canvas());
  c.PlaceWindowOrigin(TPoint(-5, -5));
  TcxRegion expected(-5, -5, 29995, 29995);
  EXPECT_TRUE(c.CopyClipRegion()->SameAs(&expected));
  TcxRegion device(0, 0, 30000, 30000);
  EXPECT_TRUE(c.CopyClipRegion(false)->SameAs(&device));
}

TEST(CanvasState, DrawingStatePopRestoresObjectsAndIgnoresExtraPops) {
  Surface s(10, 10);
  TcxCanvas c(s.Canvas());
  c.ActiveBrush()->SetColor(clLime);
  c.ActiveFont()->SetColor(clNavy);
  c.PushDrawingState();
  c.ActiveBrush()->SetColor(clRed);
  c.ActiveFont()->SetColor(clYellow);
  c.ActivePen()->SetWidth(3);
  c.PopDrawingState();
  EXPECT_EQ(c.ActiveBrush()->Color(), clLime);
  EXPECT_EQ(c.ActiveFont()->Color(), clNavy);
  EXPECT_EQ(c.ActivePen()->Width(), 1);
  // Both stacks are empty now. The extra pops may neither alter the objects nor leave the canvas
  // locked.
  c.PopDrawingState();
  c.PopDCState();
  EXPECT_EQ(s.Canvas()->LockCount(), 0);
  // clDefault fills with the current brush, so the lime pixel shows that the restored brush is
  // also the one used for drawing.
  c.FillRectWithColor(TRect(0, 0, 10, 10), clDefault);
  EXPECT_EQ(s.At(5, 5), ColorToRGB(clLime));
}

TEST(PaintCanvas, NestedLevelsRestoreTheDCAndTheCanvas) {
  Surface outer(10, 10);
  // Checked again after both levels are gone: work on the inner level must not reach this brush.
  outer.Canvas()->Brush()->SetColor(clYellow);

  Surface inner(10, 10);
  win::HDC dc = win::CreateCompatibleDC(nullptr);
  win::HBITMAP bmp = win::CreateCompatibleBitmap(dc, 10, 10);
  win::HGDIOBJ oldBitmap = win::SelectObject(dc, bmp);
  win::HBRUSH brush = win::CreateSolidBrush(win::RGB(1, 2, 3));
  win::HPEN pen = win::CreatePen(win::PS_DOT, 1, win::RGB(4, 5, 6));
  win::HGDIOBJ oldBrush = win::SelectObject(dc, brush);
  win::HGDIOBJ oldPen = win::SelectObject(dc, pen);
  win::HGDIOBJ font = win::GetCurrentObject(dc, win::OBJ_FONT);
  // SaveDC returns the depth of the DC's stack of saved states. The state is dropped at once; the
  // number is compared after the pop, where a different one would mean that a level left a saved
  // state behind or removed one too many.
  const int level = win::SaveDC(dc);
  win::RestoreDC(dc, -1);

  TcxPaintCanvas pc;
  pc.PushCanvas(outer.Canvas());
  EXPECT_EQ(pc.Canvas(), outer.Canvas());
  pc.PushDC(dc);
  // The new level starts with what the DC had selected.
  EXPECT_EQ(pc.ActiveBrush()->Color(), static_cast<TColor>(win::RGB(1, 2, 3)));
  EXPECT_EQ(pc.ActivePen()->Style(), psDot);
  // Changing the objects, drawing and measuring give the pop something to undo in the DC.
  pc.ActiveBrush()->SetColor(clRed);
  pc.ActiveFont()->SetHeight(-30);
  pc.FillRectWithColor(TRect(0, 0, 10, 10), clBlue);
  pc.MeasureTextWidth("x");
  EXPECT_EQ(pc.LevelCount(), 2);

  pc.PopLevel();
  EXPECT_EQ(pc.Canvas(), outer.Canvas());
  // The handles themselves must be selected again, not just objects that look alike.
  EXPECT_EQ(win::GetCurrentObject(dc, win::OBJ_BRUSH), brush);
  EXPECT_EQ(win::GetCurrentObject(dc, win::OBJ_PEN), pen);
  EXPECT_EQ(win::GetCurrentObject(dc, win::OBJ_FONT), font);
  EXPECT_EQ(win::SaveDC(dc), level);
  win::RestoreDC(dc, -1);
  pc.PopLevel();
  EXPECT_EQ(pc.Canvas(), nullptr);
  EXPECT_EQ(outer.Canvas()->Brush()->Color(), clYellow);
  // One pop more than there were pushes: the count stays at 0 and does not go negative.
  pc.PopLevel();
  EXPECT_EQ(pc.LevelCount(), 0);
  EXPECT_EQ(pc.Canvas(), nullptr);

  // A DC that cannot be drawn into (a window that is gone gives none): the push raises and leaves
  // no level for its caller to pop.
  pc.PushCanvas(outer.Canvas());
  EXPECT_ANY_THROW(pc.PushDC(nullptr));
  EXPECT_EQ(pc.LevelCount(), 1);
  EXPECT_EQ(pc.Canvas(), outer.Canvas());
  pc.PopLevel();

  // GDI objects should not be deleted while selected into a DC, so the original ones go back in
  // first.
  win::SelectObject(dc, oldBrush);
  win::SelectObject(dc, oldPen);
  win::SelectObject(dc, oldBitmap);
  win::DeleteObject(brush);
  win::DeleteObject(pen);
  win::DeleteObject(bmp);
  win::DeleteDC(dc);
}

// The shared screen canvas draws on the desktop: a headless screen stands in.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The display is installed before a shared canvas is asked for, as the screen canvas needs a
    // desktop to draw on. TearDown takes it away again.
    platform::InstallDisplay(platform::CreateHeadlessDisplay(640, 480));
    // A graphics shutdown earlier in the program leaves the shared canvases shut down.
    ClearSharedCanvasShutdownMark();
  }
  void TearDown() override { platform::ResetDisplay(); }
};

TEST_F(ScreenTest, SharedCanvasesAnswerNullOnceShutDownAndMeasureNothing) {
  // Both instances must exist before the release, so that the null results further down come from
  // the shutdown.
  ASSERT_NE(ScreenCanvasInstance(), nullptr);
  ASSERT_NE(PaintCanvasInstance(), nullptr);
  TFont font;
  EXPECT_GT(FontTextWidth(&font, "Wide"), 0);
  ReleaseSharedCanvases();
  EXPECT_EQ(ScreenCanvasInstance(), nullptr);
  EXPECT_EQ(PaintCanvasInstance(), nullptr);
  TSize size(5, 5);
  // Without a screen canvas the measurement sets the size to zero; the 5 x 5 passed in shows that
  // it is written and not left over.
  FontTextExtent(&font, "Wide", 0, size);
  EXPECT_EQ(size, TSize());
  // Once the mark is gone, the next request creates the canvas anew.
  ClearSharedCanvasShutdownMark();
  EXPECT_NE(ScreenCanvasInstance(), nullptr);
}

// A scope's level of the shared paint canvas: its own unless it asks to share one already bound to
// the same DC, and gone when the scope ends, by an exception too.
TEST_F(ScreenTest, APaintCanvasLevelLastsItsScopeAndSharesOnlyASameDCLevel) {
  TcxPaintCanvas* shared = PaintCanvasInstance();
  ASSERT_NE(shared, nullptr);
  Surface first(4, 4), second(4, 4);
  const win::HDC dc = first.Canvas()->Handle(), other = second.Canvas()->Handle();
  {
    TcxPaintCanvasLevel outer(dc);
    EXPECT_EQ(shared->DeviceContext(), dc);
    {
      // The flag lets this scope use the level already bound to the DC, so the count stays at 1.
      // The next one does not ask for that and gets its own, and the third asks but finds another
      // DC bound, so it gets its own too.
      TcxPaintCanvasLevel same(dc, TcxPaintCanvasLevel::dcbSameDCLevel);
      EXPECT_EQ(shared->LevelCount(), 1);
      TcxPaintCanvasLevel own(dc);
      EXPECT_EQ(shared->LevelCount(), 2);
      TcxPaintCanvasLevel elsewhere(other, TcxPaintCanvasLevel::dcbSameDCLevel);
      EXPECT_EQ(shared->LevelCount(), 3);
      EXPECT_EQ(shared->DeviceContext(), other);
    }
    // Two of the three scopes had pushed a level and pop it. The sharing one must not, or the
    // outer level would be gone here.
    EXPECT_EQ(shared->LevelCount(), 1);
    EXPECT_EQ(shared->DeviceContext(), dc);
  }
  EXPECT_EQ(shared->LevelCount(), 0);

  // The exception leaves the scope through the level's destructor, which has to pop just as at a
  // normal end.
  EXPECT_ANY_THROW({
    TcxPaintCanvasLevel level(first.Canvas());
    EXPECT_EQ(shared->Canvas(), first.Canvas());
    throw 1;
  });
  EXPECT_EQ(shared->LevelCount(), 0);

  // Once the graphics have shut down there is nothing to bind.
  ReleaseSharedCanvases();
  {
    // Binding fails quietly here: the scope reports a null canvas, and its end must cope with
    // having no level to pop.
    TcxPaintCanvasLevel level(dc);
    EXPECT_EQ(level.Canvas(), nullptr);
  }
  ClearSharedCanvasShutdownMark();
}

// ---- text ------------------------------------------------------------------------------------------

TEST(CanvasText, DisabledTextIsShadowOverAHighlightOnePixelOff) {
  const TRect r(0, 0, 60, 20);
  // On lime, both the shadow and the highlight pass stand out from the ground.
  Surface s(60, 20, clLime);
  TcxCanvas c(s.Canvas());
  c.DrawTextInRect("OK", r, ltfSingleLine | ltfAlignRight | ltfAlignTop, false);
  s.Save("canvas-disabled-text.png");

  // The glyphs alone, drawn in black where the shadow pass belongs: one pixel short of the right.
  Surface ink(60, 20);
  // With a solid brush, TextOut would also paint the box behind the letters, and the later masks
  // should hold glyph pixels alone.
  ink.Canvas()->Brush()->SetStyle(bsClear);
  // The highlight lies one pixel right of the shadow and one below it, and it is the highlight
  // that ends at the right edge of 60. The shadow therefore starts one pixel earlier.
  const int x = 60 - ink.Canvas()->TextWidth("OK") - 1;
  ink.Canvas()->TextOut(x, 0, "OK");
  const std::string glyphs = ink.Mask(clBlack);
  EXPECT_EQ(s.Mask(clBtnShadow), glyphs);
  ink.Clear(clWhite);
  ink.Canvas()->TextOut(x + 1, 1, "OK");
  std::string highlight = ink.Mask(clBlack);
  // The shadow is drawn last, so highlight pixels under it are not visible and leave the expected
  // mask. Both masks have the same size, so the same index means the same pixel.
  for (std::size_t i = 0; i < highlight.size(); ++i)
    if (glyphs[i] == '#') highlight[i] = '.';
  EXPECT_EQ(s.Mask(clBtnHighlight), highlight);
  // Guards against comparing two masks without any ink.
  EXPECT_NE(highlight.find('#'), std::string::npos);
  // Colour and brush are as they were.
  EXPECT_EQ(c.ActiveFont()->Color(), clWindowText);
  EXPECT_EQ(c.ActiveBrush()->Style(), bsSolid);
}

TEST(CanvasText, CalcTextRect) {
  Surface s(10, 10);
  TcxCanvas c(s.Canvas());
  TRect r(5, 5, 100, 50);
  c.CalcTextRect("", r, 0);
  // Empty text collapses the height but keeps the top-left corner.
  EXPECT_EQ(HeightOfRect(r), 0);
  EXPECT_EQ(r.TopLeft(), TPoint(5, 5));

  const int w = c.MeasureTextWidth("Text"), h = c.MeasureTextHeight("Text");
  r = TRect(0, 0, 100, 50);
  c.CalcTextRect("Text", r, ltfSingleLine | ltfCenterHorz | ltfAlignBottom);
  // The result is the text's own box, placed in the rectangle. If w were 30 and h 13, it would be
  // (35, 37, 65, 50).
  EXPECT_EQ(r, TRect((100 - w) / 2, 50 - h, (100 - w) / 2 + w, 50));
  // No width at all: measured from a one-pixel start, so words still break apart.
  r = TRect(0, 0, 0, 0);
  c.CalcTextRect("two words", r, ltfWordBreak | ltfNoWordSplit);
  EXPECT_EQ(HeightOfRect(r), 2 * h);
}

TEST(CanvasText, BlockPlacedAtTheBottom) {
  Surface s(10, 10);
  TcxCanvas c(s.Canvas());
  const int h = c.MeasureTextHeight("Wg");
  TRect r(0, 0, 200, 100);
  c.PlaceTextBlockVertically(r, "one\ntwo", false, false, true, false, false, 1);
  // Two lines at the bottom: the top moves down until exactly 2 * h remains of the 100 pixels.
  EXPECT_EQ(r.Top, 100 - 2 * h);
  r = TRect(0, 0, 200, 100);
  c.PlaceTextBlockVertically(r, "x", true, false, false, false, true, 2);
  // Whole rows of the ellipsis block: as many as fit in 99 pixels.
  const int block = h * (99 / h);
  // If h were 13, 99 / 13 gives 7 whole rows or 91 pixels, and centring them puts the top at (100
  // - 91) / 2 = 4.
  EXPECT_EQ(r.Top, (100 - block) / 2);
}

// ---- bitmaps ----------------------------------------------------------------------------------------

TEST(CanvasBitmap, RotationsAreOnThePicture) {
  // Builds a new 3 x 2 picture for each case, because RotateBitmap changes the bitmap it is given.
  // The unequal sides make a swap of width and height visible, and each pixel has its own colour.
  auto make = [] {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(3, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) b->Canvas()->SetPixels(x, y, static_cast<TColor>(win::RGB(10 * (x + 1), 10 * (y + 1), 0)));
    return b;
  };
  auto px = [](TBitmap* b, int x, int y) { return static_cast<win::COLORREF>(b->Canvas()->Pixels(x, y)); };
  const win::COLORREF topLeft = win::RGB(10, 10, 0), bottomLeft = win::RGB(10, 20, 0);
  Surface s(1, 1);
  TcxCanvas c(s.Canvas());

  auto left = make();
  // A left turn takes (x, y) to (y, 2 - x): the top-left pixel goes to (0, 2) and the bottom-left
  // one, (0, 1), to (1, 2).
  c.RotateBitmap(left.get(), rcTurnLeft);
  EXPECT_EQ(left->Width(), 2);
  EXPECT_EQ(left->Height(), 3);
  EXPECT_EQ(px(left.get(), 0, 2), topLeft);
  EXPECT_EQ(px(left.get(), 1, 2), bottomLeft);

  auto right = make();
  // A right turn takes (x, y) to (1 - y, x), so the top-left pixel lands at (1, 0) and the
  // bottom-left one at (0, 0).
  c.RotateBitmap(right.get(), rcTurnRight);
  EXPECT_EQ(right->Width(), 2);
  EXPECT_EQ(px(right.get(), 1, 0), topLeft);
  EXPECT_EQ(px(right.get(), 0, 0), bottomLeft);

  auto half = make();
  // A half turn takes (x, y) to (2 - x, 1 - y) and keeps the size.
  c.RotateBitmap(half.get(), rcHalfTurn);
  EXPECT_EQ(px(half.get(), 2, 1), topLeft);

  auto flipped = make();
  // No turn, but the last argument swaps top and bottom: the columns stay and the two rows trade
  // places.
  c.RotateBitmap(flipped.get(), rcNone, true);
  EXPECT_EQ(flipped->Width(), 3);
  EXPECT_EQ(px(flipped.get(), 0, 1), topLeft);
  EXPECT_EQ(px(flipped.get(), 0, 0), bottomLeft);
}

}  // namespace
