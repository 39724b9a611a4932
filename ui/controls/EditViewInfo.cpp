/*
 * Paints an edit's border, background and buttons, answers hit tests and hint queries, and works
 * out what to repaint by comparing one state with an earlier one. Painting runs from the body to
 * the buttons, and each button goes through border, face and content, with custom handlers able to
 * take over several of these steps. Rectangles are kept relative to the view's Left and Top, so
 * hit tests subtract that offset and invalidation adds it. Button flags and state set elsewhere
 * steer the drawing, and the clipping set for the body must be undone before the buttons are
 * drawn.
 */
#include "ui/controls/EditViewInfo.h"

#include <algorithm>

#include "platform/classes/Forms.h"
#include "platform/classes/HintWindow.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "ui/controls/CustomEdit.h"
#include "ui/controls/EditUtils.h"
#include "ui/foundation/core/OSVersion.h"
#include "ui/foundation/graphics/ParentBackground.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/foundation/themes/ThemeManager.h"
#include "ui/foundation/themes/ThemeParentBackground.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

namespace {

TRect Moved(const TRect& R, int DX, int DY) { return TRect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY); }
TRect Inset(const TRect& R, int DX, int DY) { return TRect(R.Left + DX, R.Top + DY, R.Right - DX, R.Bottom - DY); }
// Rectangles that do not overlap would give inverted edges: 0..10 against 20..30 yields Left 20
// and Right 10. Such a result is replaced by an empty rectangle.
TRect Intersection(const TRect& A, const TRect& B) {
  TRect r(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom));
  return RectHasNoArea(r) ? TRect() : r;
}

// The canvas's drawing state, saved for a scope.
class TSavedDC {
 public:
  // Pairs each push with a pop in the destructor, so an early return or an exception cannot leave
  // the canvas with a changed clip.
  explicit TSavedDC(TcxCanvas* Canvas) : FCanvas(Canvas) { FCanvas->PushDCState(); }
  ~TSavedDC() { FCanvas->PopDCState(); }
  TSavedDC(const TSavedDC&) = delete;
  TSavedDC& operator=(const TSavedDC&) = delete;

 private:
  TcxCanvas* FCanvas;
};

// One-pixel strips on the chosen sides, each narrowing the rectangle.
void FillSide(TcxCanvas* C, TRect& R, TcxBorder Side, TColor Color) {
  // The order of calls decides who owns a corner. On a 10 by 10 rectangle at 0,0, bLeft fills
  // (0,0,1,10) and a following bTop fills only (1,0,10,1).
  switch (Side) {
    case bLeft: FillRectSolid(C, TRect(R.Left, R.Top, R.Left + 1, R.Bottom), Color); ++R.Left; break;
    case bTop: FillRectSolid(C, TRect(R.Left, R.Top, R.Right, R.Top + 1), Color); ++R.Top; break;
    case bRight: FillRectSolid(C, TRect(R.Right - 1, R.Top, R.Right, R.Bottom), Color); --R.Right; break;
    case bBottom: FillRectSolid(C, TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom), Color); --R.Bottom; break;
  }
}

// R is moved inside the line just drawn, so repeated calls nest: two of them turn a 20 by 20
// rectangle into 16 by 16.
void FrameAndInset(TcxCanvas* C, TRect& R, TColor Color) {
  C->DrawSideFrame(R, Color, 1, cxBordersAll);
  R = Inset(R, 1, 1);
}

void TwoColorFrameAndInset(TcxCanvas* C, TRect& R, TColor LeftTop, TColor RightBottom) {
  C->DrawTwoColorFrame(R, LeftTop, RightBottom, cxBordersAll, 1);
  R = Inset(R, 1, 1);
}

bool HotOrPressed(const TcxEditButtonViewInfo* B) {
  return B->Data.State == ebsSelected || B->Data.State == ebsPressed;
}

// The Office-2003 gradient of a button's state.
void Office11ButtonColors(TcxEditButtonState State, TColor& Top, TColor& Bottom) {
  // The default case also takes the disabled state, though FillButtonBackground leaves disabled
  // buttons out of the gradient before it calls this.
  switch (State) {
    case ebsSelected: Top = Office11HotColor; Bottom = Office11HotLightColor; break;
    case ebsPressed: Top = Office11PressedColor; Bottom = Office11Color46; break;
    default: Top = Office11GradientLightColor; Bottom = Office11GradientDarkColor; break;
  }
}

TcxButtonState PainterStateOf(TcxEditButtonState State) {
  switch (State) {
    case ebsDisabled: return cxbsDisabled;
    case ebsPressed: return cxbsPressed;
    case ebsSelected: return cxbsHot;
    default: return cxbsNormal;
  }
}

}  // namespace

// ---- TcxEditButtonViewInfo --------------------------------------------------------------------------

void TcxEditButtonViewInfo::Assign(TPersistent* Source) {
  // A source of another type is left to the base class, and nothing here is changed by this
  // method.
  auto* source = dynamic_cast<TcxEditButtonViewInfo*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Only the geometry and the listed drawing fields are taken over. Kind, glyph, caption, hint and
  // alignment stay the target's own, so the two buttons must already match in those.
  Data.NativeState = source->Data.NativeState;
  Data.BackgroundColor = source->Data.BackgroundColor;
  Bounds = source->Bounds;
  VisibleBounds = source->VisibleBounds;
  Data.Style = source->Data.Style;
  Data.State = source->Data.State;
}

// Compares appearance only. Bounds are not part of the test, so a button that merely moved counts
// as unchanged.
bool TcxEditButtonViewInfo::DrawingDiffers(const TcxEditButtonViewInfoData& Previous) const {
  return Data.Style != Previous.Style || Data.State != Previous.State ||
         Data.BackgroundColor != Previous.BackgroundColor || Data.NativeState != Previous.NativeState;
}

// Gives a new region in both cases, an empty one when nothing changed, so the caller never has to
// test for null but must dispose of the result.
TcxRegion* TcxEditButtonViewInfo::RegionIfChanged(const TcxEditButtonViewInfoData& Previous) {
  return DrawingDiffers(Previous) ? new TcxRegion(Bounds) : new TcxRegion();
}

