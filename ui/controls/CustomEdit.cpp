/*
 * Implements the base editor: a container window around an optional inner control, steered by a
 * properties object, a data binding and view info. A user's change asks RequestEditing for
 * permission and ends in InternalSetEditValue, which stores the value, refreshes the text, sets
 * the modified marks and raises change events, merged while they are locked. Leaving the editor
 * validates the text, posts the value and then runs the exit handler. An in-place editor posts to
 * its host's handler instead of the data binding. A linked repository item replaces the editor's
 * own properties, so code asks ActiveProperties for the ones in force.
 */
#include "ui/controls/CustomEdit.h"

#include <algorithm>

#include "platform/classes/Forms.h"
#include "platform/classes/Menus.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "ui/controls/ControlServices.h"
#include "ui/controls/EditRepository.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/controls/Timer.h"
#include "ui/controls/VariantRoutines.h"
#include "ui/controls/WindowProcController.h"
#include "ui/foundation/core/ScopeGuards.h"

using namespace win;

namespace {

// The largest int serves twice: as the mark of an anchor that is not set, and as the unlimited
// width in SizeConstraints.
constexpr int kUnsetAnchor = 2147483647;

// The in-place flag ConstructInplace hands to the constructor it runs through a class reference.
bool gNextEditInplace = false;

// Reading also clears the flag, so that an editor created while another one is being constructed
// does not inherit it.
bool TakeNextEditInplace() {
  bool value = gNextEditInplace;
  gNextEditInplace = false;
  return value;
}

// Half a size, rounded up, so that anchoring and placing cancel out.
// Runs Body between Enter and Leave; Leave runs on every way out.
template <class Enter, class Leave, class Body>
void Bracketed(Enter EnterStep, Leave LeaveStep, Body BodyStep) {
  // Stands outside the try: when entering fails, nothing was entered and LeaveStep must not run.
  EnterStep();
  try {
    BodyStep();
  } catch (...) {
    LeaveStep();
    throw;
  }
  LeaveStep();
}

// 7 and 8 both give 4. An editor at left 10 with width 7 is anchored at 14 and placed again at 14
// - 4 = 10, so repeated placing does not make it creep.
int HalfSize(int Size) { return Size / 2 + (Size % 2 != 0 ? 1 : 0); }

// The style and view-info classes the properties class names; the container needs them before
// the editor's own properties exist.
TcxContainerClasses ContainerClassesFor(TClass PropertiesClass) {
  // A throwaway properties object is created just to be asked for its classes. The cast is
  // unchecked, so PropertiesClass has to be TcxCustomEditProperties or a descendant.
  std::unique_ptr<TcxCustomEditProperties> prototype(
      static_cast<TcxCustomEditProperties*>(PropertiesClass->Create(nullptr)));
  return TcxContainerClasses{prototype->StyleClass(), ContainerStylesClassOf<TcxContainerStyles>(),
                             prototype->ViewInfoClass()};
}

TcxCustomEditClasses DefaultEditClasses() {
  return TcxCustomEditClasses{TcxCustomEditProperties::StaticClass(), nullptr,
                              EditDataBindingClassOf<TcxEditDataBinding>()};
}

void EditorBeep() { MessageBeep(0); }

TPoint CursorClientPoint(TWinControl* Control) {
  POINT p;
  GetCursorPos(&p);
  // Without a window there is nothing to convert against, and the point stays in screen
  // coordinates.
  if (Control->HandleAllocated()) p = Control->ScreenToClient(p);
  return TPoint(p.x, p.y);
}

}  // namespace

// ---- the change-events catcher ------------------------------------------------------------------------

void TcxEditChangeEventsCatcher::Lock(bool ALock, bool Fire) {
  // A counted lock over the two change events. While it is held, the editor just sets the pending
  // flags; releasing the last lock fires each pending event once, so three changes inside a lock
  // give one OnChange.
  if (ALock) {
    // The outermost lock alone starts with clean flags; a nested one must keep what has been
    // gathered so far.
    if (FLockCount == 0) {
      OnChangePending = false;
      OnEditValueChangedPending = false;
    }
    ++FLockCount;
    return;
  }
  // An unlock without a lock is ignored, which keeps the count from going negative.
  if (FLockCount == 0) return;
  --FLockCount;
  if (FLockCount != 0) return;
  // The flags are copied and cleared before firing, because a handler may change the editor and
  // lock it again. Only the Fire argument of the outermost release has an effect, since inner
  // releases return above.
  bool change = OnChangePending, editValueChanged = OnEditValueChangedPending;
  OnChangePending = false;
  OnEditValueChangedPending = false;
  if (!Fire || FEdit->IsLoadingOrDestroying()) return;
  if (change && FEdit->HasChangeHandler()) FEdit->FireChangeEvent();
  if (editValueChanged && FEdit->HasEditValueChangedHandler()) FEdit->FireEditValueChangedEvent();
}

// ---- the repository listener --------------------------------------------------------------------------

class TcxCustomEdit::TRepositoryListener : public IcxEditRepositoryItemListener {
 public:
  explicit TRepositoryListener(TcxCustomEdit* AEdit) : FEdit(AEdit) {}
  // The item is going: forget it without any further step.
  void ItemRemoved(TcxEditRepositoryItem* Sender) override {
    if (FEdit->FRepositoryItem == Sender) FEdit->FRepositoryItem = nullptr;
  }
  void PropertiesChanged(TcxEditRepositoryItem* Sender) override { FEdit->RepositoryPropertiesChanged(Sender); }

 private:
  TcxCustomEdit* FEdit;
};

// ---- construction -------------------------------------------------------------------------------------

TcxCustomEdit::TcxCustomEdit(TComponent* AOwner) : TcxCustomEdit(AOwner, DefaultEditClasses()) {}

TcxCustomEdit::TcxCustomEdit(TComponent* AOwner, const TcxCustomEditClasses& Classes)
    : TcxCustomEditContainer(AOwner, ContainerClassesFor(Classes.PropertiesClass)), FClasses(Classes) {
  // The flag is false unless ConstructInplace is running, so an editor created directly is not in
  // place.
  Construct(TakeNextEditInplace());
}

void TcxCustomEdit::Construct(bool IsInplace) {
  FIsInplace = IsInplace;
  FAnchorX = kUnsetAnchor;
  FAnchorY = kUnsetAnchor;
  FRepositoryListener = std::make_unique<TRepositoryListener>(this);
  // The qualified name runs exactly this class's version, whatever a derived class defines.
  TcxCustomEdit::InitializeEditor();
  if (HandleAllocated()) RefreshStateAtCursor(false);
}

TcxCustomEdit* TcxCustomEdit::ConstructInplace(TClass EditClass, TComponent* AOwner, bool IsInplace) {
  // A constructor run through a class reference takes just the owner, so the in-place flag travels
  // through a global. It is cleared on both ways out, in case the constructor failed before taking
  // it. EditClass has to be an editor class, as the final cast is unchecked.
  gNextEditInplace = IsInplace;
  TObject* made = nullptr;
  try {
    made = EditClass->Create(AOwner);
  } catch (...) {
    gNextEditInplace = false;
    throw;
  }
  gNextEditInplace = false;
  return static_cast<TcxCustomEdit*>(made);
}

void TcxCustomEdit::InitializeEditor() {
  FChangeEventsCatcher = std::make_unique<TcxEditChangeEventsCatcher>(this);
  // The order of the steps below matters: the stored layout is read from the properties, and the
  // inner control is set up according to them.
  FProperties.reset(static_cast<TcxCustomEditProperties*>(PropertiesClass()->Create(this)));
  LoadStoredLayout();
  SetControlStyle(ControlStyle() + TControlStyle{csCaptureMouse, csSetCaption});
  SetTabStop(true);
  FInnerEdit = CreateInnerControl();
  if (FInnerEdit) {
    InitializeInnerControl();
    TWinControl* inner = FInnerEdit->InnerControl();
    inner->SetParent(this);
    SetInnerControl(inner);
  }
  // Until this line FDataBinding is null, a state DataIsBound allows for. The inner control
  // already exists when the binding is made.
  FDataBinding.reset(DataBindingClass()(this));
  FAutoSize = !IsInPlace();
  FHeldButtonIndex = -1;
  SetEditValueField(Variant::Null());
  FValueChangeLockCount = 0;
  FTransparent = false;
  AttachPropertiesHandler();
  // Inside a host these keys would otherwise be used for dialog navigation before the editor's key
  // handling sees them. Tab is claimed here just when there is no inner control.
  if (IsInPlace()) {
    TcxWantedKeys keys = Keys();
    keys.Include(wkAllKeys);
    keys.Include(wkArrows);
    if (!InnerControlClass()) keys.Include(wkTab);
    SetKeys(keys);
  }
  // ActivateByMouse starts this timer, and a left press that arrives while it runs counts as the
  // second click of a double click. It switches itself off at its first tick.
  FDoubleClickTimer = std::make_unique<TcxTimer>(nullptr);
  FDoubleClickTimer->SetEnabled(false);
  FDoubleClickTimer->SetInterval(GetDoubleClickTime());
  FDoubleClickTimer->SetOnTimer([this](TObject*) { StopDoubleClickTimer(); });
  if (!IsInPlace()) FProperties->AttachDefaultValuesProvider(FDataBinding->ProviderInterface());
  // View info may have been made during the base construction, before it could be linked to the
  // editor. From here on InitializeViewInfo sets the link, and view info that already exists gets
  // it on the next line.
  FViewInfoKnowsEditor = true;
  if (TcxContainerViewInfo* made = MadeViewInfo()) InitializeViewInfo(made);
  // The rest of the binding's setup waits for the first parent; see SetParent.
  FBindingSetupPending = true;
}

void TcxCustomEdit::InitializeViewInfo(TcxContainerViewInfo* Info) {
  // Does nothing until InitializeEditor has raised the flag, because the base class can ask for
  // view info before this class is ready.
  if (FViewInfoKnowsEditor) static_cast<TcxCustomEditViewInfo*>(Info)->Edit = this;
}

