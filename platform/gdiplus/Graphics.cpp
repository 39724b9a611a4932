// Graphics: where they draw, their modes, and the one road every drawing takes to the pixels.
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/gdi/Surface.h"
#include "platform/gdiplus/Internal.h"

namespace platform::gdiplus {

// Gives drawing objects their handles, works out what pixels a graphics draws on, and carries each
// drawing there through a temporary cairo surface. A graphics holds either a device context or the
// handle of a picture, and TargetOf turns that into pixels, origin, clip and status anew for each
// call. PaintWith lets a callback draw on a copy of the clipped area, then stores back the pixels
// that differ. The flat functions below check handles and arguments, keep the modes PaintWith
// reads, and lend a picture to GDI: GdipGetDC takes a snapshot and GdipReleaseDC compares against
// it, so the two must be paired.
HandleTable<Object>& Objects() {
  static HandleTable<Object> table(HandleKind::GdiPlus);
  return table;
}

// The kind is compared before anything is removed, so a live handle of another kind is refused and
// its object stays in the table.
win::GpStatus DeleteObjectOf(const void* handle, Kind kind) {
  auto value = reinterpret_cast<std::uintptr_t>(handle);
  Object* o = Objects().Get(value);
  if (!o || o->kind != kind) return win::InvalidParameter;
  Objects().Remove(value);
  return win::Ok;
}

std::size_t LiveObjects() { return Objects().Count(); }

// The surface borrows the pixels and does not free them: they must outlive it, and the caller
// flushes or destroys it before reading them. Rows are taken as tightly packed, four bytes a
// pixel.
cairo_surface_t* WrapPixels(std::uint32_t* pixels, int width, int height) {
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, width,
                                             height, width * 4);
}

win::RECT CoverOf(double x0, double y0, double x1, double y1, double margin) {
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  // Coordinates far outside any surface are held where int arithmetic stays safe.
  auto clamp = [](double v) { return std::clamp(v, -1e8, 1e8); };
  return {static_cast<win::LONG>(std::floor(clamp(x0 - margin))), static_cast<win::LONG>(std::floor(clamp(y0 - margin))),
          static_cast<win::LONG>(std::ceil(clamp(x1 + margin))), static_cast<win::LONG>(std::ceil(clamp(y1 + margin)))};
}

bool Graphics::Antialias() const {
  return smoothing == win::SmoothingModeHighQuality || smoothing == win::SmoothingModeAntiAlias ||
         smoothing == win::SmoothingModeAntiAlias8x4 || smoothing == win::SmoothingModeAntiAlias8x8;
}

// Frees a loan that is still out, without copying its pixels back to the picture; that is the work
// of GdipReleaseDC. The old bitmap is selected first because GDI does not delete a bitmap that a
// DC still holds.
Graphics::~Graphics() {
  if (lentDc) {
    win::SelectObject(lentDc, lentOld);
    win::DeleteDC(lentDc);
    win::DeleteObject(lentBitmap);
  }
}

// Callers must look at the status before using the rest. For ObjectBusy the size and clip are
// filled in all the same, which GdipIsVisibleRect relies on.
Target TargetOf(Graphics& g) {
  Target t;
  if (g.dc) {
    gdi::DrawingTarget dt;
    if (!gdi::DrawingTargetOf(g.dc, dt)) {
      t.status = win::Win32Error;
      return t;
    }
    t.dcPixels = dt.pixels;
    t.width = dt.pixels.width;
    t.height = dt.pixels.height;
    t.origin = dt.origin;
    t.clip = std::move(dt.clip);
    return t;
  }
  // The picture is looked up by handle on each call, not held by pointer, so a graphics whose
  // picture no longer resolves reports InvalidParameter.
  Bitmap* b = Find<Bitmap>(g.image);
  if (!b) {
    t.status = win::InvalidParameter;
    return t;
  }
  t.bitmap = b;
  t.width = b->width;
  t.height = b->height;
  t.clip = Region(win::RECT{0, 0, b->width, b->height});
  if (b->locked || g.lentDc) t.status = win::ObjectBusy;
  return t;
}

