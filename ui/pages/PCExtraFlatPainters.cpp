/*
 * Draws three related flat tab styles, each painter refining the one before: ExtraFlat holds the
 * geometry and the painting sequence, UltraFlat changes frames, row lines and navigator buttons,
 * and Office11 replaces plain fills with colour pairs, as gradients or as their mix. PaintContent
 * paints the page area, then the navigator, then the tabs row by row, and reaches the variants
 * through overridden methods. The clip region is the state they share: finished pieces are taken
 * out of it, so the wide background fill of a row covers just what is left. The metrics and the
 * painting depend on the same pixel counts for band, row lines and outline, so a change to one
 * must be matched in the other.
 */
#include "ui/pages/PCExtraFlatPainters.h"

#include <algorithm>
#include <tuple>

#include "ui/foundation/painters/LookAndFeel.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/pages/TabLayout.h"
#include "ui/foundation/geometry/Geometry.h"

namespace {

bool CodeIn(int Code, std::initializer_list<int> Codes) { return std::find(Codes.begin(), Codes.end(), Code) != Codes.end(); }
// E holds a distance per side, not coordinates, so positive values push each edge outwards. It is
// the counterpart of ReduceRectByExtents.
TRect Grow(const TRect& R, const TRect& E) { return TRect(R.Left - E.Left, R.Top - E.Top, R.Right + E.Right, R.Bottom + E.Bottom); }
// A negative N grows the rectangle; the Office11 frame uses -1 to get the line just outside the
// page.
TRect Deflate(const TRect& R, int N) { return TRect(R.Left + N, R.Top + N, R.Right - N, R.Bottom - N); }

// Has tells a missing painter from one that really reports psStandard, since both cases return
// psStandard. Callers must test Has before they trust the style.
TcxPainterStyle TabPainterStyle(TcxLookAndFeel* LookAndFeel, bool& Has) {
  Has = false;
  if (!LookAndFeel) return psStandard;
  TcxCustomLookAndFeelPainterClass painter = LookAndFeel->PainterForThemedObjects({tciTab});
  Has = painter != nullptr;
  return painter ? painter->PainterStyle() : psStandard;
}

class TExtraFlatStyle : public TcxPCStandardPainterClassInfo {
 public:
  TcxPCStyleID StyleID() const override { return 5; }
  String StyleName() const override { return "ExtraFlat"; }
  std::unique_ptr<TcxPCCustomPainter> CreatePainter(IcxPCPainterControl* Control) const override {
    return std::make_unique<TcxPCExtraFlatPainter>(Control);
  }
};

class TUltraFlatStyle : public TExtraFlatStyle {
 public:
  TcxPCStyleID StyleID() const override { return 6; }
  String StyleName() const override { return "UltraFlat"; }
  bool IsDefaultForLookAndFeel(TcxLookAndFeel* LookAndFeel) const override {
    bool has;
    TcxPainterStyle style = TabPainterStyle(LookAndFeel, has);
    return has && style == psUltraFlat;
  }
  std::unique_ptr<TcxPCCustomPainter> CreatePainter(IcxPCPainterControl* Control) const override {
    return std::make_unique<TcxPCUltraFlatPainter>(Control);
  }
};

class TOffice11Style : public TUltraFlatStyle {
 public:
  TcxPCStyleID StyleID() const override { return 8; }
  String StyleName() const override { return "Office11"; }
  bool IsDefaultForLookAndFeel(TcxLookAndFeel* LookAndFeel) const override {
    bool has;
    TcxPainterStyle style = TabPainterStyle(LookAndFeel, has);
    // The order matters: Has is true only for a look and feel that is not null, so the SkinPainter
    // call after it cannot go through a null pointer. A skin rules this style out.
    return has && !LookAndFeel->SkinPainter() && style == psOffice11;
  }
  std::unique_ptr<TcxPCCustomPainter> CreatePainter(IcxPCPainterControl* Control) const override {
    return std::make_unique<TcxPCOffice11Painter>(Control);
  }
};

const TExtraFlatStyle kExtraFlatStyle;
const TUltraFlatStyle kUltraFlatStyle;
const TOffice11Style kOffice11Style;

// The Office-2003 pairs of the table.
struct TPair {
  TColor First, Second;
};
TPair BackgroundPair() { return {Office11GradientLightColor, Office11GradientDarkColor}; }
TPair SelectedPair() { return {Office11HotLightColor, Office11HotColor}; }
TPair PressedPair() { return {Office11PressedColor, Office11Color46}; }
TPair SeparatorPair() { return {Office11LineShadowColor, Office11LineHighlightColor}; }
// The halfway blend stands in for a pair wherever no gradient is drawn, so a plain fill keeps the
// overall tone of the gradient.
TColor Mixed(const TPair& P) { return BlendColorsByPercent(P.First, P.Second, 50); }

}  // namespace

TcxPCPainterClass cxPCExtraFlatStyle() { return &kExtraFlatStyle; }
TcxPCPainterClass cxPCUltraFlatStyle() { return &kUltraFlatStyle; }
TcxPCPainterClass cxPCOffice11Style() { return &kOffice11Style; }
TcxPCPainterClass TcxPCExtraFlatPainter::PainterClass() const { return &kExtraFlatStyle; }
TcxPCPainterClass TcxPCUltraFlatPainter::PainterClass() const { return &kUltraFlatStyle; }
TcxPCPainterClass TcxPCOffice11Painter::PainterClass() const { return &kOffice11Style; }

// ---- metrics ------------------------------------------------------------------------------------

int TcxPCExtraFlatPainter::TabImageAreaWidth(int TabVisibleIndex) {
  // An index of -1 asks for the width without naming a tab and counts as having an image. It must
  // be tested first, because TabHasImage needs a real tab.
  bool tabHasImage = TabVisibleIndex == -1 || TabHasImage(TabVisibleIndex);
  // Under Rotate a tab without an image still reserves the space, as long as the control has
  // images.
  if (!HasImages() || (!tabHasImage && !Control()->Rotate())) return 0;
  // With images 16 wide and no image border this gives 16 + 0 + 4 = 20.
  return ImageSize().cx + 2 * Control()->ImageBorder() + 4;
}

