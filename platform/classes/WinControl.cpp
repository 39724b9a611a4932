// Windowed controls: their windows, children, layout, painting, keys and focus.
#include "platform/classes/Controls.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "platform/classes/ControlsInternal.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Profile.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Rects.h"

using namespace win;
using namespace controls_detail;

namespace {

// Window property that leads from a window back to its control. InitWndProc and FindControl look
// the control up by it, so code that takes over a window has to set it; otherwise the window's
// messages find no control.
constexpr LPCSTR kControlProp = "VWControl";
// The control whose window is being made: its first messages come before CreateWindowEx returns.
thread_local TWinControl* g_CreationControl = nullptr;


}  // namespace

// ---- TWinControl -----------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  FBrush = new TBrush();
  FBrush->SetColor(FColor);
}

// The control leaves its parent before its children and window go. Each child is unlinked before
// it is freed, so its FParent is null when its own destructor runs and it does not call back into
// this one. The loop ends because RemoveControl erases the child it is given.
TWinControl::~TWinControl() {
  Destroying();
  if (FParent) FParent->RemoveControl(this);
  // Children go before the window they sit in, the topmost first.
  while (!FControls.empty() || !FWinControls.empty()) {
    TControl* c = !FWinControls.empty() ? FWinControls.back() : FControls.back();
    RemoveControl(c);
    TObject::Free(c);
  }
  // Called directly instead of through DestroyWnd, which would first deal with keeping the text
  // for a next window.
  DestroyWindowHandle();
  delete FBrush;
}

void TWinControl::DeclareProperties(TPropTable&) {}

TWinControl* TWinControl::FindControl(HWND Handle) {
  // A null or dead handle gives null, so callers can pass on whatever window a message named.
  if (!Handle || !IsWindow(Handle)) return nullptr;
  return static_cast<TWinControl*>(GetProp(Handle, kControlProp));
}

// The window procedure of the classes CreateWnd registers. A window with the property goes
// straight to its control. The first message of a new window finds no property, takes the waiting
// g_CreationControl and links the two. Clearing the variable at once keeps another window made
// during creation from being linked to the same control.
LRESULT TWinControl::InitWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* control = static_cast<TWinControl*>(GetProp(hwnd, kControlProp));
  if (!control && g_CreationControl) {
    control = g_CreationControl;
    g_CreationControl = nullptr;
    control->FHandle = hwnd;
    SetProp(hwnd, kControlProp, control);
  }
  if (!control) return DefWindowProc(hwnd, msg, wParam, lParam);
  TMessage m{msg, wParam, lParam, 0};
  // An exception must not unwind through the window system's calling code, so it stops here and is
  // reported by the application object, or by DefaultHandleException while there is none.
  try {
    control->WindowProc(m);
  } catch (...) {
    if (Application)
      Application->HandleException(control);
    else
      DefaultHandleException(control);
  }
  return m.Result;
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

// Parents get their windows first because CreateParams reads FParent->FHandle without creating it.
// Asking a deeply nested child for its handle can therefore create a window for each ancestor that
// lacks one.
void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

// Applies only to a control without a parent control; InsertControl clears the value again. A live
// window is moved to the new host, and a null host destroys it.
void TWinControl::SetParentWindow(HWND Value) {
  if (FParent || FParentWindow == Value) return;
  if (FHandle && Value) win::SetParent(FHandle, Value);
  else if (FHandle && !Value) DestroyHandle();
  FParentWindow = Value;
  UpdateControlState();
}

// ClientRect calls this too, with no window being made, so it must do nothing but fill Params.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams{};
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) {
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  Params.WndParent = FParent ? FParent->FHandle : FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WindowClass.lpfnWndProc = DefWindowProc;
  Params.WindowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // No class brush: WMEraseBkgnd fills the background instead.
  Params.WindowClass.hbrBackground = nullptr;
  Params.WinClassName = ClassName();
}

// Starts from a standard class. Its window procedure arrives in Params.WindowClass, and CreateWnd
// then keeps that as FDefWndProc, where DefaultHandler sends what the control does not handle
// itself. A class name that is not registered leaves Params unchanged.
void TWinControl::CreateSubClass(TCreateParams& Params, const char* ControlClassName) {
  WNDCLASS wc;
  if (!GetClassInfo(nullptr, ControlClassName, &wc)) return;
  // Keep our own class styles for redrawing and double clicks, as the standard class decides
  // the rest of what its windows do.
  UINT keep = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WindowClass = wc;
  Params.WindowClass.style = (wc.style & ~keep) | (Params.WindowClass.style & keep) | (wc.style & keep);
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if (!params.WndParent && (params.Style & WS_CHILD))
    throw EInvalidOperation(Format("Control '%s' has no parent window", Name().c_str()));
  // The requested procedure is kept as the fallback, because the class itself is registered with
  // InitWndProc in its place.
  FDefWndProc = params.WindowClass.lpfnWndProc ? params.WindowClass.lpfnWndProc : DefWindowProc;
  WNDCLASS existing;
  // A class is reused only if its procedure is InitWndProc. One of the same name with another
  // procedure is unregistered and registered anew, or the window's messages would not reach the
  // control.
  bool registered = GetClassInfo(nullptr, params.WinClassName.c_str(), &existing) &&
                    existing.lpfnWndProc == &TWinControl::InitWndProc;
  if (!registered) {
    WNDCLASS wc = params.WindowClass;
    wc.lpfnWndProc = &TWinControl::InitWndProc;
    wc.lpszClassName = params.WinClassName.c_str();
    if (GetClassInfo(nullptr, params.WinClassName.c_str(), &existing)) UnregisterClass(params.WinClassName.c_str(), nullptr);
    if (!RegisterClass(&wc)) throw EOutOfResources(Format("Error creating window class %s", params.WinClassName.c_str()));
  }
  // The window's stored text arrives while it is being made: an edit that tells of it does not
  // report a change the user or the code made.
  const bool wasCreating = FControlState.Contains(csCreating);
  // Testing the earlier state on both exits leaves the flag set for an outer call that had already
  // set it.
  FControlState.Include(csCreating);
  try {
    CreateWindowHandle(params);
  } catch (...) {
    if (!wasCreating) FControlState.Exclude(csCreating);
    throw;
  }
  if (!wasCreating) FControlState.Exclude(csCreating);
  if (!FHandle) throw EOutOfResources(Format("Error creating window %s", params.WinClassName.c_str()));
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  // Messages sent during creation can make further windows, so the control an outer call has
  // waiting is put back afterwards.
  TWinControl* saved = g_CreationControl;
  g_CreationControl = this;
  HWND h = CreateWindowEx(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style, Params.X,
                          Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr, nullptr, Params.Param);
  g_CreationControl = saved;
  // If no message reached InitWndProc during the call, the link is made here.
  if (h && !FHandle) {
    FHandle = h;
    SetProp(h, kControlProp, this);
  }
  // An early message may have stored the handle of a window whose creation then failed; that
  // handle is dead.
  if (!h) FHandle = nullptr;
  // Owner-drawn children are found again by the control id their item messages carry; a child
  // made without one takes its handle's low bits, unique among the live windows.
  if (h && (Params.Style & WS_CHILD) && GetWindowLongPtr(h, GWL_ID) == 0)
    SetWindowLongPtr(h, GWL_ID, static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(h)));
}

// Links a window without touching its procedure, the control's bounds or FShowing, unlike
// AttachHandle. Does nothing once the control has a handle.
void TWinControl::AdoptWindowHandle(HWND Window) {
  if (FHandle || !Window) return;
  FHandle = Window;
  SetProp(Window, kControlProp, this);
}

