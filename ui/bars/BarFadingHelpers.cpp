/*
 * Gives the fader what it needs to cross-fade a toolbar's mark and its MDI buttons: whether the
 * element may fade now, how to repaint it, and a picture of each look. Both helpers make their
 * pictures through MakeFadingImages, which has the bar's painter draw off screen, once normal and
 * once hot. The toolbar window's methods at the end decide whether fading is possible at all, hand
 * out the helpers and redraw the mark.
 */
#include "ui/bars/BarFadingHelpers.h"

#include <memory>

#include "platform/win/Window.h"
#include "ui/bars/BarPainter.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/graphics/Bitmaps.h"

using namespace win;

namespace {

// Null when the painter lacks the fading interface; the callers then return with their image
// pointers untouched.
IdxBarPainterFading* FadingPainterOf(TdxBarControl* Bar) {
  IdxBarPainterFading* fading = nullptr;
  return Supports(Bar->BarPainter(), &fading) ? fading : nullptr;
}

// The normal and the hot look of one element, each drawn by Draw into a cleared 32-bit picture of
// the element's size with the element at the origin.
template <class TDraw>
void MakeFadingImages(IdxBarPainterFading* Painter, const TRect& Bounds, TBitmap*& NormalImage, TBitmap*& HotImage,
                      TDraw Draw) {
  // Bounds of 40, 5, 52, 25 become 0, 0, 12, 20, so the drawing code needs no offset.
  const TRect r = ShiftRect(Bounds, Bounds.Left, Bounds.Top, false);
  auto normal = std::make_unique<TcxBitmap32>(r, true);
  auto hot = std::make_unique<TcxBitmap32>(r, true);
  Draw(normal->Canvas()->Handle(), false, r);
  Draw(hot->Canvas()->Handle(), true, r);
  if (Painter->MakesImagesOpaque()) {
    normal->MakeOpaque();
    hot->MakeOpaque();
  }
  // Ownership passes to the caller once both looks are drawn; if a Draw call throws before this,
  // the smart pointers free the bitmaps and the output pointers stay unchanged.
  NormalImage = normal.release();
  HotImage = hot.release();
}

}  // namespace

// ---- the mark ---------------------------------------------------------------------------------------

bool TdxBarControlMarkFadingHelper::CanFade() {
  return FBarControl->AllowsFading() && FBarControl->HasMark() && FBarControl->MarkState() != 2;
}

void TdxBarControlMarkFadingHelper::RepaintOwner() {
  if (FBarControl->HandleAllocated()) FBarControl->RedrawMark();
}

void TdxBarControlMarkFadingHelper::PrepareFadingImages(TBitmap*& NormalImage, TBitmap*& HotImage, int&, int&, int&,
                                                        int&) {
  IdxBarPainterFading* painter = FadingPainterOf(FBarControl);
  if (!painter) return;
  MakeFadingImages(painter, FBarControl->MarkRect(), NormalImage, HotImage, [&](HDC DC, bool Hot, const TRect& R) {
    painter->DrawMarkForFade(FBarControl, DC, Hot, R);
  });
}

// ---- the MDI buttons --------------------------------------------------------------------------------

bool TdxBarControlMDIButtonFadingHelper::CanFade() {
  return FBarControl->AllowsFading() && FBarControl->ShowsMDIOrCloseButtons();
}

void TdxBarControlMDIButtonFadingHelper::RepaintOwner() {
  // Without a window there is nothing to repaint, and InvalidateRect given a null handle would
  // redraw every window on the desktop.
  if (!FBarControl->HandleAllocated()) return;
  const RECT r = FBarControl->MDIButtonRect(FButtonIndex);
  InvalidateRect(FBarControl->Handle(), &r, TRUE);
}

void TdxBarControlMDIButtonFadingHelper::PrepareFadingImages(TBitmap*& NormalImage, TBitmap*& HotImage, int&, int&,
                                                             int&, int&) {
  // The fading interface serves as the test for support and for opaque pictures; the button itself
  // is drawn by the ordinary painter.
  IdxBarPainterFading* fading = FadingPainterOf(FBarControl);
  if (!fading) return;
  TdxBarPainter* painter = FBarControl->BarPainter();
  MakeFadingImages(fading, FBarControl->MDIButtonRect(FButtonIndex), NormalImage, HotImage,
                   [&](HDC DC, bool Hot, const TRect& R) {
                     // State 2 is the hot look and 0 the plain one, the same numbers
                     // TdxBarFlatPainter::DrawMDIButton sorts its fills by.
                     painter->DrawMDIButton(FBarControl, DC, R, FButtonIndex, Hot ? 2 : 0);
                   });
}

// ---- the toolbar window's part ----------------------------------------------------------------------

bool TdxBarControl::AllowsFading() const {
  TdxBarPainter* painter = BarPainter();
  return painter && painter->SupportsFading() && BarFader();
}

TdxFadingObjectHelper* TdxBarControl::MarkFadingHelper() const { return FMarkFadingHelper; }

TdxBarControlMDIButtonFadingHelper* TdxBarControl::MDIButtonFadingHelper(int AIndex) const {
  // An index outside 0 to 2 gives null, so a caller can pass an index that hits no button but must
  // check the result.
  return AIndex >= 0 && AIndex < 3 ? FMDIButtonFadingHelpers[AIndex] : nullptr;
}

void TdxBarControl::RedrawMark() {
  TdxBarPainter* painter = BarPainter();
  if (!painter || !HandleAllocated()) return;
  painter->RedrawMark(this, TRect(ClientRect()), painter->FloatCaptionBounds(this, NonClientRect()));
}
