#include "platform/system/StartHeap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

// Below the size the allocator maps on its own (128 KiB at first), so the pieces come from the
// heap, one after another.
constexpr std::size_t kPiece = 120 * 1024;

// What the maker takes at a time: HandOver waits for at most one such stretch.
constexpr std::size_t kStretch = 256 * 1024;

// The pages of memory the maker holds, made by the kernel and then read once: on a virtual machine
// whose hypervisor keeps page tables of its own, a program's first touch of a page costs
// microseconds even once the kernel has made it, and a read from any thread pays that.
bool MakePages(char* from, char* to, std::size_t page) {
  // A kernel that cannot (before 5.14) leaves the pages to be faulted in as the program writes.
  if (::madvise(from, static_cast<std::size_t>(to - from), MADV_POPULATE_WRITE) != 0) return false;
  for (const char* at = from; at < to; at += page) (void)*static_cast<const volatile char*>(at);
  return true;
}

}  // namespace

StartHeap::StartHeap(std::size_t bytes) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  pieces_.reserve(bytes / kPiece + 1);
  for (std::size_t held = 0; held < bytes; held += kPiece) {
    void* piece = std::malloc(kPiece);
    if (!piece) break;
    pieces_.push_back(piece);
  }
  // Allocated after the pieces, it keeps them, once freed, from joining the heap's free top.
  fence_ = std::malloc(1);
  // Only whole pages within each piece: the allocator's own words between pieces are not the
  // maker's to read.
  for (void* piece : pieces_) {
    const auto at = reinterpret_cast<std::uintptr_t>(piece);
    auto from = (at + page - 1) & ~(page - 1);
    const auto to = (at + kPiece) & ~(page - 1);
    for (; from < to; from += kStretch)
      stretches_.push_back({reinterpret_cast<char*>(from), reinterpret_cast<char*>(std::min(to, from + kStretch))});
  }
  if (!stretches_.empty()) maker_ = std::thread([this] { Make(); });
}

void StartHeap::Make() {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  for (;;) {
    const std::size_t i = next_.fetch_add(1, std::memory_order_relaxed);
    if (i >= stretches_.size()) break;
    if (!MakePages(stretches_[i].from, stretches_[i].to, page)) break;
    made_ += static_cast<std::size_t>(stretches_[i].to - stretches_[i].from);
  }
  // Said before the thread ends: its end may wait for the loader's lock, which the display's
  // connection thread holds while it loads the display library, and HandOver must not.
  done_.store(true, std::memory_order_release);
  done_.notify_one();
}

void StartHeap::HandOver() {
  if (pieces_.empty()) return;
  // The maker takes no stretch after this; the one in its hands it finishes.
  next_.store(stretches_.size(), std::memory_order_relaxed);
  if (maker_.joinable()) done_.wait(false, std::memory_order_acquire);
  for (void* piece : pieces_) std::free(piece);
  pieces_.clear();
  stretches_.clear();
}

StartHeap::~StartHeap() {
  HandOver();
  if (maker_.joinable()) maker_.join();
  std::free(fence_);
}

}  // namespace platform
