/*
 * Turns the window messages of an editor's inner edit box into calls on the owning editor, and the
 * editor's settings into styles of the platform window. A message enters WndProc, where the owner
 * may take it; the rest passes through the platform's handling, whose key and mouse virtuals call
 * the owner again with a key it can set to zero. A zeroed key raises FKeySwallowed, which the
 * message handlers read once the platform call returns. Settings that are fixed when a window is
 * created take effect by recreating it. The template members serve the memo as well, while the
 * helper only passes the editor's requests on to the edit box.
 */
#include "ui/editors/InnerTextEdit.h"

#include <algorithm>

#include "platform/classes/SysUtils.h"
#include "platform/classes/Utf8.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Ime.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "ui/editors/TextEdit.h"
#include "ui/foundation/core/ScopeGuards.h"

using namespace win;

// Finds the index by a binary search over the x positions of the characters, so it needs a single
// line whose positions rise with the index. With three characters at 0, 7 and 14 and the caret at
// 21, the search probes 1, then 2, and ends with low = 3, the place after the last character.
int CaretCharIndex(TWinControl* Edit) {
  if (!Edit->HandleAllocated()) return 0;
  HWND h = Edit->Handle();
  POINT caret{0, 0};
  GetCaretPos(&caret);
  int length = Utf8Count(Edit->Text());
  // The position comes back as a 16-bit word. It is sign-extended because characters scrolled out
  // to the left have a negative x, which would otherwise read as a large positive one and mislead
  // the search.
  auto xOf = [h](int Index) { return static_cast<int>(static_cast<short>(LOWORD(SendMessage(h, EM_POSFROMCHAR, Index, 0)))); };
  // For an empty text the search probes -1, which never matches: the answer is 0.
  int low = 0, high = length - 1;
  while (low <= high) {
    int mid = (low + high) / 2;
    int x = xOf(mid);
    if (x == caret.x) return mid;
    if (x < caret.x)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return std::clamp(low, 0, length);
}

// For WM_SETFOCUS, WParam is the window that lost the focus. When that is the editor's own window
// the focus has stayed within the editor, so nothing is announced.
void NotifyOwnerOfInnerFocus(TWinControl* Inner, TcxCustomEdit* Owner, const TMessage& Message) {
  if (Inner->ComponentState().Contains(csDestroying)) return;
  if (Message.Msg == WM_SETFOCUS && Owner->HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) == Owner->Handle())
    return;
  Owner->NotifyFocusChanged();
}

// The input method's candidates open below the whole editor, its border and buttons too, not over
// its lower edge.
static void KeepCandidatesOffTheEditor(TcxCustomEdit* Owner) {
  // Set as the inner edit takes the focus, so it has the caret.
  const HWND inner = GetFocus();
  HIMC context = ImmGetContext(inner);
  if (!context) return;
  CANDIDATEFORM form;
  form.dwStyle = CFS_EXCLUDE;
  GetWindowRect(Owner->Handle(), &form.rcArea);
  // The input method expects the excluded rectangle in the client coordinates of the edit box,
  // while GetWindowRect gives screen coordinates. The count of 2 converts both corners of the
  // rectangle.
  MapWindowPoints(nullptr, inner, reinterpret_cast<POINT*>(&form.rcArea), 2);
  ImmSetCandidateWindow(context, &form);
  ImmReleaseContext(inner, context);
}

// ---- the adapter ----------------------------------------------------------------------------------------

Variant TcxCustomInnerTextEditHelper::InnerEditValue() { return Variant(FEdit->Text()); }

// There are three ways in. At design time OnChange is called here when the text differs; during
// validation against lookup items a change of case keeps the selection; otherwise the text is
// simply replaced.
void TcxCustomInnerTextEditHelper::SetInnerEditValue(const Variant& Value) {
  // A text goes to the edit box as it is held: a pasted one may be megabytes long.
  String converted;
  if (Value.Type() != varString) converted = VarToStr(Value);
  const String& text = Value.Type() == varString ? Value.HeldText() : converted;
  if (FEdit->ComponentState().Contains(csDesigning)) {
    bool differs = text != FEdit->Text();
    FEdit->SetText(text);
    if (differs && FEdit->OnChange) FEdit->OnChange(FEdit);
    return;
  }
  TcxCustomTextEdit* owner = FEdit->OwnerEdit();
  if (FEdit->HandleAllocated() && owner && owner->IsValidating() &&
      owner->ActiveTextProperties()->UsesLookupItems() && owner->FoundItemMark()) {
    String current = FEdit->Text();
    // AnsiSameText ignores case. If "ap" was typed and completed to "apple", and the item is
    // spelled "Apple", the selection at 2 with length 3 is read before SetText, which would lose
    // it, and put back afterwards.
    if (AnsiSameText(text, current) && text != current) {
      // Only the spelling changes: the completed tail stays selected.
      int start = FEdit->SelStart(), length = FEdit->SelLength();
      FEdit->SetText(text);
      FEdit->SetSelStart(start);
      FEdit->SetSelLength(length);
      return;
    }
  }
  FEdit->SetText(text);
}

