// Drawing images: parts, scaling with the interpolation modes, colour matrices, cached bitmaps.
#include <cmath>
#include <cstring>

#include "platform/gdiplus/Internal.h"

namespace platform::gdiplus {

namespace {

bool IsAlphaScale(const win::ColorMatrix& cm) {
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      if ((i != 3 || j != 3) && cm.m[i][j] != (i == j ? 1.0f : 0.0f)) return false;
  return true;
}

std::uint32_t Channel(double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

void ApplyMatrix(const win::ColorMatrix& cm, std::vector<std::uint32_t>& pixels) {
  if (IsAlphaScale(cm)) {
    // Scaling alpha scales every premultiplied channel alike.
    double f = std::clamp(static_cast<double>(cm.m[3][3]), 0.0, 1.0);
    for (std::uint32_t& p : pixels) {
      std::uint32_t r = 0;
      for (int shift = 0; shift < 32; shift += 8)
        r |= static_cast<std::uint32_t>(std::lround(((p >> shift) & 0xFF) * f)) << shift;
      p = r;
    }
    return;
  }
  for (std::uint32_t& p : pixels) {
    std::uint32_t s = Unpremultiply(p);
    double in[5] = {((s >> 16) & 0xFF) / 255.0, ((s >> 8) & 0xFF) / 255.0, (s & 0xFF) / 255.0, (s >> 24) / 255.0, 1};
    double out[4];
    for (int j = 0; j < 4; ++j) {
      out[j] = 0;
      for (int i = 0; i < 5; ++i) out[j] += in[i] * cm.m[i][j];
    }
    p = Premultiply((Channel(out[3]) << 24) | (Channel(out[0]) << 16) | (Channel(out[1]) << 8) | Channel(out[2]));
  }
}

cairo_filter_t FilterFor(win::GpInterpolationMode mode) {
  switch (mode) {
    case win::InterpolationModeNearestNeighbor: return CAIRO_FILTER_NEAREST;
    case win::InterpolationModeHighQuality:
    case win::InterpolationModeBicubic:
    case win::InterpolationModeHighQualityBilinear:
    case win::InterpolationModeHighQualityBicubic: return CAIRO_FILTER_GOOD;
    default: return CAIRO_FILTER_BILINEAR;
  }
}

bool Whole(double v) { return v == std::floor(v); }

// One premultiplied pixel over another, rounded as the compositor rounds (x * a / 255 to the
// nearest, the sum saturating), so that a picture composited here matches one composited there.
std::uint32_t Over(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t sa = s >> 24;
  if (sa == 255) return s;
  if (s == 0) return d;
  const std::uint32_t ia = 255 - sa;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    std::uint32_t t = ((d >> shift) & 0xFF) * ia + 0x80;
    t = ((t >> 8) + t) >> 8;
    out |= std::min<std::uint32_t>(255, t + ((s >> shift) & 0xFF)) << shift;
  }
  return out;
}

// One colour onto `n` pixels of a device, as the per-pixel loop below would put it: what lands
// is opaque, and a pixel whose colour stays keeps its alpha byte. Stretched fills are most of a
// skin's pixels, and a fill over a plain background blends the same pair again and again.
void OntoDeviceInOneColour(std::uint32_t* px, int n, std::uint32_t s, bool copy) {
  if (!copy && s == 0) return;
  const std::uint32_t rgb = s & 0xFFFFFFu;
  if (s >> 24 == 255) {
    // Four at a time: a pixel already of the colour is stored back as it was.
    using Four = std::uint32_t __attribute__((vector_size(16)));
    const Four colour = {s, s, s, s}, low = {rgb, rgb, rgb, rgb}, mask = Four{} + 0xFFFFFFu;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
      Four p;
      std::memcpy(&p, px + i, sizeof p);
      const Four keep = reinterpret_cast<Four>((p & mask) == low);
      p = (p & keep) | (colour & ~keep);
      std::memcpy(px + i, &p, sizeof p);
    }
    for (; i < n; ++i)
      if ((px[i] & 0xFFFFFFu) != rgb) px[i] = s;
    return;
  }
  if (copy) {
    std::fill(px, px + n, 0xFF000000u | rgb);
    return;
  }
  std::uint32_t lastBefore = 0, lastV = 0;  // no device pixel reads as alpha 0
  for (int i = 0; i < n; ++i) {
    const std::uint32_t before = 0xFF000000u | (px[i] & 0xFFFFFFu);
    if (before != lastBefore) {
      lastBefore = before;
      lastV = Over(s, before);
    }
    if (lastV != before) px[i] = 0xFF000000u | (lastV & 0xFFFFFFu);
  }
}

// Composites a w x h area whose pixels `Row(x, y, n, out)` gives (x, y relative to the area's
// top left) onto the target at (dx, dy), clipped, blended as the compositor blends: no copy of
// the target or of the area. With `OneColourRows` each row is the colour of its first pixel, and
// `Row` is asked for that pixel alone.
template <bool OneColourRows, class RowSource>
win::GpStatus CompositeArea(Graphics& g, int dx, int dy, int w, int h, RowSource&& Row) {
  Target t = TargetOf(g);
  if (t.status != win::Ok) return t.status;
  // Target coordinates of the area.
  const int tx = dx + t.origin.x, ty = dy + t.origin.y;
  Region area(win::RECT{tx, ty, tx + w, ty + h});
  area.Intersect(t.clip);
  if (area.Empty()) return win::Ok;
  const bool copy = g.compositing == win::CompositingModeSourceCopy;
  std::vector<std::uint32_t> source, target;
  std::vector<std::uint8_t> changed;
  for (const win::RECT& rc : area.Rects()) {
    const int n = rc.right - rc.left;
    source.resize(static_cast<std::size_t>(n));
    for (int y = rc.top; y < rc.bottom; ++y) {
      if (OneColourRows) {
        Row(rc.left - tx, y - ty, 1, source.data());
        if (!t.bitmap) {
          OntoDeviceInOneColour(t.dcPixels.Row(y) + rc.left, n, source[0], copy);
          continue;
        }
        std::fill(source.begin() + 1, source.end(), source[0]);
      } else {
        Row(rc.left - tx, y - ty, n, source.data());
      }
      if (t.bitmap) {
        target.resize(static_cast<std::size_t>(n));
        const win::RECT row{rc.left, y, rc.right, y + 1};
        t.bitmap->Read(row, target.data());
        changed.assign(static_cast<std::size_t>(n), 0);
        bool any = false;
        for (int i = 0; i < n; ++i) {
          const std::uint32_t v = copy ? source[i] : Over(source[i], target[i]);
          if (v == target[i]) continue;
          target[i] = v;
          changed[i] = 1;
          any = true;
        }
        if (any) t.bitmap->Write(row, target.data(), changed.data());
        continue;
      }
      // What lands on a device is opaque, as on the road through cairo.
      std::uint32_t* px = t.dcPixels.Row(y) + rc.left;
      for (int i = 0; i < n; ++i) {
        const std::uint32_t before = 0xFF000000u | (px[i] & 0xFFFFFFu);
        const std::uint32_t v = copy ? source[i] : Over(source[i], before);
        if (v != before) px[i] = 0xFF000000u | (v & 0xFFFFFFu);
      }
    }
  }
  return win::Ok;
}

// An unscaled, unflipped draw on whole pixels without colour adjustment is a plain composite of
// the picture's pixels onto the target's. Pictures drawn 1:1 are most of a skin's drawing.
win::GpStatus CompositeUnscaled(Graphics& g, const Bitmap& image, const win::RECT& part, int dx, int dy) {
  return CompositeArea<false>(g, dx, dy, part.right - part.left, part.bottom - part.top,
                       [&](int x, int y, int n, std::uint32_t* out) {
                         const int sx = part.left + x, sy = part.top + y;
                         image.Read(win::RECT{sx, sy, sx + n, sy + 1}, out);
                       });
}

// A stretched picture that is one colour, or one colour along each row stretched only sideways,
// or along each column stretched only up and down, samples nothing but that colour: the
// interpolation weights sum to one, and a pixel centre that maps onto a source centre takes that
// source pixel whole. Its pixels are known without a scaling pass, and it is composited as a 1:1
// draw is. Most of a skin's stretched parts are such edges and fills. `pixels` is the picture's
// part (pw x ph); false leaves the draw to the scaling road.
bool CompositeUniform(Graphics& g, const std::vector<std::uint32_t>& pixels, int pw, int ph, int dx, int dy, int dw,
                      int dh, win::GpStatus& status) {
  bool rows = true, cols = true;
  for (int y = 0; y < ph && (rows || cols); ++y) {
    const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pw);
    for (int x = 0; x < pw; ++x) {
      if (row[x] != row[0]) rows = false;
      if (row[x] != pixels[static_cast<std::size_t>(x)]) cols = false;
    }
  }
  if (rows && cols) {
    status = CompositeArea<true>(g, dx, dy, dw, dh, [&](int, int, int, std::uint32_t* out) { *out = pixels[0]; });
    return true;
  }
  if (rows && dh == ph) {
    status = CompositeArea<true>(g, dx, dy, dw, dh, [&](int, int y, int, std::uint32_t* out) {
      *out = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(pw)];
    });
    return true;
  }
  if (cols && dw == pw) {
    status = CompositeArea<false>(g, dx, dy, dw, dh, [&](int x, int, int n, std::uint32_t* out) {
      std::copy(pixels.data() + x, pixels.data() + x + n, out);
    });
    return true;
  }
  return false;
}

}  // namespace

