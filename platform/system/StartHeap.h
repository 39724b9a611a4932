#pragma once
// The heap a start fills, made ahead on a thread of its own. Creating a program's windows writes
// megabytes of small objects one after another, and each new page of the heap costs a page fault
// the first time the allocator writes on it: on a virtual machine some microseconds even once the
// kernel has made the page, a large share of a start.
//
// A StartHeap takes a start's worth of heap from the allocator at once, as pieces it holds, and a
// thread of its own has the kernel make their pages, a piece after another, and reads each page
// once, while the program goes on with its work. A piece is the maker's alone until it is made;
// the program then frees it (HandOverMade, as often as it likes), so that its allocations take
// pages already made. Nothing the allocator has handed out to anyone else is touched, and the
// maker is done with a piece before the piece is given back.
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
  // Call it first thing, on the thread that will allocate what the pieces are for, and hand the
  // pieces over on that thread.
  explicit StartHeap(std::size_t bytes);
  // Hands over what is not yet handed over, and frees the fence that kept the freed pieces from
  // the heap's top (which the allocator would give back to the system at once).
  ~StartHeap();

  StartHeap(const StartHeap&) = delete;
  StartHeap& operator=(const StartHeap&) = delete;

  // Frees the pieces made by now (and not yet freed) for the calling thread's allocations; the
  // maker goes on with the rest.
  void HandOverMade();
  // Stops the maker, waits for the piece it is making, and frees every piece left. The pages not
  // made by then are faulted in as the program writes them.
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

  void Free(std::size_t upTo);

  std::vector<void*> pieces_;
  std::size_t given_ = 0;  // the pieces before it are freed
  void* fence_ = nullptr;
  std::shared_ptr<Maker> maker_;
};

}  // namespace platform
