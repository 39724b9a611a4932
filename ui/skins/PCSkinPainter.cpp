/*
 * Measures, lays out and paints a tab control from the elements, growths and colours of the
 * current skin. Nearly every override starts from SkinInfo(), which is resolved anew on each call,
 * and hands over to TcxPCTabsPainter when the table or the element it needs is null. The growths
 * tie layout to painting: CalculateTabsAndButtonsArea and TabSpacing reserve the room into which
 * TabRectAdjustment lets the selected tab grow, and PaintTabs draws that tab after the others.
 * PageElement picks the one element that serves the page's margins, frame, background for children
 * and the pane itself. The state kept between paints is the pane's cache and the size last drawn
 * without it.
 */
#include "ui/skins/PCSkinPainter.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/painters/ExtendedStylePainters.h"
#include "ui/foundation/painters/LookAndFeel.h"
#include "ui/pages/TabLayout.h"

using TSP = TcxPCSkinPainter;

namespace {

class TSkinStyle : public TcxPCStandardPainterClassInfo {
 public:
  TcxPCStyleID StyleID() const override { return 11; }
  String StyleName() const override { return "Skin"; }
  bool IsDefaultForLookAndFeel(TcxLookAndFeel* LookAndFeel) const override {
    return LookAndFeel && LookAndFeel->SkinPainter();
  }
  std::unique_ptr<TcxPCCustomPainter> CreatePainter(IcxPCPainterControl* Control) const override {
    return std::make_unique<TcxPCSkinPainter>(Control);
  }
};

// The address of this one object is the identity of the style: registering, unregistering and
// PainterClass() all hand out the same pointer.
const TSkinStyle kSkinStyle;

// The rectangle holds four margins, not a position. E is dereferenced untested, so callers check
// the element first.
TRect OffsetsOf(TdxSkinElement* E) { return E->ContentOffset()->Rect(); }

}  // namespace

TcxPCPainterClass cxPCSkinStyle() { return &kSkinStyle; }
TcxPCPainterClass TSP::PainterClass() const { return &kSkinStyle; }

void PCSkinPainterUnitStartup() { TcxPCPaintersFactory::RegisterPainterClass(cxPCSkinStyle()); }
void PCSkinPainterUnitShutdown() { TcxPCPaintersFactory::UnregisterPainterClass(cxPCSkinStyle()); }

// ---- the skin --------------------------------------------------------------------------------------

TdxSkinInfo* TSP::SkinInfo() {
  // Goes from the look-and-feel to its skin painter and from there to the table registered for
  // that painter. Nothing is stored, so a changed skin shows at the next call, and callers must be
  // ready for null each time.
  TcxLookAndFeel* lookAndFeel = Control()->LookAndFeel();
  TcxCustomLookAndFeelPainterClass painter = lookAndFeel ? lookAndFeel->SkinPainter() : nullptr;
  TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry();
  TObject* info = nullptr;
  if (!painter || !registry || !registry->InfoOfPainter(painter, info)) return nullptr;
  return ObjectCast<TdxSkinInfo>(info);
}

// Takes null so that callers can pass SkinInfo() straight in. A non-null result therefore also
// proves that Info was not null, which PaintTabBitmapBackground relies on.
TdxSkinElement* TSP::PageElement(TdxSkinInfo* Info) {
  if (!Info) return nullptr;
  if (!Control()->HideTabs()) return Info->PageControlTabPane;
  return Control()->ShowFrame() ? Info->CommonGroupPanel : Info->FormFormContent;
}

// Info must not be null. The values are listed in the field order of TGrowths: HG, UG, DG, HD.
TSP::TGrowths TSP::Growths(TdxSkinInfo* Info) {
  return {Info->PageControlSelectedHeaderHGrow, Info->PageControlSelectedHeaderUpGrow,
          Info->PageControlSelectedHeaderDownGrow, Info->PageControlHeaderDownGrow};
}

// The order of the tests decides: disabled wins over selected, and selected over hot, so the
// selected tab keeps its pressed picture under the mouse.
TdxSkinElementState TSP::TabState(int TabVisibleIndex) {
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  if (!tab->Enabled()) return esDisabled;
  if (tab->IsSelectedTab()) return esPressed;
  if (tab->IsHotTab() || tab->Highlighted()) return esHot;
  return esNormal;
}

int TSP::NavigatorImageIndex(TcxPCNavigatorButton Button, bool Vertical) {
  // Indexed by the button's ordinal, which must lie in 0 to 3. Button 0, for example, takes
  // picture 2 in a horizontal strip and picture 3 in a vertical one.
  static constexpr int horizontal[] = {2, 1, 3, 0}, vertical[] = {3, 0, 1, 2};
  return (Vertical ? vertical : horizontal)[Button];
}

