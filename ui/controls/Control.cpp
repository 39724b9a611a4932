/*
 * Supplies the shared behaviour of a windowed control: painting, mouse and keys, two drag
 * mechanisms, middle-button panning and built-in scroll bars. Messages enter through
 * HandleWindowMessage, pass to the class library and come back through Dispatch and the mouse
 * overrides; once a press has been processed, StartDragOrPanning may begin a platform drag or a
 * pan. Size, border and font-independent layout changes meet in BoundsChanged, which recalculates
 * the bars, and derived classes supply ranges and scrolling through the virtual hooks. The
 * control's own drag runs on FDragAndDropState, from ddsNone through ddsStarting to ddsInProcess.
 * Handlers may destroy the control, so code that continues after one tests a TLinkGuard first.
 */
#include "ui/controls/Control.h"

#include <algorithm>

#include "platform/classes/Forms.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "platform/gdi/Gdi.h"
#include "ui/controls/ControlChildComponent.h"
#include "ui/controls/ControlServices.h"
#include "ui/controls/Panning.h"
#include "ui/controls/SettingsController.h"
#include "ui/foundation/graphics/Bitmaps.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/core/OSVersion.h"
#include "ui/foundation/graphics/ParentBackground.h"
#include "ui/foundation/geometry/Geometry.h"

using namespace win;

namespace {

// Holds an object link for a scope: Alive() is false once the object was destroyed meanwhile.
class TLinkGuard {
 public:
  explicit TLinkGuard(TObject* Obj) : FLink(CreateObjectLink(Obj)) {}
  ~TLinkGuard() { FreeObjectLink(FLink); }
  // A copy would hold the same link and free it a second time.
  TLinkGuard(const TLinkGuard&) = delete;
  TLinkGuard& operator=(const TLinkGuard&) = delete;
  bool Alive() const { return FLink->LinkedObject != nullptr; }

 private:
  TcxObjectLink* FLink;
};

// Beyond this a 16-bit message coordinate has wrapped.
constexpr int kMaxMessageCoordinate = 32768;
// Runs of the fill hook before its last answer is kept: two bars that appear only as the client
// shrinks settle within three.
constexpr int kMaxScrollBarFillRuns = 4;

// A value outside the four cases gives dirNone, on which ScrollInDirection returns at once, so a
// pan tick without a direction scrolls nothing.
TcxDirection DirectionOf(TcxPanDirection D) {
  switch (D) {
    case pdUp: return dirUp;
    case pdRight: return dirRight;
    case pdDown: return dirDown;
    case pdLeft: return dirLeft;
    default: return dirNone;
  }
}

}  // namespace

// A null pointer or a persistent that is not a component fails the cast and counts as not loading.
bool IsComponentLoading(TPersistent* Persistent) {
  auto* c = dynamic_cast<TComponent*>(Persistent);
  return c && c->ComponentState().Contains(csLoading);
}

// Does nothing before the window exists. The children step covers direct children only and is
// reached only when the control itself is invalidated too.
void InvalidateControlTree(TWinControl* Control, bool InvalidateSelf, bool WithChildren) {
  if (!Control->HandleAllocated()) return;
  // WParam 1 means "not yourself": CMInvalidate turns it into InvalidateSelf = false, so the
  // notice climbs from parent to parent without each of them repainting.
  if (Control->Parent()) Control->Parent()->Perform(CM_INVALIDATE, 1, 0);
  if (!InvalidateSelf) return;
  InvalidateRect(Control->Handle(), nullptr, !Control->ControlStyle().Contains(csOpaque));
  if (!WithChildren) return;
  for (int i = 0; i < Control->ControlCount(); ++i) {
    auto* child = ObjectCast<TWinControl>(Control->Controls(i));
    if (!child || !child->HandleAllocated()) continue;
    TControlStyle style = child->ControlStyle();
    // An opaque child that does not use the parent's background shows nothing of this control, so
    // its pixels stay valid and it is skipped.
    if (!style.Contains(csOpaque) || style.Contains(csParentBackground))
      InvalidateRect(child->Handle(), nullptr, !style.Contains(csOpaque));
  }
}

// ---- construction ----------------------------------------------------------------------------------

TcxControl::TcxControl(TComponent* AOwner) : TcxControl(AOwner, TcxNoInternalScrollBars{}) {
  // Inside a constructor the call reaches this class's own version, which returns true; a derived
  // override is not consulted yet. SyncInternalScrollBars asks again when the window is created
  // and removes the bars if they are not wanted.
  if (UsesInternalScrollBars()) CreateInternalControls();
}

// Does all the set-up except the bars, for derived classes that must not have them created during
// construction. The virtual calls here also run this class's defaults, so a derived class that
// overrides IsFocusable has to set its tab stop itself.
TcxControl::TcxControl(TComponent* AOwner, TcxNoInternalScrollBars) : TCustomControl(AOwner) {
  if (DisplaysDragImage()) SetControlStyle(ControlStyle() + TControlStyle{csDisplayDragImage});
  FDefaultCursor = Cursor();
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel* Sender, TcxLookAndFeelValues Values) {
    // A look-and-feel change can arrive while the application or the control is being torn down,
    // when a derived LookAndFeelChanged could reach members that are already gone.
    if ((Application && Application->ComponentState().Contains(csDestroying)) || IsDestroying()) return;
    LookAndFeelChanged(Sender, Values);
  };
  SetTabStop(IsFocusable());
  FLastParentBackground = true;
  SetControlStyle(ControlStyle() + TControlStyle{csParentBackground});
  if (TdxResourceStringsRepository* repository = GetResourceStringsRepository()) repository->AttachListener(this);
}

TcxCanvas* TcxControl::Canvas() const {
  // The wrapper is made on first use around the class library's canvas, and the destructor frees
  // it while that canvas still exists.
  if (!FCanvas) FCanvas = std::make_unique<TcxCanvas>(TCustomControl::Canvas());
  return FCanvas.get();
}

// Running drags are ended first, while the canvas, look-and-feel and drag images they may use are
// still there. Being in a destructor, the virtual calls no longer reach derived overrides.
TcxControl::~TcxControl() {
  if (TdxResourceStringsRepository* repository = GetResourceStringsRepository()) repository->DetachListener(this);
  if (Dragging()) EndDrag(false);
  FinishDragAndDrop(false);
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  // The bars follow this control's look-and-feel: they go before it does.
  DestroyInternalControls();
  FFontListeners.clear();
  FDragImages.reset();
  FActiveCanvas.reset();
  FCanvas.reset();
  FLookAndFeel.reset();
  // This makes the TLinkGuards further up the call stack report the control as gone, so that
  // interrupted message handlers return without touching it.
  InvalidateObjectLinks(this);
}

void TcxControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Keeps this control's painting out of its child windows, the scroll bars and size grip among
  // them.
  Params.Style |= WS_CLIPCHILDREN;
}

void TcxControl::CreateWindowHandle(const TCreateParams& Params) {
  FCreatingWindow = true;
  try {
    TCustomControl::CreateWindowHandle(Params);
    // The order matters: the base call makes the handle, and SyncInternalScrollBars parents the
    // bars only once a handle is allocated. AttachInternalControls then lets a derived class place
    // them under another parent.
    SyncInternalScrollBars();
    AttachInternalControls();
  } catch (...) {
    // Cleared on failure as well, so a failed creation does not leave the control marked as still
    // creating its window.
    FCreatingWindow = false;
    throw;
  }
  FCreatingWindow = false;
}

void TcxControl::DestroyWindowHandle() {
  // csClicked marks a press that waits for its release. The window that would receive the release
  // is going, so the mark must not survive into the next one.
  SetControlState(ControlState() - TControlState{csClicked});
  TCustomControl::DestroyWindowHandle();
}

void TcxControl::Resize() {
  TCustomControl::Resize();
  BoundsChanged();
}

// ---- properties ------------------------------------------------------------------------------------