bool TcxEditButtonViewInfo::InvalidateIfChanged(HWND Window, const TcxEditButtonViewInfoData& Previous,
                                                const TPoint& Offset) {
  if (!DrawingDiffers(Previous)) return false;
  // Bounds are relative to the view, while InvalidateRect wants client coordinates: a button at 80
  // in a view whose offset is 10 is invalidated at 90.
  RECT r = Moved(Bounds, Offset.X, Offset.Y);
  // The last argument asks Windows to erase the background first, which is requested only for
  // buttons not marked transparent.
  InvalidateRect(Window, &r, !Data.Transparent);
  return true;
}

// ---- TcxCustomEditViewInfo: lists and state ---------------------------------------------------------

TcxCustomEditViewInfo::~TcxCustomEditViewInfo() = default;

// Gives a factory rather than an object. SetButtonCount fetches it once and calls it for each
// button it has to add.
TcxEditButtonViewInfoClass TcxCustomEditViewInfo::EditButtonViewInfoClass() {
  return []() { return new TcxEditButtonViewInfo(); };
}

void TcxCustomEditViewInfo::SetButtonCount(int Count) {
  // A negative count is treated as zero. Buttons that remain keep their data: going from 3 to 5
  // leaves 0 to 2 alone and appends two, while shrinking drops from the end.
  Count = std::max(Count, 0);
  while (ButtonCount() > Count) Buttons.pop_back();
  TcxEditButtonViewInfoClass make = EditButtonViewInfoClass();
  while (ButtonCount() < Count) Buttons.emplace_back(make());
}

void TcxCustomEditViewInfo::EditorDefaultColors(TColor& ATextColor, TColor& ABackgroundColor) {
  // clDefault stands for "no colour chosen" and is what callers get for an in-place view or one
  // without an Edit. The skin branch of DrawButtonBorderByStyle tests for it.
  ATextColor = clDefault;
  ABackgroundColor = clDefault;
  // The background goes first here, the reverse of this method's own parameter order.
  if (!IsInplace && Edit) Edit->DefaultColors(ABackgroundColor, ATextColor);
}

void TcxCustomEditViewInfo::RememberButtonStates() {
  PreviousPressedButton = PressedButton;
  PreviousHotButton = SelectedButton;
}

bool TcxCustomEditViewInfo::ButtonStatesChanged(TcxCustomEditViewInfo* Previous) {
  // A missing predecessor or another button count is a change in itself, and returning here also
  // keeps the loop below from indexing past the shorter list.
  if (!Previous || Previous->ButtonCount() != ButtonCount()) return true;
  for (int i = 0; i < ButtonCount(); ++i)
    if (Button(i)->Data.State != Previous->Button(i)->Data.State) return true;
  return false;
}

bool TcxCustomEditViewInfo::HotButtonIndex(int& Index) {
  // The first selected button wins. With none, Index becomes -1, so the caller's variable is set
  // on both outcomes.
  for (int i = 0; i < ButtonCount(); ++i)
    if (Button(i)->Data.State == ebsSelected) {
      Index = i;
      return true;
    }
  Index = -1;
  return false;
}

void TcxCustomEditViewInfo::CopyStateFrom(TcxContainerViewInfo* Source) {
  if (auto* source = dynamic_cast<TcxCustomEditViewInfo*>(Source)) {
    BackgroundColor = source->BackgroundColor;
    BorderColor = source->BorderColor;
    EditBorderStyle = source->EditBorderStyle;
    ContainerState = source->ContainerState;
    NativeState = source->NativeState;
    // The count has to match before the loop, which indexes both lists by the same number.
    SetButtonCount(source->ButtonCount());
    for (int i = 0; i < ButtonCount(); ++i) Button(i)->Assign(source->Button(i));
    PressedButton = source->PressedButton;
    SelectedButton = source->SelectedButton;
  }
  // Runs for every source, also one that is not an edit view, so the inherited part is copied in
  // either case.
  TcxContainerViewInfo::CopyStateFrom(Source);
}

void TcxCustomEditViewInfo::ShiftBy(int DX, int DY) {
  TcxContainerViewInfo::ShiftBy(DX, DY);
  // Everything kept in view coordinates has to move by the same amount. A button's VisibleBounds
  // left behind would no longer match the Bounds used for hit tests and drawing.
  InnerEditRect = Moved(InnerEditRect, DX, DY);
  ShadowRect = Moved(ShadowRect, DX, DY);
  for (const auto& b : Buttons) {
    b->Bounds = Moved(b->Bounds, DX, DY);
    b->VisibleBounds = Moved(b->VisibleBounds, DX, DY);
  }
}

// ---- hit tests and hints ----------------------------------------------------------------------------

int TcxCustomEditViewInfo::ButtonIndexAt(const TPoint& P) {
  // P is relative to the view. The result is a button index, -1 for a point inside the border but
  // on no button, or -2 for a point outside; where buttons overlap, the lowest index wins.
  for (int i = 0; i < ButtonCount(); ++i)
    if (RectContainsPoint(Button(i)->Bounds, P)) return i;
  return RectContainsPoint(BorderRect, P) ? -1 : -2;
}

void TcxCustomEditViewInfo::PartBounds(int Part, TRect& R) {
  // Part uses the numbering of ButtonIndexAt, where -1 is the area left between the buttons. With
  // a border of 0..100, a left button ending at 20 and a right one starting at 80, the result is
  // 20..80. The edge flags pick the innermost button on each side. Anything else that is not a
  // valid index, such as -2, gives an empty rectangle.
  if (Part == -1) {
    R = BorderRect;
    for (const auto& b : Buttons) {
      if (b->LeftAlignment && b->LastEdge) R.Left = b->Bounds.Right;
      if (!b->LeftAlignment && b->FirstEdge) R.Right = b->Bounds.Left;
    }
  } else if (Part >= 0 && Part < ButtonCount()) {
    R = Button(Part)->Bounds;
  } else {
    R = TRect();
  }
}

bool TcxCustomEditViewInfo::PointOnButton(const TPoint& P) {
  // Unlike ButtonIndexAt, this takes the point before the view's offset is removed.
  TPoint local(P.X - Left, P.Y - Top);
  for (const auto& b : Buttons)
    if (RectContainsPoint(b->Bounds, local)) return true;
  return false;
}

// GetShortHint keeps the part before the bar, so "Open|Opens the file" shows "Open". Index must be
// a valid button.
String TcxCustomEditViewInfo::ButtonHintText(int Index) { return GetShortHint(Button(Index)->Hint); }

