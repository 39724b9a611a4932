/*
 * Runs a numeric editor whose value can be typed or stepped with the arrow and page keys, the
 * mouse wheel or spin buttons. The properties object parses text, applies the bounds and keeps the
 * button collection in step with the spin button settings. The view data lays the buttons out and
 * the view info draws them. Each way of stepping ends in Spin, which works out the next value,
 * stores it in FSpinValue and then replaces the text. FTyping tells HandleDataChanged whether a
 * change of text came from typing; Value then reads either the typed text or FSpinValue.
 */
#include "ui/choice/SpinEdit.h"

#include <algorithm>
#include <cmath>

#include "platform/classes/FormatSettings.h"
#include "platform/classes/SysUtils.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "ui/controls/ControlServices.h"
#include "ui/controls/EditError.h"
#include "ui/controls/EditRepository.h"
#include "ui/controls/EditUtils.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/controls/VariantRoutines.h"
#include "ui/foundation/core/OSVersion.h"
#include "ui/foundation/core/ScopeGuards.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/themes/ThemeManager.h"

using namespace win;

namespace {

// Counts starts so that several users can share one registration: only the start that finds zero
// registers, and only the shutdown that returns to zero removes the filter helper.
int gSpinEditUnitStarts = 0;

constexpr unsigned kRepeatFirstDelay = 400;
constexpr unsigned kRepeatInterval = 100;

bool IsUpKind(TcxSpinButtonKind Kind) { return Kind == sbkUp || Kind == sbkFastUp; }
bool IsFastKind(TcxSpinButtonKind Kind) { return Kind == sbkFastDown || Kind == sbkFastUp; }

bool IsSpinKey(WORD Key) { return Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT; }

// Call it only for a key that IsSpinKey accepts: the default branch turns every key other than the
// three named ones into a fast step down, not just Page Down.
TcxSpinButtonKind KindOfKey(WORD Key) {
  switch (Key) {
    case VK_UP: return sbkUp;
    case VK_DOWN: return sbkDown;
    case VK_PRIOR: return sbkFastUp;
    default: return sbkFastDown;
  }
}

// Two ordinals are compared as 64-bit integers because a double holds whole numbers exactly only
// up to 2^53: 9007199254740992 and 9007199254740993 would compare equal as doubles. As soon as one
// side is not ordinal, both are compared as doubles.
bool Less(const Variant& A, const Variant& B) {
  if (VarIsOrdinal(A) && VarIsOrdinal(B)) return A.AsInt64() < B.AsInt64();
  return A.AsDouble() < B.AsDouble();
}

// Null, unassigned and the empty string all count as no text. A string of blanks does not, so
// callers that want blanks treated as empty must trim first, as AcceptsDisplayText does.
bool IsEmptyText(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V) || (VarIsStr(V) && VarToStr(V).empty()); }

}  // namespace

// ---- TcxSpinEditButtons -------------------------------------------------------------------------------

void TcxSpinEditButtons::DeclareProperties(TPropTable& t) {
  using B = TcxSpinEditButtons;
  t.Add("Position", &B::Position, &B::SetPosition).SetDefault(sbpVert);
  t.Add("ShowFastButtons", &B::ShowFastButtons, &B::SetShowFastButtons).SetDefault(false);
  t.Add("Visible", &B::Visible, &B::SetVisible).SetDefault(true);
}

TPersistent* TcxSpinEditButtons::GetOwner() { return FOwner; }

// The signal to the owner is what leads to the button collection being rebuilt, so each setter
// calls this only after a real change and after its field holds the new value.
void TcxSpinEditButtons::Changed() {
  if (FOwner) FOwner->SignalChanged();
}

void TcxSpinEditButtons::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxSpinEditButtons*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // The scope brackets the three setters, each of which may signal the owner by itself. A source
  // of another class never gets this far; the base decides what to do with it.
  TcxEditPropertiesUpdate update(FOwner);
  SetPosition(source->FPosition);
  SetShowFastButtons(source->FShowFastButtons);
  SetVisible(source->FVisible);
}

void TcxSpinEditButtons::SetPosition(TcxSpinEditButtonsPosition Value) {
  if (Value == FPosition) return;
  FPosition = Value;
  Changed();
}

void TcxSpinEditButtons::SetShowFastButtons(bool Value) {
  if (Value == FShowFastButtons) return;
  FShowFastButtons = Value;
  Changed();
}

void TcxSpinEditButtons::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Changed();
}

// ---- TcxSpinEditPropertiesValues ------------------------------------------------------------------------

void TcxSpinEditPropertiesValues::Assign(TPersistent* Source) {
  TcxTextEditPropertiesValues::Assign(Source);
  // The flag is copied only from a source that has one. Any other source leaves this object's
  // ValueType flag as it was, while the base part is still assigned.
  if (auto* source = dynamic_cast<TcxSpinEditPropertiesValues*>(Source)) SetValueType(source->FValueType);
}

void TcxSpinEditPropertiesValues::ClearAssignedFlags() {
  TcxTextEditPropertiesValues::ClearAssignedFlags();
  SetValueType(false);
}

// ---- TcxCustomSpinEditProperties ---------------------------------------------------------------------------

TcxCustomSpinEditProperties::TcxCustomSpinEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner,
                                  TcxCustomEditPropertiesClasses{EditButtonsClassOf<TcxEditButtons>(),
                                                                 EditPropertiesValuesClassOf<TcxSpinEditPropertiesValues>()}) {
  Buttons()->Add();
  Buttons()->Add();
  FSpinButtons = std::make_unique<TcxSpinEditButtons>(this);
}

TcxCustomSpinEditProperties::~TcxCustomSpinEditProperties() = default;

// A foreign source, or the object itself, goes straight to the base. Otherwise the provider and
// the value type are taken over before the base assigns the rest, because ValueType and Range
// depend on both. The ValueType flag is cleared first: if the source never had its type set, this
// object must go back to deriving it instead of keeping its own old choice.
void TcxCustomSpinEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomSpinEditProperties*>(Source);
  if (!source || source == this) {
    TcxCustomMaskEditProperties::Assign(Source);
    return;
  }
  TcxEditPropertiesUpdate update(this);
  AttachDefaultValuesProvider(source->DefaultValuesProvider());
  SpinAssignedValues()->SetValueType(false);
  if (source->SpinAssignedValues()->ValueType()) SetValueType(source->ValueType());
  TcxCustomMaskEditProperties::Assign(Source);
  FCanEdit = source->FCanEdit;
  FCircular = source->FCircular;
  FExceptionOnInvalidInput = source->FExceptionOnInvalidInput;
  FIncrement = source->FIncrement;
  FLargeIncrement = source->FLargeIncrement;
  FSpinButtons->Assign(source->FSpinButtons.get());
  FUseCtrlIncrement = source->FUseCtrlIncrement;
  OnGetValue = source->OnGetValue;
}

