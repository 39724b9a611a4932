#pragma once
// Real windows in tests: a private X server (Xvfb) for the suite, shell commands such as xdotool,
// and the server's own screenshots read from xwd's dump format.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// How long a real-window test waits for what it expects the screen or the program to show: long,
// since a machine busy with other work may take seconds, and spent only when something is wrong.
// Wait for a condition with this bound; never sleep a fixed time instead.
constexpr int kRealWaitMs = 20000;

bool OnPath(const std::string& program);

// Output of a shell command, or nothing when it fails.
std::string Shell(const std::string& command);

// Starts a program on PATH with the given environment and its output thrown away; it gets SIGTERM
// once this test program is gone, however it ends. -1 when it cannot be started.
pid_t StartTiedToThisProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment);

// A private X server (Xvfb) for the suite, or the display VW_TEST_DISPLAY names, optionally with
// a window manager (openbox) managing it, as users' desktops have one, and a compositing manager
// (xcompmgr), as some have. The server and the managers the test starts end with the test program
// however it ends (a crash, a time-out's kill): each is sent SIGTERM when the thread that started
// it is gone.
class XServer {
 public:
  static constexpr int kWidth = 1024, kHeight = 768;

  // Empty when a server is ready; otherwise why the real-window tests cannot run. The suite's
  // server becomes DISPLAY; a private one (for a test that kills it) is always started and left
  // out of the environment: Name() says where it is. `options` go to Xvfb after ours, and so do
  // those VW_TEST_XVFB_OPTIONS names (words apart by spaces: "-extension MIT-SHM" runs the tests
  // on a server without shared memory, as a remote display is).
  std::string Start(bool privateServer = false, const std::vector<std::string>& options = {});
  void Stop();
  // Makes screen `screen` of the server (one that `options` gave it: "-screen 1 1280x1024x24") the
  // one Name() names (":N.1"), the screen the managers started from then on manage and a program
  // given Name() starts on.
  void UseScreen(int screen);
  bool Own() const { return own_; }
  const std::string& Name() const { return name_; }
  pid_t Pid() const { return pid_; }

  // Starts a window manager on the server (openbox with the distribution's own configuration and
  // no session manager, unless `command` names another, from the Debian package `package`) and
  // waits until it manages the screen (it redirects the root window's children and names itself
  // through _NET_SUPPORTING_WM_CHECK): empty then, otherwise why not. A manager that already runs
  // there (on a VW_TEST_DISPLAY) is used as it is.
  std::string StartWindowManager(const std::vector<std::string>& command = {"openbox", "--sm-disable"},
                                 const std::string& package = "openbox");
  // Ends the manager this object started; the windows it managed go back to the root window.
  void StopWindowManager();
  // Whether a window manager manages the server now, started here or not.
  bool Managed() const;
  pid_t WindowManagerPid() const { return wmPid_; }

  // Starts xcompmgr on the server and waits until it owns the screen's compositing selection
  // (_NET_WM_CM_S0): empty then, otherwise why not. One that already runs there is used as it is.
  std::string StartCompositor();
  // Ends the compositing manager this object started, and waits until the selection is free.
  void StopCompositor();

 private:
  pid_t pid_ = 0;
  pid_t wmPid_ = 0;
  pid_t cmPid_ = 0;
  bool own_ = false;
  bool private_ = false;
  std::string name_;
};

// A Wayland desktop whose X programs run under Xwayland, as on desktops that run Wayland: weston
// with its X11 backend on a private Xvfb, and its Xwayland, whose window manager puts each X window
// into a frame of its own and places it. Started once, the Xwayland display becomes DISPLAY; the
// Xvfb, weston and the Xwayland it starts end with the test program however it ends.
class XwaylandDesktop {
 public:
  static constexpr int kWidth = 1280, kHeight = 1024;
  // Empty when Xwayland takes clients; otherwise why not.
  std::string Start();
  void Stop();
  const std::string& Name() const { return name_; }
  // The Xvfb weston shows its desktop on, whose screen shows what the operator sees.
  const std::string& HostName() const { return host_.Name(); }

