#pragma once
// Reading a whole file, and replacing one so that a crash at any moment leaves either the old or
// the new contents under its name.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Far above any file the program reads whole (a profile, a picture to copy).
inline constexpr long long kLargestFileRead = 64ll << 20;

// The file's bytes, or nothing when it cannot be read (errno tells why): also when it is no
// regular file (a FIFO, a device, a folder) or holds more than kLargestFileRead bytes.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Writes `bytes` to a temporary file in the same folder, flushes it to the disk and renames it
// over `path` (through a symbolic link to its target). An existing file keeps its permissions.
// Returns false with errno set when any step fails; the old file is then untouched.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// A replacement made in steps, for a writer that takes turns with other programs at reading the file
// and renaming over it but not at the flush in between, which a slow disk can make last: the
// temporary file made and written (`Write`), flushed (`Flush`), then renamed over the file
// (`Commit`). One that goes uncommitted removes its temporary file. It is a write under way from its
// `Write` to its end, counted and abandoned as WriteFileAtomically's are; each step answers false
// with errno set where it fails, and so does every step after one that failed.
class StagedReplacement {
 public:
  StagedReplacement();
  ~StagedReplacement();
  StagedReplacement(const StagedReplacement&) = delete;
  StagedReplacement& operator=(const StagedReplacement&) = delete;

  bool Write(const std::string& path, std::string_view bytes);
  bool Flush();
  bool Commit();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// Copies the bytes of `source` over `destination` through WriteFileAtomically, so a reader sees
// either the old file or the whole copy. Names are only names: nothing is interpreted by a shell.
// An empty or unreadable source does nothing and answers false; a source that is the destination
// itself (by device and inode) leaves the file as it is and answers true.
bool CopyFileReplacing(const std::string& source, const std::string& destination);

// For tests that stop a writer at a chosen moment: called as the write has found the writes not
// abandoned, before it makes its temporary file; with that file made and told to AbandonWrites,
// before the write looks again whether they were abandoned; with it half written; and with it
// complete but not yet renamed. Null removes the hook.
enum class AtomicWriteStage { Begun, Named, HalfWritten, Written };
void SetAtomicWriteStageHook(void (*hook)(AtomicWriteStage stage));

// How long, in all, writes through WriteFileAtomically have been under way in this process, those
// still under way counted up to now, in nanoseconds of the steady clock. A bound on how long the
// program may take to end leaves this time out: a disk that answers slowly is not a program that
// does not answer. Writes on several threads at once each count. Takes no lock, so that a thread
// that must not wait on the program's end can ask.
long long WritingNs();

// For a process about to end on the spot, its writes cut short: the temporary files of the writes
// still under way are removed, and every write from now on fails at once (ECANCELED), leaving none.
// Takes no lock.
void AbandonWrites();

// For tests that hold AbandonWrites at a chosen moment: called once it has read the name of a write's
// temporary file, before it looks again whether that file is still the write's. Null removes it.
void SetAbandonWritesHook(void (*hook)());

// Deletes the temporary files of `name` in `dir` that no write under way owns any more: those that
// writers killed mid-write (a SIGKILL, the kernel's out-of-memory kill, a power cut) left behind, in
// this process or any other. A write holds a lock on its temporary file for as long as the file is
// its own, so one found unlocked is nobody's; nothing but names of the temporary files' pattern is
// looked at. Every successful write does this for its file.
void RemoveStaleTemporaries(const std::string& dir, const std::string& name);

// The same for the file `path` names (through a symbolic link, its target's), for a program that
// begins to use the file.
void RemoveStaleTemporariesOf(const std::string& path);

}  // namespace platform
