#include "platform/display/X11Native.h"
#include "platform/display/QuitSignals.h"
#include "platform/system/Sync.h"

#ifdef VW_DISPLAY_X11
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform::x11 {
namespace {

std::atomic<bool> g_lost{false};
std::atomic<bool> g_exiting{false};

std::mutex g_lostLineMutex;
std::string g_lostLine;  // the line that says so, kept for the thread that ends the process
thread_local bool t_lossEndedElsewhere = false;

[[noreturn]] void EndWithLostLine() {
  {
    std::lock_guard lock(g_lostLineMutex);
    std::fputs(g_lostLine.c_str(), stderr);
  }
  // Running the static objects' destructors would take the tables from under the threads still
  // running; what the program writes to disk is written whole as it goes, but for settings kept
  // behind another program's lock or on their way to a slow disk, which are written now as the exit
  // would, within the bound of an end on the spot.
  std::fflush(nullptr);
  platform::EndOnTheSpot(EXIT_FAILURE);
}

// Never returns: the X library would end the process itself if it did.
int OnConnectionLost(::Display* display) {
  // Lost while the process was already ending: ending it again would start the teardown over.
  if (g_exiting) platform::EndOnTheSpot(EXIT_FAILURE);
  {
    std::lock_guard lock(g_lostLineMutex);
    if (g_lostLine.empty()) {
      const char* name = display ? DisplayString(display) : nullptr;
      g_lostLine = std::string(program_invocation_short_name) + ": lost the connection to the display " +
                   (name && *name ? name : "") + " (the X server ended); ending\n";
    }
  }
  // Another thread met the dead connection first and is ending the process; or this is the
  // opening's thread, whose owner ends the process once it has its other threads back (this one
  // stays here, in the X library's hands, until then).
  if (g_lost.exchange(true) || t_lossEndedElsewhere)
    for (;;) ::pause();
  EndWithLostLine();
}

XErrorHandler g_nextErrorHandler = nullptr;

// The connections whose errors are their users' own (KeepErrorsOwn). One being closed stays one to
// the thread closing it, which reads its last errors, until it is closed: taken off the list
// before, so that a connection opened meanwhile elsewhere at the same address is never taken for it.
std::mutex g_ownErrorsMutex;
std::vector<::Display*> g_ownErrors;
thread_local ::Display* t_closing = nullptr;

bool ErrorsOwn(::Display* display) {
  if (display == t_closing) return true;
  std::lock_guard lock(g_ownErrorsMutex);
  return std::find(g_ownErrors.begin(), g_ownErrors.end(), display) != g_ownErrors.end();
}

// A thread waking the event loop sends its wake-up to a window of ours; when that window was
// destroyed a moment before, the server answers BadWindow, and the X library's own handler would
// end the program for a message nobody needs any more. Every other error goes on as before.
int OnRequestError(::Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  if (ErrorsOwn(display)) return 0;
  // Under a window manager a window is mapped some time before it can be seen (its frame is
  // mapped after it), and the focus asked for meanwhile is refused; the manager focuses it.
  if (error->error_code == BadMatch && error->request_code == X_SetInputFocus) return 0;
  return g_nextErrorHandler ? g_nextErrorHandler(display, error) : 0;
}

int IgnoreError(::Display*, XErrorEvent*) { return 0; }

// For its lifetime the errors of the requests made here are answers, not faults: a window manager
// may have taken a window away, or refuse what is asked of it. Whatever fails is left as it stands.
class ErrorTrap {
 public:
  explicit ErrorTrap(::Display* display) : display_(display) {
    XSync(display_, False);
    previous_ = XSetErrorHandler(IgnoreError);
  }
  ~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

 private:
  ::Display* display_;
  XErrorHandler previous_ = nullptr;
};

bool Native(SDL_Window* window, ::Display*& display, ::Window& xwindow) {
  if (!window) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return display != nullptr;
}

bool HasShapeExtension(::Display* display) {
  int eventBase = 0, errorBase = 0;
  return XShapeQueryExtension(display, &eventBase, &errorBase);
}

// A window manager is whoever redirects what the root window's children ask for: their mapping,
// stacking and focus are its say from then on. (The manager selection WM_Sn says the same of
// managers that follow the conventions, but not of every one, and a second question could only
// disagree with this one.)
bool ManagerRuns(::Display* display) {
  XWindowAttributes root;
  return XGetWindowAttributes(display, DefaultRootWindow(display), &root) &&
         (root.all_event_masks & SubstructureRedirectMask);
}

// The windows the manager manages, topmost first, as it publishes them; empty when it does not.
std::vector<::Window> ManagedTopToBottom(::Display* display) {
  std::vector<::Window> order;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom stacking = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
  if (XGetWindowProperty(display, DefaultRootWindow(display), stacking, 0, 4096, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      data && type == XA_WINDOW && format == 32) {
    const auto* windows = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = count; i-- > 0;) order.push_back(static_cast<::Window>(windows[i]));
  }
  if (data) XFree(data);
  return order;
}

// Asks the manager to stack `window` just below `sibling` (both managed, in frames of its own):
// the synthetic ConfigureRequest the conventions give a client whose window is no sibling of the
// other any more. A request of the window itself would name a sibling the server refuses.
void AskToStackBelow(::Display* display, ::Window window, ::Window sibling) {
  XEvent event{};
  event.xconfigurerequest.type = ConfigureRequest;
  event.xconfigurerequest.display = display;
  event.xconfigurerequest.parent = DefaultRootWindow(display);
  event.xconfigurerequest.window = window;
  event.xconfigurerequest.above = sibling;
  event.xconfigurerequest.detail = Below;
  event.xconfigurerequest.value_mask = CWSibling | CWStackMode;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// Menus and hints bypass the manager: they are the root's children, stacked by the program.
bool BypassesManager(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) & (SDL_WINDOW_POPUP_MENU | SDL_WINDOW_TOOLTIP)) != 0;
}

// Under a manager: the shown windows it manages are put in order by asking it, and only where its
// order differs, so that windows of other programs are not pushed about for nothing; the topmost
// of them rises when another of ours is above it. Menus and hints are raised by the program itself,
// the lowest first.
void AskManagerToStack(::Display* display, const std::vector<SDL_Window*>& topToBottom) {
  std::vector<::Window> managed, bypassing;
  for (SDL_Window* w : topToBottom) {
    ::Display* d = nullptr;
    ::Window xwindow = 0;
    if (!(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) || !Native(w, d, xwindow)) continue;
    (BypassesManager(w) ? bypassing : managed).push_back(xwindow);
  }
  if (!managed.empty()) {
    std::vector<::Window> now;
    for (::Window w : ManagedTopToBottom(display))
      if (std::find(managed.begin(), managed.end(), w) != managed.end()) now.push_back(w);
    std::size_t first = 0;
    while (first < managed.size() && first < now.size() && now[first] == managed[first]) ++first;
    if (first < managed.size()) {
      if (first == 0) XRaiseWindow(display, managed.front());
      for (std::size_t i = std::max<std::size_t>(first, 1); i < managed.size(); ++i)
        AskToStackBelow(display, managed[i], managed[i - 1]);
    }
  }
  for (auto it = bypassing.rbegin(); it != bypassing.rend(); ++it) XRaiseWindow(display, *it);
}

}  // namespace

bool IsX11(SDL_Window* window) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  return Native(window, display, xwindow);
}

std::string DefaultVisualId(SDL_Window* anyWindow) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  XWindowAttributes attributes;
  if (!Native(anyWindow, display, xwindow) || !XGetWindowAttributes(display, xwindow, &attributes)) return {};
  // The default visual of the screen SDL made the window on, where it makes the others: a visual of
  // another screen fails their colormap, and the program with it.
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", XVisualIDFromVisual(DefaultVisualOfScreen(attributes.screen)));
  return id;
}

void UseDefaultColormap(SDL_Window* window) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(window, display, xwindow)) return;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, xwindow, &attributes)) return;
  int screen = XScreenNumberOfScreen(attributes.screen);
  if (attributes.visual != DefaultVisual(display, screen)) return;
  XSetWindowColormap(display, xwindow, DefaultColormap(display, screen));
  XFlush(display);
}

void Flush(SDL_Window* window) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (Native(window, display, xwindow)) XFlush(display);
}

void Sync(SDL_Window* window) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (Native(window, display, xwindow)) XSync(display, False);
}

