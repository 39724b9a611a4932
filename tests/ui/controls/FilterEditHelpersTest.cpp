// The filter edit helpers and their registry. The editor units that register helpers come later;
// stand-ins with the same family tree take their places here.
#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/controls/ControlsFixture.h"
#include "ui/controls/CustomEdit.h"
#include "ui/controls/FilterEditHelpers.h"

namespace {

using controlstest::ControlsTest;

// Parent is written once per class but used twice, as the C++ base and in VW_CLASS, so the
// run-time class chain that lookups follow cannot drift from the C++ inheritance. The constructor
// only passes the owner on; the tests below give nullptr and keep the properties objects as
// locals.
#define STAND_IN_PROPERTIES(Name, Parent)                                   \
  class Name : public Parent {                                              \
    VW_CLASS(Name, Parent)                                                  \
   public:                                                                  \
    explicit Name(TPersistent* AOwner) : Parent(AOwner) {}                  \
  };

// Each line needs its Parent declared above it, so the order follows the tree. Every class
// registered below has a TcxCustom parent that no other registered class shares. That matters
// because a pair is keyed by the parent: two registered siblings would claim the same key.
// TcxSceneComboBoxProperties does share its parent with TcxComboBoxProperties, and it is not
// registered.
STAND_IN_PROPERTIES(TcxCustomTextEditProperties, TcxCustomEditProperties)
STAND_IN_PROPERTIES(TcxTextEditProperties, TcxCustomTextEditProperties)
STAND_IN_PROPERTIES(TcxCustomLabelProperties, TcxCustomEditProperties)
STAND_IN_PROPERTIES(TcxLabelProperties, TcxCustomLabelProperties)
STAND_IN_PROPERTIES(TcxCustomMaskEditProperties, TcxCustomTextEditProperties)
STAND_IN_PROPERTIES(TcxMaskEditProperties, TcxCustomMaskEditProperties)
STAND_IN_PROPERTIES(TcxCustomDropDownEditProperties, TcxCustomMaskEditProperties)
STAND_IN_PROPERTIES(TcxCustomComboBoxProperties, TcxCustomDropDownEditProperties)
STAND_IN_PROPERTIES(TcxComboBoxProperties, TcxCustomComboBoxProperties)
STAND_IN_PROPERTIES(TcxSceneComboBoxProperties, TcxCustomComboBoxProperties)
STAND_IN_PROPERTIES(TcxCustomMemoProperties, TcxCustomTextEditProperties)
STAND_IN_PROPERTIES(TcxMemoProperties, TcxCustomMemoProperties)
STAND_IN_PROPERTIES(TcxCustomCheckBoxProperties, TcxCustomEditProperties)
STAND_IN_PROPERTIES(TcxCheckBoxProperties, TcxCustomCheckBoxProperties)
STAND_IN_PROPERTIES(TcxCustomRadioGroupProperties, TcxCustomEditProperties)
STAND_IN_PROPERTIES(TcxRadioGroupProperties, TcxCustomRadioGroupProperties)
STAND_IN_PROPERTIES(TcxCustomSpinEditProperties, TcxCustomMaskEditProperties)
STAND_IN_PROPERTIES(TcxSpinEditProperties, TcxCustomSpinEditProperties)
STAND_IN_PROPERTIES(TcxCustomTrackBarProperties, TcxCustomEditProperties)
STAND_IN_PROPERTIES(TcxTrackBarProperties, TcxCustomTrackBarProperties)
STAND_IN_PROPERTIES(TcxCustomImageComboBoxProperties, TcxCustomComboBoxProperties)
STAND_IN_PROPERTIES(TcxImageComboBoxProperties, TcxCustomImageComboBoxProperties)
STAND_IN_PROPERTIES(TcxCustomColorComboBoxProperties, TcxCustomComboBoxProperties)
STAND_IN_PROPERTIES(TcxColorComboBoxProperties, TcxCustomColorComboBoxProperties)
STAND_IN_PROPERTIES(TcxCustomFontNameComboBoxProperties, TcxCustomComboBoxProperties)
STAND_IN_PROPERTIES(TcxFontNameComboBoxProperties, TcxCustomFontNameComboBoxProperties)
#undef STAND_IN_PROPERTIES

#define STAND_IN_HELPER(Name, Parent, Keeps)                       \
  class Name : public Parent {                                     \
    VW_CLASS(Name, Parent)                                         \
   public:                                                         \
    Name() = default;                                              \
    bool KeepsEditButtons() const override { return Keeps; }       \
  };

STAND_IN_HELPER(TcxFilterTextEditHelper, TcxCustomFilterEditHelper, false)
STAND_IN_HELPER(TcxFilterMaskEditHelper, TcxFilterTextEditHelper, false)
STAND_IN_HELPER(TcxFilterDropDownEditHelper, TcxFilterMaskEditHelper, true)
STAND_IN_HELPER(TcxFilterComboBoxHelper, TcxFilterDropDownEditHelper, true)
STAND_IN_HELPER(TcxFilterMemoHelper, TcxFilterTextEditHelper, false)
STAND_IN_HELPER(TcxFilterCheckBoxHelper, TcxCustomFilterEditHelper, false)
STAND_IN_HELPER(TcxFilterRadioGroupHelper, TcxCustomFilterEditHelper, false)
STAND_IN_HELPER(TcxFilterSpinEditHelper, TcxFilterMaskEditHelper, false)
STAND_IN_HELPER(TcxFilterTrackBarHelper, TcxFilterSpinEditHelper, false)
STAND_IN_HELPER(TcxFilterImageComboBoxHelper, TcxFilterComboBoxHelper, true)
STAND_IN_HELPER(TcxFilterColorComboBoxHelper, TcxFilterComboBoxHelper, true)
STAND_IN_HELPER(TcxFilterFontNameComboBoxHelper, TcxFilterComboBoxHelper, true)
#undef STAND_IN_HELPER

struct Registration {
  // The concrete class as AddHelper and RemoveHelper take it; the registry derives its key, the
  // parent class, from it.
  TClass properties;
  // Compared for equality in the lookups, so FilterEditHelperClass has to give the same value each
  // time it is asked for one helper type.
  TcxCustomFilterEditHelperClass helper;
};

// The text edit and label rows name the same helper under different keys, so they still count as
// two entries. The scene combo box and the custom drop-down class have no row, which makes their
// lookups depend on an ancestor.
std::vector<Registration> TwelveRegistrations() {
  return {
      {TcxTextEditProperties::StaticClass(), FilterEditHelperClass<TcxFilterTextEditHelper>()},
      {TcxLabelProperties::StaticClass(), FilterEditHelperClass<TcxFilterTextEditHelper>()},
      {TcxMaskEditProperties::StaticClass(), FilterEditHelperClass<TcxFilterMaskEditHelper>()},
      {TcxComboBoxProperties::StaticClass(), FilterEditHelperClass<TcxFilterComboBoxHelper>()},
      {TcxMemoProperties::StaticClass(), FilterEditHelperClass<TcxFilterMemoHelper>()},
      {TcxCheckBoxProperties::StaticClass(), FilterEditHelperClass<TcxFilterCheckBoxHelper>()},
      {TcxRadioGroupProperties::StaticClass(), FilterEditHelperClass<TcxFilterRadioGroupHelper>()},
      {TcxSpinEditProperties::StaticClass(), FilterEditHelperClass<TcxFilterSpinEditHelper>()},
      {TcxTrackBarProperties::StaticClass(), FilterEditHelperClass<TcxFilterTrackBarHelper>()},
      {TcxImageComboBoxProperties::StaticClass(), FilterEditHelperClass<TcxFilterImageComboBoxHelper>()},
      {TcxColorComboBoxProperties::StaticClass(), FilterEditHelperClass<TcxFilterColorComboBoxHelper>()},
      {TcxFontNameComboBoxProperties::StaticClass(), FilterEditHelperClass<TcxFilterFontNameComboBoxHelper>()},
  };
}

using FilterEditHelpersTest = ControlsTest;

// Runs the registry through its whole life: filled, searched, emptied pair by pair, then created
// again on demand. The order matters, because the later steps start from the state the earlier
// ones leave.
TEST_F(FilterEditHelpersTest, LookupsFindTheNearestRegisteredAncestorsHelper) {
  // Kept in a local because the removal loop has to name exactly the pairs that were added.
  const auto registrations = TwelveRegistrations();
  // The first call of FilterEditsControllerInstance() creates the registry if there is none, so
  // nothing has to set it up beforehand.
  for (const Registration& r : registrations) FilterEditsControllerInstance()->AddHelper(r.properties, r.helper);
  TcxFilterEditsController* registry = FilterEditsControllerInstance();
  // Twelve rows with twelve different parent classes give twelve entries; a clash of keys would
  // show up here as a smaller count.
  EXPECT_EQ(registry->EntryCount(), 12);

  struct Case {
    TClass properties;
    TcxCustomFilterEditHelperClass expected;
  };
  // A lookup climbs from the class asked for until it meets a key. TcxCustomDropDownEditProperties
  // is no key itself, but its parent TcxCustomMaskEditProperties is the key of the mask edit pair,
  // so the mask helper is the answer and not TcxFilterDropDownEditHelper. The font name class
  // meets its own key before it would reach the combo box's. TcxCustomEditProperties lies above
  // all the keys and finds nothing.
  const Case cases[] = {
      {TcxComboBoxProperties::StaticClass(), FilterEditHelperClass<TcxFilterComboBoxHelper>()},
      {TcxCustomComboBoxProperties::StaticClass(), FilterEditHelperClass<TcxFilterComboBoxHelper>()},
      // Registered for nothing of its own: the pair is keyed by the combo box's parent class.
      {TcxSceneComboBoxProperties::StaticClass(), FilterEditHelperClass<TcxFilterComboBoxHelper>()},
      {TcxMaskEditProperties::StaticClass(), FilterEditHelperClass<TcxFilterMaskEditHelper>()},
      {TcxCustomTextEditProperties::StaticClass(), FilterEditHelperClass<TcxFilterTextEditHelper>()},
      {TcxCustomDropDownEditProperties::StaticClass(), FilterEditHelperClass<TcxFilterMaskEditHelper>()},
      {TcxTrackBarProperties::StaticClass(), FilterEditHelperClass<TcxFilterTrackBarHelper>()},
      {TcxFontNameComboBoxProperties::StaticClass(), FilterEditHelperClass<TcxFilterFontNameComboBoxHelper>()},
      {TcxCustomEditProperties::StaticClass(), nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(registry->FindHelper(c.properties), c.expected) << c.properties->ClassName();
  // The key is one step up from the registered class. This is why asking for
  // TcxCustomComboBoxProperties above already finds the combo box helper.
  EXPECT_EQ(TcxFilterEditsController::KeyClassOf(TcxComboBoxProperties::StaticClass()),
            TcxCustomComboBoxProperties::StaticClass());

  // Shutdown removes the pairs; the last one takes the registry with it.
  for (const Registration& r : registrations) {
    // Has to come before the accessor on the next line, which would create a new registry and hide
    // that the old one went too early. After the last round the local registry pointer is
    // dangling, so the rest of the test goes through the accessor.
    ASSERT_TRUE(FilterEditsControllerExists());
    FilterEditsControllerInstance()->RemoveHelper(r.properties, r.helper);
  }
  // FilterEditsControllerExists() only looks and does not create, so it can tell that the registry
  // is gone.
  EXPECT_FALSE(FilterEditsControllerExists());
  // A late shutdown asks for it again: an empty one, freed by its first removal.
  FilterEditsControllerInstance()->RemoveHelper(TcxMemoProperties::StaticClass(),
                                                FilterEditHelperClass<TcxFilterMemoHelper>());
  EXPECT_FALSE(FilterEditsControllerExists());
  // Registering works again after a shutdown: the accessor makes a fresh registry, and the pair
  // can be found in it.
  FilterEditsControllerInstance()->AddHelper(TcxMemoProperties::StaticClass(),
                                             FilterEditHelperClass<TcxFilterMemoHelper>());
  EXPECT_EQ(FilterEditsControllerInstance()->FindHelper(TcxMemoProperties::StaticClass()),
            FilterEditHelperClass<TcxFilterMemoHelper>());
  // Leaves no registry behind for whatever test runs next in the process.
  FilterEditsControllerInstance()->RemoveHelper(TcxMemoProperties::StaticClass(),
                                                FilterEditHelperClass<TcxFilterMemoHelper>());
  EXPECT_FALSE(FilterEditsControllerExists());
}

// The sets are bit masks. A string type adds 384, bits 7 and 8: 1662 + 384 = 2046 and 32382 + 384
// = 32766. Passing true as the last argument adds 30720, bits 11 to 14: 1662 + 30720 = 32382. The
// two additions are independent of each other.
TEST_F(FilterEditHelpersTest, OperatorSetsDropTheTextOnlyOperatorsForOtherTypes) {
  TcxCustomFilterEditHelperClass helper = FilterEditHelperClass<TcxCustomFilterEditHelper>();
  // A null value type is treated as a type other than string, so it gives the same set as the
  // integer type does below.
  EXPECT_EQ(helper->SupportedFilterOperators(nullptr, nullptr, false), 1662u);
  EXPECT_EQ(helper->SupportedFilterOperators(nullptr, nullptr, true), 32382u);
  EXPECT_EQ(helper->SupportedFilterOperators(nullptr, ValueTypeClass<TcxStringValueType>(), true), 32766u);
  EXPECT_EQ(helper->SupportedFilterOperators(nullptr, ValueTypeClass<TcxStringValueType>(), false), 2046u);
  EXPECT_EQ(helper->SupportedFilterOperators(nullptr, ValueTypeClass<TcxIntegerValueType>(), true), 32382u);

  // These are the answers of the base class; a helper that wants its buttons kept has to override
  // KeepsEditButtons().
  EXPECT_EQ(helper->FilterEditorClass(), nullptr);
  EXPECT_FALSE(helper->KeepsEditButtons());
  EXPECT_FALSE(helper->FiltersByDisplayValue());
  Variant v("12");
  // The value is passed by reference and changed in place: the string "12" becomes the integer 12.
  // A caller that still needs the original has to keep a copy.
  EXPECT_TRUE(helper->AcceptsValueForType(ValueTypeClass<TcxIntegerValueType>(), v));
  EXPECT_EQ(VarType(v), varInteger) << "the value comes back converted";
  // Text that cannot be converted to the type is answered with false and not with an exception.
  Variant text("twelve");
  EXPECT_FALSE(helper->AcceptsValueForType(ValueTypeClass<TcxIntegerValueType>(), text));
}

TEST_F(FilterEditHelpersTest, PreparingFilterPropertiesCopiesThenResetsTheFilterSettings) {
  // Each setting made here differs from what the target must show after the reset, so a value that
  // was merely copied would fail the checks below.
  TcxComboBoxProperties source(nullptr);
  source.Alignment()->SetHorz(taRightJustify);
  source.Alignment()->SetVert(taVCenter);
  source.SetBeepOnError(true);
  source.SetReadOnly(true);
  source.SetImmediatePost(true);
  source.Buttons()->AddButton();
  source.Buttons()->AddButton();
  int fired = 0;
  source.OnChange = [&fired](TObject*) { ++fired; };
  source.OnValidate = [&fired](TObject*, Variant&, String&, bool&) { ++fired; };
  source.OnButtonClick = [&fired](TObject*, int) { ++fired; };
  source.OnEditValueChanged = [&fired](TObject*) { ++fired; };

  // A new target for each round, so that buttons from the first round cannot be counted in the
  // second. The flag decides about the buttons alone; all the other expectations are the same for
  // both values.
  for (bool keep : {true, false}) {
    TcxComboBoxProperties target(nullptr);
    FilterEditHelperClass<TcxCustomFilterEditHelper>()->PrepareFilterProperties(&target, &source, keep);
    EXPECT_EQ(target.Buttons()->Count(), keep ? 2 : 0) << keep;
    // Proves that the source was copied at all. Without it, a target left at its defaults could
    // pass several of the checks that follow.
    EXPECT_TRUE(target.ImmediatePost()) << "copied";
    EXPECT_EQ(target.Alignment()->Horz(), taLeftJustify);
    EXPECT_EQ(target.Alignment()->Vert(), taTopJustify);
    EXPECT_FALSE(target.BeepOnError());
    EXPECT_FALSE(target.ReadOnly());
    // ReadOnly being false could also mean that nobody touched it; the stored flag tells that a
    // value was assigned.
    EXPECT_TRUE(target.IsReadOnlyStored()) << "written through its setter";
    EXPECT_TRUE(target.ValidateOnEnter());
    // One handler still set is enough to fail, so a filter editor never calls back into the
    // handlers of the source.
    EXPECT_FALSE(target.OnChange || target.OnValidate || target.OnButtonClick || target.OnEditValueChanged);
  }
  // Null properties are accepted, and the call has to return normally.
  FilterEditHelperClass<TcxCustomFilterEditHelper>()->ClearPropertiesEvents(nullptr);
  EXPECT_TRUE(source.OnChange) << "the source keeps its own";
}

TEST_F(FilterEditHelpersTest, AnEditorsValueAndTextAreReadBackAndItsPropertiesPreparedFromIt) {
  std::unique_ptr<TForm> form(NewForm(0, 0, 200, 100));
  auto* edit = new TcxCustomEdit(form.get());
  edit->SetParent(form.get());
  edit->SetEditValue(Variant(42));
  Variant value;
  // Starts out filled, so that the empty string below shows that ReadFilterValue writes the text
  // even when there is none to show.
  String text = "stale";
  // The combo box helper answers true from KeepsEditButtons(), and the button count at the end
  // depends on that.
  TcxCustomFilterEditHelperClass helper = FilterEditHelperClass<TcxFilterComboBoxHelper>();
  helper->ReadFilterValue(edit, edit->ActiveProperties(), value, text);
  EXPECT_EQ(value.AsInteger(), 42);
  EXPECT_EQ(text, "") << "the base properties show no text";

  TcxComboBoxProperties source(nullptr);
  source.Buttons()->AddButton();
  source.SetBeepOnError(true);
  // Takes the choice about the buttons from the helper itself: the one button of the source
  // arrives in the editor, while BeepOnError is reset just as when PrepareFilterProperties is
  // called directly.
  helper->InitializeFromEdit(edit, &source);
  EXPECT_EQ(edit->Properties()->Buttons()->Count(), 1) << "a drop-down helper keeps the buttons";
  EXPECT_FALSE(edit->Properties()->BeepOnError());
}

}  // namespace
