/*
 * Measures and paints a tab control for its styles: bands from the layout become page rectangles,
 * tabs and page are painted through virtual slots, and a registry at the end hands out painter
 * classes. Extents are held as if the tabs were on top and turned to the real position only when a
 * rectangle is built. For one tab, PaintTabImageAndText prepares the font, stores the image and
 * text rectangles in FTabImageAndTextData, draws both and then takes them out of the clip. The
 * routines it calls read that shared record, so this order must stay.
 */
#include "ui/pages/PCPainter.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "ui/foundation/themes/ThemeManager.h"
#include "ui/pages/PCImageList.h"
#include "ui/pages/PCStrings.h"
#include "ui/pages/TabLayout.h"
#include "ui/foundation/geometry/Geometry.h"

namespace {

constexpr win::UINT kTabTextFlags = win::DT_SINGLELINE | win::DT_END_ELLIPSIS;  // 0x8020

// The width DrawText gives a single line, accelerator marks taken out.
int SingleLineWidth(TcxCanvas* ACanvas, const String& Text) {
  // DT_CALCRECT only measures, in the font the device context holds, so the tab's font has to be
  // prepared on the canvas beforehand.
  win::RECT r{0, 0, 0, 0};
  win::DrawText(ACanvas->DeviceContext(), Text.c_str(), -1, &r, win::DT_SINGLELINE | win::DT_CALCRECT);
  return r.right - r.left;
}

// Starts of the code points, and the end.
std::vector<std::size_t> CharacterBounds(const String& Text) {
  std::vector<std::size_t> bounds;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so a cut at a bound
  // never splits one. A two-byte letter followed by "a" gives 0, 2 and the end, 3.
  for (std::size_t i = 0; i < Text.size(); ++i)
    if ((static_cast<unsigned char>(Text[i]) & 0xC0) != 0x80) bounds.push_back(i);
  bounds.push_back(Text.size());
  return bounds;
}

// The caption shortened with an end ellipsis to fit Room; its width, or 0 when nothing fits or
// only the accelerator mark would stand before the ellipsis.
int FitCaption(TcxCanvas* ACanvas, const String& Caption, int Room) {
  int full = SingleLineWidth(ACanvas, Caption);
  if (full <= Room) return full;
  std::vector<std::size_t> bounds = CharacterBounds(Caption);
  // The longest cut is tried first. "Tabs" has the bounds 0 to 4, so n starts at 3 and the trials
  // are "Tab...", "Ta...", "T..." and a bare "...", which still counts as a fit.
  for (std::size_t n = bounds.size() - 1; n-- > 0;) {
    String shortened = Caption.substr(0, bounds[n]) + "...";
    int width = SingleLineWidth(ACanvas, shortened);
    if (width <= Room) return shortened == "&..." ? 0 : width;
  }
  return 0;
}

}  // namespace

// ---- TcxPCPainterParentInfo -----------------------------------------------------------------------

TRect TcxPCPainterParentInfo::ParentFirstBand() { return FControl->Layout()->FirstBand(); }
TRect TcxPCPainterParentInfo::ParentSecondBand() { return FControl->Layout()->SecondBand(); }
int TcxPCPainterParentInfo::ParentRowCount() { return FControl->Layout()->RowCount(); }
int TcxPCPainterParentInfo::ParentTopRowCount() { return FControl->Layout()->TopRowCount(); }
TcxPCNavigatorButtons TcxPCPainterParentInfo::ParentNavigatorButtons() {
  return FControl->Layout()->NavigatorButtons();
}

// Converts the visible index to the tab's own index, which is what TabPage takes; hidden tabs make
// the two differ.
TControl* TcxPCPainterParentInfo::ParentTabPage(int TabVisibleIndex) {
  return FControl->TabPage(VisibleTabAt(TabVisibleIndex)->Index());
}

TColor TcxPCPainterParentInfo::ParentTabColor(int TabVisibleIndex) {
  TColor result = VisibleTabAt(TabVisibleIndex)->Color();
  // The tab's own colour wins. The page's colour needs both permission, from the option or the
  // painter, and a page that does not follow its parent. If clDefault comes out, neither gave a
  // colour and the caller has to choose one.
  if (result != clDefault) return result;
  TControl* page = ParentTabPage(TabVisibleIndex);
  if (page && (ParentOptions().Contains(pcoUsePageColorForTab) || FPainter->UsesPageColorForTabs()) &&
      !page->ParentColor())
    result = page->Color();
  return result;
}

bool TcxPCPainterParentInfo::ParentRowsOnBothSides() {
  // For tpTop and tpLeft the top rows are on the home side, so a row outside them stands opposite;
  // for the other two positions a top row is itself the one opposite. With three rows, two of them
  // top rows, both tests give true; with three top rows only tpBottom and tpRight do.
  TcxTabPosition position = ParentTabPosition();
  if (position == tpTop || position == tpLeft) return ParentTopRowCount() != ParentRowCount();
  return ParentTopRowCount() != 0;
}

// ---- turning rectangles ---------------------------------------------------------------------------

