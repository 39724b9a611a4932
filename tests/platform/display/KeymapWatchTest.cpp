// The keymap watch against a real X server of its own: what it says of each change told, as a
// typing tool makes them (a spare keycode bound to a character, then unbound or bound to the next),
// when it comes to the changes only after later ones (the server held by a grab of another client,
// as a busy machine holds the watch's thread), and when a change is told after the server took its
// question but before the answer reached it (the server's bytes held on their way).
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <xcb/xcb.h>
// The extension's header names a field after a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon.h>

#include "platform/display/KeymapWatch.h"
#include "platform/system/Sync.h"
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
    unsigned notices = 0;  // how many the change came as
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
        ++told.notices;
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

// A line between one client and the server, on a TCP port of its own that the client is given as
// its display ("127.0.0.1:N"): what the client sends goes on at once; what the server sends is
// held on command, and let through at once in one piece. A port rather than a Unix socket: the X
// library finds a local socket only by a display number, which an X server started meanwhile may
// want for itself.
class HeldLine {
 public:
  explicit HeldLine(const std::string& server) : server_("/tmp/.X11-unix/X" + server.substr(server.find(':') + 1)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A display number whose port no one else listens on.
    for (int number = 100 + getpid() % 400, tried = 0; listener_ >= 0 && tried < 400; ++tried, ++number) {
      at.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
      if (bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && listen(listener_, 1) == 0) {
        name_ = "127.0.0.1:" + std::to_string(number);
        break;
      }
    }
    wake_ = eventfd(0, EFD_CLOEXEC);
    if (!name_.empty() && wake_ >= 0) thread_ = std::thread([this] { Run(); });
  }
  ~HeldLine() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    const std::uint64_t one = 1;
    if (wake_ >= 0) (void)!write(wake_, &one, sizeof one);
    if (thread_.joinable()) thread_.join();
    for (int fd : {listener_, wake_}) if (fd >= 0) close(fd);
  }
  HeldLine(const HeldLine&) = delete;
  HeldLine& operator=(const HeldLine&) = delete;

  // The display to give the client; empty where no line could be laid.
  const std::string& Name() const { return name_; }

  // From now on the server's bytes wait here.
  void Hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  // The bytes held so far go on in one piece; those after wait too where `holdOn`.
  void Release(bool holdOn) {
    std::lock_guard lock(mutex_);
    holding_ = holdOn;
    released_.insert(released_.end(), held_.begin(), held_.end());
    held_.clear();
    const std::uint64_t one = 1;
    (void)!write(wake_, &one, sizeof one);
  }
  // Waits until `count` bytes of the server's are held; what is held then.
  std::vector<std::uint8_t> AwaitHeld(std::size_t count) {
    std::unique_lock lock(mutex_);
    came_.wait_for(lock, std::chrono::milliseconds(testsupport::kRealWaitMs), [&] { return held_.size() >= count; });
    return held_;
  }

 private:
  static bool SendAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
      const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      data += sent;
      size -= static_cast<std::size_t>(sent);
    }
    return true;
  }

  void Run() {
    platform::NameThisThread("held-line");
    pollfd first[] = {{listener_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (poll(first, 2, -1) <= 0 || !(first[0].revents & POLLIN)) return;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::strncpy(at.sun_path, server_.c_str(), sizeof at.sun_path - 1);
    if (client >= 0 && server >= 0 && connect(server, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) {
      std::uint8_t buffer[65536];
      for (bool open = true; open;) {
        pollfd fds[] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) continue;
        if (fds[2].revents & POLLIN) {
          std::uint64_t count = 0;
          (void)!read(wake_, &count, sizeof count);
          std::vector<std::uint8_t> out;
          {
            std::lock_guard lock(mutex_);
            out.swap(released_);
            open = !ending_;
          }
          if (!out.empty() && !SendAll(client, out.data(), out.size())) break;
          if (!open) break;
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
          const ssize_t n = recv(client, buffer, sizeof buffer, 0);
          if (n <= 0 || !SendAll(server, buffer, static_cast<std::size_t>(n))) break;
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
          const ssize_t n = recv(server, buffer, sizeof buffer, 0);
          if (n <= 0) break;
          std::unique_lock lock(mutex_);
          if (holding_) {
            held_.insert(held_.end(), buffer, buffer + n);
            came_.notify_all();
          } else {
            lock.unlock();
            if (!SendAll(client, buffer, static_cast<std::size_t>(n))) break;
          }
        }
      }
    }
    for (int fd : {client, server}) if (fd >= 0) close(fd);
  }

  std::string server_, name_;
  int listener_ = -1, wake_ = -1;
  std::mutex mutex_;
  std::condition_variable came_;
  bool holding_ = false, ending_ = false;
  std::vector<std::uint8_t> held_, released_;
  std::thread thread_;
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
    tool_ = std::make_unique<Tool>(server_.Name());
    ASSERT_TRUE(tool_->Ready()) << "the server has no keyboard extension or no spare keycode";
    ASSERT_NO_FATAL_FAILURE(Watch(server_.Name()));
  }

  // The watch on the display named, once it hears changes.
  void Watch(const std::string& display) {
    watch_.reset();
    watch_ = platform::KeymapWatch::Start(display);
    ASSERT_TRUE(watch_);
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


// The size of the X message that starts `bytes`: a reply's length is in its header, an event is 32.
std::size_t MessageSize(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 8) return 32;
  if (bytes[0] != 1) return 32;
  std::uint32_t length = 0;
  std::memcpy(&length, bytes.data() + 4, sizeof length);  // in the client's order, which is ours
  return 32 + std::size_t{length} * 4;
}

// A change told after the server took the watch's question, and so after its answer: the answer
// stands for the changes told before the question alone (the key bound to ü), and the later change
// (bound to ß) is read again for itself, never taken as read with the earlier one's answer.
TEST_F(KeymapWatchTest, AReadStandsOnlyForTheChangesToldBeforeItsQuestion) {
  HeldLine line(server_.Name());
  ASSERT_NE(line.Name(), "") << "no port for the line to the server";
  ASSERT_NO_FATAL_FAILURE(Watch(line.Name()));

  line.Hold();
  const Tool::Told before = tool_->Bind(kUdiaeresis);
  ASSERT_GT(before.notices, 0u);
  ASSERT_GE(line.AwaitHeld(32u * before.notices).size(), 32u * before.notices) << "the change's notices never came";
  // The watch hears the change and asks its question; the answer waits here.
  line.Release(true);
  std::vector<std::uint8_t> held = line.AwaitHeld(32);
  ASSERT_FALSE(held.empty()) << "the watch asked nothing";
  ASSERT_EQ(held[0], 1) << "what came first is no answer";
  const std::size_t answer = MessageSize(held);
  const Tool::Told after = tool_->Bind(kSsharp);
  ASSERT_GE(line.AwaitHeld(answer + 32u * after.notices).size(), answer + 32u * after.notices)
      << "the later change's notices never came";
  line.Release(false);

  platform::KeymapWatch::Found first = watch_->After(before.time, before.ordinal, 2s);
  platform::KeymapWatch::Found second = watch_->After(after.time, after.ordinal, 2s);
  EXPECT_NE(first.batch, 0u);
  EXPECT_EQ(first.bound[tool_->Spare()], kUdiaeresis) << "the change the question was asked for is read as lost";
  ASSERT_NE(second.batch, 0u);
  EXPECT_NE(second.batch, first.batch) << "the later change taken as read with the earlier one's answer";
  EXPECT_EQ(second.bound[tool_->Spare()], kSsharp);
  EXPECT_EQ(FirstSymbol(second.keymap, tool_->Spare()), kSsharp);
  xkb_keymap_unref(first.keymap);
  xkb_keymap_unref(second.keymap);
  watch_.reset();
}

}  // namespace
