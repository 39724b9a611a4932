// The image combo box on the headless screen: items' own images, values matched loosely, the
// default description and image for an unknown value, the image drawn in the edit area and the
// large images in the popup, wrapped rows, a freed image list, registration and a gallery.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/classes/ImageList.h"
#include "platform/win/Keys.h"
#include "tests/ui/choice/ChoiceFixture.h"
#include "ui/choice/ImageComboBox.h"
#include "ui/controls/EditRepository.h"
#include "ui/controls/FilterEditHelpers.h"
#include "ui/foundation/core/OSVersion.h"

namespace {

using namespace win;
using choicetest::ChoiceTest;
using choicetest::Rgb;

// Notes where each image is drawn and what the target holds there just before.
class TRecordingImages : public TImageList {
 public:
  using TImageList::TImageList;
  // One record per draw: the position handed to the image list and the colour found at that point.
  struct Call {
    int X, Y;
    Rgb Under;
  };
  std::vector<Call> calls;

 protected:
  void DoDraw(int Index, TCanvas* Canvas, int X, int Y, UINT Style, bool Enabled) override {
    // The pixel has to be read before the inherited call, which would paint the image over it.
    calls.push_back({X, Y, GetPixel(Canvas->Handle(), X, Y)});
    TImageList::DoDraw(Index, Canvas, X, Y, Style, Enabled);
  }
};

class ImageComboBoxTest : public ChoiceTest {
 protected:
  // Each test starts with this form, which also owns the combos and the image lists made by the
  // helpers.
  void SetUp() override {
    ChoiceTest::SetUp();
    form = MakeForm(20, 20, 600, 400);
  }
  // A list of solid squares in the given colours.
  TImageList* NewImages(int Size, std::initializer_list<TColor> Colors, TImageList* Into = nullptr) {
    // A caller may pass a list of its own, such as a recording one, to have it filled; otherwise a
    // new list owned by the form is made.
    TImageList* list = Into ? Into : new TImageList(form);
    // The size is set before the first image, as one size holds for the whole list.
    list->SetWidth(Size);
    list->SetHeight(Size);
    for (TColor c : Colors) {
      TBitmap b;
      b.SetSize(Size, Size);
      b.Canvas()->Brush()->SetColor(c);
      b.Canvas()->FillRect(RECT{0, 0, Size, Size});
      // The bitmap dies at the end of each turn, so the list has to keep its own copy of the
      // pixels.
      list->Add(&b, nullptr);
    }
    return list;
  }
  TcxImageComboBox* NewCombo(int Left = 20, int Top = 20, int Width = 180) {
    auto* combo = new TcxImageComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(Left, Top, Width, 21);
    return combo;
  }
  // Leaves the item's image index alone, because the tests count on its default: the item at
  // position n shows image n.
  static void AddItem(TcxImageComboBoxProperties* P, const char* Description, const Variant& Value) {
    TcxImageComboBoxItem* item = P->ImageItems()->AddItem();
    item->SetDescription(Description);
    item->SetValue(Value);
  }

  TForm* form = nullptr;
};

TEST_F(ImageComboBoxTest, ItemsTakeTheirOwnImagesAndValuesMatchLoosely) {
  TcxImageComboBox* combo = NewCombo();
  TcxImageComboBoxProperties* p = combo->Properties();
  // Two images for three items: the first two take 0 and 1, and the third, having none left, reads
  // -1.
  p->SetImages(NewImages(16, {clRed, clLime}));
  AddItem(p, "VGA", Variant(1));
  AddItem(p, "DVI", Variant(2));
  AddItem(p, "HDMI", Variant(String("three")));
  Pump();
  EXPECT_EQ(p->ImageItems()->Items(0)->ImageIndex(), 0);
  EXPECT_EQ(p->ImageItems()->Items(1)->ImageIndex(), 1);
  EXPECT_EQ(p->ImageItems()->Items(2)->ImageIndex(), -1);
  // The text "1" finds the item whose value is the integer 1. The search by text below ignores
  // case in the same lenient spirit.
  EXPECT_EQ(p->FindItemByValue(Variant(String("1"))), p->ImageItems()->Items(0));
  EXPECT_EQ(p->FindItemByText("hdmi"), p->ImageItems()->Items(2));
  // The text "2" matches the integer value of the second item, so index, description and image all
  // follow from it: 1, "DVI" and lime.
  combo->SetEditValue(Variant(String("2")));
  Pump();
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Text(), "DVI");
  auto* info = static_cast<TcxImageComboBoxViewInfo*>(combo->EditViewInfo());
  EXPECT_EQ(info->ImageIndex, 1);
  const TRect& picture = info->PictureRect;
  EXPECT_EQ(picture.Right - picture.Left, 16);
  // An offset of 8 is the middle of a 16-pixel square, away from its edges.
  EXPECT_EQ(Pixel(combo, picture.Left + 8, picture.Top + 8), ColorToRGB(clLime));
  EXPECT_EQ(info->TextRect.Left, picture.Right + 2 + 2) << "the gap, then the text margin";
  // Picking an item takes its value.
  combo->SetItemIndex(0);
  EXPECT_EQ(combo->EditValue().AsInteger(), 1);
  EXPECT_TRUE(p->EditValuesEqual(Variant(1), Variant(String("1"))));
  EXPECT_FALSE(p->EditValuesEqual(Variant(1), Variant(2)));
}

