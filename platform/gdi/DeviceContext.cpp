// Device contexts: surface and memory DCs, their state, mapping and clipping.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <utility>

#include "platform/gdi/Internal.h"
#include "platform/gdi/MemoryDc.h"
#include "platform/gdi/PaletteCalls.h"
#include "platform/gdi/Surface.h"
#include "platform/system/Version.h"

namespace platform::gdi {

// Device contexts come in two kinds: a surface DC draws on pixels, an origin and a visible region
// handed in by its owner, while a memory DC draws on its selected bitmap. Points go from logical
// to device coordinates by the window and viewport mapping, and from there to target pixels by the
// DC's origin. The win functions look up the handle, report failure if it is dead, and read or
// change the current DcState. Changes to bounds, origin or clip call ClipChanged, and Clip then
// rebuilds its cached region when next asked. Current and saved states hold their objects until
// they are released.
PixelBuffer Target(DeviceContext& dc) {
  if (!dc.memory) {
    if (dc.makePixels) {
      // The callback is taken out of the DC before it runs, so a nested call to Target from inside
      // it returns the surface instead of starting it again. The surface is read afterwards, so
      // what the callback stored there is what the caller gets.
      auto make = std::move(dc.makePixels);
      dc.makePixels = nullptr;
      make(dc.self);
    }
    return dc.surface;
  }
  BitmapObj* bm = Bmp(dc.s.bitmap);
  return bm ? bm->View() : PixelBuffer{};
}

bool IsMono(DeviceContext& dc) {
  if (!dc.memory) return false;
  BitmapObj* bm = Bmp(dc.s.bitmap);
  return bm && bm->mono;
}

// The result is in target pixels and refers to the DC's own cache, so it holds only until the next
// rebuild. It is the target's bounds, cut by the visible region for a surface DC and then by the
// program's clip if one is set.
const Region& Clip(DeviceContext& dc) {
  if (!dc.clipDirty) return dc.clipCache;
  // The bounds alone: a surface whose pixels are not made yet knows its size already.
  PixelBuffer t = dc.memory ? Target(dc) : dc.surface;
  Region r(win::RECT{0, 0, t.width, t.height});
  if (!dc.memory) r.Intersect(dc.visible);
  // The program's clip is stored relative to the DC's origin and has to be moved before it can be
  // cut with target bounds. With an origin of (10, 20), a clip starting at (0, 0) starts at pixel
  // (10, 20).
  if (dc.s.clip) {
    Region c = *dc.s.clip;
    c.Offset(dc.origin.x, dc.origin.y);
    r.Intersect(c);
  }
  dc.clipCache = std::move(r);
  dc.clipDirty = false;
  return dc.clipCache;
}

// Halves round away from zero on both sides: 5 scaled by 1/2 is (5 + 1) / 2 = 3, and -5 gives -3.
// A zero denominator leaves the value as it is.
static int Scale(int v, int num, int den) {
  if (den == 0 || num == den) return v;
  long long n = static_cast<long long>(v) * num;
  // Rounded to nearest, as the mapping of coordinates does.
  long long q = n >= 0 ? (n + std::abs(den) / 2) / den : (n - std::abs(den) / 2) / den;
  return static_cast<int>(q);
}

// Coordinates are kept well inside the int range, so that extreme rectangles (a "whole area"
// of INT_MAX) clip instead of overflowing.
int Clamp(long long v) {
  // With a limit of 2^29, the sum or difference of two clamped values is at most 2^30 in size and
  // still fits an int.
  constexpr long long kLimit = 1ll << 29;
  return static_cast<int>(v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v));
}

// Measures the distance from the source origin, scales it, and adds the destination origin. For v
// 10, from 2, num 3, den 2 and to 5: the distance 8 becomes 24, then (24 + 1) / 2 = 12, and the
// result is 17. The 64-bit parameters keep the subtraction of two int coordinates from
// overflowing.
static int Map(long long v, long long from, int num, int den, long long to) {
  long long d = v - from;
  if (den != 0 && num != den) {
    long long n = d * num;
    long long half = std::abs(static_cast<long long>(den)) / 2;
    d = n >= 0 ? (n + half) / den : (n - half) / den;
  }
  return Clamp(d + to);
}

win::POINT LpToDp(const DeviceContext& dc, win::POINT p) {
  const DcState& s = dc.s;
  // In MM_TEXT the extents are passed as 1 to 1, so Map skips the division and only the two
  // origins count.
  bool text = s.mapMode == win::MM_TEXT;
  return {Map(p.x, s.windowOrg.x, text ? 1 : s.viewportExt.cx, text ? 1 : s.windowExt.cx, s.viewportOrg.x),
          Map(p.y, s.windowOrg.y, text ? 1 : s.viewportExt.cy, text ? 1 : s.windowExt.cy, s.viewportOrg.y)};
}

