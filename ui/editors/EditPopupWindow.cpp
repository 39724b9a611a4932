/*
 * Sizes, places, paints and lets the user resize the windows that drop down from an editor. The
 * window keeps the settings and copies them to its view info, which measures borders, paints and
 * hit-tests. PlaceAgainstOwner measures first, then picks the position and with it the grip
 * corner, and lays out last, because the corner decides whether the panel takes room at the top or
 * the bottom. A drag runs from StartSizing through SizeTo to EndSizing and shares the process-wide
 * frame rectangles. Closing is handed to the editor when there is one.
 */
#include "ui/editors/EditPopupWindow.h"

#include <algorithm>

#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "ui/controls/ContainerViewInfo.h"
#include "ui/controls/ControlServices.h"
#include "ui/controls/EditUtils.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/core/ScopeGuards.h"
#include "ui/foundation/themes/ThemeManager.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

namespace {

// Pixels the shadow takes on the right and bottom; layout, painting and the window region all have
// to use the same value.
constexpr int kShadow = 3;
// Theme parts: the status bar's gripper, the scroll bar's size box, the small caption close button.
constexpr int kStatusGripperPart = 3;
constexpr int kScrollSizeBoxPart = 10;
constexpr int kSmallCloseButtonPart = 19;

// Process-wide: one popup is resized at a time.
TRect gSizeFrameRect;
// EndSizing falls back on this when the latest frame rectangle has no area.
TRect gLastNonEmptyFrameRect;

// Gives 0 by 0 when there is no theme handle, which callers taking a maximum simply ignore.
TSize ThemePartSize(TdxThemeClassId ClassId, int Part, int State) {
  TSize size(0, 0);
  if (HTHEME theme = AcquireThemeHandle(ClassId)) UxGetThemePartSizeNoRect(theme, nullptr, Part, State, TS_TRUE, size);
  return size;
}

// Corners are numbered 0 top left, 1 top right, 2 bottom left, 3 bottom right.
bool GripOnRight(int Corner) { return Corner == 1 || Corner == 3; }
bool GripAtBottom(int Corner) { return Corner == 2 || Corner == 3; }

}  // namespace

const TRect& PopupSizeFrameRect() { return gSizeFrameRect; }

// ---- TcxCustomEditPopupWindowViewInfo ------------------------------------------------------------------

TcxCustomLookAndFeelPainterClass TcxCustomEditPopupWindowViewInfo::LookPainter() {
  if (IsSkinned()) return Painter;
  return LookAndFeelPainterClassFor(NativeStyle, LookAndFeelKind);
}

int TcxCustomEditPopupWindowViewInfo::BorderWidth() {
  if (OnCustomDrawBorder) {
    bool handled = false;
    int width = 0;
    // The handler is asked for the width alone here, with a null canvas, so it must not draw
    // without checking. DrawBorder calls it again with a real canvas, and both calls should report
    // the same width or the content will not meet the border.
    OnCustomDrawBorder(this, nullptr, Bounds, handled, width);
    if (handled) return width;
  }
  if (NativeStyle || IsSkinned()) return 1;
  // These widths must agree with the pixels DrawBorder takes off: 1 for single, 4 for the 3D
  // frame, 2 for flat.
  static constexpr int kWidths[] = {0, 1, 4, 2};
  return kWidths[PopupBorderStyle];
}

int TcxCustomEditPopupWindowViewInfo::ClientEdgeWidth() {
  if (!ClientEdge) return 0;
  if (NativeStyle || IsSkinned()) return 2;
  static constexpr int kWidths[] = {0, 2, 2, 1};
  return kWidths[PopupBorderStyle];
}

// Takes the tallest of the scroll bar, the caption button and, under a native theme, the two
// themed grip parts, so that whichever is drawn fits the row.
int TcxCustomEditPopupWindowViewInfo::GripRowHeight() {
  int h = std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
  if (IsNativeThemeActive(NativeStyle, tciScrollBar)) {
    h = std::max(h, static_cast<int>(ThemePartSize(tciStatus, kStatusGripperPart, 1).cy));
    h = std::max(h, static_cast<int>(ThemePartSize(tciScrollBar, kScrollSizeBoxPart, 1).cy));
  }
  return h;
}

int TcxCustomEditPopupWindowViewInfo::SysPanelHeight() {
  int h = GripRowHeight();
  // The minimum can raise the panel but not lower it below the grip row.
  if (MinSysPanelHeight > 0) h = std::max(h, MinSysPanelHeight);
  return h;
}

int TcxCustomEditPopupWindowViewInfo::SizeGripSide() {
  int side = GripRowHeight() - 2;
  if (IsNativeThemeActive(NativeStyle, tciScrollBar))
    side = std::max(side, static_cast<int>(ThemePartSize(tciScrollBar, kScrollSizeBoxPart, 1).cx) + 2);
  return side;
}

bool TcxCustomEditPopupWindowViewInfo::ThemedCloseButton() {
  return CloseButton && IsNativeThemeActive(NativeStyle, tciWindow);
}

int TcxCustomEditPopupWindowViewInfo::CloseButtonSide() {
  // Zero lets MinimumPopupSize add this value without asking whether there is a button.
  if (!CloseButton) return 0;
  if (ThemedCloseButton()) return ThemePartSize(tciWindow, kSmallCloseButtonPart, 1).cx;
  return GripRowHeight() - 4;
}

