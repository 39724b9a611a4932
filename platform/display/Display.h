#pragma once
// What the window system needs of the screen: one native surface per top-level window, the
// screen's input, and a way to sleep until something happens. Two backends implement it:
// `sdl` (real windows) and `headless` (a virtual screen for tests).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/PixelBuffer.h"
#include "platform/display/WindowPixels.h"

namespace platform {

using SurfaceId = std::uint64_t;

struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// One monitor of the desktop: where it stands on the screen, and the part of it the desktop's
// panels leave to windows.
struct MonitorArea {
  ScreenRect bounds;
  ScreenRect work;
  friend bool operator==(const MonitorArea&, const MonitorArea&) = default;
};

enum class CursorShape { Arrow, IBeam, Wait, Cross, UpArrow, SizeNWSE, SizeNESW, SizeWE, SizeNS, SizeAll, No, Hand, AppStarting, Help, Hidden, Image };

// A colour cursor of the program's own (from its cursor resources): straight, not premultiplied,
// 0xAARRGGBB pixels, row 0 at the top, and the hot spot within them.
struct CursorImage {
  int width = 0, height = 0;
  int hotX = 0, hotY = 0;
  std::vector<std::uint32_t> pixels;
};

struct SurfaceFlags {
  bool topmost = false;
  bool toolWindow = false;  // kept off the task bar
  bool owned = false;       // owned by another window: kept off the task bar too
  bool appWindow = false;   // forced onto the task bar
  bool popup = false;       // menus, hints, drop-downs: never take the native focus
  SurfaceId owner = 0;      // the owner's surface, if it has one: the desktop keeps this one above it
};

// How a layered window mixes with what lies below it.
struct LayerAttributes {
  bool layered = false;
  std::uint8_t alpha = 255;       // constant alpha, used when useAlpha
  bool useAlpha = false;
  bool useColorKey = false;
  std::uint32_t colorKey = 0;     // 0x00RRGGBB pixel value that is transparent to eye and mouse
  bool perPixelAlpha = false;     // the surface's pixels carry premultiplied alpha in their top byte
};

enum class InputKind {
  MouseMove, MouseDown, MouseUp, MouseWheel,
  KeyDown, KeyUp, Text,
  CloseRequest,   // the desktop asks the surface to close
  Exposed,        // the native window needs its pixels again
  FocusIn, FocusOut,
  Moved,          // the native window was moved by the desktop (x, y hold the new top-left)
  Restacked,      // the desktop stacks the surfaces otherwise than the window system did (order)
  Grabbed,        // the desktop took the keyboard or the mouse for a while (a window manager's binding)
  PointerTaken,   // the buttons held here went up elsewhere: another program took the mouse while they were
                  // held (a screen locker), or the desktop says none is held and their release never came
  Quit,           // the desktop session ends
  Minimized,      // the desktop minimised (iconified) the surface: a window manager's own way, or the surface's owner's
  Restored,       // the desktop showed a minimised surface again (a task bar, Alt+Tab, a map by another client)
  Resized,        // the desktop gave the native window another size (its maximise or fullscreen, or either taken
                  // back): x, y hold its top-left, width and height its size
  Composition     // the input method's text being composed changed (text; empty: the composition ended)
};

enum MouseButton { kButtonLeft = 1, kButtonMiddle = 2, kButtonRight = 3, kButtonX1 = 4, kButtonX2 = 5 };

// Modifier bits in InputEvent::modifiers.
enum Modifier : unsigned { kModShift = 1, kModCtrl = 2, kModAlt = 4, kModCapsLock = 8, kModNumLock = 16 };

struct BeepSound {
  static constexpr unsigned kToneBeep = 0xFFFFFFFE;
  unsigned kind = 0;
  unsigned frequency = 880;
  unsigned durationMs = 150;
  friend bool operator==(const BeepSound&, const BeepSound&) = default;
};

// A sound asked of the desktop: a system sound's alias or a wave file's path (empty: stop any
// sound), with the flags the program gave.
struct SoundRequest {
  std::string name;
  unsigned flags = 0;
  bool alias = false;  // name is a system sound's alias, not a file
  friend bool operator==(const SoundRequest&, const SoundRequest&) = default;
};

struct InputEvent {
  InputKind kind = InputKind::MouseMove;
  SurfaceId surface = 0;     // the surface the desktop delivered it to, 0 when none
  int x = 0, y = 0;          // screen coordinates of the mouse (MouseMove/Down/Up/Wheel, Moved, Resized)
  int width = 0, height = 0; // Resized: the size the desktop gave the native window
  int button = 0;            // MouseButton for MouseDown/MouseUp
  int wheelDelta = 0;        // multiples of 120, positive away from the user
  unsigned vk = 0;           // virtual-key code for KeyDown/KeyUp
  unsigned scanCode = 0;
  bool repeat = false;       // KeyDown generated by auto-repeat
  bool extended = false;     // extended key (right Ctrl/Alt, arrows, Insert, ...)
  bool altGr = false;        // right Alt's KeyDown/KeyUp where the layout makes it AltGr, its third level's shift
  // KeyDown: the desktop's layout said what the press types, in `text` (empty: no printable
  // character), with its group, dead keys and Compose sequences applied. Where it did not (a
  // backend that knows no layout), the window system types the key by the US layout.
  bool layoutTyped = false;
  // KeyDown with layoutTyped: the press began or went on with a dead-key or Compose sequence; `text`
  // holds the dead key's own character, if any, and nothing is typed yet.
  bool deadKey = false;
  std::string text;          // UTF-8 for Text and Composition; what a KeyDown types (layoutTyped)
  int textCaret = 0;         // Composition: the characters of text before the input method's caret
  unsigned modifiers = 0;    // Modifier bits at the time of the event
  std::uint64_t timeMs = 0;  // platform clock when it happened
  // The desktop's own time stamp of a press, in milliseconds of its clock (the X server's, which
  // wraps), when it gives one: 0 where it does not. Double clicks are told by it, since input may
  // be taken long after it was made.
  std::uint32_t madeMs = 0;
  std::vector<SurfaceId> order;  // Restacked: the surfaces as the desktop stacks them, topmost first
};

class Display {
 public:
  virtual ~Display() = default;

