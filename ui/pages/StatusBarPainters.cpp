/*
 * Measures and paints a status bar in five styles that differ only in the virtual operations they
 * override. The base class holds the shared flow: PaintBarBorder paints the edges and shrinks the
 * rectangle, and PaintPanel then handles bevel, custom drawing and content for one panel through
 * the finer operations. The measuring methods have to agree with the drawing ones, because the
 * widths they report are the space the drawing takes up. PaintSizeGrip removes the grip from the
 * canvas clip, so it has to run before whatever must not cover the grip. The painters hold no
 * data; the only changeable state is the skin painter's slot near the end.
 */
#include "ui/pages/StatusBarPainters.h"

#include "platform/gdi/Gdi.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/foundation/themes/ThemeManager.h"
#include "ui/pages/StatusBar.h"
#include "ui/pages/StatusBarPanelStyles.h"

using namespace win;

namespace {

// The visual style's status parts.
constexpr int SP_BACKGROUND = 0;
constexpr int SP_PANE = 1;
constexpr int SP_GRIPPER = 3;

// Asked for on each use and not kept here, so no painter holds on to a handle from an earlier
// theme.
HTHEME StatusTheme() { return AcquireThemeHandle(tciStatus); }

// TS_TRUE asks for the part's own unstretched size, measured against the screen's device context,
// which has to be released again. Nothing is cached, so the metrics follow the theme in use.
TSize ThemeTrueSize(int Part) {
  TSize size;
  HDC dc = GetDC(nullptr);
  UxGetThemePartSizeNoRect(StatusTheme(), dc, Part, 0, TS_TRUE, size);
  ReleaseDC(nullptr, dc);
  return size;
}

}  // namespace

// ---- the contract ---------------------------------------------------------------------------------

void TdxStatusBarPainter::PaintContainerBackground(TdxStatusBarContainerPanelStyle* Style) const {
  TdxStatusBarContainerControl* container = Style->Container();
  TdxCustomStatusBar* bar = Style->StatusBarControl();
  if (!container || !bar) return;
  TcxCanvas* canvas = container->Canvas();
  // The bar's whole client rectangle is expressed in the container's coordinates, so that a border
  // or gradient painted across it lines up with what the bar itself shows around the control.
  TRect R = ShiftRect(bar->ClientBounds(), container->Left(), container->Top(), false);
  PaintBarBorder(bar, canvas, R);
  // The fill takes the container's own client rectangle; the R that PaintBarBorder shrank is not
  // needed any more.
  FillPanelArea(bar, Style->Owner(), TRect(container->ClientRect()), canvas);
}

// With true, PaintPanel leaves the last panel at full width and the grip lies over it.
bool TdxStatusBarPainter::GripOverlapsLastPanel(TdxCustomStatusBar*) const { return true; }

void TdxStatusBarPainter::AdjustTextColor(TdxCustomStatusBar*, TColor&, bool) const {}

// Has to match what PaintBarBorder takes off. With a border width of 3 and the top edge of 2 the
// result is 3, 5, 3, 3.
TRect TdxStatusBarPainter::BarBorderWidths(TdxCustomStatusBar* Bar) const {
  int w = Bar->BorderWidth();
  return TRect(w, w + TopEdgeHeight(), w, w);
}

bool TdxStatusBarPainter::PaintsSizeGripFirst() const { return true; }
TSize TdxStatusBarPainter::SizeGripSize() const { return TSize(16, 16); }
TSize TdxStatusBarPainter::SizeGripInnerSize() const { return TSize(12, 12); }
int TdxStatusBarPainter::SpareMetric() const { return 0; }
TRect TdxStatusBarPainter::PanelBevelWidths(TdxStatusBarPanelBevel) const { return TRect(); }

TRect TdxStatusBarPainter::PanelContentMargins(TdxStatusBarPanel*, bool HasBevel) const {
  return HasBevel ? TRect(1, 0, 1, 0) : TRect();
}