TRect RotateRectForTabPosition(const TRect& R, TcxTabPosition Position) {
  // R holds distances from four edges, not a place. Top is the depth on the tabs' side, so it
  // moves to the side the tabs are on: (1, 20, 3, 4) becomes (20, 3, 4, 1) for tpLeft, (4, 1, 20,
  // 3) for tpRight and (3, 4, 1, 20) for tpBottom.
  switch (Position) {
    case tpTop: return R;
    case tpBottom: return TRect(R.Right, R.Bottom, R.Left, R.Top);
    case tpLeft: return TRect(R.Top, R.Right, R.Bottom, R.Left);
    case tpRight: return TRect(R.Bottom, R.Left, R.Top, R.Right);
  }
  return R;
}

TRect RotateRectBackForTabPosition(const TRect& R, TcxTabPosition Position) {
  // Left and right undo each other, while top and bottom are their own inverses.
  switch (Position) {
    case tpLeft: return RotateRectForTabPosition(R, tpRight);
    case tpRight: return RotateRectForTabPosition(R, tpLeft);
    default: return RotateRectForTabPosition(R, Position);
  }
}

TRect ReduceRectByExtents(const TRect& R, const TRect& Extents) {
  // Right and Bottom of Extents count inwards from the far edges. Extents larger than R give an
  // inverted rectangle, which PageClientBounds and PageFrameBounds correct afterwards.
  return TRect(R.Left + Extents.Left, R.Top + Extents.Top, R.Right - Extents.Right, R.Bottom - Extents.Bottom);
}

// ---- TcxPCCustomPainter: the slots ----------------------------------------------------------------

TcxPCCustomPainter::TcxPCCustomPainter(IcxPCPainterControl* AControl)
    : FControl(AControl), FParentInfo(std::make_unique<TcxPCPainterParentInfo>(AControl, this)) {}

TcxPCCustomPainter::~TcxPCCustomPainter() = default;

TRect TcxPCCustomPainter::TabRectAdjustment(int) { return TRect(); }
void TcxPCCustomPainter::PaintPageBackgroundForChild(win::HDC, TControl*) {}

void TcxPCCustomPainter::FillPageArea() {
  TcxCanvas* canvas = Canvas();
  canvas->ActiveBrush()->SetStyle(bsSolid);
  canvas->ActiveBrush()->SetColor(PageColor());
  canvas->Canvas()->FillRect(PageClientBounds());
}

void TcxPCCustomPainter::PaintPageFrame() { FillPageArea(); }
int TcxPCCustomPainter::NavigatorButtonSpacing(TcxPCNavigatorButton, TcxPCNavigatorButton) { return 0; }
int TcxPCCustomPainter::NavigatorTabsGap() { return 0; }
int TcxPCCustomPainter::NavigatorEdgeOffset() { return 0; }
int TcxPCCustomPainter::NavigatorEndOffset() { return 0; }

TColor TcxPCCustomPainter::PageColor() {
  TControl* page = FControl->DisplayedPage();
  if (!page || page->ParentColor()) return DefaultPageColor();
  return page->Color();
}

TRect TcxPCCustomPainter::PageClientExtents() {
  TRect result = TabRowsExtents();
  // The frame takes the same shift on all four sides, so it can be added before the extents are
  // turned. Rows 20 deep and a shift of 2 turn (0, 20, 0, 0) into (2, 22, 2, 2).
  if (ShowsFrameBorder()) {
    int shift = ClientShift();
    result = TRect(result.Left + shift, result.Top + shift, result.Right + shift, result.Bottom + shift);
  }
  return result;
}

TColor TcxPCCustomPainter::DefaultPageColor() { return FControl->Color(); }

TRect TcxPCCustomPainter::TabRowsExtents() {
  TcxTabLayout* layout = FControl->Layout();
  // Top receives the depth on the tabs' own side and Bottom the depth on the opposite side,
  // whatever the position; Left and Right stay 0. Hidden tabs or no rows give all zeros, and the
  // page then takes the whole control.
  TRect result;
  if (FControl->HideTabs() || layout->RowCount() == 0) return result;
  TRect first = layout->FirstBand(), second = layout->SecondBand();
  bool bothSides = ParentInfo()->ParentRowsOnBothSides();
  switch (FControl->TabPosition()) {
    case tpTop:
      result.Top = first.Bottom;
      if (bothSides) result.Bottom = FControl->Height() - second.Top;
      break;
    case tpBottom:
      // The depth is counted from the control's far edge: with a height of 200 and a second band
      // starting at 180 it is 20. When the layout has no room, the first band's near edge is taken
      // instead.
      result.Top = layout->HasRoom() ? FControl->Height() - second.Top : first.Top;
      if (bothSides) result.Bottom = first.Bottom;
      break;
    case tpLeft:
      result.Top = first.Right;
      if (bothSides) result.Bottom = FControl->Width() - second.Left;
      break;
    case tpRight:
      result.Top = layout->HasRoom() ? FControl->Width() - second.Left : first.Left;
      if (bothSides) result.Bottom = first.Right;
      break;
  }
  return result;
}

int TcxPCCustomPainter::ClientShift() { return 0; }

void TcxPCCustomPainter::NotifyTabPainted(int TabVisibleIndex) {
  FControl->TabPainted(Canvas(), VisibleTab(TabVisibleIndex), FTabImageAndTextData);
}

bool TcxPCCustomPainter::UsesPageColorForTabs() { return false; }