// ---- sizes ------------------------------------------------------------------------------------------------

int TSP::NormalTabHeight() {
  TdxSkinInfo* info = SkinInfo();
  if (!info || !info->PageControlTabHeader) return TcxPCTabsPainter::NormalTabHeight();
  const TRect o = OffsetsOf(info->PageControlTabHeader);
  // With margins of 4 and 3 and an inherited height of 20 the tab is 4 + 3 + 20 - 2 = 25 high.
  return o.Top + o.Bottom + TcxPCTabsPainter::NormalTabHeight() - 2;
}

int TSP::CalculateTabWidth(TcxTab* Tab) {
  TdxSkinInfo* info = SkinInfo();
  if (!info || !info->PageControlTabHeader) return TcxPCTabsPainter::CalculateTabWidth(Tab);
  const TRect o = OffsetsOf(info->PageControlTabHeader);
  int width = o.Left + o.Right;
  // A fixed width replaces image and caption but not the skin's margins: 80 with margins of 5 and
  // 5 gives 90.
  if (Control()->TabWidthProperty() > 0) return width + Control()->TabWidthProperty();
  const int index = Tab->VisibleIndex();
  // In a rotated control with images, a tab without one reserves the image's room too.
  if (HasImages() && (TabHasImage(index) || Control()->Rotate()))
    width += TabImageTextGap(index) + ImageSize().cx + 2 * Control()->ImageBorder();
  return width + Control()->MeasureTabCaptionWidth(Tab) + 2;
}

// The result is a set of offsets to add to the four edges, not a rectangle, so a negative Left or
// Top enlarges the tab. For a selected top tab with HG 2, UG 3 and DG 1 it is (-2, -3, 2, 1),
// which turns (10, 5, 60, 25) into (8, 2, 62, 26).
TRect TSP::TabRectAdjustment(int TabVisibleIndex) {
  TdxSkinInfo* info = SkinInfo();
  if (!info) return TcxPCTabsPainter::TabRectAdjustment(TabVisibleIndex);
  const TGrowths g = Growths(info);
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  if (tab->IsSelectedTab()) {
    switch (tab->RowSide()) {
      case tpTop: return TRect(-g.HG, -g.UG, g.HG, g.DG);
      case tpBottom: return TRect(-g.HG, -g.DG, g.HG, g.UG);
      case tpLeft: return TRect(-g.UG, -g.HG, g.DG, g.HG);
      case tpRight: return TRect(-g.DG, -g.HG, g.UG, g.HG);
    }
    return TRect();
  }
  // Only the page side moves: HD toward the page, the 1 always toward growing coordinates.
  switch (tab->RowSide()) {
    // With HD = 1 a top tab's bottom edge moves down by 2, while a bottom tab's top edge stays
    // where it is, as 1 - 1 = 0.
    case tpTop: return TRect(0, 0, 0, g.HD + 1);
    case tpBottom: return TRect(0, 1 - g.HD, 0, 0);
    case tpLeft: return TRect(0, 0, g.HD + 1, 0);
    case tpRight: return TRect(1 - g.HD, 0, 0, 0);
  }
  return TRect();
}

std::unique_ptr<TcxRegion> TSP::TabRegion(int TabVisibleIndex) {
  if (!SkinInfo()) return TcxPCTabsPainter::TabRegion(TabVisibleIndex);
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  TRect r;
  // The tab is clipped before it grows, so the growth may reach past the clipped rectangle. A tab
  // with no visible part gets an empty region and not a sliver made of growths alone.
  if (!IntersectRects(r, tab->NormalRect(), tab->ClippedRect())) return std::make_unique<TcxRegion>(TRect());
  const TRect a = TabRectAdjustment(TabVisibleIndex);
  return std::make_unique<TcxRegion>(TRect(r.Left + a.Left, r.Top + a.Top, r.Right + a.Right, r.Bottom + a.Bottom));
}

TcxPCDistance TSP::TabSpacing() {
  TdxSkinInfo* info = SkinInfo();
  if (!info) return TcxPCTabsPainter::TabSpacing();
  const int ug = info->PageControlSelectedHeaderUpGrow;
  return Control()->Rotate() ? TcxPCDistance{ug, 0} : TcxPCDistance{0, ug};
}