int TcxPCExtraFlatPainter::CalculateTabWidth(TcxTab* Tab) {
  // A fixed width from the control is taken as it is, even when it is below the minimum width or
  // the caption needs more.
  if (Control()->TabWidthProperty() > 0) return Control()->TabWidthProperty();
  int index = Tab->VisibleIndex();
  // A caption 40 wide beside an image area of 20 gives 20 + 40 + 9 = 69. A tab without a caption
  // gets 12 in place of the text part.
  int width = TabImageAreaWidth(index) +
              (Tab->Caption().empty() ? 12 : Control()->MeasureTabCaptionWidth(Tab) + 9);
  return std::max(width, MinTabWidth(index));
}

int TcxPCExtraFlatPainter::TabContentHeight() { return TcxPCStandardPainter::TabContentHeight() - 3; }

int TcxPCExtraFlatPainter::NormalTabHeight() {
  int height = std::max(TabContentHeight(), 17);
  // Makes the space left around the image even, so it splits equally above and below. A height of
  // 17 with an image of 16 leaves 1, so the height becomes 18.
  if (Control()->Rotate() && HasImages() && (height - ImageSize().cy) % 2 != 0) ++height;
  int wanted = Control()->TabHeightProperty() - 4;
  // The height set on the control can raise the result but not lower it. A setting of 25 asks for
  // 21; a setting below 21 is ignored, because less than 17 would remain.
  if (wanted >= 17) height = std::max(height, wanted);
  return height;
}

TRect TcxPCExtraFlatPainter::TabRectAdjustment(int TabVisibleIndex) {
  return IsSelected(TabVisibleIndex) ? TRect(-1, -1, 1, 1) : TRect();
}

TRect TcxPCExtraFlatPainter::TabContentOffsets(int) { return TRect(); }

TRect TcxPCExtraFlatPainter::TabImageTextOffsets(int TabVisibleIndex) {
  if (CodeIn(VisibleTab(TabVisibleIndex)->OrientationCode(), {5, 7, 10})) return TRect();
  return TRect(0, 2, 0, 0);
}

TcxPCWOffset TcxPCExtraFlatPainter::TabContentPadding(int TabVisibleIndex) {
  return IsSelected(TabVisibleIndex) ? TcxPCWOffset{3, 3} : TcxPCWOffset{2, 2};
}

TcxPCDistance TcxPCExtraFlatPainter::TabSpacing() {
  // Exchanged under Rotate, where the layout exchanges them again: the separator always lies
  // between the tabs of a row.
  TcxPCDistance spacing{SeparatorWidth(), RowLineCount() + 3};
  if (Control()->Rotate()) std::swap(spacing.dw, spacing.dh);
  return spacing;
}

TRect TcxPCExtraFlatPainter::TabRowsExtents() {
  TRect r = TcxPCStandardPainter::TabRowsExtents();
  if (!Control()->HideTabs() && ParentInfo()->ParentRowsOnBothSides()) r.Bottom += 3;
  return r;
}

TRect TcxPCExtraFlatPainter::PageClientExtents() {
  TRect r = TcxPCStandardPainter::PageClientExtents();
  // Makes room for the two-pixel band that BandBounds places right beside the page client; the two
  // numbers must agree.
  if (!Control()->HideTabs() && Control()->Layout()->RowCount() > 0) r.Top += 2;
  AdjustPageClientForFrame(r);
  return r;
}

void TcxPCExtraFlatPainter::AdjustPageClientForFrame(TRect& Extents) {
  // PaintOpenFrame draws no line on the side of the tabs, so the page gets that pixel back. The
  // tests for shown rows here and there have to match.
  if (ShowsFrameBorder() && !Control()->HideTabs() && Control()->Layout()->RowCount() > 0) --Extents.Top;
}

TColor TcxPCExtraFlatPainter::DefaultPageColor() {
  return Control()->DisplayedPage() ? Control()->Color() : ControlBackgroundColor();
}

void TcxPCExtraFlatPainter::CalculateTabsAndButtonsArea(TcxPCNavigatorButtons Buttons, TcxPCTabsAreaMetrics& Metrics) {
  TcxTabPosition position = Control()->TabPosition();
  int navigator = NavigatorWidth(Buttons);
  TRect margins(6, 3, 6, 0);
  // Top and bottom change by opposite amounts, so the strip moves by ClientShift without becoming
  // thicker or thinner.
  if (HasFramedRows()) margins = TRect(margins.Left, margins.Top + ClientShift(), margins.Right, margins.Bottom - ClientShift());
  TRect inner = ReduceRectByExtents(TRect(0, 0, Control()->Width(), Control()->Height()),
                                    RotateRectForTabPosition(margins, position));
  if (navigator > 0) {
    bool far = NavigatorAtFarEnd();
    // The navigator takes its length from one end of the strip: the far end is pulled in, or the
    // near end is pushed on.
    if (IsSideStrip())
      (far ? inner.Bottom : inner.Top) += far ? -navigator : navigator;
    else
      (far ? inner.Right : inner.Left) += far ? -navigator : navigator;
  }
  Metrics.StartPoint = TPoint(inner.Left, inner.Top);
  Metrics.EndPoint = TPoint(inner.Right, inner.Bottom);
  // The 12 is the two margins of 6 along the strip. A control 300 wide with a navigator of 40
  // leaves 248, the same length as inner has after its cuts.
  Metrics.RowLength = (IsSideStrip() ? Control()->Height() : Control()->Width()) - navigator - 12;
  // One pixel more on three sides, but none towards the page. This matches the outline that
  // TabBodyBounds takes off a selected tab.
  Metrics.TabsAreaRect = Grow(inner, RotateRectForTabPosition(TRect(1, 1, 1, 0), position));
  Metrics.FirstBandExtension = position == tpTop || position == tpLeft ? 1 : 0;
  Metrics.SecondBandExtension = position == tpBottom || position == tpRight ? -1 : 0;
  Metrics.BandGap = TabSpacing().dh - 1;
  LayoutNavigatorButtons(Buttons);
}

