// The skin stream: reading and writing a skin, the multi-skin container and the skin listings.
#include <cstring>
#include <memory>

#include "platform/classes/Consts.h"
#include "platform/classes/TypInfo.h"
#include "platform/system/CodePage.h"
#include "ui/foundation/gdiplus/GdiPlusApi.h"
#include "ui/foundation/gdiplus/PNGImage.h"
#include "ui/foundation/text/ResourceStrings.h"
#include "ui/foundation/text/TextConversion.h"
#include "ui/skins/Skin.h"

namespace {

// The texts are kept as resource records and turned into strings by GetLocalizedResString only
// when an error is raised.
const TResStringRec sdxSkinInvalidStreamFormat{"Invalid stream format"};
const TResStringRec sdxSkinOldVersion{
    "The skin data version is older than the current Skins Library version.\r\n"
    "Skins cannot be loaded due to a version mismatch."};

// Six characters without a terminating zero: compare and write it with an explicit length of 6,
// never as a C string.
const char dxSkinSignature[6] = {'d', 'x', 'S', 'k', 'i', 'n'};

// Raises the same exception class as a ReadBuffer that runs out of data, so callers need not tell
// a failed length check from a short read.
[[noreturn]] void RaiseReadError() { throw EReadError(SReadError); }

// A position beyond the end gives 0 rather than a negative number, so comparisons with a wanted
// size stay simple.
std::int64_t BytesLeft(TStream* Stream) {
  const std::int64_t left = Stream->Size() - Stream->Position();
  return left > 0 ? left : 0;
}

// A length of Count items of ItemSize bytes each that the stream cannot hold is cut short data.
void CheckAvailable(TStream* Stream, std::int64_t Count, std::int64_t ItemSize) {
  // Runs before memory is taken for the items, so a damaged length cannot ask for gigabytes. The
  // product is 64 bits wide: 1000 items of 4 bytes need 4000 bytes, and with 3999 left this
  // raises. Zero and negative counts pass, and the callers treat them as empty.
  if (Count > 0 && Count * ItemSize > BytesLeft(Stream)) RaiseReadError();
}

std::uint8_t ReadByte(TStream* Stream) {
  std::uint8_t b = 0;
  Stream->ReadBuffer(&b, 1);
  return b;
}

std::uint16_t ReadWord(TStream* Stream) {
  std::uint8_t b[2];
  Stream->ReadBuffer(b, 2);
  // Low byte first, whatever the machine's own order: the bytes 34 12 (hex) give 0x1234.
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

TColor ReadColor(TStream* Stream) { return static_cast<TColor>(ReadStreamInt32(Stream)); }

// One statement per field keeps the stream order left, top, right, bottom. The 16 bytes taken here
// are the 16 that the skipping functions step over for a rectangle.
win::RECT ReadRect(TStream* Stream) {
  win::RECT r;
  r.left = ReadStreamInt32(Stream);
  r.top = ReadStreamInt32(Stream);
  r.right = ReadStreamInt32(Stream);
  r.bottom = ReadStreamInt32(Stream);
  return r;
}

void WriteInt32(TStream* Stream, std::int32_t Value) {
  // Shifting is done on the unsigned value so that negative numbers split cleanly: -2 is written
  // as FE FF FF FF.
  const std::uint32_t v = static_cast<std::uint32_t>(Value);
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                             static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  Stream->WriteBuffer(b, 4);
}

void WriteByte(TStream* Stream, std::uint8_t Value) { Stream->WriteBuffer(&Value, 1); }

void WriteWord(TStream* Stream, std::uint16_t Value) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(Value), static_cast<std::uint8_t>(Value >> 8)};
  Stream->WriteBuffer(b, 2);
}

void WriteRect(TStream* Stream, const win::RECT& R) {
  WriteInt32(Stream, R.left);
  WriteInt32(Stream, R.top);
  WriteInt32(Stream, R.right);
  WriteInt32(Stream, R.bottom);
}

// Every count is at least one 4-byte field per entry.
int ReadCount(TStream* Stream) {
  const std::int32_t count = ReadStreamInt32(Stream);
  // A negative count is not refused but returned as it is; the loops of the callers then make no
  // turn, as with an empty list.
  CheckAvailable(Stream, count, 4);
  return count;
}

// A seek beyond the end need not fail by itself, so the distance is checked first; otherwise cut
// short data would be noticed only at some later read, or not at all.
void Skip(TStream* Stream, std::int64_t Count) {
  if (Count > BytesLeft(Stream)) RaiseReadError();
  Stream->Seek(Count, soCurrent);
}

