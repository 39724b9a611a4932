// Button-like controls: the hover timers, opening and closing drop-downs, fading pictures; the
// button, large-button and application-menu button controls.
#include "ui/bars/BarButtonControls.h"

#include <algorithm>

#include "platform/classes/Menus.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "ui/bars/BarAccessibility.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/BarUnit.h"
#include "ui/foundation/graphics/Bitmaps.h"
#include "ui/foundation/graphics/Canvas.h"
#include "ui/foundation/graphics/ImageDrawing.h"
#include "ui/foundation/painters/Office11Colors.h"

using namespace win;

// ---- hover timers -------------------------------------------------------------------------------

namespace {

// A pending hover action: the control to act on and the timer that will trigger it. Both are zero
// while nothing is pending.
struct THoverSlot {
  TdxBarButtonLikeControl* Control = nullptr;
  UINT_PTR Timer = 0;
};
// Shared by all button-like controls, so at most one opening and one closing wait at a time. The
// pointers do not own their controls, which is why a control's destructor has to clear them
// through CancelTimers.
THoverSlot gOpenSlot, gCloseSlot;

// Forgets the control together with the timer, so a stopped slot no longer leads to it. An empty
// slot stays empty.
void StopSlot(THoverSlot& ASlot) {
  if (ASlot.Timer) KillTimer(nullptr, ASlot.Timer);
  ASlot = {};
}

// The slot's timer stops only when it is still the one that fired: the control's own step may have
// started another one already.
void StopFired(THoverSlot& ASlot, UINT_PTR AFired) {
  if (ASlot.Timer == AFired) StopSlot(ASlot);
}

void OpenTimerProc(HWND, UINT, UINT_PTR AId, DWORD) {
  // A timer message already queued can still arrive after its slot was stopped or restarted. Its
  // id then differs from the slot's, and no control is touched.
  if (gOpenSlot.Timer != AId) {
    KillTimer(nullptr, AId);
    return;
  }
  // The first true makes Activate open at once instead of scheduling another timer. The second
  // reaches DropDown as ByMouse, so no link is selected as it would be from the keyboard.
  if (TdxBarButtonLikeControl* control = gOpenSlot.Control) control->Activate(true, true);
  StopFired(gOpenSlot, AId);
}

void CloseTimerProc(HWND, UINT, UINT_PTR AId, DWORD) {
  if (gCloseSlot.Timer != AId) {
    KillTimer(nullptr, AId);
    return;
  }
  // With true the closing happens now; with false a menu item would only start the delay again.
  if (TdxBarButtonLikeControl* control = gCloseSlot.Control) control->Deactivate(true);
  StopFired(gCloseSlot, AId);
}

void StartSlot(THoverSlot& ASlot, TdxBarButtonLikeControl* AControl, TIMERPROC AProc) {
  StopSlot(ASlot);
  ASlot.Control = AControl;
  // Without a window the system chooses the id, and the callback receives that same id, which is
  // how it recognises whether the slot still belongs to it.
  ASlot.Timer = SetTimer(nullptr, 0, dxBarHoverDelay, AProc);
}

}  // namespace

void TdxBarButtonLikeControl::ScheduleOpen(TdxBarButtonLikeControl* AControl) {
  // Coming back to the control that was about to close keeps its drop-down open. A pending close
  // of another control goes on waiting.
  if (gCloseSlot.Control == AControl) StopSlot(gCloseSlot);
  StopSlot(gOpenSlot);
  StartSlot(gOpenSlot, AControl, OpenTimerProc);
}

void TdxBarButtonLikeControl::ScheduleClose(TdxBarButtonLikeControl* AControl) {
  // A control that is left before its delay has run out does not open. The closing timer starts
  // only for an open drop-down, so passing over a closed one leaves the close slot as it was.
  if (gOpenSlot.Control == AControl) StopSlot(gOpenSlot);
  if (AControl->IsDroppedDown()) StartSlot(gCloseSlot, AControl, CloseTimerProc);
}

// Clears only the slots that hold this control; timers of other controls go on.
void TdxBarButtonLikeControl::CancelTimers(TdxBarButtonLikeControl* AControl) {
  if (gOpenSlot.Control == AControl) StopSlot(gOpenSlot);
  if (gCloseSlot.Control == AControl) StopSlot(gCloseSlot);
}

