// The editor framework's model: properties with their change signalling, optional values,
// alignment and provider; edit buttons; the repository; editor styles and the default controller.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/classes/FormDescription.h"
#include "platform/classes/Forms.h"
#include "tests/ui/controls/ControlsFixture.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/controls/CustomEdit.h"
#include "ui/controls/EditProperties.h"
#include "ui/controls/EditRepository.h"
#include "ui/controls/EditStyle.h"
#include "ui/controls/EditViewData.h"
#include "ui/controls/EditViewInfo.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/foundation/painters/Office11Colors.h"

namespace {

using controlstest::ControlsTest;

// Properties that validate, as text editors' do.
class TValidatingProperties : public TcxCustomEditProperties {
  VW_CLASS(TValidatingProperties, TcxCustomEditProperties)
 public:
  explicit TValidatingProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
  // This answer is what lets ValidateDisplayValue reach the editor's handler; the plain base
  // properties leave the value and the error flag alone.
  bool CanValidate() override { return true; }
};

// An editor whose validation handler and display text a test sets.
class TValidatingEdit : public TcxCustomEdit {
  VW_CLASS(TValidatingEdit, TcxCustomEdit)
 public:
  explicit TValidatingEdit(TComponent* AOwner) : TcxCustomEdit(AOwner) {}
  TcxEditValidateEvent Handler;
  String Shown = "shown";
  bool InPlace = false;
  // FireValidate calls Handler without checking it, so this must answer false while no handler is
  // set.
  bool HasValidateHandler() override { return Handler != nullptr; }
  void FireValidate(Variant& DisplayValue, String& ErrorText, bool& Error) override {
    Handler(this, DisplayValue, ErrorText, Error);
  }
  String CurrentDisplayText() override { return Shown; }
  // The style tests switch this flag to see whether a style built for the editor follows the
  // default controller.
  bool IsInPlace() override { return InPlace; }
};

// A provider whose alignment, maximum and read-only defaults a test can set. Its other answers
// come from the base class and are checked as they stand.
class TProvider : public TcxCustomEditDefaultValuesProvider {
  VW_CLASS(TProvider, TcxCustomEditDefaultValuesProvider)
 public:
  explicit TProvider(TPersistent* AOwner) : TcxCustomEditDefaultValuesProvider(AOwner) {}
  TAlignment Alignment = taLeftJustify;
  double Max = 0;
  bool ReadOnlyDefault = false;
  TAlignment DefaultAlignment() override { return Alignment; }
  double DefaultMaxValue() override { return Max; }
  bool DefaultReadOnly() override { return ReadOnlyDefault; }
};

// The class name is part of the test: an item of this class in the repository "Repo" must be
// called "RepoTextItem", the repository's name followed by the class name without its
// TcxEditRepository prefix.
class TcxEditRepositoryTextItem : public TcxEditRepositoryItem {
  VW_CLASS(TcxEditRepositoryTextItem, TcxEditRepositoryItem)
 public:
  explicit TcxEditRepositoryTextItem(TComponent* AOwner) : TcxEditRepositoryItem(AOwner) {}
};

// Several listeners write to one log, so the log shows the order in which they were told as well
// as what they heard. The log is held by reference and must outlive them.
class TListener : public IcxEditRepositoryItemListener {
 public:
  TListener(std::vector<String>& Log, String Name) : FLog(Log), FName(std::move(Name)) {}
  void ItemRemoved(TcxEditRepositoryItem*) override { FLog.push_back(FName + " removed"); }
  void PropertiesChanged(TcxEditRepositoryItem*) override { FLog.push_back(FName + " changed"); }

 private:
  std::vector<String>& FLog;
  String FName;
};

// Gives each test ownerless properties and a count of their change notifications. The handler is
// attached after construction, so the count starts at zero.
class EditModelTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    properties = std::make_unique<TcxCustomEditProperties>(nullptr);
    properties->OnPropertiesChanged = [this](TObject*) { ++notifications; };
  }
  void TearDown() override {
    // The properties go before the base fixture is torn down, the reverse of the order in SetUp.
    properties.reset();
    ControlsTest::TearDown();
  }
  std::unique_ptr<TcxCustomEditProperties> properties;
  int notifications = 0;
};

// ---- properties -------------------------------------------------------------------------------------

