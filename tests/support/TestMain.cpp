#include <gtest/gtest.h>
#include <malloc.h>

#include <clocale>

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  // A test reads a window's or the screen's pixels into a buffer of the whole window, often one
  // pixel at a time, and frees it at once. Left to its defaults the allocator gives such a block
  // back to the kernel at each free (unmapped, or the heap's top trimmed) and takes fresh pages
  // for the next, each a page fault, which on a virtual machine costs as much as the test's own
  // work: one test took 4 s of faults for 0.3 s of reading. Kept, the pages serve the next
  // buffer. Only the test programs are set so; the programs they start keep the defaults. The
  // sanitizers' allocators take no such settings.
  ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
