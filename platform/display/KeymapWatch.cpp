#include "platform/display/KeymapWatch.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/system/Sync.h"

#if VW_DISPLAY_X11
#include <xcb/xcb.h>
// The extension's header names a field after a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>
#endif

namespace platform {
namespace {

// Enough for a typing tool's bursts of changes between two keys the window thread comes to late;
// older ones are of keys long typed.
constexpr std::size_t kKept = 64;

}  // namespace

std::unique_ptr<KeymapWatch> KeymapWatch::Start([[maybe_unused]] const std::string& display) {
#if VW_DISPLAY_X11
  std::unique_ptr<KeymapWatch> watch(new KeymapWatch);
  watch->wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (watch->wakeFd_ < 0) return nullptr;
  KeymapWatch* self = watch.get();
  // Connected here: the X authority library the connect reads its cookie with keeps its file's
  // name in a buffer of its own, which the caller's thread uses too. The connection is the
  // thread's alone from then on.
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  try {
    watch->thread_ = std::thread([self, connection] { self->Run(connection); });
  } catch (const std::system_error&) {
    // No thread to be had (the process's or the user's limit): no watch, and the window thread
    // reads each change itself, as without one.
    xcb_disconnect(connection);
    return nullptr;
  }
  return watch;
#else
  return nullptr;
#endif
}

KeymapWatch::~KeymapWatch() {
  const std::uint64_t one = 1;
  if (wakeFd_ >= 0) (void)!write(wakeFd_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
  if (wakeFd_ >= 0) close(wakeFd_);
  reads_.clear();
  Trim();
}

KeymapWatch::Found KeymapWatch::After(std::uint32_t time, unsigned ordinal, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  Found found;
  // Read, or passed: a later change read means this one was never told to the watch (it came
  // before the watch asked for them).
  told_.wait_for(lock, wait, [&] {
    for (const Read& r : reads_)
      if (r.time == time && r.ordinal == ordinal) {
        found.batch = r.batch;
        found.keymap = std::exchange(keymaps_[r.batch], nullptr);
        found.bound = bound_[r.batch];
        return true;
      }
    return ended_ || (!reads_.empty() && static_cast<std::int32_t>(reads_.back().time - time) > 0);
  });
  return found;
}

void KeymapWatch::Trim() {
  while (reads_.size() > kKept) reads_.pop_front();
  const std::uint64_t oldest = reads_.empty() ? batches_ + 1 : reads_.front().batch;
  for (auto it = keymaps_.begin(); it != keymaps_.end() && it->first < oldest;) {
#if VW_DISPLAY_X11
    xkb_keymap_unref(it->second);
#endif
    bound_.erase(it->first);
    it = keymaps_.erase(it);
  }
}

void KeymapWatch::Run([[maybe_unused]] xcb_connection_t* connection) {
  NameThisThread("keymap-watch");
#if VW_DISPLAY_X11
  // Told to the readers; the thread itself stays until its owner stops it. A lost display ends the
  // program where it stands, without the owner's join, and a thread that had ended by then would
  // be left unjoined (which the thread sanitizer reports, reading its stack at the exit).
  const auto end = [this] {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
      told_.notify_all();
    }
    pollfd wake{wakeFd_, POLLIN, 0};
    while (poll(&wake, 1, -1) < 0 && errno == EINTR) {
    }
  };
  std::uint8_t eventBase = 0;
  if (xcb_connection_has_error(connection) ||
      !xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &eventBase, nullptr)) {
    xcb_disconnect(connection);
    end();
    return;
  }
  // The same notices the window thread's connection asks for, with all their details, so that
  // both are told the same changes in the same order.
  constexpr std::uint16_t kChanges = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
  constexpr std::uint16_t kAllParts = 0xff;
  xcb_xkb_select_events(connection, XCB_XKB_ID_USE_CORE_KBD, kChanges, 0, kChanges, kAllParts, kAllParts, nullptr);
  xcb_flush(connection);

