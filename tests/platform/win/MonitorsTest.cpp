// A desktop of two monitors side by side, as one screen split in two: which monitor a point, a
// rectangle or a window stands on, and windows that must stay on one of them.
#include <functional>

#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Metrics.h"
#include "tests/platform/win/ControlFixture.h"
#include "tests/support/Artifacts.h"

namespace wintest {
namespace {

using namespace win;

// LEFT 0-1279 (the primary) and RIGHT 1280-2559, whose desktop keeps a panel along its bottom.
constexpr RECT kLeft{0, 0, 1280, 1024};
constexpr RECT kRight{1280, 0, 2560, 1024};
constexpr RECT kRightWork{1280, 0, 2560, 984};

class MonitorsTest : public ControlTest {
 protected:
  void SplitScreen() {
    Screen().SetScreenSize(2560, 1024);
    Screen().SetMonitors({{{0, 0, 1280, 1024}, {}}, {{1280, 0, 2560, 1024}, {1280, 0, 2560, 984}}});
  }
  static RECT BoundsOf(HMONITOR monitor) {
    MONITORINFO info;
    EXPECT_TRUE(GetMonitorInfo(monitor, &info));
    return info.rcMonitor;
  }
  static RECT WindowRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
  }
  static bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
  }
};

// The screen's 0x00RRGGBB of a colour.
std::uint32_t Pixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