// Only clears the fields. The window is neither destroyed nor unlinked here, so that remains with
// the caller.
void TWinControl::ForgetHandle() {
  FHandle = nullptr;
  FShowing = false;
}

// The steps after CreateWnd bring window and control into line: the window gets the font, the
// control takes the bounds the window really has, and children that already own windows move under
// the new one. Children without windows get theirs from UpdateShowing or HandleNeeded.
void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  if (FFont->Handle()) SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont->Handle()), 0);
  // The window may have been given another size than asked for (a frame too small, a maximum).
  UpdateBounds();
  for (TControl* c : FWinControls) {
    auto* w = static_cast<TWinControl*>(c);
    if (w->FHandle) {
      win::SetParent(w->FHandle, FHandle);
      SetWindowPos(w->FHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

void TWinControl::DestroyWnd() {
  // The text lives in the window; keep it for the next one.
  if (!HasState(csDestroying)) FText = GetText();
  DestroyWindowHandle();
}

// Takes the window down, children first. DestroyWindow would remove the child windows by itself,
// but their controls would then keep dead handles and lose their text, which each child's
// DestroyWnd takes care of. csDestroyingHandle marks the control for the duration.
void TWinControl::DestroyWindowHandle() {
  if (!FHandle) return;
  FControlState.Include(csDestroyingHandle);
  for (TControl* c : FWinControls) {
    auto* w = static_cast<TWinControl*>(c);
    if (w->FHandle) w->DestroyWnd();
  }
  HWND h = FHandle;
  if (HasState(csDestroying)) {
    // The object is going away: the last messages of the window go to its default procedure.
    RemoveProp(h, kControlProp);
    SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FDefWndProc ? FDefWndProc : DefWindowProc));
  }
  DestroyWindow(h);
  if (IsWindow(h)) RemoveProp(h, kControlProp);
  FHandle = nullptr;
  FShowing = false;
  FControlState.Exclude(csDestroyingHandle);
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  DestroyWnd();
}

void TWinControl::RestoreDefWndProc() {
  if (!FHandle) return;
  RemoveProp(FHandle, kControlProp);
  SetWindowLongPtr(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FDefWndProc ? FDefWndProc : DefWindowProc));
}

// Gives the window up alive. It goes back to its default procedure and loses its link, and the
// caller becomes responsible for it. The control has no handle afterwards and can create a new
// window later.
HWND TWinControl::DetachHandle() {
  HWND h = FHandle;
  if (!h) return nullptr;
  RestoreDefWndProc();
  FHandle = nullptr;
  FShowing = false;
  return h;
}

// The checks come before DestroyHandle, so a refused window leaves the control with the one it
// had. The old procedure must be read before InitWndProc replaces it, and the property set before
// InitWndProc goes in, which would find no control otherwise. Bounds and FShowing are then read
// from the window, not imposed on it.
void TWinControl::AttachHandle(HWND Window) {
  if (!Window || Window == FHandle) return;
  if (!IsWindow(Window)) throw EInvalidOperation("Invalid window handle");
  if (FindControl(Window)) throw EInvalidOperation("Window already belongs to a control");
  DestroyHandle();
  auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(Window, GWLP_WNDPROC));
  // A window of one of our classes whose control went away answers through its class procedure,
  // which would hand its messages to nobody.
  FDefWndProc = proc && proc != &TWinControl::InitWndProc ? proc : DefWindowProc;
  FHandle = Window;
  SetProp(Window, kControlProp, this);
  SetWindowLongPtr(Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWinControl::InitWndProc));
  ReadWindowBounds();
  FShowing = IsWindowVisible(Window) != FALSE;
}

// DestroyHandle keeps the text and resets FShowing, so UpdateControlState finds a hidden control
// that ought to show and makes a new window. A control that should not show stays without one
// until its handle is asked for. csRecreating covers only the taking down.
void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  FControlState.Include(csRecreating);
  bool showing = FShowing;
  DestroyHandle();
  FControlState.Exclude(csRecreating);
  if (showing || FParent || FParentWindow) UpdateControlState();
}

// Hands the message to the window's own procedure, with any change that handlers made to its
// parameters. Without a window the base class answers.
void TWinControl::DefaultHandler(TMessage& Message) {
  if (FHandle) {
    Message.Result = CallWindowProc(FDefWndProc ? FDefWndProc : DefWindowProc, FHandle, Message.Msg, Message.WParam,
                                    Message.LParam);
    return;
  }
  TControl::DefaultHandler(Message);
}

// Drops or redirects some messages before TControl sees them. If the form's SetFocusedControl
// returns false, WM_SETFOCUS ends here, and a mouse message over a windowless child goes to that
// child instead.
void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      if (TCustomForm* form = ::GetParentForm(this); form && form != static_cast<TControl*>(this)) {
        if (!form->SetFocusedControl(this)) return;
      }
      break;
    default:
      // The mouse over a windowless child is the child's.
      if (IsMouseMessage(Message.Msg) && IsControlMouseMsg(Message)) return;
      break;
  }
  // Each button's double-click code lies two above its button-down code, so one subtraction serves
  // all three: WM_RBUTTONDBLCLK, 0x0206, becomes WM_RBUTTONDOWN, 0x0204. Without csDoubleClicks
  // the second click thus counts as a plain press.
  if ((Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK || Message.Msg == WM_MBUTTONDBLCLK) &&
      !FControlStyle.Contains(csDoubleClicks))
    Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
  TControl::WndProc(Message);
}

// Finds the windowless child a mouse message belongs to and performs it there. A windowless child
// of this control that holds the capture gets it wherever the pointer is; with the capture held by
// some other control, no child is looked up. Coordinates become the child's own: with the child at
// 40, 10 a click at 50, 15 arrives as 10, 5. False leaves the message to this control.
bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* target = nullptr;
  if (g_CaptureControl && g_CaptureControl->FParent == this && !ObjectCast<TWinControl>(g_CaptureControl))
    target = g_CaptureControl;
  else if (!g_CaptureControl || g_CaptureControl == this)
    target = ControlAtPos(POINT{Message.XPos(), Message.YPos()}, false);
  if (!target || ObjectCast<TWinControl>(target)) return false;
  if (target->FControlState.Contains(csDestroyingHandle)) return false;
  UINT msg = Message.Msg;
  if ((msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK) &&
      !target->FControlStyle.Contains(csDoubleClicks))
    msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
  Message.Result = target->Perform(msg, Message.WParam,
                                   PointToLParam(Message.XPos() - target->FLeft, Message.YPos() - target->FTop));
  return true;
}