TAlignment TcxCustomInnerTextEditHelper::Alignment() { return FEdit->InnerAlignment(); }
void TcxCustomInnerTextEditHelper::SetAlignment(TAlignment Value) { FEdit->SetInnerAlignment(Value); }
TcxEditEchoMode TcxCustomInnerTextEditHelper::EchoMode() { return FEdit->EchoMode(); }
void TcxCustomInnerTextEditHelper::SetEchoMode(TcxEditEchoMode Value) { FEdit->SetEchoMode(Value); }
TChar TcxCustomInnerTextEditHelper::PasswordChar() { return FEdit->InnerPasswordChar(); }
void TcxCustomInnerTextEditHelper::SetPasswordChar(TChar Value) { FEdit->SetInnerPasswordChar(Value); }
bool TcxCustomInnerTextEditHelper::UseLeftAlignmentOnEditing() { return FEdit->UseLeftAlignmentOnEditing(); }
void TcxCustomInnerTextEditHelper::SetUseLeftAlignmentOnEditing(bool Value) {
  FEdit->SetUseLeftAlignmentOnEditing(Value);
}

// ---- what both inner controls do ------------------------------------------------------------------------

template <class TBase>
TcxCustomTextEdit* TcxInnerEditControl<TBase>::OwnerEdit() const {
  return ObjectCast<TcxCustomTextEdit>(this->Owner());
}

// Locks are counted, so nested ones hold until the last is released. An unlock without a lock is
// ignored and the count never goes below zero.
template <class TBase>
void TcxInnerEditControl<TBase>::LockBounds(bool Lock) {
  if (Lock)
    ++FBoundsLockCount;
  else if (FBoundsLockCount > 0)
    --FBoundsLockCount;
}

// Does nothing while the control is under construction or its bounds are locked. Otherwise the
// container's alignment lock is held around the move and released on the exception path too, since
// a lock left behind would outlast the failed call.
template <class TBase>
void TcxInnerEditControl<TBase>::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FCreating || FBoundsLockCount > 0) return;
  auto* container = ObjectCast<TcxContainer>(this->Owner());
  if (container) LockInnerControlAlignment(container, true);
  try {
    TBase::SetBounds(ALeft, ATop, AWidth, AHeight);
  } catch (...) {
    if (container) LockInnerControlAlignment(container, false);
    throw;
  }
  if (container) LockInnerControlAlignment(container, false);
}

// With a windowed owner its answer alone counts; the control's own rule applies only when there is
// none.
template <class TBase>
bool TcxInnerEditControl<TBase>::CanFocus() {
  auto* owner = ObjectCast<TWinControl>(this->Owner());
  return owner ? owner->CanFocus() : TBase::CanFocus();
}

template <class TBase>
void TcxInnerEditControl<TBase>::CreateHandle() {
  if (auto* container = ObjectCast<TcxContainer>(this->Owner())) container->ResetInnerRegion();
  TBase::CreateHandle();
}

template <class TBase>
void TcxInnerEditControl<TBase>::Click() {
  TBase::Click();
  if (auto* owner = ObjectCast<TControl>(this->Owner())) owner->Click();
}

template <class TBase>
void TcxInnerEditControl<TBase>::DblClick() {
  TBase::DblClick();
  if (auto* owner = ObjectCast<TControl>(this->Owner())) owner->DblClick();
}

