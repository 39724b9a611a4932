/*
 * Runs a text editor around an inner edit box, keeping the box's text, the editor's value and an
 * optional lookup list in step. Typed or pasted text is composed, checked by the properties and
 * handed to the data binding; outside a user action the value then follows at once. In the other
 * direction RefreshDisplayText turns the value into text. Keys and the wheel move through the list
 * or search it, marking the completed part of a found item. Flags such as FLookupChange,
 * FDisplayRefresh and FReplacing tell these paths who caused a change, so they must be set around
 * the change.
 */
#include "ui/editors/TextEdit.h"

#include <algorithm>

#include "platform/classes/DateUtils.h"
#include "platform/classes/FormatSettings.h"
#include "platform/classes/StdCtrls.h"
#include "platform/classes/SysUtils.h"
#include "platform/classes/Utf8.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "ui/controls/EditRepository.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/controls/VariantRoutines.h"
#include "ui/foundation/core/ScopeGuards.h"

using namespace win;

namespace {

// Runs LeaveStep once after BodyStep, whether that returned or threw, and passes the exception on.
// EnterStep stands outside the try: if it throws, LeaveStep does not run, so an enter step must
// not fail halfway through its work.
template <class Enter, class Leave, class Body>
void Bracketed(Enter EnterStep, Leave LeaveStep, Body BodyStep) {
  EnterStep();
  try {
    BodyStep();
  } catch (...) {
    LeaveStep();
    throw;
  }
  LeaveStep();
}

// Characters [From, From + Count) of S.
String Utf8Mid(const String& S, int From, int Count) {
  // Positions count characters and substr counts bytes: in "aéb", From 1 and Count 1 give bytes 1
  // to 3. A negative Count means up to the end, and an empty or reversed span gives an empty
  // string.
  std::size_t begin = Utf8ByteOffset(S, From);
  std::size_t end = Count < 0 ? S.size() : Utf8ByteOffset(S, From + Count);
  return begin >= end ? String() : S.substr(begin, end - begin);
}

}  // namespace

// A read may wait for the clipboard's owner: a check before the read would wait twice, and could
// succeed where the read then fails.
bool PastedText(HWND Owner, String& Text) { return platform::wm::GetClipboardTextUtf8(Owner, Text) && !Text.empty(); }

namespace {

int gTextEditUnitStarts = 0;

}  // namespace

// Returns a reference to the one shared pointer, so assigning through the call installs or removes
// the observer. It starts as null, and each use in this code tests it first.
IcxInnerEditObserver*& InnerEditObserver() {
  static IcxInnerEditObserver* observer = nullptr;
  return observer;
}

// ---- construction -------------------------------------------------------------------------------------

TcxCustomTextEdit::TcxCustomTextEdit(TComponent* AOwner)
    : TcxCustomTextEdit(AOwner, TcxCustomEditClasses{TcxCustomTextEditProperties::StaticClass(),
                                                     TcxCustomInnerTextEdit::StaticClass(),
                                                     EditDataBindingClassOf<TcxEditDataBinding>()}) {}

TcxCustomTextEdit::TcxCustomTextEdit(TComponent* AOwner, const TcxCustomEditClasses& Classes)
    : TcxCustomEdit(AOwner, Classes) {
  Construct();
}

// Construct can run a second time for the same editor here, after the constructor, which is why it
// creates the lookup data and registers the listener only when that has not been done.
void TcxCustomTextEdit::InitializeEditor() {
  TcxCustomEdit::InitializeEditor();
  Construct();
}

// The text editor's own steps of the initialisation; the base ran its own in its constructor.
void TcxCustomTextEdit::Construct() {
  FBeepOnEnter = true;
  FFoundItemMark = false;
  if (IcxInnerTextEdit* inner = InnerTextEditInterface()) {
    inner->InnerControl()->SetColor(clWindow);
    inner->SetOnSelectionSet([this](TObject* Sender) { AfterTextChangeHook(Sender); });
  }
  SetWidth(121);
  SetHeight(21);
  if (!FLookupData) {
    // Properties without a lookup class leave FLookupData null, so code that uses the list has to
    // test the pointer.
    if (TClass lookupClass = ActiveTextProperties()->LookupDataClass()) {
      FLookupData.reset(static_cast<TcxCustomTextEditLookupData*>(lookupClass->Create(this)));
      // From now on a selection made in the list comes back through ApplyLookupCurrentItem, also
      // when this editor itself moved the current key.
      FLookupData->SetOnSelectItem([this](TObject* Sender) { ApplyLookupCurrentItem(Sender); });
    }
  }
  if (!FListenerRegistered)
    if (TcxFormatController* controller = FormatControllerInstance()) {
      controller->AddListener(this);
      // Remembered so that the destructor takes off only a registration that was really made.
      FListenerRegistered = true;
    }
}

TcxCustomTextEdit::~TcxCustomTextEdit() {
  // WM_GETTEXT answers from here once the properties are gone.
  FSavedText = CurrentText();
  if (FListenerRegistered)
    if (TcxFormatController* controller = FormatControllerInstance()) controller->RemoveListener(this);
  // Released while the editor is still whole, because its select-item handler holds a pointer to
  // this object.
  FLookupData.reset();
}

void TcxCustomTextEdit::Loaded() {
  TcxCustomEdit::Loaded();
  RefreshStateAtCursor(false);
}

// ---- small answers ------------------------------------------------------------------------------------

TcxCustomTextEditProperties* TcxCustomTextEdit::ActiveTextProperties() {
  return static_cast<TcxCustomTextEditProperties*>(ActiveProperties());
}

// Null when there is no inner edit or it does not offer the interface; callers must test the
// result.
IcxInnerTextEdit* TcxCustomTextEdit::InnerTextEditInterface() { return dynamic_cast<IcxInnerTextEdit*>(InnerEdit()); }

bool TcxCustomTextEdit::AllowsFreeTyping() {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  return properties->EchoMode() == eemNormal && properties->AllowsEditing();
}

bool TcxCustomTextEdit::SupportsEditing() { return ActiveTextProperties()->TypingMode() != etmNoCaret; }

// In the free and lookup-only modes the box shows the text itself. In the other modes the view
// info paints it, and ClipChildToClient hides the box.
bool TcxCustomTextEdit::InnerTextShowsValue() {
  TcxEditTypingMode mode = ActiveTextProperties()->TypingMode();
  return (mode == etmFree || mode == etmLookupOnly) && !InnerControlMissing();
}

int TcxCustomTextEdit::InnerCaretCharIndex() {
  auto* inner = dynamic_cast<TcxCustomInnerTextEdit*>(InnerControl());
  return inner ? CaretCharIndex(inner) : 0;
}

// Decides whether a change counts as the user's. FReplacing is set while text is put in on the
// user's behalf, so such a change is treated as typing although the focus may be elsewhere.
bool TcxCustomTextEdit::FocusedOrReplacing() { return IsFocused() || FReplacing; }

int TcxCustomTextEdit::InnerTextHeight() {
  TWinControl* inner = InnerControl();
  TcxScreenCanvas canvas;
  canvas.AssignFont(inner ? inner->Font() : Font());
  // One tall letter and one that reaches below the baseline stand for a full line, so the height
  // does not depend on the current text.
  return canvas.MeasureTextHeight("Wg");
}

bool TcxCustomTextEdit::IsKeyAcceptable(TChar Ch) {
  if (TcxCustomEdit::IsKeyAcceptable(Ch)) return true;
  // The key set is asked only for codes below 256; larger ones are refused here.
  return Ch < 256 && ActiveTextProperties()->ExtraKeys().test(Ch);
}

// Of the control characters only Backspace (8), Ctrl+V (22) and Ctrl+X (24) alter the text.
bool TcxCustomTextEdit::IsValueChangingChar(TChar Ch) { return Ch == 8 || Ch == 22 || Ch == 24 || Ch >= 32; }

