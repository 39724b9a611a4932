// The menu window: its window and frame, placement, showing, the vertical layout with scrolling
// arrows, painting, rebuilding while shown and closing. Personalised menus, the tear-off caption
// and the menu's own keys and mouse presses grow on the hooks left here.
#include "ui/bars/BarSubMenuControl.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/classes/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "ui/bars/BarButtonControls.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarHintTiming.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarSubItem.h"
#include "ui/bars/BarUnit.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/core/OSVersion.h"
#include "ui/foundation/graphics/Canvas.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

// Hooks for the animated showing. While Start is empty, PopupMenuWindow turns the animation off
// and the window is simply shown.
TdxBarMenuAnimator dxBarMenuAnimator;

// Gives a number from 0 to ABound - 1, so 100 yields 0 to 99; a bound of 0 or less yields 0. It is
// a variable so that it can be replaced, for instance by a fixed sequence.
std::function<int(int)> dxBarMenuRandom = [](int ABound) {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, std::max(0, ABound - 1))(generator);
};

namespace {

// WndProc compares WM_TIMER messages with this id to tell scrolling from the expand timer.
constexpr UINT_PTR kScrollTimer = 1;
// Added to each colour channel of the button face and capped at 255: 240 becomes 255, 200 becomes
// 220.
constexpr int kLightening = 20;

TPoint CursorInClient(HWND Window) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(Window, &p);
  return {p.x, p.y};
}

// The animation kind of one showing: maRandom picks unfold, slide or fade by a number below 100.
TdxBarMenuAnimations ResolvedAnimationKind(TdxBarMenuAnimations AKind) {
  if (AKind != maRandom) return AKind;
  const int n = dxBarMenuRandom ? dxBarMenuRandom(100) : 0;
  // Numbers 0 to 32 unfold, 33 to 65 slide and 66 to 99 fade. Without a random function the number
  // is 0, which unfolds.
  return n < 33 ? maUnfold : n < 66 ? maSlide : maFade;
}

}  // namespace

// ---- construction and destruction ----

TdxBarSubMenuControl::TdxBarSubMenuControl(TComponent* AOwner) : TCustomdxBarControl(AOwner) { SetWidth(0); }

TdxBarSubMenuControl::~TdxBarSubMenuControl() {
  TdxBarManager* manager = BarManager();
  // The manager would otherwise keep a pointer to a destroyed menu as the one to rebuild when
  // updates are unlocked.
  if (manager && manager->ChangedSubMenuControl() == this) manager->SetChangedSubMenuControl(nullptr);
  TcxObjectLinkScope alive(this);
  if (Active()) SetActiveState(false);
  StopAnimation(false);
  // The window goes here, while this class still answers for its destruction.
  if (HandleAllocated()) DestroyHandle();
  FreeLightBrush();
}

// ---- the window ----

void TdxBarSubMenuControl::CreateParams(TCreateParams& Params) {
  TCustomdxBarControl::CreateParams(Params);
  // The style is replaced, not extended, which drops whatever the base class asked for, such as a
  // child style or a border.
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  // A tool window as well: the desktop treats it as a menu (no task-bar button, no frame of its own).
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_SAVEBITS;
  // A parent window given explicitly wins over the manager's form. For a WS_POPUP window this is
  // the owner, above which Windows keeps the menu.
  if (FParentWindow) {
    Params.WndParent = FParentWindow;
    return;
  }
  TdxBarManager* manager = BarManager();
  if (auto* form = manager ? dynamic_cast<TWinControl*>(manager->Owner()) : nullptr; form && form->HandleAllocated())
    Params.WndParent = form->Handle();
}

// Makes the lighter background for rarely used items. DrawItemControl uses the brush, together
// with the palette if one was made.
void TdxBarSubMenuControl::MakeLightBrush() {
  // This runs for each window creation, so the previous brush and palette are released first or
  // they would leak.
  FreeLightBrush();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF light = RGB(std::min(255, GetRValue(face) + kLightening), std::min(255, GetGValue(face) + kLightening),
                             std::min(255, GetBValue(face) + kLightening));
  TdxBarManager* manager = BarManager();
  const bool personalised = manager && manager->MenusShowRecentItemsFirst() && !manager->IsDesigning();
  // With 8 bits of colour or fewer the light shade may be missing from the system palette, so it
  // gets a one-entry palette of its own.
  if (personalised && ScreenColorDepth <= 8) {
    LOGPALETTE palette{};
    palette.palVersion = 0x300;
    palette.palNumEntries = 1;
    palette.palPalEntry[0] = {GetRValue(light), GetGValue(light), GetBValue(light), 0};
    FLightPalette = CreatePalette(&palette);
    // PALETTEINDEX(0) means entry 0 of whatever palette the device context holds, so this brush
    // shows the light shade only while FLightPalette is selected.
    FLightBrush = CreateSolidBrush(PALETTEINDEX(0));
  } else {
    FLightBrush = CreateSolidBrush(light);
  }
}

// Both handles are cleared as they are deleted, so repeated calls from MakeLightBrush, DestroyWnd
// and the destructor do no harm.
void TdxBarSubMenuControl::FreeLightBrush() {
  DeleteAndClearObject(reinterpret_cast<HGDIOBJ&>(FLightBrush));
  DeleteAndClearObject(reinterpret_cast<HGDIOBJ&>(FLightPalette));
}

void TdxBarSubMenuControl::CreateWnd() {
  // The brush is made before the window, so it is ready for whatever the window draws as soon as
  // it exists.
  MakeLightBrush();
  TCustomdxBarControl::CreateWnd();
}

void TdxBarSubMenuControl::CreateHandle() {
  TCustomdxBarControl::CreateHandle();
  // The controls stand now: the menu can measure itself.
  AfterWindowCreated();
}

// Finishes the showing once window and controls exist: activate, reset scrolling, place, lay out
// and then animate. Placement needs the measured items, and layout needs the client area that
// placement gives.
void TdxBarSubMenuControl::AfterWindowCreated() {
  // The requested position is kept before PlaceMenu moves the window; Rebuild starts again from
  // it.
  FOnShowLeft = Left();
  FOnShowTop = Top();
  TcxObjectLinkScope alive(this);
  // Activation may end in the menu's destruction, so nothing of it is touched before the check
  // that follows.
  SetActiveState(true);
  if (!alive.Alive()) return;
  InitRecentItems();
  // SetTopIndex ignores an unchanged value. Starting from -1 makes the 0 below count as a change,
  // so the items area is invalidated.
  FTopIndex = -1;
  SetTopIndex(0);
  bool flippedH = false, flippedV = false;
  // A size of 0 by 0 asks PlaceMenu to measure the menu itself.
  PlaceMenu({0, 0}, flippedH, flippedV);
  // The flips are kept for AnimationParams, so that the menu grows away from the side it opened
  // from.
  FOpensLeftward = flippedH;
  FOpensUpward = flippedV;
  CalcLayout();
  // Started last, because the animation works with the final position, size and layout.
  if (FShowAnimation && dxBarMenuAnimator.Start) FAnimationThread = dxBarMenuAnimator.Start(this);
  PlayBarSound(0);
}

// ---- metrics and frame ----

int TdxBarSubMenuControl::TextSize() const {
  // Without a painter a row height of 19 stands in, so that measuring still gives a usable size.
  TdxBarPainter* painter = BarPainter();
  if (!painter) return 19;
  return painter->ComboEditHeight(const_cast<TdxBarSubMenuControl*>(this)->DrawCanvas()->DeviceContext());
}

