/*
 * Holds the settings an editor works by and tells a listener when they change. Setters funnel into
 * SignalChanged, which notifies at once or, inside a LockUpdate bracket, leaves a pending mark for
 * the outermost UnlockUpdate. Maximum, minimum and read-only each have an assigned flag: while it
 * is off, the value comes from the attached provider, and without a provider from a fixed
 * fallback. Alignment is kept twice, as the choice made and as the copy callers see with the
 * default filled in. A list of live properties lets a dying provider detach itself, so that list
 * must exist before the properties it is to cover.
 */
#include "ui/controls/EditProperties.h"

#include <algorithm>

#include "ui/controls/CustomEdit.h"
#include "ui/controls/EditStyle.h"
#include "ui/controls/EditViewData.h"
#include "ui/controls/EditViewInfo.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/controls/VariantRoutines.h"

const TResStringRec scxSEditRepositoryLabelItem{"Label|Represents a Label"};
const TResStringRec scxSEditRepositoryTrackBarItem{"TrackBar|Represents a TrackBar"};
const TResStringRec scxSEditRepositoryColorComboBoxItem{"ColorComboBox |Represents a editor with color functionality"};
const TResStringRec scxSEditRepositoryFontNameComboBoxItem{
    "FontNameComboBox |Represents a editor with font functionality"};

namespace {

// Holds plain pointers and owns none of the objects. It is nil until CreateAllPropertiesList runs
// and again after FreeAllPropertiesList, so its users test it first.
std::vector<TcxCustomEditProperties*>* gAllProperties = nullptr;
TcxRegisteredClasses* gPropertiesRegistry = nullptr;

// Restores a counter on every way out of a scope.
class TNesting {
 public:
  explicit TNesting(int& Counter) : FCounter(Counter) { ++FCounter; }
  ~TNesting() { --FCounter; }
  // A copy would lower the same counter a second time on its way out.
  TNesting(const TNesting&) = delete;
  TNesting& operator=(const TNesting&) = delete;

 private:
  int& FCounter;
};

}  // namespace

// ---- TcxEditAlignment -------------------------------------------------------------------------------

void TcxEditAlignment::DeclareProperties(TPropTable& t) {
  t.Add("Horz", &TcxEditAlignment::Horz, &TcxEditAlignment::SetHorz).Stored(&TcxEditAlignment::HorzStored);
  t.Add("Vert", &TcxEditAlignment::Vert, &TcxEditAlignment::SetVert).SetDefault(taTopJustify);
}

TPersistent* TcxEditAlignment::GetOwner() { return FOwner; }

void TcxEditAlignment::DoChanged() {
  if (OnChanged) OnChanged(this);
}

void TcxEditAlignment::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxEditAlignment*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // The fields are copied directly, not through the setters, so the listener hears of one change
  // instead of up to two. The assigned flag travels along: a source whose Horz was never chosen
  // leaves this one unchosen too.
  FVert = source->FVert;
  FHorz = source->FHorz;
  FIsHorzAssigned = source->FIsHorzAssigned;
  DoChanged();
}

// Only the flag is dropped. FHorz keeps its last value, but owners that look at the flag put their
// default in its place.
void TcxEditAlignment::RestoreDefaults() {
  FIsHorzAssigned = false;
  DoChanged();
}

void TcxEditAlignment::SetHorz(TAlignment Value) {
  // The value alone does not decide. Writing the value Horz already holds while it is unassigned
  // still turns it into a choice and is announced; only a repeated write of a chosen value is
  // skipped.
  if (FIsHorzAssigned && FHorz == Value) return;
  FHorz = Value;
  FIsHorzAssigned = true;
  DoChanged();
}

void TcxEditAlignment::SetVert(TcxEditVertAlignment Value) {
  if (FVert == Value) return;
  FVert = Value;
  DoChanged();
}

// ---- TcxCustomEditPropertiesValues ------------------------------------------------------------------

void TcxCustomEditPropertiesValues::DeclareProperties(TPropTable& t) {
  t.Add("ReadOnly", &TcxCustomEditPropertiesValues::ReadOnly, &TcxCustomEditPropertiesValues::SetReadOnly)
      .NoDefault();
}

