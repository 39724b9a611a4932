/*
 * Implements a group of radio buttons that edits one value: each item stands for a value and the
 * checked button shows which one is held. A click runs from the button's WndProc through
 * SetChecked to the group's ButtonChecked, which turns the index into a value and hands it to
 * ApplyValue; a value set by code enters ApplyValue directly and moves the check from there. The
 * view data and view info lay out and paint the same items without real buttons. Until loading
 * ends the index waits in FStoredItemIndex and is applied by SynchronizeAfterLoad. A helper offers
 * the items as a fixed list in the filter editor.
 */
#include "ui/choice/RadioGroup.h"

#include <algorithm>

#include "platform/classes/Forms.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/editors/TextEdit.h"
#include "ui/editors/TextEditProperties.h"
#include "ui/foundation/core/ScopeGuards.h"
#include "ui/foundation/graphics/ParentBackground.h"
#include "ui/foundation/themes/ThemeManager.h"

using namespace win;

namespace {

constexpr int kRadioButtonPart = 2;

// Limits an index to -1, meaning no item, up to the last item. With Count 3, 7 becomes 2 and -5
// becomes -1; with Count 0 the result is -1 whatever comes in. Count must not be negative, or the
// bounds given to std::clamp would cross.
int Clamped(int Value, int Count) { return std::clamp(Value, -1, Count - 1); }

// The state is used directly as an index, so the table must keep the order of TcxEditButtonState:
// disabled, normal, pressed, hot. A state outside these four would read past the table.
TcxButtonState PainterStateOf(TcxEditButtonState State) {
  static constexpr TcxButtonState kStates[] = {cxbsDisabled, cxbsNormal, cxbsPressed, cxbsHot};
  return kStates[State];
}

// The theme's radio-button states: unchecked disabled, normal, pressed, hot; checked four more.
int ThemeStateOf(TcxEditButtonState State, bool Checked) {
  // Indexed in the same order as the painter's table, which is not the theme's own order. A hot
  // item has index 3 and gives 2 when unchecked, 2 + 4 = 6 when checked.
  static constexpr int kStates[] = {4, 1, 3, 2};
  return kStates[State] + (Checked ? 4 : 0);
}

}  // namespace

// ---- TcxCustomRadioGroupProperties --------------------------------------------------------------------

TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties(TPersistent* AOwner)
    : TcxCustomButtonGroupProperties(AOwner, TNoItems{}),
      FDefaultCaption(GetLocalizedResString(cxLibraryStrings::cxSRadioGroupDefaultCaption)) {
  // The base is built with TNoItems because a virtual call from its constructor could not reach
  // this class's CreateItems. The items are made here instead, once the base part is complete.
  AdoptItems(CreateItems());
}

TcxButtonGroupItems* TcxCustomRadioGroupProperties::CreateItems() { return new TcxRadioGroupItems(this); }

// Copies the radio group's own settings only from another radio group's properties; a source of
// another kind is left wholly to the base. The update lock spans the base copy and both setters,
// and is released on the error path too, so an exception cannot leave the properties locked.
void TcxCustomRadioGroupProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomRadioGroupProperties*>(Source);
  if (!source) {
    TcxCustomButtonGroupProperties::Assign(Source);
    return;
  }
  LockUpdate();
  try {
    TcxCustomButtonGroupProperties::Assign(Source);
    SetDefaultCaption(source->DefaultCaption());
    SetDefaultValue(source->DefaultValue());
  } catch (...) {
    UnlockUpdate(true);
    throw;
  }
  UnlockUpdate(true);
}

// Setting an equal value of the same type is not a change and signals nothing.
void TcxCustomRadioGroupProperties::SetDefaultValue(const Variant& Value) {
  if (VarEqualsSameType(FDefaultValue, Value)) return;
  FDefaultValue = Value;
  SignalChanged();
}

// The caption is stored only when it differs from the localized default, which is the text the
// constructor gave it.
bool TcxCustomRadioGroupProperties::DefaultCaptionStored() const {
  return FDefaultCaption != GetLocalizedResString(cxLibraryStrings::cxSRadioGroupDefaultCaption);
}

// A value that no item maps is shown as the default caption, so the result does not tell an
// unknown value from an unset one.
String TcxCustomRadioGroupProperties::ValueDisplayText(const Variant& Value) {
  const int index = IndexOfValue(Value);
  return index == -1 ? FDefaultCaption : Items()->RadioItemAt(index)->Caption();
}

// The result is the index of the matching item, not its value, and -1 when no item matches. The
// group's ConvertDisplayToEditValue starts from such an index and yields the value.
void TcxCustomRadioGroupProperties::ConvertToEditValue(const Variant& DisplayValue, Variant& EditValue, bool) {
  EditValue = Variant(IndexOfValue(DisplayValue));
}

TClass TcxCustomRadioGroupProperties::EditClass() { return TcxRadioGroup::StaticClass(); }

TcxCustomEditViewDataClass TcxCustomRadioGroupProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxCustomRadioGroupViewData>();
}

TcxContainerViewInfoClass TcxCustomRadioGroupProperties::ViewInfoClass() {
  return ContainerViewInfoClassOf<TcxCustomRadioGroupViewInfo>();
}

