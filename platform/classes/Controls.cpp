/*
 * Implements what controls have in common: message handling, bounds with constraints and anchors,
 * text, inherited colour and font, mouse capture, dragging, action links and painting. A message
 * given to Perform goes through WindowProc to WndProc, which looks after hovering and drags, and
 * then to Dispatch, which picks a handler or falls back to DefaultHandler. Many setters store a
 * value and then Perform a CM_ message, so that the reaction sits in a handler. The captured
 * control, the hovered control and the running drag are globals, which ForgetControl clears when a
 * control dies. Event handlers may free a control or end a drag, so several paths check for that
 * before they go on.
 */
#include "platform/classes/Controls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/classes/ControlsInternal.h"
#include "platform/classes/Forms.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ImageList.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"

using namespace win;

namespace {

struct CursorName {
  TCursor Value;
  const char* Name;
};
// Both lookup functions below search this table from the front, so one new entry serves both
// directions.
constexpr CursorName kCursorNames[] = {
    {crDefault, "crDefault"},     {crArrow, "crArrow"},       {crCross, "crCross"},
    {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"},
    {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},     {crUpArrow, "crUpArrow"},
    {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},         {crNoDrop, "crNoDrop"},
    {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},     {crMultiDrag, "crMultiDrag"},
    {crSQLWait, "crSQLWait"},     {crNo, "crNo"},             {crAppStart, "crAppStart"},
    {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"},
    {crNone, "crNone"},           {crSize, "crSize"}};

}  // namespace

namespace controls_detail {

// These globals point to controls without owning them. The destructor of a control has to call
// ForgetControl, or the next mouse message could reach a freed object.
TControl* g_CaptureControl = nullptr;
TControl* g_MouseControl = nullptr;
DragState g_Drag;

void DefaultHandleException(TObject*) {
  try {
    // A bare throw raises the exception now being handled again, so this function may be called
    // only from inside a catch block; elsewhere it would end the program through std::terminate.
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "unknown exception\n");
  }
}

// May run more than once for the same control, as for a TGraphicControl, whose destructor calls it
// before TControl's does. The second call finds the globals already cleared.
void ForgetControl(TControl* Control) {
  if (g_CaptureControl == Control) g_CaptureControl = nullptr;
  if (g_MouseControl == Control) g_MouseControl = nullptr;
  if (g_Drag.control == Control) {
    // The drag ends with its control, not accepted anywhere.
    if (g_Drag.images) g_Drag.images->EndDrag();
    // An object made by BeginDrag is deleted here; one supplied by an OnStartDrag handler stays
    // with whoever made it.
    if (g_Drag.ownsObject) delete g_Drag.object;
    g_Drag = DragState{};
  }
  // When only the target dies the drag goes on: the next DragMoveTo looks for a new target and
  // sends no leave to the old one.
  if (g_Drag.target == Control) g_Drag.target = nullptr;
  if (Application) Application->ControlDestroying(Control);
}

void SetMouseControl(TControl* Control) {
  if (g_MouseControl == Control) return;
  TControl* old = g_MouseControl;
  g_MouseControl = Control;
  // LParam names the control that was left. The handlers pass the message up through the parents,
  // and this value tells them which control is to change its hover state. The global already holds
  // the new control, so a nested call for that control returns at once.
  if (old) old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(old));
  // A leave handler may have destroyed the new control; it is still the mouse control then only
  // when it survived.
  if (g_MouseControl == Control && Control) Control->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(Control));
}

}  // namespace controls_detail

using namespace controls_detail;

// Returns false and leaves Ident alone when the number has no name in the table.
bool CursorToIdent(std::int64_t Cursor, String& Ident) {
  for (const CursorName& c : kCursorNames)
    if (c.Value == Cursor) {
      Ident = c.Name;
      return true;
    }
  return false;
}

// Case does not matter here, so crhandpoint finds crHandPoint. On failure Cursor keeps its value.
bool IdentToCursor(const String& Ident, std::int64_t& Cursor) {
  for (const CursorName& c : kCursorNames)
    if (SameText(Ident, c.Name)) {
      Cursor = c.Value;
      return true;
    }
  return false;
}

TShiftState KeysToShiftState(WPARAM Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  // The MK_ flags in the message have no bit for Alt, so it is read from the key state, where a
  // negative result means the key is down.
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  // Bit 29 of a key message's LParam is set while Alt is held, so Alt comes from the message
  // itself, while Shift and Ctrl come from the key state.
  if (KeyData & 0x20000000) s.Include(ssAlt);
  return s;
}

TShiftState KeyboardStateToShiftState(const BYTE* KeyboardState) {
  TShiftState s;
  // The high bit of an entry means the key is down. The low bit is the toggle state and must not
  // be tested here.
  auto down = [KeyboardState](int Vk) { return (KeyboardState[Vk] & 0x80) != 0; };
  if (down(VK_SHIFT)) s.Include(ssShift);
  if (down(VK_CONTROL)) s.Include(ssCtrl);
  if (down(VK_MENU)) s.Include(ssAlt);
  if (down(VK_LBUTTON)) s.Include(ssLeft);
  if (down(VK_RBUTTON)) s.Include(ssRight);
  if (down(VK_MBUTTON)) s.Include(ssMiddle);
  return s;
}

TShiftState GetShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  if (GetKeyState(VK_LBUTTON) < 0) s.Include(ssLeft);
  if (GetKeyState(VK_RBUTTON) < 0) s.Include(ssRight);
  if (GetKeyState(VK_MBUTTON) < 0) s.Include(ssMiddle);
  return s;
}


// Wheel messages lie inside the mouse range but carry screen coordinates, not client ones, so they
// are left out and go straight to Dispatch.
bool IsMouseMessage(UINT Msg) { return Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST && Msg != WM_MOUSEWHEEL && Msg != WM_MOUSEHWHEEL; }

// ---- TSizeConstraints ------------------------------------------------------------------------------

void TSizeConstraints::DeclareProperties(TPropTable& t) {
  // Zero stands for no limit, which is why DoConstraints tests each bound for being greater than
  // 0.
  t.Add("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).SetDefault(0);
  t.Add("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).SetDefault(0);
  t.Add("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).SetDefault(0);
  t.Add("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).SetDefault(0);
}

void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TSizeConstraints*>(Source)) {
    // The fields are copied directly and not through the setters, so the pairs are not adjusted
    // halfway through and Change fires once instead of up to four times.
    FMinHeight = s->FMinHeight;
    FMaxHeight = s->FMaxHeight;
    FMinWidth = s->FMinWidth;
    FMaxWidth = s->FMaxWidth;
    Change();
    return;
  }
  TPersistent::Assign(Source);
}

TPersistent* TSizeConstraints::GetOwner() { return FControl; }

// A maximum below the minimum pulls the minimum down with it, and the other way round, so the
// pair never contradicts itself.
void TSizeConstraints::SetMaxHeight(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FMaxHeight) return;
  FMaxHeight = Value;
  // With a minimum of 100, a maximum of 60 lowers the minimum to 60. A maximum of 0 lifts the
  // limit and leaves the minimum alone.
  if (Value > 0 && Value < FMinHeight) FMinHeight = Value;
  Change();
}
void TSizeConstraints::SetMaxWidth(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FMaxWidth) return;
  FMaxWidth = Value;
  if (Value > 0 && Value < FMinWidth) FMinWidth = Value;
  Change();
}
void TSizeConstraints::SetMinHeight(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FMinHeight) return;
  FMinHeight = Value;
  // With a maximum of 80, a minimum of 120 raises the maximum to 120. A maximum of 0 is no limit
  // and stays 0.
  if (FMaxHeight > 0 && Value > FMaxHeight) FMaxHeight = Value;
  Change();
}
void TSizeConstraints::SetMinWidth(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FMinWidth) return;
  FMinWidth = Value;
  if (FMaxWidth > 0 && Value > FMaxWidth) FMaxWidth = Value;
  Change();
}
void TSizeConstraints::Change() {
  if (OnChange) OnChange(this);
}

