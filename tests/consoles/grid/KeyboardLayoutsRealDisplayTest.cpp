// Keys typed on a real X server whose keyboard layout is the operator's, as setxkbmap sets it: a
// German, a French, a US one with a Compose key and a US and German pair switched by Alt+Shift while
// the program runs. The keys go to the server by their codes, so that its layout decides what each
// types, into the scene rename's name box; what the box then holds must be what the layout types,
// each character once, and on the US layout what the same keys type there. Options that move
// Control, Escape and Caps Lock to other keys are typed with there too.
#include <string>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "console/SceneRename.h"
#include "consoles/grid/GridConsole.h"
#include "platform/system/Sync.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "tests/app/AppFixture.h"
#include "tests/consoles/grid/RenameOnTheRealDisplay.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/RealWindowSuite.h"
#include "tests/support/X11.h"

namespace keyboardlayouts {
namespace {

using testsupport::KeyStroke;

// X keycodes (evdev + 8) of the keys the rows press, by their place on a US keyboard.
constexpr unsigned kGrave = 49, k1 = 10, k2 = 11, kEqual = 21, kE = 26, kY = 29, kLeftBracket = 34,
                   kApostrophe = 48, kQ = 24, kLeftShift = 50, kLeftAlt = 64, kSpace = 65, kNumLock = 77, kKeypad1 = 87,
                   kRightAlt = 108;

std::vector<KeyStroke> Tap(unsigned key) { return {{key, true}, {key, false}}; }
std::vector<KeyStroke> With(unsigned modifier, unsigned key) {
  return {{modifier, true}, {key, true}, {key, false}, {modifier, false}};
}
std::vector<KeyStroke> Then(std::vector<KeyStroke> a, const std::vector<KeyStroke>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Row {
  const char* what;
  const char* layout;   // setxkbmap's layout
  const char* options;  // and its options
  std::vector<KeyStroke> keys;
  const char* typed;    // what the layout types with them
  const char* onUs;     // what the same keys type on the US layout; null: not asked
};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"de: the key right of P", "de", "", Tap(kLeftBracket), "ü", "["},
      {"de: dead ^, then e", "de", "", Then(Tap(kGrave), Tap(kE)), "ê", "`e"},
      {"de: dead ´, then e", "de", "", Then(Tap(kEqual), Tap(kE)), "é", "=e"},
      {"de: dead ^, then a key it does not combine with", "de", "", Then(Tap(kGrave), Tap(kQ)), "^q", "`q"},
      {"fr: the & key, the é key", "fr", "", Then(Tap(k1), Tap(k2)), "&é", "12"},
      {"fr: Shift with the & key, then with the é key", "fr", "", Then(With(kLeftShift, k1), With(kLeftShift, k2)),
       "12", "!@"},
      {"us with compose:ralt: Compose, ', e", "us", "compose:ralt", Then(Tap(kRightAlt), Then(Tap(kApostrophe), Tap(kE))),
       "é", nullptr},
      // Alt+Shift switches to the second group while the program runs; the group counts from the
      // next key.
      {"us,de with grp:alt_shift_toggle: Alt+Shift, then the Y key", "us,de", "grp:alt_shift_toggle",
       Then({{kLeftAlt, true}, {kLeftShift, true}, {kLeftShift, false}, {kLeftAlt, false}}, Tap(kY)), "z", nullptr},
      {"NumLock on: Shift with keypad 1", "us", "",
       Then(Tap(kNumLock), Then(With(kLeftShift, kKeypad1), Then(Tap(kKeypad1), Tap(kNumLock)))), "1", "1"},
  };
  return rows;
}

class KeyboardLayoutsRealDisplay : public testsupport::RealDesktopTest<apptest::AppTest> {
 protected:
  void SetUp() override {
    RealDesktopTest::SetUp();
    if (IsSkipped()) return;
    if (!testsupport::OnPath("setxkbmap")) GTEST_SKIP() << "setxkbmap is not installed (package x11-xkb-utils)";
    CreateProgramWindows();
    Pump();
    ASSERT_NO_FATAL_FAILURE(gridtest::ShowTheRenameOverTheConsole([this] { Pump(); }));
  }
  void TearDown() override {
    if (!IsSkipped()) SetLayout("us", "");
    RealDesktopTest::TearDown();
  }
  std::unique_ptr<platform::Display> MakeDisplay() override { return platform::CreateSdlDisplay(); }

