// Skin images and elements into pixels: geometry of the frame strip, nine-part drawing, and the
// element caches.
#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "ui/foundation/gdiplus/PNGImage.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/skins/SkinElementCache.h"

namespace {

// A reversed rectangle counts as empty too, which callers rely on after margins have crossed.
bool IsEmptyRect(const win::RECT& R) { return R.right <= R.left || R.bottom <= R.top; }

win::RECT Offset(win::RECT R, int DX, int DY) {
  R.left += DX;
  R.right += DX;
  R.top += DY;
  R.bottom += DY;
  return R;
}

win::RECT Shrunk(const win::RECT& R, const win::RECT& By) {
  // By holds four distances, not a rectangle. Margins that are too wide reverse the result: 0 to
  // 10 less 6 on both sides runs from 6 to 4, which IsEmptyRect then reports as empty.
  return {R.left + By.left, R.top + By.top, R.right - By.right, R.bottom - By.bottom};
}

// Paints through the canvas's graphics and always ends it.
template <class F>
void PaintOnDC(win::HDC DC, const win::RECT& R, F&& Paint) {
  TdxSkinCanvas canvas;
  canvas.BeginPaint(DC, R);
  try {
    Paint(&canvas);
  } catch (...) {
    canvas.EndPaint();
    throw;
  }
  canvas.EndPaint();
}

}  // namespace

// ---- canvas -----------------------------------------------------------------------------------

TdxSkinCanvas::~TdxSkinCanvas() { EndPaint(); }

void TdxSkinCanvas::BeginPaint(win::HDC DC, const win::RECT& R) {
  // Ends a paint still under way, so a canvas holds at most one graphics at a time.
  EndPaint();
  FGraphics = CreateGPPaintGraphics(DC, R);
}

void TdxSkinCanvas::BeginPaintOnGraphics(win::GpGraphics* Graphics) {
  EndPaint();
  FGraphics = GPGraphicsFromHandle(Graphics);
}

void TdxSkinCanvas::EndPaint() {
  if (FGraphics) FreeGPGraphics(FGraphics);
}

void TdxSkinCanvas::FillRectColor(const win::RECT& R, TColor Color) {
  if (!FGraphics || IsEmptyRect(R)) return;
  // GDI+ refuses calls on a graphics while its context is lent out, so the context goes back as
  // soon as the fill is done.
  win::HDC dc = FGraphics->AcquireDC();
  win::HBRUSH brush = win::CreateSolidBrush(ColorToRGB(Color));
  win::FillRect(dc, &R, brush);
  win::DeleteObject(brush);
  FGraphics->ReleaseAcquiredDC(dc);
}

// ---- routines ---------------------------------------------------------------------------------

void SplitNineParts(const win::RECT& R, const win::RECT& M, win::RECT (&Parts)[9]) {
  // Parts are numbered row by row, with 4 in the centre. For 0,0,100,30 and margins 10,5,10,5 the
  // cuts are x 10 and 90, y 5 and 25, so part 4 is 10,5,90,25. The clamps keep every cut inside R,
  // but margins wider than R still make the outer parts overlap, which is why DrawImageParts calls
  // FitMargins first.
  const int x1 = std::min(R.left + M.left, R.right);
  const int y1 = std::min(R.top + M.top, R.bottom);
  const int x2 = std::max(R.right - M.right, R.left);
  const int y2 = std::max(R.bottom - M.bottom, R.top);
  Parts[0] = {R.left, R.top, x1, y1};
  Parts[1] = {x1, R.top, x2, y1};
  Parts[2] = {x2, R.top, R.right, y1};
  Parts[3] = {R.left, y1, x1, y2};
  Parts[4] = {x1, y1, x2, y2};
  Parts[5] = {x2, y1, R.right, y2};
  Parts[6] = {R.left, y2, x1, R.bottom};
  Parts[7] = {x1, y2, x2, R.bottom};
  Parts[8] = {x2, y2, R.right, R.bottom};
}

