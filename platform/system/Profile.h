#pragma once
// Profile files (INI files): sections of "key=value" lines, looked up key by key.
//
// Every read looks at the file as it is at that moment (unless a read scope below holds it) and
// every write lands at once (unless a write batch below gathers them, the writer does not wait on
// the disk, or another program holds the lock on the file's folder, below: such writes are read
// back at once in this program), so several readers and writers of one file always agree. A read
// parses the file again only when it changed since it was last parsed (its inode, size or times
// differ, or this process wrote it) or changed within the last two seconds, so reading many keys of
// a file at rest costs one parse. Section and key names compare
// without regard to case and surrounding blanks; values come back with surrounding blanks and one
// pair of enclosing quotes removed. On disk the text is GBK without a byte-order mark; in memory it
// is UTF-8. A missing file reads as empty and is created by the first write. A write rewrites the
// whole file into a temporary file beside it and renames that over the old one, so a crash leaves
// either the old or the new file, never a mixture; lines the write does not touch keep their bytes.
//
// How the writes land on disk (the folder's lock that programs sharing it take turns at, the writes
// kept behind another program's, those handed to the folder's thread and their end at the exit) is
// platform/system/FolderWrites.h's.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/Types.h"

namespace platform {

// The value of a key, or nothing when the file, the section or the key is missing.
std::optional<std::string> ReadProfileString(const std::string& file, std::string_view section, std::string_view key);
// Section names in file order.
std::vector<std::string> ReadProfileSectionNames(const std::string& file);
// Key names of a section in file order (a line without "=" counts as a key with an empty value).
std::vector<std::string> ReadProfileKeys(const std::string& file, std::string_view section);
// "key=value" for each key of a section, values as a read gives them.
std::vector<std::string> ReadProfileSection(const std::string& file, std::string_view section);

// Sets a key (creating file and section as needed); a null value deletes the key, a null key the
// whole section. Line breaks inside a value are written as blanks, since they would end the line;
// a key holding "=" or a line break, or a section name holding "]" or a line break, is refused.
// Returns false with the platform's last error when the file cannot be written; a write kept
// behind another program's lock answers true, and is told once on stderr.
bool WriteProfileString(const std::string& file, std::string_view section, const std::string* key, const std::string* value);

// For a handler that writes hundreds of keys in a row, where rewriting the file for each would
// freeze the window: while a batch lives, this thread's writes to its file are kept and land in
// one rewrite when it ends (applied in order to the file as it is then), and this thread's reads
// of the file see them at once. Other threads and processes see the file as it was until then, so
// a batch must not span anything that waits for them. A write that would fail on its own is still
// refused at once; a failing final rewrite is dropped, as a failing write is.
//
// A batch keeps its writes only when the code that made them ran to its end: one ended by an
// exception (destroyed while it unwinds) drops every write made since it began, so a handler that
// raises halfway stores none of its keys rather than the first half. Inside another batch on the
// same file, that is the writes since the inner one began; the outer one keeps the rest.
class ProfileWriteBatch {
 public:
  explicit ProfileWriteBatch(std::string file);
  // Ends the batch as Commit does, unless an exception ends it: then it writes nothing.
  ~ProfileWriteBatch();
  ProfileWriteBatch(const ProfileWriteBatch&) = delete;
  ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;

  // Ends the batch now: its writes land in one rewrite of the file. False when the file system
  // refused it, the file then being as it was; true when nothing was written or the batch lies
  // inside another on the same file (whose end decides). Later writes are no longer gathered.
  bool Commit();

  // The innermost live batch of this thread on `file`, or null.
  static ProfileWriteBatch* For(const std::string& file);

  struct State;
  State& Contents() { return *fState; }

 private:
  std::string fFile;
  std::unique_ptr<State> fState;
  ProfileWriteBatch* fOuter = nullptr;
  // The batch that gathers this one's writes (itself, or the outer one on the same file) and how
  // many it held when this one began: what an exception drops.
  ProfileWriteBatch* fGathering = nullptr;
  std::size_t fMark = 0;
  // Exceptions in flight when this one began: more at its end means one is ending it.
  int fUnwinding = 0;
  bool fActive = false;
  static thread_local ProfileWriteBatch* tCurrent;
};

// For a choice the program applies at once and stores without asking (a skin stepped through on
// its list, a check that takes effect as it is clicked): while a scope lives, this thread's writes
// to its file are handed to the file's folder thread, which writes them as kept writes are written,
// and return at once, never waiting on the disk; every read in this program sees them at once.
// Writes that come while the thread writes land together in its next rewrite, as their last. They
// are written however the program ends, as what is kept behind another program's lock is. Where no
// thread can be begun, or the exit has passed, a write lands at once as it would without the scope.
// A write that fails is tried again each second and told on stderr; a choice the operator confirms,
// whose failure must be told in the window, is no write for this.
class ProfileWritesUnwaited {
 public:
  explicit ProfileWritesUnwaited(std::string file);
  ~ProfileWritesUnwaited();
  ProfileWritesUnwaited(const ProfileWritesUnwaited&) = delete;
  ProfileWritesUnwaited& operator=(const ProfileWritesUnwaited&) = delete;

  // Whether a live scope of this thread covers `file`.
  static bool For(const std::string& file);

 private:
  std::string fFile;
  ProfileWritesUnwaited* fOuter = nullptr;
  static thread_local ProfileWritesUnwaited* tCurrent;
};

// For code that reads many keys in a row (a grid's paint, a model loaded key by key), where
// asking the file system for each read would dominate: while a scope lives, this thread's reads
// see each file as it stood at the scope's first read of it, looked at once. A write through this
// layer is still seen by the reads after it. Scopes nest; the outermost decides.
class ProfileReadScope {
 public:
  ProfileReadScope();
  ~ProfileReadScope();
  ProfileReadScope(const ProfileReadScope&) = delete;
  ProfileReadScope& operator=(const ProfileReadScope&) = delete;

  struct State;
  // The live scope of this thread, or null.
  static State* Current();

 private:
  std::unique_ptr<State> fState;
  static thread_local ProfileReadScope* tCurrent;
};

}  // namespace platform

namespace win {

// With a null section: the section names; with a null key: the key names of the section; each
// name followed by a NUL and the list by another. Otherwise the value or, when missing, the default
// without its trailing blanks. Text that does not fit is cut; the result counts the characters
// copied without the final NUL(s).
DWORD GetPrivateProfileString(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR buffer, DWORD size, LPCSTR fileName);
// A decimal number at the start of the value ("0x" for hexadecimal); the default when the key is
// missing, 0 when the value starts with no digit.
UINT GetPrivateProfileInt(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName);
DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR fileName);
// "key=value" entries of a section, each followed by a NUL, the list by another.
DWORD GetPrivateProfileSection(LPCSTR appName, LPSTR buffer, DWORD size, LPCSTR fileName);
// A null key deletes the section, a null string the key.
BOOL WritePrivateProfileString(LPCSTR appName, LPCSTR keyName, LPCSTR string, LPCSTR fileName);

}  // namespace win
