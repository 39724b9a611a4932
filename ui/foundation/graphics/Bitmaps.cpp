/*
 * Gives bitmaps a counted update lock, a run-length stream record and whole-image pixel
 * operations. Changes made under a lock only set a mark, and releasing the outermost lock sends
 * one notification, after which CheckAfterChange may reject the pixel format; the 32-bit class
 * therefore converts loaded data before it releases its lock. Pixel operations copy the image into
 * an array with ReadPixels, edit it there and store it with WritePixels, which notifies. Those
 * arrays hold the bottom row first, while MaskOutBitmap reads its two images top row first.
 */
#include "ui/foundation/graphics/Bitmaps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/classes/Consts.h"
#include "ui/foundation/core/Core.h"
#include "ui/foundation/graphics/DrawingRoutines.h"

using namespace win;

namespace {

constexpr char kSignature[4] = {'X', 'D', 'B', 'M'};
// Four bytes of body size, four of signature, two of version; the size does not count these ten
// bytes.
constexpr int kHeaderSize = 10;
// A run's count shares its control byte with the literal flag, so it must stay within 7 bits
// (127).
constexpr int kMaxRun = 125;
constexpr std::uint16_t kWrittenVersion = 2;

// Blue lands in the low byte and alpha in the high one: blue 0x10, green 0x20, red 0x30, alpha
// 0xFF pack to 0xFF302010. UnpackPixel is the exact inverse.
std::uint32_t PackPixel(const TRGBQuad& Q) {
  return static_cast<std::uint32_t>(Q.rgbBlue) | static_cast<std::uint32_t>(Q.rgbGreen) << 8 |
         static_cast<std::uint32_t>(Q.rgbRed) << 16 | static_cast<std::uint32_t>(Q.rgbReserved) << 24;
}

TRGBQuad UnpackPixel(std::uint32_t P) {
  TRGBQuad q;
  q.rgbBlue = static_cast<BYTE>(P);
  q.rgbGreen = static_cast<BYTE>(P >> 8);
  q.rgbRed = static_cast<BYTE>(P >> 16);
  q.rgbReserved = static_cast<BYTE>(P >> 24);
  return q;
}

BYTE Channel(int Value) { return static_cast<BYTE>(ClampColorChannel(Value)); }

// Pascal's Round: halves go to the even neighbour.
BYTE RoundedGrey(double Value) { return Channel(static_cast<int>(std::nearbyint(Value))); }

// Reads exactly Count bytes of the record's body, which ends at Limit.
void ReadBody(TStream* Stream, std::int64_t Limit, void* Buffer, std::int64_t Count) {
  // Checked against the record's end and not the stream's, so a damaged run cannot consume data
  // that follows the record.
  if (Count > Limit - Stream->Position()) throw EReadError(SReadError);
  if (Count > 0) Stream->ReadBuffer(Buffer, static_cast<std::int32_t>(Count));
}

// Expands runs until Limit. A control byte with the high bit set precedes that many literal
// blocks; without it, one block follows that is repeated. With BlockSize 3, 0x82 is followed by 6
// bytes copied as they are, and 0x05 by 3 bytes that become 15.
void DecodeRuns(TStream* Stream, std::int64_t Limit, int BlockSize, TMemoryStream& Out) {
  // Room for the longest literal run a 7-bit count can announce, so the read below always fits.
  std::vector<std::uint8_t> block(static_cast<std::size_t>(BlockSize) * 0x7F);
  while (Stream->Position() < Limit) {
    std::uint8_t control = 0;
    ReadBody(Stream, Limit, &control, 1);
    const int count = control & 0x7F;
    if (control & 0x80) {
      const std::int64_t bytes = static_cast<std::int64_t>(count) * BlockSize;
      ReadBody(Stream, Limit, block.data(), bytes);
      Out.WriteBuffer(block.data(), static_cast<std::int32_t>(bytes));
    } else {
      ReadBody(Stream, Limit, block.data(), BlockSize);
      for (int i = 0; i < count; ++i) Out.WriteBuffer(block.data(), BlockSize);
    }
  }
}

}  // namespace

