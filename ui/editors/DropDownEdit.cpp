/*
 * Implements an editor with a popup window: its properties, its drawing state, and the opening and
 * closing of the popup. Buttons, keys, typing and activation lead through SetDroppedDown to
 * OpenPopup, which initialises and places the window and then posts a message to it; the window's
 * shown callback fits the content and fires OnPopup. CloseDropDown records a reason, may take the
 * lookup item and post the value, and closes the window, whose closed callback finalises and fires
 * OnCloseUp. FPopupInitialized pairs the first and last notifications, and FHotAndOpen keeps the
 * click that closes the popup from opening it again.
 */
#include "ui/editors/DropDownEdit.h"

#include "platform/classes/SysUtils.h"
#include "platform/classes/Utf8.h"
#include "platform/win/Focus.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "ui/controls/EditRepository.h"
#include "ui/controls/VariantRoutines.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/core/ScopeGuards.h"
#include "ui/foundation/themes/ThemeManager.h"

using namespace win;

namespace {

// Change events held for a scope and fired when it is left, however it is left.
class TChangeEventsScope {
 public:
  explicit TChangeEventsScope(TcxCustomEdit* Edit) : FEdit(Edit) { FEdit->LockChangeEvents(true); }
  ~TChangeEventsScope() { FEdit->LockChangeEvents(false); }
  // Copying is barred because a copy's destructor would release a lock that its constructor had
  // not taken.
  TChangeEventsScope(const TChangeEventsScope&) = delete;
  TChangeEventsScope& operator=(const TChangeEventsScope&) = delete;

 private:
  TcxCustomEdit* FEdit;
};

// The editor's value-change guard raised for a scope.
class TValueChangeScope {
 public:
  explicit TValueChangeScope(TcxCustomEdit* Edit) : FEdit(Edit) { FEdit->LockValueChanges(true); }
  ~TValueChangeScope() { FEdit->LockValueChanges(false); }
  TValueChangeScope(const TValueChangeScope&) = delete;
  TValueChangeScope& operator=(const TValueChangeScope&) = delete;

 private:
  TcxCustomEdit* FEdit;
};

bool IsEditorDestroying(TcxCustomEdit* Edit) { return Edit->ComponentState().Contains(csDestroying); }

// Calls the handler of the editor's own properties first, then that of the repository item, so
// both run when both are set. The casts skip properties of another class. The repository item is
// read after the own handler has run, so a change made there decides which shared handler follows.
template <class P>
void FireNotify(TcxCustomEdit* Edit, TNotifyEvent P::*Event) {
  auto* own = dynamic_cast<P*>(Edit->Properties());
  if (own && own->*Event) (own->*Event)(Edit);
  if (TcxEditRepositoryItem* item = Edit->RepositoryItem())
    if (auto* shared = dynamic_cast<P*>(item->Properties()); shared && shared->*Event) (shared->*Event)(Edit);
}

}  // namespace

// ---- TcxCustomDropDownEditProperties ---------------------------------------------------------------------

TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties(TPersistent* AOwner)
    : TcxCustomDropDownEditProperties(AOwner, TcxCustomEditPropertiesClasses{
                                                  EditButtonsClassOf<TcxEditButtons>(),
                                                  EditPropertiesValuesClassOf<TcxTextEditPropertiesValues>()}) {}

TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties(TPersistent* AOwner,
                                                                 const TcxCustomEditPropertiesClasses& Classes)
    : TcxCustomMaskEditProperties(AOwner, Classes) {
  Construct();
}

void TcxCustomDropDownEditProperties::Construct() {
  // Set before the buttons are touched, because ButtonsChanged goes through ApplyGlyphKind, which
  // reads this index.
  FGlyphButtonIndex = DropDownButtonIndex();
  FValidateOnEnter = true;
  TcxEditButtons* buttons = Buttons();
  buttons->BeginUpdate();
  buttons->Clear();
  buttons->AddButton()->SetKind(TcxEditButtonKind::bkDown);
  buttons->EndUpdate();
}

void TcxCustomDropDownEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDropDownEditProperties*>(Source);
  // A source of another class, or the object itself, has no drop-down fields to copy, so the base
  // alone decides what to do with it.
  if (!source || source == this) {
    TcxCustomMaskEditProperties::Assign(Source);
    return;
  }
  TcxEditPropertiesUpdate update(this);
  TcxCustomMaskEditProperties::Assign(Source);
  FGlyphButtonIndex = source->FGlyphButtonIndex;
  FImmediateDropDown = source->FImmediateDropDown;
  FImmediatePopup = source->FImmediatePopup;
  SetKeepArrowHeld(source->FKeepArrowHeld);
  FPopupAutoSize = source->FPopupAutoSize;
  SetPopupClientEdge(source->FPopupClientEdge);
  FPopupDirection = source->FPopupDirection;
  SetPopupAlignment(source->FPopupAlignment);
  // The minimums go before the sizes because the size setters clamp against them. With an old
  // minimum of 200 and a source of minimum 50 and height 100, setting the height first would store
  // 200, and lowering the minimum afterwards would leave it at 200.
  SetPopupMinHeight(source->FPopupMinHeight);
  SetPopupMinWidth(source->FPopupMinWidth);
  SetPopupHeight(source->FPopupHeight);
  SetPopupWidth(source->FPopupWidth);
  SetPopupSizeable(source->FPopupSizeable);
  SetPopupSysPanelStyle(source->FPopupSysPanelStyle);
  FPopupVertAlignment = source->FPopupVertAlignment;
  FPostPopupValueOnTab = source->FPostPopupValueOnTab;
  OnCloseQuery = source->OnCloseQuery;
  OnCloseUp = source->OnCloseUp;
  OnFinalizePopup = source->OnFinalizePopup;
  OnInitPopup = source->OnInitPopup;
  OnPopup = source->OnPopup;
}

TBitmap* TcxCustomDropDownEditProperties::ButtonGlyph() {
  // The button collection can be changed independently of the index, so the methods that use the
  // index check its range first.
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= Buttons()->Count()) return nullptr;
  return Buttons()->ButtonAt(FGlyphButtonIndex)->Glyph();
}

