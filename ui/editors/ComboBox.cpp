/*
 * Implements a combo box editor: its settings, its drop-down list box, the layout and painting of
 * its closed state, and its registration with the class and filter registries. Text changes reach
 * the lookup data, which matches them to an item, while the list box asks the editor for row
 * heights, drawing and texts. Keys stand for row indexes, so list, lookup and painted item speak
 * of the same number. Mouse selection is shared between editor and list through the editor's
 * ignore-next-hover flag and the list's own tracking flag. Event handlers can sit on the editor's
 * own properties and on its repository item's; both are called, the editor's own first.
 */
#include "ui/editors/ComboBox.h"

#include <algorithm>

#include "platform/classes/SysUtils.h"
#include "platform/classes/TypInfo.h"
#include "platform/win/Focus.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "ui/controls/EditRepository.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/editors/PopupEdit.h"
#include "ui/foundation/core/ScopeGuards.h"

using namespace win;

namespace {

// Number of startups not yet matched by a shutdown; registration happens on the step from 0 to 1
// and removal of the filter helper on the step back to 0.
int gComboBoxUnitStarts = 0;

// Null both for a null item and for a repository item whose properties are of another editor kind,
// so callers test one pointer only.
TcxCustomComboBoxProperties* ComboPropertiesOf(TcxEditRepositoryItem* Item) {
  return Item ? dynamic_cast<TcxCustomComboBoxProperties*>(Item->Properties()) : nullptr;
}

}  // namespace

// ---- TcxCustomComboBoxProperties ----------------------------------------------------------------------

TcxCustomComboBoxProperties::TcxCustomComboBoxProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner, TcxCustomEditPropertiesClasses{
                                              EditButtonsClassOf<TcxEditButtons>(),
                                              EditPropertiesValuesClassOf<TcxTextEditPropertiesValues>()}) {}

TcxCustomComboBoxProperties::TcxCustomComboBoxProperties(TPersistent* AOwner,
                                                         const TcxCustomEditPropertiesClasses& Classes)
    : TcxCustomDropDownEditProperties(AOwner, Classes) {}

// A source of another class, or this object itself, gets the inherited handling only; the combo
// settings then stay as they are.
void TcxCustomComboBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomComboBoxProperties*>(Source);
  if (!source || source == this) {
    TcxCustomDropDownEditProperties::Assign(Source);
    return;
  }
  // The guard lives until the method returns, so it spans the inherited copy as well as the three
  // setters, each of which may call SignalChanged.
  TcxEditPropertiesUpdate update(this);
  TcxCustomDropDownEditProperties::Assign(Source);
  SetDropDownListStyle(source->FDropDownListStyle);
  SetDropDownRows(source->FDropDownRows);
  SetItemHeight(source->FItemHeight);
  // These fields are copied without a setter, so a difference in them alone raises no
  // SignalChanged from this method.
  FRevertable = source->FRevertable;
  OnDrawItem = source->OnDrawItem;
  OnMeasureItem = source->OnMeasureItem;
}

void TcxCustomComboBoxProperties::SetDropDownListStyle(TcxEditDropDownListStyle Value) {
  if (Value == FDropDownListStyle) return;
  FDropDownListStyle = Value;
  SignalChanged();
}

// A count below 1 is ignored rather than raised to 1: with 8 rows set, a call with 0 leaves 8 and
// signals nothing.
void TcxCustomComboBoxProperties::SetDropDownRows(int Value) {
  if (Value < 1 || Value == FDropDownRows) return;
  FDropDownRows = Value;
  SignalChanged();
}

// No range check here: the list box takes any height that is not above 0 as a request for its own
// default row height.
void TcxCustomComboBoxProperties::SetItemHeight(int Value) {
  if (Value == FItemHeight) return;
  FItemHeight = Value;
  SignalChanged();
}

// lsEditList falls into the default branch and gives free typing. ShouldMatchTextToItem relies on
// this mapping: the other two styles make it match the text even while the list is closed.
TcxEditTypingMode TcxCustomComboBoxProperties::TypingMode() {
  switch (FDropDownListStyle) {
    case lsEditFixedList: return etmLookupOnly;
    case lsFixedList: return etmListOnly;
    default: return etmFree;
  }
}

TClass TcxCustomComboBoxProperties::EditClass() { return TcxComboBox::StaticClass(); }

TcxCustomEditViewDataClass TcxCustomComboBoxProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxCustomComboBoxViewData>();
}

// The view data casts the view info it is handed with static_cast, without a check, so an override
// has to return a class derived from TcxCustomComboBoxViewInfo.
TcxContainerViewInfoClass TcxCustomComboBoxProperties::ViewInfoClass() {
  return ContainerViewInfoClassOf<TcxCustomComboBoxViewInfo>();
}

