/*
 * Loads and stores trees of components in a binary format where most values start with a type
 * byte. TReader::ReadRoot checks the signature, finds or creates the root and lets its ReadState
 * lead to ReadData, which reads properties and then child components, each the same way.
 * References to components are queued by name and resolved after the whole tree exists, and only
 * then are the components told that loading is over. TWriter goes the opposite way from
 * WriteDescendent through WriteComponent and WriteData, leaving out values that equal the
 * ancestor's or the default. The two classes must agree byte for byte, and reading needs a
 * seekable stream because it often looks at a byte and steps back.
 */
#include "platform/classes/Filer.h"

#include <cmath>
#include <cstring>

#include "platform/classes/Collection.h"
#include "platform/classes/FormDescription.h"
#include "platform/system/CodePage.h"

namespace {

// Opens each stored level of a form. ReadComponentFrom also uses it to tell binary input from
// text, so changing it makes existing binary forms unreadable.
constexpr char kSignature[4] = {'V', 'W', 'F', '0'};

// "Font.Size" gives {"Font", "Size"}. A path without a dot, even an empty one, gives a single
// part, so callers can use back() without testing for an empty result.
std::vector<String> SplitPath(const String& path) {
  std::vector<String> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = path.find('.', start);
    parts.push_back(path.substr(start, dot == String::npos ? String::npos : dot - start));
    if (dot == String::npos) break;
    start = dot + 1;
  }
  return parts;
}

// The 80-bit extended format some stored forms carry: sign, 15-bit exponent, 64-bit mantissa with
// an explicit integer bit.
double ExtendedToDouble(const std::uint8_t b[10]) {
  std::uint64_t mantissa;
  // Bytes 0 to 7 are copied as they lie, which gives the right number only on a little-endian
  // host.
  std::memcpy(&mantissa, b, 8);
  // Bytes 8 and 9 hold the exponent with the sign in the top bit; the mask removes the sign, which
  // is read separately below.
  int exponent = (b[8] | (b[9] << 8)) & 0x7FFF;
  bool negative = (b[9] & 0x80) != 0;
  double v;
  // Zero and the all-ones exponent are special cases; there, shifting out the explicit integer bit
  // leaves the fraction, which is nonzero for NaN. For the rest, 16383 is the exponent bias and 63
  // turns the integer mantissa into 1.x form: 1.0 has exponent 16383 and mantissa 2^63, and 2^63
  // scaled by 2^-63 is 1. Values beyond the range of double become infinity or zero.
  if (exponent == 0 && mantissa == 0)
    v = 0;
  else if (exponent == 0x7FFF)
    v = mantissa << 1 ? NAN : INFINITY;
  else
    v = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
  return negative ? -v : v;
}

}  // namespace

// Nesting deeper than any real form means a damaged stream; refused before it exhausts the stack.
struct ReaderNesting {
  explicit ReaderNesting(TReader* r) : reader(r) {
    // The count is shared by variants, skipped values, collections and components, so mixed
    // nesting adds up. Level 256 still passes. Level 257 must undo its own increment before
    // throwing, because the destructor does not run for an object whose constructor threw.
    if (++reader->FNesting > 256) {
      --reader->FNesting;
      throw EReadError(SInvalidImage);
    }
  }
  ~ReaderNesting() { --reader->FNesting; }
  TReader* reader;
};

// ======================================================================================= TReader

TReader::TReader(TStream* Stream) : TFiler(Stream) {}
TReader::~TReader() = default;

// Multi-byte numbers go straight from the stream into variables without byte swapping, so the
// format has the byte order of the host.
void TReader::ReadBytes(void* Buffer, std::int32_t Count) { FStream->ReadBuffer(Buffer, Count); }

std::uint8_t TReader::ReadByte() {
  std::uint8_t b;
  ReadBytes(&b, 1);
  return b;
}

TValueType TReader::ReadValue() {
  std::uint8_t b = ReadByte();
  // Refuses codes above vaDouble before the cast, so a new value type numbered higher would need
  // this bound moved.
  if (b > vaDouble) throw EReadError(SInvalidImage);
  return static_cast<TValueType>(b);
}

TValueType TReader::NextValue() {
  // A raw peek: the prefix byte of an inherited child (0xF0 and up) is no value type.
  std::uint8_t b = ReadByte();
  // The byte is put back, so a caller that only peeked must still consume it with ReadValue or a
  // typed read.
  FStream->Seek(-1, soCurrent);
  return static_cast<TValueType>(b);
}

// vaNull doubles as the end mark of lists. It is only peeked at here; ReadListEnd consumes it.
bool TReader::EndOfList() { return NextValue() == vaNull; }

// Must not return: several functions that yield a value call it as their last step and have
// nothing to return after it.
void TReader::PropValueError() { throw EReadError(SInvalidPropertyValue); }

void TReader::CheckValue(TValueType Value) {
  if (ReadValue() != Value) {
    // Leaves the stream at the offending type byte, the same position as before the call.
    FStream->Seek(-1, soCurrent);
    PropValueError();
  }
}

void TReader::ReadListBegin() { CheckValue(vaList); }
void TReader::ReadListEnd() { CheckValue(vaNull); }

std::int32_t TReader::ReadInteger() {
  switch (ReadValue()) {
    // The signed cast restores negative numbers: byte 0xFF becomes -1, not 255.
    case vaInt8: return static_cast<std::int8_t>(ReadByte());
    case vaInt16: {
      std::int16_t v;
      ReadBytes(&v, 2);
      return v;
    }
    case vaInt32: {
      std::int32_t v;
      ReadBytes(&v, 4);
      return v;
    }
    default:
      FStream->Seek(-1, soCurrent);
      PropValueError();
  }
}