// A type set explicitly wins. Without one the data source decides: a provider whose type code is 0
// gives vtInt, any other code gives vtFloat, and so does having no provider. The result can
// therefore change when a provider is attached, with no call to SetValueType.
TcxSpinEditValueType TcxCustomSpinEditProperties::ValueType() {
  if (SpinAssignedValues()->ValueType()) return FValueType;
  if (IcxEditDefaultValuesProvider* provider = DefaultValuesProvider())
    return provider->DataTypeCode() == 0 ? vtInt : vtFloat;
  return vtFloat;
}

void TcxCustomSpinEditProperties::SetValueType(TcxSpinEditValueType Value) {
  // The flag is tested along with the value because setting the type that is already in effect
  // still matters. On new properties without a provider ValueType is vtFloat by derivation;
  // SetValueType(vtFloat) must still mark it as assigned, so that a provider attached later cannot
  // turn it into vtInt.
  if (SpinAssignedValues()->ValueType() && FValueType == Value) return;
  FValueType = Value;
  SpinAssignedValues()->SetValueType(true);
  SignalChanged();
}

// Built anew on each call from the current type and bounds, so there is no cached range to refresh
// when one of them changes. Both the assigned flags and the numbers are passed on, which lets a
// bound of 0 that was set be told from one that was not.
TcxSpinValueRange TcxCustomSpinEditProperties::Range() {
  return TcxSpinValueRange::FromBounds(ValueType(), AssignedValues()->MinValue(), MinValue(),
                                       AssignedValues()->MaxValue(), MaxValue(), BoundMode());
}

Variant TcxCustomSpinEditProperties::ConvertValue(const Variant& Value) {
  if (IsEmptyText(Value)) return Range().ToValueType(Variant(0LL));
  return Range().NormalizeValue(Value);
}

// Replaces Value by its checked form, so callers that need the original pass a copy, as
// IsEditValueValid does. Strings and numbers both go through their text and StrToValue; text that
// is refused gives false. Null, unassigned and the empty string skip the parsing and become zero
// in ConvertValue. Dates are let through, any other kind of variant is refused, and an exception
// on the way also counts as not valid.
bool TcxCustomSpinEditProperties::CheckEditValue(Variant& Value) {
  try {
    if (VarIsStr(Value) || VarIsNumeric(Value)) {
      const String text = VarToStr(Value);
      if (!text.empty()) {
        Variant parsed;
        if (!StrToValue(text, parsed)) return false;
        Value = parsed;
      }
    } else if (!VarIsNull(Value) && !VarIsEmpty(Value) && !VarHoldsDateTime(Value)) {
      return false;
    }
    Value = NormalizeValue(ConvertValue(Value));
    return true;
  } catch (const Exception&) {
    return false;
  }
}

String TcxCustomSpinEditProperties::ValueText(const Variant& Value) {
  if (VarIsOrdinal(Value)) return IntToStr(Value.AsInt64());
  return VarToStr(Value);
}

// A whole number with neither a display nor an edit format is turned into its digits here. As soon
// as one of the two formats is set, or the value is not ordinal, the base does the formatting.
void TcxCustomSpinEditProperties::ConvertToEditValue(const Variant& Value, Variant& DisplayValue, bool EditingForm) {
  if (VarIsOrdinal(Value) && DisplayFormat().empty() && EditFormat().empty()) {
    DisplayValue = Variant(IntToStr(Value.AsInt64()));
    return;
  }
  TcxCustomMaskEditProperties::ConvertToEditValue(Value, DisplayValue, EditingForm);
}

bool TcxCustomSpinEditProperties::IsEditValueValid(const Variant& Value) {
  Variant copy = Value;
  return CheckEditValue(copy);
}

bool TcxCustomSpinEditProperties::HasGetValueHandler() { return static_cast<bool>(OnGetValue); }

// Two handlers may run: this object's own, then that of the active properties when the editor uses
// a repository item. The second receives Value, ErrorText and Error as the first left them and can
// overrule it. The test against this keeps one handler from being called twice when both are the
// same object.
void TcxCustomSpinEditProperties::FireGetValue(TcxCustomEdit* Edit, const String& Text, Variant& Value,
                                               String& ErrorText, bool& Error) {
  if (OnGetValue) OnGetValue(Edit, Text, Value, ErrorText, Error);
  if (Edit && Edit->RepositoryItem())
    if (auto* active = dynamic_cast<TcxCustomSpinEditProperties*>(Edit->ActiveProperties());
        active && active != this && active->OnGetValue)
      active->OnGetValue(Edit, Text, Value, ErrorText, Error);
}

Variant TcxCustomSpinEditProperties::EmptyEditValue() { return Variant(ValueText(ClampValue(Range().ToValueType(Variant(0LL))))); }

// Gives 1 only while the editor is not focused, no display format was assigned here and the
// provider defines one. In all other cases, including while the user is editing, it gives 0.
int TcxCustomSpinEditProperties::EditValueSource(bool AFocused) {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  if (!AFocused && !TextAssignedValues()->DisplayFormat() && provider && provider->IsDisplayFormatDefined(true))
    return 1;
  return 0;
}

// Makes the button collection match the spin button settings before the base passes the change on:
// none when hidden, two normally, four with the fast buttons. With Visible and ShowFastButtons
// both true and two buttons present, two are added. FSpinButtons is tested for null because the
// constructor adds buttons before it creates that object; until then two are wanted.
void TcxCustomSpinEditProperties::NotifyPropertiesChanged() {
  {
    TcxEditPropertiesUpdate update(this);
    const int wanted = !FSpinButtons || FSpinButtons->Visible() ? (FSpinButtons && FSpinButtons->ShowFastButtons() ? 4 : 2) : 0;
    while (Buttons()->Count() < wanted) Buttons()->Add();
    while (Buttons()->Count() > wanted) Buttons()->Delete(0);
  }
  TcxCustomMaskEditProperties::NotifyPropertiesChanged();
}

TcxCustomEditPropertiesValuesClass TcxCustomSpinEditProperties::AssignedValuesClass() {
  return EditPropertiesValuesClassOf<TcxSpinEditPropertiesValues>();
}

TcxCustomEditViewDataClass TcxCustomSpinEditProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxSpinEditViewData>();
}

TClass TcxCustomSpinEditProperties::EditClass() { return TcxSpinEdit::StaticClass(); }

TcxContainerViewInfoClass TcxCustomSpinEditProperties::ViewInfoClass() {
  return ContainerViewInfoClassOf<TcxSpinEditViewInfo>();
}

