#include "platform/display/InputMethodBus.h"

#include "platform/display/BusLink.h"
#include "platform/display/DbusLibrary.h"
#include "platform/display/InputMethodWork.h"
#include "platform/system/Sync.h"

#include <dbus/dbus.h>
#include <poll.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

// The answer bound is a real peer's, on real time: the platform's clock, which tests replace with
// a virtual one, would never move while the thread waits on the bus.
using Clock = AnswerWait::Clock;

// How long a key waits for an input method at work on it, whatever it does: as long as the
// desktop's programs wait (the bus's default timeout, with which they send each key).
constexpr auto kWorkBound = std::chrono::seconds(25);

constexpr const char* kFcitxService = "org.fcitx.Fcitx5";
constexpr const char* kFcitxPath = "/org/freedesktop/portal/inputmethod";
constexpr const char* kFcitxInterface = "org.fcitx.Fcitx.InputMethod1";
constexpr const char* kFcitxContext = "org.fcitx.Fcitx.InputContext1";
// fcitx5 shows the composition through the client only when told the client can show it, styled.
constexpr dbus_uint64_t kFcitxPreedit = 1u << 1, kFcitxFormattedPreedit = 1u << 4;

constexpr const char* kIbusService = "org.freedesktop.IBus";
constexpr const char* kIbusPath = "/org/freedesktop/IBus";
constexpr const char* kIbusContext = "org.freedesktop.IBus.InputContext";
constexpr dbus_uint32_t kIbusShowsPreedit = 1, kIbusHasFocus = 8;
// ibus puts a key's release in its modifier state, and counts keys from evdev, not from X.
constexpr std::uint32_t kIbusRelease = 1u << 30;
constexpr std::uint32_t kEvdevToX = 8;

// Where an input method is looked for again: a session bus that could not be reached, an address
// file of ibus that may appear or change.
constexpr auto kRetry = std::chrono::seconds(1);
constexpr auto kIbusLook = std::chrono::milliseconds(200);
// While nothing serves, the follower looks for an input method this seldom, and at once when a
// key comes: a program at rest is not woken for it.
constexpr auto kIdleLook = std::chrono::seconds(2);
// A bus that has not let the follower in this long after it connected is given up, and tried
// again at the next look.
constexpr auto kLetIn = std::chrono::seconds(3);

struct Command {
  enum class Kind { Key, FocusIn, FocusOut, Reset, Cursor, Hurry } kind;
  std::uint64_t serial = 0;
  ImKey key{};
  int x = 0, y = 0, width = 0, height = 0;
};

// An input context on one input method, and what keeps it.
struct Context {
  Context(const char* name, bool fcitx) : name(name), fcitx(fcitx) {}
  const char* name;
  bool fcitx;
  BusLink* connection = nullptr;  // fcitx5: the session bus; ibus: its daemon's own bus
  std::string owner;                     // fcitx5: the unique name that serves it now
  dbus_uint32_t ownerCall = 0, createCall = 0, processCall = 0;
  InputMethodProcess process;  // whose work a key waits for; none where it is not known
  std::string path;  // the input context, once made
  // Keys answered not-handled in its stead that it has not answered yet: until it has, whatever it
  // composes is of keys already typed, and it takes no new ones.
  std::set<dbus_uint32_t> late;
  bool stale = false;
  bool composing = false;
  std::string shown;    // the composition the edit shows now
  std::string preedit;  // ibus shows a composition again after hiding it
  int caret = 0;
};

// The desktop's own settings, as they were before the display changed any for SDL.
std::string Env(const char* name) { return DesktopVariable(name); }

// Characters (code points) in the first `bytes` bytes of UTF-8 text.
int Characters(const std::string& text, std::size_t bytes) {
  int n = 0;
  for (std::size_t i = 0; i < std::min(bytes, text.size()); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++n;
  return n;
}

// ibus's file for a display is named after the machine, the display's host and its number. The
// folder and the display's part come from the environment, read with the rest of it on the
// caller's thread; the machine's is the library's to say, on the follower's.
struct IbusAddressName {
  std::string folder, display;
};
IbusAddressName IbusAddressNameOfDisplay() {
  std::string suffix;
  const std::string display = Env("DISPLAY");
  if (const std::size_t colon = display.rfind(':'); !display.empty() && colon != std::string::npos) {
    const std::string host = display.substr(0, colon);
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    suffix = (host.empty() ? "unix" : host) + "-" + number;
  } else if (const std::string wayland = Env("WAYLAND_DISPLAY"); !wayland.empty()) {
    suffix = "unix-" + wayland;
  } else {
    suffix = "unix-0";
  }
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty()) config = Env("HOME") + "/.config";
  return {config + "/ibus/bus/", "-" + suffix};
}
std::string IbusAddressFile(const IbusAddressName& name) {
  DBusError error;
  dbus_error_init(&error);
  char* machine = dbus_try_get_local_machine_id(&error);
  if (!machine) {
    dbus_error_free(&error);
    return {};
  }
  const std::string id = machine;
  dbus_free(machine);
  return name.folder + id + name.display;
}