  static void SetLayout(const std::string& layout, const std::string& options) {
    testsupport::Shell("setxkbmap -option '' -layout '" + layout + "'" + (options.empty() ? "" : " -option " + options));
  }

  // The keys pressed into the emptied box, and then a space that every layout types, so that the
  // box is read once the program has taken every key before it.
  std::string Type(const std::vector<KeyStroke>& keys) {
    Form9->Edit1->SetText("");
    Form9->Edit1->SetFocus();
    Pump();
    EXPECT_TRUE(testsupport::SendKeycodes(Then(keys, Tap(kSpace)))) << "the server fakes no keys";
    std::string text;
    testsupport::PumpUntil([&] {
      Pump();
      text = Form9->Edit1->Text();
      return !text.empty() && text.back() == ' ';
    });
    if (text.empty() || text.back() != ' ') return "(unfinished) " + text;
    text.pop_back();
    return text;
  }
};

TEST_P(KeyboardLayoutsRealDisplay, EveryLayoutTypesItsOwnCharacters) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.what);
    SetLayout(row.layout, row.options);
    EXPECT_EQ(Type(row.keys), row.typed) << "on " << row.layout;
    if (!row.onUs) continue;
    SetLayout("us", "");
    EXPECT_EQ(Type(row.keys), row.onUs) << "on us";
  }
}

// Ctrl with a letter and AltGr's third level, which worked before, work on the new layouts too: a
// letter key's virtual key is the letter on its keycap (Ctrl+Z on a German keyboard is the key
// right of T), and AltGr+Q types @ on a German layout.
TEST_P(KeyboardLayoutsRealDisplay, CtrlFollowsTheKeycapAndAltGrTypesTheThirdLevel) {
  constexpr unsigned kLeftCtrl = 37, kZ = 52;
  SetLayout("de", "");
  EXPECT_EQ(Type(With(kRightAlt, kQ)), "@");
  // The box holds "ab"; Ctrl+A selects it, and the Y key typed over it on de is a "z".
  Form9->Edit1->SetText("ab");
  Pump();
  constexpr unsigned kA = 38;
  ASSERT_TRUE(testsupport::SendKeycodes(Then(With(kLeftCtrl, kA), Then(Tap(kY), Tap(kSpace)))));
  ASSERT_TRUE(testsupport::PumpUntil([&] {
    Pump();
    return Form9->Edit1->Text() == "z ";
  })) << Form9->Edit1->Text();
  // On de the key at the US Z's place is a Y: Ctrl with it is Ctrl+Y, not Ctrl+Z (undo), so the
  // text typed stays.
  ASSERT_TRUE(testsupport::SendKeycodes(Then(With(kLeftCtrl, kZ), Tap(kSpace))));
  ASSERT_TRUE(testsupport::PumpUntil([&] {
    Pump();
    return Form9->Edit1->Text() == "z  ";
  })) << Form9->Edit1->Text();
}

INSTANTIATE_ON_BOTH_DESKTOPS(KeyboardLayoutsRealDisplay);

// The keymap's options move Control, Escape and Caps Lock to other keys, as the desktops' keyboard
// settings offer: the moved key must do in the box what the key it was made does, which the same
// steps with the plain keys on a plain US keymap show.
class KeymapOptionsRealDisplay : public KeyboardLayoutsRealDisplay {};

struct OptionsRow {
  const char* what;
  const char* options;             // setxkbmap's options over the US layout
  std::vector<KeyStroke> keys;     // the steps with the moved keys
  std::vector<KeyStroke> plain;    // the same steps with the plain keys, on the plain US keymap
  const char* typed;
};