// ---- colours and bounds ---------------------------------------------------------------------------

TColor TcxPCExtraFlatPainter::RowBackgroundColor() {
  return ParentInfo()->ParentReservedFlag() ? Control()->Color() : LightButtonFaceColor();
}

TColor TcxPCExtraFlatPainter::TabFillColor(int TabVisibleIndex) {
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  if (tab->Highlighted()) return clHighlight;
  TColor own = TabOwnColor(TabVisibleIndex);
  if (own != clDefault) return own;
  return tab->IsSelectedTab() ? clBtnFace : RowBackgroundColor();
}

// The band takes the selected tab's own colour, so tab and band read as one surface. An index
// outside the visible tabs gives the default face colour instead of a lookup.
TColor TcxPCExtraFlatPainter::BandColor() {
  int selected = Control()->SelectedTabVisibleIndex();
  if (selected < 0 || selected >= Control()->Tabs()->VisibleCount()) return clBtnFace;
  TColor own = TabOwnColor(selected);
  return own == clDefault ? clBtnFace : own;
}

// The band lies outside the page client, on the side of the tabs, and is empty when no rows are
// shown. With tabs on top and a client starting at 30 it covers 28 to 30.
void TcxPCExtraFlatPainter::BandBounds(TRect& R) {
  R = TRect();
  if (Control()->HideTabs() || Control()->Layout()->RowCount() == 0) return;
  TRect c = PageClientBounds();
  switch (Control()->TabPosition()) {
    case tpTop: R = TRect(c.Left, c.Top - 2, c.Right, c.Top); break;
    case tpBottom: R = TRect(c.Left, c.Bottom, c.Right, c.Bottom + 2); break;
    case tpLeft: R = TRect(c.Left - 2, c.Top, c.Left, c.Bottom); break;
    case tpRight: R = TRect(c.Right, c.Top, c.Right + 2, c.Bottom); break;
  }
}

// Normal asks for the unselected shape even of the selected tab; PaintTabs needs that to get a
// row's height from whichever tab comes first.
void TcxPCExtraFlatPainter::TabBodyBounds(int TabVisibleIndex, bool Normal, TRect& R) {
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  if (Normal || !tab->IsSelectedTab()) {
    // Adds three pixels on the outer side and the row lines on the page side. A top tab from 6 to
    // 23 with three row lines gives 3 to 26.
    R = Grow(tab->NormalRect(), RotateRectForTabPosition(TRect(0, 3, 0, RowLineCount()), Control()->TabPosition()));
    return;
  }
  // Removes the one-pixel outline on three sides. The page side has no outline, so the body runs
  // on into the band.
  R = ReduceRectByExtents(tab->FullRect(), RotateRectForTabPosition(TRect(1, 1, 1, 0), tab->RowSide()));
}

// The rectangle reaches one pixel past the tab towards the page, and the other edges are trimmed
// differently for each tab position. Without a selected tab it stays empty.
void TcxPCExtraFlatPainter::SelectedTabFocusBounds(TRect& R) {
  int selected = Control()->SelectedTabVisibleIndex();
  R = TRect();
  if (selected < 0) return;
  R = VisibleTab(selected)->FullRect();
  switch (Control()->TabPosition()) {
    case tpTop: R = TRect(R.Left, R.Top, R.Right - 1, R.Bottom + 1); break;
    case tpBottom: R = TRect(R.Left + 1, R.Top - 1, R.Right - 1, R.Bottom - 1); break;
    case tpLeft: R = TRect(R.Left, R.Top, R.Right + 1, R.Bottom - 1); break;
    case tpRight: R = TRect(R.Left - 1, R.Top + 1, R.Right - 1, R.Bottom - 1); break;
  }
}

TRect TcxPCExtraFlatPainter::SeparatorBounds(int TabVisibleIndex) {
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  int first, last;
  Control()->Layout()->PlacedTabRange(first, last);
  // The selected tab has an outline, so no separator is drawn on either side of it. The bound
  // check also guards the lookup of the next tab below.
  if (tab->IsSelectedTab() || TabVisibleIndex >= last) return TRect();
  TcxTab* next = VisibleTab(TabVisibleIndex + 1);
  if (next->IsSelectedTab() || next->VisibleRow() != tab->VisibleRow()) return TRect();
  TcxPCWOffset insets;
  SeparatorInsets(insets);
  int w = SeparatorWidth();
  TRect f = tab->FullRect();
  bool reverse = cxPCRowRunsInReverse(Control()->TabPosition(), Control()->Rotate(), Control()->Options());
  // The insets are measured across the row: Left from the outer edge, Right from the page edge.
  // That is why the two trade places for bottom and right rows.
  switch (tab->RowSide()) {
    case tpTop: f = TRect(f.Left, f.Top + insets.Left, f.Right, f.Bottom - insets.Right); break;
    case tpBottom: f = TRect(f.Left, f.Top + insets.Right, f.Right, f.Bottom - insets.Left); break;
    case tpLeft: f = TRect(f.Left + insets.Left, f.Top, f.Right - insets.Right, f.Bottom); break;
    case tpRight: f = TRect(f.Left + insets.Right, f.Top, f.Right - insets.Left, f.Bottom); break;
  }
  // In a reversed row the next tab lies to the left or above, so the separator goes before this
  // tab instead of after it.
  if (!IsSideStrip()) return reverse ? TRect(f.Left - w, f.Top, f.Left, f.Bottom) : TRect(f.Right, f.Top, f.Right + w, f.Bottom);
  return reverse ? TRect(f.Left, f.Top - w, f.Right, f.Top) : TRect(f.Left, f.Bottom, f.Right, f.Bottom + w);
}

// ---- painting -----------------------------------------------------------------------------------

