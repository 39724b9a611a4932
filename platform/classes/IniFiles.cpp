/*
 * Reads and writes settings arranged as sections of named values, kept in an ini file or in the
 * registry. The base class builds numbers, booleans and hex-coded binary data on the string
 * methods that the stores supply. TIniFile passes its calls to the profile functions, while
 * TMemIniFile loads the file into lists in memory and puts changes back only when UpdateFile is
 * called. TRegIniFile treats a section as a subkey and works mainly through WithSection, which
 * makes that subkey current for a while. TRegistryIniFile owns one of those and offers it through
 * the base class's interface.
 */
#include "platform/classes/IniFiles.h"

#include <cerrno>
#include <cstring>

#include "platform/classes/Streams.h"
#include "platform/classes/Utf8.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/CodePage.h"
#include "platform/system/Profile.h"

// ---- TCustomIniFile -----------------------------------------------------------------------------

bool TCustomIniFile::SectionExists(const String& Section) {
  TStringList keys;
  ReadSection(Section, &keys);
  return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const String& Section, const String& Ident) {
  TStringList keys;
  ReadSection(Section, &keys);
  return keys.IndexOf(Ident) > -1;
}

// A missing value reads as an empty string, which is no number, so it yields Default just as
// malformed text does.
int TCustomIniFile::ReadInteger(const String& Section, const String& Ident, int Default) {
  return StrToIntDef(ReadString(Section, Ident, String()), Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, int Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

// A non-zero number is true. Text such as "yes" is not a number and yields Default, which is why
// WriteBool writes digits.
bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default) {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The bytes go in at the stream's position, which is then put back so that the caller can read
// them from there. "4A6" gives one byte, 4 * 16 + 10 = 74, since the last digit has no partner. A
// null stream, or text without a valid first pair, returns 0 and writes nothing.
int TCustomIniFile::ReadBinaryStream(const String& Section, const String& Name, TStream* Value) {
  String text = ReadString(Section, Name, String());
  String bytes;
  // Decoding stops at the first pair that is not hexadecimal.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = HexDigitValue(text[i]), lo = HexDigitValue(text[i + 1]);
    if (hi < 0 || lo < 0) break;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
  }
  if (bytes.empty() || !Value) return 0;
  std::int64_t pos = Value->Position();
  Value->WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  Value->SetPosition(pos);
  return static_cast<int>(bytes.size());
}

// Writes from the stream's position to its end and restores the position. Null or an exhausted
// stream stores an empty value in place of the old one.
void TCustomIniFile::WriteBinaryStream(const String& Section, const String& Name, TStream* Value) {
  String text;
  if (Value) {
    std::int64_t pos = Value->Position();
    std::int64_t count = Value->Size() - pos;
    if (count > 0) {
      String bytes(static_cast<size_t>(count), '\0');
      Value->ReadBuffer(bytes.data(), static_cast<std::int32_t>(count));
      Value->SetPosition(pos);
      static const char digits[] = "0123456789ABCDEF";
      // The bytes must be unsigned here, as a negative char would give a negative index. The byte
      // 167 picks digits[10] and digits[7], so it becomes "A7".
      for (unsigned char c : bytes) {
        text.push_back(digits[c >> 4]);
        text.push_back(digits[c & 15]);
      }
    }
  }
  WriteString(Section, Name, text);
}

// ---- TIniFile -----------------------------------------------------------------------------------

namespace {

// What the profile call hands back through its 2048-character buffer.
constexpr int kMaxValueLength = 2047;

}  // namespace

// Both results are cut to the same length. The default also loses its trailing spaces, as it does
// in the Windows profile call, so "abc  " comes back as "abc".
String TIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  std::optional<std::string> v = platform::ReadProfileString(FileName(), Section, Ident);
  if (v) return Utf8Left(*v, kMaxValueLength);
  String def = Default;
  while (!def.empty() && def.back() == ' ') def.pop_back();
  return Utf8Left(def, kMaxValueLength);
}

// Null pointers select the other uses of this call: DeleteKey passes a null value to remove one
// key, and EraseSection passes a null key as well to remove the whole section.
void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  platform::WriteProfileString(FileName(), Section, &Ident, &Value);
}