TRect TcxPCCustomPainter::ThemedContentMargins() {
  win::HTHEME theme = AcquireThemeHandle(tciTab);
  TRect content;
  // Measured on a 100 by 100 sample, so the far margins are 100 less the content's far edges:
  // content (2, 2, 97, 96) gives margins of 2, 2, 3 and 4. Without a theme, or when the call
  // fails, the margins are zero.
  if (!theme || UxGetThemeBackgroundContentRect(theme, nullptr, 9, 0, TRect(0, 0, 100, 100), content) != 0)
    return TRect();
  TRect result(content.Left, content.Top, 100 - content.Right, 100 - content.Bottom);
  if (IsLunaOrRoyaleTheme()) {
    // These themes get equal near margins, the larger of the two, and far margins twice as wide: 2
    // and 3 become 3, 3, 6, 6.
    int m = std::max(result.Left, result.Top);
    result = TRect(m, m, 2 * m, 2 * m);
  }
  return result;
}

TColor TcxPCCustomPainter::TabOwnColor(int TabVisibleIndex) { return ParentInfo()->ParentTabColor(TabVisibleIndex); }

std::unique_ptr<TcxRegion> TcxPCCustomPainter::TabRegion(int TabVisibleIndex) {
  return std::make_unique<TcxRegion>(VisibleTab(TabVisibleIndex)->ClippedRect());
}

TcxRegionCombineMode TcxPCCustomPainter::TabClipOperation(int) { return rcmIntersect; }

void TcxPCCustomPainter::ThemeTabPartAndState(int, int& Part, int& State) {
  Part = 0;
  State = 0;
}

TRect TcxPCCustomPainter::SelectedTabExpansion() { return TRect(); }
TcxPCDistance TcxPCCustomPainter::TabSpacing() { return TcxPCDistance(); }

TColor TcxPCCustomPainter::TabTextColor(int TabVisibleIndex) {
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  // Highlighting is tested first, so a highlighted tab keeps that colour while it is hot.
  if (tab->Highlighted()) return HighlightedTextColor(TabVisibleIndex, FControl->Font()->Color());
  if (tab->IsHotTab()) return HotTextColor();
  return clBtnText;
}

void TcxPCCustomPainter::BeforeLayout() {}

void TcxPCCustomPainter::DrawTabText(TcxCanvas* ACanvas, const String& Caption, int TabVisibleIndex,
                                     const TRect& R) {
  // A disabled tab takes the GDI path even under native painting, because DrawCaptionIntoBitmap
  // chooses its colours through the font and the theme call is given only a part and a state.
  if (IsNativePainting() && VisibleTab(TabVisibleIndex)->RealEnabled() && HasVisualStyles()) {
    int part, state;
    ThemeTabPartAndState(TabVisibleIndex, part, state);
    UxDrawThemeTextAnsi(AcquireThemeHandle(tciTab), ACanvas->DeviceContext(), part, state, Caption, -1,
                        kTabTextFlags, 0, R);
    return;
  }
  win::HDC dc = ACanvas->DeviceContext();
  win::SetBkMode(dc, win::TRANSPARENT);
  win::SetTextColor(dc, ColorToRGB(ACanvas->ActiveFont()->Color()));
  win::RECT r = R;
  win::DrawText(dc, Caption.c_str(), -1, &r,
                kTabTextFlags | (FControl->CueHidden(win::UISF_HIDEACCEL) ? win::DT_HIDEPREFIX : 0u));
}

void TcxPCCustomPainter::PaintContent() {
  if (!FControl->HideTabs()) {
    PaintNavigatorButtons();
    TRect frame = PageFrameBounds();
    int w = FControl->Width(), h = FControl->Height();
    TcxCanvas* canvas = Canvas();
    // The strips around the page frame, overlapping at the corners. With rows only at the top, the
    // other three have no area and do not count, so a repaint that touches just the page skips the
    // tabs.
    const TRect strips[] = {TRect(0, 0, frame.Left, h), TRect(0, 0, w, frame.Top), TRect(frame.Right, 0, w, h),
                            TRect(0, frame.Bottom, w, h)};
    if (std::any_of(std::begin(strips), std::end(strips),
                    [&](const TRect& r) { return !RectHasNoArea(r) && canvas->IsRectVisible(r); }))
      PaintTabs();
  }
  PaintPageArea();
}

void TcxPCCustomPainter::InvalidateTabRect(int TabVisibleIndex) {
  FControl->InvalidateControlRect(VisibleTab(TabVisibleIndex)->ClippedRect(), false);
}

bool TcxPCCustomPainter::HotTrackForced() { return IsNativePainting(); }
bool TcxPCCustomPainter::IsNativePainting() { return false; }
bool TcxPCCustomPainter::IsPointInTabShape(int, int, int) { return true; }
bool TcxPCCustomPainter::KeepsTabInClip(int) { return false; }
bool TcxPCCustomPainter::EmbossesDisabledText() { return true; }
bool TcxPCCustomPainter::NeedsDoubleBuffer() { return false; }
bool TcxPCCustomPainter::RepaintsOnResize() { return IsNativePainting(); }
bool TcxPCCustomPainter::ShowsFrameBorder() { return FControl->ShowFrame(); }
void TcxPCCustomPainter::PaintControl() { PaintContent(); }