// MenuPosition raises a nested menu by this border, so that its first row lines up with the row
// that opened it.
int TdxBarSubMenuControl::DropDownOffset() const {
  TdxBarPainter* painter = BarPainter();
  return painter ? painter->MenuBorderSize() : 0;
}

// Without a painter the earlier mark height and arrow width stay as they were.
void TdxBarSubMenuControl::CalcMetrics() {
  TCustomdxBarControl::CalcMetrics();
  TdxBarPainter* painter = BarPainter();
  if (!painter) return;
  HDC dc = DrawCanvas()->DeviceContext();
  HFONT font = FontHandle();
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  const TdxBarMenuMarks marks = painter->CalcMenuMarks(dc, FTextSize);
  // The window class has CS_OWNDC, so a font left selected would remain in the device context for
  // later drawing.
  if (previous) SelectObject(dc, previous);
  FMarkSize = marks.MarkHeight;
  FMenuArrowWidth = marks.ArrowWidth;
}

// Insets of the non-client frame, which NCCalcSize takes off the window. The detach caption adds
// to the top only when asked for and only on a detachable menu.
TRect TdxBarSubMenuControl::FrameInsets(bool AWithCaption) const {
  TdxBarPainter* painter = BarPainter();
  const int b = painter ? painter->MenuOuterBorder() : 1;
  TRect r{b, b, b, b};
  if (AWithCaption && IsDetachable() && painter) r.Top += painter->DetachCaptionHeight(DetachCaptionSize());
  return r;
}

// Insets inside the client area, between its edge and the items. The side strip belongs to the
// left one, so the items begin to the right of it.
TRect TdxBarSubMenuControl::ContentInsets() const {
  TdxBarPainter* painter = BarPainter();
  TRect r = painter ? painter->MenuBorderInsets(const_cast<TdxBarSubMenuControl*>(this)) : TRect{1, 1, 1, 1};
  r.Left += SideStripWidth();
  return r;
}

// The width comes from the object owning the links, if it supports IdxBarSubMenuOwner. No links,
// no owner, no support or a negative size all give 0, meaning no strip.
int TdxBarSubMenuControl::SideStripWidth() const {
  TdxBarItemLinks* links = ItemLinks();
  IdxBarSubMenuOwner* owner = nullptr;
  if (!links || !links->OwnerObject() || !Supports<IdxBarSubMenuOwner>(links->OwnerObject(), &owner)) return 0;
  return std::max(0, owner->BarSize());
}

// The frame is taken without the caption, so the detach caption still counts as part of the
// tracked area.
TRect TdxBarSubMenuControl::MouseTrackingArea() const {
  const TRect b = BoundsRect();
  const TRect f = FrameInsets(false);
  return {b.Left + f.Left, b.Top + f.Top, b.Right - f.Right, b.Bottom - f.Bottom};
}

// Shrinks the proposed window rectangle to the client area. With a non-zero WParam, LParam points
// to NCCALCSIZE_PARAMS, whose first rectangle is the one to change; otherwise it points to a plain
// RECT.
void TdxBarSubMenuControl::NCCalcSize(TMessage& Message) {
  const TRect insets = FrameInsets(true);
  RECT* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                           : reinterpret_cast<RECT*>(Message.LParam);
  r->left += insets.Left;
  r->top += insets.Top;
  // A window smaller than its frame gets an empty client area, not a negative one: with left 0,
  // right 1 and insets of 3, both edges end at 3.
  r->right = std::max(r->left, r->right - insets.Right);
  r->bottom = std::max(r->top, r->bottom - insets.Bottom);
  Message.Result = 0;
}

void TdxBarSubMenuControl::DrawMenuFrame(HDC DC, const TRect& R) {
  if (TdxBarPainter* painter = BarPainter()) {
    TRect r = R;
    painter->DrawMenuBorder(this, DC, r);
  }
}

void TdxBarSubMenuControl::DrawNonClient(HDC DC) { DrawMenuFrame(DC, NonClientRect()); }

// ---- measuring and placement ----

int TdxBarSubMenuControl::ItemHeight(TdxBarItemControl* AControl) const {
  const int base = TCustomdxBarControl::ItemHeight(AControl);
  if (!AControl || AControl->MenuItemSize() != misLarge) return base;
  // Ties go to the even neighbour, as the library's scaling rounds.
  return ShowsDescriptions() ? static_cast<int>(std::nearbyint(base * 2.5)) : base * 2;
}

int TdxBarSubMenuControl::LaidOutItemHeight(TdxBarItemControl* AControl) const {
  return AControl ? AControl->ComputeHeight() : TextSize();
}

// The width is that of the widest control, the height the sum of rows and separators. Counting
// starts at the top index, so links scrolled off above add nothing; an index of -1 counts as 0.
TSize TdxBarSubMenuControl::CalcItemsSize() {
  TSize size{0, 0};
  TdxBarItemLinks* links = ItemLinks();
  if (!links) return size;
  for (int i = std::max(0, FTopIndex); i < links->VisibleCount(); ++i) {
    TdxBarItemLink* link = links->VisibleLinks(i);
    TdxBarItemControl* control = link->Control();
    if (control) size.cx = std::max(size.cx, control->ComputeWidth());
    size.cy += SeparatorSizeBefore(link) + LaidOutItemHeight(control);
  }
  return size;
}

// Turns the content size into the outer window size by adding the mark, the frame and the content
// insets. An empty menu gets a width of 100 and the height of one row, so it stays visible.
TSize TdxBarSubMenuControl::CalcMenuSize() {
  TSize size = CalcContentSize();
  if (size.cx == 0) size.cx = 100;
  if (size.cy <= 2) size.cy += TextSize();
  if (HasMark()) size.cy += FMarkSize;
  const TRect frame = FrameInsets(true), content = ContentInsets();
  size.cx += frame.Left + frame.Right + content.Left + content.Right;
  size.cy += frame.Top + frame.Bottom + content.Top + content.Bottom;
  return size;
}

// The default asks for no other size. An override that returns true makes PlaceMenu place the menu
// once more with ASize.
bool TdxBarSubMenuControl::ChildAdjustsSize(TSize& ASize) {
  ASize = {0, 0};
  return false;
}

// Moves the window to its final bounds and reports whether it opened to the opposite side. Bounds
// dictated by the parent bar win, without measuring or flips; otherwise dxBarPlaceMenu fits the
// size into the work area around the current position.
void TdxBarSubMenuControl::PlaceMenu(TSize ASize, bool& AFlippedHorizontally, bool& AFlippedVertically) {
  AFlippedHorizontally = AFlippedVertically = false;
  TRect dictated{};
  if (TCustomdxBarControl* parent = ParentBar(); parent && parent->ChildMenuBounds(dictated)) {
    SetBounds(dictated.Left, dictated.Top, dictated.Right - dictated.Left, dictated.Bottom - dictated.Top);
  } else {
    const bool measured = ASize.cx == 0 && ASize.cy == 0;
    // The recent flags are brought up to date before measuring, since the menu's size depends on
    // what they say.
    if (measured) UpdateRecentFlags();
    const TSize size = measured ? CalcMenuSize() : ASize;
    const TRect work = WorkAreaAt(POINT{Left(), Top()});
    const TdxBarMenuPlacement p =
        dxBarPlaceMenu(work, {Left(), Top()}, size, FOwnerWidth, FOwnerHeight, FitsWidthToScreen());
    SetBounds(p.Left, p.Top, p.Width, p.Height);
    AFlippedHorizontally = p.FlippedHorizontally;
    AFlippedVertically = p.FlippedVertically;
  }
  TSize wanted{};
  // The lock stops the recursion after one step: the nested call returns here without asking
  // ChildAdjustsSize again.
  if (FLockSizeChange || !ChildAdjustsSize(wanted)) return;
  FLockSizeChange = true;
  bool againH = false, againV = false;
  try {
    PlaceMenu(wanted, againH, againV);
  } catch (...) {
    // The lock is released on an exception too, or later placements would skip the size
    // adjustment.
    FLockSizeChange = false;
    throw;
  }
  FLockSizeChange = false;
  // The second placement starts where the first one left the window, so its flips are relative to
  // that. Two flips on one axis cancel out, and one in either pass remains.
  AFlippedHorizontally = AFlippedHorizontally != againH;
  AFlippedVertically = AFlippedVertically != againV;
}