// EndUpdate has to match BeginUpdate even when the read throws, or the list would stay in its
// updating state. The same pattern recurs in other methods below that fill a list.
void TIniFile::ReadSection(const String& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    for (const std::string& k : platform::ReadProfileKeys(FileName(), Section)) Strings->Add(k);
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TIniFile::ReadSections(TStrings* Strings) {
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    for (const std::string& s : platform::ReadProfileSectionNames(FileName())) Strings->Add(s);
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    for (const std::string& e : platform::ReadProfileSection(FileName(), Section)) Strings->Add(e);
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TIniFile::EraseSection(const String& Section) { platform::WriteProfileString(FileName(), Section, nullptr, nullptr); }

void TIniFile::DeleteKey(const String& Section, const String& Ident) {
  platform::WriteProfileString(FileName(), Section, &Ident, nullptr);
}

// ---- TMemIniFile --------------------------------------------------------------------------------

TMemIniFile::TMemIniFile(const String& FileName) : TCustomIniFile(FileName) {
  // An empty name gives a store held only in memory. A file that cannot be read leaves the store
  // empty without an error. The text is GBK on disk and UTF-8 in memory; UpdateFile converts it
  // back.
  if (FileName.empty()) return;
  if (std::optional<std::string> bytes = platform::ReadWholeFile(FileName)) {
    TStringList lines;
    lines.SetText(platform::GbkToUtf8(*bytes));
    SetStrings(&lines);
  }
}

// Frees the sections without saving, so changes not yet written by UpdateFile are lost.
TMemIniFile::~TMemIniFile() { Clear(); }

// FSections holds plain pointers, so each section's list is deleted before the entries that point
// to it go.
void TMemIniFile::Clear() {
  for (int i = 0; i < FSections.Count(); ++i) delete FSections.Objects(i);
  FSections.Clear();
}

TStringList* TMemIniFile::AddSection(const String& Section) {
  auto* list = new TStringList();
  FSections.AddObject(Section, list);
  return list;
}

TStringList* TMemIniFile::FindSection(const String& Section) {
  int i = FSections.IndexOf(Section);
  return i >= 0 ? static_cast<TStringList*>(FSections.Objects(i)) : nullptr;
}

// Rebuilds the store from lines of text. Blank lines, lines starting with a semicolon and lines
// before the first heading are dropped, so a later UpdateFile does not write them back.
void TMemIniFile::SetStrings(TStrings* List) {
  Clear();
  TStringList* section = nullptr;
  for (int i = 0; i < List->Count(); ++i) {
    String s = Trim(List->Strings(i));
    if (s.empty() || s[0] == ';') continue;
    // A lone "[" does not end in "]", so the text has at least two characters here and size - 2
    // cannot wrap. "[ Main ]" has 8, so 6 are taken and trimmed to "Main".
    if (s.front() == '[' && s.back() == ']') {
      section = AddSection(Trim(s.substr(1, s.size() - 2)));
    } else if (section) {
      // Only the first "=" splits the line: "url = a=b" becomes "url=a=b". Trimming both sides
      // lets IndexOfName find the name.
      size_t eq = s.find('=');
      if (eq != String::npos)
        section->Add(Trim(s.substr(0, eq)) + "=" + Trim(s.substr(eq + 1)));
      else
        section->Add(s);
    }
  }
}

void TMemIniFile::GetStrings(TStrings* List) {
  List->BeginUpdate();
  try {
    for (int i = 0; i < FSections.Count(); ++i) {
      List->Add("[" + FSections.Strings(i) + "]");
      auto* section = static_cast<TStringList*>(FSections.Objects(i));
      for (int j = 0; j < section->Count(); ++j) List->Add(section->Strings(j));
      List->Add(String());
    }
  } catch (...) {
    List->EndUpdate();
    throw;
  }
  List->EndUpdate();
}

String TMemIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  if (TStringList* section = FindSection(Section)) {
    int i = section->IndexOfName(Ident);
    if (i >= 0) return section->ValueFromIndex(i);
  }
  return Default;
}

// Changes memory only, and creates the section if need be. An existing entry is replaced where it
// stands, so the order of the entries is kept.
void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  TStringList* section = FindSection(Section);
  if (!section) section = AddSection(Section);
  // A line break would turn the rest of the value into lines of their own once the file is read.
  String v = StringReplace(StringReplace(Value, "\r", " ", rfReplaceAll), "\n", " ", rfReplaceAll);
  String line = Ident + "=" + v;
  int i = section->IndexOfName(Ident);
  if (i >= 0)
    section->SetStrings(i, line);
  else
    section->Add(line);
}

