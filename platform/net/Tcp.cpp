#include "platform/net/Tcp.h"

#include "platform/system/Pauses.h"
#include "platform/system/Sync.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Sockets talk to real peers, so their waits run on real time, never on the injectable clock.
int RemainingMs(SteadyClock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

constexpr int kSendBufferBytes = 8192;

// A peer whose packets stop coming back (its power cut, its cable pulled beyond the switch, its
// firmware hung) sends no reset and no end: the system alone would go on retransmitting for a
// quarter of an hour, and an idle connection would never hear of it, while the link seems fine and
// every command queued meanwhile waits to reach the wall whenever the path returns. Bytes the peer
// does not acknowledge, or cannot take because its window stays shut, fail the connection within
// the user time-out; an idle connection is probed after a short quiet (a probe carries no byte of
// ours) and fails at the first probe left unanswered past that time-out, some fifteen seconds
// after the peer went dark. One time-out for both keeps the count of probes out of it.
constexpr unsigned kUnacknowledgedMs = 6000;
constexpr int kKeepIdleSeconds = 10;
constexpr int kKeepIntervalSeconds = 5;

bool ParsePort(const std::string& text, std::uint16_t& port) {
  if (text.empty() || text.size() > 5) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

bool SetBlocking(int fd, bool blocking) {
  int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0) return false;
  flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  return fcntl(fd, F_SETFL, flags) == 0;
}

// Waits until the socket is ready for the given events; EINTR does not cut the wait short.
int PollFor(int fd, short events, SteadyClock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, RemainingMs(deadline));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n;
    return p.revents;
  }
}

// Errors after which the connection cannot carry another byte.
bool ConnectionGone(int error) {
  return error == EPIPE || error == ECONNRESET || error == ECONNABORTED || error == ENOTCONN || error == ETIMEDOUT;
}

// Why the socket failed, as the peer's reset left it; a plain close leaves no error behind.
int PendingError(int fd) {
  int soError = 0;
  socklen_t len = sizeof soError;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError == 0) return EPIPE;
  return soError;
}

// One address, non-blocking connect, waited for until the deadline. `reset` tells a connection
// that was made and reset before it could be looked at.
int ConnectOne(const addrinfo* ai, SteadyClock::time_point deadline, int& error, bool& reset) {
  reset = false;
  int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  if (!SetBlocking(fd, false)) {
    error = errno;
    ::close(fd);
    return -1;
  }
  int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
  if (rc != 0 && errno != EINPROGRESS) {
    error = errno;
    ::close(fd);
    return -1;
  }
  if (rc != 0) {
    int ready = PollFor(fd, POLLOUT, deadline);
    if (ready <= 0) {
      error = ready == 0 ? ETIMEDOUT : errno;
      ::close(fd);
      return -1;
    }
    int soError = 0;
    socklen_t len = sizeof soError;
    // A reset (or a reset after the peer's close) is heard only on a connection that was made: the
    // peer accepted it and dropped it before we looked. The socket goes on showing the hang-up.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 ||
        (soError != 0 && soError != ECONNRESET && soError != EPIPE)) {
      error = soError ? soError : errno;
      ::close(fd);
      return -1;
    }
    reset = soError != 0;
  }
  int one = 1;
  // Device frames are a few bytes each and must leave at once.
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // A bridge passes the frames on at the speed of a serial line. The system would queue megabytes
  // for one that stopped reading (minutes of commands held while the link seems fine) before a
  // send waited at all; with a few kilobytes such a stall is felt within seconds.
  ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
  ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &kUnacknowledgedMs, sizeof kUnacknowledgedMs);
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdleSeconds, sizeof kKeepIdleSeconds);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepIntervalSeconds, sizeof kKeepIntervalSeconds);
  error = 0;
  return fd;
}

std::atomic<HostLookup> g_hostLookup{&::getaddrinfo};

// One name to look up, shared by the thread that asked (and may stop waiting) and the lookup thread.
struct Lookup {
  std::string host, port;
  bool done = false;
  int status = EAI_AGAIN;
  int systemError = 0;
  addrinfo* list = nullptr;
  ~Lookup() {
    if (list) ::freeaddrinfo(list);
  }
};

