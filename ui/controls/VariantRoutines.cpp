/*
 * Orders Variant values for the editors and carries them through a TStream, either with a one-byte
 * tag in front or as plain little-endian primitives. CompareVariants picks the array or the scalar
 * comparison, and the array one calls it back for every pair of elements, so nested arrays work.
 * WriteVariant and ReadVariant are mirror images: the tag decides which bytes follow, and a change
 * to one needs the same change in the other. Both rest on ReadLE and WriteLE, which fix the byte
 * order whatever the machine. The end of the file holds the 10-byte float and UTF-16 conversions
 * that the stream routines use.
 */
#include "ui/controls/VariantRoutines.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/classes/Utf8.h"
#include "ui/controls/DbTypes.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/foundation/text/TextConversion.h"

namespace {

// The first byte of each value on the stream. These numbers are the format itself, so renumbering
// one makes existing streams unreadable. The numbers left out, such as 7 or 14, are refused by
// ReadVariant. The four integer tags also serve for the element count of an array.
enum : std::uint8_t {
  tagNull = 0,
  tagArray = 1,
  tagInt8 = 2,
  tagInt16 = 3,
  tagInt32 = 4,
  tagExtended = 5,
  tagShortString = 6,
  tagFalse = 8,
  tagTrue = 9,
  tagLongString = 12,
  tagEmpty = 13,
  tagSingle = 15,
  tagCurrency = 16,
  tagDate = 17,
  tagWideString = 18,
  tagInt64 = 19,
};

// Arrays nest by recursion; a hostile stream could nest them deeper than the stack allows.
constexpr int kMaxArrayDepth = 256;
// Long texts are read piecewise, so a forged length costs no more memory than the stream holds.
constexpr std::int32_t kReadChunk = 64 * 1024;

[[noreturn]] void RaiseReadError() { throw EReadError(GetLocalizedResString(cxLibraryStrings::cxSDataReadError)); }
[[noreturn]] void RaiseWriteError() { throw EWriteError(GetLocalizedResString(cxLibraryStrings::cxSDataWriteError)); }

// Puts the value together from its highest byte down, so the result does not depend on the byte
// order of the machine: the bytes 34 12 give 0x1234. For signed types the final cast brings the
// sign back, so the single byte FF read as int8 is -1.
template <class T>
T ReadLE(TStream* Stream) {
  std::uint8_t b[sizeof(T)];
  Stream->ReadBuffer(b, sizeof(T));
  std::uint64_t v = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) v = (v << 8) | b[i];
  if constexpr (std::is_same_v<T, double>) {
    return std::bit_cast<double>(v);
  } else if constexpr (std::is_same_v<T, float>) {
    // bit_cast needs both sides to be of equal size, hence the narrowing to 32 bits first; only
    // four bytes were read into v, so nothing is lost.
    return std::bit_cast<float>(static_cast<std::uint32_t>(v));
  } else {
    return static_cast<T>(v);
  }
}

template <class T>
void WriteLE(TStream* Stream, T Value) {
  std::uint64_t v;
  if constexpr (std::is_same_v<T, double>) {
    v = std::bit_cast<std::uint64_t>(Value);
  } else if constexpr (std::is_same_v<T, float>) {
    v = std::bit_cast<std::uint32_t>(Value);
  } else {
    // A negative number is sign-extended to 64 bits here, and the loop below keeps just the low
    // sizeof(T) bytes: -2 as int16 goes out as FE FF.
    v = static_cast<std::uint64_t>(Value);
  }
  std::uint8_t b[sizeof(T)];
  for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
  Stream->WriteBuffer(b, sizeof(T));
}

// Grows the string one chunk at a time and fills each chunk before asking for the next. A count of
// 150000 is read as 65536, 65536 and 18928 bytes. Zero gives an empty string without touching the
// stream, and a negative count, which a damaged length field can produce, raises the read error.
String ReadBytes(TStream* Stream, std::int64_t Count) {
  if (Count < 0) RaiseReadError();
  String s;
  while (Count > 0) {
    auto n = static_cast<std::int32_t>(Count < kReadChunk ? Count : kReadChunk);
    std::size_t at = s.size();
    s.resize(at + static_cast<std::size_t>(n));
    Stream->ReadBuffer(s.data() + at, n);
    Count -= n;
  }
  return s;
}

