/*
 * Prepares and tears down what the drawing code shares across the process. Start-up lifts the
 * shutdown marks on the shared canvases and scratch bitmaps, binds AlphaBlendEntry and reads the
 * screen resolution. Shutdown releases the shared objects, then unbinds the entry and frees its
 * library.
 */
#include "ui/foundation/graphics/GraphicsUnit.h"

#include "platform/system/Modules.h"
#include "platform/system/Version.h"
#include "platform/win/Window.h"
#include "ui/foundation/graphics/Bitmaps.h"
#include "ui/foundation/graphics/Canvas.h"
#include "ui/foundation/graphics/DrawingRoutines.h"
#include "ui/foundation/graphics/ImageDrawing.h"

using namespace win;

namespace {

HMODULE gMsimg32 = nullptr;
TPoint gScreenPixelsPerInch(96, 96);

}  // namespace

void ScreenPixelsPerInch(TPoint& P) { P = gScreenPixelsPerInch; }

void GraphicsUnitStartup() {
  ClearSharedCanvasShutdownMark();
  ClearScratchBitmapShutdownMark();

  gMsimg32 = LoadLibrary("msimg32.dll");
  AlphaBlendEntry = gMsimg32 ? reinterpret_cast<TAlphaBlendFunc>(GetProcAddress(gMsimg32, "AlphaBlend")) : nullptr;

  OSVERSIONINFO version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (GetVersionEx(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion > 5) {
    // Nothing depends on it: a window system without the entry simply goes on scaling as it does.
    if (HMODULE user32 = GetModuleHandle("user32.dll")) {
      using TSetProcessDPIAware = BOOL (*)();
      if (auto setAware = reinterpret_cast<TSetProcessDPIAware>(GetProcAddress(user32, "SetProcessDPIAware")))
        setAware();
    }
  }

  RegisterClasses({TcxBitmap::StaticClass(), TcxBitmap32::StaticClass()});

  // Read after the DPI awareness call, because Windows tells an unaware process 96 whatever the
  // real setting; without a DC the 96 by 96 default stays.
  if (HDC dc = GetDC(nullptr)) {
    gScreenPixelsPerInch = TPoint(GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
    ReleaseDC(nullptr, dc);
  }
}

void GraphicsUnitShutdown() {
  ReleaseSharedCanvases();
  ReleaseScratchBitmaps();
  // Cleared before the library is freed, or the pointer would lead into unloaded code.
  AlphaBlendEntry = nullptr;
  if (gMsimg32) FreeLibrary(gMsimg32);
  gMsimg32 = nullptr;
}
