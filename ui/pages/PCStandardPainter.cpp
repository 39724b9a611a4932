/*
 * Lays out, hit-tests and paints the parts that tab styles share: tab sizes, the navigator
 * buttons, the tab painting sequence and the page border. CalculateTabsAndButtonsArea reserves
 * room for the navigator and then stores the button rectangles, which painting, hit testing,
 * invalidation and popup placement read afterwards, so layout has to run before them. Painting
 * goes from front to back: buttons and tabs are cut out of the canvas clip once drawn, and the
 * control background is filled last. Sizes start from a table row chosen by style kind and pass
 * through virtual methods, so a style can replace one step and keep the rest. Start-up prepares
 * the shared colours before registering the styles.
 */
#include "ui/pages/PCStandardPainter.h"

#include <algorithm>
#include <memory>

#include "platform/gdi/Gdi.h"
#include "ui/foundation/painters/LookAndFeel.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/pages/PCButtonPainters.h"
#include "ui/pages/PCExtraFlatPainters.h"
#include "ui/pages/PCSlantedPainters.h"
#include "ui/pages/PCTabsPainter.h"
#include "ui/pages/TabLayout.h"
#include "ui/foundation/geometry/Geometry.h"

namespace {

// By style kind: tabs, buttons, flat buttons. Offsets are (top, bottom) for tabs on top.
struct TKindMetrics {
  // In the pairs below, index 0 is the normal look and index 1 the active look, because the result
  // of IsTabActiveLook is used directly as the index.
  int MinTabHeight, TabMetric;
  TcxPCWOffset ContentOffsets[2], ImageTextOffsets[2], ContentPadding[2], TextIndent[2];
  TcxPCDistance Spacing;
};
const TKindMetrics kKindMetrics[3] = {
    {18, 2, {{1, 0}, {1, 3}}, {{1, -1}, {1, 2}}, {{2, 2}, {4, 4}}, {{2, 2}, {4, 4}}, {0, 0}},
    {20, 4, {{-1, 1}, {-1, 1}}, {{0, 1}, {0, 1}}, {{3, 3}, {3, 3}}, {{3, 3}, {3, 3}}, {3, 3}},
    {20, 4, {{-1, 1}, {-1, 1}}, {{0, 1}, {0, 1}}, {{2, 2}, {4, 2}}, {{2, 2}, {3, 2}}, {10, 3}},
};

// An out-of-range kind falls back to the nearest row, so -1 reads the first row and 7 the third.
const TKindMetrics& Metrics(int Kind) { return kKindMetrics[std::clamp(Kind, 0, 2)]; }

// The glyph a navigator button shows, after the turn for tabs on the sides.
enum TGlyph { gLeft, gRight, gUp, gDown, gClose, gGo };

// The scroll buttons turn with the strip: on the sides nbTopLeft shows an up arrow and
// nbBottomRight a down arrow. nbClose is handled by the default branch.
TGlyph GlyphOf(TcxPCNavigatorButton Button, bool SideStrip) {
  switch (Button) {
    case nbTopLeft: return SideStrip ? gUp : gLeft;
    case nbBottomRight: return SideStrip ? gDown : gRight;
    case nbGoDialog: return gGo;
    default: return gClose;
  }
}

// The triangle sizes must agree with the scaling in PaintNavigatorGlyph, or centring goes off. A
// unit triangle spans 2 by 1, so scale 4 gives 2*4+1 = 9 by 1*4+1 = 5 pixels, and the go glyph at
// scale 3 gives 7 by 4.
TSize GlyphSize(TGlyph Glyph, bool SideStrip) {
  switch (Glyph) {
    case gClose: return SideStrip ? TSize(7, 8) : TSize(8, 7);
    case gGo: return TSize(7, 4);
    default: return SideStrip ? TSize(9, 5) : TSize(5, 9);
  }
}

// Holds plain clBtnFace until start-up replaces it. The palette handler does not recompute it,
// unlike the notebook colours below.
TColor gLightButtonFaceColor = clBtnFace;
std::array<TColor, 6> gOneNoteSchemeColors{clBtnShadow, clBtnShadow, static_cast<TColor>(0xFFFFFF),
                                           static_cast<TColor>(0x6A240A), clBtnFace, clBtnFace};
std::unique_ptr<TcxSystemPaletteChangedNotifier> gPaletteNotifier;

// Overwrites the shared array in place, so a caller that kept the reference from
// OneNoteSchemeColors sees the new values after a palette change. The literals use the COLORREF
// layout with red in the low byte: 0x9C613B has red 0x3B and blue 0x9C.
void ReadOneNoteSchemeColors() {
  auto c = [](unsigned v) { return static_cast<TColor>(v); };
  switch (CurrentOffice11ColorScheme()) {
    case ocsBlue: gOneNoteSchemeColors = {c(0x9C613B), c(0x9A3500), c(0xFFFFFF), c(0x800000), c(0xFFFFFF), c(0xF1A675)}; break;
    case ocsOlive: gOneNoteSchemeColors = {c(0x588060), c(0x6B7760), c(0xFFFFFF), c(0x385D3F), c(0xFFFFFF), c(0x8CC2B0)}; break;
    case ocsSilver: gOneNoteSchemeColors = {c(0x947C7C), c(0x927476), c(0xFFFFFF), c(0x6F4B4B), c(0xFFFFFF), c(0xCEB9BA)}; break;
    default: gOneNoteSchemeColors = {clBtnShadow, clBtnShadow, c(0xFFFFFF), c(0x6A240A), clBtnFace, clBtnFace}; break;
  }
}

// The nine styles in their order (the skins register theirs afterwards).
std::array<TcxPCPainterClass, 9> StandardStyles() {
  return {cxPCTabsStyle(),     cxPCButtonsStyle(), cxPCFlatButtonsStyle(),
          cxPCExtraFlatStyle(), cxPCUltraFlatStyle(), cxPCFlatStyle(),
          cxPCOffice11Style(),  cxPCSlantedStyle(),   cxPCOneNoteStyle()};
}

}  // namespace

