/*
 * Stores a text editor's settings, turns values into shown text and checks typed text against
 * lookup items and bounds. A value passes from ValueDisplayTextFor through PrepareValueText and
 * ConvertToEditValue, numbers also through FormatNumber, and last through ConvertDisplayText for
 * masking or letter case. Formats and the length limit each have an assigned flag in a companion
 * object; without the flag, a default values provider or the class default answers. Changes are
 * signalled to the owner, and Assign groups its changes in one update scope.
 */
#include "ui/editors/TextEditProperties.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/classes/DateUtils.h"
#include "platform/classes/FormatSettings.h"
#include "platform/classes/SysUtils.h"
#include "platform/classes/Utf8.h"
#include "ui/controls/CustomEdit.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/controls/VariantRoutines.h"
#include "ui/editors/TextEdit.h"
#include "ui/editors/TextEditLookupData.h"
#include "ui/editors/TextEditViewInfo.h"
#include "ui/foundation/text/TextConversion.h"

namespace {

// A decimal number in the user's notation; the text of a number with a currency or BCD type.
bool ParseDecimal(const String& Text, double& Value) {
  // Blank text returns false before any parsing, so Value keeps what the caller put there.
  String t = Trim(Text);
  if (t.empty()) return false;
  return TryStrToFloat(t, Value, FormatSettings);
}

// The printf family writes a point in the C locale, while the user may expect another sign: with a
// comma as separator, "3.5" becomes "3,5".
String WithDecimalSeparator(String S) {
  for (char& c : S)
    if (c == '.') c = FormatSettings.DecimalSeparator;
  return S;
}

// General notation with Precision significant digits, trailing zeros dropped.
String GeneralNumberText(double Value, int Precision) {
  // With 15 digits the longest result, such as -1.23456789012345E-308, takes 22 characters.
  // snprintf cuts a longer one instead of writing past the buffer.
  char buffer[64];
  // With a precision of 15, 1234.50 gives "1234.5" and 1e20 gives "1E+20", so callers must expect
  // an exponent.
  std::snprintf(buffer, sizeof buffer, "%.*G", Precision, Value);
  return WithDecimalSeparator(buffer);
}

String FixedNumberText(double Value, int Decimals) {
  // Fixed notation writes out every integer digit, and the largest double has 309 of them; the
  // sign, the separator and the decimals need room too.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", Decimals, Value);
  return WithDecimalSeparator(buffer);
}

}  // namespace

// ---- TcxTextEditPropertiesValues ----------------------------------------------------------------------

void TcxTextEditPropertiesValues::DeclareProperties(TPropTable& t) {
  using V = TcxTextEditPropertiesValues;
  t.Add("DisplayFormat", &V::DisplayFormat, &V::SetDisplayFormat).NoDefault().Stored(&V::DisplayFormatStored);
  t.Add("EditFormat", &V::EditFormat, &V::SetEditFormat).NoDefault().Stored(&V::EditFormatStored);
  t.Add("MaxLength", &V::MaxLength, &V::SetMaxLength).NoDefault();
  t.Add("MaxValue", &V::MaxValue, &V::SetMaxValue).NoDefault().Stored(&V::MaxValueStored);
  t.Add("MinValue", &V::MinValue, &V::SetMinValue).NoDefault().Stored(&V::MinValueStored);
}

// The cast is unchecked, although the constructor takes any editor properties: create this object
// only for an owner derived from TcxCustomTextEditProperties.
TcxCustomTextEditProperties* TcxTextEditPropertiesValues::TextOwner() const {
  return static_cast<TcxCustomTextEditProperties*>(OwnerProperties());
}

bool TcxTextEditPropertiesValues::DisplayFormatStored() const {
  // Stored only for a format that is assigned yet empty, a state the string alone cannot show; a
  // non-empty format raises the flag again through SetDisplayFormat. Because the flag is tested
  // first, DisplayFormat() returns the owner's own string here and not a provider's default.
  return FDisplayFormat && TextOwner()->DisplayFormat().empty() && OwnerHasProperty("DisplayFormat");
}

bool TcxTextEditPropertiesValues::EditFormatStored() const {
  return FEditFormat && TextOwner()->EditFormat().empty() && OwnerHasProperty("EditFormat");
}

