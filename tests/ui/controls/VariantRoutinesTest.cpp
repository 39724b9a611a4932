/*
 * Pins down how variants compare, how loose equality and the type tests judge them, and the bytes
 * their tagged stream form consists of. Two helpers carry the tagged tests: one turns a variant
 * into bytes, the other turns bytes into a variant. Literal byte strings fix the format itself,
 * while round trips show that writer and reader agree. Untagged primitives and the 80-bit float
 * conversion are tested directly, without those helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/classes/Streams.h"
#include "ui/controls/VariantRoutines.h"

namespace {

// The result holds the tag and payload exactly as written and may contain zero bytes, so tests
// compare it with strings of explicit length.
String Written(const Variant& V) {
  TStringStream s;
  WriteVariantToStream(&s, V);
  return s.DataString();
}

// Only the first variant is read and the final position is not looked at, so leftover bytes go
// unnoticed here. A read error passes through to the caller, which the tests of bad streams rely
// on.
Variant ReadBack(const String& Bytes) {
  TStringStream s(Bytes);
  Variant v;
  ReadVariantFromStream(&s, v);
  return v;
}

// The order is Empty, then Null, then values; equal kinds of nothing compare as 0.
TEST(VariantCompare, EmptyNullAndValues) {
  const Variant empty, null = Variant::Null();
  EXPECT_EQ(CompareVariants(empty, null), -1);
  EXPECT_EQ(CompareVariants(null, empty), 1);
  EXPECT_EQ(CompareVariants(empty, empty), 0);
  EXPECT_EQ(CompareVariants(null, null), 0);
  EXPECT_EQ(CompareVariants(null, Variant(5)), -1);
  EXPECT_EQ(CompareVariants(Variant(5), null), 1);
  // The comparison is numeric: as text, "2" would sort after "10".
  EXPECT_EQ(CompareVariants(Variant(2), Variant(10)), -1);
  EXPECT_EQ(CompareVariants(Variant("10"), Variant(10)), 0);
  // Values the platform cannot compare are "less", never an error.
  EXPECT_EQ(CompareVariants(Variant("abc"), Variant(1)), -1);
  // Both operand orders give -1, so for an incomparable pair the sign does not tell which operand
  // is larger.
  EXPECT_EQ(CompareVariants(Variant(1), Variant("abc")), -1);
}

TEST(VariantCompare, Arrays) {
  const Variant a12 = VarArrayOf({1, 2}), a13 = VarArrayOf({1, 3}), a123 = VarArrayOf({1, 2, 3});
  // An array ranks above a scalar whatever the scalar's value, here 100 against elements 1 and 2.
  EXPECT_EQ(CompareVariants(a12, Variant(100)), 1);
  EXPECT_EQ(CompareVariants(Variant(100), a12), -1);
  EXPECT_EQ(CompareVariants(a12, a123), -1);  // by the high bounds first
  EXPECT_EQ(CompareVariants(a123, a12), 1);
  // With equal high bounds the elements decide: index 0 ties at 1, then 2 against 3 at index 1
  // gives a negative result.
  EXPECT_LT(CompareVariants(a12, a13), 0);
  EXPECT_GT(CompareVariants(a13, a12), 0);
  EXPECT_EQ(CompareVariants(a12, VarArrayOf({1, 2})), 0);
  // An empty array has high bound -1, so there is no element to compare and the two are equal.
  EXPECT_EQ(CompareVariants(VarArrayCreate(0, -1, varVariant), VarArrayCreate(0, -1, varVariant)), 0);
  // Index 0 of an array based at 1 does not exist: it counts as Empty instead of raising.
  Variant based1 = VarArrayCreate(1, 1, varVariant);
  // Both high bounds are 1. Index 0 is missing on the left and Empty on the right, which ties, and
  // index 1 holds 7 on both sides.
  based1[1] = 7;
  EXPECT_EQ(CompareVariants(based1, VarArrayOf({Variant(), 7})), 0);
}

TEST(VariantCompare, LooseEquality) {
  EXPECT_TRUE(VarEqualsLoose(Variant(true), Variant("True")));
  // A Boolean is matched by its text, so "-1" fails although -1 is the usual numeric form of True
  // in a variant.
  EXPECT_FALSE(VarEqualsLoose(Variant(true), Variant("-1")));
  EXPECT_TRUE(VarEqualsLoose(Variant(false), Variant(false)));
  EXPECT_FALSE(VarEqualsLoose(Variant(true), VarArrayOf({1})));  // no text: unequal, no error
  // Without a Boolean involved, a number and its text are equal by value.
  EXPECT_TRUE(VarEqualsLoose(Variant(12), Variant("12")));
  EXPECT_FALSE(VarEqualsLoose(Variant(true), Variant::Null()));
  EXPECT_TRUE(VarEqualsLoose(Variant::Null(), Variant::Null()));
}

TEST(VariantTests, TypeTests) {
  EXPECT_TRUE(VarHoldsDateTime(Variant::FromDateTime(1.5)));
  // The variant's type decides, not its content: the same 1.5 is a date only when it was made as
  // one.
  EXPECT_FALSE(VarHoldsDateTime(Variant(1.5)));
  EXPECT_TRUE(VarHoldsNumber(Variant::FromCurrency(1.5)));
  // Text made of digits is still text, while a currency value counts as a number.
  EXPECT_FALSE(VarHoldsNumber(Variant("1")));
  EXPECT_TRUE(VarIsNullOrEmptyText(Variant::Null()));
  EXPECT_TRUE(VarIsNullOrEmptyText(Variant("")));
  EXPECT_TRUE(VarIsNullOrEmptyText(Variant::OleStr("")));
  // Empty is neither Null nor an empty text, and the next check shows that a blank is not trimmed
  // away.
  EXPECT_FALSE(VarIsNullOrEmptyText(Variant()));
  EXPECT_FALSE(VarIsNullOrEmptyText(Variant(" ")));
}

// An integer is written with the narrowest signed width that holds it, low byte first. For example
// 300 is 0x012C, too large for one byte, so tag 3 is followed by 2c 01. 128 also needs two bytes,
// because one signed byte ends at 127.
TEST(VariantStream, IntegersTakeTheSmallestTag) {
  struct Case {
    long long value;
    // Tag and payload together. The explicit lengths matter, since a literal such as 03 80 00
    // would otherwise end at its zero byte.
    String bytes;
  } cases[] = {
      {127, String("\x02\x7f", 2)},
      {-128, String("\x02\x80", 2)},
      {128, String("\x03\x80\x00", 3)},
      {300, String("\x03\x2c\x01", 3)},
      {-129, String("\x03\x7f\xff", 3)},
      {32768, String("\x04\x00\x80\x00\x00", 5)},
      {2147483647, String("\x04\xff\xff\xff\x7f", 5)},
      {2147483648LL, String("\x13\x00\x00\x00\x80\x00\x00\x00\x00", 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Written(Variant(c.value)), c.bytes);
  }
  // Read back by the tag, not by the type written.
  EXPECT_EQ(VarType(ReadBack(Written(Variant(300LL)))), varSmallint);
  // An int that fits one byte comes back as varShortInt, so callers cannot expect an integer's
  // original type after a round trip.
  EXPECT_EQ(VarType(ReadBack(Written(Variant(127)))), varShortInt);
  EXPECT_EQ(ReadBack(Written(Variant(2147483648LL))).AsInt64(), 2147483648LL);
}

TEST(VariantStream, StringsAndScalarsRoundTrip) {
  // 255 is the largest length a one-byte count can hold. One character more switches to tag 0x0c
  // with a four-byte length, 00 01 00 00 for 256.
  String s255(255, 'x'), s256(256, 'y');
  EXPECT_EQ(Written(Variant(s255)).substr(0, 2), String("\x06\xff", 2));
  EXPECT_EQ(Written(Variant(s256)).substr(0, 5), String("\x0c\x00\x01\x00\x00", 5));
  EXPECT_EQ(ReadBack(Written(Variant(s256))).AsString(), s256);

  // Empty, Null and the two Booleans consist of their tag alone, with no payload.
  EXPECT_EQ(Written(Variant()), "\x0d");
  EXPECT_EQ(Written(Variant::Null()), String("\x00", 1));
  EXPECT_EQ(Written(Variant(true)), "\x09");
  EXPECT_EQ(Written(Variant(false)), "\x08");
  // The payload is an 80-bit extended number: eight mantissa bytes ending in 0x80, the explicit
  // leading one, then the exponent 0x3fff low byte first.
  EXPECT_EQ(Written(Variant(1.0)), String("\x05\x00\x00\x00\x00\x00\x00\x00\x80\xff\x3f", 11));

  // These types survive a round trip unchanged. Plain integers are not in the list because their
  // type may be narrowed.
  const Variant values[] = {Variant(),
                            Variant::Null(),
                            Variant(true),
                            Variant(0.1),
                            Variant(-1e300),
                            Variant(4.9e-324),
                            Variant(2.5f),
                            Variant::FromCurrencyScaled(-123456789),
                            Variant::FromDateTime(45000.25),
                            Variant::OleStr("\xE5\xB1\x8F \xF0\x9F\x98\x80"),
                            Variant("\xE5\xB1\x8F\xE5\xB9\x95")};
  for (const Variant& v : values) {
    SCOPED_TRACE(VarTypeAsText(v.Type()));
    Variant r = ReadBack(Written(v));
    EXPECT_EQ(r.Type(), v.Type());
    EXPECT_EQ(CompareVariants(r, v), 0);
  }
  // A string goes as ANSI text (GBK here), as older streams hold it; the wide form keeps UTF-16.
  EXPECT_EQ(Written(Variant("\xE5\xB1\x8F\xE5\xB9\x95")), "\x06\x04\xC6\xC1\xC4\xBB");
  // The reader accepts the long form for a text of two bytes too, although the writer uses the
  // short form up to 255.
  EXPECT_EQ(ReadBack(String("\x0c\x02\x00\x00\x00\xC6\xC1", 7)).AsString(), "\xE5\xB1\x8F");
  // The wide form counts UTF-16 units: a character outside the basic plane takes two.
  EXPECT_EQ(Written(Variant::OleStr("\xF0\x9F\x98\x80")), String("\x12\x02\x00\x00\x00\x3d\xd8\x00\xde", 9));
}

TEST(VariantStream, ArraysRoundTripAsVariantArrays) {
  // The base of 5 is not stored: the array comes back with bounds 0 to 1 and the same elements in
  // order.
  Variant a = VarArrayCreate(5, 6, varVariant);
  a[5] = 300;
  a[6] = "text";
  // After array tag 1 comes the count as a tagged integer (02 02), then each element with its own
  // tag: 300 as 03 2c 01 and the text as 06 04 and four characters.
  EXPECT_EQ(Written(a), String("\x01\x02\x02\x03\x2c\x01\x06\x04text", 12));
  Variant r = ReadBack(Written(a));
  ASSERT_TRUE(r.IsArray());
  EXPECT_EQ(r.Type(), varArray | varVariant);
  EXPECT_EQ(r.LowBound(), 0);
  EXPECT_EQ(r.HighBound(), 1);
  EXPECT_EQ(r[0].AsInteger(), 300);
  EXPECT_EQ(r[1].AsString(), "text");
  // Element 0 is an empty array and element 1 an array holding Null, so both the zero count and
  // the nesting have to survive.
  Variant nested = ReadBack(Written(VarArrayOf({VarArrayOf({}), VarArrayOf({Variant::Null()})})));
  EXPECT_EQ(nested[0].HighBound(), -1);
  EXPECT_TRUE(nested[1][0].IsNull());
}

TEST(VariantStream, BadStreamsRaiseReadError) {
  const String bad[] = {
      String("\x07", 1),                       // a tag that is never written
      String("\x0e", 1),
      String("\xff", 1),
      String(),                                 // nothing at all
      String("\x04\x01\x02", 3),               // truncated payload
      String("\x0c\xff\xff\xff\x7f" "ab", 7),  // a length far beyond the stream
      String("\x0c\xff\xff\xff\xff", 5),       // a negative length
      String("\x01\x05\x02\x0d", 4),           // count with a tag that is no integer
      String("\x01\x02\xff", 3),               // negative count
      String("\x01\x04\xff\xff\xff\x7f\x0d", 7),
  };
  for (const String& bytes : bad) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    try {
      ReadBack(bytes);
      // Reached only if the read returned normally. Every kind of damage has to end in the same
      // exception type and message.
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), "Stream read error");
    }
  }
  // Arrays nested deeper than any real value are refused rather than exhausting the stack.
  String deep;
  // Each repetition opens an array of one element (tag 1, count 02 01) whose element is the next
  // array.
  for (int i = 0; i < 100000; ++i) deep += String("\x01\x02\x01", 3);
  // The innermost element is a valid Empty, so the depth is the only reason left for refusing this
  // input.
  deep += "\x0d";
  EXPECT_THROW(ReadBack(deep), EReadError);
}

// These routines write no tags, so the reads below must follow the order of the writes exactly.
TEST(VariantStream, Primitives) {
  TStringStream s;
  WriteAnsiStringToStream(&s, "ab");
  WriteWideStringToStream(&s, "\xE5\xB1\x8F");
  WriteBooleanToStream(&s, true);
  WriteSmallIntToStream(&s, -2);
  WriteWordToStream(&s, 0xBEEF);
  WriteIntegerToStream(&s, -3);
  WriteLargeIntToStream(&s, -4);
  WriteCurrencyToStream(&s, 50000);
  WriteDateTimeToStream(&s, 2.5);
  WriteExtendedToStream(&s, -0.1);
  // Each string starts with a four-byte count: two bytes for "ab", then one UTF-16 unit, 0x5C4F,
  // stored as 4f 5c.
  EXPECT_EQ(s.DataString().substr(0, 12), String("\x02\x00\x00\x00" "ab\x01\x00\x00\x00\x4f\x5c", 12));
  EXPECT_EQ(s.DataString().size(), 6u + 6 + 1 + 2 + 2 + 4 + 8 + 8 + 8 + 10);
  // Writing leaves the position at the end, so the stream must be rewound before reading.
  s.SetPosition(0);
  EXPECT_EQ(ReadAnsiStringFromStream(&s), "ab");
  EXPECT_EQ(ReadWideStringFromStream(&s), "\xE5\xB1\x8F");
  EXPECT_TRUE(ReadBooleanFromStream(&s));
  EXPECT_EQ(ReadSmallIntFromStream(&s), -2);
  EXPECT_EQ(ReadWordFromStream(&s), 0xBEEF);
  EXPECT_EQ(ReadIntegerFromStream(&s), -3);
  EXPECT_EQ(ReadLargeIntFromStream(&s), -4);
  EXPECT_EQ(ReadCurrencyFromStream(&s), 50000);
  EXPECT_EQ(ReadDateTimeFromStream(&s), 2.5);
  EXPECT_EQ(ReadExtendedFromStream(&s), -0.1);
  // Everything has been consumed by now, so one more read must raise instead of returning a
  // made-up number.
  EXPECT_THROW(ReadIntegerFromStream(&s), EReadError);
}

TEST(VariantStream, ExtendedEncodingOfSpecialValues) {
  const double values[] = {0.0, -0.0, 1.0, 0.1, 1e308, 2.2250738585072014e-308, 4.9e-324, 1e-310,
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (double v : values) {
    SCOPED_TRACE(v);
    std::uint8_t b[10];
    DoubleToExtended(v, b);
    double r = ExtendedToDouble(b);
    EXPECT_EQ(r, v);
    // Needed besides the equality check, because 0.0 and -0.0 compare as equal.
    EXPECT_EQ(std::signbit(r), std::signbit(v));
  }
  std::uint8_t b[10];
  DoubleToExtended(std::numeric_limits<double>::quiet_NaN(), b);
  // NaN is unequal even to itself, so it cannot go into the loop above.
  EXPECT_TRUE(std::isnan(ExtendedToDouble(b)));
  // Beyond the double range an extended number becomes infinite or zero, not garbage.
  const std::uint8_t huge[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xfe, 0x7f};
  // The exponent 0x7ffe stands for 2^16383, far above the double limit just below 2^1024.
  EXPECT_TRUE(std::isinf(ExtendedToDouble(huge)));
  const std::uint8_t tiny[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00};
  // The exponent 1 stands for 2^-16382, far below the smallest double, about 2^-1074.
  EXPECT_EQ(ExtendedToDouble(tiny), 0.0);
}

}  // namespace