bool TcxCustomTextEdit::IsValueChangingKey(WORD Key, TShiftState Shift) {
  if (TcxCustomEdit::IsValueChangingKey(Key, Shift) || Key == VK_DELETE) return true;
  // Past this point only list navigation can change the value, so without a usable list the
  // remaining keys are harmless to it.
  if (!ActiveTextProperties()->UsesLookupItems() || !FLookupData || FLookupData->IsEmptyList() ||
      !CanNavigateItems(0))
    return false;
  if (Key == VK_PRIOR || Key == VK_NEXT) return !HasOpenPopup();
  // With Alt held, Up and Down are not counted as moves to another item.
  if (Key == VK_UP || Key == VK_DOWN) return !HasOpenPopup() && !Shift.Contains(ssAlt);
  return false;
}

// ---- selection ----------------------------------------------------------------------------------------

int TcxCustomTextEdit::SelStart() {
  TcxEditTypingMode mode = ActiveTextProperties()->TypingMode();
  IcxInnerTextEdit* inner = InnerTextEditInterface();
  // In list-only mode the box's selection means something only while a found item is marked, so
  // otherwise it is reported as none.
  if (!inner || mode == etmNoCaret || (mode == etmListOnly && !FFoundItemMark)) return 0;
  return inner->SelStart();
}

void TcxCustomTextEdit::SetSelStart(int Value) {
  IcxInnerTextEdit* inner = InnerTextEditInterface();
  if (inner && ActiveTextProperties()->TypingMode() != etmNoCaret) inner->SetSelStart(Value);
}

int TcxCustomTextEdit::SelLength() {
  TcxEditTypingMode mode = ActiveTextProperties()->TypingMode();
  IcxInnerTextEdit* inner = InnerTextEditInterface();
  if (!inner || mode == etmNoCaret || (mode == etmListOnly && !FFoundItemMark)) return 0;
  return inner->SelLength();
}

void TcxCustomTextEdit::SetSelLength(int Value) {
  IcxInnerTextEdit* inner = InnerTextEditInterface();
  if (inner && ActiveTextProperties()->TypingMode() != etmNoCaret) inner->SetSelLength(Value);
}

void TcxCustomTextEdit::SetSelection(int Start, int Length) {
  SetSelStart(Start);
  SetSelLength(Length);
}

// ---- item index ---------------------------------------------------------------------------------------

int TcxCustomTextEdit::ReadItemIndex() {
  if (!FLookupData) return -1;
  return ValueToItemIndex(FLookupData->CurrentKey());
}

int TcxCustomTextEdit::ValueToItemIndex(const Variant& Value) {
  return VarIsNull(Value) || VarIsEmpty(Value) ? -1 : Value.AsInteger();
}

// The value of an item is its display text converted by the properties, not its key, so two items
// with the same text give the same value.
Variant TcxCustomTextEdit::LookupItemToValue(int Key) {
  Variant display(FLookupData ? FLookupData->DisplayTextOfKey(Key) : String());
  Variant value;
  ConvertDisplayToEditValue(display, value, ShowsEditingState());
  return value;
}

TObject* TcxCustomTextEdit::SelectedItemObject() {
  int index = ItemIndex();
  if (index < 0) return nullptr;
  TStrings* items = ActiveTextProperties()->LookupItems();
  // The index comes from the lookup data and may lie past the end of the item list, hence the
  // second bound.
  return index < items->Count() ? items->Objects(index) : nullptr;
}

void TcxCustomTextEdit::WriteItemIndex(int Value) {
  if (!FLookupData) return;
  int before = ItemIndex();
  Bracketed([this] { LockValueChanges(true); }, [this] { LockValueChanges(false); },
            [this, Value] {
              // Moving the key may already have stored the value through ApplyLookupCurrentItem;
              // the comparison below then finds both equal and stops.
              FLookupData->SetCurrentKey(ItemIndexToValue(Value));
              Variant value = LookupItemToValue(ValueToItemIndex(FLookupData->CurrentKey()));
              if (VarEqualsLoose(value, EditValue())) return;
              // The select-item handler was refused (or had nothing to do): the value is stored here.
              Bracketed([this] { SetLookupChangeFlag(); }, [this] { ClearLookupChangeFlag(); },
                        [this, &value] { SetEditValue(value); });
            });
  // The click is reported only for a real move, judged by the index before and after, so writing
  // the current index again stays silent.
  if (ItemIndex() == before) return;
  SetValueChanged(false);
  Click();
}

void TcxCustomTextEdit::ApplyLookupCurrentItem(TObject*) {
  Variant value = LookupItemToValue(ValueToItemIndex(FLookupData->CurrentKey()));
  // Compared before the value is stored, since afterwards the two would be equal and the change
  // would go unmarked.
  bool differs = !VarEqualsLoose(value, EditValue());
  if (differs && !RequestEditing()) return;
  // The stored value must not itself alter the modified state, which is therefore saved and
  // restored around it; the explicit mark below then sets it once, and only when the value
  // differed.
  Bracketed(
      [this] {
        PushModifiedState();
        SetLookupChangeFlag();
      },
      [this] {
        ClearLookupChangeFlag();
        PopModifiedState();
      },
      [this, &value] { SetEditValueChecked(value); });
  if (differs) MarkModified(true);
  SelectAllContent();
  RefreshStateAtCursor(false);
}

// ---- text and value -----------------------------------------------------------------------------------

String TcxCustomTextEdit::CurrentDisplayText() {
  IcxInnerTextEdit* inner = InnerTextEditInterface();
  if (!inner) return String();
  Variant value = inner->InnerEditValue();
  // Text is moved out of the local variant to save a copy of a long string; any other type is
  // converted.
  return value.Type() == varString ? std::move(value.MutableText()) : VarToStr(value);
}

void TcxCustomTextEdit::SetInnerEditValue(const Variant& Value) {
  if (IcxInnerTextEdit* inner = InnerTextEditInterface()) inner->SetInnerEditValue(Value);
}

bool TcxCustomTextEdit::TrySetEditingText(const String& Text) {
  Variant value(Text);
  // The check comes before the request to edit, so a refused text does not put the editor into its
  // editing state. The same variable is applied afterwards, with whatever the check left in it.
  if (!ActiveTextProperties()->AcceptsDisplayText(value, ShowsEditingState())) return false;
  if (UserAction() && !RequestEditing()) return false;
  ApplyEditValue(value);
  return true;
}

void TcxCustomTextEdit::ApplyEditValue(const Variant& Value) {
  DataBinding()->SetDisplayValue(Value);
  // During a user action only the displayed text changes here and the value is settled later. A
  // change from code has no such later step, so its value is taken from the text at once.
  if (UserAction()) return;
  ClearFoundItemMark();
  RefreshValueFromDisplay();
  SetValueChanged(false);
}

void TcxCustomTextEdit::ApplyEditValueGuarded(const Variant& Value) {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  // A free text that the list does not hold is reported before the base class applies it, so a
  // handler can still add the item.
  if (properties->TypingMode() == etmFree && properties->UsesLookupItems() && FLookupData &&
      !FLookupData->ContainsText(VarToStr(Value)))
    FireNewLookupDisplayText(VarToStr(Value));
  TcxCustomEdit::ApplyEditValueGuarded(Value);
}

// Both handlers run when both are set: the editor's own first, then the one on the shared
// repository item.
void TcxCustomTextEdit::FireNewLookupDisplayText(const String& Text) {
  if (auto* own = dynamic_cast<TcxCustomTextEditProperties*>(Properties()); own && own->OnNewLookupDisplayText)
    own->OnNewLookupDisplayText(this, Text);
  if (RepositoryItem())
    if (auto* item = dynamic_cast<TcxCustomTextEditProperties*>(RepositoryItem()->Properties());
        item && item->OnNewLookupDisplayText)
      item->OnNewLookupDisplayText(this, Text);
}

bool TcxCustomTextEdit::ReplaceTextByUser(const String& Text) {
  if (!RequestEditing()) return false;
  SetText(Text);
  MarkModified(true);
  return true;
}