void TcxRadioGroupProperties::DeclareProperties(TPropTable& t) {
  using P = TcxRadioGroupProperties;
  t.Add("AssignedValues", &P::AssignedValues, &P::SetAssignedValues);
  t.Add("ClearKey", &P::ClearKey, &P::SetClearKey).SetDefault(0);
  t.Add("Columns", &P::Columns, &P::SetColumns).SetDefault(1);
  t.Add("DefaultCaption", &P::DefaultCaption, &P::SetDefaultCaption).Stored(&P::DefaultCaptionStored);
  t.Add("DefaultValue", &P::DefaultValue, &P::SetDefaultValue).Stored(&P::DefaultValueStored);
  t.Add("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).SetDefault(false);
  t.Add("Items", &P::Items, &P::SetItems);
  // ReadOnly has no default to compare with, so IsReadOnlyStored alone tells whether it is stored.
  t.Add("ReadOnly", &P::ReadOnly, &P::SetReadOnly).NoDefault().Stored(&P::IsReadOnlyStored);
  t.Add("WordWrap", &P::WordWrap, &P::SetWordWrap).SetDefault(false);
  t.Add("OnChange", &P::OnChange);
  t.Add("OnEditValueChanged", &P::OnEditValueChanged);
}

// ---- view info ----------------------------------------------------------------------------------------

void TcxRadioGroupButtonViewInfo::GlyphBounds(TcxCanvas* ACanvas, const TSize& GlyphSize, TAlignment Alignment,
                                              bool PaintingDirectly, TRect& R) {
  TcxGroupBoxButtonViewInfo::GlyphBounds(ACanvas, GlyphSize, Alignment, PaintingDirectly, R);
  // Both edges move by one pixel, so the glyph shifts to the right without changing its width.
  if (PaintingDirectly && !Data.NativeStyle) {
    ++R.Left;
    ++R.Right;
  }
}

TcxEditButtonViewInfoClass TcxCustomRadioGroupViewInfo::EditButtonViewInfoClass() {
  return [] { return static_cast<TcxEditButtonViewInfo*>(new TcxRadioGroupButtonViewInfo()); };
}

// True when the glyph leaves some of what lies beneath it visible: either the whole background is
// not opaque, or the theme's picture for this state has transparent parts. The second flag comes
// from CalculateButtonNativeState and is false for items that are not native.
bool TcxCustomRadioGroupViewInfo::IsButtonGlyphTransparent(TcxGroupBoxButtonViewInfo* AItem) {
  return IsBackgroundNotOpaque() || (AItem->Data.NativeStyle && AItem->Data.BackgroundPartiallyTransparent);
}

void TcxCustomRadioGroupViewInfo::DrawButtonGlyph(TcxCanvas* ACanvas, TcxGroupBoxButtonViewInfo* AItem,
                                                  const TRect& GlyphRect) {
  // The saved state is restored at the end, which also removes the clip. Without it, later drawing
  // on this canvas would stay confined to this item.
  ACanvas->PushDCState();
  ACanvas->ClipToRect(AItem->Bounds);
  // NativePart is 0 until CalculateButtonNativeState has filled it for a native item. Such an item
  // is drawn by the painter below instead of asking the theme for part 0.
  if (AItem->Data.NativeStyle && AItem->Data.NativePart != 0) {
    UxDrawThemeBackground(AcquireThemeHandle(tciButton), ACanvas->DeviceContext(), AItem->Data.NativePart,
                          AItem->Data.NativeState, GlyphRect, nullptr);
  } else {
    // A skin painter wins when skins are in use and one is set; otherwise the painter follows from
    // the item's button style.
    TcxCustomLookAndFeelPainterClass painter =
        UseSkins && Painter ? Painter : LookAndFeelPainterOfKind(KindOfButtonStyle(AItem->Data.Style));
    painter->DrawRadioButton(ACanvas, GlyphRect.Left, GlyphRect.Top, PainterStateOf(AItem->Data.State),
                             AItem->Index == CheckedItemIndex, false,
                             IsBackgroundNotOpaque() ? clDefault : BackgroundColor, IsDesigning);
  }
  ACanvas->PopDCState();
}

// Draws the caption in the part of the item that the glyph leaves free, then the focus frame where
// one is due. The glyph rectangle must be the one the glyph is drawn in, since the caption's edge
// is taken from it.
void TcxCustomRadioGroupViewInfo::DrawButtonCaption(TcxCanvas* ACanvas, TcxGroupBoxButtonViewInfo* AItem,
                                                    const TRect& GlyphRect) {
  ACanvas->AssignFont(Font);
  ACanvas->ActiveFont()->SetColor(TextColor);
  TRect r = AItem->Bounds;
  if (GlyphAlignment == taRightJustify)
    r.Left = GlyphRect.Right;
  else
    r.Right = GlyphRect.Left;
  // The gap to the glyph depends on the style. With an item from 0 to 100 and the glyph ending at
  // 20, a native caption runs from 23 to 100 and any other from 25 to 99. The native one also
  // gains a pixel above and below.
  if (AItem->Data.NativeStyle)
    r = TRect(r.Left + 3, r.Top - 1, r.Right, r.Bottom + 1);
  else
    r = TRect(r.Left + 5, r.Top, r.Right - 1, r.Bottom);
  // Moves the caption up one pixel and keeps its height.
  if (PaintsValueDirectly) {
    --r.Top;
    --r.Bottom;
  }
  // A clear brush lets the text be drawn without filling the background behind it. The solid style
  // is put back afterwards for whatever is drawn next.
  ACanvas->ActiveBrush()->SetStyle(bsClear);
  ACanvas->DrawTextInRect(AItem->Caption, r, CaptionFlags | (HideAccelCue ? ltfHidePrefix : 0), true);
  ACanvas->ActiveBrush()->SetStyle(bsSolid);
  // The focus frame goes round the caption of the item that holds the focus: the checked one.
  if (!Focused || HideFocusCue || IsInplace || AItem->Index != CheckedItemIndex || AItem->Caption.empty()) return;
  TRect f = r;
  // Narrows the copy to the measured text, so the frame fits the words and not the whole item. A
  // text at 25, 4, 60, 17 gets a frame at 24, 3, 61, 19.
  ACanvas->CalcTextRect(AItem->Caption, f, CaptionFlags);
  f = TRect(f.Left - 1, f.Top - 1, f.Right + 1, f.Bottom + 2);
  TCanvas* c = ACanvas->Canvas();
  c->Brush()->SetColor(BackgroundColor);
  c->DrawFocusRect(RECT{f.Left, f.Top, f.Right, f.Bottom});
}

// ---- view data ----------------------------------------------------------------------------------------

TcxCustomLookAndFeelPainterClass TcxCustomRadioGroupViewData::GlyphPainter() const {
  return EditStyle()->LookAndFeel()->PainterForThemedObject(tciButton);
}

// Gives the spacing used by the layout, tighter inside a cell (1 pixel of margin) than in a
// stand-alone group (6). Without a canvas only the margins, column spacing and content adjustment
// are set, and the glyph and caption measures keep their initial values.
void TcxCustomRadioGroupViewData::GetButtonMetrics(bool, TcxCanvas* ACanvas, TcxButtonGroupMetrics& Metrics) {
  Metrics = TcxButtonGroupMetrics();
  Metrics.FirstColumnInset = Metrics.HorizontalMargins = IsInplace ? 1 : 6;
  Metrics.ContentWidthAdjust = IsInplace ? -2 : -6;
  Metrics.ColumnSpacing = 0;
  if (!ACanvas) return;
  // The same test decides the buttons' native drawing in ButtonsAreNative, so measured and drawn
  // widths follow one rule.
  const bool native = UsesNativeButtons(EditStyle()->LookAndFeel());
  Metrics.GlyphTextGap = native ? 1 : 3;
  Metrics.ItemWidthAdjust = IsInplace ? -5 : -6;
  Metrics.CaptionWidthAdd = native ? 5 : 7;
  const TSize glyph = GlyphPainter()->RadioButtonGlyphSize();
  Metrics.GlyphWidth = glyph.cx;
  Metrics.GlyphHeight = glyph.cy;
}

// Works out the theme part and state of one item. The result depends on both the mouse state and
// CheckedItemIndex, so it must be computed again when either changes. Items that are not native
// leave with zeros, which DrawButtonGlyph reads as no theme part.
void TcxCustomRadioGroupViewData::CalculateButtonNativeState(TcxButtonGroupViewInfo* AViewInfo,
                                                             TcxGroupBoxButtonViewInfo* AItem) {
  AItem->Data.NativePart = 0;
  AItem->Data.NativeState = 0;
  AItem->Data.BackgroundPartiallyTransparent = false;
  if (!AItem->Data.NativeStyle) return;
  const bool checked = AItem->Index == static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo)->CheckedItemIndex;
  AItem->Data.NativePart = kRadioButtonPart;
  AItem->Data.NativeState = ThemeStateOf(AItem->Data.State, checked);
  AItem->Data.BackgroundPartiallyTransparent = UxIsThemeBackgroundPartiallyTransparent(
      AcquireThemeHandle(tciButton), kRadioButtonPart, AItem->Data.NativeState);
}