// The inverse of LpToDp, made by swapping origins and extents. Rounding can lose the way back:
// with a window extent of 3 and a viewport extent of 1, logical 1 maps to device 0, which maps
// back to logical 0.
win::POINT DpToLp(const DeviceContext& dc, win::POINT p) {
  const DcState& s = dc.s;
  bool text = s.mapMode == win::MM_TEXT;
  return {Map(p.x, s.viewportOrg.x, text ? 1 : s.windowExt.cx, text ? 1 : s.viewportExt.cx, s.windowOrg.x),
          Map(p.y, s.viewportOrg.y, text ? 1 : s.windowExt.cy, text ? 1 : s.viewportExt.cy, s.windowOrg.y)};
}

// Converts a length, so the origins play no part. The absolute value removes the sign that a
// mirrored axis brings in: with a viewport extent of -2 and a window extent of 1, 5 becomes 10.
int ScaleX(const DeviceContext& dc, int v) {
  return dc.s.mapMode == win::MM_TEXT ? v : std::abs(Scale(v, dc.s.viewportExt.cx, dc.s.windowExt.cx));
}
int ScaleY(const DeviceContext& dc, int v) {
  return dc.s.mapMode == win::MM_TEXT ? v : std::abs(Scale(v, dc.s.viewportExt.cy, dc.s.windowExt.cy));
}