void TcxPCCustomPainter::PaintPageArea() {
  if (ShowsFrameBorder()) PaintFrameBorder();
  FillPageArea();
  // Comes after the frame and the fill: once the rectangle has left the clip, later drawing on
  // this canvas cannot cover the page, and neither could these two calls.
  Canvas()->ExcludeRectFromClip(PageFrameBounds());
}

void TcxPCCustomPainter::PaintRotatedTabContent(TBitmap*, const TcxPCTabImageAndTextData&, int) {}
void TcxPCCustomPainter::InvalidateNavigatorButton(TcxPCNavigatorButton, TcxPCNavigatorButtonState) {}
void TcxPCCustomPainter::InvalidateNavigatorArea() {}
void TcxPCCustomPainter::RepaintTab(int, TcxPCTabPropertyChanged) {}

// ---- TcxPCCustomPainter: shared routines ----------------------------------------------------------

TRect TcxPCCustomPainter::PageClientBounds() {
  TRect r = ReduceRectByExtents(TRect(0, 0, FControl->Width(), FControl->Height()),
                                RotateRectForTabPosition(PageClientExtents(), FControl->TabPosition()));
  // Rows deeper than the control would turn the rectangle inside out. At a height of 15 with rows
  // 20 deep, Top is 20 and Bottom 15; Bottom is raised to 20 and the result is empty.
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);
  return r;
}

TRect TcxPCCustomPainter::PageFrameBounds() {
  TRect r = ReduceRectByExtents(TRect(0, 0, FControl->Width(), FControl->Height()),
                                RotateRectForTabPosition(TabRowsExtents(), FControl->TabPosition()));
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);
  return r;
}

TcxBitmap32* TcxPCCustomPainter::CreateRotatedTextBitmap(TcxTab* Tab) {
  // Opaque: the caption is drawn before the tab's own fill, which then leaves the text area out,
  // so the bitmap's prepared background is what shows around the letters.
  auto bitmap = std::make_unique<TcxBitmap32>();
  // Taken before the move. The tab owns the bitmap from then on, and the pointer returned is
  // borrowed from it.
  TcxBitmap32* result = bitmap.get();
  Tab->SetRotatedTextBitmap(std::move(bitmap));
  return result;
}

TPoint TcxPCCustomPainter::TransformPoint(const TRect& R, TPoint P, int Kind) {
  // Kind 1 mirrors from top to bottom, 2 and 3 also exchange the axes, and other kinds leave the
  // point alone. With R (0, 0, 10, 6) the point (2, 1) becomes (2, 4) for kind 1, (5, 3) for kind
  // 2 and (4, 3) for kind 3. The subtracted ones keep the result on pixels inside the exclusive
  // far edges.
  switch (Kind) {
    case 1: P.Y = R.Bottom - 1 - (P.Y - R.Top); break;
    case 2: P = TPoint(R.Right - 1 - (R.Bottom - 1 - P.Y), R.Bottom - 1 - (P.X - R.Left)); break;
    case 3: P = TPoint(R.Left + R.Bottom - 1 - P.Y, R.Bottom - 1 - (P.X - R.Left)); break;
    default: break;
  }
  return P;
}

void TcxPCCustomPainter::TransformPoints(const TRect& R, TPoint* Points, int Kind, int LastIndex) {
  // LastIndex is included, so a caller with Count points passes Count - 1.
  for (int i = 0; i <= LastIndex; ++i) Points[i] = TransformPoint(R, Points[i], Kind);
}

void TcxPCCustomPainter::DrawTransformedPolyline(const TRect& R, const TPoint* Points, TColor Colour, int Kind,
                                                 int Count) {
  std::vector<TPoint> points(Points, Points + Count);
  TransformPoints(R, points.data(), Kind, Count - 1);
  DrawPolyline(points.data(), Count, nullptr, Colour);
}

void TcxPCCustomPainter::DrawPolyline(const TPoint* Points, int Count, TcxCanvas* ACanvas, TColor Colour) {
  if (Count <= 0) return;
  TcxCanvas* canvas = ACanvas ? ACanvas : Canvas();
  canvas->ActivePen()->SetColor(Colour);
  canvas->DrawPolyline(Points, Count - 1);
  const TPoint& last = Points[Count - 1];
  // A GDI line leaves out its end pixel, so the last point gets a one-step diagonal that paints
  // just that pixel. This also makes a single point visible.
  canvas->MoveToPoint(last.X, last.Y);
  canvas->LineToPoint(last.X + 1, last.Y + 1);
}

bool TcxPCCustomPainter::IsOwnerDrawing() { return FControl->OwnerDraw() && FControl->HasDrawTabHandler(); }

bool TcxPCCustomPainter::UserDrawsTab(int TabVisibleIndex) { return !FControl->FireDrawTab(VisibleTab(TabVisibleIndex)); }

