/*
 * Draws a radio button itself in an owner-drawn window. Windows asks for painting through
 * CN_DRAWITEM, where WndProc lends the supplied device context to the canvas and PaintButton draws
 * background, glyph and caption. Mouse, capture and enabled changes lead to UpdateButtonState,
 * which keeps one look code in FButtonState and invalidates the glyph area when it changes. That
 * area, FButtonRect, is set while painting, so the caption and later invalidations depend on
 * PlaceButtonRect having run.
 */
#include "ui/choice/RadioButton.h"

#include <algorithm>

#include "platform/classes/Menus.h"
#include "platform/win/Focus.h"
#include "ui/controls/ControlServices.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/graphics/ParentBackground.h"
#include "ui/foundation/painters/RadioButtonImageList.h"
#include "ui/foundation/themes/ThemeManager.h"
#include "ui/foundation/themes/ThemeParentBackground.h"

using namespace win;

namespace {

// Single line, vertically centred, with accelerators; wrapped ones break words and do not clip.
constexpr LibraryTextFlags kCaptionFlags = 0x261, kWrappedCaptionFlags = 0x6A1;

TRect ClientRectOf(TControl* Control) {
  RECT r = Control->ClientRect();
  return TRect(r.left, r.top, r.right, r.bottom);
}

}  // namespace

TcxRadioButton::TcxRadioButton(TComponent* AOwner) : TRadioButton(AOwner) {
  FControlStyle.Include(csDoubleClicks);
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  // The handler captures this, which holds because the button owns the look-and-feel and frees it
  // in its destructor.
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) { LookAndFeelChanged(); };
  SetParentBackground(true);
  RadioButtonImages();
}

TcxCanvas* TcxRadioButton::Canvas() const {
  // Made on first use. FCanvas wraps FControlCanvas by raw pointer, so the control canvas must be
  // made first and freed last.
  if (!FCanvas) {
    FControlCanvas = std::make_unique<TControlCanvas>();
    FControlCanvas->SetControl(const_cast<TcxRadioButton*>(this));
    FCanvas = std::make_unique<TcxCanvas>(FControlCanvas.get());
  }
  return FCanvas.get();
}

TcxRadioButton::~TcxRadioButton() {
  // The order matters. The leave watch and the menu's notification refer to this object and go
  // first. The window is destroyed while the members are still alive and virtual calls still reach
  // this class, since its last messages come through WndProc. The canvas goes before the control
  // canvas it wraps.
  StopMouseLeaveWatch(this);
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  DestroyHandle();
  FLookAndFeel.reset();
  FCanvas.reset();
  FControlCanvas.reset();
}

void TcxRadioButton::DeclareProperties(TPropTable& t) {
  t.Add("LookAndFeel", &TcxRadioButton::LookAndFeel, &TcxRadioButton::SetLookAndFeel);
  t.Add("PopupMenu", &TcxRadioButton::PopupMenu, &TcxRadioButton::SetPopupMenu);
  t.Add("ParentBackground", &TcxRadioButton::ParentBackgroundValue, &TcxRadioButton::SetParentBackgroundValue)
      .SetDefault(true);
  t.Add("Transparent", &TcxRadioButton::Transparent, &TcxRadioButton::SetTransparent).SetDefault(false);
}

