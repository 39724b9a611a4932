#pragma once
// Threads as the kernel tells them in /proc, read with plain descriptors, never stdio: its open
// takes the lock of all streams, which the exit holds while it flushes them (into a pipe nobody
// reads, as long as that takes), and the end's watcher must read on meanwhile.
#include <sys/types.h>

#include <cstddef>

#include "platform/display/ProcessorWaits.h"

namespace platform::quit {

// Reads a small file of /proc into `buf` (NUL-terminated): its length, or -1.
ssize_t ReadSmall(const char* path, char* buf, std::size_t size);

// The thread whose folder is `task` (/proc/<pid>/task/<tid>) as the kernel tells it now; not ok
// where it has gone or tells nothing.
ThreadState ReadThread(const char* task);

}  // namespace platform::quit
