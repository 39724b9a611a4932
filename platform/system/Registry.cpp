/*
 * Serves the registry calls from two sources: a tree of keys held in memory and kept in a text
 * file, and a read-only hardware branch built from the serial ports the machine has now. A call
 * turns its handle into a path, joins the sub-key, and lower-cases the result to choose the
 * source. A handle on a stored key holds only the path and access, so the store is searched again
 * at each call; a hardware handle carries its contents from opening. Changes run on a copy of the
 * tree, under the store's mutex, and replace it only after the file is written. The sorted port
 * list also decides which COM number stands for which device.
 */
#include "platform/system/Registry.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/system/AtomicFile.h"
#include "platform/system/HandleTable.h"

namespace platform {
namespace {

// ---- Serial devices -------------------------------------------------------------------------------

std::mutex gSerialMutex;
// Both roots are guarded by gSerialMutex; an empty one stands for the system's own folder.
std::string gSysClassTty;
std::string gDevDir;

// Uses lstat, so a symbolic link counts as present even when its target is gone.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Only the first line is read; a file that cannot be opened gives an empty string.
std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path);
  std::string s;
  std::getline(in, s);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// One candidate port while the list is built. Sorting goes by rank, then prefix, then number, so
// ttyUSB2 comes before ttyUSB10, which a comparison of whole names would reverse.
struct SerialDevice {
  std::string name;
  std::string prefix;
  long number = 0;
  int rank = 3;
};

// ---- The store ----------------------------------------------------------------------------------

struct Value {
  std::string name;
  win::DWORD type = win::REG_NONE;
  // Raw bytes as the caller passed them; a string has its final NUL here only when the caller
  // counted it in the size.
  std::string data;
  // Mutate compares whole trees through this and Key's operator to see whether anything changed.
  bool operator==(const Value&) const = default;
};

// The map finds a key by its lower-case path, while this path keeps the spelling that enumeration
// and the saved file show.
struct Key {
  std::string path;  // as first written, "HKEY_CURRENT_USER\Software\..."
  std::vector<Value> values;
  bool operator==(const Key&) const = default;
};

using KeyMap = std::map<std::string, Key>;  // by lower-case path

// The mutex guards all the other fields. Functions whose names end in Locked expect the caller to
// hold it already.
struct Store {
  std::mutex mutex;
  std::string path;
  bool loaded = false;
  KeyMap keys;
};

Store& TheStore() {
  static Store s;
  return s;
}

// Changes ASCII letters only, so bytes of multi-byte text stay as they are and the length never
// changes; StoredSubKeys relies on that length.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

bool SameText(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// Names and data may hold any byte, including "=", ":" and line breaks; as hex digits they cannot
// break the line format of the store.
std::string Hex(const std::string& s) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// The reverse of Hex: "4a" gives 4 * 16 + 10 = 74, the letter J. An odd length or a character that
// is no hex digit gives nothing, while an empty string is valid and gives an empty name or empty
// data.
std::optional<std::string> Unhex(const std::string& s) {
  if (s.size() % 2) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < s.size(); i += 2) {
    auto nib = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    int hi = nib(s[i]), lo = nib(s[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return out;
}

// XDG_CONFIG_HOME wins when it is set and not empty, then .config under HOME, then .config under
// /tmp.
std::string DefaultStorePath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : "/tmp") + "/.config";
  }
  return base + "/videowall/registry";
}

// The store holds one "[key path]" line per key, then "hexname=type:hexdata" per value.
void LoadLocked(Store& s) {
  if (s.loaded) return;
  // Set before the read, so a missing file counts as an empty store and is not looked for again
  // until SetRegistryStorePath clears the flag.
  s.loaded = true;
  s.keys.clear();
  if (s.path.empty()) s.path = DefaultStorePath();
  std::optional<std::string> bytes = ReadWholeFile(s.path);
  if (!bytes) return;
  // Points into the map; std::map does not move its entries on insertion, so the pointer holds
  // while more keys are added.
  Key* current = nullptr;
  size_t pos = 0;
  while (pos < bytes->size()) {
    size_t nl = bytes->find('\n', pos);
    std::string line = bytes->substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    // A last line without a line break is still taken, and pos then ends the loop.
    pos = nl == std::string::npos ? bytes->size() : nl + 1;
    // A value line starts with a hex digit, or with "=" for the unnamed value, so it cannot be
    // mistaken for a key line.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      std::string path = line.substr(1, line.size() - 2);
      // Two key lines that differ only in case fall together into one key, which takes the later
      // spelling.
      Key& k = s.keys[Lower(path)];
      k.path = path;
      current = &k;
      continue;
    }
    // The line "506f7274=4:01000000" gives the name "Port", type 4 and four data bytes. The colon
    // is sought from the "=" onwards, and strtoul stops at it by itself.
    size_t eq = line.find('='), colon = line.find(':', eq == std::string::npos ? 0 : eq);
    // A value line before any key line, or one without both separators, is passed over rather than
    // ending the load.
    if (!current || eq == std::string::npos || colon == std::string::npos) continue;
    std::optional<std::string> name = Unhex(line.substr(0, eq));
    std::optional<std::string> data = Unhex(line.substr(colon + 1));
    if (!name || !data) continue;
    current->values.push_back(Value{*name, static_cast<win::DWORD>(std::strtoul(line.c_str() + eq + 1, nullptr, 10)), *data});
  }
}

