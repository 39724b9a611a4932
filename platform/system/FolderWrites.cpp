#include "platform/system/FolderWrites.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/system/AtomicFile.h"
#include "platform/system/Sync.h"

namespace platform {
namespace {

// Writers in this process take turns, so two file objects writing at once cannot lose a key.
std::mutex& WriteMutex() {
  static std::mutex m;
  return m;
}

// Other processes writing the same file take turns too: an advisory lock on the file's folder
// (the file itself is replaced by every write, so a lock on it would not hold). Without a folder to
// lock, or on a file system without such locks, the write goes ahead unguarded.
std::string FolderOf(const std::string& file) {
  size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
}

int OpenFolder(const std::string& file) { return ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// Folders' locks this program holds through FolderLock: a folder's thread that finds its lock held
// while one is, is most likely held up by this program's own write, not another program's.
std::atomic<int> gFolderLocksHere{0};

// The folder's lock if it is free now. A save waits for a held one only on the thread below,
// never on its caller's: another program that stalls while it holds the lock must not hold the
// window.
class FolderLock {
 public:
  explicit FolderLock(const std::string& file) : fd_(OpenFolder(file)) {
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
      if (errno != EINTR) {
        busy_ = errno == EWOULDBLOCK;
        return;
      }
    held_ = true;
    gFolderLocksHere.fetch_add(1);
  }
  ~FolderLock() {
    if (held_) gFolderLocksHere.fetch_sub(1);
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Another process holds it.
  bool Busy() const { return busy_; }

 private:
  int fd_ = -1;
  bool busy_ = false, held_ = false;
};


// Files with saves kept until another program lets go of their folder's lock; every read asks,
// and nearly always finds none.
std::atomic<size_t> gKeptFiles{0};
// The thread that writes them has ended and waits to be joined.
std::atomic<bool> gWriterEnded{false};

// Applies writes to the file as it is now and replaces it once. The caller holds the writers'
// turn, and the folder's lock where one can be had.
bool Rewrite(const std::string& file, const ProfileWrites& writes) {
  std::optional<std::string> bytes = ReadWholeFile(file);
  if (!bytes && errno != ENOENT) return false;
  return WriteFileAtomically(file, ApplyProfileWrites(bytes, writes));
}

void Say(const std::string& line) { std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str()); }

// Interrupts a thread below where it waits in the lock, so that the exit can join it.
int WakeSignal() { return SIGRTMAX - 2; }
void Woken(int) {}

// A request to end (Ctrl+C, SIGTERM, the session's hangup) met while the exit waits for the lock or
// writes what is kept: what is kept is written at once instead of after the wait, and the process
// is not ended by the signal's default meanwhile, which would lose it. Set from a signal handler.
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
std::atomic<bool> gEndAsked{false};
// The handler each signal had before the exit held it, where that was a function, in the form it
// was installed with: the request is passed on to it as well, so that whoever hears the requests
// (the program's watch, which ends a process whose end is overdue) hears this one too, with what
// the kernel told of it. Nothing is passed on where the signal did its default before.
std::atomic<void (*)(int)> gHeldFrom[std::size(kEndSignals)] = {};
std::atomic<void (*)(int, siginfo_t*, void*)> gHeldFromWithInfo[std::size(kEndSignals)] = {};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<void (*)(int)>::is_always_lock_free &&
              std::atomic<void (*)(int, siginfo_t*, void*)>::is_always_lock_free);
void EndAsked(int signal, siginfo_t* info, void* context) {
  gEndAsked.store(true);
  for (size_t i = 0; i < std::size(kEndSignals); ++i) {
    if (kEndSignals[i] != signal) continue;
    if (void (*before)(int, siginfo_t*, void*) = gHeldFromWithInfo[i].load())
      before(signal, info, context);
    else if (void (*plain)(int) = gHeldFrom[i].load())
      plain(signal);
  }
}

// The exit's own handlers for the requests to end, from before its wait until its writes are
// done: one restored as soon as the wait ends would let the request that came next (a terminal's
// second hangup, a third Ctrl+C) kill the process halfway through them. An ignored signal stays
// ignored.
class EndRequestsHeld {
 public:
  EndRequestsHeld() {
    for (size_t i = 0; i < std::size(kEndSignals); ++i) {
      ::sigaction(kEndSignals[i], nullptr, &previous_[i]);
      if (previous_[i].sa_handler == SIG_IGN) continue;
      const bool withInfo = previous_[i].sa_flags & SA_SIGINFO;
      gHeldFromWithInfo[i] = withInfo ? previous_[i].sa_sigaction : nullptr;
      gHeldFrom[i] = !withInfo && previous_[i].sa_handler != SIG_DFL ? previous_[i].sa_handler : nullptr;
      struct sigaction action {};
      action.sa_sigaction = EndAsked;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESTART | SA_SIGINFO;
      replaced_[i] = ::sigaction(kEndSignals[i], &action, nullptr) == 0;
    }
  }
  ~EndRequestsHeld() {
    for (size_t i = 0; i < std::size(kEndSignals); ++i)
      if (replaced_[i]) ::sigaction(kEndSignals[i], &previous_[i], nullptr);
  }
  EndRequestsHeld(const EndRequestsHeld&) = delete;
  EndRequestsHeld& operator=(const EndRequestsHeld&) = delete;

