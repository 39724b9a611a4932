#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/classes/FormDescription.h"
#include "platform/classes/JpegImage.h"
#include "platform/classes/Picture.h"
#include "platform/display/Display.h"
#include "tests/platform/classes/FormFixture.h"
#include "tests/support/Artifacts.h"

// After the platform headers: the library defines TRUE and FALSE as macros.
#include <jpeglib.h>
#include <jerror.h>
// Kept from the files compiled after this one, where TRUE and FALSE are the platform's own.
#undef TRUE
#undef FALSE

using formtest::Px;
using formtest::Rgb;

namespace {

// A 32-bit bitmap as a PNG to look at, top row first.
bool SavePng(TBitmap& b, const std::string& name) {
  std::vector<std::uint32_t> rows;
  for (int y = 0; y < b.Height(); ++y) {
    auto* row = static_cast<std::uint32_t*>(b.ScanLine(y));
    rows.insert(rows.end(), row, row + b.Width());
  }
  return platform::WritePng(testsupport::ArtifactPath(name), rows.data(), b.Width(), b.Height(), b.Width());
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

void WriteFile(const std::string& path, const void* data, std::size_t size) {
  std::ofstream f(path, std::ios::binary);
  f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A w x h picture whose colour at (x, y) is `colour(x, y)` (0xRRGGBB), written by the decoder's own
// library row by row, so that a large one costs the test no large buffer.
std::string WriteJpeg(const std::string& path, int w, int h, int quality,
                      const std::function<std::uint32_t(int, int)>& colour) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, true);
  jpeg_start_compress(&info, true);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = colour(x, static_cast<int>(info.next_scanline));
      row[static_cast<std::size_t>(x) * 3] = static_cast<std::uint8_t>(c >> 16);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<std::uint8_t>(c >> 8);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<std::uint8_t>(c);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  WriteFile(path, out, size);
  std::free(out);
  return path;
}

// A 40 x 20 logo: left half red, right half blue.
std::string MakeJpegLogo(const std::string& dir) {
  return WriteJpeg(dir + "/logo.jpg", 40, 20, 95, [](int x, int) { return x < 20 ? 0xFF0000u : 0x0000FFu; });
}

std::string MakeBmp(const std::string& dir) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(10, 10);
  b.Canvas()->Brush()->SetColor(clGreen);
  b.Canvas()->FillRect(Rect(0, 0, 10, 10));
  b.Canvas()->Brush()->SetColor(clYellow);
  b.Canvas()->FillRect(Rect(3, 3, 7, 7));
  std::string path = dir + "/panel.bmp";
  b.SaveToFile(path);
  return path;
}

std::vector<char> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class TDibBitmap : public TBitmap {
  VW_CLASS(TDibBitmap, TBitmap)
 public:
  TDibBitmap() = default;
};

class PictureTest : public ::testing::Test {
 protected:
  std::string dir = testsupport::TempDir("picture");
};