// ---- the "XDBM" record --------------------------------------------------------------------------

void EncodeBitmapRuns(const std::uint8_t* Data, std::size_t Size, int BlockSize, std::vector<std::uint8_t>& Out) {
  if (BlockSize <= 0) return;
  const auto b = static_cast<std::size_t>(BlockSize);
  // Only whole blocks are encoded; up to BlockSize - 1 trailing bytes would be dropped, which is
  // why SaveDataRecord splits off the remainder beforehand.
  const std::size_t n = Size / b;
  auto block = [&](std::size_t i) { return Data + i * b; };
  auto same = [&](std::size_t i, std::size_t j) { return std::memcmp(block(i), block(j), b) == 0; };
  auto put = [&](std::size_t first, std::size_t count) { Out.insert(Out.end(), block(first), block(first + count)); };
  std::size_t i = 0;
  while (i < n) {
    std::size_t count = 1;
    // Blocks A A A B C C give 0x03 A, then 0x81 B, then 0x02 C.
    if (i + 1 < n && same(i, i + 1)) {
      while (i + count < n && count < kMaxRun && same(i, i + count)) ++count;
      Out.push_back(static_cast<std::uint8_t>(count));
      put(i, 1);
    } else {
      // A block equal to its predecessor ends the literal run one block early: the two start a
      // repeat run instead.
      while (i + count < n && count < kMaxRun) {
        if (same(i + count, i + count - 1)) {
          // Cannot reach 0: the first pass compares blocks i and i + 1, already found different
          // above, so a match here comes with a count of at least 2.
          --count;
          break;
        }
        ++count;
      }
      Out.push_back(static_cast<std::uint8_t>(0x80 | count));
      put(i, count);
    }
    i += count;
  }
}

// ---- TcxBitmap ------------------------------------------------------------------------------------

TcxBitmap::TcxBitmap() : TcxBitmap(0, 0, pf24bit) {}

TcxBitmap::TcxBitmap(int AWidth, int AHeight) : TcxBitmap(AWidth, AHeight, pf24bit) {}

TcxBitmap::TcxBitmap(int AWidth, int AHeight, TPixelFormat APixelFormat) {
  InitializeBitmap(AWidth, AHeight, APixelFormat);
}

TcxBitmap::TcxBitmap(const TRect& R) : TcxBitmap(R.Right - R.Left, R.Bottom - R.Top, pf24bit) {}

TcxBitmap::TcxBitmap(const TRect& R, TPixelFormat APixelFormat)
    : TcxBitmap(R.Right - R.Left, R.Bottom - R.Top, APixelFormat) {}

TcxBitmap::~TcxBitmap() { delete FOwnCanvas; }

void TcxBitmap::InitializeBitmap(int AWidth, int AHeight, TPixelFormat APixelFormat) {
  FOwnCanvas = new TcxCanvas(Canvas());
  // Both steps end in the single forced notification below, sent even for a 0 x 0 bitmap. During
  // construction it runs this class's own Changed and CheckAfterChange, not a descendant's.
  TUpdateLock lock(this);
  SetPixelFormat(APixelFormat);
  Resize(AWidth, AHeight);
  lock.Release(true);
}

TcxBitmap::TUpdateLock::~TUpdateLock() {
  // Only reached with the lock still held when an exception unwinds: no notification then; the
  // modified mark stays for the next one.
  if (FBitmap && FBitmap->FUpdateLockCount > 0) --FBitmap->FUpdateLockCount;
}

void TcxBitmap::TUpdateLock::Release(bool ForceChanged) {
  TcxBitmap* bitmap = FBitmap;
  // Cleared before unlocking: if the notification throws, the destructor then finds no bitmap and
  // does not lower the count a second time. A lock can thus be released once.
  FBitmap = nullptr;
  bitmap->UnlockUpdates(ForceChanged);
}

void TcxBitmap::UnlockUpdates(bool ForceChanged) {
  if (FUpdateLockCount == 0) return;
  // Inner locks end silently: with a count of 2, the first release leaves 1 and the second
  // notifies. An inner ForceChanged is not remembered; what carries over to the outer lock is
  // FModified.
  if (--FUpdateLockCount == 0 && (ForceChanged || FModified)) Changed(this);
}