// Makes the parent folders only, since the last part of the path has no slash after it. The search
// starts at 1 to step over the leading slash, and a folder that already exists is no failure.
bool MakeFolders(const std::string& file) {
  for (size_t p = file.find('/', 1); p != std::string::npos; p = file.find('/', p + 1)) {
    std::string dir = file.substr(0, p);
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Writes the tree it is given rather than the store's own, so the caller can save first and adopt
// later. LoadLocked must have run before, because it fills in an empty store path.
bool SaveLocked(Store& s, const KeyMap& keys) {
  std::string out;
  for (const auto& [lower, k] : keys) {
    out += "[" + k.path + "]\n";
    for (const Value& v : k.values) out += Hex(v.name) + "=" + std::to_string(v.type) + ":" + Hex(v.data) + "\n";
  }
  return MakeFolders(s.path) && WriteFileAtomically(s.path, out);
}

// ---- Open keys ----------------------------------------------------------------------------------

struct OpenKey {
  // Spelled as it was opened. The key itself may be deleted while the handle lives; RegSetValueEx
  // then answers ERROR_KEY_DELETED.
  std::string path;
  // Checked by RegSetValueEx and RegDeleteValue. The predefined roots have no OpenKey, so this
  // check does not apply to them.
  bool writable = true;
  bool hardware = false;  // a read-only key built from the machine
  std::vector<Value> values;          // of a hardware key, as of opening
  std::vector<std::string> subKeys;   // of a hardware key
};

HandleTable<OpenKey>& Keys() {
  static HandleTable<OpenKey> table(HandleKind::Key);
  return table;
}

// Null means the handle is no predefined root and has to be looked up in the handle table.
const char* RootName(win::HKEY key) {
  switch (reinterpret_cast<std::uintptr_t>(key)) {
    case 0x80000000u: return "HKEY_CLASSES_ROOT";
    case 0x80000001u: return "HKEY_CURRENT_USER";
    case 0x80000002u: return "HKEY_LOCAL_MACHINE";
    case 0x80000003u: return "HKEY_USERS";
    case 0x80000004u: return "HKEY_PERFORMANCE_DATA";
    case 0x80000005u: return "HKEY_CURRENT_CONFIG";
    case 0x80000006u: return "HKEY_DYN_DATA";
    default: return nullptr;
  }
}

// The key's path, or nothing for a stale or foreign handle.
std::optional<std::string> PathOf(win::HKEY key) {
  if (const char* root = RootName(key)) return std::string(root);
  if (OpenKey* k = Keys().Get(reinterpret_cast<std::uintptr_t>(key))) return k->path;
  return std::nullopt;
}

// Drops empty parts, so leading, trailing and doubled backslashes do no harm: "\Software\\App\"
// adds "\Software\App". A null or empty sub-key gives the base itself. The prefix searches below
// need exactly one backslash between parts.
std::string Join(const std::string& base, const char* sub) {
  std::string out = base;
  if (!sub) return out;
  std::string part;
  for (const char* p = sub;; ++p) {
    if (*p == '\\' || *p == 0) {
      if (!part.empty()) out += "\\" + part;
      part.clear();
      if (*p == 0) break;
    } else {
      part.push_back(*p);
    }
  }
  return out;
}

// Written in lower case because they are compared with paths that have been through Lower.
const std::string kHardware = "hkey_local_machine\\hardware";
const std::string kDeviceMap = "hkey_local_machine\\hardware\\devicemap";
const std::string kSerialComm = "hkey_local_machine\\hardware\\devicemap\\serialcomm";

bool IsHardwarePath(const std::string& lower) {
  // The added backslash keeps a sibling such as "hardware2" out of the branch.
  return lower == kHardware || lower.rfind(kHardware + "\\", 0) == 0;
}

// Builds the read-only key for a hardware path; nothing when there is no such key.
std::unique_ptr<OpenKey> HardwareKey(const std::string& path) {
  std::string lower = Lower(path);
  auto k = std::make_unique<OpenKey>();
  k->path = path;
  k->writable = false;
  k->hardware = true;
  if (lower == kHardware) {
    k->subKeys = {"DEVICEMAP"};
  } else if (lower == kDeviceMap) {
    k->subKeys = {"SERIALCOMM"};
  } else if (lower == kSerialComm) {
    // The key exists only while some serial port does, as the serial drivers make it.
    std::vector<std::string> devices = SerialDevicePaths();
    if (devices.empty()) return nullptr;
    for (size_t i = 0; i < devices.size(); ++i) {
      std::string name = devices[i].substr(devices[i].find_last_of('/') + 1);
      // The COM number is the position in the device list plus one; SerialPortPath resolves names
      // by the same rule, so the two must change together.
      std::string com = "COM" + std::to_string(i + 1);
      // The final NUL belongs to the data, as for a string stored by a caller: "COM1" makes five
      // bytes.
      k->values.push_back(Value{"\\Device\\" + name, win::REG_SZ, com + std::string(1, '\0')});
    }
  } else {
    return nullptr;
  }
  return k;
}

// Paths from Join hold a backslash as soon as they go below a root.
bool IsRootPath(const std::string& lower) { return lower.find('\\') == std::string::npos; }

// A stored key exists when it was created or lies on the way to one that was.
bool StoredKeyExists(const KeyMap& keys, const std::string& lower) {
  if (IsRootPath(lower) || keys.count(lower)) return true;
  // The first entry not less than "path\" is a descendant if there is one at all. With only
  // "hkey_current_user\a\b" in the map, "hkey_current_user\a" therefore exists too.
  auto it = keys.lower_bound(lower + "\\");
  return it != keys.end() && it->first.rfind(lower + "\\", 0) == 0;
}

// Walks the stretch of the sorted map that lies under the path and takes the first part of each
// remainder, so both "App" and "App\View" yield "App". A repeat of the name just added is passed
// over.
std::vector<std::string> StoredSubKeys(const KeyMap& keys, const std::string& path) {
  std::string prefix = Lower(path) + "\\";
  std::vector<std::string> names;
  for (auto it = keys.lower_bound(prefix); it != keys.end() && it->first.rfind(prefix, 0) == 0; ++it) {
    // The prefix is lower case and the path is not, but both have the same length, so the cut
    // falls in the right place.
    std::string rest = it->second.path.substr(prefix.size());
    std::string first = rest.substr(0, rest.find('\\'));
    if (names.empty() || !SameText(names.back(), first)) names.push_back(first);
  }
  return names;
}

// A null and an empty name both mean the unnamed value. The result points into the given vector
// and is good only while that lives unchanged.
const Value* FindValue(const std::vector<Value>& values, const char* name) {
  std::string n = name ? name : "";
  for (const Value& v : values)
    if (SameText(v.name, n)) return &v;
  return nullptr;
}

win::LONG CopyData(const std::string& data, win::LPBYTE out, win::LPDWORD size) {
  // With neither buffer nor size the caller only asks whether the value exists, which is a
  // success.
  if (!size) return out ? static_cast<win::LONG>(win::ERROR_INVALID_PARAMETER) : 0;
  // The caller's room is kept before the size is overwritten with the full length. With 5 bytes of
  // data and room for 3, the answer is ERROR_MORE_DATA, size 5 and nothing copied; a null buffer
  // gets the size and success.
  win::DWORD have = *size;
  *size = static_cast<win::DWORD>(data.size());
  if (!out) return win::ERROR_SUCCESS;
  if (have < data.size()) return static_cast<win::LONG>(win::ERROR_MORE_DATA);
  std::memcpy(out, data.data(), data.size());
  return win::ERROR_SUCCESS;
}

// Counts differently from CopyData: the room given must include the NUL, the length returned
// leaves it out. "Port" needs room for 5 and returns 4; with less room the size stays as the
// caller set it.
win::LONG CopyName(const std::string& name, win::LPSTR out, win::LPDWORD size) {
  if (!out || !size) return static_cast<win::LONG>(win::ERROR_INVALID_PARAMETER);
  if (*size < name.size() + 1) return static_cast<win::LONG>(win::ERROR_MORE_DATA);
  std::memcpy(out, name.data(), name.size());
  out[name.size()] = 0;
  *size = static_cast<win::DWORD>(name.size());
  return win::ERROR_SUCCESS;
}

// The values of an open key: a hardware key's own, else the store's.
std::vector<Value> ValuesOf(const OpenKey* k, const std::string& path) {
  if (k && k->hardware) return k->values;
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  LoadLocked(s);
  auto it = s.keys.find(Lower(path));
  // Returned as a copy, so the caller can use it after the lock is released. A key that exists
  // only as a step on the way to another has no entry and gives no values.
  return it == s.keys.end() ? std::vector<Value>{} : it->second.values;
}

// Runs a change on a copy of the store and keeps it only once it is on disk. A change that leaves
// the store as it was (a key created that exists, a value set to what it holds) writes nothing:
// the program opens its keys for writing at every start, and each write waits for the disk.
template <class F>
win::LONG Mutate(F&& change) {
  Store& s = TheStore();
  // Held while the change runs, so the change must work on the map it is handed and not call
  // anything that locks the store again; the mutex is not recursive.
  std::lock_guard lock(s.mutex);
  LoadLocked(s);
  KeyMap copy = s.keys;
  win::LONG r = change(copy);
  // A change that reports an error may have altered the copy halfway; the copy is simply dropped.
  if (r != win::ERROR_SUCCESS) return r;
  if (copy == s.keys) return win::ERROR_SUCCESS;
  // When the file cannot be written, memory stays as it was and still agrees with the last saved
  // state.
  if (!SaveLocked(s, copy)) return win::ERROR_ACCESS_DENIED;
  s.keys = std::move(copy);
  return win::ERROR_SUCCESS;
}

win::HKEY AddHandle(std::unique_ptr<OpenKey> k) { return reinterpret_cast<win::HKEY>(Keys().Add(std::move(k))); }

}  // namespace

// The next access loads from the new path, or from the default one when the path is empty. Open
// handles stay valid and look up their paths in the new store.
void SetRegistryStorePath(const std::string& path) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  s.path = path;
  s.loaded = false;
  s.keys.clear();
}