// Count is in UTF-16 code units, not bytes, so a full chunk takes 128 KB from the stream. Each
// unit is joined from two bytes, low byte first, and surrogates pass through unpaired or not;
// Utf16ToUtf8 deals with them later.
std::u16string ReadUtf16(TStream* Stream, std::int64_t Count) {
  if (Count < 0) RaiseReadError();
  std::u16string w;
  while (Count > 0) {
    auto n = static_cast<std::int32_t>(Count < kReadChunk ? Count : kReadChunk);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n) * 2);
    Stream->ReadBuffer(bytes.data(), n * 2);
    for (std::int32_t i = 0; i < n; ++i)
      w.push_back(static_cast<char16_t>(bytes[static_cast<std::size_t>(2 * i)] |
                                        (bytes[static_cast<std::size_t>(2 * i + 1)] << 8)));
    Count -= n;
  }
  return w;
}

void WriteBytes(TStream* Stream, const String& S) {
  // WriteBuffer takes its length as a 32-bit integer here, so a longer string has to be refused
  // before the cast cuts its size down.
  if (S.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) RaiseWriteError();
  Stream->WriteBuffer(S.data(), static_cast<std::int32_t>(S.size()));
}

// A string value goes to the stream as ANSI bytes, as the stream has always held them.
String StreamBytesOf(const Variant& Value) {
  String text;
  VariantToAnsiText(Value, text);
  return TextToCodePageBytes(text, 0);
}

// Undoes TextToCodePageBytes in StreamBytesOf; both sides must pass the same code page argument.
// Count is the number of bytes on the stream, which can differ from the length of the text
// returned.
String ReadAnsiBytes(TStream* Stream, std::int64_t Count) { return CodePageBytesToText(ReadBytes(Stream, Count), 0); }

void WriteTag(TStream* Stream, std::uint8_t Tag) { Stream->WriteBuffer(&Tag, 1); }

// Takes the narrowest form that holds the value, whatever integer type the Variant had. So 200
// does not fit int8 and goes out as tag 3 followed by C8 00, while an Integer holding 5 takes two
// bytes and is read back through the int8 case.
void WriteTaggedInteger(TStream* Stream, std::int64_t Value) {
  if (Value >= -128 && Value <= 127) {
    WriteTag(Stream, tagInt8);
    WriteLE<std::int8_t>(Stream, static_cast<std::int8_t>(Value));
  } else if (Value >= -32768 && Value <= 32767) {
    WriteTag(Stream, tagInt16);
    WriteLE<std::int16_t>(Stream, static_cast<std::int16_t>(Value));
  } else if (Value >= std::numeric_limits<std::int32_t>::min() && Value <= std::numeric_limits<std::int32_t>::max()) {
    WriteTag(Stream, tagInt32);
    WriteLE<std::int32_t>(Stream, static_cast<std::int32_t>(Value));
  } else {
    WriteTag(Stream, tagInt64);
    WriteLE<std::int64_t>(Stream, Value);
  }
}

// S already holds the code page bytes, and the length written is their count. 255 is the largest
// length one byte can carry; a string of 256 bytes switches to the long tag with a four-byte
// length.
void WriteTaggedString(TStream* Stream, const String& S) {
  if (S.size() <= 255) {
    WriteTag(Stream, tagShortString);
    WriteLE<std::uint8_t>(Stream, static_cast<std::uint8_t>(S.size()));
  } else {
    // WriteBytes makes the same test, but only after the tag and length; testing here keeps a
    // half-written value off the stream.
    if (S.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) RaiseWriteError();
    WriteTag(Stream, tagLongString);
    WriteLE<std::int32_t>(Stream, static_cast<std::int32_t>(S.size()));
  }
  WriteBytes(Stream, S);
}

