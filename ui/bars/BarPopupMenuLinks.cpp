/*
 * Hooks a control's window procedure so that WM_CONTEXTMENU opens a bar popup menu. SetControl
 * installs the hook; HookedWindowProc then lends the control a temporary OnContextPopup handler,
 * which leads through ContextPopup and DoPopup to the menu's ShowAt. Shortcuts take another path:
 * the collection's IsShortCut picks links by control and offers them the key. Links hold plain
 * pointers to control and menu, so ComponentRemoved has to be called when either is freed.
 */
#include "ui/bars/BarPopupMenuLinks.h"

#include "platform/win/Window.h"
#include "ui/bars/BarManager.h"
#include "ui/controls/WindowProcController.h"

using namespace win;

// ---- TdxBarPopupMenuLink ------------------------------------------------------------------------

TdxBarPopupMenuLink::TdxBarPopupMenuLink(TCollection* ACollection) : TCollectionItem(ACollection) {}

// The hook's callback captures this link, so it has to be taken off before the link goes.
TdxBarPopupMenuLink::~TdxBarPopupMenuLink() { SetControl(nullptr); }

void TdxBarPopupMenuLink::DeclareProperties(TPropTable& t) {
  t.Add("Control", &TdxBarPopupMenuLink::Control, &TdxBarPopupMenuLink::SetControl);
  t.Add("PopupMenu", &TdxBarPopupMenuLink::PopupMenu, &TdxBarPopupMenuLink::SetPopupMenu);
  t.Add("ProcessChildren", &TdxBarPopupMenuLink::ProcessChildren, &TdxBarPopupMenuLink::SetProcessChildren)
      .SetDefault(true);
  t.Add("OnAction", &TdxBarPopupMenuLink::OnAction);
}

TdxBarManager* TdxBarPopupMenuLink::BarManager() const {
  auto* links = static_cast<TdxBarPopupMenuLinks*>(Collection());
  return links ? links->BarManager() : nullptr;
}

void TdxBarPopupMenuLink::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxBarPopupMenuLink*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Control and menu are looked up by name under this manager's owner, so a link copied to another
  // form binds to the namesakes there. A name not found, or one of the wrong class, leaves nil.
  TComponent* root = BarManager() ? BarManager()->Owner() : nullptr;
  auto find = [root](TComponent* AComponent) -> TComponent* {
    return root && AComponent ? root->FindComponent(AComponent->Name()) : nullptr;
  };
  SetControl(dynamic_cast<TWinControl*>(find(source->Control())));
  SetPopupMenu(dynamic_cast<TdxBarPopupMenu*>(find(source->PopupMenu())));
  SetProcessChildren(source->ProcessChildren());
}

bool TdxBarPopupMenuLink::LiesInManagersWindow(TControl* AControl) const {
  TdxBarManager* manager = BarManager();
  auto* owner = manager ? dynamic_cast<TWinControl*>(manager->Owner()) : nullptr;
  if (!owner) return false;
  if (AControl == owner) return true;
  auto* windowed = dynamic_cast<TWinControl*>(AControl);
  // When both windows exist, IsChild decides at any depth and its answer is final. Otherwise the
  // Parent chain is followed, which works before handles are created.
  if (windowed && windowed->HandleAllocated() && owner->HandleAllocated())
    return IsChild(owner->Handle(), windowed->Handle());
  for (TControl* parent = AControl->Parent(); parent; parent = parent->Parent())
    if (parent == owner) return true;
  return false;
}

void TdxBarPopupMenuLink::SetControl(TControl* Value) {
  // A refused control counts as nil, so assigning one also releases the control held so far.
  if (Value && !LiesInManagersWindow(Value)) Value = nullptr;
  if (FControl == Value) return;
  if (FControl) {
    if (TcxWindowProcController* controller = WindowProcControllerInstance()) controller->Unhook(FHook);
    FHook = nullptr;
  }
  FControl = Value;
  if (!FControl) return;
  // Asks that the manager be notified when the control is freed, since the link keeps only a plain
  // pointer.
  if (TdxBarManager* manager = BarManager()) FControl->FreeNotification(manager);
  // Through the control's hook chain, so links and other hooks on one control leave in any order.
  if (TcxWindowProcController* controller = WindowProcControllerInstance())
    FHook = controller->HookControl(FControl, [this](TMessage& Message) { HookedWindowProc(Message); });
}

void TdxBarPopupMenuLink::ControlFreed() {
  // The control's own parts are gone already: its WindowProc and OnContextPopup stay as they are.
  if (FContextControl == FControl) FContextControl = nullptr;
  // The route for a control being destroyed, where SetControl(nullptr) serves one that lives on;
  // the hook is removed with the extra argument true.
  if (TcxWindowProcController* controller = WindowProcControllerInstance()) controller->Unhook(FHook, true);
  FHook = nullptr;
  FControl = nullptr;
}

void TdxBarPopupMenuLink::SetPopupMenu(TdxBarPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  FPopupMenu = Value;
  if (FPopupMenu)
    if (TdxBarManager* manager = BarManager()) FPopupMenu->FreeNotification(manager);
}