void TcxPCExtraFlatPainter::DrawSideLines(TcxCanvas* ACanvas, TRect& R, std::initializer_list<int> Sides,
                                          std::initializer_list<TColor> Colours, bool Exclude) {
  TRect start = R;
  auto colour = Colours.begin();
  for (int side : Sides) {
    TColor c = *colour++;
    switch (side) {
      case 0: ACanvas->FillRectWithColor(TRect(R.Left, R.Top, R.Left + 1, R.Bottom), c), ++R.Left; break;
      case 1: ACanvas->FillRectWithColor(TRect(R.Left, R.Top, R.Right, R.Top + 1), c), ++R.Top; break;
      case 2: ACanvas->FillRectWithColor(TRect(R.Right - 1, R.Top, R.Right, R.Bottom), c), --R.Right; break;
      default: ACanvas->FillRectWithColor(TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom), c), --R.Bottom; break;
    }
  }
  if (!Exclude) return;
  // The strip is the starting rectangle minus what remains of it, which is exactly the drawn
  // lines. Removing it from the clip protects them from later fills, and release hands the region
  // over to the canvas call.
  auto strip = std::make_unique<TcxRegion>(start);
  strip->CombineWith(new TcxRegion(R), rcmDifference);
  ACanvas->ApplyClipRegion(strip.release(), rcmDifference);
}

// Draws three sides and leaves the page side open. R comes back without the outline, ready to be
// filled as the tab's body.
void TcxPCExtraFlatPainter::PaintSelectedTabOutline(TRect& R) {
  int selected = Control()->SelectedTabVisibleIndex();
  if (selected < 0) return;
  TColor a, b;
  OutlineColours(a, b);
  TcxCanvas* canvas = Canvas();
  TRect original = R;
  switch (VisibleTab(selected)->RowSide()) {
    case tpTop: DrawSideLines(canvas, R, {0, 1, 2}, {a, a, b}, true); break;
    case tpBottom:
      DrawSideLines(canvas, R, {0, 3, 2}, {a, b, b}, true);
      // One more pixel, just outside the tab's corner at the page side. It needs the original
      // rectangle, because R has shrunk by now.
      canvas->FillRectWithColor(TRect(original.Left - 1, original.Top, original.Left, original.Top + 1), b);
      break;
    case tpLeft: DrawSideLines(canvas, R, {1, 0, 3}, {a, a, b}, true); break;
    case tpRight:
      DrawSideLines(canvas, R, {1, 2, 3}, {a, b, b}, true);
      canvas->FillRectWithColor(TRect(original.Left, original.Top - 1, original.Left + 1, original.Top), b);
      break;
  }
}

void TcxPCExtraFlatPainter::PaintTabBody(TcxCanvas* ACanvas, TRect R, int TabVisibleIndex) {
  TColor background = RowBackgroundColor();
  // An index below zero means the background of a row, which gets no border. An unselected tab
  // gets a one-pixel border in the background colour, which sets its own colour apart from its
  // neighbours.
  if (TabVisibleIndex >= 0 && !IsSelected(TabVisibleIndex)) {
    DrawSideLines(ACanvas, R, {0, 1, 2, 3}, {background, background, background, background}, false);
  }
  ACanvas->FillRectWithColor(R, TabVisibleIndex < 0 ? background : TabFillColor(TabVisibleIndex));
}

void TcxPCExtraFlatPainter::PaintSeparator(const TRect& R) {
  Canvas()->FillRectWithColor(R, clBtnShadow);
  // Without this the row background, filled later in PaintTabs, would cover the separator.
  Canvas()->ExcludeRectFromClip(R);
}

void TcxPCExtraFlatPainter::PaintRowLines(const TRect& R, int) {
  TcxTabPosition position = Control()->TabPosition();
  bool light = position == tpTop || position == tpLeft;
  // Index 0 is the line next to the page, so the white or black line is the one farthest from it.
  const TColor colours[] = {clBtnFace, clBtnFace, light ? clWhite : clBlack};
  PaintRowLinesIn(R, colours);
}

// Colours must hold at least RowLineCount entries, as the loop does not know the array's length.
// An override that changes the number of lines has to change the array as well.
void TcxPCExtraFlatPainter::PaintRowLinesIn(const TRect& R, const TColor* Colours) {
  TcxCanvas* canvas = Canvas();
  for (int i = 0; i < RowLineCount(); ++i) {
    TRect line;
    switch (Control()->TabPosition()) {
      case tpTop: line = TRect(R.Left, R.Bottom - 1 - i, R.Right, R.Bottom - i); break;
      case tpBottom: line = TRect(R.Left, R.Top + i, R.Right, R.Top + i + 1); break;
      case tpLeft: line = TRect(R.Right - 1 - i, R.Top, R.Right - i, R.Bottom); break;
      case tpRight: line = TRect(R.Left + i, R.Top, R.Left + i + 1, R.Bottom); break;
    }
    canvas->FillRectWithColor(line, Colours[i]);
    // The row background is filled after the lines and over the same rectangle, so they have to
    // leave the clip here.
    canvas->ExcludeRectFromClip(line);
  }
}

void TcxPCExtraFlatPainter::PaintTabFrame(TcxTab* Tab, int TabVisibleIndex) {
  TRect r = Tab->FullRect();
  bool selected = Tab->IsSelectedTab();
  if (selected) PaintSelectedTabOutline(r);
  // A tab kept in the clip gets no body here: the background fill of its row will paint it
  // together with the space around it.
  if (!KeepsTabInClip(TabVisibleIndex)) PaintTabBody(Canvas(), r, TabVisibleIndex);
  // Focus comes last, on top of outline and body, and is offered for the selected tab alone.
  if (selected) {
    TRect focus;
    SelectedTabFocusBounds(focus);
    PaintTabFocusRect(TabVisibleIndex, focus);
  }
}

void TcxPCExtraFlatPainter::PaintContent() {
  PaintPageArea();
  if (Control()->HideTabs()) return;
  PaintNavigatorButtons();
  PaintTabs();
}

void TcxPCExtraFlatPainter::PaintPageArea() {
  if (!Control()->HideTabs() && Control()->Layout()->RowCount() > 0) {
    TRect band;
    BandBounds(band);
    Canvas()->FillRectWithColor(band, BandColor());
  }
  TcxPCStandardPainter::PaintPageArea();
}