// Blank text is accepted, and text that does not parse is refused. A number outside the bounds is
// not refused here: it is rewritten in its plain form and still accepted, so that
// ValidateDisplayValue can decide between pulling it in and reporting an error.
bool TcxCustomSpinEditProperties::AcceptsDisplayText(Variant& Value, bool EditingForm) {
  if (!TcxCustomMaskEditProperties::AcceptsDisplayText(Value, EditingForm)) return false;
  if (!ChecksTypedNumber()) return true;
  try {
    const String text = Trim(VarToStr(Value));
    if (text.empty()) return true;
    Variant parsed;
    if (!StrToValue(text, parsed)) return false;
    if (Less(parsed, EffectiveMinValue()) || Less(EffectiveMaxValue(), parsed)) Value = Variant(ValueText(parsed));
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// With effective bounds of 0 and 10 and 15 typed, the text becomes "10" and there is no error
// while ExceptionOnInvalidInput is off. With it on, the text stays "15", Error is set and the
// out-of-bounds message is given. If the user did not type, the stored value is read through
// SpinValue, so formatted text is not parsed again. The last call goes to TcxCustomEditProperties
// directly, past the mask editor's own validation.
void TcxCustomSpinEditProperties::ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, TcxCustomEdit* Edit,
                                                       bool& Error) {
  auto* spin = dynamic_cast<TcxCustomSpinEdit*>(Edit);
  Variant v;
  if (spin && spin->TypedText()) {
    // Text that is no number falls back to the last value: an error only when the input is to raise.
    Error = !spin->TextToValue(DisplayValue, false, ErrorText, v) && FExceptionOnInvalidInput;
  } else {
    v = spin ? spin->SpinValue() : Variant::Null();
  }
  if (!Error) {
    if (VarIsNull(v) || VarIsEmpty(v)) v = ClampValue(Range().ToValueType(Variant(0LL)));
    const Variant minimum = EffectiveMinValue(), maximum = EffectiveMaxValue();
    const bool outside = Less(v, minimum) || Less(maximum, v);
    if (!FExceptionOnInvalidInput) {
      if (Less(v, minimum))
        v = minimum;
      else if (Less(maximum, v))
        v = maximum;
    }
    DisplayValue = Variant(ValueText(v));
    if (FExceptionOnInvalidInput && outside) {
      Error = true;
      ErrorText = GetLocalizedResString(cxLibraryStrings::cxSEditValueOutOfBounds);
    }
  }
  TcxCustomEditProperties::ValidateDisplayValue(DisplayValue, ErrorText, Edit, Error);
}

// A zero has to be written only where the ancestor's increment is something else; if the ancestor
// is zero too, the inherited value is already right. Having no ancestor of this class counts as a
// difference, so the zero is written.
bool TcxCustomSpinEditProperties::AncestorIncrementNonZero(TFiler* Filer, bool Large) {
  auto* ancestor = dynamic_cast<TcxCustomSpinEditProperties*>(Filer->Ancestor());
  if (!ancestor) return true;
  return (Large ? ancestor->FLargeIncrement : ancestor->FIncrement) != 0;
}

void TcxCustomSpinEditProperties::DefineProperties(TFiler* Filer) {
  TcxCustomMaskEditProperties::DefineProperties(Filer);
  // A zero increment is never written as a number: the constructor's 1 and 10 would come back.
  Filer->DefineProperty(
      "ZeroIncrement", [this](TReader* Reader) { if (Reader->ReadBoolean()) FIncrement = 0; },
      [](TWriter* Writer) { Writer->WriteBoolean(true); }, FIncrement == 0 && AncestorIncrementNonZero(Filer, false));
  Filer->DefineProperty(
      "ZeroLargeIncrement", [this](TReader* Reader) { if (Reader->ReadBoolean()) FLargeIncrement = 0; },
      [](TWriter* Writer) { Writer->WriteBoolean(true); },
      FLargeIncrement == 0 && AncestorIncrementNonZero(Filer, true));
}

void TcxSpinEditProperties::DeclareProperties(TPropTable& t) {
  using P = TcxSpinEditProperties;
  t.Add("Alignment", &P::Alignment, &P::SetAlignment).Stored(&P::IsAlignmentStored);
  t.Add("AssignedValues", &P::SpinAssignedValues, &P::SetAssignedValues);
  t.Add("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).SetDefault(true);
  t.Add("BeepOnError", &P::BeepOnError, &P::SetBeepOnError).SetDefault(false);
  t.Add("CanEdit", &P::CanEdit, &P::SetCanEdit).SetDefault(true);
  t.Add("ClearKey", &P::ClearKey, &P::SetClearKey).SetDefault(0);
  t.Add("DisplayFormat", &P::DisplayFormat, &P::SetDisplayFormat);
  t.Add("EchoMode", &P::EchoMode, &P::SetEchoMode).SetDefault(eemNormal);
  t.Add("EditFormat", &P::EditFormat, &P::SetEditFormat);
  t.Add("ExceptionOnInvalidInput", &P::ExceptionOnInvalidInput, &P::SetExceptionOnInvalidInput).SetDefault(false);
  t.Add("HideSelection", &P::HideSelection, &P::SetHideSelection).SetDefault(true);
  t.Add("ImeMode", &P::ImeMode, &P::SetImeMode).SetDefault(imDontCare);
  t.Add("ImeName", &P::ImeName, &P::SetImeName);
  t.Add("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).SetDefault(false);
  t.Add("Increment", &P::Increment, &P::SetIncrement).Stored(&P::IncrementStored);
  t.Add("LargeIncrement", &P::LargeIncrement, &P::SetLargeIncrement).Stored(&P::LargeIncrementStored);
  t.Add("MaxValue", &P::MaxValue, &P::SetMaxValue).Stored(&P::IsMaxValueStored);
  t.Add("MinValue", &P::MinValue, &P::SetMinValue).Stored(&P::IsMinValueStored);
  t.Add("PasswordChar", &P::PasswordChar, &P::SetPasswordChar).SetDefault(0);
  t.Add("ReadOnly", &P::ReadOnly, &P::SetReadOnly).NoDefault().Stored(&P::IsReadOnlyStored);
  t.Add("SpinButtons", &P::SpinButtons, &P::SetSpinButtons);
  t.Add("UseCtrlIncrement", &P::UseCtrlIncrement, &P::SetUseCtrlIncrement).SetDefault(false);
  t.Add("UseDisplayFormatWhenEditing", &P::UseDisplayFormatWhenEditing, &P::SetUseDisplayFormatWhenEditing)
      .SetDefault(false);
  t.Add("UseLeftAlignmentOnEditing", &P::UseLeftAlignmentOnEditing, &P::SetUseLeftAlignmentOnEditing)
      .Stored(&P::IsUseLeftAlignmentOnEditingStored);
  t.Add("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).SetDefault(true);
  t.Add("ValueType", &P::ValueType, &P::SetValueType).Stored(&P::ValueTypeStored);
  t.Add("OnChange", &P::OnChange);
  t.Add("OnEditValueChanged", &P::OnEditValueChanged);
  t.Add("OnGetValue", &P::OnGetValue);
  t.Add("OnValidate", &P::OnValidate);
}

// ---- TcxSpinEditViewData ---------------------------------------------------------------------------------

int TcxSpinEditViewData::PressedKind() const {
  auto* spin = dynamic_cast<TcxCustomSpinEdit*>(Edit);
  return spin ? spin->PressedKind() : 0;
}

// PressedKind is the kind plus one, with 0 for none. Subtracting one gives the button's index, and
// for none gives -1, which matches no button.
bool TcxSpinEditViewData::ButtonHeldDown(TcxCustomEditViewInfo*, int AVisibleIndex) {
  return AVisibleIndex == PressedKind() - 1;
}

bool TcxSpinEditViewData::ButtonsArrangedVertically(int) {
  return SpinProperties()->SpinButtons()->Position() == sbpVert;
}

void TcxSpinEditViewData::CalculateButtonViewInfos(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                   int AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                                   bool AIsMouseEvent) {
  // Read before the base call, which may overwrite PressedButton. The states are calculated a
  // second time below, and that pass needs the button that was pressed before this mouse event,
  // not the base's result for places the buttons no longer have.
  const int pressedBefore = AIsMouseEvent ? AViewInfo->PressedButton : -1;
  TcxCustomTextEditViewData::CalculateButtonViewInfos(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* info = static_cast<TcxSpinEditViewInfo*>(AViewInfo);
  info->ButtonsPosition = SpinProperties()->SpinButtons()->Position();
  if (AViewInfo->ButtonCount() == 0) return;
  // The base placed each button on its own; the spin buttons are laid out together, and their states
  // follow the places they really have.
  PlaceSpinButtons(ACanvas, info, ABounds);
  AViewInfo->PressedButton = -1;
  AViewInfo->SelectedButton = -1;
  AViewInfo->IsButtonUnderPressedMouse = false;
  for (int i = 0; i < AViewInfo->ButtonCount(); ++i) {
    AViewInfo->Button(i)->FirstEdge = false;
    AViewInfo->Button(i)->LastEdge = false;
  }
  CalculateButtonStates(AViewInfo, P, AButton, AShift, pressedBefore);
  MarkEdgeButtons(AViewInfo);
}

// A skin takes precedence over the system theme: with a skin painter present the native drawing is
// off, even if the system theme is active.
bool TcxSpinEditViewData::UsesNativeSpinTheme() {
  TcxLookAndFeel* lookAndFeel = EditStyle()->LookAndFeel();
  return !lookAndFeel->SkinPainter() && IsNativeThemeActive(lookAndFeel->NativeStyle(), tciSpin);
}

int TcxSpinEditViewData::NativeSpinButtonHeight(TcxCanvas* ACanvas, TcxSpinEditViewInfo* AViewInfo) {
  TcxCanvas* canvas = ACanvas ? ACanvas : ScreenCanvasInstance();
  canvas->AssignFont(EditStyle()->DisplayFont());
  TRect client, content;
  ClientExtentWithButtons(ACanvas, AViewInfo, client);
  ContentExtent(ACanvas, content);
  return ContentMarginsTotal().cy + canvas->MeasureTextHeight("Zg") + (client.Top + client.Bottom) -
         (content.Top + content.Bottom) - 1;
}

// Gives the widths for a sideways layout: HW for a normal button, FW for a fast one, half as wide
// again. ArrowSize must already be set. With a skin minimum of 17 and an arrow of 4, HW is 8 + 4 =
// 12 and FW is 1 + 18 = 19. A native height of 21 gives HW 11 and, as MulDiv rounds, FW 17.
// Otherwise an arrow of 4 gives 13 and 20. The lower limit of 1 keeps the width positive for tiny
// arrows.
void TcxSpinEditViewData::SpinButtonWidths(TcxCanvas* ACanvas, TcxSpinEditViewInfo* AViewInfo, int& HW, int& FW) {
  const int a = AViewInfo->ArrowSize;
  if (TcxCustomLookAndFeelPainterClass skin = EditStyle()->LookAndFeel()->SkinPainter()) {
    const int least = skin->EditButtonMinSize().cy;
    HW = least / 2 + a;
    FW = (least & 1) + 3 * HW / 2;
    return;
  }
  if (AViewInfo->NativeSpin) {
    const int h = NativeSpinButtonHeight(ACanvas, AViewInfo);
    HW = std::max((h + 1) / 2, 1);
  } else {
    HW = std::max(4 * a - 3, 1);
  }
  FW = MulDiv(HW, 3, 2);
}

void TcxSpinEditViewData::CalculateButtonThemeParts(TcxEditButtonViewInfo* B) {
  if (!UsesNativeSpinTheme()) {
    TcxCustomTextEditViewData::CalculateButtonThemeParts(B);
    return;
  }
  const auto kind = static_cast<TcxSpinButtonKind>(B->ButtonIndex);
  // The fast buttons use the sideways parts even when the normal pair is stacked, since they stand
  // beside that pair at full height.
  const bool vertical = SpinProperties()->SpinButtons()->Position() == sbpVert && !IsFastKind(kind);
  static constexpr int kUpPart = 1, kDownPart = 2, kUpHorzPart = 3, kDownHorzPart = 4;
  if (vertical)
    B->Data.NativePart = kind == sbkUp ? kUpPart : kDownPart;
  else
    B->Data.NativePart = IsUpKind(kind) ? kUpHorzPart : kDownHorzPart;
  // By button state: disabled, normal, pressed, hot.
  static constexpr int kThemeStates[] = {4, 1, 3, 2};
  B->Data.NativeState = kThemeStates[B->Data.State];
  B->Data.BackgroundPartiallyTransparent =
      UxIsThemeBackgroundPartiallyTransparent(AcquireThemeHandle(tciSpin), B->Data.NativePart, B->Data.NativeState);
}

// Lays the buttons out from the right edge inwards, with right as the edge still free. The fast up
// button comes first, then the up and down pair stacked or side by side, then fast down. In the
// sbpHorzLeftRight position the two down buttons go to the left edge instead, and fast down is the
// outer one. The kinds serve directly as button indexes, so the order of the collection must match
// the enumeration.
void TcxSpinEditViewData::PlaceSpinButtons(TcxCanvas* ACanvas, TcxSpinEditViewInfo* AViewInfo, const TRect& ABounds) {
  const int count = AViewInfo->ButtonCount();
  AViewInfo->NativeSpin = UsesNativeSpinTheme();
  AViewInfo->DelimiterRect = TRect();
  // Themed buttons drawn by the system stand a pixel apart, and end a pixel above the bottom where
  // the older themes draw them a pixel too tall.
  const bool themedByTheSystem = AViewInfo->NativeSpin && !AViewInfo->HasCustomButtonDraw(0);
  const int delimiter = themedByTheSystem ? 1 : 0;
  TRect extent;
  ContentExtent(ACanvas, extent);
  TRect area(ABounds.Left + extent.Left, ABounds.Top + extent.Top, ABounds.Right - extent.Right,
             ABounds.Bottom - extent.Bottom);
  if (themedByTheSystem && !IsWindowsVistaOrLater) area.Bottom -= 1;
  if (area.Right <= area.Left || area.Bottom <= area.Top) return;
  const TcxSpinEditButtonsPosition position = AViewInfo->ButtonsPosition;
  const int w = EditButtonDefaultWidth(ACanvas, AViewInfo->Button(0));
  const int height = area.Bottom - area.Top;
  // Has to come before SpinButtonWidths, which works out both widths from ArrowSize.
  AViewInfo->ArrowSize = EditArrowSize(TSize(w + 2, height / 2 + 2), adUp).cy;
  int hw = 0, fw = 0;
  SpinButtonWidths(ACanvas, AViewInfo, hw, fw);
  auto place = [&](int Index, int Left, int Right, int Top, int Bottom, bool LeftSide) {
    // Skips a kind that has no button, so the layout below need not test for each one.
    if (Index >= count) return;
    TcxEditButtonViewInfo* b = AViewInfo->Button(Index);
    b->Bounds = TRect(Left, Top, Right, Bottom);
    b->VisibleBounds = TRect(std::max(Left, ABounds.Left), std::max(Top, ABounds.Top), std::min(Right, ABounds.Right),
                             std::min(Bottom, ABounds.Bottom));
    b->LeftAlignment = LeftSide;
    b->Width = Right - Left;
  };
  const bool fast = count == 4;
  int right = area.Right;
  if (fast) {
    place(sbkFastUp, right - fw, right, area.Top, area.Bottom, false);
    right -= fw;
  }
  if (position == sbpVert) {
    // The gap is taken off before halving so that it costs both buttons alike. With a height of 21
    // and a gap of 1, up gets rows 0 to 10, the gap is row 10 to 11 and down gets 11 to 21, ten
    // pixels each. With a height of 20 the odd pixel goes to the down button: 9 and 10.
    const int middle = area.Top + (height - delimiter) / 2;
    place(sbkUp, right - w, right, area.Top, middle, false);
    place(sbkDown, right - w, right, middle + delimiter, area.Bottom, false);
    if (delimiter) AViewInfo->DelimiterRect = TRect(right - w, middle, right, middle + delimiter);
    right -= w;
  } else {
    place(sbkUp, right - hw, right, area.Top, area.Bottom, false);
    right -= hw + delimiter;
    if (position == sbpHorzRight) {
      if (delimiter) AViewInfo->DelimiterRect = TRect(right, area.Top, right + delimiter, area.Bottom);
      place(sbkDown, right - hw, right, area.Top, area.Bottom, false);
      right -= hw;
    }
  }
  if (fast && position != sbpHorzLeftRight) place(sbkFastDown, right - fw, right, area.Top, area.Bottom, false);
  if (position == sbpHorzLeftRight) {
    int left = area.Left;
    if (fast) {
      place(sbkFastDown, left, left + fw, area.Top, area.Bottom, true);
      left += fw;
    }
    place(sbkDown, left, left + hw, area.Top, area.Bottom, true);
  }
  // The side indexes are worked out again because the side of a button depends on the position
  // chosen here. A side without buttons keeps -1, and a side with a single button gets the same
  // index in both fields.
  LeftSideLeftmostButtonIndex = LeftSideRightmostButtonIndex = -1;
  RightSideLeftmostButtonIndex = RightSideRightmostButtonIndex = -1;
  for (int i = 0; i < count; ++i) {
    const bool leftSide = AViewInfo->Button(i)->LeftAlignment;
    int& outer = leftSide ? LeftSideLeftmostButtonIndex : RightSideRightmostButtonIndex;
    int& inner = leftSide ? LeftSideRightmostButtonIndex : RightSideLeftmostButtonIndex;
    if (outer == -1) outer = i;
    inner = i;
  }
}

// ---- TcxSpinEditViewInfo ---------------------------------------------------------------------------------

void TcxSpinEditViewInfo::DrawArrowContent(TcxCanvas* ACanvas, TcxEditButtonViewInfo* B, const TRect& R, int Shift,
                                           TColor Color) {
  const auto kind = static_cast<TcxSpinButtonKind>(B->ButtonIndex);
  // Sideways is the starting point, and only the normal pair in the vertical position is turned up
  // and down; the fast buttons keep pointing left and right in every position. ArrowSize comes
  // from the layout; while it is still 0 a size is taken from the rectangle itself.
  TcxArrowPointing direction = IsUpKind(kind) ? adRight : adLeft;
  if (ButtonsPosition == sbpVert && (kind == sbkUp || kind == sbkDown)) direction = kind == sbkUp ? adUp : adDown;
  const int a = ArrowSize > 0 ? ArrowSize : EditArrowSize(TSize(R.Right - R.Left, R.Bottom - R.Top), direction).cy;
  DrawEditArrow(ACanvas, a, R, Color, Shift != 0, IsFastKind(kind) ? 2 : 1, direction);
}

TcxEditButtonGlyphKind TcxSpinEditViewInfo::SkinGlyphKind(TcxEditButtonViewInfo* B) {
  const bool up = IsUpKind(static_cast<TcxSpinButtonKind>(B->ButtonIndex));
  if (ButtonsPosition == sbpVert) return up ? bkSpinUp : bkSpinDown;
  return up ? bkSpinRight : bkSpinLeft;
}

void TcxSpinEditViewInfo::DrawEditButton(TcxCanvas* ACanvas, int Index) {
  TcxCustomTextEditViewInfo::DrawEditButton(ACanvas, Index);
  // The gap belongs to neither button, so nothing else would paint it. It is filled along with the
  // up button, which makes it happen once per pass over the buttons; an empty rectangle means
  // there is no gap.
  if (NativeSpin && Button(Index)->ButtonIndex == sbkUp && DelimiterRect.Right > DelimiterRect.Left)
    ACanvas->FillRectWithColor(DelimiterRect, BackgroundColor);
}

void TcxSpinEditViewInfo::DrawThemedButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* B, TRect& R,
                                                 TRect& Content, TColor& Brush, TColor& Text) {
  if (!NativeSpin) {
    TcxCustomTextEditViewInfo::DrawThemedButtonBorder(ACanvas, B, R, Content, Brush, Text);
    return;
  }
  // The theme's part is the whole button, its arrow included.
  Content = TRect();
}

void TcxSpinEditViewInfo::DrawThemedButton(TcxCanvas* ACanvas, TcxEditButtonViewInfo* B, const TRect& R) {
  if (!NativeSpin) {
    TcxCustomTextEditViewInfo::DrawThemedButton(ACanvas, B, R);
    return;
  }
  // What a partly transparent part leaves shows the editor, not what stood there before.
  if (B->Data.BackgroundPartiallyTransparent) ACanvas->FillRectWithColor(R, B->Data.BackgroundColor);
  UxDrawThemeBackground(AcquireThemeHandle(tciSpin), ACanvas->DeviceContext(), B->Data.NativePart,
                        B->Data.NativeState, R, nullptr);
}

void TcxSpinEditViewInfo::PartBounds(int Part, TRect& R) {
  if (Part == -1)
    R = BorderRect;
  else
    TcxCustomTextEditViewInfo::PartBounds(Part, R);
}

void TcxSpinEditViewInfo::ShiftBy(int DX, int DY) {
  TcxCustomTextEditViewInfo::ShiftBy(DX, DY);
  // The base knows nothing of this rectangle. Without this line the gap would be painted at its
  // old place after the view info has been moved.
  DelimiterRect = ShiftRect(DelimiterRect, DX, DY, true);
}

// ---- TcxCustomSpinEdit -------------------------------------------------------------------------------------

TcxCustomSpinEdit::TcxCustomSpinEdit(TComponent* AOwner)
    : TcxCustomSpinEdit(AOwner, TcxCustomEditClasses{TcxCustomSpinEditProperties::StaticClass(),
                                                     TcxCustomInnerTextEdit::StaticClass(),
                                                     EditDataBindingClassOf<TcxEditDataBinding>()}) {}

TcxCustomSpinEdit::TcxCustomSpinEdit(TComponent* AOwner, const TcxCustomEditClasses& Classes)
    : TcxCustomMaskEdit(AOwner, Classes) {
  Construct();
}

// The timer's callback holds a bare pointer to this editor, so the timer is destroyed first, while
// the editor is still whole.
TcxCustomSpinEdit::~TcxCustomSpinEdit() { FRepeatTimer.reset(); }

void TcxCustomSpinEdit::InitializeEditor() {
  TcxCustomMaskEdit::InitializeEditor();
  Construct();
}

void TcxCustomSpinEdit::Construct() {
  SetEditValueQuietly(Variant(0LL));
  FPressedKind = 0;
}

double TcxCustomSpinEdit::IncrementFor(TcxSpinButtonKind Kind) {
  TcxCustomSpinEditProperties* p = ActiveSpinProperties();
  return SpinIncrementFor(p->ValueType(), Kind, p->Increment(), p->LargeIncrement());
}

void TcxCustomSpinEdit::StoreSpinValue(const Variant& AValue) { FSpinValue = AValue; }

// While focused, typed text is parsed, but after a step FSpinValue is used, so nothing is lost by
// reading back a formatted or rounded text. Not focused, the edit value counts, either as a number
// or as text to parse. Whatever gives no number becomes the clamped zero. Parsing typed text here
// goes through ConvertDisplayToEditValue, so this call can throw when ExceptionOnInvalidInput is
// on.
Variant TcxCustomSpinEdit::Value() {
  TcxCustomSpinEditProperties* p = ActiveSpinProperties();
  const Variant zero = p->ClampValue(p->Range().ToValueType(Variant(0LL)));
  Variant v;
  if (IsFocused()) {
    if (FTypedText)
      ConvertDisplayToEditValue(Variant(CurrentText()), v, true);
    else
      v = FSpinValue;
    if (!VarIsNumeric(v)) v = zero;
  } else {
    const Variant stored = EditValue();
    if (VarIsNumeric(stored)) {
      v = stored;
    } else if (VarIsStr(stored) && !VarToStr(stored).empty()) {
      if (!p->StrToValue(VarToStr(stored), v)) v = zero;
    } else {
      v = zero;
    }
  }
  return p->NormalizeValue(v);
}

void TcxCustomSpinEdit::ValueToDisplayText(const Variant& AValue, String& Text) {
  Variant display;
  ActiveSpinProperties()->ConvertToEditValue(AValue, display, ShowsEditingState());
  Text = VarToStr(display);
}

// Anything that is not numeric, Null included, is ignored without an error, and so is a number
// that CheckEditValue refuses. The check works on a copy, which is then what gets set.
void TcxCustomSpinEdit::SetValue(const Variant& AValue) {
  if (!VarIsNumeric(AValue)) return;
  Variant v = AValue;
  if (!ActiveSpinProperties()->CheckEditValue(v)) return;
  SetEditValueChecked(v);
}

// Empty text succeeds and gives Null, or the clamped zero if the provider requires a value. Text
// that does not parse is offered to the OnGetValue handlers, whose result counts unless they
// report an error. If it is still invalid, the outcome depends on two switches: only with both
// Raise and ExceptionOnInvalidInput does it throw; otherwise AValue falls back to FSpinValue and
// the result is false. Without ExceptionOnInvalidInput the message is cleared as well.
bool TcxCustomSpinEdit::TextToValue(const Variant& DisplayValue, bool Raise, String& ErrorText, Variant& AValue) {
  TcxCustomSpinEditProperties* p = ActiveSpinProperties();
  if (IsEmptyText(DisplayValue)) {
    IcxEditDefaultValuesProvider* provider = p->DefaultValuesProvider();
    AValue = provider && provider->RequiresValue() ? p->ClampValue(p->Range().ToValueType(Variant(0LL)))
                                                   : Variant::Null();
    return true;
  }
  const String text = VarToStr(DisplayValue);
  bool valid = p->StrToValue(text, AValue);
  if (!valid && p->HasGetValueHandler()) {
    ErrorText.clear();
    bool error = false;
    Variant candidate;
    try {
      p->FireGetValue(this, text, candidate, ErrorText, error);
    } catch (const Exception& e) {
      // An exception from a handler passes through only if the caller asked for raising. Otherwise
      // its message becomes the error text, and AValue does not get the fallback value on this
      // path.
      if (Raise) throw;
      ErrorText = e.Message();
      return false;
    }
    AValue = candidate;
    valid = !error;
  }
  if (!valid) {
    if (ErrorText.empty()) ErrorText = GetLocalizedResString(cxLibraryStrings::cxSSpinEditInvalidNumericValue);
    if (!p->ExceptionOnInvalidInput()) ErrorText.clear();
    if (Raise && p->ExceptionOnInvalidInput()) throw EcxEditError(ErrorText);
    AValue = FSpinValue;
  }
  AValue = p->NormalizeValue(AValue);
  return valid;
}

bool TcxCustomSpinEdit::NewSpinValue(TcxSpinButtonKind Kind, Variant& AValue) {
  TcxCustomSpinEditProperties* p = ActiveSpinProperties();
  // Both step sizes are taken from the up kinds whatever Kind is; the range picks the size and the
  // direction from Kind.
  return p->Range().NewSpinValue(Value(), Kind, IncrementFor(sbkUp), IncrementFor(sbkFastUp), AValue);
}

// Returns true only if the visible text changed. A step that ends in the same text, for instance
// at a bound, neither marks the editor modified nor posts. Change events stay locked for the whole
// step, and the catch block releases the lock before passing the exception on, as a lock left
// behind would silence the editor.
bool TcxCustomSpinEdit::Spin(TcxSpinButtonKind Kind) {
  bool changed = false;
  LockChangeEvents(true);
  try {
    Variant v;
    if (RequestEditing() && NewSpinValue(Kind, v)) {
      const String before = CurrentText();
      String text;
      ValueToDisplayText(v, text);
      // Stored before the text is replaced, because code that runs during that change may ask for
      // Value and must find the new number there.
      StoreSpinValue(v);
      {
        TcxEditUserActionScope userAction(this, false);
        SetInnerEditValue(Variant(text));
      }
      changed = before != CurrentText();
      if (changed) {
        MarkModified(true);
        // The caret goes behind the last character. The position counts characters while the
        // string holds UTF-8 bytes, hence the conversion.
        SetSelStart(Utf8Count(CurrentText()));
        if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEnteredValue(true)) {
          PostEditValue(false);
          RefreshDisplayText();
        }
      }
    }
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
  return changed;
}

// With a handler for OnGetValue any character may be meaningful, so all are let through as long as
// editing is allowed. Otherwise control characters, the extra keys, numeric characters and the
// exponent letter pass. Without CanEdit, printable characters and backspace are refused, while
// other control characters still reach the editor.
bool TcxCustomSpinEdit::IsKeyAcceptable(TChar Ch) {
  TcxCustomSpinEditProperties* p = ActiveSpinProperties();
  if (p->CanEdit() && p->HasGetValueHandler()) return true;
  bool acceptable = Ch < 32 || (Ch < 256 && p->ExtraKeys().test(Ch));
  if (!acceptable && Ch < 128)
    acceptable = IsNumericChar(static_cast<char>(Ch), p->ValueType() == vtFloat ? 2 : 0) || Ch == 'e' || Ch == 'E';
  if (acceptable && !p->CanEdit() && (Ch >= 32 || Ch == 8 || Ch == '.')) return false;
  return acceptable;
}

void TcxCustomSpinEdit::EditKeyPress(TChar& Key) {
  // Both the point and the comma stand for the decimal separator in force, so the numeric keypad
  // works in any locale: where the separator is a comma, "1.5" is entered as "1,5". This must come
  // before the acceptance test, which judges the replaced character.
  if (Key == '.' || Key == ',') Key = static_cast<TChar>(static_cast<unsigned char>(FormatSettings.DecimalSeparator));
  if ((Key >= 32 || Key == 8) && !IsKeyAcceptable(Key)) {
    Key = 0;
    MessageBeep(0);
    return;
  }
  if (Key >= 32 || Key == 8) FTyping = true;
  TcxCustomMaskEdit::EditKeyPress(Key);
}

void TcxCustomSpinEdit::EditKeyDown(WORD& Key, TShiftState Shift) {
  // Cleared first so that a step is never taken for typing. Keys that do not step set it again,
  // since some of them, Delete for one, change the text without a key press following. Escape is
  // left out: the text it brings back was not typed.
  FTyping = false;
  TcxCustomSpinEditProperties* p = ActiveSpinProperties();
  const bool spinKey = IsSpinKey(Key) && (!p->UseCtrlIncrement() || Shift.Contains(ssCtrl));
  if (!spinKey) {
    StopSpinning();
    if (Key != VK_ESCAPE) FTyping = true;
    if (!p->CanEdit() && TcxCustomMaskEdit::IsValueChangingKey(Key, Shift)) {
      // The key is swallowed when editing is off, but the notification still goes out, so handlers
      // see it all the same.
      FireKeyDownNotification(Key, Shift);
      Key = 0;
      return;
    }
    TcxCustomMaskEdit::EditKeyDown(Key, Shift);
    return;
  }
  if (!Modified() && !RequestEditing()) return;
  const TcxSpinButtonKind kind = KindOfKey(Key);
  SetPressedKind(kind + 1);
  // Stepping by key takes over from a mouse button still held; keeping the capture would leave
  // both at work.
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  Spin(kind);
  Key = 0;
}

void TcxCustomSpinEdit::EditKeyUp(WORD& Key, TShiftState Shift) {
  FTyping = false;
  TcxCustomMaskEdit::EditKeyUp(Key, Shift);
  if (IsSpinKey(Key)) StopSpinning();
}

bool TcxCustomSpinEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, POINT MousePos) {
  if (TcxCustomEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!AcceptsMouseWheel(Shift)) return false;
  // Only the sign of the delta counts: 120 and 240 both step once per message.
  Spin(WheelDelta > 0 ? sbkUp : sbkDown);
  return true;
}

// The state at the cursor is refreshed unless the mouse is already captured, since PressedButton
// is read from it. A nonzero FPressedKind means a key is stepping, and the press is then left
// alone. Otherwise the first step is taken at once and the timer is started afterwards, so a short
// click gives one step.
void TcxCustomSpinEdit::EditButtonPressed(int Index) {
  TcxCustomMaskEdit::EditButtonPressed(Index);
  if (!(HandleAllocated() && GetCapture() == Handle())) RefreshStateAtCursor(false);
  if (FPressedKind != 0) return;
  const int pressed = EditViewInfo()->PressedButton;
  if (pressed < 0) {
    StopSpinning();
    return;
  }
  Spin(static_cast<TcxSpinButtonKind>(pressed));
  StartRepeatTimer();
}

void TcxCustomSpinEdit::StartRepeatTimer() {
  // Nothing would change in a read-only editor or one without data, so no timer is started.
  // Assigning a new timer below also ends one that was still running.
  if (ActiveProperties()->ReadOnly() || !DataBinding()->HasData()) return;
  FRepeatTimer = std::make_unique<TcxTimer>(nullptr);
  FRepeatTimer->SetInterval(kRepeatFirstDelay);
  FRepeatTimer->SetOnTimer([this](TObject*) { RepeatTick(); });
  FRepeatTimer->SetEnabled(true);
}

void TcxCustomSpinEdit::RepeatTick() {
  if (!FRepeatTimer) return;
  // 400 ms before the first repeat, then 100 ms, with no further acceleration.
  if (FRepeatTimer->Interval() != kRepeatInterval) FRepeatTimer->SetInterval(kRepeatInterval);
  // Read anew on each tick, so the repeat follows the button that is pressed now. With none
  // pressed the tick does nothing.
  const int pressed = EditViewInfo()->PressedButton;
  if (pressed >= 0) Spin(static_cast<TcxSpinButtonKind>(pressed));
}

// Ends stepping by mouse and by key alike, and may be called when nothing is running. The timer
// goes first, so that no further tick can step while the pressed look and the capture are being
// undone.
void TcxCustomSpinEdit::StopSpinning() {
  FRepeatTimer.reset();
  SetHeldButtonIndex(-1);
  TcxCustomEditViewInfo* info = EditViewInfo();
  for (int i = 0; i < std::min(info->ButtonCount(), 2); ++i)
    if (info->Button(i)->Data.State == ebsPressed) info->Button(i)->Data.State = ebsNormal;
  SetPressedKind(0);
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
}

void TcxCustomSpinEdit::SetPressedKind(int Value) {
  // With the buttons hidden there is nothing to show as pressed, so FPressedKind stays 0 while the
  // keys still step the value.
  if (ActiveProperties()->Buttons()->Count() == 0 || Value == FPressedKind) return;
  FPressedKind = Value;
  RefreshStateAtCursor(false);
  Invalidate();
}

void TcxCustomSpinEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxCustomMaskEdit::MouseDown(Button, Shift, X, Y);
  if (ButtonIndexAtPoint(TPoint(X, Y)) == -1) StopSpinning();
}

void TcxCustomSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  StopSpinning();
  TcxCustomMaskEdit::MouseUp(Button, Shift, X, Y);
}

bool TcxCustomSpinEdit::FocusChanged() {
  StopSpinning();
  return TcxCustomMaskEdit::FocusChanged();
}

TcxContainerStyleValues TcxCustomSpinEdit::HiddenStyleValues() {
  TcxContainerStyleValues values = TcxCustomMaskEdit::HiddenStyleValues();
  // The three button styles are taken out of the hidden set because this editor has buttons for
  // them to act on.
  values.Exclude(svButtonStyle);
  values.Exclude(svButtonTransparency);
  values.Exclude(svGradientButtons);
  return values;
}

void TcxCustomSpinEdit::HandleDataChanged() {
  // Taken over before the base runs, so that code it calls already sees in FTypedText where the
  // new text came from. FTyping is cleared afterwards: the next change counts as typed only if a
  // key or clipboard action sets it again.
  FTypedText = FTyping;
  TcxCustomMaskEdit::HandleDataChanged();
  FTyping = false;
}

void TcxCustomSpinEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomMaskEdit::PropertiesChanged(Sender);
  // Runs after the base, when the new bounds are in force. A value being edited is then pulled to
  // the nearer bound: if 50 was entered and the maximum drops to 20, ClampToBounds sets 20.
  if (DataBinding() && !DataBinding()->CanLeaveEditor() && Modified()) ClampToBounds();
}