// Writes one value with its tag and calls itself for the elements of an array. An element without
// a stream form raises the write error after the array's tag, count and earlier elements have gone
// out, so after an exception the stream position is no longer at a value boundary.
void WriteVariant(TStream* Stream, const Variant& V) {
  if (V.IsArray()) {
    if (VarArrayDimCount(V) != 1) RaiseWriteError();
    const int low = V.LowBound(), high = V.HighBound();
    WriteTag(Stream, tagArray);
    // Only the count is stored, not the bounds: an array from 2 to 4 is written as 3 elements and
    // comes back as 0 to 2. Widening high before the subtraction keeps extreme bounds from
    // overflowing an int.
    WriteTaggedInteger(Stream, static_cast<std::int64_t>(high) - low + 1);
    for (int i = low; i <= high; ++i) WriteVariant(Stream, V[i]);
    return;
  }
  switch (V.Type() & varTypeMask) {
    case varEmpty: WriteTag(Stream, tagEmpty); break;
    case varNull: WriteTag(Stream, tagNull); break;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64:
      WriteTaggedInteger(Stream, V.AsInt64());
      break;
    case varSingle:
      WriteTag(Stream, tagSingle);
      WriteLE<float>(Stream, static_cast<float>(V.AsDouble()));
      break;
    case varDouble:
      WriteTag(Stream, tagExtended);
      WriteExtendedToStream(Stream, V.AsDouble());
      break;
    case varCurrency:
      WriteTag(Stream, tagCurrency);
      WriteLE<std::int64_t>(Stream, V.AsCurrencyScaled());
      break;
    case varDate:
      WriteTag(Stream, tagDate);
      WriteLE<double>(Stream, V.AsDateTime());
      break;
    case varOleStr: {
      std::u16string w = Utf8ToUtf16(V.AsString());
      // Half the 32-bit limit, because each code unit takes two bytes and the byte count must fit
      // as well.
      if (w.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2)) RaiseWriteError();
      WriteTag(Stream, tagWideString);
      WriteLE<std::int32_t>(Stream, static_cast<std::int32_t>(w.size()));
      for (char16_t c : w) WriteLE<std::uint16_t>(Stream, c);
      break;
    }
    case varBoolean: WriteTag(Stream, V.AsBoolean() ? tagTrue : tagFalse); break;
    case varString: WriteTaggedString(Stream, StreamBytesOf(V)); break;
    // Any other type travels as its text, so it comes back as a string and not as the type it had.
    // A value that will not convert to text becomes a write error before any byte of it is
    // written.
    default: {
      String text;
      try {
        text = V.AsString();
      } catch (const EVariantError&) {
        RaiseWriteError();
      }
      WriteTaggedString(Stream, TextToCodePageBytes(text, 0));
    }
  }
}

// Reads what WriteTaggedInteger wrote for an array. The result is signed and unchecked; the caller
// has to test its range.
std::int64_t ReadTaggedCount(TStream* Stream) {
  switch (ReadLE<std::uint8_t>(Stream)) {
    case tagInt8: return ReadLE<std::int8_t>(Stream);
    case tagInt16: return ReadLE<std::int16_t>(Stream);
    case tagInt32: return ReadLE<std::int32_t>(Stream);
    case tagInt64: return ReadLE<std::int64_t>(Stream);
    default: RaiseReadError();
  }
}

// Depth is the number of arrays around this value, 0 for the outermost. V is made Empty first, so
// tagEmpty needs no work of its own and an exception during the read leaves V Empty instead of
// holding its old value.
void ReadVariant(TStream* Stream, Variant& V, int Depth) {
  V = Variant();
  switch (ReadLE<std::uint8_t>(Stream)) {
    case tagNull: V = Variant::Null(); break;
    case tagArray: {
      // The outermost array has depth 0, so 256 arrays inside one another are accepted and the
      // next one raises.
      if (Depth >= kMaxArrayDepth) RaiseReadError();
      std::int64_t count = ReadTaggedCount(Stream);
      if (count < 0 || count > std::numeric_limits<std::int32_t>::max()) RaiseReadError();
      // Elements are collected before the array is made, so a forged count runs into the end of
      // the stream instead of into a huge allocation.
      std::vector<Variant> items;
      for (std::int64_t i = 0; i < count; ++i) {
        items.emplace_back();
        // The nested call fills its own items vector, so this one does not grow meanwhile and the
        // reference to its last element stays valid.
        ReadVariant(Stream, items.back(), Depth + 1);
      }
      // A count of 0 asks for the bounds 0 to -1, which stands for an array without elements.
      Variant a = VarArrayCreate(0, static_cast<int>(count) - 1, varVariant);
      for (int i = 0; i < static_cast<int>(count); ++i) a[i] = std::move(items[static_cast<std::size_t>(i)]);
      V = std::move(a);
      break;
    }
    case tagInt8: V = Variant(ReadLE<std::int8_t>(Stream)); break;
    case tagInt16: V = Variant(ReadLE<std::int16_t>(Stream)); break;
    case tagInt32: V = Variant(static_cast<int>(ReadLE<std::int32_t>(Stream))); break;
    case tagExtended: V = Variant(ReadExtendedFromStream(Stream)); break;
    // The length is an argument of the call, so it is read from the stream before the bytes it
    // describes. The long string and wide string cases rely on the same order, and their negative
    // lengths are refused inside the called reader.
    case tagShortString: V = Variant(ReadAnsiBytes(Stream, ReadLE<std::uint8_t>(Stream))); break;
    case tagFalse: V = Variant(false); break;
    case tagTrue: V = Variant(true); break;
    case tagLongString: V = Variant(ReadAnsiBytes(Stream, ReadLE<std::int32_t>(Stream))); break;
    case tagEmpty: break;
    case tagSingle: V = Variant(ReadLE<float>(Stream)); break;
    case tagCurrency: V = Variant::FromCurrencyScaled(ReadLE<std::int64_t>(Stream)); break;
    case tagDate: V = Variant::FromDateTime(ReadLE<double>(Stream)); break;
    case tagWideString: V = Variant::OleStr(Utf16ToUtf8(ReadUtf16(Stream, ReadLE<std::int32_t>(Stream)))); break;
    case tagInt64: V = Variant(static_cast<long long>(ReadLE<std::int64_t>(Stream))); break;
    default: RaiseReadError();
  }
}

