#include "platform/display/DesktopState.h"

#include <algorithm>
#include <utility>

namespace platform {

void DesktopState::AskedIconify(SurfaceId id, unsigned long serial, bool mapped, std::uint64_t nowMs) {
  Window& w = windows_[id];
  w.restoring = false;
  w.minimized = true;
  w.toLook = w.away = false;
  w.stateAsked = serial;
  w.iconifyAskedAt = mapped ? std::max<std::uint64_t>(1, nowMs) : 0;
}

void DesktopState::AskedRestore(SurfaceId id, unsigned long serial) {
  Window& w = windows_[id];
  w.minimized = false;
  w.restoring = true;
  w.iconifyAskedAt = 0;
  w.stateAsked = serial;
}

void DesktopState::AskedSize(SurfaceId id, unsigned long serial, int width, int height) {
  Window& w = windows_[id];
  w.sizeAsked = serial;
  w.width = width;
  w.height = height;
}

bool DesktopState::Hidden(SurfaceId id, unsigned long serial) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return false;
  Window& w = it->second;
  w.toLook = w.away = false;
  // Hidden, an iconified window would stay listed by the desktop, and one asked back would be
  // mapped by the manager after all.
  if (!(std::exchange(w.minimized, false) | std::exchange(w.restoring, false))) return false;
  w.stateAsked = serial;
  return true;
}

bool DesktopState::Remade(SurfaceId id) {
  auto it = windows_.find(id);
  return it != windows_.end() && std::exchange(it->second.minimized, false);
}

void DesktopState::Forget(SurfaceId id) { windows_.erase(id); }

bool DesktopState::Minimized(SurfaceId id) const {
  auto it = windows_.find(id);
  return it != windows_.end() && it->second.minimized;
}

bool DesktopState::LookDue() const {
  return std::any_of(windows_.begin(), windows_.end(), [](const auto& w) { return w.second.toLook; });
}

bool DesktopState::IconifyAsked() const {
  return std::any_of(windows_.begin(), windows_.end(), [](const auto& w) { return w.second.iconifyAskedAt != 0; });
}

bool DesktopState::Grown(SurfaceId id) const {
  auto it = windows_.find(id);
  return it != windows_.end() && it->second.grown;
}

bool DesktopState::Restoring(SurfaceId id) const {
  auto it = windows_.find(id);
  return it != windows_.end() && it->second.restoring;
}

DesktopState::XEventRecord::Type DesktopState::Judged(const XEventRecord& e) {
  using Type = XEventRecord::Type;
  // A window watched for its frames (StructureNotify on what holds it) hears of their maps too.
  if (e.event != e.window) return Type::Other;
  // Told by someone, not done: the watch of a stalled map sends a map (x11::ShowWithin), and any
  // client may send what it likes.
  if (e.sendEvent && (e.type == Type::Map || e.type == Type::Unmap)) return Type::Other;
  return e.type;
}

void DesktopState::Follow(SurfaceId id, const XEventRecord& e, bool shown, bool managed, int width, int height,
                          std::vector<News>& news) {
  using Type = XEventRecord::Type;
  const Type type = Judged(e);
  if (type == Type::Other || !shown) return;
  Window& w = windows_[id];
  switch (type) {
    case Type::Map:
    case Type::Unmap:
      // Our own map and iconify come back as the state the window already has, and what came
      // before them is out of date.
      if (e.serial < w.stateAsked) return;
      if (type == Type::Unmap) {
        w.iconifyAskedAt = 0;
        // Without a manager only the program unmaps its windows.
        if (!w.minimized && managed) w.toLook = true;
        return;
      }
      w.restoring = w.toLook = w.away = false;
      if (std::exchange(w.minimized, false)) news.push_back({id, InputKind::Restored});
      return;
    case Type::StateProperty:
      // Fullscreen or maximised, or no more; and a window held elsewhere may be iconified there
      // (the manager's menu of windows).
      w.toLook = true;
      w.statedShown = w.statedShown || e.wmState;
      return;
    case Type::Configure:
      // A size the desktop gave the window (its maximise, its fullscreen, and either taken back)
      // is the window's from then on; the sizes of the window system's own resizes come back too,
      // and those made before its last are out of date.
      if (e.serial < w.sizeAsked || w.minimized || e.width <= 0 || e.height <= 0) return;
      if (e.width != width || e.height != height) news.push_back({id, InputKind::Resized, e.width, e.height});
      return;
    case Type::Other: return;
  }
}

void DesktopState::EventsTaken(const Look& look, const std::function<bool(SurfaceId)>& shown,
                               std::vector<News>& news, std::vector<Growth>& growth) {
  for (auto& [id, w] : windows_) {
    if (!std::exchange(w.toLook, false) || !shown(id)) {
      w.statedShown = false;
      continue;
    }
    const Held held = look(id);
    if (held.grown != w.grown) {
      w.grown = held.grown;
      growth.push_back(w.grown ? Growth{id, true} : Growth{id, false, w.width, w.height});
    }
    if (w.minimized) {
      w.statedShown = false;
      continue;
    }
    // A manager that puts the window into another frame unmaps and maps it at once: mapped again by
    // now, it was never iconified.
    if (held.viewable) {
      w.away = false;
      // A manager may clear what a window showed as it gives it back, after the exposure the map
      // brought (jwm does for a plain map): the window is painted whole again once it says so.
      if (std::exchange(w.statedShown, false)) news.push_back({id, InputKind::Exposed});
      continue;
    }
    // Unmapped and not iconified, the window is on another workspace, or the manager has not
    // said yet: its state's change is looked at again as it comes.
    w.away = !held.iconic;
    if (w.away) continue;
    w.minimized = true;
    w.iconifyAskedAt = 0;
    news.push_back({id, InputKind::Minimized});
  }
}

std::uint64_t DesktopState::IconifiesNotTaken(std::uint64_t nowMs, const Look& look, std::vector<News>& news) {
  std::uint64_t next = 0;
  for (auto& [id, w] : windows_) {
    if (!w.iconifyAskedAt) continue;
    if (!w.minimized) {
      w.iconifyAskedAt = 0;
      continue;
    }
    if (nowMs < w.iconifyAskedAt + kIconifyLimitMs) {
      const std::uint64_t left = w.iconifyAskedAt + kIconifyLimitMs - nowMs;
      next = next ? std::min(next, left) : left;
      continue;
    }
    w.iconifyAskedAt = 0;
    if (!look(id).viewable) continue;
    // Nothing was asked of the desktop here: a manager's unmap that comes after all is still news.
    w.minimized = false;
    news.push_back({id, InputKind::Restored});
  }
  return next;
}

}  // namespace platform
