/*
 * Wraps GDI+ graphics handles and draws images, tiles and gradients through them, raising on
 * failed statuses. CreateGPPaintGraphics picks a graphics directly on the device context or one on
 * a memory bitmap, and FreeGPGraphics ends either; for the buffered kind that is the moment the
 * picture reaches the device, so the context must still be valid then. The tiling routine ends in
 * GPDrawImagePart, which does the scaling, the visibility test and the opacity.
 */
#include "ui/foundation/gdiplus/GPGraphics.h"

#include <algorithm>
#include <memory>

#include "ui/foundation/gdiplus/GPImage.h"
#include "ui/foundation/gdiplus/PNGImage.h"

// ---- graphics ----

TdxGPGraphics::TdxGPGraphics(win::HDC DC) { CheckGdipStatus(GdipCreateFromHDC(DC, &FHandle)); }

TdxGPGraphics::TdxGPGraphics(win::GpGraphics* Handle) : FHandle(Handle) {}

TdxGPGraphics::~TdxGPGraphics() { ReleaseHandle(); }

void TdxGPGraphics::ReleaseHandle() {
  if (!FHandle) return;
  // The handle is forgotten before the call, so a later release, such as the base destructor's
  // after the buffered one's, finds nothing to delete. The entry point is itself tested, and when
  // it is unset the handle is dropped without a call.
  win::GpGraphics* h = FHandle;
  FHandle = nullptr;
  if (GdipDeleteGraphics) GdipDeleteGraphics(h);
}

// Until the context goes back through ReleaseAcquiredDC, GDI+ refuses other work on this graphics
// as busy.
win::HDC TdxGPGraphics::AcquireDC() {
  win::HDC dc = nullptr;
  CheckGdipStatus(GdipGetDC(FHandle, &dc));
  return dc;
}

void TdxGPGraphics::ReleaseAcquiredDC(win::HDC DC) { CheckGdipStatus(GdipReleaseDC(FHandle, DC)); }

void TdxGPGraphics::SetInterpolationMode(win::GpInterpolationMode Mode) {
  CheckGdipStatus(GdipSetInterpolationMode(FHandle, Mode));
}

void TdxGPGraphics::DrawImage(TdxPNGImage* Picture, const win::RECT& DestRect, const win::RECT& SrcRect) {
  Picture->PaintToGraphics(FHandle, DestRect, SrcRect);
}

void TdxGPGraphics::DrawImageTiled(TdxPNGImage* Picture, const win::RECT& DestRect, const win::RECT& SrcRect) {
  if (Picture->Image() && Picture->Image()->Handle())
    GPDrawImageTiled(FHandle, DestRect, SrcRect, Picture->Image()->Handle());
}

void TdxGPGraphics::DrawBitmap(TBitmap* Bitmap, const win::RECT& DestRect, win::BYTE Alpha) {
  if (!Bitmap || Bitmap->Empty()) return;
  // The temporary GDI+ image is freed even when the drawing raises.
  std::unique_ptr<TdxGPImage> image(GPImageClass()->CreateFromBitmap(Bitmap));
  image->DrawPart(FHandle, DestRect, image->ImageRect(), Alpha);
}

TdxGPGraphics* GPGraphicsFromHandle(win::GpGraphics* Handle) { return new TdxGPGraphics(Handle); }

// ---- buffered graphics ----

TdxGPBufferedGraphics::TdxGPBufferedGraphics(win::HDC DC, const win::RECT& R) : FDC(DC), FRect(R) {
  PrepareBuffer();
  try {
    CheckGdipStatus(GdipCreateFromHDC(FBuffer->Canvas()->Handle(), &FHandle));
  } catch (...) {
    // A constructor that throws never gets its own destructor run, so the buffer is unlocked and
    // freed here; nothing is copied to the device.
    FreeBuffer();
    throw;
  }
}

TdxGPBufferedGraphics::~TdxGPBufferedGraphics() {
  // GDI+ lets go of the buffer before the buffer goes to the device.
  ReleaseHandle();
  FlushBuffer();
  FreeBuffer();
}

