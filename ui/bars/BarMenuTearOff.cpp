// The menu's tear-off caption: the band above the items of a detachable sub-item's menu. Hovering
// selects it; dragging it off the menu closes the menu and floats the sub-item's detaching toolbar
// under the pointer, and dragging back into the caption's zone puts the menu back.
#include <optional>

#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "ui/bars/BarButtonControls.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarHintTiming.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/BarSubItem.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/Bars.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/foundation/graphics/Canvas.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

namespace {

// How far the pointer may stray from the caption before the toolbar comes off.
constexpr int kReturnZone = 15;

// Null both for a missing control and for one whose item is of another class, so callers need a
// single test.
TCustomdxBarSubItem* SubItemOf(TdxBarItemControl* AControl) {
  return AControl ? dynamic_cast<TCustomdxBarSubItem*>(AControl->Item()) : nullptr;
}

// Everything the drag needs, taken before it starts: closing the menu frees it, so the drag never
// reads the menu again.
struct TTearOffDrag {
  // May die during the drag, so it is used only after ControlAlive() says so.
  TdxBarItemControl* SubItemControl;
  TCustomdxBarSubItem* SubItem;
  TdxBar* Bar;
  // The parent bar's window, not the menu's: the menu's window goes away in Detach, and the loop
  // in Run ends as soon as this window loses the capture.
  HWND CaptureWindow;
  // In screen coordinates, like the cursor position it is compared with. A caption at 100..300 by
  // 50..59 gives a zone of 85..315 by 35..74.
  TRect Zone;

  // A modal message loop that holds the mouse until the button is released, Escape is pressed, the
  // capture is lost or the toolbar dies.
  void Run();

  // The pointer left the zone: the menu closes and the toolbar floats under the pointer.
  void Detach(const TPoint& P);
  void Follow(const TPoint& P);
  void ReopenMenu();
  bool ControlAlive() const { return FControlAlive && FControlAlive->Alive(); }
  bool BarAlive() const { return FBarAlive && FBarAlive->Alive(); }

