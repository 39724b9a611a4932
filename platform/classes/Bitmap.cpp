/*
 * Keeps a picture as a device-independent section whose rows lie bottom first, and reads and
 * writes it in BMP form. The picture is either live, with FHandle and FBits set, or dormant, with
 * its BMP bytes in FDormant until HandleNeeded decodes them. Streams, clipboard data, resources,
 * form data and Assign all go through ReadBmp, which checks the bytes and hands a finished section
 * to ReplaceWith. The canvas keeps the section selected in a memory context, so that context must
 * be released before the section is copied, replaced or deleted. Palette and mask are built on
 * demand and cached; Changed drops the mask.
 */
#include "platform/classes/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/win/Clipboard.h"

// The bitmap's own canvas: a memory context with the bitmap selected, made when first drawn on
// and given up whenever the bitmap must be replaced.
class TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap* ABitmap) : FBitmap(ABitmap) {}
  ~TBitmapCanvas() override { FreeContext(); }

  void FreeContext() {
    if (!FDC) return;
    // The base canvas gives up the handle first, so it never holds a context that has been
    // deleted.
    SetHandle(nullptr);
    // Deselecting writes what was drawn into the section's bits.
    if (FOld) win::SelectObject(FDC, FOld);
    win::DeleteDC(FDC);
    FDC = nullptr;
    FOld = nullptr;
  }
  win::HDC Context() const { return FDC; }

 protected:
  void CreateHandle() override {
    // Must come before the context is made: decoding a dormant picture ends in ReplaceWith, which
    // calls FreeContext.
    FBitmap->HandleNeeded();
    FDC = win::CreateCompatibleDC(nullptr);
    if (!FDC) throw EOutOfResources(SOutOfResources);
    // An empty bitmap has no section, so the context keeps its own default bitmap and FOld stays
    // null.
    if (FBitmap->FHandle) FOld = win::SelectObject(FDC, FBitmap->FHandle);
    SetHandle(FDC);
  }

 private:
  TBitmap* FBitmap;
  win::HDC FDC = nullptr;
  win::HGDIOBJ FOld = nullptr;
};

namespace {

// Each row is red, green, blue. DefaultColorTable uses the rows in this order for the first 16
// entries of both the 4-bit and the 8-bit table.
constexpr std::uint8_t kStandard16[16][3] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128},   {128, 128, 128}, {192, 192, 192}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

win::RGBQUAD Quad(int r, int g, int b) {
  win::RGBQUAD q;
  q.rgbRed = static_cast<win::BYTE>(r);
  q.rgbGreen = static_cast<win::BYTE>(g);
  q.rgbBlue = static_cast<win::BYTE>(b);
  return q;
}

// Rows of a DIB are padded to whole 32-bit units. Ten pixels at 24 bits are 240 bits, which rounds
// up to 8 units, so 32 bytes instead of 30.
int DibStride(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

// Puts the value together byte by byte, lowest first, so the data need no alignment.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& v, std::uint16_t x) {
  v.push_back(static_cast<std::uint8_t>(x));
  v.push_back(static_cast<std::uint8_t>(x >> 8));
}

// A BITMAPINFO with room for a full colour table.
struct InfoBuffer {
  // A negative height asks for rows stored top first, which MaskHandle relies on. The buffer has
  // room for 256 colours, the most an 8-bit picture can index.
  explicit InfoBuffer(int width, int height, int bits, const std::vector<win::RGBQUAD>& table)
      : bytes(sizeof(win::BITMAPINFOHEADER) + 256 * sizeof(win::RGBQUAD)) {
    win::BITMAPINFOHEADER h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = static_cast<win::WORD>(bits);
    h.biClrUsed = static_cast<win::DWORD>(table.size());
    std::memcpy(bytes.data(), &h, sizeof h);
    if (!table.empty())
      std::memcpy(bytes.data() + sizeof h, table.data(), std::min<std::size_t>(table.size(), 256) * sizeof(win::RGBQUAD));
  }
  const win::BITMAPINFO* Info() const { return reinterpret_cast<const win::BITMAPINFO*>(bytes.data()); }
  std::vector<std::uint8_t> bytes;
};