void TcxControl::SetBorderStyle(TcxControlBorder Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border width is part of ClientBounds, so a new style changes the room for content and may
  // change which bars are needed.
  BoundsChanged();
  Invalidate();
}

void TcxControl::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  BoundsChanged();
}

void TcxControl::WritePopupMenu(TComponent* Value) {
  // A component that is neither a platform menu nor a supporter of the menu interface is treated
  // as null, so assigning one clears the current menu.
  if (Value && !dynamic_cast<TPopupMenu*>(Value) && !Supports<IcxPopupMenuSupport>(Value)) Value = nullptr;
  if (Value == FPopupMenu) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  // Asks to be told when the menu is destroyed; Notification then drops the pointer. Each
  // registration is paired with a removal, here on replacement or in the destructor.
  if (Value) Value->FreeNotification(this);
  // The class library keeps its own menus only; the library's are shown by this control.
  TControl::SetPopupMenu(dynamic_cast<TPopupMenu*>(Value));
}

// Gives null when the stored menu is not a TPopupMenu, even though FPopupMenu is set and will be
// shown.
TPopupMenu* TcxControl::ReadPopupMenu() const { return dynamic_cast<TPopupMenu*>(FPopupMenu); }

void TcxControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) {
    FPopupMenu = nullptr;
    TControl::SetPopupMenu(nullptr);
  }
}

void TcxControl::AddFontListener(IcxFontListener* Listener) {
  // A listener is held once however often it is added, so a single removal is enough.
  if (std::find(FFontListeners.begin(), FFontListeners.end(), Listener) == FFontListeners.end())
    FFontListeners.push_back(Listener);
}

void TcxControl::RemoveFontListener(IcxFontListener* Listener) {
  FFontListeners.erase(std::remove(FFontListeners.begin(), FFontListeners.end(), Listener), FFontListeners.end());
}

void TcxControl::InvalidateRectArea(const TRect& R, bool EraseBackground) {
  if (!HandleAllocated()) return;
  RECT r = R;
  InvalidateRect(Handle(), &r, EraseBackground);
}

void TcxControl::RedrawWithChildren() {
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_ALLCHILDREN);
}

// The release test has to read the old object, the capture and the drag state before they change.
// Giving up the object while a drag is only starting sends WM_CANCELMODE, which Dispatch answers
// with FinishDragAndDrop and CancelMouseOperations. The latter calls this method again with null,
// and since null is already stored the nested call returns at once.
void TcxControl::SetMouseCaptureObject(TObject* Value) {
  if (Value == FMouseCaptureObject) return;
  bool releasedWhileStarting = FMouseCaptureObject && !Value && MouseCapture() && FDragAndDropState == ddsStarting;
  FMouseCaptureObject = Value;
  SetMouseCapture(Value != nullptr);
  if (releasedWhileStarting && HandleAllocated()) Perform(WM_CANCELMODE, 0, 0);
}

// ---- virtual operations: defaults ------------------------------------------------------------------

bool TcxControl::ShowPopupMenuAt(TComponent* Menu, int X, int Y) { return ShowPopupMenuFor(this, Menu, X, Y); }
void TcxControl::NotifyDesignerModified() { SetDesignerModified(this); }

void TcxControl::EraseBackground(HDC DC) {
  RECT r = ClientRect();
  // All three conditions are needed: without a theme, a parent or the csParentBackground style the
  // control fills itself with its own brush below.
  if (ThemesActive() && Parent() && ControlStyle().Contains(csParentBackground)) {
    // Themed parents draw their own backgrounds (gradients, tab pages): show theirs through.
    TcxPaintCanvas* canvas = PaintCanvasInstance();
    // The canvas is a shared instance, so each PushDC must be matched by a PopLevel, on the
    // exception path too, or later painting would go to this DC.
    canvas->PushDC(DC);
    try {
      PaintParentBackground(this, canvas, r);
    } catch (...) {
      canvas->PopLevel();
      throw;
    }
    canvas->PopLevel();
    return;
  }
  FillRect(DC, &r, Brush()->Handle());
}

// Runs after the press has been dispatched, so focus, capture and the control's own drag are
// already decided. The left button starts a platform drag only in automatic mode, with the capture
// still held and no drag of the control's own pending.
void TcxControl::StartDragOrPanning(TMouseButton Button, int X, int Y) {
  if (Button == mbLeft) {
    if (DragMode() != dmAutomatic || !MouseCapture() || !IsDragAndDropIdle()) return;
    if (IsDesigning() && !(AllowsDesignDragAt(X, Y, {}) && GetShiftState().Empty())) return;
    POINT p = ClientToScreen(POINT{X, Y});
    // DetectDragStart waits for the mouse to move far enough or the button to go up, and takes a
    // screen point. Any other result means the press was just a click.
    if (DetectDragStart(Handle(), p) != ddsStarted) return;
    // The wait let the window's capture go; the drag takes it afresh.
    SetMouseCapture(false);
    // The threshold was passed during the wait, so the drag begins immediately instead of waiting
    // for a second one.
    BeginDrag(true);
  } else if (Button == mbMiddle) {
    PanContent();
  }
}

void TcxControl::BeforeMouseDown(TMouseButton, TShiftState, int, int) {}

void TcxControl::BringInternalControlsToFront() {
  // The last one raised ends on top, so the size grip lies above both bars. Bars that do not exist
  // are passed over.
  for (TControl* c : {static_cast<TControl*>(FHScrollBar), static_cast<TControl*>(FVScrollBar),
                     static_cast<TControl*>(FSizeGrip)})
    if (c) c->BringToFront();
}

// The normal end of a press: a drag in progress is accepted, whereas CancelMouseOperations only
// lets go of the mouse.
void TcxControl::EndMouseOperations() {
  FinishDragAndDrop(true);
  SetMouseCaptureObject(nullptr);
}

int TcxControl::BorderSize() { return FBorderStyle == cbNone ? 0 : CurrentPainter()->BorderWidth(); }

// Bounds set explicitly win if they have an area, then the window's client rectangle. Before there
// is a window, the Width and Height properties serve.
TRect TcxControl::ControlBounds() {
  if (!RectHasNoArea(FExplicitBounds)) return FExplicitBounds;
  if (HandleAllocated()) return ClientRect();
  return TRect(0, 0, Width(), Height());
}

// Takes the border off all four sides, then the visible bars off the bottom and right. A 200 x 100
// control with a border of 2 and two bars of 17 goes from (0, 0, 200, 100) to (2, 2, 198, 98) and
// ends as (2, 2, 181, 81).
TRect TcxControl::ClientBounds() {
  TRect r = ControlBounds();
  int b = BorderSize();
  r = TRect(r.Left + b, r.Top + b, r.Right - b, r.Bottom - b);
  if (HScrollBarVisible()) r.Bottom -= FHScrollBar->Height();
  if (VScrollBarVisible()) r.Right -= FVScrollBar->Width();
  return r;
}

TCursor TcxControl::CursorAt(int, int) { return FDefaultCursor; }
bool TcxControl::IsDesigning() const { return ComponentState().Contains(csDesigning); }
bool TcxControl::HasFocus() { return Focused(); }
TScrollStyle TcxControl::MouseWheelScrollKind() { return VScrollBarVisible() ? ssVertical : ssNone; }
TcxControlScrollBar* TcxControl::CreateScrollBar() { return new TcxControlScrollBar(nullptr); }

void TcxControl::AttachInternalControls() { ParentInternalControls(); }

// A click never focuses the control at design time; otherwise the FFocusOnClick setting,
// IsFocusable and the platform's CanFocus must all agree.
bool TcxControl::CanFocusOnClick() { return !IsDesigning() && FFocusOnClick && IsFocusable() && CanFocus(); }
bool TcxControl::ShouldFocusOnMouseDown(int, int) { return CanFocusOnClick(); }
bool TcxControl::FocusOnScrollBarClick(TcxControlScrollBar*) { return CanFocusOnClick(); }
bool TcxControl::HandlesSystemErase() { return false; }