// The address a running ibus daemon wrote, and its process; none where a file left by a daemon
// that has gone names a process that is no more, or one that is no ibus daemon of ours.
struct IbusDaemon {
  std::string address;
  pid_t pid = 0;
};
// Alive and the daemon's: ours to signal (a process we may not signal is another user's), and the
// program the address file is written by, not whatever took its number since.
bool Alive(pid_t pid) {
  if (pid <= 0 || kill(pid, 0) != 0) return false;
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  return std::getline(comm, name) && name == "ibus-daemon";
}
// The file is read without waiting: something other than a file there (a pipe no one writes to)
// holds up nothing, and counts as no daemon.
std::string SmallFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  std::string text;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= 64 * 1024) {
    char chunk[4096];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  return text;
}
IbusDaemon IbusDaemonIn(const std::string& file) {
  std::istringstream in(SmallFile(file));
  std::string line;
  IbusDaemon daemon;
  while (std::getline(in, line)) {
    if (line.rfind("IBUS_ADDRESS=", 0) == 0) daemon.address = line.substr(13);
    if (line.rfind("IBUS_DAEMON_PID=", 0) == 0)
      daemon.pid = static_cast<pid_t>(std::strtol(line.c_str() + 16, nullptr, 10));
  }
  if (daemon.address.empty() || !Alive(daemon.pid)) return {};
  return daemon;
}

// The process at the other end of a local socket; 0 where the kernel does not say.
pid_t PeerProcess(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 ? peer.pid : 0;
}

// A method call's arguments, appended in order.
class Call {
 public:
  Call(const std::string& destination, const std::string& path, const char* interface, const char* method)
      : message_(dbus_message_new_method_call(destination.c_str(), path.c_str(), interface, method)) {
    dbus_message_iter_init_append(message_, &args_);
  }
  ~Call() { dbus_message_unref(message_); }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  template <typename T>
  Call& Add(int type, T value) {
    dbus_message_iter_append_basic(&args_, type, &value);
    return *this;
  }
  Call& Add(const char* text) { return Add(DBUS_TYPE_STRING, text); }
  Call& Pairs(const std::vector<std::pair<std::string, std::string>>& pairs) {
    DBusMessageIter array, entry;
    dbus_message_iter_open_container(&args_, DBUS_TYPE_ARRAY, "(ss)", &array);
    for (const auto& [key, value] : pairs) {
      dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &entry);
      const char* k = key.c_str();
      const char* v = value.c_str();
      dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &k);
      dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &v);
      dbus_message_iter_close_container(&array, &entry);
    }
    dbus_message_iter_close_container(&args_, &array);
    return *this;
  }
  // Queued on the link, its reply awaited by serial, never blocking: the thread's poll writes it
  // out.
  dbus_uint32_t Send(BusLink* link) { return link ? link->Send(message_) : 0; }

 private:
  DBusMessage* message_;
  DBusMessageIter args_;
};

// The text an ibus text object carries: a variant holding (name, attachments, text, attributes).
bool IbusText(DBusMessageIter* at, std::string& text) {
  if (dbus_message_iter_get_arg_type(at) != DBUS_TYPE_VARIANT) return false;
  DBusMessageIter variant, fields;
  dbus_message_iter_recurse(at, &variant);
  if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_STRUCT) return false;
  dbus_message_iter_recurse(&variant, &fields);
  if (dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_STRING || !dbus_message_iter_next(&fields)) return false;
  if (!dbus_message_iter_next(&fields) || dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_STRING) return false;
  const char* value = nullptr;
  dbus_message_iter_get_basic(&fields, &value);
  text = value ? value : "";
  return true;
}

}  // namespace

namespace {
std::mutex gDesktopMutex;
std::map<std::string, std::optional<std::string>> gDesktopVariables;
}  // namespace

void KeepDesktopVariable(const char* name) {
  std::lock_guard lock(gDesktopMutex);
  if (gDesktopVariables.count(name)) return;
  const char* value = std::getenv(name);
  gDesktopVariables[name] = value ? std::optional<std::string>(value) : std::nullopt;
}

std::string DesktopVariable(const char* name) {
  {
    std::lock_guard lock(gDesktopMutex);
    if (auto it = gDesktopVariables.find(name); it != gDesktopVariables.end()) return it->second.value_or("");
  }
  const char* value = std::getenv(name);
  return value ? value : "";
}

ImChoice ChooseInputMethod(const std::function<const char*(const char*)>& getenv) {
  for (const char* variable : {"SDL_IM_MODULE", "GTK_IM_MODULE", "QT_IM_MODULE", "XMODIFIERS"}) {
    const char* raw = getenv(variable);
    std::string value = raw ? raw : "";
    if (std::string(variable) == "XMODIFIERS") {
      const std::size_t at = value.find("@im=");
      value = at == std::string::npos ? "" : value.substr(at + 4, value.find('@', at + 1) - at - 4);
    }
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    if (value.rfind("fcitx", 0) == 0) return ImChoice::Fcitx;
    if (value == "ibus") return ImChoice::Ibus;
  }
  return ImChoice::Either;
}

