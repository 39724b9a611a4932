#pragma once
// The network bridge's side of a TCP link, for tests, on plain sockets: what the program sends is
// read here, and the bridge's own bytes, its orderly end and its reset are made here, as a device
// server forwarding a wall's answers makes them.
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// One connection as the bridge holds it.
class BridgeEnd {
 public:
  using Bytes = std::vector<std::uint8_t>;

  BridgeEnd() = default;
  explicit BridgeEnd(int fd) : fd_(fd) {}
  ~BridgeEnd() { Close(); }
  BridgeEnd(BridgeEnd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  BridgeEnd& operator=(BridgeEnd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }

  bool Open() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  // What arrives until `count` bytes have, the connection ends, or nothing comes for `quietMs`.
  Bytes Read(std::size_t count, int quietMs) {
    Bytes got;
    std::uint8_t buffer[4096];
    while (got.size() < count) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, quietMs) <= 0) break;
      const ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, count - got.size()), 0);
      if (n <= 0) {
        (n == 0 ? ended_ : reset_) = true;
        break;
      }
      got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }
  // Bytes the bridge's kernel holds for it, taken and acknowledged but not yet read.
  int Waiting() const {
    int n = 0;
    ::ioctl(fd_, FIONREAD, &n);
    return n;
  }
  // Read found the program's orderly end; Reset, its reset (or another failure): never both.
  bool Ended() const { return ended_; }
  bool Reset() const { return reset_; }

  // Sends `count` bytes unasked; false when the program left them unread for `withinMs`.
  bool Talk(std::size_t count, int withinMs) {
    std::vector<std::uint8_t> bytes(count, 0x5A);
    std::size_t sent = 0;
    while (sent < count) {
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, withinMs) <= 0) return false;
      const ssize_t n = ::send(fd_, bytes.data() + sent, count - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
      if (n > 0) sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  // The bridge's end, sent while it goes on reading.
  void EndSending() { ::shutdown(fd_, SHUT_WR); }
  // Closed in order, or reset as a bridge that restarts does.
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  void Abort() {
    if (fd_ < 0) return;
    linger now{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    Close();
  }

 private:
  int fd_ = -1;
  bool ended_ = false;
  bool reset_ = false;
};

// A bridge sending without end, as fast as the connection takes its bytes, on a thread of its own
// until stopped; the bridge's end may be read on meanwhile.
class EndlessTalk {
 public:
  explicit EndlessTalk(const BridgeEnd& end) : thread_([this, fd = end.Descriptor()] { Run(fd); }) {}
  ~EndlessTalk() { Stop(); }
  EndlessTalk(const EndlessTalk&) = delete;
  EndlessTalk& operator=(const EndlessTalk&) = delete;

  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // Bytes sent so far, and the longest the program left the bridge waiting for room, in ms.
  std::size_t Sent() const { return sent_; }
  long LongestWaitMs() const { return longestWaitMs_; }

 private:
  void Run(int fd) {
    std::vector<std::uint8_t> bytes(64 * 1024, 0xA5);
    auto waitingSince = std::chrono::steady_clock::now();
    while (!stop_) {
      const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      const auto now = std::chrono::steady_clock::now();
      if (n > 0) {
        sent_ += static_cast<std::size_t>(n);
        waitingSince = now;
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR) return;
      const long waited = static_cast<long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(now - waitingSince).count());
      longestWaitMs_ = std::max<long>(longestWaitMs_, waited);
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 20);
    }
  }

  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> sent_{0};
  std::atomic<long> longestWaitMs_{0};
  std::thread thread_;
};

// A bridge listening on the loopback interface; a receive buffer of so many bytes (0: the
// system's) holds for the connections it accepts.
class LoopbackBridge {
 public:
  explicit LoopbackBridge(int receiveBufferBytes = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    if (receiveBufferBytes > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    port_ = ntohs(addr.sin_port);
  }
  ~LoopbackBridge() {
    if (fd_ >= 0) ::close(fd_);
  }
  LoopbackBridge(const LoopbackBridge&) = delete;
  LoopbackBridge& operator=(const LoopbackBridge&) = delete;

  bool Listening() const { return fd_ >= 0; }
  std::uint16_t Port() const { return port_; }
  int Descriptor() const { return fd_; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// The next connection to a listening socket, within `withinMs`; a closed end when none came.
inline BridgeEnd AcceptOnBridge(int listener, int withinMs) {
  pollfd p{listener, POLLIN, 0};
  if (::poll(&p, 1, withinMs) <= 0) return {};
  return BridgeEnd(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
}

}  // namespace testsupport
