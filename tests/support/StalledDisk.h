#pragma once
// A disk whose flushes do not answer until the test lets them: each write through the atomic replace
// stops, its temporary file complete, until the disk is opened or lets that one through. A write on
// the thread the test spares (the window's) is never stopped, only counted: there it would hold the
// window, which a test wants to see rather than hang on.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/system/AtomicFile.h"

namespace testsupport {

class StalledDisk {
 public:
  explicit StalledDisk(std::thread::id spared = {}) : spared_(spared) {
    std::lock_guard lock(Mutex());
    current_ = this;
    platform::SetAtomicWriteStageHook(&Stage);
  }
  // Opened, and gone once no write waits on it any more.
  ~StalledDisk() {
    std::unique_lock lock(Mutex());
    open_ = true;
    change_.notify_all();
    change_.wait(lock, [&] { return inside_ == 0; });
    platform::SetAtomicWriteStageHook(nullptr);
    current_ = nullptr;
  }
  StalledDisk(const StalledDisk&) = delete;
  StalledDisk& operator=(const StalledDisk&) = delete;

  void Open() {
    std::lock_guard lock(Mutex());
    open_ = true;
    change_.notify_all();
  }
  // Lets `count` more flushes through, the disk staying shut for those after them.
  void Let(int count) {
    std::lock_guard lock(Mutex());
    passes_ += count;
    change_.notify_all();
  }
  // Flushes begun since it was made, stopped or not; those on the spared thread.
  int Flushes() {
    std::lock_guard lock(Mutex());
    return flushes_;
  }
  int OnTheSparedThread() {
    std::lock_guard lock(Mutex());
    return sparedFlushes_;
  }
  // Whether `count` flushes have begun within `bound`.
  bool AwaitFlushes(int count, std::chrono::milliseconds bound = std::chrono::seconds(5)) {
    std::unique_lock lock(Mutex());
    return change_.wait_for(lock, bound, [&] { return flushes_ >= count; });
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static void Stage(platform::AtomicWriteStage stage) {
    if (stage != platform::AtomicWriteStage::Written) return;
    std::unique_lock lock(Mutex());
    StalledDisk* disk = current_;
    if (!disk) return;
    ++disk->flushes_;
    disk->change_.notify_all();
    if (std::this_thread::get_id() == disk->spared_) {
      ++disk->sparedFlushes_;
      return;
    }
    ++disk->inside_;
    disk->change_.wait(lock, [&] { return disk->open_ || disk->passes_ > 0; });
    if (!disk->open_) --disk->passes_;
    --disk->inside_;
    disk->change_.notify_all();
  }

  static inline StalledDisk* current_ = nullptr;
  const std::thread::id spared_;
  std::condition_variable change_;
  bool open_ = false;
  int passes_ = 0, flushes_ = 0, sparedFlushes_ = 0, inside_ = 0;
};

}  // namespace testsupport