struct InputMethodBus::Follower {
  // Shared with the callers' thread, under `mutex`.
  mutable std::mutex mutex;
  std::deque<Command> commands;
  std::deque<ImNews> news;
  std::string serving;
  std::uint64_t lastSerial = 0;
  std::atomic<bool> stop{false};
  std::atomic<bool> lookNow{false};  // a key came while nothing served: look for an input method
  int ibusPidFd = -1;                // readable once the ibus daemon served by has ended
  // Set once before the thread starts, read by both.
  int wakeFd = -1;
  std::function<void()> wake;
  ImChoice choice = ImChoice::Either;
  std::string sessionAddress, ibusAddress;
  IbusAddressName ibusName;
  std::thread thread;

  // The thread's own.
  struct Pending {
    std::uint64_t serial = 0;
    BusLink* connection = nullptr;
    dbus_uint32_t call = 0;
    Clock::time_point sent{};
    Clock::duration mark{};  // where its wait on the input method's standing still began
    bool answered = false, handled = false;
    bool hurried = false;  // a close or a click waits behind it: given no more than the bound on the clock
  };
  AnswerWait answerWait{std::chrono::seconds(3), kWorkBound};
  std::string ibusFile;
  // Owned: made by Open, ended by Close.
  BusLink* session = nullptr;
  BusLink* ibusBus = nullptr;
  std::string refused;  // the last address not taken, said once
  Clock::time_point sessionRetry{}, ibusLook{}, ibusRetry{};
  std::string ibusTried;
  pid_t ibusPid = 0;
  bool forsaken = false;  // ibus made no context: its connection is dropped outside the dispatch
  Context fcitx{"fcitx5", true};
  Context ibus{"ibus", false};
  Context* current = nullptr;
  std::deque<Pending> pending;
  bool focused = false, cursorKnown = false;
  int cursor[4] = {0, 0, 0, 0};
  bool told = false;

  ~Follower() {
    if (wakeFd >= 0) close(wakeFd);
  }

  void Poke() const {
    const std::uint64_t one = 1;
    if (wakeFd >= 0) (void)!write(wakeFd, &one, sizeof one);
  }

