#include "platform/system/Profile.h"

#include <fcntl.h>
#include <locale.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/system/AtomicFile.h"
#include "platform/system/CodePage.h"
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

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

locale_t CaseLocale() {
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  }();
  return loc;
}

// Next code point of UTF-8 text, malformed bytes one by one.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  if (i + static_cast<size_t>(len) > s.size()) len = 1;
  char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
  i += static_cast<size_t>(len);
  return c;
}

bool SameName(std::string_view a, std::string_view b) {
  a = TrimView(a);
  b = TrimView(b);
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t x = NextCodePoint(a, i), y = NextCodePoint(b, j);
    if (x == y) continue;
    if (towlower_l(static_cast<wint_t>(x), CaseLocale()) != towlower_l(static_cast<wint_t>(y), CaseLocale())) return false;
  }
  return i == a.size() && j == b.size();
}

enum class LineKind { Other, Section, Key };

enum class LineEnd : std::uint8_t { None, Lf, CrLf, Cr };

std::string_view EndBytes(LineEnd e) {
  switch (e) {
    case LineEnd::Lf: return "\n";
    case LineEnd::CrLf: return "\r\n";
    case LineEnd::Cr: return "\r";
    case LineEnd::None: break;
  }
  return {};
}

// One line of the file: where its bytes as stored lie in the file's text (kept for lines a write
// does not touch), and what it means, decoded to UTF-8: where its name and value lie, in its bytes
// or, where they are not plain bytes of them (a line in GBK, a line a write made), in the decoded
// text after them. A configuration holds thousands of short lines; a string of its own for each
// took twice the room of the file's text and its places together.
struct Line {
  std::uint32_t rawAt = 0, rawSize = 0, nameAt = 0, nameSize = 0, valueAt = 0, valueSize = 0;
  LineKind kind = LineKind::Other;
  LineEnd eol = LineEnd::None;  // None only on the last line
  bool hasEquals = false;
};

struct ProfileFile {
  // The bytes the file was read from, then the decoded text of its lines that need one and the
  // text of the lines writes made. A line a write replaces leaves its text behind until the parse
  // goes; a parse lives for one write, or for a batch of them.
  std::string text;
  std::uint32_t readSize = 0;  // the bytes read, at the start of the text
  std::vector<Line> lines;

  std::string_view Read() const { return std::string_view(text).substr(0, readSize); }
  std::string_view Raw(const Line& l) const { return std::string_view(text).substr(l.rawAt, l.rawSize); }
  std::string_view Name(const Line& l) const { return std::string_view(text).substr(l.nameAt, l.nameSize); }
  // The raw value text after "=", UTF-8.
  std::string_view Value(const Line& l) const { return std::string_view(text).substr(l.valueAt, l.valueSize); }

  // A line made by a write: its stored bytes, and its name and value as they were given (which may
  // lie in this file's own text: the three are joined before the text grows).
  void Set(Line& l, std::string_view raw, std::string_view name, std::string_view value) {
    std::string joined;
    joined.reserve(raw.size() + name.size() + value.size());
    joined.append(raw).append(name).append(value);
    const auto at = static_cast<std::uint32_t>(text.size());
    l.rawAt = at;
    l.rawSize = static_cast<std::uint32_t>(raw.size());
    l.nameAt = at + l.rawSize;
    l.nameSize = static_cast<std::uint32_t>(name.size());
    l.valueAt = l.nameAt + l.nameSize;
    l.valueSize = static_cast<std::uint32_t>(value.size());
    text += joined;
  }
};