TColor LightButtonFaceColor() { return gLightButtonFaceColor; }
const std::array<TColor, 6>& OneNoteSchemeColors() { return gOneNoteSchemeColors; }

// The colours are read before the styles are registered, so a painter of these styles finds them
// ready.
void PCPaintersUnitStartup() {
  win::COLORREF face = ColorToRGB(clBtnFace);
  // The cap keeps a channel inside one byte: 200 becomes 220, but 240 would become 260 and is held
  // at 255.
  auto raise = [](int c) { return std::min(c + 20, 255); };
  gLightButtonFaceColor = static_cast<TColor>(
      win::RGB(raise(win::GetRValue(face)), raise(win::GetGValue(face)), raise(win::GetBValue(face))));
  ReadOneNoteSchemeColors();
  gPaletteNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>(true);
  // The handler captures nothing and works on the namespace-level array, so it depends on no
  // painter being alive.
  gPaletteNotifier->OnPaletteChanged = [](TObject*) { ReadOneNoteSchemeColors(); };
  for (TcxPCPainterClass style : StandardStyles())
    TcxPCPaintersFactory::RegisterPainterClass(style);
}

void PCPaintersUnitShutdown() {
  // Uses the same list as start-up, so the set of styles unregistered matches the set passed for
  // registration. The notifier is released after that.
  for (TcxPCPainterClass style : StandardStyles())
    TcxPCPaintersFactory::UnregisterPainterClass(style);
  gPaletteNotifier.reset();
}

// ---- metrics ------------------------------------------------------------------------------------

int TcxPCStandardPainter::StyleMinTabHeight() { return Metrics(StyleKind()).MinTabHeight; }
int TcxPCStandardPainter::StyleTabMetric() { return Metrics(StyleKind()).TabMetric; }
int TcxPCStandardPainter::StyleMinTabWidth() { return 42; }
TColor TcxPCStandardPainter::ControlBackgroundColor() { return Control()->Color(); }
int TcxPCStandardPainter::DoubleClientShift() { return 2 * ClientShift(); }
int TcxPCStandardPainter::StyleSpacingUnit() { return 2; }

// This answer picks the column for content offsets, image and text offsets, padding and text
// indent together. A style that overrides it switches all four at once.
bool TcxPCStandardPainter::IsTabActiveLook(int TabVisibleIndex) { return IsSelected(TabVisibleIndex); }

TRect TcxPCStandardPainter::TabContentOffsets(int TabVisibleIndex) {
  // The pair's Left and Right carry top and bottom here. For kind 0 in the active look, {1, 3}
  // becomes a top offset of 1 and a bottom offset of 3.
  TcxPCWOffset o = Metrics(StyleKind()).ContentOffsets[IsTabActiveLook(TabVisibleIndex)];
  return TRect(0, o.Left, 0, o.Right);
}

TRect TcxPCStandardPainter::TabImageTextOffsets(int TabVisibleIndex) {
  TcxPCWOffset o = Metrics(StyleKind()).ImageTextOffsets[IsTabActiveLook(TabVisibleIndex)];
  return TRect(0, o.Left, 0, o.Right);
}

TcxPCWOffset TcxPCStandardPainter::TabSizeCorrection(int) { return {0, 0}; }

TcxPCWOffset TcxPCStandardPainter::TabContentPadding(int TabVisibleIndex) {
  return Metrics(StyleKind()).ContentPadding[IsTabActiveLook(TabVisibleIndex)];
}

TcxPCWOffset TcxPCStandardPainter::TabTextIndent(int TabVisibleIndex) {
  return Metrics(StyleKind()).TextIndent[IsTabActiveLook(TabVisibleIndex)];
}

TcxPCDistance TcxPCStandardPainter::TabSpacing() { return Metrics(StyleKind()).Spacing; }

int TcxPCStandardPainter::TabImageAreaWidth(int TabVisibleIndex) {
  // The test for -1 comes first so that TabHasImage is not called with an index that names no tab.
  bool tabHasImage = TabVisibleIndex == -1 || TabHasImage(TabVisibleIndex);
  // A tab without its own image still reserves the image space when the control rotates its tabs
  // and has images. Otherwise the result is the bare 12 pixels.
  if (!HasImages() || (!tabHasImage && !Control()->Rotate())) return 12;
  // With images 16 wide and no image border this gives 16 + 0 + 18 = 34.
  return ImageSize().cx + 2 * Control()->ImageBorder() + 18;
}

