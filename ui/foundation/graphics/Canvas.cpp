/*
 * Wraps GDI drawing on a TCanvas: regions and clipping, saved DC and canvas states, fills, frames,
 * text and bitmap turns. Clip regions live in device coordinates while callers work in logical
 * ones, so regions are shifted by the difference of the viewport and window origins when they
 * cross over. State is kept on stacks: clip regions, DC states and canvas objects in TcxCanvas,
 * and whole levels in TcxPaintCanvas that swap FCanvas. Pushes and pops must therefore be balanced
 * and nested. Two shared canvases, for the screen and for painting, are made on first request
 * until they are shut down.
 */
#include "ui/foundation/graphics/Canvas.h"

#include <algorithm>
#include <cstdint>

#include "platform/win/Window.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/graphics/BitmapPixels.h"
#include "ui/foundation/graphics/DrawingRoutines.h"

using namespace win;

namespace {

// No clip region stands for this rectangle, so that a pushed state without clipping comes back as
// something that can be combined with.
constexpr int kNoClipExtent = 30000;

// Indexed by the value of TcxRegionCombineMode, so the entries must stay in the order of that
// enum.
constexpr int kCombineModes[] = {RGN_COPY, RGN_OR, RGN_DIFF, RGN_AND};

// Indexed by the value of TPenMode. SyncCanvasObjectsFromDC also searches it the other way, from a
// raster operation back to a pen mode, so no code may appear twice.
constexpr int kPenModeRops[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                                R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                                R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};

// Rounds toward minus infinity, so that tiles left of or above the origin line up with the others.
constexpr int FloorDiv(int A, int B) {
  // C++ division rounds toward zero: for A = -1 and B = 8, q is 0 with a remainder and differing
  // signs, so the result is -1. For A = -8 there is no remainder and q = -1 stays.
  const int q = A / B;
  return (A % B != 0 && (A < 0) != (B < 0)) ? q - 1 : q;
}

}  // namespace

// ---- region ---------------------------------------------------------------------------------------

TcxRegion::TcxRegion() : FHandle(CreateRectRgn(0, 0, 0, 0)) {}

TcxRegion::TcxRegion(const TRect& R) {
  RECT rc = R;
  FHandle = CreateRectRgnIndirect(&rc);
}

TcxRegion::TcxRegion(int Left, int Top, int Right, int Bottom) : FHandle(CreateRectRgn(Left, Top, Right, Bottom)) {}

// Clearing the handle makes a second call harmless and lets CombineWith start again with an empty
// region. The GDI object must not be selected or used elsewhere by then.
void TcxRegion::ReleaseHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

// GetRgnBox returns 0 for an invalid handle, which is not NULLREGION, so a region without a handle
// does not count as empty.
bool TcxRegion::HasNoArea() const {
  RECT box;
  return GetRgnBox(FHandle, &box) == NULLREGION;
}

// The result is stored in this region. A null Other leaves the area as it is. With DestroyOther
// the call takes ownership of Other, which the caller must not touch afterwards.
void TcxRegion::CombineWith(TcxRegion* Other, TcxRegionCombineMode Mode, bool DestroyOther) {
  if (!FHandle) FHandle = CreateRectRgn(0, 0, 0, 0);
  if (Other) {
    // RGN_COPY copies the first source region. The general call passes this region as the first
    // source, so it would copy the region onto itself; hence the separate branch.
    if (Mode == rcmCopy)
      CombineRgn(FHandle, Other->FHandle, nullptr, RGN_COPY);
    else
      CombineRgn(FHandle, FHandle, Other->FHandle, kCombineModes[Mode]);
  }
  if (DestroyOther) delete Other;
}

// Two empty regions are equal before any handle is compared. A null Other is never the same, not
// even as an empty region.
bool TcxRegion::SameAs(const TcxRegion* Other) const {
  if (!Other) return false;
  return (HasNoArea() && Other->HasNoArea()) || SameAsHandle(Other->FHandle);
}

bool TcxRegion::SameAsHandle(HRGN Other) const { return EqualRgn(FHandle, Other) != FALSE; }

void TcxRegion::ShiftBy(int DX, int DY) { OffsetRgn(FHandle, DX, DY); }

bool TcxRegion::ContainsXY(int X, int Y) const { return PtInRegion(FHandle, X, Y) != FALSE; }

// ---- objects from a device context --------------------------------------------------------------