// R receives the thickness of each side, not a rectangle. With a single border, no client edge, a
// shadow and a 17-pixel panel at the bottom, left and top are 1, right is 1 + 3 = 4, and bottom is
// 1 + 3 + 17 + 1 = 22.
void TcxCustomEditPopupWindowViewInfo::BorderExtents(TRect& R) {
  const int d = BorderWidth() + ClientEdgeWidth();
  R = TRect(d, d, d, d);
  if (Shadow) {
    R.Right += kShadow;
    R.Bottom += kShadow;
  }
  if (!SysPanelStyle) return;
  int panel = SysPanelHeight();
  // The extra pixel separates the panel from the content; PaintBody can draw its dividing line
  // there.
  if (NativeStyle || PopupBorderStyle == epbsSingle || IsSkinned()) ++panel;
  if (GripAtBottom(SizeGripCorner))
    R.Bottom += panel;
  else
    R.Top += panel;
}

// Returns 0 for the close button, 1 for the size grip and -1 for anything else. The button is
// tested first, so it wins an overlap. Right and bottom edges lie outside, and an empty rectangle
// is not hit.
int TcxCustomEditPopupWindowViewInfo::HitTest(const TPoint& P) {
  auto inside = [&](const TRect& r) {
    return !RectHasNoArea(r) && P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom;
  };
  if (SysPanelStyle && CloseButton && inside(CloseButtonRect)) return 0;
  if (SysPanelStyle && Sizeable && inside(SizeGripSizingRect)) return 1;
  return -1;
}

// R comes back reduced by the border just painted, and PaintBody relies on that to fill the inside
// without covering the frame.
void TcxCustomEditPopupWindowViewInfo::DrawBorder(TcxCanvas* Canvas, TRect& R) {
  auto shrink = [&R](int n) {
    R.Left += n;
    R.Top += n;
    R.Right -= n;
    R.Bottom -= n;
  };
  if (OnCustomDrawBorder) {
    bool handled = false;
    int width = 0;
    OnCustomDrawBorder(this, Canvas, R, handled, width);
    if (handled) {
      shrink(width);
      return;
    }
  }
  if (NativeStyle) {
    // The button text colour serves when no list box theme is active.
    COLORREF frame = ColorToRGB(clBtnText);
    if (IsNativeThemeActive(true, tciListBox)) UxGetThemeColor(AcquireThemeHandle(tciListBox), 3, 1, 3801, frame);
    Canvas->DrawSideFrame(R, static_cast<TColor>(frame));
    shrink(1);
    return;
  }
  if (IsSkinned()) {
    Canvas->DrawSideFrame(R, Painter->ContainerFrameColor(false));
    shrink(1);
    return;
  }
  switch (PopupBorderStyle) {
    case epbsSingle:
      Canvas->DrawSideFrame(R, clBtnText);
      shrink(1);
      break;
    case epbsFrame3D:
    case epbsFlat:
      Canvas->Draw3DEdge(R, false, true);
      shrink(1);
      Canvas->Draw3DEdge(R, false, false);
      shrink(1);
      // Flat ends after the two edges, 2 pixels in all; the 3D frame goes on for two more rings to
      // reach 4.
      if (PopupBorderStyle == epbsFlat) break;
      Canvas->DrawSideFrame(R, ClientEdge ? clInactiveBorder : clBtnFace);
      shrink(1);
      if (ClientEdge)
        Canvas->DrawSideFrame(R, clBtnFace);
      else
        Canvas->Draw3DEdge(R, true, true);
      shrink(1);
      break;
    default: break;
  }
}

// Works from the outside in: shadow, border, face, dividing line, client edge, then grip and
// button. Each step paints over or inside the one before, so the order matters. Coordinates start
// at 0, 0 whatever the origin of Bounds.
void TcxCustomEditPopupWindowViewInfo::PaintBody(TcxCanvas* Canvas) {
  TRect r(0, 0, Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top);
  if (Shadow) {
    PaintContainerShadow(Canvas, r);
    r.Right -= kShadow;
    r.Bottom -= kShadow;
  }
  DrawBorder(Canvas, r);
  const TColor face = clBtnFace;
  // The content covers the client area; what it leaves free, and the panel, show the face.
  if (IsSkinned())
    Painter->FillBackground(Canvas, r, false, face, nullptr);
  else
    Canvas->FillRectWithColor(r, face);
  const TColor frameColor = IsSkinned() ? Painter->ContainerFrameColor(false) : clBtnText;
  if (SysPanelStyle && (PopupBorderStyle == epbsSingle || ThemedCloseButton())) {
    // The line lies on the side of the panel facing the content. A bottom panel starting at 180
    // has it in row 179; for a top panel it is row Bottom, the first one below, since Bottom is
    // exclusive.
    const int y = GripAtBottom(SizeGripCorner) ? SysPanelRect.Top - 1 : SysPanelRect.Bottom;
    Canvas->FillRectWithColor(TRect(SysPanelRect.Left, y, SysPanelRect.Right, y + 1), frameColor);
  }
  if (ClientEdge) {
    const int e = ClientEdgeWidth();
    // ClientRect is the area inside the edge, so it is widened by the edge width to find where the
    // edge starts. The second ring is drawn when the edge is more than one pixel wide.
    TRect edge(ClientRect.Left - e, ClientRect.Top - e, ClientRect.Right + e, ClientRect.Bottom + e);
    Canvas->Draw3DEdge(edge, true, true);
    if (e > 1) Canvas->Draw3DEdge(TRect(edge.Left + 1, edge.Top + 1, edge.Right - 1, edge.Bottom - 1), true, false);
  }
  TcxCustomLookAndFeelPainterClass painter = LookPainter();
  if (SysPanelStyle && Sizeable && !RectHasNoArea(SizeGripRect)) {
    painter->DrawSizeGripAtCorner(Canvas, SizeGripRect, face, SizeGripCorner);
    // Taking the painted grip out of the clip region keeps later drawing on this canvas from
    // covering it; the close button gets the same treatment below.
    Canvas->ExcludeRectFromClip(SizeGripRect);
  }
  if (SysPanelStyle && CloseButton && !RectHasNoArea(CloseButtonRect)) {
    if (ThemedCloseButton()) {
      UxDrawThemeBackground(AcquireThemeHandle(tciWindow), Canvas->DeviceContext(), kSmallCloseButtonPart,
                            CloseButtonNativeState, CloseButtonRect, nullptr);
    } else {
      // States run from 1 to 3 as normal, hot and pressed. Entry 0 merely fills the unused index.
      static constexpr TcxButtonState kStates[] = {cxbsNormal, cxbsNormal, cxbsHot, cxbsPressed};
      painter->DrawSmallCloseButton(Canvas, CloseButtonRect, kStates[std::clamp(CloseButtonState, 1, 3)]);
    }
    Canvas->ExcludeRectFromClip(CloseButtonRect);
  }
}