TRect TcxCustomEditViewInfo::ButtonHintBounds(int Index, const TPoint& P) {
  // The temporary hint window serves only to measure the text, wrapped at the screen width.
  THintWindow hint(nullptr);
  RECT r = hint.CalcHintRect(GetSystemMetrics(SM_CXSCREEN), ButtonHintText(Index));
  // The hint is put one cursor height below the point so the pointer does not cover it. With P at
  // (100,50), a cursor height of 32 and a 60 by 17 hint, the result is (100,82,160,99).
  int top = P.Y + GetSystemMetrics(SM_CYCURSOR);
  return TRect(P.X, top, P.X + (r.right - r.left), top + (r.bottom - r.top));
}

bool TcxCustomEditViewInfo::HintAt(const TPoint& P, TRect& R, bool& Multiline, String& Text) {
  // Multiline and Text are reset before any early return, but R is written only when the result is
  // true.
  Multiline = false;
  Text.clear();
  int index = ButtonIndexAt(TPoint(P.X - Left, P.Y - Top));
  if (index < 0) return false;
  Text = ButtonHintText(index);
  if (Text.empty()) return false;
  // Passes P itself and not the shifted point used for the hit test, so R is in the same
  // coordinates as the caller's P.
  R = ButtonHintBounds(index, P);
  return true;
}

bool TcxCustomEditViewInfo::HasHintAt(const TPoint& P) {
  int index = ButtonIndexAt(TPoint(P.X - Left, P.Y - Top));
  return index >= 0 && !ButtonHintText(index).empty();
}

// ---- invalidation -----------------------------------------------------------------------------------

bool TcxCustomEditViewInfo::InvalidateButtons(TcxCustomEditViewInfo* Previous) {
  bool any = false;
  int count = std::min(ButtonCount(), Previous->ButtonCount());
  for (int i = 0; i < count; ++i)
    any |= Button(i)->InvalidateIfChanged(WindowHandle, Previous->Button(i)->Data, TPoint(Left, Top));
  return any;
}

bool TcxCustomEditViewInfo::InvalidateAll(TWinControl* Control, TcxContainerViewInfo* Previous) {
  return InvalidateChangedParts(Control, TRect(), Previous);
}

bool TcxCustomEditViewInfo::InvalidateChangedParts(TWinControl* Control, const TRect& InnerRect,
                                                   TcxContainerViewInfo* Previous) {
  // The handle is tested first because reading Handle on a control without a window would create
  // one. With no window there is nothing on screen to invalidate.
  if (!Control || !Control->HandleAllocated()) return false;
  HWND window = Control->Handle();
  TRect bounds = Moved(Bounds, Left, Top);
  auto* previous = dynamic_cast<TcxCustomEditViewInfo*>(Previous);
  // With no edit view to compare against, the area is invalidated without any test. The false
  // result means that no difference was established, not that nothing was invalidated.
  if (!previous) {
    InvalidateAroundRect(window, bounds, Moved(Intersection(InnerRect, ClientRect), Left, Top), HandlesErase);
    return false;
  }
  bool result = false;
  // The first test covers changes that reach the background and so passes InnerRect. The second
  // covers changes to the border alone and passes the larger BorderRect. A new border colour does
  // not count while the style is ebsNone, since no border shows it.
  if (NativeState != previous->NativeState || BackgroundColor != previous->BackgroundColor ||
      (AlwaysTrueHook() && ContainerState != previous->ContainerState) || ButtonCount() != previous->ButtonCount()) {
    InvalidateAroundRect(window, bounds, Moved(InnerRect, Left, Top), HandlesErase);
    result = true;
  } else if ((BorderColor != previous->BorderColor && EditBorderStyle != ebsNone) ||
             EditBorderStyle != previous->EditBorderStyle) {
    InvalidateAroundRect(window, bounds, Moved(BorderRect, Left, Top), HandlesErase);
    result = true;
  }
  if (ButtonCount() == previous->ButtonCount()) {
    // InvalidateButtons reads the window from the field, so it is set for this one call and then
    // put back. Unequal button counts were already handled by the first branch above.
    HWND saved = WindowHandle;
    WindowHandle = window;
    result |= InvalidateButtons(previous);
    WindowHandle = saved;
  }
  return result;
}

TcxRegion* TcxCustomEditViewInfo::DiffRegion(TcxContainerViewInfo* Previous) {
  TcxRegion* region = TcxContainerViewInfo::DiffRegion(Previous);
  auto* previous = dynamic_cast<TcxCustomEditViewInfo*>(Previous);
  // Buttons are compared one by one only if frame, native state and count agree; otherwise the
  // whole Bounds goes into the region. As in InvalidateChangedParts, the border colour is ignored
  // when there is no border.
  bool same = previous && (previous->BorderColor == BorderColor || EditBorderStyle == ebsNone) &&
              previous->EditBorderStyle == EditBorderStyle && previous->ButtonCount() == ButtonCount() &&
              previous->NativeState == NativeState;
  if (same) {
    for (int i = 0; i < ButtonCount(); ++i) {
      // Each part is a new object: an empty one is deleted here, and the others are handed to
      // UniteRegion and not touched again.
      TcxRegion* part = Button(i)->RegionIfChanged(previous->Button(i)->Data);
      if (part->HasNoArea())
        delete part;
      else
        UniteRegion(region, part);
    }
  } else {
    UniteRegion(region, new TcxRegion(Bounds));
  }
  return region;
}

void UniteRegion(TcxRegion* Region, TcxRegion* Other) { Region->CombineWith(Other, rcmUnion, true); }

// ---- background -------------------------------------------------------------------------------------

bool TcxCustomEditViewInfo::CustomDrawBackground(TcxCanvas* ACanvas) {
  // Only an in-place view asks its handler. A false result tells the caller to paint the
  // background itself.
  if (!IsInplace || !OnDrawBackground) return false;
  bool handled = false;
  OnDrawBackground(this, ACanvas, handled);
  return handled;
}

void TcxCustomEditViewInfo::CustomDrawBackgroundAt(TcxCanvas* ACanvas, const TPoint& P) {
  // The origin is moved for the handler's sake and put back on both ways out, since later drawing
  // on the same canvas would otherwise land in the wrong place.
  TPoint origin;
  ACanvas->ReadWindowOrigin(origin);
  ACanvas->PlaceWindowOrigin(TPoint(origin.X + P.X, origin.Y + P.Y));
  try {
    CustomDrawBackground(ACanvas);
  } catch (...) {
    ACanvas->PlaceWindowOrigin(origin);
    throw;
  }
  ACanvas->PlaceWindowOrigin(origin);
}

