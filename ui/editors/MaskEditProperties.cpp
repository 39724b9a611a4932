/*
 * Keeps the settings of a masked editor and turns a stored value into the text to show by way of a
 * mode object made without an editor. The setters compile or adjust what they are given, store it
 * and signal the change; the notification drops the cached conversion mode, and the next
 * conversion builds another. Most overrides first ask whether there is a mask and fall back to the
 * plain text behaviour without one. The kind has to be set before the mask, because a mask is
 * compiled by a mode of the current kind.
 */
#include "ui/editors/MaskEditProperties.h"

#include "platform/classes/Utf8.h"
#include "ui/controls/CustomEdit.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/controls/VariantRoutines.h"
#include "ui/editors/MaskEdit.h"
#include "ui/foundation/core/ScopeGuards.h"

TcxCustomMaskEditProperties::TcxCustomMaskEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner, TcxCustomEditPropertiesClasses{
                                              EditButtonsClassOf<TcxEditButtons>(),
                                              EditPropertiesValuesClassOf<TcxTextEditPropertiesValues>()}) {}

TcxCustomMaskEditProperties::TcxCustomMaskEditProperties(TPersistent* AOwner,
                                                         const TcxCustomEditPropertiesClasses& Classes)
    : TcxCustomTextEditProperties(AOwner, Classes) {
  Construct();
}

// These values agree with the defaults declared for publishing below; change both together.
void TcxCustomMaskEditProperties::Construct() {
  FCaseInsensitive = true;
  FMaskKind = emkStandard;
  SetValidateOnEnter(true);
}

TcxCustomMaskEditProperties::~TcxCustomMaskEditProperties() = default;

// Stops at the first character that is not blank; an empty text never enters the loop and counts
// as blank.
bool TcxCustomMaskEditProperties::IsMaskBlank(const String& Text) {
  for (Utf8Reader r(Text); !r.AtEnd();)
    if (!IsBlankChar(r.Next())) return false;
  return true;
}

String TcxCustomMaskEditProperties::EditMask() {
  // Only the picture kind asks the provider. The regular-expression kinds return the stored text
  // even when it is blank, and HasMask then answers false.
  if (FMaskKind == emkStandard && IsMaskBlank(FEditMask)) {
    IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
    return provider ? provider->DefaultEditMask() : String();
  }
  return FEditMask;
}

void TcxCustomMaskEditProperties::SetEditMask(const String& Value) {
  // Compared with the mask in effect, not the stored one. If the provider supplies a mask and the
  // same text is set here, it becomes the stored mask, but nothing is signalled because the
  // effective mask stays the same.
  if (Value == EditMask()) {
    FEditMask = Value;
    return;
  }
  // Compiled before it is stored: a faulty mask raises here and the old one stays.
  CreateMode()->SetMaskText(Value);
  FEditMask = Value;
  SignalChanged();
}

// The stored mask stays as it is and is not compiled here; it is compiled for the new kind when a
// compiled mode is next made.
void TcxCustomMaskEditProperties::SetMaskKind(TcxEditMaskKind Value) {
  if (FMaskKind == Value) return;
  FMaskKind = Value;
  SignalChanged();
}

void TcxCustomMaskEditProperties::SetCaseInsensitive(bool Value) {
  // A case conversion wins over the argument: with ecUpperCase, passing false still stores true.
  FCaseInsensitive = CharCase() != ecNormal || Value;
  SignalChanged();
}

void TcxCustomMaskEditProperties::SetCharCase(TEditCharCase Value) {
  // Set before the inherited call, so whatever that call sets off already finds the flag true.
  // Going back to ecNormal leaves it true.
  if (Value == ecUpperCase || Value == ecLowerCase) FCaseInsensitive = true;
  TcxCustomTextEditProperties::SetCharCase(Value);
}

void TcxCustomMaskEditProperties::SetAlwaysShowBlanksAndLiterals(bool Value) {
  if (FAlwaysShowBlanksAndLiterals == Value) return;
  FAlwaysShowBlanksAndLiterals = Value;
  SignalChanged();
}

void TcxCustomMaskEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomMaskEditProperties*>(Source);
  // A source without mask settings, or the object itself, is left to the inherited method, and the
  // mask settings here stay untouched.
  if (!source || source == this) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  TcxEditPropertiesUpdate update(this);
  TcxCustomTextEditProperties::Assign(Source);
  // The kind before the mask: the mask is compiled by a mode of the kind it is written for.
  SetMaskKind(source->MaskKind());
  // This reads the source's mask in effect, so a mask the source only gets from its provider is
  // stored here as an own mask.
  SetEditMask(source->EditMask());
  // The setter looks at this object's CharCase, so it runs after the inherited Assign.
  SetCaseInsensitive(source->CaseInsensitive());
  FIgnoreMaskBlank = source->FIgnoreMaskBlank;
  SetAlwaysShowBlanksAndLiterals(source->AlwaysShowBlanksAndLiterals());
}