std::string RegistryStorePath() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  return s.path.empty() ? DefaultStorePath() : s.path;
}

void SetSerialDeviceRoots(const std::string& sysClassTty, const std::string& devDir) {
  std::lock_guard lock(gSerialMutex);
  gSysClassTty = sysClassTty;
  gDevDir = devDir;
}

std::vector<std::string> SerialDevicePaths() {
  std::string sys, dev;
  {
    // The roots are copied out so that the folder scan runs without the lock.
    std::lock_guard lock(gSerialMutex);
    sys = gSysClassTty.empty() ? "/sys/class/tty" : gSysClassTty;
    dev = gDevDir.empty() ? "/dev" : gDevDir;
  }
  std::vector<SerialDevice> found;
  // A folder that cannot be opened gives an empty list, the same as a machine without ports.
  if (DIR* d = ::opendir(sys.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name.empty() || name[0] == '.') continue;
      // For "ttyUSB12" this is 5, which gives the prefix "ttyUSB" and the number 12. Names without
      // digits at the end, or made of digits alone, are skipped.
      size_t digits = name.find_last_not_of("0123456789");
      if (digits == std::string::npos || digits + 1 == name.size()) continue;
      // Only ports backed by a device: virtual consoles and pseudo-terminals have none.
      if (!Exists(sys + "/" + name + "/device")) continue;
      SerialDevice s;
      s.name = name;
      s.prefix = name.substr(0, digits + 1);
      s.number = std::strtol(name.c_str() + digits + 1, nullptr, 10);
      if (s.prefix == "ttyS") {
        // The kernel lists every possible on-board port; type 0 means no UART answers there.
        std::string type = ReadSmallFile(sys + "/" + name + "/type");
        // A type file that cannot be read gives an empty string, and the port stays in the list.
        if (type == "0") continue;
        s.rank = 0;
      } else if (s.prefix == "ttyUSB") {
        s.rank = 1;
      } else if (s.prefix == "ttyACM") {
        // Other names starting with "tty", and rfcomm ports, keep the default rank 3 and come
        // last.
        s.rank = 2;
      } else if (s.prefix.rfind("tty", 0) != 0 && s.prefix != "rfcomm") {
        continue;
      }
      // The path handed out lies in the device folder, so a port without a node there would be of
      // no use to the caller.
      if (!Exists(dev + "/" + name)) continue;
      found.push_back(s);
    }
    ::closedir(d);
  }
  // readdir gives no fixed order, and the COM numbers follow from this one: ttyS0, ttyUSB2,
  // ttyUSB10 and ttyACM0 become COM1 to COM4. A port added or removed shifts the numbers of those
  // behind it.
  std::sort(found.begin(), found.end(), [](const SerialDevice& a, const SerialDevice& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return a.number < b.number;
  });
  std::vector<std::string> paths;
  for (const SerialDevice& s : found) paths.push_back(dev + "/" + s.name);
  return paths;
}

