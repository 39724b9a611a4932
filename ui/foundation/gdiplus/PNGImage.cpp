/*
 * Holds a PNG picture as one owned TdxGPImage whose decoding may be put off.
 * LoadFromStreamDeferred keeps the raw bytes in FDeferred and the size from their header; Decoded
 * turns them into FImage when pixels are first needed, while size questions are answered without
 * it. New content ends in Changed, which also drops the cached alpha answer. The procedures at the
 * end switch the active image class and register the picture class, and must be started after the
 * GDI+ unit so that they are undone before the library is unloaded.
 */
#include "ui/foundation/gdiplus/PNGImage.h"

#include <algorithm>
#include <memory>

#include "platform/classes/Picture.h"
#include "platform/classes/TypInfo.h"
#include "ui/foundation/gdiplus/GPGraphics.h"

TdxPNGImage::~TdxPNGImage() { delete FImage; }

void TdxPNGImage::Assign(TPersistent* Source) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
    SetImage(GPImageClass()->CreateFromBitmap(bitmap));
  } else if (auto* png = dynamic_cast<TdxPNGImage*>(Source)) {
    if (png == this) return;
    if (png->DecodePending()) {
      // Still the same bytes: the copy decodes them when it is drawn.
      delete FImage;
      FImage = nullptr;
      FDeferred = png->FDeferred;
      FDeferredSize = png->FDeferredSize;
      Changed(this);
      return;
    }
    SetImage(png->FImage ? png->FImage->Clone() : nullptr);
  } else {
    inherited::Assign(Source);
  }
}

void TdxPNGImage::AssignTo(TPersistent* Dest) {
  if (auto* png = dynamic_cast<TdxPNGImage*>(Dest)) {
    png->Assign(this);
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
    std::unique_ptr<TBitmap> made(MakeVclBitmap());
    bitmap->Assign(made.get());
  } else {
    inherited::AssignTo(Dest);
  }
}

win::SIZE TdxPNGImage::PictureSize() const {
  if (DecodePending()) return FDeferredSize;
  if (!FImage || !FImage->Handle()) return {0, 0};
  win::REAL w = 0, h = 0;
  CheckGdipStatus(GdipGetImageDimension(FImage->Handle(), &w, &h));
  return {static_cast<win::LONG>(w), static_cast<win::LONG>(h)};
}

win::RECT TdxPNGImage::PictureRect() const {
  win::SIZE s = PictureSize();
  return {0, 0, s.cx, s.cy};
}

bool TdxPNGImage::Empty() const {
  win::SIZE s = PictureSize();
  return s.cx < 1 || s.cy < 1;
}

// Takes ownership of Image. Passing the current image does nothing unless bytes are pending:
// LoadFromStream on an empty stream, for instance, passes null while FImage is null too, and the
// pending bytes must still be dropped and the change reported.
void TdxPNGImage::SetImage(TdxGPImage* Image) {
  if (Image == FImage && !DecodePending()) return;
  FDeferred.clear();
  FDeferredSize = {0, 0};
  if (Image == FImage) {
    Changed(this);
    return;
  }
  delete FImage;
  FImage = Image;
  Changed(this);
}

void TdxPNGImage::Changed(TObject* Sender) {
  // Cleared before the inherited call, so that whoever it notifies gets a fresh answer from
  // UsesAlpha.
  FUsesAlphaValid = false;
  inherited::Changed(Sender);
}

void TdxPNGImage::LoadFromStream(TStream* Stream) {
  if (Stream->Size() - Stream->Position() <= 0) {
    SetImage(nullptr);
    return;
  }
  // The new image is complete before SetImage deletes the old one, so a stream that fails to
  // decode leaves the picture as it was.
  SetImage(GPImageClass()->CreateFromStream(Stream));
}