// Routes a message to its handler by number. Each case ends the routing, so a handler has to call
// DefaultHandler itself if the window's own procedure should see the message too.
void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); return;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); return;
    case WM_PRINTCLIENT: WMPrintClient(Message); return;
    case WM_NCCALCSIZE: WMNCCalcSize(Message); return;
    case WM_NCPAINT: WMNCPaint(Message); return;
    case CM_BORDERCHANGED:
      // SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE again, which is how WMNCCalcSize gets
      // to apply a new FBorderWidth. Without it the client area would keep its old size.
      if (FHandle) {
        SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                     SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
        if (FVisible) Invalidate();
      }
      return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); return;
    case WM_SIZE: WMSize(Message); return;
    case WM_SETFOCUS: WMSetFocus(Message); return;
    case WM_KILLFOCUS: WMKillFocus(Message); return;
    case WM_SETCURSOR: WMSetCursor(Message); return;
    case WM_SYSCOLORCHANGE:
      // The scheme changed: the control and every child take their colours again.
      Perform(CM_SYSCOLORCHANGE, 0, 0);
      DefaultHandler(Message);
      return;
    case WM_COMMAND: WMCommand(Message); return;
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: WMNotifyFromChild(Message); return;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORMSGBOX: WMCtlColor(Message); return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: CNKeyDown(Message); return;
    case CN_KEYUP: CNKeyUp(Message); return;
    case CN_CHAR: CNChar(Message); return;
    case WM_CHAR: WMChar(Message); return;
    case CN_SYSCHAR: CNSysChar(Message); return;
    case CN_CTLCOLORBTN:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORSTATIC:
    case CN_CTLCOLORSCROLLBAR: {
      // Reached through the parent's WMCtlColor. The returned brush stays the control's own: the
      // window system paints with it but does not delete it.
      auto dc = reinterpret_cast<HDC>(Message.WParam);
      SetTextColor(dc, ColorToRGB(FFont->Color()));
      SetBkColor(dc, ColorToRGB(FColor));
      Message.Result = reinterpret_cast<LRESULT>(FBrush->Handle());
      return;
    }
    case CM_DIALOGKEY: CMDialogKey(Message); return;
    case CM_DIALOGCHAR: CMDialogChar(Message); return;
    case CM_ENTER: CMEnter(Message); return;
    case CM_EXIT: CMExit(Message); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); return;
    case CM_INVALIDATE: CMInvalidate(Message); return;
    case CM_FOCUSCHANGED: Broadcast(Message); return;
    // Sends the window WM_SETCURSOR as if the pointer had moved, so that a new cursor shows at
    // once, but only while the pointer is over this very window.
    case CM_CURSORCHANGED: {
      POINT p;
      if (FHandle && GetCursorPos(&p) && WindowFromPoint(p) == FHandle)
        SendMessage(FHandle, WM_SETCURSOR, reinterpret_cast<WPARAM>(FHandle), HTCLIENT);
      return;
    }
    default: TControl::Dispatch(Message); return;
  }
}

// Windowless children are counted first, windowed ones after them: with two of the former and
// three of the latter, index 3 is FWinControls[1].
TControl* TWinControl::Controls(int Index) const {
  auto n = static_cast<int>(FControls.size());
  if (Index < 0 || Index >= ControlCount()) throw EListError(Format(SListIndexError, Index));
  return Index < n ? FControls[static_cast<std::size_t>(Index)] : FWinControls[static_cast<std::size_t>(Index - n)];
}

// Adds the child at the end of the list for its kind, which is the front on the screen. It must
// have left its former parent already, as that parent's lists are not touched here. FParent is set
// before the inherited settings are announced and before UpdateControlState runs, since showing
// depends on the parent.
void TWinControl::InsertControl(TControl* AControl) {
  if (!AControl) return;
  if (auto* w = ObjectCast<TWinControl>(AControl)) {
    // The walk starts at this control and goes up, so it catches both a control put into itself
    // and one put into its own descendant. Either would close a loop that the walks along FParent
    // could not leave.
    for (TWinControl* p = this; p; p = p->FParent)
      if (p == w) throw EInvalidOperation("A control cannot have itself as its parent");
    FWinControls.push_back(AControl);
    FTabList.push_back(AControl);
  } else {
    FControls.push_back(AControl);
  }
  AControl->FParent = this;
  if (auto* w = ObjectCast<TWinControl>(AControl)) w->FParentWindow = nullptr;
  if (auto* w = ObjectCast<TWinControl>(AControl); w && w->FHandle) {
    // An existing child window moves along if there is a window to hold it. Otherwise it is
    // destroyed, and a new one is made when the child is to show.
    if (FHandle)
      win::SetParent(w->FHandle, FHandle);
    else
      w->DestroyHandle();
  }
  if (!HasState(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
  }
  if (auto* w = ObjectCast<TWinControl>(AControl)) w->UpdateControlState();
  else AControl->Invalidate();
  if (AControl->FAlign != alNone) Realign();
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

// The order matters. CM_CONTROLLISTCHANGE goes out while the child is still linked, the form drops
// the focus before the child's window goes, and a windowless child is invalidated before FParent
// is cleared, as it is drawn through its parent. A child already being destroyed keeps its window
// for its own destructor to take down.
void TWinControl::RemoveControl(TControl* AControl) {
  if (!AControl || AControl->FParent != this) return;
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  if (auto* w = ObjectCast<TWinControl>(AControl)) {
    if (TCustomForm* form = ::GetParentForm(this)) form->DefocusControl(w, true);
    if (w->FHandle && !w->HasState(csDestroying)) w->DestroyHandle();
    std::erase(FWinControls, AControl);
    std::erase(FTabList, AControl);
    w->FShowing = false;
  } else {
    AControl->Invalidate();
    std::erase(FControls, AControl);
  }
  // A child that left while holding the mouse would otherwise remain in g_CaptureControl, possibly
  // after it has been freed.
  if (g_CaptureControl == AControl) {
    g_CaptureControl = nullptr;
    ReleaseCapture();
  }
  AControl->FParent = nullptr;
  if (AControl->FAlign != alNone && !HasState(csDestroying)) Realign();
}

bool TWinControl::ContainsControl(TControl* Control) const {
  for (TControl* c = Control; c; c = c->FParent)
    if (c == this) return true;
  return false;
}

// Searches each list from its end, which is the front on the screen, and windowed children first
// because their windows lie above what the parent draws. Right and bottom edges are outside: a
// child at 10 with a width of 20 is hit from 10 to 29. CM_HITTEST, in the child's coordinates,
// lets it refuse points inside its rectangle.
TControl* TWinControl::ControlAtPos(POINT Pos, bool AllowDisabled, bool AllowWinControls) {
  auto hit = [&](TControl* c) {
    if (!c->FVisible || !(c->FEnabled || AllowDisabled)) return false;
    if (Pos.x < c->FLeft || Pos.y < c->FTop || Pos.x >= c->FLeft + c->FWidth || Pos.y >= c->FTop + c->FHeight)
      return false;
    return c->Perform(CM_HITTEST, 0, PointToLParam(Pos.x - c->FLeft, Pos.y - c->FTop)) != 0;
  };
  if (AllowWinControls)
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (hit(*it)) return *it;
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (hit(*it)) return *it;
  return nullptr;
}

// Reports only children owned by Root; a child that sits here but belongs to another owner is left
// out.
void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TControl* c : FControls)
    if (c->Owner() == Root) Proc(c);
  for (TControl* c : FWinControls)
    if (c->Owner() == Root) Proc(c);
}