void TSP::CalculateTabsAndButtonsArea(TcxPCNavigatorButtons Buttons, TcxPCTabsAreaMetrics& Metrics) {
  TdxSkinInfo* info = SkinInfo();
  if (!info) {
    TcxPCTabsPainter::CalculateTabsAndButtonsArea(Buttons, Metrics);
    return;
  }
  const TGrowths g = Growths(info);
  const TcxTabPosition position = Control()->TabPosition();
  const bool side = IsSideStrip();
  const int length = side ? Control()->Height() : Control()->Width();
  int nav = NavigatorWidth(Buttons);
  if (nav != 0) ++nav;
  int nearEnd = info->PageControlRowIndentNear, farEnd = length - info->PageControlRowIndentFar;
  // The buttons' length replaces the row indent at their end instead of adding to it, and a
  // multi-line control gives up no room here. With a width of 300, indents of 5 and buttons of 40
  // at the far end, nav becomes 41 and the tabs' area runs from 5 to 259.
  if (nav > 0 && !Control()->MultiLine()) {
    if (NavigatorAtFarEnd())
      farEnd = length - nav;
    else
      nearEnd = nav;
  }
  TRect area = side ? TRect(0, nearEnd, Control()->Width(), farEnd) : TRect(nearEnd, 0, farEnd, Control()->Height());
  Metrics.TabsAreaRect = area;
  // The points lie inside the area by the selected tab's growths, so that a grown tab at either
  // end stays within it. In the example above HG = 2 gives 7 to 257, a RowLength of 250. On a side
  // strip the two growths swap axes.
  if (side) {
    Metrics.StartPoint = TPoint(area.Left + g.UG, area.Top + g.HG);
    Metrics.EndPoint = TPoint(area.Right - g.UG, area.Bottom - g.HG);
    Metrics.RowLength = Metrics.EndPoint.Y - Metrics.StartPoint.Y;
  } else {
    Metrics.StartPoint = TPoint(area.Left + g.HG, area.Top + g.UG);
    Metrics.EndPoint = TPoint(area.Right - g.HG, area.Bottom - g.UG);
    Metrics.RowLength = Metrics.EndPoint.X - Metrics.StartPoint.X;
  }
  Metrics.FirstBandExtension = position == tpTop || position == tpLeft ? 1 : 0;
  Metrics.SecondBandExtension = position == tpBottom || position == tpRight ? -1 : 0;
  Metrics.BandGap = 0;
  LayoutNavigatorButtons(Buttons);
}

TRect TSP::ThemedContentMargins() {
  TdxSkinElement* page = PageElement(SkinInfo());
  if (!page) return TRect();
  const TRect o = OffsetsOf(page);
  // One unit is added to each of the skin's margins. They are given as for an unturned page;
  // PageClientExtents turns them to the tab position before adding them.
  return TRect(o.Left + 1, o.Top + 1, o.Right + 1, o.Bottom + 1);
}

TRect TSP::PageClientExtents() {
  // The "Tabs" row extents, never its client shift or theme rule.
  TRect r = TcxPCTabsPainter::TabRowsExtents();
  if (!PageElement(SkinInfo())) return r;
  const TRect m = RotateRectBackForTabPosition(ThemedContentMargins(), Control()->TabPosition());
  return TRect(r.Left + m.Left, r.Top + m.Top, r.Right + m.Right, r.Bottom + m.Bottom);
}

void TSP::TabFocusBounds(const TRect& TabBounds, TRect& R) {
  TdxSkinInfo* info = SkinInfo();
  if (!info || !info->PageControlTabHeader) {
    TcxPCTabsPainter::TabFocusBounds(TabBounds, R);
    return;
  }
  TRect r = RectWithinMargins(TabBounds, OffsetsOf(info->PageControlTabHeader));
  // The downward growth comes off the bottom edge whichever side the tabs are on.
  r.Bottom -= info->PageControlSelectedHeaderDownGrow;
  R = GrowRect(r, 1, 1);
}

int TSP::NavigatorButtonLength(TcxPCNavigatorButton Button) {
  TdxSkinInfo* info = SkinInfo();
  // The horizontal button's picture gives the length for side strips as well. A picture of zero
  // width falls through to the inherited length, so a button never ends up with no length from the
  // skin.
  if (info && info->PageControlTabButtonHorz) {
    const int w = info->PageControlTabButtonHorz->ImageSize().cx;
    if (w > 0) return w;
  }
  return TcxPCTabsPainter::NavigatorButtonLength(Button);
}

// ---- colours ---------------------------------------------------------------------------------------------

