// The window system on real windows: the sdl backend under an X server, input from xdotool and
// the server's own screenshots.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/Display.h"
#include "platform/display/SdlDisplay.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "platform/win/Menu.h"
#include "platform/win/Window.h"
#include "platform/win/WindowManager.h"
#include "tests/support/Artifacts.h"
#include "tests/support/RealWindowSuite.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/X11.h"

namespace {

using namespace win;
using testsupport::Shell;

struct Click {
  HWND hwnd = nullptr;
  UINT msg = 0;
  POINT pt;
};

std::vector<Click> g_clicks;

LRESULT SolidProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      g_clicks.push_back({hwnd, msg, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
      return 0;
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(hwnd, &rc);
      HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtr(hwnd, GWL_USERDATA)));
      FillRect(reinterpret_cast<HDC>(wParam), &rc, b);
      DeleteObject(b);
      return 1;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// Plain windows of one colour each on the sdl backend, on the suite's X server.
class SolidWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InstallDisplay(platform::CreateSdlDisplay());
    WNDCLASS wc;
    wc.lpfnWndProc = SolidProc;
    wc.lpszClassName = "Solid";
    RegisterClass(&wc);
    g_clicks.clear();
  }

  void TearDown() override {
    for (HWND h : made_) DestroyWindow(h);
    Pump();
    UnregisterClass("Solid", nullptr);
    platform::ResetDisplay();
  }

  // A layered window (WS_EX_LAYERED) is given `alpha` before it shows, when one is given.
  HWND Make(const char* title, int x, int y, int w, int h, COLORREF color, DWORD exStyle = 0, int alpha = -1) {
    HWND hwnd = CreateWindowEx(exStyle, "Solid", title, WS_OVERLAPPEDWINDOW, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtr(hwnd, GWL_USERDATA, static_cast<LONG_PTR>(color));
    if (alpha >= 0) SetLayeredWindowAttributes(hwnd, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    made_.push_back(hwnd);
    return hwnd;
  }

  static void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }

  // Runs the loop until `done` holds, with a time limit.
  static bool PumpUntil(const std::function<bool()>& done, int ms = testsupport::kRealWaitMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      Pump();
      if (done()) return true;
      platform::CurrentDisplay().Wait(20);
    }
    return false;
  }

  // True when the X server shows the window's backing store at its place, pixel for pixel.
  static bool ScreenMatchesStore(HWND hwnd, testsupport::Screenshot& shot) {
    shot = testsupport::GrabScreen();
    auto* w = platform::wm::Find(hwnd);
    if (shot.pixels.empty() || !w || !w->store) return false;
    const auto& s = *w->store;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        int sx = w->rect.left + x, sy = w->rect.top + y;
        if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) continue;
        if (shot.At(sx, sy) != (s.pixels[static_cast<std::size_t>(y) * s.width + x] & 0xFFFFFF)) return false;
      }
    return true;
  }

  std::vector<HWND> made_;
};

class RealWindows : public testsupport::RealWindowTest<SolidWindows> {};

