/*
 * Takes over a window's non-client messages and answers them with a skin's frame, caption buttons,
 * scroll bars and window menu. WndProc first offers a message to DispatchMessage; what that leaves
 * goes through PreProcess, the default handling and PostProcess. Handlers refresh the shared FInfo
 * measures where needed, then let FPainter draw from them, so calculation has to come before
 * painting. Default handling can destroy the controller, which is why a TLink is made before
 * CallNextProc wherever members are used afterwards. Without a skin painter, nearly everything
 * passes straight through.
 */
#include "ui/skins/SkinFormController.h"

#include "platform/classes/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Version.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Hooks.h"
#include "platform/win/Menu.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "ui/controls/ControlServices.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/skins/SkinController.h"

using namespace win;

namespace {

constexpr UINT WM_UNDOCUMENTED_3F = 0x3F;
constexpr UINT WM_NCUAHDRAWCAPTION = 0xAE;
constexpr UINT WM_NCUAHDRAWFRAME = 0xAF;
constexpr UINT WM_POPUPSYSTEMMENU = 0x313;

// A weak link that frees itself: after the default handling, the rest runs only while the
// controller lives.
class TLink {
 public:
  explicit TLink(TObject* Obj) : FLink(CreateObjectLink(Obj)) {}
  ~TLink() { FreeObjectLink(FLink); }
  // The destructor of the controller calls InvalidateObjectLinks, after which LinkedObject is
  // empty and this answers false.
  bool Alive() const { return FLink && FLink->LinkedObject; }

 private:
  TcxObjectLink* FLink;
};

// The casts to short keep the sign: screen coordinates are negative on a monitor left of or above
// the primary one. A low word of 0xFFF6 gives -10, not 65526.
TPoint PointOf(LPARAM lParam) {
  return TPoint(static_cast<short>(LOWORD(static_cast<DWORD>(lParam))), static_cast<short>(HIWORD(static_cast<DWORD>(lParam))));
}

}  // namespace

// FPainter holds a plain pointer to FInfo, so FInfo must stay declared before it in the class: it
// is then built first and destroyed last.
TdxSkinFormController::TdxSkinFormController(HWND AHandle)
    : TdxSkinWinController(AHandle),
      FInfo(std::make_unique<TdxSkinFormNonClientAreaInfo>(this)),
      FPainter(std::make_unique<TdxSkinFormPainter>(FInfo.get())) {
  // Posted rather than sent, so that it reaches WndProc only after construction, once the message
  // loop runs.
  if (IsPlainFormClass(AHandle)) PostMessage(AHandle, SkinMsgLabelsTransparent, 0, 0);
}

TdxSkinFormController::~TdxSkinFormController() {
  // A window that outlives its controller (the unit ending) must not keep a region of its old size.
  if (Handle() && IsWindow(Handle())) RemoveRegion(false);
  SetHandle(nullptr);
  // Handlers of this controller may still be on the stack; their TLink now tells them to touch no
  // member.
  InvalidateObjectLinks(this);
}

bool TdxSkinFormController::HasSkinPainter() { return FInfo && TdxSkinWinController::HasSkinPainter(); }

void TdxSkinFormController::Initialize() { SetSkinPainter(InitialFormSkinPainter(this)); }

void TdxSkinFormController::ResetSkinPainter() {
  TdxSkinWinController::ResetSkinPainter();
  SetSkinPainter(RefreshedFormSkinPainter(this));
}

void TdxSkinFormController::Unhook() {
  // The window system's own window menu comes back with the standard frame.
  if (IsHooked() && Handle()) GetSystemMenu(Handle(), TRUE);
  TdxSkinWinController::Unhook();
}

// ---- redraw lock, redraws, the window menu ------------------------------------------------------------

void TdxSkinFormController::LockRedraw() {
  if (++FRedrawLockCount == 1 && Handle()) DefWindowProc(Handle(), WM_SETREDRAW, FALSE, 0);
}