// The result points to a static record that nobody has to free. Its Class is also what
// ConvertToEditValue compares to see whether the cached mode is still of the right kind.
TcxMaskEditCustomModeClass TcxCustomMaskEditProperties::MaskModeClass(TcxEditMaskKind Kind) {
  switch (Kind) {
    case emkStandard: return MaskEditModeClass<TcxMaskEditStandardMode>();
    case emkRegExpr: return MaskEditModeClass<TcxMaskEditRegExprMode>();
    default: return MaskEditModeClass<TcxMaskEditRegExprExMode>();
  }
}

// With no editor, the mode takes its settings from this object, so it must not outlive it.
std::unique_ptr<TcxMaskEditCustomMode> TcxCustomMaskEditProperties::CreateMode() {
  return std::unique_ptr<TcxMaskEditCustomMode>(MaskModeClass(FMaskKind)->Construct(nullptr, this));
}

// Works on the mask in effect, the provider's included. A faulty regular expression raises from
// SetMaskText, and the new mode is freed on the way out.
std::unique_ptr<TcxMaskEditCustomMode> TcxCustomMaskEditProperties::CreateCompiledMode() {
  if (!HasMask()) return nullptr;
  std::unique_ptr<TcxMaskEditCustomMode> mode = CreateMode();
  mode->SetMaskText(EditMask());
  return mode;
}

// ---- overrides ----------------------------------------------------------------------------------------

void TcxCustomMaskEditProperties::NotifyPropertiesChanged() {
  // Whatever changed may be the mask, its kind or the case: the conversion mode is made again.
  FTemporaryMode.reset();
  // Called after the reset, so a conversion started by a listener builds a new mode instead of
  // using the old one.
  TcxCustomTextEditProperties::NotifyPropertiesChanged();
}

int TcxCustomMaskEditProperties::SupportsDisplayFormat() {
  return HasMask() ? 0 : TcxCustomTextEditProperties::SupportsDisplayFormat();
}

TClass TcxCustomMaskEditProperties::EditClass() { return TcxMaskEdit::StaticClass(); }

int TcxCustomMaskEditProperties::SupportedOperations() {
  int result = TcxCustomTextEditProperties::SupportedOperations();
  if (!EditMask().empty()) result &= ~esoAutoWidth;
  return result;
}

// With a mask any value is accepted at this point; the text itself is checked against the mask in
// ValidateDisplayValue.
bool TcxCustomMaskEditProperties::IsEditValueValid(const Variant& Value) {
  return HasMask() || TcxCustomTextEditProperties::IsEditValueValid(Value);
}

bool TcxCustomMaskEditProperties::UsesLookupItems() {
  return !HasMask() && TcxCustomTextEditProperties::UsesLookupItems();
}

void TcxCustomMaskEditProperties::MaxLengthChanged() {
  // SetMaxLength(0) below may lead back here; the guard sends that nested call to the inherited
  // handling instead of starting over.
  if (!HasMask() || FMaxLengthGuard) {
    TcxCustomTextEditProperties::MaxLengthChanged();
    return;
  }
  // Declared before the update scope and so destroyed after it: a change signalled when the update
  // ends still finds the guard set.
  TcxFlagScope guard(FMaxLengthGuard, true);
  TcxEditPropertiesUpdate update(this);
  SetMaxLength(0);
}

void TcxCustomMaskEditProperties::ConvertToEditValue(const Variant& Value, Variant& DisplayValue, bool EditingForm) {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  // A display format from the provider takes precedence over the mask, but only for the text shown
  // outside editing.
  if (!HasMask() || (!EditingForm && provider && provider->IsDisplayFormatDefined(true))) {
    TcxCustomTextEditProperties::ConvertToEditValue(Value, DisplayValue, EditingForm);
    return;
  }
  String text = VarToStr(Value);
  TcxMaskEditCustomModeClass wanted = MaskModeClass(FMaskKind);
  // The mask text is compared as well as the class, because the provider's mask can change without
  // a notification from these properties.
  if (!FTemporaryMode || FTemporaryMode->ClassType() != wanted->Class || FTemporaryMode->MaskText() != EditMask())
    FTemporaryMode = CreateCompiledMode();
  if (!FTemporaryMode) return;
  // Editing and the regular-expression kinds get the formatted text. A picture mask outside
  // editing gets it only with FAlwaysShowBlanksAndLiterals, and otherwise the text as
  // ValueFromText reads it.
  if (EditingForm || FTemporaryMode->MaskKind() != emkStandard)
    DisplayValue = FTemporaryMode->FormatText(text, false);
  else if (FAlwaysShowBlanksAndLiterals)
    DisplayValue = FTemporaryMode->FormatText(text, false);
  else
    DisplayValue = FTemporaryMode->ValueFromText(text, false);
}