bool TcxCustomEditViewInfo::HasCustomButtonDraw(int) const {
  return OnDrawButtonBorder != nullptr || OnDrawButtonBackground != nullptr || OnDrawButton != nullptr;
}

bool TcxCustomEditViewInfo::IsTransparentView() { return Transparent; }

bool TcxCustomEditViewInfo::ParentPaintsBackground() {
  // Kinds 4 and 5 are the two that DrawBackgroundByKind fills from the parent.
  int kind = BackgroundKind();
  return kind == 4 || kind == 5;
}

int TcxCustomEditViewInfo::BackgroundKind() {
  // The order of the tests sets the precedence. In place, a custom background (0) comes before
  // transparent (2) and solid (3). Otherwise transparency (4) beats the parent's background (5),
  // which beats native style (3), and what is left is the ordinary frame and buttons (1). The
  // numbers must agree with the switch in DrawBackgroundByKind.
  if (IsInplace) {
    if (HasCustomBackground()) return 0;
    return Transparent ? 2 : 3;
  }
  if (IsTransparentView()) return 4;
  if (Edit && Edit->UsesParentBackground()) return 5;
  return NativeStyle ? 3 : 1;
}

void TcxCustomEditViewInfo::DrawBackgroundByKind(TcxCanvas* ACanvas, const TRect& R, bool Full, const TRect& Client) {
  TSavedDC saved(ACanvas);
  // Without Full, the client area is clipped out and keeps its present pixels. The saved state
  // lifts this clip again at the end of the method.
  if (!Full) ACanvas->ExcludeRectFromClip(Client);
  switch (BackgroundKind()) {
    case 0:
      ACanvas->ClipToRect(R);
      CustomDrawBackground(ACanvas);
      break;
    case 1: DrawEditBackgroundExcludingButtons(ACanvas, this, true); break;
    case 3: FillRectSolid(ACanvas, R, BackgroundColor); break;
    case 4:
      if (Edit) PaintParentBackground(Edit, ACanvas, R, true);
      break;
    case 5:
      if (Edit) cxDrawThemeParentBackground(Edit, ACanvas, R);
      break;
    // Kind 2, the transparent in-place view, ends up here and paints nothing, so what lies beneath
    // stays visible.
    default: break;
  }
}

void TcxCustomEditViewInfo::CalculateBorderBounds(TcxCanvas* ACanvas, int NativeKind) {
  // Despite its name, this paints the frame and hands no rectangle back. The inner rectangle is
  // worked out only so that it can be clipped out of the themed drawing.
  if (NativeStyle && !IsInplace) {
    TdxThemeClassId themeClass = tciEdit;
    int part = IsWindowsVistaOrLater ? 6 : 1;
    TRect frame = Bounds;
    if (NativeKind == 2 && IsWindowsVistaOrLater) {
      themeClass = tciButton;
      part = 1;
      // A negative inset enlarges: (0,0,20,20) becomes (-1,-1,21,21).
      frame = Inset(Bounds, -1, -1);
    }
    HTHEME theme = AcquireThemeHandle(themeClass);
    TRect inner;
    switch (NativeKind) {
      case 0:
        // The theme is asked only before Vista. On Vista or later, or when the call fails, a
        // margin of 2 pixels is used, so 0..100 becomes 2..98.
        if (IsWindowsVistaOrLater ||
            UxGetThemeBackgroundContentRect(theme, ACanvas->DeviceContext(), part, NativeState, Bounds, inner) != S_OK)
          inner = Inset(Bounds, 2, 2);
        break;
      case 1:
        // Three pixels on each side and one more on the right: 0..100 becomes 3..96.
        inner = Inset(Bounds, 3, 3);
        --inner.Right;
        break;
      default:
        // An empty rectangle switches the exclusion off below, so the theme then paints its whole
        // area.
        inner = IsWindowsVistaOrLater ? TRect() : ClientRect;
        break;
    }
    TSavedDC saved(ACanvas);
    if (!RectHasNoArea(inner)) ACanvas->ExcludeRectFromClip(inner);
    // A theme part with see-through pixels needs the parent's background under it first, or old
    // pixels would show through. An Edit uses its own helper; otherwise the window handle is
    // enough.
    if (UxIsThemeBackgroundPartiallyTransparent(theme, part, NativeState) && WindowHandle) {
      if (Edit)
        cxDrawThemeParentBackground(Edit, ACanvas, frame);
      else
        UxDrawThemeParentBackground(WindowHandle, ACanvas->DeviceContext(), &frame);
    }
    UxDrawThemeBackground(theme, ACanvas->DeviceContext(), part, NativeState, frame, nullptr);
    return;
  }
  if (Transparent) return;
  // Without a border the whole Bounds is filled. With one, only the ring between Bounds and
  // BorderRect is, and the inside is left to other code.
  if (IsInplace || EditBorderStyle == ebsNone)
    FillRectSolid(ACanvas, Bounds, BackgroundColor);
  else
    FillRectExcluding(ACanvas, Bounds, BorderRect, CachedSolidBrush(BackgroundColor));
}

void TcxCustomEditViewInfo::PaintBody(TcxCanvas* ACanvas) { DrawEditBackgroundExcludingButtons(ACanvas, this, true); }

void TcxCustomEditViewInfo::PaintWithHandler(TcxCanvas* ACanvas) {
  // The handler runs before the inherited painting and cannot suppress it.
  if (OnPaint) OnPaint(this, ACanvas);
  TcxContainerViewInfo::PaintWithHandler(ACanvas);
}