void Restack(const std::vector<SDL_Window*>& topToBottom) {
  ::Display* display = nullptr;
  std::vector<::Window> windows;
  for (SDL_Window* w : topToBottom) {
    ::Window xwindow = 0;
    if (Native(w, display, xwindow)) windows.push_back(xwindow);
  }
  if (!display || windows.empty()) return;
  ErrorTrap trap(display);
  // A manager puts top-level windows into frames of its own, so ours are no longer siblings: a
  // restack of them would fail, and is not ours to make anyway.
  if (ManagerRuns(display))
    AskManagerToStack(display, topToBottom);
  else if (windows.size() >= 2)
    XRestackWindows(display, windows.data(), static_cast<int>(windows.size()));
}

std::vector<std::size_t> StackingOf(const std::vector<SDL_Window*>& windows) {
  ::Display* display = nullptr;
  std::vector<::Window> own(windows.size(), None);
  for (std::size_t i = 0; i < windows.size(); ++i) Native(windows[i], display, own[i]);
  if (!display) return {};
  const ::Window root = DefaultRootWindow(display);
  std::vector<::Window> bottomToTop;
  std::vector<std::pair<std::size_t, std::size_t>> placed;  // (place among the root's children, index)
  ErrorTrap trap(display);
  {
    ::Window r = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &r, &parent, &children, &count)) return {};
    if (children) {
      bottomToTop.assign(children, children + count);
      XFree(children);
    }
  }
  for (std::size_t i = 0; i < own.size(); ++i) {
    // A window the manager framed is stacked by its frame, the root's child that holds it; the
    // frames nest a level or two deep at most.
    ::Window top = own[i];
    for (int depth = 0; top != None && depth < 8; ++depth) {
      if (std::find(bottomToTop.begin(), bottomToTop.end(), top) != bottomToTop.end()) break;
      ::Window r = None, parent = None, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(display, top, &r, &parent, &children, &count)) parent = None;
      if (children) XFree(children);
      top = parent == root ? None : parent;
    }
    auto at = std::find(bottomToTop.begin(), bottomToTop.end(), top);
    if (top != None && at != bottomToTop.end()) placed.emplace_back(static_cast<std::size_t>(at - bottomToTop.begin()), i);
  }
  std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::size_t> order;
  for (const auto& [place, index] : placed) order.push_back(index);
  return order;
}

bool ShowWithin(SDL_Window* window, int limitMs) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(window, display, xwindow)) {
    SDL_ShowWindow(window);
    return true;
  }
  // Only a window manager can hold a map back; without one the server maps at once, and SDL gives
  // the window the keyboard as it maps it, to be left on nothing once the window goes: it is
  // given again, to go back to the pointer's window then.
  if (!ManagerRuns(display)) {
    SDL_ShowWindow(window);
    ::Window focus = None;
    int revert = RevertToNone;
    XGetInputFocus(display, &focus, &revert);
    if (focus == xwindow && revert != RevertToPointerRoot) {
      XSetInputFocus(display, xwindow, RevertToPointerRoot, CurrentTime);
      XFlush(display);
    }
    return true;
  }
  // SDL's wait takes the first MapNotify of the window from its queue, the server's or one sent
  // by anyone: once the limit passes, a watcher sends one, on a connection of its own, since
  // SDL's is busy waiting.
  const std::string server = DisplayString(display);
  std::mutex mutex;
  std::condition_variable done;
  bool shown = false;
  bool released = false;
  std::thread watcher([&] {
    NameThisThread("map-watch");
    std::unique_lock lock(mutex);
    if (done.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return shown; })) return;
    ::Display* other = XOpenDisplay(server.c_str());
    if (!other) return;
    XEvent event{};
    event.xmap.type = MapNotify;
    event.xmap.event = xwindow;
    event.xmap.window = xwindow;
    released = XSendEvent(other, xwindow, False, StructureNotifyMask, &event) != 0;
    XCloseDisplay(other);
  });
  SDL_ShowWindow(window);
  {
    std::lock_guard lock(mutex);
    shown = true;
  }
  done.notify_one();
  watcher.join();
  if (!released) return true;
  // The server's own word may have come just before the one sent.
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, xwindow, &attributes) && attributes.map_state != IsUnmapped;
}

namespace {

// The time of the user's last input to these windows: SDL notes it on the window that took it.
Time LastUserTime(::Display* display, const std::vector<::Window>& windows) {
  const Atom userTime = XInternAtom(display, "_NET_WM_USER_TIME", False);
  Time latest = 0;
  for (::Window w : windows) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, w, userTime, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == XA_CARDINAL && format == 32 && count == 1) {
      const Time t = static_cast<Time>(*reinterpret_cast<const unsigned long*>(data));
      // Server times wrap after 49 days: the later of two is the one less than half a cycle ahead.
      if (!latest || static_cast<std::int32_t>(static_cast<std::uint32_t>(t - latest)) > 0) latest = t;
    }
    if (data) XFree(data);
  }
  return latest;
}

// The server's time now, from the change of a property of the window, which the server stamps.
Time ServerTime(::Display* display, ::Window window) {
  const Atom stamp = XInternAtom(display, "_VW_TIME_STAMP", False);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return CurrentTime;
  const bool watched = attributes.your_event_mask & PropertyChangeMask;
  if (!watched) XSelectInput(display, window, attributes.your_event_mask | PropertyChangeMask);
  XChangeProperty(display, window, stamp, XA_CARDINAL, 32, PropModeAppend, nullptr, 0);
  XSync(display, False);
  if (!watched) XSelectInput(display, window, attributes.your_event_mask);
  XEvent event;
  struct Match {
    ::Window window;
    Atom atom;
  } match{window, stamp};
  auto isStamp = [](::Display*, XEvent* e, XPointer arg) -> Bool {
    const auto* m = reinterpret_cast<const Match*>(arg);
    return e->type == PropertyNotify && e->xproperty.window == m->window && e->xproperty.atom == m->atom;
  };
  return XCheckIfEvent(display, &event, isStamp, reinterpret_cast<XPointer>(&match)) ? event.xproperty.time
                                                                                      : CurrentTime;
}

}  // namespace

void AskToActivate(SDL_Window* window, const std::vector<SDL_Window*>& ours) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(window, display, xwindow) || !ManagerRuns(display)) return;
  std::vector<::Window> windows;
  for (SDL_Window* w : ours) {
    ::Display* d = nullptr;
    ::Window x = 0;
    if (Native(w, d, x)) windows.push_back(x);
  }
  ErrorTrap trap(display);
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (std::find(windows.begin(), windows.end(), focus) == windows.end()) focus = None;
  // Without input yet (a window shown at start), the request is the user's start of the program.
  Time when = LastUserTime(display, windows);
  if (!when) when = ServerTime(display, xwindow);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xwindow;
  event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1;  // from an application
  event.xclient.data.l[1] = static_cast<long>(when);
  event.xclient.data.l[2] = static_cast<long>(focus);
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void HoldSize(SDL_Window* window, int width, int height) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(window, display, xwindow)) return;
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  long supplied = 0;
  if (!XGetWMNormalHints(display, xwindow, hints, &supplied)) hints->flags = 0;
  if (width > 0 && height > 0) {
    hints->flags |= PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
  } else {
    hints->flags &= ~(PMinSize | PMaxSize);
  }
  XSetWMNormalHints(display, xwindow, hints);
  XFree(hints);
  XFlush(display);
}

bool AskMaximized(SDL_Window* window, bool maximized) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(window, display, xwindow) || !ManagerRuns(display)) return false;
  ErrorTrap trap(display);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xwindow;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = maximized ? 1 : 0;  // _NET_WM_STATE_ADD, _REMOVE
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  event.xclient.data.l[2] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  event.xclient.data.l[3] = 1;  // from an application
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
  return true;
}

void SetTransientFor(SDL_Window* window, SDL_Window* owner) {
  ::Display* display = nullptr;
  ::Window xwindow = 0, xowner = 0;
  if (!Native(window, display, xwindow)) return;
  ::Display* ownerDisplay = nullptr;
  if (!owner || !Native(owner, ownerDisplay, xowner)) xowner = 0;
  ErrorTrap trap(display);
  if (xowner)
    XSetTransientForHint(display, xwindow, xowner);
  else
    XDeleteProperty(display, xwindow, XA_WM_TRANSIENT_FOR);
}

void SetShape(SDL_Window* window, const std::vector<ScreenRect>* rects) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(window, display, xwindow) || !HasShapeExtension(display)) return;
  if (!rects) {
    XShapeCombineMask(display, xwindow, ShapeBounding, 0, 0, None, ShapeSet);
  } else {
    std::vector<XRectangle> xr;
    xr.reserve(rects->size());
    for (const ScreenRect& r : *rects) {
      if (r.Width() <= 0 || r.Height() <= 0) continue;
      xr.push_back({static_cast<short>(r.left), static_cast<short>(r.top), static_cast<unsigned short>(r.Width()),
                    static_cast<unsigned short>(r.Height())});
    }
    XShapeCombineRectangles(display, xwindow, ShapeBounding, 0, 0, xr.data(), static_cast<int>(xr.size()), ShapeSet,
                            Unsorted);
  }
  XFlush(display);
}