// The stored length counts characters, not bytes: a length of 5 moves 5 bytes with CharSize 1 and
// 10 with CharSize 2. It has to treat lengths exactly as ReadAnsiText and ReadWideText do, or the
// walk loses its place.
void SkipText(TStream* Stream, std::int64_t CharSize) {
  const std::int32_t length = ReadStreamInt32(Stream);
  if (length <= 0) return;
  CheckAvailable(Stream, length, CharSize);
  Stream->Seek(length * CharSize, soCurrent);
}

// Not to be read later: read at once, it fails where it fails.
struct TNotDeferred {};

// The value of a property of Class, as its ReadValue reads it.
void SkipPropertyValue(TStream* Stream, TClass Class) {
  // Each size must equal what the ReadValue of that class consumes. The comparison is for the
  // exact class, since a derived class may read something else; such a class ends in TNotDeferred
  // and its element is read at once. A new property class works without an entry here, but keeps
  // its elements from being deferred.
  if (Class == TdxSkinIntegerProperty::StaticClass() || Class == TdxSkinColor::StaticClass())
    Skip(Stream, 4);
  else if (Class == TdxSkinBooleanProperty::StaticClass())
    Skip(Stream, 1);
  else if (Class == TdxSkinRectProperty::StaticClass())
    Skip(Stream, 16);
  else if (Class == TdxSkinSizeProperty::StaticClass())
    Skip(Stream, 8);
  else if (Class == TdxSkinStringProperty::StaticClass())
    SkipText(Stream, 1);
  else if (Class == TdxSkinWideStringProperty::StaticClass())
    SkipText(Stream, 2);
  else
    throw TNotDeferred();
}

// Mirrors TdxSkinImage::ReadData field by field: margins (16 bytes), layout, states (2), stretch,
// from 1.02 on two colours (8) and the gradient, then the length and bytes of the texture. Change
// both together.
void SkipImageFields(TStream* Stream, double Version) {
  Skip(Stream, 16);
  const std::uint8_t layout = ReadByte(Stream);
  Skip(Stream, 2);
  const std::uint8_t stretch = ReadByte(Stream);
  // The same limits as in the real read. Raising here sends the element to the immediate read,
  // which reports the damage during loading and not at some later paint.
  if (layout > ilVertical || stretch > smNoResize) RaiseReadError();
  if (Version >= 1.02) {
    Skip(Stream, 8);
    if (ReadByte(Stream) > gmBackwardDiagonal) RaiseReadError();
  }
  const std::int32_t length = ReadStreamInt32(Stream);
  if (length <= 0) return;
  CheckAvailable(Stream, length, 1);
  // A texture that is no PNG would be decoded as it is read.
  std::uint8_t head[24] = {};
  const std::int64_t start = Stream->Position();
  // At most 24 bytes are looked at. A texture of 10 bytes fills 10 and leaves the rest of the
  // buffer zero, so the read never goes past the texture's end.
  Stream->ReadBuffer(head, std::min(length, static_cast<std::int32_t>(sizeof head)));
  if (!TdxPNGImage::DefersDecode(head, length)) throw TNotDeferred();
  // The read above moved the stream, so the end is counted from the saved start, not from the
  // current position.
  Stream->SetPosition(start + length);
}

// Walks over an element's fields as TdxSkinElement::ReadData reads them, and raises wherever
// reading them might fail.
void SkipElementFields(TStream* Stream, double Version) {
  // Colour, alpha, image count and content offset: 25 bytes in all.
  Skip(Stream, 4 + 1 + 4 + 16);
  SkipImageFields(Stream, Version);
  SkipImageFields(Stream, Version);
  // Each border is a class name (from 0.92 on), its own name, then 8 bytes of colour and
  // thickness, as TdxSkinBorder::ReadValue takes them.
  for (int side = 0; side < 4; ++side) {
    if (Version >= 0.92) SkipText(Stream, 1);
    SkipText(Stream, 1);
    Skip(Stream, 8);
  }
  if (Version >= 0.93) Skip(Stream, 4);
  if (Version >= 0.94) Skip(Stream, 8);
  if (Version < 0.95) return;
  const int count = ReadCount(Stream);
  for (int i = 0; i < count; ++i) {
    // The class name decides how many bytes the value takes. If FindClass raises for an unknown
    // name, TdxSkinElements::ReadFromStream catches it and reads the element directly.
    const TClass cls = FindClass(ReadAnsiText(Stream));
    SkipText(Stream, 1);
    SkipPropertyValue(Stream, cls);
  }
}

// A read-only stream over bytes that stay while it is read.
class TdxSkinContentStream : public TCustomMemoryStream {
  VW_CLASS(TdxSkinContentStream, TCustomMemoryStream)
 public:
  TdxSkinContentStream(const std::uint8_t* Bytes, std::int64_t Size) {
    // The const is dropped only because SetPointer wants a writable pointer; Write below raises,
    // so the bytes are not changed through this stream. The stream does not copy them, so they
    // must outlive it.
    SetPointer(const_cast<std::uint8_t*>(Bytes), Size);
  }
  std::int32_t Write(const void*, std::int32_t) override { throw EStreamError("Can't write to a skin's content"); }
};