void TcxCustomEdit::LoadStoredLayout() {
  // Measured from the editor's own properties, not from those in force. CreateEditViewData puts
  // these numbers back into the view data of an in-place editor, so they hold even while a
  // repository item supplies the properties.
  std::unique_ptr<TcxCustomEditViewData> data(FProperties->CreateViewData(StyleInEffect(), true));
  FStoredInplaceContentOffsets = data->InplaceContentOffsets;
  FStoredContentMargins = data->ContentOffsets.Margins;
  FStoredValueFollowsText = data->EditValueFollowsText;
  FStoredLayoutValid = true;
}

TcxCustomEdit::~TcxCustomEdit() {
  // Marks the component as being destroyed first, so that whatever the steps below trigger sees
  // that state and stays out.
  Destroying();
  UnhookInnerWindowProc();
  FDoubleClickTimer.reset();
  if (FRepositoryItem) {
    // The listener is freed together with the editor; an item that still had it registered would
    // call into freed memory.
    FRepositoryItem->UnregisterListener(FRepositoryListener.get());
    FRepositoryItem->RemoveFreeNotification(this);
    FRepositoryItem = nullptr;
  }
  // Just the reference is dropped. The inner control was created with the editor as its owner and
  // is freed with the owned components.
  FInnerEdit = nullptr;
  DetachPropertiesHandler();
  // The properties hold an interface that belongs to the data binding, so they must let go of it
  // before the binding is freed.
  if (!IsInPlace()) FProperties->AttachDefaultValuesProvider(nullptr);
  FDataBinding.reset();
  FModifiedStates.clear();
  FProperties.reset();
  FChangeEventsCatcher.reset();
}

void TcxCustomEdit::DeclareProperties(TPropTable& t) {
  // Written through the editor's own stream properties, under its auto-size rules.
  t.Redeclare("Height").Stored(false);
  t.Redeclare("Width").Stored(false);
  t.Add("PropertiesEvents", &TcxCustomEdit::PropertiesEvents);
  t.Add("RepositoryItem", &TcxCustomEdit::RepositoryItem, &TcxCustomEdit::SetRepositoryItem);
}

void TcxCustomEdit::PublishEditorControl(TPropTable& t) {
  stdctrls_detail::PublishWinControl(t);
  // Matches the value InitializeEditor sets, so a stored form mentions TabStop just when it was
  // switched off.
  t.Redeclare("TabStop").SetDefault(true);
  stdctrls_detail::PublishDragAndDock(t);
  t.Add("DragKind", &TControl::DragKind, &TcxContainer::PropagateDragKind).SetDefault(dkDrag);
  t.Add("ImeMode", &TcxContainer::ImeMode, &TcxContainer::SetImeMode).SetDefault(imDontCare);
  t.Add("ImeName", &TcxContainer::ImeName, &TcxContainer::SetImeName);
  t.Add("OnEditing", &TcxCustomEdit::OnEditing);
}

void TcxCustomEdit::AttachPropertiesHandler() {
  // The handler is off in two situations: between ReadState and Loaded, and while a repository
  // item supplies the properties. Code that changes either has to keep this pairing.
  FProperties->OnPropertiesChanged = [this](TObject* Sender) { PropertiesChanged(Sender); };
}

void TcxCustomEdit::DetachPropertiesHandler() {
  if (FProperties) FProperties->OnPropertiesChanged = nullptr;
}

bool TcxCustomEdit::IsLoadingOrDestroying() {
  TComponentState state = ComponentState();
  return state.Contains(csLoading) || state.Contains(csDestroying);
}

// ---- properties in force ------------------------------------------------------------------------------

TcxCustomEditProperties* TcxCustomEdit::ActiveProperties() {
  if (!FRepositoryItem) return FProperties.get();
  TcxCustomEditProperties* properties = FRepositoryItem->Properties();
  // Attached again on each call, so the default values come from the editor that asked last, even
  // when the item's properties serve other editors too.
  properties->AttachDefaultValuesProvider(FDataBinding->ProviderInterface());
  return properties;
}

TcxCustomEditStyle* TcxCustomEdit::StyleInEffect() { return dynamic_cast<TcxCustomEditStyle*>(ActiveStyle()); }

bool TcxCustomEdit::AcceptsRepositoryItem(TcxEditRepositoryItem* Item) {
  // Null is accepted because it unlinks the item. Otherwise the item's properties have to be of
  // this editor's properties class or derived from it.
  return !Item || Item->Properties()->InheritsFrom(PropertiesClass());
}

void TcxCustomEdit::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (Value == FRepositoryItem) return;
  // Checked before anything is touched, so a refused item leaves the old link intact.
  if (!AcceptsRepositoryItem(Value)) throw EcxEditError(GetLocalizedResString(cxLibraryStrings::cxSEditInvalidRepositoryItem));
  RepositoryItemChanging();
  if (FRepositoryItem) {
    FRepositoryItem->UnregisterListener(FRepositoryListener.get());
    FRepositoryItem->RemoveFreeNotification(this);
  }
  FRepositoryItem = Value;
  if (Value) {
    Value->RegisterListener(FRepositoryListener.get());
    Value->FreeNotification(this);
    // While the item's properties are in force, the editor's own ones get no default values from
    // the binding; unlinking gives the provider back to them.
    FProperties->AttachDefaultValuesProvider(nullptr);
    RepositoryPropertiesChanged(Value);
    DetachPropertiesHandler();
  } else {
    // During loading the handler stays off, because Loaded attaches it itself once no repository
    // item is set.
    if (!IsLoadingOrDestroying()) AttachPropertiesHandler();
    FProperties->AttachDefaultValuesProvider(FDataBinding->ProviderInterface());
  }
  RepositoryItemChanged();
}

void TcxCustomEdit::RepositoryPropertiesChanged(TcxEditRepositoryItem* Item) {
  if (!IsLoadingOrDestroying() && Item) PropertiesChanged(Item->Properties());
}

void TcxCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TcxCustomEditContainer::Notification(AComponent, Operation);
  // The linked item is being freed. Going through the setter returns the editor to its own
  // properties and refreshes it.
  if (Operation == opRemove && AComponent && AComponent == FRepositoryItem) SetRepositoryItem(nullptr);
}

void TcxCustomEdit::PropertiesChanged(TObject*) {
  // Text that passed under the old properties may fail under the new ones, so it has to be
  // validated again.
  FValidated = false;
  ApplyReadOnlyToInner();
  // A read-only editor has no pending edit to post, so the modified mark goes. MarkModified(false)
  // leaves the value-changed mark alone.
  if (FModified && ReadOnlyInEffect()) MarkModified(false);
  // The properties can switch transparency on here but not off.
  if (ActiveProperties()->Transparent()) SetTransparent(true);
  UpdateAutoSizeAnchors();
  RefreshStateAtCursor(false);
}

void TcxCustomEdit::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  TControlStyle style = ControlStyle();
  if (Value)
    style.Exclude(csOpaque);
  else
    style.Include(csOpaque);
  SetControlStyle(style);
  Invalidate();
}

bool TcxCustomEdit::ReadOnlyInEffect() { return ActiveProperties()->ReadOnly() || FDataBinding->IsDataReadOnly(); }

void TcxCustomEdit::ApplyReadOnlyToInner() {
  if (FInnerEdit) SetInnerReadOnly(ReadOnlyInEffect());
}

void TcxCustomEdit::SetInnerReadOnly(bool Value) {
  if (FInnerEdit) FInnerEdit->SetInnerReadOnly(Value);
}

// True while an inner control is expected but does not exist; the view data is then built without
// a link to the editor.
bool TcxCustomEdit::InnerControlMissing() { return InnerControlClass() && !FInnerEdit && !IsDestroying(); }

bool TcxCustomEdit::DataIsBound() {
  IcxEditDefaultValuesProvider* provider = FDataBinding ? FDataBinding->ProviderInterface() : nullptr;
  return provider && provider->IsDataStorage();
}

bool TcxCustomEdit::ShowsEditingState() { return !ActiveProperties()->EditingFormNeedsFocus() || IsFocused(); }

bool TcxCustomEdit::AutoSizeAdjustsWidth() { return ActiveProperties()->ButtonsViewStyle() == 2; }

// ---- events of the properties -------------------------------------------------------------------------

bool TcxCustomEdit::HasChangeHandler() { return FProperties->OnChange || ActiveProperties()->OnChange; }

// Handlers can sit on the editor's own properties and on the repository item's, and either one is
// enough.
bool TcxCustomEdit::HasEditValueChangedHandler() {
  return FProperties->OnEditValueChanged || ActiveProperties()->OnEditValueChanged;
}

bool TcxCustomEdit::HasValidateHandler() { return FProperties->OnValidate || ActiveProperties()->OnValidate; }

void TcxCustomEdit::FireValidate(Variant& DisplayValue, String& ErrorText, bool& Error) {
  // The own handler runs first, and the item's handler then receives the value, text and error
  // flag that it left behind.
  if (FProperties->OnValidate) FProperties->OnValidate(this, DisplayValue, ErrorText, Error);
  if (FRepositoryItem && FRepositoryItem->Properties()->OnValidate)
    FRepositoryItem->Properties()->OnValidate(this, DisplayValue, ErrorText, Error);
}

void TcxCustomEdit::FireChangeEvent() {
  if (FProperties->OnChange) FProperties->OnChange(this);
  // Testing the item instead of asking ActiveProperties keeps the own handler from running twice
  // when no item is linked. The other events below follow the same pattern.
  if (FRepositoryItem && FRepositoryItem->Properties()->OnChange) FRepositoryItem->Properties()->OnChange(this);
}

void TcxCustomEdit::FireEditValueChangedEvent() {
  if (FProperties->OnEditValueChanged) FProperties->OnEditValueChanged(this);
  if (FRepositoryItem && FRepositoryItem->Properties()->OnEditValueChanged)
    FRepositoryItem->Properties()->OnEditValueChanged(this);
}

void TcxCustomEdit::NotifyPopupClosed(int Reason) {
  if (FProperties->OnPopupClosed) FProperties->OnPopupClosed(this, Reason);
  if (FRepositoryItem && FRepositoryItem->Properties()->OnPopupClosed)
    FRepositoryItem->Properties()->OnPopupClosed(this, Reason);
}

