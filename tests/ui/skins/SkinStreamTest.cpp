/*
 * Checks the binary skin format from both sides: bytes are spelled out by hand with Bytes, or
 * saved from the skin SampleSkin builds, then loaded, and the objects, error texts and re-saved
 * bytes are compared. Because expected bytes are literals, a format change fails here even if
 * reader and writer still agree with each other. Later tests cover delayed making of element
 * content, resources, streams holding several skins, and the window stream over one part. Two
 * tests register resource entries backed by static vectors; these outlast the test, so each uses a
 * resource name of its own.
 */
#include <cstring>
#include <fstream>
#include <memory>
#include <random>

#include "platform/system/Resources.h"
#include "tests/support/Artifacts.h"
#include "tests/ui/skins/SkinFixture.h"

namespace {

using skintest::Bytes;
using skintest::ErrorOf;
using skintest::SkinTest;

// A skin with something of every kind: colours, each property class, a group property, an
// element with borders, offsets, a minimum size, properties, a texture and a gradient.
std::unique_ptr<TdxSkin> SampleSkin() {
  auto skin = std::make_unique<TdxSkin>("Sample");
  skin->Colors()->AddColor("ContentColor", 0x00F0F0F0);
  // The value is given as UTF-8: the two characters after the space take three bytes each here,
  // but one UTF-16 unit each in the stream.
  static_cast<TdxSkinStringProperty*>(skin->Properties()->Add("DisplayName", TdxSkinWideStringProperty::StaticClass()))
      ->SetValue("Sample \xE7\x9A\xAE\xE8\x82\xA4");
  TdxSkinControlGroup* group = skin->AddGroup("Common");
  static_cast<TdxSkinIntegerProperty*>(group->Properties()->Add("Indent", TdxSkinIntegerProperty::StaticClass()))
      ->SetValue(-7);
  TdxSkinElement* e = group->AddElement("Button");
  e->SetColor(0x00112233);
  e->SetAlpha(200);
  e->SetImageCount(2);
  e->ContentOffset()->AssignRect({1, 2, 3, 4});
  e->Borders()->Bottom()->SetColor(0x00445566);
  e->Borders()->Bottom()->SetThin(2);
  e->SetTextColor(0x00778899);
  e->MinSize()->AssignSize(TSize(5, 6));
  static_cast<TdxSkinBooleanProperty*>(e->Properties()->Add("MergeBorders", TdxSkinBooleanProperty::StaticClass()))
      ->SetValue(true);
  static_cast<TdxSkinRectProperty*>(e->Properties()->Add("Padding", TdxSkinRectProperty::StaticClass()))
      ->Value()
      ->AssignRect({1, 1, 2, 2});
  static_cast<TdxSkinSizeProperty*>(e->Properties()->Add("Grip", TdxSkinSizeProperty::StaticClass()))->SetValue({3, 4});
  e->Image()->SetStates(StateBit(esNormal) | StateBit(esHot));
  e->Image()->SetImageLayout(ilVertical);
  e->Image()->SetStretch(smTile);
  e->Image()->Margins()->AssignRect({1, 1, 1, 1});
  e->Image()->SetGradientBeginColor(0x000000FF);
  e->Image()->SetGradientEndColor(0x0000FF00);
  e->Image()->SetGradient(gmForwardDiagonal);
  // 24 pixels for a texture 3 wide and 8 high. The largest step, 23 * 0x0A0B0C = 0xE6FE14, stays
  // below the top byte, so the alpha of 0xFF is untouched.
  std::vector<std::uint32_t> pixels(3 * 8);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x0A0B0C);
  // One pixel with partial alpha, so the round trip also shows whether transparency survives the
  // PNG.
  pixels[5] = 0x80402010;
  skintest::SetTexture(e->Image(), 3, 8, pixels);
  return skin;
}

