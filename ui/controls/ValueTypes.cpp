/*
 * Implements the storage rules behind each value type: how a slot is filled, read, compared,
 * streamed and released. Variants are the common currency: the base class streams, compares and
 * shows a value by way of ReadValueAsVariant and StoreValueFromVariant, and a type overrides a
 * step where it has a direct route. CompareStored first turns slots into what CompareRaw expects,
 * which is the held pointer for strings and variants and the slot itself for the rest. A
 * process-wide registry lists one prototype per type and is taken down with this unit's static
 * objects.
 */
#include "ui/controls/ValueTypes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/classes/DateUtils.h"
#include "ui/controls/DbTypes.h"
#include "ui/controls/VariantRoutines.h"
#include "ui/foundation/text/TextConversion.h"

namespace {

// Slots are caller-owned bytes with no promise of alignment.
template <class T>
T Get(const void* Slot) {
  T v;
  std::memcpy(&v, Slot, sizeof(T));
  return v;
}

// The number of bytes written follows from T. Where T is deduced, the argument must already have
// the slot's width, which is why callers cast or name T when an expression yields a wider type.
template <class T>
void Put(void* Slot, T Value) {
  std::memcpy(Slot, &Value, sizeof(T));
}

// Compares without subtracting, so it cannot overflow and also serves doubles. Two values of which
// neither is less give 0.
template <class T>
int Sign(T A, T B) {
  return A < B ? -1 : (B < A ? 1 : 0);
}

// A difference that does not fit the result keeps at least its sign.
int Difference(std::int64_t A, std::int64_t B) {
  // With 32-bit inputs the 64-bit subtraction cannot overflow. For example 2000000000 and
  // -2000000000 differ by 4000000000, which does not fit an int, so the result is 1.
  const std::int64_t d = A - B;
  if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return d < 0 ? -1 : 1;
  return static_cast<int>(d);
}

// The slot holds a pointer to the string, not the string. Null means nothing has been stored yet.
String* StringCell(const void* Slot) { return Get<String*>(Slot); }

// The wide-string block: a 32-bit count of UTF-16 units, then the units.
std::u16string BlockText(const void* Block) {
  const auto* bytes = static_cast<const unsigned char*>(Block);
  const auto count = static_cast<std::size_t>(Get<std::int32_t>(bytes));
  // The count is in units, not bytes or characters: "Hi" has count 2 and takes 4 + 2 * 2 = 8
  // bytes, and a character outside the basic plane counts as 2.
  std::u16string w(count, u'\0');
  if (count) std::memcpy(w.data(), bytes + 4, count * 2);
  return w;
}

// The caller owns the block and must release it with std::free, as it comes from malloc. An empty
// text still gets a 4-byte block with count 0, which keeps it distinct from the null pointer that
// stands for Null.
void* NewBlock(const std::u16string& W) {
  auto* block = static_cast<unsigned char*>(std::malloc(4 + W.size() * 2));
  if (!block) throw EOutOfMemory("Out of memory");
  Put<std::int32_t>(block, static_cast<std::int32_t>(W.size()));
  if (!W.empty()) std::memcpy(block + 4, W.data(), W.size() * 2);
  return block;
}

void* BlockOf(const void* Slot) { return Get<void*>(Slot); }

Variant* VariantCell(const void* Slot) { return Get<Variant*>(Slot); }

TObject* ObjectOf(const void* Slot) { return Get<TObject*>(Slot); }

// Must mirror WriteText: the stream carries no mark of the text form here, so the reader has to be
// opened with the same WideText setting as the writer was.
String ReadText(TcxValueStream* Reader) {
  return Reader->WideText() ? ReadWideStringFromStream(Reader)
                            : CodePageBytesToText(ReadAnsiStringFromStream(Reader), 0);
}

void WriteText(TcxValueStream* Writer, const String& Text) {
  if (Writer->WideText()) WriteWideStringToStream(Writer, Text);
  else WriteAnsiStringToStream(Writer, TextToCodePageBytes(Text, 0));
}

}  // namespace