  virtual std::string Name() const = 0;
  // The whole desktop: every monitor.
  virtual ScreenRect ScreenBounds() const = 0;
  // The work area: the screen less the desktop's panels.
  virtual ScreenRect WorkArea() const = 0;
  // The monitors as the desktop has them now, the primary first; never empty. A desktop of one
  // monitor is the screen and its work area.
  virtual std::vector<MonitorArea> Monitors() const { return {MonitorArea{ScreenBounds(), WorkArea()}}; }

  virtual SurfaceId CreateSurface(const ScreenRect& bounds, const SurfaceFlags& flags) = 0;
  virtual void DestroySurface(SurfaceId id) = 0;
  virtual void SetBounds(SurfaceId id, const ScreenRect& bounds) = 0;
  virtual void SetVisible(SurfaceId id, bool visible) = 0;
  // Whether the desktop can minimise a window and give it back: a window manager that iconifies.
  // Where none runs, nobody could restore an iconified window, so nothing is minimised there.
  virtual bool CanMinimize() const = 0;
  // Minimises (iconifies) a surface the window system holds shown, as the desktop does its own:
  // the window stays listed and the program runs on. It stays visible in the display's sense until
  // hidden; Restore, or the desktop (which says so with Restored), shows it again. Nothing where
  // the desktop cannot minimise.
  virtual void Minimize(SurfaceId id) = 0;
  virtual void Restore(SurfaceId id) = 0;
  // Asks the desktop to maximise a shown surface (or to give it back the size it had before): true
  // where the desktop does it (a window manager runs), which then tells the size it gave with
  // Resized; false where the window system is to size it itself.
  virtual bool Maximize(SurfaceId /*id*/, bool /*maximized*/) { return false; }
  virtual void SetTitle(SurfaceId id, const std::string& utf8) = 0;
  // Stacking of every surface, topmost first. Surfaces not listed keep their relative order below.
  virtual void Restack(const std::vector<SurfaceId>& topToBottom) = 0;
  virtual void SetFlags(SurfaceId id, const SurfaceFlags& flags) = 0;
  virtual void SetLayer(SurfaceId id, const LayerAttributes& layer) = 0;
  // The window region in surface coordinates; an empty list means the whole rectangle.
  virtual void SetShape(SurfaceId id, const std::vector<ScreenRect>& rects) = 0;
  // Gives the native window the input focus, as far as the desktop allows. True when the focus
  // was asked for, so that a FocusIn for the surface is to come unless it already had the focus.
  virtual bool Activate(SurfaceId id) = 0;

  // Memory for a window's backing store of `count` pixels, zero at start, for any surface of this
  // display. Where the display shares it with the desktop, a present of it sends no pixels and
  // copies none. Throws std::bad_alloc.
  virtual WindowPixels MakeWindowPixels(std::size_t count) { return WindowPixels(count); }
  // Shows the parts of `pixels` (the window's backing store, same size as its bounds) that changed.
  virtual void Present(SurfaceId id, const PixelBuffer& pixels, const std::vector<ScreenRect>& dirty) = 0;