// The bits of one component under a mask, scaled to 8 bits.
std::uint8_t Component(std::uint32_t pixel, std::uint32_t mask) {
  // A zero mask means the component is absent, and would also keep the shift loop below from
  // ending.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  std::uint32_t max = mask >> shift;
  // With mask 0xF800 the shift is 11 and the maximum 31; pixel 0x8000 holds 16 there, and 16 * 255
  // / 31 gives 131.
  return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

// A memory context holding a bitmap for the length of one copy.
struct SelectedBitmap {
  // GDI lets a bitmap be selected into only one context at a time, so the canvas must have
  // released it first.
  explicit SelectedBitmap(win::HBITMAP bmp) : dc(win::CreateCompatibleDC(nullptr)), old(win::SelectObject(dc, bmp)) {}
  ~SelectedBitmap() {
    win::SelectObject(dc, old);
    win::DeleteDC(dc);
  }
  // A copy would restore and delete the same context twice.
  SelectedBitmap(const SelectedBitmap&) = delete;
  SelectedBitmap& operator=(const SelectedBitmap&) = delete;
  // Declared before old, because members are initialised in declaration order and old's
  // initialiser selects into dc.
  win::HDC dc;
  win::HGDIOBJ old;
};

[[noreturn]] void InvalidBitmap() { throw EInvalidGraphic(SInvalidBitmap); }

}  // namespace

// The 8-bit table is 16 standard colours, a cube of 6 * 6 * 6 = 216 colours in steps of 51, and 24
// greys, together exactly 256. The greys run from 10 to 244, since black and white are already
// there. Depths above 8 bits get an empty table.
std::vector<win::RGBQUAD> DefaultColorTable(int Bits) {
  std::vector<win::RGBQUAD> t;
  if (Bits == 1) return {Quad(0, 0, 0), Quad(255, 255, 255)};
  if (Bits != 4 && Bits != 8) return t;
  for (const auto& c : kStandard16) t.push_back(Quad(c[0], c[1], c[2]));
  if (Bits == 8) {
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) t.push_back(Quad(r * 51, g * 51, b * 51));
    for (int i = 1; i <= 24; ++i) t.push_back(Quad(i * 255 / 25, i * 255 / 25, i * 255 / 25));
  }
  return t;
}

int TBitmap::BitsOf(TPixelFormat Format) {
  switch (Format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    // Both 16-bit formats share one depth, so switching between them does not rebuild the section.
    // Formats not listed, pfDevice among them, count as 32 bits.
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    default: return 32;
  }
}

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  // Comes before deleting the canvas, because it releases the context through FCanvas.
  FreeHandles();
  if (FPalette) win::DeleteObject(FPalette);
  delete FCanvas;
}

void TBitmap::FreeContext() {
  if (FCanvas) FCanvas->FreeContext();
}

void TBitmap::FreeHandles() {
  // GDI does not delete a bitmap that is still selected, so the context goes first. Size, format
  // and colour table are left for the caller to set or keep.
  FreeContext();
  if (FHandle) win::DeleteObject(FHandle);
  if (FMask) win::DeleteObject(FMask);
  FHandle = nullptr;
  FMask = nullptr;
  FBits = nullptr;
}

void TBitmap::Changed(TObject* Sender) {
  // The mask depends on the pixels and the transparent colour, so any change makes it stale;
  // MaskHandle builds it again when asked.
  if (FMask) {
    win::DeleteObject(FMask);
    FMask = nullptr;
  }
  inherited::Changed(Sender);
}

void TBitmap::HandleNeeded() {
  if (FHandle || FDormant.empty()) return;
  std::vector<std::uint8_t> data;
  // The bytes are moved out first because ReplaceWith, at the end of ReadBmp, clears FDormant
  // while ReadBmp is still using its input.
  data.swap(FDormant);
  TPixelFormat format = FPixelFormat;
  ReadBmp(data.data(), data.size());
  // The BMP bytes record only a depth, so ReadBmp would turn pf16bit into pf15bit and pfDevice
  // into pf32bit. Changed is not called, as the picture itself is the same.
  FPixelFormat = format;
}

int TBitmap::Stride() const { return DibStride(FWidth, BitsOf(FPixelFormat)); }

win::HBITMAP TBitmap::NewSection(int AWidth, int AHeight, TPixelFormat Format, void** Bits) {
  *Bits = nullptr;
  // An empty size is not an error: callers get a null section and handle it.
  if (AWidth <= 0 || AHeight <= 0) return nullptr;
  int bits = BitsOf(Format);
  InfoBuffer info(AWidth, AHeight, bits, DefaultColorTable(bits));
  win::HBITMAP h = win::CreateDIBSection(nullptr, info.Info(), win::DIB_RGB_COLORS, Bits, nullptr, 0);
  if (!h) throw EOutOfResources(SOutOfResources);
  {
    SelectedBitmap s(h);
    // New sections start white, so the area a picture gains when it grows is white. The scope ends
    // the selection before the handle is returned.
    win::PatBlt(s.dc, 0, 0, AWidth, AHeight, win::WHITENESS);
  }
  return h;
}

