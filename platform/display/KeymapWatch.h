#pragma once
// The X server's keymap as it stood after each of its changes, read the moment each change is told.
//
// A typing tool binds a spare keycode to a character the keymap lacks, presses it and unbinds it a
// few milliseconds later. The window thread reads a key only when it comes to it, after whatever
// it was doing, and by then the keycode may give nothing any more. The watch reads each change on
// a connection and a thread of its own (`keymap-watch`), which does nothing else, and keeps what
// the keymap was after it; the window thread then types each key with the keymap that stood when
// the key was pressed, whenever it comes to it.
//
// Changes are named as the server tells them to every client that asked (its keyboard extension's
// new-keyboard and map notices), in order: by their time stamp and, among those of the same
// millisecond, by their place among them.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct xkb_keymap;
struct xcb_connection_t;

namespace platform {

class KeymapWatch {
 public:
  // Watches the keyboard of the display named as the X library names it (":1", ":1.1"); null off
  // X, where the server has no keyboard extension, or where no thread can be had.
  static std::unique_ptr<KeymapWatch> Start(const std::string& display);
  ~KeymapWatch();
  KeymapWatch(const KeymapWatch&) = delete;
  KeymapWatch& operator=(const KeymapWatch&) = delete;

  // The keymap as it stood after the change told at server time `time` as the `ordinal`th (from 1)
  // of that millisecond. A change comes as several notices, read together: `batch` names those read
  // together, whose keymap is one, and `keymap` is handed over whole with the first ask of the
  // batch (the caller owns it and its context, which no other thread touches from then on), null
  // after. Waits up to `wait` for the watch to read it; batch 0 where it has not by then, or no
  // longer keeps it.
  // `bound` holds the first symbol (or none) of each key the change named, read with a single
  // question at the notice before the whole keymap: where the keymap, read a little later, gives
  // such a key another (a tool unbound it meanwhile, or bound it to its next character), the key
  // was that symbol when it was pressed. A change the watch came to only after a later one has
  // a batch with neither: what it bound is not known any more.
  struct Found {
    std::uint64_t batch = 0;
    xkb_keymap* keymap = nullptr;
    std::map<std::uint32_t, std::uint32_t> bound;
  };
  Found After(std::uint32_t time, unsigned ordinal, std::chrono::milliseconds wait);

 private:
  struct Read {
    std::uint32_t time;
    unsigned ordinal;
    std::uint64_t batch;
  };
  KeymapWatch() = default;
  void Run(xcb_connection_t* connection);
  // Forgets the oldest reads past those kept, and the keymaps no read kept names.
  void Trim();

  std::mutex mutex_;
  std::condition_variable told_;
  std::deque<Read> reads_;  // the latest, oldest first
  std::map<std::uint64_t, xkb_keymap*> keymaps_;  // each batch's, owned until handed over
  std::map<std::uint64_t, std::map<std::uint32_t, std::uint32_t>> bound_;  // each batch's keys bound
  std::uint64_t batches_ = 0;
  bool ended_ = false;      // the thread has stopped watching: nothing more comes
  int wakeFd_ = -1;
  std::thread thread_;
};

}  // namespace platform