void TcxCustomMaskEditProperties::ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, TcxCustomEdit* Edit,
                                                       bool& Error) {
  // The mask is consulted only while there is no earlier error and only through the editor's own
  // mode. The inherited validation runs in either case, with Error already true if the mask
  // refused the text.
  if (!Error && HasMask())
    if (auto* edit = dynamic_cast<TcxCustomMaskEdit*>(Edit); edit && edit->Mode()) {
      Error = !edit->Mode()->IsTextValid(VarToStr(DisplayValue));
      if (Error) ErrorText = GetLocalizedResString(cxLibraryStrings::scxMaskEditInvalidEditValue);
    }
  TcxCustomTextEditProperties::ValidateDisplayValue(DisplayValue, ErrorText, Edit, Error);
}

// ---- TcxMaskEditProperties ----------------------------------------------------------------------------

void TcxCustomMaskEditProperties::PublishMaskSettings(TPropTable& t) {
  using P = TcxCustomMaskEditProperties;
  t.Add("CaseInsensitive", &P::CaseInsensitive, &P::SetCaseInsensitive).SetDefault(true);
  t.Add("IgnoreMaskBlank", &P::IgnoreMaskBlank, &P::SetIgnoreMaskBlank).SetDefault(false);
  t.Add("MaskKind", &P::MaskKind, &P::SetMaskKind).SetDefault(emkStandard);
  t.Add("EditMask", &P::EditMask, &P::SetEditMask);
}

// CharCase comes before the mask settings because SetCaseInsensitive reads it, and a value set in
// this order meets the final case.
void TcxMaskEditProperties::DeclareProperties(TPropTable& t) {
  using P = TcxMaskEditProperties;
  t.Add("Alignment", &P::Alignment, &P::SetAlignment).Stored(&P::IsAlignmentStored);
  t.Add("AlwaysShowBlanksAndLiterals", &P::AlwaysShowBlanksAndLiterals, &P::SetAlwaysShowBlanksAndLiterals)
      .SetDefault(false);
  t.Add("AssignedValues", &P::TextAssignedValues, &P::SetTextAssignedValues);
  t.Add("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).SetDefault(true);
  t.Add("BeepOnError", &P::BeepOnError, &P::SetBeepOnError).SetDefault(false);
  t.Add("CharCase", &P::CharCase, &P::SetCharCase).SetDefault(ecNormal);
  t.Add("ClearKey", &P::ClearKey, &P::SetClearKey).SetDefault(0);
  t.Add("EchoMode", &P::EchoMode, &P::SetEchoMode).SetDefault(eemNormal);
  t.Add("HideSelection", &P::HideSelection, &P::SetHideSelection).SetDefault(true);
  t.Add("ImeMode", &P::ImeMode, &P::SetImeMode).SetDefault(imDontCare);
  t.Add("ImeName", &P::ImeName, &P::SetImeName);
  t.Add("IncrementalSearch", &P::IncrementalSearch, &P::SetIncrementalSearch).SetDefault(true);
  t.Add("LookupItems", &P::LookupItems, &P::SetLookupItems);
  t.Add("LookupItemsSorted", &P::LookupItemsSorted, &P::SetLookupItemsSorted).SetDefault(false);
  PublishMaskSettings(t);
  // Whether it is stored depends on the assigned flag, not on a comparison with a default value.
  t.Add("MaxLength", &P::MaxLength, &P::SetMaxLength).NoDefault().Stored(&P::MaxLengthStored);
  t.Add("OEMConvert", &P::OEMConvert, &P::SetOEMConvert).SetDefault(false);
  t.Add("PasswordChar", &P::PasswordChar, &P::SetPasswordChar).SetDefault(0);
  t.Add("ReadOnly", &P::ReadOnly, &P::SetReadOnly).NoDefault().Stored(&P::IsReadOnlyStored);
  t.Add("UseLeftAlignmentOnEditing", &P::UseLeftAlignmentOnEditing, &P::SetUseLeftAlignmentOnEditing)
      .NoDefault()
      .Stored(&P::IsUseLeftAlignmentOnEditingStored);
  t.Add("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).SetDefault(true);
  t.Add("OnChange", &P::OnChange);
  t.Add("OnEditValueChanged", &P::OnEditValueChanged);
  t.Add("OnNewLookupDisplayText", &P::OnNewLookupDisplayText);
  t.Add("OnValidate", &P::OnValidate);
}