int TdxStatusBarPainter::PanelSeparatorWidth() const { return 2; }
// Forwards through the virtual call, so a painter that overrides only PanelSeparatorWidth changes
// this gap too.
int TdxStatusBarPainter::SeparatorWidthBetween(TdxCustomStatusBar*) const { return PanelSeparatorWidth(); }
int TdxStatusBarPainter::TopEdgeHeight() const { return 2; }

// For R = (0, 0, 200, 24) and a border width of 3, the top edge moves Top to 2 and the border then
// leaves (3, 5, 197, 21). R is trimmed after each strip, so the side strips run only between the
// top and bottom ones and no corner is filled twice.
void TdxStatusBarPainter::PaintBarBorder(TdxCustomStatusBar* Bar, TcxCanvas* ACanvas, TRect& R) const {
  PaintTopEdge(Bar, ACanvas, TRect(R.Left, R.Top, R.Right, R.Top + TopEdgeHeight()));
  R.Top += TopEdgeHeight();
  int w = Bar->BorderWidth();
  if (w < 1) return;
  TColor color = Bar->Color();
  ACanvas->FillRectWithColor(TRect(R.Left, R.Top, R.Right, R.Top + w), color);
  R.Top += w;
  ACanvas->FillRectWithColor(TRect(R.Left, R.Bottom - w, R.Right, R.Bottom), color);
  R.Bottom -= w;
  ACanvas->FillRectWithColor(TRect(R.Left, R.Top, R.Left + w, R.Bottom), color);
  R.Left += w;
  ACanvas->FillRectWithColor(TRect(R.Right - w, R.Top, R.Right, R.Bottom), color);
  R.Right -= w;
}

// Works on a copy because DrawPanelBevel shrinks its rectangle. The null panel makes PanelColor
// fall back to the bar's colour.
void TdxStatusBarPainter::PaintNoPanelsArea(TdxCustomStatusBar* Bar, TcxCanvas* ACanvas, const TRect& R) const {
  TRect r = R;
  DrawPanelBevel(Bar, dxpbLowered, r, ACanvas);
  FillPanelArea(Bar, nullptr, r, ACanvas);
}

void TdxStatusBarPainter::PaintPanel(TdxCustomStatusBar* Bar, TdxStatusBarPanel* Panel, const TRect& ARect,
                                     TcxCanvas* ACanvas) const {
  TRect R = ARect;
  if (!Panel) {
    PaintNoPanelsArea(Bar, ACanvas, R);
    return;
  }
  // A hidden panel gets no bevel and no event; passing null keeps its style's colour out of the
  // fill.
  if (!Panel->Visible()) {
    FillPanelArea(Bar, nullptr, R, ACanvas);
    return;
  }
  TdxStatusBarPanelStyle* style = Panel->PanelStyle();
  // Comes before the bevel, so that the bevel frames the shortened panel. The painters here all
  // leave GripOverlapsLastPanel true, so this takes effect only for a painter that overrides it.
  if (!GripOverlapsLastPanel(Bar) && style) style->FitToSizeGrip(R);
  DrawPanelBevel(Bar, PanelHasBevel(Panel), R, ACanvas);
  // The handler gets the area inside the bevel, which is already drawn. Unless it sets done, the
  // normal content is painted over its work.
  if (Panel->OnDrawPanel) {
    bool done = false;
    Panel->OnDrawPanel(Panel, ACanvas, R, done);
    if (done) return;
  }
  if (style)
    style->DrawContent(ACanvas, R, this);
  else
    FillPanelArea(Bar, Panel, R, ACanvas);
}

void TdxStatusBarPainter::DrawPanelBevel(TdxCustomStatusBar*, TdxStatusBarPanelBevel, TRect&, TcxCanvas*) const {}
void TdxStatusBarPainter::PaintBarBackground(TdxCustomStatusBar*, TcxCanvas*, const TRect&) const {}

