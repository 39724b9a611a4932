/*
 * Moves a keyboard selection over the accessibility helpers of the bars and runs the key tips that
 * can be typed instead. A key is first asked about through ClaimsKey and then acted on in
 * ProcessKey, which tries a pending key tip wait, then shown key tips, then the selection. The
 * selection comes from the active bar window when there is one and from the controller's own
 * fields otherwise, so callers go through CurrentSelection. Key tips pass from StartKeyTipsWaiting
 * over the timer to ShowKeyTips, and a set FWaitingRoot or FKeyTipContainer is what marks each
 * state. The controller keeps plain pointers to helpers, so ForgetObject has to run when one goes
 * away.
 */
#include "ui/bars/BarNavigation.h"

#include <algorithm>

#include "platform/classes/SysUtils.h"
#include "platform/win/Focus.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Keys.h"
#include "ui/bars/BarAccessibility.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarHintTiming.h"
#include "ui/bars/BarHooks.h"
#include "ui/bars/BarItemControl.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarUnit.h"
#include "ui/controls/ControlServices.h"
#include "ui/controls/Timer.h"
#include "ui/foundation/core/Core.h"
#include "ui/foundation/core/ScopeGuards.h"

using namespace win;

namespace {

constexpr unsigned kKeyTipsDelay = 500;

// Answers nil for a helper whose owner object is no longer live, so callers test the result before
// using it.
TdxBarManager* ManagerOf(IdxBarAccessibilityHelper* Helper) {
  TdxBarAccessibilityHelper* helper = BarHelperOf(Helper);
  return helper && helper->IsOwnerObjectLive() ? helper->OwningBarManager() : nullptr;
}

bool SameHelper(IdxBarAccessibilityHelper* A, IdxBarAccessibilityHelper* B) { return BarHelperOf(A) == BarHelperOf(B); }

bool StartsWith(const String& S, const String& Prefix) { return S.compare(0, Prefix.size(), Prefix) == 0; }

// Pads with leading zeros: 3 in width 2 gives "03". The max keeps a number longer than Width from
// turning into a huge unsigned count.
String DigitsOf(int Value, int Width) {
  String s = std::to_string(Value);
  return String(static_cast<std::size_t>(std::max(0, Width - static_cast<int>(s.size()))), '0') + s;
}

}  // namespace

// ---- key tip lists -------------------------------------------------------------------------------

int MakeKeyTipsUnique(TdxBarKeyTipDataList& List) {
  const std::size_t n = List.size();
  int passes = 0;
  // Suffixing can create a new collision, so only a pass without changes ends the loop. "A", "A",
  // "A1" becomes "A1", "A2", "A1" at the first entry and "A11", "A2", "A12" at the third; the
  // second pass changes nothing and the answer is 2.
  for (bool changed = true; changed;) {
    changed = false;
    ++passes;
    for (std::size_t i = 0; i < n; ++i) {
      const String tip = List[i]->KeyTipInfo.KeyTip;
      std::vector<std::size_t> group;
      bool startsAnother = false;
      for (std::size_t j = 0; j < n; ++j) {
        const String& other = List[j]->KeyTipInfo.KeyTip;
        if (other == tip)
          group.push_back(j);
        else if (StartsWith(other, tip))
          startsAnother = true;
      }
      // Equal tips are numbered in list order, all at one width, so that no number starts another:
      // ten tips "A" become "A01" to "A10", where "A1" would be a prefix of "A10". This case comes
      // before the prefix case because the numbers already separate the group from longer tips or
      // leave the rest to the next pass.
      if (group.size() >= 2) {
        const int width = static_cast<int>(std::to_string(group.size()).size());
        for (std::size_t k = 0; k < group.size(); ++k)
          List[group[k]]->KeyTipInfo.KeyTip += DigitsOf(static_cast<int>(k + 1), width);
        changed = true;
      } else if (startsAnother) {
        // Of "F" and "FA" the shorter becomes "F1"; otherwise typing F would run it before FA
        // could be completed.
        List[i]->KeyTipInfo.KeyTip += "1";
        changed = true;
      }
    }
  }
  return passes;
}