 private:
  struct sigaction previous_[std::size(kEndSignals)] = {};
  bool replaced_[std::size(kEndSignals)] = {};
};

long long SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The end's waits for another program's lock, for a thread that must not wait on the end (the one
// that bounds it): those done, and the moment the one under way began (0: none).
std::atomic<long long> gOthersWaitedNs{0};
std::atomic<long long> gOthersWaitBeganNs{0};

// The end's wait for another program, counted from `Begin` to `End` (or its own end).
class WaitForAnotherProgram {
 public:
  WaitForAnotherProgram() = default;
  ~WaitForAnotherProgram() { End(); }
  WaitForAnotherProgram(const WaitForAnotherProgram&) = delete;
  WaitForAnotherProgram& operator=(const WaitForAnotherProgram&) = delete;

  void Begin() {
    if (beganNs_) return;
    beganNs_ = SteadyNs();
    gOthersWaitBeganNs.store(beganNs_);
  }
  void End() {
    if (!beganNs_) return;
    // Counted as done before it is no longer under way: a look in between counts it twice, never
    // not at all. The window between the two stores is too narrow for a test to place a look in: the
    // order rests on that reasoning, not on a test that shows it.
    gOthersWaitedNs.fetch_add(SteadyNs() - beganNs_);
    gOthersWaitBeganNs.store(0);
    beganNs_ = 0;
  }

 private:
  long long beganNs_ = 0;
};

// Saves that found the folder locked by another program, and saves of choices the program stores
// without waiting on the disk (`ProfileWritesUnwaited`). They are handed to a thread for their
// folder, which waits in that folder's lock as long as it takes (a waiter in the lock is woken as
// it comes free, where one looking now and then could miss it for as long as the other program
// writes), writes them under it, and ends once none is left; each folder has a thread of its own,
// so one whose lock stays held, or whose saves the disk refuses, holds up no other. The save waits
// for that a bounded time only; past it, it is told its writes are kept, and every read in this
// program sees them laid over the file as it stands until they land. Writing them without the lock
// instead would reopen what the lock is there for: the other program is most likely halfway through
// its own read, change and rename, and whichever rename came last would drop the other's keys. At
// the program's exit the threads get a little longer; what is still kept then is written without
// the lock: a key the other program might still overwrite is better than one certainly lost. Saves
// that come while the thread writes the file wait for its next rewrite, which lands them all at once:
// a choice passed over on the way to the next need never reach the disk.
class KeptWrites {
 public:
  struct Outcome {
    bool done = false, ok = false;
    int error = 0;
  };

  // How long the exit waits for the lock before it writes without it.
  static constexpr std::chrono::milliseconds kExitWait{1000};

  // Adds the writes behind those kept for the file: nothing when none are; null when they wait for
  // another program's lock, for the caller to be told they are kept; otherwise what to wait for,
  // as the folder's thread lands them with those before them. The caller holds the writers' turn,
  // so none land meanwhile.
  std::optional<std::shared_ptr<const Outcome>> AddIfKept(const std::string& file,
                                                          const ProfileWrites& writes) {
    std::lock_guard lock(mutex_);
    Entry* e = Find(file);
    if (!e) return std::nullopt;
    Append(*e, writes);
    // Added while the thread writes those before them, with the disk's flush let go: the outcome
    // of that rewrite is not theirs, but the next one's.
    if (e->landing && e->outcome == e->landing) e->outcome = std::make_shared<Outcome>();
    // Their folder's thread may not have begun when they were kept: it is tried again.
    if (!ended_) StartWriter(e->folder);
    if (e->behindLock || !WriterFor(e->folder)) {
      Promise(*e);
      return nullptr;
    }
    return e->outcome;
  }

  // Hands the writes of a choice stored without waiting to their folder's thread, behind any kept
  // for the file; false, with nothing kept, where the exit has passed or no thread can be begun (the
  // caller then writes them itself).
  bool Hand(const std::string& file, const ProfileWrites& writes) {
    std::lock_guard lock(mutex_);
    if (ended_) return false;
    if (Entry* e = Find(file)) {
      Append(*e, writes);
      e->promised = true;
      StartWriter(e->folder);
      return true;
    }
    const std::string folder = FolderOf(file);
    if (!StartWriter(folder)) return false;
    entries_.push_back(Entry{file, folder, std::make_shared<const ProfileWrites>(writes),
                             std::make_shared<Outcome>(), true, false, {}, false, false, nullptr});
    gKeptFiles.fetch_add(1);
    return true;
  }

  // Hands the writes to their folder's thread, to land once it has the lock: what to wait for, or
  // null once the exit has passed, with nobody left to write them (the caller writes them itself).
  // Where no thread can be begun they are kept all the same, and written by a thread begun at a
  // later read or save of the file, or at the exit. The caller holds the writers' turn.
  std::shared_ptr<const Outcome> Keep(const std::string& file, const ProfileWrites& writes) {
    std::lock_guard lock(mutex_);
    if (ended_) return nullptr;
    auto outcome = std::make_shared<Outcome>();
    entries_.push_back(Entry{file, FolderOf(file), std::make_shared<const ProfileWrites>(writes), outcome, false,
                             false, {}, false, false, nullptr});
    entries_.back().behindLock = true;
    gKeptFiles.fetch_add(1);
    StartWriter(entries_.back().folder);
    return outcome;
  }

  // Waits for kept writes to land, up to `wait` while they wait for another program's lock: their
  // outcome then (false with errno set where the file system refused them), or true once they are
  // kept, to land when they can. Without a thread to land them it does not wait.
  bool Wait(const std::string& file, const std::shared_ptr<const Outcome>& outcome, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    const std::string folder = FolderOf(file);
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!outcome->done && WriterFor(folder)) {
      const Entry* e = Find(file);
      if (!e) break;
      if (!e->behindLock)
        landed_.wait(lock);
      else if (landed_.wait_until(lock, until) == std::cv_status::timeout)
        break;
    }
    if (!outcome->done) {
      if (Entry* e = Find(file)) Promise(*e);  // not done, so still kept
      return true;
    }
    errno = outcome->error;
    return outcome->ok;
  }

  // The writes kept for the file, or null.
  std::shared_ptr<const ProfileWrites> Of(const std::string& file) {
    std::lock_guard lock(mutex_);
    Entry* e = Find(file);
    if (!e) return nullptr;
    // Kept without a thread to land them: one is tried again, so that they land once threads can be
    // begun rather than only at the exit.
    if (!ended_ && !WriterFor(e->folder)) StartWriter(e->folder);
    return e->writes;
  }

  // Waits up to `bound` until what the folders' threads are landing has landed, but what another
  // program's lock or a refusing disk holds up; false when some has not.
  bool Landed(std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    return landed_.wait_for(lock, bound, [&] {
      return std::none_of(entries_.begin(), entries_.end(),
                          [&](const Entry& e) { return !e.behindLock && !e.refused && WriterFor(e.folder); });
    });
  }

  // Joins the threads that have ended on their own: a process forked later (a test's writers) then
  // holds no thread it cannot join.
  void Reap() {
    std::vector<std::unique_ptr<Writer>> ended;
    {
      std::lock_guard lock(mutex_);
      if (owner_ != ::getpid()) return;
      gWriterEnded.store(false);
      for (auto it = writers_.begin(); it != writers_.end();)
        if ((*it)->running) {
          ++it;
        } else {
          ended.push_back(std::move(*it));
          it = writers_.erase(it);
        }
    }
    for (auto& w : ended)
      if (w->thread.joinable()) w->thread.join();
  }

  // At the program's exit, or where it ends without one (its display lost): gives the threads
  // `wait` more to land what waits for another program's lock, and as long as the disk takes to land
  // the rest, then stops and joins them, and writes what is left without waiting for the lock. A
  // request to end met meanwhile, or before (`Hurry`), cuts the wait short.
  void End(std::chrono::milliseconds wait) {
    std::lock_guard ending(endMutex_);
    std::unique_lock lock(mutex_);
    ended_ = true;
    Adopt();
    std::optional<EndRequestsHeld> held;
    if (!entries_.empty()) held.emplace();
    const auto until = std::chrono::steady_clock::now() + wait;
    // A thread that writes is let finish, with the choices added while it writes: written here
    // instead, they would hold the folder's lock through the disk's flush, which the thread lets go.
    // One held up (another program's lock, a disk that refuses) gets the `wait` alone.
    auto writing = [&] {
      return std::any_of(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return !e.behindLock && !e.refused && WriterFor(e.folder); });
    };
    auto landing = [&] {
      if (entries_.empty() || !AnyWriter() || gEndAsked.load()) return false;
      return std::chrono::steady_clock::now() < until || writing();
    };
    // While nothing of ours is being written, what is left waits on another program (its lock) or a
    // disk that refused: not the end's own time. A write under way is the disk's time already, and
    // counted once.
    WaitForAnotherProgram othersTime;
    while (landing()) {
      if (writing())
        othersTime.End();
      else
        othersTime.Begin();
      landed_.wait_for(lock, kEndLook);
    }
    othersTime.End();
    stopping_ = true;
    wake_.notify_all();
    // A signal sent just before a thread enters the lock is lost on it: sent again until the
    // thread has gone. Each unblocks it for itself, whatever mask it was begun with.
    while (AnyWriter()) {
      for (const auto& w : writers_)
        if (w->running && w->inLock) ::pthread_kill(w->thread.native_handle(), WakeSignal());
      landed_.wait_for(lock, kEndLook, [&] { return !AnyWriter(); });
    }
    std::vector<std::unique_ptr<Writer>> writers = std::move(writers_);
    writers_.clear();
    lock.unlock();
    for (auto& w : writers)
      if (w->thread.joinable()) w->thread.join();

    std::lock_guard turn(WriteMutex());
    lock.lock();
    for (const Entry& e : entries_) {
      // Under the folder's lock where it is free now, without it where it is not.
      FolderLock folderLock(e.file);
      const bool ok = Rewrite(e.file, *e.writes);
      const int error = errno;
      ForgetProfileReads(e.file);
      *e.outcome = Outcome{true, ok, error};
      if (!ok)
        Say("what was saved to " + e.file + " could not be written (" + std::strerror(error) + "); it is lost");
      else if (folderLock.Busy())
        Say("the settings folder stayed locked at the exit; what was saved to " + e.file +
            " was written without waiting for the other program");
    }
    gKeptFiles.fetch_sub(entries_.size());
    entries_.clear();
    landed_.notify_all();
  }