  void Tell(ImNews item) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      news.push_back(std::move(item));
    }
    told = true;
  }

  // Whether `c` takes keys: its context is made, it is the one in use, and it owes no answers.
  bool Takes(const Context& c) const { return &c == current && !c.path.empty() && !c.stale; }

  void Publish() {
    std::lock_guard<std::mutex> lock(mutex);
    serving = current && Takes(*current) ? current->name : "";
  }

  void Run() {
    NameThisThread("input-method");
    // The library is loaded here, never on the caller's thread: at the program's start that is the
    // window thread, making the display. Without it no input method is reached, as without a
    // session bus, and that is no news to tell: keys are typed plainly.
    if (!dbus::Loaded()) {
      Idle();
      return;
    }
    ibusFile = IbusAddressFile(ibusName);
    while (!stop.load()) {
      const Clock::time_point now = Clock::now();
      Reach(now);
      std::vector<pollfd> fds{{wakeFd, POLLIN, 0}};
      for (BusLink* c : {session, ibusBus})
        if (c) fds.push_back({c->Fd(), c->Events(), 0});
      const std::size_t daemonEnd = fds.size();
      if (ibusBus && ibusPidFd >= 0) fds.push_back({ibusPidFd, POLLIN, 0});
      Clock::time_point until = now + std::chrono::seconds(5);
      if (!session && choice != ImChoice::Ibus && !sessionAddress.empty()) until = std::min(until, sessionRetry);
      // A daemon served by is watched through its process's descriptor where the system gives one.
      if (choice != ImChoice::Fcitx && !(ibusBus && ibusPidFd >= 0)) until = std::min(until, ibusLook);
      if (const Pending* first = FirstWaiting()) {
        until = std::min(until, first->hurried ? first->sent + answerWait.StillBound() : answerWait.Due(first->mark, first->sent));
        until = std::min(until, answerWait.NextLook());
      }
      // A bus that has not let us in by its bound is given up.
      for (BusLink* c : {session, ibusBus})
        if (c) until = std::min(until, c->Deadline());
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
      poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait)));
      std::uint64_t count;
      while (read(wakeFd, &count, sizeof count) > 0) {
      }
      if (daemonEnd < fds.size() && (fds[daemonEnd].revents & (POLLIN | POLLHUP))) Drop(ibusBus);
      if (lookNow.exchange(false)) ibusLook = sessionRetry = Clock::now();
      Exchange(session);
      Exchange(ibusBus);
      if (std::exchange(forsaken, false) && ibusBus) Drop(ibusBus);
      TakeCommands();
      Expire(Clock::now());
      if (!FirstWaiting()) answerWait.End();
      for (BusLink** c : {&session, &ibusBus})
        if (*c && !(*c)->Flush()) Drop(*c);
      if (told) {
        told = false;
        if (wake) wake();
      }
    }
    for (BusLink** c : {&session, &ibusBus}) Close(*c);
    if (ibusPidFd >= 0) close(std::exchange(ibusPidFd, -1));
  }

  // What the edit tells an input method that cannot be reached goes, until the follower stops.
  void Idle() {
    while (!stop.load()) {
      pollfd fd{wakeFd, POLLIN, 0};
      poll(&fd, 1, -1);
      std::uint64_t count;
      while (read(wakeFd, &count, sizeof count) > 0) {
      }
      std::lock_guard<std::mutex> lock(mutex);
      commands.clear();
    }
  }

  // Connects where nothing serves yet: the session bus for fcitx5, ibus's bus once its daemon has
  // written where it is.
  void Reach(Clock::time_point now) {
    if (!session && choice != ImChoice::Ibus && now >= sessionRetry && !sessionAddress.empty()) {
      sessionRetry = now + kIdleLook;
      if ((session = Open(sessionAddress))) {
        const std::string rule = std::string("type='signal',sender='") + DBUS_SERVICE_DBUS + "',interface='" +
                                 DBUS_INTERFACE_DBUS + "',member='NameOwnerChanged',arg0='" + kFcitxService + "'";
        Call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "AddMatch").Add(rule.c_str()).Send(session);
        fcitx.connection = session;
        fcitx.ownerCall =
            Call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "GetNameOwner").Add(kFcitxService).Send(session);
      }
    }
    if (choice == ImChoice::Fcitx || now < ibusLook) return;
    ibusLook = now + (ibusBus ? kIbusLook : kIdleLook);
    const IbusDaemon daemon = ibusAddress.empty() ? IbusDaemonIn(ibusFile) : IbusDaemon{ibusAddress, 0};
    if (ibusBus) {
      // Its socket may outlive the daemon, held by the processes it started, and a daemon started
      // anew writes where it listens before the old one's clients hear of anything.
      if ((ibusPid > 0 && !Alive(ibusPid)) || (!daemon.address.empty() && daemon.address != ibusTried)) Drop(ibusBus);
      return;
    }
    if (daemon.address.empty() || (daemon.address == ibusTried && now < ibusRetry)) return;
    ibusTried = daemon.address;
    ibusPid = daemon.pid;
    if (ibusPidFd >= 0) close(std::exchange(ibusPidFd, -1));
    if (ibusPid > 0) ibusPidFd = static_cast<int>(syscall(SYS_pidfd_open, ibusPid, 0));
    ibusRetry = now + kRetry;
    if ((ibusBus = Open(daemon.address))) {
      const std::string rule = std::string("type='signal',interface='") + kIbusContext + "'";
      Call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "AddMatch").Add(rule.c_str()).Send(ibusBus);
      ibus.connection = ibusBus;
      ibus.createCall = Call(kIbusService, kIbusPath, kIbusService, "CreateInputContext").Add("vw").Send(ibusBus);
    }
  }

  // A link to the bus at the address, where the address names a local socket that takes it now.
  // Any other address is never connected to (one may start a program, another leave the
  // machine): it is taken as no input method, and said once.
  BusLink* Open(const std::string& address) {
    const std::optional<LocalSocket> socket = LocalSocketOf(address);
    if (!socket) {
      if (address != refused)
        std::fprintf(stderr, "input method: the address \"%s\" is not a local socket; no input method is reached there\n",
                     address.c_str());
      refused = address;
      return nullptr;
    }
    std::unique_ptr<BusLink> link = BusLink::Open(*socket, kLetIn);
    if (!link) return nullptr;
    // A bus takes nothing before its greeting; it is sent first and its answer not awaited, so
    // that a daemon that does not answer holds up nothing.
    Call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello").Send(link.get());
    return link.release();
  }

  static void Close(BusLink*& c) {
    delete c;
    c = nullptr;
  }

  // Reads and writes what the socket lets through, handles what came, and lets a link that ended
  // go, with the input method on it.
  void Exchange(BusLink*& c) {
    if (c && !c->Exchange([this, link = c](DBusMessage* message) { Handle(link, message); })) Drop(c);
  }

  void Drop(BusLink*& c) {
    if (c == ibusBus && ibusPidFd >= 0) close(std::exchange(ibusPidFd, -1));
    Context& lost = c == session ? fcitx : ibus;
    Lose(lost);
    lost.connection = nullptr;
    lost.owner.clear();
    Close(c);
  }

  // What came on a link; it must not end the link (Drop), which is done after the exchange.
  void Handle(BusLink* c, DBusMessage* message) {
    switch (dbus_message_get_type(message)) {
      case DBUS_MESSAGE_TYPE_METHOD_RETURN:
      case DBUS_MESSAGE_TYPE_ERROR: Answer(c, message); break;
      case DBUS_MESSAGE_TYPE_SIGNAL: Signal(c, message); break;
      default: break;
    }
  }

  void Answer(BusLink* c, DBusMessage* message) {
    const dbus_uint32_t call = dbus_message_get_reply_serial(message);
    const bool ok = dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
    Context& context = c == session ? fcitx : ibus;
    if (call == 0 || context.connection != c) return;
    if (call == context.ownerCall) {
      context.ownerCall = 0;
      const char* owner = nullptr;
      if (ok && dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &owner, DBUS_TYPE_INVALID) && owner)
        CreateFcitxContext(owner);
      return;
    }
    if (call == context.processCall) {
      context.processCall = 0;
      dbus_uint32_t pid = 0;
      if (ok && dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &pid, DBUS_TYPE_INVALID) && pid > 0)
        context.process = InputMethodProcess(static_cast<pid_t>(pid));
      return;
    }
    if (call == context.createCall) {
      context.createCall = 0;
      const char* path = nullptr;
      DBusMessageIter args;
      if (ok && dbus_message_iter_init(message, &args) &&
          dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_OBJECT_PATH) {
        dbus_message_iter_get_basic(&args, &path);
        Made(context, path);
      } else {
        std::fprintf(stderr, "input method: %s made no input context\n", context.name);
        // ibus's connection is for the context alone: it is left and made again a second later.
        if (!context.fcitx) forsaken = true;
      }
      return;
    }
    for (Pending& p : pending)
      if (p.connection == c && p.call == call && !p.answered) {
        dbus_bool_t handled = FALSE;
        p.answered = true;
        p.handled = ok && dbus_message_get_args(message, nullptr, DBUS_TYPE_BOOLEAN, &handled, DBUS_TYPE_INVALID) &&
                    handled;
        Drain();
        return;
      }
    if (context.late.erase(call) && context.stale && context.late.empty()) {
      // It has caught up with the keys typed in its stead: what it composed of them goes, and it
      // takes keys again.
      context.stale = false;
      ContextCall(context, "Reset").Send(c);
      Publish();
    }
  }

  void Signal(BusLink* c, DBusMessage* message) {
    if (c == session && dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged")) {
      const char *name = nullptr, *before = nullptr, *after = nullptr;
      if (!dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &before,
                                 DBUS_TYPE_STRING, &after, DBUS_TYPE_INVALID) ||
          std::string(name) != kFcitxService)
        return;
      if (!fcitx.owner.empty()) Lose(fcitx);
      fcitx.owner.clear();
      if (*after) CreateFcitxContext(after);
      return;
    }
    Context& context = c == session ? fcitx : ibus;
    const char* path = dbus_message_get_path(message);
    if (context.path.empty() || !path || context.path != path) return;
    if (context.fcitx && (!dbus_message_get_sender(message) || context.owner != dbus_message_get_sender(message)))
      return;
    if (context.fcitx && dbus_message_is_signal(message, kFcitxContext, "DestroyIC")) {
      Lose(context);
      CreateFcitxContext(std::string(context.owner));
      return;
    }
    // What an input method that has gone out of use, or owes answers, says is of keys typed
    // plainly.
    if (!Takes(context)) return;
    DBusMessageIter args;
    const bool hasArgs = dbus_message_iter_init(message, &args);
    const char* member = dbus_message_get_member(message);
    const std::string signal = member ? member : "";
    if (context.fcitx) {
      if (signal == "CommitString") {
        const char* text = nullptr;
        if (dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID))
          Tell({ImNews::Kind::Commit, 0, false, text, 0, {}});
      } else if (signal == "UpdateFormattedPreedit" && hasArgs &&
                 dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_ARRAY) {
        std::string text;
        DBusMessageIter pieces, piece;
        dbus_message_iter_recurse(&args, &pieces);
        for (; dbus_message_iter_get_arg_type(&pieces) == DBUS_TYPE_STRUCT; dbus_message_iter_next(&pieces)) {
          dbus_message_iter_recurse(&pieces, &piece);
          const char* part = nullptr;
          if (dbus_message_iter_get_arg_type(&piece) != DBUS_TYPE_STRING) continue;
          dbus_message_iter_get_basic(&piece, &part);
          text += part;
        }
        dbus_int32_t bytes = -1;
        if (dbus_message_iter_next(&args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_INT32)
          dbus_message_iter_get_basic(&args, &bytes);
        // fcitx5 counts its caret in bytes; a negative one stands for none, taken as the end.
        ShowPreedit(context, text, Characters(text, bytes < 0 ? text.size() : static_cast<std::size_t>(bytes)));
      } else if (signal == "ForwardKey") {
        dbus_uint32_t keysym = 0, state = 0;
        dbus_bool_t release = FALSE;
        if (dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &keysym, DBUS_TYPE_UINT32, &state,
                                  DBUS_TYPE_BOOLEAN, &release, DBUS_TYPE_INVALID))
          Tell({ImNews::Kind::ForwardKey, 0, false, {}, 0, {keysym, 0, state, release != FALSE, 0}});
      }
      return;
    }
    std::string text;
    if (signal == "CommitText") {
      if (hasArgs && IbusText(&args, text)) Tell({ImNews::Kind::Commit, 0, false, text, 0, {}});
    } else if (signal == "UpdatePreeditText") {
      dbus_uint32_t caret = 0;
      dbus_bool_t visible = TRUE;
      if (!hasArgs || !IbusText(&args, text)) return;
      if (dbus_message_iter_next(&args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_UINT32)
        dbus_message_iter_get_basic(&args, &caret);
      if (dbus_message_iter_next(&args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_BOOLEAN)
        dbus_message_iter_get_basic(&args, &visible);
      context.preedit = text;
      context.caret = static_cast<int>(caret);
      ShowPreedit(context, visible ? text : "", visible ? context.caret : 0);
    } else if (signal == "HidePreeditText") {
      ShowPreedit(context, "", 0);
    } else if (signal == "ShowPreeditText") {
      ShowPreedit(context, context.preedit, context.caret);
    } else if (signal == "ForwardKeyEvent") {
      dbus_uint32_t keysym = 0, keycode = 0, state = 0;
      if (dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &keysym, DBUS_TYPE_UINT32, &keycode,
                                DBUS_TYPE_UINT32, &state, DBUS_TYPE_INVALID))
        Tell({ImNews::Kind::ForwardKey, 0, false, {}, 0,
              {keysym, keycode + kEvdevToX, state & ~kIbusRelease, (state & kIbusRelease) != 0, 0}});
    }
  }

  void ShowPreedit(Context& context, const std::string& text, int caret) {
    if (text.empty() && !context.composing) return;
    context.composing = !text.empty();
    context.shown = text;
    Tell({ImNews::Kind::Preedit, 0, false, text, caret, {}});
  }

  // A composition shown for an input method that has gone, or left keys unanswered, would stand
  // in the edit for good: it ends here.
  void EndComposition(Context& context) {
    if (context.composing) Tell({ImNews::Kind::Preedit, 0, false, {}, 0, {}});
    context.composing = false;
    context.shown.clear();
    context.preedit.clear();
  }

  void CreateFcitxContext(const std::string& owner) {
    // The owner's first answer and its name's appearance may both name it: one context is enough.
    if (!session || owner.empty() || (owner == fcitx.owner && (fcitx.createCall || !fcitx.path.empty()))) return;
    fcitx.owner = owner;
    std::vector<std::pair<std::string, std::string>> about{{"program", "vw"}};
    if (const std::string display = Env("DISPLAY"); !display.empty()) about.emplace_back("display", "x11:" + display);
    fcitx.createCall = Call(owner, kFcitxPath, kFcitxInterface, "CreateInputContext").Pairs(about).Send(session);
    // Its process, whose work the keys it holds wait for: the bus knows it, the socket's peer is
    // the bus itself.
    fcitx.process = {};
    fcitx.processCall = Call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "GetConnectionUnixProcessID")
                            .Add(owner.c_str())
                            .Send(session);
  }

  Call ContextCall(const Context& c, const char* method) const {
    return Call(c.fcitx ? c.owner : std::string(kIbusService), c.path, c.fcitx ? kFcitxContext : kIbusContext,
                method);
  }

  void Made(Context& context, const char* path) {
    context.path = path;
    context.stale = false;
    context.late.clear();
    if (context.fcitx) {
      const std::string rule = std::string("type='signal',sender='") + context.owner + "',path='" + context.path + "'";
      Call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "AddMatch").Add(rule.c_str()).Send(session);
      ContextCall(context, "SetCapability").Add(DBUS_TYPE_UINT64, kFcitxPreedit | kFcitxFormattedPreedit).Send(session);
    } else {
      ContextCall(context, "SetCapabilities").Add(DBUS_TYPE_UINT32, kIbusShowsPreedit | kIbusHasFocus).Send(ibusBus);
      // The daemon is its bus: the process its address file names, or else the socket's peer.
      context.process = InputMethodProcess(ibusPid > 0 ? ibusPid : PeerProcess(ibusBus->Fd()));
    }
    if (!current) Adopt(context);
  }

  // The input method in use from now on learns what the edit told the one before it, or what was
  // told while none served.
  void Adopt(Context& context) {
    current = &context;
    if (focused) ContextCall(context, "FocusIn").Send(context.connection);
    if (cursorKnown) SendCursor(context);
    Publish();
  }

  void SendCursor(const Context& c) {
    ContextCall(c, c.fcitx ? "SetCursorRect" : "SetCursorLocation")
        .Add(DBUS_TYPE_INT32, cursor[0])
        .Add(DBUS_TYPE_INT32, cursor[1])
        .Add(DBUS_TYPE_INT32, cursor[2])
        .Add(DBUS_TYPE_INT32, cursor[3])
        .Send(c.connection);
  }

  // The input method has gone, or its context with it: keys it still owes are typed, and another
  // input method that is ready takes its place.
  void Lose(Context& context) {
    if (&context == current) {
      for (Pending& p : pending)
        if (!p.answered) {
          p.answered = true;
          p.handled = false;
        }
      Drain();
      EndComposition(context);
      current = nullptr;
    }
    context.path.clear();
    context.createCall = 0;
    context.processCall = 0;
    context.process = {};
    context.late.clear();
    context.stale = false;
    context.composing = false;
    Context& other = &context == &fcitx ? ibus : fcitx;
    if (!current && !other.path.empty()) Adopt(other);
    Publish();
  }

  // Answers keys in the order they were sent.
  void Drain() {
    while (!pending.empty() && pending.front().answered) {
      Tell({ImNews::Kind::KeyAnswered, pending.front().serial, pending.front().handled, {}, 0, {}});
      pending.pop_front();
    }
  }

  // The first key the input method has not answered yet, where one waits.
  const Pending* FirstWaiting() const {
    for (const Pending& p : pending)
      if (!p.answered) return &p;
    return nullptr;
  }

  void Waits(std::uint64_t serial, BusLink* connection, dbus_uint32_t call) {
    const Clock::time_point now = Clock::now();
    pending.push_back({.serial = serial, .connection = connection, .call = call, .sent = now, .mark = answerWait.Begin(now)});
  }

  // Looks at the input method's processes while a key waits, as often as a look is due and when
  // the key is due: work in the time since the last look keeps it. Whether it looked. (The look
  // when the key is due decides only for an input method that resumed its work within one look's
  // 0.1 s of the bound, which no row can time on a real clock: it is kept, since otherwise that
  // work would be taken for standing still.)
  bool LookAt(const Pending& first, Clock::time_point now) {
    if (!answerWait.Watching() || (now < answerWait.NextLook() && !answerWait.Over(first.mark, first.sent, now)))
      return false;
    answerWait.Look(now, current ? current->process.Threads() : std::vector<WorkerThread>{});
    return true;
  }

  // Whether the input method is left with the first key it has not answered: past the bound on
  // the clock for one a close or a click waits behind, otherwise past its standing still or its
  // work's bound, as looks at its processes tell them.
  bool Overdue(const Pending& first, Clock::time_point now) const {
    return (first.hurried && now - first.sent >= answerWait.StillBound()) ||
           answerWait.Over(first.mark, first.sent, now);
  }

  // An input method whose process has gone, with every process it started, will never answer:
  // it is let go at once, as where its bus tells its close (its socket may outlive it, held by a
  // process that inherited it).
  void LetGoOf(Context& context) {
    if (&context == &ibus && ibusBus)
      Drop(ibusBus);
    else
      Lose(context);
  }

  void Expire(Clock::time_point now) {
    const Pending* first = FirstWaiting();
    if (!first) return;
    if (LookAt(*first, now) && current && current->process.Gone()) {
      LetGoOf(*current);
      return;
    }
    if (!Overdue(*first, now)) return;
    // What it showed composed when it fell silent was typed by the operator: it stays, as typed
    // text, ahead of the keys typed after it, rather than going without a word.
    if (current && current->composing && !current->shown.empty())
      Tell({ImNews::Kind::Commit, 0, false, current->shown, 0, {}});
    if (current) EndComposition(*current);
    // Every key it holds is typed, in order, and it takes none until it has answered them all.
    for (Pending& p : pending) {
      if (p.answered) continue;
      p.answered = true;
      p.handled = false;
      if (current && p.connection == current->connection) current->late.insert(p.call);
    }
    Drain();
    if (current) current->stale = true;
    Publish();
  }

  void TakeCommands() {
    std::deque<Command> taken;
    {
      std::lock_guard<std::mutex> lock(mutex);
      taken.swap(commands);
    }
    for (const Command& command : taken) {
      // One that owes answers takes no keys, but hears of the focus and the caret, after the keys
      // it owes, so that it knows them once it has caught up.
      Context* c = current && !current->path.empty() ? current : nullptr;
      switch (command.kind) {
        case Command::Kind::Key:
          if (!c || c->stale) {
            pending.push_back({.serial = command.serial, .answered = true});
            Drain();
          } else if (c->fcitx) {
            const ImKey& k = command.key;
            const dbus_uint32_t call = ContextCall(*c, "ProcessKeyEvent")
                                           .Add(DBUS_TYPE_UINT32, k.keysym)
                                           .Add(DBUS_TYPE_UINT32, k.keycode)
                                           .Add(DBUS_TYPE_UINT32, k.state)
                                           .Add(DBUS_TYPE_BOOLEAN, dbus_bool_t{k.release})
                                           .Add(DBUS_TYPE_UINT32, k.time)
                                           .Send(c->connection);
            Waits(command.serial, c->connection, call);
          } else {
            const ImKey& k = command.key;
            const dbus_uint32_t call =
                ContextCall(*c, "ProcessKeyEvent")
                    .Add(DBUS_TYPE_UINT32, k.keysym)
                    .Add(DBUS_TYPE_UINT32, k.keycode >= kEvdevToX ? k.keycode - kEvdevToX : 0)
                    .Add(DBUS_TYPE_UINT32, k.state | (k.release ? kIbusRelease : 0))
                    .Send(c->connection);
            Waits(command.serial, c->connection, call);
          }
          break;
        case Command::Kind::FocusIn:
        case Command::Kind::FocusOut:
          focused = command.kind == Command::Kind::FocusIn;
          if (c) ContextCall(*c, focused ? "FocusIn" : "FocusOut").Send(c->connection);
          break;
        case Command::Kind::Reset:
          if (c) ContextCall(*c, "Reset").Send(c->connection);
          break;
        case Command::Kind::Hurry:
          for (Pending& p : pending) p.hurried = true;
          break;
        case Command::Kind::Cursor:
          cursorKnown = true;
          cursor[0] = command.x, cursor[1] = command.y, cursor[2] = command.width, cursor[3] = command.height;
          if (c) SendCursor(*c);
          break;
      }
    }
  }
};

