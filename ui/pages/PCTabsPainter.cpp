/*
 * Measures and paints the page control's tabs, page frame and navigator buttons, either through
 * the system theme or with classic 3D lines, and adds a flat variant that replaces mainly the line
 * drawing. IsNativePainting is asked at each step to choose between the two ways. For a themed
 * tab, PaintThemedTabBackground must first prepare the tab's bitmap, which PaintTabFrame then
 * turns and copies to the canvas. A classic tab is filled by PaintTabFrame, outlined by
 * PaintClassicTab and finished at its corners by PaintTabEdges. The selected tab reaches one pixel
 * into the page, and the regions, the invalidation and the join drawing all count on that same
 * pixel.
 */
#include "ui/pages/PCTabsPainter.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "ui/foundation/painters/LookAndFeel.h"
#include "ui/foundation/themes/ThemeManager.h"
#include "ui/pages/TabLayout.h"
#include "ui/foundation/geometry/Geometry.h"

namespace {

bool IsCodeIn(int Code, std::initializer_list<int> Codes) { return std::find(Codes.begin(), Codes.end(), Code) != Codes.end(); }

// Asks which painter the look and feel would use for tabs and checks its style against the list.
// Without a look and feel or a painter the answer is false, so the style is not taken as a
// default.
bool DefaultFor(TcxLookAndFeel* LookAndFeel, std::initializer_list<TcxPainterStyle> Styles) {
  if (!LookAndFeel) return false;
  TcxCustomLookAndFeelPainterClass painter = LookAndFeel->PainterForThemedObjects({tciTab});
  return painter && std::find(Styles.begin(), Styles.end(), painter->PainterStyle()) != Styles.end();
}

class TTabsStyle : public TcxPCStandardPainterClassInfo {
 public:
  TcxPCStyleID StyleID() const override { return 1; }
  String StyleName() const override { return "Tabs"; }
  bool IsDefaultForLookAndFeel(TcxLookAndFeel* LookAndFeel) const override {
    return DefaultFor(LookAndFeel, {psStandard, psNative});
  }
  bool SuitsNativeStyle(TcxLookAndFeel* LookAndFeel) const override { return LookAndFeel && LookAndFeel->NativeStyle(); }
  std::unique_ptr<TcxPCCustomPainter> CreatePainter(IcxPCPainterControl* Control) const override {
    return std::make_unique<TcxPCTabsPainter>(Control);
  }
};

// Inherits SuitsNativeStyle, so it gives the same answer there as the tabs style; only the
// identity, the default test and the painter differ.
class TFlatStyle : public TTabsStyle {
 public:
  TcxPCStyleID StyleID() const override { return 7; }
  String StyleName() const override { return "Flat"; }
  bool IsDefaultForLookAndFeel(TcxLookAndFeel* LookAndFeel) const override { return DefaultFor(LookAndFeel, {psFlat}); }
  std::unique_ptr<TcxPCCustomPainter> CreatePainter(IcxPCPainterControl* Control) const override {
    return std::make_unique<TcxPCFlatPainter>(Control);
  }
};

// One object stands for each style. Its address is what the accessors and the painters'
// PainterClass return, so both give the same pointer for the same style.
const TTabsStyle kTabsStyle;
const TFlatStyle kFlatStyle;

using TPoints = std::vector<TPoint>;

}  // namespace

TcxPCPainterClass cxPCTabsStyle() { return &kTabsStyle; }
TcxPCPainterClass cxPCFlatStyle() { return &kFlatStyle; }
TcxPCPainterClass TcxPCTabsPainter::PainterClass() const { return &kTabsStyle; }
TcxPCPainterClass TcxPCFlatPainter::PainterClass() const { return &kFlatStyle; }

// ---- metrics ------------------------------------------------------------------------------------

TRect TcxPCTabsPainter::GrownTowardPage(TRect R, int N, TcxTabPosition RowSide) {
  // Only the edge that faces the page moves: a row at the top has the page below it, so Bottom
  // changes. A negative N draws that edge back instead, which PaintTabFrame uses for the focus
  // rectangle.
  switch (RowSide) {
    case tpTop: R.Bottom += N; break;
    case tpBottom: R.Top -= N; break;
    case tpLeft: R.Right += N; break;
    case tpRight: R.Left -= N; break;
  }
  return R;
}

// Offsets for the four edges, not a rectangle in the control. The selected tab gains 2 pixels on
// the three sides away from the page and 1 on the page side, so that it stands out over its
// neighbours; other tabs get zeros.
TRect TcxPCTabsPainter::TabRectAdjustment(int TabVisibleIndex) {
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  if (!tab->IsSelectedTab()) return TRect();
  switch (tab->RowSide()) {
    case tpTop: return TRect(-2, -2, 2, 1);
    case tpBottom: return TRect(-2, -1, 2, 2);
    case tpLeft: return TRect(-2, -2, 1, 2);
    case tpRight: return TRect(-1, -2, 2, 2);
  }
  return TRect();
}