// ---- showing ----

void TdxBarSubMenuControl::PopupMenuWindow() {
  SetClosedByEscape(false);
  TcxObjectLinkScope alive(this);
  // The handler runs before the links are counted and before a first window is made, so its
  // changes to the menu take effect. It may also destroy the menu.
  if (OnPopup) OnPopup(this);
  if (!alive.Alive()) return;
  // The animation setting comes from the manager of the toolbar the menu chain started from, or
  // from the menu's own manager if there is none.
  TCustomdxBarControl* root = RootToolbar(this);
  TdxBarManager* manager = root ? root->BarManager() : BarManager();
  const bool customizing = InCustomizingMode();
  // A menu shown while customizing never animates, fading included.
  FMenuAnimationKind =
      manager && !customizing && !NeverAnimates() ? ResolvedAnimationKind(manager->MenuAnimations()) : maNone;
  const bool hasLinks = ItemLinks() && ItemLinks()->CanVisibleCount() > 0;
  // The opener's wish survives only if the hook exists, there are links to show and the kind is
  // one the hook handles; fading is left to ShowMenuWindow. This must be settled before the window
  // is created, because AfterWindowCreated starts the animation from it.
  FShowAnimation = FShowAnimation && FMenuAnimationKind != maNone && FMenuAnimationKind != maFade && hasLinks &&
                   !customizing && dxBarMenuAnimator.Start != nullptr;
  ShowMenuWindow();
}

void TdxBarSubMenuControl::ShowMenuWindow() {
  TcxObjectLinkScope alive(this);
  // Creating the window also places, lays out and possibly starts animating the menu, which can
  // end with the menu gone; hence the check.
  HandleNeeded();
  if (!alive.Alive() || !HandleAllocated()) return;
  if (FMenuAnimationKind == maFade && AnimateWindowProc && !IsWindows95) {
    // Outstanding paints are finished first, so the fade blends over an up-to-date screen.
    ProcessPendingPaints();
    if (!alive.Alive() || !HandleAllocated()) return;
    // The fade lasts 150 milliseconds, and AnimateWindow shows the window itself, so SetWindowPos
    // is not needed here.
    AnimateWindowProc(Handle(), 150, AW_BLEND);
    return;
  }
  // SWP_NOACTIVATE keeps the focus where it is. With an animation running SWP_SHOWWINDOW is left
  // out, so that the animation decides when the window appears.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (FShowAnimation ? 0 : SWP_SHOWWINDOW));
  ProcessPendingPaints();
}

// The shadow is withheld for an animated showing, when the window does not yet have its full size.
bool TdxBarSubMenuControl::ShowsShadow() const { return !FShowAnimation && TCustomdxBarControl::ShowsShadow(); }

// Describes the final state of the window for the animation. A client rectangle starts at 0, so
// its right and bottom are the size; a window 206 wide with a client width of 200 gives a
// BorderWidth of 6. Without a window all sizes are 0.
TdxBarMenuAnimationParams TdxBarSubMenuControl::AnimationParams() {
  TdxBarMenuAnimationParams p;
  p.Menu = this;
  p.Kind = static_cast<std::uint8_t>(FMenuAnimationKind);
  p.FromRight = FOpensLeftward;
  p.FromBottom = FOpensUpward;
  RECT window{}, client{};
  if (HandleAllocated()) {
    GetWindowRect(Handle(), &window);
    GetClientRect(Handle(), &client);
  }
  p.FinalLeft = window.left;
  p.FinalTop = window.top;
  p.FinalClientWidth = client.right;
  p.FinalClientHeight = client.bottom;
  p.BorderWidth = (window.right - window.left) - client.right;
  p.BorderHeight = (window.bottom - window.top) - client.bottom;
  dxBarFillMenuAnimationTable(p);
  return p;
}

void TdxBarSubMenuControl::StopAnimation(bool AFinish) {
  TObject* animation = FAnimationThread;
  if (!animation) return;
  // Cleared before Stop is called: Paint draws nothing while the pointer is set, and a nested
  // StopAnimation finds nothing left to stop.
  FAnimationThread = nullptr;
  if (dxBarMenuAnimator.Stop) dxBarMenuAnimator.Stop(animation, AFinish);
}

// ---- layout and scrolling ----

void TdxBarSubMenuControl::CalcItemsRect() {
  TRect r = ClientRect();
  const TRect insets = ContentInsets();
  r = {r.Left + insets.Left, r.Top + insets.Top, r.Right - insets.Right, r.Bottom - insets.Bottom - MarkAreaSize()};
  SetItemsRect(r);
}

// The order is fixed: item rectangles are computed inside the items area, and the view info is
// built from those rectangles. Call this after a change of size or top index, before asking about
// scrolling or drawn links.
void TdxBarSubMenuControl::CalcLayout() {
  CalcItemsRect();
  CalcItemRects(1, FTopIndex);
  CalcViewInfo();
}

TRect TdxBarSubMenuControl::ScrollButtonBounds(bool ATop) const {
  TdxBarPainter* painter = BarPainter();
  if (!painter) return {};
  return painter->MenuScrollButtonBounds(const_cast<TdxBarSubMenuControl*>(this), ItemsRect(), ATop);
}

bool TdxBarSubMenuControl::ClipsLastItem(const TRect& R) const { return R.Top < ScrollButtonBounds(false).Top; }

// Counts links from the top index on that have a rectangle with area, stopping at the first
// without one. It depends on the last CalcLayout.
int TdxBarSubMenuControl::LaidOutCount() const {
  TdxBarItemLinks* links = ItemLinks();
  int count = 0;
  for (int i = std::max(0, FTopIndex); links && i < links->VisibleCount() && !RectHasNoArea(links->VisibleLinks(i)->ItemRect()); ++i)
    ++count;
  return count;
}

// There is more below if some links got no rectangle, or if the last one reaches past the items
// area. With 10 links, top index 2 and 5 laid out, 5 is less than 8, so it can scroll. A last link
// that is already on top does not scroll, however tall it is.
bool TdxBarSubMenuControl::CanScrollDown() const {
  TdxBarItemLinks* links = ItemLinks();
  if (!links || links->VisibleCount() == 0) return false;
  if (LaidOutCount() < links->VisibleCount() - FTopIndex) return true;
  const int last = links->VisibleCount() - 1;
  return FTopIndex < last && links->VisibleLinks(last)->ItemRect().Bottom > ItemsRect().Bottom;
}