void TcxCustomEdit::FireButtonClick(int Index) {
  TcxCustomEditViewInfo* info = EditViewInfo();
  if (Index < 0 || Index >= info->ButtonCount()) return;
  // Index is the position in the view info, while handlers receive the number the button itself
  // carries. It is read before the first handler runs, since a handler may rebuild the buttons.
  int buttonIndex = info->Button(Index)->ButtonIndex;
  if (FProperties->OnButtonClick) FProperties->OnButtonClick(this, buttonIndex);
  if (FRepositoryItem && FRepositoryItem->Properties()->OnButtonClick)
    FRepositoryItem->Properties()->OnButtonClick(this, buttonIndex);
}

// ---- locks and the modified state ---------------------------------------------------------------------

void TcxCustomEdit::LockChangeEvents(bool Lock, bool Fire) { FChangeEventsCatcher->Lock(Lock, Fire); }

// While this count is above zero, Click does nothing and MarkModifiedAndChange marks the editor
// without calling Changed. A surplus unlock is ignored.
void TcxCustomEdit::LockValueChanges(bool Lock) {
  if (Lock)
    ++FValueChangeLockCount;
  else if (FValueChangeLockCount > 0)
    --FValueChangeLockCount;
}

// While this count is above zero, SetEditValue and SetEditValueChecked silently drop what they are
// given.
void TcxCustomEdit::LockEditingEvent(bool Lock) {
  if (Lock)
    ++FEditingEventLockCount;
  else if (FEditingEventLockCount > 0)
    --FEditingEventLockCount;
}

// A modified editor is also a changed one that needs validating. Clearing the mark leaves the
// value-changed mark, so an edit that has been dealt with still counts as a change.
void TcxCustomEdit::MarkModified(bool Value) {
  FModified = Value;
  if (Value) {
    FValidated = false;
    FValueChanged = true;
  }
}

void TcxCustomEdit::SetValueChanged(bool Value) {
  FValueChanged = Value;
  // The counterpart of MarkModified: a value that has not changed cannot be modified either.
  if (!Value) FModified = false;
}

void TcxCustomEdit::MarkModifiedAndChange() {
  MarkModified(true);
  if (FValueChangeLockCount == 0) Changed();
}

void TcxCustomEdit::PushModifiedState() { FModifiedStates.emplace_back(FValueChanged, FModified); }

void TcxCustomEdit::PopModifiedState() {
  // A pop without a push leaves the marks as they are.
  if (FModifiedStates.empty()) return;
  FValueChanged = FModifiedStates.back().first;
  FModified = FModifiedStates.back().second;
  FModifiedStates.pop_back();
}

void TcxCustomEdit::FireWithModifiedState(const std::function<void()>& Fire) {
  // Handlers of an in-place editor thus see it as changed and modified while the event runs. The
  // previous marks return afterwards, also when a handler throws.
  Bracketed(
      [this] {
        PushModifiedState();
        FValueChanged = true;
        FModified = true;
      },
      [this] { PopModifiedState(); }, Fire);
}

void TcxCustomEdit::InChangeEventsLock(const std::function<void()>& Body) {
  // The gathered events fire on release even when Body throws, since leaving always asks for
  // firing.
  Bracketed([this] { LockChangeEvents(true); }, [this] { LockChangeEvents(false, true); }, Body);
}

void TcxCustomEdit::InEditingEventLock(const std::function<void()>& Body) {
  Bracketed([this] { LockEditingEvent(true); }, [this] { LockEditingEvent(false); }, Body);
}

// ---- the value ----------------------------------------------------------------------------------------

bool TcxCustomEdit::IsEditAllowed() {
  TcxCustomEditProperties* properties = ActiveProperties();
  // In place the properties alone decide. Otherwise a ReadOnly that was assigned explicitly
  // outranks the data, and the data is asked just when it was not.
  if (IsInPlace()) return properties->AllowsEditing();
  if (properties->AssignedValues()->ReadOnly()) return !properties->ReadOnly();
  IcxEditDefaultValuesProvider* provider = FDataBinding->ProviderInterface();
  return provider->AllowsModification() && provider->CanEnterEditMode();
}

// The gate in front of a user's change. It passes through the properties, then the OnEditing
// handler, and for an editor that is not in place also the data, which has to be in edit mode.
// Each of them can refuse.
bool TcxCustomEdit::RequestEditing() {
  if (!SupportsEditing()) return false;
  // Permission was obtained when the editing began, so further keystrokes do not run OnEditing
  // again.
  if (FDataBinding->IsModified()) return true;
  bool canEdit = IsEditAllowed();
  if (!canEdit) return false;
  TcxFlagScope requesting(FRequestingEditing, true);
  // Whatever OnEditing writes to EditValue is ignored: the value is not the editor's to change yet.
  if (OnEditing) InEditingEventLock([this, &canEdit] { OnEditing(this, canEdit); });
  // An in-place editor stops here and does not switch its own binding to edit mode.
  if (IsInPlace() || !canEdit) return canEdit;
  // Data that is already being edited just has to be told that the editor is changing.
  if (FDataBinding->InEditMode()) {
    FDataBinding->EditorValueChanged();
    return true;
  }
  // Switching to edit mode can make the data refresh the editor; the lock drops any EditValue
  // written meanwhile, so the user's input is not overwritten.
  InEditingEventLock([this, &canEdit] { canEdit = FDataBinding->EnterEditMode(); });
  return canEdit;
}

void TcxCustomEdit::SetEditValue(const Variant& Value) {
  if (FEditingEventLockCount > 0) return;
  // The value-change lock keeps a value set through this setter from raising Click. Permission is
  // needed just when the change comes from the user.
  Bracketed([this] { LockValueChanges(true); }, [this] { LockValueChanges(false); },
            [this, &Value] {
              if (!FUserAction || RequestEditing()) InternalSetEditValue(Value, true);
            });
}

// Has the same conditions as SetEditValue but does not hold the value-change lock.
void TcxCustomEdit::SetEditValueChecked(const Variant& Value) {
  if (FEditingEventLockCount == 0 && (!FUserAction || RequestEditing())) InternalSetEditValue(Value, true);
}

void TcxCustomEdit::InternalSetEditValue(const Variant& Value, bool) {
  if (FUserAction && !RequestEditing()) return;
  TcxCustomEditProperties* properties = ActiveProperties();
  // Has to be worked out before the field is overwritten. Properties that cannot compare values
  // always give false here, and NotifyChange reports their value changes instead.
  bool changed = properties->CanCompareEditValues() && !EditValuesSame(Value, FEditValue);
  SetEditValueField(Value);
  RefreshDisplayText();
  // A user's change leaves the editor modified, while a value set by code becomes the new
  // unmodified state.
  if (FUserAction)
    MarkModified(true);
  else
    SetValueChanged(false);
  if (!changed) return;
  NotifyEditValueChanged();
  // Editors with text change events have already reported through the inner control, whose change
  // handler is HandleDataChanged; notifying here as well would raise OnChange twice.
  if (!ActiveProperties()->HasTextChangeEvents()) NotifyChange();
}

void TcxCustomEdit::ApplyEditValueGuarded(const Variant& Value) {
  // Applying a value can reset the modified marks, so they are saved around it.
  Bracketed([this] { PushModifiedState(); }, [this] { PopModifiedState(); }, [this, &Value] { ApplyEditValue(Value); });
}

Variant TcxCustomEdit::EffectiveEditValue() {
  // While focused text has not been validated, the stored value is behind what is shown, so the
  // value is taken from the editing state.
  return IsFocused() && FModified && !FValidated ? EditingValue() : EditValue();
}

void TcxCustomEdit::ConvertValueByProperties(const Variant& DisplayValue, Variant& AEditValue, bool Editing) {
  ActiveProperties()->ConvertToEditValue(DisplayValue, AEditValue, Editing);
}

// ---- change events ------------------------------------------------------------------------------------

void TcxCustomEdit::NotifyChange() {
  if (IsLoadingOrDestroying()) return;
  if (HasChangeHandler()) {
    // Locked events are just remembered; the catcher fires them when the last lock goes.
    if (IsChangeEventsLocked())
      FChangeEventsCatcher->OnChangePending = true;
    else if (IsInPlace())
      FireWithModifiedState([this] { FireChangeEvent(); });
    else
      FireChangeEvent();
  }
  TcxCustomEditProperties* properties = ActiveProperties();
  // InternalSetEditValue cannot recognise a new value when values are not comparable, so for such
  // editors each change also counts as a change of the value.
  if (!properties->HasTextChangeEvents() && !properties->CanCompareEditValues()) NotifyEditValueChanged();
}

void TcxCustomEdit::NotifyEditValueChanged() {
  if (IsLoadingOrDestroying() || !HasEditValueChangedHandler()) return;
  if (IsChangeEventsLocked())
    FChangeEventsCatcher->OnEditValueChangedPending = true;
  else if (IsInPlace())
    FireWithModifiedState([this] { FireEditValueChangedEvent(); });
  else
    FireEditValueChangedEvent();
}

// Reached from the inner control's change event. With the focus the change is taken as the user's
// and marks the editor. Without it the binding is told at once, unless the properties are just
// passing on a change themselves.
void TcxCustomEdit::HandleDataChanged() {
  if (IsFocused())
    MarkModified(true);
  else if (!ActiveProperties()->IsNotifyingChange())
    FDataBinding->EditorValueChanged();
  NotifyChange();
}

// ---- validation ---------------------------------------------------------------------------------------

void TcxCustomEdit::CheckDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error) {
  TcxCustomEditProperties* properties = ActiveProperties();
  if (properties->CanValidate()) properties->ValidateDisplayValue(DisplayValue, ErrorText, this, Error);
}

