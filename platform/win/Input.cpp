// Input from the display turned into window messages, and the state that goes with it:
// activation, focus, capture, the cursor, key states and window regions.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "platform/display/Display.h"
#include "platform/display/VirtualKeys.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/RegionHandle.h"
#include "platform/system/Clock.h"
#include "platform/system/Sync.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Ime.h"
#include "platform/win/Keys.h"
#include "platform/win/Metrics.h"
#include "platform/win/WindowManager.h"

namespace platform::wm {

using namespace win;

namespace {

struct InputState {
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;
  BYTE keys[256] = {};
  UINT doubleClickTime = 500;
  // The last button press, for double clicks.
  UINT lastDownMsg = 0;
  HWND lastDownWnd = nullptr;
  DWORD lastDownTime = 0;
  POINT lastDownPt{-100000, -100000};
  bool lastWasDouble = false;
  HCURSOR cursorHandle = nullptr;
  int cursorShowCount = 0;
  // Native focus asked for and not yet confirmed, oldest first. An activation that hands itself
  // on (a menu to its owner, the owner to its form) asks for several in one go, and the desktop
  // confirms each in turn: a late confirmation must not pass for the operator's own change.
  std::deque<platform::SurfaceId> requestedFocus;
  platform::SurfaceId nativeFocus = 0;  // where the desktop last put the native focus
  platform::SurfaceId focusLeft = 0;  // the active window's native focus went, perhaps to another program
  bool activatingByClick = false;
  // The top-level window an Alt press went to that may still enter its menu bar; null when none.
  HWND altPressedIn = nullptr;
  // AltGr is held; and with it the left Ctrl that it brings, when Ctrl was not down already.
  bool altGr = false;
  bool altGrCtrl = false;
  // Keys whose press went to the input method: their release goes there too.
  bool toInputMethod[256] = {};
  // TrackMouseEvent
  HWND tracked = nullptr;
  DWORD trackFlags = 0;
  UINT hoverTime = 400;
  std::uint64_t hoverDue = UINT64_MAX;
  RECT hoverRect{};
};

// Where the mouse is: written by the window thread as the mouse moves, read by every thread that
// posts (a message carries the cursor's place), so kept in one word that is read and written whole.
std::atomic<std::uint64_t> g_cursorPosition{0};

// Whether the last Alt release made Alt alone, until DefWindowProc takes it on the window's own
// thread.
std::atomic<bool> g_altReleasedAlone{false};

void SetCursorPoint(POINT pt) {
  g_cursorPosition.store((static_cast<std::uint64_t>(static_cast<std::uint32_t>(pt.x)) << 32) | static_cast<std::uint32_t>(pt.y),
                 std::memory_order_relaxed);
}

InputState& S() {
  static InputState s;
  static std::uint64_t device = platform::DisplayGeneration();
  // Keys and buttons are held on the display's devices: a display installed afresh holds none, and
  // a press on the one before makes no double click with a press on it. Input that the old display
  // still had queued (a key's release after a modal loop ended on its press) never arrives.
  if (std::uint64_t now = platform::DisplayGeneration(); now != device) {
    device = now;
    std::memset(s.keys, 0, sizeof s.keys);
    s.lastDownMsg = 0;
    s.lastDownWnd = nullptr;
    s.lastDownTime = 0;
    s.lastDownPt = POINT{-100000, -100000};
    s.lastWasDouble = false;
    s.altPressedIn = nullptr;
    s.altGr = s.altGrCtrl = false;
    // Surfaces are the old display's: no focus asked of it is confirmed by the new one.
    s.requestedFocus.clear();
    s.nativeFocus = 0;
  }
  return s;
}

bool Down(int vk) { return (S().keys[vk & 0xFF] & 0x80) != 0; }

WPARAM MouseKeyFlags() {
  WPARAM f = 0;
  if (Down(VK_LBUTTON)) f |= MK_LBUTTON;
  if (Down(VK_RBUTTON)) f |= MK_RBUTTON;
  if (Down(VK_MBUTTON)) f |= MK_MBUTTON;
  if (Down(VK_XBUTTON1)) f |= MK_XBUTTON1;
  if (Down(VK_XBUTTON2)) f |= MK_XBUTTON2;
  if (Down(VK_SHIFT)) f |= MK_SHIFT;
  if (Down(VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

void SetKey(int vk, bool down) {
  BYTE& k = S().keys[vk & 0xFF];
  if (down && !(k & 0x80)) k ^= 0x01;  // toggles on each press
  k = static_cast<BYTE>(down ? (k | 0x80) : (k & ~0x80));
}

void PostInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, std::uint64_t timeMs, DWORD typed = 0) {
  MSG m;
  m.lPrivate = typed;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = static_cast<DWORD>(timeMs ? timeMs : platform::CurrentClock().NowMs());
  m.pt = CursorPosition();
  PlaceInputMessage(m);
}

Window* TopOfSurface(platform::SurfaceId id) {
  for (HWND t : TopLevels())
    if (Window* w = Find(t); w && w->store && w->store->surface == id) return w;
  return nullptr;
}

// The window the mouse is over, with its hit-test code.
HWND MouseTarget(POINT pt, LRESULT& hit) { return WindowUnderPoint(pt, &hit); }

// The close box is whatever the window answers HTCLOSE for, as a press there would be told; the
// question runs no input. A disabled window (a modal box is up) answers no close box.
bool OnCloseBoxOf(platform::SurfaceId id, int x, int y) {
  Window* top = TopOfSurface(id);
  if (!top) return false;
  LRESULT hit = HTNOWHERE;
  Window* under = Find(MouseTarget(POINT{x, y}, hit));
  return under && hit == HTCLOSE && TopLevelOf(under) == top;
}

[[maybe_unused]] const bool kCloseBoxTestSet = (platform::SetCloseBoxTest(OnCloseBoxOf), true);

UINT ButtonMessage(int button, bool down, bool nc) {
  UINT base;
  switch (button) {
    case platform::kButtonRight: base = WM_RBUTTONDOWN; break;
    case platform::kButtonMiddle: base = WM_MBUTTONDOWN; break;
    case platform::kButtonX1:
    case platform::kButtonX2: base = WM_XBUTTONDOWN; break;
    default: base = WM_LBUTTONDOWN; break;
  }
  UINT msg = down ? base : base + 1;
  if (nc) msg = msg - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
  return msg;
}

int ButtonKey(int button) {
  switch (button) {
    case platform::kButtonRight: return VK_RBUTTON;
    case platform::kButtonMiddle: return VK_MBUTTON;
    case platform::kButtonX1: return VK_XBUTTON1;
    case platform::kButtonX2: return VK_XBUTTON2;
    default: return VK_LBUTTON;
  }
}

void PostLeave(InputState& s) {
  HWND h = s.tracked;
  bool nc = (s.trackFlags & TME_NONCLIENT) != 0;
  s.tracked = nullptr;
  s.trackFlags = 0;
  s.hoverDue = UINT64_MAX;
  if (Find(h)) PostMessage(h, nc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

// Leaving the tracked window (or its client area, for client tracking) ends the tracking with
// WM_MOUSELEAVE; moving out of the hover rectangle restarts the hover wait.
void TrackMove(HWND target, LRESULT hit, POINT pt) {
  InputState& s = S();
  if (!s.tracked) return;
  bool nc = (s.trackFlags & TME_NONCLIENT) != 0;
  bool inside = target == s.tracked && (nc ? hit != HTCLIENT : hit == HTCLIENT);
  if (!inside && (s.trackFlags & TME_LEAVE)) {
    PostLeave(s);
    return;
  }
  if (!inside) {
    s.tracked = nullptr;
    s.trackFlags = 0;
    s.hoverDue = UINT64_MAX;
    return;
  }
  if ((s.trackFlags & TME_HOVER) &&
      (pt.x < s.hoverRect.left || pt.x >= s.hoverRect.right || pt.y < s.hoverRect.top || pt.y >= s.hoverRect.bottom)) {
    int hw = 4, hh = 4;
    s.hoverRect = {pt.x - hw / 2, pt.y - hh / 2, pt.x + hw / 2 + 1, pt.y + hh / 2 + 1};
    s.hoverDue = platform::CurrentClock().NowMs() + s.hoverTime;
  }
}

// Alt enters the menu only when its press and release both reach the program with nothing in
// between. A window manager's Alt binding (Alt+Tab, Alt and a button) shows here as Alt going down
// and up with only a grab, a focus change or a button between: a chord all the same, whose next
// click the menu would swallow.
void BreakAlt(InputState& s) {
  s.altPressedIn = nullptr;
  g_altReleasedAlone.store(false, std::memory_order_relaxed);
}

// The buttons held went up where the program does not see it: another program took the mouse
// while they were held (a screen locker), or the desktop says they are up and their release never
// came. As on the platform when the mouse is taken away, the window that holds it hears
// WM_CANCELMODE and loses it: a drag ends with what it had, a pressed button comes up unclicked, a
// scroll bar's or a move loop's drag ends. A press before makes no double click with one after.
void LoseButtons(InputState& s) {
  BreakAlt(s);
  for (int vk : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2}) SetKey(vk, false);
  s.lastDownMsg = 0;
  s.lastDownWnd = nullptr;
  const HWND holder = s.capture;
  if (!holder) return;
  SendMessage(holder, WM_CANCELMODE, 0, 0);
  if (S().capture == holder) ReleaseCapture();
  // A drag's loop waiting for its next message sees the capture gone now, not at the next input.
  PostMessage(holder, WM_NULL, 0, 0);
}

void HandleMouse(const platform::InputEvent& e) {
  InputState& s = S();
  POINT pt{e.x, e.y};
  SetCursorPoint(pt);
  bool isDown = e.kind == platform::InputKind::MouseDown;
  bool isUp = e.kind == platform::InputKind::MouseUp;
  int button = e.button;
  if (GetSystemMetrics(SM_SWAPBUTTON) && (button == platform::kButtonLeft || button == platform::kButtonRight))
    button = button == platform::kButtonLeft ? platform::kButtonRight : platform::kButtonLeft;
  if (isDown || isUp) {
    SetKey(ButtonKey(button), isDown);
    BreakAlt(s);
  }

  if (e.kind == platform::InputKind::MouseWheel) {
    HWND target = s.focus ? s.focus : s.active;
    if (!target) return;
    WPARAM wp = MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(static_cast<SHORT>(e.wheelDelta)));
    PostInput(target, WM_MOUSEWHEEL, wp, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)), e.timeMs);
    return;
  }

  LRESULT hit = HTCLIENT;
  HWND target = s.capture;
  if (!target) target = MouseTarget(pt, hit);
  TrackMove(target, hit, pt);
  if (!target) return;
  Window* w = Find(target);
  if (!w) return;
  UINT mouseMsg = e.kind == platform::InputKind::MouseMove ? WM_MOUSEMOVE : ButtonMessage(button, isDown, false);

  if (!s.capture && w->threadId == GetCurrentThreadId())
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(mouseMsg)));
  if (!(w = Find(target))) return;