bool TcxControl::IsInternalControl(TControl* Control) {
  return Control && (Control == FHScrollBar || Control == FVScrollBar || Control == FSizeGrip);
}

bool TcxControl::InvalidatesChildren() { return false; }
bool TcxControl::CompensatesFocusMove() { return true; }
void TcxControl::ParentBackgroundChanged() {}
TcxLookAndFeel* TcxControl::CurrentLookAndFeel() { return FLookAndFeel.get(); }
TcxCustomLookAndFeelPainterClass TcxControl::CurrentPainter() { return CurrentLookAndFeel()->ActivePainter(); }
void TcxControl::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {}
bool TcxControl::CanScrollWithoutBars(TcxDirection) { return false; }

TRect TcxControl::HScrollBarBounds() {
  // The bar lies directly below the client area and is as wide as it, because ClientBounds has
  // already made the room. For a hidden bar the rectangle falls outside that room, which is why
  // PlaceInternalControls skips hidden ones.
  TRect c = ClientBounds();
  return TRect(c.Left, c.Bottom, c.Right, c.Bottom + (FHScrollBar ? FHScrollBar->Height() : 0));
}

TRect TcxControl::VScrollBarBounds() {
  TRect c = ClientBounds();
  return TRect(c.Right, c.Top, c.Right + (FVScrollBar ? FVScrollBar->Width() : 0), c.Bottom);
}

// The corner that neither bar covers: columns from the vertical bar, rows from the horizontal one.
// With ClientBounds of (2, 2, 181, 81) and bars of 17 it is (181, 81, 198, 98).
TRect TcxControl::SizeGripBounds() {
  TRect h = HScrollBarBounds();
  TRect v = VScrollBarBounds();
  return TRect(v.Left, h.Top, v.Right, h.Bottom);
}

// Derived classes report their ranges here through SetScrollBarInfo. RecalcScrollBars may call it
// several times in one calculation, so it must be repeatable and derive its page sizes from the
// current ClientBounds.
void TcxControl::FillScrollBarParams() {}
bool TcxControl::HidesScrollBarWhenFits(TScrollBarKind) { return false; }
bool TcxControl::UsesInternalScrollBars() { return true; }
bool TcxControl::KeepsInternalControlsOnTop() { return true; }
void TcxControl::ScrollContent(TScrollBarKind, TScrollCode, int&) {}

void TcxControl::PlaceInternalControls() {
  // The grip stands for all three controls: it is created after the bars and its pointer is
  // cleared before theirs, so a non-null grip means both bars exist.
  if (!FSizeGrip) return;
  auto place = [](TControl* c, const TRect& r) {
    if (c->Visible()) c->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  };
  place(FHScrollBar, HScrollBarBounds());
  place(FVScrollBar, VScrollBarBounds());
  place(FSizeGrip, SizeGripBounds());
}

void TcxControl::RefreshInternalControls() {
  if (!FSizeGrip) return;
  for (TWinControl* c : {static_cast<TWinControl*>(FHScrollBar), static_cast<TWinControl*>(FVScrollBar),
                         static_cast<TWinControl*>(FSizeGrip)})
    if (c->Visible() && c->HandleAllocated()) c->Update();
}

bool TcxControl::AllowsDesignDragAt(int, int, TShiftState) { return true; }
TcxDragAndDropObject* TcxControl::CreateDragAndDropObject() { return DragAndDropObjectClass()(this); }

TcxDragAndDropObjectClass TcxControl::DragAndDropObjectClass() {
  // A class set as the override takes precedence over the default class.
  if (FDragAndDropObjectClassOverride) return FDragAndDropObjectClassOverride;
  return DragAndDropObjectClassOf<TcxDragAndDropObject>();
}

void TcxControl::DrawDragImage(TcxCanvas*, const TRect&) {}

TcxDragImageListClass TcxControl::DragImageListClass() {
  return [] { return new TcxDragImageList(nullptr); };
}

TSize TcxControl::DragImageSize() { return TSize(0, 0); }
bool TcxControl::IsDragCopyKeyDown() { return IsCtrlKeyDown(); }
bool TcxControl::DisplaysDragImage() { return false; }

// A zero width or height leaves the list empty, and GetDragImages then reports no images. That is
// the default, since DragImageSize returns 0 x 0 until a derived class gives a size and draws in
// DrawDragImage.
void TcxControl::InitDragImages(TcxDragImageList* ImageList) {
  TSize size = DragImageSize();
  ImageList->SetWidth(size.cx);
  ImageList->SetHeight(size.cy);
  if (size.cx == 0 || size.cy == 0) return;
  TcxBitmap bitmap(size.cx, size.cy);
  TcxCanvas canvas(bitmap.Canvas());
  DrawDragImage(&canvas, TRect(0, 0, size.cx, size.cy));
  // Pixels in the bitmap's transparent colour become the see-through part of the drag image.
  ImageList->AddMasked(&bitmap, bitmap.TransparentColor());
}

bool TcxControl::CanFocusNow() {
  if (!CanFocus()) return false;
  TCustomForm* form = GetParentForm();
  // The form is checked as well because a control cannot take the focus while its form is disabled
  // or hidden. Without a parent form its own state decides.
  return !form || (form->CanFocus() && form->Enabled() && form->Visible());
}

bool TcxControl::DragThresholdPassedAt(int X, int Y) {
  // In manual mode any point counts as past the threshold, since the square around the press
  // matters only to an automatic drag.
  return DragMode() == dmManual || !IsPointInDragArea(X, Y);
}

void TcxControl::StateChangeHook() {}

void TcxControl::AttachChildComponent(TComponent* Component) {
  // Components of other kinds are ignored here and in DetachChildComponent.
  if (auto* child = dynamic_cast<TcxControlChildComponent*>(Component)) child->SetControl(this);
}

void TcxControl::DetachChildComponent(TComponent* Component) {
  if (auto* child = dynamic_cast<TcxControlChildComponent*>(Component)) child->SetControl(nullptr);
}

void TcxControl::CancelMouseOperations() {
  FMouseButtonPressed = false;
  SetMouseCaptureObject(nullptr);
}

bool TcxControl::AcceptsDesignMouseAt(int, int, TShiftState) {
  // At design time the mouse belongs to the designer, so by default the control takes it only
  // while a drag or press of its own is already under way.
  return FDragAndDropState != ddsNone || FMouseButtonPressed;
}

TcxDragControlObjectClass TcxControl::DragControlObjectClass() {
  return [](TControl* Control) -> TDragControlObject* { return new TcxDragControlObject(Control); };
}

void TcxControl::NotifyMouseEnter(TControl* AControl) {
  // CMMouseEnter sets FMouseInsideChanged only for the duration of this call, so repeated enter
  // messages, or those naming a child, do not raise the event again.
  if (AControl == this && FMouseInsideChanged && OnMouseEnter) OnMouseEnter(this);
}

void TcxControl::NotifyMouseLeave(TControl* AControl) {
  if (AControl == this && FMouseInsideChanged && OnMouseLeave) OnMouseLeave(this);
}

bool TcxControl::IsFocusable() { return true; }

// The common reaction to anything that alters the room for content. RecalcScrollBars calls it
// again when a bar appears or disappears, so an override is re-entered and must cope with that.
void TcxControl::BoundsChanged() {
  RecalcScrollBars();
  if (InvalidatesChildren()) Invalidate();
}

void TcxControl::HandleColorChange() {}

void TcxControl::RememberDefaultCursor() { FDefaultCursor = Cursor(); }

void TcxControl::NotifyFocusChanged() {
  if (OnFocusChanged) OnFocusChanged(this);
}

void TcxControl::NotifyFontListeners() {
  // The loop runs over a copy because a listener may add or remove listeners while it is called.
  // One removed during the round is still called, so it must stay valid until the round ends.
  for (IcxFontListener* listener : std::vector<IcxFontListener*>(FFontListeners)) listener->FontChanged(this, Font());
  Invalidate();
}