bool ShapedAwayOnScreen(SDL_Window* window, int limitMs) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(window, display, xwindow) || !HasShapeExtension(display)) return false;
  // The window's own top-level window: its window manager's frame, or itself without one.
  ::Window top = xwindow;
  {
    ErrorTrap trap(display);
    for (;;) {
      ::Window root = None, parent = None, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(display, top, &root, &parent, &children, &count)) return false;
      if (children) XFree(children);
      if (parent == None || parent == root) break;
      top = parent;
    }
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    Bool bounding = False, clip = False;
    int bx = 0, by = 0, cx = 0, cy = 0;
    unsigned bw = 0, bh = 0, cw = 0, ch = 0;
    {
      ErrorTrap trap(display);
      if (!XShapeQueryExtents(display, top, &bounding, &bx, &by, &bw, &bh, &clip, &cx, &cy, &cw, &ch)) return false;
    }
    if (bounding && (bw == 0 || bh == 0)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool QueryPointer(SDL_Window* anyWindow, int& x, int& y) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(anyWindow, display, xwindow)) return false;
  ::Window root = 0, child = 0;
  int winX = 0, winY = 0;
  unsigned mask = 0;
  return XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &winX, &winY, &mask);
}

int ConnectionFd(SDL_Window* anyWindow) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  return Native(anyWindow, display, xwindow) ? ConnectionNumber(display) : -1;
}

bool EventsWaiting(SDL_Window* anyWindow) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(anyWindow, display, xwindow)) return false;
  XFlush(display);
  return XEventsQueued(display, QueuedAlready) > 0;
}

namespace {

// The outputs' areas before monitors were a word of the protocol: one for each CRTC that shows
// something, the one of the primary output first.
std::vector<ScreenRect> OutputAreas(::Display* display, ::Window root) {
  std::vector<ScreenRect> areas;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
  if (!resources) return areas;
  const RROutput primary = XRRGetOutputPrimary(display, root);
  for (int c = 0; c < resources->ncrtc; ++c) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[c]);
    if (!crtc) continue;
    if (crtc->mode != None && crtc->noutput > 0 && crtc->width > 0 && crtc->height > 0) {
      const ScreenRect area{crtc->x, crtc->y, crtc->x + static_cast<int>(crtc->width), crtc->y + static_cast<int>(crtc->height)};
      const bool isPrimary = std::find(crtc->outputs, crtc->outputs + crtc->noutput, primary) != crtc->outputs + crtc->noutput;
      if (isPrimary) areas.insert(areas.begin(), area);
      else areas.push_back(area);
    }
    XRRFreeCrtcInfo(crtc);
  }
  XRRFreeScreenResources(resources);
  return areas;
}

// The work area the desktop publishes for its current desktop, if it publishes one.
bool DesktopWorkArea(::Display* display, ::Window root, ScreenRect& area) {
  auto cardinals = [&](const char* name, long count, std::vector<long>& out) {
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool got = XGetWindowProperty(display, root, atom, 0, count, False, XA_CARDINAL, &type, &format, &items, &after,
                                        &data) == Success && type == XA_CARDINAL && format == 32 && items > 0;
    if (got) out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + items);
    if (data) XFree(data);
    return got;
  };
  std::vector<long> current, areas;
  const long desktop = cardinals("_NET_CURRENT_DESKTOP", 1, current) ? current[0] : 0;
  if (desktop < 0 || desktop > 1024 || !cardinals("_NET_WORKAREA", 4 * (desktop + 1), areas)) return false;
  if (areas.size() < static_cast<std::size_t>(4 * (desktop + 1))) return false;
  const long* a = areas.data() + 4 * desktop;
  if (a[2] <= 0 || a[3] <= 0) return false;
  area = {static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[0] + a[2]), static_cast<int>(a[1] + a[3])};
  return true;
}

}  // namespace

std::vector<MonitorArea> Monitors(SDL_Window* anyWindow) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(anyWindow, display, xwindow) || g_lost) return {};
  const ::Window root = DefaultRootWindow(display);
  std::vector<ScreenRect> areas;
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor)) {
    if (major > 1 || (major == 1 && minor >= 5)) {
      int count = 0;
      if (XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count)) {
        for (int i = 0; i < count; ++i) {
          const XRRMonitorInfo& m = monitors[i];
          if (m.width <= 0 || m.height <= 0) continue;
          const ScreenRect area{m.x, m.y, m.x + m.width, m.y + m.height};
          if (m.primary) areas.insert(areas.begin(), area);
          else areas.push_back(area);
        }
        XRRFreeMonitors(monitors);
      }
    }
    if (areas.empty() && (major > 1 || (major == 1 && minor >= 2))) areas = OutputAreas(display, root);
  }
  // The screen as the server has it now: the X library keeps the size it heard at connection,
  // and a server may shrink its screen (xrandr --fb) and keep a monitor or an output that no longer
  // fits, or none at all. Nothing stands beyond the screen.
  ScreenRect screen{0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
  {
    ::Window rootReturn = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (XGetGeometry(display, root, &rootReturn, &x, &y, &width, &height, &border, &depth) && width > 0 && height > 0)
      screen = {0, 0, static_cast<int>(width), static_cast<int>(height)};
  }
  std::vector<ScreenRect> onScreen;
  for (const ScreenRect& a : areas) {
    const ScreenRect in{std::max(a.left, screen.left), std::max(a.top, screen.top), std::min(a.right, screen.right),
                        std::min(a.bottom, screen.bottom)};
    if (in.Width() > 0 && in.Height() > 0) onScreen.push_back(in);
  }
  areas = onScreen.empty() ? std::vector<ScreenRect>{screen} : std::move(onScreen);
  // One work area serves the whole desktop: each monitor takes its own part of it.
  ScreenRect work{};
  const bool published = DesktopWorkArea(display, root, work);
  std::vector<MonitorArea> result;
  for (const ScreenRect& bounds : areas) {
    MonitorArea m{bounds, bounds};
    if (published) {
      const ScreenRect mine{std::max(bounds.left, work.left), std::max(bounds.top, work.top), std::min(bounds.right, work.right),
                            std::min(bounds.bottom, work.bottom)};
      if (mine.Width() > 0 && mine.Height() > 0) m.work = mine;
    }
    result.push_back(m);
  }
  return result;
}

bool CompositorRunning(SDL_Window* anyWindow) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(anyWindow, display, xwindow)) return false;
  std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
  Atom atom = XInternAtom(display, name.c_str(), False);
  return atom != None && XGetSelectionOwner(display, atom) != None;
}

namespace {

// Whether a visual's channel mask is one run of bits, as the masks of a TrueColor visual are.
bool OneRun(unsigned long mask) {
  if (!mask) return false;
  const unsigned long run = mask >> std::countr_zero(mask);
  return (run & (run + 1)) == 0;
}

// A pixel of a visual with channel masks as 0x00RRGGBB, each channel scaled (rounded) to 8 bits.
// A DirectColor screen's pixels are taken as the colours they name unmapped, as the program's own
// pixels are written to it, so that what blends over them matches what lies beside it.
std::uint32_t EightBitColour(unsigned long pixel, const Visual* visual) {
  std::uint32_t rgb = 0;
  const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
  for (int c = 0; c < 3; ++c) {
    if (!OneRun(masks[c])) continue;
    const int shift = std::countr_zero(masks[c]);
    const std::uint64_t max = masks[c] >> shift, v = (pixel & masks[c]) >> shift;
    rgb |= static_cast<std::uint32_t>((v * 255 + max / 2) / max) << (16 - 8 * c);
  }
  return rgb;
}

}  // namespace

