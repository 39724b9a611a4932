#include "platform/display/KeyPath.h"

#include <algorithm>
#include <utility>

#include "platform/display/VirtualKeys.h"

namespace platform {

void KeyPath::Queue(InputEvent event) {
  // A click is the operator's as a close is: the console's own close box and a dialog's Cancel are
  // clicks, and none may wait on an input method at work longer than a close would.
  const bool hurries = event.kind == InputKind::CloseRequest || event.kind == InputKind::Quit ||
                       event.kind == InputKind::MouseDown;
  if (hurries && services_.hurry &&
      std::any_of(pending_.begin(), pending_.end(), [](const Pending& p) { return p.key.held == HeldKey::Awaiting; }))
    services_.hurry();
  // The window's pixels asked for again change nothing the keys ahead depend on: the window paints
  // while the input method works on them.
  if (event.kind == InputKind::Exposed)
    AheadOfWaitingKeys(std::move(event));
  else
    pending_.push_back(std::move(event));
}

// Whether the oldest input waiting may go: nothing waits, or it is not a key the input method
// has still to answer. Input behind such a key waits with it, so that every key keeps its place.
bool KeyPath::Deliverable() const { return !pending_.empty() && pending_.front().key.held != HeldKey::Awaiting; }

bool KeyPath::Ready() {
  TakeInputMethodNews();
  return Deliverable();
}

bool KeyPath::Next(InputEvent& event) {
  TakeInputMethodNews();
  while (Deliverable()) {
    Pending p = std::move(pending_.front());
    pending_.pop_front();
    if (!p.key.fromX || TypeKey(p)) {
      event = std::move(p.event);
      return true;
    }
  }
  return false;
}

void KeyPath::DropInput() {
  std::erase_if(pending_, [](const Pending& p) {
    switch (p.event.kind) {
      case InputKind::MouseMove:
      case InputKind::MouseDown:
      case InputKind::MouseUp:
      case InputKind::MouseWheel:
      case InputKind::KeyDown:
      case InputKind::KeyUp:
      case InputKind::Text: return true;
      default: return false;
    }
  });
}

void KeyPath::TakeXKey(const XKey& x) {
  KeyboardLayout* layout = Layout();
  if (!layout) return;
  Pending p(services_.event(x.press ? InputKind::KeyDown : InputKind::KeyUp, true));
  p.event.x = x.x;
  p.event.y = x.y;
  p.key = {true, x.press, false, x.keycode, x.state, 0, HeldKey::Type, layout->Arrived(x.keycode, x.state)};
  // A key the last change named is the symbol the server told it had then, though the keymap
  // read a little later gives it nothing (a tool unbound it meanwhile) or another character.
  if (const auto bound = boundAtChange_.find(x.keycode); bound != boundAtChange_.end())
    p.key.facts = layout->ArrivedAs(x.keycode, x.state, bound->second);
  const ImKey key{p.key.facts.keysym, x.keycode, x.state, !x.press, x.time};
  // A release goes to the input method too, but is typed or not as its press was.
  if (const std::uint64_t serial = services_.sendKey ? services_.sendKey(key) : 0; serial && x.press) {
    p.key.serial = serial;
    p.key.held = HeldKey::Awaiting;
  }
  pending_.push_back(std::move(p));
}

// The key as the layout types it, made the window system's event; false for a key that is none
// of the program's (a Compose key, or the release of a key the input method took). A press is
// typed with what the keymap gave it as it arrived; a release is the key its press was.
bool KeyPath::TypeKey(Pending& p) {
  KeyboardLayout* layout = Layout();
  const unsigned code = p.key.keycode;
  if (!layout || p.key.held == HeldKey::Drop) return false;
  LayoutKey key = std::move(p.key.facts);
  if (!p.key.press) {
    // A release goes up where its key went down, as the key its press was, though the input
    // method took the presses between (a key held as the box took the input method repeats into
    // it): dropped, the key would stay down for good. The release of a key whose press it took
    // is none of ours.
    const auto down = keysDown_.find(code);
    const bool wasDown = down != keysDown_.end();
    if (wasDown) {
      key = std::move(down->second);
      key.text.clear();
      key.dead = false;
      keysDown_.erase(down);
    }
    if (!wasDown && !p.key.forwarded) return false;
  } else {
    layout->Type(key, p.key.state);
  }
  if (!key.vk) return false;
  InputEvent& ev = p.event;
  // The modifiers the keys down give once this one has gone down or up, as the server gives them
  // to the next key: a key's event carries those from before it.
  ev.modifiers = ModifiersOfState(p.key.press ? key.modifiersDown : p.key.state & ~key.modifiersLetGo);
  ev.vk = key.vk;
  ev.scanCode = key.scanCode;
  ev.extended = key.extended;
  if (p.key.press) ev.repeat = !keysDown_.try_emplace(code, key).second;
  // Right Alt that the layout makes its third level's shift is AltGr, not Alt, from its press to
  // its release.
  if (key.vk == vk::kRMenu) ev.altGr = AltGr(p.key.press, ev.repeat, key.levelThreeShift);
  if (p.key.press) {
    ev.layoutTyped = true;
    ev.deadKey = key.dead;
    ev.text = key.text;
  }
  return true;
}

bool KeyPath::AltGr(bool press, bool repeat, bool levelThree) {
  if (press && !repeat) altGrHeld_ = levelThree;
  const bool held = altGrHeld_;
  if (!press) altGrHeld_ = false;
  return held;
}

// What the input method said since: answers to keys, and what it composes and commits, which
// come ahead of the keys still waiting for their answers.
void KeyPath::TakeInputMethodNews() {
  ImNews news;
  while (services_.takeNews && services_.takeNews(news)) {
    switch (news.kind) {
      case ImNews::Kind::KeyAnswered:
        for (Pending& p : pending_)
          if (p.key.held == HeldKey::Awaiting && p.key.serial == news.serial) {
            p.key.held = news.handled ? HeldKey::Drop : HeldKey::Type;
            break;
          }
        break;
      case ImNews::Kind::Commit:
      case ImNews::Kind::Preedit: {
        Pending p(services_.event(news.kind == ImNews::Kind::Commit ? InputKind::Text : InputKind::Composition, true));
        p.event.text = std::move(news.text);
        p.event.textCaret = news.caret;
        if (news.kind == ImNews::Kind::Commit && p.event.text.empty()) break;
        AheadOfWaitingKeys(std::move(p));
        break;
      }
      case ImNews::Kind::ForwardKey: {
        KeyboardLayout* layout = Layout();
        if (!layout) break;
        const unsigned code = news.key.keycode ? news.key.keycode : layout->KeycodeOf(news.key.keysym, news.key.state);
        if (!code) break;
        Pending p(services_.event(news.key.release ? InputKind::KeyUp : InputKind::KeyDown, true));
        p.key = {true, !news.key.release, true, code, news.key.state, 0, HeldKey::Type,
                 layout->Arrived(code, news.key.state, news.key.keysym)};
        AheadOfWaitingKeys(std::move(p));
        break;
      }
    }
  }
}

void KeyPath::KeyboardLeft() {
  // Each is released as the key its press was.
  for (const auto& [code, press] : keysDown_) {
    Pending p(services_.event(InputKind::KeyUp, false));
    p.key = {true, false, false, code, 0, 0, HeldKey::Type, press};
    pending_.push_back(std::move(p));
  }
}

void KeyPath::AheadOfWaitingKeys(Pending p) {
  auto at = std::find_if(pending_.begin(), pending_.end(), [](const Pending& q) { return q.key.held == HeldKey::Awaiting; });
  pending_.insert(at, std::move(p));
}

unsigned KeyPath::ModifiersOfState(unsigned state) {
  unsigned m = 0;
  if (state & 1u) m |= kModShift;
  if (state & 2u) m |= kModCapsLock;
  if (state & 4u) m |= kModCtrl;
  if (state & 8u) m |= kModAlt;
  if (state & 16u) m |= kModNumLock;
  return m;
}

// Another layout, or the same one changed: keys are read by the new one from the next on. The
// layout itself stays, with its Compose sequences and any sequence begun; a keyboard the server
// gave none of before is looked for again.
void KeyPath::KeymapChanged(std::uint32_t time) {
  keymapChanged_ = true;
  if (time) {
    lastChange_.ordinal = time == lastChange_.time ? lastChange_.ordinal + 1 : 1;
    lastChange_.time = time;
  }
  if (!layout_) layoutRead_ = false;
}

// The desktop's layout, read at the first key and read again from the server after each change
// of its keyboard (the change counts from the next key: every key before it has its facts).
KeyboardLayout* KeyPath::Layout() {
  // A change told before the first key is followed as any other: the keymap read now may be of
  // changes after the key.
  if (!std::exchange(layoutRead_, true)) layout_ = services_.readLayout();
  if (layout_ && std::exchange(keymapChanged_, false)) FollowKeymap();
  return layout_.get();
}

// The keymap as it stood after the last change told on our connection: as the watch read it the
// moment it was told, where it did (a keycode a tool bound may be unbound by now), or as the
// server holds it now.
void KeyPath::FollowKeymap() {
  std::optional<KeymapWatch::Found> then;
  if (lastChange_.time && services_.keymapAfter) then = services_.keymapAfter(lastChange_.time, lastChange_.ordinal, kKeymapWatchWait);
  if (then) {
    // Another notice of the change the layout took already.
    if (then->batch && then->batch == batchTaken_) return;
    batchTaken_ = then->batch;
    boundAtChange_ = then->bound;
    if (then->keymap && layout_->ReplaceWith(then->keymap)) return;
  } else {
    boundAtChange_.clear();
  }
  services_.followServer(*layout_);
}

}  // namespace platform