 private:
  XServer host_;
  pid_t westonPid_ = 0;
  std::string name_;
  void* keeper_ = nullptr;  // a connection held open: Xwayland ends when its last client leaves
};

// Whether a window manager manages the X server `display` names now: one has redirected the root
// window's children and names a check window of its own on the root (_NET_SUPPORTING_WM_CHECK).
bool WindowManagerRuns(const std::string& display);
// Whether the X server `display` names offers the extension (false where the tests have no Xlib).
bool ServerOffers(const std::string& display, const char* extension);
// Whether a compositing manager owns the screen of the X server `display` names.
bool CompositorRuns(const std::string& display);

// Starts the suite's server and checks for the tools real-window tests drive it with (xdotool, xwd):
// empty when ready, otherwise why the tests cannot run.
std::string StartForRealWindows(XServer& server);

// The root window as 0x00RRGGBB.
struct Screenshot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

bool ParseXwd(const std::string& data, Screenshot& shot);
// The whole screen as the X server `display` names (the environment's DISPLAY where empty) shows
// it; empty when it cannot be read.
Screenshot GrabScreen(const std::string& display = "");
// A part of that screen, the part of it on the screen: read straight from the server where the
// tests were built with Xlib, which costs a small part of what a whole screen through xwd does
// and so keeps a test that times an answer by it from adding its own look to the time.
Screenshot GrabArea(const std::string& display, int left, int top, int width, int height);
// Whether two looks at that screen `pauseMs` apart show the same pixels; the second is left in
// `shot` when they do. Nothing but the pause lies between the two.
bool ScreenStandsStill(const std::string& display, int pauseMs, Screenshot& shot);

// The cursor the X server shows now, as premultiplied 0xAARRGGBB with its hot spot; empty when
// it cannot be read (no server, or the tests were built without the X fixes extension).
struct CursorShot : Screenshot {
  int hotX = 0, hotY = 0;
};
CursorShot GrabCursor();

// Where the server has the pointer now and which buttons it holds (X's state mask: Button1Mask is
// 1 << 8); false when it cannot be asked.
bool QueryPointer(int& x, int& y, unsigned& buttons);

// Presses (down) or releases keys by their X keycodes (evdev codes + 8) through the XTEST extension,
// in order, so that the server's keyboard layout and its state (the group, Num Lock, a sequence
// begun) decide what each types, as with a real keyboard. False where the server fakes no keys.
struct KeyStroke {
  unsigned keycode = 0;
  bool down = true;
};
bool SendKeycodes(const std::vector<KeyStroke>& strokes);

// Gives each character a key of its own on the server's keyboard (keys that have none yet), so
// that xdotool types it with that key instead of remapping a key just before pressing it, which a
// client with a cached keyboard map reads as no character at all. False when the map cannot be
// changed here.
bool MapCharactersToKeys(const std::u32string& characters);

// The top-level windows the X server (DISPLAY) maps, watched on a connection of its own from the
// moment the watch is made: each window's pixels are looked at as soon as its map is seen, so a
// window that appears before its first picture is caught black. Without the X library built in
// (or a server) the watch sees nothing.
class MapWatch {
 public:
  struct Mapped {
    unsigned long window = 0;
    int width = 0, height = 0;
    bool black = false;  // every pixel of seven rows across it was black when it was seen mapped
  };
  MapWatch();
  ~MapWatch();
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;
  bool Watching() const { return display_ != nullptr; }
  // The windows mapped since the last call.
  std::vector<Mapped> Take();

 private:
  void* display_ = nullptr;
};

// Changes of the keyboard's map that the X server (DISPLAY) tells its clients of, counted on a
// connection of its own from the moment the watch is made: a new keyboard, a new map of its keys.
// A window manager takes its key bindings again at each. Without the X library built in (or a
// server) the watch sees nothing.
class KeyboardChangeWatch {
 public:
  KeyboardChangeWatch();
  ~KeyboardChangeWatch();
  KeyboardChangeWatch(const KeyboardChangeWatch&) = delete;
  KeyboardChangeWatch& operator=(const KeyboardChangeWatch&) = delete;
  bool Watching() const { return display_ != nullptr; }
  // How many the server has told of so far.
  int Changes();