// While the menu can scroll down, the last link laid out lies under the lower arrow and is not
// counted. With top index 2 and 5 links laid out the result is 5 then, and 6 otherwise.
int TdxBarSubMenuControl::LastDrawnIndex() const {
  return FTopIndex + std::max(LaidOutCount(), 1) - 1 - (CanScrollDown() ? 1 : 0);
}

// Clamps below at 0 only, so callers check CanScrollDown before raising it. The new index is not
// laid out here; CalcLayout must follow.
void TdxBarSubMenuControl::SetTopIndex(int Value) {
  Value = std::max(0, Value);
  if (Value == FTopIndex) return;
  FTopIndex = Value;
  if (HandleAllocated()) {
    RECT r = ItemsRect();
    InvalidateRect(Handle(), &r, FALSE);
  }
}

int TdxBarSubMenuControl::SeparatorSizeBefore(TdxBarItemLink* ALink) const {
  TdxBarItemLinks* links = ItemLinks();
  // A null link or one that is not visible gets -1.
  const int index = links && ALink ? links->IndexInVisible(ALink) : -1;
  // The first link shown, and the one under the upper arrow, start no group on the screen.
  const int separator =
      index == FTopIndex || (CanScrollUp() && index == FTopIndex + 1) ? 0 : TCustomdxBarControl::SeparatorSizeBefore(ALink);
  TdxBarPainter* painter = BarPainter();
  TdxBarItemControl* control = ALink ? ALink->Control() : nullptr;
  // Some painters draw a line where the recent state changes: it takes a pixel.
  return separator + (painter && painter->ShiftsRecentGroup() && control && control->StartsRecentGroup() ? 1 : 0);
}

int TdxBarSubMenuControl::SeparatorSize() const {
  TdxBarPainter* painter = BarPainter();
  return painter ? painter->MenuSeparatorHeight() : 0;
}

// Collects the controls to draw and the separators between them from the rectangles of the last
// layout.
void TdxBarSubMenuControlViewInfo::Calculate() {
  Clear();
  auto* menu = static_cast<TdxBarSubMenuControl*>(BarControl());
  TdxBarItemLinks* links = menu->ItemLinks();
  TdxBarPainter* painter = menu->BarPainter();
  if (!links) return;
  const int top = menu->TopIndex();
  // LastDrawnIndex answers at least the top index when nothing is laid out; limiting it to the
  // last visible link keeps the loop from running on an empty menu.
  const int last = std::min(menu->LastDrawnIndex(), links->VisibleCount() - 1);
  for (int i = menu->FirstDrawnIndex(); i <= last; ++i) {
    TdxBarItemLink* link = links->VisibleLinks(i);
    TdxBarItemControl* control = link->Control();
    if (!control || RectHasNoArea(link->ItemRect())) continue;
    AddItemControl(control);
    // The same exceptions as in SeparatorSizeBefore: a separator added here without room reserved
    // there would be drawn over an item.
    const bool underUpperArrow = menu->CanScrollUp() && i == top + 1;
    if (painter && link->BeginGroup() && i > top && !underUpperArrow)
      AddSeparator(painter->MenuSeparatorBounds(menu, link->ItemRect(), false), false, control);
  }
}

// Returns true whenever the pointer is over an arrow that can scroll, whether or not scrolling
// starts, so the caller does not treat the move as one over the link beneath.
bool TdxBarSubMenuControl::HandleScrollArrows(const TPoint& P) {
  const bool overUp = CanScrollUp() && RectContainsPoint(ScrollButtonBounds(true), P);
  const bool overDown = CanScrollDown() && RectContainsPoint(ScrollButtonBounds(false), P);
  if (!overUp && !overDown) return false;
  POINT cursor{};
  GetCursorPos(&cursor);
  // The cursor is compared with the last known position, so a menu that opens under a resting
  // mouse does not start to scroll by itself.
  const bool moved = cursor.x != LastMousePos().X || cursor.y != LastMousePos().Y;
  if (moved && FScrollTimer == 0) {
    TcxObjectLinkScope alive(this);
    TdxBarManager* manager = BarManager();
    // The selection is dropped before scrolling, in the manager and in the menu, so no highlighted
    // link moves along with the view.
    if (manager && manager->SelectedItem() && manager->SelectedItem() == SelectedControl()) manager->SetSelectedItem(nullptr);
    SelectControlByKeyboard(nullptr);
    if (!alive.Alive() || !HandleAllocated()) return true;
    FScrollTimer = SetTimer(Handle(), kScrollTimer, static_cast<UINT>(ScrollInterval()), nullptr);
  }
  return true;
}

void TdxBarSubMenuControl::StopScrolling(bool AResendMouse) {
  if (HandleAllocated()) KillTimerSafe(Handle(), FScrollTimer);
  FScrollTimer = 0;
  if (!AResendMouse || !HandleAllocated()) return;
  // No real position equals (-1, -1), so the move sent below counts as a movement and selects what
  // now lies under the cursor.
  SetLastMousePos({-1, -1});
  const TPoint p = CursorInClient(Handle());
  TdxBarManager* manager = BarManager();
  TdxBarDragInfo* drag = manager ? manager->DragInfo() : nullptr;
  if (drag && drag->Running()) {
    // During a drag the manager's form gets the move instead of the menu, so the point is
    // converted to the form's client coordinates first.
    if (auto* form = dynamic_cast<TWinControl*>(manager->Owner()); form && form->HandleAllocated()) {
      POINT s{p.X, p.Y};
      MapWindowPoints(Handle(), form->Handle(), &s, 1);
      PostMessage(form->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(s.x, s.y));
    }
    return;
  }
  SendMessage(Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y));
}

// Each tick moves the view by one link. The layout is refreshed before the tests, because
// CanScrollUp, CanScrollDown and the arrow bounds read it, and again after the step.
void TdxBarSubMenuControl::ScrollTimerTick() {
  if (!HandleAllocated()) return;
  CalcLayout();
  const TPoint p = CursorInClient(Handle());
  // A tick scrolls only while the menu can still scroll that way; at the end scrolling stops.
  if (CanScrollUp() && RectContainsPoint(ScrollButtonBounds(true), p)) {
    SetTopIndex(FTopIndex - 1);
    CalcLayout();
  } else if (CanScrollDown() && RectContainsPoint(ScrollButtonBounds(false), p)) {
    SetTopIndex(FTopIndex + 1);
    CalcLayout();
  } else {
    StopScrolling(true);
  }
}

// Scrolls by the fewest links that bring the control clear of the arrows, first upwards and then
// downwards. A control that is not among the visible links is ignored.
void TdxBarSubMenuControl::MakeControlVisible(TdxBarItemControl* AControl) {
  TdxBarItemLinks* links = ItemLinks();
  if (!AControl || !links || !HandleAllocated()) return;
  const int index = links->IndexInVisible(AControl->ItemLink());
  if (index < 0) return;
  CalcLayout();
  const int start = FTopIndex;
  // Read anew on each call, since every CalcLayout moves the rectangles.
  auto rect = [&] { return AControl->ItemLink()->ItemRect(); };
  // One step at a time: each step lays the menu out again, so the arrows' cover is what it is then.
  for (int guard = links->VisibleCount(); guard > 0 && CanScrollUp() && (index < FirstDrawnIndex() || rect().Top < ItemsRect().Top);
       --guard) {
    // The index is changed directly and not through SetTopIndex, so the area is invalidated once
    // at the end and not at each step. The guard ends the loop after as many steps as there are
    // links, even for an item too tall to fit.
    --FTopIndex;
    CalcLayout();
  }
  for (int guard = links->VisibleCount();
       guard > 0 && CanScrollDown() && (index > LastDrawnIndex() || rect().Bottom > ItemsRect().Bottom); --guard) {
    ++FTopIndex;
    CalcLayout();
  }
  if (FTopIndex != start) {
    RECT r = ItemsRect();
    InvalidateRect(Handle(), &r, FALSE);
  }
}

