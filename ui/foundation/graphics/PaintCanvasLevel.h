#pragma once
// The shared paint canvas bound for one scope and given back when the scope ends, also by an
// exception. Once the graphics have shut down there is no paint canvas: nothing is bound and
// Canvas() is null.
#include "ui/foundation/graphics/Canvas.h"

class TcxPaintCanvasLevel {
 public:
  // Which level a scope on a device context paints on.
  enum TDCBinding {
    // A level of its own: what the scope selects into the canvas goes when the scope ends.
    dcbOwnLevel,
    // The current level when it is already bound to the same DC: binding syncs the canvas's
    // objects with the DC, which costs more than the short texts such a scope draws.
    dcbSameDCLevel,
  };

  explicit TcxPaintCanvasLevel(win::HDC DC, TDCBinding Binding = dcbOwnLevel) : FCanvas(PaintCanvasInstance()) {
    if (!FCanvas) return;
    if (Binding == dcbSameDCLevel && FCanvas->LevelCount() > 0 && FCanvas->Canvas() && FCanvas->DeviceContext() == DC)
      return;
    FCanvas->PushDC(DC);
    FPushed = true;
  }
  explicit TcxPaintCanvasLevel(TCanvas* Canvas) : FCanvas(PaintCanvasInstance()) {
    if (!FCanvas) return;
    FCanvas->PushCanvas(Canvas);
    FPushed = true;
  }
  ~TcxPaintCanvasLevel() {
    if (FPushed) FCanvas->PopLevel();
  }
  TcxPaintCanvasLevel(const TcxPaintCanvasLevel&) = delete;
  TcxPaintCanvasLevel& operator=(const TcxPaintCanvasLevel&) = delete;

  TcxPaintCanvas* Canvas() const { return FCanvas; }

 private:
  TcxPaintCanvas* FCanvas;
  bool FPushed = false;
};