bool ReadScreen(SDL_Window* anyWindow, const ScreenRect& area, std::vector<std::uint32_t>& pixels) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (area.Width() <= 0 || area.Height() <= 0 || !Native(anyWindow, display, xwindow)) return false;
  const int screen = DefaultScreen(display);
  const int left = std::max(0, area.left), top = std::max(0, area.top);
  const int right = std::min(DisplayWidth(display, screen), area.right);
  const int bottom = std::min(DisplayHeight(display, screen), area.bottom);
  pixels.assign(static_cast<std::size_t>(area.Width()) * static_cast<std::size_t>(area.Height()), 0);
  if (right <= left || bottom <= top) return true;
  const Visual* visual = DefaultVisual(display, screen);
  const bool eightBits = visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
  XImage* image = nullptr;
  {
    ErrorTrap trap(display);
    // The root window's image holds what its children show where they have its depth: the screen.
    image = XGetImage(display, RootWindow(display, screen), left, top, static_cast<unsigned>(right - left),
                      static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
  }
  if (!image) return false;
  const bool words = eightBits && image->bits_per_pixel == 32 &&
                     image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y - area.top) * area.Width() + (left - area.left);
    if (words)
      std::memcpy(row, image->data + static_cast<std::ptrdiff_t>(y - top) * image->bytes_per_line,
                  static_cast<std::size_t>(right - left) * 4);
    if (words)
      for (int x = 0; x < right - left; ++x) row[x] &= 0xFFFFFF;
    else
      for (int x = 0; x < right - left; ++x) row[x] = EightBitColour(XGetPixel(image, x, y - top), visual);
  }
  XDestroyImage(image);
  return true;
}

namespace {
std::atomic<std::uint64_t> g_placeRoundTrips{0};
}  // namespace

bool ScreenPosition(SDL_Window* window, int& x, int& y) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(window, display, xwindow)) return false;
  ::Window child = None;
  ++g_placeRoundTrips;
  return XTranslateCoordinates(display, xwindow, DefaultRootWindow(display), 0, 0, &x, &y, &child);
}

std::uint64_t PlaceRoundTrips() { return g_placeRoundTrips; }

namespace {

// Learns the places of `xwindow` and of every window between it and the root, and selects the
// moves of those that hold it, once the frames that hold it are made: their moves are the
// window's on the screen.
void LearnHolders(HolderPlaces& holders, ::Display* display, ::Window xwindow) {
  ErrorTrap trap(display);
  const ::Window root = DefaultRootWindow(display);
  for (::Window at = xwindow;;) {
    ::Window rootReturn = None, parent = None, *children = nullptr;
    unsigned count = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    g_placeRoundTrips += 2;
    const bool ok = XQueryTree(display, at, &rootReturn, &parent, &children, &count) &&
                    XGetGeometry(display, at, &rootReturn, &x, &y, &width, &height, &border, &depth);
    if (children) XFree(children);
    if (!ok || parent == None) {
      holders.places.erase(at);
      break;
    }
    holders.places[at] = {parent, x, y, static_cast<int>(border)};
    if (parent == root) break;
    XSelectInput(display, parent, StructureNotifyMask);
    at = parent;
  }
}

}  // namespace

bool HoldersMoved(HolderPlaces& holders, const SDL_SysWMmsg& message,
                  const std::function<std::vector<SDL_Window*>()>& ours) {
  if (message.subsystem != SDL_SYSWM_X11) return false;
  const XEvent& e = message.msg.x11.event;
  if (e.type == ConfigureNotify) {
    // A synthetic event (the manager's word to the window it moved) is in the root's coordinates,
    // not the parent's; the server's own event follows every real change.
    const XConfigureEvent& c = e.xconfigure;
    auto it = holders.places.find(c.window);
    if (it == holders.places.end() || c.send_event) return false;
    HolderPlaces::Place& place = it->second;
    const bool moved = place.x != c.x || place.y != c.y || place.border != c.border_width;
    place.x = c.x;
    place.y = c.y;
    place.border = c.border_width;
    // Our own window moved within its frame is news as well: SDL tells a move only where it differs
    // from the place SDL last heard, and the place learnt with a new frame (fluxbox reparents below
    // a title bar, then lifts the window to the frame's top once it reads that it has none) is
    // one SDL never heard.
    return moved;
  }
  if (e.type != ReparentNotify) return false;
  // Frames made, replaced or gone: the holders are learnt afresh.
  holders.places.clear();
  for (SDL_Window* window : ours()) {
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (Native(window, display, xwindow)) LearnHolders(holders, display, xwindow);
  }
  return true;
}

bool HeldPosition(HolderPlaces& holders, SDL_Window* window, int& x, int& y) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(window, display, xwindow)) return false;
  const ::Window root = DefaultRootWindow(display);
  // The window's inside corner is its outer corner and border in its parent's inside, and so on up.
  int sumX = 0, sumY = 0;
  for (::Window at = xwindow; at != root;) {
    auto it = holders.places.find(at);
    if (it == holders.places.end()) {
      LearnHolders(holders, display, xwindow);
      return ScreenPosition(window, x, y);
    }
    const HolderPlaces::Place& place = it->second;
    sumX += place.x + place.border;
    sumY += place.y + place.border;
    at = place.parent;
  }
  x = sumX;
  y = sumY;
  return true;
}

bool WindowManagerRunning(SDL_Window* anyWindow) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  return Native(anyWindow, display, xwindow) && ManagerRuns(display);
}

bool HasInputFocus(SDL_Window* window) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(window, display, xwindow)) return false;
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus == xwindow;
}

unsigned long NextRequestSerial(SDL_Window* window) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  return Native(window, display, xwindow) ? NextRequest(display) : 0;
}

bool Viewable(SDL_Window* window) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  XWindowAttributes attributes;
  return Native(window, display, xwindow) && XGetWindowAttributes(display, xwindow, &attributes) &&
         attributes.map_state == IsViewable;
}

namespace {

// The state the window maps in when it is withdrawn now: a window mapped iconic once starts so
// again after a hide unless told otherwise.
void SetInitialState(::Display* display, ::Window xwindow, int state) {
  XWMHints* hints = XGetWMHints(display, xwindow);
  XWMHints fresh{};
  XWMHints& use = hints ? *hints : fresh;
  const int now = (use.flags & StateHint) ? use.initial_state : NormalState;
  if (now != state) {
    use.flags |= StateHint;
    use.initial_state = state;
    XSetWMHints(display, xwindow, &use);
  }
  if (hints) XFree(hints);
}

}  // namespace

void Iconify(SDL_Window* window, bool mapped) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(window, display, xwindow)) return;
  if (mapped) {
    XIconifyWindow(display, xwindow, DefaultScreen(display));
  } else {
    SetInitialState(display, xwindow, IconicState);
    XMapWindow(display, xwindow);
  }
  XFlush(display);
}

void MapBack(SDL_Window* window) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(window, display, xwindow)) return;
  SetInitialState(display, xwindow, NormalState);
  XMapRaised(display, xwindow);
  XFlush(display);
}

void Withdraw(SDL_Window* window) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(window, display, xwindow)) return;
  SetInitialState(display, xwindow, NormalState);
  XWithdrawWindow(display, xwindow, DefaultScreen(display));
  XFlush(display);
}

DesktopState::XEventRecord RecordOf(const SDL_SysWMmsg& message) {
  using Type = DesktopState::XEventRecord::Type;
  DesktopState::XEventRecord r;
  if (message.subsystem != SDL_SYSWM_X11) return r;
  const XEvent& e = message.msg.x11.event;
  r.sendEvent = e.xany.send_event;
  r.serial = e.xany.serial;
  switch (e.type) {
    case MapNotify: r = {Type::Map, r.sendEvent, e.xmap.event, e.xmap.window, r.serial}; break;
    case UnmapNotify: r = {Type::Unmap, r.sendEvent, e.xunmap.event, e.xunmap.window, r.serial}; break;
    case ConfigureNotify:
      r = {Type::Configure, r.sendEvent, e.xconfigure.event, e.xconfigure.window, r.serial, e.xconfigure.width,
           e.xconfigure.height};
      break;
    case PropertyNotify: {
      ::Display* display = e.xproperty.display;
      const bool wmState = e.xproperty.atom == XInternAtom(display, "WM_STATE", False);
      if (wmState || e.xproperty.atom == XInternAtom(display, "_NET_WM_STATE", False))
        r = {Type::StateProperty, r.sendEvent, e.xproperty.window, e.xproperty.window, r.serial, 0, 0, wmState};
      break;
    }
    default: break;
  }
  return r;
}