void FitMargins(win::RECT& M, const win::RECT& R) {
  auto fit = [](win::LONG& First, win::LONG& Second, int Available) {
    const int sum = First + Second;
    // Margins that add up to nothing fit anywhere; dividing by their sum would not.
    if (sum <= 0) return;
    // Both margins give way in proportion to their size. With 30 and 10 in a width of 20 the
    // overflow is 20 of 40, so they lose 15 and 5 and become 15 and 5. MulDiv rounds halves up, so
    // margins of zero or more never exceed the space: 1 and 1 in a width of 1 both become 0.
    const int overflow = sum - std::max(Available, 0);
    if (overflow <= 0) return;
    First -= win::MulDiv(First, overflow, sum);
    Second -= win::MulDiv(Second, overflow, sum);
  };
  fit(M.left, M.right, R.right - R.left);
  fit(M.top, M.bottom, R.bottom - R.top);
}

void FillSkinGradient(TdxSkinCanvas* Canvas, const win::RECT& R, TColor Color1, TColor Color2,
                      TdxSkinGradientMode Mode) {
  if (IsEmptyRect(R)) return;
  // Without a usable second colour the area is filled with the first alone.
  if (Color1 == Color2 || Color2 == clNone || Color2 == clDefault) {
    Canvas->FillRectColor(R, Color1);
    return;
  }
  // The diagonal modes are drawn by GDI+ on the graphics itself; the straight ones go through a
  // borrowed device context.
  if (Mode == gmForwardDiagonal || Mode == gmBackwardDiagonal) {
    GPFillGradientRect(Canvas->Graphics()->Handle(), R, ColorToGPColor(Color1, 255), ColorToGPColor(Color2, 255),
                       Mode == gmForwardDiagonal ? win::LinearGradientModeForwardDiagonal
                                                 : win::LinearGradientModeBackwardDiagonal);
    return;
  }
  TdxGPGraphics* graphics = Canvas->Graphics();
  win::HDC dc = graphics->AcquireDC();
  try {
    PaintGradientRect(dc, TRect(R.left, R.top, R.right, R.bottom), Color1, Color2, Mode == gmHorizontal);
  } catch (...) {
    // The context has to go back even on failure, since the graphics cannot be used while it is
    // out.
    graphics->ReleaseAcquiredDC(dc);
    throw;
  }
  graphics->ReleaseAcquiredDC(dc);
}

void DrawImageParts(TdxSkinCanvas* Canvas, TdxSkinImage* Image, const win::RECT& DestRect,
                    const win::RECT& SourceFrame) {
  TdxGPGraphics* graphics = Canvas->Graphics();
  const win::SIZE frame = Image->FrameSize();
  // Drawn at its own size and centred, with no parts or margins. A frame 16 wide in 0 to 100
  // starts at 42; in 0 to 10 it starts at -3 and sticks out equally on both sides.
  if (Image->Stretch() == smNoResize) {
    graphics->SetInterpolationMode(win::InterpolationModeNearestNeighbor);
    const int left = (DestRect.left + DestRect.right - frame.cx) / 2;
    const int top = (DestRect.top + DestRect.bottom - frame.cy) / 2;
    graphics->DrawImage(Image->Texture(), {left, top, left + frame.cx, top + frame.cy}, SourceFrame);
    return;
  }
  // A copy, so fitting affects this draw alone. The source parts keep the full margins, so in a
  // small target a whole corner is scaled down and not cut off.
  win::RECT margins = Image->Margins()->Rect();
  FitMargins(margins, DestRect);
  win::RECT parts[9];
  SplitNineParts(DestRect, margins, parts);
  graphics->SetInterpolationMode(win::InterpolationModeDefault);
  for (int i = 0; i < 9; ++i) {
    if (!Image->PartVisible(i) || IsEmptyRect(parts[i])) continue;
    // Source parts are measured from the corner of a frame and are moved here to the chosen one: a
    // part at 4 in a frame that starts at 40 is read from 44.
    const win::RECT source = Offset(Image->SourcePart(i), SourceFrame.left, SourceFrame.top);
    if (i == 4 && Image->HasGradient())
      FillSkinGradient(Canvas, parts[i], Image->GradientBeginColor(), Image->GradientEndColor(), Image->Gradient());
    else if (Image->Stretch() == smTile)
      graphics->DrawImageTiled(Image->Texture(), parts[i], source);
    else
      graphics->DrawImage(Image->Texture(), parts[i], source);
  }
}

