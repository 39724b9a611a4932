#include "ui/controls/MouseTracking.h"

#include <algorithm>

#include "platform/system/Sync.h"
#include "platform/win/Hooks.h"
#include "ui/controls/ControlServices.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/foundation/core/Core.h"

using namespace win;

namespace {

std::vector<TMouseTrackingTimer*>* g_MouseTrackingTimerList = nullptr;
// Installed while any watch runs.
HHOOK g_WatchHook = nullptr;

bool PointInRect(const RECT& R, POINT P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }

bool Listed(TMouseTrackingTimer* Timer) {
  return g_MouseTrackingTimerList && std::find(g_MouseTrackingTimerList->begin(), g_MouseTrackingTimerList->end(),
                                               Timer) != g_MouseTrackingTimerList->end();
}

void Unlist(TMouseTrackingTimer* Timer) {
  if (!g_MouseTrackingTimerList) return;
  std::erase(*g_MouseTrackingTimerList, Timer);
  if (g_MouseTrackingTimerList->empty() && g_WatchHook) {
    UnhookWindowsHookEx(g_WatchHook);
    g_WatchHook = nullptr;
  }
}

// Everything that can end a watch (the mouse moving, leaving the program's windows, a control
// disabled, moved or destroyed) reaches the thread as messages or input; once they are handled
// and the thread goes idle, every watch looks again.
LRESULT WatchWhenIdle(int Code, WPARAM WParam, LPARAM LParam) {
  HHOOK self = g_WatchHook;
  if (g_MouseTrackingTimerList) {
    // A watch may end, or start, another from its handlers.
    const std::vector<TMouseTrackingTimer*> watches = *g_MouseTrackingTimerList;
    for (TMouseTrackingTimer* timer : watches)
      if (Listed(timer)) timer->HandleTimer();
  }
  return CallNextHookEx(self, Code, WParam, LParam);
}

}  // namespace

std::vector<TMouseTrackingTimer*>* MouseTrackingTimerList() {
  if (!g_MouseTrackingTimerList && !ControlsUnitFinalized) g_MouseTrackingTimerList = new std::vector<TMouseTrackingTimer*>();
  return g_MouseTrackingTimerList;
}

TMouseTrackingTimer::TMouseTrackingTimer(TComponent* AOwner) : TcxTimer(AOwner) {
  // No system timer: a watch that ticked every 10 ms woke an idle program a hundred times a
  // second for as long as the mouse rested on a control. It looks when the thread goes idle.
  SetEnabled(false);
  SetInterval(10);
  SetOnTimer([this](TObject*) { HandleTimer(); });
}

void TMouseTrackingTimer::HandleTimer() {
  POINT cursor;
  GetCursorPosition(cursor);
  const bool hasWindow = Control && Control->HandleAllocated();
  auto clientCursor = [&] {
    POINT p = cursor;
    ScreenToClient(Control->WindowHandle(), &p);
    return p;
  };

  // A watch without a control watches a screen rectangle: it is usable for as long as it runs, and
  // only a control can be asked about its own shape.
  bool inside;
  auto* hitTest = Control ? dynamic_cast<IcxMouseTrackingHitTest*>(Caller) : nullptr;
  if (hitTest)
    inside = hasWindow && hitTest->PointInside(clientCursor());
  else
    inside = PointInRect(Bounds, cursor);
  const bool usable = !Control || (hasWindow && IsWindowEnabledDeep(Control->WindowHandle()));
  if (inside && usable) return;

  // The watch ends now. It leaves the list before anyone is told, so a party that starts watching
  // again from its handlers gets a watch of its own, which ending this one does not touch.
  Unlist(this);
  IcxMouseTrackingCaller* caller = Caller;
  if (hasWindow) {
    RECT client = Control->ClientRect();
    if (!PointInRect(client, clientCursor()) || !usable)
      SendMessage(Control->WindowHandle(), CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(Control));
  }
  caller->MouseLeave();
  delete this;
}

TMouseTrackingTimer* FindMouseTrackingTimer(IcxMouseTrackingCaller* Caller) {
  if (ControlsUnitFinalized || !g_MouseTrackingTimerList) return nullptr;
  for (TMouseTrackingTimer* t : *g_MouseTrackingTimerList)
    if (t->Caller == Caller) return t;
  return nullptr;
}

bool IsMouseLeaveWatched(IcxMouseTrackingCaller* Caller) {
  return !ControlsUnitFinalized && FindMouseTrackingTimer(Caller) != nullptr;
}

void StartMouseLeaveWatch(TWinControl* Control, const RECT& Bounds, IcxMouseTrackingCaller* Caller) {
  if (ControlsUnitFinalized || !Caller || IsMouseLeaveWatched(Caller)) return;
  auto* timer = new TMouseTrackingTimer(nullptr);
  timer->Control = Control;
  timer->Bounds = Bounds;
  if (Control) MapRectBetweenWindows(Control->Handle(), nullptr, timer->Bounds);
  timer->Caller = Caller;
  MouseTrackingTimerList()->push_back(timer);
  if (!g_WatchHook) g_WatchHook = SetWindowsHookEx(WH_FOREGROUNDIDLE, WatchWhenIdle, nullptr, GetCurrentThreadId());
}

void StopMouseLeaveWatch(IcxMouseTrackingCaller* Caller) {
  if (TMouseTrackingTimer* timer = FindMouseTrackingTimer(Caller)) {
    Unlist(timer);
    delete timer;
  }
}

namespace controls_detail {
void FreeMouseTrackingTimerList() {
  if (!g_MouseTrackingTimerList) return;
  if (!g_MouseTrackingTimerList->empty()) throw EdxException("MouseTrackingTimerList.Count <> 0");
  delete g_MouseTrackingTimerList;
  g_MouseTrackingTimerList = nullptr;
}
}  // namespace controls_detail