DesktopState::Held HeldState(SDL_Window* window) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  DesktopState::Held held;
  if (!Native(window, display, xwindow)) return held;
  XWindowAttributes attributes;
  held.viewable = XGetWindowAttributes(display, xwindow, &attributes) && attributes.map_state == IsViewable;
  const auto read = [&](::Window of, const char* name, Atom type, auto&& take) {
    const Atom property = XInternAtom(display, name, False);
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, of, property, 0, 1024, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        data && format == 32)
      take(reinterpret_cast<const unsigned long*>(data), count);
    if (data) XFree(data);
  };
  // The conventions let a manager hold a window on a workspace not shown Iconic too (openbox
  // does, and fluxbox, which may say so before it names the window's new workspace): a manager
  // that marks iconified windows hidden (_NET_WM_STATE_HIDDEN among what it supports) is taken at
  // that word alone; for another, WM_STATE says iconified only of a window on the workspace
  // shown, or on all of them.
  bool marksHidden = false;
  const Atom hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
  read(DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM,
       [&](const unsigned long* v, unsigned long n) { marksHidden = std::find(v, v + n, hidden) != v + n; });
  bool wmIconic = false;
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  read(xwindow, "WM_STATE", wmState, [&](const unsigned long* v, unsigned long n) { wmIconic = n >= 1 && v[0] == IconicState; });
  constexpr unsigned long kNone = ~0ul;  // unset, or all workspaces
  unsigned long on = kNone, shown = kNone;
  read(xwindow, "_NET_WM_DESKTOP", XA_CARDINAL, [&](const unsigned long* v, unsigned long n) { on = n ? v[0] : kNone; });
  read(DefaultRootWindow(display), "_NET_CURRENT_DESKTOP", XA_CARDINAL,
       [&](const unsigned long* v, unsigned long n) { shown = n ? v[0] : kNone; });
  held.iconic = !marksHidden && wmIconic && (on == kNone || on == 0xFFFFFFFFul || shown == kNone || on == shown);
  const Atom grown[] = {XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False),
                        XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                        XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
  read(xwindow, "_NET_WM_STATE", XA_ATOM, [&](const unsigned long* v, unsigned long n) {
    held.iconic = held.iconic || std::find(v, v + n, hidden) != v + n;
    held.grown = std::find_first_of(v, v + n, std::begin(grown), std::end(grown)) != v + n;
  });
  return held;
}

bool GrabbedAway(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) return false;
  const XEvent& e = message.msg.x11.event;
  if (e.type == FocusOut) return e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyWhileGrabbed;
  return e.type == LeaveNotify && e.xcrossing.mode == NotifyGrab;
}

// The first event number of the keyboard extension on the connection, once changes are followed.
std::atomic<int> gXkbEventBase{-1};

InputFacts FactsOf(const SDL_SysWMmsg& message) {
  InputFacts facts;
  if (message.subsystem != SDL_SYSWM_X11) return facts;
  const XEvent& e = message.msg.x11.event;
  constexpr unsigned kButtons = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
  auto at = [&](InputFacts::Kind kind, int x, int y, unsigned state, Time time) {
    facts.kind = kind;
    facts.rootX = x;
    facts.rootY = y;
    facts.buttonsHeld = (state & kButtons) != 0;
    facts.heldButtons = ((state & Button1Mask) ? 1u : 0u) | ((state & Button2Mask) ? 2u : 0u) | ((state & Button3Mask) ? 4u : 0u);
    facts.time = static_cast<std::uint32_t>(time);
    facts.window = e.xany.window;
  };
  switch (e.type) {
    case ButtonPress:
    case ButtonRelease:
      at(e.type == ButtonPress ? InputFacts::Kind::Press : InputFacts::Kind::Release, e.xbutton.x_root, e.xbutton.y_root,
         e.xbutton.state, e.xbutton.time);
      facts.button = static_cast<int>(e.xbutton.button);
      break;
    case MotionNotify: at(InputFacts::Kind::Motion, e.xmotion.x_root, e.xmotion.y_root, e.xmotion.state, e.xmotion.time); break;
    case EnterNotify:
    case LeaveNotify:
      at(InputFacts::Kind::Crossing, e.xcrossing.x_root, e.xcrossing.y_root, e.xcrossing.state, e.xcrossing.time);
      facts.leftForGrab = e.type == LeaveNotify && (e.xcrossing.mode == NotifyGrab || e.xcrossing.mode == NotifyUngrab);
      break;
    case KeyPress:
    case KeyRelease: {
      at(InputFacts::Kind::Key, e.xkey.x_root, e.xkey.y_root, e.xkey.state, e.xkey.time);
      facts.keyPress = e.type == KeyPress;
      facts.keycode = e.xkey.keycode;
      facts.state = e.xkey.state;
      break;
    }
    case MappingNotify: facts.keyboardChanged = e.xmapping.request == MappingKeyboard; break;
    default:
      if (const int base = gXkbEventBase.load(std::memory_order_relaxed); base >= 0 && e.type == base) {
        const int kind = reinterpret_cast<const XkbAnyEvent&>(e).xkb_type;
        facts.keyboardChanged = kind == XkbNewKeyboardNotify || kind == XkbMapNotify;
        if (facts.keyboardChanged) facts.keyboardChangeTime = static_cast<std::uint32_t>(reinterpret_cast<const XkbAnyEvent&>(e).time);
      }
      break;
  }
  return facts;
}

void* XcbConnection(SDL_Window* anyWindow) {
  ::Display* display = nullptr;
  ::Window own = 0;
  return Native(anyWindow, display, own) ? XGetXCBConnection(display) : nullptr;
}

void* XlibDisplay(SDL_Window* anyWindow) {
  ::Display* display = nullptr;
  ::Window own = 0;
  return Native(anyWindow, display, own) ? display : nullptr;
}

std::string DisplayName(SDL_Window* anyWindow) {
  ::Display* display = nullptr;
  ::Window own = 0;
  return Native(anyWindow, display, own) ? std::string(XDisplayString(display)) : std::string();
}

void FollowKeyboardChanges(SDL_Window* anyWindow) {
  ::Display* display = nullptr;
  ::Window own = 0;
  int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!Native(anyWindow, display, own) || !XkbQueryExtension(display, &opcode, &event, &error, &major, &minor)) return;
  gXkbEventBase.store(event, std::memory_order_relaxed);
  constexpr unsigned kChanges = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
  XkbSelectEvents(display, XkbUseCoreKbd, kChanges, kChanges);
}

void LookUpKeysInLatin1(SDL_Window* anyWindow) {
  ::Display* display = nullptr;
  ::Window own = 0;
  if (Native(anyWindow, display, own)) XkbSetXlibControls(display, XkbLC_ForceLatin1Lookup, XkbLC_ForceLatin1Lookup);
}

bool IsWindow(SDL_Window* window, unsigned long xwindow) {
  ::Display* display = nullptr;
  ::Window own = 0;
  return xwindow && Native(window, display, own) && own == xwindow;
}

bool SetInputFocus(SDL_Window* window) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(window, display, xwindow)) return SDL_SetWindowInputFocus(window) == 0;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, xwindow, &attributes) || attributes.map_state == IsUnmapped) return false;
  XSetInputFocus(display, xwindow, RevertToPointerRoot, CurrentTime);
  XFlush(display);
  return true;
}

bool InputFocusNowhere(SDL_Window* anyWindow) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(anyWindow, display, xwindow)) return false;
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus == None || focus == PointerRoot || focus == DefaultRootWindow(display);
}

namespace {

// Makes pixels of 32 bits, `pitch` bytes a row, in the byte order given, the window's background.
bool PictureAsBackground(::Display* display, ::Window xwindow, Visual* visual, int depth, const void* pixels,
                         int width, int height, int pitch, int byteOrder) {
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                               static_cast<char*>(const_cast<void*>(pixels)), static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 32, pitch);
  if (!image) return false;
  // The X library converts them for the server where the order is not the server's.
  image->byte_order = byteOrder;
  const Pixmap picture = XCreatePixmap(display, xwindow, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                       static_cast<unsigned>(depth));
  GC gc = XCreateGC(display, picture, 0, nullptr);
  XPutImage(display, picture, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFreeGC(display, gc);
  image->data = nullptr;  // the caller's
  XDestroyImage(image);
  XSetWindowBackgroundPixmap(display, xwindow, picture);
  // The window holds the picture for as long as it is its background.
  XFreePixmap(display, picture);
  return true;
}

}  // namespace

bool SetMapPicture(SDL_Window* window, const void* pixels, int width, int height, int pitch) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!pixels || width <= 0 || height <= 0 || !Native(window, display, xwindow)) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, xwindow, &attributes) || (attributes.depth != 24 && attributes.depth != 32))
    return false;
  // The pixels are in this machine's byte order.
  return PictureAsBackground(display, xwindow, attributes.visual, attributes.depth, pixels, width, height, pitch,
                             std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
}

void ClearMapPicture(SDL_Window* window) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(window, display, xwindow)) return;
  XSetWindowBackgroundPixmap(display, xwindow, None);
  XFlush(display);
}