namespace {

win::GpStatus FromCairo(cairo_status_t s) {
  switch (s) {
    case CAIRO_STATUS_SUCCESS: return win::Ok;
    case CAIRO_STATUS_NO_MEMORY: return win::OutOfMemory;
    case CAIRO_STATUS_INVALID_MATRIX:
    case CAIRO_STATUS_INVALID_SIZE: return win::InvalidParameter;
    default: return win::GenericError;
  }
}

}  // namespace

// Bounds are in world coordinates and limit what is copied and stored, so they must cover
// everything the callback draws: anything outside them is lost. The callback returns nothing, and
// its failures are known only through the status of the cairo context.
win::GpStatus PaintWith(Graphics& g, const win::RECT& bounds, void (*paint)(cairo_t*, void*), void* context) {
  Target t = TargetOf(g);
  if (t.status != win::Ok) return t.status;
  // Empty bounds succeed, but only after the target was checked, so a busy picture still reports
  // ObjectBusy.
  if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return win::Ok;
  win::RECT world = bounds;
  Region area(win::RECT{world.left + t.origin.x, world.top + t.origin.y, world.right + t.origin.x,
                        world.bottom + t.origin.y});
  area.Intersect(t.clip);
  if (area.Empty()) return win::Ok;
  const win::RECT box = area.Bounds();
  const int w = box.right - box.left, h = box.bottom - box.top;

  // The drawing runs on a premultiplied copy of the area; only what it changed goes back, so a
  // pixel it left alone keeps every bit, its alpha byte and any colour the copy could not hold.
  // A device's pixels stay as they were while cairo draws, so they are their own record of the
  // area before; a picture's are kept in a second copy. The copies are kept from one drawing to
  // the next: a skinned window draws hundreds of pictures, and fresh zeroed buffers for each
  // cost as much as the drawing. Only copies up to a control's size are kept, each as large as
  // the largest area drawn so far; a larger area has buffers of its own for the one drawing.
  constexpr std::size_t kKept = std::size_t{1} << 18;
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  struct Kept {
    std::unique_ptr<std::uint32_t[]> pixels;
    std::size_t size = 0;
  };
  // Shared by all drawings of a thread: a callback that entered PaintWith again on the same thread
  // could be handed the buffer its caller is still drawing in.
  thread_local Kept keptBefore, keptAfter;
  std::unique_ptr<std::uint32_t[]> ownBefore, ownAfter;
  auto buffer = [&](Kept& kept, std::unique_ptr<std::uint32_t[]>& own) {
    // The limit is 262144 pixels, so a 512 x 512 area still uses the kept buffer and 513 x 512
    // gets its own.
    if (count > kKept) {
      own.reset(new std::uint32_t[count]);
      return own.get();
    }
    if (kept.size < count) {
      kept.pixels.reset();  // before the larger one is made, not beside it
      kept.pixels.reset(new std::uint32_t[count]);
      kept.size = count;
    }
    return kept.pixels.get();
  };
  std::uint32_t* after = buffer(keptAfter, ownAfter);
  std::uint32_t* before = nullptr;
  if (t.bitmap) {
    before = buffer(keptBefore, ownBefore);
    t.bitmap->Read(box, before);
    std::memcpy(after, before, count * sizeof(std::uint32_t));
  } else {
    for (int y = 0; y < h; ++y) {
      const std::uint32_t* src = t.dcPixels.Row(box.top + y) + box.left;
      std::uint32_t* dst = after + static_cast<std::size_t>(y) * w;
      // The top byte of a device pixel is not taken as alpha: the copy is made opaque so that
      // cairo blends over a solid background.
      for (int x = 0; x < w; ++x) dst[x] = 0xFF000000u | (src[x] & 0xFFFFFFu);
    }
  }
  cairo_surface_t* surface = WrapPixels(after, w, h);
  cairo_t* cr = cairo_create(surface);
  // Puts the box's top left at pixel 0,0 of the copy. With an origin of 10 and a box starting at
  // 30, world x 20 lands in column 0.
  cairo_translate(cr, t.origin.x - box.left, t.origin.y - box.top);
  cairo_set_operator(cr, g.compositing == win::CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  cairo_set_antialias(cr, g.Antialias() ? CAIRO_ANTIALIAS_GOOD : CAIRO_ANTIALIAS_NONE);
  paint(cr, context);
  win::GpStatus status = FromCairo(cairo_status(cr));
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  // A failed drawing leaves the target untouched, since nothing has been stored back yet.
  if (status != win::Ok) return status;

  // Flags start at zero and are set only inside the rectangles of the area, so pixels in the box
  // but outside the clip are never marked. A device needs no flags, as it is written directly
  // below.
  std::vector<std::uint8_t> changed(t.bitmap ? count : 0, 0);
  for (const win::RECT& rc : area.Rects()) {
    for (int y = rc.top; y < rc.bottom; ++y) {
      const std::size_t row = static_cast<std::size_t>(y - box.top) * w + static_cast<std::size_t>(rc.left - box.left);
      const std::uint32_t* now = after + row;
      const int n = rc.right - rc.left;
      if (t.bitmap) {
        const std::uint32_t* was = before + row;
        for (int i = 0; i < n; ++i) changed[row + i] = now[i] != was[i];
        continue;
      }
      // What lands on a device is opaque: a colour drawn with SourceCopy and some
      // transparency shows as it would over black.
      std::uint32_t* px = t.dcPixels.Row(y) + rc.left;
      // The device pixel is compared in the opaque form it was copied in. A pixel 0x00102030 was
      // copied as 0xFF102030; if cairo left that alone the two match, and the zero top byte
      // survives.
      for (int i = 0; i < n; ++i)
        if (now[i] != (0xFF000000u | (px[i] & 0xFFFFFFu))) px[i] = 0xFF000000u | (now[i] & 0xFFFFFFu);
    }
  }
  if (t.bitmap) t.bitmap->Write(box, after, changed.data());
  return win::Ok;
}

}  // namespace platform::gdiplus

