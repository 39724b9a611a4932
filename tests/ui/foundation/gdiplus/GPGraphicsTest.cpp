// Drawing image parts, tiles and gradients through GDI+, and the paint graphics for DCs.
#include <memory>

#include "platform/gdi/Gdi.h"
#include "tests/ui/foundation/gdiplus/GdiPlusFixture.h"
#include "tests/ui/foundation/Surface.h"
#include "ui/foundation/gdiplus/GPGraphics.h"

namespace {

using gpfixture::NewBitmap32;
using surfacetest::Surface;

// Gives the tests a working GDI+, images made from pixel lists and a way to draw on a surface.
// SetUp runs the base class first and stops the test if GDI+ cannot be used.
class GPDrawing : public gpfixture::GdiPlusUnitTest {
 protected:
  void SetUp() override {
    GdiPlusUnitTest::SetUp();
    ASSERT_TRUE(IsGdiPlusAvailable());
  }
  // An image of the active class from premultiplied pixels.
  std::unique_ptr<TdxGPImage> Image(int w, int h, const std::vector<std::uint32_t>& px) {
    // The bitmap is freed on return, while the image goes on being used by the test.
    std::unique_ptr<TBitmap> b(NewBitmap32(w, h, px));
    return std::unique_ptr<TdxGPImage>(GPImageClass()->CreateFromBitmap(b.get()));
  }
  // Runs f on graphics over the surface's DC.
  template <class F>
  void OnSurface(Surface& s, F&& f) {
    // The graphics object ends with this call, so the drawing is finished before a test reads the
    // surface's pixels.
    TdxGPGraphics g(s.Canvas()->Handle());
    f(g.Handle());
  }
};

TEST_F(GPDrawing, AScaledUpPartLeavesOutItsLastColumnAndRow) {
  // Green, with the last column and row red.
  std::vector<std::uint32_t> px(16 * 16, 0xFF00FF00);
  // Sets pixel 15 of row i and pixel i of row 15 in one step, which makes the red edge.
  for (int i = 0; i < 16; ++i) px[static_cast<std::size_t>(i) * 16 + 15] = px[15 * 16 + static_cast<std::size_t>(i)] = 0xFFFF0000;
  auto image = Image(16, 16, px);
  Surface big(32, 32), small(8, 8);
  // The source is given as all 16 x 16 pixels, yet no red may reach the enlarged result, not even
  // blended into its edge.
  OnSurface(big, [&](win::GpGraphics* g) { image->DrawPart(g, {0, 0, 32, 32}, {0, 0, 16, 16}, 255); });
  OnSurface(small, [&](win::GpGraphics* g) { image->DrawPart(g, {0, 0, 8, 8}, {0, 0, 16, 16}, 255); });
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(win::GetRValue(big.At(x, y)), 0) << x << "," << y;
  // Scaled down, the whole part is used: the red edge shows in the last column.
  EXPECT_GT(win::GetRValue(small.At(7, 3)), 0);
  // At half size, column 7 is made from source columns 14 and 15, so it has some red. Column 3
  // comes from columns 6 and 7, which are green only.
  EXPECT_EQ(win::GetRValue(small.At(3, 3)), 0);
}

TEST_F(GPDrawing, PartsWithOpacityBlendAndInvisibleOnesAreSkipped) {
  auto black = Image(4, 4, std::vector<std::uint32_t>(16, 0xFF000000));
  Surface s(4, 4);
  // Taken before drawing, so that an object left behind by the translucent draw shows as a higher
  // count afterwards.
  std::size_t objects = platform::gdiplus::LiveObjects();
  OnSurface(s, [&](win::GpGraphics* g) { black->DrawPart(g, {0, 0, 4, 4}, {0, 0, 4, 4}, 128); });
  // Black at 128 of 255 over white leaves 255 - 128 = 127; the blend may round that up to 128.
  win::BYTE v = win::GetRValue(s.At(2, 2));
  EXPECT_TRUE(v == 127 || v == 128) << int(v);
  EXPECT_EQ(platform::gdiplus::LiveObjects(), objects) << "the image attributes were not disposed";

  Surface clipped(4, 4);
  // Leaves only the pixel at (0, 0) open to drawing. The first draw below lies wholly outside it,
  // and the second has no width, so neither may change a pixel.
  win::IntersectClipRect(clipped.Canvas()->Handle(), 0, 0, 1, 1);
  OnSurface(clipped, [&](win::GpGraphics* g) {
    EXPECT_FALSE(GPIsRectVisible(g, {2, 2, 4, 4}));
    black->DrawPart(g, {2, 2, 4, 4}, {0, 0, 4, 4}, 100);
    black->DrawPart(g, {0, 0, 0, 4}, {0, 0, 4, 4}, 255);
  });
  EXPECT_EQ(clipped.Mask(clWhite), "####\n####\n####\n####\n");
}

TEST_F(GPDrawing, AFailedTranslucentDrawStillDisposesItsAttributes) {
  auto image = Image(2, 2, std::vector<std::uint32_t>(4, 0xFF000000));
  // A clone that is disposed at once gives a handle that no longer refers to an image, which makes
  // the draw fail with InvalidParameter.
  win::GpImage* gone = nullptr;
  ASSERT_EQ(GdipCloneImage(image->Handle(), &gone), win::Ok);
  GdipDisposeImage(gone);
  Surface s(4, 4);
  std::size_t objects = platform::gdiplus::LiveObjects();
  OnSurface(s, [&](win::GpGraphics* g) {
    try {
      // The opacity must be below 255 here, because image attributes are needed only for a
      // translucent draw.
      GPDrawImagePart(g, {0, 0, 4, 4}, {0, 0, 2, 2}, gone, 100);
      ADD_FAILURE() << "no exception";
    } catch (const EdxGdipException& e) {
      EXPECT_EQ(e.Status, win::InvalidParameter);
    }
  });
  EXPECT_EQ(platform::gdiplus::LiveObjects(), objects);
}

TEST_F(GPDrawing, BlendingTwoImagesMakesAThirdOfTheFirstsSize) {
  auto white = Image(3, 2, std::vector<std::uint32_t>(6, 0xFFFFFFFF));
  auto black = Image(1, 1, {0xFF000000});
  // The 1 x 1 image is stretched over the whole 3 x 2 of the first, so all six pixels blend white
  // and black to about 127. Both images are opaque, and so is the result.
  std::unique_ptr<TdxGPImage> blend(white->BlendWith(black.get(), 128));
  EXPECT_EQ(blend->Width(), 3);
  EXPECT_EQ(blend->Height(), 2);
  TRGBColors px;
  blend->CopyPixels(px);
  ASSERT_EQ(px.size(), 6u);
  for (const TRGBQuad& q : px) {
    EXPECT_EQ(q.rgbReserved, 255);
    EXPECT_NEAR(q.rgbRed, 127, 1);
  }
}

TEST_F(GPDrawing, TilesStartAtTheTopLeftAndAreCutAtTheEndsOnBothPaths) {
  // A 10 x 10 part whose every pixel differs, from (3, 2) of a larger image.
  std::vector<std::uint32_t> px(14 * 13);
  // The largest index, 181, times 0x010203 still fits in 24 bits, so each pixel gets its own
  // colour and the alpha byte stays FF.
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010203);
  auto image = Image(14, 13, px);
  std::vector<std::vector<std::uint32_t>> results;
  for (bool brushFails : {false, true}) {
    // When the texture brush cannot be created, the drawing has to fall back to placing tiles one
    // at a time. The loop runs both ways and requires the same pixels from each.
    platform::gdiplus::InjectedFaults().textureBrush = brushFails ? win::OutOfMemory : win::Ok;
    Surface s(27, 17, clBlack);
    OnSurface(s, [&](win::GpGraphics* g) { GPDrawImageTiled(g, {0, 0, 25, 15}, {3, 2, 13, 12}, image->Handle()); });
    std::vector<std::uint32_t> got;
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 27; ++x) {
        // The part starts at column 3 and row 2 and repeats every 10 pixels. The target pixel (12,
        // 3) therefore comes from column 3 + 2 = 5 and row 2 + 3 = 5. The target is 25 x 15, so
        // the last tiles are cut to 5 pixels, and what lies beyond must stay black.
        std::uint32_t want = x < 25 && y < 15 ? px[static_cast<std::size_t>(2 + y % 10) * 14 + 3 + x % 10] & 0xFFFFFF : 0;
        ASSERT_EQ(s.Raw(x, y) & 0xFFFFFF, want) << x << "," << y << (brushFails ? " tile by tile" : " brush");
        got.push_back(s.Raw(x, y));
      }
    results.push_back(got);
  }
  EXPECT_EQ(results[0], results[1]);
}