TEST_F(EditModelTest, FreshPropertiesHaveTheirDefaultsAndLiveInTheList) {
  EXPECT_EQ(properties->ClickKey(), 0x400D);
  EXPECT_TRUE(properties->AutoSelect());
  EXPECT_TRUE(properties->UseMouseWheel());
  EXPECT_TRUE(properties->UseLeftAlignmentOnEditing());
  EXPECT_FALSE(properties->ValidateOnEnter());
  EXPECT_EQ(properties->ButtonsViewStyle(), 0);
  EXPECT_EQ(properties->Buttons()->Count(), 0);
  // This is a reference to the live list, not a copy, so the same variable shows the entry
  // disappear after the reset. The raw pointer is afterwards only compared, never dereferenced.
  const auto& all = TcxCustomEditProperties::AllProperties();
  EXPECT_NE(std::find(all.begin(), all.end(), properties.get()), all.end());
  TcxCustomEditProperties* raw = properties.get();
  properties.reset();
  EXPECT_EQ(std::find(all.begin(), all.end(), raw), all.end());
}

TEST_F(EditModelTest, ABracketTellsOnceAndOnlyWhenSomethingChanged) {
  properties->LockUpdate();
  properties->SetAutoSelect(false);
  properties->SetTransparent(true);
  EXPECT_EQ(notifications, 0);
  properties->UnlockUpdate(true);
  EXPECT_EQ(notifications, 1) << "two changes, one notification";

  properties->LockUpdate();
  properties->UnlockUpdate(true);
  EXPECT_EQ(notifications, 1) << "a bracket without changes tells nothing";

  properties->LockUpdate();
  properties->SetAutoSelect(true);
  properties->UnlockUpdate(false);
  EXPECT_EQ(notifications, 1) << "UnlockUpdate(false) drops the change";

  // The lock count runs 2, 1, 2, 1, 0 through this block. The button style change made at depth 2
  // has to survive the inner unlock and the new inner lock, and is told once when the count
  // reaches 0.
  properties->LockUpdate();
  properties->LockUpdate();
  properties->SetButtonsViewStyle(1);
  properties->UnlockUpdate(true);
  EXPECT_EQ(notifications, 1) << "the inner bracket does not tell";
  properties->LockUpdate();  // re-opening an inner bracket keeps what is pending
  properties->UnlockUpdate(true);
  properties->UnlockUpdate(true);
  EXPECT_EQ(notifications, 2);

  properties->UnlockUpdate(true);
  EXPECT_EQ(properties->UpdateCount(), 0) << "an unlock without a lock changes nothing";
  EXPECT_EQ(notifications, 2);

  // The changes lock differs from an update bracket: a change made under it is kept as pending,
  // and lifting the lock does not send it.
  properties->SetChangesLocked(true);
  properties->SetTransparent(false);
  EXPECT_EQ(notifications, 2);
  EXPECT_TRUE(properties->ChangePending());
  properties->SetChangesLocked(false);
  EXPECT_EQ(notifications, 2) << "releasing the changes lock tells nothing by itself";
}

TEST_F(EditModelTest, ARaisingHandlerLeavesTheNestingCountRestored) {
  properties->OnPropertiesChanged = [this](TObject*) {
    EXPECT_TRUE(properties->IsNotifyingChange());
    throw EcxEditError("handler failed");
  };
  // The exception travels out through the setter that started the notification. The notifying
  // state must be undone during that unwinding, or the properties would go on reporting a
  // notification in progress.
  EXPECT_THROW(properties->SetAutoSelect(false), EcxEditError);
  EXPECT_FALSE(properties->IsNotifyingChange());
}

TEST_F(EditModelTest, ChangesWhileTheOwnerIsDestroyedAreOnlyMarked) {
  TForm* form = NewForm(0, 0, 100, 100);
  auto* edit = new TValidatingEdit(form);
  TcxCustomEditProperties owned(edit);
  int told = 0;
  owned.OnPropertiesChanged = [&](TObject*) { ++told; };
  owned.SetTransparent(true);
  EXPECT_EQ(told, 1);
  // Destroying puts the editor into its destruction state while the object still exists, so the
  // next setter can be observed. From here a change may be recorded but the handler must not run,
  // hence told stays at 1.
  edit->Destroying();
  owned.SetTransparent(false);
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(owned.ChangePending());
  delete edit;
}