void TdxBarPopupMenuLink::HookedWindowProc(TMessage& Message) {
  TcxWindowProcLinkedObject* hook = FHook;
  TdxBarManager* manager = BarManager();
  // Other messages and design time pass straight through, and so does a context menu message
  // arriving while the handler stands in. Installing it twice would save the link's own handler as
  // the previous one, and ContextPopup would then call itself without end.
  if (Message.Msg != WM_CONTEXTMENU || (manager && manager->IsDesigning()) || FHandlerInPlace || !FControl) {
    CallPreviousWindowProc(hook, Message);
    return;
  }
  // The handler stands in only around this call. A popup menu runs its own message loop inside it,
  // and a command there may free the control: it gets its handler back only while it exists.
  FContextControl = FControl;
  FPrevContextPopup = FControl->OnContextPopup;
  FControl->OnContextPopup = [this](TObject* Sender, POINT MousePos, bool& Handled) {
    ContextPopup(Sender, MousePos, Handled);
  };
  FHandlerInPlace = true;
  // Works on FContextControl, not FControl, because the link may be given another control during
  // the popup. ComponentRemoved sets it to nil if the control is freed, and then nothing is
  // written back.
  auto restore = [this] {
    if (FContextControl) FContextControl->OnContextPopup = FPrevContextPopup;
    FPrevContextPopup = nullptr;
    FContextControl = nullptr;
    FHandlerInPlace = false;
  };
  try {
    CallPreviousWindowProc(hook, Message);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void TdxBarPopupMenuLink::ContextPopup(TObject* Sender, POINT MousePos, bool& Handled) {
  // The control's own handler comes first; if it reports the click as handled, the link's menu
  // stays closed.
  if (FPrevContextPopup) FPrevContextPopup(Sender, MousePos, Handled);
  if (Handled || !FControl) return;
  TControl* child = nullptr;
  if (auto* windowed = dynamic_cast<TWinControl*>(FControl)) child = windowed->ControlAtPos(MousePos, true, true);
  // With ProcessChildren off, a click on a child control is left unhandled and only the control's
  // bare area opens the menu.
  if (FProcessChildren || !child) Handled = DoPopup(MousePos.x, MousePos.y);
}

bool TdxBarPopupMenuLink::DoPopup(int X, int Y) {
  // Only the exact pair (-1, -1) means the keyboard: (-1, 5) still counts as a mouse click.
  const bool clickedByMouse = X != -1 || Y != -1;
  bool allowPopup = FPopupMenu != nullptr;
  if (OnAction) OnAction(this, X, Y, clickedByMouse, allowPopup);
  // The pointers are tested again after OnAction, whose handler may have cleared either. It may
  // also have moved X and Y, which are client coordinates until converted here.
  if (allowPopup && FPopupMenu && FControl) {
    const POINT p = FControl->ClientToScreen(POINT{X, Y});
    FPopupMenu->ShowAt(p.x, p.y);
  }
  // The answer is the permission, not proof of a menu: a handler that allows the popup on a link
  // without a menu still yields true.
  return allowPopup;
}

bool TdxBarPopupMenuLink::OfferShortCut(TShortCut AShortCut) {
  bool allowPopup = FPopupMenu != nullptr;
  if (OnAction) {
    // OnAction is asked as for a keyboard popup; a position it sets is discarded, and only its
    // permission counts.
    int x = -1, y = -1;
    OnAction(this, x, y, false, allowPopup);
  }
  return allowPopup && FPopupMenu && FPopupMenu->ItemLinks()->OfferShortCut(AShortCut);
}

// ---- TdxBarPopupMenuLinks -----------------------------------------------------------------------

TdxBarPopupMenuLinks::TdxBarPopupMenuLinks(TdxBarManager* ABarManager)
    : TCollection(TdxBarPopupMenuLink::StaticClass()), FBarManager(ABarManager) {}

TPersistent* TdxBarPopupMenuLinks::GetOwner() { return FBarManager; }

void TdxBarPopupMenuLinks::ComponentRemoved(TComponent* AComponent) {
  for (int i = 0; i < Count(); ++i) {
    TdxBarPopupMenuLink* link = Items(i);
    // Covers a link that moved to another control during a popup: ControlFreed would not run for
    // the old one. The loop goes on after a match because several links can share a control or
    // menu.
    if (link->FContextControl == AComponent) link->FContextControl = nullptr;
    if (link->Control() == AComponent) link->ControlFreed();
    if (link->PopupMenu() == AComponent) link->FPopupMenu = nullptr;
  }
}

bool TdxBarPopupMenuLinks::IsShortCut(TControl* AControl, TShortCut AShortCut) {
  if (!AControl) return false;
  // Links on the control itself are all tried before a container's, so the closest one wins. A
  // link that runs no item does not stop the search.
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Control() == AControl && Items(i)->OfferShortCut(AShortCut)) return true;
  for (int i = 0; i < Count(); ++i) {
    TdxBarPopupMenuLink* link = Items(i);
    auto* container = dynamic_cast<TWinControl*>(link->Control());
    if (link->ProcessChildren() && container && container != AControl && container->ContainsControl(AControl) &&
        link->OfferShortCut(AShortCut))
      return true;
  }
  // A form nested in another: the enclosing form's links cover its controls too.
  TdxBarManager* parent = BarManager() ? BarManager()->ParentBarManager() : nullptr;
  // The recursion climbs one manager at a time and ends with false at a manager without a parent.
  return parent && parent->PopupMenuLinks()->IsShortCut(AControl, AShortCut);
}