TEST_F(GPDrawing, GradientsRunFromTheFirstColourAtTheirModesCorner) {
  struct Case {
    win::GpLinearGradientMode mode;
    int x, y;
  };
  for (Case c : {Case{2, 0, 0}, Case{3, 23, 0}}) {
    Surface s(24, 12);
    OnSurface(s, [&](win::GpGraphics* g) { GPFillGradientRect(g, {0, 0, 24, 12}, 0xFF000000, 0xFFFFFFFF, c.mode); });
    // Looks for the darkest pixel, which marks the corner where the black end lies. The start
    // value 256 is above any channel value, so the first pixel is always taken, and on a tie the
    // earlier one stays.
    int bx = -1, by = -1, best = 256;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 24; ++x)
        if (win::GetRValue(s.At(x, y)) < best) best = win::GetRValue(s.At(x, y)), bx = x, by = y;
    EXPECT_EQ(std::pair(bx, by), std::pair(c.x, c.y)) << "mode " << c.mode;
  }
}

TEST_F(GPDrawing, BitmapsDrawWholeAtTheirOpacity) {
  std::unique_ptr<TBitmap> red(NewBitmap32(2, 2, std::vector<std::uint32_t>(4, 0xFFFF0000)));
  Surface s(4, 4);
  OnSurface(s, [&](win::GpGraphics* g) {
    // Wraps a handle that OnSurface's own graphics object still owns. It has to be released before
    // the wrapper ends, or both would dispose it.
    TdxGPGraphics wrapper(g);
    wrapper.DrawBitmap(red.get(), {1, 1, 3, 3}, 255);
    TBitmap empty;
    // The empty bitmap is given the whole surface as its target, so the mask below would show it
    // if anything were drawn.
    wrapper.DrawBitmap(&empty, {0, 0, 4, 4}, 255);
    wrapper.ReleaseHandle();  // the handle is the caller's here
  });
  // The right and bottom edges of {1, 1, 3, 3} are not included, so only a 2 x 2 block is red.
  EXPECT_EQ(s.Mask(clRed), "....\n.##.\n.##.\n....\n");
}

