/*
 * Hooks the thread's keyboard, mouse and sent messages when the first bar manager registers, and
 * turns them into bar actions. A key goes first to the general handling, which serves navigation
 * and the active bar, then to the menu key path, which dispatches shortcuts and accelerators.
 * Mouse presses close open bars, and window messages are routed to the managers they concern.
 * Flags shared by these paths tie a key's release to its press and stop nested calls. Handlers may
 * destroy bars and managers, so liveness is checked again after calling out.
 */
#include "ui/bars/BarHooks.h"

#include <cctype>

#include "platform/classes/Forms.h"
#include "platform/win/Focus.h"
#include "platform/win/Help.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Keys.h"
#include "platform/system/Sync.h"
#include "ui/bars/BarAccessibility.h"
#include "ui/bars/BarButtonControls.h"
#include "ui/bars/BarCustomizationForm.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarHintTiming.h"
#include "ui/bars/BarHintWindow.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarNavigation.h"
#include "ui/bars/BarPopupMenuLinks.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/Bars.h"
#include "ui/controls/ControlServices.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/core/Routines.h"

using namespace win;

// Set while the press of SuppressedKey has been taken and its release is still to be swallowed.
// One key is held at a time: a later Suppress replaces it. Clearing the flag ends the suppression
// and leaves the old key value behind.
bool SuppressedKeyActive = false;
WORD SuppressedKey = 0;
// Armed by a lone Alt or F10 press and disarmed by the next other press that reaches
// HandleMenuKey, so that an Alt released after Alt+F does not enter the menu.
bool AltPending = false;
// While set, the keyboard hook takes keys without looking at them.
bool KeysLocked = false;
// Set while BarLibraryTakesKey calls the hook procedure directly. No hook call is in progress
// then, so the chain must not be continued.
bool DirectKeyQuery = false;
// Keeps HandleOutsideClick from starting again on mouse messages that its own closing of bars sets
// off.
bool MouseHookBusy = false;
// Set while RouteMessage looks up a manager. Messages sent during the lookup pass the hook
// unrouted, which prevents endless recursion.
bool ManagerLookupBusy = false;
// True from losing activation to a window of another process until the next WM_ACTIVATEAPP.
bool AppDeactivating = false;
bool AppActive = true;