TPersistent* TcxCustomEditPropertiesValues::GetOwner() { return FOwner; }
void TcxCustomEditPropertiesValues::BeginOwnerUpdate() { FOwner->LockUpdate(); }
void TcxCustomEditPropertiesValues::EndOwnerUpdate() { FOwner->UnlockUpdate(true); }
void TcxCustomEditPropertiesValues::OwnerChanged() { FOwner->SignalChanged(); }
bool TcxCustomEditPropertiesValues::OwnerHasProperty(const String& Name) const { return IsPublishedProp(FOwner, Name); }

void TcxCustomEditPropertiesValues::SetFlag(bool& Flag, bool Value) {
  if (Flag == Value) return;
  Flag = Value;
  OwnerChanged();
}

void TcxCustomEditPropertiesValues::ClearAssignedFlags() {
  // Each flag that goes from true to false signals the owner; the bracket joins up to three
  // signals into one.
  TcxEditPropertiesUpdate update(FOwner);
  SetMaxValue(false);
  SetMinValue(false);
  SetReadOnly(false);
}

void TcxCustomEditPropertiesValues::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomEditPropertiesValues*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Only the flags are copied here, not the numbers they refer to. AssignFrom therefore sets the
  // owner's values itself, which raises the flags as it goes.
  TcxEditPropertiesUpdate update(FOwner);
  SetMaxValue(source->FMaxValue);
  SetMinValue(source->FMinValue);
  SetReadOnly(source->FReadOnly);
}

// ---- TcxCustomEditDefaultValuesProvider -------------------------------------------------------------

TcxCustomEditDefaultValuesProvider::~TcxCustomEditDefaultValuesProvider() { DetachFromProperties(); }

void TcxCustomEditDefaultValuesProvider::DetachFromProperties() {
  if (!gAllProperties) return;
  // A properties object is never freed by dropping its provider, so the list holds still.
  for (TcxCustomEditProperties* properties : *gAllProperties) {
    // The properties hold an interface pointer, so the provider is recognised by the object behind
    // it and not by comparing the pointers.
    IcxEditDefaultValuesProvider* provider = properties->DefaultValuesProvider();
    if (provider && provider->ImplementingObject() == this) properties->ClearDefaultValuesProvider();
  }
}

// ---- TcxCustomEditProperties ------------------------------------------------------------------------

TcxCustomEditProperties::TcxCustomEditProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner, TcxCustomEditPropertiesClasses{
                                          EditButtonsClassOf<TcxEditButtons>(),
                                          EditPropertiesValuesClassOf<TcxCustomEditPropertiesValues>()}) {}

TcxCustomEditProperties::TcxCustomEditProperties(TPersistent* AOwner, const TcxCustomEditPropertiesClasses& Classes)
    : TcxInterfacedPersistent(AOwner), FClasses(Classes) {
  Construct(Classes);
}

void TcxCustomEditProperties::Construct(const TcxCustomEditPropertiesClasses& Classes) {
  if (gAllProperties) gAllProperties->push_back(this);
  FFreeNotificator = std::make_unique<TcxFreeNotificator>(nullptr);
  FFreeNotificator->OnFreeNotification = [this](TComponent* AComponent) { ComponentFreed(AComponent); };
  FAlignment = std::make_unique<TcxEditAlignment>(this);
  FAlignment->OnChanged = [this](TObject* Sender) { AlignmentChanged(Sender); };
  FAssignedValues.reset(Classes.AssignedValuesClass(this));
  FButtons.reset(Classes.ButtonsClass(this));
  FButtons->OnChange = [this](TObject* Sender) { ButtonsChanged(Sender); };
  FUseLeftAlignmentOnEditing = DefaultUseLeftAlignmentOnEditing();
  // Unlike FAlignment, this one gets no OnChanged handler. Assigning to it is silent, which keeps
  // AlignmentChanged from calling itself and obliges its callers to signal on their own.
  FInnerAlignment = std::make_unique<TcxEditAlignment>(this);
}

TcxCustomEditProperties::~TcxCustomEditProperties() {
  // The provider is borrowed, so the pointer is dropped and nothing is freed. Below, the change
  // handlers are cut before their objects go, so that nothing torn down can report a change to
  // properties that are already half gone.
  FProvider = nullptr;
  FButtons->OnChange = nullptr;
  FButtons.reset();
  FInnerAlignment.reset();
  FAssignedValues.reset();
  FAlignment->OnChanged = nullptr;
  FAlignment.reset();
  FFreeNotificator->OnFreeNotification = nullptr;
  FFreeNotificator.reset();
  if (gAllProperties) std::erase(*gAllProperties, this);
}

