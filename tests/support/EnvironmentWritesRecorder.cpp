// Linked into a build of the program for the test of its environment. The program's own setenv,
// unsetenv, putenv and clearenv, which the libraries in the process call in place of the C
// library's, pass each call on and first write a line to the file that VW_ENVIRONMENT_WRITES names:
// how many threads the process runs at that moment, the call, and the variable. A write while
// another thread runs may free the array that thread's getenv is walking.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The process's threads as the kernel counts them now; 0 where it does not say.
int Threads() {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char status[4096];
  const ssize_t n = ::read(fd, status, sizeof status - 1);
  ::close(fd);
  if (n <= 0) return 0;
  status[n] = '\0';
  const char* line = std::strstr(status, "\nThreads:");
  return line ? std::atoi(line + 9) : 0;
}

void Record(const char* call, const char* name, std::size_t nameLength) {
  // Read before the call passed on changes anything: the recorder's own file is named apart from
  // the environment it watches.
  static const char* const file = std::getenv("VW_ENVIRONMENT_WRITES");
  if (!file) return;
  char line[512];
  const int length = std::snprintf(line, sizeof line, "%d %s %.*s\n", Threads(), call,
                                   static_cast<int>(std::min<std::size_t>(nameLength, 200)), name ? name : "");
  const int fd = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const ssize_t written = ::write(fd, line, std::min(static_cast<std::size_t>(length), sizeof line - 1));
  (void)written;
  ::close(fd);
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int setenv(const char* name, const char* value, int overwrite) {
  Record("setenv", name, std::strlen(name));
  static const auto next = Next<int (*)(const char*, const char*, int)>("setenv");
  return next(name, value, overwrite);
}

int unsetenv(const char* name) {
  Record("unsetenv", name, std::strlen(name));
  static const auto next = Next<int (*)(const char*)>("unsetenv");
  return next(name);
}

int putenv(char* entry) {
  Record("putenv", entry, std::strcspn(entry, "="));
  static const auto next = Next<int (*)(char*)>("putenv");
  return next(entry);
}

int clearenv() {
  Record("clearenv", nullptr, 0);
  static const auto next = Next<int (*)()>("clearenv");
  return next();
}

}  // extern "C"