void DrawEditBackgroundExcludingButtons(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, bool FillAll) {
  {
    TSavedDC saved(ACanvas);
    // The first button speaks for all of them. Opaque buttons are clipped out so the body is not
    // painted underneath and then covered, which would flicker; partly transparent ones need that
    // background below them.
    if (AViewInfo->ButtonCount() > 0 && !AViewInfo->Button(0)->Data.BackgroundPartiallyTransparent)
      for (const auto& b : AViewInfo->Buttons) ACanvas->ExcludeRectFromClip(b->VisibleBounds);
    // The cached brush is fetched where it is used: painting in between may evict it.
    if (AViewInfo->CustomDrawBackground(ACanvas)) {
      // The in-place host painted it.
    } else if (AViewInfo->NativeStyle) {
      AViewInfo->CalculateBorderBounds(ACanvas, 0);
      if (FillAll && !AViewInfo->Transparent) FillRectSolid(ACanvas, AViewInfo->BorderRect, AViewInfo->BackgroundColor);
    } else {
      int w = EditBorderWidthFor(AViewInfo->EditBorderStyle, AViewInfo->Painter);
      TcxBorders edges = AViewInfo->Edges;
      // BorderRect lies inside the frame, so it is widened by the border width. The shadow is
      // sized before the missing right and bottom edges are added, the frame after. With
      // BorderRect (2,2,98,18), a width of 2 and no right edge, the shadow gets (0,0,98,20) and
      // the frame (0,0,100,20).
      TRect r = AViewInfo->BorderRect;
      r.Left -= w;
      r.Top -= w;
      if (edges.Contains(bRight)) r.Right += w;
      if (edges.Contains(bBottom)) r.Bottom += w;
      if (AViewInfo->Shadow) PaintContainerShadow(ACanvas, r);
      if (!edges.Contains(bRight)) r.Right += w;
      if (!edges.Contains(bBottom)) r.Bottom += w;
      AViewInfo->BorderWidth = w;
      AViewInfo->PaintBorderFrame(ACanvas, r);
      if (!AViewInfo->Transparent) {
        // An in-place view with offsets fills out to Bounds, not just BorderRect, so the margin is
        // covered too. Without FillAll, the client area is spared.
        if (AViewInfo->IsInplace && AViewInfo->HasInplaceOffsets) {
          if (FillAll)
            FillRectSolid(ACanvas, AViewInfo->Bounds, AViewInfo->BackgroundColor);
          else
            FillRectExcluding(ACanvas, AViewInfo->Bounds, AViewInfo->ClientRect,
                              CachedSolidBrush(AViewInfo->BackgroundColor));
        } else if (FillAll) {
          FillRectSolid(ACanvas, AViewInfo->BorderRect, AViewInfo->BackgroundColor);
        }
      }
    }
  }
  // Must stay outside the block above: the clip there excludes the buttons and is lifted only when
  // the saved state goes out of scope.
  AViewInfo->PaintButtons(ACanvas);
}

// ---- buttons ----------------------------------------------------------------------------------------

void TcxCustomEditViewInfo::PaintButtons(TcxCanvas* ACanvas) {
  // A custom handler may trigger painting that leads back here; the flag ends such a nested call
  // at once.
  if (FPaintingButtons) return;
  if (Edit && Edit->SkipsButtonPainting(ACanvas->DeviceContext())) return;
  FPaintingButtons = true;
  try {
    for (int i = 0; i < ButtonCount(); ++i) PaintButtonAt(ACanvas, i);
  } catch (...) {
    // Without this reset, one exception from a handler would keep the buttons from being painted
    // ever again.
    FPaintingButtons = false;
    throw;
  }
  FPaintingButtons = false;
}

void TcxCustomEditViewInfo::PaintButtonAt(TcxCanvas* ACanvas, int Index) {
  TcxEditButtonViewInfo* b = Button(Index);
  // Set before the empty test, so hidden buttons carry the current colour too. DrawingDiffers
  // compares this field.
  b->Data.BackgroundColor = BackgroundColor;
  if (RectHasNoArea(b->VisibleBounds)) return;
  const TRect& r = b->Bounds;
  // Clipping is needed only for a button that reaches past the border, so the others save the push
  // and pop. The same flag guards each pop to keep the pairs matched.
  bool sticksOut = r.Left < BorderRect.Left || r.Right > BorderRect.Right || r.Top < BorderRect.Top ||
                   r.Bottom > BorderRect.Bottom;
  if (sticksOut) {
    ACanvas->PushDCState();
    ACanvas->ClipToRect(b->VisibleBounds);
  }
  try {
    bool handled = false;
    if (OnDrawButton) OnDrawButton(this, ACanvas, Index, handled);
    if (!handled) DrawEditButton(ACanvas, Index);
  } catch (...) {
    if (sticksOut) ACanvas->PopDCState();
    throw;
  }
  if (sticksOut) ACanvas->PopDCState();
}

void TcxCustomEditViewInfo::DrawEditButton(TcxCanvas* ACanvas, int Index) {
  // Works in three steps on shrinking rectangles: the border step reduces `border` to the face and
  // sets `content`, the face is filled, then the content goes on top. Brush and text colours set
  // in the first step are used by the other two.
  TcxEditButtonViewInfo* b = Button(Index);
  TColor brush = clBtnFace;
  TColor text = clBtnText;
  TRect content = b->Bounds;
  // Glyphs and skins are drawn off-screen and copied in one piece.
  bool buffered = (b->Kind == TcxEditButtonKind::bkGlyph && b->HasGlyph()) || UseSkins;
  std::unique_ptr<TBitmap> bitmap;
  // Declared after the bitmap so that it is destroyed first, as it wraps the bitmap's own canvas.
  std::unique_ptr<TcxCanvas> bufferCanvas;
  TcxCanvas* canvas = ACanvas;
  const int w = b->Bounds.Right - b->Bounds.Left, h = b->Bounds.Bottom - b->Bounds.Top;
  if (buffered && w > 0 && h > 0) {
    bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(w, h);
    bufferCanvas = std::make_unique<TcxCanvas>(bitmap->Canvas());
    // Shifts the origin so that code using the button's view coordinates lands at the bitmap's
    // corner: a button at (80,2) draws its top left pixel at (0,0).
    bufferCanvas->PlaceWindowOrigin(TPoint(b->Bounds.Left, b->Bounds.Top));
    canvas = bufferCanvas.get();
  }
  TRect border = b->Bounds;
  DrawButtonBorderByStyle(canvas, Index, border, content, brush, text);
  if (!RectHasNoArea(border)) {
    bool handled = false;
    if (OnDrawButtonBackground) OnDrawButtonBackground(this, canvas, border, Index, handled);
    if (!handled) {
      if (b->Data.NativePart != 0)
        DrawThemedButton(canvas, b, border);
      else
        FillButtonBackground(canvas, b, brush, border);
    }
  }
  if (!RectHasNoArea(content)) {
    // Pressed content moves by one pixel. With an Edit this depends on PressedButtonShiftsContent;
    // without one it happens regardless.
    int shift = b->Data.State == ebsPressed && (!Edit || PressedButtonShiftsContent) ? 1 : 0;
    DrawButtonContent(canvas, Index, shift, brush, text, content);
  }
  if (bitmap) {
    // The origin is put back before the copy, so that the bitmap is read from its corner and not
    // from the shifted position.
    bufferCanvas->PlaceWindowOrigin(TPoint(0, 0));
    ACanvas->Canvas()->Draw(b->Bounds.Left, b->Bounds.Top, bitmap.get());
  }
}