// Drawing comes back only on reaching 0. Called at 0, the count goes to -1 and the matching
// LockRedraw returns it to 0, and neither sends a message.
void TdxSkinFormController::UnlockRedraw() {
  if (--FRedrawLockCount == 0 && Handle()) DefWindowProc(Handle(), WM_SETREDRAW, TRUE, 0);
}

// The repaint waits in the queue until the current message is done, then arrives in
// HandleSkinMessage as Redraw(false).
void TdxSkinFormController::PostRedraw() {
  if (Handle()) PostMessage(Handle(), SkinMsgRedraw, 0, 0);
}

void TdxSkinFormController::RequestRedrawOnOldSystems() {
  if (FInfo->UsesSystemMetrics()) PostRedraw();
}

void TdxSkinFormController::ShowSystemMenu(const TPoint& ScreenPoint, const TRect& Exclude, int Alignment) {
  RequestRedrawOnOldSystems();
  HWND h = Handle();
  HMENU menu = GetSystemMenu(h, FALSE);
  if (!menu) return;
  TPMPARAMS params;
  params.rcExclude = Exclude;
  const UINT flags = TPM_RETURNCMD | (Alignment == 1 ? TPM_BOTTOMALIGN : 0);
  // TPM_RETURNCMD makes the call return the chosen command instead of sending it. It is then
  // posted, so it runs through WMSysCommand after the menu has closed.
  const BOOL command = TrackPopupMenuEx(menu, flags, ScreenPoint.X, ScreenPoint.Y, h, &params);
  PostMessage(h, WM_SYSCOMMAND, static_cast<WPARAM>(command), 0);
}

void TdxSkinFormController::NotifySystemMenu(HMENU Menu) {
  std::vector<TdxSkinController*>* list = SkinControllerList();
  if (!list) return;
  TCustomForm* form = TdxSkinFormHelper::FormOfWindow(Handle());
  // A handler may add or remove controllers; looping over a copy keeps the iterators valid when
  // the list itself changes.
  const std::vector<TdxSkinController*> controllers = *list;
  for (TdxSkinController* c : controllers) c->DoPopupSysMenu(form, Menu);
}

void TdxSkinFormController::RebuildSystemMenu() {
  HWND h = Handle();
  HMENU menu = GetSystemMenu(h, FALSE);
  // MDI children have a template of their own, number 1; other windows use number 0.
  HMENU source = LoadSystemMenuTemplate(FInfo->IsMDIChild ? 1 : 0);
  if (!menu || !source) {
    if (source) DestroyMenu(source);
    return;
  }
  // The template comes as a menu resource does, its items in the one popup of a bar. Those items
  // are what is copied: a copy of the popup would share it by handle, and the template's
  // destruction below would take it along, leaving the window menu with no close, move or
  // minimise to find (the close box then answers nothing).
  HMENU items = source;
  if (GetMenuItemCount(source) == 1)
    if (HMENU popup = GetSubMenu(source, 0)) items = popup;
  DeleteMenu(menu, 0, MF_BYPOSITION);
  CopyMenuItems(items, menu);
  DestroyMenu(source);
  if (FInfo->HasBorder()) {
    TCustomForm* form = TdxSkinFormHelper::FormOfWindow(h);
    const DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
    // A window without a sizing frame counts as a dialog when the menu is stripped. Where no form
    // belongs to the handle, all three border icons are assumed.
    const bool dialog = !(style & WS_THICKFRAME);
    TBorderIcons icons = form ? form->BorderIcons() : TBorderIcons{biSystemMenu, biMinimize, biMaximize};
    StripDialogSystemMenu(menu, h, dialog, icons, false);
  }
}

