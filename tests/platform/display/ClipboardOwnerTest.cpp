// The program's copy on the clipboard of a real X server of the suite's own, asked for by other
// programs as they ask: some gone before their answer, one asking without pause while another asks
// once, and requests that each of the owner's guards is there for. Any X error that reaches the X
// library's handler is counted: what fails for a requestor must stay with the owner's connection.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

// Before the X library's header, whose macros take names of theirs (CursorShape, Status).
#include "platform/display/X11Native.h"
#include "tests/support/ChildProcess.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/display/X11Clipboard.h"
#include "tests/support/Artifacts.h"
#include "tests/support/EnvironmentChanges.h"
#include "tests/support/Threads.h"
#include "tests/support/X11.h"

extern char** environ;

namespace {
// The texts the X library was asked to make compound text of, and the longest of them in bytes.
std::atomic<int> g_compoundTexts{0};
std::atomic<std::size_t> g_compoundLongest{0};
}  // namespace

// The X library's own, counted on the way: whether a copy's compound text was made is seen, not
// told from the time a copy takes.
extern "C" int Xutf8TextListToTextProperty(Display* display, char** list, int count, XICCEncodingStyle style,
                                           XTextProperty* property) {
  using Made = int (*)(Display*, char**, int, XICCEncodingStyle, XTextProperty*);
  static const auto make = reinterpret_cast<Made>(::dlsym(RTLD_NEXT, "Xutf8TextListToTextProperty"));
  ++g_compoundTexts;
  std::size_t bytes = 0;
  for (int i = 0; i < count; ++i) bytes += list[i] ? std::strlen(list[i]) : 0;
  for (std::size_t was = g_compoundLongest; bytes > was && !g_compoundLongest.compare_exchange_weak(was, bytes);) {
  }
  return make ? make(display, list, count, style, property) : XNoMemory;
}

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace x11 = platform::x11;

std::atomic<int> g_libraryErrors{0};
int CountError(Display*, XErrorEvent*) {
  ++g_libraryErrors;
  return 0;
}

// Another program on the server, on a connection of its own with a window of its own.
class Requestor {
 public:
  struct Answer {
    bool came = false;
    xcb_atom_t property = XCB_NONE;  // the answer's: none for a refusal
    xcb_atom_t type = XCB_NONE;
    std::string bytes;
  };

  explicit Requestor(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(c_)) return;
    window_ = xcb_generate_id(c_);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    clipboard_ = Atom("CLIPBOARD");
  }
  ~Requestor() { xcb_disconnect(c_); }
  Requestor(const Requestor&) = delete;
  Requestor& operator=(const Requestor&) = delete;

  xcb_connection_t* Connection() const { return c_; }
  xcb_window_t Window() const { return window_; }

  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
  }

  void Ask(const char* target, xcb_atom_t property, xcb_timestamp_t time = XCB_CURRENT_TIME) {
    asked_ = {Atom(target), property != XCB_NONE ? property : Atom(target)};
    xcb_convert_selection(c_, window_, clipboard_, asked_.target, property, time);
    xcb_flush(c_);
  }

  // As the clipboard's owner gets a request from the server, sent by this program itself.
  void SendRequest(xcb_window_t owner, const char* target, xcb_atom_t property, const char* selection = "CLIPBOARD") {
    xcb_selection_request_event_t request{};
    request.response_type = XCB_SELECTION_REQUEST;
    request.owner = owner;
    request.requestor = window_;
    request.selection = Atom(selection);
    request.target = Atom(target);
    request.property = property;
    asked_ = {request.target, property};
    request.time = XCB_CURRENT_TIME;
    xcb_send_event(c_, 0, owner, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
    xcb_flush(c_);
  }

  // As the server tells an owner that another program took the selection, sent by this program.
  void SendClear(xcb_window_t owner, const char* selection, xcb_timestamp_t time) {
    xcb_selection_clear_event_t clear{};
    clear.response_type = XCB_SELECTION_CLEAR;
    clear.owner = owner;
    clear.selection = Atom(selection);
    clear.time = time;
    xcb_send_event(c_, 0, owner, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&clear));
    xcb_flush(c_);
  }

  // Another program's window told of a change (which the owner's thread wakes for, and passes over).
  void Touch(xcb_window_t window) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, Atom("VW_TEST_TOUCH"), XCB_ATOM_STRING, 8, 1, "t");
    Sync();
  }

  // The server has done what was asked before, and sent what it made of it.
  void Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

  // The client that made `window` is cut off by the server, as `xkill -id` does.
  void Kill(xcb_window_t window) {
    xcb_kill_client(c_, window);
    Sync();
  }

  // A change of a property of `about` (`window` itself unless named) as the server tells it, sent
  // to `window` by this program itself.
  void SendPropertyNotice(xcb_window_t window, xcb_atom_t atom, std::uint8_t state, xcb_timestamp_t time,
                          xcb_window_t about = XCB_NONE) {
    xcb_property_notify_event_t notice{};
    notice.response_type = XCB_PROPERTY_NOTIFY;
    notice.window = about != XCB_NONE ? about : window;
    notice.atom = atom;
    notice.time = time;
    notice.state = state;
    xcb_send_event(c_, 0, window, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&notice));
    xcb_flush(c_);
  }

  Answer Await(std::chrono::milliseconds limit = std::chrono::milliseconds(testsupport::kRealWaitMs)) {
    Answer answer;
    const auto deadline = Clock::now() + limit;
    while (!answer.came) {
      xcb_generic_event_t* event = xcb_poll_for_event(c_);
      if (!event) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || xcb_connection_has_error(c_)) return answer;
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left));
        continue;
      }
      // The server gives a program gone the ids of its windows to the next that connects: an answer
      // to a request of a program gone before may come to this one's window, naming another
      // property or target than its own request.
      const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
      if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY && notify->target == asked_.target &&
          (notify->property == asked_.property || notify->property == XCB_NONE)) {
        answer.came = true;
        answer.property = notify->property;
      }
      std::free(event);
    }
    if (answer.property == XCB_NONE) return answer;
    xcb_get_property_reply_t* value = xcb_get_property_reply(
        c_, xcb_get_property(c_, 1, window_, answer.property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24), nullptr);
    if (value) {
      answer.type = value->type;
      answer.bytes.assign(static_cast<const char*>(xcb_get_property_value(value)),
                          static_cast<std::size_t>(xcb_get_property_value_length(value)));
    }
    std::free(value);
    return answer;
  }

  // The server's time now.
  xcb_timestamp_t Now() {
    const xcb_atom_t stamp = Atom("VW_TEST_NOW");
    xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, stamp, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(c_);
    for (;;) {
      xcb_generic_event_t* event = xcb_wait_for_event(c_);
      if (!event) return XCB_CURRENT_TIME;
      const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(event);
      const bool stamped = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && p->atom == stamp;
      const xcb_timestamp_t time = p->time;
      std::free(event);
      if (stamped) return time;
    }
  }

  xcb_window_t ClipboardOwner() {
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr);
    const xcb_window_t owner = reply ? reply->owner : XCB_NONE;
    std::free(reply);
    return owner;
  }
  void TakeClipboard() {
    xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
    Sync();
  }
  void Grab() {
    xcb_grab_server(c_);
    Sync();
  }
  void Ungrab() {
    xcb_ungrab_server(c_);
    xcb_flush(c_);
  }

 private:
  xcb_connection_t* c_;
  xcb_window_t window_ = XCB_NONE;
  xcb_atom_t clipboard_ = XCB_NONE;
  struct {
    xcb_atom_t target = XCB_NONE, property = XCB_NONE;
  } asked_;
};