// ---- image geometry -----------------------------------------------------------------------------

void TdxSkinImage::CheckGeometry() {
  // Geometry is worked out on first use and again after it has been marked dirty. The getters
  // below all pass through here before they read it.
  if (!FDirty && FGeometry) return;
  FDirty = false;
  if (!FGeometry) FGeometry = std::make_unique<TGeometry>();
  CalculateGeometry();
}

void TdxSkinImage::CalculateGeometry() {
  if (!FGeometry) FGeometry = std::make_unique<TGeometry>();
  TGeometry& g = *FGeometry;
  g.StateCount = 0;
  for (int s = 0; s < dxSkinElementStateCount; ++s)
    if (FStates & (1u << s)) ++g.StateCount;
  g.FrameSize = {FTexture->Width(), FTexture->Height()};
  // The strip holds one block of states per image. A horizontal texture 120 wide with two images
  // of three states gives frames of 120 / 2 / 3 = 20. With no states the whole texture is one
  // frame.
  if (g.StateCount >= 1) {
    const int imageCount = FOwner ? FOwner->ImageCount() : 1;
    if (FImageLayout == ilHorizontal)
      g.FrameSize.cx = g.FrameSize.cx / imageCount / g.StateCount;
    else
      g.FrameSize.cy = g.FrameSize.cy / imageCount / g.StateCount;
  }
  // Only states present in FStates take a place in the strip. With states 0 and 2 and frames 20
  // wide, state 0 lies at 0 to 20, state 2 at 20 to 40, and state 1 gets an empty rectangle.
  win::RECT running{0, 0, g.FrameSize.cx, g.FrameSize.cy};
  for (int s = 0; s < dxSkinElementStateCount; ++s) {
    if (FStates & (1u << s)) {
      g.StateBounds[s] = running;
      running = FImageLayout == ilHorizontal ? Offset(running, g.FrameSize.cx, 0) : Offset(running, 0, g.FrameSize.cy);
    } else {
      g.StateBounds[s] = {0, 0, 0, 0};
    }
  }
  // Split from a zero origin, so the same nine parts serve every frame once they are offset.
  SplitNineParts({0, 0, g.FrameSize.cx, g.FrameSize.cy}, FMargins->Rect(), g.Parts);
  for (int i = 0; i < 9; ++i)
    g.PartVisible[i] = g.Parts[i].right - g.Parts[i].left > 0 && g.Parts[i].bottom - g.Parts[i].top > 0;
}

int TdxSkinImage::StateCount() {
  CheckGeometry();
  return FGeometry->StateCount;
}

win::SIZE TdxSkinImage::FrameSize() {
  CheckGeometry();
  return FGeometry->FrameSize;
}

bool TdxSkinImage::PartVisible(int Part) {
  CheckGeometry();
  // A part number outside 0 to 8 counts as invisible.
  return Part >= 0 && Part < 9 && FGeometry->PartVisible[Part];
}

win::RECT TdxSkinImage::SourcePart(int Part) {
  CheckGeometry();
  return Part >= 0 && Part < 9 ? FGeometry->Parts[Part] : win::RECT{0, 0, 0, 0};
}