// The owner gets the press in its own coordinates: a click at (3, 2) in a control placed at (4, 5)
// arrives as (7, 7). InnerClick is up only during that call, and the saved value is restored
// rather than false, so a nested press does not clear the flag of the outer one.
template <class TBase>
void TcxInnerEditControl<TBase>::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TBase::MouseDown(Button, Shift, X, Y);
  TcxCustomTextEdit* owner = OwnerEdit();
  if (!owner) return;
  bool saved = owner->InnerClick();
  owner->SetInnerClick(true);
  try {
    owner->InnerEditMouseDown(Button, Shift, X + this->Left(), Y + this->Top());
  } catch (...) {
    owner->SetInnerClick(saved);
    throw;
  }
  owner->SetInnerClick(saved);
}

template <class TBase>
void TcxInnerEditControl<TBase>::MouseMove(TShiftState Shift, int X, int Y) {
  TBase::MouseMove(Shift, X, Y);
  if (TcxCustomTextEdit* owner = OwnerEdit()) owner->InnerEditMouseMove(Shift, X + this->Left(), Y + this->Top());
}

template <class TBase>
void TcxInnerEditControl<TBase>::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TBase::MouseUp(Button, Shift, X, Y);
  if (TcxCustomTextEdit* owner = OwnerEdit()) owner->InnerEditMouseUp(Button, Shift, X + this->Left(), Y + this->Top());
}

template <class TBase>
void TcxInnerEditControl<TBase>::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  if (TcxCustomTextEdit* owner = OwnerEdit())
    owner->InnerEditDragOver(Source, X + this->Left(), Y + this->Top(), State, Accept);
}

template <class TBase>
void TcxInnerEditControl<TBase>::DragDrop(TObject* Source, int X, int Y) {
  if (TcxCustomTextEdit* owner = OwnerEdit()) owner->InnerEditDragDrop(Source, X + this->Left(), Y + this->Top());
}

// The owner sees the key before the platform class does and takes it by setting it to zero. The
// flag records this for HandleKeyDownMessage, which cannot see it from the return of WndProc.
template <class TBase>
void TcxInnerEditControl<TBase>::KeyDown(WORD& Key, TShiftState Shift) {
  FKeySwallowed = false;
  if (TcxCustomTextEdit* owner = OwnerEdit()) owner->InnerEditKeyDown(Key, Shift);
  if (Key == 0) {
    FKeySwallowed = true;
    return;
  }
  TBase::KeyDown(Key, Shift);
}

// A message the container handles does not reach the platform's default processing.
template <class TBase>
void TcxInnerEditControl<TBase>::DefaultHandler(TMessage& Message) {
  auto* container = ObjectCast<TcxContainer>(this->Owner());
  if (container && ContainerHandlesInnerMessage(container, Message)) return;
  TBase::DefaultHandler(Message);
}

// The key handling is asked first, for any message. A left press is taken only when the owner
// drags automatically and is not being designed; the edit box then does not see it, so the press
// neither moves the caret nor starts a selection.
template <class TBase>
bool TcxInnerEditControl<TBase>::OwnerTakesMessage(TMessage& Message) {
  TcxCustomTextEdit* owner = OwnerEdit();
  if (!owner) return false;
  if (owner->HandleInnerKeyDown(Message)) return true;
  if (Message.Msg != WM_LBUTTONDOWN && Message.Msg != WM_LBUTTONDBLCLK) return false;
  if (owner->DragMode() != dmAutomatic || owner->IsDesigning()) return false;
  owner->BeginDrag(false);
  return true;
}

// The member definitions are in this source file and the header declares these two instances
// extern, so a further base class needs its own line here.
template class TcxInnerEditControl<TCustomEdit>;
template class TcxInnerEditControl<TMemo>;

// ---- the edit box ---------------------------------------------------------------------------------------

// The platform constructor cannot reach this class's SetBounds; the creating flag, set from the
// member's initialiser on, covers the rest of the construction.
TcxCustomInnerTextEdit::TcxCustomInnerTextEdit(TComponent* AOwner) : TcxInnerEditControl(AOwner) {
  FHelper = std::make_unique<TcxCustomInnerTextEditHelper>(this);
  SetControlStyle(ControlStyle() + TControlStyle{csDoubleClicks});
  SetParentColor(true);
  SetParentFont(false);
  FKeySwallowed = false;
  FEchoMode = eemNormal;
  // From here on SetBounds takes effect.
  FCreating = false;
  FUseLeftAlignmentOnEditing = true;
}

TcxCustomInnerTextEdit::~TcxCustomInnerTextEdit() = default;

