#include <algorithm>

#include "platform/system/Sync.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Metrics.h"
#include "platform/win/WindowManager.h"

namespace platform::wm {

using namespace win;

namespace {

int FrameThickness(DWORD style, DWORD exStyle) {
  int b = 0;
  if (style & WS_THICKFRAME)
    b = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    b = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    b = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE) b += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) b += GetSystemMetrics(SM_CXBORDER);
  return b;
}

bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

}  // namespace

RECT NonClientInsets(DWORD style, DWORD exStyle, bool menu) {
  int b = FrameThickness(style, exStyle);
  RECT in{b, b, b, b};
  if (HasCaption(style))
    in.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  if (menu) in.top += GetSystemMetrics(SM_CYMENU);
  if (style & WS_VSCROLL) in.right += GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return in;
}

int (*NonClientMenuHeight)(const Window&) = nullptr;

RECT DefaultClientRect(const Window& w, const RECT& windowRect) {
  // A top-level window's id is its menu; the menu bar's height joins in once menus exist.
  RECT in = NonClientInsets(w.style, w.exStyle, false);
  if (!(w.style & WS_CHILD) && w.id != 0 && NonClientMenuHeight) in.top += NonClientMenuHeight(w);
  int width = windowRect.right - windowRect.left;
  int height = windowRect.bottom - windowRect.top;
  RECT c{in.left, in.top, width - in.right, height - in.bottom};
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

void RecalcClient(Window& w) {
  // WM_NCCALCSIZE works in parent coordinates; the result is kept relative to the window.
  NCCALCSIZE_PARAMS params{};
  params.rgrc[0] = w.rect;
  LRESULT r = CallProc(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params.rgrc[0]));
  (void)r;
  RECT c = params.rgrc[0];
  w.client = {c.left - w.rect.left, c.top - w.rect.top, c.right - w.rect.left, c.bottom - w.rect.top};
  if (w.client.right < w.client.left) w.client.right = w.client.left;
  if (w.client.bottom < w.client.top) w.client.bottom = w.client.top;
}

Window* TopLevelOf(Window* w) {
  while (w && w->IsChild()) w = Find(w->parent);
  return w;
}

POINT ClientOriginOnScreen(const Window& w) {
  RECT r = ScreenRect(w);
  return {r.left + w.client.left, r.top + w.client.top};
}

RECT ScreenRect(const Window& w) {
  if (!w.IsChild()) return w.rect;
  Window* p = Find(w.parent);
  if (!p) return w.rect;
  POINT o = ClientOriginOnScreen(*p);
  return {w.rect.left + o.x, w.rect.top + o.y, w.rect.right + o.x, w.rect.bottom + o.y};
}

RECT RectInTop(const Window& w, bool clientOnly) {
  Window* top = TopLevelOf(const_cast<Window*>(&w));
  RECT s = ScreenRect(w);
  int ox = top ? top->rect.left : 0, oy = top ? top->rect.top : 0;
  RECT r{s.left - ox, s.top - oy, s.right - ox, s.bottom - oy};
  if (clientOnly) r = {r.left + w.client.left, r.top + w.client.top, r.left + w.client.right, r.top + w.client.bottom};
  return r;
}

namespace {

// A window region clips its window's drawing as it clips the mouse.
void ClipToWindowRegion(const Window& w, Region& rgn) {
  if (!w.windowRgn) return;
  RECT inTop = RectInTop(w, false);
  Region shape = *w.windowRgn;
  shape.Offset(inTop.left, inTop.top);
  rgn.Intersect(shape);
}

// What a window covers of its top-level window: its rectangle, within its region when it has one.
Region CoveredInTop(const Window& w) {
  Region shape(RectInTop(w, false));
  ClipToWindowRegion(w, shape);
  return shape;
}

void SubtractSiblingsAbove(const Window& w, Region& rgn) {
  Window* p = Find(w.parent);
  if (!p) return;
  for (HWND s : p->children) {
    if (s == w.handle) break;
    Window* sw = Find(s);
    if (sw && sw->Visible()) rgn.Subtract(CoveredInTop(*sw));
  }
}

}  // namespace

Region ShapeInParent(const Window& w) {
  Region shape(w.rect);
  if (w.windowRgn) {
    // A region reaching past the rectangle (it was made for a larger window) covers nothing there.
    Region rgn = *w.windowRgn;
    rgn.Offset(w.rect.left, w.rect.top);
    shape.Intersect(rgn);
  }
  return shape;
}

