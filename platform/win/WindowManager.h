#pragma once
// Internal state of the window system, shared by its translation units. Nothing outside
// platform/win includes this.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/display/WindowPixels.h"
#include "platform/gdi/Region.h"
#include "platform/system/HandleTable.h"
#include "platform/win/Window.h"

namespace platform::wm {

// What the desktop's layout typed with a key press (a key message's lPrivate names it): its
// characters in order, or the dead key's own while a sequence stands, and whether AltGr was held.
struct TypedKey {
  std::vector<std::uint32_t> characters;
  bool dead = false;
  bool altGr = false;
};
// Takes what the layout typed with the key message of that number; false for a key the desktop's
// layout did not type (injected, or from a backend without one), which is typed by the US layout.
bool TakeTyped(win::DWORD id, TypedKey& typed);

struct WindowClass {
  std::string name;        // as registered
  std::string key;         // upper-cased for lookup
  win::ATOM atom = 0;
  win::UINT style = 0;
  win::WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  win::HINSTANCE instance = nullptr;
  win::HICON icon = nullptr;
  win::HICON iconSm = nullptr;
  win::HCURSOR cursor = nullptr;
  win::HBRUSH background = nullptr;
  std::string menuName;
  std::vector<win::BYTE> extra;
  bool system = false;
  int windows = 0;  // live windows of the class; a class in use cannot be unregistered
};

struct Window;

// The pixels of a top-level window and what of them the screen has not yet seen.
// The most pixels a window's store holds (a window of 16384 x 16384): beyond, the window draws
// nowhere instead of asking for memory no screen could show.
inline constexpr std::int64_t kMaxStorePixels = std::int64_t{1} << 28;

struct BackingStore {
  platform::WindowPixels pixels;
  int width = 0;
  int height = 0;
  // The size last refused, so that it is refused (and said) once: -1 while none is.
  int refusedWidth = -1;
  int refusedHeight = -1;
  Region dirty;  // in window coordinates
  SurfaceId surface = 0;
  // A hidden window's store holds no pixels; DCs into it still have somewhere to point.
  PixelBuffer Buffer() {
    static std::uint32_t none = 0;
    return {pixels.empty() ? &none : pixels.data(), width, height, width};
  }
};

struct Window {
  win::HWND handle = nullptr;
  WindowClass* cls = nullptr;
  win::WNDPROC proc = nullptr;
  win::DWORD style = 0;
  win::DWORD exStyle = 0;
  std::string text;
  win::HWND parent = nullptr;   // null for top-level windows
  win::HWND owner = nullptr;
  bool messageOnly = false;
  std::vector<win::HWND> children;  // z-order, topmost first
  win::RECT rect;                   // in the parent's client coordinates, screen for top-level
  win::RECT client;                 // client area in window coordinates (origin at rect's top-left)
  win::LONG_PTR id = 0;             // child id, or the menu of a top-level window
  win::LONG_PTR userData = 0;
  std::vector<win::BYTE> extra;
  std::map<std::string, win::HANDLE> props;
  win::HINSTANCE instance = nullptr;
  win::DWORD threadId = 0;

  // Painting state, in window coordinates.
  Region update;
  bool erasePending = false;
  bool framePending = false;  // the non-client area needs WM_NCPAINT
  bool internalPaint = false;
  bool inPaint = false;
  bool redrawOff = false;     // WM_SETREDRAW FALSE

  bool destroying = false;
  bool created = false;       // WM_NCCREATE has returned TRUE
  int showState = 0;          // SW_ state last applied: normal, minimized, maximized
  win::RECT normalRect;       // restored position while minimized or maximized
  bool restoreMaximized = false;  // minimized from maximized: a restore maximizes it again
  win::HWND hiddenWith = nullptr;       // hidden as that window was minimized: shown again as it is restored
  win::HWND activeAtMinimize = nullptr;  // the window of its group (itself or one hidden with it) active as it was minimized