ProfileFile Parse(const std::string& bytes) {
  ProfileFile f;
  f.text = bytes;
  f.readSize = static_cast<std::uint32_t>(bytes.size());
  f.lines.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  size_t pos = 0;
  bool inSection = false;
  while (pos < bytes.size()) {
    size_t nl = bytes.find('\n', pos);
    Line line;
    std::string_view raw(bytes);
    if (nl == std::string::npos) {
      raw = raw.substr(pos);
      pos = bytes.size();
    } else {
      raw = raw.substr(pos, nl - pos);
      line.eol = LineEnd::Lf;
      pos = nl + 1;
    }
    if (!raw.empty() && raw.back() == '\r') {
      raw.remove_suffix(1);
      line.eol = line.eol == LineEnd::Lf ? LineEnd::CrLf : LineEnd::Cr;
    }
    // GBK trail bytes include '[' and ']' but never '=' or a line break; decoding first keeps a
    // Chinese section name from ending early.
    bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    line.rawAt = static_cast<std::uint32_t>(raw.data() - bytes.data());
    line.rawSize = static_cast<std::uint32_t>(raw.size());
    std::string_view t;
    if (ascii) {
      t = f.Raw(line);
    } else {
      const size_t decodedAt = f.text.size();
      f.text += GbkToUtf8(raw);
      t = std::string_view(f.text).substr(decodedAt);
    }
    t = TrimView(t);
    const std::string_view all(f.text);
    auto place = [&](std::string_view part, std::uint32_t& at, std::uint32_t& size) {
      at = static_cast<std::uint32_t>(part.data() - all.data());
      size = static_cast<std::uint32_t>(part.size());
    };
    if (!t.empty() && t.front() == '[') {
      size_t close = t.find(']');
      line.kind = LineKind::Section;
      place(TrimView(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)), line.nameAt,
            line.nameSize);
      inSection = true;
    } else if (inSection && !t.empty() && t.front() != ';') {
      line.kind = LineKind::Key;
      size_t eq = t.find('=');
      line.hasEquals = eq != std::string_view::npos;
      place(TrimView(t.substr(0, eq)), line.nameAt, line.nameSize);
      if (line.hasEquals) place(t.substr(eq + 1), line.valueAt, line.valueSize);
    }
    f.lines.push_back(std::move(line));
  }
  f.text.shrink_to_fit();
  return f;
}

// Index range [begin, end) of a section's body (after its header), or nothing.
struct SectionRange {
  size_t header, begin, end;
};

std::optional<SectionRange> FindSection(const ProfileFile& f, std::string_view section) {
  for (size_t i = 0; i < f.lines.size(); ++i) {
    if (f.lines[i].kind != LineKind::Section || !SameName(f.Name(f.lines[i]), section)) continue;
    size_t j = i + 1;
    while (j < f.lines.size() && f.lines[j].kind != LineKind::Section) ++j;
    return SectionRange{i, i + 1, j};
  }
  return std::nullopt;
}

std::optional<size_t> FindKey(const ProfileFile& f, const SectionRange& r, std::string_view key) {
  for (size_t i = r.begin; i < r.end; ++i)
    if (f.lines[i].kind == LineKind::Key && SameName(f.Name(f.lines[i]), key)) return i;
  return std::nullopt;
}

// A name as lookups compare it: without its surrounding blanks, each character in lower case. Two
// names compare equal exactly when their folded forms are the same bytes.
std::string Folded(std::string_view name) {
  name = TrimView(name);
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();)
    AppendUtf8(out, static_cast<char32_t>(towlower_l(static_cast<wint_t>(NextCodePoint(name, i)), CaseLocale())));
  return out;
}

// A parsed file with what its lookups need: the first section of each name, and each key of those
// sections by section and key name (the first of a name, as FindSection and FindKey find them).
// The keys are a table of line numbers by hash: a configuration holds thousands of keys, read all
// through the program's life, and a map node with its name string took some 80 bytes a key where a
// slot takes 8.
struct IndexedFile {
  ProfileFile file;
  std::unordered_map<std::string, SectionRange> sections;

  explicit IndexedFile(ProfileFile parsed) : file(std::move(parsed)) {
    const std::vector<Line>& lines = file.lines;
    size_t keys = 0;
    for (const Line& l : lines) keys += l.kind == LineKind::Key;
    size_t size = 16;
    while (size < keys * 2) size *= 2;
    slots_.assign(size, Slot{});
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].kind != LineKind::Section) continue;
      size_t end = i + 1;
      while (end < lines.size() && lines[end].kind != LineKind::Section) ++end;
      std::string section = Folded(file.Name(lines[i]));
      if (sections.emplace(section, SectionRange{i, i + 1, end}).second)
        for (size_t k = i + 1; k < end; ++k)
          if (lines[k].kind == LineKind::Key) Insert(section, static_cast<std::uint32_t>(k), i + 1);
      i = end - 1;
    }
  }
  const SectionRange* FindSection(std::string_view section) const {
    auto it = sections.find(Folded(section));
    return it == sections.end() ? nullptr : &it->second;
  }
  // The line of a key of the first section of its name, by the folded names.
  const Line* FindKey(const std::string& foldedSection, const std::string& foldedKey) const {
    auto range = sections.find(foldedSection);
    if (range == sections.end()) return nullptr;
    const std::uint32_t hash = KeyHash(foldedSection, foldedKey);
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask; slots_[at].line != kFree; at = (at + 1) & mask) {
      const Slot& s = slots_[at];
      if (s.hash == hash && s.line >= range->second.begin && s.line < range->second.end &&
          Folded(file.Name(file.lines[s.line])) == foldedKey)
        return &file.lines[s.line];
    }
    return nullptr;
  }

 private:
  static constexpr std::uint32_t kFree = ~std::uint32_t{0};
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t line = kFree;
  };
  static std::uint32_t KeyHash(std::string_view section, std::string_view key) {
    const size_t h = std::hash<std::string_view>{}(section) * 31 + std::hash<std::string_view>{}(key);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
  }
  // A key of the section whose body begins at `begin`; the first line of a name keeps its slot, as
  // FindKey finds it.
  void Insert(const std::string& section, std::uint32_t line, size_t begin) {
    const std::string key = Folded(file.Name(file.lines[line]));
    const std::uint32_t hash = KeyHash(section, key);
    const size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    for (; slots_[at].line != kFree; at = (at + 1) & mask)
      if (slots_[at].hash == hash && slots_[at].line >= begin && Folded(file.Name(file.lines[slots_[at].line])) == key)
        return;
    slots_[at] = Slot{hash, line};
  }
  std::vector<Slot> slots_;
};