void TdxBarButtonLikeControl::FireCloseNow() {
  if (TdxBarButtonLikeControl* control = gCloseSlot.Control) {
    // The id is kept because Deactivate may empty the slot or start another timer in it. StopFired
    // then stops the slot only if it still holds the old timer.
    const UINT_PTR timer = gCloseSlot.Timer;
    control->Deactivate(true);
    StopFired(gCloseSlot, timer);
  }
}

TdxBarButtonLikeControl* TdxBarButtonLikeControl::OpenTimerControl() { return gOpenSlot.Control; }
TdxBarButtonLikeControl* TdxBarButtonLikeControl::CloseTimerControl() { return gCloseSlot.Control; }

// ---- TdxBarButtonLikeControl ----------------------------------------------------------------------

TdxBarButtonLikeControl::~TdxBarButtonLikeControl() { CancelTimers(this); }

bool TdxBarButtonLikeControl::OnToolbar() const { return Parent() && Parent()->BarKind() == dxBarKindToolbar; }

bool TdxBarButtonLikeControl::ParentGone() const { return !Parent() || Parent()->IsDestroying(); }

// The bar, the fader and the painter must all agree, and an open drop-down rules fading out.
bool TdxBarButtonLikeControl::CanFade() {
  TdxBarPainter* painter = ControlPainter();
  return Parent() && Parent()->AllowsFading() && Fader() && painter && painter->SupportsFading() && !IsDroppedDown();
}

// Paints the button twice at its own size, plain and selected, for the fader to blend. The two
// pointers are written only after both pictures are finished, so an early return or an exception
// leaves the caller's values alone; on success the new bitmaps pass to the caller. The frame
// counts and delays stay as they were passed.
void TdxBarButtonLikeControl::PrepareFadingImages(TBitmap*& NormalImage, TBitmap*& HotImage, int& /*FadeInFrameCount*/,
                                                  int& /*FadeInFrameDelay*/, int& /*FadeOutFrameCount*/,
                                                  int& /*FadeOutFrameDelay*/) {
  if (PaintMode() == pmMenu) return;
  IdxBarPainterFading* fading = nullptr;
  TdxBarPainter* painter = ControlPainter();
  if (!painter || !Supports<IdxBarPainterFading>(painter, &fading)) return;
  const TRect r = ItemRect();
  const TRect size(0, 0, r.Right - r.Left, r.Bottom - r.Top);
  auto paint = [&](TcxBitmap32* ABitmap, bool ASelected) {
    TcxCanvas canvas(ABitmap->Canvas());
    SetPaintCanvas(&canvas);
    // Declared after the canvas, so it runs while the canvas still exists, and also when painting
    // throws. Without it the control would keep a pointer to a local canvas.
    struct Restore {
      TdxBarButtonLikeControl* Self;
      HDC DC;
      ~Restore() {
        SetViewportOrgEx(DC, 0, 0, nullptr);
        Self->SetPaintCanvas(nullptr);
        Self->RefreshDrawParams(false);
      }
    } restore{this, canvas.DeviceContext()};
    RefreshDrawParams(true);
    // The control paints at its place in the bar, so the origin is shifted: with r.Left 40 and
    // r.Top 2, the point (40, 2) lands on (0, 0) of the bitmap.
    SetViewportOrgEx(canvas.DeviceContext(), -r.Left, -r.Top, nullptr);
    TdxBarButtonLikeControlDrawParams& p = ButtonDrawInfo();
    p.IsSelected = ASelected;
    // The plain picture has no hot part; the selected one keeps the current HotPartIndex.
    if (!ASelected) p.HotPartIndex = -1;
    fading->DrawButtonForFade(p);
  };
  auto* normal = new TcxBitmap32(size, true);
  auto* hot = new TcxBitmap32(size, true);
  try {
    paint(normal, false);
    paint(hot, true);
    if (fading->MakesImagesOpaque()) {
      normal->MakeOpaque();
      hot->MakeOpaque();
    }
  } catch (...) {
    delete normal;
    delete hot;
    throw;
  }
  NormalImage = normal;
  HotImage = hot;
}

