#include "platform/system/StartHeap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "platform/system/Sync.h"

namespace platform {

namespace {

// Below the size the allocator maps on its own (128 KiB at first), so the pieces come from the
// heap, one after another. The maker makes a piece at a time: HandOver waits for at most one.
constexpr std::size_t kPiece = 120 * 1024;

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

struct StartHeap::Maker {
  struct Stretch {
    char* from;
    char* to;
  };
  std::vector<Stretch> stretches;      // each piece's whole pages, in the pieces' order
  std::atomic<bool> stop{false};        // takes no more pieces
  std::atomic<std::size_t> ready{0};    // the pieces before it are made, and the maker's no more
  std::atomic<bool> done{false};        // takes no more pieces, and made is final
  std::size_t made = 0;

  void Make() {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (std::size_t i = 0; i < stretches.size() && !stop.load(std::memory_order_relaxed); ++i) {
      if (!MakePages(stretches[i].from, stretches[i].to, page)) break;
      made += static_cast<std::size_t>(stretches[i].to - stretches[i].from);
      ready.store(i + 1, std::memory_order_release);
    }
    done.store(true, std::memory_order_release);
    done.notify_one();
  }
};

StartHeap::StartHeap(std::size_t bytes) : maker_(std::make_shared<Maker>()) {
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
    const auto from = (at + page - 1) & ~(page - 1);
    const auto to = std::max(from, (at + kPiece) & ~(page - 1));
    maker_->stretches.push_back({reinterpret_cast<char*>(from), reinterpret_cast<char*>(to)});
  }
  if (pieces_.empty()) {
    maker_->done.store(true, std::memory_order_release);
    return;
  }
  std::thread([maker = maker_] {
    NameThisThread("start-heap");
    maker->Make();
  }).detach();
}

void StartHeap::Free(std::size_t upTo) {
  for (; given_ < upTo; ++given_) std::free(pieces_[given_]);
}

void StartHeap::HandOverMade() { Free(maker_->ready.load(std::memory_order_acquire)); }

void StartHeap::HandOver() {
  if (given_ == pieces_.size()) return;
  maker_->stop.store(true, std::memory_order_relaxed);
  maker_->done.wait(false, std::memory_order_acquire);
  Free(pieces_.size());
}

bool StartHeap::Finished() const { return maker_->done.load(std::memory_order_acquire); }

std::size_t StartHeap::Made() const { return Finished() ? maker_->made : 0; }

StartHeap::~StartHeap() {
  HandOver();
  std::free(fence_);
}

}  // namespace platform
