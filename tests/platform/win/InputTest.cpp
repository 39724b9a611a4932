#include "platform/display/KeyboardLayout.h"
#include "platform/display/VirtualKeys.h"
#include "platform/system/Sync.h"
#include "platform/win/Controls.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "tests/platform/win/WindowFixture.h"

namespace wintest {
namespace {

using namespace win;
using Strings = std::vector<std::string>;

class InputTest : public WindowTest {
 protected:
  void Press(int x, int y) {
    Screen().InjectMouseMove(x, y);
    Screen().InjectMouseButton(platform::kButtonLeft, true);
  }
  void Release(int x, int y) {
    Screen().InjectMouseMove(x, y);
    Screen().InjectMouseButton(platform::kButtonLeft, false);
  }
  void ClickAt(int x, int y) {
    Press(x, y);
    Release(x, y);
    Pump();
  }
  RECT WindowRect(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return r;
  }
  // Messages of one window, by name.
  Strings Of(const std::string& window, const std::vector<UINT>& only) {
    Strings out;
    for (const std::string& n : Names(only))
      if (n.rfind(window + ":", 0) == 0) out.push_back(n.substr(window.size() + 1));
    return out;
  }
};

TEST_F(InputTest, DraggingTheCaptionMovesAndDraggingTheBorderResizes) {
  HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  Pump();
  ClearLog();
  Press(150, 110);  // on the caption
  Screen().InjectMouseMove(170, 130);
  Release(200, 150);
  Pump();
  EXPECT_EQ(WindowRect(w), (RECT{150, 140, 450, 340}));
  Strings seen = Of("w", {WM_NCHITTEST, WM_NCLBUTTONDOWN, WM_ENTERSIZEMOVE, WM_MOVING, WM_WINDOWPOSCHANGED, WM_EXITSIZEMOVE});
  ASSERT_GE(seen.size(), 5u);
  EXPECT_EQ(seen[0], "NCHITTEST");
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "NCLBUTTONDOWN"), 1);
  EXPECT_EQ(std::find(seen.begin(), seen.end(), "0x0231") < std::find(seen.begin(), seen.end(), "WINDOWPOSCHANGED"), true);
  EXPECT_EQ(seen.back(), "0x0232");  // WM_EXITSIZEMOVE

  // The bottom-right corner, dragged by 50, 30.
  ClearLog();
  std::vector<WPARAM> edges;
  handlers[w] = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT&) {
    if (m == WM_SIZING) edges.push_back(wp);
    return false;
  };
  Press(449, 339);
  Release(499, 369);
  Pump();
  EXPECT_EQ(WindowRect(w), (RECT{150, 140, 500, 370}));
  ASSERT_FALSE(edges.empty());
  EXPECT_EQ(edges.front(), 8u);  // WMSZ_BOTTOMRIGHT
  EXPECT_FALSE(Of("w", {WM_WINDOWPOSCHANGED}).empty());
}

TEST_F(InputTest, ResizingKeepsToTheMinimumTrackSize) {
  HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  handlers[w] = [](HWND, UINT m, WPARAM, LPARAM lp, LRESULT&) {
    if (m == WM_GETMINMAXINFO) reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = {200, 150};
    return false;
  };
  Pump();
  Press(101, 200);  // the left border, dragged far to the right
  Release(390, 200);
  Pump();
  EXPECT_EQ(WindowRect(w), (RECT{200, 100, 400, 300}));  // the right edge stays put
}

TEST_F(InputTest, WindowDraggedByCodeFollowsTheMouse) {
  HWND w = Make("w", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
  handlers[w] = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m != WM_LBUTTONDOWN) return false;
    ReleaseCapture();
    SendMessage(h, WM_SYSCOMMAND, 0xF012, 0);
    return true;
  };
  Pump();
  Press(150, 150);
  Screen().InjectMouseMove(170, 160);
  Release(180, 170);
  Pump();
  EXPECT_EQ(WindowRect(w), (RECT{130, 120, 330, 220}));
}

TEST_F(InputTest, ADragStartedOnAHoverEndsAtOnceAndAFramelessWindowSizesByItsHitTest) {
  HWND w = Make("w", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
  handlers[w] = [](HWND h, UINT m, WPARAM, LPARAM lp, LRESULT& r) {
    if (m == WM_MOUSEMOVE) {
      ReleaseCapture();
      SendMessage(h, WM_SYSCOMMAND, 0xF012, 0);
      return true;
    }
    if (m == WM_NCHITTEST && GET_X_LPARAM(lp) >= 298 && GET_Y_LPARAM(lp) >= 198) {
      r = HTBOTTOMRIGHT;
      return true;
    }
    return false;
  };
  Pump();
  // Each hover starts a move that has no button to follow, and the next hover is handled as usual.
  Screen().InjectMouseMove(150, 150);
  Pump();
  Screen().InjectMouseMove(180, 170);
  Pump();
  EXPECT_EQ(WindowRect(w), (RECT{100, 100, 300, 200}));
  Press(299, 199);
  Release(329, 219);
  Pump();
  EXPECT_EQ(WindowRect(w), (RECT{100, 100, 330, 220}));
}

TEST_F(InputTest, DoubleClicksNeedTimeDistanceAndTheClassStyle) {
  Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  Pump();
  ClearLog();
  const std::vector<UINT> buttons = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK};
  ClickAt(50, 50);
  clock->Advance(200);
  ClickAt(51, 51);  // soon and close: a double click
  clock->Advance(200);
  ClickAt(51, 51);  // a third press starts over
  clock->Advance(600);
  ClickAt(51, 51);  // too slow
  clock->Advance(100);
  ClickAt(60, 60);  // too far
  EXPECT_EQ(Of("w", buttons), (Strings{"LBUTTONDOWN", "LBUTTONDBLCLK", "LBUTTONDOWN", "LBUTTONDOWN", "LBUTTONDOWN"}));

  // Without CS_DBLCLKS the second press is a plain one.
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "NoDouble";
  RegisterClass(&wc);
  HWND plain = CreateWindowEx(0, "NoDouble", "", WS_POPUP | WS_VISIBLE, 300, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  int downs = 0, doubles = 0;
  WNDPROC old = reinterpret_cast<WNDPROC>(GetWindowLongPtr(plain, GWL_WNDPROC));
  static WNDPROC s_old;
  static int *s_downs, *s_doubles;
  s_old = old;
  s_downs = &downs;
  s_doubles = &doubles;
  SetWindowLongPtr(plain, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_LBUTTONDOWN) ++*s_downs;
    if (m == WM_LBUTTONDBLCLK) ++*s_doubles;
    return CallWindowProc(s_old, h, m, wp, lp);
  }));
  ClickAt(320, 20);
  ClickAt(320, 20);
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(doubles, 0);
  DestroyWindow(plain);
  UnregisterClass("NoDouble", nullptr);
}