// The skin's version for an image: element, group, skin; an image outside a skin reads the
// current format.
double VersionOf(TdxSkinElement* Element) {
  // Each step may fail: an element without a group, or a group without a skin, falls through to
  // the current version.
  if (Element)
    if (auto* group = dynamic_cast<TdxSkinControlGroup*>(TPersistent::OwnerOf(Element)))
      if (auto* skin = dynamic_cast<TdxSkin*>(TPersistent::OwnerOf(group))) return skin->Version();
  return dxSkinCurrentVersion;
}

}  // namespace

// What a skin's elements keep of the stream it was read from.
struct TdxSkinContentSource {
  TdxSkinContentSource(TStream* AStream, double AVersion) : Stream(AStream), Version(AVersion) {
    // A resource's bytes stay for the whole run: elements point at them.
    if (auto* resource = dynamic_cast<TResourceStream*>(AStream))
      Stable = static_cast<const std::uint8_t*>(resource->Memory());
  }
  // Ask for this anew at each use. Copied may move in memory while a skin is still being read,
  // which is why elements keep an offset and not a pointer.
  const std::uint8_t* Bytes() const { return Stable ? Stable : Copied.data(); }
  // Where the bytes from Start to the stream's position are kept; -1 when they cannot be read
  // again. The stream is left at its position.
  std::int64_t Keep(std::int64_t Start) {
    // The caller must have walked to the end of the element first, because the current position is
    // taken as that end.
    const std::int64_t end = Stream->Position();
    // Nothing is copied for a resource: the offset in the stream is also the offset from Stable.
    if (Stable) return Start;
    const std::size_t at = Copied.size();
    try {
      Copied.resize(at + static_cast<std::size_t>(end - Start));
      Stream->SetPosition(Start);
      Stream->ReadBuffer(Copied.data() + at, static_cast<std::int32_t>(end - Start));
    } catch (...) {
      // Takes back the half-filled block, so offsets given out earlier and the next one stay
      // right, and restores the position before reporting failure.
      Copied.resize(at);
      Stream->SetPosition(end);
      return -1;
    }
    return static_cast<std::int64_t>(at);
  }

  // For use during loading only. Elements hold this source longer than the stream may live, and
  // MakeContent therefore touches just Bytes and Version.
  TStream* Stream;
  double Version;
  const std::uint8_t* Stable = nullptr;
  // One buffer shared by the elements of a skin read from an ordinary stream. It is freed when the
  // last holder of the source lets go, so a single element still waiting keeps the whole buffer.
  std::vector<std::uint8_t> Copied;
};

// ---- primitives -------------------------------------------------------------------------------

std::int32_t ReadStreamInt32(TStream* Stream) {
  std::uint8_t b[4];
  Stream->ReadBuffer(b, 4);
  // The bytes become unsigned 32-bit values before the shift; as plain ints, a top byte of 0x80 or
  // more shifted by 24 would not fit.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                   (static_cast<std::uint32_t>(b[2]) << 16) |
                                   (static_cast<std::uint32_t>(b[3]) << 24));
}

String ReadAnsiText(TStream* Stream) {
  const std::int32_t length = ReadStreamInt32(Stream);
  if (length <= 0) return String();
  // Checked before the string is allocated, since the length comes straight from the data.
  CheckAvailable(Stream, length, 1);
  String raw(static_cast<std::size_t>(length), '\0');
  Stream->ReadBuffer(raw.data(), length);
  String result;
  ConvertFromAnsiText(raw, 0, result);
  return result;
}