// Chooses between opening now and after the hover delay. On a toolbar nothing opens unless the bar
// is already downed or in customizing mode, and then it opens at once. Elsewhere AByMouse opens at
// once, and without it the timer is started, unless the manager is customizing. When the drop-down
// is already open, only the waiting timers are cancelled, which also calls off a pending close.
void TdxBarButtonLikeControl::Activate(bool AByMouse, bool AFlag) {
  if (IsDroppedDown()) {
    CancelTimers(this);
    return;
  }
  TdxBarItemControl::Activate(AByMouse, AFlag);
  if (!HasDropDown() || !CanDropDown()) return;
  bool immediate = AByMouse;
  if (OnToolbar()) {
    if (!(Parent()->InCustomizingMode() || Parent()->IsDowned())) return;
    immediate = true;
  }
  TdxBarManager* manager = Manager();
  if (immediate || (manager && manager->InCustomizing())) {
    // Closing the drop-down that was waiting to close may end this control, so it is tested before
    // its own menu opens.
    TcxObjectLinkScope alive(this);
    FireCloseNow();
    if (alive.Alive()) OpenDropDown(AFlag);
  } else {
    // Menus open a sub-menu after the hover delay.
    ScheduleOpen(this);
  }
}

// On the delayed path the inherited Deactivate is not called yet: the timer comes back with AFlag
// true and takes the first branch. Controls on a toolbar or without a living parent close without
// delay.
void TdxBarButtonLikeControl::Deactivate(bool AFlag) {
  TdxBarManager* manager = Manager();
  if (OnToolbar() || AFlag || ParentGone() || (manager && manager->InCustomizing())) {
    TdxBarItemControl::Deactivate(AFlag);
    // Without a visible bar this only cancels the timers, resets the state and repaints.
    CloseDropDown(DropDownBar() != nullptr);
  } else {
    // A menu item's drop-down closes after the hover delay, and only when it is open.
    ScheduleClose(this);
  }
}

void TdxBarButtonLikeControl::PressAgain(bool ASameControl, bool& AHandled) {
  if (!ASameControl) {
    TdxBarItemControl::PressAgain(ASameControl, AHandled);
    return;
  }
  if (Parent() && Parent()->IsDowned() && IsDroppedDown()) Parent()->HideFocus();
}

// In a menu the drop-down opens to the side, so Right is its key. Elsewhere both Up and Down open
// it, whichever way the bar runs.
bool TdxBarButtonLikeControl::IsDropDownKey(WORD Key) const {
  if (!HasDropDown()) return false;
  if (Parent() && Parent()->BarKind() == dxBarKindMenu) return Key == VK_RIGHT;
  return Key == VK_UP || Key == VK_DOWN;
}

TClass TdxBarButtonLikeControl::AccessibilityHelperClass() const {
  return TdxBarButtonLikeControlAccessibilityHelper::StaticClass();
}

void TdxBarButtonLikeControl::RefreshDrawParams(bool AFull) {
  TdxBarItemControl::RefreshDrawParams(AFull);
  TdxBarButtonLikeControlDrawParams& p = ButtonDrawInfo();
  if (AFull) {
    p.GroupPosition = LayoutInfo() ? LayoutInfo()->GetGroupPlacement() : 0;
    p.HighlightFlag = HighlightFlag();
    p.ArrowColorFlag = ArrowColorFlag();
  }
  // Renewed by a partial refresh too, while the fields above keep the values of the last full one.
  p.ArrowSize = {ArrowWidth(), Parent() ? Parent()->MenuArrowHeight() : 0};
}

void TdxBarButtonLikeControl::DrawContent(const TRect& R, TdxBarPaintMode /*APaintMode*/) {
  TdxBarPainter* painter = ControlPainter();
  TcxCanvas* canvas = CurrentCanvas();
  if (painter && canvas) painter->PaintButtonItem(ButtonDrawInfo(), canvas->DeviceContext(), R);
}

void TdxBarButtonLikeControl::KeyDown(WORD& Key, TShiftState /*Shift*/) {
  // False stands for the keyboard and travels on to DropDown, which then selects the first
  // selectable link.
  if (IsDropDownKey(Key)) OpenDropDownNow(false);
}

int TdxBarButtonLikeControl::ArrowWidth() const {
  if (Parent() && Parent()->BarKind() == dxBarKindMenu) return Parent()->MenuArrowWidth();
  TdxBarPainter* painter = ControlPainter();
  TdxBarManager* manager = Manager();
  // The large arrow needs both large icons in the manager and a view that is not small. Without a
  // painter the width is 0.
  return painter ? painter->DropArrowPartWidth(manager, manager && manager->LargeIcons() && ViewSizeNow() != cvsSmall)
                 : 0;
}

