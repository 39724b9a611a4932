/*
 * Joins a multi-line edit window to an editor that holds the value. Values go in through the
 * adapter, which raises a counter so that the window's text message is not taken for a user
 * change; text that changes in the window comes back through the inner memo's message handlers,
 * which update the owner's value. Text inserted at the very end is added to the stored value
 * directly, as long as a version number shows that value and window still match; otherwise the
 * whole text is read back. User edits ask for permission first and update the value once their
 * action scope has closed. The window scrolls itself, and the editor's scroll bars are
 * synchronized after whatever may move or resize the content.
 */
#include "ui/editors/Memo.h"

#include "platform/classes/Utf8.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "ui/controls/ControlServices.h"
#include "ui/controls/EditRepository.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/foundation/core/ScopeGuards.h"
#include "ui/foundation/themes/ThemeManager.h"

using namespace win;

namespace {

// Counts the startups, so that only the first one registers and only the matching last shutdown
// removes.
int gMemoUnitStarts = 0;

// Each LF directly followed by CR becomes two CR LF breaks; CR LF pairs and everything else stay.
String NormalizeLfCrBreaks(const String& Text) {
  String out;
  // Only a first guess: each LF CR grows from two characters to four.
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const bool pairFollows = i + 1 < Text.size();
    // The CR LF test comes first and skips both characters, so in "\r\n\r\n" the LF and CR in the
    // middle are not taken for a reversed pair.
    if (Text[i] == '\r' && pairFollows && Text[i + 1] == '\n') {
      out += "\r\n";
      ++i;
    } else if (Text[i] == '\n' && pairFollows && Text[i + 1] == '\r') {
      // For example "a\n\rb" becomes "a\r\n\r\nb", while the lone LF in "a\nb" is copied as it is.
      out += "\r\n\r\n";
      ++i;
    } else {
      out += Text[i];
    }
  }
  return out;
}

bool HasHorizontalBar(TScrollStyle Style) { return Style == ssHorizontal || Style == ssBoth; }
bool HasVerticalBar(TScrollStyle Style) { return Style == ssVertical || Style == ssBoth; }

// The redraw styles a memo window keeps: wrapped text is laid out again when the width changes.
void StripRedrawStyles(TCreateParams& Params, TScrollStyle ScrollBars, bool WordWrap) {
  Params.WindowClass.style &= ~static_cast<UINT>(CS_VREDRAW);
  // With a horizontal bar or without wrapping, the line breaks do not depend on the width, so no
  // full redraw is needed; only wrapped text without that bar keeps CS_HREDRAW.
  if (HasHorizontalBar(ScrollBars) || !WordWrap) Params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW);
}

}  // namespace

// ---- the adapter ----------------------------------------------------------------------------------------

Variant TcxCustomInnerMemoHelper::InnerEditValue() { return Variant(FEdit->LinesText()); }

void TcxCustomInnerMemoHelper::SetInnerEditValue(const Variant& Value) {
  const String text = VarToStr(Value);
  // Without a window the text is only kept in the control; CreateWindowHandle puts it into the
  // window later.
  if (!FEdit->HandleAllocated()) {
    FEdit->SetText(text);
    return;
  }
  TcxCustomMemo* owner = FEdit->OwnerMemo();
  // From here on both ways out, the normal end and the exception, have to release the event lock
  // and the internal text setting, or later changes would stay unreported.
  if (owner) owner->LockChangeEvents(true);
  FEdit->BeginInternalTextSetting();
  try {
    if (owner && owner->IsInPlace() && FEdit->WordWrap()) FEdit->Lines()->Clear();
    FEdit->Lines()->SetText(text);
  } catch (...) {
    FEdit->EndInternalTextSetting();
    if (owner) owner->LockChangeEvents(false, false);
    throw;
  }
  FEdit->EndInternalTextSetting();
  if (!owner) return;
  // The value is the editor's already: only a held-back OnChange is news.
  owner->ChangeEventsCatcher()->OnEditValueChangedPending = false;
  owner->LockChangeEvents(false, true);
}

TAlignment TcxCustomInnerMemoHelper::Alignment() { return FEdit->Alignment(); }
void TcxCustomInnerMemoHelper::SetAlignment(TAlignment Value) { FEdit->SetAlignment(Value); }
POINT TcxCustomInnerMemoHelper::CaretPos() { return FEdit->HandleAllocated() ? FEdit->CaretPos() : POINT{0, 0}; }
TStrings* TcxCustomInnerMemoHelper::Lines() { return FEdit->Lines(); }
TScrollStyle TcxCustomInnerMemoHelper::ScrollBars() { return FEdit->ScrollBars(); }
bool TcxCustomInnerMemoHelper::WantReturns() { return FEdit->WantReturns(); }
bool TcxCustomInnerMemoHelper::WantTabs() { return FEdit->WantTabs(); }
bool TcxCustomInnerMemoHelper::WordWrap() { return FEdit->WordWrap(); }