// Which file a path names and how it last changed. A file changed in any way through its path, in
// place or replaced, has another identity: its size, times or inode differ.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};
  bool operator==(const FileIdentity& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

std::optional<FileIdentity> IdentityOf(const std::string& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// Whether a file's content changed so long ago that a change now would give it another time. File
// times tick coarsely (milliseconds on Linux's own file systems, two seconds on FAT), so a file
// written in the same tick as it was read could change again without its identity showing it.
bool Settled(const FileIdentity& id) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  auto ms = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000; };
  return ms(now) - ms(id.modified) > 2000;
}

// The files read lately, parsed. The consoles read one key at a time, a grid repaint hundreds of
// them, and parsing the whole file for each would dominate. Every read still sees the file as it
// is: it asks the file system for the file's identity, and a file whose identity changed, or that
// changed within the last moments (when its identity may not show a further change), is read
// again. Its bytes then decide: the same bytes keep their parse, so a repaint right after a write
// reads the file 225 times but parses it once. Every write through this layer forgets the file.
class ReadCache {
 public:
  std::shared_ptr<const IndexedFile> Get(const std::string& file) {
    std::optional<FileIdentity> id = IdentityOf(file);
    if (!id) {
      Forget(file);
      return nullptr;
    }
    const bool settled = Settled(*id);
    {
      std::lock_guard lock(mutex_);
      if (Entry* e = Find(file); e && e->trusted && e->id == *id) return e->parsed;
    }
    // Read after the identity was taken: a change in between only makes the next read look again.
    std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes) return nullptr;
    std::lock_guard lock(mutex_);
    if (Entry* e = Find(file); e && e->parsed->file.Read() == *bytes) {
      e->id = *id;
      // Bytes read once the file had settled stay right for as long as its identity does.
      e->trusted = settled;
      return e->parsed;
    }
    auto parsed = std::make_shared<const IndexedFile>(Parse(*bytes));
    std::erase_if(entries_, [&](const Entry& e) { return e.file == file; });
    entries_.insert(entries_.begin(), Entry{file, *id, parsed, settled});
    if (entries_.size() > kEntries) entries_.pop_back();
    return parsed;
  }
  void Forget(const std::string& file) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.file == file; });
  }

 private:
  static constexpr size_t kEntries = 8;
  struct Entry {
    std::string file;
    FileIdentity id;
    std::shared_ptr<const IndexedFile> parsed;  // with the bytes it was read from
    bool trusted = false;  // its identity alone answers for its bytes
  };
  // The file's entry, moved to the front as the latest read.
  Entry* Find(const std::string& file) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->file == file) {
        std::rotate(entries_.begin(), it, it + 1);
        return &entries_.front();
      }
    return nullptr;
  }
  std::mutex mutex_;
  std::vector<Entry> entries_;  // the latest read first
};

// Never destroyed: a profile read from another static's destructor still finds it.
ReadCache& Cache() {
  static ReadCache* cache = new ReadCache;
  return *cache;
}

// Files with saves kept until another program lets go of their folder's lock; every read asks,
// and nearly always finds none.
std::atomic<size_t> gKeptFiles{0};
// The thread that writes them has ended and waits to be joined.
std::atomic<bool> gWriterEnded{false};