void TcxCustomTextEdit::SetInplaceTextPosted(const String& Value, bool Post) {
  {
    // The flag covers the typing step alone and is off again before anything is posted.
    TcxFlagScope replacing(FReplacing, true);
    ApplyTypedText(Value);
  }
  // Only a stand-alone editor without the focus posts here, as for a focused one the editing is
  // still going on. Change events are locked because the value is stored and posted in one go.
  if (Post && !IsInPlace() && CanPostEditValue() && !IsFocused())
    Bracketed([this] { LockChangeEvents(true); }, [this] { LockChangeEvents(false); },
              [this] {
                SetEditValueQuietly(Variant(CurrentDisplayText()));
                PostEditValue(false);
              });
  MarkModified(true);
}

void TcxCustomTextEdit::UndoEditing() { RevertEditValue(); }

void TcxCustomTextEdit::RefreshDisplayText() {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  bool editing = ShowsEditingState();
  Variant display;
  Variant value = EditValue();
  // With validation on, an invalid value never reaches the normal conversion: a focused editor
  // shows the empty value, otherwise a date or the plain text of the value is shown, so that the
  // user can see what is stored.
  if (properties->CanValidate()) {
    if (properties->IsEditValueValid(value)) {
      properties->ConvertToEditValue(value, display, editing);
    } else if (IsFocused()) {
      display = properties->EmptyEditValue();
    } else if (VarHoldsDateTime(value)) {
      display = DateTimeToStr(value.AsDouble());
    } else {
      try {
        display = VarToStr(value);
      } catch (const EVariantError&) {
        // A value that has no text form is shown as empty instead of letting the error stop the
        // refresh.
        display = String();
      }
    }
  } else {
    properties->ConvertToEditValue(value, display, editing);
  }
  // This write comes from the value, not from the user, so the modified state is kept and
  // FDisplayRefresh tells HandleDataChanged where the change came from. The leave step also
  // redraws, even if the write failed.
  Bracketed(
      [this] {
        PushModifiedState();
        FDisplayRefresh = true;
      },
      [this] {
        FDisplayRefresh = false;
        PopModifiedState();
        ClearFoundItemMark();
        RefreshDrawnValue();
      },
      [this, &display] { DataBinding()->SetDisplayValue(display); });
}

void TcxCustomTextEdit::RefreshValueFromDisplay() {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  bool compare = properties->CanCompareEditValues();
  // Read before the field is overwritten, as it is needed for the comparison at the end.
  Variant old = EditValue();
  Variant value;
  ConvertDisplayToEditValue(Variant(CurrentDisplayText()), value, ShowsEditingState());
  SetEditValueField(value);
  DisplayValueTaken();
  // Properties that cannot compare their values report no change here, whatever the new value is.
  FinishValueFromDisplay(compare && !VariantsEqual(value, old));
}

void TcxCustomTextEdit::FinishValueFromDisplay(bool Changed) {
  if (UserAction())
    MarkModified(true);
  else
    SetValueChanged(false);
  if (Changed) {
    NotifyEditValueChanged();
    // Properties with text change events are left out here; for the others this is where the
    // general change is announced.
    if (!ActiveTextProperties()->HasTextChangeEvents()) NotifyChange();
  }
}

// Asks for the text to be checked even when unmodified: the editor stands alone and its provider
// stores no data.
bool TcxCustomTextEdit::MustCommitText() {
  IcxEditDefaultValuesProvider* provider = DataBinding()->ProviderInterface();
  return !IsInPlace() && provider && !provider->IsDataStorage();
}

void TcxCustomTextEdit::CommitDisplayText() {
  if (!InnerControl()) return;
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  TcxEditTypingMode mode = properties->TypingMode();
  // In these modes the text has to be acceptable to the properties: one that passes stays, and one
  // that does not is replaced by the empty value. When nothing needs checking, the text is simply
  // rebuilt from the value.
  if (mode == etmLookupOnly || mode == etmListOnly) {
    if ((Modified() && !Validated()) || MustCommitText()) {
      Variant shown(CurrentDisplayText());
      if (properties->AcceptsDisplayText(shown, ShowsEditingState())) return;
      Bracketed([this] { PushModifiedState(); }, [this] { PopModifiedState(); },
                [this, properties] {
                  DataBinding()->SetDisplayValue(properties->EmptyEditValue());
                  if (!Modified()) RefreshValueFromDisplay();
                });
    } else {
      RefreshDisplayText();
    }
  } else if (!Modified()) {
    DataBinding()->RefreshEditorDisplay();
  }
}

void TcxCustomTextEdit::RefreshDrawnValue() {
  {
    // The view data is needed only to fill the view info, which is brought up to date even when
    // there is no window to paint yet.
    std::unique_ptr<TcxCustomEditViewData> data(CreateEditViewData());
    if (auto* text = dynamic_cast<TcxCustomTextEditViewData*>(data.get()))
      text->ValueToDisplayText(Variant(CurrentDisplayText()), TextViewInfo());
  }
  if (!HandleAllocated()) return;
  RecalculateForCursor();
  // Comes after the recalculation because it reads the text and the selection bar from the view
  // info.
  FillFoundItemHighlight();
  RECT r{0, 0, Width(), Height()};
  InvalidateRect(Handle(), &r, FALSE);
}

void TcxCustomTextEdit::HandleDataChanged() {
  Bracketed([this] { LockChangeEvents(true); }, [this] { LockChangeEvents(false, true); },
            [this] {
              // A change that RefreshDisplayText started must not make the editor modified, so the
              // state is saved around the base class's handling.
              if (FDisplayRefresh)
                Bracketed([this] { PushModifiedState(); }, [this] { PopModifiedState(); },
                          [this] { TcxCustomEdit::HandleDataChanged(); });
              else
                TcxCustomEdit::HandleDataChanged();
              // Where the view info paints the text, the box's own repaint shows nothing, so the
              // drawn copy has to be renewed.
              if (!TextViewInfo()->TextEditable) RefreshDrawnValue();
              TcxCustomTextEditProperties* properties = ActiveTextProperties();
              if (IsFocused() && properties->IsValueNumeric() && properties->GroupsDigits(FDisplayRefresh))
                ReformatNumberText();
              RematchTypedText();
            });
}

void TcxCustomTextEdit::RematchTypedText() {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  // While FLookupChange is set the list is the source of the text, and matching it back would move
  // the key a second time.
  if (!FLookupData || FLookupChange || properties->TypingMode() != etmFree || !properties->UsesLookupItems()) return;
  // An empty list with nothing chosen stays so whatever the text says; a long text (a memo's log)
  // is not read for it.
  if (FLookupData->IsEmptyList() && FLookupData->CurrentItemKey() == -1 && FLookupData->ListItemIndex() == -1) return;
  int key = FLookupData->CurrentItemKey();
  // Equal text, letter case aside, keeps the current key, so an item chosen among several with the
  // same text stays chosen.
  if (AnsiSameText(FLookupData->DisplayTextOfKey(key), CurrentDisplayText())) return;
  FLookupData->MatchTextToItem();
}

void TcxCustomTextEdit::ReformatNumberText() {
  IcxInnerTextEdit* inner = InnerTextEditInterface();
  if (!inner) return;
  const char separator = FormatSettings.ThousandSeparator;
  String text = Text();
  // The caret stays after as many characters that are not separators as stood before it.
  int caret = inner->SelStart(), digitsBefore = 0, index = 0;
  for (Utf8Reader r(text); !r.AtEnd() && index < caret; ++index)
    if (r.Next() != static_cast<char32_t>(separator)) ++digitsBefore;
  String regrouped = TcxCustomTextEditProperties::RegroupDigits(text);
  String bare = regrouped;
  std::erase(bare, separator);
  double number = 0;
  // Only a text that reads as a number without its separators is regrouped; a half-typed one, such
  // as a lone minus sign, stays as it is.
  if (!TryStrToFloat(Trim(bare), number, FormatSettings)) return;
  if (regrouped == text) return;
  SetInnerEditValue(Variant(regrouped));
  // Walks the new text until as many non-separators have passed as stood before the caret. With
  // ',' as separator, "123|4" counts three; in "1,234" the third is reached at position 4, giving
  // "1,23|4".
  int position = 0, seen = 0;
  for (Utf8Reader r(regrouped); !r.AtEnd() && seen < digitsBefore; ++position)
    if (r.Next() != static_cast<char32_t>(separator)) ++seen;
  inner->SetSelStart(position);
}

