/*
 * Holds one icon handle, and reads and writes it in the ICO file format. LoadFromStream picks the
 * image nearest the current width and height, builds a colour and a mask bitmap from it and joins
 * them into an icon, keeping the file's bytes in FFile. SaveToStream writes those bytes back, or
 * builds a one-image file when there are none. FFile must therefore always belong to FHandle, so
 * whatever replaces or gives up the handle also replaces or clears FFile. Assign copies by saving
 * one icon and loading the other.
 */
#include "platform/classes/Icon.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

[[noreturn]] void InvalidIcon() { throw EInvalidGraphic(SInvalidIcon); }

std::uint32_t IconU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t IconU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
void PutIcon32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}
void PutIcon16(std::vector<std::uint8_t>& v, std::uint16_t x) {
  v.push_back(static_cast<std::uint8_t>(x));
  v.push_back(static_cast<std::uint8_t>(x >> 8));
}
// Bytes in a bitmap row, rounded up to a multiple of 4: 33 pixels of 1 bit take 8 bytes, 5 pixels
// of 24 bits take 16.
int Stride(int w, int bits) { return ((w * bits + 31) / 32) * 4; }

// A section of the given depth with `table`, bottom row first, taking `rows` as its bits.
win::HBITMAP Section(int w, int h, int bits, const std::uint8_t* table, int tableCount, const std::uint8_t* rows) {
  // Room for the largest colour table, 256 entries, whatever tableCount is; a larger count would
  // overrun it.
  std::vector<std::uint8_t> buf(sizeof(win::BITMAPINFOHEADER) + 256 * sizeof(win::RGBQUAD));
  auto* bi = reinterpret_cast<win::BITMAPINFO*>(buf.data());
  bi->bmiHeader = win::BITMAPINFOHEADER{};
  bi->bmiHeader.biWidth = w;
  bi->bmiHeader.biHeight = h;
  bi->bmiHeader.biBitCount = static_cast<win::WORD>(bits);
  bi->bmiHeader.biClrUsed = static_cast<win::DWORD>(tableCount);
  if (tableCount) std::memcpy(buf.data() + sizeof(win::BITMAPINFOHEADER), table, static_cast<std::size_t>(tableCount) * 4);
  void* out = nullptr;
  win::HBITMAP b = win::CreateDIBSection(nullptr, bi, win::DIB_RGB_COLORS, &out, nullptr, 0);
  if (!b) InvalidIcon();
  // A positive biHeight makes the section bottom-up, the row order of an icon file, so the rows
  // are copied in one block.
  std::memcpy(out, rows, static_cast<std::size_t>(Stride(w, bits)) * static_cast<std::size_t>(h));
  return b;
}

// The bitmap's pixels as 32-bit values, bottom row first.
std::vector<std::uint32_t> Pixels32(win::HBITMAP bmp, int w, int h) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  win::BITMAPINFO bi{};
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biBitCount = 32;
  win::HDC dc = win::CreateCompatibleDC(nullptr);
  win::GetDIBits(dc, bmp, 0, static_cast<win::UINT>(h), px.data(), &bi, win::DIB_RGB_COLORS);
  win::DeleteDC(dc);
  return px;
}

}  // namespace

TIcon::~TIcon() { FreeIcon(); }

void TIcon::FreeIcon() {
  if (FHandle) win::DestroyIcon(FHandle);
  FHandle = nullptr;
}

// The size can be chosen only while no icon is held; it then tells LoadFromStream which image to
// prefer.
void TIcon::SetWidth(int Value) {
  if (FHandle) throw EInvalidGraphicOperation(SChangeIconSize);
  FWidth = Value;
}

void TIcon::SetHeight(int Value) {
  if (FHandle) throw EInvalidGraphicOperation(SChangeIconSize);
  FHeight = Value;
}

void TIcon::SetHandle(win::HICON Value) {
  // Without this, FreeIcon below would destroy the very handle being set.
  if (Value == FHandle) return;
  win::ICONINFO ii;
  int w = FWidth, h = FHeight;
  if (Value) {
    if (!win::GetIconInfo(Value, &ii)) InvalidIcon();
    win::BITMAP bm;
    win::HBITMAP sizeOf = ii.hbmColor ? ii.hbmColor : ii.hbmMask;
    if (win::GetObject(sizeOf, sizeof bm, &bm)) {
      w = bm.bmWidth;
      // An icon without a colour bitmap stacks two masks in one, so a bitmap 64 high means an icon
      // 32 high.
      h = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    }
    // GetIconInfo hands out new bitmaps, which the caller must delete.
    win::DeleteObject(ii.hbmMask);
    if (ii.hbmColor) win::DeleteObject(ii.hbmColor);
  }
  FreeIcon();
  FHandle = Value;
  FWidth = w;
  FHeight = h;
  FFile.clear();
  Changed(this);
}

