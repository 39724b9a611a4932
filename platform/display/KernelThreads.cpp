/*
 * Takes a thread's schedstat figures and its state letter from two /proc files, each opened, read
 * once and closed by the same helper.
 */
#include "platform/display/KernelThreads.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::quit {

ssize_t ReadSmall(const char* path, char* buf, std::size_t size) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  ssize_t n;
  // One byte is kept for the NUL, so a file longer than size - 1 is cut there without an error.
  do n = ::read(fd, buf, size - 1);
  while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n < 0) return -1;
  buf[n] = '\0';
  return n;
}

ThreadState ReadThread(const char* task) {
  ThreadState t;
  char path[128], buf[512];
  std::snprintf(path, sizeof path, "%s/schedstat", task);
  if (ReadSmall(path, buf, sizeof buf) <= 0 || !ParseSchedstat(buf, t)) return t;
  std::snprintf(path, sizeof path, "%s/stat", task);
  if (ReadSmall(path, buf, sizeof buf) <= 0) return t;
  // The name in parentheses may hold anything; the state follows the last parenthesis.
  const char* close = std::strrchr(buf, ')');
  if (!close || close[1] != ' ' || !close[2]) return t;
  t.state = close[2];
  // Set only once both files have been read, as the thread may end between them.
  t.ok = true;
  return t;
}

}  // namespace platform::quit
