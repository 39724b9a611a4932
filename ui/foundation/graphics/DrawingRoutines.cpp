/*
 * Helpers for drawing on raw device contexts, bitmaps and wrapped canvases: colour mixing, blits,
 * alpha blending, resampling, cursor measurement, and text drawing, measuring and wrapping.
 * Blending prefers the platform's alpha blend and otherwise works on 32-bit copies, resizing them
 * first when the rectangles differ in size. Text routines change a device context's state only for
 * the call, while the font-based measurements share one screen canvas and leave their font on it.
 * Functions returning a new bitmap hand its ownership to the caller.
 */
#include "ui/foundation/graphics/DrawingRoutines.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/win/Focus.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "ui/foundation/core/OSVersion.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/text/IndexedText.h"

using namespace win;

// Entry point of the platform's alpha blend. While it is null, AlphaBlendDC returns false without
// drawing, and BlendDCArea falls back to its own pixel loop.
TAlphaBlendFunc AlphaBlendEntry = nullptr;

namespace {

// Characters (code points) of a UTF-8 text: the platform's text calls count in them.
int CharCount(const String& Text) {
  int n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter such as
  // C3 A9 counts once.
  for (unsigned char c : Text) n += (c & 0xC0) != 0x80;
  return n;
}

// A negative Count means the whole text; zero stays zero and measures or draws nothing.
int CountOrWhole(const String& Text, int Count) { return Count < 0 ? CharCount(Text) : Count; }

// Holds a class-library canvas locked for the scope.
class CanvasLock {
 public:
  // The canvas must not be null and must outlive the lock, because the destructor unlocks it on
  // each way out of the scope.
  explicit CanvasLock(TCanvas* Canvas) : FCanvas(Canvas) { FCanvas->Lock(); }
  ~CanvasLock() { FCanvas->Unlock(); }
  CanvasLock(const CanvasLock&) = delete;
  CanvasLock& operator=(const CanvasLock&) = delete;

 private:
  TCanvas* FCanvas;
};

}  // namespace

// ---- rectangles and colours ----------------------------------------------------------------------

bool SameRectSize(const TRect& R1, const TRect& R2) {
  // Only the extents matter, not the positions: equal sizes let the blending code skip the scaling
  // step.
  return WidthOfRect(R1) == WidthOfRect(R2) && HeightOfRect(R1) == HeightOfRect(R2);
}

// Asks the screen's device context which colour it can really show. System colours are resolved to
// RGB first, and that RGB value is the answer when there is no screen context or the query fails.
TColor NearestScreenColor(TColor Colour) {
  const COLORREF rgb = ColorToRGB(Colour);
  HDC dc = GetDC(nullptr);
  if (!dc) return static_cast<TColor>(rgb);
  const COLORREF nearest = GetNearestColor(dc, rgb);
  ReleaseDC(nullptr, dc);
  return static_cast<TColor>(nearest == CLR_INVALID ? rgb : nearest);
}

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundToChannel(float X) {
  // Clamped before converting, so that no value is out of the integer range.
  return ClampColorChannel(static_cast<int>(std::nearbyint(std::clamp(X, -1.0f, 256.0f))));
}

// Adds up percentages of three system colours, channel by channel. The percentages may be negative
// and need not total 100, which is why the sum is clamped. With 14, 44 and 40, channel values of
// 200 (face), 50 (highlight) and 255 (window) give 28 + 22 + 102 = 152.
TColor MixSystemColors(std::int8_t FacePercent, std::int8_t HighlightPercent, std::int8_t WindowPercent) {
  const COLORREF face = ColorToRGB(clBtnFace);
  const COLORREF highlight = ColorToRGB(clHighlight);
  // With a pure black or pure white button face no mixing takes place and the plain highlight
  // colour is returned.
  if (face == 0 || face == 0xFFFFFF) return static_cast<TColor>(highlight);
  const COLORREF window = ColorToRGB(clWindow);
  auto mix = [&](BYTE f, BYTE h, BYTE w) {
    return static_cast<BYTE>(ClampColorChannel(MulDiv(f, FacePercent, 100) + MulDiv(h, HighlightPercent, 100) +
                                               MulDiv(w, WindowPercent, 100)));
  };
  return static_cast<TColor>(RGB(mix(GetRValue(face), GetRValue(highlight), GetRValue(window)),
                                 mix(GetGValue(face), GetGValue(highlight), GetGValue(window)),
                                 mix(GetBValue(face), GetBValue(highlight), GetBValue(window))));
}

