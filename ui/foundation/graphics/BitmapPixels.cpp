/*
 * Moves whole bitmaps between GDI and arrays of 32-bit pixels. The handle-based reads and writes
 * first ask GDI for the bitmap's size, then run GetDIBits or SetDIBits through TransferPixels,
 * which supplies the header and a temporary context; CopyScanLinesToColors instead copies a
 * TBitmap's rows directly. The array functions add the sizing and length check that the
 * raw-pointer ones leave to the caller.
 */
#include "ui/foundation/graphics/BitmapPixels.h"

#include <cstring>

#include "platform/classes/Bitmap.h"

namespace {

bool BitmapSize(win::HBITMAP Bitmap, int& Width, int& Height) {
  win::BITMAP bm;
  if (!Bitmap || win::GetObject(Bitmap, sizeof(bm), &bm) == 0) return false;
  Width = bm.bmWidth;
  Height = bm.bmHeight;
  return Width > 0 && Height > 0;
}

// Through a memory context compatible with the screen, as the platform wants a context for the
// colour format even of 32-bit transfers.
template <class Transfer>
bool TransferPixels(win::HBITMAP Bitmap, bool TopDown, Transfer transfer) {
  int width = 0, height = 0;
  if (!BitmapSize(Bitmap, width, height)) return false;
  win::BITMAPINFO info;
  FillPixelsBitmapInfo(info, width, height, TopDown);
  win::HDC dc = win::CreateCompatibleDC(nullptr);
  if (!dc) return false;
  // Both transfers return the number of scan lines handled, so 0 means failure.
  const int lines = transfer(dc, static_cast<win::UINT>(height), &info);
  win::DeleteDC(dc);
  return lines != 0;
}

}  // namespace

void FillPixelsBitmapInfo(win::BITMAPINFO& Info, int Width, int Height, bool TopDown) {
  Info = win::BITMAPINFO();
  Info.bmiHeader.biSize = sizeof(win::BITMAPINFOHEADER);
  Info.bmiHeader.biWidth = Width;
  Info.bmiHeader.biHeight = TopDown ? -Height : Height;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  Info.bmiHeader.biCompression = win::BI_RGB;
}

bool ReadBitmapPixels(win::HBITMAP Bitmap, void* Bits, bool TopDown) {
  return TransferPixels(Bitmap, TopDown, [&](win::HDC dc, win::UINT lines, win::BITMAPINFO* info) {
    return win::GetDIBits(dc, Bitmap, 0, lines, Bits, info, win::DIB_RGB_COLORS);
  });
}

bool WriteBitmapPixels(win::HBITMAP Bitmap, const void* Bits, bool TopDown) {
  return TransferPixels(Bitmap, TopDown, [&](win::HDC dc, win::UINT lines, win::BITMAPINFO* info) {
    return win::SetDIBits(dc, Bitmap, 0, lines, Bits, info, win::DIB_RGB_COLORS);
  });
}

bool GetBitmapColors(win::HBITMAP Bitmap, TRGBColors& Colors, bool TopDown) {
  int width = 0, height = 0;
  if (!BitmapSize(Bitmap, width, height)) {
    Colors.clear();
    return false;
  }
  Colors.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), TRGBQuad());
  // If the transfer fails, Colors still has the bitmap's full length, so callers must go by the
  // result and not by whether Colors is empty.
  return ReadBitmapPixels(Bitmap, Colors.data(), TopDown);
}

bool StoreBitmapColors(win::HBITMAP Bitmap, const TRGBColors& Colors, bool TopDown) {
  int width = 0, height = 0;
  if (!BitmapSize(Bitmap, width, height)) return false;
  // The platform would read past a short array.
  if (Colors.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return false;
  return WriteBitmapPixels(Bitmap, Colors.data(), TopDown);
}

int BitmapBitsPerPixel(win::HBITMAP Bitmap) {
  win::BITMAP bm;
  if (!Bitmap || win::GetObject(Bitmap, sizeof(bm), &bm) == 0) return 0;
  return bm.bmBitsPixel;
}

bool BitmapUsesAlpha(win::HBITMAP Bitmap) {
  // Lower depths hold no alpha byte of their own, so they are turned away before the whole bitmap
  // is read.
  if (BitmapBitsPerPixel(Bitmap) <= 31) return false;
  TRGBColors colors;
  if (!GetBitmapColors(Bitmap, colors, false)) return false;
  for (const TRGBQuad& c : colors)
    if (c.rgbReserved != 0) return true;
  return false;
}

TRGBQuad ColorToRGBQuad(std::int32_t Color, win::BYTE Alpha) {
  // A negative value names a system colour by its low byte.
  const win::COLORREF rgb = Color < 0 ? win::GetSysColor(Color & 0xFF) : static_cast<win::COLORREF>(Color) & 0x00FFFFFF;
  TRGBQuad q;
  // A COLORREF keeps red in its low byte while the quad starts with blue: 0x0000FF gives rgbRed
  // 255 and rgbBlue 0.
  q.rgbBlue = win::GetBValue(rgb);
  q.rgbGreen = win::GetGValue(rgb);
  q.rgbRed = win::GetRValue(rgb);
  q.rgbReserved = Alpha;
  return q;
}

void CopyScanLinesToColors(TBitmap* Bitmap, TRGBColors& Colors) {
  if (!Bitmap || Bitmap->PixelFormat() != pf32bit) return;
  const int width = Bitmap->Width(), height = Bitmap->Height();
  const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (Colors.size() != count) Colors.resize(count);
  const auto rowBytes = static_cast<std::size_t>(width) * sizeof(TRGBQuad);
  // Rows are fetched one at a time because ScanLine(0) is the top row wherever it lies in memory;
  // the rowBytes test keeps a bitmap of width 0 from indexing an empty Colors.
  for (int y = 0; y < height && rowBytes; ++y)
    std::memcpy(&Colors[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)], Bitmap->ScanLine(y), rowBytes);
}