void TcxControl::HandleTextChange() {}
void TcxControl::VisibilityChanged() {}
bool TcxControl::WorksWithoutFocus() { return false; }
bool TcxControl::DragAndDropHook(int, int) { return false; }
bool TcxControl::IsDragAndDropIdle() { return FDragAndDropState == ddsNone; }
bool TcxControl::AcceptDragObject(TDragObject*) { return true; }

// ---- the control's own drag-and-drop ---------------------------------------------------------------

TcxDragAndDropObject* TcxControl::DragAndDropObjectOrNew() {
  // Created on first need and kept until FinishDragAndDrop deletes it, so Start, Move and Finish
  // of one drag reach the same object.
  if (!FDragAndDropObject) FDragAndDropObject = CreateDragAndDropObject();
  return FDragAndDropObject;
}

void TcxControl::SetDragAndDropState(TcxDragAndDropState Value) {
  if (FDragAndDropState == Value) return;
  FDragAndDropState = Value;
  // A state that drops to ddsNone outside FinishDragAndDrop must also give up the mouse. Inside
  // it, EndDragAndDrop releases the capture itself in its own order.
  if (Value == ddsNone && !FFinishingDragAndDrop) CancelMouseOperations();
}

void TcxControl::BeginDragAndDrop() {
  // Start comes before the state change: if it throws, the control is not left in ddsInProcess.
  DragAndDropObjectOrNew()->Start();
  SetMouseCapture(true);
  FDragAndDropPrevCursor = Screen ? Screen->Cursor() : crDefault;
  SetDragAndDropState(ddsInProcess);
}

void TcxControl::DragAndDropMove(TPoint P, bool& Accepted) { DragAndDropObjectOrNew()->Move(P, Accepted); }

// State, cursor and capture are put back before Finish runs, so the drag object's final code finds
// the control idle and may open a dialog or begin something new.
void TcxControl::EndDragAndDrop(bool Accepted) {
  SetDragAndDropState(ddsNone);
  if (Screen) Screen->SetCursor(FDragAndDropPrevCursor);
  SetMouseCapture(false);
  FMouseCaptureObject = nullptr;
  DragAndDropObjectOrNew()->Finish(Accepted);
}

void TcxControl::FinishDragAndDrop(bool Accepted) {
  // Ending a drag runs code that can lead back here, for instance through a cancel message. The
  // nested call returns at once, so the object is finished and deleted only by the outer one.
  if (FFinishingDragAndDrop) return;
  FFinishingDragAndDrop = true;
  try {
    if (FDragAndDropState == ddsInProcess)
      EndDragAndDrop(Accepted);
    else
      SetDragAndDropState(ddsNone);
  } catch (...) {
    // The object is deleted and the flag lowered on failure too; a flag left up would block the
    // end of later drags.
    delete FDragAndDropObject;
    FDragAndDropObject = nullptr;
    FFinishingDragAndDrop = false;
    throw;
  }
  delete FDragAndDropObject;
  FDragAndDropObject = nullptr;
  FFinishingDragAndDrop = false;
}

// Decides what a press means for the control's own drag. A single left press that DragAndDropHook
// accepts either begins the drag now, if ReservedQuery says so, or waits in ddsStarting until
// MouseMove leaves the drag square. Any other press, including a right press in mid-drag, cancels
// what was pending.
void TcxControl::PrepareDragAndDrop(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && !Shift.Contains(ssDouble) && DragAndDropHook(X, Y)) {
    if (DragAndDropObjectOrNew()->ReservedQuery())
      BeginDragAndDrop();
    else
      SetDragAndDropState(ddsStarting);
  } else {
    FinishDragAndDrop(false);
  }
}

bool TcxControl::IsPointInDragArea(int X, int Y) const {
  // The square is open at its edges. With a threshold of 5 and a press at (100, 50), the point
  // (104, 46) is still inside and (105, 50) is outside. The 5 serves when there is no Mouse
  // object.
  int threshold = Mouse ? Mouse->DragThreshold() : 5;
  return std::abs(X - FMouseDownPos.X) < threshold && std::abs(Y - FMouseDownPos.Y) < threshold;
}

// ---- the platform's drag ---------------------------------------------------------------------------

void TcxControl::DoStartDrag(TDragObject*& DragObject) {
  Update();
  TCustomControl::DoStartDrag(DragObject);
  // The base call comes first so that a drag object supplied there is kept; only a null one is
  // replaced by the default.
  if (!DragObject) DragObject = DragControlObjectClass()(this);
  if (!AcceptDragObject(DragObject)) {
    // A library drag object frees itself only when finished; refused, it never starts.
    delete DragObject;
    DragObject = nullptr;
    CancelDragStart();
  }
}

void TcxControl::DoEndDrag(TObject* Target, int X, int Y) {
  TCustomControl::DoEndDrag(Target, X, Y);
  // Dropped after each drag so that the next one draws its image from the content at that time.
  FDragImages.reset();
}

void TcxControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // Keeps the current drag object known while the mouse is over this control, before the base call
  // runs handlers that may ask for it, and clears it on leaving.
  SetCurrentDragObject(State == dsDragLeave ? nullptr : ::DragObject());
  TCustomControl::DragOver(Source, X, Y, State, Accept);
}

TDragImageList* TcxControl::GetDragImages() {
  if (!DisplaysDragImage()) return nullptr;
  // Built on the first request of a drag and reused until DoEndDrag. An empty list is reported as
  // null, which means no image.
  if (!FDragImages) {
    FDragImages.reset(DragImageListClass()());
    InitDragImages(FDragImages.get());
  }
  return FDragImages->Count() > 0 ? FDragImages.get() : nullptr;
}

// ---- internal scroll bars --------------------------------------------------------------------------

bool TcxControl::HScrollBarVisible() const {
  if (!FHScrollBar) return false;
  // During a calculation the answer comes from the planned Data and not from the bar on screen.
  // ClientBounds asks here, so FillScrollBarParams sees the room as it would be with the bars
  // planned so far.
  return FCalculatingScrollBarsParams ? FHScrollBar->Data.Visible : FHScrollBar->Visible();
}

bool TcxControl::VScrollBarVisible() const {
  if (!FVScrollBar) return false;
  return FCalculatingScrollBarsParams ? FVScrollBar->Data.Visible : FVScrollBar->Visible();
}

void TcxControl::ScrollBarScrolled(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos) {
  // The cast holds because CreateInternalControls connects this handler to the bars only.
  ScrollContent(static_cast<TcxScrollBar*>(Sender)->Kind(), ScrollCode, ScrollPos);
}

// Does nothing if the controls exist, so the constructor and SyncInternalScrollBars can both call
// it. The default bars and the grip have no owner, so DestroyInternalControls has to delete them.
void TcxControl::CreateInternalControls() {
  if (FSizeGrip) return;
  auto makeBar = [this](TScrollBarKind Kind) {
    TcxControlScrollBar* bar = CreateScrollBar();
    bar->SetKind(Kind);
    bar->OnScroll = [this](TObject* Sender, TScrollCode Code, int& Pos) { ScrollBarScrolled(Sender, Code, Pos); };
    // The bars take their look from this control's look-and-feel object and so must be destroyed
    // before it.
    bar->LookAndFeel()->AttachToMaster(FLookAndFeel.get());
    bar->SetControlStyle(bar->ControlStyle() + TControlStyle{csReplicatable});
    return bar;
  };
  FHScrollBar = makeBar(sbHorizontal);
  FVScrollBar = makeBar(sbVertical);
  FSizeGrip = new TcxSizeGrip(nullptr);
  FSizeGrip->LookAndFeel()->AttachToMaster(FLookAndFeel.get());
  FSizeGrip->SetControlStyle(FSizeGrip->ControlStyle() + TControlStyle{csReplicatable});
  if (TcxSettingsController* settings = SettingsControllerInstance()) settings->AddControl(this);
}

