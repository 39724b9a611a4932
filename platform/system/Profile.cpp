#include "platform/system/Profile.h"

#include <locale.h>
#include <sys/stat.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/system/AtomicFile.h"
#include "platform/system/CodePage.h"
#include "platform/system/FolderWrites.h"

namespace platform {
namespace {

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
    // A program that begins to use the file clears away what writes killed mid-way left beside it.
    if (FirstLook(file)) RemoveStaleTemporariesOf(file);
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
  bool FirstLook(const std::string& file) {
    std::lock_guard lock(mutex_);
    return looked_.insert(file).second;
  }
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
  std::unordered_set<std::string> looked_;
};

// Never destroyed: a profile read from another static's destructor still finds it.
ReadCache& Cache() {
  static ReadCache* cache = new ReadCache;
  return *cache;
}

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

// The views reads make of files with writes kept for them: a file with writes kept is read again
// and again meanwhile, and laying them over it anew for each read would dominate. One for each such
// file, with the writes and the file as read that it was made over.
class KeptViews {
 public:
  std::shared_ptr<const IndexedFile> Over(const std::string& file, const std::shared_ptr<const ProfileWrites>& writes,
                                          const std::shared_ptr<const IndexedFile>& base) {
    {
      std::lock_guard lock(mutex_);
      for (const View& v : views_)
        if (v.file == file && v.writes == writes && v.base == base) return v.overlay;
    }
    ProfileFile view = base ? base->file : ProfileFile{};
    for (const ProfileWrite& w : *writes) Apply(view, w);
    auto overlay = std::make_shared<const IndexedFile>(std::move(view));
    std::lock_guard lock(mutex_);
    Forget(file);
    views_.push_back(View{file, writes, base, overlay});
    return overlay;
  }
  void Drop(const std::string& file) {
    std::lock_guard lock(mutex_);
    Forget(file);
  }

 private:
  void Forget(const std::string& file) {
    std::erase_if(views_, [&](const View& v) { return v.file == file; });
  }
  struct View {
    std::string file;
    std::shared_ptr<const ProfileWrites> writes;
    std::shared_ptr<const IndexedFile> base, overlay;
  };
  std::mutex mutex_;
  std::vector<View> views_;
};

// Never destroyed, as the read cache is not.
KeptViews& Views() {
  static KeptViews* views = new KeptViews;
  return *views;
}

std::shared_ptr<const IndexedFile> Stored(const std::string& file) {
  std::shared_ptr<const ProfileWrites> writes = KeptWritesOf(file);
  std::shared_ptr<const IndexedFile> base = Cache().Get(file);
  return writes ? Views().Over(file, writes, base) : base;
}

// A write through this layer: this thread's read scope, which would go on showing the file as it
// first saw it, looks at it again.
bool WriteAll(const std::string& file, const ProfileWrites& writes, bool unwaited) {
  const bool ok = WriteToFolder(file, writes, unwaited);
  const int saved = errno;
  if (ProfileReadScope::State* scope = ProfileReadScope::Current()) scope->Forget(file);
  errno = saved;
  return ok;
}

}  // namespace

std::string ApplyProfileWrites(const std::optional<std::string>& bytes, const ProfileWrites& writes) {
  ProfileFile f;
  if (bytes) f = Parse(*bytes);
  for (const ProfileWrite& w : writes) Apply(f, w);
  return Serialize(f);
}

void ForgetProfileReads(const std::string& file) {
  Cache().Forget(file);
  Views().Drop(file);
}


// The batch of this thread, innermost first through each batch's outer one.
thread_local ProfileWriteBatch* ProfileWriteBatch::tCurrent = nullptr;

struct ProfileWriteBatch::State {
  ProfileWrites writes;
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