// ---- TcxCustomEditPopupWindow ---------------------------------------------------------------------------

TcxCustomEditPopupWindow::TcxCustomEditPopupWindow(TControl* AOwnerControl)
    : TcxCustomEditPopupWindow(AOwnerControl,
                               TcxPopupWindowClasses{ContainerStyleClassOf<TcxContainerStyle>(),
                                                     ContainerViewInfoClassOf<TcxCustomEditPopupWindowViewInfo>()}) {}

TcxCustomEditPopupWindow::TcxCustomEditPopupWindow(TControl* AOwnerControl, const TcxPopupWindowClasses& Classes)
    : TcxCustomPopupWindow(AOwnerControl, Classes) {
  Adjustable = false;
  ViewInfo()->CloseButtonState = 1;
}

TcxCustomEditPopupWindow::~TcxCustomEditPopupWindow() { FSizeFrame.reset(); }

// Null when the owner control is not an editor of this kind, so callers have to check and provide
// a fallback.
TcxEditPopupWindowOwner* TcxCustomEditPopupWindow::Editor() const {
  return dynamic_cast<TcxEditPopupWindowOwner*>(OwnerControl());
}

// The window's copy and the view info's copy must change together, because sizing reads one and
// measuring and painting read the other. This setter and those after it do not lay out again, so a
// visible popup needs RecalculateLayout afterwards.
void TcxCustomEditPopupWindow::SetPopupBorderStyle(TcxEditPopupBorderStyle Value) {
  FBorderStyle = Value;
  ViewInfo()->PopupBorderStyle = Value;
}
void TcxCustomEditPopupWindow::SetClientEdge(bool Value) {
  FClientEdge = Value;
  ViewInfo()->ClientEdge = Value;
}
void TcxCustomEditPopupWindow::SetCloseButton(bool Value) {
  FCloseButton = Value;
  ViewInfo()->CloseButton = Value;
}
void TcxCustomEditPopupWindow::SetNativeStyle(bool Value) {
  FNativeStyle = Value;
  ViewInfo()->NativeStyle = Value;
}
void TcxCustomEditPopupWindow::SetShadow(bool Value) {
  FShadow = Value;
  ViewInfo()->Shadow = Value;
}
void TcxCustomEditPopupWindow::SetSizeable(bool Value) {
  FSizeable = Value;
  ViewInfo()->Sizeable = Value;
}
// Despite the name, this switches the system panel, not FSizeable. The grip needs both: the panel
// to sit in and FSizeable to be shown.
void TcxCustomEditPopupWindow::ApplySizeable(bool Value) {
  FSysPanelStyle = Value;
  ViewInfo()->SysPanelStyle = Value;
}

void TcxCustomEditPopupWindow::ClampToWorkArea(TPoint& P) {
  // While the flag is up, CanResize accepts sizes as they are, so a size set by the inherited call
  // is not treated as a user's resize.
  TcxFlagScope layouting(FLayouting);
  TcxCustomPopupWindow::ClampToWorkArea(P);
}

bool TcxCustomEditPopupWindow::ClampsToWorkArea() {
  TcxEditPopupWindowOwner* editor = Editor();
  return editor ? editor->PopupFitsWorkArea() : true;
}

// Fetches the anchor again each time, since the editor may have moved since the last call. Without
// an editor, OwnerBounds and OwnerParent keep the values they had.
void TcxCustomEditPopupWindow::AnchorToOwner() {
  TcxEditPopupWindowOwner* editor = Editor();
  if (!editor) return;
  TRect anchor;
  editor->PopupAnchorRect(anchor);
  OwnerBounds = anchor;
  if (TControl* owner = OwnerControl()) OwnerParent = owner->Parent();
}

// The smallest window that still has room for its borders and, in a sizeable popup with a panel,
// for the close button and the grip with 10 pixels to spare.
TSize TcxCustomEditPopupWindow::MinimumPopupSize() {
  TcxCustomEditPopupWindowViewInfo* vi = ViewInfo();
  TRect ext;
  vi->BorderExtents(ext);
  TSize size(ext.Left + ext.Right, ext.Top + ext.Bottom);
  if (FSizeable && FSysPanelStyle) size.cx += vi->CloseButtonSide() + vi->SizeGripSide() + 10;
  return size;
}

