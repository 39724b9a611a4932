// Real windows through SDL: one borderless native window per top-level window. The window system
// draws every pixel itself, frames included; this backend only shows them and reports input.
// SDL must be driven from the thread that created the display; only Wake may come from others.
#include <SDL.h>
#include <locale.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <exception>
#include <thread>
#include <mutex>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/display/DesktopState.h"
#include "platform/display/Display.h"
#include "platform/display/InputMethodBus.h"
#include "platform/display/KeyPath.h"
#include "platform/display/KeyboardLayout.h"
#include "platform/display/KeymapWatch.h"
#include "platform/display/QuitSignals.h"
#include "platform/display/SdlAudio.h"
#include "platform/display/SdlDisplay.h"
#include "platform/display/SdlLibrary.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/X11Clipboard.h"
#include "platform/display/X11Native.h"
#include "platform/system/Clock.h"
#include "platform/system/Pauses.h"
#include "platform/system/Sync.h"

namespace platform {
namespace {

// Virtual key, scan code and extended flag of an SDL key, as a US keyboard reports them.
vk::KeyCode TranslateKey(const SDL_Keysym& key) {
  SDL_Scancode sc = key.scancode;
  // Letters and digits follow the layout, as virtual keys do; the rest is positional.
  if (key.sym >= 'a' && key.sym <= 'z') return vk::DescribeKey(static_cast<unsigned>(key.sym - 'a' + 'A'));
  if (key.sym >= '0' && key.sym <= '9' && !(sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0))
    return vk::DescribeKey(static_cast<unsigned>(key.sym));
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return vk::DescribeKey('A' + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return vk::DescribeKey('1' + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return vk::DescribeKey(vk::kF1 + (sc - SDL_SCANCODE_F1));
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24)
    return vk::DescribeKey(vk::kF1 + 12 + (sc - SDL_SCANCODE_F13));

  // The keypad: digits with Num Lock on, navigation keys with it off; either way the keypad's
  // own scan codes, never extended.
  static constexpr struct {
    SDL_Scancode sc;
    unsigned numpad, nav;
  } kKeypad[] = {
      {SDL_SCANCODE_KP_0, vk::kNumpad0, vk::kInsert},     {SDL_SCANCODE_KP_1, vk::kNumpad0 + 1, vk::kEnd},
      {SDL_SCANCODE_KP_2, vk::kNumpad0 + 2, vk::kDown},   {SDL_SCANCODE_KP_3, vk::kNumpad0 + 3, vk::kNext},
      {SDL_SCANCODE_KP_4, vk::kNumpad0 + 4, vk::kLeft},   {SDL_SCANCODE_KP_5, vk::kNumpad0 + 5, vk::kClear},
      {SDL_SCANCODE_KP_6, vk::kNumpad0 + 6, vk::kRight},  {SDL_SCANCODE_KP_7, vk::kNumpad0 + 7, vk::kHome},
      {SDL_SCANCODE_KP_8, vk::kNumpad0 + 8, vk::kUp},     {SDL_SCANCODE_KP_9, vk::kNumpad0 + 9, vk::kPrior},
      {SDL_SCANCODE_KP_PERIOD, vk::kDecimal, vk::kDelete},
  };
  for (const auto& k : kKeypad) {
    if (k.sc != sc) continue;
    vk::KeyCode code = vk::DescribeKey(k.numpad);
    if (!(key.mod & KMOD_NUM)) code.vk = k.nav;
    return code;
  }

  unsigned v = 0;
  switch (sc) {
    case SDL_SCANCODE_0: v = '0'; break;
    case SDL_SCANCODE_RETURN: v = vk::kReturn; break;
    case SDL_SCANCODE_ESCAPE: v = vk::kEscape; break;
    case SDL_SCANCODE_BACKSPACE: v = vk::kBack; break;
    case SDL_SCANCODE_TAB: v = vk::kTab; break;
    case SDL_SCANCODE_SPACE: v = vk::kSpace; break;
    case SDL_SCANCODE_MINUS: v = vk::kOemMinus; break;
    case SDL_SCANCODE_EQUALS: v = vk::kOemPlus; break;
    case SDL_SCANCODE_LEFTBRACKET: v = vk::kOem4; break;
    case SDL_SCANCODE_RIGHTBRACKET: v = vk::kOem6; break;
    case SDL_SCANCODE_BACKSLASH: v = vk::kOem5; break;
    case SDL_SCANCODE_NONUSHASH: v = vk::kOem5; break;
    case SDL_SCANCODE_SEMICOLON: v = vk::kOem1; break;
    case SDL_SCANCODE_APOSTROPHE: v = vk::kOem7; break;
    case SDL_SCANCODE_GRAVE: v = vk::kOem3; break;
    case SDL_SCANCODE_COMMA: v = vk::kOemComma; break;
    case SDL_SCANCODE_PERIOD: v = vk::kOemPeriod; break;
    case SDL_SCANCODE_SLASH: v = vk::kOem2; break;
    case SDL_SCANCODE_NONUSBACKSLASH: v = vk::kOem102; break;
    case SDL_SCANCODE_CAPSLOCK: v = vk::kCapital; break;
    case SDL_SCANCODE_PRINTSCREEN: v = vk::kSnapshot; break;
    case SDL_SCANCODE_SCROLLLOCK: v = vk::kScroll; break;
    case SDL_SCANCODE_PAUSE: v = vk::kPause; break;
    case SDL_SCANCODE_INSERT: v = vk::kInsert; break;
    case SDL_SCANCODE_HOME: v = vk::kHome; break;
    case SDL_SCANCODE_PAGEUP: v = vk::kPrior; break;
    case SDL_SCANCODE_DELETE: v = vk::kDelete; break;
    case SDL_SCANCODE_END: v = vk::kEnd; break;
    case SDL_SCANCODE_PAGEDOWN: v = vk::kNext; break;
    case SDL_SCANCODE_RIGHT: v = vk::kRight; break;
    case SDL_SCANCODE_LEFT: v = vk::kLeft; break;
    case SDL_SCANCODE_DOWN: v = vk::kDown; break;
    case SDL_SCANCODE_UP: v = vk::kUp; break;
    case SDL_SCANCODE_NUMLOCKCLEAR: v = vk::kNumLock; break;
    case SDL_SCANCODE_KP_DIVIDE: v = vk::kDivide; break;
    case SDL_SCANCODE_KP_MULTIPLY: v = vk::kMultiply; break;
    case SDL_SCANCODE_KP_MINUS: v = vk::kSubtract; break;
    case SDL_SCANCODE_KP_PLUS: v = vk::kAdd; break;
    case SDL_SCANCODE_KP_ENTER: return {vk::kReturn, 0x1C, true};
    case SDL_SCANCODE_APPLICATION: v = vk::kApps; break;
    case SDL_SCANCODE_HELP: v = vk::kHelp; break;
    case SDL_SCANCODE_LCTRL: v = vk::kLControl; break;
    case SDL_SCANCODE_LSHIFT: v = vk::kLShift; break;
    case SDL_SCANCODE_LALT: v = vk::kLMenu; break;
    case SDL_SCANCODE_LGUI: v = vk::kLWin; break;
    case SDL_SCANCODE_RCTRL: v = vk::kRControl; break;
    case SDL_SCANCODE_RSHIFT: v = vk::kRShift; break;
    case SDL_SCANCODE_RALT: v = vk::kRMenu; break;
    case SDL_SCANCODE_MODE: v = vk::kRMenu; break;  // a layout's mode switch, AltGr's older form
    case SDL_SCANCODE_RGUI: v = vk::kRWin; break;
    default: break;
  }
  return vk::DescribeKey(v);
}

unsigned TranslateModifiers(Uint16 mod) {
  unsigned m = 0;
  if (mod & KMOD_SHIFT) m |= kModShift;
  if (mod & KMOD_CTRL) m |= kModCtrl;
  if (mod & KMOD_ALT) m |= kModAlt;
  if (mod & KMOD_CAPS) m |= kModCapsLock;
  if (mod & KMOD_NUM) m |= kModNumLock;
  return m;
}

SDL_SystemCursor SystemCursor(CursorShape shape) {
  switch (shape) {
    case CursorShape::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case CursorShape::Wait: return SDL_SYSTEM_CURSOR_WAIT;
    case CursorShape::Cross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case CursorShape::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case CursorShape::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case CursorShape::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case CursorShape::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case CursorShape::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case CursorShape::No: return SDL_SYSTEM_CURSOR_NO;
    case CursorShape::Hand: return SDL_SYSTEM_CURSOR_HAND;
    case CursorShape::AppStarting: return SDL_SYSTEM_CURSOR_WAITARROW;
    // The desktop has no up-arrow or help cursor of its own.
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// SDL reaches the desktop's session bus as its video starts, for an input method of D-Bus (which the
// platform keeps from it: KeepSdlAwayFromTheInputMethod) and little else a console needs. The bus
// library waits for the bus's answers without a bound, so a bus that takes the connection and
// never answers (a daemon stopped, a socket left by one that hangs) would hold the start for good;
// where the environment names no bus it would spend tens of milliseconds launching one. SDL is
// told of none, so that its attempt fails at once (it does not try again); the platform's own
// reader finds the bus by the desktop's value (DesktopVariable), with bounds of its own.
constexpr const char* kNoBusForSdl = "disabled:";

// The X library's local input method reads the locale's whole compose table (thousands of lines)
// at every start, about a quarter of opening the display; it can keep the parsed table in a cache
// folder instead, but only in one the user names or owns already. Where neither exists, a cache
// folder of this program's own is named: the first start parses and writes it, later ones map it.
// The library checks the cache against the table's file, and never caches for the superuser, so
// nothing is set up for one.
std::string OwnComposeCache() {
  if (!Set("DISPLAY") || Set("XCOMPOSECACHE") || ::geteuid() == 0) return {};
  const char* home = std::getenv("HOME");
  struct stat st {};
  if (!home || !*home || ::stat((std::string(home) + "/.compose-cache").c_str(), &st) == 0) return {};
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const std::string base = xdg && *xdg ? xdg : std::string(home) + "/.cache";
  const std::string own = base + "/videowall", folder = own + "/compose";
  // The library takes only a folder that no one else may write to.
  for (const std::string& f : {base, own, folder})
    if (::mkdir(f.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return folder;
}

ScreenRect Clip(const ScreenRect& r, int width, int height) {
  return {std::max(0, r.left), std::max(0, r.top), std::min(width, r.right), std::min(height, r.bottom)};
}

struct Native {
  SDL_Window* window = nullptr;
  ScreenRect bounds;
  SurfaceFlags flags;
  LayerAttributes layer;
  std::vector<ScreenRect> shape;
  std::vector<ScreenRect> appliedShape;
  bool shaped = false;       // a shape is applied natively
  bool visible = false;
  bool needsFull = true;     // the native window's pixels are not ours yet: copy everything next time
  // Shown but not yet mapped: it maps with its next present, that frame its first picture.
  bool mapPending = false;
  bool focusPending = false;  // the focus was asked for while the map waited
  bool pictureHeld = false;   // the server keeps the first picture as the background until exposed
  // The place and size the server holds as the desktop last told them (its moves, its sizes),
  // until the window system asks for others; empty where not known.
  ScreenRect given;
  std::string title;
  // Pixels shown through SDL's window surface, a copy of them, where they are not in memory the
  // X server shares with us.
  bool sdlSurface = false;
  int directDepth = -1;       // x11::DirectDepth, asked at the window's first present from shared memory
  // A visual whose pixels are not our words (a screen of 10-bit colours): they are converted for
  // it and kept in `converted`, in place of SDL's copy, which shows nothing there. Asked once.
  int converts = -1;
  std::shared_ptr<x11::ConvertedPixels> converted;
  // The pixels last shown from shared memory, while that memory (of the serial given) lives.
  PixelBuffer shared;
  std::uint64_t sharedSerial = 0;
  // A window of constant alpha where no compositor blends it: what the screen showed beneath it
  // when it began to show (taken at `beneathAt`), and its pixels blended over that as it shows them.
  std::vector<std::uint32_t> beneath;
  ScreenRect beneathAt;
  std::vector<std::uint32_t> blended;
  bool blending = false;  // what the native window shows is blended here, at full opacity
  // Shaped away until its next present: it is to blend over what lies beneath it but has not read
  // that (it stepped up from alpha 0, the desktop moved it, or a compositor went), or what it holds
  // is not blended yet.
  bool veiled = false;
};

// The memory shared with the X server that windows' pixels were made in, by its address. The
// pixels may outlive the display: the memory then goes without a word to the server, which forgot
// it with the connection.
struct SharedBlocks {
  struct Block {
    x11::SharedMemory* memory = nullptr;
    std::size_t count = 0;
    std::uint64_t serial = 0;
  };
  bool connectionOpen = true;
  std::map<const std::uint32_t*, Block> blocks;
  std::uint64_t nextSerial = 1;
  bool everMade = false;
  bool refused = false;  // the server takes no memory of ours: pixels go the usual way from then on
};

// What opening the display makes before the window system can use it: SDL started on the desktop
// the environment names, and the hidden window the event loop sleeps through. It may be made on
// any thread: the program makes it on one of its own while it reads its forms.
struct Connection {
  Uint32 wakeEvent = 0;
  int wakeFd = -1;        // readable while another thread wakes the loop
  int xConnection = -1;   // the X connection's descriptor; -1 off X (SDL's own wait then)
  SDL_Window* helper = nullptr;
};

// The desktop the environment names, for messages: the X display, else the Wayland one (empty
// where only SDL_VIDEODRIVER names one).
std::string DesktopName(bool x) {
  const char* name = std::getenv(x ? "DISPLAY" : "WAYLAND_DISPLAY");
  return name && *name ? std::string(" ") + name : std::string();
}

// SDL opens an X input method for its windows, and the one it opens where the desktop names an
// input method of D-Bus (or none) is X's local one, which swallows dead keys and the keys of a
// Compose sequence before anyone sees them: the layout's sequences are composed from every key
// instead (KeyboardLayout). SDL also reaches ibus or fcitx itself, once, at its start, and would
// take the input method's focus from the platform's own context (InputMethodBus). So SDL is told
// of no input method: XMODIFIERS names no server, SDL_IM_MODULE nothing, and IBUS_ADDRESS (which
// SDL reads as a file) no file. What the desktop had set stays the platform's to read.
void KeepSdlAwayFromTheInputMethod() {
  ::setenv("XMODIFIERS", "@im=no-server-of-this-name", 1);
  ::unsetenv("SDL_IM_MODULE");
  ::setenv("IBUS_ADDRESS", "/nonexistent/no-input-method-for-sdl", 1);
}

// The number of threads the process runs now; 0 where the kernel does not say.
int ThreadsOfTheProcess() {
  std::FILE* status = std::fopen("/proc/self/status", "re");
  if (!status) return 0;
  int threads = 0;
  char line[256];
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "Threads: %d", &threads) == 1) break;
  std::fclose(status);
  return threads;
}

// What SDL reads of the environment is set before (PrepareSdlEnvironment).
Connection Connect() {
  // The desktop the environment names, and only that: probing the others fills the terminal
  // with their complaints and can end on a screen nobody sees.
  const bool x = Set("DISPLAY"), wayland = Set("WAYLAND_DISPLAY");
  if (!x && !wayland && !Set("SDL_VIDEODRIVER"))
    throw DisplayUnavailable("no display to show windows on (DISPLAY is not set)");
  // The library is loaded here, by the first call that needs it, unless the program was started
  // without it.
  if (const std::string& missing = sdl::LoadError(); !missing.empty())
    throw DisplayUnavailable("cannot open the display" + DesktopName(x) + " (" + missing + ")");
  // A console must not keep the screen saver away, nor turn Ctrl+C into a window message, and
  // closing its last window is the window system's business, not a reason to quit.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Opacity needs the compositor, which SDL otherwise asks to step aside.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The click that activates a window is also a click in it.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Plain shared-memory images: exact pixels, no GL needed.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // What an input method composes comes whole, as one text with its caret, however long.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  if (x != wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, x ? "x11" : "wayland");
  // With RandR SDL takes the monitors of every screen of the X server for its displays, and makes
  // a window on the screen of the display its place lies in: the screens all begin at 0,0, so
  // that is the first screen, whatever screen DISPLAY names, and the visual named below (the named
  // screen's) then fails the window's colormap. Without it SDL knows only the screen it was
  // started on, as one display: its windows, bounds, work area and pointer are that screen's. The
  // monitors are asked of the server by the platform itself.
  SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
  x11::EndOnConnectionLoss();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::string why = x && !wayland ? "no X server there accepts us" : SDL_GetError();
    throw DisplayUnavailable("cannot open the display" + DesktopName(x) + " (" + why + ")");
  }
  x11::EndOnConnectionLoss();
  // Without a desktop SDL falls back to drawing nowhere; a console nobody can see is a fault,
  // unless that is what was asked for.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!std::getenv("SDL_VIDEODRIVER") && driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw DisplayUnavailable(std::string("no desktop to show windows on (only SDL's ") + driver + " video driver)");
  }
  Connection c;
  c.wakeEvent = SDL_RegisterEvents(1);
  // SDL drops the X events that tell of the desktop's grabs: they are read from the raw events.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  c.wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // SDL sleeps in the X connection only while it has a window to be woken through; without
  // one it polls every millisecond. This hidden window keeps the wait a true sleep.
  c.helper = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR);
  c.xConnection = x11::ConnectionFd(c.helper);
  // SDL would pick a visual with a colormap of its own, and the X server then lets such a
  // window hide everything beneath its whole rectangle, shaped or not.
  const char* visual = SDL_GetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID);
  if (!visual || !*visual) {
    std::string id = x11::DefaultVisualId(c.helper);
    if (!id.empty()) SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, id.c_str());
  }
  return c;
}