void TcxCustomDropDownEditProperties::SetButtonGlyph(TBitmap* Value) {
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= Buttons()->Count()) return;
  Buttons()->ButtonAt(FGlyphButtonIndex)->SetGlyph(Value);
  ApplyGlyphKind();
}

bool TcxCustomDropDownEditProperties::ButtonGlyphStored() {
  // An empty bitmap counts as no glyph, the same test by which ApplyGlyphKind chooses the button's
  // kind.
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= Buttons()->Count()) return false;
  TBitmap* glyph = Buttons()->ButtonAt(FGlyphButtonIndex)->AssignedGlyph();
  return glyph && !glyph->Empty();
}

// Hands the glyph and the bkGlyph kind to another button; the present index or one out of range
// changes nothing. The old button returns to bkDown only if it was a glyph button, so a kind
// chosen for other reasons survives.
void TcxCustomDropDownEditProperties::MoveGlyphToButton(int Index) {
  TcxEditButtons* buttons = Buttons();
  if (Index == FGlyphButtonIndex || Index < 0 || Index >= buttons->Count()) return;
  TcxEditPropertiesUpdate update(this);
  if (FGlyphButtonIndex >= 0 && FGlyphButtonIndex < buttons->Count()) {
    TcxEditButton* old = buttons->ButtonAt(FGlyphButtonIndex);
    // The new button receives the glyph before the old one gives it up; clearing first would leave
    // nothing to hand over.
    buttons->ButtonAt(Index)->SetGlyph(old->AssignedGlyph());
    old->SetGlyph(nullptr);
    if (old->Kind() == TcxEditButtonKind::bkGlyph) old->SetKind(TcxEditButtonKind::bkDown);
  }
  buttons->ButtonAt(Index)->SetKind(TcxEditButtonKind::bkGlyph);
  FGlyphButtonIndex = Index;
}

// Keeps the button's kind in step with its glyph. A non-empty glyph forces bkGlyph; without one,
// only a bkGlyph button falls back to bkDown, and other kinds stay as they were.
void TcxCustomDropDownEditProperties::ApplyGlyphKind() {
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= Buttons()->Count()) return;
  TcxEditButton* button = Buttons()->ButtonAt(FGlyphButtonIndex);
  TBitmap* glyph = button->AssignedGlyph();
  if (glyph && !glyph->Empty())
    button->SetKind(TcxEditButtonKind::bkGlyph);
  else if (button->Kind() == TcxEditButtonKind::bkGlyph)
    button->SetKind(TcxEditButtonKind::bkDown);
}

void TcxCustomDropDownEditProperties::ButtonsChanged(TObject* Sender) {
  // The kind is settled before the base reacts, so the base works with the final state of the
  // button.
  ApplyGlyphKind();
  TcxCustomMaskEditProperties::ButtonsChanged(Sender);
}

void TcxCustomDropDownEditProperties::SetKeepArrowHeld(bool Value) {
  // An equal value returns before the change signal, as in the setters below that signal. The
  // popup size setters signal nothing, because PreparePopup reads the sizes afresh whenever it
  // sets up the popup.
  if (Value == FKeepArrowHeld) return;
  FKeepArrowHeld = Value;
  SignalChanged();
}

void TcxCustomDropDownEditProperties::SetPopupClientEdge(bool Value) {
  if (Value == FPopupClientEdge) return;
  FPopupClientEdge = Value;
  SignalChanged();
}

void TcxCustomDropDownEditProperties::SetPopupSizeable(bool Value) {
  if (Value == FPopupSizeable) return;
  FPopupSizeable = Value;
  SignalChanged();
}

void TcxCustomDropDownEditProperties::SetPopupSysPanelStyle(bool Value) {
  if (Value == FPopupSysPanelStyle) return;
  FPopupSysPanelStyle = Value;
  SignalChanged();
}

void TcxCustomDropDownEditProperties::SetPopupAlignment(TAlignment Value) {
  if (Value == FPopupAlignment) return;
  FPopupAlignment = Value;
  SignalChanged();
}

// Stores 0 for a value of 0 or less and raises a positive one to the minimum. With a minimum of
// 100, a value of 40 becomes 100 and -5 becomes 0.
void TcxCustomDropDownEditProperties::SetPopupHeight(int Value) {
  FPopupHeight = Value > 0 ? std::max(Value, FPopupMinHeight) : 0;
}

void TcxCustomDropDownEditProperties::SetPopupWidth(int Value) {
  FPopupWidth = Value > 0 ? std::max(Value, FPopupMinWidth) : 0;
}

void TcxCustomDropDownEditProperties::SetPopupMinHeight(int Value) {
  FPopupMinHeight = std::max(Value, 0);
  // Runs the stored height through the clamp again so that it respects the new minimum. A height
  // of 0 stays 0, and a height raised by an earlier minimum does not shrink back when the minimum
  // is lowered.
  SetPopupHeight(FPopupHeight);
}

void TcxCustomDropDownEditProperties::SetPopupMinWidth(int Value) {
  FPopupMinWidth = std::max(Value, 0);
  SetPopupWidth(FPopupWidth);
}

TcxEditPopupWindowClass TcxCustomDropDownEditProperties::PopupWindowClass() {
  return EditPopupWindowClassOf<TcxCustomEditPopupWindow>();
}

TClass TcxCustomDropDownEditProperties::EditClass() { return TcxCustomDropDownEdit::StaticClass(); }

TcxCustomEditViewDataClass TcxCustomDropDownEditProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxCustomDropDownEditViewData>();
}

// ---- TcxCustomDropDownEditViewData -----------------------------------------------------------------------