TEST_P(KeymapOptionsRealDisplay, AMovedKeyIsTheKeyTheKeymapMakesIt) {
  constexpr unsigned kEscape = 9, kLeftCtrl = 37, kA = 38, kC = 54, kV = 55, kB = 56, kCaps = 66, kHome = 110,
                     kEnd = 115;
  // "ab", selected back to the start, copied, and pasted after it, with the key `ctrl` as Control.
  auto copyAndPaste = [](unsigned ctrl) {
    return Then(Then(Tap(kA), Tap(kB)),
                Then(Then(With(kLeftShift, kHome), With(ctrl, kC)), Then(Tap(kEnd), With(ctrl, kV))));
  };
  // a, the key `key`, b; a Caps Lock key is pressed again at the end, to leave the lock as it was.
  auto between = [](unsigned key, bool locks) {
    auto keys = Then(Then(Tap(kA), Tap(key)), Tap(kB));
    return locks ? Then(keys, Tap(key)) : keys;
  };
  const OptionsRow rows[] = {
      {"ctrl:nocaps: copy and paste with the Caps key as Control", "ctrl:nocaps", copyAndPaste(kCaps),
       copyAndPaste(kLeftCtrl), "abab"},
      {"ctrl:swapcaps: copy and paste with the Caps key as Control", "ctrl:swapcaps", copyAndPaste(kCaps),
       copyAndPaste(kLeftCtrl), "abab"},
      // Escape in the box takes back what was typed into it since it was emptied.
      {"caps:escape: a, the Caps key as Escape, b", "caps:escape", between(kCaps, false), between(kEscape, false), "b"},
      {"caps:swapescape: a, the Esc key as Caps Lock, b", "caps:swapescape", between(kEscape, true),
       between(kCaps, true), "aB"},
      {"caps:swapescape: a, the Caps key as Escape, b", "caps:swapescape", between(kCaps, false),
       between(kEscape, false), "b"},
  };
  for (const OptionsRow& row : rows) {
    SCOPED_TRACE(row.what);
    SetLayout("us", row.options);
    EXPECT_EQ(Type(row.keys), row.typed) << "with " << row.options;
    SetLayout("us", "");
    EXPECT_EQ(Type(row.plain), row.typed) << "with the plain keys";
  }
}

INSTANTIATE_ON_BOTH_DESKTOPS(KeymapOptionsRealDisplay);

// Options that make a key give Control, Alt or Shift, or lock Caps Lock, whatever symbol it keeps
// (caps:ctrl_modifier leaves the Caps key Caps Lock and makes it give Control, as the desktops'
// "Caps Lock is also a Ctrl" does): the program's Control, Alt and Shift, as a key message and the
// keyboard state report them, are the modifiers the server gives the keys down, as a GTK entry reads
// them from each event's state, and Caps Lock's own state is the server's lock; the key itself stays
// the key its symbol names.
class KeymapModifiersRealDisplay : public KeyboardLayoutsRealDisplay {
 protected:
  // Every key message the program takes from now on (but the space that ends a typing) as the
  // keyboard state stands while it is taken: "v" down or "^" up, the key, in brackets Shift,
  // Control, Alt held and Caps Lock on, and "!" where the message says Alt is held.
  struct Heard {
    Heard() { hook_ = win::SetWindowsHookEx(win::WH_KEYBOARD, &Proc, nullptr, win::GetCurrentThreadId()); }
    ~Heard() { win::UnhookWindowsHookEx(hook_); }
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;
    static win::LRESULT Proc(int code, win::WPARAM vk, win::LPARAM lp) {
      if (code == win::HC_ACTION && vk != win::VK_SPACE) {
        auto held = [](int key) { return (win::GetKeyState(key) & 0x8000) != 0; };
        std::string name;
        switch (vk) {
          case win::VK_SHIFT: name = "Shift"; break;
          case win::VK_CONTROL: name = "Ctrl"; break;
          case win::VK_MENU: name = "Alt"; break;
          case win::VK_CAPITAL: name = "Caps"; break;
          default: name = vk >= 'A' && vk <= 'Z' ? std::string(1, static_cast<char>(vk)) : std::to_string(vk);
        }
        std::string entry = ((lp & (1u << 31)) ? "^" : "v") + name + "[";
        if (held(win::VK_SHIFT)) entry += 'S';
        if (held(win::VK_CONTROL)) entry += 'C';
        if (held(win::VK_MENU)) entry += 'A';
        if (win::GetKeyState(win::VK_CAPITAL) & 1) entry += 'L';
        entry += ']';
        if (lp & (1 << 29)) entry += '!';
        log().push_back(entry);
      }
      return win::CallNextHookEx(hook_, code, vk, lp);
    }
    static std::vector<std::string>& log() {
      static std::vector<std::string> keys;
      return keys;
    }
    static inline win::HHOOK hook_ = nullptr;
  };
};