// For R = (0, 0, 200, 24) and the default sizes, the grip is (183, 7, 199, 23). The one-pixel
// strips are (187, 23, 200, 24) below it and (199, 11, 200, 23) to its right.
void TdxStatusBarPainter::PaintSizeGrip(TdxCustomStatusBar* Bar, TcxCanvas* ACanvas, bool Overlapped,
                                        const TRect& R) const {
  TRect r = GrowRect(R, -1, -1);
  TSize size = SizeGripSize();
  TRect grip(r.Right - size.cx, r.Bottom - size.cy, r.Right, r.Bottom);
  TRect fill = grip;
  // The panels reach under the grip: cover their last column too.
  if (Overlapped) fill.Right += 1;
  ACanvas->FillRectWithColor(fill, Bar->Color());
  DrawGripGlyph(ACanvas->DeviceContext(), grip);
  TSize inner = SizeGripInnerSize();
  TRect below(r.Right - inner.cx, r.Bottom, r.Right + 1, r.Bottom + 1);
  TRect right(r.Right, r.Bottom - inner.cy, r.Right + 1, r.Bottom);
  ACanvas->FillRectWithColor(below, Bar->Color());
  ACanvas->FillRectWithColor(right, Bar->Color());
  // Later painting on this canvas skips these areas, so panels drawn afterwards cannot cover the
  // grip.
  ACanvas->ExcludeRectFromClip(fill);
  ACanvas->ExcludeRectFromClip(below);
  ACanvas->ExcludeRectFromClip(right);
}

TRect TdxStatusBarPainter::SizeGripBounds(TdxCustomStatusBar*, const TRect& R) const {
  // The grip of each painter stands in the corner, at most a pixel in from R's edges, with a strip
  // of a pixel around it.
  const TSize size = SizeGripSize();
  // With a 16 by 16 grip and R ending at (200, 24) this starts at (182, 6), one pixel outside the
  // grip that PaintSizeGrip places at (183, 7). A painter that draws its grip further out has to
  // override this as well.
  return TRect(R.Right - size.cx - 2, R.Bottom - size.cy - 2, R.Right, R.Bottom);
}

void TdxStatusBarPainter::PaintTopEdge(TdxCustomStatusBar* Bar, TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->FillRectWithColor(R, Bar->Color());
}

// Stays empty for the Office 2003 and visual style painters, which do not override it: the
// background laid down by their PaintBarBorder shows through the panels.
void TdxStatusBarPainter::FillPanelArea(TdxCustomStatusBar*, TdxStatusBarPanel*, const TRect&, TcxCanvas*) const {}

// Returns the kind of bevel, not a yes or no. A style that suppresses the bevel wins over the
// panel's own setting.
TdxStatusBarPanelBevel TdxStatusBarPainter::PanelHasBevel(TdxStatusBarPanel* Panel) const {
  if (!Panel) return dxpbLowered;
  if (Panel->PanelStyle() && Panel->PanelStyle()->SuppressPanelBevel()) return dxpbNone;
  return Panel->Bevel();
}

TColor TdxStatusBarPainter::PanelColor(TdxCustomStatusBar* Bar, TdxStatusBarPanel* Panel) const {
  if (Panel && Panel->PanelStyle()) return Panel->PanelStyle()->Color();
  return Bar->Color();
}

TRect TdxStatusBarPainter::AdjustPanelTextRect(TdxCustomStatusBar*, TdxStatusBarPanel*, const TRect& R) const {
  return R;
}

void TdxStatusBarPainter::DrawGripGlyph(HDC DC, const TRect& Box) {
  if (WidthOfRect(Box) <= 0 || HeightOfRect(Box) <= 0) return;
  // Only the glyph's strokes: the background under it stays as it is.
  RECT r = Box;
  DrawFrameControl(DC, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP | DFCS_TRANSPARENT);
}

// ---- standard -------------------------------------------------------------------------------------

TRect TdxStatusBarStandardPainter::PanelBevelWidths(TdxStatusBarPanelBevel Bevel) const {
  return Bevel != dxpbNone ? TRect(2, 2, 2, 2) : TRect();
}