void TWinControl::Broadcast(TMessage& Message) {
  // A handler may add or remove children: walk a copy.
  TControlList all = FControls;
  all.insert(all.end(), FWinControls.begin(), FWinControls.end());
  for (TControl* c : all) {
    // The copy may name a child that an earlier handler removed or freed, so its address is looked
    // up in the live lists before it is used.
    if (std::find(FControls.begin(), FControls.end(), c) == FControls.end() &&
        std::find(FWinControls.begin(), FWinControls.end(), c) == FWinControls.end())
      continue;
    c->WindowProc(Message);
    // A nonzero result means the message has been handled, and the remaining children do not get
    // it.
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage m{Msg, 0, 0, 0};
  Broadcast(m);
}

// Settles the size, moves, then lays out. A refused resize keeps the old size but still lets the
// position change, and automatic sizing and the constraints may alter the size after that. While
// loading, the given bounds skip all three. An unchanged result returns early, which helps keep
// parent and child from laying each other out again and again.
void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (AWidth < 0) AWidth = 0;
  if (AHeight < 0) AHeight = 0;
  if (!HasState(csLoading)) {
    if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) {
      AWidth = FWidth;
      AHeight = FHeight;
    }
    if (FAutoSize) CanAutoSize(AWidth, AHeight);
    DoConstraints(AWidth, AHeight);
  }
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  int oldWidth = FWidth, oldHeight = FHeight;
  if (FHandle && !IsIconic(FHandle)) {
    // The window may settle on other bounds than asked for (a smallest size for its frame):
    // the control keeps what the window has.
    FInSetBounds = true;
    // With FInSetBounds set, WMSize and WMWindowPosChanged leave the layout alone, so it runs
    // below, once the final size is known.
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    FInSetBounds = false;
    ReadWindowBounds();
  } else {
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
  }
  bool sized = FWidth != oldWidth || FHeight != oldHeight;
  // A place given from outside becomes the new base for the anchors. During the parent's layout
  // FAnchorMove is set and the base stays, or each layout would build on the result of the one
  // before.
  if (!FAnchorMove) UpdateAnchorRules();
  RequestAlign();
  if (sized && !HasState(csLoading)) {
    Realign();
    Resize();
  }
}

RECT TWinControl::ClientRect() {
  if (FHandle) {
    RECT r;
    GetClientRect(FHandle, &r);
    return r;
  }
  // Without a window the client area is worked out from the styles it would get. Adjusting an
  // empty rectangle yields the frame alone: a frame taking 4 in all and a border width of 3 leave
  // 100 - 4 - 6 = 90 of a width of 100.
  TCreateParams p;
  CreateParams(p);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, p.Style, FALSE, p.ExStyle);
  int w = FWidth - (frame.right - frame.left) - 2 * FBorderWidth;
  int h = FHeight - (frame.bottom - frame.top) - 2 * FBorderWidth;
  return RECT{0, 0, std::max(0, w), std::max(0, h)};
}

POINT TWinControl::ClientOrigin() {
  if (FHandle) {
    POINT p{0, 0};
    win::ClientToScreen(FHandle, &p);
    return p;
  }
  return TControl::ClientOrigin();
}

// Copies the window's place into the fields and returns true if the size changed; a mere move
// gives false. GetWindowRect answers in screen coordinates, so a child's rectangle is mapped to
// its parent as two corner points. A minimized window is skipped, as its rectangle is not the size
// the control should remember.
bool TWinControl::ReadWindowBounds() {
  if (!FHandle || IsIconic(FHandle)) return false;
  RECT r;
  GetWindowRect(FHandle, &r);
  HWND parent = win::GetParent(FHandle);
  if ((GetWindowLong(FHandle, GWL_STYLE) & WS_CHILD) && parent)
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  int w = r.right - r.left, h = r.bottom - r.top;
  bool sized = w != FWidth || h != FHeight;
  FLeft = r.left;
  FTop = r.top;
  FWidth = w;
  FHeight = h;
  return sized;
}

bool TWinControl::UpdateBounds() {
  if (FInSetBounds || !FHandle || IsIconic(FHandle)) return false;
  int l = FLeft, t = FTop;
  bool sized = ReadWindowBounds();
  if ((l != FLeft || t != FTop || sized) && !FAnchorMove) UpdateAnchorRules();
  return sized;
}

void TWinControl::WMWindowPosChanged(TMessage& Message) {
  DefaultHandler(Message);
  // Inside SetBounds the control realigns once the window settled, but whoever handles this
  // message after us must already read the window's new place.
  if (FInSetBounds) {
    if (FHandle && !IsIconic(FHandle)) ReadWindowBounds();
    return;
  }
  // Normally WM_SIZE has told of a new size already; this covers a window system that did not.
  if (UpdateBounds()) {
    Realign();
    if (!HasState(csLoading)) Resize();
  }
}

void TWinControl::WMSize(TMessage& Message) {
  DefaultHandler(Message);
  if (FInSetBounds) return;
  bool sized = UpdateBounds();
  Realign();
  if (sized && !HasState(csLoading)) Resize();
}

void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign() {
  // Only the call that brings the count back to 0 lays out, and only if a layout was asked for
  // meanwhile. Two DisableAlign calls need two EnableAlign calls; a surplus one does nothing.
  if (FAlignLevel > 0 && --FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl* AControl) {
  // A layout that cannot run now is noted in csAlignmentNeeded, which EnableAlign looks at. After
  // loading, Loaded realigns in any case.
  if (FAlignLevel != 0 || HasState(csLoading) || HasState(csDestroying)) {
    FControlState.Include(csAlignmentNeeded);
    return;
  }
  FControlState.Exclude(csAlignmentNeeded);
  RECT r = ClientRect();
  AlignControls(AControl, r);
  if (FAutoSize) DoAutoSize();
}

void TWinControl::AdjustClientRect(RECT&) {}

// Lays out aligned children, then anchored ones. Each top, bottom, left or right child takes a
// strip off Rect and the next gets what remains: in 200 by 100, a top child 20 high and a left
// child 50 wide leave 150 by 80 for a client child. csAligning turns nested calls away, and the
// guard clears it even when an exception leaves the method.
void TWinControl::AlignControls(TControl* AControl, RECT& Rect) {
  if (FControlState.Contains(csAligning)) return;
  FControlState.Include(csAligning);
  struct Guard {
    TWinControl* self;
    ~Guard() { self->FControlState.Exclude(csAligning); }
  } guard{this};
  AdjustClientRect(Rect);
  TControlList all = FControls;
  all.insert(all.end(), FWinControls.begin(), FWinControls.end());

  // FAnchorMove tells SetBounds that the move comes from the layout, so the child's anchor base
  // stays as it was.
  auto place = [&](TControl* c, int l, int t, int w, int h) {
    c->FAnchorMove = true;
    c->SetBounds(l, t, w, h);
    c->FAnchorMove = false;
  };

  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    TControlList list;
    for (TControl* c : all)
      if (c->FAlign == align && c->FVisible) list.push_back(c);
    // Sorts from the outer edge inwards. The sums for bottom and right are negated so that the
    // child nearest that edge comes first and takes the outermost strip.
    auto key = [&](TControl* c) {
      switch (align) {
        case alTop: return c->FTop;
        case alBottom: return -(c->FTop + c->FHeight);
        case alLeft: return c->FLeft;
        case alRight: return -(c->FLeft + c->FWidth);
        default: return 0;
      }
    };
    // The control being moved goes in front of those it now stands level with.
    std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) {
      int ka = key(a), kb = key(b);
      if (ka != kb) return ka < kb;
      return a == AControl && b != AControl;
    });
    for (TControl* c : list) {
      int w = Rect.right - Rect.left, h = Rect.bottom - Rect.top;
      switch (align) {
        case alTop:
          place(c, Rect.left, Rect.top, std::max(0, w), c->FHeight);
          // Read after placing, because the child's own constraints may have given it another
          // height than asked for.
          Rect.top += c->FHeight;
          break;
        case alBottom:
          place(c, Rect.left, Rect.bottom - c->FHeight, std::max(0, w), c->FHeight);
          Rect.bottom -= c->FHeight;
          break;
        case alLeft:
          place(c, Rect.left, Rect.top, c->FWidth, std::max(0, h));
          Rect.left += c->FWidth;
          break;
        case alRight:
          place(c, Rect.right - c->FWidth, Rect.top, c->FWidth, std::max(0, h));
          Rect.right -= c->FWidth;
          break;
        default:
          // Each client child gets the whole remainder, so several of them lie on top of one
          // another.
          place(c, Rect.left, Rect.top, std::max(0, w), std::max(0, h));
          break;
      }
    }
  }

  // Anchored controls keep their distances to the anchored sides of the parent.
  RECT client = ClientRect();
  for (TControl* c : all) {
    if (c->FAlign != alNone || c->FAnchors == TAnchors{akLeft, akTop}) continue;
    if (c->FOriginalParentSize.x <= 0 && c->FOriginalParentSize.y <= 0) continue;
    // Places are worked out from the stored base, not from the current place, so repeated resizing
    // does not add up errors. If the parent grew from 200 to 260, dx is 60: a child at 120
    // anchored right goes to 180, one anchored on neither side to 150, and one anchored on both
    // keeps its left while a width of 50 becomes 110.
    int dx = client.right - c->FOriginalParentSize.x, dy = client.bottom - c->FOriginalParentSize.y;
    int l = c->FLeft, t = c->FTop, w = c->FWidth, h = c->FHeight;
    bool left = c->FAnchors.Contains(akLeft), right = c->FAnchors.Contains(akRight);
    bool top = c->FAnchors.Contains(akTop), bottom = c->FAnchors.Contains(akBottom);
    if (c->FOriginalParentSize.x > 0) {
      if (left && right) {
        l = c->FAnchorRules.x;
        w = c->FAnchorSize.x + dx;
      } else if (right) {
        l = c->FAnchorRules.x + dx;
      } else if (!left) {
        l = c->FAnchorRules.x + dx / 2;
      }
    }
    if (c->FOriginalParentSize.y > 0) {
      if (top && bottom) {
        t = c->FAnchorRules.y;
        h = c->FAnchorSize.y + dy;
      } else if (bottom) {
        t = c->FAnchorRules.y + dy;
      } else if (!top) {
        t = c->FAnchorRules.y + dy / 2;
      }
    }
    place(c, l, t, w, h);
  }
}