namespace {

HHOOK gKeyboardHook = nullptr, gMouseHook = nullptr, gMessageHook = nullptr;
TdxBarHintWindow* gHintWindow = nullptr;

HHOOK InstallBarHook(int AKind, HOOKPROC AProc) {
  HHOOK hook = nullptr;
  InstallThreadHook(hook, AKind, AProc);
  return hook;
}

BOOL RemoveBarHook(HHOOK AHook) {
  RemoveThreadHook(AHook);
  return TRUE;
}

// Sets a flag for a scope and clears it again, also when the scope raises.
class TFlagScope {
 public:
  // The destructor clears the flag instead of restoring its earlier value, so scopes on one flag
  // must not nest: the inner one would end the outer one's protection.
  explicit TFlagScope(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
};

// Goes through BarHookApi, as the installation did, and clears the handle so that a second call
// does nothing.
void RemoveHook(HHOOK& AHook) {
  if (AHook) BarHookApi.Remove(AHook);
  AHook = nullptr;
}

void RemoveHooksAndHintWindow() {
  RemoveHook(gMessageHook);
  RemoveHook(gMouseHook);
  RemoveHook(gKeyboardHook);
  BarHintTimingReset();
  TObject::Free(gHintWindow);
  gHintWindow = nullptr;
}

TdxBarNavigationController* Navigation() { return BarNavigationController; }

// GetKeyState follows the messages the thread has taken from its queue, not the keyboard's
// momentary state, so the answer fits the key message being handled.
bool KeyIsDown(int AKey) { return (GetKeyState(AKey) & 0x8000) != 0; }

TShiftState CurrentShift() {
  TShiftState shift;
  if (KeyIsDown(VK_SHIFT)) shift.Include(ssShift);
  if (KeyIsDown(VK_MENU)) shift.Include(ssAlt);
  if (KeyIsDown(VK_CONTROL)) shift.Include(ssCtrl);
  return shift;
}

void Suppress(WORD Key) {
  SuppressedKeyActive = true;
  SuppressedKey = Key;
}

// An edit-type control of a bar that is editing keeps its keys.
bool EditorOpenIn(TdxBarItemControl* AControl) {
  auto* edit = dynamic_cast<TdxBarEditControl*>(AControl);
  return edit && edit->Focused();
}

// The order matters: ActiveBarWindow may point to a bar that is gone, so the pointer is looked up
// by IsBarControlAlive before it is dereferenced.
bool IsLive(TCustomdxBarControl* ABar) { return ABar && IsBarControlAlive(ABar) && !ABar->IsDestroying(); }

// ---- general key handling ----

bool HandleGeneralKey(WORD Key, LPARAM KeyData) {
  // Bit 31 of the key data is 0 for a press, repeats included, and 1 for a release.
  const bool down = (KeyData & 0x80000000) == 0;
  const TShiftState shift = CurrentShift();
  // Comes before the other checks, because the state that claimed the press may have ended by the
  // time of the release.
  if (SuppressedKeyActive && Key == SuppressedKey && !down) {
    SuppressedKeyActive = false;
    return true;
  }
  TdxBarDesignController* design = BarDesignController();
  if (design && design->IsDragging()) return false;
  TdxBarNavigationController* navigation = Navigation();
  if (navigation && navigation->ClaimsKey(Key, shift)) {
    if (down) {
      // Recorded before ProcessKey runs: if that ends navigation, ClaimsKey may refuse the
      // release, and the record still swallows it.
      Suppress(Key);
      navigation->ProcessKey(Key, shift);
    }
    return true;
  }
  if (navigation && navigation->KeyTipsWaitingOrShown()) {
    // Mapping type 2 gives the unshifted character, or 0 for keys such as Shift and the arrows. A
    // letter therefore ends keyboard mode and is then handled further below, while space and keys
    // without a character leave the mode alone.
    const UINT character = MapVirtualKey(Key, 2);
    if (character != 0 && character != ' ') navigation->EndKeyboardMode();
  }
  TCustomdxBarControl* active = ActiveBarWindow;
  if (IsLive(active) && active->HandleAllocated() && IsWindowEnabled(active->Handle()) && !active->InCustomizingMode()) {
    if (EditorOpenIn(active->SelectedControl())) return false;
    if (down) Suppress(Key);
    // The message may destroy the bar, so the handle is copied first and the link scope tells
    // afterwards whether active may still be touched.
    const HWND window = active->Handle();
    TcxObjectLinkScope alive(active);
    SendMessage(window, down ? WM_KEYDOWN : WM_KEYUP, Key, KeyData);
    // The key-up of a key that closed the bar would reach whatever lies under it: it stays
    // suppressed only then.
    const bool closed = !alive.Alive() || !IsWindow(window) || !IsWindowVisible(window) || !active->Active();
    // A press that leaves the bar open drops the record, so the release is sent to the bar as
    // well. If Enter closes the bar, the record stays and the release is swallowed at the top of
    // this function. Comparing SuppressedKey spares a record made for another key while the
    // message was handled.
    if (!(closed && KeyIsDown(Key)) && SuppressedKey == Key) SuppressedKeyActive = false;
    return true;
  }
  // Taking Alt here keeps it from HandleMenuKey, so the key that closes the popup does not also
  // arm the menu.
  if (Key == VK_MENU && !ActiveBarWindow && design && design->QuickCustomizationPopup()) {
    Suppress(Key);
    design->CloseQuickCustomizationPopup();
    return true;
  }
  if (Key == VK_ESCAPE) {
    // A live active bar gets this far only if it is disabled or in customizing mode. Escape then
    // takes the mouse capture from it.
    if (IsLive(active) && active->HandleAllocated() && GetCapture() == active->Handle()) {
      ReleaseCapture();
      return true;
    }
    return down && design && design->SelectParentOfSelection();
  }
  if (Key == VK_DELETE && down) return design && design->DeleteSelection(shift.Contains(ssCtrl));
  return false;
}

// ---- managers of windows ----

// The first manager from the window out through its parents while they are child windows. For the
// menu keys a window's manager counts only through its root accessible object (its main menu), so
// that Alt on a nested form without a main menu reaches the enclosing form's.
TdxBarManager* KeyboardManagerOutwards(HWND Window, bool AMenuKey) {
  // GetParent gives the owner for a popup window, so the style is tested first. The walk ends at
  // the first window that is not a child and does not cross over to an owner.
  for (HWND h = Window; h; h = IsChildWindowStyle(h) ? GetParent(h) : nullptr) {
    TdxBarManager* manager = GetBarManagerByWindow(h);
    if (manager && AMenuKey) {
      // A manager without a root object, or whose root names no owning manager, becomes null here
      // and the walk goes on outwards.
      TdxBarAccessibilityHelper* root = BarHelperOf(RootAccessibleObjectOf(manager));
      manager = root ? root->OwningBarManager() : nullptr;
    }
    if (manager) return manager;
  }
  return nullptr;
}

// IsChild makes an edit embedded in a bar count as focus in that bar. Without any focus the loop
// does not start and the answer is false.
bool FocusInBarWindowOf(TdxBarManager* AManager) {
  const HWND focus = GetFocus();
  for (int i = 0; focus && BarControls && i < BarControls->Count(); ++i) {
    auto* bar = static_cast<TCustomdxBarControl*>(BarControls->Items(i));
    if (bar->BarManager() != AManager || !bar->HandleAllocated()) continue;
    if (focus == bar->Handle() || IsChild(bar->Handle(), focus)) return true;
  }
  return false;
}

// ---- shortcut dispatch ----

bool ShowsOrWaits(TdxBar* ABar) {
  TdxBarControl* window = ABar->Control();
  if (ABar->Visible() && window && window->HandleAllocated() && IsWindowVisible(window->Handle())) return true;
  // A hidden bar also counts when it is due to be restored. That is asked of the first listed
  // manager, whichever manager the bar belongs to.
  TdxBarManager* first = BarManagers ? BarManagers->Managers(0) : nullptr;
  return first && first->IsBarToRestore(ABar);
}

bool OfferToManager(TdxBarManager* AManager, TShortCut AShortCut) {
  // The main menu is offered the shortcut first, then the other bars that show or wait, then the
  // popup menus, and the first taker ends the search. OfferShortCut may run code that frees the
  // manager, so it is not touched again before alive has been asked.
  TcxObjectLinkScope alive(AManager);
  TdxBar* mainMenu = AManager->MainMenuBar();
  if (mainMenu && mainMenu->ItemLinks() && mainMenu->ItemLinks()->OfferShortCut(AShortCut)) return true;
  if (!alive.Alive()) return false;
  for (int i = 0; alive.Alive() && i < AManager->Bars()->Count(); ++i) {
    TdxBar* bar = AManager->Bars()->Items(i);
    if (bar == mainMenu || !ShowsOrWaits(bar)) continue;
    if (bar->ItemLinks() && bar->ItemLinks()->OfferShortCut(AShortCut)) return true;
  }
  for (int i = 0; alive.Alive() && i < AManager->PopupMenuCount(); ++i)
    if (TdxBarItemLinks* links = AManager->PopupMenus(i)->ItemLinks(); links && links->OfferShortCut(AShortCut))
      return true;
  return false;
}

// Only compares the pointer and does not dereference it, so it can be asked about a manager that
// may have been deleted since.
bool IsListed(TdxBarManager* AManager) { return BarManagers && BarManagers->IndexOf(AManager) >= 0; }

// Null unless the window already exists, so that the callers' use of Handle() does not have to
// create it.
TWinControl* OwnerWindowOf(TdxBarManager* AManager) {
  auto* owner = AManager ? dynamic_cast<TWinControl*>(AManager->Owner()) : nullptr;
  return owner && owner->HandleAllocated() ? owner : nullptr;
}

// The managers asked in turn: of the owner window outwards, then the others of the same form.
std::vector<TdxBarManager*> ManagersToAsk(TdxBarManager* AManager) {
  std::vector<TdxBarManager*> managers;
  // Drops nulls and repeats while keeping the first position, since several windows on the way out
  // can lead to the same manager. For a nested form with manager B inside a form with manager A,
  // the walk gives B, then A.
  auto add = [&](TdxBarManager* m) {
    if (m && std::find(managers.begin(), managers.end(), m) == managers.end()) managers.push_back(m);
  };
  if (TWinControl* owner = OwnerWindowOf(AManager))
    for (HWND h = owner->Handle(); h; h = IsChildWindowStyle(h) ? GetParent(h) : nullptr) add(GetBarManagerByWindow(h));
  // Needed when the owner has no window or the walk did not meet AManager itself.
  add(AManager);
  // Follows NextOfSameForm until it gives null or comes back round to AManager.
  if (BarManagers)
    for (TdxBarManager* m = BarManagers->NextOfSameForm(AManager); m && m != AManager; m = BarManagers->NextOfSameForm(m))
      add(m);
  return managers;
}

// Looks at visible bars only, whereas a shortcut also reaches bars waiting to be restored. The
// main menu comes first, so it wins a letter that another bar uses too.
TdxBarItemLink* FindAcceleratorOf(TdxBarManager* AManager, WORD Key, TShiftState Shift) {
  TdxBar* mainMenu = AManager->MainMenuBar();
  if (mainMenu && mainMenu->ItemLinks() && mainMenu->Visible())
    if (TdxBarItemLink* link = mainMenu->ItemLinks()->FindAcceleratorNoAlt(Key, Shift, nullptr)) return link;
  for (int i = 0; i < AManager->Bars()->Count(); ++i) {
    TdxBar* bar = AManager->Bars()->Items(i);
    if (bar == mainMenu || !bar->Visible() || !bar->ItemLinks()) continue;
    if (TdxBarItemLink* link = bar->ItemLinks()->FindAcceleratorNoAlt(Key, Shift, nullptr)) return link;
  }
  return nullptr;
}

bool HandleAccelerator(TdxBarManager* AManager, WORD Key, TShiftState Shift) {
  // Nearby managers keep their place at the front, and the remaining registered ones are appended.
  // The first manager with a matching link decides the outcome.
  std::vector<TdxBarManager*> managers = ManagersToAsk(AManager);
  for (int i = 0; BarManagers && i < BarManagers->Count(); ++i)
    if (std::find(managers.begin(), managers.end(), BarManagers->Managers(i)) == managers.end())
      managers.push_back(BarManagers->Managers(i));
  for (TdxBarManager* manager : managers) {
    if (!IsListed(manager)) continue;
    TdxBarItemLink* link = FindAcceleratorOf(manager, Key, Shift);
    if (!link) continue;
    // A match on a disabled item ends the search: no later manager is tried and the key is not
    // taken.
    if (!link->Item() || !link->Item()->Enabled()) return false;
    TdxBarItemControl* control = link->Control();
    TCustomdxBarControl* bar = link->BarControl();
    if (!control || !bar) return false;
    TdxBarItemLinks* links = link->Links();
    // The search resumes from link, and getting link itself back does not count as a second
    // holder. If two items share F, the bar is only activated on the first and nothing is invoked;
    // a single holder can be invoked at once.
    TdxBarItemLink* next = links ? links->FindAcceleratorNoAlt(Key, Shift, link) : nullptr;
    const bool shared = next && next != link;
    // A sub-item keeps the bars open on a click only because it opens a menu: its own letter opens
    // that menu, as a key does, with the bar active and marked as having dropped it.
    auto* subItem = dynamic_cast<TdxBarSubItemControl*>(control);
    if (shared || (!control->ClosesBarsOnClick() && !subItem)) {
      bar->ActivateWithControl(control);
      return true;
    }
    if (subItem) {
      // Activation may free the control or take it off the bar. Both are checked before the bar is
      // marked and the control invoked, and the key counts as taken in either case.
      TcxObjectLinkScope alive(control);
      bar->ActivateWithControl(control);
      if (!alive.Alive() || !bar->OwnsItemControl(control)) return true;
      bar->SetIsDowned(true);
    }
    control->Invoke(false);
    return true;
  }
  return false;
}

}  // namespace

// Hooks are installed and removed through this pair. Replace both together and only while no hooks
// are installed, since Remove is given the handles that Install returned.
TdxBarHookApi BarHookApi{&InstallBarHook, &RemoveBarHook};

// ---- registration --------------------------------------------------------------------------------

void RegisterBarManager(TdxBarManager* ABarManager) {
  if (!BarManagers) return;
  if (BarManagers->IndexOf(ABarManager) < 0) {
    // Must be tested before the manager is added, as only the first one into an empty list
    // installs the hooks. Registering a listed manager again skips this block but still reaches
    // the hint window step.
    if (BarManagers->Count() == 0) {
      gKeyboardHook = BarHookApi.Install(WH_KEYBOARD, &KeyboardHookProc);
      gMouseHook = BarHookApi.Install(WH_MOUSE, &MouseHookProc);
      gMessageHook = BarHookApi.Install(WH_CALLWNDPROC, &MessageHookProc);
    }
    BarManagers->Add(ABarManager);
  }
  // A manager without an owner counts as running. If only designed managers have registered so
  // far, the window is made with the first running one.
  const bool designing = ABarManager->Owner() && ABarManager->Owner()->HasState(csDesigning);
  if (!designing && !gHintWindow) gHintWindow = new TdxBarHintWindow(nullptr);
}

void UnregisterBarManager(TdxBarManager* ABarManager) {
  if (!BarManagers) return;
  // The hint timing lets go of the manager before it leaves the list.
  BarHintTimingManagerGone(ABarManager);
  BarManagers->Remove(ABarManager);
  if (BarManagers->Count() == 0) RemoveHooksAndHintWindow();
}

// Leaves the manager list as it is. RegisterBarManager installs hooks only into an empty list, so
// they come back only after the list has emptied and a manager registers again.
void ReleaseBarHooks() { RemoveHooksAndHintWindow(); }

bool BarHooksInstalled() { return gKeyboardHook || gMouseHook || gMessageHook; }

TdxBarHintWindow* BarHintWindow() { return gHintWindow; }

// ---- keyboard ----------------------------------------------------------------------------------------

TdxBarManager* ManagerForKeyboard(bool AMenuKey) {
  // Tries the focused window outwards, then the active form, then the main form if it is enabled
  // and its manager accepts calls from other forms. Each step runs only if those before it found
  // nothing.
  TdxBarManager* manager = KeyboardManagerOutwards(GetFocus(), AMenuKey);
  if (!manager)
    if (TCustomForm* form = Screen ? Screen->ActiveForm() : nullptr; form && form->HandleAllocated())
      manager = KeyboardManagerOutwards(form->Handle(), AMenuKey);
  if (!manager)
    if (TCustomForm* main = Application ? Application->MainForm() : nullptr;
        main && main->HandleAllocated() && IsWindowEnabled(main->Handle()))
      if (TdxBarManager* m = GetBarManagerByWindow(main->Handle()); m && m->AllowCallFromAnotherForm()) manager = m;
  // Only for keys other than the menu keys: the first listed manager whose top-level form is the
  // application's active form.
  if (!manager && !AMenuKey)
    // The class library has no form redirection hook: the active window's form stands as it is.
    if (TCustomForm* form = ActiveFormOfApplication())
      for (int i = 0; BarManagers && i < BarManagers->Count(); ++i)
        if (FormOfManager(BarManagers->Managers(i), bfkTopLevel) == form) {
          manager = BarManagers->Managers(i);
          break;
        }
  // A customizing manager ends the search with null instead of passing the key to another manager.
  if (!manager || manager->InCustomizing()) return nullptr;
  // With the focus inside a bar window, such as an edit on a toolbar, no manager is given,
  // whichever manager that bar belongs to.
  for (int i = 0; BarManagers && i < BarManagers->Count(); ++i)
    if (FocusInBarWindowOf(BarManagers->Managers(i))) return nullptr;
  return manager;
}

bool DispatchShortCut(TdxBarManager* AManager, WORD Key, TShiftState Shift, LPARAM KeyData) {
  // The key sits in the low byte with the modifiers as flags above it: Ctrl+Shift+S is 0x53 +
  // 0x2000 + 0x4000 = 0x6053. Alt is read from bit 29 of the key data, which Windows sets while
  // Alt is held.
  TShortCut shortCut = Key;
  if (Shift.Contains(ssShift)) shortCut |= 0x2000;
  if (Shift.Contains(ssCtrl)) shortCut |= 0x4000;
  if (KeyData & (1 << 29)) shortCut |= 0x8000;
  // Popup menus tied to the focused control come before the managers' own bars.
  if (TWinControl* focused = FindControl(GetFocus()))
    if (TdxBarManager* m = GetBarManagerByComponent(focused); m && m->PopupMenuLinks()->IsShortCut(focused, shortCut))
      return true;
  // The list is a snapshot, and a handler may unregister managers, so each is looked up again
  // before use.
  for (TdxBarManager* manager : ManagersToAsk(AManager))
    if (IsListed(manager) && OfferToManager(manager, shortCut)) return true;
  // AManager is checked once more because HandleAccelerator dereferences it.
  if (!Shift.Contains(ssAlt) || !IsListed(AManager)) return false;
  return HandleAccelerator(AManager, Key, Shift);
}

namespace {

// The press of a lone Alt or F10 only arms the menu and is not taken; the release enters
// navigation. Alt down, F down, Alt up runs like this: Alt sets AltPending, F clears it and goes
// to DispatchShortCut, and the final release finds it clear and does nothing more than stop the
// key tips. FromItemWindow lets an Alt release count without an armed press.
bool HandleMenuKey(WORD Key, LPARAM KeyData, bool FromItemWindow = false) {
  const bool down = (KeyData & 0x80000000) == 0;
  const TShiftState shift = CurrentShift();
  TdxBarManager* manager = ManagerForKeyboard(Key == VK_F10 || Key == VK_MENU);
  if (!manager) return false;
  TdxBarNavigationController* navigation = Navigation();
  IdxBarAccessibilityHelper* root = RootAccessibleObjectOf(manager);
  const bool f10Alone = Key == VK_F10 && !shift.Contains(ssShift) && !shift.Contains(ssCtrl) &&
                        !shift.Contains(ssAlt) && manager->UseF10ForMenu();
  if (down) {
    const bool altAlone = Key == VK_MENU && !shift.Contains(ssCtrl);
    // A suppressed Alt or F10 that repeats while held lands here too and so cannot arm the menu.
    if (!(altAlone || f10Alone) || (SuppressedKeyActive && Key == SuppressedKey)) {
      if (navigation) navigation->StopKeyTipsWaiting(false);
      AltPending = false;
      return DispatchShortCut(manager, Key, shift, KeyData);
    }
    HideHint(manager);
    AltPending = true;
    if (navigation && navigation->RootOffersKeyTips(root)) navigation->StartKeyTipsWaiting(root);
    return false;
  }
  // F10 is accepted on its release without regard to AltPending, provided no modifier is down and
  // the manager uses F10.
  if ((Key == VK_MENU && (AltPending || FromItemWindow)) || f10Alone) {
    AltPending = false;
    if (navigation) {
      navigation->EnterNavigation(root);
      if (navigation->RootOffersKeyTips(root)) navigation->StopKeyTipsWaiting(true);
    }
    return true;
  }
  if (navigation) navigation->StopKeyTipsWaiting(false);
  return false;
}

}  // namespace

LRESULT KeyboardHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  bool taken = false;
  // HC_NOREMOVE marks a message that was only peeked at and stays in the queue. Acting on it would
  // handle the key twice.
  if (Code != HC_NOREMOVE) {
    if (KeysLocked) {
      taken = true;
    } else if (WParam != VK_PROCESSKEY && Code >= 0) {
      // VK_PROCESSKEY, kept out by the condition above, marks a key that an input method is
      // working on.
      try {
        const WORD key = static_cast<WORD>(WParam);
        taken = HandleGeneralKey(key, LParam);
        // The menu path is skipped while a window of the thread holds the mouse capture, for
        // instance during a drag.
        if (!taken && !GetCapture()) taken = HandleMenuKey(key, LParam);
      } catch (...) {
        taken = false;
        if (Application) Application->HandleException(nullptr);
      }
    }
  }
  if (DirectKeyQuery) return taken ? 1 : 0;
  // The other hooks see the key even if it was taken. The nonzero result then keeps it from the
  // target window.
  const LRESULT next = CallNextHookEx(gKeyboardHook, Code, WParam, LParam);
  return taken ? 1 : next;
}

