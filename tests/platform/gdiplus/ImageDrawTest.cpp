// Drawing images: exact copies, sampling inside the source, colour matrices, flips and parts.
#include "tests/platform/gdi/Canvas.h"
#include "tests/platform/gdiplus/Fixture.h"

namespace {

using namespace win;
using gptest::PixelAt;
using gptest::Pixels;

// Two helpers serve the comparisons below. Noise gives the same picture for the same size at each
// call, so two draws can start from equal backgrounds. LongRoad gives attributes that change the
// path of a draw but not its result.
class GdiPlusImageDraw : public gptest::GdiPlusTest {
 protected:
  // Premultiplied pixels of every kind: opaque, translucent, transparent.
  GpBitmap* Noise(int w, int h) {
    GpBitmap* b = NewBitmap(w, h);
    std::vector<std::uint32_t> px;
    // The fixed seed makes the picture repeatable; the multiplication below is meant to wrap at 32
    // bits.
    std::uint32_t seed = 12345;
    for (int i = 0; i < w * h; ++i) {
      seed = seed * 1103515245 + 12345;
      // Pixels 0, 3, 6 and so on are opaque; the others take their alpha from the top byte of the
      // seed.
      std::uint32_t a = (i % 3 == 0) ? 255 : (seed >> 24);
      // Scaling by alpha keeps each channel at or below it, as a premultiplied format requires:
      // 255 at alpha 128 becomes 255 * 128 / 255 = 128.
      auto c = [&](int shift) { return ((seed >> shift) & 0xFF) * a / 255; };
      px.push_back((a << 24) | (c(3) << 16) | (c(9) << 8) | c(15));
    }
    gptest::SetPixels(b, px);
    return b;
  }
  // Attributes with an identity colour matrix: they change no pixel, but send a draw the long way
  // round, through the scaling road. The caller disposes of them.
  static GpImageAttributes* LongRoad() {
    win::ColorMatrix identity{};
    for (int i = 0; i < 5; ++i) identity.m[i][i] = 1;
    GpImageAttributes* same = nullptr;
    if (GdipCreateImageAttributes(&same) != Ok) return nullptr;
    // If the matrix is refused, the attributes are disposed of here, so a null result leaves the
    // caller nothing to clean up.
    if (GdipSetImageAttributesColorMatrix(same, ColorAdjustTypeDefault, TRUE, &identity, nullptr,
                                          ColorMatrixFlagsDefault) != Ok) {
      GdipDisposeImageAttributes(same);
      return nullptr;
    }
    return same;
  }
};

TEST_F(GdiPlusImageDraw, OneToOneCopiesPixelsExactlyInEveryInterpolationMode) {
  GpBitmap* src = Noise(7, 5);
  std::vector<std::uint32_t> s = Pixels(src);
  // Mode values run without gaps from 0, the default, up to high quality bicubic, so counting
  // reaches each one. At one to one no filter may blend neighbours.
  for (GpInterpolationMode mode = 0; mode <= InterpolationModeHighQualityBicubic; ++mode) {
    GpBitmap* dst = NewBitmap(10, 10);
    GpGraphics* g = GraphicsOn(dst);
    GdipSetInterpolationMode(g, mode);
    ASSERT_EQ(GdipDrawImageRectRectI(g, src, 2, 4, 5, 3, 1, 1, 5, 3, UnitPixel, nullptr, nullptr, nullptr), Ok);
    std::vector<std::uint32_t> d = Pixels(dst);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        bool inside = x >= 2 && x < 7 && y >= 4 && y < 7;
        // The part starts at (1, 1) in the source and lands at (2, 4), so x shifts by 1 and y by
        // 3. Destination (2, 4) reads s[(4 - 3) * 7 + (2 - 1)] = s[8], which is source (1, 1). The
        // destination began transparent, so pixels outside the part stay 0 and those inside are
        // plain copies.
        std::uint32_t want = inside ? s[static_cast<std::size_t>(y - 3) * 7 + (x - 1)] : 0;
        ASSERT_EQ(d[static_cast<std::size_t>(y) * 10 + x], want) << "mode " << mode << " at " << x << "," << y;
      }
  }
}