void TcxCustomInnerMemoHelper::SetCaretPos(const POINT& Value) {
  if (!FEdit->HandleAllocated()) return;
  const auto start = static_cast<int>(SendMessage(FEdit->Handle(), EM_LINEINDEX, static_cast<WPARAM>(Value.y), 0));
  const int position = start + Value.x;
  SendMessage(FEdit->Handle(), EM_SETSEL, static_cast<WPARAM>(position), position);
}

void TcxCustomInnerMemoHelper::SetScrollBars(TScrollStyle Value) { FEdit->SetScrollBars(Value); }
void TcxCustomInnerMemoHelper::SetWantReturns(bool Value) { FEdit->SetWantReturns(Value); }
void TcxCustomInnerMemoHelper::SetWantTabs(bool Value) { FEdit->SetWantTabs(Value); }
void TcxCustomInnerMemoHelper::SetWordWrap(bool Value) { FEdit->SetWordWrap(Value); }

// ---- the inner memo -------------------------------------------------------------------------------------

TcxCustomInnerMemo::TcxCustomInnerMemo(TComponent* AOwner) : TcxInnerEditControl(AOwner) {
  if (!ComponentState().Contains(csDesigning)) SetCursor(crIBeam);
  SetParentColor(true);
  SetParentFont(true);
  FHelper = std::make_unique<TcxCustomInnerMemoHelper>(this);
  FCreating = false;
}

TcxCustomInnerMemo::~TcxCustomInnerMemo() = default;

// Null when the owner is not a memo editor, so callers have to check it.
TcxCustomMemo* TcxCustomInnerMemo::OwnerMemo() const { return dynamic_cast<TcxCustomMemo*>(Owner()); }

String TcxCustomInnerMemo::LinesText() {
  // An empty text stays empty, "a" becomes "a\r\n" and "a\r\n" stays as it is. EndAppend relies on
  // exactly this rule when it extends the value.
  String text = Lines()->Text();
  // The window keeps no break after its last line; as lines, every line has one.
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += "\r\n";
  return text;
}

// Goes straight to the window's original procedure, past WndProc and its handlers; ScrollContent
// uses it to let the window scroll by itself.
LRESULT TcxCustomInnerMemo::CallDefWndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!HandleAllocated()) return 0;
  return CallWindowProc(DefWndProc() ? DefWndProc() : DefWindowProc, Handle(), Msg, WParam, LParam);
}

void TcxCustomInnerMemo::CreateParams(TCreateParams& Params) {
  TMemo::CreateParams(Params);
  StripRedrawStyles(Params, ScrollBars(), WordWrap());
}

void TcxCustomInnerMemo::CreateWindowHandle(const TCreateParams& Params) {
  // The stored text arriving in the new window is not a change of the editor's value.
  TcxCounterScope setting(FInternalTextSetting);
  TMemo::CreateWindowHandle(Params);
  // Text set while there was no window was never seen changing.
  if (TcxCustomMemo* owner = OwnerMemo()) owner->ForgetValueMirror();
  Lines()->SetText(Text());
  if (TcxCustomMemo* owner = OwnerMemo()) owner->SyncInnerScrollBars(false);
}

void TcxCustomInnerMemo::KeyPress(TChar& Key) {
  FKeySwallowed = false;
  // The owner sees the key first and takes it by setting it to 0; the memo's own handling is then
  // skipped.
  if (TcxCustomMemo* owner = OwnerMemo()) owner->InnerEditKeyPress(Key);
  if (Key == 0) {
    FKeySwallowed = true;
    return;
  }
  // Ctrl+Enter makes LF: it breaks the line exactly when Enter alone does not.
  if (Key == '\n' && WantReturns()) Key = 0;
  TMemo::KeyPress(Key);
}

void TcxCustomInnerMemo::KeyUp(WORD& Key, TShiftState Shift) {
  FKeySwallowed = false;
  TcxCustomMemo* owner = OwnerMemo();
  if (owner) owner->InnerEditKeyUp(Key, Shift);
  if (Key == 0) {
    FKeySwallowed = true;
    return;
  }
  // A Tab the memo does not want is cleared before the inherited handling sees it.
  if (Key == VK_TAB && !WantTabs()) Key = 0;
  TMemo::KeyUp(Key, Shift);
}

