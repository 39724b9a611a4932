#include "platform/system/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace platform {

std::optional<std::string> ReadWholeFile(const std::string& path) {
  // Without waiting: a FIFO under the file's name would block the open until a writer came.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  // Only a regular file of a sane size: a FIFO or a device (a link to /dev/zero) may never end.
  struct stat st {};
  const int error = ::fstat(fd, &st) != 0       ? errno
                    : !S_ISREG(st.st_mode)       ? EINVAL
                    : st.st_size > kLargestFileRead ? EFBIG
                                                 : 0;
  if (error) {
    ::close(fd);
    errno = error;
    return std::nullopt;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string data;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int saved = errno;
      ::close(fd);
      errno = saved;
      return std::nullopt;
    }
    if (n == 0) break;
    // A file that grows while it is read is bounded all the same.
    if (data.size() + static_cast<size_t>(n) > static_cast<size_t>(kLargestFileRead)) {
      ::close(fd);
      errno = EFBIG;
      return std::nullopt;
    }
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

namespace {
// Set by a test while writes on other threads may look at them.
std::atomic<void (*)(AtomicWriteStage)> gStageHook{nullptr};
std::atomic<void (*)()> gAbandonHook{nullptr};

void AtStage(AtomicWriteStage stage) {
  if (auto* hook = gStageHook.load()) hook(stage);
}

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The writes under way, where a thread that must not wait on the program's end (the one that ends
// it on the spot) finds how long they have taken and their temporary files, without a lock: each
// place is claimed by one write at a time, and what it holds is read again after it was copied, a
// place reused meanwhile being told by its turn. More writes at once than places (never seen: the
// program writes on a few threads) go uncounted.
struct Underway {
  std::atomic<int> state{0};  // 0 free, 1 being claimed, 2 a write's
  std::atomic<unsigned long long> turn{0};
  std::atomic<long long> beganNs{0};
  std::atomic<bool> hasTemporary{false};
  std::atomic<char> temporary[PATH_MAX];
};
constexpr int kUnderwayPlaces = 32;
Underway gUnderway[kUnderwayPlaces];
std::atomic<long long> gWrittenNs{0};  // the time of the writes already done
std::atomic<bool> gAbandoned{false};

// One write's place among those under way, for as long as it lasts.
class UnderwayWrite {
 public:
  UnderwayWrite() {
    for (Underway& u : gUnderway) {
      int free = 0;
      if (!u.state.compare_exchange_strong(free, 1)) continue;
      u.turn.fetch_add(1);
      u.hasTemporary.store(false);
      u.beganNs.store(NowNs());
      u.state.store(2);
      place_ = &u;
      break;
    }
  }
  ~UnderwayWrite() {
    if (!place_) return;
    // Counted as done before it leaves its place: a look in between counts it twice, never not at all.
    gWrittenNs.fetch_add(NowNs() - place_->beganNs.load());
    place_->hasTemporary.store(false);
    place_->state.store(0);
  }
  UnderwayWrite(const UnderwayWrite&) = delete;
  UnderwayWrite& operator=(const UnderwayWrite&) = delete;

  // Where its temporary file is, for AbandonWrites. Told before the write looks whether the writes
  // were abandoned: a write AbandonWrites misses finds them abandoned and removes its file itself.
  void Temporary(const std::string& path) {
    if (place_ && path.size() < PATH_MAX) {
      for (size_t i = 0; i <= path.size(); ++i) place_->temporary[i].store(path.c_str()[i], std::memory_order_release);
      place_->hasTemporary.store(true);
    }
  }

 private:
  Underway* place_ = nullptr;
};

}  // namespace

long long WritingNs() {
  const long long now = NowNs();
  long long ns = 0;
  for (Underway& u : gUnderway)
    if (u.state.load() == 2) ns += std::max(0LL, now - u.beganNs.load());
  // Read after the places: a write that ended meanwhile is in here.
  return ns + gWrittenNs.load();
}

void AbandonWrites() {
  gAbandoned.store(true);
  for (Underway& u : gUnderway) {
    if (u.state.load() != 2 || !u.hasTemporary.load()) continue;
    const unsigned long long turn = u.turn.load();
    char path[PATH_MAX];
    // Each load an acquiring one, so that the turn is read again after the whole name.
    for (size_t i = 0; i < PATH_MAX; ++i)
      if ((path[i] = u.temporary[i].load(std::memory_order_acquire)) == '\0') break;
    path[PATH_MAX - 1] = '\0';
    if (auto* hook = gAbandonHook.load()) hook();
    if (u.turn.load() == turn && u.state.load() == 2 && u.hasTemporary.load()) ::unlink(path);
  }
}

void SetAtomicWriteStageHook(void (*hook)(AtomicWriteStage stage)) { gStageHook = hook; }

void SetAbandonWritesHook(void (*hook)()) { gAbandonHook = hook; }

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  // Replace the target of a link, not the link itself.
  std::string target = path;
  char resolved[PATH_MAX];
  struct stat old {};
  bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && ::realpath(path.c_str(), resolved)) target = resolved;

  std::string dir = ".";
  size_t slash = target.find_last_of('/');
  if (slash != std::string::npos) dir = slash == 0 ? "/" : target.substr(0, slash);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string tmp = dir + "/." + name + ".XXXXXX";
  UnderwayWrite underway;
  if (gAbandoned.load()) {
    errno = ECANCELED;
    return false;
  }
  AtStage(AtomicWriteStage::Begun);
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  underway.Temporary(tmp);
  AtStage(AtomicWriteStage::Named);
  if (gAbandoned.load()) {
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = ECANCELED;
    return false;
  }
  // mkstemp makes the file private; a new profile file gets the usual permissions instead.
  mode_t mode = exists ? (old.st_mode & 07777) : 0644;
  // Written in two halves so that a test can stop the writer between them.
  const size_t half = bytes.size() / 2;
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes.substr(0, half));
  if (ok) AtStage(AtomicWriteStage::HalfWritten);
  ok = ok && WriteAll(fd, bytes.substr(half)) && ::fsync(fd) == 0;
  if (ok) AtStage(AtomicWriteStage::Written);
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    errno = saved;
    return false;
  }
  // Make the rename itself durable.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  RemoveStaleTemporaries(dir, name);
  return true;
}

bool CopyFileReplacing(const std::string& source, const std::string& destination) {
  if (source.empty()) return false;
  struct stat from {}, to {};
  if (::stat(source.c_str(), &from) != 0) return false;
  if (::stat(destination.c_str(), &to) == 0 && from.st_dev == to.st_dev && from.st_ino == to.st_ino) return true;
  std::optional<std::string> bytes = ReadWholeFile(source);
  return bytes && WriteFileAtomically(destination, *bytes);
}

void RemoveStaleTemporaries(const std::string& dir, const std::string& name) {
  // A writer that died mid-write leaves its temporary file behind. One that has not changed for a
  // minute belongs to no living writer (a write takes milliseconds), so it can go.
  const std::string prefix = "." + name + ".";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  time_t now = ::time(nullptr);
  while (dirent* e = ::readdir(d)) {
    std::string entry = e->d_name;
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) continue;
    std::string full = dir + "/" + entry;
    struct stat st {};
    if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > 60) ::unlink(full.c_str());
  }
  ::closedir(d);
}

}  // namespace platform