struct SharedMemory {
  ::Display* display = nullptr;
  XShmSegmentInfo segment{};
  std::size_t bytes = 0;
  // Pages of a file in memory whose descriptor the server was given, rather than a System V
  // segment it attached by number.
  bool passed = false;
  // The server makes pixmaps over it (the window's first picture); it reads the pixels only, but
  // makes a pixmap only of memory it may write, so the memory is attached writable then.
  bool pixmaps = false;
};

namespace {

// A server reached over the network may offer the extension, but it cannot reach our memory.
bool LocalServer(::Display* display) {
  const std::string name = DisplayString(display);
  return !name.empty() && (name[0] == ':' || name.rfind("unix:", 0) == 0);
}

std::atomic<bool> g_attachRefused{false};

int NoteAttachRefused(::Display*, XErrorEvent*) {
  g_attachRefused = true;
  return 0;
}

// An image over the shared memory, `stride` pixels wide: the server takes a row's length from the
// image's width.
XImage* SharedImage(const SharedMemory* memory, int depth, int stride, int height) {
  ::Display* display = memory->display;
  auto* segment = const_cast<XShmSegmentInfo*>(&memory->segment);
  return XShmCreateImage(display, DefaultVisual(display, DefaultScreen(display)), static_cast<unsigned>(depth),
                         ZPixmap, segment->shmaddr, segment, static_cast<unsigned>(stride),
                         static_cast<unsigned>(height));
}

void DestroySharedImage(XImage* image) {
  // The pixels and the segment's description are not the image's to free.
  image->data = nullptr;
  image->obdata = nullptr;
  XDestroyImage(image);
}

// What the server's shared-memory extension offers.
struct SharedOffer {
  bool any = false;
  // Version 1.2: memory passed as a descriptor.
  bool descriptors = false;
  // Pixmaps whose pixels are the shared memory itself.
  bool pixmaps = false;
};

// The most of the server's offer the program takes, as VW_SHARED_PIXELS names it: "pixmaps" (all
// of it, as when unset), "file" (memory passed as a file, no pixmaps over it), "segment" (System V
// segments, no pixmaps over them), "none" (no shared memory: pixels go through SDL's surface). Each
// is the whole offer of some server; tests take each way on the one server they have.
SharedOffer Limited(SharedOffer offer) {
  const char* limit = std::getenv("VW_SHARED_PIXELS");
  if (!limit) return offer;
  if (std::strcmp(limit, "none") == 0) return {};
  if (std::strcmp(limit, "file") == 0 || std::strcmp(limit, "segment") == 0) offer.pixmaps = false;
  if (std::strcmp(limit, "segment") == 0) offer.descriptors = false;
  return offer;
}

// One round trip: the version's reply names all three.
SharedOffer AskOffer(::Display* display) {
  SharedOffer offer;
  if (!XShmQueryExtension(display)) return offer;
  xcb_connection_t* connection = XGetXCBConnection(display);
  xcb_shm_query_version_reply_t* version =
      xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
  if (!version) return offer;
  offer.any = true;
  offer.descriptors = version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2);
  offer.pixmaps = version->shared_pixmaps && version->pixmap_format == ZPixmap;
  std::free(version);
  return Limited(offer);
}

void MakePages(void* at, std::size_t bytes) {
  // A window's pixels are drawn on whole before they are first shown: their pages are made now,
  // in one call, rather than one fault at a time as the first paint touches them (a fault costs
  // tens of microseconds where the machine is virtual). Where the kernel cannot, the faults come.
  ::madvise(at, bytes, MADV_POPULATE_WRITE);
}

// The pixels as a file in memory, its descriptor passed to the server. The server maps the file
// as it maps any other, and its first reads then fault in many pages at a time; a System V segment
// costs it a fault for every page (some 700 for a window of 990 x 716), all of them while the
// window waits to be shown.
SharedMemory* PassFile(::Display* display, std::size_t bytes, bool pixmaps) {
  const bool readOnly = !pixmaps;
  const int fd = ::memfd_create("window pixels", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  void* at = ::ftruncate(fd, static_cast<off_t>(bytes)) == 0
                 ? ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                 : MAP_FAILED;
  if (at == MAP_FAILED) {
    ::close(fd);
    return nullptr;
  }
  MakePages(at, bytes);
  xcb_connection_t* connection = XGetXCBConnection(display);
  const xcb_shm_seg_t segment = xcb_generate_id(connection);
  // The library closes the descriptor once it is sent; the mapping keeps the file.
  xcb_generic_error_t* error =
      xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, segment, fd, readOnly ? 1 : 0));
  if (error) {
    std::free(error);
    ::munmap(at, bytes);
    return nullptr;
  }
  auto* memory = new SharedMemory;
  memory->display = display;
  memory->segment.shmid = -1;
  memory->segment.shmseg = segment;
  memory->segment.shmaddr = static_cast<char*>(at);
  memory->segment.readOnly = readOnly ? True : False;
  memory->bytes = bytes;
  memory->passed = true;
  memory->pixmaps = pixmaps;
  return memory;
}

// A System V segment the server attaches by number, for servers before version 1.2.
SharedMemory* AttachSegment(::Display* display, std::size_t bytes, bool pixmaps) {
  const bool readOnly = !pixmaps;
  const int id = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return nullptr;
  void* at = ::shmat(id, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) {
    ::shmctl(id, IPC_RMID, nullptr);
    return nullptr;
  }
  MakePages(at, bytes);
  auto* memory = new SharedMemory;
  memory->display = display;
  memory->segment.shmid = id;
  memory->segment.shmaddr = static_cast<char*>(at);
  memory->segment.readOnly = readOnly ? True : False;
  memory->bytes = bytes;
  memory->pixmaps = pixmaps;
  // The server says only by an error that it cannot reach the memory (it runs as another user, in
  // a container of its own): the question is answered before anything relies on it.
  XSync(display, False);
  g_attachRefused = false;
  const XErrorHandler previous = XSetErrorHandler(NoteAttachRefused);
  const bool sent = XShmAttach(display, &memory->segment);
  XSync(display, False);
  XSetErrorHandler(previous);
  // Both sides hold the memory now; it goes when the last lets go, however this process ends.
  ::shmctl(id, IPC_RMID, nullptr);
  if (!sent || g_attachRefused) {
    ::shmdt(at);
    delete memory;
    return nullptr;
  }
  return memory;
}

}  // namespace

SharedMemory* MakeSharedMemory(SDL_Window* anyWindow, std::size_t bytes) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!bytes || !Native(anyWindow, display, xwindow) || !LocalServer(display)) return nullptr;
  const SharedOffer offer = AskOffer(display);
  if (!offer.any) return nullptr;
  if (offer.descriptors)
    if (SharedMemory* memory = PassFile(display, bytes, offer.pixmaps)) return memory;
  SharedMemory* memory = AttachSegment(display, bytes, offer.pixmaps);
  if (!memory) return nullptr;
  // The server maps the segment a page at a time as it first reads it, a fault each (tens of
  // microseconds where the machine is virtual). Asked now to read one pixel of every page, into a
  // pixmap of one column thrown away at once, it does so on its own time, while the window is
  // painted, rather than while the window waits for its first picture.
  const int depth = DefaultDepth(display, DefaultScreen(display));
  const std::size_t pageWords = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) / 4;
  const std::size_t pages = bytes / (pageWords * 4);
  if (pages > 0 && pages < 32768 && pageWords <= 32768) {
    XImage* image = SharedImage(memory, depth, static_cast<int>(pageWords), static_cast<int>(pages));
    if (image) {
      const Pixmap scratch =
          XCreatePixmap(display, xwindow, 1, static_cast<unsigned>(pages), static_cast<unsigned>(depth));
      GC gc = XCreateGC(display, scratch, 0, nullptr);
      XShmPutImage(display, scratch, gc, image, 0, 0, 0, 0, 1, static_cast<unsigned>(pages), False);
      XFreeGC(display, gc);
      XFreePixmap(display, scratch);
      DestroySharedImage(image);
      XFlush(display);
    }
  }
  return memory;
}

void* SharedMemoryData(const SharedMemory* memory) { return memory ? memory->segment.shmaddr : nullptr; }

void FreeSharedMemory(SharedMemory* memory, bool connectionOpen) {
  if (!memory) return;
  // The server keeps its hold until it reads the detach: whatever it was still to show from the
  // memory is shown first.
  if (connectionOpen && !g_lost) XShmDetach(memory->display, &memory->segment);
  if (memory->passed)
    ::munmap(memory->segment.shmaddr, memory->bytes);
  else
    ::shmdt(memory->segment.shmaddr);
  delete memory;
}