win::RECT LrToTarget(const DeviceContext& dc, const win::RECT& rc) {
  win::POINT a = LpToTarget(dc, {rc.left, rc.top});
  win::POINT b = LpToTarget(dc, {rc.right, rc.bottom});
  // A negative extent mirrors an axis and swaps the mapped corners, so they are put back in order
  // here.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

namespace {
// Takes the values 8, 16, 24 or 32, as SetScreenBitsPerPixel refuses others. At 8 the DCs that are
// not monochrome behave as a palette device.
std::atomic<int> g_screenBits{32};
std::atomic<int> g_screenPpi{96};
std::mutex g_paletteLogLock;
// Points to a vector owned by whoever called RecordPaletteCalls; null means nothing is recorded.
// Read and written under g_paletteLogLock.
std::vector<platform::PaletteCall>* g_paletteLog = nullptr;
}  // namespace

void NotePaletteCall(const platform::PaletteCall& Call) {
  // The lock is kept through the push_back, so RecordPaletteCalls cannot swap the log while an
  // entry is being added.
  std::lock_guard lock(g_paletteLogLock);
  if (g_paletteLog) g_paletteLog->push_back(Call);
}

// Reduces a COLORREF to its 24 colour bits. A high byte of 0x01 marks a palette index in the low
// 16 bits; any other high byte is simply cut off, so 0x02FF8040 becomes 0xFF8040. An index that
// cannot be read gives black.
win::COLORREF PlainColor(win::COLORREF c) {
  if ((c >> 24) == 0x01) {
    // A palette index on a true-colour device: the default palette's entry.
    win::PALETTEENTRY e[1];
    auto pal = static_cast<win::HPALETTE>(win::GetStockObject(win::DEFAULT_PALETTE));
    if (win::GetPaletteEntries(pal, c & 0xFFFF, 1, e) == 1) return win::RGB(e[0].peRed, e[0].peGreen, e[0].peBlue);
    return 0;
  }
  return c & 0xFFFFFF;
}

// A palette index names an entry of the palette selected into the DC; at 8 bits per pixel a
// palette-relative colour takes the nearest entry of that palette, as the device could show no
// other.
static win::COLORREF PaletteColor(const DeviceContext& dc, win::COLORREF c) {
  const PaletteObj* pal = Palettes().Get(HandleValue(dc.s.palette));
  // Without a usable palette the colour is resolved as on a true-colour device. The check for no
  // entries also protects the uses of entries[0] below.
  if (!pal || pal->entries.empty()) return PlainColor(c);
  auto rgbOf = [](const win::PALETTEENTRY& e) { return win::RGB(e.peRed, e.peGreen, e.peBlue); };
  if ((c >> 24) == 0x01) {
    std::size_t i = c & 0xFFFF;
    // An index past the end takes the first entry.
    return i < pal->entries.size() ? rgbOf(pal->entries[i]) : rgbOf(pal->entries[0]);
  }
  if ((c >> 24) == 0x02 && g_screenBits.load() == 8) {
    int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    const win::PALETTEENTRY* best = &pal->entries[0];
    int bestDistance = INT_MAX;
    for (const auto& e : pal->entries) {
      // Squared distance over the three channels, at most 3 * 255 * 255 = 195075, so it fits an
      // int and the first entry beats INT_MAX. The strict comparison keeps the earliest of equally
      // near entries.
      int d = (e.peRed - r) * (e.peRed - r) + (e.peGreen - g) * (e.peGreen - g) + (e.peBlue - b) * (e.peBlue - b);
      if (d < bestDistance) bestDistance = d, best = &e;
    }
    return rgbOf(*best);
  }
  return PlainColor(c);
}

// Palette lookup comes first and the reduction to black and white second, so on a monochrome
// bitmap an index is judged by the colour it names.
std::uint32_t ResolveColor(DeviceContext& dc, win::COLORREF c) {
  std::uint32_t p = ToPixel(PaletteColor(dc, c));
  if (IsMono(dc)) {
    // A monochrome surface takes the nearer of black and white by intensity.
    unsigned sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    // 384 is about half of the largest sum, 765. A grey of 128 in each channel adds up to 384 and
    // turns white; 127 gives 381 and turns black.
    return sum >= 384 ? 0xFFFFFF : 0;
  }
  return p;
}

// For a state that holds nothing yet, since the old contents are overwritten without a release.
// The hold is taken last, once the stock handles are in place, and is paired with the
// ReleaseStateObjects call made when the DC goes away.
static void InitState(DcState& s) {
  s = DcState{};
  s.pen = static_cast<win::HPEN>(win::GetStockObject(win::BLACK_PEN));
  s.brush = static_cast<win::HBRUSH>(win::GetStockObject(win::WHITE_BRUSH));
  s.font = static_cast<win::HFONT>(win::GetStockObject(win::SYSTEM_FONT));
  s.palette = static_cast<win::HPALETTE>(win::GetStockObject(win::DEFAULT_PALETTE));
  HoldStateObjects(s);
}

static void SetSelectedBitmap(DeviceContext& dc, win::HBITMAP bitmap) {
  // The old bitmap is detached while dc.s.bitmap still names it. Its mark is cleared only if it
  // points at this DC, so a bitmap that has since moved to another DC is left alone.
  if (BitmapObj* old = Bmp(dc.s.bitmap); old && old->selectedIn == dc.self) {
    old->selectedIn = nullptr;
    PixelsToBits(*old);
  }
  dc.s.bitmap = bitmap;
  // A stock bitmap is not marked as taken, which lets several memory DCs have it selected at once.
  if (BitmapObj* bm = Bmp(bitmap); bm && !bm->stock) bm->selectedIn = dc.self;
  // A memory DC's bounds are the size of its bitmap, so the cached clip is out of date now.
  ClipChanged(dc);
}

win::HDC CreateSurfaceDC(const PixelBuffer& target, win::POINT origin, const Region& visible, win::HWND window) {
  auto dc = std::make_unique<DeviceContext>();
  dc->memory = false;
  dc->surface = target;
  dc->origin = origin;
  dc->visible = visible;
  dc->window = window;
  InitState(dc->s);
  // The table takes ownership in the move below, which empties dc, so the plain pointer is kept to
  // store the handle. The handle exists only after Add, and Target needs it in self to pass to the
  // pixel callback.
  DeviceContext* raw = dc.get();
  auto h = MakeHandle<win::HDC>(DCs().Add(std::move(dc)));
  raw->self = h;
  return h;
}

// Leaves memory DCs alone; DeleteDC is the call that also detaches their bitmaps.
void DestroySurfaceDC(win::HDC h) {
  DeviceContext* dc = Dc(h);
  if (!dc || dc->memory) return;
  std::unique_ptr<DeviceContext> gone = DCs().Remove(HandleValue(h));
  ReleaseStateObjects(gone->s);
  // SaveDC took a separate hold for each saved level, so each one is released as well as the
  // current state.
  for (const DcState& s : gone->saved) ReleaseStateObjects(s);
}

// Replaces what the owner provides but keeps the selected objects, colours, mapping, saved levels
// and any pending pixel callback, so a program's settings survive a move or resize of the surface.
bool UpdateSurfaceDC(win::HDC h, const PixelBuffer& target, win::POINT origin, const Region& visible) {
  DeviceContext* dc = Dc(h);
  if (!dc || dc->memory) return false;
  dc->surface = target;
  dc->origin = origin;
  dc->visible = visible;
  ClipChanged(*dc);
  return true;
}

// The callback runs once, when Target is next called, and a later call here replaces one still
// waiting. Until then Clip works from the size already stored in the surface.
bool DeferSurfacePixels(win::HDC h, std::function<void(win::HDC)> make) {
  DeviceContext* dc = Dc(h);
  if (!dc || dc->memory) return false;
  dc->makePixels = std::move(make);
  return true;
}

bool IsSurfaceDC(win::HDC h) {
  DeviceContext* dc = Dc(h);
  return dc && !dc->memory;
}

// Reading also resets: a second call with no drawing in between returns an empty rectangle.
win::RECT TakeDrawnBounds(win::HDC h) {
  DeviceContext* dc = Dc(h);
  if (!dc) return {};
  win::RECT r = dc->drawn;
  dc->drawn = {};
  return r;
}

PixelBuffer TargetOf(win::HDC h) {
  DeviceContext* dc = Dc(h);
  return dc ? Target(*dc) : PixelBuffer{};
}

bool DrawingTargetOf(win::HDC h, DrawingTarget& out) {
  DeviceContext* dc = Dc(h);
  if (!dc) return false;
  // Target runs first because a pending callback may change the surface, and the origin and clip
  // below have to match the pixels handed out.
  out.pixels = Target(*dc);
  if (!out.pixels.pixels) return false;
  out.origin = LpToTarget(*dc, {0, 0});
  out.clip = Clip(*dc);
  // The other engine may draw anywhere it is allowed to.
  NoteDrawn(*dc, out.clip.Bounds());
  return true;
}

namespace {
std::atomic<int> g_screenWidth{1920}, g_screenHeight{1080};
}  // namespace

// Both sizes must be positive, otherwise neither changes.
void SetScreenSize(int width, int height) {
  if (width > 0 && height > 0) {
    g_screenWidth = width;
    g_screenHeight = height;
  }
}

PixelBuffer BitmapPixels(win::HBITMAP h) {
  BitmapObj* bm = Bmp(h);
  return bm ? bm->View() : PixelBuffer{};
}

// The DC's drawing area in device coordinates, used where a clip operation needs "everything".
static Region DeviceExtent(DeviceContext& dc) {
  PixelBuffer t = Target(dc);
  Region r(win::RECT{0, 0, t.width, t.height});
  if (!dc.memory) r.Intersect(dc.visible);
  // Moves the area from target pixels back to the space the program's clip is stored in, the
  // reverse of the shift in Clip. With an origin of (10, 20), a fully visible 100 by 50 surface
  // becomes (-10, -20) to (90, 30).
  r.Offset(-dc.origin.x, -dc.origin.y);
  return r;
}

static int RegionType(const Region& r) {
  if (r.Empty()) return win::NULLREGION;
  return r.Rects().size() == 1 ? win::SIMPLEREGION : win::COMPLEXREGION;
}

// Judges the clip in effect and not the program's own region: a region of several rectangles can
// still give SIMPLEREGION if one rectangle is all that remains on the target.
int ClipResult(DeviceContext& dc) { return RegionType(Clip(dc)); }

// Copying a null region removes the program's clip, while every other mode needs a region. The
// mode is applied to a copy, so an unknown mode returns ERROR with the old clip intact.
int CombineClip(DeviceContext& dc, const Region* rgn, int mode) {
  if (mode == win::RGN_COPY) {
    if (rgn)
      dc.s.clip = *rgn;
    else
      dc.s.clip.reset();
  } else {
    if (!rgn) return win::ERROR;
    // With no clip set, the whole drawing area is the starting point. That gives RGN_DIFF
    // something to subtract from when ExcludeClipRect is the first clip call on a DC.
    Region current = dc.s.clip ? *dc.s.clip : DeviceExtent(dc);
    switch (mode) {
      case win::RGN_AND: current.Intersect(*rgn); break;
      case win::RGN_OR: current.Unite(*rgn); break;
      case win::RGN_XOR: current.Xor(*rgn); break;
      case win::RGN_DIFF: current.Subtract(*rgn); break;
      default: return win::ERROR;
    }
    dc.s.clip = std::move(current);
  }
  ClipChanged(dc);
  return ClipResult(dc);
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

namespace win {

// The DC passed in has no influence, as all DCs share one set of screen values. The default bitmap
// is stored directly, without marking it as selected here.
HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_unique<DeviceContext>();
  dc->memory = true;
  InitState(dc->s);
  dc->s.bitmap = DefaultBitmap();
  DeviceContext* raw = dc.get();
  auto h = MakeHandle<HDC>(DCs().Add(std::move(dc)));
  raw->self = h;
  return h;
}

BOOL DeleteDC(HDC h) {
  DeviceContext* dc = Dc(h);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Frees bitmaps that still name this DC so that they can be selected elsewhere. Saved levels are
  // checked too, and a bitmap that now belongs to another DC is skipped.
  auto release = [&](const DcState& s) {
    if (BitmapObj* bm = Bmp(s.bitmap); bm && bm->selectedIn == h) {
      bm->selectedIn = nullptr;
      PixelsToBits(*bm);
    }
  };
  release(dc->s);
  for (const DcState& s : dc->saved) release(s);
  std::unique_ptr<DeviceContext> gone = DCs().Remove(HandleValue(h));
  ReleaseStateObjects(gone->s);
  for (const DcState& s : gone->saved) ReleaseStateObjects(s);
  return TRUE;
}

HWND WindowFromDC(HDC h) {
  DeviceContext* dc = Dc(h);
  return dc ? dc->window : nullptr;
}

// Returns the new depth, which is also the level to pass to RestoreDC: the first save gives 1.
// Zero means failure. The copy takes its own hold, so the saved objects do not depend on what is
// selected later.
int SaveDC(HDC h) {
  DeviceContext* dc = Dc(h);
  if (!dc) return 0;
  dc->saved.push_back(dc->s);
  HoldStateObjects(dc->saved.back());
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC h, int saved) {
  DeviceContext* dc = Dc(h);
  if (!dc) return FALSE;
  int depth = static_cast<int>(dc->saved.size());
  // A negative number counts back from the newest level. With three levels, -1 gives 3 and -3
  // gives 1, while -4 gives 0 and is refused, as is 0 itself. The refusal comes before anything is
  // changed.
  int level = saved < 0 ? depth + saved + 1 : saved;
  if (level < 1 || level > depth) return FALSE;
  DcState s = std::move(dc->saved[static_cast<size_t>(level - 1)]);
  // The restored state keeps what it holds; the states above it and the current one let go.
  std::vector<DcState> dropped(std::make_move_iterator(dc->saved.begin() + level),
                               std::make_move_iterator(dc->saved.end()));
  // The restored level goes as well as those above it, so the same level cannot be restored twice.
  dc->saved.resize(static_cast<size_t>(level - 1));
  HBITMAP bitmap = s.bitmap;
  // The current bitmap is carried over for now, so that SetSelectedBitmap finds the bitmap really
  // in use as the old one and detaches it properly.
  s.bitmap = dc->s.bitmap;
  dropped.push_back(std::move(dc->s));
  dc->s = std::move(s);
  for (const DcState& d : dropped) ReleaseStateObjects(d);
  // The bitmap saved may have been deleted since; then the current one stays.
  if (dc->memory && bitmap != dc->s.bitmap && Bmp(bitmap)) {
    BitmapObj* bm = Bmp(bitmap);
    // A bitmap in use by another live DC is not taken from it. A mark left by a DC that no longer
    // exists does not count.
    if (!bm->selectedIn || bm->selectedIn == h || !Dc(bm->selectedIn)) SetSelectedBitmap(*dc, bitmap);
  }
  // Needed even when the bitmap stays, because the restored state may carry a different clip.
  ClipChanged(*dc);
  return TRUE;
}

// Pens, brushes and fonts are held by the DC, bitmaps are tracked through selectedIn, and a region
// is copied into the clip. Each refusal breaks out of the switch to the shared error exit with the
// DC unchanged.
HGDIOBJ SelectObject(HDC h, HGDIOBJ object) {
  DeviceContext* dc = Dc(h);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto v = HandleValue(object);
  switch (HandleKindOf(v)) {
    case HandleKind::Pen: {
      PenObj* p = Pens().Get(v);
      if (!p || p->deletePending) break;
      // The new object is held before the old one is released, so selecting the object that is
      // already selected does not drop its last hold in between.
      HoldObject(object);
      HGDIOBJ old = std::exchange(dc->s.pen, static_cast<HPEN>(object));
      ReleaseObject(old);
      return old;
    }
    case HandleKind::Brush: {
      BrushObj* b = Brushes().Get(v);
      if (!b || b->deletePending) break;
      HoldObject(object);
      HGDIOBJ old = std::exchange(dc->s.brush, static_cast<HBRUSH>(object));
      ReleaseObject(old);
      return old;
    }
    case HandleKind::Font: {
      FontObj* f = Fonts().Get(v);
      if (!f || f->deletePending) break;
      HoldObject(object);
      HGDIOBJ old = std::exchange(dc->s.font, static_cast<HFONT>(object));
      ReleaseObject(old);
      return old;
    }
    case HandleKind::Bitmap: {
      BitmapObj* bm = Bitmaps().Get(v);
      // Surface DCs refuse bitmaps because their pixels belong to the owner of the surface.
      if (!bm || !dc->memory) break;
      auto bitmap = static_cast<HBITMAP>(object);
      if (bm->selectedIn && bm->selectedIn != h && Dc(bm->selectedIn)) break;  // in another DC
      HBITMAP old = dc->s.bitmap;
      SetSelectedBitmap(*dc, bitmap);
      return old;
    }
    case HandleKind::Region: {
      RegionObj* r = Regions().Get(v);
      if (!r) break;
      int type = CombineClip(*dc, &r->rgn, RGN_COPY);
      // For a region the result is the clip type, a small number in the shape of a handle. It must
      // not be selected back or deleted.
      return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(type));
    }
    default: break;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC h, UINT type) {
  DeviceContext* dc = Dc(h);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->s.pen;
    case OBJ_BRUSH: return dc->s.brush;
    case OBJ_FONT: return dc->s.font;
    case OBJ_BITMAP: return dc->memory ? dc->s.bitmap : nullptr;
    case OBJ_PAL: return dc->s.palette;
    default: return nullptr;
  }
}

HPALETTE SelectPalette(HDC h, HPALETTE palette, BOOL forceBackground) {
  DeviceContext* dc = Dc(h);
  if (!dc || !Palettes().Get(HandleValue(palette))) return nullptr;
  // Recorded after both handles are checked, so refused calls leave no entry. The background flag
  // goes into the log and has no other effect here.
  NotePaletteCall({platform::PaletteCall::Select, h, palette, forceBackground != FALSE});
  return std::exchange(dc->s.palette, palette);
}

// On a palette device the DC's logical palette is mapped into the system palette, which is what a
// program's own palette is for; a true-colour device maps nothing.
UINT RealizePalette(HDC h) {
  DeviceContext* dc = Dc(h);
  if (!dc) return static_cast<UINT>(-1);
  NotePaletteCall({platform::PaletteCall::Realize, h, dc->s.palette, false});
  const PaletteObj* pal = Palettes().Get(HandleValue(dc->s.palette));
  // Returning 0 means no entries were mapped, which is the normal answer for a stock palette, a
  // monochrome bitmap or a screen not at 8 bits. The call has already been recorded by then.
  if (!pal || pal->stock || IsMono(*dc) || g_screenBits.load() != 8) return 0;
  return static_cast<UINT>(pal->entries.size());
}

// Pixels are kept in true colour whatever depth the screen reports, so there is nothing stale to
// map to the newly realised palette.
BOOL UpdateColors(HDC h) { return Dc(h) ? TRUE : FALSE; }

// Null until something sets it; GetGuiResources then answers a request for user objects with
// ERROR_INVALID_PARAMETER.
std::size_t (*UserObjectCounter)() = nullptr;

DWORD GetGuiResources(HANDLE process, DWORD flags) {
  if (process != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (flags == GR_USEROBJECTS && UserObjectCounter) return static_cast<DWORD>(UserObjectCounter() + Icons().Count());
  if (flags != GR_GDIOBJECTS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Stock objects belong to the system, not to the process.
  std::size_t n = 0;
  // For the tables whose objects carry a stock flag. Regions and DCs are counted whole further
  // down.
  auto count = [&n](const auto& table) {
    table.ForEach([&n](std::uintptr_t, const auto* o) { n += o->stock ? 0 : 1; });
  };
  count(Pens());
  count(Brushes());
  count(Fonts());
  count(Bitmaps());
  count(Palettes());
  n += Regions().Count() + DCs().Count();
  return static_cast<DWORD>(n);
}

COLORREF GetNearestColor(HDC h, COLORREF color) {
  DeviceContext* dc = Dc(h);
  if (!dc) return CLR_INVALID;
  COLORREF c = PlainColor(color);
  // The colour has lost its high byte by now, so ResolveColor does no palette lookup and only
  // picks black or white.
  return IsMono(*dc) ? ToColorRef(ResolveColor(*dc, c)) : c;
}

int GetDeviceCaps(HDC h, int index) {
  DeviceContext* dc = Dc(h);
  if (!dc) return 0;
  // Memory DCs are compatible with the screen, so they answer for the screen too.
  int width = g_screenWidth, height = g_screenHeight;
  // A monochrome bitmap reports no palette even on an 8-bit screen, which keeps the answers below
  // consistent with its 1 bit per pixel.
  const bool palettized = !IsMono(*dc) && g_screenBits.load() == 8;
  switch (index) {
    case BITSPIXEL: return IsMono(*dc) ? 1 : g_screenBits.load();
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return g_screenPpi.load();
    // A palette device reserves the twenty static colours and lets programs realise the rest.
    case NUMCOLORS: return palettized ? 20 : -1;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return width;
    case VERTRES: return height;
    // Millimetres at 96 pixels per inch, since 254 / 960 equals 25.4 / 96. A width of 1920 gives
    // 508.
    case HORZSIZE: return MulDiv(width, 254, 960);
    case VERTSIZE: return MulDiv(height, 254, 960);
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
             (palettized ? RC_PALETTE : 0);
    case SIZEPALETTE: return palettized ? 256 : 0;
    case NUMRESERVED: return palettized ? 20 : 0;
    case COLORRES: return palettized ? 18 : 24;
    case SHADEBLENDCAPS: return 0x3F;
    default: return 0;
  }
}

// Expects a parameter named h and leaves dc declared for the rest of the function. It expands to
// more than one statement, so it belongs at the top of a body and not under an if without braces.
#define VW_DC_OR(ret)       \
  DeviceContext* dc = Dc(h); \
  if (!dc) return ret

// Colours are stored as given, palette indexes included, and the old value is returned.
COLORREF SetBkColor(HDC h, COLORREF c) { VW_DC_OR(CLR_INVALID); return std::exchange(dc->s.bkColor, c); }
COLORREF GetBkColor(HDC h) { VW_DC_OR(CLR_INVALID); return dc->s.bkColor; }
COLORREF SetTextColor(HDC h, COLORREF c) { VW_DC_OR(CLR_INVALID); return std::exchange(dc->s.textColor, c); }
COLORREF GetTextColor(HDC h) { VW_DC_OR(CLR_INVALID); return dc->s.textColor; }
COLORREF SetDCBrushColor(HDC h, COLORREF c) { VW_DC_OR(CLR_INVALID); return std::exchange(dc->s.dcBrushColor, c); }
COLORREF SetDCPenColor(HDC h, COLORREF c) { VW_DC_OR(CLR_INVALID); return std::exchange(dc->s.dcPenColor, c); }
COLORREF GetDCBrushColor(HDC h) { VW_DC_OR(CLR_INVALID); return dc->s.dcBrushColor; }
COLORREF GetDCPenColor(HDC h) { VW_DC_OR(CLR_INVALID); return dc->s.dcPenColor; }

int SetBkMode(HDC h, int mode) {
  VW_DC_OR(0);
  // An unknown mode returns 0 and keeps the old one; the other mode setters below follow the same
  // rule.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(dc->s.bkMode, mode);
}
int GetBkMode(HDC h) { VW_DC_OR(0); return dc->s.bkMode; }
int SetROP2(HDC h, int mode) {
  VW_DC_OR(0);
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return std::exchange(dc->s.rop2, mode);
}
int GetROP2(HDC h) { VW_DC_OR(0); return dc->s.rop2; }
int SetPolyFillMode(HDC h, int mode) {
  VW_DC_OR(0);
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return std::exchange(dc->s.polyFillMode, mode);
}
int GetPolyFillMode(HDC h) { VW_DC_OR(0); return dc->s.polyFillMode; }
int SetStretchBltMode(HDC h, int mode) {
  VW_DC_OR(0);
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return std::exchange(dc->s.stretchMode, mode);
}
int GetStretchBltMode(HDC h) { VW_DC_OR(0); return dc->s.stretchMode; }
int SetArcDirection(HDC h, int d) {
  VW_DC_OR(0);
  if (d != AD_CLOCKWISE && d != AD_COUNTERCLOCKWISE) return 0;
  return std::exchange(dc->s.arcDirection, d);
}
int GetArcDirection(HDC h) { VW_DC_OR(0); return dc->s.arcDirection; }
int SetGraphicsMode(HDC h, int m) {
  VW_DC_OR(0);
  if (m != GM_COMPATIBLE && m != GM_ADVANCED) return 0;
  return std::exchange(dc->s.graphicsMode, m);
}
int GetGraphicsMode(HDC h) { VW_DC_OR(0); return dc->s.graphicsMode; }
int SetMapMode(HDC h, int mode) {
  VW_DC_OR(0);
  // The mapping modes with fixed physical units are refused, so the extents come from the program
  // or stay 1 to 1.
  if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return 0;
  int old = std::exchange(dc->s.mapMode, mode);
  // Resetting the extents means a later switch to another mode starts at 1 to 1 and not with an
  // old scale. The origins are kept.
  if (mode == MM_TEXT) dc->s.viewportExt = dc->s.windowExt = {1, 1};
  return old;
}
int GetMapMode(HDC h) { VW_DC_OR(0); return dc->s.mapMode; }

BOOL SetBrushOrgEx(HDC h, int x, int y, POINT* old) {
  VW_DC_OR(FALSE);
  if (old) *old = dc->s.brushOrg;
  dc->s.brushOrg = {x, y};
  return TRUE;
}
BOOL GetBrushOrgEx(HDC h, POINT* org) {
  VW_DC_OR(FALSE);
  if (org) *org = dc->s.brushOrg;
  return TRUE;
}

// The old value is written out before the field changes. The Offset functions compute x and y from
// that same field, which works because both arrive by value.
static BOOL SetPoint(POINT& field, int x, int y, POINT* old) {
  if (old) *old = field;
  field = {x, y};
  return TRUE;
}

// Changing the mapping does not touch the clip, which is kept in device coordinates and so stays
// where it was set.
BOOL SetViewportOrgEx(HDC h, int x, int y, POINT* old) { VW_DC_OR(FALSE); return SetPoint(dc->s.viewportOrg, x, y, old); }
BOOL SetWindowOrgEx(HDC h, int x, int y, POINT* old) { VW_DC_OR(FALSE); return SetPoint(dc->s.windowOrg, x, y, old); }
BOOL OffsetViewportOrgEx(HDC h, int dx, int dy, POINT* old) {
  VW_DC_OR(FALSE);
  return SetPoint(dc->s.viewportOrg, dc->s.viewportOrg.x + dx, dc->s.viewportOrg.y + dy, old);
}
BOOL OffsetWindowOrgEx(HDC h, int dx, int dy, POINT* old) {
  VW_DC_OR(FALSE);
  return SetPoint(dc->s.windowOrg, dc->s.windowOrg.x + dx, dc->s.windowOrg.y + dy, old);
}
BOOL GetViewportOrgEx(HDC h, POINT* org) {
  VW_DC_OR(FALSE);
  if (org) *org = dc->s.viewportOrg;
  return TRUE;
}
BOOL GetWindowOrgEx(HDC h, POINT* org) {
  VW_DC_OR(FALSE);
  if (org) *org = dc->s.windowOrg;
  return TRUE;
}

static BOOL SetExtent(DeviceContext& dc, SIZE& field, int x, int y, SIZE* old) {
  if (old) *old = field;
  if (dc.s.mapMode == MM_TEXT) return TRUE;  // extents are fixed in MM_TEXT
  // Extents are divisors in Map, one in each direction, so zero is refused. Negative values are
  // accepted and mirror the axis.
  if (x == 0 || y == 0) return FALSE;
  field = {x, y};
  return TRUE;
}
BOOL SetViewportExtEx(HDC h, int x, int y, SIZE* old) { VW_DC_OR(FALSE); return SetExtent(*dc, dc->s.viewportExt, x, y, old); }
BOOL SetWindowExtEx(HDC h, int x, int y, SIZE* old) { VW_DC_OR(FALSE); return SetExtent(*dc, dc->s.windowExt, x, y, old); }
BOOL GetViewportExtEx(HDC h, SIZE* ext) {
  VW_DC_OR(FALSE);
  if (ext) *ext = dc->s.viewportExt;
  return TRUE;
}
BOOL GetWindowExtEx(HDC h, SIZE* ext) {
  VW_DC_OR(FALSE);
  if (ext) *ext = dc->s.windowExt;
  return TRUE;
}

BOOL DPtoLP(HDC h, POINT* points, int count) {
  VW_DC_OR(FALSE);
  // Converts in place. A null array or a count of zero or less does nothing and still succeeds.
  for (int i = 0; points && i < count; ++i) points[i] = DpToLp(*dc, points[i]);
  return TRUE;
}
BOOL LPtoDP(HDC h, POINT* points, int count) {
  VW_DC_OR(FALSE);
  for (int i = 0; points && i < count; ++i) points[i] = LpToDp(*dc, points[i]);
  return TRUE;
}
BOOL GetDCOrgEx(HDC h, POINT* org) {
  VW_DC_OR(FALSE);
  if (org) *org = dc->origin;
  return TRUE;
}

// ---- clipping ----

int SelectClipRgn(HDC h, HRGN rgn) { return ExtSelectClipRgn(h, rgn, RGN_COPY); }

int ExtSelectClipRgn(HDC h, HRGN rgn, int mode) {
  VW_DC_OR(ERROR);
  RegionObj* r = Rgn(rgn);
  // A null region is a valid request to drop the clip, so only a handle that is given but cannot
  // be found is an error here.
  if (rgn && !r) return ERROR;
  return CombineClip(*dc, r ? &r->rgn : nullptr, mode);
}

// Three answers: -1 for a bad handle, 0 when the program has set no clip, which leaves the region
// untouched, and 1 when the clip was copied.
int GetClipRgn(HDC h, HRGN rgn) {
  VW_DC_OR(-1);
  RegionObj* r = Rgn(rgn);
  if (!r) return -1;
  if (!dc->s.clip) return 0;
  r->rgn = *dc->s.clip;
  return 1;
}

int GetClipBox(HDC h, RECT* rc) {
  VW_DC_OR(ERROR);
  const Region& c = Clip(*dc);
  if (rc) {
    RECT b = c.Bounds();
    if (c.Empty()) {
      *rc = RECT{};
    } else {
      // The way back from target pixels: remove the DC's origin, then undo the mapping. In MM_TEXT
      // with origin x 10 and window origin x 5, a left edge at pixel 30 becomes 20 and then 25.
      POINT a = DpToLp(*dc, {b.left - dc->origin.x, b.top - dc->origin.y});
      POINT z = DpToLp(*dc, {b.right - dc->origin.x, b.bottom - dc->origin.y});
      *rc = {std::min(a.x, z.x), std::min(a.y, z.y), std::max(a.x, z.x), std::max(a.y, z.y)};
    }
  }
  return ClipResult(*dc);
}

// Stops at device coordinates, without the DC's origin, because the program's clip is stored that
// way; LrToTarget is the one to compare with Clip.
static Region DeviceRect(DeviceContext& dc, int l, int t, int r, int b) {
  POINT a = LpToDp(dc, {l, t});
  POINT z = LpToDp(dc, {r, b});
  return Region(RECT{std::min(a.x, z.x), std::min(a.y, z.y), std::max(a.x, z.x), std::max(a.y, z.y)});
}

int ExcludeClipRect(HDC h, int l, int t, int r, int b) {
  VW_DC_OR(ERROR);
  Region rr = DeviceRect(*dc, l, t, r, b);
  return CombineClip(*dc, &rr, RGN_DIFF);
}

int IntersectClipRect(HDC h, int l, int t, int r, int b) {
  VW_DC_OR(ERROR);
  Region rr = DeviceRect(*dc, l, t, r, b);
  return CombineClip(*dc, &rr, RGN_AND);
}

int OffsetClipRgn(HDC h, int dx, int dy) {
  VW_DC_OR(ERROR);
  if (dc->s.clip) dc->s.clip->Offset(ScaleX(*dc, dx), ScaleY(*dc, dy));
  ClipChanged(*dc);
  return ClipResult(*dc);
}

BOOL RectVisible(HDC h, const RECT* rc) {
  VW_DC_OR(FALSE);
  if (!rc) return FALSE;
  RECT t = LrToTarget(*dc, *rc);
  // A rectangle can shrink to nothing in the mapping: at a scale of 1 to 4, logical 0 to 1 maps to
  // 0 to 0.
  if (t.right <= t.left || t.bottom <= t.top) return FALSE;
  return Clip(*dc).ContainsRect(t) != 0 ? TRUE : FALSE;
}

BOOL PtVisible(HDC h, int x, int y) {
  VW_DC_OR(FALSE);
  POINT p = LpToTarget(*dc, {x, y});
  return Clip(*dc).Contains(p.x, p.y) ? TRUE : FALSE;
}

#undef VW_DC_OR

}  // namespace win

namespace platform {

bool SetMemoryDcOrigin(win::HDC h, win::POINT at) {
  gdi::DeviceContext* dc = gdi::Dc(h);
  if (!dc || !dc->memory) return false;
  // The sign is turned so that device point at lands on the bitmap's first pixel: with at (100,
  // 50) the origin is (-100, -50). The clip is placed by the origin, so it has to be rebuilt.
  dc->origin = {-at.x, -at.y};
  gdi::ClipChanged(*dc);
  return true;
}

bool SetScreenBitsPerPixel(int bits) {
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  gdi::g_screenBits = bits;
  return true;
}

// The vector stays the caller's and must outlive the recording; pass null to stop. Because of the
// lock, no entry is still being written to the old log once this returns.
void RecordPaletteCalls(std::vector<PaletteCall>* log) {
  std::lock_guard lock(gdi::g_paletteLogLock);
  gdi::g_paletteLog = log;
}

bool SetScreenPixelsPerInch(int ppi) {
  // Out of range values are refused and the previous setting stays.
  if (ppi < 48 || ppi > 480) return false;
  gdi::g_screenPpi = ppi;
  return true;
}

int ScreenPixelsPerInch() { return gdi::g_screenPpi.load(); }

}  // namespace platform