void TcxPCCustomPainter::ExcludeTabContentFromClip(int TabVisibleIndex) {
  // Native content goes into the tab's own bitmap, so there is nothing on the canvas to protect.
  if (IsNativePainting()) return;
  auto content = std::make_unique<TcxRegion>(FTabImageAndTextData.TextRect);
  content->CombineWith(new TcxRegion(FTabImageAndTextData.ImageRect), rcmUnion);
  std::unique_ptr<TcxRegion> tab = TabRegion(TabVisibleIndex);
  // Content that sticks out of the tab must not be cut from its neighbours, hence the
  // intersection. The false leaves the tab's region with its unique_ptr, whereas the image region
  // above and the released one below are handed over.
  content->CombineWith(tab.get(), rcmIntersect, false);
  Canvas()->ApplyClipRegion(content.release(), rcmDifference);
}

TColor TcxPCCustomPainter::HighlightedTextColor(int TabVisibleIndex, TColor Default) {
  // Default matters only under native painting, when the theme supplies no colour.
  if (!IsNativePainting()) return clHighlightText;
  win::COLORREF colour = 0;
  if (UxGetThemeColor(AcquireThemeHandle(tciTab), 1, TabThemeState(TabVisibleIndex), 3803, colour) == 0)
    return static_cast<TColor>(colour);
  return Default;
}

TColor TcxPCCustomPainter::HotTextColor() { return clHotLight; }

int TcxPCCustomPainter::MaxCaptionHeight() {
  int result = 0;
  // Measured on the shared screen canvas, as the captions' widths are: a layout may run before
  // the control has a window to measure on.
  TcxCanvas* canvas = ScreenCanvasInstance();
  if (!canvas) canvas = Canvas();
  for (int i = 0; i < FControl->Tabs()->VisibleCount(); ++i) {
    // The font is prepared for each tab, so the tallest result over the visible tabs is kept;
    // without visible tabs it is 0.
    PrepareTabFontOn(VisibleTab(i), canvas);
    result = std::max(result, canvas->MeasureTextHeight("Zg"));
  }
  return result;
}

TSize TcxPCCustomPainter::ImageSize() {
  TcxPCImageList* images = FControl->TabImages();
  return images ? images->ImageSize() : TSize();
}

TSize TcxPCCustomPainter::RotatedImageSize() {
  TcxPCImageList* images = FControl->TabImages();
  return images ? images->RotatedImageSize() : TSize();
}

int TcxPCCustomPainter::TabThemeState(int TabVisibleIndex) {
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  if (tab->IsSelectedTab()) return 3;
  return tab->IsHotTab() ? 2 : 1;
}

bool TcxPCCustomPainter::TabHasImage(int TabVisibleIndex) {
  return FControl->TabImageIndex(VisibleTab(TabVisibleIndex)->Index()) != -1;
}

void TcxPCCustomPainter::InvalidateBandOfTab(int TabVisibleIndex) {
  FControl->InvalidateControlRect(FControl->Layout()->BandOfRow(VisibleTab(TabVisibleIndex)->VisibleRow()), false);
}

bool TcxPCCustomPainter::ClipToRect(const TRect& R, bool Intersect) {
  // True means that the old clip was pushed, and the caller must then call RestoreClipRegion;
  // false means that nothing was pushed and nothing may be popped. Without Intersect, R replaces
  // the clip, so drawing can reach outside the present one, and the visibility test is left out.
  if (RectHasNoArea(R)) return false;
  TcxCanvas* canvas = Canvas();
  if (Intersect && !canvas->IsRectVisible(R)) return false;
  SaveClipRegion();
  canvas->ApplyClipRegion(new TcxRegion(R), Intersect ? rcmIntersect : rcmCopy);
  return true;
}

void TcxPCCustomPainter::SaveClipRegion() { Canvas()->PushClipRegion(); }
void TcxPCCustomPainter::RestoreClipRegion() { Canvas()->PopClipRegion(); }

// ---- a tab's image and caption --------------------------------------------------------------------