int TcxPCStandardPainter::MinTabWidth(int TabVisibleIndex) {
  return std::max(TabImageAreaWidth(TabVisibleIndex), StyleMinTabWidth());
}

// A positive width property wins outright and is not raised to the minimum. Otherwise the caption
// is added to the image area: 12 + 50 = 62 for a 50-pixel caption without image, while a 20-pixel
// caption gives 32 and is raised to the default minimum of 42.
int TcxPCStandardPainter::CalculateTabWidth(TcxTab* Tab) {
  if (Control()->TabWidthProperty() > 0) return Control()->TabWidthProperty();
  int index = Tab->VisibleIndex();
  int width = TabImageAreaWidth(index);
  if (!Tab->Caption().empty()) width += Control()->MeasureTabCaptionWidth(Tab);
  return std::max(width, MinTabWidth(index));
}

// The base shape needs no room beyond the tab rectangles. A style whose tabs reach outside them
// reports it here, as for tabs on top, and the area calculation rotates it.
void TcxPCStandardPainter::TabShapeExtents(TRect& Extents) { Extents = TRect(); }

int TcxPCStandardPainter::TabContentHeight() {
  // The taller of image and caption decides: an image 16 high without border needs 22, a caption
  // 15 high needs 23, so the result is 23.
  int height = HasImages() ? ImageSize().cy + 2 * Control()->ImageBorder() + 6 : 0;
  return std::max(height, MaxCaptionHeight() + 8);
}

int TcxPCStandardPainter::NormalTabHeight() {
  int height = std::max(TabContentHeight(), StyleMinTabHeight());
  // Rotated tabs with images get an even remainder, so the margins on both sides of the image can
  // be equal. A height of 23 with an image 16 high leaves 7 and is raised to 24.
  if (Control()->Rotate() && HasImages() && (height - ImageSize().cy) % 2 != 0) ++height;
  // The height property is a lower bound, unlike the width property, which replaces the computed
  // width. It is applied after the parity step.
  return std::max(height, Control()->TabHeightProperty());
}

void TcxPCStandardPainter::SetTabImageTextRects(int TabVisibleIndex, const TRect& ImageRect, const TRect& TextRect) {
  // There is one slot for the whole painter, so each call replaces the previous tab's rectangles.
  // Check the stored index before using them for a particular tab.
  FStoredRects.TabVisibleIndex = TabVisibleIndex;
  FStoredRects.ImageRect = ImageRect;
  FStoredRects.TextRect = TextRect;
}

// ---- the tab area and the navigator ------------------------------------------------------------

bool TcxPCStandardPainter::NavigatorAtFarEnd() {
  TcxPCNavigatorPosition p = Control()->NavigatorPosition();
  // The same position can mean different ends: npRightTop is the far end of a horizontal strip but
  // the near end of a side strip, where top and bottom decide.
  if (IsSideStrip()) return p == npLeftBottom || p == npRightBottom;
  return p == npRightTop || p == npRightBottom;
}

// The two orders keep the close button at the outer edge and the go-dialog button next to the
// tabs, whichever end is used. The arrows are not mirrored, so back still comes before forward.
// The bounds stay empty until LayoutNavigatorButtons fills them.
void TcxPCStandardPainter::NavigatorButtonSet(TcxPCNavigatorButtons Buttons, TcxPCNavigatorButtonPositions& Positions) {
  static constexpr TcxPCNavigatorButton kAtStart[] = {nbClose, nbTopLeft, nbBottomRight, nbGoDialog};
  static constexpr TcxPCNavigatorButton kAtEnd[] = {nbGoDialog, nbTopLeft, nbBottomRight, nbClose};
  Positions.clear();
  for (TcxPCNavigatorButton b : NavigatorAtFarEnd() ? kAtEnd : kAtStart)
    if (Buttons.Contains(b)) Positions.push_back({b, TRect()});
}

// Builds the real button order first because the spacing depends on each neighbouring pair. On a
// horizontal strip with the default lengths, all four buttons take 20 + 20 + 20 + 12 = 72 plus
// three spacings; nothing is added after the last one.
int TcxPCStandardPainter::NavigatorLength(TcxPCNavigatorButtons Buttons) {
  TcxPCNavigatorButtonPositions queue;
  NavigatorButtonSet(Buttons, queue);
  int length = 0;
  for (std::size_t i = 0; i < queue.size(); ++i) {
    length += NavigatorButtonLength(queue[i].Button);
    if (i + 1 < queue.size()) length += NavigatorButtonSpacing(queue[i].Button, queue[i + 1].Button);
  }
  return length;
}

int TcxPCStandardPainter::NavigatorWidth(TcxPCNavigatorButtons Buttons) {
  int length = NavigatorLength(Buttons);
  // Without buttons the end offset and the gap to the tabs are dropped too, so the tabs get the
  // full strip.
  return length == 0 ? 0 : length + NavigatorEndOffset() + NavigatorTabsGap();
}

// Extent is the size across the strip and length the size along it. On a side strip the extent is
// therefore the button's width.
int TcxPCStandardPainter::NavigatorButtonExtent() { return 20; }

