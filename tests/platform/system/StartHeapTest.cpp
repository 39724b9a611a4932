#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/system/StartHeap.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizersAllocator = true;
#else
constexpr bool kSanitizersAllocator = false;
#endif

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The program's own allocations go on while the maker works on the pieces it holds: under the
// thread sanitizer this is where a read of memory the allocator had handed out would show.
TEST(StartHeap, SmallObjectsAfterTheHandOverTakeMadePagesAndTheMakerTouchesNothingElse) {
  constexpr std::size_t kObject = 200, kUsed = 6u << 20;
  std::vector<std::unique_ptr<char[]>> before, after;
  auto allocate = [](std::vector<std::unique_ptr<char[]>>& into, std::size_t bytes) {
    into.reserve(into.size() + bytes / kObject);
    for (std::size_t used = 0; used < bytes; used += kObject) {
      into.emplace_back(new char[kObject]);
      std::memset(into.back().get(), 1, kObject);
    }
  };
  platform::StartHeap heap(16u << 20);
  allocate(before, 1u << 20);
  for (int i = 0; i < 500 && !heap.Finished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  heap.HandOverMade();
  if (!heap.Made()) GTEST_SKIP() << "this kernel cannot make pages in bulk";
  if (kSanitizersAllocator) GTEST_SKIP() << "the sanitizer's allocator places objects its own way";
  ASSERT_TRUE(heap.Finished());
  const long faultsBefore = MinorFaults();
  allocate(after, kUsed);
  // Page by page the six megabytes would take some 1,500 faults.
  EXPECT_LT(MinorFaults() - faultsBefore, 100);
}

TEST(StartHeap, HandedOverAtOnceItWaitsOnlyForThePieceInTheMakersHands) {
  const auto start = std::chrono::steady_clock::now();
  platform::StartHeap heap(64u << 20);
  heap.HandOverMade();
  heap.HandOver();
  EXPECT_TRUE(heap.Finished());
  // Freed and handed over: the memory serves the program's allocations.
  std::vector<std::unique_ptr<char[]>> objects;
  for (int i = 0; i < 1000; ++i) objects.emplace_back(new char[1000]());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