// ---- TControl --------------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  // Perform calls this member and not WndProc, so a replacement put here sees those messages
  // first.
  WindowProc = [this](TMessage& m) { WndProc(m); };
  FFont = new TFont();
  // Hooked up only after the font is constructed, because FontChanged clears FParentFont and sends
  // a message.
  FFont->OnChange = [this](TObject* s) { FontChanged(s); };
}

// RemoveControl runs while the font and the TComponent part still exist; the TComponent destructor
// then sees to links, children and owner.
TControl::~TControl() {
  ForgetControl(this);
  if (FParent) FParent->RemoveControl(this);
  delete FFont;
}

void TControl::DeclareProperties(TPropTable& t) {
  t.Add("Left", &TControl::Left, &TControl::SetLeft);
  t.Add("Top", &TControl::Top, &TControl::SetTop);
  t.Add("Width", &TControl::Width, &TControl::SetWidth);
  t.Add("Height", &TControl::Height, &TControl::SetHeight);
  t.Add("Cursor", &TControl::Cursor, &TControl::SetCursor).SetDefault(crDefault).Idents(CursorToIdent, IdentToCursor);
  t.Add("Hint", &TControl::Hint, &TControl::SetHint);
  t.Add("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext).SetDefault(0);
}

// Calls the procedure directly and not through the message queue, so it also works for controls
// without a window, and the result is ready on return.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  WindowProc(m);
  return m.Result;
}

// Mouse messages update the hover, button and drag state before Dispatch sees them. A move or
// release that belongs to a drag of this control ends here and does not reach the mouse events.
void TControl::WndProc(TMessage& Message) {
  if (IsMouseMessage(Message.Msg)) {
    if (Application) Application->HintMouseMessage(this, Message);
    // While the left button is held on this control, its moves do not change the hovered control.
    if (Message.Msg == WM_MOUSEMOVE && !FControlState.Contains(csLButtonDown)) SetMouseControl(this);
    if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) {
      // With automatic dragging the press starts a pending drag instead of a MouseDown, and
      // csClicked is not set. BeginDrag(false) waits for the mouse to move far enough.
      if (FDragMode == dmAutomatic && FDragKind == dkDrag) {
        BeginDrag(false);
        FControlState.Include(csLButtonDown);
        return;
      }
      FControlState.Include(csLButtonDown);
    } else if (Message.Msg == WM_LBUTTONUP) {
      FControlState.Exclude(csLButtonDown);
    }
    if (g_Drag.control == this && (Message.Msg == WM_MOUSEMOVE || Message.Msg == WM_LBUTTONUP)) {
      // The message holds client coordinates, while the drag compares and stores screen
      // coordinates.
      POINT p = ClientToScreen(POINT{Message.XPos(), Message.YPos()});
      if (Message.Msg == WM_MOUSEMOVE) {
        DragMoveTo(p);
      } else {
        // The release ends the drag and must not count as a click as well.
        FControlState.Exclude(csClicked);
        DragFinish(true);
      }
      return;
    }
  }
  Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMMouseButton(Message, mbLeft, true, false); return;
    // A style without csDoubleClicks turns the second press into an ordinary one, so fast clicking
    // gives a MouseDown each time and no DblClick.
    case WM_LBUTTONDBLCLK: WMMouseButton(Message, mbLeft, true, FControlStyle.Contains(csDoubleClicks)); return;
    case WM_LBUTTONUP: WMMouseButton(Message, mbLeft, false, false); return;
    case WM_RBUTTONDOWN: WMMouseButton(Message, mbRight, true, false); return;
    case WM_RBUTTONDBLCLK: WMMouseButton(Message, mbRight, true, FControlStyle.Contains(csDoubleClicks)); return;
    case WM_RBUTTONUP: WMMouseButton(Message, mbRight, false, false); return;
    case WM_MBUTTONDOWN: WMMouseButton(Message, mbMiddle, true, false); return;
    case WM_MBUTTONDBLCLK: WMMouseButton(Message, mbMiddle, true, FControlStyle.Contains(csDoubleClicks)); return;
    case WM_MBUTTONUP: WMMouseButton(Message, mbMiddle, false, false); return;
    case WM_MOUSEMOVE: WMMouseMove(Message); return;
    case WM_MOUSEWHEEL: WMMouseWheel(Message); return;
    case WM_CONTEXTMENU: WMContextMenu(Message); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); return;
    case CM_TEXTCHANGED: CMTextChanged(Message); return;
    case CM_FONTCHANGED: CMFontChanged(Message); return;
    case CM_COLORCHANGED: CMColorChanged(Message); return;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); return;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); return;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(Message); return;
    case CM_MOUSEENTER: CMMouseEnter(Message); return;
    case CM_MOUSELEAVE: CMMouseLeave(Message); return;
    case CM_HITTEST: CMHitTest(Message); return;
    case CM_SYSCOLORCHANGE: CMSysColorChange(Message); return;
    // Both messages share one handler, which looks at Msg again to decide whether the default
    // handling is due.
    case WM_CANCELMODE:
    case CM_CANCELMODE: WMCancelMode(Message); return;
    default: DefaultHandler(Message); return;
  }
}

// Answers the text messages from FText. GetText and SetText work through these messages, so a
// derived class can keep its text elsewhere by handling them itself.
void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXTLENGTH: Message.Result = static_cast<LRESULT>(FText.size()); return;
    case WM_GETTEXT: {
      auto* buf = reinterpret_cast<char*>(Message.LParam);
      auto size = static_cast<std::size_t>(Message.WParam);
      if (!buf || size == 0) return;
      // The buffer size counts the terminating zero: with a size of 5 and the text Button, Butt is
      // copied and 4 is returned.
      std::size_t n = std::min(size - 1, FText.size());
      FText.copy(buf, n);
      buf[n] = '\0';
      Message.Result = static_cast<LRESULT>(n);
      return;
    }
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<const char*>(Message.LParam);
      FText = text ? text : "";
      Message.Result = 1;
      return;
    }
    default: return;
  }
}

// The walk starts at the new parent and climbs, so indirect loops are caught too: if A contains B,
// moving A into B throws. This happens before the old parent is left, so a refused move changes
// nothing.
void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  for (TWinControl* p = AParent; p; p = p->FParent)
    if (p == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    // Needs FParent, so it comes after the insertion; it records the bounds relative to the new
    // parent.
    UpdateAnchorRules();
  }
}

