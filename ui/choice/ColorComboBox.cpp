/*
 * Implements a combo box whose value is a colour, with its properties, list drawing, lookup and
 * filter support. The properties keep three lists: custom colours are copied into the main list,
 * and recently used (MRU) colours are shown above it. An item index therefore counts the MRU
 * entries first and the main list after them, and the list box, the lookup data and the editor all
 * share that numbering. A value becomes a colour and a text in ResolveColorValue, which painting,
 * comparing and ColorValue go through. Whatever changes the MRU list shifts the indexes, so the
 * current item has to be set again afterwards.
 */
#include "ui/choice/ColorComboBox.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/classes/StdCtrls.h"
#include "platform/classes/SysUtils.h"
#include "platform/win/Window.h"
#include "ui/choice/ExtEditStrings.h"
#include "ui/choice/ExtEditUtils.h"
#include "ui/controls/EditRepository.h"
#include "ui/foundation/core/ScopeGuards.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

namespace {

// Counts startups so that only the first one registers and only the matching last shutdown removes
// the registration.
int gColorComboBoxUnitStarts = 0;

// The colour a value names: the integer it holds, or the colour its text reads as.
bool ValueToColor(const Variant& Value, TColor& AColor) {
  // Null and empty values return false with AColor untouched, so a caller must look at the result
  // before using the colour.
  if (VarIsNull(Value) || VarIsEmpty(Value)) return false;
  return TextToColor(VarToStr(Value), AColor);
}

// The ellipsis button that opens the colour dialog.
constexpr int kDialogButton = 1;

}  // namespace

// ---- TcxCustomColorComboBoxProperties ----------------------------------------------------------------

TcxCustomColorComboBoxProperties::TcxCustomColorComboBoxProperties(TPersistent* AOwner)
    : TcxCustomColorComboBoxProperties(AOwner, TcxCustomEditPropertiesClasses{
                                                   EditButtonsClassOf<TcxEditButtons>(),
                                                   EditPropertiesValuesClassOf<TcxTextEditPropertiesValues>()}) {}

TcxCustomColorComboBoxProperties::TcxCustomColorComboBoxProperties(TPersistent* AOwner,
                                                                   const TcxCustomEditPropertiesClasses& Classes)
    : TcxCustomComboBoxProperties(AOwner, Classes) {
  // Both constructors end up here, since the one above delegates to this one; Construct therefore
  // runs once for each object.
  Construct();
}

// Wires the three lists together. A change in the main or MRU list signals the properties
// directly, while a change in the custom colours is first copied into the main list by
// SyncCustomColors. The lists have to exist before SetPrepareList, because that call can go on to
// fill them.
void TcxCustomColorComboBoxProperties::Construct() {
  FColorList = std::make_unique<TcxColorComboBoxItems>(this);
  FCustomColors = std::make_unique<TcxColorComboBoxItems>(this);
  FRecentColorList = std::make_unique<TcxColorComboBoxItems>(this);
  FColorList->OnOwnerChanged = [this] { SignalChanged(); };
  FRecentColorList->OnOwnerChanged = [this] { SignalChanged(); };
  FCustomColors->OnChange = [this](TObject*) { SyncCustomColors(); };
  FDefaultDescription = GetLocalizedResString(cxSColorComboBoxDefaultDescription);
  SetDropDownListStyle(lsFixedList);
  SetPrepareList(cxplVintor);
  // Button 1 is the colour dialog's ellipsis, hidden until AllowSelectColor shows it.
  TcxEditButton* ellipsis = Buttons()->AddButton();
  MoveGlyphToButton(kDialogButton);
  ellipsis->SetKind(TcxEditButtonKind::bkEllipsis);
  ellipsis->SetDefault(false);
  ellipsis->SetVisible(false);
}

// The lists are members and are destroyed after this body has run. With the handlers cleared, a
// change reported during their teardown can't call into an object that is already going away.
TcxCustomColorComboBoxProperties::~TcxCustomColorComboBoxProperties() {
  // The lists' handlers point back here.
  FCustomColors->OnChange = nullptr;
  FColorList->OnOwnerChanged = nullptr;
  FRecentColorList->OnOwnerChanged = nullptr;
}

void TcxCustomColorComboBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomColorComboBoxProperties*>(Source);
  // A source of another type, or this object itself, has no colour settings to copy, so the base
  // class alone decides what to do with it.
  if (!source || source == this) {
    TcxCustomComboBoxProperties::Assign(Source);
    return;
  }
  TcxEditPropertiesUpdate update(this);
  TcxCustomComboBoxProperties::Assign(Source);
  SetColorBoxWidth(source->FColorBoxWidth);
  SetColorBoxAlign(source->FColorBoxAlign);
  SetColorBoxFrameColor(source->FColorBoxFrameColor);
  SetColorDialogType(source->FColorDialogType);
  SetDefaultColor(source->FDefaultColor);
  SetDefaultDescription(source->FDefaultDescription);
  SetDefaultColorStyle(source->FDefaultColorStyle);
  SetShowDescriptions(source->FShowDescriptions);
  SetAllowSelectColor(source->FAllowSelectColor);
  SetColorComboStyle(source->FColorComboStyle);
  SetMaxMRUColors(source->FMaxMRUColors);
  SetNamingConvention(source->FNamingConvention);
  SetPrepareList(source->FPrepareList);
  SetColorValueFormat(source->FColorValueFormat);
  // The setters above have already run, so events they raised went to the old handlers.
  // ColorListLoaded is not copied: it ties these properties to their own editor, and taking the
  // source's would reset the wrong one.
  OnAddedMRUColor = source->OnAddedMRUColor;
  OnDeletedMRUColor = source->OnDeletedMRUColor;
  OnGetDefaultColor = source->OnGetDefaultColor;
  OnNamingConvention = source->OnNamingConvention;
  OnSelectCustomColor = source->OnSelectCustomColor;
  // The lists come last because SetPrepareList may have refilled the main list and dropped MRU
  // entries. Custom colours go first, since assigning them can trigger SyncCustomColors, which
  // edits the main list; the next assignment then replaces that list with the source's.
  FCustomColors->Assign(source->FCustomColors.get());
  FColorList->Assign(source->FColorList.get());
  FRecentColorList->Assign(source->FRecentColorList.get());
}

void TcxCustomColorComboBoxProperties::AssignItemsFrom(TcxCustomEditProperties* Source) {
  // Copies this object's lists into the given colour-combo properties.
  auto* target = dynamic_cast<TcxCustomColorComboBoxProperties*>(Source);
  // The parameter is the receiver here, whatever its name suggests. Properties of another kind are
  // left alone.
  if (!target) return;
  target->FColorList->Assign(FColorList.get());
  target->FRecentColorList->Assign(FRecentColorList.get());
}

