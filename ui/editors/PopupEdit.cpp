/*
 * Lends a control to the editor's popup while it is open and gives it back on closing.
 * InitializePopup first refuses a control that contains the editor; ShowPopupWindow then records
 * the control's place, moves it into the popup window and makes it fill that window once the base
 * has shown it. PopupWindowClosed and the destructor undo this through RestorePopupControl.
 * FStateSaved ties the two halves together: a save while it is set and a restore while it is clear
 * do nothing. The properties hold a watched pointer to the control and do not own it.
 */
#include "ui/editors/PopupEdit.h"

#include "ui/controls/LibraryStrings.h"

using namespace win;

// ---- TcxCustomPopupEditProperties ----------------------------------------------------------------------

TcxCustomPopupEditProperties::TcxCustomPopupEditProperties(TPersistent* AOwner)
    : TcxCustomPopupEditProperties(AOwner, TcxCustomEditPropertiesClasses{
                                               EditButtonsClassOf<TcxEditButtons>(),
                                               EditPropertiesValuesClassOf<TcxTextEditPropertiesValues>()}) {}

TcxCustomPopupEditProperties::TcxCustomPopupEditProperties(TPersistent* AOwner,
                                                           const TcxCustomEditPropertiesClasses& Classes)
    : TcxCustomDropDownEditProperties(AOwner, Classes) {
  // Called from this constructor because the public one delegates here, so both ways of building
  // the properties start from the same popup values.
  Construct();
}

// The sizes and flags set here are also declared as defaults in
// TcxPopupEditProperties::DeclareProperties; change the two together, or the declared default no
// longer matches a new object.
void TcxCustomPopupEditProperties::Construct() {
  SetPopupAutoSize(true);
  SetPopupMinHeight(100);
  SetPopupMinWidth(100);
  SetPopupHeight(200);
  SetPopupWidth(250);
  SetPopupSizeable(true);
}

// A source of another class, a null source or the object itself is left to the base. Otherwise the
// popup control is copied as a pointer, so both property sets then name the same control.
void TcxCustomPopupEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomPopupEditProperties*>(Source);
  if (!source || source == this) {
    TcxCustomDropDownEditProperties::Assign(Source);
    return;
  }
  // Stays in scope to the end of the method, so the base's copying and the change of control fall
  // within one update.
  TcxEditPropertiesUpdate update(this);
  TcxCustomDropDownEditProperties::Assign(Source);
  SetPopupControl(source->PopupControl());
}

void TcxCustomPopupEditProperties::SetPopupControl(TControl* Value) {
  if (Value == FPopupControl) return;
  // The old control is unwatched before the pointer changes; afterwards its address would be lost
  // and its notice would stay registered.
  FreeNotificator()->UnwatchComponent(FPopupControl);
  FPopupControl = Value;
  FreeNotificator()->WatchComponent(FPopupControl);
}

// Clearing the pointer makes HasPopupContent false, and the methods that read PopupControl then
// take their path for no control.
void TcxCustomPopupEditProperties::ComponentFreed(TComponent* AComponent) {
  TcxCustomDropDownEditProperties::ComponentFreed(AComponent);
  if (AComponent == FPopupControl) FPopupControl = nullptr;
}

TClass TcxCustomPopupEditProperties::EditClass() { return TcxPopupEdit::StaticClass(); }

TcxEditPopupWindowClass TcxCustomPopupEditProperties::PopupWindowClass() {
  return EditPopupWindowClassOf<TcxPopupEditPopupWindow>();
}

// These two are set here and not in Construct, so TcxCustomPopupEditProperties keeps what its own
// base chose; the table below declares both as true by default.
TcxPopupEditProperties::TcxPopupEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {
  SetImmediateDropDown(true);
  SetImmediatePopup(true);
}