int DirectDepth(SDL_Window* window) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!Native(window, display, xwindow)) return 0;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, xwindow, &attributes) || (attributes.depth != 24 && attributes.depth != 32))
    return 0;
  const Visual* visual = attributes.visual;
  if (!visual || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) return 0;
  // The server reads the memory as it is, in its own byte order.
  const int native = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  if (ImageByteOrder(display) != native) return 0;
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool wordPixels = false;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == attributes.depth) wordPixels = formats[i].bits_per_pixel == 32;
  if (formats) XFree(formats);
  return wordPixels ? attributes.depth : 0;
}

void PutShared(SDL_Window* window, int depth, const SharedMemory* memory, int width, int height, int stride,
               const std::vector<ScreenRect>& rects) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!memory || !Native(window, display, xwindow) || display != memory->display) return;
  XImage* image = SharedImage(memory, depth, stride, height);
  if (!image) return;
  GC gc = XCreateGC(display, xwindow, 0, nullptr);
  for (const ScreenRect& r : rects) {
    const int left = std::max(0, r.left), top = std::max(0, r.top);
    const int right = std::min(width, r.right), bottom = std::min(height, r.bottom);
    if (right <= left || bottom <= top) continue;
    XShmPutImage(display, xwindow, gc, image, left, top, left, top, static_cast<unsigned>(right - left),
                 static_cast<unsigned>(bottom - top), False);
  }
  XFreeGC(display, gc);
  DestroySharedImage(image);
  // The window system draws on the pixels again as soon as this returns.
  XSync(display, False);
}

bool SetSharedMapPicture(SDL_Window* window, int depth, const SharedMemory* memory, int width, int height,
                         int stride) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!memory || width <= 0 || height <= 0 || !Native(window, display, xwindow) || display != memory->display)
    return false;
  Pixmap picture = None;
  if (memory->pixmaps) {
    // A pixmap over the memory itself, as wide as its rows: the server paints the window from our
    // pixels at the map, with no copy of its own to allocate and fill first. Nothing draws on them
    // until the window is shown, and the background is given back once it is.
    picture = XShmCreatePixmap(display, xwindow, memory->segment.shmaddr,
                               const_cast<XShmSegmentInfo*>(&memory->segment), static_cast<unsigned>(stride),
                               static_cast<unsigned>(height), static_cast<unsigned>(depth));
  } else {
    XImage* image = SharedImage(memory, depth, stride, height);
    if (!image) return false;
    picture = XCreatePixmap(display, xwindow, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            static_cast<unsigned>(depth));
    GC gc = XCreateGC(display, picture, 0, nullptr);
    XShmPutImage(display, picture, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
                 static_cast<unsigned>(height), False);
    XFreeGC(display, gc);
    DestroySharedImage(image);
  }
  if (!picture) return false;
  XSetWindowBackgroundPixmap(display, xwindow, picture);
  XFreePixmap(display, picture);
  return true;
}

namespace {

// The visual of a window whose pixels are converted: where each of our 8-bit channels' values
// lies in a server pixel, in the server's byte order.
struct ConvertedFormat {
  Visual* visual = nullptr;
  int depth = 0;
  std::uint32_t red[256] = {}, green[256] = {}, blue[256] = {};
};

// An 8-bit value scaled (rounded) to a channel of the mask's bits, in its place: 0 and 255 keep
// the ends of the range, and a channel of 10 bits read back to 8 gives the value again.
std::uint32_t InChannel(unsigned value, unsigned long mask) {
  const int shift = std::countr_zero(mask);
  const std::uint64_t max = mask >> shift;
  return static_cast<std::uint32_t>(((value * max + 127) / 255) << shift);
}

// The window's visual, where it is TrueColor of 32 bits a pixel on the server (the words a row of
// an image holds) and not one the server takes our words in unconverted.
bool ConvertedFormatOf(::Display* display, ::Window xwindow, ConvertedFormat* format) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, xwindow, &attributes) || !attributes.visual) return false;
  Visual* visual = attributes.visual;
  if (visual->c_class != TrueColor || !OneRun(visual->red_mask) || !OneRun(visual->green_mask) ||
      !OneRun(visual->blue_mask) || attributes.depth > 32)
    return false;
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool wordPixels = false;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == attributes.depth) wordPixels = formats[i].bits_per_pixel == 32;
  if (formats) XFree(formats);
  if (!wordPixels) return false;
  const int native = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  const bool ours = (attributes.depth == 24 || attributes.depth == 32) && visual->red_mask == 0xFF0000 &&
                    visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF && ImageByteOrder(display) == native;
  if (ours) return false;
  if (format) {
    format->visual = visual;
    format->depth = attributes.depth;
    const bool swap = ImageByteOrder(display) != native;
    for (unsigned v = 0; v < 256; ++v) {
      format->red[v] = InChannel(v, visual->red_mask);
      format->green[v] = InChannel(v, visual->green_mask);
      format->blue[v] = InChannel(v, visual->blue_mask);
      if (swap) {
        format->red[v] = __builtin_bswap32(format->red[v]);
        format->green[v] = __builtin_bswap32(format->green[v]);
        format->blue[v] = __builtin_bswap32(format->blue[v]);
      }
    }
  }
  return true;
}

// A server that took no memory of ours for converted pixels is not asked again.
std::atomic<::Display*> g_noSharedConversion{nullptr};

}  // namespace

struct ConvertedPixels {
  ::Display* display = nullptr;
  ConvertedFormat format;
  int width = 0, height = 0;
  std::vector<std::uint32_t> words;  // ours, as last taken
  SharedMemory* memory = nullptr;    // converted, where the server reads them
  std::vector<std::uint32_t> own;    // converted, where the server cannot
  std::uint32_t* Converted() const {
    return memory ? static_cast<std::uint32_t*>(SharedMemoryData(memory)) : const_cast<std::uint32_t*>(own.data());
  }
};

bool Converts(SDL_Window* window) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  return Native(window, display, xwindow) && ConvertedFormatOf(display, xwindow, nullptr);
}

ConvertedPixels* MakeConvertedPixels(SDL_Window* window, int width, int height) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (width <= 0 || height <= 0 || !Native(window, display, xwindow)) return nullptr;
  auto* converted = new ConvertedPixels;
  if (!ConvertedFormatOf(display, xwindow, &converted->format)) {
    delete converted;
    return nullptr;
  }
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  converted->display = display;
  converted->width = width;
  converted->height = height;
  converted->words.assign(count, 0);
  if (g_noSharedConversion != display) {
    converted->memory = MakeSharedMemory(window, count * sizeof(std::uint32_t));
    if (!converted->memory) g_noSharedConversion = display;
  }
  if (!converted->memory) converted->own.assign(count, 0);
  return converted;
}

void FreeConvertedPixels(ConvertedPixels* converted, bool connectionOpen) {
  if (!converted) return;
  FreeSharedMemory(converted->memory, connectionOpen);
  delete converted;
}

int ConvertedWidth(const ConvertedPixels* converted) { return converted ? converted->width : 0; }
int ConvertedHeight(const ConvertedPixels* converted) { return converted ? converted->height : 0; }
const std::uint32_t* ConvertedWords(const ConvertedPixels* converted) {
  return converted ? converted->words.data() : nullptr;
}

namespace {

// The rectangle within the store's pixels; empty where it lies outside them.
ScreenRect Within(const ConvertedPixels& converted, const ScreenRect& r) {
  return {std::max(0, r.left), std::max(0, r.top), std::min(converted.width, r.right),
          std::min(converted.height, r.bottom)};
}

}  // namespace

void TakeConverted(ConvertedPixels* converted, const std::uint32_t* pixels, int stride,
                   const std::vector<ScreenRect>& rects) {
  if (!converted || !pixels) return;
  const ConvertedFormat& f = converted->format;
  std::uint32_t* out = converted->Converted();
  for (const ScreenRect& given : rects) {
    const ScreenRect r = Within(*converted, given);
    for (int y = r.top; y < r.bottom; ++y) {
      const std::uint32_t* from = pixels + static_cast<std::ptrdiff_t>(y) * stride;
      const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(converted->width);
      for (int x = r.left; x < r.right; ++x) {
        const std::uint32_t p = from[x];
        converted->words[row + x] = p;
        out[row + x] = f.red[(p >> 16) & 0xFF] | f.green[(p >> 8) & 0xFF] | f.blue[p & 0xFF];
      }
    }
  }
}