void TcxCustomSpinEdit::ClampToBounds() {
  TcxCustomSpinEditProperties* p = ActiveSpinProperties();
  const Variant v = Value();
  if (Less(v, p->EffectiveMinValue()))
    SetValue(p->EffectiveMinValue());
  else if (Less(p->EffectiveMaxValue(), v))
    SetValue(p->EffectiveMaxValue());
}

// Brings FSpinValue in line with the edit value before the base rebuilds the text, so both
// describe the same number. An edit value that fails the check is replaced by the clamped zero in
// FSpinValue only; the edit value itself is not touched here.
void TcxCustomSpinEdit::RefreshDisplayText() {
  TcxCustomSpinEditProperties* p = ActiveSpinProperties();
  Variant v = EditValue();
  if (p->CheckEditValue(v))
    StoreSpinValue(p->ConvertValue(v));
  else
    StoreSpinValue(p->ClampValue(p->Range().ToValueType(Variant(0LL))));
  TcxCustomMaskEdit::RefreshDisplayText();
}

void TcxCustomSpinEdit::RefreshValueFromDisplay() {
  TcxCustomMaskEdit::RefreshValueFromDisplay();
  // Must follow the base call, which is what sets the edit value from the text; before it, the old
  // value would be stored.
  StoreSpinValue(EditValue());
}