  // Sleeps until an input event is pending, Wake() is called, or timeoutMs passes (-1: no limit).
  // Returns true when an event may be pending.
  virtual bool Wait(int timeoutMs) = 0;
  // Takes the next pending input event without waiting.
  virtual bool Poll(InputEvent& event) = 0;
  // Ends a Wait from any thread.
  virtual void Wake() = 0;

  // Where typed text goes: the caret's rectangle in the surface's coordinates, so that the
  // desktop's input method opens its candidates beside it (below, or above where there is no
  // room). The display tells the input method again when the surface or the keyboard moves;
  // without an input method nothing is said to anyone.
  virtual void SetTextInputArea(SurfaceId /*id*/, const ScreenRect& /*caret*/) {}
  // Whether keys go to the desktop's input method at all: off while the keyboard focus is in a
  // window that takes none (a password box, a read-only box), where a composition or its
  // candidates would show what is typed. On until told otherwise.
  virtual void SetTextInputEnabled(bool /*enabled*/) {}

  virtual void SetCursor(CursorShape shape) = 0;
  // Shows a colour cursor; the caller keeps the image alive while the display may show it.
  virtual void SetCursorImage(std::shared_ptr<const CursorImage> image) = 0;
  virtual void GetMousePosition(int& x, int& y) const = 0;
  virtual void WarpMouse(int x, int y) = 0;
  // True where the desktop composites alpha, so layered alpha can be seen in a screenshot.
  virtual bool SupportsTranslucency() const = 0;

  // A beep: `kind` is MessageBeep's type (0xFFFFFFFF the simple beep), or kToneBeep for a tone of
  // the given frequency and length (Beep).
  virtual void Beep(const BeepSound& sound) = 0;
  // Plays a wave file, or stops what plays for an empty name; false when nothing could be played.
  // Linux has no system sounds, so an alias plays nothing.
  virtual bool PlaySound(const SoundRequest& sound) = 0;