const std::vector<TcxCustomEditProperties*>& TcxCustomEditProperties::AllProperties() {
  static const std::vector<TcxCustomEditProperties*> none;
  return gAllProperties ? *gAllProperties : none;
}

void TcxCustomEditProperties::AssignFrom(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomEditProperties*>(Source);
  if (!source) {
    TcxInterfacedPersistent::Assign(Source);
    return;
  }
  if (source == this) return;
  // The setters below signal one by one; the bracket holds them back until everything is copied,
  // so a listener does not see a mixture of old and new settings.
  TcxEditPropertiesUpdate update(this);
  SetAutoSelect(source->AutoSelect());
  FButtons->Assign(source->Buttons());
  SetButtonsViewStyle(source->ButtonsViewStyle());
  FBeepOnError = source->FBeepOnError;
  FClearKey = source->FClearKey;
  FClickKey = source->FClickKey;
  FUseLeftAlignmentOnEditing = source->FUseLeftAlignmentOnEditing;
  // Both objects now share one provider that neither owns; its destructor clears the pointer in
  // each listed properties object.
  FProvider = source->FProvider;
  // SetAlignment signals without comparing, so assigning from another properties object leaves a
  // change pending even when all settings were equal.
  SetAlignment(source->Alignment());

  // The flag is cleared first, so a source without a maximum of its own makes this object follow
  // the provider again. With a source maximum of 10, the flag goes off and SetMaxValue(10) then
  // raises it and stores 10. The minimum and read-only follow the same pattern.
  FAssignedValues->SetMaxValue(false);
  if (source->AssignedValues()->MaxValue()) SetMaxValue(source->MaxValue());
  FAssignedValues->SetMinValue(false);
  if (source->AssignedValues()->MinValue()) SetMinValue(source->MinValue());
  FAssignedValues->SetReadOnly(false);
  if (source->AssignedValues()->ReadOnly()) SetReadOnly(source->ReadOnly());

  FImmediatePost = source->FImmediatePost;
  SetTransparent(source->Transparent());
  FUseMouseWheel = source->FUseMouseWheel;
  FValidateOnEnter = source->FValidateOnEnter;
  OnButtonClick = source->OnButtonClick;
  OnChange = source->OnChange;
  OnEditValueChanged = source->OnEditValueChanged;
  OnValidate = source->OnValidate;
}

// ---- change signalling ------------------------------------------------------------------------------

void TcxCustomEditProperties::LockUpdate() {
  // Only the outermost lock forgets an old pending mark, such as one left by UnlockUpdate(false).
  // A nested lock must keep it, since it belongs to the bracket still open.
  if (FUpdateCount == 0) FChangePending = false;
  ++FUpdateCount;
}

void TcxCustomEditProperties::UnlockUpdate(bool Notify) {
  // A surplus unlock is ignored, so the count cannot fall below zero and upset later brackets.
  if (FUpdateCount <= 0) return;
  --FUpdateCount;
  // The outermost call alone decides. With two locks, the first unlock takes the count from 2 to 1
  // and stays silent whatever Notify says; the second takes it to 0 and signals if something is
  // pending. Passing false there also drops changes made in the inner bracket.
  if (FUpdateCount == 0 && Notify && FChangePending) SignalChanged();
}

void TcxCustomEditProperties::SignalChanged() {
  auto* owner = dynamic_cast<TComponent*>(Owner());
  // An owner that is being destroyed is not notified either; the change is merely marked as
  // pending.
  if (!IsChangeLocked() && !(owner && owner->ComponentState().Contains(csDestroying))) {
    // Whatever was pending is told now.
    FChangePending = false;
    NotifyPropertiesChanged();
  } else {
    FChangePending = true;
  }
}

void TcxCustomEditProperties::NotifyPropertiesChanged() {
  if (!OnPropertiesChanged) return;
  TNesting nesting(FNotificationNesting);
  OnPropertiesChanged(this);
}

// ---- the provider -----------------------------------------------------------------------------------

void TcxCustomEditProperties::AttachDefaultValuesProvider(IcxEditDefaultValuesProvider* Provider) {
  FProvider = Provider;
  // Only properties owned directly by an editor announce the new defaults; with another owner the
  // provider is taken silently.
  if (dynamic_cast<TcxCustomEdit*>(Owner())) SignalChanged();
}