void TcxCustomColorComboBoxProperties::DefineProperties(TFiler* Filer) {
  TcxCustomComboBoxProperties::DefineProperties(Filer);
  // Older descriptions kept the custom colours as "Items" and a prepared-list note; read only.
  Filer->DefineProperty(
      "Items", [this](TReader* Reader) { Reader->ReadCollection(FCustomColors.get()); }, nullptr, false);
  // The string is read and thrown away, which keeps the reader in step with the stream. With no
  // writer given, the entry is not written back.
  Filer->DefineProperty("PrepareInfo", [](TReader* Reader) { Reader->ReadString(); }, nullptr, false);
}

// Shows or hides the dialog button and moves the custom glyph to it, or back to button 0 when the
// dialog is switched off. PropertiesChanged in the editor then picks the button kind that suits
// the glyph.
void TcxCustomColorComboBoxProperties::SetAllowSelectColor(bool Value) {
  if (Value == FAllowSelectColor) return;
  TcxEditPropertiesUpdate update(this);
  FAllowSelectColor = Value;
  Buttons()->ButtonAt(kDialogButton)->SetVisible(Value);
  MoveGlyphToButton(Value ? kDialogButton : 0);
  SignalChanged();
}

void TcxCustomColorComboBoxProperties::SetMaxMRUColors(int Value) {
  // Values outside the range are pulled in: 300 becomes 255 and -5 becomes 0, which switches the
  // MRU list off.
  Value = std::clamp(Value, 0, 255);
  if (Value == FMaxMRUColors) return;
  const bool lowered = Value < FMaxMRUColors;
  // The field must be set before trimming, because TrimMRUColors reads it. Going from 10 to 3 with
  // a full list deletes the entries 9 down to 3; raising the limit deletes nothing.
  FMaxMRUColors = Value;
  if (lowered) TrimMRUColors();
}

// Switching the set keeps the custom colours, and keeps those MRU entries whose colour the new
// main list still has. A direct call to PrepareColorList loads a set without changing
// FPrepareList.
void TcxCustomColorComboBoxProperties::SetPrepareList(TcxColorPrepareList Value) {
  if (Value == FPrepareList) return;
  FPrepareList = Value;
  PrepareColorList(Value, true, true);
}

// Compares with the text of the current language. A description nobody changed is not stored, so a
// loaded object keeps the localized text that Construct gave it.
bool TcxCustomColorComboBoxProperties::DefaultDescriptionStored() const {
  return FDefaultDescription != GetLocalizedResString(cxSColorComboBoxDefaultDescription);
}

// ---- MRU ----------------------------------------------------------------------------------------------

int TcxCustomColorComboBoxProperties::AddMRUColor(TColor AColor) {
  // Returns 0 when nothing changed, 1 when a known colour moved to the front and 2 when a new one
  // was put in. UpdateMRUColor in the editor relies on 1 and 2 to know that the item indexes have
  // shifted.
  if (FMaxMRUColors == 0) return 0;
  const int i = FRecentColorList->IndexOfColor(AColor);
  if (i == 0) return 0;
  if (i > 0) {
    FRecentColorList->MoveColor(i, 0);
    if (OnAddedMRUColor) OnAddedMRUColor(this);
    return 1;
  }
  // Only a colour from the main list may become recent, and it takes its description from there. A
  // new custom colour must therefore reach the main list before this is called.
  TcxColorComboBoxItem* listed = FColorList->FindColorItem(AColor);
  if (!listed) return 0;
  {
    TcxEditPropertiesUpdate update(this);
    FRecentColorList->InsertColor(0, AColor, listed->Description());
    // With a limit of 10 and 10 entries, the insert makes 11 and this removes index 10, the one
    // used longest ago. Its deletion is reported before the addition.
    TrimMRUColors();
  }
  // Raised after the update scope has closed, so a handler sees the list already trimmed.
  if (OnAddedMRUColor) OnAddedMRUColor(this);
  return 2;
}

// Returns 3 when an entry was removed and 0 otherwise. The colour must be in the main list as well
// as in the MRU list, or nothing happens.
int TcxCustomColorComboBoxProperties::DeleteMRUColor(TColor AColor) {
  if (FColorList->IndexOfColor(AColor) < 0) return 0;
  const int i = FRecentColorList->IndexOfColor(AColor);
  if (i < 0) return 0;
  FRecentColorList->Delete(i);
  FireDeletedMRUColor();
  return 3;
}

// Empties the list in one go and signals once. Unlike TrimMRUColors it does not call
// FireDeletedMRUColor for the entries.
void TcxCustomColorComboBoxProperties::ClearMRUColors() {
  FRecentColorList->Clear();
  SignalChanged();
}

void TcxCustomColorComboBoxProperties::TrimMRUColors() {
  TcxEditPropertiesUpdate update(this);
  // New entries go in at the front, so the oldest are at the end and are removed first. Going
  // backwards also keeps the remaining indexes valid.
  for (int i = FRecentColorList->Count() - 1; i >= FMaxMRUColors; --i) {
    FRecentColorList->Delete(i);
    FireDeletedMRUColor();
  }
}

// Keeps the rule that each MRU colour is also in the main list after the main list was refilled.
// It runs backwards because a deletion shifts the entries behind it, and it raises no deletion
// event itself.
void TcxCustomColorComboBoxProperties::DropUnlistedMRUColors() {
  for (int i = FRecentColorList->Count() - 1; i >= 0; --i)
    if (FColorList->IndexOfColor(FRecentColorList->Items(i)->Color()) < 0) FRecentColorList->Delete(i);
}

void TcxCustomColorComboBoxProperties::GetDefaultColor(TColor& AColor) {
  // Without a handler AColor keeps what the caller put in, so callers pass in the colour they want
  // as the fallback.
  if (OnGetDefaultColor) OnGetDefaultColor(this, AColor);
}

// ---- the lists ------------------------------------------------------------------------------------------

void TcxCustomColorComboBoxProperties::PrepareColorList(TcxColorPrepareList Set, bool KeepCustom, bool KeepMRU) {
  {
    // The scope covers the whole rebuild, from clearing to custom colours, and ends before
    // ColorListLoaded is called.
    TcxEditPropertiesUpdate update(this);
    if (KeepCustom)
      FColorList->ClearPreparedColors();
    else
      FColorList->Clear();
    if (!KeepMRU) ClearMRUColors();
    FillColorSet(FColorList.get(), Set);
    // Has to follow the fill: a recent colour that the new set also contains is found again and
    // survives, while checking earlier would drop it.
    if (KeepMRU) DropUnlistedMRUColors();
    SyncCustomColors();
  }
  // Tells the editor that its old item index no longer means anything. ResetAfterListLoad answers
  // by dropping the selection and, when editing is possible, clearing the value, so the lists have
  // to be complete by now.
  if (ColorListLoaded) ColorListLoaded(this);
}

