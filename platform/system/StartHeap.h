#pragma once
// The heap a start fills, made ahead on a thread of its own. Creating a program's windows writes
// megabytes of small objects one after another, and each new page of the heap costs a page fault
// the first time the allocator writes on it: on a virtual machine some microseconds even once the
// kernel has made the page, a large share of a start.
//
// A StartHeap takes a start's worth of heap from the allocator at once, as pieces it holds, and a
// thread of its own has the kernel make their pages and reads each page once, while the program
// goes on with its other work. The pieces are the maker's alone until HandOver: it stops the
// maker, waits for the piece in its hands and frees them all, so that the allocations after it
// take pages already made. Nothing the allocator has handed out to anyone else is touched, and the
// maker's reads end before the memory is given back.
//
// It is only a hint to the allocator: a start that needs more than the pieces grows the heap as
// before, and the pieces it leaves free go back to the system with the rest of the heap's free
// pages when the program trims it.
#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

class StartHeap {
 public:
  // Call it first thing, on the thread that will allocate what the pieces are for.
  explicit StartHeap(std::size_t bytes);
  // Hands over what is not yet handed over, and frees the fence that kept the freed pieces from
  // the heap's top (which the allocator would give back to the system at once).
  ~StartHeap();

  StartHeap(const StartHeap&) = delete;
  StartHeap& operator=(const StartHeap&) = delete;

  // Stops the maker, waits for the piece it is making, and frees the pieces for the calling
  // thread's allocations. The pages not made by then are faulted in as the program writes them.
  void HandOver();

  // Whether the maker has made every page it holds (or stopped); Made is final from then on.
  bool Finished() const;
  // Bytes whose pages were made ahead (0 where the kernel cannot make pages in bulk); known once
  // finished or handed over.
  std::size_t Made() const;

 private:
  // What the heap and its maker share. The maker's thread runs detached, keeping this alive to its
  // end: a program may end at any moment (its display gone) without joining it.
  struct Maker;

  std::vector<void*> pieces_;
  void* fence_ = nullptr;
  std::shared_ptr<Maker> maker_;
};

}  // namespace platform