void KeyTipDataOf(IdxBarAccessibilityHelper* Container, TdxBarKeyTipDataList& List) {
  if (TdxBarAccessibilityHelper* helper = BarHelperOf(Container)) helper->CollectKeyTipData(List);
  MakeKeyTipsUnique(List);
}

// ---- the controller ------------------------------------------------------------------------------

TdxBarNavigationController::~TdxBarNavigationController() {
  // The timer's callback holds this controller, so the timer goes first.
  FreeWaitingTimer();
  FWaitingRoot = nullptr;
  // The hosts' windows go with their containers; the list only lets go of its records.
  FKeyTipList.clear();
}

TCustomdxBarControl* TdxBarNavigationController::ActiveNavigationBar() const {
  TCustomdxBarControl* active = ActiveBarWindow;
  if (!active) {
    // The quick-customization popup counts only while no bar window is active. An active bar that
    // is disabled or customizing answers nil below and does not fall back to it.
    TdxBarDesignController* design = BarDesignController();
    return design ? dynamic_cast<TCustomdxBarControl*>(design->QuickCustomizationPopup()) : nullptr;
  }
  if (!active->HandleAllocated() || !IsWindowEnabled(active->Handle())) return nullptr;
  if (active->InCustomizingMode()) return nullptr;
  return active;
}

IdxBarAccessibilityHelper* TdxBarNavigationController::CurrentSelection() const {
  // An active bar without a selected control falls through to the controller's own selection,
  // whereas CurrentSelectionParent answers the bar's helper whenever there is a bar.
  if (TCustomdxBarControl* bar = ActiveNavigationBar())
    if (TdxBarItemControl* control = bar->SelectedControl()) return control->AccessibilityHelperOf();
  return FSelectedObject;
}

IdxBarAccessibilityHelper* TdxBarNavigationController::CurrentSelectionParent() const {
  if (TCustomdxBarControl* bar = ActiveNavigationBar()) return BarAccessibilityHelperOf(bar->AccessibilityHelper());
  return FSelectedParent;
}

bool TdxBarNavigationController::DrivesBarControl(const TCustomdxBarControl* BarControl) const {
  return FInNavigation && BarControl && BarControl == ActiveNavigationBar();
}

void TdxBarNavigationController::ChangeSelection(bool SetFocus, IdxBarAccessibilityHelper* New,
                                                 IdxBarAccessibilityHelper* Old) {
  // Old is settled before the comparison, so choosing what is already selected does nothing even
  // when the caller passes no Old.
  if (!Old) Old = CurrentSelection();
  if (!New || New == Old) return;
  // Both helpers are held because unselecting one and selecting the other run their code while
  // this method still needs them.
  THelperHold holdNew(New), holdOld(Old);
  TdxBarManager* manager = ManagerOf(New);
  // The lock is taken only when both helpers belong to the same live manager. Every way out below
  // has to release it once, the exception path included.
  const bool lock = manager && Old && manager == ManagerOf(Old);
  if (lock) manager->LockChangingFocusedItem();
  try {
    if (Old) Old->UnselectObject(New);
    New->SelectObject(SetFocus);
  } catch (...) {
    if (lock) manager->UnlockChangingFocusedItem();
    throw;
  }
  if (lock) manager->UnlockChangingFocusedItem();
}

void TdxBarNavigationController::DropSelection() {
  if (IdxBarAccessibilityHelper* selected = FSelectedObject) {
    THelperHold hold(selected);
    selected->UnselectObject(nullptr);
  }
}