int TcxPCStandardPainter::NavigatorButtonLength(TcxPCNavigatorButton Button) {
  if (Button == nbGoDialog) return IsSideStrip() ? 13 : 12;
  return 20;
}

// The length runs along the strip and the extent across it. At the far end, and for tabs at the
// bottom or right, the position is measured back from the control's size: with width 300, length
// 72 and an end offset of 2, the area starts at 300 - 72 - 2 = 226.
void TcxPCStandardPainter::PlaceNavigatorArea(TcxPCNavigatorButtons Buttons) {
  int e = NavigatorButtonExtent(), l = NavigatorLength(Buttons);
  int w = Control()->Width(), h = Control()->Height();
  TcxTabPosition position = Control()->TabPosition();
  int left, top;
  if (IsSideStrip()) {
    left = position == tpLeft ? NavigatorEdgeOffset() : w - e - NavigatorEdgeOffset();
    top = NavigatorAtFarEnd() ? h - l - NavigatorEndOffset() : NavigatorEndOffset();
    FNavigatorArea = TRect(left, top, left + e, top + l);
  } else {
    left = NavigatorAtFarEnd() ? w - l - NavigatorEndOffset() : NavigatorEndOffset();
    top = position == tpTop ? NavigatorEdgeOffset() : h - e - NavigatorEdgeOffset();
    FNavigatorArea = TRect(left, top, left + l, top + e);
  }
}

void TcxPCStandardPainter::LayoutNavigatorButtons(TcxPCNavigatorButtons Buttons) {
  if (Buttons.Empty()) {
    // Both fields are reset together. NavigatorShown looks at the button list and repainting uses
    // the area, so leaving either one behind would keep a navigator that is gone.
    FNavigatorButtons.clear();
    FNavigatorArea = TRect();
    return;
  }
  // The area has to be placed first, since the buttons are laid out from its top left corner. The
  // loop uses the same lengths and spacings as NavigatorLength, so the last button ends exactly at
  // the area's end.
  PlaceNavigatorArea(Buttons);
  NavigatorButtonSet(Buttons, FNavigatorButtons);
  int e = NavigatorButtonExtent();
  TPoint p(FNavigatorArea.Left, FNavigatorArea.Top);
  for (std::size_t i = 0; i < FNavigatorButtons.size(); ++i) {
    TcxPCNavigatorButtonPosition& b = FNavigatorButtons[i];
    int l = NavigatorButtonLength(b.Button);
    int spacing = i + 1 < FNavigatorButtons.size() ? NavigatorButtonSpacing(b.Button, FNavigatorButtons[i + 1].Button) : 0;
    if (IsSideStrip()) {
      b.Bounds = TRect(p.X, p.Y, p.X + e, p.Y + l);
      p.Y += l + spacing;
    } else {
      b.Bounds = TRect(p.X, p.Y, p.X + l, p.Y + e);
      p.X += l + spacing;
    }
  }
}

// The parameter hides the Metrics function of the same name inside this body. Extents are
// expressed for tabs on top and rotated to the actual position before they reduce the area.
void TcxPCStandardPainter::CalculateTabsAndButtonsArea(TcxPCNavigatorButtons Buttons, TcxPCTabsAreaMetrics& Metrics) {
  TcxTabPosition position = Control()->TabPosition();
  TRect shapes;
  TabShapeExtents(shapes);
  TRect area = ReduceRectByExtents(TRect(0, 0, Control()->Width(), Control()->Height()),
                                   RotateRectForTabPosition(shapes, position));
  // The selected tab's expansion counts only under the reserved flag, which nothing sets.
  TRect expansion = ParentInfo()->ParentReservedFlag() ? SelectedTabExpansion() : TRect();
  int navigator = NavigatorWidth(Buttons);
  if (navigator > 0) {
    // With a navigator, the expansion across the strip is taken off here and the two ends are
    // handled separately below.
    area = ReduceRectByExtents(area, RotateRectForTabPosition(TRect(0, expansion.Top, 0, 0), position));
    // At the navigator's end its width takes the place of the expansion; the other end keeps its
    // expansion. With a 300-pixel control, an 80-pixel navigator at the far end and no other
    // extents, the tabs get 0 to 220.
    TRect ends(NavigatorAtFarEnd() ? expansion.Left : navigator, 0, NavigatorAtFarEnd() ? navigator : expansion.Right, 0);
    // On the sides the near end is the top and the far end the bottom, so the two values move from
    // left and right to top and bottom.
    if (IsSideStrip()) ends = TRect(0, ends.Left, 0, ends.Right);
    area = ReduceRectByExtents(area, ends);
  } else {
    area = ReduceRectByExtents(area, RotateRectForTabPosition(expansion, position));
  }
  Metrics.TabsAreaRect = area;
  Metrics.RowLength = IsSideStrip() ? area.Bottom - area.Top : area.Right - area.Left;
  Metrics.StartPoint = TPoint(area.Left, area.Top);
  Metrics.EndPoint = TPoint(area.Right, area.Bottom);
  Metrics.FirstBandExtension = 0;
  Metrics.SecondBandExtension = 0;
  Metrics.BandGap = TabSpacing().dh;
  // Measuring the tab area also refreshes the stored button rectangles, so both come from the same
  // set of buttons.
  LayoutNavigatorButtons(Buttons);
}

