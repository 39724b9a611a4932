// PNG pictures: streams, alpha, pixel comparison, the picture system, clipboard and drawing.
#include <cstring>
#include <cmath>
#include <memory>

#include "platform/classes/Picture.h"
#include "platform/classes/Streams.h"
#include "platform/win/Clipboard.h"
#include "tests/support/Artifacts.h"
#include "tests/ui/foundation/gdiplus/GdiPlusFixture.h"
#include "tests/ui/foundation/Surface.h"
#include "ui/foundation/gdiplus/GPGraphics.h"

namespace {

using gpfixture::NewBitmap32;
using gpfixture::PixelsOf;

const std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

class PNGImage : public gpfixture::GdiPlusUnitTest {
 protected:
  void SetUp() override {
    // The base must run first, as it registers the module and starts the units. If the assertion
    // after it fails, the test body is not run.
    GdiPlusUnitTest::SetUp();
    ASSERT_TRUE(IsGdiPlusAvailable());
  }
  // A picture of premultiplied pixels.
  static std::unique_ptr<TdxPNGImage> Picture(int w, int h, const std::vector<std::uint32_t>& px) {
    std::unique_ptr<TBitmap> b(NewBitmap32(w, h, px));
    auto png = std::make_unique<TdxPNGImage>();
    // The bitmap dies when this function returns, so the picture has to hold its own copy of the
    // pixels.
    png->Assign(b.get());
    return png;
  }
  static std::vector<std::uint8_t> Bytes(TdxPNGImage& png) {
    TMemoryStream s;
    png.SaveToStream(&s);
    auto* p = static_cast<const std::uint8_t*>(s.Memory());
    // The bytes are copied out before the stream is destroyed. An empty stream gives an empty
    // vector.
    return std::vector<std::uint8_t>(p, p + s.Size());
  }
  static void Load(TdxPNGImage& png, const std::vector<std::uint8_t>& bytes) {
    TMemoryStream s;
    if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    // Writing leaves the position at the end, and loading reads from the current position.
    s.SetPosition(0);
    png.LoadFromStream(&s);
  }
};

TEST_F(PNGImage, RoundTripsKeepEveryPixel) {
  for (auto [w, h] : {std::pair{1, 1}, std::pair{300, 7}}) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    const std::uint32_t alphas[] = {0, 1, 128, 255};
    for (std::size_t i = 0; i < px.size(); ++i) {
      // The pixels cycle through the four alphas. The single pixel of the 1 x 1 picture starts at
      // index 1, so it gets alpha 1 rather than a fully transparent 0.
      std::uint32_t a = alphas[(i + (w == 1 ? 1 : 0)) % 4], v = static_cast<std::uint32_t>(i * 2654435761u);
      // Each channel is scaled by the alpha, so none exceeds it, as premultiplied pixels require.
      // For i = 3 the alpha is 255 and v is 0xDAA66D13, which gives 0xFF136DA6; with alpha 0 the
      // whole pixel is 0.
      auto c = [&](int shift) { return ((v >> shift) & 0xFF) * a / 255; };
      px[i] = (a << 24) | (c(0) << 16) | (c(8) << 8) | c(16);
    }
    auto png = Picture(w, h, px);
    EXPECT_EQ(png->Width(), w);
    EXPECT_EQ(png->Height(), h);
    std::vector<std::uint8_t> bytes = Bytes(*png);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::memcmp(bytes.data(), kPngSignature, 8), 0);
    TdxPNGImage back;
    Load(back, bytes);
    EXPECT_EQ(PixelsOf(&back), px) << w << " x " << h;
    EXPECT_TRUE(back.SamePixels(png.get()));
  }
}

TEST_F(PNGImage, BmpDataLoadsAndIsWrittenBackAsPng) {
  std::unique_ptr<TBitmap> b(NewBitmap32(3, 2, std::vector<std::uint32_t>(6, 0xFF336699)));
  // 24-bit data has no alpha, so the loaded pixels must come out opaque. Three such pixels take 9
  // bytes and a BMP row is padded to 12, so the reader also has to skip the padding.
  b->SetPixelFormat(pf24bit);
  TMemoryStream bmp;
  b->SaveToStream(&bmp);
  bmp.SetPosition(0);
  TdxPNGImage png;
  png.LoadFromStream(&bmp);
  EXPECT_EQ(png.Width(), 3);
  EXPECT_EQ(PixelsOf(&png), std::vector<std::uint32_t>(6, 0xFF336699));
  std::vector<std::uint8_t> out = Bytes(png);
  ASSERT_GE(out.size(), 8u);
  EXPECT_EQ(std::memcmp(out.data(), kPngSignature, 8), 0);
}