TRect TcxPCTabsPainter::TabRowsExtents() {
  TRect r = TcxPCStandardPainter::TabRowsExtents();
  // The extra pixel applies only when a row of tabs is really there; with hidden tabs or no rows
  // the base extents stand.
  if (!Control()->HideTabs() && Control()->Layout()->RowCount() > 0) --r.Top;
  return r;
}

TRect TcxPCTabsPainter::PageClientExtents() {
  TRect r = TcxPCStandardPainter::PageClientExtents();
  if (!IsNativePainting()) return r;
  // The theme's margins are in screen orientation; the extents live in the tabs-on-top frame.
  TRect m = RotateRectBackForTabPosition(ThemedContentMargins(), Control()->TabPosition());
  // The shift comes off all four sides before the theme margin is added. A base extent of 4 with a
  // shift of 2 and a margin of 3 gives 5.
  int shift = ClientShift();
  return TRect(r.Left - shift + m.Left, r.Top - shift + m.Top, r.Right - shift + m.Right, r.Bottom - shift + m.Bottom);
}

TRect TcxPCTabsPainter::TabContentOffsets(int TabVisibleIndex) {
  TRect o = TcxPCStandardPainter::TabContentOffsets(TabVisibleIndex);
  // TabImageTextOffsets makes the same one pixel addition for the same codes, so the content and
  // the image and text areas stay in step.
  if (IsCodeIn(VisibleTab(TabVisibleIndex)->OrientationCode(), {5, 7, 10})) ++o.Bottom;
  return o;
}

TRect TcxPCTabsPainter::TabImageTextOffsets(int TabVisibleIndex) {
  TRect o = TcxPCStandardPainter::TabImageTextOffsets(TabVisibleIndex);
  if (IsCodeIn(VisibleTab(TabVisibleIndex)->OrientationCode(), {5, 7, 10})) ++o.Bottom;
  return o;
}

// Only a selected tab on a rotated control is corrected. Both results add up to 3 pixels; the
// orientation code decides which end gets the 2.
TcxPCWOffset TcxPCTabsPainter::TabSizeCorrection(int TabVisibleIndex) {
  if (!IsSelected(TabVisibleIndex) || !Control()->Rotate()) return {0, 0};
  return IsCodeIn(VisibleTab(TabVisibleIndex)->OrientationCode(), {3, 6, 11}) ? TcxPCWOffset{2, 1} : TcxPCWOffset{1, 2};
}

TcxPCWOffset TcxPCTabsPainter::TabContentPadding(int TabVisibleIndex) {
  TcxPCWOffset pair{3, 3};
  if (IsTabActiveLook(TabVisibleIndex)) pair = Control()->Rotate() ? TcxPCWOffset{4, 5} : TcxPCWOffset{5, 5};
  // The swap matters only where the pair is uneven: an active rotated tab with code 3 gets 5 and 4
  // instead of 4 and 5, while 3, 3 and 5, 5 stay the same.
  if (IsCodeIn(VisibleTab(TabVisibleIndex)->OrientationCode(), {3, 6, 11})) std::swap(pair.Left, pair.Right);
  return pair;
}

// A highlight wins over the tab's own colour, and clDefault counts as no colour of its own.
TColor TcxPCTabsPainter::TabFillColor(int TabVisibleIndex) {
  if (VisibleTab(TabVisibleIndex)->Highlighted()) return clHighlight;
  TColor colour = TabOwnColor(TabVisibleIndex);
  return colour == clDefault ? clBtnFace : colour;
}

int TcxPCTabsPainter::TabContentHeight() {
  // A base height of 20 becomes 18 on a rotated control and 17 otherwise.
  return TcxPCStandardPainter::TabContentHeight() - 2 - (Control()->Rotate() ? 0 : 1);
}

void TcxPCTabsPainter::CalculateTabsAndButtonsArea(TcxPCNavigatorButtons Buttons, TcxPCTabsAreaMetrics& Metrics) {
  TcxTabPosition position = Control()->TabPosition();
  TRect area(0, 0, Control()->Width(), Control()->Height());
  // With several lines no room is set aside for the navigator. Otherwise its width is cut from one
  // end of the strip: a control 200 wide with a navigator of 34 at the far end leaves 0 to 166,
  // the row runs from 2 to 164 and RowLength is 162.
  int navigator = Control()->MultiLine() ? 0 : NavigatorWidth(Buttons);
  if (navigator > 0) {
    bool far = NavigatorAtFarEnd();
    if (IsSideStrip())
      (far ? area.Bottom : area.Top) += far ? -navigator : navigator;
    else
      (far ? area.Right : area.Left) += far ? -navigator : navigator;
  }
  Metrics.TabsAreaRect = area;
  Metrics.StartPoint = TPoint(area.Left + 2, area.Top + 2);
  Metrics.EndPoint = TPoint(area.Right - 2, area.Bottom - 2);
  Metrics.RowLength = IsSideStrip() ? Metrics.EndPoint.Y - Metrics.StartPoint.Y : Metrics.EndPoint.X - Metrics.StartPoint.X;
  // The tab position makes one of the two extensions non-zero: the first is 1 for top and left,
  // the second is -1 for bottom and right.
  Metrics.FirstBandExtension = position == tpTop || position == tpLeft ? 1 : 0;
  Metrics.SecondBandExtension = position == tpBottom || position == tpRight ? -1 : 0;
  Metrics.BandGap = 0;
  LayoutNavigatorButtons(Buttons);
}