TEST_F(EditModelTest, OptionalValuesFallBackToTheProviderUntilAssigned) {
  auto provider = std::make_unique<TProvider>(nullptr);
  provider->Max = 99;
  provider->ReadOnlyDefault = true;
  properties->AttachDefaultValuesProvider(provider.get());
  // No own maximum has been assigned, so the provider's 99 is the answer. Once the provider is
  // gone the same getter returns 0.
  EXPECT_EQ(properties->MaxValue(), 99);
  EXPECT_TRUE(properties->ReadOnly());
  EXPECT_FALSE(properties->AllowsEditing());

  // The own value is already false, but it is not assigned and the provider says true. The write
  // must therefore compare against the assigned state too; skipping it because false equals false
  // would leave the editor read-only.
  properties->SetReadOnly(false);
  EXPECT_TRUE(properties->AssignedValues()->ReadOnly()) << "false too marks it assigned";
  EXPECT_EQ(notifications, 1);
  EXPECT_FALSE(properties->ReadOnly()) << "the provider's default no longer counts";
  EXPECT_TRUE(properties->IsReadOnlyStored());
  properties->SetReadOnly(false);
  EXPECT_EQ(notifications, 1) << "the same value again changes nothing";

  properties->SetMinValue(-5);
  EXPECT_EQ(notifications, 2) << "the flag and the value are one change";
  EXPECT_EQ(properties->MinValue(), -5);

  // The unbound provider's other answers.
  EXPECT_EQ(provider->AuxiliaryCode(), 3);
  EXPECT_EQ(provider->DefaultPrecision(), 15);
  EXPECT_TRUE(provider->CanEnterEditMode() && provider->AllowsModification() && provider->IsDataAvailable());
  EXPECT_TRUE(provider->AcceptsChar(U'中'));
  EXPECT_FALSE(provider->AcceptsAnyChar() || provider->IsDataStorage() || provider->IsBlobValue());
  EXPECT_EQ(provider->ImplementingObject(), provider.get());

  // The provider is destroyed while still attached, so the properties must lose their pointer to
  // it. The assigned minimum, -5, survives because it never came from the provider.
  provider.reset();
  EXPECT_EQ(properties->DefaultValuesProvider(), nullptr) << "a destroyed provider detaches itself";
  EXPECT_EQ(properties->MaxValue(), 0);
  EXPECT_EQ(properties->MinValue(), -5);
}

TEST_F(EditModelTest, TheProvidersAlignmentIsShownButNeitherAssignedNorStored) {
  TProvider provider(nullptr);
  provider.Alignment = taRightJustify;
  properties->AttachDefaultValuesProvider(&provider);
  TcxEditAlignment* alignment = properties->Alignment();
  EXPECT_EQ(alignment->Horz(), taRightJustify);
  EXPECT_FALSE(alignment->IsHorzAssigned());
  EXPECT_FALSE(properties->IsAlignmentStored());
  EXPECT_EQ(notifications, 0);

  // The write goes through the object that was showing the provider's alignment, yet it must land
  // in the properties' own inner alignment and count as assigned from then on.
  alignment->SetHorz(taCenter);
  EXPECT_EQ(notifications, 1);
  EXPECT_TRUE(properties->InnerAlignment()->IsHorzAssigned());
  EXPECT_EQ(properties->Alignment()->Horz(), taCenter);
  EXPECT_TRUE(properties->IsAlignmentStored());

  // Resetting removes the assigned centre alignment, so the provider's right alignment shows
  // through again and nothing is left to store.
  properties->ResetToDefaults();
  EXPECT_EQ(properties->Alignment()->Horz(), taRightJustify);
  EXPECT_FALSE(properties->IsAlignmentStored());
  // The provider is a local that dies before the fixture's properties, so it is detached here
  // while both exist.
  properties->ClearDefaultValuesProvider();
}