TColor TSP::TabTextColor(int TabVisibleIndex) {
  TdxSkinInfo* info = SkinInfo();
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  TdxSkinColor* colour = nullptr;
  if (info) {
    if (!tab->Enabled())
      colour = info->PageControlTabHeaderTextColorDisabled;
    else if (tab->IsSelectedTab())
      colour = info->PageControlTabHeaderTextColorSelected;
    else if (tab->IsHotTab())
      colour = info->PageControlTabHeaderTextColorHot;
    else
      colour = info->PageControlTabHeaderTextColor;
  }
  // The colour is null without a skin and also when the skin lacks this particular colour; both
  // cases take the inherited one.
  return colour ? colour->Value() : TcxPCTabsPainter::TabTextColor(TabVisibleIndex);
}

void TSP::DrawTabText(TcxCanvas* ACanvas, const String& Caption, int TabVisibleIndex, const TRect& R) {
  win::HDC dc = ACanvas->DeviceContext();
  ACanvas->ActiveFont()->SetColor(TabTextColor(TabVisibleIndex));
  // A transparent background mode keeps the tab's picture visible between the letters.
  win::SetBkMode(dc, win::TRANSPARENT);
  win::SetTextColor(dc, ColorToRGB(ACanvas->ActiveFont()->Color()));
  win::RECT r = R;
  win::DrawText(dc, Caption.c_str(), -1, &r, win::DT_SINGLELINE | win::DT_END_ELLIPSIS);
}

TColor TSP::ControlBackgroundColor() {
  TdxSkinInfo* info = SkinInfo();
  return info && info->SkinContentColor ? info->SkinContentColor->Value() : Control()->Color();
}

bool TSP::IsNativePainting() {
  TcxLookAndFeel* lookAndFeel = Control()->LookAndFeel();
  // While the control is being destroyed its look-and-feel is not asked for a painter, and the
  // inherited answer counts.
  if (!Control()->IsDestroying() && lookAndFeel && lookAndFeel->SkinPainter()) return true;
  return TcxPCTabsPainter::IsNativePainting();
}

// ---- painting --------------------------------------------------------------------------------------------

void TSP::PaintTabs() {
  if (!SkinInfo()) {
    TcxPCTabsPainter::PaintTabs();
    return;
  }
  // The selected tab last, so that it overlaps its neighbours.
  const int selected = Control()->SelectedTabVisibleIndex();
  int first, last;
  Control()->Layout()->PlacedTabRange(first, last);
  // The range may start below zero, which is raised to 0; a last index below the first draws
  // nothing here.
  for (int i = std::max(first, 0); i <= last; ++i)
    if (i != selected) DrawTab(i);
  // The selected index does not come from the placed range, so it needs its own tests: it may be
  // negative, past the visible tabs or scrolled out of sight.
  if (selected >= 0 && selected < Control()->Tabs()->VisibleCount() && VisibleTab(selected)->IsOnScreen()) DrawTab(selected);
}

void TSP::PaintThemedTabPart(win::HDC DC, int TabVisibleIndex, const TRect& R) {
  TdxSkinInfo* info = SkinInfo();
  if (!info || !info->PageControlTabHeader) {
    TcxPCTabsPainter::PaintThemedTabPart(DC, TabVisibleIndex, R);
    return;
  }
  info->PageControlTabHeader->DrawOnDC(DC, R, 0, TabState(TabVisibleIndex));
}

void TSP::PaintTabBitmapBackground(TBitmap* Bitmap, const TRect& R, TcxTab* Tab) {
  TcxPCTabsPainter::PaintTabBitmapBackground(Bitmap, R, Tab);
  TdxSkinInfo* info = SkinInfo();
  TdxSkinElement* page = PageElement(info);
  if (!page || !info->PageControlTabHeader || !info->PageControlTabHeader->NeedsAlphaBlend()) return;
  // A translucent tab shows the pane behind it.
  TRect full = Tab->FullRect();
  // The bitmap's origin is the tab's top left corner, so the pane is shifted back by it to line up
  // with the pane on screen. For a tab at (40, 0) a pane starting at (0, 22) is drawn from (-40,
  // 22).
  int dx = -full.Left, dy = -full.Top;
  if (Tab->IsSelectedTab()) {
    if (Tab->RowSide() == tpBottom) ++dy;
    if (Tab->RowSide() == tpRight) ++dx;
  }
  page->DrawOnDC(Bitmap->Canvas()->Handle(), ShiftRect(PageFrameBounds(), dx, dy, true), 0, esNormal);
}