void Disconnect(Connection& c) {
  if (x11::ConnectionLost()) return;
  if (c.helper) SDL_DestroyWindow(c.helper);
  if (c.wakeFd >= 0) ::close(c.wakeFd);
  // Quitting SDL quits its sound too, which would wait on a device the sound thread was left with.
  if (sdl::EndSound()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
  }
  c = {};
}

// A locale of the calling thread's own for its lifetime, a copy of the process's as it stands when
// made (duplocale): what another thread does to the process's locale meanwhile does not reach it.
class ThreadLocale {
 public:
  ThreadLocale() : own_(::duplocale(LC_GLOBAL_LOCALE)) {}
  ~ThreadLocale() {
    if (own_) ::freelocale(own_);
  }
  ThreadLocale(const ThreadLocale&) = delete;
  ThreadLocale& operator=(const ThreadLocale&) = delete;
  // Makes it the calling thread's locale until Leave (or for good, on a thread that then ends).
  void Enter() {
    if (own_) ::uselocale(own_);
  }
  static void Leave() { ::uselocale(LC_GLOBAL_LOCALE); }
  // Left to a thread that may still use it: never freed.
  void Abandon() { own_ = nullptr; }

 private:
  locale_t own_;
};

// An opening begun ahead of the display's first use (BeginOpeningDisplay), on a thread of its own,
// with the work asked to go alongside on another. SDL sets the process's locale for a moment while
// it opens the input method; every other thread of the start keeps the locale the process had
// before (a number read then, by the starter or by fontconfig alongside, must not take the
// desktop's decimal comma): each runs on a copy of its own, and the starter gets the process's
// back once the opening is taken.
class Opening {
 public:
  explicit Opening(std::function<void()> alongside) : starter_(std::this_thread::get_id()) {
    PrepareSdlEnvironment();
    starterLocale_.Enter();
    try {
      // Work done ahead of need: where it fails, its first real use does it again and says why.
      if (alongside)
        alongside_ = std::thread([this, work = std::move(alongside)] {
          NameThisThread("font-config");
          alongsideLocale_.Enter();
          try {
            work();
          } catch (...) {
          }
          ThreadLocale::Leave();
        });
      thread_ = std::thread([this] {
        NameThisThread("x-connect");
        x11::LeaveConnectionLossToOwner();
        try {
          made_ = Connect();
        } catch (...) {
          error_ = std::current_exception();
        }
        // SDL keeps its error text per thread, and frees it only for threads of its own making.
        if (sdl::Bound()) SDL_TLSCleanup();
        std::lock_guard lock(endedMutex_);
        ended_ = true;
        endedChange_.notify_all();
      });
    } catch (...) {
      Join();
      throw;
    }
  }
  // The connection, or what kept it from being made.
  Connection Take() {
    Join();
    if (error_) std::rethrow_exception(error_);
    return std::exchange(made_, {});
  }
  ~Opening() {
    Join();
    // The starter may still run on its copy when another thread ends the opening.
    if (std::this_thread::get_id() != starter_) starterLocale_.Abandon();
    if (made_.helper) Disconnect(made_);
  }
  Opening(const Opening&) = delete;
  Opening& operator=(const Opening&) = delete;

 private:
  void Join() {
    if (thread_.joinable()) {
      // A connection lost while it is being opened leaves the opening's thread in the X library
      // for good: the process then ends from here, with the other thread of the start back.
      std::unique_lock lock(endedMutex_);
      while (!endedChange_.wait_for(lock, std::chrono::milliseconds(5), [&] { return ended_; })) {
        if (!x11::ConnectionLost()) continue;
        lock.unlock();
        if (alongside_.joinable()) alongside_.join();
        x11::EndForLostConnection();
      }
      lock.unlock();
      thread_.join();
    }
    if (alongside_.joinable()) alongside_.join();
    if (std::this_thread::get_id() == starter_) ThreadLocale::Leave();
  }

  std::thread::id starter_;
  ThreadLocale starterLocale_, alongsideLocale_;
  std::mutex endedMutex_;
  std::condition_variable endedChange_;
  bool ended_ = false;
  std::thread alongside_, thread_;
  Connection made_;
  std::exception_ptr error_;
};

std::mutex gOpeningMutex;
std::unique_ptr<Opening> gOpening;

std::atomic<void (*)()> gTeardownHook{nullptr};

class SdlDisplay final : public Display {
 public:
  explicit SdlDisplay(const Connection& c)
      : wakeEvent_(c.wakeEvent), wakeFd_(c.wakeFd), xConnection_(c.xConnection), helper_(c.helper),
        input_(KeyServices()) {
    // On X the platform types keys by the desktop's layout and speaks to the input method itself;
    // elsewhere SDL's text and input method serve.
    if (x11::IsX11(helper_)) {
      SDL_StopTextInput();
      x11::FollowKeyboardChanges(helper_);
      x11::LookUpKeysInLatin1(helper_);
      // From the start, not the first key: a tool may type into a window thread busy since before
      // its first key, whose changes only the watch can then have read.
      keymapWatch_ = KeymapWatch::Start(x11::DisplayName(helper_));
      inputMethod_ = InputMethodBus::Start([this] { Wake(); });
    } else {
      SDL_StartTextInput();
    }
    // The request arrives as the desktop's own request to quit; one that came while the program
    // started, before this display, arrives at once.
    quitSignals_ = std::make_unique<QuitSignals>([this](int) {
      // A blocking pause of a command in progress ends now, and the clicks still queued are not
      // run: the request is answered ahead of them.
      quitAsked_ = true;
      EndPauses();
      SDL_Event e{};
      e.type = SDL_QUIT;
      SDL_PushEvent(&e);
      Wake();
    });
    WatchPauses([this] { WatchForEnd(); });
  }