void TdxBarNavigationController::ForgetObject(IdxBarAccessibilityHelper* Object) {
  if (!Object) return;
  if (SameHelper(Object, FSelectedObject)) FSelectedObject = nullptr;
  // A selection does not outlive its parent, so losing the parent clears both fields.
  if (SameHelper(Object, FSelectedParent)) FSelectedObject = FSelectedParent = nullptr;
  // A root gone during the wait would be read when the timer fires.
  if (SameHelper(Object, FWaitingRoot)) {
    FreeWaitingTimer();
    FWaitingRoot = nullptr;
  }
  if (SameHelper(Object, FKeyTipContainer)) {
    // Hiding the tips asks the container for its host, so Object must still answer calls here. The
    // whole list goes with it, which leaves nothing to sort out below.
    ShowKeyTips(nullptr, {});
    return;
  }
  // A tip's action is bound to its helper: the tips of a helper that is gone go too.
  TdxBarAccessibilityHelper* gone = BarHelperOf(Object);
  // Moves the lost helper's tips to the end and keeps the others in order. A plain remove would
  // leave moved-from pointers in the tail, and the window handles there are still needed for
  // hiding.
  const auto first = std::stable_partition(FKeyTipList.begin(), FKeyTipList.end(),
                                           [gone](const auto& Data) { return Data->Helper != gone; });
  if (first == FKeyTipList.end()) return;
  IKeyTipWindowHost* host = nullptr;
  bool hidden = false;
  if (FKeyTipContainer && FKeyTipContainer->KeyTipsAvailable(host) && host)
    for (auto it = first; it != FKeyTipList.end(); ++it)
      if ((*it)->KeyTipWindow) {
        host->HideKeyTip((*it)->KeyTipWindow);
        hidden = true;
      }
  FKeyTipList.erase(first, FKeyTipList.end());
  // A hidden window implies that the host was found, so the pointer is set here.
  if (hidden) host->CommitKeyTips();
}

bool TdxBarNavigationController::IsMovementKey(WORD Key) {
  // The four arrow codes are consecutive: left, up, right, down.
  if (Key >= VK_LEFT && Key <= VK_DOWN) return true;
  // The high bit of GetKeyState means the key is down, so Ctrl+Tab is left to others.
  return Key == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) == 0;
}

bool TdxBarNavigationController::WantsKeyForNavigation(WORD Key) {
  bool wants = false;
  if (IsMovementKey(Key)) {
    wants = true;
  } else {
    TdxBarDesignController* design = BarDesignController();
    // Alt and F10 enter navigation only while neither a bar window nor the quick-customization
    // popup is up; F10 also needs a manager that uses it for the menu.
    if (!ActiveBarWindow && !(design && design->QuickCustomizationPopup())) {
      if (Key == VK_MENU) {
        wants = true;
      } else if (Key == VK_F10) {
        TdxBarManager* manager = ManagerOf(CurrentSelectionParent());
        wants = manager && manager->UseF10ForMenu();
      }
    }
  }
  // The selected object is asked about its own keys first; the parent is asked only when nothing
  // is selected.
  if (IdxBarAccessibilityHelper* selected = CurrentSelection()) return wants || selected->WantsNavigationKey(Key);
  if (IdxBarAccessibilityHelper* parent = CurrentSelectionParent()) return wants || parent->WantsNavigationKey(Key);
  return wants;
}

// A wanted key is claimed only if the selection's parent allows navigation among its children.
// Failing that, the key can still be claimed as a key tip key, and asking changes no key tip
// state.
bool TdxBarNavigationController::ClaimsKey(WORD Key, TShiftState Shift) {
  if (WantsKeyForNavigation(Key))
    if (IdxBarAccessibilityHelper* parent = CurrentSelectionParent(); parent && parent->AllowsChildNavigation(Key))
      return true;
  if (!KeyTipsWaitingOrShown()) return false;
  TNotifyEvent handler;
  bool partial = false;
  return FindKeyTip(Key, Shift, handler, partial);
}