void TcxCustomInnerMemo::HandleSetText(TMessage& Message) {
  TMemo::WndProc(Message);
  TcxCustomMemo* owner = OwnerMemo();
  // A raised counter means that the text came from the editor itself, so its value must not be set
  // from it again.
  if (!owner || FInternalTextSetting > 0) return;
  // Raised for the value change too, so that text written back into the window meanwhile does not
  // end up here a second time.
  TcxCounterScope setting(FInternalTextSetting);
  owner->SetEditValueChecked(Variant(LinesText()));
}

void TcxCustomInnerMemo::HandleReplaceSel(TMessage& Message) {
  TcxCustomMemo* owner = OwnerMemo();
  if (owner && owner->IsFocused() && !owner->RequestEditing() && !ReadOnly()) return;
  // A null pointer counts as an empty text. The message carries the normalized copy only during
  // the window's call; the sender's pointer is put back afterwards.
  const char* inserted = reinterpret_cast<const char*>(Message.LParam);
  const String text = NormalizeLfCrBreaks(inserted ? String(inserted) : String());
  const LPARAM original = Message.LParam;
  Message.LParam = reinterpret_cast<LPARAM>(text.c_str());
  // While the owner is replacing text itself, the value is not followed here.
  const bool follow = owner && !owner->IsReplacingText();
  // Asked before the window takes the text, because the answer depends on the caret and the length
  // as they are now.
  const TcxCustomMemo::TcxMemoAppend append = follow ? owner->BeginAppend(text) : TcxCustomMemo::TcxMemoAppend();
  {
    bool unfollowed = false;
    // The flag tells HandleDataChanged that this change is followed, so it leaves the mirror mark
    // alone. The local variable only gives the scope something to set when there is no owner.
    TcxFlagScope appending(owner ? owner->FAppendingInPlace : unfollowed, append.InPlace);
    TMemo::WndProc(Message);
  }
  Message.LParam = original;
  // Either EndAppend extends the stored value, or the whole text is read back, also when the
  // append began in place but did not end as expected.
  if (follow && !(append.InPlace && owner->EndAppend(append, text))) owner->RefreshValueFromDisplay();
}

void TcxCustomInnerMemo::HandleKeyDownMessage(TMessage& Message) {
  // Text and selection are remembered to find out afterwards whether the key did anything in the
  // window.
  const String text = Text();
  const int selStart = FHelper->SelStart(), selLength = FHelper->SelLength();
  FKeySwallowed = false;
  TMemo::WndProc(Message);
  TcxCustomMemo* owner = OwnerMemo();
  if (!owner) return;
  PostInnerScrollBarsSync(owner);
  auto key = static_cast<WORD>(Message.WParam);
  if (FKeySwallowed || key == 0 || key == VK_UP || key == VK_DOWN) return;
  // A key that changed the text or moved the selection was used by the memo. Right at the end of
  // the text changes nothing and is reported to the owner; in the middle it moves the caret and is
  // not.
  if (text != Text() || selStart != FHelper->SelStart() || selLength != FHelper->SelLength()) return;
  owner->FireKeyDownNotification(key, KeyDataToShiftState(Message.LParam));
  // The notification may have changed the key, so the result goes back into the message.
  Message.WParam = key;
}

void TcxCustomInnerMemo::HandleNonClientPaint(TMessage& Message) {
  if (!HasVisualStyles() || !HandleAllocated()) {
    TMemo::WndProc(Message);
    return;
  }
  // The container draws the scroll bars: the themed frame is painted without them.
  const auto style = static_cast<DWORD>(GetWindowLong(Handle(), GWL_STYLE));
  const DWORD bars = WS_HSCROLL | WS_VSCROLL;
  SetWindowLong(Handle(), GWL_STYLE, static_cast<LONG>(style & ~bars));
  try {
    TMemo::WndProc(Message);
  } catch (...) {
    // Without this, a failed paint would leave the window without its scroll bar styles.
    SetWindowLong(Handle(), GWL_STYLE, static_cast<LONG>(style));
    throw;
  }
  // The bars put back are those ScrollBars asks for, not those the style held before.
  DWORD wanted = 0;
  if (HasHorizontalBar(ScrollBars())) wanted |= WS_HSCROLL;
  if (HasVerticalBar(ScrollBars())) wanted |= WS_VSCROLL;
  SetWindowLong(Handle(), GWL_STYLE, static_cast<LONG>((style & ~bars) | wanted));
  // The corner square exists only between two bars; below, both must also be visible.
  if (ScrollBars() != ssBoth) return;
  TcxCustomMemo* owner = OwnerMemo();
  SCROLLBARINFO horz, vert;
  if (!owner || !QueryScrollBarInfo(Handle(), OBJID_HSCROLL, horz) || !QueryScrollBarInfo(Handle(), OBJID_VSCROLL, vert))
    return;
  if (!owner->IsScrollBarInfoVisible(horz) || !owner->IsScrollBarInfoVisible(vert)) return;
  RECT window;
  // The bar rectangles are in screen coordinates, so the window's origin is subtracted: with the
  // window at left 100, a vertical bar from 283 to 300 gives a corner from 183 to 200.
  GetWindowRect(Handle(), &window);
  // The corner square between the bars, in window coordinates, inside the 2-pixel client edge.
  TRect corner(vert.rcScrollBar.left - window.left, horz.rcScrollBar.top - window.top,
               vert.rcScrollBar.right - window.left, horz.rcScrollBar.bottom - window.top);
  FillInnerSizeGripCorner(owner, corner);
}