void TcxPCCustomPainter::CalculateTabImageAndTextRects(int TabVisibleIndex) {
  // Places are worked out along the text and across it, and become x and y only in makeRect, so
  // one calculation serves every direction. A d of 0 is horizontal text, 1 runs from bottom to top
  // and 2 from top to bottom.
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  bool native = IsNativePainting();
  int d = native ? 0 : cxPCTabTextDirection(FControl->TabPosition(), FControl->Rotate(), FControl->Options());
  TRect R = tab->FullRect();
  if (native) {
    // Native rectangles are relative to the tab's own bitmap and upright even for vertical text: a
    // tab 20 wide and 80 high is laid out as 80 by 20.
    int w = R.Right - R.Left, h = R.Bottom - R.Top;
    bool vertical = cxPCHasVerticalText(FControl->TabPosition(), FControl->Rotate());
    R = vertical ? TRect(0, 0, h, w) : TRect(0, 0, w, h);
  }
  // Along the text and across it.
  bool vertical = d != 0;
  int alongNear = vertical ? R.Top : R.Left, alongFar = vertical ? R.Bottom : R.Right;
  int acrossNear = vertical ? R.Left : R.Top, acrossFar = vertical ? R.Right : R.Bottom;
  TSize image = RotatedImageSize();
  int imageAlong = vertical ? image.cy : image.cx, imageAcross = vertical ? image.cx : image.cy;

  bool hasImages = HasImages();
  bool tabHasImage = TabHasImage(TabVisibleIndex);
  bool buttonLike = PressesTabsLikeButtons();
  bool activeLook = buttonLike && IsTabActiveLook(TabVisibleIndex);
  bool rotate = FControl->Rotate();
  String caption = tab->Caption();
  TcxCanvas* canvas = Canvas();

  auto adjustOffsets = [&](TRect o) {
    if (buttonLike) {
      // One offset grows as the other shrinks, so the content moves a pixel and keeps its room.
      // For d = 2 places are counted from the far side, so the tab without the active look is
      // moved instead, and the active one still lies a pixel further right.
      if (d == 2 ? !activeLook : activeLook) {
        ++o.Top;
        --o.Bottom;
      }
    } else if (rotate) {
      o.Top = o.Bottom = 0;
    }
    int code = tab->OrientationCode();
    if (DrawsTabShapes() && (code == 5 || code == 7 || code == 10)) std::swap(o.Top, o.Bottom);
    return o;
  };
  // Centred across between the near and far offsets; for d = 2 they change roles and the place
  // is measured from the far side.
  auto centreAcross = [&](const TRect& o, int size) {
    // With 20 across, offsets 3 and 1 and a size of 12, free is 4. The content starts at 5 when
    // counted from the near side, and at 3 for d = 2.
    int free = (acrossFar - acrossNear) - o.Top - o.Bottom - size;
    if (d == 2) return acrossFar - o.Top - free / 2 - size;
    return acrossNear + o.Top + free / 2;
  };
  auto adjustPair = [&](TcxPCWOffset pair) {
    if (native) {
      int code = tab->OrientationCode();
      if (code == 2 || code == 9 || code == 12) std::swap(pair.Left, pair.Right);
    }
    // Moves active content a pixel towards the larger coordinate. For d = 1 the offsets are
    // counted from the far end, so the signs are reversed.
    if (activeLook) {
      if (d == 1) {
        --pair.Left;
        ++pair.Right;
      } else {
        ++pair.Left;
        --pair.Right;
      }
    }
    return pair;
  };
  // An along offset from the near end, or from the far end when the text runs from bottom to top.
  auto alongLow = [&](int offset, int size) { return d == 1 ? alongFar - offset - size : alongNear + offset; };
  auto makeRect = [&](int along, int alongSize, int across, int acrossSize) {
    return vertical ? TRect(across, along, across + acrossSize, along + alongSize)
                    : TRect(along, across, along + alongSize, across + acrossSize);
  };

  TRect imageRect, textRect;
  int imageAcrossPos = 0, textAcrossPos = 0, textHeight = 0;
  if (tabHasImage) imageAcrossPos = centreAcross(adjustOffsets(TabContentOffsets(TabVisibleIndex)), imageAcross);
  if (!caption.empty()) {
    // A fixed sample, as in MaxCaptionHeight, so the height and place of a caption do not depend
    // on its letters.
    textHeight = canvas->MeasureTextHeight("Zg");
    textAcrossPos = centreAcross(adjustOffsets(TabImageTextOffsets(TabVisibleIndex)), textHeight);
  }

  if (caption.empty()) {
    if (tabHasImage) {
      TcxPCWOffset pair = adjustPair(TabSizeCorrection(TabVisibleIndex));
      // An image alone is centred between the size corrections, without the image border or the
      // gap to a caption.
      int free = (alongFar - alongNear) - pair.Left - pair.Right - imageAlong;
      imageRect = makeRect(alongLow(pair.Left + free / 2, imageAlong), imageAlong, imageAcrossPos, imageAcross);
    }
  } else {
    int length = alongFar - alongNear;
    auto padding = [&](TcxPCWOffset pair) {
      pair = adjustPair(pair);
      if (buttonLike && hasImages && d == 1) {
        ++pair.Left;
        --pair.Right;
      }
      return pair;
    };
    TcxPCWOffset pair = padding(TabContentPadding(TabVisibleIndex));
    int available = length - pair.Left - pair.Right;
    // With turned tabs and images in use, a tab without an image reserves the room as well, so
    // captions are placed alike on both kinds.
    bool imageTakesRoom = (hasImages && rotate) || tabHasImage;
    int imagePart =
        imageTakesRoom ? TabImageTextGap(TabVisibleIndex) + 2 * FControl->ImageBorder() + imageAlong : 0;
    // The full caption is tried with the content padding first, then with the text indent. With
    // length 100, padding 10 on each side and an image part of 24, 56 remain, too few for a
    // caption of 60; an indent of 5 leaves 66 and it fits uncut.
    if (available - imagePart < SingleLineWidth(canvas, caption)) {
      pair = padding(TabTextIndent(TabVisibleIndex));
      available = length - pair.Left - pair.Right;
    }
    // Only the width is shortened here. The drawing gets the whole caption and makes its own
    // ellipsis through kTabTextFlags. A width of 0 leaves textRect empty, and PaintTabImageAndText
    // then skips the caption.
    int textWidth = FitCaption(canvas, caption, available - imagePart);
    int total = imagePart + textWidth;
    if (total > 0) {
      bool fits = total <= available;
      int pos = pair.Left;
      // Image and caption are centred as one block: with 90 available, a total of 84 and a left
      // pad of 5, the block starts at 8. Otherwise it starts at the pad.
      if (fits && !(hasImages && rotate)) pos += (available - total) / 2;
      if (tabHasImage)
        imageRect =
            makeRect(alongLow(pos + FControl->ImageBorder(), imageAlong), imageAlong, imageAcrossPos, imageAcross);
      if (imageTakesRoom) pos += imagePart;
      // Here the image stays at the start and the caption is centred in the rest. With length 100,
      // pads of 5, an image part of 24 and a text width of 40, pos goes from 29 to 42.
      if (fits && hasImages && rotate) pos += (length - pair.Right - pos - textWidth) / 2;
      if (textWidth > 0) textRect = makeRect(alongLow(pos, textWidth), textWidth, textAcrossPos, textHeight);
    }
  }
  // Stored even when empty, so that no rectangle of the tab painted before is left in the shared
  // record.
  FTabImageAndTextData.ImageRect = imageRect;
  FTabImageAndTextData.TextRect = textRect;
  SetTabImageTextRects(TabVisibleIndex, imageRect, textRect);
}