// ---- TcxValueType -------------------------------------------------------------------------------

int TcxValueType::CompareStored(void* Slot1, void* Slot2) const {
  // Slot1 and Slot2 are passed by reference, so a pointer type replaces these local copies with
  // the pointer held in the slot. Types without an override leave them pointing at the slot.
  DereferenceBuffer(Slot1);
  DereferenceBuffer(Slot2);
  return CompareRaw(Slot1, Slot2);
}

// Values that sit in the slot itself own nothing, so there is nothing to free. Types that allocate
// override this.
void TcxValueType::ReleaseValue(void*) const {}

// Resets the slot to null after the delete, so a second call does nothing and a later store
// allocates afresh.
void TcxValueType::FreeDisplayTextBuffer(void* TextSlot) const {
  delete StringCell(TextSlot);
  Put<String*>(TextSlot, nullptr);
}

void TcxValueType::ReadValueAsVariant(void*, Variant& V) const { V = Variant::Null(); }

// Reads through the virtual ReadValueAsVariant, so a derived type gets its text without overriding
// this. Only a variant conversion error is turned into empty text; other exceptions pass through.
String TcxValueType::DefaultValueText(void* Slot) const {
  try {
    Variant v;
    ReadValueAsVariant(Slot, v);
    return VarToStr(v);
  } catch (const EVariantError&) {
    return String();
  }
}

String TcxValueType::ReadDisplayTextBuffer(void* TextSlot) const {
  const String* cell = StringCell(TextSlot);
  return cell ? *cell : String();
}

// The counterpart of SaveValueToStream: the value travels as a variant. Types that override one of
// the two must override the other, or the stream formats no longer match.
void TcxValueType::LoadValueFromStream(void* Slot, TcxValueStream* Reader) const {
  Variant v;
  ReadVariantFromStream(Reader, v);
  StoreValueFromVariant(Slot, v);
}

void TcxValueType::LoadDisplayTextFromStream(void* TextSlot, TcxValueStream* Reader) const {
  StoreDisplayTextBuffer(TextSlot, ReadText(Reader));
}

void TcxValueType::StoreValueFromVariant(void*, const Variant&) const {}

void TcxValueType::StoreDisplayTextBuffer(void* TextSlot, const String& Text) const {
  String* cell = StringCell(TextSlot);
  // The string is allocated on the first store only. Later stores assign into the same one, so the
  // pointer in the slot stays the same until FreeDisplayTextBuffer.
  if (!cell) Put(TextSlot, cell = new String);
  *cell = Text;
}

void TcxValueType::SaveValueToStream(void* Slot, TcxValueStream* Writer) const {
  Variant v;
  ReadValueAsVariant(Slot, v);
  WriteVariantToStream(Writer, v);
}

void TcxValueType::SaveDisplayTextToStream(void* TextSlot, TcxValueStream* Writer) const {
  WriteText(Writer, ReadDisplayTextBuffer(TextSlot));
}

// Cuts the prefix only at the start and the suffix word wherever it first occurs.
// "TcxFMTBcdValueType" becomes "FMTBcdValueType", then "ValueType" is found at 6 and its 9
// characters go, leaving "FMTBcd".
String TcxValueType::ValueTypeCaption() const {
  String caption = ClassName();
  if (caption.rfind("Tcx", 0) == 0) caption.erase(0, 3);
  std::size_t at = caption.find("ValueType");
  if (at != String::npos) caption.erase(at, 9);
  return caption;
}

// The fallback for types without their own comparison. It hands its arguments to
// ReadValueAsVariant as slots, so a type that overrides DereferenceBuffer has to override this
// too.
int TcxValueType::CompareRaw(void* Value1, void* Value2) const {
  Variant v1, v2;
  ReadValueAsVariant(Value1, v1);
  ReadValueAsVariant(Value2, v2);
  return CompareVariants(v1, v2);
}