TEST_F(EditModelTest, AssignFromCopiesValuesAndEventsButNotTheOwnersHandlers) {
  TcxCustomEditProperties source(nullptr);
  int clicks = 0, closed = 0, sourceChanges = 0;
  source.OnButtonClick = [&](TObject*, int) { ++clicks; };
  source.OnChange = [](TObject*) {};
  source.OnEditValueChanged = [](TObject*) {};
  source.OnValidate = [](TObject*, Variant&, String&, bool&) {};
  source.OnPopupClosed = [&](TObject*, int) { ++closed; };
  // This handler and OnPopupClosed belong to the owner and must stay behind, while the click,
  // change, value and validate handlers are copied.
  source.OnPropertiesChanged = [&](TObject*) { ++sourceChanges; };
  source.SetMaxValue(10);
  source.SetReadOnly(true);
  // Zero differs from the default click key, so finding it in the target later proves that the
  // value was copied.
  source.SetClickKey(0);
  source.Buttons()->AddButton()->SetKind(TcxEditButtonKind::bkGlyph);
  source.Alignment()->SetHorz(taRightJustify);

  properties->AssignFrom(&source);
  EXPECT_EQ(notifications, 1) << "one change for the whole copy";
  ASSERT_TRUE(properties->OnButtonClick);
  EXPECT_TRUE(properties->OnChange && properties->OnEditValueChanged && properties->OnValidate);
  EXPECT_FALSE(properties->OnPopupClosed);
  properties->OnButtonClick(nullptr, 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(properties->MaxValue(), 10);
  EXPECT_TRUE(properties->AssignedValues()->MaxValue());
  // The assigned flags travel with the values: the source set a maximum but no minimum, so only
  // the maximum may be marked in the copy.
  EXPECT_FALSE(properties->AssignedValues()->MinValue());
  EXPECT_TRUE(properties->ReadOnly());
  EXPECT_EQ(properties->ClickKey(), 0);
  ASSERT_EQ(properties->Buttons()->Count(), 1);
  EXPECT_EQ(properties->Buttons()->ButtonAt(0)->Kind(), TcxEditButtonKind::bkGlyph);
  EXPECT_EQ(properties->Alignment()->Horz(), taRightJustify);
  // The own change handler stayed.
  properties->SetTransparent(true);
  // The count comes from the fixture's handler. Had the copy replaced it with the source's, the
  // count would have stayed at 1.
  EXPECT_EQ(notifications, 2);
}

TEST_F(EditModelTest, ValidationRestoresTheShownTextOrKeepsTheHandlersChange) {
  TForm* form = NewForm(0, 0, 100, 100);
  auto* edit = new TValidatingEdit(form);
  TValidatingProperties validating(nullptr);

  // In both cases the handler reports an error. If it leaves the value alone, "typed" is replaced
  // by the editor's shown text; if it writes "fixed", that text is kept.
  struct Case {
    const char* Name;
    bool ChangeValue;
    const char* Expected;
    bool Changed;
  } cases[] = {{"untouched", false, "shown", false}, {"changed", true, "fixed", true}};
  for (const Case& c : cases) {
    String seenError;
    edit->Handler = [&](TObject*, Variant& DisplayValue, String& ErrorText, bool& Error) {
      // The text is captured on entry to show that the standard message is already in place when
      // the handler runs, where the handler may still replace it.
      seenError = ErrorText;
      Error = true;
      if (c.ChangeValue) DisplayValue = "fixed";
    };
    Variant value = "typed";
    String errorText;
    bool error = false, changed = false;
    validating.ValidateDisplayValue(value, errorText, edit, error);
    EXPECT_TRUE(error) << c.Name;
    EXPECT_EQ(VarToStr(value), c.Expected) << c.Name;
    EXPECT_EQ(seenError, "Invalid input value. Use escape key to abandon changes") << c.Name;
    // The first call has already rewritten the value, so it is set back to "typed" for
    // RunValidateEvent, which reports through changed whether the handler altered it.
    value = "typed";
    error = false;
    validating.RunValidateEvent(value, errorText, changed, edit, error);
    EXPECT_EQ(changed, c.Changed) << c.Name;
  }

  // The base properties do not validate at all.
  Variant value = "typed";
  String errorText;
  bool error = false;
  // The last round's handler is still installed and would set the error flag, so a false flag
  // proves that the base properties do not call it.
  properties->ValidateDisplayValue(value, errorText, edit, error);
  EXPECT_FALSE(error);
  EXPECT_TRUE(errorText.empty());
}

TEST_F(EditModelTest, ThePropertiesNameTheirFamilysClasses) {
  EXPECT_EQ(properties->EditClass(), TcxCustomEdit::StaticClass());
  EXPECT_EQ(properties->SupportedOperations(), 0);
  properties->Buttons()->AddButton();
  EXPECT_EQ(properties->SupportedOperations(), esoHasButtons);

  // The class accessor returns a factory, and the second pair of parentheses calls it. The caller
  // owns the new object, as with the style and view data below.
  std::unique_ptr<TcxContainerViewInfo> viewInfo(properties->ViewInfoClass()());
  EXPECT_NE(dynamic_cast<TcxCustomEditViewInfo*>(viewInfo.get()), nullptr);
  std::unique_ptr<TcxContainerStyle> style(properties->StyleClass()(nullptr, nullptr, csiNormal));
  auto* editStyle = dynamic_cast<TcxEditStyle*>(style.get());
  ASSERT_NE(editStyle, nullptr);
  std::unique_ptr<TcxCustomEditViewData> viewData(properties->CreateViewData(editStyle, true, true));
  EXPECT_TRUE(viewData->IsInplace);
  EXPECT_TRUE(viewData->PreviewMode);
  EXPECT_EQ(viewData->Properties, properties.get());

  TValidatingProperties validating(nullptr);
  // The preview takes the runtime class of the properties it is made from, not the base class, and
  // has no owner, so the caller must free it.
  std::unique_ptr<TcxCustomEditProperties> preview(validating.CreatePreviewProperties());
  EXPECT_EQ(preview->ClassType(), TValidatingProperties::StaticClass());
  EXPECT_EQ(preview->Owner(), nullptr);

  EXPECT_TRUE(properties->EditValuesEqual(Variant(5), Variant(5)));
  EXPECT_TRUE(VarEqualsSameType(Variant(5), Variant(5)));
  // Both variants hold the number five, but one is an integer and the other floating point, and
  // this comparison requires the same type as well.
  EXPECT_FALSE(VarEqualsSameType(Variant(5), Variant(5.0)));
}

TEST_F(EditModelTest, TheRegistryListsEditorsByDescription) {
  // Stand-ins for the editor units that register themselves.
  const TResStringRec* texts[] = {
      &cxLibraryStrings::scxSEditRepositoryTextItem,  &cxLibraryStrings::scxSEditRepositoryMaskItem,
      &cxLibraryStrings::scxSEditRepositoryComboBoxItem, &cxLibraryStrings::scxSEditRepositoryPopupItem,
      &cxLibraryStrings::scxSEditRepositoryCheckBoxItem, &cxLibraryStrings::scxSEditRepositoryRadioGroupItem,
      &scxSEditRepositoryLabelItem,                    &cxLibraryStrings::scxSEditRepositorySpinItem,
      &scxSEditRepositoryTrackBarItem,                 &cxLibraryStrings::scxSEditRepositoryImageComboBoxItem,
      &scxSEditRepositoryColorComboBoxItem,            &scxSEditRepositoryFontNameComboBoxItem,
      &cxLibraryStrings::scxSEditRepositoryMemoItem,
  };
  // Distinct classes: the registry lists a class once.
  const TClass classes[] = {TcxCustomEditProperties::StaticClass(), TValidatingProperties::StaticClass(),
                            TcxEditStyle::StaticClass(), TcxCustomEditStyle::StaticClass(),
                            TcxEditButton::StaticClass(), TcxEditButtons::StaticClass(),
                            TcxEditAlignment::StaticClass(), TcxCustomEditPropertiesValues::StaticClass(),
                            TcxEditRepository::StaticClass(), TcxEditRepositoryItem::StaticClass(),
                            TcxCustomEditViewData::StaticClass(), TcxCustomEditViewInfo::StaticClass(),
                            TcxEditButtonViewInfo::StaticClass()};
  TcxRegisteredClasses* registry = EditPropertiesClassRegistry();
  EXPECT_EQ(registry, EditPropertiesClassRegistry()) << "made once";
  // Entry i of the texts belongs to entry i of the classes. An editor added to one array needs a
  // partner in the other, and the 13 in the loops and checks must follow.
  for (int i = 0; i < 13; ++i) registry->AddClass(classes[i], GetLocalizedResString(texts[i]));
  ASSERT_EQ(registry->ItemCount(), 13);
  std::vector<String> captions;
  for (int i = 0; i < 13; ++i) captions.push_back(registry->CaptionAt(i));
  // Captions come back sorted, not in registration order, and end at the bar of the resource text.
  // "ColorComboBox |Represents ..." therefore yields "ColorComboBox " with its trailing space.
  EXPECT_EQ(captions, (std::vector<String>{"CheckBox", "ColorComboBox ", "ComboBox", "FontNameComboBox ",
                                           "ImageComboBox", "Label", "MaskEdit", "Memo", "PopupEdit", "RadioGroup",
                                           "SpinEdit", "TextEdit", "TrackBar"}));
  EXPECT_EQ(GetLocalizedResString(scxSEditRepositoryColorComboBoxItem),
            "ColorComboBox |Represents a editor with color functionality");
  // The registry is one shared object that outlives the test, so the classes are taken out again
  // to keep them from later users.
  for (TClass c : classes) registry->RemoveClass(c);
  EXPECT_EQ(registry->ItemCount(), 0);
}

TEST_F(EditModelTest, EditorErrorsAreLibraryErrors) {
  try {
    throw EcxEditValidationError("bad value");
  } catch (const EcxEditError& e) {
    // The derived error is caught as its base type and still carries its message. If the types
    // were unrelated, the exception would escape and fail the test.
    EXPECT_STREQ(e.what(), "bad value");
    EXPECT_NE(dynamic_cast<const EdxException*>(&e), nullptr);
  }
}

// ---- edit buttons -----------------------------------------------------------------------------------

TEST_F(EditModelTest, ASecondDefaultButtonClearsTheFirstInOneChange) {
  TcxEditButton* first = properties->Buttons()->AddButton();
  TcxEditButton* second = properties->Buttons()->AddButton();
  EXPECT_EQ(first->Kind(), TcxEditButtonKind::bkDown);
  EXPECT_TRUE(first->Enabled() && first->Visible() && first->Stretchable());
  EXPECT_EQ(first->ContentAlignment(), taCenter);
  EXPECT_EQ(first->TextColor(), clBtnText);
  int changes = 0;
  // The handler is set after both buttons were added, so the additions are not in the count.
  properties->Buttons()->OnChange = [&](TObject*) { ++changes; };
  first->SetDefault(true);
  EXPECT_EQ(changes, 1);
  // Two buttons change here, the second gaining the flag and the first losing it, but the count
  // may rise only from 1 to 2.
  second->SetDefault(true);
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(first->Default());
  EXPECT_TRUE(second->Default());
}

TEST_F(EditModelTest, AnyButtonChangeMakesThePropertiesSignal) {
  TcxEditButton* button = properties->Buttons()->AddButton();
  // Adding a button may signal more than once, so the later checks count from this baseline
  // instead of a fixed number.
  int before = notifications;
  EXPECT_GE(before, 1) << "adding a button is a change";

  button->SetCaption("&Open");
  // The ampersand marks the shortcut letter and is not part of the visible text; Caption itself
  // keeps it.
  EXPECT_EQ(button->VisibleCaption(), "Open");
  button->SetHint("hint");
  button->SetLeftAlignment(true);
  button->SetTag(7);
  EXPECT_EQ(notifications, before + 4);

  EXPECT_EQ(button->AssignedGlyph(), nullptr);
  // Glyph creates the bitmap on first read, while AssignedGlyph only reports what exists. Checking
  // AssignedGlyph has to come first, or it would already find the new bitmap.
  TBitmap* glyph = button->Glyph();
  ASSERT_NE(glyph, nullptr);
  EXPECT_TRUE(glyph->Empty()) << "read makes an empty glyph";
  glyph->SetSize(8, 8);
  EXPECT_GT(notifications, before + 4) << "the glyph's own change reaches the properties";
  button->SetGlyph(nullptr);
  EXPECT_EQ(button->AssignedGlyph(), nullptr);

  button->SetWidth(-3);
  button->SetWidth(20);
  EXPECT_EQ(button->Width(), -3) << "a negative width ignores later writes";

  TcxEditButtons other(nullptr);
  int otherChanges = 0;
  other.OnChange = [&](TObject*) { ++otherChanges; };
  TcxEditButton* copy = other.AddButton();
  // The count is cleared after AddButton so that it holds just what Assign signals. Assign copies
  // several values, and without an update bracket each could signal separately.
  otherChanges = 0;
  copy->Assign(button);
  EXPECT_EQ(otherChanges, 1) << "Assign is one update";
  EXPECT_EQ(copy->Caption(), "&Open");
  EXPECT_TRUE(copy->LeftAlignment());
  EXPECT_EQ(copy->Tag(), 7);
  EXPECT_EQ(other.VisibleCount(), 1);
}

// ---- repository -------------------------------------------------------------------------------------

TEST_F(EditModelTest, RepositoryItemsTellTheirListenersLastFirst) {
  std::vector<String> log;
  TListener a(log, "a"), b(log, "b");
  auto* repository = new TcxEditRepository(nullptr);
  repository->SetName("Repo");
  TcxEditRepositoryItem* item = repository->NewItem(TcxEditRepositoryTextItem::StaticClass());
  EXPECT_EQ(item->Repository(), repository);
  EXPECT_EQ(item->Owner(), repository);
  EXPECT_EQ(item->DefaultItemName(), "RepoTextItem");
  EXPECT_TRUE(item->HasParent());
  EXPECT_EQ(item->GetParentComponent(), repository);
  item->RegisterListener(&a);
  item->RegisterListener(&b);
  // A repeated registration is ignored: it adds no entry and does not move the listener to the
  // end, as the log order b, a below confirms.
  item->RegisterListener(&a);
  EXPECT_EQ(item->ListenerCount(), 2);

  item->Properties()->SetAutoSelect(false);
  EXPECT_EQ(log, (std::vector<String>{"b changed", "a changed"}));
  log.clear();
  item->Properties()->Buttons()->AddButton();
  EXPECT_EQ(log, (std::vector<String>{"b changed", "a changed"})) << "a button change reaches the listeners";

  auto* plain = repository->NewItem(TcxEditRepositoryItem::StaticClass());
  EXPECT_EQ(plain->DefaultItemName(), "RepoItem");
  EXPECT_EQ(repository->ItemCount(), 2);

  log.clear();
  // The repository owns its items, so deleting it destroys them and each tells its listeners. The
  // plain item has none, which leaves two lines in the log.
  delete repository;
  EXPECT_EQ(log, (std::vector<String>{"b removed", "a removed"}));
}

// ---- styles -----------------------------------------------------------------------------------------

class EditStyleTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm(0, 0, 300, 200);
    edit = new TValidatingEdit(form);
    edit->SetParent(form);
  }
  TcxCustomEditStyle* Style(TcxContainerStateStyleIndex Index) {
    // The unchecked cast relies on the editor's state styles all deriving from TcxCustomEditStyle.
    return static_cast<TcxCustomEditStyle*>(edit->Styles()->StyleOfState(Index));
  }
  TForm* form = nullptr;
  TValidatingEdit* edit = nullptr;
};

