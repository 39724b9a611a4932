#include "platform/system/StartHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// Below the size the allocator maps on its own (128 KiB at first), so the pieces come from the
// heap; large enough that writing their headers faults few pages.
constexpr std::size_t kPiece = 96 * 1024;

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
  for (void* piece : pieces) {
    const auto from = (reinterpret_cast<std::uintptr_t>(piece) + page - 1) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(piece) + kPiece) & ~(page - 1);
    if (to <= from) continue;
    // A kernel that cannot (before 5.14) leaves the pages to be faulted in as the start writes.
    if (::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) != 0) break;
    made_ += to - from;
  }
  for (void* piece : pieces) std::free(piece);
}

StartHeap::~StartHeap() {
  std::free(fence_);
  ::malloc_trim(0);
}

}  // namespace platform