TClass TcxCustomComboBoxProperties::LookupDataClass() { return TcxComboBoxLookupData::StaticClass(); }

TcxEditPopupWindowClass TcxCustomComboBoxProperties::PopupWindowClass() {
  return EditPopupWindowClassOf<TcxComboBoxPopupWindow>();
}

// By the VCL streaming convention a property equal to its declared default is not written. Each
// default here therefore has to equal the value a new object starts with, or a saved form would
// come back with a different setting.
void TcxComboBoxProperties::DeclareProperties(TPropTable& t) {
  using P = TcxComboBoxProperties;
  t.Add("Alignment", &P::Alignment, &P::SetAlignment).Stored(&P::IsAlignmentStored);
  t.Add("AssignedValues", &P::TextAssignedValues, &P::SetTextAssignedValues);
  t.Add("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).SetDefault(true);
  t.Add("BeepOnError", &P::BeepOnError, &P::SetBeepOnError).SetDefault(false);
  t.Add("ButtonGlyph", &P::ButtonGlyphValue, &P::SetButtonGlyph).Stored(&P::ButtonGlyphStored);
  t.Add("CharCase", &P::CharCase, &P::SetCharCase).SetDefault(ecNormal);
  t.Add("ClearKey", &P::ClearKey, &P::SetClearKey).SetDefault(0);
  t.Add("DropDownAutoWidth", &P::DropDownAutoWidth, &P::SetDropDownAutoWidth).SetDefault(true);
  t.Add("DropDownListStyle", &P::DropDownListStyle, &P::SetDropDownListStyle).SetDefault(lsEditList);
  t.Add("DropDownRows", &P::DropDownRows, &P::SetDropDownRows).SetDefault(8);
  t.Add("DropDownSizeable", &P::DropDownSizeable, &P::SetDropDownSizeable).SetDefault(false);
  t.Add("DropDownWidth", &P::DropDownWidth, &P::SetDropDownWidth).SetDefault(0);
  t.Add("HideSelection", &P::HideSelection, &P::SetHideSelection).SetDefault(true);
  t.Add("ImeMode", &P::ImeMode, &P::SetImeMode).SetDefault(imDontCare);
  t.Add("ImeName", &P::ImeName, &P::SetImeName);
  t.Add("ImmediateDropDown", &P::ImmediateDropDown, &P::SetImmediateDropDown).SetDefault(true);
  t.Add("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).SetDefault(false);
  t.Add("ImmediateUpdateText", &P::ImmediateUpdateText, &P::SetImmediateUpdateText).SetDefault(false);
  t.Add("IncrementalSearch", &P::IncrementalSearch, &P::SetIncrementalSearch).SetDefault(true);
  t.Add("ItemHeight", &P::ItemHeight, &P::SetItemHeight).SetDefault(0);
  t.Add("Items", &P::Items, &P::SetItems);
  PublishMaskSettings(t);
  // There is no fixed default to compare with, so the Stored function alone decides whether the
  // value is written; ReadOnly and UseLeftAlignmentOnEditing work the same way.
  t.Add("MaxLength", &P::MaxLength, &P::SetMaxLength).NoDefault().Stored(&P::MaxLengthStored);
  t.Add("OEMConvert", &P::OEMConvert, &P::SetOEMConvert).SetDefault(false);
  t.Add("PopupAlignment", &P::PopupAlignment, &P::SetPopupAlignment).SetDefault(taLeftJustify);
  t.Add("PostPopupValueOnTab", &P::PostPopupValueOnTab, &P::SetPostPopupValueOnTab).SetDefault(false);
  t.Add("ReadOnly", &P::ReadOnly, &P::SetReadOnly).NoDefault().Stored(&P::IsReadOnlyStored);
  t.Add("Revertable", &P::Revertable, &P::SetRevertable).SetDefault(false);
  t.Add("Sorted", &P::Sorted, &P::SetSorted).SetDefault(false);
  t.Add("UseLeftAlignmentOnEditing", &P::UseLeftAlignmentOnEditing, &P::SetUseLeftAlignmentOnEditing)
      .NoDefault()
      .Stored(&P::IsUseLeftAlignmentOnEditingStored);
  t.Add("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).SetDefault(true);
  t.Add("OnChange", &P::OnChange);
  t.Add("OnCloseUp", &P::OnCloseUp);
  t.Add("OnDrawItem", &P::OnDrawItem);
  t.Add("OnEditValueChanged", &P::OnEditValueChanged);
  t.Add("OnInitPopup", &P::OnInitPopup);
  t.Add("OnMeasureItem", &P::OnMeasureItem);
  t.Add("OnNewLookupDisplayText", &P::OnNewLookupDisplayText);
  t.Add("OnPopup", &P::OnPopup);
  t.Add("OnValidate", &P::OnValidate);
}

// ---- TcxCustomComboBoxListBox ------------------------------------------------------------------------

TcxCustomComboBoxListBox::TcxCustomComboBoxListBox(TComponent* AOwner) : TcxCustomEditListBox(AOwner) {
  // Only a starting value: PrepareItemLayout picks the fixed or the variable style once it can see
  // whether a measuring handler exists.
  SetStyle(lbOwnerDrawVariable);
}

// Null when the list has no owning edit or the edit is not a combo box; the methods below then
// fall back to the inherited behaviour or do nothing.
TcxCustomComboBox* TcxCustomComboBoxListBox::OwnerComboBox() { return dynamic_cast<TcxCustomComboBox*>(OwningEdit()); }

// Index -1 asks for the common row height and never reaches the handler. For a real row the
// handler receives that height as its starting value and may change it: with ItemHeight 20 and a
// handler that sets 32 for row 3, index 3 gives 32 and index -1 gives 20.
int TcxCustomComboBoxListBox::ItemHeightAt(int Index) {
  TcxCustomComboBox* combo = OwnerComboBox();
  const int own = combo ? combo->ActiveComboProperties()->ItemHeight() : 0;
  int height = own > 0 ? own : TcxCustomEditListBox::ItemHeightAt(-1);
  if (Index >= 0 && combo && combo->HasMeasureItemHandler()) combo->FireMeasureItem(Index, ListCanvas(), height);
  return height;
}

// Variable row heights are used only while a measuring handler is present; otherwise the height
// set on the first step holds for every row. Handlers added later take effect when this runs
// again.
void TcxCustomComboBoxListBox::PrepareItemLayout() {
  TcxCustomComboBox* combo = OwnerComboBox();
  SetItemHeight(ItemHeightAt(-1));
  SetStyle(combo && combo->HasMeasureItemHandler() ? lbOwnerDrawVariable : lbOwnerDrawFixed);
}

// Adds the rows one by one because a handler may give each its own height: rows of 20, 32 and 20
// make 72 for Count 3. A Count of 0 or less gives 0, and Count is not limited to the number of
// items.
int TcxCustomComboBoxListBox::RowsHeight(int Count) {
  int height = 0;
  for (int i = 0; i < Count; ++i) height += ItemHeightAt(i);
  return height;
}

// Returns false when no handler exists, which tells the caller that nothing has been drawn yet.
bool TcxCustomComboBoxListBox::CustomDrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  TcxCustomComboBox* combo = OwnerComboBox();
  if (!combo || !combo->HasDrawItemHandler()) return false;
  combo->FireDrawItem(ListCanvas(), Index, Rect, State);
  return true;
}

// The row index serves directly as the lookup key, so the row shows the same text the lookup gives
// the editor for that key.
String TcxCustomComboBoxListBox::ItemText(int Index) {
  TcxCustomComboBox* combo = OwnerComboBox();
  TcxCustomTextEditLookupData* lookup = combo ? combo->LookupData() : nullptr;
  return lookup ? lookup->DisplayTextOfKey(Index) : TcxCustomEditListBox::ItemText(Index);
}

void TcxCustomComboBoxListBox::SetItemIndex(int Value) {
  TcxCustomEditListBox::SetItemIndex(Value);
  // Chosen by code or keys: the mouse resting over another row must not take it over.
  if (!FTracking)
    if (TcxCustomComboBox* combo = OwnerComboBox()) combo->SetIgnoreNextHover(true);
}

// With CS_HREDRAW Windows repaints the whole list when its width changes. A drawing handler may
// place things relative to the right edge, and repainting only the newly exposed strip would leave
// old pixels behind.
void TcxCustomComboBoxListBox::CreateParams(TCreateParams& Params) {
  TcxCustomEditListBox::CreateParams(Params);
  if (TcxCustomComboBox* combo = OwnerComboBox(); combo && combo->HasDrawItemHandler())
    Params.WindowClass.style |= CS_HREDRAW;
}

void TcxCustomComboBoxListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomComboBox* combo = OwnerComboBox();
  // The flag works once: this move clears it and goes straight to the TcxCustomInnerListBox
  // handler, bypassing the one in TcxCustomEditListBox. The next move takes the normal path below.
  if (combo && combo->IgnoreNextHover()) {
    combo->SetIgnoreNextHover(false);
    TcxCustomInnerListBox::MouseMove(Shift, X, Y);
    return;
  }
  // While this is set, SetItemIndex knows the selection comes from the mouse and does not ask for
  // the next hover to be ignored; without it, following the mouse would block itself on every
  // other move.
  TcxFlagScope tracking(FTracking, true);
  TcxCustomEditListBox::MouseMove(Shift, X, Y);
}

// A release of another button, or one outside the rows, ends after the inherited handling and
// leaves the drop-down open.
void TcxCustomComboBoxListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxCustomEditListBox::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const int row = ItemAtPos(POINT{X, Y}, true);
  TcxCustomComboBox* combo = OwnerComboBox();
  if (row < 0 || !combo) return;
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  // The row must be selected before the drop-down closes with pcrAccept, so that the row under the
  // release is the accepted one, even if the press was on another row.
  SetItemIndex(row);
  combo->CloseDropDown(pcrAccept);
}