TComponent* TControl::GetParentComponent() { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  // A null value or a component that is not a TWinControl is ignored, and the present parent
  // stays.
  if (auto* p = dynamic_cast<TWinControl*>(Value)) SetParent(p);
}

// The parent is set before the properties are read. csReadingState is cleared on both ways out, so
// a failed read does not leave the control marked.
void TControl::ReadState(TReader* Reader) {
  FControlState.Include(csReadingState);
  try {
    if (auto* p = ObjectCast<TWinControl>(Reader->Parent())) SetParent(p);
    TComponent::ReadState(Reader);
  } catch (...) {
    FControlState.Exclude(csReadingState);
    throw;
  }
  FControlState.Exclude(csReadingState);
  // Inherited settings are fetched only now, when the properties have been read. The ParentColor,
  // ParentFont and ParentShowHint setters send nothing while csReading is set, so this makes up
  // for them.
  if (FParent) {
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED, 0, 0);
    if (FParentFont) Perform(CM_PARENTFONTCHANGED, 0, 0);
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
  }
}

void TControl::Loaded() {
  // The base call clears csLoading and has to come first, so that the work after it runs on a
  // loaded control.
  TComponent::Loaded();
  UpdateAnchorRules();
}

// The first call, made with the old name still in place, notes whether the caption equals it; the
// second copies the new name. A control named and captioned Button1 becomes OkButton in both when
// it is renamed, while one captioned Save keeps its text. Loading and designing switch this off.
void TControl::SetReference(bool Enable) {
  TComponent::SetReference(Enable);
  if (!Enable) {
    auto* owner = ObjectCast<TControl>(Owner());
    FCaptionFollowsName = FControlStyle.Contains(csSetCaption) && !HasState(csLoading) && !HasState(csDesigning) &&
                          !(owner && owner->HasState(csLoading)) && GetText() == Name();
  } else if (FCaptionFollowsName) {
    FCaptionFollowsName = false;
    SetText(Name());
  }
}

// SetPopupMenu and SetAction register for this message. Without it FPopupMenu and the action link
// would point to a freed object.
void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
  if (Operation == opRemove && FActionLink && AComponent == FActionLink->Action()) FActionLink.reset();
}

// The object is made on first request, even from a const control, hence the const_cast. Code that
// merely reads the limits should use SizeLimits, which allocates nothing for the control.
TSizeConstraints* TControl::Constraints() const {
  if (!FConstraints) {
    auto* self = const_cast<TControl*>(this);
    FConstraints = std::make_unique<TSizeConstraints>(self);
    FConstraints->OnChange = [self](TObject* s) { self->ConstraintsChanged(s); };
  }
  return FConstraints.get();
}

const TSizeConstraints& TControl::SizeLimits() const {
  // One shared object serves the controls that have no constraints of their own; being const, it
  // cannot pick up limits.
  static const TSizeConstraints none(nullptr);
  return FConstraints ? *FConstraints : none;
}

// The event works on local copies, so it can change the limits for this one resize without storing
// them. The minimum is applied after the maximum and wins a conflict: with a maximum of 50 and a
// minimum of 80, a width of 60 becomes 50 and then 80.
void TControl::DoConstraints(int& NewWidth, int& NewHeight) {
  const TSizeConstraints& limits = SizeLimits();
  int minW = limits.MinWidth(), minH = limits.MinHeight();
  int maxW = limits.MaxWidth(), maxH = limits.MaxHeight();
  ConstrainedResize(minW, minH, maxW, maxH);
  if (maxW > 0 && NewWidth > maxW) NewWidth = maxW;
  if (minW > 0 && NewWidth < minW) NewWidth = minW;
  if (maxH > 0 && NewHeight > maxH) NewHeight = maxH;
  if (minH > 0 && NewHeight < minH) NewHeight = minH;
}

void TControl::ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight) {
  if (OnConstrainedResize) OnConstrainedResize(this, MinWidth, MinHeight, MaxWidth, MaxHeight);
}

bool TControl::CanResize(int& NewWidth, int& NewHeight) {
  bool resize = true;
  if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, resize);
  return resize;
}

bool TControl::CanAutoSize(int&, int&) { return false; }

// Takes over bounds as they are: no constraints, no alignment, no repaint and no event, unlike
// SetBounds.
void TControl::UpdateBoundsRect(const RECT& R) {
  FLeft = R.left;
  FTop = R.top;
  FWidth = R.right - R.left;
  FHeight = R.bottom - R.top;
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (AWidth < 0) AWidth = 0;
  if (AHeight < 0) AHeight = 0;
  // The order gives the constraints the last word: CanResize may alter or refuse the size,
  // automatic sizing may then replace it, and DoConstraints clamps the outcome. While loading, the
  // three steps are skipped and the size is taken as given.
  if (!HasState(csLoading)) {
    if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) {
      AWidth = FWidth;
      AHeight = FHeight;
    }
    if (FAutoSize) CanAutoSize(AWidth, AHeight);
    DoConstraints(AWidth, AHeight);
  }
  // Compared only after the adjustments, so a request that was refused or clamped back to the
  // present bounds causes no repaint and no event.
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  bool sized = AWidth != FWidth || AHeight != FHeight;
  // Invalidate marks the present bounds, so it is called before and after the change: once for the
  // place left and once for the new one.
  Invalidate();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // With FAnchorMove set, the recorded anchor base is left as it was.
  if (!FAnchorMove) UpdateAnchorRules();
  Invalidate();
  RequestAlign();
  // Runs last, when the bounds are final and the alignment has been requested. A mere move does
  // not raise it.
  if (sized && !HasState(csLoading)) Resize();
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// Stores the parent's client size together with the control's own position and size. While the
// parent is aligning, nothing is recorded, so bounds set during that time do not become the new
// base.
void TControl::UpdateAnchorRules() {
  if (!FParent || FParent->FControlState.Contains(csAligning)) return;
  RECT r = FParent->ClientRect();
  FOriginalParentSize = POINT{r.right, r.bottom};
  FAnchorRules = POINT{FLeft, FTop};
  FAnchorSize = POINT{FWidth, FHeight};
}

// The csAligning test keeps a bounds change made during the parent's alignment from starting
// another one. A control with alNone matters only to a parent that sizes itself to its contents.
void TControl::RequestAlign() {
  if (FParent && !FParent->FControlState.Contains(csAligning) && (FAlign != alNone || FParent->FAutoSize))
    FParent->AlignControl(this);
}

void TControl::DoAutoSize() {}