TEST_F(ImageComboBoxTest, AnUnknownValueShowsTheDefaultsAndNoImage) {
  TcxImageComboBox* combo = NewCombo();
  TcxImageComboBoxProperties* p = combo->Properties();
  p->SetImages(NewImages(16, {clRed, clLime}));
  AddItem(p, "VGA", Variant(1));
  p->SetDefaultDescription("No input");
  // No item has the value 99, so the combo must fall back on the defaults instead of keeping an
  // item.
  combo->SetEditValue(Variant(99));
  Pump();
  auto* info = static_cast<TcxImageComboBoxViewInfo*>(combo->EditViewInfo());
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(info->Text, "No input");
  EXPECT_EQ(info->ImageIndex, -1);
  // The picture's place is kept even without an image, and shows the window colour. The same spot
  // turns red once a default image is set.
  EXPECT_EQ(Pixel(combo, info->PictureRect.Left + 8, info->PictureRect.Top + 8), ColorToRGB(clWindow));
  p->SetDefaultImageIndex(0);
  Pump();
  EXPECT_EQ(Pixel(combo, info->PictureRect.Left + 8, info->PictureRect.Top + 8), ColorToRGB(clRed));
  EXPECT_EQ(p->ValueDisplayText(Variant(99)), "No input");
}

TEST_F(ImageComboBoxTest, WithoutDescriptionsTheImageIsCentredAndNoTextIsFound) {
  TcxImageComboBox* combo = NewCombo();
  TcxImageComboBoxProperties* p = combo->Properties();
  p->SetImages(NewImages(16, {clRed}));
  AddItem(p, "VGA", Variant(1));
  p->SetShowDescriptions(false);
  combo->SetEditValue(Variant(1));
  Pump();
  auto* info = static_cast<TcxImageComboBoxViewInfo*>(combo->EditViewInfo());
  EXPECT_TRUE(info->Text.empty());
  const int middle = (info->PictureRect.Left + info->PictureRect.Right) / 2;
  const int clientMiddle = (info->ClientRect.Left + info->ClientRect.Right) / 2;
  // The halves are rounded and the borders need not be even, hence a tolerance of 3 pixels.
  EXPECT_LE(std::abs(middle - clientMiddle), 3);
  // "VGA" is an item's description, but with descriptions hidden a typed text must not find it.
  EXPECT_FALSE(p->FindLookupText("VGA"));
  EXPECT_EQ(p->SupportedOperations(), 0x033C);
}