bool TdxBarButtonLikeControl::CanDropDown() const {
  TdxBarManager* manager = Manager();
  // A disabled control passes at design time, but TdxBarButtonControl::OpenDropDown still asks
  // IsEnabled for itself.
  return IsEnabled() || (manager && manager->IsDesigning());
}

void TdxBarButtonLikeControl::OpenDropDownNow(bool /*AByMouse*/) {
  if (Parent()) Parent()->SetIsDowned(true);
}

bool TdxBarButtonLikeControl::ArrowColorFlag() const {
  TdxBarPainter* painter = ControlPainter();
  return painter && painter->ArrowsUseTextColor();
}

bool TdxBarButtonLikeControl::HighlightFlag() const {
  TdxBarPainter* painter = ControlPainter();
  return painter && painter->ButtonQueryHook(Parent());
}

void TdxBarButtonLikeControl::CloseDropDown(bool ACloseBar) {
  // Timers go first, so neither can fire later for a drop-down that has just been closed.
  CancelTimers(this);
  if (ACloseBar)
    if (TCustomdxBarControl* bar = DropDownBar()) bar->Dismiss();
  Invalidate();
}

// ---- TdxBarButtonControl ------------------------------------------------------------------------

namespace {
TdxBarButton* ButtonOf(const TdxBarItemControl* C) { return dynamic_cast<TdxBarButton*>(C->Item()); }
}  // namespace

// A destructor reaches only its own class's DropDownBar: each kind dismisses the bar it dropped.
TdxBarButtonControl::~TdxBarButtonControl() {
  CancelTimers(this);
  // IsDroppedDown includes the test for a bar, so the pointer can be used without another one.
  if (IsDroppedDown()) DropDownBar()->Dismiss();
}

void TdxBarButtonControl::PaintStyleChanged() {
  // The style decides whether icon, text or both are shown and so changes the button's width; a
  // repaint would not be enough.
  if (Parent()) Parent()->RebuildRecreating();
}

void TdxBarButtonControl::Press(bool AByMouse, bool /*AFlag*/) {
  if (OnToolbar() && !Parent()->IsDowned()) return;
  // Part 0 is the button and part 1 its arrow. Only a press on the arrow opens the menu here; a
  // press on part 0 just repaints, and its effect comes with Click.
  if (HasDropDown() && PressedInPlace() && HotPartIndex() == 1)
    OpenDropDownNow(AByMouse);
  else if (OnToolbar() || HasDropDown())
    Invalidate();
}

void TdxBarButtonControl::Click(bool AByMouse) {
  // The arrow opens the menu on the press: a click there (or off the control) is no click.
  if (AByMouse && HotPartIndex() != 0) return;
  // The state flips before the inherited click, so what that click runs sees the new value. In a
  // group without AllowAllUp, the last button down refuses and stays down.
  if (TdxBarButton* button = ButtonOf(this); button && button->IsCheckStyle()) button->SetDown(!button->Down());
  TcxObjectLinkScope alive(this);
  // Closes an open drop-down at once, without the hover delay. That may end the control, hence the
  // test before the inherited click.
  Deactivate(true);
  if (alive.Alive()) TdxBarItemControl::Click(AByMouse);
}

void TdxBarButtonControl::PressAgain(bool ASameControl, bool& AHandled) {
  TCustomdxBarControl* bar = Parent();
  // While the menu is open, a press on the button part turns the bar back to this button. A press
  // on the arrow goes to the inherited method, which hides the bar's focus.
  if (ASameControl && bar && bar->IsDowned() && FDroppedDown && HotPartIndex() == 0) {
    if (bar->BehaviourFlags() & 0x200) bar->HideFocus();
    bar->ActivateWithControl(this);
    return;
  }
  TdxBarButtonLikeControl::PressAgain(ASameControl, AHandled);
}

bool TdxBarButtonControl::IsSelected() const {
  // In customizing mode the usual selection does not count, but a pressed button is still shown as
  // selected.
  return (TdxBarButtonLikeControl::IsSelected() && !(Parent() && Parent()->InCustomizingMode())) || Pressed();
}

TClass TdxBarButtonControl::AccessibilityHelperClass() const {
  return TdxBarButtonControlAccessibilityHelper::StaticClass();
}