TEST_F(PictureTest, LogoAndBitmapDrawStretchedAndCentred) {
  TPicture logo, bmp;
  int changes = 0;
  logo.OnChange = [&](TObject*) { ++changes; };
  logo.LoadFromFile(MakeJpegLogo(dir));
  bmp.LoadFromFile(MakeBmp(dir));
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(logo.Graphic() && logo.Graphic()->Is<TJPEGImage>());
  ASSERT_TRUE(bmp.Graphic() && bmp.Graphic()->Is<TBitmap>());
  EXPECT_EQ(logo.Width(), 40);
  EXPECT_EQ(logo.Height(), 20);
  EXPECT_EQ(bmp.Width(), 10);

  // What a picture box does: the logo stretched over its whole area, the bitmap at its centre.
  TBitmap screen;
  screen.SetPixelFormat(pf32bit);
  screen.SetSize(160, 120);
  screen.Canvas()->Brush()->SetColor(clBtnFace);
  screen.Canvas()->FillRect(Rect(0, 0, 160, 120));
  screen.Canvas()->StretchDraw(Rect(0, 0, 160, 80), logo.Graphic());
  int x = (160 - bmp.Width()) / 2, y = 80 + (40 - bmp.Height()) / 2;
  screen.Canvas()->Draw(x, y, bmp.Graphic());
  EXPECT_TRUE(SavePng(screen, "picture-logo-and-bitmap.png"));

  EXPECT_TRUE(Near(Px(screen, 10, 10), 0xFF0000, 24)) << std::hex << Px(screen, 10, 10);
  EXPECT_TRUE(Near(Px(screen, 150, 70), 0x0000FF, 24)) << std::hex << Px(screen, 150, 70);
  EXPECT_EQ(Px(screen, x - 1, y), Rgb(clBtnFace));
  EXPECT_EQ(Px(screen, x, y), 0x008000u);
  EXPECT_EQ(Px(screen, x + 5, y + 5), 0xFFFF00u);
}

TEST_F(PictureTest, BrokenFilesRaiseAndThePictureKeepsWhatItHad) {
  std::string logoPath = MakeJpegLogo(dir);
  TPicture pic;
  pic.LoadFromFile(logoPath);
  TGraphic* before = pic.Graphic();

  auto whole = ReadAll(logoPath);
  struct Case {
    const char* name;
    std::vector<char> bytes;
    int code;
  } cases[] = {
      {"cut.jpg", {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)}, JWRN_JPEG_EOF},
      {"header.jpg", {whole.begin(), whole.begin() + 30}, JWRN_JPEG_EOF},
      {"empty.jpg", {}, JERR_INPUT_EMPTY},
      {"bitmap.jpeg", {'B', 'M', 0, 0, 0, 0}, JERR_NO_SOI},
  };
  for (const auto& c : cases) {
    std::string path = dir + "/" + c.name;
    WriteFile(path, c.bytes.data(), c.bytes.size());
    try {
      pic.LoadFromFile(path);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), Format("JPEG error #%d", c.code)) << c.name;
    }
    EXPECT_EQ(pic.Graphic(), before) << c.name;
    EXPECT_EQ(pic.Width(), 40);
  }

  try {
    pic.LoadFromFile(dir + "/notes.txt");
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Unknown picture file extension (.txt)");
  }
  EXPECT_THROW(pic.LoadFromFile(dir + "/missing.jpg"), EFOpenError);
  EXPECT_EQ(pic.Graphic(), before);
}

// A picture of w x h pixels in four coloured quadrants (red, lime, blue, yellow from the top left,
// clockwise).
std::string MakeLargeJpeg(const std::string& path, int w, int h) {
  return WriteJpeg(path, w, h, 90, [w, h](int x, int y) {
    const bool top = y < h / 2, left = x < w / 2;
    return top ? (left ? 0xFF0000u : 0x00FF00u) : (left ? 0xFFFF00u : 0x0000FFu);
  });
}