// The requestor's answer came, and refused it.
void ExpectRefused(Requestor& r) {
  const Requestor::Answer answer = r.Await();
  EXPECT_TRUE(answer.came);
  EXPECT_EQ(answer.property, XCB_NONE) << "answered " << answer.bytes;
}

// How long each of the process's threads has waited for a processor so far, in ns, by its id: a
// machine busy with other work stretches every step by that much.
std::map<std::string, long long> WaitsForProcessors() {
  std::map<std::string, long long> waits;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream stat(task.path() / "schedstat");
    long long ran = 0, waited = 0;
    if (stat >> ran >> waited) waits[task.path().filename().string()] = waited;
  }
  return waits;
}

// What the threads waited for a processor since `before`. A thread ended meanwhile takes its count
// with it: what it waited is not known, and so not counted.
std::chrono::milliseconds WaitedSince(const std::map<std::string, long long>& before) {
  long long ns = 0;
  for (const auto& [thread, waited] : WaitsForProcessors()) {
    const auto was = before.find(thread);
    ns += waited - (was == before.end() ? 0 : was->second);
  }
  return std::chrono::milliseconds(ns / 1000000);
}

// The process's characters read in a locale the C library has and the X library does not know (a
// copy of the C library's own UTF-8 locale under a name of its own), until it goes: the X library
// then makes no compound text of anything.
class LocaleTheXLibraryDoesNotKnow {
 public:
  LocaleTheXLibraryDoesNotKnow() : was_(std::setlocale(LC_CTYPE, nullptr)) {
    const std::filesystem::path folder = testsupport::TempDir("locale");
    std::error_code failed;
    std::filesystem::copy("/usr/lib/locale/C.utf8", folder / "vw_XX.UTF-8", std::filesystem::copy_options::recursive,
                          failed);
    environment_.Change("LOCPATH", folder.string());
    set_ = !failed && std::setlocale(LC_CTYPE, "vw_XX.UTF-8");
  }
  ~LocaleTheXLibraryDoesNotKnow() {
    environment_.Restore();
    std::setlocale(LC_CTYPE, was_.c_str());
  }
  LocaleTheXLibraryDoesNotKnow(const LocaleTheXLibraryDoesNotKnow&) = delete;
  LocaleTheXLibraryDoesNotKnow& operator=(const LocaleTheXLibraryDoesNotKnow&) = delete;
  bool Set() const { return set_; }

 private:
  std::string was_;
  testsupport::EnvironmentChanges environment_;
  bool set_ = false;
};

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// The owner's thread held before it reads what came since its last answer, until let go: what is
// sent to it meanwhile waits for it together, as requests arriving at once do.
class OwnerHeld {
 public:
  OwnerHeld() {
    {
      std::lock_guard lock(mutex_);
      hold_ = true;
    }
    x11::SetClipboardOwnerReadHook(&Hook);
  }
  ~OwnerHeld() {
    LetGo();
    x11::SetClipboardOwnerReadHook(nullptr);
  }
  OwnerHeld(const OwnerHeld&) = delete;
  OwnerHeld& operator=(const OwnerHeld&) = delete;

  // Whether the thread came to its read and waits there; `waker` tells the owner's window of a
  // change, which wakes a thread that sleeps, again until it is held: one told while the thread
  // was reading, before the hook was set, lets it sleep again.
  bool Holding(Requestor& waker, xcb_window_t owner) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(testsupport::kRealWaitMs);
    std::unique_lock lock(mutex_);
    while (!held_ && Clock::now() < deadline) {
      lock.unlock();
      waker.Touch(owner);
      lock.lock();
      changed_.wait_for(lock, 50ms, [] { return held_; });
    }
    return held_;
  }
  void LetGo() {
    std::lock_guard lock(mutex_);
    hold_ = false;
    changed_.notify_all();
  }

 private:
  static void Hook() {
    std::unique_lock lock(mutex_);
    held_ = hold_;
    changed_.notify_all();
    changed_.wait(lock, [] { return !hold_; });
    held_ = false;
  }
  static inline std::mutex mutex_;
  static inline std::condition_variable changed_;
  static inline bool hold_ = false, held_ = false;
};

// While it stands, a request of `asker`'s has come to the owner each time it reads: requests keep
// coming, one after another, and it is never idle.
class RequestsKeepComing {
 public:
  explicit RequestsKeepComing(Requestor& asker) {
    asker_ = &asker;
    x11::SetClipboardOwnerReadHook(&Hook);
  }
  ~RequestsKeepComing() { Stop(); }
  RequestsKeepComing(const RequestsKeepComing&) = delete;
  RequestsKeepComing& operator=(const RequestsKeepComing&) = delete;
  // The asker stays with the owner's thread until that ends.
  void Stop() { x11::SetClipboardOwnerReadHook(nullptr); }

 private:
  static void Hook() {
    asker_->Ask("UTF8_STRING", asker_->Atom("VW_TEST_ANSWER"));
    asker_->Sync();
  }
  static inline Requestor* asker_ = nullptr;
};