void TdxBarNavigationController::ProcessKey(WORD Key, TShiftState Shift, IdxBarAccessibilityHelper* Selected,
                                            IdxBarAccessibilityHelper* SelectedParent) {
  // Lets FindKeyTip beep for a wrong key here but stay silent when ClaimsKey merely asks.
  TcxFlagScope handling(FHandlingKey, true);
  TNotifyEvent handler;
  bool partial = false;
  if (IsWaiting()) {
    // Any key during the wait cancels the pending Alt, so if the key is not a key tip key the
    // timer later ends the wait without showing tips.
    AltPending = false;
    if (FindKeyTip(Key, Shift, handler, partial)) {
      if (partial) ApplyKeyTipKey(Key, Shift);
      // After a partial match the wait is already over and the narrowed tips are shown, so this
      // leaves them alone; after an unmatched key it ends the wait.
      StopKeyTipsWaiting(false);
      return;
    }
  }
  // A character typed without Alt stays in key tip mode even when it matches nothing. An arrow or
  // Tab gives no usable character, so the tips stop and the key goes on to move the selection.
  if (InKeyTipMode() && Key != VK_ESCAPE) {
    if (FindKeyTip(Key, Shift, handler, partial)) {
      if (partial) ApplyKeyTipKey(Key, Shift);
      return;
    }
    StopKeyTips();
  }
  if (!Selected) Selected = CurrentSelection();
  if (!SelectedParent) SelectedParent = CurrentSelectionParent();
  if (Key == VK_ESCAPE && InKeyTipMode()) {
    EscapeKeyTips(FKeyTipContainer);
    return;
  }
  IdxBarAccessibilityHelper* acting = Selected ? Selected : SelectedParent;
  if (!acting) return;
  THelperHold holdActing(acting), holdSelected(Selected), holdParent(SelectedParent);
  if (Key == VK_MENU || Key == VK_ESCAPE || Key == VK_F10) {
    // Escape is offered to the object before it leaves the selection; Alt and F10 leave at once.
    if (Key == VK_ESCAPE && acting->ProcessNavigationKey(Key)) return;
    acting->UnselectObject(nullptr);
    return;
  }
  if (acting->ProcessNavigationKey(Key)) return;
  IdxBarAccessibilityHelper* target = nullptr;
  // With only a parent known, the key selects its first selectable object whatever its direction.
  if (!Selected) {
    if (TdxBarAccessibilityHelper* parent = BarHelperOf(SelectedParent))
      target = BarInterfaceOf(parent->FirstSelectableObject());
  } else if (Key == VK_TAB) {
    Selected->NextInTabOrder(Shift, target);
  } else {
    // A key that is neither an arrow nor Tab moves right, or left with Shift.
    int direction = Shift.Contains(ssShift) ? dxNavLeft : dxNavRight;
    switch (Key) {
      case VK_LEFT: direction = dxNavLeft; break;
      case VK_UP: direction = dxNavUp; break;
      case VK_RIGHT: direction = dxNavRight; break;
      case VK_DOWN: direction = dxNavDown; break;
      default: break;
    }
    Selected->NeighbourInDirection(direction, target);
  }
  // Only Tab asks for the focus to move too. A target still nil leaves the selection as it is.
  ChangeSelection(Key == VK_TAB, target, Selected);
}

void TdxBarNavigationController::EndKeyboardMode() {
  AltPending = false;
  FInNavigation = false;
  // The manager is found through the selection, so the hint has to go before the selection is
  // dropped.
  if (TdxBarManager* manager = ManagerOf(CurrentSelection())) HideHint(manager);
  DropSelection();
  // DropSelection covers only the controller's own field; an active bar may still have a selected
  // control.
  if (IdxBarAccessibilityHelper* current = CurrentSelection()) {
    THelperHold hold(current);
    current->UnselectObject(nullptr);
  }
  StopKeyTips();
}

