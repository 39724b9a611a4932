#pragma once
// The heap a start fills, made ahead of it. Creating a program's windows makes some ten megabytes
// of small objects one after another, and each new page of the heap costs a page fault of its own
// the first time the allocator writes on it: tens of microseconds where the machine is virtual,
// a fifth of a start. A StartHeap grows the heap by a start's worth at once and leaves it free for
// the start's allocations to take, while a thread of its own has the kernel make its pages in bulk
// (MADV_POPULATE_WRITE) and then reads one byte of each: where the hypervisor keeps page tables of
// its own, the program's first touch of a page costs some microseconds even once the kernel has
// made it, and taken there it is not taken by the allocator on the start's thread. A page the
// start reaches first is simply faulted in by it.
// It is only a hint to the allocator: whatever it holds is ordinary freed memory, so a start that
// needs more simply grows the heap as before, and one that needs less has the rest given back when
// the start ends.
#include <cstddef>
#include <thread>

namespace platform {

class StartHeap {
 public:
  // Call it first thing, before other threads allocate: the heap's growth must be the program's
  // own allocations and nothing else's.
  explicit StartHeap(std::size_t bytes);
  // Gives back to the system the heap's whole free pages (the part of the start's worth left
  // over, and what the start freed); the heap stays as the allocator manages it.
  ~StartHeap();

  StartHeap(const StartHeap&) = delete;
  StartHeap& operator=(const StartHeap&) = delete;

  // Bytes of the heap made ahead (0 where the kernel cannot make pages in bulk), once they are.
  std::size_t Made();

 private:
  void* fence_ = nullptr;
  std::size_t made_ = 0;
  std::thread maker_;
};

}  // namespace platform
