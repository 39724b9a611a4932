// Named styles: what a style stores, how the repository streams and scales, and how changes
// travel through styles objects and the sheets they use.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/classes/FormDescription.h"
#include "platform/classes/Streams.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Startup.h"
#include "ui/foundation/graphics/GraphicsUnit.h"
#include "ui/foundation/painters/Styles.h"

namespace {

// Records every index it is told of.
class TRecordingStyles : public TcxCustomStyles {
  VW_CLASS(TRecordingStyles, TcxCustomStyles)
 public:
  explicit TRecordingStyles(TPersistent* AOwner) : TcxCustomStyles(AOwner) {}
  std::vector<int> Changes;

 protected:
  // Indexes are kept in order of arrival with repeats, so a test can check both the sequence and
  // that nothing is told twice.
  void ReactToChange(int Index) override { Changes.push_back(Index); }
};

class TRecordingSheet : public TcxCustomStyleSheet {
  VW_CLASS(TRecordingSheet, TcxCustomStyleSheet)
 public:
  explicit TRecordingSheet(TComponent* AOwner) : TcxCustomStyleSheet(AOwner) {}
  // Makes the sheet create a recorder as its styles object, which is what the cast in Recorder
  // relies on.
  TClass StylesObjectClass() const override { return TRecordingStyles::StaticClass(); }
  TRecordingStyles* Recorder() { return static_cast<TRecordingStyles*>(StylesObject()); }
};

class StylesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::StartPlatform();
    GraphicsUnitStartup();
    StylesUnitStartup();
    // Reading form text finds classes by name, so both must be registered before a test streams a
    // repository back.
    RegisterClassesOf<TcxStyleRepository, TRecordingSheet>();
    repository = std::make_unique<TcxStyleRepository>(nullptr);
    repository->SetName("Repository");
  }
  void TearDown() override {
    // The repository goes before the graphics unit shuts down, because its styles still hold fonts
    // and bitmaps.
    repository.reset();
    // The scaling test changes this global resolution, so each test hands it back at 96.
    platform::SetScreenPixelsPerInch(96);
    GraphicsUnitShutdown();
  }

  TcxStyle* NewStyle() { return static_cast<TcxStyle*>(repository->NewStyle(TcxStyle::StaticClass())); }
  TRecordingSheet* NewSheet() {
    return static_cast<TRecordingSheet*>(repository->NewStyleSheet(TRecordingSheet::StaticClass()));
  }

  std::unique_ptr<TcxStyleRepository> repository;
};

// Asks the property system whether streaming would write the property, which is separate from the
// style's own assigned flags.
bool Stored(TObject* Object, const char* Property) { return IsStoredProp(Object, GetPropInfo(Object, Property)); }

TEST_F(StylesTest, EachValueIsAssignedAndStoredOnlyWhileItHoldsSomething) {
  TcxStyle* style = NewStyle();
  TBitmap empty, picture;
  picture.SetSize(4, 4);
  struct Case {
    const char* name;
    std::function<void()> set;
    TcxStyleValue value;
    bool assigned;
  };
  // The rows share one style and run in order: each clearing row starts from the value that the
  // row before it has set.
  const Case cases[] = {
      {"Color", [&] { style->SetColor(clRed); }, svColor, true},
      {"Color", [&] { style->SetColor(clDefault); }, svColor, false},
      {"TextColor", [&] { style->SetTextColor(clBlue); }, svTextColor, true},
      {"TextColor", [&] { style->SetTextColor(clDefault); }, svTextColor, false},
      {"Bitmap", [&] { style->SetBitmap(&picture); }, svBitmap, true},
      {"Bitmap", [&] { style->SetBitmap(&empty); }, svBitmap, false},
      {"Font", [&] { style->Font()->SetHeight(-20); }, svFont, true},
  };
  for (const Case& c : cases) {
    c.set();
    EXPECT_EQ(style->AssignedValues().Contains(c.value), c.assigned) << c.name;
    EXPECT_EQ(Stored(style, c.name), c.assigned) << c.name;
  }
  // Resetting keeps the font's attributes but nothing counts as assigned.
  style->SetColor(clRed);
  // Only the flags, the colour and the bitmap are cleared; the height of -20 set by the last row
  // stays, although svFont is gone.
  style->ResetValues();
  EXPECT_TRUE(style->AssignedValues().Empty());
  EXPECT_EQ(style->Color(), clDefault);
  EXPECT_TRUE(style->Bitmap()->Empty());
  EXPECT_EQ(style->Font()->Height(), -20);
}