// The mask strips the array flag from the type, so an array of Booleans has to be ruled out by a
// test of its own.
bool IsBoolean(const Variant& V) { return (V.Type() & varTypeMask) == varBoolean && !V.IsArray(); }

}  // namespace

// ---- Comparison -------------------------------------------------------------------------------

int CompareVariantValues(const Variant& V1, const Variant& V2) {
  // Empty sorts below everything else, Null included, and is settled here so that the operators
  // below never see it.
  if (V1.IsEmpty()) return V2.IsEmpty() ? 0 : -1;
  if (V2.IsEmpty()) return 1;
  try {
    if (V1 == V2) return 0;
    // Reached only for a pair that == did not find equal; Null then goes below any other value.
    if (V1.IsNull()) return -1;
    if (V2.IsNull()) return 1;
    return V1 < V2 ? -1 : 1;
  } catch (const EVariantError&) {
    return -1;
  }
}

// An array sorts above a value that is not one, then the smaller high bound comes first, then the
// first differing element decides. The result can be any integer, for instance -2 for the high
// bounds 2 and 4, so callers should look only at its sign. CompareVariants comes here when at
// least one side is an array.
int CompareVariantArrays(const Variant& V1, const Variant& V2) {
  const bool a1 = V1.IsArray(), a2 = V2.IsArray();
  if (a1 && !a2) return 1;
  if (!a1 && a2) return -1;
  const int high1 = V1.HighBound(), high2 = V2.HighBound();
  if (high1 != high2) return high1 - high2;
  // Elements are taken from index 0 whatever the low bounds; an index an array does not have
  // counts as Empty rather than failing the comparison.
  const Variant empty;
  for (int i = 0; i <= high1; ++i) {
    // With bounds 1 to 3 against 0 to 3, the first array counts as Empty at index 0 and sorts
    // lower unless the second holds Empty there too.
    const Variant& e1 = i >= V1.LowBound() ? V1[i] : empty;
    const Variant& e2 = i >= V2.LowBound() ? V2[i] : empty;
    if (int r = CompareVariants(e1, e2)) return r;
  }
  return 0;
}

int CompareVariants(const Variant& V1, const Variant& V2) {
  if (V1.IsArray() || V2.IsArray()) return CompareVariantArrays(V1, V2);
  return CompareVariantValues(V1, V2);
}

bool VariantsEqual(const Variant& V1, const Variant& V2) { return CompareVariants(V1, V2) == 0; }

// Text is compared only when one side is Boolean and neither is Null; other pairs take the
// ordinary comparison. Both sides go through the same VarAsType conversion, so the spelling of the
// Boolean matters, including its case.
bool VarEqualsLoose(const Variant& V1, const Variant& V2) {
  if (V1.IsNull() || V2.IsNull() || (!IsBoolean(V1) && !IsBoolean(V2))) return VariantsEqual(V1, V2);
  try {
    return VarAsType(V1, varString).AsString() == VarAsType(V2, varString).AsString();
  } catch (const EVariantError&) {
    return false;
  }
}