  ~SdlDisplay() override {
    // The quit callback goes first, before anything it reaches (the pauses' watch, the wake, SDL's
    // queue): its reset waits for a call under way, and none comes after it. The signals stay
    // caught: one met from here on comes while the program ends, and hurries that end instead of
    // cutting it short. At the program's exit what it keeps has been written by now (the exit's
    // writer, made with the first save kept, went first); a display that goes ahead of the exit
    // (one replaced, a test's) leaves those writes still to come.
    quitSignals_.reset();
    WatchPauses({});
    if (auto* hook = gTeardownHook.load()) hook();
    inputMethod_.reset();
    shared_->connectionOpen = false;
    // Every native call would wait on a connection that is gone.
    if (x11::ConnectionLost()) return;
    for (auto& [id, s] : surfaces_)
      if (s.window) SDL_DestroyWindow(s.window);
    x11::FreeClipboardReader(clipboard_, true);
    x11::FreeClipboardOwner(copyOwner_, true);
    if (helper_) SDL_DestroyWindow(helper_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
    for (SDL_Cursor* c : cursors_)
      if (c) SDL_FreeCursor(c);
    for (auto& [image, made] : imageCursors_)
      if (made.second) SDL_FreeCursor(made.second);
    // Quitting SDL quits its sound too, which would join a device thread held by a sink that
    // stopped taking samples: then the process's end takes SDL with it.
    if (!sdl::EndSound()) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
  }

  std::string Name() const override { return "sdl"; }

  ScreenRect ScreenBounds() const override {
    std::vector<MonitorArea> monitors = Monitors();
    ScreenRect all = monitors.front().bounds;
    for (const MonitorArea& m : monitors)
      all = {std::min(all.left, m.bounds.left), std::min(all.top, m.bounds.top), std::max(all.right, m.bounds.right),
             std::max(all.bottom, m.bounds.bottom)};
    return all;
  }

  ScreenRect WorkArea() const override { return Monitors().front().work; }

  // SDL lists a desktop's outputs, not the monitors it splits them into: the X server is asked
  // itself where it runs.
  // Only the display's own thread talks to the server: another is told what it last heard.
  std::vector<MonitorArea> Monitors() const override {
    std::lock_guard lock(monitorsMutex_);
    const bool owner = std::this_thread::get_id() == owner_;
    if (!owner && !monitors_.empty()) return monitors_;
    std::vector<MonitorArea> monitors = AskMonitors(owner);
    if (owner) monitors_ = monitors;
    return monitors;
  }

  std::vector<MonitorArea> AskMonitors(bool askServer) const {
    std::vector<MonitorArea> monitors = askServer ? x11::Monitors(helper_) : std::vector<MonitorArea>{};
    if (!monitors.empty()) return monitors;
    const int count = std::max(1, SDL_GetNumVideoDisplays());
    for (int i = 0; i < count; ++i) {
      SDL_Rect r{0, 0, 0, 0};
      if (SDL_GetDisplayBounds(i, &r) != 0 && i > 0) continue;
      MonitorArea m{{r.x, r.y, r.x + r.w, r.y + r.h}, {r.x, r.y, r.x + r.w, r.y + r.h}};
      if (SDL_GetDisplayUsableBounds(i, &r) == 0) m.work = {r.x, r.y, r.x + r.w, r.y + r.h};
      monitors.push_back(m);
    }
    return monitors;
  }

  SurfaceId CreateSurface(const ScreenRect& bounds, const SurfaceFlags& flags) override {
    SurfaceId id = nextId_++;
    Native& s = surfaces_[id];
    s.bounds = bounds;
    s.flags = flags;
    if (!Open(id, s)) {
      surfaces_.erase(id);
      return 0;
    }
    desktop_.AskedSize(id, x11::NextRequestSerial(s.window), bounds.Width(), bounds.Height());
    order_.insert(order_.begin(), id);
    return id;
  }

  void DestroySurface(SurfaceId id) override {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    // A destroyed window tells nobody that it took the keyboard with it.
    const bool hadFocus = x11::HasInputFocus(it->second.window);
    if (hadFocus) HandOnFocus(it->second);
    Close(it->second);
    surfaces_.erase(it);
    desktop_.Forget(id);
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    if (focusHolder_ == id) focusHolder_ = 0;
    if (hadFocus) RestoreFocus();
  }

  void SetBounds(SurfaceId id, const ScreenRect& bounds) override {
    Native* s = Find(id);
    if (!s) return;
    bool resized = bounds.Width() != s->bounds.Width() || bounds.Height() != s->bounds.Height();
    bool moved = bounds.left != s->bounds.left || bounds.top != s->bounds.top;
    if ((moved || resized) && ConstantAlpha(*s)) MoveBeneath(*s, bounds);
    s->bounds = bounds;
    // The place and size the desktop gave the window are the window's already: asked of the
    // manager, they would become the ones it gives back once its fullscreen or maximise ends.
    const bool placeGiven = s->given.Width() > 0 && s->given.left == bounds.left && s->given.top == bounds.top;
    const bool sizeGiven =
        s->given.Width() > 0 && s->given.Width() == bounds.Width() && s->given.Height() == bounds.Height();
    if (moved && !placeGiven) {
      s->given = {};
      SDL_SetWindowPosition(s->window, bounds.left, bounds.top);
    }
    if (resized) {
      if (!sizeGiven) {
        s->given = {};
        desktop_.AskedSize(id, x11::NextRequestSerial(s->window), bounds.Width(), bounds.Height());
        SDL_SetWindowSize(s->window, std::max(1, bounds.Width()), std::max(1, bounds.Height()));
      }
      s->needsFull = true;
    }
    // An empty rectangle shows nothing, but SDL's windows are at least one pixel.
    ApplyVisibility(id, *s);
  }

  void SetVisible(SurfaceId id, bool visible) override {
    Native* s = Find(id);
    if (!s || s->visible == visible) return;
    s->visible = visible;
    ApplyVisibility(id, *s);
  }

  bool CanMinimize() const override { return x11::IsX11(helper_) && x11::WindowManagerRunning(helper_); }

  void Minimize(SurfaceId id) override {
    Native* s = Find(id);
    if (!s || !s->window || desktop_.Minimized(id) || !CanMinimize()) return;
    const bool mapped =
        desktop_.Restoring(id) || (!s->mapPending && (SDL_GetWindowFlags(s->window) & SDL_WINDOW_SHOWN));
    s->visible = true;
    s->mapPending = s->focusPending = false;
    desktop_.AskedIconify(id, x11::NextRequestSerial(s->window), mapped, SDL_GetTicks64());
    x11::Iconify(s->window, mapped);
  }

  void Restore(SurfaceId id) override {
    Native* s = Find(id);
    if (!s || !desktop_.Minimized(id)) return;
    desktop_.AskedRestore(id, x11::NextRequestSerial(s->window));
    x11::MapBack(s->window);
  }

  bool Maximize(SurfaceId id, bool maximized) override {
    Native* s = Find(id);
    if (!s || !s->window || !s->visible || desktop_.Minimized(id) || !CanMinimize()) return false;
    // A manager maximises only a window whose size hints let it grow; they stay so, for the
    // manager to give it back the size it had, until it says it holds it so no more.
    if (maximized) x11::HoldSize(s->window, 0, 0);
    return x11::AskMaximized(s->window, maximized);
  }

  void SetTitle(SurfaceId id, const std::string& utf8) override {
    if (Native* s = Find(id)) {
      s->title = utf8;
      SDL_SetWindowTitle(s->window, utf8.c_str());
    }
  }

  void Restack(const std::vector<SurfaceId>& topToBottom) override {
    std::vector<SurfaceId> order;
    for (SurfaceId id : topToBottom)
      if (Find(id) && std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
    for (SurfaceId id : order_)
      if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
    order_ = std::move(order);
    ApplyStacking();
  }

  void SetFlags(SurfaceId id, const SurfaceFlags& flags) override {
    Native* s = Find(id);
    if (!s) return;
    bool reopen = flags.popup != s->flags.popup || flags.toolWindow != s->flags.toolWindow ||
                  flags.appWindow != s->flags.appWindow || OnTaskBar(flags) != OnTaskBar(s->flags);
    s->flags = flags;
    if (reopen) {
      // The window type is fixed when a native window is made, so it is made again.
      Close(*s);
      if (!Open(id, *s)) return;
      // The new window is iconified as the old one was.
      if (desktop_.Remade(id)) Minimize(id);
      ApplyVisibility(id, *s);
      ApplyStacking();
    } else {
      SDL_SetWindowAlwaysOnTop(s->window, flags.topmost ? SDL_TRUE : SDL_FALSE);
      ApplyOwner(*s);
    }
  }

  void SetLayer(SurfaceId id, const LayerAttributes& layer) override {
    Native* s = Find(id);
    if (!s) return;
    s->layer = layer;
    ApplyLayer(*s);
  }

  void SetShape(SurfaceId id, const std::vector<ScreenRect>& rects) override {
    Native* s = Find(id);
    if (!s) return;
    s->shape = rects;
    ApplyShape(*s);
  }

  bool Activate(SurfaceId id) override {
    Native* s = Find(id);
    // Menus and hints never take the focus from the window that opened them.
    if (!s || s->flags.popup) return false;
    focusHolder_ = id;
    if (s->mapPending) {
      // An unmapped window cannot take the focus: it asks for it as it maps.
      s->focusPending = true;
      return true;
    }
    if (desktop_.Restoring(id)) {
      // On its way back from the manager: it is the manager's to give it the focus.
      x11::AskToActivate(s->window, OurWindows());
      return true;
    }
    if (!(SDL_GetWindowFlags(s->window) & SDL_WINDOW_SHOWN)) return false;
    return x11::SetInputFocus(s->window);
  }

  WindowPixels MakeWindowPixels(std::size_t count) override {
    SharedBlocks& state = *shared_;
    if (!count || state.refused || !x11::IsX11(helper_) || x11::ConnectionLost()) return WindowPixels(count);
    x11::SharedMemory* memory = x11::MakeSharedMemory(helper_, count * sizeof(std::uint32_t));
    if (!memory) {
      // Refused from the first: the server cannot take our memory at all (it runs elsewhere, or
      // has no extension for it). Refused later: short of memory this time only.
      state.refused = !state.everMade;
      return WindowPixels(count);
    }
    state.everMade = true;
    auto* data = static_cast<std::uint32_t*>(x11::SharedMemoryData(memory));
    state.blocks[data] = {memory, count, state.nextSerial++};
    return WindowPixels(data, count, [blocks = shared_](std::uint32_t* pixels, std::size_t) {
      auto it = blocks->blocks.find(pixels);
      if (it == blocks->blocks.end()) return;
      x11::FreeSharedMemory(it->second.memory, blocks->connectionOpen);
      blocks->blocks.erase(it);
    });
  }

  void Present(SurfaceId id, const PixelBuffer& given, const std::vector<ScreenRect>& dirty) override {
    Native* s = Find(id);
    if (!s || !given.pixels) return;
    const PixelBuffer pb = Shown(*s, given, dirty);
    if (const SharedBlocks::Block* block = SharedBlockOf(pb); block && DirectDepthOf(*s)) {
      PresentShared(*s, *block, pb, dirty);
      return;
    }
    if (ConvertsPixels(*s)) {
      PresentConverted(*s, pb, dirty);
      return;
    }
    s->sdlSurface = true;
    SDL_Surface* target = SDL_GetWindowSurface(s->window);
    if (!target) {
      CannotDraw(*s);
      return;
    }
    int w = std::min(target->w, pb.width), h = std::min(target->h, pb.height);
    std::vector<SDL_Rect> rects;
    for (const ScreenRect& r : RectsToShow(*s, w, h, dirty)) rects.push_back({r.left, r.top, r.Width(), r.Height()});
    if (rects.empty()) return;
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    const bool sameFormat = target->format->BytesPerPixel == 4 && target->format->Rmask == 0xFF0000 &&
                            target->format->Gmask == 0xFF00 && target->format->Bmask == 0xFF;
    for (const SDL_Rect& r : rects) {
      auto* dst = static_cast<std::uint8_t*>(target->pixels) + static_cast<std::ptrdiff_t>(r.y) * target->pitch +
                  r.x * target->format->BytesPerPixel;
      const std::uint32_t* src = pb.Row(r.y) + r.x;
      if (sameFormat) {
        for (int y = 0; y < r.h; ++y)
          std::copy_n(src + static_cast<std::ptrdiff_t>(y) * pb.stride, r.w,
                      reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * target->pitch));
      } else if (SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, src, pb.stride * 4, target->format->format,
                                   dst, target->pitch) != 0) {
        CannotDraw(*s);
      }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    s->needsFull = false;
    if (KeyedShape(*s)) ApplyShape(*s);
    if (s->mapPending)
      MapWithPicture(*s);
    else
      SDL_UpdateWindowSurfaceRects(s->window, rects.data(), static_cast<int>(rects.size()));
    Unveil(*s);
  }

  // What a present of w x h pixels shows: all of them while the window needs a full present, else
  // the dirty rectangles clipped to them; nothing where there are no pixels.
  static std::vector<ScreenRect> RectsToShow(const Native& s, int w, int h, const std::vector<ScreenRect>& dirty) {
    std::vector<ScreenRect> rects;
    if (w <= 0 || h <= 0) return rects;
    if (s.needsFull) {
      rects.push_back({0, 0, w, h});
      return rects;
    }
    for (const ScreenRect& d : dirty) {
      ScreenRect r = Clip(d, w, h);
      if (r.Width() > 0 && r.Height() > 0) rects.push_back(r);
    }
    return rects;
  }

  // The block of shared memory that holds the whole of these pixels, if any.
  const SharedBlocks::Block* SharedBlockOf(const PixelBuffer& pb) const {
    auto it = shared_->blocks.find(pb.pixels);
    if (it == shared_->blocks.end() || pb.width <= 0 || pb.height <= 0 || pb.stride < pb.width) return nullptr;
    const std::size_t needed = static_cast<std::size_t>(pb.stride) * static_cast<std::size_t>(pb.height - 1) +
                               static_cast<std::size_t>(pb.width);
    return it->second.count >= needed ? &it->second : nullptr;
  }

  // The block the window's pixels were last shown from, while it lives.
  const SharedBlocks::Block* SharedShown(const Native& s) const {
    if (!s.shared.pixels) return nullptr;
    const SharedBlocks::Block* block = SharedBlockOf(s.shared);
    return block && block->serial == s.sharedSerial ? block : nullptr;
  }

  int DirectDepthOf(Native& s) {
    if (s.directDepth < 0) s.directDepth = x11::DirectDepth(s.window);
    return s.directDepth;
  }

  bool ConvertsPixels(Native& s) {
    if (s.converts < 0) s.converts = x11::Converts(s.window) ? 1 : 0;
    return s.converts > 0;
  }

  // The converted pixels the window shows, while they are what it shows.
  static x11::ConvertedPixels* ConvertedShown(const Native& s) { return s.needsFull ? nullptr : s.converted.get(); }

  // Pixels of a visual other than ours are converted into the window's store, and shown from it.
  void PresentConverted(Native& s, const PixelBuffer& pb, const std::vector<ScreenRect>& dirty) {
    const int w = std::min(s.bounds.Width(), pb.width), h = std::min(s.bounds.Height(), pb.height);
    if (w <= 0 || h <= 0) return;
    if (x11::ConvertedWidth(s.converted.get()) != w || x11::ConvertedHeight(s.converted.get()) != h) {
      s.converted.reset(x11::MakeConvertedPixels(s.window, w, h), [blocks = shared_](x11::ConvertedPixels* c) {
        x11::FreeConvertedPixels(c, blocks->connectionOpen);
      });
      if (!s.converted) {
        CannotDraw(s);
        return;
      }
      s.needsFull = true;
    }
    const std::vector<ScreenRect> rects = RectsToShow(s, w, h, dirty);
    if (rects.empty()) return;
    x11::TakeConverted(s.converted.get(), pb.pixels, pb.stride, rects);
    s.needsFull = false;
    if (KeyedShape(s)) ApplyShape(s);
    if (s.mapPending)
      MapWithPicture(s);
    else
      x11::PutConverted(s.window, s.converted.get(), rects);
    Unveil(s);
  }

  // A window whose pixels the display cannot show stands blank: said once, with the visual (off X,
  // with SDL's word for it).
  void CannotDraw(Native& s) {
    if (std::exchange(cannotDrawTold_, true)) return;
    const std::string visual = x11::VisualDescription(s.window);
    if (visual.empty())
      std::fprintf(stderr, "%s: cannot draw on the display (%s); the program's windows stay blank\n",
                   program_invocation_short_name, SDL_GetError());
    else
      std::fprintf(stderr, "%s: cannot draw on the X display's visual (%s); the program's windows stay blank\n",
                   program_invocation_short_name, visual.c_str());
  }

  // Pixels in memory the server shares are shown by naming them: nothing is copied here, and
  // nothing but the request goes through the connection.
  void PresentShared(Native& s, const SharedBlocks::Block& block, const PixelBuffer& pb,
                     const std::vector<ScreenRect>& dirty) {
    const int w = std::min(s.bounds.Width(), pb.width), h = std::min(s.bounds.Height(), pb.height);
    const std::vector<ScreenRect> rects = RectsToShow(s, w, h, dirty);
    if (rects.empty()) return;
    s.needsFull = false;
    s.sdlSurface = false;  // what SDL's copy holds is old from now on
    s.shared = {pb.pixels, w, h, pb.stride};
    s.sharedSerial = block.serial;
    if (KeyedShape(s)) ApplyShape(s);
    if (s.mapPending)
      MapWithPicture(s);
    else
      x11::PutShared(s.window, s.directDepth, block.memory, w, h, pb.stride, rects);
    Unveil(s);
  }

  bool Wait(int timeoutMs) override {
    // The loop goes idle with every frame presented: a shown window that had nothing to present
    // (fully transparent, or its pixels kept while it was hidden) maps now with what it holds.
    for (auto& [id, native] : surfaces_)
      if (native.mapPending) {
        ShowingKeptPixels(native);
        MapWithPicture(native);
      }
    FollowDesktopLooks();
    if (input_.Ready()) return true;
    if (const std::uint64_t check = IconifiesNotTaken(); check && (timeoutMs < 0 || check < static_cast<std::uint64_t>(timeoutMs)))
      timeoutMs = static_cast<int>(check);
    // The input that may have seen a window manager raise a window the window system keeps lower
    // (a console clicked under its modal dialog) has been handled: the order is the system's again.
    if (std::exchange(stackingDisturbed_, false)) ApplyStacking();
    constexpr std::uint64_t kNever = ~std::uint64_t{0};
    const std::uint64_t deadline = timeoutMs < 0 ? kNever : SDL_GetTicks64() + static_cast<std::uint64_t>(timeoutMs);
    for (;;) {
      std::uint64_t now = SDL_GetTicks64();
      const std::uint64_t until = deadline;
      if (xConnection_ >= 0 && wakeFd_ >= 0) {
        const int left =
            until == kNever ? -1 : static_cast<int>(std::min<std::uint64_t>(until > now ? until - now : 0, 1u << 30));
        switch (SleepOnConnection(left)) {
          case Woken::Event: return true;
          case Woken::Time:
            if (until == kNever || SDL_GetTicks64() >= deadline) return false;
            continue;
          case Woken::Server: continue;
        }
      }
      // The event is taken, not peeked: a peek also sees SDL's internal poll marker and would
      // end every later wait at once.
      SDL_Event e;
      int got = 0;
      if (until == kNever) {
        got = SDL_WaitEvent(&e);
      } else {
        std::uint64_t left = until > now ? until - now : 0;
        got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<std::uint64_t>(left, 1u << 30)));
      }
      if (got == 1) {
        Translate(e);
        return true;
      }
      if (until == kNever) return false;
      if (SDL_GetTicks64() >= deadline) return false;
    }
  }

  enum class Woken { Event, Server, Time };

  // Sleeps in the X connection and the wake-up descriptor until the server speaks, another thread
  // wakes the loop, or timeoutMs passes (-1: no limit). SDL's own wait sleeps in the connection
  // too, but in steps of a tenth of a second.
  Woken SleepOnConnection(int timeoutMs) {
    // Whatever the server said so far is taken first (and what we asked of it is sent): the
    // descriptor tells only of what is still to come.
    SDL_PumpEvents();
    SDL_Event e;
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
      Translate(e);
      return Woken::Event;
    }
    if (x11::EventsWaiting(helper_)) return Woken::Server;
    pollfd fds[2] = {{xConnection_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeoutMs);
    if (fds[1].revents & POLLIN) {
      TakeWakeUp(true);
      return Woken::Event;
    }
    return ready > 0 || (ready < 0 && errno == EINTR) ? Woken::Server : Woken::Time;
  }

  // Drains the wake-up descriptor; Poll does only while a wake-up is pending, the wait whenever
  // the descriptor is readable (a wake-up may come between the flag and its write).
  void TakeWakeUp(bool readable = false) {
    if (wakeFd_ < 0 || xConnection_ < 0 || !(readable || wakePending_)) return;
    std::uint64_t count = 0;
    [[maybe_unused]] ssize_t n = ::read(wakeFd_, &count, sizeof count);
    wakePending_ = false;
  }

  bool Poll(InputEvent& event) override {
    SDL_Event e;
    if (quitAsked_.exchange(false)) {
      DropQueuedInput();
      input_.DropAll();
      event = Event(InputKind::Quit, 0);
      return true;
    }
    // The close itself stays queued and comes as usual; the clicks before it are not run.
    if (std::exchange(closeAsked_, false)) DropQueuedInput();
    for (;;) {
      if (input_.Next(event)) return true;
      if (SDL_PollEvent(&e)) {
        Translate(e);
        continue;
      }
      // The events at hand are taken: what the desktop did with the windows is judged now, for a
      // loop that polls without waiting as well.
      if (desktop_.LookDue()) FollowDesktopLooks();
      if (desktop_.IconifyAsked()) IconifiesNotTaken();
      if (input_.Next(event)) return true;
      break;
    }
    // Everything is taken, a wake-up included: it asked for no more than that.
    TakeWakeUp();
    return false;
  }

  void DropQueuedInput() {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    input_.DropInput();
  }

  // Runs while the display's thread sleeps in a pause, which would otherwise hear nothing from
  // the desktop until the pause is over. The desktop's quit and the close of a window on the task
  // bar (the program's own window, whose close ends it) end the pause and the commands queued
  // behind it, as SIGTERM does; every event, those two included, stays queued for the loop. A
  // press and release of the left button on such a window's close box, which the window system
  // draws itself, is that close too: it is queued as the desktop's close request, and the click
  // is dropped with the input before it.
  void WatchForEnd() {
    if (quitAsked_ || closeAsked_) return;
    SDL_PumpEvents();
    const int count = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_MOUSEBUTTONUP);
    if (count <= 0) return;
    std::vector<SDL_Event> events(static_cast<std::size_t>(count));
    const int got = SDL_PeepEvents(events.data(), count, SDL_PEEKEVENT, SDL_QUIT, SDL_MOUSEBUTTONUP);
    Uint32 pressedOnCloseBox = 0;
    for (int i = 0; i < got; ++i) {
      const SDL_Event& e = events[static_cast<std::size_t>(i)];
      if (e.type == SDL_QUIT) {
        quitAsked_ = true;
      } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
        if (!ClosesTheProgram(e.window.windowID)) continue;
        closeAsked_ = true;
      } else if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.button == SDL_BUTTON_LEFT &&
                 e.button.which != SDL_TOUCH_MOUSEID) {
        const Uint32 window = e.button.windowID;
        const bool onBox = ClosesTheProgram(window) && OnCloseBoxAt(window, e.button.x, e.button.y);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          pressedOnCloseBox = onBox ? window : 0;
          continue;
        }
        const bool clicked = onBox && pressedOnCloseBox == window;
        pressedOnCloseBox = 0;
        if (!clicked) continue;
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        close.window.windowID = window;
        if (SDL_PushEvent(&close) != 1) continue;
        closeAsked_ = true;
      } else {
        continue;
      }
      EndPauses();
      return;
    }
  }

  // A window whose close ends the program: one on the task bar, shown.
  bool ClosesTheProgram(Uint32 windowId) {
    const Native* s = Find(Owner(windowId));
    return s && s->visible && OnTaskBar(s->flags);
  }

  bool OnCloseBoxAt(Uint32 windowId, int x, int y) {
    InputEvent at;
    ToScreen(at, windowId, x, y);
    return OnCloseBox(Owner(windowId), at.x, at.y);
  }

  // Threads that post a lot would otherwise fill SDL's queue with wake-ups until it drops real
  // input; one pending wake-up is enough.
  void Wake() override {
    if (wakePending_.exchange(true)) return;
    if (wakeFd_ >= 0 && xConnection_ >= 0) {
      const std::uint64_t one = 1;
      if (::write(wakeFd_, &one, sizeof one) != sizeof one) wakePending_ = false;
      return;
    }
    SDL_Event e{};
    e.type = wakeEvent_;
    if (SDL_PushEvent(&e) != 1) wakePending_ = false;
  }

  void SetTextInputArea(SurfaceId id, const ScreenRect& caret) override {
    textArea_ = {id, caret};
    TellTextInputArea();
  }

  // Keys in a window without an input context (a password box) are typed as they are: the input
  // method hears of no key there and loses the focus, so that it shows nothing of what is typed.
  void SetTextInputEnabled(bool enabled) override {
    if (textInputOn_ == enabled) return;
    textInputOn_ = enabled;
    if (!inputMethod_) {
      if (enabled)
        SDL_StartTextInput();
      else
        SDL_StopTextInput();
    } else if (!enabled) {
      inputMethod_->Reset();
      inputMethod_->FocusOut();
    } else if (SDL_GetKeyboardFocus()) {
      inputMethod_->FocusIn();
    }
    if (enabled) TellTextInputArea();
  }

  void SetCursor(CursorShape shape) override {
    if (shape == CursorShape::Hidden) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    SDL_SystemCursor which = SystemCursor(shape);
    if (!cursors_[which]) cursors_[which] = SDL_CreateSystemCursor(which);
    if (cursors_[which]) SDL_SetCursor(cursors_[which]);
  }

  void SetCursorImage(std::shared_ptr<const CursorImage> image) override {
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->pixels.size() < static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height)) {
      SetCursor(CursorShape::Arrow);
      return;
    }
    // Made once per image; the entry holds the image, so its address is not reused meanwhile.
    auto& made = imageCursors_[image.get()];
    if (!made.first) {
      made.first = image;
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<std::uint32_t*>(image->pixels.data()), image->width, image->height, 32, image->width * 4,
          SDL_PIXELFORMAT_ARGB8888);
      if (surface) {
        made.second = SDL_CreateColorCursor(surface, image->hotX, image->hotY);
        SDL_FreeSurface(surface);
      }
    }
    SDL_ShowCursor(SDL_ENABLE);
    if (made.second) SDL_SetCursor(made.second);
  }

  void GetMousePosition(int& x, int& y) const override {
    if (!x11::QueryPointer(helper_, x, y)) SDL_GetGlobalMouseState(&x, &y);
  }
  void WarpMouse(int x, int y) override { SDL_WarpMouseGlobal(x, y); }

  bool SupportsTranslucency() const override { return x11::CompositorRunning(helper_); }

  // A short tone, faded in and out so it does not click, in place of one still sounding.
  void Beep(const BeepSound& sound) override {
    if (sdl::SoundAbsent()) return;
    const unsigned frequency = std::clamp(sound.frequency, 37u, 8000u);
    const unsigned length = std::min(sound.durationMs, 2000u);
    const int rate = sdl::kSoundRate, count = static_cast<int>(rate * length / 1000), fade = rate * 5 / 1000;
    std::vector<std::int16_t> tone(static_cast<std::size_t>(count) * sdl::kSoundChannels);
    for (int i = 0; i < count; ++i) {
      double envelope = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(count - i) / fade});
      const auto v = static_cast<std::int16_t>(8000 * envelope * std::sin(2 * std::numbers::pi * frequency * i / rate));
      for (int c = 0; c < sdl::kSoundChannels; ++c) tone[static_cast<std::size_t>(i) * sdl::kSoundChannels + c] = v;
    }
    sdl::PlayClip(std::move(tone));
  }

  // A wave file is converted to the device's format and replaces whatever clip plays; there are no
  // system sounds to play for an alias.
  bool PlaySound(const SoundRequest& sound) override {
    if (sdl::SoundAbsent()) return false;
    if (sound.name.empty()) {
      sdl::StopClip();
      return true;
    }
    if (sound.alias) return false;
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(sound.name.c_str(), &spec, &data, &length)) return false;
    SDL_AudioCVT cvt{};
    bool ok = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, sdl::kSoundChannels,
                                sdl::kSoundRate) >= 0;
    std::vector<Uint8> buffer;
    if (ok) {
      buffer.resize(static_cast<std::size_t>(length) * std::max(1, cvt.len_mult));
      std::copy(data, data + length, buffer.begin());
      cvt.buf = buffer.data();
      cvt.len = static_cast<int>(length);
      ok = cvt.needed ? SDL_ConvertAudio(&cvt) == 0 : true;
      if (!cvt.needed) cvt.len_cvt = cvt.len;
    }
    SDL_FreeWAV(data);
    if (!ok) return false;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(cvt.len_cvt) / sizeof(std::int16_t));
    std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(std::int16_t));
    sdl::PlayClip(std::move(samples));
    return true;
  }

  std::optional<std::string> ClipboardText() const override {
    // Off X (a Wayland desktop) SDL's read is the only one, and there it takes nothing from the
    // owner; it tells no failure from an empty text, so neither pastes anything.
    if (!x11::IsX11(helper_)) {
      char* text = SDL_GetClipboardText();
      std::string result = text ? text : "";
      SDL_free(text);
      if (result.empty()) return std::nullopt;
      return result;
    }
    if (!clipboard_) clipboard_ = x11::MakeClipboardReader(helper_);
    std::string text;
    // A request to end the program while the text comes ends the wait: the paste gives nothing.
    switch (x11::ReadClipboard(clipboard_, copyOwner_, kPasteLimitMs, text, &quitAsked_)) {
      case x11::ClipboardAnswer::Text:
        return text;
      case x11::ClipboardAnswer::Ours:
        return copied_;
      case x11::ClipboardAnswer::Nothing:
        break;
    }
    return std::nullopt;
  }
  void SetClipboardText(const std::string& utf8) override {
    copied_ = utf8.c_str();
    // SDL's owner answers neither STRING nor COMPOUND_TEXT, and only while the window thread pumps
    // its events: on X the copy is held by an owner of the platform's own. A paste asks on a
    // connection of its own who holds the clipboard: the taking has reached the server by then.
    if (x11::IsX11(helper_) && !copyOwner_) copyOwner_ = x11::MakeClipboardOwner(x11::DisplayName(helper_));
    if (copyOwner_) {
      x11::OfferClipboard(copyOwner_, copied_, x11::XlibDisplay(helper_), kPasteLimitMs);
      return;
    }
    SDL_SetClipboardText(copied_.c_str());
    x11::Sync(helper_);
  }

  std::size_t BlendingBytes() const {
    std::size_t words = 0;
    for (const auto& [id, s] : surfaces_) words += s.beneath.capacity() + s.blended.capacity();
    return words * sizeof(std::uint32_t);
  }

 private:
  Native* Find(SurfaceId id) {
    auto it = surfaces_.find(id);
    return it == surfaces_.end() ? nullptr : &it->second;
  }

  SurfaceId Owner(Uint32 windowId) const {
    auto it = byWindow_.find(windowId);
    return it == byWindow_.end() ? 0 : it->second;
  }

  // The input method places its candidates by the window that has the keyboard, wherever the server
  // has it now: the caret is given in that window's terms, and given again whenever it moves or
  // the keyboard goes to another window. Without an input method SDL says nothing to anyone.
  void TellTextInputArea() {
    const Native* at = Find(textArea_.first);
    SDL_Window* keyboard = SDL_GetKeyboardFocus();
    const Native* holder = keyboard ? Find(Owner(SDL_GetWindowID(keyboard))) : nullptr;
    if (!at || !holder) return;
    const ScreenRect& r = textArea_.second;
    if (inputMethod_) inputMethod_->SetCursorRect(at->bounds.left + r.left, at->bounds.top + r.top, r.Width(), r.Height());
    const SDL_Rect rect{r.left + at->bounds.left - holder->bounds.left, r.top + at->bounds.top - holder->bounds.top,
                        r.Width(), r.Height()};
    SDL_SetTextInputRect(&rect);
  }

  bool Open(SurfaceId id, Native& s) {
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
    if (s.flags.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (s.flags.popup)
      flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    else if (s.flags.toolWindow && !s.flags.appWindow)
      flags |= SDL_WINDOW_UTILITY | SDL_WINDOW_SKIP_TASKBAR;
    else if (!OnTaskBar(s.flags))
      flags |= SDL_WINDOW_SKIP_TASKBAR;
    s.window = SDL_CreateWindow(s.title.c_str(), s.bounds.left, s.bounds.top, std::max(1, s.bounds.Width()),
                                std::max(1, s.bounds.Height()), flags);
    if (!s.window) return false;
    x11::UseDefaultColormap(s.window);
    byWindow_[SDL_GetWindowID(s.window)] = id;
    s.needsFull = true;
    s.sdlSurface = false;
    s.directDepth = -1;
    s.converts = -1;
    s.converted.reset();
    s.pictureHeld = false;
    s.shaped = false;
    s.appliedShape.clear();
    ApplyLayer(s);
    return true;
  }

  void Close(Native& s) {
    if (!s.window) return;
    byWindow_.erase(SDL_GetWindowID(s.window));
    s.converted.reset();
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
  }

  // A window is mapped only with its first picture (MapWithPicture, at its next present): mapped
  // when shown, it would stand black, or show what lay beneath it, until the window system has
  // laid it out and painted it.
  void ApplyVisibility(SurfaceId id, Native& s) {
    bool show = s.visible && s.bounds.Width() > 0 && s.bounds.Height() > 0;
    bool shown = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_SHOWN) != 0;
    if (!show) {
      s.mapPending = s.focusPending = false;
      if (shown) {
        HandOnFocus(s);
        SDL_HideWindow(s.window);
      }
      // Hidden, an iconified window is listed by the desktop no more.
      if (desktop_.Hidden(id, x11::NextRequestSerial(s.window))) x11::Withdraw(s.window);
      // What lies beneath is read again when the window shows again, and blended again over it.
      ForgetBeneath(s);
      if (std::exchange(s.veiled, false)) ApplyShape(s);
      return;
    }
    if (!shown && desktop_.MapsWhenShown(id)) s.mapPending = true;
  }

  // A window that goes while it holds the keyboard leaves the server to revert the focus, and a
  // window manager then picks a window to focus itself, by way of none of ours: keys typed in
  // between are lost, and a focus the program sets meanwhile is undone by the manager's pick. Under
  // a manager the keyboard therefore moves first, to the window that takes over as the window
  // system does it (the owner, else the window last given the focus, else the topmost shown), which
  // the window system's activation then confirms or moves on.
  void HandOnFocus(const Native& leaving) {
    if (OwnFocusRules() || !x11::IsX11(leaving.window) || !x11::HasInputFocus(leaving.window)) return;
    auto takes = [&](SurfaceId id) {
      const Native* t = Find(id);
      return t && t != &leaving && t->window && !t->flags.popup && !t->mapPending && !desktop_.Minimized(id) &&
             (SDL_GetWindowFlags(t->window) & SDL_WINDOW_SHOWN);
    };
    SurfaceId next = takes(leaving.flags.owner) ? leaving.flags.owner : takes(focusHolder_) ? focusHolder_ : 0;
    for (auto it = order_.begin(); !next && it != order_.end(); ++it)
      if (takes(*it)) next = *it;
    if (next) x11::SetInputFocus(Find(next)->window);
  }

  void MapWithPicture(Native& s) {
    s.mapPending = false;
    const SharedBlocks::Block* block = s.needsFull ? nullptr : SharedShown(s);
    x11::ConvertedPixels* converted = block ? nullptr : ConvertedShown(s);
    SDL_Surface* pixels =
        s.needsFull || block || converted || !s.sdlSurface ? nullptr : SDL_GetWindowSurface(s.window);
    const bool picture =
        block       ? x11::SetSharedMapPicture(s.window, s.directDepth, block->memory, s.shared.width,
                                               s.shared.height, s.shared.stride)
        : converted ? x11::SetConvertedMapPicture(s.window, converted)
                    : pixels && pixels->format->BytesPerPixel == 4 &&
                          x11::SetMapPicture(s.window, pixels->pixels, pixels->w, pixels->h, pixels->pitch);
    s.pictureHeld = picture;
    ApplyOwner(s);
    if (!x11::ShowWithin(s.window, kMapLimitMs) && !mapLimitTold_) {
      mapLimitTold_ = true;
      std::fprintf(stderr, "%s: the window manager has not shown the window \"%s\" after %d s; going on without it "
                   "(it appears when the manager shows it; said once)\n",
                   program_invocation_short_name, s.title.c_str(), kMapLimitMs / 1000);
    }
    // Mapping raises the window; the window system's order stands.
    ApplyStacking();
    // Where the server could not take the picture with the map, it comes right after it.
    if (!picture && block)
      x11::PutShared(s.window, s.directDepth, block->memory, s.shared.width, s.shared.height, s.shared.stride,
                     {{0, 0, s.shared.width, s.shared.height}});
    else if (!picture && converted)
      x11::PutConverted(s.window, converted, {{0, 0, x11::ConvertedWidth(converted), x11::ConvertedHeight(converted)}});
    else if (!picture && !s.needsFull && s.sdlSurface)
      SDL_UpdateWindowSurface(s.window);
    // Under a window manager the window is not seen until the manager has framed it, and a focus
    // set now is refused: the manager is asked to activate it, as the conventions have a client
    // ask. (A manager gives a new window the focus only by rules of its own.)
    if (std::exchange(s.focusPending, false)) {
      if (OwnFocusRules() || !x11::IsX11(s.window)) {
        x11::SetInputFocus(s.window);
      } else {
        x11::AskToActivate(s.window, OurWindows());
      }
    }
  }

  std::vector<SDL_Window*> OurWindows() const {
    std::vector<SDL_Window*> ours;
    for (const auto& [id, o] : surfaces_)
      if (o.window) ours.push_back(o.window);
    return ours;
  }

  // A desktop with a window manager keeps an owned window above its owner, and raises the two
  // together, once it knows the owner: told when either shows.
  void ApplyOwner(Native& s) {
    const Native* owner = Find(s.flags.owner);
    x11::SetTransientFor(s.window, owner && owner->window && owner->visible ? owner->window : nullptr);
    const SurfaceId id = Owner(SDL_GetWindowID(s.window));
    for (auto& [other, o] : surfaces_)
      if (o.flags.owner == id && o.window && (SDL_GetWindowFlags(o.window) & SDL_WINDOW_SHOWN))
        x11::SetTransientFor(o.window, s.window);
  }

  void ApplyStacking() {
    std::vector<SDL_Window*> windows;
    for (SurfaceId id : order_)
      if (Native* s = Find(id)) windows.push_back(s->window);
    x11::Restack(windows);
  }

  static bool KeyedShape(const Native& s) {
    return s.layer.layered && (s.layer.useColorKey || s.layer.perPixelAlpha);
  }

  // A window made wholly transparent shows nothing and takes no click: without a compositor its
  // opacity would be ignored and it would cover what lies beneath as a grey rectangle.
  static bool Invisible(const Native& s) { return s.layer.layered && s.layer.useAlpha && s.layer.alpha == 0; }

  void ApplyLayer(Native& s) {
    if (ConstantAlpha(s)) {
      compositor_ = x11::CompositorRunning(helper_);
      if (compositor_) ForgetBeneath(s);
      // A window that steps up from showing nothing (alpha 0), or that stands over what it has not
      // read (a compositor went), would show the pixels it holds unblended until its next present:
      // it stays shaped away until then.
      if (WantsBeneath(s) && Mapped(s) && (ShowsNothing(s) || s.beneath.empty() || s.beneathAt != s.bounds))
        s.veiled = true;
      // Blended again with the new alpha, or shown as it is for the compositor's opacity.
      if (s.blending || s.veiled || BlendsItself(s)) ShowAfresh(s);
    }
    ApplyOpacity(s);
    ApplyShape(s);
  }

  // Opacity is the compositor's to apply, to pixels not blended here already.
  void ApplyOpacity(Native& s) {
    float opacity = s.layer.layered && s.layer.useAlpha && !s.blending ? s.layer.alpha / 255.0f : 1.0f;
    SDL_SetWindowOpacity(s.window, opacity);
    x11::Flush(s.window);
  }

  // A constant alpha for the whole window, which the desktop shows only where a compositing manager
  // runs. Where none does, the window blends its pixels itself over what the screen showed beneath
  // it when it began to show (a window of the same depth on an X server without a compositor
  // covers what lies beneath, and its pixels are all the screen shows there). A window that moves
  // keeps what lay beneath its old place where its new one overlaps it; one the desktop moved (a
  // window manager's drag) reads its new place again; what changes beneath it while it stands is
  // not seen. A compositor that comes or goes is followed from the window's next alpha (each step
  // of a fade) or its next showing. Under a compositor nothing is read or kept.
  static bool ConstantAlpha(const Native& s) { return s.layer.layered && s.layer.useAlpha && !s.layer.perPixelAlpha; }

  // The window is to blend itself over what lies beneath it, once it has read that.
  bool WantsBeneath(const Native& s) const {
    return ConstantAlpha(s) && s.layer.alpha != 255 && !Invisible(s) && !compositor_;
  }

  bool BlendsItself(const Native& s) const {
    return WantsBeneath(s) && !s.beneath.empty() && s.beneathAt == s.bounds;
  }

  // Nothing of the window is on the screen: not mapped yet, or shaped away entirely.
  static bool ShowsNothing(const Native& s) {
    return s.mapPending || !(SDL_GetWindowFlags(s.window) & SDL_WINDOW_SHOWN) || (s.shaped && s.appliedShape.empty());
  }

  static bool Mapped(const Native& s) {
    return s.visible && !s.mapPending && (SDL_GetWindowFlags(s.window) & SDL_WINDOW_SHOWN);
  }

  static void ForgetBeneath(Native& s) {
    std::vector<std::uint32_t>().swap(s.beneath);
    std::vector<std::uint32_t>().swap(s.blended);
    s.beneathAt = {};
  }

  // What the screen shows beneath a window about to show something, while it still shows nothing.
  void TakeBeneath(Native& s) {
    if (compositor_) {
      ForgetBeneath(s);
      return;
    }
    if (!ConstantAlpha(s) || !s.visible || Invisible(s) || !ShowsNothing(s) || s.bounds.Width() <= 0 ||
        s.bounds.Height() <= 0)
      return;
    if (x11::ReadScreen(helper_, s.bounds, s.beneath)) {
      s.beneathAt = s.bounds;
    } else {
      ForgetBeneath(s);
    }
  }

  // A window that shows moves or changes size: the screen's pixels at its new place, but where it
  // covers that already, what lay beneath its old place. Read before it moves. The desktop moves a
  // window first and tells us after: the screen at its new place shows the window itself then, so
  // the window is shaped away and reads that place again at its next present.
  void MoveBeneath(Native& s, const ScreenRect& to) {
    if (s.beneath.empty() || ShowsNothing(s)) {
      ForgetBeneath(s);
      return;
    }
    std::vector<std::uint32_t> now;
    const ScreenRect from = s.beneathAt;
    int atX = 0, atY = 0;
    const bool desktopMoved = x11::ScreenPosition(s.window, atX, atY) && (atX != s.bounds.left || atY != s.bounds.top);
    if (desktopMoved || !x11::ReadScreen(helper_, to, now)) {
      ForgetBeneath(s);
      if (WantsBeneath(s)) {
        s.veiled = true;
        ApplyShape(s);
        ShowAfresh(s);
      }
      return;
    }
    const int left = std::max(from.left, to.left), right = std::min(from.right, to.right);
    for (int y = std::max(from.top, to.top); y < std::min(from.bottom, to.bottom); ++y)
      for (int x = left; x < right; ++x)
        now[static_cast<std::size_t>(y - to.top) * to.Width() + (x - to.left)] =
            s.beneath[static_cast<std::size_t>(y - from.top) * from.Width() + (x - from.left)];
    s.beneath = std::move(now);
    s.beneathAt = to;
    if (s.blending) ShowAfresh(s);
  }

  // The native window's pixels are no longer the ones to show: the window system presents them all
  // again, as after an exposure.
  void ShowAfresh(Native& s) {
    s.needsFull = true;
    if (s.visible) input_.Queue(Event(InputKind::Exposed, SDL_GetWindowID(s.window)));
  }

  // A window shaped away uncovers windows of ours that the server keeps no pixels of: until they
  // have heard of it and shown their pixels again, the screen there shows the window's own left
  // behind. They show them again now, so that what is read beneath is theirs.
  void ShowOursBeneath(const Native& s) {
    for (auto& [id, o] : surfaces_) {
      if (&o == &s || !o.window || !Mapped(o)) continue;
      const ScreenRect r = Clip({s.bounds.left - o.bounds.left, s.bounds.top - o.bounds.top,
                                 s.bounds.right - o.bounds.left, s.bounds.bottom - o.bounds.top},
                                o.bounds.Width(), o.bounds.Height());
      if (r.Width() <= 0 || r.Height() <= 0) continue;
      if (const SharedBlocks::Block* block = SharedShown(o)) {
        const ScreenRect c = Clip(r, o.shared.width, o.shared.height);
        if (c.Width() > 0 && c.Height() > 0)
          x11::PutShared(o.window, o.directDepth, block->memory, o.shared.width, o.shared.height, o.shared.stride, {c});
      } else if (x11::ConvertedPixels* converted = ConvertedShown(o)) {
        x11::PutConverted(o.window, converted, {r});
      } else if (o.sdlSurface && !o.needsFull) {
        const SDL_Rect rect{r.left, r.top, r.Width(), r.Height()};
        SDL_UpdateWindowSurfaceRects(o.window, &rect, 1);
      }
    }
  }

  // The pixels a present shows: the window system's, or for a window that blends itself, those
  // blended over what lies beneath it (kept in the window's own buffer). A colour-keyed pixel
  // keeps its key, so that the window's shape still leaves it out.
  PixelBuffer Shown(Native& s, const PixelBuffer& pb, const std::vector<ScreenRect>& dirty) {
    if (!ConstantAlpha(s)) return pb;
    if (s.mapPending || s.veiled) {
      compositor_ = x11::CompositorRunning(helper_);
      if (s.veiled) {
        // Under a window manager the screen shows the window's frame, with the window's pixels
        // left in it, until the manager has shaped the frame as well.
        x11::ShapedAwayOnScreen(s.window, kFrameShapeLimitMs);
        ShowOursBeneath(s);
      }
      TakeBeneath(s);
    }
    const bool blend = BlendsItself(s);
    if (blend != s.blending) {
      s.blending = blend;
      s.needsFull = true;
      ApplyOpacity(s);
    }
    if (!blend) {
      std::vector<std::uint32_t>().swap(s.blended);
      return pb;
    }
    const int w = std::min({pb.width, s.beneathAt.Width()}), h = std::min({pb.height, s.beneathAt.Height()});
    // Blended anew, the whole of it (its last blend was given back when the window hid).
    if (s.blended.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
      s.blended.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
      s.needsFull = true;
    }
    s.shared = {};  // what the window shows is no longer the shared memory's
    const std::uint32_t a = s.layer.alpha, b = 255 - a, key = s.layer.colorKey & 0xFFFFFF;
    auto mix = [&](std::uint32_t own, std::uint32_t under, int shift) {
      const std::uint32_t v = ((own >> shift) & 0xFF) * a + ((under >> shift) & 0xFF) * b + 128;
      return ((v + (v >> 8)) >> 8) << shift;
    };
    for (const ScreenRect& r : RectsToShow(s, w, h, dirty))
      for (int y = r.top; y < r.bottom; ++y) {
        const std::uint32_t* own = pb.Row(y);
        const std::uint32_t* under = s.beneath.data() + static_cast<std::size_t>(y) * s.beneathAt.Width();
        std::uint32_t* out = s.blended.data() + static_cast<std::size_t>(y) * w;
        for (int x = r.left; x < r.right; ++x)
          out[x] = s.layer.useColorKey && (own[x] & 0xFFFFFF) == key
                       ? own[x]
                       : mix(own[x], under[x], 16) | mix(own[x], under[x], 8) | mix(own[x], under[x], 0);
      }
    return {s.blended.data(), w, h, w};
  }

  // A present gave a window shaped away its pixels, which the server keeps none of while nothing of
  // the window shows: they become its background, painted by the server as the shape comes back,
  // so that the window shows them in that very moment (and never a picture it held from before).
  // Its first exposure gives the background back, as after a map.
  void Unveil(Native& s) {
    if (!std::exchange(s.veiled, false)) return;
    const SharedBlocks::Block* block = SharedShown(s);
    x11::ConvertedPixels* converted = block ? nullptr : ConvertedShown(s);
    SDL_Surface* pixels = block || converted || !s.sdlSurface ? nullptr : SDL_GetWindowSurface(s.window);
    const bool picture =
        block       ? x11::SetSharedMapPicture(s.window, s.directDepth, block->memory, s.shared.width,
                                               s.shared.height, s.shared.stride)
        : converted ? x11::SetConvertedMapPicture(s.window, converted)
                    : pixels && pixels->format->BytesPerPixel == 4 &&
                          x11::SetMapPicture(s.window, pixels->pixels, pixels->w, pixels->h, pixels->pitch);
    if (picture)
      s.pictureHeld = true;
    else if (std::exchange(s.pictureHeld, false))
      x11::ClearMapPicture(s.window);
    ApplyShape(s);
  }

  // A window shown again with the pixels it kept while hidden: those were blended over what lay
  // beneath it then.
  void ShowingKeptPixels(Native& s) {
    if (!ConstantAlpha(s) || Invisible(s)) return;
    compositor_ = x11::CompositorRunning(helper_);
    TakeBeneath(s);
    if (s.blending || BlendsItself(s)) ShowAfresh(s);
  }

  // Without a compositor an X window cannot let single pixels through, but it can be shaped:
  // colour-keyed and fully transparent pixels are cut out, so the eye and the mouse pass there.
  void ApplyShape(Native& s) {
    std::vector<ScreenRect> rects;
    bool shaped = !s.shape.empty() || KeyedShape(s) || Invisible(s) || s.veiled;
    if (Invisible(s) || s.veiled) {
      // No rectangle at all: an empty shape.
    } else if (KeyedShape(s)) {
      rects = OpaqueRuns(s);
    } else {
      rects = s.shape;
    }
    if (shaped == s.shaped && rects == s.appliedShape) return;
    s.shaped = shaped;
    s.appliedShape = rects;
    x11::SetShape(s.window, shaped ? &rects : nullptr);
  }

  // Rows of the shown pixels that are neither colour key nor fully transparent, within the shape;
  // equal runs on consecutive rows are merged so a plain window needs few rectangles.
  std::vector<ScreenRect> OpaqueRuns(const Native& s) {
    std::vector<ScreenRect> rects;
    // What the window shows: its pixels in shared memory, the converted store's or SDL's copy of
    // them, or (none shown yet) zero pixels.
    const std::uint8_t* pixels = nullptr;
    int pitch = 0, w = s.bounds.Width(), h = s.bounds.Height();
    std::vector<std::uint32_t> none;
    if (SharedShown(s)) {
      pixels = reinterpret_cast<const std::uint8_t*>(s.shared.pixels);
      pitch = s.shared.stride * 4;
      w = std::min(w, s.shared.width);
      h = std::min(h, s.shared.height);
    } else if (const x11::ConvertedPixels* converted = ConvertedShown(s)) {
      pixels = reinterpret_cast<const std::uint8_t*>(x11::ConvertedWords(converted));
      pitch = x11::ConvertedWidth(converted) * 4;
      w = std::min(w, x11::ConvertedWidth(converted));
      h = std::min(h, x11::ConvertedHeight(converted));
    } else if (s.sdlSurface) {
      SDL_Surface* surface = SDL_GetWindowSurface(s.window);
      if (!surface || surface->format->BytesPerPixel != 4) return s.shape;
      pixels = static_cast<const std::uint8_t*>(surface->pixels);
      pitch = surface->pitch;
      w = std::min(surface->w, w);
      h = std::min(surface->h, h);
    } else {
      none.assign(static_cast<std::size_t>(std::max(0, w)), 0);
      pixels = reinterpret_cast<const std::uint8_t*>(none.data());
    }
    std::vector<std::uint8_t> inShape;
    if (!s.shape.empty()) {
      inShape.assign(static_cast<std::size_t>(std::max(0, w)) * std::max(0, h), 0);
      for (const ScreenRect& r : s.shape) {
        ScreenRect c = Clip(r, w, h);
        for (int y = c.top; y < c.bottom; ++y)
          for (int x = c.left; x < c.right; ++x) inShape[static_cast<std::size_t>(y) * w + x] = 1;
      }
    }
    std::vector<ScreenRect> previous, current;
    std::size_t previousStart = 0;
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch);
      current.clear();
      for (int x = 0; x < w;) {
        auto opaque = [&](int px) {
          if (!inShape.empty() && !inShape[static_cast<std::size_t>(y) * w + px]) return false;
          std::uint32_t p = row[px];
          if (s.layer.perPixelAlpha) return (p >> 24) != 0;
          return (p & 0xFFFFFF) != (s.layer.colorKey & 0xFFFFFF);
        };
        if (!opaque(x)) {
          ++x;
          continue;
        }
        int start = x;
        while (x < w && opaque(x)) ++x;
        current.push_back({start, y, x, y + 1});
      }
      bool same = current.size() == previous.size() &&
                  std::equal(current.begin(), current.end(), previous.begin(),
                             [](const ScreenRect& a, const ScreenRect& b) { return a.left == b.left && a.right == b.right; });
      if (same && !current.empty()) {
        for (std::size_t i = previousStart; i < rects.size(); ++i) rects[i].bottom = y + 1;
      } else {
        previousStart = rects.size();
        rects.insert(rects.end(), current.begin(), current.end());
      }
      previous = current;
    }
    return rects;
  }

  // Where no window manager places the keyboard, the program does it itself.
  bool OwnFocusRules() const { return x11::IsX11(helper_) && !x11::WindowManagerRunning(helper_); }

  // What the key path asks of this display: its events, the server's keyboard, the keymap's watch
  // and the input method, which takes keys while the window that holds the keyboard takes text.
  KeyPath::Services KeyServices() {
    return {
        .event = [this](InputKind kind, bool atKeyboard) { return Event(kind, atKeyboard ? KeyboardWindowId() : 0); },
        .readLayout = [this] { return KeyboardLayout::FromX11(x11::XcbConnection(helper_)); },
        .followServer = [this](KeyboardLayout& layout) { layout.FollowServer(x11::XcbConnection(helper_)); },
        .keymapAfter = [this](std::uint32_t time, unsigned ordinal,
                              std::chrono::milliseconds wait) -> std::optional<KeymapWatch::Found> {
          if (!keymapWatch_) return std::nullopt;
          return keymapWatch_->After(time, ordinal, wait);
        },
        .sendKey = [this](const ImKey& key) -> std::uint64_t {
          return inputMethod_ && textInputOn_ && SDL_GetKeyboardFocus() ? inputMethod_->SendKey(key) : 0;
        },
        .takeNews = [this](ImNews& news) { return inputMethod_ && inputMethod_->TakeNews(news); },
        .hurry = [this] {
          if (inputMethod_) inputMethod_->Hurry();
        },
    };
  }

  Uint32 KeyboardWindowId() const {
    SDL_Window* keyboard = SDL_GetKeyboardFocus();
    return keyboard ? SDL_GetWindowID(keyboard) : 0;
  }

  // Gives the keyboard to a shown window; false when there is none to give it to.
  bool GiveFocusTo(SurfaceId id) {
    Native* s = Find(id);
    if (!s || !s->window || !(SDL_GetWindowFlags(s->window) & SDL_WINDOW_SHOWN)) return false;
    return x11::SetInputFocus(s->window);
  }

  // After a window that held the keyboard is gone, the window holding the focus takes it back.
  void RestoreFocus() {
    if (OwnFocusRules() && x11::InputFocusNowhere(helper_)) GiveFocusTo(focusHolder_);
  }

  // A window manager gives the keyboard to the window clicked; with none, the program does. A
  // click in a menu or drop-down leaves it with the window that holds the focus.
  void FocusOnClick(Uint32 windowId) {
    const SurfaceId id = Owner(windowId);
    Native* s = Find(id);
    if (!s || SDL_GetKeyboardFocus() == s->window || !OwnFocusRules()) return;
    if (s->flags.popup) {
      if (x11::InputFocusNowhere(s->window)) GiveFocusTo(focusHolder_);
    } else if (!x11::HasInputFocus(s->window)) {
      GiveFocusTo(id);
    }
  }

  // Whether a shown window covers a point of the screen, its shape as the server has it.
  static bool Covers(const Native& s, int x, int y) {
    if (!Mapped(s) || x < s.bounds.left || x >= s.bounds.right || y < s.bounds.top || y >= s.bounds.bottom) return false;
    if (!s.shaped) return true;
    const int lx = x - s.bounds.left, ly = y - s.bounds.top;
    return std::any_of(s.appliedShape.begin(), s.appliedShape.end(),
                       [&](const ScreenRect& r) { return lx >= r.left && lx < r.right && ly >= r.top && ly < r.bottom; });
  }

  // Another client (or a window manager that raises without focusing) may have restacked our
  // windows since the window system last did: the server gave the press to `pressed`, the window it
  // shows on top there, while the window system would find one it keeps above it. It then takes the
  // server's order before the press, so that the press reaches the window the screen shows. A
  // manager's raise of the window pressed, made for this very press, is no such news: it changes
  // nothing at the point, and the window system's order stands after the click as before.
  void FollowServerStacking(SurfaceId pressed, int x, int y) {
    const Native* p = Find(pressed);
    if (!p || !Mapped(*p)) return;
    bool hidden = false;
    for (SurfaceId id : order_) {
      if (id == pressed) break;
      if (const Native* s = Find(id); s && Covers(*s, x, y)) hidden = true;
    }
    if (!hidden) return;
    std::vector<SurfaceId> ids;
    std::vector<SDL_Window*> windows;
    for (SurfaceId id : order_)
      if (const Native* s = Find(id); s && s->window && Mapped(*s)) {
        ids.push_back(id);
        windows.push_back(s->window);
      }
    std::vector<SurfaceId> server;
    for (std::size_t i : x11::StackingOf(windows)) server.push_back(ids[i]);
    std::vector<SurfaceId> ours;
    for (SurfaceId id : order_)
      if (std::find(server.begin(), server.end(), id) != server.end()) ours.push_back(id);
    if (server == ours) return;
    // The windows the server stacks take its order among the places they hold; the others
    // (hidden ones) keep theirs.
    auto next = server.begin();
    for (SurfaceId& id : order_)
      if (std::find(server.begin(), server.end(), id) != server.end()) id = *next++;
    InputEvent ev = Event(InputKind::Restacked, 0);
    ev.order = order_;
    input_.Queue(std::move(ev));
  }

  InputEvent Event(InputKind kind, Uint32 windowId) const {
    InputEvent e;
    e.kind = kind;
    e.surface = Owner(windowId);
    e.modifiers = TranslateModifiers(static_cast<Uint16>(SDL_GetModState()));
    e.timeMs = CurrentClock().NowMs();
    return e;
  }

  // The point on the screen of the X event SDL's event was made of, where it is one of `kinds`.
  bool TakeScreenPoint(InputEvent& e, std::initializer_list<x11::InputFacts::Kind> kinds) const {
    if (std::find(kinds.begin(), kinds.end(), xFacts_.kind) == kinds.end()) return false;
    e.x = xFacts_.rootX;
    e.y = xFacts_.rootY;
    return true;
  }

  // Window-relative mouse coordinates made screen coordinates, by the window's place as the window
  // system has it (SDL's own figure may hold a move it misread, see SDL_WINDOWEVENT_MOVED).
  void ToScreen(InputEvent& e, Uint32 windowId, int x, int y) {
    const Native* s = Find(Owner(windowId));
    e.x = (s ? s->bounds.left : 0) + x;
    e.y = (s ? s->bounds.top : 0) + y;
  }

  void Translate(const SDL_Event& e) {
    if (e.type == wakeEvent_) {
      wakePending_ = false;
      return;
    }
    switch (e.type) {
      case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        InputEvent ev = Event(InputKind::MouseMove, e.motion.windowID);
        // The window under the mouse may have moved since (a drag by its caption): the event's
        // window-relative point then belongs to where the window was. The X event gives the place
        // on the screen; without it, while a button is held the server is asked where the pointer
        // is now.
        if (!TakeScreenPoint(ev, {x11::InputFacts::Kind::Motion, x11::InputFacts::Kind::Crossing})) {
          if (e.motion.state)
            GetMousePosition(ev.x, ev.y);
          else
            ToScreen(ev, e.motion.windowID, e.motion.x, e.motion.y);
        }
        input_.Queue(std::move(ev));
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        stackingDisturbed_ |= e.type == SDL_MOUSEBUTTONDOWN;
        InputEvent ev = Event(e.type == SDL_MOUSEBUTTONDOWN ? InputKind::MouseDown : InputKind::MouseUp, e.button.windowID);
        // A release ends a drag that may have moved the window since the press: see above. A
        // press and release taken late (the window thread was busy) stand where they were made,
        // not where the pointer has gone since.
        const auto kind = e.type == SDL_MOUSEBUTTONDOWN ? x11::InputFacts::Kind::Press : x11::InputFacts::Kind::Release;
        if (!FollowButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN)) break;
        if (xFacts_.kind == kind) ev.madeMs = xFacts_.time;
        if (!TakeScreenPoint(ev, {kind})) {
          if (e.type == SDL_MOUSEBUTTONUP)
            GetMousePosition(ev.x, ev.y);
          else
            ToScreen(ev, e.button.windowID, e.button.x, e.button.y);
        }
        ev.button = e.button.button;  // SDL numbers the buttons as we do
        if (e.type == SDL_MOUSEBUTTONDOWN) FollowServerStacking(ev.surface, ev.x, ev.y);
        input_.Queue(std::move(ev));
        if (e.type == SDL_MOUSEBUTTONDOWN) FocusOnClick(e.button.windowID);
        break;
      }
      case SDL_MOUSEWHEEL: {
        if (e.wheel.y == 0) break;
        InputEvent ev = Event(InputKind::MouseWheel, e.wheel.windowID);
        if (!TakeScreenPoint(ev, {x11::InputFacts::Kind::Press})) ToScreen(ev, e.wheel.windowID, e.wheel.mouseX, e.wheel.mouseY);
        int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        ev.wheelDelta = steps * 120;
        input_.Queue(std::move(ev));
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Keys of an X server are taken from its own events (TakeXKey), typed by its layout.
        if (input_.HasLayout()) break;
        const vk::KeyCode key = TranslateKey(e.key.keysym);
        if (!key.vk) break;
        InputEvent ev = Event(e.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp, e.key.windowID);
        int mx = 0, my = 0;
        SDL_GetGlobalMouseState(&mx, &my);
        ev.x = mx;
        ev.y = my;
        // Right Alt that is AltGr: SDL names both alike, its mode switch is the older form.
        if (key.vk == vk::kRMenu)
          ev.altGr = input_.AltGr(e.type == SDL_KEYDOWN, e.key.repeat != 0, e.key.keysym.scancode == SDL_SCANCODE_MODE);
        ev.vk = key.vk;
        ev.scanCode = key.scanCode;
        ev.extended = key.extended;
        ev.repeat = e.key.repeat != 0;
        ev.modifiers = TranslateModifiers(e.key.keysym.mod);
        input_.Queue(std::move(ev));
        break;
      }
      case SDL_TEXTINPUT: {
        InputEvent ev = Event(InputKind::Text, e.text.windowID);
        ev.text = e.text.text;
        if (!ev.text.empty()) input_.Queue(std::move(ev));
        break;
      }
      case SDL_TEXTEDITING: {
        InputEvent ev = Event(InputKind::Composition, e.edit.windowID);
        ev.text = e.edit.text;
        ev.textCaret = e.edit.start;
        input_.Queue(std::move(ev));
        break;
      }
      case SDL_TEXTEDITING_EXT: {
        InputEvent ev = Event(InputKind::Composition, e.editExt.windowID);
        if (e.editExt.text) ev.text = e.editExt.text;
        ev.textCaret = e.editExt.start;
        SDL_free(e.editExt.text);
        input_.Queue(std::move(ev));
        break;
      }
      case SDL_WINDOWEVENT: TranslateWindowEvent(e.window); break;
      case SDL_SYSWMEVENT:
        // SDL passes each X event on ahead of the events it makes of it: what it tells holds for
        // those, and for nothing after the next one.
        xFacts_ = e.syswm.msg ? x11::FactsOf(*e.syswm.msg) : x11::InputFacts{};
        if (xFacts_.keyboardChanged) input_.KeymapChanged(xFacts_.keyboardChangeTime);
        if (xFacts_.kind == x11::InputFacts::Kind::Key)
          input_.TakeXKey(
              {xFacts_.keyPress, xFacts_.keycode, xFacts_.state, xFacts_.time, xFacts_.rootX, xFacts_.rootY});
        if (e.syswm.msg && x11::GrabbedAway(*e.syswm.msg)) input_.Queue(Event(InputKind::Grabbed, 0));
        if (e.syswm.msg) FollowHolders(*e.syswm.msg);
        if (e.syswm.msg) FollowDesktopState(x11::RecordOf(*e.syswm.msg));
        FollowServerButtons();
        break;
      case SDL_QUIT: input_.Queue(Event(InputKind::Quit, 0)); break;
      default: break;
    }
  }

  // The left, middle and right buttons as the bits of x11::InputFacts::heldButtons; 0 for others.
  static unsigned ButtonBit(int button) { return button >= 1 && button <= 3 ? 1u << (button - 1) : 0u; }

  // SDL lets its hold of the pointer go when the keyboard goes (a screen locker takes the focus
  // first), and another program's grab may then take the pointer while a button is held here: its
  // release goes to that program. The X events tell it: the pointer leaves for a grab with a button
  // held, or moves with a button up that we never saw released. The window system hears that its
  // buttons went up elsewhere. SDL keeps such a button pressed and makes nothing of its next press,
  // which is passed on from the X event itself.
  void FollowServerButtons() {
    using Kind = x11::InputFacts::Kind;
    pressMade_ = false;
    if (buttonsDown_) {
      unsigned gone = 0;
      if (xFacts_.kind == Kind::Crossing && xFacts_.leftForGrab && xFacts_.buttonsHeld && PointerLeftUs())
        gone = buttonsDown_;
      else if (xFacts_.kind == Kind::Motion)
        gone = buttonsDown_ & ~xFacts_.heldButtons;
      if (gone) {
        buttonsDown_ &= ~gone;
        buttonsLost_ |= gone;
        input_.Queue(Event(InputKind::PointerTaken, 0));
      }
    }
    const unsigned bit = ButtonBit(xFacts_.button);
    if (xFacts_.kind != Kind::Press || !(buttonsLost_ & bit)) return;
    buttonsLost_ &= ~bit;
    buttonsDown_ |= bit;
    pressMade_ = true;
    InputEvent ev = Event(InputKind::MouseDown, 0);
    TakeScreenPoint(ev, {Kind::Press});
    ev.button = xFacts_.button;
    ev.madeMs = xFacts_.time;
    Uint32 windowId = 0;
    for (SurfaceId id : order_)
      if (const Native* s = Find(id); s && s->window && Covers(*s, ev.x, ev.y)) {
        ev.surface = id;
        windowId = SDL_GetWindowID(s->window);
        break;
      }
    stackingDisturbed_ = true;
    FollowServerStacking(ev.surface, ev.x, ev.y);
    input_.Queue(std::move(ev));
    FocusOnClick(windowId);
  }

  // Whether the pointer left a window of ours for another program's grab. SDL holds the pointer
  // while a button is held and lets it go only when the keyboard leaves our windows, so no other
  // program can take it before; with the keyboard still ours, SDL moved its hold to another window
  // of ours (a menu hands the keyboard back to its owner) or a window of ours hidden let it go.
  bool PointerLeftUs() const {
    if (SDL_GetKeyboardFocus()) return false;
    bool shown = false;
    for (const auto& [id, s] : surfaces_) {
      if (!s.window) continue;
      if (SDL_GetWindowFlags(s.window) & SDL_WINDOW_MOUSE_CAPTURE) return false;
      shown = shown || (Mapped(s) && x11::IsWindow(s.window, xFacts_.window));
    }
    return shown;
  }

  // Keeps count of SDL's presses and releases of a button; false for a press already passed on
  // from its X event.
  bool FollowButton(int button, bool down) {
    const unsigned bit = ButtonBit(button);
    if (down && pressMade_ && xFacts_.kind == x11::InputFacts::Kind::Press && xFacts_.button == button) return false;
    if (down) {
      buttonsDown_ |= bit;
    } else {
      buttonsDown_ &= ~bit;
      buttonsLost_ &= ~bit;
    }
    return true;
  }

  void TranslateWindowEvent(const SDL_WindowEvent& w) {
    SurfaceId id = Owner(w.windowID);
    Native* s = Find(id);
    if (!s) return;
    switch (w.event) {
      case SDL_WINDOWEVENT_CLOSE: input_.Queue(Event(InputKind::CloseRequest, w.windowID)); break;
      case SDL_WINDOWEVENT_EXPOSED:
        // Exposed, the window has shown its first picture (under a window manager it may be
        // mapped some time before its frame is): the server need not keep it any longer.
        if (std::exchange(s->pictureHeld, false)) x11::ClearMapPicture(s->window);
        // SDL's copy of our last pixels (or the converted store's) is given back at once, and the
        // window system is told in case it wants to draw afresh. Pixels shown from shared memory are the window system's
        // own, perhaps half drawn over by now: it shows them all again once they are finished.
        if (x11::ConvertedPixels* converted = ConvertedShown(*s))
          x11::PutConverted(s->window, converted,
                            {{0, 0, x11::ConvertedWidth(converted), x11::ConvertedHeight(converted)}});
        else if (!s->needsFull && s->sdlSurface)
          SDL_UpdateWindowSurface(s->window);
        input_.Queue(Event(InputKind::Exposed, w.windowID));
        break;
      case SDL_WINDOWEVENT_LEAVE: {
        // The desktop says nothing more once the mouse is off our windows, so say where it went,
        // as a move over no surface; while a button is held the window keeps the mouse.
        // Both as they were when the pointer left, where the X event says.
        InputEvent ev = Event(InputKind::MouseMove, 0);
        if (xFacts_.kind == x11::InputFacts::Kind::Crossing) {
          if (xFacts_.buttonsHeld) break;
          ev.x = xFacts_.rootX;
          ev.y = xFacts_.rootY;
        } else {
          if (SDL_GetGlobalMouseState(nullptr, nullptr) != 0) break;
          GetMousePosition(ev.x, ev.y);
        }
        input_.Queue(std::move(ev));
        break;
      }
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (inputMethod_ && textInputOn_) inputMethod_->FocusIn();
        TellTextInputArea();
        // With no window manager the program itself moves the keyboard on: a gain of a window
        // other than the focused one that the server has already moved past is old news, and
        // acting on it (activating the window, handing the keyboard back) would ask for the focus
        // again and chase the events round for ever.
        if (OwnFocusRules() && id != focusHolder_ && !x11::HasInputFocus(s->window)) break;
        stackingDisturbed_ = true;
        input_.Queue(Event(InputKind::FocusIn, w.windowID));
        // A desktop without a window manager gives the keyboard to every window shown, menus and
        // drop-downs too: it goes back to the window that holds the focus at once, so that it is
        // not taken along when the popup closes.
        if (s->flags.popup && focusHolder_ != id) GiveFocusTo(focusHolder_);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        if (!SDL_GetKeyboardFocus()) {
          if (inputMethod_) inputMethod_->FocusOut();
          input_.KeyboardLeft();
        }
        // With no window manager a window that held the keyboard leaves it to nobody when it is
        // hidden; the focus the window system holds stands, so it gets the keyboard back.
        // The window system hears nothing of a holder that lost the keyboard only to get it back.
        if (OwnFocusRules() && x11::InputFocusNowhere(s->window) && GiveFocusTo(focusHolder_) && id == focusHolder_)
          break;
        input_.Queue(Event(InputKind::FocusOut, w.windowID));
        break;
      case SDL_WINDOWEVENT_MOVED: {
        if (id == textArea_.first || s->window == SDL_GetKeyboardFocus()) TellTextInputArea();
        // SDL reads the place of a move relative to the window's parent as it is when SDL takes the
        // event, not as it was when the server sent it: the move a window was given before a window
        // manager framed it, taken after, comes with the frame's place added once more. The place
        // is the server's answer now.
        FollowServerPlace(*s, w.windowID, w.data1, w.data2);
        break;
      }
      default: break;
    }
  }

  DesktopState::Look HeldState() {
    return [this](SurfaceId id) {
      const Native* s = Find(id);
      return s && s->window ? x11::HeldState(s->window) : DesktopState::Held{};
    };
  }

  // The desktop's word on a window as the window system's news. A window the desktop shows again
  // is painted whole at once, however it came back: a manager may map it with no exposure of its
  // own, and what it showed before is the server's no longer.
  void TellDesktopNews(const std::vector<DesktopState::News>& news) {
    for (const DesktopState::News& n : news) {
      Native* s = Find(n.surface);
      if (!s || !s->window) continue;
      const Uint32 windowId = SDL_GetWindowID(s->window);
      InputEvent e = Event(n.kind, windowId);
      if (n.kind == InputKind::Minimized) s->mapPending = s->focusPending = false;
      if (n.kind == InputKind::Resized) {
        e.x = s->bounds.left;
        e.y = s->bounds.top;
        x11::ScreenPosition(s->window, e.x, e.y);
        e.width = n.width;
        e.height = n.height;
        s->given = {e.x, e.y, e.x + e.width, e.y + e.height};
      }
      input_.Queue(std::move(e));
      if (n.kind == InputKind::Restored) input_.Queue(Event(InputKind::Exposed, windowId));
    }
  }

  std::uint64_t IconifiesNotTaken() {
    std::vector<DesktopState::News> news;
    const std::uint64_t next = desktop_.IconifiesNotTaken(SDL_GetTicks64(), HeldState(), news);
    TellDesktopNews(news);
    return next;
  }

  // Once the events at hand are taken: what the server holds of the windows the desktop changed
  // (iconified, elsewhere, grown or given back) becomes the window system's news and their hints.
  void FollowDesktopLooks() {
    std::vector<DesktopState::News> news;
    std::vector<DesktopState::Growth> growth;
    desktop_.EventsTaken(HeldState(), [this](SurfaceId id) {
      const Native* s = Find(id);
      return s && s->window && s->visible;
    }, news, growth);
    for (const DesktopState::Growth& g : growth) {
      Native* s = Find(g.surface);
      if (!s || !s->window) continue;
      // Given back, the window is held to the window system's own size, which the manager then
      // gives it, whatever it kept for it.
      if (g.grown)
        x11::HoldSize(s->window, 0, 0);
      else if (g.width > 0 && g.height > 0)
        x11::HoldSize(s->window, g.width, g.height);
      else
        x11::HoldSize(s->window, std::max(1, s->bounds.Width()), std::max(1, s->bounds.Height()));
    }
    TellDesktopNews(news);
  }

  // What the desktop did to a window of ours, as DesktopState judges it.
  void FollowDesktopState(const DesktopState::XEventRecord& record) {
    if (record.type == DesktopState::XEventRecord::Type::Other) return;
    // A manager maps windows back (a workspace shown again) in an order of its own: the window
    // system's stands once the events at hand are taken, a modal dialog above its console.
    if (DesktopState::Judged(record) == DesktopState::XEventRecord::Type::Map) stackingDisturbed_ = true;
    for (auto& [id, s] : surfaces_) {
      if (!s.window || !x11::IsWindow(s.window, record.window)) continue;
      std::vector<DesktopState::News> news;
      desktop_.Follow(id, record, s.visible, !OwnFocusRules(), s.bounds.Width(), s.bounds.Height(), news);
      TellDesktopNews(news);
      return;
    }
  }

  // The window's place as the server has it now (`x`, `y` where it cannot say) is news where the
  // window system holds another: our own moves come back as well; only the desktop's are news.
  void FollowServerPlace(Native& s, Uint32 windowId, int x, int y) {
    x11::ScreenPosition(s.window, x, y);
    if (x == s.bounds.left && y == s.bounds.top) return;
    const ScreenRect& size = s.given.Width() > 0 ? s.given : s.bounds;
    s.given = {x, y, x + size.Width(), y + size.Height()};
    InputEvent ev = Event(InputKind::Moved, windowId);
    ev.x = x;
    ev.y = y;
    input_.Queue(std::move(ev));
  }

  // Input is placed by its point on the screen and the window's place there: where a window
  // manager moved the frames that hold our windows, each shown window's place is taken anew from
  // the frames' own events, since the manager may tell the window late or never. A drag of a frame
  // brings several such events a motion; only a window they move is asked after, and the server's
  // word on it is taken, not the event's: the event may tell of a place the window system has moved
  // the window from since (a maximized window the manager pulled onto the monitor, put back), and
  // passing that on would set the two moving it to and fro.
  void FollowHolders(const SDL_SysWMmsg& message) {
    const auto ours = [this] {
      std::vector<SDL_Window*> windows;
      for (const auto& [id, s] : surfaces_)
        if (s.window) windows.push_back(s.window);
      return windows;
    };
    if (!x11::HoldersMoved(holders_, message, ours)) return;
    for (auto& [id, s] : surfaces_) {
      int x = s.bounds.left, y = s.bounds.top;
      if (!s.window || !Mapped(s) || !x11::HeldPosition(holders_, s.window, x, y)) continue;
      if (x != s.bounds.left || y != s.bounds.top) FollowServerPlace(s, SDL_GetWindowID(s.window), x, y);
    }
  }
  x11::HolderPlaces holders_;  // where the frames that hold our windows stand, as FollowHolders keeps them
  DesktopState desktop_;  // the desktop's view of each window, followed

  std::map<SurfaceId, Native> surfaces_;
  std::pair<SurfaceId, ScreenRect> textArea_{0, {}};  // the caret's surface and its place in it
  std::map<Uint32, SurfaceId> byWindow_;
  x11::InputFacts xFacts_;   // of the X event SDL passed on last
  // The watch of the keymap's changes, begun with the display.
  std::unique_ptr<KeymapWatch> keymapWatch_;
  bool textInputOn_ = true;      // the window that holds the keyboard takes the input method
  unsigned buttonsDown_ = 0;  // buttons passed on pressed and not released, as InputFacts::heldButtons
  unsigned buttonsLost_ = 0;  // buttons SDL holds pressed whose release went to another program
  bool pressMade_ = false;    // the X event's press was passed on from the X event itself
  std::shared_ptr<SharedBlocks> shared_ = std::make_shared<SharedBlocks>();
  std::vector<SurfaceId> order_;  // topmost first
  SurfaceId nextId_ = 1;
  Uint32 wakeEvent_ = 0;
  std::atomic<bool> wakePending_{false};
  int wakeFd_ = -1;  // readable while another thread wakes the loop
  int xConnection_ = -1;  // the X connection's descriptor; -1 off X (SDL's own wait then)
  SDL_Window* helper_ = nullptr;
  // Keys from the server's events to the window system, and the input queue they keep their
  // places in.
  KeyPath input_;
  const std::thread::id owner_ = std::this_thread::get_id();
  mutable std::mutex monitorsMutex_;
  mutable std::vector<MonitorArea> monitors_;  // as last heard from the server
  std::array<SDL_Cursor*, SDL_NUM_SYSTEM_CURSORS> cursors_{};
  std::map<const CursorImage*, std::pair<std::shared_ptr<const CursorImage>, SDL_Cursor*>> imageCursors_;
  // Whether a compositing manager owned the screen when last asked (by a window of constant alpha).
  bool compositor_ = false;
  std::unique_ptr<QuitSignals> quitSignals_;
  std::atomic<bool> quitAsked_{false};
  bool closeAsked_ = false;
  // A window manager maps a window it is asked to show when it pleases; the program waits for that
  // so long at most, and goes on.
  static constexpr int kMapLimitMs = 3000;
  // How long a window shaped away to read what lies beneath it waits for the manager's frame.
  static constexpr int kFrameShapeLimitMs = 100;
  // A paste waits so long at most for the program that holds the clipboard, and then gives nothing.
  static constexpr int kPasteLimitMs = 400;
  mutable x11::ClipboardReader* clipboard_ = nullptr;  // made at the first paste
  std::string copied_;  // what the program last put on the clipboard, for its own pastes
  x11::ClipboardOwner* copyOwner_ = nullptr;  // made at the first copy
  bool mapLimitTold_ = false;
  bool cannotDrawTold_ = false;
  bool stackingDisturbed_ = false;  // a click or a focus change a window manager may have raised a window for
  // The window the window system last gave the focus: the keyboard's place whenever a menu, a
  // drop-down or a window that took it goes away.
  SurfaceId focusHolder_ = 0;
  // The desktop's input method, on X; ended first, as its thread wakes this display.
  std::unique_ptr<InputMethodBus> inputMethod_;
};

}  // namespace

