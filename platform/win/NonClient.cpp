// The default window procedure and the classic non-client area: frames, captions and their buttons.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/gdi/Gdi.h"
#include "platform/system/Sync.h"
#include "platform/win/Focus.h"
#include "platform/win/Metrics.h"
#include "platform/win/WindowManager.h"

namespace platform::wm {

using namespace win;

namespace {

// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together. Both must be set; a plain non-zero
// test would take a window with only a border for a captioned one.
bool HasCaption(const Window& w) { return (w.style & WS_CAPTION) == WS_CAPTION; }

// The order of the tests matters because a captioned window carries the WS_BORDER bit too.
// WS_CAPTION with WS_THICKFRAME gives 4, WS_CAPTION alone gives 3 through its WS_DLGFRAME bit, and
// only a bare WS_BORDER gives 1. The horizontal metric serves for all four sides.
int OuterFrameOf(DWORD style, DWORD exStyle) {
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

int OuterFrame(const Window& w) { return OuterFrameOf(w.style, w.exStyle); }

// Declared early because CaptionFitWidth measures with it before its definition below.
HFONT CaptionFont(bool small);

}  // namespace

// In window coordinates, and empty without a caption. A thick-framed window 200 wide gives {4, 4,
// 196, 22}: frame 4, caption height 19 less the separator row, which is row 22.
RECT CaptionRect(const Window& w) {
  if (!HasCaption(w)) return {};
  int b = OuterFrame(w);
  int h = GetSystemMetrics((w.exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  // The caption's last row is a line of the frame colour.
  return {b, b, w.Width() - b, b + h - 1};
}

// Caption buttons from the right: close, then maximize/restore and minimize.
RECT CaptionButtonRect(const Window& w, LRESULT which) {
  RECT cap = CaptionRect(w);
  // Without WS_SYSMENU there are no buttons at all, even when the box styles are set. Callers take
  // an empty rectangle to mean that the button is absent.
  if (cap.right <= cap.left || !(w.style & WS_SYSMENU)) return {};
  bool tool = (w.exStyle & WS_EX_TOOLWINDOW) != 0;
  // For the caption {4, 4, 196, 22} the buttons are 16 by 14: close is {178, 6, 194, 20}, maximize
  // {160, 6, 176, 20} and minimize {144, 6, 160, 20}. Close stands 2 pixels apart; the other two
  // touch.
  int bw = GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE) - 2;
  int bh = (cap.bottom - cap.top) - 4;
  int top = cap.top + 2;
  int right = cap.right - 2;
  RECT close{right - bw, top, right, top + bh};
  if (which == HTCLOSE) return close;
  // Either box style brings both rectangles; PaintNonClient draws the one whose style is missing
  // as inactive. A tool window has only the close button.
  if (tool || !(w.style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX))) return {};
  RECT max{close.left - 2 - bw, top, close.left - 2, top + bh};
  if (which == HTMAXBUTTON) return max;
  if (which == HTMINBUTTON) return {max.left - bw, top, max.left, top + bh};
  return {};
}

// The narrowest window whose caption shows `text` whole: the text starts 3 pixels into the caption
// and ends 2 pixels before its first button, laid out as CaptionButtonRect places them.
int CaptionFitWidth(const std::string& text, DWORD style, DWORD exStyle) {
  if (!HasCaptionStyle(style)) return 0;
  const bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
  // A memory DC is enough, since DT_CALCRECT measures without drawing. The old font goes back
  // before the DC is deleted because the caption font is shared and outlives it.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, CaptionFont(tool));
  RECT measure{0, 0, 0, 0};
  DrawText(dc, text.c_str(), -1, &measure, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteDC(dc);
  int buttons = 0;
  if (style & WS_SYSMENU) {
    const int bw = GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE) - 2;
    // Counts from the caption's right end: a 2-pixel margin and the close button, then a gap and
    // the two box buttons, then the space before the text. A normal window with every button needs
    // 18 + 34 + 2 = 54, one with only close 20, and a tool window 14.
    buttons = 2 + bw;
    if (!tool && (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX))) buttons += 2 + 2 * bw;
    buttons += 2;
  }
  // With a thick frame, every button and text 100 wide this is 8 + 3 + 100 + 54 = 165. Any change
  // to the spacing in CaptionButtonRect or PaintNonClient must be repeated here, or fitted
  // captions get an ellipsis or spare room.
  return 2 * OuterFrameOf(style, exStyle) + 3 + static_cast<int>(measure.right - measure.left) + buttons;
}

namespace {

// The right and bottom edges are outside, so touching rectangles never both claim a point and an
// empty rectangle contains none.
bool In(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The first test that matches decides, so the order is part of the result: outside, client,
// minimized, sizing frame, caption, menu bar, scroll bars, border. The screen point is first made
// relative to the window's top-left, the coordinates that w.client and the caption rectangles use.
LRESULT HitTest(Window& w, POINT screen) {
  RECT wr = ScreenRect(w);
  POINT p{screen.x - wr.left, screen.y - wr.top};
  if (!In(RECT{0, 0, w.Width(), w.Height()}, p)) return HTNOWHERE;
  if (In(w.client, p)) return HTCLIENT;
  // All that is left of a minimized window counts as caption, so no button or sizing code is
  // reported for it.
  if (w.style & WS_MINIMIZE) return HTCAPTION;
  // A maximized window gets no sizing codes; points on its frame go on to the later tests.
  if ((w.style & WS_THICKFRAME) && !(w.style & WS_MAXIMIZE)) {
    int f = GetSystemMetrics(SM_CXFRAME);
    // Corners reach along the edges as far as a caption button is wide, as the classic frame does.
    int corner = GetSystemMetrics(SM_CYCAPTION) + f;
    bool left = p.x < f, right = p.x >= w.Width() - f, top = p.y < f, bottom = p.y >= w.Height() - f;
    if (left || right || top || bottom) {
      bool nearLeft = p.x < corner, nearRight = p.x >= w.Width() - corner;
      bool nearTop = p.y < corner, nearBottom = p.y >= w.Height() - corner;
      // Corners come before edges, since a corner point also lies on an edge. With f = 4 a corner
      // reaches 23 pixels along: (10, 2) is on the top edge and near the left, so it gives
      // HTTOPLEFT, while (30, 2) in a window 200 wide gives HTTOP.
      if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
      if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
      if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
      if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
      if (top) return HTTOP;
      if (bottom) return HTBOTTOM;
      if (left) return HTLEFT;
      return HTRIGHT;
    }
  }
  RECT cap = CaptionRect(w);
  if (In(cap, p)) {
    // An absent button has an empty rectangle, which In never matches, so no style needs checking
    // here.
    for (LRESULT b : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON})
      if (In(CaptionButtonRect(w, b), p)) return b;
    // The leftmost 18 pixels of the caption, 16 for a small icon and 2 more, open the system menu.
    // The buttons were tested first and win where a narrow caption makes them overlap.
    if ((w.style & WS_SYSMENU) && !(w.exStyle & WS_EX_TOOLWINDOW) && p.x < cap.left + GetSystemMetrics(SM_CXSMICON) + 2)
      return HTSYSMENU;
    return HTCAPTION;
  }
  // Only a top-level window with a menu (its id) has a menu bar; a band a window's own frame
  // leaves above its client is not one.
  const bool hasMenu = !(w.style & WS_CHILD) && w.id != 0 && NonClientMenuHeight;
  // The separator row at cap.bottom belongs to neither caption nor menu, hence the + 1. The menu
  // band is only as wide as the client area and exists only if the client starts below that row.
  if (hasMenu && w.client.top > cap.bottom + 1 && p.y >= cap.bottom + 1 && p.y < w.client.top &&
      p.x >= w.client.left && p.x < w.client.right)
    return HTMENU;
  // Scroll bars lie outside w.client, to its right and below it. The test has no outer limit, so
  // border pixels beyond a bar that get this far count as the bar.
  if ((w.style & WS_VSCROLL) && p.x >= w.client.right && p.y >= w.client.top && p.y < w.client.bottom) return HTVSCROLL;
  if ((w.style & WS_HSCROLL) && p.y >= w.client.bottom && p.x >= w.client.left && p.x < w.client.right) return HTHSCROLL;
  // The square where both bars meet is a size grip only on a window with a sizing frame.
  if ((w.style & WS_VSCROLL) && (w.style & WS_HSCROLL) && p.x >= w.client.right && p.y >= w.client.bottom)
    return (w.style & WS_THICKFRAME) ? HTGROWBOX : HTBORDER;
  // A frame the window drew itself (no border styles) is nowhere to the system.
  return (w.style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) ? HTBORDER : HTNOWHERE;
}

// Two fonts, each made on first use and kept for later calls: bold for normal captions, regular
// weight for tool windows. Callers borrow the handle and must not delete it. The negative height
// asks for a character height of 11 pixels rather than a cell height.
HFONT CaptionFont(bool small) {
  static HFONT normal = nullptr, tool = nullptr;
  HFONT& f = small ? tool : normal;
  if (!f) {
    LOGFONTA lf{};
    lf.lfHeight = -11;
    lf.lfWeight = small ? 400 : 700;
    lf.lfCharSet = 1;  // DEFAULT_CHARSET
    std::strcpy(lf.lfFaceName, "Tahoma");
    f = CreateFontIndirect(&lf);
  }
  return f;
}

}  // namespace

// Chooses between active and inactive caption colours. A child without WS_EX_MDICHILD is never
// active. A top-level window counts as active also while ncActive is set, so WM_NCACTIVATE can
// keep a frame lit when another window is the active one.
bool IsActiveFrame(const Window& w) {
  // A document window's caption shows whether it is its client's active one.
  if (w.IsChild()) return (w.exStyle & WS_EX_MDICHILD) && w.ncActive;
  return w.handle == GetActiveWindow() || w.ncActive;
}

// Optional hooks, skipped while null. The menu painter runs after the caption is drawn and the
// scroll painter last, after the sunken edges.
void (*NonClientMenuPainter)(Window&, HDC) = nullptr;
void (*NonClientScrollPainter)(Window&, HDC) = nullptr;

// Paints the frame and caption into `dc`, whose origin is the window's top-left.
void PaintNonClient(Window& w, HDC dc) {
  // r shrinks inwards as each layer of the frame is drawn. The client area stays clipped out of
  // the DC on return, so a caller that goes on drawing must restore the DC first, as PrintInto
  // does.
  RECT r{0, 0, w.Width(), w.Height()};
  // Leave the client area alone.
  ExcludeClipRect(dc, w.client.left, w.client.top, w.client.right, w.client.bottom);
  if ((w.style & WS_THICKFRAME) || (w.style & WS_DLGFRAME) || (w.exStyle & WS_EX_DLGMODALFRAME)) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    // DrawEdge with BF_ADJUST has drawn 2 pixels and moved r in past them. What remains is drawn
    // as one-pixel rings: two for a thick frame of 4, one for a dialog frame of 3.
    int rest = OuterFrame(w) - 2;
    for (int i = 0; i < rest; ++i) {
      FrameRect(dc, &r, GetSysColorBrush((w.style & WS_THICKFRAME) ? (IsActiveFrame(w) ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER) : COLOR_BTNFACE));
      r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
  } else if (w.style & WS_BORDER) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (HasCaption(w)) {
    RECT cap = CaptionRect(w);
    bool active = IsActiveFrame(w);
    TRIVERTEX v[2];
    COLORREF c1 = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    COLORREF c2 = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    // TRIVERTEX channels are 16 bits wide, so each 8-bit colour moves to the high byte: 0x80
    // becomes 0x8000.
    v[0] = {cap.left, cap.top, static_cast<COLOR16>(GetRValue(c1) << 8), static_cast<COLOR16>(GetGValue(c1) << 8),
            static_cast<COLOR16>(GetBValue(c1) << 8), 0};
    v[1] = {cap.right, cap.bottom, static_cast<COLOR16>(GetRValue(c2) << 8), static_cast<COLOR16>(GetGValue(c2) << 8),
            static_cast<COLOR16>(GetBValue(c2) << 8), 0};
    GRADIENT_RECT gr{0, 1};
    GradientFill(dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_H);
    // The row that CaptionRect leaves off the caption's height.
    RECT line{cap.left, cap.bottom, cap.right, cap.bottom + 1};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));