// ---- regions and invalidation ---------------------------------------------------------------------

std::unique_ptr<TcxRegion> TcxPCTabsPainter::TabRegion(int TabVisibleIndex) {
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  TRect clipped = tab->ClippedRect();
  // An unselected tab keeps to its visible part. A selected tab that has been clipped away also
  // returns here, so its empty rectangle is not grown into a visible one.
  if (!tab->IsSelectedTab() || RectHasNoArea(clipped)) return std::make_unique<TcxRegion>(clipped);
  // The added pixel holds the line that DrawJoin draws just past the tab's page side; without it
  // the join would be clipped off.
  TRect r = GrownTowardPage(tab->FullRect(), 1, tab->RowSide());
  // Its region replaces the clip: keep it off the navigator at the end of the row.
  TRect band = Control()->Layout()->BandOfRow(tab->VisibleRow());
  // The limit works along the row only. Across the row the selected tab may stick out of its band.
  if (IsSideStrip()) {
    r.Top = std::max(r.Top, band.Top);
    r.Bottom = std::min(r.Bottom, band.Bottom);
  } else {
    r.Left = std::max(r.Left, band.Left);
    r.Right = std::min(r.Right, band.Right);
  }
  return std::make_unique<TcxRegion>(r);
}

TcxRegionCombineMode TcxPCTabsPainter::TabClipOperation(int TabVisibleIndex) {
  // Copying lets the selected tab paint beyond the clip in force, while other tabs can only narrow
  // it.
  return IsSelected(TabVisibleIndex) ? rcmCopy : rcmIntersect;
}

void TcxPCTabsPainter::InvalidateTabRect(int TabVisibleIndex) {
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  TRect r = tab->ClippedRect();
  // Grown by the same pixel as in TabRegion, so the join with the page is repainted too. An empty
  // rectangle is left alone, since growing it could give it an area.
  if (!RectHasNoArea(r)) InvalidateControlRect(GrownTowardPage(r, 1, tab->RowSide()));
}

void TcxPCTabsPainter::RepaintTab(int TabVisibleIndex, TcxPCTabPropertyChanged Kind) {
  // For an unselected tab this change repaints its whole band and not just the tab; every other
  // case is left to the base class.
  if (Kind == tpcIsMainTab && !IsSelected(TabVisibleIndex)) {
    InvalidateBandOfTab(TabVisibleIndex);
    return;
  }
  TcxPCStandardPainter::RepaintTab(TabVisibleIndex, Kind);
}

void TcxPCTabsPainter::SetTabImageTextRects(int TabVisibleIndex, const TRect& ImageRect, const TRect& TextRect) {
  TRect image = ImageRect, text = TextRect;
  // Moves image and text down by one pixel without resizing them, on copies, before the base class
  // gets them. It applies only to a selected, themed tab with one of these codes.
  if (IsNativePainting() && IsSelected(TabVisibleIndex) &&
      IsCodeIn(VisibleTab(TabVisibleIndex)->OrientationCode(), {5, 7, 10})) {
    image = TRect(image.Left, image.Top + 1, image.Right, image.Bottom + 1);
    text = TRect(text.Left, text.Top + 1, text.Right, text.Bottom + 1);
  }
  TcxPCStandardPainter::SetTabImageTextRects(TabVisibleIndex, image, text);
}

// ---- the theme ------------------------------------------------------------------------------------

bool TcxPCTabsPainter::IsNativePainting() {
  TcxLookAndFeel* lookAndFeel = Control()->LookAndFeel();
  // The theme handle is asked for last, once the cheaper conditions hold. The answer is not
  // stored, so a change of theme or of the look and feel counts from the next call, and a control
  // being destroyed falls back to classic painting.
  return !Control()->IsDestroying() && lookAndFeel && lookAndFeel->NativeStyle() && HasVisualStyles() &&
         AcquireThemeHandle(tciTab) != nullptr;
}

void TcxPCTabsPainter::ThemeTabPartAndState(int TabVisibleIndex, int& Part, int& State) {
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  TcxTabLayout* layout = Control()->Layout();
  TcxPCLineIndexBoundsArray rows = layout->VisibleRowBounds();
  int row = tab->VisibleRow();
  // The row index is checked against the bounds first, so a tab without a visible row is neither
  // first nor last.
  bool firstOfRow = row >= 0 && row < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(row)].Left == TabVisibleIndex;
  bool lastOfRow = row >= 0 && row < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(row)].Right == TabVisibleIndex;
  bool selected = tab->IsSelectedTab();
  enum { kFirst, kMiddle, kLast } position = kMiddle;
  // In a single line or with ragged rows, the last place goes only to the very last visible tab,
  // and only while it is unselected. With three visible tabs, tab 2 gets part 3 unselected but
  // part 5 when selected.
  if (!Control()->MultiLine() || Control()->RaggedRight()) {
    if (firstOfRow)
      position = kFirst;
    else if (TabVisibleIndex == Control()->Tabs()->VisibleCount() - 1 && !selected)
      position = kLast;
  } else if (lastOfRow) {
    position = kLast;
  } else if (firstOfRow) {
    position = kFirst;
  }
  // The first index is the selected flag, the second the place in the row.
  static constexpr int kParts[2][3] = {{2, 1, 3}, {6, 5, 7}};
  Part = kParts[selected][position];
  State = TabThemeState(TabVisibleIndex);
}