TEST_F(EditStyleTest, TheUnitInstallsTheDefaultControllerAndTheWheelCursor) {
  ASSERT_NE(DefaultEditStyleController(), nullptr);
  EXPECT_EQ(DefaultStyleController(), DefaultEditStyleController());
  EXPECT_NE(Screen->Cursors(crcxEditMouseWheel), Screen->Cursors(crDefault));
  // ActiveStyleController gives the controller in effect, including the default one, while
  // StyleController gives only an explicitly set one and so is null here.
  EXPECT_EQ(Style(csiNormal)->ActiveStyleController(), DefaultEditStyleController()) << "a stand-alone editor follows it";
  EXPECT_EQ(Style(csiNormal)->StyleController(), nullptr) << "but does not show it";
}

TEST_F(EditStyleTest, EditValuesDefaultAndStateStylesAnswerTheNormalStyles) {
  TcxCustomEditStyle* normal = Style(csiNormal);
  EXPECT_EQ(normal->ButtonStyle(), btsDefault);
  EXPECT_EQ(normal->ButtonTransparency(), ebtNone);
  EXPECT_FALSE(normal->Gradient());
  EXPECT_FALSE(normal->GradientButtons());
  EXPECT_EQ(normal->GradientDirection(), dirDown);
  EXPECT_EQ(normal->PopupBorderStyle(), epbsDefault);
  EXPECT_TRUE(normal->EffectivePopupCloseButton());
  // With 16 style values the valid indexes are 0 to 15, which is why the title lookup for 16
  // further down must return false.
  EXPECT_EQ(normal->StyleValueTotal(), 16);
  String name;
  // Titles resolve for the values that edit styles add as well as for those of the container
  // style, such as the text colour.
  EXPECT_TRUE(normal->StyleValueTitle(svGradientDirection, name));
  EXPECT_EQ(name, "GradientDirection");
  EXPECT_TRUE(normal->StyleValueTitle(csvTextColor, name));
  EXPECT_EQ(name, "TextColor");
  EXPECT_FALSE(normal->StyleValueTitle(16, name));
  EXPECT_EQ(normal->UnpublishedStyleValues().Bits(), 0xFA78u);

  normal->SetButtonStyle(btsHotFlat);
  EXPECT_EQ(Style(csiFocused)->ButtonStyle(), btsHotFlat) << "no own value, no controller: the normal style's";
  // Button style is kept per state, so this write must not reach the normal style. Gradient,
  // written below through the same focused style, is shared and is stored on the normal style.
  Style(csiFocused)->SetButtonStyle(bts3D);
  EXPECT_EQ(Style(csiFocused)->ButtonStyle(), bts3D) << "a state style keeps its own button style";
  EXPECT_EQ(normal->ButtonStyle(), btsHotFlat);

  Style(csiFocused)->SetGradient(true);
  EXPECT_TRUE(normal->Gradient());
  EXPECT_TRUE(normal->AssignedValues().Contains(svGradient));
  EXPECT_FALSE(Style(csiFocused)->AssignedValues().Contains(svGradient)) << "written on the normal style";
}