void TcxControl::DestroyInternalControls() {
  if (!FSizeGrip) return;
  if (TcxSettingsController* settings = SettingsControllerInstance()) settings->RemoveControl(this);
  TcxSizeGrip* grip = FSizeGrip;
  TcxControlScrollBar* v = FVScrollBar;
  TcxControlScrollBar* h = FHScrollBar;
  // The pointers are cleared before anything is deleted, so code that runs during the deletions
  // finds no bars instead of half-destroyed ones.
  FSizeGrip = nullptr;
  FVScrollBar = nullptr;
  FHScrollBar = nullptr;
  delete grip;
  delete v;
  delete h;
}

void TcxControl::ParentInternalControls() {
  if (!UsesInternalScrollBars() || !FSizeGrip) return;
  FHScrollBar->SetParent(this);
  FVScrollBar->SetParent(this);
  FSizeGrip->SetParent(this);
}

// Brings the controls in line with the current answer of UsesInternalScrollBars, in either
// direction. Without a window they are created but not parented yet.
void TcxControl::SyncInternalScrollBars() {
  if (UsesInternalScrollBars()) {
    CreateInternalControls();
    if (HandleAllocated()) ParentInternalControls();
  } else {
    DestroyInternalControls();
  }
}

// Changes only the planned Data; the bar on screen follows when RecalcScrollBars calls ApplyData.
// A kind that FScrollBars excludes is passed on as not allowed.
void TcxControl::SetScrollBarInfo(TScrollBarKind Kind, int Min, int Max, int Step, int Page, int Pos, bool AllowShow,
                                  bool AllowHide) {
  TcxControlScrollBar* bar = Kind == sbHorizontal ? FHScrollBar : FVScrollBar;
  if (!bar) return;
  bool allowed = FScrollBars == ssBoth || (Kind == sbHorizontal ? FScrollBars == ssHorizontal : FScrollBars == ssVertical);
  // Worked out on a copy, so the bar keeps its old plan if the computation throws.
  TcxControlScrollBarData data = bar->Data;
  ComputeScrollBarData(data, allowed, Min, Max, Step, Page, Pos, AllowShow, AllowHide);
  bar->Data = data;
}

void TcxControl::UnlockScrollBars() {
  // Surplus unlocks are ignored. With a count of 2, any number of changes only raises
  // FScrollBarsUpdateNeeded; the first unlock lowers the count to 1 and the second recalculates
  // once.
  if (FScrollBarsLockCount > 0) --FScrollBarsLockCount;
  if (FScrollBarsLockCount == 0 && FScrollBarsUpdateNeeded) {
    FScrollBarsUpdateNeeded = false;
    RecalcScrollBars();
  }
}