void TcxCustomRadioGroupViewData::CalculateLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                  int AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                                  bool AIsMouseEvent) {
  auto* info = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  // With this alignment DrawButtonCaption starts the text at the glyph's right edge, so the glyph
  // stands to the left of its caption. It is set before the base lays out the items.
  info->GlyphAlignment = taRightJustify;
  TcxButtonGroupViewData::CalculateLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  info->ItemGlyphSize = GlyphPainter()->RadioButtonGlyphSize();
  info->AssignBackgroundColor(EditStyle()->Color());
}

void TcxCustomRadioGroupViewData::PrepareDisplayValue(TcxCanvas*, const Variant& Value,
                                                      TcxCustomEditViewInfo* AViewInfo) {
  auto* info = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  // A preview shows the first item as checked whatever the value is. Otherwise an unmatched value
  // gives -1, which equals no item's index, so nothing is drawn as checked. This must be set
  // before the loop below, which reads it.
  info->CheckedItemIndex = PreviewMode ? 0 : RadioProperties()->IndexOfValue(Value);
  info->CaptionFlags = ButtonCaptionFlags();
  // The theme state of an item depends on whether it is the checked one.
  for (int i = 0; i < info->ButtonCount(); ++i) CalculateButtonNativeState(info, info->Item(i));
}

// ---- TcxCustomRadioGroupButton ------------------------------------------------------------------------

TcxCustomRadioGroupButton::TcxCustomRadioGroupButton(TcxCustomRadioGroup* AOwner)
    : TcxRadioButton(AOwner), FGroup(AOwner) {
  // The button enters itself in the group's list here and leaves it in its destructor, so the
  // group must outlive the button. Attaching to the group style's look-and-feel makes the button
  // follow the group's look.
  FGroup->AddButton(this);
  LookAndFeel()->AttachToMaster(FGroup->Style()->LookAndFeel());
}

TcxCustomRadioGroupButton::~TcxCustomRadioGroupButton() { FGroup->RemoveButton(this); }

TcxContainer* TcxCustomRadioGroupButton::ControlContainer() { return FGroup; }

// The group answers these questions for its buttons, so they all draw alike and none can differ
// from the group around it.
bool TcxCustomRadioGroupButton::IsInplace() { return FGroup->IsInPlace(); }
bool TcxCustomRadioGroupButton::UsesParentBackground() { return FGroup->UsesParentBackground(); }
bool TcxCustomRadioGroupButton::IsNativeStyle() { return FGroup->ButtonsAreNative(); }
bool TcxCustomRadioGroupButton::IsTransparentDrawing() { return FGroup->IsTransparent(); }

bool TcxCustomRadioGroupButton::IsBackgroundTransparent() {
  return TcxRadioButton::IsBackgroundTransparent() || FGroup->EditViewInfo()->HasCustomBackground();
}

// With a custom background, the button passes its own position in the group, since its canvas
// starts at the button's corner and not at the group's.
void TcxCustomRadioGroupButton::DrawBackground() {
  if (FGroup->EditViewInfo()->HasCustomBackground())
    FGroup->EditViewInfo()->CustomDrawBackgroundAt(Canvas(), TPoint(Left(), Top()));
  else
    TcxRadioButton::DrawBackground();
}

TFont* TcxCustomRadioGroupButton::CaptionFont() { return FGroup->CaptionFont(); }

// The group's default text colour comes first; when it is left at clDefault, the colour of the
// caption font is used.
TColor TcxCustomRadioGroupButton::CaptionTextColor() {
  TColor content = clDefault, text = clDefault;
  FGroup->DefaultColors(content, text);
  return text != clDefault ? text : FGroup->CaptionFont()->Color();
}

bool TcxCustomRadioGroupButton::CanFocus() { return FGroup->CanFocus(); }

// Passes the click on to the group after the button's own handling. While the group is loading, a
// check set from stored data must not look like a click to the application.
void TcxCustomRadioGroupButton::Click() {
  TcxRadioButton::Click();
  if (!FGroup->ComponentState().Contains(csLoading)) FGroup->Click();
}