void TdxSkinFormController::SyncWindowState() {
  HWND h = Handle();
  if (!h) return;
  // 0 is normal, 1 minimised, 2 maximised, the same coding that WMSize writes.
  FInfo->WindowState = IsZoomed(h) ? 2 : IsIconic(h) ? 1 : 0;
  // TRUE throws away the changed window menu. Only an MDI child gets its replacement here; for
  // other windows RebuildSystemMenu runs later, on WM_INITMENU for instance.
  GetSystemMenu(h, TRUE);
  if (FInfo->IsMDIChild) RebuildSystemMenu();
  UpdateRegion();
}

// ---- the slots ------------------------------------------------------------------------------------------------

void TdxSkinFormController::CalculateNonClient() { FInfo->Calculate(); }

void TdxSkinFormController::UpdateRegion() {
  HWND h = Handle();
  if (!h) return;
  if (!FInfo->HasBorder()) {
    RemoveRegion(true);
    return;
  }
  RECT r{};
  GetWindowRect(h, &r);
  // Window regions count from the window's own top-left corner, hence the width and height instead
  // of screen coordinates.
  HRGN region = CreateRectRgn(0, 0, r.right - r.left, r.bottom - r.top);
  TCustomForm* form = TdxSkinFormHelper::FormOfWindow(h);
  const bool constrained = form && (form->SizeLimits().MaxWidth() || form->SizeLimits().MaxHeight());
  // A maximised top-level window reaches past the monitor by its frame, and that overhang is cut
  // off. With the window at -8,-8 to 1928,1088 on a 1920 by 1080 monitor, the region 0,0,1936,1096
  // is cut to 8,8,1928,1088. A form with a maximum size may not fill the monitor, and a child
  // window is placed in its parent, so both keep the full rectangle.
  if (IsZoomed(h) && !constrained && !GetParent(h)) {
    MONITORINFO info;
    HMONITOR monitor = MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST);
    RECT bounds{};
    if (monitor && GetMonitorInfo(monitor, &info))
      bounds = info.rcMonitor;
    else
      GetWindowRect(GetDesktopWindow(), &bounds);
    HRGN screen = CreateRectRgn(bounds.left - r.left, bounds.top - r.top, bounds.right - r.left, bounds.bottom - r.top);
    CombineRgn(region, region, screen, RGN_AND);
    DeleteObject(screen);
  }
  // The window system owns the region from here on, so it must be neither deleted nor used again.
  SetWindowRgn(h, region, TRUE);
  FRegionSet = true;
}

void TdxSkinFormController::RemoveRegion(bool PostRedrawFlag) {
  // Only a region set by UpdateRegion is taken away; one that came from elsewhere stays.
  if (!FRegionSet) return;
  FRegionSet = false;
  if (Handle()) SetWindowRgn(Handle(), nullptr, FALSE);
  if (PostRedrawFlag) PostRedraw();
}

void TdxSkinFormController::PaintClientBackground(HDC DC) { FPainter->PaintClient(DC); }

void TdxSkinFormController::PaintNonClient(HDC DC) { FPainter->PaintNonClient(DC); }

void TdxSkinFormController::PaintScrollBars(HDC DC) { FPainter->PaintScrollBarsOnly(DC); }

// Runs on the message posted by the constructor and reaches direct children only; labels inside
// panels keep their setting.
void TdxSkinFormController::MakeLabelsTransparent() {
  TWinControl* control = Control();
  if (!control) return;
  for (int i = 0; i < control->ControlCount(); ++i)
    if (auto* label = dynamic_cast<TCustomLabel*>(control->Controls(i))) label->SetTransparent(true);
}

void TdxSkinFormController::FrameChanged() {
  TdxSkinWinController::FrameChanged();
  // The cached renderings may belong to the previous skin, so they go before anything is painted
  // again.
  if (FPainter) FPainter->ClearCaches();
  if (!Handle() || !FInfo) return;
  if (HasSkinPainter()) {
    SyncWindowState();
    CalculateNonClient();
    UpdateRegion();
  } else {
    RemoveRegion(false);
  }
}