void TcxRadioButton::SetPopupMenu(TComponent* Value) {
  // A component that is neither a TPopupMenu nor a supporter of the menu interface counts as none,
  // which also clears a menu set earlier.
  if (Value && !dynamic_cast<TPopupMenu*>(Value) && !Supports<IcxPopupMenuSupport>(Value)) Value = nullptr;
  if (Value == FPopupMenu) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  // Asks to be told when the menu is destroyed, so that Notification can clear the pointer before
  // it dangles.
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TcxRadioButton::Notification(TComponent* AComponent, TOperation Operation) {
  TRadioButton::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TcxRadioButton::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Invalidate();
}

void TcxRadioButton::Invalidate() {
  // No erase is requested, because WM_ERASEBKGND is answered without drawing and PaintButton
  // covers the background itself.
  if (HandleAllocated()) InvalidateRect(Handle(), nullptr, FALSE);
}

void TcxRadioButton::CreateParams(TCreateParams& Params) {
  TRadioButton::CreateParams(Params);
  // The button type is a number in the low bits, not a set of flags. BS_RADIOBUTTON (4) left
  // beside BS_OWNERDRAW (11) would combine to 15, so it is cleared first.
  Params.Style = (Params.Style & ~static_cast<DWORD>(BS_RADIOBUTTON)) | BS_OWNERDRAW;
}

void TcxRadioButton::CreateWnd() {
  TRadioButton::CreateWnd();
  // Has to follow the window's creation, as the update returns at once without a handle.
  UpdateStateFromCursor();
}

bool TcxRadioButton::IsNativeStyle() { return FLookAndFeel->NativeStyle() && IsThemeClassAvailable(tciButton); }

bool TcxRadioButton::UsesParentBackground() {
  // Transparent is excluded here so that PaintButton has a single source for the parent's surface.
  // An in-place button uses neither route and fills its own background.
  return IsNativeStyle() && ParentBackground() && !IsInplace() && !FTransparent;
}

bool TcxRadioButton::IsTransparentDrawing() { return FTransparent && !IsInplace(); }

bool TcxRadioButton::IsBackgroundTransparent() { return UsesParentBackground() || IsTransparentDrawing(); }

void TcxRadioButton::LookAndFeelChanged() { Invalidate(); }

void TcxRadioButton::EnabledChanged() {
  UpdateStateFromCursor();
  Invalidate();
}

void TcxRadioButton::UpdateStateFromCursor() {
  if (!HandleAllocated()) return;
  POINT screen;
  GetCursorPos(&screen);
  POINT p = ScreenToClient(screen);
  // Only over its own window: a button made under the cursor and moved away is not hot.
  if (WindowFromPoint(screen) != Handle()) p = POINT{-1, -1};
  // The shift state may include a mouse button held for something else, so NoButton strips it.
  UpdateButtonState(mbLeft, GetShiftState(), TPoint(p.x, p.y), true);
}

void TcxRadioButton::UpdateButtonState(TMouseButton, TShiftState Shift, const TPoint& P, bool NoButton) {
  if (NoButton) {
    Shift.Exclude(ssLeft);
    Shift.Exclude(ssRight);
    Shift.Exclude(ssMiddle);
  }
  // The look codes are 0 disabled, 1 hot, 2 normal and 3 pressed; PainterButtonState uses them as
  // an index, so the two must keep the same order.
  std::uint8_t state;
  const bool inside = RectContainsPoint(ClientRectOf(this), P);
  // The first match wins: disabled beats everything, and a button in the designer stays normal
  // under the cursor. While this window holds the mouse, the cursor inside means pressed and
  // outside means hot. Otherwise it is hot only for a plain move inside.
  if (!Enabled()) state = 0;
  else if (HasState(csDesigning)) state = 2;
  else if (HandleAllocated() && GetCapture() == Handle()) state = inside ? 3 : 1;
  else state = inside && IsPlainMouseMove(Shift) ? 1 : 2;
  // Mouse moves arrive in great number; without this each would repaint the glyph.
  if (state == FButtonState) return;
  FButtonState = state;
  if (HandleAllocated()) {
    // One pixel wider on each side than the glyph's rectangle from the last placement.
    RECT r{FButtonRect.Left - 1, FButtonRect.Top - 1, FButtonRect.Right + 1, FButtonRect.Bottom + 1};
    InvalidateRect(Handle(), &r, FALSE);
  }
}

void TcxRadioButton::MouseEnterHandling() {
  UpdateStateFromCursor();
  if (HandleAllocated()) StartMouseLeaveWatch(this, ClientRect(), this);
}

void TcxRadioButton::MouseLeaveHandling() {
  // (-1, -1) lies outside the client area, so an enabled button returns to normal, or to hot while
  // it still holds the mouse.
  UpdateButtonState(mbLeft, TShiftState{}, TPoint(-1, -1), true);
  StopMouseLeaveWatch(this);
}

void TcxRadioButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRadioButton::MouseDown(Button, Shift, X, Y);
  // For the left button this result is provisional: WndProc decides again after the base has
  // handled the message.
  UpdateButtonState(Button, Shift, TPoint(X, Y));
}

void TcxRadioButton::MouseMove(TShiftState Shift, int X, int Y) {
  TRadioButton::MouseMove(Shift, X, Y);
  UpdateButtonState(mbLeft, Shift, TPoint(X, Y));
  if (HandleAllocated()) StartMouseLeaveWatch(this, ClientRect(), this);
}

void TcxRadioButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRadioButton::MouseUp(Button, Shift, X, Y);
  UpdateButtonState(Button, Shift, TPoint(X, Y));
}

void TcxRadioButton::DoEnter() {
  TRadioButton::DoEnter();
  // Tabbing onto an unchecked button checks it, with one click; a press checks it on its own
  // click notification instead (clicks are off while the press takes the focus).
  if (Checked() || FClicksDisabled) return;
  // Clicks are off while the check is set, so the explicit Click below is the one that users see.
  // It is left out while the form is loading.
  FClicksDisabled = true;
  SetCheckedValue(true);
  FClicksDisabled = false;
  if (!HasState(csLoading)) Click();
}

bool TcxRadioButton::ShowPopupMenu(TComponent* Menu, int X, int Y) { return ShowPopupMenuFor(this, Menu, X, Y); }

void TcxRadioButton::WMContextMenu(TMessage& Message) {
  // A nonzero result means the request has been dealt with already.
  if (Message.Result != 0) return;
  if (HasState(csDesigning)) {
    TRadioButton::WMContextMenu(Message);
    return;
  }
  POINT p{Message.XPos(), Message.YPos()};
  // Windows sends (-1, -1) when the menu is asked for from the keyboard. There is no cursor
  // position to convert or test then, and the menu opens at the client area's top-left corner.
  const bool keyboard = p.x == -1 && p.y == -1;
  if (!keyboard) {
    p = ScreenToClient(p);
    if (!RectContainsPoint(ClientRectOf(this), TPoint(p.x, p.y))) {
      TRadioButton::WMContextMenu(Message);
      return;
    }
  }
  bool handled = false;
  // The context-popup handler goes first and can suppress the menu by setting handled; next comes
  // the button's own menu, and the base class gets what is left.
  DoContextPopup(p, handled);
  if (!handled && FPopupMenu) {
    POINT at = keyboard ? POINT{0, 0} : p;
    at = ClientToScreen(at);
    handled = ShowPopupMenu(FPopupMenu, at.x, at.y);
  }
  if (handled) {
    Message.Result = 1;
    return;
  }
  TRadioButton::WMContextMenu(Message);
}

void TcxRadioButton::DrawBackground() {
  if (!IsBackgroundTransparent()) Canvas()->FillRectWithColor(ClientRectOf(this), Color());
}

void TcxRadioButton::AdjustCaptionRect(TRect& R, bool Native) {
  // Left, top, right, bottom: (plain, right-justified), (wrapped, left-justified), ... in order.
  static constexpr int kNative[4][4] = {{0, -1, 1, 0}, {3, -1, 0, 0}, {0, -1, 3, 0}, {3, -1, 0, 0}};
  static constexpr int kPlain[4][4] = {{2, -1, 1, 0}, {5, -1, 0, 0}, {2, -1, 6, 0}, {5, -1, 2, 0}};
  int m[4];
  if (IsInplace()) {
    const int inplace[4] = {Native ? 3 : 5, 0, Native ? 0 : 1, 0};
    std::copy(inplace, inplace + 4, m);
  } else {
    // Rows 0 and 1 are plain text, 2 and 3 wrapped; the odd ones are right-justified.
    // Right-justified plain text outside the native style takes {5, -1, 0, 0}, turning (14, 0,
    // 100, 20) into (19, -1, 100, 20).
    const int row = (WordWrap() ? 2 : 0) + (Alignment() == taRightJustify ? 1 : 0);
    const int* src = Native ? kNative[row] : kPlain[row];
    std::copy(src, src + 4, m);
  }
  // Right and bottom margins are subtracted, so positive values shrink the rectangle on those
  // sides, while a top of -1 raises it by a pixel.
  R = TRect(R.Left + m[0], R.Top + m[1], R.Right - m[2], R.Bottom - m[3]);
}

TColor TcxRadioButton::CaptionTextColor() {
  TColor c = clDefault;
  // The painter is consulted only while the font has the standard window text colour. Another font
  // colour is kept as it is when enabled and gives way to clBtnShadow when disabled.
  if (Font()->Color() == clWindowText) {
    c = FLookAndFeel->ActivePainter()->DefaultEditorTextColor(!Enabled());
    // On its parent's skinned surface the caption takes the skin's panel text colour: the editor
    // text colour is made for the skin's edit fields and can vanish on its panels.
    if (c != clDefault && Enabled() && IsBackgroundTransparent())
      if (TcxCustomLookAndFeelPainterClass skin = FLookAndFeel->SkinPainter()) {
        const TColor surface = skin->GroupBoxPanelTextColor();
        if (surface != clDefault && surface != clNone) c = surface;
      }
  }
  if (c != clDefault) return c;
  return Enabled() ? Font()->Color() : clBtnShadow;
}