void TcxCustomRadioGroupButton::SetChecked(bool Value) {
  if (Value == Checked()) return;
  // Clicks are held back while the base changes the check, so setting it from code does not raise
  // one. The former flag is put back rather than false, so an outer caller that had already
  // disabled clicks keeps them disabled.
  const bool clicksDisabled = FClicksDisabled;
  FClicksDisabled = true;
  try {
    TcxRadioButton::SetChecked(Value);
  } catch (...) {
    FClicksDisabled = clicksDisabled;
    throw;
  }
  FClicksDisabled = clicksDisabled;
  // Only the button that gains the check reports, so moving the check from one button to another
  // reaches the group once. InternalSetting is raised by ApplyValue while it moves the check
  // itself, which keeps that move from coming back as a new choice.
  if (Value && !InternalSetting) FGroup->ButtonChecked(this);
}

// The group sees each message first, and what it handles does not reach the button's default
// handling.
void TcxCustomRadioGroupButton::DefaultHandler(TMessage& Message) {
  if (ContainerHandlesInnerMessage(FGroup, Message)) return;
  TcxRadioButton::DefaultHandler(Message);
}

// Handles the notification the button's window sends when it is clicked. Anything that arrives
// while a click is still being handled is dropped, so a handler that pumps messages cannot start a
// second choice inside the first.
void TcxCustomRadioGroupButton::HandleCommand(TMessage& Message) {
  if (FInCommand) return;
  // The notification code is the high word of WParam; the low word holds the control's identifier.
  const auto code = static_cast<WORD>(Message.WParam >> 16);
  if (code != BN_CLICKED && code != BN_DOUBLECLICKED) {
    TcxRadioButton::WndProc(Message);
    return;
  }
  // Checking another button changes the value, so the group must allow editing and agree to start
  // it. A click on the button already checked changes nothing and passes without asking.
  if (!Checked() && !(FGroup->IsEditAllowed() && FGroup->RequestEditing())) return;
  TcxFlagScope inCommand(FInCommand, true);
  try {
    TcxRadioButton::WndProc(Message);
  } catch (...) {
    // The operator's click must not leave the group half-way: the error is shown and the loop goes on.
    if (Application) Application->HandleException(this);
  }
}