std::vector<std::string> SerialPortNames() {
  std::vector<std::string> names;
  size_t n = SerialDevicePaths().size();
  for (size_t i = 1; i <= n; ++i) names.push_back("COM" + std::to_string(i));
  return names;
}

// Turns a COM name, a device-prefixed name or a plain absolute path into a path to open; an empty
// string means there is no such port.
std::string SerialPortPath(const std::string& comName) {
  std::string rest = comName;
  bool device = false;
  if (rest.rfind("\\\\.\\", 0) == 0 || rest.rfind("//./", 0) == 0) {
    rest = rest.substr(4);
    device = true;
  }
  if (rest.size() > 3 && (rest[0] == 'C' || rest[0] == 'c') && (rest[1] == 'O' || rest[1] == 'o') &&
      (rest[2] == 'M' || rest[2] == 'm') && rest.find_first_not_of("0123456789", 3) == std::string::npos) {
    long n = std::strtol(rest.c_str() + 3, nullptr, 10);
    std::vector<std::string> paths = SerialDevicePaths();
    // The list is read afresh for each call. COM0 and numbers past the end fall through to the
    // empty result, as does a number too large for strtol, which clamps it.
    if (n >= 1 && static_cast<size_t>(n) <= paths.size()) return paths[static_cast<size_t>(n - 1)];
    return std::string();
  }
  if (!rest.empty() && rest[0] == '/') return rest;
  // The four characters cut off above took the leading slash along: "//./dev/ttyUSB0" left
  // "dev/ttyUSB0", which becomes "/dev/ttyUSB0" again.
  if (device && !rest.empty()) return "/" + rest;
  return std::string();
}

}  // namespace platform