TColor PressedMixColor() { return NearestScreenColor(MixSystemColors(14, 44, 40)); }

// The negative face share darkens the mix slightly: channel values of 200 (face), 50 (highlight)
// and 255 (window) give -4 + 15 + 184 = 195.
TColor HotTrackMixColor() { return NearestScreenColor(MixSystemColors(-2, 30, 72)); }

// Source-over blending in software, for a Colour whose channels are already multiplied by its own
// alpha; that is why s is scaled by the constant Alpha alone. With Alpha 255, a source channel of
// 128 with alpha 128 over 100 gives 128 + 0.498 * 100, rounded to 178.
void BlendPixel(TRGBQuad Colour, TRGBQuad& Pixel, BYTE Alpha) {
  const float c = static_cast<float>(Alpha) / 255.0f;
  const float a = c * static_cast<float>(Colour.rgbReserved);
  const float k = 1.0f - a / 255.0f;
  auto channel = [&](BYTE s, BYTE d) {
    return static_cast<BYTE>(RoundToChannel(c * static_cast<float>(s) + k * static_cast<float>(d)));
  };
  Pixel.rgbRed = channel(Colour.rgbRed, Pixel.rgbRed);
  Pixel.rgbGreen = channel(Colour.rgbGreen, Pixel.rgbGreen);
  Pixel.rgbBlue = channel(Colour.rgbBlue, Pixel.rgbBlue);
  // The alpha channel follows the same formula, so an opaque destination stays opaque: a + (1 - a
  // / 255) * 255 is 255.
  Pixel.rgbReserved = static_cast<BYTE>(RoundToChannel(a + k * static_cast<float>(Pixel.rgbReserved)));
}

// ---- bitmaps and device contexts ----------------------------------------------------------------

void BlitRect(HDC DestDC, HDC SrcDC, const TRect& DestRect, const TPoint& SrcTopLeft, DWORD Rop) {
  BitBlt(DestDC, DestRect.Left, DestRect.Top, WidthOfRect(DestRect), HeightOfRect(DestRect), SrcDC, SrcTopLeft.X,
         SrcTopLeft.Y, Rop);
}

// Negative extents become zero, so an inverted rectangle yields an empty bitmap. The caller owns
// the result.
TBitmap* NewBitmapSized(int Width, int Height, TPixelFormat PixelFormat) {
  auto* bitmap = new TBitmap;
  bitmap->SetPixelFormat(PixelFormat);
  bitmap->SetSize(std::max(0, Width), std::max(0, Height));
  return bitmap;
}

TBitmap* NewBitmapForSize(const TSize& Size, TPixelFormat PixelFormat) {
  return NewBitmapSized(Size.cx, Size.cy, PixelFormat);
}

TBitmap* NewBitmapForRect(const TRect& R, TPixelFormat PixelFormat) {
  return NewBitmapSized(WidthOfRect(R), HeightOfRect(R), PixelFormat);
}

// Returns a new bitmap in any case, empty when R has no extent; callers need no null check but
// must free it.
TBitmap* CopyDCAreaTo32Bit(HDC SrcDC, const TRect& R) {
  TBitmap* bitmap = NewBitmapForRect(R, pf32bit);
  if (!bitmap->Empty()) {
    HDC dc = bitmap->Canvas()->Handle();
    // Cleared first, alpha included, so that a copy that fails leaves zeros instead of undefined
    // pixels.
    PatBlt(dc, 0, 0, bitmap->Width(), bitmap->Height(), BLACKNESS);
    BitBlt(dc, 0, 0, bitmap->Width(), bitmap->Height(), SrcDC, R.Left, R.Top, SRCCOPY);
  }
  return bitmap;
}

void StretchBitmapInto(TBitmap* Dest, TBitmap* Source) {
  StretchBlt(Dest->Canvas()->Handle(), 0, 0, Dest->Width(), Dest->Height(), Source->Canvas()->Handle(), 0, 0,
             Source->Width(), Source->Height(), SRCCOPY);
}