TEST_F(ImageComboBoxTest, TheEditAreasImageStandsOnTheBackgroundColourAndOffTheCanvasNothingIsDrawn) {
  TcxImageComboBox* combo = NewCombo();
  auto* images = new TRecordingImages(form);
  // Fills the recording list through the Into parameter, so that it holds real pixels as well as
  // keeping notes.
  NewImages(16, {clRed}, images);
  TcxImageComboBoxProperties* p = combo->Properties();
  p->SetImages(images);
  AddItem(p, "VGA", Variant(1));
  combo->Style()->SetColor(clAqua);
  combo->SetEditValue(Variant(1));
  Pump();
  auto* info = static_cast<TcxImageComboBoxViewInfo*>(combo->EditViewInfo());
  // Drawn into a buffer of the image's size that holds the background colour, not onto the editor.
  ASSERT_FALSE(images->calls.empty());
  // The last call is taken, as the editor may be painted more than once during Pump(). Its
  // position is relative to the buffer, hence 0, 0 and not the picture's place in the editor.
  EXPECT_EQ(images->calls.back().X, 0);
  EXPECT_EQ(images->calls.back().Y, 0);
  EXPECT_EQ(images->calls.back().Under, ColorToRGB(clAqua));
  EXPECT_EQ(Pixel(combo, info->PictureRect.Left + 8, info->PictureRect.Top + 8), ColorToRGB(clRed));

  // On a canvas of its own: off it, the body draws nothing at all; a see-through view, and the
  // native look of the newer systems, draw the image straight where it stands.
  TBitmap target;
  target.SetSize(200, 40);
  TcxCanvas canvas(target.Canvas());
  // Each case names the canvas origin, the two view flags, the number of draws expected and where
  // the first one lands. With the origin at 2000 the editor's area falls some 2000 pixels left of
  // and above the 200 by 40 bitmap, so nothing of it is visible.
  const struct {
    int origin;
    bool transparent, nativeOnVista;
    std::size_t calls;
    int x, y;
  } cases[] = {{2000, false, false, 0, 0, 0},
               {0, false, false, 1, 0, 0},
               {0, true, false, 1, info->PictureRect.Left, info->PictureRect.Top},
               {0, false, true, 1, info->PictureRect.Left, info->PictureRect.Top}};
  // This flag is global, so its real value is saved here and restored after the loop for the tests
  // that follow.
  const bool vista = IsWindowsVistaOrLater;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "origin " << c.origin << (c.transparent ? ", see-through" : "")
                                    << (c.nativeOnVista ? ", native on Vista" : ""));
    SetWindowOrgEx(canvas.Canvas()->Handle(), c.origin, c.origin, nullptr);
    info->Transparent = c.transparent;
    // One chained assignment sets both the global flag and the view's native style, so the two
    // agree in each case.
    info->NativeStyle = IsWindowsVistaOrLater = c.nativeOnVista;
    // Emptied just before painting, so that the count covers this one PaintBody call.
    images->calls.clear();
    info->PaintBody(&canvas);
    EXPECT_EQ(images->calls.size(), c.calls);
    // A wrong count has already been reported above, and a case without draws has no position to
    // compare. Going on to the next case keeps calls[0] from being read on an empty vector.
    if (images->calls.size() != c.calls || c.calls == 0) continue;
    EXPECT_EQ(images->calls[0].X, c.x);
    EXPECT_EQ(images->calls[0].Y, c.y);
  }
  info->Transparent = false;
  info->NativeStyle = false;
  IsWindowsVistaOrLater = vista;
}

TEST_F(ImageComboBoxTest, ThePopupShowsLargeImagesAndWrapsLongDescriptions) {
  TcxImageComboBox* combo = NewCombo();
  TcxImageComboBoxProperties* p = combo->Properties();
  p->SetImages(NewImages(16, {clRed, clLime, clBlue}));
  // The large images differ in colour from the small ones, so a single pixel tells which list was
  // used: navy against blue for the third item.
  p->SetLargeImages(NewImages(32, {clMaroon, clGreen, clNavy}));
  AddItem(p, "VGA", Variant(1));
  AddItem(p, "A description long enough to wrap over several rows of the list", Variant(2));
  AddItem(p, "HDMI", Variant(3));
  combo->SetEditValue(Variant(1));
  Pump();
  combo->SetDroppedDown(true);
  Pump();
  ASSERT_TRUE(combo->DroppedDown());
  auto* list = static_cast<TcxImageComboBoxListBox*>(combo->ListBox());
  EXPECT_EQ(list->ItemHeightAt(0), 34) << "the large image's height + 2";
  RECT r = list->ItemRect(2);
  // The probe goes one pixel past the row's left edge plus half of the 32-pixel image, at
  // mid-height of the row, and so hits the image's centre.
  EXPECT_EQ(Pixel(list, r.left + 1 + 16, (r.top + r.bottom) / 2), ColorToRGB(clNavy));
  auto* info = static_cast<TcxImageComboBoxViewInfo*>(combo->EditViewInfo());
  EXPECT_EQ(Pixel(combo, info->PictureRect.Left + 8, info->PictureRect.Top + 8), ColorToRGB(clRed))
      << "the edit area keeps the small images";
  // The popup is closed while wrapping is switched on and opened again to have the rows measured
  // anew. The list pointer is not fetched again, so the check relies on the same list box serving
  // both openings.
  combo->SetDroppedDown(false);
  p->SetMultiLineText(true);
  combo->SetDroppedDown(true);
  Pump();
  // Only the long description may grow; the short one keeps the height set by its image.
  EXPECT_GT(list->ItemHeightAt(1), 34) << "wrapped";
  EXPECT_EQ(list->ItemHeightAt(0), 34);
  SaveScreen("choice/image-combo-multiline.png", RECT{0, 0, 400, 300});
  combo->SetDroppedDown(false);
  Pump();
  // The list is freed from outside while the properties still refer to it. They have to notice and
  // return null rather than a pointer to a deleted object.
  delete p->LargeImages();
  EXPECT_EQ(p->LargeImages(), nullptr);
}

