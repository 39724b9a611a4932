/*
 * Keeps lists of equally sized small images behind opaque handles and draws them through GDI, as
 * the Win32 image list calls do. A handle is looked up in one shared table that owns the list
 * objects. Bitmaps and icons coming in are first turned into plain pixel and mask arrays, cut or
 * scaled to the list's size, and stored; GDI objects are built from those arrays again when
 * something is drawn or handed out. Code that changes stored pixels, masks or their number must
 * also drop the cached sheet of bitmaps, or callers would get outdated pictures. A list can also
 * be turned into a byte block and rebuilt from it.
 */
#include "platform/gdi/ImageList.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "platform/gdi/Internal.h"
#include "platform/system/HandleTable.h"

namespace {

using namespace win;
using platform::gdi::ToPixel;

// `images` and `masks` run in parallel: entry k of both describes image k, and each entry holds
// Area() elements. Code that adds, removes or resizes one must do the same to the other. Masks are
// kept even when the list has no ILC_MASK flag, so that indexing stays uniform.
struct ImageListObj {
  int cx = 16, cy = 16;
  UINT flags = 0;
  // Pixels 0xAARRGGBB, top row first; masks one byte a pixel, 1 where transparent.
  std::vector<std::vector<std::uint32_t>> images;
  std::vector<std::vector<std::uint8_t>> masks;
  // CLR_NONE means that no background is painted behind the images unless the drawing call names a
  // colour.
  COLORREF bk = CLR_NONE;
  // Image indexes by overlay number, -1 for an empty slot. Numbers 1 to 15 can be set; slot 0
  // stands for "no overlay" in a draw style, so drawing does not look it up.
  std::array<int, 16> overlays{};
  // The bitmaps GetImageInfo hands out, made when asked and dropped on every change.
  HBITMAP infoImage = nullptr, infoMask = nullptr;

  ImageListObj() { overlays.fill(-1); }
  ~ImageListObj() { DropInfo(); }
  // The object owns its two info bitmaps, so a copy would delete the same handles twice.
  ImageListObj(const ImageListObj&) = delete;
  ImageListObj& operator=(const ImageListObj&) = delete;