void TdxStatusBarStandardPainter::DrawPanelBevel(TdxCustomStatusBar*, TdxStatusBarPanelBevel Bevel, TRect& R,
                                                 TcxCanvas* ACanvas) const {
  // Indexed by the bevel value, so the order has to follow the enumeration: none, lowered, raised.
  static constexpr UINT edges[] = {0, BDR_SUNKENOUTER, BDR_RAISEDINNER};
  RECT r = R;
  // BF_ADJUST makes DrawEdge shrink r to the inside of the edge, which is then handed back through
  // R.
  DrawEdge(ACanvas->DeviceContext(), &r, edges[Bevel], BF_RECT | BF_ADJUST);
  R = r;
}

void TdxStatusBarStandardPainter::PaintBarBackground(TdxCustomStatusBar* Bar, TcxCanvas* ACanvas,
                                                     const TRect& R) const {
  ACanvas->FillRectWithColor(R, Bar->Color());
}

void TdxStatusBarStandardPainter::FillPanelArea(TdxCustomStatusBar* Bar, TdxStatusBarPanel* Panel, const TRect& R,
                                                TcxCanvas* ACanvas) const {
  ACanvas->FillRectWithColor(R, PanelColor(Bar, Panel));
}

// ---- flat -----------------------------------------------------------------------------------------

TRect TdxStatusBarFlatPainter::PanelBevelWidths(TdxStatusBarPanelBevel Bevel) const {
  return Bevel != dxpbNone ? TRect(1, 1, 1, 1) : TRect();
}

void TdxStatusBarFlatPainter::DrawPanelBevel(TdxCustomStatusBar*, TdxStatusBarPanelBevel Bevel, TRect& R,
                                             TcxCanvas* ACanvas) const {
  if (Bevel == dxpbNone) return;
  ACanvas->ChangeBrushColor(clBtnShadow);
  ACanvas->DrawSideFrame(R, clDefault, 1, cxBordersAll, false);
  // Uses the widths the painter reports, so measuring and drawing cannot drift apart: (10, 3, 60,
  // 21) becomes (11, 4, 59, 20).
  R = RectWithinMargins(R, PanelBevelWidths(Bevel));
}

// ---- Office-2003 ----------------------------------------------------------------------------------

TRect TdxStatusBarOffice11Painter::BarBorderWidths(TdxCustomStatusBar*) const { return TRect(1, 1, 1, 1); }

TRect TdxStatusBarOffice11Painter::PanelBevelWidths(TdxStatusBarPanelBevel Bevel) const {
  return Bevel != dxpbNone ? TRect(1, 1, 1, 1) : TRect();
}

// Fills the whole bar, not just its rim, so it has to come before the panels. The bar's
// BorderWidth plays no part; the fixed one-pixel inset matches BarBorderWidths.
void TdxStatusBarOffice11Painter::PaintBarBorder(TdxCustomStatusBar*, TcxCanvas* ACanvas, TRect& R) const {
  PaintKneeGradientRect(ACanvas->DeviceContext(), R, Office11GradientLightColor, Office11GradientDarkColor, false);
  R = GrowRect(R, -1, -1);
}

void TdxStatusBarOffice11Painter::DrawPanelBevel(TdxCustomStatusBar*, TdxStatusBarPanelBevel Bevel, TRect& R,
                                                 TcxCanvas* ACanvas) const {
  if (Bevel == dxpbNone) return;
  ACanvas->ChangeBrushColor(BlendColorsByPercent(Office11GradientDarkColor, clBlack, 90));
  ACanvas->DrawSideFrame(R, clDefault, 1, cxBordersAll, false);
  R = RectWithinMargins(R, PanelBevelWidths(Bevel));
}

// The gap needs no paint of its own, since the gradient is already there.
void TdxStatusBarOffice11Painter::PaintBarBackground(TdxCustomStatusBar*, TcxCanvas*, const TRect&) const {}