// Makes no signal, unlike attaching: it is called from the provider's destructor, through
// DetachFromProperties.
void TcxCustomEditProperties::ClearDefaultValuesProvider() { FProvider = nullptr; }

bool TcxCustomEditProperties::AllowsEditing() {
  // A read-only setting made here outranks the provider: when it is assigned as false, editing is
  // allowed without asking the provider at all. Otherwise the provider must not default to
  // read-only and must permit both modification and entering edit mode. Without a provider the
  // answer is true.
  if (FAssignedValues->ReadOnly()) return !FReadOnly;
  if (!ReadOnly() && FProvider) return FProvider->AllowsModification() && FProvider->CanEnterEditMode();
  return !ReadOnly();
}

bool TcxCustomEditProperties::UsesProviderDisplayFormat() {
  int flags = SupportsDisplayFormat();
  // The conditions are tested from left to right, so the provider is called only once it is known
  // to exist. With the base answers, 0 from SupportsDisplayFormat and 0 from EditValueSource, the
  // result is false.
  return (flags & edfSupported) && EditValueSource(true) == 0 && EditValueSource(false) == 1 && FProvider &&
         FProvider->IsDisplayFormatDefined((flags & edfEditingFormat) == 0);
}

// ---- validation -------------------------------------------------------------------------------------

void TcxCustomEditProperties::RunValidateEvent(Variant& DisplayValue, String& ErrorText, bool& Changed,
                                               TcxCustomEdit* Edit, bool& Error) {
  Changed = false;
  if (!Edit || !Edit->HasValidateHandler()) return;
  // The handler writes into DisplayValue itself, so a copy is needed to tell afterwards whether it
  // put in another value.
  Variant before = DisplayValue;
  Edit->FireValidate(DisplayValue, ErrorText, Error);
  // Without an error a value replaced by the handler still stands, but Changed stays false.
  if (!Error) return;
  // The comparison is made on text, so the number 5 replaced by the string "5" does not count as a
  // change. A rejected value the handler left alone gives way to the editor's current text.
  Changed = VarToStr(DisplayValue) != VarToStr(before);
  if (!Changed) DisplayValue = Edit->CurrentDisplayText();
}

void TcxCustomEditProperties::ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, TcxCustomEdit* Edit,
                                                   bool& Error) {
  if (!CanValidate()) return;
  // The default text is filled in before the event, so the handler can see and replace it; a text
  // passed in by the caller is kept. It may be set even when no error follows.
  if (ErrorText.empty()) ErrorText = ValidationErrorText(0);
  bool changed = false;
  RunValidateEvent(DisplayValue, ErrorText, changed, Edit, Error);
}

// ---- values -----------------------------------------------------------------------------------------

TcxEditAlignment* TcxCustomEditProperties::Alignment() {
  // The visible copy is refreshed from the stored choice on every call. With the handler attached,
  // that refresh would come back through AlignmentChanged as an edit and signal a change on a mere
  // read.
  FAlignment->OnChanged = nullptr;
  FAlignment->Assign(FInnerAlignment.get());
  // Whether a stored alignment is being written matters only when there is one (the owner is
  // sought up the chain of persistents, which is dear for a value read this often).
  auto writing = [this] {
    TComponent* component = OwningComponentOf(this);
    return component && component->ComponentState().Contains(csWriting);
  };
  // While a stored alignment is being written, the plain choice is shown. Otherwise an unassigned
  // Horz shows the default: if the provider answers taRightJustify, callers see that, and
  // FInnerAlignment stays unassigned.
  if (!(FInnerAlignment->IsStored() && writing())) {
    // The default is shown, not chosen: Horz stays unassigned and unstored.
    if (!FInnerAlignment->IsHorzAssigned()) FAlignment->ShowHorz(DefaultHorzAlignment());
  }
  FAlignment->OnChanged = [this](TObject* Sender) { AlignmentChanged(Sender); };
  return FAlignment.get();
}

void TcxCustomEditProperties::AlignmentChanged(TObject*) {
  // An edit of the visible copy is carried to the stored choice; otherwise the next call of
  // Alignment would overwrite it.
  FInnerAlignment->Assign(FAlignment.get());
  SignalChanged();
}

void TcxCustomEditProperties::SetAlignment(TcxEditAlignment* Value) {
  FInnerAlignment->Assign(Value);
  SignalChanged();
}

void TcxCustomEditProperties::SetAutoSelect(bool Value) {
  if (FAutoSelect == Value) return;
  FAutoSelect = Value;
  SignalChanged();
}

