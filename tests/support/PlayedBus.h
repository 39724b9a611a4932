#pragma once
// A D-Bus bus played by a test on a local socket of its own, its messages made byte by byte (so
// that it can also send what no library would), and ibus's address file naming it beside a process
// of the test's by the daemon's name: a stand-in for an input method whose every step the test
// decides.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/EnvironmentChanges.h"
#include "tests/support/X11.h"

namespace testsupport {

namespace fs = std::filesystem;

// The test's environment for one follower, put back afterwards; each test is a process of its own,
// whose display was never opened, so the follower reads the environment as it is.
class Environment {
 public:
  explicit Environment(const std::string& home) {
    for (const char* name : {"IBUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "QT_IM_MODULE",
                             "XMODIFIERS", "SDL_IM_MODULE"})
      changes_.Change(name, std::nullopt);
    changes_.Change("XDG_CONFIG_HOME", home);
    changes_.Change("DISPLAY", ":977");
    changes_.Change("GTK_IM_MODULE", "ibus");
  }

 private:
  EnvironmentChanges changes_;
};

inline std::string MachineId() {
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::string id;
    if (std::ifstream(file) >> id) return id;
  }
  return {};
}

// ibus's address file for the test's display, as its daemon writes it.
inline void WriteAddressFile(const std::string& home, const std::string& address, pid_t pid) {
  fs::create_directories(fs::path(home) / "ibus" / "bus");
  std::ofstream(fs::path(home) / "ibus" / "bus" / (MachineId() + "-unix-977"))
      << "# written by ibus-daemon\nIBUS_ADDRESS=" << address << "\nIBUS_DAEMON_PID=" << pid << "\n";
}