void SyncCanvasObjectsFromDC(TCanvas* Canvas, HDC DC) {
  // Everything is read before anything changes: giving the canvas a new object deselects its old
  // one from the DC.
  LOGFONT lf;
  LOGBRUSH lb;
  LOGPEN lp;
  // GetObject returns 0 when it cannot describe the object. The flag then keeps the canvas's own
  // font, brush or pen instead of building one from an unfilled structure.
  const bool hasFont = GetObject(GetCurrentObject(DC, OBJ_FONT), sizeof lf, &lf) != 0;
  const bool hasBrush = GetObject(GetCurrentObject(DC, OBJ_BRUSH), sizeof lb, &lb) != 0;
  const bool hasPen = GetObject(GetCurrentObject(DC, OBJ_PEN), sizeof lp, &lp) != 0;
  const COLORREF textColour = GetTextColor(DC);
  const int rop = GetROP2(DC);

  if (hasFont) {
    // A new font is made from the description, so the canvas does not get the handle that the DC's
    // owner will delete. The brush and pen below are handled in the same way.
    if (HFONT font = CreateFontIndirect(&lf)) {
      // The colour first: it is not part of the handle that follows.
      Canvas->Font()->SetColor(static_cast<TColor>(textColour));
      Canvas->Font()->SetHandle(font);
    }
  }
  if (hasBrush) {
    if (HBRUSH brush = CreateBrushIndirect(&lb)) Canvas->Brush()->SetHandle(brush);
  }
  if (hasPen) {
    if (HPEN pen = CreatePenIndirect(&lp)) Canvas->Pen()->SetHandle(pen);
    // The table holds all sixteen binary raster operations, so pmCopy remains only when GetROP2
    // failed and returned 0.
    TPenMode mode = pmCopy;
    for (int m = 0; m < static_cast<int>(std::size(kPenModeRops)); ++m)
      if (kPenModeRops[m] == rop) {
        mode = static_cast<TPenMode>(m);
        break;
      }
    Canvas->Pen()->SetMode(mode);
  }
}

// ---- canvas: origins, pass-throughs, paths --------------------------------------------------------

TcxCanvas::TcxCanvas(TCanvas* ACanvas) : FCanvas(ACanvas) {}

TcxCanvas::~TcxCanvas() = default;

void TcxCanvas::ReadViewportOrigin(TPoint& P) const {
  POINT p{};
  GetViewportOrgEx(DeviceContext(), &p);
  P = p;
}

void TcxCanvas::ReadWindowOrigin(TPoint& P) const {
  POINT p{};
  GetWindowOrgEx(DeviceContext(), &p);
  P = p;
}

void TcxCanvas::PlaceViewportOrigin(const TPoint& P) { SetViewportOrgEx(DeviceContext(), P.X, P.Y, nullptr); }

void TcxCanvas::PlaceWindowOrigin(const TPoint& P) { SetWindowOrgEx(DeviceContext(), P.X, P.Y, nullptr); }

// With a 1:1 mapping, device = logical - window origin + viewport origin. The result is what must
// be added to a logical point to get the device point: viewport (10, 20) and window (3, 0) give
// (7, 20). Scaling is not part of it.
void TcxCanvas::DeviceOriginOffset(TPoint& P) const {
  TPoint viewport, window;
  ReadViewportOrigin(viewport);
  ReadWindowOrigin(window);
  P = TPoint(viewport.X - window.X, viewport.Y - window.Y);
}

// LastIndex is the index of the last point, not the count: a triangle passes 2 and three points
// are copied.
void TcxCanvas::FillPolygon(const TPoint* Points, int LastIndex) {
  std::vector<POINT> p(Points, Points + LastIndex + 1);
  FCanvas->Polygon(p.data(), static_cast<int>(p.size()));
}

void TcxCanvas::DrawPolyline(const TPoint* Points, int LastIndex) {
  std::vector<POINT> p(Points, Points + LastIndex + 1);
  FCanvas->Polyline(p.data(), static_cast<int>(p.size()));
}

// Drawing between OpenPath and ClosePath is recorded instead of painted. RegionFromPath needs the
// path closed first, and PathToRegion uses the path up, so a second region needs a new path.
void TcxCanvas::OpenPath() { BeginPath(DeviceContext()); }

void TcxCanvas::ClosePath() { EndPath(DeviceContext()); }

std::unique_ptr<TcxRegion> TcxCanvas::RegionFromPath(bool ConsiderOrigin) {
  auto region = std::make_unique<TcxRegion>(PathToRegion(DeviceContext()));
  // PathToRegion answers in device coordinates. Subtracting the offset gives logical ones, which
  // is what ApplyClipRegion expects when it is told to consider the origin.
  if (ConsiderOrigin) {
    TPoint offset;
    DeviceOriginOffset(offset);
    region->ShiftBy(-offset.X, -offset.Y);
  }
  return region;
}

// ---- canvas: clipping -------------------------------------------------------------------------------