void TcxCustomDropDownEditViewData::CalculateLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                    int AButton, TShiftState AShift,
                                                    TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomDropDownEditProperties* properties = DropDownProperties();
  const bool themed = IsNativeThemeActive(NativeStyle, tciComboBox);
  // Set before the base call so that a ButtonHeldDown query made during the layout sees the value
  // for this layout. The native theme holds the arrow down regardless of the property.
  ArrowHeldNow = properties->KeepArrowHeld() || themed;
  TcxCustomTextEditViewData::CalculateLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* info = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  const bool fixedList = properties->TypingMode() == etmListOnly;
  info->SelectionBar = fixedList && Focused && Enabled && !properties->ReadOnly() && !info->Transparent &&
                       !PopupOpen && !themed;
}

// Besides the buttons the base reports as held, the drop-down button counts as held while the
// popup is open or was open under the mouse. The visible index is translated to ButtonIndex first,
// since the two can differ when some buttons are not shown.
bool TcxCustomDropDownEditViewData::ButtonHeldDown(TcxCustomEditViewInfo* AViewInfo, int AVisibleIndex) {
  if (TcxCustomTextEditViewData::ButtonHeldDown(AViewInfo, AVisibleIndex)) return true;
  if (!ArrowHeldNow || !(PopupOpen || HotAndOpen)) return false;
  return AViewInfo->Button(AVisibleIndex)->ButtonIndex == DropDownProperties()->DropDownButtonIndex();
}

int TcxCustomDropDownEditViewData::CalculateEditState(TcxCustomEditViewInfo* AViewInfo) {
  // The states below apply to a natively themed list-only editor; other editors keep the base's
  // state. The order of the tests is the precedence: disabled beats open, and open beats hot, so a
  // hot editor with an open popup yields 3.
  if (!IsNativeThemeActive(NativeStyle, tciComboBox) || DropDownProperties()->TypingMode() != etmListOnly)
    return TcxCustomTextEditViewData::CalculateEditState(AViewInfo);
  if (!Enabled) return 4;
  if (PopupOpen) return 3;
  return (ContainerState & cvsHot) ? 2 : 1;
}

// ---- TcxEditPopupControlLookAndFeel ---------------------------------------------------------------------

TcxEditPopupControlLookAndFeel::TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* AEdit)
    : TcxLookAndFeel(nullptr), FEdit(AEdit) {}

TcxLookAndFeelKind TcxEditPopupControlLookAndFeel::EffectiveKind() const {
  return FEdit->Style()->LookAndFeel()->Kind();
}

bool TcxEditPopupControlLookAndFeel::EffectiveNativeStyle() const { return FEdit->EditViewInfo()->NativeStyle; }

TdxSkinName TcxEditPopupControlLookAndFeel::EffectiveSkinName() const {
  return FEdit->Style()->LookAndFeel()->SkinName();
}

// Compares the stored look with the editor's effective one and passes on just the values that
// differ. ApplyState calls it on each state update, so equal looks must cause no notification.
void TcxEditPopupControlLookAndFeel::CompareWithEditor() {
  TcxLookAndFeelValues changed;
  if (Kind() != EffectiveKind()) changed << lfvKind;
  if (NativeStyle() != EffectiveNativeStyle()) changed << lfvNativeStyle;
  if (SkinName() != EffectiveSkinName()) changed << lfvSkinName;
  if (!changed.Empty()) MasterChanged(this, changed);
}

// ---- TcxCustomDropDownInnerEdit -----------------------------------------------------------------------------

void TcxCustomDropDownInnerEdit::WndProc(TMessage& Message) {
  if (Message.Msg == CM_HINTSHOW)
    if (auto* edit = dynamic_cast<TcxCustomDropDownEdit*>(OwnerEdit()); edit && edit->HasOpenPopup()) {
      // A nonzero result for CM_HINTSHOW tells the VCL not to show the hint, which keeps hints
      // away while the popup is open.
      Message.Result = 1;
      return;
    }
  TcxCustomInnerTextEdit::WndProc(Message);
}

// ---- TcxCustomDropDownEdit: construction -----------------------------------------------------------------

TcxCustomDropDownEdit::TcxCustomDropDownEdit(TComponent* AOwner)
    : TcxCustomDropDownEdit(AOwner, TcxCustomEditClasses{TcxCustomDropDownEditProperties::StaticClass(),
                                                         TcxCustomDropDownInnerEdit::StaticClass(),
                                                         EditDataBindingClassOf<TcxEditDataBinding>()}) {}

TcxCustomDropDownEdit::TcxCustomDropDownEdit(TComponent* AOwner, const TcxCustomEditClasses& Classes)
    : TcxCustomMaskEdit(AOwner, Classes) {
  Construct();
}

void TcxCustomDropDownEdit::InitializeEditor() {
  TcxCustomMaskEdit::InitializeEditor();
  // Construct has already run from the constructor; its null checks let this second run keep the
  // existing window and look and feel.
  Construct();
}

// The drop-down editor's own steps of the initialisation; the bases ran theirs in their constructors.
void TcxCustomDropDownEdit::Construct() {
  // No popup window exists at design time, which is why other methods test FPopupWindow before
  // using it.
  if (!FPopupWindow && !IsDesigning()) CreatePopupWindow();
  // Lets PropertiesChanged go on to its drop-down part, which it skips until this point.
  FCreated = true;
  if (!FPopupLookAndFeel) {
    FPopupLookAndFeel = std::make_unique<TcxEditPopupControlLookAndFeel>(this);
    FPopupLookAndFeel->OnChanged = [this](TcxLookAndFeel* Sender, TcxLookAndFeelValues Changed) {
      PopupLookAndFeelChanged(Sender, Changed);
    };
  }
}

TcxCustomDropDownEdit::~TcxCustomDropDownEdit() {
  // Comes first so that csDestroying is set when closing the popup below reaches
  // PopupWindowClosed, which then neither posts the value nor refreshes the state. The list box is
  // released while the popup window it was prepared for still exists.
  Destroying();
  DiscardPendingShow();
  if (HasOpenPopup()) CloseDropDown(pcrOther);
  if (TcxCustomTextEditLookupData* lookup = LookupData()) lookup->ReleaseListBox();
  FPopupWindow.reset();
  FPopupLookAndFeel.reset();
}