std::int64_t TReader::ReadInt64() {
  // WriteInteger picks the narrowest type that fits, so a 64-bit property may arrive in any of the
  // four widths. The three smaller ones are left to ReadInteger.
  if (NextValue() == vaInt64) {
    ReadValue();
    std::int64_t v;
    ReadBytes(&v, 8);
    return v;
  }
  return ReadInteger();
}

bool TReader::ReadBoolean() { return ReadValue() == vaTrue; }

double TReader::ReadFloat() {
  // Whole numbers are accepted for a floating-point value. The type is only peeked at here because
  // ReadInteger and ReadInt64 read the type byte themselves.
  switch (NextValue()) {
    case vaInt8: case vaInt16: case vaInt32: return ReadInteger();
    case vaInt64: return static_cast<double>(ReadInt64());
    default: break;
  }
  switch (ReadValue()) {
    case vaExtended: {
      std::uint8_t b[10];
      ReadBytes(b, 10);
      return ExtendedToDouble(b);
    }
    case vaDouble: case vaDate: {
      double v;
      ReadBytes(&v, 8);
      return v;
    }
    case vaSingle: {
      float v;
      ReadBytes(&v, 4);
      return v;
    }
    case vaCurrency: {
      std::int64_t v;
      ReadBytes(&v, 8);
      // Currency is an integer count of ten-thousandths, so 125000 is 12.5.
      return static_cast<double>(v) / 10000.0;
    }
    default:
      FStream->Seek(-1, soCurrent);
      PropValueError();
  }
}

double TReader::ReadDate() { return ReadFloat(); }

std::int64_t TReader::ReadCurrencyScaled() {
  // A stored currency is returned as the exact integer, without passing through double. Other
  // numeric types are scaled and rounded to the nearest ten-thousandth: 0.12346 gives 1235.
  if (NextValue() == vaCurrency) {
    ReadValue();
    std::int64_t v;
    ReadBytes(&v, 8);
    return v;
  }
  return std::llround(ReadFloat() * 10000.0);
}

String TReader::ReadString() {
  std::int32_t len;
  switch (ReadValue()) {
    case vaString:
      len = ReadByte();
      break;
    case vaLString: case vaUTF8String:
      ReadBytes(&len, 4);
      break;
    case vaWString: {
      // The length counts 16-bit units, so twice as many bytes follow: "AB" has length 2 and 4
      // bytes of text. The result is converted to UTF-8 like the other string forms.
      ReadBytes(&len, 4);
      if (len < 0 || len > FStream->Size()) throw EReadError(SReadError);
      std::u16string w(static_cast<std::size_t>(len), u'\0');
      if (len) ReadBytes(w.data(), len * 2);
      return platform::Utf16ToUtf8(w);
    }
    default:
      FStream->Seek(-1, soCurrent);
      PropValueError();
  }
  // A corrupt length must fail as a short read, not as a huge allocation.
  if (len < 0 || len > FStream->Size() - FStream->Position()) throw EReadError(SReadError);
  String s(static_cast<std::size_t>(len), '\0');
  if (len) ReadBytes(s.data(), len);
  return s;
}

// Reads a bare name: one length byte and the text, with no type byte in front. An empty name is
// valid and serves as the end mark of a set.
String TReader::ReadStr() {
  std::uint8_t len = ReadByte();
  String s(len, '\0');
  if (len) ReadBytes(s.data(), len);
  return s;
}

// WriteIdent stores these four words as bare type codes, so their spelling has to be given back
// here. That lets an enumeration with values named False and True look up "True" like any other
// name.
String TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default:
      FStream->Seek(-1, soCurrent);
      PropValueError();
  }
}

Variant TReader::ReadVariant() {
  ReaderNesting nesting(this);
  switch (NextValue()) {
    case vaNil: ReadValue(); return Variant();
    case vaNull: ReadValue(); return Variant::Null();
    case vaFalse: case vaTrue: return Variant(ReadBoolean());
    // The narrowing casts choose the type of the Variant, so a value stored as vaInt8 comes back
    // as an 8-bit integer and not as a 32-bit one.
    case vaInt8: return Variant(static_cast<std::int8_t>(ReadInteger()));
    case vaInt16: return Variant(static_cast<std::int16_t>(ReadInteger()));
    case vaInt32: return Variant(ReadInteger());
    case vaInt64: return Variant(static_cast<long long>(ReadInt64()));
    case vaSingle: return Variant(static_cast<float>(ReadFloat()));
    case vaExtended: case vaDouble: return Variant(ReadFloat());
    case vaCurrency: return Variant::FromCurrencyScaled(ReadCurrencyScaled());
    case vaDate: return Variant::FromDateTime(ReadDate());
    case vaWString: return Variant::OleStr(ReadString());
    case vaString: case vaLString: case vaUTF8String: return Variant(ReadString());
    case vaList: {
      // Consumes the vaList byte that the switch only peeked at.
      ReadValue();
      std::vector<Variant> items;
      while (!EndOfList()) items.push_back(ReadVariant());
      ReadListEnd();
      // The stream holds no bounds, so the array starts at 0: three items give bounds 0 to 2, and
      // an empty list gives 0 to -1.
      Variant a = VarArrayCreate(0, static_cast<int>(items.size()) - 1, varVariant);
      for (std::size_t i = 0; i < items.size(); ++i) a[static_cast<int>(i)] = items[i];
      return a;
    }
    default: PropValueError();
  }
}