// Right and bottom edges are exclusive, so a point on the border between two touching buttons
// belongs to the second one. When nothing is hit, Button is left unchanged.
bool TcxPCStandardPainter::NavigatorButtonAt(int X, int Y, TcxPCNavigatorButton& Button) {
  for (const TcxPCNavigatorButtonPosition& b : FNavigatorButtons)
    if (X >= b.Bounds.Left && X < b.Bounds.Right && Y >= b.Bounds.Top && Y < b.Bounds.Bottom) {
      Button = b.Button;
      return true;
    }
  return false;
}

// Gives the bounds of the go-dialog button alone, not of the whole navigator, and an empty
// rectangle when that button is absent. NavigatorArea covers the whole.
TRect TcxPCStandardPainter::NavigatorButtonsRect() {
  for (const TcxPCNavigatorButtonPosition& b : FNavigatorButtons)
    if (b.Button == nbGoDialog) return b.Bounds;
  return TRect();
}

// Aligns the popup with the go-dialog button and opens it away from the strip's edge. For tabs on
// top with the navigator on the right, a button at (280, 2, 292, 22) and a popup 100 wide give x =
// 292 - 100 = 192 and y = 22. Without the button the default point is returned.
TPoint TcxPCStandardPainter::PopupPointFor(int Width, int Height) {
  TRect b = NavigatorButtonsRect();
  if (RectHasNoArea(b)) return TPoint();
  TcxTabPosition position = Control()->TabPosition();
  TcxPCNavigatorPosition n = Control()->NavigatorPosition();
  bool rightAligned = position == tpRight || (!IsSideStrip() && (n == npRightTop || n == npRightBottom));
  bool upwards = position == tpBottom || (IsSideStrip() && (n == npLeftBottom || n == npRightBottom));
  return TPoint(rightAligned ? b.Right - Width : b.Left, upwards ? b.Top - Height : b.Bottom);
}

// A zero size yields the bare anchor corner of the button, which a caller can use before the
// popup's size is known.
TPoint TcxPCStandardPainter::GoDialogPopupPoint() { return PopupPointFor(0, 0); }

void TcxPCStandardPainter::InvalidateNavigatorButton(TcxPCNavigatorButton Button, TcxPCNavigatorButtonState) {
  for (const TcxPCNavigatorButtonPosition& b : FNavigatorButtons)
    if (b.Button == Button) InvalidateControlRect(b.Bounds);
}

void TcxPCStandardPainter::InvalidateNavigatorArea() {
  if (NavigatorShown()) InvalidateControlRect(FNavigatorArea);
}

// ---- navigator buttons ----------------------------------------------------------------------------

TColor TcxPCStandardPainter::NavigatorButtonColor(TcxPCNavigatorButtonState) { return clBtnFace; }

TColor TcxPCStandardPainter::NavigatorArrowColor(TcxPCNavigatorButtonState State) {
  return State == nbsHotTrack ? HotTextColor() : clBtnText;
}

// A disabled control disables the glyph even if the button's own state is not nbsDisabled. The
// colours are filled in either way, but PaintNavigatorGlyph ignores them for a disabled glyph.
bool TcxPCStandardPainter::NavigatorButtonInfo(TcxPCNavigatorButton Button, TcxPCNavigatorGlyphInfo& Info) {
  TcxPCNavigatorButtonState state = ButtonState(Button);
  Info.FillColor = Info.LineColor = NavigatorArrowColor(state);
  Info.Enabled = Control()->ControlEnabled() && state != nbsDisabled;
  Info.Thin = false;
  return Info.Enabled;
}

void TcxPCStandardPainter::NavigatorGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset) {
  CentredGlyphOffset(Button, Offset);
}

// The offset is relative to the whole button, frame included. A left arrow of 5 by 9 in a 20 by 20
// button lands at (7, 5) after integer division. The go glyph sits one pixel lower than centred,
// and when pressed it moves down but not sideways.
void TcxPCStandardPainter::CentredGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset) {
  bool side = IsSideStrip();
  int e = NavigatorButtonExtent(), l = NavigatorButtonLength(Button);
  TSize button = side ? TSize(e, l) : TSize(l, e);
  TSize glyph = GlyphSize(GlyphOf(Button, side), side);
  Offset = TPoint((button.cx - glyph.cx) / 2, (button.cy - glyph.cy) / 2);
  if (Button == nbGoDialog) ++Offset.Y;
  if (ButtonState(Button) == nbsPressed) {
    if (Button != nbGoDialog) ++Offset.X;
    ++Offset.Y;
  }
}

// Alternative to CentredGlyphOffset with set positions that ignore the button's size, so a style
// that changes the button lengths must check that these still fit. Here pressing moves each glyph
// both right and down.
void TcxPCStandardPainter::FixedGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset) {
  bool side = IsSideStrip();
  switch (GlyphOf(Button, side)) {
    case gLeft: Offset = TPoint(6, 5); break;
    case gRight: Offset = TPoint(8, 5); break;
    case gUp:
    case gDown: Offset = TPoint(5, 7); break;
    case gClose: Offset = TPoint(5, 5); break;
    case gGo: Offset = side ? TPoint(6, 4) : TPoint(2, 8); break;
  }
  if (ButtonState(Button) == nbsPressed) Offset = TPoint(Offset.X + 1, Offset.Y + 1);
}