namespace win {

using namespace platform::gdiplus;

// The target found here only proves that the DC can be drawn on and is then dropped. The graphics
// keeps the DC without owning it, and TargetOf asks again at each drawing.
GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
  if (!graphics) return InvalidParameter;
  *graphics = nullptr;
  platform::gdi::DrawingTarget dt;
  if (!platform::gdi::DrawingTargetOf(dc, dt)) return InvalidParameter;
  auto g = std::make_unique<Graphics>();
  g->dc = dc;
  *graphics = AddObject<GpGraphics*>(std::move(g));
  return Ok;
}

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  if (!graphics) return InvalidParameter;
  *graphics = nullptr;
  Bitmap* b = Find<Bitmap>(image);
  if (!b) return InvalidParameter;
  if (b->locked) return WrongState;
  auto g = std::make_unique<Graphics>();
  g->image = image;
  *graphics = AddObject<GpGraphics*>(std::move(g));
  return Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
  Graphics* g = Find<Graphics>(graphics);
  if (!g) return InvalidParameter;
  // Must come before the deletion: this is what brings GDI's drawing back into the picture, which
  // the destructor does not do.
  if (g->lentDc) GdipReleaseDC(graphics, g->lentDc);
  return DeleteObjectOf(graphics, Kind::Graphics);
}

