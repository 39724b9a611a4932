// The keymap watch against a real X server of its own: what it says of each change told, as a
// typing tool makes them (a spare keycode bound to a character, then unbound or bound to the next),
// and when it comes to the changes only after later ones (the server held by a grab of another
// client, as a busy machine holds the watch's thread).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <xcb/xcb.h>
// The extension's header names a field after a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon.h>

#include "platform/display/KeymapWatch.h"
#include "tests/support/X11.h"

namespace {

using namespace std::chrono_literals;

constexpr xcb_keysym_t kUdiaeresis = 0xFC, kSsharp = 0xDF;

// A client of the server that changes its keymap and hears the change as the window thread does:
// by the keyboard extension's notices, each with its time.
class Tool {
 public:
  explicit Tool(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
    auto use = xcb_xkb_use_extension_reply(c_, xcb_xkb_use_extension(c_, 1, 0), nullptr);
    std::free(use);
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c_, &xcb_xkb_id);
    base_ = xkb && xkb->present ? xkb->first_event : 0;
    constexpr std::uint16_t kChanges = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    xcb_xkb_select_events(c_, XCB_XKB_ID_USE_CORE_KBD, kChanges, 0, kChanges, 0xff, 0xff, nullptr);
    const xcb_setup_t* setup = xcb_get_setup(c_);
    // The highest keycode given nothing, as typing tools take it.
    auto map = xcb_get_keyboard_mapping_reply(
        c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1), nullptr);
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    for (int code = setup->min_keycode; code <= setup->max_keycode; ++code) {
      bool none = true;
      for (int i = 0; i < map->keysyms_per_keycode; ++i) none &= syms[(code - setup->min_keycode) * map->keysyms_per_keycode + i] == 0;
      if (none) spare_ = static_cast<unsigned>(code);
    }
    std::free(map);
  }
  ~Tool() { xcb_disconnect(c_); }
  bool Ready() const { return !xcb_connection_has_error(c_) && base_ && spare_; }
  unsigned Spare() const { return spare_; }

  // Binds the spare keycode to `sym` (0: nothing): the change's last notice, by its time and its
  // place in its millisecond, as the window thread names the change a key after it follows.
  struct Told {
    std::uint32_t time = 0;
    unsigned ordinal = 0;
  };
  Told Bind(xcb_keysym_t sym) {
    xcb_change_keyboard_mapping(c_, 1, static_cast<xcb_keycode_t>(spare_), 1, &sym);
    // Every notice of the change comes ahead of the reply.
    Sync();
    Told told;
    while (xcb_generic_event_t* e = xcb_poll_for_queued_event(c_)) {
      if ((e->response_type & 0x7f) == base_ && (e->pad0 == XCB_XKB_MAP_NOTIFY || e->pad0 == XCB_XKB_NEW_KEYBOARD_NOTIFY)) {
        const std::uint32_t time = reinterpret_cast<xcb_xkb_map_notify_event_t*>(e)->time;
        told.ordinal = time == told.time ? told.ordinal + 1 : 1;
        told.time = time;
      }
      std::free(e);
    }
    // Each change in a millisecond of its own.
    usleep(3000);
    return told;
  }
  void Grab() { xcb_grab_server(c_); Sync(); }
  void Ungrab() { xcb_ungrab_server(c_); Sync(); }

 private:
  void Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
  xcb_connection_t* c_;
  std::uint8_t base_ = 0;
  unsigned spare_ = 0;
};

// The keymap's first symbol for the keycode, as the window thread would type it.
xcb_keysym_t FirstSymbol(xkb_keymap* keymap, unsigned keycode) {
  const xkb_keysym_t* syms = nullptr;
  return keymap && xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, 0, &syms) >= 1 ? syms[0] : 0;
}

class KeymapWatchTest : public ::testing::Test {
 protected:
  // The batch the watch read the change in; the keymap, where it is handed over, let go.
  std::uint64_t BatchOf(Tool::Told told, std::chrono::milliseconds wait) {
    const platform::KeymapWatch::Found found = watch_->After(told.time, told.ordinal, wait);
    xkb_keymap_unref(found.keymap);
    return found.batch;
  }

  void SetUp() override {
    const std::string why = server_.Start(true);
    if (!why.empty()) GTEST_SKIP() << "no X server: " << why;
    watch_ = platform::KeymapWatch::Start(server_.Name());
    ASSERT_TRUE(watch_);
    tool_ = std::make_unique<Tool>(server_.Name());
    ASSERT_TRUE(tool_->Ready()) << "the server has no keyboard extension or no spare keycode";
    // The watch asks for the notices on its own thread: a change it reads tells when it has.
    bool heard = false;
    for (int i = 0; i < 50 && !heard; ++i) heard = BatchOf(tool_->Bind(0), 200ms) != 0;
    ASSERT_TRUE(heard) << "the watch read no change";
  }
  void TearDown() override {
    tool_.reset();
    watch_.reset();
  }