void TcxCustomEditViewInfo::DrawButtonBorderByStyle(TcxCanvas* ACanvas, int Index, TRect& R, TRect& Content,
                                                    TColor& Brush, TColor& Text) {
  TcxEditButtonViewInfo* b = Button(Index);
  // The handler comes first, then the theme, then skins, then the button style. A handler that
  // reports handled leaves its own R and Content in force, with the colours still as the caller
  // set them.
  if (OnDrawButtonBorder) {
    bool handled = false;
    OnDrawButtonBorder(this, ACanvas, Index, R, Content, handled);
    if (handled) return;
  }
  if (b->Data.NativePart != 0) {
    DrawThemedButtonBorder(ACanvas, b, R, Content, Brush, Text);
    return;
  }
  if (UseSkins) {
    TColor background, textColor;
    // No border is drawn for skins, so the content takes the whole rectangle. The background is
    // the first real colour among the editor's default, the Edit's own colour and a system colour
    // chosen by state.
    EditorDefaultColors(textColor, background);
    if (background == clDefault && Edit) background = Edit->BackgroundColor();
    if (background == clDefault) background = b->Data.State == ebsDisabled ? clBtnFace : clWindow;
    Brush = background;
    if (Text == clDefault) Text = clBtnText;
    Content = R;
    return;
  }
  TcxEditButtonStyle style = b->Data.Style;
  // A simple button is drawn flat while hot or pressed. Only the local copy changes, so the stored
  // style stays simple.
  if (style == btsSimple && HotOrPressed(b)) style = btsFlat;
  switch (style) {
    case bts3D: DrawButtonBorder3D(ACanvas, b, R, Content, Brush, Text); break;
    case btsFlat: DrawButtonBorderFlat(ACanvas, b, R, Content, Brush, Text); break;
    case btsSimple: DrawButtonBorderSimple(ACanvas, b, R, Content, Brush, Text); break;
    case btsHotFlat: DrawButtonBorderHotFlat(ACanvas, b, R, Content, Brush, Text); break;
    case btsUltraFlat: DrawButtonBorderUltraFlat(ACanvas, b, R, Content, Brush, Text, false); break;
    case btsOffice11: DrawButtonBorderUltraFlat(ACanvas, b, R, Content, Brush, Text, true); break;
    default: DrawButtonBorder3D(ACanvas, b, R, Content, Brush, Text); break;
  }
}

void TcxCustomEditViewInfo::DrawButtonBorder3D(TcxCanvas* ACanvas, TcxEditButtonViewInfo* B, TRect& R, TRect& Content,
                                               TColor& Brush, TColor& Text) {
  Brush = B->Data.Transparent ? B->Data.BackgroundColor : clBtnFace;
  Text = clBtnText;
  // Both branches take 2 pixels from each side, so the content keeps its size when the button is
  // pressed: 20 by 20 leaves 16 by 16.
  if (B->Data.State == ebsPressed) {
    FrameAndInset(ACanvas, R, clBtnShadow);
    FrameAndInset(ACanvas, R, Brush);
  } else {
    TwoColorFrameAndInset(ACanvas, R, cl3DLight, cl3DDkShadow);
    TwoColorFrameAndInset(ACanvas, R, clBtnHighlight, clBtnShadow);
  }
  Content = R;
}

void TcxCustomEditViewInfo::DrawButtonBorderFlat(TcxCanvas* ACanvas, TcxEditButtonViewInfo* B, TRect& R,
                                                 TRect& Content, TColor& Brush, TColor& Text) {
  Brush = B->Data.Transparent ? B->Data.BackgroundColor : clBtnFace;
  Text = clBtnText;
  // One strip of face colour on the left and one on the right enclose the bevel, so the width
  // loses 4 pixels and the height 2: 20 by 20 leaves 16 by 18.
  FillSide(ACanvas, R, bLeft, Brush);
  if (B->Data.State == ebsPressed)
    TwoColorFrameAndInset(ACanvas, R, clBtnShadow, clBtnHighlight);
  else
    TwoColorFrameAndInset(ACanvas, R, clBtnHighlight, clBtnShadow);
  FillSide(ACanvas, R, bRight, Brush);
  Content = R;
}

void TcxCustomEditViewInfo::DrawButtonBorderHotFlat(TcxCanvas* ACanvas, TcxEditButtonViewInfo* B, TRect& R,
                                                    TRect& Content, TColor& Brush, TColor& Text) {
  switch (B->Data.State) {
    case ebsPressed: Brush = clBtnText; break;
    case ebsSelected: Brush = clBtnShadow; break;
    default: Brush = clBtnFace; break;
  }
  if (B->Data.Transparent) Brush = B->Data.BackgroundColor;
  // The button next to the text area gets a full frame. The others leave out the line on the side
  // facing it, because the neighbour there already draws one and the two would look double.
  if ((!B->LeftAlignment && B->FirstEdge) || (B->LeftAlignment && B->LastEdge)) {
    FrameAndInset(ACanvas, R, clBtnShadow);
  } else if (!B->LeftAlignment) {
    TRect sides = R;
    FillSide(ACanvas, sides, bTop, clBtnShadow);
    FillSide(ACanvas, sides, bRight, clBtnShadow);
    FillSide(ACanvas, sides, bBottom, clBtnShadow);
    // The face-coloured strip comes last, so the top and bottom lines run the full width up to the
    // neighbour.
    FillSide(ACanvas, sides, bLeft, Brush);
    R = sides;
  } else {
    TRect sides = R;
    FillSide(ACanvas, sides, bLeft, clBtnShadow);
    FillSide(ACanvas, sides, bTop, clBtnShadow);
    FillSide(ACanvas, sides, bBottom, clBtnShadow);
    FillSide(ACanvas, sides, bRight, Brush);
    R = sides;
  }
  FillSide(ACanvas, R, bLeft, Brush);
  FillSide(ACanvas, R, bRight, Brush);
  // Hot and pressed faces are dark, so the text turns to the window colour. A transparent hot
  // button has no dark face and uses the shadow colour instead.
  if (B->Data.State == ebsDisabled || B->Data.State == ebsNormal)
    Text = clBtnText;
  else
    Text = B->Data.Transparent && B->Data.State == ebsSelected ? clBtnShadow : clWindow;
  Content = R;
}