// A device graphics hands out its own DC. A picture graphics lends a memory DC over a copy of the
// picture, one at a time, and TargetOf reports ObjectBusy until it is released.
GpStatus GdipGetDC(GpGraphics* graphics, HDC* dc) {
  Graphics* g = Find<Graphics>(graphics);
  if (!g || !dc) return InvalidParameter;
  *dc = nullptr;
  if (g->dc) {
    *dc = g->dc;
    return Ok;
  }
  if (g->lentDc) return ObjectBusy;
  Bitmap* b = Find<Bitmap>(g->image);
  if (!b) return InvalidParameter;
  if (b->locked) return ObjectBusy;
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = b->width;
  // A negative height makes the rows run top down, the order of the snapshot, so one memcpy fills
  // the section.
  bi.bmiHeader.biHeight = -b->height;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC mem = section ? CreateCompatibleDC(nullptr) : nullptr;
  if (!mem) {
    if (section) DeleteObject(section);
    return Win32Error;
  }
  // This snapshot stays unchanged during the loan, so that the release can tell which pixels GDI
  // touched.
  g->lentCopy.resize(static_cast<std::size_t>(b->width) * static_cast<std::size_t>(b->height));
  b->Read(RECT{0, 0, b->width, b->height}, g->lentCopy.data());
  std::memcpy(bits, g->lentCopy.data(), g->lentCopy.size() * 4);
  g->lentBitmap = section;
  g->lentOld = SelectObject(mem, section);
  g->lentDc = mem;
  b->dcOut = true;
  *dc = mem;
  return Ok;
}

GpStatus GdipReleaseDC(GpGraphics* graphics, HDC dc) {
  Graphics* g = Find<Graphics>(graphics);
  if (!g || !dc) return InvalidParameter;
  // A device graphics lent nothing of its own, so only the match is checked.
  if (g->dc) return dc == g->dc ? Ok : InvalidParameter;
  if (dc != g->lentDc) return InvalidParameter;
  // GDI may batch its calls, so they must be finished before the section's pixels are read
  // directly.
  GdiFlush();
  // If the picture no longer resolves, its pixels are skipped but the DC and bitmap below are
  // still freed.
  if (Bitmap* b = Find<Bitmap>(g->image)) {
    // What GDI drew has no alpha: the pixels it changed become opaque, the rest stay as they were.
    platform::PixelBuffer px = platform::gdi::BitmapPixels(g->lentBitmap);
    std::vector<std::uint32_t> now(g->lentCopy.size());
    std::vector<std::uint8_t> changed(now.size(), 0);
    for (int y = 0; y < b->height; ++y)
      for (int x = 0; x < b->width; ++x) {
        std::size_t i = static_cast<std::size_t>(y) * b->width + x;
        now[i] = px.At(x, y);
        // A pixel lent as 0x80400000 and redrawn as 0x000000FF goes back as 0xFF0000FF, while one
        // still equal to the snapshot keeps its half alpha. Drawing the identical value counts as
        // no change.
        if (now[i] != g->lentCopy[i]) {
          now[i] |= 0xFF000000u;
          changed[i] = 1;
        }
      }
    b->dcOut = false;
    b->Write(RECT{0, 0, b->width, b->height}, now.data(), changed.data());
  }
  SelectObject(g->lentDc, g->lentOld);
  DeleteDC(g->lentDc);
  DeleteObject(g->lentBitmap);
  // Clearing this lets GdipGetDC lend again and keeps the destructor from freeing the same handles
  // twice.
  g->lentDc = nullptr;
  g->lentBitmap = nullptr;
  g->lentOld = nullptr;
  g->lentCopy.clear();
  return Ok;
}

GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
  Graphics* g = Find<Graphics>(graphics);
  if (!g) return InvalidParameter;
  Target t = TargetOf(*g);
  if (t.status != Ok) return t.status;
  RECT all = t.clip.Bounds();
  // The clip is in target coordinates while Paint takes world ones, so the origin is taken off.
  // With an origin of 10, a clip from 0 to 100 becomes -10 to 90.
  all = {all.left - t.origin.x, all.top - t.origin.y, all.right - t.origin.x, all.bottom - t.origin.y};
  // Clearing replaces pixels, alpha included, instead of blending over them, so the mode is
  // switched for this one drawing and put back afterwards.
  GpCompositingMode mode = std::exchange(g->compositing, CompositingModeSourceCopy);
  GpStatus s = Paint(graphics, all, [color](cairo_t* cr) {
    cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                          (color >> 24) / 255.0);
    cairo_paint(cr);
  });
  g->compositing = mode;
  return s;
}