std::unique_ptr<Display> CreateSdlDisplay() {
  std::unique_ptr<Opening> begun;
  {
    std::lock_guard lock(gOpeningMutex);
    begun = std::move(gOpening);
  }
  if (begun) {
    const Connection c = begun->Take();
    begun.reset();
    return std::make_unique<SdlDisplay>(c);
  }
  PrepareSdlEnvironment();
  return std::make_unique<SdlDisplay>(Connect());
}

void SetSdlTeardownHook(void (*hook)()) { gTeardownHook = hook; }

std::size_t SdlBlendingBytes(const Display& display) {
  const auto* sdl = dynamic_cast<const SdlDisplay*>(&display);
  return sdl ? sdl->BlendingBytes() : 0;
}

void PrepareSdlEnvironment(ProcessThreads threads) {
  // Once for the process: a second writing would meet the threads the first display left running
  // (its signal watcher lives to the process's end).
  static std::once_flag once;
  std::call_once(once, [threads] {
    if (threads != ProcessThreads::OnlyThisOne && ThreadsOfTheProcess() != 1) return;
    // The desktop's values, for the platform's own input-method reader.
    for (const char* name : {"XMODIFIERS", "SDL_IM_MODULE", "IBUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"})
      KeepDesktopVariable(name);
    KeepSdlAwayFromTheInputMethod();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", kNoBusForSdl, 1);
    if (const std::string cache = OwnComposeCache(); !cache.empty()) ::setenv("XCOMPOSECACHE", cache.c_str(), 1);
  });
}

void BeginOpeningSdlDisplay(std::function<void()> alongside) {
  std::lock_guard lock(gOpeningMutex);
  if (gOpening) return;
  try {
    gOpening = std::make_unique<Opening>(std::move(alongside));
  } catch (const std::system_error&) {
    // No thread to spare: the display opens when first used, as it would without this.
  }
}

}  // namespace platform

// SDL's desktop services open a D-Bus connection whose library keeps one buffer until the process
// ends; it is not ours to free, and leak checks in sanitizer builds should not stop on it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
// Nor should a program that ends with one clear line add a table of what was suppressed.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