// Lifts a redraw lock for the length of the repaint. At a count of 1, drawing is turned on, the
// window painted and drawing turned off again; at 0 the count passes through -1 and no message is
// sent.
void TdxSkinFormController::MouseLeft() {
  UnlockRedraw();
  UpdateHotTracking(true);
  if (Handle()) UpdateWindow(Handle());
  LockRedraw();
}

bool TdxSkinFormController::UpdateHotTracking(bool ForceRepaint) {
  bool result = FInfo->Buttons()->UpdateHot();
  // Read before the watch is started or stopped below, since the scroll bar branch finds out
  // whether the cursor came or went by comparing with it.
  const bool watching = IsMouseLeaveWatched(this);
  if (TdxSkinFormIconInfo* hot = FInfo->Buttons()->Hot) {
    const RECT& w = FInfo->WindowRectScreen;
    // Button bounds count from the window's corner while the watch wants screen coordinates: a
    // left edge of 10 in a window at 300 becomes 310.
    StartMouseLeaveWatch(nullptr, RECT{hot->HitBounds.Left + w.left, hot->HitBounds.Top + w.top, hot->HitBounds.Right + w.left,
                                       hot->HitBounds.Bottom + w.top},
                         this);
  } else {
    // An enabled part of a non-client scroll bar under the cursor.
    const TPoint cursor = FInfo->CursorPos();
    TRect part;
    bool over = false;
    // Goes through the five parts of both bars and stops at the first hit. Parts with state 0 or
    // disabled do not react.
    for (int k = 0; k < 2 && !over; ++k)
      for (int p = 1; p <= 5 && !over; ++p)
        if (FInfo->PartStates[k][p] != 0 && FInfo->PartStates[k][p] != cxbsDisabled &&
            RectContainsPoint(FInfo->PartRects[k][p], cursor)) {
          over = true;
          part = FInfo->PartRects[k][p];
        }
    if (over) {
      result = !watching;
      const RECT& w = FInfo->WindowRectScreen;
      StartMouseLeaveWatch(nullptr, RECT{part.Left + w.left, part.Top + w.top, part.Right + w.left, part.Bottom + w.top}, this);
    } else {
      // The cursor is over nothing that reacts. A watch still running means it has just left
      // something, which counts as a change and needs a repaint.
      result = result || watching;
      StopMouseLeaveWatch(this);
    }
  }
  if (result || ForceRepaint) {
    CalculateNonClient();
    PaintNonClient(nullptr);
  }
  return result;
}

// ---- the message path -----------------------------------------------------------------------------------------

void TdxSkinFormController::WndProc(TMessage& Message) {
  // Handled ahead of the painter test, because WMSetText makes that test itself after the text has
  // been set.
  if (Message.Msg == WM_SETTEXT) {
    WMSetText(Message);
    return;
  }
  if (Message.Msg == WM_THEMECHANGED) FInfo->ForgetThemesActive();
  if (Message.Msg == SkinMsgLabelsTransparent) {
    MakeLabelsTransparent();
    return;
  }
  // The message number is a variable; while it is still 0, the first test keeps WM_NULL, which is
  // also 0, from matching.
  if (SkinRefreshMessage && Message.Msg == SkinRefreshMessage) {
    ResetSkinPainter();
    FrameChanged();
    return;
  }
  if (!HasSkinPainter()) {
    CallNextProc(Message);
    return;
  }
  // True means the message is finished: neither the default handling nor PostProcess sees it.
  if (DispatchMessage(Message)) return;
  TLink link(this);
  PreProcess(Message);
  CallNextProc(Message);
  if (link.Alive()) PostProcess(Message);
}

