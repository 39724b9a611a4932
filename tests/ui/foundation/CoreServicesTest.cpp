/*
 * Tests the ui/foundation helpers: OS version flags, text conversion, locale strings, memory and
 * stream routines, and bitmap pixel access. Most cases call a helper with small literal input and
 * compare the exact bytes, characters or flags that come back. The version flags and
 * FormatSettings are shared by the whole process, so a test that changes them must put them back
 * before it ends, or later tests would see the wrong platform or locale. Bitmap tests create a DIB
 * section or TBitmap, write known pixels and read them back to pin down row order and alpha
 * handling.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/classes/Bitmap.h"
#include "platform/classes/Streams.h"
#include "ui/foundation/BitmapPixels.h"
#include "ui/foundation/Core.h"
#include "ui/foundation/Locale.h"
#include "ui/foundation/OSVersion.h"
#include "ui/foundation/TextConversion.h"

namespace {

// ---- version flags ------------------------------------------------------------------------------

struct VersionCase {
  const char* Name;
  win::DWORD Platform, Major, Minor;
  // 9x, 95, 98, ME, NT, 2000, 2000+, XP, XP+, 2000|XP, Vista, Vista+, 7
  const char* Flags;
};

// Packs the global flags into one character each, so a whole platform is checked with a single
// string compare. The order of the list must match the order of the digits in VersionCase::Flags.
// For version 6.1 the ones fall on NT, 2000+, XP+, Vista, Vista+ and 7.
std::string CurrentFlags() {
  std::string s;
  for (bool f : {IsWindows9xPlatform, IsWindows95, IsWindows98, IsWindowsME, IsWindowsNTPlatform, IsWindows2000,
                 IsWindows2000OrLater, IsWindowsXP, IsWindowsXPOrLater, IsWindows2000OrXP, IsWindowsVista,
                 IsWindowsVistaOrLater, IsWindows7})
    s += f ? '1' : '0';
  return s;
}

// The Vista flag follows major version 6, so the rows for 7 and 8 set it too, while 10.0 sets only
// the "or later" flags.
TEST(OSVersionFlags, Table) {
  const VersionCase cases[] = {
      {"95", win::VER_PLATFORM_WIN32_WINDOWS, 4, 0, "1100000000000"},
      {"98", win::VER_PLATFORM_WIN32_WINDOWS, 4, 10, "1010000000000"},
      {"ME", win::VER_PLATFORM_WIN32_WINDOWS, 4, 90, "1001000000000"},
      {"NT 4", win::VER_PLATFORM_WIN32_NT, 4, 0, "0000100000000"},
      {"2000", win::VER_PLATFORM_WIN32_NT, 5, 0, "0000111001000"},
      {"XP", win::VER_PLATFORM_WIN32_NT, 5, 1, "0000101111000"},
      {"Vista", win::VER_PLATFORM_WIN32_NT, 6, 0, "0000101010110"},
      {"7", win::VER_PLATFORM_WIN32_NT, 6, 1, "0000101010111"},
      {"8", win::VER_PLATFORM_WIN32_NT, 6, 2, "0000101010110"},
      {"10", win::VER_PLATFORM_WIN32_NT, 10, 0, "0000101010010"},
  };
  for (const auto& c : cases) {
    win::OSVERSIONINFO v;
    v.dwPlatformId = c.Platform;
    v.dwMajorVersion = c.Major;
    v.dwMinorVersion = c.Minor;
    InitializeOSVersionFlags(v);
    EXPECT_EQ(CurrentFlags(), c.Flags) << c.Name;
    EXPECT_FALSE(IsRunningUnderWow64);
  }
  // Restores the flags from the running platform, since the loop leaves them describing the last
  // row.
  InitializeOSVersionFlags();
}

// Holds in any test order only because the tests that pass their own version data reinitialize the
// flags afterwards.
TEST(OSVersionFlags, PlatformReportsWindows7) {
  // Set before any test ran, from the platform's own answer.
  EXPECT_EQ(CurrentFlags(), "0000101010111");
  EXPECT_FALSE(IsRunningUnderWow64);
}

// ---- text conversions ---------------------------------------------------------------------------

TEST(TextConversion, CharsetToCodePage) {
  const struct {
    int Charset;
    unsigned CodePage;
  } cases[] = {{0, 0},      {1, 0},      {2, 0},      {128, 932},  {129, 949}, {130, 949}, {134, 936}, {136, 950},
               {161, 1253}, {162, 1254}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874}, {238, 1250},
               {255, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CharsetToCodePage(static_cast<win::BYTE>(c.Charset)), c.CodePage) << c.Charset;
}

TEST(TextConversion, WideAndCodePages) {
  // Starts non-empty so that the checks prove the output is cleared, not merely left alone.
  WideString w = u"x";
  AnsiToWideText("", 936, w);
  EXPECT_TRUE(w.empty());
  MultiByteToWideText(nullptr, 3, 936, w);
  EXPECT_TRUE(w.empty());

  // The literal is split because a hex escape would otherwise take in the letters a, b and c as
  // further digits.
  const String gbk = "\xD6\xD0\xCE\xC4" "abc";  // two Chinese characters and "abc" in GBK
  AnsiToWideText(gbk, 936, w);
  EXPECT_EQ(w, u"\u4E2D\u6587abc");
  // The count is in source bytes: two double-byte characters plus "a" make 5 bytes and give 3 wide
  // characters.
  MultiByteToWideText(gbk.c_str(), 5, 936, w);  // only the first five bytes
  EXPECT_EQ(w, u"\u4E2D\u6587a");
  // A count of -1 reads up to the terminating NUL, which does not appear in the result.
  MultiByteToWideText(gbk.c_str(), -1, 936, w);
  EXPECT_EQ(w, u"\u4E2D\u6587abc");

  String back;
  WideToAnsiText(u"\u4E2D\u6587abc", 936, back);
  EXPECT_EQ(back, gbk);
  // Here the count is in UTF-16 units: one unit becomes three UTF-8 bytes.
  WideToMultiByteText(u"\u4E2D\u6587abc", 1, 65001, back);
  EXPECT_EQ(back, "\xE4\xB8\xAD");
  AnsiToWideText("\xE4\xB8\xAD", 65001, w);
  EXPECT_EQ(w, u"\u4E2D");

  String same;
  // The UTF-8 bytes come back unchanged although code page 936 is passed.
  ConvertToAnsiText("\xE4\xB8\xAD", 936, same);
  EXPECT_EQ(same, "\xE4\xB8\xAD");
  ConvertFromAnsiText("abc", 1252, same);
  EXPECT_EQ(same, "abc");
}

// Runs a UTF-8 round trip while the flags describe version 4.10 of the 9x line. The results are
// kept in locals and checked after the flags are restored.
TEST(TextConversion, NinexPlatformConvertsUtf8Itself) {
  win::OSVERSIONINFO v;
  v.dwPlatformId = win::VER_PLATFORM_WIN32_WINDOWS;
  v.dwMajorVersion = 4;
  v.dwMinorVersion = 10;
  InitializeOSVersionFlags(v);
  WideString w;
  AnsiToWideText("\xE4\xB8\xAD!", 65001, w);
  String s;
  WideToAnsiText(w, 65001, s);
  InitializeOSVersionFlags();
  EXPECT_EQ(w, u"\u4E2D!");
  EXPECT_EQ(s, "\xE4\xB8\xAD!");
}

TEST(TextConversion, VariantsAndShortStrings) {
  String s;
  // The array bounds are 1 to 3, so the first element is at index 1.
  Variant bytes = VarArrayCreate(1, 3, varByte);
  bytes[1] = std::uint8_t{0x41};
  bytes[2] = std::uint8_t{0x00};
  bytes[3] = std::uint8_t{0xFF};
  VariantToAnsiText(bytes, s);
  // The explicit length keeps the embedded NUL; a plain literal would end after "A".
  EXPECT_EQ(s, String("A\0\xFF", 3));
  VariantToAnsiText(Variant("text"), s);
  EXPECT_EQ(s, "text");
  EditValueToAnsiText(Variant(42), s);
  EXPECT_EQ(s, "42");
  VariantToAnsiText(Variant::Null(), s);
  EXPECT_EQ(s, "");

  ShortString shortS;
  // A short string holds a length byte and at most 255 characters, so 300 are cut to 255 and the
  // buffer is 256 bytes.
  LongToShortString(String(300, 'x'), shortS);
  ASSERT_EQ(shortS.size(), 256u);
  EXPECT_EQ(static_cast<unsigned char>(shortS[0]), 255);
  ShortToLongString(shortS, s);
  EXPECT_EQ(s, String(255, 'x'));
  ShortToLongString(String("\x09" "abc", 4), s);  // a length byte beyond the data reads no further
  EXPECT_EQ(s, "abc");
  // An empty source has not even a length byte to read.
  ShortToLongString("", s);
  EXPECT_EQ(s, "");
}

// ---- locale, memory, streams --------------------------------------------------------------------

TEST(CoreServices, LocaleFollowsTheRunTimeSettings) {
  const TFormatSettings saved = FormatSettings;
  FormatSettings = TFormatSettings::Invariant();
  EXPECT_EQ(GetLocaleLongMonthName(1), FormatSettings.LongMonthNames[0]);
  EXPECT_EQ(GetLocaleShortMonthName(12), FormatSettings.ShortMonthNames[11]);
  // Months count from 1 while the arrays count from 0; a month past 12 gives an empty string.
  EXPECT_EQ(GetLocaleShortMonthName(13), "");
  FormatSettings.DateSeparator = '-';
  FormatSettings.TimeAMString = "am";
  EXPECT_EQ(GetLocaleDateSeparator(), '-');
  EXPECT_EQ(GetLocaleTimeAMString(), "am");
  FormatSettings = saved;
  EXPECT_EQ(GetLocaleShortDateFormat(), saved.ShortDateFormat);
}

TEST(CoreServices, ReadLocaleStringFallsBackToTheDefault) {
  String s = "stale";
  ReadLocaleString(win::LOCALE_USER_DEFAULT, win::LOCALE_SDECIMAL, "?", s);
  EXPECT_EQ(s, ".");
  ReadLocaleString(win::LOCALE_USER_DEFAULT, win::LOCALE_S1159, "?", s);
  EXPECT_EQ(s, "\xE4\xB8\x8A\xE5\x8D\x88");  // the AM designator, without its NUL
  ReadLocaleString(win::LOCALE_USER_DEFAULT, 0x7FFF, "fallback", s);
  EXPECT_EQ(s, "fallback");
}

TEST(CoreServices, MemoryAndStreamRoutines) {
  char buf[8] = "abcdefg";
  // The source comes first, then the destination. A plain forward byte copy would reread bytes it
  // had just written and give "abababg".
  MoveMemoryBlock(buf, buf + 2, 4);  // overlapping
  EXPECT_STREQ(buf, "ababcdg");
  ZeroFillMemory(buf + 1, 2);
  EXPECT_EQ(std::memcmp(buf, "a\0\0bcdg", 7), 0);

  TMemoryStream stream;
  // Each value takes four bytes, lowest byte first, so -2 (0xFFFFFFFE) is stored as FE FF FF FF.
  WriteInt32ToStream(&stream, -2);
  WriteInt32ToStream(&stream, 0x01020304);
  ASSERT_EQ(stream.Size(), 8);
  const auto* p = static_cast<const unsigned char*>(stream.Memory());
  const unsigned char expected[8] = {0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(std::memcmp(p, expected, 8), 0);

  int a = 1, b = 2;
  SwapIntegers(a, b);
  // Gives 21 only if both values moved; unswapped they would give 12.
  EXPECT_EQ(a * 10 + b, 21);

  TCharSet256 set;
  set.Include('a');
  set.Include(255);
  EXPECT_TRUE(TestCharInSet('a', set));
  EXPECT_TRUE(TestCharInSet(255, set));
  EXPECT_FALSE(TestCharInSet('b', set));

  try {
    throw EdxException("library error");
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "library error");
  }
}

// ---- bitmap pixels ------------------------------------------------------------------------------

// A DIB section, as a 32-bit picture with alpha is held.
win::HBITMAP MakeSection(int Width, int Height, int Bpp) {
  win::BITMAPINFO info;
  info.bmiHeader.biWidth = Width;
  info.bmiHeader.biHeight = Height;
  info.bmiHeader.biBitCount = static_cast<win::WORD>(Bpp);
  void* bits = nullptr;
  win::HBITMAP bm = win::CreateDIBSection(nullptr, &info, win::DIB_RGB_COLORS, &bits, nullptr, 0);
  // Rows are padded to four bytes: a 24-bit row one pixel wide is (24 + 31) / 32 * 4 = 4 bytes.
  // Filling with 0xFF gives 32-bit pixels non-zero alpha from the start.
  if (bm && bits) std::memset(bits, 0xFF, static_cast<std::size_t>(((Width * Bpp + 31) / 32) * 4 * Height));
  // The caller owns the handle and must pass it to DeleteObject.
  return bm;
}

TEST(BitmapPixels, ReadAndWriteWholeBitmaps) {
  win::HBITMAP bm = MakeSection(2, 2, 32);
  ASSERT_NE(bm, nullptr);
  // Without a second argument the alpha byte is 0, so this store replaces the 0xFF alpha left by
  // MakeSection.
  TRGBColors clear(4, ColorToRGBQuad(0x123456));
  ASSERT_TRUE(StoreBitmapColors(bm, clear, false));
  EXPECT_FALSE(BitmapUsesAlpha(bm));  // all alpha bytes 0

  // Top row first: red, green; then blue, white with some alpha.
  TRGBColors colors = {ColorToRGBQuad(0x0000FF), ColorToRGBQuad(0x00FF00), ColorToRGBQuad(0xFF0000),
                       ColorToRGBQuad(0xFFFFFF, 0x80)};
  // A colour value keeps red in its lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
  EXPECT_EQ(colors[0].rgbRed, 0xFF);
  EXPECT_EQ(colors[2].rgbBlue, 0xFF);
  ASSERT_TRUE(StoreBitmapColors(bm, colors, true));

  TRGBColors bottomUp;
  // Passing false asks for the bottom row first, so the order becomes blue, white, red, green.
  ASSERT_TRUE(GetBitmapColors(bm, bottomUp, false));
  ASSERT_EQ(bottomUp.size(), 4u);
  EXPECT_EQ(bottomUp[0].rgbBlue, 0xFF);  // the bottom row comes first
  EXPECT_EQ(bottomUp[1].rgbReserved, 0x80);
  EXPECT_EQ(bottomUp[2].rgbRed, 0xFF);
  // One non-zero alpha byte among the four pixels is enough.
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
  // Pixel 1 of row 0 lands at index 1 and pixel 0 of row 1 at index 2, which shows both row order
  // and width.
  static_cast<std::uint32_t*>(bitmap.ScanLine(0))[1] = 0x11223344;
  static_cast<std::uint32_t*>(bitmap.ScanLine(1))[0] = 0x55667788;
  // Starts with the wrong size to show that the call resizes it to 2 * 2 pixels.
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
  // Non-zero bytes everywhere show that the answer is false even though the data is not all zero.
  win::HBITMAP bm = MakeSection(1, 2, 24);  // every byte 0xFF
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(BitmapBitsPerPixel(bm), 24);
  EXPECT_FALSE(BitmapUsesAlpha(bm));
  win::DeleteObject(bm);
}

TEST(BitmapPixels, SystemColoursResolve) {
  const win::COLORREF face = win::GetSysColor(15);  // COLOR_BTNFACE
  // The high bit marks a system colour and the low byte is its index, 15, the same one passed to
  // GetSysColor above.
  const TRGBQuad q = ColorToRGBQuad(static_cast<std::int32_t>(0x8000000F), 0xFF);
  EXPECT_EQ(q.rgbRed, win::GetRValue(face));
  EXPECT_EQ(q.rgbBlue, win::GetBValue(face));
  EXPECT_EQ(q.rgbReserved, 0xFF);
}

}  // namespace