void TdxGPBufferedGraphics::PrepareBuffer() {
  FBuffer = new TBitmap();
  FBuffer->SetPixelFormat(pf32bit);
  // An inverted rectangle gives a size of 0 instead of a negative one.
  FBuffer->SetSize(std::max(0, static_cast<int>(FRect.right - FRect.left)), std::max(0, static_cast<int>(FRect.bottom - FRect.top)));
  // The lock lasts until FreeBuffer, spanning the whole time GDI+ draws through the canvas handle.
  FBuffer->Canvas()->Lock();
  win::HDC buffer = FBuffer->Canvas()->Handle();
  // The device's present pixels come first, so translucent drawing blends with them and untouched
  // areas go back unchanged. The copy uses plain buffer coordinates and so precedes the origin
  // shift: with R at (100, 50), the caller's point (100, 50) then lands on pixel (0, 0).
  win::BitBlt(buffer, 0, 0, FBuffer->Width(), FBuffer->Height(), FDC, FRect.left, FRect.top, win::SRCCOPY);
  win::SetWindowOrgEx(buffer, FRect.left, FRect.top, nullptr);
}

void TdxGPBufferedGraphics::FlushBuffer() {
  if (!FBuffer) return;
  // The origin returns to zero so that the bitmap is read from its first pixel when it is drawn
  // below.
  win::SetWindowOrgEx(FBuffer->Canvas()->Handle(), 0, 0, nullptr);
  int saved = win::SaveDC(FDC);
  TCanvas canvas;
  canvas.SetHandle(FDC);
  canvas.Draw(FRect.left, FRect.top, FBuffer);
  // The canvas lets go of the context before the saved state is restored, and its own destruction
  // at the end then has no device context to deal with.
  canvas.SetHandle(nullptr);
  win::RestoreDC(FDC, saved);
}

void TdxGPBufferedGraphics::FreeBuffer() {
  if (!FBuffer) return;
  FBuffer->Canvas()->Unlock();
  FreeAndNil(FBuffer);
}

bool IsGPDoubleBufferNeeded(win::HDC DC) {
  // NUMCOLORS is -1 on devices of more than 8 bits a pixel, so an ordinary 32-bit screen fails all
  // three tests and is drawn on directly, while a 16-bit one is buffered.
  return win::GetDeviceCaps(DC, win::BITSPIXEL) < 17 || win::GetDeviceCaps(DC, win::TECHNOLOGY) == win::DT_RASPRINTER ||
         win::GetDeviceCaps(DC, win::NUMCOLORS) > 1;
}

TdxGPGraphics* CreateGPPaintGraphics(win::HDC DC, const win::RECT& R) {
  // R counts only for the buffered kind; a direct graphics is not clipped to it.
  if (IsGPDoubleBufferNeeded(DC)) return new TdxGPBufferedGraphics(DC, R);
  return new TdxGPGraphics(DC);
}

void FreeGPGraphics(TdxGPGraphics*& Graphics) { FreeAndNil(Graphics); }

// ---- free routines ----

bool GPIsRectVisible(win::GpGraphics* Graphics, const win::RECT& R) {
  win::BOOL visible = win::FALSE;
  CheckGdipStatus(GdipIsVisibleRectI(Graphics, R.left, R.top, R.right - R.left, R.bottom - R.top, &visible));
  return visible != win::FALSE;
}

void GPDrawImagePart(win::GpGraphics* Graphics, const win::RECT& DestRect, const win::RECT& SrcRect,
                     win::GpImage* Image, win::BYTE Alpha) {
  int dw = DestRect.right - DestRect.left, dh = DestRect.bottom - DestRect.top;
  int sw = SrcRect.right - SrcRect.left, sh = SrcRect.bottom - SrcRect.top;
  if (dw < 1 || dh < 1 || sw < 1 || sh < 1) return;
  // A part 10 wide drawn 40 wide is read as 9; at equal size or when shrinking it keeps its 10.
  if (sw < dw && sw > 1) --sw;
  if (sh < dh && sh > 1) --sh;
  if (!GPIsRectVisible(Graphics, DestRect)) return;
  // Full opacity needs no colour matrix, so the attributes object is not created at all.
  if (Alpha == 255) {
    CheckGdipStatus(GdipDrawImageRectRectI(Graphics, Image, DestRect.left, DestRect.top, dw, dh, SrcRect.left,
                                           SrcRect.top, sw, sh, win::UnitPixel, nullptr, nullptr, nullptr));
    return;
  }
  win::GpImageAttributes* attributes = nullptr;
  CheckGdipStatus(GdipCreateImageAttributes(&attributes));
  try {
    win::ColorMatrix m;
    for (int i = 0; i < 5; ++i) m.m[i][i] = 1;
    // This entry scales the alpha channel: 128 gives about 0.5, and 0 makes the image vanish.
    m.m[3][3] = Alpha / 255.0f;
    CheckGdipStatus(GdipSetImageAttributesColorMatrix(attributes, win::ColorAdjustTypeBitmap, win::TRUE, &m, nullptr,
                                                      win::ColorMatrixFlagsDefault));
    CheckGdipStatus(GdipDrawImageRectRectI(Graphics, Image, DestRect.left, DestRect.top, dw, dh, SrcRect.left,
                                           SrcRect.top, sw, sh, win::UnitPixel, attributes, nullptr, nullptr));
  } catch (...) {
    GdipDisposeImageAttributes(attributes);
    throw;
  }
  GdipDisposeImageAttributes(attributes);
}