Region VisibleRegion(Window& w, bool clientOnly, bool clipChildren, bool clipSiblings) {
  Region rgn(RectInTop(w, clientOnly));
  ClipToWindowRegion(w, rgn);
  // Every ancestor clips to its client area; those that clip their siblings are clipped by them too.
  if (w.IsChild() && clipSiblings) SubtractSiblingsAbove(w, rgn);
  for (Window* a = w.IsChild() ? Find(w.parent) : nullptr; a; a = a->IsChild() ? Find(a->parent) : nullptr) {
    if (!a->Visible()) return Region();
    rgn.Intersect(RectInTop(*a, true));
    ClipToWindowRegion(*a, rgn);
    if (a->IsChild() && (a->style & WS_CLIPSIBLINGS)) SubtractSiblingsAbove(*a, rgn);
  }
  if (clipChildren) {
    for (HWND c : w.children) {
      Window* cw = Find(c);
      if (cw && cw->Visible()) rgn.Subtract(CoveredInTop(*cw));
    }
  }
  return rgn;
}

}  // namespace platform::wm

namespace win {

using namespace platform::wm;
using platform::Region;

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  RECT in = NonClientInsets(style & ~(WS_VSCROLL | WS_HSCROLL), exStyle, menu != FALSE);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = Get(hwnd);
  if (!w || !rect) return FALSE;
  *rect = ScreenRect(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = Get(hwnd);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  Window* w = Get(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = ClientOriginOnScreen(*w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  Window* w = Get(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = ClientOriginOnScreen(*w);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from && from != GetDesktopWindow()) {
    Window* w = Get(from);
    if (!w) return 0;
    a = ClientOriginOnScreen(*w);
  }
  if (to && to != GetDesktopWindow()) {
    Window* w = Get(to);
    if (!w) return 0;
    b = ClientOriginOnScreen(*w);
  }
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  SetLastError(0);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

namespace {

bool InRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  Window* p = Get(parent);
  if (!p) return nullptr;
  RECT client{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (!InRect(client, pt)) return nullptr;
  for (HWND c : p->children) {
    Window* w = Find(c);
    if (!w) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !w->Visible()) continue;
    if ((flags & CWP_SKIPDISABLED) && (w->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (w->exStyle & WS_EX_TRANSPARENT)) continue;
    if (InRect(w->rect, pt) && WindowRegionHit(*w, {pt.x - w->rect.left, pt.y - w->rect.top})) return c;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

}  // namespace win

namespace platform::wm {

namespace {

bool Skipped(const std::vector<HWND>& skip, HWND h) { return std::find(skip.begin(), skip.end(), h) != skip.end(); }

// The deepest window under the point, leaving out the windows in `skip` (and what lies within them).
HWND SearchPoint(POINT pt, const std::vector<HWND>& skip) {
  for (HWND t : TopLevels()) {
    Window* w = Find(t);
    if (!w || !w->Visible() || (w->style & WS_MINIMIZE) || (w->exStyle & WS_EX_TRANSPARENT) || Skipped(skip, t)) continue;
    if (!InRect(w->rect, pt) || !WindowRegionHit(*w, {pt.x - w->rect.left, pt.y - w->rect.top})) continue;
    if (!SurfaceHit(*w, pt)) continue;
    // A disabled window takes the point for all its children: none of them gets the mouse.
    if (w->style & WS_DISABLED) return t;
    // Down through the children under the point; hidden and disabled ones are passed over.
    HWND found = t;
    for (;;) {
      Window* cur = Find(found);
      POINT local = pt;
      ScreenToClient(found, &local);
      HWND next = nullptr;
      for (HWND c : cur->children) {
        Window* cw = Find(c);
        if (!cw || !cw->Visible() || (cw->exStyle & WS_EX_TRANSPARENT) || Skipped(skip, c)) continue;
        if (InRect(cw->rect, local) && WindowRegionHit(*cw, {local.x - cw->rect.left, local.y - cw->rect.top})) {
          next = (cw->style & WS_DISABLED) ? nullptr : c;
          if (!next) return found;
          break;
        }
      }
      if (!next) return found;
      found = next;
    }
  }
  return nullptr;
}

}  // namespace

HWND WindowUnderPoint(POINT pt, LRESULT* hitOut) {
  // A window of this thread that answers HTTRANSPARENT lets the point through to what lies
  // beneath it: its siblings below, then its parent, then the windows below its top-level.
  std::vector<HWND> skip;
  for (int guard = 0; guard < 256; ++guard) {
    HWND found = SearchPoint(pt, skip);
    Window* w = Find(found);
    if (!w) return nullptr;
    LRESULT hit = HTCLIENT;
    if (w->style & WS_DISABLED)
      hit = HTERROR;  // not asked: a click on it only beeps
    else if (w->threadId == GetCurrentThreadId())
      hit = SendMessage(found, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    if (!Find(found)) return nullptr;
    if (hit != HTTRANSPARENT) {
      if (hitOut) *hitOut = hit;
      return found;
    }
    skip.push_back(found);
  }
  return nullptr;
}

}  // namespace platform::wm

namespace win {

HWND WindowFromPoint(POINT pt) { return WindowUnderPoint(pt, nullptr); }

// ---------------------------------------------------------------------------------------------
// SetWindowPos

namespace {

// Owned windows stay above their owner: raising the owner lifts them along, in their order.
void KeepOwnedAbove(Window& owner) {
  auto& tops = TopLevels();
  std::vector<HWND> owned;
  for (HWND t : tops)
    if (Window* o = Find(t); o && o->owner == owner.handle && o != &owner) owned.push_back(t);
  if (owned.empty()) return;
  for (HWND o : owned) tops.erase(std::remove(tops.begin(), tops.end(), o), tops.end());
  auto pos = std::find(tops.begin(), tops.end(), owner.handle);
  bool ownerTopmost = (owner.exStyle & WS_EX_TOPMOST) != 0;
  // An owned window that is not topmost cannot rise above the topmost band.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    Window* o = Find(*it);
    auto at = pos;
    if (o && (o->exStyle & WS_EX_TOPMOST) && !ownerTopmost) at = tops.begin();
    pos = tops.insert(at, *it);
    if (at != pos) pos = std::find(tops.begin(), tops.end(), owner.handle);
  }
  for (HWND o : owned)
    if (Window* ow = Find(o)) KeepOwnedAbove(*ow);
}

void Restack(Window& w, HWND insertAfter) {
  std::vector<HWND>* list = nullptr;
  if (w.parent) {
    Window* p = Find(w.parent);
    if (!p) return;
    list = &p->children;
  } else if (!w.messageOnly) {
    list = &TopLevels();
  } else {
    return;
  }
  auto& v = *list;
  v.erase(std::remove(v.begin(), v.end(), w.handle), v.end());
  bool topLevel = !w.parent;
  DWORD wasTopmost = w.exStyle & WS_EX_TOPMOST;
  if (insertAfter == HWND_TOPMOST && topLevel) w.exStyle |= WS_EX_TOPMOST;
  if (insertAfter == HWND_NOTOPMOST && topLevel) w.exStyle &= ~WS_EX_TOPMOST;
  if ((w.exStyle & WS_EX_TOPMOST) != wasTopmost) SyncSurfaceFlags(w);
  auto isTopmost = [](HWND h) {
    Window* o = Find(h);
    return o && (o->exStyle & WS_EX_TOPMOST);
  };
  std::vector<HWND>::iterator pos;
  if (insertAfter == HWND_BOTTOM) {
    pos = v.end();
    if (topLevel && (w.exStyle & WS_EX_TOPMOST)) {
      // A topmost window sent to the bottom stays within the topmost band... as the platform
      // does, it loses the flag instead.
      w.exStyle &= ~WS_EX_TOPMOST;
    }
  } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    pos = v.begin();
    if (topLevel && !(w.exStyle & WS_EX_TOPMOST))
      while (pos != v.end() && isTopmost(*pos)) ++pos;
  } else {
    pos = std::find(v.begin(), v.end(), insertAfter);
    if (pos != v.end()) ++pos;
    if (topLevel) {
      // Keep the bands: a normal window cannot go above a topmost one, nor a topmost below.
      if (!(w.exStyle & WS_EX_TOPMOST))
        while (pos != v.end() && isTopmost(*pos)) ++pos;
      else
        while (pos != v.begin() && !isTopmost(*(pos - 1))) --pos;
    }
  }
  v.insert(pos, w.handle);
  if (topLevel) KeepOwnedAbove(w);
}

void SyncSurface(Window& w) {
  if (!w.store || !w.store->surface || !platform::HasDisplay()) return;
  auto& d = platform::CurrentDisplay();
  d.SetBounds(w.store->surface, {w.rect.left, w.rect.top, w.rect.right, w.rect.bottom});
}

void RestackSurfaces() {
  if (!platform::HasDisplay()) return;
  std::vector<platform::SurfaceId> order;
  for (HWND t : TopLevels())
    if (Window* w = Find(t); w && w->store && w->store->surface) order.push_back(w->store->surface);
  platform::CurrentDisplay().Restack(order);
}

}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  if (w->threadId != GetCurrentThreadId()) {
    // Another thread's window: the platform posts the change to its owner; so do we.
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  bool wasVisible = w->Visible();
  if (wasVisible) flags &= ~SWP_SHOWWINDOW;
  if (!wasVisible) flags &= ~SWP_HIDEWINDOW;
  if ((flags & SWP_SHOWWINDOW) && (flags & SWP_HIDEWINDOW)) flags &= ~SWP_HIDEWINDOW;
  if (cx < 0) cx = 0;
  if (cy < 0) cy = 0;
  if (!(flags & SWP_NOMOVE) && x == w->rect.left && y == w->rect.top) flags |= SWP_NOMOVE;
  if (!(flags & SWP_NOSIZE) && cx == w->Width() && cy == w->Height()) flags |= SWP_NOSIZE;
  if (!(flags & SWP_NOZORDER)) {
    // A window already in place needs no z-order change.
    if (insertAfter == hwnd) flags |= SWP_NOZORDER;
  }

  WINDOWPOS wp{hwnd, insertAfter,
               (flags & SWP_NOMOVE) ? w->rect.left : x,
               (flags & SWP_NOMOVE) ? w->rect.top : y,
               (flags & SWP_NOSIZE) ? w->Width() : cx,
               (flags & SWP_NOSIZE) ? w->Height() : cy,
               flags};
  if (!(flags & SWP_NOSENDCHANGING)) {
    CallProc(*w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = Find(hwnd))) return FALSE;
    // The window may change the request, or refuse part of it through the flags.
    flags = wp.flags;
    if (flags & SWP_NOMOVE) {
      wp.x = w->rect.left;
      wp.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
      wp.cx = w->Width();
      wp.cy = w->Height();
    }
    if (wp.x == w->rect.left && wp.y == w->rect.top) flags |= SWP_NOMOVE;
    if (wp.cx == w->Width() && wp.cy == w->Height()) flags |= SWP_NOSIZE;
  }
  if (wp.cx < 0) wp.cx = 0;
  if (wp.cy < 0) wp.cy = 0;

  Window* parent = w->IsChild() ? Find(w->parent) : nullptr;
  Region oldArea;  // what the window covered, in parent client coordinates (or screen)
  if (wasVisible) oldArea = ShapeInParent(*w);
  RECT oldRect = w->rect;
  RECT oldClient = w->client;

  RECT newRect{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
  bool sized = !(flags & SWP_NOSIZE);
  bool moved = !(flags & SWP_NOMOVE);
  if (sized || (flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = newRect;
    params.rgrc[1] = oldRect;
    params.rgrc[2] = {oldRect.left + oldClient.left, oldRect.top + oldClient.top, oldRect.left + oldClient.right,
                      oldRect.top + oldClient.bottom};
    params.lppos = &wp;
    w->rect = newRect;
    CallProc(*w, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    if (!(w = Find(hwnd))) return FALSE;
    RECT c = params.rgrc[0];
    w->client = {c.left - newRect.left, c.top - newRect.top, c.right - newRect.left, c.bottom - newRect.top};
    if (w->client.right < w->client.left) w->client.right = w->client.left;
    if (w->client.bottom < w->client.top) w->client.bottom = w->client.top;
  }
  w->rect = newRect;
  bool raisedChild = false;
  if (!(flags & SWP_NOZORDER)) {
    std::vector<HWND> before = parent ? parent->children : std::vector<HWND>{};
    Restack(*w, wp.hwndInsertAfter);
    if (parent) {
      // Siblings that went below it no longer hide it: what they covered must be drawn.
      auto was = std::find(before.begin(), before.end(), hwnd) - before.begin();
      auto now = std::find(parent->children.begin(), parent->children.end(), hwnd) - parent->children.begin();
      raisedChild = now < was;
    }
  }
  if (flags & SWP_SHOWWINDOW) {
    w->style |= WS_VISIBLE;
    NotePaintMayBeDue();
  }
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  bool visibleNow = w->Visible();

  if (!w->IsChild() && !w->messageOnly) {
    // The store is resized here, before anything else may size it afresh and lose its pixels.
    // A size beyond what a store holds is left to EnsureBackingStore, which refuses it.
    const std::int64_t count = std::int64_t{std::max(0, w->Width())} * std::max(0, w->Height());
    if (sized && w->store && !w->store->pixels.empty() && count <= kMaxStorePixels) {
      // Keep what was drawn where it still fits; the rest will be painted.
      BackingStore& s = *w->store;
      platform::WindowPixels px = NewStorePixels(static_cast<std::size_t>(count));
      int copyW = std::min(s.width, w->Width()), copyH = std::min(s.height, w->Height());
      // Rows never drawn on stay untouched: a window sized again and again while its form loads
      // (hidden, unpainted) then holds no memory for them.
      for (int row = 0; row < copyH; ++row) {
        auto from = s.pixels.begin() + static_cast<std::ptrdiff_t>(row) * s.width;
        if (std::all_of(from, from + copyW, [](std::uint32_t p) { return p == 0; })) continue;
        std::copy_n(from, copyW, px.begin() + static_cast<std::ptrdiff_t>(row) * w->Width());
      }
      s.pixels = std::move(px);
      s.width = w->Width();
      s.height = w->Height();
      RetargetWindowDcs(*w);
    }
    if (flags & SWP_HIDEWINDOW) ReleaseBackingStore(*w);
    const bool hadPixels = w->store && !w->store->pixels.empty();
    const bool wasRefused = w->store && w->store->refusedWidth >= 0;
    if (flags & SWP_SHOWWINDOW) EnsureSurface(*w);
    EnsureBackingStore(*w);
    // Pixels made anew are painted in full, whatever the flags say (a window that was too large
    // for pixels drew nothing at all).
    if (!hadPixels && w->store && !w->store->pixels.empty() && visibleNow && ((flags & SWP_NOREDRAW) || wasRefused))
      InvalidateWindowArea(*w, Region(RECT{0, 0, w->Width(), w->Height()}), true, true, true);
    SyncSurface(*w);
    if (!(flags & SWP_NOZORDER)) RestackSurfaces();
    if (w->store && w->store->surface && platform::HasDisplay()) {
      if (flags & SWP_SHOWWINDOW) {
        // Paint before the native window appears, so it never shows stale pixels.
        platform::CurrentDisplay().SetVisible(w->store->surface, true);
      }
      if (flags & SWP_HIDEWINDOW) platform::CurrentDisplay().SetVisible(w->store->surface, false);
    }
  }

  // DCs held into the top level's pixels (a canvas keeps its DC) follow the windows they draw on.
  if (w->IsChild() && (moved || sized || (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) || !(flags & SWP_NOZORDER)))
    if (Window* top = TopLevelOf(w); top && top->store) RetargetWindowDcs(*top);

  if (!(flags & SWP_NOREDRAW)) {
    // What the window uncovered belongs to whatever lies below it now.
    if (parent && !oldArea.Empty() && (moved || sized || (flags & SWP_HIDEWINDOW))) {
      Region exposed = oldArea;
      if (visibleNow) exposed.Subtract(ShapeInParent(*w));
      if (!exposed.Empty()) {
        exposed.Offset(parent->client.left, parent->client.top);
        InvalidateWindowArea(*parent, exposed, true, true, false);
      }
    }
    if (visibleNow) {
      bool whole = (flags & SWP_SHOWWINDOW) || (flags & SWP_FRAMECHANGED) || (parent && moved) || raisedChild ||
                   (sized && (w->cls->style & (CS_HREDRAW | CS_VREDRAW)));
      if (whole) {
        InvalidateWindowArea(*w, Region(RECT{0, 0, w->Width(), w->Height()}), true, true, true);
      } else if (sized) {
        // Only the newly uncovered strips of the window and its frame, and of the children that
        // reach into them: they were clipped there until now.
        Region fresh(RECT{0, 0, w->Width(), w->Height()});
        fresh.Subtract(RECT{oldClient.left, oldClient.top, std::min(oldClient.right, w->client.right),
                            std::min(oldClient.bottom, w->client.bottom)});
        InvalidateWindowArea(*w, fresh, true, true, true);
      }
    }
  }

  wp.flags = flags;
  wp.x = w->rect.left;
  wp.y = w->rect.top;
  wp.cx = w->Width();
  wp.cy = w->Height();
  CallProc(*w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  if (!Find(hwnd)) return TRUE;
  if (moved || sized || (flags & SWP_SHOWWINDOW)) CaretWindowMoved(hwnd);
  // A top-level window shown or raised without SWP_NOACTIVATE becomes the active one.
  if (!w->IsChild() && !(flags & SWP_NOACTIVATE) && visibleNow &&
      ((flags & SWP_SHOWWINDOW) || !(flags & SWP_NOZORDER)))
    OnWindowShown(hwnd);
  if (flags & SWP_HIDEWINDOW) OnWindowHidden(hwnd);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = Find(hwnd);
  // Visible only when every ancestor is.
  while (w) {
    if (!w->Visible()) return FALSE;
    if (!w->IsChild()) return TRUE;
    w = Find(w->parent);
  }
  return FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    CallProc(*w, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    w->style |= WS_DISABLED;
    OnWindowDisabled(hwnd);
    if ((w = Find(hwnd))) CallProc(*w, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

namespace {

// A window larger than the monitor it is placed on cannot be seen whole there, wherever it stands:
// its top-left corner, with the caption, the close box and the menu bar, is kept on the monitor's
// work area as it shows, so that the operator can reach them with no window manager to move the
// window. A window that fits stays where it was placed, and so does one placed on no monitor.
RECT KeptReachable(const RECT& placed) {
  MONITORINFO monitor;
  if (placed.right <= placed.left || placed.bottom <= placed.top ||
      !GetMonitorInfo(MonitorFromRect(&placed, MONITOR_DEFAULTTONULL), &monitor))
    return placed;
  const RECT& area = monitor.rcWork;
  if (placed.right - placed.left <= area.right - area.left && placed.bottom - placed.top <= area.bottom - area.top)
    return placed;
  const LONG dx = std::max<LONG>(0, area.left - placed.left), dy = std::max<LONG>(0, area.top - placed.top);
  return RECT{placed.left + dx, placed.top + dy, placed.right + dx, placed.bottom + dy};
}

// Whether the desktop can iconify a window and give it back. With no display the window system is
// the whole desktop, and keeps the state alone.
bool DesktopMinimizes() { return !platform::HasDisplay() || platform::CurrentDisplay().CanMinimize(); }

bool OwnedBy(const Window& w, HWND owner) {
  for (const Window* o = &w; o && o->owner; o = Find(o->owner))
    if (o->owner == owner) return true;
  return false;
}

// A window with a button of its own on the desktop's task bar: what the desktop lists, and gives
// back, once it is iconified.
bool Listed(const Window& w) { return !w.IsChild() && platform::OnTaskBar(SurfaceFlagsOf(w)); }

// Whether a shown window goes with `top` as it is minimized, as on the platform the program was
// written for, where minimizing the application hides the windows it owns: a window `top` owns,
// and one the program shows with no button of its own (a dialog, a floating bar; owned like every
// form by the application's hidden window), but not a menu or a hint.
bool GoesWith(const Window& o, HWND top) {
  if (o.handle == top || !o.Visible() || o.IsChild() || o.hiddenWith || SurfaceFlagsOf(o).popup) return false;
  if (OwnedBy(o, top)) return true;
  if (Listed(o)) return false;
  // Owned by the application's hidden window, or through windows with no button of their own that
  // it owns (a message box over a dialog).
  for (const Window* owner = Find(o.owner); owner; owner = Find(owner->owner)) {
    if (!owner->Visible() && !(owner->store && owner->store->surface)) return true;
    if (Listed(*owner)) return false;
  }
  return false;
}

// The window the desktop lists for the program, shown: where a window without a button of its own
// is minimized, it is this one that goes (and the window with it), so that the desktop can give
// both back.
HWND ListedWindow(HWND besides) {
  for (HWND t : TopLevels()) {
    const Window* o = Find(t);
    if (o && t != besides && o->Visible() && !(o->style & WS_MINIMIZE) && Listed(*o)) return t;
  }
  return nullptr;
}

void HideGroup(HWND top) {
  const std::vector<HWND> tops = TopLevels();
  for (HWND t : tops) {
    Window* o = Find(t);
    if (!o || !GoesWith(*o, top)) continue;
    CallProc(*o, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
    if (!(o = Find(t))) continue;
    o->hiddenWith = top;
    SetWindowPos(t, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void ShowGroup(HWND top) {
  const std::vector<HWND> tops = TopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* o = Find(*it);
    if (!o || o->hiddenWith != top) continue;
    o->hiddenWith = nullptr;
    CallProc(*o, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
    if (!Find(*it)) continue;
    SetWindowPos(*it, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Where a maximized window stands: its frame beyond the work area of the monitor it stands on, so
// that the client area fills it; a child fills its parent's client area.
RECT MaximizedRect(const Window& w) {
  RECT in = NonClientInsets(w.style, w.exStyle, false);
  const int fx = in.left, fy = in.bottom;
  // A maximized document hides its caption too: the frame's menu bar stands in for it.
  const int top = (w.exStyle & WS_EX_MDICHILD) ? in.top : fy;
  if (w.IsChild()) {
    if (Window* p = Find(w.parent))
      return {-fx, -top, p->client.right - p->client.left + fx, p->client.bottom - p->client.top + fy};
    return {-fx, -top, 0, 0};
  }
  MONITORINFO monitor;
  GetMonitorInfo(MonitorFromRect(&w.normalRect, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& wa = monitor.rcWork;
  return {wa.left - fx, wa.top - fy, wa.right + fx, wa.bottom + fy};
}

}  // namespace

namespace {

bool AskDesktopToMaximize(const Window& w, bool maximized) {
  return w.store && w.store->surface && platform::HasDisplay() &&
         platform::CurrentDisplay().Maximize(w.store->surface, maximized);
}

}  // namespace

BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  BOOL wasVisible = w->Visible() ? TRUE : FALSE;
  UINT swp = SWP_NOMOVE | SWP_NOSIZE;
  bool child = w->IsChild();
  if (child) swp |= SWP_NOACTIVATE | SWP_NOZORDER;
  RECT target = w->rect;
  bool stateChange = false;
  DWORD oldState = w->style & (WS_MINIMIZE | WS_MAXIMIZE);

  switch (cmd) {
    case SW_HIDE:
      // Hidden by the program itself, it stays hidden as the window it went with comes back.
      w->hiddenWith = nullptr;
      if (!wasVisible) return FALSE;
      CallProc(*w, WM_SHOWWINDOW, FALSE, 0);
      if (!(w = Find(hwnd))) return wasVisible;
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return wasVisible;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      // With nobody to give an iconified window back, a minimize leaves the window as it is, shown
      // and working, as the desktop's own toolkits leave theirs.
      if (!child && !DesktopMinimizes()) {
        if (wasVisible) return TRUE;
        ShowWindow(hwnd, cmd == SW_SHOWMINIMIZED ? SW_SHOW : SW_SHOWNA);
        return FALSE;
      }
      // A shown window with no button of its own goes with the window the desktop lists.
      if (!child && wasVisible && !Listed(*w)) {
        if (HWND listed = ListedWindow(hwnd); listed && GoesWith(*w, listed)) {
          ShowWindow(listed, cmd);
          return wasVisible;
        }
      }
      if (!(w->style & WS_MINIMIZE)) {
        w->restoreMaximized = (w->style & WS_MAXIMIZE) != 0;
        if (!w->restoreMaximized) w->normalRect = w->rect;
        w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        stateChange = true;
        if (!child) {
          Window* active = Find(GetActiveWindow());
          w->activeAtMinimize = active && (active == w || GoesWith(*active, hwnd)) ? active->handle : nullptr;
          HideGroup(hwnd);
          if (!(w = Find(hwnd))) return wasVisible;
        }
      }
      swp |= SWP_NOACTIVATE;
      if (w->exStyle & WS_EX_MDICHILD) {
        // A minimized document is a caption in a row along the bottom of the client area.
        target = MdiIconSlot(hwnd);
        swp &= ~(SWP_NOMOVE | SWP_NOSIZE);
        if (!(w = Find(hwnd))) return wasVisible;
      }
      break;
    case SW_SHOWMAXIMIZED:
      if (!(w->style & WS_MAXIMIZE)) {
        if (!(w->style & WS_MINIMIZE)) w->normalRect = w->rect;
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        stateChange = true;
        // A shown window is maximised by the desktop where it can: the size it gives comes back
        // (platform::InputKind::Resized) and is taken then, within the work area it knows.
        if (!child && wasVisible && !(oldState & WS_MINIMIZE) && AskDesktopToMaximize(*w, true)) break;
      }
      target = MaximizedRect(*w);
      swp &= ~(SWP_NOMOVE | SWP_NOSIZE);
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      if ((w->style & WS_MINIMIZE) && std::exchange(w->restoreMaximized, false)) {
        // Minimized from maximized, it comes back maximized: as the desktop holds it, where the
        // desktop maximised it.
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        stateChange = true;
        if (!child && wasVisible && AskDesktopToMaximize(*w, true)) break;
        target = MaximizedRect(*w);
        swp &= ~(SWP_NOMOVE | SWP_NOSIZE);
      } else if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        const bool givenBack = !child && wasVisible && (w->style & WS_MAXIMIZE) && AskDesktopToMaximize(*w, false);
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        stateChange = true;
        // The desktop gives back the place and size it took.
        if (givenBack) break;
        target = w->normalRect;
        swp &= ~(SWP_NOMOVE | SWP_NOSIZE);
      }
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
      swp |= SWP_NOACTIVATE | SWP_NOZORDER;
      break;
    case SW_SHOW:
      // Showing a shown window neither raises nor activates it.
      if (wasVisible) return TRUE;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }

  bool minimized = (w->style & WS_MINIMIZE) != 0;
  w->hiddenWith = nullptr;
  if (!wasVisible) {
    CallProc(*w, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = Find(hwnd))) return wasVisible;
  }
  if (!wasVisible && !child && !(w->style & (WS_MINIMIZE | WS_MAXIMIZE)) && !SurfaceFlagsOf(*w).popup) {
    const RECT reachable = KeptReachable(target);
    if (reachable.left != target.left || reachable.top != target.top) {
      target = reachable;
      swp &= ~SWP_NOMOVE;
    }
  }
  swp |= SWP_SHOWWINDOW;
  if (stateChange) swp |= SWP_STATECHANGED | SWP_FRAMECHANGED;
  SetWindowPos(hwnd, HWND_TOP, target.left, target.top, target.right - target.left, target.bottom - target.top, swp & ~SWP_STATECHANGED);
  if (!(w = Find(hwnd))) return wasVisible;
  // A minimized window is iconified on the desktop, listed and the program running; the desktop
  // may give it back by itself, and says so (platform::InputKind::Restored).
  if (!child && w->store && w->store->surface && platform::HasDisplay()) {
    if (minimized)
      platform::CurrentDisplay().Minimize(w->store->surface);
    else if (oldState & WS_MINIMIZE)
      platform::CurrentDisplay().Restore(w->store->surface);
  }
  if (!child && !minimized && (oldState & WS_MINIMIZE)) {
    ShowGroup(hwnd);
    if (!(w = Find(hwnd))) return wasVisible;
    // Restored and activated, the window gives the activation back to the window of its group that
    // had it (a dialog shown over it); that window's focus comes back with its activation.
    Window* was = Find(std::exchange(w->activeAtMinimize, nullptr));
    if (was && was != w && !(swp & SWP_NOACTIVATE) && was->Visible()) SetActiveWindow(was->handle);
  }
  // A window that comes on the screen, or back to it, finds the pointer where it now is.
  if (!child && !minimized && (!wasVisible || (oldState & WS_MINIMIZE))) {
    FollowPointer();
    if (!(w = Find(hwnd))) return wasVisible;
  }
  // A document shown, restored or maximized becomes the active one.
  if ((w->exStyle & WS_EX_MDICHILD) && child && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA && !minimized)
    SendMessage(hwnd, WM_CHILDACTIVATE, 0, 0);
  // The new state's WM_SIZE came with WM_WINDOWPOSCHANGED: the frame change above asks for it.
  return wasVisible;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  Window* w = Get(hwnd);
  if (!w || !placement) return FALSE;
  placement->flags = 0;
  placement->showCmd = (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                       : w->Visible() ? SW_SHOWNORMAL : SW_HIDE;
  placement->ptMinPosition = {-1, -1};
  placement->ptMaxPosition = {-1, -1};
  placement->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  Window* w = Get(hwnd);
  if (!w || !placement) return FALSE;
  const RECT& r = placement->rcNormalPosition;
  if (w->style & (WS_MINIMIZE | WS_MAXIMIZE))
    w->normalRect = r;
  else
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd, static_cast<int>(placement->showCmd));
  return TRUE;
}

}  // namespace win

namespace platform::wm {

void FollowDesktopStacking(const std::vector<platform::SurfaceId>& topToBottom) {
  auto& tops = TopLevels();
  constexpr std::size_t kUnlisted = ~std::size_t{0};
  auto rank = [&](HWND h) {
    Window* w = Find(h);
    if (!w || !w->store || !w->store->surface) return kUnlisted;
    auto it = std::find(topToBottom.begin(), topToBottom.end(), w->store->surface);
    return it == topToBottom.end() ? kUnlisted : static_cast<std::size_t>(it - topToBottom.begin());
  };
  // The windows the desktop stacks take its order among the places they hold; the others keep theirs.
  std::vector<HWND> listed;
  for (HWND t : tops)
    if (rank(t) != kUnlisted) listed.push_back(t);
  std::stable_sort(listed.begin(), listed.end(), [&](HWND a, HWND b) { return rank(a) < rank(b); });
  auto next = listed.begin();
  for (HWND& t : tops)
    if (rank(t) != kUnlisted) t = *next++;
  // A window a modal one disables stays below the active window of its owner and the windows that
  // own it (a manager raising the console it was clicked on, after the click's activation went to
  // the message box over it).
  if (Window* active = Find(GetActiveWindow()); active && !(active->style & WS_DISABLED)) {
    const HWND root = GetAncestor(active->handle, GA_ROOTOWNER);
    const auto at = std::find(tops.begin(), tops.end(), active->handle);
    const bool under = std::any_of(tops.begin(), at, [&](HWND t) {
      const Window* o = Find(t);
      return o && (o->style & WS_DISABLED) && o->Visible() && GetAncestor(t, GA_ROOTOWNER) == root;
    });
    if (under)
      for (HWND h = active->handle; h && h != root; h = GetWindow(h, GW_OWNER)) {
        tops.erase(std::remove(tops.begin(), tops.end(), h), tops.end());
        tops.insert(tops.begin(), h);
      }
  }
  // What the window system keeps of the order stands over the desktop's: the topmost band above
  // the rest, and an owned window above its owner.
  std::stable_partition(tops.begin(), tops.end(), [](HWND h) {
    Window* w = Find(h);
    return w && (w->exStyle & WS_EX_TOPMOST);
  });
  for (std::size_t guard = tops.size() * tops.size(); guard-- > 0;) {
    bool moved = false;
    for (auto it = tops.begin(); it != tops.end() && !moved; ++it) {
      Window* o = Find(*it);
      if (!o || !o->owner) continue;
      auto owner = std::find(tops.begin(), tops.end(), o->owner);
      if (owner == tops.end() || owner > it) continue;
      HWND h = *it;
      tops.erase(it);
      tops.insert(std::find(tops.begin(), tops.end(), o->owner), h);
      moved = true;
    }
    if (!moved) break;
  }
  RestackSurfaces();
}

}  // namespace platform::wm