void TcxCustomEditViewInfo::DrawButtonBorderSimple(TcxCanvas* ACanvas, TcxEditButtonViewInfo* B, TRect& R,
                                                   TRect& Content, TColor& Brush, TColor& Text) {
  Brush = B->Data.Transparent ? B->Data.BackgroundColor : clBtnFace;
  Text = clBtnText;
  if (!IsTransparentView())
    FrameAndInset(ACanvas, R, B->Data.BackgroundColor);
  else
    R = Inset(R, 1, 1);
  FillSide(ACanvas, R, bLeft, Brush);
  FillSide(ACanvas, R, bRight, Brush);
  Content = R;
}

void TcxCustomEditViewInfo::DrawButtonBorderUltraFlat(TcxCanvas* ACanvas, TcxEditButtonViewInfo* B, TRect& R,
                                                      TRect& Content, TColor& Brush, TColor& Text, bool IsOffice11) {
  TcxEditButtonState state = B->Data.State;
  // Transparency overrides the state colours. The hot fill and the Office 11 light tone apply only
  // to opaque buttons, and a disabled one falls through to the plain face.
  if (B->Data.Transparent)
    Brush = B->Data.BackgroundColor;
  else if (HotOrPressed(B))
    Brush = UltraFlatButtonFillColor(state == ebsPressed, IsOffice11);
  else if (state == ebsNormal)
    Brush = IsOffice11 ? Office11GradientLightColor : clBtnFace;
  else
    Brush = clBtnFace;
  Text = clBtnText;
  TColor line = UltraFlatButtonBorderColor(IsOffice11);
  // A hot or pressed button gets its own full frame only when no surrounding border can serve as
  // part of it: a standalone edit without border, or an in-place one not flagged as having an
  // external border. Buttons in other states take this branch too, framed in the background
  // colour.
  bool framed = !HotOrPressed(B) || (!IsInplace && EditBorderStyle == ebsNone) ||
                (IsInplace && !(PaintOptions & epoHasExternalBorder));
  if (framed) {
    if (HotOrPressed(B))
      ACanvas->DrawSideFrame(R, line, 1, cxBordersAll);
    else if (!IsTransparentView())
      ACanvas->DrawSideFrame(R, B->Data.BackgroundColor, 1, cxBordersAll);
    // The face fills inside the frame; the content keeps a pixel more from the sides.
    R = Inset(R, 1, 1);
    // A 20 by 20 button leaves a face of 18 by 18 and a content of 16 by 18. The return keeps the
    // last line of the method from widening the content again.
    Content = Inset(R, 1, 0);
    return;
  } else {
    TRect sides = R;
    // Only separator lines are drawn here. The outer side is skipped on the outermost button and
    // the inner side where it touches BorderRect, since the edit's own border already runs there.
    if (!B->LeftAlignment) {
      if (!B->LastEdge) FillRectSolid(ACanvas, TRect(sides.Right - 1, sides.Top, sides.Right, sides.Bottom), line);
      if (sides.Left != BorderRect.Left) FillRectSolid(ACanvas, TRect(sides.Left, sides.Top, sides.Left + 1, sides.Bottom), line);
    } else {
      if (!B->FirstEdge) FillRectSolid(ACanvas, TRect(sides.Left, sides.Top, sides.Left + 1, sides.Bottom), line);
      if (sides.Right != BorderRect.Right)
        FillRectSolid(ACanvas, TRect(sides.Right - 1, sides.Top, sides.Right, sides.Bottom), line);
    }
    R = Inset(R, 1, 1);
  }
  Content = R;
}

void TcxCustomEditViewInfo::DrawThemedButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* B, TRect& R,
                                                   TRect& Content, TColor&, TColor&) {
  // R is not reduced in any branch, so DrawThemedButton later covers the whole button. Only the
  // content shrinks, and only when the theme reports a content area.
  if (B->Data.ComboBoxStyle) {
    Content = R;
    return;
  }
  if (HasCustomButtonDraw(0)) {
    Content = B->Bounds;
    return;
  }
  TRect content;
  if (UxGetThemeBackgroundContentRect(AcquireThemeHandle(tciButton), ACanvas->DeviceContext(), B->Data.NativePart,
                                      B->Data.NativeState, R, content) == S_OK)
    Content = content;
  else
    Content = R;
}

void TcxCustomEditViewInfo::DrawThemedButton(TcxCanvas* ACanvas, TcxEditButtonViewInfo* B, const TRect& R) {
  TdxThemeClassId themeClass = B->Data.ComboBoxStyle ? tciComboBox : tciButton;
  int part = 1;
  // A standalone combo button on Vista or later has separate parts for the two sides; all other
  // cases use part 1.
  if (B->Data.ComboBoxStyle && IsWindowsVistaOrLater && !IsInplace) part = B->LeftAlignment ? 7 : 6;
  UxDrawThemeBackground(AcquireThemeHandle(themeClass), ACanvas->DeviceContext(), part, B->Data.NativeState, R, nullptr);
}

void TcxCustomEditViewInfo::FillButtonBackground(TcxCanvas* ACanvas, TcxEditButtonViewInfo* B, TColor Color,
                                                 const TRect& R) {
  // The gradient needs an opaque, enabled Office 11 button without skins. Everything else gets the
  // solid colour from the border step.
  if (B->Data.Style == btsOffice11 && B->Data.Gradient && !B->Data.Transparent && B->Data.State != ebsDisabled &&
      !UseSkins) {
    TColor top, bottom;
    Office11ButtonColors(B->Data.State, top, bottom);
    // The ramp spans the edit's inner height and is clipped to R, so its colours do not depend on
    // how far the frame reduced the face. In the normal state it loses a pixel at both ends: 0..20
    // becomes 1..19.
    TRect band(B->Bounds.Left, BorderRect.Top, B->Bounds.Right, BorderRect.Bottom);
    if (B->Data.State == ebsNormal) band = TRect(band.Left, band.Top + 1, band.Right, band.Bottom - 1);
    TSavedDC saved(ACanvas);
    ACanvas->ClipToRect(R);
    PaintGradientRect(ACanvas->DeviceContext(), band, top, bottom, false);
    return;
  }
  FillRectSolid(ACanvas, R, Color);
}