TEST_F(MonitorsTest, OneMonitorIsTheWholeScreen) {
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1024);
  HMONITOR only = MonitorFromPoint({5000, 5000}, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info;
  ASSERT_TRUE(GetMonitorInfo(only, &info));
  EXPECT_EQ(Text(info.rcMonitor), "0,0-1024,768");
  EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
  EXPECT_EQ(MonitorFromPoint({5000, 5000}, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(MonitorFromWindow(form, MONITOR_DEFAULTTONULL), only);
}

TEST_F(MonitorsTest, TwoMonitorsAnswerEachLookUp) {
  SplitScreen();
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  // The screen is the primary monitor; the virtual screen all of them.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2560);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(Text(work), Text(kLeft));

  HMONITOR left = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
  HMONITOR right = MonitorFromPoint({1280, 0}, MONITOR_DEFAULTTONULL);
  ASSERT_NE(right, nullptr);
  ASSERT_NE(left, right);
  EXPECT_EQ(Text(BoundsOf(left)), Text(kLeft));
  EXPECT_EQ(Text(BoundsOf(right)), Text(kRight));
  MONITORINFO info;
  ASSERT_TRUE(GetMonitorInfo(right, &info));
  EXPECT_EQ(Text(info.rcWork), Text(kRightWork));
  EXPECT_EQ(info.dwFlags, 0u);

  struct Case {
    const char* what;
    HMONITOR found, expected;
  } cases[] = {
      {"last column of the left", MonitorFromPoint({1279, 500}, MONITOR_DEFAULTTONULL), left},
      {"first column of the right", MonitorFromPoint({1280, 500}, MONITOR_DEFAULTTONULL), right},
      {"beyond the right, nearest", MonitorFromPoint({3000, 500}, MONITOR_DEFAULTTONEAREST), right},
      {"beyond the right, primary", MonitorFromPoint({3000, 500}, MONITOR_DEFAULTTOPRIMARY), left},
      {"beyond the right, none", MonitorFromPoint({3000, 500}, MONITOR_DEFAULTTONULL), nullptr},
      {"above the left, nearest", MonitorFromPoint({100, -50}, MONITOR_DEFAULTTONEAREST), left},
  };
  for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.what;

  // A rectangle across the seam belongs to the monitor that holds more of it.
  RECT mostlyRight{1200, 100, 1600, 300}, mostlyLeft{1000, 100, 1400, 300}, offRight{2600, 0, 2700, 50};
  EXPECT_EQ(MonitorFromRect(&mostlyRight, MONITOR_DEFAULTTONULL), right);
  EXPECT_EQ(MonitorFromRect(&mostlyLeft, MONITOR_DEFAULTTONULL), left);
  EXPECT_EQ(MonitorFromRect(&offRight, MONITOR_DEFAULTTONEAREST), right);
  SetWindowPos(form, nullptr, 1500, 200, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(MonitorFromWindow(form, MONITOR_DEFAULTTONEAREST), right);

  // Every monitor is listed, the primary first, cut to the rectangle asked about.
  std::vector<std::string> listed;
  RECT clip{1000, 0, 2000, 10};
  EnumDisplayMonitors(
      nullptr, &clip,
      [](HMONITOR, HDC, RECT* r, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<std::string>*>(data)->push_back(Text(*r));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&listed));
  EXPECT_EQ(listed, (std::vector<std::string>{"1000,0-1280,10", "1280,0-2000,10"}));

  // The desktop loses a monitor while the program runs: what stood on it is nearest the other.
  Screen().SetMonitors({});
  Screen().SetScreenSize(1280, 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
  EXPECT_EQ(MonitorFromWindow(form, MONITOR_DEFAULTTONEAREST), left);
  EXPECT_FALSE(GetMonitorInfo(right, &info));
}

// A desktop window larger than the work area of the monitor it is placed on shows with its
// top-left corner there, where its caption and menu bar are; one that fits, one already so placed,
// one placed on no monitor and a menu-like popup stand where they were put. The pull is a desktop
// window's as it comes into view: a child window, a maximized or minimized one, and one shown
// again where the operator moved it while it showed stay where they are.
TEST_F(MonitorsTest, AWindowLargerThanItsMonitorShowsWithItsTopLeftCornerOnIt) {
  SplitScreen();
  const int frame = GetSystemMetrics(SM_CXFRAME);
  struct Case {
    const char* what;
    DWORD style, exStyle;
    RECT placed;
    POINT shown;  // in the parent's client area for a child
    int show = SW_SHOWNORMAL;
    bool movedAndShownAgain = false;  // shown, then moved to `placed` and shown again
  } cases[] = {
      {"centred on the right, too wide", WS_OVERLAPPEDWINDOW, 0, {1220, 100, 2620, 800}, {1280, 100}},
      {"centred on the right, too tall", WS_OVERLAPPEDWINDOW, 0, {1400, -60, 2390, 1044}, {1400, 0}},
      {"borderless, too large for the left", WS_POPUP, 0, {-100, -60, 1400, 1090}, {0, 0}},
      {"fits, off the top", WS_OVERLAPPEDWINDOW, 0, {1425, -20, 2415, 696}, {1425, -20}},
      {"too large, its corner on the monitor", WS_OVERLAPPEDWINDOW, 0, {1290, 10, 2690, 1110}, {1290, 10}},
      {"a menu-like popup", WS_POPUP, WS_EX_TOOLWINDOW, {-100, -60, 1400, 1090}, {-100, -60}},
      {"too large, on no monitor", WS_OVERLAPPEDWINDOW, 0, {-1600, -1200, -100, -100}, {-1600, -1200}},
      {"a child too large for the monitor", WS_CHILD, 0, {-100, -60, 1400, 1090}, {-100, -60}},
      {"maximized", WS_OVERLAPPEDWINDOW, 0, {-100, -60, 1400, 1090}, {-frame, -frame}, SW_SHOWMAXIMIZED},
      {"minimized", WS_OVERLAPPEDWINDOW, 0, {-100, -60, 1400, 1090}, {-100, -60}, SW_SHOWMINIMIZED},
      {"moved by the operator as it shows, shown again", WS_OVERLAPPEDWINDOW, 0, {-100, -60, 1400, 1090},
       {-100, -60}, SW_SHOWNORMAL, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HWND parent = (c.style & WS_CHILD) ? form : nullptr;
    HWND w = CreateWindowEx(c.exStyle, "STATIC", "", c.style, c.placed.left, c.placed.top, c.placed.right - c.placed.left,
                            c.placed.bottom - c.placed.top, parent, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    ShowWindow(w, c.show);
    Pump();
    if (c.movedAndShownAgain) {
      SetWindowPos(w, nullptr, c.placed.left, c.placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(w, c.show);
      Pump();
    }
    RECT r = WindowRect(w);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, c.shown.x) << Text(r);
    EXPECT_EQ(r.top, c.shown.y) << Text(r);
    if (c.show == SW_SHOWNORMAL) {
      EXPECT_EQ(r.right - r.left, c.placed.right - c.placed.left);
    }
    DestroyWindow(w);
  }
}

TEST_F(MonitorsTest, AMaximizedWindowFillsTheMonitorItStandsOn) {
  SplitScreen();
  struct Case {
    int x;
    RECT work;
  } cases[] = {{1500, kRightWork}, {300, kLeft}, {1000, kLeft}, {1100, kRightWork}};  // across the seam: the larger part
  for (const Case& c : cases) {
    SetWindowPos(form, nullptr, c.x, 100, 400, 300, SWP_NOZORDER);
    ShowWindow(form, SW_SHOWMAXIMIZED);
    Pump();
    RECT client;
    GetClientRect(form, &client);
    POINT origin{0, 0};
    ClientToScreen(form, &origin);
    // The caption and the menu are inside; the frame lies beyond the work area.
    const RECT window = WindowRect(form);
    EXPECT_EQ(window.left + GetSystemMetrics(SM_CXFRAME), c.work.left) << c.x;
    EXPECT_EQ(window.right - GetSystemMetrics(SM_CXFRAME), c.work.right) << c.x;
    EXPECT_EQ(window.bottom - GetSystemMetrics(SM_CYFRAME), c.work.bottom) << c.x;
    EXPECT_EQ(origin.x, c.work.left) << c.x;
    ShowWindow(form, SW_RESTORE);
    Pump();
    EXPECT_EQ(WindowRect(form).left, c.x);
  }
}

TEST_F(MonitorsTest, ADroppedListTooLongForTheWorkAreaScrollsInsideIt) {
  struct Case {
    bool split;
    int x, y;  // of the combo box, in the form
    int formX;
  } cases[] = {{false, 20, 20, 40}, {true, 20, 560, 1500}};
  for (const Case& c : cases) {
    if (c.split) SplitScreen();
    SetWindowPos(form, nullptr, c.formX, 40, 420, 700, SWP_NOZORDER);
    HWND combo = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, c.x, c.y, 160,
                                150, form, reinterpret_cast<HMENU>(static_cast<INT_PTR>(300)), nullptr, nullptr);
    ASSERT_TRUE(combo);
    for (int i = 1; i <= 200; ++i) {
      const std::string item = "Item " + std::to_string(i);
      SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    SendMessage(combo, CB_SETMINVISIBLE, 1000, 0);
    SetFocus(combo);
    Key(VK_F4);
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = FindWindow("ComboLBox", nullptr);
    ASSERT_TRUE(list);
    MONITORINFO monitor;
    ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(combo, MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT dropped = WindowRect(list), field = WindowRect(combo);
    SCOPED_TRACE(Text(dropped));
    EXPECT_TRUE(Inside(dropped, monitor.rcWork));
    // It opens on the roomier side of the field and takes whole rows of it.
    const int itemH = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    const bool below = monitor.rcWork.bottom - field.bottom >= field.top - monitor.rcWork.top;
    EXPECT_EQ(below ? dropped.top : dropped.bottom, below ? field.bottom : field.top);
    EXPECT_GT(dropped.bottom - dropped.top, (below ? monitor.rcWork.bottom - field.bottom : field.top - monitor.rcWork.top) - itemH - 2);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
    EXPECT_EQ(si.nMax - si.nMin + 1, 200);
    EXPECT_LT(static_cast<int>(si.nPage), 200);
    // End reaches the last row, which shows selected at the list's bottom.
    Key(VK_END);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 199);
    RECT last;
    SendMessage(list, LB_GETITEMRECT, 199, reinterpret_cast<LPARAM>(&last));
    RECT client;
    GetClientRect(list, &client);
    EXPECT_LE(last.bottom, client.bottom);
    EXPECT_GE(last.top, 0);
    SaveShot(c.split ? "monitors_long_list_right.png" : "monitors_long_list.png");
    // The last row shows selected, and the scroll bar beside it is drawn in its own colours.
    const int rowY = (last.top + last.bottom) / 2;
    EXPECT_EQ(ScreenPixel(ClientPointXY(list, 2, rowY)), Pixel(GetSysColor(COLOR_HIGHLIGHT)));
    const RECT frame = WindowRect(list);
    POINT origin{0, 0};
    ClientToScreen(list, &origin);
    EXPECT_EQ(frame.right - (origin.x + client.right), GetSystemMetrics(SM_CXVSCROLL) + 1);
    EXPECT_NE(ScreenPixel({frame.right - 9, dropped.bottom - 30}), Pixel(GetSysColor(COLOR_WINDOW)));
    Key(VK_ESCAPE);
    DestroyWindow(combo);
  }
}

TEST_F(MonitorsTest, APopupMenuNearAMonitorsEdgeStaysOnThatMonitor) {
  SplitScreen();
  HMENU m = CreatePopupMenu();
  for (UINT id = 1; id <= 5; ++id) AppendMenu(m, MF_STRING, id, ("A rather long command " + std::to_string(id)).c_str());
  RECT shown{};
  handlers[form] = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_MENUSELECT)
      if (HWND popup = FindWindow("#32768", nullptr)) GetWindowRect(popup, &shown);
    return false;
  };
  struct Case {
    POINT at;
    RECT work;
    const char* where;  // which edges it must keep clear of
  } cases[] = {
      {{1270, 500}, kLeft, "flips left of the seam"},
      {{2550, 500}, kRightWork, "flips left of the right edge"},
      {{1300, 975}, kRightWork, "above the right monitor's panel"},
      {{1285, 500}, kRightWork, "opens right of the seam"},
  };
  for (const Case& c : cases) {
    shown = {};
    SetFocus(form);
    for (unsigned k : {VK_DOWN, VK_ESCAPE}) {
      Screen().InjectKey(k, true);
      Screen().InjectKey(k, false);
    }
    TrackPopupMenu(m, TPM_RETURNCMD, c.at.x, c.at.y, 0, form, nullptr);
    SCOPED_TRACE(c.where);
    ASSERT_GT(shown.right, shown.left);
    EXPECT_TRUE(Inside(shown, c.work)) << Text(shown);
  }
  DestroyMenu(m);
}

TEST_F(MonitorsTest, APopupMenuTallerThanItsWorkAreaScrollsInsideIt) {
  HMENU m = CreatePopupMenu();
  for (UINT id = 1; id <= 100; ++id) AppendMenu(m, MF_STRING, id, ("Command " + std::to_string(id)).c_str());
  MONITORINFO monitor;
  ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint({100, 100}, MONITOR_DEFAULTTONEAREST), &monitor));
  // The popup's items show between a 16-pixel arrow band under its top border and one above its
  // bottom border; each band's arrow has its point on the band's middle column.
  RECT shown{};
  auto viewTop = [&] { return shown.top + 3 + 16; };
  auto viewBottom = [&] { return shown.bottom - 3 - 16; };
  auto arrows = [&](COLORREF up, COLORREF down) {
    const int x = (shown.left + shown.right) / 2;
    EXPECT_EQ(ScreenPixel({x, shown.top + 3 + 6}), Pixel(GetSysColor(up)));
    EXPECT_EQ(ScreenPixel({x, shown.bottom - 3 - 16 + 9}), Pixel(GetSysColor(down)));
  };
  auto lastItem = [&] {
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(form, m, 99, &r));
    return r;
  };
  // Once the menu is on screen, each case drives it from the form's timers, without pumping, so
  // that the menu's own loop sees the input.
  std::function<void()> opened, tick;
  handlers[form] = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
    if (msg == WM_INITMENUPOPUP) SetTimer(form, 7, 20, nullptr);
    if (msg == WM_TIMER && wParam == 7) {
      KillTimer(form, 7);
      GetWindowRect(FindWindow("#32768", nullptr), &shown);
      opened();
    }
    if (msg == WM_TIMER && wParam == 8 && tick) tick();
    return false;
  };
  SetFocus(form);

  // It stays inside the work area, the top arrow grayed, the bottom one in the text's colour;
  // End highlights the last item, brought into the view.
  opened = [&] {
    SCOPED_TRACE(Text(shown));
    EXPECT_TRUE(Inside(shown, monitor.rcWork));
    EXPECT_EQ(shown.bottom - shown.top, monitor.rcWork.bottom - monitor.rcWork.top);
    arrows(COLOR_GRAYTEXT, COLOR_MENUTEXT);
    SaveShot("menu_scrolling_top.png");
    Screen().InjectKey(VK_END, true);
    Screen().InjectKey(VK_END, false);
    SetTimer(form, 8, 20, nullptr);
    tick = [&] {
      KillTimer(form, 8);
      const RECT last = lastItem();
      EXPECT_GE(last.top, viewTop());
      EXPECT_LE(last.bottom, viewBottom());
      EXPECT_EQ(ScreenPixel({last.left + 2, (last.top + last.bottom) / 2}), Pixel(GetSysColor(COLOR_HIGHLIGHT)));
      arrows(COLOR_MENUTEXT, COLOR_GRAYTEXT);
      SaveShot("menu_scrolling_end.png");
      Screen().InjectKey(VK_RETURN, true);
      Screen().InjectKey(VK_RETURN, false);
    };
  };
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 100, 100, 0, form, nullptr), 100);

  // Up from the first item wraps round to the last, which is shown as it is highlighted.
  RECT atSelect{};
  handlers[form] = [&, inner = handlers[form]](HWND h, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) {
    if (msg == WM_MENUSELECT && LOWORD(wParam) == 100) atSelect = lastItem();
    return inner(h, msg, wParam, lParam, r);
  };
  opened = [&] {
    for (unsigned k : {VK_DOWN, VK_UP, VK_RETURN}) {
      Screen().InjectKey(k, true);
      Screen().InjectKey(k, false);
    }
  };
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 100, 100, 0, form, nullptr), 100);
  EXPECT_GE(atSelect.top, viewTop());
  EXPECT_LE(atSelect.bottom, viewBottom());

  // Resting on the bottom band scrolls an item at a time until the last item shows; a click
  // on it chooses it.
  int steps = 0;
  opened = [&] {
    Screen().InjectMouseMove((shown.left + shown.right) / 2, viewBottom() + 8);
    SetTimer(form, 8, 50, nullptr);
    tick = [&] {
      const RECT last = lastItem();
      if (++steps > 1000 || last.bottom > viewBottom()) return;
      KillTimer(form, 8);
      Screen().InjectMouseMove(last.left + 20, (last.top + last.bottom) / 2);
      Screen().InjectMouseButton(1, true);
      Screen().InjectMouseButton(1, false);
    };
  };
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 100, 100, 0, form, nullptr), 100);
  EXPECT_LE(steps, 1000);
  handlers.clear();
  DestroyMenu(m);
}