 private:
  static constexpr std::chrono::milliseconds kRetryRefused{1000};
  // How often the exit looks for a request to end, and resends the wake signal.
  static constexpr std::chrono::milliseconds kEndLook{10};

  struct Entry {
    std::string file, folder;
    std::shared_ptr<const ProfileWrites> writes;  // replaced, never changed, once shared
    std::shared_ptr<Outcome> outcome;                          // for the saves that still wait
    bool promised = false;  // a save was told its writes are kept: they must land
    bool refused = false;   // the last try to write them was refused, and is made again at `retryAt`
    std::chrono::steady_clock::time_point retryAt;
    bool behindLock = false;  // another program's lock on the folder held them up
    bool told = false;        // the saver was told so on stderr
    // The outcome of the rewrite under way, while the folder's thread makes one.
    std::shared_ptr<Outcome> landing;
  };

  // A folder's thread. Its record stays where it is until the thread has been joined.
  struct Writer {
    explicit Writer(std::string f) : folder(std::move(f)) {}
    const std::string folder;
    std::thread thread;
    bool running = true;
    std::atomic<bool> inLock{false};  // looked at by the exit without the mutex
  };

  Entry* Find(const std::string& file) {
    for (Entry& e : entries_)
      if (e.file == file) return &e;
    return nullptr;
  }