void TcxCustomInnerMemo::WndProc(TMessage& Message) {
  if (OwnerTakesMessage(Message)) return;
  TcxCustomMemo* owner = OwnerMemo();
  switch (Message.Msg) {
    case WM_SETTEXT: HandleSetText(Message); return;
    case EM_REPLACESEL: HandleReplaceSel(Message); return;
    case WM_CLEAR:
      // The owner deletes the selection so that its value follows. A WM_CLEAR arriving while it
      // does so finds IsDeletingText true and goes to the window; otherwise the two would call
      // each other without end.
      if (!owner || owner->IsDeletingText()) break;
      if (!ReadOnly()) {
        TcxEditUserActionScope userAction(owner, true);
        owner->DeleteSelectedText();
      }
      return;
    case WM_IME_COMPOSITION:
      // An input method composition is dropped when the owner refuses editing.
      if (owner && !owner->RequestEditing()) return;
      break;
    case EM_SETSEL:
      // The window goes first, so the handler already finds the new selection.
      TMemo::WndProc(Message);
      if (OnSelectionSet) OnSelectionSet(this);
      return;
    case WM_KEYDOWN: HandleKeyDownMessage(Message); return;
    case CN_KEYDOWN:
      if (Message.WParam == VK_ESCAPE) {
        // While Escape is handled, WM_GETDLGCODE answers without DLGC_WANTALLKEYS, so the memo
        // does not claim the key and a dialog can use it.
        TcxFlagScope escape(FEscapePressed, true);
        TMemo::WndProc(Message);
        return;
      }
      break;
    case WM_GETDLGCODE:
      TMemo::WndProc(Message);
      // GetKeyState is negative while a key is down, so with Ctrl held no Tab is asked for here.
      if (owner && owner->WantsTabKey() && GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
      if (FEscapePressed) Message.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
      return;
    case WM_NCPAINT: HandleNonClientPaint(Message); return;
    case WM_SETFONT:
      TMemo::WndProc(Message);
      // Follows the font, because an edit control may work out its margins again for a new one.
      if (HandleAllocated()) SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
      return;
    case WM_WINDOWPOSCHANGED:
      if (owner) owner->SyncInnerScrollBars(false);
      break;
    case WM_WINDOWPOSCHANGING:
      TMemo::WndProc(Message);
      if (owner) owner->SyncInnerScrollBars(false);
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The window handles the focus change before the owner hears of it.
      TMemo::WndProc(Message);
      if (owner) NotifyOwnerOfInnerFocus(this, owner, Message);
      return;
    default: break;
  }
  TMemo::WndProc(Message);
}

// ---- the memo editor ------------------------------------------------------------------------------------

TcxCustomMemo::TcxCustomMemo(TComponent* AOwner)
    : TcxCustomMemo(AOwner, TcxCustomEditClasses{TcxCustomMemoProperties::StaticClass(),
                                                 TcxCustomInnerMemo::StaticClass(),
                                                 EditDataBindingClassOf<TcxEditDataBinding>()}) {}

TcxCustomMemo::TcxCustomMemo(TComponent* AOwner, const TcxCustomEditClasses& Classes)
    : TcxCustomTextEdit(AOwner, Classes) {
  Construct();
}

void TcxCustomMemo::InitializeEditor() {
  TcxCustomTextEdit::InitializeEditor();
  Construct();
}

void TcxCustomMemo::Construct() {
  SetWidth(185);
  SetHeight(89);
  FLastScrollPos = 0;
}

// Null without an inner memo; SetLines then does nothing.
TStrings* TcxCustomMemo::Lines() {
  IcxInnerMemo* memo = InnerMemo();
  return memo ? memo->Lines() : nullptr;
}

void TcxCustomMemo::SetLines(TStrings* Value) {
  if (TStrings* lines = Lines()) lines->Assign(Value);
}

// Decides, before Text is inserted, whether the stored value can be extended by it instead of
// reading the whole window back. Every condition that fails returns the default record, which
// HandleReplaceSel treats as not in place.
TcxCustomMemo::TcxMemoAppend TcxCustomMemo::BeginAppend(const String& Text) {
  TcxMemoAppend append;
  TWinControl* inner = InnerControl();
  // The mark alone is not enough: a value changed since then has another version. Text must not be
  // empty because EndAppend looks at its last character.
  if (!FValueMirrorsText || FMirroredVersion != EditValueVersion() || Text.empty() || !inner ||
      !inner->HandleAllocated())
    return append;
  // The window stores what it is given unchanged only without a letter case and with whole CR LF
  // breaks; text that would not come back byte for byte from its characters is read back too.
  const HWND h = inner->Handle();
  if (GetWindowLong(h, GWL_STYLE) & (ES_UPPERCASE | ES_LOWERCASE)) return append;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    // Each CR must be followed by LF and each LF preceded by CR: "a\r\n" passes, "a\n" and a
    // single "\r" do not.
    const bool crOpensPair = Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n';
    const bool lfClosesPair = Text[i] == '\n' && i > 0 && Text[i - 1] == '\r';
    if ((Text[i] == '\r' && !crOpensPair) || (Text[i] == '\n' && !lfClosesPair)) return append;
  }
  if (Utf8Map(Text, [](char32_t c) { return c; }) != Text) return append;
  DWORD from = 0, to = 0;
  SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  // The length comes from the last line, without fetching the text: "ab\r\ncd" has two lines, the
  // last one starting at 4 with 2 characters, which gives 6.
  const auto rows = SendMessage(h, EM_GETLINECOUNT, 0, 0);
  const auto lastStart = SendMessage(h, EM_LINEINDEX, static_cast<WPARAM>(rows - 1), 0);
  const auto lastLength = SendMessage(h, EM_LINELENGTH, static_cast<WPARAM>(lastStart), 0);
  const auto length = static_cast<DWORD>(lastStart + lastLength);
  // Only an empty selection at the very end makes the insertion an append.
  if (from != to || from != length) return append;
  append.InPlace = true;
  append.At = static_cast<int>(length);
  // An empty last line means that the text is empty or ends with a break. In both cases LinesText
  // added none, so EndAppend has none to take away.
  append.TextEndedWithBreak = lastLength == 0;
  return append;
}