void TcxBitmap::Changed(TObject* Sender) {
  if (UpdatesLocked()) {
    FModified = true;
    return;
  }
  // Reset before the notification, so a locked change made by a handler sets the mark afresh and
  // is not wiped out afterwards.
  FModified = false;
  inherited::Changed(Sender);
  CheckAfterChange();
}

void TcxBitmap::Resize(int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // An unchanged size returns without a notification and leaves the pixels as they were; callers
  // wanting a blank image must clear it themselves.
  if (AWidth == Width() && AHeight == Height()) return;
  TUpdateLock lock(this);
  SetSize(AWidth, AHeight);
  lock.Release(false);
}

void TcxBitmap::ResizeToRect(const TRect& R) { Resize(R.Right - R.Left, R.Bottom - R.Top); }

void TcxBitmap::CopyFromBitmap(TBitmap* Source, DWORD Rop) {
  CopyAreaFromBitmap(Source, ImageRect(), TPoint(0, 0), Rop);
}

void TcxBitmap::CopyAreaFromBitmap(TBitmap* Source, const TRect& DestRect, const TPoint& SrcTopLeft, DWORD Rop) {
  if (!Source || Source->Empty() || Empty()) return;
  BlitRect(Canvas()->Handle(), Source->Canvas()->Handle(), DestRect, SrcTopLeft, Rop);
}

void TcxBitmap::RotateImage(TcxRotationCode Rotation, bool Flip) { FOwnCanvas->RotateBitmap(this, Rotation, Flip); }

void TcxBitmap::LoadPlainData(TStream* Stream) { inherited::ReadData(Stream); }

void TcxBitmap::LoadDataRecord(TStream* Stream) {
  const std::int64_t start = Stream->Position();
  std::uint8_t header[kHeaderSize] = {};
  // Short plain data is no reason to fail here: it is read as plain data below.
  const std::int32_t got = Stream->Read(header, kHeaderSize);
  // The signature sits behind the size field, at bytes 4 to 7. Without it the stream goes back to
  // where it started, so the bytes already taken as a header are read again as plain data.
  if (got < kHeaderSize || std::memcmp(header + 4, kSignature, 4) != 0) {
    Stream->SetPosition(start);
    LoadPlainData(Stream);
    return;
  }
  std::int32_t size;
  std::uint16_t version;
  std::memcpy(&size, header, 4);
  std::memcpy(&version, header + 8, 2);
  // A negative size counts as 0 and a size past the stream's end is cut to it: with the header
  // read up to 10, a size of 50 in a 40-byte stream gives a limit of 40.
  const std::int64_t limit = std::min(Stream->Position() + std::max<std::int32_t>(size, 0), Stream->Size());

  TMemoryStream plain;
  if (version == 1) {
    // Version 1 has no prefix in its body and its runs count single bytes.
    DecodeRuns(Stream, limit, 1, plain);
  } else if (version == 2 && Stream->Position() < limit) {
    // A version 2 body starts with the block size and the number of leading bytes stored as they
    // are; those bytes come next, then the runs.
    std::uint8_t blockAndRest[2];
    ReadBody(Stream, limit, blockAndRest, 2);
    if (blockAndRest[0] == 0) throw EInvalidGraphic(SInvalidBitmap);
    std::vector<std::uint8_t> rest(blockAndRest[1]);
    ReadBody(Stream, limit, rest.data(), static_cast<std::int64_t>(rest.size()));
    if (!rest.empty()) plain.WriteBuffer(rest.data(), static_cast<std::int32_t>(rest.size()));
    DecodeRuns(Stream, limit, blockAndRest[0], plain);
  }
  // Moves to the record's end whatever was decoded, so the next reader starts in the right place.
  // A version other than 1 or 2 passes on an empty plain stream.
  Stream->SetPosition(limit);
  plain.SetPosition(0);
  LoadPlainData(&plain);
}

