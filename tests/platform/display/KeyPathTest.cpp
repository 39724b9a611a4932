// The key path's guards, without a server: a layout compiled from names stands for the server's
// keyboard, a script for the keymap's watch and a queue of news for the input method.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/KeyPath.h"

namespace {

using platform::ImKey;
using platform::ImNews;
using platform::InputEvent;
using platform::InputKind;
using platform::KeyboardLayout;
using platform::KeymapWatch;
using platform::KeyPath;

// X keycodes (evdev + 8) of the keys whose letters move between layouts.
constexpr unsigned kA = 38;  // a everywhere here
constexpr unsigned kQ = 24;  // q on us and de, a on fr
constexpr unsigned kY = 29;  // y on us and fr, z on de
constexpr unsigned kRightAlt = 108;  // AltGr on de, Alt on us
constexpr std::uint32_t kKeyPathUdiaeresis = 0xFC;

xkb_keymap* Compiled(const char* layout) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  xkb_context_unref(context);  // the keymap holds its own
  return keymap;
}

// A key path whose server's keyboard is `server` (a layout's name, changed by a test as another
// program would change it), with an input method that takes keys while `imOn`, and a watch that
// read the changes `reads` names (where `watching`).
struct Desk {
  std::string server = "us";
  bool keyboard = true;  // the server has a keyboard the layout can be read from
  bool imOn = false;
  std::uint64_t serials = 0;
  std::deque<ImNews> news;
  bool watching = false;
  // How long after its notice the watch has read a change: a key waits for it up to the key
  // path's bound.
  std::chrono::milliseconds readAfter{0};
  std::map<std::pair<std::uint32_t, unsigned>, std::uint64_t> reads;  // each change's batch
  std::map<std::uint64_t, xkb_keymap*> keymaps;  // each batch's, until the first ask of it
  std::map<std::uint64_t, std::map<std::uint32_t, std::uint32_t>> bound;  // each batch's keys bound

  KeyPath path{KeyPath::Services{
      .event =
          [](InputKind kind, bool) {
            InputEvent e;
            e.kind = kind;
            return e;
          },
      .readLayout = [this] { return keyboard ? KeyboardLayout::FromNames(server) : nullptr; },
      .followServer = [this](KeyboardLayout& layout) { layout.Replace(server); },
      .keymapAfter = [this](std::uint32_t time, unsigned ordinal,
                            std::chrono::milliseconds wait) -> std::optional<KeymapWatch::Found> {
        if (!watching) return std::nullopt;
        const auto read = reads.find({time, ordinal});
        if (read == reads.end() || wait < readAfter) return KeymapWatch::Found{};
        return KeymapWatch::Found{read->second, std::exchange(keymaps[read->second], nullptr), bound[read->second]};
      },
      .sendKey = [this](const ImKey&) -> std::uint64_t { return imOn ? ++serials : 0; },
      .takeNews =
          [this](ImNews& taken) {
            if (news.empty()) return false;
            taken = std::move(news.front());
            news.pop_front();
            return true;
          },
      .hurry = [this] { ++hurried; },
  }};
  int hurried = 0;  // how often the input method was hurried

  ~Desk() {
    for (auto& [batch, keymap] : keymaps) xkb_keymap_unref(keymap);
  }

  // The watch read the change told at `time` as the `ordinal`th of its millisecond, in `batch`,
  // with the server's keyboard as it stands now, and the first symbols its question gave the keys
  // the change named.
  void Read(std::uint32_t time, unsigned ordinal, std::uint64_t batch,
            std::map<std::uint32_t, std::uint32_t> keysBound = {}) {
    reads[{time, ordinal}] = batch;
    bound[batch] = std::move(keysBound);
    if (!keymaps.count(batch)) keymaps[batch] = Compiled(server.c_str());
  }

  void Key(bool press, unsigned keycode, unsigned state = 0) { path.TakeXKey({press, keycode, state, 0, 0, 0}); }
  void Answer(std::uint64_t serial, bool handled) {
    ImNews answer;
    answer.serial = serial;
    answer.handled = handled;
    news.push_back(answer);
  }
  void HandBack(unsigned keycode, bool press) {
    ImNews forward;
    forward.kind = ImNews::Kind::ForwardKey;
    forward.key.keycode = keycode;
    forward.key.release = !press;
    news.push_back(forward);
  }

  void Commit(std::string text) {
    ImNews commit;
    commit.kind = ImNews::Kind::Commit;
    commit.text = std::move(text);
    news.push_back(commit);
  }