unsigned TdxBarButtonControl::ContentPartsForLevel(int ALevel) const {
  if (ALevel == ivlSmallIcon) return cpIcon;
  return TdxBarButtonLikeControl::ContentPartsForLevel(ALevel);
}

unsigned TdxBarButtonControl::DefaultContentParts() const {
  const bool menu = PaintMode() == pmMenu;
  // On a toolbar the standard style shows a single part: the icon when there is an image,
  // otherwise the text. psCaptionInMenu gives the icon outside a menu without asking for an image.
  switch (EffectivePaintStyle()) {
    case TdxBarPaintStyle::psStandard:
      if (menu) return cpIcon | cpText;
      return HasImage() ? cpIcon : cpText;
    case TdxBarPaintStyle::psCaption:
      return cpText;
    case TdxBarPaintStyle::psCaptionInMenu:
      return menu ? cpText : cpIcon;
    case TdxBarPaintStyle::psCaptionGlyph:
      return cpIcon | cpText;
  }
  return cpIcon | cpText;
}

int TdxBarButtonControl::PartCount() const { return DrawInfo()->HasDropDownPart ? 2 : 1; }

void TdxBarButtonControl::RefreshDrawParams(bool AFull) {
  TdxBarButtonLikeControl::RefreshDrawParams(AFull);
  // Everything below is worked out only on a full refresh; a partial one leaves these fields as
  // they were.
  if (!AFull) return;
  TdxBarButtonLikeControlDrawParams& p = ButtonDrawInfo();
  TdxBarButton* button = ButtonOf(this);
  const TShortCut shortCut = ItemShortCut();
  p.ShortCut = shortCut ? ShortCutToText(shortCut) : String();
  p.IsPressed = ShowsPressed();
  p.Down = button && button->Down();
  // A down button is a checked one: in a menu its check mark stands in for a missing glyph.
  p.Checked = p.Down;
  p.DrawDownFrame = p.IsPressed;
  p.IsDropDown = FDroppedDown;
  TdxBarPainter* painter = ControlPainter();
  p.DroppedDownFlat = painter && painter->IsFlatStyle() && FDroppedDown;
  p.IsButtonControl = true;
  p.DropDownEnabled = !button || button->DropDownEnabled();
  p.GrayGlyph = ShowsGrayGlyph();
  p.Lowered = button && button->Lowered();
}

void TdxBarButtonControl::CalcPartRects() {
  TdxBarButtonLikeControl::CalcPartRects();
  TdxBarPainter* painter = ControlPainter();
  // Without a painter or a second part, the inherited rectangles stand.
  if (!painter || PartRectCount() < 2) return;
  // The arrow part is the button's right end; the painter says where its part begins.
  const TRect r = ItemRect();
  const int arrow = PaintMode() == pmMenu ? (Parent() ? Parent()->TextSize() : 0) : ArrowWidth();
  TdxBarEditLayout layout;
  painter->AdjustForDropDownPart(*DrawInfo(), TRect(r.Right - arrow, r.Top, r.Right, r.Bottom), layout);
  // A TextEnd of 0 counts as no answer from the painter. With r from 10 to 70 and an arrow of 12,
  // the split is then 58, giving parts 10 to 58 and 58 to 70. They share the edge, so no gap is
  // left between them.
  const int split = layout.TextEnd ? layout.TextEnd : r.Right - arrow;
  std::vector<TRect> parts{TRect(r.Left, r.Top, split, r.Bottom), TRect(split, r.Top, r.Right, r.Bottom)};
  SetPartRects(std::move(parts));
}

int TdxBarButtonControl::RawHeight() {
  int height = TdxBarButtonLikeControl::RawHeight();
  TdxBarButton* button = ButtonOf(this);
  // The margin is added on both sides: a height of 22 with a margin of 3 becomes 28. RawWidth does
  // the same across, so the two must change together.
  if (button && button->Lowered())
    if (TdxBarPainter* painter = ControlPainter()) height += 2 * painter->ButtonSideMargin();
  return height;
}

int TdxBarButtonControl::RawWidth() {
  TSize size{TdxBarButtonLikeControl::RawWidth(), 0};
  TdxBarPainter* painter = ControlPainter();
  if (painter) painter->AddDropDownExtent(*DrawInfo(), size);
  TdxBarButton* button = ButtonOf(this);
  if (painter && button && button->Lowered()) size.cx += 2 * painter->ButtonSideMargin();
  return size.cx;
}