// Moves past one value of any type without interpreting it. The sizes here must match what the
// typed readers consume, or all that follows is read from the wrong position.
void TReader::SkipValue() {
  ReaderNesting nesting(this);
  auto skip = [this](std::int64_t n) {
    // A seek beyond the end need not fail by itself, so the count is compared with the bytes that
    // remain.
    if (n < 0 || n > FStream->Size() - FStream->Position()) throw EReadError(SReadError);
    FStream->Seek(n, soCurrent);
  };
  std::int32_t len;
  switch (ReadValue()) {
    case vaNull: case vaFalse: case vaTrue: case vaNil: break;
    case vaList:
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    case vaInt8: skip(1); break;
    case vaInt16: skip(2); break;
    case vaInt32: case vaSingle: skip(4); break;
    case vaExtended: skip(10); break;
    case vaInt64: case vaDouble: case vaCurrency: case vaDate: skip(8); break;
    case vaString: case vaIdent: skip(ReadByte()); break;
    case vaLString: case vaUTF8String: case vaBinary:
      ReadBytes(&len, 4);
      skip(len);
      break;
    case vaWString:
      ReadBytes(&len, 4);
      // Widened to 64 bits before doubling, so that a huge corrupt length cannot overflow and slip
      // past the check in skip.
      skip(std::int64_t{len} * 2);
      break;
    case vaSet:
      // The names of a set end with an empty one, which this loop also consumes.
      while (!ReadStr().empty()) {
      }
      break;
    case vaCollection:
      while (!EndOfList()) {
        // An item may be preceded by an integer, which ReadCollection also accepts and drops. The
        // item itself is a list of name and value pairs.
        if (NextValue() == vaInt8 || NextValue() == vaInt16 || NextValue() == vaInt32) SkipValue();
        ReadListBegin();
        while (!EndOfList()) {
          ReadStr();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      break;
  }
}

void TReader::ReadSignature() {
  char sig[4];
  ReadBytes(sig, 4);
  if (std::memcmp(sig, kSignature, 4) != 0) throw EReadError(SInvalidImage);
}

void TReader::ReadPrefix(std::uint8_t& Flags, std::int32_t& ChildPos) {
  Flags = 0;
  ChildPos = 0;
  std::uint8_t b = ReadByte();
  // The prefix is optional. A high half of 0xF marks it and the low half holds the flags, so 0xF2
  // gives Flags 2. Any other byte is the length of the class name and is put back, which is why a
  // class name must stay shorter than 240 characters.
  if ((b & 0xF0) == 0xF0) {
    Flags = b & 0x0F;
    if (Flags & ffChildPos) ChildPos = ReadInteger();
  } else {
    FStream->Seek(-1, soCurrent);
  }
}

std::uint64_t TReader::ReadSet(const TEnumInfo* EnumType) {
  CheckValue(vaSet);
  std::uint64_t bits = 0;
  while (true) {
    String name = ReadStr();
    if (name.empty()) break;
    int v = EnumType->Value(name);
    // An unknown name yields a negative number, and an ordinal of 64 or more has no bit in the
    // result; shifting by it would be undefined. Ordinals 0 and 3 give 1 + 8 = 9.
    if (v < 0 || v >= 64) PropValueError();
    bits |= std::uint64_t{1} << v;
  }
  return bits;
}

// Second half of an exchange begun in ReadProperty, which puts the wanted name in FPropName and
// calls the object's DefineProperties. The object offers its names one by one, and the matching
// offer clears FPropName. That marks the property as handled, and doing it before ReadData leaves
// the field free for nested properties.
void TReader::DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc, bool) {
  if (!FPropName.empty() && ReadData && SameText(Name, FPropName)) {
    FPropName.clear();
    ReadData(this);
  }
}

void TReader::DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc, bool) {
  if (!FPropName.empty() && ReadData && SameText(Name, FPropName)) {
    FPropName.clear();
    CheckValue(vaBinary);
    std::int32_t size;
    ReadBytes(&size, 4);
    if (size < 0 || size > FStream->Size() - FStream->Position()) throw EReadError(SReadError);
    // The block is copied out first, so ReadData sees just its own bytes and the form stream ends
    // up right after the block however much of it is used.
    TMemoryStream data;
    data.SetSize(size);
    if (size) ReadBytes(data.Memory(), size);
    data.SetPosition(0);
    ReadData(&data);
  }
}

// Expects the vaCollection byte to have been consumed, as ReadPropValue does. EndUpdate runs on
// success and on failure alike, so BeginUpdate is always balanced.
void TReader::ReadCollection(TCollection* Collection) {
  ReaderNesting nesting(this);
  Collection->BeginUpdate();
  try {
    // An empty collection value is written when a descendent removed its ancestor's items; it
    // must empty the collection too.
    Collection->Clear();
    while (!EndOfList()) {
      TValueType next = NextValue();
      // An item's optional number is read and dropped; items are added in the order of the stream.
      if (next == vaInt8 || next == vaInt16 || next == vaInt32) ReadInteger();
      TCollectionItem* item = Collection->Add();
      ReadListBegin();
      while (!EndOfList()) ReadProperty(item);
      ReadListEnd();
    }
    ReadListEnd();
  } catch (...) {
    Collection->EndUpdate();
    throw;
  }
  Collection->EndUpdate();
}