win::RECT TdxSkinImage::StateFrameRect(int ImageIndex, TdxSkinElementState State) {
  CheckGeometry();
  const TGeometry& g = *FGeometry;
  win::RECT r = g.StateBounds[State];
  // Each image takes up a full block of states, so image 1 with three states of width 20 lies 60
  // further along. The rectangle is not checked against the texture here; DrawOnCanvas does that.
  if (ImageIndex > 0) {
    if (FImageLayout == ilHorizontal)
      r = Offset(r, ImageIndex * g.StateCount * g.FrameSize.cx, 0);
    else
      r = Offset(r, 0, ImageIndex * g.StateCount * g.FrameSize.cy);
  }
  return r;
}

void TdxSkinImage::ValidateState(TdxSkinElementState& State) const {
  // A state the image lacks is replaced by the lowest-numbered one it has. An image without states
  // leaves the value alone, and the caller then uses the whole frame.
  if (FStates == 0 || (FStates & StateBit(State))) return;
  for (int s = 0; s < dxSkinElementStateCount; ++s)
    if (FStates & (1u << s)) {
      State = static_cast<TdxSkinElementState>(s);
      return;
    }
}

// ---- image drawing ------------------------------------------------------------------------------

void TdxSkinImage::DrawOnDC(win::HDC DC, const win::RECT& R, int ImageIndex, TdxSkinElementState State) {
  const win::SIZE frame = FrameSize();
  // Tested before any graphics is created, so clipped or empty areas cost little.
  if (frame.cx <= 0 || frame.cy <= 0 || IsEmptyRect(R) || !win::RectVisible(DC, &R)) return;
  PaintOnDC(DC, R, [&](TdxSkinCanvas* Canvas) { DrawOnCanvas(Canvas, R, ImageIndex, State); });
}

void TdxSkinImage::DrawOnCanvas(TdxSkinCanvas* Canvas, const win::RECT& R, int ImageIndex,
                                TdxSkinElementState State) {
  if (IsEmptyRect(R)) return;
  // An image without a texture can still carry a gradient, which fills the area inside the
  // margins.
  if (IsEmpty()) {
    if (HasGradient()) FillSkinGradient(Canvas, Shrunk(R, FMargins->Rect()), FGradientBeginColor, FGradientEndColor, FGradient);
    return;
  }
  const win::SIZE size = FrameSize();
  if (size.cx <= 0 || size.cy <= 0) return;
  // Has to come before StateFrameRect, which gives an empty rectangle for an absent state, and
  // then nothing would be drawn.
  ValidateState(State);
  const win::RECT frame = FStates == 0 ? win::RECT{0, 0, size.cx, size.cy} : StateFrameRect(ImageIndex, State);
  // An image index past the strip has no frame: nothing outside the texture is ever read.
  if (IsEmptyRect(frame) || frame.left < 0 || frame.top < 0 || frame.right > FTexture->Width() ||
      frame.bottom > FTexture->Height())
    return;
  DrawImageParts(Canvas, this, R, frame);
}

// ---- element drawing ----------------------------------------------------------------------------

void TdxSkinElement::FillBackground(TdxSkinCanvas* Canvas, const win::RECT& R) {
  EnsureContent();
  if (!FIsColorAssigned) return;
  // The colour is needed only where the image may leave something uncovered: there is none, it is
  // not stretched, or the element is blended.
  if (!(FImage->IsEmpty() || FImage->Stretch() == smNoResize || NeedsAlphaBlend())) return;
  // A GDI fill has no alpha, so a translucent colour goes through the GDI+ brush.
  if (FAlpha == 255 || !FBrush)
    Canvas->FillRectColor(R, FColor);
  else
    CheckGdipStatus(
        ::GdipFillRectangleI(Canvas->Graphics()->Handle(), FBrush, R.left, R.top, R.right - R.left, R.bottom - R.top));
}