TEST_F(PNGImage, EmptyStreamsClearAndShortOrForeignOnesAreRefusedOrLeftEmpty) {
  auto png = Picture(2, 2, std::vector<std::uint32_t>(4, 0xFFFFFFFF));
  int changes = 0;
  // The handler is attached after the picture is filled, so it counts only the change made by the
  // empty load.
  png->OnChange = [&](TObject*) { ++changes; };
  Load(*png, {});
  EXPECT_TRUE(png->Empty());
  EXPECT_EQ(png->Image(), nullptr);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(Bytes(*png).empty());  // nothing without an image

  // Five bytes leave the picture empty without an exception, while forty bytes of no known format
  // raise one.
  Load(*png, {'s', 'h', 'o', 'r', 't'});
  EXPECT_TRUE(png->Empty());
  EXPECT_THROW(Load(*png, std::vector<std::uint8_t>(40, 'x')), EdxGdipException);
}

TEST_F(PNGImage, SizeIsTheImagesAndCannotBeSet) {
  // All pixels are fully transparent, yet the picture is not empty: Empty asks whether there is an
  // image, not what it shows.
  auto png = Picture(5, 3, std::vector<std::uint32_t>(15, 0));
  png->SetWidth(50);
  png->SetHeight(1);
  EXPECT_EQ(png->PictureRect(), (win::RECT{0, 0, 5, 3}));
  EXPECT_TRUE(png->Transparent());
  EXPECT_FALSE(png->Empty());
  TdxPNGImage none;
  EXPECT_TRUE(none.Empty());
  EXPECT_EQ(none.Width(), 0);
}

TEST_F(PNGImage, UsesAlphaIsAnsweredOncePerImage) {
  auto png = Picture(2, 1, {0xFF000000, 0xFFFFFFFF});
  EXPECT_FALSE(png->UsesAlpha());
  auto other = Picture(2, 1, {0xFF000000, 0x80404040});
  // Loading replaces the image, so the false remembered from the first query has to be dropped and
  // worked out again.
  Load(*png, Bytes(*other));
  EXPECT_TRUE(png->UsesAlpha());
  png->SetImage(png->Image());  // the same image: nothing happens
  EXPECT_TRUE(png->UsesAlpha());
}

TEST_F(PNGImage, SamePixelsComparesSizesThenEveryByte) {
  auto a = Picture(2, 1, {0xFF000000, 0x80402010});
  auto same = Picture(2, 1, {0xFF000000, 0x80402010});
  // Only the lowest bit of blue differs, 0x11 against 0x10, so the comparison must be exact.
  auto different = Picture(2, 1, {0xFF000000, 0x80402011});
  auto wider = Picture(3, 1, {0, 0, 0});
  TdxPNGImage empty1, empty2;
  EXPECT_TRUE(a->SamePixels(same.get()));
  EXPECT_FALSE(a->SamePixels(different.get()));
  EXPECT_FALSE(a->SamePixels(wider.get()));
  EXPECT_FALSE(a->SamePixels(&empty1));
  EXPECT_TRUE(empty1.SamePixels(&empty2));
}

TEST_F(PNGImage, AssignsToAndFromBitmapsAndPictures) {
  auto png = Picture(2, 2, {0xFF0000FF, 0x80008000, 0, 0xFFFFFFFF});
  TdxPNGImage copy;
  copy.Assign(png.get());
  EXPECT_TRUE(copy.SamePixels(png.get()));
  // Equal pixels in a different image object: the two pictures do not share one image.
  EXPECT_NE(copy.Image(), png->Image());
  TBitmap bitmap;
  bitmap.Assign(png.get());
  EXPECT_EQ(TBitmap::BitsOf(bitmap.PixelFormat()), 32);
  EXPECT_EQ(gpfixture::PixelsOf(&bitmap), (std::vector<std::uint32_t>{0xFF0000FF, 0x80008000, 0, 0xFFFFFFFF}));
  TdxPNGImage none;
  // Assigning a picture without an image clears the target, while a source that is no graphic,
  // such as the font below, raises EConvertError.
  copy.Assign(&none);
  EXPECT_EQ(copy.Image(), nullptr);
  TFont font;
  EXPECT_THROW(copy.Assign(&font), EConvertError);
}

TEST_F(PNGImage, TheClipboardCarriesThePictureOverWhite) {
  auto png = Picture(2, 1, {0xFF0000FF, 0});
  win::WORD format = 0;
  win::HANDLE data = nullptr;
  win::HPALETTE palette = nullptr;
  png->SaveToClipboardFormat(format, data, palette);
  EXPECT_EQ(format, win::CF_DIB);
  TdxPNGImage back;
  back.LoadFromClipboardFormat(format, data, palette);
  // Loading does not take over the handle, so the test frees it, and only after the picture has
  // been read back.
  win::GlobalFree(data);
  ASSERT_EQ(back.Width(), 2);
  std::vector<std::uint32_t> px = PixelsOf(&back);
  // The mask leaves the alpha byte out of the comparison.
  EXPECT_EQ(px[0] & 0xFFFFFF, 0x0000FFu);
}