// MAKELONG puts the left margin in the low word and the right one in the high word. Margins belong
// to the window, so they are set again after it is created and after each font or size change.
void TcxCustomInnerTextEdit::ResetInnerMargins() {
  if (HandleAllocated()) SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(0, 1));
}

// A new window is needed only when editing uses the real alignment. Otherwise FAlignment serves
// the painting of the unfocused text.
void TcxCustomInnerTextEdit::SetInnerAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  if (!FUseLeftAlignmentOnEditing) RecreateWnd();
}

// The password style and character are put in place while the window is created, so a change of
// mode needs a new one.
void TcxCustomInnerTextEdit::SetEchoMode(TcxEditEchoMode Value) {
  if (FEchoMode == Value) return;
  FEchoMode = Value;
  RecreateWnd();
}

void TcxCustomInnerTextEdit::SetInnerPasswordChar(TChar Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  if (FEchoMode == eemPassword) RecreateWnd();
}

// Left-justified text looks the same under both settings, so the window is kept then.
void TcxCustomInnerTextEdit::SetUseLeftAlignmentOnEditing(bool Value) {
  if (FUseLeftAlignmentOnEditing == Value) return;
  FUseLeftAlignmentOnEditing = Value;
  if (FAlignment != taLeftJustify) RecreateWnd();
}