// Names are looked up on threads of their own, so that a resolver that stalls holds no caller past
// its connect's time-out. A lookup cannot be cut short: a caller that gives up leaves it to finish
// on its thread, and a caller asking for a name still being looked up waits for that lookup rather
// than starting another, so there are only ever as many threads as names stalled at once. Nothing
// waits for a lookup thread, the program's exit least of all: one still waiting on a name server
// that does not answer ends with the process. So the resolver is never destroyed, and a lookup
// that finishes while the program exits still finds it whole.
class Resolver {
 public:
  std::shared_ptr<Lookup> Ask(const std::string& host, const std::string& port) {
    std::lock_guard lock(mutex_);
    for (const std::shared_ptr<Lookup>& running : running_)
      if (running->host == host && running->port == port) return running;
    auto lookup = std::make_shared<Lookup>();
    lookup->host = host;
    lookup->port = port;
    running_.push_back(lookup);
    try {
      std::thread([this, lookup] { Run(*lookup); }).detach();
    } catch (const std::system_error&) {
      running_.pop_back();
      lookup->done = true;
      lookup->status = EAI_SYSTEM;
      lookup->systemError = EAGAIN;
    }
    return lookup;
  }

  // Waits until the lookup is done or the deadline passes; true when done.
  bool WaitFor(const Lookup& lookup, SteadyClock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return done_.wait_until(lock, deadline, [&] { return lookup.done; });
  }

 private:
  void Run(Lookup& lookup) {
    NameThisThread("tcp-lookup");
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
    addrinfo* list = nullptr;
    const int status = g_hostLookup.load()(lookup.host.c_str(), lookup.port.c_str(), &hints, &list);
    const int systemError = errno;
    if (status != 0 && list) {
      ::freeaddrinfo(list);
      list = nullptr;
    }
    std::lock_guard lock(mutex_);
    lookup.status = status;
    lookup.systemError = systemError;
    lookup.list = list;
    lookup.done = true;
    std::erase_if(running_, [&](const std::shared_ptr<Lookup>& running) { return running.get() == &lookup; });
    done_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<std::shared_ptr<Lookup>> running_;
};

Resolver& TheResolver() {
  static Resolver& resolver = *new Resolver;
  return resolver;
}

}  // namespace

HostLookup SetHostLookup(HostLookup lookup) { return g_hostLookup.exchange(lookup ? lookup : &::getaddrinfo); }

// A thread asleep in poll until the peer hangs up or the watch is stopped: no time-out, so an idle
// connection costs no wake-ups. Stopping wakes it through an event descriptor; where none could be
// made (the process has used up its descriptors) it looks at the stop between short sleeps
// instead, so that its end, and with it Close, never waits for the peer.
//
// It also takes what the peer sends, and drops it. A bridge forwards whatever the wall answers,
// and nothing here asks for it; left unread it would fill the receive buffer and then the bridge's
// own, and the bridge's close or reset would wait behind those bytes instead of being heard. The
// watch wakes for bytes only once some kilobytes stand ready (an end, a reset or an error wakes it
// at once), so that a peer trickling a byte a packet at a serial line's pace wakes it a few times
// a second, and one sending as fast as it can is taken from without a pause.
class TcpConnection::HangupWatch {
 public:
  HangupWatch(int fd, std::function<void()> onHangup) : fd_(fd), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    ::setsockopt(fd, SOL_SOCKET, SO_RCVLOWAT, &kWakeForBytes, sizeof kWakeForBytes);
    thread_ = std::thread([this, fd, onHangup = std::move(onHangup)] {
      NameThisThread("tcp-watch");
      if (HungUp(fd)) onHangup();
      // The thread stays until its owner stops it, which the hang-up's handling on the window
      // thread does. A lost display ends the program where it stands, without that join, and a
      // thread that had ended by then would be left unjoined.
      AwaitStop();
    });
  }
  ~HangupWatch() {
    stopping_ = true;
    if (wake_ >= 0) {
      const std::uint64_t one = 1;
      [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
    }
    thread_.join();
    if (wake_ >= 0) ::close(wake_);
    // The mark is the watch's alone: a Receive after it waits for a short reply, not for kilobytes.
    const int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVLOWAT, &one, sizeof one);
  }
  HangupWatch(const HangupWatch&) = delete;
  HangupWatch& operator=(const HangupWatch&) = delete;

 private:
  static constexpr int kStopLookMs = 50;
  static constexpr int kWakeForBytes = 4096;
  static constexpr std::size_t kTakeBytes = 64 * 1024;

  // True once the peer hung up; false when the watch was stopped first, or can watch no more.
  bool HungUp(int fd) {
    pollfd p[2] = {{fd, POLLIN | POLLRDHUP, 0}, {wake_, POLLIN, 0}};
    for (;;) {
      int n = wake_ >= 0 ? ::poll(p, 2, -1) : ::poll(p, 1, kStopLookMs);
      if (stopping_) return false;
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || p[1].revents || (p[0].revents & POLLNVAL)) return false;
      if (p[0].revents & (POLLRDHUP | POLLHUP | POLLERR)) return true;
      if (!(p[0].revents & POLLIN)) continue;
      if (!TakeWhatStandsReady(fd)) return true;
    }
  }

  void AwaitStop() {
    pollfd wake{wake_, POLLIN, 0};
    while (!stopping_)
      if (wake_ >= 0)
        ::poll(&wake, 1, -1);
      else
        ::poll(nullptr, 0, kStopLookMs);
  }

  // Reads and drops whatever the socket holds; false when the peer's end or reset came with it.
  bool TakeWhatStandsReady(int fd) {
    while (!stopping_) {
      const ssize_t n = ::recv(fd, dropped_.get(), kTakeBytes, MSG_DONTWAIT);
      if (n > 0) continue;
      if (n == 0) return false;
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    return true;
  }

  std::atomic<bool> stopping_{false};
  const int fd_;
  const int wake_;
  std::unique_ptr<unsigned char[]> dropped_ = std::make_unique<unsigned char[]>(kTakeBytes);
  std::thread thread_;
};