void TcxBitmap::SaveDataRecord(TStream* Stream) {
  // Written without a header; LoadDataRecord recognises such data by the missing signature.
  if (!FCompressData) {
    inherited::WriteData(Stream);
    return;
  }
  // Collected in memory first, because the header in front needs the encoded size.
  TMemoryStream plain;
  inherited::WriteData(&plain);
  const auto* data = static_cast<const std::uint8_t*>(plain.Memory());
  const auto size = static_cast<std::size_t>(plain.Size());
  // One block is one pixel, so that neighbouring equal pixels form runs: 4 bytes at 32 bits.
  // Formats below 8 bits would divide to 0 and use single bytes.
  const int blockSize = std::max(BitsOf(PixelFormat()) / 8, 1);
  // The bytes left over go in front, uncompressed, so that the runs cover whole blocks: 100 bytes
  // in blocks of 3 store 1 byte plainly and encode 33 blocks. Being smaller than the block size,
  // the number fits its byte.
  const std::size_t rest = size % static_cast<std::size_t>(blockSize);

  std::vector<std::uint8_t> body;
  body.push_back(static_cast<std::uint8_t>(blockSize));
  body.push_back(static_cast<std::uint8_t>(rest));
  body.insert(body.end(), data, data + rest);
  EncodeBitmapRuns(data + rest, size - rest, blockSize, body);

  std::uint8_t header[kHeaderSize];
  const auto bodySize = static_cast<std::int32_t>(body.size());
  std::memcpy(header, &bodySize, 4);
  std::memcpy(header + 4, kSignature, 4);
  std::memcpy(header + 8, &kWrittenVersion, 2);
  Stream->WriteBuffer(header, kHeaderSize);
  Stream->WriteBuffer(body.data(), bodySize);
}

// ---- TcxBitmap32 ----------------------------------------------------------------------------------

TcxBitmap32::TcxBitmap32(int AWidth, int AHeight, bool Clear) : TcxBitmap(AWidth, AHeight, pf32bit) {
  if (Clear) ClearImage();
}

TcxBitmap32::TcxBitmap32(const TRect& R, bool Clear) : TcxBitmap32(R.Right - R.Left, R.Bottom - R.Top, Clear) {}

void TcxBitmap32::CheckAfterChange() {
  // pfDevice counts: the platform's device is 32 bits a pixel.
  if (BitsOf(PixelFormat()) != 32) throw EdxException("Wrong PixelFormat");
}

void TcxBitmap32::LoadFromStream(TStream* Stream) {
  // The stream may bring another pixel format. The lock holds back CheckAfterChange, which would
  // throw on it, until the conversion is done.
  TUpdateLock lock(this);
  inherited::LoadFromStream(Stream);
  SetPixelFormat(pf32bit);
  lock.Release(true);
}

void TcxBitmap32::LoadPlainData(TStream* Stream) {
  // Needs its own lock because data records can arrive without going through LoadFromStream;
  // inside another lock it merely nests.
  TUpdateLock lock(this);
  inherited::LoadPlainData(Stream);
  SetPixelFormat(pf32bit);
  lock.Release(true);
}

void TcxBitmap32::ClearImage() {
  if (Empty()) return;
  if (BitsOf(PixelFormat()) == 32) {
    // Rows lie bottom row first, one after the other, without padding at 32 bits.
    std::memset(ScanLine(Height() - 1), 0, static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height()) * 4);
  } else {
    PatBlt(Canvas()->Handle(), 0, 0, Width(), Height(), BLACKNESS);
  }
  Changed(this);
}

bool TcxBitmap32::ReadPixels(TRGBColors& Colors) {
  Colors.clear();
  // Colors is already empty here, so a bitmap without pixels does not leave the caller with an
  // earlier image's values.
  if (Empty()) return false;
  return GetBitmapColors(Handle(), Colors, false);
}

void TcxBitmap32::WritePixels(const TRGBColors& Colors) {
  if (Empty()) return;
  // An array shorter than the bitmap is refused by StoreBitmapColors, and then no change is
  // announced.
  if (StoreBitmapColors(Handle(), Colors, false)) Changed(this);
}