void TBitmap::ReplaceWith(win::HBITMAP Section, void* Bits, int AWidth, int AHeight, TPixelFormat Format,
                          bool CopyOld, std::vector<win::RGBQUAD> Table) {
  // Takes ownership of Section and deletes the old one. The context is released first so that the
  // old section can be selected for copying.
  FreeContext();
  if (CopyOld && FHandle && Section) {
    SelectedBitmap from(FHandle);
    SelectedBitmap to(Section);
    // Copies just the area both pictures share; GDI converts the pixels if the depths differ.
    win::BitBlt(to.dc, 0, 0, std::min(AWidth, FWidth), std::min(AHeight, FHeight), from.dc, 0, 0, win::SRCCOPY);
  }
  FreeHandles();
  FDormant.clear();
  FHandle = Section;
  FBits = Bits;
  // Without a section the size becomes 0, so callers that want to keep a size set it after this
  // call. The same goes for FDormant, which was just cleared.
  FWidth = Section ? AWidth : 0;
  FHeight = Section ? AHeight : 0;
  FPixelFormat = Format;
  std::vector<win::RGBQUAD> table = Section ? std::move(Table) : std::vector<win::RGBQUAD>();
  // The same colours (a picture made again from its dormant image) keep the palette handed out.
  auto same = [](const win::RGBQUAD& a, const win::RGBQUAD& b) {
    return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed;
  };
  if (FPalette && !std::equal(table.begin(), table.end(), FColorTable.begin(), FColorTable.end(), same)) {
    win::DeleteObject(FPalette);
    FPalette = nullptr;
  }
  FColorTable = std::move(table);
}

win::HPALETTE TBitmap::Palette() {
  HandleNeeded();
  // Built once from the colour table and kept by the bitmap, which deletes it when the colours
  // change. Pictures above 8 bits have no table and return null.
  if (!FPalette && !FColorTable.empty()) {
    std::vector<std::uint8_t> storage(sizeof(win::LOGPALETTE) + FColorTable.size() * sizeof(win::PALETTEENTRY));
    auto* lp = reinterpret_cast<win::LOGPALETTE*>(storage.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<win::WORD>(FColorTable.size());
    for (std::size_t i = 0; i < FColorTable.size(); ++i)
      lp->palPalEntry[i] = {FColorTable[i].rgbRed, FColorTable[i].rgbGreen, FColorTable[i].rgbBlue, 0};
    FPalette = win::CreatePalette(lp);
  }
  return FPalette;
}

void TBitmap::SetSize(int AWidth, int AHeight) {
  if (AWidth < 0 || AHeight < 0) throw EInvalidGraphic(SInvalidImageSize);
  if (AWidth == FWidth && AHeight == FHeight) return;
  // Wakes a dormant picture first, so that there are old pixels to copy. Going from 10x10 to 20x5
  // keeps the top left 10x5 and leaves the rest white.
  HandleNeeded();
  void* bits;
  win::HBITMAP h = NewSection(AWidth, AHeight, FPixelFormat, &bits);
  ReplaceWith(h, bits, AWidth, AHeight, FPixelFormat, true, DefaultColorTable(BitsOf(FPixelFormat)));
  // An empty picture still remembers the size it was given along one side.
  if (!h) {
    FWidth = AWidth;
    FHeight = AHeight;
  }
  Changed(this);
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == FPixelFormat) return;
  HandleNeeded();
  if (!FHandle) {
    FPixelFormat = Value;
  } else if (BitsOf(Value) == BitsOf(FPixelFormat)) {
    FPixelFormat = Value;
  } else {
    void* bits;
    win::HBITMAP h = NewSection(FWidth, FHeight, Value, &bits);
    ReplaceWith(h, bits, FWidth, FHeight, Value, true, DefaultColorTable(BitsOf(Value)));
  }
  Changed(this);
}

void TBitmap::SetMonochrome(bool Value) {
  if (Value == Monochrome()) return;
  // Leaving monochrome goes to pfDevice, not back to the format the picture had before.
  SetPixelFormat(Value ? pf1bit : pfDevice);
}