// Input taken late (the window thread was busy) comes with the desktop's time of each press: two
// presses made 600 ms apart are two, however soon after each other they are taken, and two made
// 100 ms apart are a double click, however late the second is taken.
TEST_F(InputTest, ADoubleClickIsToldByTheTimeThePressesWereMade) {
  Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  Pump();
  auto press = [this](std::uint32_t madeMs) {
    for (platform::InputKind kind : {platform::InputKind::MouseDown, platform::InputKind::MouseUp}) {
      platform::InputEvent e;
      e.kind = kind;
      e.x = e.y = 50;
      e.button = platform::kButtonLeft;
      e.madeMs = madeMs;
      Screen().InjectEvent(e);
    }
    Pump();
  };
  const std::vector<UINT> buttons = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK};
  struct Case {
    const char* what;
    std::uint32_t firstMade, secondMade;
    int takenApartMs;
    Strings seen;
  } cases[] = {
      {"made 600 ms apart, taken at once", 10000, 10600, 0, {"LBUTTONDOWN", "LBUTTONDOWN"}},
      {"made 100 ms apart, taken 900 ms apart", 20000, 20100, 900, {"LBUTTONDOWN", "LBUTTONDBLCLK"}},
      // The server's clock wraps after 49 days.
      {"made 100 ms apart across the clock's wrap", 0xFFFFFFC0u, 0x24u, 0, {"LBUTTONDOWN", "LBUTTONDBLCLK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clock->Advance(2000);
    ClearLog();
    press(c.firstMade);
    clock->Advance(static_cast<std::uint64_t>(c.takenApartMs));
    press(c.secondMade);
    EXPECT_EQ(Of("w", buttons), c.seen);
  }
}

// Another program took the mouse while a button was held here (a screen locker): the window that
// held the capture hears WM_CANCELMODE and loses it, the buttons are up, a button control held
// down comes up without a click, and the press before makes no double click with the next.
TEST_F(InputTest, ThePointerTakenByAnotherProgramIsALostCapture) {
  HWND top = Make("top", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  HWND pad = Make("pad", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, top);
  HWND button = CreateWindowEx(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 150, 10, 80, 30, top, nullptr,
                               nullptr, nullptr);
  handlers[pad] = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_LBUTTONDOWN) SetCapture(h);
    if (m == WM_LBUTTONUP && GetCapture() == h) ReleaseCapture();
    return false;
  };
  static int clicks = 0;
  handlers[top] = [button](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT&) {
    if (m == WM_COMMAND && reinterpret_cast<HWND>(lp) == button && HIWORD(wp) == BN_CLICKED) ++clicks;
    return false;
  };
  Pump();
  auto taken = [this] {
    platform::InputEvent e;
    e.kind = platform::InputKind::PointerTaken;
    Screen().InjectEvent(e);
    Pump();
  };

  Press(50, 50);
  Screen().InjectMouseMove(60, 60);
  Pump();
  ASSERT_EQ(GetCapture(), pad);
  ClearLog();
  taken();
  EXPECT_EQ(Of("pad", {WM_CANCELMODE, WM_CAPTURECHANGED}), (Strings{"0x001F", "CAPTURECHANGED"}));  // WM_CANCELMODE first
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);
  // The mouse moves on with no button held: the window under it has it, nothing drags.
  ClearLog();
  Screen().InjectMouseMove(200, 200);
  Pump();
  EXPECT_EQ(Names({WM_MOUSEMOVE}), (Strings{"top:MOUSEMOVE"}));
  // The next press on the same spot is a press of its own.
  ClearLog();
  ClickAt(50, 50);
  EXPECT_EQ(Of("pad", {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (Strings{"LBUTTONDOWN"}));

  Press(190, 25);
  Pump();
  ASSERT_EQ(GetCapture(), button);
  EXPECT_TRUE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  taken();
  EXPECT_FALSE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  Release(190, 25);
  Pump();
  EXPECT_EQ(clicks, 0) << "a button held when the mouse was taken was clicked";
  ClickAt(190, 25);
  EXPECT_EQ(clicks, 1);

  // A caption's close box held when the mouse is taken closes nothing, whatever comes after.
  HWND framed = Make("framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 100, 300, 200);
  Pump();
  POINT close{-1, -1};
  for (int x = 699; x > 600 && close.x < 0; --x)
    for (int y = 100; y < 140 && close.x < 0; ++y)
      if (SendMessage(framed, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) close = {x - 3, y + 3};
  ASSERT_GE(close.x, 0);
  ClearLog();
  Press(close.x, close.y);
  Screen().InjectMouseMove(close.x - 1, close.y);
  taken();
  Release(close.x, close.y);
  Pump();
  EXPECT_TRUE(IsWindowVisible(framed));
  EXPECT_EQ(Of("framed", {WM_SYSCOMMAND, WM_CLOSE}), Strings{});
}

TEST_F(InputTest, FocusAndCaptureChangesNameTheOtherWindow) {
  HWND top = Make("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
  HWND a = Make("a", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top);
  HWND b = Make("b", WS_CHILD | WS_VISIBLE, 100, 10, 50, 50, top);
  Pump();
  SetFocus(a);
  ClearLog();
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].window, "a");
  EXPECT_EQ(log[0].msg, WM_KILLFOCUS);
  EXPECT_EQ(reinterpret_cast<HWND>(log[0].wParam), b);
  EXPECT_EQ(log[1].window, "b");
  EXPECT_EQ(log[1].msg, WM_SETFOCUS);
  EXPECT_EQ(reinterpret_cast<HWND>(log[1].wParam), a);
  EXPECT_EQ(GetFocus(), b);

  SetCapture(a);
  ClearLog();
  EXPECT_EQ(SetCapture(b), a);
  ASSERT_EQ(Names({WM_CAPTURECHANGED}), (Strings{"a:CAPTURECHANGED"}));
  EXPECT_EQ(reinterpret_cast<HWND>(log[0].lParam), b);
  // While captured, the mouse goes to the capturing window wherever it is.
  ClearLog();
  ClickAt(20, 40);
  EXPECT_EQ(Names({WM_LBUTTONDOWN}), (Strings{"b:LBUTTONDOWN"}));
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  // Hiding or disabling the focused window takes the focus away.
  EnableWindow(b, FALSE);
  EXPECT_NE(GetFocus(), b);
}

HWND g_popup;

TEST_F(InputTest, AMouseHookSwallowsClicksOutsideAPopup) {
  HWND below = Make("below", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400);
  g_popup = Make("popup", WS_POPUP | WS_VISIBLE, 100, 100, 80, 80, below);  // owned: stays above
  Pump();
  HHOOK hook = SetWindowsHookEx(WH_MOUSE, [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
    auto* mh = reinterpret_cast<MOUSEHOOKSTRUCT*>(lp);
    if (code == HC_ACTION && wp == WM_LBUTTONDOWN) {
      RECT r;
      GetWindowRect(g_popup, &r);
      if (!PtInRect(&r, mh->pt)) return 1;  // outside the popup: eat it
    }
    return CallNextHookEx(nullptr, code, wp, lp);
  }, nullptr, 0);
  ASSERT_NE(hook, nullptr);
  ClearLog();
  ClickAt(20, 20);
  ClickAt(120, 120);
  EXPECT_EQ(Names({WM_LBUTTONDOWN}), (Strings{"popup:LBUTTONDOWN"}));
  EXPECT_EQ(Names({WM_LBUTTONUP}), (Strings{"below:LBUTTONUP", "popup:LBUTTONUP"}));
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  EXPECT_FALSE(UnhookWindowsHookEx(hook));
  ClearLog();
  ClickAt(20, 20);
  EXPECT_EQ(Names({WM_LBUTTONDOWN}), (Strings{"below:LBUTTONDOWN"}));
  (void)below;
}

std::vector<std::string> g_keys;
HHOOK g_first, g_second;

TEST_F(InputTest, KeyboardHooksSeeAltAndChainInEitherRemovalOrder) {
  HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
  Pump();
  SetFocus(w);
  g_keys.clear();
  g_first = SetWindowsHookEx(WH_KEYBOARD, [](int code, WPARAM vk, LPARAM lp) -> LRESULT {
    if (code == HC_ACTION && !(lp & (1u << 31)))
      g_keys.push_back("first " + std::to_string(vk) + ((lp & (1 << 29)) ? " alt" : ""));
    return CallNextHookEx(g_first, code, vk, lp);
  }, nullptr, 0);
  g_second = SetWindowsHookEx(WH_KEYBOARD, [](int code, WPARAM vk, LPARAM lp) -> LRESULT {
    if (code == HC_ACTION && !(lp & (1u << 31))) g_keys.push_back("second " + std::to_string(vk));
    return CallNextHookEx(g_second, code, vk, lp);
  }, nullptr, 0);
  ClearLog();
  Screen().InjectKey(VK_LMENU, true);
  Screen().InjectKey('X', true);
  Screen().InjectKey('X', false);
  Screen().InjectKey(VK_LMENU, false);
  Pump();
  // The newest hook runs first and passes on to the older one.
  EXPECT_EQ(g_keys, (Strings{"second 18", "first 18 alt", "second 88", "first 88 alt"}));
  EXPECT_EQ(Of("w", {WM_SYSKEYDOWN}).size(), 2u);
  // Taking away the first-installed hook leaves the other working.
  UnhookWindowsHookEx(g_first);
  g_keys.clear();
  Screen().InjectKey('Y', true);
  Screen().InjectKey('Y', false);
  Pump();
  EXPECT_EQ(g_keys, (Strings{"second 89"}));
  UnhookWindowsHookEx(g_second);
}

// Alt enters the menu (SC_KEYMENU) only when its press and release reach the window with nothing in
// between: a window manager's Alt binding shows as Alt down and up around a grab, a focus change
// or a button, and the menu it entered would swallow the next click.
TEST_F(InputTest, AltEntersTheMenuOnlyWhenNothingComesBetweenItsPressAndRelease) {
  HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
  HWND other = Make("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 200);
  // What each SC_KEYMENU asked for: 0 the bar itself, else the mnemonic typed with Alt.
  static std::vector<LPARAM> keyMenus;
  for (HWND h : {w, other})
    handlers[h] = [](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
      if (m != WM_SYSCOMMAND || (wp & 0xFFF0) != SC_KEYMENU) return false;
      keyMenus.push_back(lp);
      r = 0;
      return true;
    };
  SetActiveWindow(other);
  Pump();
  const platform::SurfaceId otherSurface = Screen().FocusedSurface();
  SetActiveWindow(w);
  Pump();
  const platform::SurfaceId surface = Screen().FocusedSurface();
  ASSERT_NE(surface, otherSurface);
  auto inject = [this](platform::InputKind kind, platform::SurfaceId on) {
    platform::InputEvent e;
    e.kind = kind;
    e.surface = on;
    Screen().InjectEvent(e);
  };
  struct Case {
    const char* between;
    std::function<void()> inject;
    std::vector<LPARAM> keyMenus;
  };
  const Case cases[] = {
      {"nothing", [] {}, {0}},
      {"Alt's own repeat", [&] {
         platform::InputEvent e;
         e.kind = platform::InputKind::KeyDown;
         e.surface = surface;
         e.vk = VK_MENU;
         e.repeat = true;
         Screen().InjectEvent(e);
       }, {0}},
      // A mnemonic: its own menu, and no bar after.
      {"a letter", [&] { Screen().InjectKey('X', true), Screen().InjectKey('X', false); }, {'x'}},
      {"another key", [&] { Screen().InjectKey(VK_F5, true), Screen().InjectKey(VK_F5, false); }, {}},
      {"a click", [&] { ClickAt(100, 100); }, {}},
      {"a right button's press", [&] { Screen().InjectMouseButton(platform::kButtonRight, true); }, {}},
      {"the desktop's grab", [&] { inject(platform::InputKind::Grabbed, 0); }, {}},
      {"the focus leaving and coming back",
       [&] { inject(platform::InputKind::FocusOut, surface), inject(platform::InputKind::FocusIn, surface); }, {}},
      {"the focus moving to another window",
       [&] { inject(platform::InputKind::FocusOut, surface), inject(platform::InputKind::FocusIn, otherSurface); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.between);
    SetActiveWindow(w);
    Screen().InjectMouseMove(100, 100);
    Pump();
    keyMenus.clear();
    Screen().InjectKey(VK_MENU, true);
    Pump();
    c.inject();
    Screen().InjectKey(VK_MENU, false);
    Pump();
    EXPECT_EQ(keyMenus, c.keyMenus);
    if (GetKeyState(VK_RBUTTON) & 0x8000) Screen().InjectMouseButton(platform::kButtonRight, false);
  }
}

// AltGr comes as left Ctrl with right Alt, so the keys it shifts are Ctrl+Alt chords: no menu, no
// US-layout character from the key, and the layout's own character from the typed text. Left Alt
// stays Alt, and a Ctrl+Alt chord made with it gives no character either.
TEST_F(InputTest, AltGrIsCtrlAndAltAndItsCharacterComesAsText) {
  HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
  static std::vector<LPARAM> keyMenus;
  handlers[w] = [](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
    if (m != WM_SYSCOMMAND || (wp & 0xFFF0) != SC_KEYMENU) return false;
    keyMenus.push_back(lp);
    r = 0;
    return true;
  };
  SetActiveWindow(w);
  SetFocus(w);
  Pump();
  auto key = [this](unsigned vk, bool down, bool altGr = false) {
    const platform::vk::KeyCode k = platform::vk::DescribeKey(vk);
    platform::InputEvent e;
    e.kind = down ? platform::InputKind::KeyDown : platform::InputKind::KeyUp;
    e.surface = Screen().FocusedSurface();
    e.vk = k.vk;
    e.scanCode = k.scanCode;
    e.extended = k.extended;
    e.altGr = altGr;
    Screen().InjectEvent(e);
  };
  // What the window heard, as "MSG wParam" in order.
  auto heard = [this] {
    Strings out;
    for (const Logged& l : log)
      if (l.msg == WM_KEYDOWN || l.msg == WM_KEYUP || l.msg == WM_SYSKEYDOWN || l.msg == WM_SYSKEYUP ||
          l.msg == WM_CHAR || l.msg == WM_SYSCHAR)
        out.push_back(MessageName(l.msg) + " " + std::to_string(l.wParam));
    return out;
  };
  const std::string ctrl = std::to_string(VK_CONTROL), alt = std::to_string(VK_MENU), q = std::to_string('Q');

  // AltGr+Q on a German keyboard: '@'.
  ClearLog();
  keyMenus.clear();
  key(VK_RMENU, true, true);
  key('Q', true);
  Screen().InjectText("@");
  key('Q', false);
  key(VK_RMENU, false, true);
  Pump();
  EXPECT_EQ(heard(), (Strings{"KEYDOWN " + ctrl, "KEYDOWN " + alt, "KEYDOWN " + q, "CHAR 64", "KEYUP " + q,
                              "KEYUP " + alt, "KEYUP " + ctrl}));
  EXPECT_TRUE(keyMenus.empty());
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000) << "AltGr left Ctrl held";
  EXPECT_FALSE(GetKeyState(VK_MENU) & 0x8000);

  // AltGr alone, and AltGr while Ctrl is held: no menu, and Ctrl stays the operator's.
  keyMenus.clear();
  key(VK_RMENU, true, true);
  key(VK_RMENU, false, true);
  key(VK_LCONTROL, true);
  key(VK_RMENU, true, true);
  key(VK_RMENU, false, true);
  Pump();
  EXPECT_TRUE(keyMenus.empty()) << "AltGr alone entered the menu";
  EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000) << "AltGr let go of the operator's Ctrl";
  key(VK_LCONTROL, false);

  // Left Alt: Alt+Q is the mnemonic; Ctrl+left Alt+Q and its US text give nothing.
  ClearLog();
  keyMenus.clear();
  key(VK_LMENU, true);
  key('Q', true);
  key('Q', false);
  key(VK_LMENU, false);
  key(VK_LCONTROL, true);
  key(VK_LMENU, true);
  key('Q', true);
  key('Q', false);
  key(VK_LMENU, false);
  key(VK_LCONTROL, false);
  Pump();
  EXPECT_EQ(keyMenus, (std::vector<LPARAM>{'q'}));
  const Strings h = heard();
  EXPECT_EQ(std::count(h.begin(), h.end(), "CHAR 113"), 0) << "Ctrl+Alt+Q typed a q";
  EXPECT_EQ(std::count(h.begin(), h.end(), MessageName(WM_SYSCHAR) + " 113"), 1);
}

// Keys as the desktop's layout types them (the display gives each press the layout's characters):
// the key's message, then its character, or its dead key's character while a sequence stands, in
// the order the keys were pressed, and a letter key's virtual key is the letter on its keycap.
TEST_F(InputTest, KeysTypeWhatTheDesktopsLayoutGives) {
  HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
  SetActiveWindow(w);
  SetFocus(w);
  Pump();
  // The X states: Shift 1, Lock 2, Control 4, Mod1 (Alt) 8, Mod2 (Num Lock) 16, Mod5 (AltGr) 128,
  // group << 13.
  constexpr unsigned kSecondGroup = 1u << 13;
  struct Stroke {
    unsigned keycode;  // X keycode: evdev + 8
    bool down;
    unsigned state;  // the X state of the event
    unsigned after;  // the modifiers the server gives once the key has gone down or up
  };
  // A key that gives no modifier, pressed and released with the modifiers `state` holds.
  auto tap = [](unsigned keycode, unsigned state = 0) {
    return std::vector<Stroke>{{keycode, true, state, state & 0xFF}, {keycode, false, state, state & 0xFF}};
  };
  auto join = [](std::initializer_list<std::vector<Stroke>> parts) {
    std::vector<Stroke> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  constexpr unsigned kShift = 50, kCtrl = 37, kLeftAlt = 64, kRightAlt = 108, kGrave = 49, kE = 26, kQ = 24, kY = 29,
                     k1 = 10, kApostrophe = 48, kLeftBracket = 34, kKeypad1 = 87, kReturn = 36, kEscape = 9,
                     kCaps = 66, kA = 38, kB = 56, kC = 54;
  const std::string down = MessageName(WM_KEYDOWN) + " ", up = MessageName(WM_KEYUP) + " ", ch = MessageName(WM_CHAR) + " ",
                    dead = MessageName(WM_DEADCHAR) + " ", sysDown = MessageName(WM_SYSKEYDOWN) + " ",
                    sysUp = MessageName(WM_SYSKEYUP) + " ", sysCh = MessageName(WM_SYSCHAR) + " ";
  const std::string shift = std::to_string(VK_SHIFT), ctrl = std::to_string(VK_CONTROL), alt = std::to_string(VK_MENU),
                    esc = std::to_string(VK_ESCAPE), caps = std::to_string(VK_CAPITAL);
  struct Row {
    const char* what;
    const char* layout;
    const char* options;
    std::vector<Stroke> strokes;
    Strings heard;
  };
  const Row rows[] = {
      {"de: the key right of P", "de", "", tap(kLeftBracket), {down + "219", ch + "252", up + "219"}},
      {"de: dead ^, then e", "de", "", join({tap(kGrave), tap(kE)}),
       {down + "192", dead + "94", up + "192", down + "69", ch + "234", up + "69"}},
      {"de: dead ^, then a key it does not combine with", "de", "", join({tap(kGrave), tap(kQ)}),
       {down + "192", dead + "94", up + "192", down + "81", ch + "94", ch + "113", up + "81"}},
      {"de: AltGr+Q", "de", "", join({{{kRightAlt, true, 0, 128}}, tap(kQ, 128), {{kRightAlt, false, 128, 0}}}),
       {down + ctrl, down + alt, down + "81", ch + "64", up + "81", up + alt, up + ctrl}},
      {"de: Ctrl with the key right of T is Ctrl+Z, its keycap", "de", "",
       join({{{kCtrl, true, 0, 4}}, tap(kY, 4), {{kCtrl, false, 4, 0}}}),
       {down + ctrl, down + "90", ch + "26", up + "90", up + ctrl}},
      {"fr: the & key, then with Shift", "fr", "",
       join({tap(k1), {{kShift, true, 0, 1}}, tap(k1, 1), {{kShift, false, 1, 0}}}),
       {down + "49", ch + "38", up + "49", down + shift, down + "49", ch + "49", up + "49", up + shift}},
      {"us with compose:ralt: Compose, ', e", "us", "compose:ralt", join({tap(kRightAlt), tap(kApostrophe), tap(kE)}),
       {down + "222", up + "222", down + "69", ch + "233", up + "69"}},
      // A Ctrl or Alt chord is a command: the sequence standing waits through it for its letter.
      {"de: dead ^, Ctrl+E, then e", "de", "",
       join({tap(kGrave), {{kCtrl, true, 0, 4}}, tap(kE, 4), {{kCtrl, false, 4, 0}}, tap(kE)}),
       {down + "192", dead + "94", up + "192", down + ctrl, down + "69", ch + "5", up + "69", up + ctrl, down + "69",
        ch + "234", up + "69"}},
      {"de: dead ^, Alt+E, then e", "de", "",
       join({tap(kGrave), {{kLeftAlt, true, 0, 8}}, tap(kE, 8), {{kLeftAlt, false, 8, 0}}, tap(kE)}),
       {down + "192", dead + "94", up + "192", sysDown + alt, sysDown + "69", sysCh + "101", sysUp + "69", sysUp + alt,
        down + "69", ch + "234", up + "69"}},
      {"us,de in the second group: the Y key", "us,de", "grp:alt_shift_toggle", tap(kY, kSecondGroup),
       {down + "90", ch + "122", up + "90"}},
      // Right Alt is Alt in the first group and AltGr in the second: the modifier it gives is the group's.
      {"us,de in the second group: AltGr+Q", "us,de", "grp:alt_shift_toggle",
       join({{{kRightAlt, true, kSecondGroup, 128}}, tap(kQ, kSecondGroup | 128), {{kRightAlt, false, kSecondGroup | 128, 0}}}),
       {down + ctrl, down + alt, down + "81", ch + "64", up + "81", up + alt, up + ctrl}},
      {"Num Lock on: Shift with keypad 1 is End", "us", "",
       join({{{kShift, true, 16, 17}}, tap(kKeypad1, 17), {{kShift, false, 17, 16}}}),
       {down + shift, down + "35", up + "35", up + shift}},
      {"Enter is a control character on every layout", "fr", "", tap(kReturn), {down + "13", ch + "13", up + "13"}},
      // Keys the keymap's options move are the keys they are made, wherever they sit (the X state of
      // each event is what the server gives after the moved key: Control 4, Lock 2).
      {"ctrl:nocaps: the Caps key with C is Ctrl+C", "us", "ctrl:nocaps",
       join({{{kCaps, true, 0, 4}}, tap(kC, 4), {{kCaps, false, 4, 0}}}),
       {down + ctrl, down + "67", ch + "3", up + "67", up + ctrl}},
      {"ctrl:swapcaps: the Caps key with C is Ctrl+C, the Ctrl key Caps Lock", "us", "ctrl:swapcaps",
       join({{{kCaps, true, 0, 4}}, tap(kC, 4), {{kCaps, false, 4, 0}}, {{kCtrl, true, 0, 2}, {kCtrl, false, 0, 0}},
             tap(kA, 2)}),
       {down + ctrl, down + "67", ch + "3", up + "67", up + ctrl, down + caps, up + caps, down + "65", ch + "65",
        up + "65"}},
      {"caps:escape: the Caps key is Escape, and so is the Esc key", "us", "caps:escape", join({tap(kCaps), tap(kEscape)}),
       {down + esc, ch + "27", up + esc, down + esc, ch + "27", up + esc}},
      {"caps:swapescape: a, the Esc key (Caps Lock), b, the Caps key (Escape)", "us", "caps:swapescape",
       join({tap(kA), {{kEscape, true, 0, 2}, {kEscape, false, 0, 0}}, tap(kB, 2), tap(kCaps, 2)}),
       {down + "65", ch + "97", up + "65", down + caps, up + caps, down + "66", ch + "66", up + "66", down + esc,
        ch + "27", up + esc}},
      {"de with ctrl:nocaps: the Caps key with the key right of T is Ctrl+Z", "de", "ctrl:nocaps",
       join({{{kCaps, true, 0, 4}}, tap(kY, 4), {{kCaps, false, 4, 0}}}),
       {down + ctrl, down + "90", ch + "26", up + "90", up + ctrl}},
      // A key that keeps its symbol and gives a modifier is its symbol's key, with the modifier's
      // chords: caps:ctrl_modifier leaves the Caps key Caps Lock and makes it give Control.
      {"caps:ctrl_modifier: the Caps key with C is Ctrl+C, the Caps key Caps Lock", "us", "caps:ctrl_modifier",
       join({{{kCaps, true, 0, 4}}, tap(kC, 4), {{kCaps, false, 4, 0}}, tap(kA)}),
       {down + caps, down + "67", ch + "3", up + "67", up + caps, down + "65", ch + "97", up + "65"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::unique_ptr<platform::KeyboardLayout> layout = platform::KeyboardLayout::FromNames(row.layout, "", row.options);
    ASSERT_TRUE(layout) << "no keymap for " << row.layout << " (package xkb-data)";
    ClearLog();
    for (const Stroke& s : row.strokes) {
      const platform::LayoutKey k = s.down ? layout->Press(s.keycode, s.state) : layout->Release(s.keycode, s.state);
      // The layout's word on the modifiers after the key, which the display gives the event.
      EXPECT_EQ((s.down ? k.modifiersDown : s.state & ~k.modifiersLetGo) & 0xFF, s.after)
          << "keycode " << s.keycode << (s.down ? " down" : " up");
      if (!k.vk) continue;
      platform::InputEvent e;
      e.kind = s.down ? platform::InputKind::KeyDown : platform::InputKind::KeyUp;
      e.surface = Screen().FocusedSurface();
      e.vk = k.vk;
      e.scanCode = k.scanCode;
      e.extended = k.extended;
      e.altGr = k.levelThreeShift;
      e.layoutTyped = s.down;
      e.deadKey = k.dead;
      e.text = k.text;
      e.modifiers = 0;
      for (auto [bit, modifier] : {std::pair{1u, platform::kModShift}, {2u, platform::kModCapsLock},
                                   {4u, platform::kModCtrl}, {8u, platform::kModAlt}})
        if (s.after & bit) e.modifiers |= modifier;
      Screen().InjectEvent(e);
    }
    Pump();
    // System keys too: a Compose key taken for right Alt would be one, and could open a menu bar.
    Strings heard;
    for (const Logged& l : log)
      if (l.msg == WM_KEYDOWN || l.msg == WM_KEYUP || l.msg == WM_SYSKEYDOWN || l.msg == WM_SYSKEYUP ||
          l.msg == WM_CHAR || l.msg == WM_DEADCHAR || l.msg == WM_SYSCHAR)
        heard.push_back(MessageName(l.msg) + " " + std::to_string(l.wParam));
    EXPECT_EQ(heard, row.heard);
  }
}

// The keymap changes while keys are on their way (another client binds a spare keycode, or the
// operator switches the layout): a dead-key or Compose sequence begun finishes as it would have, a
// key that arrived before the change is typed with what the keymap gave it then, even when it is
// typed after the change (an input method's late answer), and a key after it with the new keymap's
// key. A key the keymap gives nothing is the symbol the input method hands it back with; a key
// whose symbol the server told at the change is that symbol where the keymap read later disagrees
// (a tool bound the keycode to its next character meanwhile).
TEST(KeyboardLayoutChange, ASequenceBegunAndAKeysFactsOutliveTheKeymap) {
  constexpr unsigned kRightAlt = 108, kGrave = 49, kE = 26, kY = 29, kApostrophe = 48;
  constexpr unsigned kSpare = 248;  // a keycode the US keymap gives nothing
  constexpr std::uint32_t kUdiaeresis = 0xFC, kLowerE = 'e';
  constexpr unsigned kPacket = 0xE7;
  struct Step {
    enum { Tap, Arrive, TypeArrived, Change, HandedBack, Told } what;
    unsigned keycode = 0;
    const char* layout = nullptr;  // Change: the keymap's layout and options from now on
    const char* options = "";
    std::uint32_t keysym = 0;      // HandedBack: the input method's symbol; Told: the server's at the change
  };
  struct Row {
    const char* what;
    const char* layout;
    const char* options;
    std::vector<Step> steps;
    const char* typed;  // each press's text, a dead key's in brackets
    unsigned lastVk;    // the last key's virtual key
  };
  const Row rows[] = {
      {"de: dead ^, the same keymap made again, e", "de", "",
       {{Step::Tap, kGrave}, {Step::Change, 0, "de"}, {Step::Tap, kE}}, "[^]ê", 'E'},
      {"de: dead ^, then us, e", "de", "", {{Step::Tap, kGrave}, {Step::Change, 0, "us"}, {Step::Tap, kE}},
       "[^]ê", 'E'},
      {"us with compose:ralt: Compose, ', the same keymap made again, e", "us", "compose:ralt",
       {{Step::Tap, kRightAlt}, {Step::Tap, kApostrophe}, {Step::Change, 0, "us", "compose:ralt"}, {Step::Tap, kE}},
       "[][]é", 'E'},
      {"de: the Y key arrives, us comes before it is typed", "de", "",
       {{Step::Arrive, kY}, {Step::Change, 0, "us"}, {Step::TypeArrived}}, "z", 'Z'},
      {"de: dead ^ arrives, us comes, it is typed and then e", "de", "",
       {{Step::Arrive, kGrave}, {Step::Change, 0, "us"}, {Step::TypeArrived}, {Step::Tap, kE}}, "[^]ê", 'E'},
      {"us: Y, then de, Y", "us", "", {{Step::Tap, kY}, {Step::Change, 0, "de"}, {Step::Tap, kY}}, "yz", 'Z'},
      {"us: a keycode given nothing, handed back as ü", "us", "", {{Step::HandedBack, kSpare, nullptr, "", kUdiaeresis}},
       "ü", kPacket},
      {"us: E handed back as ü is the keymap's e", "us", "", {{Step::HandedBack, kE, nullptr, "", kUdiaeresis}}, "e", 'E'},
      {"us: a keycode given nothing, told ü", "us", "", {{Step::Told, kSpare, nullptr, "", kUdiaeresis}}, "ü", kPacket},
      {"us: E told ü", "us", "", {{Step::Told, kE, nullptr, "", kUdiaeresis}}, "ü", kPacket},
      {"us: E told e", "us", "", {{Step::Told, kE, nullptr, "", kLowerE}}, "e", 'E'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::unique_ptr<platform::KeyboardLayout> layout = platform::KeyboardLayout::FromNames(row.layout, "", row.options);
    ASSERT_TRUE(layout) << "no keymap for " << row.layout << " (package xkb-data)";
    std::string typed;
    platform::LayoutKey arrived, last;
    auto type = [&](platform::LayoutKey key) {
      layout->Type(key, 0);
      typed += key.dead ? "[" + key.text + "]" : key.text;
      last = key;
    };
    for (const Step& step : row.steps) {
      switch (step.what) {
        case Step::Tap:
          type(layout->Arrived(step.keycode, 0));
          layout->Release(step.keycode, 0);
          break;
        case Step::Arrive: arrived = layout->Arrived(step.keycode, 0); break;
        case Step::TypeArrived: type(arrived); break;
        case Step::Change: ASSERT_TRUE(layout->Replace(step.layout, "", step.options)); break;
        case Step::HandedBack: type(layout->Arrived(step.keycode, 0, step.keysym)); break;
        case Step::Told: type(layout->ArrivedAs(step.keycode, 0, step.keysym)); break;
      }
    }
    EXPECT_EQ(typed, row.typed);
    EXPECT_EQ(last.vk, row.lastVk);
  }
}

// A key the keymap makes another key is that key by its virtual key, on the side its symbol names,
// with the scan code and extended flag of the place it sits in, as the keyboard reports them; a key
// the keymap makes no key of its own keeps its place's.
TEST_F(InputTest, AKeyTheKeymapMakesAnotherKeyKeepsItsPlacesScanCode) {
  constexpr unsigned kEscape = 9, kTab = 23, kLeftCtrl = 37, kLeftShift = 50, kLeftAlt = 64, kCaps = 66,
                     kRightCtrl = 105, kMenu = 135;
  struct Row {
    const char* options;
    unsigned keycode;
    unsigned state;  // the X state of the press: Shift 1
    unsigned vk, scan;
    bool extended;
  };
  const Row rows[] = {
      {"ctrl:nocaps", kCaps, 0, VK_LCONTROL, 0x3A, false},
      {"ctrl:swapcaps", kLeftCtrl, 0, VK_CAPITAL, 0x1D, false},
      {"caps:swapescape", kEscape, 0, VK_CAPITAL, 0x01, false},
      {"caps:swapescape", kCaps, 0, VK_ESCAPE, 0x3A, false},
      {"caps:backspace", kCaps, 0, VK_BACK, 0x3A, false},
      {"ctrl:menu_rctrl", kMenu, 0, VK_RCONTROL, 0x5D, true},
      {"ctrl:rctrl_ralt", kRightCtrl, 0, VK_RMENU, 0x1D, true},
      {"altwin:swap_lalt_lwin", kLeftAlt, 0, VK_LWIN, 0x38, false},
      // The key is its first level's: Shift+Tab and Shift+Alt are still Tab and Alt.
      {"", kTab, 1, VK_TAB, 0x0F, false},
      {"", kLeftAlt, 1, VK_LMENU, 0x38, false},
      {"", kLeftShift, 0, VK_LSHIFT, 0x2A, false},
      {"caps:none", kCaps, 0, VK_CAPITAL, 0x3A, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.options) + " keycode " + std::to_string(row.keycode));
    std::unique_ptr<platform::KeyboardLayout> layout = platform::KeyboardLayout::FromNames("us", "", row.options);
    ASSERT_TRUE(layout) << "no keymap (package xkb-data)";
    for (const platform::LayoutKey& k : {layout->Press(row.keycode, row.state), layout->Release(row.keycode, row.state)}) {
      EXPECT_EQ(k.vk, row.vk);
      EXPECT_EQ(k.scanCode, row.scan);
      EXPECT_EQ(k.extended, row.extended);
    }
  }
}

TEST_F(InputTest, ColourKeyedPixelsAndPixelsOutsideAWindowRegionLetClicksThrough) {
  HWND below = Make("below", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  HWND keyed = Make("keyed", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, below, WS_EX_LAYERED);
  handlers[keyed] = [](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
    if (m != WM_ERASEBKGND) return false;
    HDC dc = reinterpret_cast<HDC>(wp);
    RECT left{0, 0, 100, 100}, right{100, 0, 200, 100};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255)), white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &left, magenta);
    FillRect(dc, &right, white);
    DeleteObject(magenta);
    DeleteObject(white);
    (void)h;
    r = 1;
    return true;
  };
  ASSERT_TRUE(SetLayeredWindowAttributes(keyed, RGB(255, 0, 255), 0, LWA_COLORKEY));
  InvalidateRect(keyed, nullptr, TRUE);
  Pump();
  ClearLog();
  ClickAt(50, 50);   // key-coloured: through to the window below
  ClickAt(150, 50);  // white: the layered window itself
  EXPECT_EQ(Names({WM_LBUTTONDOWN}), (Strings{"below:LBUTTONDOWN", "keyed:LBUTTONDOWN"}));
  // The screen shows the window below through the key-coloured half.
  EXPECT_EQ(SurfacePixel(below, 50, 50), SurfacePixel(below, 250, 250));
  EXPECT_EQ(SurfacePixel(keyed, 150, 50), 0xFFFFFFu);

  // A window region: the corners of an elliptic window belong to the window below.
  HWND round = Make("round", WS_POPUP | WS_VISIBLE, 100, 150, 100, 100, below);
  SetWindowRgn(round, CreateEllipticRgn(0, 0, 100, 100), TRUE);
  Pump();
  ClearLog();
  ClickAt(102, 152);  // a corner, outside the ellipse
  ClickAt(150, 200);  // the middle
  EXPECT_EQ(Names({WM_LBUTTONDOWN}), (Strings{"below:LBUTTONDOWN", "round:LBUTTONDOWN"}));
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(round, got), 0);
  EXPECT_TRUE(PtInRegion(got, 50, 50));
  EXPECT_FALSE(PtInRegion(got, 1, 1));
  DeleteObject(got);
}

TEST_F(InputTest, MouseLeaveAndHoverAreReportedOnceTracked) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  Make("b", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  Pump();
  Screen().InjectMouseMove(50, 50);
  Pump();
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE | TME_HOVER;
  tme.hwndTrack = a;
  tme.dwHoverTime = 300;
  ASSERT_TRUE(TrackMouseEvent(&tme));
  ClearLog();
  RunFor(350);
  EXPECT_EQ(Names({WM_MOUSEHOVER, WM_MOUSELEAVE}), (Strings{"a:0x02A1"}));
  ClearLog();
  Screen().InjectMouseMove(250, 50);
  Pump();
  EXPECT_EQ(Names({WM_MOUSEHOVER, WM_MOUSELEAVE}), (Strings{"a:0x02A3"}));
  // Untracked, nothing more comes.
  ClearLog();
  Screen().InjectMouseMove(50, 50);
  Screen().InjectMouseMove(250, 50);
  RunFor(500);
  EXPECT_TRUE(Names({WM_MOUSEHOVER, WM_MOUSELEAVE}).empty());
}

TEST_F(InputTest, KeysHeldOnADisplayAreUpOnTheNextOne) {
  // A modal loop that ends on a key's press leaves its release queued on the display; when that
  // display goes, the key must not stay down and swallow the text typed on the next one.
  HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 100);
  SetFocus(w);
  Screen().InjectKey(VK_RETURN, true);
  Pump();
  ASSERT_TRUE(GetAsyncKeyState(VK_RETURN) & 0x8000);
  Screen().InjectKey(VK_RETURN, false);
  DestroyWindow(w);
  platform::InstallDisplay(platform::CreateHeadlessDisplay(1024, 768));
  EXPECT_FALSE(GetAsyncKeyState(VK_RETURN) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_RETURN) & 0x8000);

  HWND v = Make("v", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 100);
  SetFocus(v);
  Pump();
  ClearLog();
  Screen().InjectText("o");
  Pump();
  EXPECT_EQ(Of("v", {WM_CHAR}), Strings{"CHAR"});
}

