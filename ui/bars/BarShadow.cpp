/*
 * Lays out, draws and shows the strips that make up a menu's shadow. SetBounds puts the two
 * rectangles in order and has RebuildStrips replace all strips; each new strip gets its place,
 * builds its alpha picture and appears at once if the shadow is already shown. SetShown only shows
 * or hides the existing strips. Hiding destroys a strip's window but keeps its picture, so showing
 * it again creates a window and hands the picture over anew.
 */
#include "ui/bars/BarShadow.h"

#include <algorithm>
#include <utility>

#include "platform/gdi/Gdi.h"
#include "platform/win/Hooks.h"
#include "platform/win/Window.h"
#include "ui/bars/BarUnit.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/graphics/BitmapPixels.h"

using namespace win;

bool BarShadowLayered() { return UpdateLayeredWindowProc != nullptr && ScreenColorDepth > 8; }

int BarShadowStripThickness() { return BarShadowLayered() ? 4 : 2; }

// ---- TdxBarShadowPart -----------------------------------------------------------------------------

TdxBarShadowPart::TdxBarShadowPart(TdxBarShadow* AShadow, int AStripKind, int AFadedEnds)
    : TCustomControl(nullptr),
      FFadedEnds(AFadedEnds),
      FAlphaImage(new TcxBitmap32),
      FStripKind(AStripKind),
      FOwningShadow(AShadow) {
  // Shown and hidden by the shadow alone, never by the class library.
  SetVisible(false);
}

TdxBarShadowPart::~TdxBarShadowPart() { delete FAlphaImage; }

void TdxBarShadowPart::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Both styles are overwritten, not added to, so nothing from the base class remains and the
  // window starts out hidden until ShowStrip.
  Params.Style = WS_POPUP;
  Params.ExStyle = 0;
  if (BarShadowLayered()) Params.ExStyle |= WS_EX_LAYERED;
  TWinControl* caster = FOwningShadow->CastingWindow();
  const bool casterHasWindow = caster && caster->HandleAllocated();
  // A topmost menu's strips must be topmost too, or they could not lie right behind it.
  if (casterHasWindow && (GetWindowLong(caster->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST)) Params.ExStyle |= WS_EX_TOPMOST;
  // For a popup window this names the owner, not a parent: the strip isn't clipped to the caster
  // but is destroyed along with it.
  Params.WndParent = casterHasWindow ? caster->Handle() : nullptr;
  Params.WindowClass.style = 0;
}

void TdxBarShadowPart::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST:
      Message.Result = HTTRANSPARENT;
      return;
    case WM_ERASEBKGND:
      Message.Result = 0;
      return;
    case WM_PAINT:
      // The default handling marks the area as painted; without it Windows would keep sending
      // WM_PAINT.
      DefaultHandler(Message);
      Message.Result = 0;
      return;
    case WM_NCDESTROY:
      TCustomControl::WndProc(Message);
      // The casting window takes its owned strips with it when its own window goes; the strip then
      // holds no window any more and makes a new one when it is next shown.
      if (!ControlState().Contains(csDestroyingHandle)) {
        FHandle = nullptr;
        FShowing = false;
      }
      return;
    default:
      TCustomControl::WndProc(Message);
  }
}

bool TdxBarShadowPart::Buildable() const {
  const int s = BarShadowStripThickness();
  // A fade needs the full strip thickness to run out; strips without faded ends pass at any size.
  return FFadedEnds == 0 || (Width() >= s && Height() >= s);
}