// Adds what the visible children need beyond the client area, or takes off what they leave free.
// From a current width of 100 with a client width of 96, a farthest right edge of 120 gives 100 +
// 24 = 124, so the frame keeps its 4. Without children the size is left alone and the answer is
// false.
bool TWinControl::CanAutoSize(int& NewWidth, int& NewHeight) {
  if (FWinControls.empty() && FControls.empty()) return false;
  int right = 0, bottom = 0;
  for (TControl* c : FControls)
    if (c->FVisible) {
      right = std::max(right, c->FLeft + c->FWidth);
      bottom = std::max(bottom, c->FTop + c->FHeight);
    }
  for (TControl* c : FWinControls)
    if (c->FVisible) {
      right = std::max(right, c->FLeft + c->FWidth);
      bottom = std::max(bottom, c->FTop + c->FHeight);
    }
  RECT client = ClientRect();
  NewWidth += right - client.right;
  NewHeight += bottom - client.bottom;
  return true;
}

void TWinControl::DoAutoSize() {
  if (HasState(csLoading) || FControlState.Contains(csAligning)) return;
  int w = FWidth, h = FHeight;
  if (CanAutoSize(w, h) && (w != FWidth || h != FHeight)) {
    // SetBounds and the layout it starts would size the control once more, so automatic sizing is
    // off during the call.
    bool saved = FAutoSize;
    FAutoSize = false;
    SetBounds(FLeft, FTop, w, h);
    FAutoSize = saved;
  }
}

