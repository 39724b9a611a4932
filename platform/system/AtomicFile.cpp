#include "platform/system/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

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

namespace {

// Where a write of `path` puts its temporary file, and what it replaces: the target of a link, not
// the link itself.
struct Placing {
  std::string target, dir, name;
  bool exists = false;
  mode_t mode = 0644;
};

Placing PlacingOf(const std::string& path) {
  Placing p;
  p.target = path;
  char resolved[PATH_MAX];
  struct stat old {};
  p.exists = ::stat(path.c_str(), &old) == 0;
  if (p.exists && ::realpath(path.c_str(), resolved)) p.target = resolved;
  // mkstemp makes the file private; a new profile file gets the usual permissions instead.
  if (p.exists) p.mode = old.st_mode & 07777;
  p.dir = ".";
  const size_t slash = p.target.find_last_of('/');
  if (slash != std::string::npos) p.dir = slash == 0 ? "/" : p.target.substr(0, slash);
  p.name = slash == std::string::npos ? p.target : p.target.substr(slash + 1);
  return p;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

struct StagedReplacement::State {
  std::optional<UnderwayWrite> underway;
  Placing placing;
  std::string temporary;
  // The temporary file, written through the first; the second holds its lock until the file is
  // renamed into place or removed, whatever becomes of the first.
  int fd = -1, lockFd = -1;
  bool begun = false, failed = false, committed = false;

  // Gives the temporary file up: removed while it is still locked, so that it is never another's
  // by the time it goes.
  bool Fail(int error) {
    if (!temporary.empty() && !committed) ::unlink(temporary.c_str());
    temporary.clear();
    if (fd >= 0) ::close(fd);
    if (lockFd >= 0) ::close(lockFd);
    fd = lockFd = -1;
    failed = true;
    errno = error;
    return false;
  }
};

StagedReplacement::StagedReplacement() : state_(std::make_unique<State>()) {}

StagedReplacement::~StagedReplacement() {
  const int saved = errno;
  if (!state_->failed) state_->Fail(0);
  errno = saved;
}

bool StagedReplacement::Write(const std::string& path, std::string_view bytes) {
  State& s = *state_;
  if (s.begun || s.failed) return s.Fail(EINVAL);
  s.begun = true;
  s.placing = PlacingOf(path);
  s.underway.emplace();
  if (gAbandoned.load()) return s.Fail(ECANCELED);
  AtStage(AtomicWriteStage::Begun);
  // Locked as it is made; one that a cleaner took for a killed writer's in between (it found the
  // file unlocked and removed it) is made again.
  for (int tries = 0; s.lockFd < 0; ++tries) {
    std::string name = s.placing.dir + "/." + s.placing.name + ".XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return s.Fail(errno);
    struct stat made {}, named {};
    const bool mine = ::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &made) == 0 && ::stat(name.c_str(), &named) == 0 &&
                      SameFile(made, named);
    if (!mine) {
      const int error = errno;
      ::close(fd);
      if (tries == 3) return s.Fail(error ? error : EEXIST);
      continue;
    }
    s.temporary = name;
    s.lockFd = fd;
  }
  s.fd = ::dup(s.lockFd);
  if (s.fd < 0) return s.Fail(errno);
  s.underway->Temporary(s.temporary);
  AtStage(AtomicWriteStage::Named);
  if (gAbandoned.load()) return s.Fail(ECANCELED);
  // Written in two halves so that a test can stop the writer between them.
  const size_t half = bytes.size() / 2;
  if (::fchmod(s.fd, s.placing.mode) != 0 || !WriteAll(s.fd, bytes.substr(0, half))) return s.Fail(errno);
  AtStage(AtomicWriteStage::HalfWritten);
  if (!WriteAll(s.fd, bytes.substr(half))) return s.Fail(errno);
  return true;
}

bool StagedReplacement::Flush() {
  State& s = *state_;
  if (!s.begun || s.failed) return s.Fail(s.failed ? errno : EINVAL);
  if (::fsync(s.fd) != 0) return s.Fail(errno);
  AtStage(AtomicWriteStage::Written);
  return true;
}

bool StagedReplacement::Commit() {
  State& s = *state_;
  if (!s.begun || s.failed) return s.Fail(s.failed ? errno : EINVAL);
  // Closed before the rename, since a network file system tells a failed write only as it closes;
  // the lock stays with the other descriptor until the file is in place.
  const int fd = std::exchange(s.fd, -1);
  if (::close(fd) != 0) return s.Fail(errno);
  if (::rename(s.temporary.c_str(), s.placing.target.c_str()) != 0) return s.Fail(errno);
  s.committed = true;
  s.temporary.clear();
  ::close(std::exchange(s.lockFd, -1));
  // Make the rename itself durable.
  int dfd = ::open(s.placing.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  RemoveStaleTemporaries(s.placing.dir, s.placing.name);
  return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  StagedReplacement replacement;
  return replacement.Write(path, bytes) && replacement.Flush() && replacement.Commit();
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
  const std::string prefix = "." + name + ".";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0 ||
        !std::all_of(entry.end() - 6, entry.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
      continue;
    const std::string full = dir + "/" + entry;
    const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    // Removed only while it is locked here, and only where the name still names the file locked.
    struct stat locked {}, named {};
    if (::fstat(fd, &locked) == 0 && S_ISREG(locked.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(full.c_str(), &named) == 0 && SameFile(locked, named))
      ::unlink(full.c_str());
    ::close(fd);
  }
  ::closedir(d);
}

void RemoveStaleTemporariesOf(const std::string& path) {
  const Placing p = PlacingOf(path);
  RemoveStaleTemporaries(p.dir, p.name);
}

}  // namespace platform