void TcxPCTabsPainter::NavigatorThemePartAndState(TcxPCNavigatorButton Button, TcxPCNavigatorButtonState State,
                                                  bool SideStrip, int& Part, int& State_) {
  // The part for nbClose belongs to the tciWindow theme and the others to tciSpin.
  // PaintNavigatorButton picks the handle by the same rule, so the two must change together.
  switch (Button) {
    case nbTopLeft: Part = SideStrip ? 1 : 4; break;
    case nbBottomRight: Part = SideStrip ? 2 : 3; break;
    case nbGoDialog: Part = 2; break;
    case nbClose: Part = 19; break;
  }
  static constexpr int kStates[] = {1, 3, 2, 4};  // normal, pressed, hot, disabled
  // Clamping keeps the lookup inside the table: a state below 0 reads as normal, one above 3 as
  // disabled.
  State_ = kStates[std::clamp(State, 0, 3)];
}

int TcxPCTabsPainter::NavigatorButtonExtent() { return IsNativePainting() ? 17 : TcxPCStandardPainter::NavigatorButtonExtent(); }

int TcxPCTabsPainter::NavigatorButtonLength(TcxPCNavigatorButton Button) {
  if (!IsNativePainting()) return TcxPCStandardPainter::NavigatorButtonLength(Button);
  if (Button != nbGoDialog) return 17;
  TSize size;
  win::HTHEME spin = AcquireThemeHandle(tciSpin);
  // The theme's width is used only if the handle exists, the call succeeds and the width is
  // positive; otherwise the button gets the usual 17.
  if (spin && UxGetThemePartSize(spin, Canvas()->DeviceContext(), 2, 1, nullptr, win::TS_TRUE, size) == 0 && size.cx > 0)
    return size.cx;
  return 17;
}

void TcxPCTabsPainter::PaintNavigatorButton(TcxPCNavigatorButton Button, const TRect& R) {
  if (!IsNativePainting()) {
    TcxPCStandardPainter::PaintNavigatorButton(Button, R);
    return;
  }
  int part, state;
  NavigatorThemePartAndState(Button, ButtonState(Button), IsSideStrip(), part, state);
  win::HTHEME theme = AcquireThemeHandle(Button == nbClose ? tciWindow : tciSpin);
  // What lies behind the button must be painted first, since a partly transparent part lets it
  // show through.
  if (Control()->ParentBackground() && UxIsThemeBackgroundPartiallyTransparent(theme, part, state))
    Control()->DrawParentBackground(Canvas()->DeviceContext(), R);
  else
    Canvas()->FillRectWithColor(R, Control()->Color());
  UxDrawThemeBackground(theme, Canvas()->DeviceContext(), part, state, R);
}

void TcxPCTabsPainter::PaintThemedTabPart(win::HDC DC, int TabVisibleIndex, const TRect& R) {
  int part, state;
  ThemeTabPartAndState(TabVisibleIndex, part, state);
  UxDrawThemeBackground(AcquireThemeHandle(tciTab), DC, part, state, R);
}

void TcxPCTabsPainter::PaintTabBitmapBackground(TBitmap* Bitmap, const TRect& R, TcxTab*) {
  TRect local(0, 0, Bitmap->Width(), Bitmap->Height());
  if (IsNativePainting() && Control()->ParentBackground()) {
    // The parent's background as it lies under the tab.
    win::HDC dc = Bitmap->Canvas()->Handle();
    win::POINT old{};
    // Shifts the origin so that the control's point R.Left, R.Top lands on the bitmap's 0, 0: for
    // a tab at 50, 4 the parent's pixel 50, 4 goes into the corner. The old origin is put back
    // because the theme part is later drawn into this bitmap from 0, 0.
    win::SetWindowOrgEx(dc, R.Left, R.Top, &old);
    Control()->DrawParentBackground(dc, R);
    win::SetWindowOrgEx(dc, old.x, old.y, nullptr);
  } else {
    Bitmap->Canvas()->Brush()->SetStyle(bsSolid);
    Bitmap->Canvas()->Brush()->SetColor(ControlBackgroundColor());
    Bitmap->Canvas()->FillRect(local);
  }
}