namespace win {

using platform::HardwareKey;
using platform::IsHardwarePath;
using platform::Keys;
using platform::Lower;
using platform::OpenKey;
using platform::PathOf;

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::optional<std::string> base = PathOf(key);
  if (!base) return ERROR_INVALID_HANDLE;
  std::string path = platform::Join(*base, subKey);
  std::string lower = Lower(path);
  // Hardware paths are settled here and never reach the store, so nothing in the file can stand in
  // for them.
  if (IsHardwarePath(lower)) {
    std::unique_ptr<OpenKey> k = HardwareKey(path);
    // Existence is checked before access, so a missing key is reported as missing even to a caller
    // that asks to write.
    if (!k) return ERROR_FILE_NOT_FOUND;
    if (desired & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK)) return ERROR_ACCESS_DENIED;
    *result = platform::AddHandle(std::move(k));
    return ERROR_SUCCESS;
  }
  {
    platform::Store& s = platform::TheStore();
    std::lock_guard lock(s.mutex);
    platform::LoadLocked(s);
    if (!platform::StoredKeyExists(s.keys, lower)) return ERROR_FILE_NOT_FOUND;
  }
  auto k = std::make_unique<OpenKey>();
  k->path = path;
  // Asking for either write right makes the handle writable; it is the only part of the requested
  // access that is kept.
  k->writable = (desired & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0;
  *result = platform::AddHandle(std::move(k));
  return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM desired, void*, PHKEY result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::optional<std::string> base = PathOf(key);
  if (!base) return ERROR_INVALID_HANDLE;
  std::string path = platform::Join(*base, subKey);
  std::string lower = Lower(path);
  if (IsHardwarePath(lower)) {
    std::unique_ptr<OpenKey> k = HardwareKey(path);
    // Nothing can be created in the hardware branch, so a key missing there is refused rather than
    // reported as not found.
    if (!k) return ERROR_ACCESS_DENIED;
    if (desired & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
    *result = platform::AddHandle(std::move(k));
    return ERROR_SUCCESS;
  }
  bool existed = false;
  LONG r = platform::Mutate([&](platform::KeyMap& keys) -> LONG {
    // Also true for a root and for a step on the way to a stored key, so the caller is then told
    // the key was opened, even if entries are added below.
    existed = platform::StoredKeyExists(keys, lower);
    if (existed && keys.count(lower)) return ERROR_SUCCESS;
    // Every key on the way exists from now on, so sub-key enumeration finds them.
    std::string walk = path.substr(0, path.find('\\'));
    // For "HKEY_CURRENT_USER\A\B" the walk starts behind the root at 17, adds
    // "HKEY_CURRENT_USER\A", then the whole path. A bare root leaves the loop unentered and the
    // store unchanged.
    size_t pos = walk.size();
    while (pos < path.size()) {
      size_t next = path.find('\\', pos + 1);
      walk = path.substr(0, next);
      std::string wl = Lower(walk);
      // Steps that already have an entry keep their values and their first spelling.
      if (!keys.count(wl)) keys[wl].path = walk;
      pos = next == std::string::npos ? path.size() : next;
    }
    return ERROR_SUCCESS;
  });
  if (r != ERROR_SUCCESS) return r;
  if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  auto k = std::make_unique<OpenKey>();
  k->path = path;
  k->writable = true;
  *result = platform::AddHandle(std::move(k));
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  // The predefined roots are not in the handle table, so closing one succeeds and does nothing.
  if (platform::RootName(key)) return ERROR_SUCCESS;
  return Keys().Remove(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : static_cast<LONG>(ERROR_INVALID_HANDLE);
}

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  std::optional<std::string> path = PathOf(key);
  if (!path) return ERROR_INVALID_HANDLE;
  // Null for a predefined root; ValuesOf then reads the store by path.
  OpenKey* k = Keys().Get(reinterpret_cast<std::uintptr_t>(key));
  std::vector<platform::Value> values = platform::ValuesOf(k, *path);
  const platform::Value* v = platform::FindValue(values, valueName);
  if (!v) return ERROR_FILE_NOT_FOUND;
  // Set before the data is copied, so a caller learns the type even when its buffer is missing or
  // too small.
  if (type) *type = v->type;
  return platform::CopyData(v->data, data, dataSize);
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  std::optional<std::string> path = PathOf(key);
  if (!path) return ERROR_INVALID_HANDLE;
  OpenKey* k = Keys().Get(reinterpret_cast<std::uintptr_t>(key));
  if ((k && !k->writable) || IsHardwarePath(Lower(*path))) return ERROR_ACCESS_DENIED;
  if (!data && dataSize) return ERROR_INVALID_PARAMETER;
  std::string bytes(reinterpret_cast<const char*>(data), data ? dataSize : 0);
  std::string name = valueName ? valueName : "";
  std::string lower = Lower(*path);
  return platform::Mutate([&](platform::KeyMap& keys) -> LONG {
    // The handle may have outlived its key; without this check the next line would bring a deleted
    // key back.
    if (!platform::StoredKeyExists(keys, lower)) return ERROR_KEY_DELETED;
    platform::Key& target = keys[lower];
    // A root or a step on the way may have had no entry until now; the new one needs its path,
    // since SaveLocked writes the key line from it.
    if (target.path.empty()) target.path = *path;
    for (platform::Value& v : target.values)
      if (platform::SameText(v.name, name)) {
        // Changed in place, so the value keeps its position for RegEnumValue and the spelling of
        // its name.
        v.type = type;
        v.data = bytes;
        return ERROR_SUCCESS;
      }
    target.values.push_back(platform::Value{name, type, bytes});
    return ERROR_SUCCESS;
  });
}

// The index counts in stored order, and the list is fetched anew on each call, so deleting a value
// between calls moves the later ones down by one.
LONG RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD nameSize, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  std::optional<std::string> path = PathOf(key);
  if (!path) return ERROR_INVALID_HANDLE;
  OpenKey* k = Keys().Get(reinterpret_cast<std::uintptr_t>(key));
  std::vector<platform::Value> values = platform::ValuesOf(k, *path);
  if (index >= values.size()) return ERROR_NO_MORE_ITEMS;
  const platform::Value& v = values[index];
  // The name comes first: if it does not fit, type and data are left alone, whereas data that does
  // not fit is reported after the name was copied.
  LONG r = platform::CopyName(v.name, valueName, nameSize);
  if (r != ERROR_SUCCESS) return r;
  if (type) *type = v.type;
  return platform::CopyData(v.data, data, dataSize);
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR className, LPDWORD classSize, void*) {
  std::optional<std::string> path = PathOf(key);
  if (!path) return ERROR_INVALID_HANDLE;
  OpenKey* k = Keys().Get(reinterpret_cast<std::uintptr_t>(key));
  std::vector<std::string> subKeys;
  if (k && k->hardware) {
    subKeys = k->subKeys;
  } else {
    platform::Store& s = platform::TheStore();
    std::lock_guard lock(s.mutex);
    platform::LoadLocked(s);
    subKeys = platform::StoredSubKeys(s.keys, *path);
  }
  if (index >= subKeys.size()) return ERROR_NO_MORE_ITEMS;
  // No class is kept for a key, so callers get an empty one.
  if (className && classSize && *classSize) className[0] = 0;
  if (classSize) *classSize = 0;
  return platform::CopyName(subKeys[index], name, nameSize);
}