void TcxTextEditPropertiesValues::SetMaxLength(bool Value) {
  if (FMaxLength == Value) return;
  FMaxLength = Value;
  // Goes through the virtual notice, so a descendant also learns when clearing the flag switches
  // the limit back to the default.
  TextOwner()->MaxLengthChanged();
}

void TcxTextEditPropertiesValues::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxTextEditPropertiesValues*>(Source);
  if (!source) {
    TcxCustomEditPropertiesValues::Assign(Source);
    return;
  }
  // The begin and end calls must pair up on the exception path too, or the owner would be left
  // inside an update; hence the catch that ends it and rethrows.
  BeginOwnerUpdate();
  try {
    TcxCustomEditPropertiesValues::Assign(Source);
    // Only flags are copied here. The strings and the length belong to the owner and are copied by
    // its own Assign.
    SetDisplayFormat(source->FDisplayFormat);
    SetEditFormat(source->FEditFormat);
    SetMaxLength(source->FMaxLength);
  } catch (...) {
    EndOwnerUpdate();
    throw;
  }
  EndOwnerUpdate();
}

// Lowers the flags but leaves the owner's strings and length in place; DisplayFormat(),
// MaxLength() and ResolveEditFormat simply pass them over while the flag is down.
void TcxTextEditPropertiesValues::ClearAssignedFlags() {
  BeginOwnerUpdate();
  try {
    TcxCustomEditPropertiesValues::ClearAssignedFlags();
    SetDisplayFormat(false);
    SetEditFormat(false);
    SetMaxLength(false);
  } catch (...) {
    EndOwnerUpdate();
    throw;
  }
  EndOwnerUpdate();
}

// ---- TcxCustomTextEditProperties ----------------------------------------------------------------------

TcxCustomTextEditProperties::TcxCustomTextEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner, TcxCustomEditPropertiesClasses{
                                              EditButtonsClassOf<TcxEditButtons>(),
                                              EditPropertiesValuesClassOf<TcxTextEditPropertiesValues>()}) {}

// Descendants choose their button and flag classes here. The flag class must derive from
// TcxTextEditPropertiesValues, because TextAssignedValues casts to it without a check.
TcxCustomTextEditProperties::TcxCustomTextEditProperties(TPersistent* AOwner,
                                                         const TcxCustomEditPropertiesClasses& Classes)
    : TcxCustomEditProperties(AOwner, Classes) {
  Construct();
}

void TcxCustomTextEditProperties::Construct() {
  FLookupItems = std::make_unique<TStringList>();
  // Items with equal text are kept, even in a sorted list.
  FLookupItems->SetDuplicates(dupAccept);
  // Any edit of the list counts as a change of the properties. The handler captures this object,
  // so the destructor has to detach it.
  FLookupItems->OnChange = [this](TObject*) { SignalChanged(); };
  // The controller may not exist; the flag remembers whether registration took place, so that the
  // destructor undoes only what was done.
  if (TcxFormatController* controller = FormatControllerInstance()) {
    controller->AddListener(this);
    FListenerRegistered = true;
  }
}

TcxCustomTextEditProperties::~TcxCustomTextEditProperties() {
  // The controller is fetched again rather than remembered, since it may be gone by now; in that
  // case there is nothing to unregister from.
  if (FListenerRegistered)
    if (TcxFormatController* controller = FormatControllerInstance()) controller->RemoveListener(this);
  // Detached before the list is freed, so that no late change notice reaches an object already
  // being destroyed.
  FLookupItems->OnChange = nullptr;
  FLookupItems.reset();
}

void TcxCustomTextEditProperties::DefineProperties(TFiler* Filer) {
  TcxCustomEditProperties::DefineProperties(Filer);
  // Older descriptions stored the flag beside the format; it is read, never written.
  Filer->DefineProperty(
      "IsDisplayFormatAssigned", [this](TReader* Reader) { TextAssignedValues()->SetDisplayFormat(Reader->ReadBoolean()); },
      nullptr, false);
}

void TcxCustomTextEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomTextEditProperties*>(Source);
  if (!source) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // Needed for more than speed: the flags are lowered further down before the source's are read,
  // so assigning an object to itself would lose its formats and length limit.
  if (source == this) return;
  // Holds the update open until the method returns, on the exception path as well.
  TcxEditPropertiesUpdate update(this);
  TcxCustomEditProperties::Assign(Source);
  // Uses the virtual setter so that a descendant's override takes part; the plain fields below are
  // written directly and rely on the single signal at the end.
  SetCharCase(source->CharCase());
  FEchoMode = source->FEchoMode;
  FFixedListSelection = source->FFixedListSelection;
  FHideCursor = source->FHideCursor;
  FHideSelection = source->FHideSelection;
  FImmediateUpdateText = source->FImmediateUpdateText;
  FIncrementalSearch = source->FIncrementalSearch;
  FWholeTextLookup = source->FWholeTextLookup;
  FExtraKeys = source->FExtraKeys;
  // Items first: an unsorted source keeps its order in an unsorted target.
  SetLookupItemsSorted(false);
  FLookupItems->Assign(source->LookupItems());
  SetLookupItemsSorted(source->LookupItemsSorted());
  TcxTextEditPropertiesValues* values = TextAssignedValues();
  TcxTextEditPropertiesValues* sourceValues = source->TextAssignedValues();
  // The flag is lowered first and raised only if the source has it, so an unassigned source leaves
  // the target on its defaults. Reading source->DisplayFormat() only under the flag keeps the
  // source's provider default from being copied as if it were its own format.
  values->SetDisplayFormat(false);
  if (sourceValues->DisplayFormat()) SetDisplayFormat(source->DisplayFormat());
  values->SetEditFormat(false);
  if (sourceValues->EditFormat()) SetEditFormat(source->EditFormat());
  values->SetMaxLength(false);
  if (sourceValues->MaxLength()) SetMaxLength(source->MaxLength());
  FOEMConvert = source->FOEMConvert;
  FImeMode = source->FImeMode;
  FImeName = source->FImeName;
  FPasswordChar = source->FPasswordChar;
  FUseDisplayFormatWhenEditing = source->FUseDisplayFormatWhenEditing;
  OnNewLookupDisplayText = source->OnNewLookupDisplayText;
  SignalChanged();
}

// ---- setters ------------------------------------------------------------------------------------------

namespace {
// Returns true only when the field really changed, so the setters below stay silent when given the
// value they already hold.
template <class T>
bool StoreChanged(T& Field, const T& Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}
}  // namespace

void TcxCustomTextEditProperties::SetCharCase(TEditCharCase Value) {
  if (StoreChanged(FCharCase, Value)) SignalChanged();
}
void TcxCustomTextEditProperties::SetEchoMode(TcxEditEchoMode Value) {
  if (StoreChanged(FEchoMode, Value)) SignalChanged();
}
void TcxCustomTextEditProperties::SetFixedListSelection(bool Value) {
  if (StoreChanged(FFixedListSelection, Value)) SignalChanged();
}
void TcxCustomTextEditProperties::SetHideCursor(bool Value) {
  if (StoreChanged(FHideCursor, Value)) SignalChanged();
}
void TcxCustomTextEditProperties::SetHideSelection(bool Value) {
  if (StoreChanged(FHideSelection, Value)) SignalChanged();
}
void TcxCustomTextEditProperties::SetImeMode(TImeMode Value) {
  if (StoreChanged(FImeMode, Value)) SignalChanged();
}
void TcxCustomTextEditProperties::SetImeName(const TImeName& Value) {
  if (StoreChanged(FImeName, Value)) SignalChanged();
}
void TcxCustomTextEditProperties::SetIncrementalSearch(bool Value) {
  if (StoreChanged(FIncrementalSearch, Value)) SignalChanged();
}
void TcxCustomTextEditProperties::SetOEMConvert(bool Value) {
  if (StoreChanged(FOEMConvert, Value)) SignalChanged();
}
void TcxCustomTextEditProperties::SetPasswordChar(char32_t Value) {
  if (StoreChanged(FPasswordChar, Value)) SignalChanged();
}
void TcxCustomTextEditProperties::SetUseDisplayFormatWhenEditing(bool Value) {
  if (StoreChanged(FUseDisplayFormatWhenEditing, Value)) SignalChanged();
}