// A process of ours by the daemon's name, as the address file would name it: `program` (sleep by
// default) run by that name with `args`, returned once the system names it so (a client takes a
// process by another name for no daemon), which a busy machine may put off for seconds; past the
// real-window bound it is returned as it is, for the caller's own check to fail.
inline std::unique_ptr<Process> ProcessNamedAsTheDaemon(const std::string& home, const std::string& program = "/bin/sleep",
                                                        const std::vector<std::string>& args = {"60"}) {
  const fs::path named = fs::path(home) / "ibus-daemon";
  fs::create_symlink(program, named);
  std::vector<std::string> argv{named.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  auto process = std::make_unique<Process>(argv, std::vector<std::string>{});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRealWaitMs);
  for (std::string comm; !(std::getline(std::ifstream("/proc/" + std::to_string(process->Pid()) + "/comm"), comm) &&
                           comm == "ibus-daemon");) {
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return process;
}

// A D-Bus message as the wire carries it, little-endian, made here so that a bus can also send
// what no library would make.
class Wire {
 public:
  Wire& Pad(std::size_t n) {
    while (bytes.size() % n) bytes += '\0';
    return *this;
  }
  Wire& U32(std::uint32_t v) {
    Pad(4);
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((v >> shift) & 0xff);
    return *this;
  }
  Wire& Text(const std::string& text) {
    U32(static_cast<std::uint32_t>(text.size()));
    bytes += text;
    bytes += '\0';
    return *this;
  }
  Wire& Signature(const std::string& signature) {
    bytes += static_cast<char>(signature.size());
    bytes += signature;
    bytes += '\0';
    return *this;
  }
  std::string bytes;
};

inline std::uint32_t U32At(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

constexpr std::uint8_t kMethodReturn = 2, kSignal = 4;

// A header field: its code, and a string, object path or signature, or a number for 'u'.
struct Field {
  std::uint8_t code;
  char type;
  std::string text;
  std::uint32_t number = 0;
};

inline std::string Message(std::uint8_t type, std::uint32_t serial, std::vector<Field> fields,
                    const std::string& signature = {}, const std::string& body = {}) {
  if (!signature.empty()) fields.push_back({8, 'g', signature});
  Wire array;  // starts at the header's 16th byte, aligned as it is there
  for (const Field& f : fields) {
    array.Pad(8);
    array.bytes += static_cast<char>(f.code);
    array.Signature(std::string(1, f.type));
    if (f.type == 'u')
      array.U32(f.number);
    else if (f.type == 'g')
      array.Signature(f.text);
    else
      array.Text(f.text);
  }
  Wire m;
  m.bytes = {'l', static_cast<char>(type), 0, 1};
  m.U32(static_cast<std::uint32_t>(body.size())).U32(serial).U32(static_cast<std::uint32_t>(array.bytes.size()));
  m.bytes += array.bytes;
  m.Pad(8);
  return m.bytes + body;
}

// The whole messages at the front of `stream`, taken off it.
inline std::vector<std::string> Frames(std::string& stream) {
  std::vector<std::string> frames;
  while (stream.size() >= 16) {
    const std::size_t fields = U32At(stream, 12);
    const std::size_t length = 16 + (fields + 7) / 8 * 8 + U32At(stream, 4);
    if (stream.size() < length) break;
    frames.push_back(stream.substr(0, length));
    stream.erase(0, length);
  }
  return frames;
}

// The follower's end of one connection, as the played bus holds it.
struct Peer {
  int fd = -1;
  std::string in;  // read and not yet taken
};

// A bus of the test's own on a local socket, played step by step by the test: it takes the
// follower's connections, lets it in or not, and sends what the case needs.
class PlayedBus {
 public:
  explicit PlayedBus(const std::string& path) : path_(path) {
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    unlink(path.c_str());
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 8) != 0) {
      close(listener_);
      listener_ = -1;
    }
  }
  ~PlayedBus() {
    for (const int fd : peers_) close(fd);
    if (listener_ >= 0) close(listener_);
    unlink(path_.c_str());
  }
  PlayedBus(const PlayedBus&) = delete;
  PlayedBus& operator=(const PlayedBus&) = delete;

  bool Listens() const { return listener_ >= 0; }
  std::string Address() const { return "unix:path=" + path_; }

  // The follower's next connection within `ms`; fd -1 where none came.
  Peer Accept(int ms) {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return {};
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) peers_.push_back(fd);
    return {fd, {}};
  }

  // Reads until `what` has come, for up to `ms`; whether it came.
  static bool ReadUntil(Peer& peer, const std::string& what, int ms) {
    const std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (std::size_t from = 0; peer.in.find(what, from) == std::string::npos;) {
      from = peer.in.size() < what.size() ? 0 : peer.in.size() - what.size() + 1;
      if (!ReadSome(peer, end)) return false;
    }
    return true;
  }

  // Reads what comes for `ms`.
  static void ReadFor(Peer& peer, int ms) {
    const std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (ReadSome(peer, end)) {
    }
  }

  static bool Send(const Peer& peer, const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
      const ssize_t n = send(peer.fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  // The follower's claim, answered with `answer`.
  static bool AnswerClaim(Peer& peer, const std::string& answer) {
    if (!ReadUntil(peer, "AUTH EXTERNAL ", 5000) || !ReadUntil(peer, "\r\n", 5000)) return false;
    peer.in.erase(0, peer.in.find("\r\n") + 2);
    return Send(peer, answer);
  }

  // Lets the follower in: its claim taken, its greeting read.
  static bool LetIn(Peer& peer) {
    if (!AnswerClaim(peer, "OK 0123456789abcdef0123456789abcdef\r\n") || !ReadUntil(peer, "BEGIN\r\n", 5000))
      return false;
    peer.in.erase(0, peer.in.find("BEGIN\r\n") + 7);
    return true;
  }

  // Lets the follower in and makes the input context it asks for, as ibus's daemon does.
  static bool Serve(Peer& peer) {
    if (!LetIn(peer) || !ReadUntil(peer, "CreateInputContext", 5000)) return false;
    for (const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < std::chrono::seconds(5); ReadFor(peer, 50))
      for (const std::string& frame : Frames(peer.in))
        if (frame.find("CreateInputContext") != std::string::npos)
          return Send(peer, Message(kMethodReturn, 1000, {{5, 'u', {}, U32At(frame, 8)}}, "o",
                                    Wire().Text("/org/freedesktop/IBus/InputContext_1").bytes));
    return false;
  }

  // Whether the follower hung up on `peer` within `ms`: what it writes meanwhile is read and
  // dropped, unless `reading` is false, when the socket is only watched.
  static bool HangsUp(Peer& peer, int ms, bool reading = true) {
    const std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
      if (left <= 0) return false;
      pollfd p{peer.fd, static_cast<short>(reading ? POLLIN : 0), 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      if (!reading) return (p.revents & POLLHUP) != 0;
      char chunk[65536];
      const ssize_t n = recv(peer.fd, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return true;
      if (n > 0) peer.in.append(chunk, static_cast<std::size_t>(n));
    }
  }

 private:
  // Reads what comes next, waiting for it until `end`; false where nothing came by then, or the
  // follower hung up.
  static bool ReadSome(Peer& peer, std::chrono::steady_clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    pollfd p{peer.fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char chunk[65536];
    const ssize_t n = recv(peer.fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n <= 0) return false;
    peer.in.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  std::string path_;
  int listener_ = -1;
  std::vector<int> peers_;
};

// A method's return of `reply` to the call of serial `call`: a boolean, as an input method answers a
// key (handled or not).
inline std::string BooleanReturn(std::uint32_t serial, std::uint32_t call, bool value) {
  return Message(kMethodReturn, serial, {{5, 'u', {}, call}}, "b", Wire().U32(value ? 1 : 0).bytes);
}

}  // namespace testsupport
