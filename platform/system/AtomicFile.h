#pragma once
// Reading a whole file, and replacing one so that a crash at any moment leaves either the old or
// the new contents under its name.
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

// Deletes the temporary files of `name` in `dir` that writers killed mid-write left behind (those
// untouched for over a minute). Every successful WriteFileAtomically does this for its file.
void RemoveStaleTemporaries(const std::string& dir, const std::string& name);

}  // namespace platform