// The mask removes the array flag, so the type of an array of dates passes as well;
// VarHoldsDateTime excludes arrays itself for that reason.
bool IsDateTimeVarType(TVarType VarType) {
  TVarType t = VarType & varTypeMask;
  return t == varDate || t == varSQLTimeStamp;
}

bool VarHoldsDateTime(const Variant& V) { return !V.IsArray() && IsDateTimeVarType(V.Type()); }

bool VarHoldsNumber(const Variant& V) { return VarIsNumeric(V) || (V.Type() & varTypeMask) == varFMTBcd; }

// An Empty Variant is neither Null nor a string and gives false; callers that want it included
// must test for it.
bool VarIsNullOrEmptyText(const Variant& V) { return V.IsNull() || (VarIsStr(V) && V.AsString().empty()); }

// ---- Tagged stream ----------------------------------------------------------------------------

void WriteVariantToStream(TStream* Stream, const Variant& V) { WriteVariant(Stream, V); }

void ReadVariantFromStream(TStream* Stream, Variant& V) { ReadVariant(Stream, V, 0); }

// ---- Primitives -------------------------------------------------------------------------------

String ReadAnsiStringFromStream(TStream* Stream) { return ReadBytes(Stream, ReadLE<std::int32_t>(Stream)); }

// Unlike a tagged string, the bytes go out just as they are in memory, without a code page
// conversion. The prefix counts bytes.
void WriteAnsiStringToStream(TStream* Stream, const String& S) {
  if (S.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) RaiseWriteError();
  WriteLE<std::int32_t>(Stream, static_cast<std::int32_t>(S.size()));
  WriteBytes(Stream, S);
}

// The length prefix counts code units, so a character above U+FFFF counts as two.
String ReadWideStringFromStream(TStream* Stream) {
  return Utf16ToUtf8(ReadUtf16(Stream, ReadLE<std::int32_t>(Stream)));
}

void WriteWideStringToStream(TStream* Stream, const String& S) {
  std::u16string w = Utf8ToUtf16(S);
  if (w.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2)) RaiseWriteError();
  WriteLE<std::int32_t>(Stream, static_cast<std::int32_t>(w.size()));
  // The units are laid out low byte first in one buffer, giving the same bytes as the tagged wide
  // string without its tag. U+20AC becomes AC 20.
  String bytes;
  bytes.reserve(w.size() * 2);
  for (char16_t c : w) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  WriteBytes(Stream, bytes);
}

// Any non-zero byte reads as true, although the writer produces only 1 and 0.
bool ReadBooleanFromStream(TStream* Stream) { return ReadLE<std::uint8_t>(Stream) != 0; }
void WriteBooleanToStream(TStream* Stream, bool Value) { WriteLE<std::uint8_t>(Stream, Value ? 1 : 0); }
std::int16_t ReadSmallIntFromStream(TStream* Stream) { return ReadLE<std::int16_t>(Stream); }
// WriteLE takes its width from the type of Value, here and in the writers below, so changing a
// parameter type changes the stream format.
void WriteSmallIntToStream(TStream* Stream, std::int16_t Value) { WriteLE(Stream, Value); }
std::uint16_t ReadWordFromStream(TStream* Stream) { return ReadLE<std::uint16_t>(Stream); }
void WriteWordToStream(TStream* Stream, std::uint16_t Value) { WriteLE(Stream, Value); }
std::int32_t ReadIntegerFromStream(TStream* Stream) { return ReadLE<std::int32_t>(Stream); }
void WriteIntegerToStream(TStream* Stream, std::int32_t Value) { WriteLE(Stream, Value); }
std::int64_t ReadLargeIntFromStream(TStream* Stream) { return ReadLE<std::int64_t>(Stream); }
void WriteLargeIntToStream(TStream* Stream, std::int64_t Value) { WriteLE(Stream, Value); }
std::int64_t ReadCurrencyFromStream(TStream* Stream) { return ReadLE<std::int64_t>(Stream); }
void WriteCurrencyToStream(TStream* Stream, std::int64_t Scaled) { WriteLE(Stream, Scaled); }
double ReadDateTimeFromStream(TStream* Stream) { return ReadLE<double>(Stream); }
void WriteDateTimeToStream(TStream* Stream, double Value) { WriteLE(Stream, Value); }

double ReadExtendedFromStream(TStream* Stream) {
  std::uint8_t b[10];
  Stream->ReadBuffer(b, 10);
  return ExtendedToDouble(b);
}