void TBitmap::SetHandleType(TBitmapHandleType Value) {
  // Every bitmap here is a section over device-independent bits; the type is only remembered.
  if (Value == FHandleType) return;
  FHandleType = Value;
  Changed(this);
}

TColor TBitmap::TransparentColor() {
  // An explicit colour wins. Otherwise a monochrome picture uses white and any other picture its
  // bottom left pixel, so the answer can change as the picture is drawn on.
  if (FTransparentColor != clDefault) return FTransparentColor;
  if (Empty()) return clDefault;
  if (Monochrome()) return clWhite;
  return Canvas()->Pixels(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == FTransparentColor) return;
  FTransparentColor = Value;
  // The mode is derived from the colour here: clDefault means automatic, any other value fixed.
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  // Going to fixed pins the colour the automatic rule gives now. On an empty bitmap that is
  // clDefault, so nothing changes.
  if (Value == tmAuto)
    SetTransparentColor(clDefault);
  else
    SetTransparentColor(TransparentColor());
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    FCanvas = new TBitmapCanvas(this);
    // Drawing on the canvas is reported as a change of the bitmap, which also drops the cached
    // mask.
    FCanvas->OnChange = [this](TObject*) { Changed(this); };
  }
  return FCanvas;
}

win::HBITMAP TBitmap::Handle() {
  HandleNeeded();
  // GDI may batch drawing calls; flushing puts them into the bits before anyone uses the handle.
  // The bitmap still owns the returned handle.
  if (FCanvas && FCanvas->Context()) win::GdiFlush();
  return FHandle;
}

void TBitmap::SetHandle(win::HBITMAP Value) {
  if (Value == FHandle) return;
  if (!Value) {
    ReplaceWith(nullptr, nullptr, 0, 0, FPixelFormat, false);
    Changed(this);
    return;
  }
  win::DIBSECTION ds;
  // GetObject fills the whole DIBSECTION only for a section; for a device-dependent bitmap it
  // returns the smaller BITMAP size. The 32-bit case below uses that to choose between pf32bit and
  // pfDevice.
  int got = win::GetObject(Value, sizeof ds, &ds);
  if (got == 0 || ds.dsBm.bmWidth <= 0 || ds.dsBm.bmHeight <= 0) throw EInvalidGraphic(SInvalidBitmap);
  TPixelFormat format;
  switch (ds.dsBm.bmBitsPixel) {
    case 1: format = pf1bit; break;
    case 4: format = pf4bit; break;
    case 8: format = pf8bit; break;
    case 16: format = pf15bit; break;
    case 24: format = pf24bit; break;
    default: format = got == static_cast<int>(sizeof ds) ? pf32bit : pfDevice;
  }
  // Our own section of the same depth, so the colour table and the bits are known; the handle we
  // were given is ours to delete.
  void* bits;
  win::HBITMAP h = NewSection(ds.dsBm.bmWidth, ds.dsBm.bmHeight, format, &bits);
  // The new section already exists, so a failure above leaves the old picture intact. The given
  // handle is then installed as the current one for a moment, so that ReplaceWith copies from it
  // and deletes it.
  FreeHandles();
  FHandle = Value;
  FWidth = ds.dsBm.bmWidth;
  FHeight = ds.dsBm.bmHeight;
  ReplaceWith(h, bits, FWidth, FHeight, format, true, DefaultColorTable(BitsOf(format)));
  Changed(this);
}

win::HBITMAP TBitmap::ReleaseHandle() {
  HandleNeeded();
  FreeContext();
  win::HBITMAP h = FHandle;
  // Cleared before FreeHandles so that only the mask is deleted; the caller now owns the section.
  FHandle = nullptr;
  FBits = nullptr;
  FreeHandles();
  FWidth = FHeight = 0;
  Changed(this);
  return h;
}