void TcxCustomTextEdit::NotifyEditValueChanged() {
  TcxCustomEdit::NotifyEditValueChanged();
  NotifyObserverText();
}

// ---- properties ---------------------------------------------------------------------------------------

void TcxCustomTextEdit::PropertiesChangedRefresh() {
  ActiveProperties()->SignalChanged();
  RefreshDisplayText();
}

void TcxCustomTextEdit::PropertiesChanged(TObject* Sender) {
  if (!FLookupData && !IsDestroying()) {
    // Called from the base constructor, before the text editor's own steps ran.
    TcxCustomEdit::PropertiesChanged(Sender);
    return;
  }
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  if (properties->UsesLookupItems() && FLookupData) {
    // The list is refreshed first, so that the text is matched against the new items and not the
    // old ones.
    FLookupData->RefreshListItems();
    if (!FLookupChange) FLookupData->MatchTextToItem();
  }
  if (InnerControl() && !InnerTextShowsValue()) RefreshDrawnValue();
  if (IcxInnerTextEdit* inner = InnerTextEditInterface()) {
    inner->SetAlignment(properties->Alignment()->Horz());
    inner->SetUseLeftAlignmentOnEditing(properties->UseLeftAlignmentOnEditing());
    // An editor in a cell does its own selecting in ActivateInplace, so its box is not given the
    // setting.
    if (!IsInPlace()) inner->SetAutoSelect(properties->AutoSelect());
    inner->SetCharCase(properties->CharCase());
    inner->SetEchoMode(properties->EchoMode());
    inner->SetHideSelection(properties->HideSelection());
    inner->SetImeMode(properties->ImeMode());
    inner->SetImeName(properties->ImeName());
    inner->SetMaxLength(properties->MaxLength());
    inner->SetOEMConvert(properties->OEMConvert());
    inner->SetPasswordChar(properties->PasswordChar());
    EnforceValueBounds();
    // During a post the text is left as it is, since the value is just being taken from it.
    if (!IsPosting()) CommitDisplayText();
    RefreshDrawnValue();
  }
  TcxCustomEdit::PropertiesChanged(Sender);
  if (InnerControl()) InnerControl()->Invalidate();
}

void TcxCustomTextEdit::EnforceValueBounds() {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  if (DataBinding()->HasData() && properties->IsValueNumeric() && InnerControl() && properties->HasValueBounds())
    ClampToBounds();
}

void TcxCustomTextEdit::ContainerStyleChanged(TObject* Sender) {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  // Only a password box without a character of its own has its window made anew; other boxes keep
  // theirs through a style change.
  if (InnerControl() && !IsDestroying() && properties->PasswordChar() == 0 && properties->EchoMode() == eemPassword)
    if (auto* inner = dynamic_cast<TcxCustomInnerTextEdit*>(InnerControl()); inner && inner->HandleAllocated())
      inner->RecreateWnd();
  TcxCustomEdit::ContainerStyleChanged(Sender);
}

void TcxCustomTextEdit::SyncInnerEditAppearance() {
  TWinControl* inner = InnerControl();
  if (!inner || IsDestroying()) return;
  TcxCustomEditViewInfo* info = EditViewInfo();
  IcxInnerTextEdit* edit = InnerTextEditInterface();
  // The colour and font changes are not the text's: the change notification is held off.
  TNotifyEvent saved;
  if (auto* custom = dynamic_cast<TCustomEdit*>(inner)) {
    saved = custom->OnChange;
    custom->OnChange = nullptr;
  }
  inner->SetColor(info->BackgroundColor);
  inner->Font()->Assign(EffectiveFont());
  inner->Font()->SetColor(info->TextColor);
  // Put back only after the last colour and font assignment, each of which could raise the event.
  if (auto* custom = dynamic_cast<TCustomEdit*>(inner)) custom->OnChange = saved;
  (void)edit;
}

bool TcxCustomTextEdit::ApplyState(const TPoint& Point, int Button, TShiftState Shift, bool MouseEvent) {
  bool changed = TcxCustomEdit::ApplyState(Point, Button, Shift, MouseEvent);
  if (changed) SyncInnerEditAppearance();
  return changed;
}

void TcxCustomTextEdit::ClipChildToClient(const TRect& Rect, TWinControl* Control, TcxContainerInnerControlClip& Clip) {
  if (InnerTextShowsValue()) {
    TcxCustomEdit::ClipChildToClient(Rect, Control, Clip);
    return;
  }
  // The view info paints the text: the edit box keeps the focus but shows nothing.
  Clip.NoClip = false;
  Clip.Rect = TRect();
}

void TcxCustomTextEdit::SizeConstraints(TcxEditSizeRequest& Request) {
  Request = TcxEditSizeRequest();
  Request.MaxLineCount = 1;
}

void TcxCustomTextEdit::PositionInnerControl() {
  // Setting bounds and aligning can lead back into this method; the flag ends such a nested call
  // at once.
  if (FPositioningLock) return;
  TcxFlagScope lock(FPositioningLock, true);
  IcxInnerTextEdit* inner = InnerTextEditInterface();
  if (!inner) return;
  TWinControl* control = inner->InnerControl();
  const int h = InnerTextHeight();
  TRect client = EditViewInfo()->ClientRect;
  std::unique_ptr<TcxCustomEditViewData> data(CreateEditViewData());
  const TRect m = data->ContentOffsets.Margins;
  const int clientHeight = client.Bottom - client.Top;
  int top = client.Top + m.Top;
  switch (ActiveTextProperties()->Alignment()->Vert()) {
    case taBottomJustify: top = client.Bottom - h - m.Bottom; break;
    // Half of what the text and both margins leave free goes above the text: a client height of
    // 21, a text height of 13 and margins of 1 leave 6, so the box starts 3 below the top margin.
    case taVCenter: top = client.Top + m.Top + (clientHeight - h - m.Top - m.Bottom) / 2; break;
    default: break;
  }
  // Never above the top margin.
  top = std::max(top, client.Top + m.Top);
  int left = client.Left + m.Left;
  int width = client.Right - client.Left + 1 - m.Left - m.Right;
  // Bounds are set only when one of them differs, which spares the box a needless resize and
  // repaint.
  if (control->Left() != left || control->Top() != top || control->Width() != width || control->Height() != h)
    control->SetBounds(left, top, width, h);
  TRect align = client;
  if (IsInPlace()) {
    align.Top += 1;
    align.Bottom -= 1;
  } else if (EditViewInfo()->NativeStyle && ActiveTextProperties()->TypingMode() <= etmLookupOnly) {
    align.Right -= 1;
    align.Bottom -= 1;
  }
  RECT r{align.Left, align.Top, align.Right, align.Bottom};
  AlignControls(control, r);
}

void TcxCustomTextEdit::SyncInnerScrollBars(bool KeepVisibility) {
  TcxCustomEdit::SyncInnerScrollBars(KeepVisibility);
  SyncSelectionState();
}

// ---- the inner edit's messages ------------------------------------------------------------------------

bool TcxCustomTextEdit::IsOwnWindow(HWND Wnd) {
  if (TcxCustomEdit::IsOwnWindow(Wnd)) return true;
  IcxInnerEditObserver* observer = InnerEditObserver();
  // Lets an observer count its own window as part of the editor.
  return observer && observer->ClaimsWindow(Wnd);
}

bool TcxCustomTextEdit::HandleInnerMessage(TMessage& Message) {
  // Runs for each message, before the decision on who carries it out, so observers also hear of
  // messages the base class handles.
  HandleInnerEditMessage(Message);
  // The cut the editor itself hands to the inner edit is the window's to carry out.
  if (Message.Msg == WM_CUT && FCuttingInInner) return false;
  return TcxCustomEdit::HandleInnerMessage(Message);
}