// The first answer wins: the own format if assigned, then the provider's if not empty, then the
// class default. An own format assigned as an empty string still wins, and so switches a
// provider's format off.
String TcxCustomTextEditProperties::DisplayFormat() {
  if (TextAssignedValues()->DisplayFormat()) return FDisplayFormat;
  if (IcxEditDefaultValuesProvider* provider = DefaultValuesProvider()) {
    String format = provider->DefaultDisplayFormat();
    if (!format.empty()) return format;
  }
  return DefaultDisplayFormat();
}

void TcxCustomTextEditProperties::SetDisplayFormat(const String& Value) {
  TcxTextEditPropertiesValues* values = TextAssignedValues();
  // The flag is part of the comparison: setting an empty string on an unassigned format leaves the
  // text alike but still has to mark it as assigned.
  if (values->DisplayFormat() && FDisplayFormat == Value) return;
  values->FDisplayFormat = true;
  FDisplayFormat = Value;
  SignalChanged();
}

// Follows the same rule as SetDisplayFormat. EditFormat() returns this string whatever the flag
// says; it is ResolveEditFormat that heeds the flag.
void TcxCustomTextEditProperties::SetEditFormat(const String& Value) {
  TcxTextEditPropertiesValues* values = TextAssignedValues();
  if (values->EditFormat() && FEditFormat == Value) return;
  values->FEditFormat = true;
  FEditFormat = Value;
  SignalChanged();
}

int TcxCustomTextEditProperties::MaxLength() {
  return TextAssignedValues()->MaxLength() ? FMaxLength : DefaultMaxLength();
}

void TcxCustomTextEditProperties::SetMaxLength(int Value) {
  // A negative length becomes 0 and still counts as assigned, so -5 overrides the provider's
  // length with 0.
  if (Value < 0) Value = 0;
  TcxTextEditPropertiesValues* values = TextAssignedValues();
  if (values->MaxLength() && FMaxLength == Value) return;
  // The flag is written directly, because the flag's own setter would call MaxLengthChanged while
  // FMaxLength still held the old number.
  values->FMaxLength = true;
  FMaxLength = Value;
  MaxLengthChanged();
}

int TcxCustomTextEditProperties::DefaultMaxLength() {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return provider ? provider->DefaultMaxLength() : 0;
}

void TcxCustomTextEditProperties::AlignmentChanged(TObject* Sender) {
  TcxEditPropertiesUpdate update(this);
  TcxCustomEditProperties::AlignmentChanged(Sender);
}

void TcxCustomTextEditProperties::SetAlignment(TcxEditAlignment* Value) {
  TcxEditPropertiesUpdate update(this);
  TcxCustomEditProperties::SetAlignment(Value);
}

// The IncrementalSearch setting counts only under free typing. Both lookup modes search regardless
// of it, and any other mode does not search at all.
bool TcxCustomTextEditProperties::IncrementalSearchActive() {
  switch (TypingMode()) {
    case etmFree: return FIncrementalSearch;
    case etmLookupOnly: case etmListOnly: return true;
    default: return false;
  }
}

// Button styles 1 and 2 answer 2 and 3 whatever the hide-cursor flag says; the flag only decides
// between 0 and 1.
int TcxCustomTextEditProperties::ViewStyle() {
  switch (ButtonsViewStyle()) {
    case 1: return 2;
    case 2: return 3;
    default: return FHideCursor ? 1 : 0;
  }
}

void TcxCustomTextEditProperties::SetViewStyle(int Value) {
  if (Value == ViewStyle()) return;
  // The inverse of ViewStyle, indexed by the new style. Style 2 sets button style 1 and hides the
  // cursor, and reads back as 2; style 1 keeps button style 0 and differs from 0 only by the
  // hidden cursor. Values above 3 are treated as 3.
  static constexpr int kButtonsViewStyles[] = {0, 0, 1, 2};
  TcxEditPropertiesUpdate update(this);
  SetButtonsViewStyle(kButtonsViewStyles[std::clamp(Value, 0, 3)]);
  SetHideCursor(Value != 0);
}

// ---- the class's own answers ----------------------------------------------------------------------------