TEST_F(MonitorsTest, ATooLongDropDownOfTheBarScrollsBelowItsItem) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  for (UINT id = 1; id <= 100; ++id) AppendMenu(file, MF_STRING, id, ("Command " + std::to_string(id)).c_str());
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  ASSERT_TRUE(SetMenu(form, bar));
  RECT item{};
  ASSERT_TRUE(GetMenuItemRect(form, bar, 0, &item));
  MONITORINFO monitor;
  ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(form, MONITOR_DEFAULTTONEAREST), &monitor));
  RECT shown{}, last{};
  UINT command = 0;
  handlers[form] = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
    if (msg == WM_MENUSELECT && LOWORD(wParam) == 100) {
      GetWindowRect(FindWindow("#32768", nullptr), &shown);
      GetMenuItemRect(form, file, 99, &last);
    }
    if (msg == WM_COMMAND) command = LOWORD(wParam);
    return false;
  };
  // Down opens it on its first item, Up wraps round to the last.
  SetFocus(form);
  for (unsigned k : {VK_MENU, VK_DOWN, VK_UP, VK_RETURN}) {
    Screen().InjectKey(k, true);
    Screen().InjectKey(k, false);
  }
  Pump();
  EXPECT_EQ(command, 100u);
  SCOPED_TRACE(Text(shown));
  EXPECT_EQ(shown.top, item.bottom);
  EXPECT_EQ(shown.bottom, monitor.rcWork.bottom);
  EXPECT_LE(last.bottom, shown.bottom - 3 - 16);
  handlers.clear();
  SetMenu(form, nullptr);
  DestroyMenu(bar);
}