// Creates the window of the class the properties name and ties its events to this editor. The
// callbacks capture the editor by plain pointer, so the window must not outlive it; FPopupWindow
// owns the window and the destructor resets it.
void TcxCustomDropDownEdit::CreatePopupWindow() {
  TcxCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  FPopupWindow.reset(properties->PopupWindowClass()(this));
  FPopupWindow->SetCaptureFocus(properties->PopupTakesFocus());
  FPopupWindow->SetTopmostWithOwner(!IsInPlace());
  FPopupWindow->Style()->LookAndFeel()->AttachToMaster(Style()->LookAndFeel());
  FPopupWindow->SetBiDiMode(BiDiMode());
  FPopupWindow->OnCloseQuery = [this](TObject* Sender, bool& CanClose) { PopupWindowCloseQuery(Sender, CanClose); };
  FPopupWindow->OnClosed = [this](TObject* Sender) { PopupWindowClosed(Sender); };
  FPopupWindow->OnShown = [this](TObject* Sender) { PopupWindowShown(Sender); };
  FPopupWindow->OnClosing = [](TObject*) {};
  FPopupWindow->OnShowing = [](TObject*) {};
}

void TcxCustomDropDownEdit::DestroyWnd() {
  if (HasOpenPopup()) CloseDropDown(pcrOther);
  // Does nothing if the close above already finalised the popup. It matters when the popup was
  // initialised but its posted show has not arrived yet, so that OnFinalizePopup still follows
  // OnInitPopup.
  DeinitializePopup();
  if (FPopupWindow && FPopupWindow->HandleAllocated()) FPopupWindow->DestroyHandle();
  TcxCustomMaskEdit::DestroyWnd();
}

// ---- the state of the popup ---------------------------------------------------------------------------------

bool TcxCustomDropDownEdit::HasOpenPopup() { return FPopupWindow && IsPopupVisibleListed(FPopupWindow.get()); }

void TcxCustomDropDownEdit::SetDroppedDown(bool Value) {
  if (Value == HasOpenPopup()) return;
  if (!Value) {
    CloseDropDown(pcrOther);
    return;
  }
  // A show that is already queued counts as opening; without this test a second request would set
  // the popup up again and post a second message.
  if (!IsShowRequestQueued()) OpenPopup();
}

// Detects the gap between OpenPopup and the handling of its posted message. PM_NOREMOVE leaves the
// message in the queue, and the filter covers just that one message of the popup's handle.
bool TcxCustomDropDownEdit::IsShowRequestQueued() {
  if (!FPopupWindow || !FPopupWindow->HandleAllocated()) return false;
  MSG m;
  return PeekMessage(&m, FPopupWindow->Handle(), CM_POPUPSHOWAGAIN, CM_POPUPSHOWAGAIN, PM_NOREMOVE);
}

void TcxCustomDropDownEdit::DiscardPendingShow() {
  if (!FPopupWindow || !FPopupWindow->HandleAllocated()) return;
  MSG m;
  if (!PeekMessage(&m, FPopupWindow->Handle(), CM_POPUPSHOWAGAIN, CM_POPUPSHOWAGAIN, PM_REMOVE)) return;
  // The window was not shown by the removed request, so its own closed callback cannot be relied
  // on. Calling the handler directly gives the opening its OnFinalizePopup and OnCloseUp.
  PopupWindowClosed(FPopupWindow.get());
}

void TcxCustomDropDownEdit::RefreshHotAndOpen() {
  // Remembers that the popup was open with the mouse over the editor. The flag keeps its value
  // after the popup closes until the next refresh, and MouseDown and ButtonHeldDown depend on that
  // delay.
  FHotAndOpen = HasOpenPopup() && (EditViewInfo()->ContainerState & cvsHot) != 0;
}

// The first reason given for an opening wins; later calls are ignored until FirePopup clears the
// mark at the next showing.
void TcxCustomDropDownEdit::RecordCloseReason(TcxPopupCloseReason Reason) {
  if (FCloseReasonSet) return;
  FCloseReason = Reason;
  FCloseReasonSet = true;
}

// Translates the properties' button index to its place among the buttons laid out in the view
// info. The result is -1 when the button is not among them, and EditButtonPressed then finds no
// match.
int TcxCustomDropDownEdit::DropDownButtonVisibleIndex() {
  TcxCustomEditViewInfo* info = EditViewInfo();
  const int index = ActiveDropDownProperties()->DropDownButtonIndex();
  for (int i = 0; i < info->ButtonCount(); ++i)
    if (info->Button(i)->ButtonIndex == index) return i;
  return -1;
}

bool TcxCustomDropDownEdit::PopupShowsLookupList() {
  TcxCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  return properties->UsesLookupItems() && properties->PopupUsesLookupList() && LookupData();
}

// ---- opening ------------------------------------------------------------------------------------------

void TcxCustomDropDownEdit::OpenPopup() {
  if (!FPopupWindow || !HandleAllocated() || !IsWindowVisible(Handle())) return;
  InitializePopup();
  // Content is tested after OnInitPopup, so a handler may fill the list at the last moment. If
  // there is still none, finalising here balances the initialisation.
  if (!HasPopupContent()) {
    DeinitializePopup();
    return;
  }
  ShowPopupWindow();
  // PostMessage needs a window handle, so it is created before the show is posted. The posted
  // message is also what IsShowRequestQueued and DiscardPendingShow look for.
  FPopupWindow->HandleNeeded();
  FPopupWindow->SetShowFocusTarget(PopupFocusTarget());
  PostMessage(FPopupWindow->Handle(), CM_POPUPSHOWAGAIN, 0, 0);
}

void TcxCustomDropDownEdit::InitializePopup() {
  if (FPopupInitialized) return;
  // Set before the handler runs, so that a handler which opens the popup again does not fire
  // OnInitPopup a second time. An exception clears it, and the next attempt starts from the
  // beginning.
  FPopupInitialized = true;
  try {
    FireNotify(this, &TcxCustomDropDownEditProperties::OnInitPopup);
  } catch (...) {
    FPopupInitialized = false;
    throw;
  }
  if (ActiveDropDownProperties()->UsesLookupItems())
    if (IcxTextEditLookupData* lookup = LookupDataInterface()) lookup->PopupInitializing();
}