void TSP::PaintNavigatorButton(TcxPCNavigatorButton Button, const TRect& R) {
  TdxSkinInfo* info = SkinInfo();
  // Both button elements must exist although one is drawn, so a skin with just one of them gets
  // the inherited buttons in either direction.
  if (!info || !info->PageControlTabButtonHorz || !info->PageControlTabButtonVert) {
    TcxPCTabsPainter::PaintNavigatorButton(Button, R);
    return;
  }
  const bool vertical = IsSideStrip();
  TdxSkinElement* e = vertical ? info->PageControlTabButtonVert : info->PageControlTabButtonHorz;
  if (e->NeedsAlphaBlend()) Control()->DrawParentBackground(Canvas()->DeviceContext(), R);
  // Indexed by ButtonState, where 1 is pressed and 2 is hot; the clamp keeps other values inside
  // the table.
  static constexpr TdxSkinElementState states[] = {esNormal, esPressed, esHot, esDisabled};
  e->DrawOnDC(Canvas()->DeviceContext(), R, NavigatorImageIndex(Button, vertical), states[std::clamp(ButtonState(Button), 0, 3)]);
}

void TSP::PaintPageFrame() {
  TdxSkinElement* page = PageElement(SkinInfo());
  if (!page) {
    TcxPCTabsPainter::PaintPageFrame();
    return;
  }
  page->DrawOnDC(Canvas()->DeviceContext(), PageFrameBounds(), 0, esNormal);
}

void TSP::PaintPageBackgroundForChild(win::HDC DC, TControl* Child) {
  TdxSkinElement* page = PageElement(SkinInfo());
  if (!page) {
    TcxPCTabsPainter::PaintPageBackgroundForChild(DC, Child);
    return;
  }
  // The DC has the child's origin, so the frame moves back by the child's position: with the child
  // at (4, 26), a frame starting at (0, 22) is drawn from (-4, -4).
  page->DrawOnDC(DC, ShiftRect(PageFrameBounds(), -Child->Left(), -Child->Top(), true), 0, esNormal);
}

void TSP::PaintThemedPage(TcxCanvas* ACanvas) {
  TdxSkinElement* page = PageElement(SkinInfo());
  if (!page) {
    TcxPCTabsPainter::PaintThemedPage(ACanvas);
    return;
  }
  TRect r = PageFrameBounds();
  // Leaves before the clip region is pushed, which keeps push and pop balanced.
  if (RectHasNoArea(r)) return;
  if (page->NeedsAlphaBlend()) Control()->DrawParentBackground(ACanvas->DeviceContext(), r);
  const bool own = ACanvas == Canvas();
  ACanvas->PushClipRegion();
  // The clip is set from the true frame before r is enlarged below, so the enlarged pane does not
  // paint outside the frame.
  ACanvas->ClipToRect(r);
  // The pane at least as large as its margins, grown away from the tabs.
  const TRect m = ThemedContentMargins();
  const TcxTabPosition position = Control()->TabPosition();
  // A frame from 22 to 32 with margins of 6 and 6 becomes 22 to 34, or 20 to 32 with the tabs at
  // the bottom.
  const int minH = m.Top + m.Bottom, minW = m.Left + m.Right;
  if (r.Bottom - r.Top < minH) {
    if (position == tpBottom)
      r.Top = r.Bottom - minH;
    else
      r.Bottom = r.Top + minH;
  }
  if (r.Right - r.Left < minW) {
    if (position == tpRight)
      r.Left = r.Right - minW;
    else
      r.Right = r.Left + minW;
  }
  // A pane without a gradient is kept for its repaints, from its second draw at one size: the
  // first picture is in the window's pixels already, and a window shown once (most of a start's)
  // needs no copy of its pane.
  const win::SIZE size{r.Right - r.Left, r.Bottom - r.Top};
  const win::RECT& cached = FPageCache.CachedRect();
  // Size and element are compared but not position, so a pane that merely moved still uses its
  // copy. A pane that returns to the cached size uses it at once, even if another size was drawn
  // in between.
  const bool held = FPageCache.Element() == page && cached.right - cached.left == size.cx &&
                    cached.bottom - cached.top == size.cy;
  const bool again = size.cx == FPageDrawnOnce.cx && size.cy == FPageDrawnOnce.cy;
  if (page->Image()->GradientBeginColor() == static_cast<TColor>(0x1FFFFFFF) && (held || again)) {
    FPageCache.DrawCached(ACanvas->DeviceContext(), page, r, esNormal, 0);
  } else {
    FPageDrawnOnce = size;
    page->DrawOnDC(ACanvas->DeviceContext(), r, 0, esNormal);
  }
  ACanvas->PopClipRegion();
  // Must follow the pop, which would otherwise undo it. Taking the pane out of the clip keeps
  // later drawing on the painter's own canvas from covering it; a foreign canvas is left with the
  // clip it came with.
  if (own) ACanvas->ExcludeRectFromClip(r);
}