void TcxCustomSpinEdit::ConvertDisplayToEditValue(const Variant& Display, Variant& AValue, bool) {
  String error;
  // Always asks for raising, so a caller must expect an exception for invalid text when
  // ExceptionOnInvalidInput is on. The error text is dropped because the exception carries it.
  TextToValue(Display, true, error, AValue);
}

template <class Body>
void TcxCustomSpinEdit::AsTyping(Body BodyStep) {
  if (IsFocused() && !ActiveSpinProperties()->CanEdit()) return;
  TcxFlagScope typing(FTyping, true);
  BodyStep();
}

void TcxCustomSpinEdit::CutSelectedText() {
  AsTyping([this] { TcxCustomMaskEdit::CutSelectedText(); });
}

void TcxCustomSpinEdit::PasteText() {
  AsTyping([this] { TcxCustomMaskEdit::PasteText(); });
}

void TcxCustomSpinEdit::DeleteSelectedText() {
  AsTyping([this] { TcxCustomMaskEdit::DeleteSelectedText(); });
}

bool TcxCustomSpinEdit::ApplyState(const TPoint& Point, int Button, TShiftState Shift, bool MouseEvent) {
  const bool result = TcxCustomMaskEdit::ApplyState(Point, Button, Shift, MouseEvent);
  TcxCustomEditViewInfo* info = EditViewInfo();
  // A timer left running with no button pressed or held, by mouse or by key, is stopped here.
  if (info->ButtonCount() > 0 && info->PressedButton == -1 && HeldButtonIndex() == -1 && FPressedKind == 0 &&
      FRepeatTimer)
    StopSpinning();
  return result;
}