  // Bitmaps given out by ImageList_GetImageInfo die here, so a caller may use them only until the
  // list's pixels next change. Changing the background colour or an overlay slot does not come
  // here, because the sheet contains neither.
  void DropInfo() {
    if (infoImage) DeleteObject(infoImage);
    if (infoMask) DeleteObject(infoMask);
    infoImage = infoMask = nullptr;
  }
  bool Masked() const { return (flags & ILC_MASK) != 0; }
  // The 0xFE cuts off the ILC_MASK bit and everything above the low byte before comparing. Flags
  // of ILC_COLOR32 | ILC_MASK (0x21) give 0x20, so such a list counts as both 32-bit and masked.
  bool Color32() const { return (flags & 0xFE) == ILC_COLOR32; }
  std::size_t Area() const { return static_cast<std::size_t>(cx) * static_cast<std::size_t>(cy); }
  int Count() const { return static_cast<int>(images.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
};

platform::HandleTable<ImageListObj>& Lists() {
  // Built on the first call, so the table does not depend on the order in which globals of
  // different source files are initialised.
  static platform::HandleTable<ImageListObj> t(platform::HandleKind::Other);
  return t;
}

ImageListObj* Get(HIMAGELIST h) { return Lists().Get(reinterpret_cast<std::uintptr_t>(h)); }

// Bounds both sides, which keeps size arithmetic in range: the largest image has 2^28 pixels, and
// a sheet row of four images is 65536 pixels wide.
constexpr int kMaxSide = 1 << 14;

// A bitmap's pixels as 0xAARRGGBB, top row first.
bool ReadPixels(HBITMAP bmp, int& w, int& h, std::vector<std::uint32_t>& px) {
  BITMAP bm;
  // `w` and `h` are written only after this check passes, so callers must not read them when the
  // function returns false.
  if (!bmp || GetObject(bmp, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  w = bm.bmWidth;
  h = bm.bmHeight;
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = w;
  // A negative height asks GDI for rows from the top down; a positive one would deliver the
  // picture upside down for the indexing used here.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biBitCount = 32;
  px.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  HDC dc = CreateCompatibleDC(nullptr);
  int rows = GetDIBits(dc, bmp, 0, static_cast<UINT>(h), px.data(), &bi, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (rows == 0) return false;
  // Depths without alpha leave the top byte as it was: only 32-bit sources carry alpha.
  if (bm.bmBitsPixel != 32)
    for (auto& p : px) p &= 0xFFFFFF;
  return true;
}

// A 32-bit top-down section holding `px` (w x h) and its selecting context.
struct Scratch {
  Scratch(int w, int h, const std::uint32_t* px) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bmp && px) std::memcpy(bits, px, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    dc = CreateCompatibleDC(nullptr);
    // The previous bitmap is remembered because it has to go back into the context before either
    // object is deleted.
    old = SelectObject(dc, bmp);
  }
  ~Scratch() {
    // The order matters: GDI does not delete a bitmap that is still selected into a context.
    SelectObject(dc, old);
    DeleteDC(dc);
    if (bmp) DeleteObject(bmp);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  HBITMAP bmp = nullptr;
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
};

// A 1-bit top-down section, white where `transparent` is set.
HBITMAP MonoMask(int w, int h, const std::uint8_t* transparent, int srcStride, int xs, int ys) {
  // BITMAPINFO has room for one palette entry only, while a 1-bit bitmap needs two, so the header
  // is laid out in a larger buffer. Entry 0 stays zero and is black; entry 1 is made white below.
  std::vector<std::uint8_t> buf(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
  auto* bi = reinterpret_cast<BITMAPINFO*>(buf.data());
  bi->bmiHeader = BITMAPINFOHEADER{};
  bi->bmiHeader.biWidth = w;
  bi->bmiHeader.biHeight = -h;
  bi->bmiHeader.biBitCount = 1;
  bi->bmiHeader.biClrUsed = 2;
  RGBQUAD white;
  white.rgbRed = white.rgbGreen = white.rgbBlue = 255;
  std::memcpy(buf.data() + sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD), &white, sizeof white);
  void* bits = nullptr;
  HBITMAP m = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!m) return nullptr;
  // DIB rows are padded to 32 bits: a width of 33 gives (64 / 32) * 4 = 8 bytes. The leftmost
  // pixel is the highest bit, so x = 10 lands in byte 1 as 0x80 >> 2 = 0x20.
  int stride = ((w + 31) / 32) * 4;
  auto* rows = static_cast<std::uint8_t*>(bits);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (transparent[static_cast<std::size_t>(ys + y) * static_cast<std::size_t>(srcStride) + static_cast<std::size_t>(xs + x)])
        rows[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  return m;
}

// Cuts a strip into images of the list's size, left to right; -1 when nothing fits.
int AddStrip(ImageListObj& l, const std::vector<std::uint32_t>& px, int w, int h, const std::vector<std::uint8_t>* mask) {
  // Leftover columns are ignored: a strip 50 wide with 16-wide images gives 3 images and loses 2
  // columns. A strip narrower than one image still gives one, whose uncovered pixels stay 0 with
  // mask 0. Rows below the list's height are skipped, and missing rows stay 0 too.
  int n = std::max(1, w / l.cx);
  int first = l.Count();
  for (int k = 0; k < n; ++k) {
    std::vector<std::uint32_t> img(l.Area(), 0);
    std::vector<std::uint8_t> m(l.Area(), 0);
    for (int y = 0; y < std::min(h, l.cy); ++y)
      for (int x = 0; x < l.cx && k * l.cx + x < w; ++x) {
        std::size_t s = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(k * l.cx + x);
        std::size_t d = static_cast<std::size_t>(y) * static_cast<std::size_t>(l.cx) + static_cast<std::size_t>(x);
        // Lists that are not 32-bit keep no alpha from the strip.
        img[d] = l.Color32() ? px[s] : px[s] & 0xFFFFFF;
        if (l.Masked() && mask) m[d] = (*mask)[s];
      }
    l.images.push_back(std::move(img));
    l.masks.push_back(std::move(m));
  }
  l.DropInfo();
  // This is the index of the first new image, equal to the count before the call;
  // ImageList_Replace relies on the new images starting there.
  return first;
}

// Fills `out` with w x h entries, 1 for each mask pixel that is not black. No mask at all is a
// success with everything opaque, and a mask smaller than the image leaves the uncovered part
// opaque. It fails only when a given mask cannot be read.
bool MaskOf(HBITMAP mask, int w, int h, std::vector<std::uint8_t>& out) {
  out.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  if (!mask) return true;
  int mw, mh;
  std::vector<std::uint32_t> px;
  if (!ReadPixels(mask, mw, mh, px)) return false;
  for (int y = 0; y < std::min(h, mh); ++y)
    for (int x = 0; x < std::min(w, mw); ++x)
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          (px[static_cast<std::size_t>(y) * static_cast<std::size_t>(mw) + static_cast<std::size_t>(x)] & 0xFFFFFF) != 0;
  return true;
}

// Moves the three colour channels of `p` towards `c` by `percent` and keeps the alpha of `p`. The
// channels are signed because the difference may be negative: from 200 to 100 at 25 percent gives
// 200 + (-100 * 25 / 100) = 175.
std::uint32_t Mix(std::uint32_t p, std::uint32_t c, int percent) {
  std::uint32_t out = p & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    int a = static_cast<int>((p >> shift) & 0xFF), b = static_cast<int>((c >> shift) & 0xFF);
    out |= static_cast<std::uint32_t>(a + (b - a) * percent / 100) << shift;
  }
  return out;
}

// Appends the lowest byte first whatever the machine's byte order; `u32` in ImageList_Read
// reverses exactly this.
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}

}  // namespace

namespace win {

// The last two arguments are ignored, since storage grows as images are added. The flags are
// stored unchecked and consulted later, when images are added and drawn.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide) return nullptr;
  auto l = std::make_unique<ImageListObj>();
  l->cx = cx;
  l->cy = cy;
  l->flags = flags;
  return reinterpret_cast<HIMAGELIST>(Lists().Add(std::move(l)));
}

BOOL ImageList_Destroy(HIMAGELIST himl) { return Lists().Remove(reinterpret_cast<std::uintptr_t>(himl)) ? TRUE : FALSE; }

HIMAGELIST ImageList_Duplicate(HIMAGELIST himl) {
  ImageListObj* l = Get(himl);
  if (!l) return nullptr;
  // The copy gets its own pixels, masks and settings but not the cached info bitmaps, which belong
  // to the source and would otherwise be deleted twice.
  HIMAGELIST copy = ImageList_Create(l->cx, l->cy, l->flags, 0, 0);
  ImageListObj* c = Get(copy);
  c->images = l->images;
  c->masks = l->masks;
  c->bk = l->bk;
  c->overlays = l->overlays;
  return copy;
}

int ImageList_GetImageCount(HIMAGELIST himl) {
  ImageListObj* l = Get(himl);
  return l ? l->Count() : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT count) {
  ImageListObj* l = Get(himl);
  if (!l || count > (1u << 20)) return FALSE;
  // Growing appends images with all pixels and masks 0; shrinking cuts from the end.
  l->images.resize(count, std::vector<std::uint32_t>(l->Area(), 0));
  l->masks.resize(count, std::vector<std::uint8_t>(l->Area(), 0));
  l->DropInfo();
  return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  ImageListObj* l = Get(himl);
  if (!l) return FALSE;
  if (cx) *cx = l->cx;
  if (cy) *cy = l->cy;
  return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy) {
  ImageListObj* l = Get(himl);
  if (!l || cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide) return FALSE;
  l->cx = cx;
  l->cy = cy;
  // Stored images have the old number of pixels, and Area() now gives the new one, so keeping them
  // would make later indexing run past their ends.
  l->images.clear();
  l->masks.clear();
  l->DropInfo();
  return TRUE;
}

UINT ImageList_GetFlags(HIMAGELIST himl) {
  ImageListObj* l = Get(himl);
  return l ? l->flags : 0;
}

int ImageList_Add(HIMAGELIST himl, HBITMAP image, HBITMAP mask) {
  ImageListObj* l = Get(himl);
  int w, h;
  std::vector<std::uint32_t> px;
  if (!l || !ReadPixels(image, w, h, px)) return -1;
  std::vector<std::uint8_t> m;
  // For a list without masks the caller's mask is not even read, so an unreadable one cannot make
  // the call fail.
  if (!MaskOf(l->Masked() ? mask : nullptr, w, h, m)) return -1;
  return AddStrip(*l, px, w, h, &m);
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP image, COLORREF mask) {
  ImageListObj* l = Get(himl);
  int w, h;
  std::vector<std::uint32_t> px;
  if (!l || !ReadPixels(image, w, h, px)) return -1;
  std::vector<std::uint8_t> m(px.size(), 0);
  std::uint32_t key = ToPixel(mask);
  for (std::size_t i = 0; i < px.size(); ++i)
    if ((px[i] & 0xFFFFFF) == key) {
      m[i] = 1;
      // Clearing the pixel removes its alpha as well. That matters for 32-bit lists, because the
      // alpha path in ImageList_DrawEx does not look at the mask.
      px[i] = 0;
    }
  return AddStrip(*l, px, w, h, &m);
}

// An index of -1 appends, otherwise an existing image is overwritten. Returns the index used, or
// -1 on failure, with the list left unchanged.
int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON icon) {
  ImageListObj* l = Get(himl);
  ICONINFO ii;
  if (!l || (i != -1 && !l->Valid(i)) || !GetIconInfo(icon, &ii)) return -1;
  int w = 0, h = 0;
  std::vector<std::uint32_t> px;
  std::vector<std::uint8_t> m;
  // Reading the colour bitmap comes first because it supplies the `w` and `h` that the mask is
  // fitted to. An icon without a colour bitmap is refused.
  bool ok = ii.hbmColor && ReadPixels(ii.hbmColor, w, h, px) && MaskOf(ii.hbmMask, w, h, m);
  // GetIconInfo creates both bitmaps for the caller, so they are released before the failure
  // return as well.
  DeleteObject(ii.hbmMask);
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (!ok) return -1;
  // An icon is one image, scaled to the list's size by nearest pixels.
  std::vector<std::uint32_t> img(l->Area());
  std::vector<std::uint8_t> mm(l->Area());
  for (int y = 0; y < l->cy; ++y)
    for (int x = 0; x < l->cx; ++x) {
      // Going from 32 to 16 pixels, x = 5 reads source column 5 * 32 / 16 = 10. The quotient stays
      // below the source size because x is below the list's.
      std::size_t s = static_cast<std::size_t>(y * h / l->cy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x * w / l->cx);
      std::size_t d = static_cast<std::size_t>(y) * static_cast<std::size_t>(l->cx) + static_cast<std::size_t>(x);
      img[d] = px[s];
      mm[d] = m[s];
    }
  l->DropInfo();
  if (i == -1) {
    l->images.push_back(std::move(img));
    l->masks.push_back(std::move(mm));
    return l->Count() - 1;
  }
  l->images[static_cast<std::size_t>(i)] = std::move(img);
  l->masks[static_cast<std::size_t>(i)] = std::move(mm);
  return i;
}

int ImageList_AddIcon(HIMAGELIST himl, HICON icon) { return ImageList_ReplaceIcon(himl, -1, icon); }

BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP image, HBITMAP mask) {
  ImageListObj* l = Get(himl);
  if (!l || !l->Valid(i)) return FALSE;
  int n = l->Count();
  // Going through ImageList_Add gives the same conversion and mask handling; a failure there has
  // appended nothing, so there is nothing to undo. The new images start at index `n`.
  if (ImageList_Add(himl, image, mask) < 0) return FALSE;
  // The first image of what was added takes the place; the rest is dropped.
  l->images[static_cast<std::size_t>(i)] = std::move(l->images[static_cast<std::size_t>(n)]);
  l->masks[static_cast<std::size_t>(i)] = std::move(l->masks[static_cast<std::size_t>(n)]);
  l->images.resize(static_cast<std::size_t>(n));
  l->masks.resize(static_cast<std::size_t>(n));
  l->DropInfo();
  return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST himl, int i) {
  ImageListObj* l = Get(himl);
  if (!l) return FALSE;
  if (i == -1) {
    l->images.clear();
    l->masks.clear();
  } else {
    if (!l->Valid(i)) return FALSE;
    l->images.erase(l->images.begin() + i);
    l->masks.erase(l->masks.begin() + i);
  }
  l->DropInfo();
  return TRUE;
}

BOOL ImageList_RemoveAll(HIMAGELIST himl) { return ImageList_Remove(himl, -1); }

BOOL ImageList_Copy(HIMAGELIST dst, int iDst, HIMAGELIST src, int iSrc, UINT flags) {
  ImageListObj* d = Get(dst);
  ImageListObj* s = Get(src);
  // Pixel arrays are exchanged whole, so both lists must have the same image size. Both indexes
  // must already exist; copying does not extend the destination.
  if (!d || !s || !d->Valid(iDst) || !s->Valid(iSrc) || d->cx != s->cx || d->cy != s->cy) return FALSE;
  auto di = static_cast<std::size_t>(iDst), si = static_cast<std::size_t>(iSrc);
  if (flags & ILCF_SWAP) {
    // Swapping works only within one list, which is also why dropping the info bitmaps of `d`
    // alone is enough below.
    if (d != s) return FALSE;
    std::swap(d->images[di], d->images[si]);
    std::swap(d->masks[di], d->masks[si]);
  } else {
    d->images[di] = s->images[si];
    d->masks[di] = s->masks[si];
  }
  d->DropInfo();
  return TRUE;
}

// Returns the whole sheet plus the rectangle of image `i` in it. The bitmaps remain the list's
// property and the caller must not delete them. With 6 images of 16 x 16 there are (6 + 3) / 4 = 2
// rows in a 64 x 32 sheet, and image 5 sits at (16, 16, 32, 32).
BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* info) {
  ImageListObj* l = Get(himl);
  if (!l || !info || !l->Valid(i)) return FALSE;
  // The images in rows of four, as the list keeps them.
  constexpr int kColumns = 4;
  int rows = (l->Count() + kColumns - 1) / kColumns;
  int w = l->cx * kColumns, h = l->cy * rows;
  // The sheet is built once and reused for every index until DropInfo clears it.
  if (!l->infoImage) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    std::vector<std::uint8_t> m(px.size(), 0);
    for (int k = 0; k < l->Count(); ++k) {
      int ox = (k % kColumns) * l->cx, oy = (k / kColumns) * l->cy;
      for (int y = 0; y < l->cy; ++y)
        for (int x = 0; x < l->cx; ++x) {
          std::size_t s = static_cast<std::size_t>(y) * static_cast<std::size_t>(l->cx) + static_cast<std::size_t>(x);
          std::size_t d = static_cast<std::size_t>(oy + y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(ox + x);
          px[d] = l->images[static_cast<std::size_t>(k)][s];
          m[d] = l->masks[static_cast<std::size_t>(k)][s];
        }
    }
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    l->infoImage = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!l->infoImage) return FALSE;
    std::memcpy(bits, px.data(), px.size() * 4);
    // Without ILC_MASK the mask handle stays null, and the caller receives it that way.
    if (l->Masked()) l->infoMask = MonoMask(w, h, m.data(), w, 0, 0);
  }
  info->hbmImage = l->infoImage;
  info->hbmMask = l->infoMask;
  info->rcImage = RECT{(i % kColumns) * l->cx, (i / kColumns) * l->cy, (i % kColumns + 1) * l->cx,
                       (i / kColumns + 1) * l->cy};
  return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST himl, int i, UINT) {
  ImageListObj* l = Get(himl);
  if (!l || !l->Valid(i)) return nullptr;
  Scratch color(l->cx, l->cy, l->images[static_cast<std::size_t>(i)].data());
  HBITMAP mask = MonoMask(l->cx, l->cy, l->masks[static_cast<std::size_t>(i)].data(), l->cx, 0, 0);
  ICONINFO ii;
  ii.hbmColor = color.bmp;
  ii.hbmMask = mask;
  HICON icon = CreateIconIndirect(&ii);
  // CreateIconIndirect copies both bitmaps, so the mask can go now and the colour bitmap when
  // `color` leaves scope.
  if (mask) DeleteObject(mask);
  return icon;
}

COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF color) {
  ImageListObj* l = Get(himl);
  if (!l) return CLR_NONE;
  COLORREF old = l->bk;
  l->bk = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl) {
  ImageListObj* l = Get(himl);
  return l ? l->bk : CLR_NONE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST himl, int iImage, int iOverlay) {
  ImageListObj* l = Get(himl);
  // An image index of -1 is accepted and empties the slot.
  if (!l || iOverlay < 1 || iOverlay > 15 || (iImage != -1 && !l->Valid(iImage))) return FALSE;
  l->overlays[static_cast<std::size_t>(iOverlay)] = iImage;
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC dc, int x, int y, UINT style) {
  return ImageList_DrawEx(himl, i, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

// A `dx` or `dy` of 0 or less means the full image size, and larger values are cut to it; nothing
// is stretched. The order is blending, background, image, then overlay, each building on the one
// before.
BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg,
                      UINT style) {
  ImageListObj* l = Get(himl);
  if (!l || !l->Valid(i) || !dc) return FALSE;
  int w = dx > 0 ? std::min(dx, l->cx) : l->cx;
  int h = dy > 0 ? std::min(dy, l->cy) : l->cy;
  const auto& mask = l->masks[static_cast<std::size_t>(i)];
  // A copy, because blending and premultiplying below change the pixels and must not alter the
  // stored image.
  std::vector<std::uint32_t> px = l->images[static_cast<std::size_t>(i)];

  // Paints the mask itself, white where transparent, and stops: background, blending and overlay
  // do not apply.
  if (style & ILD_MASK) {
    HBITMAP m = MonoMask(l->cx, l->cy, mask.data(), l->cx, 0, 0);
    HDC mdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mdc, m);
    BitBlt(dc, x, y, w, h, mdc, 0, 0, SRCCOPY);
    SelectObject(mdc, old);
    DeleteDC(mdc);
    DeleteObject(m);
    return TRUE;
  }

  // Alpha counts only if some pixel has a nonzero top byte. Images taken from sources without
  // alpha have 0 everywhere and would vanish if blended, so they fall through to the mask or the
  // plain copy.
  bool alpha = l->Color32() && std::any_of(px.begin(), px.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
  if (style & (ILD_BLEND25 | ILD_BLEND50)) {
    std::uint32_t c = ToPixel(fg == CLR_DEFAULT || fg == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : fg);
    int percent = (style & ILD_BLEND50) ? 50 : 25;
    for (auto& p : px) p = Mix(p, c, percent);
  }
  COLORREF background = bk == CLR_DEFAULT ? l->bk : bk;
  bool transparent = (style & ILD_TRANSPARENT) || background == CLR_NONE;
  // A plain image covers its whole rectangle, so the fill is needed only where the background can
  // show through.
  if (!transparent && (l->Masked() || alpha)) {
    HBRUSH b = CreateSolidBrush(background);
    RECT r{x, y, x + w, y + h};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }

  if (alpha) {
    // Straight alpha in the list, premultiplied for blending.
    for (auto& p : px) {
      std::uint32_t a = p >> 24;
      std::uint32_t out = p & 0xFF000000u;
      // AlphaBlend expects colours already multiplied by their alpha: a channel of 200 at alpha
      // 128 becomes 200 * 128 / 255 = 100. Blending towards `fg` was done earlier, on the straight
      // values.
      for (int shift = 0; shift < 24; shift += 8) out |= (((p >> shift) & 0xFF) * a / 255) << shift;
      p = out;
    }
    Scratch s(l->cx, l->cy, px.data());
    BLENDFUNCTION bf;
    bf.AlphaFormat = AC_SRC_ALPHA;
    AlphaBlend(dc, x, y, w, h, s.dc, 0, 0, w, h, bf);
  } else if (l->Masked()) {
    Scratch s(l->cx, l->cy, px.data());
    HBITMAP m = MonoMask(l->cx, l->cy, mask.data(), l->cx, 0, 0);
    // Transparent pixels keep the destination; the others take the image.
    MaskBlt(dc, x, y, w, h, s.dc, 0, 0, m, 0, 0, MAKEROP4(0x00AA0029, SRCCOPY));
    DeleteObject(m);
  } else {
    Scratch s(l->cx, l->cy, px.data());
    BitBlt(dc, x, y, w, h, s.dc, 0, 0, SRCCOPY);
  }

  // The overlay number sits in bits 8 to 11 of the style, so 0x0200 selects slot 2. The stored
  // index is checked again here because the list may have shrunk since it was set.
  auto overlay = static_cast<std::size_t>((style & ILD_OVERLAYMASK) >> 8);
  if (overlay >= 1 && overlay <= 15 && l->Valid(l->overlays[overlay]) && l->overlays[overlay] != i)
    ImageList_DrawEx(himl, l->overlays[overlay], dc, x, y, dx, dy, CLR_NONE, fg, ILD_TRANSPARENT);
  return TRUE;
}

// Layout: a 4-byte tag, six 32-bit values, 16 overlay slots, then for each image its pixels
// followed by its mask bytes. The header takes 4 + 24 + 64 = 92 bytes and a 16 x 16 image 256 * 5
// = 1280. ImageList_Read uses fixed offsets, so both must change together. An unknown handle gives
// an empty vector.
std::vector<std::uint8_t> ImageList_Write(HIMAGELIST himl) {
  std::vector<std::uint8_t> out;
  ImageListObj* l = Get(himl);
  if (!l) return out;
  out = {'V', 'W', 'I', 'L'};
  Put32(out, 1);
  Put32(out, static_cast<std::uint32_t>(l->cx));
  Put32(out, static_cast<std::uint32_t>(l->cy));
  Put32(out, l->flags);
  Put32(out, static_cast<std::uint32_t>(l->Count()));
  Put32(out, l->bk);
  for (int o : l->overlays) Put32(out, static_cast<std::uint32_t>(o));
  for (int k = 0; k < l->Count(); ++k) {
    for (std::uint32_t p : l->images[static_cast<std::size_t>(k)]) Put32(out, p);
    out.insert(out.end(), l->masks[static_cast<std::size_t>(k)].begin(), l->masks[static_cast<std::size_t>(k)].end());
  }
  return out;
}

HIMAGELIST ImageList_Read(const std::uint8_t* data, std::size_t size, std::size_t* used) {
  // Does no bounds check of its own; the header and size tests below must come before the reads
  // that depend on them.
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
           static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
  };
  constexpr std::size_t kHead = 4 + 6 * 4 + 16 * 4;
  if (!data || size < kHead || std::memcmp(data, "VWIL", 4) != 0 || u32(4) != 1) return nullptr;
  auto cx = static_cast<int>(u32(8)), cy = static_cast<int>(u32(12));
  std::uint32_t count = u32(20);
  if (cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide) return nullptr;
  std::size_t per = static_cast<std::size_t>(cx) * static_cast<std::size_t>(cy) * 5;
  // Dividing the available bytes avoids the overflow that count * per could cause. With 2600 bytes
  // after the header and 1280 an image, 2 fit, so a count of 3 is refused before anything is
  // created.
  if ((size - kHead) / per < count) return nullptr;
  HIMAGELIST h = ImageList_Create(cx, cy, u32(16), 0, 0);
  ImageListObj* l = Get(h);
  l->bk = u32(24);
  for (std::size_t o = 0; o < 16; ++o) l->overlays[o] = static_cast<int>(u32(28 + o * 4));
  std::size_t at = kHead;
  for (std::uint32_t k = 0; k < count; ++k) {
    std::vector<std::uint32_t> img(l->Area());
    for (auto& p : img) {
      p = u32(at);
      at += 4;
    }
    std::vector<std::uint8_t> m(data + at, data + at + l->Area());
    at += l->Area();
    // Any nonzero byte becomes 1, the form that the other code stores.
    for (auto& b : m) b = b != 0;
    l->images.push_back(std::move(img));
    l->masks.push_back(std::move(m));
  }
  // Must follow the loading loop, since Valid compares with the number of images present. Slots
  // pointing outside the list become empty.
  for (int& o : l->overlays)
    if (!l->Valid(o)) o = -1;
  // Bytes after the list are allowed; this tells the caller where they begin. It is not written on
  // failure.
  if (used) *used = at;
  return h;
}

}  // namespace win