TEST_F(SkinTest, WriterBytesFollowTheLayoutAndSurviveARoundTrip) {
  auto skin = SampleSkin();
  const std::vector<std::uint8_t> written = skintest::SaveSkin(skin.get());

  // Everything up to the texture, byte for byte; the PNG is checked by reading it back.
  Bytes e;
  e.header(1.03).ansi("Sample");
  e.i32(1).ansi("TdxSkinColor").ansi("ContentColor").i32(0x00F0F0F0);
  // The length counts UTF-16 units, not bytes: "Sample " is 7 and the two characters after it make
  // 9.
  e.i32(1).ansi("TdxSkinWideStringProperty").ansi("DisplayName").i32(9);
  for (char16_t c : std::u16string(u"Sample \u76AE\u80A4")) e.u16(c);
  e.i32(1).ansi("Common");
  e.i32(1).ansi("Button");
  // Colour, alpha, image count and content offset, in that order. The element has no count or tag
  // before these fields, so a swapped pair would shift or change what follows.
  e.i32(0x00112233).u8(200).i32(2).rect(1, 2, 3, 4);
  // The glyph: empty.
  e.rect(0, 0, 0, 0).u8(0).u16(0).u8(0).i32(0x1FFFFFFF).i32(0x1FFFFFFF).u8(0).i32(0);
  // The texture: margins, layout, states, stretch, the two gradient colours and the gradient mode.
  // The states are a bit set, so normal and hot together give 3. The length of the PNG comes next
  // and is left out of the expected bytes, as it depends on the encoder.
  e.rect(1, 1, 1, 1).u8(1).u16(3).u8(1).i32(0xFF).i32(0xFF00).u8(2);
  // Must hold before the next steps: std::equal walks the whole expected prefix inside the written
  // bytes, and four more are then copied out as the PNG length.
  ASSERT_GT(written.size(), e.b.size() + 4);
  ASSERT_TRUE(std::equal(e.b.begin(), e.b.end(), written.begin()));
  std::int32_t pngLength = 0;
  // Copied rather than read through a cast pointer, since the length can sit at an unaligned
  // offset.
  std::memcpy(&pngLength, written.data() + e.b.size(), 4);
  const std::size_t pngAt = e.b.size() + 4;
  ASSERT_GT(pngLength, 8);
  EXPECT_EQ(std::memcmp(written.data() + pngAt, "\x89PNG\r\n\x1a\n", 8), 0);

  Bytes tail;
  // All four borders are written, even the three that were never set; those carry the colour
  // 0x1FFFFFFF and a thickness of 1.
  tail.ansi("TdxSkinBorder").ansi("Left").i32(0x1FFFFFFF).i32(1);
  tail.ansi("TdxSkinBorder").ansi("Top").i32(0x1FFFFFFF).i32(1);
  tail.ansi("TdxSkinBorder").ansi("Right").i32(0x1FFFFFFF).i32(1);
  tail.ansi("TdxSkinBorder").ansi("Bottom").i32(0x00445566).i32(2);
  tail.i32(0x00778899).i32(5).i32(6);
  // Properties keep the order in which they were added, not an alphabetical one: Grip comes last.
  // The group's own property follows after all of its elements.
  tail.i32(3).ansi("TdxSkinBooleanProperty").ansi("MergeBorders").u8(1);
  tail.ansi("TdxSkinRectProperty").ansi("Padding").rect(1, 1, 2, 2);
  tail.ansi("TdxSkinSizeProperty").ansi("Grip").i32(3).i32(4);
  tail.i32(1).ansi("TdxSkinIntegerProperty").ansi("Indent").i32(-7);
  // Runs to the end of the stream, so the comparison also fails on surplus bytes after the last
  // property.
  const std::vector<std::uint8_t> rest(written.begin() + static_cast<std::ptrdiff_t>(pngAt) + pngLength, written.end());
  EXPECT_EQ(rest, tail.b);

  // Load, save, load: equal elements, and the writer's bytes again.
  std::unique_ptr<TdxSkin> loaded(skintest::LoadSkin(written));
  EXPECT_EQ(loaded->Name(), "Sample");
  EXPECT_DOUBLE_EQ(loaded->Version(), 1.03);
  EXPECT_EQ(loaded->DisplayName(), "Sample \xE7\x9A\xAE\xE8\x82\xA4");
  TdxSkinElement* a = skin->GroupByName("Common")->ElementByName("Button");
  TdxSkinElement* b = loaded->GroupByName("Common")->ElementByName("Button");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(a->IsEqual(b));
  EXPECT_TRUE(b->IsColorAssigned());
  std::unique_ptr<TdxSkin> again(skintest::LoadSkin(skintest::SaveSkin(loaded.get())));
  EXPECT_TRUE(again->GroupByName("Common")->ElementByName("Button")->IsEqual(a));
  // This covers the PNG bytes too, so decoding and encoding the texture again has to give the same
  // file.
  EXPECT_EQ(skintest::SaveSkin(again.get()), written);
}