void TcxPCStandardPainter::PaintNavigatorGlyph(TcxPCNavigatorButton Button, const TcxPCNavigatorGlyphInfo& Info,
                                               const TPoint& Origin) {
  bool side = IsSideStrip();
  TGlyph glyph = GlyphOf(Button, side);
  TcxCanvas* canvas = Canvas();
  auto draw = [&](TPoint o, TColor Fill, TColor Line) {
    if (glyph == gClose) {
      struct TLine {
        int x0, y0, x1, y1;
      };
      static constexpr TLine kBold[] = {{1, 0, 8, 7}, {0, 0, 8, 8}, {0, 1, 7, 8}, {0, 7, 7, 0}, {0, 8, 8, 0}, {1, 8, 8, 1}};
      // The thin cross doubles its strokes vertically on side strips and horizontally otherwise;
      // the two tables are each other with x and y exchanged.
      static constexpr TLine kThinSide[] = {{0, 0, 6, 6}, {0, 1, 6, 7}, {0, 6, 6, 0}, {0, 7, 6, 1}};
      static constexpr TLine kThin[] = {{1, 0, 7, 6}, {0, 0, 6, 6}, {0, 6, 6, 0}, {1, 6, 7, 0}};
      const TLine* lines = !Info.Thin ? kBold : side ? kThinSide : kThin;
      int count = !Info.Thin ? 6 : 4;
      for (int i = 0; i < count; ++i) {
        const TPoint points[] = {{o.X + lines[i].x0, o.Y + lines[i].y0}, {o.X + lines[i].x1, o.Y + lines[i].y1}};
        DrawPolyline(points, 2, canvas, Line);
      }
      return;
    }
    // Unit triangles scaled by the glyph's size less one.
    int scale = glyph == gGo ? 3 : 4;
    static constexpr TPoint kUp[] = {{0, 1}, {1, 0}, {2, 1}};
    static constexpr TPoint kDown[] = {{0, 0}, {2, 0}, {1, 1}};
    static constexpr TPoint kLeft[] = {{1, 0}, {1, 2}, {0, 1}};
    static constexpr TPoint kRight[] = {{0, 0}, {1, 1}, {0, 2}};
    // The go glyph shares the downward triangle with gDown and differs in scale alone.
    const TPoint* unit = glyph == gUp ? kUp : glyph == gLeft ? kLeft : glyph == gRight ? kRight : kDown;
    win::POINT points[3];
    // A right arrow at origin (7, 5) with scale 4 gets the corners (7, 5), (11, 9) and (7, 13),
    // which is 5 columns by 9 rows.
    for (int i = 0; i < 3; ++i) points[i] = {o.X + unit[i].X * scale, o.Y + unit[i].Y * scale};
    canvas->ActiveBrush()->SetStyle(bsSolid);
    canvas->ActiveBrush()->SetColor(Fill);
    canvas->ActivePen()->SetColor(Line);
    canvas->Canvas()->Polygon(points, 3);
  };
  if (Info.Enabled) {
    draw(Origin, Info.FillColor, Info.LineColor);
  } else {
    // The highlight copy goes first, one pixel down and right, so the shadow copy covers the
    // overlap and leaves a light edge. Swapping the two calls would lose the embossed look.
    draw(TPoint(Origin.X + 1, Origin.Y + 1), clBtnHighlight, clBtnHighlight);
    draw(Origin, clBtnShadow, clBtnShadow);
  }
  canvas->ActiveBrush()->SetStyle(bsSolid);
}

void TcxPCStandardPainter::PaintBevelFrame(const TRect& R, bool Pressed, bool Thin) {
  // Right and bottom are exclusive, so the last pixels lie at Rt - 1 and B - 1. The top-left
  // strokes stop one pixel short and leave the shared corners to the bottom-right strokes: for a
  // 20 by 20 rectangle at the origin, the light line ends at (18, 0) and the dark one at (19, 0).
  int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  TcxCanvas* canvas = Canvas();
  auto line = [&](std::initializer_list<TPoint> Points, TColor Colour) {
    DrawPolyline(Points.begin(), static_cast<int>(Points.size()), canvas, Colour);
  };
  if (Thin) {
    TColor light = Pressed ? cl3DDkShadow : cl3DLight, dark = Pressed ? cl3DLight : cl3DDkShadow;
    line({{L, B - 2}, {L, T}, {Rt - 2, T}}, light);
    line({{L, B - 1}, {Rt - 1, B - 1}, {Rt - 1, T}}, dark);
    return;
  }
  // c1 and c2 are the outer and inner top-left strokes, c3 and c4 the outer and inner bottom-right
  // ones. Pressing exchanges c1 with c4 and c2 with c3.
  TColor c1 = Pressed ? clBtnShadow : cl3DLight, c2 = Pressed ? cl3DDkShadow : clBtnHighlight,
         c3 = Pressed ? clBtnHighlight : cl3DDkShadow, c4 = Pressed ? cl3DLight : clBtnShadow;
  line({{L, B - 2}, {L, T}, {Rt - 2, T}}, c1);
  line({{L + 1, B - 3}, {L + 1, T + 1}, {Rt - 3, T + 1}}, c2);
  line({{L, B - 1}, {Rt - 1, B - 1}, {Rt - 1, T}}, c3);
  line({{L + 1, B - 2}, {Rt - 2, B - 2}, {Rt - 2, T + 1}}, c4);
}