TcxButtonState TcxRadioButton::PainterButtonState() const {
  static constexpr TcxButtonState kStates[] = {cxbsDisabled, cxbsHot, cxbsNormal, cxbsPressed};
  // The mask keeps the index within the four entries.
  return kStates[FButtonState & 3];
}

void TcxRadioButton::DrawCaption(TcxCanvas* ACanvas, bool Native) {
  ACanvas->AssignFont(CaptionFont());
  ACanvas->ActiveFont()->SetColor(CaptionTextColor());
  TRect r = ClientRectOf(this);
  // Right-justified text has the glyph on its left, so the caption gets whatever lies beyond the
  // glyph on the other side. FButtonRect must be placed before this.
  if (Alignment() == taRightJustify) r.Left = FButtonRect.Right;
  else r.Right = FButtonRect.Left;
  // A clear brush lets the background show between the letters; it is set back to solid after the
  // text.
  ACanvas->ActiveBrush()->SetStyle(bsClear);
  AdjustCaptionRect(r, Native);
  const LibraryTextFlags flags = (WordWrap() ? kWrappedCaptionFlags : kCaptionFlags) |
                                 (KeyboardCueHidden(this, win::UISF_HIDEACCEL) ? ltfHidePrefix : 0);
  const bool painterColour = FLookAndFeel->ActivePainter()->DefaultEditorTextColor(true) != clDefault;
  // False only for a disabled, non-native button outside a group whose painter has no disabled
  // text colour. In the other cases the colour chosen by CaptionTextColor carries the look.
  const bool enabledLook = painterColour || IsGroupItem() || Native || Enabled();
  ACanvas->DrawTextInRect(Caption(), r, flags, enabledLook);
  ACanvas->ActiveBrush()->SetStyle(bsSolid);
  if (Focused() && !Caption().empty() && !KeyboardCueHidden(this, win::UISF_HIDEFOCUS)) {
    TRect f = r;
    // Measured with the flags used for drawing, so the focus frame fits the text as it was laid
    // out.
    ACanvas->CalcTextRect(Caption(), f, flags);
    f = TRect(f.Left - 1, f.Top - 1, f.Right + 1, f.Bottom + 2);
    if (IsInplace()) {
      // Keeps the frame inside the cell: at a height of 20, a bottom of 21 becomes 19.
      f.Top = std::max(f.Top, 1);
      f.Bottom = std::min(f.Bottom, Height() - 1);
      f.Right = std::min(f.Right, Width());
    }
    TCanvas* c = ACanvas->Canvas();
    c->Brush()->SetColor(Color());
    c->Font()->SetColor(Font()->Color());
    c->DrawFocusRect(RECT{f.Left, f.Top, f.Right, f.Bottom});
  }
}

const TRect& TcxRadioButton::PlaceButtonRect(const TSize& GlyphSize) {
  // Centred with integer division: a 13-pixel glyph in a height of 20 runs from 3 to 16.
  FButtonRect.Top = (Height() - GlyphSize.cy) / 2;
  FButtonRect.Bottom = FButtonRect.Top + GlyphSize.cy;
  if (Alignment() == taRightJustify) {
    FButtonRect.Left = IsNativeStyle() || IsInplace() ? 0 : 1;
    FButtonRect.Right = FButtonRect.Left + GlyphSize.cx;
  } else {
    FButtonRect.Right = Width();
    FButtonRect.Left = Width() - GlyphSize.cx;
  }
  return FButtonRect;
}