// ---- TcxSpinEdit -------------------------------------------------------------------------------------------

TcxSpinEdit::TcxSpinEdit(TComponent* AOwner)
    : TcxCustomSpinEdit(AOwner, TcxCustomEditClasses{TcxSpinEditProperties::StaticClass(),
                                                     TcxCustomInnerTextEdit::StaticClass(),
                                                     EditDataBindingClassOf<TcxEditDataBinding>()}) {}

bool TcxSpinEdit::ValueStored() {
  const Variant v = Value();
  // Zero need not be stored, since Construct starts each editor at 0.
  return !(VarIsNumeric(v) && v.AsDouble() == 0);
}

void TcxSpinEdit::DeclareProperties(TPropTable& t) {
  using E = TcxSpinEdit;
  // A text editor's table with the value in place of the text.
  DeclarePublishedTextEditor<E>(t);
  t.Remove("Text");
  t.Add("Value", &E::Value, &E::SetValue).Stored(&E::ValueStored);
}

// ---- TcxFilterSpinEditHelper ---------------------------------------------------------------------------------

TcxFilterOperatorSet TcxFilterSpinEditHelper::SupportedFilterOperators(TcxCustomEditProperties*, TcxValueTypeClass,
                                                                       bool Extended) const {
  // The set is a bit mask with one bit for each operator code. The plain set has eight codes;
  // Extended adds the four from 11 to 14.
  TcxFilterOperatorSet set = 0;
  for (int code : {1, 2, 3, 4, 5, 6, 9, 10}) set |= FilterOperatorBit(code);
  if (Extended)
    for (int code = 11; code <= 14; ++code) set |= FilterOperatorBit(code);
  return set;
}

