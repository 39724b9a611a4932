#include "platform/display/BusLink.h"

#include <dbus/dbus.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <algorithm>

namespace platform {
namespace {

// A bus that lets this much wait unread has stopped reading: it is given up rather than letting
// the program's memory grow for it.
constexpr std::size_t kMostUnwritten = std::size_t{4} << 20;
// The authentication's lines are short; a peer that sends this much without ending one speaks
// no D-Bus.
constexpr std::size_t kLongestLine = 16 << 10;
// What an input method sends (a key's answer, committed text, a composition, a candidate list, its
// properties) is a few kilobytes at most; a bus announcing more than this, a hundred times that,
// sends no input method's message, and is given up before its body is read rather than letting the
// program's memory grow to the library's own bound of 128 MiB for it.
constexpr std::size_t kLongestMessage = std::size_t{1} << 20;
// What is read from the socket in one turn: a bus that sends without pause holds the follower's
// thread (its commands, its answer bounds, its end) no longer than a share takes to handle, and
// what waits is left in the socket, whose own bound then holds the bus back.
constexpr std::size_t kShare = std::size_t{64} << 10;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An address's value with its %XX escapes undone; none where an escape is broken.
std::optional<std::string> Unescaped(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      out += value[i];
      continue;
    }
    if (i + 2 >= value.size()) return std::nullopt;
    const int high = HexDigit(value[i + 1]), low = HexDigit(value[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

}  // namespace

std::optional<LocalSocket> LocalSocketOf(const std::string& address) {
  std::size_t start = 0;
  while (start <= address.size()) {
    std::size_t end = address.find(';', start);
    if (end == std::string::npos) end = address.size();
    const std::string entry = address.substr(start, end - start);
    start = end + 1;
    const std::size_t colon = entry.find(':');
    if (colon == std::string::npos || entry.compare(0, colon, "unix") != 0) continue;
    std::optional<LocalSocket> found;
    bool broken = false;
    std::size_t at = colon + 1;
    while (at < entry.size() && !broken) {
      std::size_t comma = entry.find(',', at);
      if (comma == std::string::npos) comma = entry.size();
      const std::string pair = entry.substr(at, comma - at);
      at = comma + 1;
      const std::size_t equals = pair.find('=');
      if (equals == std::string::npos) {
        broken = true;
        break;
      }
      const std::string key = pair.substr(0, equals);
      const std::optional<std::string> value = Unescaped(pair.substr(equals + 1));
      if (!value) {
        broken = true;
      } else if ((key == "path" || key == "abstract") && !value->empty()) {
        // An entry naming two sockets is no address.
        if (found) broken = true;
        found = LocalSocket{*value, key == "abstract"};
      }
    }
    if (found && !broken) return found;
  }
  return std::nullopt;
}

std::unique_ptr<BusLink> BusLink::Open(const LocalSocket& socket, Clock::duration bound) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The abstract namespace's names start with a zero byte, and count only to their end.
  const std::size_t offset = socket.abstract ? 1 : 0;
  if (socket.path.empty() || socket.path.size() + offset + (socket.abstract ? 0 : 1) > sizeof address.sun_path)
    return nullptr;
  std::memcpy(address.sun_path + offset, socket.path.data(), socket.path.size());
  const auto length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + socket.path.size() + (socket.abstract ? 0 : 1));

  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  // A local socket either takes the connection into its backlog at once or says it cannot
  // (EAGAIN: the backlog is full); it never leaves one in progress, which is taken as unreached.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::unique_ptr<BusLink> link(new BusLink(fd, Clock::now() + bound));
  // The credentials the bus checks are the socket's own; the identity claimed is our user's,
  // written as the protocol wants it: its decimal digits, in hexadecimal.
  const std::string uid = std::to_string(::geteuid());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string claim;
  for (const unsigned char c : uid) claim += {kHex[c >> 4], kHex[c & 15]};
  link->out_.assign(1, '\0');
  link->out_ += "AUTH EXTERNAL " + claim + "\r\n";
  return link;
}

BusLink::BusLink(int fd, Clock::time_point deadline) : fd_(fd), deadline_(deadline) {}

BusLink::~BusLink() { ::close(fd_); }

short BusLink::Events() const { return static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT)); }

std::uint32_t BusLink::Send(DBusMessage* message) {
  if (lost_ || !message) return 0;
  const std::uint32_t serial = ++serial_ == 0 ? ++serial_ : serial_;
  dbus_message_set_serial(message, serial);
  char* bytes = nullptr;
  int size = 0;
  if (!dbus_message_marshal(message, &bytes, &size)) return 0;
  (authenticated_ ? out_ : held_).append(bytes, static_cast<std::size_t>(size));
  dbus_free(bytes);
  if (out_.size() + held_.size() > kMostUnwritten) lost_ = true;
  return serial;
}

bool BusLink::Exchange(const std::function<void(DBusMessage*)>& handle) {
  if (!lost_ && !authenticated_ && Clock::now() >= deadline_) lost_ = true;
  // What the messages handled queue goes with the next Flush, at the end of the follower's turn.
  // A message handled may have lost the link too, by filling what waits to be written.
  if (!lost_ && !(Write() && Read(handle))) lost_ = true;
  return !lost_;
}

bool BusLink::Flush() {
  if (!lost_) lost_ = !Write();
  return !lost_;
}

// Neither call waits (the socket does not block), so no signal interrupts them: the socket's being
// full or empty is the only failure that keeps the link.
bool BusLink::Write() {
  while (!out_.empty()) {
    const ssize_t n = ::send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    out_.erase(0, static_cast<std::size_t>(n));
  }
  return true;
}

bool BusLink::Read(const std::function<void(DBusMessage*)>& handle) {
  // One share a turn, whatever more waits: the socket's readiness brings the follower back for it.
  char chunk[16384];
  for (std::size_t read = 0; read < kShare;) {
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n == 0) return false;
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      return false;
    }
    in_.append(chunk, static_cast<std::size_t>(n));
    read += static_cast<std::size_t>(n);
  }
  if (!authenticated_ && !Authenticate()) return false;
  if (!authenticated_) return true;
  std::size_t taken = 0;
  while (in_.size() - taken >= DBUS_MINIMUM_HEADER_SIZE) {
    const char* at = in_.data() + taken;
    // The fixed header alone names the message's whole length: one too long goes before its body.
    const int available = static_cast<int>(std::min(in_.size() - taken, kLongestMessage));
    const int needed = dbus_message_demarshal_bytes_needed(at, available);
    if (needed < 0 || static_cast<std::size_t>(needed) > kLongestMessage) return false;
    if (needed == 0 || needed > available) break;
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* message = dbus_message_demarshal(at, needed, &error);
    dbus_error_free(&error);
    if (!message) return false;
    taken += static_cast<std::size_t>(needed);
    handle(message);
    dbus_message_unref(message);
  }
  in_.erase(0, taken);
  return true;
}

// The bus's answer to our claim: "OK" and its identity, after which the messages go; anything
// else (refused, or not the protocol) loses the link.
bool BusLink::Authenticate() {
  const std::size_t end = in_.find("\r\n");
  if (end == std::string::npos) return in_.size() <= kLongestLine;
  const std::string line = in_.substr(0, end);
  in_.erase(0, end + 2);
  if (line.rfind("OK ", 0) != 0) return false;
  authenticated_ = true;
  out_ += "BEGIN\r\n";
  out_ += held_;
  held_.clear();
  return true;
}

}  // namespace platform
