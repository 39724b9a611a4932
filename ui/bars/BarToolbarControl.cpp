// The toolbar window: its two shapes, the frame and the hit test behind it, floating resizing,
// staying reachable, writing its place back into its toolbar, and painting.
#include <algorithm>

#include "platform/classes/Forms.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Metrics.h"
#include "platform/win/Rects.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarFadingHelpers.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/Bars.h"
#include "ui/controls/ContainerViewInfo.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/foundation/graphics/Canvas.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/core/OSVersion.h"
#include "ui/foundation/core/ScopeGuards.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

namespace {

TRect MovedBy(const TRect& R, int DX, int DY) {
  RECT r = R;
  OffsetRect(&r, DX, DY);
  return r;
}

// A toolbar window whose handle went with its form's window cannot be freed inside that
// destruction: its parent is still walking its children. It is freed at the next turn of the
// message loop, through this window.
constexpr UINT kFreeOrphanMessage = 0x8000 + 201;
// Created by the first FreeLater and destroyed by dxBarToolbarWindowsShutdown. Null means that
// nothing was ever queued or that shutdown is done.
HWND OrphanWindow = nullptr;

void FreeOrphans(TMessage& Message) {
  if (Message.Msg != kFreeOrphanMessage) {
    Message.Result = DefWindowProc(OrphanWindow, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // The message carries an object link that belongs to this handler. Its LinkedObject is null if
  // the window was freed in the meantime, and then just the link goes.
  auto* link = reinterpret_cast<TcxObjectLink*>(Message.LParam);
  TObject* window = link->LinkedObject;
  FreeObjectLink(link);
  if (window) TObject::Free(window);
}

// Posts an object link rather than the bare pointer, so a window that dies before the message
// arrives is not freed twice.
void FreeLater(TdxBarControl* AWindow) {
  if (!OrphanWindow) OrphanWindow = AllocateHWnd(FreeOrphans);
  PostMessage(OrphanWindow, kFreeOrphanMessage, 0, reinterpret_cast<LPARAM>(CreateObjectLink(AWindow)));
}

}  // namespace

void dxBarToolbarWindowsShutdown() {
  if (!OrphanWindow) return;
  // Orphans still waiting go with their managers; their links are dropped with the queue.
  MSG msg;
  // The queue is emptied before the window goes, since destroying a window discards its posted
  // messages and the object links in them would be lost. Each message goes through FreeOrphans,
  // the same path as in normal running.
  while (PeekMessage(&msg, OrphanWindow, kFreeOrphanMessage, kFreeOrphanMessage, PM_REMOVE)) {
    TMessage m{msg.message, msg.wParam, msg.lParam, 0};
    FreeOrphans(m);
  }
  DeallocateHWnd(OrphanWindow);
  OrphanWindow = nullptr;
}

// ---- construction ---------------------------------------------------------------------------------

TdxBarControl::TdxBarControl(TComponent* AOwner) : TCustomdxBarControl(AOwner) {
  // The fading helpers belong to this window and are deleted in the destructor, before the rest of
  // it is taken down.
  FMarkFadingHelper = new TdxBarControlMarkFadingHelper(this);
  for (int i = 0; i < 3; ++i) FMDIButtonFadingHelpers[i] = new TdxBarControlMDIButtonFadingHelper(this, i);
}

TdxBarControl* TdxBarControl::CreateForBar(TClass AClass, TdxBarManager* AOwner, TdxBar* ABar) {
  auto* window = static_cast<TdxBarControl*>(TComponent::Create(AClass ? AClass : StaticClass(), AOwner));
  window->SetShownBar(ABar);
  return window;
}

// A popup shows a private hidden toolbar of its own, made in the same collection as ABar, while
// FSourceBar remembers the toolbar it stands for. Without ABar there is no collection to add to,
// and the window comes back with no toolbar shown.
TdxBarControl* TdxBarControl::CreatePopup(TClass AClass, TCustomdxBarControl* AParent, TdxBar* ABar) {
  TdxBarManager* manager = ABar ? ABar->BarManager() : nullptr;
  TdxBarControl* window = CreateForBar(AClass, manager, nullptr);
  window->FPopup = true;
  window->FSourceBar = ABar;
  window->SetParentBar(AParent);
  if (AParent) AParent->SetChildBar(window);
  TdxBars* bars = ABar ? ABar->Bars() : nullptr;
  if (!bars) return window;
  // The update bracket keeps the half-configured toolbar from being acted on. EndUpdate must run
  // on the exception path too, or the collection would stay locked.
  bars->BeginUpdate();
  TdxBar* own = nullptr;
  try {
    own = bars->Add();
    own->SetAllowQuickCustomizing(false);
    own->SetHidden(true);
    if (AParent) own->SetFont(AParent->Font());
    own->SetUseOwnFont(false);
  } catch (...) {
    bars->EndUpdate();
    throw;
  }
  bars->EndUpdate();
  // Connected only after the private toolbar is fully set up, because SetShownBar hands its links
  // to the window at once.
  window->SetShownBar(own);
  if (TdxBarItemLinks* links = own->ItemLinks()) links->SetInternal(true);
  return window;
}

void TdxBarControl::BeforeDestruction() {
  TCustomdxBarControl::BeforeDestruction();
  // A site going away takes its windows with it and has no rows left to leave.
  if (TdxDockControl* site = DockControl(); site && DockingStyle() != dsNone && !site->HasState(csDestroying))
    site->RemoveBarControl(this);
  HideFocus();
}

TdxBarControl::~TdxBarControl() {
  // A helper that goes while it fades stops its fade at once, before the window is half gone.
  for (TdxBarControlMDIButtonFadingHelper*& helper : FMDIButtonFadingHelpers) {
    delete helper;
    helper = nullptr;
  }
  delete FMarkFadingHelper;
  FMarkFadingHelper = nullptr;
  KillTimerSafe(HandleAllocated() ? Handle() : nullptr, FMarkWatchTimer);
  FreeObjectLinkAndNil(FFocusedBarBefore);
  if (FPopup && FShownBar) {
    // The private toolbar goes after the window let its controls and links go.
    TdxBar* own = FShownBar;
    TdxBarManager* manager = BarManager();
    if (HandleAllocated())
      DestroyHandle();
    else
      DestroyControls();
    // The links may outlive this moment, so their pointer back to the window is cleared, but only
    // if they still point here.
    if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
    FItemLinks = nullptr;
    // Both members are cleared before the toolbar is freed, so that nothing run by its destruction
    // reaches it through this window. A toolbar already being destroyed, or one whose manager is
    // going, is left to that destruction.
    FShownBar = nullptr;
    if (!own->HasState(csDestroying) && !(manager && manager->IsDestroying())) TObject::Free(own);
  }
  if (FBufferedRegion) DeleteObject(FBufferedRegion);
}

// The links follow the toolbar: a null toolbar also takes the links away from the window.
void TdxBarControl::SetShownBar(TdxBar* Value) {
  FShownBar = Value;
  SetItemLinks(Value ? Value->ItemLinks() : nullptr);
}

// ---- answers ----------------------------------------------------------------------------------------

bool TdxBarControl::CanMove() const {
  if (!FShownBar) return false;
  const TdxBarDockingStyles all{dsNone, dsLeft, dsTop, dsRight, dsBottom};
  TdxBarManager* manager = BarManager();
  // A toolbar is fixed only when all five styles are forbidden, by itself or by its manager. If
  // the toolbar forbids four and the manager the fifth, neither set is complete and the answer is
  // still true.
  auto holdsAll = [&](TdxBarDockingStyles s) {
    for (TdxBarDockingStyle style : {dsNone, dsLeft, dsTop, dsRight, dsBottom})
      if (!s.Contains(style)) return false;
    return true;
  };
  (void)all;
  return !holdsAll(FShownBar->NotDocking()) && !(manager && holdsAll(manager->NotDocking()));
}

bool TdxBarControl::IsShowing() const { return HandleAllocated() && IsWindowVisible(FHandle); }

void TdxBarControl::ClickCaptionButton(int AIndex) {
  if (!NotInPopupWindow()) ResetParentMark();
  // A popup shows a private toolbar, so the caption buttons come from the toolbar it stands for.
  // An index outside the collection is ignored.
  TdxBar* bar = FPopup ? FSourceBar : FShownBar;
  if (!bar || !bar->CaptionButtons() || AIndex < 0 || AIndex >= bar->CaptionButtons()->Count()) return;
  TdxBarCaptionButton* button = bar->CaptionButtons()->Items(AIndex);
  if (button->OnClick) button->OnClick(button);
}

bool TdxBarControl::HasCaptionButtons() const {
  return FShownBar && FShownBar->CaptionButtons() && FShownBar->CaptionButtons()->Count() > 0;
}

String TdxBarControl::MoreButtonsHint() const { return cxGetResourceString(dxBarStrs::dxSBAR_MOREBUTTONS); }

bool TdxBarControl::WrapsItems() const { return DockingStyle() == dsNone || (FShownBar && FShownBar->MultiLine()); }

TCustomForm* TdxBarControl::AnyParentForm() const {
  if (DockingStyle() != dsNone && DockControl()) return FormOfControl(DockControl(), bfkFirst);
  return FormOfManager(BarManager(), bfkFirst);
}

bool TdxBarControl::AllowsQuickCustomizing() const { return FShownBar && FShownBar->AllowQuickCustomizing(); }

TRect TdxBarControl::GripHitBounds() const {
  if (DockingStyle() == dsNone || (FShownBar && FShownBar->BorderStyle() == bbsNone)) return {};
  // These are client coordinates with the grip lying before the client origin. On a horizontal
  // toolbar the point (-5, 10) is inside and (5, 10) is not; on a vertical one the grip lies above
  // the client area instead.
  return IsVertical() ? TRect{-100, -100, 100, 0} : TRect{-100, -100, 0, 100};
}

bool TdxBarControl::ShowsCloseButton() const {
  return DockingStyle() == dsNone && FShownBar && FShownBar->AllowClose() && !FShownBar->IsMainMenu() &&
         HasFloatingCaption();
}

TRect TdxBarControl::OwnerMarkScreenRect() const {
  auto* parent = dynamic_cast<TdxBarControl*>(ParentBar());
  return parent ? parent->MarkScreenRect() : TRect{};
}

// The caption is drawn by PaintNonClient, so new window text needs a repaint of the frame to show
// up.
void TdxBarControl::CaptionChanged() {
  if (!HandleAllocated()) return;
  SetWindowText(Handle(), Caption().c_str());
  SendMessage(Handle(), WM_NCPAINT, 0, 0);
}

void TdxBarControl::DrawSeparator(const TRect& R, bool AAcross) {
  if (TdxBarPainter* painter = BarPainter())
    painter->DrawToolbarSeparator(this, DrawCanvas()->DeviceContext(), R, AAcross, BackgroundBrush());
}

void TdxBarControl::FillClientBackground() {
  if (TdxBarPainter* painter = BarPainter()) painter->FillControlClient(this, DrawCanvas()->DeviceContext(), ClientRect());
}

String TdxBarControl::Caption() const { return FShownBar ? FShownBar->Caption() : String(); }

TFont* TdxBarControl::BarFont() const { return FShownBar ? FShownBar->Font() : Font(); }

bool TdxBarControl::NotInPopupWindow() const {
  return !EnclosingPopupWindow(const_cast<TdxBarControl*>(this), true);
}

void TdxBarControl::ResetParentMark() {
  if (TCustomdxBarControl* parent = ParentBar()) parent->SetMarkState(0);
}

// Only the last visible link qualifies, as the rest of the row lies behind it.
bool TdxBarControl::HonoursItemAlign(TdxBarItemControl* AControl) const {
  if (!FShownBar || !FShownBar->UseRestSpace() || !AControl || !FItemLinks) return false;
  const int count = FItemLinks->VisibleCount();
  return count > 0 && FItemLinks->VisibleLinks(count - 1) == AControl->ItemLink();
}

// Floating toolbars in the flat style are the one case that refuses resizing.
bool TdxBarControl::CanResizeByUser() const {
  TdxBarManager* manager = BarManager();
  return DockingStyle() != dsNone || !manager || manager->Style() != bmsFlat;
}

bool TdxBarControl::AllowsDesignHitTest() const {
  return TCustomdxBarControl::AllowsDesignHitTest() || (FShownBar && FShownBar->AllowCustomizing());
}

// The question has a side effect: asked while updates are locked, it marks the toolbar as changed,
// so the skipped work is not forgotten.
bool TdxBarControl::IsUpdateLocked() const {
  const bool locked = TCustomdxBarControl::IsUpdateLocked();
  if (locked && FShownBar) FShownBar->SetChanged(true);
  return locked;
}

TBitmap* TdxBarControl::BackgroundBitmap() const { return FShownBar ? FShownBar->BackgroundBitmap() : nullptr; }

int TdxBarControl::SeparatorSize() const {
  TdxBarPainter* painter = BarPainter();
  return painter ? painter->ToolbarSeparatorSize() : 0;
}

TFont* TdxBarControl::ItemsFont() const {
  if (FShownBar && FShownBar->UseOwnFont()) return FShownBar->EditFont();
  return TCustomdxBarControl::ItemsFont();
}

TRect TdxBarControl::ItemInnerRect(TdxBarItemControl* AControl) const {
  TRect r = ControlRect(AControl);
  TdxBarItemLink* link = AControl ? AControl->ItemLink() : nullptr;
  if (!link) return r;
  const int line = link->LineThickness();
  if (IsVertical()) {
    const int w = r.Right - r.Left;
    r.Left -= (line - w) / 2;
    r.Right = r.Left + line;
  } else {
    const int h = r.Bottom - r.Top;
    r.Top -= (line - h) / 2;
    r.Bottom = r.Top + line;
  }
  return r;
}

bool TdxBarControl::IsMainMenu() const { return FShownBar && FShownBar->IsMainMenu(); }

bool TdxBarControl::IsStatusBar() const { return FShownBar && FShownBar->IsStatusBarLike(); }

TPersistent* TdxBarControl::DesignSelectable() const { return FShownBar; }

HBRUSH TdxBarControl::BackgroundBrush() const {
  TdxBarPainter* painter = BarPainter();
  return painter ? painter->BarBrush(const_cast<TdxBarControl*>(this)) : TCustomdxBarControl::BackgroundBrush();
}

TRect TdxBarControl::MouseTrackingArea() const {
  TRect area = TCustomdxBarControl::MouseTrackingArea();
  TdxDockControl* site = DockControl();
  if (DockingStyle() == dsNone || !site || !site->HandleAllocated()) return area;
  // The area lies in the parent's coordinates: the site's client area there starts at 0, 0.
  RECT client{};
  GetClientRect(site->Handle(), &client);
  return {std::max(area.Left, 0), std::max(area.Top, 0), std::min<int>(area.Right, client.right),
          std::min<int>(area.Bottom, client.bottom)};
}

// A toolbar that could not show everything has a mark regardless of customizing; otherwise both
// the painter and the toolbar must allow quick customizing. ShowMark overrules both cases.
bool TdxBarControl::HasMark() const {
  if (!FShownBar || !FShownBar->ShowMark()) return false;
  if (FShortened) return true;
  TdxBarPainter* painter = BarPainter();
  return painter && painter->AllowsQuickCustomizing() && FShownBar->AllowQuickCustomizing();
}

TRect TdxBarControl::MarkRect() const {
  TdxBarPainter* painter = BarPainter();
  if (!painter || !HasMark()) return {};
  auto* self = const_cast<TdxBarControl*>(this);
  return painter->MarkRedrawBounds(self, TRect(self->ClientRect()), CaptionBand(false));
}

// A docked toolbar ignores the mouse while its form is inactive, unless the active window is the
// manager's owner or lies inside it. A floating one is not held back by this rule.
bool TdxBarControl::ShouldIgnoreMouse(bool ACheckUnmoved) const {
  if (TCustomdxBarControl::ShouldIgnoreMouse(ACheckUnmoved)) return true;
  if (DockingStyle() == dsNone) return false;
  TdxBarManager* manager = BarManager();
  TCustomForm* form = AnyParentForm();
  if (!form || IsFormActive(form)) return false;
  const HWND active = GetActiveWindow();
  auto* owner = manager ? dynamic_cast<TWinControl*>(manager->Owner()) : nullptr;
  if (owner && owner->HandleAllocated() && (active == owner->Handle() || IsChild(owner->Handle(), active))) return false;
  return true;
}

void TdxBarControl::AssignFont() { Font()->Assign(BarFont()); }

void TdxBarControl::SetDockingStyle(TdxBarDockingStyle Value) {
  // Being shortened belongs to the old place. Left set, it would make HasMark answer true in the
  // new one.
  if (Value != DockingStyle()) FShortened = false;
  TCustomdxBarControl::SetDockingStyle(Value);
}

void TdxBarControl::InvalidateItemControl(TdxBarItemControl* AControl) {
  if (!HandleAllocated()) return;
  RECT r = ControlRect(AControl);
  InvalidateRect(Handle(), &r, FALSE);
}

// Buffering pays only where there is a frame: if the client area is as large as the window, there
// is nothing outside it to paint.
bool TdxBarControl::PaintsNonClientBuffered() const {
  if (IsDestroying() || !HandleAllocated()) return false;
  const TRect w = NonClientRect();
  RECT c{};
  GetClientRect(FHandle, &c);
  return c.right != w.Right || c.bottom != w.Bottom;
}

void TdxBarControl::FillBarBackground(HDC DC, const TRect& R, bool AWithOrigin, TColor AColor, HBRUSH ABrush) {
  TdxBarPainter* painter = BarPainter();
  // The painter's own fills come back here for the plain part: that one is the brush or colour.
  if (!painter || FFillingBackground) {
    FillPlainBackground(DC, R, AColor, ABrush);
    return;
  }
  // The painter may call this method again from within its own fill. The flag sends that inner
  // call to the plain fill and so ends the recursion.
  TcxFlagScope filling(FFillingBackground, true);
  TRect origin = R;
  if (AWithOrigin) {
    // Moves the picture's origin so that it runs on across neighbouring areas. An origin of (5,
    // 20) with a window of 300 by 30 gives {-5, -20, 295, 10}.
    const TPoint o = BackgroundOrigin();
    origin = {-o.X, -o.Y, -o.X + Width(), -o.Y + Height()};
  }
  painter->FillBarBackground(this, DC, R, origin, ABrush, AColor);
}

bool TdxBarControl::HasBackgroundBitmap() const {
  if (TCustomdxBarControl::HasBackgroundBitmap()) return true;
  if (FShownBar && !FShownBar->BackgroundBitmap()->Empty()) return true;
  TdxBarManager* manager = BarManager();
  TBitmap* picture = manager ? manager->Backgrounds()->Bar() : nullptr;
  return picture && !picture->Empty();
}

bool TdxBarControl::HasOwnBackground() const {
  if (FShownBar && (FShownBar->Color() != clDefault || !FShownBar->BackgroundBitmap()->Empty())) return true;
  TdxBarManager* manager = BarManager();
  TBitmap* picture = manager ? manager->Backgrounds()->Bar() : nullptr;
  if ((picture && !picture->Empty()) || TCustomdxBarControl::HasOwnBackground()) return true;
  TdxBarPainter* painter = BarPainter();
  return painter && painter->PaintsOwnFrames();
}

TColor TdxBarControl::BarColor() const { return FShownBar ? FShownBar->Color() : clDefault; }

// Without a toolbar the index is 1. PaintNonClient draws no frame for a docked toolbar whose index
// is 0.
int TdxBarControl::BorderStyleIndex() const { return FShownBar ? static_cast<int>(FShownBar->BorderStyle()) : 1; }

bool TdxBarControl::RotatesText() const { return IsVertical() && FShownBar && FShownBar->RotateWhenVertical(); }

// While the manager is locked the toolbar is only marked as changed, and the drawing is left for
// later.
void TdxBarControl::Repaint() {
  TdxBarManager* manager = BarManager();
  if (manager && manager->IsLocked()) {
    if (FShownBar) FShownBar->SetChanged(true);
    return;
  }
  TCustomdxBarControl::Repaint();
}

// Hides the window without moving, activating or destroying it. The selected control is told
// afterwards, when the window is already off the screen.
void TdxBarControl::Dismiss() {
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (TdxBarItemControl* selected = SelectedControl()) selected->BarShown(false);
}

TColor TdxBarControl::CaptionColor() const {
  TdxBarPainter* painter = BarPainter();
  TCustomForm* form = FormOfManager(BarManager(), bfkTopLevel);
  return painter ? painter->FloatCaptionColor(form && form->Active()) : clActiveCaption;
}

TColor TdxBarControl::CaptionTextColor() const {
  TdxBarPainter* painter = BarPainter();
  TCustomForm* form = FormOfManager(BarManager(), bfkTopLevel);
  return painter ? painter->FloatCaptionTextColor(form && form->Active()) : clCaptionText;
}

// ---- layout hooks -----------------------------------------------------------------------------------

void TdxBarControl::CalcLayout() {
  TCustomdxBarControl::CalcLayout();
  CalcItemRects(ItemDrawMode(), 0);
}

void TdxBarControl::CalcMetrics() {
  TCustomdxBarControl::CalcMetrics();
  FMDIButtonCX = GetSystemMetrics(SM_CXMENUSIZE) - 2;
  FMDIButtonCY = GetSystemMetrics(SM_CYMENUSIZE) - 4;
  if (TdxBarPainter* painter = BarPainter()) FMarkSize = painter->MarkSize();
}

// The rebuild is posted, not sent, so it runs after the code that is changing the links has
// finished. Floating toolbars and the standard style are not rebuilt from here.
void TdxBarControl::LinksChanged() {
  TdxBarManager* manager = BarManager();
  if (!manager || manager->ResolvedStyle() == bmsStandard || DockingStyle() == dsNone || !HandleAllocated()) return;
  PostMessage(Handle(), dxBarRebuildMessage, 0, 0);
}

void TdxBarControl::Rebuild(bool ARecreate) {
  TCustomdxBarControl::Rebuild(ARecreate);
  // A docked toolbar cannot choose its own size, so it asks its site for a new layout. A floating
  // one keeps its client width and lets the items decide the height.
  if (DockingStyle() != dsNone) {
    if (TdxDockControl* site = DockControl()) site->RequestLayout();
  } else if (HandleAllocated()) {
    const TSize size = CalcSizeForWidth(dsNone, ClientWidth());
    SetClientSize(size.cx, size.cy);
    CalcViewInfo();
  }
  if (!HandleAllocated() || !IsWindowVisible(FHandle)) return;
  // Invalidate covers only the client area; the frame needs its own message when it is hatched or
  // has a background of its own.
  Invalidate();
  if (OtherManagerCustomizing())
    SendMessage(Handle(), WM_NCPAINT, 1, 0);
  else if (HasOwnBackground())
    SendMessage(Handle(), WM_NCPAINT, 0, 0);
}

// ---- shapes -----------------------------------------------------------------------------------------

bool TdxBarControl::OtherManagerCustomizing() const {
  TdxBarManager* manager = BarManager();
  return manager && manager->OtherManagerCustomizing();
}

void TdxBarControl::CreateParams(TCreateParams& Params) {
  TCustomdxBarControl::CreateParams(Params);
  // A window put into a control without a toolbar to show is that control's child as any other.
  if (!FShownBar && Parent() && DockingStyle() == dsNone) return;
  Params.Style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle = 0;
  Params.WindowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  TdxDockControl* site = DockControl();
  if (DockingStyle() != dsNone && site) {
    Params.Style |= WS_CHILD;
    // Asking for Handle creates the window if needed, and that works only for a site that has a
    // window or a parent. Otherwise no parent is given.
    Params.WndParent = site->HandleAllocated() || site->Parent() ? site->Handle() : nullptr;
  } else {
    Params.Style |= WS_POPUP;
    TdxBarManager* manager = BarManager();
    auto* owner = manager ? dynamic_cast<TWinControl*>(manager->Owner()) : nullptr;
    // For a popup window this is the owner rather than a parent: Windows keeps the toolbar above
    // the form and hides it when the form is minimised.
    Params.WndParent = owner && owner->HandleAllocated() ? owner->Handle() : ParentWindow();
  }
}

// During a drag the toolbar swaps between a docked and a floating window that are both kept.
// Inside an internal update the kept one is adopted instead of a new one being made; a handle that
// is no longer a window falls through to normal creation.
void TdxBarControl::CreateWindowHandle(const TCreateParams& Params) {
  HWND kept = DockingStyle() != dsNone ? FDockedWindow : FFloatingWindow;
  if (FBeingDragged && FInternalUpdateDepth > 0 && kept && IsWindow(kept)) {
    AdoptWindowHandle(kept);
    return;
  }
  TCustomdxBarControl::CreateWindowHandle(Params);
}

void TdxBarControl::CreateWnd() {
  TCustomdxBarControl::CreateWnd();
  SetWindowText(Handle(), Caption().c_str());
  SendMessage(Handle(), WM_NCACTIVATE, 1, 0);
}

// There are two routes. In a drag the windows are kept and swapped, because the mouse tracking
// depends on them; otherwise the old window is destroyed and a new one made for the new style.
// Both set the site and the style before HandleNeeded, since CreateParams and CreateWindowHandle
// read them.
void TdxBarControl::ApplyDockingStyle(TdxBarDockingStyle AStyle, TdxDockControl* ADockControl) {
  if (!FShownBar || !FShownBar->Bars() || IsDestroying()) return;
  if (FBeingDragged) {
    SetDockControl(ADockControl);
    SetDockingStyle(AStyle);
    ForgetHandle();
    {
      // CreateWindowHandle adopts a kept window only while FInternalUpdateDepth is above zero, so
      // the handle must be asked for inside this scope.
      TInternalUpdate update(this);
      HandleNeeded();
    }
    if (AStyle != dsNone && ADockControl) {
      if (ADockControl->HandleAllocated()) win::SetParent(Handle(), ADockControl->Handle());
    } else if (FDockedWindow && IsWindow(FDockedWindow)) {
      // Taken out of the site, so that the destruction of the site's window cannot take the kept
      // window along as its child.
      win::SetParent(FDockedWindow, nullptr);
    }
    RebuildRecreating();
    return;
  }
  {
    // Inside an internal update Destroyed sees a planned loss. Outside one it would queue this
    // object to be freed, hide the toolbar and list it for restoring.
    TInternalUpdate update(this);
    if (HandleAllocated()) DestroyHandle();
  }
  SetDockControl(ADockControl);
  SetDockingStyle(AStyle);
  // The class library keeps a docked window among its site's children; a floating one has none.
  SetParent(AStyle != dsNone ? ADockControl : nullptr);
  if (AStyle == dsNone) {
    TdxBarManager* manager = BarManager();
    auto* owner = manager ? dynamic_cast<TWinControl*>(manager->Owner()) : nullptr;
    if (owner && owner->HandleAllocated()) SetParentWindow(owner->Handle());
  }
  {
    TInternalUpdate update(this);
    HandleNeeded();
  }
  FrameChanged();
}

void TdxBarControl::ApplyPlannedBounds() {
  if (!HandleAllocated()) return;
  // Unchanged bounds are skipped, which saves a round of position messages and the write-back they
  // cause.
  if (Left() == FPlannedLeft && Top() == FPlannedTop && Width() == FPlannedWidth && Height() == FPlannedHeight) return;
  SetWindowPos(Handle(), nullptr, FPlannedLeft, FPlannedTop, FPlannedWidth, FPlannedHeight,
               SWP_NOACTIVATE | SWP_NOZORDER);
}

// SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE although neither place nor size changes, so
// NCCalcSize works out the insets again.
void TdxBarControl::FrameChanged() {
  if (!HandleAllocated()) return;
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TdxBarControl::RefreshFrame() {
  UpdateDoubleBuffered();
  FrameChanged();
  RebuildRecreating();
}

void TdxBarControl::RecalculateForStyle() {
  UpdateCanvasFont();
  UpdateDoubleClicks();
  CalcMetrics();
  if (DockingStyle() != dsNone) {
    RefreshFrame();
  } else if (TdxBar* bar = FShownBar) {
    // Hiding and showing puts a floating toolbar through its whole showing path under the new
    // style.
    bar->SetVisible(false);
    bar->SetVisible(true);
  }
}

void TdxBarControl::FontChanged() {
  Font()->Assign(BarFont());
  if (HandleAllocated()) SendMessage(Handle(), CM_FONTCHANGED, 0, 0);
}

void TdxBarControl::UpdateAfterHandle() {
  const bool floating = DockingStyle() == dsNone;
  int alpha = 255;
  // The toolbar's own blending applies to a dragged window and to a floating one that is not
  // internal; the others are set to 255, fully opaque. During a drag the kept floating window is
  // the target, whichever handle is current.
  if (FShownBar && (FBeingDragged || (floating && !IsInternal()))) alpha = FShownBar->AlphaBlendValue();
  HWND target = FBeingDragged ? FFloatingWindow : (HandleAllocated() ? FHandle : nullptr);
  if (target && IsWindow(target)) SetWindowAlpha(target, static_cast<BYTE>(std::clamp(alpha, 0, 255)));
}

// ---- geometry ---------------------------------------------------------------------------------------

TRect TdxBarControl::NonClientInsets(TdxBarDockingStyle AStyle) const {
  TRect insets{};
  TdxBarPainter* painter = BarPainter();
  if (painter) painter->CalcBarNonClient(const_cast<TdxBarControl*>(this), AStyle, insets, HasSizeGripNow());
  return insets;
}

bool TdxBarControl::HasSizeGripNow() const { return FShownBar && FShownBar->ShowsSizeGrip(); }

TRect TdxBarControl::CaptionBand(bool AInWindow) const {
  TdxBarPainter* painter = BarPainter();
  if (!painter || DockingStyle() != dsNone || !HasFloatingCaption()) return {};
  TRect band = painter->FloatCaptionBounds(const_cast<TdxBarControl*>(this), NonClientRect());
  if (AInWindow) return band;
  // Converts from window to client coordinates, where the caption lies above zero. With a client
  // offset of (4, 22), a band of {4, 4, 204, 20} becomes {0, -18, 200, -2}.
  const TPoint offset = ClientOffset();
  return MovedBy(band, -offset.X, -offset.Y);
}

TRect TdxBarControl::CloseButtonBounds() const {
  TdxBarPainter* painter = BarPainter();
  if (!painter || !ShowsCloseButton()) return {};
  const TRect caption = CaptionBand(true);
  const TSize close = painter->CloseButtonSize();
  return {caption.Right - close.cx, caption.Top, caption.Right, caption.Bottom};
}

TRect TdxBarControl::MarkRectInWindow() const {
  const TPoint offset = ClientOffset();
  return MovedBy(MarkRect(), offset.X, offset.Y);
}

TRect TdxBarControl::MarkScreenRect() const {
  if (!HandleAllocated()) return {};
  POINT origin{0, 0};
  win::ClientToScreen(FHandle, &origin);
  return MovedBy(MarkRect(), origin.x, origin.y);
}

// Goes by FSizeGripShown, the state the present frame was calculated with, and not by what
// HasSizeGripNow would say at this moment. The result is in client coordinates, as the hit test
// needs.
TRect TdxBarControl::SizeGripBounds() const {
  TdxBarPainter* painter = BarPainter();
  if (!painter || !FSizeGripShown) return {};
  const TRect w = NonClientRect();
  const TSize grip = painter->SizeGripSize();
  const TPoint offset = ClientOffset();
  return MovedBy(TRect{w.Right - grip.cx, w.Bottom - grip.cy, w.Right, w.Bottom}, -offset.X, -offset.Y);
}

// ---- popups -----------------------------------------------------------------------------------------

void TdxBarControl::PlacePopup(const TRect& AOwnerRect, int AKind) {
  SetClosedByEscape(false);
  const TSize size = PopupSize();
  TCustomdxBarControl* parent = ParentBar();
  const bool beside = parent && parent->IsVertical();
  int x = 0, y = 0;
  if (beside) {
    x = AOwnerRect.Right;
    y = AOwnerRect.Top;
  } else {
    // Kind 0 lines up the right edges of the popup and its owner, other kinds the left edges.
    // Beside a vertical toolbar the kind plays no part.
    x = AKind == 0 ? AOwnerRect.Right - size.cx : AOwnerRect.Left;
    y = AOwnerRect.Bottom;
  }
  const RECT work = WorkAreaAt(POINT{x, y});
  if (beside) {
    // Where there is no room on the right the popup flips to the other side of its owner, while
    // vertically it is just pushed back into the work area.
    if (x + size.cx > work.right) x = AOwnerRect.Left - size.cx;
    if (y < work.top) y = work.top;
    if (y + size.cy > work.bottom) y = work.bottom - size.cy;
  } else {
    if (x < work.left) x = work.left;
    if (x + size.cx > work.right) x = work.right - size.cx;
    // Flips above the owner instead of sliding over it. With an owner from 560 to 580, a popup 100
    // high and a work area ending at 600, y goes from 580 to 460.
    if (y + size.cy > work.bottom) y = AOwnerRect.Top - size.cy;
  }
  if (!HandleAllocated()) HandleNeeded();
  SetWindowPos(Handle(), nullptr, x, y, size.cx, size.cy, SWP_NOACTIVATE | SWP_NOZORDER);
  PlaceWithoutActivation(x, y);
}

void TdxBarControl::PlaceWithoutActivation(int X, int Y) {
  if (IsWindowsVista) {
    // The window is first placed as topmost and then shown by a separate call; on older systems
    // one call does both. Neither way takes the activation from the form.
    SetWindowPos(Handle(), HWND_TOPMOST, X, Y, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE);
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  } else {
    SetWindowPos(Handle(), HWND_TOPMOST, X, Y, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_SHOWWINDOW);
  }
}

// ---- position write-back ----------------------------------------------------------------------------

void TdxBarControl::HandleWindowPosChanged(const WINDOWPOS& APos) {
  TCustomdxBarControl::HandleWindowPosChanged(APos);
  // Changes made inside an internal update are steps of a larger operation and must not be written
  // back as the user's choice.
  if (!FShownBar || FInternalUpdateDepth > 0 || IsDestroying()) return;
  TcxObjectLinkScope alive(this);
  // The toolbar can react by freeing this window, so the guard is tested before the position is
  // stored.
  FShownBar->SetDockingStyleAndControl(DockingStyle(), DockControl());
  if (!alive.Alive()) return;
  StorePositionInBar();
  const bool moved = !(APos.flags & SWP_NOMOVE);
  const bool sized = !(APos.flags & SWP_NOSIZE);
  // An open quick control hangs on the mark, so it has to learn the mark's new screen place along
  // with its shadow and frame.
  if ((moved || sized) && FOpenQuickControl) {
    FOpenQuickControl->SetOwnerScreenBounds(MarkScreenRect());
    FOpenQuickControl->UpdateShadow();
    FOpenQuickControl->RedrawFrame();
  }
  // A move alone can change whether the size grip is due. Windows does not recalculate the frame
  // for a mere move, so it is refreshed here.
  if (moved && !sized && HasSizeGripNow() != FSizeGripShown) RefreshFrame();
  if (FPopup && (APos.flags & SWP_HIDEWINDOW) && !IsDestroying()) ResetParentMark();
}

void TdxBarControl::StorePositionInBar() {
  TdxBarManager* manager = FShownBar ? FShownBar->BarManager() : nullptr;
  if (!FShownBar || !FShownBar->Visible() || FBeingDragged || (manager && manager->IsDestroying())) return;
  TcxFlagScope storing(FStoringPosition, true);
  // Writing the position back would otherwise count as a design change. The lock is released on
  // both the normal and the exception path.
  if (manager) manager->LockDesignerModified();
  try {
    if (DockingStyle() != dsNone) {
      TdxDockControl* site = DockControl();
      // While windows are being torn down or recreated, their positions are passing states.
      // Storing them would overwrite the place the toolbar should return to.
      if (!(site && site->BarWindowDestroying()) && !(manager && (manager->InternalState() & bmsRecreatingBarWindows))) {
        FShownBar->SetDockedDockingStyle(DockingStyle());
        // A built-in site is stored as null, and just a separate dock control is named.
        FShownBar->SetDockedDockControl(site && !site->IsBuiltIn() ? dynamic_cast<TdxBarDockControl*>(site) : nullptr);
        // Row and offsets are taken over only if the toolbar's row belongs to the current site;
        // during a change of sites the row can still be the old one.
        if (TdxDockRow* row = FShownBar->CurrentDockRow(); row && row->DockSite() == site) {
          FShownBar->SetOneOnRow(row->RowBars().size() == 1);
          FShownBar->SetDockedLeft(Left());
          FShownBar->SetDockedTop(Top());
        }
      }
    } else {
      FShownBar->SetFloatLeft(Left());
      FShownBar->SetFloatTop(Top());
      // The client size is kept rather than the window size, so it stays valid when another style
      // changes the frame.
      FShownBar->SetFloatClientWidth(ClientWidth());
      FShownBar->SetFloatClientHeight(ClientHeight());
    }
  } catch (...) {
    if (manager) manager->UnlockDesignerModified();
    throw;
  }
  if (manager) manager->UnlockDesignerModified();
}

// ---- mouse --------------------------------------------------------------------------------------------

void TdxBarControl::HandleItemMouseDown(TMouseButton Button, TShiftState Shift, bool AInsideClient,
                                        TdxBarItemControl* AControl, const TPoint& P) {
  TdxBarManager* manager = BarManager();
  if (Button == mbRight) {
    ReleaseCapture();
  } else if (Button == mbLeft && DockingStyle() == dsNone && !IsInternal() && manager &&
             !manager->HideFloatingBarsWhenInactive()) {
    // The toolbar refuses activation on a click (see WM_MOUSEACTIVATE), so the form it belongs to
    // is activated here by hand.
    if (auto* owner = dynamic_cast<TWinControl*>(manager->Owner()); owner && owner->HandleAllocated())
      ActivateTopLevelWindow(owner->Handle());
  }
  TcxObjectLinkScope alive(this);
  TCustomdxBarControl::HandleItemMouseDown(Button, Shift, AInsideClient, AControl, P);
  if (!alive.Alive() || Button != mbLeft) return;
  if (StartMDIButtonTracking(P)) return;
  if (FLastHitCode == dxBarHitCaption) {
    POINT s{};
    GetCursorPos(&s);
    const TRect w = WindowRect();
    // Keeps the grab point as a distance and a full length: 50 pixels into a window 200 wide gives
    // {50, 200}. The point can then be scaled when the dragged window takes another shape.
    FGrabRatioX = {s.x - w.Left, w.Right - w.Left};
    FGrabRatioY = {s.y - w.Top, w.Bottom - w.Top};
    StartDrag();
    return;
  }
  if (OnClickableMark(P)) {
    // A second press closes an open mark: state 2 goes to 1, any other state goes to 2.
    SetMarkState(MarkState() == 2 ? 1 : 2);
    if (!alive.Alive()) return;
  }
  if (!InCustomizingMode() && !AInsideClient && HandleAllocated()) {
    POINT s{};
    GetCursorPos(&s);
    // The press was on a part outside the client area. It is sent on with the code kept by the hit
    // test, so that Windows can start its own handling, such as sizing from a border.
    SendMessage(Handle(), WM_NCLBUTTONDOWN, static_cast<WPARAM>(FLastHitCode), MAKELPARAM(s.x, s.y));
  }
}

void TdxBarControl::PressControl(TdxBarItemControl* AControl) {
  // A press on nothing, or on a control that is disabled or takes no mouse, ends the active state
  // before the base sees it.
  if (!AControl || !AControl->IsEnabled() || !AControl->AcceptsMouse()) {
    SetActiveState(false);
    TCustomdxBarControl::PressControl(AControl);
    return;
  }
  TcxObjectLinkScope alive(this);
  bool handled = false;
  // On an active bar the control is pressed again, which can toggle or close it and report the
  // press as handled. Otherwise the bar is first activated with this control.
  if (Active() && (!(BehaviourFlags() & dxBarBehaviourPressAgainFocusedOnly) || IsFocusedBar()))
    AControl->PressAgain(AControl == SelectedControl(), handled);
  else
    ActivateWithControl(AControl);
  if (!alive.Alive() || handled) return;
  if (Active() && !AControl->HasInnerWindow()) SetIsDowned(true);
  if (SelectedControl() && AControl->CapturesMouse()) {
    FClickedControl = AControl;
    // Captured so that the release reaches this window even if the pointer has left it by then.
    if (HandleAllocated()) SetCapture(Handle());
    AControl->Invalidate();
  }
  TCustomdxBarControl::PressControl(AControl);
}

// ---- painting -----------------------------------------------------------------------------------------

void TdxBarControl::Paint() {
  if (RotatesText()) UpdateCanvasFont();
  PaintClient();
  if (OtherManagerCustomizing()) {
    RECT r = ClientRect();
    HatchArea(DrawCanvas()->DeviceContext(), r);
  }
}

void TdxBarControl::PaintClient() {
  if (IsDestroying()) return;
  TdxBarPainter* painter = BarPainter();
  if (!painter) return;
  TdxBarManager* manager = BarManager();
  if (FItemLinks && !(manager && manager->IsDesigning()))
    for (int i = 0; i < FItemLinks->Count(); ++i) {
      TdxBarItemLink* link = FItemLinks->Items(i);
      TdxBarItem* item = link->Item();
      // A link that dropped out of the visible ones may still have a control with an inner window
      // on screen. It is hidden here, as nothing else painted in this pass would cover it.
      if (item && link->Control() && item->IsVisibleNow() && FItemLinks->IndexInVisible(link) < 0)
        item->HideControlWindow(link->Control());
    }
  HDC dc = DrawCanvas()->DeviceContext();
  const int saved = SaveDC(dc);
  try {
    // The order of filling depends on the painter. One with its own frames fills the background
    // first and the items go on top. For the others each painted part is cut out of the clip
    // region and the background fills what is left at the end, which avoids flicker.
    const bool ownFrames = painter->PaintsOwnFrames();
    if (ownFrames) FillClientBackground();
    PaintItems();
    TCustomdxBarControlViewInfo* info = ViewInfo();
    for (int i = 0; i < info->SeparatorCount(); ++i) {
      const TRect& r = info->SeparatorBounds(i);
      DrawSeparator(r, info->SeparatorHorizontal(i));
      ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    }
    DrawMDIButtons(true);
    if (DockingStyle() != dsNone && HasMark()) {
      const TRect mark = painter->MarkBounds(this, TRect(ClientRect()), {});
      painter->DrawMark(this, dc, mark);
      ExcludeClipRect(dc, mark.Left, mark.Top, mark.Right, mark.Bottom);
    }
    if (!ownFrames) FillClientBackground();
  } catch (...) {
    RestoreDC(dc, saved);
    throw;
  }
  RestoreDC(dc, saved);
  // Drawn after RestoreDC, because the clip region cut up by the painting above would break the
  // selection frame.
  if (manager && manager->IsDesigning() && FShownBar && manager->GetSelectionStatus(FShownBar) == 1) {
    RECT r = ClientRect();
    TdxBarDesignController* controller = BarDesignController();
    if (controller && controller->ShowsDefaultSelections)
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWTEXT));
    else
      DrawFocusRect(dc, &r);
  }
}

void TdxBarControl::PaintNonClient(HDC DC) {
  TdxBarPainter* painter = BarPainter();
  if (!painter || !HandleAllocated()) return;
  if (painter->PaintsOwnFrames()) {
    painter->PaintNonClientArea(this, DC);
    return;
  }
  const bool floating = DockingStyle() == dsNone;
  const TRect window = NonClientRect();
  const TRect client = ClientRectInWindow();
  const HBRUSH brush = BackgroundBrush();
  if (floating || BorderStyleIndex() != 0) {
    TRect inner{};
    if (floating) {
      TRect border = window;
      painter->DrawFloatBorder(this, DC, border, brush);
      inner = client;
      if (HasFloatingCaption()) {
        inner.Left -= painter->FloatFrameSideInset();
        inner.Right += painter->FloatFrameSideInset();
        inner.Top -= painter->FloatFrameTopInset();
        inner.Bottom += painter->FloatFrameBottomInset();
        // Extends the filled area up to the caption band when the band starts higher than the
        // frame inset.
        inner.Top = std::min(inner.Top, CaptionBand(true).Top);
      }
    } else {
      const TRect insets = painter->DockedBorderInsets(this);
      inner = {window.Left + insets.Left, window.Top + insets.Top, window.Right - insets.Right,
               window.Bottom - insets.Bottom};
    }
    HRGN outer = CreateRectRgn(inner.Left, inner.Top, inner.Right, inner.Bottom);
    HRGN hole = CreateRectRgn(client.Left, client.Top, client.Right, client.Bottom);
    // The client area lies inside the outer rectangle, so XOR leaves just the ring between them
    // and the fill does not touch the client area.
    CombineRgn(outer, outer, hole, RGN_XOR);
    DeleteObject(hole);
    try {
      FillNonClientBackground(DC, outer, false, brush);
    } catch (...) {
      DeleteObject(outer);
      throw;
    }
    DeleteObject(outer);
    if (!floating) {
      TRect frame = window;
      painter->DrawDockedBarFrame(this, DC, frame, brush);
    } else if (HasFloatingCaption()) {
      TCustomForm* form = FormOfManager(BarManager(), bfkTopLevel);
      // Without a form the caption is drawn as active.
      painter->DrawFloatCaption(this, DC, CaptionBand(true), Caption(), brush, !form || form->Active());
      if (ShowsCloseButton()) painter->DrawFloatCloseGlyph(this, DC, CloseButtonBounds(), FCloseGlyphState, true);
      if (HasMark()) painter->DrawMarkArrow(this, DC, MarkRectInWindow(), true);
    }
  } else if (IsStatusBar()) {
    painter->FillStatusBarTopBand(this, DC, window, brush);
    if (FSizeGripShown) {
      const TSize grip = painter->SizeGripSize();
      painter->DrawStatusBarGrip(this, DC, {window.Right - grip.cx, window.Bottom - grip.cy, window.Right, window.Bottom},
                                 brush);
    }
  }
}

HDC TdxBarControl::AcquireWindowDC() {
  // A buffer is used only while another manager is customizing, because the hatching then has to
  // go over a finished frame. If a buffer is already in use, a nested request gets an ordinary
  // window DC.
  if (!OtherManagerCustomizing() || !HandleAllocated() || FBufferedDC) return TCustomdxBarControl::AcquireWindowDC();
  const TRect window = NonClientRect();
  const TRect client = ClientRectInWindow();
  FBufferedRegion = CreateRectRgn(0, 0, window.Right, window.Bottom);
  HRGN hole = CreateRectRgn(client.Left, client.Top, client.Right, client.Bottom);
  CombineRgn(FBufferedRegion, FBufferedRegion, hole, RGN_DIFF);
  DeleteObject(hole);
  HDC screen = GetDC(nullptr);
  // At least one pixel each way, since a bitmap without extent could not serve as a drawing
  // surface.
  FBufferedBitmap = CreateCompatibleBitmap(screen, std::max(1, window.Right), std::max(1, window.Bottom));
  FBufferedDC = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  FBufferedOldBitmap = SelectObject(FBufferedDC, FBufferedBitmap);
  SelectClipRgn(FBufferedDC, FBufferedRegion);
  return FBufferedDC;
}

void TdxBarControl::ReleaseWindowDC(HDC DC) {
  if (!DC || DC != FBufferedDC) {
    TCustomdxBarControl::ReleaseWindowDC(DC);
    return;
  }
  // The old bitmap goes back first: a bitmap still selected into a DC cannot be deleted.
  SelectObject(FBufferedDC, FBufferedOldBitmap);
  DeleteDC(FBufferedDC);
  DeleteObject(FBufferedBitmap);
  DeleteObject(FBufferedRegion);
  FBufferedDC = nullptr;
  FBufferedBitmap = nullptr;
  FBufferedRegion = nullptr;
  FBufferedOldBitmap = nullptr;
}

void TdxBarControl::DrawNonClient(HDC DC) {
  PaintNonClient(DC);
  // An ordinary DC has put the frame on screen already. The buffer still has to be hatched and
  // copied, with the target clipped to FBufferedRegion so that the client area stays as it is.
  if (DC != FBufferedDC || !FBufferedDC) return;
  const TRect window = NonClientRect();
  HatchArea(DC, window);
  HDC target = GetWindowDC(Handle());
  const int saved = SaveDC(target);
  SelectClipRgn(target, FBufferedRegion);
  BitBlt(target, 0, 0, window.Right, window.Bottom, DC, 0, 0, SRCCOPY);
  RestoreDC(target, saved);
  ReleaseDC(Handle(), target);
}

// ---- the window procedure ----------------------------------------------------------------------------

void TdxBarControl::Resize() {
  TCustomdxBarControl::Resize();
  if (HasCaptionButtons()) CaptionButtonsChanged(0);
}

void TdxBarControl::NCCalcSize(TMessage& Message) {
  // Frozen while FMovingChanging is set, so the frame does not change in the middle of a move;
  // HandleWindowPosChanged catches up afterwards.
  if (!FMovingChanging) FSizeGripShown = HasSizeGripNow();
  const TRect insets = NonClientInsets(DockingStyle());
  // The message comes in two forms: with a nonzero WParam the rectangle is the first of a
  // parameter block, otherwise LParam points straight at it. It comes in as the window and goes
  // out as the client area.
  RECT* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                           : reinterpret_cast<RECT*>(Message.LParam);
  r->left += insets.Left;
  r->top += insets.Top;
  // A window smaller than its insets gets an empty client area instead of one with its sides
  // crossed.
  r->right = std::max(r->left, r->right - insets.Right);
  r->bottom = std::max(r->top, r->bottom - insets.Bottom);
  Message.Result = 0;
}

// Gives two answers: Message.Result steers Windows, while FLastHitCode keeps what was really hit
// for HandleItemMouseDown and the double click. They differ on purpose, for example when a caption
// is reported as client so that its presses arrive as client messages.
void TdxBarControl::NCHitTest(TMessage& Message) {
  TCustomdxBarControl::WndProc(Message);
  if (BehaviourFlags() & dxBarBehaviourPlainHitTest) return;
  FLastHitCode = dxBarHitNone;
  LRESULT answer = Message.Result;
  POINT s{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  POINT c = s;
  win::ScreenToClient(Handle(), &c);
  const TPoint p{c.x, c.y};
  const bool customizing = InCustomizingMode();
  auto onItem = [&]() {
    TdxBarItemControl* control = ItemControlAtPoint(p);
    return control && (customizing || control->AcceptsMouse());
  };
  auto onMDIButton = [&]() {
    if (!ShowsMDIOrCloseButtons()) return false;
    for (int i = 0; i < 3; ++i)
      if (RectContainsPoint(MDIButtonRect(i), p)) return true;
    return false;
  };
  if (DockingStyle() != dsNone) {
    if (answer == HTCLIENT || answer == HTNOWHERE) {
      if (answer == HTCLIENT && onItem()) {
        FLastHitCode = dxBarHitClient;
      } else {
        // The grip lies before the client origin, so the mark and the MDI buttons are looked for
        // only from zero onwards.
        const bool outsideGrip = IsVertical() ? p.Y >= 0 : p.X >= 0;
        if (outsideGrip && (onMDIButton() || (HasMark() && RectContainsPoint(MarkRect(), p)))) {
          FLastHitCode = dxBarHitNone;
          return;
        }
        if (FSizeGripShown && RectContainsPoint(SizeGripBounds(), p)) {
          FLastHitCode = dxBarHitSizeGrip;
          Message.Result = HTBOTTOMRIGHT;
          return;
        }
        // Any spot of a docked toolbar without an item, button, mark or size grip serves as its
        // caption, so it can be dragged from there.
        FLastHitCode = dxBarHitCaption;
      }
    } else {
      FLastHitCode = static_cast<int>(answer);
    }
    Message.Result = HTCLIENT;
    return;
  }
  if (answer == HTNOWHERE) {
    TdxBarPainter* painter = BarPainter();
    const TRect w = NonClientRect();
    const TPoint q{s.x - WindowRect().Left, s.y - WindowRect().Top};
    const int fx = painter ? painter->FrameWidthX() : 0, fy = painter ? painter->FrameWidthY() : 0;
    int border = 0;
    // The sides are tested in a fixed order and the first match wins: the top left corner counts
    // as top. No diagonal code is given, as the size follows from one dimension.
    if (q.Y < fy)
      border = dxBarHitTop;
    else if (q.X >= w.Right - fx)
      border = dxBarHitRight;
    else if (q.Y >= w.Bottom - fy)
      border = dxBarHitBottom;
    else if (q.X < fx)
      border = dxBarHitLeft;
    if (border) {
      FLastHitCode = border;
      Message.Result = border;
      return;
    }
    Message.Result = HTCLIENT;
    if (!customizing && HasMark() && RectContainsPoint(MarkRectInWindow(), q)) {
      FLastHitCode = dxBarHitClient;
    } else if (ShowsCloseButton() && RectContainsPoint(CloseButtonBounds(), q)) {
      if (painter && painter->TracksCloseButton()) {
        FLastHitCode = dxBarHitClient;
        // A painter that tracks the close button needs Windows to report it as such. For the
        // others the hit is noted in FLastHitCode and Windows is told it is client area.
        Message.Result = HTCLOSE;
      } else {
        FLastHitCode = dxBarHitClose;
      }
    } else {
      FLastHitCode = dxBarHitCaption;
    }
    return;
  }
  if (answer == HTCLIENT) {
    FLastHitCode = onItem() || onMDIButton() ? dxBarHitClient : dxBarHitCaption;
    return;
  }
  FLastHitCode = static_cast<int>(answer);
}

void TdxBarControl::Sizing(TMessage& Message) {
  if (DockingStyle() != dsNone) {
    TCustomdxBarControl::WndProc(Message);
    return;
  }
  auto* r = reinterpret_cast<RECT*>(Message.LParam);
  const TRect insets = NonClientInsets(dsNone);
  const int bh = insets.Left + insets.Right, bv = insets.Top + insets.Bottom;
  switch (Message.WParam) {
    case WMSZ_LEFT:
    case WMSZ_RIGHT: {
      // The dragged width is only a wish: the layout gives the size the items really need for it,
      // and the height follows. The edge opposite the dragged one stays put, so the window does
      // not wander.
      const TSize size = CalcSizeForWidth(dsNone, r->right - r->left - bh);
      if (Message.WParam == WMSZ_LEFT)
        r->left = r->right - (size.cx + bh);
      else
        r->right = r->left + size.cx + bh;
      r->bottom = r->top + size.cy + bv;
      break;
    }
    case WMSZ_TOP:
    case WMSZ_BOTTOM: {
      // The mirror case: the height is the wish, and the width grows or shrinks to match, at the
      // right edge.
      const TSize size = CalcSizeForHeight(dsNone, r->bottom - r->top - bv);
      r->right = r->left + size.cx + bh;
      if (Message.WParam == WMSZ_TOP)
        r->top = r->bottom - (size.cy + bv);
      else
        r->bottom = r->top + size.cy + bv;
      break;
    }
    default: {
      // Dragging by a corner has no single dimension to lead, so the window keeps its present
      // rectangle.
      const TRect w = WindowRect();
      *r = RECT{w.Left, w.Top, w.Right, w.Bottom};
      break;
    }
  }
  // The caption must stay where the pointer can take it.
  if (r->top < -15) {
    // Both edges move by the same amount, so the height is kept: top -25 and bottom 75 become -15
    // and 85.
    r->bottom += -15 - r->top;
    r->top = -15;
  }
  Message.Result = 1;
}

namespace {

// Run for each monitor until one work area overlaps the probe. FALSE ends the enumeration, as a
// single match is enough.
BOOL AnyWorkAreaMeets(HMONITOR Monitor, HDC, RECT*, LPARAM Data) {
  MONITORINFO info{};
  GetMonitorInfo(Monitor, &info);
  const RECT work = WorkAreaAt(POINT{info.rcMonitor.left, info.rcMonitor.top});
  auto* probe = reinterpret_cast<std::pair<RECT, bool>*>(Data);
  RECT common{};
  if (IntersectRect(&common, &probe->first, &work)) {
    probe->second = true;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

void TdxBarControl::WindowPosChanging(TMessage& Message) {
  TCustomdxBarControl::WndProc(Message);
  auto* pos = reinterpret_cast<WINDOWPOS*>(Message.LParam);
  // Docked toolbars are placed by their site, and a call that neither moves nor sizes cannot push
  // the window out of reach.
  if (DockingStyle() != dsNone || !pos || (pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE)) return;
  const TRect current = WindowRect();
  const int x = pos->flags & SWP_NOMOVE ? current.Left : pos->x;
  const int y = pos->flags & SWP_NOMOVE ? current.Top : pos->y;
  const int w = pos->flags & SWP_NOSIZE ? current.Right - current.Left : pos->cx;
  const int h = pos->flags & SWP_NOSIZE ? current.Bottom - current.Top : pos->cy;
  // Fields switched off by a flag hold no meaningful values, so the current rectangle fills in for
  // them and the probe shows the window as it will be.
  std::pair<RECT, bool> probe{RECT{x, y, x + w, y + h}, false};
  EnumDisplayMonitors(nullptr, nullptr, AnyWorkAreaMeets, reinterpret_cast<LPARAM>(&probe));
  if (probe.second) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  const RECT work = WorkAreaAt(cursor);
  // Each side moves only its own coordinate: a window off at a corner comes back on both axes.
  int nx = x, ny = y;
  // Applies only when no work area is touched at all; the monitor under the cursor then takes the
  // window. With the work area starting at 0, a window 200 wide at -300 ends at -100 and is put at
  // 0.
  if (x + w <= work.left) nx = work.left;
  if (y + h <= work.top) ny = work.top;
  if (x >= work.right) nx = work.right - w;
  if (y >= work.bottom) ny = work.bottom - h;
  pos->x = nx;
  pos->y = ny;
  // Without this a call that only sizes would ignore the corrected position.
  pos->flags &= ~SWP_NOMOVE;
}

void TdxBarControl::Destroyed(TMessage& Message) {
  TdxDockControl* site = DockingStyle() != dsNone ? DockControl() : nullptr;
  TcxObjectLinkScope siteAlive(site);
  const bool wasDestroying = site && site->BarWindowDestroying();
  // Tells StorePositionInBar not to record places while the site loses a window. The earlier value
  // is put back at the end, so nested destructions do not clear the flag too soon.
  if (site) site->SetBarWindowDestroying(true);
  // Done before the base handler, while the handle is still valid.
  KillTimerSafe(Handle(), FMarkWatchTimer);
  TcxObjectLinkScope alive(this);
  TCustomdxBarControl::WndProc(Message);
  if (alive.Alive()) {
    TdxBarManager* manager = BarManager();
    TdxBar* bar = FShownBar;
    // A form that is being freed makes no new window to come back to.
    TComponent* form = manager ? manager->Owner() : nullptr;
    // True only for an unplanned loss of a visible toolbar's window, as when its form's window is
    // recreated. Internal updates, private toolbars and the end of the manager, the form or this
    // object are left out, since there is nothing to bring back.
    if (bar && FInternalUpdateDepth == 0 && !IsInternal() && bar->Visible() && manager && !manager->IsDestroying() &&
        !IsDestroying() && !(form && form->HasState(csDestroying))) {
      // The controls go with the window they were made for.
      DestroyControls();
      // The window's parent is still walking its children: the toolbar lets go of this window
      // now, which is freed once the destruction is over.
      Destroying();
      FreeLater(this);
      // Hidden only after this window is marked as going and queued to be freed. The manager then
      // lists the toolbar, so it can be shown again with a new window.
      bar->SetVisible(false);
      manager->AddBarToRestore(bar);
    }
  }
  if (siteAlive.Alive()) site->SetBarWindowDestroying(wasDestroying);
}

void TdxBarControl::WndProc(TMessage& Message) {
  // Messages meant for the inner controls are taken out first and do not reach the cases below.
  if (HandleControlsMessage(Message)) return;
  switch (Message.Msg) {
    case WM_LBUTTONDBLCLK:
      if (FLastHitCode != dxBarHitCaption || !BarManager() || BarManager()->IsDesigning()) break;
      // The window goes with the toggle.
      ToggleDockingByDoubleClick();
      return;
    case WM_NCCALCSIZE:
      NCCalcSize(Message);
      return;
    case WM_NCHITTEST:
      NCHitTest(Message);
      return;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
      // Replaces the system's limits, whose minimum would be too wide for a toolbar with a single
      // small button.
      info->ptMinTrackSize = {10, 10};
      info->ptMaxTrackSize = {30000, 30000};
      info->ptMaxSize = {30000, 30000};
      info->ptMaxPosition = {30000, 30000};
      Message.Result = 0;
      return;
    }
    case WM_SIZING:
      Sizing(Message);
      return;
    case WM_WINDOWPOSCHANGING:
      WindowPosChanging(Message);
      return;
    case WM_DESTROY:
      Destroyed(Message);
      return;
    case WM_MOUSEACTIVATE:
      // Raised by hand, because refusing the activation also keeps Windows from bringing the
      // window to the front.
      if (DockingStyle() == dsNone && !Active() && HandleAllocated())
        SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_GETDLGCODE:
      // Without these codes a dialog would use the arrows, Tab and Enter for its own navigation
      // before the toolbar saw them.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
      return;
    case CM_FONTCHANGED:
      UpdateCanvasFont();
      if (HandleAllocated()) {
        CalcMetrics();
        if (FInternalUpdateDepth == 0) {
          // The hot item is let go first, because the rebuild makes the controls anew and the
          // manager would be left with one that is gone.
          if (TdxBarManager* manager = BarManager(); manager && manager->SelectedItem() && OwnsItemControl(manager->SelectedItem()))
            HotTrackControl(nullptr);
          RebuildRecreating();
        }
      }
      break;
    case WM_SIZE:
      if (IsDestroying()) return;
      // The base handler takes in the new size before the view is calculated from it.
      TCustomdxBarControl::WndProc(Message);
      CalcViewInfo();
      return;
    default: break;
  }
  TCustomdxBarControl::WndProc(Message);
}

// ---- view info -----------------------------------------------------------------------------------------

void TdxBarControlViewInfo::Calculate() {
  TCustomdxBarControl* bar = BarControl();
  // The layout comes first, because the item rectangles that the separators are measured from are
  // set there.
  bar->CalcLayout();
  TCustomdxBarControlViewInfo::Calculate();
  TdxBarItemLinks* links = bar->ItemLinks();
  if (!links) return;
  for (int i = 0; i < links->VisibleCount(); ++i) {
    TdxBarItemLink* link = links->VisibleLinks(i);
    TdxBarItemControl* control = link->Control();
    if (!control) continue;
    AddItemControl(control);
    AddSeparatorFor(link);
    // The control that ends the row is still added; the links behind it get neither a place nor a
    // separator.
    if (StopsAtControl(control)) break;
  }
}

void TdxBarControlViewInfo::AddSeparatorFor(TdxBarItemLink* ALink) {
  if (!HasSeparators() || !ALink->BeginGroup()) return;
  const TRect r = ALink->ItemRect();
  // An item without extent is not shown, so a separator for it would stand alone.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  CalcSeparatorRect(ALink, r);
}

void TdxBarControlViewInfo::CalcSeparatorRect(TdxBarItemLink* ALink, const TRect& AItemRect) {
  TCustomdxBarControl* bar = BarControl();
  const int s = bar->SeparatorSize();
  // On a docked toolbar a separator along a whole line stops short of the area kept for the mark.
  const int g = bar->DockingStyleIndex() != dsNone ? bar->MarkAreaSize() : 0;
  const int line = ALink->LineThickness();
  const TRect& r = AItemRect;
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  const RECT client = bar->ClientRect();
  TdxBarItemControl* control = ALink->Control();
  if (!bar->IsVertical()) {
    if (r.Left == 0 && r.Top > 0) {
      // A group that begins a new line gets its separator across the toolbar, above the line. With
      // an item at top 32 and 22 high, a line of 26 and a separator of 6, it runs from 24 to 30.
      const int top = r.Top - (line - h) / 2 - s;
      AddSeparator({0, top, client.right - g, top + s}, true, control);
    } else {
      // Within a line the separator stands left of the item and is as high as the line, not the
      // item, so separators beside items of different heights match.
      const int top = r.Top - (line - h) / 2;
      AddSeparator({r.Left - s, top, r.Left, top + line}, false, control);
    }
  } else if (r.Top > 0) {
    const int left = r.Left - (line - w) / 2;
    AddSeparator({left, r.Top - s, left + line, r.Top}, true, control);
  } else {
    // On a vertical toolbar an item at the very top has no room above it, so its separator runs
    // down the whole column on its right side.
    const int left = r.Right + (line - w) / 2;
    AddSeparator({left, 0, left + s, client.bottom - g}, false, control);
  }
}