    RECT text = cap;
    text.left += 3;
    // The leftmost button bounds the text. Minimize is leftmost if it has a rectangle, otherwise
    // close; with no buttons the text runs to the caption's end. With minimize starting at 144 the
    // text stops at 142.
    RECT firstButton = CaptionButtonRect(w, HTMINBUTTON);
    if (firstButton.right <= firstButton.left) firstButton = CaptionButtonRect(w, HTCLOSE);
    if (firstButton.right > firstButton.left) text.right = firstButton.left - 2;
    HGDIOBJ oldFont = SelectObject(dc, CaptionFont((w.exStyle & WS_EX_TOOLWINDOW) != 0));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(dc, w.text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, oldFont);

    RECT b = CaptionButtonRect(w, HTCLOSE);
    if (b.right > b.left) {
      UINT pushed = w.ncPressed == HTCLOSE ? DFCS_PUSHED : 0;
      // CS_NOCLOSE does not remove the button; it keeps its place and is drawn inactive.
      DrawFrameControl(dc, &b, DFC_CAPTION, DFCS_CAPTIONCLOSE | pushed | (w.cls->style & CS_NOCLOSE ? DFCS_INACTIVE : 0));
    }
    b = CaptionButtonRect(w, HTMAXBUTTON);
    if (b.right > b.left) {
      // On a maximized window the same button shows the restore picture; minimize does likewise
      // below.
      UINT kind = (w.style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX;
      DrawFrameControl(dc, &b, DFC_CAPTION, kind | (w.ncPressed == HTMAXBUTTON ? DFCS_PUSHED : 0) |
                                                (w.style & WS_MAXIMIZEBOX ? 0 : DFCS_INACTIVE));
    }
    b = CaptionButtonRect(w, HTMINBUTTON);
    if (b.right > b.left) {
      UINT kind = (w.style & WS_MINIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN;
      DrawFrameControl(dc, &b, DFC_CAPTION, kind | (w.ncPressed == HTMINBUTTON ? DFCS_PUSHED : 0) |
                                                (w.style & WS_MINIMIZEBOX ? 0 : DFCS_INACTIVE));
    }
  }
  if (NonClientMenuPainter) NonClientMenuPainter(w, dc);
  // Extended edges sit just outside the client area (and its scroll bars).
  RECT inner = w.client;
  // The bars are not part of w.client, so the edge has to be moved out around them: a client 100
  // wide with a vertical bar gives an inner width of 116.
  if (w.style & WS_VSCROLL) inner.right += GetSystemMetrics(SM_CXVSCROLL);
  if (w.style & WS_HSCROLL) inner.bottom += GetSystemMetrics(SM_CYHSCROLL);
  if (w.exStyle & WS_EX_CLIENTEDGE) {
    RECT e{inner.left - 2, inner.top - 2, inner.right + 2, inner.bottom + 2};
    if (w.exStyle & WS_EX_STATICEDGE) e = {e.left - 1, e.top - 1, e.right + 1, e.bottom + 1};
    DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
  }
  if (w.exStyle & WS_EX_STATICEDGE) {
    RECT e{inner.left - 1, inner.top - 1, inner.right + 1, inner.bottom + 1};
    if (w.exStyle & WS_EX_CLIENTEDGE) e = {e.left - 2, e.top - 2, e.right + 2, e.bottom + 2};
    DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
  }
  if (NonClientScrollPainter) NonClientScrollPainter(w, dc);
}

LRESULT NonClientHitTest(Window& w, POINT screen) { return HitTest(w, screen); }

}  // namespace platform::wm

