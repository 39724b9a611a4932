#pragma once
// The clipboard owner's requests not yet answered, by the requestor window's client, answered one
// client after another: a client that asks without pause, from however many windows, has one
// answer in each turn, as every other client has. A request the same as one still waiting (the
// same window, property, target and selection) is answered by that one's answer; each client has a
// few waiting at most, and all clients a few hundred: a request beyond those comes from a client
// asking faster than any paste does, and is dropped unanswered (answering each would load the
// server as much as the asking does). So what a flood of requests keeps here stays small, whatever
// its length and its windows. A client is told by its windows' resource base, the id without the
// server's resource-id mask: its windows are many, its base one.
//
// `Request` is the server's request as it came: its `requestor`, `property`, `target` and
// `selection`.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>

namespace platform::x11 {

template <typename Request>
class ClipboardTurns {
 public:
  static constexpr std::size_t kEach = 8, kAll = 512;

  explicit ClipboardTurns(std::uint32_t clientMask) : clientMask_(clientMask) {}

  void Add(const Request& request) {
    const std::uint32_t client = request.requestor & ~clientMask_;
    auto at = waiting_.find(client);
    if (at == waiting_.end()) {
      if (count_ >= kAll) return;
      at = waiting_.emplace(client, std::deque<Request>{}).first;
      order_.push_back(client);
    }
    for (const Request& w : at->second)
      if (w.requestor == request.requestor && w.property == request.property && w.target == request.target &&
          w.selection == request.selection)
        return;
    if (at->second.size() >= kEach || count_ >= kAll) return;
    at->second.push_back(request);
    ++count_;
  }

  // The next request in turn; false when none waits.
  bool Next(Request& request) {
    if (order_.empty()) return false;
    const std::uint32_t client = order_.front();
    order_.pop_front();
    auto at = waiting_.find(client);
    request = at->second.front();
    at->second.pop_front();
    --count_;
    if (at->second.empty())
      waiting_.erase(at);
    else
      order_.push_back(client);
    return true;
  }

 private:
  std::uint32_t clientMask_;
  std::deque<std::uint32_t> order_;
  std::unordered_map<std::uint32_t, std::deque<Request>> waiting_;
  std::size_t count_ = 0;
};

}  // namespace platform::x11