void WriteExtendedToStream(TStream* Stream, double Value) {
  std::uint8_t b[10];
  DoubleToExtended(Value, b);
  Stream->WriteBuffer(b, 10);
}

// 64-bit significand with an explicit integer bit, 15-bit exponent biased by 16383, sign on top.
void DoubleToExtended(double Value, std::uint8_t (&Bytes)[10]) {
  const auto bits = std::bit_cast<std::uint64_t>(Value);
  const bool negative = (bits >> 63) != 0;
  const int exp = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);
  // Zero keeps a mantissa and exponent of 0 and matches none of the branches; its sign still
  // reaches the top bit, so -0.0 survives the round trip.
  std::uint64_t mantissa = 0;
  int e = 0;
  if (exp == 0x7FF) {
    e = 0x7FFF;
    // Infinity has only the integer bit set; a fraction bit besides it marks a NaN.
    mantissa = (std::uint64_t{1} << 63) | (frac << 11);
    if (frac) mantissa |= std::uint64_t{1} << 62;  // a quiet NaN stays quiet
  } else if (exp != 0) {
    // Swaps the bias of 1023 for 16383. The 52 fraction bits move up by 11 to sit right below the
    // explicit integer bit. For 1.0 this gives e = 0x3FFF and the bytes 00 seven times, then 80 FF
    // 3F.
    e = exp - 1023 + 16383;
    mantissa = (std::uint64_t{1} << 63) | (frac << 11);
  } else if (frac != 0) {
    // A subnormal double is a normal extended number.
    const int lz = std::countl_zero(frac);
    // Shifting out the leading zeros puts the top set bit at bit 63, and the exponent drops by the
    // same number. The smallest subnormal has frac = 1 and lz = 63, so e = 15309, which is 16383 -
    // 1074.
    mantissa = frac << lz;
    e = 63 - 1074 - lz + 16383;
  }
  for (int i = 0; i < 8; ++i) Bytes[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
  const auto top = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | e);
  Bytes[8] = static_cast<std::uint8_t>(top & 0xFF);
  Bytes[9] = static_cast<std::uint8_t>(top >> 8);
}

// Reverses DoubleToExtended, but also takes numbers a double cannot hold: ldexp turns those too
// large into infinity and those far too small into zero. For 1.0 the mantissa is 2^63 and ldexp
// scales it by -63.
double ExtendedToDouble(const std::uint8_t (&Bytes)[10]) {
  std::uint64_t mantissa = 0;
  for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | Bytes[i];
  const int top = Bytes[8] | (Bytes[9] << 8);
  const bool negative = (top & 0x8000) != 0;
  const int e = top & 0x7FFF;
  double v;
  if (e == 0x7FFF) {
    // The shift drops the explicit integer bit, so only fraction bits are tested. A NaN comes back
    // as a standard quiet one without its payload.
    v = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
  } else if (mantissa == 0) {
    v = 0.0;
  } else {
    // Rounding the significand to 53 bits first is exact for every value that came from a double.
    v = std::ldexp(static_cast<double>(mantissa), e - 16383 - 63);
  }
  return negative ? -v : v;
}

std::u16string Utf8ToUtf16(const String& S) {
  std::u16string w;
  // Well-formed UTF-8 never needs more code units than it has bytes: four bytes give two units,
  // shorter sequences one.
  w.reserve(S.size());
  Utf8Reader r(S);
  while (!r.AtEnd()) {
    char32_t c = r.Next();
    if (c >= 0x10000 && c <= 0x10FFFF) {
      // U+1F600 becomes 0xF600 here; its upper ten bits are 0x3D and its lower ten 0x200, which
      // gives the pair D83D DE00.
      c -= 0x10000;
      w.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      w.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      w.push_back(c > 0x10FFFF ? u'\uFFFD' : static_cast<char16_t>(c));
    }
  }
  return w;
}

String Utf16ToUtf8(const std::u16string& W) {
  String s;
  s.reserve(W.size());
  for (std::size_t i = 0; i < W.size(); ++i) {
    char32_t c = W[i];
    // The length test has to precede the look at the next unit, since a high surrogate may be the
    // last one in the text.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < W.size() && W[i + 1] >= 0xDC00 && W[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (W[i + 1] - 0xDC00);
      // The low half has been used up with the high one; without this step it would be seen again
      // as an unpaired surrogate.
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    Utf8Append(s, c);
  }
  return s;
}