 private:
  void* display_ = nullptr;
  int xkbEvent_ = -1;
  int changes_ = 0;
};

// How the desktop holds a client window, as the server has it now (on `display`, or DISPLAY):
// its ICCCM state as a window manager set it (WM_STATE: 1 normal, 3 iconic; 0 where none is set,
// withdrawn or never managed), and whether it is viewable (mapped, and all that holds it too).
struct WindowHold {
  long state = 0;
  bool viewable = false;
  bool exists = false;
};
WindowHold HoldOf(unsigned long window, const std::string& display = "");

// The mapped window of a client whose rectangle on the screen is exactly the one given (on the bare
// server a child of the root, under a manager the window inside its frame), the topmost of them;
// 0 when there is none.
unsigned long ClientWindowAt(int left, int top, int width, int height);
// Whether the X server stacks `upper` above `lower`: the root window's children that hold them, in
// the root's order (so a manager's frames are compared, as the screen shows them).
bool StackedAbove(unsigned long upper, unsigned long lower, const std::string& display = "");
// The client windows the window manager names in its stacking order (_NET_CLIENT_LIST_STACKING),
// bottom first; empty without a manager.
std::vector<unsigned long> ManagedStacking();
// The window that has the X input focus on the server `display` names (DISPLAY where empty); 0
// for none, 1 for the root under the pointer.
unsigned long FocusedWindow(const std::string& display = "");
// Its title, or empty when no client's window has the focus.
std::string FocusedWindowTitle();

// A window manager that never maps a window it is asked to show (on DISPLAY, which no other
// manager may manage): it redirects the root window's children and answers nothing until
// Release(), which maps every window asked for so far. The screen is free again once it is gone.
// Release may be called from another thread than the one that made it, never from two at once.
class StalledWindowManager {
 public:
  StalledWindowManager();
  ~StalledWindowManager();
  StalledWindowManager(const StalledWindowManager&) = delete;
  StalledWindowManager& operator=(const StalledWindowManager&) = delete;
  bool Running() const { return display_ != nullptr; }
  // How many windows it mapped.
  int Release();

 private:
  void* display_ = nullptr;
};

// A window manager on DISPLAY (which no other may manage) that frames the next window it is asked
// to show as fluxbox frames one: Frame() puts it into a frame at the window's place, below a title
// bar `title` high, and maps both; Lift() raises it to the frame's top, as fluxbox does once it
// reads that the window wants no title bar. The window goes back to the root as it goes.
class FrameLikeAManager {
 public:
  explicit FrameLikeAManager(int title);
  ~FrameLikeAManager();
  FrameLikeAManager(const FrameLikeAManager&) = delete;
  FrameLikeAManager& operator=(const FrameLikeAManager&) = delete;
  bool Running() const { return display_ != nullptr; }
  // Within `timeoutMs` (0: only what has come): false where no window asked to be shown.
  bool Frame(int timeoutMs);
  void Lift();

 private:
  void* display_ = nullptr;
  int title_ = 0;
  unsigned long window_ = 0, frame_ = 0;
  int left_ = 0, top_ = 0;
};