TEST_F(EditStyleTest, AControllersStateStyleComesBeforeTheNormalStyle) {
  TcxEditStyleController controller(nullptr);
  // The focused state has a value in the controller and takes btsUltraFlat. The hot state has none
  // there, so it falls back to the editor's normal style, btsFlat.
  controller.StyleFocused()->SetButtonStyle(btsUltraFlat);
  Style(csiNormal)->SetButtonStyle(btsFlat);
  Style(csiNormal)->SetStyleController(&controller);
  EXPECT_EQ(Style(csiFocused)->ButtonStyle(), btsUltraFlat);
  EXPECT_EQ(Style(csiHot)->ButtonStyle(), btsFlat);
  // Chains of controllers are followed.
  TcxEditStyleController first(nullptr);
  first.Style()->SetButtonTransparency(ebtHideInactive);
  controller.Style()->SetStyleController(&first);
  // The value is two steps away: the editor's style asks controller, which has none of its own and
  // passes the question on to first.
  EXPECT_EQ(Style(csiNormal)->ButtonTransparency(), ebtHideInactive);
  // The editor belongs to the form and outlives both local controllers, so its link is cut before
  // they are destroyed.
  Style(csiNormal)->SetStyleController(nullptr);
}

TEST_F(EditStyleTest, InPlaceAndDirectAccessStylesFollowNoController) {
  edit->InPlace = true;
  TcxEditStyle inplace(edit, nullptr, csiNormal);
  // The check runs while InPlace is still true; the flag is then cleared before the stand-alone
  // style is built and examined.
  EXPECT_EQ(inplace.ActiveStyleController(), nullptr);
  edit->InPlace = false;
  TcxEditStyle standalone(edit, nullptr, csiNormal);
  EXPECT_EQ(standalone.ActiveStyleController(), DefaultEditStyleController());

  TcxEditStyleController controller(nullptr);
  controller.Style()->SetButtonStyle(btsOffice11);
  // The last argument turns on direct access. Such a style can be given a controller, but reads do
  // not consult it, so btsOffice11 must not appear.
  TcxEditStyle direct(nullptr, nullptr, csiNormal, true);
  EXPECT_EQ(direct.ActiveStyleController(), nullptr);
  direct.SetStyleController(&controller);
  EXPECT_EQ(direct.ButtonStyle(), btsDefault) << "direct access reads only its own values";
  direct.SetStyleController(nullptr);
}

