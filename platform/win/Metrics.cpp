/*
 * Answers metric queries from a switch of fixed pixel sizes, with screen, work-area and monitor
 * values read from the current display on each call. A map of overrides under one mutex is
 * consulted first, so a value set there wins over both the switch and the display. A separate call
 * changes scheme colours and then tells the windows about it.
 */
#include "platform/win/Metrics.h"

#include <map>
#include <mutex>

#include "platform/display/Display.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Window.h"

namespace win {
namespace {

// Guards the map behind Overrides; hold it for as long as the returned reference or an iterator is
// in use.
std::mutex g_metricsMutex;
std::map<int, int>& Overrides() {
  static std::map<int, int> m;
  return m;
}

}  // namespace

void SetSystemMetricOverride(int index, int value) {
  std::lock_guard lock(g_metricsMutex);
  // Replaces an earlier override of the same index. Nothing here removes one, so the computed
  // value does not come back.
  Overrides()[index] = value;
}

int GetSystemMetrics(int index) {
  {
    // The lock covers only the lookup and is released before the display is asked for anything.
    std::lock_guard lock(g_metricsMutex);
    auto it = Overrides().find(index);
    if (it != Overrides().end()) return it->second;
  }
  // The screen is the primary monitor; the virtual screen all of them.
  auto primary = [] { return platform::CurrentDisplay().Monitors().front(); };
  // Lambdas, so the display is queried only for the metrics that depend on it. The monitor list
  // must not be empty, since primary takes its front.
  auto screen = [&](bool width) {
    platform::ScreenRect r = primary().bounds;
    return width ? r.Width() : r.Height();
  };
  auto work = [&](bool width) {
    platform::ScreenRect r = primary().work;
    return width ? r.Width() : r.Height();
  };
  auto desktop = [] { return platform::CurrentDisplay().ScreenBounds(); };
  switch (index) {
    case SM_CXSCREEN: return screen(true);
    case SM_CYSCREEN: return screen(false);
    case SM_CXVIRTUALSCREEN: return desktop().Width();
    case SM_CYVIRTUALSCREEN: return desktop().Height();
    case SM_XVIRTUALSCREEN: return desktop().left;
    case SM_YVIRTUALSCREEN: return desktop().top;
    case SM_CXFULLSCREEN: return work(true);
    // A work area 1040 high gives 1021. The 19 equals SM_CYCAPTION's value but is written out, so
    // overriding that metric leaves this one unchanged.
    case SM_CYFULLSCREEN: return work(false) - 19;
    case SM_CXMAXIMIZED: return work(true) + 8;
    case SM_CYMAXIMIZED: return work(false) + 8;
    case SM_CXMAXTRACK: return desktop().Width() + 12;
    case SM_CYMAXTRACK: return desktop().Height() + 12;
    case SM_CMONITORS: return static_cast<int>(platform::CurrentDisplay().Monitors().size());
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 16;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CYSMCAPTION: return 15;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_CYMENU: return 19;
    case SM_CXSIZE: return 18;
    case SM_CYSIZE: return 18;
    case SM_CXSMSIZE: return 12;
    case SM_CYSMSIZE: return 14;
    case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 18;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXFOCUSBORDER: case SM_CYFOCUSBORDER: return 1;
    case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: case SM_SAMEDISPLAYFORMAT: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_DBCSENABLED: return 1;
    case SM_SWAPBUTTON: case SM_DEBUG: case SM_MENUDROPALIGNMENT: case SM_CLEANBOOT: case SM_REMOTESESSION: return 0;
    case SM_CYKANJIWINDOW: return 0;
    // An unlisted index reads as 0, which callers cannot tell from a metric whose value is 0.
    default: return 0;
  }
}

BOOL SetSysColors(int count, const INT* elements, const COLORREF* values) {
  // A rejected change is not broadcast; the caller gets FALSE and the last error.
  if (!platform::SetSchemeColors(count, elements, values)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SendMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  return TRUE;
}

}  // namespace win