TEST_F(StylesTest, AssignCopiesTheValuesAndThenTheFlags) {
  TcxStyle* source = NewStyle();
  TcxStyle* target = NewStyle();
  source->Font()->SetHeight(-30);
  source->SetColor(clRed);
  // The font is the same, yet not assigned in the source: the flags must win.
  source->SetAssignedValues(TcxStyleValues{svColor});
  // Copying the font could mark svFont in the target, so the source's flags have to be applied
  // last. The target ends with height -30 and svColor as its only flag.
  target->Assign(source);
  EXPECT_EQ(target->AssignedValues(), TcxStyleValues{svColor});
  EXPECT_EQ(target->Color(), clRed);
  EXPECT_EQ(target->Font()->Height(), -30);
}

TEST_F(StylesTest, ASheetCaptionEqualToItsNameIsNotStored) {
  TRecordingSheet* sheet = NewSheet();
  sheet->SetName("Office");
  sheet->SetCaption("Blue");
  EXPECT_EQ(sheet->Caption(), "Blue");
  EXPECT_TRUE(Stored(sheet, "Caption"));
  // The comparison with the name ignores case: "OFFICE" matches "Office", so the caption reads
  // back as the name and is left out of the stream.
  sheet->SetCaption("OFFICE");
  EXPECT_EQ(sheet->Caption(), "Office");
  EXPECT_FALSE(Stored(sheet, "Caption"));
}

TEST_F(StylesTest, StreamingWritesTheResolutionAndBuiltInAndReadsStylesBack) {
  TcxStyle* style = NewStyle();
  style->SetName("Heading");
  style->SetColor(clRed);
  TRecordingSheet* sheet = NewSheet();
  sheet->SetName("Sheet");
  sheet->StylesObject()->SetValue(3, style);
  String text = ComponentToFormText(repository.get());
  for (const char* expected : {"PixelsPerInch = 96", "object Heading: TcxStyle", "AssignedValues = [svColor]",
                               "Color = clRed", "object Sheet: TRecordingSheet", "BuiltIn = False"})
    EXPECT_NE(text.find(expected), String::npos) << expected << "\n" << text;
  // TextColor was never set, so its name must not appear at all.
  EXPECT_EQ(text.find("TextColor"), String::npos) << text;
  EXPECT_LT(text.find("Heading"), text.find("Sheet")) << "styles before sheets";

  // Read without an owner, so the unique_ptr has to free the copy.
  std::unique_ptr<TComponent> copy(FormTextToComponent(text, nullptr));
  auto* read = dynamic_cast<TcxStyleRepository*>(copy.get());
  ASSERT_NE(read, nullptr);
  // The counts are asserted, not just expected, because the next lines index the first style.
  ASSERT_EQ(read->StyleCount(), 1);
  ASSERT_EQ(read->StyleSheetCount(), 1);
  EXPECT_EQ(static_cast<TcxStyle*>(read->StyleAt(0))->Color(), clRed);
  EXPECT_EQ(read->StoredPixelsPerInch(), 96);

  // Against an ancestor the resolution is the ancestor's business.
  TMemoryStream binary;
  // The copy serves as the ancestor, so only what differs from it, or is written regardless,
  // reaches the stream.
  binary.WriteDescendent(repository.get(), read);
  // Writing leaves the position at the end; the conversion to text has to start from the
  // beginning.
  binary.SetPosition(0);
  TStringStream descendent;
  ObjectBinaryToText(&binary, &descendent);
  EXPECT_EQ(descendent.DataString().find("PixelsPerInch"), String::npos) << descendent.DataString();
}