TEST_F(SkinTest, OlderVersionsAndOddHeadersRead) {
  // Version 1.0: no gradient bytes; a first int32 other than 6 is never looked at; an image of
  // N = 0 is followed at once by the next image.
  Bytes s;
  s.i32(1234567).raw("dxSkin").f64(1.0).ansi("Old");
  // No colours and no skin properties.
  s.i32(0).i32(0);
  s.i32(1).ansi("Common").i32(1).ansi("Button");
  s.i32(clDefault).u8(255).i32(1).rect(0, 0, 0, 0);
  // In this version the image data length follows the stretch byte directly; in 1.03 two colours
  // and a mode byte stand between them. Reading those here would swallow the start of the next
  // image.
  s.rect(0, 0, 0, 0).u8(0).u16(1).u8(0).i32(0);
  s.rect(2, 2, 2, 2).u8(0).u16(1).u8(2).i32(0);
  for (const char* side : {"Left", "Top", "Right", "Bottom"}) s.ansi("TdxSkinBorder").ansi(side).i32(clNone).i32(1);
  s.i32(0x00ABCDEF).i32(0).i32(0).i32(0);
  s.i32(0);
  std::unique_ptr<TdxSkin> skin(skintest::LoadSkin(s.b));
  EXPECT_EQ(skin->Name(), "Old");
  TdxSkinElement* e = skin->GroupByName("Common")->ElementByName("Button");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Image()->GradientBeginColor(), clNone);
  EXPECT_EQ(e->Image()->Margins()->Left(), 2);
  // The stretch byte of 2 belongs to the second image, as do the margins of 2, which shows that
  // the empty glyph before it was consumed exactly.
  EXPECT_EQ(e->Image()->Stretch(), smNoResize);
  EXPECT_TRUE(e->Image()->IsEmpty());
  EXPECT_EQ(e->TextColor(), 0x00ABCDEF);

  // Errors, each with its text; a failed header leaves the skin as it was.
  struct {
    std::vector<std::uint8_t> bytes;
    const char* error;
  } cases[] = {
      {Bytes().i32(6).raw("dxSkiN").f64(1.03).b, "Invalid stream format"},
      {Bytes().i32(6).raw("dxSk").b, "Invalid stream format"},
      {Bytes().header(0.9).ansi("Old").b,
       "The skin data version is older than the current Skins Library version.\r\nSkins cannot be loaded due to "
       "a version mismatch."},
      {Bytes().header(1.03).ansi("X").i32(0).i32(1).ansi("TdxSkinFancyProperty").ansi("A").b,
       "Class TdxSkinFancyProperty not found"},
      {Bytes().header(1.03).ansi("X").i32(0).i32(1).ansi("TdxSkinBorder").ansi("A").b,
       "Class TdxSkinBorder not found"},
      {Bytes().header(1.03).ansi("X").i32(0x7FFFFFFF).b, "Stream read error"},
      {Bytes().header(1.03).i32(0x7FFFFFF0).b, "Stream read error"},
  };
  // Each target starts with a colour of its own, so the loop can tell whether a failed load
  // touched it.
  for (auto& c : cases) {
    TdxSkin target("Keep");
    target.Colors()->AddColor("Mine", 1);
    TMemoryStream stream;
    stream.WriteBuffer(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()));
    // Writing left the position at the end, and loading starts from the current position.
    stream.SetPosition(0);
    EXPECT_EQ(ErrorOf([&] { target.LoadFromStream(&stream); }), c.error);
    // A load that raises must still release the lock it took, or the skin would stay locked from
    // then on.
    EXPECT_EQ(target.LockCount(), 0);
    if (std::string(c.error) == "Invalid stream format") {
      EXPECT_EQ(target.ColorByName("Mine")->Value(), 1);
    }
  }
}