std::unique_ptr<TcxRegion> TcxCanvas::CopyClipRegion(bool ConsiderOrigin) {
  // GetClipRgn copies into an existing region rather than making one, so an empty region is
  // created first.
  auto region = std::make_unique<TcxRegion>();
  // Only 1 means that a clip region was copied; 0 means there is none and -1 is an error. Both of
  // those get the large rectangle, which can be combined like a real clip region.
  if (GetClipRgn(DeviceContext(), region->Handle()) != 1)
    SetRectRgn(region->Handle(), 0, 0, kNoClipExtent, kNoClipExtent);
  if (ConsiderOrigin) {
    TPoint offset;
    DeviceOriginOffset(offset);
    region->ShiftBy(-offset.X, -offset.Y);
  }
  return region;
}

// Modes other than rcmCopy are worked out on a copy of the current clip region, which is then
// selected by a second call with rcmCopy. Both steps get the same ConsiderOrigin, so the copy and
// Region are combined in the same coordinates. A null Region leaves the clipping unchanged.
void TcxCanvas::ApplyClipRegion(TcxRegion* Region, TcxRegionCombineMode Mode, bool DestroyRegion,
                                bool ConsiderOrigin) {
  if (!Region) return;
  if (Mode != rcmCopy) {
    std::unique_ptr<TcxRegion> clip = CopyClipRegion(ConsiderOrigin);
    clip->CombineWith(Region, Mode, DestroyRegion);
    // Ownership of the combined region passes to the inner call, which deletes it. Region itself
    // has already been deleted by CombineWith if DestroyRegion asked for it.
    ApplyClipRegion(clip.release(), rcmCopy, true, ConsiderOrigin);
    return;
  }
  TPoint offset;
  if (ConsiderOrigin) {
    DeviceOriginOffset(offset);
    // Region is moved into device coordinates in place. With an offset of (7, 20), a region
    // starting at (0, 0) is selected at (7, 20) and, if the caller keeps it, moved back below.
    Region->ShiftBy(offset.X, offset.Y);
  }
  // SelectClipRgn uses a copy of the region, so it may be deleted or moved right afterwards.
  SelectClipRgn(DeviceContext(), Region->Handle());
  if (DestroyRegion)
    delete Region;
  else if (ConsiderOrigin)
    Region->ShiftBy(-offset.X, -offset.Y);
}

// Saved in logical coordinates. If the origin has moved by the time of PopClipRegion, the restored
// clipping moves with it.
void TcxCanvas::PushClipRegion() { FSavedRegions.push_back(CopyClipRegion(true)); }

void TcxCanvas::PopClipRegion() {
  if (FSavedRegions.empty()) return;
  // release() hands the region to ApplyClipRegion, which deletes it; the entry removed below then
  // holds only a null pointer.
  ApplyClipRegion(FSavedRegions.back().release(), rcmCopy, true, true);
  FSavedRegions.pop_back();
}

// ExcludeClipRect and IntersectClipRect take logical coordinates themselves, so no origin offset
// is added here or in ClipToRect.
void TcxCanvas::ExcludeRectFromClip(const TRect& R) { ExcludeClipRect(DeviceContext(), R.Left, R.Top, R.Right, R.Bottom); }

void TcxCanvas::ClipToRect(const TRect& R) { IntersectClipRect(DeviceContext(), R.Left, R.Top, R.Right, R.Bottom); }

bool TcxCanvas::IsRectVisible(const TRect& R) {
  RECT rc = R;
  return RectVisible(DeviceContext(), &rc) != FALSE;
}

// ---- canvas: saved states -------------------------------------------------------------------------

void TcxCanvas::PushDCState() {
  // The lock is held until the matching PopDCState, so a push without a pop leaves the canvas
  // locked.
  FCanvas->Lock();
  HDC dc = DeviceContext();
  // The index from SaveDC means something only for the DC it came from, so both are stored
  // together. The canvas may have been given another handle by the time of the pop.
  FDCStates.push_back({dc, SaveDC(dc)});
}

void TcxCanvas::PopDCState() {
  if (FDCStates.empty()) return;
  const TcxDCState state = FDCStates.back();
  // The canvas goes back to the saved DC before that DC is restored, and is unlocked only once
  // both are done.
  FCanvas->SetHandle(state.DC);
  RestoreDC(state.DC, state.SavedIndex);  // a failure leaves the DC as it is
  FDCStates.pop_back();
  FCanvas->Unlock();
}

// The canvas objects are first brought in line with what is selected in the DC, so the copies
// describe the state the caller really had. Each call adds one entry to both state stacks. A
// PushDCState made after it must be popped before PopDrawingState, which takes the top entry of
// each.
void TcxCanvas::PushDrawingState() {
  SyncCanvasObjectsFromDC(FCanvas, DeviceContext());
  PushDCState();
  TcxCanvasState state{std::make_unique<TFont>(), std::make_unique<TBrush>(), std::make_unique<TPen>()};
  state.Font->Assign(FCanvas->Font());
  state.Brush->Assign(FCanvas->Brush());
  state.Pen->Assign(FCanvas->Pen());
  FCanvasStates.push_back(std::move(state));
}