void TcxRadioButton::PaintButton(bool FocusOnly) {
  const bool native = IsNativeStyle();
  const TRect client = ClientRectOf(this);
  if (!FocusOnly) {
    // The parent's surface has to come first, since the glyph and the caption are drawn over it.
    if (IsTransparentDrawing()) {
      PaintParentBackground(this, Canvas(), client, true);
    } else if (UsesParentBackground()) {
      cxDrawThemeParentBackground(this, Canvas(), client);
    }
    if (native) DrawBackground();
  }
  TcxCustomLookAndFeelPainterClass painter = FLookAndFeel->PainterForThemedObject(tciButton);
  PlaceButtonRect(painter->RadioButtonGlyphSize());
  TColor back = Color();
  // With the parent showing through, the painter must not get the button's own colour as the
  // glyph's background.
  if (IsBackgroundTransparent()) back = FLookAndFeel->SkinPainter() ? clNone : clDefault;
  painter->DrawRadioButton(Canvas(), FButtonRect.Left, FButtonRect.Top, PainterButtonState(), Checked(),
                           Focused(), back, HasState(csDesigning));
  // Takes the glyph out of the clip region, so the non-native background fill below can follow it
  // without painting over it. The exclusion lasts until the caller pops the clip region.
  Canvas()->ExcludeRectFromClip(FButtonRect);
  if (!FocusOnly && !native) DrawBackground();
  DrawCaption(Canvas(), native);
}

void TcxRadioButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // Tells Windows that erasing is done, which leaves the background to PaintButton.
      Message.Result = 1;
      return;
    case CN_DRAWITEM:
      if (!HasState(csDestroying)) {
        const auto& item = *reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
        // Called for its side effect: FControlCanvas may not exist before the first call and is
        // used on the next line.
        Canvas();
        FControlCanvas->SetHandle(item.hDC);
        // The device context is lent for this message alone; the destructor detaches it even when
        // painting throws.
        struct Release {
          TControlCanvas* c;
          ~Release() { c->SetHandle(nullptr); }
        } release{FControlCanvas.get()};
        // Saves the clip region, which PaintButton narrows around the glyph.
        FCanvas->PushClipRegion();
        // A pure focus change skips the background; an action combined with others is painted in
        // full.
        PaintButton(item.itemAction == ODA_FOCUS);
        FCanvas->PopClipRegion();
      }
      Message.Result = 1;
      return;
    case CN_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
      mis->itemWidth = static_cast<UINT>(Width());
      mis->itemHeight = static_cast<UINT>(Height());
      Message.Result = 1;
      return;
    }
    case BM_SETCHECK: {
      TRadioButton::WndProc(Message);
      // Only the glyph changes.
      if (HandleAllocated()) {
        RECT r{FButtonRect.Left, FButtonRect.Top, FButtonRect.Right, FButtonRect.Bottom};
        InvalidateRect(Handle(), &r, FALSE);
      }
      return;
    }
    case WM_WINDOWPOSCHANGED:
      TRadioButton::WndProc(Message);
      // Moving or resizing changes which part of the parent shows through, so the old picture no
      // longer fits.
      if (!HasState(csDestroying) && IsBackgroundTransparent()) Invalidate();
      return;
    case CM_SYSCOLORCHANGE:
      TRadioButton::WndProc(Message);
      Invalidate();
      return;
    case CM_ENABLEDCHANGED:
      TRadioButton::WndProc(Message);
      // Runs after the base class has handled the change; the look code and the caption colour
      // both depend on Enabled.
      EnabledChanged();
      return;
    case WM_CAPTURECHANGED:
      // Pressed, dragged out and released: the mouse-leave watch may have ended while the press
      // held the mouse, so the release decides the state itself.
      TRadioButton::WndProc(Message);
      if (!HasState(csDestroying)) UpdateStateFromCursor();
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The standard button takes the capture only after the mouse-down handlers: the pressed
      // look is decided once it holds it.
      const TPoint p(Message.XPos(), Message.YPos());
      const TShiftState shift = KeysToShiftState(Message.WParam);
      TRadioButton::WndProc(Message);
      UpdateButtonState(mbLeft, shift, p);
      return;
    }
    case CM_MOUSEENTER:
      TRadioButton::WndProc(Message);
      MouseEnterHandling();
      return;
    case CM_MOUSELEAVE:
      TRadioButton::WndProc(Message);
      MouseLeaveHandling();
      return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      // The menu's shortcuts are tried before the base class sees the key, and a match ends the
      // handling here.
      if (IsPopupMenuShortCut(FPopupMenu, Message)) {
        Message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TRadioButton::WndProc(Message);
}

namespace {
// Form descriptions create radio buttons by class name.
const bool kRadioButtonRegistered = [] {
  // Runs while the module's statics are initialised; the constant exists to trigger the call.
  RegisterClassesOf<TcxRadioButton>();
  return true;
}();
}  // namespace
