/*
 * Turns property names and text into reads and writes on live objects, and keeps the classes that
 * can be looked up by name. A class's property table is built once, on first need, from its
 * parent's table plus its own declarations; the by-name functions fetch an entry from it and call
 * the accessor stored there. Enumeration and set properties go through TEnumInfo, which maps
 * values to names by position. The class registry is separate state behind one mutex. Failures
 * surface as exceptions: EPropertyError for properties, EFilerError and EClassNotFound for
 * classes.
 */
#include "platform/classes/TypInfo.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <strings.h>


namespace {

// Strips control characters as well as spaces from both ends; all-blank text gives an empty
// string. The casts to unsigned char keep bytes above 127, as in UTF-8 text, from comparing as
// negative and being cut off.
String TrimBlanks(const String& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

bool SameName(const String& a, const String& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The key under which names that SameName holds equal are found.
std::string NameKey(const String& name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

}  // namespace

// ---- enumerations ----

TEnumInfo::TEnumInfo(const char* typeName, const char* names) : FTypeName(typeName) {
  // A name's position is its value, so empty pieces are dropped without using up a number. For
  // "False, True" the first comma is at 5 and gives "False"; the next piece runs to the end at 11
  // and is trimmed to "True"; start then becomes 12 and the loop ends.
  String all = names;
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t comma = all.find(',', start);
    if (comma == String::npos) comma = all.size();
    String n = TrimBlanks(all.substr(start, comma - start));
    if (!n.empty()) FNames.push_back(n);
    start = comma + 1;
  }
}

TEnumInfo::TEnumInfo(const char* typeName, std::initializer_list<const char*> names) : FTypeName(typeName) {
  for (const char* n : names) FNames.emplace_back(n);
}

// A value outside the names comes back as its decimal digits, so callers get printable text
// instead of an error.
String TEnumInfo::Name(int value) const {
  if (value >= 0 && value < Count()) return FNames[static_cast<std::size_t>(value)];
  return std::to_string(value);
}

// A linear search in which the first match wins. Digits are not parsed, so the number text that
// Name gives for an unnamed value is not turned back into that value.
int TEnumInfo::Value(const String& name) const {
  for (std::size_t i = 0; i < FNames.size(); ++i)
    if (SameName(FNames[i], name)) return static_cast<int>(i);
  return -1;
}

String GetEnumName(const TEnumInfo* info, int value) { return info->Name(value); }
int GetEnumValue(const TEnumInfo* info, const String& name) { return info->Value(name); }

// Walks the bits from low to high, so the text follows the enumeration's order. With the names
// alNone, alTop, alBottom, bits 5 gives "[alNone, alBottom]" with brackets and "alNone,alBottom"
// without.
String SetToString(const TEnumInfo* info, std::uint64_t bits, bool brackets) {
  String s;
  for (int i = 0; i < 64; ++i) {
    if (!(bits & (std::uint64_t{1} << i))) continue;
    if (!s.empty()) s += brackets ? ", " : ",";
    s += info->Name(i);
  }
  return brackets ? "[" + s + "]" : s;
}

// The brackets are optional, and blank text or "[]" gives the empty set. With the names alNone,
// alTop, alBottom, "[alTop, alBottom]" sets bits 1 and 2 and returns 6.
std::uint64_t StringToSet(const TEnumInfo* info, const String& text) {
  String s = TrimBlanks(text);
  if (!s.empty() && s.front() == '[') s.erase(0, 1);
  if (!s.empty() && s.back() == ']') s.pop_back();
  std::uint64_t bits = 0;
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t comma = s.find(',', start);
    if (comma == String::npos) comma = s.size();
    String n = TrimBlanks(s.substr(start, comma - start));
    if (!n.empty()) {
      int v = info->Value(n);
      // The upper bound matters because an enumeration may have more than 64 names, while shifting
      // a 64-bit one by 64 or more is undefined.
      if (v < 0 || v >= 64) throw EPropertyError("Invalid property element: " + n);
      bits |= std::uint64_t{1} << v;
    }
    start = comma + 1;
  }
  return bits;
}

// ---- property tables ----

TPropTable::TPropTable() = default;
// Copies the pointers, not the descriptions, so a child's table shares its parent's entries. Code
// that changes an inherited entry must therefore put a new object in its place, as Insert and
// Redeclare do. The copied slots stay valid because the places are the same.
TPropTable::TPropTable(const TPropTable&) = default;
TPropTable::~TPropTable() = default;

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

namespace {

// Folds case before mixing, so names that NameEqual holds equal start their probe at the same
// slot. Changing the folding in one but not the other would make lookups miss.
std::size_t NameHash(std::string_view name) {
  std::size_t h = 14695981039346656037ull;
  for (char c : name) h = (h ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
  return h;
}

bool NameEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

}  // namespace

// Linear probing from the hash, wrapping at the end: in 16 slots, 15 is followed by 0. The mask
// needs a power-of-two size, and FSlots must not be empty, which callers check first. The loop
// ends because at least half of the slots are kept free.
std::size_t TPropTable::SlotOf(std::string_view name) const {
  const std::size_t mask = FSlots.size() - 1;
  std::size_t at = NameHash(name) & mask;
  while (FSlots[at] != 0 && !NameEqual(FProps[FSlots[at] - 1]->Name, name)) at = (at + 1) & mask;
  return at;
}

// Rebuilds the slots from FProps, at least two per entry and never fewer than 16. Nine entries
// need 18, so the size doubles to 32.
void TPropTable::Reindex() {
  std::size_t size = 16;
  while (size < FProps.size() * 2) size *= 2;
  FSlots.assign(size, 0);
  for (std::size_t i = 0; i < FProps.size(); ++i) FSlots[SlotOf(FProps[i]->Name)] = static_cast<std::uint32_t>(i + 1);
}

// A name already in the table keeps its place in the list and gets the new description; a parent's
// table still holds the old one. The returned reference survives growth of FProps, since the
// vector moves only the pointers.
TPropInfo& TPropTable::Insert(std::shared_ptr<TPropInfo> p) {
  if (FSlots.empty()) Reindex();
  std::size_t slot = SlotOf(p->Name);
  if (FSlots[slot] != 0) {
    auto& existing = FProps[FSlots[slot] - 1];
    existing = std::move(p);
    return *existing;
  }
  FProps.push_back(std::move(p));
  // When the table grows, the slot found above is no longer valid, so Reindex places the new entry
  // along with the rest. Otherwise the size after the push is exactly the place + 1 that a slot
  // stores.
  if (FProps.size() * 2 > FSlots.size())
    Reindex();
  else
    FSlots[slot] = static_cast<std::uint32_t>(FProps.size());
  return *FProps.back();
}

TPropInfo& TPropTable::Redeclare(const char* name) {
  const std::uint32_t place = FSlots.empty() ? 0 : FSlots[SlotOf(name)];
  if (place == 0) throw EPropertyError(String("Unknown property: '") + name + "'");
  // The parent's table shares the entry; the copy keeps the parent's declaration intact.
  auto& existing = FProps[place - 1];
  // The assignment changes only this table's pointer, so modifiers chained on the result do not
  // reach the parent's entry.
  existing = std::make_shared<TPropInfo>(*existing);
  return *existing;
}

void TPropTable::Remove(const char* name) {
  const std::uint32_t place = FSlots.empty() ? 0 : FSlots[SlotOf(name)];
  if (place == 0) return;
  // Erasing moves the later entries down by one, which makes their stored places wrong. Clearing
  // just the one slot would also cut probe runs that pass through it, so the whole index is
  // rebuilt.
  FProps.erase(FProps.begin() + static_cast<std::ptrdiff_t>(place - 1));
  Reindex();
}

const TPropInfo* TPropTable::Find(const String& name) const {
  if (FSlots.empty()) return nullptr;
  const std::uint32_t place = FSlots[SlotOf(name)];
  return place == 0 ? nullptr : FProps[place - 1].get();
}

// A class's metaclass is made after its parent's (its making asks for the parent's), so it goes
// first at exit, while the table it may share is still there.
TMetaClass::~TMetaClass() {
  TPropTable* table = FProps.load();
  // An equal pointer means the table was borrowed in BuildProperties and belongs to the parent. A
  // table that was never built is null, and deleting null does nothing.
  if (!FParent || table != FParent->FProps.load()) delete table;
}

// Asking for the parent's properties here builds the ancestors' tables first. Concurrent first
// callers wait in call_once until the table is ready.
const TPropTable& TMetaClass::BuildProperties() const {
  std::call_once(FPropsOnce, [this] {
    // A class that declares nothing of its own (every form of the program) has its parent's table,
    // not a copy of it.
    if (FParent && !FDeclarer) {
      FProps.store(const_cast<TPropTable*>(&FParent->Properties()), std::memory_order_release);
      return;
    }
    // Starting from the parent's entries puts inherited properties first and lets the declarer
    // redeclare or remove them. The pointer is stored only after the declarer has run, so a reader
    // that loads it with acquire sees a filled table.
    auto* table = FParent ? new TPropTable(FParent->Properties()) : new TPropTable();
    if (FDeclarer) FDeclarer(*table);
    FProps.store(table, std::memory_order_release);
  });
  return *FProps.load(std::memory_order_acquire);
}

// ---- access by name ----

const TPropInfo* GetPropInfo(TClass cls, const String& name) { return cls->Properties().Find(name); }
const TPropInfo* GetPropInfo(const TObject* obj, const String& name) { return GetPropInfo(obj->ClassType(), name); }

// Inherited properties come before the class's own. The pointers belong to the class's table and
// must not be deleted.
std::vector<const TPropInfo*> GetPropList(const TObject* obj) {
  std::vector<const TPropInfo*> list;
  for (const auto& p : obj->ClassType()->Properties().Props()) list.push_back(p.get());
  return list;
}

bool IsPublishedProp(const TObject* obj, const String& name) { return GetPropInfo(obj, name) != nullptr; }
bool IsStoredProp(TObject* obj, const TPropInfo* prop) { return prop->IsStored(obj); }

// A missing property gives tkUnknown here, where the typed accessors below raise.
TTypeKind PropType(const TObject* obj, const String& name) {
  const TPropInfo* p = GetPropInfo(obj, name);
  return p ? p->Kind : tkUnknown;
}

namespace {

// The common entry of the accessors below: it turns a missing property into an exception, so they
// can use the result without a null test.
const TPropInfo& Need(TObject* obj, const String& name) {
  const TPropInfo* p = GetPropInfo(obj, name);
  if (!p) throw EPropertyError("Unknown property: '" + name + "'");
  return *p;
}

[[noreturn]] void InvalidValue() { throw EPropertyError("Invalid property value"); }

// Called before the setter is tested, because a read-only property has no setter and would
// otherwise be reported as an invalid value.
void NeedWritable(const TPropInfo& p) {
  if (p.ReadOnly) throw EPropertyError("Property " + p.Name + " is read-only");
}

}  // namespace

// Tests for the accessor, not the kind, so it serves integers, characters, enumerations, Int64 and
// sets alike; a set comes back as its bits.
std::int64_t GetOrdProp(TObject* obj, const String& name) {
  const TPropInfo& p = Need(obj, name);
  if (!p.GetOrd) InvalidValue();
  return p.GetOrd(obj);
}

void SetOrdProp(TObject* obj, const String& name, std::int64_t value) {
  const TPropInfo& p = Need(obj, name);
  NeedWritable(p);
  if (!p.SetOrd) InvalidValue();
  p.SetOrd(obj, value);
}

String GetEnumProp(TObject* obj, const String& name) {
  const TPropInfo& p = Need(obj, name);
  // The kind is tested because plain integers also have GetOrd but no EnumType to name their
  // values.
  if (p.Kind != tkEnumeration) InvalidValue();
  return p.EnumType->Name(static_cast<int>(p.GetOrd(obj)));
}

void SetEnumProp(TObject* obj, const String& name, const String& value) {
  const TPropInfo& p = Need(obj, name);
  NeedWritable(p);
  if (p.Kind != tkEnumeration) InvalidValue();
  int v = p.EnumType->Value(value);
  if (v < 0) throw EPropertyError("Invalid property value");
  p.SetOrd(obj, v);
}

String GetSetProp(TObject* obj, const String& name, bool brackets) {
  const TPropInfo& p = Need(obj, name);
  if (p.Kind != tkSet) InvalidValue();
  return SetToString(p.EnumType, static_cast<std::uint64_t>(p.GetOrd(obj)), brackets);
}

void SetSetProp(TObject* obj, const String& name, const String& value) {
  const TPropInfo& p = Need(obj, name);
  NeedWritable(p);
  if (p.Kind != tkSet) InvalidValue();
  // Replaces the whole set. The text is converted before the setter is called, so an unknown name
  // raises with the property untouched.
  p.SetOrd(obj, static_cast<std::int64_t>(StringToSet(p.EnumType, value)));
}

String GetStrProp(TObject* obj, const String& name) {
  const TPropInfo& p = Need(obj, name);
  if (!p.GetStr) InvalidValue();
  return p.GetStr(obj);
}

void SetStrProp(TObject* obj, const String& name, const String& value) {
  const TPropInfo& p = Need(obj, name);
  NeedWritable(p);
  if (!p.SetStr) InvalidValue();
  p.SetStr(obj, value);
}

double GetFloatProp(TObject* obj, const String& name) {
  const TPropInfo& p = Need(obj, name);
  if (!p.GetFloat) InvalidValue();
  return p.GetFloat(obj);
}

void SetFloatProp(TObject* obj, const String& name, double value) {
  const TPropInfo& p = Need(obj, name);
  NeedWritable(p);
  if (!p.SetFloat) InvalidValue();
  p.SetFloat(obj, value);
}

TObject* GetObjectProp(TObject* obj, const String& name) {
  const TPropInfo& p = Need(obj, name);
  if (!p.GetObj) InvalidValue();
  return p.GetObj(obj);
}

// Null is passed on to the setter. An object that is not of the property's class is refused by the
// conversion that TPropTable::Add wraps around the setter.
void SetObjectProp(TObject* obj, const String& name, TObject* value) {
  const TPropInfo& p = Need(obj, name);
  NeedWritable(p);
  if (!p.SetObj) InvalidValue();
  p.SetObj(obj, value);
}

Variant GetVariantProp(TObject* obj, const String& name) {
  const TPropInfo& p = Need(obj, name);
  if (!p.GetVar) InvalidValue();
  return p.GetVar(obj);
}

void SetVariantProp(TObject* obj, const String& name, const Variant& value) {
  const TPropInfo& p = Need(obj, name);
  NeedWritable(p);
  if (!p.SetVar) InvalidValue();
  p.SetVar(obj, value);
}

Variant GetPropValue(TObject* obj, const String& name) {
  const TPropInfo& p = Need(obj, name);
  switch (p.Kind) {
    case tkInteger: return Variant(static_cast<int>(p.GetOrd(obj)));
    case tkChar: return Variant(String(1, static_cast<char>(p.GetOrd(obj))));
    case tkInt64: return Variant(static_cast<long long>(p.GetOrd(obj)));
    case tkEnumeration:
      // Booleans are enumerations in the tables but leave here as real Boolean variants, not as
      // "True" or "False". Comparing addresses is enough, as each enumeration has a single static
      // TEnumInfo.
      if (p.EnumType == TypeInfo<bool>()) return Variant(p.GetOrd(obj) != 0);
      return Variant(p.EnumType->Name(static_cast<int>(p.GetOrd(obj))));
    case tkSet: return Variant(SetToString(p.EnumType, static_cast<std::uint64_t>(p.GetOrd(obj)), true));
    case tkFloat: return Variant(p.GetFloat(obj));
    case tkLString: return Variant(p.GetStr(obj));
    case tkVariant: return p.GetVar(obj);
    // Objects and events end here, since neither has a Variant form.
    default: InvalidValue();
  }
}

void SetPropValue(TObject* obj, const String& name, const Variant& value) {
  const TPropInfo& p = Need(obj, name);
  NeedWritable(p);
  try {
    switch (p.Kind) {
      case tkInteger: p.SetOrd(obj, value.AsInteger()); return;
      case tkChar: {
        // A variant that is not text is taken as the character's code; text must be exactly one
        // character long, so "" and "ab" both raise.
        if (!VarIsStr(value)) {
          p.SetOrd(obj, value.AsInteger());
          return;
        }
        const String text = value.AsString();
        if (text.size() != 1) InvalidValue();
        // Where char is signed, the cast passes a byte such as 0xE9 as 233 and not as -23.
        p.SetOrd(obj, static_cast<unsigned char>(text[0]));
        return;
      }
      case tkInt64: p.SetOrd(obj, value.AsInt64()); return;
      case tkEnumeration: {
        if (p.EnumType == TypeInfo<bool>()) {
          p.SetOrd(obj, value.AsBoolean() ? 1 : 0);
          return;
        }
        // Text is looked up as a name, while other variants are converted to the ordinal itself.
        if (VarIsStr(value)) {
          int v = p.EnumType->Value(value.AsString());
          if (v < 0) InvalidValue();
          p.SetOrd(obj, v);
        } else {
          p.SetOrd(obj, value.AsInteger());
        }
        return;
      }
      case tkSet: p.SetOrd(obj, static_cast<std::int64_t>(StringToSet(p.EnumType, value.AsString()))); return;
      case tkFloat: p.SetFloat(obj, value.AsDouble()); return;
      case tkLString: p.SetStr(obj, value.AsString()); return;
      case tkVariant: p.SetVar(obj, value); return;
      default: InvalidValue();
    }
  } catch (const EVariantTypeCastError&) {
    // Callers see a failed conversion as the same EPropertyError as other bad values. The setters
    // run inside the try too, so a cast error raised by one is reported the same way.
    InvalidValue();
  }
}

// ---- class registry ----

namespace {

struct ClassRegistry {
  std::mutex lock;
  std::unordered_map<std::string, TClass> classes;  // by lower-case name
  std::vector<std::pair<TClass, TClass>> groupOf;  // class -> group root
  std::vector<TClass> groupRoots;
};

// Made on first use, because other files register their classes from static initialisers, which
// may run before this file's own statics are set up.
ClassRegistry& Registry() {
  static ClassRegistry r;
  return r;
}

}  // namespace

void RegisterClass(TClass cls) {
  auto& r = Registry();
  std::lock_guard g(r.lock);
  auto [it, added] = r.classes.emplace(NameKey(cls->ClassName()), cls);
  // Registering the same class again changes nothing; only a different class under the same name,
  // compared without case, raises. The first registration stays in force.
  if (!added && it->second != cls) throw EFilerError("A class named " + cls->ClassName() + " already exists");
}

// The lock is taken for one class at a time, so when one raises, those before it stay registered.
void RegisterClasses(std::initializer_list<TClass> classes) {
  for (TClass c : classes) RegisterClass(c);
}

void UnRegisterClass(TClass cls) {
  auto& r = Registry();
  std::lock_guard g(r.lock);
  auto it = r.classes.find(NameKey(cls->ClassName()));
  // The entry is erased only if it holds this very class, so a class whose name is taken by
  // another cannot remove that other one.
  if (it != r.classes.end() && it->second == cls) r.classes.erase(it);
}

void UnRegisterClasses(std::initializer_list<TClass> classes) {
  for (TClass c : classes) UnRegisterClass(c);
}

TClass GetClass(const String& name) {
  auto& r = Registry();
  std::lock_guard g(r.lock);
  auto it = r.classes.find(NameKey(name));
  return it == r.classes.end() ? nullptr : it->second;
}

// Takes no lock itself: GetClass does, and the mutex is not recursive.
TClass FindClass(const String& name) {
  TClass c = GetClass(name);
  if (!c) throw EClassNotFound("Class " + name + " not found");
  return c;
}

void StartClassGroup(TClass groupRoot) {
  auto& r = Registry();
  std::lock_guard g(r.lock);
  if (std::find(r.groupRoots.begin(), r.groupRoots.end(), groupRoot) == r.groupRoots.end())
    r.groupRoots.push_back(groupRoot);
}

void GroupDescendentsWith(TClass cls, TClass ancestor) {
  auto& r = Registry();
  std::lock_guard g(r.lock);
  r.groupOf.emplace_back(cls, ancestor);
}

// Climbs from the class to its ancestors and stops at the nearest one that settles the group. At
// each level an explicit GroupDescendentsWith entry goes before a group root, and the earliest
// entry for a class wins. Null means that neither was found up to the top.
TClass ClassGroupOf(TClass cls) {
  auto& r = Registry();
  std::lock_guard g(r.lock);
  for (TClass c = cls; c; c = c->ClassParent()) {
    for (auto& [k, anc] : r.groupOf)
      if (k == c) return anc;
    if (std::find(r.groupRoots.begin(), r.groupRoots.end(), c) != r.groupRoots.end()) return c;
  }
  return nullptr;
}