void TcxCustomEditPopupWindow::FitToControls() {
  TcxFlagScope layouting(FLayouting);
  TcxCustomEditPopupWindowViewInfo* vi = ViewInfo();
  // The position is not known yet, so a corner is assumed. This does not affect the size: the
  // panel adds the same height at the top as at the bottom, and CalcPosition may change the corner
  // later.
  vi->SizeGripCorner = 3;
  AnchorToOwner();
  TRect b;
  vi->BorderExtents(b);
  const TSize m = MinimumPopupSize();
  TSize c(0, 0);
  if (TcxEditPopupWindowOwner* editor = Editor()) editor->PopupControlSize(c);
  int width, height;
  // Auto size wraps the content; otherwise a PopupWidth of 0 means as wide as the owner. With an
  // owner 120 wide, PopupWidth 0 and MinWidth 150, a sizeable popup becomes 150 wide and a fixed
  // one stays at 120.
  if (FPopupAutoSize)
    width = b.Left + b.Right + c.cx;
  else
    width = PopupWidth != 0 ? PopupWidth : OwnerBounds.Right - OwnerBounds.Left;
  if (FSizeable && MinWidth > 0) width = std::max(width, MinWidth);
  if (FPopupAutoSize) {
    height = b.Top + b.Bottom + c.cy;
  } else {
    height = PopupHeight;
    if (height <= 0) height = std::max(MinHeight, static_cast<int>(m.cy));
  }
  if (FSizeable && MinHeight > 0) height = std::max(height, MinHeight);
  // The border minimum holds for fixed popups as well, unlike MinWidth and MinHeight.
  SetWidth(std::max(width, static_cast<int>(m.cx)));
  SetHeight(std::max(height, static_cast<int>(m.cy)));
}

// Lets the inherited method choose the place, then works out from the result which way the popup
// opened. Width and height must already be final, because the tests compare its far edges with the
// owner and the work area.
void TcxCustomEditPopupWindow::CalcPosition(TPoint& P) {
  AnchorToOwner();
  TcxCustomPopupWindow::CalcPosition(P);
  TRect o;
  OwnerScreenBounds(o);
  RECT work;
  DesktopWorkArea(POINT{P.X, P.Y}, work);
  const int w = Width(), h = Height();
  // The popup counts as opening to the left when it is right-aligned with the owner, lies wholly
  // to its left, or is stopped by the right edge of the work area. For an owner from 100 to 200
  // and a right-aligned popup 150 wide at 50, 50 + 150 = 200, so the grip goes on the left. The
  // vertical test follows the same pattern.
  const bool leftFlipped = (AlignHorz == 2 && P.X + w == o.Right && work.left < P.X) || P.X + w == o.Left ||
                           (P.X + w == work.right && P.X < o.Right);
  const bool above = (AlignVert == 2 && P.Y + h == o.Bottom && work.top < P.Y) || P.Y + h == o.Top ||
                     (P.Y + h == work.bottom && P.Y < o.Bottom);
  // The grip goes to the corner farthest from the owner, so dragging it enlarges the popup away
  // from the editor.
  ViewInfo()->SizeGripCorner = leftFlipped ? (above ? 0 : 2) : (above ? 1 : 3);
  // Moving down by the shadow's height lets the body, not the shadow strip, meet the owner's top
  // edge.
  if (FShadow && above) P.Y += kShadow;
}

// Gives the room for content on the roomier side of the owner, with borders and panel already
// taken off. For Direction 1, a work area from 0 to 1000 and an owner from 300 to 320 with a
// shadow, there are 680 pixels below and 303 above, so 680 is used before the borders come off.
TSize TcxCustomEditPopupWindow::MaxContentSize() {
  AnchorToOwner();
  TRect a;
  OwnerScreenBounds(a);
  RECT work;
  DesktopWorkArea(POINT{a.Left, a.Top}, work);
  const int shadow = FShadow ? kShadow : 0;
  TSize size;
  if (Direction == 1) {
    size.cx = work.right - work.left;
    size.cy = std::max(static_cast<int>(work.bottom) - a.Bottom, a.Top + shadow - static_cast<int>(work.top));
  } else {
    size.cx = std::max(static_cast<int>(work.right) - a.Right, a.Left + shadow - static_cast<int>(work.left)) + 1;
    size.cy = work.bottom - work.top;
  }
  TRect b;
  ViewInfo()->BorderExtents(b);
  size.cx -= b.Left + b.Right;
  size.cy -= b.Top + b.Bottom;
  return size;
}

