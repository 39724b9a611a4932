#pragma once
// The desktop's keyboard layout: what each key press types there, with the layout's groups, its
// dead keys and its Compose sequences, and the virtual-key code the window system gives the key on
// that layout. The backend that knows the desktop's keyboard feeds it every key as it comes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct xkb_keymap;

namespace platform {

// One key press or release, as the layout gives it.
struct LayoutKey {
  unsigned vk = 0;          // 0: the key has no virtual key (a Compose key): no key message at all
  unsigned scanCode = 0;    // the set-1 scan code of the key's place on the keyboard
  bool extended = false;
  std::uint32_t keysym = 0; // the symbol the layout gives the key now (an X keysym)
  // Presses only: the characters the press types (UTF-8; empty: none, or only control characters),
  // and whether it began or went on with a dead-key or Compose sequence, in which case `text`
  // holds the dead key's own character, if it has one, and nothing is typed yet.
  std::string text;
  bool dead = false;
  bool levelThreeShift = false;  // the key is the layout's third-level shift (AltGr)
  // The X core modifiers (Shift 1, Lock 2, Control 4, Mod1 8...) the server gives once the key has
  // gone down, whatever key gives them (caps:ctrl_modifier leaves the Caps key Caps Lock and makes it
  // give Control), and those the release of that press lets go (Control for such a key; Lock for a
  // Caps Lock key pressed while its lock stood).
  std::uint32_t modifiersDown = 0;
  std::uint32_t modifiersLetGo = 0;
};

class KeyboardLayout {
 public:
  struct Keymap;  // the compiled layout

  // The layout named as setxkbmap names it ("de", "fr", "us,de"), with its variant and options
  // ("compose:ralt", "grp:alt_shift_toggle"), and the locale whose Compose sequences apply. Null
  // when the names make no layout.
  static std::unique_ptr<KeyboardLayout> FromNames(const std::string& layout, const std::string& variant = {},
                                                   const std::string& options = {},
                                                   const std::string& locale = "en_US.UTF-8");
  // The keyboard of an X server, reached through the XCB side of the connection (an
  // xcb_connection_t). Null where the server has no keyboard extension.
  static std::unique_ptr<KeyboardLayout> FromX11(void* xcbConnection);
  // The locale whose Compose sequences the desktop's programs use: LC_ALL, LC_CTYPE, LANG.
  static std::string DesktopLocale();

  ~KeyboardLayout();
  KeyboardLayout(const KeyboardLayout&) = delete;
  KeyboardLayout& operator=(const KeyboardLayout&) = delete;

  // The keymap the server holds now, in place of the one read before (another layout, or a
  // keycode bound or unbound by another client); the keys from the next on are read by it. The
  // Compose table and a dead-key or Compose sequence begun stay: they are the locale's, and the
  // sequence finishes as it would have. False, and the keymap kept, where the server gives none.
  bool FollowServer(void* xcbConnection);
  // The same with a keymap made from names, as FromNames makes one.
  bool Replace(const std::string& layout, const std::string& variant = {}, const std::string& options = {});
  // The same with a keymap read before (as KeymapWatch reads the server's), which it takes over.
  bool ReplaceWith(xkb_keymap* keymap);

  // A key of the X keycode (the evdev code + 8) pressed or released with the X modifier state of
  // its event (the group in bits 13 and 14). Presses go through the Compose state in the order
  // they come; a release types nothing. Press is Arrived and then Type.
  LayoutKey Press(std::uint32_t keycode, std::uint32_t state);
  LayoutKey Release(std::uint32_t keycode, std::uint32_t state);
  // What the keymap gives the key as it arrives: its symbol, virtual key and place, taken once and
  // kept for its delivery and its release whatever the keymap gives later; nothing typed, no
  // sequence fed. A key handed back by the input method names its symbol (`keysym`), which stands
  // where the keymap gives the keycode none any more.
  LayoutKey Arrived(std::uint32_t keycode, std::uint32_t state, std::uint32_t keysym = 0);
  // A key whose first symbol the server told at the change before it (0: none): that symbol where
  // the keymap, read later, gives the key another in its first level, with the packet key where
  // it is a character; the keymap's facts where it agrees.
  LayoutKey ArrivedAs(std::uint32_t keycode, std::uint32_t state, std::uint32_t firstSymbol);
  // The press, with the facts it arrived with, typed now: its symbol goes through the Compose state
  // (in the order presses are typed, which may be later than they came) and `text` and `dead` say
  // what it types.
  void Type(LayoutKey& key, std::uint32_t state);
  // A key that gives the symbol in the first level of the state's group, for a key the input
  // method hands back by its symbol alone; 0 when no key gives it.
  std::uint32_t KeycodeOf(std::uint32_t keysym, std::uint32_t state);

 private:
  KeyboardLayout();
  LayoutKey Describe(std::uint32_t keycode, std::uint32_t state);
  unsigned VirtualKey(std::uint32_t keycode, unsigned group);

  std::unique_ptr<Keymap> map_;
  std::vector<std::uint32_t> sequence_;  // the keysyms of the Compose sequence begun, in order
};

}  // namespace platform