TcpConnection::TcpConnection() = default;

TcpConnection::~TcpConnection() { Close(); }

TcpConnection::TcpConnection(TcpConnection&& other) noexcept
    : fd_(other.fd_), error_(other.error_), watch_(std::move(other.watch_)) {
  other.fd_ = -1;
}

TcpConnection& TcpConnection::operator=(TcpConnection&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    error_ = other.error_;
    watch_ = std::move(other.watch_);
    other.fd_ = -1;
  }
  return *this;
}

void TcpConnection::WatchForHangup(std::function<void()> onHangup) {
  watch_.reset();
  if (fd_ >= 0 && onHangup) watch_ = std::make_unique<HangupWatch>(fd_, std::move(onHangup));
}

bool TcpConnection::Connect(const std::string& host, const std::string& port, std::uint32_t timeoutMs) {
  Close();
  std::uint16_t portNumber = 0;
  if (host.empty() || !ParsePort(port, portNumber)) {
    error_ = EINVAL;
    return false;
  }
  auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  // A numeric address needs no lookup. A name is looked up elsewhere within the same bound: a
  // lookup that stalls fails the connect as a peer that never answers does, and one that fails as
  // a peer that is not there.
  addrinfo numericHints{};
  numericHints.ai_family = AF_UNSPEC;
  numericHints.ai_socktype = SOCK_STREAM;
  numericHints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* numeric = nullptr;
  std::unique_ptr<addrinfo, void (*)(addrinfo*)> numericList(
      ::getaddrinfo(host.c_str(), port.c_str(), &numericHints, &numeric) == 0 ? numeric : nullptr, &::freeaddrinfo);
  std::shared_ptr<Lookup> lookup;
  const addrinfo* list = numericList.get();
  if (!list) {
    Resolver& resolver = TheResolver();
    lookup = resolver.Ask(host, port);
    if (!resolver.WaitFor(*lookup, deadline)) {
      error_ = ETIMEDOUT;
      return false;
    }
    if (lookup->status != 0 || !lookup->list) {
      error_ = lookup->status == EAI_SYSTEM && lookup->systemError ? lookup->systemError : EHOSTUNREACH;
      return false;
    }
    list = lookup->list;
  }
  error_ = ETIMEDOUT;
  for (const addrinfo* ai = list; ai && fd_ < 0; ai = ai->ai_next) {
    if (SteadyClock::now() >= deadline) {
      error_ = ETIMEDOUT;
      break;
    }
    bool reset = false;
    fd_ = ConnectOne(ai, deadline, error_, reset);
    // An address that accepts and resets at once (a bridge restarting there) is passed for the
    // next, as a refusing one is. The last is handed over as made and found lost, so that the
    // caller tells the drop as it tells any other, rather than taking it for an attempt that never
    // reached the peer and quietly trying again.
    if (fd_ >= 0 && reset && ai->ai_next) {
      ::close(fd_);
      fd_ = -1;
      error_ = ECONNRESET;
    }
  }
  return fd_ >= 0;
}