win::HBITMAP TBitmap::MaskHandle() {
  if (FMask || Empty()) return FMask;
  win::HBITMAP src = Handle();
  // Compare in 32-bit copies of the pixels, whatever the picture's depth.
  InfoBuffer info32(FWidth, -FHeight, 32, {});
  std::vector<std::uint32_t> px(static_cast<std::size_t>(FWidth) * static_cast<std::size_t>(FHeight));
  {
    SelectedBitmap from(src);
    win::GetDIBits(from.dc, src, 0, static_cast<win::UINT>(FHeight), px.data(),
                   const_cast<win::BITMAPINFO*>(info32.Info()), win::DIB_RGB_COLORS);
  }
  win::COLORREF key = ColorToRGB(TransparentColor());
  // A COLORREF has red in its low byte and a 32-bit DIB pixel has blue there, so the two are
  // swapped: pure red 0x0000FF becomes 0xFF0000.
  std::uint32_t want = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
  InfoBuffer info1(FWidth, -FHeight, 1, DefaultColorTable(1));
  void* bits = nullptr;
  FMask = win::CreateDIBSection(nullptr, info1.Info(), win::DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!FMask) throw EOutOfResources(SOutOfResources);
  int stride = DibStride(FWidth, 1);
  auto* rows = static_cast<std::uint8_t*>(bits);
  // A new section starts zeroed, so only the transparent pixels are written, as 1. The leftmost
  // pixel is the highest bit: x = 10 lands in byte 1 as 0x80 >> 2 = 0x20.
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x)
      if ((px[static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(x)] & 0xFFFFFF) == want)
        rows[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  return FMask;
}

void TBitmap::Dormant() {
  if (!FHandle) return;
  TMemoryStream m;
  // The image is saved and copied before the handles go, so a failure in between leaves the live
  // picture in place. HandleNeeded reverses this step.
  SaveToStream(&m);
  std::vector<std::uint8_t> data(static_cast<const std::uint8_t*>(m.Memory()),
                                 static_cast<const std::uint8_t*>(m.Memory()) + m.Size());
  int w = FWidth, h = FHeight;
  FreeHandles();
  FWidth = w;
  FHeight = h;
  FDormant.swap(data);
}

void* TBitmap::ScanLine(int Row) {
  HandleNeeded();
  if (!FHandle || Row < 0 || Row >= FHeight) throw EInvalidGraphic(SScanLine);
  // What the canvas drew must be in the bits before the caller reads them.
  if (FCanvas && FCanvas->Context()) win::GdiFlush();
  // Row 0 is the top of the picture but the last row in memory: at height 4 it starts three
  // strides in, and row 3 starts at FBits. The pointer holds only until the section is replaced or
  // freed.
  return static_cast<std::uint8_t*>(FBits) + static_cast<std::ptrdiff_t>(FHeight - 1 - Row) * Stride();
}

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    ReplaceWith(nullptr, nullptr, 0, 0, FPixelFormat, false);
    Changed(this);
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    if (b == this) return;
    TMemoryStream m;
    // Copying through the BMP form gives this bitmap its own section and wakes a dormant source.
    b->SaveToStream(&m);
    if (m.Size() > 0) {
      ReadBmp(static_cast<const std::uint8_t*>(m.Memory()), static_cast<std::size_t>(m.Size()));
    } else {
      // An empty source writes nothing, but it may still carry a size along one side, so that is
      // copied by hand.
      ReplaceWith(nullptr, nullptr, 0, 0, b->FPixelFormat, false);
      FWidth = b->FWidth;
      FHeight = b->FHeight;
    }
    // Set after ReadBmp, which knows only the depth and not the exact format of the source.
    FPixelFormat = b->FPixelFormat;
    FHandleType = b->FHandleType;
    FTransparent = b->FTransparent;
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    Changed(this);
    return;
  }
  inherited::Assign(Source);
}

void TBitmap::Draw(TCanvas* ACanvas, const win::RECT& Rect) {
  if (Empty()) return;
  HandleNeeded();
  win::HDC dest = DrawHandle(ACanvas);
  // Makes the canvas create its context if it has none; Context() may be null before this.
  Canvas()->RequiredState({csHandleValid});
  win::HDC src = FCanvas->Context();
  int w = Rect.right - Rect.left, h = Rect.bottom - Rect.top;
  // Transparent drawing skips pixels of the transparent colour and does not use the canvas's
  // CopyMode.
  if (Transparent()) {
    win::TransparentBlt(dest, Rect.left, Rect.top, w, h, src, 0, 0, FWidth, FHeight, ColorToRGB(TransparentColor()));
  } else {
    win::StretchBlt(dest, Rect.left, Rect.top, w, h, src, 0, 0, FWidth, FHeight,
                    static_cast<win::DWORD>(ACanvas->CopyMode()));
  }
}

// ---- BMP files --------------------------------------------------------------------------------------