void TControl::AdjustSize() {
  // Setting the present bounds again looks idle, but it sends them through automatic sizing and
  // the constraints, which may change them.
  if (!HasState(csLoading)) SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::ConstraintsChanged(TObject*) { AdjustSize(); }

RECT TControl::ClientRect() { return RECT{0, 0, FWidth, FHeight}; }

void TControl::SetClientSize(int W, int H) {
  RECT c = ClientRect();
  // Keeps the difference between outer and client size: with a width of 200 and a client width of
  // 196, asking for 300 gives 200 - 196 + 300 = 304.
  SetBounds(FLeft, FTop, FWidth - c.right + W, FHeight - c.bottom + H);
}
void TControl::SetClientWidth(int Value) { SetClientSize(Value, ClientHeight()); }
void TControl::SetClientHeight(int Value) { SetClientSize(ClientWidth(), Value); }

// Adds up offsets through the parents: a control at (10, 5) whose parent's origin is (100, 50)
// gets (110, 55). Without a parent, its own position counts as the origin.
POINT TControl::ClientOrigin() {
  if (!FParent) return POINT{FLeft, FTop};
  POINT p = FParent->ClientOrigin();
  return POINT{p.x + FLeft, p.y + FTop};
}

POINT TControl::ClientToScreen(POINT P) {
  POINT o = ClientOrigin();
  return POINT{P.x + o.x, P.y + o.y};
}

POINT TControl::ScreenToClient(POINT P) {
  POINT o = ClientOrigin();
  return POINT{P.x - o.x, P.y - o.y};
}

// Climbs from this control and adds each position until AParent is reached. Null stands for the
// direct parent. If the climb runs out before AParent is found, it throws instead of returning a
// wrong point.
POINT TControl::ClientToParent(POINT P, TWinControl* AParent) {
  if (!AParent) AParent = FParent;
  if (!AParent) throw EInvalidOperation(Format("Control '%s' has no parent window", Name().c_str()));
  TControl* c = this;
  while (c && c != AParent) {
    P.x += c->FLeft;
    P.y += c->FTop;
    c = c->FParent;
  }
  if (!c) throw EInvalidOperation(Format("'%s' is not a parent of '%s'", AParent->Name().c_str(), Name().c_str()));
  return P;
}

POINT TControl::ParentToClient(POINT P, TWinControl* AParent) {
  // Mapping (0, 0) gives the distance between the two systems, which is then subtracted. The
  // exceptions of ClientToParent apply here too.
  POINT offset = ClientToParent(POINT{0, 0}, AParent);
  return POINT{P.x - offset.x, P.y - offset.y};
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  TAlign old = FAlign;
  FAlign = Value;
  // The anchors are replaced by the table's set for the new alignment, so anchors chosen earlier
  // are lost; set Align before Anchors.
  FAnchors = AnchorAlign[Value];
  if (!HasState(csLoading) && Value != alNone && old == alNone) UpdateAnchorRules();
  RequestAlign();
  // RequestAlign does nothing for alNone unless the parent sizes itself, so the siblings need this
  // call to take up the space given back.
  if (FParent && Value == alNone && !FParent->FControlState.Contains(csAligning)) FParent->Realign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  // New anchors count from the present bounds, not from those recorded under the old ones.
  if (!HasState(csLoading)) UpdateAnchorRules();
}

void TControl::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  if (Value) AdjustSize();
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  // Called while FVisible still has the old value, so an override that throws leaves the control
  // unchanged.
  VisibleChanging();
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
  RequestAlign();
}

// Showing a control is the control's own affair: a hidden window above it stays hidden (a hidden
// form's control is shown so that the form has it when the form itself is shown).
void TControl::Show() { SetVisible(true); }

void TControl::Hide() { SetVisible(false); }

// Climbs through the parents: one hidden parent is enough for false, and by this version a control
// without a parent is not showing.
bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

// Asks for the length and then for the text. The buffer has one extra byte for the terminating
// zero, and the result is cut to the smaller of the two counts, so neither the zero nor unused
// bytes stay in the string.
String TControl::GetText() {
  auto len = static_cast<std::size_t>(Perform(WM_GETTEXTLENGTH, 0, 0));
  String s(len + 1, '\0');
  auto n = static_cast<std::size_t>(Perform(WM_GETTEXT, len + 1, reinterpret_cast<LPARAM>(s.data())));
  s.resize(std::min(n, len));
  return s;
}

void TControl::SetTextValue(const String& Value) { Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str())); }

void TControl::SetText(const String& Value) {
  // Equal text is not set again, so CM_TEXTCHANGED goes out for real changes only.
  if (GetText() == Value) return;
  SetTextValue(Value);
  Perform(CM_TEXTCHANGED, 0, 0);
}

int TControl::GetTextLen() { return static_cast<int>(Perform(WM_GETTEXTLENGTH, 0, 0)); }
String TControl::GetTextBuf() { return GetText(); }