// FCustomColors is the master copy, and the custom part of the main list is rebuilt from it each
// time. Editing custom entries in the main list directly would be lost at the next sync.
void TcxCustomColorComboBoxProperties::SyncCustomColors() {
  FColorList->BeginUpdate();
  try {
    FColorList->ClearCustomColors();
    // Each colour is inserted at index 0, so walking backwards keeps the order: for custom colours
    // A and B, B goes in first and A lands above it, ahead of the prepared colours.
    for (int i = FCustomColors->Count() - 1; i >= 0; --i) {
      TcxColorComboBoxItem* custom = FCustomColors->Items(i);
      FColorList->InsertColor(0, custom->Color(), custom->Description());
    }
  } catch (...) {
    // BeginUpdate needs its EndUpdate on this path too, or the main list would stay in its update
    // state after an exception.
    FColorList->EndUpdate();
    throw;
  }
  FColorList->EndUpdate();
}

// Maps the shared numbering to a list. With 3 MRU entries, index 2 is the last recent colour and
// index 3 is the first item of the main list. An index outside both gives null. A recent colour is
// reachable twice, once in each list.
TcxColorComboBoxItem* TcxCustomColorComboBoxProperties::CombinedItem(int Index) const {
  const int m = FRecentColorList->Count();
  if (Index < 0 || Index >= CombinedCount()) return nullptr;
  return Index < m ? FRecentColorList->Items(Index) : FColorList->Items(Index - m);
}

// Index -1, and any other index out of range, gives the default colour, so callers need not test
// for a missing selection.
TColor TcxCustomColorComboBoxProperties::ColorByCombinedIndex(int Index) const {
  TcxColorComboBoxItem* item = CombinedItem(Index);
  return item ? item->Color() : FDefaultColor;
}

// A colour that is in both lists is reported at its MRU place. With 3 recent entries, one found
// only at place 5 of the main list gets index 8; one in neither list gets -1.
int TcxCustomColorComboBoxProperties::IndexOfCombinedColor(TColor AColor) const {
  const int recent = FRecentColorList->IndexOfColor(AColor);
  if (recent >= 0) return recent;
  const int listed = FColorList->IndexOfColor(AColor);
  return listed >= 0 ? FRecentColorList->Count() + listed : -1;
}

// A value that can't be read as a colour gives -1, the same answer as for a colour that is in
// neither list.
int TcxCustomColorComboBoxProperties::IndexOfValue(const Variant& Value) const {
  TColor color = 0;
  if (!ValueToColor(Value, color)) return -1;
  return IndexOfCombinedColor(color);
}

String TcxCustomColorComboBoxProperties::CombinedItemText(int Index) {
  if (!FShowDescriptions) return String();
  // The default description is returned as it is, without asking OnNamingConvention; the handler
  // can replace the text of the other indexes.
  if (Index == -1) return FDefaultDescription;
  TcxColorComboBoxItem* item = CombinedItem(Index);
  String text = item ? ColorToText(item->Color(), item->Description(), FNamingConvention, FColorValueFormat) : String();
  if (OnNamingConvention) OnNamingConvention(this, item ? item->Color() : FDefaultColor, text);
  return text;
}

// Finds the text for a value in three steps. A listed colour uses its item text, unless this is
// for display and descriptions are hidden; an unlisted one in list style gets the text for index
// -1. Otherwise a readable colour is written out in the chosen format without a description. Null
// or unreadable values that get this far receive the default colour and description. The first
// step leaves AColor unchanged, so callers set it beforehand.
void TcxCustomColorComboBoxProperties::GetColorDisplayText(const Variant& Value, TColor& AColor, bool ForDisplay,
                                                           String& Text) {
  const int i = IndexOfValue(Value);
  if (((i != -1 && (!ForDisplay || FShowDescriptions)) || (i == -1 && FColorComboStyle == cxccsComboList)) &&
      !VarIsNull(Value)) {
    Text = CombinedItemText(i);
    return;
  }
  TColor color = 0;
  if (ValueToColor(Value, color)) {
    Text = ColorToText(color, String(), FNamingConvention, FColorValueFormat);
    if (OnNamingConvention) OnNamingConvention(this, color, Text);
    AColor = color;
  } else {
    AColor = FDefaultColor;
    Text = FDefaultDescription;
  }
}

// Found depends on Index alone, not on whether Value is listed. An index gives that item's text
// and colour. With -1, list style shows a non-null value in the default colour with the text for
// -1, while other cases let GetColorDisplayText work the text and colour out from Value, replacing
// the text set first.
void TcxCustomColorComboBoxProperties::ResolveColorValue(int Index, const Variant& Value, bool& Found, String& Text,
                                                         TColor& AColor) {
  Found = Index != -1;
  Text = CombinedItemText(Index);
  if (!Found && FColorComboStyle == cxccsComboList && !VarIsNull(Value))
    AColor = FDefaultColor;
  else if (Index == -1)
    GetColorDisplayText(Value, AColor, false, Text);
  else
    AColor = ColorByCombinedIndex(Index);
}

// ---- the editor framework's questions -------------------------------------------------------------------

TClass TcxCustomColorComboBoxProperties::EditClass() { return TcxColorComboBox::StaticClass(); }

TcxCustomEditViewDataClass TcxCustomColorComboBoxProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxCustomColorComboBoxViewData>();
}

TcxContainerViewInfoClass TcxCustomColorComboBoxProperties::ViewInfoClass() {
  return ContainerViewInfoClassOf<TcxCustomColorComboBoxViewInfo>();
}

TClass TcxCustomColorComboBoxProperties::LookupDataClass() { return TcxColorComboBoxLookupData::StaticClass(); }

TcxEditPopupWindowClass TcxCustomColorComboBoxProperties::PopupWindowClass() {
  return EditPopupWindowClassOf<TcxColorComboBoxPopupWindow>();
}

// Compares what the two values resolve to, not the raw variants, so a number and a text naming the
// same listed colour can match. Values in list style that aren't listed all take the default
// description, which makes them equal while descriptions show.
bool TcxCustomColorComboBoxProperties::EditValuesEqual(const Variant& V1, const Variant& V2) {
  bool found1 = false, found2 = false;
  String text1, text2;
  TColor color1 = FDefaultColor, color2 = FDefaultColor;
  ResolveColorValue(IndexOfValue(V1), V1, found1, text1, color1);
  ResolveColorValue(IndexOfValue(V2), V2, found2, text2, color2);
  if (found1 != found2) return false;
  if (found1 && color1 != color2) return false;
  return !FShowDescriptions || text1 == text2;
}

String TcxCustomColorComboBoxProperties::ValueDisplayText(const Variant& Value) {
  TColor color = FDefaultColor;
  String text;
  GetColorDisplayText(Value, color, true, text);
  return text;
}

int TcxCustomColorComboBoxProperties::SupportedOperations() {
  // The two masks differ only in 0x20, present when there are buttons. Descriptions add 0x40, so
  // an editor with both reports 0x033C | 0x40 = 0x037C.
  int operations = Buttons()->Count() > 0 ? 0x033C : 0x031C;
  if (FShowDescriptions) operations |= 0x40;
  return operations;
}

// The display value is the text. The colour is worked out along with it only because
// GetColorDisplayText returns both, and is dropped here.
void TcxCustomColorComboBoxProperties::ConvertToEditValue(const Variant& Value, Variant& DisplayValue, bool) {
  TColor color = FDefaultColor;
  String text;
  GetColorDisplayText(Value, color, false, text);
  DisplayValue = text;
}