// The file as this program's reads see it: as it stands, with any saves kept for it.
std::shared_ptr<const IndexedFile> Stored(const std::string& file);

std::string CleanValue(std::string_view v) {
  v = TrimView(v);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return std::string(v);
}

std::string Serialize(const ProfileFile& f) {
  std::string out;
  for (const Line& l : f.lines) {
    out += f.Raw(l);
    out += EndBytes(l.eol);
  }
  return out;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

// The files a read scope has looked at, as they stood then (null for a missing file).
struct ProfileReadScope::State {
  std::vector<std::pair<std::string, std::shared_ptr<const IndexedFile>>> seen;

  std::shared_ptr<const IndexedFile> Get(const std::string& file) {
    for (const auto& [name, parsed] : seen)
      if (name == file) return parsed;
    std::shared_ptr<const IndexedFile> parsed = Stored(file);
    seen.emplace_back(file, parsed);
    return parsed;
  }
  void Forget(const std::string& file) {
    std::erase_if(seen, [&](const auto& s) { return s.first == file; });
  }
};

thread_local ProfileReadScope* ProfileReadScope::tCurrent = nullptr;

// Every paint opens a scope, and most read no profile: the state is made at the first read.
ProfileReadScope::ProfileReadScope() {
  if (!tCurrent) tCurrent = this;
}

ProfileReadScope::~ProfileReadScope() {
  if (tCurrent == this) tCurrent = nullptr;
}

ProfileReadScope::State* ProfileReadScope::Current() {
  if (!tCurrent) return nullptr;
  if (!tCurrent->fState) tCurrent->fState = std::make_unique<State>();
  return tCurrent->fState.get();
}

namespace {

// One write as the caller gave it; a null key deletes the section, a null value the key.
struct ProfileWrite {
  std::string section;
  std::optional<std::string> key, value;
};

bool IsWritable(const ProfileWrite& w) {
  return !HasLineBreak(w.section) && w.section.find(']') == std::string::npos &&
         !(w.key && (HasLineBreak(*w.key) || w.key->find('=') != std::string::npos || TrimView(*w.key).empty()));
}

// Applies a write to a parsed file, keeping the decoded fields of the lines it makes or changes in
// step with their bytes, so that further writes and reads of the same parsed file find them.
void Apply(ProfileFile& f, const ProfileWrite& w) {
  std::optional<SectionRange> r = FindSection(f, w.section);
  if (!w.key) {
    if (!r) return;
    f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(r->header), f.lines.begin() + static_cast<std::ptrdiff_t>(r->end));
    return;
  }
  if (!w.value) {
    if (!r) return;
    std::optional<size_t> k = FindKey(f, *r, *w.key);
    if (k) f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(*k));
    return;
  }
  std::string v = *w.value;
  std::replace(v.begin(), v.end(), '\r', ' ');
  std::replace(v.begin(), v.end(), '\n', ' ');
  const std::string gbkValue = Utf8ToGbk(v);
  // A new line takes the file's own line break.
  LineEnd eol = LineEnd::CrLf;
  for (const Line& l : f.lines)
    if (l.eol != LineEnd::None) {
      eol = l.eol;
      break;
    }
  // Only the last line can lack a line break; it gets one when a line is added after it, and a
  // rewrite elsewhere leaves the file's end as it was.
  auto endLineBefore = [&](size_t at) {
    if (at > 0 && f.lines[at - 1].eol == LineEnd::None) f.lines[at - 1].eol = eol;
  };
  std::optional<size_t> k = r ? FindKey(f, *r, *w.key) : std::nullopt;
  if (k) {
    Line& l = f.lines[*k];
    const std::string_view raw = f.Raw(l);
    f.Set(l, std::string(raw.substr(0, raw.find('='))) + "=" + gbkValue, f.Name(l), v);
    l.hasEquals = true;
    return;
  }
  Line nl;
  f.Set(nl, Utf8ToGbk(*w.key) + "=" + gbkValue, TrimView(*w.key), v);
  nl.eol = eol;
  nl.kind = LineKind::Key;
  nl.hasEquals = true;
  if (r) {
    // After the section's last non-blank line, so blank lines keep separating sections.
    size_t at = r->end;
    while (at > r->begin && TrimView(f.Raw(f.lines[at - 1])).empty()) --at;
    endLineBefore(at);
    f.lines.insert(f.lines.begin() + static_cast<std::ptrdiff_t>(at), nl);
  } else {
    endLineBefore(f.lines.size());
    Line header;
    f.Set(header, "[" + Utf8ToGbk(w.section) + "]", TrimView(w.section), {});
    header.eol = eol;
    header.kind = LineKind::Section;
    f.lines.push_back(header);
    f.lines.push_back(nl);
  }
}