TEST_F(StylesTest, FontHeightsStoredAtAnotherResolutionAreScaledOnlyWhenScalable) {
  struct Case {
    int stored, screen;
    bool scalable;
    int height, expected;
  };
  // A scaled height is stored height * screen / stored resolution: -15 * 96 / 120 = -12 and -12 *
  // 120 / 96 = -15. Without Scalable, or at equal resolutions, the height stays as stored.
  const Case cases[] = {
      {120, 96, true, -15, -12}, {120, 96, false, -15, -15}, {96, 120, true, -12, -15},
      {96, 120, false, -12, -12}, {96, 96, true, -13, -13},
  };
  for (const Case& c : cases) {
    // The screen's resolution is read as the graphics unit starts.
    platform::SetScreenPixelsPerInch(c.screen);
    GraphicsUnitStartup();
    String text = "object R: TcxStyleRepository\r\n  Scalable = " + String(c.scalable ? "True" : "False") +
                  "\r\n  PixelsPerInch = " + IntToStr(c.stored) + "\r\n  object S: TcxStyle\r\n    Font.Height = " +
                  IntToStr(c.height) + "\r\n  end\r\nend\r\n";
    std::unique_ptr<TComponent> read(FormTextToComponent(text, nullptr));
    auto* style = static_cast<TcxStyle*>(static_cast<TcxStyleRepository*>(read.get())->StyleAt(0));
    EXPECT_EQ(style->Font()->Height(), c.expected) << c.stored << " on " << c.screen << " " << c.scalable;
    // A height read from the stream counts as assigned whether or not it was scaled.
    EXPECT_TRUE(style->AssignedValues().Contains(svFont));
  }
}

TEST_F(StylesTest, OnlyARepositoryCanBeTheParent) {
  TcxStyle* style = NewStyle();
  TComponent other(nullptr);
  EXPECT_THROW(style->SetParentComponent(&other), EInvalidCast);
  // The refused call must leave the style with its old parent.
  EXPECT_EQ(style->GetParentComponent(), repository.get());
  TRecordingSheet* sheet = NewSheet();
  EXPECT_THROW(sheet->SetParentComponent(&other), EInvalidCast);
  TcxStyleRepository second(nullptr);
  style->SetParentComponent(&second);
  // Changing the parent moves the style: it leaves the first list as it enters the second.
  EXPECT_EQ(repository->StyleCount(), 0);
  EXPECT_EQ(second.StyleCount(), 1);
  // Back to the fixture's repository, since the local one is destroyed at the end of this test and
  // would take the style with it.
  style->AttachToRepository(repository.get());
}

TEST_F(StylesTest, SheetsRefuseCyclesAndOtherStylesClasses) {
  TRecordingSheet* a = NewSheet();
  TRecordingSheet* b = NewSheet();
  b->StylesObject()->UseStyleSheet(a);
  EXPECT_EQ(b->StylesObject()->StyleSheet(), a);
  // Sheet b already uses a, so this would close a loop. It is refused without an exception and a
  // is left with no sheet.
  a->StylesObject()->UseStyleSheet(b);
  EXPECT_EQ(a->StylesObject()->StyleSheet(), nullptr);
  EXPECT_FALSE(a->StylesObject()->AcceptsStyleSheet(a));

  // A plain sheet has a styles object of another class than TRecordingStyles, so its indexes would
  // not mean the same.
  auto* plain = repository->NewStyleSheet(TcxCustomStyleSheet::StaticClass());
  TRecordingStyles styles(nullptr);
  EXPECT_FALSE(styles.AcceptsStyleSheet(plain));
  EXPECT_TRUE(styles.AcceptsStyleSheet(a));
  EXPECT_TRUE(styles.AcceptsStyleSheet(nullptr));
}

TEST_F(StylesTest, AStyleChangeTravelsThroughAChainOfSheetsOnceForEachIndex) {
  TcxStyle* s = NewStyle();
  TcxStyle* other = NewStyle();
  TRecordingSheet* a = NewSheet();
  TRecordingSheet* b = NewSheet();
  // Sheet a shows s at 2 and 7 and another style at 5. Sheet b holds no values and only passes on
  // what a tells it.
  a->StylesObject()->SetValue(2, s);
  a->StylesObject()->SetValue(5, other);
  a->StylesObject()->SetValue(7, s);
  b->StylesObject()->UseStyleSheet(a);
  TRecordingStyles first(nullptr), second(nullptr);
  first.UseStyleSheet(b);
  second.UseStyleSheet(b);
  // Building the chain has already reported changes; clearing them leaves just those of the colour
  // change.
  for (TRecordingStyles* r : {a->Recorder(), b->Recorder(), &first, &second}) r->Changes.clear();

  s->SetColor(clGreen);
  for (TRecordingStyles* r : {a->Recorder(), b->Recorder(), &first, &second})
    EXPECT_EQ(r->Changes, (std::vector<int>{2, 7}));
}