void TcxBitmap32::SetAllAlpha(BYTE Alpha) {
  TRGBColors colors;
  if (!ReadPixels(colors)) return;
  // Colour bytes stay as they are; they are not rescaled to the new alpha.
  for (TRGBQuad& c : colors) c.rgbReserved = Alpha;
  WritePixels(colors);
}

bool TcxBitmap32::UsesAlpha() { return !Empty() && BitmapUsesAlpha(Handle()); }

void TcxBitmap32::BlendOntoBitmap(TBitmap* DestBitmap, const TRect& DestRect, bool Smooth, BYTE Alpha) {
  if (!DestBitmap || Empty()) return;
  BlendBitmapToBitmap(DestBitmap, this, DestRect, ImageRect(), Smooth, Alpha);
}

void MaskOutBitmap(TBitmap* Bitmap32, TBitmap* Mask) {
  if (!Bitmap32 || !Mask || Bitmap32->Empty() || Mask->Empty()) return;
  // The raster operation 0x220326 (destination and not source), done here so that pixels outside
  // the white part keep their alpha: the platform's raster operations leave alpha out of a
  // complement.
  TRGBColors image, mask;
  // Both are read top row first so that images of different heights line up at their top-left
  // corners.
  if (!GetBitmapColors(Bitmap32->Handle(), image, true) || !GetBitmapColors(Mask->Handle(), mask, true)) return;
  // Pixels of Bitmap32 beyond the mask's size are left untouched.
  const int w = std::min(Bitmap32->Width(), Mask->Width()), h = std::min(Bitmap32->Height(), Mask->Height());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      TRGBQuad& d = image[static_cast<std::size_t>(y) * static_cast<std::size_t>(Bitmap32->Width()) + static_cast<std::size_t>(x)];
      const std::uint32_t s = PackPixel(mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(Mask->Width()) +
                                             static_cast<std::size_t>(x)]) & 0xFFFFFF;
      // Clears the bits set in the mask: 0x80FF8040 under mask 0x0000FF becomes 0x80FF8000. A
      // fully white mask pixel clears the alpha too, giving 0.
      const std::uint32_t rgb = PackPixel(d) & ~s & 0xFFFFFF;
      d = UnpackPixel(rgb | (s == 0xFFFFFF ? 0u : static_cast<std::uint32_t>(d.rgbReserved) << 24));
    }
  if (StoreBitmapColors(Bitmap32->Handle(), image, true)) Bitmap32->SetModified(true);
}

// ---- TcxAlphaBitmap -------------------------------------------------------------------------------

std::uint32_t ColorToPixel(TColor Colour, BYTE Alpha) { return PackPixel(ColorToRGBQuad(Colour, Alpha)); }

// Stored without alpha, because IsTransparentPixel strips the alpha before searching the list.
void AddColorToList(TcxColorList& List, TColor Colour) { List.push_back(ColorToPixel(Colour, 0) & 0xFFFFFF); }

TcxAlphaBitmap::TcxAlphaBitmap(int AWidth, int AHeight, std::uint32_t TransparentBackground)
    : TcxBitmap32(AWidth, AHeight) {
  // Set after the base has been built, so construction does not paint this colour; ClearImage
  // does, when its alpha is not 0.
  FTransparentBkColor = TransparentBackground;
}

void TcxAlphaBitmap::ClearImage() {
  // A background with alpha 0 clears to all zero bytes, whatever its colour part.
  if (FTransparentBkColor >> 24)
    ApplyPixelOperation(poClear);
  else
    inherited::ClearImage();
}

void TcxAlphaBitmap::SetTransparentColor(TColor Colour) {
  FTransparentPixels.clear();
  AddColorToList(FTransparentPixels, Colour);
  FTransparentBkColor = ColorToPixel(Colour, 0);
  // Runs last because it consults the colours just set: other pixels with alpha 0 become opaque,
  // while those of the transparent colour keep their alpha.
  ApplyPixelOperation(poAlphaRecovery);
}