void TcxPCCustomPainter::DrawCaptionIntoBitmap(TcxTab* Tab, TBitmap* Bitmap, TRect TextRect, TColor Fill,
                                               bool Native) {
  TCanvas* source = Canvas()->Canvas();
  TCanvas* target = Bitmap->Canvas();
  // A native Bitmap is the tab's whole picture and TextRect a place in it, so its size and
  // background are left alone. Otherwise the bitmap is cut to the text and TextRect is moved to
  // its origin below.
  if (Native) {
    target->Font()->Assign(source->Font());
  } else {
    Bitmap->SetSize(TextRect.Right - TextRect.Left, TextRect.Bottom - TextRect.Top);
    target->Font()->Assign(source->Font());
    target->Pen()->Assign(source->Pen());
    target->Brush()->Assign(source->Brush());
    target->Brush()->SetStyle(bsSolid);
    target->Brush()->SetColor(Fill);
    target->FillRect(TRect(0, 0, Bitmap->Width(), Bitmap->Height()));
  }
  // Comes after the plain fill and before the letters, so whatever a style draws here lies under
  // the caption.
  PaintRotatedTabContent(Bitmap, FTabImageAndTextData, FTabImageAndTextData.TabVisibleIndex);
  if (!Native) TextRect = TRect(0, 0, TextRect.Right - TextRect.Left, TextRect.Bottom - TextRect.Top);
  target->Brush()->SetStyle(bsClear);
  TcxCanvas canvas(target);
  if (!Tab->RealEnabled()) {
    // The light copy goes down first, one pixel right and below, and the shadow-coloured text then
    // covers it in place. Without embossing, the light colour is used for the single text.
    target->Font()->SetColor(clBtnHighlight);
    if (EmbossesDisabledText()) {
      DrawTabText(&canvas, Tab->Caption(), FTabImageAndTextData.TabVisibleIndex,
                  TRect(TextRect.Left + 1, TextRect.Top + 1, TextRect.Right + 1, TextRect.Bottom + 1));
      target->Font()->SetColor(clBtnShadow);
    }
  }
  DrawTabText(&canvas, Tab->Caption(), FTabImageAndTextData.TabVisibleIndex, TextRect);
}

void TcxPCCustomPainter::PaintPlainCaption(TcxTab* Tab, TColor Fill) {
  const TRect& textRect = FTabImageAndTextData.TextRect;
  if (IsNativePainting()) {
    DrawCaptionIntoBitmap(Tab, Tab->EnsurePaintBitmap(), textRect, Fill, true);
    return;
  }
  // Opaque, as the turned caption's bitmap.
  TcxBitmap32 bitmap;
  DrawCaptionIntoBitmap(Tab, &bitmap, textRect, Fill, false);
  Canvas()->Canvas()->Draw(textRect.Left, textRect.Top, &bitmap);
}

void TcxPCCustomPainter::PaintRotatedCaption(TcxTab* Tab, TColor Fill) {
  const TRect& textRect = FTabImageAndTextData.TextRect;
  TcxBitmap32* bitmap = RotatedTextBitmap(Tab);
  // A kept bitmap is reused without looking at the caption, font or Fill, so a change to these
  // shows only after the tab's bitmap has been dropped.
  if (!bitmap) {
    bitmap = CreateRotatedTextBitmap(Tab);
    // The text is drawn horizontally and turned afterwards, so the sides are exchanged: an area 14
    // wide and 60 high starts as a bitmap of 60 by 14.
    TRect turned(0, 0, textRect.Bottom - textRect.Top, textRect.Right - textRect.Left);
    DrawCaptionIntoBitmap(Tab, bitmap, turned, Fill, false);
    int direction = cxPCTabTextDirection(FControl->TabPosition(), FControl->Rotate(), FControl->Options());
    RotateBitmapPixels(bitmap, direction == 2 ? rcTurnRight : rcTurnLeft, false);
  }
  TCanvas* target = IsNativePainting() ? Tab->EnsurePaintBitmap()->Canvas() : Canvas()->Canvas();
  target->Draw(textRect.Left, textRect.Top, bitmap);
}