void TControl::SetColor(TColor Value) {
  // Setting the colour explicitly stops the control from following its parent, even when the value
  // is the same as before.
  if (FColor == Value) {
    FParentColor = false;
    return;
  }
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  // Turning the flag off sends the message too, but CMParentColorChanged returns at once then, so
  // the present colour stays.
  if (FParent && !HasState(csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

// Runs for each change reported by the font, including the one CMParentFontChanged makes, which is
// why that handler sets FParentFont again afterwards.
void TControl::FontChanged(TObject*) {
  FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (FParent && !HasState(csReading)) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  FParentBiDiMode = false;
  Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value) {
  // As with the colour, an explicit assignment ends the following of the parent even when the
  // value does not change.
  if (FShowHint == Value) {
    FParentShowHint = false;
    return;
  }
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (FParent && !HasState(csReading)) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  // The old menu is unlinked before the pointer is replaced; the new one is asked to report its
  // end, so that Notification can clear FPopupMenu.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TControl::BeginDrag(bool Immediate, int Threshold) {
  // Only one drag can run at a time; a second start is ignored.
  if (g_Drag.control) return;
  TDragObject* object = nullptr;
  FDragStartCancelled = false;
  // The event may supply its own drag object. The global state is filled only after it has run, so
  // a cancelled start leaves nothing behind.
  DoStartDrag(object);
  if (FDragStartCancelled) {
    FDragStartCancelled = false;
    return;
  }
  bool owns = false;
  if (!object) {
    object = new TDragControlObject(this);
    owns = true;
  }
  g_Drag = DragState{};
  g_Drag.control = this;
  g_Drag.object = object;
  g_Drag.ownsObject = owns;
  // A negative threshold asks for the Mouse object's setting, or 5 when there is no such object.
  g_Drag.threshold = Threshold < 0 ? (Mouse ? Mouse->DragThreshold() : 5) : Threshold;
  GetCursorPos(&g_Drag.start);
  SetMouseCapture(true);
  // Otherwise the drag stays pending: the mouse is captured, but no target is told until
  // DragMoveTo sees enough movement.
  if (Immediate) {
    g_Drag.active = true;
    DragMoveTo(g_Drag.start);
  }
}

void TControl::EndDrag(bool Drop) {
  // Calls on a control that is not being dragged have no effect; CancelDrag ends the drag
  // whichever control it belongs to.
  if (g_Drag.control == this) DragFinish(Drop);
}

bool TControl::Dragging() const { return g_Drag.control == this; }

// The object the drop targets are told of: the dragged control itself for a control drag.
static TObject* DragSource() {
  if (auto* c = dynamic_cast<TDragControlObject*>(g_Drag.object)) return c->Control();
  return g_Drag.object;
}

void TControl::DragMoveTo(POINT Screen) {
  if (!g_Drag.active) {
    // Movement on either axis is enough: with a threshold of 5, an offset of (3, 4) keeps the drag
    // pending and (5, 0) starts it.
    if (std::abs(Screen.x - g_Drag.start.x) < g_Drag.threshold && std::abs(Screen.y - g_Drag.start.y) < g_Drag.threshold)
      return;
    g_Drag.active = true;
    g_Drag.images = g_Drag.object ? g_Drag.object->GetDragImages() : nullptr;
    if (g_Drag.images && !g_Drag.images->BeginDrag(nullptr, Screen.x, Screen.y)) g_Drag.images = nullptr;
  }
  TObject* source = DragSource();
  TControl* target = FindDragTarget(Screen, false);
  // Acceptance is asked afresh on each move; without a target, or when the target says nothing,
  // the answer is no.
  bool accept = false;
  // On a change of target the old one gets a leave before the new one gets an enter, each in its
  // own client coordinates. While the target stays the same it gets moves.
  if (target != g_Drag.target) {
    if (TControl* old = g_Drag.target) {
      POINT q = old->ScreenToClient(Screen);
      bool ignored = false;
      old->DragOver(source, q.x, q.y, dsDragLeave, ignored);
    }
    g_Drag.target = target;
    if (target) {
      POINT q = target->ScreenToClient(Screen);
      target->DragOver(source, q.x, q.y, dsDragEnter, accept);
    }
  } else if (target) {
    POINT q = target->ScreenToClient(Screen);
    target->DragOver(source, q.x, q.y, dsDragMove, accept);
  }
  // A handler may have ended the drag.
  if (!g_Drag.object) return;
  if (TDragImageList* images = g_Drag.images) {
    // The image shows over the controls that display it, and follows the mouse.
    if (target && target->ControlStyle().Contains(csDisplayDragImage)) images->ShowDragImage();
    else images->HideDragImage();
    images->DragMove(Screen.x, Screen.y);
  }
  g_Drag.accepted = target && accept;
  g_Drag.object->FDragPos = Screen;
  g_Drag.object->FDragTarget = g_Drag.target;
  TCursor cursor = g_Drag.object->GetDragCursor(g_Drag.accepted, Screen.x, Screen.y);
  // The parameter Screen hides the global object of that name, hence the leading colons.
  if (::Screen)
    if (HCURSOR h = ::Screen->Cursors(cursor)) win::SetCursor(h);
}

void TControl::DragFinish(bool Drop) {
  // The state is copied and the global cleared before any handler runs, so a handler that calls
  // EndDrag or CancelDrag finds no drag and cannot finish this one twice.
  DragState drag = g_Drag;
  g_Drag = DragState{};
  // The image goes before the target hears of the drop.
  if (drag.images) drag.images->EndDrag();
  if (drag.control) drag.control->SetMouseCapture(false);
  POINT p{};
  GetCursorPos(&p);
  // A drag that never passed the threshold has no target and ends as one that nobody accepted.
  TControl* target = drag.active ? drag.target : nullptr;
  bool accepted = false;
  int x = 0, y = 0;
  if (target) {
    POINT q = target->ScreenToClient(p);
    x = q.x;
    y = q.y;
    // DragSource reads the global, which is empty by now, so the source is worked out from the
    // copy.
    TObject* source = dynamic_cast<TDragControlObject*>(drag.object) ? drag.control : static_cast<TObject*>(drag.object);
    if (Drop) {
      // The last word on accepting is the target's at the drop point.
      target->DragOver(source, x, y, dsDragMove, accepted);
      if (accepted) {
        drag.object->FDropped = true;
        target->DragDrop(source, x, y);
      }
    } else {
      bool ignored = false;
      target->DragOver(source, x, y, dsDragLeave, ignored);
    }
  }
  if (drag.object) {
    drag.object->FCancelling = !Drop;
    // Finished may free the object: nothing of it is read after.
    const bool controlObject = dynamic_cast<TDragControlObject*>(drag.object) != nullptr;
    drag.object->Finished(accepted ? target : nullptr, x, y, accepted);
    // TDragControlObject::Finished calls DoEndDrag itself, so this call is for other objects only;
    // otherwise the end event would come twice.
    if (!controlObject && drag.control) drag.control->DoEndDrag(accepted ? target : nullptr, x, y);
    if (drag.ownsObject) delete drag.object;
  }
}

void TControl::CancelDrag() {
  if (g_Drag.control) g_Drag.control->DragFinish(false);
}

void TControl::DragCanceled() {}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // A control with an OnDragOver handler accepts unless the handler says no; one without a handler
  // refuses.
  Accept = static_cast<bool>(OnDragOver);
  if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}
void TControl::DragDrop(TObject* Source, int X, int Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}
void TControl::DoStartDrag(TDragObject*& DragObject) {
  if (OnStartDrag) OnStartDrag(this, DragObject);
}
void TControl::DoEndDrag(TObject* Target, int X, int Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

TCursor TDragObject::GetDragCursor(bool Accepted, int, int) { return Accepted ? crDrag : crNoDrop; }

TCursor TDragControlObject::GetDragCursor(bool Accepted, int, int) { return Accepted ? FControl->DragCursor() : crNoDrop; }

TDragImageList* TDragControlObject::GetDragImages() { return FControl ? FControl->GetDragImages() : nullptr; }

TDragObject* DragObject() { return g_Drag.object; }

// A null target tells the OnEndDrag handler that the drop was not accepted.
void TDragControlObject::Finished(TObject* Target, int X, int Y, bool Accepted) {
  if (!Accepted) {
    FControl->DragCanceled();
    Target = nullptr;
  }
  FControl->DoEndDrag(Target, X, Y);
}

bool TControl::MouseCapture() const { return g_CaptureControl == this; }

void TControl::SetMouseCapture(bool Value) {
  if (MouseCapture() == Value) return;
  if (Value) {
    // The window system captures for windows only, so a control without one uses its parent's
    // window, and this global records which control the capture is meant for.
    g_CaptureControl = this;
    auto* w = dynamic_cast<TWinControl*>(this);
    TWinControl* holder = w ? w : FParent;
    if (holder && holder->HandleAllocated()) win::SetCapture(holder->Handle());
  } else {
    g_CaptureControl = nullptr;
    // Only the capture taken here is given back: a window that took it since (the list a combo box
    // drops down on the press) keeps it.
    auto* w = dynamic_cast<TWinControl*>(this);
    TWinControl* holder = w ? w : FParent;
    if (holder && holder->HandleAllocated() && win::GetCapture() == holder->Handle()) win::ReleaseCapture();
  }
}

// A control without a window of its own is drawn in its parent's, so its rectangle is marked
// there. The background is erased first unless csOpaque is in the style.
void TControl::Invalidate() {
  if (!FParent || !FParent->HandleAllocated() || !FVisible) return;
  RECT r = BoundsRect();
  InvalidateRect(FParent->Handle(), &r, !FControlStyle.Contains(csOpaque));
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  if (!FParent || !FParent->HandleAllocated() || !FVisible) return;
  Invalidate();
  FParent->Update();
}

void TControl::SetZOrder(bool TopMost) {
  if (FParent) FParent->SetZOrderPosition(this, TopMost);
}
void TControl::BringToFront() { SetZOrder(true); }
void TControl::SendToBack() { SetZOrder(false); }

void TControl::ScaleBy(int M, int D) {
  if (D == 0) return;
  ChangeScale(M, D);
}

void TControl::ChangeScale(int M, int D) {
  // Rounded half away from zero, as negative font heights need.
  auto mul = [&](int v) {
    // The product is formed in 64 bits so that it does not overflow an int. For -11 at 3/2 it is
    // -33; less the half of 1 that is -34, and divided by 2 it gives -17.
    long long n = static_cast<long long>(v) * M;
    long long half = std::abs(D) / 2;
    return static_cast<int>((n + (n >= 0 ? half : -half)) / D);
  };
  // A font that follows the parent is left alone: setting its height would end the following
  // through FontChanged.
  if (!FParentFont) FFont->SetHeight(mul(FFont->Height()));
  int l = mul(FLeft), t = mul(FTop);
  // The edges are scaled and the size is their difference, so controls that touch still touch
  // afterwards. At 3/2, left 1 and width 1 give edges 2 and 3 and thus width 1, where scaling the
  // width by itself would give 2.
  int w = mul(FLeft + FWidth) - l, h = mul(FTop + FHeight) - t;
  SetBounds(l, t, w, h);
}

TCustomForm* TControl::GetParentForm() const { return ::GetParentForm(const_cast<TControl*>(this)); }

void TControl::Click() {
  // IsOnExecuteLinked is true only while OnClick is empty, so a control with its own handler runs
  // that and not the action. The action is not executed at design time.
  if (OnClick && !(FActionLink && FActionLink->IsOnExecuteLinked())) {
    auto handler = OnClick;  // the handler may replace OnClick or free the control's form
    handler(this);
  } else if (FActionLink && !HasState(csDesigning)) {
    FActionLink->Execute(this);
  }
}

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() { return std::make_unique<TControlActionLink>(this); }

std::unique_ptr<TControlActionLink> TWinControl::CreateActionLink() { return std::make_unique<TWinControlActionLink>(this); }

void TControl::SetAction(TBasicAction* Value) {
  if (!Value) {
    if (FActionLink && FActionLink->Action()) FActionLink->Action()->RemoveFreeNotification(this);
    FActionLink.reset();
    return;
  }
  // One link object is kept while actions are exchanged; CreateActionLink is virtual, so a
  // TWinControl gets its own kind.
  if (!FActionLink) FActionLink = CreateActionLink();
  if (FActionLink->Action()) FActionLink->Action()->RemoveFreeNotification(this);
  FActionLink->SetAction(Value);
  // Assigned after SetAction; the first transfer of values is made explicitly below, where it can
  // respect what has been loaded.
  FActionLink->OnChange = [this](TObject* Sender) {
    if (auto* a = dynamic_cast<TBasicAction*>(Sender)) ActionChange(a, false);
  };
  ActionChange(Value, HasState(csLoading));
  Value->FreeNotification(this);
}

// With CheckDefaults, only properties still at their defaults are taken from the action: a caption
// Save read from the form stays, an empty one is filled in. Enabled and Visible count as untouched
// while true, so a loaded false is kept. An action that is not a TCustomAction changes nothing.
void TControl::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  if (!CheckDefaults || Caption().empty()) SetCaption(a->Caption());
  if (!CheckDefaults || FEnabled) SetEnabled(a->Enabled());
  if (!CheckDefaults || FHint.empty()) SetHint(a->Hint());
  if (!CheckDefaults || FVisible) SetVisible(a->Visible());
  if (!CheckDefaults || FHelpContext == 0) SetHelpContext(a->HelpContext());
}

void TControl::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

void TControlActionLink::AssignClient(TObject* AClient) { FClient = dynamic_cast<TControl*>(AClient); }

// A property counts as linked while the control shows the same value as the action. Once the
// program gives the control its own caption, later changes of the action leave it alone. The
// comparison uses the action's present value, so the setters below must run before the action
// stores the new one.
bool TControlActionLink::IsCaptionLinked() {
  auto* a = CustomAction();
  return TActionLink::IsCaptionLinked() && FClient && a && FClient->Caption() == a->Caption();
}
bool TControlActionLink::IsEnabledLinked() {
  auto* a = CustomAction();
  return TActionLink::IsEnabledLinked() && FClient && a && FClient->Enabled() == a->Enabled();
}
bool TControlActionLink::IsHelpContextLinked() {
  auto* a = CustomAction();
  return TActionLink::IsHelpContextLinked() && FClient && a && FClient->HelpContext() == a->HelpContext();
}
bool TControlActionLink::IsHintLinked() {
  auto* a = CustomAction();
  return TActionLink::IsHintLinked() && FClient && a && FClient->Hint() == a->Hint();
}
bool TControlActionLink::IsVisibleLinked() {
  auto* a = CustomAction();
  return TActionLink::IsVisibleLinked() && FClient && a && FClient->Visible() == a->Visible();
}
bool TControlActionLink::IsOnExecuteLinked() { return FAction && FClient && !FClient->OnClick; }
void TControlActionLink::SetCaption(const String& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TControlActionLink::SetHelpContext(int Value) {
  if (IsHelpContextLinked()) FClient->SetHelpContext(Value);
}
void TControlActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::WMMouseButton(TMessage& Message, TMouseButton Button, bool Down, bool Double) {
  int x = Message.XPos(), y = Message.YPos();
  TShiftState shift = KeysToShiftState(Message.WParam);
  if (Down) {
    // With the mouse captured, the release arrives here even when the pointer has left the
    // control.
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    // A click needs both halves: the press sets this mark, and the release tests and removes it.
    if (Button == mbLeft && FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
    // A double-click or mouse-down handler may free the control as well.
    controls_detail::TFreeWatch watch(this);
    if (Double) {
      shift.Include(ssDouble);
      TCustomForm* form = ::GetParentForm(this);
      const bool wasActive = form && form->Active();
      if (Button == mbLeft && FControlStyle.Contains(csClickEvents)) DblClick();
      if (watch.Gone()) return;
      // A window the double click opened (a rename dialog from a grid's cell) is where the user
      // goes next: the rest of the press would take the focus back to this control, and bring
      // its window up over the one just opened.
      if (wasActive && !form->Active()) return;
    }
    if (!FControlStyle.Contains(csNoStdEvents)) MouseDown(Button, shift, x, y);
    if (watch.Gone()) return;
  } else {
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    // A click or mouse-up handler may free the control: nothing of it is touched afterwards.
    controls_detail::TFreeWatch watch(this);
    if (Button == mbLeft && FControlState.Contains(csClicked)) {
      FControlState.Exclude(csClicked);
      RECT r = ClientRect();
      // The right and bottom edges lie outside: in a control 100 wide, x = 99 clicks and x = 100
      // does not.
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) Click();
      if (watch.Gone()) return;
    }
    if (!FControlStyle.Contains(csNoStdEvents)) MouseUp(Button, shift, x, y);
    if (watch.Gone()) return;
  }
  // A control without a window has no window class behind it that could act on the message, so the
  // default handling is for windowed controls.
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated()) DefaultHandler(Message);
}

void TControl::WMMouseMove(TMessage& Message) {
  if (!FControlStyle.Contains(csNoStdEvents)) MouseMove(KeysToShiftState(Message.WParam), Message.XPos(), Message.YPos());
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated()) DefaultHandler(Message);
}

// The general event is asked first, and the one for the direction only if that did not handle the
// turn. A delta of 0 reaches neither direction.
bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, POINT MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (!handled) {
    if (WheelDelta < 0)
      handled = DoMouseWheelDown(Shift, MousePos);
    else if (WheelDelta > 0)
      handled = DoMouseWheelUp(Shift, MousePos);
  }
  return handled;
}
bool TControl::DoMouseWheelDown(TShiftState Shift, POINT MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}
bool TControl::DoMouseWheelUp(TShiftState Shift, POINT MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

void TControl::WMMouseWheel(TMessage& Message) {
  // The cast to short brings back the sign: a high word of 0xFF88 is -120, a turn downwards.
  auto delta = static_cast<short>(Message.WParamHi());
  TShiftState shift = KeysToShiftState(Message.WParamLo());
  POINT pos{Message.XPos(), Message.YPos()};
  if (DoMouseWheel(shift, delta, pos)) {
    Message.Result = 1;
    return;
  }
  // Unhandled wheel turns go to the parent, as the window system does for windows.
  if (FParent)
    Message.Result = FParent->Perform(Message.Msg, Message.WParam, Message.LParam);
}

void TControl::DoContextPopup(POINT MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::WMContextMenu(TMessage& Message) {
  // A result other than 0 means that the request has been answered already.
  if (Message.Result != 0) return;
  POINT screen{Message.XPos(), Message.YPos()};
  // A screen position of (-1, -1) means that the menu was asked for from the keyboard. The event
  // gets the same pair unconverted, so it can tell the difference.
  POINT local{-1, -1};
  if (screen.x != -1 || screen.y != -1) local = ScreenToClient(screen);
  bool handled = false;
  DoContextPopup(local, handled);
  Message.Result = handled ? 1 : 0;
  if (handled) return;
  if (FPopupMenu && FPopupMenu->AutoPopup()) {
    // From the keyboard the menu opens at the control's corner.
    if (screen.x == -1 && screen.y == -1) screen = ClientToScreen(POINT{0, 0});
    FPopupMenu->SetPopupComponent(this);
    FPopupMenu->Popup(screen.x, screen.y);
    Message.Result = 1;
    return;
  }
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated()) DefaultHandler(Message);
}

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

void TControl::CMVisibleChanged(TMessage&) {
  // A windowless control appears or disappears by its parent repainting the place.
  if (FParent && FParent->HandleAllocated()) {
    RECT r = BoundsRect();
    // Invalidate cannot be used here: when the control is being hidden, FVisible is already false
    // and it would return without marking anything.
    InvalidateRect(FParent->Handle(), &r, TRUE);
  }
}

void TControl::CMTextChanged(TMessage&) { Invalidate(); }
void TControl::CMFontChanged(TMessage&) { Invalidate(); }
void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMParentColorChanged(TMessage& Message) {
  if (!FParentColor) return;
  // A non-zero WParam means the sender put the colour into LParam. Otherwise the parent's colour
  // is read, and without a parent the control keeps its own.
  TColor c = Message.WParam ? static_cast<TColor>(Message.LParam) : (FParent ? FParent->FColor : FColor);
  SetColor(c);
  // SetColor has just cleared the flag, as it does for explicit assignments; the control is to go
  // on following its parent.
  FParentColor = true;
}

void TControl::CMParentFontChanged(TMessage&) {
  if (!FParentFont || !FParent) return;
  FFont->Assign(FParent->FFont);
  // Assigning the font may have cleared the flag through FontChanged, so it is set again.
  FParentFont = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (!FParentShowHint || !FParent) return;
  SetShowHint(FParent->FShowHint);
  FParentShowHint = true;
}

void TControl::CMMouseEnter(TMessage& Message) {
  // The parents hear the message first, from the outermost inwards. Only the control named in
  // LParam goes on to change its own state; an LParam of 0 counts for each control on the way.
  if (FParent) FParent->Perform(CM_MOUSEENTER, 0, Message.LParam);
  if (Message.LParam == 0 || Message.LParam == reinterpret_cast<LPARAM>(this)) {
    FMouseInControl = true;
    if (OnMouseEnter) OnMouseEnter(this);
  }
}

void TControl::CMMouseLeave(TMessage& Message) {
  if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, Message.LParam);
  if (Message.LParam == 0 || Message.LParam == reinterpret_cast<LPARAM>(this)) {
    FMouseInControl = false;
    if (OnMouseLeave) OnMouseLeave(this);
  }
}