// Maps each published name to its getter and setter. A value passed to SetDefault should agree
// with what a newly built object holds, so change it together with the field's initial value.
// Where the default depends on other state, a Stored function decides instead, as for
// DefaultDescription.
void TcxColorComboBoxProperties::DeclareProperties(TPropTable& t) {
  using P = TcxColorComboBoxProperties;
  t.Add("Alignment", &P::Alignment, &P::SetAlignment).Stored(&P::IsAlignmentStored);
  t.Add("AllowSelectColor", &P::AllowSelectColor, &P::SetAllowSelectColor).SetDefault(false);
  t.Add("AssignedValues", &P::TextAssignedValues, &P::SetTextAssignedValues);
  t.Add("BeepOnError", &P::BeepOnError, &P::SetBeepOnError).SetDefault(false);
  t.Add("ButtonGlyph", &P::ButtonGlyphValue, &P::SetButtonGlyph).Stored(&P::ButtonGlyphStored);
  t.Add("CharCase", &P::CharCase, &P::SetCharCase).SetDefault(ecNormal);
  t.Add("ClearKey", &P::ClearKey, &P::SetClearKey).SetDefault(0);
  t.Add("ColorBoxAlign", &P::ColorBoxAlign, &P::SetColorBoxAlign).SetDefault(cbaLeft);
  t.Add("ColorBoxFrameColor", &P::ColorBoxFrameColor, &P::SetColorBoxFrameColor).SetDefault(clBtnShadow);
  t.Add("ColorBoxWidth", &P::ColorBoxWidth, &P::SetColorBoxWidth).SetDefault(30);
  t.Add("ColorComboStyle", &P::ColorComboStyle, &P::SetColorComboStyle).SetDefault(cxccsComboEdit);
  t.Add("ColorDialogType", &P::ColorDialogType, &P::SetColorDialogType).SetDefault(cxcdtDefault);
  t.Add("ColorValueFormat", &P::ColorValueFormat, &P::SetColorValueFormat).SetDefault(cxcvRGB);
  // The only one of the three lists in this table. The main list is rebuilt from PrepareList and
  // these colours, and the MRU list is not published.
  t.Add("CustomColors", &P::CustomColors, &P::SetCustomColors);
  t.Add("DefaultColor", &P::DefaultColor, &P::SetDefaultColor).SetDefault(clWindow);
  t.Add("DefaultColorStyle", &P::DefaultColorStyle, &P::SetDefaultColorStyle).SetDefault(cxdcColor);
  t.Add("DefaultDescription", &P::DefaultDescription, &P::SetDefaultDescription)
      .Stored(&P::DefaultDescriptionStored);
  t.Add("DropDownAutoWidth", &P::DropDownAutoWidth, &P::SetDropDownAutoWidth).SetDefault(true);
  t.Add("DropDownRows", &P::DropDownRows, &P::SetDropDownRows).SetDefault(8);
  t.Add("DropDownSizeable", &P::DropDownSizeable, &P::SetDropDownSizeable).SetDefault(false);
  t.Add("DropDownWidth", &P::DropDownWidth, &P::SetDropDownWidth).SetDefault(0);
  t.Add("ImeMode", &P::ImeMode, &P::SetImeMode).SetDefault(imDontCare);
  t.Add("ImeName", &P::ImeName, &P::SetImeName);
  t.Add("ImmediateDropDown", &P::ImmediateDropDown, &P::SetImmediateDropDown).SetDefault(true);
  t.Add("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).SetDefault(false);
  t.Add("ImmediateUpdateText", &P::ImmediateUpdateText, &P::SetImmediateUpdateText).SetDefault(false);
  t.Add("MaxMRUColors", &P::MaxMRUColors, &P::SetMaxMRUColors).SetDefault(10);
  t.Add("NamingConvention", &P::NamingConvention, &P::SetNamingConvention).SetDefault(cxncVintor);
  t.Add("OEMConvert", &P::OEMConvert, &P::SetOEMConvert).SetDefault(false);
  t.Add("PopupAlignment", &P::PopupAlignment, &P::SetPopupAlignment).SetDefault(taLeftJustify);
  t.Add("PostPopupValueOnTab", &P::PostPopupValueOnTab, &P::SetPostPopupValueOnTab).SetDefault(false);
  t.Add("PrepareList", &P::PrepareList, &P::SetPrepareList).SetDefault(cxplVintor);
  t.Add("ReadOnly", &P::ReadOnly, &P::SetReadOnly).NoDefault().Stored(&P::IsReadOnlyStored);
  t.Add("Revertable", &P::Revertable, &P::SetRevertable).SetDefault(false);
  t.Add("ShowDescriptions", &P::ShowDescriptions, &P::SetShowDescriptions).SetDefault(true);
  t.Add("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).SetDefault(true);
  t.Add("OnAddedMRUColor", &P::OnAddedMRUColor);
  t.Add("OnChange", &P::OnChange);
  t.Add("OnCloseUp", &P::OnCloseUp);
  t.Add("OnDeletedMRUColor", &P::OnDeletedMRUColor);
  t.Add("OnEditValueChanged", &P::OnEditValueChanged);
  t.Add("OnGetDefaultColor", &P::OnGetDefaultColor);
  t.Add("OnInitPopup", &P::OnInitPopup);
  t.Add("OnNamingConvention", &P::OnNamingConvention);
  t.Add("OnNewLookupDisplayText", &P::OnNewLookupDisplayText);
  t.Add("OnPopup", &P::OnPopup);
  t.Add("OnSelectCustomColor", &P::OnSelectCustomColor);
}

// ---- view data and view info ------------------------------------------------------------------------------

void TcxCustomColorComboBoxViewData::LoadColorBoxProperties(TcxCustomColorComboBoxViewInfo* AViewInfo) {
  TcxCustomColorComboBoxProperties* p = ColorProperties();
  // Copies the settings into the view info so that painting needs no access to the properties.
  AViewInfo->BkColor = AViewInfo->BackgroundColor;
  AViewInfo->ColorBoxAlign = p->ColorBoxAlign();
  AViewInfo->ColorBoxWidth = p->ColorBoxWidth();
  AViewInfo->ColorBoxFrameColor = p->ColorBoxFrameColor();
  AViewInfo->ShowDescriptions = p->ShowDescriptions();
  AViewInfo->DefaultColorStyle = p->DefaultColorStyle();
  // Reads ValueListed and starts from SwatchColor, so StoreResolvedValue must have filled both by
  // now. A handler may then replace the swatch colour of an unlisted value; a listed one is never
  // put to it.
  if (p->DefaultColorStyle() == cxdcCustom && !AViewInfo->ValueListed) p->GetDefaultColor(AViewInfo->SwatchColor);
}

void TcxCustomColorComboBoxViewData::EditValueToDisplayText(const Variant& Value, String& Text) {
  TColor color = ColorProperties()->DefaultColor();
  ColorProperties()->GetColorDisplayText(Value, color, true, Text);
}

void TcxCustomColorComboBoxViewData::ButtonsMinimumHeight(TcxCanvas* ACanvas, TSize& Extent,
                                                          TcxCustomEditViewInfo* AViewInfo, TSize& Minimum,
                                                          const TcxEditSizeProperties& Request) {
  TcxCustomDropDownEditViewData::ButtonsMinimumHeight(ACanvas, Extent, AViewInfo, Minimum, Request);
  // Only the width grows here, to make room for the swatch beside the text: a box of 30 adds 36.
  // With descriptions hidden the swatch takes the text's place and needs no extra room.
  if (ColorProperties()->ShowDescriptions()) Extent.cx += ColorProperties()->ColorBoxWidth() + 6;
}

void TcxCustomColorComboBoxViewData::CalculateLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                     int AButton, TShiftState AShift,
                                                     TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomDropDownEditViewData::CalculateLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  // A bound of cxMaxEditBound stands for an open size and not a real edge, so there is nothing to
  // place the swatch against.
  if (ABounds.Right == cxMaxEditBound || ABounds.Bottom == cxMaxEditBound) return;
  auto* info = static_cast<TcxCustomColorComboBoxViewInfo*>(AViewInfo);
  LoadColorBoxProperties(info);
  // Both are references into the view info. Narrowing client below therefore changes ClientRect
  // itself for whatever uses it later.
  TRect& client = info->ClientRect;
  TRect& swatch = info->SwatchRect;
  swatch = client;
  if (info->DefaultColorStyle == cxdcText && !info->ValueListed) {
    // A zero-width swatch leaves the whole client area to the default text. PaintBody tests the
    // same condition and skips the box, so the two have to stay in step.
    swatch.Right = swatch.Left;
  } else if (info->ShowDescriptions) {
    if (info->ColorBoxAlign == cbaRight) {
      swatch.Left = std::max(client.Left, swatch.Right - info->ColorBoxWidth);
      client.Right = swatch.Left;
    } else {
      // With a client from 0 to 100 and a width of 30 the swatch takes 0 to 30 and the text runs
      // from 32 to 98. In a client only 20 wide the swatch stops at 20 and does not spill over the
      // button.
      swatch.Right = std::min(client.Right, swatch.Left + info->ColorBoxWidth);
      client.Left = swatch.Right;
    }
  }
  const int vertical = IsInplace ? 1 : 2;
  info->TextRect = TRect(client.Left + 2, client.Top + vertical, client.Right - 2, client.Bottom - vertical);
  // Without descriptions the swatch fills the client area, and any text left in place would be
  // drawn in the same space.
  if (!info->ShowDescriptions) info->Text.clear();
  if (!IsInplace) info->SelectionBar = false;
}

void TcxCustomColorComboBoxViewData::StoreResolvedValue(int Index, const Variant& Value,
                                                        TcxCustomTextEditViewInfo* AViewInfo) {
  auto* info = static_cast<TcxCustomColorComboBoxViewInfo*>(AViewInfo);
  bool found = false;
  // Starts from the default because GetColorDisplayText can set the text and leave the colour
  // alone, which happens when Index is -1 but Value itself is listed.
  TColor color = ColorProperties()->DefaultColor();
  ColorProperties()->ResolveColorValue(Index, Value, found, info->Text, color);
  info->SwatchColor = color;
  info->ValueListed = found;
}

void TcxCustomColorComboBoxViewData::PrepareDisplayValue(TcxCanvas* ACanvas, const Variant& Value,
                                                         TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomDropDownEditViewData::PrepareDisplayValue(ACanvas, Value, AViewInfo);
  // Runs after the base class so that the text, colour and listed flag resolved here are the ones
  // that remain.
  StoreResolvedValue(ColorProperties()->IndexOfValue(Value), Value,
                     static_cast<TcxCustomTextEditViewInfo*>(AViewInfo));
}

void TcxCustomColorComboBoxViewData::ValueToDisplayText(const Variant& Value, TcxCustomTextEditViewInfo* AViewInfo) {
  auto* edit = dynamic_cast<TcxCustomColorComboBox*>(Edit);
  if (!edit || VarIsNull(Value)) {
    TcxCustomDropDownEditViewData::ValueToDisplayText(Value, AViewInfo);
    return;
  }
  // A live editor is asked for its own item index and value instead of the Value passed in. The
  // index matters for a colour that is in both lists, since the value alone can't tell which entry
  // is current.
  StoreResolvedValue(edit->ItemIndex(), edit->EditValue(), AViewInfo);
}

// SwatchRect is stored apart from the rectangles the base class moves, and would stay behind if it
// were not shifted here.
void TcxCustomColorComboBoxViewInfo::ShiftBy(int DX, int DY) {
  TcxCustomTextEditViewInfo::ShiftBy(DX, DY);
  SwatchRect = ShiftRect(SwatchRect, DX, DY, true);
}

void TcxCustomColorComboBoxViewInfo::PaintBody(TcxCanvas* ACanvas) {
  TcxCustomTextEditViewInfo::PaintBody(ACanvas);
  if (!ValueListed && DefaultColorStyle == cxdcText) return;
  // A listed colour is always drawn as a plain swatch; DefaultColorStyle only affects values that
  // are in neither list.
  DrawColorBox(ACanvas, SwatchRect, ColorBoxFrameColor, SwatchColor, BkColor,
               ValueListed ? cxdcColor : DefaultColorStyle);
  // With descriptions hidden there is no text to carry the focus, so a standalone editor outlines
  // the swatch area instead, except while its popup is open.
  if (!IsInplace && !ShowDescriptions && Focused && !HideFocusCue && !PopupOpen) {
    ACanvas->ActiveFont()->SetColor(clBtnText);
    ACanvas->ChangeBrushColor(BkColor);
    ACanvas->PaintFocusRect(ClientRect);
  }
}

// ---- the list box --------------------------------------------------------------------------------------------

TcxCustomColorComboBoxProperties* TcxCustomColorComboBoxListBox::ColorProperties() {
  // Goes through the combo's active properties on each call and keeps no pointer. Null means no
  // owner or properties of another kind, and the drawing and measuring code here has to allow for
  // that.
  TcxCustomComboBox* combo = OwnerComboBox();
  return combo ? dynamic_cast<TcxCustomColorComboBoxProperties*>(combo->ActiveProperties()) : nullptr;
}

int TcxCustomColorComboBoxListBox::ItemHeightAt(int Index) {
  int height = TcxCustomComboBoxListBox::ItemHeightAt(Index);
  TcxCustomColorComboBoxProperties* p = ColorProperties();
  // An item height of 0 or less means none was set, and then rows are at least 16 pixels high. A
  // text height of 13 becomes 16, or 19 for the last MRU row.
  if (p && p->ItemHeight() <= 0) height = std::max(height, 16);
  // The separator under the MRU entries.
  if (p && Index >= 0 && Index == p->RecentColorList()->Count() - 1) height += 3;
  return height;
}

// Draws one row: background, caption, swatch, then the separator if this is the last MRU row. A
// custom draw handler that reports the row as done replaces all of it.
void TcxCustomColorComboBoxListBox::DrawItem(int Index, RECT Rect, TOwnerDrawState State) {
  TRect r(Rect.left, Rect.top, Rect.right, Rect.bottom);
  if (CustomDrawItem(Index, r, State)) return;
  TcxCustomColorComboBoxProperties* p = ColorProperties();
  if (!p) {
    TcxCustomComboBoxListBox::DrawItem(Index, Rect, State);
    return;
  }
  TcxCanvas* canvas = ListCanvas();
  canvas->Canvas()->FillRect(Rect);
  const bool lastMRU = Index == p->RecentColorList()->Count() - 1;
  // Gives back the 3 pixels that ItemHeightAt added, so the swatch and text stay clear of the
  // separator. The two numbers must change together.
  if (lastMRU) r.Bottom -= 3;
  TRect box = r;
  if (p->ShowDescriptions()) {
    TRect text = r;
    if (p->ColorBoxAlign() == cbaRight) {
      box.Left = std::max(r.Left, r.Right - p->ColorBoxWidth());
      text.Right = box.Left;
    } else {
      box.Right = std::min(r.Right, r.Left + p->ColorBoxWidth());
      text.Left = box.Right;
    }
    unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (BiDiMode() != bdLeftToRight) flags |= DT_RIGHT | DT_RTLREADING;
    text.Left += 2;
    text.Right -= 2;
    RECT t{text.Left, text.Top, text.Right, text.Bottom};
    const String caption = ItemText(Index);
    // The row is already filled, so the text must not paint a background of its own over it.
    SetBkMode(canvas->Canvas()->Handle(), TRANSPARENT);
    DrawText(canvas->Canvas()->Handle(), caption.c_str(), static_cast<int>(caption.size()), &t, flags);
  }
  DrawColorBox(canvas, box, p->ColorBoxFrameColor(), p->ColorByCombinedIndex(Index),
               canvas->ActiveBrush()->Color(), cxdcColor);
  if (lastMRU)
    DrawMRUSeparator(canvas->Canvas(), TRect(Rect.left, Rect.top, Rect.right, Rect.bottom), State.Contains(odSelected));
}

// ---- the lookup data -----------------------------------------------------------------------------------------

TcxCustomColorComboBoxProperties* TcxColorComboBoxLookupData::ColorProperties() const {
  // The cast gives null when the owner has no colour properties, in which case the methods below
  // report an empty list.
  return dynamic_cast<TcxCustomColorComboBoxProperties*>(OwnerEditProperties());
}

String TcxColorComboBoxLookupData::ItemDisplayText(int Index) {
  TcxCustomColorComboBoxProperties* p = ColorProperties();
  return p ? p->CombinedItemText(Index) : String();
}

// Counts MRU entries and main list together, to match the indexes that CombinedItemText takes.
int TcxColorComboBoxLookupData::ItemCount() {
  TcxCustomColorComboBoxProperties* p = ColorProperties();
  return p ? p->CombinedCount() : 0;
}

TSize TcxColorComboBoxLookupData::MeasureListHook() {
  TSize size = MeasureList(0, 0);
  TcxCustomColorComboBoxProperties* p = ColorProperties();
  if (!p) return size;
  // Each row gives this many pixels to its swatch, so both the returned size and the list's scroll
  // width are widened by it.
  size.cx += p->ColorBoxWidth();
  if (TcxCustomEditListBox* list = ListBox()) list->SetScrollWidth(list->ScrollWidth() + p->ColorBoxWidth());
  return size;
}

void TcxColorComboBoxLookupData::MatchTextToItemHook() {
  TcxCustomTextEdit* edit = OwnerEdit();
  TcxCustomColorComboBoxProperties* p = ColorProperties();
  // While the edit has its lookup flag set, the current item is left alone. Otherwise the match is
  // made on the edit value and not on the typed text, so it does not depend on naming or format.
  if (!edit || !p || edit->LookupChangeFlag()) return;
  ChangeCurrentItem(p->IndexOfValue(edit->EditValue()));
}

int TcxColorComboBoxLookupData::ReselectMRUColor(TColor AColor) {
  TcxCustomColorComboBoxProperties* p = ColorProperties();
  if (!p) return CurrentItemKey();
  const int m = p->RecentColorList()->Count();
  if (CurrentItemKey() < m - 1) return CurrentItemKey();
  const int recent = p->RecentColorList()->IndexOfColor(AColor);
  if (recent >= 0) ChangeCurrentItem(recent);
  return CurrentItemKey();
}

// ---- the editor -------------------------------------------------------------------------------------------------

TcxCustomColorComboBox::TcxCustomColorComboBox(TComponent* AOwner)
    : TcxCustomColorComboBox(AOwner, TcxCustomEditClasses{TcxCustomColorComboBoxProperties::StaticClass(),
                                                          TcxCustomColorComboBoxInnerEdit::StaticClass(),
                                                          EditDataBindingClassOf<TcxEditDataBinding>()}) {}

TcxCustomColorComboBox::TcxCustomColorComboBox(TComponent* AOwner, const TcxCustomEditClasses& Classes)
    : TcxCustomComboBox(AOwner, Classes) {
  HookListLoaded();
}

// The callback captures this editor, so it must be removed before the editor is gone.
TcxCustomColorComboBox::~TcxCustomColorComboBox() {
  if (auto* own = dynamic_cast<TcxCustomColorComboBoxProperties*>(Properties())) own->ColorListLoaded = nullptr;
}

// Hooks the editor's own properties and not the active ones, so a list loaded in a repository item
// does not reach this editor through this callback.
void TcxCustomColorComboBox::HookListLoaded() {
  if (auto* own = dynamic_cast<TcxCustomColorComboBoxProperties*>(Properties()))
    own->ColorListLoaded = [this](TObject* Sender) { ResetAfterListLoad(Sender); };
}

void TcxCustomColorComboBox::InitializeEditor() {
  TcxCustomComboBox::InitializeEditor();
  // Setting the hook again only replaces the same callback, and covers properties that were not in
  // place when the constructor ran.
  HookListLoaded();
}

TColor TcxCustomColorComboBox::ColorValue() {
  TcxCustomColorComboBoxProperties* p = ActiveColorProperties();
  bool found = false;
  String text;
  TColor color = p->DefaultColor();
  p->ResolveColorValue(ItemIndex(), EditValue(), found, text, color);
  // The same step as in LoadColorBoxProperties, so that the reported colour agrees with the swatch
  // on screen.
  if (p->DefaultColorStyle() == cxdcCustom && !found) p->GetDefaultColor(color);
  return color;
}

void TcxCustomColorComboBox::SetColorValue(TColor Value) {
  // A null value already reports the default colour. Without the null test, setting that very
  // colour on an empty editor would be taken for no change and the value would stay null.
  if (!VarIsNull(EditValue()) && ColorValue() == Value) return;
  LockValueChanges(true);
  try {
    SetEditValueChecked(Variant(static_cast<int>(Value)));
  } catch (...) {
    // The lock has to be released on both paths, or later value changes would stay locked out
    // after an exception.
    LockValueChanges(false);
    throw;
  }
  LockValueChanges(false);
}

TColorDialog* TcxCustomColorComboBox::ColorDialog() {
  // Created on first use and then kept, so later calls get the same dialog. It has no component
  // owner; the unique_ptr frees it.
  if (!FColorDialog) FColorDialog = std::make_unique<TColorDialog>(nullptr);
  return FColorDialog.get();
}

// Makes a colour the current one and closes the popup as accepted. A colour in neither list is
// added to the custom colours when AddToList is set; otherwise its index, which may be -1, is
// simply selected. With AddToList the value is also written and posted, provided the editor may be
// edited.
void TcxCustomColorComboBox::SelectColor(TColor AColor, const String& ADescription, bool AddToList) {
  TcxCustomColorComboBoxProperties* p = ActiveColorProperties();
  const int i = p->IndexOfCombinedColor(AColor);
  if (AddToList && i == -1) {
    // The order matters: adding the custom colour triggers the sync into the main list, and
    // AddMRUColor accepts only colours found there.
    p->CustomColors()->AddColor(AColor, ADescription);
    p->AddMRUColor(AColor);
  } else {
    SetItemIndex(i);
  }
  UpdateMRUColor(AColor);
  if (AddToList && RequestEditing()) {
    SetColorValue(AColor);
    // With MaxMRUColors at 0 the MRU list is empty. Looking the colour up there would give -1 and
    // drop the selection that was just made.
    if (p->RecentColorList()->Count() > 0) SetItemIndex(p->RecentColorList()->IndexOfColor(AColor));
    MarkModified(true);
    PostEditValue(false);
  }
  NotifyPopupClosed(pcrAccept);
}

void TcxCustomColorComboBox::UpdateMRUColor(TColor AColor) {
  const int r = ActiveColorProperties()->AddMRUColor(AColor);
  if (r == 1 || r == 2) {
    // The lists moved under the current item: point it at the colour again.
    if (TcxColorComboBoxLookupData* lookup = ColorLookupData()) SetItemIndex(lookup->ReselectMRUColor(AColor));
  }
}

void TcxCustomColorComboBox::ClearColorValue() {
  // Null is stored and not the default colour, so the editor counts as having no value, while
  // ColorValue still reports the default.
  SetEditValueChecked(Variant::Null());
  MarkModified(true);
  RefreshDisplayText();
  if (ActiveColorProperties()->ImmediatePost() && CanPostEditValue()) PostEditValue(false);
}

// Gets a colour from the system dialog, or from the handlers alone for the other dialog types, and
// passes it to SelectColor. Handlers receive the colour, description and list flag by reference
// and may change all three.
void TcxCustomColorComboBox::SelectColorByDialog() {
  TColor color = clNone;
  String description;
  bool addToList = true;
  if (ActiveColorProperties()->ColorDialogType() == cxcdtDefault) {
    // While this is set, IsOwnWindow counts the dialog's windows as belonging to the editor. The
    // scope ends before the handlers run.
    TcxFlagScope showing(FDialogShowing, true);
    TColorDialog* dialog = ColorDialog();
    dialog->SetColor(ColorValue());
    if (!dialog->Execute()) {
      NotifyPopupClosed(pcrCancel);
      return;
    }
    color = dialog->Color();
  }
  if (auto* own = dynamic_cast<TcxCustomColorComboBoxProperties*>(Properties()); own && own->OnSelectCustomColor)
    own->OnSelectCustomColor(this, color, description, addToList);
  // The second call is made only with a repository item, whose properties are then the active
  // ones. Its handler runs last and sees what the editor's own handler changed.
  if (RepositoryItem())
    if (TcxCustomColorComboBoxProperties* active = ActiveColorProperties(); active->OnSelectCustomColor)
      active->OnSelectCustomColor(this, color, description, addToList);
  SelectColor(color, description, addToList);
}

void TcxCustomColorComboBox::EndPostEditValue() {
  // Notes the request before the base class finishes the post. ApplyAcceptedSelection accepts
  // either this flag or Modified(), so the MRU update no longer depends on the modified state
  // lasting that long.
  if (IsInPlace() && FSelectionAccepted) FMRUUpdateRequested = true;
  TcxCustomComboBox::EndPostEditValue();
}

void TcxCustomColorComboBox::FireButtonClick(int Index) {
  // Button 0 opens the list and is not handled here; this method reacts to the ellipsis alone.
  if (Index == kDialogButton) SelectColorByDialog();
}

void TcxCustomColorComboBox::InternalSetEditValue(const Variant& Value, bool ValidateValue) {
  if (ComponentState().Contains(csDestroying)) return;
  TcxCustomComboBox::InternalSetEditValue(Value, ValidateValue);
}

// Takes characters from the space, 32, upwards. Control characters such as backspace, 8, are
// refused here.
bool TcxCustomColorComboBox::IsKeyAcceptable(TChar Ch) { return Ch >= 32; }

// Brings the button kinds in line with the glyph and refreshes the text. Changing a button kind
// can itself report a property change, so the flag stops the method from entering itself again.
void TcxCustomColorComboBox::PropertiesChanged(TObject* Sender) {
  if (FInPropertiesChanged) return;
  TcxFlagScope guard(FInPropertiesChanged, true);
  TcxCustomColorComboBoxProperties* p = ActiveColorProperties();
  TcxEditButtons* buttons = p->Buttons();
  TBitmap* glyph = p->ButtonGlyph();
  const bool noGlyph = !glyph || glyph->Empty();
  if (p->AllowSelectColor()) {
    if (buttons->Count() > kDialogButton)
      buttons->ButtonAt(kDialogButton)->SetKind(noGlyph ? TcxEditButtonKind::bkEllipsis : TcxEditButtonKind::bkGlyph);
  } else if (buttons->Count() > 0) {
    buttons->ButtonAt(0)->SetKind(noGlyph ? TcxEditButtonKind::bkDown : TcxEditButtonKind::bkGlyph);
  }
  TcxCustomComboBox::PropertiesChanged(Sender);
  // The text a value shows hangs on the properties (format, naming, lists): show it anew.
  if (LookupData() && !IsDestroying() && !ComponentState().Contains(csLoading)) RefreshDisplayText();
}

void TcxCustomColorComboBox::RefreshDisplayText() {
  TcxCustomComboBox::RefreshDisplayText();
  // The lists may have changed since the item was chosen, so the current item is found again from
  // the edit value before the display is refreshed.
  if (TcxColorComboBoxLookupData* lookup = ColorLookupData()) lookup->MatchTextToItem();
  ClearFoundItemMark();
  RefreshDrawnValue();
}

// Moves the chosen colour to the front of the MRU list once the choice is final. Both flags are
// cleared at the end whether or not anything moved, so one accepted selection counts once, even
// though CheckEditValue and CloseDropDown both call this.
void TcxCustomColorComboBox::ApplyAcceptedSelection() {
  if (FSelectionAccepted && (FMRUUpdateRequested || Modified()))
    if (TcxColorComboBoxLookupData* lookup = ColorLookupData())
      UpdateMRUColor(ActiveColorProperties()->ColorByCombinedIndex(lookup->CurrentItemKey()));
  FSelectionAccepted = false;
  FMRUUpdateRequested = false;
}

bool TcxCustomColorComboBox::CheckEditValue() {
  const bool result = TcxCustomComboBox::CheckEditValue();
  ApplyAcceptedSelection();
  return result;
}

bool TcxCustomColorComboBox::IsOwnWindow(HWND Wnd) {
  if (TcxCustomComboBox::IsOwnWindow(Wnd)) return true;
  if (!FDialogShowing || !Wnd || !HandleAllocated()) return false;
  // The colour dialog is modal: while it shows, a window outside this editor's own top-level
  // window is the dialog or one of its children.
  return GetAncestor(Wnd, GA_ROOT) != GetAncestor(Handle(), GA_ROOT);
}

// Turning text into a value can change the lists: a readable colour found in neither is added as a
// custom colour through SelectColor. Text that can't be read changes nothing, and the result is
// then the value of the item that was current before.
void TcxCustomColorComboBox::ConvertDisplayToEditValue(const Variant& Display, Variant& Value, bool) {
  TcxCustomColorComboBoxProperties* p = ActiveColorProperties();
  TColor color = 0;
  if (TextToColor(VarToStr(Display), color)) {
    const int i = p->IndexOfCombinedColor(color);
    if (i == -1)
      SelectColor(color, String(), true);
    else
      SetItemIndex(i);
  }
  Value = LookupItemToValue(ColorLookupData() ? ColorLookupData()->CurrentItemKey() : -1);
}

Variant TcxCustomColorComboBox::LookupItemToValue(int Key) {
  // No current item means no value, so the default colour is not stored in its place.
  if (Key == -1) return Variant::Null();
  return Variant(static_cast<int>(ActiveColorProperties()->ColorByCombinedIndex(Key)));
}

void TcxCustomColorComboBox::CloseDropDown(TcxPopupCloseReason Reason) {
  // Set before the base class closes the popup, because a check of the value during the close may
  // already call ApplyAcceptedSelection. Other reasons leave the flag alone, and the MRU list is
  // then not touched on their account.
  if (Reason == pcrTab || Reason == pcrToggle || Reason == pcrAccept) FSelectionAccepted = true;
  TcxCustomComboBox::CloseDropDown(Reason);
  ApplyAcceptedSelection();
}

void TcxCustomColorComboBox::ResetAfterListLoad(TObject*) {
  // While a form is being loaded, the lists are filled as part of reading it, and a reset would
  // wipe the value being read.
  if (ComponentState().Contains(csLoading)) return;
  // The old index counted entries of the previous list and could now point at a different colour.
  SetItemIndex(-1);
  if (RequestEditing()) ClearColorValue();
  PostEditValue(false);
}

// ---- TcxColorComboBox -------------------------------------------------------------------------------------------

TcxColorComboBox::TcxColorComboBox(TComponent* AOwner)
    : TcxCustomColorComboBox(AOwner, TcxCustomEditClasses{TcxColorComboBoxProperties::StaticClass(),
                                                          TcxCustomColorComboBoxInnerEdit::StaticClass(),
                                                          EditDataBindingClassOf<TcxEditDataBinding>()}) {}

// Publishes the editor's own properties on top of the shared control ones. ColorValue has no fixed
// default; ColorValueStored decides whether it is written.
void TcxColorComboBox::DeclareProperties(TPropTable& t) {
  PublishEditorControl(t);
  using E = TcxColorComboBox;
  t.Add("AutoSize", &E::AutoSizeValue, &E::SetAutoSize).SetDefault(true);
  t.Add("BeepOnEnter", &E::BeepOnEnter, &E::SetBeepOnEnter).SetDefault(true);
  t.Add("ColorValue", &E::ColorValueOf, &E::SetColorValue).Stored(&E::ColorValueStored);
  t.Add("Properties", &E::Properties, &E::SetProperties);
  t.Add("Style", &E::Style, &E::SetStyle);
  t.Add("StyleDisabled", &E::StyleDisabled, &E::SetStyleDisabled);
  t.Add("StyleFocused", &E::StyleFocused, &E::SetStyleFocused);
  t.Add("StyleHot", &E::StyleHot, &E::SetStyleHot);
}

// ---- TcxFilterColorComboBoxHelper --------------------------------------------------------------------------------

TcxFilterOperatorSet TcxFilterColorComboBoxHelper::SupportedFilterOperators(TcxCustomEditProperties*,
                                                                           TcxValueTypeClass, bool Extended) const {
  // The extended mask is the plain one with 0x6000 added, so extended filters keep the operators
  // of the plain ones.
  return Extended ? 0x6606 : 0x0606;
}

void TcxFilterColorComboBoxHelper::PrepareFilterProperties(TcxCustomEditProperties* Properties,
                                                           TcxCustomEditProperties* SourceProperties,
                                                           bool KeepButtons) const {
  TcxFilterComboBoxHelper::PrepareFilterProperties(Properties, SourceProperties, KeepButtons);
  // Done after the base class has prepared the properties, so the fixed list is the style that
  // remains.
  if (auto* combo = dynamic_cast<TcxCustomComboBoxProperties*>(Properties)) combo->SetDropDownListStyle(lsFixedList);
}

// ---- registration -------------------------------------------------------------------------------------------------

void ColorComboBoxUnitStartup() {
  // The counter goes up on each call, but only the step from 0 to 1 registers anything.
  if (gColorComboBoxUnitStarts++ > 0) return;
  RegisterClass(TcxColorComboBox::StaticClass());
  EditPropertiesClassRegistry()->AddClass(TcxColorComboBoxProperties::StaticClass(),
                                          GetLocalizedResString(scxSEditRepositoryColorComboBoxItem));
  FilterEditsControllerInstance()->AddHelper(TcxColorComboBoxProperties::StaticClass(),
                                             FilterEditHelperClass<TcxFilterColorComboBoxHelper>());
}

void ColorComboBoxUnitShutdown() {
  // Of two startups, the first shutdown only lowers the count to 1 and the second does the
  // removal. A shutdown with the count at 0 returns before the decrement, so the count can't go
  // negative. The removal runs in reverse order of the registration.
  if (gColorComboBoxUnitStarts == 0 || --gColorComboBoxUnitStarts > 0) return;
  FilterEditsControllerInstance()->RemoveHelper(TcxColorComboBoxProperties::StaticClass(),
                                                FilterEditHelperClass<TcxFilterColorComboBoxHelper>());
  EditPropertiesClassRegistry()->RemoveClass(TcxColorComboBoxProperties::StaticClass());
}