TEST_F(GdiPlusImageDraw, OneToOneOverAPictureOrADeviceBlendsAsTheScaledRoadDoes) {
  // An identity colour matrix sends the same draw the long way round; every blend of the short
  // way must give the very same pixels, on a bitmap and on a device, clipped or not.
  GpBitmap* src = Noise(9, 7);
  // Shared by both compositing modes and disposed of once, at the end.
  GpImageAttributes* same = LongRoad();
  ASSERT_NE(same, nullptr);
  for (GpCompositingMode mode : {CompositingModeSourceOver, CompositingModeSourceCopy}) {
    std::vector<std::uint32_t> drawn[2];
    // Road 0 draws without attributes and road 1 with the identity matrix. Each starts from a
    // fresh Noise picture; drawing twice on the same one would blend the second result over the
    // first.
    for (int road = 0; road < 2; ++road) {
      GpBitmap* dst = Noise(12, 10);
      GpGraphics* g = GraphicsOn(dst);
      GdipSetCompositingMode(g, mode);
      ASSERT_EQ(GdipDrawImageRectRectI(g, src, 2, 3, 8, 6, 1, 1, 8, 6, UnitPixel, road ? same : nullptr, nullptr,
                                       nullptr),
                Ok);
      drawn[road] = Pixels(dst);
    }
    EXPECT_EQ(drawn[0], drawn[1]) << "on a picture, compositing mode " << mode;
    for (int road = 0; road < 2; ++road) {
      gditest::Canvas c(12, 10, RGB(40, 200, 90));
      // A device pixel keeps its alpha byte where nothing is drawn.
      platform::gdi::BitmapPixels(c.bitmap).At(11, 9) = 0x12345678;
      // The clip ends above row 8, so the marked pixel in row 9 must survive both roads. The image
      // starts at x = -2 and would reach down to row 10, so the draw is cut on the left by the
      // device's edge and at the bottom by the clip.
      IntersectClipRect(c.dc, 0, 0, 12, 8);
      GpGraphics* g = nullptr;
      ASSERT_EQ(GdipCreateFromHDC(c.dc, &g), Ok);
      GdipSetCompositingMode(g, mode);
      ASSERT_EQ(GdipDrawImageRectRectI(g, src, -2, 4, 9, 7, 0, 0, 9, 7, UnitPixel, road ? same : nullptr, nullptr,
                                       nullptr),
                Ok);
      GdipDeleteGraphics(g);
      auto px = platform::gdi::BitmapPixels(c.bitmap);
      // Copies all 120 pixels in one range, which presumes that the rows follow each other without
      // padding. The marked pixel is then index 9 * 12 + 11 = 119, the last one.
      drawn[road].assign(px.pixels, px.pixels + 12 * 10);
    }
    EXPECT_EQ(drawn[0], drawn[1]) << "on a device, compositing mode " << mode;
    EXPECT_EQ(drawn[0][9 * 12 + 11], 0x12345678u);
  }
  GdipDisposeImageAttributes(same);
}