// Plans which bars are needed, applies the plan and places the controls. Showing or hiding a bar
// changes the client area, so the method then calls BoundsChanged and thereby itself, until a pass
// changes nothing; that pass does the placing. The outermost call remembers the visibility it
// began with, which lets nested calls notice that they are going in a circle.
void TcxControl::RecalcScrollBars() {
  if (!UsesInternalScrollBars() || !FSizeGrip) return;
  if (FScrollBarsLockCount > 0) {
    FScrollBarsUpdateNeeded = true;
    return;
  }
  bool outermost = !FUpdatingScrollBars;
  if (outermost) {
    FInitialHScrollBarVisible = FHScrollBar->Visible();
    FInitialVScrollBarVisible = FVScrollBar->Visible();
  }
  bool savedUpdating = FUpdatingScrollBars;
  FUpdatingScrollBars = true;
  // Only the outermost call lowers FIsInitialScrollBarsParams, so once a circle has been found the
  // plan stays fixed for all nested calls.
  auto restore = [&] {
    FUpdatingScrollBars = savedUpdating;
    if (outermost) FIsInitialScrollBarsParams = false;
  };
  try {
    bool hVisible = FHScrollBar->Visible();
    bool vVisible = FVScrollBar->Visible();
    if (!FIsInitialScrollBarsParams) {
      if (!FCalculatingScrollBarsParams) {
        FCalculatingScrollBarsParams = true;
        try {
          // Each plan starts without bars, so a bar is added only if the content needs it. Take a
          // 200 x 100 area, bars of 17 and content of 195 x 120, filled horizontally first. Run
          // one finds only the height too large and shows the vertical bar; run two has 183 for a
          // width of 195 and adds the horizontal one; run three changes nothing and ends the loop.
          FHScrollBar->Data.Visible = false;
          FVScrollBar->Data.Visible = false;
          for (int run = 0; run < kMaxScrollBarFillRuns; ++run) {
            bool h = FHScrollBar->Data.Visible;
            bool v = FVScrollBar->Data.Visible;
            FillScrollBarParams();
            if (h == FHScrollBar->Data.Visible && v == FVScrollBar->Data.Visible) break;
          }
        } catch (...) {
          // Left up, the flag would make the visibility methods go on answering from the plan
          // instead of from the real bars.
          FCalculatingScrollBarsParams = false;
          throw;
        }
        FCalculatingScrollBarsParams = false;

        // Two bars that are needed only because of each other both go.
        TcxControlScrollBarData& hd = FHScrollBar->Data;
        TcxControlScrollBarData& vd = FVScrollBar->Data;
        if (hd.Visible && vd.Visible && hd.Enabled && vd.Enabled && hd.AllowHide && vd.AllowHide) {
          auto fits = [](const TcxControlScrollBarData& d, int thickness) {
            // Max - Min + 1 is the content's length, and the page regains the other bar's
            // thickness once that bar goes. In a 100-pixel area with a bar of 17 the page is 83,
            // so a range of 0 to 99 fits: 83 + 17 = 100. The 64-bit sums keep extreme ranges from
            // overflowing.
            return static_cast<std::int64_t>(d.PageSize) + thickness >= static_cast<std::int64_t>(d.Max) - d.Min + 1;
          };
          int vWidth = FVScrollBar->Width();
          int hHeight = FHScrollBar->Height();
          if (HidesScrollBarWhenFits(sbHorizontal) && HidesScrollBarWhenFits(sbVertical) && fits(hd, vWidth) &&
              fits(vd, hHeight)) {
            TcxControlScrollBarData h = hd, v = vd;
            // Both ranges are set again with the page each would have without the other bar, 83 +
            // 17 = 100 in the example above, so that neither is judged by the space the other
            // takes.
            SetScrollBarInfo(sbHorizontal, h.Min, h.Max, h.SmallChange, h.PageSize + vWidth, h.Position, h.AllowShow,
                             h.AllowHide);
            SetScrollBarInfo(sbVertical, v.Min, v.Max, v.SmallChange, v.PageSize + hHeight, v.Position, v.AllowShow,
                             v.AllowHide);
          }
        }
      }
      // A nested pass whose plan equals the starting visibility would undo what the outer pass has
      // just done, and the two would alternate without end. The raised flag makes further nested
      // calls skip the planning, and a bar whose state differs from the start is shown disabled.
      if (!outermost && FHScrollBar->Data.Visible == FInitialHScrollBarVisible &&
          FVScrollBar->Data.Visible == FInitialVScrollBarVisible) {
        // Back where the outermost call began: a bar that would flicker stays, disabled.
        FIsInitialScrollBarsParams = true;
        for (TcxControlScrollBar* bar : {FHScrollBar, FVScrollBar}) {
          bool initial = bar == FHScrollBar ? FInitialHScrollBarVisible : FInitialVScrollBarVisible;
          if (bar->Visible() != initial) {
            bar->SetEnabled(false);
            bar->SetVisible(true);
          }
        }
      } else {
        FHScrollBar->ApplyData();
        FVScrollBar->ApplyData();
      }
    }
    // Compared with the state at the start of this call. After a change the nested call made by
    // BoundsChanged does the placing; otherwise the layout is final. The grip is needed only in
    // the corner between two visible bars.
    if (FHScrollBar->Visible() != hVisible || FVScrollBar->Visible() != vVisible) {
      BoundsChanged();
    } else {
      FSizeGrip->SetVisible(FHScrollBar->Visible() && FVScrollBar->Visible());
      PlaceInternalControls();
      if (KeepsInternalControlsOnTop()) BringInternalControlsToFront();
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

// Reached through the DXM_NCSIZECHANGED message that WMNCCalcSize posts. The layout is redone even
// if the system's bar sizes are unchanged, because the client area may have changed.
void TcxControl::SyncScrollBarSizes() {
  if (!UsesInternalScrollBars() || !FSizeGrip) return;
  int h = GetSystemMetrics(SM_CYHSCROLL);
  int w = GetSystemMetrics(SM_CXVSCROLL);
  if (FHScrollBar->Height() != h || FVScrollBar->Width() != w) {
    FHScrollBar->SetHeight(h);
    FVScrollBar->SetWidth(w);
  }
  BoundsChanged();
}

// ---- scrolling -------------------------------------------------------------------------------------

void TcxControl::ScrollInDirection(TcxDirection Direction) {
  if (Direction == dirNone) return;
  // Without internal bars a control scrolls only in the directions it declares possible.
  if (!UsesInternalScrollBars() && !CanScrollWithoutBars(Direction)) return;
  bool horizontal = Direction == dirLeft || Direction == dirRight;
  TScrollBarKind kind = horizontal ? sbHorizontal : sbVertical;
  TScrollCode code = Direction == dirLeft || Direction == dirUp ? scLineUp : scLineDown;
  TcxControlScrollBar* bar = horizontal ? FHScrollBar : FVScrollBar;
  // ScrollContent receives a local copy of the position, 0 without a bar. What it writes there is
  // not put back into the bar here, so an override has to carry out the scrolling itself.
  int position = UsesInternalScrollBars() && bar ? bar->Position() : 0;
  ScrollContent(kind, code, position);
  // Painted at once, so that repeated steps from the wheel or from panning are each visible.
  Update();
}

bool TcxControl::DoMouseWheel(TShiftState Shift, int WheelDelta, POINT MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  TScrollStyle kind = MouseWheelScrollKind();
  if (kind == ssNone) return false;
  // Only the sign of the delta counts. With three wheel lines, a delta of 120 or 240 alike gives
  // three line steps up, or to the left for horizontal scrolling.
  TcxDirection direction = kind == ssVertical ? (WheelDelta > 0 ? dirUp : dirDown) : (WheelDelta > 0 ? dirLeft : dirRight);
  TLinkGuard self(this);
  int lines = Mouse ? Mouse->WheelScrollLines() : 3;
  // Each step can run code that destroys the control, so the guard is tested before the next one.
  for (int i = 0; i < lines && self.Alive(); ++i) ScrollInDirection(direction);
  return true;
}

// Runs its own message loop and returns only when panning ends. A round anchor window marks the
// starting point, mouse moves set direction and speed from the distance to it, and timer ticks do
// the scrolling. It ends on another button or the wheel, on Escape, on loss of capture, on
// destruction of the control, or on a middle release after the mouse has left the anchor area.
void TcxControl::PanContent() {
  TcxPanBars bars{HScrollBarVisible(), VScrollBarVisible()};
  if (!bars.Horizontal && !bars.Vertical) return;
  TLinkGuard self(this);
  FIsScrollingContent = true;
  POINT start;
  GetCursorPos(&start);
  HBITMAP picture = LoadBitmap(GetModuleHandle(nullptr), PanAnchorBitmapName(bars));
  BITMAP info{};
  if (picture) GetObject(picture, sizeof info, &info);
  // If the picture is missing both sizes stay 0, and the anchor has no extent.
  int w = info.bmWidth, h = info.bmHeight;
  // Centred on the cursor: a picture 32 wide at x = 300 begins at 284. The control's window owns
  // it, so it stays above that window.
  HWND anchor = CreateWindowEx(WS_EX_TOPMOST, "STATIC", "", WS_POPUP, start.x - w / 2, start.y - h / 2, w, h,
                               Handle(), nullptr, nullptr, nullptr);
  UINT_PTR timer = 0;
  try {
    if (anchor) {
      // The system takes over the region given to SetWindowRgn, so it is not deleted here, unlike
      // the frame region below. The extra 1 is there because an elliptic region leaves out its
      // right and bottom edges.
      SetWindowRgn(anchor, CreateEllipticRgn(0, 0, w + 1, h + 1), FALSE);
      ShowWindow(anchor, SW_SHOWNOACTIVATE);
      HDC dc = GetDC(anchor);
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, picture);
      BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
      // The picture must be out of the memory DC again, or the DeleteObject at the end would fail.
      SelectObject(mem, old);
      DeleteDC(mem);
      HRGN frame = CreateEllipticRgn(0, 0, w + 1, h + 1);
      FrameRgn(dc, frame, GetSysColorBrush(COLOR_WINDOWTEXT), 1, 1);
      DeleteObject(frame);
      ReleaseDC(anchor, dc);
    }
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    TcxPanState state;
    state.Speed = 1;
    auto showCursor = [&] {
      if (Screen)
        if (HCURSOR c = Screen->Cursors(PanCursor(state.Direction, bars))) win::SetCursor(c);
    };
    showCursor();
    // With no window the timer gets a system-chosen number and its messages arrive with a null
    // hwnd; the loop recognises them by both.
    timer = SetTimer(nullptr, 0, kPanTimerInterval, nullptr);
    SetCapture(Handle());
    bool moved = false;
    POINT last = start;
    int ticks = 0;
    // Alive() has to come first, because Handle() may not be called on a destroyed control.
    while (self.Alive() && GetCapture() == Handle()) {
      MSG msg;
      BOOL got = GetMessage(&msg, nullptr, 0, 0);
      if (got <= 0) {
        // WM_QUIT was taken from the queue here, so it is posted again for the application's own
        // loop to end on.
        if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (msg.message == WM_PAINT && msg.hwnd == anchor) {
        // The picture was drawn straight onto the window, and the static control's own painting
        // would wipe it out. Validating also stops further paint messages for it.
        ValidateRect(anchor, nullptr);
        continue;
      }
      // Covers button and wheel messages except the middle release, which is handled below.
      // WM_MOUSEMOVE lies just under the range. The message that ends panning is not dispatched.
      if (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MOUSEWHEEL && msg.message != WM_MBUTTONUP) break;
      if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == timer) {
        ++ticks;
        if (PanTickScrolls(ticks, state.Speed)) ScrollInDirection(DirectionOf(state.Direction));
        continue;
      }
      if (msg.message == WM_MOUSEMOVE) {
        // The coordinates are signed 16-bit values: a point 5 pixels left of the window arrives as
        // 65531 and must become -5.
        POINT p{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
        if (msg.hwnd) win::ClientToScreen(msg.hwnd, &p);
        // Windows also sends move messages when the mouse has not moved; these leave the pan state
        // alone.
        if (p.x != last.x || p.y != last.y) {
          last = p;
          state = PanStateAt(start, p, w, bars, screen);
          // Stays true once set. It tells a press-and-hold pan, which ends on release, from a
          // plain click, after which panning goes on until the next press.
          if (state.Outside) moved = true;
          showCursor();
        }
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_ESCAPE) break;
      if (msg.message == WM_MBUTTONUP) {
        if (moved) break;
        // The class library lets the capture go with any button's release; panning keeps it.
        if (self.Alive() && HandleAllocated() && GetCapture() != Handle()) SetCapture(Handle());
      }
    }
  } catch (...) {
    // The control's members are touched only while it lives, but the timer, anchor and picture are
    // local and are freed either way. The normal exit below repeats these steps.
    if (self.Alive() && HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    if (timer) KillTimer(nullptr, timer);
    if (anchor) DestroyWindow(anchor);
    if (picture) DeleteObject(picture);
    if (self.Alive()) FIsScrollingContent = false;
    throw;
  }
  if (self.Alive() && HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  if (timer) KillTimer(nullptr, timer);
  if (anchor) DestroyWindow(anchor);
  if (picture) DeleteObject(picture);
  if (self.Alive()) FIsScrollingContent = false;
}

// ---- mouse -----------------------------------------------------------------------------------------

void TcxControl::UpdateCursorAt(int X, int Y) {
  TCursor c = CursorAt(X, Y);
  if (c == Cursor()) return;
  // The cursor shown for a point is not the one the user set.
  FKeepDefaultCursor = true;
  SetCursor(c);
  FKeepDefaultCursor = false;
}

void TcxControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  HandleMouseDown(Button, Shift, X, Y);
}

// Takes the focus, prepares the control's own drag, then lets derived code and the class library
// see the press. Any of these may destroy the control, so the guard is tested between them.
void TcxControl::HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TLinkGuard self(this);
  FMouseDownPos = TPoint(X, Y);
  if (ShouldFocusOnMouseDown(X, Y) && !Shift.Contains(ssDouble)) {
    POINT before = ClientOrigin();
    SetFocus();
    if (!self.Alive()) return;
    TCustomForm* form = GetParentForm();
    // The form can already name this control as active while the system focus is elsewhere;
    // SetFocus above may then change nothing, so the window is focused directly.
    if (form && form->ActiveControl() == this && HandleAllocated() && GetFocus() != Handle()) win::SetFocus(Handle());
    if (!self.Alive()) return;
    // If the focus was refused, for example because another control's exit check kept it, the
    // press is dropped: no drag is prepared and no mouse event follows.
    if (!HasFocus() && !WorksWithoutFocus()) {
      SetMouseCapture(false);
      return;
    }
    if (CompensatesFocusMove()) {
      // The control may have moved while taking the focus (a grid scrolling it into view).
      POINT after = ClientOrigin();
      // Keeps the point on the same screen spot. If the control moves up from y = 100 to y = 80, a
      // press at 50 becomes 70, and 100 + 50 equals 80 + 70.
      X += before.x - after.x;
      Y += before.y - after.y;
    }
  }
  PrepareDragAndDrop(Button, Shift, X, Y);
  if (!self.Alive()) return;
  BeforeMouseDown(Button, Shift, X, Y);
  if (!self.Alive()) return;
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!self.Alive()) return;
  // A handler may have let the capture go, for example by opening a dialog; the press then no
  // longer counts as held.
  if (MouseCapture()) FMouseButtonPressed = true;
}

void TcxControl::MouseMove(TShiftState Shift, int X, int Y) {
  TLinkGuard self(this);
  UpdateCursorAt(X, Y);
  TCustomControl::MouseMove(Shift, X, Y);
  if (!self.Alive()) return;
  // BeginDragAndDrop sets ddsInProcess, so the move that leaves the square starts the drag and is
  // also its first step.
  if (FDragAndDropState == ddsStarting && !IsPointInDragArea(X, Y)) BeginDragAndDrop();
  if (FDragAndDropState == ddsInProcess) {
    bool accepted = false;
    DragAndDropMove(TPoint(X, Y), accepted);
  }
}

void TcxControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TLinkGuard self(this);
  FMouseButtonPressed = false;
  // The drag is finished and the capture freed before the base call, so the user's mouse-up code
  // sees the control idle.
  EndMouseOperations();
  if (!self.Alive()) return;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TcxControl::DoContextPopup(POINT MousePos, bool& Handled) {
  TLinkGuard self(this);
  TCustomControl::DoContextPopup(MousePos, Handled);
  if (Handled || !self.Alive()) return;
  POINT p = MousePos;
  // The point (-1, -1) stands for a menu asked for by keyboard; it opens at the client area's top
  // left corner instead.
  if (p.x == -1 && p.y == -1) p = POINT{0, 0};
  p = ClientToScreen(p);
  Handled = ShowPopupMenuAt(FPopupMenu, p.x, p.y);
}

// The parent hears first, with the same LParam. LParam names the control entered, and 0 stands for
// this one. FMouseInControl is updated only for the control itself, so a second enter without a
// leave between them is not a change.
void TcxControl::CMMouseEnter(TMessage& Message) {
  if (Parent()) Parent()->Perform(CM_MOUSEENTER, 0, Message.LParam);
  TControl* named = Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this;
  FMouseInsideChanged = named == this && !FMouseInControl;
  if (named == this) FMouseInControl = true;
  NotifyMouseEnter(named);
  FMouseInsideChanged = false;
}

void TcxControl::CMMouseLeave(TMessage& Message) {
  if (Parent()) Parent()->Perform(CM_MOUSELEAVE, 0, Message.LParam);
  TControl* named = Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this;
  // Mirrors CMMouseEnter: leaving counts as a change only if the mouse was recorded as inside.
  FMouseInsideChanged = named == this && FMouseInControl;
  if (named == this) FMouseInControl = false;
  NotifyMouseLeave(named);
  FMouseInsideChanged = false;
}

// ---- keys ------------------------------------------------------------------------------------------

bool TcxControl::IsPopupShortCutInChain(TMessage& Message) {
  if (IsDesigning()) return false;
  // Goes from this control outwards, so a nearer menu takes the key before one further up. Parents
  // that are not TcxControls are passed over.
  for (TControl* c = this; c; c = c->Parent())
    if (auto* x = dynamic_cast<TcxControl*>(c); x && x->FPopupMenu && IsPopupMenuShortCut(x->FPopupMenu, Message))
      return true;
  return false;
}

void TcxControl::CNKeyDown(TMessage& Message) {
  if (IsPopupShortCutInChain(Message)) {
    Message.Result = 1;
    return;
  }
  // While a drag is starting or running any key cancels it, not only Escape. Result 1 marks the
  // key as used, so it does not reach the control as well.
  if (Message.Msg == CN_KEYDOWN && FDragAndDropState != ddsNone) {
    FinishDragAndDrop(false);
    Message.Result = 1;
    return;
  }
  TCustomControl::CNKeyDown(Message);
}

// ---- painting --------------------------------------------------------------------------------------

void TcxControl::PaintWindow(HDC DC) {
  // The saved state undoes the clipping set below, so the caller gets its DC back as it was, also
  // after an exception.
  int saved = SaveDC(DC);
  if (FBorderStyle == cbSingle) {
    TcxPaintCanvas* canvas = PaintCanvasInstance();
    canvas->PushDC(DC);
    try {
      CurrentPainter()->DrawControlBorder(canvas, ControlBounds());
    } catch (...) {
      canvas->PopLevel();
      RestoreDC(DC, saved);
      throw;
    }
    canvas->PopLevel();
    TRect c = ClientBounds();
    // The border is drawn first, since this clip shuts it out. Content is then kept off the border
    // and the strip taken by the bars.
    IntersectClipRect(DC, c.Left, c.Top, c.Right, c.Bottom);
  }
  try {
    TCustomControl::PaintWindow(DC);
  } catch (...) {
    RestoreDC(DC, saved);
    throw;
  }
  RestoreDC(DC, saved);
  if (UsesInternalScrollBars()) RefreshInternalControls();
}

void TcxControl::WMPaint(TMessage& Message) {
  // WParam 0 is a paint request from the system. PaintOffScreen sends WM_PAINT again with a DC in
  // WParam, which fails this test and goes to the base class, so the two do not call each other
  // endlessly.
  if (IsWindows7 && Message.WParam == 0 && !DoubleBuffered()) {
    PaintOffScreen();
    return;
  }
  TCustomControl::WMPaint(Message);
}

void TcxControl::PaintOffScreen() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Handle(), &ps);
  TRect r = ps.rcPaint;
  try {
    if (dc && !RectHasNoArea(r)) {
      // Only the part to be repainted is buffered. An update rectangle of (50, 20, 150, 80) needs
      // 100 x 60 pixels.
      TcxBitmap bitmap(r.Right - r.Left, r.Bottom - r.Top, pf32bit);
      TCanvas* canvas = bitmap.Canvas();
      canvas->Lock();
      try {
        HDC mem = canvas->Handle();
        // Shifts the origin so that painting code can use ordinary client coordinates: with the
        // rectangle above, the point (50, 20) lands on the bitmap's pixel (0, 0).
        SetWindowOrgEx(mem, r.Left, r.Top, nullptr);
        // The same DC in both parameters is the sign by which WMEraseBkgnd knows the control's own
        // request and really fills the background.
        Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), reinterpret_cast<LPARAM>(mem));
        Perform(WM_PAINT, reinterpret_cast<WPARAM>(mem), 0);
        // The copy reads from (0, 0) of the bitmap, so the shift has to be undone first.
        SetWindowOrgEx(mem, 0, 0, nullptr);
        BitBlt(dc, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, mem, 0, 0, SRCCOPY);
      } catch (...) {
        canvas->Unlock();
        throw;
      }
      canvas->Unlock();
    }
  } catch (...) {
    // BeginPaint must be matched by EndPaint, or the update region and the caret would stay in an
    // unfinished state.
    EndPaint(Handle(), &ps);
    throw;
  }
  EndPaint(Handle(), &ps);
}