void TMemIniFile::ReadSection(const String& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    if (TStringList* section = FindSection(Section))
      for (int i = 0; i < section->Count(); ++i) Strings->Add(section->Names(i));
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TMemIniFile::ReadSections(TStrings* Strings) {
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    for (int i = 0; i < FSections.Count(); ++i) Strings->Add(FSections.Strings(i));
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TMemIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    if (TStringList* section = FindSection(Section)) Strings->AddStrings(section);
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TMemIniFile::EraseSection(const String& Section) {
  int i = FSections.IndexOf(Section);
  if (i < 0) return;
  delete FSections.Objects(i);
  FSections.Delete(i);
}

void TMemIniFile::DeleteKey(const String& Section, const String& Ident) {
  if (TStringList* section = FindSection(Section)) {
    int i = section->IndexOfName(Ident);
    if (i >= 0) section->Delete(i);
  }
}

void TMemIniFile::UpdateFile() {
  if (FileName().empty()) return;
  TStringList lines;
  GetStrings(&lines);
  if (!platform::WriteFileAtomically(FileName(), platform::Utf8ToGbk(lines.Text())))
    throw EFCreateError(Format(SFCreateError, {FileName()}));
}

using namespace win;

// ---- TRegIniFile --------------------------------------------------------------------------------

// A key that is missing is made by the first write, not here: reading a value through a file
// opened only to read it must leave the registry as it was (a first start would otherwise write the
// store to read a scheme's name).
TRegIniFile::TRegIniFile(const String& FileName, win::REGSAM AAccess) : TRegistry(AAccess), FFileName(FileName) {
  OpenKey(FileName, false);
}

// Opens the base key only for a write. A read uses the key if it is open and does not try again if
// the constructor found none.
bool TRegIniFile::KeyOpen(bool Create) { return CurrentKey() || (Create && OpenKey(FFileName, true)); }

// Runs body with the section's key as the current one, so the TRegistry methods called in it act
// on that section. An empty section name means the base key itself. For reading, a missing key
// returns false and body does not run, which leaves the caller's default in place. For writing, a
// missing key is created, and failure throws.
template <class F>
bool TRegIniFile::WithSection(const String& Section, bool Create, F&& body) {
  if (!KeyOpen(Create)) {
    if (Create) throw ERegistryException(Format(SRegCreateFailed, {FFileName}));
    return false;
  }
  if (Section.empty()) {
    body();
    return true;
  }
  HKEY key = nullptr;
  if (Create) {
    DWORD disposition = 0;
    if (RegCreateKeyEx(GetBaseKey(IsRelative(Section)), StripRoot(Section).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, Access(),
                       nullptr, &key, &disposition) != ERROR_SUCCESS)
      throw ERegistryException(Format(SRegCreateFailed, {Section}));
  } else {
    key = GetKey(Section, Access());
    if (!key) return false;
  }
  HKEY old = CurrentKey();
  SetCurrentKey(key);
  try {
    body();
  } catch (...) {
    // The old key is made current again before the section's key is closed, so the object does not
    // keep a closed handle even when body throws.
    SetCurrentKey(old);
    RegCloseKey(key);
    throw;
  }
  SetCurrentKey(old);
  RegCloseKey(key);
  return true;
}

String TRegIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  String result = Default;
  WithSection(Section, false, [&] {
    if (ValueExists(Ident)) result = TRegistry::ReadString(Ident);
  });
  return result;
}

void TRegIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  WithSection(Section, true, [&] { TRegistry::WriteString(Ident, Value); });
}

// Accepts both ways a number can be held. Text "12" gives 12 and "abc" gives Default, while a
// value of another type is read as an integer.
int TRegIniFile::ReadInteger(const String& Section, const String& Ident, int Default) {
  int result = Default;
  WithSection(Section, false, [&] {
    if (!ValueExists(Ident)) return;
    if (GetDataType(Ident) == rdString)
      result = StrToIntDef(TRegistry::ReadString(Ident), Default);
    else
      result = TRegistry::ReadInteger(Ident);
  });
  return result;
}