void TcxCustomRadioGroupButton::WndProc(TMessage& Message) {
  // The group looks at keys before the button does; a key it handles goes no further.
  if (FGroup->HandleInnerKeyDown(Message)) return;
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // With automatic dragging a press drags the whole group, not the one button. The button does
      // not see the press, so it neither takes the focus nor becomes checked.
      if (FGroup->DragMode() == dmAutomatic && !FGroup->IsDesigning()) {
        FGroup->BeginDrag(false);
        return;
      }
      if (Message.Msg == WM_LBUTTONDOWN) {
        // The press can bring the focus here before the click is complete. The flag tells DoEnter
        // that a click is under way, so the check is left to HandleCommand and editing is not
        // requested twice.
        TcxFlagScope pressing(FMouseDownInProgress, true);
        TcxRadioButton::WndProc(Message);
        return;
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TcxRadioButton::WndProc(Message);
      // WParam is the other window in the focus change. When that is the group's own window, the
      // focus stays within the editor and nothing is reported. Nor is anything reported while the
      // button or the group is being destroyed.
      if (!HasState(csDestroying) && !FGroup->IsDestroying() &&
          reinterpret_cast<HWND>(Message.WParam) != (FGroup->HandleAllocated() ? FGroup->Handle() : nullptr))
        FGroup->NotifyFocusChanged();
      return;
    case CN_COMMAND:
      HandleCommand(Message);
      return;
    case WM_GETDLGCODE:
      TcxRadioButton::WndProc(Message);
      // GetKeyState is negative while the key is down, so Tab is claimed only without Ctrl, and
      // Ctrl+Tab keeps its usual meaning. Arrow keys are claimed in a cell, so that they reach the
      // button instead of moving the focus as in a dialog.
      if (FGroup->WantsTabKey() && GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
      if (FGroup->IsInPlace()) Message.Result |= DLGC_WANTARROWS;
      return;
    default:
      break;
  }
  TcxRadioButton::WndProc(Message);
}

void TcxCustomRadioGroupButton::DoEnter() {
  // The radio button's own check on entry is replaced by the group's, which asks first.
  TRadioButton::DoEnter();
  FGroup->RefreshStateAtCursor(false);
  // Arriving by keyboard checks the button, if editing may start. In a cell it does not:
  // ActivateInplace focuses the first button when none is checked, and merely opening the cell
  // must not change its value.
  if (!Checked() && !FGroup->IsInPlace() && !FMouseDownInProgress && FGroup->RequestEditing()) SetCheckedValue(true);
}

void TcxCustomRadioGroupButton::DoExit() {
  TRadioButton::DoExit();
  FGroup->RefreshStateAtCursor(false);
}

void TcxCustomRadioGroupButton::KeyPress(TChar& Key) {
  // Space and Backspace are swallowed when editing is not allowed; a zero key tells the caller
  // that nothing is left to handle.
  if ((Key == U'\b' || Key == U' ') && !FGroup->IsEditAllowed()) {
    Key = 0;
    return;
  }
  TcxRadioButton::KeyPress(Key);
}

void TcxCustomRadioGroupButton::PaintButton(bool FocusOnly) {
  TcxCustomLookAndFeelPainterClass skin = LookAndFeel()->SkinPainter();
  // Without a skin the base paints straight to the window. With one, FocusOnly is not looked at
  // and the whole button is painted each time.
  if (!skin) {
    TcxRadioButton::PaintButton(FocusOnly);
    return;
  }
  // Skinned glyphs are blended: they are drawn with the background and caption off-screen first.
  const RECT client = ClientRect();
  const TRect r(0, 0, client.right, client.bottom);
  // An empty client area has nothing to show and would ask for a bitmap without size.
  if (r.Right <= 0 || r.Bottom <= 0) return;
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(r.Right, r.Bottom);
  TcxCanvas canvas(bitmap.Canvas());
  // The flag is up only while the parent's background is copied into the bitmap, and is lowered on
  // the error path too, so later painting of the group is not taken for a copy.
  FGroup->SetPaintingCopy(true);
  try {
    PaintParentBackground(this, &canvas, r, true);
  } catch (...) {
    FGroup->SetPaintingCopy(false);
    throw;
  }
  FGroup->SetPaintingCopy(false);
  // Must come before the glyph is drawn: it sets the rectangle used here, which DrawCaption also
  // relies on and which ButtonRect reports afterwards.
  const TRect& glyph = PlaceButtonRect(skin->RadioButtonGlyphSize());
  skin->DrawRadioButton(&canvas, glyph.Left, glyph.Top, PainterButtonState(), Checked(), Focused(), clNone,
                        HasState(csDesigning));
  DrawCaption(&canvas, false);
  // The finished picture reaches the window in one copy, so the steps of the drawing are not seen
  // as flicker.
  BitBlt(Canvas()->DeviceContext(), 0, 0, r.Right, r.Bottom, bitmap.Canvas()->Handle(), 0, 0, SRCCOPY);
}

// ---- TcxCustomRadioGroup ------------------------------------------------------------------------------

TcxCustomRadioGroup::TcxCustomRadioGroup(TComponent* AOwner)
    : TcxCustomRadioGroup(AOwner, TcxCustomEditClasses{TcxCustomRadioGroupProperties::StaticClass(), nullptr,
                                                       EditDataBindingClassOf<TcxEditDataBinding>()}) {}

TcxCustomRadioGroup::TcxCustomRadioGroup(TComponent* AOwner, const TcxCustomEditClasses& Classes)
    : TcxCustomButtonGroup(AOwner, Classes) {
  Construct();
}

void TcxCustomRadioGroup::Construct() {
  // The group holds no other controls than its buttons.
  TControlStyle style{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable};
  // SetControlStyle replaces the whole set, so the parent background flag given by the base is
  // carried over by hand.
  if (ControlStyle().Contains(csParentBackground)) style.Include(csParentBackground);
  SetControlStyle(style);
  FStoredItemIndex = -1;
  SetBounds(Left(), Top(), 185, 105);
}

TcxCustomRadioGroup::~TcxCustomRadioGroup() {
  // Marks the group as going away before its buttons are removed, so a button that loses the focus
  // on its way out does not report a focus change to it.
  Destroying();
  // The buttons go while the group is still whole: they tell it as they leave.
  TcxCustomButtonGroup::SetButtonCount(0);
}

// True while the properties are being filled from outside. In that time the items and buttons may
// not yet match, so indexes are stored instead of applied.
bool TcxCustomRadioGroup::IsLoadingLike() {
  const TComponentState state = ComponentState();
  return state.Contains(csLoading) || state.Contains(csReading) || state.Contains(csUpdating);
}

int TcxCustomRadioGroup::CheckedButtonIndex() {
  for (int i = 0; i < ButtonCount(); ++i)
    if (RadioButton(i)->Checked()) return i;
  return -1;
}

// While loading or designing, the stored index answers, because the buttons may not show it yet.
// At run time the checked button is the truth, and -1 means none is checked.
int TcxCustomRadioGroup::ItemIndex() {
  if (IsLoadingLike() || IsDesigning()) return FStoredItemIndex;
  return CheckedButtonIndex();
}

// At run time the index is clamped, turned into its value and applied, so it takes the same path
// as any other value. While loading it is only kept for SynchronizeAfterLoad.
void TcxCustomRadioGroup::SetItemIndex(int Value) {
  const bool loading = IsLoadingLike();
  if (!loading) {
    Variant value;
    ConvertDisplayToEditValue(Variant(Clamped(Value, ButtonCount())), value, false);
    ApplyValue(value, false);
  }
  if (loading || IsDesigning())
    FStoredItemIndex = ComponentState().Contains(csLoading) ? Value : Clamped(Value, ButtonCount());
}

bool TcxCustomRadioGroup::ButtonsAreNative() { return TcxButtonGroupViewData::UsesNativeButtons(Style()->LookAndFeel()); }

// Turns an item index into the value the group holds. Null, a negative index or one past the last
// item gives the default value. An item without a value of its own stands for its caption: one
// captioned Large with a null Value yields the text Large.
void TcxCustomRadioGroup::ConvertDisplayToEditValue(const Variant& DisplayValue, Variant& AEditValue, bool) {
  TcxCustomRadioGroupProperties* properties = ActiveRadioProperties();
  const int index = VarIsNull(DisplayValue) ? -1 : DisplayValue.AsInteger();
  if (index < 0 || index >= properties->Items()->Count()) {
    AEditValue = properties->DefaultValue();
    return;
  }
  TcxRadioGroupItem* item = properties->Items()->RadioItemAt(index);
  AEditValue = VarIsNull(item->Value()) ? Variant(item->Caption()) : item->Value();
}

void TcxCustomRadioGroup::InternalSetEditValue(const Variant& Value, bool) { ApplyValue(Value, false); }

// The one place where the value and the check are brought into line. It stores the value, finds
// its item, moves the check if another button has it, lets the focus follow and reports the
// change. Unless Forced, a value whose item is already checked causes no report.
void TcxCustomRadioGroup::ApplyValue(const Variant& Value, bool Forced) {
  const bool byUser = UserAction();
  LockChangeEvents(true);
  try {
    TcxCustomButtonGroup::InternalSetEditValue(Value, true);
    const int index = ActiveRadioProperties()->IndexOfValue(Value);
    const int checked = CheckedButtonIndex();
    // ButtonChecked passes Forced because its button is already checked by then; the indexes would
    // be equal and the operator's choice would go unreported.
    if (Forced || index != checked) {
      // The first item that maps the value is the checked one, also when the operator checked an
      // equal one after it.
      if (index != checked) {
        // Picks the button to change. With index 2 and button 0 checked, button 2 is checked and
        // its siblings give way. With index -1 and button 1 checked, button 1 is unchecked, since
        // no item stands for the value. With index -1 and none checked there is nothing to do.
        TcxCustomRadioGroupButton* target =
            index >= 0 && index < ButtonCount() ? RadioButton(index) : checked >= 0 ? RadioButton(checked) : nullptr;
        if (target) {
          TcxFlagScope internal(target->InternalSetting, true);
          target->SetCheckedValue(index >= 0);
        }
      }
      // The focus moves to the newly checked button only when it already lies on another button of
      // the group. It is not pulled in from elsewhere, nor taken when the group's own window holds
      // it.
      if (index >= 0 && index < ButtonCount() && Focused() && !(HandleAllocated() && GetFocus() == Handle()) &&
          !RadioButton(index)->Focused())
        RadioButton(index)->SetFocus();
      if (!byUser && (IsLoadingLike() || IsDesigning())) FStoredItemIndex = index;
      MarkModifiedAndChange();
      NotifyChange();
    }
    // A value set by code is not an edit by the operator, so it does not count as one still to be
    // posted.
    if (!byUser) SetValueChanged(false);
  } catch (...) {
    LockChangeEvents(false, true);
    throw;
  }
  LockChangeEvents(false, true);
  RefreshStateAtCursor(false);
}

// Called by the button that has just become checked. It turns the button's index into a value and
// applies it; when items share a value, ApplyValue may then move the check to an earlier one.
void TcxCustomRadioGroup::ButtonChecked(TcxCustomRadioGroupButton* AButton) {
  LockChangeEvents(true);
  try {
    // A check made while the group has the focus counts as the operator's; one made without it
    // counts as set by code. ApplyValue reads this flag, so it must be set before and cleared on
    // both ways out.
    SetUserAction(Focused());
    try {
      if (!ComponentState().Contains(csLoading)) {
        Variant value;
        ConvertDisplayToEditValue(Variant(IndexOfButton(AButton)), value, false);
        ApplyValue(value, true);
      }
    } catch (...) {
      SetUserAction(false);
      throw;
    }
    SetUserAction(false);
    // The tests run from left to right, so the value is validated only when it is to be posted at
    // once and may be. A value that fails stays in the editor unposted.
    if (Focused() && ActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEnteredValue(true))
      PostEditValue(false);
  } catch (...) {
    LockChangeEvents(false, true);
    throw;
  }
  LockChangeEvents(false, true);
}

// A changed value also counts as a click on the group, whether it came from a button or from code.
void TcxCustomRadioGroup::Changed() {
  TcxCustomButtonGroup::Changed();
  Click();
}

// Brings in what was only stored during loading. Loaded and Updated call it after the base, when
// the loading state has ended, so SetItemIndex now applies the index instead of storing it again.
void TcxCustomRadioGroup::SynchronizeAfterLoad() {
  LockChangeEvents(true);
  LockValueChanges(true);
  try {
    // A group without bound data starts from the default value; the stored index then replaces it
    // if it names another item. Bound data keeps its own value at this step.
    if (!DataIsBound()) SetEditValueField(ActiveRadioProperties()->DefaultValue());
    SetItemIndex(FStoredItemIndex);
  } catch (...) {
    LockValueChanges(false);
    LockChangeEvents(false, false);
    throw;
  }
  LockValueChanges(false);
  LockChangeEvents(false, false);
  // SynchronizeButtons leaves early while loading, so captions and word wrap are given to the
  // buttons here. It runs after both locks are released.
  SynchronizeButtons();
}

void TcxCustomRadioGroup::Loaded() {
  TcxCustomButtonGroup::Loaded();
  SynchronizeAfterLoad();
}

void TcxCustomRadioGroup::Updated() {
  TcxCustomButtonGroup::Updated();
  SynchronizeAfterLoad();
}

void TcxCustomRadioGroup::SynchronizeButtons() {
  // Read before the base call, which may add or remove buttons and so lose or move the check.
  const int remembered = ItemIndex();
  TcxCustomButtonGroup::SynchronizeButtons();
  if (IsLoadingLike()) return;
  TcxCustomRadioGroupProperties* properties = ActiveRadioProperties();
  TcxRadioGroupItems* items = properties->Items();
  // An item that reports its arrival is still being made, one that reports its departure is half
  // gone: only what every button-group item has may be read of them. The buttons of the other
  // items stay as they were, checked or not, so the check stays on its item.
  if (!items->IsNotifying() && CheckedButtonIndex() != remembered) SetItemIndex(remembered);
  // During a change of items the two counts can differ, so only pairs that exist on both sides are
  // updated.
  const int count = std::min(ButtonCount(), items->Count());
  for (int i = 0; i < count; ++i) {
    TcxCustomRadioGroupButton* b = RadioButton(i);
    b->SetCaption(items->ButtonItemAt(i)->Caption());
    b->SetWordWrap(properties->WordWrap());
    // The window is only marked for repainting, and a button without a handle is not made to
    // create one.
    if (b->HandleAllocated()) RedrawWindow(b->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  }
}

void TcxCustomRadioGroup::UpdateButtonsStyle() {
  TcxCustomButtonGroup::UpdateButtonsStyle();
  TcxButtonGroupViewInfo* info = ButtonGroupViewInfo();
  if (info->ButtonCount() == 0) return;
  // The first item's style stands for the group, so all buttons get one look. Without items there
  // is nothing to take it from, and the buttons stay as they are.
  const TcxLookAndFeelKind kind = KindOfButtonStyle(info->Item(0)->Data.Style);
  for (int i = 0; i < ButtonCount(); ++i) {
    RadioButton(i)->LookAndFeel()->SetKind(kind);
    RadioButton(i)->SetTransparent(Transparent());
  }
}

void TcxCustomRadioGroup::ArrangeButtons() {
  TcxCustomButtonGroup::ArrangeButtons();
  TcxButtonGroupViewInfo* info = ButtonGroupViewInfo();
  const int count = std::min(ButtonCount(), info->ButtonCount());
  // Gives each button the column and row the layout chose for its item, so button and item must
  // share an index.
  for (int i = 0; i < count; ++i) RadioButton(i)->PlaceInGrid(info->Item(i)->Column, info->Item(i)->Row);
}

TWinControl* TcxCustomRadioGroup::CreateButton() { return new TcxCustomRadioGroupButton(this); }

HDC TcxCustomRadioGroup::GetButtonDC(int Index) { return RadioButton(Index)->PaintDC(); }

// The focus goes to the checked button when it can take it; with none checked, the group's own
// focusing applies.
void TcxCustomRadioGroup::SetFocus() {
  const int checked = CheckedButtonIndex();
  if (checked >= 0 && RadioButton(checked)->CanFocus())
    RadioButton(checked)->SetFocus();
  else
    TcxCustomButtonGroup::SetFocus();
}

void TcxCustomRadioGroup::ActivateInplace(TcxCustomEditData*& AEditData) {
  TcxCustomButtonGroup::ActivateInplace(AEditData);
  // With no item checked, -1 becomes 0 and the first button gets the focus, so the keyboard has a
  // place to start. That does not check it, as DoEnter does not check in a cell.
  const int index = std::max(ItemIndex(), 0);
  if (index < ButtonCount() && RadioButton(index)->CanFocus()) RadioButton(index)->SetFocus();
}

// True only when the focus is on the group itself and not on one of its buttons.
bool TcxCustomRadioGroup::IsFocusedNow() {
  for (int i = 0; i < ButtonCount(); ++i)
    if (RadioButton(i)->Focused()) return false;
  return Focused();
}

void TcxCustomRadioGroup::GetTabOrderList(TControlList& List) {
  TcxCustomButtonGroup::GetTabOrderList(List);
  // The group's own window is not a stop for Tab; its enabled buttons stand in for it. They are
  // added here only when the group is a tab stop or has the focus, and an item is checked.
  std::erase(List, static_cast<TControl*>(this));
  if (!(TabStop() || Focused()) || ItemIndex() == -1) return;
  for (int i = 0; i < ButtonCount(); ++i)
    if (RadioButton(i)->Enabled()) List.push_back(RadioButton(i));
}

// Reports no children, so the buttons are not saved with the form. They are made again from the
// items.
void TcxCustomRadioGroup::GetChildren(TGetChildProc, TComponent*) {}

// The mouse lands on the buttons as well as on the group, so the mode is kept equal on all of
// them. A button added later is not covered by this call.
void TcxCustomRadioGroup::SetDragModeOfAll(TDragMode Value) {
  SetDragMode(Value);
  for (int i = 0; i < ButtonCount(); ++i) RadioButton(i)->SetDragMode(Value);
}

void TcxCustomRadioGroup::SetDragKindOfAll(TDragKind Value) {
  SetDragKind(Value);
  for (int i = 0; i < ButtonCount(); ++i) RadioButton(i)->SetDragKind(Value);
}

void TcxCustomRadioGroup::SetParentBackgroundOfAll(bool Value) {
  SetParentBackground(Value);
  for (int i = 0; i < ButtonCount(); ++i) RadioButton(i)->SetParentBackground(Value);
}

void TcxCustomRadioGroup::Resize() {
  TcxCustomButtonGroup::Resize();
  // A background taken from the parent depends on where the group lies over it, so at design time
  // the whole window is repainted and not only the newly uncovered strip.
  if (IsDesigning() && UsesParentBackground() && HandleAllocated()) InvalidateRect(Handle(), nullptr, TRUE);
}

void TcxCustomRadioGroup::WndProc(TMessage& Message) {
  if (Message.Msg == CM_CTL3DCHANGED) {
    TcxCustomButtonGroup::WndProc(Message);
    RefreshStateAtCursor(false);
    return;
  }
  TcxCustomButtonGroup::WndProc(Message);
}

// ---- TcxRadioGroup ------------------------------------------------------------------------------------

TcxRadioGroup::TcxRadioGroup(TComponent* AOwner)
    : TcxCustomRadioGroup(AOwner, TcxCustomEditClasses{TcxRadioGroupProperties::StaticClass(), nullptr,
                                                       EditDataBindingClassOf<TcxEditDataBinding>()}) {}

void TcxRadioGroup::DeclareProperties(TPropTable& t) {
  using G = TcxRadioGroup;
  t.Add("Alignment", &G::Alignment, &G::SetAlignment).SetDefault(alTopLeft);
  t.Add("Caption", &G::Caption, &G::SetCaption);
  t.Add("ItemIndex", &G::ItemIndexValue, &G::SetItemIndexValue).SetDefault(-1);
  t.Add("Properties", &G::Properties, &G::SetProperties);
  t.Add("Style", &G::Style, &G::SetStyle);
  t.Add("StyleDisabled", &G::StyleDisabled, &G::SetStyleDisabled);
  t.Add("StyleFocused", &G::StyleFocused, &G::SetStyleFocused);
  t.Add("StyleHot", &G::StyleHot, &G::SetStyleHot);
  t.Redeclare("TabStop").SetDefault(true);
  t.Add("Transparent", &G::Transparent, &G::SetTransparent).SetDefault(false);
  t.Add("Align", &TControl::Align, &TControl::SetAlign).SetDefault(alNone);
  t.Add("Anchors", &TControl::Anchors, &TControl::SetAnchors).SetDefault(TAnchors{akLeft, akTop});
  t.Add("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode).SetDefault(bdLeftToRight);
  t.Add("Constraints", &TControl::Constraints, &TControl::SetConstraints);
  t.Add("Ctl3D", &TControl::Ctl3D, &TControl::SetCtl3D).SetDefault(true);
  t.Add("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor).SetDefault(crDrag);
  // Drag kind and mode are written through the group's setters, which pass the value on to the
  // buttons; reading needs only the group's own value.
  t.Add("DragKind", &TControl::DragKind, &G::SetDragKindOfAll).SetDefault(dkDrag);
  t.Add("DragMode", &TControl::DragMode, &G::SetDragModeOfAll).SetDefault(dmManual);
  t.Add("Enabled", &TControl::Enabled, &TControl::SetEnabled).SetDefault(true);
  t.Add("ParentBackground", &TWinControl::ParentBackground, &TWinControl::SetParentBackground).SetDefault(true);
  t.Add("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).SetDefault(true);
  t.Add("ParentColor", &TControl::ParentColor, &TControl::SetParentColor);
  t.Add("ParentCtl3D", &TControl::ParentCtl3D, &TControl::SetParentCtl3D).SetDefault(true);
  t.Add("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).SetDefault(true);
  t.Add("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).SetDefault(true);
  t.Add("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  t.Add("ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
  t.Add("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
  t.Add("Visible", &TControl::Visible, &TControl::SetVisible).SetDefault(true);
  t.Add("OnClick", &TControl::OnClick);
  t.Add("OnContextPopup", &TControl::OnContextPopup);
  t.Add("OnDragDrop", &TControl::OnDragDrop);
  t.Add("OnDragOver", &TControl::OnDragOver);
  t.Add("OnEditing", &G::OnEditing);
  t.Add("OnEndDock", &TControl::OnEndDock);
  t.Add("OnEndDrag", &TControl::OnEndDrag);
  t.Add("OnEnter", &TWinControl::OnEnter);
  t.Add("OnExit", &TWinControl::OnExit);
  t.Add("OnStartDock", &TControl::OnStartDock);
  t.Add("OnStartDrag", &TControl::OnStartDrag);
}

// ---- TcxFilterRadioGroupHelper ------------------------------------------------------------------------

namespace {

// The filter editor's list position: the combo box's, which is its text editor's.
int FilterItemIndex(TcxCustomEdit* Edit) {
  // An editor that is not a text editor, or a null one, gives -1, which the caller treats as no
  // item chosen.
  auto* text = dynamic_cast<TcxCustomTextEdit*>(Edit);
  return text ? text->ItemIndex() : -1;
}

}  // namespace

// Reads the operator's choice as an index into the radio items, which works because
// PrepareFilterProperties lists them in the same order. With nothing chosen, the default value and
// default caption are returned. Properties of another kind are left to the base helper.
void TcxFilterRadioGroupHelper::ReadFilterValue(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties,
                                                Variant& Value, String& DisplayText) const {
  auto* radio = dynamic_cast<TcxCustomRadioGroupProperties*>(Properties);
  if (!radio) {
    TcxCustomFilterEditHelper::ReadFilterValue(Edit, Properties, Value, DisplayText);
    return;
  }
  const int index = FilterItemIndex(Edit);
  if (index < 0 || index >= radio->Items()->Count()) {
    Value = radio->DefaultValue();
    DisplayText = radio->DefaultCaption();
    return;
  }
  Value = radio->Items()->RadioItemAt(index)->Value();
  DisplayText = radio->Items()->RadioItemAt(index)->Caption();
}

// The reverse of ReadFilterValue: the value's item index becomes the list position, and -1 for an
// unmatched value clears the choice. Nothing happens unless both the properties and the editor are
// of the expected kinds.
void TcxFilterRadioGroupHelper::ApplyFilterValue(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties,
                                                 const Variant& Value) const {
  auto* radio = dynamic_cast<TcxCustomRadioGroupProperties*>(Properties);
  auto* text = dynamic_cast<TcxCustomTextEdit*>(Edit);
  if (radio && text) text->SetItemIndex(radio->IndexOfValue(Value));
}

void TcxFilterRadioGroupHelper::PrepareFilterProperties(TcxCustomEditProperties* Properties,
                                                        TcxCustomEditProperties* SourceProperties,
                                                        bool KeepButtons) const {
  TcxFilterComboBoxHelper::PrepareFilterProperties(Properties, SourceProperties, KeepButtons);
  auto* radio = dynamic_cast<TcxCustomRadioGroupProperties*>(SourceProperties);
  auto* combo = dynamic_cast<TcxCustomComboBoxProperties*>(Properties);
  if (!radio || !combo) return;
  // A fixed list keeps the operator to the captions offered, so each choice has a position and
  // therefore an item.
  combo->SetDropDownListStyle(lsFixedList);
  TStringList* list = combo->Items();
  list->Clear();
  // One entry goes in for each item, in item order and without skipping. Sorting or filtering this
  // list would make the filter read the wrong item's value.
  for (int i = 0; i < radio->Items()->Count(); ++i) list->Add(radio->Items()->RadioItemAt(i)->Caption());
}

TcxFilterOperatorSet TcxFilterRadioGroupHelper::SupportedFilterOperators(TcxCustomEditProperties*, TcxValueTypeClass,
                                                                         bool Extended) const {
  // The two parts share no bits: 1542 is 0x606, so Extended gives 0x6606 and otherwise 0x606
  // remains.
  return 1542 | (Extended ? 0x6000 : 0);
}

// ---- unit ---------------------------------------------------------------------------------------------

namespace {
// Counts starts not yet matched by a shutdown, so that several users can start the unit. The count
// is a plain integer and has no guard for calls from several threads.
int gRadioGroupUnitStarts = 0;
}  // namespace

void RadioGroupUnitStartup() {
  // Only the step from 0 to 1 registers; further starts just raise the count.
  if (gRadioGroupUnitStarts++ > 0) return;
  RegisterClassesOf<TcxRadioGroup>();
  EditPropertiesClassRegistry()->AddClass(
      TcxRadioGroupProperties::StaticClass(),
      GetLocalizedResString(cxLibraryStrings::scxSEditRepositoryRadioGroupItem));
  FilterEditsControllerInstance()->AddHelper(TcxRadioGroupProperties::StaticClass(),
                                             FilterEditHelperClass<TcxFilterRadioGroupHelper>());
}

void RadioGroupUnitShutdown() {
  // A shutdown without a start is ignored and does not bring the count below zero. After two
  // starts the first shutdown lowers the count to 1 and returns; the second reaches 0 and removes
  // the helper and then the properties class, the reverse of the order they were added.
  if (gRadioGroupUnitStarts == 0 || --gRadioGroupUnitStarts > 0) return;
  FilterEditsControllerInstance()->RemoveHelper(TcxRadioGroupProperties::StaticClass(),
                                                FilterEditHelperClass<TcxFilterRadioGroupHelper>());
  EditPropertiesClassRegistry()->RemoveClass(TcxRadioGroupProperties::StaticClass());
}