void TcxPCTabsPainter::PaintThemedTabBackground(TcxTab* Tab, int TabVisibleIndex) {
  TcxPCTabImageAndTextData& data = TabImageAndTextData();
  data.TabVisibleIndex = TabVisibleIndex;
  TRect b = Tab->FullRect();
  // PaintTabFrame grows the bounds in the same way before it places the bitmap; if the two
  // differed, the picture would not fit its place.
  if (Tab->IsSelectedTab()) b = GrownTowardPage(b, 1, Tab->RowSide());
  int code = Tab->OrientationCode();
  bool sideRow = Tab->RowSide() == tpLeft || Tab->RowSide() == tpRight;
  bool mirrored = IsCodeIn(code, {4, 5, 6, 10, 11, 12});
  TcxBitmap32* bitmap = Tab->EnsurePaintBitmap();
  int w = b.Right - b.Left, h = b.Bottom - b.Top;
  // The bitmap is laid out as if the tab were on top, so a side tab 20 wide and 60 high gets one
  // of 60 by 20.
  bitmap->SetSize(sideRow ? h : w, sideRow ? w : h);
  TcxCanvas* canvas = Canvas();
  // Into screen orientation for the background, back to a top tab for the theme's part.
  bool sideCode = code >= 4 && code <= 9;
  canvas->RotateBitmap(bitmap, sideCode ? rcTurnRight : rcNone, mirrored);
  PaintTabBitmapBackground(bitmap, b, Tab);
  canvas->RotateBitmap(bitmap, sideCode ? rcTurnLeft : rcNone, mirrored);
  PaintThemedTabPart(bitmap->Canvas()->Handle(), TabVisibleIndex, TRect(0, 0, bitmap->Width(), bitmap->Height()));
  // Leaves the bitmap turned as PaintTabFrame expects it, which makes a further quarter turn for
  // some codes. For code 2 the right turn here is undone by a left turn there; code 4 gets a half
  // turn here and a left turn there. The two sets of codes must be changed together.
  TcxRotationCode final = IsCodeIn(code, {2, 9, 12})   ? rcTurnRight
                          : IsCodeIn(code, {3, 6, 11}) ? rcTurnLeft
                          : IsCodeIn(code, {4, 7})     ? rcHalfTurn
                                                     : rcNone;
  canvas->RotateBitmap(bitmap, final, mirrored);
}

void TcxPCTabsPainter::PaintThemedPage(TcxCanvas* ACanvas) {
  TRect r = PageFrameBounds();
  if (RectHasNoArea(r)) return;
  TRect m = ThemedContentMargins();
  // The frame is never smaller than its two margins: with margins of 4 and 4, a width of 5 becomes
  // 8.
  r.Right = std::max(r.Right, r.Left + m.Left + m.Right);
  r.Bottom = std::max(r.Bottom, r.Top + m.Top + m.Bottom);
  win::HTHEME theme = AcquireThemeHandle(tciTab);
  // The parent's background and the change of clip are only for the control's own canvas. Another
  // canvas gets the plain control colour and keeps its clip.
  bool own = ACanvas == Canvas();
  if (own && UxIsThemeBackgroundPartiallyTransparent(theme, 9, 0) && Control()->ParentBackground())
    Control()->DrawParentBackground(ACanvas->DeviceContext(), r);
  else
    ACanvas->FillRectWithColor(r, Control()->Color());
  UxDrawThemeBackground(theme, ACanvas->DeviceContext(), 9, 0, r);
  // Takes the finished page out of the clip, so later drawing on this canvas cannot paint over it.
  if (own) ACanvas->ExcludeRectFromClip(r);
}

void TcxPCTabsPainter::PaintPageBackgroundForChild(win::HDC DC, TControl* Child) {
  TRect r = PageFrameBounds();
  // Moves the page frame into the child's coordinates and widens it by 2 pixels on each side. With
  // the frame's left at 4 and the child at 10, the left becomes -8, so the child shows its own
  // piece of the page.
  r = TRect(r.Left - 2 - Child->Left(), r.Top - 2 - Child->Top(), r.Right + 2 - Child->Left(), r.Bottom + 2 - Child->Top());
  UxDrawThemeBackground(AcquireThemeHandle(tciTab), DC, 9, 0, r);
}

void TcxPCTabsPainter::PaintPageArea() {
  if (IsNativePainting())
    PaintThemedPage(Canvas());
  else
    TcxPCStandardPainter::PaintPageArea();
}

// ---- tabs ---------------------------------------------------------------------------------------

void TcxPCTabsPainter::PaintTabs() {
  int selected = Control()->SelectedTabVisibleIndex();
  // The selected tab is drawn before the others and left out of the loop below. The index is
  // checked because there may be no selected tab, or it may be scrolled out of view.
  if (selected >= 0 && selected < Control()->Tabs()->VisibleCount() && VisibleTab(selected)->IsOnScreen())
    DrawTab(selected);
  int first, last;
  Control()->Layout()->PlacedTabRange(first, last);
  // A negative first index is raised to 0, and a last index below that draws nothing.
  for (int i = std::max(first, 0); i <= last; ++i)
    if (i != selected) DrawTab(i);
}

void TcxPCTabsPainter::TabFocusBounds(const TRect& TabBounds, TRect& R) {
  R = TRect(TabBounds.Left + 2, TabBounds.Top + 2, TabBounds.Right - 2, TabBounds.Bottom - 2);
}