void TcxCustomTextEdit::HandleInnerEditMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
    case WM_SETFONT: InnerLayoutChanged(); break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case EM_UNDO:
    case WM_UNDO: NotifyObserverSelection(); break;
    // The observer is not called in the middle of painting: a message is posted, and the call
    // follows once the queue reaches it.
    case WM_PAINT:
    case WM_CTLCOLOREDIT:
    case CN_CTLCOLOREDIT: PostDeferredNotification(); break;
    case WM_LBUTTONUP:
      // Completes what FocusChanged left open: a plain click selects the whole text, while a
      // selection dragged with the mouse is kept.
      if (FSelectAllOnButtonUp) {
        FSelectAllOnButtonUp = false;
        if (SelLength() == 0) SelectAllContent();
      }
      SyncSelectionState();
      break;
    case WM_KEYUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: SyncSelectionState(); break;
    case WM_CXDEFERREDNOTIFY:
      // Several paints may have queued the same message; the others are removed so that one call
      // answers them all.
      if (InnerControl() && InnerControl()->HandleAllocated())
        DiscardPendingMessages(InnerControl()->Handle(), WM_CXDEFERREDNOTIFY, WM_CXDEFERREDNOTIFY, true);
      NotifyObserverDeferred();
      break;
    default: break;
  }
}

void TcxCustomTextEdit::PostDeferredNotification() {
  if (InnerControl() && InnerControl()->HandleAllocated())
    PostMessage(InnerControl()->Handle(), WM_CXDEFERREDNOTIFY, 0, 0);
}

void TcxCustomTextEdit::InnerLayoutChanged() {
  if (IcxInnerTextEdit* inner = InnerTextEditInterface()) FFirstVisiblePos = inner->FirstVisibleCharIndex();
  // The number tells the observer what happened: 0 for layout or scrolling, and in the methods
  // below 1 for the deferred notice, 2 for the selection and 3 for the text.
  if (IcxInnerEditObserver* observer = InnerEditObserver()) observer->InnerEditNotified(InnerControl(), 0);
}

void TcxCustomTextEdit::NotifyObserverDeferred() {
  if (IcxInnerEditObserver* observer = InnerEditObserver()) observer->InnerEditNotified(InnerControl(), 1);
}

void TcxCustomTextEdit::NotifyObserverSelection() {
  if (IcxInnerEditObserver* observer = InnerEditObserver()) observer->InnerEditNotified(InnerControl(), 2);
}

void TcxCustomTextEdit::NotifyObserverText() {
  if (IcxInnerEditObserver* observer = InnerEditObserver()) observer->InnerEditNotified(InnerControl(), 3);
}

void TcxCustomTextEdit::SyncSelectionState() {
  IcxInnerTextEdit* inner = InnerTextEditInterface();
  if (!inner || !inner->InnerControl()->HandleAllocated()) return;
  // A scrolled text is reported as a layout change and ends the call. The selection is not
  // recorded then, so a change in it is still reported by the next call.
  if (inner->FirstVisibleCharIndex() != FFirstVisiblePos) {
    InnerLayoutChanged();
    return;
  }
  int start = inner->SelStart(), length = inner->SelLength();
  // The last reported selection is kept so that key and mouse messages that move nothing stay
  // silent.
  if (start == FLastSelStart && length == FLastSelLength) return;
  FLastSelStart = start;
  FLastSelLength = length;
  NotifyObserverSelection();
}

void TcxCustomTextEdit::InnerWindowProc(TMessage& Message) {
  if (Message.Msg == WM_SETFOCUS) {
    IcxInnerTextEdit* inner = InnerTextEditInterface();
    if (inner && inner->AutoSelect()) SelectAllContent();
    // The message ends here and the base class does not see it; UnhookInnerWindowProc sends it
    // again once the hook is gone.
    return;
  }
  TcxCustomEdit::InnerWindowProc(Message);
}

void TcxCustomTextEdit::UnhookInnerWindowProc() {
  // Must be read before the base class removes the hook.
  bool hooked = InnerWindowProcHooked();
  TcxCustomEdit::UnhookInnerWindowProc();
  IcxInnerTextEdit* inner = InnerTextEditInterface();
  if (!hooked || !inner || !inner->InnerControl()->HandleAllocated() || IsDestroying()) return;
  bool autoSelect = inner->AutoSelect();
  // The box gets the focus message that was held back while it was hooked. Its own selecting is
  // switched off meanwhile, so the repeated message does not disturb the caret or the selection.
  inner->SetAutoSelect(false);
  SendMessage(inner->InnerControl()->Handle(), WM_SETFOCUS, 0, 0);
  inner->SetAutoSelect(autoSelect);
}

void TcxCustomTextEdit::ActivateInplace(TcxCustomEditData*& AEditData) {
  TcxCustomEdit::ActivateInplace(AEditData);
  if (!HandleAllocated()) return;
  // The caret goes to the start first, which is where it stays when the properties do not ask for
  // selecting.
  SetSelStart(0);
  if (ActiveTextProperties()->AutoSelect()) SelectAllContent();
}

bool TcxCustomTextEdit::FocusChanged() {
  bool result = TcxCustomEdit::FocusChanged();
  // Entering the editor selects its whole text, so that typing replaces it. The inner edit is
  // focused with its own selecting switched off; a press of the mouse places the caret where it
  // lands, so the selection waits for the button to come up (unless it dragged a selection).
  if (IsFocused() && !FEnteredSelected && !IsInPlace() && ActiveTextProperties()->AutoSelect() &&
      SelectsTextOnEntry()) {
    // Limits the selecting to once per visit; DoExit clears the flag for the next one.
    FEnteredSelected = true;
    // A negative key state means that the button is down.
    if (GetKeyState(VK_LBUTTON) < 0)
      FSelectAllOnButtonUp = true;
    else
      SelectAllContent();
  }
  if (InnerControl()) InnerControl()->Invalidate();
  return result;
}

void TcxCustomTextEdit::DoExit() {
  FEnteredSelected = false;
  FSelectAllOnButtonUp = false;
  TcxCustomEdit::DoExit();
  SetFoundItemMark(false);
}

void TcxCustomTextEdit::KeyPress(TChar& Key) {
  // Escape (27) has already reverted the editor and no popup is open to be closed by it, so
  // nothing is left pending when the base class sees the key.
  if (Key == 27 && EscapeReverted() && FPendingEscape && !HasOpenPopup()) FPendingEscape = false;
  TcxCustomEdit::KeyPress(Key);
}

// ---- the editor window's messages -------------------------------------------------------------------------

void TcxCustomTextEdit::HandleGetText(TMessage& Message) {
  // During destruction the properties may be gone, and the text saved by the destructor answers
  // instead.
  String text = Properties() ? CurrentText() : FSavedText;
  if (Message.Msg == WM_GETTEXTLENGTH) {
    // The length is in bytes and leaves out the closing zero, as the message requires.
    Message.Result = static_cast<LRESULT>(text.size());
    return;
  }
  auto size = static_cast<std::size_t>(Message.WParam);
  auto* buffer = reinterpret_cast<char*>(Message.LParam);
  if (size < 1 || !buffer) {
    Message.Result = 0;
    return;
  }
  // Cut to the buffer, never inside a character.
  std::size_t length = std::min(text.size(), size - 1);
  while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  // For "aé", three bytes long, a buffer of 3 leaves room for 2; the cut would split the é, so
  // only "a" is copied and the result is 1.
  std::copy_n(text.data(), length, buffer);
  buffer[length] = '\0';
  Message.Result = static_cast<LRESULT>(length);
}

void TcxCustomTextEdit::HandleTextReplace(TMessage& Message) {
  auto* request = reinterpret_cast<const TcxTextReplaceRequest*>(Message.LParam);
  IcxInnerTextEdit* inner = InnerTextEditInterface();
  if (!request || !inner || !inner->InnerControl()->HandleAllocated()) return;
  // Makes the replacement count as typing, so it passes the same checks although the focus may be
  // in another window.
  TcxFlagScope replacing(FReplacing, true);
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  bool hideSelection = properties->HideSelection();
  // Keeps an unfocused box from showing the range selected while it is being replaced. The old
  // setting is restored on both ways out.
  properties->SetHideSelection(true);
  try {
    inner->SetSelStart(request->SelStart);
    inner->SetSelLength(request->SelLength);
    // The 1 lets the user undo the replacement.
    SendMessage(inner->InnerControl()->Handle(), EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(request->Text.c_str()));
    inner->SetSelStart(request->CaretPos);
  } catch (...) {
    properties->SetHideSelection(hideSelection);
    throw;
  }
  properties->SetHideSelection(hideSelection);
}

void TcxCustomTextEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETTEXT: {
      // Applying the text can send this message again; the nested one goes to the base class
      // instead of starting over.
      if (FSetTextGuard) break;
      Message.Result = 0;
      TcxFlagScope guard(FSetTextGuard, true);
      const char* text = reinterpret_cast<const char*>(Message.LParam);
      Message.Result = ApplyText(text ? String(text) : String()) ? 1 : 0;
      return;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: HandleGetText(Message); return;
    case WM_CLEAR:
      // Clearing through the message counts as the user's action, so a read-only editor or a
      // binding without data ignores it.
      Bracketed([this] { SetUserAction(true); }, [this] { SetUserAction(false); },
                [this] {
                  if (!ActiveProperties()->ReadOnly() && DataBinding()->HasData()) DeleteSelectedText();
                });
      return;
    case WM_COMMAND: {
      // The base class comes first, so the observer is told after the editor has taken in the new
      // text.
      TcxCustomEdit::Dispatch(Message);
      WORD code = HIWORD(Message.WParam);
      if (code == EN_CHANGE) NotifyObserverText();
      else if (code == EN_HSCROLL || code == EN_VSCROLL) InnerLayoutChanged();
      return;
    }
    case WM_SETFOCUS:
      // The box's window must exist before the focus can be passed on to it, but must not be
      // created while the editor's own is being destroyed.
      if (InnerControl() && !IsInPlace() && !ControlState().Contains(csDestroyingHandle)) InnerControl()->HandleNeeded();
      break;
    case WM_CXTEXTREPLACE: HandleTextReplace(Message); break;
    default: break;
  }
  TcxCustomEdit::Dispatch(Message);
}

// ---- typing -----------------------------------------------------------------------------------------------

void TcxCustomTextEdit::SetFoundItemMark(bool Value) {
  // The mark says that the box's selection is the completed part of an item found by searching.
  // Setting the same state again does nothing, which saves a layout and a repaint.
  if (!HandleAllocated() || FFoundItemMark == Value || FFoundMarkLock) return;
  FFoundItemMark = Value;
  RecalculateForCursor();
  RefreshDrawnValue();
}

void TcxCustomTextEdit::ClearFoundItemMark() {
  if (ActiveTextProperties()->UsesLookupItems()) SetFoundItemMark(false);
}

void TcxCustomTextEdit::FillFoundItemHighlight() {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  TcxEditTypingMode mode = properties->TypingMode();
  if (mode != etmListOnly && mode != etmNoCaret) return;
  TcxCustomTextEditViewInfo* info = TextViewInfo();
  // Cleared before the tests below, so an earlier highlight does not outlive its mark.
  info->HighlightStart = 0;
  info->HighlightLength = 0;
  if (mode == etmNoCaret || !FFoundItemMark || !properties->FixedListSelection()) return;
  IcxInnerTextEdit* inner = InnerTextEditInterface();
  int selStart = inner ? inner->SelStart() : 0, selLength = inner ? inner->SelLength() : 0;
  // The unselected part is what the user typed. With "Be" typed for "Berlin", a selection bar
  // already colours the whole text, so the first 2 characters are drawn in swapped colours;
  // without a bar the remaining 4 are highlighted.
  if (info->SelectionBar) {
    info->HighlightStart = 0;
    info->HighlightLength = Utf8Count(info->Text) - selLength;
    info->HighlightBkColor = clHighlightText;
    info->HighlightTextColor = clHighlight;
  } else {
    info->HighlightStart = selStart;
    info->HighlightLength = selLength;
    info->HighlightBkColor = clHighlight;
    info->HighlightTextColor = clHighlightText;
  }
  // Forces the text layout to be worked out again with the new highlight.
  info->TextOutData.Initialized = false;
}

// Callers must make sure that FLookupData exists and the list is not empty, as both callers here
// do. Value changes are locked during the move, so the change is announced once, after the new
// item stands.
void TcxCustomTextEdit::NavigateItems(TcxEditLookupDirection Direction) {
  Bracketed(
      [this] {
        LockChangeEvents(true);
        FNavigating = true;
      },
      [this] {
        FNavigating = false;
        LockChangeEvents(false);
      },
      [this, Direction] {
        int before = FLookupData->CurrentItemKey();
        Bracketed([this] { LockValueChanges(true); }, [this] { LockValueChanges(false); },
                  [this, Direction] { FLookupData->GoTo(Direction, false); });
        // At either end of the list the key may stay the same; nothing is marked or posted then.
        if (FLookupData->CurrentItemKey() == before) return;
        MarkModifiedAndChange();
        // Posting at once needs the wish of the properties and a value that passes validation.
        if (CanPostEditValue() && ActiveProperties()->ImmediatePost() && ValidateEnteredValue(true))
          PostEditValue(false);
      });
}

void TcxCustomTextEdit::EditKeyDown(WORD& Key, TShiftState Shift) {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  const TcxEditTypingMode mode = properties->TypingMode();
  IcxInnerTextEdit* inner = InnerTextEditInterface();
  // The list-only mode has no caret to move and no single characters to delete, so these keys only
  // drop the mark and go no further than the notification.
  if (mode == etmListOnly && !IsClearOrClickKey(Key, Shift) &&
      (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_DELETE)) {
    SetFoundItemMark(false);
    FireKeyDownNotification(Key, Shift);
    Key = 0;
    return;
  }
  // Read before the base class handles the key, as that may clear the mark.
  bool markBefore = FFoundItemMark;
  // The key counts as used up until the end of the method, where it is released if nobody took it.
  if (inner) inner->SetKeySwallowed(true);
  TcxCustomEdit::EditKeyDown(Key, Shift);
  const WORD saved = Key;
  // Return accepts the item that the search has found.
  if (Key == VK_RETURN && markBefore && FLookupData) {
    FLookupData->PickItem();
    SelectAllContent();
  }
  if (Key >= VK_PRIOR && Key <= VK_DELETE) {
    switch (Key) {
      case VK_LEFT:
      case VK_RIGHT: SetFoundItemMark(false); break;
      case VK_DELETE:
        // Deleting a character would leave a text that is no longer an item of the list.
        if (mode == etmLookupOnly) {
          FireKeyDownNotification(Key, Shift);
          Key = 0;
        } else {
          SetFoundItemMark(false);
        }
        break;
      case VK_PRIOR:
      case VK_NEXT:
      case VK_END:
      case VK_HOME:
      case VK_UP:
      case VK_DOWN: {
        bool homeOrEnd = Key == VK_HOME || Key == VK_END;
        // With a caret in the text, Home and End belong to the caret; only the list-only mode uses
        // them for the first and last item.
        if (homeOrEnd && mode != etmListOnly) break;
        if (properties->UsesLookupItems() && FLookupData && CanNavigateItems(0) && !FLookupData->IsEmptyList()) {
          TcxEditLookupDirection direction = egdNext;
          switch (Key) {
            case VK_PRIOR: direction = Shift.Contains(ssCtrl) ? egdFirst : egdPageUp; break;
            case VK_NEXT: direction = Shift.Contains(ssCtrl) ? egdLast : egdPageDown; break;
            case VK_END: direction = egdLast; break;
            case VK_HOME: direction = egdFirst; break;
            case VK_UP: direction = egdPrior; break;
            default: direction = egdNext; break;
          }
          NavigateItems(direction);
          Key = 0;
        }
        if (homeOrEnd) break;
        // A single-line box keeps no navigation keys: only the key-down notification sees them.
        if (!(inner && inner->IsMultiLine())) {
          // Navigation has set Key to zero; the saved code is put back so that the notification
          // reports the key that was pressed.
          if (Key == 0) Key = saved;
          FireKeyDownNotification(Key, Shift);
          Key = 0;
        }
        break;
      }
      default: break;
    }
  }
  if (Key == VK_END && mode != etmListOnly && SelLength() == 0) SetFoundItemMark(false);
  if (Key != 0 && inner) inner->SetKeySwallowed(false);
}