TEST_F(ImageComboBoxTest, RegistrationAndTheFilterHelper) {
  ImageComboBoxUnitStartup();
  TcxRegisteredClasses* registry = EditPropertiesClassRegistry();
  bool found = false;
  for (int i = 0; i < registry->ItemCount(); ++i)
    found = found || registry->ClassAt(i) == TcxImageComboBoxProperties::StaticClass();
  EXPECT_TRUE(found);
  auto helper = FilterEditsControllerInstance()->FindHelper(TcxImageComboBoxProperties::StaticClass());
  ASSERT_NE(helper, nullptr);
  TcxImageComboBoxProperties target(nullptr), source(nullptr);
  // Both settings start at the opposite of what is expected below, so the checks pass only if the
  // helper really changes them.
  target.SetShowDescriptions(false);
  target.SetDropDownListStyle(lsEditList);
  helper->PrepareFilterProperties(&target, &source, false);
  EXPECT_TRUE(target.ShowDescriptions());
  EXPECT_EQ(target.DropDownListStyle(), lsFixedList);
  EXPECT_TRUE(target.ImmediateDropDown());
  EXPECT_EQ(helper->SupportedFilterOperators(&target, nullptr, false), 0x0606u);
  // Pairs with the startup call at the top of the test.
  ImageComboBoxUnitShutdown();
}

// Closed editors in every look (image left, right, alone, the default, disabled) and an open list.
TEST_F(ImageComboBoxTest, GalleryInEveryLook) {
  // The form from SetUp is too small for four columns. It is replaced before the images are made,
  // because NewImages gives its lists to the current form.
  delete form;
  forms_.clear();
  form = MakeForm(0, 0, 820, 400);
  TImageList* images = NewImages(16, {clRed, clLime, clBlue, clYellow});
  const TcxLookAndFeelKind kinds[] = {lfStandard, lfFlat, lfUltraFlat, lfOffice11};
  std::vector<TcxImageComboBox*> open;
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 6; ++row) {
      // Columns are 200 apart and rows 30, so column 2, row 3 stands at 410, 100.
      TcxImageComboBox* c = NewCombo(10 + col * 200, 10 + row * 30, 180);
      c->Style()->LookAndFeel()->SetKind(kinds[col]);
      TcxImageComboBoxProperties* p = c->Properties();
      p->SetImages(images);
      // The description doubles as the value, so "DVI" as edit value selects the third item and
      // its blue image.
      for (const char* name : {"VIDEO", "VGA", "DVI", "HDMI 输入"}) AddItem(p, name, Variant(String(name)));
      p->SetDefaultDescription("None");
      // "SDI" is not among the items, which makes row 3 show the default description "None".
      c->SetEditValue(Variant(String(row == 3 ? "SDI" : "DVI")));
      if (row == 1) p->SetImageAlign(iaRight);
      if (row == 2) p->SetShowDescriptions(false);
      if (row == 4) c->SetEnabled(false);
      // One combo per look is collected, in column order, so that open[i] belongs to names[i]
      // below.
      if (row == 5) open.push_back(c);
    }
  }
  Pump();
  // Six rows of 30 below a margin of 10 end at 190, which leaves out the empty part of the form.
  SaveScreen("choice/image-combo-gallery.png", RECT{0, 0, 820, 190});
  const char* names[] = {"standard", "flat", "ultraflat", "office11"};
  for (int i = 0; i < 4; ++i) {
    TcxImageComboBox* c = open[static_cast<std::size_t>(i)];
    c->SetDroppedDown(true);
    Pump();
    ASSERT_TRUE(c->DroppedDown());
    SaveScreen(std::string("choice/image-combo-open-") + names[i] + ".png", RECT{0, 0, 820, 400});
    // Closed before the next one opens, so that each picture shows a single open list.
    c->SetDroppedDown(false);
    Pump();
  }
}

}  // namespace