void TdxSkinElement::DrawOnCanvas(TdxSkinCanvas* Canvas, const win::RECT& R, int ImageIndex,
                                  TdxSkinElementState State) {
  if (IsEmptyRect(R)) return;
  // Runs before the members below are used. The order after it is the layering: background, image,
  // borders, then the glyph inside the content offset.
  EnsureContent();
  FillBackground(Canvas, R);
  FImage->DrawOnCanvas(Canvas, R, ImageIndex, State);
  FBorders->DrawOnCanvas(Canvas, R);
  FGlyph->DrawOnCanvas(Canvas, Shrunk(R, FContentOffset->Rect()), ImageIndex, State);
}

void TdxSkinElement::DrawOnDC(win::HDC DC, const win::RECT& R, int ImageIndex, TdxSkinElementState State) {
  if (IsEmptyRect(R) || !win::RectVisible(DC, &R)) return;
  // The cache renders through DrawOnCanvas and not through this method, so the call does not come
  // back here.
  if (FCache) {
    FCache->DrawCached(DC, this, R, State, ImageIndex);
    return;
  }
  PaintOnDC(DC, R, [&](TdxSkinCanvas* Canvas) { DrawOnCanvas(Canvas, R, ImageIndex, State); });
}

void TdxSkinEmptyElement::DrawOnDC(win::HDC DC, const win::RECT& R, int, TdxSkinElementState) {
  win::FillRect(DC, &R, static_cast<win::HBRUSH>(win::GetStockObject(win::WHITE_BRUSH)));
  // A COLORREF keeps red in its lowest byte, so this value is pure red.
  win::HBRUSH red = win::CreateSolidBrush(0x0000FF);
  win::FrameRect(DC, &R, red);
  win::DeleteObject(red);
}

void TdxSkinBorder::DrawOnDC(win::HDC DC, const win::RECT& R) {
  if (FColor == clNone) return;
  PaintOnDC(DC, R, [&](TdxSkinCanvas* Canvas) { DrawOnCanvas(Canvas, R); });
}

void TdxSkinBorder::DrawOnCanvas(TdxSkinCanvas* Canvas, const win::RECT& R) {
  if (FColor == clNone) return;
  win::RECT strip = R;
  // Sides are 0 left, 1 top, 2 right, and otherwise bottom. Each strip lies inside R: a right
  // border 1 thick in 0 to 100 covers 99 to 100. A thickness of 0 gives an empty strip, which
  // FillRectColor skips.
  switch (FSide) {
    case 0:
      strip.right = R.left + FThin;
      break;
    case 1:
      strip.bottom = R.top + FThin;
      break;
    case 2:
      strip.left = R.right - FThin;
      break;
    default:
      strip.top = R.bottom - FThin;
      break;
  }
  Canvas->FillRectColor(strip, FColor);
}

void TdxSkinBorders::DrawOnCanvas(TdxSkinCanvas* Canvas, const win::RECT& R) {
  for (TdxSkinBorder* border : FBorders) border->DrawOnCanvas(Canvas, R);
}

// ---- caches -------------------------------------------------------------------------------------

TdxSkinElementCache::~TdxSkinElementCache() { ReleaseBitmaps(); }

void TdxSkinElementCache::ReleaseBitmaps() {
  if (FAlphaBitmap) {
    ::GdipDisposeImage(FAlphaBitmap);
    // Both pointers are cleared because PaintTo chooses by them and because this also runs when
    // there is nothing to release.
    FAlphaBitmap = nullptr;
  }
  delete FOpaqueBitmap;
  FOpaqueBitmap = nullptr;
}

void TdxSkinElementCache::Invalidate() {
  // A null element matches no element to be drawn, so the next draw renders anew.
  FElement = nullptr;
  FRect = {0, 0, 0, 0};
  ReleaseBitmaps();
}

void TdxSkinElementCache::DrawCached(win::HDC DC, TdxSkinElement* Element, const win::RECT& R,
                                     TdxSkinElementState State, int ImageIndex) {
  CheckCache(Element, R, State, ImageIndex);
  PaintTo(DC, R);
}