// Draws the source rectangle of `image` into the destination rectangle (a negative size flips).
// Only pixels inside the source rectangle are ever sampled: its edges repeat outward where a
// filter reaches past them.
win::GpStatus DrawBitmap(win::GpGraphics* graphics, const Bitmap& image, double dx, double dy, double dw, double dh,
                         double sx, double sy, double sw, double sh, win::GpImageAttributes* attributes) {
  Graphics* g = Find<Graphics>(graphics);
  if (!g) return win::InvalidParameter;
  ImageAttributes* ia = nullptr;
  if (attributes && !(ia = Find<ImageAttributes>(attributes))) return win::InvalidParameter;
  if (image.locked) return win::WrongState;
  if (!(sw >= 0) || !(sh >= 0) || !std::isfinite(dw) || !std::isfinite(dh)) return win::InvalidParameter;
  if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return win::Ok;
  // The part of the source rectangle inside the image, and where it lands.
  double ix0 = std::max(sx, 0.0), iy0 = std::max(sy, 0.0);
  double ix1 = std::min(sx + sw, static_cast<double>(image.width)), iy1 = std::min(sy + sh, static_cast<double>(image.height));
  if (ix1 <= ix0 || iy1 <= iy0) return win::Ok;
  double kx = dw / sw, ky = dh / sh;
  double ex0 = dx + (ix0 - sx) * kx, ex1 = dx + (ix1 - sx) * kx;
  double ey0 = dy + (iy0 - sy) * ky, ey1 = dy + (iy1 - sy) * ky;
  win::RECT part{static_cast<win::LONG>(std::floor(ix0)), static_cast<win::LONG>(std::floor(iy0)),
                 static_cast<win::LONG>(std::ceil(ix1)), static_cast<win::LONG>(std::ceil(iy1))};
  // An unscaled, unflipped draw on whole pixels copies them: no filter may blend neighbours.
  bool exact = kx == 1 && ky == 1 && Whole(ex0) && Whole(ey0) && Whole(ix0) && Whole(iy0);
  if (exact && !ia && Whole(ix1) && Whole(iy1) && std::abs(ex0) < 1e8 && std::abs(ey0) < 1e8)
    return CompositeUnscaled(*g, image, part, static_cast<int>(ex0), static_cast<int>(ey0));
  int pw = part.right - part.left, ph = part.bottom - part.top;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph));
  image.Read(part, pixels.data());
  if (ia) {
    const auto& m = ia->matrices[win::ColorAdjustTypeBitmap] ? ia->matrices[win::ColorAdjustTypeBitmap]
                                                              : ia->matrices[win::ColorAdjustTypeDefault];
    if (m) ApplyMatrix(*m, pixels);
  }
  cairo_filter_t filter = exact ? CAIRO_FILTER_NEAREST : FilterFor(g->interpolation);
  // Only the filters whose weights sum to one exactly; the whole part lands on whole pixels.
  if (!ia && (filter == CAIRO_FILTER_NEAREST || filter == CAIRO_FILTER_BILINEAR) && kx > 0 && ky > 0 &&
      Whole(ix0) && Whole(iy0) && Whole(ix1) && Whole(iy1) && Whole(ex0) && Whole(ey0) && Whole(ex1) &&
      Whole(ey1) && std::abs(ex0) < 1e8 && std::abs(ey0) < 1e8 && std::abs(ex1) < 1e8 && std::abs(ey1) < 1e8) {
    win::GpStatus status = win::Ok;
    if (CompositeUniform(*g, pixels, pw, ph, static_cast<int>(ex0), static_cast<int>(ey0),
                         static_cast<int>(ex1 - ex0), static_cast<int>(ey1 - ey0), status))
      return status;
  }
  cairo_surface_t* surface = WrapPixels(pixels.data(), pw, ph);
  cairo_pattern_t* source = cairo_pattern_create_for_surface(surface);
  cairo_surface_destroy(surface);
  cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(source, filter);
  cairo_matrix_t m;
  cairo_matrix_init(&m, 1 / kx, 0, 0, 1 / ky, sx - dx / kx - part.left, sy - dy / ky - part.top);
  cairo_pattern_set_matrix(source, &m);
  win::GpStatus s = Paint(graphics, CoverOf(ex0, ey0, ex1, ey1, 0), [&](cairo_t* cr) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    cairo_rectangle(cr, std::min(ex0, ex1), std::min(ey0, ey1), std::abs(ex1 - ex0), std::abs(ey1 - ey0));
    cairo_set_source(cr, source);
    cairo_fill(cr);
  });
  cairo_pattern_destroy(source);
  return s;
}

}  // namespace platform::gdiplus