// Null is accepted by any type, and a type whose code is varVariant takes everything unchanged.
// Otherwise V is assigned only after the cast has succeeded, so a refused value comes back as it
// was.
bool TcxValueType::AcceptsValue(Variant& V) const {
  if (V.IsNull() || VariantTypeCode() == varVariant) return true;
  try {
    V = VarAsType(V, VariantTypeCode());
    return true;
  } catch (const EVariantError&) {
    return false;
  }
}

// ---- Strings ------------------------------------------------------------------------------------

void TcxStringValueType::ReleaseValue(void* Slot) const {
  delete StringCell(Slot);
  Put<String*>(Slot, nullptr);
}

void TcxStringValueType::ReadValueAsVariant(void* Slot, Variant& V) const {
  const String* cell = StringCell(Slot);
  V = cell ? Variant(*cell) : Variant::Null();
}

void TcxStringValueType::LoadValueFromStream(void* Slot, TcxValueStream* Reader) const {
  StoreValueFromVariant(Slot, Variant(ReadText(Reader)));
}

// The text is made before the slot is touched, so a conversion that raises leaves the old value in
// place.
void TcxStringValueType::StoreValueFromVariant(void* Slot, const Variant& V) const {
  String text = VarToStr(V);
  String* cell = StringCell(Slot);
  if (!cell) Put(Slot, cell = new String);
  *cell = std::move(text);
}

void TcxStringValueType::SaveValueToStream(void* Slot, TcxValueStream* Writer) const {
  const String* cell = StringCell(Slot);
  // A slot without a string is written as an empty text, so the reader still finds one text for
  // this value.
  WriteText(Writer, cell ? *cell : String());
}