void TcxCustomComboBoxListBox::WndProc(TMessage& Message) {
  TcxCustomComboBox* combo = OwnerComboBox();
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && combo &&
      !combo->ActiveComboProperties()->PopupTakesFocus()) {
    // The editor keeps the keyboard focus: the press selects the row and holds the mouse, and the
    // release picks the row under it, without the list box taking the focus as it would.
    const POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    // A press below the last row finds no row and keeps the current selection, but the mouse is
    // captured all the same.
    const int row = ItemAtPos(p, true);
    if (row >= 0) {
      TcxFlagScope tracking(FTracking, true);
      SetItemIndex(row);
    }
    // Capture keeps moves and the release coming here even when the cursor leaves the list, so a
    // drag out and back can still pick a row in MouseUp.
    SetCapture(Handle());
    Message.Result = 0;
    return;
  }
  TcxCustomEditListBox::WndProc(Message);
}

void TcxCustomComboBoxListBox::Resize() {
  TcxCustomEditListBox::Resize();
  // The corner between the two library bars is the container's to paint.
  TcxCustomComboBox* combo = OwnerComboBox();
  // The parent is repainted only when both bars are visible, since only then is there a corner
  // between them.
  if (combo && combo->HasOpenPopup() && HScrollBar() && VScrollBar() && HScrollBar()->Visible() &&
      VScrollBar()->Visible() && Parent())
    Parent()->Invalidate();
}