bool TcxCustomEdit::ValidateEnteredValue(bool RaiseError) {
  // Nothing was edited, or this text has already passed: success without running the handlers
  // again.
  if (!FModified || FValidated) return true;
  TcxFlagScope validating(FValidating, true);
  // Validation starts from the text on show and may rewrite it; the rewritten value is what gets
  // applied or shown below.
  Variant displayValue(CurrentDisplayText());
  bool error = false;
  String errorText;
  CheckDisplayValue(displayValue, errorText, error);
  if (error) {
    // The text the validation settled on is shown again, whether the report raises or not.
    auto showValidatedText = [this, &displayValue] {
      if (CurrentDisplayText() == VarToStr(displayValue)) return;
      SetInnerEditValue(displayValue);
      if (!Visible()) return;
      SelectAllContent();
      if (!InnerTextShowsValue()) RefreshDrawnValue();
    };
    if (RaiseError) {
      try {
        // With true as the second argument the report raises even for an empty text, so a caller
        // that passes RaiseError does not go on after an error.
        ReportValidationError(errorText, true);
      } catch (...) {
        showValidatedText();
        throw;
      }
    }
    showValidatedText();
    return false;
  }
  // When permission is refused the call still returns true, but nothing is applied and the text is
  // not marked as validated.
  if (FUserAction && !RequestEditing()) return true;
  ApplyEditValueGuarded(displayValue);
  // While it is being left the editor still counts as focused: the value it validated is posted next.
  if (!IsInPlace() && !IsFocused() && !FExiting) MarkModified(false);
  // Stops the next check from validating the same text again; MarkModified(true) and
  // PropertiesChanged reset it.
  FValidated = true;
  return true;
}

void TcxCustomEdit::ReportValidationError(const String& ErrorText, bool AbortSilently) {
  if (!CanFocus()) {
    // The user cannot return to an editor that takes no focus, so the text is marked as dealt with
    // and the same error is not reported at each further check.
    FValidated = true;
  } else if (Visible()) {
    if (!IsFocused()) {
      // Taking the focus back must not look like a fresh visit. With this flag DoEnter skips
      // BeginFocusedEditing, which would clear the modified mark and overwrite the value kept for
      // reverting, and ProcessExit returns at once.
      TcxFlagScope errorFocus(FErrorFocus, true);
      if (InnerControl() && InnerControl()->CanFocus())
        InnerControl()->SetFocus();
      else
        TcxCustomEditContainer::SetFocus();
    }
    SelectAllContent();
  }
  if (ActiveProperties()->BeepOnError()) EditorBeep();
  // Raised last, after focus, selection and beep, as nothing after it would run. Without a text
  // the failure is silent or not raised at all, depending on AbortSilently.
  if (!ErrorText.empty()) throw EcxEditValidationError(ErrorText);
  if (AbortSilently) Abort();
}

bool TcxCustomEdit::CheckEditValue() {
  StopDoubleClickTimer();
  // With the flag off, validation applies the value without asking for permission to edit again.
  FUserAction = false;
  bool result = ValidateEnteredValue(true);
  if (result) {
    RefreshDisplayText();
    FValidated = true;
  }
  return result;
}

// ---- posting, leaving, reverting ----------------------------------------------------------------------

bool TcxCustomEdit::CanPostEditValue() { return !IsDesigning() && FDataBinding->CanPost(); }

void TcxCustomEdit::PostEditValue(bool Validate) {
  if (Validate) {
    TcxFlagScope userAction(FUserAction, false);
    // Runs outside the try block below, so a validation error reaches the caller even from an
    // in-place editor, whose failed post is swallowed.
    if (!ValidateEnteredValue(true)) return;
  }
  try {
    BeginPostEditValue();
    // The inner try pairs EndPostEditValue with a successful BeginPostEditValue; the outer one
    // decides what a failure means to the caller.
    try {
      if (IsInPlace()) {
        if (OnPostEditValue) OnPostEditValue(this);
        // Reached just when the handler did not throw, so a failed post keeps the changed and
        // modified marks.
        SetValueChanged(false);
      } else if (FDataBinding->IsModified()) {
        FDataBinding->WriteStoredValue(EditValue());
      }
    } catch (...) {
      EndPostEditValue();
      throw;
    }
    EndPostEditValue();
  } catch (...) {
    // A host of an in-place editor learns of a failed post through the value staying as it was.
    if (IsInPlace()) return;
    // The empty text and false bring back focus and selection and may beep without raising, so the
    // original exception is the one that travels on.
    ReportValidationError(String(), false);
    throw;
  }
}

void TcxCustomEdit::ProcessExit(bool FireExit) {
  // An exit caused by moving the focus back after an error is not a real one.
  if (IsDestroying() || FErrorFocus) return;
  PushModifiedState();
  // How many states this call still has on the stack: OnExit runs between a pop and a push, and an
  // exception it raises must not pop what this call no longer owns.
  int pushed = 1;
  bool locked = true;
  FExiting = true;
  // Events from validating and posting are held back and fire once, when the value has already
  // reached the data.
  LockChangeEvents(true);
  try {
    if (ValidateEnteredValue(true)) {
      if (!IsInPlace() && CanPostEditValue()) PostEditValue(false);
      // Cleared before the release, because the release fires handlers that may throw; the catch
      // block would otherwise unlock a second time.
      locked = false;
      LockChangeEvents(false, true);
      if (RefreshesOnExit()) FDataBinding->RefreshEditorDisplay();
      RefreshDrawnValue();
      RefreshStateAtCursor(false);
      // The exit handler is to see the modified marks the editor had when the exit began.
      PopModifiedState();
      pushed = 0;
      if (FireExit) TcxCustomEditContainer::DoExit();
      // Pushing the cleared mark makes the final pop leave the editor unmodified, instead of
      // restoring the state from before the exit.
      MarkModified(false);
      PushModifiedState();
      pushed = 1;
    } else {
      // Validation failed without raising: the events are released, and the pop at the end
      // restores the marks.
      locked = false;
      LockChangeEvents(false, true);
    }
  } catch (...) {
    if (locked) LockChangeEvents(false, true);
    FExiting = false;
    if (pushed) PopModifiedState();
    throw;
  }
  FExiting = false;
  PopModifiedState();
}

void TcxCustomEdit::RevertEditValue() {
  if (!FModified || !ActiveProperties()->CanRevertEditValue()) return;
  // Setting the value back and possibly posting it would raise several change events; the lock
  // merges them.
  InChangeEventsLock([this] {
    FModified = false;
    // A bound editor goes back to what the data holds, an unbound one to the value
    // BeginFocusedEditing saved.
    if (DataIsBound()) {
      Variant stored;
      FDataBinding->ReadStoredValue(stored);
      SetEditValueQuietly(stored);
    } else {
      SetEditValueQuietly(FSavedEditValue);
    }
    // The editor ends up changed but not modified, since MarkModified is not involved.
    SetValueChanged(true);
    SelectAllContent();
    if (ActiveProperties()->ImmediatePost() && CanPostEditValue()) PostEditValue(false);
  });
}

bool TcxCustomEdit::CanRevertNow() { return DataIsBound() || ActiveProperties()->CanRevertEditValue(); }

// ---- loading ------------------------------------------------------------------------------------------

void TcxCustomEdit::ReadState(TReader* Reader) {
  // Properties arrive one by one while the form is read, and a refresh after each would work on a
  // half-loaded editor. Loaded attaches the handler again.
  DetachPropertiesHandler();
  TcxCustomEditContainer::ReadState(Reader);
}

void TcxCustomEdit::Loaded() {
  TcxRefreshBatch batch(this);
  // Tells the first placement to use the stored anchors before they are recalculated from the
  // bounds.
  FLoadedFlag = true;
  TcxCustomEditContainer::Loaded();
  // Whatever changes while the editor settles fires nothing: it is how it was stored.
  LockChangeEvents(true);
  LockValueChanges(true);
  try {
    FDataBinding->AfterLoad();
    RefreshStateAtCursor(false);
    if (!FRepositoryItem) AttachPropertiesHandler();
    // Called directly because the handler was off during reading, so nothing has reacted to the
    // loaded properties yet.
    PropertiesChanged(ActiveProperties());
    EditViewInfo()->Shadow = false;
    ContainerStyleChanged(NormalStyle());
  } catch (...) {
    LockValueChanges(false);
    // Released without firing, so events gathered while settling are dropped. The success path
    // below does the same.
    LockChangeEvents(false, false);
    throw;
  }
  LockValueChanges(false);
  LockChangeEvents(false, false);
}

void TcxCustomEdit::SetParent(TWinControl* AParent) {
  // Runs once, at the first real parent, so that an editor created in code gets the binding setup
  // too. The flag is cleared first, as the steps below could lead back here.
  if (FBindingSetupPending && AParent) {
    FBindingSetupPending = false;
    FDataBinding->AfterLoad();
    PropertiesChanged(FProperties.get());
    FDataBinding->RefreshEditorDisplay();
  }
  TcxCustomEditContainer::SetParent(AParent);
}

void TcxCustomEdit::DefineProperties(TFiler* Filer) {
  TcxCustomEditContainer::DefineProperties(Filer);
  auto* ancestor = dynamic_cast<TcxCustomEdit*>(Filer->Ancestor());
  // The height is written just when auto-sizing does not determine it and it differs from the
  // ancestor form's.
  bool hasHeight = !AutoSizeActive() && (!ancestor || ancestor->FHeight != FHeight);
  // The width is also written under auto-sizing when that leaves the width alone: if it does not
  // adjust widths at all, or keeps the present one.
  bool hasWidth = (!AutoSizeActive() || !AutoSizeAdjustsWidth() || AutoSizeKeepsWidth()) &&
                  (!ancestor || ancestor->FWidth != FWidth);
  Filer->DefineProperty(
      "Height", [this](TReader* Reader) { SetHeight(Reader->ReadInteger()); },
      [this](TWriter* Writer) { Writer->WriteInteger(FHeight); }, hasHeight);
  Filer->DefineProperty(
      "Width", [this](TReader* Reader) { SetWidth(Reader->ReadInteger()); },
      [this](TWriter* Writer) { Writer->WriteInteger(FWidth); }, hasWidth);
  bool horizontally = AnchorsHorizontally(), vertically = AnchorsVertically();
  // Brings the anchors in line with the current bounds before they are written. While a form is
  // being read UpdateAutoSizeAnchors does nothing, so the stored values survive.
  if (horizontally || vertically) UpdateAutoSizeAnchors();
  Filer->DefineProperty(
      "AnchorX",
      [this](TReader* Reader) {
        FAnchorX = Reader->ReadInteger();
        PlaceInnerControl();
      },
      [this](TWriter* Writer) { Writer->WriteInteger(FAnchorX); }, horizontally);
  Filer->DefineProperty(
      "AnchorY",
      [this](TReader* Reader) {
        FAnchorY = Reader->ReadInteger();
        PlaceInnerControl();
      },
      [this](TWriter* Writer) { Writer->WriteInteger(FAnchorY); }, vertically);
}