  // Everything that may go now, as "down A a" (its virtual key, a letter's or in hex, what it
  // types, "again" for a repeat, "AltGr", "Shift" held) and "up A"; text as "text ...".
  std::vector<std::string> Delivered() {
    std::vector<std::string> seen;
    InputEvent e;
    while (path.Next(e)) {
      std::string line = e.kind == InputKind::KeyDown ? "down " : e.kind == InputKind::KeyUp ? "up " : "text";
      if (e.kind == InputKind::KeyDown || e.kind == InputKind::KeyUp) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02X", e.vk);
        line += (e.vk >= 'A' && e.vk <= 'Z') ? std::string(1, static_cast<char>(e.vk)) : std::string(hex);
      }
      if (!e.text.empty() || e.kind == InputKind::Text) line += " " + e.text;
      if (e.repeat) line += " again";
      if (e.altGr) line += " AltGr";
      if (e.modifiers & platform::kModShift) line += " Shift";
      seen.push_back(line);
    }
    return seen;
  }
};

using Seen = std::vector<std::string>;

// A release goes up as its press was: the release of a press the input method took is none of
// the program's, though the input method hands back a release it did not take.
TEST(KeyPath, AReleaseIsTypedOrNotAsItsPressWas) {
  const struct {
    const char* name;
    bool pressTaken;
    bool releaseHandedBack;
    Seen seen;
    const char* committed = nullptr;  // what the input method commits as it takes the press
  } rows[] = {
      {"the press typed", false, false, {"down A a", "up A"}},
      {"the press taken", true, false, {}},
      {"the press taken, the release handed back", true, true, {"up A"}},
      {"the press taken, a commit of its text", true, false, {"text a"}, "a"},
      {"the press taken, an empty commit", true, false, {}, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Desk desk;
    desk.imOn = true;
    desk.Key(true, kA);
    desk.Key(false, kA);
    EXPECT_EQ(desk.Delivered(), Seen{}) << "the press waits for the input method, and the release behind it";
    desk.Answer(1, row.pressTaken);
    if (row.committed) desk.Commit(row.committed);
    desk.Answer(2, row.pressTaken);
    if (row.releaseHandedBack) desk.HandBack(kA, false);
    EXPECT_EQ(desk.Delivered(), row.seen);
  }
}

// A close, the desktop's quit or a click of any button queued behind a key the input method has
// still to answer hurries the input method, and waits in its place: the input method may work on a
// key for seconds, and neither a close nor a click (the console's own close box, a dialog's Cancel)
// may wait on that. A button's release or a move waits in its place without hurrying it, and so
// does a close or a click with no key held ahead; a window's exposure goes ahead of the key, so
// that the window paints meanwhile.
TEST(KeyPath, ACloseOrAClickBehindAHeldKeyHurriesTheInputMethod) {
  const struct {
    InputKind queued;
    int button;
    bool keyHeld;
    int hurried;
    bool ahead;
  } rows[] = {
      {InputKind::CloseRequest, 0, true, 1, false},
      {InputKind::Quit, 0, true, 1, false},
      {InputKind::MouseDown, platform::kButtonLeft, true, 1, false},
      {InputKind::MouseDown, platform::kButtonRight, true, 1, false},
      {InputKind::MouseDown, platform::kButtonX2, true, 1, false},
      {InputKind::MouseUp, platform::kButtonLeft, true, 0, false},
      {InputKind::MouseMove, 0, true, 0, false},
      {InputKind::Exposed, 0, true, 0, true},
      {InputKind::CloseRequest, 0, false, 0, false},
      {InputKind::MouseDown, platform::kButtonLeft, false, 0, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(row.queued) << " button " << row.button
                                    << (row.keyHeld ? " behind a held key" : ""));
    Desk desk;
    desk.imOn = row.keyHeld;
    desk.Key(true, kA);
    InputEvent e;
    e.kind = row.queued;
    e.button = row.button;
    desk.path.Queue(e);
    EXPECT_EQ(desk.hurried, row.hurried);
    if (!row.keyHeld) continue;
    EXPECT_EQ(desk.path.Next(e), row.ahead);
    if (row.ahead) {
      EXPECT_EQ(e.kind, row.queued);
    }
    desk.Answer(1, false);
    ASSERT_TRUE(desk.path.Next(e));
    EXPECT_EQ(e.kind, InputKind::KeyDown);
    EXPECT_EQ(desk.path.Next(e), !row.ahead);
    if (!row.ahead) {
      EXPECT_EQ(e.kind, row.queued);
    }
  }
}

// A key held repeats; the keymap may change meanwhile (another layout chosen, a keycode bound by a
// tool), and each repeat types what the keymap gives it now, but the release is the press's key.
// Right Alt gone down as AltGr stays AltGr through its repeats to its release, though the keymap
// makes it Alt meanwhile.
TEST(KeyPath, ARepeatLeavesThePressesFactsForItsRelease) {
  const struct {
    const char* name;
    const char* before;
    const char* after;
    unsigned keycode;
    Seen first, then;
  } rows[] = {
      {"a letter, us then de", "us", "de", kY, {"down Y y"}, {"down Z z again", "up Y"}},
      {"right Alt, de then us", "de", "us", kRightAlt, {"down #A5 AltGr"}, {"down #A5 again AltGr", "up #A5 AltGr"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Desk desk;
    desk.server = row.before;
    desk.Key(true, row.keycode);
    EXPECT_EQ(desk.Delivered(), row.first);
    desk.server = row.after;
    desk.path.KeymapChanged(0);
    desk.Key(true, row.keycode);
    desk.Key(false, row.keycode);
    EXPECT_EQ(desk.Delivered(), row.then);
  }
}

// A change comes as several notices of one millisecond, read as one batch whose keymap comes with
// the first ask alone: a key after a later notice of it keeps that keymap, though the server holds
// another by then. Two changes in one millisecond are two, told apart by their place in it: a key
// after the second is typed by the keymap that stood after it.
TEST(KeyPath, ASecondNoticeOfAMillisecondIsFollowedWhereTheWatchReadAnotherChange) {
  const struct {
    const char* name;
    std::uint64_t secondBatch;
    Seen seen;
  } rows[] = {
      {"a second notice of the change read", 7, {"down Q q", "up Q", "down Z z", "down Q q"}},
      {"a second change in the same millisecond", 8, {"down Q q", "up Q", "down Z z", "down A a"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Desk desk;
    desk.watching = true;
    desk.Key(true, kQ);
    desk.Key(false, kQ);
    desk.server = "de";
    desk.Read(100, 1, 7);
    desk.path.KeymapChanged(100);
    desk.Key(true, kY);
    desk.server = "fr";
    desk.Read(100, 2, row.secondBatch);
    desk.path.KeymapChanged(100);
    desk.Key(true, kQ);
    EXPECT_EQ(desk.Delivered(), row.seen);
  }
}

// The layout is read at the first key, as the server holds it then; a change told before that key
// may be older than what was read, and the key is typed by the keymap that stood after the change.
// A server that had no keyboard to read at the first key is read again after a change.
TEST(KeyPath, AChangeToldBeforeTheFirstKeyIsFollowedWhenTheLayoutIsFirstRead) {
  const struct {
    const char* name;
    bool keyboardAtFirst;
    Seen seen;
  } rows[] = {
      {"a keyboard at the first key", true, {"down Z z"}},
      {"none at the first key", false, {"down Z z"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Desk desk;
    desk.watching = true;
    desk.keyboard = row.keyboardAtFirst;
    if (!row.keyboardAtFirst) desk.Key(true, kA);
    desk.keyboard = true;
    desk.server = "de";
    desk.Read(100, 1, 3);
    desk.path.KeymapChanged(100);
    desk.server = "fr";  // changed again before the key
    desk.Key(true, kY);
    EXPECT_EQ(desk.Delivered(), row.seen);
  }
}

// The watch reads a change some milliseconds after its notice; a key that comes to it sooner
// waits for that read, within the key path's bound, rather than take the server's keymap of now.
TEST(KeyPath, AKeyWaitsForTheWatchsReadWithinItsBound) {
  Desk desk;
  desk.watching = true;
  desk.readAfter = std::chrono::milliseconds(50);
  desk.Key(true, kQ);
  desk.Key(false, kQ);
  desk.server = "fr";
  desk.Read(100, 1, 4);
  desk.path.KeymapChanged(100);
  desk.server = "us";  // a tool undid its change before the key came to be typed
  desk.Key(true, kQ);
  EXPECT_EQ(desk.Delivered(), (Seen{"down Q q", "up Q", "down A a"}));
}

// A key the change named is the symbol the watch's question gave it at the notice, where the
// keymap read after it disagrees (the tool unbound the keycode or bound it to its next character
// before the watch read the whole keymap), with the modifiers the keys held give.
TEST(KeyPath, AKeyTheWatchSawBoundIsThatSymbolWhereTheKeymapReadLaterDisagrees) {
  const struct {
    const char* name;
    unsigned state;
    std::map<std::uint32_t, std::uint32_t> bound;
    Seen seen;
  } rows[] = {
      {"bound to ü", 0, {{kQ, kKeyPathUdiaeresis}}, {"down #E7 ü"}},
      {"bound to ü, Shift held", 1, {{kQ, kKeyPathUdiaeresis}}, {"down #E7 ü Shift"}},
      {"bound to what the keymap gives it, Shift held", 1, {{kQ, 'q'}}, {"down Q Q Shift"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Desk desk;
    desk.watching = true;
    desk.Key(true, kA);
    desk.Key(false, kA);
    desk.Read(100, 1, 2, row.bound);
    desk.path.KeymapChanged(100);
    desk.Key(true, kQ, row.state);
    Seen seen{"down A a", "up A"};
    seen.insert(seen.end(), row.seen.begin(), row.seen.end());
    EXPECT_EQ(desk.Delivered(), seen);
  }
}

}  // namespace
