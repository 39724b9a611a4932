// The classic 3-D look: edges, frame controls (buttons, check boxes, radio buttons, scroll arrows,
// size grips, caption buttons, menu marks), system bitmaps and icons.
#include <algorithm>
#include <cstring>

#include "platform/gdi/Internal.h"
#include "platform/system/Resources.h"

namespace platform::gdi {

namespace {

// Glyphs grow with their rectangle up to a size past any real control.
constexpr int kMaxGlyph = 4096;

// Maps the logical rectangle to target pixels before filling, so the drawing code built on it can
// work in logical coordinates throughout.
void Fill(DeviceContext& dc, const win::RECT& rc, win::COLORREF c) {
  FillArea(dc, Region(LrToTarget(dc, rc)), MakeSolidPattern(dc, c), 0xF0);
}

// One logical pixel goes through Fill as a 1 x 1 rectangle, so it follows the same mapping as the
// larger shapes.
void Pixel(DeviceContext& dc, int x, int y, win::COLORREF c) { Fill(dc, win::RECT{x, y, x + 1, y + 1}, c); }

win::COLORREF Sys(int i) { return win::GetSysColor(i); }

// One ring of an edge: top and left in `tl`, bottom and right in `br`; the bottom and right lines
// are drawn last, so the top-right and bottom-left corners take `br`.
void Ring(DeviceContext& dc, win::RECT& rc, win::COLORREF tl, win::COLORREF br, win::UINT flags) {
  // An empty rectangle draws nothing and is left as it is. That matters for the second ring of an
  // edge: a 1 x 1 rectangle comes out of the first ring with right below left, and the next call
  // stops here.
  if (rc.right <= rc.left || rc.bottom <= rc.top) return;
  if (flags & win::BF_TOP) Fill(dc, {rc.left, rc.top, rc.right, rc.top + 1}, tl);
  if (flags & win::BF_LEFT) Fill(dc, {rc.left, rc.top, rc.left + 1, rc.bottom}, tl);
  if (flags & win::BF_BOTTOM) Fill(dc, {rc.left, rc.bottom - 1, rc.right, rc.bottom}, br);
  if (flags & win::BF_RIGHT) Fill(dc, {rc.right - 1, rc.top, rc.right, rc.bottom}, br);
  // The rectangle shrinks only on the sides that were drawn, and only after all four lines are
  // done, since each line is measured from the unshrunk rectangle. The caller's next ring or fill
  // then starts right inside this one.
  if (flags & win::BF_LEFT) ++rc.left;
  if (flags & win::BF_TOP) ++rc.top;
  if (flags & win::BF_RIGHT) --rc.right;
  if (flags & win::BF_BOTTOM) --rc.bottom;
}

// A triangle arrow of a glyph size centred in rc, pointing in dir (0 up, 1 down, 2 left, 3 right).
void Arrow(DeviceContext& dc, const win::RECT& rc, int dir, win::COLORREF c) {
  // In a 12 x 12 rectangle, size is (12 + 1) / 3 = 4, so the arrow has four lines of 1, 3, 5 and 7
  // pixels. Line i reaches i pixels to each side of the centre, which keeps every line odd in
  // length and the tip one pixel wide.
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  int size = std::min(kMaxGlyph, std::max(2, (std::min(w, h) + 1) / 3));  // half the base
  int cx = rc.left + (w - 1) / 2, cy = rc.top + (h - 1) / 2;
  for (int i = 0; i < size; ++i) {
    int half = i;
    switch (dir) {
      case 0: Fill(dc, {cx - half, cy - size / 2 + i, cx + half + 1, cy - size / 2 + i + 1}, c); break;
      case 1: Fill(dc, {cx - half, cy + size / 2 - i, cx + half + 1, cy + size / 2 - i + 1}, c); break;
      case 2: Fill(dc, {cx - size / 2 + i, cy - half, cx - size / 2 + i + 1, cy + half + 1}, c); break;
      default: Fill(dc, {cx + size / 2 - i, cy - half, cx + size / 2 - i + 1, cy + half + 1}, c); break;
    }
  }
}

// A check mark 7 pixels wide and 3 thick, its top-left at (x, y).
void CheckMark(DeviceContext& dc, int x, int y, win::COLORREF c) {
  // The top of each column's 3-pixel stroke. The deepest column starts at 4 and ends at 7, so the
  // mark fits a 7 x 7 box, which is why callers centre it with (s - 7) / 2.
  static const int drop[7] = {2, 3, 4, 3, 2, 1, 0};
  for (int i = 0; i < 7; ++i) Fill(dc, {x + i, y + drop[i], x + i + 1, y + drop[i] + 3}, c);
}

// A checkerboard of two colours, `a` where x + y is even (logical coordinates).
void Dither(DeviceContext& dc, const win::RECT& rc, win::COLORREF a, win::COLORREF b) {
  Pattern p;
  p.kind = Pattern::Tiled;
  p.width = p.height = 2;
  // The colours are resolved once for this device context and stored as a 2 x 2 tile, row by row:
  // a b, then b a.
  std::uint32_t pa = ResolveColor(dc, a), pb = ResolveColor(dc, b);
  p.pixels = {pa, pb, pb, pa};
  p.paint = {1, 1, 1, 1};
  // The tile is anchored where logical (0, 0) lands on the target, so the pattern stays fixed to
  // the logical plane and not to the corner of the rectangle being filled.
  win::POINT o = LpToTarget(dc, {0, 0});
  p.ox = o.x;
  p.oy = o.y;
  FillArea(dc, Region(LrToTarget(dc, rc)), p, 0xF0);
}

// The part of the logical plane that can show, with a margin, for working out shapes.
win::RECT LogicalLimit(DeviceContext& dc) {
  // The clip bounds are in target pixels; taking off the target position of logical (0, 0) turns
  // them into logical ones. With bounds from 100 to 200 and the origin at 40, the result runs from
  // 58 to 162, margin included. Only the offset is undone, not a scale.
  win::RECT b = Clip(dc).Bounds();
  win::POINT o = LpToTarget(dc, {0, 0});
  return {b.left - o.x - 2, b.top - o.y - 2, b.right - o.x + 2, b.bottom - o.y + 2};
}

// The largest square that fits, centred on the longer side: a 20 x 13 rectangle gives a 13 x 13
// square starting 3 pixels in from the left.
win::RECT Square(const win::RECT& rc) {
  int s = std::min(rc.right - rc.left, rc.bottom - rc.top);
  int x = rc.left + (rc.right - rc.left - s) / 2, y = rc.top + (rc.bottom - rc.top - s) / 2;
  return {x, y, x + s, y + s};
}

// Works from the outside in. Each Ring call shrinks rc, so the fill and the mark that follow see
// only what is left inside the frame.
void CheckBox(DeviceContext& dc, win::RECT rc, win::UINT state) {
  rc = Square(rc);
  bool inactive = state & win::DFCS_INACTIVE, pushed = state & win::DFCS_PUSHED, checked = state & win::DFCS_CHECKED;
  bool three = (state & 0xFF) == win::DFCS_BUTTON3STATE;
  // Flat and mono boxes get one ring and the normal look two, so a 13 x 13 box keeps an 11 x 11
  // interior here and a 9 x 9 one otherwise. Mono wins over flat when both are set.
  if (state & (win::DFCS_FLAT | win::DFCS_MONO)) {
    Ring(dc, rc, state & win::DFCS_MONO ? Sys(win::COLOR_WINDOWFRAME) : Sys(win::COLOR_3DSHADOW),
         state & win::DFCS_MONO ? Sys(win::COLOR_WINDOWFRAME) : Sys(win::COLOR_3DSHADOW), win::BF_RECT);
  } else {
    Ring(dc, rc, Sys(win::COLOR_3DSHADOW), Sys(win::COLOR_3DHIGHLIGHT), win::BF_RECT);
    Ring(dc, rc, Sys(win::COLOR_3DDKSHADOW), Sys(win::COLOR_3DLIGHT), win::BF_RECT);
  }
  // A checked three-state box shows the dither whether or not it is pushed or inactive; those two
  // states only change the plain fill below.
  if (three && checked)
    Dither(dc, rc, Sys(win::COLOR_3DHIGHLIGHT), Sys(win::COLOR_3DFACE));
  else
    Fill(dc, rc, pushed || inactive ? Sys(win::COLOR_3DFACE) : Sys(win::COLOR_WINDOW));
  if (checked) {
    // The side is measured after the rings have shrunk rc. For a normal 13 x 13 box it is 9, which
    // puts the 7-pixel mark one pixel in from the frame.
    int s = rc.right - rc.left;
    win::COLORREF ink = inactive || three ? Sys(win::COLOR_GRAYTEXT) : Sys(win::COLOR_WINDOWTEXT);
    CheckMark(dc, rc.left + (s - 7) / 2, rc.top + (s - 7) / 2, ink);
  }
}

void RadioButton(DeviceContext& dc, win::RECT rc, win::UINT state) {
  rc = Square(rc);
  int s = rc.right - rc.left;
  win::UINT kind = state & 0xFF;
  // Passed to EllipseRegion so that the shape is worked out only around what can show, however
  // large the control is.
  win::RECT limit = LogicalLimit(dc);
  // The circle is peeled into two outlines and a body: ring1 is the boundary of the whole disc,
  // ring2 the boundary of what remains, and body the rest. Each part is then painted in its own
  // colours, as the two rings of a square edge are.
  Region outer = EllipseRegion(rc.left, rc.top, rc.right, rc.bottom, &limit);
  Region ring1 = InnerBoundary(outer);
  Region inner(outer);
  inner.Subtract(ring1);
  Region ring2 = InnerBoundary(inner);
  Region body(inner);
  body.Subtract(ring2);
  // The regions are built in logical coordinates, while FillArea takes target ones, so a copy is
  // shifted by the target position of the logical origin. The copy leaves the original usable for
  // later steps.
  auto paint = [&](const Region& r, win::COLORREF c) {
    Region t(r);
    win::POINT o = LpToTarget(dc, {0, 0});
    t.Offset(o.x, o.y);
    FillArea(dc, t, MakeSolidPattern(dc, c), 0xF0);
  };
  if (kind == win::DFCS_BUTTONRADIOMASK) {
    // A mask: the circle black on a white square.
    Fill(dc, rc, win::RGB(255, 255, 255));
    // The mask is the full disc, rings included, and returns before any state bit is looked at, so
    // pushed, checked and inactive make no difference to it.
    paint(outer, 0);
    return;
  }
  // The upper-left half of each ring takes the shadow side, the lower-right the light side.
  auto split = [&](const Region& r, win::COLORREF tl, win::COLORREF br) {
    // The dividing line is the anti-diagonal of the square, whose own pixels go to the light side.
    // With s = 13, offset (5, 6) sums to 11 and takes tl, while (6, 6) sums to 12 and takes br.
    for (const win::RECT& b : r.Rects())
      for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x)
          Pixel(dc, x, y, (x - rc.left) + (y - rc.top) < s - 1 ? tl : br);
  };
  bool flat = state & (win::DFCS_FLAT | win::DFCS_MONO);
  // The flat look gives each ring a single colour, with no light and shadow sides; ring2 takes the
  // face or window colour so that it merges with the middle.
  if (flat) {
    paint(ring1, Sys(win::COLOR_3DSHADOW));
    paint(ring2, state & win::DFCS_PUSHED ? Sys(win::COLOR_3DFACE) : Sys(win::COLOR_WINDOW));
  } else {
    split(ring1, Sys(win::COLOR_3DSHADOW), Sys(win::COLOR_3DHIGHLIGHT));
    split(ring2, Sys(win::COLOR_3DDKSHADOW), Sys(win::COLOR_3DLIGHT));
  }
  paint(body, state & (win::DFCS_PUSHED | win::DFCS_INACTIVE) ? Sys(win::COLOR_3DFACE) : Sys(win::COLOR_WINDOW));
  if (state & win::DFCS_CHECKED) {
    // The dot is a third of the square, at least 2 pixels: for s = 13 it is 4 pixels across and
    // starts 4 pixels in. It is painted last, over the body.
    int d = std::min(kMaxGlyph, std::max(2, s / 3));
    int x = rc.left + (s - d) / 2, y = rc.top + (s - d) / 2;
    paint(EllipseRegion(x, y, x + d, y + d, &limit),
          state & win::DFCS_INACTIVE ? Sys(win::COLOR_GRAYTEXT) : Sys(win::COLOR_WINDOWTEXT));
  }
}

// A push-button face: raised, sunken when pushed or checked, with the interior filled.
win::RECT ButtonFace(DeviceContext& dc, win::RECT rc, win::UINT state) {
  // BF_ADJUST makes DrawEdge write the interior back into rc, this function's own copy. That
  // interior is what the dither below covers and what callers get back to place their glyph in.
  win::UINT flags = win::BF_RECT | win::BF_MIDDLE | win::BF_ADJUST | win::BF_SOFT;
  if (state & win::DFCS_FLAT) flags |= win::BF_FLAT;
  if (state & win::DFCS_MONO) flags |= win::BF_MONO;
  bool down = state & (win::DFCS_PUSHED | win::DFCS_CHECKED);
  win::DrawEdge(dc.self, &rc, down ? win::EDGE_SUNKEN : win::EDGE_RAISED, flags);
  // A button that is checked but not held down is dithered over the face DrawEdge has just filled;
  // while pushed it keeps the plain face.
  if ((state & win::DFCS_CHECKED) && !(state & win::DFCS_PUSHED))
    Dither(dc, rc, Sys(win::COLOR_3DHIGHLIGHT), Sys(win::COLOR_3DFACE));
  return rc;
}

// Draws a glyph in the button's text colour, or embossed grey when inactive; pushed glyphs move
// one pixel right and down.
template <class F>
void PaintGlyph(win::RECT rc, win::UINT state, F draw) {
  // All four sides move together, so the glyph keeps its size and only its position changes.
  if (state & win::DFCS_PUSHED) {
    ++rc.left;
    ++rc.top;
    ++rc.right;
    ++rc.bottom;
  }
  if (state & win::DFCS_INACTIVE) {
    // The highlight copy lies one pixel down and right and is drawn first. The shadow copy then
    // covers the overlap, leaving the highlight visible only along the lower-right edges.
    win::RECT h{rc.left + 1, rc.top + 1, rc.right + 1, rc.bottom + 1};
    draw(h, Sys(win::COLOR_3DHIGHLIGHT));
    draw(rc, Sys(win::COLOR_3DSHADOW));
  } else {
    draw(rc, Sys(win::COLOR_BTNTEXT));
  }
}

void CaptionGlyph(DeviceContext& dc, const win::RECT& rc, win::UINT kind, win::COLORREF c) {
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  // Leaves about 3 pixels around the glyph, but never goes below 4. A 16 x 14 caption button has a
  // 12 x 10 interior after its two rings, so s is 4 and the glyph starts at (4, 3) within it.
  int s = std::min(kMaxGlyph, std::max(4, std::min(w, h) - 6));
  int x = rc.left + (w - s) / 2, y = rc.top + (h - s) / 2;
  switch (kind) {
    case win::DFCS_CAPTIONCLOSE:
      // Each row draws one piece of both diagonals, two pixels wide, one moving right and the
      // other left as i grows.
      for (int i = 0; i < s; ++i) {
        Fill(dc, {x + i, y + i, x + i + 2, y + i + 1}, c);
        Fill(dc, {x + s - 2 - i, y + i, x + s - i, y + i + 1}, c);
      }
      break;
    case win::DFCS_CAPTIONMIN: Fill(dc, {x, y + s - 2, x + s - 2, y + s}, c); break;
    case win::DFCS_CAPTIONMAX:
      // The top line is two pixels thick, like a title bar, and the other three sides are one
      // pixel.
      Fill(dc, {x, y, x + s, y + 2}, c);
      Fill(dc, {x, y, x + 1, y + s}, c);
      Fill(dc, {x + s - 1, y, x + s, y + s}, c);
      Fill(dc, {x, y + s - 1, x + s, y + s}, c);
      break;
    case win::DFCS_CAPTIONRESTORE: {
      // Two overlapping windows, each two thirds of the glyph. With s = 9 each is 6 wide: the back
      // one sits 3 pixels right at the top, the front one 3 pixels down at the left.
      int b = s * 2 / 3;
      for (int k = 0; k < 2; ++k) {
        int ox = k ? x : x + s - b, oy = k ? y + s - b : y;
        // Only the front window is filled first, to hide the lines of the back one where they
        // overlap. This depends on the back window being drawn first.
        if (k) Fill(dc, {ox, oy, ox + b, oy + b}, Sys(win::COLOR_3DFACE));
        Fill(dc, {ox, oy, ox + b, oy + 2}, c);
        Fill(dc, {ox, oy, ox + 1, oy + b}, c);
        Fill(dc, {ox + b - 1, oy, ox + b, oy + b}, c);
        Fill(dc, {ox, oy + b - 1, ox + b, oy + b}, c);
      }
      break;
    }
    default: {  // help: a question mark drawn from strokes
      int m = x + s / 2;
      Fill(dc, {m - 2, y, m + 2, y + 1}, c);
      Fill(dc, {m - 3, y + 1, m - 1, y + 3}, c);
      Fill(dc, {m + 1, y + 1, m + 3, y + s / 2}, c);
      Fill(dc, {m - 1, y + s / 2, m + 1, y + s / 2 + 2}, c);
      Fill(dc, {m - 1, y + s - 2, m + 1, y + s}, c);
      break;
    }
  }
}

void SizeGrip(DeviceContext& dc, const win::RECT& rc, bool right, bool transparent) {
  if (!transparent) Fill(dc, rc, Sys(win::COLOR_3DFACE));
  int s = std::min(rc.right - rc.left, rc.bottom - rc.top);
  // Diagonals from the corner: a highlight line, two shadow lines, a gap, repeated. Only the
  // pixels that can show are visited.
  win::RECT vis = LogicalLimit(dc);
  // The loops cover the overlap of the grip and the visible area, so the cost is bounded by what
  // can show. Only the height is cut to s here; columns further than s from the corner are skipped
  // inside the loop.
  int x0 = std::max(rc.left, vis.left), x1 = std::min(rc.right, vis.right);
  int y0 = std::max(rc.bottom - s, vis.top), y1 = std::min(rc.bottom, vis.bottom);
  // Gathered into one region per colour, each filled once: a fill per pixel cost more than the
  // rest of a status bar's paint.
  std::vector<pixman_box32_t> light, shadow;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Counted from the corner the grip sits in, so the same arithmetic gives both the right-hand
      // and the left-hand form.
      long long across = right ? rc.right - 1 - x : x - rc.left;
      long long d = across + (rc.bottom - 1 - y) + 1;  // 1 for the corner pixel's diagonal
      if (d >= s || across >= s) continue;
      // Phase 0 is the highlight, 1 and 2 the shadow and 3 the gap. With s = 13, d runs from 1 to
      // 12, which gives three whole groups of four diagonals.
      int phase = static_cast<int>((d - 1) % 4);
      if (phase == 3) continue;
      std::vector<pixman_box32_t>& boxes = phase == 0 ? light : shadow;
      // Pixels are visited left to right, so one that touches the last box on the same row just
      // widens it. The two neighbouring shadow diagonals thus become one box two pixels wide on a
      // row, and every box stays one pixel high.
      if (!boxes.empty() && boxes.back().y1 == y && boxes.back().x2 == x)
        ++boxes.back().x2;
      else
        boxes.push_back({x, y, x + 1, y + 1});
    }
  // Where logical pixels map one to one onto the target (no scaling, no mirroring) and the
  // grip's visible part lies wholly inside the clip, the strokes go straight into the target:
  // a status bar's clock repaints its grip every second.
  const win::RECT first = LrToTarget(dc, win::RECT{x0, y0, x0 + 1, y0 + 1});
  // The first and last pixels are mapped separately. If both come out 1 x 1 and at the same
  // offset, the mapping between them is a plain shift, and dx and dy hold for the whole grip.
  const win::RECT last = LrToTarget(dc, win::RECT{x1 - 1, y1 - 1, x1, y1});
  const int dx = first.left - x0, dy = first.top - y0;
  const win::RECT area{x0 + dx, y0 + dy, x1 + dx, y1 + dy};
  PixelBuffer direct;
  // The size test comes first because an empty visible part has no real first or last pixel. If
  // any condition fails, direct keeps its default state and the strokes take the general path
  // through FillArea.
  if (x1 > x0 && y1 > y0 && first.right - first.left == 1 && first.bottom - first.top == 1 &&
      last.left == x1 - 1 + dx && last.top == y1 - 1 + dy && last.right - last.left == 1 &&
      last.bottom - last.top == 1 && Clip(dc).ContainsRect(area) == PIXMAN_REGION_IN)
    direct = Target(dc);
  auto fill = [&](std::vector<pixman_box32_t>& boxes, win::COLORREF c) {
    if (boxes.empty()) return;
    if (direct.pixels) {
      const Pattern pattern = MakeSolidPattern(dc, c);
      if (pattern.kind != Pattern::Solid) return;
      const std::uint32_t colour = pattern.color;
      // The direct path writes pixels without FillArea, so the drawing is noted here, for the
      // whole visible area and not for each stroke.
      NoteDrawn(dc, area);
      for (const pixman_box32_t& b : boxes)
        for (int y = b.y1; y < b.y2; ++y) std::fill(direct.Row(y + dy) + b.x1 + dx, direct.Row(y + dy) + b.x2 + dx, colour);
      return;
    }
    std::vector<pixman_box32_t> target;
    // On the general path each box is mapped on its own, and those that shrink to nothing under
    // the mapping are dropped before the region is built.
    for (const pixman_box32_t& b : boxes) {
      const win::RECT t = LrToTarget(dc, win::RECT{b.x1, b.y1, b.x2, b.y2});
      if (t.right > t.left && t.bottom > t.top) target.push_back({t.left, t.top, t.right, t.bottom});
    }
    FillArea(dc, RegionFromBoxes(target), MakeSolidPattern(dc, c), 0xF0);
  };
  fill(light, Sys(win::COLOR_3DHIGHLIGHT));
  fill(shadow, Sys(win::COLOR_3DSHADOW));
}

}  // namespace

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

