#pragma once
// The desktop's input method, spoken to over its own D-Bus interfaces (fcitx5's on the session
// bus, ibus's on the bus of its daemon) rather than through SDL: SDL looks for an input method only
// once, when its video starts, never reaches one that starts or restarts later, and gives up on a
// key while fcitx5 still loads its engine, so the key is then both typed and composed.
//
// The input method is followed for the program's whole life: one that starts later, or returns
// after a restart, takes keys from the next one on; one that goes away leaves plain typing at once.
// Each key is either the input method's or typed, never both and never lost: keys are answered in
// the order they were sent, and a key the input method leaves unanswered past a bound is answered
// not-handled; the input method is then left alone (plain typing) until it has answered every key
// it was sent, and what it composed of those keys is dropped. The bound is on the input method's
// standing still, not on the clock: one at work on the key (its engine loading on a busy or slow
// machine) is waited for as the desktop's programs wait for it, up to 25 s (InputMethodWork.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// A key as the input method takes it: X terms, since both input methods speak them.
struct ImKey {
  std::uint32_t keysym = 0;   // X keysym the layout gives the key now
  std::uint32_t keycode = 0;  // X keycode (evdev + 8)
  std::uint32_t state = 0;    // X modifier state of the event (group in bits 13-14)
  bool release = false;
  std::uint32_t time = 0;     // X server time of the event
};

// What the input method said, taken on the display's thread.
struct ImNews {
  enum class Kind { KeyAnswered, Commit, Preedit, ForwardKey };
  Kind kind = Kind::KeyAnswered;
  std::uint64_t serial = 0;  // KeyAnswered: SendKey's serial
  bool handled = false;      // KeyAnswered: the input method took the key
  std::string text;          // Commit, Preedit (UTF-8; empty Preedit: the composition ended)
  int caret = 0;             // Preedit: characters before the input method's caret
  ImKey key;                 // ForwardKey: a key the input method gives back to be typed (fcitx5
                             // names no keycode: 0)
};

// Which input method the desktop's settings name, as toolkits read them: SDL_IM_MODULE,
// GTK_IM_MODULE, QT_IM_MODULE, then XMODIFIERS's "@im=". The first that names fcitx or ibus
// decides; where none does (unset, or "xim" and the like), whichever is present is used.
enum class ImChoice { Either, Fcitx, Ibus };
ImChoice ChooseInputMethod(const std::function<const char*(const char*)>& getenv);

// What the desktop set a variable to for this program, before the display's opening changed it
// for SDL's sake (KeepDesktopVariable); the environment's value for any other. Empty when unset.
std::string DesktopVariable(const char* name);
// Keeps the variable's value as the desktop's, before it is changed.
void KeepDesktopVariable(const char* name);

class InputMethodBus {
 public:
  // Follows the desktop's input method from a thread of its own (`input-method`, owned and joined
  // by the destructor); `wake` is called from that thread whenever news waits (the display's
  // Wake). The environment (the choice above, the session bus, DISPLAY and where ibus writes its
  // address) is read here, on the caller's thread; the D-Bus library is loaded on the follower's
  // (DbusLibrary.h), and where it cannot be, no input method serves and nothing is said. A key
  // left unanswered while the input method stood still for `answerMs`, or for 25 s while it
  // worked, is answered not-handled.
  static std::unique_ptr<InputMethodBus> Start(std::function<void()> wake, int answerMs = 3000);
  ~InputMethodBus();
  InputMethodBus(const InputMethodBus&) = delete;
  InputMethodBus& operator=(const InputMethodBus&) = delete;

  // "fcitx5" or "ibus" while one takes keys; empty while none does (none runs, it is still being
  // reached, or it left a key unanswered and has not caught up).
  std::string Name() const;

  // Hands the key to the input method and returns its serial; its answer comes as KeyAnswered
  // news. 0: no input method takes keys now, so type the key plainly. Never waits on the bus.
  std::uint64_t SendKey(const ImKey& key);

  // Focus and the caret are remembered as well as passed on, so that an input method that comes
  // later or returns after a restart knows them at once.
  void FocusIn();
  void FocusOut();
  // Drops the input method's composition (the edit changed under it).
  void Reset();
  // The keys sent so far are given no more than `answerMs` on the clock, however the input method
  // works: a close or a click waits behind them, and is answered as soon as it was before.
  void Hurry();
  // The caret in screen coordinates, where the input method puts its candidates.
  void SetCursorRect(int x, int y, int width, int height);

  // The oldest news; false when none waits.
  bool TakeNews(ImNews& news);

  struct Follower;

 private:
  explicit InputMethodBus(std::unique_ptr<Follower> follower);
  std::unique_ptr<Follower> follower_;
};

}  // namespace platform