void TdxBarNavigationController::EnterNavigation(IdxBarAccessibilityHelper* Root) {
  // The keyboard hook may find a manager without a main menu, or a root of another kind: only
  // toolbar windows name a default object, and nothing is entered without one.
  if (!Root) return;
  IdxBarAccessibilityHelper* object = nullptr;
  try {
    Root->DefaultSelectable(object);
  } catch (const EdxException&) {
    object = nullptr;
  }
  if (!object) return;
  // Set before the selection changes, so DrivesBarControl already answers for the bar while its
  // object is being selected.
  FInNavigation = true;
  ChangeSelection(false, object);
}

// ---- key tips ------------------------------------------------------------------------------------

bool TdxBarNavigationController::RootOffersKeyTips(IdxBarAccessibilityHelper* Root) {
  IKeyTipWindowHost* host = nullptr;
  return Root && Root->KeyTipsAvailable(host) && host;
}

void TdxBarNavigationController::FreeWaitingTimer() {
  TcxTimer* timer = FWaitingTimer;
  // The field is cleared before the delete, so nothing reached from it finds the old timer.
  FWaitingTimer = nullptr;
  delete timer;
}

void TdxBarNavigationController::StartKeyTipsWaiting(IdxBarAccessibilityHelper* Root) {
  if (!Root) throw EdxException("Key tips cannot wait for no root");
  if (IsWaiting() && !SameHelper(Root, FWaitingRoot)) throw EdxException("Key tips already wait for another root");
  // Repeating the call for the same root does not restart the delay.
  if (IsWaiting() || InKeyTipMode()) return;
  FWaitingRoot = Root;
  FWaitingTimer = new TcxTimer(nullptr);
  FWaitingTimer->SetInterval(kKeyTipsDelay);
  FWaitingTimer->SetOnTimer([this](TObject* Sender) { WaitingTimerTick(Sender); });
}

void TdxBarNavigationController::WaitingTimerTick(TObject*) {
  if (AltPending) {
    StopKeyTipsWaiting(true);
    return;
  }
  // Alt went with another key: the wait is over without key tips, and the next Alt waits afresh.
  FreeWaitingTimer();
  FWaitingRoot = nullptr;
}

void TdxBarNavigationController::StopKeyTipsWaiting(bool ShowNow) {
  AltPending = false;
  if (!IsWaiting()) return;
  // The root is kept aside and the wait cleared first, so waiting and key tip mode never hold
  // together.
  IdxBarAccessibilityHelper* root = FWaitingRoot;
  FreeWaitingTimer();
  FWaitingRoot = nullptr;
  if (ShowNow) ShowKeyTips(root, {});
}

void TdxBarNavigationController::HideAndFreeKeyTips() {
  IKeyTipWindowHost* host = nullptr;
  bool hidden = false;
  if (FKeyTipContainer && FKeyTipContainer->KeyTipsAvailable(host) && host)
    for (const auto& data : FKeyTipList)
      if (data->KeyTipWindow) {
        host->HideKeyTip(data->KeyTipWindow);
        data->KeyTipWindow = nullptr;
        hidden = true;
      }
  FKeyTipList.clear();
  // A host that shows its windows in rounds learns that this round only hid them.
  if (hidden) host->CommitKeyTips();
}

void TdxBarNavigationController::RefreshKeyTipWindows() {
  IKeyTipWindowHost* host = nullptr;
  if (!FKeyTipContainer || !FKeyTipContainer->KeyTipsAvailable(host) || !host) return;
  for (const auto& data : FKeyTipList) {
    const TdxBarKeyTipInfo& info = data->KeyTipInfo;
    // A tip that is not visible gets no window, yet FindKeyTip still matches it.
    if (!info.Visible) continue;
    const String tip = AnsiUpperCase(info.KeyTip);
    // With "F" typed, the window of "H" is hidden and that of "F1" stays as it is. A tip that
    // matches again after the text changes gets a new window.
    if (!FTypedKeys.empty() && !StartsWith(tip, FTypedKeys)) {
      if (data->KeyTipWindow) host->HideKeyTip(data->KeyTipWindow);
      data->KeyTipWindow = nullptr;
    } else if (!data->KeyTipWindow) {
      host->ShowKeyTip(tip, info.Anchor, info.HorizontalPlacement, info.VerticalPlacement, info.Enabled,
                       data->KeyTipWindow);
    }
  }
  host->CommitKeyTips();
}