// ---- keys ---------------------------------------------------------------------------------------------

TShortCut KeyShortCut(WORD Key, TShiftState Shift) {
  // Codes above 255 have no shortcut and give 0. Ctrl+C gives 67 + scCtrl.
  if ((Key & 0xFF00) != 0) return 0;
  TShortCut result = Key;
  if (Shift.Contains(ssShift)) result += scShift;
  if (Shift.Contains(ssCtrl)) result += scCtrl;
  if (Shift.Contains(ssAlt)) result += scAlt;
  return result;
}

int TcxCustomEdit::DefaultButtonIndex() {
  TcxCustomEditViewInfo* info = EditViewInfo();
  for (int i = 0; i < info->ButtonCount(); ++i)
    if (info->Button(i)->Default) return i;
  return -1;
}

int TcxCustomEdit::ButtonIndexAtPoint(const TPoint& P) {
  TcxCustomEditViewInfo* info = EditViewInfo();
  for (int i = 0; i < info->ButtonCount(); ++i) {
    const TRect& b = info->Button(i)->Bounds;
    // Right and bottom are exclusive: bounds from 80 to 100 take 99 but not 100, so of two
    // adjoining buttons just one matches.
    if (P.X >= b.Left && P.X < b.Right && P.Y >= b.Top && P.Y < b.Bottom) return i;
  }
  return -1;
}

void TcxCustomEdit::ClickDefaultButton() {
  int index = DefaultButtonIndex();
  if (index != -1) FireButtonClick(index);
}

bool TcxCustomEdit::IsClickKey(WORD Key, TShiftState Shift) {
  // Without a default button there is nothing to click, and the key keeps its ordinary meaning.
  return DefaultButtonIndex() != -1 && KeyShortCut(Key, Shift) == ActiveProperties()->ClickKey();
}

bool TcxCustomEdit::IsClearOrClickKey(WORD Key, TShiftState Shift) {
  return KeyShortCut(Key, Shift) == ActiveProperties()->ClearKey() || IsClickKey(Key, Shift);
}

void TcxCustomEdit::FireKeyDownNotification(WORD& Key, TShiftState Shift) {
  if (OnInplaceKeyDown) OnInplaceKeyDown(this, Key, Shift);
}

void TcxCustomEdit::KeyDown(WORD& Key, TShiftState Shift) { HandleKeyDown(Key, Shift); }

// A key passes through the container, then the editor, then the host's notification. Each stage
// consumes it by setting Key to 0, which ends the chain.
void TcxCustomEdit::HandleKeyDown(WORD& Key, TShiftState Shift) {
  FEscapeReverted = false;
  TcxFlagScope escapeDown(FEscapeDown, Key == VK_ESCAPE);
  // The click key is kept from the container's handling and goes straight to EditKeyDown.
  if (!IsClickKey(Key, Shift)) TcxCustomEditContainer::KeyDown(Key, Shift);
  if (Key != 0) EditKeyDown(Key, Shift);
  if (Key != 0 && NotifiesKeyDown(Key, Shift)) FireKeyDownNotification(Key, Shift);
}

void TcxCustomEdit::EditKeyDown(WORD& Key, TShiftState Shift) {
  if (Key == 0) return;
  TcxCustomEditProperties* properties = ActiveProperties();
  TShortCut shortCut = KeyShortCut(Key, Shift);
  // A ClearKey of 0 means none. Without that test any key whose shortcut is 0 would clear the
  // editor.
  if (properties->ClearKey() != 0 && shortCut == properties->ClearKey()) {
    InChangeEventsLock([this] {
      // Clearing counts as the user's doing, so SetEditValueChecked asks for permission and marks
      // the editor modified.
      Bracketed([this] { FUserAction = true; }, [this] { FUserAction = false; },
                [this] {
                  SetEditValueChecked(DefaultEditValue());
                  if (ActiveProperties()->ImmediatePost() && CanPostEditValue()) PostEditValue(false);
                  // The default value needs no validation of its own.
                  FValidated = true;
                });
    });
    Key = 0;
    return;
  }
  if (DefaultButtonIndex() != -1 && shortCut == properties->ClickKey()) {
    // The character this key makes is on its way already; it must not reach the editor too.
    if (HandleAllocated()) DiscardPendingMessages(Handle(), WM_CHAR, WM_CHAR, true);
    ClickDefaultButton();
    Key = 0;
    return;
  }
  // The key would change the value and permission was refused. The host still learns of it before
  // it is dropped.
  if (!CanProcessKey(Key, Shift)) {
    FireKeyDownNotification(Key, Shift);
    Key = 0;
    return;
  }
  switch (Key) {
    case VK_TAB: {
      // Tab is left alone when the editor wants it as text, has no focus, or Alt or Ctrl is held.
      if (!IsFocused() || Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) || ActiveProperties()->WantsTabs()) break;
      PrepareTabExit(Shift);
      FireKeyDownNotification(Key, Shift);
      // The host may have dealt with Tab in the notification, and then the focus must not move a
      // second time.
      if (Key == 0) return;
      Key = 0;
      if (TCustomForm* form = GetParentForm())
        form->SelectNext(form->ActiveControl() ? form->ActiveControl() : this, !Shift.Contains(ssShift), true);
      // If the focus ended up on the editor's own window, it is passed on to the inner control,
      // where typing belongs.
      if (HandleAllocated() && GetFocus() == Handle() && InnerControl()) FocusInnerControl();
      return;
    }
    case VK_RETURN: {
      if (!ActiveProperties()->ValidateOnEnter()) break;
      Key = 0;
      InChangeEventsLock([this] {
        // Failed validation raises out of the lock, so posting happens just for accepted text.
        if (ValidateEnteredValue(true) && CanPostEditValue()) PostEditValue(false);
      });
      return;
    }
    case VK_ESCAPE: {
      // Escape is taken just when there is something to undo; otherwise Key stays set and others
      // can still use it.
      if (!FModified || !CanRevertNow()) break;
      InChangeEventsLock([this] {
        FDataBinding->RevertToData();
        SetValueChanged(true);
      });
      // The same key press also produces a character message. CancelBlockedEscape uses this mark
      // to swallow it, so one Escape does not revert and then act a second time.
      FEscapeReverted = true;
      Key = 0;
      return;
    }
    default: break;
  }
  // VK_PRIOR to VK_DOWN are the codes 33 to 40: paging, End, Home and the arrows. An editor that
  // does not use them reports them to the host and drops them.
  if (!HandlesNavigationKeys() && Key >= VK_PRIOR && Key <= VK_DOWN) {
    FireKeyDownNotification(Key, Shift);
    Key = 0;
  }
}

bool TcxCustomEdit::CanProcessKey(WORD Key, TShiftState Shift) {
  // The order matters: permission is requested, with all its side effects, just for a key that
  // would change the value while no edit is under way.
  return FDataBinding->IsModified() || !IsValueChangingKey(Key, Shift) || RequestEditing();
}

void TcxCustomEdit::KeyPress(TChar& Key) { CancelBlockedEscape(Key); }

void TcxCustomEdit::CancelBlockedEscape(TChar& Key) {
  if (Key == 27 && FEscapeReverted) {
    FEscapeReverted = false;
    Key = 0;
    return;
  }
  TcxCustomEditContainer::KeyPress(Key);
  if (Key != 0) EditKeyPress(Key);
}

void TcxCustomEdit::EditKeyPress(TChar& Key) { ValidateKeyChar(Key); }

bool TcxCustomEdit::ValidateKeyChar(TChar& Key) {
  // Control characters below 32, such as Backspace, skip the acceptance test but still need
  // permission in the next branch when they change the value. The beep is for unacceptable
  // characters, not for a refused edit.
  if (Key >= 32 && !IsKeyAcceptable(Key)) {
    Key = 0;
    EditorBeep();
  } else if (!FDataBinding->IsModified() && IsValueChangingChar(Key) && !RequestEditing()) {
    Key = 0;
  }
  return Key != 0;
}

bool TcxCustomEdit::IsKeyAcceptable(TChar Ch) {
  IcxEditDefaultValuesProvider* provider = ActiveProperties()->DefaultValuesProvider();
  // Without a provider there is no field that could restrict the characters.
  if (!provider) return true;
  return provider->AcceptsChar(Ch) || provider->AcceptsAnyChar();
}

void TcxCustomEdit::KeyUp(WORD& Key, TShiftState Shift) { HandleKeyUp(Key, Shift); }

void TcxCustomEdit::HandleKeyUp(WORD& Key, TShiftState Shift) {
  TcxCustomEditContainer::KeyUp(Key, Shift);
  if (Key != 0) EditKeyUp(Key, Shift);
}

bool TcxCustomEdit::ClickButtonByAccelerator(TChar Ch) {
  TcxCustomEditViewInfo* info = EditViewInfo();
  for (int i = 0; i < info->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* button = info->Button(i);
    // The first enabled button with a matching accelerator wins, and disabled buttons do not block
    // later ones.
    if (button->Data.State != ebsDisabled && IsAccel(Ch, button->Caption)) {
      FireButtonClick(i);
      return true;
    }
  }
  return false;
}

void TcxCustomEdit::HandleDialogChar(TMessage& Message) {
  if (ClickButtonByAccelerator(static_cast<TChar>(Message.WParam))) {
    // A non-zero result marks the character as handled, which ends the search for a matching
    // accelerator.
    Message.Result = 1;
    return;
  }
  TcxCustomEditContainer::Dispatch(Message);
}

bool TcxCustomEdit::AcceptsMouseWheel(TShiftState Shift) {
  // In place the wheel is left to the host unless the properties claim it or Ctrl is held.
  return !IsInPlace() || ActiveProperties()->UseMouseWheel() || Shift.Contains(ssCtrl);
}

// ---- focus --------------------------------------------------------------------------------------------

void TcxCustomEdit::DoEnter() {
  if (IsDestroying()) return;
  // When the focus returns because of a validation error the edit goes on, so the value saved for
  // reverting and the modified mark are kept.
  if (!FErrorFocus) BeginFocusedEditing();
  RefreshStateAtCursor(false);
}