bool TcxAlphaBitmap::IsTransparentPixel(std::uint32_t Pixel) const {
  // The background must match in all four bytes, a listed colour in its colour part alone: with
  // 0xFF00FF listed, 0x80FF00FF is transparent, but a background of 0x00FF00FF does not match it.
  return Pixel == FTransparentBkColor ||
         std::find(FTransparentPixels.begin(), FTransparentPixels.end(), Pixel & 0xFFFFFF) != FTransparentPixels.end();
}

void TcxAlphaBitmap::ApplyPixelOperation(TcxPixelOperation Operation) {
  TRGBColors colors;
  if (!ReadPixels(colors)) return;
  const int w = Width(), h = Height();
  const TRGBQuad shadow = ColorToRGBQuad(clBtnShadow, 0xC0);
  const TRGBQuad hatch1 = UnpackPixel(FHatchData.Color1), hatch2 = UnpackPixel(FHatchData.Color2);
  // y counts from the bottom row, as ReadPixels delivers it; this also holds for FCurrentPixelPos
  // and the hatch cells.
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      FCurrentPixelPos = TPoint(x, y);
      TRGBQuad& p = colors[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
      const std::uint32_t value = PackPixel(p);
      // Decided from the original value, before an operation alters the pixel.
      const bool transparent = IsTransparentPixel(value);
      auto setGrey = [&](BYTE g) { p.rgbRed = p.rgbGreen = p.rgbBlue = g; };
      switch (Operation) {
        case poLighten:
          if (transparent) break;
          if (p.rgbReserved == 255) {
            // Moves each channel three tenths of the way to white: 55 becomes 55 + 60 = 115.
            for (BYTE* c : {&p.rgbRed, &p.rgbGreen, &p.rgbBlue}) *c = Channel(*c + MulDiv(255 - *c, 3, 10));
          } else {
            // Alpha shrinks along with the colours, so premultiplied values keep their proportion
            // to it; 255 becomes 200.
            for (BYTE* c : {&p.rgbRed, &p.rgbGreen, &p.rgbBlue, &p.rgbReserved}) *c = Channel(MulDiv(*c, 200, 255));
          }
          break;
        case poDisabledGrey:
          if (transparent) break;
          // The weights add up to 1, so white stays 255; pure red gives 76.245, rounded to 76.
          setGrey(RoundedGrey(0.299 * p.rgbRed + 0.587 * p.rgbGreen + 0.114 * p.rgbBlue));
          BlendPixel(shadow, p, 238);
          break;
        case poGreyByAverage:
          if (!transparent) setGrey(static_cast<BYTE>((p.rgbRed + p.rgbGreen + p.rgbBlue) / 3));
          break;
        case poOpaque:
          p.rgbReserved = 255;
          break;
        case poTransparencyMask:
          // Opaque white marks the transparent pixels and 0 the shape, the form AddImageShadow
          // expects of its mask.
          p = UnpackPixel(transparent ? 0xFFFFFFFFu : 0u);
          break;
        case poFadedGrey:
          if (!transparent) setGrey(RoundedGrey(0.299 * p.rgbRed + 0.587 * p.rgbGreen + 0.114 * p.rgbBlue));
          break;
        case poWeightedGrey:
          if (!transparent) setGrey(RoundedGrey(0.0729 * p.rgbRed + 0.7146 * p.rgbGreen + 0.2125 * p.rgbBlue));
          break;
        case poAlphaRecovery:
          // Partial alpha is kept; only 0 is taken as alpha that was never filled in.
          if (!transparent && p.rgbReserved == 0) p.rgbReserved = 255;
          break;
        case poHatch: {
          const int step = FHatchData.Step;
          // A checkerboard of Step-sized cells: with Step 4, (5, 2) gives 1 + 0 and takes hatch2,
          // (5, 6) gives 1 + 1 and takes hatch1. Step must not be 0, which ApplyHatch ensures.
          if ((x / step + y / step) % 2)
            BlendPixel(hatch2, p, FHatchData.Alpha2);
          else
            BlendPixel(hatch1, p, FHatchData.Alpha1);
          break;
        }
        case poClear:
          p = UnpackPixel(FTransparentBkColor);
          break;
        case poAlphaOff:
          p.rgbReserved = 0;
          break;
      }
    }
  WritePixels(colors);
}