void TcxCanvas::PopDrawingState() {
  // Returning here also protects the DC stack: its top entry may come from a plain PushDCState and
  // must not be popped by this call.
  if (FCanvasStates.empty()) return;
  {
    TcxCanvasState& state = FCanvasStates.back();
    // The objects are assigned while the DC of this state is still in use; PopDCState comes last,
    // in the reverse order of the push.
    FCanvas->Font()->Assign(state.Font.get());
    FCanvas->Brush()->Assign(state.Brush.get());
    FCanvas->Pen()->Assign(state.Pen.get());
  }
  FCanvasStates.pop_back();
  PopDCState();
}

// ---- canvas: fills and frames ----------------------------------------------------------------------

void TcxCanvas::ChangeBrushColor(TColor Colour) {
  TBrush* brush = FCanvas->Brush();
  // An unchanged colour is normally skipped. For a clear brush the call is made even so, because
  // comparing the colour alone would leave the brush clear.
  if (brush->Color() != Colour || brush->Style() == bsClear) brush->SetColor(Colour);
}

void TcxCanvas::FillRectWithColor(const TRect& R, TColor Colour) {
  // clNone paints nothing, whereas clDefault fills with the brush as it stands.
  if (Colour == clNone) return;
  if (Colour != clDefault) ChangeBrushColor(Colour);
  FCanvas->FillRect(R);
}

// Tiles are aligned to the logical origin, not to R, so neighbouring rectangles filled by separate
// calls show one continuous pattern. Without a usable bitmap the current brush fills R, so callers
// set its colour beforehand.
void TcxCanvas::FillRectWithBitmap(const TRect& R, TBitmap* Bitmap, bool ExcludeRect) {
  if (RectHasNoArea(R)) return;
  if (Bitmap && !Bitmap->Empty()) {
    const int w = Bitmap->Width(), h = Bitmap->Height();
    HDC dest = DeviceContext();
    HDC source = Bitmap->Canvas()->Handle();
    // Right and Bottom are exclusive, hence the - 1. With w = 8 and R from 10 to 20, i runs from 1
    // to 2: cell 8..16 gives the part 10..16, read from source column 2, and cell 16..24 gives
    // 16..20, read from column 0.
    for (int i = FloorDiv(R.Left, w), lastI = FloorDiv(R.Right - 1, w); i <= lastI; ++i)
      for (int j = FloorDiv(R.Top, h), lastJ = FloorDiv(R.Bottom - 1, h); j <= lastJ; ++j) {
        const TRect cell = MakeBoundsRect(i * w, j * h, w, h);
        TRect part;
        if (!IntersectRects(part, cell, R)) continue;
        BitBlt(dest, part.Left, part.Top, WidthOfRect(part), HeightOfRect(part), source, part.Left - cell.Left,
               part.Top - cell.Top, SRCCOPY);
      }
  } else {
    FCanvas->FillRect(R);
  }
  // The exclusion must follow the painting, or it would clip away the fill itself.
  if (ExcludeRect) ApplyClipRegion(new TcxRegion(R), rcmDifference);
}

// Each requested side is a strip of LineWidth, cut so that it never leaves R: a width of 5 in a
// rectangle 3 wide gives a strip of 3. With ExcludeFrame each strip leaves the clip region once
// painted, so a later strip does not paint the shared corner again.
void TcxCanvas::DrawSideFrame(const TRect& R, TColor Colour, int LineWidth, TcxBorders Borders, bool ExcludeFrame) {
  if (RectHasNoArea(R)) return;
  if (Colour != clDefault && Colour != clNone) ChangeBrushColor(Colour);
  auto strip = [&](const TRect& S) {
    // clNone paints nothing, but a frame asked to be excluded still keeps its place.
    if (Colour == clNone) {
      if (ExcludeFrame && !RectHasNoArea(S)) ApplyClipRegion(new TcxRegion(S), rcmDifference);
    } else {
      FillRectWithBitmap(S, nullptr, ExcludeFrame);
    }
  };
  if (Borders.Contains(bLeft)) strip(TRect(R.Left, R.Top, std::min(R.Left + LineWidth, R.Right), R.Bottom));
  if (Borders.Contains(bRight)) strip(TRect(std::max(R.Right - LineWidth, R.Left), R.Top, R.Right, R.Bottom));
  if (Borders.Contains(bTop)) strip(TRect(R.Left, R.Top, R.Right, std::min(R.Top + LineWidth, R.Bottom)));
  if (Borders.Contains(bBottom)) strip(TRect(R.Left, std::max(R.Bottom - LineWidth, R.Top), R.Right, R.Bottom));
}