bool TcpConnection::PeerGone() const {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLRDHUP, 0};
  int n;
  do {
    n = ::poll(&p, 1, 0);
  } while (n < 0 && errno == EINTR);
  return n > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void TcpConnection::Lost(int error) {
  Abort();
  error_ = error;
}

long TcpConnection::Send(const void* data, std::size_t length, std::uint32_t sendTimeoutMs) {
  if (fd_ < 0) {
    error_ = ENOTCONN;
    return -1;
  }
  if (length == 0) return 0;
  // A peer that closed is only heard of by a send after the one it resets, and that first send
  // would be reported as delivered: ask the socket first.
  if (PeerGone()) {
    Lost(PendingError(fd_));
    return -1;
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::size_t sent = 0;
  auto deadline = SteadyClock::now() + std::chrono::milliseconds(sendTimeoutMs);
  while (sent < length) {
    ssize_t n = ::send(fd_, bytes + sent, length - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      deadline = SteadyClock::now() + std::chrono::milliseconds(sendTimeoutMs);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Waited for as a pause, so that a request to end the program is heard during a stall.
      int ready = PauseForDescriptor(fd_, POLLOUT, RemainingMs(deadline));
      if (ready > 0 && !(ready & (POLLERR | POLLHUP))) continue;
      if (ready > 0)
        Lost(PendingError(fd_));
      else if (ready == 0)
        // A peer that stopped reading takes no more, and what follows would be lost behind a gap:
        // the connection is as good as gone. What it took already still reaches it; what it did
        // not take is dropped with the connection.
        Lost(ETIMEDOUT);
      else
        error_ = errno;
    } else {
      int error = n < 0 ? errno : EPIPE;
      if (ConnectionGone(error))
        Lost(error);
      else
        error_ = error;
    }
    break;
  }
  return sent > 0 ? static_cast<long>(sent) : -1;
}

long TcpConnection::Receive(void* data, std::size_t length, std::uint32_t timeoutMs) {
  if (fd_ < 0) {
    error_ = ENOTCONN;
    return -1;
  }
  if (length == 0) return 0;
  auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    ssize_t n = ::recv(fd_, data, length, 0);
    if (n == 0) Close();
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      if (ConnectionGone(errno))
        Lost(errno);
      else
        error_ = errno;
      return -1;
    }
    int ready = PollFor(fd_, POLLIN, deadline);
    if (ready <= 0) {
      error_ = ready == 0 ? ETIMEDOUT : errno;
      return -1;
    }
  }
}

void TcpConnection::Close() { Release(true); }

// A zero linger drops whatever the socket still holds, so that nothing of it reaches the peer
// later, when a path that went dark returns.
void TcpConnection::Abort() {
  if (fd_ < 0) return;
  linger now{1, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &now, sizeof now);
  Release(false);
}

void TcpConnection::Release(bool orderly) {
  // The watch polls the descriptor, which must not be closed under it.
  watch_.reset();
  if (fd_ < 0) return;
  // Bytes of the peer's that arrived since the watch last took them would make the close a reset;
  // the end goes out first, behind what was sent, so that the peer hears an orderly one.
  if (orderly) ::shutdown(fd_, SHUT_WR);
  ::close(fd_);
  fd_ = -1;
}

bool TcpListener::Listen(std::uint16_t port, int receiveBufferBytes) {
  Close();
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) return false;
  int one = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Set before listening, so that the window offered to the peer is small from the start.
  if (receiveBufferBytes > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 4) != 0) {
    Close();
    return false;
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  return true;
}

bool TcpListener::Accept(TcpConnection& out, std::uint32_t timeoutMs) {
  if (fd_ < 0) return false;
  auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      out.Close();
      out.fd_ = fd;
      out.error_ = 0;
      return true;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (PollFor(fd_, POLLIN, deadline) <= 0) return false;
  }
}

void TcpListener::Close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  port_ = 0;
}

}  // namespace platform