void TcxCustomTextEditProperties::FormatSettingsChanged() {
  // Raised only while the signal runs, so that receivers can ask IsFormatChanging whether the
  // format settings caused it. An exception from a receiver must lower it too, or later changes
  // would look like format changes.
  FFormatChanging = true;
  try {
    SignalChanged();
  } catch (...) {
    FFormatChanging = false;
    throw;
  }
  FFormatChanging = false;
}

// Compares whole texts without regard to case, one item after another: "paris" finds "Paris", but
// "Par" does not.
bool TcxCustomTextEditProperties::FindLookupText(const String& Text) {
  for (int i = 0; i < FLookupItems->Count(); ++i)
    if (AnsiSameText(FLookupItems->Strings(i), Text)) return true;
  return false;
}

// UsesLookupItems is true as long as this is not null, so a descendant that returns null also
// turns off the item check in AcceptsDisplayText.
TClass TcxCustomTextEditProperties::LookupDataClass() { return TcxCustomTextEditLookupData::StaticClass(); }

bool TcxCustomTextEditProperties::IsBoundActive(int Bound) {
  bool minAssigned = AssignedValues()->MinValue(), maxAssigned = AssignedValues()->MaxValue();
  // When just one bound is assigned, only that one applies. Otherwise both apply together, and
  // only if the maximum exceeds the minimum: 0 and 100 are checked, 5 and 5 are not.
  if (minAssigned != maxAssigned) return Bound == 0 ? minAssigned : maxAssigned;
  return MaxValue() > MinValue();
}

void TcxCustomTextEditProperties::ConvertDisplayText(String& Text) {
  // Masking comes first and returns, so letter case is never applied to a password.
  if (FEchoMode == eemPassword) {
    String mask;
    char32_t ch = FPasswordChar ? FPasswordChar : U'*';
    // The mask gets one character per counted UTF-8 character instead of one per byte, so its
    // length matches what was typed.
    for (int i = Utf8Count(Text); i > 0; --i) Utf8Append(mask, ch);
    Text = mask;
    return;
  }
  if (FCharCase == ecUpperCase) Text = AnsiUpperCase(Text);
  else if (FCharCase == ecLowerCase) Text = AnsiLowerCase(Text);
}

// Returns false only for text that is missing from the lookup items, and then leaves Value
// untouched. On success Value may be rewritten: its letter case is changed, or a non-string value
// is replaced by its text.
bool TcxCustomTextEditProperties::AcceptsDisplayText(Variant& Value, bool) {
  // A text is checked where it is held: a pasted one may be megabytes long.
  const bool held = Value.Type() == varString;
  String converted;
  if (!held) converted = VarToStr(Value);
  const String& text = held ? Value.HeldText() : converted;
  // Empty text is accepted in every typing mode, before the items are consulted, so a field can be
  // cleared even when only items are allowed.
  if (text.empty()) return true;
  TcxEditTypingMode mode = TypingMode();
  if ((mode == etmLookupOnly || mode == etmListOnly) && UsesLookupItems() && !FindLookupText(text)) return false;
  // The text may be a reference into Value itself. The converted string is complete before the
  // assignment replaces Value, and the reference is not used afterwards.
  if (FCharCase == ecUpperCase) Value = AnsiUpperCase(text);
  else if (FCharCase == ecLowerCase) Value = AnsiLowerCase(text);
  else if (!held) Value = std::move(converted);
  return true;
}

TcxCustomEditPropertiesValuesClass TcxCustomTextEditProperties::AssignedValuesClass() {
  return EditPropertiesValuesClassOf<TcxTextEditPropertiesValues>();
}

String TcxCustomTextEditProperties::ValidationErrorText(int Kind) {
  // Kind 1 is what CheckValueBounds asks for; other kinds go to the base class.
  if (Kind == 1) return GetLocalizedResString(cxLibraryStrings::cxSEditValueOutOfBounds);
  return TcxCustomEditProperties::ValidationErrorText(Kind);
}

TcxCustomEditViewDataClass TcxCustomTextEditProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxCustomTextEditViewData>();
}

TClass TcxCustomTextEditProperties::EditClass() { return TcxTextEdit::StaticClass(); }

TcxContainerViewInfoClass TcxCustomTextEditProperties::ViewInfoClass() {
  return ContainerViewInfoClassOf<TcxCustomTextEditViewInfo>();
}