namespace win {

using namespace platform::gdiplus;

GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty, REAL dstwidth,
                               REAL dstheight, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight, GpUnit,
                               GpImageAttributes* attributes, DrawImageAbort, void*) {
  Bitmap* b = Find<Bitmap>(image);
  if (!b) return InvalidParameter;
  return DrawBitmap(graphics, *b, dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth, srcheight, attributes);
}

GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty, INT dstwidth,
                                INT dstheight, INT srcx, INT srcy, INT srcwidth, INT srcheight, GpUnit,
                                GpImageAttributes* attributes, DrawImageAbort, void*) {
  Bitmap* b = Find<Bitmap>(image);
  if (!b) return InvalidParameter;
  return DrawBitmap(graphics, *b, dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth, srcheight, attributes);
}

GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height) {
  Bitmap* b = Find<Bitmap>(image);
  if (!b) return InvalidParameter;
  return DrawBitmap(graphics, *b, x, y, width, height, 0, 0, b->width, b->height, nullptr);
}

GpStatus GdipDrawImagePointRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL srcx, REAL srcy,
                                REAL srcwidth, REAL srcheight, GpUnit) {
  Bitmap* b = Find<Bitmap>(image);
  if (!b) return InvalidParameter;
  return DrawBitmap(graphics, *b, x, y, srcwidth, srcheight, srcx, srcy, srcwidth, srcheight, nullptr);
}

