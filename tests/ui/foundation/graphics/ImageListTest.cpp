/*
 * Checks that TcxImageList keeps its two stores in step: the image list behind Handle, which does
 * the drawing, and the ImageInfo collection, which holds the original bitmaps. Strips of solid
 * colours are added, moved, replaced, deleted, assigned and written to form text, and the helper
 * Image reads a picture from both stores so that one comparison covers the pair. Counters on
 * OnChange check that an operation notifies once and that a refused one stays silent. The graphics
 * unit is started once for the whole fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/classes/FormDescription.h"
#include "platform/win/Startup.h"
#include "tests/ui/foundation/Surface.h"
#include "ui/foundation/graphics/GraphicsUnit.h"
#include "ui/foundation/graphics/ImageDrawing.h"
#include "ui/foundation/graphics/ImageList.h"

namespace {

using surfacetest::Surface;

class ImageList : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::StartPlatform();
    GraphicsUnitStartup();
  }
};

// The order matters: the position of a colour here is the index expected for its image in a strip.
const TColor kColours[] = {clRed, clLime, clBlue, clYellow, clAqua};

// Columns of 16 pixels in the colours above.
void PaintStrip(TBitmap* Bitmap, int Width, int Height = 16) {
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(Width, Height);
  // The last column is clipped to the bitmap, so a width of 40 gives two full columns and one of 8
  // pixels.
  for (int x = 0; x < Width; x += 16) {
    Bitmap->Canvas()->Brush()->SetColor(kColours[(x / 16) % 5]);
    Bitmap->Canvas()->FillRect(Rect(x, 0, std::min(x + 16, Width), Height));
  }
}

TColor ColourOf(TBitmap* Bitmap, int X = 2, int Y = 2) {
  return static_cast<TColor>(ColorToRGB(Bitmap->Canvas()->Pixels(X, Y)));
}

// The image's colour as the handle holds it and as the collection holds it.
std::pair<TColor, TColor> Image(TcxImageList& List, int Index) {
  TcxBitmap32 fromHandle;
  TcxImageList::ExtractImageInfo(List.Handle(), Index, &fromHandle, nullptr);
  TcxBitmap* stored = List.ImageInfo()->Items(Index)->ImageInfo()->Image();
  // The copy from the handle is a 32-bit bitmap, so the top byte is masked off to compare plain
  // colours.
  return {static_cast<TColor>(ColourOf(&fromHandle) & 0xFFFFFF), ColourOf(stored)};
}

TEST_F(ImageList, StripsAreCutAsTheHandleCutsThem) {
  struct Case {
    int Width, Height, Images;
  };
  // 40 x 16: the last 8 columns are dropped; 32 x 32: two images from the top row.
  const Case cases[] = {{48, 16, 3}, {40, 16, 2}, {16, 16, 1}, {32, 32, 2}};
  for (const Case& c : cases) {
    TcxImageList list(nullptr);
    TBitmap strip;
    PaintStrip(&strip, c.Width, c.Height);
    // The return value is the index of the first image added, however many the strip holds.
    EXPECT_EQ(list.AddWithMask(&strip, nullptr), 0);
    ASSERT_EQ(list.Count(), c.Images) << c.Width << " x " << c.Height;
    // If the collection cut the strip by another rule than the handle, the two counts would differ
    // here and all later indexes would be off.
    ASSERT_EQ(list.ImageInfo()->Count(), c.Images) << c.Width << " x " << c.Height;
    for (int i = 0; i < c.Images; ++i) {
      EXPECT_EQ(Image(list, i), std::make_pair(kColours[i], kColours[i])) << i;
      EXPECT_EQ(list.ImageInfo()->Items(i)->Image()->Width(), 16);
      EXPECT_EQ(list.ImageInfo()->Items(i)->Image()->Height(), 16);
    }
    // Fetching and deleting the last image stay inside the collection.
    TcxBitmap32 fetched;
    // The last index is the one that would run past the collection if it held fewer images than
    // the handle.
    list.FetchImage(c.Images - 1, &fetched, nullptr);
    EXPECT_EQ(ColourOf(&fetched) & 0xFFFFFF, kColours[c.Images - 1]);
    list.DeleteImage(c.Images - 1);
    EXPECT_EQ(list.ImageInfo()->Count(), c.Images - 1);
  }
}

TEST_F(ImageList, MoveInsertReplaceDelete) {
  TcxImageList list(nullptr);
  TBitmap strip;
  PaintStrip(&strip, 64);  // A B C D
  list.AddWithMask(&strip, nullptr);
  int changes = 0;
  list.OnChange = [&](TObject*) { ++changes; };

  // The image is taken out and the ones after it move down, so A B C D becomes B C D A.
  list.MoveImage(0, 3);
  EXPECT_EQ(changes, 1);
  const TColor moved[] = {clLime, clBlue, clYellow, clRed};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Image(list, i), std::make_pair(moved[i], moved[i])) << i;

  TBitmap two;
  PaintStrip(&two, 32);  // red, lime
  changes = 0;
  // Both images go in front of index 1 in their own order, with a single notification for the
  // pair.
  list.InsertImages(1, &two, nullptr);
  EXPECT_EQ(changes, 1);
  const TColor inserted[] = {clLime, clRed, clLime, clBlue, clYellow, clRed};
  ASSERT_EQ(list.Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Image(list, i), std::make_pair(inserted[i], inserted[i])) << i;
  // An insert position beyond the end is ignored without an exception, unlike the bad indexes
  // further down.
  list.InsertImages(7, &two, nullptr);  // outside 0 .. Count: nothing
  EXPECT_EQ(list.Count(), 6);

  TBitmap aqua;
  aqua.SetSize(16, 16);
  aqua.Canvas()->Brush()->SetColor(clAqua);
  aqua.Canvas()->FillRect(Rect(0, 0, 16, 16));
  changes = 0;
  // Only index 2 changes, and the count stays the same because the picture is overwritten in
  // place.
  list.ReplaceImage(2, &aqua, nullptr);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Image(list, 2), std::make_pair(clAqua, clAqua));
  EXPECT_EQ(list.Count(), 6);

  // Indexes outside the list raise, change nothing, and leave the list notifying.
  changes = 0;
  // Valid indexes are 0 to 5 here, so both 6 and -1 are refused, and the two stores must keep
  // equal counts.
  EXPECT_THROW(list.MoveImage(0, 6), EInvalidOperation);
  EXPECT_THROW(list.DeleteImage(6), EInvalidOperation);
  EXPECT_THROW(list.ReplaceImage(-1, &aqua, nullptr), EInvalidOperation);
  EXPECT_EQ(list.Count(), 6);
  EXPECT_EQ(list.ImageInfo()->Count(), 6);
  EXPECT_EQ(changes, 0);
  list.DeleteImage(0);
  // A notification after the failed calls shows that none of them left the list's change notices
  // switched off.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(list.ImageInfo()->Count(), 5);
  list.ClearImages();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ImageInfo()->Count(), 0);
  // The count was not reset after the deletion, so clearing the whole list adds one notification
  // and not one for each image.
  EXPECT_EQ(changes, 2);
}

TEST_F(ImageList, MaskColourAndAssign) {
  TcxImageList list(nullptr);
  TBitmap image;
  image.SetSize(16, 16);
  image.Canvas()->Brush()->SetColor(clFuchsia);
  image.Canvas()->FillRect(Rect(0, 0, 16, 16));
  image.Canvas()->Brush()->SetColor(clBlue);
  image.Canvas()->FillRect(Rect(4, 4, 12, 12));
  EXPECT_EQ(list.AddWithMaskColor(&image, clFuchsia), 0);
  EXPECT_EQ(ColourOf(&image), ColorToRGB(clFuchsia));  // the caller's bitmap is left alone
  // The collection keeps the mask colour beside the bitmap, so the transparent parts can be made
  // again from it.
  EXPECT_EQ(list.ImageInfo()->Items(0)->MaskColor(), clFuchsia);

  Surface s(16, 16, clWhite);
  list.Draw(s.Canvas(), 0, 0, 0);
  EXPECT_EQ(s.CountOf(clBlue), 64);
  // The 8 x 8 square is drawn and the masked border leaves the white surface as it was.
  EXPECT_EQ(s.CountOf(clWhite), 256 - 64);

  int changes = 0;
  list.OnChange = [&](TObject*) { ++changes; };
  // A source of the wrong class is ignored: the image stays and no change is reported.
  list.Assign(&image);  // not an image list
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(changes, 0);

  TcxImageList copy(nullptr, 16, 16);
  copy.Assign(&list);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.ImageInfo()->Count(), 1);
  Surface t(16, 16, clWhite);
  copy.Draw(t.Canvas(), 0, 0, 0);
  // Counting the pixels again shows that the transparency was copied along with the picture.
  EXPECT_EQ(t.CountOf(clBlue), 64);
  EXPECT_EQ(t.CountOf(clWhite), 256 - 64);

  TImageList plain(nullptr);
  plain.AddMasked(&image, clFuchsia);
  TcxImageList fromPlain(nullptr);
  // A plain TImageList has no ImageInfo collection, so the pictures and their masks have to come
  // from its handle.
  fromPlain.Assign(&plain);
  ASSERT_EQ(fromPlain.Count(), 1);
  Surface u(16, 16, clWhite);
  fromPlain.Draw(u.Canvas(), 0, 0, 0);
  EXPECT_EQ(u.CountOf(clBlue), 64);
  EXPECT_EQ(u.CountOf(clWhite), 256 - 64);
}

TEST_F(ImageList, DrawingCentredStretchedAndDisabled) {
  TcxImageList list(nullptr);
  TcxBitmap32 image(16, 16, true);
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) static_cast<std::uint32_t*>(image.ScanLine(y))[x] = 0xFFFF0000;
  list.AddWithMask(&image, nullptr);
  EXPECT_TRUE(list.AlphaBlending());

  Surface s(32, 32, clWhite);
  // The 16-pixel image is centred at (32 - 16) / 2 = 8, and its square starts 4 pixels further in.
  // So (12, 12) is the first red pixel and (11, 11) is still white.
  list.DrawImageEx(0, s.Canvas(), TRect(0, 0, 32, 32), 0, false, false, true);  // centred
  EXPECT_EQ(s.CountOf(clRed), 64);
  EXPECT_EQ(s.At(12, 12), ColorToRGB(clRed));
  EXPECT_EQ(s.At(11, 11), ColorToRGB(clWhite));
  s.Clear(clWhite);
  // Stretched to twice the size, the square covers 16 x 16 = 256 pixels.
  list.DrawImageEx(0, s.Canvas(), TRect(0, 0, 32, 32), 0, true, false, true);
  EXPECT_EQ(s.CountOf(clRed), 256);
  s.Clear(clWhite);
  list.DrawImageEx(0, s.Canvas(), TRect(8, 8, 24, 24), 0, true, false, true);  // the exact size
  EXPECT_EQ(s.CountOf(clRed), 64);
  s.Clear(clWhite);
  // Drawn disabled, the square loses its red but still leaves a mark at (6, 6), while the
  // transparent corner stays untouched.
  list.Draw(s.Canvas(), 0, 0, 0, false);
  EXPECT_EQ(s.CountOf(clRed), 0);
  EXPECT_EQ(s.At(0, 0), ColorToRGB(clWhite));
  EXPECT_NE(s.At(6, 6), ColorToRGB(clWhite));
}

TEST_F(ImageList, FormDescriptions) {
  TcxImageList empty(nullptr);
  empty.SetName("Empty");
  // A list without images still writes its version and design position, but leaves out the
  // collection and AllocBy.
  String text = ComponentToFormText(&empty);
  EXPECT_NE(text.find("FormatVersion = 1"), String::npos);
  EXPECT_NE(text.find("DesignInfo"), String::npos);
  EXPECT_EQ(text.find("ImageInfo"), String::npos);
  EXPECT_EQ(text.find("AllocBy"), String::npos);

  TcxImageList stored(nullptr);
  stored.SetName("Images");
  stored.SetCompressData(true);
  TcxBitmap32 image(16, 16, true);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      static_cast<std::uint32_t*>(image.ScanLine(y))[x] = static_cast<std::uint32_t>(x * 16) << 24 | 0x102030;
  // The alpha rises from 0 to 240 across the columns over one constant colour, so a loss of alpha
  // in storing would show up in the comparison after loading.
  stored.AddWithMask(&image, nullptr);
  TBitmap strip;
  PaintStrip(&strip, 32);
  // The strip adds a red and a lime image. With lime as the mask colour, the image at index 2 is
  // transparent all over.
  stored.AddWithMaskColor(&strip, clLime);
  ASSERT_EQ(stored.Count(), 3);
  text = ComponentToFormText(&stored);
  String packed = text;
  // Long binary data is broken over several lines in form text, so blanks and line ends are
  // removed before searching inside it.
  std::erase_if(packed, [](char c) { return c == ' ' || c == '\n' || c == '\r'; });
  EXPECT_NE(packed.find("Image.Data={"), String::npos);
  // Every stored image is a record: its size, then the signature.
  std::size_t records = 0;
  for (std::size_t at = packed.find("Image.Data={"); at != String::npos; at = packed.find("Image.Data={", at + 1)) {
    // The search text is 12 characters long, and the next 8 hex digits are the four bytes of the
    // size; the signature follows.
    EXPECT_EQ(packed.substr(at + 12 + 8, 8), "5844424D");
    ++records;
  }
  EXPECT_EQ(records, 3u);
  EXPECT_NE(text.find("MaskColor = clLime"), String::npos);

  TcxImageList loaded(nullptr);
  FormTextToComponent(text, &loaded);
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded.ImageInfo()->Count(), 3);
  EXPECT_TRUE(loaded.CompressData());
  TcxBitmap32 back, original;
  loaded.FetchImage(0, &back, nullptr);
  stored.FetchImage(0, &original, nullptr);
  // Whole 32-bit values are compared, so the alpha has to survive along with the colour.
  for (int x = 0; x < 16; ++x)
    EXPECT_EQ(static_cast<std::uint32_t*>(back.ScanLine(3))[x], static_cast<std::uint32_t*>(original.ScanLine(3))[x])
        << x;
  // The two stores differ on purpose: the handle gives black for a fully masked image, while the
  // collection still has the original lime.
  EXPECT_EQ(Image(loaded, 2), std::make_pair(clBlack, clLime));  // the mask colour

  // What the class library's image list stores loads too.
  TImageList plain(nullptr);
  plain.SetName("Images");
  PaintStrip(&strip, 48);
  plain.Add(&strip, nullptr);
  String plainText = ComponentToFormText(&plain);
  const std::size_t cls = plainText.find("TImageList");
  ASSERT_NE(cls, String::npos);
  // 10 is the length of the old class name. Only the first occurrence is replaced, so that the
  // text loads into the other class.
  plainText.replace(cls, 10, "TcxImageList");
  TcxImageList fromPlain(nullptr);
  FormTextToComponent(plainText, &fromPlain);
  ASSERT_EQ(fromPlain.Count(), 3);
  // The stored text comes from a class without the collection, so loading must build it from the
  // images.
  EXPECT_EQ(fromPlain.ImageInfo()->Count(), 3);
  EXPECT_EQ(Image(fromPlain, 2), std::make_pair(clBlue, clBlue));
}

}  // namespace

namespace {

TEST_F(ImageList, ReplacingTheLinkMovesSubscriptions) {
  TcxImageList first(nullptr), second(nullptr);
  TComponent owner(nullptr);
  TChangeLink link;
  int changes = 0;
  link.OnChange = [&](TObject*) { ++changes; };
  TCustomImageList* field = nullptr;
  // The field is passed by reference and set by the call, and the link reports one change for the
  // new list.
  ReplaceImageListLink(&first, field, &link, &owner);
  EXPECT_EQ(field, &first);
  EXPECT_EQ(changes, 1);
  ReplaceImageListLink(&first, field, &link, &owner);  // the same list: nothing
  EXPECT_EQ(changes, 1);
  ReplaceImageListLink(&second, field, &link, &owner);
  EXPECT_EQ(changes, 2);
  TBitmap image;
  image.SetSize(16, 16);
  first.AddWithMask(&image, nullptr);
  // The link has moved on, so a change in the first list no longer reaches it.
  EXPECT_EQ(changes, 2);
  second.AddWithMask(&image, nullptr);
  EXPECT_EQ(changes, 3);
  // Passing null detaches the link and clears the field.
  ReplaceImageListLink(nullptr, field, &link, &owner);
  EXPECT_EQ(field, nullptr);
}

}  // namespace