// Passes ownership to the caller, so the icon is not destroyed here; the width and height stay as
// they were.
win::HICON TIcon::ReleaseHandle() {
  win::HICON h = FHandle;
  FHandle = nullptr;
  FFile.clear();
  Changed(this);
  return h;
}

void TIcon::Assign(TPersistent* Source) {
  if (!Source) {
    FreeIcon();
    FFile.clear();
    Changed(this);
    return;
  }
  if (auto* i = dynamic_cast<TIcon*>(Source)) {
    if (i == this) return;
    if (!i->FHandle) {
      Assign(nullptr);
      return;
    }
    TMemoryStream m;
    i->SaveToStream(&m);
    m.SetPosition(0);
    int w = FWidth, h = FHeight;
    // The source's size is taken first so that loading picks the image the source shows, not the
    // one nearest this icon's old size. It is put back if loading fails.
    FWidth = i->FWidth;
    FHeight = i->FHeight;
    try {
      LoadFromStream(&m);
    } catch (...) {
      FWidth = w;
      FHeight = h;
      throw;
    }
    return;
  }
  inherited::Assign(Source);
}

void TIcon::LoadFromStream(TStream* Stream) {
  std::int64_t size = Stream->Size() - Stream->Position();
  if (size < 6 || size > std::numeric_limits<std::int32_t>::max()) InvalidIcon();
  std::vector<std::uint8_t> file(static_cast<std::size_t>(size));
  Stream->ReadBuffer(file.data(), static_cast<std::int32_t>(size));
  const std::uint8_t* d = file.data();
  if (IconU16(d) != 0 || IconU16(d + 2) != 1) InvalidIcon();
  std::size_t count = IconU16(d + 4);
  // Each directory entry takes 16 bytes after the 6-byte header; dividing the room left avoids any
  // overflow.
  if (count == 0 || (file.size() - 6) / 16 < count) InvalidIcon();

  // The entry nearest the chosen size, the deepest of equals.
  std::size_t best = 0;
  long bestScore = std::numeric_limits<long>::max();
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t* e = d + 6 + k * 16;
    // The size bytes cannot hold 256, so the format writes it as 0.
    int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256, bits = IconU16(e + 6);
    // The factor 64 lets size outweigh depths up to 32. For a chosen 32 by 32, an image of that
    // size scores -32 at 32 bits and -8 at 8 bits, while a 16 by 16 one at 32 bits scores 2016.
    long score = (std::labs(w - FWidth) + std::labs(h - FHeight)) * 64 - bits;
    if (score < bestScore) {
      bestScore = score;
      best = k;
    }
  }
  const std::uint8_t* e = d + 6 + best * 16;
  std::size_t bytes = IconU32(e + 8), offset = IconU32(e + 12);
  // The offset is checked first, so the subtraction cannot wrap below zero.
  if (offset > file.size() || bytes > file.size() - offset || bytes < 40) InvalidIcon();
  const std::uint8_t* img = d + offset;
  // These bytes begin a PNG image, which is refused; only uncompressed bitmaps are read.
  if (img[0] == 0x89 && img[1] == 'P') InvalidIcon();
  std::uint32_t headerSize = IconU32(img);
  if (headerSize < 40 || headerSize > bytes) InvalidIcon();
  auto w = static_cast<std::int32_t>(IconU32(img + 4));
  auto h2 = static_cast<std::int32_t>(IconU32(img + 8));
  int bits = IconU16(img + 14);
  std::uint32_t compression = IconU32(img + 16), used = IconU32(img + 32);
  if (w <= 0 || w > 1024 || h2 <= 0 || h2 > 2048 || h2 % 2 || compression != win::BI_RGB) InvalidIcon();
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) InvalidIcon();
  // The header's height counts the colour rows and the mask rows together.
  int h = h2 / 2;
  // A count of 0, or one not below the depth's maximum, means the full table: 256 entries at 8
  // bits.
  std::size_t tableCount = bits <= 8 ? (used && used < (1u << bits) ? used : 1u << bits) : 0;
  std::size_t colorAt = headerSize + tableCount * 4;
  std::size_t colorBytes = static_cast<std::size_t>(Stride(w, bits)) * static_cast<std::size_t>(h);
  std::size_t maskBytes = static_cast<std::size_t>(Stride(w, 1)) * static_cast<std::size_t>(h);
  // Header, table, colour rows and mask rows must all fit. A 32 by 32 image at 4 bits needs 40 +
  // 64 + 512 + 128 = 744 bytes.
  if (colorAt > bytes || bytes - colorAt < colorBytes + maskBytes) InvalidIcon();

  static const std::uint8_t mono[8] = {0, 0, 0, 0, 255, 255, 255, 0};
  win::HBITMAP color = Section(w, h, bits, img + headerSize, static_cast<int>(tableCount), img + colorAt);
  win::HBITMAP mask = nullptr;
  try {
    mask = Section(w, h, 1, mono, 2, img + colorAt + colorBytes);
  } catch (...) {
    win::DeleteObject(color);
    throw;
  }
  win::ICONINFO ii;
  ii.hbmColor = color;
  ii.hbmMask = mask;
  win::HICON icon = win::CreateIconIndirect(&ii);
  // CreateIconIndirect copies both bitmaps, so they are deleted whether it succeeded or not.
  win::DeleteObject(color);
  win::DeleteObject(mask);
  if (!icon) InvalidIcon();
  // The old icon goes only now that nothing can be refused any more, so a bad file leaves it in
  // place.
  FreeIcon();
  FHandle = icon;
  FWidth = w;
  FHeight = h;
  // The whole file is kept, so saving also writes the images that were not chosen.
  FFile.swap(file);
  Changed(this);
}