// A wake-up from another thread can reach a window destroyed a moment before; the server's
// BadWindow answer must not end the program.
TEST_F(RealWindows, AnEventSentToAWindowAlreadyGoneEndsNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        testsupport::SendEventToAGoneWindow();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(RealWindows, ClicksReachTheRightWindowAndTheScreenShowsTheBackingStore) {
  HWND a = Make("Window A", 60, 60, 300, 200, RGB(200, 40, 40));
  HWND b = Make("Window B", 420, 120, 260, 220, RGB(40, 90, 200));
  testsupport::Screenshot shot;
  bool matched = PumpUntil([&] { return ScreenMatchesStore(a, shot) && ScreenMatchesStore(b, shot); });
  if (!shot.pixels.empty())
    platform::WritePng(testsupport::ArtifactPath("real-windows.png"), shot.pixels.data(), shot.width, shot.height, shot.width);
  EXPECT_TRUE(matched) << "the X screenshot differs from the backing stores (see real-windows.png)";

  // A click 30, 40 pixels into B's client area.
  POINT origin{0, 0};
  ClientToScreen(b, &origin);
  Shell("xdotool mousemove " + std::to_string(origin.x + 30) + " " + std::to_string(origin.y + 40) + " click 1");
  ASSERT_TRUE(PumpUntil([] { return g_clicks.size() >= 2; })) << "no click arrived";
  EXPECT_EQ(g_clicks[0].hwnd, b);
  EXPECT_EQ(g_clicks[0].msg, WM_LBUTTONDOWN);
  EXPECT_EQ(g_clicks[0].pt, (POINT{30, 40}));
  EXPECT_EQ(g_clicks[1].msg, WM_LBUTTONUP);

  g_clicks.clear();
  ClientToScreen(a, &(origin = POINT{0, 0}));
  Shell("xdotool mousemove " + std::to_string(origin.x + 5) + " " + std::to_string(origin.y + 6) + " click 1");
  ASSERT_TRUE(PumpUntil([] { return g_clicks.size() >= 2; }));
  EXPECT_EQ(g_clicks[0].hwnd, a);
  EXPECT_EQ(g_clicks[0].pt, (POINT{5, 6}));
}

TEST_F(RealWindows, AResourceCursorShowsInColourWithItsHotSpot) {
  HWND w = Make("Cursor", 100, 100, 240, 160, RGB(250, 250, 250));
  ASSERT_TRUE(PumpUntil([&] {
    testsupport::Screenshot shot;
    return ScreenMatchesStore(w, shot);
  }));
  POINT at{60, 50};
  ClientToScreen(w, &at);
  Shell("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y));
  HCURSOR arrow = LoadCursor(GetModuleHandle(nullptr), "TEST_ARROW");
  ASSERT_NE(arrow, nullptr);
  testsupport::CursorShot cursor;
  bool shown = PumpUntil([&] {
    SetCursor(arrow);
    cursor = testsupport::GrabCursor();
    return cursor.width == 32 && cursor.hotX == 4 && cursor.hotY == 2;
  });
  if (cursor.pixels.empty()) GTEST_SKIP() << "the X server's cursor cannot be read here";
  EXPECT_TRUE(shown) << "the server shows a " << cursor.width << "x" << cursor.height << " cursor, hot spot "
                     << cursor.hotX << "," << cursor.hotY;
  // Orange inside the arrow, nothing outside it.
  EXPECT_EQ(cursor.At(6, 10), 0xFFFF7800u);
  EXPECT_EQ(cursor.At(30, 2) >> 24, 0u);

  // The picture to look at: the screen with the cursor laid over it at the pointer, hot spot first.
  testsupport::Screenshot shot = testsupport::GrabScreen();
  if (!shot.pixels.empty()) {
    for (int y = 0; y < cursor.height; ++y)
      for (int x = 0; x < cursor.width; ++x) {
        int sx = at.x - cursor.hotX + x, sy = at.y - cursor.hotY + y;
        if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) continue;
        std::uint32_t c = cursor.At(x, y), a = c >> 24;
        std::uint32_t& p = shot.pixels[static_cast<std::size_t>(sy) * shot.width + sx];
        std::uint32_t out = 0;
        for (int k = 0; k < 24; k += 8)
          out |= ((((c >> k) & 0xFF) + (((p >> k) & 0xFF) * (255 - a) + 127) / 255) & 0xFF) << k;
        p = out;
      }
    platform::WritePng(testsupport::ArtifactPath("real-windows-cursor.png"), shot.pixels.data(), shot.width,
                       shot.height, shot.width);
  }
}

TEST_F(RealWindows, DraggingOurCaptionMovesTheWindow) {
  HWND w = Make("Drag me", 100, 100, 300, 200, RGB(60, 160, 60));
  ASSERT_TRUE(PumpUntil([&] {
    testsupport::Screenshot shot;
    return ScreenMatchesStore(w, shot);
  }));
  // Press on the caption, move in steps as a hand would, release.
  Shell("xdotool mousemove 200 110 mousedown 1 mousemove 220 130 mousemove 260 170 mouseup 1");
  RECT r{};
  bool moved = PumpUntil([&] {
    GetWindowRect(w, &r);
    return r.left == 160 && r.top == 160;
  });
  EXPECT_TRUE(moved) << "window at " << r.left << "," << r.top;
  // The native window went along.
  testsupport::Screenshot shot;
  EXPECT_TRUE(PumpUntil([&] { return ScreenMatchesStore(w, shot); }));
}

TEST_F(RealWindows, ATopmostWindowStaysAboveAnActivatedOne) {
  Make("Topmost", 100, 100, 200, 150, RGB(230, 200, 40), WS_EX_TOPMOST);
  HWND normal = Make("Normal", 150, 150, 200, 150, RGB(40, 40, 200));
  SetActiveWindow(normal);
  // Clicking the normal window where it shows activates it, but it stays below the topmost one.
  Shell("xdotool mousemove 320 280 click 1");
  PumpUntil([&] { return GetActiveWindow() == normal; });
  testsupport::Screenshot shot;
  bool above = PumpUntil([&] {
    shot = testsupport::GrabScreen();
    return !shot.pixels.empty() && shot.At(250, 220) == 0xE6C828;  // where both overlap
  });
  EXPECT_TRUE(above);
}

// A window's constant alpha shows on every desktop: where a compositing manager blends the window
// and where none does. A white window over a blue and an orange one shows over them by its alpha
// (the screen's own background is the compositor's to paint), after a compositor came or went, from
// its first step up from alpha 0 on, and wherever the desktop moves it; what the platform read and
// blended for it is given back when it hides.
class RealLayeredWindows : public testsupport::RealDesktopTest<SolidWindows> {
 protected:
  static constexpr std::uint32_t kBlue = 0x0000FF, kOrange = 0xFF8000, kWhite = 0xFFFFFF;

  // The blue and the orange window, shown.
  void ShowBackdrop() {
    Make("Blue", 100, 100, 200, 200, RGB(0, 0, 255));
    Make("Orange", 300, 100, 300, 300, RGB(255, 128, 0));
    testsupport::Screenshot shot;
    ASSERT_TRUE(PumpUntil([&] { return ScreenMatchesStore(made_[0], shot) && ScreenMatchesStore(made_[1], shot); }));
  }

  static std::uint32_t Over(std::uint32_t under, int alpha) {
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
      const int o = (kWhite >> shift) & 0xFF, u = (under >> shift) & 0xFF;
      out |= static_cast<std::uint32_t>((o * alpha + u * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
  }

  static bool Near(std::uint32_t shown, std::uint32_t expected) {
    for (int shift : {16, 8, 0})
      if (std::abs(static_cast<int>((shown >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 3)
        return false;
    return true;
  }

  // Waits until the screen shows each point's colour, and keeps the screen as `name`.
  bool Shows(const std::vector<std::pair<POINT, std::uint32_t>>& points, const std::string& name) {
    testsupport::Screenshot shot;
    const bool shown = PumpUntil([&] {
      shot = testsupport::GrabScreen();
      if (shot.pixels.empty()) return false;
      for (const auto& [at, colour] : points)
        if (!Near(shot.At(at.x, at.y), colour)) return false;
      return true;
    });
    if (!shot.pixels.empty())
      platform::WritePng(testsupport::ArtifactPath("layered/" + name + "-" + testsupport::DesktopName({GetParam(), 0}) +
                                                   ".png"),
                         shot.pixels.data(), shot.width, shot.height, shot.width);
    std::ostringstream seen;
    for (const auto& [at, colour] : points)
      seen << " at " << at.x << "," << at.y << " " << std::hex << (shot.pixels.empty() ? 0u : shot.At(at.x, at.y))
           << " (want " << colour << ")" << std::dec;
    EXPECT_TRUE(shown) << name << ": the screen shows" << seen.str();
    return shown;
  }

  // Points of the white window's client area (at 200, 150) over the two windows' client areas.
  static constexpr POINT kOverBlue{250, 250}, kOverOrange{400, 300};
};

TEST_P(RealLayeredWindows, LayeredAlphaReachesTheDesktop) {
  ShowBackdrop();
  HWND w = Make("Half", 200, 150, 300, 200, RGB(255, 255, 255), WS_EX_LAYERED);
  ASSERT_TRUE(SetLayeredWindowAttributes(w, 0, 128, LWA_ALPHA));
  Shows({{kOverBlue, Over(kBlue, 128)}, {kOverOrange, Over(kOrange, 128)}}, "alpha-128-shown");
  const bool composited = GetParam() == testsupport::Desktop::Composited;
  if (composited) {
    Server().StopCompositor();
  } else {
    ASSERT_EQ(Server().StartCompositor(), "");
  }
  ASSERT_TRUE(SetLayeredWindowAttributes(w, 0, 64, LWA_ALPHA));
  Shows({{kOverBlue, Over(kBlue, 64)}, {kOverOrange, Over(kOrange, 64)}},
        composited ? "alpha-64-after-the-compositor-went" : "alpha-64-after-a-compositor-came");
}

// The fade's first step: until the window's blended pixels are on it, the screen shows what lies
// beneath it, never the window at full strength. The window faded in before, so it shows again at
// alpha 0 with the pixels it kept, which the server holds as its picture.
TEST_P(RealLayeredWindows, TheFirstStepUpFromAlphaZeroShowsTheWindowBlended) {
  ShowBackdrop();
  HWND w = Make("Rising", 200, 150, 300, 200, RGB(255, 255, 255), WS_EX_LAYERED, 255);
  ASSERT_TRUE(Shows({{kOverBlue, kWhite}, {kOverOrange, kWhite}}, "alpha-255"));
  ShowWindow(w, SW_HIDE);
  ASSERT_TRUE(SetLayeredWindowAttributes(w, 0, 0, LWA_ALPHA));
  ShowWindow(w, SW_SHOW);
  ASSERT_TRUE(Shows({{kOverBlue, kBlue}, {kOverOrange, kOrange}}, "alpha-0"));
  // The invisible window is mapped once the loop goes idle.
  PumpUntil([] { return false; }, 300);
  ASSERT_TRUE(SetLayeredWindowAttributes(w, 0, 12, LWA_ALPHA));
  // Before the window system has presented anything.
  const testsupport::Screenshot shot = testsupport::GrabScreen();
  ASSERT_FALSE(shot.pixels.empty());
  platform::WritePng(testsupport::ArtifactPath("layered/alpha-12-before-its-present-" +
                                               testsupport::DesktopName({GetParam(), 0}) + ".png"),
                     shot.pixels.data(), shot.width, shot.height, shot.width);
  for (const auto& [at, under] : {std::pair{kOverBlue, kBlue}, std::pair{kOverOrange, kOrange}}) {
    const std::uint32_t p = shot.At(at.x, at.y);
    EXPECT_TRUE(Near(p, under) || Near(p, Over(under, 12)))
        << "at " << at.x << "," << at.y << " the screen shows " << std::hex << p << " before the window's present";
  }
  Shows({{kOverBlue, Over(kBlue, 12)}, {kOverOrange, Over(kOrange, 12)}}, "alpha-12-first-step");
}

// Moved by the desktop (a window manager's drag with Alt, or with none another client), the window
// shows over what lies beneath its new place, where it stood before as well as where it did not,
// and leaves nothing of itself where it stood.
TEST_P(RealLayeredWindows, AWindowTheDesktopMovesShowsOverWhatLiesBeneathItsNewPlace) {
  ShowBackdrop();
  HWND w = Make("Moving", 200, 150, 300, 200, RGB(255, 255, 255), WS_EX_LAYERED, 128);
  ASSERT_TRUE(Shows({{kOverBlue, Over(kBlue, 128)}, {kOverOrange, Over(kOrange, 128)}}, "before-the-move"));
  if (GetParam() == testsupport::Desktop::Bare) {
    Shell("xdotool mousemove 350 250");
    const std::string under = Shell("xdotool getmouselocation --shell");
    const std::size_t at = under.find("WINDOW=");
    ASSERT_NE(at, std::string::npos) << under;
    Shell("xdotool windowmove " + under.substr(at + 7, under.find('\n', at) - at - 7) + " 260 190");
  } else {
    // Dragged with Alt held, step by step as a hand does.
    Shell("xdotool mousemove 350 250 keydown alt sleep 0.1 mousedown 1 sleep 0.1 mousemove 370 265 sleep 0.1 "
          "mousemove 390 280 sleep 0.1 mousemove 410 290 sleep 0.1 mouseup 1 keyup alt");
  }
  RECT r{};
  ASSERT_TRUE(PumpUntil([&] {
    GetWindowRect(w, &r);
    return r.left == 260 && r.top == 190;
  })) << "the window stands at " << r.left << "," << r.top;
  // Beneath both places, beneath the new one only, and beneath the old one only.
  Shows({{{270, 260}, Over(kBlue, 128)},
         {{530, 370}, Over(kOrange, 128)},
         {{220, 170}, kBlue},
         {{480, 170}, kOrange}},
        "after-the-desktop-moved-it");
}

// What the window read beneath it and blended is given back when it hides; under a compositor it
// reads nothing at all.
TEST_P(RealLayeredWindows, WhatTheWindowReadAndBlendedIsGivenBackWhenItHides) {
  ShowBackdrop();
  HWND w = Make("Hiding", 200, 150, 300, 200, RGB(255, 255, 255), WS_EX_LAYERED, 128);
  ASSERT_TRUE(Shows({{kOverBlue, Over(kBlue, 128)}, {kOverOrange, Over(kOrange, 128)}}, "shown-to-hide"));
  const std::size_t pixels = std::size_t{300} * 200 * sizeof(std::uint32_t);
  if (GetParam() == testsupport::Desktop::Composited)
    EXPECT_EQ(platform::SdlBlendingBytes(platform::CurrentDisplay()), 0u);
  else
    EXPECT_GE(platform::SdlBlendingBytes(platform::CurrentDisplay()), 2 * pixels) << "what lay beneath, and the blend";
  ShowWindow(w, SW_HIDE);
  Pump();
  EXPECT_EQ(platform::SdlBlendingBytes(platform::CurrentDisplay()), 0u);
  ASSERT_TRUE(Shows({{kOverBlue, kBlue}, {kOverOrange, kOrange}}, "hidden"));
  // Shown again, it reads and blends afresh.
  ShowWindow(w, SW_SHOWNA);
  Shows({{kOverBlue, Over(kBlue, 128)}, {kOverOrange, Over(kOrange, 128)}}, "shown-again");
}

INSTANTIATE_WITH_AND_WITHOUT_A_COMPOSITOR(RealLayeredWindows);

// Each way pixels reach a window, and each change of a shaped child's place and shape: after each,
// within a bounded wait, the server shows the window pixel for pixel as its backing store holds it,
// and the store keeps nothing of the child outside where the child now shows.
TEST_F(RealWindows, WhatIsDrawnAnyWayAndWhatAChildUncoversReachesTheServer) {
  HWND top = Make("Paths", 100, 100, 400, 300, RGB(250, 250, 250));
  HWND child = CreateWindowEx(0, "Solid", "", WS_CHILD | WS_VISIBLE, 20, 20, 121, 40, top, nullptr, nullptr, nullptr);
  SetWindowLongPtr(child, GWL_USERDATA, static_cast<LONG_PTR>(RGB(255, 0, 0)));
  SetWindowRgn(child, CreateRectRgn(2, 2, 119, 38), TRUE);
  HWND other = CreateWindowEx(0, "Solid", "", WS_CHILD | WS_VISIBLE, 250, 200, 100, 60, top, nullptr, nullptr, nullptr);
  SetWindowLongPtr(other, GWL_USERDATA, static_cast<LONG_PTR>(RGB(200, 200, 200)));
  auto fill = [](HDC dc, RECT r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
  };
  // Held as a canvas holds its window's DC, never given back while the steps run.
  HDC held = GetDC(other);
  HDC screen = GetDC(nullptr);
  static int ticks = 0;
  static HDC timerDc = nullptr;
  ticks = 0;
  timerDc = held;
  auto shapeKeptClean = [&] {
    // No red of the child's outside the shape it covers now.
    platform::wm::Window* w = platform::wm::Find(top);
    platform::wm::Window* c = platform::wm::Find(child);
    platform::Region shape = c->Visible() ? platform::wm::ShapeInParent(*c) : platform::Region();
    RECT client;
    GetClientRect(top, &client);
    POINT o{0, 0};
    ClientToScreen(top, &o);
    int stray = 0;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) {
        const int sx = o.x - w->rect.left + x, sy = o.y - w->rect.top + y;
        stray += !shape.Contains(x, y) && (w->store->pixels[static_cast<std::size_t>(sy) * w->store->width + sx] & 0xFFFFFF) == 0xFF0000u;
      }
    return stray;
  };
  struct Step {
    const char* name;
    std::function<void()> apply;
    std::function<bool()> done = [] { return true; };
  } steps[] = {
      {"a held DC draws outside WM_PAINT", [&] { fill(held, {5, 5, 40, 20}, RGB(10, 36, 106)); }},
      {"a timer draws through the held DC",
       [&] {
         SetTimer(top, 7, 30, [](HWND h, UINT, UINT_PTR id, DWORD) {
           HBRUSH b = CreateSolidBrush(RGB(0, 160, 0));
           RECT r{50, 5, 90, 20};
           FillRect(timerDc, &r, b);
           DeleteObject(b);
           KillTimer(h, id);
           ++ticks;
         });
       },
       [] { return ticks > 0; }},
      {"the screen's DC draws over the window", [&] { fill(screen, {130, 250, 170, 270}, RGB(160, 0, 160)); }},
      {"a caret blinks in the child",
       [&] {
         CreateCaret(child, nullptr, 2, 16);
         SetCaretPos(30, 10);
         ShowCaret(child);
       }},
      {"the shaped child shrinks", [&] { SetWindowPos(child, nullptr, 0, 0, 60, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); }},
      {"it moves onto part of where it stood", [&] { SetWindowPos(child, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); }},
      {"its region narrows", [&] { SetWindowRgn(child, CreateRectRgn(10, 10, 40, 30), TRUE); }},
      {"its region is removed", [&] { SetWindowRgn(child, nullptr, TRUE); }},
      {"it hides", [&] {
         DestroyCaret();
         ShowWindow(child, SW_HIDE);
       }},
  };
  testsupport::Screenshot shot;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.apply();
    ASSERT_TRUE(PumpUntil(step.done));
    const int differ = testsupport::WaitUntilScreenShowsStores({top}, [] { Pump(); }, shot);
    if (differ != 0 && !shot.pixels.empty())
      platform::WritePng(testsupport::ArtifactPath("real-windows-paths.png"), shot.pixels.data(), shot.width, shot.height, shot.width);
    EXPECT_EQ(differ, 0) << "pixels the server shows otherwise than the window holds (see real-windows-paths.png)";
    EXPECT_EQ(shapeKeptClean(), 0) << "pixels of the child left outside where it shows";
  }
  ReleaseDC(nullptr, screen);
  ReleaseDC(other, held);
}

// A popup menu's rows made hot by the keyboard while its own loop runs: each shows on the server as
// the menu window holds it. The checks run from a timer inside the loop, one look per tick; the
// timer is due again whenever a look ends, so the loop never goes idle and shows what was drawn
// only because a timer's message marks a finished frame.
TEST_F(RealWindows, AMenuRowMadeHotInsideTheMenusLoopShowsOnTheServer) {
  HWND w = Make("Menus", 100, 100, 300, 200, RGB(250, 250, 250));
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 1, "Open");
  AppendMenu(menu, MF_STRING, 2, "Save");
  AppendMenu(menu, MF_STRING, 3, "Exit");
  struct Run {
    HWND owner = nullptr;
    int hot = 0;          // rows made hot so far
    int looks = 0;        // looks at the screen for the current row
    std::vector<int> differ;  // per row, the differing pixels of its last look
    std::chrono::steady_clock::time_point since;
  };
  static Run run;
  run = Run{};
  run.owner = w;
  run.since = std::chrono::steady_clock::now();
  SetTimer(w, 11, 1, [](HWND h, UINT, UINT_PTR id, DWORD) {
    HWND popup = FindWindow("#32768", nullptr);
    if (!popup) return;
    if (run.hot > 0) {
      testsupport::Screenshot shot = testsupport::GrabScreen();
      const int d = testsupport::ScreenDifferences(popup, shot);
      const bool late = std::chrono::steady_clock::now() - run.since > std::chrono::seconds(5);
      if (d != 0 && !late) return;  // not presented yet: look again at the next tick
      if (d != 0 && !shot.pixels.empty())
        platform::WritePng(testsupport::ArtifactPath("real-windows-menu.png"), shot.pixels.data(), shot.width, shot.height, shot.width);
      run.differ.push_back(d);
    }
    if (run.hot == 3) {
      KillTimer(h, id);
      PostMessage(h, WM_KEYDOWN, VK_ESCAPE, 0);
      return;
    }
    ++run.hot;
    run.since = std::chrono::steady_clock::now();
    PostMessage(h, WM_KEYDOWN, VK_DOWN, 0);
  });
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, 150, 150, 0, w, nullptr);
  DestroyMenu(menu);
  ASSERT_EQ(run.differ.size(), 3u) << "the loop ended before every row was hot";
  for (std::size_t i = 0; i < run.differ.size(); ++i)
    EXPECT_EQ(run.differ[i], 0) << "row " << i << ": pixels the server shows otherwise than the menu holds";
}

// A menu taller than the screen's work area keeps inside it, and what End scrolls into its view
// is what the server shows.
TEST_F(RealWindows, AScrolledMenuShowsOnTheServerAsItHoldsIt) {
  HWND w = Make("Long menu", 100, 100, 300, 200, RGB(250, 250, 250));
  HMENU menu = CreatePopupMenu();
  for (UINT id = 1; id <= 100; ++id) AppendMenu(menu, MF_STRING, id, ("Command " + std::to_string(id)).c_str());
  struct Run {
    HMENU menu = nullptr;
    bool ended = false;  // End has been sent
    int differ = -1;
    RECT shown{}, last{};
    std::chrono::steady_clock::time_point since;
  };
  static Run run;
  run = Run{};
  run.menu = menu;
  SetTimer(w, 11, 1, [](HWND h, UINT, UINT_PTR id, DWORD) {
    HWND popup = FindWindow("#32768", nullptr);
    if (!popup) return;
    if (!run.ended) {
      run.ended = true;
      run.since = std::chrono::steady_clock::now();
      PostMessage(h, WM_KEYDOWN, VK_END, 0);
      return;
    }
    testsupport::Screenshot shot = testsupport::GrabScreen();
    const int d = testsupport::ScreenDifferences(popup, shot);
    const bool late = std::chrono::steady_clock::now() - run.since > std::chrono::seconds(5);
    if (d != 0 && !late) return;  // not presented yet: look again at the next tick
    if (!shot.pixels.empty())
      platform::WritePng(testsupport::ArtifactPath("real-windows-long-menu.png"), shot.pixels.data(), shot.width, shot.height, shot.width);
    run.differ = d;
    GetWindowRect(popup, &run.shown);
    GetMenuItemRect(h, run.menu, 99, &run.last);
    KillTimer(h, id);
    PostMessage(h, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, 150, 150, 0, w, nullptr);
  DestroyMenu(menu);
  MONITORINFO monitor;
  ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint({150, 150}, MONITOR_DEFAULTTONEAREST), &monitor));
  EXPECT_EQ(run.differ, 0) << "pixels the server shows otherwise than the menu holds";
  EXPECT_GE(run.shown.top, monitor.rcWork.top);
  EXPECT_LE(run.shown.bottom, monitor.rcWork.bottom);
  EXPECT_GT(run.last.top, run.shown.top);
  EXPECT_LT(run.last.bottom, run.shown.bottom);
}

// A window appears on the screen with its first picture, in the one step of its map: never black,
// nor showing what lay beneath it, while the window system lays it out and paints it. Windows,
// dialogs and popups alike.
TEST_F(RealWindows, AWindowAppearsWithItsFirstPicture) {
  testsupport::MapWatch watch;
  if (!watch.Watching()) GTEST_SKIP() << "the tests were built without the X library";
  const struct {
    const char* what;
    DWORD style, exStyle;
  } cases[] = {
      {"window", WS_OVERLAPPEDWINDOW, 0},
      {"dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME},
      {"popup", WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW | WS_EX_TOPMOST},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    watch.Take();
    HWND hwnd = CreateWindowEx(c.exStyle, "Solid", c.what, c.style, 120, 90, 310, 170, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    made_.push_back(hwnd);
    SetWindowLongPtr(hwnd, GWL_USERDATA, static_cast<LONG_PTR>(RGB(200, 40, 40)));
    ShowWindow(hwnd, SW_SHOW);
    // Looked at before each round of the loop, from the moment the window is shown.
    std::vector<testsupport::MapWatch::Mapped> seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::kRealWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
      for (const auto& m : watch.Take())
        if (m.width == 310 && m.height == 170) seen.push_back(m);
      if (!seen.empty()) break;
      Pump();
      platform::CurrentDisplay().Wait(5);
    }
    ASSERT_EQ(seen.size(), 1u) << "the window was never mapped";
    EXPECT_FALSE(seen[0].black) << "the window was mapped before its first picture";
    testsupport::Screenshot shot;
    EXPECT_TRUE(PumpUntil([&] { return ScreenMatchesStore(hwnd, shot); }));
    DestroyWindow(hwnd);
    made_.pop_back();
    Pump();
  }
}

}  // namespace