void TcxCustomEdit::BeginFocusedEditing() {
  PushModifiedState();
  // Refreshing on entry can touch both marks. The pop restores the value-changed mark, and the
  // modified mark is then cleared because nothing has been typed yet.
  auto finish = [this] {
    PopModifiedState();
    FModified = false;
  };
  try {
    TcxCustomEditContainer::DoEnter();
    if (RefreshesOnExit()) FDataBinding->RefreshEditorDisplay();
    // The starting point for RevertEditValue when no data is bound; taken after the refresh so
    // that it is the current value.
    if (ActiveProperties()->CanRevertEditValue()) FSavedEditValue = FEditValue;
    if (RefreshesOnExit()) RefreshDisplayText();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TcxCustomEdit::DoExit() { HandleExit(); }

void TcxCustomEdit::HandleExit() {
  // Leaving is not an edit, so validation can apply the value without running OnEditing.
  TcxFlagScope userAction(FUserAction, false);
  ProcessExit(true);
}

void TcxCustomEdit::NotifyFocusChanged() {
  if (IsDestroying() || FErrorFocus) return;
  // Switching to another program counts as losing the focus even though the form still regards the
  // editor as its active control.
  bool state = IsFocused() && Application && Application->Active();
  // Focus messages can repeat; just a real change of the combined state goes further.
  if (state == FFocusedAndActive) return;
  FFocusedAndActive = state;
  TcxCustomEditContainer::NotifyFocusChanged();
  FocusChanged();
}

// Returns true in one case alone: a modal form is closing through a button other than cancel, and
// the text passes validation. Cancelling skips validation, as the input is being abandoned.
bool TcxCustomEdit::FocusChanged() {
  RefreshDrawnValue();
  TCustomForm* form = GetParentForm();
  // A modal form that a button is closing: the value must pass, but there is no one to tell.
  if (form && form->FormState().Contains(fsModal) && !form->Visible() && form->ModalResult() != mrNone &&
      form->ModalResult() != mrCancel)
    return ValidateEnteredValue(false);
  return false;
}

bool TcxCustomEdit::IsFocusedOrActive() {
  if (IsFocused()) return true;
  TCustomForm* form = GetParentForm();
  if (!form) return false;
  // Covers the time when the form considers the editor, or its inner control, active although the
  // focus itself is elsewhere.
  TWinControl* active = form->ActiveControl();
  return active && (active == this || (InnerControl() && active == InnerControl()));
}

void TcxCustomEdit::HandleEnterMessage(TMessage& Message) {
  TcxCustomEditContainer::Dispatch(Message);
  if (SysLocale.FarEast && FDataBinding->DataAvailable() && !ActiveProperties()->ReadOnly()) SetInnerReadOnly(false);
}

void TcxCustomEdit::CreateHandle() {
  TcxCustomEditContainer::CreateHandle();
  // When the window is created again while the editor has the focus, the new inner window has to
  // be given it once more.
  if (InnerControl() && IsFocused()) FocusInnerControl();
}

void TcxCustomEdit::FocusInnerControl() {
  if (FInnerEdit)
    FInnerEdit->TakeInnerFocus();
  else
    TcxCustomEditContainer::FocusInnerControl();
}

void TcxCustomEdit::GetTabOrderList(TControlList& List) {
  TcxCustomEditContainer::GetTabOrderList(List);
  // The host that carries the in-place editor is taken out of the list, so that tabbing does not
  // stop on it.
  if (IsInPlace() && Visible()) std::erase(List, static_cast<TControl*>(Parent()));
}

// ---- mouse --------------------------------------------------------------------------------------------

void TcxCustomEdit::StopDoubleClickTimer() {
  if (FDoubleClickTimer) FDoubleClickTimer->SetEnabled(false);
}

void TcxCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  HandleMouseDown(Button, Shift, X, Y);
}

void TcxCustomEdit::HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The click that opened an in-place editor went to its host, so the system does not see two
  // clicks on this window. A press while the timer still runs is therefore turned into a double
  // click here.
  if (Button == mbLeft && FDoubleClickTimer->Enabled()) {
    StopDoubleClickTimer();
    if (ButtonIndexAtPoint(TPoint(X, Y)) == -1) DblClick();
  }
  TcxCustomEditContainer::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && HandleAllocated() && GetCapture() == Handle()) {
    // The button is remembered as held just when the press really put it into the pressed state
    // and the editor has the mouse. ApplyState forgets it as soon as the capture is gone.
    int index = ButtonIndexAtPoint(TPoint(X, Y));
    if (index != -1 && EditViewInfo()->Button(index)->Data.State == ebsPressed) FHeldButtonIndex = index;
  }
}

void TcxCustomEdit::DblClick() {
  TPoint p = CursorClientPoint(this);
  if (ButtonIndexAtPoint(p) == -1) {
    TcxCustomEditContainer::DblClick();
    return;
  }
  // On a button the second click of a double click is one more press of the button.
  TShiftState shift = CurrentShiftState();
  // Added by hand, because the button may already be up again when the current state is read.
  shift.Include(ssLeft);
  MouseDown(mbLeft, shift, p.X, p.Y);
  Click();
}

void TcxCustomEdit::Click() {
  // Some editors click when their value changes. With the value-change lock held, as in
  // SetEditValue, no click event results.
  if (IsDestroying() || FValueChangeLockCount > 0) return;
  if (ComponentState().Contains(csLoading) && !ClicksWhenDesigning()) return;
  TcxCustomEditContainer::Click();
}

// Recalculates the layout for a mouse position and repaints what changed. A mouse event compares
// the new state with a copy of the old one; any other call makes no copy and always goes through
// the full placement.
bool TcxCustomEdit::ApplyState(const TPoint& Point, int Button, TShiftState Shift, bool MouseEvent) {
  TcxCustomEditViewInfo* info = EditViewInfo();
  if (FHeldButtonIndex != -1 && !(HandleAllocated() && GetCapture() == Handle())) FHeldButtonIndex = -1;
  std::unique_ptr<TcxCustomEditViewInfo> copy;
  if (MouseEvent) {
    copy.reset(static_cast<TcxCustomEditViewInfo*>(ViewInfoClass()()));
    copy->CopyStateFrom(info);
  }
  // Has to come before the recalculation overwrites the states: AfterStateRecalc compares the
  // remembered buttons with the new ones to detect presses and releases.
  info->RememberButtonStates();
  RecalculateAt(Point, Button, Shift, MouseEvent);
  TRect inner;
  if (InnerControl() && InnerTextShowsValue()) inner = TRect(InnerControl()->BoundsRect());
  // InvalidateChangedParts stands first in the condition so that it always runs, copy or not.
  if (info->InvalidateChangedParts(this, inner, copy.get()) || !copy) {
    PlaceInnerControl();
    // Placing can resize the editor, so the layout is worked out again for the final bounds.
    RecalculateAt(Point, Button, Shift, MouseEvent);
    UpdateWindowRegion();
  }
  return true;
}

void TcxCustomEdit::RecalculateAt(const TPoint& Point, int Button, TShiftState Shift, bool MouseEvent) {
  std::unique_ptr<TcxCustomEditViewData> data(CreateEditViewData());
  // The view data lives just for this calculation; the result stays in the editor's view info.
  data->CalculateLayout(Canvas(), TRect(0, 0, FWidth, FHeight), Point, Button, Shift, EditViewInfo(), MouseEvent);
}

void TcxCustomEdit::RecalculateForCursor() { RecalculateAt(CursorClientPoint(this), 0, CurrentShiftState(), false); }

// Turns a difference between two layouts into button events; -1 means no button. Button 0 pressed
// before and none now, with the mouse still over 0, gives a release and a click. With the mouse
// over button 1 by then it is a release alone.
void TcxCustomEdit::AfterStateRecalc() {
  TcxCustomEditViewInfo* info = EditViewInfo();
  int pressedBefore = info->PreviousPressedButton;
  if (pressedBefore == info->PressedButton && info->PreviousHotButton == info->SelectedButton) return;
  if (pressedBefore != -1) {
    if (info->PressedButton == pressedBefore) return;
    EditButtonReleased(pressedBefore);
    // A click is a press and a release over one button.
    if (info->SelectedButton == pressedBefore) FireButtonClick(pressedBefore);
  } else if (info->PressedButton != -1) {
    EditButtonPressed(info->PressedButton);
  }
}

String TcxCustomEdit::ButtonHintText(int Index) {
  String text;
  TcxCustomEditViewInfo* info = EditViewInfo();
  if (Index >= 0 && Index < info->ButtonCount()) text = info->Button(Index)->Hint;
  // A button without a hint of its own shows the editor's, provided the editor shows hints at all.
  if (text.empty() && ShowHint()) text = Hint();
  return text;
}

void TcxCustomEdit::HandleHintShow(TMessage& Message) {
  auto* hint = reinterpret_cast<THintInfo*>(Message.LParam);
  TPoint p = hint ? TPoint(hint->CursorPos.x, hint->CursorPos.y) : CursorClientPoint(this);
  int part = EditViewInfo()->ButtonIndexAt(p);
  if (part == -2) {
    // A non-zero result refuses the hint; part -2 is the answer that leads to this.
    Message.Result = -1;
    return;
  }
  Message.Result = 0;
  if (!hint) return;
  hint->HintStr = GetShortHint(ButtonHintText(part));
  TRect r;
  EditViewInfo()->PartBounds(part, r);
  // The hint stays valid while the mouse is inside this rectangle. Limiting it to the part makes
  // the next button ask for a hint of its own.
  hint->CursorRect = RECT{r.Left, r.Top, r.Right, r.Bottom};
}

// ---- clipboard ----------------------------------------------------------------------------------------

bool TcxCustomEdit::HandleInnerMessage(TMessage& Message) {
  if (TcxCustomEditContainer::HandleInnerMessage(Message)) return true;
  // An inner control that deals with the clipboard itself gets cut and paste back untouched, by
  // returning false.
  bool innerHandles = FInnerEdit && FInnerEdit->HandlesClipboardMessages();
  switch (Message.Msg) {
    case WM_CUT: {
      if (innerHandles) return false;
      TcxFlagScope userAction(FUserAction, true);
      // When editing is refused, cutting is reduced to copying, so the text still reaches the
      // clipboard.
      if (RequestEditing())
        CutSelectedText();
      else
        CopySelectedText();
      return true;
    }
    case WM_PASTE: {
      if (innerHandles || !RequestEditing()) return false;
      TcxFlagScope userAction(FUserAction, true);
      PasteText();
      return true;
    }
    // The request prepares the data for a change; false then lets the inner control do the undoing
    // itself.
    case WM_UNDO: RequestEditing(); return false;
    default: return false;
  }
}