void TcxPCCustomPainter::PaintTabImageAndText(TcxTab* Tab, int TabVisibleIndex) {
  FTabImageAndTextData.TabVisibleIndex = TabVisibleIndex;
  PrepareTabFontOn(Tab, Canvas());
  CalculateTabImageAndTextRects(TabVisibleIndex);
  TColor fill = TabFillColor(TabVisibleIndex);
  bool native = IsNativePainting();
  int imageIndex = FControl->TabImageIndex(Tab->Index());
  if (imageIndex != -1 && FControl->TabImages()) {
    TCanvas* target = native ? Tab->EnsurePaintBitmap()->Canvas() : Canvas()->Canvas();
    FControl->TabImages()->Draw(target, FTabImageAndTextData.ImageRect.Left, FTabImageAndTextData.ImageRect.Top,
                                imageIndex, Tab->RealEnabled(), fill);
  }
  if (!Tab->Caption().empty() && !RectHasNoArea(FTabImageAndTextData.TextRect)) {
    // Native captions go the plain way even on vertical tabs, because their rectangles were laid
    // out in an upright bitmap.
    if (!native && cxPCHasVerticalText(FControl->TabPosition(), FControl->Rotate()))
      PaintRotatedCaption(Tab, fill);
    else
      PaintPlainCaption(Tab, fill);
  }
  ExcludeTabContentFromClip(TabVisibleIndex);
}

// ---- the registry ---------------------------------------------------------------------------------

namespace {
TcxPCPaintersFactory*& FactoryInstance() {
  // Null before any dynamic initialiser runs, so classes can be registered from other units'
  // static start-up in whatever order that happens.
  static TcxPCPaintersFactory* instance = nullptr;
  return instance;
}

struct TPaintersFactoryUnit {
  ~TPaintersFactoryUnit() {
    delete FactoryInstance();
    // Cleared so that an unregistration later during shutdown finds no factory and returns.
    FactoryInstance() = nullptr;
  }
} PaintersFactoryUnit;
}  // namespace

TcxPCPaintersFactory* TcxPCPaintersFactory::Instance() { return FactoryInstance(); }

void TcxPCPaintersFactory::RegisterPainterClass(TcxPCPainterClass PainterClass) {
  if (!PainterClass) return;
  if (!FactoryInstance()) FactoryInstance() = new TcxPCPaintersFactory();
  std::vector<TcxPCPainterClass>& classes = FactoryInstance()->FClasses;
  // Duplicates are ignored and the order of registration is kept, which matters because both
  // look-and-feel searches run from the back and let the latest match win.
  if (std::find(classes.begin(), classes.end(), PainterClass) == classes.end()) classes.push_back(PainterClass);
}

void TcxPCPaintersFactory::UnregisterPainterClass(TcxPCPainterClass PainterClass) {
  TcxPCPaintersFactory* factory = FactoryInstance();
  if (!factory) return;
  std::erase(factory->FClasses, PainterClass);
  // The last class takes the factory with it, so Instance() can become null again and a pointer
  // kept from it goes stale; the next registration makes a new one.
  if (factory->FClasses.empty()) {
    delete factory;
    FactoryInstance() = nullptr;
  }
}

int TcxPCPaintersFactory::PainterClassCount() {
  return FactoryInstance() ? static_cast<int>(FactoryInstance()->FClasses.size()) : 0;
}

TcxPCPainterClass TcxPCPaintersFactory::PainterClassAt(int Index) {
  // Needs at least one registered class, since the factory exists only then; at() throws for an
  // index outside the list.
  return FactoryInstance()->FClasses.at(static_cast<std::size_t>(Index));
}

TcxPCPainterClass TcxPCPaintersFactory::PainterClassByStyleID(TcxPCStyleID StyleID) {
  for (int i = 0; i < PainterClassCount(); ++i)
    if (PainterClassAt(i)->StyleID() == StyleID) return PainterClassAt(i);
  return nullptr;
}

TcxPCStyleID TcxPCPaintersFactory::StyleIDForLookAndFeel(TcxLookAndFeel* LookAndFeel) {
  for (int i = PainterClassCount() - 1; i >= 0; --i)
    if (PainterClassAt(i)->IsDefaultForLookAndFeel(LookAndFeel)) return PainterClassAt(i)->StyleID();
  // No match is reported as -1, unlike GetDefaultStyleID, which falls back to the class registered
  // first and raises when there is none.
  return -1;
}

TcxPCStyleID TcxPCPaintersFactory::GetDefaultStyleID(TcxLookAndFeel* LookAndFeel) {
  if (PainterClassCount() == 0) PCError("TcxPCPaintersFactory", "GetDefaultStyleID", scxPCNoRegisteredStyles);
  for (int i = PainterClassCount() - 1; i >= 0; --i)
    if (PainterClassAt(i)->SuitsNativeStyle(LookAndFeel)) return PainterClassAt(i)->StyleID();
  return PainterClassAt(0)->StyleID();
}

std::unique_ptr<TcxPCCustomPainter> TcxPCPaintersFactory::GetPainterInstance(TcxPCPainterClass PainterClass,
                                                                             IcxPCPainterControl* Control) {
  if (!PainterClass) PCError("TcxPCPaintersFactory", "GetPainterInstance", scxPCPainterClassError);
  // The caller owns the new painter, which keeps the Control pointer, so the control has to
  // outlive it.
  return PainterClass->CreatePainter(Control);
}