std::unique_ptr<InputMethodBus> InputMethodBus::Start(std::function<void()> wake, int answerMs) {
  auto f = std::make_unique<Follower>();
  f->wake = std::move(wake);
  f->answerWait = AnswerWait(std::chrono::milliseconds(std::max(answerMs, 1)), kWorkBound);
  std::map<std::string, std::string> read;
  f->choice = ChooseInputMethod([&read](const char* name) -> const char* {
    const std::string value = DesktopVariable(name);
    return value.empty() ? nullptr : read.insert_or_assign(name, value).first->second.c_str();
  });
  f->sessionAddress = Env("DBUS_SESSION_BUS_ADDRESS");
  if (const std::string runtime = Env("XDG_RUNTIME_DIR"); f->sessionAddress.empty() && !runtime.empty() &&
                                                          access((runtime + "/bus").c_str(), F_OK) == 0)
    f->sessionAddress = "unix:path=" + runtime + "/bus";
  f->ibusAddress = Env("IBUS_ADDRESS");
  f->ibusName = IbusAddressNameOfDisplay();
  f->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  Follower* follower = f.get();
  if (f->wakeFd >= 0) f->thread = std::thread([follower] { follower->Run(); });
  return std::unique_ptr<InputMethodBus>(new InputMethodBus(std::move(f)));
}