void TcxPCTabsPainter::PaintTabFrame(TcxTab* Tab, int TabVisibleIndex) {
  TcxCanvas* canvas = Canvas();
  TcxTabPosition side = Tab->RowSide();
  if (IsNativePainting()) {
    TcxBitmap32* bitmap = Tab->PaintBitmap();
    TRect b = Tab->FullRect();
    if (Tab->IsSelectedTab()) b = GrownTowardPage(b, 1, side);
    int code = Tab->OrientationCode();
    // Completes the turn begun in PaintThemedTabBackground. The tab's own bitmap is turned in
    // place, so the background step has to prepare it again before the next frame is drawn.
    if (IsCodeIn(code, {2, 4, 7, 11}))
      canvas->RotateBitmap(bitmap, rcTurnLeft);
    else if (IsCodeIn(code, {3, 5, 8, 12}))
      canvas->RotateBitmap(bitmap, rcTurnRight);
    canvas->Canvas()->Draw(b.Left, b.Top, bitmap);
    TRect focus;
    TabFocusBounds(b, focus);
    PaintTabFocusRect(TabVisibleIndex, focus);
    return;
  }
  TRect full = Tab->FullRect();
  // Inset by 2 on all sides and then let out by 2 toward the page, which leaves a border on three
  // sides for the two rings of lines from PaintClassicTab. A top tab of 0, 0, 60, 20 is filled
  // over 2, 2, 58, 20.
  TRect r = GrownTowardPage(TRect(full.Left + 2, full.Top + 2, full.Right - 2, full.Bottom - 2), 2, side);
  canvas->FillRectWithColor(r, TabFillColor(TabVisibleIndex));
  if (Tab->IsSelectedTab()) {
    PaintTabFocusRect(TabVisibleIndex, GrownTowardPage(r, -1, side));
  } else {
    // An unselected tab clears a strip 2 pixels deep just past its page side to the control's
    // colour; in the example above that is 2, 20, 58, 22.
    TRect strip = r;
    switch (side) {
      case tpTop: strip = TRect(r.Left, r.Bottom, r.Right, r.Bottom + 2); break;
      case tpBottom: strip = TRect(r.Left, r.Top - 2, r.Right, r.Top); break;
      case tpLeft: strip = TRect(r.Right, r.Top, r.Right + 2, r.Bottom); break;
      case tpRight: strip = TRect(r.Left - 2, r.Top, r.Left, r.Bottom); break;
    }
    canvas->FillRectWithColor(strip, Control()->Color());
  }
  PaintClassicTab(TabVisibleIndex);
}

void TcxPCTabsPainter::TabRowEdgeFlags(int TabVisibleIndex, TColor& Colour1, TColor& Colour2) {
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  TcxTabLayout* layout = Control()->Layout();
  int row = tab->VisibleRow(), rows = layout->RowCount(), top = layout->TopRowCount();
  TColor colour = Control()->Color();
  // Row 0 counts as outermost if there are rows at the top, the last row if some rows are not at
  // the top. With 3 rows, all at the top, only row 0 qualifies; with 1 of the 3 at the top, rows 0
  // and 2 both do. Their corners show the control's colour.
  if ((row == 0 && top > 0) || (row == rows - 1 && top < rows)) {
    Colour1 = Colour2 = colour;
    return;
  }
  Colour1 = Colour2 = clBtnFace;
  // The selected tab of an inner row shows the control's colour only at a corner where its row
  // starts or ends.
  if (tab->IsSelectedTab() && !Control()->Rotate()) {
    TcxPCLineIndexBoundsArray bounds = layout->VisibleRowBounds();
    if (row >= 0 && row < static_cast<int>(bounds.size())) {
      if (bounds[static_cast<std::size_t>(row)].Left == TabVisibleIndex) Colour1 = colour;
      if (bounds[static_cast<std::size_t>(row)].Right == TabVisibleIndex) Colour2 = colour;
    }
  }
}

void TcxPCTabsPainter::PaintTabEdges(int TabVisibleIndex) {
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  TColor c1, c2;
  TabRowEdgeFlags(TabVisibleIndex, c1, c2);
  TcxTabPosition side = tab->RowSide();
  bool sideRow = side == tpLeft || side == tpRight;
  // Exchanged on the sides unless the caption reads from top to bottom.
  if (sideRow && cxPCTabTextDirection(Control()->TabPosition(), Control()->Rotate(), Control()->Options()) != 2)
    std::swap(c1, c2);
  TRect f = tab->FullRect();
  int L = f.Left, T = f.Top, R = f.Right, B = f.Bottom;
  TPoint first[3], second[3];
  auto set = [](TPoint* P, TPoint a, TPoint b, TPoint c) { P[0] = a, P[1] = b, P[2] = c; };
  // The outline cuts each outer corner diagonally, which leaves three pixels outside it. For a top
  // tab the line runs from L, T + 2 to L + 2, T, so the pixels at L, T + 1, at L, T and at L + 1,
  // T need a colour of their own.
  switch (side) {
    case tpTop:
      set(first, {L, T + 1}, {L, T}, {L + 1, T});
      set(second, {R - 2, T}, {R - 1, T}, {R - 1, T + 1});
      break;
    case tpBottom:
      set(first, {L, B - 2}, {L, B - 1}, {L + 1, B - 1});
      set(second, {R - 2, B - 1}, {R - 1, B - 1}, {R - 1, B - 2});
      break;
    case tpLeft:
      set(first, {L, T + 1}, {L, T}, {L + 1, T});
      set(second, {L, B - 2}, {L, B - 1}, {L + 1, B - 1});
      break;
    case tpRight:
      set(first, {R - 2, T}, {R - 1, T}, {R - 1, T + 1});
      set(second, {R - 2, B - 1}, {R - 1, B - 1}, {R - 1, B - 2});
      break;
  }
  TCanvas* canvas = Canvas()->Canvas();
  for (const TPoint& p : first) canvas->SetPixels(p.X, p.Y, c1);
  for (const TPoint& p : second) canvas->SetPixels(p.X, p.Y, c2);
}