// Another program holding the desktop's clipboard (the CLIPBOARD selection) on DISPLAY, on a
// connection of its own, with a thread that answers requests for its text as `how` says: never
// (a program that hangs), in UTF-8, only in Latin-1 (STRING, an older program; `text` must then be
// Latin-1), in UTF-8 in pieces (the incremental transfer of large texts), in pieces that stop
// coming after the first word, in pieces that keep coming slowly (each kSlowPieceMs after the
// last was taken, within a paste's wait for each), in large pieces that come at once, or late: the first request is answered only when
// the next one comes, with kLateText, and the next in UTF-8 a moment after (an owner that was busy).
// Owners of another age offer one form alone: compound text (COMPOUND_TEXT, or only TEXT answered
// as compound text), whose bytes `text` then is, as they are sent.
// On `display` when one is named.
class ClipboardOwner {
 public:
  enum class Answers {
    Never,
    Utf8,
    OnlyLatin1,
    OnlyCompoundText,
    OnlyTextAsCompoundText,
    InPieces,
    InPiecesThenStalls,
    InSlowPieces,
    InLargePieces,
    FirstLate
  };
  static constexpr const char* kLateText = "迟到的旧回答";
  static constexpr int kSlowPieceMs = 250;
  // The bytes of a piece; odd, so that the pieces cut characters of several bytes in two, as real
  // owners' pieces do. The last piece is one of no bytes.
  static constexpr std::size_t kPieceBytes = 4001;
  // The bytes of a piece when it answers in large pieces: megabytes taken in well under a second
  // on a busy machine.
  static constexpr std::size_t kLargePieceBytes = 65537;
  ClipboardOwner(Answers how, std::string text, const std::string& display = {});
  ~ClipboardOwner();
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;
  // Whether it took the clipboard.
  bool Running() const { return display_ != nullptr; }
  // Whether the server names it the clipboard's owner now (asked on a connection of the caller's).
  bool Holds() const;
  // How many requests for the text it has been sent so far, and how many pieces it has sent.
  int Requests() const;
  int PiecesSent() const;
  // When it was last asked, answered or sent a piece; the clock's epoch while none of that came.
  std::chrono::steady_clock::time_point LastWord() const;

 private:
  struct State;
  void* display_ = nullptr;
  unsigned long window_ = 0;
  State* state_ = nullptr;
};

// What the clipboard's owner on DISPLAY answers another program that asks for it as `target`:
// the type it gave the answer (empty when it refused, or gave none within kRealWaitMs) and its
// bytes; the names of the atoms, one a line, where the type is ATOM (the answer to TARGETS).
// `goneAtOnce`: the asking program ends as soon as it has asked, its window with it, and gets
// nothing.
struct ClipboardAnswer {
  std::string type;
  std::string bytes;
};
ClipboardAnswer AskClipboard(const std::string& target, bool goneAtOnce = false);

// A plain window of another program on DISPLAY, on a connection of its own, at the place given
// and with a title: a window manager focuses and stacks it as any program's. Nothing draws it.
class OtherProgramWindow {
 public:
  OtherProgramWindow(const std::string& title, int left, int top, int width, int height);
  ~OtherProgramWindow();
  OtherProgramWindow(const OtherProgramWindow&) = delete;
  OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;
  bool Shown() const { return display_ != nullptr; }

 private:
  void* display_ = nullptr;
};

// Another program taking the keyboard, and with `pointer` the mouse too, as a screen locker does, on
// DISPLAY: a window of its own over the whole screen (override-redirect, no manager frames it) is
// mapped and, with `pointer`, given the input focus; the keyboard is grabbed at once. The pointer
// cannot be grabbed while another client holds it (a button held over that client's window): it
// is taken when TakesPointer() finds it free. Let go and gone with the object.
class ScreenGrab {
 public:
  explicit ScreenGrab(bool pointer);
  ~ScreenGrab();
  ScreenGrab(const ScreenGrab&) = delete;
  ScreenGrab& operator=(const ScreenGrab&) = delete;
  // Whether it holds the keyboard.
  bool Running() const { return display_ != nullptr; }
  // Grabs the pointer if it has not yet: whether it holds it now.
  bool TakesPointer();

 private:
  void* display_ = nullptr;
  unsigned long window_ = 0;
  bool pointer_ = false;
};

// Sends an event, on a connection of its own, to a window that was just destroyed, and waits for
// the server's answer (BadWindow), which goes to the process's X error handler.
void SendEventToAGoneWindow();

// Asks a window on the X server `display` names to close, as a window manager's close button does
// (a WM_DELETE_WINDOW message); false when it could not be sent.
bool AskWindowToClose(const std::string& display, unsigned long window);

}  // namespace testsupport