// Draws an area of DestRect's size without scaling. SrcTopLeft is the offset into the bitmap.
void DrawBitmapToDC(HDC DestDC, TBitmap* Bitmap, const TRect& DestRect, const TPoint& SrcTopLeft, DWORD Rop) {
  // A palette device shows the picture's colours only while its palette is realised there; as a
  // background palette it leaves the foreground window's colours alone.
  HPALETTE oldPalette = nullptr;
  if (GetDeviceCaps(DestDC, BITSPIXEL) <= 8)
    if (HPALETTE palette = Bitmap->Palette()) {
      oldPalette = SelectPalette(DestDC, palette, TRUE);
      RealizePalette(DestDC);
    }
  if (IsWindows9xPlatform && GetDeviceCaps(DestDC, BITSPIXEL) == 32 && TBitmap::BitsOf(Bitmap->PixelFormat()) < 32) {
    // The 9x platform's trouble with fewer than 32 bits onto 32.
    std::unique_ptr<TBitmap> copy(NewBitmapForRect(DestRect, pf32bit));
    // The source offset is used up here: the copy holds just the wanted area, so the final blit
    // starts at (0, 0).
    BitBlt(copy->Canvas()->Handle(), 0, 0, copy->Width(), copy->Height(), Bitmap->Canvas()->Handle(), SrcTopLeft.X,
           SrcTopLeft.Y, SRCCOPY);
    TRGBColors pixels;
    if (GetBitmapColors(copy->Handle(), pixels, true)) {
      // The fourth byte is set to zero so that the 32-bit destination receives no leftover values
      // there.
      for (TRGBQuad& p : pixels) p.rgbReserved = 0;
      StoreBitmapColors(copy->Handle(), pixels, true);
    }
    BlitRect(DestDC, copy->Canvas()->Handle(), DestRect, TPoint(), Rop);
  } else {
    BlitRect(DestDC, Bitmap->Canvas()->Handle(), DestRect, SrcTopLeft, Rop);
  }
  // The old palette goes back only after the blit, which needs the bitmap's palette still
  // selected.
  if (oldPalette) SelectPalette(DestDC, oldPalette, TRUE);
}

// Per-pixel alpha is in use, so the source must be a 32-bit picture with premultiplied channels;
// Alpha scales it as a whole on top of that. False means that nothing was blended and the caller
// has to find another way.
bool AlphaBlendDC(HDC DestDC, HDC SrcDC, const TRect& DestRect, const TRect& SrcRect, BYTE Alpha) {
  if (!AlphaBlendEntry) return false;
  BLENDFUNCTION blend;
  blend.BlendOp = AC_SRC_OVER;
  blend.BlendFlags = 0;
  blend.SourceConstantAlpha = Alpha;
  blend.AlphaFormat = AC_SRC_ALPHA;
  return AlphaBlendEntry(DestDC, DestRect.Left, DestRect.Top, WidthOfRect(DestRect), HeightOfRect(DestRect), SrcDC,
                         SrcRect.Left, SrcRect.Top, WidthOfRect(SrcRect), HeightOfRect(SrcRect), blend) != FALSE;
}