  Writer* WriterFor(const std::string& folder) {
    for (const auto& w : writers_)
      if (w->running && w->folder == folder) return w.get();
    return nullptr;
  }

  bool AnyWriter() const {
    return std::any_of(writers_.begin(), writers_.end(), [](const auto& w) { return w->running; });
  }

  static void Append(Entry& e, const ProfileWrites& writes) {
    auto more = std::make_shared<ProfileWrites>(*e.writes);
    more->insert(more->end(), writes.begin(), writes.end());
    e.writes = std::move(more);
  }

  // They must land; the saver is told once why they have not yet.
  void Promise(Entry& e) {
    e.promised = true;
    if (e.told || (!e.behindLock && WriterFor(e.folder))) return;
    e.told = true;
    if (!e.behindLock)
      Say("no thread could be begun to write " + e.file + " (" + std::strerror(startError_) +
          "); what was saved to it is kept, and written once one can be begun (tried again as it is read or saved) " +
          "or when the program ends");
    else if (WriterFor(e.folder))
      Say("the settings folder " + e.folder + " is locked by another program; what was saved to " + e.file +
          " is kept and written once it lets go");
    else
      Say("the settings folder " + e.folder + " is locked by another program, and no thread could be begun to wait " +
          "for it (" + std::strerror(startError_) + "); what was saved to " + e.file +
          " is kept, and written once one can be begun (tried again as it is read or saved) or when the program ends");
  }