void TcxPCStandardPainter::PaintNavigatorButtonFrame(TRect& R, TcxPCNavigatorButtonState State) {
  PaintBevelFrame(R, State == nbsPressed, false);
  // Shrinks the rectangle by the thickness of the two-pixel bevel, because the caller fills what
  // remains. An override with another frame must shrink R to match, or the fill covers the frame.
  R = TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
}

void TcxPCStandardPainter::FillNavigatorButton(const TRect& R, TcxPCNavigatorButtonState State) {
  Canvas()->FillRectWithColor(R, NavigatorButtonColor(State));
}

void TcxPCStandardPainter::PaintNavigatorButton(TcxPCNavigatorButton Button, const TRect& R) {
  TcxPCNavigatorButtonState state = ButtonState(Button);
  TRect inner = R;
  PaintNavigatorButtonFrame(inner, state);
  FillNavigatorButton(inner, state);
  TcxPCNavigatorGlyphInfo info;
  NavigatorButtonInfo(Button, info);
  TPoint offset;
  NavigatorGlyphOffset(Button, offset);
  // The glyph is placed from the outer rectangle, not the shrunken one, since the offsets are
  // computed for the full button.
  PaintNavigatorGlyph(Button, info, TPoint(R.Left + offset.X, R.Top + offset.Y));
}

void TcxPCStandardPainter::PaintNavigatorButtons() {
  TcxCanvas* canvas = Canvas();
  for (const TcxPCNavigatorButtonPosition& b : FNavigatorButtons) {
    if (canvas->IsRectVisible(b.Bounds)) {
      canvas->PushClipRegion();
      PaintNavigatorButton(b.Button, b.Bounds);
      canvas->PopClipRegion();
    }
    // Done for buttons outside the visible part as well, and after the pop so that it lasts. It
    // keeps whatever is painted later from covering the button.
    canvas->ExcludeRectFromClip(b.Bounds);
  }
}

// ---- tabs ---------------------------------------------------------------------------------------

void TcxPCStandardPainter::DrawTab(int TabVisibleIndex) {
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  TcxCanvas* canvas = Canvas();
  std::unique_ptr<TcxRegion> region = TabRegion(TabVisibleIndex);
  SaveClipRegion();
  // The region stays owned here because it is needed again to cut the tab out of the clip; the
  // last call hands it over with release.
  canvas->ApplyClipRegion(region.get(), TabClipOperation(TabVisibleIndex), false);
  // The user's handler is asked while the tab's clip is in force, and not at all unless owner
  // drawing is on. If it draws the tab, the standard steps are skipped.
  bool userDrawn = IsOwnerDrawing() && UserDrawsTab(TabVisibleIndex);
  if (!userDrawn) {
    tab->EnsurePaintBitmap();
    try {
      // The order is background, then image and text, then the frame, so a later step may paint
      // over an earlier one.
      if (IsNativePainting()) PaintThemedTabBackground(tab, TabVisibleIndex);
      PaintTabImageAndText(tab, TabVisibleIndex);
      PaintTabFrame(tab, TabVisibleIndex);
    } catch (...) {
      // If a step throws, the bitmap and the saved clip must be undone before the exception moves
      // on, otherwise later painting would stay confined to this tab.
      tab->FreePaintBitmap();
      RestoreClipRegion();
      throw;
    }
    tab->FreePaintBitmap();
  }
  // The clip is restored before the tab is cut out below; the other way round, the restore would
  // discard the cut.
  RestoreClipRegion();
  if (userDrawn || !KeepsTabInClip(TabVisibleIndex)) {
    NotifyTabPainted(TabVisibleIndex);
    canvas->ApplyClipRegion(region.release(), rcmDifference);
  } else {
    ExcludeTabContentFromClip(TabVisibleIndex);
  }
}

void TcxPCStandardPainter::PaintTabs() {
  int first, last;
  Control()->Layout()->PlacedTabRange(first, last);
  // A negative first index is raised to 0, and a last index below it draws nothing.
  for (int i = std::max(first, 0); i <= last; ++i) DrawTab(i);
}

void TcxPCStandardPainter::PaintThemedTabBackground(TcxTab*, int) {}