// Turns the current size and grip corner into the rectangles that painting and hit testing use, in
// window coordinates. Both must be settled beforehand, and a change to either calls for another
// run.
void TcxCustomEditPopupWindow::CalculatePopupLayout() {
  TcxCustomEditPopupWindowViewInfo* vi = ViewInfo();
  const int w = Width(), h = Height();
  vi->Bounds = TRect(0, 0, w, h);
  TRect ext;
  vi->BorderExtents(ext);
  vi->ClientRect = TRect(ext.Left, ext.Top, w - ext.Right, h - ext.Bottom);
  vi->BorderRect = vi->ClientRect;

  const int d = vi->BorderWidth();
  // The panel is inset by the border alone, not the client edge, so it spans the full width inside
  // the frame.
  TRect panel(d, d, w - d, h - d);
  if (FShadow) {
    panel.Right -= kShadow;
    panel.Bottom -= kShadow;
  }
  const int corner = vi->SizeGripCorner;
  const int panelHeight = vi->SysPanelHeight();
  if (GripAtBottom(corner))
    panel.Top = panel.Bottom - panelHeight;
  else
    panel.Bottom = panel.Top + panelHeight;
  vi->SysPanelRect = FSysPanelStyle ? panel : TRect();
  vi->CloseButtonNativeState = std::clamp(vi->CloseButtonState, 1, 3);

  // Cleared first, so that a popup without a grip leaves no old rectangle to be painted or hit.
  vi->SizeGripRect = vi->SizeGripSizingRect = TRect();
  if (FSysPanelStyle && FSizeable) {
    const int side = vi->SizeGripSide();
    TRect grip;
    grip.Left = GripOnRight(corner) ? panel.Right - side : panel.Left;
    grip.Right = grip.Left + side;
    grip.Top = GripAtBottom(corner) ? panel.Bottom - side : panel.Top;
    grip.Bottom = grip.Top + side;
    // The mouse gets the whole square, while the drawn grip stays 2 pixels off the outer edges.
    // With the panel's right edge at 200 and a side of 18, the hit area runs from 182 to 200 and
    // the drawing from 182 to 198.
    vi->SizeGripSizingRect = grip;
    if (GripOnRight(corner))
      grip.Right -= 2;
    else
      grip.Left += 2;
    if (GripAtBottom(corner))
      grip.Bottom -= 2;
    else
      grip.Top += 2;
    vi->SizeGripRect = grip;
  }

  vi->CloseButtonRect = TRect();
  if (FSysPanelStyle && FCloseButton) {
    const int side = vi->CloseButtonSide();
    TRect r;
    // Across the panel from the grip, one pixel back toward it.
    if (GripOnRight(corner)) {
      r.Left = panel.Left + 2 + 1;
      r.Right = r.Left + side;
    } else {
      r.Right = panel.Right - 2 - 1;
      r.Left = r.Right - side;
    }
    // A themed button is centred in the panel's height; a painted one keeps 2 pixels from the
    // outer edge.
    if (vi->ThemedCloseButton())
      r.Top = panel.Top + (panel.Bottom - panel.Top - side) / 2;
    else
      r.Top = GripAtBottom(corner) ? panel.Bottom - 2 - side : panel.Top + 2;
    r.Bottom = r.Top + side;
    vi->CloseButtonRect = r;
  }

  vi->LookAndFeelKind = Style()->LookAndFeel()->Kind();
  vi->AdoptStylePainter(Style());
  // The layout may have shifted under a resting mouse, so hot state and cursor are worked out
  // again. During a drag they are left alone.
  if (HandleAllocated() && !FSizing) {
    POINT p;
    GetCursorPos(&p);
    win::ScreenToClient(Handle(), &p);
    UpdateCloseButtonAndCursor(TPoint(p.x, p.y), false);
  }
}

void TcxCustomEditPopupWindow::RecalculateLayout() {
  AnchorToOwner();
  CalculatePopupLayout();
  // The editor places its content in ClientRect, so this has to follow the layout calculation.
  if (TcxEditPopupWindowOwner* editor = Editor()) editor->FitPopupContent(ViewInfo()->ClientRect);
  Invalidate();
}

void TcxCustomEditPopupWindow::PlaceAgainstOwner() {
  // Made first: a window made later would take the bounds against the parent it is created under.
  HandleNeeded();
  TPoint p;
  {
    // The flag keeps CanResize from adjusting the intermediate sizes and asking the editor to
    // refit its list while the popup is being measured.
    TcxFlagScope layouting(FLayouting);
    FitToControls();
    CalcPosition(p);
    ClampToWorkArea(p);
  }
  SetBounds(p.X, p.Y, Width(), Height());
  // CalcPosition may have changed the grip corner, which moves the panel and with it ClientRect,
  // so the layout runs after the bounds are set.
  RecalculateLayout();
  if (TcxEditPopupWindowOwner* editor = Editor()) editor->FitPopupContent(ViewInfo()->ClientRect);
  UpdateWindowRegion();
}

void TcxCustomEditPopupWindow::UpdateWindowRegion() {
  if (!HandleAllocated()) return;
  const int w = Width(), h = Height();
  TRect excluded;
  if (FShadow && !FNativeStyle && !GripAtBottom(ViewInfo()->SizeGripCorner)) {
    // Opened above: the bottom shadow strip would lie over the owner.
    TRect o;
    OwnerScreenBounds(o);
    // Converts the owner's screen rectangle to window coordinates. A popup 103 high above an owner
    // whose top is at 200 sits at 100 after the shadow shift, so the exclusion starts at row 100,
    // just where the 3 shadow rows begin.
    excluded = TRect(o.Left - Left(), o.Top - Top(), o.Right - Left(), o.Bottom - Top());
  }
  SetWindowShadowRegion(Handle(), TRect(0, 0, w - (FShadow ? kShadow : 0), h - (FShadow ? kShadow : 0)), TRect(),
                        excluded, FShadow, FNativeStyle);
}

void TcxCustomEditPopupWindow::Resize() {
  TcxCustomPopupWindow::Resize();
  // The region is built for one exact size, so each resize needs a new one or the window would be
  // cut to its old shape.
  UpdateWindowRegion();
}