bool BarMenuKeyTaken(WORD Key, LPARAM KeyData, bool AFromItemWindow) { return HandleMenuKey(Key, KeyData, AFromItemWindow); }

// More than a question: the key is handled just as in the hook, and true means that it has been
// used.
bool BarLibraryTakesKey(WORD Key, LPARAM KeyData) {
  TFlagScope query(DirectKeyQuery);
  return KeyboardHookProc(HC_ACTION, Key, KeyData) != 0;
}

// ---- mouse --------------------------------------------------------------------------------------------

namespace {

// Double clicks count as presses because Windows sends them in place of the second press.
bool IsMouseDown(UINT Message) {
  switch (Message) {
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDBLCLK:
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK: return true;
    default: return false;
  }
}

// Right and middle button messages: presses, double clicks and releases.
bool IsRightOrMiddleButton(UINT Message) {
  switch (Message) {
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: case WM_MBUTTONDOWN: case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: case WM_NCRBUTTONDOWN: case WM_NCRBUTTONUP: case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN: case WM_NCMBUTTONUP: case WM_NCMBUTTONDBLCLK: return true;
    default: return false;
  }
}

TCustomdxBarControl* BarWindowOf(HWND Window) { return dynamic_cast<TCustomdxBarControl*>(FindControl(Window)); }

// Whether the window belongs to the chain of the active bar window; AByOwner when it was found as
// the owner window of a member.
bool InsideActiveChain(TCustomdxBarControl* AActive, HWND Window, bool& AByOwner) {
  AByOwner = false;
  // A disabled bar window, as under a modal dialog, makes any click count as inside, so that the
  // click does not close it. This does not hold while its manager is customizing.
  TdxBarManager* manager = AActive->BarManager();
  if (AActive->HandleAllocated() && !IsWindowEnabled(AActive->Handle()) && manager && !manager->InCustomizing())
    return true;
  // Walks from the active bar to its parents. At each level the bar's own window, the windows of
  // its selected control and its owner window are tried.
  for (TCustomdxBarControl* bar = AActive; bar && !bar->IsDestroying();) {
    if (bar->HandleAllocated() && Window && (Window == bar->Handle() || IsChild(bar->Handle(), Window))) return true;
    if (TdxBarItemControl* selected = bar->SelectedControl(); selected && selected->OwnsWindow(Window)) return true;
    if (bar->IsOwnerWindow(Window)) {
      AByOwner = true;
      return true;
    }
    TCustomdxBarControl* parent = bar->ParentBar();
    // The chain of an internal bar stops short of a parent that is not internal, so a click on
    // that parent counts as outside.
    if (!parent || (bar->IsInternal() && !parent->IsInternal())) break;
    bar = parent;
  }
  return false;
}

TdxBarItemControl* ItemControlOfMessage(HWND Window, POINT Point) {
  if (TCustomdxBarControl* bar = BarWindowOf(Window)) return bar->SelectedControl();
  TCustomdxBarControl* active = ActiveBarWindow;
  // Under mouse capture the message's window need not be the one below the cursor, so from here
  // the screen position decides.
  if (!GetCapture() || !IsLive(active)) return nullptr;
  TdxBarItemControl* selected = active->SelectedControl();
  if (!selected) return nullptr;
  if (active->ContainsScreenPoint(TPoint(Point.x, Point.y))) return selected;
  // A combo that is dropped down still counts when the point lies outside the bar.
  return dynamic_cast<TCustomdxBarComboControl*>(selected) && selected->IsDroppedDown() ? selected : nullptr;
}

// Closes the open bars level by level for a click outside them; true when the message is taken.
bool HandleOutsideClick(UINT Message, MOUSEHOOKSTRUCT& Data) {
  if (MouseHookBusy || !IsLive(ActiveBarWindow)) return false;
  TFlagScope busy(MouseHookBusy);
  TdxBarDesignController* design = BarDesignController();
  // Each pass closes one active bar and then tests whichever bar has become active. The loop ends
  // when none is left, the click proves to be inside, or a close has no effect.
  while (IsLive(ActiveBarWindow)) {
    TCustomdxBarControl* active = ActiveBarWindow;
    bool byOwner = false;
    const bool inside = InsideActiveChain(active, Data.hwnd, byOwner);
    // A right or middle click outside the open bars is swallowed whole and leaves them open: its
    // press as well as its release (a press that closed them would let the release through).
    if (IsRightOrMiddleButton(Message) && !inside && !ItemControlOfMessage(Data.hwnd, Data.pt)) return true;
    if ((design && design->IsDragging()) || !IsMouseDown(Message)) return false;
    if (inside) {
      // The owner window still gets the click itself; the bar is merely told of it.
      if (byOwner) active->NotifyHookedMouseDown(Data.hwnd, Message, &Data);
      return false;
    }
    TcxObjectLinkScope alive(active);
    active->CloseUp();
    // If closing the bar hid the window that was clicked, the click has lost its target and is
    // dropped.
    if (Data.hwnd && !IsWindowVisible(Data.hwnd)) return true;
    // A window that does not close would hold the loop for good.
    if (alive.Alive() && ActiveBarWindow == active) return false;
  }
  return false;
}

void HandleQuickCustomizationClick(UINT Message, const MOUSEHOOKSTRUCT& Data) {
  TdxBarDesignController* design = BarDesignController();
  auto* popup = design ? dynamic_cast<TCustomdxBarControl*>(design->QuickCustomizationPopup()) : nullptr;
  // A popup that is itself the active bar is left to HandleOutsideClick, which has run before.
  if (!popup || popup == ActiveBarWindow || popup == design->QuickCustomizedBar() || !IsMouseDown(Message)) return;
  if (popup->HandleAllocated() && (Data.hwnd == popup->Handle() || IsChild(popup->Handle(), Data.hwnd))) return;
  // The add-or-remove list is a menu opened from the popup: a press in it is a press inside.
  if (auto* bar = dynamic_cast<TCustomdxBarControl*>(VclControlOfChildWindow(Data.hwnd)); bar && popup->IsAncestorOf(bar))
    return;
  if (TCustomdxBarControl* parent = popup->ParentBar(); parent && parent->HandleAllocated()) {
    // The mark is in the parent's client coordinates and the hook reports screen coordinates, so
    // both corners are mapped. Right and bottom are exclusive: a mark from 90 to 100 contains x =
    // 99 but not 100.
    TRect mark = parent->MarkRect();
    POINT corners[2] = {{mark.Left, mark.Top}, {mark.Right, mark.Bottom}};
    MapWindowPoints(parent->Handle(), nullptr, corners, 2);
    const bool overMark = Data.pt.x >= corners[0].x && Data.pt.x < corners[1].x && Data.pt.y >= corners[0].y &&
                          Data.pt.y < corners[1].y;
    // A press on the mark leaves the popup open for the parent bar to deal with, except a right
    // press, which closes it.
    if (overMark && Message != WM_RBUTTONDOWN && Message != WM_NCRBUTTONDOWN) return;
  }
  design->CloseQuickCustomizationPopup();
}

// A move over an embedded window of a bar (an edit) is a move over the bar, for hot tracking.
void ForwardMoveOverEmbeddedWindow(const MOUSEHOOKSTRUCT& Data) {
  // Only parents are tested, since a bar directly under the mouse gets the move itself. The
  // nearest enclosing bar receives the point in its own client coordinates.
  for (HWND h = Data.hwnd; h && IsChildWindowStyle(h); h = GetParent(h)) {
    TCustomdxBarControl* bar = BarWindowOf(GetParent(h));
    if (!bar || !bar->HandleAllocated()) continue;
    POINT p = Data.pt;
    ScreenToClient(bar->Handle(), &p);
    SendMessage(bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    return;
  }
}

// The hook's WPARAM carries the message number, so the button and modifier flags have to be
// rebuilt from the key state.
WPARAM CurrentKeyFlags() {
  WPARAM flags = 0;
  if (KeyIsDown(VK_LBUTTON)) flags |= MK_LBUTTON;
  if (KeyIsDown(VK_RBUTTON)) flags |= MK_RBUTTON;
  if (KeyIsDown(VK_MBUTTON)) flags |= MK_MBUTTON;
  if (KeyIsDown(VK_SHIFT)) flags |= MK_SHIFT;
  if (KeyIsDown(VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

// While customizing, clicks on the owner of the customizing manager go to its first shown floating
// toolbar as non-client messages. The target window; nil when the message stays.
HWND CustomizingRedirection(UINT& Message, MOUSEHOOKSTRUCT& Data) {
  TdxBarManager* manager = BarManagers ? BarManagers->FirstCustomizing() : nullptr;
  TForm* dialog = manager ? manager->CustomizingForm() : nullptr;
  TWinControl* owner = OwnerWindowOf(manager);
  if (!dialog || !dialog->HandleAllocated() || !IsWindowVisible(dialog->Handle()) || !owner) return nullptr;
  const HWND ownerWindow = owner->Handle();
  const HWND under = WindowFromPoint(Data.pt);
  if (!IsChildWindowStyle(ownerWindow) || !(under == ownerWindow || IsChild(ownerWindow, under))) return nullptr;
  if (Message < WM_MOUSEMOVE || Message > WM_MBUTTONDBLCLK) return nullptr;
  // Client and non-client mouse messages run in parallel, 352 apart: WM_LBUTTONDOWN, 0x201,
  // becomes WM_NCLBUTTONDOWN, 0xA1. The range check above keeps the subtraction within those
  // messages.
  Message -= 352;
  Data.hwnd = ownerWindow;
  Data.wHitTestCode = static_cast<UINT>(HTERROR);
  const HWND activeWindow = GetActiveWindow();
  if (!(activeWindow == dialog->Handle() || activeWindow == ownerWindow || IsChild(activeWindow, ownerWindow)))
    return nullptr;
  for (int i = 0; i < manager->Bars()->Count(); ++i) {
    TdxBarControl* window = manager->Bars()->Items(i)->Control();
    // Skips docked bars and those without a visible window; the first one left is the target.
    if (manager->Bars()->Items(i)->DockingStyle() != dsNone || !window || !window->HandleAllocated() ||
        !IsWindowVisible(window->Handle()))
      continue;
    const HWND target = window->Handle();
    // Non-client messages carry screen coordinates, so the point is packed unconverted. The
    // toolbar's own hit test then replaces the provisional HTERROR.
    const LPARAM point = MAKELPARAM(Data.pt.x, Data.pt.y);
    Data.wHitTestCode = static_cast<UINT>(SendMessage(target, WM_NCHITTEST, 0, point));
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(Data.wHitTestCode, Message));
    return target;
  }
  return nullptr;
}

bool HandleMouse(UINT Message, MOUSEHOOKSTRUCT& Data) {
  TdxBarNavigationController* navigation = Navigation();
  if (IsMouseDown(Message) && navigation) navigation->LeaveNavigation();
  // The wheel is swallowed while a bar is open, so that what lies beneath does not scroll. A
  // focused editor in the bar and a bar that passes keyboard input are exempt.
  if (Message == WM_MOUSEWHEEL && IsLive(ActiveBarWindow) && !EditorOpenIn(ActiveBarWindow->SelectedControl()) &&
      !ActiveBarWindow->PassesKeyboardInput())
    return true;
  // A window that holds the capture gets its messages untouched, apart from the right button's
  // release, which HandleOutsideClick may have to swallow.
  if (GetCapture() == Data.hwnd && Message != WM_RBUTTONUP) return false;
  UINT message = Message;
  const HWND target = CustomizingRedirection(message, Data);
  // This and the later steps use the possibly rewritten message, while the checks above saw the
  // one that arrived.
  if (HandleOutsideClick(message, Data)) return true;
  HandleQuickCustomizationClick(message, Data);
  if (IsMouseDown(message) && navigation && (navigation->IsNavigating() || navigation->KeyTipsWaitingOrShown()))
    navigation->EndKeyboardMode();
  if (message == WM_MOUSEMOVE) ForwardMoveOverEmbeddedWindow(Data);
  if (!target) return false;
  SendMessage(target, message, CurrentKeyFlags(), MAKELPARAM(Data.pt.x, Data.pt.y));
  // Redirected clicks bring the application to the front; mere moves must not.
  if (message != WM_NCMOUSEMOVE && Application) SetForegroundWindow(Application->Handle());
  return true;
}

}  // namespace

LRESULT MouseHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  bool consumed = false;
  // Messages that were only peeked at, HC_NOREMOVE, are passed along unhandled.
  if (Code == HC_ACTION && LParam) {
    try {
      consumed = HandleMouse(static_cast<UINT>(WParam), *reinterpret_cast<MOUSEHOOKSTRUCT*>(LParam));
    } catch (...) {
      // Nothing unwinds through the window system's hook dispatch: the user sees the error box.
      const LRESULT next = CallNextHookEx(gMouseHook, Code, WParam, LParam);
      if (Application) Application->HandleException(nullptr);
      return next;
    }
  }
  // The rest of the chain runs even for a consumed message; only the result changes, and 1 keeps
  // the message from its window.
  const LRESULT next = CallNextHookEx(gMouseHook, Code, WParam, LParam);
  return consumed ? 1 : next;
}

// ---- window messages ----------------------------------------------------------------------------------

namespace {

bool IsForwardedToNestedManagers(UINT Message) {
  switch (Message) {
    case WM_ACTIVATE: case WM_SYSCOLORCHANGE: case WM_SETTINGCHANGE: case WM_ACTIVATEAPP: case WM_CHILDACTIVATE:
    case WM_WINDOWPOSCHANGING: case WM_WINDOWPOSCHANGED: case WM_SYSCOMMAND: case WM_MDIACTIVATE: return true;
    default: return false;
  }
}

// Gives the nearest window that belongs to a form, the given one included. If no child on the way
// does, the result is the first window that is not a child.
HWND FormWindowOf(HWND Window) {
  HWND h = Window;
  while (h && IsChildWindowStyle(h)) {
    if (dynamic_cast<TCustomForm*>(FindControl(h))) return h;
    h = GetParent(h);
  }
  return h;
}

void RouteMessage(const CWPSTRUCT& Message) {
  // Activation passing between a window and its direct parent or owner in the same process is not
  // routed. A form and a dialog it owns can thus trade activation without the managers being told.
  if (Message.message == WM_ACTIVATE) {
    const HWND other = reinterpret_cast<HWND>(Message.lParam);
    if (other && !IsOtherProcessWindow(other) && (GetParent(Message.hwnd) == other || GetParent(other) == Message.hwnd))
      return;
  }
  HWND target = Message.hwnd;
  // Help asked for while a bar is open goes to the form of that bar's manager, unless the manager
  // already lies within the form that got the message.
  if (Message.message == WM_HELP && IsLive(ActiveBarWindow))
    if (TdxBarManager* active = ActiveBarWindow->BarManager()) {
      const HWND form = FormWindowOf(Message.hwnd);
      if (!ManagerLiesWithin(active, form))
        if (TCustomForm* activeForm = FormOfManager(active, bfkTopLevel); activeForm && activeForm->HandleAllocated())
          target = activeForm->Handle();
    }
  TdxBarManager* manager = nullptr;
  {
    TFlagScope busy(ManagerLookupBusy);
    manager = GetBarManagerByWindow(target);
    // An activated window without a manager of its own falls back on that of its visible parent.
    if (!manager && Message.message == WM_ACTIVATE)
      if (HWND parent = GetParent(target); parent && IsWindowVisible(parent)) manager = GetBarManagerByWindow(parent);
  }
  TcxObjectLinkScope alive(manager);
  if (manager) manager->HandleRoutedMessage(target, Message.message, Message.wParam, Message.lParam);
  if (!IsForwardedToNestedManagers(Message.message) || !BarManagers) return;
  // Collected before any is called, because a handler may change the list; IsListed then drops
  // those that have gone meanwhile.
  std::vector<TdxBarManager*> others;
  for (int i = 0; i < BarManagers->Count(); ++i) {
    TdxBarManager* other = BarManagers->Managers(i);
    // Once the first manager is dead its address may have been reused, so the comparison with it
    // counts only while it lives.
    if ((!alive.Alive() || other != manager) && other->Owner() && GetBarManagerByWindow(target) != other &&
        ManagerLiesWithin(other, target) && FormOfManager(other, bfkTopLevel))
      others.push_back(other);
  }
  for (TdxBarManager* other : others)
    if (IsListed(other)) other->HandleRoutedMessage(target, Message.message, Message.wParam, Message.lParam);
}

bool HasMDIClientParent(HWND Window) {
  const HWND parent = GetParent(Window);
  if (!parent) return false;
  char name[32] = {};
  GetClassName(parent, name, sizeof(name));
  // Window class names ignore case, so the name is lowered before comparing. If GetClassName
  // fails, the zeroed buffer gives an empty name and the answer is false.
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "mdiclient";
}

void AfterMessage(const CWPSTRUCT& Message) {
  if (Message.message != WM_DESTROY && Message.message != WM_CHILDACTIVATE && Message.message != WM_MDIACTIVATE) return;
  // Only children of an MDI client window pass, so other windows being destroyed do not refresh
  // the main form's manager.
  if (!HasMDIClientParent(Message.hwnd)) return;
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!main || !main->HandleAllocated()) return;
  if (TdxBarManager* manager = GetBarManagerByWindow(main->Handle()); manager && !manager->IsDestroying())
    manager->RefreshMDIState();
}

// An MDI parent's Customize dialog is shown and hidden with it, as a customizing manager's is with
// its owner.
void MDIParentMoved(const CWPSTRUCT& Message) {
  if (Message.message != WM_WINDOWPOSCHANGED || !CurrentCustomizationForm) return;
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!main || main->FormStyle() != fsMDIForm || !main->HandleAllocated() || Message.hwnd != main->Handle()) return;
  if (AnyPopupMenuShowing() || !CurrentCustomizationForm->HandleAllocated()) return;
  // This message comes through the hook as well, but its window is the dialog and not the main
  // form, so it is not forwarded again.
  SendMessage(CurrentCustomizationForm->Handle(), WM_WINDOWPOSCHANGED, Message.wParam, Message.lParam);
}

}  // namespace