// Name lengths are reported without the NUL, so a buffer for the enumeration calls needs one more;
// the largest value length counts the data bytes as stored.
LONG RegQueryInfoKey(HKEY key, LPSTR className, LPDWORD classSize, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyLen,
                     LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen, LPDWORD maxValueLen, LPDWORD, void*) {
  std::optional<std::string> path = PathOf(key);
  if (!path) return ERROR_INVALID_HANDLE;
  OpenKey* k = Keys().Get(reinterpret_cast<std::uintptr_t>(key));
  std::vector<std::string> subs;
  if (k && k->hardware) {
    subs = k->subKeys;
  } else {
    platform::Store& s = platform::TheStore();
    std::lock_guard lock(s.mutex);
    platform::LoadLocked(s);
    subs = platform::StoredSubKeys(s.keys, *path);
  }
  // The lock taken above has to end before this, because ValuesOf locks the same mutex.
  std::vector<platform::Value> vals = platform::ValuesOf(k, *path);
  if (className && classSize && *classSize) className[0] = 0;
  if (classSize) *classSize = 0;
  if (subKeys) *subKeys = static_cast<DWORD>(subs.size());
  if (maxSubKeyLen) {
    *maxSubKeyLen = 0;
    for (const std::string& s : subs) *maxSubKeyLen = std::max<DWORD>(*maxSubKeyLen, static_cast<DWORD>(s.size()));
  }
  if (maxClassLen) *maxClassLen = 0;
  if (values) *values = static_cast<DWORD>(vals.size());
  if (maxValueNameLen) *maxValueNameLen = 0;
  if (maxValueLen) *maxValueLen = 0;
  for (const platform::Value& v : vals) {
    if (maxValueNameLen) *maxValueNameLen = std::max<DWORD>(*maxValueNameLen, static_cast<DWORD>(v.name.size()));
    if (maxValueLen) *maxValueLen = std::max<DWORD>(*maxValueLen, static_cast<DWORD>(v.data.size()));
  }
  return ERROR_SUCCESS;
}