bool TcxCustomTextEditProperties::EditValuesEqual(const Variant& V1, const Variant& V2) {
  // Two values are equal when they show the same text: under ecUpperCase, "abc" and "ABC" count as
  // equal.
  return ValueDisplayTextFor(V1, false) == ValueDisplayTextFor(V2, false);
}

bool TcxCustomTextEditProperties::IsEditValueValid(const Variant& Value) {
  // Null and non-string values pass without a check; only strings are held against the lookup
  // items.
  if (VarIsNull(Value) || !VarIsStr(Value)) return true;
  // AcceptsDisplayText may rewrite its argument, so it gets a copy and the rewritten text is
  // dropped.
  Variant copy = Value;
  return AcceptsDisplayText(copy, false);
}

String TcxCustomTextEditProperties::ValueDisplayTextFor(const Variant& Value, bool Flag) {
  String text;
  // When the provider formats for display, the value is turned into plain text and this class's
  // own formats are skipped.
  if (UsesProviderDisplayFormat()) {
    text = VarToStr(Value);
  } else {
    try {
      text = VarToStr(PrepareValueText(Value, !Flag && !EditingFormNeedsFocus()));
    } catch (...) {
      ConvertDisplayText(text);
      throw;
    }
  }
  // Runs after formatting, so the mask or the letter case covers the finished text, separators
  // included.
  ConvertDisplayText(text);
  return text;
}

Variant TcxCustomTextEditProperties::PrepareValueText(const Variant& Value, bool EditingForm) {
  Variant copy = Value;
  if (IsEditValueValid(copy)) {
    Variant display;
    ConvertToEditValue(copy, display, EditingForm);
    return display;
  }
  // A value that failed the check still gets a text, only without the number formats, so the
  // editor has something to show.
  if (VarHoldsDateTime(copy)) return Variant(DateTimeToStr(copy.AsDouble()));
  return Variant(VarToStr(copy));
}

void TcxCustomTextEditProperties::ConvertToEditValue(const Variant& Value, Variant& DisplayValue, bool EditingForm) {
  if (IsValueNumeric()) {
    // Null and empty text show as nothing; without this branch they would reach the number
    // formatting below.
    if (VarIsNull(Value) || (VarIsStr(Value) && VarToStr(Value).empty())) {
      DisplayValue = String();
      return;
    }
    // Strings are let through because FormatNumber can parse them; any other value that is not a
    // number raises the conversion error.
    if (!VarHoldsNumber(Value) && !VarIsStr(Value))
      throw EConvertError(GetLocalizedResString(cxLibraryStrings::cxSEditNumericValueConvertError));
    DisplayValue = FormatNumber(Value, EditingForm);
    return;
  }
  if (VarIsArray(Value)) {
    // One dimension is all a variant array has here.
    String text;
    EditValueToAnsiText(Value, text);
    DisplayValue = text;
    return;
  }
  String text;
  EditValueToAnsiText(Value, text);
  DisplayValue = text;
}

String TcxCustomTextEditProperties::FormatNumber(const Variant& Value, bool EditingForm) {
  // Outside editing only the display format matters; without one, the number is shown as its plain
  // text.
  if (!EditingForm) {
    String format = DisplayFormat();
    if (!format.empty()) return FormatFloat(format, Value.AsDouble());
    return VarToStr(Value);
  }
  bool currency = false, fromProvider = false;
  String format;
  ResolveEditFormat(currency, fromProvider, format, nullptr);
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  // Without a provider, 15 significant digits are used, the count a double carries reliably; more
  // would bring out binary rounding, such as 0.1 shown as 0.10000000000000001.
  int precision = provider ? provider->DefaultPrecision() : 15;
  double number = 0;
  if (currency) {
    // With two currency decimals, 12.5 becomes "12.50". Text that does not parse is returned as it
    // stands.
    if (ParseDecimal(VarToStr(Value), number)) return FixedNumberText(number, FormatSettings.CurrencyDecimals);
    return VarToStr(Value);
  }
  if (!format.empty()) return FormatFloat(format, Value.AsDouble());
  String text = VarToStr(Value);
  if (ParseDecimal(text, number)) {
    text = GeneralNumberText(number, precision);
    // GroupsDigits answers false unless overridden, so separators appear only in descendants that
    // ask for them.
    if (GroupsDigits(false)) text = RegroupDigits(text);
  }
  return text;
}