  if (isDown && !s.capture) {
    Window* top = TopLevelOf(w);
    if (top && (top->style & WS_DISABLED)) {
      ActivateInsteadOfDisabled(top->handle);
      if (!(w = Find(target))) return;
    } else if (top && top->handle != s.active) {
      HWND topHandle = top->handle;  // the window may be gone once it has answered
      LRESULT ma = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topHandle),
                               MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(mouseMsg)));
      if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) && IsWindow(topHandle)) {
        // An activation by the mouse reports itself as WA_CLICKACTIVE.
        s.activatingByClick = true;
        SetActiveWindow(topHandle);
        s.activatingByClick = false;
      }
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return;
      if (!(w = Find(target))) return;
    }
    // A press in a document that is not the active one activates it.
    MdiActivateOnClick(target);
    if (!(w = Find(target))) return;
  }
  if (w->style & WS_DISABLED) return;

  bool client = hit == HTCLIENT || s.capture;
  UINT msg = e.kind == platform::InputKind::MouseMove ? (client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE)
                                                       : ButtonMessage(button, isDown, !client);
  if (isDown) {
    // A second press of the same button, soon and close by, is a double click where the class asks.
    bool dblClass = !client || (w->cls->style & CS_DBLCLKS);
    // By the time the press was made where the desktop tells it: two presses taken together after
    // a pause may have been made far apart.
    DWORD now = e.madeMs ? e.madeMs : static_cast<DWORD>(e.timeMs ? e.timeMs : platform::CurrentClock().NowMs());
    bool close = std::abs(pt.x - s.lastDownPt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                 std::abs(pt.y - s.lastDownPt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    bool dbl = dblClass && !s.lastWasDouble && s.lastDownMsg == msg && s.lastDownWnd == target &&
               now - s.lastDownTime <= s.doubleClickTime && close;
    s.lastDownMsg = msg;
    s.lastDownWnd = target;
    s.lastDownTime = now;
    s.lastDownPt = pt;
    s.lastWasDouble = dbl;
    if (dbl) msg += 2;  // xBUTTONDOWN + 2 is xBUTTONDBLCLK
  }
  if (client) {
    POINT c = pt;
    ScreenToClient(target, &c);
    WPARAM wp = MouseKeyFlags();
    if (msg >= WM_XBUTTONDOWN && msg <= WM_XBUTTONDBLCLK)
      wp = MAKEWPARAM(static_cast<WORD>(wp), button == platform::kButtonX1 ? 1 : 2);
    PostInput(target, msg, wp, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)), e.timeMs);
  } else {
    PostInput(target, msg, static_cast<WPARAM>(hit), MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)), e.timeMs);
  }
}