void TcxPCExtraFlatPainter::PaintFrameBorder() { PaintOpenFrame(clBtnHighlight, clBtnShadow); }

void TcxPCExtraFlatPainter::PaintOpenFrame(TColor LeftTop, TColor RightBottom) {
  TRect r = PageFrameBounds();
  // With no tabs beside it the frame is closed on four sides. Otherwise the side facing the tabs
  // stays open.
  bool all = Control()->HideTabs() || Control()->Layout()->RowCount() == 0;
  TcxTabPosition p = Control()->TabPosition();
  TcxCanvas* canvas = Canvas();
  if (all || p != tpLeft) canvas->FillRectWithColor(TRect(r.Left, r.Top, r.Left + 1, r.Bottom), LeftTop);
  if (all || p != tpTop) canvas->FillRectWithColor(TRect(r.Left, r.Top, r.Right, r.Top + 1), LeftTop);
  if (all || p != tpRight) canvas->FillRectWithColor(TRect(r.Right - 1, r.Top, r.Right, r.Bottom), RightBottom);
  if (all || p != tpBottom) canvas->FillRectWithColor(TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom), RightBottom);
}

void TcxPCExtraFlatPainter::PaintTabs() {
  TcxTabLayout* layout = Control()->Layout();
  int first, last;
  layout->PlacedTabRange(first, last);
  TcxCanvas* canvas = Canvas();
  for (int row = 0; row < layout->RowCount(); ++row) {
    std::vector<std::pair<int, TcxPCTabImageAndTextData>> painted;
    // The lower limit covers a negative first index, and rows without a placed tab are skipped, so
    // front() below has an element to return.
    for (int i = std::max(first, 0); i <= last; ++i)
      if (VisibleTab(i)->VisibleRow() == row) painted.emplace_back(i, TcxPCTabImageAndTextData());
    if (painted.empty()) continue;
    SaveClipRegion();
    for (auto& [index, data] : painted) {
      DrawTab(index);
      // DrawTab leaves its image and text data in one shared place that the next tab overwrites,
      // so a copy is kept for the notification after the row fill.
      data = TabImageAndTextData();
      TRect separator = SeparatorBounds(index);
      if (!RectHasNoArea(separator)) PaintSeparator(separator);
    }
    TRect band;
    // The first tab supplies the extent across the row; the other direction is then stretched over
    // the whole control, less one pixel at both ends for framed rows.
    TabBodyBounds(painted.front().first, true, band);
    int shorter = HasFramedRows() ? 1 : 0;
    if (IsSideStrip())
      band = TRect(band.Left, shorter, band.Right, Control()->Height() - shorter);
    else
      band = TRect(shorter, band.Top, Control()->Width() - shorter, band.Bottom);
    // The order is fixed: the tabs and separators come first, then the lines, then the background.
    // Each step leaves its pixels out of the clip, and the last one fills the rest.
    PaintRowLines(band, row);
    PaintTabBody(canvas, band, -1);
    RestoreClipRegion();
    for (auto& [index, data] : painted)
      if (KeepsTabInClip(index)) {
        // The background of these tabs is complete only after the row fill, so they are reported
        // now, with their own data put back in the shared place.
        TabImageAndTextData() = data;
        NotifyTabPainted(index);
      }
    // Has to come after RestoreClipRegion to last. It keeps the next rows from painting into this
    // one.
    canvas->ExcludeRectFromClip(band);
  }
}

void TcxPCExtraFlatPainter::RepaintTab(int TabVisibleIndex, TcxPCTabPropertyChanged Kind) {
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  // The turned caption is kept as a bitmap. It must be dropped before the repaint, or the old
  // picture would be shown again.
  if (cxPCHasVerticalText(Control()->TabPosition(), Control()->Rotate())) tab->FreeRotatedTextBitmap();
  // A tab that has just lost the selection also gives up its outline and its neighbours regain
  // separators, so more than its own rectangle is out of date.
  if (Kind == tpcIsMainTab && !tab->IsSelectedTab())
    InvalidateBandOfTab(TabVisibleIndex);
  else
    InvalidateTabRect(TabVisibleIndex);
  // The band beside the page takes its colour from the selected tab and lies outside the tab's
  // rectangle, so it is invalidated separately.
  if (tab->IsSelectedTab()) {
    TRect band;
    BandBounds(band);
    InvalidateControlRect(band);
  }
}

// ---- the navigator ------------------------------------------------------------------------------

int TcxPCExtraFlatPainter::NavigatorButtonSpacing(TcxPCNavigatorButton Button1, TcxPCNavigatorButton Button2) {
  auto arrow = [](TcxPCNavigatorButton b) { return b == nbTopLeft || b == nbBottomRight; };
  // Both orders of the pair are tested, so the spacing does not depend on which button comes
  // first. The dialog button touches an arrow; other pairs stand 3 apart.
  bool goAndArrow = (Button1 == nbGoDialog && arrow(Button2)) || (Button2 == nbGoDialog && arrow(Button1));
  return goAndArrow ? 0 : 3;
}

TColor TcxPCExtraFlatPainter::NavigatorButtonColor(TcxPCNavigatorButtonState State) {
  return State == nbsPressed || State == nbsHotTrack ? clBtnFace : RowBackgroundColor();
}

TColor TcxPCExtraFlatPainter::NavigatorArrowColor(TcxPCNavigatorButtonState State) {
  return State == nbsPressed ? clBtnHighlight : clBtnText;
}

bool TcxPCExtraFlatPainter::NavigatorButtonInfo(TcxPCNavigatorButton Button, TcxPCNavigatorGlyphInfo& Info) {
  bool disabled = ButtonDisabled(Button);
  Info.LineColor = disabled ? clBtnShadow : NavigatorArrowColor(ButtonState(Button));
  // Stays true even for a disabled button: that state is shown by the colours and the thin
  // outline, while the return value tells the caller about it.
  Info.Enabled = true;
  Info.Thin = Button == nbClose || disabled;
  // A disabled arrow is an outline around a light face.
  Info.FillColor = disabled ? LightButtonFaceColor() : Info.LineColor;
  return !disabled;
}