void TcxCustomEditPopupWindow::CreateParams(TCreateParams& Params) {
  // The inherited call has to come first, because the class name it supplies is extended below.
  TcxCustomPopupWindow::CreateParams(Params);
  if (FNativeStyle && IsNativeThemeActive(true, tciWindow)) {
    Params.WindowClass.style |= CS_DROPSHADOW;
    // A class is registered once by name: the shadowed popups have a class of their own.
    Params.WinClassName += "DropShadow";
  }
}

// Adjusts a requested size instead of refusing it. Layout passes, fixed popups and unchanged sizes
// go through untouched; other sizes are raised to the minimum and, when a lookup list is showing,
// offered to the editor. SizeTo calls this directly to learn the size a drag may reach.
bool TcxCustomEditPopupWindow::CanResize(int& NewWidth, int& NewHeight) {
  if (!TcxCustomPopupWindow::CanResize(NewWidth, NewHeight)) return false;
  if (!FSizeable || FLayouting || (NewWidth == Width() && NewHeight == Height())) return true;
  const TSize m = MinimumPopupSize();
  NewWidth = std::max({NewWidth, static_cast<int>(m.cx), MinWidth});
  NewHeight = std::max({NewHeight, static_cast<int>(m.cy), MinHeight});
  TcxEditPopupWindowOwner* editor = Editor();
  if (!editor || !editor->PopupShowsLookupList()) return true;
  TRect b;
  ViewInfo()->BorderExtents(b);
  TSize content(NewWidth - b.Left - b.Right, NewHeight - b.Top - b.Bottom);
  const TSize max = MaxContentSize();
  if (editor->FitPopupListToSize(content, max.cy, max.cx)) {
    // The editor may have altered the content size, so the minimums are applied once more.
    NewWidth = std::max({static_cast<int>(content.cx) + b.Left + b.Right, static_cast<int>(m.cx), MinWidth});
    NewHeight = std::max({static_cast<int>(content.cy) + b.Top + b.Bottom, static_cast<int>(m.cy), MinHeight});
  } else {
    // The editor found no fitting size, so the current one is kept and the call still succeeds.
    NewWidth = Width();
    NewHeight = Height();
  }
  return true;
}

void TcxCustomEditPopupWindow::ApplyUserBounds(const TRect& R) {
  TcxEditPopupWindowOwner* editor = Editor();
  // The flag is set before the bounds change, so code running during the resize already sees a
  // size chosen by the user. StorePopupSize comes last, when the final bounds are in place.
  if (editor) editor->SetPopupUserSized(true);
  SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
  RecalculateLayout();
  if (editor) editor->StorePopupSize();
}

void TcxCustomEditPopupWindow::UpdateCloseButtonAndCursor(const TPoint& P, bool LeftDown) {
  TcxCustomEditPopupWindowViewInfo* vi = ViewInfo();
  const int hit = vi->HitTest(P);
  const int state = hit == 0 ? (LeftDown ? 3 : 2) : 1;
  // Repaints the button when its state changes, not on each mouse move.
  if (state != vi->CloseButtonState) {
    vi->CloseButtonState = state;
    vi->CloseButtonNativeState = state;
    if (HandleAllocated()) InvalidateControlRect(this, vi->CloseButtonRect, false);
  }
  TCursor cursor = crDefault;
  // Opposite corners share a diagonal: 0 and 3 get one arrow, 1 and 2 the other.
  if (hit == 1) cursor = (vi->SizeGripCorner == 0 || vi->SizeGripCorner == 3) ? crSizeNWSE : crSizeNESW;
  SetCursor(cursor);
}

void TcxCustomEditPopupWindow::StartSizing(const TPoint& ScreenPoint) {
  FSizing = true;
  // Kept in screen coordinates, because a live resize can move the window's own origin during the
  // drag.
  FSizingStart = ScreenPoint;
  gSizeFrameRect = TRect(Left(), Top(), Left() + Width(), Top() + Height());
  gLastNonEmptyFrameRect = gSizeFrameRect;
  // A live resize changes the window itself, so no separate frame is needed.
  if (LiveResize) return;
  FSizeFrame = std::make_unique<TcxSizeFrame>(nullptr, std::max(2, ViewInfo()->BorderWidth()));
  FSizeFrame->SetFrameRect(gSizeFrameRect);
  // SW_SHOWNA shows the frame without activating it, so the drag does not take activation away
  // from the current window.
  FSizeFrame->ShowWithCommand(SW_SHOWNA);
}