void TcxControl::WMEraseBkgnd(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  bool ownRequest = Message.WParam == static_cast<WPARAM>(Message.LParam);
  // By default the system's erase request is turned down with 0, so the background is not filled
  // on screen ahead of the content, which would flicker.
  if (!ownRequest && !HandlesSystemErase()) {
    Message.Result = 0;
    return;
  }
  // With double buffering a system request is answered with 1 but nothing is drawn, as the
  // buffered paint supplies the background.
  if (ownRequest || !DoubleBuffered()) {
    int saved = SaveDC(dc);
    try {
      EraseBackground(dc);
    } catch (...) {
      RestoreDC(dc, saved);
      throw;
    }
    RestoreDC(dc, saved);
  }
  Message.Result = 1;
}

void TcxControl::WMSetCursor(TMessage& Message) {
  if (IsDesigning() && FDragAndDropState == ddsNone) {
    POINT p;
    GetCursorPos(&p);
    p = ScreenToClient(p);
    // While designing, the control's own cursor appears only where it would accept a left press;
    // elsewhere the base class chooses.
    if (AcceptsDesignMouseAt(p.x, p.y, {ssLeft})) {
      if (Screen)
        if (HCURSOR c = Screen->Cursors(CursorAt(p.x, p.y))) win::SetCursor(c);
      Message.Result = 1;
      return;
    }
  }
  TCustomControl::WMSetCursor(Message);
}