TEST_F(MonitorsTest, AMessageBoxOpensOnItsOwnersMonitor) {
  SplitScreen();
  RECT box{};
  handlers[form] = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
    if (msg == WM_TIMER && wParam == 7) {
      KillTimer(form, 7);
      if (HWND shown = FindWindow("#32770", "Where")) {
        GetWindowRect(shown, &box);
        SaveShot("monitors_message_box.png");
        Screen().InjectKey(VK_ESCAPE, true);
        Screen().InjectKey(VK_ESCAPE, false);
      }
      return true;
    }
    return false;
  };
  struct Case {
    int formX;
    bool owned;
    RECT monitor;
  } cases[] = {{1500, true, kRightWork}, {1500, false, kRightWork}, {100, true, kLeft}, {1020, true, kLeft}};
  for (const Case& c : cases) {
    SetWindowPos(form, nullptr, c.formX, 40, 420, 320, SWP_NOZORDER);
    SetActiveWindow(form);
    box = {};
    SetTimer(form, 7, 10, nullptr);
    MessageBox(c.owned ? form : nullptr, "On which monitor?", "Where", MB_OK);
    SCOPED_TRACE(c.formX);
    ASSERT_GT(box.right, box.left);
    EXPECT_TRUE(Inside(box, c.monitor)) << Text(box);
  }
}

}  // namespace
}  // namespace wintest
