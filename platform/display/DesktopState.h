#pragma once
// The desktop's view of each top-level window, followed: whether the window manager holds it
// iconified, shown, or elsewhere (another workspace), and the size it gave it (a maximise or a
// fullscreen of its own), against what the window system asked of it last. The X events that tell
// of it come in as plain records, and what the server holds is read through a call the display
// gives, so that the rules run without a server; what they conclude goes out as the window
// system's news (InputKind::Minimized, Restored, Resized).
//
// Requests and events are ordered by the X connection's request numbers: every event carries the
// number of the last request the server had done when it made the event, and an event made before
// the window system's last request of a window tells of a state that request has changed since.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/display/Display.h"

namespace platform {

class DesktopState {
 public:
  // An X event of a window's own structure or state as the server reported it, unjudged.
  struct XEventRecord {
    // StateProperty: WM_STATE or _NET_WM_STATE changed (`wmState`: WM_STATE, the manager's word
    // that it shows, iconifies or withdraws the window).
    enum class Type { Other, Map, Unmap, Configure, StateProperty } type = Type::Other;
    bool sendEvent = false;   // sent by a client (XSendEvent), not made by the server
    unsigned long event = 0;  // the window it was reported to
    unsigned long window = 0; // the window mapped, unmapped, configured, or whose property changed
    unsigned long serial = 0;
    int width = 0, height = 0;  // Configure: the window's size
    bool wmState = false;
  };
  // What the server holds of a window at a look: whether it shows it, whether the desktop says it
  // is iconified (_NET_WM_STATE_HIDDEN, or WM_STATE Iconic on the workspace shown), and whether it
  // holds it fullscreen or maximised (_NET_WM_STATE_FULLSCREEN, _MAXIMIZED_VERT or _HORZ).
  struct Held {
    bool viewable = false;
    bool iconic = false;
    bool grown = false;
  };
  struct News {
    SurfaceId surface = 0;
    InputKind kind = InputKind::Restored;
    int width = 0, height = 0;  // Resized
    friend bool operator==(const News&, const News&) = default;
  };
  // A window the desktop began or ceased to hold fullscreen or maximised. While it does, its size
  // hints let it take any size: a manager sizes a window within its hints, fullscreen too, and
  // gives it back the size it had within the hints it has then, so a window of a fixed size held
  // to the size it grew to would never come back.
  struct Growth {
    SurfaceId surface = 0;
    bool grown = false;
    // Given back: the size to hold it to, the window system's own last (0 where none was told).
    int width = 0, height = 0;
    friend bool operator==(const Growth&, const Growth&) = default;
  };
  using Look = std::function<Held(SurfaceId)>;

  // A manager that takes no iconify (Xwayland's under weston) leaves the window mapped: so long
  // after the request, the window system hears that the desktop gave it back.
  static constexpr std::uint64_t kIconifyLimitMs = 1000;

  // The window system's side. `serial` is the number of the request about to be made.
  // An iconify of a window mapped now (`mapped`), or mapped iconic, at `nowMs`.
  void AskedIconify(SurfaceId id, unsigned long serial, bool mapped, std::uint64_t nowMs);
  void AskedRestore(SurfaceId id, unsigned long serial);
  // The window system sized the window itself (made it, or resized it) at `width` x `height`: the
  // size it holds the window to, and the one it is given back at once the desktop's fullscreen or
  // maximise ends, whatever the desktop gave it meanwhile and in whichever order it told of it.
  void AskedSize(SurfaceId id, unsigned long serial, int width, int height);
  // The window system hid the window: true where the desktop still lists it, iconified or on its
  // way back, and it is to be withdrawn (which is then request `serial`).
  bool Hidden(SurfaceId id, unsigned long serial);
  // The native window is made anew (its kind changed): true where it was iconified, to be so again.
  bool Remade(SurfaceId id);
  void Forget(SurfaceId id);

  bool Minimized(SurfaceId id) const;
  // Whether EventsTaken has a window to look at, and IconifiesNotTaken an iconify to wait for.
  bool LookDue() const;
  bool IconifyAsked() const;
  // Held fullscreen or maximised by the desktop, as last looked at.
  bool Grown(SurfaceId id) const;
  // Asked back from the manager, and not mapped yet as far as the events taken say.
  bool Restoring(SurfaceId id) const;
  // Whether a window the window system shows is to be mapped with its next picture: not while it
  // is iconified, whatever moves, resizes or presents it.
  bool MapsWhenShown(SurfaceId id) const { return !Minimized(id); }

  // The desktop's side. Which of the event's kinds it is, judged: only what the server did to the
  // window itself counts (a map sent by a client, as the watch of a stalled map sends one, or a
  // parent's event for its child, tells nothing of this window's state).
  static XEventRecord::Type Judged(const XEventRecord& e);
  // An event for the window of surface `id`, which the window system holds `shown` at `width` x
  // `height`; `managed`: a window manager runs.
  void Follow(SurfaceId id, const XEventRecord& e, bool shown, bool managed, int width, int height,
              std::vector<News>& news);
  // Once the events at hand are taken: a window the desktop unmapped and has not mapped again is
  // iconified where the desktop says so, and elsewhere (another workspace) otherwise. `shown`:
  // whether the window system holds the surface shown.
  void EventsTaken(const Look& look, const std::function<bool(SurfaceId)>& shown, std::vector<News>& news,
                   std::vector<Growth>& growth);
  // Iconifies the manager has not taken within kIconifyLimitMs: a window it still shows is given
  // back. How long until the next is due to be looked at (0: none is).
  std::uint64_t IconifiesNotTaken(std::uint64_t nowMs, const Look& look, std::vector<News>& news);

 private:
  struct Window {
    // Iconified by the window manager, at the window system's word or the desktop's own: visible
    // in the window system's sense, and mapped again only by a restore.
    bool minimized = false;
    bool restoring = false;
    // The number of the last request that changed the window's state on the desktop.
    unsigned long stateAsked = 0;
    // The number of the window system's last resize of it, and the size it asked.
    unsigned long sizeAsked = 0;
    int width = 0, height = 0;
    // Unmapped by the desktop, or its state changed: to be looked at once the events at hand are
    // taken.
    bool toLook = false;
    // Held fullscreen or maximised by the desktop, as last looked at.
    bool grown = false;
    // The manager changed WM_STATE: a window it shows is to be painted whole once more.
    bool statedShown = false;
    // Unmapped by the desktop and not iconified: held elsewhere (another workspace) until mapped.
    bool away = false;
    // When the manager was asked to iconify the shown window, until it is unmapped.
    std::uint64_t iconifyAskedAt = 0;
  };
  std::map<SurfaceId, Window> windows_;
};

}  // namespace platform