void TdxSkinElementCache::CheckCache(TdxSkinElement* Element, const win::RECT& R, TdxSkinElementState State,
                                     int ImageIndex) {
  // Only the size of the rectangle counts, not its place, because the bitmap is rendered at a zero
  // origin: 0,0,50,20 and 100,10,150,30 share one. Changes inside the element are not noticed here
  // and need Invalidate.
  if (Element == FElement && State == FState && ImageIndex == FImageIndex &&
      R.right - R.left == FRect.right - FRect.left && R.bottom - R.top == FRect.bottom - FRect.top)
    return;
  FRect = R;
  FState = State;
  FElement = Element;
  FImageIndex = ImageIndex;
  ReleaseBitmaps();
  // The key is stored but no bitmap is made, so PaintTo draws nothing.
  if (IsEmptyRect(R)) return;
  const win::RECT area{0, 0, R.right - R.left, R.bottom - R.top};
  ++FRenderCount;
  TdxSkinCanvas canvas;
  // A blended element needs a bitmap with alpha that GDI+ can lay over the target. Others go into
  // a 32-bit bitmap that BitBlt copies faster, and at most one of the two exists.
  if (Element->NeedsAlphaBlend()) {
    FAlphaBitmap = CreateGPBitmapForRect(area);
    win::GpGraphics* graphics = nullptr;
    CheckGdipStatus(::GdipGetImageGraphicsContext(FAlphaBitmap, &graphics));
    canvas.BeginPaintOnGraphics(graphics);
  } else {
    FOpaqueBitmap = new TcxBitmap(area.right, area.bottom, pf32bit);
    canvas.BeginPaint(FOpaqueBitmap->Canvas()->Handle(), area);
  }
  try {
    Element->DrawOnCanvas(&canvas, area, ImageIndex, State);
  } catch (...) {
    canvas.EndPaint();
    throw;
  }
  canvas.EndPaint();
}

void TdxSkinElementCache::PaintTo(win::HDC DC, const win::RECT& R) {
  if (FOpaqueBitmap) {
    win::BitBlt(DC, R.left, R.top, R.right - R.left, R.bottom - R.top, FOpaqueBitmap->Canvas()->Handle(), 0, 0,
                win::SRCCOPY);
  } else if (FAlphaBitmap) {
    TdxGPGraphics* graphics = CreateGPPaintGraphics(DC, R);
    const win::GpStatus status =
        ::GdipDrawImageRectI(graphics->Handle(), FAlphaBitmap, R.left, R.top, R.right - R.left, R.bottom - R.top);
    // Freed before the status is checked, so a reported failure does not leave the graphics
    // behind.
    FreeGPGraphics(graphics);
    CheckGdipStatus(status);
  }
}

void TdxSkinElementCacheList::DrawElement(win::HDC DC, TdxSkinElement* Element, const win::RECT& R,
                                          TdxSkinElementState State, int ImageIndex) {
  TdxSkinElementCache* found = nullptr;
  for (int i = 0; i < Count() && !found; ++i) {
    TdxSkinElementCache* cache = CacheAt(i);
    // Here the position counts as well, so one element drawn in two places has two entries. State
    // and image index are left out: a change of either renders again within the same entry.
    const win::RECT& c = cache->CachedRect();
    if (cache->Element() == Element && c.left == R.left && c.top == R.top && c.right == R.right &&
        c.bottom == R.bottom)
      found = cache;
  }
  if (!found) {
    // New entries go to the end and the surplus is removed from the front, so the entry added
    // earliest goes first, however recently it was used.
    found = new TdxSkinElementCache();
    Add(found);
    while (Count() > FLimit) FreeAndDelete(0);
  }
  found->DrawCached(DC, Element, R, State, ImageIndex);
}