TEST_F(GdiPlusImageDraw, StretchedUniformPartsGiveThePixelsOfTheScalingRoad) {
  // Pictures that are one colour, one colour per row or one colour per column, stretched and
  // shrunk every way, in the filters that blend: the draw without a colour matrix must match the
  // one sent the long way round by an identity matrix, pixel for pixel, on a picture and a device.
  GpImageAttributes* same = LongRoad();
  // Without the attributes both roads would take the same path and the comparison would prove
  // nothing.
  ASSERT_NE(same, nullptr);
  // The fourth is the device's own colour.
  const std::uint32_t shades[] = {0x80402010, 0xFF336699, 0x00000000, 0xFF28C85A, 0x40404040};
  // Kind 0 paints everything in the first shade, kind 1 picks the shade by row and any other kind
  // by column. Rows reach the first four shades, columns all five.
  auto picture = [&](int kind) {
    GpBitmap* b = NewBitmap(5, 4);
    std::vector<std::uint32_t> px;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) px.push_back(shades[kind == 0 ? 0 : kind == 1 ? y : x]);
    gptest::SetPixels(b, px);
    return b;
  };
  // Destination x, y, width, height; source part x, y, width, height.
  const int draws[][8] = {{1, 2, 11, 4, 0, 0, 5, 4},  {1, 2, 5, 9, 0, 0, 5, 4},  {-3, 1, 14, 8, 1, 1, 3, 3},
                          {2, 2, 3, 2, 0, 0, 5, 4},   {0, 3, 12, 3, 1, 1, 4, 3}, {4, 0, 2, 10, 2, 0, 2, 4},
                          {1, 1, 9, 4, -2, 0, 7, 4}};
  for (int kind = 0; kind < 4; ++kind)
    for (const auto& d : draws)
      for (GpInterpolationMode mode : {InterpolationModeDefault, InterpolationModeBilinear, InterpolationModeNearestNeighbor})
        for (GpCompositingMode comp : {CompositingModeSourceOver, CompositingModeSourceCopy}) {
          // There are 4 * 7 * 3 * 2 = 168 rounds, and each keeps three bitmaps, this one and two
          // destinations, until TearDown disposes of them.
          GpBitmap* src = picture(kind);
          std::vector<std::uint32_t> drawn[2], device[2];
          for (int road = 0; road < 2; ++road) {
            // A new background for each road, equal to the other's because Noise repeats itself.
            GpBitmap* dst = Noise(12, 10);
            GpGraphics* g = GraphicsOn(dst);
            GdipSetInterpolationMode(g, mode);
            GdipSetCompositingMode(g, comp);
            ASSERT_EQ(GdipDrawImageRectRectI(g, src, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], UnitPixel,
                                             road ? same : nullptr, nullptr, nullptr),
                      Ok);
            drawn[road] = Pixels(dst);
            gditest::Canvas c(12, 10, RGB(40, 200, 90));
            // A device pixel that nothing changes keeps its alpha byte.
            for (int x = 0; x < 12; ++x) {
              std::uint32_t& p = platform::gdi::BitmapPixels(c.bitmap).At(x, 2);
              // Marks the alpha bytes of row 2, which lies inside the clip, and leaves the colours
              // alone. If one road rewrites a pixel whose colour does not change and the other
              // skips it, the alpha bytes differ and the comparison fails.
              p = 0x12000000u | (p & 0xFFFFFFu);
            }
            IntersectClipRect(c.dc, 0, 1, 12, 8);
            GpGraphics* dg = nullptr;
            ASSERT_EQ(GdipCreateFromHDC(c.dc, &dg), Ok);
            GdipSetInterpolationMode(dg, mode);
            GdipSetCompositingMode(dg, comp);
            ASSERT_EQ(GdipDrawImageRectRectI(dg, src, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], UnitPixel,
                                             road ? same : nullptr, nullptr, nullptr),
                      Ok);
            GdipDeleteGraphics(dg);
            auto px = platform::gdi::BitmapPixels(c.bitmap);
            device[road].assign(px.pixels, px.pixels + 12 * 10);
          }
          // &d - draws is the index of the draw in the table, so a failure names the exact
          // combination.
          const std::string what = "picture " + std::to_string(kind) + " draw " + std::to_string(&d - draws) +
                                   " mode " + std::to_string(mode) + " compositing " + std::to_string(comp);
          // ASSERT rather than EXPECT: the first mismatch ends the test instead of repeating
          // itself through the remaining rounds.
          ASSERT_EQ(drawn[0], drawn[1]) << "on a picture, " << what;
          ASSERT_EQ(device[0], device[1]) << "on a device, " << what;
        }
  GdipDisposeImageAttributes(same);
}