TEST_F(StylesTest, SwitchingSheetsTellsTheUnionOfBothSheetsIndexesOnce) {
  TcxStyle* s = NewStyle();
  TRecordingSheet* a = NewSheet();
  TRecordingSheet* b = NewSheet();
  TRecordingSheet* base = NewSheet();
  a->StylesObject()->SetValue(1, s);
  a->StylesObject()->SetValue(4, s);
  base->StylesObject()->SetValue(9, s);
  b->StylesObject()->SetValue(4, s);
  b->StylesObject()->SetValue(6, s);
  b->StylesObject()->UseStyleSheet(base);
  TRecordingStyles user(nullptr);
  user.UseStyleSheet(a);
  user.Changes.clear();
  user.UseStyleSheet(b);
  // The old sheet gives 1 and 4, the new one 4 and 6, and its base sheet adds 9. Index 4 is in
  // both but is told once, and the order is ascending.
  EXPECT_EQ(user.Changes, (std::vector<int>{1, 4, 6, 9}));
  EXPECT_EQ(a->UserCount(), 0);
  // Users are counted on the sheet used directly: switching takes the user off a and puts it on b.
  EXPECT_EQ(b->UserCount(), 1);
}

TEST_F(StylesTest, DestroyingAStyleDeletesTheItemsThatUseIt) {
  TcxStyle* s = NewStyle();
  TcxStyle* kept = NewStyle();
  TRecordingStyles styles(nullptr);
  styles.SetValue(0, s);
  styles.SetValue(1, s);
  styles.SetValue(2, kept);
  styles.SetValue(3, s);
  // Deleting one item must not stop the object hearing of a style another item still shows.
  styles.SetValue(0, nullptr);
  // One observer entry serves all items of the same object: s is still shown at 1 and 3, yet
  // counts once.
  EXPECT_EQ(s->ObserverCount(), 1);
  styles.Changes.clear();
  TObject::Free(s);
  ASSERT_EQ(styles.ItemCount(), 1);
  EXPECT_EQ(styles.Values(2), kept);
  // The items are deleted from the last to the first, hence 3 before 1; going forwards would shift
  // the items still to be visited.
  EXPECT_EQ(styles.Changes, (std::vector<int>{3, 1}));
  EXPECT_EQ(repository->StyleCount(), 1);
}

TEST_F(StylesTest, DestroyingASheetDetachesItsUsers) {
  TRecordingSheet* a = NewSheet();
  a->StylesObject()->SetValue(3, NewStyle());
  TRecordingStyles first(nullptr), second(nullptr);
  first.UseStyleSheet(a);
  second.UseStyleSheet(a);
  first.Changes.clear();
  TObject::Free(a);
  EXPECT_EQ(first.StyleSheet(), nullptr);
  EXPECT_EQ(second.StyleSheet(), nullptr);
  // The value at 3 came from the sheet, so losing the sheet changes it and must be reported once.
  EXPECT_EQ(first.Changes, (std::vector<int>{3}));
  EXPECT_EQ(repository->StyleSheetCount(), 0);
}

TEST_F(StylesTest, FreeingARepositoryFreesItsStylesAndSheetsWhoeverOwnsThem) {
  TComponent form(nullptr);
  TcxStyle* s = NewStyle();
  // This style belongs to the repository but is owned by the form, so two objects have a claim on
  // it.
  repository->NewStyleOwned(TcxStyle::StaticClass(), &form);
  TRecordingSheet* a = NewSheet();
  a->StylesObject()->SetValue(0, s);
  TRecordingStyles user(nullptr);
  user.UseStyleSheet(a);
  user.SetValue(1, s);
  // The form and the user outlive the repository here. Its end must take the style out of the
  // form, detach the sheet from the user and delete the user's own item at 1. The reset in
  // TearDown then finds an empty pointer and does nothing.
  repository.reset();
  EXPECT_EQ(form.ComponentCount(), 0);
  EXPECT_EQ(user.StyleSheet(), nullptr);
  EXPECT_EQ(user.ItemCount(), 0);
}

}  // namespace