LONG RegDeleteValue(HKEY key, LPCSTR valueName) {
  std::optional<std::string> path = PathOf(key);
  if (!path) return ERROR_INVALID_HANDLE;
  OpenKey* k = Keys().Get(reinterpret_cast<std::uintptr_t>(key));
  if ((k && !k->writable) || IsHardwarePath(Lower(*path))) return ERROR_ACCESS_DENIED;
  std::string name = valueName ? valueName : "";
  std::string lower = Lower(*path);
  return platform::Mutate([&](platform::KeyMap& keys) -> LONG {
    auto it = keys.find(lower);
    // A key without an entry of its own can hold no values. Removing the last value leaves the key
    // itself in place.
    if (it == keys.end()) return ERROR_FILE_NOT_FOUND;
    auto& vals = it->second.values;
    auto v = std::find_if(vals.begin(), vals.end(), [&](const platform::Value& x) { return platform::SameText(x.name, name); });
    if (v == vals.end()) return ERROR_FILE_NOT_FOUND;
    vals.erase(v);
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteKey(HKEY key, LPCSTR subKey) {
  std::optional<std::string> base = PathOf(key);
  if (!base) return ERROR_INVALID_HANDLE;
  // A null or empty sub-key names the key of the handle itself.
  std::string path = platform::Join(*base, subKey);
  std::string lower = Lower(path);
  if (IsHardwarePath(lower) || platform::IsRootPath(lower)) return ERROR_ACCESS_DENIED;
  return platform::Mutate([&](platform::KeyMap& keys) -> LONG {
    if (!platform::StoredKeyExists(keys, lower)) return ERROR_FILE_NOT_FOUND;
    // Sub-keys must be deleted first; erasing only this entry would leave the key existing as a
    // step on the way to them.
    if (!platform::StoredSubKeys(keys, path).empty()) return ERROR_ACCESS_DENIED;
    keys.erase(lower);
    return ERROR_SUCCESS;
  });
}

// Each change is written before its call returns, so nothing is left to flush and only the handle
// is checked.
LONG RegFlushKey(HKEY key) { return PathOf(key) ? static_cast<LONG>(ERROR_SUCCESS) : static_cast<LONG>(ERROR_INVALID_HANDLE); }

}  // namespace win