void TdxBarShadowPart::BuildImage() {
  const int w = Width(), h = Height();
  if (!Buildable() || w <= 0 || h <= 0) {
    FAlphaImage->SetSize(0, 0);
    return;
  }
  const int s = BarShadowStripThickness();
  TRGBColors colors(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  auto at = [&](int x, int y) -> BYTE& { return colors[static_cast<std::size_t>(y) * w + x].rgbReserved; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      at(x, y) = static_cast<BYTE>(std::min(255, 15 * (FStripKind == dxBarShadowBelow ? h - y : w - x)));
  // Near a faded end every pixel across the strip fades by its distance k from the end.
  auto fade = [&](BYTE& Alpha, int k) { Alpha = static_cast<BYTE>(MulDiv(Alpha, k + 1, s + 1)); };
  // With s = 4 an alpha of 60 becomes 12, 24, 36, 48 over the four pixels from a faded end. On a
  // strip shorter than 2 * s the two fades overlap and multiply: at width 4 the outermost 60 drops
  // to 12 and then to 10.
  for (int k = 0; k < s; ++k) {
    if ((FFadedEnds & dxBarShadowFadeLeft) && k < w)
      for (int y = 0; y < h; ++y) fade(at(k, y), k);
    if ((FFadedEnds & dxBarShadowFadeRight) && k < w)
      for (int y = 0; y < h; ++y) fade(at(w - 1 - k, y), k);
    if ((FFadedEnds & dxBarShadowFadeTop) && k < h)
      for (int x = 0; x < w; ++x) fade(at(x, k), k);
  }
  FAlphaImage->SetSize(w, h);
  StoreBitmapColors(FAlphaImage->Handle(), colors, true);
}

void TdxBarShadowPart::SetBounds(const TRect& R) {
  SetBounds(R.Left, R.Top, WidthOfRect(R), HeightOfRect(R));
  // Uses the width and height just set, so it can't come earlier.
  BuildImage();
  if (FOwningShadow->Shown()) ShowStrip();
}

void TdxBarShadowPart::ShowStrip() {
  if (!Buildable()) return;
  TWinControl* caster = FOwningShadow->CastingWindow();
  if (BarShadowLayered()) {
    const SIZE size{Width(), Height()};
    const POINT origin{0, 0};
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The null position leaves the window where it is. This runs on each showing, since HideStrip
    // threw away the window that held the last picture.
    UpdateLayeredWindowProc(Handle(), nullptr, nullptr, &size, FAlphaImage->Canvas()->Handle(), &origin, 0, &blend,
                            ULW_ALPHA);
    FAlphaImage->Dormant();
  }
  // Inserting after the caster puts the strip directly behind it; without a caster window the null
  // means the top of the order.
  SetWindowPos(Handle(), caster && caster->HandleAllocated() ? caster->Handle() : nullptr, 0, 0, 0, 0,
               SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void TdxBarShadowPart::HideStrip() {
  // Asking for Handle() would create a window just to hide it.
  if (!HandleAllocated()) return;
  ShowWindow(Handle(), SW_HIDE);
  DestroyHandle();
}

// ---- TdxBarShadow ---------------------------------------------------------------------------------

TdxBarShadow::TdxBarShadow(TWinControl* ACastingWindow) : FCastingWindow(ACastingWindow) {}

TdxBarShadow::~TdxBarShadow() { DestroyParts(); }

void TdxBarShadow::SetBounds(const TRect& AOwnerRect, const TRect& AWindowRect) {
  FFirstRect = AOwnerRect;
  FSecondRect = AWindowRect;
  const bool ownerEmpty = RectHasNoArea(AOwnerRect);
  // Only edges that meet exactly make a horizontal seam; every other position counts as side by
  // side. A button ending at y = 20 with a menu starting at y = 20 is horizontal.
  FHorizontalSeam = ownerEmpty || AOwnerRect.Bottom == AWindowRect.Top || AOwnerRect.Top == AWindowRect.Bottom;
  // The upper or left rectangle comes first. An empty owner never takes the window's place: the
  // strips would then be cast by nothing.
  if (!ownerEmpty && ((FHorizontalSeam && AOwnerRect.Top == AWindowRect.Bottom) ||
                      (!FHorizontalSeam && AOwnerRect.Left == AWindowRect.Right)))
    std::swap(FFirstRect, FSecondRect);
  RebuildStrips();
}

// Shadow is left out where one rectangle meets the other. For a button {10, 0, 40, 20} over a menu
// {10, 20, 110, 200} with S = 4 this gives {40, 4, 44, 20}, {14, 200, 114, 204} and {110, 24, 114,
// 200}. Neither layout adds more than five strips, the size of FParts.
void TdxBarShadow::RebuildStrips() {
  DestroyParts();
  const TRect& A = FFirstRect;
  const TRect& B = FSecondRect;
  const int S = BarShadowStripThickness();
  constexpr int L = dxBarShadowFadeLeft, R = dxBarShadowFadeRight, T = dxBarShadowFadeTop;
  constexpr int below = dxBarShadowBelow, right = dxBarShadowRight;
  if (FHorizontalSeam) {
    const bool ownerEmpty = RectHasNoArea(A);
    if (!ownerEmpty) AddPart({A.Right, A.Top + S, A.Right + S, A.Bottom}, right, T);
    AddPart({B.Left + S, B.Bottom, B.Right + S, B.Bottom + S}, below, L | R);
    if (!ownerEmpty && A.Left + S < B.Left) AddPart({A.Left + S, A.Bottom, B.Left, A.Bottom + S}, below, L);
    if (!ownerEmpty && B.Right < A.Right) AddPart({B.Right, A.Bottom, A.Right + S, A.Bottom + S}, below, R);
    // If the lower rectangle is the wider one, its right strip starts below the corner with a
    // fade. Otherwise it starts at the seam at full strength, because shadow from the upper
    // rectangle already leads up to it.
    if (ownerEmpty || A.Right < B.Right)
      AddPart({B.Right, B.Top + S, B.Right + S, B.Bottom}, right, T);
    else
      AddPart({B.Right, B.Top, B.Right + S, B.Bottom}, right, 0);
  } else {
    AddPart({B.Right, B.Top + S, B.Right + S, B.Bottom}, right, T);
    if (A.Top + S < B.Top) AddPart({A.Right, A.Top + S, A.Right + S, B.Top}, right, T);
    if (B.Bottom < A.Bottom) {
      AddPart({A.Left + S, A.Bottom, A.Right + S, A.Bottom + S}, below, L | R);
      AddPart({A.Right, B.Bottom, A.Right + S, A.Bottom}, right, 0);
    } else {
      // Stops at the seam without a right fade. With both bottoms level, the last strip below
      // starts right there without a left fade, and the two read as one line.
      AddPart({A.Left + S, A.Bottom, A.Right, A.Bottom + S}, below, L);
    }
    if (A.Bottom < B.Bottom)
      AddPart({B.Left + S, B.Bottom, B.Right + S, B.Bottom + S}, below, L | R);
    else
      AddPart({B.Left, B.Bottom, B.Right + S, B.Bottom + S}, below, R);
  }
}

void TdxBarShadow::AddPart(const TRect& R, int AStripKind, int AFadedEnds) {
  // Edges that are flush or too short can give empty rectangles, which take no slot.
  if (RectHasNoArea(R)) return;
  auto slot = std::find(FParts.begin(), FParts.end(), nullptr);
  if (slot == FParts.end()) return;
  *slot = new TdxBarShadowPart(this, AStripKind, AFadedEnds);
  (*slot)->SetBounds(R);
}

void TdxBarShadow::DestroyParts() {
  for (TdxBarShadowPart*& part : FParts) {
    TObject::Free(part);
    // AddPart looks for null slots, so a pointer left here would block its slot.
    part = nullptr;
  }
}

void TdxBarShadow::SetShown(bool Value) {
  // Kept even when there are no strips yet; those made later read it and show themselves.
  FShown = Value;
  for (TdxBarShadowPart* part : FParts) {
    if (!part) continue;
    if (Value)
      part->ShowStrip();
    else
      part->HideStrip();
  }
}

int TdxBarShadow::PartCount() const {
  return static_cast<int>(std::count_if(FParts.begin(), FParts.end(), [](auto* p) { return p != nullptr; }));
}