namespace {

// Big-endian, as PNG keeps its numbers.
std::uint32_t PngNumber(const std::uint8_t* p) {
  // The bytes 00 00 01 2C give 1 * 256 + 44 = 300.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

bool TdxPNGImage::DefersDecode(const std::uint8_t* Head, std::int64_t Size) {
  // The signature and the header chunk, whose width and height a deferred picture answers with.
  constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The size is tested before Head is read, which must hold 24 bytes; the upper limit lets the
  // length fit the signed 32-bit counts used for reading and writing.
  if (Size < 24 || Size > 0x7FFFFFFF) return false;
  // Offsets follow the PNG layout: 8 signature bytes, the chunk length at 8, its type at 12, width
  // at 16 and height at 20. GDI+ is asked last, so this test loads it only for a header that fits;
  // without it nothing could decode the bytes later.
  const std::uint32_t width = PngNumber(Head + 16), height = PngNumber(Head + 20);
  return std::equal(kSignature, kSignature + 8, Head) && PngNumber(Head + 8) == 13 &&
         std::equal(Head + 12, Head + 16, reinterpret_cast<const std::uint8_t*>("IHDR")) && width >= 1 &&
         height >= 1 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF && IsGdiPlusAvailable();
}

void TdxPNGImage::LoadFromStreamDeferred(TStream* Stream) {
  const std::int64_t left = Stream->Size() - Stream->Position();
  std::uint8_t head[24];
  if (left < static_cast<std::int64_t>(sizeof head) || left > 0x7FFFFFFF) return LoadFromStream(Stream);
  const std::int64_t start = Stream->Position();
  Stream->ReadBuffer(head, sizeof head);
  Stream->SetPosition(start);
  if (!DefersDecode(head, left)) return LoadFromStream(Stream);
  // The bytes are read in full before the old image goes, so a failing read leaves the picture
  // unchanged.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(left));
  Stream->ReadBuffer(bytes.data(), static_cast<std::int32_t>(left));
  delete FImage;
  FImage = nullptr;
  FDeferred = std::move(bytes);
  FDeferredSize = {static_cast<win::LONG>(PngNumber(head + 16)), static_cast<win::LONG>(PngNumber(head + 20))};
  Changed(this);
}

TdxGPImage* TdxPNGImage::Decoded() const {
  if (!DecodePending()) return FImage;
  TMemoryStream png;
  png.Write(FDeferred.data(), static_cast<std::int32_t>(FDeferred.size()));
  png.SetPosition(0);
  // The stream has its own copy by now. Dropping the pending bytes before decoding means a failure
  // is not tried again: FImage stays null and the picture is empty from then on.
  FDeferred.clear();
  FDeferred.shrink_to_fit();
  FImage = GPImageClass()->CreateFromStream(&png);
  return FImage;
}

void TdxPNGImage::SaveToStream(TStream* Stream) {
  Decoded();
  if (!FImage || !FImage->Handle()) return;
  // Encoded in memory first, so that an encoder error leaves Stream untouched.
  TMemoryStream png;
  FImage->SaveToStreamAsPng(&png);
  png.SaveToStream(Stream);
}

void TdxPNGImage::LoadFromClipboardFormat(win::WORD AFormat, win::HANDLE AData, win::HPALETTE APalette) {
  // The bitmap keeps the data's own depth: a 24-bit picture comes in opaque, a 32-bit one with
  // its alpha.
  TBitmap bitmap;
  bitmap.LoadFromClipboardFormat(AFormat, AData, APalette);
  TakeGraphic(&bitmap);
}

void TdxPNGImage::SaveToClipboardFormat(win::WORD& AFormat, win::HANDLE& AData, win::HPALETTE& APalette) {
  TBitmap bitmap;
  win::SIZE s = PictureSize();
  bitmap.SetSize(s.cx, s.cy);
  if (!bitmap.Empty()) PaintToDC(bitmap.Canvas()->Handle(), PictureRect());
  bitmap.SaveToClipboardFormat(AFormat, AData, APalette);
}

// Sizes are compared first because that needs no decoding: pictures of 16 by 16 and 32 by 32
// differ without a pixel being read. Two pictures of the same size without area count as the same.
bool TdxPNGImage::SamePixels(TdxPNGImage* Other) {
  if (!Other) return false;
  win::SIZE a = PictureSize(), b = Other->PictureSize();
  if (a.cx != b.cx || a.cy != b.cy) return false;
  if (Empty() || Other->Empty()) return true;
  Decoded();
  Other->Decoded();
  if (!FImage || !Other->FImage) return FImage == Other->FImage;
  FImage->EnsurePixelCopy();
  Other->FImage->EnsurePixelCopy();
  const TRGBColors& p = FImage->PixelCopy();
  const TRGBColors& q = Other->FImage->PixelCopy();
  if (p.size() != q.size()) return false;
  // Alpha counts too, so pixels of the same colour but different alpha make the pictures differ.
  for (std::size_t i = 0; i < p.size(); ++i)
    if (p[i].rgbBlue != q[i].rgbBlue || p[i].rgbGreen != q[i].rgbGreen || p[i].rgbRed != q[i].rgbRed ||
        p[i].rgbReserved != q[i].rgbReserved)
      return false;
  return true;
}

TBitmap* TdxPNGImage::MakeVclBitmap() {
  if (!Decoded()) {
    auto* bitmap = new TBitmap();
    bitmap->SetPixelFormat(pf32bit);
    return bitmap;
  }
  return FImage->MakeVclBitmap();
}

void TdxPNGImage::TakeGraphic(TGraphic* Source) {
  // Loads GDI+ first, so that the image is of the class that can hold it.
  IsGdiPlusAvailable();
  if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
    SetImage(GPImageClass()->CreateFromBitmap(bitmap));
    return;
  }
  TBitmap bitmap;
  bitmap.Assign(Source);
  SetImage(GPImageClass()->CreateFromBitmap(&bitmap));
}

void TdxPNGImage::Draw(TCanvas* ACanvas, const win::RECT& Rect) { PaintPartToDC(DrawHandle(ACanvas), Rect, PictureRect()); }

void TdxPNGImage::PaintToDC(win::HDC DC, const win::RECT& DestRect) { PaintPartToDC(DC, DestRect, PictureRect()); }

void TdxPNGImage::PaintPartToDC(win::HDC DC, const win::RECT& DestRect, const win::RECT& SrcRect) {
  // Draw and PaintToDC both end here, so a deferred picture is decoded when first painted; with no
  // image to show, nothing is drawn.
  if (!Decoded() || !FImage->Handle()) return;
  TdxGPGraphics* graphics = CreateGPPaintGraphics(DC, DestRect);
  try {
    PaintToGraphics(graphics->Handle(), DestRect, SrcRect);
  } catch (...) {
    FreeGPGraphics(graphics);
    throw;
  }
  FreeGPGraphics(graphics);
}

void TdxPNGImage::PaintToGraphics(win::GpGraphics* Graphics, const win::RECT& DestRect, const win::RECT& SrcRect) {
  if (Decoded() && FImage->Handle()) GPDrawImagePart(Graphics, DestRect, SrcRect, FImage->Handle(), 255);
}

bool TdxPNGImage::UsesAlpha() {
  if (!FUsesAlphaValid) {
    FUsesAlpha = ComputeUsesAlpha();
    FUsesAlphaValid = true;
  }
  return FUsesAlpha;
}

bool TdxPNGImage::ComputeUsesAlpha() {
  if (!Decoded()) return false;
  FImage->EnsurePixelCopy();
  // One pixel with an alpha of 254 is enough, and the search ends there.
  for (const TRGBQuad& q : FImage->PixelCopy())
    if (q.rgbReserved != 255) return true;
  return false;
}

// ---- the unit ----

void RegisterPngFormat() {
  // The null class stays active if GDI+ turns out to be missing, so images can still be created,
  // only without handles.
  SetGPImageClass(GPImageClassOf<TdxGPNullImage>());
  if (!IsGdiPlusAvailable()) return;
  EnsurePngEncoderId();
  SetGPImageClass(GPImageClassOf<TdxGPImage>());
  RegisterClass(TdxPNGImage::StaticClass());
  TPicture::RegisterFileFormat("png", "PNG graphics", TdxPNGImage::StaticClass());
}

void UnregisterPngFormat() {
  TPicture::UnregisterGraphicClass(TdxPNGImage::StaticClass());
  UnRegisterClass(TdxPNGImage::StaticClass());
  // GDI+ may go next: pictures made from now on hold no GDI+ image.
  SetGPImageClass(GPImageClassOf<TdxGPNullImage>());
}

void PNGImageUnitStartup() { UnitsLoaderInstance()->AddUnitProcs(RegisterPngFormat, UnregisterPngFormat); }

// Runs UnregisterPngFormat now if the loader still lists it; once the loader has run it, it is not
// run again.
void PNGImageUnitShutdown() { UnitsLoaderInstance()->RemoveUnitProc(UnregisterPngFormat); }