  // A process forked from the one that began the threads has none: their handles are set aside,
  // never to be joined, and threads of its own are begun where they are needed.
  void Adopt() {
    if (owner_ == ::getpid()) return;
    for (auto& w : writers_)
      if (w->thread.joinable()) forkedAway_.push_back(std::move(w->thread));
    writers_.clear();
    owner_ = ::getpid();
  }

  // Begins the folder's thread unless one runs; false, with the reason kept for the saver's
  // message, when none can be begun (no room for its stack, the process's threads at their limit).
  bool StartWriter(const std::string& folder) {
    Adopt();
    if (WriterFor(folder)) {
      wake_.notify_all();
      return true;
    }
    static const bool handled = [] {
      struct sigaction action {};
      action.sa_handler = Woken;
      sigemptyset(&action.sa_mask);
      return ::sigaction(WakeSignal(), &action, nullptr) == 0;  // no SA_RESTART: the lock's wait ends
    }();
    (void)handled;
    // Recorded before it is begun: a thread begun first and then not recorded (no room for the
    // record) would be destroyed joinable, ending the process, with the thread left on freed memory.
    try {
      writers_.push_back(std::make_unique<Writer>(folder));
    } catch (const std::bad_alloc&) {
      startError_ = ENOMEM;
      return false;
    }
    Writer& w = *writers_.back();
    try {
      w.thread = std::thread([this, &w] { Run(w); });
      return true;
    } catch (const std::system_error& e) {
      startError_ = e.code().value();
    } catch (const std::bad_alloc&) {
      startError_ = ENOMEM;
    }
    writers_.pop_back();
    return false;
  }

  // Waits for the folder's lock (`fd`); false where the exit stopped the wait, its signal having
  // broken the call.
  bool LockUnlessStopped(int fd) const {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR)
      if (stopping_) return false;
    return true;
  }

  // Whether an entry is to be written now: it has not been refused, or its second has passed.
  static bool Due(const Entry& e, std::chrono::steady_clock::time_point now) { return !e.refused || e.retryAt <= now; }