int TdxBarButtonControl::SmallHeight() {
  int height = TdxBarButtonLikeControl::SmallHeight();
  const TdxBarItemControlDrawParams& p = *DrawInfo();
  // A shown caption sets a lower limit. Rotated text runs along the height, so an extent of 50 by
  // 14 asks for at least 50 when rotated and 14 otherwise.
  if (p.ShowsCaption()) height = std::max(height, TextRotated() ? p.ButtonExtent.cx : p.ButtonExtent.cy);
  return height;
}

bool TdxBarButtonControl::ClosesBarsOnClick() const {
  // CloseSubMenuOnClick has a say only off the toolbar; on a toolbar the answer is yes in any
  // case.
  if (OnToolbar()) return true;
  TdxBarButton* button = ButtonOf(this);
  return !button || button->CloseSubMenuOnClick();
}

bool TdxBarButtonControl::HasDropDown() const {
  TdxBarButton* button = ButtonOf(this);
  return button && (button->ButtonStyle() == bsDropDown || button->ButtonStyle() == bsCheckedDropDown);
}

bool TdxBarButtonControl::CapturesMouse() const {
  return !FDroppedDown && Parent() && Parent()->BarKind() == dxBarKindQuickCustomization;
}

// The flag alone is not enough: OpenDropDown sets it before the menu has a window.
bool TdxBarButtonControl::IsDroppedDown() const { return FDroppedDown && DropDownBar(); }

void TdxBarButtonControl::OpenDropDownNow(bool AByMouse) {
  // Marks the bar as downed first, because on a toolbar Activate returns without opening anything
  // until that is so. The true below asks for immediate opening, and AByMouse goes along as its
  // second argument.
  TdxBarButtonLikeControl::OpenDropDownNow(AByMouse);
  Activate(true, AByMouse);
}

TCustomdxBarControl* TdxBarButtonControl::DropDownBar() const {
  TdxBarButton* button = ButtonOf(this);
  return button ? button->DropDownMenuControl() : nullptr;
}

bool TdxBarButtonControl::ArrowColorFlag() const {
  return !HighlightFlag() || TdxBarButtonLikeControl::ArrowColorFlag();
}

bool TdxBarButtonControl::ShowsPressed() const {
  TdxBarButton* button = ButtonOf(this);
  const bool checked = button && button->IsCheckStyle();
  // The first case needs an active bar and a press held over part 0, so a press on the arrow does
  // not count. The second leaves out check buttons.
  return (IsSelected() && Parent() && Parent()->Active() && PressedInPlace() && HotPartIndex() == 0) ||
         (Pressed() && !checked);
}

// Flat painters only. A pressed button, or a selected one that is down, is highlighted at once if
// the painter does that for down buttons. Otherwise a pressed, down or selected button depends on
// the white face, which an open drop-down cancels, or on the painter's hook. An idle button gets
// false.
bool TdxBarButtonControl::HighlightFlag() const {
  TdxBarPainter* painter = ControlPainter();
  if (!painter || !painter->IsFlatStyle()) return false;
  TdxBarButton* button = ButtonOf(this);
  const bool down = button && button->Down();
  const bool pressed = ShowsPressed();
  if ((pressed || (down && IsSelected())) && painter->HighlightsDownButtons()) return true;
  if (pressed || down || IsSelected())
    return (IsButtonFaceWhite() && !FDroppedDown) || TdxBarButtonLikeControl::HighlightFlag();
  return false;
}

void TdxBarButtonControl::CloseDropDown(bool ACloseBar) {
  // Cleared before the bar is dismissed, so code that runs during the dismissal already finds
  // IsDroppedDown false.
  FDroppedDown = false;
  TdxBarButtonLikeControl::CloseDropDown(ACloseBar);
}