void GPDrawImageTiled(win::GpGraphics* Graphics, const win::RECT& DestRect, const win::RECT& SrcRect,
                      win::GpImage* Image) {
  int sw = SrcRect.right - SrcRect.left, sh = SrcRect.bottom - SrcRect.top;
  int dw = DestRect.right - DestRect.left, dh = DestRect.bottom - DestRect.top;
  // An empty source part must stop here: with a step of 0 the loops below would never end.
  if (sw <= 0 || sh <= 0 || !GPIsRectVisible(Graphics, DestRect)) return;
  win::GpTexture* brush = nullptr;
  // The brush pays only when the tile has to repeat. A source that covers the destination, or a
  // brush that cannot be created, goes on to the loops below.
  if ((sw < dw || sh < dh) &&
      GdipCreateTexture2I(Image, win::WrapModeTile, SrcRect.left, SrcRect.top, sw, sh, &brush) == win::Ok) {
    win::GpBitmap* buffer = nullptr;
    win::GpGraphics* bufferGraphics = nullptr;
    try {
      // A texture brush is anchored at the origin of its graphics, so the tiles are laid out in a
      // buffer of their own from (0, 0), which makes the pattern start at the destination's
      // top-left corner.
      buffer = NewGPBitmap(dw, dh);
      CheckGdipStatus(GdipGetImageGraphicsContext(buffer, &bufferGraphics));
      CheckGdipStatus(GdipFillRectangleI(bufferGraphics, brush, 0, 0, dw, dh));
      GdipDeleteGraphics(bufferGraphics);
      // Cleared so that the handler below does not delete it a second time if the drawing raises.
      bufferGraphics = nullptr;
      GPDrawImagePart(Graphics, DestRect, win::RECT{0, 0, dw, dh}, buffer, 255);
    } catch (...) {
      if (bufferGraphics) GdipDeleteGraphics(bufferGraphics);
      if (buffer) GdipDisposeImage(buffer);
      GdipDeleteBrush(brush);
      throw;
    }
    GdipDisposeImage(buffer);
    GdipDeleteBrush(brush);
    return;
  }
  // The last tiles are cut in source and destination alike, so nothing is scaled: a width of 25
  // with tiles of 10 is drawn as 10, 10 and 5.
  for (int y = DestRect.top; y < DestRect.bottom; y += sh) {
    int th = std::min(sh, static_cast<int>(DestRect.bottom) - y);
    for (int x = DestRect.left; x < DestRect.right; x += sw) {
      int tw = std::min(sw, static_cast<int>(DestRect.right) - x);
      GPDrawImagePart(Graphics, win::RECT{x, y, x + tw, y + th},
                      win::RECT{SrcRect.left, SrcRect.top, SrcRect.left + tw, SrcRect.top + th}, Image, 255);
    }
  }
}

void GPFillGradientRect(win::GpGraphics* Graphics, const win::RECT& R, win::ARGB Colour1, win::ARGB Colour2,
                        win::GpLinearGradientMode Mode) {
  // The extra pixel keeps the fill off the edge of the gradient, where tiling would wrap to the
  // opposite colour. For R from 0 to 100 the brush starts at -1 and is 102 wide.
  win::GpRect area = MakeGPRect(R.left - 1, R.top - 1, R.right - R.left + 2, R.bottom - R.top + 2);
  win::GpLineGradient* brush = nullptr;
  CheckGdipStatus(GdipCreateLineBrushFromRectI(&area, Colour1, Colour2, Mode, win::WrapModeTile, &brush));
  // The status is held back until the brush is deleted, since checking it may raise.
  win::GpStatus status = GdipFillRectangleI(Graphics, brush, R.left, R.top, R.right - R.left, R.bottom - R.top);
  GdipDeleteBrush(brush);
  CheckGdipStatus(status);
}