namespace {

// Polylines of one tab, each through both ends, by the side its row lies on.
struct TOutline {
  TPoints Lines[4];
};

// The selected tab's join with the page: a line of pixels beyond its page-side edge. Along runs
// from Near to Far (exclusive) on the line; Put draws one pixel at a place along it.
void DrawJoin(const std::function<void(int, TColor)>& Put, int Near, int Far, int Extent, bool NearEdgeLight,
              TColor Fill) {
  // A tab that touches the control's edge also has to draw the page border there, so Near at 0 and
  // Far at Extent get border colours. With Near 10, Far 60 and Extent 200, the light form puts
  // cl3DLight at 10 and 11 and Fill from 12 to 59; the other form puts Fill from 10 to 57 and
  // clBtnShadow at 58 and 59.
  int start = Near;
  if (NearEdgeLight) {
    if (Near == 0) {
      Put(0, clBtnHighlight);
      start = 1;
    }
    for (int x = start; x <= Near + 1; ++x) Put(x, cl3DLight);
    if (Far == Extent) {
      for (int x = Near + 2; x <= Far - 3; ++x) Put(x, Fill);
      Put(Far - 2, clBtnShadow);
      Put(Far - 1, cl3DDkShadow);
    } else {
      for (int x = Near + 2; x <= Far - 1; ++x) Put(x, Fill);
    }
    return;
  }
  if (Near == 0) {
    Put(0, clBtnHighlight);
    Put(1, cl3DLight);
    start = 2;
  }
  for (int x = start; x <= Far - 3; ++x) Put(x, Fill);
  if (Far == Extent) {
    Put(Far - 2, clBtnShadow);
    Put(Far - 1, cl3DDkShadow);
  } else {
    Put(Far - 2, clBtnShadow);
    Put(Far - 1, clBtnShadow);
  }
}

}  // namespace

void TcxPCTabsPainter::PaintClassicTab(int TabVisibleIndex) {
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  TRect f = tab->FullRect();
  int L = f.Left, T = f.Top, R = f.Right, B = f.Bottom;
  TcxTabPosition side = tab->RowSide();
  TPoints lines[4];
  switch (side) {
    case tpTop:
      lines[0] = {{L, B - 1}, {L, T + 2}, {L + 2, T}, {R - 3, T}};
      lines[1] = {{L + 1, B - 1}, {L + 1, T + 2}, {L + 2, T + 1}, {R - 3, T + 1}};
      lines[2] = {{R - 1, B - 1}, {R - 1, T + 2}, {R - 2, T + 1}};
      lines[3] = {{R - 2, B - 1}, {R - 2, T + 2}};
      break;
    case tpBottom:
      lines[0] = {{L, T}, {L, B - 3}, {L + 1, B - 2}};
      lines[1] = {{L + 1, T}, {L + 1, B - 3}};
      lines[2] = {{L + 2, B - 1}, {R - 3, B - 1}, {R - 1, B - 3}, {R - 1, T}};
      lines[3] = {{L + 2, B - 2}, {R - 3, B - 2}, {R - 2, B - 3}, {R - 2, T}};
      break;
    case tpLeft:
      lines[0] = {{L, B - 3}, {L, T + 2}, {L + 2, T}, {R - 1, T}};
      lines[1] = {{L + 1, B - 3}, {L + 1, T + 2}, {L + 2, T + 1}, {R - 1, T + 1}};
      lines[2] = {{L + 2, B - 2}, {L + 3, B - 1}, {R - 1, B - 1}};
      lines[3] = {{L + 1, B - 2}, {L + 2, B - 1}, {L + 3, B - 2}, {R - 1, B - 2}};
      break;
    case tpRight:
      lines[0] = {{L, T}, {R - 3, T}, {R - 2, T + 1}};
      lines[1] = {{L, T + 1}, {R - 3, T + 1}};
      lines[2] = {{L, B - 1}, {R - 3, B - 1}, {R - 1, B - 3}, {R - 1, T + 2}};
      lines[3] = {{L, B - 2}, {R - 3, B - 2}, {R - 2, B - 3}, {R - 2, T + 2}};
      break;
  }
  static constexpr TColor kColours[] = {clBtnHighlight, cl3DLight, cl3DDkShadow, clBtnShadow};
  TcxCanvas* canvas = Canvas();
  for (int i = 0; i < 4; ++i) DrawPolyline(lines[i].data(), static_cast<int>(lines[i].size()), canvas, kColours[i]);

  if (tab->IsSelectedTab()) {
    TColor fill = ParentInfo()->ParentReservedFlag() ? clBtnFace : TabFillColor(TabVisibleIndex);
    TCanvas* c = canvas->Canvas();
    // Right and Bottom are exclusive, so B and R are already the first pixels past the tab, while
    // the other two sides need T - 1 and L - 1. This is the pixel that TabRegion adds.
    switch (side) {
      case tpTop:
        DrawJoin([&](int x, TColor col) { c->SetPixels(x, B, col); }, L, R, Control()->Width(), true, fill);
        break;
      case tpBottom:
        DrawJoin([&](int x, TColor col) { c->SetPixels(x, T - 1, col); }, L, R, Control()->Width(), false, fill);
        break;
      case tpLeft:
        DrawJoin([&](int y, TColor col) { c->SetPixels(R, y, col); }, T, B, Control()->Height(), true, fill);
        break;
      case tpRight:
        DrawJoin([&](int y, TColor col) { c->SetPixels(L - 1, y, col); }, T, B, Control()->Height(), false, fill);
        break;
    }
  }
  PaintTabEdges(TabVisibleIndex);
}