void TcxCanvas::FillRectWithFrame(const TRect& R, const TcxPaintParams& Params, TcxBorders Borders,
                                  TColor BorderColour, int LineWidth, bool ExcludeRect) {
  // The frame is handled first and the inside is then R less the requested sides: 0, 0, 100, 20
  // with all borders and a width of 1 leaves 1, 1, 99, 19. If the sides use up the whole
  // rectangle, the rest has no area and nothing more is painted or excluded.
  DrawSideFrame(R, BorderColour, LineWidth, Borders, ExcludeRect);
  TRect rest = R;
  if (Borders.Contains(bLeft)) rest.Left += LineWidth;
  if (Borders.Contains(bTop)) rest.Top += LineWidth;
  if (Borders.Contains(bRight)) rest.Right -= LineWidth;
  if (Borders.Contains(bBottom)) rest.Bottom -= LineWidth;
  const bool hasBitmap = Params.Bitmap && !Params.Bitmap->Empty();
  // With neither colour nor bitmap the inside keeps what is there, but it is still taken out of
  // the clip region when asked.
  if (Params.Color == clNone && !hasBitmap) {
    if (ExcludeRect && !RectHasNoArea(rest)) ApplyClipRegion(new TcxRegion(rest), rcmDifference);
    return;
  }
  if (Params.Color != clDefault && Params.Color != clNone) ChangeBrushColor(Params.Color);
  FillRectWithBitmap(rest, Params.Bitmap, ExcludeRect);
}

// Right and bottom are painted last, so they win the corners they share with top and left. In 0,
// 0, 10, 10 with a width of 1, the pixels (9, 0) and (0, 9) get RightBottomColour.
void TcxCanvas::DrawTwoColorFrame(const TRect& R, TColor LeftTopColour, TColor RightBottomColour,
                                  TcxBorders Borders, int LineWidth) {
  if (Borders.Contains(bLeft)) FillRectWithColor(TRect(R.Left, R.Top, R.Left + LineWidth, R.Bottom), LeftTopColour);
  if (Borders.Contains(bTop)) FillRectWithColor(TRect(R.Left, R.Top, R.Right, R.Top + LineWidth), LeftTopColour);
  if (Borders.Contains(bRight))
    FillRectWithColor(TRect(R.Right - LineWidth, R.Top, R.Right, R.Bottom), RightBottomColour);
  if (Borders.Contains(bBottom))
    FillRectWithColor(TRect(R.Left, R.Bottom - LineWidth, R.Right, R.Bottom), RightBottomColour);
}

// Draws one ring, one pixel wide. A full two-pixel edge takes a call with Outer and a second one
// without it, on the rectangle shrunk by one pixel.
void TcxCanvas::Draw3DEdge(const TRect& R, bool Sunken, bool Outer, TcxBorders Borders) {
  TColor leftTop, rightBottom;
  if (Outer) {
    leftTop = Sunken ? clBtnShadow : cl3DLight;
    rightBottom = Sunken ? clBtnHighlight : cl3DDkShadow;
  } else {
    leftTop = Sunken ? cl3DDkShadow : clBtnHighlight;
    rightBottom = Sunken ? cl3DLight : clBtnShadow;
  }
  DrawTwoColorFrame(R, leftTop, rightBottom, Borders, 1);
}

// DrawFocusRect combines by XOR, so painting the same rectangle a second time removes it. The
// brush and font colours stay changed after the call.
void TcxCanvas::PaintFocusRect(const TRect& R) {
  ChangeBrushColor(clWhite);
  FCanvas->Font()->SetColor(clBlack);
  // Puts the handle and the font settings into the DC before the direct drawing call, which would
  // otherwise not see the colour just set.
  FCanvas->RequiredState({csHandleValid, csFontValid});
  FCanvas->DrawFocusRect(R);
}

// Destination inversion ignores the source, so the canvas can serve as its own source, and a
// second call restores the pixels. The copy mode ends as cmSrcCopy whatever it was before.
void TcxCanvas::InvertArea(const TRect& R) {
  FCanvas->SetCopyMode(cmDstInvert);
  FCanvas->CopyRect(R, FCanvas, R);
  FCanvas->SetCopyMode(cmSrcCopy);
}

// ---- canvas: text ----------------------------------------------------------------------------------

bool TcxCanvas::MeasureText(const String& Text, TSize& Size) {
  // Cleared before measuring, because MeasureTextWidth and MeasureTextHeight read the size without
  // testing the result.
  Size = TSize();
  return MeasureTextOnDC(DeviceContext(), Text, Size);
}

int TcxCanvas::MeasureTextWidth(const String& Text) {
  TSize size;
  MeasureText(Text, size);
  return size.cx;
}

int TcxCanvas::MeasureTextHeight(const String& Text) {
  TSize size;
  MeasureText(Text, size);
  return size.cy;
}

