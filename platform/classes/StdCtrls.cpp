/*
 * Wraps the standard Win32 edit, button, list box and combo box windows, and paints labels and
 * group boxes itself. Settings live in fields that hold with or without a window: CreateParams
 * turns them into style bits, CreateWnd sends the rest as messages, and DestroyWnd reads back what
 * the operator changed, so a setter can call RecreateWnd to change a style and keep the state.
 * Actions of the operator come in as CN_COMMAND and leave WndProc as Click, Change or Select.
 * Flags such as FClicksDisabled and FSettingText mark changes made by code, so that their echo is
 * not taken for an action. List and combo box items are kept in FItems, and the window holds a
 * copy in the same order.
 */
#include "platform/classes/StdCtrls.h"

#include <algorithm>

#include "platform/classes/Forms.h"
#include "platform/classes/Utf8.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Clock.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Rects.h"

using namespace win;

namespace {

// A standard window class paints itself from its own BeginPaint: a control of one that has no
// children of ours to paint over it hands WM_PAINT straight to the class.
bool PaintByClass(TWinControl* Control, TMessage& Message) {
  // Callers that get true must hand the message to DefaultHandler and return. If one test fails,
  // for example because WParam is not zero or the control has children, the message goes on
  // through the normal WndProc chain.
  return Message.Msg == WM_PAINT && Message.WParam == 0 && Control->ControlCount() == 0 &&
         !Control->ControlState().Contains(csCustomPaint);
}

}  // namespace

// ---- TCustomLabel ---------------------------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  // csOpaque is where SetTransparent stores its value, as the absence of the flag. Setting it here
  // makes a new label opaque, in step with the default of false declared for Transparent.
  FControlStyle.Include(csOpaque);
  FControlStyle.Include(csReplicatable);
  FWidth = 65;
  FHeight = 17;
  // Set as a field, not through SetAutoSize, which would go on to AdjustBounds and measure the
  // text during construction.
  FAutoSize = true;
}