// ---- TcxComboBoxLookupData --------------------------------------------------------------------------------

TcxComboListMetrics TcxComboBoxLookupData::ListMetrics() {
  // Without a list box the metrics report 0 items. The two callbacks hold the plain list pointer,
  // so the metrics are meant for immediate use and must not outlive the list box.
  TcxComboListMetrics m;
  TcxCustomEditListBox* list = ListBox();
  m.Count = list ? ItemCount() : 0;
  m.ItemHeight = [list](int Index) { return list->ItemHeightAt(Index); };
  m.ItemWidth = [list](int Index) { return list->ItemWidthAt(Index); };
  m.VScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
  m.HScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
  return m;
}

// The horizontal extent stays in FHorzExtent after measuring: it becomes the list's scroll width
// here, and FitListToSize uses it again, so measuring has to come before fitting. Without
// properties, 8 rows are assumed.
TSize TcxComboBoxLookupData::MeasureList(int MaxHeight, int MaxWidth) {
  TcxCustomTextEditProperties* properties = OwnerEditProperties();
  const int rows = properties ? properties->DropDownRowCount() : 8;
  TSize size = MeasureComboList(ListMetrics(), rows, MaxHeight, MaxWidth, FHorzExtent);
  if (TcxCustomEditListBox* list = ListBox()) list->SetScrollWidth(FHorzExtent);
  return size;
}

// Without a list box there is nothing to fit: the answer is true and Size is left as it came in.
bool TcxComboBoxLookupData::FitListToSize(TSize& Size, int MaxHeight, int MaxWidth) {
  TcxCustomEditListBox* list = ListBox();
  if (!list) return true;
  return FitComboListToSize(ListMetrics(), FHorzExtent, TSize(list->Width(), list->Height()), Size, MaxHeight,
                            MaxWidth);
}

// Works on a copy, so the caller learns only whether the fit succeeded; a size adjusted by
// FitListToSize is dropped. Both limits are passed as 0.
bool TcxComboBoxLookupData::FitListToSizeHook(const TSize& Request) {
  TSize size = Request;
  return FitListToSize(size, 0, 0);
}

void TcxComboBoxLookupData::PrepareListBoxHook(TComponent* AOwner) {
  TcxCustomTextEditLookupData::PrepareListBoxHook(AOwner);
  // The cast asks for a drop-down edit, not a combo box, so the list follows the popup look and
  // feel of any such owner that supplies one.
  auto* combo = dynamic_cast<TcxCustomDropDownEdit*>(OwnerEdit());
  TcxCustomEditListBox* list = ListBox();
  if (combo && list && combo->PopupControlsLookAndFeel())
    list->LookAndFeel()->AttachToMaster(combo->PopupControlsLookAndFeel());
}