// Blends SrcRect over DestRect, stretching when the sizes differ. Smooth matters only for a change
// of size: with equal rectangles the direct platform call is still allowed.
void BlendDCArea(HDC DestDC, HDC SrcDC, const TRect& DestRect, const TRect& SrcRect, bool Smooth, BYTE Alpha) {
  const bool smoothResize = Smooth && !SameRectSize(DestRect, SrcRect);
  if (!IsRunningUnderWow64 && !IsWindows9xPlatform && AlphaBlendAvailable() && !smoothResize) {
    AlphaBlendDC(DestDC, SrcDC, DestRect, SrcRect, Alpha);
    return;
  }
  if (RectHasNoArea(DestRect) || RectHasNoArea(SrcRect)) return;
  // In software: both areas copied out, the source brought to the destination's size, blended
  // over the copy of the destination, and the copy put back.
  std::unique_ptr<TBitmap> source(CopyDCAreaTo32Bit(SrcDC, SrcRect));
  std::unique_ptr<TBitmap> dest(CopyDCAreaTo32Bit(DestDC, DestRect));
  std::unique_ptr<TBitmap> scaled;
  TBitmap* blended = source.get();
  if (!SameRectSize(DestRect, SrcRect)) {
    scaled.reset(NewBitmapForRect(DestRect, pf32bit));
    if (Smooth)
      ResampleBitmap(source.get(), scaled.get(), true);
    else
      StretchBitmapInto(scaled.get(), source.get());
    blended = scaled.get();
  }
  const TRect area(0, 0, dest->Width(), dest->Height());
  // The platform call gets a second chance here, now between two bitmaps of equal size. Only when
  // it fails are the pixels blended one by one; if they cannot be read either, the unblended copy
  // of the destination is put back.
  if (!AlphaBlendDC(dest->Canvas()->Handle(), blended->Canvas()->Handle(), area, area, Alpha)) {
    TRGBColors src, dst;
    if (GetBitmapColors(blended->Handle(), src, true) && GetBitmapColors(dest->Handle(), dst, true) &&
        src.size() == dst.size()) {
      for (std::size_t i = 0; i < dst.size(); ++i) BlendPixel(src[i], dst[i], Alpha);
      StoreBitmapColors(dest->Handle(), dst, true);
    }
  }
  BitBlt(DestDC, DestRect.Left, DestRect.Top, dest->Width(), dest->Height(), dest->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void BlendBitmapToDC(HDC DestDC, TBitmap* AlphaBitmap, const TRect& DestRect, const TRect& SrcRect, bool Smooth,
                     BYTE Alpha) {
  BlendDCArea(DestDC, AlphaBitmap->Canvas()->Handle(), DestRect, SrcRect, Smooth, Alpha);
}

void BlendBitmapToBitmap(TBitmap* DestBitmap, TBitmap* SrcBitmap, const TRect& DestRect, const TRect& SrcRect,
                         bool Smooth, BYTE Alpha) {
  BlendDCArea(DestBitmap->Canvas()->Handle(), SrcBitmap->Canvas()->Handle(), DestRect, SrcRect, Smooth, Alpha);
}

// ---- resampling -----------------------------------------------------------------------------------

float LanczosKernel(float X) {
  auto sinc = [](float v) {
    // The limit at zero is given directly, because the formula below would divide zero by zero.
    if (v == 0.0f) return 1.0f;
    const float p = std::numbers::pi_v<float> * v;
    return std::sin(p) / p;
  };
  if (std::fabs(X) >= 3.0f) return 0.0f;
  return sinc(X) * sinc(X / 3.0f);
}

// Lists, for each target pixel along one axis, the source pixels it draws on and their weights in
// 1/256 units. Going from 4 to 7 pixels, target 1 lies at source position 0.5; its neighbours at
// distances 0.5, 1.5 and 2.5 weigh 156, -35 and 6.
TContributorList BuildContributors(int SourceExtent, int TargetExtent) {
  TContributorList list(static_cast<std::size_t>(std::max(0, TargetExtent)));
  if (SourceExtent <= 0 || TargetExtent <= 0) return list;
  // The usual ratio puts the first and last pixels of both extents on each other. With an extent
  // of 1 it would divide by zero or become zero itself, so the plain ratio is used.
  const double scale = (SourceExtent == 1 || TargetExtent == 1)
                           ? static_cast<double>(TargetExtent) / SourceExtent
                           : static_cast<double>(TargetExtent - 1) / (SourceExtent - 1);
  // When shrinking, the filter is widened so that source pixels between two target positions still
  // count: from 7 to 4 pixels the scale is 0.5, the width 2 and the support 6.
  const double width = scale >= 1.0 ? 1.0 : 1.0 / scale;
  const double support = 3.0 * width;
  // Indices outside the source are reflected at its edges (about -0.5 on the left, n - 0.5 on the
  // right) until they land inside: a wide support reaches past more than one edge.
  const int period = 2 * SourceExtent - 1;
  // For 4 source pixels the period is 7, so index 4 maps to 3 and index 5 to 2. The remainder
  // keeps the sign of j, hence the correction for negative values.
  auto reflect = [&](int j) {
    if (period <= 1) return 0;
    int m = j % period;
    if (m < 0) m += period;
    return m >= SourceExtent ? period - m : m;
  };
  for (int i = 0; i < TargetExtent; ++i) {
    const double centre = i / scale;
    TContributors& contributors = list[static_cast<std::size_t>(i)];
    for (int j = static_cast<int>(std::floor(centre - support)), last = static_cast<int>(std::ceil(centre + support));
         j <= last; ++j) {
      const float x = static_cast<float>((centre - j) / width);
      const float weight = LanczosKernel(x) / static_cast<float>(width) * 256.0f;
      const int w = static_cast<int>(std::nearbyint(weight));
      // Zero weights are dropped, so with equal extents each pixel keeps just itself at weight 256
      // and passes through unchanged. After reflection one source pixel may appear several times;
      // its weights simply add up.
      if (w != 0) contributors.push_back({reflect(j), w});
    }
  }
  return list;
}

namespace {

// Takes a sum back from 1/256 units. Negative filter weights can push it below 0 or above 255, so
// both ends are cut.
BYTE ClampWeighted(int Sum) { return static_cast<BYTE>(Sum < 0 ? 0 : std::min(255, Sum >> 8)); }

// Stride is the distance between neighbouring pixels on the filtered axis: 1 along a row, the row
// width down a column. Alpha is filtered like the colours.
TRGBQuad WeightedPixel(const TContributors& Contributors, const TRGBQuad* Pixels, std::size_t Stride) {
  int b = 0, g = 0, r = 0, a = 0;
  for (const TContributor& c : Contributors) {
    const TRGBQuad& p = Pixels[static_cast<std::size_t>(c.Pixel) * Stride];
    b += c.Weight * p.rgbBlue;
    g += c.Weight * p.rgbGreen;
    r += c.Weight * p.rgbRed;
    a += c.Weight * p.rgbReserved;
  }
  TRGBQuad out;
  out.rgbBlue = ClampWeighted(b);
  out.rgbGreen = ClampWeighted(g);
  out.rgbRed = ClampWeighted(r);
  out.rgbReserved = ClampWeighted(a);
  return out;
}

}  // namespace

// Resizes Source into Dest's present size. A null or empty bitmap on either side is a silent
// no-op, and so is a source whose pixels cannot be read.
void ResampleBitmap(TBitmap* Source, TBitmap* Dest, bool ForceLanczos) {
  if (!Source || !Dest) return;
  const int sw = Source->Width(), sh = Source->Height(), dw = Dest->Width(), dh = Dest->Height();
  if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return;
  CanvasLock sourceLock(Source->Canvas()), destLock(Dest->Canvas());
  // Unless the caller insists on Lanczos, NT platforms use the system's halftone stretch, and the
  // previous stretch mode is restored afterwards.
  if (!ForceLanczos && IsWindowsNTPlatform) {
    HDC dc = Dest->Canvas()->Handle();
    const int oldMode = SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, 0, 0, dw, dh, Source->Canvas()->Handle(), 0, 0, sw, sh, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
    return;
  }
  TRGBColors source;
  if (!GetBitmapColors(Source->Handle(), source, true)) return;
  // Horizontally into the destination's width, then vertically into its height.
  const TContributorList horz = BuildContributors(sw, dw);
  const TContributorList vert = BuildContributors(sh, dh);
  // The intermediate picture already has the target width but still the source height; the
  // vertical pass therefore steps through it with a stride of dw.
  TRGBColors between(static_cast<std::size_t>(dw) * sh);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < dw; ++x)
      between[static_cast<std::size_t>(y) * dw + x] =
          WeightedPixel(horz[static_cast<std::size_t>(x)], &source[static_cast<std::size_t>(y) * sw], 1);
  TRGBColors result(static_cast<std::size_t>(dw) * dh);
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x)
      result[static_cast<std::size_t>(y) * dw + x] =
          WeightedPixel(vert[static_cast<std::size_t>(y)], &between[static_cast<std::size_t>(x)], static_cast<std::size_t>(dw));
  StoreBitmapColors(Dest->Handle(), result, true);
}

