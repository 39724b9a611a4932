/*
 * Draws into bitmaps, saves them as BMP files, form data or clipboard DIBs, and reads them back to
 * check that pixels and format survive. Two views of a picture are compared: the stored bytes,
 * through ScanLine or the stream's memory, and the drawn colours, through Canvas()->Pixels or Px.
 * Streams are rewound between writing and reading, because both move one position. Rejected input
 * is loaded into a bitmap that already holds a picture, so a failed load can be seen to leave it
 * alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/classes/Bitmap.h"
#include "platform/win/Clipboard.h"
#include "tests/platform/classes/FormFixture.h"

using formtest::Px;

namespace {

TEST(BitmapTest, CanvasDrawingReachesTheScanLinesInEveryFormat) {
  struct Case {
    TPixelFormat format;
    int bits;
  } cases[] = {{pf1bit, 1}, {pf4bit, 4}, {pf8bit, 8}, {pf15bit, 16}, {pf24bit, 24}, {pf32bit, 32}, {pfDevice, 32}};
  for (const auto& c : cases) {
    // Names the bit count in any failure message, as the loop body is shared by seven formats;
    // pf32bit and pfDevice both report 32.
    SCOPED_TRACE(TBitmap::BitsOf(c.format));
    TBitmap b;
    b.SetPixelFormat(c.format);
    b.SetSize(9, 3);
    ASSERT_EQ(TBitmap::BitsOf(b.PixelFormat()), c.bits);
    b.Canvas()->Brush()->SetColor(clBlack);
    b.Canvas()->FillRect(Rect(0, 0, 1, 1));  // top-left pixel black, the rest white
    auto* top = static_cast<std::uint8_t*>(b.ScanLine(0));
    auto* next = static_cast<std::uint8_t*>(b.ScanLine(1));
    // Rows are padded to 4 bytes: 9 pixels at 1 bit give (9+31)/32*4 = 4, at 24 bits (216+31)/32*4
    // = 28. The difference is negative because row 1 lies at a lower address than row 0.
    EXPECT_EQ(next - top, -(((9 * c.bits + 31) / 32) * 4)) << "rows are stored bottom up";
    // The first pixel's bits are all zero (black in every default table), the next are not.
    EXPECT_EQ(top[0] & (c.bits == 1 ? 0x80 : c.bits == 4 ? 0xF0 : 0xFF), 0);
    EXPECT_NE(next[0], 0);
    // The height is 3, so rows 0 to 2 exist and 3 is the first index out of range.
    EXPECT_THROW(b.ScanLine(3), EInvalidGraphic);
    EXPECT_EQ(b.Canvas()->Pixels(0, 0), clBlack);
    EXPECT_EQ(b.Canvas()->Pixels(8, 2), clWhite);
  }
  TBitmap m;
  m.SetMonochrome(true);
  EXPECT_EQ(m.PixelFormat(), pf1bit);
}

TEST(BitmapTest, BmpFilesRoundTripAndBadOnesRaise) {
  TBitmap a;
  a.SetPixelFormat(pf24bit);
  a.SetSize(5, 4);
  a.Canvas()->SetPixels(0, 0, clRed);
  a.Canvas()->SetPixels(4, 3, clBlue);
  TMemoryStream m;
  a.SaveToStream(&m);
  const auto* bytes = static_cast<const std::uint8_t*>(m.Memory());
  // Stops the test here if the headers are missing, since the lines below index into the stream's
  // memory.
  ASSERT_GE(m.Size(), 54);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  // 54 is the 14-byte file header plus the 40-byte info header. A row of 5 pixels takes 15 bytes,
  // padded to 16, and there are 4 rows.
  EXPECT_EQ(m.Size(), 54 + 16 * 4);

  m.SetPosition(0);
  TBitmap b;
  b.LoadFromStream(&m);
  EXPECT_EQ(b.Width(), 5);
  EXPECT_EQ(b.Height(), 4);
  EXPECT_EQ(b.PixelFormat(), pf24bit);
  EXPECT_EQ(b.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(b.Canvas()->Pixels(4, 3), clBlue);

  // Cut short, or with a header that claims what is not there: an error, and the picture stays.
  std::vector<std::uint8_t> file(bytes, bytes + m.Size());
  // Loads a private copy of the bytes into the shared b, so that b can be examined after a
  // refusal. Only EInvalidGraphic becomes false; another exception would escape and fail the test.
  auto tryLoad = [&](std::vector<std::uint8_t> data) {
    TMemoryStream s;
    s.WriteBuffer(data.data(), static_cast<std::int32_t>(data.size()));
    s.SetPosition(0);
    try {
      b.LoadFromStream(&s);
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), "Bitmap image is not valid");
      return false;
    }
    return true;
  };
  EXPECT_FALSE(tryLoad({file.begin(), file.end() - 1}));
  // 20 bytes hold the whole file header but just 6 bytes of the info header.
  EXPECT_FALSE(tryLoad({file.begin(), file.begin() + 20}));
  auto huge = file;
  // The width sits at offset 14 + 4 = 18, low byte first. At 24 bits a pixel such a row size does
  // not fit in 32 bits, so the size must be checked without overflowing.
  huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x7F;  // width 2^31-1
  EXPECT_FALSE(tryLoad(huge));
  auto rle = file;
  rle[30] = 1;  // run-length compressed
  EXPECT_FALSE(tryLoad(rle));
  EXPECT_EQ(b.Width(), 5);
  EXPECT_EQ(b.Canvas()->Pixels(0, 0), clRed);

  // A top-down file with a two-colour table of its own keeps its colours.
  std::vector<std::uint8_t> td = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,  // file header
                                  40, 0, 0, 0, 2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF,  // width 2, height -2
                                  1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                                  0, 0, 255, 0, 0, 255, 0, 0,  // red, green
                                  0x40, 0, 0, 0, 0x80, 0, 0, 0};
  // The rows come top first. 0x40 is binary 01..., so row 0 is entry 0 then entry 1, red and lime;
  // 0x80 is 10..., so row 1 starts with lime. Pixel data begin at 62 = 14 + 40 + two 4-byte
  // colours.
  ASSERT_TRUE(tryLoad(td));
  EXPECT_EQ(b.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(b.Canvas()->Pixels(1, 0), clLime);
  EXPECT_EQ(b.Canvas()->Pixels(0, 1), clLime);
  TMemoryStream again;
  b.SaveToStream(&again);
  again.SetPosition(0);
  TBitmap c;
  c.LoadFromStream(&again);
  EXPECT_EQ(c.Canvas()->Pixels(1, 0), clLime) << "the file's own colour table is written back";
}

// Republishes the two streaming methods so that a test can call them directly.
struct DataProbe : TBitmap {
  using TBitmap::ReadData;
  using TBitmap::WriteData;
};

TEST(BitmapTest, FormDataIsALengthThenTheFile) {
  DataProbe a;
  a.SetPixelFormat(pf4bit);
  a.SetSize(3, 2);
  a.Canvas()->SetPixels(1, 1, clYellow);
  TMemoryStream data;
  a.WriteData(&data);
  std::int32_t size;
  std::memcpy(&size, data.Memory(), 4);
  // The length prefix does not count its own 4 bytes.
  EXPECT_EQ(size, data.Size() - 4);
  EXPECT_EQ(static_cast<const char*>(data.Memory())[4], 'B');
  data.SetPosition(0);
  DataProbe b;
  b.ReadData(&data);
  EXPECT_EQ(data.Position(), data.Size()) << "reads exactly its own bytes";
  // This has to come before the Canvas call below, which needs the pixels and so makes the handle.
  EXPECT_FALSE(b.HandleAllocated()) << "the pixels are made when first used";
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 2);
  EXPECT_EQ(b.PixelFormat(), pf4bit);
  EXPECT_EQ(b.Canvas()->Pixels(1, 1), clYellow);
  EXPECT_EQ(b.PixelFormat(), pf4bit);

  // A damaged image is refused when it is read, not when it is first drawn.
  std::vector<std::uint8_t> bad(static_cast<const std::uint8_t*>(data.Memory()),
                                static_cast<const std::uint8_t*>(data.Memory()) + data.Size());
  // Skips the 4-byte length, the 14-byte file header and 14 bytes of the info header to reach the
  // low byte of the bit count.
  bad[4 + 14 + 14] = 3;  // 3 bits a pixel
  TMemoryStream damaged;
  damaged.WriteBuffer(bad.data(), static_cast<std::int32_t>(bad.size()));
  damaged.SetPosition(0);
  DataProbe c;
  EXPECT_THROW(c.ReadData(&damaged), EInvalidGraphic);
}

TEST(BitmapTest, DormantResizeAssignAndReleaseKeepThePicture) {
  TBitmap a;
  a.SetPixelFormat(pf32bit);
  a.SetSize(4, 4);
  a.Canvas()->SetPixels(1, 2, clGreen);
  a.Dormant();
  EXPECT_FALSE(a.HandleAllocated());
  EXPECT_EQ(a.Width(), 4);
  EXPECT_EQ(Px(a, 1, 2), 0x008000u) << "comes back when used";

  // Going from 4x4 to 6x3 drops row 3 and adds columns 4 and 5, so pixel (1, 2) is in the last row
  // kept and (5, 0) is new.
  a.SetSize(6, 3);
  EXPECT_EQ(Px(a, 1, 2), 0x008000u) << "the top-left part stays";
  EXPECT_EQ(Px(a, 5, 0), 0xFFFFFFu) << "new area is white";

  TBitmap b;
  b.Assign(&a);
  a.Canvas()->SetPixels(1, 2, clRed);
  EXPECT_EQ(Px(b, 1, 2), 0x008000u) << "a copy, not a share";
  EXPECT_EQ(b.PixelFormat(), pf32bit);

  int changes = 0;
  b.OnChange = [&](TObject*) { ++changes; };
  // The handle now belongs to the caller, and b must be empty so that it does not free it too.
  // SetHandle below passes the ownership back.
  win::HBITMAP h = b.ReleaseHandle();
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(changes, 1);
  b.SetHandle(h);  // owned again
  EXPECT_EQ(b.Width(), 6);
  EXPECT_EQ(b.Canvas()->Pixels(1, 2), clGreen);
  b.Assign(nullptr);
  EXPECT_TRUE(b.Empty());
}

TEST(BitmapTest, TransparentDrawLeavesTheKeyColourAndMasksMarkIt) {
  TBitmap pic;
  pic.SetSize(4, 4);
  pic.Canvas()->Brush()->SetColor(clFuchsia);
  pic.Canvas()->FillRect(Rect(0, 0, 4, 4));
  pic.Canvas()->Brush()->SetColor(clBlue);
  // Right and bottom are exclusive: blue covers pixels 1 and 2 both ways, leaving a fuchsia border
  // one pixel wide.
  pic.Canvas()->FillRect(Rect(1, 1, 3, 3));
  EXPECT_EQ(pic.TransparentColor(), clFuchsia) << "bottom-left pixel";
  EXPECT_EQ(pic.TransparentMode(), tmAuto);

  TBitmap dest;
  dest.SetPixelFormat(pf32bit);
  dest.SetSize(8, 8);
  dest.Canvas()->Brush()->SetColor(clLime);
  dest.Canvas()->FillRect(Rect(0, 0, 8, 8));
  pic.SetTransparent(true);
  // The picture is doubled: target (0, 0) comes from the fuchsia (0, 0) and keeps its lime, while
  // (3, 3) comes from the blue (1, 1).
  dest.Canvas()->StretchDraw(Rect(0, 0, 8, 8), &pic);
  EXPECT_EQ(Px(dest, 0, 0), 0x00FF00u);
  EXPECT_EQ(Px(dest, 3, 3), 0x0000FFu);

  // Naming a colour also switches the mode from tmAuto to tmFixed.
  pic.SetTransparentColor(clBlue);
  EXPECT_EQ(pic.TransparentMode(), tmFixed);
  win::HBITMAP mask = pic.MaskHandle();
  ASSERT_NE(mask, nullptr);
  win::BITMAP bm;
  ASSERT_GT(win::GetObject(mask, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmBitsPixel, 1);

  // BrushCopy paints the key colour with the brush and copies the rest.
  dest.Canvas()->Brush()->SetColor(clYellow);
  // The key is the argument, fuchsia, and not the blue set on pic above; so (0, 0) turns yellow
  // and the blue (1, 1) is copied.
  dest.Canvas()->BrushCopy(Rect(0, 0, 4, 4), &pic, Rect(0, 0, 4, 4), clFuchsia);
  EXPECT_EQ(Px(dest, 0, 0), 0xFFFF00u);
  EXPECT_EQ(Px(dest, 1, 1), 0x0000FFu);
}

TEST(BitmapTest, PatternBrushFromABitmapCopy) {
  TBitmap pattern;
  pattern.SetSize(2, 2);
  pattern.Canvas()->SetPixels(0, 0, clBlack);
  pattern.Canvas()->SetPixels(1, 1, clBlack);
  TBitmap dest;
  dest.SetPixelFormat(pf32bit);
  dest.SetSize(4, 4);
  dest.Canvas()->Brush()->SetBitmap(&pattern);
  pattern.Canvas()->SetPixels(1, 0, clBlack);  // the brush holds its own copy
  dest.Canvas()->FillRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(Px(dest, 0, 0), 0u);
  EXPECT_EQ(Px(dest, 1, 0), 0xFFFFFFu);
  // The 2x2 pattern repeats: (2, 2) falls on pattern pixel (0, 0), black, and (3, 2) on (1, 0),
  // which was still white when the brush took its copy.
  EXPECT_EQ(Px(dest, 2, 2), 0u);
  EXPECT_EQ(Px(dest, 3, 2), 0xFFFFFFu);
}

}  // namespace

namespace {

TEST(BitmapClipboardTest, APackedDibGoesOutAndComesBackWithItsPixels) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(3, 2);
  b.Canvas()->Brush()->SetColor(clRed);
  b.Canvas()->FillRect(Rect(1, 1, 2, 2));
  win::WORD format = 0;
  win::HANDLE data = nullptr;
  win::HPALETTE palette = nullptr;
  b.SaveToClipboardFormat(format, data, palette);
  EXPECT_EQ(format, win::CF_DIB);
  ASSERT_NE(data, nullptr);
  // No file header: the data begin with the bitmap's own header.
  auto* p = static_cast<const std::uint8_t*>(win::GlobalLock(data));
  // The first field of the info header is its own size, 40.
  EXPECT_EQ(p[0], 40);
  win::GlobalUnlock(data);

  TBitmap back;
  back.LoadFromClipboardFormat(format, data, palette);
  // The test frees the block itself. The pixel checks come afterwards, so back must not depend on
  // that memory any more.
  win::GlobalFree(data);
  EXPECT_EQ(back.Width(), 3);
  EXPECT_EQ(back.PixelFormat(), pf24bit);
  EXPECT_EQ(back.Canvas()->Pixels(1, 1), clRed);
  EXPECT_EQ(back.Canvas()->Pixels(0, 0), clWhite);

  EXPECT_THROW(back.LoadFromClipboardFormat(win::CF_TEXT, data, nullptr), EInvalidGraphic);
  // A refused format leaves the earlier picture in place.
  EXPECT_EQ(back.Width(), 3);
}

}  // namespace