void TcxCustomDropDownEdit::DeinitializePopup() {
  if (!FPopupInitialized) return;
  // Cleared before the handler runs, so that a close made inside OnFinalizePopup does not fire it
  // again.
  FPopupInitialized = false;
  FireNotify(this, &TcxCustomDropDownEditProperties::OnFinalizePopup);
}

void TcxCustomDropDownEdit::ShowPopupWindow() {
  TcxCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  // Read again at each showing because the properties may have changed since the window was
  // created.
  FPopupWindow->SetCaptureFocus(properties->PopupTakesFocus());
  // The list goes into the window first, then the window receives its sizes and style, and finally
  // it is placed against the editor, which depends on both. PropertiesChanged repeats the same
  // steps for an open popup, without posting another show.
  PlacePopupControl();
  PreparePopup();
  FPopupWindow->PlaceAgainstOwner();
  if (TCustomForm* form = GetParentForm()) {
    FPopupWindow->SetAlphaBlend(form->AlphaBlend());
    FPopupWindow->SetAlphaBlendValue(form->AlphaBlendValue());
    FPopupWindow->SetTransparentColor(form->TransparentColor());
    FPopupWindow->SetTransparentColorValue(form->TransparentColorValue());
  }
}

void TcxCustomDropDownEdit::PlacePopupControl() {
  if (IsDesigning() || !PopupShowsLookupList()) return;
  LookupDataInterface()->PrepareListBox(FPopupWindow.get());
}

void TcxCustomDropDownEdit::PreparePopup() {
  TcxCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  TcxCustomEditPopupWindow* popup = FPopupWindow.get();
  popup->OwnerParent = Parent();
  popup->Direction = properties->PopupDirection();
  popup->AlignHorz = properties->PopupAlignment() == taLeftJustify ? 0 : properties->PopupAlignment() == taCenter ? 1 : 2;
  popup->AlignVert = properties->PopupVertAlignment();
  popup->SetClientEdge(properties->PopupClientEdge());
  popup->MinHeight = properties->PopupMinHeight();
  popup->MinWidth = properties->PopupMinWidth();
  popup->SetPopupAutoSize(properties->PopupAutoSize());
  popup->SetSizeable(properties->PopupSizeable());
  popup->ApplySizeable(properties->PopupSysPanelStyle());
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  // In place, a size dragged by the user is kept in the edit data, so it is taken from there once
  // UserSized is set. Elsewhere StorePopupSize writes the dragged size to the properties, and they
  // supply it.
  if (IsInPlace() && properties->PopupSizeable() && data && data->UserSized) {
    popup->PopupWidth = data->PopupWidth;
    popup->PopupHeight = data->PopupHeight;
  } else {
    popup->PopupWidth = properties->PopupWidth();
    popup->PopupHeight = properties->PopupHeight();
  }
  popup->SetCloseButton(StyleInEffect()->EffectivePopupCloseButton());
  TcxCustomEditViewInfo* info = EditViewInfo();
  popup->SetPopupBorderStyle(info->PopupBorderStyle);
  popup->SetNativeStyle(info->NativeStyle);
  popup->SetShadow(info->Shadow);
}

// There is no default content to measure, so a derived editor whose popup asks for its size must
// override this.
void TcxCustomDropDownEdit::PopupControlSize(TSize&) { throw EAbstractError("Abstract Error"); }

void TcxCustomDropDownEdit::FitPopupContent(const TRect&) {}

TWinControl* TcxCustomDropDownEdit::PopupFocusTarget() {
  // The list gets the keyboard only if the popup takes focus. Otherwise the inner edit stays the
  // target and the operator can go on typing while the list is open.
  if (PopupShowsLookupList() && ActiveDropDownProperties()->PopupTakesFocus())
    if (auto* control = dynamic_cast<TWinControl*>(LookupDataInterface()->ActiveControl())) return control;
  return InnerControl();
}

void TcxCustomDropDownEdit::PopupWindowShown(TObject*) {
  RefreshStateAtCursor(false);
  // The layout must be calculated before the content is fitted, because the client rectangle
  // passed on comes from it.
  FPopupWindow->CalculatePopupLayout();
  FitPopupContent(FPopupWindow->ViewInfo()->ClientRect);
  FirePopup();
  RefreshDrawnValue();
  TcxCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  // When a list that takes focus opens because of typing, it is told the text left of the caret so
  // that its search continues from there. SelStart counts characters, hence Utf8Left and not a
  // byte offset.
  if (properties->UsesLookupItems() && FoundItemMark() && properties->ImmediateDropDown() &&
      properties->PopupTakesFocus())
    if (IcxTextEditLookupData* lookup = LookupDataInterface())
      lookup->TypedPrefix(Utf8Left(Text(), SelStart()));
}

void TcxCustomDropDownEdit::FirePopup() {
  // The reason left from the previous opening is cleared before OnPopup, so that a handler which
  // closes the popup at once records its own reason.
  FCloseReason = pcrOther;
  FCloseReasonSet = false;
  FireNotify(this, &TcxCustomDropDownEditProperties::OnPopup);
}

// ---- closing ------------------------------------------------------------------------------------------

void TcxCustomDropDownEdit::CloseDropDown(TcxPopupCloseReason Reason) {
  if (!HasOpenPopup()) return;
  RecordCloseReason(Reason);
  {
    // Holds change events until the item is taken and the value posted, so handlers see the
    // finished result. The block ends before ClosePopup, so the held events fire before the window
    // is told to close.
    TChangeEventsScope events(this);
    TcxCustomDropDownEditProperties* properties = ActiveDropDownProperties();
    // The recorded reason decides: a later close cannot make a cancelled opening take the item.
    if (TakesItem(FCloseReason)) {
      IcxTextEditLookupData* lookup = LookupDataInterface();
      if (properties->UsesLookupItems() && lookup) {
        const Variant before = lookup->CurrentKey();
        {
          // The guard covers the selection itself; the change is then reported once, and only if
          // the editor is modified and the current key really differs.
          TValueChangeScope guard(this);
          lookup->SelectItem();
        }
        if (Modified() && !VarEqualsLoose(before, lookup->CurrentKey())) MarkModifiedAndChange();
      }
      // PopupPostsImmediately decides the moment of an immediate post: false posts here, before
      // the window closes, and true leaves it to PopupWindowClosed.
      if (!properties->PopupPostsImmediately() && properties->ImmediatePost() && CanPostEditValue())
        PostEditValue(true);
    }
  }
  if (FPopupWindow) FPopupWindow->ClosePopup();
}