// The time the owner's thread (`clipboard`) has run so far, in ns.
long long OwnerThreadRanNs() {
  long long ran = 0;
  for (const pid_t thread : testsupport::ThreadsNamed("clipboard"))
    if (const long long ns = testsupport::ThreadRanNs(::getpid(), thread); ns > 0) ran += ns;
  return ran;
}

int OpenDescriptors() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                        std::filesystem::directory_iterator{}));
}

// The answers (refusals not counted) a requestor's connection holds once the server has done all
// it was asked before.
int AnswersCome(Requestor& r) {
  r.Sync();
  int answers = 0;
  while (xcb_generic_event_t* event = xcb_poll_for_queued_event(r.Connection())) {
    const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
    if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY && notify->property != XCB_NONE) ++answers;
    std::free(event);
  }
  return answers;
}

// The compound texts the X library made since it was made.
class CompoundTextsMade {
 public:
  CompoundTextsMade() : before_(g_compoundTexts) { g_compoundLongest = 0; }
  int Texts() const { return g_compoundTexts - before_; }
  std::size_t LargestBytes() const { return g_compoundLongest; }

 private:
  int before_;
};

// The targets a requestor's answers (refusals not counted) came for, in their order, once `count`
// came or the wait's limit passed.
std::vector<xcb_atom_t> TargetsAnswered(Requestor& r, std::size_t count) {
  std::vector<xcb_atom_t> targets;
  const auto deadline = Clock::now() + std::chrono::milliseconds(testsupport::kRealWaitMs);
  while (targets.size() < count && Clock::now() < deadline && !xcb_connection_has_error(r.Connection())) {
    xcb_generic_event_t* event = xcb_poll_for_event(r.Connection());
    if (!event) {
      pollfd fd{xcb_get_file_descriptor(r.Connection()), POLLIN, 0};
      ::poll(&fd, 1, 100);
      continue;
    }
    const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
    if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY && notify->property != XCB_NONE)
      targets.push_back(notify->target);
    std::free(event);
  }
  return targets;
}

// While it stands, the owner, about to take the clipboard for a copy, is sent more events than it
// takes between two answers (changes of a property of its window) and then `sender`'s request, once:
// all of them read while it waits for the server's word on its taking, the request last in XCB's
// queue.
class EventsWhileTaking {
 public:
  EventsWhileTaking(Requestor& sender, xcb_window_t owner) {
    sender_ = &sender;
    owner_ = owner;
    touch_ = sender.Atom("VW_TEST_TOUCH");
    answer_ = sender.Atom("VW_TEST_ANSWER");
    sent_ = false;
    x11::SetClipboardOwnerTakingHook(&Hook);
  }
  ~EventsWhileTaking() { x11::SetClipboardOwnerTakingHook(nullptr); }
  EventsWhileTaking(const EventsWhileTaking&) = delete;
  EventsWhileTaking& operator=(const EventsWhileTaking&) = delete;
  bool Sent() const { return sent_; }

 private:
  // Beyond the events the owner takes between two answers (32768).
  static constexpr int kEvents = 40000;
  static void Hook() {
    if (sent_) return;
    for (int i = 0; i < kEvents; ++i)
      xcb_change_property(sender_->Connection(), XCB_PROP_MODE_REPLACE, owner_, touch_, XCB_ATOM_STRING, 8, 1, "t");
    sender_->Ask("UTF8_STRING", answer_);
    sender_->Sync();
    sent_ = true;
  }
  static inline Requestor* sender_ = nullptr;
  static inline xcb_window_t owner_ = XCB_NONE;
  static inline xcb_atom_t touch_ = XCB_NONE, answer_ = XCB_NONE;
  static inline std::atomic<bool> sent_{false};
};

// While it stands, each connection the process opens is cut as the owner next reads (its socket
// shut down, as where the server drops the client), the first `most` of them: a link the owner is
// given anew is lost before it takes the clipboard.
class NewLinksCut {
 public:
  explicit NewLinksCut(int most) {
    most_ = most;
    cut_ = 0;
    known_.clear();
    for (const auto& [fd, inode] : Sockets()) known_.insert(inode);
    x11::SetClipboardOwnerReadHook(&Hook);
  }
  ~NewLinksCut() { x11::SetClipboardOwnerReadHook(nullptr); }
  NewLinksCut(const NewLinksCut&) = delete;
  NewLinksCut& operator=(const NewLinksCut&) = delete;
  int Cut() const { return cut_; }

 private:
  // The process's sockets by descriptor, each with its inode: a closed one's number is given again.
  static std::map<int, std::string> Sockets() {
    std::map<int, std::string> sockets;
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
      const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
      if (!error && target.rfind("socket:", 0) == 0) sockets[std::stoi(fd.path().filename().string())] = target;
    }
    return sockets;
  }
  static void Hook() {
    for (const auto& [fd, inode] : Sockets()) {
      if (!known_.insert(inode).second || cut_ >= most_) continue;
      ::shutdown(fd, SHUT_RDWR);
      ++cut_;
    }
  }
  static inline std::set<std::string> known_;
  static inline std::atomic<int> cut_{0};
  static inline int most_ = 0;
};

class ClipboardOwner : public ::testing::Test {
 public:
  bool Copy(const std::string& text) { return x11::OfferClipboard(owner_, text, copying_, testsupport::kRealWaitMs); }
  x11::ClipboardOwner* TakeOwner() { return std::exchange(owner_, nullptr); }
  const x11::ClipboardOwner* Owner() const { return owner_; }
  void MakeOwner() { owner_ = x11::MakeClipboardOwner(server_->Name()); }
  const std::string& Name() const { return server_->Name(); }

 protected:
  static void SetUpTestSuite() {
    server_ = new testsupport::XServer;
    why_ = new std::string(server_->Start(true));
  }
  static void TearDownTestSuite() {
    server_->Stop();
    delete server_;
    delete why_;
  }
  void SetUp() override {
    if (!why_->empty()) GTEST_SKIP() << "no X server: " << *why_;
    previous_ = XSetErrorHandler(CountError);
    g_libraryErrors = 0;
    owner_ = x11::MakeClipboardOwner(server_->Name());
    ASSERT_NE(owner_, nullptr);
    // As the window thread makes the copy's compound text on its own connection.
    copying_ = XOpenDisplay(server_->Name().c_str());
    ASSERT_NE(copying_, nullptr);
  }
  void TearDown() override {
    if (owner_) x11::FreeClipboardOwner(owner_, true);
    if (copying_) XCloseDisplay(copying_);
    if (why_->empty()) XSetErrorHandler(previous_);
    EXPECT_EQ(g_libraryErrors, 0) << "X errors reached the X library's handler";
  }
  static testsupport::XServer* server_;
  static std::string* why_;
  x11::ClipboardOwner* owner_ = nullptr;
  Display* copying_ = nullptr;
  XErrorHandler previous_ = nullptr;
};