void TdxBarNavigationController::ShowKeyTips(IdxBarAccessibilityHelper* Container, const String& Typed) {
  if (!SameHelper(Container, FKeyTipContainer)) {
    // Must run while FKeyTipContainer still names the old container, since its host owns the
    // windows.
    HideAndFreeKeyTips();
    FKeyTipContainer = Container;
    FTypedKeys.clear();
    if (!Container) return;
    FTypedKeys = AnsiUpperCase(Typed);
    KeyTipDataOf(Container, FKeyTipList);
    RefreshKeyTipWindows();
    return;
  }
  if (!SameText(Typed, FTypedKeys)) {
    FTypedKeys = AnsiUpperCase(Typed);
    RefreshKeyTipWindows();
  }
}

void TdxBarNavigationController::StopKeyTips() {
  StopKeyTipsWaiting(false);
  ShowKeyTips(nullptr, {});
}

bool TdxBarNavigationController::FindKeyTip(WORD Key, TShiftState Shift, TNotifyEvent& Handler, bool& Partial) {
  Handler = nullptr;
  Partial = false;
  // Escape is claimed here without a match; ProcessKey handles it apart from the typed characters.
  if (InKeyTipMode() && Key == VK_ESCAPE) return true;
  const UINT character = MapVirtualKey(Key, MAPVK_VK_TO_CHAR);
  // Bit 31 marks a dead key.
  if ((character & 0x80000000u) || character < 32 || character == ' ') return false;
  // Without Alt every printable key counts as handled, matched or not; with Alt only a matching
  // one does, which leaves other Alt combinations free.
  bool handled = !Shift.Contains(ssAlt);
  TdxBarKeyTipDataList waiting;
  const TdxBarKeyTipDataList* list = &FKeyTipList;
  String typed = FTypedKeys;
  // During the wait no list exists yet, so the root's tips are collected into a local one and
  // matched from the first character.
  if (!InKeyTipMode()) {
    if (!IsWaiting()) return false;
    KeyTipDataOf(FWaitingRoot, waiting);
    list = &waiting;
    typed.clear();
  }
  if (const char c = VirtualKeyToAnsiChar(Key)) typed += c;
  const String text = AnsiUpperCase(typed);
  for (const auto& data : *list) {
    const String tip = AnsiUpperCase(data->KeyTipInfo.KeyTip);
    if (!StartsWith(tip, text)) continue;
    Partial = handled = true;
    // With tip "F1", typing F is only partial and typing 1 next gives the action. A disabled tip
    // matches as partial but never yields an action.
    if (tip == text && data->KeyTipInfo.Enabled) Handler = data->KeyTipInfo.OnExecute;
    break;
  }
  if (!Partial && FHandlingKey) MessageBeep(0);
  return handled;
}

void TdxBarNavigationController::ApplyKeyTipKey(WORD Key, TShiftState Shift) {
  TNotifyEvent handler;
  bool partial = false;
  FindKeyTip(Key, Shift, handler, partial);
  if (handler) {
    // The wait is cleared before the action runs, so the action may start another or end keyboard
    // mode.
    FWaitingRoot = nullptr;
    FreeWaitingTimer();
    handler(this);
    return;
  }
  IdxBarAccessibilityHelper* container = FKeyTipContainer;
  // A partial match during the wait shows the tips at once, already narrowed by this key.
  if (!container && FWaitingRoot) {
    container = FWaitingRoot;
    FWaitingRoot = nullptr;
    FreeWaitingTimer();
  }
  if (!container) return;
  String typed = FTypedKeys;
  if (const char c = VirtualKeyToAnsiChar(Key)) typed += c;
  ShowKeyTips(container, typed);
}
