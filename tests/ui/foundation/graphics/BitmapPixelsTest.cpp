#include <gtest/gtest.h>

#include <cstring>

#include "platform/classes/Bitmap.h"
#include "ui/foundation/graphics/BitmapPixels.h"

namespace {

// ---- bitmap pixels ------------------------------------------------------------------------------

// A DIB section, as a 32-bit picture with alpha is held.
win::HBITMAP MakeSection(int Width, int Height, int Bpp) {
  win::BITMAPINFO info;
  info.bmiHeader.biWidth = Width;
  info.bmiHeader.biHeight = Height;
  info.bmiHeader.biBitCount = static_cast<win::WORD>(Bpp);
  void* bits = nullptr;
  win::HBITMAP bm = win::CreateDIBSection(nullptr, &info, win::DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bm && bits) std::memset(bits, 0xFF, static_cast<std::size_t>(((Width * Bpp + 31) / 32) * 4 * Height));
  return bm;
}

TEST(BitmapPixels, ReadAndWriteWholeBitmaps) {
  win::HBITMAP bm = MakeSection(2, 2, 32);
  ASSERT_NE(bm, nullptr);
  TRGBColors clear(4, ColorToRGBQuad(0x123456));
  ASSERT_TRUE(StoreBitmapColors(bm, clear, false));
  EXPECT_FALSE(BitmapUsesAlpha(bm));  // all alpha bytes 0

  // Top row first: red, green; then blue, white with some alpha.
  TRGBColors colors = {ColorToRGBQuad(0x0000FF), ColorToRGBQuad(0x00FF00), ColorToRGBQuad(0xFF0000),
                       ColorToRGBQuad(0xFFFFFF, 0x80)};
  EXPECT_EQ(colors[0].rgbRed, 0xFF);
  EXPECT_EQ(colors[2].rgbBlue, 0xFF);
  ASSERT_TRUE(StoreBitmapColors(bm, colors, true));

  TRGBColors bottomUp;
  ASSERT_TRUE(GetBitmapColors(bm, bottomUp, false));
  ASSERT_EQ(bottomUp.size(), 4u);
  EXPECT_EQ(bottomUp[0].rgbBlue, 0xFF);  // the bottom row comes first
  EXPECT_EQ(bottomUp[1].rgbReserved, 0x80);
  EXPECT_EQ(bottomUp[2].rgbRed, 0xFF);
  EXPECT_TRUE(BitmapUsesAlpha(bm));
  EXPECT_EQ(BitmapBitsPerPixel(bm), 32);

  EXPECT_FALSE(StoreBitmapColors(bm, TRGBColors(3), true));  // too few pixels: nothing written
  win::DeleteObject(bm);

  // No bitmap to read: false, and the buffer stays as it was.
  std::uint32_t untouched[4] = {7, 7, 7, 7};
  EXPECT_FALSE(ReadBitmapPixels(nullptr, untouched, true));
  EXPECT_FALSE(ReadBitmapPixels(bm, untouched, true));  // deleted: a stale handle
  EXPECT_EQ(untouched[0], 7u);
}

TEST(BitmapPixels, CopyScanLinesToColorsTakesThirtyTwoBitBitmapsTopRowFirst) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(2, 2);
  static_cast<std::uint32_t*>(bitmap.ScanLine(0))[1] = 0x11223344;
  static_cast<std::uint32_t*>(bitmap.ScanLine(1))[0] = 0x55667788;
  TRGBColors colors(1);
  CopyScanLinesToColors(&bitmap, colors);
  ASSERT_EQ(colors.size(), 4u);
  std::uint32_t second = 0, third = 0;
  std::memcpy(&second, &colors[1], 4);
  std::memcpy(&third, &colors[2], 4);
  EXPECT_EQ(second, 0x11223344u);
  EXPECT_EQ(third, 0x55667788u);

  TBitmap other;
  other.SetPixelFormat(pf24bit);
  other.SetSize(3, 3);
  TRGBColors kept(2);
  CopyScanLinesToColors(&other, kept);  // not 32 bits: left alone
  EXPECT_EQ(kept.size(), 2u);
}

TEST(BitmapPixels, TwentyFourBitBitmapsUseNoAlpha) {
  win::HBITMAP bm = MakeSection(1, 2, 24);  // every byte 0xFF
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(BitmapBitsPerPixel(bm), 24);
  EXPECT_FALSE(BitmapUsesAlpha(bm));
  win::DeleteObject(bm);
}

TEST(BitmapPixels, SystemColoursResolve) {
  const win::COLORREF face = win::GetSysColor(15);  // COLOR_BTNFACE
  const TRGBQuad q = ColorToRGBQuad(static_cast<std::int32_t>(0x8000000F), 0xFF);
  EXPECT_EQ(q.rgbRed, win::GetRValue(face));
  EXPECT_EQ(q.rgbBlue, win::GetBValue(face));
  EXPECT_EQ(q.rgbReserved, 0xFF);
}

}  // namespace