void TBitmap::ReadBmp(const std::uint8_t* Data, std::size_t Size, bool Defer) {
  // Checks the headers, locates colour table and pixels, then either stores the bytes or decodes
  // them into a new section. The 14-byte file header is optional, since clipboard and resource
  // bitmaps begin at the info header. The current picture is not touched until the data have
  // passed the checks.
  std::size_t pos = 0;
  std::size_t pixelOffset = 0;
  if (Size >= 2 && Data[0] == 'B' && Data[1] == 'M') {
    if (Size < 14) InvalidBitmap();
    pixelOffset = U32(Data + 10);
    pos = 14;
  }
  if (Size - pos < 4) InvalidBitmap();
  const std::uint8_t* hd = Data + pos;
  std::uint32_t headerSize = U32(hd);
  // From here on, the fields of a header of the declared size can be read without further checks.
  if (headerSize > Size - pos) InvalidBitmap();
  std::int64_t width, height;
  int bits;
  std::uint32_t compression = win::BI_RGB, colorsUsed = 0;
  std::size_t entrySize = 4;
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  std::size_t tablePos;
  // The old short header has 16-bit dimensions and colour entries of 3 bytes instead of 4.
  if (headerSize == 12) {
    width = U16(hd + 4);
    height = static_cast<std::int16_t>(U16(hd + 6));
    bits = U16(hd + 10);
    entrySize = 3;
    tablePos = pos + 12;
  } else if (headerSize >= 40) {
    width = static_cast<std::int32_t>(U32(hd + 4));
    height = static_cast<std::int32_t>(U32(hd + 8));
    bits = U16(hd + 14);
    compression = U32(hd + 16);
    colorsUsed = U32(hd + 32);
    tablePos = pos + headerSize;
    if (compression == win::BI_BITFIELDS) {
      // Both layouts put the masks at this address. Only after a 40-byte header do they lie
      // outside it, so only then does the colour table start 12 bytes later.
      const std::uint8_t* m = hd + 40;
      // The three masks follow a short header or lie inside a long one.
      if (headerSize != 40 && headerSize < 52) InvalidBitmap();
      if (headerSize == 40) {
        if (Size - tablePos < 12) InvalidBitmap();
        tablePos += 12;
      }
      masks[0] = U32(m);
      masks[1] = U32(m + 4);
      masks[2] = U32(m + 8);
    } else if (compression != win::BI_RGB) {
      // Run-length and embedded JPEG/PNG bitmaps are not read.
      InvalidBitmap();
    }
  } else {
    InvalidBitmap();
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) InvalidBitmap();
  if (compression == win::BI_BITFIELDS && bits != 16 && bits != 32) InvalidBitmap();
  bool topDown = height < 0;
  // The height is held in 64 bits, so even the lowest 32-bit value can be negated.
  if (topDown) height = -height;
  if (width < 0 || width > (1 << 16) || height > (1 << 16)) InvalidBitmap();
  if (width == 0 || height == 0) {
    ReplaceWith(nullptr, nullptr, 0, 0, FPixelFormat, false);
    return;
  }

  std::vector<win::RGBQUAD> table;
  if (bits <= 8) {
    // A count of 0 stands for the full table, for example 16 entries at 4 bits; larger counts are
    // cut to what the depth can index.
    std::size_t n = colorsUsed ? std::min<std::uint32_t>(colorsUsed, 1u << bits) : 1u << bits;
    // Dividing the space left, rather than multiplying the count, cannot overflow. The row check
    // further down works the same way.
    if (tablePos > Size || (Size - tablePos) / entrySize < n) InvalidBitmap();
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint8_t* e = Data + tablePos + i * entrySize;
      table.push_back(Quad(e[2], e[1], e[0]));
    }
  }
  std::size_t tableEnd = tablePos + table.size() * entrySize;
  // Above 8 bits a table is optional and not used, but its entries still sit before the pixels and
  // must be skipped.
  if (bits > 8 && colorsUsed && headerSize >= 40) tableEnd += std::min<std::size_t>(colorsUsed, 256) * 4;
  // The file header's offset wins where it is plausible: some writers leave gaps.
  std::size_t start = (pixelOffset >= tableEnd && pixelOffset < Size) ? pixelOffset : tableEnd;
  auto stride = static_cast<std::size_t>(DibStride(static_cast<int>(width), bits));
  auto rows = static_cast<std::size_t>(height);
  if (start > Size || (Size - start) / stride < rows) InvalidBitmap();
  const std::uint8_t* src = Data + start;

  TPixelFormat format;
  int outBits = bits;
  bool decodeMasks = false;
  switch (bits) {
    case 1: format = pf1bit; break;
    case 4: format = pf4bit; break;
    case 8: format = pf8bit; break;
    case 16:
      format = pf15bit;
      // 16-bit pixels in another layout, such as 5-6-5, are spread to 32 bits below, because the
      // section made here carries no masks.
      decodeMasks = compression == win::BI_BITFIELDS &&
                    !(masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F);
      break;
    case 24: format = pf24bit; break;
    default:
      format = pf32bit;
      decodeMasks = compression == win::BI_BITFIELDS &&
                    !(masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF);
  }
  if (decodeMasks) {
    format = pf32bit;
    outBits = 32;
  }
  // 1-bit sections draw in black and white only; two other colours need a byte a pixel to survive.
  bool expandMono = false;
  if (bits == 1) {
    auto bw = [](const win::RGBQUAD& q) {
      return (q.rgbRed == 0 || q.rgbRed == 255) && q.rgbRed == q.rgbGreen && q.rgbGreen == q.rgbBlue;
    };
    expandMono = !std::all_of(table.begin(), table.end(), bw);
    if (expandMono) {
      format = pf8bit;
      outBits = 8;
    }
  }
  if (table.empty() && bits <= 8) InvalidBitmap();

  auto w = static_cast<int>(width), h = static_cast<int>(height);
  // Deferred pictures have passed all the checks above, so bad data fail at load and not at first
  // drawing. ReplaceWith must come first, as it zeroes the size and clears FDormant.
  if (Defer) {
    ReplaceWith(nullptr, nullptr, 0, 0, format, false);
    FWidth = w;
    FHeight = h;
    FDormant.assign(Data, Data + Size);
    return;
  }
  InfoBuffer info(w, h, outBits, table);
  void* out = nullptr;
  win::HBITMAP section = win::CreateDIBSection(nullptr, info.Info(), win::DIB_RGB_COLORS, &out, nullptr, 0);
  if (!section) throw EOutOfResources(SOutOfResources);
  auto outStride = static_cast<std::size_t>(DibStride(w, outBits));
  // For a file stored top first, the rows are taken in reverse: of three rows, output row 0 comes
  // from file row 2.
  for (std::size_t r = 0; r < rows; ++r) {
    // Our sections are stored bottom row first.
    const std::uint8_t* in = src + (topDown ? rows - 1 - r : r) * stride;
    auto* o = static_cast<std::uint8_t*>(out) + r * outStride;
    if (expandMono) {
      // Each bit becomes a byte holding 0 or 1, which still indexes the same two-colour table.
      // Pixel 10 is bit 5 of byte 1.
      for (int x = 0; x < w; ++x) o[x] = (in[x / 8] >> (7 - x % 8)) & 1;
      continue;
    }
    if (!decodeMasks) {
      std::memcpy(o, in, std::min(stride, outStride));
      continue;
    }
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = bits == 16 ? U16(in + x * 2) : U32(in + x * 4);
      // The masks are in red, green, blue order, while the pixel bytes in memory go blue, green,
      // red.
      o[x * 4 + 0] = Component(p, masks[2]);
      o[x * 4 + 1] = Component(p, masks[1]);
      o[x * 4 + 2] = Component(p, masks[0]);
      o[x * 4 + 3] = 0;
    }
  }
  ReplaceWith(section, out, w, h, format, false, table);
}

