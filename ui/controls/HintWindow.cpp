/*
 * Shows a hint topmost without taking the activation, keeps it inside the work area and animates
 * it when the system allows. ShowHint drives the sequence: caption, rectangle, handle, bounds,
 * topmost order, optional animation, then the plain show and the state flags. The animation step
 * combines the window's own kind with the system's tooltip settings and turns the result into
 * AnimateWindow flags. With StandardHint set, showing is left to the base class.
 */
#include "ui/controls/HintWindow.h"

#include <algorithm>

#include "platform/classes/Utf8.h"
#include "platform/system/Modules.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "ui/controls/ControlServices.h"
#include "ui/foundation/core/OSVersion.h"

using namespace win;

namespace {

using TAnimateWindow = BOOL (*)(HWND, DWORD, DWORD);

// Bound by name: a system without it shows hints without animation.
TAnimateWindow AnimateWindowProc() {
  HMODULE user32 = GetModuleHandle("user32.dll");
  return user32 ? reinterpret_cast<TAnimateWindow>(GetProcAddress(user32, "AnimateWindow")) : nullptr;
}

bool SystemSetting(UINT Action) {
  BOOL value = FALSE;
  return SystemParametersInfo(Action, 0, &value, 0) && value;
}

constexpr std::uint8_t kSystemDefault = 8;
constexpr std::uint8_t kNoAnimation = 9;

}  // namespace

DWORD HintAnimationFlags(std::uint8_t Kind) {
  static constexpr DWORD kFlags[] = {AW_HOR_POSITIVE, AW_HOR_NEGATIVE, AW_VER_POSITIVE, AW_VER_NEGATIVE,
                                     AW_CENTER,       AW_HIDE,         AW_ACTIVATE,     AW_BLEND};
  // Kinds from 8 up have no table entry and yield AW_SLIDE alone; kind 2 gives AW_VER_POSITIVE |
  // AW_SLIDE.
  return (Kind < 8 ? kFlags[Kind] : 0) | AW_SLIDE;
}

TcxBaseHintWindow::TcxBaseHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}

void TcxBaseHintWindow::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  if (StandardHint) return;
  Params.ExStyle |= WS_EX_TOPMOST;
  if (!ShowBorder) Params.Style &= ~WS_BORDER;
}

void TcxBaseHintWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
      // The caption changes with every hint; repainting for it would flicker.
      if (StandardHint) THintWindow::Dispatch(Message);
      return;
    case WM_NCHITTEST:
      Message.Result = HTTRANSPARENT;
      return;
    case WM_ERASEBKGND:
      if (AlwaysErase || StandardHint)
        THintWindow::Dispatch(Message);
      else
        Message.Result = 1;
      return;
    default: THintWindow::Dispatch(Message); return;
  }
}

void TcxBaseHintWindow::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  RECT work;
  DesktopWorkArea(POINT{ALeft, ATop}, work);
  // The near edge is applied last, so a hint larger than the work area keeps its left and top in
  // view. With a work area from 0 to 1920, a hint 300 wide at 1800 moves to 1620.
  ALeft = std::max(std::min(ALeft, static_cast<int>(work.right) - AWidth), static_cast<int>(work.left));
  ATop = std::max(std::min(ATop, static_cast<int>(work.bottom) - AHeight), static_cast<int>(work.top));
  THintWindow::SetBounds(ALeft, ATop, AWidth, AHeight);
}

std::uint8_t TcxBaseHintWindow::EffectiveAnimation() const {
  // The system's switch outranks an explicit kind: when it is off, kinds 0 to 7 do not animate
  // either.
  if (AnimationKind == kNoAnimation || !SystemSetting(SPI_GETTOOLTIPANIMATION)) return kNoAnimation;
  if (AnimationKind == kSystemDefault) return SystemSetting(SPI_GETTOOLTIPFADE) ? 7 : 2;
  return AnimationKind;
}

void TcxBaseHintWindow::ClearWindowRegion() {
  if (!HandleAllocated()) return;
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn returns ERROR for a window without a region, which needs no reset. The region
  // made here only receives a copy, so it is deleted either way.
  if (GetWindowRgn(WindowHandle(), rgn) != ERROR) SetWindowRgn(WindowHandle(), nullptr, TRUE);
  DeleteObject(rgn);
}

void TcxBaseHintWindow::ShowWithoutActivation() { ShowWindow(Handle(), SW_SHOWNOACTIVATE); }

void TcxBaseHintWindow::AnimateShow() {
  const std::uint8_t kind = EffectiveAnimation();
  TAnimateWindow animate = AnimateWindowProc();
  if (kind == kNoAnimation || !animate) return;
  if (!IsWindowsXPOrLater) ClearWindowRegion();
  animate(Handle(), AnimationTime, HintAnimationFlags(kind));
}

void TcxBaseHintWindow::ShowHint(RECT Rect, const String& Hint) {
  if (!PointHasMonitor(POINT{Rect.left, Rect.top})) return;
  if (StandardHint) {
    THintWindow::ActivateHint(Rect, Hint);
    return;
  }
  SetCaption(Hint);
  AdjustHintRect(Rect);
  HandleNeeded();
  SetBounds(Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top);
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // On systems before Windows XP, AnimateShow clears the window region first, so a region set by
  // this hook would be lost; there the hook runs after the animation instead.
  if (IsWindowsXPOrLater) BeforeShowHint();
  if (Utf8Count(Hint) < 100 && AnimateWindowProc()) AnimateShow();
  if (!IsWindowsXPOrLater) BeforeShowHint();
  ShowWithoutActivation();
  FShowing = true;
  FVisible = true;
  Invalidate();
  LastHintRect = RECT{};
}