// Caps+A, Caps+C and Caps+V select, copy and paste with the Caps key as the Control it gives, and
// Caps Lock stays off: the Caps key gave no lock.
TEST_P(KeymapModifiersRealDisplay, CapsAsAControlModifierCopiesAndPastes) {
  constexpr unsigned kCaps = 66, kA = 38, kB = 56, kC = 54, kV = 55, kEnd = 115;
  SetLayout("us", "caps:ctrl_modifier");
  const auto keys = Then(Then(Then(Tap(kA), Tap(kB)), Then(With(kCaps, kA), With(kCaps, kC))),
                         Then(Tap(kEnd), With(kCaps, kV)));
  EXPECT_EQ(Type(keys), "abab");
  EXPECT_FALSE(win::GetKeyState(win::VK_CAPITAL) & 1) << "the Caps key locked Caps Lock";
  EXPECT_FALSE(win::GetKeyState(win::VK_CONTROL) & 0x8000) << "Control stays held";
}

TEST_P(KeymapModifiersRealDisplay, TheModifiersAreThoseTheServerGivesTheKeysDown) {
  constexpr unsigned kCaps = 66, kA = 38, kB = 56, kLeftCtrl = 37, kRightShift = 62, kLeftWin = 133;
  struct ModifierRow {
    const char* what;
    const char* options;  // over the US layout
    std::vector<KeyStroke> keys;
    std::vector<std::string> heard;
  };
  const ModifierRow rows[] = {
      {"caps:ctrl_modifier: the Caps key is Caps Lock that gives Control, and locks nothing", "caps:ctrl_modifier",
       Then(With(kCaps, kA), Tap(kB)), {"vCaps[C]", "vA[C]", "^A[C]", "^Caps[]", "vB[]", "^B[]"}},
      {"ctrl:nocaps: the Caps key is Control", "ctrl:nocaps", With(kCaps, kA),
       {"vCtrl[C]", "vA[C]", "^A[C]", "^Ctrl[]"}},
      {"altwin:ctrl_win: the Win key is Control", "altwin:ctrl_win", With(kLeftWin, kA),
       {"vCtrl[C]", "vA[C]", "^A[C]", "^Ctrl[]"}},
      {"altwin:alt_win: the Win key is Alt", "altwin:alt_win", With(kLeftWin, kB),
       {"vAlt[A]!", "vB[A]!", "^B[A]!", "^Alt[]"}},
      {"ctrl:swap_lalt_lctl: the Ctrl key is Alt", "ctrl:swap_lalt_lctl", With(kLeftCtrl, kB),
       {"vAlt[A]!", "vB[A]!", "^B[A]!", "^Alt[]"}},
      // Both Shift keys together lock Caps Lock, and unlock it again: the lock is the server's,
      // though no Caps Lock key went down.
      {"shift:both_capslock: both Shift keys lock Caps Lock and unlock it", "shift:both_capslock",
       Then(Then(With(kLeftShift, kRightShift), Tap(kB)), With(kLeftShift, kRightShift)),
       {"vShift[S]", "vShift[SL]", "^Shift[SL]", "^Shift[L]", "vB[L]", "^B[L]", "vShift[SL]", "vShift[SL]",
        "^Shift[S]", "^Shift[]"}},
      {"no option: Caps Lock locks at its first press and unlocks at the second's release", "",
       Then(Then(Tap(kCaps), Tap(kB)), Tap(kCaps)), {"vCaps[L]", "^Caps[L]", "vB[L]", "^B[L]", "vCaps[L]", "^Caps[]"}},
  };
  for (const ModifierRow& row : rows) {
    SCOPED_TRACE(row.what);
    SetLayout("us", row.options);
    Heard heard;
    Heard::log().clear();
    Type(row.keys);
    EXPECT_EQ(Heard::log(), row.heard);
  }
}

INSTANTIATE_ON_BOTH_DESKTOPS(KeymapModifiersRealDisplay);

}  // namespace
}  // namespace keyboardlayouts