void TcxCanvas::CalcTextRect(const String& Text, TRect& R, LibraryTextFlags Flags) {
  const UINT format = TextFlagsToDrawTextFormat(Flags);
  // Text to be measured needs some width to wrap in, so an empty or inverted width becomes 1
  // pixel. The alignment below then works with that width too.
  if (!Text.empty() && WidthOfRect(R) <= 0) R.Right = R.Left + 1;
  const TRect given = R;
  TRect measured = R;
  // Measured from R's top-left; the alignment within R is applied below, so neither vertical
  // alignment may move the measured rectangle.
  if (DrawTextOnDC(DeviceContext(), Text, measured, (format | DT_CALCRECT) & ~(DT_VCENTER | DT_BOTTOM), -1, clDefault,
                   TRANSPARENT) == 0) {
    // Nothing could be measured: R shrinks to its top-left point, so callers get zero width and
    // height.
    R = TRect(given.Left, given.Top, given.Left, given.Top);
    return;
  }
  // The shift places the measured rectangle in the given one: 40 wide in 100 moves by 30 when
  // centred and by 60 when right-aligned. Text wider than the rectangle gives a negative shift, so
  // 120 in 100 centred starts 10 to the left.
  int dx = 0, dy = 0;
  if (format & DT_CENTER)
    dx = (WidthOfRect(given) - WidthOfRect(measured)) / 2;
  else if (format & DT_RIGHT)
    dx = WidthOfRect(given) - WidthOfRect(measured);
  if (format & DT_VCENTER)
    dy = (HeightOfRect(given) - HeightOfRect(measured)) / 2;
  else if (format & DT_BOTTOM)
    dy = HeightOfRect(given) - HeightOfRect(measured);
  R = ShiftRect(measured, dx, dy, true);
}

void TcxCanvas::DrawTextInRect(const String& Text, const TRect& R, LibraryTextFlags Flags, bool Enabled) {
  DrawTextRotatable(Text, R, Flags, Enabled, rcNone);
}

void TcxCanvas::DrawTextRotatable(const String& Text, const TRect& Rect, LibraryTextFlags Flags, bool Enabled,
                                  TcxRotationCode Rotation) {
  if (Text.empty()) return;
  TRect R = Rect;
  // Several lines, rotation, prefixes and ellipses need the DrawText route. Other text is
  // positioned here and written directly.
  const bool drawTextPath = !(Flags & ltfSingleLine) || Rotation != rcNone ||
                            (Flags & (ltfShowPrefix | ltfEndEllipsis | ltfPathEllipsis));
  TSize size;
  MeasureText(Text, size);
  // Text that fits needs no clipping. The flag is set before the format and options are derived
  // from Flags, so it reaches both routes.
  if (WidthOfRect(R) >= size.cx && HeightOfRect(R) >= size.cy) Flags |= ltfNoClip;
  // Disabled text is drawn twice, one copy a pixel to the right and down. This pixel is kept free
  // at the right and bottom edges.
  const int d = Enabled ? 0 : 1;

  UINT format = 0, options = 0;
  if (drawTextPath) {
    // DrawText applies vertical centring and bottom alignment to single lines only, so for several
    // lines the top of R is moved instead.
    if (!(Flags & ltfSingleLine) && (Flags & (ltfAlignBottom | ltfCenterVert)))
      PlaceTextBlockVertically(R, Text, Flags & ltfEndEllipsis, Flags & ltfNoWordSplit, Enabled,
                               Flags & ltfShowPrefix, Flags & ltfWordBreak, (Flags & ltfAlignBottom) ? 1 : 2);
    format = TextFlagsToDrawTextFormat(Flags);
  } else {
    // Only text narrower than R is moved. In 0..100 a width of 40 starts at 60 when right-aligned
    // and at 30 when centred; a disabled width of 99 starts at 0, still inside. Wider text keeps
    // the left edge and is clipped.
    if (size.cx < WidthOfRect(R)) {
      if ((Flags & ltfHorzMask) == ltfAlignRight)
        R.Left = R.Right - size.cx - d;
      else if ((Flags & ltfHorzMask) == ltfCenterHorz)
        R.Left = (R.Left + R.Right - size.cx) / 2;
    }
    if (size.cy < HeightOfRect(R)) {
      if ((Flags & ltfVertMask) == ltfAlignBottom)
        R.Top = R.Bottom - size.cy - d;
      else if ((Flags & ltfVertMask) == ltfCenterVert)
        R.Top = (R.Top + R.Bottom - size.cy) / 2;
    }
    options = (Flags & ltfNoClip) ? 0 : ETO_CLIPPED;
  }

  auto draw = [&](const TRect& At) {
    if (drawTextPath)
      DrawTextRotated(this, Text, At, format, clDefault, Rotation);
    else
      TextOutOnDC(DeviceContext(), Text, At.TopLeft(), At, options);
  };
  TBrush* brush = FCanvas->Brush();
  TFont* font = FCanvas->Font();
  const TBrushStyle brushStyle = brush->Style();
  const TColor fontColour = font->Color();
  if (!Enabled) {
    // The highlight copy goes first, one pixel off, so that the shadow copy drawn by the common
    // call below lies on top of it.
    brush->SetStyle(bsClear);
    font->SetColor(clBtnHighlight);
    draw(ShiftRect(R, 1, 1, true));
    font->SetColor(clBtnShadow);
  }
  draw(R);
  // Brush style and font colour belong to the caller and are put back after both passes.
  if (brush->Style() != brushStyle) brush->SetStyle(brushStyle);
  font->SetColor(fontColour);
}

