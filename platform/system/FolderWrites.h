#pragma once
// How a settings folder's files are written: every write of a profile file lands here, whatever its
// format, as a list of writes the format applies to the file's bytes.
//
// Programs sharing the file's folder take turns at that read, change and rename through a lock on
// the folder. A write waits at most 0.4 s for it: where another program holds it longer, the
// write is kept in this program (its reads see it at once, and later writes to the file queue
// behind it) and a thread for that folder writes it under the lock once the other program lets go
// (one the disk refuses, again a second later). Writes handed over not to be waited on (choices
// the program stores as they are made) go the same way, under the lock at once where it is free.
// The folder's thread holds the lock while it reads the file and renames over it, not while the
// disk flushes the new text in between: a disk that stalls holds up no other program, and a file
// replaced meanwhile is written again.
//
// At the program's exit, or an end without one, what is still kept gets a second more, cut short by
// a request to end, and a write under way as long as the disk takes; what is left is then written
// without the lock. How long the program may take over that is the end's watch's to bound, which
// abandons what is still on its way to the disk (platform/display/QuitSignals.h).
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One write as the caller gave it; a null key deletes the section, a null value the key.
struct ProfileWrite {
  std::string section;
  std::optional<std::string> key, value;
};
using ProfileWrites = std::vector<ProfileWrite>;

// What the file's format makes of its writes, defined with the format: the file's new text from its
// bytes as they stand (none: the file is missing) with the writes applied in order; and, once
// writes to `file` have landed, that this program's reads look at it afresh.
std::string ApplyProfileWrites(const std::optional<std::string>& bytes, const ProfileWrites& writes);
void ForgetProfileReads(const std::string& file);

// Lands writes to `file` in one rewrite: at once where its folder's lock is free and nothing is kept
// for the file; behind what is kept for it, in order; handed to the folder's thread where the caller
// does not wait on the disk (`unwaited`), answering at once. False with errno set where the file
// system refused them; a write kept behind another program's lock answers true, and is told once on
// stderr.
bool WriteToFolder(const std::string& file, const ProfileWrites& writes, bool unwaited);

// The writes kept for `file`, for reads to lay over it as it stands; null where none are, as nearly
// always. Taken before the file is read: writes that land in between are then both on disk and laid
// over it, which reads the same, where the other way round a read could see neither.
std::shared_ptr<const ProfileWrites> KeptWritesOf(const std::string& file);

// For a test that reads a file's bytes as another program would: waits up to `bound` until the
// writes handed to the folders' threads (`ProfileWritesUnwaited`) have landed, but those another
// program's lock or a disk that refuses them holds up; false when some have not.
bool WaitForUnwaitedProfileWrites(std::chrono::milliseconds bound);

// For a process that ends without its exit's handlers (its display lost): what is kept behind
// another program's lock is written now, as the exit would write it (a second more for the lock,
// then without it), and the folders' threads are joined. Writes after it are no longer kept.
void WriteKeptProfiles();

// A further request to end while the program is ending: the exit (or `WriteKeptProfiles`) no
// longer waits for another program's lock, now or when it comes, and writes what is kept at once
// without it. Holds for the rest of the process.
void HurryKeptProfiles();

// How long, in all, the program's end has waited for another program to let go of a settings
// folder's lock (the exit's bounded wait), a wait still under way counted up to now, in
// nanoseconds of the steady clock. A bound on how long the program may take to end leaves it out,
// as it leaves out the disk's time: it is another program's time, not this one's. Takes no lock.
long long WaitedForOtherProgramsNs();

}  // namespace platform