  std::uint32_t lastTime = 0;
  unsigned ordinal = 0;
  // Notices told and not yet read for: their time, their place in its millisecond, and the
  // sequence of our last request the server had taken when it told them.
  struct Notice {
    std::uint32_t time;
    unsigned ordinal;
    std::uint32_t sequence;
    unsigned first = 256, last = 0;  // the keys whose symbols it changed
  };
  std::deque<Notice> told;
  const auto take = [&](xcb_generic_event_t* event) {
    if ((event->response_type & 0x7f) == eventBase &&
        (event->pad0 == XCB_XKB_NEW_KEYBOARD_NOTIFY || event->pad0 == XCB_XKB_MAP_NOTIFY)) {
      const std::uint32_t time = reinterpret_cast<const xcb_xkb_map_notify_event_t*>(event)->time;
      ordinal = time == lastTime ? ordinal + 1 : 1;
      lastTime = time;
      Notice notice{time, ordinal, event->full_sequence};
      if (event->pad0 == XCB_XKB_MAP_NOTIFY) {
        const auto* map = reinterpret_cast<const xcb_xkb_map_notify_event_t*>(event);
        if (map->nKeySyms) notice.first = map->firstKeySym, notice.last = map->firstKeySym + map->nKeySyms - 1u;
      }
      told.push_back(notice);
    }
    std::free(event);
  };
  while (!xcb_connection_has_error(connection)) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) take(event);
    if (!told.empty()) {
      // The keys' new symbols first, with one question: a tool unbinds its key again within
      // milliseconds, sooner than the whole keymap may be read on a busy machine.
      std::map<std::uint32_t, std::uint32_t> bound;
      unsigned first = 256, last = 0;
      for (const Notice& n : told) first = std::min(first, n.first), last = std::max(last, n.last);
      if (first > last || first < 8 || last > 255) first = 8, last = 8;
      const auto cookie = xcb_get_keyboard_mapping(connection, static_cast<xcb_keycode_t>(first),
                                                   static_cast<std::uint8_t>(last - first + 1));
      if (xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(connection, cookie, nullptr)) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        const int each = reply->keysyms_per_keycode;
        const int count = xcb_get_keyboard_mapping_keysyms_length(reply);
        for (unsigned code = first; each > 0 && code <= last; ++code) {
          const int at = static_cast<int>(code - first) * each;
          if (at < count) bound[code] = syms[at];
        }
        std::free(reply);
      }
      // The answer is the keymap as the server held it when it took the question: after every
      // change it told before, which may be later than those the question was asked for (the
      // watch came to them late). It is the keymap of the last change told before it alone; an
      // earlier one's keymap is not known any more, and is not taken for the later one's.
      while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection)) take(event);
      std::size_t before = 0;
      while (before < told.size() && static_cast<std::int32_t>(told[before].sequence - cookie.sequence) < 0) ++before;
      if (before == 0) continue;  // the question went ahead of every change told: asked again
      // Read at once: a keycode a tool bound is unbound again within milliseconds. Each keymap has
      // a context of its own, so that the thread it is handed to is the only one to count its
      // references (the library does not count them atomically).
      xkb_keymap* keymap = nullptr;
      const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
      if (xkb_context* own = device < 0 ? nullptr : xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES)) {
        xkb_context_set_log_level(own, XKB_LOG_LEVEL_CRITICAL);
        keymap = xkb_x11_keymap_new_from_device(own, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
        xkb_context_unref(own);
      }
      std::lock_guard lock(mutex_);
      // A change comes as several notices of one time stamp; those of earlier ones are read as
      // lost, with no keymap.
      const std::uint32_t stamp = told[before - 1].time;
      std::size_t lost = 0;
      while (lost < before && told[lost].time != stamp) ++lost;
      if (lost) {
        keymaps_[++batches_] = nullptr;
        bound_[batches_] = {};
        for (std::size_t i = 0; i < lost; ++i) reads_.push_back({told[i].time, told[i].ordinal, batches_});
      }
      keymaps_[++batches_] = keymap;
      bound_[batches_] = std::move(bound);
      for (std::size_t i = lost; i < before; ++i) reads_.push_back({told[i].time, told[i].ordinal, batches_});
      told.erase(told.begin(), told.begin() + static_cast<std::ptrdiff_t>(before));
      Trim();
      told_.notify_all();
      continue;
    }
    pollfd fds[] = {{wakeFd_, POLLIN, 0}, {xcb_get_file_descriptor(connection), POLLIN, 0}};
    poll(fds, 2, -1);
    if (fds[0].revents & POLLIN) break;
  }
  xcb_disconnect(connection);
  end();
#endif
}

}  // namespace platform