namespace win {

using namespace platform::wm;
using platform::Region;

namespace {

// Returns 1 once the background is filled and 0 if the class has no brush, which tells the sender
// that nothing was erased.
LRESULT EraseBackground(Window& w, HDC dc) {
  HBRUSH brush = w.cls->background;
  // Null is ruled out first, so the small values handled next are 1 to 64 and stand for colours 0
  // to 63: COLOR_WINDOW + 1, which is 6, becomes colour 5.
  if (!brush) return 0;
  // A class brush may be a system colour index plus one.
  if (reinterpret_cast<UINT_PTR>(brush) <= 64) brush = GetSysColorBrush(static_cast<int>(reinterpret_cast<UINT_PTR>(brush)) - 1);
  RECT rc;
  GetClientRect(w.handle, &rc);
  FillRect(dc, &rc, brush);
  return 1;
}

// Draws the window into a DC whose origin is the window's top-left, in layers: frame, background,
// client, children. Each layer may cover the one before, so the order must stay.
void PrintInto(Window& w, HDC dc, LPARAM options) {
  HWND h = w.handle;
  if ((options & PRF_CHECKVISIBLE) && !IsWindowVisible(h)) return;
  int saved = SaveDC(dc);
  if (options & PRF_NONCLIENT) {
    PaintNonClient(w, dc);
    // Brings back the client area that PaintNonClient clipped out; without this the client and
    // children would not show.
    RestoreDC(dc, saved);
    saved = SaveDC(dc);
  }
  POINT org;
  // From here the origin is the client's top-left and drawing is clipped to its size, so the
  // handlers work in client coordinates.
  OffsetViewportOrgEx(dc, w.client.left, w.client.top, &org);
  IntersectClipRect(dc, 0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top);
  if (options & PRF_ERASEBKGND) SendMessage(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  if (options & PRF_CLIENT) SendMessage(h, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), options);
  // The messages just sent may have destroyed the window, so it is looked up again and w is not
  // used past this point. The child list is copied because a child's handler may change it during
  // the loop, and each child is looked up again for the same reason.
  if ((options & PRF_CHILDREN) && Find(h)) {
    std::vector<HWND> kids = Find(h)->children;
    // Bottom of the z-order first, so the topmost child ends up on top.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      Window* c = Find(*it);
      if (!c || !c->Visible()) continue;
      int s2 = SaveDC(dc);
      // Child rectangles are relative to the parent's client area, where the origin now lies. The
      // shift gives the child's WM_PRINT the origin PrintInto expects.
      OffsetViewportOrgEx(dc, c->rect.left, c->rect.top, nullptr);
      IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
      // Each child paints in full whatever was asked of the parent, and the options still carry
      // PRF_CHILDREN, so the default handling goes on down the tree.
      SendMessage(*it, WM_PRINT, reinterpret_cast<WPARAM>(dc), options | PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
      RestoreDC(dc, s2);
    }
  }
  RestoreDC(dc, saved);
}

}  // namespace

// Each case supplies what a window procedure left undone. Handlers run by a nested message may
// destroy the window, so w must be found again before it is used after one. An unknown handle
// gives 0.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      // A name that fits in 16 bits is an ordinal rather than a pointer and must not be read as
      // text.
      if (cs && cs->lpszName && (reinterpret_cast<UINT_PTR>(cs->lpszName) >> 16)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      RECT* r = reinterpret_cast<RECT*>(lParam);  // rgrc[0] leads NCCALCSIZE_PARAMS too
      if (!r) return 0;
      // The default client rectangle is relative to the window's top-left, so the corner of *r is
      // added. A window at {100, 50, 300, 200} with client {4, 23, 196, 146} gives {104, 73, 296,
      // 196}.
      RECT c = DefaultClientRect(*w, *r);
      *r = {r->left + c.left, r->top + c.top, r->left + c.right, r->top + c.bottom};
      return 0;
    }
    case WM_NCPAINT: {
      // wParam is the region to paint, in screen coordinates, or 1 for the whole frame: a skinned
      // frame hands on only the part it leaves to the default (its menu bar, say).
      HRGN part = wParam > 1 ? reinterpret_cast<HRGN>(wParam) : nullptr;
      HDC dc = part ? GetDCEx(hwnd, part, DCX_WINDOW | DCX_INTERSECTRGN) : GetWindowDC(hwnd);
      if (!dc) return 0;
      PaintNonClient(*w, dc);
      ReleaseDC(hwnd, dc);
      return 0;
    }
    case WM_SYNCPAINT:
      // What another window's move uncovered: the frame and the background now, the rest at
      // the next WM_PAINT.
      RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_ERASENOW | RDW_ALLCHILDREN);
      return 0;
    case WM_QUERYOPEN:
      return TRUE;
    case WM_GETICON:
      // ICON_BIG and ICON_SMALL report only the window's own icon, null if it has none; other
      // values go through the fallback below.
      if (wParam == ICON_BIG) return reinterpret_cast<LRESULT>(w->bigIcon);
      if (wParam == ICON_SMALL) return reinterpret_cast<LRESULT>(w->smallIcon);
      // ICON_SMALL2: the small one, else what the window or its class has.
      return reinterpret_cast<LRESULT>(w->smallIcon ? w->smallIcon : w->cls->iconSm ? w->cls->iconSm : w->bigIcon ? w->bigIcon : w->cls->icon);
    case WM_SETICON: {
      HICON icon = reinterpret_cast<HICON>(lParam);
      // Any value but ICON_BIG replaces the small icon. The old handle goes back to the sender,
      // and nothing here destroys it.
      HICON old = wParam == ICON_BIG ? std::exchange(w->bigIcon, icon) : std::exchange(w->smallIcon, icon);
      if (HasCaptionStyle(w->style)) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_NCACTIVATE:
      // IsActiveFrame reads this flag at the next frame paint, so it is set before the frame is
      // invalidated. TRUE lets the change of activation go ahead.
      w->ncActive = wParam != 0;
      if (HasCaptionStyle(w->style)) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
      return TRUE;
    case WM_NCHITTEST:
      return NonClientHitTest(*w, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      // Null text clears the title. The display's title is set only for a window that has its own
      // surface.
      w->text = text ? text : "";
      if (w->store && w->store->surface && platform::HasDisplay()) platform::CurrentDisplay().SetTitle(w->store->surface, w->text);
      if (HasCaptionStyle(w->style)) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(lParam);
      if (!buf || wParam == 0) return 0;
      // wParam is the buffer size with the nul, so a size of 5 holds 4 bytes of text. The loop
      // below steps back off UTF-8 continuation bytes: an "a" and a two-byte letter in a buffer of
      // 3 start with n = 2, which would split the letter, and end with n = 1.
      std::size_t n = std::min<std::size_t>(w->text.size(), wParam - 1);
      // Never cut a character in two.
      while (n > 0 && n < w->text.size() && (static_cast<unsigned char>(w->text[n]) & 0xC0) == 0x80) --n;
      std::memcpy(buf, w->text.data(), n);
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      // In bytes and without the nul, so a buffer for the whole text needs one more.
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return EraseBackground(*w, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The pair marks the update region as painted though nothing is drawn between them; without
      // it WM_PAINT would keep coming.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINT:
      PrintInto(*w, reinterpret_cast<HDC>(wParam), lParam);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!wp) return 0;
      // The flags say what did not change, hence the negations. SWP_FRAMECHANGED forces both
      // messages, since the client area may have moved or changed size inside the same outer
      // rectangle.
      if (!(wp->flags & SWP_NOSIZE) || (wp->flags & SWP_FRAMECHANGED)) {
        WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        CallProc(*w, WM_SIZE, kind,
                 MAKELPARAM(static_cast<WORD>(w->client.right - w->client.left), static_cast<WORD>(w->client.bottom - w->client.top)));
        // The WM_SIZE handler may have destroyed the window, so w is found again before WM_MOVE
        // uses it.
        if (!(w = Find(hwnd))) return 0;
      }
      if (!(wp->flags & SWP_NOMOVE) || (wp->flags & SWP_FRAMECHANGED)) {
        // WM_MOVE carries the client's corner, not the window's. The cast to WORD keeps negative
        // positions intact for receivers that sign-extend: -5 travels as 0xFFFB.
        POINT o{w->rect.left + w->client.left, w->rect.top + w->client.top};
        CallProc(*w, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(o.x), static_cast<WORD>(o.y)));
      }
      return 0;
    }
    case WM_SETREDRAW:
      // As the platform does it: redraw off hides the window from painting without hiding it.
      if (wParam) {
        w->style |= WS_VISIBLE;
        NotePaintMayBeDue();
      } else {
        w->style &= ~WS_VISIBLE;
      }
      return 0;
    case WM_SYSCOMMAND:
      return DefSysCommand(*w, wParam, lParam);
    case WM_MOUSEACTIVATE:
      if (w->IsChild()) {
        // The parent is asked first and its non-zero answer stands. Its own default handling asks
        // the next parent, so the question climbs to the top-level window.
        LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR:
      return DefSetCursor(*w, wParam, lParam);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
      if (w->IsChild()) return SendMessage(w->parent, msg, wParam, lParam);
      if (msg == WM_CONTEXTMENU) return 0;
      return 0;
    case WM_HELP:
      // Unanswered help climbs to the parent, and from a top-level window to its owner.
      if (w->IsChild()) return SendMessage(w->parent, msg, wParam, lParam);
      if (w->owner) return SendMessage(w->owner, msg, wParam, lParam);
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // Edits and list boxes get the window colour, the others except scroll bars the button face.
      // The returned brush belongs to the system and must not be deleted by the control.
      bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
      if (msg == WM_CTLCOLORSCROLLBAR) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR));
      }
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_RBUTTONUP: {
      // The right button's release asks for the context menu, at the point in screen coordinates.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &p);
      // Goes to the clicked window first; only its default handling passes it on to the parent,
      // with wParam still naming the window that was clicked.
      SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
      return 0;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCMOUSEMOVE:
    case WM_NCRBUTTONUP:
      return DefNonClientMouse(*w, msg, wParam, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_KEYF1:
      return DefKeyboard(*w, msg, wParam, lParam);
    case WM_CHANGEUISTATE:
    case WM_UPDATEUISTATE:
    case WM_QUERYUISTATE:
      return DefUiState(*w, msg, wParam, lParam);
    case WM_ACTIVATE:
      // An activated window takes the focus unless it is minimized.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_GETMINMAXINFO:
    case WM_SHOWWINDOW:
    case WM_PARENTNOTIFY:
    default:
      return 0;
  }
}

}  // namespace win