// What the layout typed with each key pressed lately, until TranslateMessage takes it: the key's
// message carries the record's number. Kept for the last presses only: a key message nobody
// translates must not hold its record for ever.
struct TypedRecord {
  DWORD id = 0;
  TypedKey typed;
};
std::mutex g_typedMutex;
std::deque<TypedRecord> g_typed;
DWORD g_lastTyped = 0;
constexpr std::size_t kTypedKept = 64;

DWORD RememberTyped(const std::string& utf8, bool dead, bool altGr) {
  TypedRecord r;
  r.typed.dead = dead;
  r.typed.altGr = altGr;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (!n || i + n > utf8.size()) break;
    std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    r.typed.characters.push_back(cp);
    i += n;
  }
  std::lock_guard lock(g_typedMutex);
  if (++g_lastTyped == 0) ++g_lastTyped;
  r.id = g_lastTyped;
  g_typed.push_back(std::move(r));
  if (g_typed.size() > kTypedKept) g_typed.pop_front();
  return g_lastTyped;
}

void HandleOneKey(const platform::InputEvent& e) {
  bool down = e.kind == platform::InputKind::KeyDown;
  int vk = static_cast<int>(e.vk & 0xFF);
  bool wasDown = Down(vk);
  SetKey(vk, down);
  // A generic modifier is down while a sided key of its own is, and while the keys down give the
  // modifier as the display says, whatever key gives it (a Caps key the keymap leaves Caps Lock but
  // makes give Control): the key itself stays the key it is. Caps Lock's toggle is the display's
  // lock.
  auto follow = [&](int generic, int left, int right, unsigned modifier) {
    if (vk != generic) SetKey(generic, Down(left) || Down(right) || (e.modifiers & modifier));
  };
  follow(VK_SHIFT, VK_LSHIFT, VK_RSHIFT, platform::kModShift);
  follow(VK_CONTROL, VK_LCONTROL, VK_RCONTROL, platform::kModCtrl);
  follow(VK_MENU, VK_LMENU, VK_RMENU, platform::kModAlt);
  BYTE& caps = S().keys[VK_CAPITAL];
  caps = static_cast<BYTE>((caps & 0x80) | ((e.modifiers & platform::kModCapsLock) ? 0x01 : 0));
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) vk = VK_SHIFT;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) vk = VK_CONTROL;
  if (vk == VK_LMENU || vk == VK_RMENU) vk = VK_MENU;

  InputState& s = S();
  if (vk != VK_MENU && down) BreakAlt(s);
  HWND target = s.focus ? s.focus : s.active;
  if (!target) return;
  bool alt = Down(VK_MENU);
  // Alt chords and F10 are system keys; so is any key when no window has the focus.
  // Alt's own release is a system key too, whatever the key state says by then.
  bool sys = ((alt || vk == VK_MENU) && !Down(VK_CONTROL)) || vk == VK_F10 || !s.focus;
  if (vk == VK_MENU) {
    Window* top = TopLevelOf(Find(target));
    const HWND in = top ? top->handle : nullptr;
    if (down && sys && !wasDown && !e.repeat) {
      BreakAlt(s);
      s.altPressedIn = in;
    } else if (!down) {
      // Released to another window than it was pressed to, the keyboard moved on in between.
      g_altReleasedAlone.store(s.altPressedIn && s.altPressedIn == in, std::memory_order_relaxed);
      s.altPressedIn = nullptr;
    }
  }
  // Enter and Escape while a composition stands in the window belong to the input method (which
  // commits or cancels it): the window hears of them as keys the input method took, which press no
  // default button and close no dialog.
  bool& taken = s.toInputMethod[vk];
  // A window without an input context has none of its keys taken.
  if (down && (vk == VK_RETURN || vk == VK_ESCAPE)) taken = ThreadComposition().window == target && HasInputContext(target);
  if (taken) {
    vk = VK_PROCESSKEY;
    if (!down) taken = false;
  }
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  DWORD lp = 1u | ((e.scanCode & 0xFF) << 16);
  if (e.extended) lp |= 1u << 24;
  if (alt) lp |= 1u << 29;
  if (down ? (wasDown || e.repeat) : true) lp |= 1u << 30;
  if (!down) lp |= 1u << 31;
  DWORD typed = 0;
  if (down && e.layoutTyped && vk != VK_PROCESSKEY) typed = RememberTyped(e.text, e.deadKey, s.altGr);
  PostInput(target, msg, static_cast<WPARAM>(vk), static_cast<LPARAM>(lp), e.timeMs, typed);
}

