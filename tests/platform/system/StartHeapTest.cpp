#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/system/StartHeap.h"

namespace {

[[maybe_unused]] long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

[[maybe_unused]] long ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

TEST(StartHeap, AStartsSmallObjectsTakeNoPageFaultsAndWhatIsLeftGoesBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator does not grow the heap";
#else
  constexpr std::size_t kObject = 200, kUsed = 6u << 20;
  std::vector<std::unique_ptr<char[]>> objects;
  objects.reserve(kUsed / kObject);
  const long residentBefore = ResidentBytes();
  {
    platform::StartHeap heap(16u << 20);
    if (!heap.Made()) GTEST_SKIP() << "this kernel cannot make pages in bulk";
    const long faultsBefore = MinorFaults();
    for (std::size_t used = 0; used < kUsed; used += kObject) {
      objects.emplace_back(new char[kObject]);
      std::memset(objects.back().get(), 1, kObject);
    }
    // Page by page the six megabytes would take some 1,500 faults.
    EXPECT_LT(MinorFaults() - faultsBefore, 100);
  }
  // The ten megabytes the objects did not take are given back when it ends.
  EXPECT_LT(ResidentBytes() - residentBefore, static_cast<long>(kUsed + (3u << 20)));
#endif
}

}  // namespace
