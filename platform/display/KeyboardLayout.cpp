#include "platform/display/KeyboardLayout.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>
#if VW_DISPLAY_X11
#include <xkbcommon/xkbcommon-x11.h>
#endif

#include <array>
#include <cstdlib>
#include <optional>

#include "platform/display/VirtualKeys.h"

namespace platform {

namespace {

// Every key's place on the keyboard by its evdev code: its virtual key on a US layout and its set-1
// scan code. The scan code stays with the place whatever the layout; the virtual key is the US
// one only where the layout gives the key none of its own (see KeyboardLayout::VirtualKey).
struct Place {
  unsigned vk = 0;
  unsigned scan = 0;
  bool extended = false;
};

constexpr std::array<Place, 256> MakePlaces() {
  std::array<Place, 256> p{};
  // The main block and the function keys: evdev codes 1 to 88 are their set-1 scan codes.
  constexpr unsigned kMain[89] = {
      0, vk::kEscape, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', vk::kOemMinus, vk::kOemPlus, vk::kBack,
      vk::kTab, 'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', vk::kOem4, vk::kOem6, vk::kReturn,
      vk::kLControl, 'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', vk::kOem1, vk::kOem7, vk::kOem3, vk::kLShift,
      vk::kOem5, 'Z', 'X', 'C', 'V', 'B', 'N', 'M', vk::kOemComma, vk::kOemPeriod, vk::kOem2, vk::kRShift,
      vk::kMultiply, vk::kLMenu, vk::kSpace, vk::kCapital, vk::kF1, vk::kF1 + 1, vk::kF1 + 2, vk::kF1 + 3,
      vk::kF1 + 4, vk::kF1 + 5, vk::kF1 + 6, vk::kF1 + 7, vk::kF1 + 8, vk::kF1 + 9, vk::kNumLock, vk::kScroll,
      vk::kNumpad0 + 7, vk::kNumpad0 + 8, vk::kNumpad0 + 9, vk::kSubtract, vk::kNumpad0 + 4, vk::kNumpad0 + 5,
      vk::kNumpad0 + 6, vk::kAdd, vk::kNumpad0 + 1, vk::kNumpad0 + 2, vk::kNumpad0 + 3, vk::kNumpad0,
      vk::kDecimal, 0, 0, vk::kOem102, vk::kF1 + 10, vk::kF1 + 11};
  for (unsigned code = 1; code < 89; ++code) p[code] = {kMain[code], code, false};
  p[69].extended = true;  // Num Lock
  // The keys the enhanced keyboard added, extended codes all.
  constexpr struct {
    unsigned code, vk, scan;
  } kExtended[] = {{96, vk::kReturn, 0x1C},  {97, vk::kRControl, 0x1D}, {98, vk::kDivide, 0x35},
                   {99, vk::kSnapshot, 0x37}, {100, vk::kRMenu, 0x38},   {102, vk::kHome, 0x47},
                   {103, vk::kUp, 0x48},      {104, vk::kPrior, 0x49},   {105, vk::kLeft, 0x4B},
                   {106, vk::kRight, 0x4D},   {107, vk::kEnd, 0x4F},     {108, vk::kDown, 0x50},
                   {109, vk::kNext, 0x51},    {110, vk::kInsert, 0x52},  {111, vk::kDelete, 0x53},
                   {125, vk::kLWin, 0x5B},    {126, vk::kRWin, 0x5C},    {127, vk::kApps, 0x5D}};
  for (const auto& k : kExtended) p[k.code] = {k.vk, k.scan, true};
  p[119] = {vk::kPause, 0x45, false};
  for (unsigned f = 0; f < 12; ++f) p[183 + f] = {vk::kF1 + 12 + f, 0x64 + f, false};  // F13 to F24
  return p;
}

constexpr std::array<Place, 256> kPlaces = MakePlaces();

// The keys that type the layout's characters: the rows of the main block and the key beside the
// left Shift. Their virtual keys follow the layout's characters; every other key's follows its
// place, unless the layout makes it a key of its own (see NamedKey).
constexpr bool CharacterKey(unsigned code) {
  return (code >= 2 && code <= 13) || (code >= 16 && code <= 27) || (code >= 30 && code <= 41) ||
         (code >= 43 && code <= 53) || code == 86;
}

// The key a symbol names when it names a key of its own rather than a character: the keymap may
// put it on any place (ctrl:nocaps makes the Caps Lock key Control), and the key is then that key,
// as the window system's own layouts make it. Sided keys keep their side. 0: the symbol names none.
unsigned NamedKey(xkb_keysym_t sym) {
  if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F24) return vk::kF1 + (sym - XKB_KEY_F1);
  switch (sym) {
    case XKB_KEY_Escape: return vk::kEscape;
    case XKB_KEY_Tab: case XKB_KEY_ISO_Left_Tab: return vk::kTab;
    case XKB_KEY_BackSpace: return vk::kBack;
    case XKB_KEY_Return: case XKB_KEY_KP_Enter: return vk::kReturn;
    case XKB_KEY_Delete: return vk::kDelete;
    case XKB_KEY_Insert: return vk::kInsert;
    case XKB_KEY_Home: return vk::kHome;
    case XKB_KEY_End: return vk::kEnd;
    case XKB_KEY_Prior: return vk::kPrior;
    case XKB_KEY_Next: return vk::kNext;
    case XKB_KEY_Left: return vk::kLeft;
    case XKB_KEY_Up: return vk::kUp;
    case XKB_KEY_Right: return vk::kRight;
    case XKB_KEY_Down: return vk::kDown;
    case XKB_KEY_Clear: return vk::kClear;
    case XKB_KEY_Help: return vk::kHelp;
    case XKB_KEY_Pause: return vk::kPause;
    case XKB_KEY_Print: return vk::kSnapshot;
    case XKB_KEY_Caps_Lock: return vk::kCapital;
    case XKB_KEY_Num_Lock: return vk::kNumLock;
    case XKB_KEY_Scroll_Lock: return vk::kScroll;
    case XKB_KEY_Menu: return vk::kApps;
    case XKB_KEY_Shift_L: return vk::kLShift;
    case XKB_KEY_Shift_R: return vk::kRShift;
    case XKB_KEY_Control_L: return vk::kLControl;
    case XKB_KEY_Control_R: return vk::kRControl;
    case XKB_KEY_Alt_L: case XKB_KEY_Meta_L: return vk::kLMenu;
    case XKB_KEY_Alt_R: case XKB_KEY_Meta_R: return vk::kRMenu;
    case XKB_KEY_Super_L: return vk::kLWin;
    case XKB_KEY_Super_R: return vk::kRWin;
    default: return 0;
  }
}

// The virtual keys a layout's character keys may take when their place's is taken by another key.
constexpr unsigned kOemKeys[] = {vk::kOem1, vk::kOem2, vk::kOem3, vk::kOem4, vk::kOem5,
                                 vk::kOem6, vk::kOem7, 0xDF /* OEM_8 */, vk::kOem102};

// The spacing character a dead key stands for, which the window system hears as the dead key's own.
std::uint32_t DeadCharacter(xkb_keysym_t sym) {
  switch (sym) {
    case XKB_KEY_dead_grave: return 0x60;
    case XKB_KEY_dead_acute: return 0xB4;
    case XKB_KEY_dead_circumflex: return 0x5E;
    case XKB_KEY_dead_tilde: return 0x7E;
    case XKB_KEY_dead_macron: return 0xAF;
    case XKB_KEY_dead_breve: return 0x2D8;
    case XKB_KEY_dead_abovedot: return 0x2D9;
    case XKB_KEY_dead_diaeresis: return 0xA8;
    case XKB_KEY_dead_abovering: return 0xB0;
    case XKB_KEY_dead_doubleacute: return 0x2DD;
    case XKB_KEY_dead_caron: return 0x2C7;
    case XKB_KEY_dead_cedilla: return 0xB8;
    case XKB_KEY_dead_ogonek: return 0x2DB;
    default: return 0;
  }
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The printable character a keysym types; control characters (Enter, Tab, Escape, Backspace) are
// the window system's own, the same on every layout.
std::uint32_t Printable(xkb_keysym_t sym) {
  const std::uint32_t cp = xkb_keysym_to_utf32(sym);
  return cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) ? cp : 0;
}

// The virtual key of a character that comes with no key of its own.
constexpr unsigned kPacket = 0xE7;

// The X core state's modifier bits.
constexpr std::uint32_t kControlMask = 1u << 2, kMod1Mask = 1u << 3;

}  // namespace