// Answers false when the result cannot be vouched for; the caller then reads the whole text back.
bool TcxCustomMemo::EndAppend(const TcxMemoAppend& Append, const String& Text) {
  // The window took all of it (no length limit cut it short) and nothing else changed meanwhile.
  if (!FValueMirrorsText || FMirroredVersion != EditValueVersion()) return false;
  DWORD from = 0, to = 0;
  SendMessage(InnerControl()->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  // After an append at 6 of two characters the caret must stand at 8; if a limit let only one in,
  // it stands at 7 and the append is not followed.
  if (from != to || static_cast<int>(from) != Append.At + Utf8Count(Text)) return false;
  // As lines, a text that does not end with a break has one added: it goes from the old end to the new.
  const String removed = Append.TextEndedWithBreak ? String() : String("\r\n");
  // With "ab" in the window the value is "ab\r\n". Appending "c" takes the final break away and
  // adds "c\r\n", giving "abc\r\n".
  const String added = Text + (Text.back() == '\n' ? "" : "\r\n");
  Variant& value = EditValueForUpdate();
  if (!VarIsStr(value)) return false;
  String& lines = value.MutableText();
  // The expected break is checked before it is cut off, so a value of another shape is not
  // damaged.
  if (lines.size() < removed.size() || lines.compare(lines.size() - removed.size(), removed.size(), removed) != 0)
    return false;
  lines.resize(lines.size() - removed.size());
  lines += added;
  // The version is taken again after the edit, so the next append finds value and window still
  // matching.
  FMirroredVersion = EditValueVersion();
  // Appending just a break to "ab" swaps one final "\r\n" for another: the value stays "ab\r\n",
  // and false is passed.
  FinishValueFromDisplay(ActiveTextProperties()->CanCompareEditValues() && added != removed);
  return true;
}

// From here on value and window count as equal, which is what BeginAppend needs in order to follow
// an append.
void TcxCustomMemo::DisplayValueTaken() {
  FValueMirrorsText = true;
  FMirroredVersion = EditValueVersion();
}

void TcxCustomMemo::FinishUserTextChange() {
  // Inside a running user action nothing is done here, so callers close their own action scope
  // before they call this.
  if (UserAction()) return;
  ClearFoundItemMark();
  RefreshValueFromDisplay();
  SetValueChanged(false);
}

bool TcxCustomMemo::WantsEditorKey(WORD Key, TShiftState Shift, bool TabAllowed) {
  TcxCustomMemoProperties* properties = ActiveMemoProperties();
  // Ctrl+Enter is the editor's even when plain Enter is not.
  if (Key == VK_RETURN) return properties->WantReturns() || Shift.Contains(ssCtrl);
  if (Key == VK_TAB) return TabAllowed || properties->WantTabs();
  return false;
}

void TcxCustomMemo::PropertiesChanged(TObject* Sender) {
  IcxInnerMemo* memo = InnerMemo();
  if (!memo) return;
  TcxCustomMemoProperties* properties = ActiveMemoProperties();
  if (memo->ScrollBars() != properties->ScrollBars()) {
    // UsesInternalScrollBars answers false until this is set, so it comes before the
    // synchronization.
    FScrollBarsApplied = true;
    SyncInternalScrollBars();
    memo->SetScrollBars(properties->ScrollBars());
    // The bars are window styles chosen at creation, so both existing windows are made again.
    if (HandleAllocated()) RecreateWnd();
    if (memo->InnerControl()->HandleAllocated()) memo->InnerControl()->RecreateWnd();
  }
  memo->SetWantReturns(properties->WantReturns());
  memo->SetWantTabs(properties->WantTabs());
  memo->SetWordWrap(properties->WordWrap());
  TcxCustomTextEdit::PropertiesChanged(Sender);
}

void TcxCustomMemo::SyncInnerEditAppearance() {
  IcxInnerMemo* memo = InnerMemo();
  if (!memo || IsDestroying()) return;
  // A new colour or font must not move the memo: it stays where the layout put it.
  memo->LockBounds(true);
  try {
    TcxCustomTextEdit::SyncInnerEditAppearance();
  } catch (...) {
    // The bounds must not stay locked after a failure, or the layout could no longer move the
    // memo.
    memo->LockBounds(false);
    throw;
  }
  memo->LockBounds(false);
}

void TcxCustomMemo::PositionInnerControl() {
  TWinControl* inner = InnerControl();
  // Setting the bounds or aligning may ask for the position again; the flag ends such a nested
  // call at once.
  if (!inner || FPositioning) return;
  TcxFlagScope positioning(FPositioning, true);
  const TRect client = EditViewInfo()->ClientRect;
  // The memo's own client edge lies outside the editor's client rectangle, out of sight.
  const int left = client.Left - 2, top = client.Top - 2;
  // Two pixels on each side: a client rectangle from 1 to 101 gives left -1 and width 104.
  const int width = client.Right - client.Left + 4, height = client.Bottom - client.Top + 4;
  if (inner->Left() != left || inner->Top() != top || inner->Width() != width || inner->Height() != height)
    inner->SetBounds(left, top, width, height);
  RECT r{client.Left, client.Top, client.Right, client.Bottom};
  AlignControls(inner, r);
}

bool TcxCustomMemo::AutoSizeActive() {
  // In a container the host decides the size, and without a visible line count there is no height
  // to aim for.
  if (IsInPlace() || ActiveMemoProperties()->VisibleLineCount() < 1) return false;
  return TcxCustomTextEdit::AutoSizeActive();
}

bool TcxCustomMemo::IsValueChangingKey(WORD Key, TShiftState Shift) {
  // With false for TabAllowed, a Tab counts as a change only if the properties want tabs.
  return TcxCustomTextEdit::IsValueChangingKey(Key, Shift) || WantsEditorKey(Key, Shift, false);
}

bool TcxCustomMemo::WantsTabKey() { return TcxCustomTextEdit::WantsTabKey() || ActiveMemoProperties()->WantTabs(); }

void TcxCustomMemo::HandleDataChanged() {
  // A text changed other than by an append the memo follows no longer matches the value.
  if (!FAppendingInPlace) FValueMirrorsText = false;
  TcxCustomTextEdit::HandleDataChanged();
  PostInnerScrollBarsSync(this);
}

void TcxCustomMemo::EditKeyDown(WORD& Key, TShiftState Shift) {
  TcxCustomTextEdit::EditKeyDown(Key, Shift);
  // Only Ctrl+A on its own selects all; excluding Alt also keeps AltGr combinations out, as
  // Windows reports them as Ctrl with Alt.
  if (Key != 'A' || !Shift.Contains(ssCtrl) || Shift.Contains(ssShift) || Shift.Contains(ssAlt)) return;
  IcxInnerMemo* memo = InnerMemo();
  if (!memo || memo->Lines()->Count() < 1) return;
  memo->SelectAll();
  // Sent before the key is cleared, so that the listener still learns which key it was.
  FireKeyDownNotification(Key, Shift);
  Key = 0;
}

void TcxCustomMemo::KeyDown(WORD& Key, TShiftState Shift) {
  // In place, an Enter the memo takes as a line break is not the host's to handle.
  if (IsInPlace() && Key == VK_RETURN && Shift.Contains(ssCtrl) != ActiveMemoProperties()->WantReturns()) {
    EditKeyDown(Key, Shift);
    return;
  }
  TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomMemo::DeleteSelectedText() {
  IcxInnerMemo* memo = InnerMemo();
  if (!memo || memo->SelLength() == 0) return;
  const bool focused = IsFocused();
  // Permission is asked only with the focus; a deletion by code in an unfocused editor goes ahead.
  if (focused && !RequestEditing()) return;
  {
    // The block closes both scopes before FinishUserTextChange, which would otherwise see the user
    // action still running and return. FDeleting lets the WM_CLEAR through to the window.
    TcxEditUserActionScope userAction(this, focused);
    TcxFlagScope deleting(FDeleting, true);
    memo->ClearSelection();
  }
  FinishUserTextChange();
}

void TcxCustomMemo::CutSelectedText() {
  IcxInnerMemo* memo = InnerMemo();
  if (!memo || memo->SelLength() == 0) return;
  // Copied first, since the selection is gone after the deletion. If editing is refused, the copy
  // remains and the text stays.
  memo->CopyToClipboard();
  DeleteSelectedText();
}

void TcxCustomMemo::ApplyTypedText(const String& Fragment) {
  IcxInnerMemo* memo = InnerMemo();
  if (!memo) return;
  String text = Fragment;
  const int maxLength = ActiveMemoProperties()->MaxLength();
  if (IsFocused() && maxLength > 0) {
    // Only the text before the caret counts; the memo's own limit keeps the rest in bounds.
    const int before = Utf8Count(Utf8Left(memo->InnerControl()->Text(), memo->SelStart()));
    if (before + Utf8Count(text) > maxLength) {
      const int room = maxLength - before;
      // With a limit of 10 and the caret after 8 characters, "abcd" is cut to "ab"; with the caret
      // at 10 nothing is inserted.
      if (room <= 0) return;
      text = Utf8Left(text, room);
    }
  }
  // Without the focus and outside a replacement the text goes in unasked; in the other cases
  // RequestEditing has to agree.
  if ((!IsFocused() && !IsReplacingText()) || RequestEditing()) {
    {
      // Closed before FinishUserTextChange for the same reason as in DeleteSelectedText.
      TcxEditUserActionScope userAction(this, FocusedOrReplacing());
      memo->SetSelText(text);
    }
    FinishUserTextChange();
  }
}

void TcxCustomMemo::FillViewDataState(TcxCustomEditViewData* ViewData) {
  TcxCustomTextEdit::FillViewDataState(ViewData);
  // The bars are the memo's, mirrored; they take nothing from the editor's content.
  ViewData->HorzScrollBar = nullptr;
  ViewData->VertScrollBar = nullptr;
}

bool TcxCustomMemo::UsesInternalScrollBars() {
  // Before PropertiesChanged has first applied a bar setting, the answer is false whatever the
  // properties say.
  if (!FScrollBarsApplied || !Properties()) return false;
  return ActiveMemoProperties()->ScrollBars() != ssNone;
}

bool TcxCustomMemo::CanScrollWithoutBars(TcxDirection Direction) { return Direction == dirUp || Direction == dirDown; }

void TcxCustomMemo::ScrollContent(TScrollBarKind Kind, TScrollCode ScrollCode, int& Position) {
  auto* memo = dynamic_cast<TcxCustomInnerMemo*>(InnerControl());
  if (!memo || !memo->HandleAllocated()) return;
  const HWND wnd = memo->Handle();
  if (Kind == sbVertical) {
    if (ScrollCode == scLineUp || ScrollCode == scLineDown) {
      // Line steps are sent as a scroll by one line up or down; the other codes go to the window's
      // own scroll handling together with the handle of the editor's bar.
      SendMessage(wnd, EM_LINESCROLL, 0, ScrollCode == scLineUp ? -1 : 1);
    } else {
      HWND bar = VScrollBar() && VScrollBar()->HandleAllocated() ? VScrollBar()->Handle() : nullptr;
      memo->CallDefWndProc(WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(ScrollCode), static_cast<WORD>(Position)),
                           reinterpret_cast<LPARAM>(bar));
    }
    // Read back from the window, because it may stop short of the requested position; the caller's
    // bar gets the real one.
    Position = GetScrollPos(wnd, SB_VERT);
  } else {
    HWND bar = HScrollBar() && HScrollBar()->HandleAllocated() ? HScrollBar()->Handle() : nullptr;
    memo->CallDefWndProc(WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(ScrollCode), static_cast<WORD>(Position)),
                         reinterpret_cast<LPARAM>(bar));
    Position = GetScrollPos(wnd, SB_HORZ);
  }
  // While the thumb is dragged, layout and painting are renewed only if the content really moved.
  if (ScrollCode == scTrack && Position != FLastScrollPos) {
    InnerLayoutChanged();
    memo->Invalidate();
  }
  FLastScrollPos = Position;
  SyncInnerScrollBars(false);
}