void TRegIniFile::WriteInteger(const String& Section, const String& Ident, int Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TRegIniFile::ReadBool(const String& Section, const String& Ident, bool Default) {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

void TRegIniFile::ReadSection(const String& Section, TStrings* Strings) {
  Strings->Clear();
  WithSection(Section, false, [&] { GetValueNames(Strings); });
}

void TRegIniFile::ReadSections(TStrings* Strings) {
  if (KeyOpen(false))
    GetKeyNames(Strings);
  else
    Strings->Clear();
}

// Builds "name=value" lines. Integers are turned into decimal text, and binary data leaves the
// part after "=" empty.
void TRegIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    WithSection(Section, false, [&] {
      TStringList names;
      GetValueNames(&names);
      for (int i = 0; i < names.Count(); ++i) {
        String name = names.Strings(i);
        String value = GetDataType(name) == rdInteger ? IntToStr(TRegistry::ReadInteger(name))
                       : GetDataType(name) == rdBinary ? String()
                                                        : TRegistry::ReadString(name);
        Strings->Add(name + "=" + value);
      }
    });
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

// The base method is named in full because the two-argument DeleteKey below hides it. That one
// removes a single value, this one the section's whole key.
void TRegIniFile::EraseSection(const String& Section) {
  if (KeyOpen(false)) TRegistry::DeleteKey(Section);
}

void TRegIniFile::DeleteKey(const String& Section, const String& Ident) {
  WithSection(Section, false, [&] { DeleteValue(Ident); });
}

// ---- TRegistryIniFile ---------------------------------------------------------------------------

TRegistryIniFile::TRegistryIniFile(const String& FileName, win::REGSAM AAccess)
    : TCustomIniFile(FileName), FRegIniFile(new TRegIniFile(FileName, AAccess)) {}

TRegistryIniFile::~TRegistryIniFile() { delete FRegIniFile; }

String TRegistryIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  return FRegIniFile->ReadString(Section, Ident, Default);
}

void TRegistryIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  FRegIniFile->WriteString(Section, Ident, Value);
}

int TRegistryIniFile::ReadInteger(const String& Section, const String& Ident, int Default) {
  return FRegIniFile->ReadInteger(Section, Ident, Default);
}

// The type check and the write share one WithSection call, so both act on the same section. The
// base methods are named in full, since those of TRegIniFile expect a section as well.
void TRegistryIniFile::WriteInteger(const String& Section, const String& Ident, int Value) {
  FRegIniFile->WithSection(Section, true, [&] {
    // A value already held as text stays text.
    if (FRegIniFile->GetDataType(Ident) == rdString)
      FRegIniFile->TRegistry::WriteString(Ident, IntToStr(Value));
    else
      FRegIniFile->TRegistry::WriteInteger(Ident, Value);
  });
}

// The registry holds raw bytes, so no hex decoding is done, unlike in the base class. As there,
// the stream's position is restored and the byte count returned. A null stream and a missing or
// empty value give 0.
int TRegistryIniFile::ReadBinaryStream(const String& Section, const String& Name, TStream* Value) {
  int result = 0;
  FRegIniFile->WithSection(Section, false, [&] {
    if (!Value || !FRegIniFile->ValueExists(Name)) return;
    int size = FRegIniFile->GetDataSize(Name);
    if (size <= 0) return;
    std::string data(static_cast<size_t>(size), '\0');
    FRegIniFile->ReadBinaryData(Name, data.data(), size);
    std::int64_t pos = Value->Position();
    Value->WriteBuffer(data.data(), size);
    Value->SetPosition(pos);
    result = size;
  });
  return result;
}

// The stream is read before the section is opened, so a failing read does not create a key. Null
// or an exhausted stream stores a value of zero length.
void TRegistryIniFile::WriteBinaryStream(const String& Section, const String& Name, TStream* Value) {
  std::string data;
  if (Value) {
    std::int64_t pos = Value->Position();
    std::int64_t count = Value->Size() - pos;
    if (count > 0) {
      data.assign(static_cast<size_t>(count), '\0');
      Value->ReadBuffer(data.data(), static_cast<std::int32_t>(count));
      Value->SetPosition(pos);
    }
  }
  FRegIniFile->WithSection(Section, true,
                           [&] { FRegIniFile->WriteBinaryData(Name, data.data(), static_cast<int>(data.size())); });
}

void TRegistryIniFile::ReadSection(const String& Section, TStrings* Strings) { FRegIniFile->ReadSection(Section, Strings); }
void TRegistryIniFile::ReadSections(TStrings* Strings) { FRegIniFile->ReadSections(Strings); }
void TRegistryIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  FRegIniFile->ReadSectionValues(Section, Strings);
}
void TRegistryIniFile::EraseSection(const String& Section) { FRegIniFile->EraseSection(Section); }
void TRegistryIniFile::DeleteKey(const String& Section, const String& Ident) { FRegIniFile->DeleteKey(Section, Ident); }