void TIcon::SaveToStream(TStream* Stream) {
  if (!FHandle) return;
  if (!FFile.empty()) {
    Stream->WriteBuffer(FFile.data(), static_cast<std::int32_t>(FFile.size()));
    return;
  }
  // An icon made elsewhere is written as one 32-bit image with its mask.
  win::ICONINFO ii;
  if (!win::GetIconInfo(FHandle, &ii)) InvalidIcon();
  int w = FWidth, h = FHeight;
  std::vector<std::uint32_t> color = ii.hbmColor ? Pixels32(ii.hbmColor, w, h) : std::vector<std::uint32_t>();
  std::vector<std::uint32_t> mask = Pixels32(ii.hbmMask, w, h);
  win::DeleteObject(ii.hbmMask);
  if (ii.hbmColor) win::DeleteObject(ii.hbmColor);
  // Without a colour bitmap the pixels are written as black.
  if (color.empty()) color.assign(mask.size(), 0);
  int maskStride = Stride(w, 1);
  std::vector<std::uint8_t> maskBits(static_cast<std::size_t>(maskStride) * static_cast<std::size_t>(h), 0);
  // Packs the mask to one bit per pixel, leftmost pixel in the highest bit: x = 10 sets 0x20 in
  // byte 1 of its row. Both sides run bottom row first, so y needs no flipping.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] & 0xFFFFFF)
        maskBits[static_cast<std::size_t>(y * maskStride + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  // Header, colour and mask: 40 + 4096 + 128 = 4264 bytes for 32 by 32.
  auto imageBytes = static_cast<std::uint32_t>(40 + color.size() * 4 + maskBits.size());
  std::vector<std::uint8_t> out;
  PutIcon16(out, 0);
  PutIcon16(out, 1);
  PutIcon16(out, 1);
  out.push_back(static_cast<std::uint8_t>(w >= 256 ? 0 : w));
  out.push_back(static_cast<std::uint8_t>(h >= 256 ? 0 : h));
  out.push_back(0);
  out.push_back(0);
  PutIcon16(out, 1);
  PutIcon16(out, 32);
  PutIcon32(out, imageBytes);
  // The image starts right after the 6-byte header and its single 16-byte entry.
  PutIcon32(out, 22);
  PutIcon32(out, 40);
  PutIcon32(out, static_cast<std::uint32_t>(w));
  // Doubled to count the mask rows too, as LoadFromStream expects.
  PutIcon32(out, static_cast<std::uint32_t>(h * 2));
  PutIcon16(out, 1);
  PutIcon16(out, 32);
  // The last six header fields; zero means no compression and no colour table.
  for (int i = 0; i < 6; ++i) PutIcon32(out, 0);
  for (std::uint32_t p : color) PutIcon32(out, p);
  out.insert(out.end(), maskBits.begin(), maskBits.end());
  Stream->WriteBuffer(out.data(), static_cast<std::int32_t>(out.size()));
}

// Stretches the icon to fill Rect, applying its mask; without an icon nothing is drawn.
void TIcon::Draw(TCanvas* ACanvas, const win::RECT& Rect) {
  if (!FHandle) return;
  win::DrawIconEx(DrawHandle(ACanvas), Rect.left, Rect.top, FHandle, Rect.right - Rect.left, Rect.bottom - Rect.top, 0,
                  nullptr, win::DI_NORMAL);
}