void TWinControl::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  if (Value) DoAutoSize();
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FHandle) {
    // CreateParams reads FTabStop only when a window is made, so a live window needs its style bit
    // changed here.
    LONG style = GetWindowLong(FHandle, GWL_STYLE);
    SetWindowLong(FHandle, GWL_STYLE, Value ? (style | WS_TABSTOP) : (style & ~static_cast<LONG>(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

int TWinControl::TabOrder() const {
  if (!FParent) return -1;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (HasState(csLoading)) {
    // The stored orders are put in place once all siblings are read.
    FTabOrderRead = Value;
    return;
  }
  if (!FParent) return;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  // Value counts positions after this control has been taken out: in A, B, C, moving A to 2 leaves
  // B, C and gives B, C, A. A negative or too large value means the end.
  list.erase(it);
  int count = static_cast<int>(list.size());
  if (Value < 0 || Value > count) Value = count;
  list.insert(list.begin() + Value, this);
}

// Goes depth first: each child is followed by its own descendants before the next sibling. Hidden
// and disabled controls are included, so callers have to filter.
void TWinControl::GetTabOrderList(TControlList& List) {
  for (TControl* c : FTabList) {
    auto* w = static_cast<TWinControl*>(c);
    List.push_back(w);
    w->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent) {
  TControlList list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  auto n = static_cast<int>(list.size());
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (list[static_cast<std::size_t>(i)] == CurControl) start = i;
  // For a control not in the list the start is chosen so that the first candidate is the first
  // entry going forward and the last entry going back.
  if (start < 0) start = GoForward ? n - 1 : 0;
  int i = start;
  // Goes round the list at most once and stops at CurControl, so a list with nothing to focus
  // gives null. CheckParent keeps the search to direct children.
  for (int step = 0; step < n; ++step) {
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    auto* c = static_cast<TWinControl*>(list[static_cast<std::size_t>(i)]);
    if (c == CurControl) break;
    if ((!CheckTabStop || c->FTabStop) && (!CheckParent || c->FParent == this) && c->CanFocus()) return c;
  }
  return nullptr;
}

// CheckParent is passed as the opposite of CheckTabStop: a search that ignores tab stops stays
// among this control's direct children.
void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  if (TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) c->SetFocus();
}

// Each control from this one up to and including its form must be visible and enabled; what lies
// above the form does not count. Outside a form only the control's own two flags are looked at.
bool TWinControl::CanFocus() {
  TCustomForm* form = ::GetParentForm(this);
  if (!form) return FVisible && FEnabled;
  for (TControl* c = this; c; c = c->FParent) {
    if (!c->FVisible || !c->FEnabled) return false;
    if (c == static_cast<TControl*>(form)) break;
  }
  return true;
}

bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

// Inside a form the form carries out the change through FocusControl. A control hosted by
// FParentWindow takes the focus directly, with no check. In the remaining case CanFocus must
// agree, or an exception is raised.
void TWinControl::SetFocus() {
  if (TCustomForm* form = ::GetParentForm(this); form && static_cast<TControl*>(form) != this) {
    form->FocusControl(this);
    return;
  }
  if (FParentWindow && !FParent) {
    win::SetFocus(Handle());
    return;
  }
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  win::SetFocus(Handle());
}

void TWinControl::SetParentBackground(bool Value) {
  if (ParentBackground() == Value) return;
  if (Value)
    FControlStyle.Include(csParentBackground);
  else
    FControlStyle.Exclude(csParentBackground);
  Invalidate();
}

void TWinControl::UpdateControlState() {
  // Only a control whose chain of parents ends in a showing top-level window can show.
  TWinControl* top = this;
  while (top->FParent) {
    top = top->FParent;
    if (!top->FShowing) {
      if (FShowing) UpdateShowing();
      return;
    }
  }
  // A control that has no parent of either kind and is not a form has nowhere to appear, so no
  // window is made for it.
  if (top == this && !FParentWindow && !ObjectCast<TCustomForm>(this)) return;
  UpdateShowing();
}

// Works out whether this control shows and carries the answer down the tree. A control that has to
// show and has no window yet gets one here. CM_SHOWINGCHANGED goes out only on a change. The
// children come after FShowing is set because they read it through FParent, so hiding a parent
// clears the flag in its descendants too.
void TWinControl::UpdateShowing() {
  bool show = FVisible && !FControlState.Contains(csReadingState) && !HasState(csLoading) &&
              (FParent ? FParent->FShowing : true);
  if (show && !FHandle) CreateHandle();
  std::exception_ptr failed;
  if (FShowing != show) {
    FShowing = show;
    try {
      Perform(CM_SHOWINGCHANGED, 0, 0);
    } catch (...) {
      // A form whose show handler failed still stands on the screen: its controls must show with
      // it, or the operator faces an empty window. The failure goes on once they do.
      if (!FHandle || (IsWindowVisible(FHandle) != FALSE) != show) {
        // The window did not follow, so the flag goes back and a later call tries again.
        FShowing = !show;
        throw;
      }
      failed = std::current_exception();
    }
  }
  // Walks a copy, since showing a child can run handlers that change the list.
  for (TControl* c : TControlList(FWinControls)) static_cast<TWinControl*>(c)->UpdateShowing();
  if (failed) std::rethrow_exception(failed);
}

void TWinControl::CMShowingChanged(TMessage&) {
  if (!FHandle) return;
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage& Message) {
  if (HasState(csLoading)) return;
  if (!FVisible && FParent) {
    if (TCustomForm* form = ::GetParentForm(this)) form->DefocusControl(this, false);
  }
  UpdateControlState();
  (void)Message;
}

void TWinControl::CMEnabledChanged(TMessage& Message) {
  if (!FEnabled && FParent) {
    if (TCustomForm* form = ::GetParentForm(this)) form->DefocusControl(this, false);
  }
  if (FHandle) EnableWindow(FHandle, FEnabled);
  TControl::CMEnabledChanged(Message);
}

void TWinControl::CMColorChanged(TMessage& Message) {
  // The brush needs the new colour before children and base class react, because WMEraseBkgnd
  // fills with it.
  FBrush->SetColor(FColor);
  NotifyControls(CM_PARENTCOLORCHANGED);
  TControl::CMColorChanged(Message);
}

void TWinControl::CMFontChanged(TMessage& Message) {
  if (FHandle) SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont->Handle()), 0);
  NotifyControls(CM_PARENTFONTCHANGED);
  TControl::CMFontChanged(Message);
}

void TWinControl::CMTextChanged(TMessage& Message) { TControl::CMTextChanged(Message); }

void TWinControl::CMSysColorChange(TMessage& Message) {
  FBrush->SetColor(FColor);
  Invalidate();
  Broadcast(Message);
  Message.Result = 0;
}

void TWinControl::CMInvalidate(TMessage& Message) {
  if (!FHandle || HasState(csDestroying)) return;
  // The parents hear of it first (WParam 1: a child's invalidation), so that a container that
  // draws behind its children can follow.
  if (FParent) FParent->Perform(CM_INVALIDATE, 1, 0);
  // Only the control that started with WParam 0 marks its window. With csOpaque the background is
  // not erased, as the control covers it itself.
  if (Message.WParam == 0) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Invalidate() { Perform(CM_INVALIDATE, 0, 0); }

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

// The end of the list is the front on the screen. ControlAtPos searches the list while the system
// stacks the windows, so both are changed together.
void TWinControl::SetZOrderPosition(TControl* Child, bool TopMost) {
  auto& list = ObjectCast<TWinControl>(Child) ? FWinControls : FControls;
  auto it = std::find(list.begin(), list.end(), Child);
  if (it == list.end()) return;
  list.erase(it);
  if (TopMost)
    list.push_back(Child);
  else
    list.insert(list.begin(), Child);
  if (auto* w = ObjectCast<TWinControl>(Child); w && w->FHandle)
    SetWindowPos(w->FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  else
    Child->Invalidate();
}

// Order counts among children of the same kind once this one is taken out, and it is clamped to
// the list: with three siblings left, 9 becomes 3, the end.
void TWinControl::SetChildOrder(TComponent* Child, int Order) {
  auto* c = ObjectCast<TControl>(Child);
  if (!c || c->FParent != this) return;
  auto& list = ObjectCast<TWinControl>(c) ? FWinControls : FControls;
  auto it = std::find(list.begin(), list.end(), c);
  if (it == list.end()) return;
  list.erase(it);
  Order = std::clamp(Order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + Order, c);
}

void TWinControl::ReadState(TReader* Reader) {
  // Children arrive one by one while reading, so the layout waits for the matching EnableAlign.
  // Both paths must reach that call, or the count would stay up and hold back later layouts.
  DisableAlign();
  try {
    TControl::ReadState(Reader);
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // The tab orders read for the children come into force now that every sibling exists.
  std::vector<std::pair<int, TControl*>> ordered;
  for (std::size_t i = 0; i < FTabList.size(); ++i) {
    auto* w = static_cast<TWinControl*>(FTabList[i]);
    // Children without a stored order sort after those with one and keep their sequence. For three
    // children with stored orders 1, none and 0 the keys are 1, 4 and 0, so the third comes first,
    // then the first, then the second.
    ordered.emplace_back(w->FTabOrderRead >= 0 ? w->FTabOrderRead : static_cast<int>(FTabList.size() + i), w);
  }
  std::stable_sort(ordered.begin(), ordered.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < ordered.size(); ++i) FTabList[i] = ordered[i].second;
  for (TControl* c : FTabList) static_cast<TWinControl*>(c)->FTabOrderRead = -1;
  Realign();
}

void TWinControl::ChangeScale(int M, int D) {
  // Children and parent are scaled one after another. Holding the layout back keeps children from
  // being fitted to a parent that still has its old size.
  DisableAlign();
  ScaleControls(M, D);
  TControl::ChangeScale(M, D);
  EnableAlign();
}

void TWinControl::ScaleControls(int M, int D) {
  for (TControl* c : TControlList(FControls)) c->ChangeScale(M, D);
  for (TControl* c : TControlList(FWinControls)) c->ChangeScale(M, D);
}

// ---- painting --------------------------------------------------------------------------------------

void TWinControl::WMPaint(TMessage& Message) {
  // A double-buffered control that was given no context begins the paint itself, erases, and calls
  // WMPaint again with the context in WParam. That second call takes this branch, so it goes no
  // deeper.
  if (!FDoubleBuffered || Message.WParam) {
    // A window of a standard class with nothing of ours to draw paints itself, BeginPaint and all.
    if (!FControlState.Contains(csCustomPaint) && ControlCount() == 0)
      DefaultHandler(Message);
    else
      PaintHandler(Message);
    return;
  }
  // The window's pixels are themselves off screen until the loop presents them, so the erase and
  // the paint go straight into them: nothing half-drawn can show, and a tick that repaints one small
  // part neither clears a second picture nor copies it across.
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(FHandle, &ps);
  if (!dc) return;
  try {
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
    TMessage paint{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
    WMPaint(paint);
  } catch (...) {
    EndPaint(FHandle, &ps);
    throw;
  }
  EndPaint(FHandle, &ps);
}

// A context in WParam belongs to the sender and is used as it is. Only one opened here by
// BeginPaint is closed by EndPaint, on the exception path too. The window paints first and its
// windowless children over it.
void TWinControl::PaintHandler(TMessage& Message) {
  auto dc = reinterpret_cast<HDC>(Message.WParam);
  PAINTSTRUCT ps;
  if (!dc) dc = BeginPaint(FHandle, &ps);
  if (!dc) return;
  // Handlers that draw from profile files (a grid whose cells read their colours, say) see each
  // file as it stood when the paint first read it, instead of asking the file system per cell.
  platform::ProfileReadScope profiles;
  try {
    if (FControls.empty()) {
      PaintWindow(dc);
    } else {
      // Opaque windowless children cover their place: the window does not draw under them.
      int saved = SaveDC(dc);
      int clip = SIMPLEREGION;
      // The clip region can only shrink in this loop, so the last answer tells whether anything is
      // left to paint. RestoreDC must come before PaintControls, which draws in just the places
      // excluded here.
      for (TControl* c : FControls)
        if (c->FVisible && c->FControlStyle.Contains(csOpaque))
          clip = ExcludeClipRect(dc, c->FLeft, c->FTop, c->FLeft + c->FWidth, c->FTop + c->FHeight);
      if (clip != NULLREGION) PaintWindow(dc);
      RestoreDC(dc, saved);
    }
    PaintControls(dc, nullptr);
  } catch (...) {
    if (!Message.WParam) EndPaint(FHandle, &ps);
    throw;
  }
  if (!Message.WParam) EndPaint(FHandle, &ps);
}

// Lets the window's own procedure draw, with the context handed over in WParam.
void TWinControl::PaintWindow(HDC DC) {
  TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  DefaultHandler(m);
}

// Draws the visible windowless children back to front, beginning at First if it is in the list and
// at the start if not. Each gets its own top left as origin and a clip to its own size, so it can
// draw from 0, 0. RestoreDC undoes both before the next one.
void TWinControl::PaintControls(HDC DC, TControl* First) {
  auto it = FControls.begin();
  if (First) {
    it = std::find(FControls.begin(), FControls.end(), First);
    if (it == FControls.end()) it = FControls.begin();
  }
  for (; it != FControls.end(); ++it) {
    TControl* c = *it;
    if (!c->FVisible) continue;
    RECT r = c->BoundsRect();
    if (!RectVisible(DC, &r)) continue;
    int saved = SaveDC(DC);
    POINT org;
    GetViewportOrgEx(DC, &org);
    SetViewportOrgEx(DC, org.x + c->FLeft, org.y + c->FTop, nullptr);
    IntersectClipRect(DC, 0, 0, c->FWidth, c->FHeight);
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, saved);
  }
}

// Draws the control and what sits on it into the given context. Origins add up through the
// recursion: in a context with origin 0, 0, a control drawn at 100, 20 puts a child at 10, 5 on
// 110, 25. Windowed children are visited separately because WM_PAINT here draws only the
// windowless ones.
void TWinControl::PaintTo(HDC DC, int X, int Y) {
  int saved = SaveDC(DC);
  POINT org;
  GetViewportOrgEx(DC, &org);
  SetViewportOrgEx(DC, org.x + X, org.y + Y, nullptr);
  IntersectClipRect(DC, 0, 0, FWidth, FHeight);
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  for (TControl* c : FWinControls) {
    auto* w = static_cast<TWinControl*>(c);
    if (w->FVisible) w->PaintTo(DC, w->FLeft, w->FTop);
  }
  RestoreDC(DC, saved);
}

void TWinControl::WMPrintClient(TMessage& Message) {
  if (!(Message.LParam & PRF_CLIENT) || !Message.WParam || ControlCount() == 0) {
    DefaultHandler(Message);
    return;
  }
  TMessage paint{WM_PAINT, Message.WParam, 0, 0};
  PaintHandler(paint);
  Message.Result = 0;
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  auto dc = reinterpret_cast<HDC>(Message.WParam);
  if (FControlStyle.Contains(csParentBackground) && FParent) {
    // A see-through control shows its parent's colour behind it.
    HBRUSH b = CreateSolidBrush(ColorToRGB(FParent->FColor));
    RECT r = ClientRect();
    win::FillRect(dc, &r, b);
    // This brush was made for the one call; FBrush in the other branch belongs to the control and
    // stays.
    DeleteObject(b);
  } else {
    RECT r = ClientRect();
    win::FillRect(dc, &r, FBrush->Handle());
  }
  // Nonzero tells the window system that the background is done.
  Message.Result = 1;
}

void TWinControl::WMContextMenu(TMessage& Message) {
  if (Message.Result != 0) return;
  // A windowless child under the point has the first say.
  if (Message.XPos() != -1 || Message.YPos() != -1) {
    // A position of -1, -1 means the menu was asked for from the keyboard, so there is no point to
    // look under. The child receives the original screen position in LParam.
    POINT p = ScreenToClient(POINT{Message.XPos(), Message.YPos()});
    if (TControl* c = ControlAtPos(p, false)) {
      Message.Result = c->Perform(WM_CONTEXTMENU, 0, Message.LParam);
      if (Message.Result != 0) return;
    }
  }
  TControl::WMContextMenu(Message);
}

void TWinControl::SetBorderWidth(int Value) {
  Value = std::max(0, Value);
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  // The frame change has to come before Realign, which reads the client area that it alters.
  Perform(CM_BORDERCHANGED, 0, 0);
  Realign();
}

void TWinControl::WMNCCalcSize(TMessage& Message) {
  DefaultHandler(Message);
  if (FBorderWidth <= 0 || !Message.LParam) return;
  // rgrc[0] leads the structure in both forms of the message.
  auto* r = reinterpret_cast<RECT*>(Message.LParam);
  // The default procedure has already taken off the system frame, and the border comes off what is
  // left: edges at 0 and 100 with a width of 3 become 3 and 97. The max calls keep a tiny window
  // from getting a negative size.
  r->left += FBorderWidth;
  r->top += FBorderWidth;
  r->right = std::max(r->left, static_cast<LONG>(r->right - FBorderWidth));
  r->bottom = std::max(r->top, static_cast<LONG>(r->bottom - FBorderWidth));
}

void TWinControl::WMNCPaint(TMessage& Message) {
  DefaultHandler(Message);
  if (FBorderWidth <= 0 || !FHandle) return;
  // The band between the frame and the client area takes the control's colour.
  RECT window, client;
  GetWindowRect(FHandle, &window);
  GetClientRect(FHandle, &client);
  POINT origin{0, 0};
  win::ClientToScreen(FHandle, &origin);
  int cl = origin.x - window.left, ct = origin.y - window.top;
  // These are window coordinates. With a system frame of 2 and a border of 3 the client area
  // starts at 5, so the band starts at 2. ExcludeClipRect cuts the client area out, which leaves
  // just the ring to fill.
  RECT band{cl - FBorderWidth, ct - FBorderWidth, cl + client.right + FBorderWidth, ct + client.bottom + FBorderWidth};
  HDC dc = GetWindowDC(FHandle);
  ExcludeClipRect(dc, cl, ct, cl + client.right, ct + client.bottom);
  win::FillRect(dc, &band, FBrush->Handle());
  ReleaseDC(FHandle, dc);
}

void TWinControl::WMSetFocus(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMKillFocus(TMessage& Message) { DefaultHandler(Message); }

// A cursor set on Screen wins, then that of the windowless child under the pointer, then the
// control's own. If the choice is crDefault or has no handle, or the pointer is not over this
// window's client area, the window's own procedure decides.
void TWinControl::WMSetCursor(TMessage& Message) {
  if (reinterpret_cast<HWND>(Message.WParam) == FHandle && static_cast<short>(Message.LParamLo()) == HTCLIENT) {
    TCursor cursor = Screen ? Screen->Cursor() : crDefault;
    if (cursor == crDefault) {
      POINT p;
      GetCursorPos(&p);
      p = ScreenToClient(p);
      TControl* c = ControlAtPos(p, false);
      cursor = c ? c->FCursor : FCursor;
    }
    if (cursor != crDefault) {
      if (HCURSOR h = Screen ? Screen->Cursors(cursor) : nullptr) {
        win::SetCursor(h);
        Message.Result = 1;
        return;
      }
    }
  }
  DefaultHandler(Message);
}

void TWinControl::WMCommand(TMessage& Message) {
  // A child's notification goes back to the child.
  if (Message.LParam) {
    if (TWinControl* child = FindControl(reinterpret_cast<HWND>(Message.LParam)); child && child != this) {
      // Adding CN_BASE lets the child tell a notification about itself from the same message sent
      // by one of its own children.
      Message.Result = child->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
      return;
    }
  }
  DefaultHandler(Message);
}

// Returns a notification to the child that caused it and takes the child's result as the answer.
// The messages name their sender in different ways: a window in the item structure, a control id,
// the first field of the WM_NOTIFY header, or the window in LParam. If no child control is found,
// the window's own procedure gets the message.
void TWinControl::WMNotifyFromChild(TMessage& Message) {
  HWND child = nullptr;
  switch (Message.Msg) {
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      // For a menu item this field holds a menu, not a window.
      if (dis && dis->CtlType != ODT_MENU) child = dis->hwndItem;
      break;
    }
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM: {
      // Found by the control id the item structure carries.
      int id = static_cast<int>(Message.WParam);
      if (FHandle && id) child = GetDlgItem(FHandle, id);
      // A child control whose window was lifted out of this one (a drop-down list) still reports here.
      for (std::size_t i = 0; !child && id && i < FWinControls.size(); ++i) {
        auto* w = static_cast<TWinControl*>(FWinControls[i]);
        if (w->FHandle && GetWindowLongPtr(w->FHandle, GWL_ID) == id) child = w->FHandle;
      }
      break;
    }
    case WM_NOTIFY: {
      struct Header {
        HWND hwndFrom;
      };
      if (auto* h = reinterpret_cast<Header*>(Message.LParam)) child = h->hwndFrom;
      break;
    }
    default: child = reinterpret_cast<HWND>(Message.LParam); break;
  }
  if (child) {
    if (TWinControl* c = FindControl(child); c && c != this) {
      Message.Result = c->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
      return;
    }
  }
  DefaultHandler(Message);
}

// The child picks its colours and brush in the CN_CTLCOLOR cases of its Dispatch; the parent only
// passes the returned brush on.
void TWinControl::WMCtlColor(TMessage& Message) {
  if (TWinControl* c = FindControl(reinterpret_cast<HWND>(Message.LParam)); c && c != this) {
    Message.Result = c->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  DefaultHandler(Message);
}

// ---- keys and focus --------------------------------------------------------------------------------

bool TWinControl::DoKeyDown(TMessage& Message) {
  // A form with KeyPreview sees the key before the control does. A handler may change the key, and
  // the new value is written back to WParam for the steps that follow; setting it to 0 swallows
  // the key, which true reports. Comparing the form with this control stops a form from previewing
  // its own keys without end. DoKeyPress and DoKeyUp work alike.
  TCustomForm* form = ::GetParentForm(this);
  if (form && static_cast<TControl*>(form) != this && form->KeyPreview() &&
      static_cast<TWinControl*>(form)->DoKeyDown(Message))
    return true;
  auto key = static_cast<WORD>(Message.WParam);
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyDown(key, KeyDataToShiftState(Message.LParam));
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  TCustomForm* form = ::GetParentForm(this);
  if (form && static_cast<TControl*>(form) != this && form->KeyPreview() &&
      static_cast<TWinControl*>(form)->DoKeyPress(Message))
    return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    auto ch = static_cast<TChar>(Message.WParam);
    KeyPress(ch);
    Message.WParam = static_cast<WPARAM>(ch);
    if (ch == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
  TCustomForm* form = ::GetParentForm(this);
  if (form && static_cast<TControl*>(form) != this && form->KeyPreview() &&
      static_cast<TWinControl*>(form)->DoKeyUp(Message))
    return true;
  auto key = static_cast<WORD>(Message.WParam);
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyUp(key, KeyDataToShiftState(Message.LParam));
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyPress(TChar& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}
void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// Popup menus are asked from this control outwards through its ancestors, and the form's own
// shortcuts last.
bool TWinControl::IsMenuKey(TMessage& Message) {
  for (TControl* c = this; c; c = c->FParent)
    if (c->FPopupMenu && c->FPopupMenu->IsShortCut(Message)) return true;
  TCustomForm* form = ::GetParentForm(this);
  return form && form->IsShortCut(Message);
}

// Offers a key in a fixed order: menu shortcuts, key events, then dialog navigation. A result of 1
// means the key is used up; 0 leaves it for the window.
void TWinControl::CNKeyDown(TMessage& Message) {
  Message.Result = 1;
  if (IsMenuKey(Message)) return;
  if (DoKeyDown(Message)) return;
  // Read only now, because a handler in DoKeyDown may have put another key into WParam.
  auto key = static_cast<WORD>(Message.WParam);
  LRESULT mask = 0;
  switch (key) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
  }
  // Only keys given a mask above can go to the form as CM_DIALOGKEY, and only if the control
  // claims them neither through CM_WANTSPECIALKEY nor with the matching bit of WM_GETDLGCODE. A
  // control that reports DLGC_WANTARROWS thus keeps its arrow keys.
  if (mask != 0 && Perform(CM_WANTSPECIALKEY, key, 0) == 0 && (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
    TCustomForm* form = ::GetParentForm(this);
    TWinControl* target = form ? static_cast<TWinControl*>(form) : this;
    if (target->Perform(CM_DIALOGKEY, key, Message.LParam) != 0) return;
  }
  Message.Result = 0;
}

void TWinControl::CNKeyUp(TMessage& Message) {
  Message.Result = DoKeyUp(Message) ? 1 : 0;
}

// The control's own character: KeyPress may change it or swallow it before the window sees it.
void TWinControl::WMChar(TMessage& Message) {
  if (DoKeyPress(Message)) {
    Message.Result = 0;
    return;
  }
  DefaultHandler(Message);
}

// KeyPress is not called here but in WMChar; this step only offers the character as an
// accelerator. A result of 0 means nobody took it.
void TWinControl::CNChar(TMessage& Message) {
  Message.Result = 1;
  // A character the control has no use for may be the accelerator of a control on the form.
  if ((Perform(WM_GETDLGCODE, 0, 0) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) == 0) {
    TCustomForm* form = ::GetParentForm(this);
    TWinControl* target = form ? static_cast<TWinControl*>(form) : this;
    if (target->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) return;
  }
  Message.Result = 0;
}

// Alt with the space bar is passed over with Result untouched, since that combination opens the
// window's system menu.
void TWinControl::CNSysChar(TMessage& Message) {
  // Alt and a letter: the accelerator of a control on the form.
  if (Message.WParam == ' ') return;
  TCustomForm* form = ::GetParentForm(this);
  TWinControl* target = form ? static_cast<TWinControl*>(form) : this;
  Message.Result = target->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam);
}

// A windowed child that gets the message broadcasts it to its own children in turn, so the key
// travels down the tree until a control returns nonzero.
void TWinControl::CMDialogKey(TMessage& Message) { Broadcast(Message); }

void TWinControl::CMDialogChar(TMessage& Message) { Broadcast(Message); }

bool TWinControl::DialogChar(TMessage& Message) { return Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0; }