TEST_F(InputTest, ActivationFollowsClicksUnlessTheWindowDeclines) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
  HWND b = Make("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 200);
  Pump();
  EXPECT_EQ(GetActiveWindow(), b);
  ClickAt(100, 100);
  EXPECT_EQ(GetActiveWindow(), a);
  handlers[b] = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (m != WM_MOUSEACTIVATE) return false;
    r = MA_NOACTIVATE;
    return true;
  };
  ClearLog();
  ClickAt(400, 100);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(Of("b", {WM_LBUTTONDOWN}), (Strings{"LBUTTONDOWN"}));
}

TEST_F(InputTest, LateConfirmationsOfFocusAskedForActivateNothing) {
  HWND form = Make("form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
  HWND bar = Make("bar", WS_POPUP | WS_VISIBLE, 300, 0, 100, 30, form);
  SetActiveWindow(form);
  Pump();
  ASSERT_EQ(GetActiveWindow(), form);
  // The bar hands its activation on to its form, as a floating toolbar does; the count only
  // keeps a fault from running forever.
  static int barActivations;
  barActivations = 0;
  handlers[bar] = [form](HWND, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
    if (m != WM_ACTIVATE || LOWORD(wp) == WA_INACTIVE || ++barActivations >= 20) return false;
    SetActiveWindow(form);
    r = 0;
    return true;
  };
  // Twice before the desktop answers: four focus changes asked for, confirmed one after another.
  SetActiveWindow(bar);
  SetActiveWindow(bar);
  Pump();
  EXPECT_EQ(barActivations, 2) << "a confirmation of the bar's focus activated it again";
  EXPECT_EQ(GetActiveWindow(), form);
  // A change nobody asked for still activates.
  platform::InputEvent focus;
  focus.kind = platform::InputKind::FocusIn;
  focus.surface = Screen().SurfaceAt(350, 15);
  Screen().InjectEvent(focus);
  Pump();
  EXPECT_EQ(barActivations, 3);
}

// The desktop moving the focus on its way to the window the program asked for (an older change
// still in the queue) activates nothing: the window asked for is active once it comes.
TEST_F(InputTest, AFocusPassingThroughOnTheWayToTheOneAskedForActivatesNothing) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
  HWND b = Make("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 200);
  SetActiveWindow(a);
  Pump();
  ASSERT_EQ(GetActiveWindow(), a);
  platform::InputEvent older;
  older.kind = platform::InputKind::FocusIn;
  older.surface = Screen().SurfaceAt(100, 100);
  Screen().InjectEvent(older);
  SetActiveWindow(b);
  Pump();
  EXPECT_EQ(GetActiveWindow(), b);
}

TEST_F(InputTest, TheNativeFocusHandedToAMenuActivatesNothing) {
  HWND form = Make("form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
  Make("menu", WS_POPUP | WS_VISIBLE, 300, 0, 100, 60, form, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  SetActiveWindow(form);
  Pump();
  ASSERT_EQ(GetActiveWindow(), form);
  // A desktop without a window manager gives the focus to every window it maps, menus too.
  platform::InputEvent focus;
  focus.kind = platform::InputKind::FocusIn;
  focus.surface = Screen().SurfaceAt(350, 15);
  Screen().InjectEvent(focus);
  Pump();
  EXPECT_EQ(GetActiveWindow(), form);
}

// A window manager focusing each window it maps gives two windows the focus in turn before the
// program hears of either: the program follows each change once, and the last stands.
TEST_F(InputTest, TheDesktopsFocusGivenToTwoWindowsInTurnIsFollowedOnce) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
  HWND b = Make("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 200);
  Pump();
  // A program that asked for each focus again as its news came would answer the desktop for ever:
  // the window gone ends that.
  static int activations;
  activations = 0;
  handlers[a] = [](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT&) {
    if (m == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE && ++activations == 20) DestroyWindow(h);
    return false;
  };
  platform::CurrentDisplay().Activate(Screen().SurfaceAt(100, 100));
  platform::CurrentDisplay().Activate(Screen().SurfaceAt(400, 100));
  Pump();
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(Screen().FocusedSurface(), Screen().SurfaceAt(400, 100));
}

TEST_F(InputTest, DialogNavigationMovesFocusInTabOrder) {
  HWND dlg = Make("dlg", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
  HWND one = Make("one", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 50, 20, dlg, 0, 11);
  Make("skip", WS_CHILD | WS_VISIBLE, 10, 40, 50, 20, dlg, 0, 12);  // no tab stop
  HWND three = Make("three", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 70, 50, 20, dlg, 0, 13);
  Pump();
  SetFocus(one);
  EXPECT_EQ(GetNextDlgTabItem(dlg, one, FALSE), three);
  EXPECT_EQ(GetNextDlgTabItem(dlg, three, FALSE), one);
  EXPECT_EQ(GetNextDlgTabItem(dlg, one, TRUE), three);
  MSG m{};
  m.hwnd = one;
  m.message = WM_KEYDOWN;
  m.wParam = VK_TAB;
  EXPECT_TRUE(IsDialogMessage(dlg, &m));
  EXPECT_EQ(GetFocus(), three);
  // Escape asks the dialog to cancel.
  ClearLog();
  m.hwnd = three;
  m.wParam = VK_ESCAPE;
  IsDialogMessage(dlg, &m);
  ASSERT_EQ(Names({WM_COMMAND}), (Strings{"dlg:0x0111"}));
  auto command = std::find_if(log.begin(), log.end(), [](const Logged& l) { return l.msg == WM_COMMAND; });
  EXPECT_EQ(LOWORD(command->wParam), IDCANCEL);
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

using namespace win;

TEST_F(WindowTest, RightClickAndTheMenuKeyAskForTheContextMenu) {
  HWND top = Make("top", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top);
  Pump();
  SetFocus(child);
  ClearLog();
  Screen().InjectMouseMove(120, 130);
  Screen().InjectMouseButton(platform::kButtonRight, true);
  Screen().InjectMouseButton(platform::kButtonRight, false);
  Pump();
  // The child asks first, then passes it to its parent through the default procedure.
  std::vector<std::string> seen = Names({WM_CONTEXTMENU});
  ASSERT_EQ(seen, (std::vector<std::string>{"child:0x007B", "top:0x007B"}));
  EXPECT_EQ(GET_X_LPARAM(log.back().lParam), 120);
  EXPECT_EQ(GET_Y_LPARAM(log.back().lParam), 130);
  ClearLog();
  Screen().InjectKey(VK_APPS, true);
  Screen().InjectKey(VK_APPS, false);
  Pump();
  ASSERT_FALSE(Names({WM_CONTEXTMENU}).empty());
  EXPECT_EQ(log.back().lParam, -1);
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

using namespace win;

TEST_F(WindowTest, AnActivationByTheMouseSaysSo) {
  Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
  HWND b = Make("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 200);
  Pump();
  ClearLog();
  Screen().InjectMouseMove(50, 100);
  Screen().InjectMouseButton(platform::kButtonLeft, true);
  Screen().InjectMouseButton(platform::kButtonLeft, false);
  Pump();
  auto act = std::find_if(log.begin(), log.end(), [](const Logged& l) { return l.window == "a" && l.msg == WM_ACTIVATE; });
  ASSERT_NE(act, log.end());
  EXPECT_EQ(LOWORD(act->wParam), WA_CLICKACTIVE);
  ClearLog();
  SetActiveWindow(b);
  act = std::find_if(log.begin(), log.end(), [](const Logged& l) { return l.window == "b" && l.msg == WM_ACTIVATE; });
  ASSERT_NE(act, log.end());
  EXPECT_EQ(LOWORD(act->wParam), WA_ACTIVE);
}

TEST_F(WindowTest, WaitingForInputOnVirtualTimeEndsAtItsTimeOut) {
  DWORD start = GetTickCount();
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(GetTickCount() - start, 5000u);
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

using namespace win;

TEST_F(WindowTest, AnimatedShowingAndHidingEndInTheWindowsOwnLook) {
  HWND below = Make("below", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  HWND w = Make("w", WS_POPUP, 50, 50, 100, 100, below);
  handlers[w] = [](HWND, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
    if (m != WM_ERASEBKGND) return false;
    RECT rc{0, 0, 100, 100};
    HBRUSH b = CreateSolidBrush(RGB(0, 200, 0));
    FillRect(reinterpret_cast<HDC>(wp), &rc, b);
    DeleteObject(b);
    r = 1;
    return true;
  };
  DWORD start = GetTickCount();
  ASSERT_TRUE(AnimateWindow(w, 200, AW_BLEND));
  EXPECT_EQ(GetTickCount() - start, 200u);  // on virtual time: costs nothing real
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(SurfacePixel(below, 100, 100), 0x00C800u);  // fully opaque again
  EXPECT_FALSE(AnimateWindow(w, 200, AW_BLEND));          // already shown
  ASSERT_TRUE(AnimateWindow(w, 100, AW_HIDE | AW_SLIDE | AW_HOR_POSITIVE));
  EXPECT_FALSE(IsWindowVisible(w));
  // The slide's region is gone again: shown plainly, the whole window can be hit.
  ShowWindow(w, SW_SHOWNA);
  Pump();
  EXPECT_EQ(WindowFromPoint({145, 145}), w);
}

}  // namespace
}  // namespace wintest