// Reads one name and value. For "Font.Size" the loop walks to the Font object and the last part is
// set on it. Published properties are tried first, then the ones the object defines itself through
// DefineProperties.
void TReader::ReadProperty(TPersistent* Instance) {
  String path = ReadStr();
  // Collection items read their properties inside an outer ReadProperty, so the depth tells the
  // error handler whether it is the outermost call.
  ++FDepth;
  try {
    std::vector<String> parts = SplitPath(path);
    TPersistent* obj = Instance;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
      const TPropInfo* p = GetPropInfo(obj, parts[i]);
      // Each part before the last must be a class property that currently holds an object; a null
      // one is reported as an unknown property.
      TPersistent* sub = p && p->Kind == tkClass ? dynamic_cast<TPersistent*>(p->GetObj(obj)) : nullptr;
      if (!sub) throw EReadError(Format(SUnknownProperty, parts[i]));
      obj = sub;
    }
    const String& last = parts.back();
    if (const TPropInfo* p = GetPropInfo(obj, last)) {
      ReadPropValue(obj, *p);
    } else {
      FPropName = last;
      obj->DefineProperties(this);
      // Still set means that no offer matched. It is cleared before the throw so that the stale
      // name cannot match in a later DefineProperties call.
      if (!FPropName.empty()) {
        FPropName.clear();
        throw EReadError(Format(SUnknownProperty, last));
      }
    }
  } catch (Exception& e) {
    --FDepth;
    // Name the property once, at the outermost level, so the operator sees where the form is wrong.
    if (FDepth == 0) {
      // For the path Font.Size on an object whose name path is Button1, the message begins "Error
      // reading Button1.Font.Size: ".
      String owner = Instance->GetNamePath();
      e.SetMessage("Error reading " + owner + (owner.empty() ? "" : ".") + path + ": " + e.Message());
    }
    throw;
  }
  --FDepth;
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo& Prop) {
  // A read-only class property may still appear, because a collection is filled in place and not
  // replaced.
  if (Prop.ReadOnly && Prop.Kind != tkClass) throw EReadError("Property is read-only");
  switch (Prop.Kind) {
    case tkInteger: case tkInt64:
      // An integer may be stored as the name of a constant; the property's own IdentToInt turns it
      // back into a number.
      if (NextValue() == vaIdent) {
        String ident = ReadIdent();
        std::int64_t v;
        if (!Prop.IdentToInt || !Prop.IdentToInt(ident, v)) PropValueError();
        Prop.SetOrd(Instance, v);
      } else {
        Prop.SetOrd(Instance, ReadInt64());
      }
      break;
    case tkChar:
      if (NextValue() == vaString || NextValue() == vaLString) {
        String text = ReadString();
        if (text.size() != 1) PropValueError();
        // The unsigned cast keeps bytes from 0x80 up positive where char is signed.
        Prop.SetOrd(Instance, static_cast<unsigned char>(text[0]));
      } else {
        Prop.SetOrd(Instance, ReadInteger());
      }
      break;
    case tkEnumeration: {
      int v = Prop.EnumType->Value(ReadIdent());
      if (v < 0) PropValueError();
      Prop.SetOrd(Instance, v);
      break;
    }
    case tkSet:
      Prop.SetOrd(Instance, static_cast<std::int64_t>(ReadSet(Prop.EnumType)));
      break;
    case tkFloat:
      Prop.SetFloat(Instance, ReadFloat());
      break;
    case tkLString: case tkString: case tkWString:
      Prop.SetStr(Instance, ReadString());
      break;
    case tkVariant:
      Prop.SetVar(Instance, ReadVariant());
      break;
    case tkMethod: {
      if (NextValue() == vaNil) {
        ReadValue();
        Prop.SetMethod(Instance, nullptr);
        // The handler's name is kept next to the method itself, because TWriter stores events by
        // that name.
        Instance->SetEventHandlerName(Prop.Name, String());
        break;
      }
      String handler = ReadIdent();
      const std::any* h = FRoot ? FRoot->MethodAddress(handler) : nullptr;
      if (!h) {
        // OnFindMethod gets the last word: it can supply the method through h, or clear error to
        // have the name ignored. In the second case the property stays as it was.
        bool error = true;
        if (OnFindMethod) OnFindMethod(this, handler, h, error);
        if (!h && error) throw EMethodNotFound("Method " + handler + " not found");
        if (!h) break;
      }
      Prop.SetMethod(Instance, h);
      Instance->SetEventHandlerName(Prop.Name, handler);
      break;
    }
    case tkClass:
      switch (NextValue()) {
        case vaNil:
          ReadValue();
          if (!Prop.SetObj) PropValueError();
          Prop.SetObj(Instance, nullptr);
          break;
        case vaIdent:
          // SetObj is tested now because FixupReferences later calls it without a test.
          if (!Prop.SetObj) PropValueError();
          // The named component may come later in the stream, so the reference waits for
          // FixupReferences. The entry keeps a pointer to Prop, so the property info must outlive
          // the reading.
          FFixups.push_back({Instance, &Prop, ReadIdent()});
          break;
        case vaCollection: {
          ReadValue();
          auto* collection = dynamic_cast<TCollection*>(Prop.GetObj(Instance));
          if (!collection) PropValueError();
          ReadCollection(collection);
          break;
        }
        default:
          PropValueError();
      }
      break;
    default:
      PropValueError();
  }
}

// Two lists follow each other, properties and then children, in the order TWriter::WriteData
// writes them.
void TReader::ReadData(TComponent* Instance) {
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
  TComponent* oldParent = FParent;
  TComponent* oldOwner = FOwner;
  FParent = Instance->GetChildParent();
  FOwner = Instance->GetChildOwner();
  // Children go to the root if Instance names no owner for them. A button on a panel then belongs
  // to the form although the panel is its parent.
  if (!FOwner) FOwner = FRoot;
  try {
    while (!EndOfList()) ReadComponent(nullptr);
    ReadListEnd();
  } catch (...) {
    FParent = oldParent;
    FOwner = oldOwner;
    throw;
  }
  // Put back so that the next sibling of Instance is read with the same parent and owner as
  // Instance was.
  FParent = oldParent;
  FOwner = oldOwner;
}