// A picture only ever drawn stretched to a size is decoded near that size: at the smallest of 1/1,
// 1/2, 1/4 and 1/8 that still covers it, so its colours stay where they were. Decoded pixels are
// bounded: beyond the bound a picture is refused as a damaged file is, unless its drawn size lets
// it decode within.
TEST_F(PictureTest, JpegDecodesNearTheSizeItIsDrawnAtWithinABound) {
  const std::string medium = MakeLargeJpeg(dir + "/medium.jpg", 800, 600);
  const std::string large = MakeLargeJpeg(dir + "/large.jpg", 4100, 4100);
  struct Case {
    const std::string* file;
    int drawnWidth, drawnHeight;
    int width, height;  // 0: refused
  } cases[] = {
      {&medium, 0, 0, 800, 600},     {&medium, 100, 75, 100, 75},  {&medium, 101, 75, 200, 150},
      {&medium, 400, 300, 400, 300}, {&medium, 401, 10, 800, 600}, {&medium, 1000, 1000, 800, 600},
      {&large, 0, 0, 0, 0},          {&large, 500, 400, 513, 513}, {&large, 2050, 2050, 2050, 2050},
      {&large, 2051, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.file + " drawn at " + std::to_string(c.drawnWidth) + " x " + std::to_string(c.drawnHeight));
    TJPEGImage jpeg;
    jpeg.SetDrawnSize(c.drawnWidth, c.drawnHeight);
    if (!c.width) {
      try {
        jpeg.LoadFromFile(*c.file);
        ADD_FAILURE() << "loaded";
      } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), Format("JPEG error #%d", static_cast<int>(JERR_IMAGE_TOO_BIG)));
      }
      EXPECT_TRUE(jpeg.Empty());
      continue;
    }
    jpeg.LoadFromFile(*c.file);
    ASSERT_EQ(jpeg.Width(), c.width);
    ASSERT_EQ(jpeg.Height(), c.height);
    TBitmap b;
    b.Assign(&jpeg);
    b.SetPixelFormat(pf32bit);
    const int w = c.width, h = c.height;
    EXPECT_TRUE(Near(Px(b, w / 4, h / 4), 0xFF0000, 24));
    EXPECT_TRUE(Near(Px(b, 3 * w / 4, h / 4), 0x00FF00, 24));
    EXPECT_TRUE(Near(Px(b, 3 * w / 4, 3 * h / 4), 0x0000FF, 24));
    EXPECT_TRUE(Near(Px(b, w / 4, 3 * h / 4), 0xFFFF00, 24));
  }
}

TEST_F(PictureTest, RegistryChoosesByExtensionAndBuildsTheFilter) {
  EXPECT_EQ(TPicture::FileFormatClass("JPG"), TJPEGImage::StaticClass());
  EXPECT_EQ(TPicture::FileFormatClass("bmp"), TBitmap::StaticClass());
  EXPECT_EQ(TPicture::FileFormatClass("png"), nullptr);
  EXPECT_EQ(GraphicFilter(TGraphic::StaticClass()),
            "All (*.jpg;*.jpeg;*.bmp;*.ico)|*.jpg;*.jpeg;*.bmp;*.ico|JPEG Image File (*.jpg)|*.jpg|"
            "JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico");
  EXPECT_EQ(GraphicFilter(TBitmap::StaticClass()), "Bitmaps (*.bmp)|*.bmp");
  EXPECT_EQ(GraphicExtension(TJPEGImage::StaticClass()), ".jpg");

  // A picture saved under a registered extension of our own is read by its class.
  TPicture::RegisterFileFormat("dib", "Device independent", TDibBitmap::StaticClass());
  TPicture pic;
  std::string path = MakeBmp(dir);
  std::rename(path.c_str(), (dir + "/panel.dib").c_str());
  pic.LoadFromFile(dir + "/panel.dib");
  EXPECT_TRUE(pic.Graphic()->Is<TDibBitmap>());
  EXPECT_EQ(GraphicFilter(TDibBitmap::StaticClass()), "Device independent (*.dib)|*.dib");
  TPicture::UnregisterGraphicClass(TDibBitmap::StaticClass());
  EXPECT_EQ(TPicture::FileFormatClass("dib"), nullptr);
  EXPECT_EQ(TPicture::FileFormatClass("bmp"), TBitmap::StaticClass());

  // Asking for the bitmap of a JPEG picture gives an empty bitmap in its place.
  pic.LoadFromFile(MakeJpegLogo(dir));
  TBitmap* b = pic.Bitmap();
  EXPECT_TRUE(b->Empty());
  EXPECT_EQ(pic.Graphic(), b);
}