void TcxCustomMemo::ReadState(TReader* Reader) {
  TcxCustomTextEdit::ReadState(Reader);
  TStrings* lines = Lines();
  // After loading, the value is made from the lines that were read; with no lines the value stays
  // as it was.
  if (!lines || lines->Count() < 1) return;
  Variant value;
  ConvertDisplayToEditValue(Variant(CurrentDisplayText()), value, ShowsEditingState());
  SetEditValueField(value);
}

void TcxCustomMemo::CreateParams(TCreateParams& Params) {
  TcxCustomTextEdit::CreateParams(Params);
  TcxCustomMemoProperties* properties = ActiveMemoProperties();
  // The same rule as for the inner memo, so both windows redraw alike on a change of size.
  StripRedrawStyles(Params, properties->ScrollBars(), properties->WordWrap());
}

void TcxCustomMemo::WndProc(TMessage& Message) {
  // The inherited handling comes first, so the synchronization posted below works with the new
  // size or settings.
  TcxCustomTextEdit::WndProc(Message);
  switch (Message.Msg) {
    case WM_WINDOWPOSCHANGED:
    case WM_NCCALCSIZE:
    case CM_WININICHANGE: PostInnerScrollBarsSync(this); break;
    default: break;
  }
}

void TcxCustomMemo::Dispatch(TMessage& Message) {
  TcxCustomTextEdit::Dispatch(Message);
  switch (Message.Msg) {
    case WM_COMMAND: {
      // An edit control tells its parent about scrolling in the high word of WM_COMMAND; that is
      // how the bars learn of scrolling by keyboard.
      const WORD code = HIWORD(Message.WParam);
      if (code == EN_HSCROLL || code == EN_VSCROLL) SyncInnerScrollBars(false);
      break;
    }
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED: SyncInnerScrollBars(false); break;
    default: break;
  }
}