GpStatus GdipDrawCachedBitmap(GpGraphics* graphics, GpCachedBitmap* cached, INT x, INT y) {
  CachedBitmap* c = Find<CachedBitmap>(cached);
  if (!c) return InvalidParameter;
  const Bitmap& b = *c->copy;
  return DrawBitmap(graphics, b, x, y, b.width, b.height, 0, 0, b.width, b.height, nullptr);
}

GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes) {
  if (!attributes) return InvalidParameter;
  *attributes = AddObject<GpImageAttributes*>(std::make_unique<ImageAttributes>());
  return Ok;
}

GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes) {
  return DeleteObjectOf(attributes, Kind::ImageAttributes);
}

GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, GpColorAdjustType type, BOOL enable,
                                           const ColorMatrix* colorMatrix, const ColorMatrix*, GpColorMatrixFlags) {
  ImageAttributes* ia = Find<ImageAttributes>(attributes);
  if (!ia || type < ColorAdjustTypeDefault || type >= ColorAdjustTypeCount) return InvalidParameter;
  if (!enable) {
    ia->matrices[static_cast<std::size_t>(type)].reset();
    return Ok;
  }
  if (!colorMatrix) return InvalidParameter;
  ia->matrices[static_cast<std::size_t>(type)] = *colorMatrix;
  return Ok;
}

}  // namespace win