void TdxSkinFormController::PreProcess(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      WMPaint(Message);
      break;
    case WM_QUERYOPEN:
    case WM_EXITMENULOOP:
      RebuildSystemMenu();
      break;
    case WM_SHOWWINDOW:
      PostRedraw();
      break;
    case WM_NCCREATE:
      RemoveRegion(true);
      CalculateNonClient();
      break;
    // DraggedBar names a bar only while its thumb is being dragged; another scroll code, such as
    // the one ending the drag, resets it.
    case WM_HSCROLL:
    case WM_VSCROLL:
      // Only the form's own bars: a scroll-bar control names itself in the second parameter.
      if (Message.LParam == 0)
        FInfo->DraggedBar = LOWORD(Message.WParam) == SB_THUMBTRACK ? (Message.Msg == WM_HSCROLL ? sbDragHorz : sbDragVert)
                                                                     : sbDragNone;
      break;
    default:
      break;
  }
}

void TdxSkinFormController::PostProcess(TMessage& Message) {
  switch (Message.Msg) {
    case WM_DESTROY:
    case WM_MDIDESTROY:
      // WM_MDIDESTROY carries the child's handle in WParam and goes to the MDI client, which lives
      // on and must keep its skin. WM_DESTROY has 0 there.
      if (Message.WParam == 0) {
        SetSkinPainter(nullptr);
        Unhook();
      }
      break;
    case WM_SIZE:
      WMSize(Message);
      break;
    case WM_WINDOWPOSCHANGED:
      WMWindowPosChanged(Message);
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (Message.LParam == 0) {
        // While a bar is held with the mouse, WMNCLButtonDown keeps redraw locked and the default
        // handling sends the scroll messages from within. The lock is lifted from 1 to 0 so that
        // the new position shows, then put back for the rest of the drag.
        UnlockRedraw();
        Redraw(true);
        LockRedraw();
      }
      break;
    case WM_PRINT:
      WMPrint(Message);
      break;
    default:
      break;
  }
}