// Declares g in the calling function and may return from it. It expects a parameter named
// graphics, and being two statements it cannot stand under an if without braces.
#define VW_GRAPHICS_OR_FAIL(ptr)            \
  Graphics* g = Find<Graphics>(graphics); \
  if (!g || !(ptr)) return InvalidParameter

GpStatus GdipSetInterpolationMode(GpGraphics* graphics, GpInterpolationMode mode) {
  Graphics* g = Find<Graphics>(graphics);
  // The range check relies on the numeric order of the enum; InterpolationModeInvalid, at -1,
  // falls below it.
  if (!g || mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic) return InvalidParameter;
  g->interpolation = mode;
  return Ok;
}
GpStatus GdipGetInterpolationMode(GpGraphics* graphics, GpInterpolationMode* mode) {
  VW_GRAPHICS_OR_FAIL(mode);
  *mode = g->interpolation;
  return Ok;
}
GpStatus GdipSetCompositingMode(GpGraphics* graphics, GpCompositingMode mode) {
  Graphics* g = Find<Graphics>(graphics);
  if (!g || (mode != CompositingModeSourceOver && mode != CompositingModeSourceCopy)) return InvalidParameter;
  g->compositing = mode;
  return Ok;
}
GpStatus GdipGetCompositingMode(GpGraphics* graphics, GpCompositingMode* mode) {
  VW_GRAPHICS_OR_FAIL(mode);
  *mode = g->compositing;
  return Ok;
}
GpStatus GdipSetCompositingQuality(GpGraphics* graphics, GpCompositingQuality quality) {
  Graphics* g = Find<Graphics>(graphics);
  if (!g || quality < CompositingQualityDefault || quality > CompositingQualityAssumeLinear) return InvalidParameter;
  g->quality = quality;
  return Ok;
}
GpStatus GdipGetCompositingQuality(GpGraphics* graphics, GpCompositingQuality* quality) {
  VW_GRAPHICS_OR_FAIL(quality);
  *quality = g->quality;
  return Ok;
}
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, GpSmoothingMode mode) {
  Graphics* g = Find<Graphics>(graphics);
  // The whole range is stored and read back as given; Antialias reduces it to on or off when
  // something is drawn.
  if (!g || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8) return InvalidParameter;
  g->smoothing = mode;
  return Ok;
}
GpStatus GdipGetSmoothingMode(GpGraphics* graphics, GpSmoothingMode* mode) {
  VW_GRAPHICS_OR_FAIL(mode);
  *mode = g->smoothing;
  return Ok;
}

GpStatus GdipIsVisibleRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, BOOL* result) {
  VW_GRAPHICS_OR_FAIL(result);
  *result = FALSE;
  Target t = TargetOf(*g);
  // A busy graphics can still say what it would draw on.
  if (t.status != Ok && t.status != ObjectBusy) return t.status;
  // Written as a negated test so that NaN, like zero or a negative size, gives FALSE with Ok.
  if (!(width > 0) || !(height > 0)) return Ok;
  // Sums are made in double, so a small width is not rounded away beside a large x. The cover
  // rounds outward: x 0.5 with width 1 tests pixels 0 to 2.
  RECT r = CoverOf(x, y, static_cast<double>(x) + width, static_cast<double>(y) + height, 0);
  r = {r.left + t.origin.x, r.top + t.origin.y, r.right + t.origin.x, r.bottom + t.origin.y};
  *result = t.clip.ContainsRect(r) != 0 ? TRUE : FALSE;
  return Ok;
}

// Goes through float, which holds whole numbers exactly only up to 16777216; beyond that a
// coordinate may shift slightly.
GpStatus GdipIsVisibleRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, BOOL* result) {
  return GdipIsVisibleRect(graphics, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                           static_cast<REAL>(height), result);
}

#undef VW_GRAPHICS_OR_FAIL

}  // namespace win