void TcxPCExtraFlatPainter::NavigatorGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset) {
  bool side = IsSideStrip();
  switch (Button) {
    case nbTopLeft: Offset = side ? TPoint(2, 5) : TPoint(5, 2); break;
    case nbBottomRight: Offset = side ? TPoint(2, 3) : TPoint(3, 2); break;
    case nbClose: Offset = side ? TPoint(3, 2) : TPoint(2, 3); break;
    // The glyph drops by one pixel, from 4 to 5, while the button is pressed.
    case nbGoDialog: Offset = TPoint(3, ButtonState(Button) == nbsPressed ? 5 : 4); break;
  }
}

void TcxPCExtraFlatPainter::PaintNavigatorButtonFrame(TRect& R, TcxPCNavigatorButtonState State) {
  // A button at rest has no frame and leaves R whole, so its background reaches the edge. With a
  // frame R comes back one pixel smaller on each side.
  if (State != nbsPressed && State != nbsHotTrack) return;
  PaintBevelFrame(R, State == nbsPressed, true);
  R = Deflate(R, 1);
}

// ---- UltraFlat ----------------------------------------------------------------------------------

int TcxPCUltraFlatPainter::NavigatorButtonSpacing(TcxPCNavigatorButton Button1, TcxPCNavigatorButton Button2) {
  return Button1 == nbClose || Button2 == nbClose ? 3 : 1;
}

int TcxPCUltraFlatPainter::NavigatorButtonLength(TcxPCNavigatorButton Button) {
  switch (Button) {
    case nbGoDialog: return 11;
    case nbClose: return 14;
    default: return 15;
  }
}

void TcxPCUltraFlatPainter::PaintFrameBorder() { PaintOpenFrame(clBtnShadow, clBtnShadow); }

bool TcxPCUltraFlatPainter::NavigatorButtonInfo(TcxPCNavigatorButton Button, TcxPCNavigatorGlyphInfo& Info) {
  bool disabled = ButtonDisabled(Button);
  Info.LineColor = Info.FillColor = disabled ? clBtnShadow : NavigatorArrowColor(ButtonState(Button));
  // A disabled control embosses its glyphs.
  Info.Enabled = Control()->ControlEnabled();
  Info.Thin = Button == nbClose;
  return !disabled;
}

TColor TcxPCUltraFlatPainter::NavigatorButtonColor(TcxPCNavigatorButtonState State) {
  switch (State) {
    case nbsPressed: return clBtnShadow;
    case nbsHotTrack: return clBtnFace;
    default: return LightButtonFaceColor();
  }
}

void TcxPCUltraFlatPainter::PaintNavigatorButtonFrame(TRect& R, TcxPCNavigatorButtonState State) {
  // Every state has a frame here, so R shrinks by one pixel each time, also for a button at rest.
  TColor colour = State == nbsPressed || State == nbsHotTrack ? clBlack : clBtnShadow;
  Canvas()->DrawTwoColorFrame(R, colour, colour, cxBordersAll, 1);
  R = Deflate(R, 1);
}

void TcxPCUltraFlatPainter::SelectedTabFocusBounds(TRect& R) {
  int selected = Control()->SelectedTabVisibleIndex();
  R = TRect();
  if (selected < 0) return;
  TcxTab* tab = VisibleTab(selected);
  // The same rectangle as the selected body in TabBodyBounds, so the focus stays inside the
  // outline instead of reaching over the page side.
  R = ReduceRectByExtents(tab->FullRect(), RotateRectForTabPosition(TRect(1, 1, 1, 0), tab->RowSide()));
}

void TcxPCUltraFlatPainter::PaintRowLines(const TRect& R, int VisibleRow) {
  TcxTabLayout* layout = Control()->Layout();
  TcxTabPosition position = Control()->TabPosition();
  int selected = Control()->SelectedTabVisibleIndex();
  // Without a valid selection one row is still drawn as the selected one: the last row for tabs at
  // the top or left, row 0 otherwise.
  int selectedRow = selected >= 0 && selected < Control()->Tabs()->VisibleCount()
                        ? VisibleTab(selected)->VisibleRow()
                        : (position == tpTop || position == tpLeft ? layout->RowCount() - 1 : 0);
  // The black line is the farthest from the page in the selected row and the middle one elsewhere.
  // Both arrays have three entries, which PaintRowLinesIn relies on.
  const TColor underSelected[] = {clBtnFace, clBtnFace, clBlack};
  const TColor underOthers[] = {clBtnFace, clBlack, clBtnFace};
  PaintRowLinesIn(R, VisibleRow == selectedRow ? underSelected : underOthers);
}

// ---- Office11 -----------------------------------------------------------------------------------

TColor TcxPCOffice11Painter::Office11FrameColor() { return Office11HighlightFrameColor; }

// Fills a rectangle with a pair, as a gradient or as the even mix when gradients are off. The
// gradient's direction follows IsSideStrip, so it runs across the row for side tabs too.
void TcxPCOffice11Painter::PaintPair(TcxCanvas* ACanvas, const TRect& R, TColor C1, TColor C2) {
  if (RectHasNoArea(R)) return;
  if (!Gradient()) {
    ACanvas->FillRectWithColor(R, BlendColorsByPercent(C1, C2, 50));
    return;
  }
  PaintGradientRect(ACanvas->DeviceContext(), R, C1, C2, IsSideStrip());
}

void TcxPCOffice11Painter::FillPageArea() {
  TControl* page = Control()->DisplayedPage();
  TcxCanvas* canvas = Canvas();
  TRect r = PageClientBounds();
  // A page with a colour of its own is filled plainly. The pair is used when no page is shown or
  // the page takes its parent's colour.
  if (page && !page->ParentColor()) {
    canvas->FillRectWithColor(r, page->Color());
    return;
  }
  TPair pair = BackgroundPair();
  if (RepaintsOnResize())
    PaintGradientRect(canvas->DeviceContext(), r, pair.First, pair.Second, IsSideStrip());
  else
    canvas->FillRectWithColor(r, Mixed(pair));
}