bool TdxBarSubMenuControl::DropPositionAt(const TPoint& P, TdxBarItemLink*& ALink, bool& AVertical, bool& ABefore,
                                          bool& AOnSeparator) const {
  const bool overArrow = (CanScrollUp() && RectContainsPoint(ScrollButtonBounds(true), P)) ||
                         (CanScrollDown() && RectContainsPoint(ScrollButtonBounds(false), P));
  // The scroll arrows and the mark lie over or beside the links and are no place to drop on; the
  // output values are still all set.
  if (overArrow || (HasMark() && RectContainsPoint(MarkRect(), P))) {
    ALink = nullptr;
    AVertical = true;
    ABefore = AOnSeparator = false;
    return false;
  }
  return TCustomdxBarControl::DropPositionAt(P, ALink, AVertical, ABefore, AOnSeparator);
}

// The move is sent, not posted, so the scroll arrows have reacted by the time FScrollTimer is
// read. While the menu scrolls, dropping is refused.
void TdxBarSubMenuControl::DragMouseMoved(int X, int Y, bool& AAllowDrop) {
  if (!HandleAllocated()) return;
  SendMessage(Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(X, Y));
  if (FScrollTimer) AAllowDrop = false;
}

// ---- the mouse ----

void TdxBarSubMenuControl::HandleItemMouseMove(TShiftState Shift, const TPoint& P, TdxBarItemControl* AControl) {
  TcxObjectLinkScope alive(this);
  const bool ignored = ShouldIgnoreMouse(true);
  // A move that is to be ignored leaves a running animation alone; any other finishes it at once,
  // so that the pointer meets the menu at its full size.
  if (ignored && FAnimationThread) return;
  if (!ignored) {
    StopAnimation(true);
    if (!alive.Alive() || IsDestroying()) return;
  }
  TCustomdxBarControl* parent = ParentBar();
  TdxBarItemControl* owner = OwnerItemControl();
  // The item that opened the menu stays selected in the bar it stands on.
  if (CursorOverWindow() && parent && owner && parent->OwnsItemControl(owner)) {
    parent->HotTrackControl(owner);
    if (!alive.Alive()) return;
  }
  SetMarkState(HasMark() && RectContainsPoint(MarkRect(), P) ? 1 : 0);
  if (!alive.Alive() || !HandleAllocated()) return;
  if (!HandleScrollArrows(P)) {
    if (!alive.Alive()) return;
    if (FScrollTimer) {
      // The mouse is not resent, because this same move goes on to the inherited handling below.
      StopScrolling(false);
      for (bool top : {true, false}) {
        RECT r = ScrollButtonBounds(top);
        InvalidateRect(Handle(), &r, FALSE);
      }
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    // Worked out before the inherited call, which may store the new position and make the two
    // equal.
    const bool moved = cursor.x != LastMousePos().X || cursor.y != LastMousePos().Y;
    TCustomdxBarControl::HandleItemMouseMove(Shift, P, AControl);
    if (alive.Alive() && moved && BarHintShown() && !SelectedControl()) HideHint(BarManager());
  }
  if (alive.Alive() && HandleAllocated()) TrackDetachCaption(P);
}

void TdxBarSubMenuControl::HandleMouseLeft() {
  SetDetachCaptionSelected(false);
  if (HandleAllocated() && (CanScrollUp() || CanScrollDown()))
    for (bool top : {true, false}) {
      RECT r = ScrollButtonBounds(top);
      InvalidateRect(Handle(), &r, FALSE);
    }
  TCustomdxBarControl::HandleMouseLeft();
}

// With no owner extent the menu was opened at a point. A nested menu has an extent and asks its
// parent menu, so the whole chain below such a menu accepts the right button; a menu dropped from
// a toolbar does not.
bool TdxBarSubMenuControl::AcceptsRightButton() const {
  if (FOwnerWidth == 0 && FOwnerHeight == 0) return true;
  auto* parent = dynamic_cast<TdxBarSubMenuControl*>(ParentBar());
  return parent && parent->AcceptsRightButton();
}

bool TdxBarSubMenuControl::IsOwnerWindow(HWND Window) const {
  TdxBarItemControl* owner = OwnerItemControl();
  TCustomdxBarControl* bar = owner ? owner->Parent() : nullptr;
  return bar && bar->HandleAllocated() && bar->Handle() == Window;
}

// ---- painting ----

void TdxBarSubMenuControl::Paint() {
  // While an animation runs, drawing the window is left to it.
  if (FAnimationThread || IsDestroying()) return;
  TdxBarPainter* painter = BarPainter();
  if (!painter) return;
  HDC dc = DrawCanvas()->DeviceContext();
  TdxBarClipKeeper keep(dc);
  SelectClipRgn(dc, nullptr);
  TRect client = ClientRect();
  // The border comes first and the items next. The side strip is drawn last, with the clipping
  // removed again because PaintContents narrows it.
  painter->DrawMenuClientBorder(this, dc, client, BackgroundBrush());
  PaintContents();
  const int strip = SideStripWidth();
  if (strip <= 0) return;
  const TRect items = ItemsRect();
  const TRect band{items.Left - strip, items.Top, items.Left, items.Bottom};
  SelectClipRgn(dc, nullptr);
  TdxBarManager* manager = BarManager();
  // At design time the strip is a black to green gradient, and the owner's PaintBar is not called.
  if (manager && manager->IsDesigning()) {
    TRIVERTEX v[2] = {{band.Left, band.Top, 0, 0, 0, 0}, {band.Right, band.Bottom, 0, 0, 0xFF00, 0}};
    GRADIENT_RECT g{0, 1};
    GradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_V);
    return;
  }
  IdxBarSubMenuOwner* owner = nullptr;
  // ItemLinks() is not tested again: SideStripWidth gives more than 0 only if the links and their
  // owner exist.
  if (Supports<IdxBarSubMenuOwner>(ItemLinks()->OwnerObject(), &owner)) owner->PaintBar(DrawCanvas()->Canvas(), band);
}

