#pragma once
// The parent's background as the theme draws it, with the library's own parent background to fall
// back on where the theme cannot draw it.
#include "platform/classes/Controls.h"
#include "ui/foundation/graphics/Canvas.h"

// The parent's background behind a windowed control, as the theme draws it. A double-buffered
// parent paints into a buffer the theme cannot reach, and without the theme library there is no
// theme to ask: then the parent paints its own copy (without siblings). A theme call that fails
// also falls back to the parent's copy, so the area never keeps stale pixels.
void cxDrawThemeParentBackground(TWinControl* Control, TcxCanvas* Canvas, const TRect& R);
void DrawThemeParentBackgroundToCanvas(TWinControl* Control, TCanvas* Canvas, const TRect& R);