// ---- view data and view info -----------------------------------------------------------------------------

void TcxCustomComboBoxViewData::CalculateLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                int AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                                bool AIsMouseEvent) {
  TcxCustomDropDownEditViewData::CalculateLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* info = static_cast<TcxCustomComboBoxViewInfo*>(AViewInfo);
  // Without a live combo box the item fields are left alone, because PrepareDisplayValue fills
  // them for that case.
  auto* combo = dynamic_cast<TcxCustomComboBox*>(Edit);
  if (!combo) return;
  info->ItemIndex = -1;
  info->OwnerDrawing = false;
  // Only the fixed-list style is painted by the handler, and only with an item selected: at index
  // -1 OwnerDrawing stays false. Both fields were reset just before, so a reused view info keeps
  // nothing from an earlier layout.
  if (ComboProperties()->DropDownListStyle() == lsFixedList && combo->HasDrawItemHandler()) {
    info->ItemIndex = combo->ItemIndex();
    info->OwnerDrawing = info->ItemIndex != -1;
  }
}

void TcxCustomComboBoxViewData::PrepareDisplayValue(TcxCanvas* ACanvas, const Variant& Value,
                                                    TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomDropDownEditViewData::PrepareDisplayValue(ACanvas, Value, AViewInfo);
  // With an editor present, CalculateLayout takes the index from the editor itself; here only the
  // value is known.
  if (Edit) return;
  auto* info = static_cast<TcxCustomComboBoxViewInfo*>(AViewInfo);
  TcxCustomComboBoxProperties* properties = ComboProperties();
  info->ItemIndex = -1;
  info->OwnerDrawing = false;
  if (properties->DropDownListStyle() == lsFixedList && properties->OnDrawItem) {
    // The row is found by comparing the value's text with the items. A value that matches none
    // gives -1, and the handler is not used for it.
    info->ItemIndex = properties->Items()->IndexOf(VarToStr(Value));
    info->OwnerDrawing = info->ItemIndex != -1;
  }
}

TcxCustomComboBoxViewInfo::TcxCustomComboBoxViewInfo() {
  // The lambda holds this view info's address, so a copy of the handler placed in another view
  // info would still draw with the fields of this one.
  OnOwnerDraw = [this](TObject*, TcxCanvas* ACanvas, const TRect& R) { DrawOwnerItem(ACanvas, R); };
}

void TcxCustomComboBoxViewInfo::DrawOwnerItem(TcxCanvas* ACanvas, const TRect& R) {
  // Brush, font and text colour are set before the handler runs, so a handler that only writes
  // text gets the editor's colours, or the highlight colours when SelectionBar is set.
  ACanvas->ChangeBrushColor(SelectionBar ? clHighlight : BackgroundColor);
  if (Font) ACanvas->AssignFont(Font);
  ACanvas->ActiveFont()->SetColor(SelectionBar ? clHighlightText : TextColor);
  // odComboBoxEdit lets a handler tell the closed editor from a row of the list; the selected and
  // focused states are added only when the editor has the focus.
  TOwnerDrawState state{odComboBoxEdit};
  if (Focused) state = TOwnerDrawState{odSelected, odFocused, odComboBoxEdit};
  if (auto* combo = dynamic_cast<TcxCustomComboBox*>(Edit)) {
    combo->FireDrawItem(ACanvas, ItemIndex, R, state);
    return;
  }
  auto* properties = dynamic_cast<TcxCustomComboBoxProperties*>(Properties);
  // With no editor to name as the sender, the handler gets null for it and must not rely on that
  // argument.
  if (properties && properties->OnDrawItem) properties->OnDrawItem(nullptr, ACanvas, ItemIndex, R, state);
}

// ---- the inner edit ---------------------------------------------------------------------------------------

void TcxCustomComboBoxInnerEdit::WndProc(TMessage& Message) {
  // The VCL raises Click on button release only if csClicked is still set, so the flag must go
  // before the inherited handling sees the message.
  if (Message.Msg == WM_LBUTTONUP) SetControlState(ControlState() - TControlState{csClicked});
  TcxCustomDropDownInnerEdit::WndProc(Message);
}

// ---- TcxCustomComboBox ------------------------------------------------------------------------------------

TcxCustomComboBox::TcxCustomComboBox(TComponent* AOwner)
    : TcxCustomComboBox(AOwner, TcxCustomEditClasses{TcxCustomComboBoxProperties::StaticClass(),
                                                     TcxCustomComboBoxInnerEdit::StaticClass(),
                                                     EditDataBindingClassOf<TcxEditDataBinding>()}) {}

TcxCustomComboBox::TcxCustomComboBox(TComponent* AOwner, const TcxCustomEditClasses& Classes)
    : TcxCustomDropDownEdit(AOwner, Classes) {
  Construct();
}