struct KeyboardLayout::Keymap {
  xkb_context* context = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* state = nullptr;
  xkb_compose_table* composeTable = nullptr;
  xkb_compose_state* compose = nullptr;
  // The keymap's indexes of the core state's eight modifiers, bit by bit.
  std::array<xkb_mod_index_t, 8> modifiers{};
  // Each group's virtual keys by keycode, made when the group is first used.
  std::array<std::optional<std::array<unsigned char, 256>>, 4> virtualKeys;

  ~Keymap() {
    xkb_compose_state_unref(compose);
    xkb_compose_table_unref(composeTable);
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
  }

  // Keys are read by `fresh` from now on, with a state of its own; what was made of the keymap
  // before goes with it. False, with nothing changed, where no state can be made for it.
  bool Take(xkb_keymap* fresh) {
    if (!fresh) return false;
    xkb_state* freshState = xkb_state_new(fresh);
    if (!freshState) {
      xkb_keymap_unref(fresh);
      return false;
    }
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    keymap = fresh;
    state = freshState;
    static constexpr const char* kNames[8] = {XKB_MOD_NAME_SHIFT, XKB_MOD_NAME_CAPS, XKB_MOD_NAME_CTRL, XKB_MOD_NAME_ALT,
                                              "Mod2", "Mod3", XKB_MOD_NAME_LOGO, "Mod5"};
    for (int bit = 0; bit < 8; ++bit) {
      modifiers[bit] = xkb_keymap_mod_get_index(keymap, kNames[bit]);
      // Mod1 and Mod4 are named by their roles in a keymap made from names.
      if (modifiers[bit] == XKB_MOD_INVALID && bit == 3) modifiers[bit] = xkb_keymap_mod_get_index(keymap, "Mod1");
      if (modifiers[bit] == XKB_MOD_INVALID && bit == 6) modifiers[bit] = xkb_keymap_mod_get_index(keymap, "Mod4");
    }
    for (auto& group : virtualKeys) group.reset();
    return true;
  }