// ---- cursor -------------------------------------------------------------------------------------------

void CurrentCursorExtent(TSize& Size) {
  Size = TSize(GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR));
  ICONINFO info;
  HCURSOR cursor = GetCursor();
  if (!cursor || !GetIconInfo(cursor, &info)) return;
  BITMAP mask;
  if (ReadBitmapData(info.hbmMask, mask) && mask.bmBitsPixel == 1 && mask.bmWidth > 0) {
    Size.cx = mask.bmWidth;
    // A cursor without a colour bitmap keeps its AND mask above its XOR mask in one bitmap.
    const bool hasXorHalf = info.hbmColor == nullptr;
    const int andHeight = hasXorHalf ? mask.bmHeight / 2 : mask.bmHeight;
    TRGBColors pixels;
    if (GetBitmapColors(info.hbmMask, pixels, true)) {
      auto lowestRow = [&](int first, int count, auto inked) {
        for (int y = first + count - 1; y >= first; --y)
          for (int x = 0; x < mask.bmWidth; ++x)
            if (inked(pixels[static_cast<std::size_t>(y) * mask.bmWidth + x])) return y - first;
        return -1;
      };
      // In an AND mask black means that the cursor covers the pixel and white lets the screen
      // through.
      auto opaque = [](const TRGBQuad& p) { return (p.rgbRed | p.rgbGreen | p.rgbBlue) != 0xFF; };
      auto notBlack = [](const TRGBQuad& p) { return (p.rgbRed | p.rgbGreen | p.rgbBlue) != 0; };
      int row = lowestRow(0, andHeight, opaque);
      // A cursor that only inverts the screen has an all-white AND half, so its shape is sought in
      // the XOR half. The row is counted from the start of that half, which keeps it comparable.
      if (row < 0 && hasXorHalf) row = lowestRow(andHeight, andHeight, notBlack);
      // A lowest row of 20 with the hot spot at row 5 gives 16. With no visible row the system
      // height stays.
      if (row >= 0) Size.cy = row + 1 - static_cast<int>(info.yHotspot);
    }
  }
  // GetIconInfo creates these bitmaps for its caller, so they must be deleted here or each call
  // would leak them.
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
}