testsupport::XServer* ClipboardOwner::server_ = nullptr;
std::string* ClipboardOwner::why_ = nullptr;

// Programs that ask and go at once: each answer put on a window already gone fails, on the server,
// for that requestor alone; the owner goes on answering, and its end (right after the last of
// them) meets their errors without a word.
TEST_F(ClipboardOwner, RequestorsGoneBeforeTheirAnswerLeaveTheOwnerAndItsEndAlone) {
  ASSERT_TRUE(Copy("屏幕墙 scene 3"));
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 20; ++i) {
      Requestor gone(Name());
      gone.Ask("UTF8_STRING", gone.Atom("VW_TEST_ANSWER"));
    }
    Requestor stays(Name());
    stays.Ask("UTF8_STRING", stays.Atom("VW_TEST_STAYS"));
    EXPECT_EQ(stays.Await().bytes, "屏幕墙 scene 3");
  }
  for (int i = 0; i < 50; ++i) {
    Requestor gone(Name());
    gone.Ask("STRING", gone.Atom("VW_TEST_ANSWER"));
  }
  x11::FreeClipboardOwner(std::exchange(owner_, nullptr), true);
}

// One program asking without pause from one window or many, for one property or many: what the
// owner holds meanwhile stays small, another program asking again and again is answered in its turn
// each time, and the owner, told to end while the flood goes on, ends at once. The sanitizers slow
// the owner several times over and the server not at all: there the flood runs for what they see,
// and the bounds are the optimized build's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kBounded = false;
#else
constexpr bool kBounded = true;
#endif
TEST_F(ClipboardOwner, AFloodFromOneOrManyWindowsHoldsNeitherMemoryNorTheOthersNorTheEnd) {
  const struct Row {
    const char* what;
    int windows, properties;
  } rows[] = {
      {"one window, one property", 1, 1},
      {"one window, many properties", 1, 64},
      {"many windows", 100, 8},
  };
  std::string text;
  while (text.size() < 2000) text += "矩阵切换 ";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (!owner_) owner_ = x11::MakeClipboardOwner(Name());
    ASSERT_TRUE(Copy(text));
    const long before = ResidentKb();
    std::atomic<bool> flooding{true};
    std::atomic<long> asked{0};
    // Connected here: the X authority library keeps the name of its file in a buffer of its own,
    // which another thread's connect uses too.
    Requestor flooder(Name());
    std::vector<xcb_window_t> windows{flooder.Window()};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(flooder.Connection())).data->root;
    while (windows.size() < static_cast<std::size_t>(row.windows)) {
      windows.push_back(xcb_generate_id(flooder.Connection()));
      xcb_create_window(flooder.Connection(), XCB_COPY_FROM_PARENT, windows.back(), root, 0, 0, 1, 1, 0,
                        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    std::vector<xcb_atom_t> properties;
    for (int i = 0; i < row.properties; ++i)
      properties.push_back(flooder.Atom(("VW_TEST_FLOOD" + std::to_string(i)).c_str()));
    const xcb_atom_t utf8 = flooder.Atom("UTF8_STRING"), clipboard = flooder.Atom("CLIPBOARD");
    std::thread flood([&] {
      // 64 requests at a time, going round the windows and their properties.
      for (std::size_t next = 0; flooding;) {
        for (int i = 0; i < 64; ++i, ++next) {
          const xcb_window_t window = windows[next / properties.size() % windows.size()];
          const xcb_atom_t property = properties[next % properties.size()];
          xcb_convert_selection(flooder.Connection(), window, clipboard, utf8, property, XCB_CURRENT_TIME);
        }
        asked += 64;
        xcb_flush(flooder.Connection());
        // Its answers are thrown away as they come: only the owner's memory is measured.
        while (xcb_generic_event_t* event = xcb_poll_for_event(flooder.Connection())) std::free(event);
      }
    });
    long most = 0;
    std::vector<long long> answeredMs;
    const auto start = Clock::now();
    while (Clock::now() - start < 2s) {
      Requestor other(Name());
      const auto asking = Clock::now();
      other.Ask("UTF8_STRING", other.Atom("VW_TEST_ANSWER"));
      // Waited for while the flood goes on: one left out of its turn is never answered.
      const Requestor::Answer answer = other.Await();
      EXPECT_TRUE(!kBounded || answer.bytes == text)
          << "no answer during the flood: " << answer.bytes.size() << " bytes";
      answeredMs.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asking).count());
      most = std::max(most, ResidentKb());
      std::this_thread::sleep_for(200ms);
    }
    // Ended while the flood goes on.
    const auto ending = Clock::now();
    const auto waitsBefore = WaitsForProcessors();
    x11::FreeClipboardOwner(std::exchange(owner_, nullptr), true);
    // The owner's own time: what the busy machine kept its threads waiting meanwhile is not its.
    const auto took = Clock::now() - ending;
    const auto own = took - WaitedSince(waitsBefore);
    flooding = false;
    flood.join();
    most = std::max(most, ResidentKb());
    EXPECT_GT(asked, 10000) << "the flood was no flood";
    EXPECT_TRUE(!kBounded || most - before < 32 * 1024) << most - before << " kB more than before the flood";
    EXPECT_TRUE(!kBounded || own < 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(own).count() << " ms";
    std::string times;
    for (long long ms : answeredMs) times += std::to_string(ms) + " ";
    std::printf("%s: %ld requests in the flood; the other's answers in ms: %s; %ld kB more at most; ended in %lld ms "
                "(%lld of its own)\n",
                row.what, asked.load(), times.c_str(), most - before,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(own).count()));
  }
}

