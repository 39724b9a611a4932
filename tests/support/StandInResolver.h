#pragma once
// Name lookups the tests decide: "bridge.test" is the loopback address, "stalls.test" hangs until
// the stand-in goes (as a resolver whose server never answers), and every other name is unknown.
#include <netdb.h>

#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/net/Tcp.h"

namespace testsupport {

class StandInResolver {
 public:
  StandInResolver() : previous_(platform::SetHostLookup(&Lookup)) {
    std::lock_guard lock(State().mutex);
    State().released = false;
  }
  ~StandInResolver() {
    {
      std::lock_guard lock(State().mutex);
      State().released = true;
    }
    State().changed.notify_all();
    platform::SetHostLookup(previous_);
  }
  StandInResolver(const StandInResolver&) = delete;
  StandInResolver& operator=(const StandInResolver&) = delete;

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
  };
  static Shared& State() {
    static Shared shared;
    return shared;
  }
  static int Lookup(const char* host, const char* service, const addrinfo* hints, addrinfo** result) {
    const std::string name = host;
    if (name == "bridge.test") return ::getaddrinfo("127.0.0.1", service, hints, result);
    if (name == "stalls.test") {
      std::unique_lock lock(State().mutex);
      State().changed.wait(lock, [] { return State().released; });
      return EAI_AGAIN;
    }
    return EAI_NONAME;
  }

  platform::HostLookup previous_;
};

}  // namespace testsupport