TEST_F(GdiPlusImageDraw, ScaledDrawsSampleOnlyInsideTheSourceRectangle) {
  // A red frame around a green and blue middle; only the middle is drawn.
  GpBitmap* src = NewBitmap(6, 6, PixelFormat32bppPARGB, 0xFFFF0000);
  GpGraphics* sg = GraphicsOn(src);
  GpSolidFill* green = nullptr;
  GdipCreateSolidFill(0xFF00FF00, &green);
  GdipFillRectangleI(sg, green, 1, 1, 4, 4);
  // The same brush turns half-transparent blue for the upper left 2 by 2 pixels of the middle.
  // Blended over green they stay opaque and hold no red.
  GdipSetSolidFillColor(green, 0x800000FF);
  GdipFillRectangleI(sg, green, 1, 1, 2, 2);
  GdipDeleteBrush(green);
  for (GpInterpolationMode mode = 0; mode <= InterpolationModeHighQualityBicubic; ++mode) {
    // From a part of 4 by 4, size 37 enlarges while 3 and 1 shrink. A filter that looks at
    // neighbours would reach the red frame at the part's edge unless it stops there.
    for (int size : {37, 3, 1}) {
      GpBitmap* dst = NewBitmap(40, 40);
      GpGraphics* g = GraphicsOn(dst);
      GdipSetInterpolationMode(g, mode);
      ASSERT_EQ(GdipDrawImageRectRectI(g, src, 1, 1, size, size, 1, 1, 4, 4, UnitPixel, nullptr, nullptr, nullptr), Ok);
      std::vector<std::uint32_t> d = Pixels(dst);
      for (std::size_t i = 0; i < d.size(); ++i) {
        int x = static_cast<int>(i % 40), y = static_cast<int>(i / 40);
        bool inside = x >= 1 && y >= 1 && x < 1 + size && y < 1 + size;
        // Any red can only have come from the frame. The next check wants each pixel of the target
        // square painted and each one outside it untouched.
        ASSERT_EQ((d[i] >> 16) & 0xFF, 0u) << "red at " << x << "," << y << " mode " << mode << " size " << size;
        ASSERT_EQ(d[i] != 0, inside) << x << "," << y << " mode " << mode << " size " << size;
      }
      if (mode == InterpolationModeHighQualityBicubic && size == 37) gptest::SaveShot(dst, "gdiplus-scaled-part.png");
      // The same call gives the same pixels.
      GdipGraphicsClear(g, 0);
      // Clearing first matters: over the earlier result, a blended edge would come out different
      // even if the call itself were repeatable.
      GdipDrawImageRectRectI(g, src, 1, 1, size, size, 1, 1, 4, 4, UnitPixel, nullptr, nullptr, nullptr);
      ASSERT_EQ(Pixels(dst), d);
    }
  }
}