TEST_F(EditStyleTest, TheUnitShutsDownInOrder) {
  TcxEditStyleController* controller = DefaultEditStyleController();
  ASSERT_NE(controller, nullptr);
  TcxContainerStyle* normal = Style(csiNormal);
  // The editor goes before the unit shuts down, and the pointer is cleared because the fixture
  // still holds it.
  delete edit;
  edit = nullptr;
  EditUnitShutdown();
  EXPECT_EQ(DefaultEditStyleController(), nullptr);
  EXPECT_EQ(DefaultStyleController(), nullptr);
  EXPECT_TRUE(TcxCustomEditProperties::AllProperties().empty());
  (void)normal;
  // The default controller is shared by the whole test program, and other tests expect to find it,
  // so the unit is started again after the shutdown checks.
  EditUnitStartup();
  EXPECT_NE(DefaultEditStyleController(), nullptr);
}


TEST_F(EditStyleTest, EditValuesSurviveAFormDescriptionOnlyWhereSet) {
  // Reading the text back creates the component from its class name, which works only for
  // registered classes.
  RegisterClassesOf<TcxEditStyleController>();
  TcxEditStyleController controller(nullptr);
  controller.SetName("Controller");
  controller.Style()->SetEditBorderStyle(ebsThick);
  controller.Style()->SetGradientDirection(dirLeft);
  controller.StyleFocused()->SetButtonStyle(btsFlat);
  String text = ComponentToFormText(&controller);
  // The stored name is BorderStyle, although the accessors are called EditBorderStyle; renaming
  // either one must not change the text format.
  EXPECT_NE(text.find("Style.BorderStyle = ebsThick"), String::npos) << text;
  EXPECT_NE(text.find("Style.GradientDirection = dirLeft"), String::npos) << text;
  EXPECT_NE(text.find("StyleFocused.ButtonStyle = btsFlat"), String::npos) << text;
  EXPECT_EQ(text.find("PopupBorderStyle"), String::npos) << "unassigned values are not stored\n" << text;

  // The component is read without an owner, so the smart pointer is what frees it.
  std::unique_ptr<TComponent> copy(FormTextToComponent(text, nullptr));
  auto* read = dynamic_cast<TcxEditStyleController*>(copy.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Style()->EditBorderStyle(), ebsThick);
  EXPECT_EQ(read->Style()->GradientDirection(), dirLeft);
  EXPECT_EQ(read->StyleFocused()->ButtonStyle(), btsFlat);
  // Only the focused style was given a button style. Reading must not mark the value as assigned
  // on the normal style as well.
  EXPECT_FALSE(read->Style()->AssignedValues().Contains(svButtonStyle));
}