bool TdxSkinFormController::DispatchMessage(TMessage& Message) {
  // Set by WMNCLButtonDown, whose default handling may run a loop of its own. The first message
  // arriving here then paints the pressed state; the flag is cleared first so that messages caused
  // by the painting do not repeat it.
  if (FPendingRepaint) {
    FPendingRepaint = false;
    PaintNonClient(nullptr);
  }
  switch (Message.Msg) {
    case WM_ACTIVATE:
    case WM_MOUSEACTIVATE:
      WMActivate(Message);
      return true;
    case WM_ERASEBKGND:
      WMEraseBkgnd(Message);
      return true;
    case WM_UNDOCUMENTED_3F: {
      TLink link(this);
      CallNextProc(Message);
      // Names the base class on purpose to be followed: the override here would also clear caches
      // and set the region again.
      if (link.Alive()) TdxSkinWinController::FrameChanged();
      return true;
    }
    case WM_CONTEXTMENU:
      return WMContextMenu(Message);
    case WM_NCCALCSIZE:
      WMNCCalcSize(Message);
      return true;
    case WM_NCHITTEST:
      return WMNCHitTest(Message);
    case WM_NCPAINT:
      WMNCPaint(Message);
      return true;
    case WM_NCACTIVATE:
      WMNCActivate(Message);
      return true;
    // These ask for the standard frame or caption to be drawn. The skin is painted instead and the
    // default handling never runs, as it would draw over it.
    case WM_SYNCPAINT:
    case WM_NCUAHDRAWCAPTION:
    case WM_NCUAHDRAWFRAME:
      PaintNonClient(nullptr);
      return true;
    case WM_NCMOUSEMOVE: {
      // True means the change has already been painted. Otherwise the hit code is set to 0, so
      // that the default handling finds no caption button under the cursor to highlight, and the
      // skin is painted afterwards.
      if (UpdateHotTracking(false)) return true;
      TLink link(this);
      Message.WParam = 0;
      CallNextProc(Message);
      if (link.Alive()) PaintNonClient(nullptr);
      return true;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      WMNCLButtonDown(Message);
      return true;
    case WM_NCLBUTTONUP:
      return WMNCLButtonUp(Message);
    case WM_SYSCOMMAND:
      WMSysCommand(Message);
      return true;
    case WM_INITMENU:
      WMInitMenu(Message);
      return true;
    case WM_POPUPSYSTEMMENU:
      WMPopupSystemMenu(Message);
      return true;
    default:
      return HandleSkinMessage(Message);
  }
}

bool TdxSkinFormController::HandleSkinMessage(TMessage& Message) {
  switch (Message.Msg) {
    case SkinMsgRedraw:
      Redraw(false);
      return true;
    case SkinMsgRefreshMDIFrame:
      CalculateNonClient();
      PaintNonClient(nullptr);
      return true;
    case SkinMsgAttached:
      SyncWindowState();
      return true;
    default:
      return false;
  }
}

// ---- the handlers --------------------------------------------------------------------------------------------

void TdxSkinFormController::WMActivate(TMessage& Message) {
  TLink link(this);
  // The default handling may draw the standard caption, so the skin has to be painted after it.
  CallNextProc(Message);
  if (link.Alive()) PaintNonClient(nullptr);
}

bool TdxSkinFormController::WMContextMenu(TMessage& Message) {
  const TPoint screen = PointOf(Message.LParam);
  // HitTest works from the window's corner: screen point 110,205 in a window at 100,200 becomes
  // 10,5. Outside the caption and icon the message is left to the default handling.
  const TPoint p(screen.X - FInfo->WindowRectScreen.left, screen.Y - FInfo->WindowRectScreen.top);
  const int code = FInfo->HitTest(p);
  if (code != HTCAPTION && code != HTSYSMENU) return false;
  ShowSystemMenu(screen, TRect(), 0);
  Message.Result = 0;
  return true;
}

void TdxSkinFormController::WMEraseBkgnd(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  if (!dc) {
    CallNextProc(Message);
    return;
  }
  // The painter may change clipping or selected objects, and the caller goes on using this device
  // context.
  const int saved = SaveDC(dc);
  PaintClientBackground(dc);
  RestoreDC(dc, saved);
  Message.Result = 1;
}

void TdxSkinFormController::WMInitMenu(TMessage& Message) {
  HWND h = Handle();
  HMENU menu = GetSystemMenu(h, FALSE);
  Message.WParam = reinterpret_cast<WPARAM>(menu);
  const LONG style = GetWindowLong(h, GWL_STYLE);
  // Clearing the bit directly does not hide the window; it only keeps the window system from
  // drawing the standard caption while the menu is rebuilt and handed to the handlers.
  SetWindowLong(h, GWL_STYLE, style & ~static_cast<LONG>(WS_VISIBLE));
  RebuildSystemMenu();
  NotifySystemMenu(menu);
  TLink link(this);
  CallNextProc(Message);
  if (link.Alive() && IsWindow(h)) SetWindowLong(h, GWL_STYLE, style);
}

void TdxSkinFormController::WMNCActivate(TMessage& Message) {
  const bool active = Message.WParam != 0;
  if (FInfo->Active != active) {
    FInfo->SetActive(active);
  }
  HWND h = Handle();
  const LONG style = GetWindowLong(h, GWL_STYLE);
  // Child windows need the default handling, so it runs with the visible bit off to keep the
  // standard caption from appearing. Other windows skip it; result 1 lets the activation change go
  // ahead.
  if ((style & WS_CHILD) || FInfo->IsMDIChild) {
    SetWindowLong(h, GWL_STYLE, style & ~static_cast<LONG>(WS_VISIBLE));
    TLink link(this);
    CallNextProc(Message);
    if (!link.Alive()) return;
    SetWindowLong(h, GWL_STYLE, style);
  } else {
    Message.Result = 1;
  }
  // The active MDI child gets the same state, so that its caption changes along with the frame's.
  if (TCustomForm* child = TdxSkinFormHelper::ActiveMDIChildOf(h))
    if (child->HandleAllocated()) SendMessage(child->Handle(), WM_NCACTIVATE, Message.WParam, 0);
  PaintNonClient(nullptr);
}

void TdxSkinFormController::WMNCLButtonDown(TMessage& Message) {
  FPendingRepaint = true;
  TLink link(this);
  TdxSkinFormIconInfoList* buttons = FInfo->Buttons();
  buttons->Pressed = buttons->HitTest(FInfo->CursorPos());
  buttons->UpdateHot();
  const int code = static_cast<int>(Message.WParam);
  const bool locked = code == HTHSCROLL || code == HTVSCROLL;
  if (locked) LockRedraw();
  // For a caption button the default handling would track the mouse itself and draw standard
  // buttons, so it is left out and the command waits for WMNCLButtonUp. The menu icon and other
  // areas still need it for the menu, moving, sizing and scrolling.
  if (!buttons->Pressed || buttons->Pressed->Kind() == sfiMenu) CallNextProc(Message);
  if (!link.Alive()) return;
  if (locked) UnlockRedraw();
  UpdateHotTracking(true);
  PaintNonClient(nullptr);
  Message.Result = 0;
}

bool TdxSkinFormController::WMNCLButtonUp(TMessage& Message) {
  TdxSkinFormIconInfoList* buttons = FInfo->Buttons();
  buttons->UpdateHot();
  // A button counts as clicked only if the mouse is released over the one that was pressed;
  // dragging off it cancels.
  TdxSkinFormIconInfo* released = buttons->Pressed && buttons->Pressed == buttons->Hot ? buttons->Pressed : nullptr;
  buttons->Pressed = nullptr;
  const TdxSkinFormIcon kind = released ? released->Kind() : sfiMenu;
  const bool enabled = released && released->Enabled();
  TLink link(this);
  UpdateHotTracking(true);
  if (!released || !enabled || kind == sfiHelp || !link.Alive()) return false;
  // The command may close the window and destroy the controller, so no member is used after this.
  SendMessage(Handle(), WM_SYSCOMMAND, SkinFormIconCommand(kind), 0);
  Message.Result = 0;
  return true;
}

void TdxSkinFormController::WMNCCalcSize(TMessage& Message) {
  // LParam points to a rectangle in both forms of the message: with WParam nonzero, it is the
  // first member of the larger structure.
  auto* rect = reinterpret_cast<RECT*>(Message.LParam);
  // The default handling shrinks the rectangle by the standard frame, while the skin's margins
  // apply to the full window. With margins 8,30,8,8, a window at 100,100,500,400 gets the client
  // area 108,130,492,392.
  const RECT kept = rect ? *rect : RECT{};
  CallNextProc(Message);
  CalculateNonClient();
  if (Message.WParam != 0 && rect && FInfo->UsesSkinMargins()) {
    const TRect m = FInfo->ClientMargins();
    *rect = RECT{kept.left + m.Left, kept.top + m.Top, kept.right - m.Right, kept.bottom - m.Bottom};
    // In a window smaller than its margins the edges would cross; the client area becomes empty
    // instead. A width of 10 with 8 on both sides gives left 8 and right 2, so right is set to 8.
    if (rect->right < rect->left) rect->right = rect->left;
    if (rect->bottom < rect->top) rect->bottom = rect->top;
  }
}

bool TdxSkinFormController::WMNCHitTest(TMessage& Message) {
  const TPoint screen = PointOf(Message.LParam);
  const int code =
      FInfo->HitTest(TPoint(screen.X - FInfo->WindowRectScreen.left, screen.Y - FInfo->WindowRectScreen.top));
  // An undecided point and the window icon are left to the default handling.
  if (code == 0 || code == HTSYSMENU) return false;
  Message.Result = code;
  return true;
}

void TdxSkinFormController::WMNCPaint(TMessage& Message) {
  CalculateNonClient();
  PaintNonClient(nullptr);
  if (GetMenu(Handle()) || FInfo->IsMDIClient) {
    // What the skin leaves, the menu bar above all, the window system paints.
    HRGN skin = FInfo->SkinPaintedRegion();
    const RECT& w = FInfo->WindowRectScreen;
    HRGN rest = CreateRectRgn(0, 0, w.right - w.left, w.bottom - w.top);
    CombineRgn(rest, rest, skin, RGN_DIFF);
    DeleteObject(skin);
    // WM_NCPAINT carries its region in screen coordinates, while the difference was built from the
    // window's corner.
    OffsetRgn(rest, w.left, w.top);
    // A WParam of 1 stands for the whole frame and is no handle; only larger values can be
    // combined as a region.
    if (Message.WParam > 1) CombineRgn(rest, rest, reinterpret_cast<HRGN>(Message.WParam), RGN_AND);
    // The default handling gets a copy, so that the caller's message never holds the region
    // deleted below.
    TMessage m = Message;
    m.WParam = reinterpret_cast<WPARAM>(rest);
    TLink link(this);
    CallNextProc(m);
    DeleteObject(rest);
    if (!link.Alive()) return;
  }
  Message.WParam = 1;
  Message.Result = 0;
}

void TdxSkinFormController::WMPaint(TMessage&) {
  // Runs before the default painting; the bars are measured afresh because their visibility
  // decides whether they are painted.
  FInfo->CalcScrollBars();
  if (FInfo->ScrollVisible & (sbvHorz | sbvVert)) PaintScrollBars(nullptr);
}

void TdxSkinFormController::WMPrint(TMessage& Message) {
  // Called after the default handling, so the skin covers the standard frame in the caller's
  // device context.
  if (!(Message.LParam & PRF_NONCLIENT)) return;
  if ((Message.LParam & PRF_CHECKVISIBLE) && !IsWindowVisible(Handle())) return;
  PaintNonClient(reinterpret_cast<HDC>(Message.WParam));
}

void TdxSkinFormController::WMSetText(TMessage& Message) {
  TLink link(this);
  CallNextProc(Message);
  // Alive comes first, since HasSkinPainter may not be called on a controller that is gone.
  if (!link.Alive() || !HasSkinPainter()) return;
  CalculateNonClient();
  FrameChanged();
}

void TdxSkinFormController::WMSize(TMessage& Message) {
  if (FInfo->IsMaximized()) PostRedraw();
  FInfo->WindowState = Message.WParam == SIZE_MAXIMIZED ? 2 : Message.WParam == SIZE_MINIMIZED ? 1 : 0;
}

void TdxSkinFormController::WMSysCommand(TMessage& Message) {
  RequestRedrawOnOldSystems();
  TLink link(this);
  // The low four bits of the command are used by the window system and must be masked off: 0xF012
  // becomes 0xF010, SC_MOVE. For Alt+Space, drawing in the window is held back while the default
  // handling runs; the release needs no controller and so comes before the link is tested.
  if ((Message.WParam & 0xFFF0) == SC_KEYMENU && Message.LParam == VK_SPACE) {
    LockWindowUpdate(Handle());
    CallNextProc(Message);
    LockWindowUpdate(nullptr);
  } else {
    CallNextProc(Message);
  }
  if (link.Alive()) PaintNonClient(nullptr);
}

void TdxSkinFormController::WMPopupSystemMenu(TMessage& Message) {
  // A disabled window, such as one behind a modal dialog, shows no menu.
  if (!IsWindowEnabled(Handle())) return;
  // The handlers expect a menu: the window's menu, not the point the shell sends.
  NotifySystemMenu(GetSystemMenu(Handle(), FALSE));
  POINT p{};
  GetCursorPos(&p);
  ShowSystemMenu(TPoint(p.x, p.y), TRect(), 0);
  Message.Result = 0;
}

void TdxSkinFormController::WMWindowPosChanged(TMessage& Message) {
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
  // A change of order or visibility alone leaves measures and region valid. SetWindowRgn in
  // UpdateRegion also sends position messages, and those without a move or size end here instead
  // of setting the region again.
  if (pos && (pos->flags & SWP_NOSIZE) && (pos->flags & SWP_NOMOVE)) return;
  CalculateNonClient();
  UpdateRegion();
}