void TdxBarButtonControl::OpenDropDown(bool AByMouse) {
  TdxBarButton* button = ButtonOf(this);
  if (FDroppedDown || !IsEnabled() || !button || !button->DropDownEnabled() || !button->DropDownMenu()) return;
  TCustomdxBarControl* bar = Parent();
  // Set before anything that may run other code: a nested call then ends at the test above instead
  // of opening the menu twice.
  FDroppedDown = true;
  if (bar) bar->ItemControlFocused(this);
  Invalidate();
  const TRect r = ItemRect();
  // For an item from (10, 5) to (90, 27), a horizontal toolbar anchors the menu at (10, 27), a
  // vertical one at (90, 5), and a menu at (90, 5) raised by its drop-down offset.
  TPoint anchor;
  if (bar && (bar->BarKind() == dxBarKindMenu || bar->IsVertical()))
    anchor = {r.Right, r.Top - (bar->BarKind() == dxBarKindMenu ? bar->DropDownOffset() : 0)};
  else
    anchor = {r.Left, r.Bottom};
  // The anchor so far is relative to the bar's window, while DropDown expects a screen point.
  if (bar && bar->HandleAllocated()) {
    POINT p{anchor.X, anchor.Y};
    ClientToScreen(bar->Handle(), &p);
    anchor = {p.x, p.y};
  }
  // Showing runs user code: the control may be gone afterwards.
  TcxObjectLinkScope alive(this);
  button->DropDown(this, anchor.X, anchor.Y, AByMouse);
  if (!alive.Alive()) return;
  if (TdxBarPainter* painter = ControlPainter(); painter && painter->IsFlatForButtons()) Invalidate();
}

TdxBarPaintStyle TdxBarButtonControl::EffectivePaintStyle() const {
  TdxBarItemLink* link = ItemLink();
  TdxBarPaintStyle style = link ? link->PaintStyle() : TdxBarPaintStyle::psStandard;
  // Only the standard style on a toolbar is resolved further; a style chosen on purpose is
  // returned as it is. TdxBarButton::IsReachable relies on this result to find out whether a
  // caption shows.
  if (style == TdxBarPaintStyle::psStandard && OnToolbar()) StandardPaintStyle(style);
  return style;
}

void TdxBarButtonControl::StandardPaintStyle(TdxBarPaintStyle& AStyle) const {
  if (!HasImage()) AStyle = TdxBarPaintStyle::psCaption;
}

// ---- TdxBarLargeButtonControl -------------------------------------------------------------------

namespace {
TdxBarLargeButton* LargeButtonOf(const TdxBarItemControl* C) { return dynamic_cast<TdxBarLargeButton*>(C->Item()); }
// Valid indexes run from 0 to Count - 1, so the default of -1 and any index without a list are
// refused.
bool UsableIndex(TCustomImageList* AImages, int AIndex) { return AImages && AIndex >= 0 && AIndex < AImages->Count(); }
}  // namespace

void TdxBarLargeButtonControl::LargeGlyphChanged() {
  if (DrawInfo()->ViewSize != cvsLarge) return;
  TdxBarLargeButton* item = LargeButtonOf(this);
  // In a menu, or with both sizes fixed, the new picture needs only a repaint. One fixed size is
  // not enough: with Width 80 and Height 0 the height still comes from the content, so the bar is
  // rebuilt.
  if ((item && item->Width() != 0 && item->Height() != 0) || PaintMode() == pmMenu)
    Invalidate();
  else if (Parent())
    Parent()->RebuildRecreating();
}

TdxBarItemViewLevels TdxBarLargeButtonControl::PossibleViewLevels() const {
  TdxBarItemViewLevels levels = TdxBarButtonControl::PossibleViewLevels();
  levels.Include(ivlLargeIconWithText);
  return levels;
}

unsigned TdxBarLargeButtonControl::DefaultContentParts() const {
  if (PaintMode() == pmMenu) return TdxBarButtonControl::DefaultContentParts();
  TdxBarItem* item = Item();
  // Outside menus ShowCaption takes the place of the paint style: the icon is always included and
  // the text depends on the flag.
  return item && item->ShowCaption() ? cpIcon | cpText : cpIcon;
}

TdxBarViewSize TdxBarLargeButtonControl::DefaultViewSize() const {
  return PaintMode() == pmMenu ? TdxBarButtonControl::DefaultViewSize() : cvsLarge;
}

bool TdxBarLargeButtonControl::ShowsGrayGlyph() const {
  TdxBarLargeButton* item = LargeButtonOf(this);
  // The grey picture is for an enabled button at rest; selecting it brings the colours back.
  return !IsSelected() && IsEnabled() && item && item->AutoGrayScale();
}