TEST_F(PictureTest, JpegToBitmapAndBack) {
  TJPEGImage jpeg;
  jpeg.LoadFromFile(MakeJpegLogo(dir));
  TBitmap bmp;
  bmp.Assign(&jpeg);
  EXPECT_EQ(bmp.Width(), 40);
  EXPECT_TRUE(Near(static_cast<std::uint32_t>(bmp.Canvas()->Pixels(39, 19)), static_cast<std::uint32_t>(clBlue), 24));
  EXPECT_TRUE(Near(static_cast<std::uint32_t>(bmp.Canvas()->Pixels(0, 0)), static_cast<std::uint32_t>(clRed), 24));

  TJPEGImage again;
  again.SetCompressionQuality(80);
  again.Assign(&bmp);
  TMemoryStream m;
  again.SaveToStream(&m);
  ASSERT_GT(m.Size(), 2);
  EXPECT_EQ(static_cast<const std::uint8_t*>(m.Memory())[0], 0xFF);
  EXPECT_EQ(static_cast<const std::uint8_t*>(m.Memory())[1], 0xD8);
  m.SetPosition(0);
  TJPEGImage back;
  back.LoadFromStream(&m);
  EXPECT_EQ(back.Width(), 40);
  EXPECT_EQ(back.Height(), 20);

  // A grey file is read in colour as grey pixels.
  TJPEGImage gray;
  gray.SetGrayscale(true);
  gray.Assign(&bmp);
  TMemoryStream g;
  gray.SaveToStream(&g);
  g.SetPosition(0);
  TJPEGImage read;
  read.LoadFromStream(&g);
  TBitmap pixels;
  pixels.Assign(&read);
  auto p = static_cast<std::uint32_t>(pixels.Canvas()->Pixels(5, 5));
  EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
  EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
  EXPECT_GT(p & 0xFF, 40u) << "red is a mid grey, not black";
}

// A component with a picture, as a form stores an image's picture.
class TPictureHolder : public TComponent {
  VW_CLASS(TPictureHolder, TComponent)
 public:
  explicit TPictureHolder(TComponent* AOwner) : TComponent(AOwner) {}
  ~TPictureHolder() override { delete FPicture; }
  TPicture* Picture() const { return FPicture; }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  static void DeclareProperties(TPropTable& t) { t.Add("Picture", &TPictureHolder::Picture, &TPictureHolder::SetPicture); }

 private:
  TPicture* FPicture = new TPicture;
};

TEST_F(PictureTest, FormDescriptionsCarryTheClassNameThenTheData) {
  RegisterClass(TPictureHolder::StaticClass());
  TPictureHolder a(nullptr);
  a.SetName("Image1");
  a.Picture()->LoadFromFile(MakeBmp(dir));
  String text = ComponentToFormText(&a);
  // "TBitmap" as a short string, then the 32-bit length of the BMP file, then "BM".
  EXPECT_NE(text.find("Picture.Data = {"), String::npos) << text;
  EXPECT_NE(text.find("07544269746D6170"), String::npos) << text;
  EXPECT_NE(text.find("424D"), String::npos);

  TPictureHolder b(nullptr);
  FormTextToComponent(text, &b);
  ASSERT_TRUE(b.Picture()->Graphic() && b.Picture()->Graphic()->Is<TBitmap>());
  EXPECT_EQ(b.Picture()->Bitmap()->Canvas()->Pixels(5, 5), clYellow);

  TPictureHolder empty(nullptr);
  empty.SetName("Image2");
  EXPECT_EQ(ComponentToFormText(&empty).find("Picture.Data"), String::npos) << "an empty picture stores nothing";

  a.Picture()->LoadFromFile(MakeJpegLogo(dir));
  FormTextToComponent(ComponentToFormText(&a), &b);
  ASSERT_TRUE(b.Picture()->Graphic() && b.Picture()->Graphic()->Is<TJPEGImage>());
  EXPECT_EQ(b.Picture()->Width(), 40);
  UnRegisterClass(TPictureHolder::StaticClass());
}

}  // namespace