// A gradient over the client area is stretched to its size, so a resize changes pixels that were
// already drawn. Both options must be set for that; FillPageArea uses the same test to choose its
// fill.
bool TcxPCOffice11Painter::RepaintsOnResize() {
  return Control()->Options().Contains(pcoGradient) && Control()->Options().Contains(pcoGradientClientArea);
}

TRect TcxPCOffice11Painter::PageClientExtents() {
  TRect r = TcxPCUltraFlatPainter::PageClientExtents();
  // Reserves the pixel in which PaintPageArea draws a line on the side opposite the tabs. The two
  // conditions must stay the same, or the line would fall on space that was not set aside.
  if (!ShowsFrameBorder() && !Control()->HideTabs() && ParentInfo()->ParentRowsOnBothSides()) ++r.Bottom;
  return r;
}

TColor TcxPCOffice11Painter::TabFillColor(int TabVisibleIndex) {
  if (VisibleTab(TabVisibleIndex)->Highlighted()) return clHighlight;
  // May return clDefault, which here means that no single colour applies and the pair is to be
  // used. Callers have to test for it before they fill.
  return TabOwnColor(TabVisibleIndex);
}

// True for tabs that look just like the row behind them. They are left to the row fill, so one
// gradient runs through them without a seam.
bool TcxPCOffice11Painter::KeepsTabInClip(int TabVisibleIndex) {
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  return !tab->IsSelectedTab() && !tab->Highlighted() && TabOwnColor(TabVisibleIndex) == clDefault;
}

void TcxPCOffice11Painter::PaintPageArea() {
  if (!ShowsFrameBorder() && !Control()->HideTabs() && ParentInfo()->ParentRowsOnBothSides()) {
    TRect r = PageClientBounds();
    TRect line;
    switch (Control()->TabPosition()) {
      case tpTop: line = TRect(r.Left, r.Bottom, r.Right, r.Bottom + 1); break;
      case tpBottom: line = TRect(r.Left, r.Top - 1, r.Right, r.Top); break;
      case tpLeft: line = TRect(r.Right, r.Top, r.Right + 1, r.Bottom); break;
      case tpRight: line = TRect(r.Left - 1, r.Top, r.Left, r.Bottom); break;
    }
    Canvas()->FillRectWithColor(line, Office11FrameColor());
  }
  TcxPCUltraFlatPainter::PaintPageArea();
}

void TcxPCOffice11Painter::PaintFrameBorder() {
  // The negative inset puts the frame one pixel outside the page client. It is closed on four
  // sides, also towards the tabs.
  TRect r = Deflate(PageClientBounds(), -1);
  TColor c = Office11FrameColor();
  Canvas()->DrawTwoColorFrame(r, c, c, cxBordersAll, 1);
}

TColor TcxPCOffice11Painter::BandColor() {
  int selected = Control()->SelectedTabVisibleIndex();
  if (selected >= 0 && selected < Control()->Tabs()->VisibleCount()) {
    TColor own = TabOwnColor(selected);
    if (own != clDefault) return own;
  }
  TPair pair = SelectedPair();
  // Without a gradient the tab body is a plain mix, so the band uses the same mix to match it.
  if (!Gradient()) return Mixed(pair);
  TcxTabPosition p = Control()->TabPosition();
  return p == tpTop || p == tpLeft ? pair.Second : pair.First;
}

void TcxPCOffice11Painter::BandBounds(TRect& R) {
  R = TRect();
  if (Control()->HideTabs() || Control()->Layout()->RowCount() == 0) return;
  // Measured from the frame's outer bounds, not from the page client as in ExtraFlat, so the band
  // covers the frame line on the tabs' side.
  TRect f = PageFrameBounds();
  switch (Control()->TabPosition()) {
    case tpTop: R = TRect(f.Left, f.Top, f.Right, f.Top + 2); break;
    case tpBottom: R = TRect(f.Left, f.Bottom - 2, f.Right, f.Bottom); break;
    case tpLeft: R = TRect(f.Left, f.Top, f.Left + 2, f.Bottom); break;
    case tpRight: R = TRect(f.Right - 2, f.Top, f.Right, f.Bottom); break;
  }
}

void TcxPCOffice11Painter::SelectedTabFocusBounds(TRect& R) { TcxPCUltraFlatPainter::SelectedTabFocusBounds(R); }

void TcxPCOffice11Painter::SeparatorInsets(TcxPCWOffset& Insets) {
  TcxTabPosition p = Control()->TabPosition();
  // The first number is taken off at the outer edge, the second at the page edge. The -1 lengthens
  // the line by a pixel towards the page.
  Insets = p == tpTop || p == tpLeft ? TcxPCWOffset{0, 2} : TcxPCWOffset{3, -1};
}

void TcxPCOffice11Painter::PaintSeparator(const TRect& R) {
  TPair pair = SeparatorPair();
  TcxCanvas* canvas = Canvas();
  canvas->FillRectWithColor(TRect(R.Left + 1, R.Top + 1, R.Right, R.Bottom), pair.Second);
  // Light first, then the shadow over it, moved up and left by one pixel. For 10,3,12,24 the light
  // covers 11,4 to 12,24 and the shadow 10,3 to 11,23. The separator must be at least two wide, or
  // the shadow has no width.
  canvas->FillRectWithColor(TRect(R.Left, R.Top, R.Right - 1, R.Bottom - 1), pair.First);
  canvas->ExcludeRectFromClip(R);
}

void TcxPCOffice11Painter::PaintRowLines(const TRect& R, int) {
  // There is one colour, so RowLineCount must not exceed 1 for this painter.
  const TColor colours[] = {Office11FrameColor()};
  PaintRowLinesIn(R, colours);
}