// ---- text on a device context -------------------------------------------------------------------

UINT TextFlagsToDrawTextFormat(LibraryTextFlags Flags) {
  UINT format = 0;
  if (Flags & ltfAlignRight) format |= DT_RIGHT;
  if (Flags & ltfCenterHorz) format |= DT_CENTER;
  if (Flags & ltfAlignBottom) format |= DT_BOTTOM;
  if (Flags & ltfCenterVert) format |= DT_VCENTER;
  if (Flags & ltfSingleLine) format |= DT_SINGLELINE;
  if (Flags & ltfNoClip) format |= DT_NOCLIP;
  if (Flags & ltfExpandTabs) format |= DT_EXPANDTABS;
  if (!(Flags & ltfShowPrefix)) format |= DT_NOPREFIX;
  else if (Flags & ltfHidePrefix) format |= DT_HIDEPREFIX;
  if (Flags & ltfWordBreak) {
    format |= DT_WORDBREAK;
    // DT_EDITCONTROL lets DrawText break inside a word that is wider than the line.
    // ltfNoFullWidthCharBreak therefore takes effect only together with ltfNoWordSplit.
    if (!(Flags & ltfNoWordSplit))
      format |= DT_EDITCONTROL;
    else if (Flags & ltfNoFullWidthCharBreak)
      format |= DT_NOFULLWIDTHCHARBREAK;
  }
  if (Flags & ltfEndEllipsis) format |= DT_END_ELLIPSIS;
  if (Flags & ltfMeasureOnly) format |= DT_CALCRECT;
  if (Flags & ltfPathEllipsis) format |= DT_PATH_ELLIPSIS;
  return format;
}

// Size is left untouched on failure, so callers should initialise it or test the result.
bool MeasureTextOnDC(HDC DC, const String& Text, TSize& Size, int Count) {
  SIZE size{};
  const bool ok = GetTextExtentPoint32(DC, Text.c_str(), CountOrWhole(Text, Count), &size) != FALSE;
  if (ok) Size = size;
  return ok;
}

// R is both input and output, because DT_CALCRECT formats return the measured rectangle through
// it. clDefault keeps the context's text colour, and the colour and background mode are put back
// after drawing.
int DrawTextOnDC(HDC DC, const String& Text, TRect& R, UINT Format, int Count, TColor TextColour, int BkMode) {
  const bool setColour = TextColour != clDefault;
  const COLORREF oldColour = setColour ? SetTextColor(DC, ColorToRGB(TextColour)) : 0;
  const int oldMode = SetBkMode(DC, BkMode);
  RECT rc = R;
  const int result = DrawText(DC, Text.c_str(), CountOrWhole(Text, Count), &rc, Format);
  R = rc;
  SetBkMode(DC, oldMode);
  if (setColour) SetTextColor(DC, oldColour);
  return result;
}

int DrawTextOnCanvas(TCanvas* Canvas, const String& Text, const TRect& R, UINT Format, TColor TextColour) {
  TRect r = R;
  return DrawTextOnDC(Canvas->Handle(), Text, r, Format, -1, TextColour, TRANSPARENT);
}