void TcxCustomComboBox::InitializeEditor() {
  TcxCustomDropDownEdit::InitializeEditor();
  Construct();
}

// Without csClickEvents the VCL does not turn mouse presses into clicks. Both the constructor and
// InitializeEditor call this; removing the flag twice does no harm.
void TcxCustomComboBox::Construct() { SetControlStyle(ControlStyle() - TControlStyle{csClickEvents}); }

// The static_cast is unchecked and relies on the lookup data creating its list as a
// TcxCustomComboBoxListBox. A null list stays null through the cast.
TcxCustomComboBoxListBox* TcxCustomComboBox::ListBox() {
  TcxComboBoxLookupData* lookup = LookupDataObject();
  return lookup ? static_cast<TcxCustomComboBoxListBox*>(lookup->ListBox()) : nullptr;
}

// AHeight passes through both handlers, so the repository item's has the last word: from 20, an
// own handler setting 24 and a shared one adding 4 give 28.
void TcxCustomComboBox::FireMeasureItem(int AIndex, TcxCanvas* ACanvas, int& AHeight) {
  if (auto* own = dynamic_cast<TcxCustomComboBoxProperties*>(Properties()); own && own->OnMeasureItem)
    own->OnMeasureItem(this, AIndex, ACanvas, AHeight);
  if (TcxCustomComboBoxProperties* shared = ComboPropertiesOf(RepositoryItem()); shared && shared->OnMeasureItem)
    shared->OnMeasureItem(this, AIndex, ACanvas, AHeight);
}

bool TcxCustomComboBox::HasMeasureItemHandler() {
  auto* own = dynamic_cast<TcxCustomComboBoxProperties*>(Properties());
  return (own && own->OnMeasureItem) || ActiveComboProperties()->OnMeasureItem;
}

// Both handlers draw into the same rectangle, so whatever the repository item's handler paints
// lies on top of the editor's own.
void TcxCustomComboBox::FireDrawItem(TcxCanvas* ACanvas, int AIndex, const TRect& ARect, TOwnerDrawState AState) {
  if (auto* own = dynamic_cast<TcxCustomComboBoxProperties*>(Properties()); own && own->OnDrawItem)
    own->OnDrawItem(this, ACanvas, AIndex, ARect, AState);
  if (TcxCustomComboBoxProperties* shared = ComboPropertiesOf(RepositoryItem()); shared && shared->OnDrawItem)
    shared->OnDrawItem(this, ACanvas, AIndex, ARect, AState);
}

bool TcxCustomComboBox::HasDrawItemHandler() {
  auto* own = dynamic_cast<TcxCustomComboBoxProperties*>(Properties());
  return (own && own->OnDrawItem) || ActiveComboProperties()->OnDrawItem;
}

// Missing lookup data counts as content; only an existing lookup with no items answers false.
bool TcxCustomComboBox::HasPopupContent() {
  TcxComboBoxLookupData* lookup = LookupDataObject();
  return !lookup || lookup->ItemCount() > 0;
}

void TcxCustomComboBox::PopupControlSize(TSize& Size) {
  TcxCustomComboBoxProperties* properties = ActiveComboProperties();
  const TSize r = PopupWindow()->MaxContentSize();
  int width = r.cx;
  // A fixed width applies only when the popup is neither sizeable nor automatically sized; in
  // every other case the width limit is the popup's maximum content width.
  if (!properties->DropDownSizeable() && !properties->DropDownAutoWidth()) {
    width = properties->DropDownWidth();
    // The default DropDownWidth of 0 means as wide as the anchor rectangle.
    if (width < 1) {
      TRect anchor;
      PopupAnchorRect(anchor);
      width = anchor.Right - anchor.Left;
    }
    // The chosen width is that of the whole popup, so its borders are taken off to get the content
    // width: an anchor 150 wide with borders of 1 on each side leaves 148, or r.cx if that is
    // smaller.
    TRect b;
    PopupWindow()->ViewInfo()->BorderExtents(b);
    width = std::min(width - b.Left - b.Right, static_cast<int>(r.cx));
  }
  TcxComboBoxLookupData* lookup = LookupDataObject();
  // MeasureList takes the height limit first, the reverse of the cx, cy order of the size it
  // returns.
  Size = lookup ? lookup->MeasureList(r.cy, width) : TSize(0, 0);
}

void TcxCustomComboBox::PreparePopup() {
  TcxCustomDropDownEdit::PreparePopup();
  PopupWindow()->ApplySizeable(ActiveComboProperties()->DropDownSizeable());
}

void TcxCustomComboBox::FitPopupContent(const TRect& ClientRect) {
  TcxComboBoxLookupData* lookup = LookupDataObject();
  if (lookup && lookup->ListBox()) lookup->PlaceListBox(ClientRect);
}