// The alignment comes from the owner's active properties, not from FAlignment, and stays left
// unless editing uses the real alignment or the control is being designed.
void TcxCustomInnerTextEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  TcxCustomTextEdit* owner = OwnerEdit();
  TAlignment alignment = taLeftJustify;
  if ((!FUseLeftAlignmentOnEditing || ComponentState().Contains(csDesigning)) && owner)
    alignment = owner->ActiveTextProperties()->Alignment()->Horz();
  // Indexed by TAlignment, so the order must stay left, right, centre: taRightJustify is 1 and
  // picks ES_RIGHT.
  static const DWORD kAlignments[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
  Params.Style &= ~static_cast<DWORD>(ES_LEFT | ES_RIGHT | ES_CENTER | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
  Params.Style |= kAlignments[alignment] | ES_AUTOHSCROLL;
  if (owner && owner->ActiveTextProperties()->EchoMode() == eemPassword) Params.Style |= ES_PASSWORD;
  Params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
}

void TcxCustomInnerTextEdit::CreateWindowHandle(const TCreateParams& Params) {
  // The text goes in through the edit's own procedure, after the window exists.
  TCreateParams params = Params;
  // The caption is taken out of the local copy, so the window starts empty. The text is then sent
  // straight to the edit's procedure and does not pass through WndProc here.
  String text = params.Caption;
  params.Caption.clear();
  TCustomEdit::CreateWindowHandle(params);
  if (HandleAllocated() && DefWndProc())
    CallWindowProc(DefWndProc(), Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TcxCustomInnerTextEdit::CreateHandle() {
  TcxInnerEditControl::CreateHandle();
  TcxCustomTextEdit* owner = OwnerEdit();
  if (!owner || !HandleAllocated()) return;
  TcxCustomTextEditProperties* properties = owner->ActiveTextProperties();
  if (properties->EchoMode() != eemPassword) return;
  // Without the theme library the system's own password glyph is never used.
  TChar ch = properties->PasswordChar() ? properties->PasswordChar() : U'*';
  // The character is a property of the window, so each newly created one has to be given it.
  SendMessage(Handle(), EM_SETPASSWORDCHAR, ch, 0);
}

void TcxCustomInnerTextEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  ResetInnerMargins();
}

// The owner may replace the key or take it by setting it to zero; only what is left goes on to the
// platform class.
void TcxCustomInnerTextEdit::KeyPress(TChar& Key) {
  FKeySwallowed = false;
  // Tab never reaches the edit box.
  if (Key == 9) Key = 0;
  TcxCustomTextEdit* owner = OwnerEdit();
  if (Key != 0 && owner) owner->InnerEditKeyPress(Key);
  if (Key == 0) {
    FKeySwallowed = true;
    return;
  }
  // A single-line edit box beeps on Enter and Escape, so they are dropped here once the owner has
  // seen them. In a standalone editor with no pending escape, Enter goes through only if
  // BeepOnEnter is set, and Escape always does.
  if (owner && (Key == 13 || Key == 27) &&
      (owner->IsInPlace() || owner->PendingEscape() || (Key == 13 && !owner->BeepOnEnter()))) {
    owner->SetPendingEscape(false);
    Key = 0;
    FKeySwallowed = true;
    return;
  }
  TCustomEdit::KeyPress(Key);
}

void TcxCustomInnerTextEdit::KeyUp(WORD& Key, TShiftState Shift) {
  FKeySwallowed = false;
  if (Key == VK_TAB) Key = 0;
  TcxCustomTextEdit* owner = OwnerEdit();
  if (Key != 0 && owner) owner->InnerEditKeyUp(Key, Shift);
  if (Key == 0) {
    FKeySwallowed = true;
    return;
  }
  TCustomEdit::KeyUp(Key, Shift);
}

// The selection is read through the helper, which gives 0 without a window. HasText tells
// StateChanged whether the text was saved and may be compared.
TcxCustomInnerTextEdit::TEditState TcxCustomInnerTextEdit::SaveState(bool WithText) {
  TEditState state;
  state.HasText = WithText;
  if (WithText) state.Text = Text();
  state.SelStart = FHelper->SelStart();
  state.SelLength = FHelper->SelLength();
  return state;
}

// A missing window counts as a change. The text is compared without case, so "Abc" turned into
// "abc" with the same selection counts as unchanged.
bool TcxCustomInnerTextEdit::StateChanged(const TEditState& Saved) {
  if (!HandleAllocated()) return true;
  if (Saved.SelStart != FHelper->SelStart() || Saved.SelLength != FHelper->SelLength()) return true;
  return Saved.HasText && !AnsiSameText(Saved.Text, Text());
}

// With a popup open, its keys are offered to the list first, and a result of 0 means the list has
// used the key, so the edit box does not get it. Otherwise the edit box handles it, and the state
// before and after shows whether it did anything.
void TcxCustomInnerTextEdit::HandleKeyDownMessage(TMessage& Message) {
  TcxCustomTextEdit* owner = OwnerEdit();
  if (owner && owner->HasOpenPopup()) {
    auto key = static_cast<WORD>(Message.WParam);
    if (owner->ActiveTextProperties()->IsPopupKey(key, KeyDataToShiftState(Message.LParam)))
      if (IcxTextEditLookupData* lookup = owner->LookupDataInterface())
        if (TWinControl* list = lookup->ActiveControl(); list && list->HandleAllocated())
          if (SendMessage(list->Handle(), WM_KEYDOWN, Message.WParam, Message.LParam) == 0) return;
  }
  TEditState saved = SaveState(true);
  FKeySwallowed = false;
  TCustomEdit::WndProc(Message);
  auto key = static_cast<WORD>(Message.WParam);
  // The owner is told only of keys that had no effect here, such as Right at the end of the text.
  // The key is written back to the message afterwards.
  if (owner && key != 0 && !FKeySwallowed && !StateChanged(saved)) {
    owner->FireKeyDownNotification(key, KeyDataToShiftState(Message.LParam));
    Message.WParam = key;
  }
}

// The mark of a found lookup item is dropped when typing changed the text or selection, but not
// when the key was swallowed. The lookup change flag is cleared either way.
void TcxCustomInnerTextEdit::HandleCharMessage(TMessage& Message) {
  TEditState saved = SaveState(true);
  FKeySwallowed = false;
  TCustomEdit::WndProc(Message);
  TcxCustomTextEdit* owner = OwnerEdit();
  if (!owner) return;
  owner->ClearLookupChangeFlag();
  if (!FKeySwallowed && StateChanged(saved)) owner->SetFoundItemMark(false);
}

// The window itself is left-aligned in this mode, so right-aligned or centred text has to be drawn
// by hand until the box takes the focus.
bool TcxCustomInnerTextEdit::PaintsUnfocusedText() {
  return FUseLeftAlignmentOnEditing && FAlignment != taLeftJustify && HandleAllocated() && GetFocus() != Handle();
}

void TcxCustomInnerTextEdit::PaintUnfocusedText(TMessage& Message) {
  PAINTSTRUCT ps{};
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  // A device context passed in WParam belongs to the sender; BeginPaint and EndPaint are paired
  // only when there is none.
  bool own = dc == nullptr;
  if (own) dc = BeginPaint(Handle(), &ps);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.Font()->Assign(Font());
  RECT client;
  GetClientRect(Handle(), &client);
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(client);
  String text = Text();
  TChar mask = FPasswordChar ? FPasswordChar : (FEchoMode == eemPassword ? U'*' : 0);
  if (mask) {
    String masked;
    // One mask character stands for each character of the text, not for each byte of its UTF-8
    // form.
    for (int i = Utf8Count(text); i > 0; --i) Utf8Append(masked, mask);
    text = masked;
  }
  DWORD margins = static_cast<DWORD>(SendMessage(Handle(), EM_GETMARGINS, 0, 0));
  int left = LOWORD(margins), right = HIWORD(margins);
  int width = client.right - client.left, textWidth = canvas.TextWidth(text);
  // With a client width of 100, margins 0 and 1 and a text 40 wide, right alignment starts at 0 +
  // 100 - 40 - 1 = 59 and centring at (100 - 1 - 0 - 40) / 2 = 29. A text wider than the box gives
  // a negative x, so its start is cut off.
  int x = FAlignment == taRightJustify ? left + width - textWidth - right
                                       : left + (width - right - left - textWidth) / 2;
  canvas.Brush()->SetStyle(bsClear);
  canvas.TextRect(client, x, 0, text);
  // The canvas lets go of the device context before EndPaint releases it.
  canvas.SetHandle(nullptr);
  if (own) EndPaint(Handle(), &ps);
  Message.Result = 0;
}

void TcxCustomInnerTextEdit::WndProc(TMessage& Message) {
  if (OwnerTakesMessage(Message)) return;
  TcxCustomTextEdit* owner = OwnerEdit();
  switch (Message.Msg) {
    // Reporting the background as erased avoids flicker, since painting fills it anyway.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_NCPAINT: Message.Result = 0; return;
    case WM_GETDLGCODE: {
      TCustomEdit::WndProc(Message);
      Message.Result |= DLGC_WANTCHARS;
      if (owner) {
        // GetKeyState is negative while the key is down, so Tab is claimed only without Ctrl, and
        // Ctrl+Tab is left to the parent's navigation.
        if (owner->WantsTabKey() && GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
        // In a grid cell or with an open popup, Enter, Escape and the arrows must reach the editor
        // rather than the dialog.
        if (owner->IsInPlace() || owner->HasOpenPopup()) Message.Result |= DLGC_WANTALLKEYS;
      }
      return;
    }
    case WM_KEYDOWN: HandleKeyDownMessage(Message); return;
    case WM_CHAR: HandleCharMessage(Message); return;
    case WM_IME_COMPOSITION:
      if (owner && !owner->RequestEditing()) return;
      break;
    case EM_REPLACESEL:
      // Inserting text counts as editing only while the editor is focused; text replaced in an
      // unfocused editor needs no permission.
      if (owner && owner->IsFocused() && !owner->RequestEditing()) return;
      break;
    case EM_SETSEL:
      // The selection is changed first, so the handler already reads the new one.
      TCustomEdit::WndProc(Message);
      if (OnSelectionSet) OnSelectionSet(this);
      return;
    case WM_CLEAR:
      if (!ReadOnly() && owner) {
        // The owner deletes the selection itself, inside a user action scope; the message is not
        // passed to the edit box.
        TcxEditUserActionScope userAction(owner, true);
        owner->DeleteSelectedText();
      }
      return;
    case WM_UNDO:
      TCustomEdit::WndProc(Message);
      // Undo changes the text inside the edit box, so the owner formats it again afterwards.
      if (owner) owner->ReformatText();
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The platform goes first: KeepCandidatesOffTheEditor asks GetFocus for the window, and the
      // owner is told once the change has been processed.
      TCustomEdit::WndProc(Message);
      if (Message.Msg == WM_SETFOCUS && owner && owner->HandleAllocated()) KeepCandidatesOffTheEditor(owner);
      if (owner) NotifyOwnerOfInnerFocus(this, owner, Message);
      return;
    case WM_SETFONT:
    case WM_SIZE:
      TCustomEdit::WndProc(Message);
      ResetInnerMargins();
      return;
    case WM_PAINT:
      if (PaintsUnfocusedText()) {
        PaintUnfocusedText(Message);
        return;
      }
      break;
    case CM_MOUSELEAVE:
      TCustomEdit::WndProc(Message);
      if (owner) owner->RefreshStateAtCursor(false);
      return;
    default: break;
  }
  TCustomEdit::WndProc(Message);
}
