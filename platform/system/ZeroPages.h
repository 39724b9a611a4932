#pragma once
// Large pixel buffers straight from the kernel's zero pages: a page costs memory (and the time to
// fault it in) only when something is written on it, so a window's pixels that are made, or made
// anew at another size, but never drawn on hold nothing. Elements start as zero without being
// written: a vector of this allocator made with a count, or resized, is zero-filled already.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

template <class T>
class ZeroPageAllocator {
  static_assert(std::is_trivial_v<T>, "only plain values start as zero bytes");

 public:
  using value_type = T;
  ZeroPageAllocator() = default;
  template <class U>
  ZeroPageAllocator(const ZeroPageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    void* p = bytes >= kMapped ? ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                               : std::calloc(n ? n : 1, sizeof(T));
    if (p == MAP_FAILED || !p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) >= kMapped)
      ::munmap(p, n * sizeof(T));
    else
      std::free(p);
  }
  // Made without a value: the memory is zero already.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  friend bool operator==(const ZeroPageAllocator&, const ZeroPageAllocator&) { return true; }

 private:
  static constexpr std::size_t kMapped = 64 * 1024;
};

using ZeroPagePixels = std::vector<std::uint32_t, ZeroPageAllocator<std::uint32_t>>;

}  // namespace platform