// Applies writes to the file as it is now and replaces it once. The caller holds the writers'
// turn, and the folder's lock where one can be had.
bool Rewrite(const std::string& file, const std::vector<ProfileWrite>& writes) {
  ProfileFile f;
  if (std::optional<std::string> bytes = ReadWholeFile(file)) {
    f = Parse(*bytes);
  } else if (errno != ENOENT) {
    return false;
  }
  for (const ProfileWrite& w : writes) Apply(f, w);
  return WriteFileAtomically(file, Serialize(f));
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
    // not at all.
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
                                                          const std::vector<ProfileWrite>& writes) {
    std::lock_guard lock(mutex_);
    Entry* e = Find(file);
    if (!e) return std::nullopt;
    Append(*e, writes);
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
  bool Hand(const std::string& file, const std::vector<ProfileWrite>& writes) {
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
    entries_.push_back(Entry{file, folder, std::make_shared<const std::vector<ProfileWrite>>(writes),
                             std::make_shared<Outcome>(), nullptr, nullptr, true, false, {}});
    gKeptFiles.fetch_add(1);
    return true;
  }

  // Hands the writes to their folder's thread, to land once it has the lock: what to wait for, or
  // null once the exit has passed, with nobody left to write them (the caller writes them itself).
  // Where no thread can be begun they are kept all the same, and written by a thread begun at a
  // later read or save of the file, or at the exit. The caller holds the writers' turn.
  std::shared_ptr<const Outcome> Keep(const std::string& file, const std::vector<ProfileWrite>& writes) {
    std::lock_guard lock(mutex_);
    if (ended_) return nullptr;
    auto outcome = std::make_shared<Outcome>();
    entries_.push_back(Entry{file, FolderOf(file), std::make_shared<const std::vector<ProfileWrite>>(writes), outcome,
                             nullptr, nullptr, false, false, {}});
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

  // The file as this program's reads see it: as it stands, with the writes kept for it over it.
  std::shared_ptr<const IndexedFile> Stored(const std::string& file) {
    // The kept writes are taken before the file is read: writes the thread lands in between are
    // then both on disk and laid over it, which reads the same, where the other way round a read
    // could see neither.
    std::shared_ptr<const std::vector<ProfileWrite>> writes;
    {
      std::lock_guard lock(mutex_);
      if (Entry* e = Find(file)) {
        writes = e->writes;
        // Kept without a thread to land them: one is tried again, so that they land once threads
        // can be begun rather than only at the exit.
        if (!ended_ && !WriterFor(e->folder)) StartWriter(e->folder);
      }
    }
    std::shared_ptr<const IndexedFile> base = Cache().Get(file);
    if (!writes) return base;
    {
      std::lock_guard lock(mutex_);
      if (Entry* e = Find(file); e && e->writes == writes && e->base == base && e->overlay) return e->overlay;
    }
    ProfileFile view = base ? base->file : ProfileFile{};
    for (const ProfileWrite& w : *writes) Apply(view, w);
    auto overlay = std::make_shared<const IndexedFile>(std::move(view));
    std::lock_guard lock(mutex_);
    if (Entry* e = Find(file); e && e->writes == writes) {
      e->base = base;
      e->overlay = overlay;
    }
    return overlay;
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
    // A thread that writes is let finish: stopped halfway, what it has not reached would only be
    // written again here, the disk's time twice over. One held up (another program's lock, a disk
    // that refuses) gets the `wait` alone.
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
      Cache().Forget(e.file);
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
    std::shared_ptr<const std::vector<ProfileWrite>> writes;  // replaced, never changed, once shared
    std::shared_ptr<Outcome> outcome;                          // for the saves that still wait
    // The last view made for reads, and the file as read that it was made over.
    std::shared_ptr<const IndexedFile> base, overlay;
    bool promised = false;  // a save was told its writes are kept: they must land
    bool refused = false;   // the last try to write them was refused, and is made again at `retryAt`
    std::chrono::steady_clock::time_point retryAt;
    bool behindLock = false;  // another program's lock on the folder held them up
    bool told = false;        // the saver was told so on stderr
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

  static void Append(Entry& e, const std::vector<ProfileWrite>& writes) {
    auto more = std::make_shared<std::vector<ProfileWrite>>(*e.writes);
    more->insert(more->end(), writes.begin(), writes.end());
    e.writes = std::move(more);
    e.overlay.reset();  // made over the writes before these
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

  // Whether an entry is to be written now: it has not been refused, or its second has passed.
  static bool Due(const Entry& e, std::chrono::steady_clock::time_point now) { return !e.refused || e.retryAt <= now; }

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
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR)
          if (stopping_) {
            stopped = true;
            break;
          }
      }
      self.inLock = false;
      if (stopped) {
        ::close(fd);
        lock.lock();
        break;
      }
      {
        std::lock_guard turn(WriteMutex());
        lock.lock();
        now = std::chrono::steady_clock::now();
        std::vector<Entry> mine;
        for (const Entry& e : entries_)
          if (e.folder == folder && Due(e, now)) mine.push_back(e);
        lock.unlock();
        // Written with the lock held by the folder's descriptor, whatever thread holds it.
        for (Entry& e : mine) {
          const bool ok = Rewrite(e.file, *e.writes);
          const int error = errno;
          Cache().Forget(e.file);
          lock.lock();
          Entry* kept = Find(e.file);  // only this thread and the exit, after it, remove one; none
                                       // add to it without the writers' turn
          if (!ok && kept->promised && !kept->refused)
            Say("what was saved to " + e.file + " could not be written (" + std::strerror(error) +
                "); it is tried again each second until the program ends");
          *kept->outcome = Outcome{true, ok, error};
          if ((ok || !kept->promised) && kept->writes->size() > e.writes->size()) {
            // Saves handed over while it wrote: kept for the next rewrite, which lands them at once.
            kept->writes = std::make_shared<const std::vector<ProfileWrite>>(
                kept->writes->begin() + static_cast<std::ptrdiff_t>(e.writes->size()), kept->writes->end());
            kept->outcome = std::make_shared<Outcome>();
            kept->base.reset();
            kept->overlay.reset();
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
            kept->outcome = std::make_shared<Outcome>();
          }
          lock.unlock();
        }
      }
      if (fd >= 0) ::close(fd);
      lock.lock();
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

std::shared_ptr<const IndexedFile> Stored(const std::string& file) {
  if (gWriterEnded.load()) Kept().Reap();
  return gKeptFiles.load() == 0 ? Cache().Get(file) : Kept().Stored(file);
}

// How long a save waits for another program's lock, its file work included still answering
// within half a second.
constexpr std::chrono::milliseconds kLockWait{400};

// Applies writes to the file and replaces it once; where another program holds the folder's lock,
// or the caller does not wait on the disk (`unwaited`), they are handed to the folder's thread.
bool WriteAll(const std::string& file, const std::vector<ProfileWrite>& writes, bool unwaited) {
  std::optional<bool> written;
  std::shared_ptr<const KeptWrites::Outcome> kept;
  if (gWriterEnded.load()) Kept().Reap();
  // Without the writers' turn, which the folder's thread holds as long as the disk takes.
  if (unwaited && Kept().Hand(file, writes)) {
    if (ProfileReadScope::State* scope = ProfileReadScope::Current()) scope->Forget(file);
    return true;
  }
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
  Cache().Forget(file);
  if (ProfileReadScope::State* scope = ProfileReadScope::Current()) scope->Forget(file);
  errno = saved;
  return *written;
}

}  // namespace

// The batch of this thread, innermost first through each batch's outer one.
thread_local ProfileWriteBatch* ProfileWriteBatch::tCurrent = nullptr;

struct ProfileWriteBatch::State {
  std::vector<ProfileWrite> writes;
  // The file as the writes so far leave it, made at the first read (reads during the batch see
  // the writes as if each had landed), and its index, made again at a read after a write.
  std::optional<ProfileFile> view;
  bool viewMade = false;
  std::shared_ptr<const IndexedFile> indexed;

  std::shared_ptr<const IndexedFile> Current(const std::string& file) {
    if (!viewMade) {
      if (std::shared_ptr<const IndexedFile> stored = Stored(file)) view = stored->file;
      if (!view && !writes.empty()) view = ProfileFile{};
      if (view)
        for (const ProfileWrite& w : writes) Apply(*view, w);
      viewMade = true;
    }
    if (!indexed && view) indexed = std::make_shared<const IndexedFile>(*view);
    return indexed;
  }
  // Back to the first `count` writes: reads see the file without the others again.
  void DropFrom(size_t count) {
    if (count >= writes.size()) return;
    writes.resize(count);
    view.reset();
    viewMade = false;
    indexed.reset();
  }
  void Add(ProfileWrite w) {
    if (viewMade) {
      if (!view) view = ProfileFile{};
      Apply(*view, w);
      indexed.reset();
    }
    writes.push_back(std::move(w));
  }
};

ProfileWriteBatch::ProfileWriteBatch(std::string file)
    : fFile(std::move(file)), fState(std::make_unique<State>()), fUnwinding(std::uncaught_exceptions()) {
  // Inside a batch on the same file this one adds nothing: the writes keep their order in the
  // outer one.
  if (ProfileWriteBatch* outer = For(fFile)) {
    fGathering = outer;
    fMark = outer->fState->writes.size();
    return;
  }
  fGathering = this;
  fOuter = tCurrent;
  tCurrent = this;
  fActive = true;
}

ProfileWriteBatch::~ProfileWriteBatch() {
  if (std::uncaught_exceptions() <= fUnwinding) {
    Commit();
    return;
  }
  // Ended by an exception: what it gathered goes. The outer batch is looked for again rather than
  // trusted, in case it has already ended.
  if (fActive) {
    fActive = false;
    tCurrent = fOuter;
  } else if (fGathering != this && For(fFile) == fGathering) {
    fGathering->fState->DropFrom(fMark);
  }
}

bool ProfileWriteBatch::Commit() {
  if (!fActive) return true;
  fActive = false;
  tCurrent = fOuter;
  return fState->writes.empty() || WriteAll(fFile, fState->writes, ProfileWritesUnwaited::For(fFile));
}

ProfileWriteBatch* ProfileWriteBatch::For(const std::string& file) {
  for (ProfileWriteBatch* b = tCurrent; b; b = b->fOuter)
    if (b->fFile == file) return b;
  return nullptr;
}

thread_local ProfileWritesUnwaited* ProfileWritesUnwaited::tCurrent = nullptr;

ProfileWritesUnwaited::ProfileWritesUnwaited(std::string file) : fFile(std::move(file)), fOuter(tCurrent) {
  tCurrent = this;
}

ProfileWritesUnwaited::~ProfileWritesUnwaited() { tCurrent = fOuter; }

bool ProfileWritesUnwaited::For(const std::string& file) {
  for (ProfileWritesUnwaited* u = tCurrent; u; u = u->fOuter)
    if (u->fFile == file) return true;
  return false;
}


namespace {

// The file as this thread's reads see it: with the writes of a batch on it, or as a read scope
// first saw it.
std::shared_ptr<const IndexedFile> Current(const std::string& file) {
  if (ProfileWriteBatch* batch = ProfileWriteBatch::For(file)) return batch->Contents().Current(file);
  if (ProfileReadScope::State* scope = ProfileReadScope::Current()) return scope->Get(file);
  return Stored(file);
}

}  // namespace

std::optional<std::string> ReadProfileString(const std::string& file, std::string_view section, std::string_view key) {
  std::shared_ptr<const IndexedFile> f = Current(file);
  if (!f) return std::nullopt;
  const Line* line = f->FindKey(Folded(section), Folded(key));
  if (!line) return std::nullopt;
  return CleanValue(f->file.Value(*line));
}

std::vector<std::string> ReadProfileSectionNames(const std::string& file) {
  std::vector<std::string> names;
  if (std::shared_ptr<const IndexedFile> f = Current(file))
    for (const Line& l : f->file.lines)
      if (l.kind == LineKind::Section) names.emplace_back(f->file.Name(l));
  return names;
}

std::vector<std::string> ReadProfileKeys(const std::string& file, std::string_view section) {
  std::vector<std::string> keys;
  std::shared_ptr<const IndexedFile> f = Current(file);
  if (!f) return keys;
  if (const SectionRange* r = f->FindSection(section))
    for (size_t i = r->begin; i < r->end; ++i)
      if (f->file.lines[i].kind == LineKind::Key) keys.emplace_back(f->file.Name(f->file.lines[i]));
  return keys;
}

std::vector<std::string> ReadProfileSection(const std::string& file, std::string_view section) {
  std::vector<std::string> entries;
  std::shared_ptr<const IndexedFile> f = Current(file);
  if (!f) return entries;
  if (const SectionRange* r = f->FindSection(section))
    for (size_t i = r->begin; i < r->end; ++i) {
      const Line& l = f->file.lines[i];
      if (l.kind == LineKind::Key) entries.push_back(std::string(f->file.Name(l)) + "=" + CleanValue(f->file.Value(l)));
    }
  return entries;
}

void WriteKeptProfiles() {
  if (gKeptFiles.load() != 0) Kept().End(KeptWrites::kExitWait);
}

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

bool WriteProfileString(const std::string& file, std::string_view section, const std::string* key, const std::string* value) {
  ProfileWrite w{std::string(section), key ? std::optional(*key) : std::nullopt, value ? std::optional(*value) : std::nullopt};
  if (!IsWritable(w)) {
    errno = EINVAL;
    return false;
  }
  if (ProfileWriteBatch* batch = ProfileWriteBatch::For(file)) {
    batch->Contents().Add(std::move(w));
    return true;
  }
  return WriteAll(file, {w}, ProfileWritesUnwaited::For(file));
}

}  // namespace platform