void TcxCustomComboBox::ShowPopupWindow() {
  TcxCustomDropDownEdit::ShowPopupWindow();
  if (TcxCustomComboBoxListBox* list = ListBox()) list->Invalidate();
}

// Missing lookup data gives false, unlike a lookup without a list box, which answers true.
bool TcxCustomComboBox::FitPopupListToSize(TSize& Size, int MaxHeight, int MaxWidth) {
  TcxComboBoxLookupData* lookup = LookupDataObject();
  return lookup && lookup->FitListToSize(Size, MaxHeight, MaxWidth);
}

bool TcxCustomComboBox::AllowsFreeTyping() {
  return TcxCustomDropDownEdit::AllowsFreeTyping() && ActiveComboProperties()->DropDownListStyle() == lsEditList;
}

// Decides whether changed text should move the current item. A change made by the lookup itself
// and loading never do; an open or requested popup and the list-bound styles do.
bool TcxCustomComboBox::ShouldMatchTextToItem() {
  if (LookupChangeFlag() || ComponentState().Contains(csLoading)) return false;
  if (HasOpenPopup() || IsShowRequestQueued()) return true;
  if (ActiveComboProperties()->TypingMode() != etmFree) return true;
  TcxComboBoxLookupData* lookup = LookupDataObject();
  // Free typing with the list closed: the item is matched only while the editor has the focus and
  // the text already equals the current item's text. Any other typed text is left as it is.
  return IsFocused() && lookup && Text() == lookup->DisplayTextOfKey(lookup->CurrentItemKey());
}

