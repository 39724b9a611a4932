#include "platform/system/StartHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Below the size the allocator maps on its own (128 KiB at first), so the pieces come from the
// heap; large enough that writing their headers faults few pages.
constexpr std::size_t kPiece = 96 * 1024;

// Made a step at a time, from the low end where the start allocates first, so that the touching
// follows close behind the making.
constexpr std::uintptr_t kStep = 1 << 20;

using Stretch = std::pair<std::uintptr_t, std::uintptr_t>;

// Free heap memory the start may be writing at the same moment (and the sanitizer keeps
// poisoned): the value read means nothing.
__attribute__((no_sanitize("address"))) void TouchPages(std::uintptr_t from, std::uintptr_t to,
                                                        std::uintptr_t page) {
  for (std::uintptr_t at = from; at < to; at += page) (void)*reinterpret_cast<const volatile char*>(at);
}

std::size_t MakePages(const std::vector<Stretch>& stretches, std::uintptr_t page) {
  std::size_t made = 0;
  for (const auto& [from, to] : stretches)
    for (std::uintptr_t step = from; step < to; step += kStep) {
      const std::uintptr_t end = std::min(to, step + kStep);
      // A kernel that cannot (before 5.14) leaves the pages to be faulted in as the start writes.
      if (::madvise(reinterpret_cast<void*>(step), end - step, MADV_POPULATE_WRITE) != 0) return made;
      TouchPages(step, end, page);
      made += end - step;
    }
  return made;
}

}  // namespace

StartHeap::StartHeap(std::size_t bytes) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  std::vector<void*> pieces;
  pieces.reserve(bytes / kPiece + 1);
  for (std::size_t held = 0; held < bytes; held += kPiece) {
    void* piece = std::malloc(kPiece);
    if (!piece) break;
    pieces.push_back(piece);
  }
  // Allocated after the pieces, it keeps them, once freed, from joining the heap's free top, which
  // the allocator would hand straight back to the system.
  fence_ = std::malloc(1);
  // The pieces' pages, in as few stretches as they lie in (one, as a rule).
  std::vector<Stretch> stretches;
  for (void* piece : pieces) {
    const auto from = (reinterpret_cast<std::uintptr_t>(piece) + page - 1) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(piece) + kPiece) & ~(page - 1);
    if (to <= from) continue;
    if (!stretches.empty() && from >= stretches.back().first && from <= stretches.back().second + page)
      stretches.back().second = std::max(stretches.back().second, to);
    else
      stretches.emplace_back(from, to);
  }
  // Free at once, for the start to allocate from while the pages are made; a page the start
  // reaches first is simply faulted in by it.
  for (void* piece : pieces) std::free(piece);
  maker_ = std::thread([this, page, stretches = std::move(stretches)] { made_ = MakePages(stretches, page); });
}

std::size_t StartHeap::Made() {
  if (maker_.joinable()) maker_.join();
  return made_;
}

StartHeap::~StartHeap() {
  if (maker_.joinable()) maker_.join();
  std::free(fence_);
  ::malloc_trim(0);
}

}  // namespace platform