// The large view has up to four sources: hot glyph, hot list image, large glyph and large list
// image. AHot decides which pair is tried first, the other pair is the fallback, and within a pair
// the glyph wins. With no hot glyph and HotImageIndex 7 in a list of 5, a hot request falls back
// to the large picture.
bool TdxBarLargeButtonControl::ImageInfo(TdxBarViewSize AViewSize, bool AHot, int& AImageIndex,
                                         TCustomImageList*& AImages, TBitmap*& AGlyph) const {
  if (AViewSize != cvsLarge) return TdxBarButtonControl::ImageInfo(AViewSize, AHot, AImageIndex, AImages, AGlyph);
  AImageIndex = -1;
  AImages = nullptr;
  AGlyph = nullptr;
  TdxBarLargeButton* item = LargeButtonOf(this);
  auto tryHot = [&] {
    if (!item) return false;
    if (HasGlyph(item->HotGlyph())) {
      AGlyph = item->HotGlyph();
      return true;
    }
    if (!UsableIndex(HotImageList(), item->HotImageIndex())) return false;
    AImages = HotImageList();
    AImageIndex = item->HotImageIndex();
    return true;
  };
  auto tryLarge = [&] {
    if (HasGlyph(ItemLargeGlyph())) {
      AGlyph = ItemLargeGlyph();
      return true;
    }
    if (!UsableIndex(LargeImageList(), ItemLargeImageIndex())) return false;
    AImages = LargeImageList();
    AImageIndex = ItemLargeImageIndex();
    return true;
  };
  if (AHot ? tryHot() || tryLarge() : tryLarge() || tryHot()) return true;
  // A list may be returned even though nothing was found, with AImageIndex at -1 and no glyph, so
  // a caller has to go by the result and not by AImages.
  AImages = LargeImageList() ? LargeImageList() : HotImageList();
  return false;
}

int TdxBarLargeButtonControl::NaturalHeight() {
  TdxBarLargeButton* item = LargeButtonOf(this);
  // A fixed height replaces the measured one entirely, even if the content needs more; 0 means
  // measured. Width works the same way below.
  return item && item->Height() != 0 ? item->Height() : TdxBarButtonControl::NaturalHeight();
}

int TdxBarLargeButtonControl::NaturalWidth() {
  TdxBarItem* item = Item();
  return item && item->Width() != 0 ? item->Width() : TdxBarButtonControl::NaturalWidth();
}

bool TdxBarLargeButtonControl::TextRotated() const {
  TdxBarItem* item = Item();
  // Without a caption there is no text to turn, so the button is measured as unrotated.
  return TdxBarButtonControl::TextRotated() && item && item->ShowCaption();
}

int TdxBarLargeButtonControl::ArrowWidth() const {
  if (OnToolbar())
    if (TdxBarPainter* painter = ControlPainter()) return painter->LargeDropArrowPartWidth(Manager());
  return TdxBarButtonControl::ArrowWidth();
}

// ---- TdxBarApplicationMenuButtonControl -----------------------------------------------------------

void TdxBarApplicationMenuButtonControl::RepaintParent() {
  if (Parent() && Parent()->HandleAllocated()) Parent()->Repaint();
}

unsigned TdxBarApplicationMenuButtonControl::DefaultContentParts() const {
  // The text is always there; the icon joins it only when an image exists for the current view
  // size.
  return cpText | (HasImageAt(ViewSizeNow()) ? cpIcon : 0);
}

int TdxBarApplicationMenuButtonControl::NaturalWidth() {
  TdxBarItem* item = Item();
  return item && item->Width() != 0 ? item->Width() : TdxBarButtonLikeControl::NaturalWidth();
}

void TdxBarApplicationMenuButtonControl::RefreshDrawParams(bool AFull) {
  TdxBarButtonLikeControl::RefreshDrawParams(AFull);
  // The cast is unchecked: it relies on this control's draw parameters being of that derived type.
  if (AFull) static_cast<TdxBarApplicationMenuButtonControlDrawParams&>(*DrawInfo()).ButtonWidth = NaturalWidth();
}

void TdxBarApplicationMenuButtonControl::DrawContent(const TRect& R, TdxBarPaintMode /*APaintMode*/) {
  TdxBarPainter* painter = ControlPainter();
  TcxCanvas* canvas = CurrentCanvas();
  if (painter && canvas) painter->DrawApplicationMenuButton(*DrawInfo(), canvas->DeviceContext(), R);
}