void TcxCustomEdit::HandleCut(TMessage&) {
  TcxFlagScope userAction(FUserAction, true);
  // Without the right to change the value, or without data behind it, a cut copies the text and
  // leaves it in place.
  if (ReadOnlyInEffect() || !FDataBinding->HasData())
    CopySelectedText();
  else
    CutSelectedText();
}

void TcxCustomEdit::HandleCopy(TMessage&) { CopySelectedText(); }

void TcxCustomEdit::HandlePaste(TMessage&) {
  if (ReadOnlyInEffect() || !FDataBinding->HasData()) return;
  TcxFlagScope userAction(FUserAction, true);
  PasteText();
}

// ---- messages -----------------------------------------------------------------------------------------

void TcxCustomEdit::HandleShowingChanged(TMessage& Message) {
  TcxCustomEditContainer::Dispatch(Message);
  if (Showing()) PlaceInnerControl();
}

void TcxCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR: HandleDialogChar(Message); return;
    case CM_ENTER: HandleEnterMessage(Message); return;
    case CM_HINTSHOW: HandleHintShow(Message); return;
    case CM_SHOWINGCHANGED: HandleShowingChanged(Message); return;
    case WM_CUT: HandleCut(Message); return;
    case WM_COPY: HandleCopy(Message); return;
    case WM_PASTE: HandlePaste(Message); return;
    case WM_UPDATEUISTATE:
      TcxCustomEditContainer::Dispatch(Message);
      // The view info holds the cues it was laid out with, and some editors paint from a cache.
      if (HandleAllocated() && !IsDestroying()) {
        // State first, then a full repaint, so that the painting uses the new cues.
        RefreshState();
        Invalidate();
      }
      return;
    default: TcxCustomEditContainer::Dispatch(Message);
  }
}

void TcxCustomEdit::DefaultHandler(TMessage& Message) {
  // The host of an in-place editor shows its own context menu.
  if (IsInPlace() && Message.Msg == WM_CONTEXTMENU) return;
  TcxCustomEditContainer::DefaultHandler(Message);
}

// ---- in place -----------------------------------------------------------------------------------------

void TcxCustomEdit::EditDataCleared(TcxCustomEditData* AEditData) {
  // Data that belongs to another cell or was not cleared is left alone. Cleared data is filled
  // again from the editor's present state.
  if (!AEditData || AEditData != FEditData || !AEditData->Cleared()) return;
  SaveStateToEditData();
  AEditData->SetCleared(false);
}

void TcxCustomEdit::ActivateInplace(TcxCustomEditData*& AEditData) {
  // AEditData is a reference: data created here is handed back to the host. FEditData keeps a
  // pointer to the same object.
  if (!AEditData && EditDataClass()) AEditData = EditDataClass()(this);
  FEditData = AEditData;
  EditDataCleared(AEditData);
  SetVisible(true);
  if (HandleAllocated() && CanFocus()) {
    SetFocus();
    if (ActiveProperties()->AutoSelect()) SelectAllContent();
  }
  RefreshDisplayText();
  // Comes after focus, selection and refresh, so that activation itself does not leave the editor
  // marked as changed.
  SetValueChanged(false);
  FActivated = true;
}

void TcxCustomEdit::ActivateByKey(TChar Key, TcxCustomEditData*& AEditData) {
  HookInnerWindowProc();
  try {
    ActivateInplace(AEditData);
    // The key that opened the editor is sent to it again as a character, so the first keystroke is
    // not lost.
    if (AcceptsActivationKey(Key)) SendEditorChar(this, Key);
  } catch (...) {
    UnhookInnerWindowProc();
    throw;
  }
  UnhookInnerWindowProc();
}

void TcxCustomEdit::ActivateByMouse(TShiftState Shift, int X, int Y, TcxCustomEditData*& AEditData) {
  ActivateInplace(AEditData);
  POINT p{X, Y};
  // X and Y are in the parent's client coordinates and have to be converted to the editor's own.
  if (Parent()) p = ScreenToClient(Parent()->ClientToScreen(p));
  TPoint point(p.x, p.y);
  if (Shift.Contains(ssLeft)) {
    // A move without buttons comes first, so the part under the mouse is hot before the press
    // arrives.
    SendMouseMessageTo(this, WM_MOUSEMOVE, TShiftState(), point);
    SendMouseMessageTo(this, WM_LBUTTONDOWN, Shift, point);
    // The button came up before the editor was there to see it: nothing may keep the mouse.
    if (HandleAllocated() && GetCapture() == Handle() && GetAsyncKeyState(VK_LBUTTON) >= 0) ReleaseCapture();
  } else {
    SendMouseMessageTo(this, WM_LBUTTONUP, Shift, point);
  }
  // From now until the timer ends, another left press counts as a double click; see
  // HandleMouseDown.
  FDoubleClickTimer->SetEnabled(true);
}

void TcxCustomEdit::InnerWindowProc(TMessage& Message) { CallPreviousWindowProc(FInnerWindowProcHook, Message); }

void TcxCustomEdit::HookInnerWindowProc() {
  // A second hook would lose the reference to the first, so an existing one is kept.
  if (FInnerWindowProcHook || !InnerControl()) return;
  TcxWindowProcController* controller = WindowProcControllerInstance();
  if (!controller) return;
  FInnerWindowProcHook = controller->HookControl(InnerControl(), [this](TMessage& Message) { InnerWindowProc(Message); });
}

void TcxCustomEdit::UnhookInnerWindowProc() {
  if (!FInnerWindowProcHook) return;
  // The controller can already be gone during shutdown; the reference is then simply forgotten.
  if (TcxWindowProcController* controller = WindowProcControllerInstance())
    controller->Unhook(FInnerWindowProcHook);
  FInnerWindowProcHook = nullptr;
}

bool TcxCustomEdit::IsOwnWindow(HWND Wnd) {
  if (!Wnd || !HandleAllocated()) return false;
  return Wnd == Handle() || IsChild(Handle(), Wnd);
}

// ---- the inner control and the view data --------------------------------------------------------------

IcxCustomInnerEdit* TcxCustomEdit::CreateInnerControl() {
  // A class without an inner control gives null, which the callers allow for. The created object
  // is either a helper that hands out an adapter, or the inner edit itself; anything else is
  // deleted again.
  TClass innerClass = InnerControlClass();
  if (!innerClass) return nullptr;
  TObject* made = innerClass->Create(this);
  if (auto* helper = dynamic_cast<IcxInnerEditHelper*>(made)) return helper->InnerEditAdapter();
  if (auto* inner = dynamic_cast<IcxCustomInnerEdit*>(made)) return inner;
  delete made;
  return nullptr;
}

void TcxCustomEdit::InitializeInnerControl() {
  FInnerEdit->SetEditor(this);
  // Connected just for properties with text change events. InternalSetEditValue relies on this
  // when it leaves OnChange to the inner control.
  if (ActiveProperties()->HasTextChangeEvents()) FInnerEdit->SetOnChange([this](TObject*) { HandleDataChanged(); });
  FInnerEdit->InnerControl()->SetParentShowHint(false);
}

TcxCustomEditViewData* TcxCustomEdit::CreateEditViewData() {
  // The caller owns the result; the callers in this class hold it in a unique_ptr.
  TcxCustomEditViewData* data = ActiveProperties()->CreateViewData(StyleInEffect(), IsInPlace(), false);
  // Restores the numbers LoadStoredLayout took at creation, so an in-place editor keeps its layout
  // when other properties come into force.
  if (IsInPlace() && FStoredLayoutValid) {
    data->InplaceContentOffsets = FStoredInplaceContentOffsets;
    data->ContentOffsets.Margins = FStoredContentMargins;
    data->EditValueFollowsText = FStoredValueFollowsText;
  }
  data->Edit = InnerControlMissing() ? nullptr : this;
  data->WindowHandle = HandleAllocated() ? WindowHandle() : nullptr;
  FillViewDataState(data);
  return data;
}

void TcxCustomEdit::FillViewDataState(TcxCustomEditViewData* ViewData) {
  ViewData->Enabled = Enabled();
  ViewData->Focused = IsFocused();
  if (HScrollBarVisible()) ViewData->HorzScrollBar = HScrollBar();
  ViewData->IsDesigning = IsDesigning();
  if (VScrollBarVisible()) ViewData->VertScrollBar = VScrollBar();
}

void TcxCustomEdit::PositionInnerControl() {
  TWinControl* inner = InnerControl();
  if (!inner) return;
  const TRect& c = EditViewInfo()->ClientRect;
  inner->SetBounds(c.Left, c.Top, c.Right - c.Left, c.Bottom - c.Top);
  AlignControl(inner);
}

void TcxCustomEdit::BorderExtent(TRect& Extent) {
  TcxCustomEditViewInfo* info = EditViewInfo();
  // The result holds four border widths, not a rectangle: bounds from 0 to 100 with a border
  // rectangle from 2 to 98 give 2 on the left and 2 on the right.
  Extent = TRect(info->BorderRect.Left - info->Bounds.Left, info->BorderRect.Top - info->Bounds.Top,
                 info->Bounds.Right - info->BorderRect.Right, info->Bounds.Bottom - info->BorderRect.Bottom);
}

int TcxCustomEdit::PaintStateCode() {
  int code = TcxCustomEditContainer::PaintStateCode();
  // Code 1, which DefaultColors treats as disabled, takes precedence over 3 for read-only.
  return code != 1 && FProperties->ReadOnly() ? 3 : code;
}