TComponent* TReader::ReadComponent(TComponent* Component) {
  ReaderNesting nesting(this);
  std::uint8_t flags;
  std::int32_t position;
  ReadPrefix(flags, position);
  String className = ReadStr();
  String name = ReadStr();
  TComponent* result = Component;
  bool created = false;
  if (!result) {
    // An inherited component already exists from an ancestor's level and is found by name; the
    // stream only changes it. Any other is created from its class name.
    if (flags & ffInherited) {
      result = FOwner ? FOwner->FindComponent(name) : nullptr;
      if (!result) throw EReadError("Ancestor for '" + name + "' not found");
    } else {
      TClass cls = GetClass(className);
      if (!cls || !cls->InheritsFrom(ClassOf<TComponent>())) throw EClassNotFound(Format(SClassNotFound, className));
      // The flag is static, so it is up only while the constructor runs and is lowered on the
      // failing path too; otherwise later, ordinary constructions would see it.
      TComponent::FConstructingForReader = true;
      try {
        result = TComponent::Create(cls, FOwner);
      } catch (...) {
        TComponent::FConstructingForReader = false;
        throw;
      }
      TComponent::FConstructingForReader = false;
      created = true;
    }
  }
  try {
    bool wasLoading = result->FComponentState.Contains(csLoading);
    result->FComponentState.Include(csLoading);
    // An inherited component that is still loading was put on the list by an earlier level. Adding
    // it again would call its Loaded twice.
    if (created || !wasLoading) FLoaded.push_back(result);
    if (!(flags & ffInherited)) result->SetName(name);
    result->FComponentState.Include(csReading);
    result->ReadState(this);
    result->FComponentState.Exclude(csReading);
    // ReadData has restored FParent by now, so it is this component's parent again and not the
    // parent of its children.
    if ((flags & ffChildPos) && FParent) FParent->SetChildOrder(result, position);
  } catch (...) {
    // ReadRoot walks FLoaded when it cleans up, so a component that is about to be freed must not
    // stay on it.
    std::erase(FLoaded, result);
    result->FComponentState.Exclude(csReading);
    if (created) {
      // The fixups may point into the component that is going away.
      std::erase_if(FFixups, [&](const Fixup& f) { return f.Instance == result; });
      TObject::Free(result);
    }
    throw;
  }
  return result;
}

void TReader::FixupReferences() {
  // Takes the forms TWriter::ReferenceName produces. "Owner" or the root's own name gives the
  // root, a plain name a component of the root, and "Form2.Table1" a component of another form. A
  // name that resolves to nothing leaves the property as it is, without an error.
  auto resolve = [this](const String& name) -> TComponent* {
    if (!FRoot) return nullptr;
    if (SameText(name, "Owner") || SameText(name, FRoot->Name())) return FRoot;
    std::vector<String> parts = SplitPath(name);
    if (parts.size() == 2 && SameText(parts[0], FRoot->Name())) return FRoot->FindComponent(parts[1]);
    if (parts.size() == 1) return FRoot->FindComponent(name);
    // Another form of the application, and a component of it.
    if (parts.size() == 2)
      if (TComponent* form = FindGlobalComponent(parts[0])) return form->FindComponent(parts[1]);
    return nullptr;
  };
  std::vector<Fixup> fixups;
  // The queue is emptied before the first setter runs, so no entry is applied twice.
  fixups.swap(FFixups);
  for (const Fixup& f : fixups)
    if (TComponent* target = resolve(f.Name)) f.Prop->SetObj(f.Instance, target);
}

TComponent* TReader::ReadRootComponent(TComponent* Root) { return ReadRoot({FStream}, Root); }

// Levels run from the first ancestor to the most derived form. ReadRoot moves FStream along them,
// so the reader's own stream is put back on success and on failure.
TComponent* TReader::ReadInheritedRoot(const std::vector<TStream*>& Levels, TComponent* Root) {
  if (Levels.empty()) throw EReadError(SInvalidImage);
  TStream* own = FStream;
  try {
    TComponent* result = ReadRoot(Levels, Root);
    FStream = own;
    return result;
  } catch (...) {
    FStream = own;
    throw;
  }
}

TComponent* TReader::ReadRoot(const std::vector<TStream*>& Levels, TComponent* Root) {
  FStream = Levels.front();
  ReadSignature();
  std::uint8_t flags;
  std::int32_t position;
  ReadPrefix(flags, position);
  TComponent* result = Root;
  bool created = false;
  if (!result) {
    String className = ReadStr();
    TClass cls = GetClass(className);
    if (!cls || !cls->InheritsFrom(ClassOf<TComponent>())) throw EClassNotFound(Format(SClassNotFound, className));
    TComponent::FConstructingForReader = true;
    try {
      result = TComponent::Create(cls, nullptr);
    } catch (...) {
      TComponent::FConstructingForReader = false;
      throw;
    }
    TComponent::FConstructingForReader = false;
    created = true;
  } else {
    // The class name is consumed to reach the root's name but is not compared with the class of
    // the object passed in.
    ReadStr();
  }
  // A root that another reader is building as one of its components (a frame named in a form's
  // description reads its own description as it is made) gets its name, and hears that loading is
  // over, from that reader.
  const bool nested = !created && result->FComponentState.Contains(csLoading);
  try {
    FLoaded.clear();
    // The root goes first and ReadComponent adds a component before reading its children, so
    // Loaded runs on a parent before the children created with it.
    FLoaded.push_back(result);
    for (std::size_t level = 0; level < Levels.size(); ++level) {
      if (level > 0) {
        FStream = Levels[level];
        ReadSignature();
        ReadPrefix(flags, position);
        if (!(flags & ffInherited)) throw EReadError("A descendant's stored form must begin with 'inherited'");
        ReadStr();
      }
      String name = ReadStr();
      result->FComponentState.Include(csLoading);
      result->FComponentState.Include(csReading);
      // An ancestor's stored form names the ancestor's root; the root takes the name its own gives.
      if (level + 1 == Levels.size() && !nested && !name.empty() && result->Name() != name) result->SetName(name);
      // Set before ReadState, because event handlers are looked up in FRoot and inherited
      // components in FOwner.
      FRoot = result;
      FLookupRoot = result;
      FOwner = result;
      result->ReadState(this);
      // Reading ends with each level, but csLoading stays on, since the later levels still change
      // the same components.
      result->FComponentState.Exclude(csReading);
    }
    // Every reference is in place before any component hears that loading is over, and so is
    // every field the root's generated binding points at a component.
    FixupReferences();
    result->BindFields();
    std::vector<TComponent*> loaded;
    // Moved to a local list, so FLoaded is already empty when the first Loaded runs.
    loaded.swap(FLoaded);
    for (TComponent* c : loaded)
      if (!nested || c != result) c->Loaded();
  } catch (...) {
    FFixups.clear();
    std::vector<TComponent*> loaded;
    loaded.swap(FLoaded);
    // A root created here is freed. One the caller passed in stays the caller's, so it and the
    // components on the list only lose their loading flags.
    if (created) {
      TObject::Free(result);
    } else {
      for (TComponent* c : loaded) {
        c->FComponentState.Exclude(csLoading);
        c->FComponentState.Exclude(csReading);
      }
    }
    throw;
  }
  return result;
}