void TcxCustomEditPopupWindow::SizeTo(const TPoint& ScreenPoint) {
  const int corner = ViewInfo()->SizeGripCorner;
  // The signs make a drag away from the window's middle count as growth. With a left grip, moving
  // 20 pixels left gives dx = -20 and s = 1, so a width of 200 becomes 220.
  const int s = GripOnRight(corner) ? -1 : 1, t = GripAtBottom(corner) ? -1 : 1;
  const int dx = ScreenPoint.X - FSizingStart.X, dy = ScreenPoint.Y - FSizingStart.Y;
  int w = Width() - dx * s, h = Height() - dy * t;
  CanResize(w, h);
  // Without live resizing the window keeps its old size during the drag, so the new size is
  // compared with the last frame instead.
  const TRect current = LiveResize ? TRect(Left(), Top(), Left() + Width(), Top() + Height()) : gSizeFrameRect;
  if (w == current.Right - current.Left && h == current.Bottom - current.Top) return;
  // The edge across from the grip stays where it is.
  TRect r(Left(), Top(), Left() + Width(), Top() + Height());
  if (GripOnRight(corner))
    r.Right = r.Left + w;
  else
    r.Left = r.Right - w;
  if (GripAtBottom(corner))
    r.Bottom = r.Top + h;
  else
    r.Top = r.Bottom - h;
  TRect o;
  OwnerScreenBounds(o);
  // Keeps at least one pixel column in common with the owner, so the popup cannot be shrunk until
  // it is clear of the editor sideways.
  if (GripOnRight(corner))
    r.Right = std::max(r.Right, o.Left + 1);
  else
    r.Left = std::min(r.Left, o.Right - 1);
  RECT work;
  DesktopWorkArea(POINT{r.Left, r.Top}, work);
  r.Left = std::max(r.Left, static_cast<int>(work.left));
  r.Top = std::max(r.Top, static_cast<int>(work.top));
  r.Right = std::min(r.Right, static_cast<int>(work.right));
  r.Bottom = std::min(r.Bottom, static_cast<int>(work.bottom));
  gSizeFrameRect = r;
  if (!RectHasNoArea(r)) gLastNonEmptyFrameRect = r;
  if (LiveResize) {
    ApplyUserBounds(r);
    // The window now has the new size, so the next move is measured from here. With a frame, the
    // window's size and the starting point both stay as they were.
    FSizingStart = ScreenPoint;
  } else if (FSizeFrame) {
    FSizeFrame->SetFrameRect(r);
    FSizeFrame->Update();
  }
}

void TcxCustomEditPopupWindow::EndSizing(bool Apply) {
  if (!FSizing) return;
  // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED, and Dispatch
  // would otherwise call back in here with false.
  FSizing = false;
  if (HasMouseCapture()) ReleaseCapture();
  FSizeFrame.reset();
  // A live resize has applied its sizes along the way, so Apply matters for the frame alone.
  if (Apply && !LiveResize) {
    const TRect r = RectHasNoArea(gSizeFrameRect) ? gLastNonEmptyFrameRect : gSizeFrameRect;
    if (r != TRect(Left(), Top(), Left() + Width(), Top() + Height())) ApplyUserBounds(r);
  }
}

void TcxCustomEditPopupWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxCustomPopupWindow::MouseDown(Button, Shift, X, Y);
  UpdateCloseButtonAndCursor(TPoint(X, Y), Button == mbLeft);
  // Sizing starts only with the mouse captured, because the drag relies on moves that arrive from
  // outside the window.
  if (Button == mbLeft && !FSizing && ViewInfo()->HitTest(TPoint(X, Y)) == 1 && HasMouseCapture()) {
    POINT p = ClientToScreen(POINT{X, Y});
    StartSizing(TPoint(p.x, p.y));
  }
}

void TcxCustomEditPopupWindow::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomPopupWindow::MouseMove(Shift, X, Y);
  if (FSizing) {
    POINT p = ClientToScreen(POINT{X, Y});
    SizeTo(TPoint(p.x, p.y));
    return;
  }
  UpdateCloseButtonAndCursor(TPoint(X, Y), Shift.Contains(ssLeft));
}

void TcxCustomEditPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The inherited handler may run code that destroys this popup. The link tells whether the object
  // still exists, so no member is touched before it is checked, and it is freed on both paths.
  TcxObjectLink* link = CreateObjectLink(this);
  TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  if (!link->LinkedObject || Button != mbLeft) {
    FreeObjectLink(link);
    return;
  }
  FreeObjectLink(link);
  if (FSizing) {
    EndSizing(true);
    return;
  }
  TcxCustomEditPopupWindowViewInfo* vi = ViewInfo();
  // Decided before the next call, which turns the pressed state back to hot or normal.
  const bool closing = vi->CloseButtonState == 3 && vi->HitTest(TPoint(X, Y)) == 0;
  UpdateCloseButtonAndCursor(TPoint(X, Y), false);
  if (!closing || !CloseQuery()) return;
  // The editor is asked to close its own drop-down, so its state and the window's change together;
  // ClosePopup serves a popup without an editor.
  if (TcxEditPopupWindowOwner* editor = Editor())
    editor->CloseDropDown(pcrToggle);
  else
    ClosePopup();
}

void TcxCustomEditPopupWindow::KeyDown(WORD& Key, TShiftState Shift) {
  // Escape during a drag drops the new size and leaves the popup open. Zeroing the key keeps it
  // from being handled further.
  if (Key == VK_ESCAPE && FSizing) {
    EndSizing(false);
    Key = 0;
    return;
  }
  TcxCustomPopupWindow::KeyDown(Key, Shift);
}

void TcxCustomEditPopupWindow::MouseLeaveNotification(TControl* AControl) {
  TcxCustomPopupWindow::MouseLeaveNotification(AControl);
  if (FSizing || !HandleAllocated()) return;
  POINT p;
  // The notification carries no position, so the real one is read; the mouse may still be over the
  // popup.
  GetCursorPos(&p);
  win::ScreenToClient(Handle(), &p);
  UpdateCloseButtonAndCursor(TPoint(p.x, p.y), false);
}