TEST_F(SkinTest, CutAndDamagedStreamsFailCleanly) {
  const std::vector<std::uint8_t> whole = skintest::SaveSkin(SampleSkin().get());
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    // LoadSkin hands over ownership, so a cut that loads after all is freed here, and the empty
    // error text then fails the check below.
    const std::string error = ErrorOf([&] { delete skintest::LoadSkin(part); });
    // The int32 and the six characters "dxSkin" make 10 bytes. With fewer, the format can't be
    // recognised; from 10 on, the tag is complete and the cut falls in the version or the data
    // behind it.
    if (cut < 10)
      EXPECT_EQ(error, "Invalid stream format") << cut;
    else
      EXPECT_EQ(error, "Stream read error") << cut;
  }
  // The fixed seed lets a failing round, printed with the failure, be reached again.
  std::mt19937 random(43);
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint8_t> damaged = whole;
    for (int flips = 0; flips < 3; ++flips)
      damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
    std::unique_ptr<TdxSkin> skin;
    // Flipped bits may hit a pixel or a colour and still load, so both outcomes are accepted. An
    // exception of an unrelated type is not caught and fails the test.
    try {
      skin.reset(skintest::LoadSkin(damaged));
    } catch (const Exception&) {
    }
    // What a read checked raises nothing when its elements are made afterwards.
    for (int g = 0; skin && g < skin->GroupCount(); ++g)
      for (int i = 0; i < skin->GroupAt(g)->Count(); ++i) {
        TdxSkinElement* element = skin->GroupAt(g)->ElementAt(i);
        // Asking for the property count forces the content to be made; a reader that put off a
        // check until now would raise here, far from the load.
        EXPECT_EQ(ErrorOf([&] { element->PropertyCount(); }), "") << round;
        EXPECT_FALSE(element->ContentPending());
      }
  }
}

TEST_F(SkinTest, ReadElementsAreMadeWhenFirstAskedForAndQuietly) {
  auto original = SampleSkin();
  original->GroupByName("Common")->AddElement("Arrow")->SetColor(0x00010203);
  // Looked up before saving on purpose: the lookup sorts the group, so Arrow is written first
  // although it was added second.
  TdxSkinElement* button = original->GroupByName("Common")->ElementByName("Button");
  static const std::vector<std::uint8_t> bytes = skintest::SaveSkin(original.get());
  // The entry points into the vector, so both are static and stay valid after the test ends.
  static const platform::ResourceEntry entries[] = {{"DXSKINS", "LATERSKIN", bytes.data(), bytes.size()}};
  platform::RegisterResources(entries, 1);
  for (bool fromResource : {false, true}) {
    SCOPED_TRACE(fromResource ? "resource" : "memory stream");
    std::unique_ptr<TdxSkin> skin(fromResource ? new TdxSkin("LaterSkin", nullptr, true) : skintest::LoadSkin(bytes));
    int changes = 0;
    skin->OnChange = [&](TObject*) { ++changes; };
    TdxSkinControlGroup* group = skin->GroupByName("Common");
    ASSERT_EQ(group->Count(), 2);
    // As written: the lookup above sorted the group.
    EXPECT_EQ(group->ElementAt(0)->Name(), "Arrow");
    EXPECT_EQ(group->ElementAt(1)->Name(), "Button");
    TdxSkinElement* read = group->ElementByName("Button");
    ASSERT_EQ(read, group->ElementAt(1));
    EXPECT_TRUE(read->ContentPending());
    EXPECT_TRUE(read->Modified());
    // Loading left the flag set. It is cleared so that the check after the first access can show
    // that making the content does not set it again.
    read->SetModified(false);

    // The first question about content makes it, for this element alone: Arrow stays pending, and
    // no change is reported.
    EXPECT_EQ(read->Color(), 0x00112233);
    EXPECT_FALSE(read->ContentPending());
    EXPECT_TRUE(group->ElementAt(0)->ContentPending());
    EXPECT_FALSE(read->Modified());
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(read->IsEqual(button));
    EXPECT_TRUE(read->IsColorAssigned());
    EXPECT_EQ(group->ElementByName("Arrow"), group->ElementAt(0));

    // A reload that fails after the header leaves the elements read before, of their own version.
    TMemoryStream old;
    const auto oldBytes = Bytes().header(0.9).ansi("Old").b;
    old.WriteBuffer(oldBytes.data(), static_cast<std::int32_t>(oldBytes.size()));
    old.SetPosition(0);
    EXPECT_NE(ErrorOf([&] { skin->LoadFromStream(&old); }), "");
    // Arrow's content is asked for only now, after the skin has met a 0.9 header, so it must be
    // made by the rules of the version it was read with.
    EXPECT_EQ(group->ElementAt(0)->Color(), 0x00010203);
    EXPECT_EQ(changes, 0);
  }
  // Made in any order, they write what they read.
  std::unique_ptr<TdxSkin> skin(skintest::LoadSkin(bytes));
  // Nothing was asked of these elements before saving, so the writer has to cope with content that
  // is still pending.
  EXPECT_EQ(skintest::SaveSkin(skin.get()), bytes);
}