// The defaults stated here repeat what a new label holds, such as AutoSize being true in the
// constructor as well. Change both together.
void TCustomLabel::DeclareProperties(TPropTable& t) {
  stdctrls_detail::PublishControl(t);
  t.Add("Caption", &TCustomLabel::Caption, &TCustomLabel::SetCaption);
  t.Add("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment).SetDefault(taLeftJustify);
  t.Add("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
  t.Add("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout).SetDefault(tlTop);
  t.Add("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar).SetDefault(true);
  t.Add("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent).SetDefault(false);
  t.Add("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).SetDefault(false);
  // The getter is TControl's but the setter is the label's, so that turning AutoSize on through
  // the property also measures the text.
  t.Add("AutoSize", &TControl::AutoSize, &TCustomLabel::SetAutoSize).SetDefault(true);
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  Invalidate();
}

// Wrapping changes the measured size, so the bounds follow before the repaint. With AutoSize off,
// AdjustBounds returns at once and the repaint alone shows the change.
void TCustomLabel::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (Value == Transparent()) return;
  if (Value)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (Value == FShowAccelChar) return;
  FShowAccelChar = Value;
  // An & takes up room only when it is drawn as plain text, so the width can differ between the
  // two settings and has to be measured again.
  AdjustBounds();
  Invalidate();
}

// The label does not own its target. The free notification lets Notification clear the pointer
// when the target goes away, so the old target's must be withdrawn and the new one's asked for
// whenever the pointer changes.
void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (Value == FFocusControl) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Without this the accelerator handling in WndProc would call into a control that has been
  // destroyed.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::SetAutoSize(bool Value) {
  TGraphicControl::SetAutoSize(Value);
  AdjustBounds();
}

// AdjustBounds does nothing while csLoading is set, so the setters that ran during loading left
// the size alone. It is worked out here, once, after the inherited call.
void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::CMTextChanged(TMessage& Message) {
  TGraphicControl::CMTextChanged(Message);
  AdjustBounds();
}

void TCustomLabel::CMFontChanged(TMessage& Message) {
  TGraphicControl::CMFontChanged(Message);
  AdjustBounds();
}

void TCustomLabel::WndProc(TMessage& Message) {
  // The accelerator of a label focuses its FocusControl.
  if (Message.Msg == CM_DIALOGCHAR && FShowAccelChar && FFocusControl && Enabled()) {
    // A result of 1 marks the key as taken. If the text has another accelerator or the target
    // cannot take the focus, the message goes on to the inherited handling.
    if (IsAccel(static_cast<unsigned>(Message.WParam), GetText()) && FFocusControl->CanFocus()) {
      FFocusControl->SetFocus();
      Message.Result = 1;
      return;
    }
  }
  TGraphicControl::WndProc(Message);
}

// An optional hook, null to begin with. DoDrawText asks it for an enabled, transparent label whose
// font colour is still clWindowText. An answer of clDefault or clNone keeps the font's own colour.
TColor (*TCustomLabel::SurfaceTextColor)(TControl* Label) = nullptr;

// Draws the text, or with DT_CALCRECT among the flags only measures it and leaves the size in
// Rect. Paint uses it both ways, so that measuring and drawing share the same font and prefix
// rules.
void TCustomLabel::DoDrawText(RECT& Rect, UINT Flags) {
  String text = GetText();
  // Empty text, or a lone & that is taken as a prefix, would measure without a useful height. A
  // space gives it the height of one line. AdjustBounds follows the same rule.
  if ((Flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == "&"))) text += ' ';
  if (!FShowAccelChar) Flags |= DT_NOPREFIX;
  else if (KeyboardCueHidden(this, UISF_HIDEACCEL)) Flags |= DT_HIDEPREFIX;
  // The calls below draw on the device context directly, past the canvas. The font therefore has
  // to be assigned and then asked for with RequiredState before the first DrawText, or the text
  // would be measured and drawn in another font.
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  HDC dc = c->Handle();
  c->RequiredState(TCanvasState{csHandleValid, csFontValid});
  SetBkMode(dc, TRANSPARENT);
  // Disabled text is drawn twice for an engraved look: a light copy one pixel right and down, then
  // a dark copy over it at the true place. The two offsets cancel out, so Rect is not left shifted
  // for the caller.
  if (!Enabled()) {
    OffsetRect(&Rect, 1, 1);
    SetTextColor(dc, ColorToRGB(clBtnHighlight));
    DrawText(dc, text.c_str(), -1, &Rect, Flags);
    OffsetRect(&Rect, -1, -1);
    SetTextColor(dc, ColorToRGB(clBtnShadow));
    DrawText(dc, text.c_str(), -1, &Rect, Flags);
  } else {
    TColor colour = Font()->Color();
    if (colour == clWindowText && Transparent() && SurfaceTextColor) {
      const TColor surface = SurfaceTextColor(this);
      if (surface != clDefault && surface != clNone) colour = surface;
    }
    SetTextColor(dc, ColorToRGB(colour));
    DrawText(dc, text.c_str(), -1, &Rect, Flags);
  }
}

void TCustomLabel::Paint() {
  // Indexed by FAlignment, so the order must follow TAlignment: left, right, centre.
  static const UINT alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  TCanvas* c = Canvas();
  RECT r = ClientRect();
  if (!Transparent()) {
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  c->Brush()->SetStyle(bsClear);
  UINT flags = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | alignments[FAlignment];
  // DrawText aligns vertically for single lines only, so the height is measured on a copy and the
  // top moved by hand. In a label 50 high, text 20 high starts at 30 for tlBottom and at 15 for
  // centred. Text taller than the label gives a negative offset, and centred text is then cut at
  // both ends.
  if (FLayout != tlTop) {
    RECT calc = r;
    DoDrawText(calc, flags | DT_CALCRECT);
    int h = calc.bottom - calc.top;
    int offset = FLayout == tlBottom ? (r.bottom - r.top) - h : ((r.bottom - r.top) - h) / 2;
    r.top += offset;
  }
  DoDrawText(r, flags);
}

// Fits the label to its text by measuring on the screen's context. The setters that affect the
// size call it without checking, because it returns by itself while loading or with AutoSize off.
void TCustomLabel::AdjustBounds() {
  if (HasState(csLoading) || !FAutoSize) return;
  // Measuring needs a context: the screen's, when the label has no parent window yet.
  HDC dc = GetDC(nullptr);
  if (!dc) return;
  TCanvas measure;
  measure.SetHandle(dc);
  measure.Font()->Assign(Font());
  String text = GetText();
  if (text.empty() || (FShowAccelChar && text == "&")) text += ' ';
  RECT r = ClientRect();
  // Without wrapping the width must not limit the text, so the rectangle is made 32767 pixels wide
  // before measuring. With wrapping the present width stays, and the text grows downwards.
  if (!FWordWrap) r.right = r.left + 0x7FFF;
  UINT flags = DT_CALCRECT | DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | (FShowAccelChar ? 0 : DT_NOPREFIX);
  measure.RequiredState(TCanvasState{csHandleValid, csFontValid});
  DrawText(dc, text.c_str(), -1, &r, flags);
  // The canvas gives up the context before it is released. Otherwise it would still hold a handle
  // that has gone back to the system when it is destroyed.
  measure.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  int x = Left();
  int w = r.right - r.left;
  // A right-aligned label grows to the left, a centred one both ways.
  if (FAlignment == taRightJustify) x = Left() + Width() - w;
  // Left and Width still hold the old values here. At Left 100 and Width 65, a new width of 45
  // gives x = 120 when right-aligned, which keeps the right edge at 165, and x = 110 when centred.
  if (FAlignment == taCenter) x = Left() + (Width() - w) / 2;
  SetBounds(x, Top(), w, r.bottom - r.top);
}

// ---- TCustomEdit ------------------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  FWidth = 121;
  FHeight = 21;
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
}

void TCustomEdit::DeclareProperties(TPropTable& t) {
  stdctrls_detail::PublishWinControl(t);
  t.Add("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).SetDefault(true);
  t.Add("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle).SetDefault(bsSingle);
  t.Add("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).SetDefault(ecNormal);
  t.Add("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection).SetDefault(true);
  t.Add("ImeMode", &TCustomEdit::ImeMode, &TCustomEdit::SetImeMode).SetDefault(imDontCare);
  t.Add("ImeName", &TCustomEdit::ImeName, &TCustomEdit::SetImeName);
  t.Add("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).SetDefault(0);
  t.Add("OEMConvert", &TCustomEdit::OEMConvert, &TCustomEdit::SetOEMConvert).SetDefault(false);
  t.Add("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar).SetDefault(0);
  t.Add("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).SetDefault(false);
  t.Add("Text", &TCustomEdit::Text, &TCustomEdit::SetText);
  t.Add("OnChange", &TCustomEdit::OnChange);
}

void TCustomEdit::SetOEMConvert(bool Value) {
  if (Value == FOEMConvert) return;
  FOEMConvert = Value;
  RecreateWnd();
}

// Every field read here is a creation style. Most of their setters make the window again for that
// reason; the read-only state also has a message of its own, so SetReadOnly can change it in
// place.
void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "EDIT");
  if (FOEMConvert) Params.Style |= ES_OEMCONVERT;
  // Indexed by FCharCase, so the order must stay normal, upper, lower.
  static const DWORD cases[] = {0, ES_UPPERCASE, ES_LOWERCASE};
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL | cases[FCharCase];
  if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (FPasswordChar) Params.Style |= ES_PASSWORD;
  // With Ctl3D the border is the sunken client edge, an extended style; without it, a plain line.
  if (FBorderStyle == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

// Sends what does not fit into a style bit. A limit of 0 leaves the edit control at its own
// maximum. The modified flag goes in last, after the inherited creation, and restores what
// DestroyWnd saved.
void TCustomEdit::CreateWnd() {
  TWinControl::CreateWnd();
  SendMessage(FHandle, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
  // The cast keeps a character above 127 from being sign-extended into a huge WPARAM.
  if (FPasswordChar) SendMessage(FHandle, EM_SETPASSWORDCHAR, static_cast<unsigned char>(FPasswordChar), 0);
  SendMessage(FHandle, EM_SETMODIFY, FModified ? 1 : 0, 0);
}

// The flag has to be read while the window still exists. Modified() answers from the window here,
// and from the saved field once the window is gone.
void TCustomEdit::DestroyWnd() {
  FModified = Modified();
  TWinControl::DestroyWnd();
}

void TCustomEdit::SetMaxLength(int Value) {
  if (Value == FMaxLength) return;
  FMaxLength = std::max(0, Value);
  if (HandleAllocated()) SendMessage(FHandle, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
}

void TCustomEdit::SetPasswordChar(char Value) {
  if (Value == FPasswordChar) return;
  FPasswordChar = Value;
  // The window needs both ES_PASSWORD, set in CreateParams, and the character itself, sent in
  // CreateWnd. Making it again applies the two together, also when the character goes back to 0.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  if (HandleAllocated()) SendMessage(FHandle, EM_SETREADONLY, Value ? 1 : 0, 0);
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (Value == FCharCase) return;
  FCharCase = Value;
  // The window converts what it holds when its style asks for a case.
  if (FCharCase == ecUpperCase) SetText(AnsiUpperCase(GetText()));
  // The text is converted before the window is made again, so the new window starts out with the
  // converted text. Going back to ecNormal leaves the text as it is; the earlier case is not
  // remembered.
  if (FCharCase == ecLowerCase) SetText(AnsiLowerCase(GetText()));
  if (HandleAllocated()) RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (Value == FHideSelection) return;
  FHideSelection = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomEdit::SetBorderStyle(TFormBorderStyle Value) {
  if (Value == FBorderStyle) return;
  // An edit knows two borders: whatever is not bsNone counts as bsSingle.
  FBorderStyle = Value == bsNone ? bsNone : bsSingle;
  if (HandleAllocated()) RecreateWnd();
}

// While there is a window its flag is the true one, since typing sets it there. FModified counts
// only without a window, and SetModified follows the same split.
bool TCustomEdit::Modified() {
  if (HandleAllocated()) return SendMessage(FHandle, EM_GETMODIFY, 0, 0) != 0;
  return FModified;
}

void TCustomEdit::SetModified(bool Value) {
  if (HandleAllocated())
    SendMessage(FHandle, EM_SETMODIFY, Value ? 1 : 0, 0);
  else
    FModified = Value;
}

int TCustomEdit::SelStart() {
  DWORD start = 0, end = 0;
  // The positions are taken through the pointers because the packed return value of EM_GETSEL has
  // room for 16 bits each.
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(start);
}

// Start and end are the same, so this moves the caret and drops any selection.
void TCustomEdit::SetSelStart(int Value) { SendMessage(Handle(), EM_SETSEL, Value, Value); }

int TCustomEdit::SelLength() {
  DWORD start = 0, end = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end - start);
}

// Keeps the start and moves the end: with the selection starting at 3, a Value of 4 selects
// positions 3 to 7. The caret is then scrolled into view, which EM_SETSEL does not do by itself.
void TCustomEdit::SetSelLength(int Value) {
  DWORD start = 0, end = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  SendMessage(Handle(), EM_SETSEL, start, static_cast<LPARAM>(start) + Value);
  SendMessage(Handle(), EM_SCROLLCARET, 0, 0);
}

// The window counts characters while the string holds UTF-8 bytes, so the two ends have to be
// translated before cutting.
String TCustomEdit::SelText() {
  int start = SelStart(), length = SelLength();
  String text = GetText();
  // Character positions to byte offsets.
  std::size_t b = 0;
  int ch = 0;
  std::size_t from = text.size(), to = text.size();
  // Bytes of the form 10xxxxxx continue a character and are not counted. In "aéb" é takes two
  // bytes, so start 1 and length 1 give from = 1 and to = 3. The loop runs one step past the last
  // byte so that a selection reaching the end of the text finds its end too.
  for (; b <= text.size(); ++b) {
    if (b == text.size() || (static_cast<unsigned char>(text[b]) & 0xC0) != 0x80) {
      if (ch == start) from = b;
      if (ch == start + length) {
        to = b;
        break;
      }
      ++ch;
    }
  }
  // A start beyond the text leaves both offsets at the size and gives an empty string. The test
  // keeps the subtraction below from wrapping round.
  if (from > to) return "";
  return text.substr(from, to - from);
}

// Replaces the selection, or inserts at the caret when nothing is selected. The 0 means that the
// operator cannot undo the change.
void TCustomEdit::SetSelText(const String& Value) {
  SendMessage(Handle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

// 0 to -1 is the edit control's way of saying the whole text.
void TCustomEdit::SelectAll() { SendMessage(Handle(), EM_SETSEL, 0, -1); }
void TCustomEdit::ClearSelection() { SendMessage(Handle(), WM_CLEAR, 0, 0); }
void TCustomEdit::CopyToClipboard() { SendMessage(Handle(), WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { SendMessage(Handle(), WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { SendMessage(Handle(), WM_PASTE, 0, 0); }
void TCustomEdit::Undo() { SendMessage(Handle(), EM_UNDO, 0, 0); }
void TCustomEdit::Clear() { SetText(""); }

// The selection is made before the inherited call, so code that runs from it finds the text
// selected and may still place the caret elsewhere.
void TCustomEdit::DoEnter() {
  // Tabbing into an edit selects all of it; a click places the caret where it went.
  if (FAutoSelect && !(GetKeyState(VK_LBUTTON) < 0)) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::CMTextChanged(TMessage& Message) {
  TWinControl::CMTextChanged(Message);
  // Without a window no EN_CHANGE tells of the new text; a change by code is a change still.
  if (!HandleAllocated() && !HasState(csLoading)) Change();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::WndProc(TMessage& Message) {
  if (PaintByClass(this, Message)) {
    DefaultHandler(Message);
    return;
  }
  // The high word of WParam carries the notification code. EN_CHANGE ends here; other
  // notifications go on to the inherited WndProc.
  if (Message.Msg == CN_COMMAND && (Message.WParam >> 16) == EN_CHANGE) {
    // A change made while the window is being created is the stored text arriving.
    if (!FControlState.Contains(csCreating)) Change();
    return;
  }
  TWinControl::WndProc(Message);
}

// ---- TCustomMemo ------------------------------------------------------------------------------------

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(new TMemoStrings(this)) {
  FWidth = 185;
  FHeight = 89;
  // An edit selects its text on entry by default, a memo does not. DeclareProperties states the
  // same default again for the memo.
  SetAutoSelect(false);
  FControlStyle.Exclude(csFixedHeight);
}

// The strings object belongs to the memo. It works on the memo's text through FMemo, so there is
// no text to save before it is deleted.
TCustomMemo::~TCustomMemo() { delete FLines; }

void TCustomMemo::DeclareProperties(TPropTable& t) {
  // The table already holds the edit's entries at this point. Text is taken out because Lines
  // publishes the same contents.
  t.Remove("Text");
  t.Add("Alignment", &TCustomMemo::Alignment, &TCustomMemo::SetAlignment).SetDefault(taLeftJustify);
  t.Add("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines);
  t.Add("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars).SetDefault(ssNone);
  t.Add("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).SetDefault(true);
  t.Add("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs).SetDefault(false);
  t.Add("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).SetDefault(true);
  t.Redeclare("AutoSelect").SetDefault(false);
}

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // Both tables are indexed by an enum value, FScrollBars and FAlignment, and have to keep the
  // order of those enums.
  static const DWORD bars[] = {0, WS_HSCROLL, WS_VSCROLL, WS_HSCROLL | WS_VSCROLL};
  static const DWORD aligns[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
  Params.Style |= ES_MULTILINE | bars[FScrollBars] | aligns[FAlignment];
  // The inherited call has added ES_AUTOHSCROLL. In a multi-line edit that style lets lines run on
  // to the right instead of wrapping, so word wrap means taking it out again, after the inherited
  // call.
  if (FWordWrap) Params.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomMemo::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  if (HandleAllocated()) RecreateWnd();
}

// Gives a zero-based column and row. With the end of the selection at 125 in a row that starts at
// 120, x is 5. The first message goes through Handle() and the later ones use FHandle, so keep
// that order.
POINT TCustomMemo::CaretPos() {
  DWORD start = 0, end = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // The caret stands at the end of the selection the operator made last.
  auto line = static_cast<int>(SendMessage(FHandle, EM_LINEFROMCHAR, end, 0));
  auto first = static_cast<int>(SendMessage(FHandle, EM_LINEINDEX, line, 0));
  return POINT{static_cast<LONG>(static_cast<int>(end) - first), static_cast<LONG>(line)};
}

void TCustomMemo::SetCaretPos(POINT Value) {
  auto index = static_cast<int>(SendMessage(Handle(), EM_LINEINDEX, Value.y, 0));
  // EM_LINEINDEX answers -1 for a row past the last one. The end of the text then stands in for
  // the start of that row.
  if (index < 0) index = static_cast<int>(SendMessage(FHandle, WM_GETTEXTLENGTH, 0, 0));
  SendMessage(FHandle, EM_SETSEL, index + Value.x, index + Value.x);
}

void TCustomMemo::WndProc(TMessage& Message) {
  // The inherited call fills in what the edit asks for, and the unwanted parts are taken away
  // afterwards. Without DLGC_WANTTAB, Tab moves on to the next control; without DLGC_WANTALLKEYS,
  // Enter can reach the form's default button.
  if (Message.Msg == WM_GETDLGCODE) {
    TCustomEdit::WndProc(Message);
    if (!FWantTabs) Message.Result &= ~DLGC_WANTTAB;
    if (!FWantReturns) Message.Result &= ~DLGC_WANTALLKEYS;
    return;
  }
  TCustomEdit::WndProc(Message);
}

void TCustomMemo::KeyPress(TChar& Key) {
  TCustomEdit::KeyPress(Key);
  // A key of 0 is dropped, so no line break is typed. This comes after the inherited call, which
  // still sees the real key.
  if (Key == '\r' && !FWantReturns) Key = 0;
}

// A memo's text is CR LF separated lines; a final break does not start another line.
std::vector<String> TMemoStrings::Split() {
  // Reads and cuts up the whole text on each call, so a loop over Get does that work again for
  // every line. CR LF, a lone CR and a lone LF each end a line: "a\r\n\r\nb\r\n" gives "a", "" and
  // "b".
  String text = FMemo->GetText();
  std::vector<String> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t eol = text.find_first_of("\r\n", start);
    if (eol == String::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, eol - start));
    start = eol + ((text[eol] == '\r' && eol + 1 < text.size() && text[eol + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

// Writes all the lines back as the memo's new text. Breaks go between lines only, so a single line
// carries none and an empty list gives an empty text.
void TMemoStrings::Join(const std::vector<String>& Lines) {
  String text;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    if (i) text += "\r\n";
    text += Lines[i];
  }
  FMemo->SetText(text);
}

String TMemoStrings::Get(int Index) {
  auto lines = Split();
  // Reading out of range gives an empty string, while Put, Insert and Delete throw.
  if (Index < 0 || Index >= static_cast<int>(lines.size())) return "";
  return lines[static_cast<std::size_t>(Index)];
}

// The window counts rows on the screen. They match the lines of the text only when nothing wraps,
// and without a window there is nothing to ask. In both of those cases the callers fall back on
// the text itself.
bool TMemoStrings::LinesAreRows() { return FMemo->HandleAllocated() && !FMemo->WordWrap(); }

// Must agree with Split. "a\r\nb\r\n" shows three rows, the last one empty, and counts as 2. An
// empty text shows one empty row and counts as 0.
int TMemoStrings::GetCount() {
  if (!LinesAreRows()) return static_cast<int>(Split().size());
  // An empty last row is the end of the text after a final break (or of an empty text).
  auto rows = static_cast<int>(SendMessage(FMemo->FHandle, EM_GETLINECOUNT, 0, 0));
  auto lastStart = SendMessage(FMemo->FHandle, EM_LINEINDEX, static_cast<WPARAM>(rows - 1), 0);
  return SendMessage(FMemo->FHandle, EM_LINELENGTH, static_cast<WPARAM>(lastStart), 0) == 0 ? rows - 1 : rows;
}

int TMemoStrings::Add(const String& S) {
  if (!LinesAreRows()) return TStrings::Add(S);
  // Appended in place, without reading and writing back the whole text, so that a log keeps its
  // pace however long it grows.
  HWND h = FMemo->FHandle;
  auto rows = static_cast<int>(SendMessage(h, EM_GETLINECOUNT, 0, 0));
  auto lastStart = SendMessage(h, EM_LINEINDEX, static_cast<WPARAM>(rows - 1), 0);
  auto lastLength = SendMessage(h, EM_LINELENGTH, static_cast<WPARAM>(lastStart), 0);
  // An empty last row is filled, otherwise a new one is started. After "a" the string goes in at
  // position 1 with a break before it; after "a\r\n" it goes in at position 3 without one. The
  // index is 1 both times.
  const int index = lastLength == 0 ? rows - 1 : rows;
  const String line = lastLength == 0 ? S : "\r\n" + S;
  const auto at = static_cast<WPARAM>(lastStart + lastLength);
  // An empty selection at the end of the text makes EM_REPLACESEL append instead of overwrite. It
  // also moves the caret there, so a selection the operator had is gone.
  SendMessage(h, EM_SETSEL, at, static_cast<LPARAM>(at));
  SendMessage(h, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(line.c_str()));
  SendMessage(h, EM_SCROLLCARET, 0, 0);
  return index;
}

void TMemoStrings::Put(int Index, const String& S) {
  auto lines = Split();
  if (Index < 0 || Index >= static_cast<int>(lines.size())) throw EStringListError(Format(SListIndexError, {Index}));
  lines[static_cast<std::size_t>(Index)] = S;
  Join(lines);
}

void TMemoStrings::Insert(int Index, const String& S) {
  auto lines = Split();
  // Here an Index equal to the count is valid and appends, unlike in Put and Delete.
  if (Index < 0 || Index > static_cast<int>(lines.size())) throw EStringListError(Format(SListIndexError, {Index}));
  lines.insert(lines.begin() + Index, S);
  Join(lines);
  // New lines are seen: the view follows to the end of what was added.
  if (FMemo->HandleAllocated()) SendMessage(FMemo->FHandle, EM_SCROLLCARET, 0, 0);
}

void TMemoStrings::Delete(int Index) {
  auto lines = Split();
  if (Index < 0 || Index >= static_cast<int>(lines.size())) throw EStringListError(Format(SListIndexError, {Index}));
  lines.erase(lines.begin() + Index);
  Join(lines);
}

void TMemoStrings::Clear() { FMemo->SetText(""); }

String TMemoStrings::Text() { return FMemo->GetText(); }
void TMemoStrings::SetText(const String& Value) {
  // Any line break form becomes the window's CR LF.
  std::vector<String> lines;
  std::size_t start = 0;
  // A break at the very end brings start to the size of the string, where nothing more is added.
  // "a\nb\r" gives two lines and is stored as "a\r\nb".
  while (start <= Value.size()) {
    std::size_t eol = Value.find_first_of("\r\n", start);
    if (eol == String::npos) {
      if (start < Value.size()) lines.push_back(Value.substr(start));
      break;
    }
    lines.push_back(Value.substr(start, eol - start));
    start = eol + ((Value[eol] == '\r' && eol + 1 < Value.size() && Value[eol + 1] == '\n') ? 2 : 1);
  }
  Join(lines);
}

// Stops painting while a batch of changes runs. What changed in the meantime was not drawn, so
// turning painting on again needs the Refresh.
void TMemoStrings::SetUpdateState(bool Updating) {
  if (!FMemo->HandleAllocated()) return;
  SendMessage(FMemo->FHandle, WM_SETREDRAW, Updating ? 0 : 1, 0);
  if (!Updating) FMemo->Refresh();
}

// ---- buttons ------------------------------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {}

void TButtonControl::DeclareProperties(TPropTable& t) {
  stdctrls_detail::PublishWinControl(t);
  t.Add("WordWrap", &TButtonControl::WordWrap, &TButtonControl::SetWordWrap).SetDefault(false);
}

void TButtonControl::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TButtonControl::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "BUTTON");
  if (FWordWrap) Params.Style |= BS_MULTILINE;
}

void TButtonControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Pressed, the button takes the focus first; the click the focus may bring (a radio
      // button checks itself on focus) is no click of the operator's.
      if (!HasState(csDesigning) && HandleAllocated() && GetFocus() != FHandle) {
        // While the flag is set, the CN_COMMAND case below drops the notification that the change
        // of focus may send.
        FClicksDisabled = true;
        win::SetFocus(FHandle);
        FClicksDisabled = false;
        // The focus may have been refused or sent elsewhere by code that ran during the change.
        // The press is then dropped, so the button does not act without the focus.
        if (GetFocus() != FHandle) return;
      }
      break;
    case CN_COMMAND:
      if (FClicksDisabled) return;
      break;
    default:
      break;
  }
  TWinControl::WndProc(Message);
}

std::unique_ptr<TControlActionLink> TButtonControl::CreateActionLink() {
  return std::make_unique<TButtonActionLink>(this);
}

// With CheckDefaults set, a button that is already checked keeps its mark; otherwise it takes the
// action's. The flag is up during SetChecked, so that taking over a state does not count as a
// click and run the action.
void TButtonControl::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
  TWinControl::ActionChange(Sender, CheckDefaults);
  if (auto* a = dynamic_cast<TCustomAction*>(Sender)) {
    if (!CheckDefaults || !GetChecked()) {
      FClicksDisabled = true;
      SetChecked(a->Checked());
      FClicksDisabled = false;
    }
  }
}

void TButtonActionLink::AssignClient(TObject* AClient) {
  TWinControlActionLink::AssignClient(AClient);
  FButton = dynamic_cast<TButtonControl*>(AClient);
}

// The link holds while button and action agree. Once the button has been changed on its own, it no
// longer follows the action.
bool TButtonActionLink::IsCheckedLinked() {
  auto* a = CustomAction();
  return TWinControlActionLink::IsCheckedLinked() && FButton && a && FButton->GetChecked() == a->Checked();
}

// IsCheckedLinked compares with the value the action holds at this moment, so the button follows
// only if the action still has its old value when it calls here.
void TButtonActionLink::SetChecked(bool Value) {
  if (!IsCheckedLinked() || !FButton) return;
  FButton->FClicksDisabled = true;
  FButton->SetChecked(Value);
  FButton->FClicksDisabled = false;
}

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
  // csClickEvents is left out because clicks come from BN_CLICKED in WndProc. With it, the generic
  // mouse handling would make a second click of the same press.
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  FWidth = 75;
  FHeight = 25;
  FTabStop = true;
}

void TButton::DeclareProperties(TPropTable& t) {
  t.Add("Cancel", &TButton::Cancel, &TButton::SetCancel).SetDefault(false);
  t.Add("Caption", &TButton::Caption, &TButton::SetCaption);
  t.Add("Default", &TButton::Default, &TButton::SetDefault).SetDefault(false);
  t.Add("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).SetDefault(0);
}

// FDefault is the setting, FActive says whether Enter presses this button right now. While a
// TButton of the form has the focus, only the setting changes, and the next CM_FOCUSCHANGED brings
// FActive into line.
void TButton::SetDefault(bool Value) {
  if (Value == FDefault) return;
  FDefault = Value;
  if (!HandleAllocated()) return;
  // The focused button stays the one Enter presses; otherwise the default one is.
  TCustomForm* form = ::GetParentForm(this);
  TWinControl* focused = form ? form->ActiveControl() : nullptr;
  if (!dynamic_cast<TButton*>(focused)) {
    FActive = Value;
    SetButtonStyle(Value);
  }
}

void TButton::CreateWnd() {
  TButtonControl::CreateWnd();
  // CreateParams has just chosen the style from FDefault, so FActive has to start from the same
  // value. Later changes of focus move both together.
  FActive = FDefault;
}

void TButton::SetButtonStyle(bool ADefault) {
  if (!HandleAllocated()) return;
  const DWORD style = ADefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  // The low four bits of the style hold the kind of button. They are compared first, so that a
  // button that already looks right is not redrawn; the last 1 asks for the redraw.
  if ((static_cast<DWORD>(GetWindowLong(FHandle, GWL_STYLE)) & 0x0F) != style) SendMessage(FHandle, BM_SETSTYLE, style, 1);
}

void TButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  Params.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

// The form gets its result before the inherited Click, so a handler that runs from there can still
// change or clear it.
void TButton::Click() {
  // A button with a modal result closes its form with that result.
  if (FModalResult != mrNone)
    if (TCustomForm* form = ::GetParentForm(this)) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TButton::WndProc(TMessage& Message) {
  if (PaintByClass(this, Message)) {
    DefaultHandler(Message);
    return;
  }
  switch (Message.Msg) {
    case CN_COMMAND:
      if ((Message.WParam >> 16) == BN_CLICKED) Click();
      return;
    case CM_FOCUSCHANGED: {
      // A focused button is the one Enter presses; with the focus elsewhere, the default one.
      auto* sender = reinterpret_cast<TControl*>(Message.LParam);
      // LParam names the control that has the focus now. If it is another TButton, even the
      // default button becomes inactive; if it is no TButton, or null, the default button is
      // active again.
      FActive = dynamic_cast<TButton*>(sender) ? sender == this : FDefault;
      SetButtonStyle(FActive);
      break;
    }
    case CM_DIALOGKEY: {
      // Enter reaches the active button and Esc the cancel button while their form is active.
      WORD key = Message.CharCode();
      // A disabled or hidden button passes the key on instead of swallowing it. A result of 1
      // tells the sender that the key has been used.
      if (((key == VK_RETURN && FActive) || (key == VK_ESCAPE && FCancel)) && Enabled() && Showing()) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    }
    default:
      break;
  }
  TButtonControl::WndProc(Message);
}

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  FWidth = 97;
  FHeight = 17;
  FTabStop = true;
}

void TCustomCheckBox::DeclareProperties(TPropTable& t) {
  t.Add("Alignment", &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment).SetDefault(taRightJustify);
  t.Add("AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed).SetDefault(false);
  t.Add("Caption", &TCustomCheckBox::Caption, &TCustomCheckBox::SetCaption);
  t.Add("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetCheckedValue).SetDefault(false);
  t.Add("State", &TCustomCheckBox::State, &TCustomCheckBox::SetState).SetDefault(cbUnchecked);
}

void TCustomCheckBox::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomCheckBox::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  // BS_3STATE, not an automatic style: the window reports the click but leaves its mark alone.
  // Toggle picks the next state and SetState shows it, so FState and the window do not drift
  // apart.
  Params.Style |= BS_3STATE;
  if (FAlignment == taLeftJustify) Params.Style |= BS_LEFTTEXT;
}

void TCustomCheckBox::CreateWnd() {
  TButtonControl::CreateWnd();
  // The enum value is sent as it is, so the order of TCheckBoxState must match what BM_SETCHECK
  // expects: 0 unchecked, 1 checked, 2 grayed.
  SendMessage(FHandle, BM_SETCHECK, static_cast<WPARAM>(FState), 0);
}

// Clicks of the operator end here too, by way of Toggle, so Click is raised in this one place. The
// field and the window are updated first, which lets a handler read the new state. Setting the
// same state again raises nothing.
void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (Value == FState) return;
  FState = Value;
  if (HandleAllocated()) SendMessage(FHandle, BM_SETCHECK, static_cast<WPARAM>(FState), 0);
  // A change by code is a click too, as the stored state arriving is not.
  if (!FClicksDisabled && !HasState(csLoading)) Click();
}

// With AllowGrayed the cycle is unchecked, grayed, checked and back. Without it a box that code
// has made grayed still goes on to checked.
void TCustomCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::WndProc(TMessage& Message) {
  if (PaintByClass(this, Message)) {
    DefaultHandler(Message);
    return;
  }
  if (Message.Msg == CN_COMMAND) {
    if ((Message.WParam >> 16) == BN_CLICKED) Toggle();
    return;
  }
  TButtonControl::WndProc(Message);
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  FWidth = 113;
  FHeight = 17;
}

void TRadioButton::DeclareProperties(TPropTable& t) {
  t.Add("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment).SetDefault(taRightJustify);
  t.Add("Caption", &TRadioButton::Caption, &TRadioButton::SetCaption);
  t.Add("Checked", &TRadioButton::Checked, &TRadioButton::SetCheckedValue).SetDefault(false);
}

void TRadioButton::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TRadioButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  // BS_RADIOBUTTON does not check itself on a click. SetChecked does it, and clears the other
  // buttons as well.
  Params.Style |= BS_RADIOBUTTON;
  if (FAlignment == taLeftJustify) Params.Style |= BS_LEFTTEXT;
}

void TRadioButton::CreateWnd() {
  TButtonControl::CreateWnd();
  SendMessage(FHandle, BM_SETCHECK, FChecked ? 1 : 0, 0);
}

// The order matters: the field is set first, then the siblings are cleared, then Click is raised,
// so a handler finds exactly this button checked among them. A call with false returns before the
// loop, which keeps the calls to the siblings from clicking or going any deeper.
void TRadioButton::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  // Tab stops at the checked button of a group and passes over the others.
  SetTabStop(Value);
  if (HandleAllocated()) SendMessage(FHandle, BM_SETCHECK, Value ? 1 : 0, 0);
  if (!Value) return;
  // Checking one radio button unchecks the others of its parent, each without a click of its own.
  if (FParent)
    for (int i = 0; i < FParent->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TRadioButton*>(FParent->Controls(i)); other && other != this)
        other->SetChecked(false);
  if (!FClicksDisabled && !HasState(csLoading)) Click();
}

void TRadioButton::WndProc(TMessage& Message) {
  if (PaintByClass(this, Message)) {
    DefaultHandler(Message);
    return;
  }
  if (Message.Msg == CN_COMMAND) {
    if (FClicksDisabled) return;
    // SetChecked ignores a value it already has, so clicking a button that is checked raises no
    // Click.
    if ((Message.WParam >> 16) == BN_CLICKED) SetChecked(true);
    else if ((Message.WParam >> 16) == BN_DOUBLECLICKED) DblClick();
    return;
  }
  TButtonControl::WndProc(Message);
}

// ---- TCustomGroupBox ----------------------------------------------------------------------------------

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                csReplicatable, csParentBackground};
  FWidth = 185;
  FHeight = 105;
}

// Keeps the children below the caption and inside the frame. With a text height of 13 the top
// moves by 15 under Ctl3D and by 14 without, the other sides by 2 or 1. Without a window there is
// no context to measure on, and 13 is used.
void TCustomGroupBox::AdjustClientRect(RECT& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  int h = 13;
  if (HandleAllocated()) h = c->TextHeight("0");
  Rect.top += h;
  InflateRect(&Rect, -1, -1);
  if (Ctl3D()) InflateRect(&Rect, -1, -1);
}

void TCustomGroupBox::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  int h = c->TextHeight("0");
  // The frame starts at half the height of the caption, so that its top line runs behind the
  // middle of the text.
  RECT r{0, h / 2 - 1, Width(), Height()};
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  // The etched line is two frames: a light one, shifted one pixel right and down, then a dark one
  // over it. FrameRect uses the brush, so the colour has to be set before each.
  if (Ctl3D()) {
    r.left += 1;
    r.top += 1;
    c->Brush()->SetColor(clBtnHighlight);
    c->FrameRect(r);
    OffsetRect(&r, -1, -1);
    c->Brush()->SetColor(clBtnShadow);
  } else {
    c->Brush()->SetColor(clWindowFrame);
  }
  c->FrameRect(r);
  String text = GetText();
  if (!text.empty()) {
    // The caption starts 8 pixels in and is measured first. It is then drawn on an opaque
    // background in the box's colour, which breaks the frame line behind it, so it has to come
    // after the frame.
    RECT t{8, 0, 0, h};
    HDC dc = c->Handle();
    c->RequiredState(TCanvasState{csHandleValid, csFontValid});
    DrawText(dc, text.c_str(), -1, &t, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    c->Brush()->SetColor(Color());
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, ColorToRGB(Color()));
    SetTextColor(dc, ColorToRGB(Enabled() ? Font()->Color() : clGrayText));
    DrawText(dc, text.c_str(), -1, &t, DT_LEFT | DT_SINGLELINE | (KeyboardCueHidden(this, UISF_HIDEACCEL) ? DT_HIDEPREFIX : 0));
  }
}

void TCustomGroupBox::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  Invalidate();
  Realign();
}

// ---- list and combo box items --------------------------------------------------------------------

void TListControlStrings::Check(int Index, bool AllowEnd) const {
  // AllowEnd lets an Index equal to the count through, as an insertion needs; reading and deleting
  // do not allow it.
  int count = static_cast<int>(FItems.size());
  if (Index < 0 || Index > count || (!AllowEnd && Index == count))
    throw EStringListError(Format(SListIndexError, {Index}));
}

String TListControlStrings::Get(int Index) {
  Check(Index, false);
  return FItems[static_cast<std::size_t>(Index)].first;
}

TObject* TListControlStrings::GetObject(int Index) {
  Check(Index, false);
  return FItems[static_cast<std::size_t>(Index)].second;
}

void TListControlStrings::PutObject(int Index, TObject* AObject) {
  Check(Index, false);
  FItems[static_cast<std::size_t>(Index)].second = AObject;
}

void TListControlStrings::Put(int Index, const String& S) {
  Check(Index, false);
  // The object must be fetched before Delete removes the entry. The item is taken out and put in
  // again, so in a sorted list it may end up at another index.
  TObject* obj = FItems[static_cast<std::size_t>(Index)].second;
  Delete(Index);
  InsertObject(Index, S, obj);
}

void TListControlStrings::Insert(int Index, const String& S) { InsertObject(Index, S, nullptr); }

void TListControlStrings::InsertObject(int Index, const String& S, TObject* AObject) {
  Check(Index, true);
  // A sorted list places the item itself, as the window's sorted style does.
  if (FSorted) {
    auto it = std::upper_bound(FItems.begin(), FItems.end(), S,
                               [](const String& s, const auto& item) { return AnsiCompareText(s, item.first) < 0; });
    // The caller's Index is replaced. upper_bound puts an equal string after those already there,
    // and case does not count: "b" goes into "a", "B", "c" at index 2.
    Index = static_cast<int>(it - FItems.begin());
  }
  // The window is told the final index and inserts exactly there without sorting, so that an index
  // means the same item in FItems and in the window.
  FItems.insert(FItems.begin() + Index, {S, AObject});
  if (Live())
    SendMessage(FControl->Handle(), Msg(LB_INSERTSTRING, CB_INSERTSTRING), static_cast<WPARAM>(Index),
                reinterpret_cast<LPARAM>(S.c_str()));
}

void TListControlStrings::Delete(int Index) {
  Check(Index, false);
  FItems.erase(FItems.begin() + Index);
  if (Live()) SendMessage(FControl->Handle(), Msg(LB_DELETESTRING, CB_DELETESTRING), static_cast<WPARAM>(Index), 0);
}

void TListControlStrings::Clear() {
  FItems.clear();
  if (Live()) SendMessage(FControl->Handle(), Msg(LB_RESETCONTENT, CB_RESETCONTENT), 0, 0);
}

// Sorts what is there, keeping equal strings in their old order, and fills the window again.
// Turning it off leaves the items where they are and only stops the placing of new ones.
void TListControlStrings::SetSorted(bool Value) {
  FSorted = Value;
  if (!Value) return;
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const auto& a, const auto& b) { return AnsiCompareText(a.first, b.first) < 0; });
  Push();
}

// Fills the window from FItems. Clearing it also drops the window's selection, which is why
// TCustomListBox::CreateWnd calls this before it selects anything.
void TListControlStrings::Push() {
  if (!Live()) return;
  HWND h = FControl->Handle();
  SendMessage(h, Msg(LB_RESETCONTENT, CB_RESETCONTENT), 0, 0);
  for (std::size_t i = 0; i < FItems.size(); ++i)
    SendMessage(h, Msg(LB_INSERTSTRING, CB_INSERTSTRING), i, reinterpret_cast<LPARAM>(FItems[i].first.c_str()));
}

// ---- TCustomListBox ----------------------------------------------------------------------------------

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(new TListControlStrings(this, false)), FCanvas(new TControlCanvas) {
  static_cast<TControlCanvas*>(FCanvas)->SetControl(this);
  // The list's own notifications click and double-click it; the generic mouse handling must not
  // do it a second time.
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csOpaque};
  FWidth = 121;
  FHeight = 97;
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
}

TCustomListBox::~TCustomListBox() {
  delete FCanvas;
  delete FItems;
}

int TCustomListBox::DoFindData(const String& Data) { return OnDataFind ? OnDataFind(this, Data) : -1; }

// Finds an item while the operator types. Keys less than 500 ms apart build up FFilter, so b and
// then a looks for "ba"; after a longer pause the filter starts anew. Control characters other
// than backspace are left alone.
void TCustomListBox::KeyPress(TChar& Key) {
  TWinControl::KeyPress(Key);
  if (!FAutoComplete || Key == 0 || (Key < 0x20 && Key != VK_BACK)) return;
  const DWORD now = GetTickCount();
  if (now - FLastTime >= 500) FFilter.clear();
  FLastTime = now;
  if (Key == VK_BACK) {
    // The last whole character goes.
    std::size_t n = FFilter.size();
    while (n > 0 && (static_cast<unsigned char>(FFilter[n - 1]) & 0xC0) == 0x80) --n;
    // The loop has stepped back over the continuation bytes, so n - 1 is where the last character
    // begins. For é, two bytes, n goes from 2 to 1 and the filter becomes empty.
    FFilter.resize(n > 0 ? n - 1 : 0);
  } else {
    Utf8Append(FFilter, Key);
  }
  // The window of a virtual list has no strings to search, so OnDataFind is asked. Otherwise
  // LB_FINDSTRING looks from the top for an item that begins with the filter.
  const bool isVirtual = FStyle == lbVirtual || FStyle == lbVirtualOwnerDraw;
  int found = -1;
  if (!FFilter.empty()) {
    if (isVirtual) found = DoFindData(FFilter);
    else if (HandleAllocated())
      found = static_cast<int>(SendMessage(FHandle, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(FFilter.c_str())));
  }
  // The upper limit guards against an index from OnDataFind that lies beyond the list.
  if (found >= 0 && found < Count()) {
    if (FMultiSelect) {
      for (int i = 0; i < Count(); ++i) SetSelected(i, i == found);
    }
    SetItemIndex(found);
    // Selecting by message sends no LBN_SELCHANGE, so the click has to be raised here.
    Click();
  }
  // The list's own search must not run on the same key.
  if (Key != VK_RETURN && Key != VK_BACK && Key != VK_ESCAPE) Key = 0;
}

void TCustomListBox::DeclareProperties(TPropTable& t) {
  stdctrls_detail::PublishWinControl(t);
  t.Add("AutoComplete", &TCustomListBox::AutoComplete, &TCustomListBox::SetAutoComplete).SetDefault(true);
  t.Add("BorderStyle", &TCustomListBox::BorderStyle, &TCustomListBox::SetBorderStyle).SetDefault(bsSingle);
  t.Add("ExtendedSelect", &TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect).SetDefault(true);
  t.Add("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight);
  t.Add("Items", &TCustomListBox::Items, &TCustomListBox::SetItems);
  t.Add("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect).SetDefault(false);
  t.Add("ScrollWidth", &TCustomListBox::ScrollWidth, &TCustomListBox::SetScrollWidth).SetDefault(0);
  t.Add("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted).SetDefault(false);
  t.Add("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle).SetDefault(lbStandard);
  t.Add("OnDrawItem", &TCustomListBox::OnDrawItem);
  t.Add("OnMeasureItem", &TCustomListBox::OnMeasureItem);
}

void TCustomListBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "LISTBOX");
  // Indexed by FStyle, so the order must follow TListBoxStyle. The last two entries are the
  // virtual styles, which hold a count but no data.
  static const DWORD styles[] = {0, LBS_OWNERDRAWFIXED, LBS_OWNERDRAWVARIABLE, LBS_OWNERDRAWFIXED | LBS_NODATA,
                                 LBS_OWNERDRAWFIXED | LBS_NODATA};
  Params.Style |= WS_HSCROLL | WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | styles[FStyle];
  if (FMultiSelect) Params.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// The order counts: the contents come first, since a selection or top index means nothing in an
// empty list. The top index comes last because selecting an item may scroll the list.
void TCustomListBox::CreateWnd() {
  TWinControl::CreateWnd();
  if (FStyle == lbVirtual || FStyle == lbVirtualOwnerDraw)
    SendMessage(FHandle, LB_SETCOUNT, static_cast<WPARAM>(FCount), 0);
  else
    FItems->Push();
  if (FStyle != lbStandard) SendMessage(FHandle, LB_SETITEMHEIGHT, 0, FItemHeight);
  SendMessage(FHandle, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(FScrollWidth), 0);
  if (FMultiSelect) {
    for (std::size_t i = 0; i < FSelected.size(); ++i)
      if (FSelected[i]) SendMessage(FHandle, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
  } else {
    SendMessage(FHandle, LB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
  }
  SendMessage(FHandle, LB_SETTOPINDEX, static_cast<WPARAM>(FTopIndex), 0);
}

void TCustomListBox::DestroyWnd() {
  // What the operator chose survives the window being made again.
  FItemIndex = ItemIndex();
  // These getters answer from the window while it exists, so they must run before the inherited
  // call. CreateWnd puts the values back.
  FTopIndex = TopIndex();
  FSelected.assign(static_cast<std::size_t>(Count()), false);
  if (FMultiSelect)
    for (int i = 0; i < Count(); ++i) FSelected[static_cast<std::size_t>(i)] = Selected(i);
  TWinControl::DestroyWnd();
}

int TCustomListBox::Count() {
  return FStyle == lbVirtual || FStyle == lbVirtualOwnerDraw ? FCount : FItems->Count();
}

void TCustomListBox::SetCount(int Value) {
  // The count is kept in every style but used by the virtual ones; elsewhere Count() goes by
  // FItems.
  FCount = std::max(0, Value);
  if (HandleAllocated() && (FStyle == lbVirtual || FStyle == lbVirtualOwnerDraw))
    SendMessage(FHandle, LB_SETCOUNT, static_cast<WPARAM>(FCount), 0);
}

// With MultiSelect this is the item that has the caret, which need not be selected.
int TCustomListBox::ItemIndex() {
  if (!HandleAllocated()) return FItemIndex;
  if (FMultiSelect) return static_cast<int>(SendMessage(FHandle, LB_GETCARETINDEX, 0, 0));
  return static_cast<int>(SendMessage(FHandle, LB_GETCURSEL, 0, 0));
}

void TCustomListBox::SetItemIndex(int Value) {
  // An index out of range is not an error here; it means no selection. Selected and SetSelected
  // throw instead.
  if (Value < -1 || Value >= Count()) Value = -1;
  FItemIndex = Value;
  if (!HandleAllocated()) return;
  if (FMultiSelect)
    SendMessage(FHandle, LB_SETCARETINDEX, static_cast<WPARAM>(Value), 0);
  else
    SendMessage(FHandle, LB_SETCURSEL, static_cast<WPARAM>(Value), 0);
}

bool TCustomListBox::Selected(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError(Format(SListIndexError, {Index}));
  if (!HandleAllocated())
    return FMultiSelect ? (static_cast<std::size_t>(Index) < FSelected.size() && FSelected[static_cast<std::size_t>(Index)])
                        : Index == FItemIndex;
  // LB_GETSEL answers -1 on failure, so the test is for greater than 0 and not for nonzero.
  return SendMessage(FHandle, LB_GETSEL, static_cast<WPARAM>(Index), 0) > 0;
}

void TCustomListBox::SetSelected(int Index, bool Value) {
  if (Index < 0 || Index >= Count()) throw EListError(Format(SListIndexError, {Index}));
  // With single selection, deselecting has an effect only on the item that is selected now; for
  // another index nothing changes.
  if (!FMultiSelect) {
    if (Value) SetItemIndex(Index);
    else if (ItemIndex() == Index) SetItemIndex(-1);
    return;
  }
  // FSelected may be shorter than the list when items were added after it was sized, so it grows
  // before it is written to.
  if (FSelected.size() < static_cast<std::size_t>(Count())) FSelected.resize(static_cast<std::size_t>(Count()), false);
  FSelected[static_cast<std::size_t>(Index)] = Value;
  if (HandleAllocated()) SendMessage(FHandle, LB_SETSEL, Value ? TRUE : FALSE, Index);
}

int TCustomListBox::SelCount() {
  // -1 says that counting does not apply to a single selection list.
  if (!FMultiSelect) return -1;
  if (HandleAllocated()) return static_cast<int>(SendMessage(FHandle, LB_GETSELCOUNT, 0, 0));
  return static_cast<int>(std::count(FSelected.begin(), FSelected.end(), true));
}

int TCustomListBox::TopIndex() {
  return HandleAllocated() ? static_cast<int>(SendMessage(FHandle, LB_GETTOPINDEX, 0, 0)) : FTopIndex;
}

void TCustomListBox::SetTopIndex(int Value) {
  FTopIndex = std::max(0, Value);
  if (HandleAllocated()) SendMessage(FHandle, LB_SETTOPINDEX, static_cast<WPARAM>(FTopIndex), 0);
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomListBox::SetItemHeight(int Value) {
  if (Value <= 0 || Value == FItemHeight) return;
  FItemHeight = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomListBox::SetMultiSelect(bool Value) {
  if (Value == FMultiSelect) return;
  FMultiSelect = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomListBox::SetExtendedSelect(bool Value) {
  if (Value == FExtendedSelect) return;
  FExtendedSelect = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomListBox::SetScrollWidth(int Value) {
  FScrollWidth = std::max(0, Value);
  if (HandleAllocated()) SendMessage(FHandle, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(FScrollWidth), 0);
}

void TCustomListBox::SetSorted(bool Value) {
  if (Value == FSorted) return;
  FSorted = Value;
  FItems->SetSorted(Value);
}

void TCustomListBox::SetBorderStyle(TFormBorderStyle Value) {
  Value = Value == bsNone ? bsNone : bsSingle;
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

// Looks through the rows from the first visible one. With three rows of 16 from the top, a point
// at y = 60 lies below them: the answer is -1 when Existing is true and otherwise 3, the place
// after the last item.
int TCustomListBox::ItemAtPos(POINT Pos, bool Existing) {
  RECT client = ClientRect();
  if (Pos.x < client.left || Pos.x >= client.right || Pos.y < client.top) return -1;
  for (int i = TopIndex(); i < Count(); ++i) {
    RECT r = ItemRect(i);
    if (r.top >= client.bottom) break;
    if (Pos.y >= r.top && Pos.y < r.bottom) return i;
  }
  if (Pos.y >= client.bottom) return -1;
  return Existing ? -1 : Count();
}

RECT TCustomListBox::ItemRect(int Index) {
  RECT r{0, 0, 0, 0};
  if (Index < 0 || Index > Count()) return r;
  if (HandleAllocated() && Index < Count()) {
    SendMessage(FHandle, LB_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // One past the last item: the place the next one would take.
  int h = HandleAllocated() ? static_cast<int>(SendMessage(FHandle, LB_GETITEMHEIGHT, 0, 0)) : FItemHeight;
  // Counted from the first visible row: with TopIndex 2 and a height of 16, index 5 starts at 48.
  int top = (Index - TopIndex()) * h;
  return RECT{0, top, ClientWidth(), top + h};
}

// A handler in OnDrawItem takes over the drawing completely, background included. WndProc has
// already given the canvas its context, font and colours, so calls to FCanvas work only from
// there.
void TCustomListBox::DrawItem(int Index, RECT Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  FCanvas->FillRect(Rect);
  if (Index >= 0 && Index < FItems->Count()) FCanvas->TextOut(Rect.left + 2, Rect.top, FItems->Strings(Index));
}

void TCustomListBox::MeasureItem(int Index, int& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomListBox::WndProc(TMessage& Message) {
  if (PaintByClass(this, Message)) {
    DefaultHandler(Message);
    return;
  }
  switch (Message.Msg) {
    case CN_COMMAND:
      if ((Message.WParam >> 16) == LBN_SELCHANGE) {
        // Stored before the click, so the field is up to date when handlers run.
        FItemIndex = ItemIndex();
        Click();
      } else if ((Message.WParam >> 16) == LBN_DBLCLK) {
        DblClick();
      }
      return;
    case CN_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      TOwnerDrawState state;
      if (dis->itemState & ODS_SELECTED) state.Include(odSelected);
      if (dis->itemState & ODS_FOCUS) state.Include(odFocused);
      if (dis->itemState & ODS_DISABLED) state.Include(odDisabled);
      // The context is lent for this one message. The canvas has to let go of it on each way out,
      // and for that reason the catch block clears the handle before it throws on.
      FCanvas->SetHandle(dis->hDC);
      FCanvas->Font()->Assign(Font());
      FCanvas->Brush()->Assign(FBrush);
      if (state.Contains(odSelected)) {
        FCanvas->Brush()->SetColor(clHighlight);
        FCanvas->Font()->SetColor(clHighlightText);
      }
      try {
        // An item of -1 stands for an empty list that has the focus. There is nothing to draw, so
        // the row is only cleared and may still get its focus rectangle.
        if (static_cast<int>(dis->itemID) >= 0) DrawItem(static_cast<int>(dis->itemID), dis->rcItem, state);
        else FCanvas->FillRect(dis->rcItem);
        if (state.Contains(odFocused) && !(dis->itemState & ODS_NOFOCUSRECT)) DrawFocusRect(dis->hDC, &dis->rcItem);
      } catch (...) {
        FCanvas->SetHandle(nullptr);
        throw;
      }
      FCanvas->SetHandle(nullptr);
      Message.Result = 1;
      return;
    }
    case CN_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
      int h = FItemHeight;
      // The fixed styles use ItemHeight for all rows, so OnMeasureItem is asked for the variable
      // style alone. The height is kept at 1 or more whatever the handler returns.
      if (FStyle == lbOwnerDrawVariable) MeasureItem(static_cast<int>(mis->itemID), h);
      mis->itemHeight = static_cast<UINT>(std::max(1, h));
      Message.Result = 1;
      return;
    }
    default:
      break;
  }
  TWinControl::WndProc(Message);
}

// ---- TCustomComboBox ---------------------------------------------------------------------------------

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(new TListControlStrings(this, true)) {
  FControlStyle = TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks, csFixedHeight};
  FWidth = 145;
  FHeight = 21;
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
}

TCustomComboBox::~TCustomComboBox() {
  // The window outlives this part of the object: its edit part must not call back into it.
  ReleaseEditPart();
  delete FItems;
}

// Gives the edit part its own window procedure back and cuts its link to this object. Both
// DestroyWnd and the destructor come here; the second call finds no handle and does nothing.
void TCustomComboBox::ReleaseEditPart() {
  if (FEditHandle && IsWindow(FEditHandle)) {
    SetWindowLongPtr(FEditHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FEditDefProc));
    SetWindowLongPtr(FEditHandle, GWLP_USERDATA, 0);
  }
  FEditHandle = nullptr;
  FEditDefProc = nullptr;
}

void TCustomComboBox::DeclareProperties(TPropTable& t) {
  stdctrls_detail::PublishWinControl(t);
  t.Add("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount).SetDefault(8);
  t.Add("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight);
  t.Add("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex).SetDefault(-1);
  t.Add("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems);
  t.Add("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength).SetDefault(0);
  t.Add("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted).SetDefault(false);
  t.Add("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle).SetDefault(csDropDown);
  t.Add("Text", &TCustomComboBox::Text, &TCustomComboBox::SetText);
  t.Add("OnChange", &TCustomComboBox::OnChange);
  t.Add("OnCloseUp", &TCustomComboBox::OnCloseUp);
  t.Add("OnDrawItem", &TCustomComboBox::OnDrawItem);
  t.Add("OnDropDown", &TCustomComboBox::OnDropDown);
  t.Add("OnMeasureItem", &TCustomComboBox::OnMeasureItem);
  t.Add("OnSelect", &TCustomComboBox::OnSelect);
}

void TCustomComboBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "COMBOBOX");
  // Indexed by FStyle, so the order must follow TComboBoxStyle. The owner-drawn styles are
  // drop-down lists without an edit part.
  static const DWORD styles[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                 CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
  Params.Style |= WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL | styles[FStyle];
}

void TCustomComboBox::CreateWnd() {
  // The stored text goes back in after the items, which a drop-down list shows instead.
  String text = FText;
  // Filling the window can raise CBN_EDITCHANGE, which would reset FItemIndex and report a change.
  // The flag holds that back, and Done clears it even when creation throws.
  FSettingText = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{FSettingText};
  TWinControl::CreateWnd();
  // Characters typed into the edit part are the combo box's key presses.
  if (HWND edit = FindWindowEx(FHandle, nullptr, "Edit", nullptr)) {
    FEditHandle = edit;
    FEditDefProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(edit, GWLP_WNDPROC));
    // The link to this object and the old procedure must be in place before the new procedure is
    // set, because EditWndProc needs both from its first message on.
    SetWindowLongPtr(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TCustomComboBox::EditWndProc));
  }
  FItems->Push();
  SendMessage(FHandle, CB_SETMINVISIBLE, static_cast<WPARAM>(std::max(1, FDropDownCount)), 0);
  if (FMaxLength) SendMessage(FHandle, CB_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
  // Comes after Push, since an item can be chosen only once it is in the window.
  SendMessage(FHandle, CB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
  if (FStyle == csDropDown || FStyle == csSimple) {
    // A chosen item brings its own text, so the stored text returns only when none is chosen and
    // there is an edit part to hold it.
    if (FItemIndex < 0 && !text.empty()) SetWindowText(FHandle, text.c_str());
  }
}

// The text is read while the window still has it, and the edit part is released before the
// inherited call destroys it.
void TCustomComboBox::DestroyWnd() {
  FText = GetText();
  ReleaseEditPart();
  TWinControl::DestroyWnd();
}

LRESULT TCustomComboBox::EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* combo = reinterpret_cast<TCustomComboBox*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (!combo || !combo->FEditDefProc) return DefWindowProc(hwnd, msg, wParam, lParam);
  // Taken before DoKeyPress, which may run code that makes the window again and so clears
  // FEditDefProc.
  WNDPROC next = combo->FEditDefProc;
  if (msg == WM_CHAR) {
    TMessage m{msg, wParam, lParam, 0};
    // True means the key was consumed, so the edit part does not see it. Otherwise the character
    // may have been replaced, and the new one is passed on.
    if (combo->DoKeyPress(m)) return 0;
    wParam = m.WParam;
  }
  return CallWindowProc(next, hwnd, msg, wParam, lParam);
}

// The window is not asked, so code that changes the choice must keep FItemIndex right, as
// SetItemIndex and the notifications in WndProc do.
int TCustomComboBox::ItemIndex() { return FItemIndex; }

void TCustomComboBox::SetItemIndex(int Value) {
  // While loading, the items may not be there yet, so the index is stored without a range check.
  // CreateWnd sends it to the window.
  if (HasState(csLoading)) {
    FItemIndex = Value;
    return;
  }
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  // Setting the text below may come back as CBN_EDITCHANGE. Without the flag that would reset the
  // index just set to -1 and report a change.
  FSettingText = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{FSettingText};
  if (HandleAllocated()) SendMessage(FHandle, CB_SETCURSEL, static_cast<WPARAM>(Value), 0);
  // The edit part shows the chosen item, or nothing.
  SetTextValue(Value >= 0 ? FItems->Strings(Value) : String());
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomComboBox::SetDropDownCount(int Value) {
  FDropDownCount = Value;
  if (HandleAllocated()) SendMessage(FHandle, CB_SETMINVISIBLE, static_cast<WPARAM>(std::max(1, Value)), 0);
}

void TCustomComboBox::SetItemHeight(int Value) {
  if (Value <= 0 || Value == FItemHeight) return;
  FItemHeight = Value;
  if (HandleAllocated()) SendMessage(FHandle, CB_SETITEMHEIGHT, 0, Value);
}

void TCustomComboBox::SetSorted(bool Value) {
  if (Value == FSorted) return;
  FSorted = Value;
  FItems->SetSorted(Value);
}

void TCustomComboBox::SetMaxLength(int Value) {
  FMaxLength = std::max(0, Value);
  if (HandleAllocated()) SendMessage(FHandle, CB_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
}

void TCustomComboBox::Clear() {
  FItems->Clear();
  // Also empties the edit part, which clearing the items alone does not.
  SetItemIndex(-1);
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

// A handler in OnSelect takes the place of OnChange: picking an item raises one or the other, not
// both.
void TCustomComboBox::Select() {
  if (OnSelect)
    OnSelect(this);
  else
    Change();
}

void TCustomComboBox::WndProc(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    switch (Message.WParam >> 16) {
      case CBN_SELCHANGE: {
        auto sel = static_cast<int>(SendMessage(FHandle, CB_GETCURSEL, 0, 0));
        // An answer out of range, such as -1, leaves the last choice in place.
        if (sel >= 0 && sel < FItems->Count()) FItemIndex = sel;
        if (FItemIndex >= 0) {
          // The notification arrives before the window has updated its edit part, so the text is
          // set here for handlers to read. The flag keeps that from being taken for typing.
          FSettingText = true;
          SetTextValue(FItems->Strings(FItemIndex));
          FSettingText = false;
        }
        Click();
        Select();
        break;
      }
      case CBN_EDITCHANGE:
        if (FSettingText) break;
        // Typed text is no longer a chosen item. The index is reset before Change, so that a
        // handler sees both as they now are.
        FItemIndex = -1;
        Change();
        break;
      case CBN_DROPDOWN:
        if (OnDropDown) OnDropDown(this);
        break;
      case CBN_CLOSEUP:
        if (OnCloseUp) OnCloseUp(this);
        break;
      default: break;
    }
    return;
  }
  TWinControl::WndProc(Message);
}

namespace {

// Form descriptions name these classes; the reader finds them here.
const bool kStdCtrlsRegistered = [] {
  // The constant exists so that this call runs during static initialisation. A new control class
  // that form descriptions should name has to be added to the list.
  RegisterClassesOf<TLabel, TEdit, TMemo, TButton, TCheckBox, TRadioButton, TListBox, TComboBox, TGroupBox>();
  return true;
}();

}  // namespace