void TcxFilterSpinEditHelper::PrepareFilterProperties(TcxCustomEditProperties* Properties,
                                                      TcxCustomEditProperties* SourceProperties,
                                                      bool KeepButtons) const {
  TcxFilterMaskEditHelper::PrepareFilterProperties(Properties, SourceProperties, KeepButtons);
  // Comes after the base so that it overrides whatever CanEdit was left as: a filter value must be
  // typable even if the source editor can only be stepped.
  if (auto* spin = dynamic_cast<TcxCustomSpinEditProperties*>(Properties)) spin->SetCanEdit(true);
}

// ---- registration ------------------------------------------------------------------------------------------

void SpinEditUnitStartup() {
  if (gSpinEditUnitStarts++ > 0) return;
  RegisterClassesOf<TcxSpinEdit>();
  EditPropertiesClassRegistry()->AddClass(TcxSpinEditProperties::StaticClass(),
                                          GetLocalizedResString(cxLibraryStrings::scxSEditRepositorySpinItem));
  FilterEditsControllerInstance()->AddHelper(TcxSpinEditProperties::StaticClass(),
                                             FilterEditHelperClass<TcxFilterSpinEditHelper>());
}

void SpinEditUnitShutdown() {
  // A shutdown without a start is ignored, so the counter cannot go below zero. After two starts
  // the first shutdown only lowers it to 1, and the second removes the helper.
  if (gSpinEditUnitStarts == 0 || --gSpinEditUnitStarts > 0) return;
  FilterEditsControllerInstance()->RemoveHelper(TcxSpinEditProperties::StaticClass(),
                                                FilterEditHelperClass<TcxFilterSpinEditHelper>());
}