TEST_F(SkinTest, ResourcesLoadByNameWithoutCase) {
  static const std::vector<std::uint8_t> data = skintest::TinySkin("Tiny", "Tiny Skin");
  static const platform::ResourceEntry entries[] = {{"DXSKINS", "TINYTESTSKIN", data.data(), data.size()}};
  platform::RegisterResources(entries, 1);
  TdxSkin skin("TinyTestSkin", nullptr, true);
  // The name stored in the data replaces the resource name passed to the constructor.
  EXPECT_EQ(skin.Name(), "Tiny");
  EXPECT_EQ(skin.DisplayName(), "Tiny Skin");
  EXPECT_EQ(ErrorOf([] { TdxSkin missing("NoSuchSkin", nullptr, true); }), "Resource NoSuchSkin not found");
}

// Builds a stream of several skins: a header, the number of parts, then each part after its size.
// Starts receives the offset of each part's first byte, behind the size field; with a header of 4
// + 6 + 8 bytes the first part starts at 18 + 4 + 4 = 26.
std::vector<std::uint8_t> Container(double Version, const std::vector<std::vector<std::uint8_t>>& Parts,
                                    std::vector<std::size_t>* Starts = nullptr) {
  Bytes c;
  c.header(Version).i32(static_cast<std::int32_t>(Parts.size()));
  for (const auto& part : Parts) {
    c.i32(static_cast<std::int32_t>(part.size()));
    if (Starts) Starts->push_back(c.b.size());
    c.append(part);
  }
  return c.b;
}