// Another program may send the owner a SelectionClear of its own while the server still names the
// owner: the copy stays, and so do its answers.
TEST_F(ClipboardOwner, ASelectionClearAnotherClientSendsLeavesTheCopy) {
  ASSERT_TRUE(Copy("kept"));
  Requestor r(Name());
  const xcb_window_t owner = r.ClipboardOwner();
  r.SendClear(owner, "CLIPBOARD", r.Now());
  r.SendClear(owner, "PRIMARY", r.Now());
  // Asked after the clears were sent: the owner reads them first.
  r.Ask("UTF8_STRING", r.Atom("VW_TEST_ANSWER"));
  EXPECT_EQ(r.Await().bytes, "kept");
  EXPECT_EQ(r.ClipboardOwner(), owner);
}

// The server may close the owner's connection (another client kills it, as `xkill -id` does, or
// drops the client): the next copy makes a new one and reaches other programs, again and again.
TEST_F(ClipboardOwner, ACopyAfterTheOwnersConnectionWasKilledReachesOtherPrograms) {
  ASSERT_TRUE(Copy("before"));
  Requestor r(Name());
  const xcb_atom_t property = r.Atom("VW_TEST_ANSWER");
  for (const char* copied : {"after", "after again"}) {
    const xcb_window_t killed = r.ClipboardOwner();
    ASSERT_NE(killed, XCB_NONE);
    r.Kill(killed);
    EXPECT_EQ(r.ClipboardOwner(), XCB_NONE);
    EXPECT_TRUE(Copy(copied));
    EXPECT_NE(r.ClipboardOwner(), XCB_NONE);
    r.Ask("UTF8_STRING", property);
    EXPECT_EQ(r.Await().bytes, copied);
  }
}

// Where the server takes no new connection (it has as many clients as it takes), a copy after the
// owner's was killed fails, and says so once; once the server takes one again, a copy reaches
// other programs.
TEST_F(ClipboardOwner, ACopyWhereTheServerTakesNoNewConnectionSaysSoOnce) {
  testsupport::XServer full;
  const std::string why = full.Start(true, {"-maxclients", "64"});
  if (!why.empty()) GTEST_SKIP() << "no X server: " << why;
  x11::ClipboardOwner* owner = x11::MakeClipboardOwner(full.Name());
  ASSERT_NE(owner, nullptr);
  Display* copying = XOpenDisplay(full.Name().c_str());
  ASSERT_NE(copying, nullptr);
  auto copy = [&](const std::string& text) { return x11::OfferClipboard(owner, text, copying, testsupport::kRealWaitMs); };
  ASSERT_TRUE(copy("before"));
  std::vector<std::unique_ptr<Requestor>> clients;
  auto fill = [&] {
    for (;;) {
      auto client = std::make_unique<Requestor>(full.Name());
      if (xcb_connection_has_error(client->Connection())) return;
      clients.push_back(std::move(client));
    }
  };
  fill();
  ASSERT_FALSE(clients.empty());
  clients.front()->Kill(clients.front()->ClipboardOwner());
  // The place the owner's connection left is taken.
  fill();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(copy("no connection"));
  EXPECT_FALSE(copy("still none"));
  // The server, started by this program, says its own words there too.
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string line = std::string(program_invocation_short_name) +
                           ": the X server takes no new connection for the clipboard; copies reach no other program\n";
  std::size_t times = 0;
  for (std::size_t at = said.find(line); at != std::string::npos; at = said.find(line, at + 1)) ++times;
  EXPECT_EQ(times, 1u) << said;
  clients.pop_back();
  EXPECT_TRUE(copy("connected again"));
  Requestor& r = *clients.front();
  r.Ask("UTF8_STRING", r.Atom("VW_TEST_ANSWER"));
  EXPECT_EQ(r.Await().bytes, "connected again");
  x11::FreeClipboardOwner(owner, true);
  XCloseDisplay(copying);
  clients.clear();
  full.Stop();
}