TEST_F(PNGImage, ThePictureSystemReadsPngFiles) {
  EXPECT_NE(GraphicFilter(TGraphic::StaticClass()).find("PNG graphics (*.png)"), std::string::npos);
  auto png = Picture(4, 4, std::vector<std::uint32_t>(16, 0x80800000));
  std::string path = testsupport::ArtifactPath("pngimage-picture.png");
  png->SaveToFile(path);
  TPicture picture;
  picture.LoadFromFile(path);
  ASSERT_TRUE(picture.Graphic());
  EXPECT_TRUE(picture.Graphic()->Is<TdxPNGImage>());
  EXPECT_EQ(picture.Width(), 4);
  EXPECT_TRUE(static_cast<TdxPNGImage*>(picture.Graphic())->SamePixels(png.get()));
}

TEST_F(PNGImage, PaintsWithItsAlphaOntoCanvases) {
  // A soft-edged disc over a chequered background, scaled up, to look at.
  const int n = 16;
  std::vector<std::uint32_t> px(n * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The centre lies at 7.5, between the middle pixels of 0 to 15, which makes the disc
      // symmetrical.
      double dx = x - 7.5, dy = y - 7.5, d = std::sqrt(dx * dx + dy * dy);
      // The alpha is 255 inside radius 6 and falls evenly to 0 at radius 8; at distance 7 it is
      // 127.
      std::uint32_t a = d < 6 ? 255 : d < 8 ? static_cast<std::uint32_t>(255 * (8 - d) / 2) : 0;
      // Red 200 and green 40 are multiplied by the alpha here, so an opaque pixel is exactly
      // RGB(200, 40, 0).
      px[static_cast<std::size_t>(y) * n + x] = (a << 24) | ((a * 200 / 255) << 16) | ((a * 40 / 255) << 8);
    }
  auto png = Picture(n, n, px);
  surfacetest::Surface s(80, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 80; ++x) s.Raw(x, y) = ((x / 8 + y / 8) % 2) ? 0x00FFFFFF : 0x00C0C0C0;
  s.Canvas()->Draw(4, 4, png.get());
  s.Canvas()->StretchDraw(Rect(28, 4, 76, 44), png.get());
  s.Save("pngimage-alpha.png");
  // The first picture is drawn at (4, 4), so (12, 12) shows its pixel (8, 8), about 0.7 from the
  // centre.
  EXPECT_EQ(s.At(12, 12), win::RGB(200, 40, 0));    // the opaque middle
  EXPECT_EQ(s.At(4, 4), win::RGB(192, 192, 192));   // a transparent corner
  // This is the picture's pixel (7, 15), about 7.52 from the centre, so its alpha is 61. The
  // background square there is white, and the blend must equal neither white nor the disc's
  // colour.
  win::COLORREF edge = s.At(4 + 7, 4 + 15);         // partly covered
  EXPECT_NE(edge, win::RGB(200, 40, 0));
  EXPECT_NE(edge, win::RGB(255, 255, 255));
}

// A skin's pictures are kept as their PNG bytes and decoded when first drawn: the size comes from
// the header before, and what is drawn is what an eager decode draws.
TEST_F(PNGImage, ADeferredPictureDecodesWhenFirstDrawnAndDrawsAsAnEagerOne) {
  const int n = 16;
  std::vector<std::uint32_t> px(n * 12);
  for (std::size_t i = 0; i < px.size(); ++i) {
    // Every third pixel is partly transparent, so blending is compared as well as copying. Pixel 3
    // has alpha 96 and becomes 0x60070301.
    const std::uint32_t a = i % 3 ? 255 : 96;
    px[i] = (a << 24) | ((i * 7 % 256 * a / 255) << 16) | ((i * 3 % 256 * a / 255) << 8) | (i % 256 * a / 255);
  }
  const std::vector<std::uint8_t> bytes = Bytes(*Picture(n, 12, px));
  TdxPNGImage eager, deferred;
  Load(eager, bytes);
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  s.SetPosition(0);
  deferred.LoadFromStreamDeferred(&s);
  EXPECT_TRUE(deferred.DecodePending());
  EXPECT_EQ(deferred.Width(), n);
  EXPECT_EQ(deferred.Height(), 12);
  // Asked again because Width and Height were read in between, and reading them must not start the
  // decoding.
  EXPECT_TRUE(deferred.DecodePending()) << "the size is the header's";

  surfacetest::Surface a(40, 30), b(40, 30);
  for (surfacetest::Surface* surface : {&a, &b})
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) surface->Raw(x, y) = 0x00406080;
  // Both surfaces have the same background and the same 16 x 12 to 36 x 24 stretch, so any
  // differing pixel can only come from the deferred loading.
  a.Canvas()->StretchDraw(Rect(2, 3, 38, 27), &eager);
  b.Canvas()->StretchDraw(Rect(2, 3, 38, 27), &deferred);
  EXPECT_FALSE(deferred.DecodePending());
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(a.Raw(x, y), b.Raw(x, y)) << x << "," << y;
}

}  // namespace