int DrawTextRotated(TcxCanvas* Canvas, const String& Text, const TRect& R, UINT Format, TColor TextColour,
                    TcxRotationCode Rotation) {
  if (Rotation == rcNone) return DrawTextOnCanvas(Canvas->Canvas(), Text, R, Format, TextColour);
  if (RectHasNoArea(R)) return 0;
  // The area is turned so that the text can be drawn horizontally on it, then turned back.
  static constexpr TcxRotationCode kInverse[] = {rcNone, rcTurnRight, rcTurnLeft, rcHalfTurn};
  std::unique_ptr<TBitmap> area(NewBitmapForRect(R, pf32bit));
  BitBlt(area->Canvas()->Handle(), 0, 0, area->Width(), area->Height(), Canvas->DeviceContext(), R.Left, R.Top,
         SRCCOPY);
  RotateBitmapPixels(area.get(), kInverse[Rotation], false);
  area->Canvas()->Font()->Assign(Canvas->ActiveFont());
  TRect textRect(0, 0, area->Width(), area->Height());
  // The handle is requested after the font was assigned, since asking for it is what selects the
  // font into the context.
  const int result = DrawTextOnDC(area->Canvas()->Handle(), Text, textRect, Format, -1, TextColour, TRANSPARENT);
  RotateBitmapPixels(area.get(), Rotation, false);
  BitBlt(Canvas->DeviceContext(), R.Left, R.Top, WidthOfRect(R), HeightOfRect(R), area->Canvas()->Handle(), 0, 0,
         SRCCOPY);
  return result;
}

bool TextOutOnDC(HDC DC, const String& Text, const TPoint& Point, const TRect& ClipRect, UINT Options, int Count) {
  RECT rc = ClipRect;
  return ExtTextOut(DC, Point.X, Point.Y, Options, &rc, Text.c_str(), static_cast<UINT>(CountOrWhole(Text, Count)),
                    nullptr) != FALSE;
}

// Measures on the shared screen canvas. The font and size stay on that canvas, so a null Font
// measures with whatever was assigned last. Size is zero when the shared canvas is no longer
// available.
void FontTextExtent(TFont* Font, const String& Text, int FontSize, TSize& Size) {
  Size = TSize();
  TcxScreenCanvas* canvas = ScreenCanvasInstance();
  if (!canvas) return;
  if (Font) canvas->AssignFont(Font);
  // The size is applied after the font, because assigning the font would overwrite it.
  if (FontSize != 0) canvas->ActiveFont()->SetSize(FontSize);
  canvas->MeasureText(Text, Size);
  canvas->ReleaseScreenDC();
}

int FontTextWidth(TFont* Font, const String& Text, int FontSize) {
  TSize size;
  FontTextExtent(Font, Text, FontSize, size);
  return size.cx;
}

int FontTextHeight(TFont* Font, const String& Text, int FontSize) {
  TSize size;
  FontTextExtent(Font, Text, FontSize, size);
  return size.cy;
}

void TextSizeOnDC(HDC DC, const String& Text, TSize& Size) {
  TRect r;
  CalcTextRectForLines(DC, Text, 1, false, r);
  Size = TSize(r.Right, r.Bottom);
}

// Finds a rectangle for Text within LineCount rows; zero or less sets a practically unlimited
// height of 32000. Three rows of 16 pixels give a limit of 48. FixHeight stretches or cuts the
// result to exactly that limit.
void CalcTextRectForLines(HDC DC, const String& Text, int LineCount, bool FixHeight, TRect& R) {
  const int length = CharCount(Text);
  auto measure = [&](int Width, UINT Format) {
    RECT rc{0, 0, Width, 0};
    // DT_NOPREFIX is not passed, so a single ampersand counts as an accelerator mark and adds no
    // width.
    DrawText(DC, Text.c_str(), length, &rc, DT_CALCRECT | Format);
    return TRect(rc);
  };
  int limit = 32000;
  if (LineCount > 0) {
    SIZE row{};
    GetTextExtentPoint32(DC, "Wg", 2, &row);
    limit = LineCount * row.cy;
  }
  if (LineCount == 1) {
    R = measure(0, DT_SINGLELINE);
  } else {
    // The narrowest width whose wrapped text still fits the height, between the longest word and
    // the whole text on one line.
    int lo = measure(1, DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK).Right;
    int hi = measure(0, DT_SINGLELINE).Right;
    auto tooTall = [&](int Width) { return HeightOfRect(measure(Width, DT_WORDBREAK)) > limit; };
    // Bisection: hi holds a width that fits or the one-line width, lo a width found too tall or
    // the untested longest word. From 40 and 200 with 90 as the narrowest fit, it closes in on 89
    // and 90.
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      if (tooTall(mid))
        lo = mid;
      else
        hi = mid;
    }
    // The starting lo may never have been tested, so it is checked once more before hi is taken.
    R = measure(tooTall(lo) ? hi : lo, DT_WORDBREAK);
  }
  if (FixHeight) R.Bottom = R.Top + limit;
}