TEST_F(GdiPlusImageDraw, NearestNeighbourRepeatsPixelsAndNegativeSizesFlip) {
  GpBitmap* src = NewBitmap(2, 1);
  gptest::SetPixels(src, {0xFF0000FF, 0xFF00FF00});
  GpBitmap* dst = NewBitmap(4, 2);
  GpGraphics* g = GraphicsOn(dst);
  GdipSetInterpolationMode(g, InterpolationModeNearestNeighbor);
  ASSERT_EQ(GdipDrawImageRectI(g, src, 0, 0, 4, 2), Ok);
  // Two pixels over four columns and one row over two: each source pixel becomes a block of 2 by
  // 2, with no mixed colour between blue and green.
  EXPECT_EQ(Pixels(dst), (std::vector<std::uint32_t>{0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0xFF00FF00, 0xFF0000FF,
                                                     0xFF0000FF, 0xFF00FF00, 0xFF00FF00}));
  GdipGraphicsClear(g, 0);
  // Starting at x = 2 with width -2, the image covers columns 0 and 1 mirrored, so green, the
  // right-hand source pixel, comes first. Column 2 is the starting edge and stays empty.
  ASSERT_EQ(GdipDrawImageRectRectI(g, src, 2, 0, -2, 1, 0, 0, 2, 1, UnitPixel, nullptr, nullptr, nullptr), Ok);
  EXPECT_EQ(PixelAt(dst, 0, 0), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(dst, 1, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(dst, 2, 0), 0u);
}

TEST_F(GdiPlusImageDraw, ASourceRectangleReachingOutsideDrawsOnlyWhatIsInside) {
  GpBitmap* src = NewBitmap(2, 1, PixelFormat32bppPARGB, 0xFF123456);
  GpBitmap* dst = NewBitmap(8, 1);
  GpGraphics* g = GraphicsOn(dst);
  // Four source columns from -2 spread over eight pixels, two for each. Columns -2 and -1 do not
  // exist and leave pixels 0 to 3 empty; columns 0 and 1 fill pixels 4 to 7. The colour there is
  // exact, so nothing from outside is blended in at the edge.
  ASSERT_EQ(GdipDrawImageRectRectI(g, src, 0, 0, 8, 1, -2, 0, 4, 1, UnitPixel, nullptr, nullptr, nullptr), Ok);
  EXPECT_EQ(Pixels(dst), (std::vector<std::uint32_t>{0, 0, 0, 0, 0xFF123456, 0xFF123456, 0xFF123456, 0xFF123456}));
}

TEST_F(GdiPlusImageDraw, ColourMatricesScaleAlphaOrMoveChannels) {
  GpBitmap* black = NewBitmap(2, 2, PixelFormat32bppPARGB, 0xFF000000);
  gditest::Canvas c(2, 2, RGB(255, 255, 255));
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(c.dc, &g), Ok);
  GpImageAttributes* ia = nullptr;
  ASSERT_EQ(GdipCreateImageAttributes(&ia), Ok);
  ColorMatrix m;
  for (int i = 0; i < 5; ++i) m.m[i][i] = 1;
  // Scales alpha alone. Black at alpha 128 over white leaves 255 - 128 = 127; the check also
  // accepts 128, to allow for rounding.
  m.m[3][3] = 128 / 255.0f;
  ASSERT_EQ(GdipSetImageAttributesColorMatrix(ia, ColorAdjustTypeBitmap, TRUE, &m, nullptr, ColorMatrixFlagsDefault), Ok);
  ASSERT_EQ(GdipDrawImageRectRectI(g, black, 0, 0, 2, 2, 0, 0, 2, 2, UnitPixel, ia, nullptr, nullptr), Ok);
  BYTE v = GetRValue(c.At(1, 1));
  EXPECT_TRUE(v == 127 || v == 128) << int(v);

  // Red into blue, through the default matrix when no bitmap matrix is set.
  GpBitmap* red = NewBitmap(1, 1, PixelFormat32bppARGB, 0x80FF0000);
  GpBitmap* dst = NewBitmap(1, 1, PixelFormat32bppARGB);
  GpGraphics* dg = GraphicsOn(dst);
  ColorMatrix swap;
  // Rows are the input channels and columns the output: m[0][2] sends red to blue and m[2][0] blue
  // to red, while green, alpha and the constant stay. Thus 0x80FF0000 turns into 0x800000FF.
  swap.m[0][2] = swap.m[1][1] = swap.m[2][0] = swap.m[3][3] = swap.m[4][4] = 1;
  // The bitmap matrix from the first half is still set and must be switched off, or the default
  // one would not be used.
  GdipSetImageAttributesColorMatrix(ia, ColorAdjustTypeBitmap, FALSE, nullptr, nullptr, ColorMatrixFlagsDefault);
  GdipSetImageAttributesColorMatrix(ia, ColorAdjustTypeDefault, TRUE, &swap, nullptr, ColorMatrixFlagsDefault);
  ASSERT_EQ(GdipDrawImageRectRectI(dg, red, 0, 0, 1, 1, 0, 0, 1, 1, UnitPixel, ia, nullptr, nullptr), Ok);
  EXPECT_EQ(PixelAt(dst, 0, 0), 0x800000FFu);
  GdipDisposeImageAttributes(ia);
  // Made by GdipCreateFromHDC, so the fixture does not know of it.
  GdipDeleteGraphics(g);
}

TEST_F(GdiPlusImageDraw, CachedBitmapsAndPointDrawsCopyOneToOne) {
  GpBitmap* src = Noise(4, 3);
  GpBitmap* dst = NewBitmap(4, 3);
  GpGraphics* g = GraphicsOn(dst);
  GpCachedBitmap* cached = nullptr;
  // The cached copy is made for this graphics, and the fixture does not track it. Drawn over
  // transparent pixels, it must reproduce the source exactly.
  ASSERT_EQ(GdipCreateCachedBitmap(src, g, &cached), Ok);
  ASSERT_EQ(GdipDrawCachedBitmap(g, cached, 0, 0), Ok);
  EXPECT_EQ(Pixels(dst), Pixels(src));
  GdipDeleteCachedBitmap(cached);

  GdipGraphicsClear(g, 0);
  // Only the 2 by 2 part at the source's origin is drawn, to (1, 1). It therefore ends at (2, 2),
  // and (3, 2) stays clear.
  ASSERT_EQ(GdipDrawImagePointRect(g, src, 1, 1, 0, 0, 2, 2, UnitPixel), Ok);
  EXPECT_EQ(PixelAt(dst, 1, 1), PixelAt(src, 0, 0));
  EXPECT_EQ(PixelAt(dst, 2, 2), PixelAt(src, 1, 1));
  EXPECT_EQ(PixelAt(dst, 3, 2), 0u);
}

}  // namespace