  // Writes the file as Rewrite does, under the folder's lock (`fd`, held) and the writers' turn
  // (`turn`, held), but lets both go while the disk flushes the new text: a disk that stalls then
  // holds up no other program, nor a save of this one that finds the lock free. The file is looked
  // at again before the rename over it; where another writer has replaced it meanwhile, the write is
  // made again under the lock throughout. Both are held again on return, but where the exit stopped
  // the wait for the lock (`stopped`): the write is then left undone, for the exit to make.
  bool LandLettingTheLockGo(int fd, const std::string& file, const ProfileWrites& writes,
                            std::unique_lock<std::mutex>& turn, Writer& self, bool& stopped) {
    if (fd < 0) return Rewrite(file, writes);
    const std::optional<std::string> before = ReadWholeFile(file);
    if (!before && errno != ENOENT) return false;
    StagedReplacement staged;
    if (!staged.Write(file, ApplyProfileWrites(before, writes))) return false;
    turn.unlock();
    ::flock(fd, LOCK_UN);
    const bool flushed = staged.Flush();
    const int error = errno;
    self.inLock = true;
    stopped = !LockUnlessStopped(fd);
    self.inLock = false;
    if (stopped) {
      errno = ECANCELED;
      return false;
    }
    turn.lock();
    if (!flushed) {
      errno = error;
      return false;
    }
    const std::optional<std::string> now = ReadWholeFile(file);
    const bool unchanged = now ? before && *now == *before : errno == ENOENT && !before;
    return unchanged ? staged.Commit() : Rewrite(file, writes);
  }

  void Run(Writer& self) {
    NameThisThread("profile-write");
    // A mask the program was started with (inherited through exec) must not keep the exit's signal
    // from ending the wait in the lock.
    sigset_t wake;
    sigemptyset(&wake);
    sigaddset(&wake, WakeSignal());
    ::pthread_sigmask(SIG_UNBLOCK, &wake, nullptr);
    const std::string& folder = self.folder;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      // Nothing due: asleep until the first refusal's second has passed, or a save comes.
      auto now = std::chrono::steady_clock::now();
      std::optional<std::chrono::steady_clock::time_point> next;
      bool any = false, due = false;
      for (const Entry& e : entries_) {
        if (e.folder != folder) continue;
        any = true;
        if (Due(e, now))
          due = true;
        else if (!next || e.retryAt < *next)
          next = e.retryAt;
      }
      if (!any) break;
      if (!due) {
        wake_.wait_until(lock, *next);
        continue;
      }
      self.inLock = true;
      lock.unlock();
      const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      bool stopped = false;
      if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK && gFolderLocksHere.load() == 0) {
          // Another program holds it: what waits here is told so, and saves that wait for it wait
          // no longer than a save that finds it held.
          lock.lock();
          for (Entry& e : entries_)
            if (e.folder == folder && !e.behindLock) {
              e.behindLock = true;
              if (e.promised) Promise(e);
            }
          landed_.notify_all();
          lock.unlock();
        }
        stopped = !LockUnlessStopped(fd);
      }
      self.inLock = false;
      if (stopped) {
        ::close(fd);
        lock.lock();
        break;
      }
      {
        std::unique_lock turn(WriteMutex());
        lock.lock();
        now = std::chrono::steady_clock::now();
        std::vector<Entry> mine;
        for (Entry& e : entries_)
          if (e.folder == folder && Due(e, now)) {
            e.landing = e.outcome;
            mine.push_back(e);
          }
        lock.unlock();
        // Written with the lock held by the folder's descriptor, whatever thread holds it.
        for (Entry& e : mine) {
          const bool ok = LandLettingTheLockGo(fd, e.file, *e.writes, turn, self, stopped);
          const int error = errno;
          ForgetProfileReads(e.file);
          if (stopped) break;
          lock.lock();
          // Only this thread and the exit, after it, remove one; writes added to it meanwhile are
          // told by its size.
          Entry* kept = Find(e.file);
          if (!ok && kept->promised && !kept->refused)
            Say("what was saved to " + e.file + " could not be written (" + std::strerror(error) +
                "); it is tried again each second until the program ends");
          *e.outcome = Outcome{true, ok, error};
          kept->landing.reset();
          if ((ok || !kept->promised) && kept->writes->size() > e.writes->size()) {
            // Saves handed over while it wrote: kept for the next rewrite, which lands them at once.
            kept->writes = std::make_shared<const ProfileWrites>(
                kept->writes->begin() + static_cast<std::ptrdiff_t>(e.writes->size()), kept->writes->end());
            if (kept->outcome == e.outcome) kept->outcome = std::make_shared<Outcome>();
            kept->refused = false;
            kept->behindLock = kept->told = false;
          } else if (ok || !kept->promised) {
            std::erase_if(entries_, [&](const Entry& k) { return k.file == e.file; });
            gKeptFiles.fetch_sub(1);
          } else {
            // A refusal the file system may take back (a full disk may get room): tried again a
            // second later, with the saves added since, while reads go on seeing them.
            kept->refused = true;
            kept->retryAt = std::chrono::steady_clock::now() + kRetryRefused;
            if (kept->outcome == e.outcome) kept->outcome = std::make_shared<Outcome>();
          }
          lock.unlock();
        }
      }
      if (fd >= 0) ::close(fd);
      lock.lock();
      if (stopped) break;
      landed_.notify_all();
    }
    self.running = false;
    gWriterEnded.store(true);
    landed_.notify_all();
  }

  std::mutex endMutex_;  // one exit at a time: the program's, or an end without one
  std::mutex mutex_;     // taken after the writers' turn, never before it
  std::condition_variable landed_, wake_;
  std::vector<Entry> entries_;
  std::vector<std::unique_ptr<Writer>> writers_;
  std::vector<std::thread> forkedAway_;
  pid_t owner_ = ::getpid();
  int startError_ = 0;
  bool ended_ = false;
  std::atomic<bool> stopping_{false};  // looked at by the threads in the lock's wait, without the mutex
};