void TcxPCOffice11Painter::PaintTabBody(TcxCanvas* ACanvas, TRect R, int TabVisibleIndex) {
  TcxTabPosition p = Control()->TabPosition();
  bool reverse = p == tpBottom || p == tpRight;
  bool selected = TabVisibleIndex >= 0 && IsSelected(TabVisibleIndex);
  TColor own = TabVisibleIndex >= 0 ? TabFillColor(TabVisibleIndex) : clDefault;
  if (own == clDefault) {
    TPair pair = selected ? SelectedPair() : BackgroundPair();
    // Bottom and right rows mirror the pair, so the gradient runs the other way relative to the
    // screen and keeps its direction relative to the page.
    if (reverse) std::swap(pair.First, pair.Second);
    PaintPair(ACanvas, R, pair.First, pair.Second);
    return;
  }
  if (!selected) {
    // A line of the band on the page side, the tab's own colour above it.
    TPair pair = BackgroundPair();
    TColor line = Gradient() ? (reverse ? pair.First : pair.Second) : Mixed(pair);
    TRect edge;
    switch (p) {
      // R gives up the pixel that edge takes, so the fill with the tab's colour below cannot cover
      // the line.
      case tpTop: edge = TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom), --R.Bottom; break;
      case tpBottom: edge = TRect(R.Left, R.Top, R.Right, R.Top + 1), ++R.Top; break;
      case tpLeft: edge = TRect(R.Right - 1, R.Top, R.Right, R.Bottom), --R.Right; break;
      case tpRight: edge = TRect(R.Left, R.Top, R.Left + 1, R.Bottom), ++R.Left; break;
    }
    ACanvas->FillRectWithColor(edge, line);
  }
  ACanvas->FillRectWithColor(R, own);
}

// Gives the bitmap of a caption the same background as the tab behind it, shifted to the bitmap's
// origin, so the caption does not stand out as a block.
void TcxPCOffice11Painter::PaintRotatedTabContent(TBitmap* Bitmap, const TcxPCTabImageAndTextData& Data,
                                                  int TabVisibleIndex) {
  if (TabVisibleIndex < 0 || TabVisibleIndex >= Control()->Tabs()->VisibleCount()) return;
  // Just tabs without a single colour are handled here; for others the bitmap is left as it came.
  if (TabFillColor(TabVisibleIndex) != clDefault) return;
  TRect body;
  TabBodyBounds(TabVisibleIndex, false, body);
  body = Grow(body, RotateRectForTabPosition(TRect(0, 0, 0, RowLineCount()), Control()->TabPosition()));
  bool selected = IsSelected(TabVisibleIndex);
  TPair pair = selected ? SelectedPair() : BackgroundPair();
  TcxTabPosition p = Control()->TabPosition();
  if (p == tpBottom || p == tpRight) std::swap(pair.First, pair.Second);
  TcxCanvas canvas(Bitmap->Canvas());
  const TRect& text = Data.TextRect;
  int direction = cxPCTabTextDirection(p, Control()->Rotate(), Control()->Options());
  TRect r;
  if (direction == 0) {
    // Body coordinates relative to the text rectangle: a body starting at 100 with text at 110
    // starts at -10. The gradient thus spans the whole body, and the bitmap shows its part of it.
    r = TRect(body.Left - text.Left, body.Top - text.Top, body.Right - text.Left, body.Bottom - text.Top);
    PaintPair(&canvas, r, pair.First, pair.Second);
    return;
  }
  // The caption is drawn unturned and turned afterwards: the row's across direction runs along
  // the bitmap's height, backwards for captions reading downwards.
  bool sides = IsSideStrip();
  int nearAcross = sides ? body.Left - text.Left : body.Top - text.Top;
  int farAcross = sides ? body.Right - text.Left : body.Bottom - text.Top;
  int extent = sides ? text.Right - text.Left : text.Bottom - text.Top;
  if (direction == 2) {
    std::swap(pair.First, pair.Second);
    // Mirrors the range within the bitmap. With an extent of 17, the range -3 to 18 becomes -1 to
    // 20. The pair is built before the assignment, so both results use the old values.
    std::tie(nearAcross, farAcross) = std::make_pair(extent - farAcross, extent - nearAcross);
  }
  r = TRect(0, nearAcross, Bitmap->Width(), farAcross);
  if (!Gradient()) {
    canvas.FillRectWithColor(r, BlendColorsByPercent(pair.First, pair.Second, 50));
    return;
  }
  PaintGradientRect(canvas.DeviceContext(), r, pair.First, pair.Second, false);
}

TColor TcxPCOffice11Painter::NavigatorArrowColor(TcxPCNavigatorButtonState State) {
  return State == nbsDisabled ? Office11DisabledArrowColor : Office11ArrowColor;
}

void TcxPCOffice11Painter::FillNavigatorButton(const TRect& R, TcxPCNavigatorButtonState State) {
  TPair pair = State == nbsPressed ? PressedPair() : State == nbsHotTrack ? SelectedPair() : BackgroundPair();
  // The gradient is laid over the whole band of row 0 and clipped to the button, so the button
  // shows the same section as the strip behind it. Without a row the button's own rectangle serves
  // instead.
  TRect band = Control()->Layout()->BandOfRow(0);
  if (RectHasNoArea(band)) band = R;
  TcxCanvas* canvas = Canvas();
  canvas->PushClipRegion();
  canvas->ApplyClipRegion(new TcxRegion(R), rcmIntersect);
  PaintPair(canvas, band, pair.First, pair.Second);
  // Ends the clip opened above; the two calls must stay paired, or later painting would be
  // confined to this button.
  canvas->PopClipRegion();
}

void TcxPCOffice11Painter::PaintNavigatorButtonFrame(TRect& R, TcxPCNavigatorButtonState State) {
  // A disabled control greys the frames of its buttons, whatever state they are in.
  TColor c = !Control()->ControlEnabled() || State == nbsDisabled ? Office11DisabledArrowColor : Office11FrameColor();
  Canvas()->DrawTwoColorFrame(R, c, c, cxBordersAll, 1);
  R = Deflate(R, 1);
}