// ---- Flat ---------------------------------------------------------------------------------------

std::unique_ptr<TcxRegion> TcxPCFlatPainter::TabRegion(int TabVisibleIndex) {
  // The flat outline draws no join beyond the tab, so the visible part is enough even for the
  // selected tab.
  return std::make_unique<TcxRegion>(VisibleTab(TabVisibleIndex)->ClippedRect());
}

void TcxPCFlatPainter::NavigatorGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset) {
  TcxPCTabsPainter::NavigatorGlyphOffset(Button, Offset);
  Offset = TPoint(Offset.X - 1, Offset.Y - 1);
}

void TcxPCFlatPainter::PaintNavigatorButtonFrame(TRect& R, TcxPCNavigatorButtonState State) {
  // Pressing swaps the light and dark sides, which makes the button look sunken. R is then handed
  // back one pixel smaller on each side, leaving the caller the area inside the frame.
  bool pressed = State == nbsPressed;
  Canvas()->DrawTwoColorFrame(R, pressed ? clBtnShadow : clBtnHighlight, pressed ? clBtnHighlight : clBtnShadow,
                              cxBordersAll, 1);
  R = TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
}

void TcxPCFlatPainter::PaintPageBorder(const TRect& R) {
  Canvas()->DrawTwoColorFrame(R, clBtnHighlight, clBtnShadow, cxBordersAll, 1);
}

void TcxPCFlatPainter::PaintClassicTab(int TabVisibleIndex) {
  TcxTab* tab = VisibleTab(TabVisibleIndex);
  TRect f = tab->FullRect();
  int L = f.Left, T = f.Top, R = f.Right, B = f.Bottom;
  TPoints lines[4];
  switch (tab->RowSide()) {
    case tpTop:
      lines[0] = {{L, B - 1}, {L, T + 2}, {L + 2, T}, {R - 3, T}, {R - 2, T + 1}};
      lines[1] = {{R - 1, T + 2}, {R - 1, B - 1}};
      lines[2] = {{L + 1, B - 1}, {L + 1, T + 2}, {L + 2, T + 1}, {R - 3, T + 1}, {R - 2, T + 2}, {R - 2, B - 1}};
      break;
    case tpBottom:
      lines[0] = {{L, T}, {L, B - 3}, {L + 1, B - 2}};
      lines[1] = {{L + 2, B - 1}, {R - 3, B - 1}, {R - 1, B - 3}, {R - 1, T}};
      lines[2] = {{L + 1, T}, {L + 1, B - 3}};
      lines[3] = {{L + 2, B - 2}, {R - 3, B - 2}, {R - 2, B - 3}, {R - 2, T}};
      break;
    case tpLeft:
      lines[0] = {{L + 1, B - 2}, {L, B - 3}, {L, T + 2}, {L + 2, T}, {R - 1, T}};
      lines[1] = {{R - 1, B - 1}, {L + 2, B - 1}};
      lines[2] = {{R - 1, B - 2}, {L + 2, B - 2}, {L + 1, B - 3}, {L + 1, T + 2}, {L + 2, T + 1}, {R - 1, T + 1}};
      break;
    case tpRight:
      lines[0] = {{L, T}, {R - 3, T}, {R - 2, T + 1}};
      lines[1] = {{R - 1, T + 2}, {R - 1, B - 3}, {R - 3, B - 1}, {L, B - 1}};
      lines[2] = {{L, T + 1}, {R - 3, T + 1}};
      lines[3] = {{R - 2, T + 2}, {R - 2, B - 3}, {R - 3, B - 2}, {L, B - 2}};
      break;
  }
  const TColor colours[] = {clBtnHighlight, clBtnShadow, LightenColor(TabFillColor(TabVisibleIndex), 85), clBtnFace};
  TcxCanvas* canvas = Canvas();
  for (int i = 0; i < 4; ++i)
    if (!lines[i].empty()) DrawPolyline(lines[i].data(), static_cast<int>(lines[i].size()), canvas, colours[i]);
  // Comes after the outline, so the corner pixels outside it keep the colours set here.
  PaintTabEdges(TabVisibleIndex);
}