  // Both point at scopes on Run's stack, so they are valid only while Run is active.
  const TcxObjectLinkScope* FControlAlive = nullptr;
  const TcxObjectLinkScope* FBarAlive = nullptr;
  // Set at the very end of Detach; until then the end of the drag leaves the toolbar alone.
  bool FFloating = false;
};

void TTearOffDrag::Run() {
  TcxObjectLinkScope controlAlive(SubItemControl), itemAlive(SubItem), barAlive(Bar);
  FControlAlive = &controlAlive;
  FBarAlive = &barAlive;
  SubItem->NotifyDetaching();
  // The detaching notification runs outside code, so everything is checked again before the
  // capture is taken.
  if (!itemAlive.Alive() || !BarAlive() || !IsWindow(CaptureWindow)) return;
  TdxBarDesignController* design = BarDesignController();
  bool dropped = false;
  // Cleans up on each way out of the loop. A drop keeps the floating toolbar and closes the active
  // bar window; ending in any other way hides the toolbar again.
  struct TEnd {
    TTearOffDrag& Drag;
    TdxBarDesignController* Design;
    bool& Dropped;
    ~TEnd() {
      if (GetCapture() == Drag.CaptureWindow) ReleaseCapture();
      if (Drag.FFloating) {
        if (Dropped) {
          if (TCustomdxBarControl* active = ActiveBarWindow; active && IsBarControlAlive(active)) active->CloseUp();
        } else if (Drag.BarAlive()) {
          Drag.Bar->SetVisible(false);
        }
      }
      if (Design) Design->EndBusy();
    }
  };
  if (design) design->BeginBusy();
  // Declared after the link scopes and therefore destroyed before them, so its destructor can
  // still ask BarAlive().
  TEnd end{*this, design, dropped};
  SetCapture(CaptureWindow);
  std::optional<TPoint> last;
  MSG msg{};
  while (GetCapture() == CaptureWindow) {
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    // GetMessage reports failure with -1, which a plain truth test would take for a message.
    if (got == -1) return;
    if (!got) {
      // Quitting belongs to the outer loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    switch (msg.message) {
      case WM_KEYDOWN:
      case WM_KEYUP:
        if (msg.wParam != VK_ESCAPE) break;
        if (FFloating && BarAlive()) Bar->SetVisible(false);
        ReopenMenu();
        return;
      case WM_LBUTTONUP:
        dropped = true;
        return;
      case WM_MOUSEMOVE: {
        POINT cursor{};
        GetCursorPos(&cursor);
        const TPoint p{cursor.x, cursor.y};
        // Windows also sends mouse moves when the pointer has not moved; these are dropped so the
        // toolbar is not placed again for nothing.
        if (last && *last == p) continue;
        last = p;
        const bool inZone = RectContainsPoint(Zone, p);
        if (!FFloating) {
          if (!inZone) Detach(p);
        } else if (inZone) {
          if (BarAlive()) Bar->SetVisible(false);
          ReopenMenu();
          return;
        } else {
          Follow(p);
        }
        if (!BarAlive()) return;
        continue;
      }
      default: break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    // A dispatched message can run code that frees the toolbar.
    if (!BarAlive()) return;
  }
}

// Closes the menu first, then undocks and shows the toolbar. If closing the menu kills the
// toolbar, FFloating stays false and Run ends.
void TTearOffDrag::Detach(const TPoint& P) {
  if (ControlAlive())
    if (auto* control = dynamic_cast<TdxBarButtonLikeControl*>(SubItemControl)) control->CloseDropDown(true);
  if (!BarAlive()) return;
  // A docked toolbar is hidden before its style changes, which also sends it through the placing
  // branch below.
  if (Bar->DockingStyle() != dsNone) {
    Bar->SetVisible(false);
    Bar->SetDockingStyle(dsNone);
  }
  if (!Bar->Visible()) {
    TdxBarPainter* painter = Bar->Painter();
    Bar->SetFloatLeft(P.X - 100);
    // Half the caption height puts the pointer on the caption: at y 300 with a height of 17 the
    // top becomes 292.
    Bar->SetFloatTop(P.Y - (painter ? painter->SmallCaptionHeight() : 0) / 2);
    Bar->SetVisible(true);
  }
  FFloating = true;
}

void TTearOffDrag::Follow(const TPoint& P) {
  TdxBarControl* window = Bar->Control();
  if (!window || !window->HandleAllocated()) return;
  const TRect bounds = window->WindowRect();
  const TRect caption = window->CaptionBand(true);
  // Centres the window on the pointer: at x 500 a window 240 wide gets its left edge at 380.
  SetWindowPos(window->Handle(), nullptr, P.X - (bounds.Right - bounds.Left) / 2, P.Y - (caption.Top + caption.Bottom) / 2,
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TTearOffDrag::ReopenMenu() {
  if (ControlAlive()) SubItemControl->Activate(true, true);
}

}  // namespace

bool TdxBarSubMenuControl::IsDetachable() const {
  if (!(BehaviourFlags() & dxBarBehaviourTearOff)) return false;
  TCustomdxBarSubItem* item = SubItemOf(FSubItem);
  return item && item->Detachable();
}

// Half the text height, made odd by rounding up: 16 gives 8 and then 9, while 15 gives 7.
int TdxBarSubMenuControl::DetachCaptionSize() const {
  const int half = const_cast<TdxBarSubMenuControl*>(this)->DrawCanvas()->MeasureTextHeight("Qq") / 2;
  return half % 2 == 0 ? half + 1 : half;
}

// In window coordinates, because the band lies outside the client area; empty when there is no
// band to show.
TRect TdxBarSubMenuControl::DetachCaptionRect() const {
  TdxBarPainter* painter = BarPainter();
  if (!IsDetachable() || !painter || !HandleAllocated()) return {};
  TRect r = NonClientRect();
  painter->MenuClientInsets(r);
  r.Bottom = r.Top + DetachCaptionSize();
  return r;
}

bool TdxBarSubMenuControl::DetachCaptionHitTest(TMessage& Message) {
  if (!IsDetachable() || !HandleAllocated()) return false;
  const TRect window = WindowRect();
  const TPoint p{GET_X_LPARAM(Message.LParam) - window.Left, GET_Y_LPARAM(Message.LParam) - window.Top};
  if (!RectContainsPoint(DetachCaptionRect(), p)) return false;
  // Reporting the band as client area makes its mouse input arrive as ordinary client messages.
  Message.Result = HTCLIENT;
  return true;
}

void TdxBarSubMenuControl::TrackDetachCaption(const TPoint& P) {
  if (InCustomizingMode() || GetCapture()) return;
  const TPoint offset = ClientOffset();
  // P is in client coordinates and the caption in window ones, so the offset is added before the
  // test.
  SetDetachCaptionSelected(IsDetachable() && RectContainsPoint(DetachCaptionRect(), {P.X + offset.X, P.Y + offset.Y}));
}

void TdxBarSubMenuControl::SetDetachCaptionSelected(bool Value) {
  if (Value == FDetachCaptionSelected) return;
  FDetachCaptionSelected = Value;
  if (HandleAllocated()) {
    // Only the frame changes: it is drawn again where it stands.
    HDC dc = GetWindowDC(Handle());
    DrawNonClient(dc);
    ReleaseDC(Handle(), dc);
  }
  SetDetachCursor(Value);
  TdxBarManager* manager = BarManager();
  if (Value)
    RequestHint(manager, true, cxGetResourceString(dxBarStrs::dxSBAR_DRAGTOMAKEMENUFLOAT));
  else if (!SelectedControl())
    HideHint(manager);
}

void TdxBarSubMenuControl::TearOff() {
  TCustomdxBarSubItem* item = SubItemOf(FSubItem);
  TdxBar* bar = item ? item->DetachingBarObject() : nullptr;
  TCustomdxBarControl* parent = ParentBar();
  if (!bar || !parent || !parent->HandleAllocated()) return;
  // The toolbar the menu was dropped from cannot come off its own menu.
  if (auto* root = dynamic_cast<TdxBarControl*>(RootToolbar(this)); root && root->ShownBar() == bar) return;
  const TRect window = WindowRect();
  TRect zone = DetachCaptionRect();
  zone = {window.Left + zone.Left - kReturnZone, window.Top + zone.Top - kReturnZone, window.Left + zone.Right + kReturnZone,
          window.Top + zone.Bottom + kReturnZone};
  // From here on only the copies in drag are used: Run can close and free this menu, so no member
  // may be touched after it.
  TTearOffDrag drag{FSubItem, item, bar, parent->Handle(), zone};
  drag.Run();
}