// ---- button content ---------------------------------------------------------------------------------

void TcxCustomEditViewInfo::DrawButtonContent(TcxCanvas* ACanvas, int Index, int PressedShift, TColor, TColor Text,
                                              const TRect& Content) {
  TcxEditButtonViewInfo* b = Button(Index);
  TSavedDC saved(ACanvas);
  // Keeps long captions and oversized glyphs inside the content area.
  ACanvas->ClipToRect(Content);
  bool disabled = b->Data.State == ebsDisabled;
  // The painter draws the button with its own ellipsis or arrow, so only glyph images and captions
  // are added on top.
  if (UseSkins && Painter) {
    Painter->DrawEditButton(ACanvas, b->Bounds, PainterStateOf(b->Data.State), SkinGlyphKind(b),
                            b->LeftAlignment ? cxbpLeft : cxbpRight);
    if (b->Kind == TcxEditButtonKind::bkGlyph)
      DrawGlyphContent(ACanvas, b, Content, PressedShift, Text);
    else if (b->Kind == TcxEditButtonKind::bkText)
      DrawTextContent(ACanvas, b, Content, PressedShift, disabled ? clBtnShadow : Text);
    return;
  }
  using DrawProc = void (TcxCustomEditViewInfo::*)(TcxCanvas*, TcxEditButtonViewInfo*, const TRect&, int, TColor);
  DrawProc draw = nullptr;
  // Every kind needs a case, since `draw` starts as null and is called below without a test.
  switch (b->Kind) {
    case TcxEditButtonKind::bkEllipsis: draw = &TcxCustomEditViewInfo::DrawEllipsisContent; break;
    case TcxEditButtonKind::bkDown: draw = &TcxCustomEditViewInfo::DrawArrowContent; break;
    case TcxEditButtonKind::bkGlyph: draw = &TcxCustomEditViewInfo::DrawGlyphContent; break;
    case TcxEditButtonKind::bkText: draw = &TcxCustomEditViewInfo::DrawTextContent; break;
  }
  // Glyphs are left out because DrawGlyphContent passes the disabled state on and ignores the
  // colour, so two passes would only draw the image twice.
  if (disabled && b->Kind != TcxEditButtonKind::bkGlyph) {
    // Embossed: the highlight copy a pixel down and right, the shadow copy over it in place.
    (this->*draw)(ACanvas, b, Moved(Content, 1, 1), PressedShift, clBtnHighlight);
    (this->*draw)(ACanvas, b, Content, PressedShift, clBtnShadow);
  } else {
    (this->*draw)(ACanvas, b, Content, PressedShift, Text);
  }
}

void TcxCustomEditViewInfo::DrawEllipsisContent(TcxCanvas* ACanvas, TcxEditButtonViewInfo*, const TRect& R, int Shift,
                                                TColor Color) {
  // Three square dots two pixels apart; single pixels in a narrow button.
  int size = R.Right - R.Left >= 12 ? 2 : 1;
  int gap = size;
  // In a 16 by 16 area the dots are 2 wide and the total is 10, so they start at 3, 7 and 11, with
  // y at 7. A pressed shift of 1 moves them to 4, 8 and 12, with y at 8.
  int total = 3 * size + 2 * gap;
  int x = R.Left + (R.Right - R.Left - total) / 2 + Shift;
  int y = R.Top + (R.Bottom - R.Top - size) / 2 + Shift;
  for (int i = 0; i < 3; ++i) {
    FillRectSolid(ACanvas, TRect(x, y, x + size, y + size), Color);
    x += size + gap;
  }
}

TcxEditButtonGlyphKind TcxCustomEditViewInfo::SkinGlyphKind(TcxEditButtonViewInfo* B) {
  // Indexed by the numeric value of Kind, so the entries must follow the order of that
  // enumeration, and a new kind needs an entry here.
  static constexpr TcxEditButtonGlyphKind kGlyphKinds[] = {bkEllipsis, bkCombo, bkEditor, bkEditor};
  return kGlyphKinds[static_cast<int>(B->Kind)];
}

void TcxCustomEditViewInfo::DrawArrowContent(TcxCanvas* ACanvas, TcxEditButtonViewInfo*, const TRect& R, int Shift,
                                             TColor Color) {
  TSize size = EditArrowSize(TSize(R.Right - R.Left, R.Bottom - R.Top), adDown);
  // The shift is passed on as a yes or no, so its size does not matter here.
  DrawEditArrow(ACanvas, size.cy, R, Color, Shift != 0, 1, adDown);
}

void TcxCustomEditViewInfo::DrawGlyphContent(TcxCanvas* ACanvas, TcxEditButtonViewInfo* B, const TRect& R, int Shift,
                                             TColor) {
  if (!B->HasGlyph()) return;
  // Centres the image: 10 pixels in 0..16 start at 3. One of 20 pixels starts at -2 and is cut on
  // both sides by the clip set in DrawButtonContent.
  int x = R.Left + (R.Right - R.Left - B->Glyph->Width()) / 2 + Shift;
  int y = R.Top + (R.Bottom - R.Top - B->Glyph->Height()) / 2 + Shift;
  DrawGlyphOnCanvas(ACanvas, x, y, nullptr, clNone, B->Data.State != ebsDisabled, B->Glyph);
}

void TcxCustomEditViewInfo::DrawTextContent(TcxCanvas* ACanvas, TcxEditButtonViewInfo* B, const TRect& R, int Shift,
                                            TColor Color) {
  // The font is assigned before the colour, because assigning it afterwards would replace the
  // colour with the font's own.
  if (Font) ACanvas->AssignFont(Font);
  ACanvas->ActiveFont()->SetColor(Color);
  // Text is drawn without a filled background, so the second copy of a disabled caption does not
  // wipe out the first.
  ACanvas->ActiveBrush()->SetStyle(bsClear);
  LibraryTextFlags flags = ltfSingleLine | ltfCenterVert;
  switch (B->ContentAlignment) {
    case taLeftJustify: flags |= ltfAlignLeft; break;
    case taRightJustify: flags |= ltfAlignRight; break;
    default: flags |= ltfCenterHorz; break;
  }
  ACanvas->DrawTextInRect(B->VisibleCaption, Moved(R, Shift, Shift), flags);
}