// Kept writes are written at the program's exit at the latest: this object is made with the first
// save kept, so it goes before anything made earlier.
struct EndAtExit {
  ~EndAtExit();
};

// Never destroyed: a write from another static's destructor still finds it.
KeptWrites& Kept() {
  static KeptWrites* kept = new KeptWrites;
  static EndAtExit endAtExit;
  return *kept;
}

EndAtExit::~EndAtExit() { Kept().End(KeptWrites::kExitWait); }

// How long a save waits for another program's lock, its file work included still answering
// within half a second.
constexpr std::chrono::milliseconds kLockWait{400};

}  // namespace

bool WriteToFolder(const std::string& file, const ProfileWrites& writes, bool unwaited) {
  std::optional<bool> written;
  std::shared_ptr<const KeptWrites::Outcome> kept;
  if (gWriterEnded.load()) Kept().Reap();
  // Without the writers' turn, which the folder's thread holds as long as the disk takes.
  if (unwaited && Kept().Hand(file, writes)) return true;
  {
    std::lock_guard lock(WriteMutex());
    // Behind writes already kept for the file, in order: without waiting again where they wait for
    // another program's lock, and as they land where they wait for the disk.
    std::optional<std::shared_ptr<const KeptWrites::Outcome>> behind;
    if (gKeptFiles.load() != 0 && (behind = Kept().AddIfKept(file, writes))) {
      if (*behind)
        kept = *behind;
      else
        written = true;
    } else if (FolderLock folderLock(file); !folderLock.Busy() || !(kept = Kept().Keep(file, writes))) {
      written = Rewrite(file, writes);
    }
  }
  // Without the writers' turn: the thread takes it to write.
  if (kept && !written) written = Kept().Wait(file, kept, kLockWait);
  const int saved = errno;
  ForgetProfileReads(file);
  errno = saved;
  return *written;
}

std::shared_ptr<const ProfileWrites> KeptWritesOf(const std::string& file) {
  if (gWriterEnded.load()) Kept().Reap();
  return gKeptFiles.load() == 0 ? nullptr : Kept().Of(file);
}

// Always the end, kept writes or none: a choice stored after it must not go to a thread begun then.
void WriteKeptProfiles() { Kept().End(KeptWrites::kExitWait); }

void HurryKeptProfiles() { gEndAsked.store(true); }

bool WaitForUnwaitedProfileWrites(std::chrono::milliseconds bound) {
  return gKeptFiles.load() == 0 || Kept().Landed(bound);
}

long long WaitedForOtherProgramsNs() {
  const long long began = gOthersWaitBeganNs.load();
  const long long under = began ? std::max(0LL, SteadyNs() - began) : 0;
  // Read after the one under way: a wait that ended meanwhile is in here.
  return under + gOthersWaitedNs.load();
}

}  // namespace platform