// ---- TcxMemo --------------------------------------------------------------------------------------------

TcxMemo::TcxMemo(TComponent* AOwner)
    : TcxCustomMemo(AOwner, TcxCustomEditClasses{TcxMemoProperties::StaticClass(), TcxCustomInnerMemo::StaticClass(),
                                                 EditDataBindingClassOf<TcxEditDataBinding>()}) {}

void TcxMemo::DeclareProperties(TPropTable& t) {
  using E = TcxMemo;
  // As the text editor: what every published editor publishes of its control.
  PublishEditorControl(t);
  t.Add("Lines", &E::Lines, &E::SetLines);
  t.Add("Properties", &E::Properties, &E::SetProperties);
  t.Add("Style", &E::Style, &E::SetStyle);
  t.Add("StyleDisabled", &E::StyleDisabled, &E::SetStyleDisabled);
  t.Add("StyleFocused", &E::StyleFocused, &E::SetStyleFocused);
  t.Add("StyleHot", &E::StyleHot, &E::SetStyleHot);
}

// ---- registration ---------------------------------------------------------------------------------------

void MemoUnitStartup() {
  // Later startups only raise the counter, so nothing is registered twice.
  if (gMemoUnitStarts++ > 0) return;
  RegisterClassesOf<TcxMemo>();
  EditPropertiesClassRegistry()->AddClass(TcxMemoProperties::StaticClass(),
                                          GetLocalizedResString(cxLibraryStrings::scxSEditRepositoryMemoItem));
  FilterEditsControllerInstance()->AddHelper(TcxMemoProperties::StaticClass(),
                                             FilterEditHelperClass<TcxFilterMemoHelper>());
}

void MemoUnitShutdown() {
  // The test for 0 keeps a shutdown without a startup from making the counter negative; after two
  // startups, only the second shutdown goes on to the removal.
  if (gMemoUnitStarts == 0 || --gMemoUnitStarts > 0) return;
  FilterEditsControllerInstance()->RemoveHelper(TcxMemoProperties::StaticClass(),
                                                FilterEditHelperClass<TcxFilterMemoHelper>());
}