TEST_F(SkinTest, SkinListsOfContainersAndSingleStreams) {
  std::vector<std::size_t> starts;
  const auto three = Container(1.03,
                               {skintest::TinySkin("Black", "Black"), skintest::TinySkin("LiquidSky", "Liquid Sky"),
                                skintest::TinySkin("Silver", "Silver", 1.0)},
                               &starts);
  {
    TMemoryStream stream;
    stream.WriteBuffer(three.data(), static_cast<std::int32_t>(three.size()));
    stream.SetPosition(0);
    TdxSkinBinaryReader reader(&stream);
    ASSERT_EQ(reader.Count(), 3);
    EXPECT_EQ(reader.SkinNames(0), "Black");
    EXPECT_EQ(reader.DisplayNames(0), "Black");
    EXPECT_EQ(reader.SkinNames(1), "LiquidSky");
    EXPECT_EQ(reader.DisplayNames(1), "Liquid Sky");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(reader.SkinOffset(i), static_cast<std::int64_t>(starts[static_cast<std::size_t>(i)]));
  }

  // A stream that starts like a skin but is none, read as one single skin, ends early.
  struct {
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> names;
    const char* error;
  } cases[] = {
      {three, {"Black", "Liquid Sky", "Silver"}, ""},
      {skintest::TinySkin("Foggy", "Foggy"), {"Foggy"}, ""},
      {{}, {}, ""},
      {Bytes().raw("not a skin at all, just some text").b, {}, ""},
      {Bytes().header(0.99).ansi("Old").b, {}, ""},
      // Version 1.0 is no container: the bytes are read as one skin, which they are not.
      {Container(1.0, {skintest::TinySkin("Black", "Black")}), {}, "Stream read error"},
      // A part that cannot lie in the stream fails the container, whatever the count says.
      {Bytes().header(1.03).i32(0x7FFFFFFF).i32(-4).b, {}, "Stream read error"},
      {Bytes().header(1.03).i32(2).i32(1000).append(skintest::TinySkin("Blue", "Blue")).b, {}, "Stream read error"},
  };
  for (auto& c : cases) {
    TMemoryStream stream;
    // An empty vector may return a null pointer, so nothing is written for it.
    if (!c.bytes.empty()) stream.WriteBuffer(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()));
    stream.SetPosition(0);
    TStringList list;
    // Names are appended: the five entries already present must survive, also when listing raises,
    // and a container that fails must not leave some of its names behind.
    for (int i = 0; i < 5; ++i) list.Add("kept" + std::to_string(i));
    bool found = false;
    // If the call raises, the assignment does not happen and found stays false, which matches the
    // empty name list of the failing cases.
    EXPECT_EQ(ErrorOf([&] { found = ListSkinStreamNames(&stream, &list, true); }), c.error);
    EXPECT_EQ(found, !c.names.empty());
    ASSERT_EQ(list.Count(), 5 + static_cast<int>(c.names.size()));
    for (std::size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(list.Strings(5 + static_cast<int>(i)), c.names[i]);
  }

  // Files: read-only, shared; an empty file lists nothing, a cut one raises.
  const std::string dir = testsupport::TempDir("skinlists");
  auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream(dir + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             static_cast<std::streamsize>(bytes.size()));
    return dir + "/" + name;
  };
  TStringList names;
  // The last argument selects the stored names, hence "LiquidSky"; the loop above passes true and
  // gets the display name "Liquid Sky".
  EXPECT_TRUE(ListSkinFileNames(write("AllSkins.skinres", three), &names, false));
  EXPECT_EQ(names.Text(), "Black\r\nLiquidSky\r\nSilver\r\n");
  EXPECT_FALSE(ListSkinFileNames(write("empty.skinres", {}), &names, false));
  EXPECT_EQ(names.Count(), 3);
  const auto one = skintest::TinySkin("Foggy", "Foggy");
  EXPECT_EQ(ErrorOf([&] {
              ListSkinFileNames(write("cut.skinres", std::vector<std::uint8_t>(one.begin(), one.end() - 10)), &names,
                                false);
            }),
            "Stream read error");
}

TEST_F(SkinTest, PartStreamIsAWindowOnItsSource) {
  TMemoryStream source;
  source.WriteBuffer("0123456789", 10);
  source.SetPosition(3);
  // The window starts at the source's current position, so it covers "3456" and counts its own
  // positions from 0.
  TdxSkinPartStream part(&source, 4);
  EXPECT_EQ(part.Size(), 4);
  EXPECT_EQ(part.Position(), 0);
  char buffer[8] = {};
  EXPECT_EQ(part.Read(buffer, 2), 2);
  EXPECT_EQ(std::string(buffer, 2), "34");
  EXPECT_EQ(part.Seek(100, soBeginning), 4) << "clamped to the window";
  EXPECT_EQ(part.Seek(-100, soEnd), 0);
  EXPECT_EQ(part.Seek(1, soCurrent), 1);
  // Moving in the window moves the source as well: window start 3 plus position 1 is 4.
  EXPECT_EQ(source.Position(), 4);
}

}  // namespace
