#pragma once
// Blocking TCP connections for the class library's client. Every wait is bounded: a connect
// gives up after its time-out, and a send to a peer that stops reading gives up after the send
// time-out, so the thread that runs the windows is never held for long.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct addrinfo;

namespace platform {

// How names are looked up: the system's resolver unless a test puts a stand-in in its place (one
// that stalls, say). Returns the lookup it replaces; nullptr puts the system's back.
using HostLookup = int (*)(const char* host, const char* service, const addrinfo* hints, addrinfo** result);
HostLookup SetHostLookup(HostLookup lookup);

class TcpConnection {
 public:
  TcpConnection();
  ~TcpConnection();
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;
  TcpConnection(TcpConnection&& other) noexcept;
  TcpConnection& operator=(TcpConnection&& other) noexcept;

  // One attempt at host:port (a numeric address or a name; port a decimal number 1..65535).
  // Tries each address the name resolves to until one answers, within timeoutMs in total, the
  // name's lookup included (made on a thread of its own, so that one that stalls holds no caller).
  // False leaves the connection closed and the reason in LastError. A connection the peer accepted
  // and dropped before the attempt could look at it goes on to the name's next address; at the
  // last it was made all the same: true, and PeerGone.
  bool Connect(const std::string& host, const std::string& port, std::uint32_t timeoutMs);
  // False once closed, also when the connection was found lost: the peer closed it or reset it.
  bool IsOpen() const { return fd_ >= 0; }
  // True when the peer has closed or reset the connection, as far as the socket has heard;
  // asks without waiting and without taking any bytes.
  bool PeerGone() const;
  // Sends all of the bytes unless the peer goes away or stops reading for sendTimeoutMs: the
  // count actually sent, or -1 when nothing could be sent. A count short of `length` leaves the
  // reason in LastError. A peer that has gone, or stopped reading for that long, closes the
  // connection, before or during the send, dropping what the connection still held for it. A peer
  // that goes dark (no reset, no end: its packets just stop coming back) is gone once it leaves
  // bytes unacknowledged, or its window shut, for a few seconds, or leaves the probes of an idle
  // connection unanswered. A wait for the peer to read is a pause
  // (platform/system/Pauses.h): when the program is asked to end it gives up at once with
  // ECANCELED and leaves the connection open.
  long Send(const void* data, std::size_t length, std::uint32_t sendTimeoutMs);
  // Waits up to timeoutMs for bytes: the count read, 0 when the peer closed (which closes the
  // connection), -1 on an error or when nothing arrived in time.
  long Receive(void* data, std::size_t length, std::uint32_t timeoutMs);
  // Calls onHangup once, on a thread of its own, as soon as the peer closes or resets the
  // connection, so that a loss is known when it happens rather than at the next send. Whatever the
  // peer sends meanwhile is read there and dropped (Receive gets none of it), so that its close or
  // reset is heard behind any amount of it and the peer is never held up by bytes left unread. The
  // watch sleeps until then and ends with Close or the next watch.
  void WatchForHangup(std::function<void()> onHangup);
  // Ends the connection in order: the peer reads what was sent and then the end, not a reset, also
  // when bytes of its own stand unread here: those are dropped and a reset follows the end, which
  // the peer's reads do not see (they find the end); only its sends after it fail.
  void Close();
  // Closes with a reset instead of an orderly end, as a peer that crashes or restarts does, and
  // drops whatever the connection still held for the peer.
  void Abort();

  // errno of the last failure (ETIMEDOUT for a connect or send that ran out of time, EINVAL for
  // a port that is no number, EPIPE or ECONNRESET for a peer that went away).
  int LastError() const { return error_; }

 private:
  friend class TcpListener;
  class HangupWatch;
  // Aborts the connection after the peer was found gone, keeping why in LastError: nothing held
  // for a peer that went dark may reach it when it comes back.
  void Lost(int error);
  void Release(bool orderly);

  int fd_ = -1;
  int error_ = 0;
  std::unique_ptr<HangupWatch> watch_;
};

// A listening socket on the loopback interface, for tests and tools.
class TcpListener {
 public:
  TcpListener() = default;
  ~TcpListener() { Close(); }
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // Port 0 picks a free port; Port() tells which. A receive buffer of so many bytes (0: the
  // system's) holds for the connections accepted: a small one makes a peer that stops reading
  // stall its sender soon.
  bool Listen(std::uint16_t port = 0, int receiveBufferBytes = 0);
  std::uint16_t Port() const { return port_; }
  // Waits up to timeoutMs for a peer; false when none came.
  bool Accept(TcpConnection& out, std::uint32_t timeoutMs);
  void Close();

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace platform
