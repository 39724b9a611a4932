#pragma once
// The few things SDL leaves out and the X server can do directly: exact stacking, window shapes
// and asking whether a compositor runs. Kept apart so that X's global names never meet ours.
// Every function is a no-op (or answers false) when the window is not an X window.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display/DesktopState.h"
#include "platform/display/Display.h"

struct SDL_Window;
struct SDL_SysWMmsg;

namespace platform::x11 {

bool IsX11(SDL_Window* window);
// The id of the default visual ("0x21") of the screen the window is on, or empty off X. Windows of another visual, or
// with a colormap of their own, hide what lies beneath even where they are shaped away.
std::string DefaultVisualId(SDL_Window* anyWindow);
// Gives a window of the default visual the screen's default colormap.
void UseDefaultColormap(SDL_Window* window);
// Sends what SDL has queued for the server now rather than at its next event pump.
void Flush(SDL_Window* window);
// Returns once the server has done all SDL asked of it, so that other connections see it done.
void Sync(SDL_Window* window);
// Stacks the windows in the given order, topmost first, without touching the focus. Under a window
// manager the shown ones are stacked by asking it, as far as it agrees. Never fails the program.
void Restack(const std::vector<SDL_Window*>& topToBottom);
// Which of the windows the server stacks on the screen, as indexes into `windows`, topmost first:
// under a window manager by the frames that hold them. Empty off X.
std::vector<std::size_t> StackingOf(const std::vector<SDL_Window*>& windows);
// Shows (maps) the window as SDL_ShowWindow does, but waits for the server's word that it is
// mapped no longer than `limitMs`: SDL waits for it with no limit, and under a window manager the
// word comes only once the manager has mapped the window, which a stalled or broken one never
// does. False when the limit passed first: SDL then holds the window as shown, and it appears when
// (if ever) the manager maps it. Off X, SDL_ShowWindow.
bool ShowWithin(SDL_Window* window, int limitMs);
// Asks the window manager to make the window the active one, as a client asks it
// (_NET_ACTIVE_WINDOW from an application): with the time of the user's last input to any of
// `ours`, and the window of them that has the focus now. No-op with no manager.
void AskToActivate(SDL_Window* window, const std::vector<SDL_Window*>& ours);
// Asks the window manager to maximise the mapped window (or give it back the size it had), as a
// client asks it (_NET_WM_STATE, both directions at once). False with no manager.
bool AskMaximized(SDL_Window* window, bool maximized);
// Lets the window's size hints allow any size (`width` 0), or hold it to `width` x `height`, as
// the manager reads them (WM_NORMAL_HINTS), without a request of the window's stacking: SDL's own
// change of them raises the window, and a manager (icewm) takes the raise for the place and size
// to give back once its fullscreen ends.
void HoldSize(SDL_Window* window, int width, int height);
// Names the window a window manager keeps `window` above and with (none: nullptr).
void SetTransientFor(SDL_Window* window, SDL_Window* owner);
// Limits what the window shows and where it takes the mouse; nullptr gives back the whole rectangle.
void SetShape(SDL_Window* window, const std::vector<ScreenRect>* rects);
// Waits up to `limitMs` until nothing of a window shaped away shows on the screen: a window manager
// shapes its frame after the window, when it has heard of the window's shape. False when
// something of it still shows then, or off X.
bool ShapedAwayOnScreen(SDL_Window* window, int limitMs);
// The pointer as the server has it now; SDL's own figure lags until its next events arrive.
bool QueryPointer(SDL_Window* anyWindow, int& x, int& y);
// The descriptor of the X connection, -1 off X: readable when the server has something to say.
int ConnectionFd(SDL_Window* anyWindow);
// True when the X library has events read and not yet taken: a wait on the descriptor would not
// see them. Sends what is queued for the server first, as a wait must.
bool EventsWaiting(SDL_Window* anyWindow);

// The monitors as the X server has them now, the primary first: its RandR monitors (version 1.5,
// which also gives the ones a desktop splits one output into), else the active outputs' areas,
// else the one screen. Each one's work area is the desktop's work area (one for all monitors, the
// current desktop's) within it, or the whole monitor where the desktop publishes none. Empty off X.
// The server tells nobody when its monitors change, so every call asks it anew; each monitor is
// cut to the screen's size as the server has it now, which it may have shrunk under them.
std::vector<MonitorArea> Monitors(SDL_Window* anyWindow);

// True when a compositing manager owns the screen, so window opacity can be seen.
bool CompositorRunning(SDL_Window* anyWindow);
// What the screen shows in `area` now, other clients' windows included, as 0x00RRGGBB rows
// area.Width() pixels long (black where the area leaves the screen), colours of more or fewer bits
// scaled to 8. False off X.
bool ReadScreen(SDL_Window* anyWindow, const ScreenRect& area, std::vector<std::uint32_t>& pixels);
// Where the window's top left corner is on the screen now, as the server has it.
bool ScreenPosition(SDL_Window* window, int& x, int& y);
// The places of our windows in the windows that hold them (a window manager's frames), and of those
// in theirs up to the root, as the server last told them: asked once as a window is put into
// another parent, then kept from each window's own ConfigureNotify events. A frame the manager
// drags then moves our windows on the screen with no question to the server. One per connection,
// used on the window thread alone.
struct HolderPlaces {
  struct Place {
    unsigned long parent = 0;
    int x = 0, y = 0, border = 0;  // the outer corner in the parent, and the border's width
  };
  std::unordered_map<unsigned long, Place> places;  // by window
};
// Whether the X event SDL passes on may have moved windows of `ours` on the screen where SDL tells
// nothing: a window of ours or one that holds it put into another parent (a window manager's
// frame), a window that holds one of ours (the frame) moved or resized, or one of ours moved within
// its frame. A manager moves the
// frame and owes the window a synthetic ConfigureNotify, which some send late or never (weston's
// Xwayland); the windows that hold ours are watched from their reparenting on, so that their own
// moves come as events, and `holders` follows them. The windows' places are then HeldPosition's.
// `ours` is asked only for the events that may tell of it.
bool HoldersMoved(HolderPlaces& holders, const SDL_SysWMmsg& message,
                  const std::function<std::vector<SDL_Window*>()>& ours);
// Where the window's top left corner is on the screen as `holders` has the windows that hold it;
// the server is asked (and its holders learnt) only for a window whose holders are not known.
bool HeldPosition(HolderPlaces& holders, SDL_Window* window, int& x, int& y);
// How many round trips to the server were made to learn windows' places, by every display of the
// process: a test's measure of what following the frames costs.
std::uint64_t PlaceRoundTrips();
// True when a window manager owns the screen, and with it the say over the input focus.
bool WindowManagerRunning(SDL_Window* anyWindow);
// Whether the server's input focus is on this window now.
bool HasInputFocus(SDL_Window* window);
// Gives a mapped window the keyboard, as SDL does, but so that the server hands it on to the
// pointer's window (PointerRoot) when the window goes, as it does for a program that never took
// the focus: left to none, as SDL leaves it, no program started afterwards would get a key until
// a window manager comes. False when the window is not mapped.
bool SetInputFocus(SDL_Window* window);
// A window's state as the desktop holds it, and asking the window manager to change it. The number
// of the next request on the window's connection comes with every event the server makes after it
// has done that request (0 off X): an event of a lower number was made before, and so tells of a
// state that the request has since changed.
unsigned long NextRequestSerial(SDL_Window* window);
// Whether the server shows the window now (mapped, and what holds it too). False off X.
bool Viewable(SDL_Window* window);
// Asks the window manager to iconify the window, as a client asks it (WM_CHANGE_STATE); a window
// not yet mapped is mapped iconic, as a client starts one. No-op off X.
void Iconify(SDL_Window* window, bool mapped);
// Maps an iconified window back (the manager deiconifies it), to start in the normal state from
// then on. No-op off X.
void MapBack(SDL_Window* window);
// Takes the window off the desktop (withdrawn): unmapped, and forgotten by the manager, which
// lists it no longer, iconified or not. No-op off X.
void Withdraw(SDL_Window* window);
// What an X event SDL passes on tells of a window's structure or state (a map, an unmap, a
// configure, a change of WM_STATE or _NET_WM_STATE), as the server reported it, for
// DesktopState to judge; Type::Other for any other event.
DesktopState::XEventRecord RecordOf(const SDL_SysWMmsg& message);
// What the server holds of the window now: whether it shows it, and whether the desktop says it is
// iconified (_NET_WM_STATE_HIDDEN, or WM_STATE Iconic on the workspace shown) and whether it holds
// it fullscreen or maximised. Nothing off X.
DesktopState::Held HeldState(SDL_Window* window);

// True when the X event SDL passes on is the desktop taking the keyboard or the mouse from the
// window for a while (SDL drops these): a focus-out in a grab's mode, as a window manager's key
// binding (Alt+Tab) brings, or the pointer leaving for a grab, as its button bindings (Alt and a
// button) bring.
bool GrabbedAway(const SDL_SysWMmsg& message);
// What an X event of the pointer or the keyboard that SDL passes on tells of the moment it was made,
// ahead of SDL's own event for it: where the pointer stood on the screen (SDL gives a place within
// the window, which the window system can only add to where the window stands by the time the
// event is taken) and which buttons were held; of a key, whether it is the layout's third-level
// shift (AltGr, or a mode switch) rather than what it is named after.
struct InputFacts {
  enum class Kind { None, Press, Release, Motion, Crossing, Key } kind = Kind::None;
  int rootX = 0, rootY = 0;
  bool buttonsHeld = false;
  // The left, middle and right buttons held (bits 0, 1, 2: SDL's and the window system's numbers
  // less one), as the server has them; the extra buttons have no bit in its state.
  unsigned heldButtons = 0;
  int button = 0;  // the button pressed or released
  // The pointer left the window because a grab began or ended: it went to another client's grab,
  // or a grab of ours (SDL's, of the pointer while a button is held) was let go outside the window.
  bool leftForGrab = false;
  unsigned long window = 0;  // the X window the event went to
  std::uint32_t time = 0;  // the server's time stamp, in milliseconds (it wraps after 49 days)
  // Key: pressed or released, the key's X keycode and the modifier state of its event (its group
  // in bits 13 and 14).
  bool keyPress = false;
  unsigned keycode = 0;
  unsigned state = 0;
  // The server's keyboard map changed (another layout, options or group names): what keys type is
  // to be read again.
  bool keyboardChanged = false;
  // The server's time stamp of a change its keyboard extension told (0: none, or a core notice).
  std::uint32_t keyboardChangeTime = 0;
};
InputFacts FactsOf(const SDL_SysWMmsg& message);
// The XCB side of the window's connection (an xcb_connection_t), for the keyboard's layout; null
// off X.
void* XcbConnection(SDL_Window* anyWindow);
// The window's X library connection (a Display), for what only the X library does; null off X.
void* XlibDisplay(SDL_Window* anyWindow);
// The name of the display the window's connection reached, as the X library names it; empty off X.
std::string DisplayName(SDL_Window* anyWindow);
// Asks the server to tell of every change of its keyboard map (FactsOf's keyboardChanged).
void FollowKeyboardChanges(SDL_Window* anyWindow);
// Has the X library look keys up in Latin-1 on the window's connection, whatever the locale. SDL
// (before 2.30) takes what the library looks up for a key as Latin-1 and converts it again, into a
// block too small for what a UTF-8 locale's lookup gives and without its terminator: it then reads
// past the block at every key. Nothing of the program's reads that text: keys are typed by the
// keyboard's own layout.
void LookUpKeysInLatin1(SDL_Window* anyWindow);
// Whether the X window is the window's own (0 off X).
bool IsWindow(SDL_Window* window, unsigned long xwindow);
// True when the keys go to no client's window: the focus is None, or the root under the pointer
// (what a window that held the focus leaves behind when it is unmapped with no window manager).
bool InputFocusNowhere(SDL_Window* anyWindow);

// A window's first picture goes to the server as the window's background before the window is
// mapped: the server paints it as part of the map, with or without a window manager between, so
// the window never appears black or with what lay beneath it. `pixels` are in the window's format
// (32 bits a pixel, the default visual's), `pitch` bytes a row. False when the window cannot take
// them, and it then maps as before. The background is given back (to none, as SDL makes windows)
// once the window is mapped, so the server frees the picture.
bool SetMapPicture(SDL_Window* window, const void* pixels, int width, int height, int pitch);
void ClearMapPicture(SDL_Window* window);

// Memory shared with the X server (its shared-memory extension): pixels in it are shown by naming
// them, with no copy in this process and nothing pushed through the connection. Only where the
// server runs on this machine and takes the memory; elsewhere there is none, and pixels go the
// usual way.
struct SharedMemory;
// `bytes` of zero memory the server of `anyWindow` can read, or nullptr where it cannot.
SharedMemory* MakeSharedMemory(SDL_Window* anyWindow, std::size_t bytes);
void* SharedMemoryData(const SharedMemory* memory);
// Gives the memory back. `connectionOpen` is false once the display is closed (the server then
// forgot the memory already).
void FreeSharedMemory(SharedMemory* memory, bool connectionOpen);
// The depth (24 or 32) of a window whose pixels are 0x00RRGGBB words in this machine's order, as
// ours are, so that they can be shown unconverted; 0 for any other window.
int DirectDepth(SDL_Window* window);
// Shows parts of a picture of `width` x `height` pixels, `stride` pixels a row, that begins the
// shared memory, on a window of DirectDepth `depth`; the server has read them when this returns,
// so they may be drawn on again.
void PutShared(SDL_Window* window, int depth, const SharedMemory* memory, int width, int height, int stride,
               const std::vector<ScreenRect>& rects);
// SetMapPicture from the shared memory: the server takes the picture without its pixels going
// through the connection.
bool SetSharedMapPicture(SDL_Window* window, int depth, const SharedMemory* memory, int width, int height,
                         int stride);

// A window of a TrueColor visual whose pixels are not our words (a screen of 10-bit colours, or
// 8-bit ones in another order), 32 bits a pixel on the server: its pixels are kept here as we have
// them (as SDL keeps its window surface) and converted to the visual's for the server, in memory
// the server shares where it takes ours, else sent through the connection. SDL's own surface
// shows nothing on such a visual.
struct ConvertedPixels;
// Whether the window's visual is one of those (DirectDepth answers 0 for it).
bool Converts(SDL_Window* window);
// A store of `width` x `height` pixels for the window; nullptr where it cannot be had.
ConvertedPixels* MakeConvertedPixels(SDL_Window* window, int width, int height);
// `connectionOpen` is false once the display is closed (the server forgot the memory already).
void FreeConvertedPixels(ConvertedPixels* converted, bool connectionOpen);
int ConvertedWidth(const ConvertedPixels* converted);
int ConvertedHeight(const ConvertedPixels* converted);
// The pixels as they were last taken, ours (0xAARRGGBB), a row ConvertedWidth long.
const std::uint32_t* ConvertedWords(const ConvertedPixels* converted);
// Takes the parts `rects` of our pixels (`stride` words a row), converted, into the store.
void TakeConverted(ConvertedPixels* converted, const std::uint32_t* pixels, int stride,
                   const std::vector<ScreenRect>& rects);
// Shows parts of what the store holds on the window; the server has read them when this returns.
void PutConverted(SDL_Window* window, ConvertedPixels* converted, const std::vector<ScreenRect>& rects);
// SetMapPicture from the store.
bool SetConvertedMapPicture(SDL_Window* window, ConvertedPixels* converted);
// The window's visual as words for a message: "depth 8, PseudoColor".
std::string VisualDescription(SDL_Window* window);

// Connections of the platform's own beside SDL's (the paste's, platform/display/X11Clipboard.cpp)
// whose errors concern the requests made on them alone: a requestor gone before its answer, a
// window of another program that went. From KeepErrorsOwn on, every error of `display` (an X
// library Display) is passed over, through CloseOwnConnection, which closes it with its last
// errors still passed over, whichever thread reads them.
void KeepErrorsOwn(void* display);
void CloseOwnConnection(void* display);

// The X library ends the process when its connection breaks, and its way of ending ran our
// teardown into calls that wait for ever on the dead connection. From here on a lost connection
// prints one line, writes the settings kept behind another program's lock (the exit's handlers do
// not run) and ends the process with status 1; ConnectionLost() then tells the teardown
// to leave the native windows alone. Installed before the video system opens, and again after,
// since that puts its own handler in front of ours.
void EndOnConnectionLoss();
bool ConnectionLost();
// On a thread whose owner waits for it (the display's opening): a loss met there does not end the
// process from there, where the owner could not have its other threads back; the thread stays in
// the X library, ConnectionLost() turns true, and the owner calls EndForLostConnection, which
// prints the line and ends the process with status 1.
void LeaveConnectionLossToOwner();
[[noreturn]] void EndForLostConnection();

}  // namespace platform::x11