void TcxAlphaBitmap::ApplyHatch(const TcxHatchParams& Params) {
  FHatchData = Params;
  // Cells of no width have no pattern to draw.
  if (Params.Step == 0) return;
  ApplyPixelOperation(poHatch);
}

void TcxAlphaBitmap::DrawHatch(TColor Colour1, TColor Colour2, BYTE Step, BYTE Alpha1, BYTE Alpha2) {
  TcxHatchParams params;
  // The colours are packed opaque; how strongly each is blended travels separately in Alpha1 and
  // Alpha2.
  params.Color1 = ColorToPixel(Colour1, 255);
  params.Alpha1 = Alpha1;
  params.Color2 = ColorToPixel(Colour2, 255);
  params.Alpha2 = Alpha2;
  params.Step = Step;
  ApplyHatch(params);
}

// Draws the mask's shape, moved right and down by Offset, into the picture wherever the shape
// itself does not cover it. With Offset 0 the two coincide and nothing is drawn.
void AddImageShadow(TcxAlphaBitmap* Bitmap, TcxAlphaBitmap* Mask, int Offset, TColor Colour, bool Enlarge) {
  if (!Bitmap || !Mask || Bitmap->Empty() || Mask->Empty() || Offset < 0) return;
  TRGBColors image, mask;
  if (!Bitmap->ReadPixels(image) || !Mask->ReadPixels(mask)) return;
  int w = Bitmap->Width(), h = Bitmap->Height();
  if (Enlarge && Offset > 0) {
    // The picture keeps its top-left place; the new strips right and below start empty.
    const int nw = w + Offset, nh = h + Offset;
    TRGBColors grown(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh), UnpackPixel(0));
    // With the bottom row first, staying at the top means moving up by Offset rows in the array:
    // for Offset 2, old row 0 goes to row 2, and rows 0 and 1 are the new bottom strip.
    for (int y = 0; y < h; ++y)
      std::copy_n(&image[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)], w,
                  &grown[static_cast<std::size_t>(y + Offset) * static_cast<std::size_t>(nw)]);
    // Must come before WritePixels, which checks the array against the bitmap's current size; the
    // pixels left by the resize are then overwritten from the array.
    Bitmap->Resize(nw, nh);
    image.swap(grown);
    w = nw;
    h = nh;
  }
  const int mw = Mask->Width(), mh = Mask->Height();
  // Rows from the top; the arrays hold the bottom row first.
  auto shapeAt = [&](int x, int y) {
    // The mask may be smaller than the enlarged picture; positions outside it count as outside the
    // shape.
    if (x < 0 || y < 0 || x >= mw || y >= mh) return false;
    return PackPixel(mask[static_cast<std::size_t>(mh - 1 - y) * static_cast<std::size_t>(mw) +
                          static_cast<std::size_t>(x)]) != 0xFFFFFFFFu;
  };
  const std::uint32_t shadow = ColorToPixel(Colour, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // A shape of the single pixel (3, 3) with Offset 2 casts its shadow on (5, 5).
      if (shapeAt(x, y) || !shapeAt(x - Offset, y - Offset)) continue;
      TRGBQuad& p = image[static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
      // Combined bit by bit: an empty pixel takes the shadow colour exactly, while 0x00102030
      // under shadow 0xFF808080 becomes 0xFF90A0B0. Alpha always ends at 255.
      p = UnpackPixel(PackPixel(p) | shadow);
    }
  Bitmap->WritePixels(image);
}

void ResetScratchBitmap(TcxAlphaBitmap* AlphaBitmap, int AWidth, int AHeight) {
  AlphaBitmap->Resize(AWidth, AHeight);
  AlphaBitmap->TransparentPixels().clear();
  // Cleared after the resize so that the whole new area is covered, and needed even at an
  // unchanged size, where Resize keeps the old pixels. The background colour set earlier still
  // applies.
  AlphaBitmap->ClearImage();
}