void TcxCustomTextEditProperties::ResolveEditFormat(bool& IsCurrency, bool& FromProvider, String& Format,
                                                    TcxCustomEdit* Edit) {
  IsCurrency = false;
  FromProvider = false;
  Format.clear();
  // An assigned edit format ends the search even when it is empty, which lets it suppress all the
  // fallbacks below.
  if (TextAssignedValues()->EditFormat()) {
    Format = FEditFormat;
    return;
  }
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  // An in-place editor leaves FromProvider false; a call without an editor is treated like a
  // standalone one.
  if ((!Edit || !Edit->IsInPlace()) && provider) FromProvider = provider->IsDisplayFormatDefined(false);
  if (provider) {
    String providerEdit = provider->DefaultEditFormat();
    if (!providerEdit.empty()) {
      // Returns before the last line of the method, so the provider's edit format applies even
      // when UseDisplayFormatWhenEditing is off.
      Format = providerEdit;
      return;
    }
  }
  // The display formats stand in for a missing edit format. The currency preference is asked for
  // only when none of them exists and the edfEditingFormat bit is absent.
  if (TextAssignedValues()->DisplayFormat()) {
    Format = FDisplayFormat;
  } else if (provider && !provider->DefaultDisplayFormat().empty()) {
    Format = provider->DefaultDisplayFormat();
  } else if (String own = DefaultDisplayFormat(); !own.empty()) {
    Format = own;
  } else if (provider && !(SupportsDisplayFormat() & edfEditingFormat)) {
    IsCurrency = provider->PrefersCurrencyFormat();
  }
  // Drops a borrowed display format unless the setting allows it, but leaves IsCurrency alone.
  // With "0.00" as display format and the setting off, FormatNumber falls back to general
  // notation, so 2.5 is edited as "2.5" and not "2.50".
  if (!FUseDisplayFormatWhenEditing) Format.clear();
}

String TcxCustomTextEditProperties::RegroupDigits(const String& Text) {
  const char thousands = FormatSettings.ThousandSeparator, decimal = FormatSettings.DecimalSeparator;
  std::size_t begin = 0, end = Text.size();
  while (begin < end && Text[begin] == ' ') ++begin;
  while (end > begin && Text[end - 1] == ' ') --end;
  String lead = Text.substr(0, begin), trail = Text.substr(end);
  // Outer spaces and the exponent are set aside and put back unchanged, so that only the mantissa
  // is regrouped.
  String number = Text.substr(begin, end - begin), exponent;
  if (std::size_t e = number.find_first_of("eE"); e != String::npos) {
    exponent = number.substr(e);
    number.erase(e);
  }
  // Old separators go first, which makes the result independent of earlier grouping: "12,34567" is
  // counted as "1234567".
  std::erase(number, thousands);
  std::size_t point = number.find(decimal);
  std::size_t stop = point == String::npos ? number.size() : point;
  // The integer digits run left from stop; a separator goes before every third while digits go on.
  std::size_t first = stop;
  while (first > 0 && number[first - 1] >= '0' && number[first - 1] <= '9') --first;
  String grouped;
  int count = 0;
  // Digits are added from the right. For "-1234567.89", stop is 8 and first is 1: 7, 6 and 5 are
  // placed, then a separator before 4, giving "1,234,567"; the sign and ".89" are joined on
  // afterwards. As the separator is added only when another digit follows, "123" gets none in
  // front.
  for (std::size_t i = stop; i > first; --i) {
    if (count > 0 && count % 3 == 0) grouped.insert(grouped.begin(), thousands);
    grouped.insert(grouped.begin(), number[i - 1]);
    ++count;
  }
  number = number.substr(0, first) + grouped + number.substr(stop);
  return lead + number + exponent + trail;
}

