/*
 * Checks the drawing routines against references worked out another way: GDI's AlphaBlend for the
 * software blend, a double-precision filter for the resampler, DrawText for text measuring and a
 * rotated bitmap for turned text. Pictures are drawn on Surface objects or bitmaps and read back
 * as pixels, raw words or ink masks. Several tests change state that the whole process shares,
 * such as AlphaBlendEntry, module overrides, system colours, the screen depth and the display, and
 * put it back at their end because later tests draw with the same state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/gdi/PaletteCalls.h"
#include "platform/system/Modules.h"
#include "platform/win/Focus.h"
#include "platform/win/Metrics.h"
#include "platform/win/Startup.h"
#include "tests/ui/foundation/Surface.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/graphics/DrawingRoutines.h"

namespace {

using surfacetest::Surface;

// Binds AlphaBlend by name as the graphics start-up does.
void BindAlphaBlend() {
  platform::StartPlatform();
  win::HMODULE module = win::LoadLibrary("msimg32.dll");
  // AlphaBlendEntry is assigned on each call, with null when the module or its export is not
  // found. It keeps the address found here, so hiding, faking or restoring the export has no
  // effect on the routines until this function runs again.
  AlphaBlendEntry = reinterpret_cast<TAlphaBlendFunc>(module ? win::GetProcAddress(module, "AlphaBlend") : nullptr);
}

TEST(TextFlags, ToDrawTextFormat) {
  using namespace win;
  struct Case {
    LibraryTextFlags Flags;
    UINT Format;
  };
  // The prefix flag is inverted: DT_NOPREFIX is present unless ltfShowPrefix is given. Word
  // breaking brings DT_EDITCONTROL, which lets a long word be split, unless ltfNoWordSplit removes
  // it. ltfNoFullWidthCharBreak counts only when word breaking and ltfNoWordSplit are both set; in
  // the other combinations listed it adds nothing.
  const Case cases[] = {
      {0, DT_NOPREFIX},
      {ltfShowPrefix, 0},
      {ltfAlignRight | ltfCenterVert | ltfSingleLine, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX},
      {ltfCenterHorz | ltfAlignBottom | ltfNoClip | ltfExpandTabs,
       DT_CENTER | DT_BOTTOM | DT_NOCLIP | DT_EXPANDTABS | DT_NOPREFIX},
      {ltfWordBreak, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX},
      {ltfWordBreak | ltfNoWordSplit, DT_WORDBREAK | DT_NOPREFIX},
      {ltfWordBreak | ltfNoWordSplit | ltfNoFullWidthCharBreak, DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK | DT_NOPREFIX},
      {ltfWordBreak | ltfNoFullWidthCharBreak, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX},
      {ltfNoWordSplit | ltfNoFullWidthCharBreak, DT_NOPREFIX},
      {ltfEndEllipsis | ltfMeasureOnly | ltfPathEllipsis, DT_END_ELLIPSIS | DT_CALCRECT | DT_PATH_ELLIPSIS | DT_NOPREFIX},
  };
  // The flags are printed in hex because they are what identifies a failing row.
  for (const Case& c : cases) EXPECT_EQ(TextFlagsToDrawTextFormat(c.Flags), c.Format) << std::hex << c.Flags;
}

TEST(ColourMixing, ClassicSchemeAndPlainFaces) {
  EXPECT_EQ(HotTrackMixColor(), static_cast<TColor>(win::RGB(183, 191, 212)));
  EXPECT_EQ(PressedMixColor(), static_cast<TColor>(win::RGB(136, 147, 177)));
  // The button face is a system-wide colour, so it is saved before the loop overwrites it and
  // written back afterwards.
  const win::COLORREF face = win::GetSysColor(win::COLOR_BTNFACE);
  // A pure white or pure black button face switches the mixing off: the result is the plain
  // highlight colour and not a 50/10/40 blend.
  for (win::COLORREF plain : {win::RGB(255, 255, 255), win::RGB(0, 0, 0)}) {
    const int element = win::COLOR_BTNFACE;
    win::SetSysColors(1, &element, &plain);
    EXPECT_EQ(MixSystemColors(50, 10, 40), static_cast<TColor>(ColorToRGB(clHighlight)));
  }
  const int element = win::COLOR_BTNFACE;
  win::SetSysColors(1, &element, &face);
  // Weights may be negative, and this set has to come out as full white without any channel
  // wrapping round.
  EXPECT_EQ(MixSystemColors(100, -100, 100), static_cast<TColor>(win::RGB(255, 255, 255)));
  // Halves are not rounded up, so 2.5 gives 2. Values outside the byte range are clamped: -3
  // becomes 0 and 1e9 becomes 255.
  EXPECT_EQ(RoundToChannel(2.5f), 2);
  EXPECT_EQ(RoundToChannel(-3.0f), 0);
  EXPECT_EQ(RoundToChannel(1e9f), 255);
}

// ---- blending -------------------------------------------------------------------------------------

// A premultiplied source: opaque, half and clear pixels over a striped destination.
void PaintBlendFixture(Surface& Source, Surface& Dest) {
  for (int y = 0; y < Source.Height; ++y)
    for (int x = 0; x < Source.Width; ++x) {
      // The alpha runs through many values, from 0 at (0, 0) to 255 at (6, 3). Each colour is
      // scaled by it, as premultiplied pixels require, so no channel exceeds the alpha. At (3, 2)
      // the alpha is 111 + 22 = 133, which gives red 133 * 15 / 255 = 7, green 133 * 18 / 255 = 9
      // and blue 133 / 3 = 44.
      const std::uint32_t a = (x * 37 + y * 11) % 256;
      const std::uint32_t r = a * ((x * 5) % 256) / 255, g = a * ((y * 9) % 256) / 255, b = a / 3;
      Source.Raw(x, y) = (a << 24) | (r << 16) | (g << 8) | b;
    }
  // Stripes four pixels wide: columns 4 to 7 and 12 to 15 are opaque, the others have alpha 0x80,
  // so the blend of the destination's own alpha is compared too.
  for (int y = 0; y < Dest.Height; ++y)
    for (int x = 0; x < Dest.Width; ++x) Dest.Raw(x, y) = (x & 4) ? 0xFF3070B0u : 0x80E0C020u;
}

// The same picture is blended onto two equal surfaces, once through the entry point and once with
// the export hidden, and the results must agree bit for bit.
TEST(Blending, SoftwarePathMatchesAlphaBlend) {
  platform::ScopedModuleOverrides overrides;
  // 255 leaves just the alpha of the pixels at work; 128 scales each source pixel as well.
  for (win::BYTE alpha : {255, 128}) {
    SCOPED_TRACE(static_cast<int>(alpha));
    Surface source(16, 12), viaEntry(20, 16), viaSoftware(20, 16);
    PaintBlendFixture(source, viaEntry);
    PaintBlendFixture(source, viaSoftware);
    const TRect dest(2, 3, 18, 15), src(0, 0, 16, 12);
    BindAlphaBlend();
    ASSERT_TRUE(AlphaBlendAvailable());
    BlendDCArea(viaEntry.Canvas()->Handle(), source.Canvas()->Handle(), dest, src, false, alpha);
    // Hiding the export is not enough, since the address is already stored. Binding again clears
    // it, and the assertion below makes sure the second blend cannot go through the entry
    // unnoticed.
    platform::HideModuleEntry("msimg32.dll", "AlphaBlend");
    BindAlphaBlend();
    ASSERT_FALSE(AlphaBlendAvailable());
    BlendDCArea(viaSoftware.Canvas()->Handle(), source.Canvas()->Handle(), dest, src, false, alpha);
    // The export has to be back before the next pass, which begins by asserting that it is
    // available.
    platform::ResetModuleOverrides();
    // The whole surface is compared, including the border outside the destination rectangle, where
    // neither path may write. Counting gives one failure instead of one for each pixel.
    int differing = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 20; ++x) differing += viaEntry.Raw(x, y) != viaSoftware.Raw(x, y);
    EXPECT_EQ(differing, 0);
    // Guards against both paths drawing nothing, which would also count as equal. Destination (5,
    // 5) takes source pixel (3, 2), whose alpha is 133, and lay in an opaque stripe before.
    EXPECT_NE(viaEntry.Raw(5, 5), 0xFF3070B0u);
  }
  // Leaves the real entry bound for the tests that follow.
  BindAlphaBlend();
}

int gAlphaBlendCalls = 0;
// Forwards to the real function, so the pixels are still drawn while the counter shows which path
// was taken. It is called through the entry pointer and must keep the signature of AlphaBlend.
win::BOOL CountingAlphaBlend(win::HDC d, int x, int y, int w, int h, win::HDC s, int xs, int ys, int ws, int hs,
                             win::BLENDFUNCTION f) {
  ++gAlphaBlendCalls;
  return win::AlphaBlend(d, x, y, w, h, s, xs, ys, ws, hs, f);
}

TEST(Blending, SmoothWithEqualSizesTakesAlphaBlendResizingGoesSoftware) {
  platform::ScopedModuleOverrides overrides;
  platform::StartPlatform();
  platform::InstallFakeModule("msimg32.dll", {platform::Export("AlphaBlend", &CountingAlphaBlend)});
  BindAlphaBlend();
  Surface source(8, 8), dest(16, 16);
  PaintBlendFixture(source, dest);
  gAlphaBlendCalls = 0;
  // The smooth flag is set, but source and destination are both 8 x 8, so there is nothing to
  // resample and the entry is called directly.
  BlendDCArea(dest.Canvas()->Handle(), source.Canvas()->Handle(), TRect(0, 0, 8, 8), TRect(0, 0, 8, 8), true, 200);
  EXPECT_EQ(gAlphaBlendCalls, 1);
  // A smooth resize is resampled in software first; the blend of the copies still uses the entry.
  const std::uint32_t before = dest.Raw(10, 10);
  BlendDCArea(dest.Canvas()->Handle(), source.Canvas()->Handle(), TRect(0, 0, 16, 16), TRect(0, 0, 8, 8), true, 255);
  // The counter was not reset, so 2 means exactly one more call for the resized blend.
  EXPECT_EQ(gAlphaBlendCalls, 2);
  // (10, 10) lies outside the 8 x 8 area of the first blend and still held its stripe, so a change
  // here shows that the enlarged picture reaches beyond the source's size.
  EXPECT_NE(dest.Raw(10, 10), before);
  platform::ResetModuleOverrides();
  BindAlphaBlend();
}

// ---- resampling -----------------------------------------------------------------------------------

// The filter as written (weights in 1/256, sums shifted down to bytes), its kernel in double
// precision: the single-precision kernel may round a weight the other way, and no more.
double LanczosDouble(double x) {
  // The value at zero is the limit 1; computing it would divide zero by zero.
  auto sinc = [](double v) { return v == 0 ? 1.0 : std::sin(M_PI * v) / (M_PI * v); };
  return std::fabs(x) >= 3 ? 0.0 : sinc(x) * sinc(x / 3);
}

// Filters one row or column. The filter is separable, so the test below gets a whole picture by
// running this over the rows and then over the columns of the result.
std::vector<int> ResampleAxisDouble(const std::vector<int>& In, int Target) {
  const int n = static_cast<int>(In.size());
  // The first and last samples of both sides are lined up: from 4 to 7 samples the scale is 6 / 3
  // = 2, and output 6 falls on input 3. With a single sample on either side that formula would
  // divide by zero or give a scale of zero, so the plain ratio is used, 0.25 for 4 to 1.
  const double scale = (n == 1 || Target == 1) ? double(Target) / n : double(Target - 1) / (n - 1);
  // Shrinking widens the kernel so that each input sample contributes: from 4 to 3 the scale is
  // 2/3, the width 1.5 and the reach 4.5 samples. Enlarging keeps the reach at 3.
  const double w = scale >= 1 ? 1 : 1 / scale, support = 3 * w;
  std::vector<int> out(static_cast<std::size_t>(Target));
  for (int i = 0; i < Target; ++i) {
    const double c = i / scale;
    int sum = 0;
    for (int j = static_cast<int>(std::floor(c - support)); j <= static_cast<int>(std::ceil(c + support)); ++j) {
      // Indexes beyond the ends are reflected, and not alike: on the left the edge sample is not
      // repeated (-1 becomes 1), on the right it is (with n = 4, 4 becomes 3). One reflection may
      // not be enough: going from 4 to 1 sample reaches 12, which becomes -5, then 5, then 2.
      int k = j;
      while (k < 0 || k >= n) k = k < 0 ? -k : 2 * n - 1 - k;
      // Each weight is rounded to 1/256 before it is used, so the rounding errors are part of the
      // expected result. Dividing by w keeps the sum of the weights near 1 when the kernel is
      // widened.
      sum += static_cast<int>(std::nearbyint(LanczosDouble((c - j) / w) / w * 256)) * In[static_cast<std::size_t>(k)];
    }
    // The kernel has negative lobes, so a sum can fall below 0 or pass 255 and has to be clamped.
    // The shift drops the fraction and does not round.
    out[static_cast<std::size_t>(i)] = sum < 0 ? 0 : std::min(255, sum >> 8);
  }
  return out;
}

TEST(Resampling, LanczosFromFourByFourStaysNearTheFormula) {
  TBitmap source;
  source.SetPixelFormat(pf32bit);
  source.SetSize(4, 4);
  std::vector<std::vector<int>> green(4, std::vector<int>(4));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // The largest value is 210 + 39 = 249, so the ramp does not wrap. Green alone carries it,
      // and the alpha is opaque throughout.
      const int g = (x * 70 + y * 13) % 256;
      green[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = g;
      static_cast<std::uint32_t*>(source.ScanLine(y))[x] = 0xFF000000u | static_cast<std::uint32_t>(g << 8);
    }
  // Together the sizes cover shrinking to a single sample, enlarging, and a mix of both in one
  // picture.
  for (TSize target : {TSize(1, 1), TSize(8, 1), TSize(3, 7)}) {
    SCOPED_TRACE(testing::Message() << target.cx << " x " << target.cy);
    TBitmap dest;
    dest.SetPixelFormat(pf32bit);
    dest.SetSize(target.cx, target.cy);
    ResampleBitmap(&source, &dest, true);
    std::vector<std::vector<int>> rows;
    // Rows come first and are clamped to bytes before the columns are filtered; the other order
    // could give different values.
    for (const auto& row : green) rows.push_back(ResampleAxisDouble(row, target.cx));
    for (int x = 0; x < target.cx; ++x) {
      std::vector<int> column;
      for (const auto& row : rows) column.push_back(row[static_cast<std::size_t>(x)]);
      const std::vector<int> expected = ResampleAxisDouble(column, target.cy);
      for (int y = 0; y < target.cy; ++y) {
        const int got = (static_cast<std::uint32_t*>(dest.ScanLine(y))[x] >> 8) & 0xFF;
        EXPECT_NEAR(got, expected[static_cast<std::size_t>(y)], 1.0) << x << "," << y;
      }
    }
  }
}

TEST(Resampling, HalftoneUnlessForcedAndNothingForEmptyPictures) {
  TBitmap source, dest, empty;
  source.SetPixelFormat(pf32bit);
  source.SetSize(2, 2);
  source.Canvas()->Brush()->SetColor(clRed);
  source.Canvas()->FillRect(Rect(0, 0, 2, 2));
  dest.SetPixelFormat(pf32bit);
  dest.SetSize(6, 6);
  // Without the third argument the filter above is not forced. The source is one solid colour, so
  // the expected pixel does not depend on how the stretch weighs its samples.
  ResampleBitmap(&source, &dest);
  EXPECT_EQ(static_cast<win::COLORREF>(dest.Canvas()->Pixels(3, 3)), win::RGB(255, 0, 0));
  // An empty picture on either side makes the call do nothing: the destination keeps its red.
  ResampleBitmap(&empty, &dest, true);
  ResampleBitmap(&source, &empty, true);
  EXPECT_EQ(static_cast<win::COLORREF>(dest.Canvas()->Pixels(3, 3)), win::RGB(255, 0, 0));
}

// On a palette device the picture's own palette is selected as a background palette and realised
// for the copy, then the DC gets its palette back; a true-colour device and a picture without a
// colour table leave the DC's palette alone.
TEST(BitmapToDC, APicturesPaletteIsRealisedOnAPaletteDeviceOnly) {
  struct Case {
    int bits;
    TPixelFormat format;
    bool realised;
  };
  // The first case meets both conditions, an 8-bit device and a picture with a colour table; each
  // of the others takes one of them away.
  for (const Case c : {Case{8, pf8bit, true}, Case{32, pf8bit, false}, Case{8, pf24bit, false}}) {
    TBitmap picture, target;
    picture.SetPixelFormat(c.format);
    picture.SetSize(4, 4);
    picture.Canvas()->Brush()->SetColor(clRed);
    picture.Canvas()->FillRect(Rect(0, 0, 4, 4));
    target.SetPixelFormat(pf32bit);
    target.SetSize(4, 4);
    win::HDC dc = target.Canvas()->Handle();
    const win::HGDIOBJ own = win::GetCurrentObject(dc, win::OBJ_PAL);
    // The depth is lowered after both bitmaps have been painted and raised again right after the
    // copy, so the drawing under test is what sees the palette device.
    ASSERT_TRUE(platform::SetScreenBitsPerPixel(c.bits));
    std::vector<platform::PaletteCall> log;
    platform::RecordPaletteCalls(&log);
    DrawBitmapToDC(dc, &picture, TRect(0, 0, 4, 4), TPoint(0, 0), win::SRCCOPY);
    platform::RecordPaletteCalls(nullptr);
    platform::SetScreenBitsPerPixel(32);
    // The log also takes calls made on other DCs; only those on the destination DC are checked.
    std::erase_if(log, [dc](const platform::PaletteCall& call) { return call.dc != dc; });
    SCOPED_TRACE(testing::Message() << c.bits << " bits, picture of " << TBitmap::BitsOf(c.format));
    if (c.realised) {
      // Without this check a null palette in the log would match a null palette of the picture.
      ASSERT_NE(picture.Palette(), nullptr);
      ASSERT_EQ(log.size(), 3u);
      EXPECT_EQ(log[0].kind, platform::PaletteCall::Select);
      EXPECT_EQ(log[0].palette, picture.Palette());
      EXPECT_TRUE(log[0].background);
      EXPECT_EQ(log[1].kind, platform::PaletteCall::Realize);
      EXPECT_EQ(log[1].palette, picture.Palette());
      EXPECT_EQ(log[2].kind, platform::PaletteCall::Select);
      EXPECT_EQ(log[2].palette, own);
    } else {
      EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(win::GetCurrentObject(dc, win::OBJ_PAL), own);
    EXPECT_EQ(static_cast<win::COLORREF>(target.Canvas()->Pixels(2, 2)), win::RGB(255, 0, 0));
  }
}

// ---- text -------------------------------------------------------------------------------------------

TEST(TextRoutines, RectForLines) {
  Surface s(10, 10);
  win::HDC dc = s.Canvas()->Handle();
  TRect r;
  CalcTextRectForLines(dc, "some words to wrap", 0, true, r);
  // A line count of 0 sets no limit, and the height is then a fixed large value instead of a
  // measured one.
  EXPECT_EQ(HeightOfRect(r), 32000);

  const String text = "alpha beta gamma delta epsilon";
  CalcTextRectForLines(dc, text, 2, false, r);
  win::SIZE row;
  win::GetTextExtentPoint32(dc, "Wg", 2, &row);
  // Counts the lines independently: DrawText returns the height of the wrapped text, which is
  // divided by the height of one row.
  auto rows = [&](int width) {
    win::RECT rc{0, 0, width, 0};
    return win::DrawText(dc, text.c_str(), -1, &rc, win::DT_CALCRECT | win::DT_WORDBREAK) / row.cy;
  };
  // The width must be the smallest that fits: two lines at this width, more than two when it is
  // one pixel narrower.
  EXPECT_EQ(rows(WidthOfRect(r)), 2);
  EXPECT_GT(rows(WidthOfRect(r) - 1), 2);

  TSize size;
  TextSizeOnDC(dc, "one line", size);
  EXPECT_EQ(size.cy, row.cy);
  EXPECT_EQ(size.cx, s.Canvas()->TextWidth("one line"));
}

TEST(TextRoutines, WrapToLines) {
  Surface s(10, 10);
  TcxCanvas canvas(s.Canvas());
  // The width is exactly that of two words, so the first line must break before "ccc".
  const int w = canvas.MeasureTextWidth("aaa bbb");
  TStringList lines;
  WrapTextToLines("aaa bbb ccc\r\n\r\nddd wwwwwwwwwwwwwwwwwwww eee", &canvas, TRect(0, 0, w, 10), &lines);
  // The blank line between the two breaks yields no entry, and a word wider than the area is kept
  // whole on a line of its own.
  ASSERT_EQ(lines.Count(), 5);
  EXPECT_EQ(lines.Strings(0), "aaa bbb");
  EXPECT_EQ(lines.Strings(1), "ccc");
  EXPECT_EQ(lines.Strings(2), "ddd");
  EXPECT_EQ(lines.Strings(3), "wwwwwwwwwwwwwwwwwwww");
  EXPECT_EQ(lines.Strings(4), "eee");

  lines.Clear();
  // A long word at the very start must not leave an empty line in front of it.
  WrapTextToLines("wwwwwwwwwwwwwwwwwwww aaa", &canvas, TRect(0, 0, w, 10), &lines);
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines.Strings(0), "wwwwwwwwwwwwwwwwwwww");
  EXPECT_EQ(lines.Strings(1), "aaa");
  lines.Clear();
  WrapTextToLines("", &canvas, TRect(0, 0, w, 10), &lines);
  EXPECT_EQ(lines.Count(), 0);
}

TEST(TextRoutines, TurnedLeftReadsBottomToTop) {
  // The same text drawn across a picture turned left, and drawn turned into the canvas.
  const String text = "Ab";
  Surface flat(30, 16);
  flat.Canvas()->Brush()->SetStyle(bsClear);
  flat.Canvas()->TextOut(0, 0, text);
  Surface rotatedRef(16, 30);
  {
    TBitmap copy;
    // The rotation changes the bitmap it is given, so it works on a copy, which goes from 30 x 16
    // to 16 x 30.
    copy.Assign(&flat.Bitmap);
    TcxCanvas c(rotatedRef.Canvas());
    c.RotateBitmap(&copy, rcTurnLeft);
    rotatedRef.Canvas()->Draw(0, 0, &copy);
  }
  Surface turned(16, 30);
  TcxCanvas c(turned.Canvas());
  DrawTextRotated(&c, text, TRect(0, 0, 16, 30), win::DT_NOPREFIX | win::DT_SINGLELINE, clDefault, rcTurnLeft);
  turned.Save("text-turned-left.png");
  EXPECT_EQ(turned.Mask(clBlack), rotatedRef.Mask(clBlack));
  // Reading from the bottom: the capital's ink is in the lower rows.
  std::string mask = turned.Mask(clBlack);
  // Needed before the next check: npos is the largest size value, so a mask without ink would pass
  // the comparison below.
  EXPECT_NE(mask.find('#'), std::string::npos);
  EXPECT_GT(mask.rfind('#'), mask.size() / 2);
}

}  // namespace

namespace {

TEST(CursorExtent, ReachesFromTheHotSpotToTheLowestInkedRow) {
  platform::InstallDisplay(platform::CreateHeadlessDisplay(320, 240));
  // A 16 x 16 cursor whose AND mask is opaque on rows 3 to 9, hot spot on row 2.
  std::vector<win::WORD> andRows(32, 0xFFFF);
  // Without a colour bitmap the mask is twice the cursor's height: the AND mask in rows 0 to 15,
  // the XOR mask in rows 16 to 31. A zero bit in the AND half is opaque, so these rows have eight
  // opaque pixels each.
  for (int y = 3; y <= 9; ++y) andRows[static_cast<std::size_t>(y)] = 0x00FF;
  win::ICONINFO info;
  info.fIcon = win::FALSE;
  info.xHotspot = 1;
  info.yHotspot = 2;
  info.hbmMask = win::CreateBitmap(16, 32, 1, 1, andRows.data());
  info.hbmColor = nullptr;
  win::HICON cursor = win::CreateIconIndirect(&info);
  win::HCURSOR old = win::SetCursor(cursor);
  TSize size;
  CurrentCursorExtent(size);
  // The height counts from the hot spot's row to the last opaque one, 9 - 2 + 1 = 8. The width is
  // the full 16 although only half the columns are inked.
  EXPECT_EQ(size, TSize(16, 8));
  // The old cursor goes back first, because a cursor must not be destroyed while it is in use. The
  // mask bitmap was copied by CreateIconIndirect and still belongs to the test.
  win::SetCursor(old);
  win::DestroyIcon(cursor);
  win::DeleteObject(info.hbmMask);
  platform::ResetDisplay();
}

}  // namespace