void TcxCustomDropDownEdit::PopupWindowClosed(TObject*) {
  // A handler of OnFinalizePopup or OnCloseUp may free the editor. The link's LinkedObject is
  // tested afterwards, and no member may be used once it is null. The link itself must be freed on
  // both paths.
  TcxObjectLink* link = CreateObjectLink(this);
  DeinitializePopup();
  TcxCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  // A list-only editor is drawn differently while its popup is open, so its state is refreshed
  // before OnCloseUp runs.
  if (properties->TypingMode() == etmListOnly) RefreshStateAtCursor(false);
  FireCloseUp();
  if (link->LinkedObject && !IsEditorDestroying(this)) {
    {
      TChangeEventsScope events(this);
      if (properties->PopupPostsImmediately() && properties->ImmediatePost() && CanPostEditValue() &&
          ValidateEnteredValue(true))
        PostEditValue(false);
    }
    RefreshStateAtCursor(false);
    // A click that closed the popup must neither press the button nor open it again: the flag stays
    // while that click's button is down. Closed any other way (a key), a flag left over from hovering
    // would cost the next click on the button.
    if (!HandleAllocated() || GetAsyncKeyState(VK_LBUTTON) >= 0) RefreshHotAndOpen();
  }
  FreeObjectLink(link);
}

void TcxCustomDropDownEdit::FireCloseUp() {
  NotifyPopupClosed(FCloseReason);
  FireNotify(this, &TcxCustomDropDownEditProperties::OnCloseUp);
}

// Both handlers receive the same CanClose, so the repository item's handler sees the answer of the
// editor's own handler and has the last word.
void TcxCustomDropDownEdit::PopupWindowCloseQuery(TObject*, bool& CanClose) {
  if (auto* own = dynamic_cast<TcxCustomDropDownEditProperties*>(Properties()); own && own->OnCloseQuery)
    own->OnCloseQuery(this, CanClose);
  if (TcxEditRepositoryItem* item = RepositoryItem())
    if (auto* shared = dynamic_cast<TcxCustomDropDownEditProperties*>(item->Properties());
        shared && shared->OnCloseQuery)
      shared->OnCloseQuery(this, CanClose);
}

// Takes the list's current item while leaving the popup open, and unlike CloseDropDown it reports
// a changed key whether or not the editor was already modified.
void TcxCustomDropDownEdit::TakeLookupItem() {
  if (!HasOpenPopup()) return;
  IcxTextEditLookupData* lookup = LookupDataInterface();
  if (!lookup) return;
  const Variant before = lookup->CurrentKey();
  {
    TValueChangeScope guard(this);
    lookup->SelectItem();
  }
  if (!VarEqualsLoose(before, lookup->CurrentKey())) MarkModifiedAndChange();
  const TcxEditTypingMode mode = ActiveDropDownProperties()->TypingMode();
  if (mode == etmFree) {
    const String text = Text();
    // Marks the text as found only with the caret at its very end. Both sides count characters, so
    // a two-byte letter counts once; comparing with the byte length would fail for such text.
    if (Utf8Count(text) == SelStart() && lookup->ContainsText(text)) SetFoundItemMark(true);
  } else if (mode == etmListOnly) {
    SetFoundItemMark(true);
  }
}

void TcxCustomDropDownEdit::StorePopupSize() {
  TcxCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  if (!properties->PopupSizeable()) return;
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  // An in-place editor keeps the dragged size with its edit data and leaves the properties alone;
  // PreparePopup reads it back from there when UserSized is set.
  if (IsInPlace() && data) {
    data->UserSized = true;
    data->PopupWidth = FPopupWindow->Width();
    data->PopupHeight = FPopupWindow->Height();
    return;
  }
  properties->SetPopupWidth(FPopupWindow->Width());
  properties->SetPopupHeight(FPopupWindow->Height());
}

void TcxCustomDropDownEdit::SaveStateToEditData() {
  TcxCustomMaskEdit::SaveStateToEditData();
  if (auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData())) {
    // The edit data goes back to the properties' sizes, so that PreparePopup uses those until the
    // user resizes the popup again.
    data->UserSized = false;
    data->PopupWidth = ActiveDropDownProperties()->PopupWidth();
    data->PopupHeight = ActiveDropDownProperties()->PopupHeight();
  }
}

void TcxCustomDropDownEdit::PopupAnchorRect(TRect& R) {
  // The class library keeps no in-place rectangle apart from the bounds: the inner rectangle serves
  // in place too.
  CalcInnerControlRect(R);
  if (EditViewInfo()->Shadow) R.Right += 3;
  // Moves the rectangle from the editor's coordinates to its parent's. With Left at 20, an inner
  // rectangle from 2 to 100 becomes 22 to 120, or 22 to 123 with a shadow.
  R = TRect(R.Left + Left(), R.Top + Top(), R.Right + Left(), R.Bottom + Top());
}

// ---- overrides ------------------------------------------------------------------------------------------

void TcxCustomDropDownEdit::ContainerStyleChanged(TObject* Sender) {
  if (HandleAllocated() && FPopupLookAndFeel) FPopupLookAndFeel->CompareWithEditor();
  TcxCustomMaskEdit::ContainerStyleChanged(Sender);
}