  std::unique_ptr<BackingStore> store;
  std::unique_ptr<Region> windowRgn;    // SetWindowRgn, in window coordinates
  platform::LayerAttributes layer;      // layered-window attributes of a top-level window
  bool layered = false;
  bool layeredContent = false;          // its pixels were given by UpdateLayeredWindow, not painted
  bool ncActive = false;                // WM_NCACTIVATE state: the caption is drawn active
  win::WORD uiState = 0;                // keyboard cues hidden (UISF_ flags)
  win::HICON bigIcon = nullptr;         // WM_SETICON's, not owned
  win::HICON smallIcon = nullptr;
  win::LRESULT ncPressed = 0;           // caption button shown pressed  // top-level windows that are not message-only
  bool noInputContext = false;          // ImmAssociateContext(hwnd, nullptr): no input method in it

  bool Visible() const { return (style & win::WS_VISIBLE) != 0; }
  bool IsChild() const { return (style & win::WS_CHILD) != 0 && parent != nullptr; }
  int Width() const { return rect.right - rect.left; }
  int Height() const { return rect.bottom - rect.top; }
};

struct Timer {
  win::HWND hwnd = nullptr;
  win::UINT_PTR id = 0;
  win::UINT interval = 0;
  win::TIMERPROC proc = nullptr;
  std::uint64_t due = 0;
  bool posted = false;  // a WM_TIMER for it is waiting to be taken
  std::uint64_t sequence = 0;  // order of creation, for timers due at once
};

struct SentMessage {
  win::HWND hwnd;
  win::UINT msg;
  win::WPARAM wParam;
  win::LPARAM lParam;
  win::LRESULT result = 0;
  bool done = false;
  bool notify = false;  // SendNotifyMessage: nobody waits for the result
  std::uint32_t senderThread = 0;
};

// One message queue per thread that uses the window system.
struct ThreadQueue {
  win::DWORD threadId = 0;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<win::MSG> posted;
  std::deque<win::MSG> input;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool quitPending = false;
  int quitCode = 0;
  bool ended = false;  // the thread has ended: nothing sent to it is taken any more
  // Set by the owner when it makes its first surface, read by every thread that posts to it (to
  // wake the display's wait rather than the condition): a post before the owner sleeps is seen by
  // the owner's look at its queue, taken under the lock, and one after sees this set.
  std::atomic<bool> displayThread{false};
  // In MsgWaitForMultipleObjects on objects: what arrives must wake the objects' wait as well.
  std::atomic<bool> waitingOnObjects{false};
  std::vector<Timer> timers;
  std::uint64_t timerSequence = 0;
  // What the thread is processing now, for InSendMessage and GetMessageTime.
  SentMessage* currentSent = nullptr;
  win::DWORD lastMessageTime = 0;
  win::DWORD lastMessagePos = 0;
};

// The table of windows; all access happens on the thread that owns a window, except for the
// posting functions, which only take the queue's lock.
HandleTable<Window>& Windows();
Window* Find(win::HWND hwnd);
// As Find, and sets ERROR_INVALID_WINDOW_HANDLE when the handle is stale or foreign.
Window* Get(win::HWND hwnd);
// The thread of a window, safe to ask from any thread while the window may be destroyed; 0 (and
// ERROR_INVALID_WINDOW_HANDLE) when the handle is stale.
win::DWORD ThreadOfWindow(win::HWND hwnd);
// Whether the calling thread has created windows that still stand.
bool CurrentThreadOwnsWindows();

ThreadQueue& CurrentQueue();
ThreadQueue* QueueOf(win::DWORD threadId);
void WakeQueue(ThreadQueue& q);

WindowClass* FindClass(const std::string& name);
void RegisterSystemClasses();

// Top-level windows, topmost first.
std::vector<win::HWND>& TopLevels();

// Takes the desktop's stacking of the surfaces listed (topmost first) for the top-level windows
// that show them, where another program restacked them; the topmost band and owned windows above
// their owners stand, and the surfaces follow.
void FollowDesktopStacking(const std::vector<platform::SurfaceId>& topToBottom);

// The window the mouse finds under a screen point, with its hit-test code (may be null).
win::HWND WindowUnderPoint(win::POINT pt, win::LRESULT* hit);

// Geometry helpers (window coordinates are relative to the window rect's top-left).
win::RECT ScreenRect(const Window& w);
win::POINT ClientOriginOnScreen(const Window& w);
Window* TopLevelOf(Window* w);
// The window's rectangle, or its client area, in its top-level window's coordinates.
win::RECT RectInTop(const Window& w, bool clientOnly);
// What the window covers of its parent's client area (of the screen for a top-level window): its
// rectangle, within its window region when it has one.
Region ShapeInParent(const Window& w);
// Where the window can be seen within its top-level's backing store, in top-level coordinates.
Region VisibleRegion(Window& w, bool clientOnly, bool clipChildren, bool clipSiblings);

// Non-client metrics.
win::RECT NonClientInsets(win::DWORD style, win::DWORD exStyle, bool menu);
// The menu bar's height of a top-level window, set once menus exist; null means no menu bars.
extern int (*NonClientMenuHeight)(const Window&);
win::RECT DefaultClientRect(const Window& w, const win::RECT& windowRect);
void RecalcClient(Window& w);

// Painting.
void InvalidateWindowArea(Window& w, const Region& area, bool erase, bool includeChildren, bool frame);
void MarkDirty(Window& top, const Region& area);
void PresentAll();
// A top-level window holds pixels while it is shown (or while UpdateLayeredWindow gave them):
// made at its first show, given back when it hides.
void EnsureBackingStore(Window& w);
// Zero pixels for a top-level window's store, in the display's memory once it is open. Throws
// std::bad_alloc.
platform::WindowPixels NewStorePixels(std::size_t count);
void ReleaseBackingStore(Window& w);
// The top level's pixels were made anew: DCs still held into the old ones follow their windows.
void RetargetWindowDcs(Window& top);
bool FindPaintWindow(win::DWORD threadId, win::HWND filter, win::HWND& out);
// Told of every change that may give a window something to paint or bring one that has into view
// (an invalidation, an internal paint, a window shown, its style or redraw set): until then, a thread
// whose last walk found nothing to paint finds nothing again without walking its windows.
void NotePaintMayBeDue();
void SendPaintMessages(Window& w, bool recurse);

// Hit testing beyond the rectangle: the window region (window coordinates) and the surface's
// colour key (screen coordinates).
bool WindowRegionHit(const Window& w, win::POINT windowPt);
bool SurfaceHit(const Window& top, win::POINT screenPt);

// Activation and focus follow windows being shown, hidden, disabled and destroyed.
void OnWindowShown(win::HWND hwnd);
// The desktop brought forward a window a modal one disables (a click on it, the task bar's
// activation, a restore): the window its owner made active last takes the activation and comes up
// above it, as on the platform stood in for.
void ActivateInsteadOfDisabled(win::HWND disabled);
void OnWindowHidden(win::HWND hwnd);
void OnWindowDisabled(win::HWND hwnd);

// Input from the display.
void PumpDisplay(ThreadQueue& q);
void PlaceInputMessage(const win::MSG& msg);
// Where the pointer is, asked of the desktop: it moves unseen while no window of ours is under
// it (a window minimised), and a window that comes back must not answer a place it left long ago.
// A change is routed as a move of the mouse, as the platform tells windows that appear or go from
// under a cursor standing still.
void FollowPointer();
// A mouse message taken while a window held the capture, routed again as the desktop's input is
// once the capture is gone: to the window under it, client or non-client as it lands there.
void RouteMouseAgain(const win::MSG& msg);
win::POINT CursorPosition();
void EnsureSurface(Window& w);
platform::SurfaceFlags SurfaceFlagsOf(const Window& w);
void SyncSurfaceFlags(Window& w);
void ApplySurfaceAttributes(Window& w);

// The caret hides while its window paints (set once the caret exists).
void HideCaretForPaint(win::HWND hwnd, bool hide);

// The input method (Ime.cpp). What it composes, for the window that was told a composition began
// and not yet that it ended.
struct Composition {
  std::string text;  // UTF-8
  int caret = 0;     // characters of the text before the input method's caret
  win::HWND window = nullptr;
};
Composition& ThreadComposition();
// The caret was made or moved (or destroyed: a null window): the input method opens its candidates
// by it.
void FollowCaret(win::HWND hwnd, const win::RECT& caretInClient);
// A window moved, was sized or shown: a caret in it, or in a window within it, may stand elsewhere.
void CaretWindowMoved(win::HWND hwnd);
// The input method's candidates keep off the whole of a box of one line: `box` (the window with the
// caret, or one that frames it, such as a combo box), as it stands now.
void KeepCandidatesOff(win::HWND caretWindow, win::HWND box);
// Whether the window takes the input method: a window of the calling thread that keeps its input
// context.
bool HasInputContext(win::HWND hwnd);
// The keyboard focus moved, or its window's input context was taken or given back: the display is
// told whether keys go to the input method.
void FocusInputContext();

// Non-client drawing and the default handling DefWindowProc delegates to.
win::RECT CaptionRect(const Window& w);
win::RECT CaptionButtonRect(const Window& w, win::LRESULT which);
int CaptionFitWidth(const std::string& text, win::DWORD style, win::DWORD exStyle);
bool IsActiveFrame(const Window& w);
void PaintNonClient(Window& w, win::HDC dc);
win::LRESULT NonClientHitTest(Window& w, win::POINT screen);
extern void (*NonClientMenuPainter)(Window&, win::HDC);
extern void (*NonClientScrollPainter)(Window&, win::HDC);
inline bool HasCaptionStyle(win::DWORD style) { return (style & win::WS_CAPTION) == win::WS_CAPTION; }
win::LRESULT DefSysCommand(Window& w, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT DefSetCursor(Window& w, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT DefNonClientMouse(Window& w, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT DefKeyboard(Window& w, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
// The keyboard cues a top-level window starts with: focus frames and underlines hidden until the
// keyboard is used, unless the user asked to see them always.
win::WORD InitialUiState();
// WM_CHANGEUISTATE, WM_UPDATEUISTATE and WM_QUERYUISTATE.
win::LRESULT DefUiState(Window& w, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// Hooks around message retrieval: the get-message hook may change the message; the mouse and
// keyboard hooks may swallow input (true).
void RunGetMessageHooks(win::MSG& msg, bool remove);
bool RunInputHooks(const win::MSG& msg, bool remove);
// The thread's queue has run dry: WH_FOREGROUNDIDLE hooks run (never inside one another).
bool HasForegroundIdleHooks();
void RunForegroundIdleHooks();
// Makes the calling thread's hook chains now rather than at its first window's first message.
void MakeThreadHookChains();
// A pending hover notification's time (platform clock), or UINT64_MAX.
std::uint64_t HoverDeadline();
// Whether the Alt release being handled followed its press with nothing in between, so that it
// enters the menu; true once per such release.
bool TakeAltReleasedAlone();
void CheckHover();

// Where later parts of the window system plug in: the move and size loops, the window menu,
// caption button tracking, the caret and the standard window classes.
extern win::LRESULT (*SizeMoveLoop)(Window&, win::WPARAM, win::LPARAM);
extern win::LRESULT (*KeyMenu)(Window&, win::WPARAM, win::LPARAM);
extern void (*CaptionButtonLoop)(Window&, win::LRESULT);
extern void (*HideCaretHook)(win::HWND, bool);
extern void (*SystemClassRegistrar)();

void ForgetWindowInput(win::HWND hwnd);
void ForgetWindowPaint(win::HWND hwnd);
void ForgetWindowTimers(win::HWND hwnd, win::DWORD threadId);

// The MDI client: its class procedure, children joining and leaving it, a click activating the
// child it lands in, and where a minimized child lies.
extern win::WNDPROC MdiClientProc;
void MdiChildCreated(win::HWND child);
void MdiChildDestroying(win::HWND child);
void MdiActivateOnClick(win::HWND target);
win::RECT MdiIconSlot(win::HWND child);
// A frame's menu bar replaced, or a menu about to be destroyed.
void MdiFrameMenuChanged(win::HWND frame);
void MdiMenuDestroying(win::HMENU menu);

// Destruction clean-up in other modules.
void ForgetWindow(win::HWND hwnd);

// Sends a message to a window procedure with the hooks of the calling thread.
win::LRESULT CallProc(Window& w, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
// The message hooks, once installed, run around every window procedure call.
extern win::LRESULT (*ProcHook)(Window&, win::UINT, win::WPARAM, win::LPARAM);

}  // namespace platform::wm
