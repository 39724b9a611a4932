/*
 * Gives windows of this process a controller that hooks their window procedure and finds the
 * painter of their skin. A thread hook sees a window being created, a factory is chosen from its
 * kind, and the resulting controller goes into a registry that owns it until the window is
 * destroyed or the unit shuts down. A controller without a painter of its own asks its parent
 * controller, which is how an MDI client area takes the skin of its frame. The registry pointer
 * doubles as the running flag: attaching, detaching and skin queries do nothing until start-up has
 * set it and after shutdown has cleared it.
 */
#include "ui/skins/SkinWinController.h"

#include <algorithm>

#include "platform/classes/ExtCtrls.h"
#include "platform/classes/StdCtrls.h"
#include "platform/system/Sync.h"
#include "platform/system/Version.h"
#include "platform/win/Controls.h"
#include "platform/win/Hooks.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/foundation/core/Routines.h"
#include "ui/foundation/painters/ExtendedStylePainters.h"
#include "ui/skins/SkinControlControllers.h"
#include "ui/skins/SkinController.h"
#include "ui/skins/SkinFormController.h"

using namespace win;

namespace {

// Owned by the unit's start-up and shutdown, never by a static destructor: a process that ends
// through exit() while its windows stand (its display gone) must not reach into them.
TdxSkinFormControllers* gRegistry = nullptr;
// Receives the attach requests that AttachOnCreate posts for MDI client areas; AttachWindowProc
// handles them.
HWND gAttachWindow = nullptr;
HHOOK gHook = nullptr;
FlatSB_SetScrollPosProc gPrevSetScrollPos = nullptr;
FlatSB_SetScrollInfoProc gPrevSetScrollInfo = nullptr;

bool SameText(const std::string& A, const char* B) {
  std::string b(B);
  // The lengths are compared first because this form of std::equal reads as many characters from b
  // as A holds.
  return A.size() == b.size() &&
         std::equal(A.begin(), A.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

TWinControl* ControlOf(HWND Handle) { return Handle ? TWinControl::FindControl(Handle) : nullptr; }

}  // namespace

TdxSkinFormControllers* SkinFormControllerRegistry() { return gRegistry; }

// ---- the base controller --------------------------------------------------------------------------

TdxSkinWinController::TdxSkinWinController(HWND AHandle) { SetHandle(AHandle); }

// Other controllers may hold a raw pointer to this one as their parent, and the hooked procedure
// captures this, so both ties are cut before the object goes. With a null handle, the Update
// inside SetHandle neither hooks nor draws.
TdxSkinWinController::~TdxSkinWinController() {
  ForgetAsParent();
  StopMouseLeaveWatch(this);
  SetHandle(nullptr);
}

bool TdxSkinWinController::HasSkinPainter() { return SkinPainter() != nullptr; }

// Only an MDI client area gets a parent: the controller of the frame window around it, or null if
// that frame has none.
TdxSkinWinController* TdxSkinWinController::FindParentController(HWND AHandle) {
  if (!IsMDIClient(AHandle) || !gRegistry) return nullptr;
  return gRegistry->FindByHandle(GetParent(AHandle));
}

bool TdxSkinWinController::CanSkinControl() { return IsControlSkinned(FControl); }

// With a hook link the message goes on to the procedure that was replaced, otherwise to the system
// default. With neither link nor window, Result stays as the caller left it.
void TdxSkinWinController::CallNextProc(TMessage& Message) {
  if (FHookLink) {
    CallPreviousWindowProc(FHookLink, Message);
  } else if (FHandle) {
    Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
  }
}

// The old link is dropped first, so the repeated calls made by Update replace the hook instead of
// stacking a second one, and NeedsHook is asked afresh each time.
void TdxSkinWinController::Hook() {
  Unhook();
  if (!FHandle || !NeedsHook()) return;
  TcxWindowProcController* procs = WindowProcControllerInstance();
  if (!procs) return;
  auto proc = [this](TMessage& Message) { WndProc(Message); };
  FHookLink = FControl ? procs->HookControl(FControl, proc) : procs->HookWindow(FHandle, proc);
}

void TdxSkinWinController::ForgetAsParent() {
  if (!gRegistry) return;
  for (int i = 0; i < gRegistry->Count(); ++i)
    if (gRegistry->Items(i)->FParentController == this) gRegistry->Items(i)->FParentController = nullptr;
}

void TdxSkinWinController::Unhook() {
  if (!FHookLink) return;
  if (TcxWindowProcController* procs = WindowProcControllerInstance())
    procs->Unhook(FHookLink);
  else
    FHookLink = nullptr;
}

bool TdxSkinWinController::IsMDIChild(HWND AHandle) {
  auto* form = dynamic_cast<TCustomForm*>(ControlOf(AHandle));
  return form && form->FormStyle() == fsMDIChild;
}

// The system registers this class as "MDIClient", so the comparison has to ignore case.
bool TdxSkinWinController::IsMDIClient(HWND AHandle) {
  return AHandle && SameText(GetClassNameString(AHandle), "MDICLIENT");
}

bool TdxSkinWinController::IsPlainFormClass(HWND AHandle) {
  if (!AHandle) return false;
  const std::string name = GetClassNameString(AHandle);
  return SameText(name, "TMessageForm") || SameText(name, "TForm");
}

// SWP_FRAMECHANGED makes the window recalculate its non-client area although its size stays the
// same; the other flags cause the zero position and size to be ignored.
void TdxSkinWinController::FrameChanged() {
  if (FHandle)
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TdxSkinWinController::ResetSkinPainter() {
  FSkinPainter = nullptr;
  FParentController = FindParentController(FHandle);
}

// Hooking comes before FrameChanged so that the frame messages it triggers already reach WndProc.
void TdxSkinWinController::Update() {
  Hook();
  FrameChanged();
  // Painting is immediate only if a direct child has no window of its own. A panel holding an edit
  // box and then a label finds the label at index 1, stops there and redraws at once; with the
  // edit box alone it waits for the next paint message.
  bool now = false;
  if (FControl)
    for (int i = 0; i < FControl->ControlCount() && !now; ++i)
      now = !dynamic_cast<TWinControl*>(FControl->Controls(i));
  Redraw(now);
}

// The link belongs to the old window, so it is removed before FHandle changes.
void TdxSkinWinController::SetHandle(HWND AHandle) {
  Unhook();
  FHandle = AHandle;
  FControl = ControlOf(AHandle);
  Update();
}

// FControl is kept on purpose: AttachController later finds this controller through it and moves
// it to the control's new window.
void TdxSkinWinController::DropHandle() {
  Unhook();
  FHandle = nullptr;
}

const TdxSkinLookAndFeelPainter* TdxSkinWinController::SkinPainter() {
  if (FSkinPainter) return FSkinPainter;
  return FParentController ? FParentController->SkinPainter() : nullptr;
}

// Name is emptied up front, so a missing painter or registry gives false and an empty name.
bool TdxSkinWinController::SkinName(String& Name) {
  Name.clear();
  const TdxSkinLookAndFeelPainter* painter = SkinPainter();
  TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry();
  return painter && registry && registry->NameOfPainter(painter, Name);
}

void TdxSkinWinController::Redraw(bool Now) {
  if (!FHandle) return;
  UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;
  if (Now) flags |= RDW_UPDATENOW;
  RedrawWindow(FHandle, nullptr, nullptr, flags);
}

// ---- the registry ------------------------------------------------------------------------------------

void TdxSkinFormControllers::Extract(TdxSkinWinController* Controller) { std::erase(FItems, Controller); }

// Each controller leaves the list before it is deleted, because its destructor walks the registry
// in ForgetAsParent and must not meet itself there.
void TdxSkinFormControllers::Clear() {
  while (!FItems.empty()) {
    TdxSkinWinController* c = FItems.back();
    FItems.pop_back();
    delete c;
  }
}

TdxSkinWinController* TdxSkinFormControllers::FindByHandle(HWND Handle) const {
  for (TdxSkinWinController* c : FItems)
    if (c->Handle() == Handle) return c;
  return nullptr;
}

TdxSkinWinController* TdxSkinFormControllers::FindByControl(TWinControl* Control) const {
  // Controllers of windows without a control have a null FControl, so a null search would
  // otherwise return one of those.
  if (!Control) return nullptr;
  for (TdxSkinWinController* c : FItems)
    if (c->Control() == Control) return c;
  return nullptr;
}

// ---- helpers --------------------------------------------------------------------------------------------

bool TdxSkinFormHelper::IsSkinnableForm(TWinControl* Control) {
  if (!Control) return false;
  // A form that cannot be asked, for want of a message number or a window, counts as skinnable; a
  // nonzero answer declines the skin.
  if (!SkinQueryMessage || !Control->HandleAllocated()) return true;
  return SendMessage(Control->Handle(), SkinQueryMessage, 0, 0) == 0;
}

TCustomForm* TdxSkinFormHelper::FormOfWindow(HWND Handle) { return dynamic_cast<TCustomForm*>(ControlOf(Handle)); }

TCustomForm* TdxSkinFormHelper::ActiveMDIChildOf(HWND Handle) {
  TCustomForm* form = FormOfWindow(Handle);
  return form && form->FormStyle() == fsMDIForm ? form->ActiveMDIChild() : nullptr;
}

int TdxSkinFormHelper::FormBorderWidth(HWND Handle) {
  TCustomForm* form = FormOfWindow(Handle);
  return form ? form->BorderWidth() : 0;
}

bool TdxSkinFormHelper::HasClientEdge(HWND Handle) {
  return (GetWindowLong(Handle, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
}

// For an MDI child the style is read from the frame, two parents up through the client area. If
// either parent is missing, the child's own style is used.
bool TdxSkinFormHelper::IsLayeredWindow(HWND Handle) {
  HWND h = Handle;
  if (TdxSkinWinController::IsMDIChild(Handle)) {
    HWND client = GetParent(Handle);
    if (client && GetParent(client)) h = GetParent(client);
  }
  return (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

// ---- choosing and attaching ------------------------------------------------------------------------------

TdxSkinWinControllerClass (*ControllerClassForWindow)(HWND Handle) = nullptr;

namespace {

// The address of each instantiation serves as a TdxSkinWinControllerClass value, so a controller
// type can be chosen first and constructed later.
template <class T>
std::unique_ptr<TdxSkinWinController> Make(HWND Handle) {
  return std::make_unique<T>(Handle);
}

// The message is posted, so the frame handles it from its queue rather than in the middle of the
// message now being hooked.
void NotifyMDIFrame(HWND Handle) {
  HWND parent = GetParent(Handle);
  if (!parent || !TdxSkinWinController::IsMDIClient(parent)) return;
  if (HWND frame = GetParent(parent)) PostMessage(frame, SkinMsgRefreshMDIFrame, 0, 0);
}

void AttachOnCreate(HWND Handle) {
  if (SendMessage(Handle, SkinMsgQueryOwnSkin, 0, 0) != 0) return;
  // No window here is a Unicode window; MDI client areas attach once their creation is through.
  if (TdxSkinWinController::IsMDIClient(Handle) && gAttachWindow)
    PostMessage(gAttachWindow, SkinMsgAttachWindow, 0, reinterpret_cast<LPARAM>(Handle));
  else
    AttachNow(Handle);
}

// This hook type runs before the window procedure gets the message, so at WM_CREATE the window
// exists but has not yet handled its own creation.
LRESULT CallWndProcHook(int Code, WPARAM wParam, LPARAM lParam) {
  LRESULT result = CallNextHookEx(gHook, Code, wParam, lParam);
  if (Code != HC_ACTION || !gRegistry) return result;
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
  switch (m->message) {
    case WM_CREATE:
    case WM_MDICREATE:
      AttachOnCreate(m->hwnd);
      break;
    case WM_DESTROY:
    case WM_MDIDESTROY:
      // WM_MDIDESTROY goes to the client area with the child's handle in wParam. The zero test
      // keeps the client area's controller in place then; the child is detached by its own
      // WM_DESTROY.
      if (m->wParam == 0) DetachOnDestroy(m->hwnd);
      break;
    case WM_CHILDACTIVATE:
    case WM_MDIACTIVATE:
      NotifyMDIFrame(m->hwnd);
      break;
    default:
      break;
  }
  return result;
}

void AttachWindowProc(TMessage& Message) {
  if (Message.Msg == SkinMsgAttachWindow) {
    AttachNow(reinterpret_cast<HWND>(Message.LParam));
    return;
  }
  Message.Result = DefWindowProc(gAttachWindow, Message.Msg, Message.WParam, Message.LParam);
}

// The position is still passed on, but for a skinned window a redraw request of TRUE becomes
// FALSE, so the flat scroll bar code does not paint over the skin.
int SkinnedSetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  return gPrevSetScrollPos(hwnd, bar, pos, redraw && !IsSkinnedWindow(hwnd));
}

int SkinnedSetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  return gPrevSetScrollInfo(hwnd, bar, info, redraw && !IsSkinnedWindow(hwnd));
}

}  // namespace

TdxSkinWinControllerClass ChooseControllerClass(HWND Handle) {
  // This is tested by window class before the control lookup, since a client area without a
  // TWinControl would be turned away by the null check below.
  if (TdxSkinWinController::IsMDIClient(Handle)) return &Make<TdxSkinFormController>;
  TWinControl* control = ControlOf(Handle);
  if (!control) return nullptr;
  // The class's own name: descendants keep their own look.
  if (SameText(control->ClassName(), "TPanel")) return &Make<TdxSkinPanelController>;
  if (SameText(control->ClassName(), "TButton")) return &Make<TdxSkinButtonController>;
  // Unlike the name tests above, these casts accept descendants as well.
  if (ObjectCast<TCustomFrame>(control)) return &Make<TdxSkinFrameController>;
  if (ObjectCast<TCustomForm>(control)) return &Make<TdxSkinFormController>;
  return nullptr;
}

void AttachNow(HWND Handle) {
  // A posted request may arrive after its window has gone, hence the IsWindow test.
  if (!gRegistry || !IsWindow(Handle)) return;
  DWORD process = 0;
  GetWindowThreadProcessId(Handle, &process);
  if (process != GetCurrentProcessId() || !ControllerClassForWindow) return;
  TdxSkinWinControllerClass cls = ControllerClassForWindow(Handle);
  if (!cls) return;
  AttachController(cls, Handle);
  PostMessage(Handle, SkinMsgAttached, 0, 0);
}

void AttachController(TdxSkinWinControllerClass Class, HWND Handle) {
  // A window that already has a controller is left alone, so a second request, such as
  // WM_MDICREATE reaching a registered client area, changes nothing.
  if (!gRegistry || gRegistry->FindByHandle(Handle)) return;
  TdxSkinWinController* controller = gRegistry->FindByControl(ControlOf(Handle));
  if (controller) {
    // The control made a new window: the controller moves to it.
    controller->SetHandle(Handle);
  } else {
    std::unique_ptr<TdxSkinWinController> made = Class(Handle);
    controller = made.get();
    // The parent is set before Initialize and Update, so both can already reach the frame's
    // painter.
    controller->SetParentController(controller->FindParentController(Handle));
    gRegistry->Add(made.release());
  }
  controller->Initialize();
  // The constructor ran Update through SetHandle before any parent was known, so hooking and
  // drawing are repeated now that the controller is complete.
  controller->Update();
}

void DetachOnDestroy(HWND Handle) {
  if (!gRegistry) return;
  if (TdxSkinWinController* controller = gRegistry->FindByHandle(Handle)) {
    TWinControl* control = controller->Control();
    if (control && control->ControlState().Contains(csRecreating)) {
      // The control makes a new window at once: the controller waits for it, registered.
      controller->DropHandle();
    } else {
      // Extraction comes first so that the registry holds no pointer to a deleted controller.
      gRegistry->Extract(controller);
      delete controller;
    }
  }
  NotifyMDIFrame(Handle);
}

bool IsSkinnedWindow(HWND Handle) {
  if (!gRegistry) return false;
  TdxSkinWinController* controller = gRegistry->FindByHandle(Handle);
  return controller && controller->HasSkinPainter();
}

// A plain label on a skinned window writes in the skin's text colour for its panels, as the
// skinned panels write their captions: the window text colour can vanish on a dark skin.
static TColor SkinnedLabelTextColor(TControl* Label) {
  if (!gRegistry || !Label) return clDefault;
  // The nearest ancestor with a controller decides, even when it has no painter: a label on such a
  // panel gets clDefault although the form further up may be skinned.
  for (TWinControl* w = Label->Parent(); w; w = w->Parent()) {
    TdxSkinWinController* controller = gRegistry->FindByControl(w);
    if (!controller) continue;
    const TdxSkinLookAndFeelPainter* painter = controller->HasSkinPainter() ? controller->SkinPainter() : nullptr;
    return painter ? painter->GroupBoxPanelTextColor() : clDefault;
  }
  return clDefault;
}

// ---- the unit --------------------------------------------------------------------------------------------

void FormSkinsUnitStartup() {
  // A second start would save the replacement scroll functions as the previous ones, and they
  // would then call themselves without end.
  if (gRegistry) return;
  ControllerClassForWindow = &ChooseControllerClass;
  gPrevSetScrollPos = FlatSB_SetScrollPos;
  gPrevSetScrollInfo = FlatSB_SetScrollInfo;
  FlatSB_SetScrollPos = &SkinnedSetScrollPos;
  FlatSB_SetScrollInfo = &SkinnedSetScrollInfo;
  CreateSkinControllerList();
  gAttachWindow = AllocateHWnd(&AttachWindowProc);
  // Messages hooked before the registry exists are merely passed along, as the callback checks
  // gRegistry.
  InstallThreadHook(gHook, WH_CALLWNDPROC, &CallWndProcHook);
  gRegistry = new TdxSkinFormControllers;
  TCustomLabel::SurfaceTextColor = &SkinnedLabelTextColor;
}

void FormSkinsUnitShutdown() {
  if (!gRegistry) return;
  TCustomLabel::SurfaceTextColor = nullptr;
  FlatSB_SetScrollPos = gPrevSetScrollPos;
  FlatSB_SetScrollInfo = gPrevSetScrollInfo;
  // The hook goes before the controllers do, so no window created or destroyed during the clean-up
  // can change the registry through it.
  RemoveThreadHook(gHook);
  // gRegistry must still be set here, because the destructors use it to clear parent links.
  gRegistry->Clear();
  FreeSkinControllerList();
  delete gRegistry;
  gRegistry = nullptr;
  // AttachWindowProc hands gAttachWindow to DefWindowProc, so the variable is cleared only after
  // the window has been destroyed.
  if (gAttachWindow) DeallocateHWnd(gAttachWindow);
  gAttachWindow = nullptr;
  ControllerClassForWindow = nullptr;
}

bool FormSkinsUnitRunning() { return gRegistry != nullptr; }