void TcxCustomDropDownEdit::PropertiesChanged(TObject* Sender) {
  if (!FCreated) {
    // Called from a base constructor, before the drop-down editor's own steps ran.
    TcxCustomMaskEdit::PropertiesChanged(Sender);
    return;
  }
  if (!ActiveDropDownProperties()->PopupSizeable()) FUserSized = false;
  // An open popup is set up and placed again at once, so new sizes, alignment or style do not wait
  // for the next opening.
  if (HasOpenPopup()) ShowPopupWindow();
  TcxCustomMaskEdit::PropertiesChanged(Sender);
}

bool TcxCustomDropDownEdit::CheckEditValue() {
  // Closing may take an item and change the value, so it comes before the base checks the value.
  // The queued show is discarded afterwards, so that the popup does not appear once the check is
  // done.
  if (HasOpenPopup()) CloseDropDown(pcrOther);
  if (auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData()); data && IsInPlace())
    FUserSized = data->UserSized;
  bool result = TcxCustomMaskEdit::CheckEditValue();
  DiscardPendingShow();
  return result;
}

bool TcxCustomDropDownEdit::ApplyState(const TPoint& Point, int Button, TShiftState Shift, bool MouseEvent) {
  bool result = TcxCustomMaskEdit::ApplyState(Point, Button, Shift, MouseEvent);
  TcxCustomEditViewInfo* info = EditViewInfo();
  // A press on a button that cannot be pressed now (the drop-down button of the open popup) closes.
  if (HasOpenPopup() && info->IsButtonUnderPressedMouse && info->PressedButton == -1 && Button == 1 &&
      Shift.Contains(ssLeft))
    CloseDropDown(pcrOther);
  // FHotAndOpen follows the mouse here, except while the right button is down. MouseDown therefore
  // has to read the flag before its base call leads to this point.
  if (MouseEvent && !Shift.Contains(ssRight)) RefreshHotAndOpen();
  if (FPopupLookAndFeel) FPopupLookAndFeel->CompareWithEditor();
  return result;
}

void TcxCustomDropDownEdit::FillViewDataState(TcxCustomEditViewData* ViewData) {
  TcxCustomMaskEdit::FillViewDataState(ViewData);
  if (auto* data = dynamic_cast<TcxCustomDropDownEditViewData*>(ViewData)) {
    data->PopupOpen = HasOpenPopup();
    data->HotAndOpen = FHotAndOpen;
  }
}

void TcxCustomDropDownEdit::EditKeyDown(WORD& Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt);
  // Alt with Up or Down and F4 alone toggle the popup. F4 with Alt is excluded because Windows
  // uses that combination to close the window.
  if ((alt && (Key == VK_UP || Key == VK_DOWN)) || (Key == VK_F4 && !alt)) {
    if (HasOpenPopup())
      CloseDropDown(pcrToggle);
    else
      SetDroppedDown(true);
    Key = 0;
    return;
  }
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && !alt && HasOpenPopup()) {
    {
      TValueChangeScope guard(this);
      if (Key == VK_RETURN)
        CloseDropDown(RequestEditing() ? pcrAccept : pcrCancel);
      else
        CloseDropDown(pcrCancel);
    }
    // A close query can keep the popup open, and then the key goes on to the base. If the popup
    // did close, the key is used up, so one press does not also act on the editor.
    if (!HasOpenPopup()) {
      if (Key == VK_ESCAPE && HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
      Key = 0;
      return;
    }
  }
  TcxCustomMaskEdit::EditKeyDown(Key, Shift);
}

void TcxCustomDropDownEdit::EditKeyPress(TChar& Key) {
  TcxCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  if (Key >= 32 && properties->ImmediateDropDown() && !HasOpenPopup()) {
    SetDroppedDown(true);
    if (properties->PopupTakesFocus() && Key != 13 && HasPopupContent() && PopupFocusTarget() &&
        FPopupWindow->HandleAllocated()) {
      // Posted after the show request to the same window, so the character arrives once the popup
      // has been told to show. Clearing Key keeps it from being typed into the editor as well.
      PostMessage(FPopupWindow->Handle(), CM_POPUPFORWARDCHAR, Key, 0);
      Key = 0;
      return;
    }
  }
  TcxCustomMaskEdit::EditKeyPress(Key);
}

void TcxCustomDropDownEdit::EditButtonPressed(int Index) {
  TcxCustomMaskEdit::EditButtonPressed(Index);
  // Index is a visible index, so it is compared with the drop-down button's visible place. Its -1
  // for a button that is not shown is ruled out first.
  if (Index >= 0 && Index == DropDownButtonVisibleIndex()) SetDroppedDown(true);
}

void TcxCustomDropDownEdit::PrepareTabExit(TShiftState Shift) {
  TcxCustomMaskEdit::PrepareTabExit(Shift);
  if (HasOpenPopup() && ActiveDropDownProperties()->PostPopupValueOnTab()) CloseDropDown(pcrTab);
}

bool TcxCustomDropDownEdit::WantsTabKey() {
  // Claims Tab while the popup is open and Tab posts its value, the same condition under which
  // PrepareTabExit closes the popup with pcrTab.
  return TcxCustomMaskEdit::WantsTabKey() || (HasOpenPopup() && ActiveDropDownProperties()->PostPopupValueOnTab());
}

bool TcxCustomDropDownEdit::FocusChanged() {
  bool result = TcxCustomMaskEdit::FocusChanged();
  // A popup that does not take focus closes once neither the editor nor its inner edit has the
  // focus. One that takes focus is exempt, since losing the focus to it is part of opening.
  if (HasOpenPopup() && !ActiveDropDownProperties()->PopupTakesFocus() && !IsFocused()) {
    TWinControl* inner = InnerControl();
    if (!(inner && inner->HandleAllocated() && GetFocus() == inner->Handle())) CloseDropDown(pcrOther);
  }
  return result;
}

void TcxCustomDropDownEdit::DoExit() {
  if (HasOpenPopup()) CloseDropDown(pcrOther);
  TcxCustomMaskEdit::DoExit();
}