void TControl::CMSysColorChange(TMessage&) { Invalidate(); }

void TControl::WMCancelMode(TMessage& Message) {
  if (MouseCapture()) {
    SetMouseCapture(false);
    // A button held down is let go outside the control, so it does not click.
    if (FControlState.Contains(csLButtonDown)) Perform(WM_LBUTTONUP, 0, PointToLParam(-1, -1));
  } else {
    FControlState.Exclude(csLButtonDown);
  }
  // CM_CANCELMODE is the library's own message, so only the real WM_CANCELMODE goes on to the
  // default handling.
  if (Message.Msg == WM_CANCELMODE)
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated()) DefaultHandler(Message);
}

// ---- TControlCanvas, TGraphicControl, TCustomControl -----------------------------------------------

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* AControl) {
  if (FControl == AControl) return;
  // The old context belongs to the old control's window and has to go back before the control
  // changes.
  FreeHandle();
  FControl = AControl;
}

// Gives back only a context that CreateHandle fetched. One set from outside for painting is not
// recorded in FDeviceContext and stays with its owner. The canvas lets go of the handle before it
// is released.
void TControlCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  SetHandle(nullptr);
  ReleaseDC(FWindowHandle, FDeviceContext);
  FDeviceContext = nullptr;
  FWindowHandle = nullptr;
}