LRESULT MessageHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  // A copy: a handler may send further messages that reuse the window system's record.
  const CWPSTRUCT message = LParam ? *reinterpret_cast<const CWPSTRUCT*>(LParam) : CWPSTRUCT{};
  if (Code == HC_ACTION && LParam) {
    try {
      // When a window is deactivated, lParam holds the window being activated.
      if (message.message == WM_ACTIVATE && LOWORD(message.wParam) == WA_INACTIVE &&
          IsOtherProcessWindow(reinterpret_cast<HWND>(message.lParam)))
        AppDeactivating = true;
      if (message.message == WM_ACTIVATEAPP) {
        AppDeactivating = false;
        AppActive = message.wParam != 0;
        if (TdxBarDesignController* design = BarDesignController()) design->ReselectLastSelected();
      }
      // Skips routing only. The activation flags above are kept up to date even for messages sent
      // during a lookup.
      if (!ManagerLookupBusy) {
        RouteMessage(message);
        MDIParentMoved(message);
      }
    } catch (...) {
      if (Application) Application->HandleException(nullptr);
    }
  }
  // The chain gets the original parameters and not the copy, and it runs between routing and the
  // MDI refresh.
  const LRESULT next = CallNextHookEx(gMessageHook, Code, WParam, LParam);
  if (Code == HC_ACTION && LParam) {
    // A separate try block, so that an exception in routing does not keep the MDI refresh from
    // running.
    try {
      AfterMessage(message);
    } catch (...) {
      if (Application) Application->HandleException(nullptr);
    }
  }
  return next;
}
