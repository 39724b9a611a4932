#pragma once
// The way of a key from the X server to the window system: each key's facts taken as it arrives
// and typed by the desktop's layout when its turn comes, after the input method's word on it where
// one takes keys; the layout read at the first key and again after each change of the server's
// keyboard, as the keymap's watch saw it; the keys held let go when the keyboard leaves.
//
// The input waiting for the window system is one queue: a key the input method has still to
// answer holds back everything behind it, the mouse's and the windows' events too, so that every
// event keeps its place. The display that owns the key path queues its other events here as well.
//
// What it needs of the display (its events as it makes them, the server's keyboard, the watch,
// the input method) comes in as plain calls, so that it runs without a server.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "platform/display/Display.h"
#include "platform/display/InputMethodBus.h"
#include "platform/display/KeyboardLayout.h"
#include "platform/display/KeymapWatch.h"

namespace platform {

class KeyPath {
 public:
  struct Services {
    // An event of the kind as the display makes every event now (its time, the modifiers it
    // holds), for the window that holds the keyboard or (false) for none.
    std::function<InputEvent(InputKind kind, bool atKeyboard)> event;
    // The server's keyboard as it stands now; null where it has none (no keyboard extension).
    std::function<std::unique_ptr<KeyboardLayout>()> readLayout;
    // Reads the server's keymap now into the layout.
    std::function<void(KeyboardLayout& layout)> followServer;
    // The keymap's watch (KeymapWatch::After); nothing, or no call, where no watch runs.
    std::function<std::optional<KeymapWatch::Found>(std::uint32_t time, unsigned ordinal,
                                                    std::chrono::milliseconds wait)>
        keymapAfter;
    // Hands a key to the input method where one takes keys in the window that holds the keyboard
    // (InputMethodBus::SendKey); 0, or no call: type it plainly.
    std::function<std::uint64_t(const ImKey& key)> sendKey;
    // The input method's oldest news (InputMethodBus::TakeNews); false, or no call, when none waits.
    std::function<bool(ImNews& news)> takeNews;
    // The keys the input method holds now are given no longer than the bound on the clock, however
    // it works (InputMethodBus::Hurry): a close or a click waits behind them.
    std::function<void()> hurry;
  };

  // A key of an X event: pressed or released, its X keycode, the modifier state of its event
  // (the group in bits 13 and 14), the server's time of it and the pointer's place on the screen.
  struct XKey {
    bool press = false;
    unsigned keycode = 0;
    unsigned state = 0;
    std::uint32_t time = 0;
    int x = 0, y = 0;
  };

  explicit KeyPath(Services services) : services_(std::move(services)) {}

  // Any other input, queued behind what waits. A close, the desktop's quit or a click (a button
  // pressed, whichever) behind a key the input method has still to answer hurries it: the input
  // method may work on a key for many seconds, a close or a click is answered as soon as a key
  // standing still would let it, in its place after the keys ahead. A window's exposure goes ahead
  // of such keys, so that the window paints meanwhile.
  void Queue(InputEvent event);
  // A key of the X event the display passed on: typed by the desktop's layout once the input
  // method, where one takes keys in the window that holds the keyboard, said it is not its own.
  void TakeXKey(const XKey& key);
  // The server told of a change of its keyboard, at its time `time` (0: a notice without one).
  void KeymapChanged(std::uint32_t time);
  // The keyboard left the program's windows: the keys held go up here, as their releases go to
  // another window now (SDL did the same for its own keys).
  void KeyboardLeft();
  // Whether right Alt's event is AltGr's, from its press to its release: `levelThree` where the
  // press is the layout's third level's shift; its repeats and its release are as the press was.
  bool AltGr(bool press, bool repeat, bool levelThree);
  // Whether keys are read by the desktop's layout: the server's keyboard was read.
  bool HasLayout() const { return layout_ != nullptr; }

  // Whether the oldest input waiting may go, with what the input method said meanwhile.
  bool Ready();
  // The oldest input that may go; false when none may.
  bool Next(InputEvent& event);
  // Drops the mouse's, the keys' and the text's input waiting; the rest stays.
  void DropInput();
  // Drops everything waiting.
  void DropAll() { pending_.clear(); }

  // The modifiers of an X modifier state, as the window system names them.
  static unsigned ModifiersOfState(unsigned state);

  // The watch reads a change within milliseconds of its notice; a key waits so long at most for it,
  // and is read by the keymap the server holds now.
  static constexpr std::chrono::milliseconds kKeymapWatchWait{100};

 private:
  // A key from the X server as it waits in the queue: its press or release, and the input method's
  // word on it.
  struct HeldKey {
    enum State { Type, Awaiting, Drop };
    bool fromX = false;
    bool press = false;
    bool forwarded = false;  // the input method gave it back: typed whatever its press was
    unsigned keycode = 0;
    unsigned state = 0;
    std::uint64_t serial = 0;  // Awaiting: the input method's answer it waits for
    State held = Type;
    // What the keymap gave the key as it arrived: it is typed with that, however late its delivery
    // and whatever the keymap gives its keycode by then.
    LayoutKey facts;
  };
  struct Pending {
    Pending(InputEvent e) : event(std::move(e)) {}  // NOLINT: any event queues as it is
    InputEvent event;
    HeldKey key;
  };

  bool Deliverable() const;
  bool TypeKey(Pending& p);
  void TakeInputMethodNews();
  void AheadOfWaitingKeys(Pending p);
  KeyboardLayout* Layout();
  void FollowKeymap();

  Services services_;
  // The desktop's keyboard layout, read at the first key and again after the server's keyboard
  // changed; none off X, or where the server has no keyboard extension (SDL's keys are then taken
  // by the US layout, with SDL's text).
  std::unique_ptr<KeyboardLayout> layout_;
  bool layoutRead_ = false;
  bool keymapChanged_ = false;  // the server's keyboard changed since the layout read it
  // The last change told on our own connection (by its time and place in its millisecond), and
  // the watch's read the layout took.
  struct KeymapChange {
    std::uint32_t time = 0;
    unsigned ordinal = 0;
  } lastChange_;
  std::uint64_t batchTaken_ = 0;
  std::map<std::uint32_t, std::uint32_t> boundAtChange_;  // keys the change took gave these symbols
  // X keycodes pressed and passed on, not yet released, with what their press was
  std::map<unsigned, LayoutKey> keysDown_;
  bool altGrHeld_ = false;   // right Alt went down as AltGr
  std::deque<Pending> pending_;
};

}  // namespace platform