// MaxLength, ReadOnly and UseLeftAlignmentOnEditing have no fixed default: a predicate decides
// whether they are stored. MaxLength, for one, asks the assigned values whether it was set.
void TcxPopupEditProperties::DeclareProperties(TPropTable& t) {
  using P = TcxPopupEditProperties;
  t.Add("Alignment", &P::Alignment, &P::SetAlignment).Stored(&P::IsAlignmentStored);
  t.Add("AssignedValues", &P::TextAssignedValues, &P::SetTextAssignedValues);
  t.Add("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).SetDefault(true);
  t.Add("BeepOnError", &P::BeepOnError, &P::SetBeepOnError).SetDefault(false);
  t.Add("ButtonGlyph", &P::ButtonGlyphValue, &P::SetButtonGlyph).Stored(&P::ButtonGlyphStored);
  t.Add("CharCase", &P::CharCase, &P::SetCharCase).SetDefault(ecNormal);
  t.Add("ClearKey", &P::ClearKey, &P::SetClearKey).SetDefault(0);
  t.Add("EchoMode", &P::EchoMode, &P::SetEchoMode).SetDefault(eemNormal);
  t.Add("HideSelection", &P::HideSelection, &P::SetHideSelection).SetDefault(true);
  t.Add("ImeMode", &P::ImeMode, &P::SetImeMode).SetDefault(imDontCare);
  t.Add("ImeName", &P::ImeName, &P::SetImeName);
  t.Add("ImmediateDropDown", &P::ImmediateDropDown, &P::SetImmediateDropDown).SetDefault(true);
  t.Add("ImmediatePopup", &P::ImmediatePopup, &P::SetImmediatePopup).SetDefault(true);
  t.Add("IncrementalSearch", &P::IncrementalSearch, &P::SetIncrementalSearch).SetDefault(true);
  t.Add("LookupItems", &P::LookupItems, &P::SetLookupItems);
  t.Add("LookupItemsSorted", &P::LookupItemsSorted, &P::SetLookupItemsSorted).SetDefault(false);
  PublishMaskSettings(t);
  t.Add("MaxLength", &P::MaxLength, &P::SetMaxLength).NoDefault().Stored(&P::MaxLengthStored);
  t.Add("OEMConvert", &P::OEMConvert, &P::SetOEMConvert).SetDefault(false);
  t.Add("PasswordChar", &P::PasswordChar, &P::SetPasswordChar).SetDefault(0);
  t.Add("PopupAlignment", &P::PopupAlignment, &P::SetPopupAlignment).SetDefault(taLeftJustify);
  t.Add("PopupAutoSize", &P::PopupAutoSize, &P::SetPopupAutoSize).SetDefault(true);
  t.Add("PopupClientEdge", &P::PopupClientEdge, &P::SetPopupClientEdge).SetDefault(false);
  t.Add("PopupControl", &P::PopupControl, &P::SetPopupControl);
  t.Add("PopupHeight", &P::PopupHeight, &P::SetPopupHeight).SetDefault(200);
  t.Add("PopupMinHeight", &P::PopupMinHeight, &P::SetPopupMinHeight).SetDefault(100);
  t.Add("PopupMinWidth", &P::PopupMinWidth, &P::SetPopupMinWidth).SetDefault(100);
  t.Add("PopupSizeable", &P::PopupSizeable, &P::SetPopupSizeable).SetDefault(true);
  t.Add("PopupSysPanelStyle", &P::PopupSysPanelStyle, &P::SetPopupSysPanelStyle).SetDefault(false);
  t.Add("PopupWidth", &P::PopupWidth, &P::SetPopupWidth).SetDefault(250);
  t.Add("PostPopupValueOnTab", &P::PostPopupValueOnTab, &P::SetPostPopupValueOnTab).SetDefault(false);
  t.Add("ReadOnly", &P::ReadOnly, &P::SetReadOnly).NoDefault().Stored(&P::IsReadOnlyStored);
  t.Add("UseLeftAlignmentOnEditing", &P::UseLeftAlignmentOnEditing, &P::SetUseLeftAlignmentOnEditing)
      .NoDefault()
      .Stored(&P::IsUseLeftAlignmentOnEditingStored);
  t.Add("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).SetDefault(true);
  t.Add("OnChange", &P::OnChange);
  t.Add("OnCloseQuery", &P::OnCloseQuery);
  t.Add("OnCloseUp", &P::OnCloseUp);
  t.Add("OnEditValueChanged", &P::OnEditValueChanged);
  t.Add("OnInitPopup", &P::OnInitPopup);
  t.Add("OnPopup", &P::OnPopup);
  t.Add("OnValidate", &P::OnValidate);
}

// ---- TcxCustomPopupEdit -----------------------------------------------------------------------------------

TcxCustomPopupEdit::TcxCustomPopupEdit(TComponent* AOwner)
    : TcxCustomPopupEdit(AOwner, TcxCustomEditClasses{TcxCustomPopupEditProperties::StaticClass(),
                                                      TcxCustomDropDownInnerEdit::StaticClass(),
                                                      EditDataBindingClassOf<TcxEditDataBinding>()}) {}

TcxCustomPopupEdit::TcxCustomPopupEdit(TComponent* AOwner, const TcxCustomEditClasses& Classes)
    : TcxCustomDropDownEdit(AOwner, Classes), FParentWatch(std::make_unique<TcxFreeNotificator>(nullptr)) {
  // Without this a parent freed while the popup is open would leave a dangling pointer, which
  // RestorePopupControl would hand to SetParent.
  FParentWatch->OnFreeNotification = [this](TComponent* AComponent) {
    if (AComponent == FSavedParent) FSavedParent = nullptr;
  };
}

TcxCustomPopupEdit::~TcxCustomPopupEdit() {
  // The control goes back before the popup that holds it is freed with the editor.
  RestorePopupControl();
  // The handler captures this editor, so it is detached before the editor's members are destroyed.
  FParentWatch->OnFreeNotification = nullptr;
}

// The reason is recorded before the request is posted, so it is in place when the request is
// handled later.
void TcxCustomPopupEdit::RequestClose(TcxPopupCloseReason Reason) {
  RecordCloseReason(Reason);
  PostPopupCloseRequest(PopupWindow());
}

// The control must not be the popup window, this editor or a parent at any level above it, since
// the popup would then have to hold its own editor. With an editor on a panel on a form and the
// form as control, the walk passes the panel, meets the form and throws before the base prepares
// anything. Without a control the walk is skipped.
void TcxCustomPopupEdit::InitializePopup() {
  TControl* control = ActivePopupProperties()->PopupControl();
  bool circular = control && (control == PopupWindow() || control == this);
  for (TWinControl* parent = Parent(); control && parent && !circular; parent = parent->Parent())
    circular = control == parent;
  if (circular) throw EcxEditError(GetLocalizedResString(cxLibraryStrings::cxSEditPopupCircularReferencingError));
  TcxCustomDropDownEdit::InitializePopup();
}

// The cast yields null for no control and also for one without a window of its own, such as a
// label, which cannot take the focus.
TWinControl* TcxCustomPopupEdit::PopupFocusTarget() {
  return dynamic_cast<TWinControl*>(ActivePopupProperties()->PopupControl());
}

// Reports the control's present size, or 0 by 0 when there is none.
void TcxCustomPopupEdit::PopupControlSize(TSize& Size) {
  TControl* control = ActivePopupProperties()->PopupControl();
  Size = control ? TSize(control->Width(), control->Height()) : TSize(0, 0);
}

void TcxCustomPopupEdit::SavePopupControlState() {
  TControl* control = ActivePopupProperties()->PopupControl();
  // A second save while the control stands in the popup would record the popup window as its
  // parent and the popup's alignment as its own, and the real place would be lost.
  if (!control || FStateSaved) return;
  FStateSaved = true;
  FSavedAlign = control->Align();
  FSavedBounds = TRect(control->BoundsRect());
  FSavedParent = control->Parent();
  FParentWatch->WatchComponent(FSavedParent);
  FSavedVisible = control->Visible();
  if (auto* form = dynamic_cast<TCustomForm*>(control)) {
    // Read before it is replaced; the form loses its border so that no caption or frame shows
    // inside the popup.
    FSavedBorderStyle = form->BorderStyle();
    form->SetBorderStyle(bsNone);
  }
}

// Can be called repeatedly: the flag is cleared first, so the destructor's call after a normal
// close returns at once.
void TcxCustomPopupEdit::RestorePopupControl() {
  if (!FStateSaved) return;
  FStateSaved = false;
  // Copied to a local because the field is cleared before the control is moved. It is null if the
  // parent was freed meanwhile, and the control then ends up without a parent.
  TWinControl* parent = FSavedParent;
  FParentWatch->UnwatchComponent(parent);
  FSavedParent = nullptr;
  // A control freed while it stood in the popup leaves nothing to give back.
  TControl* control = ActivePopupProperties()->PopupControl();
  if (!control) return;
  // Hidden during the move so that the steps between do not show; its own visibility comes back
  // last.
  control->SetVisible(false);
  control->SetParent(parent);
  // Comes before the bounds, because the client alignment used in the popup would otherwise
  // override them.
  control->SetAlign(FSavedAlign);
  control->SetBoundsRect(FSavedBounds);
  if (auto* form = dynamic_cast<TCustomForm*>(control)) form->SetBorderStyle(FSavedBorderStyle);
  control->SetVisible(FSavedVisible);
}

void TcxCustomPopupEdit::ShowPopupWindow() {
  TControl* control = ActivePopupProperties()->PopupControl();
  if (control) {
    // Must precede the three changes below, which overwrite the alignment, parent and visibility
    // it records.
    SavePopupControlState();
    // Unaligned while it moves: an aligned control would take the popup's old size before the
    // popup is measured for it.
    control->SetAlign(alNone);
    control->SetParent(PopupWindow());
    control->SetVisible(true);
  }
  TcxCustomDropDownEdit::ShowPopupWindow();
  // From here on the control follows the popup window when its size changes.
  if (control) control->SetAlign(alClient);
}

// Turns the rectangle's edges into a size: left 2 and right 252 give a width of 250.
void TcxCustomPopupEdit::FitPopupContent(const TRect& ClientRect) {
  if (TControl* control = ActivePopupProperties()->PopupControl())
    control->SetBounds(ClientRect.Left, ClientRect.Top, ClientRect.Right - ClientRect.Left,
                       ClientRect.Bottom - ClientRect.Top);
}

// The restore runs first, so whatever the base does on closing finds the control back with its
// former parent.
void TcxCustomPopupEdit::PopupWindowClosed(TObject* Sender) {
  RestorePopupControl();
  TcxCustomDropDownEdit::PopupWindowClosed(Sender);
}

// ---- TcxPopupEdit -----------------------------------------------------------------------------------------

TcxPopupEdit::TcxPopupEdit(TComponent* AOwner)
    : TcxCustomPopupEdit(AOwner, TcxCustomEditClasses{TcxPopupEditProperties::StaticClass(),
                                                      TcxCustomDropDownInnerEdit::StaticClass(),
                                                      EditDataBindingClassOf<TcxEditDataBinding>()}) {}

// The published list is the one shared template, instantiated for this class.
void TcxPopupEdit::DeclareProperties(TPropTable& t) {
  using E = TcxPopupEdit;
  DeclarePublishedTextEditor<E>(t);
}