// AltGr arrives as on the platform: left Ctrl goes down before right Alt and up after it, so the
// keys AltGr shifts are Ctrl+Alt chords, which no menu takes and no US-layout character follows,
// and the character the layout gives them comes as typed text. AltGr alone enters no menu either.
void HandleKey(const platform::InputEvent& e) {
  InputState& s = S();
  if (!e.altGr || (e.vk & 0xFF) != VK_RMENU) {
    HandleOneKey(e);
    return;
  }
  platform::InputEvent ctrl = e;
  const platform::vk::KeyCode leftCtrl = platform::vk::DescribeKey(VK_LCONTROL);
  ctrl.vk = leftCtrl.vk;
  ctrl.scanCode = leftCtrl.scanCode;
  ctrl.extended = leftCtrl.extended;
  ctrl.altGr = false;
  if (e.kind == platform::InputKind::KeyDown) {
    if (!s.altGr && !Down(VK_LCONTROL)) {
      s.altGrCtrl = true;
      HandleOneKey(ctrl);
    }
    s.altGr = true;
    HandleOneKey(e);
    return;
  }
  HandleOneKey(e);
  s.altGr = false;
  if (std::exchange(s.altGrCtrl, false)) HandleOneKey(ctrl);
}

bool AnyCharacterKeyDown() {
  for (int vk = 0x08; vk < 0x100; ++vk) {
    switch (vk) {
      case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL: case VK_NUMLOCK: case VK_SCROLL:
      case VK_LSHIFT: case VK_RSHIFT: case VK_LCONTROL: case VK_RCONTROL: case VK_LMENU: case VK_RMENU:
        continue;
      default:
        if (Down(vk)) return true;
    }
  }
  return false;
}

// Typed text the key messages cannot carry (input methods, other layouts) arrives as WM_CHAR
// with a whole Unicode code point in wParam.
void HandleText(const platform::InputEvent& e) {
  InputState& s = S();
  HWND target = s.focus;
  if (!target) return;
  const std::string& t = e.text;
  // Plain ASCII typed on a key comes through TranslateMessage from the key itself; text that
  // arrives with no key held (pasted by an input method, injected) is delivered here, and so is
  // what a key gives with AltGr, which the key itself does not (a Ctrl+Alt chord).
  if (t.size() == 1 && static_cast<unsigned char>(t[0]) < 0x80 && AnyCharacterKeyDown() && !s.altGr) return;
  for (std::size_t i = 0; i < t.size();) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    std::uint32_t cp;
    std::size_t n;
    if (c < 0x80) { cp = c; n = 1; }
    else if ((c >> 5) == 6) { cp = c & 0x1F; n = 2; }
    else if ((c >> 4) == 14) { cp = c & 0x0F; n = 3; }
    else if ((c >> 3) == 30) { cp = c & 0x07; n = 4; }
    else { ++i; continue; }
    if (i + n > t.size()) break;
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(t[i + k]) & 0x3F);
    i += n;
    PostInput(target, WM_CHAR, cp, 1, e.timeMs);
  }
}

// What the input method composes goes to the window with the focus: a window that had it before
// hears the composition end, the one that has it hears it begin, and each change is read from the
// thread's input context when the window takes the message.
//
// A window without an input context (a password box) is composed nothing: a composition that
// still reaches it, sent before the input method heard that the focus moved there, ends where it
// stood and begins nowhere.
void HandleComposition(const platform::InputEvent& e) {
  Composition& c = ThreadComposition();
  const HWND target = HasInputContext(S().focus) ? S().focus : nullptr;
  c.text = e.text;
  c.caret = std::max(0, e.textCaret);
  if (c.window && (c.text.empty() || c.window != target)) {
    PostInput(std::exchange(c.window, nullptr), WM_IME_ENDCOMPOSITION, 0, 0, e.timeMs);
  }
  if (c.text.empty() || !target) return;
  if (!c.window) {
    c.window = target;
    PostInput(target, WM_IME_STARTCOMPOSITION, 0, 0, e.timeMs);
  }
  PostInput(target, WM_IME_COMPOSITION, 0, static_cast<LPARAM>(GCS_COMPSTR | GCS_CURSORPOS), e.timeMs);
}

