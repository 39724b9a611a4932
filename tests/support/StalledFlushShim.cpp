// Preloaded into the real program by a test: once the file VW_STALL_FLUSHES names exists, each
// flush of a file to the disk (fsync, fdatasync) takes VW_FLUSH_MS milliseconds before it is made,
// as on a slow USB stick, an SD card, a network share or a machine writing back gigabytes; with
// VW_FLUSH_MS=never it never returns, as on a disk that answers no more.
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <time.h>
#include <unistd.h>

namespace {

void Stall() {
  const char* armed = getenv("VW_STALL_FLUSHES");
  const char* ms = getenv("VW_FLUSH_MS");
  if (!armed || !ms || access(armed, F_OK) != 0) return;
  const bool never = strcmp(ms, "never") == 0;
  const long total = never ? 0 : strtol(ms, nullptr, 10);
  timespec left{total / 1000, total % 1000 * 1000000};
  const int saved = errno;
  if (never) {
    for (;;) {
      timespec hour{3600, 0};
      nanosleep(&hour, nullptr);
    }
  }
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
  errno = saved;
}

template <typename Call>
Call Next(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int fsync(int fd) {
  static const auto next = Next<int (*)(int)>("fsync");
  Stall();
  return next(fd);
}

int fdatasync(int fd) {
  static const auto next = Next<int (*)(int)>("fdatasync");
  Stall();
  return next(fd);
}

}  // extern "C"