// Layout comes first, then the arrows, the mark, the empty space below the last link and finally
// the links.
void TdxBarSubMenuControl::PaintContents() {
  CalcLayout();
  TdxBarPainter* painter = BarPainter();
  HDC dc = DrawCanvas()->DeviceContext();
  TdxBarItemLinks* links = ItemLinks();
  const TRect items = ItemsRect();
  if (!painter || !((links && links->CanVisibleCount() > 0) || ViewInfo()->Count() > 0)) {
    FillBarBackground(dc, items, true, dxBarNoColor, BackgroundBrush());
    return;
  }
  for (bool top : {true, false}) {
    if (!(top ? CanScrollUp() : CanScrollDown())) continue;
    const TRect r = ScrollButtonBounds(top);
    {
      TdxBarClipKeeper keepArrow(dc);
      painter->DrawMenuScrollButton(this, dc, r, top, 0, true);
    }
    // The arrows cover the links they lie over.
    ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
  }
  if (HasMark()) painter->DrawMenuExpandButton(this, dc, MarkRect(), MarkState() == 1);
  // Stays at the top of the items area if no link is drawn, so that the whole area is filled as
  // empty space.
  int bottom = items.Top;
  if (links) {
    const int last = std::min(LastDrawnIndex(), links->VisibleCount() - 1);
    if (last >= FirstDrawnIndex() && last >= 0) bottom = std::max(bottom, links->VisibleLinks(last)->ItemRect().Bottom);
  }
  if (bottom < items.Bottom) FillBarBackground(dc, {items.Left, bottom, items.Right, items.Bottom}, true, clNone, painter->MenuBrush(this));
  PaintItems();
}

void TdxBarSubMenuControl::PaintItems() {
  TCustomdxBarControlViewInfo* info = ViewInfo();
  for (int i = 0; i < info->Count(); ++i) info->Items(i)->SetEndsLine(false);
  TCustomdxBarControl::PaintItems();
  if (info->Count() > 0) info->Items(info->Count() - 1)->SetEndsLine(true);
}

// FItemBrush is set only while DrawItemControl runs, so anything that asks during that time gets
// the item's brush, and otherwise the menu's background.
HBRUSH TdxBarSubMenuControl::BkBrush() const { return FItemBrush ? FItemBrush : BackgroundBrush(); }

