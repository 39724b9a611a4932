/*
 * Checks text layout on a memory surface: breaking text into rows, placing and measuring them, and
 * drawing highlights, ellipses, justified rows and pattern text; accelerator stripping is tested
 * at the end. Expected widths are measured with the font in use instead of being written as
 * numbers, so the tests do not depend on exact glyph sizes. The row tests call FillTextParams and
 * then BuildTextRows, or PositionTextRows on rows made by hand. DrawLayoutText is judged from
 * outside, by its result, the rectangle it adjusts and the pixels it leaves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/ui/foundation/Surface.h"
#include "ui/foundation/text/Accelerators.h"
#include "ui/foundation/geometry/Geometry.h"
#include "platform/system/CodePage.h"
#include "ui/foundation/text/TextLayout.h"

namespace {

using surfacetest::Surface;

// The rows of a layout as their texts, "|" between rows.
std::string RowTexts(const TcxTextRows& Rows, int Count) {
  // A row holds only an offset and a length into the shared text; Slice takes a start and an end,
  // hence the sum.
  std::string s;
  for (int i = 0; i < Count; ++i) {
    const TcxTextRowInfo& row = TextRowAt(Rows, i);
    if (i) s += "|";
    s += Rows.Text.Slice(row.TextOffset, row.TextOffset + row.Length);
  }
  return s;
}

class TextLayoutTest : public ::testing::Test {
 protected:
  // The handle is taken after the font is set, so that direct calls on DC measure with the same
  // font as Width does.
  TextLayoutTest() : S(200, 120) {
    S.Canvas()->Font()->SetName("DejaVu Sans");
    S.Canvas()->Font()->SetHeight(-12);
    DC = S.Canvas()->Handle();
  }
  int Width(const String& Text) { return S.Canvas()->TextWidth(Text); }
  // Lays the text out in a rectangle Width wide and returns the rows as texts.
  std::string Layout(const String& Text, int RectWidth, TcxTextLayoutFlags Flags, bool CharBreak = true) {
    TcxTextLayoutParams params;
    FillTextParams(DC, Flags, params);
    // Set after FillTextParams, which would otherwise overwrite it, so that each case decides on
    // character breaking itself.
    params.CharBreak = CharBreak;
    Rows.Text.Assign(Text);
    int count = 0;
    BuildTextRows(DC, TRect(0, 0, RectWidth, 1000), params, Rows, count);
    return RowTexts(Rows, count);
  }

  Surface S;
  win::HDC DC;
  // Keeps the result of the last Layout call, so a test can go on to look at widths and blank
  // counts.
  TcxTextRows Rows;
};

TEST_F(TextLayoutTest, RowBreaking) {
  const String chinese = "\u4E2D\u6587\u6587\u5B57\uFF0C\u65AD\u884C\u3002";  // 中文文字，断行。
  const int ideograph = Width("\u4E2D");
  struct Case {
    const char* Name;
    String Text;
    int RectWidth;
    TcxTextLayoutFlags Flags;
    bool CharBreak;
    std::string Rows;
  };
  // A width of Width("aaaa") holds four letters, so ten are cut into 4, 4 and 2. "\r\n" and "\n\r"
  // each make one break, as do a lone "\r" and "\n". In the Chinese case four ideographs fit, but
  // the comma would then start the second row, which is not allowed, so the fourth character moves
  // down with it. The full stop pulls the character before it down in the same way, giving rows of
  // 3, 3 and 2.
  const Case cases[] = {
      {"two words, the space skipped", "aaaa bbbb", Width("aaaa") + 1, tlfWordBreak, true, "aaaa|bbbb"},
      {"two words, right aligned", "aaaa bbbb", Width("aaaa b"), tlfWordBreak | tlfAlignRight, true, "aaaa|bbbb"},
      {"line breaks of every kind", "a\r\nb\n\rc\rd\ne", 500, tlfWordBreak, true, "a|b|c|d|e"},
      {"ideographs break anywhere but before closing marks", chinese, ideograph * 4 + 2, tlfWordBreak, true,
       "\u4E2D\u6587\u6587|\u5B57\uFF0C\u65AD|\u884C\u3002"},
      {"a word too wide stays whole without character breaking", "aaaaaaaaaa b", Width("aaaa"), tlfWordBreak, false,
       "aaaaaaaaaa|b"},
      {"edit-control rules cut it", "aaaaaaaaaa", Width("aaaa"), tlfWordBreak | tlfEditControl, false,
       "aaaa|aaaa|aa"},
      {"character breaking is on under the Chinese locale", "aaaaaaaaaa", Width("aaaa"), tlfWordBreak, true,
       "aaaa|aaaa|aa"},
      {"no word break: lines only", "aaaa bbbb\ncc", 10, 0, true, "aaaa bbbb|cc"},
      {"justify wraps without the word break flag", "aaaa bbbb", Width("aaaa") + 1, tlfJustifyAll, true,
       "aaaa|bbbb"},
      {"measure-only takes whole lines, cut at characters", "aaaa bbbb", Width("aaaa b"),
       tlfWordBreak | tlfMeasureOnly, true, "aaaa b|bbb"},
      {"count-only wraps between words", "aaaa bbbb", Width("aaaa") + 1, tlfWordBreak | tlfCountRows, true,
       "aaaa|bbbb"},
      {"spaces after a wrap skipped when asked", "aaaa   bbbb", Width("aaaa") + 1,
       tlfWordBreak | tlfSkipSpacesAfterWrap, true, "aaaa|bbbb"},
  };
  for (const Case& c : cases) EXPECT_EQ(Layout(c.Text, c.RectWidth, c.Flags, c.CharBreak), c.Rows) << c.Name;
}

TEST_F(TextLayoutTest, IdeographTestFollowsTheAnsiCodePage) {
  // The answer depends on whether the character takes two bytes in the ANSI code page, not on its
  // script.
  EXPECT_TRUE(IsIdeographChar(U'\u4E2D'));
  EXPECT_TRUE(IsIdeographChar(U'\u3042'));   // kana
  EXPECT_TRUE(IsIdeographChar(U'\u03B1'));   // Greek takes two bytes in GBK
  EXPECT_TRUE(IsIdeographChar(U'\u00E0'));   // as does accented pinyin
  EXPECT_FALSE(IsIdeographChar(U'A'));
  EXPECT_FALSE(IsIdeographChar(U'\u00C5'));  // not in GBK at all
  EXPECT_TRUE(IsNoLineStartChar(U'\uFF0C'));
  EXPECT_TRUE(IsNoLineStartChar(U'\uFFE5'));
  EXPECT_FALSE(IsNoLineStartChar(U'\u4E2D'));
}

TEST_F(TextLayoutTest, JustifiedRowsCountTheirInnerBlanks) {
  // The rectangle is one letter too narrow for the whole text, so "dd" wraps. The blank at the
  // break belongs to neither row: the first keeps two inner blanks and the width of "aa bb cc".
  Layout("aa bb cc dd", Width("aa bb cc d"), tlfJustifyWrapped);
  ASSERT_EQ(Rows.Count, 2);
  EXPECT_EQ(TextRowAt(Rows, 0).SpaceCount, 2);
  EXPECT_EQ(TextRowAt(Rows, 0).Width, Width("aa bb cc"));
  EXPECT_EQ(TextRowAt(Rows, 1).SpaceCount, 0);  // the last row is not wrapped
}

TEST_F(TextLayoutTest, SpreadRowsHandTheRemainderOutFromTheTop) {
  TcxTextLayoutParams params;
  params.TextHeight = params.RowHeight = 13;
  params.VertAlignment = 3;
  TcxTextRows rows;
  // The rows are made by hand and carry no text, since only their tops matter here.
  rows.Rows.resize(3);
  rows.Count = 3;
  // The last row must end at the bottom, so its top is 100 - 13 = 87. Two gaps share those 87
  // pixels: 43 each with 1 left over, which goes to the first gap, giving 0, 44 and 87. RowHeight
  // ends as the plain quotient, 43.
  PositionTextRows(DC, TRect(0, 0, 50, 100), params, rows, 3);
  EXPECT_EQ(TextRowAt(rows, 0).Top, 0);
  EXPECT_EQ(TextRowAt(rows, 1).Top, 44);
  EXPECT_EQ(TextRowAt(rows, 2).Top, 87);
  EXPECT_EQ(params.RowHeight, 43);
}

TEST_F(TextLayoutTest, ParamsTakeTheExternalLeadingWhenAsked) {
  win::TEXTMETRIC tm;
  win::GetTextMetrics(DC, &tm);
  TcxTextLayoutParams plain, leading;
  FillTextParams(DC, 0, plain);
  FillTextParams(DC, tlfExternalLeading, leading);
  EXPECT_EQ(plain.RowHeight, tm.tmHeight);
  EXPECT_EQ(leading.RowHeight, tm.tmHeight + tm.tmExternalLeading);
  EXPECT_EQ(leading.ExternalLeading, tm.tmExternalLeading);
  TcxTextLayoutParams spaced;
  FillTextParams(DC, 0, spaced, 1.5);
  // nearbyint rounds halves to the even number in the default mode: a height of 13 gives 19.5 and
  // so 20, but 15 gives 22.5 and so 22. Adding a half and truncating would differ in the second
  // case.
  EXPECT_EQ(spaced.RowHeight, static_cast<int>(std::nearbyint(tm.tmHeight * 1.5)));
}

TEST_F(TextLayoutTest, MeasureOnlyWithMaxRows) {
  TcxTextLayoutParams params;
  FillTextParams(DC, 0, params);
  TRect r(10, 10, 300, 300);
  // The last three arguments limit the layout to 2 rows and add indents of 3 and 4, so "third" is
  // not measured.
  const int height = DrawLayoutText(DC, "first\nsecond row\nthird", r, tlfMeasureOnly | tlfAutoIndents, 0, 0,
                                    nullptr, clDefault, clDefault, 2, 3, 4);
  EXPECT_EQ(height, 2 * params.RowHeight);
  // The rectangle shrinks to the widest row plus both indents and a margin of 2 on each side. The
  // returned height above covers the rows alone, without the margins.
  EXPECT_EQ(r, TRect(10, 10, 10 + 2 + 3 + Width("second row") + 4 + 2, 10 + 2 + 2 * params.RowHeight + 2));
  // Count-only answers the rows.
  TRect c(0, 0, 300, 300);
  // With both flags set the row count wins over the measured height.
  EXPECT_EQ(DrawLayoutText(DC, "a\nb\nc", c, tlfCountRows | tlfMeasureOnly, 0, 0, nullptr, clDefault, clDefault), 3);
  TRect e(0, 0, 300, 300);
  EXPECT_EQ(DrawLayoutText(DC, "", e, 0, 0, 0, nullptr, clDefault, clDefault), 0);
}

TEST_F(TextLayoutTest, HidePrefixLaysOutTheStrippedCaption) {
  TRect r(0, 0, 300, 300);
  DrawLayoutText(DC, "&File", r, tlfMeasureOnly | tlfSingleLine | tlfHidePrefix, 0, 0, nullptr, clDefault, clDefault);
  EXPECT_EQ(WidthOfRect(r), Width("File"));
  TRect only(0, 0, 300, 300);
  // Stripping leaves nothing of a lone ampersand, so the result is 0, as for an empty text.
  EXPECT_EQ(DrawLayoutText(DC, "&", only, tlfHidePrefix, 0, 0, nullptr, clDefault, clDefault), 0);
}

TEST_F(TextLayoutTest, EndEllipsisFollowsTheCharactersThatFit) {
  S.Clear(clWhite);
  const String text = "An ellipsis cuts this line";
  const TRect r(4, 4, 4 + Width("An ellips"), 30);
  TRect drawn = r;
  DrawLayoutText(DC, text, drawn, tlfSingleLine | tlfEndEllipsis, 0, 0, nullptr, clDefault, clDefault);
  S.Save("layout-ellipsis.png");

  // Works out the cut by hand: the characters that fit in the width left once the dots have their
  // share. Drawing that piece and the dots separately must give the same black pixels as the
  // single call.
  TcxTextLayoutParams params;
  FillTextParams(DC, tlfEndEllipsis, params);
  int fit = 0;
  win::GetTextExtentExPoint(DC, text.c_str(), static_cast<int>(text.size()), WidthOfRect(r) - params.EllipsisWidth,
                            &fit, nullptr, nullptr);
  const String cut = text.substr(0, static_cast<std::size_t>(fit));
  Surface expected(200, 120);
  expected.Canvas()->Font()->Assign(S.Canvas()->Font());
  // A clear brush keeps the background of the dots from painting over the end of the text before
  // them.
  expected.Canvas()->Brush()->SetStyle(bsClear);
  expected.Canvas()->TextOut(r.Left, r.Top, cut);
  expected.Canvas()->TextOut(r.Left + Width(cut), r.Top, "...");
  EXPECT_EQ(S.Mask(clBlack), expected.Mask(clBlack));
  // Without at least one fitting character the comparison would only be about the dots.
  EXPECT_GT(fit, 0);
}

TEST_F(TextLayoutTest, HighlightFillsExactlyItsCharacters) {
  for (bool chinese : {false, true}) {
    SCOPED_TRACE(chinese ? "GB2312 text" : "Latin text");
    S.Clear(clWhite);
    TFont font;
    font.Assign(S.Canvas()->Font());
    if (chinese) font.SetCharset(win::GB2312_CHARSET);
    // The canvas gets the same font as the drawing call, because Width and FillTextParams measure
    // with the canvas's font.
    S.Canvas()->Font()->Assign(&font);
    const String text = chinese ? "\u4E2D\u6587\u6587\u5B57\u8F93\u5165\u6846" : "abcdefghij";
    const String before = chinese ? "\u4E2D\u6587" : "ab", through = chinese ? "\u4E2D\u6587\u6587\u5B57\u8F93" : "abcde";
    TRect r(10, 10, 190, 60);
    // The highlight starts at character 2 and is 3 characters long, counted in characters and not
    // in bytes: "cde" in the Latin text, and the third to fifth ideographs in the Chinese one.
    DrawLayoutText(DC, text, r, 0, 2, 3, &font, clRed, clWhite);
    S.Save(chinese ? "layout-highlight-chinese.png" : "layout-highlight.png");
    const int x1 = 10 + Width(before), x2 = 10 + Width(through);
    TcxTextLayoutParams params;
    FillTextParams(DC, 0, params);
    std::string row;
    // Writes the top pixel line of the text as a string, so a failure shows where the highlight
    // really starts and ends.
    for (int x = 0; x < 200; ++x) row += S.At(x, 10) == ColorToRGB(clRed) ? '#' : '.';
    EXPECT_EQ(row, std::string(static_cast<std::size_t>(x1), '.') + std::string(static_cast<std::size_t>(x2 - x1), '#') +
                       std::string(static_cast<std::size_t>(200 - x2), '.'));
    // The highlight is exactly one row high: its last line is still red and the line below is not.
    EXPECT_EQ(S.At(x1, 10 + params.RowHeight - 1), ColorToRGB(clRed));
    EXPECT_NE(S.At(x1, 10 + params.RowHeight), ColorToRGB(clRed));
    // The highlight's rectangle is not left out of the caller's clip.
    S.Canvas()->Brush()->SetColor(clBlue);
    S.Canvas()->FillRect(Rect(0, 0, 200, 120));
    EXPECT_EQ(S.At(x1 + 1, 11), ColorToRGB(clBlue));
  }
}

// Text too small to read is drawn as a pattern over its extent. Normal text is a chequerboard: at
// (1, 1) the sum is even and the pixel black, at (0, 1) it is odd and takes the window colour.
// Bold text is solid black. The first and last pixel lines of the row keep the background.
TEST_F(TextLayoutTest, TinyTextIsAPattern) {
  for (bool bold : {false, true}) {
    SCOPED_TRACE(bold ? "bold" : "normal");
    S.Clear(clLime);
    TFont font;
    font.SetName("DejaVu Sans");
    font.SetHeight(-3);
    if (bold) font.SetStyle(TFontStyles{fsBold});
    font.SetColor(clBlack);
    TRect r(0, 0, 200, 50);
    DrawLayoutText(DC, "tiny text", r, tlfPatternText, 0, 0, &font, clDefault, clDefault);
    // The font is selected only for measuring. The old one must go back before the ASSERT lines,
    // which may leave the function while the local font is being destroyed.
    win::HGDIOBJ old = win::SelectObject(DC, font.Handle());
    TcxTextLayoutParams params;
    FillTextParams(DC, tlfPatternText, params);
    win::SIZE extent;
    win::GetTextExtentPoint32(DC, "tiny text", 9, &extent);
    win::SelectObject(DC, old);
    ASSERT_TRUE(params.PatternText);
    // With fewer than three lines nothing would lie between the two untouched ones, and the loop
    // below would check nothing.
    ASSERT_GE(params.RowHeight, 3);
    EXPECT_EQ(S.At(0, 0), ColorToRGB(clLime));
    EXPECT_EQ(S.At(0, params.RowHeight - 1), ColorToRGB(clLime));
    EXPECT_EQ(S.At(extent.cx, 1), ColorToRGB(clLime));
    for (int y = 1; y < params.RowHeight - 1; ++y)
      for (int x = 0; x < extent.cx; ++x) {
        const win::COLORREF expected =
            bold || (x + y) % 2 == 0 ? ColorToRGB(clBlack) : ColorToRGB(clWindow);
        ASSERT_EQ(S.At(x, y), expected) << x << "," << y;
      }
  }
}

TEST_F(TextLayoutTest, JustifiedRowsReachTheRightEdgeAndBottomRowsTheBottom) {
  S.Clear(clWhite);
  TRect r(10, 10, 190, 110);
  // tlfJustifyAll stretches the last row as well, so a text of one row is enough here.
  DrawLayoutText(DC, "ii ii ii", r, tlfJustifyAll | tlfAlignBottom, 0, 0, nullptr, clDefault, clDefault);
  S.Save("layout-justified.png");
  // Start values that the first black pixel replaces; the scan then yields the bounds of the drawn
  // text.
  int right = 0, bottom = 0, top = 1000;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x)
      if (S.At(x, y) == ColorToRGB(clBlack)) {
        right = std::max(right, x);
        bottom = std::max(bottom, y);
        top = std::min(top, y);
      }
  TcxTextLayoutParams params;
  FillTextParams(DC, 0, params);
  // The last column inside the rectangle is 189; a few pixels are allowed for the blank space
  // beside the final "i".
  EXPECT_GE(right, 186);
  EXPECT_LT(right, 190);
  EXPECT_GE(top, 110 - params.RowHeight);
  EXPECT_LT(bottom, 110);
  // The justification is gone afterwards.
  EXPECT_EQ(S.Canvas()->TextWidth("ii ii"), Width("ii") * 2 + Width(" "));
}

TEST_F(TextLayoutTest, FontAndTextColourComeBack) {
  win::HGDIOBJ font = win::GetCurrentObject(DC, win::OBJ_FONT);
  win::SetTextColor(DC, win::RGB(1, 2, 3));
  TFont other;
  other.SetHeight(-20);
  TRect r(0, 0, 100, 100);
  DrawLayoutText(DC, "text", r, 0, 0, 0, &other, clDefault, clDefault, 0, 0, 0, clRed);
  TRect m(0, 0, 100, 100);
  // Nothing is left to draw here, but the font and colour must be restored on this path too.
  DrawLayoutText(DC, "&", m, tlfHidePrefix, 0, 0, &other, clDefault, clDefault, 0, 0, 0, clRed);
  EXPECT_EQ(win::GetCurrentObject(DC, win::OBJ_FONT), font);
  EXPECT_EQ(win::GetTextColor(DC), win::RGB(1, 2, 3));
}

TEST_F(TextLayoutTest, ExtentsOfLongTabbedTextDoNotWrapAt16Bits) {
  S.Canvas()->Font()->SetHeight(-60);
  // Fetches the handle again after the font change, so that DC works with the large font.
  DC = S.Canvas()->Handle();
  std::string text;
  // 1500 groups of four characters make 6000, the larger of the two counts measured below.
  for (int i = 0; i < 1500; ++i) text += "WWW\t";
  const TIndexedText t(text);
  // The reference width comes from DrawText, which with DT_CALCRECT only measures, expanding tabs
  // in the same way.
  auto drawTextWidth = [&](int Count) {
    win::RECT rc{0, 0, 0, 0};
    win::DrawText(DC, text.c_str(), Count, &rc,
                  win::DT_CALCRECT | win::DT_NOPREFIX | win::DT_EXPANDTABS | win::DT_SINGLELINE);
    return rc.right;
  };
  for (int count : {4000, 6000}) {
    TSize size;
    CalcTextExtents(DC, t, 0, count, true, size);
    // Guards the test itself: a width that fits in 16 bits could not show a wrap.
    EXPECT_GT(size.cx, 65535) << count;
    EXPECT_EQ(size.cx, drawTextWidth(count)) << count;
  }
}

TEST(Accelerators, Stripping) {
  struct Case {
    const char* In;
    bool Underscore;
    const char* Out;
  };
  // A doubled ampersand becomes one, and a single one before a character disappears. At the very
  // end of the text it turns into an underscore if Underscore is set and is dropped otherwise.
  const Case cases[] = {{"&File", false, "File"},     {"Save &As", false, "Save As"}, {"A&&B", false, "A&B"},
                        {"End&", true, "End_"},        {"End&", false, "End"},        {"plain", true, "plain"},
                        {"&\u6587\u4EF6", false, "\u6587\u4EF6"}};
  for (const Case& c : cases) {
    String narrow;
    StripAccelerators(c.In, c.Underscore, narrow);
    EXPECT_EQ(narrow, c.Out) << c.In;
    // The wide version must agree with the narrow one on every case.
    std::u16string wide;
    StripAcceleratorsWide(platform::Utf8ToUtf16(c.In), c.Underscore, wide);
    EXPECT_EQ(wide, platform::Utf8ToUtf16(c.Out)) << c.In;
  }
}

}  // namespace