TEST_F(EditStyleTest, TheEditBorderColourFollowsTheBorderStyleAndState) {
  TcxCustomEditProperties properties(nullptr);
  TcxEditStyle style(nullptr, nullptr, csiNormal);
  // Maroon is a marker: ebsSingle must show it in both states tried, while the ebsUltraFlat and
  // ebsOffice11 rows must ignore it in favour of their own colours.
  style.SetBorderColor(clMaroon);
  struct Case {
    TcxEditBorderStyle Border;
    TcxContainerVisualState State;
    TColor Expected;
  } cases[] = {{ebsSingle, cvsNormal, clMaroon},          {ebsSingle, cvsFocused, clMaroon},
               {ebsUltraFlat, cvsNormal, clBtnShadow},    {ebsUltraFlat, cvsFocused, clHighlight},
               {ebsUltraFlat, cvsHot, clHighlight},       {ebsOffice11, cvsFocused, Office11HighlightFrameColor}};
  for (const Case& c : cases) {
    style.SetEditBorderStyle(c.Border);
    // New view data is made for each row after the border style is set, so nothing carries over
    // from the previous row.
    std::unique_ptr<TcxCustomEditViewData> data(properties.CreateViewData(&style, false));
    data->ContainerState = c.State;
    EXPECT_EQ(data->EditBorderColor(), c.Expected) << c.Border << " " << int(c.State);
  }
}

}  // namespace