  testsupport::XServer server_;
  std::unique_ptr<platform::KeymapWatch> watch_;
  std::unique_ptr<Tool> tool_;
};

// Each change read as it is told: the keycode bound to ü, then ß, then nothing, each read as it
// stood, whatever came after.
TEST_F(KeymapWatchTest, EachChangeIsReadAsItStood) {
  struct Change {
    std::uint32_t time;
    xcb_keysym_t sym;
  };
  std::vector<std::pair<Tool::Told, platform::KeymapWatch::Found>> reads;
  const xcb_keysym_t syms[] = {kUdiaeresis, 0, kSsharp, 0};
  for (xcb_keysym_t sym : syms) {
    const Tool::Told told = tool_->Bind(sym);
    // Read before the next change, as the watch reads a tool's at its pace.
    reads.emplace_back(told, watch_->After(told.time, told.ordinal, 2s));
  }
  for (std::size_t i = 0; i < reads.size(); ++i) {
    SCOPED_TRACE(syms[i]);
    platform::KeymapWatch::Found& found = reads[i].second;
    ASSERT_NE(found.batch, 0u);
    EXPECT_EQ(found.bound[tool_->Spare()], syms[i]);
    EXPECT_EQ(FirstSymbol(found.keymap, tool_->Spare()), syms[i]);
    // Asked again (another notice of the change): the same read, the keymap handed over already.
    platform::KeymapWatch::Found again = watch_->After(reads[i].first.time, reads[i].first.ordinal, 0ms);
    EXPECT_EQ(again.batch, found.batch);
    EXPECT_EQ(again.keymap, nullptr);
    xkb_keymap_unref(found.keymap);
  }
}

// The watch comes to the changes only after later ones (the server takes its question only once
// the tool's grab ends): the keycode bound to ü, unbound and bound to ß meanwhile. What it reads is
// the keymap after the last; the ü's change is read as lost, never as ß.
TEST_F(KeymapWatchTest, AChangeComeToAfterALaterOneIsLostNotTakenForIt) {
  tool_->Grab();
  const Tool::Told bound = tool_->Bind(kUdiaeresis);
  const Tool::Told unbound = tool_->Bind(0);
  const Tool::Told rebound = tool_->Bind(kSsharp);
  // The watch has had each notice and asked its question by now; the server answers it after this.
  usleep(100'000);
  tool_->Ungrab();
  platform::KeymapWatch::Found last = watch_->After(rebound.time, rebound.ordinal, 2s);
  ASSERT_NE(last.batch, 0u);
  EXPECT_EQ(last.bound[tool_->Spare()], kSsharp);
  EXPECT_EQ(FirstSymbol(last.keymap, tool_->Spare()), kSsharp);
  xkb_keymap_unref(last.keymap);
  for (const Tool::Told& told : {bound, unbound}) {
    platform::KeymapWatch::Found lost = watch_->After(told.time, told.ordinal, 0ms);
    EXPECT_NE(lost.batch, 0u) << "a change the watch was told is not known to it";
    EXPECT_NE(lost.batch, last.batch) << "an earlier change taken for the last";
    EXPECT_EQ(lost.keymap, nullptr);
    EXPECT_TRUE(lost.bound.empty());
    xkb_keymap_unref(lost.keymap);
  }
}

// A change the watch was never told (it came before the watch asked for them) is not waited for
// once a later one is read: the window thread's key goes on at once, read as the server holds the
// keymap. And the watch keeps the reads of a typing tool's bursts, not of every change since it
// began: a long text typed is not kept whole.
TEST_F(KeymapWatchTest, WhatTheWatchNeverHadIsNotWaitedForAndOldReadsGo) {
  const Tool::Told first = tool_->Bind(kUdiaeresis);
  ASSERT_NE(BatchOf(first, 2s), 0u);
  const auto asked = std::chrono::steady_clock::now();
  // A time long before any change the watch read.
  EXPECT_EQ(BatchOf({first.time - 100000, 1}, 5s), 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s) << "waited for a change the watch never had";
  for (int i = 0; i < 100; ++i) {
    ASSERT_NE(BatchOf(tool_->Bind(i % 2 ? kSsharp : 0), 2s), 0u);
  }
  EXPECT_EQ(BatchOf(first, 0ms), 0u) << "the read of a change a hundred changes ago is kept";
}

}  // namespace