void TcxCanvas::PlaceTextBlockVertically(TRect& R, const String& Text, bool EndEllipsis, bool NoCharBreak,
                                         bool Enabled, bool ShowPrefix, bool WordBreak, int Alignment) {
  // Only R.Top changes, and Bottom stays as the reference. Alignment 0 keeps the top, 1 places the
  // block at the bottom and 2 centres it.
  if (Alignment == 0) return;
  const int d = Enabled ? 0 : 1;
  int blockHeight = 0;
  if (EndEllipsis && WordBreak) {
    // A font that cannot be measured gives rows of no height: the block is then of height 0.
    const int rowHeight = MeasureTextHeight("Wg");
    // The block takes as many whole rows as fit, but at least one: a height of 50 with rows of 16
    // gives 48, and a height of 10 gives 16, which puts the top above the original one.
    if (rowHeight > 0) blockHeight = std::max(rowHeight, rowHeight * ((HeightOfRect(R) - d) / rowHeight));
  } else {
    // Measured from (0, 0) with top alignment, so the bottom of the result is the block height
    // itself.
    TRect block(0, 0, WidthOfRect(R) - d, 0);
    LibraryTextFlags flags = ltfAlignLeft | ltfAlignTop;
    if (WordBreak) flags |= ltfWordBreak;
    if (ShowPrefix) flags |= ltfShowPrefix;
    if (NoCharBreak) flags |= ltfNoWordSplit;
    CalcTextRect(Text, block, flags);
    blockHeight = block.Bottom;
  }
  // For R from 0 to 100 and a block of 30, bottom alignment gives a top of 70, or 69 when
  // disabled, and centring gives 35.
  if (Alignment == 1)
    R.Top = R.Bottom - blockHeight - d;
  else
    R.Top = (R.Top + R.Bottom - blockHeight) / 2;
}

void TcxCanvas::SetFontAngle(int Degrees) {
  LOGFONT lf;
  if (GetObject(FCanvas->Font()->Handle(), sizeof lf, &lf) == 0) return;
  // Escapement is in tenths of a degree, so 15 becomes 150. The precision set below asks for a
  // TrueType font, since raster fonts cannot be turned freely. If any step fails, the font stays
  // as it was.
  lf.lfEscapement = Degrees * 10;
  if (Degrees != 0) lf.lfOutPrecision = 7;  // OUT_TT_ONLY_PRECIS
  if (HFONT font = CreateFontIndirect(&lf)) FCanvas->Font()->SetHandle(font);
}

// ---- bitmaps ------------------------------------------------------------------------------------------

void RotateBitmapPixels(TBitmap* Bitmap, TcxRotationCode Rotation, bool Flip) {
  // Builds the turned picture in a second array, since moving pixels within one array would
  // overwrite some not yet read. If the pixels cannot be read, the bitmap is left unchanged.
  if (!Bitmap || Bitmap->Empty() || (Rotation == rcNone && !Flip)) return;
  const int w = Bitmap->Width(), h = Bitmap->Height();
  TRGBColors source;
  if (!GetBitmapColors(Bitmap->Handle(), source, true)) return;
  const bool turned = Rotation == rcTurnLeft || Rotation == rcTurnRight;
  const int newW = turned ? h : w, newH = turned ? w : h;
  TRGBColors result(source.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // With w = 3 and h = 2, rcTurnLeft sends (0, 0) to (0, 2), which is index 2 * 2 + 0 = 4 in
      // the new array two pixels wide, and (2, 0) to (0, 0).
      int nx = x, ny = y;
      switch (Rotation) {
        case rcTurnLeft: nx = y, ny = w - 1 - x; break;
        case rcTurnRight: nx = h - 1 - y, ny = x; break;
        case rcHalfTurn: nx = w - 1 - x, ny = h - 1 - y; break;
        case rcNone: break;
      }
      // The flip comes after the turn and mirrors the rows of the new picture, hence newH and not
      // h.
      if (Flip) ny = newH - 1 - ny;
      result[static_cast<std::size_t>(ny) * newW + nx] = source[static_cast<std::size_t>(y) * w + x];
    }
  // A quarter turn swaps the sides, so the bitmap must have its new size before the pixels are
  // stored. The handle is asked for again afterwards, because resizing may replace it.
  if (turned) Bitmap->SetSize(newW, newH);
  StoreBitmapColors(Bitmap->Handle(), result, true);
}