void TcxCustomEditProperties::SetButtonsViewStyle(int Value) {
  if (FButtonsViewStyle == Value) return;
  FButtonsViewStyle = Value;
  SignalChanged();
}

void TcxCustomEditProperties::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  SignalChanged();
}

void TcxCustomEditProperties::SetUseLeftAlignmentOnEditing(bool Value) {
  if (FUseLeftAlignmentOnEditing == Value) return;
  FUseLeftAlignmentOnEditing = Value;
  SignalChanged();
}

double TcxCustomEditProperties::MaxValue() {
  // The stored number counts only while its flag is on. After the flag is cleared, FMaxValue may
  // still hold 100 while this answers with the provider's default, or 0 without a provider.
  if (FAssignedValues->MaxValue()) return FMaxValue;
  return FProvider ? FProvider->DefaultMaxValue() : 0.0;
}

void TcxCustomEditProperties::SetMaxValue(double Value) {
  // The flag is part of the test because writing 0 over an unassigned 0 is still a choice and must
  // override the provider's default.
  if (FAssignedValues->MaxValue() && FMaxValue == Value) return;
  // Set directly on the field: going through the flag's setter would signal before FMaxValue holds
  // the new number.
  FAssignedValues->FMaxValue = true;
  FMaxValue = Value;
  SignalChanged();
}

double TcxCustomEditProperties::MinValue() {
  if (FAssignedValues->MinValue()) return FMinValue;
  return FProvider ? FProvider->DefaultMinValue() : 0.0;
}

void TcxCustomEditProperties::SetMinValue(double Value) {
  if (FAssignedValues->MinValue() && FMinValue == Value) return;
  FAssignedValues->FMinValue = true;
  FMinValue = Value;
  SignalChanged();
}

bool TcxCustomEditProperties::ReadOnly() {
  if (FAssignedValues->ReadOnly()) return FReadOnly;
  return FProvider ? FProvider->DefaultReadOnly() : false;
}

void TcxCustomEditProperties::SetReadOnly(bool Value) {
  // Writing false while unassigned is not a repeat: it makes the editor writable even if the
  // provider's default is read-only.
  if (FAssignedValues->ReadOnly() && FReadOnly == Value) return;
  FAssignedValues->FReadOnly = true;
  FReadOnly = Value;
  SignalChanged();
}

// ---- virtual operations -----------------------------------------------------------------------------

void TcxCustomEditProperties::ButtonsChanged(TObject*) { SignalChanged(); }
bool TcxCustomEditProperties::CanValidate() { return false; }
bool TcxCustomEditProperties::DefaultUseLeftAlignmentOnEditing() { return true; }
void TcxCustomEditProperties::ComponentFreed(TComponent*) {}
TcxCustomEditPropertiesValuesClass TcxCustomEditProperties::AssignedValuesClass() { return FClasses.AssignedValuesClass; }

TAlignment TcxCustomEditProperties::DefaultHorzAlignment() {
  // Without a provider, the answer is what Alignment has just copied from the stored choice, so
  // showing it alters nothing.
  return FProvider ? FProvider->DefaultAlignment() : FAlignment->Horz();
}

int TcxCustomEditProperties::SupportsDisplayFormat() { return 0; }

String TcxCustomEditProperties::ValidationErrorText(int) { return GetLocalizedResString(cxLibraryStrings::cxSEditValidateErrorText); }

bool TcxCustomEditProperties::IsDisplayFormatDefined(bool AIsEditing) {
  int flags = SupportsDisplayFormat();
  // A value being edited does not use the provider's format; for display, both support by the
  // class and a provider are needed.
  if (AIsEditing || !(flags & edfSupported) || !FProvider) return false;
  return FProvider->IsDisplayFormatDefined((flags & edfEditingFormat) == 0);
}

TcxCustomEditViewDataClass TcxCustomEditProperties::ViewDataClass() { return EditViewDataClassOf<TcxCustomEditViewData>(); }
bool TcxCustomEditProperties::HasTextChangeEvents() { return false; }
bool TcxCustomEditProperties::WantsTabs() { return false; }
bool TcxCustomEditProperties::EditingFormNeedsFocus() { return true; }
bool TcxCustomEditProperties::CanCompareEditValues() { return false; }
TcxEditButtonsClass TcxCustomEditProperties::ButtonsClass() { return FClasses.ButtonsClass; }
TClass TcxCustomEditProperties::EditClass() { return TcxCustomEdit::StaticClass(); }
TcxContainerStyleClass TcxCustomEditProperties::StyleClass() { return ContainerStyleClassOf<TcxEditStyle>(); }
TcxContainerViewInfoClass TcxCustomEditProperties::ViewInfoClass() {
  return ContainerViewInfoClassOf<TcxCustomEditViewInfo>();
}
void TcxCustomEditProperties::AssignItemsFrom(TcxCustomEditProperties*) {}