// Receives the strings themselves, not slots. Null sorts before any text, the empty one included,
// and two nulls are equal.
int TcxStringValueType::CompareRaw(void* Value1, void* Value2) const {
  const auto* s1 = static_cast<const String*>(Value1);
  const auto* s2 = static_cast<const String*>(Value2);
  if (!s1 || !s2) return s1 ? 1 : (s2 ? -1 : 0);
  const int c = s1->compare(*s2);
  // compare promises only a sign, so the result is brought to -1, 0 or 1.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Buffer is already the held pointer, while ReadValueAsVariant wants a slot. The address of the
// parameter serves as a temporary slot holding that pointer. The call is virtual, so the
// wide-string type inherits this and reads its own block layout.
void TcxStringValueType::CopyValueToVariant(void* Buffer, Variant& V) const { ReadValueAsVariant(&Buffer, V); }

void TcxStringValueType::DereferenceBuffer(void*& Slot) const { Slot = Get<void*>(Slot); }

// Needs its own override although the base is also a string type: this slot holds a malloc block,
// and the inherited delete would treat it as a String.
void TcxWideStringValueType::ReleaseValue(void* Slot) const {
  std::free(BlockOf(Slot));
  Put<void*>(Slot, nullptr);
}

// Converts from UTF-16 to the UTF-8 that String holds. A null pointer gives Null, a block with
// count 0 gives an empty text.
void TcxWideStringValueType::ReadValueAsVariant(void* Slot, Variant& V) const {
  const void* block = BlockOf(Slot);
  V = block ? Variant::OleStr(Utf16ToUtf8(BlockText(block))) : Variant::Null();
}

// Always uses the wide form and ignores the stream's WideText setting, unlike the plain string
// type. SaveValueToStream does the same.
void TcxWideStringValueType::LoadValueFromStream(void* Slot, TcxValueStream* Reader) const {
  StoreValueFromVariant(Slot, Variant::OleStr(ReadWideStringFromStream(Reader)));
}

void TcxWideStringValueType::StoreValueFromVariant(void* Slot, const Variant& V) const {
  // Converted before the old block goes, so a value without text leaves the slot as it was.
  void* fresh = V.IsNull() ? nullptr : NewBlock(Utf8ToUtf16(VarToStr(V)));
  // free accepts null, so a slot that was still empty needs no special case.
  std::free(BlockOf(Slot));
  Put(Slot, fresh);
}

void TcxWideStringValueType::SaveValueToStream(void* Slot, TcxValueStream* Writer) const {
  Variant v;
  ReadValueAsVariant(Slot, v);
  WriteWideStringToStream(Writer, VarToStr(v));
}

// The order is by UTF-16 unit, without regard to locale or case, so "Z" (0x5A) comes before "a"
// (0x61). Null sorts first, as for plain strings.
int TcxWideStringValueType::CompareRaw(void* Value1, void* Value2) const {
  if (!Value1 || !Value2) return Value1 ? 1 : (Value2 ? -1 : 0);
  const int c = BlockText(Value1).compare(BlockText(Value2));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---- Fixed-size numbers -------------------------------------------------------------------------

void TcxSmallintValueType::ReadValueAsVariant(void* Slot, Variant& V) const { V = Variant(Get<std::int16_t>(Slot)); }
void TcxSmallintValueType::LoadValueFromStream(void* Slot, TcxValueStream* Reader) const {
  Put(Slot, ReadSmallIntFromStream(Reader));
}
void TcxSmallintValueType::StoreValueFromVariant(void* Slot, const Variant& V) const {
  // Out of range raises instead of storing a wrapped-around number.
  Put(Slot, static_cast<std::int16_t>(VarAsType(V, varSmallint).AsInteger()));
}
void TcxSmallintValueType::SaveValueToStream(void* Slot, TcxValueStream* Writer) const {
  WriteSmallIntToStream(Writer, Get<std::int16_t>(Slot));
}
// Both operands are promoted to int, so even -32768 - 32767 = -65535 is exact.
int TcxSmallintValueType::CompareRaw(void* Value1, void* Value2) const {
  return Get<std::int16_t>(Value1) - Get<std::int16_t>(Value2);
}

void TcxIntegerValueType::ReadValueAsVariant(void* Slot, Variant& V) const {
  V = Variant(static_cast<int>(Get<std::int32_t>(Slot)));
}
void TcxIntegerValueType::LoadValueFromStream(void* Slot, TcxValueStream* Reader) const {
  Put(Slot, ReadIntegerFromStream(Reader));
}
void TcxIntegerValueType::StoreValueFromVariant(void* Slot, const Variant& V) const {
  Put<std::int32_t>(Slot, V.AsInteger());
}
void TcxIntegerValueType::SaveValueToStream(void* Slot, TcxValueStream* Writer) const {
  WriteIntegerToStream(Writer, Get<std::int32_t>(Slot));
}
// Plain int subtraction could overflow here, so the difference is taken in 64 bits.
int TcxIntegerValueType::CompareRaw(void* Value1, void* Value2) const {
  return Difference(Get<std::int32_t>(Value1), Get<std::int32_t>(Value2));
}

void TcxWordValueType::ReadValueAsVariant(void* Slot, Variant& V) const { V = Variant(Get<std::uint16_t>(Slot)); }
void TcxWordValueType::LoadValueFromStream(void* Slot, TcxValueStream* Reader) const {
  Put(Slot, ReadWordFromStream(Reader));
}
// The cast to varWord comes first, so the narrowing that follows only sees a number that fits. The
// static_cast also makes Put write 2 bytes instead of the wider integer's size.
void TcxWordValueType::StoreValueFromVariant(void* Slot, const Variant& V) const {
  Put(Slot, static_cast<std::uint16_t>(VarAsType(V, varWord).AsInteger()));
}
void TcxWordValueType::SaveValueToStream(void* Slot, TcxValueStream* Writer) const {
  WriteWordToStream(Writer, Get<std::uint16_t>(Slot));
}
// Promotion to int lets the result go negative: 0 - 65535 is -65535, not a wrapped unsigned
// number.
int TcxWordValueType::CompareRaw(void* Value1, void* Value2) const {
  return Get<std::uint16_t>(Value1) - Get<std::uint16_t>(Value2);
}

void TcxBooleanValueType::ReadValueAsVariant(void* Slot, Variant& V) const { V = Variant(Get<std::uint8_t>(Slot) != 0); }
String TcxBooleanValueType::DefaultValueText(void* Slot) const { return BoolToStr(Get<std::uint8_t>(Slot) != 0, true); }
void TcxBooleanValueType::LoadValueFromStream(void* Slot, TcxValueStream* Reader) const {
  Put<std::uint8_t>(Slot, ReadBooleanFromStream(Reader) ? 1 : 0);
}
// Stores only 0 or 1, while the readers take any nonzero byte as true.
void TcxBooleanValueType::StoreValueFromVariant(void* Slot, const Variant& V) const {
  Put<std::uint8_t>(Slot, V.AsBoolean() ? 1 : 0);
}
void TcxBooleanValueType::SaveValueToStream(void* Slot, TcxValueStream* Writer) const {
  WriteBooleanToStream(Writer, Get<std::uint8_t>(Slot) != 0);
}
// Both bytes are reduced to 0 or 1 before subtracting, so two true values stored as 1 and 255
// compare equal. False sorts before true.
int TcxBooleanValueType::CompareRaw(void* Value1, void* Value2) const {
  return (Get<std::uint8_t>(Value1) != 0) - (Get<std::uint8_t>(Value2) != 0);
}

void TcxFloatValueType::ReadValueAsVariant(void* Slot, Variant& V) const { V = Variant(Get<double>(Slot)); }
// The slot is 8 bytes, and Put writes the size of whatever type the reader returns, so that type
// must be a double's width.
void TcxFloatValueType::LoadValueFromStream(void* Slot, TcxValueStream* Reader) const {
  Put(Slot, ReadExtendedFromStream(Reader));
}
void TcxFloatValueType::StoreValueFromVariant(void* Slot, const Variant& V) const { Put(Slot, V.AsDouble()); }
void TcxFloatValueType::SaveValueToStream(void* Slot, TcxValueStream* Writer) const {
  WriteExtendedToStream(Writer, Get<double>(Slot));
}
// Subtracting and converting to int would lose fractions: 1.5 and 1.25 differ by 0.25, which would
// become 0. Sign gives 1.
int TcxFloatValueType::CompareRaw(void* Value1, void* Value2) const {
  return Sign(Get<double>(Value1), Get<double>(Value2));
}

void TcxCurrencyValueType::ReadValueAsVariant(void* Slot, Variant& V) const {
  V = Variant::FromCurrencyScaled(Get<std::int64_t>(Slot));
}
void TcxCurrencyValueType::LoadValueFromStream(void* Slot, TcxValueStream* Reader) const {
  Put(Slot, ReadCurrencyFromStream(Reader));
}
// The scaled integer is stored as it is, with no detour through a double. An amount of 12.5 is
// held as 125000.
void TcxCurrencyValueType::StoreValueFromVariant(void* Slot, const Variant& V) const {
  Put(Slot, V.AsCurrencyScaled());
}
void TcxCurrencyValueType::SaveValueToStream(void* Slot, TcxValueStream* Writer) const {
  WriteCurrencyToStream(Writer, Get<std::int64_t>(Slot));
}
// Both sides have the same scale, so comparing the integers orders the amounts without converting
// them back.
int TcxCurrencyValueType::CompareRaw(void* Value1, void* Value2) const {
  return Sign(Get<std::int64_t>(Value1), Get<std::int64_t>(Value2));
}

void TcxDateTimeValueType::ReadValueAsVariant(void* Slot, Variant& V) const {
  V = Variant::FromDateTime(Get<double>(Slot));
}
// Repeats the base class's steps but, where the base would give an empty text on a conversion
// error, formats the raw double directly.
String TcxDateTimeValueType::DefaultValueText(void* Slot) const {
  try {
    Variant v;
    ReadValueAsVariant(Slot, v);
    return VarToStr(v);
  } catch (const EVariantError&) {
    return DateTimeToStr(Get<double>(Slot));
  }
}
void TcxDateTimeValueType::LoadValueFromStream(void* Slot, TcxValueStream* Reader) const {
  Put(Slot, ReadDateTimeFromStream(Reader));
}
void TcxDateTimeValueType::StoreValueFromVariant(void* Slot, const Variant& V) const { Put(Slot, V.AsDateTime()); }
void TcxDateTimeValueType::SaveValueToStream(void* Slot, TcxValueStream* Writer) const {
  WriteDateTimeToStream(Writer, Get<double>(Slot));
}
int TcxDateTimeValueType::CompareRaw(void* Value1, void* Value2) const {
  return Sign(Get<double>(Value1), Get<double>(Value2));
}

void TcxLargeIntValueType::ReadValueAsVariant(void* Slot, Variant& V) const {
  V = Variant(static_cast<long long>(Get<std::int64_t>(Slot)));
}
void TcxLargeIntValueType::LoadValueFromStream(void* Slot, TcxValueStream* Reader) const {
  Put(Slot, ReadLargeIntFromStream(Reader));
}
void TcxLargeIntValueType::StoreValueFromVariant(void* Slot, const Variant& V) const { Put(Slot, V.AsInt64()); }
void TcxLargeIntValueType::SaveValueToStream(void* Slot, TcxValueStream* Writer) const {
  WriteLargeIntToStream(Writer, Get<std::int64_t>(Slot));
}
// A difference of two 64-bit numbers can itself overflow, so they are compared and not subtracted.
int TcxLargeIntValueType::CompareRaw(void* Value1, void* Value2) const {
  return Sign(Get<std::int64_t>(Value1), Get<std::int64_t>(Value2));
}

// ---- Decimal and time stamp ---------------------------------------------------------------------

int TcxFMTBcdValueType::ValueSize() const { return sizeof(TBcd); }
// There is no stream override for this type, so the base class saves and loads it through the
// variant made here.
void TcxFMTBcdValueType::ReadValueAsVariant(void* Slot, Variant& V) const { V = VarFMTBcdCreate(Get<TBcd>(Slot)); }
String TcxFMTBcdValueType::DefaultValueText(void* Slot) const { return BcdToStr(Get<TBcd>(Slot)); }
void TcxFMTBcdValueType::StoreValueFromVariant(void* Slot, const Variant& V) const { Put(Slot, VarToBcd(V)); }
int TcxFMTBcdValueType::CompareRaw(void* Value1, void* Value2) const {
  return BcdCompare(Get<TBcd>(Value1), Get<TBcd>(Value2));
}
TVarType TcxFMTBcdValueType::VariantTypeCode() const { return varFMTBcd; }
// The base version casts with VarAsType; this one goes through VarToBcd and back, so an accepted V
// has the same form that ReadValueAsVariant produces.
bool TcxFMTBcdValueType::AcceptsValue(Variant& V) const {
  if (V.IsNull()) return true;
  try {
    V = VarFMTBcdCreate(VarToBcd(V));
    return true;
  } catch (const EVariantError&) {
    return false;
  }
}

int TcxSQLTimeStampValueType::ValueSize() const { return sizeof(TSQLTimeStamp); }
// The variant is a date even though VariantTypeCode answers varSQLTimeStamp. Code that looks at
// the variant itself will see a date.
void TcxSQLTimeStampValueType::ReadValueAsVariant(void* Slot, Variant& V) const {
  V = Variant::FromDateTime(SQLTimeStampToDateTime(Get<TSQLTimeStamp>(Slot)));
}
void TcxSQLTimeStampValueType::StoreValueFromVariant(void* Slot, const Variant& V) const {
  Put(Slot, VarToSQLTimeStamp(V));
}
// The first differing field decides, from year down to fractions. For 1 March against 28 February
// of one year the months give 3 - 2 = 1, and the days are never looked at.
int TcxSQLTimeStampValueType::CompareRaw(void* Value1, void* Value2) const {
  const auto a = Get<TSQLTimeStamp>(Value1), b = Get<TSQLTimeStamp>(Value2);
  if (a.Year != b.Year) return a.Year - b.Year;
  if (a.Month != b.Month) return a.Month - b.Month;
  if (a.Day != b.Day) return a.Day - b.Day;
  if (a.Hour != b.Hour) return a.Hour - b.Hour;
  if (a.Minute != b.Minute) return a.Minute - b.Minute;
  if (a.Second != b.Second) return a.Second - b.Second;
  return Difference(a.Fractions, b.Fractions);
}
TVarType TcxSQLTimeStampValueType::VariantTypeCode() const { return varSQLTimeStamp; }
// Casts to varDate, not to this type's own code, to match the form in which ReadValueAsVariant
// hands values out.
bool TcxSQLTimeStampValueType::AcceptsValue(Variant& V) const {
  if (V.IsNull()) return true;
  try {
    V = VarAsType(V, varDate);
    return true;
  } catch (const EVariantError&) {
    return false;
  }
}

// ---- Variant and object -------------------------------------------------------------------------

void TcxVariantValueType::ReleaseValue(void* Slot) const {
  delete VariantCell(Slot);
  Put<Variant*>(Slot, nullptr);
}

void TcxVariantValueType::ReadValueAsVariant(void* Slot, Variant& V) const {
  const Variant* cell = VariantCell(Slot);
  // A slot without a variant and a slot holding a Null variant both read as Null.
  V = cell ? *cell : Variant::Null();
}

// A Null is stored as a variant that holds Null, so the slot keeps its allocation until
// ReleaseValue.
void TcxVariantValueType::StoreValueFromVariant(void* Slot, const Variant& V) const {
  Variant* cell = VariantCell(Slot);
  if (!cell) Put(Slot, cell = new Variant);
  *cell = V;
}

// Works on the held pointers that DereferenceBuffer supplied. A missing variant sorts before any
// present one, and the contents are compared only when both exist.
int TcxVariantValueType::CompareRaw(void* Value1, void* Value2) const {
  if (!Value1 || !Value2) return Value1 ? 1 : (Value2 ? -1 : 0);
  return CompareVariants(*static_cast<const Variant*>(Value1), *static_cast<const Variant*>(Value2));
}

// Buffer is the held pointer, so its own address is passed as a temporary slot, as the string type
// does.
void TcxVariantValueType::CopyValueToVariant(void* Buffer, Variant& V) const { ReadValueAsVariant(&Buffer, V); }

void TcxVariantValueType::DereferenceBuffer(void*& Slot) const { Slot = Get<void*>(Slot); }

void TcxObjectValueType::ReleaseValue(void* Slot) const {
  TObject* old = ObjectOf(Slot);
  // The slot is emptied before the object is freed, so code run by the destructor cannot find the
  // dying object through it.
  Put<TObject*>(Slot, nullptr);
  TObject::Free(old);
}

void TcxObjectValueType::ReadValueAsVariant(void* Slot, Variant& V) const {
  const auto address = reinterpret_cast<std::intptr_t>(ObjectOf(Slot));
  // Picks the integer type by pointer width, in line with VariantTypeCode, so that no address bits
  // are lost.
  if constexpr (sizeof(void*) == 8) V = Variant(static_cast<long long>(address));
  else V = Variant(static_cast<int>(address));
}

// V must carry the address of a live object or 0, and the slot takes over ownership of it. The
// integer is cast back to a pointer with no check.
void TcxObjectValueType::StoreValueFromVariant(void* Slot, const Variant& V) const {
  auto* object = reinterpret_cast<TObject*>(static_cast<std::intptr_t>(V.AsInt64()));
  // The slot owns what it holds: an object it lets go of is freed, not leaked.
  TObject* old = ObjectOf(Slot);
  // Storing the address already held must do nothing; freeing it would leave the slot pointing at
  // a destroyed object.
  if (old != object) {
    Put(Slot, object);
    TObject::Free(old);
  }
}

// The arguments are slots, because this type inherits an empty DereferenceBuffer from the integer
// type. The order is by unsigned address, so it tells identity but says nothing about the objects'
// contents.
int TcxObjectValueType::CompareRaw(void* Value1, void* Value2) const {
  return Sign(reinterpret_cast<std::uintptr_t>(ObjectOf(Value1)), reinterpret_cast<std::uintptr_t>(ObjectOf(Value2)));
}

// ---- Registry -----------------------------------------------------------------------------------

TcxValueTypeClassList::TcxValueTypeClassList() : FItems(new TList) {}

// Frees the list only. The prototypes in it are static objects that the registry does not own.
TcxValueTypeClassList::~TcxValueTypeClassList() { FreeAndNil(FItems); }

void TcxValueTypeClassList::RegisterClass(TcxValueTypeClass AClass) {
  // The list stores untyped pointers, so const is cast away here and Items puts it back. Looking
  // up by address works as a check for duplicates because ValueTypeClass returns the same
  // prototype for a class each time.
  void* item = const_cast<TcxValueType*>(AClass);
  if (FItems->IndexOf(item) < 0) FItems->Add(item);
}

void TcxValueTypeClassList::UnregisterClass(TcxValueTypeClass AClass) {
  FItems->Remove(const_cast<TcxValueType*>(AClass));
}

namespace {

// The order of this table is the order in which the types appear in a new registry.
TcxValueTypeClass const* RegisteredTypes() {
  static const TcxValueTypeClass types[] = {
      ValueTypeClass<TcxStringValueType>(),   ValueTypeClass<TcxWideStringValueType>(),
      ValueTypeClass<TcxSmallintValueType>(), ValueTypeClass<TcxIntegerValueType>(),
      ValueTypeClass<TcxWordValueType>(),     ValueTypeClass<TcxBooleanValueType>(),
      ValueTypeClass<TcxFloatValueType>(),    ValueTypeClass<TcxCurrencyValueType>(),
      ValueTypeClass<TcxDateTimeValueType>(), ValueTypeClass<TcxLargeIntValueType>(),
      ValueTypeClass<TcxFMTBcdValueType>(),   ValueTypeClass<TcxSQLTimeStampValueType>(),
      ValueTypeClass<TcxVariantValueType>(),  ValueTypeClass<TcxObjectValueType>()};
  return types;
}
// Must equal the number of entries in RegisteredTypes, which returns a bare pointer without a
// length. It must also stay even, since the shutdown loop removes entries in pairs.
constexpr int kRegisteredTypeCount = 14;

// Plain pointer and flag, so that a late caller after shutdown reads a valid null.
TcxValueTypeClassList* gValueTypeClassList = nullptr;
bool gValueTypesFinalized = false;

// Its constructor builds the registry during static initialisation. The prototypes are therefore
// finished before this object is, and C++ destroys statics in reverse order, so they still exist
// when the destructor below uses them.
struct TValueTypesUnit {
  TValueTypesUnit() { ValueTypeClassList(); }
  ~TValueTypesUnit() {
    if (!gValueTypeClassList) return;
    TcxValueTypeClass const* types = RegisteredTypes();
    // Walks the table backwards two at a time: 13 and 12, then 11 and 10, down to 1 and 0.
    for (int i = kRegisteredTypeCount - 1; i > 0; i -= 2) {
      gValueTypeClassList->UnregisterClass(types[i]);
      gValueTypeClassList->UnregisterClass(types[i - 1]);
    }
    FreeAndNil(gValueTypeClassList);
    // From here on ValueTypeClassList returns null instead of building a second registry that
    // nobody would free.
    gValueTypesFinalized = true;
  }
} ValueTypesUnit;

}  // namespace

// May be called from another unit's static initialiser before ValueTypesUnit exists: pointer and
// flag have constant initial values, so the first caller builds the registry and later ones get
// the same list.
TcxValueTypeClassList* ValueTypeClassList() {
  if (!gValueTypeClassList && !gValueTypesFinalized) {
    gValueTypeClassList = new TcxValueTypeClassList;
    TcxValueTypeClass const* types = RegisteredTypes();
    for (int i = 0; i < kRegisteredTypeCount; ++i) gValueTypeClassList->RegisterClass(types[i]);
  }
  return gValueTypeClassList;
}