void TcxCustomEdit::DefaultColors(TColor& ContentColor, TColor& TextColor) {
  TcxCustomEditContainer::DefaultColors(ContentColor, TextColor);
  // A transparent editor writes on its parent's skinned surface, not in a field of the editor's
  // own background: the skin's editor text colour is made for that field and can vanish on the
  // surface (a dark navy on a dark blue panel), so it takes the colour the skin gives text on its
  // panels. A disabled one likewise takes the skin's disabled text of its faces, not that of a
  // disabled editor's field (a near-black under Xmas 2008 Blue, 1.3:1 on its dark panels).
  if (TextColor == clDefault || !IsTransparent()) return;
  TcxCustomLookAndFeelPainterClass skin = NormalStyle()->LookAndFeel()->SkinPainter();
  if (!skin) return;
  const TColor surface =
      PaintStateCode() == 1 ? skin->ButtonGlyphColor(cxbsDisabled, clDefault) : skin->GroupBoxPanelTextColor();
  // Either constant means that the skin names no colour for this surface; the inherited one then
  // stays.
  if (surface != clDefault && surface != clNone) TextColor = surface;
}

TcxContainerStyleValues TcxCustomEdit::HiddenStyleValues() { return TcxContainerStyleValues::FromBits(0xFC00); }

bool TcxCustomEdit::UsesNativeStyle() {
  return TcxCustomEditViewData::UsesNativeEditBorder(NormalStyle()->LookAndFeel());
}

// csPaintCopy is set while the control is used as a stamp for other records, so the stored value
// is painted and not the one being edited.
bool TcxCustomEdit::PaintsValueDirectly() { return DataIsBound() && ControlState().Contains(csPaintCopy); }

void TcxCustomEdit::PaintValueDirectly() {
  ClipOutShadow();
  // A separate view info is used, so painting another record does not disturb the layout and
  // button states of the live editor.
  std::unique_ptr<TcxCustomEditViewInfo> info(static_cast<TcxCustomEditViewInfo*>(ViewInfoClass()()));
  info->Edit = this;
  std::unique_ptr<TcxCustomEditViewData> data(CreateEditViewData());
  Variant value;
  FDataBinding->ReadStoredValue(value);
  data->PrepareDisplayValue(Canvas(), value, info.get());
  TRect bounds(0, 0, FWidth, FHeight);
  // The point (-1, -1) lies outside the bounds, so no part is laid out as being under the mouse.
  data->CalculateLayout(Canvas(), bounds, TPoint(-1, -1), 0, TShiftState(), info.get(), false);
  info->PaintWithHandler(Canvas());
  Canvas()->ExcludeRectFromClip(bounds);
}

void TcxCustomEdit::Paint() {
  if (PaintsValueDirectly()) {
    PaintValueDirectly();
    return;
  }
  EnsureLayout();
  EditViewInfo()->PaintWithHandler(Canvas());
}

void TcxCustomEdit::RequestAlign() {
  TcxCustomEditContainer::RequestAlign();
  RefreshStateAtCursor(false);
}

// ---- size ---------------------------------------------------------------------------------------------

int TcxCustomEdit::Height() {
  // Automatic sizing takes effect once a window exists, since PlaceInnerControl does nothing
  // without one. Asking for the height can therefore create the window.
  EnsureHandle();
  return FHeight;
}

void TcxCustomEdit::EnsureHandle() {
  if (HandleAllocated() || IsDestroying() || FCreatingHandle || !CanGetWindowHandle(this)) return;
  // Creating the window can ask for the height again; the flag stops that from recursing.
  TcxFlagScope creating(FCreatingHandle, true);
  HandleNeeded();
}

void TcxCustomEdit::SetAutoSize(bool Value) {
  // An in-place editor takes its size from the host, so the setting has no effect there.
  if (IsInPlace() || FAutoSize == Value) return;
  FAutoSize = Value;
  AutoSizeChanged();
  // Switching off leaves the present size; switching on creates the window if possible and fits
  // the editor at once.
  if (!Value) return;
  EnsureHandle();
  PlaceInnerControl();
  RefreshStateAtCursor(false);
}

bool TcxCustomEdit::WidthAutoSizes() {
  TAlign align = Align();
  // With these alignments the parent determines the width, so measuring must not override it.
  return AutoSizeActive() && AutoSizeAdjustsWidth() && align != alTop && align != alBottom && align != alClient &&
         align != alCustom;
}

bool TcxCustomEdit::KeepsWidth() { return AutoSizeActive() && AutoSizeKeepsWidth(); }

void TcxCustomEdit::SizeConstraints(TcxEditSizeRequest& Request) {
  Request.Height = -1;
  Request.MaxLineCount = 1;
  // Without a fixed width the text is measured as if there were unlimited room; otherwise the
  // present width is the limit.
  Request.Width = WidthAutoSizes() && !KeepsWidth() ? kUnsetAnchor : FWidth;
}

void TcxCustomEdit::CalculateAutoSize(int& AWidth, int& AHeight) {
  if (!AutoSizeActive()) return;
  TcxEditSizeRequest request;
  SizeConstraints(request);
  std::unique_ptr<TcxCustomEditViewData> data(CreateEditViewData());
  TcxScreenCanvas canvas;
  TSize size;
  data->MeasureEditorSize(&canvas, EditValue(), size, EditViewInfo(), request);
  if (WidthAutoSizes()) AWidth = size.cx;
  TAlign align = Align();
  // For these alignments the incoming height stays as requested. An editor aligned to the top, by
  // contrast, takes the measured height but keeps its given width.
  if (align != alLeft && align != alRight && align != alClient && align != alCustom) AHeight = size.cy;
}

bool TcxCustomEdit::CanResize(int& NewWidth, int& NewHeight) {
  bool result = TcxCustomEditContainer::CanResize(NewWidth, NewHeight);
  // Measured sizes replace the requested ones at each resize. During loading the stored sizes pass
  // unchanged.
  if (result && !ComponentState().Contains(csLoading)) CalculateAutoSize(NewWidth, NewHeight);
  return result;
}

void TcxCustomEdit::PlaceInnerControl() {
  if (!HandleAllocated() || IsDestroying()) return;
  int width = FWidth, height = FHeight;
  // The size is settled first, because the anchored position depends on it, and the inner control
  // is fitted last, inside the final bounds.
  CalculateAutoSize(width, height);
  int left = FLeft, top = FTop;
  CalculateAnchoredPosition(width, height, left, top);
  SetBounds(left, top, width, height);
  PositionInnerControl();
}

void TcxCustomEdit::CalculateAnchoredPosition(int AWidth, int AHeight, int& ALeft, int& ATop) {
  ALeft = FLeft;
  ATop = FTop;
  // Right after loading the stored anchors are the ones to keep, once.
  bool justLoaded = FLoadedFlag;
  // Consumed even when the next line returns, so just the first placement after loading relies on
  // the stored anchors.
  FLoadedFlag = false;
  if (!HasAutoSizeAnchor() || !WidthAutoSizes() || KeepsWidth()) return;
  if (!justLoaded) UpdateAutoSizeAnchors();
  TcxEditAlignment* alignment = ActiveProperties()->Alignment();
  if (AnchorsHorizontally() && FAnchorX != kUnsetAnchor)
    ALeft = FAnchorX - (alignment->Horz() == taCenter ? HalfSize(AWidth) : AWidth);
  if (AnchorsVertically() && FAnchorY != kUnsetAnchor)
    ATop = FAnchorY - (alignment->Vert() == taVCenter ? HalfSize(AHeight) : AHeight);
}

void TcxCustomEdit::UpdateAutoSizeAnchors() {
  TComponentState state = ComponentState();
  // A loaded editor keeps its stored anchors until its first placement has used them.
  if (state.Contains(csLoading) || state.Contains(csReading) || FLoadedFlag) return;
  TcxEditAlignment* alignment = ActiveProperties()->Alignment();
  // Mirrors CalculateAnchoredPosition: the centre or the far edge, with the same rounding, so both
  // have to be changed together.
  if (AnchorsHorizontally()) FAnchorX = FLeft + (alignment->Horz() == taCenter ? HalfSize(FWidth) : FWidth);
  if (AnchorsVertically()) FAnchorY = FTop + (alignment->Vert() == taVCenter ? HalfSize(FHeight) : FHeight);
}

// ---- helpers of the editor unit -----------------------------------------------------------------------

bool EditValuesSame(const Variant& V1, const Variant& V2) {
  // Two numbers are compared even when their types differ, such as an integer and a floating-point
  // value. Otherwise the types have to match, so Null and an empty string are different values.
  bool comparable = (VarHoldsNumber(V1) && VarHoldsNumber(V2)) || VarType(V1) == VarType(V2);
  return comparable && VarEqualsLoose(V1, V2);
}

LRESULT SendMouseMessageTo(TWinControl* Control, UINT Msg, TShiftState Shift, const TPoint& P) {
  // Masking each half to 16 bits keeps a negative coordinate from spilling into the other: (-2, 3)
  // becomes 0x0003FFFE.
  LPARAM point = static_cast<LPARAM>((static_cast<DWORD>(P.Y & 0xFFFF) << 16) | static_cast<DWORD>(P.X & 0xFFFF));
  return SendMessage(Control->Handle(), Msg, ShiftStateToMouseKeys(Shift), point);
}

LRESULT SendEditorKeyMessage(TWinControl* Editor, UINT Msg, WPARAM Key) {
  // The last argument is 0, so a receiver finds no scan code or repeat count in the message.
  return SendMessage(Editor->Handle(), Msg, Key, 0);
}

LRESULT SendEditorKeyDown(TWinControl* Editor, WORD Key) { return SendEditorKeyMessage(Editor, WM_KEYDOWN, Key); }

LRESULT SendEditorChar(TWinControl* Editor, TChar Ch) {
  return SendEditorKeyMessage(Editor, WM_CHAR, static_cast<WPARAM>(Ch));
}

TShiftState ShiftStateOfMouseButton(TMouseButton Button) {
  switch (Button) {
    case mbLeft: return TShiftState{ssLeft};
    case mbRight: return TShiftState{ssRight};
    case mbMiddle: return TShiftState{ssMiddle};
  }
  return TShiftState();
}

// Codes outside 1 to 3, including 0, give the empty set.
TShiftState ShiftStateOfButtonCode(int Code) {
  switch (Code) {
    case 1: return TShiftState{ssLeft};
    case 2: return TShiftState{ssRight};
    case 3: return TShiftState{ssMiddle};
    default: return TShiftState();
  }
}