void HandleEvent(const platform::InputEvent& e) {
  using K = platform::InputKind;
  switch (e.kind) {
    case K::MouseMove:
    case K::MouseDown:
    case K::MouseUp:
    case K::MouseWheel:
      HandleMouse(e);
      break;
    case K::KeyDown:
    case K::KeyUp:
      HandleKey(e);
      break;
    case K::Text:
      HandleText(e);
      break;
    case K::Composition:
      HandleComposition(e);
      break;
    case K::CloseRequest:
      if (Window* top = TopOfSurface(e.surface)) PostMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case K::Exposed:
      if (Window* top = TopOfSurface(e.surface)) MarkDirty(*top, Region(RECT{0, 0, top->Width(), top->Height()}));
      break;
    case K::Grabbed:
      BreakAlt(S());
      break;
    case K::PointerTaken:
      LoseButtons(S());
      break;
    case K::FocusIn: {
      BreakAlt(S());
      // The desktop confirms focus changes we asked for late; only a change we did not ask for
      // (the operator clicked another native window of ours) activates a window.
      InputState& s = S();
      s.focusLeft = 0;
      s.nativeFocus = e.surface;
      std::deque<platform::SurfaceId>& asked = s.requestedFocus;
      // A surface gone meanwhile confirms nothing any more.
      std::erase_if(asked, [](platform::SurfaceId id) { return !TopOfSurface(id); });
      if (auto it = std::find(asked.begin(), asked.end(), e.surface); it != asked.end()) {
        asked.erase(asked.begin(), it + 1);
        break;
      }
      if (!asked.empty()) break;  // passing through on the way to the focus we asked for
      // Menus, hints and drop-downs never become active, also when a desktop without a window
      // manager hands them the native focus as they are shown.
      Window* top = TopOfSurface(e.surface);
      if (!top || SurfaceFlagsOf(*top).popup) break;
      if (top->style & WS_DISABLED)
        ActivateInsteadOfDisabled(top->handle);
      else if (top->handle != s.active)
        SetActiveWindow(top->handle);
      break;
    }
    case K::FocusOut: {
      // The active window lost the focus we did not move: unless a window of ours takes it among
      // the events at hand, another program has it (PumpDisplay deactivates the application).
      InputState& s = S();
      BreakAlt(s);
      Window* active = Find(s.active);
      if (s.nativeFocus == e.surface) s.nativeFocus = 0;
      if (s.requestedFocus.empty() && active && TopOfSurface(e.surface) == active) s.focusLeft = e.surface;
      break;
    }
    case K::Moved:
      if (Window* top = TopOfSurface(e.surface); top && (top->rect.left != e.x || top->rect.top != e.y))
        SetWindowPos(top->handle, nullptr, e.x, e.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case K::Resized:
      // The desktop's maximise or fullscreen, or either taken back: the window takes the size and
      // place it was given as it takes the window system's own, laid out (WM_SIZE) and painted
      // whole at that size.
      if (Window* top = TopOfSurface(e.surface); top && !(top->style & WS_MINIMIZE) && e.width > 0 && e.height > 0 &&
                                                  (top->rect.left != e.x || top->rect.top != e.y ||
                                                   top->Width() != e.width || top->Height() != e.height))
        SetWindowPos(top->handle, nullptr, e.x, e.y, e.width, e.height, SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case K::Restacked:
      FollowDesktopStacking(e.order);
      break;
    case K::Minimized:
      // The desktop iconified the window (its manager's own iconify, or that of the window it
      // stands over): the window system follows, as for its own minimize.
      if (Window* top = TopOfSurface(e.surface); top && top->Visible() && !(top->style & WS_MINIMIZE))
        ShowWindow(top->handle, SW_MINIMIZE);
      break;
    case K::Restored:
      // The desktop's restore comes as the platform's task bar sends it, a restore command, which
      // asks the window whether it opens; one that stays minimized goes back where the desktop
      // took it from.
      if (Window* top = TopOfSurface(e.surface); top && (top->style & WS_MINIMIZE)) {
        const HWND h = top->handle;
        SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
        if ((top = Find(h)) && (top->style & WS_MINIMIZE) && top->store && top->store->surface)
          platform::CurrentDisplay().Minimize(top->store->surface);
      }
      break;
    case K::Quit:
      PostQuitMessage(0);
      break;
  }
}

}  // namespace

void PumpDisplay(ThreadQueue& q) {
  if (!platform::HasDisplay()) return;
  auto& d = platform::CurrentDisplay();
  platform::InputEvent e;
  // Input becomes messages one event at a time, as it is taken: a window that captures the
  // mouse on a button press gets the moves that follow, as the platform's raw input queue does.
  for (;;) {
    {
      std::lock_guard lock(q.mutex);
      if (!q.input.empty()) return;
    }
    if (!d.Poll(e)) {
      // No window of ours took the focus: the activation went to another program, which the
      // application hears as a deactivation towards no window and WM_ACTIVATEAPP false.
      InputState& s = S();
      if (s.focusLeft) {
        Window* active = Find(s.active);
        const bool stillActive = active && TopOfSurface(s.focusLeft) == active;
        s.focusLeft = 0;
        if (stillActive) win::SetActiveWindow(nullptr);
      }
      return;
    }
    HandleEvent(e);
  }
}

void FollowPointer() {
  if (!platform::HasDisplay()) return;
  POINT real = CursorPosition();
  platform::CurrentDisplay().GetMousePosition(real.x, real.y);
  const POINT known = CursorPosition();
  if (real.x == known.x && real.y == known.y) return;
  platform::InputEvent e;
  e.kind = platform::InputKind::MouseMove;
  e.x = real.x;
  e.y = real.y;
  HandleMouse(e);
}

void RouteMouseAgain(const MSG& m) {
  platform::InputEvent e;
  const UINT msg = m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCXBUTTONDBLCLK
                       ? m.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE
                       : m.message;
  switch (msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_XBUTTONDOWN: case WM_XBUTTONDBLCLK:
      e.kind = platform::InputKind::MouseDown;
      break;
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: case WM_XBUTTONUP:
      e.kind = platform::InputKind::MouseUp;
      break;
    case WM_MOUSEMOVE:
      e.kind = platform::InputKind::MouseMove;
      break;
    default:
      return;
  }
  if (msg >= WM_RBUTTONDOWN && msg <= WM_RBUTTONDBLCLK) e.button = platform::kButtonRight;
  else if (msg >= WM_MBUTTONDOWN && msg <= WM_MBUTTONDBLCLK) e.button = platform::kButtonMiddle;
  else if (msg >= WM_XBUTTONDOWN) e.button = HIWORD(m.wParam) == 2 ? platform::kButtonX2 : platform::kButtonX1;
  else e.button = platform::kButtonLeft;
  // The message names the button as the operator's setting swapped it; the event names the one
  // the desktop saw.
  if (GetSystemMetrics(SM_SWAPBUTTON) && (e.button == platform::kButtonLeft || e.button == platform::kButtonRight))
    e.button = e.button == platform::kButtonLeft ? platform::kButtonRight : platform::kButtonLeft;
  e.x = m.pt.x;
  e.y = m.pt.y;
  e.timeMs = m.time;
  // The press as it was first routed reached no window: it is no first half of a double click
  // with itself.
  InputState& s = S();
  s.lastDownMsg = 0;
  s.lastDownWnd = nullptr;
  HandleMouse(e);
}

POINT CursorPosition() {
  const std::uint64_t packed = g_cursorPosition.load(std::memory_order_relaxed);
  return POINT{static_cast<std::int32_t>(packed >> 32), static_cast<std::int32_t>(packed & 0xFFFFFFFFu)};
}

std::uint64_t HoverDeadline() { return S().hoverDue; }

bool TakeAltReleasedAlone() { return g_altReleasedAlone.exchange(false, std::memory_order_relaxed); }

void CheckHover() {
  InputState& s = S();
  if (s.hoverDue == UINT64_MAX || platform::CurrentClock().NowMs() < s.hoverDue) return;
  s.hoverDue = UINT64_MAX;
  HWND h = s.tracked;
  Window* w = Find(h);
  if (!w) return;
  // Hover is reported once; the caller tracks again for the next one.
  s.trackFlags &= ~TME_HOVER;
  bool nc = (s.trackFlags & TME_NONCLIENT) != 0;
  POINT c = CursorPosition();
  if (!nc) ScreenToClient(h, &c);
  if (!(s.trackFlags & TME_LEAVE)) s.tracked = nullptr;
  PostMessage(h, nc ? WM_NCMOUSEHOVER : WM_MOUSEHOVER, nc ? HTCLIENT : MouseKeyFlags(),
              MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
}

bool WindowRegionHit(const Window& w, POINT p) { return !w.windowRgn || w.windowRgn->Contains(p.x, p.y); }

namespace {

// Another visible, enabled top-level window to take over activation, owner first.
HWND NextToActivate(HWND leaving) {
  Window* w = Find(leaving);
  if (w && w->owner) {
    Window* o = Find(w->owner);
    if (o && o->Visible() && !(o->style & WS_DISABLED)) return o->handle;
  }
  for (HWND t : TopLevels()) {
    if (t == leaving) continue;
    Window* c = Find(t);
    if (c && c->Visible() && !(c->style & (WS_DISABLED | WS_CHILD)) && !(c->exStyle & WS_EX_NOACTIVATE) &&
        !(c->style & WS_MINIMIZE) && c->threadId == GetCurrentThreadId())
      return t;
  }
  return nullptr;
}

bool Contains(HWND ancestor, HWND hwnd) { return hwnd && (hwnd == ancestor || IsChild(ancestor, hwnd)); }

}  // namespace

namespace {

// Asks the desktop for the native focus of the window's surface, noting the request so that its
// confirmation is not taken for the operator's own change.
void ActivateSurface(Window& w) {
  if (!w.store || !w.store->surface || !platform::HasDisplay()) return;
  InputState& s = S();
  const platform::SurfaceId id = w.store->surface;
  // The surface the desktop last gave the focus to, with nothing asked since, is not asked again:
  // where the desktop gave two windows the focus in turn (a window manager focusing each window
  // it maps), asking for each as its old news comes would take the focus from the other every
  // time, and each answer, news in turn, would take it back, for ever.
  if (s.requestedFocus.empty() && id == s.nativeFocus) return;
  // Asking again for the focus already asked for brings no confirmation.
  const platform::SurfaceId expected = s.requestedFocus.empty() ? s.nativeFocus : s.requestedFocus.back();
  if (platform::CurrentDisplay().Activate(id) && id != expected) s.requestedFocus.push_back(id);
}

}  // namespace

namespace {

// The window the owner of a window a modal one disables made active last (its last active popup on
// the platform stood in for): the active window where it is one of that owner's and takes input,
// else the topmost of them that does; nullptr where none does.
HWND LastActivePopup(HWND disabled) {
  const HWND root = GetAncestor(disabled, GA_ROOTOWNER);
  const auto takesInput = [&](HWND h) {
    Window* c = Find(h);
    return c && h != disabled && c->Visible() && !(c->style & (WS_DISABLED | WS_MINIMIZE | WS_CHILD)) &&
           !(c->exStyle & WS_EX_NOACTIVATE) && !SurfaceFlagsOf(*c).popup && GetAncestor(h, GA_ROOTOWNER) == root;
  };
  if (takesInput(S().active)) return S().active;
  for (HWND t : TopLevels())
    if (takesInput(t)) return t;
  return nullptr;
}

}  // namespace

void ActivateInsteadOfDisabled(HWND disabled) {
  const HWND popup = LastActivePopup(disabled);
  if (!popup) return;
  // Up above the window the desktop brought forward, with the windows that own it (the login
  // window under its message box), the owners first.
  std::vector<HWND> chain;
  const HWND root = GetAncestor(popup, GA_ROOTOWNER);
  for (HWND h = popup; h && h != root; h = GetWindow(h, GW_OWNER)) chain.push_back(h);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (Window* c = Find(*it); c && c->Visible()) SetWindowPos(*it, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Window* p = Find(popup);
  if (!p) return;
  // The desktop gave the keyboard to the window it brought forward: it goes to the popup.
  if (S().active == popup)
    ActivateSurface(*p);
  else
    SetActiveWindow(popup);
}

void OnWindowShown(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  if (!(w->exStyle & WS_EX_NOACTIVATE) && !(w->style & (WS_DISABLED | WS_MINIMIZE | WS_CHILD))) {
    // A window made active before it was first shown had no surface to give the focus to then.
    if (S().active == hwnd)
      ActivateSurface(*w);
    else
      SetActiveWindow(hwnd);
  }
}

void OnWindowHidden(HWND hwnd) {
  InputState& s = S();
  if (Contains(hwnd, s.capture)) ReleaseCapture();
  if (s.active == hwnd) {
    HWND next = NextToActivate(hwnd);
    if (next)
      SetActiveWindow(next);
    else
      SetActiveWindow(nullptr);
  } else if (Contains(hwnd, s.focus)) {
    Window* w = Find(hwnd);
    SetFocus(w && w->IsChild() ? w->parent : nullptr);
  }
}

void OnWindowDisabled(HWND hwnd) {
  InputState& s = S();
  if (Contains(hwnd, s.capture)) ReleaseCapture();
  if (Contains(hwnd, s.focus)) SetFocus(nullptr);
  if (Window* w = Find(hwnd)) CallProc(*w, WM_CANCELMODE, 0, 0);
}

void ForgetWindowInput(HWND hwnd) {
  InputState& s = S();
  if (ThreadComposition().window == hwnd) ThreadComposition().window = nullptr;
  if (s.capture == hwnd) s.capture = nullptr;
  if (s.focus == hwnd) {
    s.focus = nullptr;
    FocusInputContext();
  }
  if (s.lastDownWnd == hwnd) s.lastDownWnd = nullptr;
  if (s.tracked == hwnd) {
    s.tracked = nullptr;
    s.trackFlags = 0;
    s.hoverDue = UINT64_MAX;
  }
  if (s.active == hwnd) {
    s.active = nullptr;
    HWND next = NextToActivate(hwnd);
    if (next) SetActiveWindow(next);
  }
}

void ApplySurfaceAttributes(Window& w) {
  if (!w.store || !w.store->surface || !platform::HasDisplay()) return;
  auto& d = platform::CurrentDisplay();
  d.SetLayer(w.store->surface, w.layer);
  std::vector<platform::ScreenRect> shape;
  if (w.windowRgn)
    for (const RECT& r : w.windowRgn->Rects()) shape.push_back({r.left, r.top, r.right, r.bottom});
  d.SetShape(w.store->surface, shape);
}

bool TakeTyped(DWORD id, TypedKey& typed) {
  if (!id) return false;
  std::lock_guard lock(g_typedMutex);
  for (auto it = g_typed.begin(); it != g_typed.end(); ++it)
    if (it->id == id) {
      typed = std::move(it->typed);
      g_typed.erase(it);
      return true;
    }
  return false;
}

}  // namespace platform::wm

namespace win {

using namespace platform::wm;
using platform::Region;

HWND GetFocus() { return S().focus; }
HWND GetActiveWindow() { return S().active; }
HWND GetForegroundWindow() { return S().active; }
HWND GetCapture() { return S().capture; }

HWND SetActiveWindow(HWND hwnd) {
  InputState& s = S();
  Window* w = hwnd ? Get(hwnd) : nullptr;
  if (hwnd && !w) return nullptr;
  if (w) {
    Window* top = TopLevelOf(w);
    hwnd = top ? top->handle : hwnd;
    w = top;
    // A child-styled window standing on the desktop (detached from its parent) is never active.
    if (w && (w->style & WS_CHILD)) return nullptr;
  }
  HWND old = s.active;
  if (old == hwnd) return old;
  if (Window* o = Find(old)) {
    CallProc(*o, WM_NCACTIVATE, FALSE, 0);
    if ((o = Find(old))) CallProc(*o, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (o->style & WS_MINIMIZE) ? 1 : 0), reinterpret_cast<LPARAM>(hwnd));
    if (!hwnd && (o = Find(old))) CallProc(*o, WM_ACTIVATEAPP, FALSE, 0);
  }
  s.active = hwnd;
  // The focus moves when the new window takes it in its activation, so that the window losing
  // it hears which one gets it; one left outside the active window is taken away at the end.
  auto settleFocus = [&] {
    if (s.active != hwnd) return;  // a nested activation has settled it
    if (hwnd && !Find(hwnd)) s.active = nullptr;  // destroyed while it was being activated
    if (s.active) {
      if (!Contains(hwnd, s.focus)) SetFocus(hwnd);
    } else if (s.focus) {
      HWND f = s.focus;
      s.focus = nullptr;
      FocusInputContext();
      if (Window* fw = Find(f)) CallProc(*fw, WM_KILLFOCUS, 0, 0);
    }
  };
  if (!(w = Find(hwnd))) {
    settleFocus();
    return old;
  }
  if (!old) CallProc(*w, WM_ACTIVATEAPP, TRUE, 0);
  if (!(w = Find(hwnd))) {
    settleFocus();
    return old;
  }
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!(w = Find(hwnd))) {
    settleFocus();
    return old;
  }
  ActivateSurface(*w);
  CallProc(*w, WM_NCACTIVATE, TRUE, 0);
  if ((w = Find(hwnd)))
    CallProc(*w, WM_ACTIVATE, MAKEWPARAM(s.activatingByClick ? WA_CLICKACTIVE : WA_ACTIVE, (w->style & WS_MINIMIZE) ? 1 : 0),
             reinterpret_cast<LPARAM>(old));
  settleFocus();
  return old;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (!Get(hwnd)) return FALSE;
  SetActiveWindow(hwnd);
  return TRUE;
}

HWND SetFocus(HWND hwnd) {
  InputState& s = S();
  HWND old = s.focus;
  if (hwnd) {
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    if (w->threadId != GetCurrentThreadId()) return nullptr;
    if (old == hwnd) return old;
    Window* top = TopLevelOf(w);
    if (top && top->handle != s.active) {
      SetActiveWindow(top->handle);
      if (!Find(hwnd)) return nullptr;
      old = s.focus;
      if (old == hwnd) return old;
    }
  }
  s.focus = hwnd;
  // Told at once: the next key the desktop takes goes to the input method or not as this window
  // wants, whatever the windows do on hearing of the move.
  FocusInputContext();
  if (Window* o = Find(old)) CallProc(*o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The focus may have moved on while the old window heard of it.
  if (hwnd && s.focus == hwnd) {
    if (Window* w = Find(hwnd)) CallProc(*w, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND SetCapture(HWND hwnd) {
  InputState& s = S();
  HWND old = s.capture;
  if (hwnd && !Get(hwnd)) return nullptr;
  s.capture = hwnd;
  if (old && old != hwnd)
    if (Window* o = Find(old)) CallProc(*o, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  InputState& s = S();
  HWND old = s.capture;
  s.capture = nullptr;
  if (Window* o = Find(old)) CallProc(*o, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

BOOL GetCursorPos(POINT* pt) {
  if (!pt) return FALSE;
  *pt = CursorPosition();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  SetCursorPoint(POINT{x, y});
  if (platform::HasDisplay()) platform::CurrentDisplay().WarpMouse(x, y);
  return TRUE;
}

UINT GetDoubleClickTime() { return S().doubleClickTime; }
BOOL SetDoubleClickTime(UINT ms) {
  S().doubleClickTime = ms ? ms : 500;
  return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
  if (!tme || tme->cbSize < sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  InputState& s = S();
  if (tme->dwFlags & TME_QUERY) {
    tme->dwFlags = s.tracked ? s.trackFlags : 0;
    tme->hwndTrack = s.tracked;
    tme->dwHoverTime = s.hoverTime;
    return TRUE;
  }
  if (!Get(tme->hwndTrack)) return FALSE;
  if (tme->dwFlags & TME_CANCEL) {
    if (s.tracked == tme->hwndTrack) {
      s.trackFlags &= ~(tme->dwFlags & (TME_HOVER | TME_LEAVE));
      if (!(s.trackFlags & TME_HOVER)) s.hoverDue = UINT64_MAX;
      if (!(s.trackFlags & (TME_HOVER | TME_LEAVE))) s.tracked = nullptr;
    }
    return TRUE;
  }
  // The mouse must be over the window now, or the leave comes at once.
  LRESULT hit = HTNOWHERE;
  const POINT cursor = CursorPosition();
  HWND under = MouseTarget(cursor, hit);
  bool nc = (tme->dwFlags & TME_NONCLIENT) != 0;
  if (s.tracked && s.tracked != tme->hwndTrack && (s.trackFlags & TME_LEAVE)) PostLeave(s);
  s.tracked = tme->hwndTrack;
  s.trackFlags = (s.tracked == tme->hwndTrack ? s.trackFlags : 0) | (tme->dwFlags & (TME_HOVER | TME_LEAVE | TME_NONCLIENT));
  s.hoverTime = tme->dwHoverTime == HOVER_DEFAULT ? 400 : tme->dwHoverTime;
  if (under != tme->hwndTrack || (nc ? hit == HTCLIENT : hit != HTCLIENT)) {
    if (tme->dwFlags & TME_LEAVE) PostLeave(s);
    return TRUE;
  }
  if (tme->dwFlags & TME_HOVER) {
    s.hoverRect = {cursor.x - 2, cursor.y - 2, cursor.x + 3, cursor.y + 3};
    s.hoverDue = platform::CurrentClock().NowMs() + s.hoverTime;
  }
  return TRUE;
}

SHORT GetKeyState(int vk) {
  BYTE k = S().keys[vk & 0xFF];
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) { return static_cast<SHORT>(S().keys[vk & 0xFF] & 0x80 ? 0x8000 : 0); }

BOOL GetKeyboardState(BYTE* state) {
  if (!state) return FALSE;
  std::memcpy(state, S().keys, 256);
  return TRUE;
}

BOOL SetKeyboardState(const BYTE* state) {
  if (!state) return FALSE;
  std::memcpy(S().keys, state, 256);
  return TRUE;
}

int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  const Region was = ShapeInParent(*w);
  if (rgn) {
    Region r;
    if (!platform::gdi::RegionOfHandle(rgn, r)) return 0;
    w->windowRgn = std::make_unique<Region>(r);
    DeleteObject(rgn);  // the window owns the region now
  } else {
    w->windowRgn.reset();
  }
  ApplySurfaceAttributes(*w);
  if (Window* top = TopLevelOf(w); top && top->store && w->IsChild()) RetargetWindowDcs(*top);
  if (redraw && w->Visible()) {
    // What the window no longer covers shows its parent again, and nothing more of it.
    if (w->IsChild()) {
      if (Window* parent = Find(w->parent)) {
        Region uncovered = was;
        uncovered.Subtract(ShapeInParent(*w));
        uncovered.Offset(parent->client.left, parent->client.top);
        InvalidateWindowArea(*parent, uncovered, true, true, false);
      }
    }
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN);
  }
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN rgn) {
  Window* w = Get(hwnd);
  if (!w || !w->windowRgn) return 0;  // ERROR
  if (!platform::gdi::SetHandleRegion(rgn, *w->windowRgn)) return 0;
  return w->windowRgn->Rects().size() == 1 ? 2 : 3;
}

}  // namespace win
