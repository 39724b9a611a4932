/*
 * Exercises the conversions between ANSI code pages, UTF-8 and UTF-16, the variant and
 * short-string helpers, and the locale getters. Two tests change state shared by the whole
 * process, the OS version flags and FormatSettings, and put it back themselves, since later tests
 * read the same globals. Both use EXPECT rather than ASSERT, so a failed check does not return
 * before the restoring line.
 */
#include <gtest/gtest.h>

#include "ui/foundation/core/OSVersion.h"
#include "ui/foundation/text/Locale.h"
#include "ui/foundation/text/TextConversion.h"

namespace {

// ---- text conversions ---------------------------------------------------------------------------

TEST(TextConversion, CharsetToCodePage) {
  // Charsets 0, 1, 2 and 255 answer 0, which Windows takes as the system's ANSI code page. The
  // mapping is not one to one: 129 and 130 share 949.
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
  // Starts non-empty, so the first check shows that empty input clears the output instead of
  // leaving it alone.
  WideString w = u"x";
  AnsiToWideText("", 936, w);
  EXPECT_TRUE(w.empty());
  MultiByteToWideText(nullptr, 3, 936, w);
  EXPECT_TRUE(w.empty());

  // The literal is in two parts because a hex escape swallows every hex digit after it: "\xC4abc"
  // would be read as one number.
  const String gbk = "\xD6\xD0\xCE\xC4" "abc";  // two Chinese characters and "abc" in GBK
  AnsiToWideText(gbk, 936, w);
  EXPECT_EQ(w, u"\u4E2D\u6587abc");
  // The count is in bytes: 2 + 2 for the ideographs and 1 for "a" make five.
  MultiByteToWideText(gbk.c_str(), 5, 936, w);  // only the first five bytes
  EXPECT_EQ(w, u"\u4E2D\u6587a");
  // A count of -1 reads up to the terminating NUL, which does not become part of the result.
  MultiByteToWideText(gbk.c_str(), -1, 936, w);
  EXPECT_EQ(w, u"\u4E2D\u6587abc");

  String back;
  WideToAnsiText(u"\u4E2D\u6587abc", 936, back);
  EXPECT_EQ(back, gbk);
  // Here the count is in UTF-16 units: one unit goes in and three UTF-8 bytes come out.
  WideToMultiByteText(u"\u4E2D\u6587abc", 1, 65001, back);
  EXPECT_EQ(back, "\xE4\xB8\xAD");
  AnsiToWideText("\xE4\xB8\xAD", 65001, w);
  EXPECT_EQ(w, u"\u4E2D");

  String same;
  // The bytes come back unchanged, although code page 936 would write this character in two bytes.
  ConvertToAnsiText("\xE4\xB8\xAD", 936, same);
  EXPECT_EQ(same, "\xE4\xB8\xAD");
  ConvertFromAnsiText("abc", 1252, same);
  EXPECT_EQ(same, "abc");
}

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
  // Leaves the pretended version before the results are compared.
  InitializeOSVersionFlags();
  EXPECT_EQ(w, u"\u4E2D!");
  EXPECT_EQ(s, "\xE4\xB8\xAD!");
}

TEST(TextConversion, VariantsAndShortStrings) {
  String s;
  // The bounds are 1 to 3, so the elements are indexed from 1. The zero byte in the middle shows
  // that the length comes from the array and not from a terminator.
  Variant bytes = VarArrayCreate(1, 3, varByte);
  bytes[1] = std::uint8_t{0x41};
  bytes[2] = std::uint8_t{0x00};
  bytes[3] = std::uint8_t{0xFF};
  VariantToAnsiText(bytes, s);
  EXPECT_EQ(s, String("A\0\xFF", 3));
  VariantToAnsiText(Variant("text"), s);
  EXPECT_EQ(s, "text");
  EditValueToAnsiText(Variant(42), s);
  EXPECT_EQ(s, "42");
  VariantToAnsiText(Variant::Null(), s);
  EXPECT_EQ(s, "");

  ShortString shortS;
  // A short string is a length byte and at most 255 characters: 300 are cut to 255, which makes
  // 256 bytes in all.
  LongToShortString(String(300, 'x'), shortS);
  ASSERT_EQ(shortS.size(), 256u);
  EXPECT_EQ(static_cast<unsigned char>(shortS[0]), 255);
  ShortToLongString(shortS, s);
  EXPECT_EQ(s, String(255, 'x'));
  ShortToLongString(String("\x09" "abc", 4), s);  // a length byte beyond the data reads no further
  EXPECT_EQ(s, "abc");
  ShortToLongString("", s);
  EXPECT_EQ(s, "");
}

// ---- locale -------------------------------------------------------------------------------------

TEST(CoreServices, LocaleFollowsTheRunTimeSettings) {
  const TFormatSettings saved = FormatSettings;
  FormatSettings = TFormatSettings::Invariant();
  EXPECT_EQ(GetLocaleLongMonthName(1), FormatSettings.LongMonthNames[0]);
  EXPECT_EQ(GetLocaleShortMonthName(12), FormatSettings.ShortMonthNames[11]);
  // Months count from 1 while the name arrays start at 0; a month out of range gives an empty
  // name.
  EXPECT_EQ(GetLocaleShortMonthName(13), "");
  FormatSettings.DateSeparator = '-';
  FormatSettings.TimeAMString = "am";
  // The getters read FormatSettings at the time of the call, so a changed separator shows at once.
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
  // The query fails for this type, so the caller's default replaces the old content of s.
  ReadLocaleString(win::LOCALE_USER_DEFAULT, 0x7FFF, "fallback", s);
  EXPECT_EQ(s, "fallback");
}

}  // namespace