namespace win {
namespace {

// Copies a NUL-separated list, cut to fit as the platform cuts it; returns the count without the
// final NULs.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  if (size == 1) {
    buffer[0] = 0;
    return 0;
  }
  DWORD pos = 0;
  for (const std::string& s : items) {
    if (pos + s.size() + 1 > size - 1) {
      // Does not fit: as much as fits, then the two terminating NULs.
      DWORD room = size - 2 > pos ? size - 2 - pos : 0;
      std::memcpy(buffer + pos, s.data(), std::min<size_t>(room, s.size()));
      buffer[size - 2] = 0;
      buffer[size - 1] = 0;
      return size - 2;
    }
    std::memcpy(buffer + pos, s.data(), s.size());
    pos += static_cast<DWORD>(s.size());
    buffer[pos++] = 0;
  }
  buffer[pos] = 0;
  if (pos == 0 && size > 1) buffer[1] = 0;
  return pos == 0 ? 0 : pos;
}

DWORD CopyString(const std::string& s, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  size_t n = std::min<size_t>(s.size(), size - 1);
  // Never end inside a character.
  while (n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, s.data(), n);
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}

std::string File(LPCSTR fileName) { return fileName ? fileName : ""; }

}  // namespace

DWORD GetPrivateProfileString(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR buffer, DWORD size, LPCSTR fileName) {
  const std::string file = File(fileName);
  if (!appName) {
    return CopyList(platform::ReadProfileSectionNames(file), buffer, size);
  }
  if (!keyName) return CopyList(platform::ReadProfileKeys(file, appName), buffer, size);
  if (std::optional<std::string> v = platform::ReadProfileString(file, appName, keyName)) {
    SetLastError(ERROR_SUCCESS);
    return CopyString(*v, buffer, size);
  }
  std::string def = defaultValue ? defaultValue : "";
  while (!def.empty() && def.back() == ' ') def.pop_back();
  SetLastError(ERROR_FILE_NOT_FOUND);
  return CopyString(def, buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName) {
  if (!appName || !keyName) return static_cast<UINT>(defaultValue);
  std::optional<std::string> v = platform::ReadProfileString(File(fileName), appName, keyName);
  if (!v) return static_cast<UINT>(defaultValue);
  const char* s = v->c_str();
  bool hex = s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  return static_cast<UINT>(std::strtol(hex ? s + 2 : s, nullptr, hex ? 16 : 10));
}

DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR fileName) {
  return CopyList(platform::ReadProfileSectionNames(File(fileName)), buffer, size);
}

DWORD GetPrivateProfileSection(LPCSTR appName, LPSTR buffer, DWORD size, LPCSTR fileName) {
  if (!appName) return CopyList({}, buffer, size);
  return CopyList(platform::ReadProfileSection(File(fileName), appName), buffer, size);
}

BOOL WritePrivateProfileString(LPCSTR appName, LPCSTR keyName, LPCSTR string, LPCSTR fileName) {
  if (!appName || !fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string key = keyName ? keyName : "";
  std::string value = string ? string : "";
  if (!platform::WriteProfileString(fileName, appName, keyName ? &key : nullptr, string ? &value : nullptr)) {
    int e = errno;
    SetLastError(e == EACCES || e == EPERM || e == EROFS ? ERROR_ACCESS_DENIED
                 : e == ENOENT || e == ENOTDIR       ? ERROR_PATH_NOT_FOUND
                 : e == EINVAL                        ? ERROR_INVALID_PARAMETER
                                                      : ERROR_GEN_FAILURE);
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // namespace win