void TBitmap::LoadFromStream(TStream* Stream) {
  std::int64_t size = Stream->Size() - Stream->Position();
  // ReadBuffer takes a 32-bit count, which sets the upper limit.
  if (size < 0 || size > std::numeric_limits<std::int32_t>::max()) InvalidBitmap();
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
  if (size) Stream->ReadBuffer(data.data(), static_cast<std::int32_t>(size));
  // The picture takes all that is left in the stream, so a picture followed by other data needs a
  // length in front, as ReadData has. An empty stream is refused as an invalid bitmap.
  ReadBmp(data.data(), data.size());
  Changed(this);
}

void TBitmap::SaveToStream(TStream* Stream) {
  // An empty picture writes no bytes at all; Assign, WriteData and SaveToClipboardFormat test for
  // that.
  if (Empty()) return;
  HandleNeeded();
  Handle();  // flushes the canvas's drawing into the bits
  int bits = BitsOf(FPixelFormat);
  const std::vector<win::RGBQUAD>& table = FColorTable;
  auto imageSize = static_cast<std::uint32_t>(Stride()) * static_cast<std::uint32_t>(FHeight);
  // The pixels follow the two headers and the table: with 256 colours, 14 + 40 + 1024 = 1078.
  std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(table.size()) * 4;
  std::vector<std::uint8_t> head;
  head.push_back('B');
  head.push_back('M');
  Put32(head, offset + imageSize);
  Put32(head, 0);
  Put32(head, offset);
  Put32(head, 40);
  Put32(head, static_cast<std::uint32_t>(FWidth));
  // A positive height declares rows bottom first, which is how FBits holds them, so the bits are
  // written unchanged.
  Put32(head, static_cast<std::uint32_t>(FHeight));
  Put16(head, 1);
  Put16(head, static_cast<std::uint16_t>(bits));
  Put32(head, win::BI_RGB);
  Put32(head, imageSize);
  Put32(head, 0);
  Put32(head, 0);
  Put32(head, static_cast<std::uint32_t>(table.size()));
  Put32(head, 0);
  for (const auto& q : table) {
    head.push_back(q.rgbBlue);
    head.push_back(q.rgbGreen);
    head.push_back(q.rgbRed);
    head.push_back(0);
  }
  Stream->WriteBuffer(head.data(), static_cast<std::int32_t>(head.size()));
  Stream->WriteBuffer(FBits, static_cast<std::int32_t>(imageSize));
}

