/*
 * Exercises the value type classes, each of which handles one kind of value in an untyped block of
 * bytes. A Variant goes into a slot through the type, and from there it is read back, compared
 * with another slot, turned into text or written to a stream. Slot owns such a block together with
 * a display text and releases both through the type, and Saved reduces a value to its stream
 * bytes. The list of registered types is shared by the whole process, so the test that changes it
 * also restores it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "platform/classes/DateUtils.h"
#include "ui/controls/DbTypes.h"
#include "ui/controls/ValueTypes.h"
#include "ui/controls/VariantRoutines.h"

namespace {

// A caller-owned slot of the type's size, released on the way out.
class Slot {
 public:
  // The vector fills the block with zeros, and a type must take that as a valid fresh slot: null
  // for the string and Variant types, the zero date for a time stamp.
  explicit Slot(TcxValueTypeClass Type) : FType(Type), FBytes(static_cast<std::size_t>(Type->ValueSize()) + 1) {}
  // The type has to release the value while the bytes still exist, since for some types they hold
  // just a pointer to a block or an object.
  ~Slot() {
    FType->ReleaseValue(Data());
    FType->FreeDisplayTextBuffer(&FText);
  }
  // One byte in, so that no value sits at its natural alignment.
  void* Data() { return FBytes.data() + 1; }
  // Hands out the address of the pointer, because the type allocates, replaces and frees the text
  // itself.
  String** Text() { return &FText; }
  Variant Value() {
    Variant v;
    FType->ReadValueAsVariant(Data(), v);
    return v;
  }
  // Returns the slot by reference. A copy of a slot would hold the same pointers and release them
  // a second time.
  Slot& Store(const Variant& V) {
    FType->StoreValueFromVariant(Data(), V);
    return *this;
  }

 private:
  TcxValueTypeClass FType;
  std::vector<unsigned char> FBytes;
  // Null means that no text was stored yet, which reads as an empty string.
  String* FText = nullptr;
};

// Returns the bytes the type writes for V. Null is not stored at all, so the type then saves an
// untouched slot of zeros. Wide has to match between writer and reader, as it changes how the
// plain string type and the display text are written.
String Saved(TcxValueTypeClass Type, const Variant& V, bool Wide = false) {
  Slot slot(Type);
  if (!V.IsNull()) slot.Store(V);
  TStringStream bytes;
  TcxValueStream writer(&bytes, Wide);
  Type->SaveValueToStream(slot.Data(), &writer);
  return bytes.DataString();
}

// Row 0 is the base type, which is not registered; that is why list item i is compared with row i
// + 1 further down. Sizes given as sizeof(void*) belong to types whose slot holds a pointer rather
// than the value.
TEST(ValueTypes, FamilyTable) {
  const struct {
    TcxValueTypeClass type;
    int size;
    TVarType code;
    const char* caption;
    bool isString;
  } rows[] = {
      {ValueTypeClass<TcxValueType>(), 0, varVariant, "", false},
      {ValueTypeClass<TcxStringValueType>(), sizeof(void*), varString, "String", true},
      {ValueTypeClass<TcxWideStringValueType>(), sizeof(void*), varOleStr, "WideString", true},
      {ValueTypeClass<TcxSmallintValueType>(), 2, varSmallint, "Smallint", false},
      {ValueTypeClass<TcxIntegerValueType>(), 4, varInteger, "Integer", false},
      {ValueTypeClass<TcxWordValueType>(), 2, varWord, "Word", false},
      {ValueTypeClass<TcxBooleanValueType>(), 1, varBoolean, "Boolean", false},
      {ValueTypeClass<TcxFloatValueType>(), 8, varDouble, "Float", false},
      {ValueTypeClass<TcxCurrencyValueType>(), 8, varCurrency, "Currency", false},
      {ValueTypeClass<TcxDateTimeValueType>(), 8, varDate, "DateTime", false},
      {ValueTypeClass<TcxLargeIntValueType>(), 8, varInt64, "LargeInt", false},
      {ValueTypeClass<TcxFMTBcdValueType>(), 34, varFMTBcd, "FMTBcd", false},
      {ValueTypeClass<TcxSQLTimeStampValueType>(), 16, varSQLTimeStamp, "SQLTimeStamp", false},
      {ValueTypeClass<TcxVariantValueType>(), sizeof(void*), varVariant, "Variant", false},
      {ValueTypeClass<TcxObjectValueType>(), sizeof(void*), sizeof(void*) == 8 ? varInt64 : varInteger, "Object", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.type->ClassName());
    EXPECT_EQ(r.type->ValueSize(), r.size);
    EXPECT_EQ(r.type->VariantTypeCode(), r.code);
    EXPECT_EQ(r.type->ValueTypeCaption(), r.caption);
    EXPECT_EQ(r.type->IsStringType(), r.isString);
  }
  // Registered in this order, the base type not among them.
  TcxValueTypeClassList* list = ValueTypeClassList();
  // Stops the test here on a different count, since the loop below indexes both the list and the
  // rows by it.
  ASSERT_EQ(list->Count(), 14);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(list->Items(i), rows[i + 1].type);
  // The registry is process-wide: whatever happens below, later tests find it in its first order.
  struct Restore {
    TcxValueTypeClassList* list;
    std::vector<TcxValueTypeClass> order;
    // Runs when the test's scope ends. The list is emptied first because registering appends, so
    // only a list built anew gets its first order back.
    ~Restore() {
      while (list->Count() > 0) list->UnregisterClass(list->Items(0));
      for (TcxValueTypeClass type : order) list->RegisterClass(type);
    }
  } restore{list, {}};
  // The order must be recorded before the first change below.
  for (int i = 0; i < list->Count(); ++i) restore.order.push_back(list->Items(i));
  // Registering a listed type again neither adds a second entry nor fails.
  list->RegisterClass(rows[4].type);
  EXPECT_EQ(list->Count(), 14);
  list->UnregisterClass(rows[4].type);
  EXPECT_EQ(list->Count(), 13);
  list->RegisterClass(rows[4].type);  // comes back at the end
  EXPECT_EQ(list->Count(), 14);
  EXPECT_EQ(list->Items(13), rows[4].type);
}

// Takes each value from Variant to slot and back, with inputs that need converting: 2.5 becomes
// the integer 2, 1.23456 is rounded to the four decimals of a currency, and "-0012.3400" loses its
// surplus zeros.
TEST(ValueTypes, StoreReadAndText) {
  const struct {
    TcxValueTypeClass type;
    Variant stored;
    // Not always the type's own VariantTypeCode: a BCD value reads back as a string and a time
    // stamp as a date.
    TVarType readType;
    String text;
  } rows[] = {
      {ValueTypeClass<TcxStringValueType>(), Variant(42), varString, "42"},
      {ValueTypeClass<TcxWideStringValueType>(), Variant("\xE5\xB1\x8F"), varOleStr, "\xE5\xB1\x8F"},
      {ValueTypeClass<TcxSmallintValueType>(), Variant("-300"), varSmallint, "-300"},
      {ValueTypeClass<TcxIntegerValueType>(), Variant(2.5), varInteger, "2"},
      {ValueTypeClass<TcxWordValueType>(), Variant(65535), varWord, "65535"},
      {ValueTypeClass<TcxBooleanValueType>(), Variant("true"), varBoolean, "True"},
      {ValueTypeClass<TcxFloatValueType>(), Variant(0.1), varDouble, "0.1"},
      {ValueTypeClass<TcxCurrencyValueType>(), Variant(1.23456), varCurrency, "1.2346"},
      {ValueTypeClass<TcxDateTimeValueType>(), Variant::FromDateTime(2.75), varDate, VarToStr(Variant::FromDateTime(2.75))},
      {ValueTypeClass<TcxLargeIntValueType>(), Variant(1LL << 40), varInt64, "1099511627776"},
      {ValueTypeClass<TcxFMTBcdValueType>(), Variant("-0012.3400"), varString, "-12.34"},
      {ValueTypeClass<TcxSQLTimeStampValueType>(), Variant::FromDateTime(2.75), varDate,
       VarToStr(Variant::FromDateTime(2.75))},
      {ValueTypeClass<TcxVariantValueType>(), VarArrayOf({1, "a"}), varArray | varVariant, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.type->ClassName());
    Slot slot(r.type);
    slot.Store(r.stored);
    Variant v = slot.Value();
    EXPECT_EQ(v.Type(), r.readType);
    EXPECT_EQ(r.type->DefaultValueText(slot.Data()), r.text);  // an array has no text: empty
    // CopyValueToVariant takes what CompareRaw takes.
    void* buffer = slot.Data();
    // Works on a local pointer, since the call may redirect it from the slot to the block the slot
    // points to. The slot's own address is still needed for the release.
    r.type->DereferenceBuffer(buffer);
    Variant copy;
    r.type->CopyValueToVariant(buffer, copy);
    EXPECT_EQ(CompareVariants(copy, v), 0);
  }
  // A fresh time-stamp slot reads as the zero date; a stamp off the calendar raises.
  Slot stamp(ValueTypeClass<TcxSQLTimeStampValueType>());
  EXPECT_EQ(stamp.Value().AsDateTime(), 0.0);
  TSQLTimeStamp bad;
  bad.Year = 2024;
  bad.Month = 13;
  bad.Day = 1;
  // Writes the fields directly, past the conversion from a Variant. memcpy is needed because the
  // slot is deliberately misaligned.
  std::memcpy(stamp.Data(), &bad, sizeof bad);
  EXPECT_THROW(stamp.Value(), EConvertError);
  // Values that do not fit the slot raise instead of wrapping around.
  Slot small(ValueTypeClass<TcxSmallintValueType>());
  // 40000 is above 32767 and would wrap to -25536; likewise -1 would turn into 65535 in a word.
  EXPECT_THROW(small.Store(Variant(40000)), EVariantError);
  Slot word(ValueTypeClass<TcxWordValueType>());
  EXPECT_THROW(word.Store(Variant(-1)), EVariantError);
}

// A null slot holds a null pointer, while an empty string has a block of its own. The two must
// stay distinct when read and when compared, with null sorting first.
TEST(ValueTypes, PointerSlotsKeepNullApartFromEmpty) {
  TcxValueTypeClass wide = ValueTypeClass<TcxWideStringValueType>();
  Slot nil(wide), empty(wide);
  empty.Store(Variant(""));
  EXPECT_TRUE(nil.Value().IsNull());
  EXPECT_EQ(VarType(empty.Value()), varOleStr);
  void* block = nullptr;
  std::memcpy(&block, empty.Data(), sizeof block);
  ASSERT_NE(block, nullptr);
  std::int32_t count = -1;
  // The block begins with a 32-bit length, here 0; starting from -1 shows that it was really read.
  std::memcpy(&count, block, 4);
  EXPECT_EQ(count, 0);
  EXPECT_LT(wide->CompareStored(nil.Data(), empty.Data()), 0);
  // The temporary slot lives until the end of the full expression, so its data is still there
  // during the comparison.
  EXPECT_EQ(wide->CompareStored(nil.Data(), Slot(wide).Data()), 0);
  // Storing Null takes a filled slot back to the null state.
  empty.Store(Variant::Null());
  EXPECT_TRUE(empty.Value().IsNull());

  for (TcxValueTypeClass type : {ValueTypeClass<TcxStringValueType>(), ValueTypeClass<TcxVariantValueType>()}) {
    SCOPED_TRACE(type->ClassName());
    Slot a(type), b(type), c(type);
    b.Store(Variant(""));
    EXPECT_TRUE(a.Value().IsNull());
    EXPECT_LT(type->CompareStored(a.Data(), b.Data()), 0);
    EXPECT_GT(type->CompareStored(b.Data(), a.Data()), 0);
    EXPECT_EQ(type->CompareStored(a.Data(), c.Data()), 0);
  }
}

TEST(ValueTypes, RawComparisons) {
  const struct {
    TcxValueTypeClass type;
    // Pairs that a careless comparison gets wrong. The lowest int minus 1 overflows to a positive
    // number, 0xFFFFFFFF against 0x100000000 comes out reversed if only the low 32 bits count, and
    // 2 against "10" is reversed when compared as text.
    Variant low, high;
  } rows[] = {
      {ValueTypeClass<TcxStringValueType>(), Variant("B"), Variant("a")},  // ordinal, case-sensitive
      {ValueTypeClass<TcxWideStringValueType>(), Variant("Z"), Variant("\xC3\xA4")},
      {ValueTypeClass<TcxSmallintValueType>(), Variant(-32768), Variant(32767)},
      {ValueTypeClass<TcxIntegerValueType>(), Variant(std::numeric_limits<int>::min()), Variant(1)},
      {ValueTypeClass<TcxWordValueType>(), Variant(0), Variant(65535)},
      {ValueTypeClass<TcxBooleanValueType>(), Variant(false), Variant(true)},
      {ValueTypeClass<TcxFloatValueType>(), Variant(-0.5), Variant(0.25)},
      {ValueTypeClass<TcxCurrencyValueType>(), Variant(1.0001), Variant(1.0002)},
      {ValueTypeClass<TcxDateTimeValueType>(), Variant::FromDateTime(1.5), Variant::FromDateTime(1.75)},
      {ValueTypeClass<TcxLargeIntValueType>(), Variant(0xFFFFFFFFLL), Variant(0x100000000LL)},
      {ValueTypeClass<TcxFMTBcdValueType>(), Variant("-10.5"), Variant("9.75")},
      {ValueTypeClass<TcxSQLTimeStampValueType>(), Variant::FromDateTime(40000.5), Variant::FromDateTime(40000.75)},
      {ValueTypeClass<TcxVariantValueType>(), Variant(2), Variant("10")},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.type->ClassName());
    Slot low(r.type), high(r.type), same(r.type);
    low.Store(r.low);
    high.Store(r.high);
    // A separate slot with the same value: types that store a pointer must compare what it points
    // to, not the address.
    same.Store(r.low);
    EXPECT_LT(r.type->CompareStored(low.Data(), high.Data()), 0);
    EXPECT_GT(r.type->CompareStored(high.Data(), low.Data()), 0);
    EXPECT_EQ(r.type->CompareStored(low.Data(), same.Data()), 0);
  }
  // Small kinds answer the difference itself.
  Slot a(ValueTypeClass<TcxSmallintValueType>()), b(ValueTypeClass<TcxSmallintValueType>());
  a.Store(Variant(7));
  b.Store(Variant(3));
  EXPECT_EQ(ValueTypeClass<TcxSmallintValueType>()->CompareStored(a.Data(), b.Data()), 4);
  // A time stamp answers the difference of the first field that differs.
  Slot t1(ValueTypeClass<TcxSQLTimeStampValueType>()), t2(ValueTypeClass<TcxSQLTimeStampValueType>());
  t1.Store(Variant::FromDateTime(EncodeDate(2024, 2, 10)));
  t2.Store(Variant::FromDateTime(EncodeDate(2024, 2, 10) + 3));
  // Year and month are equal, so the day decides: 10 - 13 = -3.
  EXPECT_EQ(ValueTypeClass<TcxSQLTimeStampValueType>()->CompareStored(t1.Data(), t2.Data()), -3);
}

// On success the Variant may be converted in place, as "123" becomes the integer 123. On refusal
// it keeps its type and content, which "12a" shows.
TEST(ValueTypes, AcceptsValue) {
  TcxValueTypeClass integer = ValueTypeClass<TcxIntegerValueType>();
  Variant v("123");
  EXPECT_TRUE(integer->AcceptsValue(v));
  EXPECT_EQ(VarType(v), varInteger);
  EXPECT_EQ(v.AsInteger(), 123);
  Variant bad("12a");
  EXPECT_FALSE(integer->AcceptsValue(bad));
  EXPECT_EQ(VarType(bad), varString);
  EXPECT_EQ(bad.AsString(), "12a");
  Variant null = Variant::Null();
  // Null passes although it is not an integer.
  EXPECT_TRUE(integer->AcceptsValue(null));
  Variant anything("x");
  EXPECT_TRUE(ValueTypeClass<TcxVariantValueType>()->AcceptsValue(anything));
  EXPECT_TRUE(ValueTypeClass<TcxValueType>()->AcceptsValue(anything));
  Variant big(70000);
  // Being a number is not enough: 70000 does not fit 16 bits.
  EXPECT_FALSE(ValueTypeClass<TcxSmallintValueType>()->AcceptsValue(big));
  Variant decimal(" 1.50 ");
  // Spaces around the number are allowed, and the accepted text is normalised to "1.5".
  EXPECT_TRUE(ValueTypeClass<TcxFMTBcdValueType>()->AcceptsValue(decimal));
  EXPECT_EQ(decimal.AsString(), "1.5");
  Variant notDecimal("1.5.0");
  EXPECT_FALSE(ValueTypeClass<TcxFMTBcdValueType>()->AcceptsValue(notDecimal));
  Variant stamp(40000);
  // A plain number counts as a date serial and comes back as a date.
  EXPECT_TRUE(ValueTypeClass<TcxSQLTimeStampValueType>()->AcceptsValue(stamp));
  EXPECT_EQ(VarType(stamp), varDate);
  Variant notStamp("soon");
  EXPECT_FALSE(ValueTypeClass<TcxSQLTimeStampValueType>()->AcceptsValue(notStamp));
}

// Fixes the exact bytes, low byte first. Literals containing zero bytes are given their length,
// since otherwise the string would end at the first zero.
TEST(ValueTypes, StreamForms) {
  // A double is written in the 10-byte extended format: for 1.0 the mantissa has just its top bit
  // set, and the exponent field is 0x3FFF.
  EXPECT_EQ(Saved(ValueTypeClass<TcxFloatValueType>(), Variant(1.0)),
            String("\x00\x00\x00\x00\x00\x00\x00\x80\xff\x3f", 10));
  EXPECT_EQ(Saved(ValueTypeClass<TcxSmallintValueType>(), Variant(-2)), String("\xfe\xff", 2));
  EXPECT_EQ(Saved(ValueTypeClass<TcxWordValueType>(), Variant(258)), String("\x02\x01", 2));
  EXPECT_EQ(Saved(ValueTypeClass<TcxIntegerValueType>(), Variant(258)), String("\x02\x01\x00\x00", 4));
  EXPECT_EQ(Saved(ValueTypeClass<TcxBooleanValueType>(), Variant(true)), "\x01");
  // A currency is an integer scaled by 10000: 1.5 is 15000, or 0x3A98.
  EXPECT_EQ(Saved(ValueTypeClass<TcxCurrencyValueType>(), Variant(1.5)), String("\x98\x3a\x00\x00\x00\x00\x00\x00", 8));
  EXPECT_EQ(Saved(ValueTypeClass<TcxLargeIntValueType>(), Variant(-1LL)), String(8, '\xff'));
  EXPECT_EQ(Saved(ValueTypeClass<TcxDateTimeValueType>(), Variant::FromDateTime(2.0)),
            String("\x00\x00\x00\x00\x00\x00\x00\x40", 8));
  // A 4-byte count comes before the characters. The literal is split because "\x00ab" would be
  // read as one long hex escape.
  EXPECT_EQ(Saved(ValueTypeClass<TcxStringValueType>(), Variant("ab")), String("\x02\x00\x00\x00" "ab", 6));
  // The count is in bytes of the ANSI form: two characters of three UTF-8 bytes each become two
  // bytes each, so it is 4.
  EXPECT_EQ(Saved(ValueTypeClass<TcxStringValueType>(), Variant("\xE5\xB1\x8F\xE5\xB9\x95")),
            String("\x04\x00\x00\x00" "\xC6\xC1\xC4\xBB", 8));
  // In a wide stream the count is in 16-bit units, so it stays 2 although four bytes follow.
  EXPECT_EQ(Saved(ValueTypeClass<TcxStringValueType>(), Variant("ab"), true),
            String("\x02\x00\x00\x00" "a\x00" "b\x00", 8));
  // The wide string type writes 16-bit units even when the stream is not wide.
  EXPECT_EQ(Saved(ValueTypeClass<TcxWideStringValueType>(), Variant("ab")),
            String("\x02\x00\x00\x00" "a\x00" "b\x00", 8));
  // A Variant starts with a byte telling its kind; 300 then needs just two bytes, 0x012C.
  EXPECT_EQ(Saved(ValueTypeClass<TcxVariantValueType>(), Variant(300)), String("\x03\x2c\x01", 3));
  EXPECT_EQ(Saved(ValueTypeClass<TcxVariantValueType>(), Variant::Null()), String("\x00", 1));
  // After the first byte comes a length of 3 and then the number as text, without its trailing
  // zero.
  EXPECT_EQ(Saved(ValueTypeClass<TcxFMTBcdValueType>(), Variant("2.50")), "\x06\x03" "2.5");
  EXPECT_EQ(Saved(ValueTypeClass<TcxSQLTimeStampValueType>(), Variant::FromDateTime(2.0)),
            String("\x11\x00\x00\x00\x00\x00\x00\x00\x40", 9));
  // An empty object slot writes no bytes at all.
  EXPECT_EQ(Saved(ValueTypeClass<TcxObjectValueType>(), Variant::Null()), "");

  // Every type reads back what it wrote; the float keeps its double through the 10-byte form.
  const struct {
    // Values near the limits: the most negative double, a character outside the 16-bit range, a
    // currency at the end of its range, a decimal of 31 digits and an array of mixed elements.
    TcxValueTypeClass type;
    Variant value;
  } rows[] = {
      {ValueTypeClass<TcxFloatValueType>(), Variant(0.1)},
      {ValueTypeClass<TcxFloatValueType>(), Variant(-1.7976931348623157e308)},
      {ValueTypeClass<TcxStringValueType>(), Variant("\xE5\xB1\x8F\xE5\xB9\x95")},
      {ValueTypeClass<TcxWideStringValueType>(), Variant("\xF0\x9F\x98\x80")},
      {ValueTypeClass<TcxCurrencyValueType>(), Variant(-922337203685477.5807)},
      {ValueTypeClass<TcxSQLTimeStampValueType>(), Variant::FromDateTime(45000.5)},
      {ValueTypeClass<TcxFMTBcdValueType>(), Variant("-123456789012345678901234567890.5")},
      {ValueTypeClass<TcxVariantValueType>(), VarArrayOf({1, "two", 3.5})},
  };
  for (const auto& r : rows) {
    for (bool wide : {false, true}) {
      SCOPED_TRACE(r.type->ClassName() + (wide ? " wide" : " ansi"));
      TStringStream bytes(Saved(r.type, r.value, wide));
      TcxValueStream reader(&bytes, wide);
      Slot in(r.type), original(r.type);
      r.type->LoadValueFromStream(in.Data(), &reader);
      original.Store(r.value);
      EXPECT_EQ(r.type->CompareStored(in.Data(), original.Data()), 0);
      // The reader must use up exactly what was written, or the next value in a stream would be
      // read from the wrong place.
      EXPECT_EQ(bytes.Position(), bytes.Size());
    }
  }
  // A short stream raises the stream's read error.
  TStringStream shortBytes(String("\x01\x02", 2));
  TcxValueStream reader(&shortBytes, false);
  Slot integer(ValueTypeClass<TcxIntegerValueType>());
  // Two bytes are there, but an integer needs four.
  EXPECT_THROW(ValueTypeClass<TcxIntegerValueType>()->LoadValueFromStream(integer.Data(), &reader), EReadError);
}

TEST(ValueTypes, DisplayTexts) {
  TcxValueTypeClass type = ValueTypeClass<TcxIntegerValueType>();
  Slot slot(type);
  EXPECT_EQ(type->ReadDisplayTextBuffer(slot.Text()), "");
  type->StoreDisplayTextBuffer(slot.Text(), "\xE5\xB1\x8F");
  // The second store replaces the first text, so one pointer never has more than one text to free.
  type->StoreDisplayTextBuffer(slot.Text(), "12");
  EXPECT_EQ(type->ReadDisplayTextBuffer(slot.Text()), "12");
  for (bool wide : {false, true}) {
    TStringStream bytes;
    TcxValueStream writer(&bytes, wide);
    type->SaveDisplayTextToStream(slot.Text(), &writer);
    // A 4-byte count plus two characters of one or two bytes: 6 or 8.
    EXPECT_EQ(bytes.DataString().size(), wide ? 8u : 6u);
    // Writing leaves the position at the end, so it has to go back before reading.
    bytes.SetPosition(0);
    TcxValueStream reader(&bytes, wide);
    Slot back(type);
    type->LoadDisplayTextFromStream(back.Text(), &reader);
    EXPECT_EQ(type->ReadDisplayTextBuffer(back.Text()), "12");
  }
}

// Objects travel through the Variant as their address in a 64-bit integer. Once stored, the object
// belongs to the slot, so the test never deletes either one.
TEST(ValueTypes, ObjectSlotOwnsItsObject) {
  TcxValueTypeClass type = ValueTypeClass<TcxObjectValueType>();
  Slot slot(type);
  auto* first = new TObject;
  auto* second = new TObject;
  slot.Store(Variant(static_cast<long long>(reinterpret_cast<std::intptr_t>(first))));
  // Freeing the old object without first checking for the same address would leave the slot
  // pointing at freed memory.
  slot.Store(Variant(static_cast<long long>(reinterpret_cast<std::intptr_t>(first))));  // same: kept
  EXPECT_EQ(slot.Value().AsInt64(), reinterpret_cast<std::intptr_t>(first));
  slot.Store(Variant(static_cast<long long>(reinterpret_cast<std::intptr_t>(second))));  // first is freed
  TObject* held = nullptr;
  // From here on first may no longer be dereferenced; the check reads the raw pointer from the
  // slot and compares addresses.
  std::memcpy(&held, slot.Data(), sizeof held);
  EXPECT_EQ(held, second);
  // The slot frees the second on release; LeakSanitizer sees to the rest.
}

}  // namespace