void TcxControl::WMNCCalcSize(TMessage& Message) {
  TCustomControl::WMNCCalcSize(Message);
  // Posted and not called directly, because the new client size takes effect only after this
  // message returns. Dispatch then runs SyncScrollBarSizes.
  if (HandleAllocated()) PostMessage(Handle(), DXM_NCSIZECHANGED, 0, 0);
}

void TcxControl::CMInvalidate(TMessage& Message) {
  if (!HandleAllocated() || IsDestroying()) return;
  InvalidateControlTree(this, Message.WParam == 0, InvalidatesChildren());
}

// ---- the window procedure --------------------------------------------------------------------------

void TcxControl::WndProc(TMessage& Message) { HandleWindowMessage(Message); }

// Holds back the class library's automatic drag, passes the message on, then does the follow-up
// work. The guard separates the stages, since any handler may free the control.
void TcxControl::HandleWindowMessage(TMessage& Message) {
  TLinkGuard self(this);
  const UINT msg = Message.Msg;
  bool handled = false;
  if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && !::DragObject()) {
    bool designing = IsDesigning();
    if ((designing && AcceptsDesignMouseAt(Message.XPos(), Message.YPos(), {ssLeft})) ||
        (!designing && DragMode() == dmAutomatic)) {
      // The class library would start its drag at once; this control starts it itself once the
      // mouse has left the drag square.
      handled = true;
      // A press meant for a windowless child is delivered by this test itself. Otherwise the press
      // is dispatched here with csLButtonDown set around it, as the skipped base procedure would
      // have done.
      if (!IsControlMouseMsg(Message)) {
        SetControlState(ControlState() + TControlState{csLButtonDown});
        Dispatch(Message);
        if (self.Alive()) SetControlState(ControlState() - TControlState{csLButtonDown});
      }
    }
  }
  if (!handled) {
    // True only while the right release is being processed, which includes a context menu opened
    // by it; the switch below lowers it again.
    if (msg == WM_RBUTTONUP) FMouseRightButtonReleased = true;
    TCustomControl::WndProc(Message);
  }
  if (!self.Alive() || IsDestroying()) return;
  switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: NotifyFocusChanged(); break;
    case WM_PAINT:
      // The setting is compared at each paint, so ParentBackgroundChanged runs once per change
      // however the setting was altered.
      if (ParentBackground() != FLastParentBackground) {
        FLastParentBackground = ParentBackground();
        ParentBackgroundChanged();
      }
      break;
    case WM_RBUTTONUP: FMouseRightButtonReleased = false; break;
    default: break;
  }
  if (!self.Alive()) return;
  // Double-click messages are not listed, so the second press of a double click starts neither a
  // drag nor a pan.
  if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) {
    TMouseButton button = msg == WM_LBUTTONDOWN ? mbLeft : msg == WM_RBUTTONDOWN ? mbRight : mbMiddle;
    int x = Message.XPos(), y = Message.YPos();
    // A press at x = 40000 would arrive as -25536.
    if (Width() > kMaxMessageCoordinate || Height() > kMaxMessageCoordinate) {
      // The message's 16-bit point has wrapped: the cursor knows better.
      POINT p;
      GetCursorPos(&p);
      p = ScreenToClient(p);
      x = p.x;
      y = p.y;
    }
    StartDragOrPanning(button, x, y);
  }
}

void TcxControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: {
      // The answer is built from FKeys alone and the base class is not asked, so a key kind
      // missing from FKeys is left to the form's navigation.
      LRESULT code = 0;
      if (FKeys.Contains(wkAllKeys)) code |= DLGC_WANTALLKEYS;
      if (FKeys.Contains(wkArrows)) code |= DLGC_WANTARROWS;
      if (FKeys.Contains(wkChars)) code |= DLGC_WANTCHARS;
      // Ctrl+Tab still moves between tab pages.
      if (FKeys.Contains(wkTab) && GetKeyState(VK_CONTROL) >= 0) code |= DLGC_WANTTAB;
      Message.Result = code;
      return;
    }
    case DXM_NCSIZECHANGED: SyncScrollBarSizes(); return;
    // The base class lets go of its own mouse state first; then a drag in progress ends as not
    // accepted and the capture object is dropped.
    case WM_CANCELMODE: {
      TLinkGuard self(this);
      TCustomControl::Dispatch(Message);
      if (!self.Alive()) return;
      FinishDragAndDrop(false);
      CancelMouseOperations();
      return;
    }
    case CM_COLORCHANGED:
      HandleColorChange();
      TCustomControl::Dispatch(Message);
      return;
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
    case CM_VISIBLECHANGED: {
      // The platform's handling runs first and may run user code.
      TLinkGuard self(this);
      TCustomControl::Dispatch(Message);
      if (!self.Alive()) return;
      if (Message.Msg == CM_FONTCHANGED)
        NotifyFontListeners();
      else if (Message.Msg == CM_TEXTCHANGED)
        HandleTextChange();
      else
        VisibilityChanged();
      return;
    }
    case CM_CURSORCHANGED:
      // A cursor set by the user becomes the new default, while one set by UpdateCursorAt for a
      // single point does not.
      if (!FKeepDefaultCursor) RememberDefaultCursor();
      TCustomControl::Dispatch(Message);
      return;
    case CM_DESIGNHITTEST:
      TCustomControl::Dispatch(Message);
      // A yes from the base class stands; only a no is put to the control's own test.
      if (Message.Result == 0)
        Message.Result = AcceptsDesignMouseAt(Message.XPos(), Message.YPos(), KeysToShiftState(Message.WParam)) ? 1 : 0;
      return;
    default: TCustomControl::Dispatch(Message);
  }
}
