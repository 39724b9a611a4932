// The MDI client window and the default procedures of MDI frames and children.
#include "platform/win/Mdi.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/win/Focus.h"
#include "platform/win/Menu.h"
#include "platform/win/Metrics.h"
#include "platform/win/WindowManager.h"

namespace platform::wm {

using namespace win;

namespace {

// Keeps track of the children of an MDI client window: which one is active, how they appear in the
// window menu, and how a maximized one lends its window menu and buttons to the frame's menu bar.
// State lives in one map keyed by client handle, filled on WM_NCCREATE and erased on WM_NCDESTROY;
// a window whose parent has no entry there is not treated as an MDI child. Clicks, focus changes,
// menu picks and MDI messages end up in Activate, which notifies both children and then rebuilds
// the two menus. Messages sent on the way can run application code, so the state is looked up
// again after them.
struct ClientState {
  // Null until the application supplies a menu, and while it is null no children are listed.
  HMENU windowMenu = nullptr;
  // Command id of the first listed child; the others follow consecutively, so with 100 here the
  // third listed child is 102.
  UINT firstChild = 0;
  HWND active = nullptr;
  HWND dying = nullptr;              // a child being destroyed counts as gone
  std::vector<HWND> order;           // children in creation order, as the window menu lists them
  HMENU decorated = nullptr;         // the frame menu holding a maximized child's menu and buttons
  HMENU sysMenu = nullptr;           // that child's window menu, the decorated menu's first item
  int listed = 0;                    // children listed in the window menu (after a separator)
  // The menu that received the current list, kept apart from windowMenu so the old entries can
  // still be removed after WM_MDISETMENU has switched menus.
  HMENU listedIn = nullptr;
  // Set while Activate is sending its messages; a nested Activate returns at once, and
  // MdiFrameMenuChanged passes this client by.
  bool activating = false;
};

std::map<HWND, ClientState>& Clients() {
  static std::map<HWND, ClientState> clients;
  return clients;
}

// The pointer stays valid while other clients are added, since map nodes do not move, but it
// dangles once this client's WM_NCDESTROY erases the entry. Call again after anything that may
// send messages.
ClientState* State(HWND client) {
  auto it = Clients().find(client);
  return it == Clients().end() ? nullptr : &it->second;
}

bool IsMdiChild(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && (w->exStyle & WS_EX_MDICHILD) && w->IsChild() && State(w->parent);
}

// The children that can be active, topmost first.
std::vector<HWND> Candidates(HWND client, const ClientState& c) {
  std::vector<HWND> out;
  if (Window* cw = Find(client))
    for (HWND h : cw->children) {
      Window* w = Find(h);
      // Disabled and hidden children are passed over, and so is the dying one although its window
      // still exists. A minimized child is not excluded for being minimized.
      if (w && h != c.dying && !w->destroying && (w->exStyle & WS_EX_MDICHILD) && w->Visible() &&
          !(w->style & WS_DISABLED))
        out.push_back(h);
    }
  return out;
}

const UINT kCaptionButtons[] = {static_cast<UINT>(SC_MINIMIZE), static_cast<UINT>(SC_RESTORE), static_cast<UINT>(SC_CLOSE)};

void Undecorate(ClientState& c) {
  HMENU m = c.decorated;
  // Cleared before the menu is touched, so a second call finds nothing to undo.
  c.decorated = nullptr;
  if (!m || !IsMenu(m)) return;
  int n = GetMenuItemCount(m);
  // The buttons are removed only if the last three items still carry the expected ids in order, so
  // a menu the application has since changed does not lose its own items. Removal runs from the
  // end: with 8 items, positions 7, 6 and 5 go, and no removal shifts one still to come.
  if (n >= 3 && GetMenuItemID(m, n - 3) == kCaptionButtons[0] && GetMenuItemID(m, n - 2) == kCaptionButtons[1] &&
      GetMenuItemID(m, n - 1) == kCaptionButtons[2])
    for (int i = 0; i < 3; ++i) RemoveMenu(m, static_cast<UINT>(n - 1 - i), MF_BYPOSITION);
  // The window menu belongs to the child: taken out, not destroyed.
  if (c.sysMenu && GetMenuItemCount(m) > 0 && GetSubMenu(m, 0) == c.sysMenu) RemoveMenu(m, 0, MF_BYPOSITION);
  c.sysMenu = nullptr;
}

// A maximized child has no caption of its own: its window menu and buttons join the frame's menu bar.
void UpdateFrameMenu(HWND client) {
  ClientState* c = State(client);
  if (!c) return;
  HWND frame = GetParent(client);
  HMENU menu = frame ? GetMenu(frame) : nullptr;
  HWND max = c->active && c->active != c->dying && IsZoomed(c->active) ? c->active : nullptr;
  // The old decoration is taken off unconditionally and rebuilt from the current state, so
  // repeated calls do not pile up items, and a restored or replaced child loses its buttons here.
  Undecorate(*c);
  if (max && menu) {
    c->decorated = menu;
    if (HMENU sys = GetSystemMenu(max, FALSE)) {
      InsertMenu(menu, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, reinterpret_cast<UINT_PTR>(sys),
                 reinterpret_cast<LPCSTR>(HBMMENU_SYSTEM));
      MENUITEMINFO mii;
      mii.fMask = MIIM_DATA;
      // The system bitmap item draws the icon of the window named in its item data, so the child's
      // handle has to be stored there.
      mii.dwItemData = reinterpret_cast<ULONG_PTR>(max);
      SetMenuItemInfo(menu, 0, TRUE, &mii);
      c->sysMenu = sys;
    }
    HMENU sys = c->sysMenu;
    auto grayed = [&](UINT id) { return sys && (GetMenuState(sys, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) != 0; };
    // Minimize is grayed if the child's window menu grays it or the child lacks WS_MINIMIZEBOX;
    // close depends on the window menu alone. Without a window menu, nothing counts as grayed
    // there.
    bool noMin = grayed(static_cast<UINT>(SC_MINIMIZE)) || !(GetWindowLong(max, GWL_STYLE) & WS_MINIMIZEBOX);
    bool noClose = grayed(static_cast<UINT>(SC_CLOSE));
    AppendMenu(menu, MF_BITMAP | MF_RIGHTJUSTIFY | (noMin ? MF_GRAYED : 0), kCaptionButtons[0],
               reinterpret_cast<LPCSTR>(noMin ? HBMMENU_MBAR_MINIMIZE_D : HBMMENU_MBAR_MINIMIZE));
    AppendMenu(menu, MF_BITMAP | MF_RIGHTJUSTIFY, kCaptionButtons[1], reinterpret_cast<LPCSTR>(HBMMENU_MBAR_RESTORE));
    AppendMenu(menu, MF_BITMAP | MF_RIGHTJUSTIFY | (noClose ? MF_GRAYED : 0), kCaptionButtons[2],
               reinterpret_cast<LPCSTR>(noClose ? HBMMENU_MBAR_CLOSE_D : HBMMENU_MBAR_CLOSE));
  }
  if (frame) DrawMenuBar(frame);
}

// The window menu ends with the children, numbered, the active one checked.
void RefreshWindowMenu(HWND client) {
  ClientState* c = State(client);
  if (!c) return;
  if (c->listedIn && IsMenu(c->listedIn) && c->listed > 0) {
    int n = GetMenuItemCount(c->listedIn);
    // The extra one is the separator. With 10 items and 3 children listed, positions 9 down to 6
    // are removed. This relies on the list still being the tail of the menu.
    for (int i = n - 1; i >= 0 && i >= n - c->listed - 1; --i) RemoveMenu(c->listedIn, static_cast<UINT>(i), MF_BYPOSITION);
  }
  c->listed = 0;
  c->listedIn = c->windowMenu;
  if (!c->windowMenu || !IsMenu(c->windowMenu)) return;
  int number = 0;
  for (HWND h : c->order) {
    Window* w = Find(h);
    // ListedChild repeats this test and must stay identical, or a menu pick would reach the wrong
    // child. Skipped children use up no number, and the list stops after nine.
    if (!w || h == c->dying || !w->Visible() || number == 9) continue;
    if (number == 0) AppendMenu(c->windowMenu, MF_SEPARATOR, 0, nullptr);
    std::string text = "&" + std::to_string(number + 1) + " " + w->text;
    AppendMenu(c->windowMenu, MF_STRING | (h == c->active ? MF_CHECKED : 0), c->firstChild + static_cast<UINT>(number),
               text.c_str());
    ++number;
  }
  c->listed = number;
}

// Recounts the children as RefreshWindowMenu does instead of storing ids. With firstChild 100 and
// the second of three children hidden, id 101 yields the third. An id outside the list gives null.
HWND ListedChild(ClientState& c, UINT id) {
  int number = 0;
  for (HWND h : c.order) {
    Window* w = Find(h);
    if (!w || h == c.dying || !w->Visible() || number == 9) continue;
    if (c.firstChild + static_cast<UINT>(number) == id) return h;
    ++number;
  }
  return nullptr;
}

void Activate(HWND client, HWND child) {
  ClientState* c = State(client);
  if (!c || c->activating) return;
  // A null child is let through and leaves the client with no active child; a window of another
  // client or one being destroyed is refused.
  if (child && (!IsMdiChild(child) || GetParent(child) != client || child == c->dying)) return;
  HWND old = c->active;
  if (old == child) return;
  c->activating = true;
  bool oldMaximized = old && old != c->dying && IsZoomed(old);
  // Stored before any message goes out, so handlers that ask for the active child already see the
  // new one.
  c->active = child;
  if (old && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  }
  // A maximized child hands its state on: the documents show one at a time.
  if (child && oldMaximized && (GetWindowLong(child, GWL_STYLE) & WS_MAXIMIZEBOX)) {
    // The new child is maximized before the old one is restored. The WM_SIZE messages this causes
    // would call Activate again from DefMDIChildProc; the activating flag stops them.
    ShowWindow(child, SW_SHOWMAXIMIZED);
    if (IsWindow(old)) ShowWindow(old, SW_RESTORE);
  } else if (child && c->dying && old == c->dying && IsZoomed(old) && (GetWindowLong(child, GWL_STYLE) & WS_MAXIMIZEBOX)) {
    ShowWindow(child, SW_SHOWMAXIMIZED);
  }
  if (child && IsWindow(child)) {
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessage(child, WM_NCACTIVATE, TRUE, 0);
    SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  }
  // The handlers above may have destroyed the client, hence the fresh lookup. The flag drops
  // before WM_CHILDACTIVATE, whose default handling calls Activate again and returns because the
  // child is already active.
  if ((c = State(client)) != nullptr) c->activating = false;
  if (child && IsWindow(child)) {
    SendMessage(child, WM_CHILDACTIVATE, 0, 0);
    HWND frame = GetParent(client);
    HWND focus = GetFocus();
    // Focus moves only if the frame is the active window, so activating a child in the background
    // does not steal it. Focus already inside the child, say in an edit control, stays where it
    // is.
    if (frame && GetActiveWindow() == frame && IsWindow(child) && focus != child && !IsChild(child, focus)) SetFocus(child);
  }
  UpdateFrameMenu(client);
  RefreshWindowMenu(client);
}

// A null from means the active child. With A, B, C from the top and A active, stepping forward
// raises B and sinks A, giving B, C, A; stepping back from there takes the bottom one, A, and
// restores A, B, C.
void ActivateNext(HWND client, HWND from, bool previous) {
  ClientState* c = State(client);
  if (!c) return;
  std::vector<HWND> all = Candidates(client, *c);
  if (all.empty()) return;
  if (!from) from = c->active;
  auto it = std::find(all.begin(), all.end(), from);
  HWND target;
  if (previous) {
    target = all.back();
  } else {
    target = it == all.end() || std::next(it) == all.end() ? all.front() : *std::next(it);
  }
  // With a single candidate that is already current there is nowhere to go, and it must not be
  // sent to the bottom.
  if (target == from) return;
  Activate(client, target);
  // Stepping forward cycles through all of them: the one left goes to the bottom.
  if (!previous && from && IsWindow(from))
    SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Minimized children line up along the bottom of the client area.
RECT IconSlot(HWND client, HWND child) {
  Window* cw = Find(client);
  int width = 160;
  RECT in = NonClientInsets(WS_CAPTION | WS_THICKFRAME, 0, false);
  int height = in.top + in.bottom;
  int slot = 0;
  if (cw)
    for (HWND h : cw->children) {
      Window* w = Find(h);
      if (h != child && w && (w->exStyle & WS_EX_MDICHILD) && (w->style & WS_MINIMIZE) && w->Visible()) ++slot;
    }
  int ch = cw ? cw->client.bottom - cw->client.top : 0;
  int cwid = cw ? std::max(1, static_cast<int>(cw->client.right - cw->client.left)) : width;
  // At least one per row, so a client narrower than an icon does not cause a division by zero
  // below.
  int perRow = std::max(1, cwid / width);
  int x = (slot % perRow) * width;
  // Rows fill from the left and stack upwards. In a client 500 wide and 400 high with icons 30
  // high, three fit in a row, so slot 4 lands at x 160, y 340.
  int y = ch - height * (slot / perRow + 1);
  return {x, y, x + width, y + height};
}

LRESULT ClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ClientState* c = State(hwnd);
  switch (msg) {
    case WM_NCCREATE: {
      ClientState s;
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      if (cs && cs->lpCreateParams) {
        auto* ccs = static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams);
        s.windowMenu = ccs->hWindowMenu;
        s.firstChild = ccs->idFirstChild;
      }
      // Children can be recognized only once this entry exists, because IsMdiChild and the created
      // hook look up the parent here.
      Clients()[hwnd] = s;
      break;
    }
    case WM_NCDESTROY:
      // Must come before the erase: the entry is the record of which frame menu holds the child's
      // items.
      if (c) Undecorate(*c);
      Clients().erase(hwnd);
      break;
    case WM_MDICREATE: {
      auto* mcs = reinterpret_cast<MDICREATESTRUCT*>(lParam);
      if (!mcs) return 0;
      HWND h = CreateWindowEx(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, mcs->style | WS_VISIBLE, mcs->x, mcs->y,
                              mcs->cx, mcs->cy, hwnd, nullptr, static_cast<HINSTANCE>(mcs->hOwner),
                              reinterpret_cast<LPVOID>(mcs->lParam));
      return reinterpret_cast<LRESULT>(h);
    }
    case WM_MDIDESTROY:
      if (IsMdiChild(reinterpret_cast<HWND>(wParam)) && GetParent(reinterpret_cast<HWND>(wParam)) == hwnd)
        DestroyWindow(reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_MDIACTIVATE:
      // Sent to the client, this message is a request; Activate sends the same message to the
      // children as a notification carrying the old and new handles.
      Activate(hwnd, reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_MDIGETACTIVE:
      if (!c) return 0;
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = c->active && IsZoomed(c->active) ? TRUE : FALSE;
      return reinterpret_cast<LRESULT>(c->active);
    case WM_MDINEXT:
      ActivateNext(hwnd, reinterpret_cast<HWND>(wParam), lParam != 0);
      return 0;
    case WM_MDIMAXIMIZE:
      if (IsMdiChild(reinterpret_cast<HWND>(wParam))) ShowWindow(reinterpret_cast<HWND>(wParam), SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      if (IsMdiChild(reinterpret_cast<HWND>(wParam))) ShowWindow(reinterpret_cast<HWND>(wParam), SW_RESTORE);
      return 0;
    case WM_MDISETMENU: {
      if (!c) return 0;
      HWND frame = GetParent(hwnd);
      HMENU old = frame ? GetMenu(frame) : nullptr;
      auto frameMenu = reinterpret_cast<HMENU>(wParam);
      auto windowMenu = reinterpret_cast<HMENU>(lParam);
      // The decoration comes off before the menus change, so a replaced frame menu is handed back
      // without the child's items. UpdateFrameMenu then decorates whichever menu the frame now
      // has. A null handle in either parameter leaves that menu as it was.
      Undecorate(*c);
      if (windowMenu && windowMenu != c->windowMenu) {
        c->windowMenu = windowMenu;
        RefreshWindowMenu(hwnd);
      }
      if (frameMenu && frame) SetMenu(frame, frameMenu);
      UpdateFrameMenu(hwnd);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU: {
      RefreshWindowMenu(hwnd);
      UpdateFrameMenu(hwnd);
      HWND frame = GetParent(hwnd);
      return reinterpret_cast<LRESULT>(frame ? GetMenu(frame) : nullptr);
    }
    case WM_SIZE:
      if (Window* cw = Find(hwnd)) {
        // Iterates over a copy, since repositioning sends messages that may change the list of
        // children.
        std::vector<HWND> kids = cw->children;
        for (HWND h : kids) {
          Window* w = Find(h);
          if (!w || !(w->exStyle & WS_EX_MDICHILD)) continue;
          if (w->style & WS_MAXIMIZE) {
            RECT in = NonClientInsets(w->style, w->exStyle, false);
            // The child is made larger than the client by its own borders, which fall outside and
            // are clipped. With insets of 4, 23, 4, 4 and a client of 800 by 600, it sits at -4,
            // -23 and measures 808 by 627.
            SetWindowPos(h, nullptr, -in.left, -in.top, LOWORD(lParam) + in.left + in.right,
                         HIWORD(lParam) + in.top + in.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
          } else if (w->style & WS_MINIMIZE) {
            RECT slot = IconSlot(hwnd, h);
            SetWindowPos(h, nullptr, slot.left, slot.top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
          }
        }
      }
      return 0;
    case WM_SETFOCUS:
      // Second link of the focus chain: the frame passes focus to the client, and the client
      // passes it to the active child unless that is minimized.
      if (c && c->active && IsWindow(c->active) && !IsIconic(c->active)) SetFocus(c->active);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

WNDPROC MdiClientProc = ClientProc;

void MdiChildCreated(HWND child) {
  Window* w = Find(child);
  if (!w || !(w->exStyle & WS_EX_MDICHILD) || !w->IsChild()) return;
  ClientState* c = State(w->parent);
  if (!c) return;
  // Creation only adds to the list; it does not make the child active.
  c->order.push_back(child);
  RefreshWindowMenu(w->parent);
}

// Has to run while the window can still be found and its parent is known. Marking the child as
// dying first keeps it out of the candidates, the window menu and the frame's bar while a
// successor is chosen.
void MdiChildDestroying(HWND child) {
  Window* w = Find(child);
  if (!w || !(w->exStyle & WS_EX_MDICHILD) || !w->IsChild()) return;
  HWND client = w->parent;
  ClientState* c = State(client);
  if (!c) return;
  c->dying = child;
  if (c->active == child) {
    std::vector<HWND> rest = Candidates(client, *c);
    if (!rest.empty()) {
      Activate(client, rest.front());
    } else {
      c->active = nullptr;
      // With no successor Activate is not used, so the child is told directly that it lost
      // activation; the zero stands for no new child.
      SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
    }
  }
  if ((c = State(client)) == nullptr) return;
  c->order.erase(std::remove(c->order.begin(), c->order.end(), child), c->order.end());
  UpdateFrameMenu(client);
  RefreshWindowMenu(client);
  // The mark is lifted last, after both menus have been rebuilt without the child.
  if ((c = State(client)) != nullptr) c->dying = nullptr;
}

void MdiActivateOnClick(HWND target) {
  // Climbs from the clicked window, perhaps a control deep inside a document, to the nearest MDI
  // child. The walk ends at the first window that is not a child.
  for (Window* w = Find(target); w && w->IsChild(); w = Find(w->parent)) {
    if ((w->exStyle & WS_EX_MDICHILD) && State(w->parent)) {
      if (State(w->parent)->active != w->handle) Activate(w->parent, w->handle);
      return;
    }
  }
}

void MdiFrameMenuChanged(HWND frame) {
  for (auto& [client, state] : Clients()) {
    // A client in the middle of Activate is skipped because Activate updates the frame menu itself
    // when it finishes.
    if (GetParent(client) != frame || state.activating) continue;
    UpdateFrameMenu(client);
    return;
  }
}

// Destroying a menu also destroys its submenus, so the child's window menu has to be detached
// while the frame's menu still exists.
void MdiMenuDestroying(HMENU menu) {
  for (auto& [client, state] : Clients())
    if (state.decorated == menu) Undecorate(state);
}

RECT MdiIconSlot(HWND child) {
  Window* w = Find(child);
  return w ? IconSlot(w->parent, child) : RECT{};
}

}  // namespace platform::wm

namespace win {

using namespace platform::wm;

LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wParam, LPARAM lParam) {
  ClientState* c = client ? State(client) : nullptr;
  if (c) {
    switch (msg) {
      case WM_COMMAND: {
        UINT id = LOWORD(wParam);
        if (HWND h = ListedChild(*c, id)) {
          // Activate does not restore a minimized child, so a pick from the window menu does it
          // first.
          if (IsIconic(h)) ShowWindow(h, SW_RESTORE);
          Activate(client, h);
          return 0;
        }
        // The maximized child's window menu and buttons in the frame's bar command the child.
        if (id >= 0xF000 && c->active) return SendMessage(c->active, WM_SYSCOMMAND, id, lParam);
        break;
      }
      case WM_INITMENUPOPUP:
        // The child's window menu follows its state each time it opens from the frame's bar.
        if (c->active && reinterpret_cast<HMENU>(wParam) == c->sysMenu) GetSystemMenu(c->active, FALSE);
        break;
      case WM_SIZE:
        // The client fills the frame, and its own WM_SIZE then refits a maximized child.
        MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
      case WM_SETFOCUS:
        SetFocus(client);
        return 0;
      case WM_NCACTIVATE:
        // The active child's caption follows the frame's, so both look active or inactive
        // together.
        if (c->active && IsWindow(c->active)) SendMessage(c->active, WM_NCACTIVATE, wParam, lParam);
        break;
      case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_NEXTWINDOW || (wParam & 0xFFF0) == SC_PREVWINDOW) {
          // The low four bits of a system command are reserved for the system and masked off
          // before comparing. Zero as the starting child means the active one.
          SendMessage(client, WM_MDINEXT, 0, (wParam & 0xFFF0) == SC_PREVWINDOW);
          return 0;
        }
        break;
      default:
        break;
    }
  }
  return DefWindowProc(frame, msg, wParam, lParam);
}

LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(child);
  if (!w) return 0;
  HWND client = w->parent;
  if (!(w->exStyle & WS_EX_MDICHILD) || !State(client)) return DefWindowProc(child, msg, wParam, lParam);
  switch (msg) {
    case WM_CHILDACTIVATE:
      Activate(client, child);
      return 0;
    case WM_SETFOCUS:
      if (State(client)->active != child) Activate(client, child);
      break;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
          SendMessage(client, WM_MDINEXT, reinterpret_cast<WPARAM>(child), (wParam & 0xFFF0) == SC_PREVWINDOW);
          return 0;
        case SC_MOVE:
        case SC_SIZE:
          // A maximized child is held to the client's size, so moving and sizing are swallowed.
          if (IsZoomed(child)) return 0;
          break;
        default:
          break;
      }
      break;
    case WM_SIZE: {
      LRESULT r = DefWindowProc(child, msg, wParam, lParam);
      // Default handling may run code that destroys the child or the client, so both are checked
      // before going on.
      if (!IsWindow(child) || !State(client)) return r;
      // A maximized child is the one shown: it becomes the active one.
      if (wParam == SIZE_MAXIMIZED && State(client)->active != child) Activate(client, child);
      UpdateFrameMenu(client);
      return r;
    }
    case WM_WINDOWPOSCHANGED: {
      LRESULT r = DefWindowProc(child, msg, wParam, lParam);
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      ClientState* c = State(client);
      if (wp && (wp->flags & SWP_HIDEWINDOW) && c && c->active == child && IsWindow(child)) {
        std::vector<HWND> rest = Candidates(client, *c);
        // Hiding the active child hands activation to the topmost remaining candidate; if there is
        // none, it stays active.
        if (!rest.empty()) Activate(client, rest.front());
      }
      if (wp && (wp->flags & (SWP_HIDEWINDOW | SWP_SHOWWINDOW))) RefreshWindowMenu(client);
      return r;
    }
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(child, msg, wParam, lParam);
      // The window menu shows the titles, so it is rebuilt after default handling has processed
      // the new text.
      RefreshWindowMenu(client);
      return r;
    }
    default:
      break;
  }
  return DefWindowProc(child, msg, wParam, lParam);
}

}  // namespace win