// ======================================================================================= TWriter

void TWriter::WriteBytes(const void* Buffer, std::int32_t Count) { FStream->WriteBuffer(Buffer, Count); }

void TWriter::WriteValue(TValueType Value) {
  std::uint8_t b = Value;
  WriteBytes(&b, 1);
}

void TWriter::WriteSignature() { WriteBytes(kSignature, 4); }

void TWriter::WriteStr(const String& Value) {
  // Names are short strings; a longer one cannot be stored.
  if (Value.size() > 255) throw EWriteError(SWriteError);
  auto len = static_cast<std::uint8_t>(Value.size());
  WriteBytes(&len, 1);
  if (len) WriteBytes(Value.data(), len);
}

void TWriter::WriteListBegin() { WriteValue(vaList); }
void TWriter::WriteListEnd() { WriteValue(vaNull); }

// Uses the narrowest type that holds the value: 127 takes vaInt8, 128 takes vaInt16 and 40000
// takes vaInt32. TReader::ReadInteger accepts the first three; vaInt64 needs ReadInt64 or another
// reader that knows it.
void TWriter::WriteInteger(std::int64_t Value) {
  if (Value >= -128 && Value <= 127) {
    WriteValue(vaInt8);
    auto v = static_cast<std::int8_t>(Value);
    WriteBytes(&v, 1);
  } else if (Value >= -32768 && Value <= 32767) {
    WriteValue(vaInt16);
    auto v = static_cast<std::int16_t>(Value);
    WriteBytes(&v, 2);
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    WriteValue(vaInt32);
    auto v = static_cast<std::int32_t>(Value);
    WriteBytes(&v, 4);
  } else {
    WriteValue(vaInt64);
    WriteBytes(&Value, 8);
  }
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

void TWriter::WriteFloat(double Value) {
  // A form description has no spelling for these; better refused than stored unreadable.
  if (!std::isfinite(Value)) throw EWriteError(SWriteError);
  WriteValue(vaDouble);
  WriteBytes(&Value, 8);
}

void TWriter::WriteSingle(float Value) {
  WriteValue(vaSingle);
  WriteBytes(&Value, 4);
}

void TWriter::WriteDate(double Value) {
  WriteValue(vaDate);
  WriteBytes(&Value, 8);
}

void TWriter::WriteCurrencyScaled(std::int64_t Value) {
  WriteValue(vaCurrency);
  WriteBytes(&Value, 8);
}

// Lengths count bytes, not characters. ASCII text takes a one-byte length up to 255 bytes and a
// four-byte one from 256. Text with any byte from 0x80 up is marked as UTF-8 and has a four-byte
// length even when short.
void TWriter::WriteString(const String& Value) {
  bool ascii = true;
  for (char c : Value)
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  auto len = static_cast<std::int32_t>(Value.size());
  if (!ascii) {
    WriteValue(vaUTF8String);
    WriteBytes(&len, 4);
  } else if (len <= 255) {
    WriteValue(vaString);
    auto b = static_cast<std::uint8_t>(len);
    WriteBytes(&b, 1);
  } else {
    WriteValue(vaLString);
    WriteBytes(&len, 4);
  }
  if (len) WriteBytes(Value.data(), len);
}

// The match ignores case but the stored code does not record it, so "true" is read back as "True".
void TWriter::WriteIdent(const String& Ident) {
  if (SameText(Ident, "False"))
    WriteValue(vaFalse);
  else if (SameText(Ident, "True"))
    WriteValue(vaTrue);
  else if (SameText(Ident, "Null"))
    WriteValue(vaNull);
  else if (SameText(Ident, "nil"))
    WriteValue(vaNil);
  else {
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

void TWriter::WriteVariant(const Variant& Value) {
  if (Value.IsArray()) {
    WriteListBegin();
    for (int i = Value.LowBound(); i <= Value.HighBound(); ++i) WriteVariant(Value[i]);
    WriteListEnd();
    return;
  }
  switch (Value.Type()) {
    case varEmpty: WriteValue(vaNil); break;
    case varNull: WriteValue(vaNull); break;
    case varBoolean: WriteBoolean(Value.AsBoolean()); break;
    // WriteInteger chooses the width by value, so the integer type of the Variant is not kept: a
    // varInteger holding 5 is read back as an 8-bit integer.
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      WriteInteger(Value.AsInt64());
      break;
    case varSingle: WriteSingle(static_cast<float>(Value.AsDouble())); break;
    case varDouble: WriteFloat(Value.AsDouble()); break;
    case varCurrency: WriteCurrencyScaled(Value.AsCurrencyScaled()); break;
    case varDate: WriteDate(Value.AsDateTime()); break;
    case varOleStr: {
      std::u16string w = platform::Utf8ToUtf16(Value.AsString());
      WriteValue(vaWString);
      auto len = static_cast<std::int32_t>(w.size());
      WriteBytes(&len, 4);
      if (len) WriteBytes(w.data(), len * 2);
      break;
    }
    case varString: WriteString(Value.AsString()); break;
    default: throw EWriteError(SWriteError);
  }
}

// FPropPath holds the path of the enclosing objects with a trailing dot, so "Font." and "Size"
// make "Font.Size".
void TWriter::WritePropName(const String& Name) { WriteStr(FPropPath + Name); }

void TWriter::DefineProperty(const String& Name, TReaderProc, TWriterProc WriteData, bool HasData) {
  // With HasData false not even the name is written, since a name without a value would put the
  // reader out of step.
  if (HasData && WriteData) {
    WritePropName(Name);
    WriteData(this);
  }
}

void TWriter::DefineBinaryProperty(const String& Name, TStreamProc, TStreamProc WriteData, bool HasData) {
  if (HasData && WriteData) {
    WritePropName(Name);
    // The data is collected in memory first because its size has to be written in front of it.
    TMemoryStream data;
    WriteData(&data);
    WriteValue(vaBinary);
    auto size = static_cast<std::int32_t>(data.Size());
    WriteBytes(&size, 4);
    if (size) WriteBytes(data.Memory(), size);
  }
}

void TWriter::WriteCollection(TCollection* Value) {
  WriteValue(vaCollection);
  if (Value) {
    String oldPath = FPropPath;
    TPersistent* oldAncestor = FAncestor;
    // Names inside an item are relative to that item, so the outer path is dropped. The ancestor
    // is dropped as well: ReadCollection empties the collection before filling it, so items must
    // be written in full and not as differences. A null collection is written as an empty one.
    FPropPath.clear();
    FAncestor = nullptr;
    for (int i = 0; i < Value->Count(); ++i) {
      WriteListBegin();
      WriteProperties(Value->Items(i));
      WriteListEnd();
    }
    FPropPath = oldPath;
    FAncestor = oldAncestor;
  }
  WriteListEnd();
}

// Gives the shortest name that works from the form being written: the bare name for a component
// the form owns, "Owner" for the form itself and "Form2.Table1" for a component owned elsewhere.
// An empty result means no name could be made.
String TWriter::ReferenceName(TComponent* Component) {
  if (Component->Owner() == FLookupRoot) return Component->Name();
  if (Component == FLookupRoot) return "Owner";
  if (Component->Owner() && !Component->Owner()->Name().empty() && !Component->Name().empty())
    return Component->Owner()->Name() + "." + Component->Name();
  if (!Component->Name().empty()) return Component->Name() + ".Owner";
  return String();
}

void TWriter::WriteProperties(TPersistent* Instance) {
  for (const TPropInfo* p : GetPropList(Instance)) {
    // A read-only property could not be set on reading. Class properties pass, because the
    // contents of the object can still be stored.
    if (p->ReadOnly && p->Kind != tkClass) continue;
    if (!p->IsStored(Instance)) continue;
    WriteProperty(Instance, *p);
  }
  Instance->DefineProperties(this);
}

void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo& Prop) {
  TPersistent* anc = FAncestor;
  // With an ancestor property of the same name and kind, the ancestor's value is what counts as
  // unchanged; otherwise it is the declared default. If the default is 75 and the ancestor has
  // 100, an instance with 75 is written, because reading starts from the ancestor's 100.
  const TPropInfo* ancProp = anc ? GetPropInfo(anc, Prop.Name) : nullptr;
  if (ancProp && ancProp->Kind != Prop.Kind) ancProp = nullptr;
  switch (Prop.Kind) {
    case tkInteger: case tkInt64: case tkEnumeration: case tkSet: case tkChar: {
      std::int64_t v = Prop.GetOrd(Instance);
      if (ancProp ? v == ancProp->GetOrd(anc) : (Prop.HasDefault && v == Prop.Default)) return;
      WritePropName(Prop.Name);
      if (Prop.Kind == tkChar) {
        WriteString(String(1, static_cast<char>(v)));
      } else if (Prop.Kind == tkSet) {
        WriteValue(vaSet);
        for (int i = 0; i < 64; ++i)
          if (static_cast<std::uint64_t>(v) & (std::uint64_t{1} << i)) WriteStr(Prop.EnumType->Name(i));
        // The empty name ends the set, as ReadSet expects.
        WriteStr(String());
      } else if (Prop.Kind == tkEnumeration) {
        WriteIdent(Prop.EnumType->Name(static_cast<int>(v)));
      } else {
        String ident;
        if (Prop.IntToIdent && Prop.IntToIdent(v, ident))
          WriteIdent(ident);
        else
          WriteInteger(v);
      }
      return;
    }
    case tkFloat: {
      double v = Prop.GetFloat(Instance);
      if (ancProp ? v == ancProp->GetFloat(anc) : v == 0) return;
      WritePropName(Prop.Name);
      WriteFloat(v);
      return;
    }
    case tkLString: case tkString: case tkWString: {
      String v = Prop.GetStr(Instance);
      if (ancProp ? v == ancProp->GetStr(anc) : v.empty()) return;
      WritePropName(Prop.Name);
      WriteString(v);
      return;
    }
    case tkVariant: {
      Variant v = Prop.GetVar(Instance);
      if (ancProp) {
        Variant a = ancProp->GetVar(anc);
        // The type is compared as well as the text, so the number 1 and the string "1" count as
        // different. Arrays are not compared and are always written.
        if (a.Type() == v.Type() && !v.IsArray() && VarToStr(a) == VarToStr(v)) return;
      } else if (v.IsEmpty()) {
        return;
      }
      WritePropName(Prop.Name);
      WriteVariant(v);
      return;
    }
    case tkMethod: {
      String handler = Prop.MethodAssigned(Instance) ? Instance->EventHandlerName(Prop.Name) : String();
      String ancHandler = ancProp && ancProp->MethodAssigned(anc) ? anc->EventHandlerName(Prop.Name) : String();
      if (handler == ancHandler) return;
      WritePropName(Prop.Name);
      // The ancestor has a handler and this object has none, so vaNil is stored to clear it on
      // reading.
      if (handler.empty())
        WriteValue(vaNil);
      else
        WriteIdent(handler);
      return;
    }
    case tkClass: {
      TObject* obj = Prop.GetObj(Instance);
      TObject* ancObj = ancProp ? ancProp->GetObj(anc) : nullptr;
      auto* comp = dynamic_cast<TComponent*>(obj);
      // A component property is normally a link to a component stored elsewhere. Only one with
      // csSubComponent is part of its holder and is written in place. A null value counts as a
      // link.
      bool reference = Prop.PropClass->InheritsFrom(ClassOf<TComponent>()) &&
                       !(comp && comp->ComponentStyle().Contains(csSubComponent));
      if (reference) {
        if (Prop.ReadOnly) return;
        String name = comp ? ReferenceName(comp) : String();
        auto* ancComp = dynamic_cast<TComponent*>(ancObj);
        String ancName = ancComp ? ancComp->Name() : String();
        if (ancProp ? SameText(name, ancName) : name.empty()) return;
        WritePropName(Prop.Name);
        if (name.empty())
          WriteValue(vaNil);
        else
          WriteIdent(name);
        return;
      }
      if (auto* collection = dynamic_cast<TCollection*>(obj)) {
        auto* ancCollection = dynamic_cast<TCollection*>(ancObj);
        // An empty collection is still written when the ancestor's has items; without it the
        // ancestor's items would come back on reading.
        if (collection->Count() == 0 && (!ancCollection || ancCollection->Count() == 0)) return;
        WritePropName(Prop.Name);
        WriteCollection(collection);
        return;
      }
      if (auto* sub = dynamic_cast<TPersistent*>(obj)) {
        String oldPath = FPropPath;
        TPersistent* oldAncestor = FAncestor;
        // The object has no value of its own. Its properties follow under the longer path and are
        // compared with the matching object of the ancestor, or with defaults if there is none.
        FPropPath += Prop.Name + ".";
        FAncestor = dynamic_cast<TPersistent*>(ancObj);
        try {
          WriteProperties(sub);
        } catch (...) {
          FPropPath = oldPath;
          FAncestor = oldAncestor;
          throw;
        }
        FPropPath = oldPath;
        FAncestor = oldAncestor;
      }
      return;
    }
    default:
      return;
  }
}

// With a null Ancestor the tree is stored in full; with one, only the differences are. All four
// fields must be set before WriteComponent uses them.
void TWriter::WriteDescendent(TComponent* Root, TComponent* Ancestor) {
  FRootAncestor = Ancestor;
  FAncestor = Ancestor;
  FRoot = Root;
  FLookupRoot = Root;
  WriteSignature();
  WriteComponent(Root);
}

void TWriter::WriteComponent(TComponent* Component) {
  TPersistent* oldAncestor = FAncestor;
  // The root keeps the ancestor given to WriteDescendent. Any other component is matched by name
  // with the children of its parent's ancestor, which WriteData collected; without a match it is
  // written as new.
  if (Component != FRoot) {
    FAncestor = nullptr;
    for (TComponent* a : FAncestorList)
      if (SameText(a->Name(), Component->Name())) {
        FAncestor = a;
        break;
      }
  }
  // csWriting is removed only if it was added here, so an outer write still in progress keeps its
  // flag.
  bool wasWriting = Component->FComponentState.Contains(csWriting);
  Component->FComponentState.Include(csWriting);
  try {
    Component->WriteState(this);
  } catch (...) {
    if (!wasWriting) Component->FComponentState.Exclude(csWriting);
    FAncestor = oldAncestor;
    throw;
  }
  if (!wasWriting) Component->FComponentState.Exclude(csWriting);
  FAncestor = oldAncestor;
}

void TWriter::WriteData(TComponent* Instance) {
  std::uint8_t flags = 0;
  // A component with an ancestor gets the inherited prefix, which makes ReadComponent look for an
  // existing one and not create it.
  if (FAncestor) flags |= ffInherited;
  if (flags) {
    std::uint8_t prefix = 0xF0 | flags;
    WriteBytes(&prefix, 1);
  }
  WriteStr(Instance->ClassName());
  WriteStr(Instance->Name());
  String oldPath = FPropPath;
  FPropPath.clear();
  WriteProperties(Instance);
  WriteListEnd();
  FPropPath = oldPath;

  std::vector<TComponent*> oldAncestorList;
  // The old list belongs to the siblings of Instance and is needed again once its children are
  // written, so it is set aside and restored, also after an exception.
  oldAncestorList.swap(FAncestorList);
  if (auto* ancestor = dynamic_cast<TComponent*>(FAncestor))
    ancestor->GetChildren([this](TComponent* c) { FAncestorList.push_back(c); }, FRootAncestor);
  try {
    if (!FIgnoreChildren) Instance->GetChildren([this](TComponent* c) { WriteComponent(c); }, FRoot);
  } catch (...) {
    FAncestorList.swap(oldAncestorList);
    throw;
  }
  FAncestorList.swap(oldAncestorList);
  // Ends the list of children even if none were written, because ReadData expects both end marks.
  WriteListEnd();
}

// ======================================================================================= helpers

TComponent* ReadComponentFrom(TStream* Stream, TComponent* Instance) {
  char sig[4] = {};
  std::int64_t start = Stream->Position();
  std::int32_t n = Stream->Read(sig, 4);
  // The position is restored after the peek, so both paths start at the same byte. Input shorter
  // than four bytes is taken as text.
  Stream->SetPosition(start);
  if (n == 4 && std::memcmp(sig, kSignature, 4) == 0) return Stream->ReadComponent(Instance);
  TMemoryStream binary;
  ObjectTextToBinary(Stream, &binary);
  // The conversion leaves the position behind the last byte written, so it is moved back to the
  // start before reading.
  binary.SetPosition(0);
  return binary.ReadComponent(Instance);
}