// Breaks Text greedily at blanks and line breaks to fit R's width, and adds the lines to Strings
// without clearing it. At ten pixels a character and a width of 50, "ab cd efghijkl m" gives "ab
// cd", "efghijkl" and "m".
void WrapTextToLines(const String& Text, TcxCanvas* Canvas, const TRect& R, TStrings* Strings) {
  if (Text.empty() || !Canvas || !Strings) return;
  const TIndexedText text(Text);
  HDC dc = Canvas->DeviceContext();
  const int maxWidth = WidthOfRect(R);
  auto widthOf = [&](int From, int To) {
    TSize size;
    TextSizeOnDC(dc, text.Slice(From, To), size);
    return size.cx;
  };
  auto isBlank = [](char32_t c) { return c == U' ' || c == U'\t'; };
  auto isBreak = [](char32_t c) { return c == U'\r' || c == U'\n'; };
  auto append = [&](int From, int To) {
    Strings->Add(text.Slice(From, To));
  };

  const int n = text.Length();
  int lineStart = 0, i = 0;
  bool wordOnLine = false;  // a word has fitted on the current line
  // End of the last word that fitted; closing a line here leaves out the blanks before the next
  // word.
  int fittedEnd = 0;
  while (i < n) {
    if (isBreak(text[i])) {
      // A whole run of break characters closes one line, so "a", two line feeds and "b" give two
      // lines, with no empty one between.
      append(lineStart, i);
      while (i < n && isBreak(text[i])) ++i;
      lineStart = i;
      wordOnLine = false;
      continue;
    }
    if (isBlank(text[i])) {
      ++i;
      continue;
    }
    int wordEnd = i;
    while (wordEnd < n && !isBlank(text[wordEnd]) && !isBreak(text[wordEnd])) ++wordEnd;
    // The line is measured from its start each time, so the blanks between words count towards its
    // width.
    if (widthOf(lineStart, wordEnd) > maxWidth) {
      // The line closes before this word; the word starts the next one, alone when it is too wide
      // for any line. Before a first word that is too wide there is nothing to close.
      if (wordOnLine) append(lineStart, fittedEnd);
      lineStart = i;
      wordOnLine = false;
      if (widthOf(i, wordEnd) > maxWidth) {
        append(i, wordEnd);
        lineStart = wordEnd;
        while (lineStart < n && isBlank(text[lineStart])) ++lineStart;
        i = lineStart;
        continue;
      }
    }
    wordOnLine = true;
    fittedEnd = wordEnd;
    i = wordEnd;
  }
  // What remains after the loop is the last line, including any trailing blanks.
  if (lineStart < n) append(lineStart, n);
}

// ---- windows and GDI objects --------------------------------------------------------------------

void InvalidateWindowRect(HWND Wnd, const TRect& R, bool Erase) {
  RECT rc = R;
  InvalidateRect(Wnd, &rc, Erase ? TRUE : FALSE);
}

void InvalidateWholeWindow(HWND Wnd, bool Erase) { InvalidateRect(Wnd, nullptr, Erase ? TRUE : FALSE); }

// In this and the next three readers, false means the handle could not be read, and Data must then
// not be relied on.
bool ReadBitmapData(HBITMAP Handle, BITMAP& Data) { return GetObject(Handle, sizeof Data, &Data) != 0; }

bool ReadBrushData(HBRUSH Handle, LOGBRUSH& Data) { return GetObject(Handle, sizeof Data, &Data) != 0; }

bool ReadFontData(HFONT Handle, LOGFONT& Data) { return GetObject(Handle, sizeof Data, &Data) != 0; }

bool ReadPenData(HPEN Handle, LOGPEN& Data) { return GetObject(Handle, sizeof Data, &Data) != 0; }
