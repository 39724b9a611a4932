/*
 * Creates and frees the global objects the painters share, and runs the painting units in a fixed
 * order. Each object is made only while its pointer is null, and FreeAndNil resets the pointer, so
 * a repeated start-up builds no second copy and a shutdown can be followed by a new start-up. The
 * accessors return the bare pointers, which stay owned here.
 */
#include "ui/foundation/painters/PaintersUnit.h"

#include "platform/classes/Bitmap.h"
#include "platform/system/Modules.h"
#include "ui/foundation/graphics/GraphicsUnit.h"
#include "ui/foundation/painters/ExtendedStylePainters.h"
#include "ui/foundation/painters/LookAndFeel.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/foundation/painters/RadioButtonImageList.h"
#include "ui/foundation/painters/StandardPainters.h"
#include "ui/foundation/themes/ThemeManager.h"

using namespace win;

namespace {

TcxExtendedStylePainters* gRegistry = nullptr;
TCustomImageList* gIndicatorImages = nullptr;
TSystemPaletteChangedNotifier* gPrimaryPaletteNotifier = nullptr;

const char* const kIndicatorBitmaps[] = {"CX_ARROWBITMAP",    "CX_EDITBITMAP",       "CX_INSERTBITMAP",
                                         "CX_MULTIDOTBITMAP", "CX_MULTIARROWBITMAP", "CX_FILTERBITMAP"};

void CreateIndicatorImages() {
  HINSTANCE program = GetModuleHandle(nullptr);
  TBitmap bitmap;
  for (const char* name : kIndicatorBitmaps) {
    bitmap.LoadFromResourceName(program, name);
    // The first bitmap fixes the image size of the list, so the ones after it must match its width
    // and height.
    if (!gIndicatorImages) gIndicatorImages = new TImageList(nullptr, bitmap.Width(), bitmap.Height());
    // White pixels become the transparent part of each glyph.
    gIndicatorImages->AddMasked(&bitmap, clWhite);
  }
}

}  // namespace

TcxExtendedStylePainters* ExtendedStylePainterRegistry() { return gRegistry; }
TCustomImageList* cxIndicatorImages() { return gIndicatorImages; }

void PaintersUnitStartup() {
  if (!gRegistry) gRegistry = new TcxExtendedStylePainters();
  if (!gIndicatorImages) CreateIndicatorImages();
  RefreshScrollBarPatternBitmaps();
  if (!gPrimaryPaletteNotifier) gPrimaryPaletteNotifier = new TSystemPaletteChangedNotifier(true);
  CustomLookAndFeelPainter()->CheckBoxSize();
}

void PaintersUnitShutdown() {
  // The notifier goes first, before the images that a change of colours would make it reset.
  FreeAndNil(gPrimaryPaletteNotifier);
  FreeScrollBarPatternBitmaps();
  FreeAndNil(gIndicatorImages);
  FreeRadioButtonImages();
  FreeAndNil(gRegistry);
}

void PaintingUnitsStartup() {
  ThemeAccessStartup();
  Office11ColorsStartup();
  GraphicsUnitStartup();
  PaintersUnitStartup();
  LookAndFeelUnitStartup();
}

void PaintingUnitsShutdown() {
  LookAndFeelUnitShutdown();
  PaintersUnitShutdown();
  GraphicsUnitShutdown();
  Office11ColorsShutdown();
  ThemeAccessShutdown();
}