// Returns false for a key that belongs to the popup, which ActivateByKey then forwards. With
// ImmediateDropDown and a popup that takes focus, a letter gives false and Enter, 13, gives true.
bool TcxCustomDropDownEdit::AcceptsActivationKey(TChar Key) {
  TcxCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  if (!properties->ImmediateDropDown()) return true;
  return !(properties->PopupTakesFocus() && Key != 13);
}

void TcxCustomDropDownEdit::ActivateByKey(TChar Key, TcxCustomEditData*& AEditData) {
  TcxCustomMaskEdit::ActivateByKey(Key, AEditData);
  TcxCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  if (AcceptsActivationKey(Key)) return;
  // With ImmediatePopup the opening is left to ActivateInplace, so it is not requested here again.
  if (Key >= 32 && properties->ImmediateDropDown() && !properties->ImmediatePopup()) SetDroppedDown(true);
  if (HasPopupContent() && PopupFocusTarget() && FPopupWindow->HandleAllocated())
    PostMessage(FPopupWindow->Handle(), CM_POPUPFORWARDCHAR, Key, 0);
}

void TcxCustomDropDownEdit::ActivateByMouse(TShiftState Shift, int X, int Y, TcxCustomEditData*& AEditData) {
  // Marks the click that activates the in-place editor, so that MouseDown does not take the same
  // click as a request to open the list.
  TcxFlagScope activation(FMouseActivation, true);
  TcxCustomMaskEdit::ActivateByMouse(Shift, X, Y, AEditData);
}

void TcxCustomDropDownEdit::ActivateInplace(TcxCustomEditData*& AEditData) {
  TcxCustomMaskEdit::ActivateInplace(AEditData);
  TcxCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  if (auto* data = dynamic_cast<TcxCustomDropDownEditData*>(AEditData); data && properties->PopupSizeable())
    FUserSized = data->UserSized;
  if (properties->ImmediatePopup()) SetDroppedDown(true);
}

bool TcxCustomDropDownEdit::IsClickKey(WORD Key, TShiftState Shift) {
  if (TcxCustomMaskEdit::IsClickKey(Key, Shift)) return true;
  if (!IsInPlace() || !HasOpenPopup()) return false;
  // MapVirtualKey returns 0 for a key without a character: Down gives 0 and is accepted, while the
  // A key gives 65 and is accepted only together with Alt or Ctrl.
  return Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) || MapVirtualKey(Key, MAPVK_VK_TO_CHAR) == 0;
}

bool TcxCustomDropDownEdit::CanNavigateItems(int Kind) {
  if (!ActiveDropDownProperties()->AllowsEditing() || ActiveDropDownProperties()->ReadOnly()) return false;
  // A closed in-place editor refuses item navigation except for kind 1, which is what DoMouseWheel
  // passes.
  if (IsInPlace() && Kind != 1 && !HasOpenPopup()) return false;
  return true;
}

TcxContainerStyleValues TcxCustomDropDownEdit::HiddenStyleValues() {
  TcxContainerStyleValues values = TcxCustomMaskEdit::HiddenStyleValues();
  for (TcxContainerStyleValue bit = 10; bit <= 13; ++bit) values.Exclude(bit);
  return values;
}

void TcxCustomDropDownEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Read before the base recalculates the state: the click that closed the popup clears it.
  const bool hotAndOpen = FHotAndOpen;
  TcxCustomMaskEdit::MouseDown(Button, Shift, X, Y);
  // The click that activated the editor, the click that has just closed the popup and a click
  // while it is open must not open it. What remains is a click on a focused fixed-list editor.
  if (Button != mbLeft || FMouseActivation || hotAndOpen || HasOpenPopup()) return;
  if (!ActiveDropDownProperties()->IsFixedList() || !IsFocused()) return;
  // A click on a button is left to EditButtonPressed, so that buttons other than the drop-down one
  // do not open the list.
  if (EditViewInfo()->ButtonIndexAt(TPoint(X, Y)) >= 0) return;
  SetDroppedDown(true);
}

bool TcxCustomDropDownEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, POINT MousePos) {
  if (TcxCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  IcxTextEditLookupData* lookup = LookupDataInterface();
  if (!CanNavigateItems(1) || !HasOpenPopup() || !ActiveDropDownProperties()->UsesLookupItems() || !lookup ||
      lookup->IsEmpty())
    return false;
  if (auto* control = dynamic_cast<TWinControl*>(lookup->ActiveControl()); control && control->HandleAllocated())
    SendMessage(control->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WheelDelta)),
                MAKELPARAM(MousePos.x, MousePos.y));
  return true;
}

void TcxCustomDropDownEdit::PasteText() {
  IcxTextEditLookupData* lookup = LookupDataInterface();
  if (!IsFocused() || !lookup) {
    TcxCustomMaskEdit::PasteText();
    return;
  }
  String before, after;
  {
    // The guard spans the paste and both readings, so the comparison shows whether the paste led
    // the lookup to another item.
    TValueChangeScope guard(this);
    before = lookup->DisplayText(lookup->CurrentKey());
    TcxCustomMaskEdit::PasteText();
    after = lookup->DisplayText(lookup->CurrentKey());
  }
  TcxCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  // The comparison ignores case, so a paste that changes just the case of the item's text does not
  // open the popup.
  if (AnsiSameText(before, after) || !properties->ImmediateDropDown() || HasOpenPopup()) return;
  SetDroppedDown(true);
  // Posted to the editor after the show request, so the item is taken once the popup has had its
  // turn to appear. TakeLookupItem does nothing if the popup is not open by then.
  if (properties->UsesLookupItems() && HandleAllocated()) PostMessage(Handle(), CM_DROPDOWNTAKEITEM, 0, 0);
}

void TcxCustomDropDownEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DROPDOWNTAKEITEM) {
    TakeLookupItem();
    return;
  }
  // The popup is a separate window that received its reading direction at creation, so a later
  // change in the editor has to be passed on.
  if (Message.Msg == CM_BIDIMODECHANGED && FPopupWindow) FPopupWindow->SetBiDiMode(BiDiMode());
  TcxCustomMaskEdit::Dispatch(Message);
}