bool TcxCustomTextEdit::ShouldSearchOnChar() {
  TcxEditTypingMode mode = ActiveTextProperties()->TypingMode();
  if (mode == etmLookupOnly || mode == etmListOnly) return true;
  int length = SelLength();
  // Free text is searched when the caret stands at its end, an item is marked or something is
  // selected. Typing in the middle of a text is plain editing and must not be completed.
  if (length == 0 && SelStart() == Utf8Count(Text())) return true;
  return FFoundItemMark || length != 0;
}

void TcxCustomTextEdit::LocateAndApplyTypedText(const String& AText, bool& Found) {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  const TcxEditTypingMode mode = properties->TypingMode();
  IcxInnerTextEdit* inner = InnerTextEditInterface();
  String text = AText, tail;
  TChar pending = inner ? inner->PendingImeChar() : 0;
  // A character the input method has not delivered yet takes part in the search, so that the item
  // is found for the whole of what was typed.
  if (pending) Utf8Append(text, pending);
  Found = FLookupData && FLookupData->Locate(text, tail, false);
  if (Found && pending) {
    // The pending character goes back from the text to the front of the tail.
    String moved;
    Utf8Append(moved, pending);
    // With "ab" typed, 'c' pending and the item "abcd", the search gives "abc" and "d"; afterwards
    // they are "ab" and "cd", so the pending 'c' will replace the selected part when it arrives.
    text = Utf8Left(text, Utf8Count(text) - 1);
    tail = moved + tail;
  }
  SetFoundItemMark(Found);
  if (text.empty()) {
    if (mode != etmListOnly) ApplyEditValue(Variant(String()));
    SetFoundItemMark(false);
  }
  if (Found) {
    // The text goes in before the selection, which is measured in it. Typing "Be" shows "Berlin"
    // with "rlin" selected, so the next character replaces the completed part.
    DataBinding()->SetDisplayValue(Variant(text + tail));
    SetSelStart(Utf8Count(text));
    SetSelLength(Utf8Count(tail));
  }
  RefreshDrawnValue();
}

void TcxCustomTextEdit::EditKeyPress(TChar& Key) {
  IcxInnerTextEdit* inner = InnerTextEditInterface();
  if (inner) inner->SetKeySwallowed(true);
  TcxCustomEdit::EditKeyPress(Key);
  if (Key == 0) return;
  // Starts each key without the mark of an earlier list change; the search steps below set it
  // again.
  ClearLookupChangeFlag();
  TcxEditUserActionScope userAction(this, true);
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  const TcxEditTypingMode mode = properties->TypingMode();
  if (mode == etmListOnly && Key == 8 && !properties->FixedListSelection()) {
    SetFoundItemMark(false);
    Key = 0;
    return;
  }
  const bool lookup = properties->UsesLookupItems() && FLookupData;
  const int keyBefore = lookup ? FLookupData->CurrentItemKey() : -1;
  const bool savedMark = FFoundItemMark;
  bool handled = false;
  // Value changes stay locked during the attempts, as a search may be tried more than once; the
  // key is compared afterwards and a change is announced once.
  Bracketed([this] { LockValueChanges(true); }, [this] { LockValueChanges(false); },
            [&] {
              if (Key == 8 && lookup && properties->IncrementalSearchActive()) {
                String shown = CurrentDisplayText();
                // A complete item without a mark is treated as if it had just been found: the part
                // from the caret on becomes the selected tail, and Backspace can shorten the rest.
                if (mode == etmLookupOnly && !shown.empty() && !FFoundItemMark) {
                  SetSelLength(Utf8Count(shown) - SelStart());
                  SetFoundItemMark(true);
                }
                if (FFoundItemMark) {
                  // One character less than the unselected part: "Berlin" with 4 selected gives 6
                  // - 4 - 1 = 1, so "B" is searched next. At the start of the text the result
                  // would be negative and is held at zero.
                  int prefixLength = Utf8Count(shown) - SelLength() - 1;
                  String prefix = Utf8Left(shown, std::max(prefixLength, 0));
                  SetLookupChangeFlag();
                  LocateAndApplyTypedText(prefix, handled);
                }
                if (mode == etmListOnly) handled = true;
              } else if (Key >= 32 && lookup) {
                bool found = false;
                if (properties->IncrementalSearchActive() && ShouldSearchOnChar()) {
                  SetLookupChangeFlag();
                  String shown = CurrentDisplayText(), typed;
                  Utf8Append(typed, Key);
                  int start = SelStart(), length = SelLength();
                  String candidate;
                  bool tried = false;
                  if (length > 0) {
                    // The selected completion is dropped and the typed character extends what
                    // stands before it.
                    candidate = Utf8Left(shown, start) + typed;
                  } else if (mode != etmListOnly) {
                    candidate = Utf8Left(shown, start) + typed + Utf8Mid(shown, start, -1);
                  } else if (FFoundItemMark) {
                    // With the whole item typed and nothing selected, the character first tries to
                    // lengthen it, and if no item fits it begins a new search on its own.
                    LocateAndApplyTypedText(shown + typed, found);
                    tried = true;
                    if (!found) candidate = typed;
                  } else {
                    candidate = typed;
                  }
                  if (!found) {
                    if (!tried || !candidate.empty()) LocateAndApplyTypedText(candidate, found);
                    // Without a fixed selection, a failed longer search falls back to the typed
                    // character alone, so the user can jump to another item without clearing the
                    // old text.
                    if (!found && mode == etmListOnly && !properties->FixedListSelection() && candidate != typed)
                      LocateAndApplyTypedText(typed, found);
                  }
                  handled = found;
                }
                // A character that leads to no item is swallowed, because these modes do not
                // accept text outside the list. The failed search has removed the mark, which is
                // set again so that the old item stays ready for the next key.
                if ((mode == etmLookupOnly || mode == etmListOnly) && !found) {
                  Key = 0;
                  if (mode == etmLookupOnly && !CurrentDisplayText().empty())
                    SetFoundItemMark(true);
                  else if (mode == etmListOnly && properties->FixedListSelection() && savedMark)
                    SetFoundItemMark(true);
                }
              }
            });
  if (lookup && FLookupData->CurrentItemKey() != keyBefore) MarkModifiedAndChange();
  if (handled) Key = 0;
  if (Key != 0 && inner) inner->SetKeySwallowed(false);
}

bool TcxCustomTextEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, POINT MousePos) {
  if (TcxCustomEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!CanNavigateItems(1) || HasOpenPopup() || !ActiveTextProperties()->UsesLookupItems() || !FLookupData ||
      FLookupData->IsEmptyList() || !AcceptsMouseWheel(Shift))
    return false;
  // One item per message, however far the wheel turned.
  if (RequestEditing()) NavigateItems(WheelDelta > 0 ? egdPrior : egdNext);
  // The message counts as handled even if editing was refused or the end of the list was reached.
  return true;
}