  // The locale's Compose sequences, made once: they do not change with the keymap.
  void LoadCompose(const std::string& locale) {
    // Without Compose sequences for the locale (none installed) dead keys still type nothing alone.
    composeTable = xkb_compose_table_new_from_locale(context, locale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (!composeTable) composeTable = xkb_compose_table_new_from_locale(context, "en_US.UTF-8", XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (composeTable) compose = xkb_compose_state_new(composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
  }

  // The core state's modifiers among the state's effective ones.
  std::uint32_t CoreModifiers(xkb_state* of) const {
    std::uint32_t core = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (modifiers[bit] != XKB_MOD_INVALID && xkb_state_mod_index_is_active(of, modifiers[bit], XKB_STATE_MODS_EFFECTIVE) > 0)
        core |= 1u << bit;
    return core;
  }

  // What the key's own action does to the modifiers when it goes down from the event's core state,
  // and what its release then undoes, as the server's keyboard does it: on a state of its own, so
  // that the keys' state stays the events'. The core state does not tell a locked modifier from a
  // held one; Lock is taken as locked (a Caps Lock key's second press unlocks it at its release),
  // the others as held.
  void ModifierEffects(std::uint32_t keycode, std::uint32_t coreState, LayoutKey& key) const {
    key.modifiersDown = coreState & 0xFF;
    xkb_state* own = xkb_state_new(keymap);
    if (!own) return;
    xkb_mod_mask_t held = 0, locked = 0;
    for (int bit = 0; bit < 8; ++bit)
      if ((coreState & (1u << bit)) && modifiers[bit] != XKB_MOD_INVALID && modifiers[bit] < 32)
        (bit == 1 ? locked : held) |= 1u << modifiers[bit];
    xkb_state_update_mask(own, held, 0, locked, 0, 0, (coreState >> 13) & 3);
    xkb_state_update_key(own, keycode, XKB_KEY_DOWN);
    key.modifiersDown = CoreModifiers(own);
    xkb_state_update_key(own, keycode, XKB_KEY_UP);
    key.modifiersLetGo = key.modifiersDown & ~CoreModifiers(own);
    xkb_state_unref(own);
  }

  // The state as the event had it: its modifiers and its group.
  void Follow(std::uint32_t coreState) {
    xkb_mod_mask_t mods = 0;
    for (int bit = 0; bit < 8; ++bit)
      if ((coreState & (1u << bit)) && modifiers[bit] != XKB_MOD_INVALID && modifiers[bit] < 32) mods |= 1u << modifiers[bit];
    xkb_state_update_mask(state, mods, 0, 0, 0, 0, (coreState >> 13) & 3);
  }
};

KeyboardLayout::KeyboardLayout() = default;
KeyboardLayout::~KeyboardLayout() = default;

std::string KeyboardLayout::DesktopLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* value = std::getenv(name); value && *value) return value;
  return "C";
}

std::unique_ptr<KeyboardLayout> KeyboardLayout::FromNames(const std::string& layout, const std::string& variant,
                                                          const std::string& options, const std::string& locale) {
  auto map = std::make_unique<Keymap>();
  map->context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  if (!map->context) return nullptr;
  xkb_context_set_log_level(map->context, XKB_LOG_LEVEL_CRITICAL);
  const xkb_rule_names names{"evdev", "pc105", layout.c_str(), variant.c_str(), options.c_str()};
  if (!map->Take(xkb_keymap_new_from_names(map->context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS))) return nullptr;
  map->LoadCompose(locale);
  std::unique_ptr<KeyboardLayout> result(new KeyboardLayout);
  result->map_ = std::move(map);
  return result;
}

std::unique_ptr<KeyboardLayout> KeyboardLayout::FromX11([[maybe_unused]] void* xcbConnection) {
#if VW_DISPLAY_X11
  auto* connection = static_cast<xcb_connection_t*>(xcbConnection);
  if (!connection ||
      !xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
    return nullptr;
  auto map = std::make_unique<Keymap>();
  map->context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  if (!map->context) return nullptr;
  xkb_context_set_log_level(map->context, XKB_LOG_LEVEL_CRITICAL);
  std::unique_ptr<KeyboardLayout> result(new KeyboardLayout);
  result->map_ = std::move(map);
  if (!result->FollowServer(connection)) return nullptr;
  result->map_->LoadCompose(DesktopLocale());
  return result;
#else
  return nullptr;
#endif
}

bool KeyboardLayout::FollowServer([[maybe_unused]] void* xcbConnection) {
#if VW_DISPLAY_X11
  auto* connection = static_cast<xcb_connection_t*>(xcbConnection);
  if (!connection) return false;
  // A new keyboard may come with a device of its own.
  const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
  if (device < 0) return false;
  return map_->Take(xkb_x11_keymap_new_from_device(map_->context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
#else
  return false;
#endif
}

bool KeyboardLayout::ReplaceWith(xkb_keymap* keymap) { return map_->Take(keymap); }

bool KeyboardLayout::Replace(const std::string& layout, const std::string& variant, const std::string& options) {
  const xkb_rule_names names{"evdev", "pc105", layout.c_str(), variant.c_str(), options.c_str()};
  return map_->Take(xkb_keymap_new_from_names(map_->context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

// A letter key's virtual key is the letter on its keycap, a key of the top row its digit, and the
// keys that type ',', '.', '-' and '=' or '+' take the virtual keys every layout gives those; the
// layout's other character keys keep the US key's of their place where no other key took it, and
// the first one free otherwise, so that no two keys share one.
//
// A key whose first level names a key of its own (Control, Escape, Caps Lock, the arrows...) is that
// key wherever the keymap put it; its first level, not the symbol of the moment, so that Shift+Tab
// is still Tab and a key's press and release are the same key.
unsigned KeyboardLayout::VirtualKey(std::uint32_t keycode, unsigned group) {
  if (const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(map_->keymap, keycode)) {
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(map_->keymap, keycode, group % layouts, 0, &syms) >= 1)
      if (const unsigned named = NamedKey(syms[0])) return named;
  }
  const unsigned evdev = keycode >= 8 ? keycode - 8 : 0;
  if (evdev >= kPlaces.size()) return 0;
  if (!CharacterKey(evdev)) return kPlaces[evdev].vk;
  auto& cached = map_->virtualKeys[group & 3];
  if (!cached) {
    std::array<unsigned char, 256> keys{};
    bool taken[256] = {};
    auto base = [&](unsigned code) -> xkb_keysym_t {
      const xkb_keycode_t kc = code + 8;
      const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(map_->keymap, kc);
      if (!layouts) return XKB_KEY_NoSymbol;
      const xkb_keysym_t* syms = nullptr;
      if (xkb_keymap_key_get_syms_by_level(map_->keymap, kc, group % layouts, 0, &syms) < 1) return XKB_KEY_NoSymbol;
      return xkb_keysym_to_lower(syms[0]);
    };
    auto give = [&](unsigned code, unsigned vkey) {
      keys[code] = static_cast<unsigned char>(vkey);
      taken[vkey] = true;
    };
    for (unsigned code = 0; code < 256; ++code) {
      if (!CharacterKey(code)) continue;
      const xkb_keysym_t sym = base(code);
      unsigned vkey = 0;
      if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) vkey = 'A' + (sym - XKB_KEY_a);
      else if (code >= 2 && code <= 11) vkey = kPlaces[code].vk;
      else if (sym == XKB_KEY_comma) vkey = vk::kOemComma;
      else if (sym == XKB_KEY_period) vkey = vk::kOemPeriod;
      else if (sym == XKB_KEY_minus) vkey = vk::kOemMinus;
      else if (sym == XKB_KEY_plus || sym == XKB_KEY_equal) vkey = vk::kOemPlus;
      if (vkey && !taken[vkey]) give(code, vkey);
    }
    for (unsigned code = 0; code < 256; ++code)
      if (CharacterKey(code) && !keys[code] && !taken[kPlaces[code].vk]) give(code, kPlaces[code].vk);
    for (unsigned code = 0; code < 256; ++code) {
      if (!CharacterKey(code) || keys[code]) continue;
      for (unsigned oem : kOemKeys)
        if (!taken[oem]) {
          give(code, oem);
          break;
        }
    }
    cached = keys;
  }
  return (*cached)[evdev];
}

LayoutKey KeyboardLayout::Describe(std::uint32_t keycode, std::uint32_t state) {
  LayoutKey key;
  map_->Follow(state);
  key.keysym = xkb_state_key_get_one_sym(map_->state, keycode);
  const unsigned evdev = keycode >= 8 ? keycode - 8 : 0;
  if (evdev < kPlaces.size()) {
    key.scanCode = kPlaces[evdev].scan;
    key.extended = kPlaces[evdev].extended;
  }
  const xkb_layout_index_t group = xkb_state_serialize_layout(map_->state, XKB_STATE_LAYOUT_EFFECTIVE);
  key.vk = VirtualKey(keycode, group);
  map_->ModifierEffects(keycode, state, key);
  switch (key.keysym) {
    // The keypad's keys are digits with Num Lock and the navigation keys without it (or with
    // Shift): the layout's symbol tells which.
    case XKB_KEY_KP_0: case XKB_KEY_KP_1: case XKB_KEY_KP_2: case XKB_KEY_KP_3: case XKB_KEY_KP_4:
    case XKB_KEY_KP_5: case XKB_KEY_KP_6: case XKB_KEY_KP_7: case XKB_KEY_KP_8: case XKB_KEY_KP_9:
      key.vk = vk::kNumpad0 + (key.keysym - XKB_KEY_KP_0);
      break;
    case XKB_KEY_KP_Decimal: case XKB_KEY_KP_Separator: key.vk = vk::kDecimal; break;
    case XKB_KEY_KP_Insert: key.vk = vk::kInsert; break;
    case XKB_KEY_KP_End: key.vk = vk::kEnd; break;
    case XKB_KEY_KP_Down: key.vk = vk::kDown; break;
    case XKB_KEY_KP_Next: key.vk = vk::kNext; break;
    case XKB_KEY_KP_Left: key.vk = vk::kLeft; break;
    case XKB_KEY_KP_Begin: key.vk = vk::kClear; break;
    case XKB_KEY_KP_Right: key.vk = vk::kRight; break;
    case XKB_KEY_KP_Home: key.vk = vk::kHome; break;
    case XKB_KEY_KP_Up: key.vk = vk::kUp; break;
    case XKB_KEY_KP_Prior: key.vk = vk::kPrior; break;
    case XKB_KEY_KP_Delete: key.vk = vk::kDelete; break;
    // The Compose key is the desktop's: it begins a sequence and is no key of the program's.
    case XKB_KEY_Multi_key: key.vk = 0; return key;
    // The layout's third-level shift is AltGr, on whatever key the layout puts it.
    case XKB_KEY_ISO_Level3_Shift:
    case XKB_KEY_Mode_switch:
      key.levelThreeShift = true;
      key.vk = vk::kRMenu;
      break;
    default: break;
  }
  // A key of no known place (one the desktop gave a character of its own, as tools that type any
  // text do) brings its character as the platform's packet key does.
  if (!key.vk && Printable(key.keysym)) key.vk = kPacket;
  return key;
}

LayoutKey KeyboardLayout::Press(std::uint32_t keycode, std::uint32_t state) {
  LayoutKey key = Arrived(keycode, state);
  Type(key, state);
  return key;
}

LayoutKey KeyboardLayout::Arrived(std::uint32_t keycode, std::uint32_t state, std::uint32_t keysym) {
  LayoutKey key = Describe(keycode, state);
  if (key.keysym == XKB_KEY_NoSymbol && keysym != XKB_KEY_NoSymbol) {
    key.keysym = keysym;
    if (!key.vk && Printable(keysym)) key.vk = kPacket;
  }
  return key;
}

LayoutKey KeyboardLayout::ArrivedAs(std::uint32_t keycode, std::uint32_t state, std::uint32_t firstSymbol) {
  LayoutKey key = Arrived(keycode, state, firstSymbol);
  const xkb_keysym_t* syms = nullptr;
  const bool agrees = xkb_keymap_num_layouts_for_key(map_->keymap, keycode)
                          ? xkb_keymap_key_get_syms_by_level(map_->keymap, keycode, 0, 0, &syms) >= 1 && syms[0] == firstSymbol
                          : firstSymbol == XKB_KEY_NoSymbol;
  if (agrees) return key;
  LayoutKey told;
  told.scanCode = key.scanCode;
  told.extended = key.extended;
  // The modifiers held stay what the server gives; a key a tool binds gives none of its own.
  told.modifiersDown = key.modifiersDown;
  told.modifiersLetGo = key.modifiersLetGo;
  told.keysym = firstSymbol;
  told.vk = NamedKey(firstSymbol) ? NamedKey(firstSymbol) : Printable(firstSymbol) ? kPacket : 0;
  return told;
}

void KeyboardLayout::Type(LayoutKey& key, std::uint32_t state) {
  key.text.clear();
  key.dead = false;
  xkb_compose_state* compose = map_->compose;
  // Ctrl and Alt chords are commands, not letters of a sequence; AltGr's characters are letters.
  const bool chord = (state & (kControlMask | kMod1Mask)) != 0;
  if (!compose || chord || xkb_compose_state_feed(compose, key.keysym) == XKB_COMPOSE_FEED_IGNORED) {
    if (std::uint32_t cp = Printable(key.keysym)) AppendUtf8(key.text, cp);
    return;
  }
  switch (xkb_compose_state_get_status(compose)) {
    case XKB_COMPOSE_NOTHING:
      if (std::uint32_t cp = Printable(key.keysym)) AppendUtf8(key.text, cp);
      break;
    case XKB_COMPOSE_COMPOSING:
      sequence_.push_back(key.keysym);
      key.dead = true;
      if (std::uint32_t cp = DeadCharacter(key.keysym)) AppendUtf8(key.text, cp);
      break;
    case XKB_COMPOSE_COMPOSED: {
      char utf8[64];
      const int n = xkb_compose_state_get_utf8(compose, utf8, sizeof utf8);
      if (n > 0 && static_cast<std::size_t>(n) < sizeof utf8) key.text.assign(utf8, static_cast<std::size_t>(n));
      else if (std::uint32_t cp = Printable(xkb_compose_state_get_one_sym(compose))) AppendUtf8(key.text, cp);
      xkb_compose_state_reset(compose);
      sequence_.clear();
      break;
    }
    case XKB_COMPOSE_CANCELLED:
      // As a dead key followed by a key it does not combine with: the dead key's own character,
      // then the key's. A Compose key's sequence that leads nowhere types only the last key.
      for (xkb_keysym_t sym : sequence_)
        if (std::uint32_t cp = DeadCharacter(sym)) AppendUtf8(key.text, cp);
      if (std::uint32_t cp = DeadCharacter(key.keysym) ? DeadCharacter(key.keysym) : Printable(key.keysym))
        AppendUtf8(key.text, cp);
      xkb_compose_state_reset(compose);
      sequence_.clear();
      break;
  }
}

LayoutKey KeyboardLayout::Release(std::uint32_t keycode, std::uint32_t state) { return Describe(keycode, state); }

std::uint32_t KeyboardLayout::KeycodeOf(std::uint32_t keysym, std::uint32_t state) {
  map_->Follow(state);
  const xkb_layout_index_t group = xkb_state_serialize_layout(map_->state, XKB_STATE_LAYOUT_EFFECTIVE);
  const xkb_keycode_t last = xkb_keymap_max_keycode(map_->keymap);
  for (xkb_keycode_t kc = xkb_keymap_min_keycode(map_->keymap); kc <= last; ++kc) {
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(map_->keymap, kc);
    if (!layouts) continue;
    const xkb_keysym_t* syms = nullptr;
    const int n = xkb_keymap_key_get_syms_by_level(map_->keymap, kc, group % layouts, 0, &syms);
    if (n == 1 && syms[0] == keysym) return kc;
  }
  return 0;
}

}  // namespace platform