void TcxCustomTextEditProperties::CheckValueBounds(const Variant& DisplayValue, String& ErrorText, TcxCustomEdit* Edit,
                                                   bool& Error) {
  Variant value = DisplayValue;
  // With an editor, its own conversion supplies the value to test; without one, the display value
  // is tested as it is.
  if (Edit) Edit->ConvertDisplayToEditValue(DisplayValue, value, Edit->ShowsEditingState());
  if (!VarHoldsNumber(value) && !VarHoldsDateTime(value)) return;
  double number = 0;
  if (VarIsStr(value)) {
    // Text that is no number is not reported as out of bounds; the method leaves Error and
    // ErrorText unchanged.
    if (!ParseDecimal(VarToStr(value), number)) return;
  } else {
    number = value.AsDouble();
  }
  // Both bounds are inclusive: with 0 and 100, the value 100 passes and 100.01 fails.
  bool out = (IsBoundActive(0) && number < MinValue()) || (IsBoundActive(1) && number > MaxValue());
  if (!out) return;
  // Error is only raised here and never lowered, so an error the caller already set remains.
  Error = true;
  ErrorText = ValidationErrorText(1);
}

void TcxCustomTextEditProperties::ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, TcxCustomEdit* Edit,
                                                       bool& Error) {
  // The bounds check runs before the inherited validation, which therefore receives its Error and
  // ErrorText. IsValueNumeric is false in this class, so only numeric descendants get the check.
  if (IsValueNumeric() && HasValueBounds()) CheckValueBounds(DisplayValue, ErrorText, Edit, Error);
  TcxCustomEditProperties::ValidateDisplayValue(DisplayValue, ErrorText, Edit, Error);
}

// ---- TcxTextEditProperties ------------------------------------------------------------------------------

void TcxTextEditProperties::DeclareProperties(TPropTable& t) {
  using P = TcxTextEditProperties;
  t.Add("Alignment", &P::Alignment, &P::SetAlignment).Stored(&P::IsAlignmentStored);
  t.Add("AssignedValues", &P::TextAssignedValues, &P::SetTextAssignedValues);
  t.Add("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).SetDefault(true);
  t.Add("BeepOnError", &P::BeepOnError, &P::SetBeepOnError).SetDefault(false);
  // The declared defaults have to match the initial values of the fields: a property equal to its
  // default is left out when written, and on loading only the constructor sets it.
  t.Add("CharCase", &P::CharCase, &P::SetCharCase).SetDefault(ecNormal);
  t.Add("ClearKey", &P::ClearKey, &P::SetClearKey).SetDefault(0);
  t.Add("EchoMode", &P::EchoMode, &P::SetEchoMode).SetDefault(eemNormal);
  t.Add("HideSelection", &P::HideSelection, &P::SetHideSelection).SetDefault(true);
  t.Add("ImeMode", &P::ImeMode, &P::SetImeMode).SetDefault(imDontCare);
  t.Add("ImeName", &P::ImeName, &P::SetImeName);
  t.Add("IncrementalSearch", &P::IncrementalSearch, &P::SetIncrementalSearch).SetDefault(true);
  t.Add("LookupItems", &P::LookupItems, &P::SetLookupItems);
  t.Add("LookupItemsSorted", &P::LookupItemsSorted, &P::SetLookupItemsSorted).SetDefault(false);
  // Stored by its flag and not by comparison with a default, so that an assigned 0 stays distinct
  // from an unassigned length, which may come from the provider.
  t.Add("MaxLength", &P::MaxLength, &P::SetMaxLength).NoDefault().Stored(&P::MaxLengthStored);
  t.Add("OEMConvert", &P::OEMConvert, &P::SetOEMConvert).SetDefault(false);
  // Zero stands for no character chosen; ConvertDisplayText then masks with an asterisk.
  t.Add("PasswordChar", &P::PasswordChar, &P::SetPasswordChar).SetDefault(0);
  t.Add("ReadOnly", &P::ReadOnly, &P::SetReadOnly).NoDefault().Stored(&P::IsReadOnlyStored);
  t.Add("UseLeftAlignmentOnEditing", &P::UseLeftAlignmentOnEditing, &P::SetUseLeftAlignmentOnEditing)
      .NoDefault()
      .Stored(&P::IsUseLeftAlignmentOnEditingStored);
  t.Add("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).SetDefault(false);
  t.Add("OnChange", &P::OnChange);
  t.Add("OnEditValueChanged", &P::OnEditValueChanged);
  t.Add("OnNewLookupDisplayText", &P::OnNewLookupDisplayText);
  t.Add("OnValidate", &P::OnValidate);
}