void TcxPCStandardPainter::PaintTabFocusRect(int TabVisibleIndex, const TRect& R) {
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  TRect clipped = tab->ClippedRect();
  if (!tab->IsSelectedTab() || !tab->RealEnabled() || !Control()->Focused() || RectHasNoArea(clipped) ||
      Control()->CueHidden(win::UISF_HIDEFOCUS))
    return;
  TcxCanvas* canvas = Canvas();
  SaveClipRegion();
  // Replaces the clip rather than narrowing it, so the focus rectangle can appear inside a tab
  // whose area has already been cut out.
  canvas->ApplyClipRegion(new TcxRegion(clipped), rcmCopy);
  win::RECT r{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  canvas->ActivePen()->SetColor(Control()->Font()->Color());
  // DrawFocusRect combines a dotted pattern with the pixels below, so fixed black and white are
  // set instead of relying on colours left over from drawing text.
  win::SetTextColor(canvas->DeviceContext(), 0);
  win::SetBkColor(canvas->DeviceContext(), 0xFFFFFF);
  win::DrawFocusRect(canvas->DeviceContext(), &r);
  RestoreClipRegion();
}

void TcxPCStandardPainter::RepaintTab(int TabVisibleIndex, TcxPCTabPropertyChanged) {
  // Vertical captions are kept as a bitmap, which is dropped whatever property changed, so the
  // next paint builds it afresh.
  if (cxPCHasVerticalText(Control()->TabPosition(), Control()->Rotate()))
    VisibleTab(TabVisibleIndex)->FreeRotatedTextBitmap();
  InvalidateTabRect(TabVisibleIndex);
}

// ---- the control and the page border --------------------------------------------------------------

void TcxPCStandardPainter::PaintControl() {
  // The content comes before the background and relies on painted buttons and tabs being cut out
  // of the clip. Without those cuts, the fill below would erase them.
  PaintContent();
  TRect bounds(0, 0, Control()->Width(), Control()->Height());
  if (IsNativePainting() && Control()->ParentBackground())
    Control()->DrawParentBackground(Canvas()->DeviceContext(), bounds);
  else
    Canvas()->FillRectWithColor(bounds, ControlBackgroundColor());
}

void TcxPCStandardPainter::PageBorderBounds(TRect& R) {
  R = PageFrameBounds();
  // Keeps the frame from collapsing in a very small control: with a client shift of 2, both
  // dimensions are at least 4, enough for two pixels of border on each side. Left and top stay
  // put, and right and bottom move out.
  int least = DoubleClientShift();
  R.Right = std::max(R.Right, R.Left + least);
  R.Bottom = std::max(R.Bottom, R.Top + least);
}

void TcxPCStandardPainter::PaintFrameBorder() {
  TRect r;
  PageBorderBounds(r);
  PaintPageBorder(r);
}

void TcxPCStandardPainter::PaintPageBorder(const TRect& R) {
  TcxCanvas* canvas = Canvas();
  // Two nested one-pixel frames make a border of 2, equal to the default ClientShift. A style with
  // another border thickness should keep the two in step.
  canvas->DrawTwoColorFrame(R, clBtnHighlight, cl3DDkShadow, cxBordersAll, 1);
  canvas->DrawTwoColorFrame(TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1), cl3DLight, clBtnShadow,
                            cxBordersAll, 1);
}

// ---- colours --------------------------------------------------------------------------------------

TColor TcxPCStandardPainter::LightenColor(TColor Colour, int Percent) {
  // Converts to hue, saturation and value, scales the value and converts back. (100, 50, 50)
  // raised by 20 percent gives about (120, 60, 60). System colours are resolved to real channels
  // first.
  win::COLORREF rgb = ColorToRGB(Colour);
  long double r = win::GetRValue(rgb), g = win::GetGValue(rgb), b = win::GetBValue(rgb);
  long double max = std::max({r, g, b}), min = std::min({r, g, b});
  long double v = max * 100 / 255;
  // Value and saturation run from 0 to 100. Black is treated separately to avoid dividing by a
  // zero maximum.
  long double s = max == 0 ? 0 : 100 - min * 100 / max;
  long double h = 0;
  // Greys have no saturation, and their hue formula would divide by max - min = 0, so the hue
  // stays 0.
  if (s != 0) {
    if (r == max)
      h = (g - b) * 60 / (max - min);
    else if (g == max)
      h = (b - r) * 60 / (max - min) + 120;
    else
      h = (r - g) * 60 / (max - min) + 240;
    // A red maximum with more blue than green gives a negative angle: (100, 50, 75) yields -30,
    // which becomes 330.
    if (h < 0) h += 360;
  }
  // The value stops at 100, so a colour that already has a channel at 255 gets no brighter, and
  // white stays white.
  v = std::min<long double>(v * (100 + Percent) / 100, 100);
  if (v == 0) return static_cast<TColor>(0);
  // top is the new largest channel, low the smallest and d the span between them; the branches
  // below place the middle channel by hue. At hue 330 with top 100 and low 50, blue is 100 - 50 *
  // 30 / 60 = 75.
  long double top = v * 255 / 100, low = top * (100 - s) / 100, d = top - low;
  long double R, G, B;
  if (h <= 60) {
    R = top, G = low + d * h / 60, B = low;
  } else if (h <= 120) {
    R = top - d * (h - 60) / 60, G = top, B = low;
  } else if (h <= 180) {
    R = low, G = top, B = low + d * (h - 120) / 60;
  } else if (h <= 240) {
    R = low, G = top - d * (h - 180) / 60, B = top;
  } else if (h <= 300) {
    R = low + d * (h - 240) / 60, G = low, B = top;
  } else {
    R = top, G = low, B = top - d * (h - 300) / 60;
  }
  // The casts cut off fractions, so a channel can come out one lower than a rounded result.
  return static_cast<TColor>(win::RGB(static_cast<int>(R), static_cast<int>(G), static_cast<int>(B)));
}