void TdxBarSubMenuControl::DrawItemControl(TdxBarItemControl* AControl, TcxCanvas* ACanvas, const TRect& R) {
  if (RectHasNoArea(R)) return;
  TdxBarPainter* painter = BarPainter();
  if (!painter) return;
  HDC dc = ACanvas->DeviceContext();
  // The light shade applies to rarely used items, unless the painter keeps its own shade for them.
  const bool light = AControl->IsRarelyUsed() && !painter->KeepsRarelyUsedShade() && FLightBrush;
  HPALETTE previousPalette = nullptr;
  // The light brush refers to an entry of this palette, so the palette must be selected and
  // realized before the brush is used.
  if (light && FLightPalette) {
    previousPalette = SelectPalette(dc, FLightPalette, FALSE);
    RealizePalette(dc);
  }
  const HBRUSH previousBrush = FItemBrush;
  FItemBrush = light ? FLightBrush : painter->MenuItemBrush(this);
  FCurrentBackgroundBrush = FItemBrush;
  // Shared by the normal and the exception path, so neither the item brush nor the palette leaks
  // into the next item's drawing.
  auto restore = [&] {
    FItemBrush = previousBrush;
    if (previousPalette) SelectPalette(dc, previousPalette, FALSE);
  };
  try {
    TdxBarItemLink* link = AControl->ItemLink();
    int separator = -1;
    if (ViewInfo()->FindSeparator(AControl, separator) && AControl->DrawParams())
      painter->DrawMenuSeparator(*AControl->DrawParams(), dc, ViewInfo()->SeparatorBounds(separator),
                                 AControl->IsRarelyUsed() && ShadesRarelyUsed());
    const int index = ItemLinks() && link ? ItemLinks()->IndexInVisible(link) : -1;
    // The frame is drawn before the inherited call, which puts the item's content on top. The two
    // comparisons tell the painter whether the item is the first or the last one drawn.
    painter->DrawMenuItemFrame(this, dc, AControl, R, index == FirstDrawnIndex(), index == LastDrawnIndex(),
                               AControl->StartsRecentGroup(), link && link->BeginGroup(), TRect(ClientRect()));
    TCustomdxBarControl::DrawItemControl(AControl, ACanvas, R);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

// Draws the control at once and does not wait for WM_PAINT. With a native background it is
// composed in a bitmap first and copied in one step, which avoids flicker.
void TdxBarSubMenuControl::InvalidateItemControl(TdxBarItemControl* AControl) {
  if (!HandleAllocated() || !CanPaintItem(AControl)) return;
  TdxBarPainter* painter = BarPainter();
  if (painter && painter->UsesNativeBackground()) {
    const TRect r = ItemRect(AControl, true);
    TBitmap* bitmap = BackgroundTempBitmap();
    bitmap->SetSize(r.Right - r.Left, r.Bottom - r.Top);
    HDC memory = bitmap->Canvas()->Handle();
    POINT previous{};
    // Moves the origin so that the control can draw in menu coordinates: with r at (5, 40), that
    // point lands on pixel (0, 0) of the bitmap.
    SetWindowOrgEx(memory, r.Left, r.Top, &previous);
    TcxCanvas canvas(bitmap->Canvas());
    PaintItemControl(&canvas, AControl);
    // The origin must be back before BitBlt, whose source point (0, 0) is in logical coordinates
    // of the memory context.
    SetWindowOrgEx(memory, previous.x, previous.y, nullptr);
    HDC target = GetDC(Handle());
    BitBlt(target, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, memory, 0, 0, SRCCOPY);
    ReleaseDC(Handle(), target);
    return;
  }
  PaintItemControl(DrawCanvas(), AControl);
}

void TdxBarSubMenuControl::FillMenuBackground(HDC DC, const TRect& R, bool AWithOrigin, TColor AColor, HBRUSH ABrush) {
  TdxBarPainter* painter = BarPainter();
  if (!painter) {
    FillPlainBackground(DC, R, AColor, ABrush);
    return;
  }
  const TRect client = ClientRect();
  // With AWithOrigin the painter gets the whole client area as reference, so a picture or gradient
  // continues across separately filled parts; otherwise R is its own reference.
  painter->FillMenuBackground(this, DC, R, AWithOrigin ? client : R, ABrush, AColor);
}

void TdxBarSubMenuControl::FillBarBackground(HDC DC, const TRect& R, bool AWithOrigin, TColor AColor, HBRUSH ABrush) {
  FillMenuBackground(DC, R, AWithOrigin, AColor, ABrush);
}

// ---- what the menu answers ----

// A popup menu's own background picture comes with the popup menus.
TBitmap* TdxBarSubMenuControl::BackgroundBitmap() const {
  if (TdxBarPopupMenu* popup = OwnerPopupMenu(); popup && !popup->BackgroundBitmap()->Empty())
    return popup->BackgroundBitmap();
  TdxBarManager* manager = BarManager();
  return manager ? manager->Backgrounds()->SubMenu() : nullptr;
}

bool TdxBarSubMenuControl::HasOwnBackground() const {
  if (TdxBarPopupMenu* popup = OwnerPopupMenu(); popup && !popup->BackgroundBitmap()->Empty()) return true;
  TdxBarManager* manager = BarManager();
  TBitmap* picture = manager ? manager->Backgrounds()->SubMenu() : nullptr;
  if (picture && !picture->Empty()) return true;
  TdxBarPainter* painter = BarPainter();
  return painter && painter->PaintsOwnFrames();
}

TdxBarPopupMenu* TdxBarSubMenuControl::OwnerPopupMenu() const {
  return ItemLinks() ? dynamic_cast<TdxBarPopupMenu*>(ItemLinks()->OwnerObject()) : nullptr;
}

unsigned TdxBarSubMenuControl::BehaviourFlags() const {
  unsigned flags = TCustomdxBarControl::BehaviourFlags();
  flags &= ~(dxBarBehaviourKeyboardNavigation | 0x200u);
  return flags | dxBarBehaviourSelectOnActivate | dxBarBehaviourStretchClientItems;
}

// The parent bar's font goes first, so a chain of menus looks like the bar it opened from. A popup
// menu's own font matters only when there is no parent.
TFont* TdxBarSubMenuControl::ItemsFont() const {
  if (TCustomdxBarControl* parent = ParentBar(); parent && parent != this) return parent->ItemsFont();
  if (TdxBarPopupMenu* popup = OwnerPopupMenu(); popup && popup->UseOwnFont()) return popup->Font();
  return TCustomdxBarControl::ItemsFont();
}

void TdxBarSubMenuControl::AssignFont() {
  if (TFont* font = ItemsFont()) Font()->Assign(font);
}

bool TdxBarSubMenuControl::InCustomizingMode() const {
  if (IsInternal()) return false;
  return TCustomdxBarControl::InCustomizingMode();
}

// A menu is internal if the bar it opened from is, all the way up the chain. The comparison with
// this prevents endless recursion should a menu be its own parent.
bool TdxBarSubMenuControl::IsInternal() const {
  TCustomdxBarControl* parent = ParentBar();
  return parent && parent != this && parent->IsInternal();
}

bool TdxBarSubMenuControl::AllowsDesignHitTest() const {
  if (TCustomdxBarControl::AllowsDesignHitTest() || OwnerPopupMenu()) return true;
  auto* subItem = ItemLinks() ? dynamic_cast<TdxBarSubItem*>(ItemLinks()->OwnerObject()) : nullptr;
  return subItem && subItem->AllowCustomizing();
}

// Asking has a side effect: while updates are locked, this menu may be recorded with the manager
// for a later rebuild.
bool TdxBarSubMenuControl::IsUpdateLocked() const {
  const bool locked = TCustomdxBarControl::IsUpdateLocked();
  TdxBarManager* manager = BarManager();
  if (!locked || !manager) return locked;
  // The record climbs to the outermost changed menu, which the manager rebuilds when unlocked.
  TdxBarSubMenuControl* recorded = manager->ChangedSubMenuControl();
  // This menu takes the record if there is none, if the recorded menu no longer exists, or if it
  // lies below this one. A recorded ancestor stays, since rebuilding it covers this menu too.
  if (!recorded || !IsBarControlAlive(recorded) || IsAncestorOf(recorded))
    manager->SetChangedSubMenuControl(const_cast<TdxBarSubMenuControl*>(this));
  return locked;
}

TPersistent* TdxBarSubMenuControl::DesignSelectable() const {
  if (TCustomdxBarControl* parent = ParentBar())
    if (TdxBarItemLink* link = parent->SelectedLink()) return link;
  return ItemLinks() ? dynamic_cast<TPersistent*>(ItemLinks()->OwnerObject()) : nullptr;
}

bool TdxBarSubMenuControl::ShadesRarelyUsed() const {
  TdxBarPainter* painter = BarPainter();
  return painter && !painter->KeepsRarelyUsedShade();
}

bool TdxBarSubMenuControl::ShowsDescriptions() const { return ItemLinks() && ItemLinks()->ItemOptions()->ShowDescriptions(); }

void TdxBarSubMenuControl::ReturnFocus() {
  if (FParentWindow) {
    win::SetFocus(FParentWindow);
    return;
  }
  TCustomdxBarControl::ReturnFocus();
}

void TdxBarSubMenuControl::CustomizingPopupDone(int AResult) {
  if (TCustomdxBarControl* parent = ParentBar()) parent->CustomizingPopupDone(AResult);
}

void TdxBarSubMenuControl::ShowCustomizingPopup(TdxBarItemControl* AControl) {
  TdxBarItemLink* link = AControl ? AControl->ItemLink() : nullptr;
  if (InCustomizingMode() || !link) {
    TCustomdxBarControl* parent = ParentBar();
    // An empty menu has no link to customize, so the parent bar shows the popup for its own
    // selected control. Without a parent the menu handles it itself.
    if ((ItemLinks() && ItemLinks()->Count() > 0) || !parent)
      TCustomdxBarControl::ShowCustomizingPopup(AControl);
    else
      parent->ShowCustomizingPopup(parent->SelectedControl());
    return;
  }
  // Outside customizing the popup holds what the application adds for the link.
  TdxBarDesignController* controller = BarDesignController();
  TdxBarManager* manager = BarManager();
  if (!controller || !manager) return;
  TcxObjectLinkScope alive(this);
  const bool shown = controller->ShowCustomizingPopup(manager, BarPainter(), link, this, [manager](TdxBarItemLinks* ALinks) {
    manager->DoShowCustomizingPopup(ALinks);
    // Marks the popup as filled, so that TdxBarCustomizingPopup::PopupMenuWindow does not ask the
    // manager a second time.
    if (TdxBarDesignController* c = BarDesignController(); c && c->CustomizingPopup()) c->CustomizingPopup()->ManagerFilled = true;
  });
  // The menu may have closed while the popup was up, so the result is reported only if it still
  // exists.
  if (alive.Alive()) CustomizingPopupDone(shown ? 1 : 0);
}

// ---- rebuilding while shown ----

void TdxBarSubMenuControl::Rebuild(bool ARecreate) {
  // Read before the inherited rebuild, which may replace the window and lose its visibility.
  const bool wasVisible = HandleAllocated() && IsWindowVisible(Handle());
  TcxObjectLinkScope alive(this);
  TCustomdxBarControl::Rebuild(ARecreate);
  if (!alive.Alive() || !HandleAllocated()) return;
  InitRecentItems();
  // PlaceMenu starts from the current position, so a menu once flipped or shifted must return to
  // the requested point first, or the shifts would add up. It is hidden meanwhile so that the jump
  // is not seen.
  if (Left() != FOnShowLeft || Top() != FOnShowTop) {
    ShowWindow(Handle(), SW_HIDE);
    SetBounds(FOnShowLeft, FOnShowTop, Width(), Height());
  }
  bool flippedH = false, flippedV = false;
  PlaceMenu({0, 0}, flippedH, flippedV);
  CalcLayout();
  // Links gone at the end leave room below: the view comes back until it fills the menu.
  if (CanScrollUp() && !CanScrollDown()) {
    while (FTopIndex > 0 && !CanScrollDown()) {
      --FTopIndex;
      CalcLayout();
    }
    // The loop stops one step too far, at the first index where links are cut off below. If that
    // happens at 4, the view goes back to 5, the lowest index that still shows the end.
    if (CanScrollDown()) {
      ++FTopIndex;
      CalcLayout();
    }
  }
  if (wasVisible) {
    // This runs the popup handler again, which may close or destroy the menu.
    PopupMenuWindow();
    if (!alive.Alive() || !HandleAllocated()) return;
  }
  CalcLayout();
  Invalidate();
}

// ---- closing ----

void TdxBarSubMenuControl::DoCloseUp() {
  // A menu with a parent bar closes by the inherited way. One without a parent stands alone and
  // ends itself, object included.
  if (ParentBar()) {
    TCustomdxBarControl::DoCloseUp();
    return;
  }
  SetChildBar(nullptr);
  Dismiss();
  ProcessPendingPaints();
}

// Destroys the window and then the object; callers must not touch the menu afterwards.
void TdxBarSubMenuControl::Dismiss() {
  if (IsDestroying()) return;
  FState |= dxBarClosingUp;
  // The window goes before Free because CloseUpNotification is virtual: inside the base
  // destructor, an override such as the container menu's would no longer be reached.
  if (HandleAllocated()) DestroyHandle();
  TObject::Free(this);
}

// True if a drag is running with a link of this menu and no window has been kept for that drag
// yet.
bool TdxBarSubMenuControl::KeepsWindowForDrag() const {
  TdxBarManager* manager = BarManager();
  TdxBarDragInfo* drag = manager ? manager->DragInfo() : nullptr;
  if (!drag || !drag->Running() || drag->LinkParentWindow() || !ItemLinks()) return false;
  TdxBarItemLink* dragged = drag->DraggedLink();
  return dragged && dragged->Links() == ItemLinks();
}

// Called only after KeepsWindowForDrag, which has made sure of the manager and its drag info. The
// window outlives the menu's use of it and is handed to the drag info.
void TdxBarSubMenuControl::KeepWindowForDrag() {
  TdxBarDragInfo* drag = BarManager()->DragInfo();
  drag->SetLinkParentWindow(Handle());
  // Windows sends no WM_DESTROY for a window that lives on, so the message is passed by hand to
  // let the classes do their clean-up.
  TMessage destroy{WM_DESTROY, 0, 0, 0};
  WndProc(destroy);
  // Once detached, the handle no longer belongs to this control, which therefore cannot destroy it
  // later.
  HWND kept = DetachHandle();
  ShowWindow(kept, SW_HIDE);
  DestroyControls();
}

void TdxBarSubMenuControl::DestroyWnd() {
  // Destroying the window can lead back here, through deactivation for example; the flag makes the
  // nested call return.
  if (FState & dxBarMenuDestroyingWindow) return;
  // Noted beforehand, since afterwards the handle is gone and a menu that never had a window could
  // not be told from one that has just closed.
  const bool had = HandleAllocated();
  FState |= dxBarMenuDestroyingWindow;
  TcxObjectLinkScope alive(this);
  try {
    DestroyMenuWindow();
  } catch (...) {
    // The flag is a member, so it is cleared only if the menu survived the exception.
    if (alive.Alive()) FState &= ~dxBarMenuDestroyingWindow;
    throw;
  }
  if (!alive.Alive()) return;
  FState &= ~dxBarMenuDestroyingWindow;
  // An expansion makes the window anew: the menu has not closed.
  if (had && !FExpandingMenu) CloseUpNotification();
  if (alive.Alive()) FreeLightBrush();
}

// Takes things down from the outside in: animation, timers, the child menu's window, the active
// state and then the menu's own window. Child closing and deactivation may destroy this menu, so
// each is followed by a check.
void TdxBarSubMenuControl::DestroyMenuWindow() {
  StopAnimation(false);
  if (HandleAllocated()) {
    // The timers are killed while the window they belong to still exists.
    KillTimerSafe(Handle(), FScrollTimer);
    KillTimerSafe(Handle(), FExpandTimer);
  }
  FScrollTimer = FExpandTimer = 0;
  TcxObjectLinkScope alive(this);
  if (TCustomdxBarControl* child = ChildBar(); child && child->HandleAllocated()) child->DestroyHandle();
  if (!alive.Alive()) return;
  // An expansion makes the window again right away, so the menu stays active throughout.
  if (!FExpandingMenu) SetActiveState(false);
  if (!alive.Alive() || !HandleAllocated()) return;
  if (KeepsWindowForDrag()) {
    KeepWindowForDrag();
    return;
  }
  TCustomdxBarControl::DestroyWnd();
}

void TdxBarSubMenuControl::CloseUpNotification() {
  if (OnCloseUp) OnCloseUp(this);
}

// ---- the window procedure ----

void TdxBarSubMenuControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      NCCalcSize(Message);
      return;
    case WM_NCHITTEST:
      if (DetachCaptionHitTest(Message)) return;
      break;
    case WM_GETDLGCODE:
      // Inside a dialog this brings the arrow keys, Tab and the other keys to the menu; otherwise
      // the dialog would use them for moving between its controls.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
      return;
    case WM_TIMER:
      // A timer message that fits neither running timer goes on to the base class.
      if (Message.WParam == kScrollTimer && FScrollTimer) {
        ScrollTimerTick();
        return;
      }
      if (FExpandTimer && Message.WParam == FExpandTimer) {
        ExpandTimerFired(Message.WParam);
        return;
      }
      break;
    case WM_KEYDOWN:
      WMKeyDown(Message);
      return;
    case WM_LBUTTONDOWN:
      WMLButtonDown(Message);
      return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      TcxObjectLinkScope alive(this);
      TCustomdxBarControl::WndProc(Message);
      // A menu opened at a point takes the right button as the left one.
      if (alive.Alive() && HandleAllocated() && AcceptsRightButton())
        SendMessage(Handle(), Message.Msg == WM_RBUTTONDOWN ? WM_LBUTTONDOWN : WM_LBUTTONUP, Message.WParam,
                    Message.LParam);
      return;
    }
    // Draws the whole window into a given device context, as AnimateWindow needs for the fade: the
    // frame in window coordinates, then the client area moved by its offset. SaveDC and RestoreDC
    // undo the move.
    case WM_PRINT: {
      auto dc = reinterpret_cast<HDC>(Message.WParam);
      DrawNonClient(dc);
      const TPoint offset = ClientOffset();
      const int saved = SaveDC(dc);
      OffsetViewportOrgEx(dc, offset.X, offset.Y, nullptr);
      TMessage paint{WM_PRINTCLIENT, Message.WParam, 0, 0};
      TCustomdxBarControl::WndProc(paint);
      RestoreDC(dc, saved);
      Message.Result = 0;
      return;
    }
    case WM_SIZE:
      // The inherited handling comes first, so that the layout is computed for the new size.
      TCustomdxBarControl::WndProc(Message);
      if (HandleAllocated() && !IsDestroying()) CalcLayout();
      return;
    case CM_FONTCHANGED:
      TCustomdxBarControl::WndProc(Message);
      // The canvas takes the new font before the metrics, which are measured with its device
      // context.
      UpdateCanvasFont();
      if (HandleAllocated()) CalcMetrics();
      return;
    default: break;
  }
  TCustomdxBarControl::WndProc(Message);
}

// ---- internal menus ----

TdxBarInternalSubMenuControl::TdxBarInternalSubMenuControl(TComponent* AOwner) : TdxBarSubMenuControl(AOwner) {
  auto* links = new TdxBarSubMenuControlItemLinks(BarManager(), this);
  links->SetInternal(true);
  SetItemLinks(links);
}

TdxBarInternalSubMenuControl::~TdxBarInternalSubMenuControl() {
  TdxBarItemLinks* links = ItemLinks();
  // The window and its controls go before the links they show.
  if (HandleAllocated()) DestroyHandle();
  // The links are detached before they are deleted, so that the base destructors do not come
  // across a dangling pointer.
  SetItemLinks(nullptr);
  delete links;
}

void TdxBarCustomizingPopup::PopupMenuWindow() {
  TcxObjectLinkScope alive(this);
  // The manager's handler may add links, so it runs before the popup is measured and shown. It is
  // skipped if ShowCustomizingPopup has already had the popup filled.
  if (TdxBarManager* manager = BarManager(); manager && !ManagerFilled) manager->DoShowCustomizingPopup(ItemLinks());
  if (alive.Alive()) TdxBarSubMenuControl::PopupMenuWindow();
}