String ReadWideText(TStream* Stream) {
  const std::int32_t length = ReadStreamInt32(Stream);
  if (length <= 0) return String();
  CheckAvailable(Stream, length, 2);
  // The length counts 16-bit units, so 3 units take 6 bytes. They are put together low byte first
  // below, independent of the machine's order.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length) * 2);
  Stream->ReadBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  WideString wide(static_cast<std::size_t>(length), u'\0');
  for (std::size_t i = 0; i < wide.size(); ++i)
    wide[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return platform::Utf16ToUtf8(wide);
}

void WriteAnsiText(TStream* Stream, const String& S) {
  String raw;
  ConvertToAnsiText(S, 0, raw);
  // The length is that of the converted bytes, which can differ from the length of S, and it is
  // what ReadAnsiText uses to find the next field.
  WriteInt32(Stream, static_cast<std::int32_t>(raw.size()));
  if (!raw.empty()) Stream->WriteBuffer(raw.data(), static_cast<std::int32_t>(raw.size()));
}

void WriteWideText(TStream* Stream, const String& S) {
  const WideString wide = platform::Utf8ToUtf16(S);
  // Counts UTF-16 units, so a character outside the basic plane counts as two.
  WriteInt32(Stream, static_cast<std::int32_t>(wide.size()));
  std::vector<std::uint8_t> bytes;
  bytes.reserve(wide.size() * 2);
  for (char16_t c : wide) {
    bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  if (!bytes.empty()) Stream->WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

bool ReadSkinHeader(TStream* Stream, double& Version) {
  // Steps over the length that WriteSkinHeader puts before the signature, without checking it. A
  // wrong or short signature gives false, while a version cut short raises; on success the stream
  // stands at the first byte after the header.
  Stream->Seek(4, soCurrent);
  char signature[6];
  if (Stream->Read(signature, 6) != 6 || std::memcmp(signature, dxSkinSignature, 6) != 0) return false;
  std::uint8_t bytes[8];
  Stream->ReadBuffer(bytes, 8);
  std::memcpy(&Version, bytes, 8);
  return true;
}

void WriteSkinHeader(TStream* Stream) {
  WriteInt32(Stream, 6);
  Stream->WriteBuffer(dxSkinSignature, 6);
  // Saving stamps the current version, whatever version the skin was loaded from. The writers
  // below therefore put out their fields without any version test. The header takes 4 + 6 + 8 = 18
  // bytes.
  const double version = dxSkinCurrentVersion;
  Stream->WriteBuffer(&version, 8);
}

void CheckSkinVersion(double Version) {
  // A NaN is no version either.
  if (!(Version >= dxSkinOldestVersion)) throw EdxSkin(GetLocalizedResString(sdxSkinOldVersion));
}

// ---- lists -----------------------------------------------------------------------------------

void TdxSkinProperties::ReadFromStream(TStream* Stream, double) {
  // Changes are bracketed so that adding many entries is one update. EndUpdate must run on the
  // failing path too, or the list would stay locked.
  BeginUpdate();
  try {
    const int count = ReadCount(Stream);
    for (int i = 0; i < count; ++i) {
      // Class name, name, value is the fixed order. The value carries no size of its own, so an
      // entry of an unknown class cannot be stepped over and ends the reading.
      TClass cls = FindClass(ReadAnsiText(Stream));
      const String name = ReadAnsiText(Stream);
      Add(name, cls)->ReadValue(Stream);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TdxSkinProperties::WriteToStream(TStream* Stream) {
  WriteInt32(Stream, Count());
  for (int i = 0; i < Count(); ++i) PropertyAt(i)->WriteToStream(Stream);
}

void TdxSkinColors::ReadFromStream(TStream* Stream, double Version) {
  BeginUpdate();
  try {
    const int count = ReadCount(Stream);
    for (int i = 0; i < count; ++i) {
      // From 0.92 on an entry begins with an additional text. It is read only to get past it.
      if (Version >= 0.92) ReadAnsiText(Stream);
      const String name = ReadAnsiText(Stream);
      AddColor(name, ReadColor(Stream));
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TdxSkinControlGroups::ReadFromStream(TStream* Stream, double Version) {
  const int count = ReadCount(Stream);
  // A group is added before its data is read, so the data lands in a group that already has its
  // owner. No update bracket is needed here while TdxSkin::LoadFromStream holds one around the
  // whole load.
  for (int i = 0; i < count; ++i) Add(ReadAnsiText(Stream))->ReadData(Stream, Version);
}

void TdxSkinControlGroups::WriteToStream(TStream* Stream) {
  WriteInt32(Stream, Count());
  for (int i = 0; i < Count(); ++i) {
    WriteAnsiText(Stream, GroupAt(i)->Name());
    GroupAt(i)->WriteData(Stream);
  }
}

void TdxSkinElements::ReadFromStream(TStream* Stream, double Version) {
  // Elements of a skin being read wait in its stream (reading an older format marks them modified
  // or not by their values: those are read at once).
  auto* group = dynamic_cast<TdxSkinControlGroup*>(FOwner);
  TdxSkin* skin = group ? group->Skin() : nullptr;
  // Deferring needs the skin to be in the middle of LoadFromStream on this very stream. Any other
  // caller gets null here and reads each element at once.
  const std::shared_ptr<TdxSkinContentSource> source =
      skin && skin->FReading && skin->FReading->Stream == Stream && Version >= 0.95 ? skin->FReading : nullptr;
  const int count = ReadCount(Stream);
  for (int i = 0; i < count; ++i) {
    const String name = ReadAnsiText(Stream);
    if (source) {
      const std::int64_t start = Stream->Position();
      std::int64_t at = -1;
      // Walk first, then keep: Keep takes the position the walk ended at. A failure of either is
      // swallowed on purpose, because the direct read below starts over at the same place and
      // either succeeds or raises the proper error.
      try {
        SkipElementFields(Stream, Version);
        at = source->Keep(start);
      } catch (...) {
      }
      if (at >= 0) {
        auto* element = new TdxSkinElement(FOwner, name, source, at, Stream->Position() - start);
        // The element goes in through TList::Add and not through this class's own Add, so its
        // change handler is connected by hand; without it the list would not hear of later
        // changes.
        element->OnChange = [this](TObject* Sender) { ItemChanged(Sender); };
        TList::Add(element);
        continue;
      }
      // Back to the element's first byte, right after its name, which has already been read.
      Stream->SetPosition(start);
    }
    Add(name, TdxSkinElement::StaticClass())->ReadData(Stream, Version);
  }
}

void TdxSkinElements::WriteToStream(TStream* Stream) {
  WriteInt32(Stream, Count());
  for (int i = 0; i < Count(); ++i) {
    WriteAnsiText(Stream, ElementAt(i)->Name());
    ElementAt(i)->WriteData(Stream);
  }
}

// ---- property values ------------------------------------------------------------------------

void TdxSkinIntegerProperty::ReadValue(TStream* Stream) { SetValue(ReadStreamInt32(Stream)); }
void TdxSkinIntegerProperty::WriteValue(TStream* Stream) { WriteInt32(Stream, FValue); }
// Any byte other than 0 counts as true, but saving writes 1, so a stored 7 comes back as 1.
void TdxSkinBooleanProperty::ReadValue(TStream* Stream) { SetValue(ReadByte(Stream) != 0); }
void TdxSkinBooleanProperty::WriteValue(TStream* Stream) { WriteByte(Stream, FValue ? 1 : 0); }
void TdxSkinColor::ReadValue(TStream* Stream) { SetValue(ReadColor(Stream)); }
void TdxSkinColor::WriteValue(TStream* Stream) { WriteInt32(Stream, static_cast<std::int32_t>(FValue)); }
void TdxSkinRectProperty::ReadValue(TStream* Stream) { FValue->AssignRect(ReadRect(Stream)); }
void TdxSkinRectProperty::WriteValue(TStream* Stream) { WriteRect(Stream, FValue->Rect()); }
// Width comes before height; both are read before SetValue, so the property changes once.
void TdxSkinSizeProperty::ReadValue(TStream* Stream) {
  win::SIZE s;
  s.cx = ReadStreamInt32(Stream);
  s.cy = ReadStreamInt32(Stream);
  SetValue(s);
}
void TdxSkinSizeProperty::WriteValue(TStream* Stream) {
  WriteInt32(Stream, FValue.cx);
  WriteInt32(Stream, FValue.cy);
}
void TdxSkinStringProperty::ReadValue(TStream* Stream) { SetValue(ReadAnsiText(Stream)); }
void TdxSkinStringProperty::WriteValue(TStream* Stream) { WriteAnsiText(Stream, Value()); }
void TdxSkinWideStringProperty::ReadValue(TStream* Stream) { SetValue(ReadWideText(Stream)); }
void TdxSkinWideStringProperty::WriteValue(TStream* Stream) { WriteWideText(Stream, Value()); }
void TdxSkinBorder::ReadValue(TStream* Stream) {
  // Colour and then thickness, 8 bytes together; SkipElementFields relies on that size.
  SetColor(ReadColor(Stream));
  SetThin(ReadStreamInt32(Stream));
}
void TdxSkinBorder::WriteValue(TStream* Stream) {
  WriteInt32(Stream, static_cast<std::int32_t>(FColor));
  WriteInt32(Stream, FThin);
}

// ---- images, elements, groups ---------------------------------------------------------------

void TdxSkinImage::ReadData(TStream* Stream) { ReadData(Stream, VersionOf(FOwner)); }

void TdxSkinImage::ReadData(TStream* Stream, double Version) {
  FMargins->AssignRect(ReadRect(Stream));
  const std::uint8_t layout = ReadByte(Stream);
  const std::uint16_t states = ReadWord(Stream);
  const std::uint8_t stretch = ReadByte(Stream);
  // Values no writer makes are damaged data.
  if (layout > ilVertical || stretch > smNoResize) throw EReadError(SReadError);
  SetImageLayout(static_cast<TdxSkinImageLayout>(layout));
  SetStates(states);
  SetStretch(static_cast<TdxSkinStretchMode>(stretch));
  // Older data has no gradient fields, and the image then keeps the gradient it has.
  if (Version >= 1.02) {
    SetGradientBeginColor(ReadColor(Stream));
    SetGradientEndColor(ReadColor(Stream));
    const std::uint8_t gradient = ReadByte(Stream);
    if (gradient > gmBackwardDiagonal) throw EReadError(SReadError);
    SetGradient(static_cast<TdxSkinGradientMode>(gradient));
  }
  // The texture: whatever its decoder takes, the next field starts right after its bytes.
  const std::int32_t length = ReadStreamInt32(Stream);
  if (length > 0) {
    CheckAvailable(Stream, length, 1);
    const std::int64_t start = Stream->Position();
    try {
      // The part stream makes the texture look like a stream of its own: the decoder's position 0
      // is start, and its seeks cannot leave the range.
      TdxSkinPartStream part(Stream, length, start);
      FTexture->LoadFromStreamDeferred(&part);
    } catch (...) {
      // The stream is moved past the texture on failure too, so a caller that catches the error
      // finds it at the next field.
      Stream->SetPosition(start + length);
      FDirty = true;
      throw;
    }
    Stream->SetPosition(start + length);
  }
  FDirty = true;
}

void TdxSkinImage::WriteData(TStream* Stream) {
  WriteRect(Stream, FMargins->Rect());
  WriteByte(Stream, static_cast<std::uint8_t>(FImageLayout));
  WriteWord(Stream, FStates);
  WriteByte(Stream, static_cast<std::uint8_t>(FStretch));
  WriteInt32(Stream, static_cast<std::int32_t>(FGradientBeginColor));
  WriteInt32(Stream, static_cast<std::int32_t>(FGradientEndColor));
  WriteByte(Stream, static_cast<std::uint8_t>(FGradient));
  // Encoded into memory first, because the length must be written before the bytes and is known
  // only afterwards. An empty image writes a length of 0.
  TMemoryStream png;
  if (!IsEmpty()) FTexture->SaveToStream(&png);
  WriteInt32(Stream, static_cast<std::int32_t>(png.Size()));
  if (png.Size() > 0) Stream->WriteBuffer(png.Memory(), static_cast<std::int32_t>(png.Size()));
}

void TdxSkinElement::ReadData(TStream* Stream, double Version) {
  // Waiting content has to be made before new data is read; otherwise it would be made later and
  // overwrite what was read here.
  EnsureContent();
  ReadFields(Stream, Version, VersionOf(this));
}

// The order here is repeated in WriteData and walked by SkipElementFields; a new field has to go
// into all three. Version governs the element's own fields and ImageVersion those of its two
// images.
void TdxSkinElement::ReadFields(TStream* Stream, double Version, double ImageVersion) {
  FColor = ReadColor(Stream);
  FAlpha = ReadByte(Stream);
  SetImageCount(ReadStreamInt32(Stream));
  FContentOffset->AssignRect(ReadRect(Stream));
  FGlyph->ReadData(Stream, ImageVersion);
  FImage->ReadData(Stream, ImageVersion);
  for (int side = 0; side < 4; ++side) {
    TdxSkinBorder* border = FBorders->BorderAt(side);
    // The border's class name is dropped, since the four borders already exist and are filled by
    // position.
    if (Version >= 0.92) ReadAnsiText(Stream);
    border->SetName(ReadAnsiText(Stream));
    border->ReadValue(Stream);
  }
  SetColor(FColor);
  if (Version >= 0.93) SetTextColor(ReadColor(Stream));
  if (Version >= 0.94) {
    win::SIZE s;
    s.cx = ReadStreamInt32(Stream);
    s.cy = ReadStreamInt32(Stream);
    FMinSize->AssignSize(s);
  }
  if (Version >= 0.95) FProperties->ReadFromStream(Stream, Version);
}

void TdxSkinElement::MakeContent() {
  if (!FContentPending) return;
  // Taking the source out of the element releases its share when this method returns, while the
  // local pointer keeps the bytes alive during the read.
  const std::shared_ptr<const TdxSkinContentSource> source = std::move(FSource);
  MakeParts();
  // Cleared before the fields are read, so a call that comes back here during the read returns at
  // once instead of starting again.
  FContentPending = false;
  // Made, not changed: nobody is told, and the element stays as modified as it was.
  struct TQuiet {
    TdxSkinElement* Element;
    TNotifyEvent OnChange;
    bool Modified;
    // Undone in a destructor so that the lock, the handler and the modified mark are also restored
    // when ReadFields raises.
    ~TQuiet() {
      --Element->FLockCount;
      Element->OnChange = std::move(OnChange);
      Element->FModified = Modified;
    }
  } quiet{this, std::move(OnChange), FModified};
  // A moved-from handler is not certain to be empty, so it is cleared explicitly.
  OnChange = nullptr;
  ++FLockCount;
  TdxSkinContentStream stream(source->Bytes() + FSourceAt, FSourceSize);
  // Both versions come from the source, not from the owner, so the bytes are read in the format
  // they were kept in.
  ReadFields(&stream, source->Version, source->Version);
}

void TdxSkinElement::WriteData(TStream* Stream) {
  // An element still waiting is made first, as its parts are written from objects and not copied
  // from the source bytes.
  EnsureContent();
  WriteInt32(Stream, static_cast<std::int32_t>(FColor));
  WriteByte(Stream, FAlpha);
  WriteInt32(Stream, FImageCount);
  WriteRect(Stream, FContentOffset->Rect());
  FGlyph->WriteData(Stream);
  FImage->WriteData(Stream);
  for (int side = 0; side < 4; ++side) FBorders->BorderAt(side)->WriteToStream(Stream);
  WriteInt32(Stream, static_cast<std::int32_t>(FTextColor));
  const TSize size = FMinSize->CurrentSize();
  WriteInt32(Stream, size.cx);
  WriteInt32(Stream, size.cy);
  FProperties->WriteToStream(Stream);
}

void TdxSkinControlGroup::ReadData(TStream* Stream, double Version) {
  FElements->ReadFromStream(Stream, Version);
  // Groups older than 0.91 end after their elements; reading on would take the next group's name
  // for a property count.
  if (Version >= 0.91) FProperties->ReadFromStream(Stream, Version);
}

void TdxSkinControlGroup::WriteData(TStream* Stream) {
  FElements->WriteToStream(Stream);
  FProperties->WriteToStream(Stream);
}

// ---- the skin --------------------------------------------------------------------------------

void TdxSkin::LoadFromResource(win::HMODULE Module) {
  TResourceStream stream(Module, FSkinName, "DXSKINS");
  // The stream ends with this method, yet waiting elements still point into the resource's memory,
  // so the module must stay loaded. The skin's name is replaced by the one stored in the stream.
  LoadFromStream(&stream);
}

void TdxSkin::LoadFromStream(TStream* Stream) {
  // Without GDI+ the call returns silently, with the stream unread and the skin as it was.
  if (!IsGdiPlusAvailable()) return;
  double version = 0;
  if (!ReadSkinHeader(Stream, version)) throw EdxSkin(GetLocalizedResString(sdxSkinInvalidStreamFormat));
  FVersion = version;
  FSkinName = ReadAnsiText(Stream);
  CheckSkinVersion(FVersion);
  // Comes after the header and version checks, so their exceptions cannot leave the skin locked,
  // and the old content is cleared only for data that passed them.
  BeginUpdate();
  FReading = std::make_shared<TdxSkinContentSource>(Stream, FVersion);
  const auto finish = [this] {
    // The spare room of the buffer is given back, since waiting elements may hold it for long.
    // Clearing FReading ends deferring; elements that need the source have their own share.
    FReading->Copied.shrink_to_fit();
    FReading = nullptr;
  };
  try {
    ClearContent();
    // Colours, properties, groups: SaveToStream writes this order, and the skin listing depends on
    // it to stop before the groups.
    FColors->ReadFromStream(Stream, FVersion);
    FProperties->ReadFromStream(Stream, FVersion);
    FGroups->ReadFromStream(Stream, FVersion);
  } catch (...) {
    finish();
    EndUpdate();
    throw;
  }
  finish();
  EndUpdate();
}

void TdxSkin::SaveToStream(TStream* Stream) {
  WriteSkinHeader(Stream);
  WriteAnsiText(Stream, FSkinName);
  FColors->WriteToStream(Stream);
  FProperties->WriteToStream(Stream);
  FGroups->WriteToStream(Stream);
}

// ---- the part stream --------------------------------------------------------------------------

TdxSkinPartStream::TdxSkinPartStream(TStream* ASource, std::int64_t ASize, std::int64_t AStart)
    : FSource(ASource) {
  // A negative start means the source's current position.
  FStart = AStart < 0 ? ASource->Position() : AStart;
  FEnd = FStart + ASize;
}

// Reads go straight to the source at its own position; only Seek is held to the range.
// TdxSkinImage::ReadData therefore sets the position itself once the decoder is done.
std::int32_t TdxSkinPartStream::Read(void* Buffer, std::int32_t Count) { return FSource->Read(Buffer, Count); }

std::int32_t TdxSkinPartStream::Write(const void* Buffer, std::int32_t Count) {
  const std::int32_t written = FSource->Write(Buffer, Count);
  // The part ends where the last write stopped, so it grows with what is written and later seeks
  // can reach it.
  FEnd = FSource->Position();
  return written;
}

std::int64_t TdxSkinPartStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  std::int64_t target;
  switch (Origin) {
    case soBeginning:
      target = FStart + Offset;
      break;
    case soEnd:
      target = FEnd + Offset;
      break;
    default:
      target = FSource->Position() + Offset;
      break;
  }
  // Positions are relative to the part. With a start of 100 and a size of 50, seeking to -10 from
  // the end goes to 140 and returns 40, while seeking to 80 from the beginning is held at 150 and
  // returns 50.
  target = std::clamp(target, FStart, FEnd);
  FSource->SetPosition(target);
  return FSource->Position() - FStart;
}

// ---- listing skins -----------------------------------------------------------------------------

TdxSkinBinaryReader::TdxSkinBinaryReader(TStream* AStream) : FSkins(new TStringList()), FStream(AStream) {
  // A constructor that raises gets no destructor call, so the list is deleted here.
  try {
    const std::int64_t start = FStream->Position();
    if (!ReadContainer()) {
      // A failed container leaves no lines of its own behind.
      FSkins->Clear();
      FStream->SetPosition(start);
      // The result is not needed: a stream that holds no skin leaves the list empty, and
      // ListSkinStreamNames turns that into false.
      ReadSingleSkin();
    }
  } catch (...) {
    delete FSkins;
    throw;
  }
}

TdxSkinBinaryReader::~TdxSkinBinaryReader() { delete FSkins; }

bool TdxSkinBinaryReader::ReadContainer() {
  double version = 0;
  // A container carries the same header as a skin and differs by a version above 1.0. A single
  // skin can pass this test too; it is then sorted out by the part checks below or by its parts
  // failing to read.
  if (!ReadSkinHeader(FStream, version) || !(version > 1.0)) return false;
  std::uint8_t countBytes[4];
  if (FStream->Read(countBytes, 4) != 4) return false;
  std::int32_t count = 0;
  std::memcpy(&count, countBytes, 4);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t size = ReadStreamInt32(FStream);
    const std::int64_t at = FStream->Position();
    // A part that cannot lie in the stream is no container part.
    if (size < 0 || at + size > FStream->Size()) return false;
    if (!ReadSingleSkin()) return false;
    // ReadSingleSkin stops before the groups, so the next part is found by the stored size and not
    // by where reading ended.
    FStream->SetPosition(at + size);
  }
  return true;
}

bool TdxSkinBinaryReader::ReadSingleSkin() {
  // Taken before the header, so the kept offset is a place from which a complete skin can be read.
  const std::int64_t at = FStream->Position();
  double version = 0;
  if (!ReadSkinHeader(FStream, version) || !(version >= dxSkinOldestVersion)) return false;
  const String name = ReadAnsiText(FStream);
  {
    // The colours carry no total size, so they are read into a throwaway list just to reach the
    // properties.
    TdxSkinColors colors(nullptr);
    colors.ReadFromStream(FStream, version);
  }
  TdxSkinProperties properties(nullptr);
  properties.ReadFromStream(FStream, version);
  String displayName = name;
  if (auto* p = dynamic_cast<TdxSkinStringProperty*>(properties.FindByName("DisplayName"))) displayName = p->Value();
  // The offset travels in the object slot of the line as a plain number. It is not an object and
  // must never be followed or freed; SkinOffset turns it back.
  FSkins->AddObject(name + FSkins->NameValueSeparator() + displayName,
                    reinterpret_cast<TObject*>(static_cast<std::intptr_t>(at)));
  return true;
}

String TdxSkinBinaryReader::SkinNames(int Index) { return FSkins->Names(Index); }

// Gives the part after the separator, which is the skin's own name when it has no DisplayName
// property of the string class.
String TdxSkinBinaryReader::DisplayNames(int Index) { return FSkins->ValueFromIndex(Index); }

std::int64_t TdxSkinBinaryReader::SkinOffset(int Index) {
  return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(FSkins->Objects(Index)));
}

bool ListSkinStreamNames(TStream* Stream, TStrings* Strings, bool DisplayNames) {
  TdxSkinBinaryReader reader(Stream);
  // With nothing found, Strings is left as it was; otherwise lines are added after the existing
  // ones.
  if (reader.Count() == 0) return false;
  // Room for the lines already there as well as the new ones.
  Strings->SetCapacity(Strings->Count() + reader.Count());
  for (int i = 0; i < reader.Count(); ++i) Strings->Add(DisplayNames ? reader.DisplayNames(i) : reader.SkinNames(i));
  return true;
}

bool ListSkinFileNames(const String& FileName, TStrings* Strings, bool DisplayNames) {
  // Opened for reading without keeping others from the file; a file that cannot be opened raises
  // here, while one that holds no skin can give false.
  TFileStream stream(FileName, fmOpenRead | fmShareDenyNone);
  return ListSkinStreamNames(&stream, Strings, DisplayNames);
}