TEST_F(GPDrawing, LowColourDevicesPaintThroughABufferWithTheSamePixels) {
  // Translucent pixels over a pattern, through a DC whose origin is moved.
  std::vector<std::uint32_t> px(8 * 8);
  // Every third pixel is opaque and the others have alpha 0x80. The mask keeps each channel at
  // 0x7F or less, never above its alpha, as premultiplied pixels require.
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = (i % 3 ? 0x80000000u : 0xFF000000u) | static_cast<std::uint32_t>(i * 0x030507 & 0x7F7F7F);
  auto image = Image(8, 8, px);
  std::vector<std::uint32_t> shots[2];
  for (int bits : {32, 16}) {
    platform::SetScreenBitsPerPixel(bits);
    Surface s(20, 20);
    // A pattern that changes from pixel to pixel makes the translucent pixels depend on what lies
    // beneath, so a buffer that did not start from the surface's content would give other colours.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) s.Raw(x, y) = ((x + y) % 2) ? 0x00FFFFFF : 0x00336699;
    win::HDC dc = s.Canvas()->Handle();
    // Moves the logical point (1, 1) to the device pixel (4, 3), so a buffer that ignored the
    // origin would land in the wrong place.
    win::SetWindowOrgEx(dc, -3, -2, nullptr);
    EXPECT_EQ(IsGPDoubleBufferNeeded(dc), bits == 16);
    TdxGPGraphics* g = CreateGPPaintGraphics(dc, {1, 1, 13, 13});
    EXPECT_EQ(g->InheritsFrom(TdxGPBufferedGraphics::StaticClass()), bits == 16);
    image->DrawPart(g->Handle(), {1, 1, 13, 13}, image->ImageRect(), 255);
    // Frees the graphics and clears the pointer. The surface is read only after this, when
    // painting through a buffer has ended as well.
    FreeGPGraphics(g);
    EXPECT_EQ(g, nullptr);
    win::SetWindowOrgEx(dc, 0, 0, nullptr);
    EXPECT_NE(s.At(4, 3), s.At(5, 3));
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) shots[bits == 16].push_back(s.Raw(x, y));
    if (bits == 16) s.Save("gdiplus-buffered-paint.png");
  }
  // The first shot was painted directly at 32 bits and the second through a buffer at 16. They
  // must match over the whole surface, including the area outside the painted rectangle.
  EXPECT_EQ(shots[0], shots[1]);
}

}  // namespace