void TcxCanvas::RotateBitmap(TBitmap* Bitmap, TcxRotationCode Rotation, bool Flip) {
  RotateBitmapPixels(Bitmap, Rotation, Flip);
}

// ---- screen and paint canvases ------------------------------------------------------------------

void TScreenCanvas::AcquireDesktopDC() {
  FWindow = GetDesktopWindow();
  // DCX_LOCKWINDOWUPDATE allows drawing even while LockWindowUpdate holds back other output.
  FDeviceContext = GetDCEx(FWindow, nullptr, DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  SetHandle(FDeviceContext);
}

void TScreenCanvas::ReleaseDesktopDC() {
  if (!FDeviceContext) return;
  // The canvas lets go of the DC before it is given back to the system. The cleared fields make a
  // repeated call do nothing.
  SetHandle(nullptr);
  ReleaseDC(FWindow, FDeviceContext);
  FDeviceContext = nullptr;
  FWindow = nullptr;
}

TcxScreenCanvas::TcxScreenCanvas() : TcxCanvas(new TScreenCanvas) {}

// The base destructor leaves FCanvas alone, so the canvas made by the constructor is deleted here.
TcxScreenCanvas::~TcxScreenCanvas() { delete FCanvas; }

void TcxScreenCanvas::ReleaseScreenDC() { static_cast<TScreenCanvas*>(FCanvas)->ReleaseDesktopDC(); }

// Levels still open are unwound from the top, so their DCs and canvases must still be alive at
// this point.
TcxPaintCanvas::~TcxPaintCanvas() {
  while (!FLevels.empty()) PopLevel();
}

// Wraps DC in a canvas owned by the new level. The DC is saved here before the canvas touches it
// and again by PushDrawingState, so PopLevel undoes two nested saves.
void TcxPaintCanvas::PushDC(HDC DC) {
  auto canvas = std::make_unique<TCanvas>();
  canvas->SetHandle(DC);
  FLevels.push_back({FCanvas, DC, SaveDC(DC), nullptr});
  try {
    SyncCanvasObjectsFromDC(canvas.get(), DC);
    FCanvas = canvas.get();
    FLevels.back().OwnedCanvas = std::move(canvas);
    PushDrawingState();
  } catch (...) {
    // A push that fails (a DC that cannot be drawn into) leaves no level: the caller, which pops
    // only what it pushed, would otherwise leave it behind.
    TcxPaintCanvasState& level = FLevels.back();
    level.OwnedCanvas.reset();
    RestoreDC(level.DC, level.SavedIndex);
    FCanvas = level.PrevCanvas;
    FLevels.pop_back();
    throw;
  }
}

// The canvas is borrowed: no DC is recorded and OwnedCanvas stays null, which tells PopLevel
// neither to delete it nor to restore a DC for the level itself.
void TcxPaintCanvas::PushCanvas(TCanvas* ACanvas) {
  FLevels.push_back({FCanvas, nullptr, 0, nullptr});
  FCanvas = ACanvas;
  PushDrawingState();
}

void TcxPaintCanvas::PopLevel() {
  if (FLevels.empty()) return;
  // Must run while FCanvas is still this level's canvas. It takes the topmost drawing state, so
  // states pushed within the level have to be popped before the level is.
  PopDrawingState();
  TcxPaintCanvasState& level = FLevels.back();
  if (level.OwnedCanvas) {
    level.OwnedCanvas.reset();  // lets go of its objects in the DC first
    RestoreDC(level.DC, level.SavedIndex);
  }
  FCanvas = level.PrevCanvas;
  FLevels.pop_back();
}

namespace {

TcxScreenCanvas* gScreenCanvas = nullptr;
TcxPaintCanvas* gPaintCanvas = nullptr;
bool gSharedCanvasesShutDown = false;

}  // namespace

// Returns null after ReleaseSharedCanvases, as does PaintCanvasInstance, so callers that may run
// during shutdown have to test the result.
TcxScreenCanvas* ScreenCanvasInstance() {
  if (!gScreenCanvas && !gSharedCanvasesShutDown) gScreenCanvas = new TcxScreenCanvas;
  return gScreenCanvas;
}

TcxPaintCanvas* PaintCanvasInstance() {
  if (!gPaintCanvas && !gSharedCanvasesShutDown) gPaintCanvas = new TcxPaintCanvas;
  return gPaintCanvas;
}

void ClearSharedCanvasShutdownMark() { gSharedCanvasesShutDown = false; }

void ReleaseSharedCanvases() {
  // Set before the deletions, so that nothing they trigger can create a shared canvas again. Later
  // requests get null until ClearSharedCanvasShutdownMark is called.
  gSharedCanvasesShutDown = true;
  delete gScreenCanvas;
  gScreenCanvas = nullptr;
  delete gPaintCanvas;
  gPaintCanvas = nullptr;
}