  // The desktop clipboard as UTF-8 text; backends without one keep it in memory. Nothing when
  // there is no text to be had: no owner, none it gives as text, or no answer from it in time. A
  // paste must then leave the edit as it is, not take the text for "".
  virtual std::optional<std::string> ClipboardText() const = 0;
  virtual void SetClipboardText(const std::string& utf8) = 0;
};

// Headless extras for tests: injected input goes through the same queue as real input, and the
// composed screen can be read and saved.
class HeadlessControl {
 public:
  virtual ~HeadlessControl() = default;
  virtual void SetScreenSize(int width, int height) = 0;
  // Splits the screen into monitors, the primary first (each one's work area its whole bounds
  // unless given); none: the screen is one monitor again.
  virtual void SetMonitors(const std::vector<MonitorArea>& monitors) = 0;
  // Whether the virtual desktop minimises as one with a window manager does (the default) or, as a
  // bare server, cannot.
  virtual void SetCanMinimize(bool can) = 0;
  virtual void InjectMouseMove(int x, int y) = 0;
  virtual void InjectMouseButton(int button, bool down) = 0;
  virtual void InjectWheel(int delta) = 0;
  virtual void InjectKey(unsigned vk, bool down) = 0;
  virtual void InjectText(const std::string& utf8) = 0;
  // The input method composing `utf8` (empty: the composition committed or cancelled), its caret
  // after `caret` characters of it.
  virtual void InjectComposition(const std::string& utf8, int caret) = 0;
  virtual void InjectEvent(const InputEvent& event) = 0;
  // The whole screen composed in z-order, layered alpha and colour keys applied.
  virtual std::vector<std::uint32_t> ComposeScreen(int& width, int& height) const = 0;
  // One pixel of it, composed alone: reading a point costs no whole screen. Nothing off the screen.
  virtual std::optional<std::uint32_t> ComposePixel(int x, int y) const = 0;
  // The last presented pixels of one surface.
  virtual std::vector<std::uint32_t> SurfacePixels(SurfaceId id, int& width, int& height) const = 0;
  virtual bool SaveScreenshot(const std::string& pngPath) const = 0;
  virtual bool SaveSurfaceScreenshot(SurfaceId id, const std::string& pngPath) const = 0;
  // The topmost visible surface under a screen point, honouring shapes and colour keys.
  virtual SurfaceId SurfaceAt(int x, int y) const = 0;
  // The cursor last set, the surface holding the keyboard focus (0: none), and the rectangles
  // passed to the last Present of a surface, so tests can see that only what changed was shown.
  virtual CursorShape Cursor() const = 0;
  // The colour cursor last set (while Cursor() is CursorShape::Image), else nullptr.
  virtual std::shared_ptr<const CursorImage> CursorImageShown() const = 0;
  virtual SurfaceId FocusedSurface() const = 0;
  // Where the program last told the input method its caret stands, on the screen; nothing before
  // it said.
  virtual std::optional<ScreenRect> TextInputArea() const = 0;
  // Whether the program last told the input method to take keys (true before it said).
  virtual bool TextInputEnabled() const = 0;
  virtual std::vector<ScreenRect> LastPresented(SurfaceId id) const = 0;
  // Every beep so far, oldest first, so tests can see that (and how) the program beeped.
  virtual std::vector<BeepSound> Beeps() const = 0;
  virtual void ClearBeeps() = 0;
  // The visible surfaces the desktop would give a task-bar button, and what a surface was made as.
  virtual std::vector<SurfaceId> TaskBarSurfaces() const = 0;
  virtual SurfaceFlags Flags(SurfaceId id) const = 0;
  // Every sound asked for so far, oldest first.
  virtual std::vector<SoundRequest> Sounds() const = 0;
  virtual void ClearSounds() = 0;
};

// No screen to show windows on: no desktop, or one that does not answer. The message says which.
class DisplayUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether the desktop gives a surface a task-bar button of its own: an application window always,
// otherwise a window neither owned nor a tool window; menus and hints never.
inline bool OnTaskBar(const SurfaceFlags& f) { return !f.popup && (f.appWindow || (!f.owned && !f.toolWindow)); }

// Whether a press of the left button at a point of the screen lies on the close box the window
// system draws on the surface's window (under a skin it is the only one). The window system sets
// the test; a backend asks it when it must recognise a click there as a request to close while
// the window system cannot hear input (during a pause). Without a test nothing is a close box.
void SetCloseBoxTest(std::function<bool(SurfaceId id, int x, int y)> test);
bool OnCloseBox(SurfaceId id, int x, int y);

// The display the window system uses. Created on first use from VW_DISPLAY ("sdl" or "headless");
// the program defaults to sdl, test programs install headless first. Throws DisplayUnavailable.
Display& CurrentDisplay();
bool HasDisplay();
void InstallDisplay(std::unique_ptr<Display> display);
// Destroys the installed display (tests use this between cases).
void ResetDisplay();
// Counts the displays installed and reset: what the window system keeps of one display's input
// devices (keys held, the last button press) ends with it.
std::uint64_t DisplayGeneration();

std::unique_ptr<Display> CreateHeadlessDisplay(int width = 1920, int height = 1080);
std::unique_ptr<Display> CreateSdlDisplay();
// For tests that hold an SDL display's end at its first step: called on the thread that destroys
// it, once it hears no more requests to end and its pauses' watch is gone, before anything else of
// it goes. Null removes it.
void SetSdlTeardownHook(void (*hook)());
// Begins opening the display that the environment names (as CurrentDisplay would) on a thread of
// its own, and runs `alongside` on another: the program's start goes on meanwhile, and its first
// use of the display takes the connection, waiting for both threads if need be, or what kept the
// connection from being made. Only the program calls it; test programs install their display. For any display but SDL
// it does nothing (nor runs `alongside`).
void BeginOpeningDisplay(std::function<void()> alongside = {});
void BeginOpeningSdlDisplay(std::function<void()> alongside);
// Writes what the display that the environment names is to find in the environment as it starts
// (SDL reads some of its settings nowhere else), keeping the desktop's own values for the platform
// (DesktopVariable). The environment is written only while the process runs no other thread:
// adding a variable may move the environment's array and free the old one while another thread
// reads it, and every library reads it. The program calls this first thing in main, before its
// first thread, and says so: the start is prepared there whatever the kernel shows of the process
// (where a sandbox masks /proc, it shows nothing). A display opened without that (a test's) calls
// it itself, asking the kernel: where the process runs other threads by then, or the kernel does
// not say, the environment is left as it is. Once for the process; nothing writes the environment
// back, and the program starts no other program that would inherit it.
enum class ProcessThreads {
  AskTheKernel,
  OnlyThisOne,  // the caller runs before the process's first thread is begun
};
void PrepareDisplayEnvironment(ProcessThreads threads = ProcessThreads::AskTheKernel);
void PrepareSdlEnvironment(ProcessThreads threads = ProcessThreads::AskTheKernel);
// The headless controls of the current display, or nullptr when it is not headless.
HeadlessControl* Headless();

// Writes 0x00RRGGBB pixels (or premultiplied ARGB when `alpha`) as a PNG file.
bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height, int stride, bool alpha = false);

}  // namespace platform