InputMethodBus::InputMethodBus(std::unique_ptr<Follower> follower) : follower_(std::move(follower)) {}

InputMethodBus::~InputMethodBus() {
  follower_->stop.store(true);
  follower_->Poke();
  if (follower_->thread.joinable()) follower_->thread.join();
}

std::string InputMethodBus::Name() const {
  std::lock_guard<std::mutex> lock(follower_->mutex);
  return follower_->serving;
}

std::uint64_t InputMethodBus::SendKey(const ImKey& key) {
  std::uint64_t serial;
  {
    std::lock_guard<std::mutex> lock(follower_->mutex);
    if (follower_->serving.empty()) {
      // None serves: the key is typed, and the follower looks for one now, for the next key.
      follower_->lookNow.store(true);
      follower_->Poke();
      return 0;
    }
    serial = ++follower_->lastSerial;
    follower_->commands.push_back({Command::Kind::Key, serial, key});
  }
  follower_->Poke();
  return serial;
}

namespace {
void Queue(InputMethodBus::Follower& f, Command command) {
  {
    std::lock_guard<std::mutex> lock(f.mutex);
    f.commands.push_back(command);
  }
  f.Poke();
}
}  // namespace

void InputMethodBus::FocusIn() { Queue(*follower_, {Command::Kind::FocusIn}); }
void InputMethodBus::FocusOut() { Queue(*follower_, {Command::Kind::FocusOut}); }
void InputMethodBus::Reset() { Queue(*follower_, {Command::Kind::Reset}); }
void InputMethodBus::Hurry() { Queue(*follower_, {Command::Kind::Hurry}); }
void InputMethodBus::SetCursorRect(int x, int y, int width, int height) {
  Queue(*follower_, {Command::Kind::Cursor, 0, {}, x, y, width, height});
}

bool InputMethodBus::TakeNews(ImNews& news) {
  std::lock_guard<std::mutex> lock(follower_->mutex);
  if (follower_->news.empty()) return false;
  news = std::move(follower_->news.front());
  follower_->news.pop_front();
  return true;
}

}  // namespace platform
