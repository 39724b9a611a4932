/*
 * Asks the theme library for the background behind a control and otherwise has
 * PaintParentBackground supply it; the TCanvas form only wraps its canvas and passes on.
 */
#include "ui/foundation/themes/ThemeParentBackground.h"

#include "platform/win/Window.h"
#include "ui/foundation/graphics/ParentBackground.h"
#include "ui/foundation/themes/ThemeManager.h"

using namespace win;

void cxDrawThemeParentBackground(TWinControl* Control, TcxCanvas* Canvas, const TRect& R) {
  if (!Control) return;
  const bool buffered = Control->Parent() && Control->Parent()->DoubleBuffered();
  // HandleAllocated is tested before Handle() is called, so a control without a window goes
  // straight to the fallback.
  if (!buffered && IsUxThemeBound() && Control->HandleAllocated() &&
      UxDrawThemeParentBackground(Control->Handle(), Canvas->DeviceContext(), &R) == S_OK)
    return;
  PaintParentBackground(Control, Canvas, R, false);
}

void DrawThemeParentBackgroundToCanvas(TWinControl* Control, TCanvas* Canvas, const TRect& R) {
  TcxCanvas canvas(Canvas);
  cxDrawThemeParentBackground(Control, &canvas, R);
}