void TBitmap::LoadFromClipboardFormat(win::WORD AFormat, win::HANDLE AData, win::HPALETTE) {
  if (AFormat != win::CF_DIB || !AData) throw EInvalidGraphic(SUnknownClipboardFormat);
  std::size_t size = win::GlobalSize(AData);
  auto* p = static_cast<const std::uint8_t*>(win::GlobalLock(AData));
  if (!p) InvalidBitmap();
  // Read from a copy, so that the lock is given back whatever the data hold.
  std::vector<std::uint8_t> data(p, p + size);
  win::GlobalUnlock(AData);
  // The memory block may be larger than the image; ReadBmp accepts extra bytes at the end.
  ReadBmp(data.data(), data.size());
  Changed(this);
}

void TBitmap::SaveToClipboardFormat(win::WORD& AFormat, win::HANDLE& AData, win::HPALETTE& APalette) {
  AFormat = win::CF_DIB;
  AData = nullptr;
  APalette = nullptr;
  TMemoryStream m;
  SaveToStream(&m);
  if (m.Size() <= 14) return;  // an empty bitmap has nothing to give
  // Clipboard DIBs have no file header, so its 14 bytes are left out. The colour table travels
  // inside the data, which is why APalette stays null.
  auto size = static_cast<std::size_t>(m.Size()) - 14;
  win::HGLOBAL h = win::GlobalAlloc(win::GMEM_MOVEABLE, size);
  if (void* p = h ? win::GlobalLock(h) : nullptr) {
    std::memcpy(p, static_cast<const std::uint8_t*>(m.Memory()) + 14, size);
    win::GlobalUnlock(h);
  }
  AData = h;
}

void TBitmap::ReadData(TStream* Stream) {
  std::int32_t size = 0;
  Stream->ReadBuffer(&size, 4);
  // The length is checked against what the stream still holds before that much memory is
  // allocated.
  if (size < 0 || size > Stream->Size() - Stream->Position()) InvalidBitmap();
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
  if (size) Stream->ReadBuffer(data.data(), size);
  // An empty picture is stored as a length of 0 and nothing after it. A picture read with its
  // form is made when first drawn or asked for: most forms are read at start and never shown, and
  // their pictures would hold many times the room of the stored image.
  if (size == 0)
    ReplaceWith(nullptr, nullptr, 0, 0, FPixelFormat, false);
  else
    ReadBmp(data.data(), data.size(), true);
  Changed(this);
}

void TBitmap::WriteData(TStream* Stream) {
  TMemoryStream m;
  SaveToStream(&m);
  auto size = static_cast<std::int32_t>(m.Size());
  // The length comes first, as ReadData expects; an empty picture is just a length of 0.
  Stream->WriteBuffer(&size, 4);
  if (size) Stream->WriteBuffer(m.Memory(), size);
}

void TBitmap::LoadFromResourceName(win::HINSTANCE Instance, const String& ResName) {
  TResourceStream s(Instance, ResName, win::RT_BITMAP);
  // Bitmap resources begin at the info header, which ReadBmp accepts as it stands.
  LoadFromStream(&s);
}

void TBitmap::LoadFromResourceID(win::HINSTANCE Instance, unsigned ResID) {
  TResourceStream s(Instance, ResID, win::RT_BITMAP);
  LoadFromStream(&s);
}