// A paste's reader on a connection of its own: errors of its requests (its window destroyed by
// another program) are its own while it reads and while its connection closes, and reach no handler
// of the program's, which would end the program for them. In a program of its own, whose handler
// behind the program's is the one that counts: the first display of a process fixes that.
TEST_F(ClipboardOwner, APasteReadersErrorsAndThoseItsCloseReadsAreItsOwn) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back("VW_CLIPBOARD_READER_DISPLAY=" + Name());
  testsupport::Process child(
      {std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=ClipboardReaderAlone.Case"}, env);
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(child.WaitEnd(testsupport::kRealWaitMs)) << child.Output();
  EXPECT_NE(child.Output().find("[  PASSED  ] 1 test"), std::string::npos) << child.Output();
}

TEST(ClipboardReaderAlone, Case) {
  const char* name = std::getenv("VW_CLIPBOARD_READER_DISPLAY");
  if (!name) GTEST_SKIP() << "a program of its own, run by ClipboardOwner.APasteReadersErrorsAndThoseItsCloseReadsAreItsOwn";
  XSetErrorHandler(CountError);
  // The program's handling of X errors, in front of the handler that counts what reaches it.
  x11::EndOnConnectionLoss();
  Requestor holder(name);  // holds the clipboard and answers nothing
  holder.TakeClipboard();
  x11::ClipboardReader* reader = x11::MakeClipboardReader(name);
  ASSERT_NE(reader, nullptr);
  std::string text;
  EXPECT_EQ(x11::ReadClipboard(reader, nullptr, 200, text), x11::ClipboardAnswer::Nothing);
  // The reader's window, named in the request that came to the holder.
  holder.Sync();
  xcb_window_t readerWindow = XCB_NONE;
  while (xcb_generic_event_t* event = xcb_poll_for_queued_event(holder.Connection())) {
    if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
      readerWindow = reinterpret_cast<const xcb_selection_request_event_t*>(event)->requestor;
    std::free(event);
  }
  ASSERT_NE(readerWindow, XCB_NONE);
  xcb_destroy_window(holder.Connection(), readerWindow);
  holder.Sync();
  // Its errors come while it waits.
  EXPECT_EQ(x11::ReadClipboard(reader, nullptr, 200, text), x11::ClipboardAnswer::Nothing);
  // A paste given up at once leaves its errors to come as the connection closes.
  const std::atomic<bool> givenUp{true};
  EXPECT_EQ(x11::ReadClipboard(reader, nullptr, 200, text, &givenUp), x11::ClipboardAnswer::Nothing);
  x11::FreeClipboardReader(reader, true);
  EXPECT_EQ(g_libraryErrors, 0);
  // A connection opened after it (the allocator gives it the reader's place) is not the reader's:
  // its errors are the program's to see.
  Display* next = XOpenDisplay(name);
  ASSERT_NE(next, nullptr);
  XDestroyWindow(next, readerWindow);  // gone already
  XSync(next, False);
  XCloseDisplay(next);
  EXPECT_EQ(g_libraryErrors, 1) << "an error of a connection opened after the reader's close was passed over";
}

// What each of the owner's guards is there for, one row each, each a test of its own: a row that
// fails hides none of the others.
const struct Guard {
  const char* name;  // as the test runner lists it
  const char* what;
  void (*check)(ClipboardOwner&, Requestor&);
} kGuards[] = {
    {"ARequestNamingNoProperty", "a request naming no property is answered on the property named after its target",
     [](ClipboardOwner& t, Requestor& r) {
       ASSERT_TRUE(t.Copy("no property"));
       r.Ask("UTF8_STRING", XCB_NONE);
       const Requestor::Answer answer = r.Await();
       EXPECT_EQ(answer.property, r.Atom("UTF8_STRING"));
       EXPECT_EQ(answer.bytes, "no property");
     }},
    {"ARequestStampedBeforeTheCopy", "a request stamped before the copy is refused, one stamped after it answered",
     [](ClipboardOwner& t, Requestor& r) {
       const xcb_timestamp_t before = r.Now();
       while (r.Now() == before) std::this_thread::sleep_for(1ms);
       ASSERT_TRUE(t.Copy("stamped"));
       const xcb_atom_t property = r.Atom("VW_TEST_ANSWER");
       r.Ask("UTF8_STRING", property, before);
       ExpectRefused(r);
       r.Ask("UTF8_STRING", property, r.Now());
       EXPECT_EQ(r.Await().bytes, "stamped");
     }},
    {"ACopyLongerThanOneRequest", "a copy longer than one request is refused, and a shorter copy after it answered",
     [](ClipboardOwner& t, Requestor& r) {
       const std::size_t largest = static_cast<std::size_t>(xcb_get_maximum_request_length(r.Connection())) * 4;
       ASSERT_TRUE(t.Copy(std::string(largest, 'x')));
       const xcb_atom_t property = r.Atom("VW_TEST_ANSWER");
       r.Ask("UTF8_STRING", property);
       ExpectRefused(r);
       ASSERT_TRUE(t.Copy("shorter"));
       r.Ask("UTF8_STRING", property);
       EXPECT_EQ(r.Await().bytes, "shorter");
     }},
    {"OtherPropertyChangesNotTheCopysTime", "property changes but those of the copy's own on the owner's window are not taken for the copy's time",
     [](ClipboardOwner& t, Requestor& r) {
       // Taken at such a time, before the clipboard's last change, the server would refuse it.
       ASSERT_TRUE(t.Copy("first"));
       const xcb_window_t owner = r.ClipboardOwner();
       r.TakeClipboard();
       r.Grab();
       bool took = false;
       std::thread copy([&] { took = t.Copy("second"); });
       // The owner asks the server's time for the copy, which a grab of another program holds.
       std::this_thread::sleep_for(200ms);
       r.SendPropertyNotice(owner, r.Atom("VW_TEST_OTHER"), XCB_PROPERTY_NEW_VALUE, 1);
       r.SendPropertyNotice(owner, r.Atom("_VW_COPY_TIME"), XCB_PROPERTY_DELETE, 1);
       r.SendPropertyNotice(owner, r.Atom("_VW_COPY_TIME"), XCB_PROPERTY_NEW_VALUE, 1, r.Window());
       r.Ungrab();
       copy.join();
       EXPECT_TRUE(took);
       EXPECT_EQ(r.ClipboardOwner(), owner);
     }},
    {"TakenOnlyOnceTheServerNamesTheOwner", "the clipboard is taken only once the server names the owner",
     [](ClipboardOwner& t, Requestor& r) {
       ASSERT_TRUE(t.Copy("first"));
       const xcb_window_t owner = r.ClipboardOwner();
       r.TakeClipboard();
       r.Grab();
       bool took = true;
       std::thread copy([&] { took = t.Copy("second"); });
       std::this_thread::sleep_for(200ms);
       // A time before the clipboard's last change: the server refuses the owner.
       r.SendPropertyNotice(owner, r.Atom("_VW_COPY_TIME"), XCB_PROPERTY_NEW_VALUE, 1);
       r.Ungrab();
       copy.join();
       EXPECT_FALSE(took);
       EXPECT_EQ(r.ClipboardOwner(), r.Window());
     }},
    {"NoCompoundTextCanBeMade", "TEXT is answered as UTF8_STRING, and COMPOUND_TEXT refused, where no compound text can be made",
     [](ClipboardOwner& t, Requestor& r) {
       {
         LocaleTheXLibraryDoesNotKnow locale;
         ASSERT_TRUE(locale.Set()) << "no copy of the C library's UTF-8 locale could be set";
         ASSERT_TRUE(t.Copy("中文 no compound text"));
       }
       const xcb_atom_t property = r.Atom("VW_TEST_ANSWER");
       r.Ask("TEXT", property);
       const Requestor::Answer text = r.Await();
       EXPECT_EQ(text.type, r.Atom("UTF8_STRING"));
       EXPECT_EQ(text.bytes, "中文 no compound text");
       r.Ask("COMPOUND_TEXT", property);
       ExpectRefused(r);
     }},
    {"AnotherProgramsTakingLetsTheCopyGo", "another program's taking the clipboard lets the copy go",
     [](ClipboardOwner& t, Requestor& r) {
       ASSERT_TRUE(t.Copy("let go"));
       const xcb_window_t owner = r.ClipboardOwner();
       r.TakeClipboard();
       // Sent after the taking, so it reaches the owner after the server's word of it.
       r.SendRequest(owner, "UTF8_STRING", r.Atom("VW_TEST_ANSWER"));
       ExpectRefused(r);
     }},
    {"AnotherSelectionRefused", "a request for another selection than the clipboard is refused",
     [](ClipboardOwner& t, Requestor& r) {
       ASSERT_TRUE(t.Copy("clipboard only"));
       r.SendRequest(r.ClipboardOwner(), "UTF8_STRING", r.Atom("VW_TEST_ANSWER"), "PRIMARY");
       ExpectRefused(r);
     }},
    {"StampsAcrossTheTimeWrap", "requests stamped across the server's time wrap are taken as the wrap has them",
     [](ClipboardOwner& t, Requestor& r) {
       ASSERT_TRUE(t.Copy("wrapped"));
       const xcb_timestamp_t now = r.Now();
       constexpr xcb_timestamp_t kHalf = 1u << 31, kMargin = 60000;
       const xcb_atom_t property = r.Atom("VW_TEST_ANSWER");
       // Less than half the times' round after the copy, its number past the wrap where the
       // copy's is high.
       r.Ask("UTF8_STRING", property, now + (kHalf - kMargin));
       EXPECT_EQ(r.Await().bytes, "wrapped");
       // More than half the round on: before the copy, though its number is the higher where
       // the copy's is low.
       r.Ask("UTF8_STRING", property, now + (kHalf + kMargin));
       ExpectRefused(r);
     }},
    {"TwoRequestsArrivingTogether", "two requests that arrive together are both answered",
     [](ClipboardOwner& t, Requestor& r) {
       ASSERT_TRUE(t.Copy("together"));
       Requestor other(t.Name());
       const xcb_atom_t property = r.Atom("VW_TEST_ANSWER");
       {
         OwnerHeld held;
         ASSERT_TRUE(held.Holding(r, r.ClipboardOwner()));
         r.Ask("UTF8_STRING", property);
         other.Ask("UTF8_STRING", property);
         r.Sync();
         other.Sync();
       }
       EXPECT_EQ(r.Await().bytes, "together");
       EXPECT_EQ(other.Await().bytes, "together");
     }},
    {"ClientsTakeTurns", "clients take turns, one answer each",
     [](ClipboardOwner& t, Requestor& r) {
       ASSERT_TRUE(t.Copy("in turn"));
       Requestor other(t.Name()), watcher(t.Name());
       // The watcher hears each answer put on either window, in the order the server puts them.
       const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
       for (const xcb_window_t window : {r.Window(), other.Window()})
         xcb_change_window_attributes(watcher.Connection(), window, XCB_CW_EVENT_MASK, &events);
       watcher.Sync();
       std::vector<xcb_atom_t> properties;
       for (int i = 0; i < 8; ++i) properties.push_back(r.Atom(("VW_TEST_TURN" + std::to_string(i)).c_str()));
       const xcb_atom_t utf8 = r.Atom("UTF8_STRING"), clipboard = r.Atom("CLIPBOARD");
       {
         OwnerHeld held;
         ASSERT_TRUE(held.Holding(r, r.ClipboardOwner()));
         for (const xcb_atom_t property : properties)
           xcb_convert_selection(r.Connection(), r.Window(), clipboard, utf8, property, XCB_CURRENT_TIME);
         r.Sync();
         other.Ask("UTF8_STRING", properties[0]);
         other.Sync();
       }
       std::vector<xcb_window_t> answered;
       const auto deadline = Clock::now() + std::chrono::milliseconds(testsupport::kRealWaitMs);
       while (answered.size() < properties.size() + 1 && Clock::now() < deadline) {
         xcb_generic_event_t* event = xcb_poll_for_event(watcher.Connection());
         if (!event) {
           pollfd fd{xcb_get_file_descriptor(watcher.Connection()), POLLIN, 0};
           ::poll(&fd, 1, 100);
           continue;
         }
         const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(event);
         if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && p->state == XCB_PROPERTY_NEW_VALUE &&
             std::find(properties.begin(), properties.end(), p->atom) != properties.end())
           answered.push_back(p->window);
         std::free(event);
       }
       ASSERT_EQ(answered.size(), properties.size() + 1);
       EXPECT_EQ(answered[1], other.Window()) << "the other client was answered "
                                              << std::find(answered.begin(), answered.end(), other.Window()) -
                                                     answered.begin() + 1
                                              << "th";
     }},
    {"AClientsWaitingRequestsBounded", "a client's requests kept waiting are bounded, however many windows it asks from",
     [](ClipboardOwner& t, Requestor& r) {
       ASSERT_TRUE(t.Copy("each client"));
       Requestor many(t.Name()), other(t.Name());
       const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(many.Connection())).data->root;
       std::vector<xcb_window_t> windows;
       while (windows.size() < 64) {
         windows.push_back(xcb_generate_id(many.Connection()));
         xcb_create_window(many.Connection(), XCB_COPY_FROM_PARENT, windows.back(), root, 0, 0, 1, 1, 0,
                           XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
       }
       std::vector<xcb_atom_t> properties;
       for (int i = 0; i < 8; ++i) properties.push_back(r.Atom(("VW_TEST_BOUND" + std::to_string(i)).c_str()));
       const xcb_atom_t utf8 = r.Atom("UTF8_STRING"), clipboard = r.Atom("CLIPBOARD");
       {
         OwnerHeld held;
         ASSERT_TRUE(held.Holding(r, r.ClipboardOwner()));
         // As many requests as the table holds for all clients, from one.
         for (const xcb_window_t window : windows) {
           for (const xcb_atom_t property : properties)
             xcb_convert_selection(many.Connection(), window, clipboard, utf8, property, XCB_CURRENT_TIME);
           many.Sync();
         }
         other.Ask("UTF8_STRING", other.Atom("VW_TEST_ANSWER"));
         other.Sync();
       }
       EXPECT_EQ(other.Await().bytes, "each client");
       // A few of the first client's for each time the owner read (the server writes its
       // backlog in pieces of an event, a few hundred at a time), the rest dropped.
       int answered = AnswersCome(many);
       for (int was = -1; answered != was;) {
         was = answered;
         std::this_thread::sleep_for(100ms);
         answered += AnswersCome(many);
       }
       EXPECT_LE(answered, 64) << answered << " of 512 answered";
     }},
    {"TheEndHeardWhileRequestsKeepComing", "the end is heard between two answers while requests keep coming",
     [](ClipboardOwner& t, Requestor& r) {
       ASSERT_TRUE(t.Copy("without end"));
       Requestor asker(t.Name());
       RequestsKeepComing coming(asker);
       r.Touch(r.ClipboardOwner());
       std::atomic<bool> ended{false};
       std::thread end([&] {
         x11::FreeClipboardOwner(t.TakeOwner(), true);
         ended = true;
       });
       const auto deadline = Clock::now() + std::chrono::milliseconds(testsupport::kRealWaitMs);
       while (!ended && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
       EXPECT_TRUE(ended) << "the owner did not end while requests kept coming";
       // What keeps the owner from its end, where it did not hear it.
       coming.Stop();
       end.join();
       t.MakeOwner();
     }},
    {"AnIdleOwnerSleeps", "an idle owner sleeps",
     [](ClipboardOwner& t, Requestor&) {
       ASSERT_TRUE(t.Copy("idle"));
       const long long before = OwnerThreadRanNs();
       std::this_thread::sleep_for(1s);
       const long long ran = OwnerThreadRanNs() - before;
       EXPECT_LT(ran, 50'000'000) << ran / 1000000 << " ms of a second";
     }},
    {"AnOwnerEndedLeavesNoDescriptor", "an owner ended leaves no descriptor open",
     [](ClipboardOwner& t, Requestor&) {
       const int before = OpenDescriptors();
       for (int i = 0; i < 3; ++i) {
         x11::ClipboardOwner* owner = x11::MakeClipboardOwner(t.Name());
         ASSERT_NE(owner, nullptr);
         x11::FreeClipboardOwner(owner, true);
       }
       EXPECT_EQ(OpenDescriptors(), before);
     }},
    {"NoCompoundTextOfACopyTooLong", "no compound text is made of a copy too long for any answer",
     [](ClipboardOwner& t, Requestor& r) {
       // Each character one byte at least as compound text: the longest answer has too few.
       const std::size_t largest = static_cast<std::size_t>(xcb_get_maximum_request_length(r.Connection())) * 4;
       std::string text;
       text.reserve(largest * 3);
       while (text.size() < largest * 3) text += "屏幕墙";
       // A copy short enough is converted, where the count sees it.
       const CompoundTextsMade made;
       ASSERT_TRUE(t.Copy("屏幕墙 short enough"));
       ASSERT_EQ(made.Texts(), 1) << "the X library was not seen making a short copy's compound text";
       ASSERT_TRUE(t.Copy(text));
       EXPECT_EQ(made.Texts(), 1) << "the X library was asked for compound text of " << made.LargestBytes()
                                  << " bytes, for a copy of " << text.size() << " bytes, " << largest
                                  << " the longest answer";
       r.Ask("COMPOUND_TEXT", r.Atom("VW_TEST_ANSWER"));
       ExpectRefused(r);
     }},
    {"ARequestReadWhileTakingTheClipboard",
     "a request read while the owner waited for the server's word on its taking is answered",
     [](ClipboardOwner& t, Requestor& r) {
       ASSERT_TRUE(t.Copy("first"));
       {
         EventsWhileTaking events(r, r.ClipboardOwner());
         ASSERT_TRUE(t.Copy("taken meanwhile"));
         ASSERT_TRUE(events.Sent());
       }
       EXPECT_EQ(r.Await().bytes, "taken meanwhile") << "no answer to the request that came while the owner took the clipboard";
     }},
    {"TwoTargetsOnOneProperty", "a client's TARGETS and then UTF8_STRING on one property are both answered",
     [](ClipboardOwner& t, Requestor& r) {
       ASSERT_TRUE(t.Copy("two targets"));
       const xcb_atom_t property = r.Atom("VW_TEST_ANSWER"), clipboard = r.Atom("CLIPBOARD");
       const std::vector<xcb_atom_t> targets{r.Atom("TARGETS"), r.Atom("UTF8_STRING")};
       {
         OwnerHeld held;
         ASSERT_TRUE(held.Holding(r, r.ClipboardOwner()));
         for (const xcb_atom_t target : targets)
           xcb_convert_selection(r.Connection(), r.Window(), clipboard, target, property, XCB_CURRENT_TIME);
         r.Sync();
       }
       EXPECT_EQ(TargetsAnswered(r, targets.size()), targets);
     }},
    {"OneNewLinkForACopy", "a copy whose new link is lost too makes no other",
     [](ClipboardOwner& t, Requestor& r) {
       ASSERT_TRUE(t.Copy("before"));
       r.Kill(r.ClipboardOwner());
       {
         NewLinksCut cut(3);
         EXPECT_FALSE(t.Copy("its new link lost too"));
         EXPECT_EQ(cut.Cut(), 1) << "one copy's new links cut: " << cut.Cut() << " (of 3 at most, the next left)";
       }
       // The next copy makes one again, and reaches other programs.
       ASSERT_TRUE(t.Copy("after"));
       r.Ask("UTF8_STRING", r.Atom("VW_TEST_ANSWER"));
       EXPECT_EQ(r.Await().bytes, "after");
     }},
    {"ThePastedCopyOfANewLinkIsOurOwn",
     "the program's own paste of a copy on a new link is its own, not asked of the server",
     [](ClipboardOwner& t, Requestor& r) {
       ASSERT_TRUE(t.Copy("before"));
       const xcb_window_t killed = r.ClipboardOwner();
       r.Kill(killed);
       // The server gives the next client the place (and the ids) of the one it cut off: taken
       // here, the new link's window is another than the killed one's.
       Requestor inItsPlace(t.Name());
       ASSERT_TRUE(t.Copy("after"));
       ASSERT_NE(r.ClipboardOwner(), killed);
       x11::ClipboardReader* reader = x11::MakeClipboardReader(t.Name());
       ASSERT_NE(reader, nullptr);
       std::string text;
       EXPECT_EQ(x11::ReadClipboard(reader, t.Owner(), testsupport::kRealWaitMs, text), x11::ClipboardAnswer::Ours)
           << "read through the server: " << text;
       x11::FreeClipboardReader(reader, true);
     }},
};

class ClipboardOwnerGuard : public ClipboardOwner, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ClipboardOwnerGuard, Holds) {
  const Guard& guard = kGuards[GetParam()];
  SCOPED_TRACE(guard.what);
  Requestor requestor(Name());
  guard.check(*this, requestor);
}

INSTANTIATE_TEST_SUITE_P(Each, ClipboardOwnerGuard, ::testing::Range<std::size_t>(0, std::size(kGuards)),
                         [](const ::testing::TestParamInfo<std::size_t>& row) { return std::string(kGuards[row.param].name); });

}  // namespace