void PutConverted(SDL_Window* window, ConvertedPixels* converted, const std::vector<ScreenRect>& rects) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!converted || !Native(window, display, xwindow) || display != converted->display) return;
  if (converted->memory) {
    PutShared(window, converted->format.depth, converted->memory, converted->width, converted->height,
              converted->width, rects);
    return;
  }
  // Already in the server's order: the X library sends the rows as they are.
  XImage* image = XCreateImage(display, converted->format.visual, static_cast<unsigned>(converted->format.depth),
                               ZPixmap, 0, reinterpret_cast<char*>(converted->Converted()),
                               static_cast<unsigned>(converted->width), static_cast<unsigned>(converted->height), 32,
                               converted->width * 4);
  if (!image) return;
  image->byte_order = ImageByteOrder(display);
  GC gc = XCreateGC(display, xwindow, 0, nullptr);
  for (const ScreenRect& given : rects) {
    const ScreenRect r = Within(*converted, given);
    if (r.Width() > 0 && r.Height() > 0)
      XPutImage(display, xwindow, gc, image, r.left, r.top, r.left, r.top, static_cast<unsigned>(r.Width()),
                static_cast<unsigned>(r.Height()));
  }
  XFreeGC(display, gc);
  image->data = nullptr;  // the store's
  XDestroyImage(image);
  XFlush(display);
}

bool SetConvertedMapPicture(SDL_Window* window, ConvertedPixels* converted) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!converted || !Native(window, display, xwindow) || display != converted->display) return false;
  if (converted->memory)
    return SetSharedMapPicture(window, converted->format.depth, converted->memory, converted->width,
                               converted->height, converted->width);
  return PictureAsBackground(display, xwindow, converted->format.visual, converted->format.depth,
                             converted->Converted(), converted->width, converted->height, converted->width * 4,
                             ImageByteOrder(display));
}

std::string VisualDescription(SDL_Window* window) {
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  XWindowAttributes attributes;
  if (!Native(window, display, xwindow) || !XGetWindowAttributes(display, xwindow, &attributes) ||
      !attributes.visual)
    return "an unknown visual";
  const char* kind = "an unknown class";
  switch (attributes.visual->c_class) {
    case StaticGray: kind = "StaticGray"; break;
    case GrayScale: kind = "GrayScale"; break;
    case StaticColor: kind = "StaticColor"; break;
    case PseudoColor: kind = "PseudoColor"; break;
    case TrueColor: kind = "TrueColor"; break;
    case DirectColor: kind = "DirectColor"; break;
    default: break;
  }
  return "depth " + std::to_string(attributes.depth) + ", " + kind;
}

void KeepErrorsOwn(void* display) {
  std::lock_guard lock(g_ownErrorsMutex);
  g_ownErrors.push_back(static_cast<::Display*>(display));
}

void CloseOwnConnection(void* display) {
  auto* own = static_cast<::Display*>(display);
  {
    std::lock_guard lock(g_ownErrorsMutex);
    std::erase(g_ownErrors, own);
  }
  // Its last sync reads the errors of the last requests made on it.
  t_closing = own;
  XCloseDisplay(own);
  t_closing = nullptr;
}

void EndOnConnectionLoss() {
  static const bool once = [] {
    std::atexit([] { g_exiting = true; });
    return true;
  }();
  (void)once;
  XSetIOErrorHandler(OnConnectionLost);
  XErrorHandler previous = XSetErrorHandler(OnRequestError);
  // Only the handler found the first time is passed on to: the video system's own, installed in
  // between, passes errors on to ours, and passing them back would go round for ever.
  if (previous != OnRequestError && !g_nextErrorHandler) g_nextErrorHandler = previous;
}

bool ConnectionLost() { return g_lost; }

void LeaveConnectionLossToOwner() { t_lossEndedElsewhere = true; }

void EndForLostConnection() { EndWithLostLine(); }

}  // namespace platform::x11

#else
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>

namespace platform::x11 {
bool IsX11(SDL_Window*) { return false; }
std::string DefaultVisualId(SDL_Window*) { return {}; }
void UseDefaultColormap(SDL_Window*) {}
void Flush(SDL_Window*) {}
void Sync(SDL_Window*) {}
void Restack(const std::vector<SDL_Window*>&) {}
std::vector<std::size_t> StackingOf(const std::vector<SDL_Window*>&) { return {}; }
bool ShowWithin(SDL_Window* window, int) {
  SDL_ShowWindow(window);
  return true;
}
void AskToActivate(SDL_Window*, const std::vector<SDL_Window*>&) {}
void HoldSize(SDL_Window*, int, int) {}
bool AskMaximized(SDL_Window*, bool) { return false; }
void SetTransientFor(SDL_Window*, SDL_Window*) {}
void SetShape(SDL_Window*, const std::vector<ScreenRect>*) {}
bool ShapedAwayOnScreen(SDL_Window*, int) { return false; }
bool QueryPointer(SDL_Window*, int&, int&) { return false; }
bool CompositorRunning(SDL_Window*) { return false; }
std::vector<MonitorArea> Monitors(SDL_Window*) { return {}; }
bool ReadScreen(SDL_Window*, const ScreenRect&, std::vector<std::uint32_t>&) { return false; }
bool ScreenPosition(SDL_Window*, int&, int&) { return false; }
bool WindowManagerRunning(SDL_Window*) { return false; }
bool HasInputFocus(SDL_Window*) { return false; }
bool SetInputFocus(SDL_Window* window) { return SDL_SetWindowInputFocus(window) == 0; }
bool InputFocusNowhere(SDL_Window*) { return false; }
bool GrabbedAway(const SDL_SysWMmsg&) { return false; }
unsigned long NextRequestSerial(SDL_Window*) { return 0; }
bool Viewable(SDL_Window*) { return false; }
void Iconify(SDL_Window*, bool) {}
void MapBack(SDL_Window*) {}
void Withdraw(SDL_Window*) {}
DesktopState::XEventRecord RecordOf(const SDL_SysWMmsg&) { return {}; }
DesktopState::Held HeldState(SDL_Window*) { return {}; }
bool HoldersMoved(HolderPlaces&, const SDL_SysWMmsg&, const std::function<std::vector<SDL_Window*>()>&) { return false; }
bool HeldPosition(HolderPlaces&, SDL_Window*, int&, int&) { return false; }
std::uint64_t PlaceRoundTrips() { return 0; }
InputFacts FactsOf(const SDL_SysWMmsg&) { return {}; }
void* XcbConnection(SDL_Window*) { return nullptr; }
void* XlibDisplay(SDL_Window*) { return nullptr; }
std::string DisplayName(SDL_Window*) { return {}; }
void FollowKeyboardChanges(SDL_Window*) {}
void LookUpKeysInLatin1(SDL_Window*) {}
bool IsWindow(SDL_Window*, unsigned long) { return false; }
int ConnectionFd(SDL_Window*) { return -1; }
bool EventsWaiting(SDL_Window*) { return false; }
bool SetMapPicture(SDL_Window*, const void*, int, int, int) { return false; }
void ClearMapPicture(SDL_Window*) {}
struct SharedMemory {};
SharedMemory* MakeSharedMemory(SDL_Window*, std::size_t) { return nullptr; }
void* SharedMemoryData(const SharedMemory*) { return nullptr; }
void FreeSharedMemory(SharedMemory*, bool) {}
int DirectDepth(SDL_Window*) { return 0; }
void PutShared(SDL_Window*, int, const SharedMemory*, int, int, int, const std::vector<ScreenRect>&) {}
bool SetSharedMapPicture(SDL_Window*, int, const SharedMemory*, int, int, int) { return false; }
struct ConvertedPixels {};
bool Converts(SDL_Window*) { return false; }
ConvertedPixels* MakeConvertedPixels(SDL_Window*, int, int) { return nullptr; }
void FreeConvertedPixels(ConvertedPixels*, bool) {}
int ConvertedWidth(const ConvertedPixels*) { return 0; }
int ConvertedHeight(const ConvertedPixels*) { return 0; }
const std::uint32_t* ConvertedWords(const ConvertedPixels*) { return nullptr; }
void TakeConverted(ConvertedPixels*, const std::uint32_t*, int, const std::vector<ScreenRect>&) {}
void PutConverted(SDL_Window*, ConvertedPixels*, const std::vector<ScreenRect>&) {}
bool SetConvertedMapPicture(SDL_Window*, ConvertedPixels*) { return false; }
std::string VisualDescription(SDL_Window*) { return {}; }
void KeepErrorsOwn(void*) {}
void CloseOwnConnection(void*) {}
void EndOnConnectionLoss() {}
bool ConnectionLost() { return false; }
void LeaveConnectionLossToOwner() {}
void EndForLostConnection() { platform::EndOnTheSpot(EXIT_FAILURE); }
}  // namespace platform::x11

#endif