// With an editor, closing is its decision and it receives the modal result as a reason: mrOk
// accepts, mrCancel cancels, and anything else counts as other.
void TcxCustomEditPopupWindow::CloseUp() {
  TcxEditPopupWindowOwner* editor = Editor();
  if (!editor) {
    TcxCustomPopupWindow::CloseUp();
    return;
  }
  const TModalResult result = ModalResult();
  editor->CloseDropDown(result == mrOk ? pcrAccept : result == mrCancel ? pcrCancel : pcrOther);
}

void TcxCustomEditPopupWindow::SetShowFocusTarget(TWinControl* Value) {
  if (Value == FShowFocusTarget) return;
  // The old target's notification is withdrawn and the new one's requested, so that Notification
  // hears when the current target is destroyed and can clear the pointer.
  if (FShowFocusTarget) FShowFocusTarget->RemoveFreeNotification(this);
  FShowFocusTarget = Value;
  if (FShowFocusTarget) FShowFocusTarget->FreeNotification(this);
}

void TcxCustomEditPopupWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TcxCustomPopupWindow::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FShowFocusTarget) FShowFocusTarget = nullptr;
}

void TcxCustomEditPopupWindow::ForwardCharToFocus(WCHAR Ch) {
  // A character forwarded by message may arrive after the popup has closed, and is then dropped.
  if (!IsPopupVisibleListed(this)) return;
  if (HWND focus = GetFocus()) SendMessage(focus, WM_CHAR, Ch, 0);
}

void TcxCustomEditPopupWindow::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_POPUPFORWARDCHAR) {
    ForwardCharToFocus(static_cast<WCHAR>(Message.WParam));
    return;
  }
  if (Message.Msg == CM_POPUPSHOWAGAIN) {
    PopupModal(FShowFocusTarget);
    return;
  }
  // The class library releases the capture before the button-up handling runs: the size is taken
  // first, so that losing the capture otherwise drops it.
  if (Message.Msg == WM_LBUTTONUP && FSizing) EndSizing(true);
  // After a button-up, FSizing is already false and this does nothing. It takes effect when the
  // capture is lost in some other way, and the drag is then abandoned.
  if (Message.Msg == WM_CAPTURECHANGED && FSizing) EndSizing(false);
  TcxCustomPopupWindow::Dispatch(Message);
}

// ---- the combo box's and the popup editor's popups -----------------------------------------------------

void TcxComboBoxPopupWindow::FitToControls() {
  // Differs from the inherited sizing in two ways: a size chosen by the user takes precedence in a
  // sizeable popup, and an auto-sized one is at least as wide as the editor.
  TcxFlagScope layouting(LayoutFlag());
  TcxCustomEditPopupWindowViewInfo* vi = ViewInfo();
  vi->SizeGripCorner = 3;
  AnchorToOwner();
  TRect b;
  vi->BorderExtents(b);
  const TSize m = MinimumPopupSize();
  TSize c(0, 0);
  TcxEditPopupWindowOwner* editor = Editor();
  if (editor) editor->PopupControlSize(c);
  const bool userSized = editor && editor->PopupUserSized();
  const int anchorWidth = OwnerBounds.Right - OwnerBounds.Left;
  int width;
  // Without a user's size, content 90 wide with 1-pixel borders under an editor 120 wide gives
  // max(92, 120) = 120.
  if ((userSized && Sizeable()) || (!PopupAutoSize() && PopupWidth > 0))
    width = PopupWidth;
  else if (PopupAutoSize())
    width = std::max(static_cast<int>(c.cx) + b.Left + b.Right, anchorWidth);
  else
    width = anchorWidth;
  int height;
  // With auto size on, a set PopupHeight counts only in a sizeable popup; otherwise the content
  // decides.
  if (((userSized && Sizeable()) || PopupHeight > 0) && (Sizeable() || !PopupAutoSize()))
    height = PopupHeight;
  else
    height = c.cy + b.Top + b.Bottom;
  if (Sizeable()) {
    width = std::max(width, MinWidth);
    height = std::max(height, MinHeight);
  }
  SetWidth(std::max(width, static_cast<int>(m.cx)));
  SetHeight(std::max(height, static_cast<int>(m.cy)));
}

// Replaces just the plain 3D frame, where the third ring keeps one colour whether or not there is
// a client edge. Other styles, native or skinned looks and custom drawing go to the inherited
// method.
void TcxPopupEditPopupWindowViewInfo::DrawBorder(TcxCanvas* Canvas, TRect& R) {
  if (PopupBorderStyle != epbsFrame3D || NativeStyle || IsSkinned() || OnCustomDrawBorder) {
    TcxCustomEditPopupWindowViewInfo::DrawBorder(Canvas, R);
    return;
  }
  // Four rings of one pixel each, matching the width BorderWidth reports for this style; R shrinks
  // with each pass and ends at the inside of the border.
  for (int i = 0; i < 4; ++i) {
    if (i == 0)
      Canvas->Draw3DEdge(R, false, true);
    else if (i == 1)
      Canvas->Draw3DEdge(R, false, false);
    else
      Canvas->DrawSideFrame(R, i == 2 ? clInactiveBorder : clBtnFace);
    R = TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  }
}

// Passing its own view info class is what brings the DrawBorder above into use for this popup.
TcxPopupEditPopupWindow::TcxPopupEditPopupWindow(TControl* AOwnerControl)
    : TcxCustomEditPopupWindow(AOwnerControl,
                               TcxPopupWindowClasses{ContainerStyleClassOf<TcxContainerStyle>(),
                                                     ContainerViewInfoClassOf<TcxPopupEditPopupWindowViewInfo>()}) {}
