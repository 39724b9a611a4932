// Preloaded into the real program by a test: once the file VW_FAIL_LINE_READS names exists, the
// serial service's reads of a terminal fail with EIO while its poll goes on working, as on a line
// that breaks under a read. The service then completes the pending read and the event wait one
// after the other; the receive thread wakes on the first and is let look at it alone, so the
// owner hears of the loss through the failed read, or not at all. Threads are told by name.
#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <pthread.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

namespace {

std::atomic<int> failed;  // a read was failed: its completion is the next to be told
std::atomic<int> armed;   // the read's completion was told: the service's next lock is held back
std::atomic<int> held;    // the service waits before it completes the event wait
std::atomic<int> looked;  // the receive thread has come out of its wait since

bool ThreadIs(const char* name) {
  char self[17] = {};
  prctl(PR_GET_NAME, self, 0, 0, 0);
  return strcmp(self, name) == 0;
}

bool Triggered() {
  const char* path = getenv("VW_FAIL_LINE_READS");
  return path && access(path, F_OK) == 0;
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* buffer, size_t count) {
  static ssize_t (*real)(int, void*, size_t);
  if (!real) real = reinterpret_cast<ssize_t (*)(int, void*, size_t)>(dlsym(RTLD_NEXT, "read"));
  if (isatty(fd) && ThreadIs("serial-port") && Triggered()) {
    failed = 1;
    errno = EIO;
    return -1;
  }
  return real(fd, buffer, count);
}

int pthread_cond_broadcast(pthread_cond_t* cond) {
  static int (*real)(pthread_cond_t*);
  if (!real) real = reinterpret_cast<int (*)(pthread_cond_t*)>(dlvsym(RTLD_NEXT, "pthread_cond_broadcast", "GLIBC_2.3.2"));
  if (!real) real = reinterpret_cast<int (*)(pthread_cond_t*)>(dlsym(RTLD_NEXT, "pthread_cond_broadcast"));
  if (failed.load() && ThreadIs("serial-port") && failed.exchange(0)) armed = 1;
  return real(cond);
}

// The broadcast is made under the objects' lock; the service's next lock, the one it takes to
// complete the event wait, comes after it let that go, so the receive thread can come out.
int pthread_mutex_lock(pthread_mutex_t* mutex) {
  static int (*real)(pthread_mutex_t*);
  if (!real) real = reinterpret_cast<int (*)(pthread_mutex_t*)>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
  if (held.load() && ThreadIs("serial-read")) looked = 1;
  if (armed.load() && ThreadIs("serial-port") && armed.exchange(0)) {
    held = 1;
    // Bounded, so a receive thread that never comes cannot hang the program.
    for (int i = 0; i < 5000 && !looked.load(); ++i) {
      struct timespec ms = {0, 1000000};
      nanosleep(&ms, nullptr);
    }
    held = 0;
  }
  return real(mutex);
}

}  // extern "C"