void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  if (!FDeviceContext) {
    if (auto* w = dynamic_cast<TWinControl*>(FControl)) {
      FWindowHandle = w->Handle();
      FDeviceContext = GetDC(FWindowHandle);
    } else if (FControl->Parent()) {
      FWindowHandle = FControl->Parent()->Handle();
      FDeviceContext = GetDC(FWindowHandle);
      // The parent's context is shared, so the origin is moved to make (0, 0) the control's
      // corner, and drawing is clipped to the control's size.
      SetViewportOrgEx(FDeviceContext, FControl->Left(), FControl->Top(), nullptr);
      IntersectClipRect(FDeviceContext, 0, 0, FControl->Width(), FControl->Height());
    } else {
      throw EInvalidOperation(Format("Control '%s' has no parent window", FControl->Name().c_str()));
    }
  }
  SetHandle(FDeviceContext);
}

namespace {

TCanvas* MakeControlCanvas(TControl* Control) {
  auto* c = new TControlCanvas();
  c->SetControl(Control);
  return c;
}

}  // namespace

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TGraphicControl::~TGraphicControl() {
  ForgetControl(this);
  delete FCanvas;
}

TCanvas* TGraphicControl::Canvas() const {
  if (!FCanvas) FCanvas = MakeControlCanvas(const_cast<TGraphicControl*>(this));
  return FCanvas;
}

