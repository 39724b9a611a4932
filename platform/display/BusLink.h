#pragma once
// One connection to a D-Bus bus, kept by the input method's follower on its own socket rather than
// by the D-Bus library's connection: the library connects and answers the bus's greeting with
// blocking calls, so a daemon that hangs with its socket's backlog full would hold the follower,
// and the program's end with it, for as long as it hangs. Here nothing ever waits: the socket is
// connected without blocking, the bus's authentication and every message go through the
// follower's own poll, and a bus that has not authenticated within a bound is given up. The
// library is still used to build and read the messages themselves (their wire form).
//
// Only a local socket is reached: an address of another transport (one that starts a program, or
// one over the network) is never connected to.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct DBusMessage;

namespace platform {

// Where a bus listens: a Unix socket by its path, or by its name in the abstract namespace.
struct LocalSocket {
  std::string path;
  bool abstract = false;
};
// The local socket a D-Bus address names, from the first of its entries ("unix:path=...",
// "unix:abstract=...", separated by ';') that names one; none where no entry does ("unixexec:",
// "tcp:", "autolaunch:", a "unix:" entry made for listening, text that is no address).
std::optional<LocalSocket> LocalSocketOf(const std::string& address);

class BusLink {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts connecting to the socket; null where it cannot be reached now: nothing listens there,
  // or its backlog is full, as a daemon that no longer accepts leaves it. The bus must
  // authenticate the link within `bound`, or Exchange reports it lost.
  static std::unique_ptr<BusLink> Open(const LocalSocket& socket, Clock::duration bound);
  ~BusLink();
  BusLink(const BusLink&) = delete;
  BusLink& operator=(const BusLink&) = delete;

  int Fd() const { return fd_; }
  // What to poll the socket for: always for reading, for writing while bytes wait to go.
  short Events() const;
  // When the bus must have authenticated by; the time point's maximum once it has.
  Clock::time_point Deadline() const { return authenticated_ ? Clock::time_point::max() : deadline_; }

  // Gives the message its serial and queues it to be written; returns the serial, or 0 where the
  // link has been lost. Messages queued before the bus has authenticated go once it has.
  std::uint32_t Send(DBusMessage* message);

  // Writes what the socket lets through now, reads a bounded share of what waits and hands each
  // message that came whole to `handle`, in order; what the handling queued goes with the next
  // Flush. False once the link is lost (the bus hung up, broke the protocol, refused us, took more
  // than its bound to authenticate, announced a message longer than any an input method sends, or
  // stopped reading what we write).
  bool Exchange(const std::function<void(DBusMessage*)>& handle);
  // Writes what the socket lets through now, reading nothing; false once the link is lost.
  bool Flush();

 private:
  BusLink(int fd, Clock::time_point deadline);
  bool Write();
  bool Read(const std::function<void(DBusMessage*)>& handle);
  bool Authenticate();

  int fd_;
  Clock::time_point deadline_;
  bool authenticated_ = false;
  bool lost_ = false;
  std::uint32_t serial_ = 0;
  std::string out_;   // bytes to write now
  std::string held_;  // messages queued before the bus authenticated
  std::string in_;    // bytes read and not yet taken
};

}  // namespace platform