namespace win {

// Works on a clamped copy of the rectangle. The caller's rectangle is written only at the end,
// when BF_ADJUST is given, and the diagonal form returns before that point.
BOOL DrawEdge(HDC h, RECT* rc, UINT edge, UINT flags) {
  DeviceContext* dc = Dc(h);
  if (!dc || !rc) return FALSE;
  RECT r{Clamp(rc->left), Clamp(rc->top), Clamp(rc->right), Clamp(rc->bottom)};
  UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  if (flags & BF_DIAGONAL) {
    // A diagonal edge: one line per ring from the start corner to the end corner.
    COLORREF c = (outer & BDR_RAISEDOUTER) || (inner & BDR_RAISEDINNER) ? Sys(COLOR_3DDKSHADOW) : Sys(COLOR_3DHIGHLIGHT);
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HGDIOBJ old = SelectObject(h, pen);
    // The line runs from bottom left to top right unless the side bits, the low four of the flags,
    // name a top-left or bottom-right end; then it runs from top left to bottom right.
    POINT a{r.left, r.bottom - 1}, b{r.right - 1, r.top};
    if ((flags & 0xF) == (BF_DIAGONAL_ENDTOPLEFT & 0xF) || (flags & 0xF) == (BF_DIAGONAL_ENDBOTTOMRIGHT & 0xF)) {
      a = {r.left, r.top};
      b = {r.right - 1, r.bottom - 1};
    }
    // The current position belongs to the caller's device context, so it is saved by the first
    // move and put back after the line.
    POINT pos;
    MoveToEx(h, a.x, a.y, &pos);
    LineTo(h, b.x, b.y);
    MoveToEx(h, pos.x, pos.y, nullptr);
    // The old pen goes back first, as a pen should not be deleted while it is selected.
    SelectObject(h, old);
    DeleteObject(pen);
    if (flags & BF_MIDDLE) {
      POINT tri[3] = {a, b, {(flags & 0xF) == (BF_DIAGONAL_ENDTOPRIGHT & 0xF) ? r.right - 1 : r.left, r.bottom - 1}};
      HBRUSH face = GetSysColorBrush(COLOR_3DFACE);
      HGDIOBJ ob = SelectObject(h, face);
      // With the null pen the polygon gets no outline of its own. The face brush is a system
      // brush, so it is put back but not deleted.
      HGDIOBJ op = SelectObject(h, GetStockObject(NULL_PEN));
      Polygon(h, tri, 3);
      SelectObject(h, ob);
      SelectObject(h, op);
    }
    return TRUE;
  }
  // Top-left and bottom-right colours for the outer and inner rings. Mono takes precedence over
  // flat, and both ignore whether the edge is raised or sunken.
  COLORREF otl = 0, obr = 0, itl = 0, ibr = 0;
  if (flags & BF_MONO) {
    otl = obr = Sys(COLOR_WINDOWFRAME);
    itl = ibr = Sys(COLOR_WINDOW);
  } else if (flags & BF_FLAT) {
    otl = obr = Sys(COLOR_3DSHADOW);
    itl = ibr = Sys(COLOR_3DFACE);
  } else {
    // Soft edges swap the two top-left colours between the rings. A raised edge normally has light
    // outside and highlight inside; soft puts the highlight outside. The bottom-right colours stay
    // the same.
    bool soft = flags & BF_SOFT;
    if (outer & BDR_RAISEDOUTER) {
      otl = soft ? Sys(COLOR_3DHIGHLIGHT) : Sys(COLOR_3DLIGHT);
      obr = Sys(COLOR_3DDKSHADOW);
    } else if (outer & BDR_SUNKENOUTER) {
      otl = soft ? Sys(COLOR_3DDKSHADOW) : Sys(COLOR_3DSHADOW);
      obr = Sys(COLOR_3DHIGHLIGHT);
    }
    if (inner & BDR_RAISEDINNER) {
      itl = soft ? Sys(COLOR_3DLIGHT) : Sys(COLOR_3DHIGHLIGHT);
      ibr = Sys(COLOR_3DSHADOW);
    } else if (inner & BDR_SUNKENINNER) {
      itl = soft ? Sys(COLOR_3DSHADOW) : Sys(COLOR_3DDKSHADOW);
      ibr = Sys(COLOR_3DLIGHT);
    }
  }
  // The order matters: the outer ring shrinks r, so the inner ring lands directly inside it, and
  // the middle fill below gets what remains. An edge without an outer part draws its inner ring at
  // the very border.
  if (outer) Ring(*dc, r, otl, obr, flags);
  if (inner) Ring(*dc, r, itl, ibr, flags);
  if ((flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top)
    Fill(*dc, r, flags & BF_MONO ? Sys(COLOR_WINDOW) : Sys(COLOR_3DFACE));
  // What is written back is the clamped rectangle less one pixel for each ring on each side drawn.
  // With both rings and all four sides, 16 x 16 becomes 12 x 12.
  if (flags & BF_ADJUST) *rc = r;
  return TRUE;
}

BOOL DrawFrameControl(HDC h, RECT* rc, UINT type, UINT state) {
  DeviceContext* dc = Dc(h);
  if (!dc || !rc) return FALSE;
  // Kept inside the coordinate range, so that the glyph arithmetic cannot overflow.
  RECT r{Clamp(rc->left), Clamp(rc->top), Clamp(rc->right), Clamp(rc->bottom)};
  switch (type) {
    case DFC_BUTTON: {
      UINT kind = state & 0xFF;
      // The push kind is tested as a bit and the radio kinds as whole values. Whatever is left,
      // the plain and the three-state box, goes to CheckBox, which tells the two apart itself.
      if (kind & DFCS_BUTTONPUSH) {
        RECT in = ButtonFace(*dc, r, state);
        // Among the control types, only the push button hands its interior back to the caller, and
        // only on request.
        if (state & DFCS_ADJUSTRECT) *rc = in;
      } else if (kind == DFCS_BUTTONRADIO || kind == DFCS_BUTTONRADIOIMAGE || kind == DFCS_BUTTONRADIOMASK) {
        RadioButton(*dc, r, kind == DFCS_BUTTONRADIO ? (state & ~0xFFu) | DFCS_BUTTONRADIOIMAGE : state);
      } else {
        CheckBox(*dc, r, state);
      }
      return TRUE;
    }
    case DFC_SCROLL: {
      UINT kind = state & 0xFF;
      if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
        // The plain size grip kind is the one for the bottom-right corner; the other is mirrored
        // to the bottom left.
        SizeGrip(*dc, r, kind == DFCS_SCROLLSIZEGRIP, state & DFCS_TRANSPARENT);
        return TRUE;
      }
      RECT in = r;
      if (state & DFCS_PUSHED) {
        // A pushed scroll arrow is flat: a shadow frame around the face.
        DrawEdge(h, &in, BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE | BF_ADJUST | BF_FLAT);
      } else {
        in = ButtonFace(*dc, r, state & ~DFCS_CHECKED);
      }
      // Down is the fallback, so the combo box button gets a down arrow as well.
      int dir = kind == DFCS_SCROLLUP ? 0 : kind == DFCS_SCROLLLEFT ? 2 : kind == DFCS_SCROLLRIGHT ? 3 : 1;
      PaintGlyph(in, state, [&](const RECT& g, COLORREF c) { Arrow(*dc, g, dir, c); });
      return TRUE;
    }
    case DFC_CAPTION: {
      RECT in = ButtonFace(*dc, r, state);
      UINT kind = state & 0xFF;
      // The lambda lets PaintGlyph decide position and colour, and call the glyph twice for the
      // embossed look, without knowing which glyph it is.
      PaintGlyph(in, state, [&](const RECT& g, COLORREF c) { CaptionGlyph(*dc, g, kind, c); });
      return TRUE;
    }
    case DFC_MENU:
    case DFC_POPUPMENU: {
      // Menu marks are masks: a black glyph on white.
      Fill(*dc, r, RGB(255, 255, 255));
      UINT kind = state & 0xFF;
      if (kind == DFCS_MENUCHECK) {
        // The mark is centred in a square at the top left of the rectangle, not in the whole
        // rectangle, so in a wide one it stays near the left.
        int s = std::min(r.right - r.left, r.bottom - r.top);
        CheckMark(*dc, r.left + (s - 7) / 2, r.top + (s - 7) / 2, 0);
      } else if (kind == DFCS_MENUBULLET) {
        int s = std::min(r.right - r.left, r.bottom - r.top), d = std::min(kMaxGlyph, std::max(2, s / 3));
        RECT b{r.left + (s - d) / 2, r.top + (s - d) / 2, 0, 0};
        b.right = b.left + d;
        b.bottom = b.top + d;
        RECT limit = LogicalLimit(*dc);
        Region e = EllipseRegion(b.left, b.top, b.right, b.bottom, &limit);
        // The ellipse is built in logical coordinates and has to be shifted to target ones before
        // FillArea, as in RadioButton.
        POINT o = LpToTarget(*dc, {0, 0});
        e.Offset(o.x, o.y);
        FillArea(*dc, e, MakeSolidPattern(*dc, 0), 0xF0);
      } else {
        Arrow(*dc, r, 3, 0);
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

// ---- system bitmaps ----

namespace {

// Creates a 32-bit bitmap, fills it with the face colour so that no pixel is left unset, and runs
// draw on it at once. The caller owns the bitmap returned.
HBITMAP Paint(int w, int h, auto draw) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(w, h, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, bm);
  RECT all{0, 0, w, h};
  FillRect(mem, &all, GetSysColorBrush(COLOR_3DFACE));
  draw(mem);
  // The bitmap is taken out of the memory context before that is deleted, so it can be returned
  // and selected elsewhere.
  SelectObject(mem, old);
  DeleteDC(mem);
  return bm;
}

HBITMAP SystemBitmap(UINT id) {
  // Draws one control over the whole of a new bitmap. Capturing by reference works because Paint
  // calls the inner lambda before it returns.
  auto frame = [](int w, int h, UINT type, UINT state) {
    return Paint(w, h, [&](HDC dc) {
      RECT r{0, 0, w, h};
      DrawFrameControl(dc, &r, type, state);
    });
  };
  switch (id) {
    case OBM_CHECKBOXES:
      // Four 13 x 13 cells a row: plain, checked, pushed, pushed and checked; rows: check box,
      // radio button, three-state box.
      return Paint(52, 39, [](HDC dc) {
        const UINT kinds[3] = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIOIMAGE, DFCS_BUTTON3STATE};
        const UINT states[4] = {0, DFCS_CHECKED, DFCS_PUSHED, DFCS_PUSHED | DFCS_CHECKED};
        for (int row = 0; row < 3; ++row)
          for (int col = 0; col < 4; ++col) {
            // Cells are placed by column and row: the checked radio button, row 1 and column 1,
            // covers (13, 13) to (26, 26).
            RECT r{col * 13, row * 13, col * 13 + 13, row * 13 + 13};
            DrawFrameControl(dc, &r, DFC_BUTTON, kinds[row] | states[col]);
          }
      });
    case OBM_UPARROW: return frame(16, 16, DFC_SCROLL, DFCS_SCROLLUP);
    case OBM_DNARROW: return frame(16, 16, DFC_SCROLL, DFCS_SCROLLDOWN);
    case OBM_LFARROW: return frame(16, 16, DFC_SCROLL, DFCS_SCROLLLEFT);
    case OBM_RGARROW: return frame(16, 16, DFC_SCROLL, DFCS_SCROLLRIGHT);
    case OBM_UPARROWD: return frame(16, 16, DFC_SCROLL, DFCS_SCROLLUP | DFCS_PUSHED);
    case OBM_DNARROWD: return frame(16, 16, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_PUSHED);
    case OBM_LFARROWD: return frame(16, 16, DFC_SCROLL, DFCS_SCROLLLEFT | DFCS_PUSHED);
    case OBM_RGARROWD: return frame(16, 16, DFC_SCROLL, DFCS_SCROLLRIGHT | DFCS_PUSHED);
    case OBM_UPARROWI: return frame(16, 16, DFC_SCROLL, DFCS_SCROLLUP | DFCS_INACTIVE);
    case OBM_DNARROWI: return frame(16, 16, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_INACTIVE);
    case OBM_LFARROWI: return frame(16, 16, DFC_SCROLL, DFCS_SCROLLLEFT | DFCS_INACTIVE);
    case OBM_RGARROWI: return frame(16, 16, DFC_SCROLL, DFCS_SCROLLRIGHT | DFCS_INACTIVE);
    case OBM_COMBO: return frame(16, 16, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    case OBM_CLOSE: return frame(16, 14, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    case OBM_REDUCE: return frame(16, 14, DFC_CAPTION, DFCS_CAPTIONMIN);
    case OBM_ZOOM: return frame(16, 14, DFC_CAPTION, DFCS_CAPTIONMAX);
    case OBM_RESTORE: return frame(16, 14, DFC_CAPTION, DFCS_CAPTIONRESTORE);
    case OBM_REDUCED: return frame(16, 14, DFC_CAPTION, DFCS_CAPTIONMIN | DFCS_PUSHED);
    case OBM_ZOOMD: return frame(16, 14, DFC_CAPTION, DFCS_CAPTIONMAX | DFCS_PUSHED);
    case OBM_RESTORED: return frame(16, 14, DFC_CAPTION, DFCS_CAPTIONRESTORE | DFCS_PUSHED);
    case OBM_CHECK: return frame(13, 13, DFC_MENU, DFCS_MENUCHECK);
    case OBM_MNARROW: return frame(13, 13, DFC_MENU, DFCS_MENUARROW);
    case OBM_SIZE:
    case OBM_BTSIZE: return frame(13, 13, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    case OBM_BTNCORNERS:
      return Paint(7, 7, [](HDC dc) {
        RECT r{0, 0, 7, 7};
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
      });
    // An unknown id is no error here: LoadBitmap takes the null as a sign to look for a resource
    // instead.
    default: return nullptr;
  }
}

// A bitmap resource: a BMP file or a bare DIB (header, colour table, bits).
HBITMAP FromDib(const std::uint8_t* data, std::size_t size) {
  // The 14 bytes are the BMP file header. They come off the size too, because the checks below
  // compare against what is left from the DIB header on.
  if (size >= 14 && data[0] == 'B' && data[1] == 'M') {
    data += 14;
    size -= 14;
  }
  if (size < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER hd;
  std::memcpy(&hd, data, sizeof hd);
  // Longer headers are accepted, as their first fields match the basic one, but the stated size
  // must lie within the data because the colour table is found through it.
  if (hd.biSize < sizeof hd || hd.biSize > size || hd.biWidth <= 0 || hd.biHeight == 0) return nullptr;
  if (hd.biBitCount != 1 && hd.biBitCount != 4 && hd.biBitCount != 8 && hd.biBitCount != 24 && hd.biBitCount != 32)
    return nullptr;
  // A zero count means the full table for the depth, so 4 bits gives 16 entries. Depths above 8
  // are read without a table.
  std::size_t colors = hd.biBitCount <= 8 ? (hd.biClrUsed ? hd.biClrUsed : (1u << hd.biBitCount)) : 0;
  if (colors > 256) return nullptr;
  std::size_t tableBytes = colors * 4;
  // A negative height marks a top-down image. It is widened before the sign is changed, as the
  // smallest 32-bit value has no positive counterpart.
  long long height = hd.biHeight < 0 ? -static_cast<long long>(hd.biHeight) : hd.biHeight;
  // Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, which gives (120 +
  // 31) / 32 = 4 units, or 16 bytes.
  std::size_t stride = static_cast<std::size_t>(((hd.biWidth * hd.biBitCount + 31) / 32) * 4);
  std::size_t need = hd.biSize + tableBytes + stride * static_cast<std::size_t>(height);
  if (need > size) return nullptr;  // truncated resource: refuse rather than read past it
  // Room for a full 256-entry table whatever the image uses; entries it does not supply stay zero.
  std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * 4);
  std::memcpy(info.data(), &hd, sizeof hd);
  // The table is copied to directly after the basic header, so the size field has to say so even
  // when the source header was longer.
  reinterpret_cast<BITMAPINFOHEADER*>(info.data())->biSize = sizeof hd;
  std::memcpy(info.data() + sizeof hd, data + hd.biSize, tableBytes);
  // One-bit images stay monochrome and every other depth becomes 32-bit. The bitmap takes the
  // positive height, while the header copy keeps its sign so that SetDIBits knows the row order.
  HBITMAP bm = CreateBitmap(hd.biWidth, static_cast<int>(height), 1, hd.biBitCount == 1 ? 1 : 32, nullptr);
  SetDIBits(nullptr, bm, 0, static_cast<UINT>(height), data + hd.biSize + tableBytes,
            reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  return bm;
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
  // Predefined bitmaps are asked for with no instance and a number for a name. If the number is
  // not one of them, the normal resource search still runs.
  if (!instance && IS_INTRESOURCE(name)) {
    HBITMAP bm = SystemBitmap(static_cast<UINT>(reinterpret_cast<UINT_PTR>(name)));
    if (bm) return bm;
  }
  HRSRC res = FindResource(instance, name, RT_BITMAP);
  if (!res) return nullptr;
  HGLOBAL data = LoadResource(instance, res);
  auto* bytes = static_cast<const std::uint8_t*>(LockResource(data));
  if (!bytes) return nullptr;
  return FromDib(bytes, SizeofResource(instance, res));
}

// ---- icons ----

static HBITMAP CopyBitmap(HBITMAP src) {
  BitmapObj* b = Bmp(src);
  if (!b) return nullptr;
  auto copy = std::make_unique<BitmapObj>();
  copy->width = b->width;
  copy->height = b->height;
  copy->mono = b->mono;
  copy->bitsPixel = b->bitsPixel;
  PixelBuffer v = b->View();
  // The copy is tightly packed with 4 bytes a pixel, even for monochrome bitmaps. Rows are fetched
  // one by one through the view, so the source's row layout does not have to match.
  copy->storage.resize(static_cast<size_t>(b->width) * static_cast<size_t>(b->height));
  for (int y = 0; y < b->height; ++y)
    std::memcpy(&copy->storage[static_cast<size_t>(y) * static_cast<size_t>(b->width)], v.Row(y),
                static_cast<size_t>(b->width) * 4);
  return MakeHandle<HBITMAP>(Bitmaps().Add(std::move(copy)));
}

// The icon keeps copies of both bitmaps, so the caller still owns, and must delete, the ones it
// passed. A valid mask is required; the colour bitmap may be missing, and the mask then holds both
// images.
HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info || !Bmp(info->hbmMask)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto icon = std::make_unique<IconObj>();
  icon->mask = CopyBitmap(info->hbmMask);
  icon->color = info->hbmColor ? CopyBitmap(info->hbmColor) : nullptr;
  icon->hotspot = {static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
  icon->icon = info->fIcon;
  return MakeHandle<HICON>(Icons().Add(std::move(icon)));
}

BOOL DestroyIcon(HICON h) {
  // Removing the entry hands over ownership, so the object is freed when this function returns.
  // Its bitmaps are separate handles and have to be deleted explicitly.
  std::unique_ptr<IconObj> icon = Icons().Remove(HandleValue(h));
  if (!icon) return FALSE;
  DeleteObject(icon->mask);
  if (icon->color) DeleteObject(icon->color);
  return TRUE;
}

BOOL GetIconInfo(HICON h, ICONINFO* info) {
  IconObj* icon = Icons().Get(HandleValue(h));
  if (!icon || !info) return FALSE;
  // The caller owns the copies it gets, as it deletes them.
  info->fIcon = icon->icon;
  info->xHotspot = static_cast<DWORD>(icon->hotspot.x);
  info->yHotspot = static_cast<DWORD>(icon->hotspot.y);
  // Each call makes new bitmaps, so a caller that does not delete them leaks a pair every time.
  info->hbmMask = CopyBitmap(icon->mask);
  info->hbmColor = icon->color ? CopyBitmap(icon->color) : nullptr;
  return TRUE;
}

BOOL DrawIconEx(HDC h, int x, int y, HICON hicon, int w, int hgt, UINT, HBRUSH flicker, UINT flags) {
  DeviceContext* dc = Dc(h);
  IconObj* icon = Icons().Get(HandleValue(hicon));
  if (!dc || !icon) return FALSE;
  BitmapObj* mask = Bmp(icon->mask);
  BitmapObj* color = Bmp(icon->color);
  if (!mask) return FALSE;
  // Without a colour bitmap the mask holds two images, one above the other: a 32 x 64 mask
  // describes a 32 x 32 icon.
  int iw = mask->width, ih = color ? color->height : mask->height / 2;
  // A zero size means 32 with DI_DEFAULTSIZE and the icon's own size otherwise. Width and height
  // are settled separately.
  if (w == 0) w = (flags & DI_DEFAULTSIZE) ? 32 : iw;
  if (hgt == 0) hgt = (flags & DI_DEFAULTSIZE) ? 32 : ih;
  if (flags == 0) flags = DI_NORMAL;
  HDC target = h;
  HBITMAP buffer = nullptr;
  HGDIOBJ oldBuffer = nullptr;
  int ox = x, oy = y;
  // With a brush, everything below draws to the buffer at (0, 0) through target, ox and oy; x and
  // y are used again only for the final copy.
  if (flicker) {
    // Composed off screen on the brush, then copied in one go.
    target = CreateCompatibleDC(h);
    buffer = CreateCompatibleBitmap(h, w, hgt);
    oldBuffer = SelectObject(target, buffer);
    RECT all{0, 0, w, hgt};
    FillRect(target, &all, flicker);
    ox = oy = 0;
  }
  HDC mem = CreateCompatibleDC(h);
  // Per-pixel alpha in a 32-bit colour image takes precedence over the mask.
  bool alpha = false;
  // A 32-bit image may carry no alpha at all, with every top byte zero, and blending that would
  // show nothing. One nonzero alpha value is enough to choose blending, and the scan stops there.
  if (color && color->bitsPixel == 32 && !color->mono) {
    PixelBuffer v = color->View();
    for (int yy = 0; yy < v.height && !alpha; ++yy)
      for (int xx = 0; xx < v.width; ++xx)
        if (v.At(xx, yy) >> 24) {
          alpha = true;
          break;
        }
  }
  // Blending needs both parts to be asked for; a request for the mask or the image alone takes the
  // path below.
  if (alpha && (flags & DI_IMAGE) && (flags & DI_MASK)) {
    HGDIOBJ old = SelectObject(mem, icon->color);
    AlphaBlend(target, ox, oy, w, hgt, mem, 0, 0, iw, ih, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    SelectObject(mem, old);
  } else {
    // A monochrome source is drawn in the target's text and background colours, so these make 0
    // bits black and 1 bits white. The old colours are restored afterwards because target may be
    // the caller's own context.
    COLORREF oldText = SetTextColor(target, 0), oldBk = SetBkColor(target, RGB(255, 255, 255));
    if (flags & DI_MASK) {
      HGDIOBJ old = SelectObject(mem, icon->mask);
      // The AND step blackens the target where the mask is 0 and keeps it where the mask is 1. The
      // XOR step below then puts the image into the black part; where the mask is 1, a black image
      // pixel leaves the target alone and a white one inverts it.
      StretchBlt(target, ox, oy, w, hgt, mem, 0, 0, iw, ih, (flags & DI_IMAGE) ? SRCAND : SRCCOPY);
      SelectObject(mem, old);
    }
    if (flags & DI_IMAGE) {
      HGDIOBJ old = SelectObject(mem, color ? icon->color : icon->mask);
      // Without a colour bitmap the image is the lower half of the mask, so the source starts at
      // row ih.
      StretchBlt(target, ox, oy, w, hgt, mem, 0, color ? 0 : ih, iw, ih, (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
      SelectObject(mem, old);
    }
    SetTextColor(target, oldText);
    SetBkColor(target, oldBk);
  }
  DeleteDC(mem);
  if (flicker) {
    // The finished picture reaches the caller's context in a single copy. After that the buffer is
    // deselected before it is deleted, and its context goes last.
    BitBlt(h, x, y, w, hgt, target, 0, 0, SRCCOPY);
    SelectObject(target, oldBuffer);
    DeleteObject(buffer);
    DeleteDC(target);
  }
  return TRUE;
}

// The zero sizes together with DI_DEFAULTSIZE make this draw at 32 x 32, whatever the icon's own
// size.
BOOL DrawIcon(HDC h, int x, int y, HICON icon) { return DrawIconEx(h, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE); }

}  // namespace win