bool TcxCustomEditProperties::EditValuesEqual(const Variant& V1, const Variant& V2) {
  Variant e1, e2;
  // Both sides are converted first, so a descendant that overrides the conversion also changes
  // what counts as equal. Here the conversion is a plain copy.
  ConvertToEditValue(V1, e1, false);
  ConvertToEditValue(V2, e2, false);
  return VariantsEqual(e1, e2);
}

TcxCustomEditProperties* TcxCustomEditProperties::CreatePreviewProperties() {
  // Creates an object of the runtime class, not of this base, and gives it no owner.
  return static_cast<TcxCustomEditProperties*>(ClassType()->Create(nullptr));
}

TcxCustomEditViewData* TcxCustomEditProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                               bool APreview) {
  TcxCustomEditViewData* viewData = ViewDataClass()(this, AStyle, AIsInplace);
  // Set after construction, so the view data's constructor cannot rely on it.
  viewData->PreviewMode = APreview;
  return viewData;
}

String TcxCustomEditProperties::ValueDisplayText(const Variant&) { return String(); }
int TcxCustomEditProperties::SpecialFeatureFlags() { return 0; }
// Worked out from the current number of buttons on each call, so adding the first button or
// removing the last changes the answer.
int TcxCustomEditProperties::SupportedOperations() { return FButtons->Count() > 0 ? esoHasButtons : 0; }
bool TcxCustomEditProperties::IsActivationChar(char32_t) { return false; }
bool TcxCustomEditProperties::IsEditValueValid(const Variant&) { return true; }
bool TcxCustomEditProperties::CanRevertEditValue() { return false; }

void TcxCustomEditProperties::ConvertToEditValue(const Variant& DisplayValue, Variant& EditValue, bool) {
  EditValue = DisplayValue;
}

void TcxCustomEditProperties::ResetToDefaults() {
  // Silent, since the stored alignment has no change handler; the flags cleared below make the
  // signal, at most one thanks to the bracket.
  FInnerAlignment->RestoreDefaults();
  TcxEditPropertiesUpdate update(this);
  FAssignedValues->ClearAssignedFlags();
}

int TcxCustomEditProperties::EditValueSource(bool) { return 0; }

// ---- unit services ----------------------------------------------------------------------------------

TcxRegisteredClasses* EditPropertiesClassRegistry() {
  // Made on first use. After FreeEditPropertiesClassRegistry a later call starts a new registry,
  // and pointers to the former one are no longer valid.
  if (!gPropertiesRegistry) {
    gPropertiesRegistry = new TcxRegisteredClasses(false);
    gPropertiesRegistry->ApplySorted(true);
  }
  return gPropertiesRegistry;
}

void FreeEditPropertiesClassRegistry() {
  delete gPropertiesRegistry;
  gPropertiesRegistry = nullptr;
}

void CreateAllPropertiesList() {
  // A second call keeps the existing list. Properties constructed before the first call are not
  // added afterwards.
  if (!gAllProperties) gAllProperties = new std::vector<TcxCustomEditProperties*>();
}

void FreeAllPropertiesList() {
  delete gAllProperties;
  // Properties that outlive the list find nil here and skip removing themselves in their
  // destructor.
  gAllProperties = nullptr;
}

bool VarEqualsSameType(const Variant& V1, const Variant& V2) {
  // The types must match before the values are compared: 1 as an integer and 1 as a double are
  // unequal here.
  return VarType(V1) == VarType(V2) && VarEqualsLoose(V1, V2);
}

TComponent* OwningComponentOf(TPersistent* APersistent) {
  // The search begins with the object itself, so a component is its own answer. A nil argument, or
  // a chain without a component, gives nil.
  for (TPersistent* p = APersistent; p; p = TPersistent::OwnerOf(p))
    if (auto* component = dynamic_cast<TComponent*>(p)) return component;
  return nullptr;
}

bool ReadEditorUnitFlag() { return false; }
