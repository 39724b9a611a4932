#pragma once
// A bound on a step that must end: when it has not ended in time, the test program says which
// step hung and ends, so a wait that never returns fails the suite instead of holding it.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class HangBound {
 public:
  HangBound(std::string What, std::chrono::milliseconds Bound) : what_(std::move(What)) {
    watcher_ = std::thread([this, Bound] {
      std::unique_lock lock(mutex_);
      if (ended_.wait_for(lock, Bound, [this] { return released_; })) return;
      std::fprintf(stderr, "\n%s did not end within %lld ms\n", what_.c_str(),
                   static_cast<long long>(Bound.count()));
      std::fflush(stderr);
      // The hung thread holds what an orderly exit would wait for.
      std::_Exit(EXIT_FAILURE);
    });
  }
  ~HangBound() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    ended_.notify_one();
    watcher_.join();
  }
  HangBound(const HangBound&) = delete;
  HangBound& operator=(const HangBound&) = delete;

 private:
  std::string what_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool released_ = false;
  std::thread watcher_;
};

}  // namespace testsupport