// Works out what the text would be with the fragment in place of the selection, without storing
// it. On false the caller must ignore NewText and Caret, which may already have been changed.
bool TcxCustomTextEdit::ComposeTypedText(const String& Fragment, String& NewText, int& Caret) {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  const TcxEditTypingMode mode = properties->TypingMode();
  NewText.clear();
  if (UserAction() && mode == etmNoCaret) return false;
  // These modes have no insertion point, so the fragment replaces everything.
  if (mode == etmListOnly || mode == etmNoCaret) SelectAllContent();
  const String text = Text();
  IcxInnerTextEdit* inner = InnerTextEditInterface();
  const int selStart = inner ? inner->SelStart() : 0, selLength = inner ? inner->SelLength() : 0;
  const int maxLength = properties->MaxLength();
  if (UserAction() && (mode == etmFree || mode == etmNoCaret) && maxLength > 0) {
    // The fragment wins over the text behind it: with a limit of 5, "ab|cd" and "XYZW" give
    // "abXYZ" with the caret at 5, and "cd" falls off the end.
    String head = Utf8Left(Utf8Left(text, selStart) + Fragment, maxLength);
    Caret = Utf8Count(head);
    // The caret already stood beyond the limit, so there is no room for any of the fragment.
    if (Caret < selStart) return false;
    NewText = Utf8Left(head + Utf8Mid(text, selStart + selLength, -1), maxLength);
  } else if (mode == etmListOnly) {
    NewText = Fragment;
    Caret = selStart + Utf8Count(Fragment);
  } else {
    // The text before the selection, the fragment and the text after it, put together once.
    const std::size_t head = Utf8ByteOffset(text, selStart);
    // The second offset counts from the head, so the front is not read twice. In "aéb" with the é
    // selected, head is 1 and tail is 3.
    const std::size_t tail = head + Utf8ByteOffset(std::string_view(text).substr(head), selLength);
    NewText.reserve(head + Fragment.size() + (text.size() - tail));
    NewText.append(text, 0, head).append(Fragment).append(text, tail, String::npos);
    Caret = selStart + Utf8Count(Fragment);
  }
  Variant value(std::move(NewText));
  // The properties judge the whole text and not just the fragment; only an accepted text asks for
  // permission to edit.
  if (!properties->AcceptsDisplayText(value, ShowsEditingState())) return false;
  if (UserAction() && !RequestEditing()) return false;
  NewText = value.Type() == varString ? std::move(value.MutableText()) : VarToStr(value);
  return true;
}

void TcxCustomTextEdit::ApplyTypedText(const String& Fragment) {
  TcxEditUserActionScope userAction(this, FocusedOrReplacing());
  String text;
  int caret = 0;
  if (!ComposeTypedText(Fragment, text, caret)) return;
  ApplyEditValue(Variant(std::move(text)));
  // The caret is set last, since putting in the new text can move it.
  SetSelStart(caret);
}

void TcxCustomTextEdit::DeleteSelectedText() {
  if (SelLength() == 0) return;
  TcxEditUserActionScope userAction(this, FocusedOrReplacing());
  String text = Text();
  // Both are read before the text changes, as the selection is lost with it.
  int start = SelStart(), length = SelLength();
  if (TrySetEditingText(Utf8Left(text, start) + Utf8Mid(text, start + length, -1))) SetSelStart(start);
}

void TcxCustomTextEdit::CopySelectedText() {
  TcxEditTypingMode mode = ActiveTextProperties()->TypingMode();
  if (mode == etmListOnly || mode == etmNoCaret) SelectAllContent();
  if (SelLength() > 0)
    if (IcxInnerTextEdit* inner = InnerTextEditInterface()) inner->CopyToClipboard();
}

void TcxCustomTextEdit::CutSelectedText() {
  if (SelLength() <= 0) return;
  IcxInnerTextEdit* inner = InnerTextEditInterface();
  if (!inner) return;
  if (IsFocused()) {
    String text;
    int caret = 0;
    bool composed = false;
    {
      TcxEditUserActionScope userAction(this, true);
      // With an empty fragment this serves as a question: may the selection be removed? The
      // composed text is not used, as the box cuts the text itself.
      composed = ComposeTypedText(String(), text, caret);
    }
    if (composed) {
      // Tells HandleInnerMessage to let this WM_CUT through to the box; without the flag the
      // message would go to the base class's handling.
      TcxFlagScope cutting(FCuttingInInner, true);
      SendMessage(inner->InnerControl()->Handle(), WM_CUT, 0, 0);
    }
  } else {
    // Copying has to come first, because the next step removes the selection.
    inner->CopyToClipboard();
    ApplyTypedText(String());
  }
}

void TcxCustomTextEdit::PasteText() {
  String clip;
  if (!PastedText(HandleAllocated() ? Handle() : nullptr, clip)) return;
  IcxInnerTextEdit* inner = InnerTextEditInterface();
  if (!inner) return;
  if (IsFocused()) {
    String text;
    int caret = 0;
    bool composed = false;
    {
      TcxEditUserActionScope userAction(this, true);
      // Puts the clipboard text through the same length limit and checks as typing; a refusal
      // leaves the editor as it was.
      composed = ComposeTypedText(clip, text, caret);
    }
    if (!composed) return;
    // The edit box would paste the whole clipboard: the composed text goes in instead.
    TcxEditUserActionScope userAction(this, true);
    ApplyEditValue(Variant(std::move(text)));
    SetSelStart(caret);
  } else {
    ApplyTypedText(clip);
  }
}

void TcxCustomTextEdit::SelectAllContent() {
  IcxInnerTextEdit* inner = InnerTextEditInterface();
  if (inner && inner->InnerControl()->HandleAllocated()) inner->SelectAll();
}

void TcxCustomTextEdit::CheckDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error) {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  if (properties->CanValidate() && properties->TypingMode() == etmFree && properties->UsesLookupItems() &&
      FFoundItemMark && FLookupData) {
    String item = FLookupData->DisplayTextOfKey(FLookupData->CurrentItemKey());
    // Takes over the list's spelling when only letter case differs, so a typed "berlin" is stored
    // as "Berlin". This must happen before the base class checks the value.
    if (!item.empty() && AnsiSameText(item, VarToStr(DisplayValue))) DisplayValue = item;
  }
  TcxCustomEdit::CheckDisplayValue(DisplayValue, ErrorText, Error);
}

// ---- TcxTextEdit --------------------------------------------------------------------------------------

TcxTextEdit::TcxTextEdit(TComponent* AOwner)
    : TcxCustomTextEdit(AOwner, TcxCustomEditClasses{TcxTextEditProperties::StaticClass(),
                                                     TcxCustomInnerTextEdit::StaticClass(),
                                                     EditDataBindingClassOf<TcxEditDataBinding>()}) {}

void TcxTextEdit::DeclareProperties(TPropTable& t) {
  using E = TcxTextEdit;
  DeclarePublishedTextEditor<E>(t);
}

// ---- TcxFilterTextEditHelper ------------------------------------------------------------------------------

void TcxFilterTextEditHelper::PrepareFilterProperties(TcxCustomEditProperties* Properties,
                                                      TcxCustomEditProperties* SourceProperties,
                                                      bool KeepButtons) const {
  TcxCustomFilterEditHelper::PrepareFilterProperties(Properties, SourceProperties, KeepButtons);
  // Properties of another kind keep what the base class prepared, since the settings below exist
  // only for text editors.
  auto* text = dynamic_cast<TcxCustomTextEditProperties*>(Properties);
  if (!text) return;
  text->SetAutoSelect(true);
  text->SetHideSelection(true);
  text->SetViewStyle(0);
}

void TcxFilterTextEditHelper::ApplyFilterValue(TcxCustomEdit* Edit, TcxCustomEditProperties*,
                                               const Variant& Value) const {
  Edit->SetEditValue(Value);
}

// ---- registration ---------------------------------------------------------------------------------------

void TextEditUnitStartup() {
  // Starts are counted, so only the first one registers the class and the filter helper.
  if (gTextEditUnitStarts++ > 0) return;
  EditPropertiesClassRegistry()->AddClass(TcxTextEditProperties::StaticClass(),
                                          GetLocalizedResString(cxLibraryStrings::scxSEditRepositoryTextItem));
  FilterEditsControllerInstance()->AddHelper(TcxTextEditProperties::StaticClass(),
                                             FilterEditHelperClass<TcxFilterTextEditHelper>());
}

void TextEditUnitShutdown() {
  // The helper goes with the last user; a shutdown without a start does nothing, which keeps the
  // count from falling below zero.
  if (gTextEditUnitStarts == 0 || --gTextEditUnitStarts > 0) return;
  FilterEditsControllerInstance()->RemoveHelper(TcxTextEditProperties::StaticClass(),
                                                FilterEditHelperClass<TcxFilterTextEditHelper>());
}

namespace {
// Form descriptions create text editors by class name.
const bool kTextEditRegistered = [] {
  // Runs while the program's static objects are built; the constant exists only to make that
  // happen.
  RegisterClassesOf<TcxTextEdit>();
  return true;
}();
}  // namespace