void TdxStatusBarOffice11Painter::PaintSizeGrip(TdxCustomStatusBar*, TcxCanvas* ACanvas, bool Overlapped,
                                                const TRect& R) const {
  TRect r = GrowRectSides(R, 0, -1, 0, -1);
  TSize size = SizeGripSize();
  TRect grip(r.Right - size.cx, r.Bottom - size.cy, r.Right, r.Bottom);
  TRect clip = grip;
  // When the panels do not reach under the grip, its last column stays in the clip and later
  // painting can still touch it. With R.Right at 200 the grip spans 184 to 200 and the exclusion
  // ends at 199.
  if (!Overlapped) clip.Right -= 1;
  PaintOffice11GripCorner(ACanvas->DeviceContext(), grip, clDefault, clDefault);
  ACanvas->ExcludeRectFromClip(clip);
}

// ---- visual style ---------------------------------------------------------------------------------

TRect TdxStatusBarXPPainter::BarBorderWidths(TdxCustomStatusBar*) const { return TRect(0, TopEdgeHeight(), 0, 0); }

TSize TdxStatusBarXPPainter::SizeGripSize() const { return ThemeTrueSize(SP_GRIPPER); }

// The gap is as wide as the theme's pane part, which PaintBarBackground draws into it as the
// divider.
int TdxStatusBarXPPainter::PanelSeparatorWidth() const { return ThemeTrueSize(SP_PANE).cx; }

// The themed background covers all of R, but only the top is trimmed, in step with
// BarBorderWidths; the bar's BorderWidth has no effect.
void TdxStatusBarXPPainter::PaintBarBorder(TdxCustomStatusBar*, TcxCanvas* ACanvas, TRect& R) const {
  UxDrawThemeBackground(StatusTheme(), ACanvas->DeviceContext(), SP_BACKGROUND, 0, R);
  R.Top += TopEdgeHeight();
}

void TdxStatusBarXPPainter::PaintBarBackground(TdxCustomStatusBar*, TcxCanvas* ACanvas, const TRect& R) const {
  UxDrawThemeBackground(StatusTheme(), ACanvas->DeviceContext(), SP_PANE, 0, R);
}

void TdxStatusBarXPPainter::PaintSizeGrip(TdxCustomStatusBar*, TcxCanvas* ACanvas, bool Overlapped,
                                          const TRect& R) const {
  TRect r = GrowRectSides(R, -1, 0, -1, 0);
  TSize size = SizeGripSize();
  TRect grip(r.Right - size.cx, r.Bottom - size.cy, r.Right, r.Bottom);
  TRect clip = grip;
  // The grip ends one pixel short of R's right edge. Over a panel that column is excluded too, so
  // the panel does not show as a sliver beside the grip.
  if (Overlapped) clip.Right += 1;
  UxDrawThemeBackground(StatusTheme(), ACanvas->DeviceContext(), SP_GRIPPER, 0, grip);
  ACanvas->ExcludeRectFromClip(clip);
}

// ---- the skins' slot and the instances ------------------------------------------------------------------------------------

namespace {
// A borrowed pointer, null until a skin painter is set; the instance has to outlive its stay here.
TdxStatusBarPainterClass gSkinPainterClass = nullptr;
}  // namespace

TdxStatusBarPainterClass StatusBarSkinPainterClass() { return gSkinPainterClass; }
// Only stores the value and tells no bar. Each bar keeps its own painter pointer and has to choose
// again to pick up the change.
void SetStatusBarSkinPainterClass(TdxStatusBarPainterClass Value) { gSkinPainterClass = Value; }

// The instance is built on the first call and keeps its address until the program ends, so bars
// can hold the pointer without owning it and comparing pointers tells the painters apart. The
// functions below work the same way.
TdxStatusBarPainterClass StatusBarPainter() {
  static const TdxStatusBarPainter instance;
  return &instance;
}
TdxStatusBarPainterClass StatusBarStandardPainter() {
  static const TdxStatusBarStandardPainter instance;
  return &instance;
}
TdxStatusBarPainterClass StatusBarFlatPainter() {
  static const TdxStatusBarFlatPainter instance;
  return &instance;
}
TdxStatusBarPainterClass StatusBarOffice11Painter() {
  static const TdxStatusBarOffice11Painter instance;
  return &instance;
}
TdxStatusBarPainterClass StatusBarXPPainter() {
  static const TdxStatusBarXPPainter instance;
  return &instance;
}