void TGraphicControl::WndProc(TMessage& Message) {
  // A paint message with a device context in WParam is drawn at once on that context; one without
  // it takes the usual way.
  if (Message.Msg == WM_PAINT && Message.WParam) {
    auto* canvas = static_cast<TControlCanvas*>(Canvas());
    // A context the canvas fetched for itself is released first, or setting the given one would
    // hide it from view while still held.
    canvas->FreeHandle();
    FCanvas->Lock();
    try {
      FCanvas->SetHandle(reinterpret_cast<HDC>(Message.WParam));
      FCanvas->Font()->Assign(FFont);
      Paint();
      // The context belongs to the sender, so the canvas must drop it on both ways out, before the
      // lock is released.
      FCanvas->SetHandle(nullptr);
    } catch (...) {
      FCanvas->SetHandle(nullptr);
      FCanvas->Unlock();
      throw;
    }
    FCanvas->Unlock();
    return;
  }
  TControl::WndProc(Message);
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

TCustomControl::~TCustomControl() {
  if (FCanvas) static_cast<TControlCanvas*>(FCanvas)->FreeHandle();
  delete FCanvas;
  FCanvas = nullptr;
}

TCanvas* TCustomControl::Canvas() const {
  if (!FCanvas) FCanvas = MakeControlCanvas(const_cast<TCustomControl*>(this));
  return FCanvas;
}

void TCustomControl::WMPaint(TMessage& Message) {
  // The state holds for the length of the inherited paint handling, and is cleared after an
  // exception too.
  FControlState.Include(csCustomPaint);
  try {
    TWinControl::WMPaint(Message);
  } catch (...) {
    FControlState.Exclude(csCustomPaint);
    throw;
  }
  FControlState.Exclude(csCustomPaint);
}

void TCustomControl::WMPrintClient(TMessage& Message) {
  // Only a request for the client area that brings a device context is handled here. It is turned
  // into a paint message for that context, so printing and painting share one route.
  if (!(Message.LParam & PRF_CLIENT) || !Message.WParam) {
    TWinControl::WMPrintClient(Message);
    return;
  }
  TMessage paint{WM_PAINT, Message.WParam, 0, 0};
  PaintHandler(paint);
  Message.Result = 0;
}

void controls_detail::PaintOnCanvas(TCanvas* Canvas, HDC DC, TFont* Font, TColor Color,
                                    const std::function<void()>& Paint) {
  // The cast is unchecked, so Canvas must really be a TControlCanvas, as those made by
  // MakeControlCanvas are. Its own context is released before DC is set.
  static_cast<TControlCanvas*>(Canvas)->FreeHandle();
  Canvas->Lock();
  try {
    Canvas->SetHandle(DC);
    Canvas->Font()->Assign(Font);
    Canvas->Brush()->SetColor(Color);
    Paint();
    Canvas->SetHandle(nullptr);
  } catch (...) {
    Canvas->SetHandle(nullptr);
    Canvas->Unlock();
    throw;
  }
  Canvas->Unlock();
}

void TCustomControl::PaintWindow(HDC DC) {
  controls_detail::PaintOnCanvas(Canvas(), DC, FFont, FColor, [this] { Paint(); });
}

// ---- free functions --------------------------------------------------------------------------------

TWinControl* FindControl(HWND Handle) {
  // The climb through the parent windows finds the control even when the handle belongs to an
  // inner window that is no control itself.
  for (HWND h = Handle; h; h = win::GetParent(h))
    if (TWinControl* c = TWinControl::FindControl(h)) return c;
  return nullptr;
}

TWinControl* FindVCLWindow(POINT Pos) { return FindControl(WindowFromPoint(Pos)); }

TControl* FindDragTarget(POINT Pos, bool AllowDisabled) {
  HWND h = WindowFromPoint(Pos);
  TWinControl* w = FindControl(h);
  if (!w) return nullptr;
  POINT local = w->ScreenToClient(Pos);
  // A child control at the point goes before the window that contains it, so controls without a
  // window can be targets too.
  if (TControl* c = w->ControlAtPos(local, AllowDisabled)) return c;
  return w;
}

// Climbs to the outermost parent, so a form placed inside another gives the outer one. If the
// outermost control is no form, the result is null.
TCustomForm* GetParentForm(TControl* Control) {
  TControl* c = Control;
  while (c && c->Parent()) c = c->Parent();
  return c ? dynamic_cast<TCustomForm*>(c) : nullptr;
}

bool KeyboardCueHidden(const TControl* Control, WORD Cue) {
  for (const TControl* c = Control; c; c = c->Parent())
    if (auto* w = ObjectCast<const TWinControl>(c)) return w->HandleAllocated() && win::KeyboardCueHidden(w->WindowHandle(), Cue);
  return false;
}

// ---- hidden windows for objects -----------------------------------------------------------------

namespace {

constexpr LPCSTR kUtilWindowClass = "TPUtilWindow";
constexpr LPCSTR kUtilMethodProp = "VWMethod";

LRESULT UtilWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* method = static_cast<std::function<void(TMessage&)>*>(GetProp(hwnd, kUtilMethodProp));
  // Messages sent while the window is being created arrive before the property is set, and some
  // may follow after it is removed; both get the default handling.
  if (!method) return DefWindowProc(hwnd, msg, wParam, lParam);
  TMessage m{msg, wParam, lParam, 0};
  try {
    (*method)(m);
  } catch (...) {
    // An exception must not leave a window procedure, since the frames above it belong to the
    // window system. It is reported here, inside the catch block, as DefaultHandleException
    // requires.
    if (Application)
      Application->HandleException(nullptr);
    else
      DefaultHandleException(nullptr);
  }
  return m.Result;
}

}  // namespace

HWND AllocateHWnd(std::function<void(TMessage&)> Method) {
  WNDCLASS wc;
  // The class is registered on the first call only; later windows share it.
  if (!GetClassInfo(nullptr, kUtilWindowClass, &wc)) {
    wc = WNDCLASS{};
    wc.lpfnWndProc = UtilWndProc;
    wc.lpszClassName = kUtilWindowClass;
    RegisterClass(&wc);
  }
  HWND h = CreateWindowEx(WS_EX_TOOLWINDOW, kUtilWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (!h) throw EOutOfResources("Error creating window");
  // The window property owns this heap copy, and DeallocateHWnd deletes it. A window destroyed in
  // another way would leave it behind.
  if (Method) SetProp(h, kUtilMethodProp, new std::function<void(TMessage&)>(std::move(Method)));
  return h;
}

void DeallocateHWnd(HWND Wnd) {
  if (!Wnd || !IsWindow(Wnd)) return;
  // The property is removed before the window is destroyed, so the messages sent during
  // destruction no longer reach the method, which is deleted last.
  auto* method = static_cast<std::function<void(TMessage&)>*>(RemoveProp(Wnd, kUtilMethodProp));
  DestroyWindow(Wnd);
  delete method;
}