void TcxCustomComboBox::HandleDataChanged() {
  TcxComboBoxLookupData* lookup = LookupDataObject();
  if (!lookup) {
    TcxCustomDropDownEdit::HandleDataChanged();
    return;
  }
  // Remembered before the inherited handling, so that a move of the current item by either that or
  // the matching below is noticed.
  const int before = lookup->CurrentItemKey();
  // Two locks are nested: value changes are blocked during the matching, change events until the
  // end. Each catch block releases its own lock and rethrows, so an exception leaves neither of
  // them held.
  LockChangeEvents(true);
  try {
    LockValueChanges(true);
    try {
      TcxCustomDropDownEdit::HandleDataChanged();
      if (ShouldMatchTextToItem()) lookup->MatchTextToItem();
    } catch (...) {
      LockValueChanges(false);
      throw;
    }
    LockValueChanges(false);
    // The value lock is already released here but the event lock is still held, so the change is
    // marked while value changes count again and before change events are unlocked.
    if (lookup->CurrentItemKey() != before && ActiveComboProperties()->IncrementalSearch()) MarkModifiedAndChange();
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

void TcxCustomComboBox::ActivateInplace(TcxCustomEditData*& AEditData) {
  TcxCustomDropDownEdit::ActivateInplace(AEditData);
  // Runs after the inherited activation and without asking ShouldMatchTextToItem, so the current
  // item is matched to the text the editor starts with, even in free typing.
  if (TcxComboBoxLookupData* lookup = LookupDataObject()) lookup->MatchTextToItem();
}

void TcxCustomComboBox::DblClick() {
  TcxCustomDropDownEdit::DblClick();
  HandleDblClick();
}

// For Revertable combo boxes a double click on the closed editor moves to the next item. With the
// popup open, an empty list or no lookup data it does nothing.
void TcxCustomComboBox::HandleDblClick() {
  TcxComboBoxLookupData* lookup = LookupDataObject();
  TcxCustomComboBoxProperties* properties = ActiveComboProperties();
  if (!lookup || HasOpenPopup() || !properties->Revertable() || lookup->IsEmptyList()) return;
  LockChangeEvents(true);
  try {
    const int before = lookup->CurrentItemKey();
    lookup->GoTo(egdNext, true);
    // The tests run from left to right, so the value is validated only when the item really moved
    // and posting at once is wanted; a failed validation keeps it from being posted.
    if (lookup->CurrentItemKey() != before && CanPostEditValue() && properties->ImmediatePost() &&
        ValidateEnteredValue(true))
      PostEditValue(false);
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

void TcxCustomComboBox::PopupWindowShown(TObject* Sender) {
  TcxCustomDropDownEdit::PopupWindowShown(Sender);
  POINT p;
  GetCursorPos(&p);
  // If the popup opens under a resting cursor, the first mouse move over the list would replace
  // the selected row; the flag makes the list skip that move.
  if (TcxComboBoxLookupData* lookup = LookupDataObject(); lookup && lookup->IsScreenPointOverList(TPoint(p.x, p.y)))
    SetIgnoreNextHover(true);
}

void TcxCustomComboBox::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomDropDownEdit::MouseMove(Shift, X, Y);
  // Pressed on the editor, dragged into the open list: the list takes the press from here on, so
  // that releasing over a row picks it.
  TcxCustomComboBoxListBox* list = ListBox();
  // Capture held by this editor shows that the press began here; a plain move over the editor
  // stops at this test.
  if (!list || !HasOpenPopup() || !HandleAllocated() || GetCapture() != Handle() || !list->HandleAllocated()) return;
  POINT p = ClientToScreen(POINT{X, Y});
  // LookupDataObject needs no null test: ListBox gets the list through it, so a non-null list
  // proves it exists.
  if (!LookupDataObject()->IsScreenPointOverList(TPoint(p.x, p.y))) return;
  // The editor gives up the capture before the press is forwarded, because the list takes the
  // mouse for itself while handling it.
  ReleaseCapture();
  // The point is in screen coordinates for the hit test above, but a button message carries client
  // coordinates of its receiver.
  win::ScreenToClient(list->Handle(), &p);
  SendMessage(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

void TcxCustomComboBox::WndProc(TMessage& Message) {
  // Releasing the button never clicks the combo box.
  if (Message.Msg == WM_LBUTTONUP) SetControlState(ControlState() - TControlState{csClicked});
  TcxCustomDropDownEdit::WndProc(Message);
}

// ---- TcxComboBox ------------------------------------------------------------------------------------------

TcxComboBox::TcxComboBox(TComponent* AOwner)
    : TcxCustomComboBox(AOwner, TcxCustomEditClasses{TcxComboBoxProperties::StaticClass(),
                                                     TcxCustomComboBoxInnerEdit::StaticClass(),
                                                     EditDataBindingClassOf<TcxEditDataBinding>()}) {}

void TcxComboBox::DeclareProperties(TPropTable& t) {
  using E = TcxComboBox;
  DeclarePublishedTextEditor<E>(t);
  // ItemIndex can be reached by name but is never written with the form.
  t.Add("ItemIndex", &E::ItemIndex, &E::SetItemIndex).Stored(false);
}

// ---- TcxFilterComboBoxHelper --------------------------------------------------------------------------------

void TcxFilterComboBoxHelper::PrepareFilterProperties(TcxCustomEditProperties* Properties,
                                                      TcxCustomEditProperties* SourceProperties,
                                                      bool KeepButtons) const {
  TcxFilterMaskEditHelper::PrepareFilterProperties(Properties, SourceProperties, KeepButtons);
  auto* combo = dynamic_cast<TcxCustomComboBoxProperties*>(Properties);
  // Properties of another kind keep just the inherited preparation.
  if (!combo) return;
  combo->SetButtonGlyph(nullptr);
  combo->SetDropDownRows(8);
  // Filter values may be typed freely, so a source with a fixed list still becomes an editable one
  // here. The neighbouring lines likewise replace the source's glyph, row count, popup and
  // double-click settings.
  combo->SetDropDownListStyle(lsEditList);
  combo->SetImmediateDropDown(false);
  combo->SetPopupAlignment(taLeftJustify);
  combo->SetRevertable(false);
}

// ---- registration -----------------------------------------------------------------------------------------

void ComboBoxUnitStartup() {
  // The count is raised even when nothing else happens: the first call sees 0 and registers, a
  // second sees 1 and returns, and each needs its own shutdown call.
  if (gComboBoxUnitStarts++ > 0) return;
  // Form descriptions create the editors by class name.
  RegisterClasses({TcxComboBox::StaticClass(), TcxPopupEdit::StaticClass()});
  EditPropertiesClassRegistry()->AddClass(TcxComboBoxProperties::StaticClass(),
                                          GetLocalizedResString(cxLibraryStrings::scxSEditRepositoryComboBoxItem));
  EditPropertiesClassRegistry()->AddClass(TcxPopupEditProperties::StaticClass(),
                                          GetLocalizedResString(cxLibraryStrings::scxSEditRepositoryPopupItem));
  // Only the combo box properties get a filter helper here; the popup edit is registered as an
  // editor kind without one.
  FilterEditsControllerInstance()->AddHelper(TcxComboBoxProperties::StaticClass(),
                                             FilterEditHelperClass<TcxFilterComboBoxHelper>());
}

void ComboBoxUnitShutdown() {
  // A shutdown without a startup is ignored and the count never falls below 0. After two startups
  // the first shutdown goes from 2 to 1 and returns; the second reaches 0 and removes the helper.
  if (gComboBoxUnitStarts == 0 || --gComboBoxUnitStarts > 0) return;
  FilterEditsControllerInstance()->RemoveHelper(TcxComboBoxProperties::StaticClass(),
                                                FilterEditHelperClass<TcxFilterComboBoxHelper>());
}
