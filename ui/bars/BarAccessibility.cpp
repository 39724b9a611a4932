/*
 * Gives the bar library's accessible tree its keyboard side: arrow, Tab and Escape navigation,
 * selection and key tips for dock sites, toolbar and menu windows, their marks, caption buttons
 * and item controls. A node keeps no copy of the layout; parent, children, bounds and state are
 * read from the owning object at each question, and a detached owner gives empty answers. An
 * item's helper passes a key it does not handle to its bar's helper, which may move the selection.
 * The selection itself is shared through BarNavigationController, which may be null and is tested
 * before use. Selecting, closing and executing can destroy owners, so such paths hold the helper
 * with THelperHold, watch the owner with TcxObjectLinkScope and ask again before going on.
 */
#include "ui/bars/BarAccessibility.h"

#include <algorithm>

#include "platform/classes/Menus.h"
#include "platform/classes/SysUtils.h"
#include "platform/classes/Utf8.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarButtonControls.h"
#include "ui/bars/BarItemControl.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarNavigation.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/Bars.h"
#include "ui/controls/ControlServices.h"
#include "ui/foundation/core/Core.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/core/ObjectLinks.h"

using namespace win;

namespace {

// Forms the whole body of operations that have no usable default. Because it is marked as not
// returning, a function with a result, such as OwningBarManager, can consist of this call alone.
[[noreturn]] void BarHelperMustProvide(const char* What) {
  throw EdxException(String("The bar accessibility helper does not provide ") + What);
}

// The window rectangle while the window exists and shows; empty otherwise.
TRect ShownWindowRect(HWND Window) {
  // A handle can outlast its window, so IsWindow is asked besides the null test. IsWindowVisible
  // also answers false when a parent window is hidden, so a shown window inside a hidden one still
  // gives the empty rectangle.
  if (!Window || !IsWindow(Window) || !IsWindowVisible(Window)) return {};
  RECT r{};
  WindowRectOfWindow(Window, r);
  return r;
}

// Zero stands for no state bits, which is a shown window. The test is the same as in
// ShownWindowRect, so a window reported invisible here also has empty bounds there.
int WindowState(HWND Window) {
  return Window && IsWindow(Window) && IsWindowVisible(Window) ? 0 : static_cast<int>(STATE_SYSTEM_INVISIBLE);
}

// The origin that caption button rectangles are counted from. It is the corner of WindowRect, not
// of the client area, which is where the mark's rectangle starts. A null bar gives 0, 0.
TPoint WindowOrigin(TCustomdxBarControl* Bar) {
  const TRect r = Bar ? Bar->WindowRect() : TRect{};
  return {r.Left, r.Top};
}

// The keys that a mark or a caption button asks for in WantsNavigationKey; the arrows are not
// among them, so those stay with the general navigation.
bool IsActionKey(WORD Key) { return Key == VK_RETURN || Key == VK_SPACE || Key == VK_ESCAPE; }

// Null for a null control as well as for a control whose helper is not a bar helper, so callers
// need one test for both.
TdxBarAccessibilityHelper* HelperOfItem(TdxBarItemControl* Control) {
  return Control ? dynamic_cast<TdxBarAccessibilityHelper*>(Control->AccessibilityHelperObject()) : nullptr;
}

}  // namespace

// A cast across the object, from the helper's class to the interface beside it. A helper without
// the interface gives null, which lets callers pass on the result of ParentHelper or RootHelper
// untested.
IdxBarAccessibilityHelper* BarInterfaceOf(TcxAccessibilityHelper* Helper) {
  return Helper ? dynamic_cast<IdxBarAccessibilityHelper*>(Helper) : nullptr;
}

// The way back from the interface to the object. Two helpers are compared by the pointers this
// gives, as in IsCurrentSelection and MoveHorizontally.
TdxBarAccessibilityHelper* BarHelperOf(IdxBarAccessibilityHelper* Helper) {
  return Helper ? Helper->BarHelperObject() : nullptr;
}

// Takes a counted reference for the length of a scope, because a selection change or a closing
// menu can make the owner drop its own. It keeps only the helper alive, not the owner: after a
// call that may destroy things, the owner still has to be asked for again.
THelperHold::THelperHold(IdxBarAccessibilityHelper* Helper) : FHelper(BarHelperOf(Helper)) {
  if (FHelper) FHelper->AddRef();
}

// This can be the last reference, so the helper may be destroyed here and must not be used once
// the hold has left its scope.
THelperHold::~THelperHold() {
  if (FHelper) FHelper->Release();
}

// ---- the base ------------------------------------------------------------------------------------

void TdxBarAccessibilityHelper::DetachOwner() {
  // Forgotten first, while the helper still answers: its container can still hide its key tips.
  if (BarNavigationController) BarNavigationController->ForgetObject(this);
  // From here on owner accessors such as ItemControl, Toolbar and Menu answer null, which is why
  // the controller had to be told before.
  TcxAccessibilityHelper::DetachOwner();
}

// The question climbs the key-tip parents until an override answers it. A chain that ends without
// one gives false, with WindowHost null.
bool TdxBarAccessibilityHelper::KeyTipsAvailable(IKeyTipWindowHost*& WindowHost) {
  WindowHost = nullptr;
  TdxBarAccessibilityHelper* parent = KeyTipParent();
  return parent && parent->KeyTipsAvailable(WindowHost);
}

// Raises unless a derived helper overrides it. The helpers below read the manager from their owner
// or, as a caption button does, ask their parent.
TdxBarManager* TdxBarAccessibilityHelper::OwningBarManager() { BarHelperMustProvide("OwningBarManager"); }

void TdxBarAccessibilityHelper::DefaultSelectable(IdxBarAccessibilityHelper*&) { BarHelperMustProvide("DefaultSelectable"); }

// Null when the topmost helper of the tree is not a bar helper.
void TdxBarAccessibilityHelper::RootObject(IdxBarAccessibilityHelper*& Object) {
  Object = BarInterfaceOf(RootHelper());
}

// Compares helper objects rather than interface pointers; without a controller nothing is
// selected.
bool TdxBarAccessibilityHelper::IsCurrentSelection() {
  return BarNavigationController && BarHelperOf(BarNavigationController->CurrentSelection()) == this;
}

// The order among siblings is the parent's business: it gets this helper's logical index as the
// starting point, and the shift state chooses the direction. A helper without a bar parent has no
// next object.
void TdxBarAccessibilityHelper::NextInTabOrder(TShiftState Shift, IdxBarAccessibilityHelper*& Object) {
  Object = nullptr;
  if (TdxBarAccessibilityHelper* parent = BarParent()) Object = BarInterfaceOf(parent->NextSelectableFrom(parent->LogicalIndexOf(this), Shift));
}

// Only records the selection in the controller; nothing is drawn or focused here. Overrides for
// the mark and the caption buttons call this first and then update their picture, while toolbars
// and items activate their bar instead.
void TdxBarAccessibilityHelper::SelectObject(bool) {
  if (!BarNavigationController) return;
  BarNavigationController->SetSelectedObject(this);
  BarNavigationController->SetSelectedParent(BarInterfaceOf(ParentHelper()));
}

// Object and parent are cleared as a pair, the reverse of SelectObject. The argument names where
// the selection goes next; it is ignored here but lets an item's override keep its bar selected.
void TdxBarAccessibilityHelper::UnselectObject(IdxBarAccessibilityHelper*) {
  if (!BarNavigationController) return;
  BarNavigationController->SetSelectedObject(nullptr);
  BarNavigationController->SetSelectedParent(nullptr);
}

// ---- key tips of the base ------------------------------------------------------------------------

String TdxBarAccessibilityHelper::KeyTipText() {
  // A tip assigned by the application wins over the derived one. The result is cut to three
  // characters, not bytes, so "ABCD" becomes "ABC" and a letter of several bytes is not split.
  String tip = AssignedKeyTip();
  if (tip.empty()) tip = DefaultKeyTip();
  return Utf8Left(tip, 3);
}

void TdxBarAccessibilityHelper::FillKeyTipInfo(TdxBarKeyTipInfo& Info) {
  Info.KeyTip = KeyTipText();
  Info.Visible = IsVisible();
  // Executing a tip can destroy the owner and with it the owner's reference, so the handler holds
  // the helper while it runs. If the owner has already gone, the tip does nothing.
  Info.OnExecute = [this](TObject* Sender) {
    THelperHold hold(this);
    if (IsOwnerObjectLive()) ExecuteKeyTip(Sender);
  };
}

// The record starts zeroed and FillKeyTipInfo is the place where derived helpers add anchor,
// placement and enabled state, so a field that no override sets keeps its default.
std::unique_ptr<TdxBarKeyTipData> TdxBarAccessibilityHelper::CreateKeyTipData() {
  TdxBarKeyTipInfo info{};
  FillKeyTipInfo(info);
  return std::make_unique<TdxBarKeyTipData>(this, info);
}

void TdxBarAccessibilityHelper::AddKeyTipData(TdxBarKeyTipDataList& List) { List.push_back(CreateKeyTipData()); }

// Builds one flat list out of the tree. A hidden node cuts off everything below it, and the node
// the search starts from adds no tip for itself.
void TdxBarAccessibilityHelper::CollectKeyTipData(TdxBarKeyTipDataList& List) {
  if (!IsVisible()) return;
  std::vector<TdxBarAccessibilityHelper*> children;
  ListChildren(children);
  for (TdxBarAccessibilityHelper* child : children) {
    // A selectable child gives its own tip and is not searched further; any other child counts as
    // a group whose children are searched in its place. A node with two selectable children and a
    // group of three thus gives five entries.
    if (child->IsSelectable())
      child->AddKeyTipData(List);
    else
      child->CollectKeyTipData(List);
  }
}

// Steps back one level of tips: the enclosing container shows its tips again and this helper
// becomes the selection. Without a container there is no outer level, so keyboard mode ends.
void TdxBarAccessibilityHelper::EscapeFromKeyTips() {
  if (!BarNavigationController) return;
  if (TdxBarAccessibilityHelper* container = KeyTipContainerOf(this)) {
    // The helper is still needed for ChangeSelection after the controller has rebuilt the tips,
    // hence the hold around both calls.
    THelperHold hold(this);
    BarNavigationController->ShowKeyTips(container, {});
    BarNavigationController->ChangeSelection(true, this);
  } else {
    BarNavigationController->EndKeyboardMode();
  }
}

// Starts at the key-tip parent, so Helper itself is never the answer. It climbs to the first
// ancestor that groups tips; if none does, the topmost one is taken. Null therefore means that
// Helper is null or has no key-tip parent at all.
TdxBarAccessibilityHelper* KeyTipContainerOf(TdxBarAccessibilityHelper* Helper) {
  TdxBarAccessibilityHelper* at = Helper ? Helper->KeyTipParent() : nullptr;
  while (at && !at->GroupsKeyTips())
    if (TdxBarAccessibilityHelper* up = at->KeyTipParent())
      at = up;
    else
      break;
  return at;
}

// The escape may close the very window this helper describes, so it is held until the call has
// returned.
void EscapeKeyTips(IdxBarAccessibilityHelper* Container) {
  if (TdxBarAccessibilityHelper* helper = BarHelperOf(Container)) {
    THelperHold hold(Container);
    helper->EscapeFromKeyTips();
  }
}

// Each link may be missing: no manager, no main menu bar, or a main menu without a window at the
// moment. In these cases the answer is null.
IdxBarAccessibilityHelper* RootAccessibleObjectOf(TdxBarManager* Manager) {
  TdxBar* mainMenu = Manager ? Manager->MainMenuBar() : nullptr;
  TdxBarControl* window = mainMenu ? mainMenu->Control() : nullptr;
  return window ? BarAccessibilityHelperOf(window->AccessibilityHelper()) : nullptr;
}

TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::BarParent() {
  return dynamic_cast<TdxBarAccessibilityHelper*>(ParentHelper());
}

// Null has two meanings here: no child at that index, or a child that is not a bar helper. Loops
// over children therefore skip a null and go on instead of stopping.
TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::BarChildAt(int Index) {
  return dynamic_cast<TdxBarAccessibilityHelper*>(ChildAt(Index));
}

// Tab order goes through this rather than through ChildAt, so keyboard order can be told apart
// from accessible order; by default the two are the same.
TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::LogicalChildAt(int Index) { return BarChildAt(Index); }

// Children without a bar helper are left out, so a position in this list need not equal the
// child's index.
void TdxBarAccessibilityHelper::ListChildren(std::vector<TdxBarAccessibilityHelper*>& Children) {
  Children.clear();
  for (int i = 0, n = CountChildren(); i < n; ++i)
    if (TdxBarAccessibilityHelper* child = BarChildAt(i)) Children.push_back(child);
}

// Searches depth first and tests the node before its children, so a selectable container wins over
// what it contains. A hidden node ends the search of its whole branch.
TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::FirstSelectableObject() {
  if (!IsVisible()) return nullptr;
  if (IsSelectable()) return this;
  std::vector<TdxBarAccessibilityHelper*> children;
  ListChildren(children);
  for (TdxBarAccessibilityHelper* child : children)
    if (TdxBarAccessibilityHelper* found = child->FirstSelectableObject()) return found;
  return nullptr;
}

// Looks below Helper but never returns Helper itself. Backward visits the children from the last:
// with four of them, k = 0, 1, 2, 3 reads 3, 2, 1, 0. In both directions a selectable child is
// returned before its own children are considered.
TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::SelectableInside(TdxBarAccessibilityHelper* Helper, bool Forward) {
  const int n = Helper->LogicalChildCount();
  for (int k = 0; k < n; ++k) {
    TdxBarAccessibilityHelper* child = Helper->LogicalChildAt(Forward ? k : n - 1 - k);
    if (!child) continue;
    if (child->IsSelectable()) return child;
    if (TdxBarAccessibilityHelper* found = SelectableInside(child, Forward)) return found;
  }
  return nullptr;
}

// The child at Index is the starting point and is not a candidate. With five children and Index 2,
// forward tries 3 and 4, backward 1 and 0. An Index of -1 starts forward at the first child, while
// backward goes straight on to the parent.
TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::TabOrderFrom(int Index, bool Forward) {
  const int n = LogicalChildCount();
  for (int i = Index + (Forward ? 1 : -1); i >= 0 && i < n; i += Forward ? 1 : -1) {
    TdxBarAccessibilityHelper* child = LogicalChildAt(i);
    if (!child) continue;
    if (child->IsSelectable()) return child;
    if (TdxBarAccessibilityHelper* found = SelectableInside(child, Forward)) return found;
  }
  // With this level used up, the parent goes on from this helper's own position, so the search
  // climbs and then enters the next branch instead of repeating this one.
  if (TdxBarAccessibilityHelper* parent = BarParent()) return parent->TabOrderFrom(parent->LogicalIndexOf(this), Forward);
  // At the root the search starts over once; nothing selectable anywhere gives nothing.
  return SelectableInside(this, Forward);
}

// Only Shift matters in this default. Bar windows replace it with a version that also knows Ctrl
// and follows the direction in which the bar runs.
TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::NextSelectableFrom(int Index, TShiftState Shift) {
  return TabOrderFrom(Index, !Shift.Contains(ssShift));
}

// Walks the tree below Root and gathers the selectable helpers that could be reached from the
// rectangle R in the given direction. It only filters; choosing the nearest is left to
// NearestFrom.
void TdxBarAccessibilityHelper::CollectCandidates(TdxBarAccessibilityHelper* Root, TdxBarAccessibilityHelper* Skip,
                                                  const TRect& R, int Direction,
                                                  std::vector<TdxBarAccessibilityHelper*>& List) {
  // Skip is the helper the search starts from; it is left out together with all that lies below
  // it. A hidden node is cut off the same way.
  if (!Root || Root == Skip || !Root->IsVisible()) return;
  if (Root->IsSelectable()) {
    TRect c;
    Root->ScreenBounds(0, c);
    bool passes = false;
    switch (Direction) {
      case dxNavLeft:
      case dxNavRight:
        // Left and Right need an overlap in height, and touching edges do not count: for R from 10
        // to 30, a candidate from 29 to 50 passes and one from 30 to 50 does not. One with the
        // same left and right edges lies straight above, below or on R and is refused. The side is
        // not tested, so both sides remain for a search that wraps.
        passes = R.Top < c.Bottom && c.Top < R.Bottom && !(c.Left == R.Left && c.Right == R.Right);
        break;
      default:
        passes = R.Left < c.Right && c.Left < R.Right;
        // Up and Down need an overlap in width and a candidate wholly on the wanted side, where
        // touching is enough: with R.Top 30, a candidate ending at 30 passes for Up. Nothing from
        // the opposite side enters the list, so wrapping finds nothing there.
        if (Direction == dxNavUp) passes = passes && R.Top >= c.Bottom;
        if (Direction == dxNavDown) passes = passes && c.Top >= R.Bottom;
        break;
    }
    if (passes) List.push_back(Root);
  }
  // Unlike the collecting of key tips, the walk goes on below a selectable node too, so both it
  // and its children can become candidates.
  std::vector<TdxBarAccessibilityHelper*> children;
  Root->ListChildren(children);
  for (TdxBarAccessibilityHelper* child : children) CollectCandidates(child, Skip, R, Direction, List);
}

TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::NearestFrom(const TRect& R,
                                                                  const std::vector<TdxBarAccessibilityHelper*>& List,
                                                                  int Direction, bool Wrap) {
  if (List.empty()) return nullptr;
  std::vector<RECT> rects;
  rects.reserve(List.size() + 1);
  // The start takes slot 0, so List[k] stands at rects[k + 1].
  rects.push_back(R);
  for (TdxBarAccessibilityHelper* helper : List) {
    TRect c;
    helper->ScreenBounds(0, c);
    rects.push_back(c);
  }
  const int found = NextInDirection(rects, 0, Direction, Wrap);
  // Undoes the shift by one: a found of 2 means List[1]. Slot 0 would be the start itself, so
  // anything not above 0 counts as no neighbour.
  return found > 0 ? List[static_cast<std::size_t>(found - 1)] : nullptr;
}

// The general search looks through the whole tree from the root, across bars, and may wrap. Item
// helpers replace it with a question to their own bar.
void TdxBarAccessibilityHelper::NeighbourInDirection(int Direction, IdxBarAccessibilityHelper*& Object) {
  Object = nullptr;
  // Previous and Next have no place on the screen, so the search by rectangles answers null for
  // them.
  if (Direction == dxNavPrevious || Direction == dxNavNext) return;
  TRect r;
  ScreenBounds(0, r);
  std::vector<TdxBarAccessibilityHelper*> list;
  CollectCandidates(dynamic_cast<TdxBarAccessibilityHelper*>(RootHelper()), this, r, Direction, list);
  Object = BarInterfaceOf(NearestFrom(r, list, Direction, true));
}

void* TdxBarAccessibilityHelper::InterfaceFor(REFIID riid) {
  // The cast matters because the result leaves as a void pointer: it has to carry the address of
  // the interface part, which can differ from that of the object under multiple inheritance.
  if (riid == IID_IdxBarAccessibilityHelper) return static_cast<IdxBarAccessibilityHelper*>(this);
  return TcxAccessibilityHelper::InterfaceFor(riid);
}

// ---- dock sites ----------------------------------------------------------------------------------

TdxDockControl* TdxDockControlAccessibilityHelper::DockControl() const {
  // The cast is unchecked, so this helper class may be given only to a dock control, as
  // TdxDockControl::AccessibilityHelper does by passing itself.
  return IsOwnerObjectLive() ? static_cast<TdxDockControl*>(OwnerObject()) : nullptr;
}

// Lists the docked windows row by row. Bars without a window are passed over, so an index counts
// windows, not bars: with A and a windowless B in the first row and C in the second, A is 0 and C
// is 1. The list is made anew at each call, so an index holds only until the docking changes.
std::vector<TdxBarControl*> TdxDockControlAccessibilityHelper::BarWindows() {
  std::vector<TdxBarControl*> windows;
  if (TdxDockControl* dock = DockControl())
    for (int row = 0; row < dock->RowCount(); ++row)
      for (TdxBar* bar : dock->Rows(row)->RowBars())
        if (TdxBarControl* window = bar ? bar->Control() : nullptr) windows.push_back(window);
  return windows;
}

TcxAccessibilityHelper* TdxDockControlAccessibilityHelper::ChildAt(int Index) {
  const std::vector<TdxBarControl*> windows = BarWindows();
  if (Index < 0 || Index >= static_cast<int>(windows.size())) return nullptr;
  return dynamic_cast<TcxAccessibilityHelper*>(windows[static_cast<std::size_t>(Index)]->AccessibilityHelper());
}

int TdxDockControlAccessibilityHelper::CountChildren() { return static_cast<int>(BarWindows().size()); }

// Gives the same children as the inherited version but reads the window list once, where a loop
// over ChildAt would build it again for each index.
void TdxDockControlAccessibilityHelper::ListChildren(std::vector<TdxBarAccessibilityHelper*>& Children) {
  Children.clear();
  for (TdxBarControl* window : BarWindows())
    if (auto* helper = dynamic_cast<TdxBarAccessibilityHelper*>(window->AccessibilityHelper())) Children.push_back(helper);
}

// Uses the same order as ChildAt, so the two undo each other; -1 means that the helper belongs to
// none of the docked windows.
int TdxDockControlAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* Child) {
  const std::vector<TdxBarControl*> windows = BarWindows();
  for (std::size_t i = 0; i < windows.size(); ++i)
    if (windows[i]->AccessibilityHelper() == Child) return static_cast<int>(i);
  return -1;
}

// HandleAllocated is asked first, so a mere query does not reach for the handle of a window that
// has not been created. The null result then makes the state invisible and the bounds empty.
HWND TdxDockControlAccessibilityHelper::OwnerWindow() {
  TdxDockControl* dock = DockControl();
  return dock && dock->HandleAllocated() ? dock->Handle() : nullptr;
}

void TdxDockControlAccessibilityHelper::ScreenBounds(int, TRect& R) { R = ShownWindowRect(OwnerWindow()); }

int TdxDockControlAccessibilityHelper::StateOf(int) { return WindowState(OwnerWindow()); }

TdxBarManager* TdxDockControlAccessibilityHelper::OwningBarManager() {
  TdxDockControl* dock = DockControl();
  return dock ? dock->BarManager() : nullptr;
}

// ---- bar windows ---------------------------------------------------------------------------------

TCustomdxBarControl* TCustomdxBarControlAccessibilityHelper::BarControlOf() {
  return IsOwnerObjectLive() ? dynamic_cast<TCustomdxBarControl*>(OwnerObject()) : nullptr;
}

// Children are the item controls in the order of the bar's view information. An item without a bar
// helper gives null even at an index in range.
TcxAccessibilityHelper* TCustomdxBarControlAccessibilityHelper::ChildAt(int Index) {
  TCustomdxBarControl* bar = BarControlOf();
  if (!bar || Index < 0 || Index >= bar->ViewInfo()->Count()) return nullptr;
  return HelperOfItem(bar->ViewInfo()->Items(Index));
}

int TCustomdxBarControlAccessibilityHelper::CountChildren() {
  TCustomdxBarControl* bar = BarControlOf();
  return bar ? bar->ViewInfo()->Count() : 0;
}

// Compares the item controls behind the helpers, so the bar's other items are not asked for their
// helpers. A helper of another kind, such as the caption button group, gives -1.
int TCustomdxBarControlAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* Child) {
  auto* item = dynamic_cast<TdxBarItemControlAccessibilityHelper*>(Child);
  TCustomdxBarControl* bar = BarControlOf();
  if (!item || !bar) return -1;
  for (int i = 0; i < bar->ViewInfo()->Count(); ++i)
    if (bar->ViewInfo()->Items(i) == item->ItemControl()) return i;
  return -1;
}

HWND TCustomdxBarControlAccessibilityHelper::OwnerWindow() {
  TCustomdxBarControl* bar = BarControlOf();
  return bar && bar->HandleAllocated() ? bar->Handle() : nullptr;
}

void TCustomdxBarControlAccessibilityHelper::ScreenBounds(int, TRect& R) { R = ShownWindowRect(OwnerWindow()); }

int TCustomdxBarControlAccessibilityHelper::StateOf(int) { return WindowState(OwnerWindow()); }

// Answers false only while the selected item is a windowed control that has the focus. Without a
// bar or a selection the answer is true, and the key itself plays no part.
bool TCustomdxBarControlAccessibilityHelper::AllowsChildNavigation(WORD) {
  TCustomdxBarControl* bar = BarControlOf();
  auto* window = bar ? dynamic_cast<TdxBarWinControl*>(bar->SelectedControl()) : nullptr;
  // The editor keeps the arrows while it edits.
  return !(window && window->Focused());
}

// Has two separate uses. With Ctrl it goes round the manager's toolbar windows and ignores Index;
// without Ctrl it moves from the child at Index along the bar. Shift reverses either one. It does
// not climb to the parent as the base version does: with no neighbour the answer is null.
TdxBarAccessibilityHelper* TCustomdxBarControlAccessibilityHelper::NextSelectableFrom(int Index, TShiftState Shift) {
  TCustomdxBarControl* bar = BarControlOf();
  if (!bar) return nullptr;
  const bool backward = Shift.Contains(ssShift);
  if (Shift.Contains(ssCtrl)) {
    // The manager's other shown toolbar windows, in the manager's order.
    TdxBarManager* manager = bar->BarManager();
    auto* toolbar = dynamic_cast<TdxBarControl*>(bar);
    // Only a toolbar window that shows a bar has a place in the manager's list; for a menu window
    // Ctrl leads nowhere.
    if (!manager || !toolbar || !toolbar->ShownBar()) return nullptr;
    std::vector<TdxBarControl*> windows;
    int at = -1;
    for (int i = 0; i < manager->Bars()->Count(); ++i) {
      TdxBarControl* window = manager->Bars()->Items(i)->Control();
      // Hidden bars are passed over, except this toolbar's own, which must enter the list in any
      // case or the search would have no starting point.
      if (window != toolbar && manager->Bars()->Items(i)->Hidden()) continue;
      // Taken before the window is added, so the current size is exactly the index it will get.
      if (window == toolbar) at = static_cast<int>(windows.size());
      if (window == toolbar || (window && window->HandleAllocated() && IsWindowVisible(window->Handle())))
        windows.push_back(window);
    }
    const int n = static_cast<int>(windows.size());
    if (at < 0 || n < 2) return nullptr;
    // The second modulo is needed because the remainder of a negative number is negative: from 0
    // backward with n = 3, -1 % 3 is -1, and adding 3 gives 2, the last window. From 2 forward, 3
    // % 3 gives 0, the first.
    TdxBarControl* next = windows[static_cast<std::size_t>(((at + (backward ? -1 : 1)) % n + n) % n)];
    return dynamic_cast<TdxBarAccessibilityHelper*>(next->AccessibilityHelper());
  }
  // Tab follows the run of the bar, downwards on a vertical one and to the right on a horizontal
  // one. The step then goes through the item's own NeighbourInDirection, so Tab and the arrows
  // agree on what comes next.
  const int direction = bar->IsVertical() ? (backward ? dxNavUp : dxNavDown) : (backward ? dxNavLeft : dxNavRight);
  TdxBarAccessibilityHelper* child = LogicalChildAt(Index);
  if (!child) return nullptr;
  IdxBarAccessibilityHelper* found = nullptr;
  child->NeighbourInDirection(direction, found);
  return BarHelperOf(found);
}

// Anchors the tip at the middle of the item in screen coordinates. Menu windows replace this,
// since their tips belong over the glyph column.
void TCustomdxBarControlAccessibilityHelper::ItemKeyTipPlacement(TdxBarItemControl* AControl, TPoint& P,
                                                                 int& VerticalPlacement, int& HorizontalPlacement) {
  TCustomdxBarControl* bar = BarControlOf();
  P = bar ? RectCenterPoint(bar->ControlScreenRect(AControl)) : TPoint{};
  VerticalPlacement = HorizontalPlacement = 2;
}

// Searches only below this bar and is told not to wrap, in contrast to the general search from the
// root. MoveHorizontally relies on this: a null answer tells it that the key leads out of the
// menu.
void TCustomdxBarControlAccessibilityHelper::ItemNeighbour(TdxBarItemControl* AControl, int Direction,
                                                           IdxBarAccessibilityHelper*& Object) {
  Object = nullptr;
  TCustomdxBarControl* bar = BarControlOf();
  TdxBarAccessibilityHelper* from = HelperOfItem(AControl);
  if (!bar || !from) return;
  const TRect r = bar->ControlScreenRect(AControl);
  std::vector<TdxBarAccessibilityHelper*> list;
  CollectCandidates(this, from, r, Direction, list);
  Object = BarInterfaceOf(NearestFrom(r, list, Direction, false));
}

// A focused bar goes through HideFocus as a whole; otherwise only the selected item is cleared.
// Kind 2 takes the second way even when it is focused.
void TCustomdxBarControlAccessibilityHelper::ReleaseItemSelection() {
  TCustomdxBarControl* bar = BarControlOf();
  if (!bar) return;
  if (bar->BarKind() != 2 && bar->IsFocusedBar())
    bar->HideFocus();
  else
    bar->SelectControlByKeyboard(nullptr);
}

// Offers the key to the selected item, but only if that item is enabled and claims the key for
// dropping down. True means that the item has had the key and the caller must not navigate with it
// as well.
bool TCustomdxBarControlAccessibilityHelper::TakesDropDownKey(WORD Key) {
  TCustomdxBarControl* bar = BarControlOf();
  TdxBarItemControl* selected = bar ? bar->SelectedControl() : nullptr;
  if (!selected || !selected->IsEnabled() || !selected->IsDropDownKey(Key)) return false;
  selected->KeyDown(Key, GetShiftState());
  return true;
}

// ---- menu windows --------------------------------------------------------------------------------

namespace {

// True only with none of the three modifiers down. ProcessNavigationKey uses it to decide which
// way Tab goes.
bool ShiftFree(TShiftState Shift) { return !Shift.Contains(ssShift) && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl); }

// The toolbar a menu chain starts from takes Left or Right as if it had the selection.
void HandKeyToToolbar(TCustomdxBarControl* Toolbar, WORD Key) {
  // A toolbar whose behaviour flags include keyboard navigation is left out; the key goes nowhere
  // from here.
  if (!BarNavigationController || (Toolbar->BehaviourFlags() & dxBarBehaviourKeyboardNavigation)) return;
  TdxBarItemControl* selected = Toolbar->SelectedControl();
  // The empty shift state keeps modifiers that happen to be down out of the handed-over key. With
  // nothing selected, the toolbar's helper is passed alone, as the parent.
  BarNavigationController->ProcessKey(Key, {}, selected ? selected->AccessibilityHelperOf() : nullptr,
                                      BarAccessibilityHelperOf(Toolbar->AccessibilityHelper()));
}

}  // namespace

TdxBarSubMenuControl* TdxBarSubMenuControlAccessibilityHelper::Menu() const {
  return IsOwnerObjectLive() ? dynamic_cast<TdxBarSubMenuControl*>(OwnerObject()) : nullptr;
}

// The manager of the links is preferred, since the links supply the items shown; the menu's own
// manager serves only when they name none.
TdxBarManager* TdxBarSubMenuControlAccessibilityHelper::OwningBarManager() {
  TdxBarSubMenuControl* menu = Menu();
  if (!menu) return nullptr;
  TdxBarItemLinks* links = menu->ItemLinks();
  return links && links->BarManager() ? links->BarManager() : menu->BarManager();
}

// Each path answers true, so a key that reaches a menu counts as used even if the menu has gone.
// Key is a reference, and Tab is rewritten in it to the arrow it stands for.
bool TdxBarSubMenuControlAccessibilityHelper::ProcessNavigationKey(WORD& Key) {
  TdxBarSubMenuControl* menu = Menu();
  if (!menu) return true;
  // Set up before the animation is stopped, so that a menu destroyed on the way is noticed before
  // it is touched again.
  TcxObjectLinkScope alive(menu);
  menu->StopAnimation(true);
  if (!alive.Alive()) return true;
  const TShiftState shift = GetShiftState();
  if (menu->HasMark()) {
    const bool ctrlOnly = shift.Contains(ssCtrl) && !shift.Contains(ssShift) && !shift.Contains(ssAlt);
    // Ctrl+Down with no other modifier expands the menu from any selected item; the selection does
    // not move.
    if (Key == VK_DOWN && ctrlOnly) {
      menu->SetMarkState(2);
      return true;
    }
    TdxBarItemLink* link = menu->SelectedLink();
    TdxBarItemLinks* links = menu->ItemLinks();
    // Stepping down past the last visible link expands the menu too. VisibleIndex counts from 0,
    // so with six links the last has 5, and 5 + 1 equals the count.
    if ((Key == VK_DOWN || (Key == VK_TAB && ShiftFree(shift))) && link && links &&
        link->VisibleIndex() + 1 == links->VisibleCount()) {
      menu->SetMarkState(2);
      // Once more with Down, into the links the expansion added; the link is no longer the last.
      if (alive.Alive() && (menu = Menu()) && !menu->HasMark()) {
        WORD down = VK_DOWN;
        // This goes only one level deep: it is reached only when the mark has gone, and the block
        // it stands in needs the mark. The separate variable leaves the caller's key as it was.
        return ProcessNavigationKey(down);
      }
      // The mark is still there, so another pass would end up here again; the move is made
      // directly instead.
      if (alive.Alive()) MoveVertically(false, false);
      return true;
    }
  }
  bool byTab = false;
  if (Key == VK_TAB) {
    // Tab alone moves as Down, and with any modifier as Up. That it was Tab is remembered, because
    // ChangeSelection is told so.
    Key = ShiftFree(shift) ? VK_DOWN : VK_UP;
    byTab = true;
  }
  // An item that drops down on this key gets it ahead of the move; otherwise the arrow would lead
  // away from an item it was meant to open.
  if (TakesDropDownKey(Key)) return true;
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT: MoveHorizontally(Key == VK_LEFT); break;
    case VK_UP:
    case VK_DOWN: MoveVertically(Key == VK_UP, byTab); break;
    default:
      // Any other key the controller hands over goes to the menu window's own handling.
      if (alive.Alive() && menu->HandleAllocated()) SendMessage(menu->Handle(), WM_KEYDOWN, Key, 0);
      break;
  }
  return true;
}

// Follows the order of the links, not their place on the screen. Without a link to start from the
// answer is null, and MoveVertically picks the first selectable one itself.
TdxBarItemLink* TdxBarSubMenuControlAccessibilityHelper::AdjacentLink(TdxBarItemLink* Link, bool Forward) {
  TdxBarSubMenuControl* menu = Menu();
  TdxBarItemLinks* links = menu ? menu->ItemLinks() : nullptr;
  if (!links || !Link) return nullptr;
  return Forward ? links->NextSelectable(Link) : links->PriorSelectable(Link);
}

void TdxBarSubMenuControlAccessibilityHelper::MoveVertically(bool Up, bool ByTab) {
  TdxBarSubMenuControl* menu = Menu();
  TdxBarItemLinks* links = menu ? menu->ItemLinks() : nullptr;
  if (!links || !BarNavigationController) return;
  TdxBarItemLink* link = menu->SelectedLink();
  // With nothing selected, Up and Down both begin at the first selectable link. An empty menu
  // gives no target and the move ends.
  TdxBarItemLink* target = link ? AdjacentLink(link, !Up) : (links->VisibleCount() > 0 ? links->FirstSelectable() : nullptr);
  // The selection works on helpers, and those belong to item controls, so a link without a control
  // cannot be a target.
  if (!target || !target->Control()) return;
  IdxBarAccessibilityHelper* current = link && link->Control() ? link->Control()->AccessibilityHelperOf() : nullptr;
  BarNavigationController->ChangeSelection(ByTab, target->Control()->AccessibilityHelperOf(), current);
}

// Tries three things in order: a neighbour inside this menu, then for Right the toolbar the chain
// started from, and for Left the way back to whatever opened the menu.
void TdxBarSubMenuControlAccessibilityHelper::MoveHorizontally(bool ToLeft) {
  TdxBarSubMenuControl* menu = Menu();
  if (!menu) return;
  TdxBarItemLink* link = menu->SelectedLink();
  if (IdxBarAccessibilityHelper* current = link && link->Control() ? link->Control()->AccessibilityHelperOf() : nullptr) {
    IdxBarAccessibilityHelper* target = nullptr;
    current->NeighbourInDirection(ToLeft ? dxNavLeft : dxNavRight, target);
    // The search may come back to the item it started from; that counts as no neighbour, so the
    // key can still lead out of the menu.
    if (target && BarHelperOf(target) != BarHelperOf(current)) {
      THelperHold hold(target);
      // The target is named so that UnselectObject can see that it lies in the same bar and leave
      // that bar's selection in place. The hold covers the time between the two calls, in which
      // the target could lose its owner.
      current->UnselectObject(target);
      target->SelectObject(false);
      return;
    }
  }
  TCustomdxBarControl* root = RootToolbar(menu);
  if (!ToLeft) {
    // Right with nothing beside the item moves on along the toolbar. A menu that no toolbar opened
    // has no root, and the key is dropped.
    if (root) HandKeyToToolbar(root, VK_RIGHT);
    return;
  }
  TCustomdxBarControl* parent = menu->ParentBar();
  TdxBarItemControl* opener = parent ? parent->SelectedControl() : nullptr;
  if (!opener) return;
  // In a nested menu Left goes back one level only: the item in the parent menu that opened this
  // one is deactivated, and the toolbar does not hear of the key.
  if (parent->BarKind() == dxBarKindMenu) {
    opener->Deactivate(true);
    return;
  }
  if (!root) return;
  // On a vertical toolbar the menus do not lie side by side: Left only leaves this one.
  if (root->IsVertical()) {
    if (menu->HandleAllocated()) SendMessage(menu->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    return;
  }
  HandKeyToToolbar(root, VK_LEFT);
}

void TdxBarSubMenuControlAccessibilityHelper::ItemKeyTipPlacement(TdxBarItemControl* AControl, TPoint& P,
                                                                  int& VerticalPlacement, int& HorizontalPlacement) {
  TdxBarSubMenuControl* menu = Menu();
  // The results are set before the window is tested, so a caller gets defined values even when
  // there is no menu window.
  VerticalPlacement = HorizontalPlacement = 1;
  P = {};
  if (!menu || !menu->HandleAllocated()) return;
  // Over the middle of the glyph column, level with the item.
  const POINT origin = menu->ClientOrigin();
  const TRect r = menu->ControlScreenRect(AControl);
  // With a client origin at x 100, a side band of 20 and an icon area of 24, the tip stands at 100
  // + 20 + 12 = 132; an item from 40 to 62 puts it at height 51.
  P = {origin.x + menu->SideBandWidth() + menu->IconAreaSize() / 2, (r.Top + r.Bottom) / 2};
}

// For key tips a menu hangs below the item that opened it, found as the selected control of the
// parent bar. A menu without a parent bar has no key-tip parent.
TdxBarAccessibilityHelper* TdxBarSubMenuControlAccessibilityHelper::KeyTipParent() {
  TdxBarSubMenuControl* menu = Menu();
  TCustomdxBarControl* parent = menu ? menu->ParentBar() : nullptr;
  TdxBarItemControl* opener = parent ? parent->SelectedControl() : nullptr;
  return HelperOfItem(opener);
}

// The container is found and held before the menu is sent Escape, since the way to it leads
// through the menu's parent bar and may be gone once the menu closes. If nothing lies above the
// opening item, that item serves as the container itself.
void TdxBarSubMenuControlAccessibilityHelper::EscapeFromKeyTips() {
  TdxBarAccessibilityHelper* parent = KeyTipParent();
  TdxBarAccessibilityHelper* container = KeyTipContainerOf(parent);
  if (!container) container = parent;
  THelperHold hold(BarInterfaceOf(container));
  // SendMessage returns only after the window has dealt with the key, so the outer tips are not
  // shown while the menu is still handling its Escape.
  if (TdxBarSubMenuControl* menu = Menu(); menu && menu->HandleAllocated())
    SendMessage(menu->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  if (BarNavigationController) BarNavigationController->ShowKeyTips(BarInterfaceOf(container), {});
}

TClass TdxBarSubMenuControl::AccessibilityHelperClass() const {
  return TdxBarSubMenuControlAccessibilityHelper::StaticClass();
}

// ---- toolbar windows -----------------------------------------------------------------------------

TdxBarControl* TdxBarControlAccessibilityHelper::Toolbar() const {
  return IsOwnerObjectLive() ? dynamic_cast<TdxBarControl*>(OwnerObject()) : nullptr;
}

// The mark's helper has the same toolbar as its owner, so it must be detached with it. It goes
// first, while the toolbar's helper still answers; afterwards MarkHelper cannot make a new one,
// since Toolbar is null.
void TdxBarControlAccessibilityHelper::DetachOwner() {
  DetachAccessibilityHelper(FMarkHelper);
  TCustomdxBarControlAccessibilityHelper::DetachOwner();
}

// The caption buttons belong to the bar, not to its window, so a window that shows no bar has
// none.
TdxBarCaptionButtonsAccessibilityHelper* TdxBarControlAccessibilityHelper::CaptionButtonsHelper() {
  TdxBarControl* toolbar = Toolbar();
  TdxBar* bar = toolbar ? toolbar->ShownBar() : nullptr;
  return bar && bar->CaptionButtons()
             ? dynamic_cast<TdxBarCaptionButtonsAccessibilityHelper*>(bar->CaptionButtons()->AccessibilityHelper())
             : nullptr;
}

// Made on first use and kept until DetachOwner, with the toolbar window as its owner. The toolbar
// may name a class of its own. ChildAt and CountChildren do not list this helper, although its
// ParentHelper is the toolbar's.
TdxBarAccessibilityHelper* TdxBarControlAccessibilityHelper::MarkHelper() {
  if (!FMarkHelper && Toolbar()) {
    TClass cls = Toolbar()->MarkAccessibilityHelperClass();
    FMarkHelper = CreateAccessibilityHelper(cls ? cls : TdxBarControlMarkAccessibilityHelper::StaticClass(), Toolbar());
  }
  return dynamic_cast<TdxBarAccessibilityHelper*>(FMarkHelper);
}

// The items come first and the caption button group follows them as one last child: with four
// items, index 4 is the group. If there is no group, that index gives null, in step with
// CountChildren.
TcxAccessibilityHelper* TdxBarControlAccessibilityHelper::ChildAt(int Index) {
  const int items = TCustomdxBarControlAccessibilityHelper::CountChildren();
  if (Index == items) return CaptionButtonsHelper();
  return TCustomdxBarControlAccessibilityHelper::ChildAt(Index);
}

int TdxBarControlAccessibilityHelper::CountChildren() {
  return Toolbar() ? TCustomdxBarControlAccessibilityHelper::CountChildren() + (CaptionButtonsHelper() ? 1 : 0) : 0;
}

// The reverse of ChildAt: the group's index is the number of items. The null test keeps a null
// child from matching a group that does not exist.
int TdxBarControlAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* Child) {
  if (Child && Child == CaptionButtonsHelper()) return TCustomdxBarControlAccessibilityHelper::CountChildren();
  return TCustomdxBarControlAccessibilityHelper::IndexOfChild(Child);
}

// Only a docked toolbar has a parent. A floating one is the root of its own tree, so a search that
// starts from the root stays inside it.
TcxAccessibilityHelper* TdxBarControlAccessibilityHelper::ParentHelper() {
  TdxBarControl* toolbar = Toolbar();
  TdxDockControl* dock = toolbar && toolbar->DockingStyle() != dsNone ? toolbar->DockControl() : nullptr;
  return dock ? dynamic_cast<TcxAccessibilityHelper*>(dock->AccessibilityHelper()) : nullptr;
}

TdxBarManager* TdxBarControlAccessibilityHelper::OwningBarManager() {
  TdxBarControl* toolbar = Toolbar();
  return toolbar && toolbar->ShownBar() ? toolbar->ShownBar()->BarManager() : (toolbar ? toolbar->BarManager() : nullptr);
}

void TdxBarControlAccessibilityHelper::DefaultSelectable(IdxBarAccessibilityHelper*& Object) { Object = this; }

bool TdxBarControlAccessibilityHelper::ProcessNavigationKey(WORD& Key) {
  TdxBarControl* toolbar = Toolbar();
  if (!toolbar) return false;
  // The bar's own handling sees the arrows turned with a vertical toolbar; the key itself goes on
  // unturned, since ItemNeighbour turns the direction where the items are searched.
  WORD turned = Key;
  // On a vertical toolbar Left changes places with Up and Right with Down, so Right is offered to
  // the selected item as Down would be on a horizontal bar. Only the drop-down test sees this;
  // with no taker the answer is false and the caller keeps its own key.
  if (toolbar->IsVertical()) switch (Key) {
      case VK_LEFT: turned = VK_UP; break;
      case VK_UP: turned = VK_LEFT; break;
      case VK_RIGHT: turned = VK_DOWN; break;
      case VK_DOWN: turned = VK_RIGHT; break;
      default: break;
    }
  return TakesDropDownKey(turned);
}

// Activates the window with no item selected. The base version is not called, so nothing is
// written to the controller at this point.
void TdxBarControlAccessibilityHelper::SelectObject(bool) {
  if (TdxBarControl* toolbar = Toolbar()) toolbar->ActivateWithControl(nullptr);
}

// The controller's record is cleared before CloseUp, so whatever runs while the bar closes finds
// no selected object.
void TdxBarControlAccessibilityHelper::UnselectObject(IdxBarAccessibilityHelper* NextObject) {
  TCustomdxBarControlAccessibilityHelper::UnselectObject(NextObject);
  if (TdxBarControl* toolbar = Toolbar()) toolbar->CloseUp();
}

// Chooses the window whose items, bounds and state are described: that of the shown bar if it has
// one, otherwise this window. The mark and the caption buttons do not follow this choice; they
// start from Toolbar.
TCustomdxBarControl* TdxBarControlAccessibilityHelper::BarControlOf() {
  TdxBarControl* toolbar = Toolbar();
  TdxBar* bar = toolbar ? toolbar->ShownBar() : nullptr;
  return bar && bar->Control() ? bar->Control() : toolbar;
}

void TdxBarControlAccessibilityHelper::ItemNeighbour(TdxBarItemControl* AControl, int Direction,
                                                     IdxBarAccessibilityHelper*& Object) {
  Object = nullptr;
  TdxBarControl* toolbar = Toolbar();
  if (!toolbar || !AControl) return;
  int turned = Direction;
  if (toolbar->IsVertical()) {
    // Indexed by direction: 0 (left) and 1 (up) change places, and so do 2 (right) and 3 (down).
    // The range test below keeps Previous and Next, 4 and 5, out of the table.
    static constexpr int kTurn[] = {dxNavUp, dxNavLeft, dxNavDown, dxNavRight};
    if (Direction >= dxNavLeft && Direction <= dxNavDown) turned = kTurn[Direction];
  }
  if (turned == dxNavUp || turned == dxNavDown) {
    // Across the bar, the search by rectangles is used, and it gets the original direction,
    // because the rectangles on the screen are not turned.
    TCustomdxBarControlAccessibilityHelper::ItemNeighbour(AControl, Direction, Object);
    return;
  }
  TdxBarItemLinks* links = toolbar->ItemLinks();
  TdxBarItemLink* link = AControl->ItemLink();
  if (!links || !link) return;
  // Along the bar the order of the links decides, not the geometry. On a vertical bar Down turns
  // into kTurn[3], which is right, and leads to the next link.
  TdxBarItemLink* next = turned == dxNavLeft ? links->PriorSelectable(link) : links->NextSelectable(link);
  Object = next && next->Control() ? next->Control()->AccessibilityHelperOf() : nullptr;
}

// ---- the mark ------------------------------------------------------------------------------------

TdxBarControl* TdxBarControlMarkAccessibilityHelper::Toolbar() const {
  return IsOwnerObjectLive() ? dynamic_cast<TdxBarControl*>(OwnerObject()) : nullptr;
}

TcxAccessibilityHelper* TdxBarControlMarkAccessibilityHelper::ParentHelper() {
  TdxBarControl* toolbar = Toolbar();
  return toolbar ? dynamic_cast<TcxAccessibilityHelper*>(toolbar->AccessibilityHelper()) : nullptr;
}

HWND TdxBarControlMarkAccessibilityHelper::OwnerWindow() {
  TcxAccessibilityHelper* parent = ParentHelper();
  return parent ? parent->OwnerWindow() : nullptr;
}

void TdxBarControlMarkAccessibilityHelper::ScreenBounds(int, TRect& R) {
  R = {};
  TdxBarControl* toolbar = Toolbar();
  if (!toolbar || !toolbar->HandleAllocated()) return;
  const TRect mark = toolbar->MarkRect();
  // Without this test a missing mark would come out as an empty rectangle at the toolbar's corner
  // instead of a plainly empty one.
  if (RectHasNoArea(mark)) return;
  // The mark's rectangle is counted from the client area, so the client origin is what moves it to
  // the screen.
  const POINT origin = toolbar->ClientToScreen(POINT{0, 0});
  R = ShiftRectByPoint(mark, TPoint{origin.x, origin.y}, true);
}

// Starts from the toolbar's state, so a hidden toolbar hides its mark, and adds the invisible bit
// when there is no mark or it has no area.
int TdxBarControlMarkAccessibilityHelper::StateOf(int) {
  TcxAccessibilityHelper* parent = ParentHelper();
  int state = parent ? parent->StateOf(0) : static_cast<int>(STATE_SYSTEM_INVISIBLE);
  TdxBarControl* toolbar = Toolbar();
  if (!toolbar || !toolbar->HasMark() || RectHasNoArea(toolbar->MarkRect())) state |= STATE_SYSTEM_INVISIBLE;
  return state;
}

TdxBarManager* TdxBarControlMarkAccessibilityHelper::OwningBarManager() {
  TdxBarControl* toolbar = Toolbar();
  return toolbar ? toolbar->BarManager() : nullptr;
}

bool TdxBarControlMarkAccessibilityHelper::WantsNavigationKey(WORD Key) { return IsActionKey(Key); }

// Return and Space give up the selection and then change the mark. Escape is wanted by
// WantsNavigationKey but answered with false here, so it remains with the caller.
bool TdxBarControlMarkAccessibilityHelper::ProcessNavigationKey(WORD& Key) {
  if (Key != VK_RETURN && Key != VK_SPACE) return false;
  TdxBarControl* toolbar = Toolbar();
  UnselectObject(nullptr);
  if (toolbar) toolbar->SetMarkState(2);
  return true;
}

void TdxBarControlMarkAccessibilityHelper::SelectObject(bool SetFocus) {
  TdxBarAccessibilityHelper::SelectObject(SetFocus);
  // The redraw follows the change of the controller's record, so the painting meets the new
  // selection.
  if (TdxBarControl* toolbar = Toolbar()) toolbar->RedrawMark();
}

void TdxBarControlMarkAccessibilityHelper::UnselectObject(IdxBarAccessibilityHelper* NextObject) {
  TdxBarAccessibilityHelper::UnselectObject(NextObject);
  if (TdxBarControl* toolbar = Toolbar()) toolbar->RedrawMark();
}

// ---- caption buttons -----------------------------------------------------------------------------

TdxBarCaptionButtons* TdxBarCaptionButtonsAccessibilityHelper::Buttons() const {
  return IsOwnerObjectLive() ? dynamic_cast<TdxBarCaptionButtons*>(OwnerObject()) : nullptr;
}

TdxBarControl* TdxBarCaptionButtonsAccessibilityHelper::Toolbar() const {
  TdxBarCaptionButtons* buttons = Buttons();
  return buttons && buttons->Bar() ? buttons->Bar()->Control() : nullptr;
}

// Index 0 is the leftmost button: with three buttons, 0 reads Items(2) and 2 reads Items(0).
TcxAccessibilityHelper* TdxBarCaptionButtonsAccessibilityHelper::ChildAt(int Index) {
  TdxBarCaptionButtons* buttons = Buttons();
  if (!buttons || Index < 0 || Index >= buttons->Count()) return nullptr;
  // Left to right: the caption lays the first button out at its end.
  return dynamic_cast<TcxAccessibilityHelper*>(buttons->Items(buttons->Count() - 1 - Index)->AccessibilityHelper());
}

int TdxBarCaptionButtonsAccessibilityHelper::CountChildren() {
  TdxBarCaptionButtons* buttons = Buttons();
  return buttons ? buttons->Count() : 0;
}

// Compares through ChildAt, so the reversed order is applied in one place only and both directions
// of the mapping agree.
int TdxBarCaptionButtonsAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* Child) {
  for (int i = 0, n = CountChildren(); i < n; ++i)
    if (ChildAt(i) == Child) return i;
  return -1;
}

TcxAccessibilityHelper* TdxBarCaptionButtonsAccessibilityHelper::ParentHelper() {
  TdxBarControl* toolbar = Toolbar();
  return toolbar ? dynamic_cast<TcxAccessibilityHelper*>(toolbar->AccessibilityHelper()) : nullptr;
}

HWND TdxBarCaptionButtonsAccessibilityHelper::OwnerWindow() {
  TcxAccessibilityHelper* parent = ParentHelper();
  return parent ? parent->OwnerWindow() : nullptr;
}

void TdxBarCaptionButtonsAccessibilityHelper::ScreenBounds(int, TRect& R) {
  R = {};
  TdxBarCaptionButtons* buttons = Buttons();
  TdxBarControl* toolbar = Toolbar();
  if (!buttons || !toolbar) return;
  const TPoint origin = WindowOrigin(toolbar);
  R = ShiftRectByPoint(buttons->Bounds(), origin, true);
}

// The group is hidden with its toolbar, when it has no area, and also when the toolbar's helper
// hides its items. The cast goes to the bar window helper because that is where HidesItems is
// asked.
int TdxBarCaptionButtonsAccessibilityHelper::StateOf(int) {
  auto* parent = dynamic_cast<TCustomdxBarControlAccessibilityHelper*>(ParentHelper());
  int state = parent ? parent->StateOf(0) : static_cast<int>(STATE_SYSTEM_INVISIBLE);
  TdxBarCaptionButtons* buttons = Buttons();
  if (!buttons || RectHasNoArea(buttons->Bounds()) || (parent && parent->HidesItems())) state |= STATE_SYSTEM_INVISIBLE;
  return state;
}

TdxBarManager* TdxBarCaptionButtonsAccessibilityHelper::OwningBarManager() {
  TdxBarCaptionButtons* buttons = Buttons();
  return buttons && buttons->Bar() ? buttons->Bar()->BarManager() : nullptr;
}

// Works out the buttons' state again from where the mouse really is, after the keyboard has
// changed the selection. With the cursor at 510, 205 and the window at 500, 200 the buttons are
// given the point 10, 5.
void TdxBarCaptionButtonsAccessibilityHelper::RefreshHotState() {
  TdxBarCaptionButtons* buttons = Buttons();
  TdxBarControl* toolbar = Toolbar();
  if (!buttons || !toolbar) return;
  POINT p{};
  GetCursorPosition(p);
  const TPoint origin = WindowOrigin(toolbar);
  buttons->UpdateStates({p.x - origin.X, p.y - origin.Y}, false);
}

void TdxBarCaptionButtonsAccessibilityHelper::UnselectObject(IdxBarAccessibilityHelper* NextObject) {
  TdxBarAccessibilityHelper::UnselectObject(NextObject);
  RefreshHotState();
}

TdxBarCaptionButton* TdxBarCaptionButtonAccessibilityHelper::Button() const {
  return IsOwnerObjectLive() ? dynamic_cast<TdxBarCaptionButton*>(OwnerObject()) : nullptr;
}

// A button reaches its group through the collection that holds it; outside such a collection it
// has no parent and counts as invisible.
TcxAccessibilityHelper* TdxBarCaptionButtonAccessibilityHelper::ParentHelper() {
  TdxBarCaptionButton* button = Button();
  auto* buttons = button ? dynamic_cast<TdxBarCaptionButtons*>(button->Collection()) : nullptr;
  return buttons ? dynamic_cast<TcxAccessibilityHelper*>(buttons->AccessibilityHelper()) : nullptr;
}

HWND TdxBarCaptionButtonAccessibilityHelper::OwnerWindow() {
  TcxAccessibilityHelper* parent = ParentHelper();
  return parent ? parent->OwnerWindow() : nullptr;
}

void TdxBarCaptionButtonAccessibilityHelper::ScreenBounds(int, TRect& R) {
  R = {};
  TdxBarCaptionButton* button = Button();
  TdxBarControl* toolbar = button && button->Bar() ? button->Bar()->Control() : nullptr;
  if (!toolbar) return;
  const TPoint origin = WindowOrigin(toolbar);
  R = ShiftRectByPoint(button->Rect(), origin, true);
}

// The group's state already includes the toolbar's, so only the button's own missing area is added
// here.
int TdxBarCaptionButtonAccessibilityHelper::StateOf(int) {
  TcxAccessibilityHelper* parent = ParentHelper();
  int state = parent ? parent->StateOf(0) : static_cast<int>(STATE_SYSTEM_INVISIBLE);
  TdxBarCaptionButton* button = Button();
  if (!button || RectHasNoArea(button->Rect())) state |= STATE_SYSTEM_INVISIBLE;
  return state;
}

TdxBarManager* TdxBarCaptionButtonAccessibilityHelper::OwningBarManager() {
  auto* parent = dynamic_cast<TdxBarAccessibilityHelper*>(ParentHelper());
  return parent ? parent->OwningBarManager() : nullptr;
}

bool TdxBarCaptionButtonAccessibilityHelper::WantsNavigationKey(WORD Key) { return IsActionKey(Key); }

// Toolbar and index are read before UnselectObject, and the button is not asked again after it.
// The key counts as used even when there is no toolbar to act on; Escape closes, Return and Space
// click.
bool TdxBarCaptionButtonAccessibilityHelper::ProcessNavigationKey(WORD& Key) {
  if (!IsActionKey(Key)) return false;
  TdxBarCaptionButton* button = Button();
  TdxBarControl* toolbar = button && button->Bar() ? button->Bar()->Control() : nullptr;
  const int index = button ? button->Index() : -1;
  UnselectObject(nullptr);
  if (!toolbar) return true;
  if (Key == VK_ESCAPE)
    toolbar->CloseByEscape();
  else
    toolbar->ClickCaptionButton(index);
  return true;
}

void TdxBarCaptionButtonAccessibilityHelper::SelectObject(bool SetFocus) {
  TdxBarAccessibilityHelper::SelectObject(SetFocus);
  if (TdxBarCaptionButton* button = Button()) button->SetKeyboardSelected(true);
  // The hot state is refreshed last, after the button has its keyboard mark, so the group is
  // updated from the finished selection.
  if (auto* parent = dynamic_cast<TdxBarCaptionButtonsAccessibilityHelper*>(ParentHelper())) parent->RefreshHotState();
}

void TdxBarCaptionButtonAccessibilityHelper::UnselectObject(IdxBarAccessibilityHelper* NextObject) {
  TdxBarAccessibilityHelper::UnselectObject(NextObject);
  if (TdxBarCaptionButton* button = Button()) button->SetKeyboardSelected(false);
  if (auto* parent = dynamic_cast<TdxBarCaptionButtonsAccessibilityHelper*>(ParentHelper())) parent->RefreshHotState();
}

// ---- item controls -------------------------------------------------------------------------------

TdxBarItemControl* TdxBarItemControlAccessibilityHelper::ItemControl() const {
  // Only item controls make these helpers, for themselves; the spatial search asks this for every
  // item of a dock, so no type check is paid for it.
  return IsOwnerObjectLive() ? static_cast<TdxBarItemControl*>(OwnerObject()) : nullptr;
}

TCustomdxBarControlAccessibilityHelper* TdxBarItemControlAccessibilityHelper::BarControlHelper() {
  TdxBarItemControl* control = ItemControl();
  TCustomdxBarControl* bar = control ? control->Parent() : nullptr;
  return bar ? dynamic_cast<TCustomdxBarControlAccessibilityHelper*>(bar->AccessibilityHelper()) : nullptr;
}

TcxAccessibilityHelper* TdxBarItemControlAccessibilityHelper::ParentHelper() { return BarControlHelper(); }

HWND TdxBarItemControlAccessibilityHelper::OwnerWindow() {
  TdxBarItemControl* control = ItemControl();
  TCustomdxBarControl* bar = control ? control->Parent() : nullptr;
  return bar && bar->HandleAllocated() ? bar->Handle() : nullptr;
}

void TdxBarItemControlAccessibilityHelper::ScreenBounds(int, TRect& R) {
  TdxBarItemControl* control = ItemControl();
  TCustomdxBarControl* bar = control ? control->Parent() : nullptr;
  R = bar ? bar->ControlScreenRect(control) : TRect{};
}

// An item has no window of its own to ask, so only the bar counts: its window must be shown and
// its helper must not be hiding the items. Whether the item can be selected is a separate
// question.
int TdxBarItemControlAccessibilityHelper::StateOf(int) {
  HWND window = OwnerWindow();
  TCustomdxBarControlAccessibilityHelper* parent = BarControlHelper();
  const bool shown = window && IsWindowVisible(window) && !(parent && parent->HidesItems());
  return shown ? 0 : static_cast<int>(STATE_SYSTEM_INVISIBLE);
}

bool TdxBarItemControlAccessibilityHelper::IsSelectable() {
  TdxBarItemControl* control = ItemControl();
  return control && IsVisible() && control->IsSelectable();
}

TdxBarManager* TdxBarItemControlAccessibilityHelper::OwningBarManager() {
  TdxBarItemControl* control = ItemControl();
  return control ? control->Manager() : nullptr;
}

// Replaces the search of the whole tree by a question to the bar, so toolbars can answer in link
// order and menus stay within themselves.
void TdxBarItemControlAccessibilityHelper::NeighbourInDirection(int Direction, IdxBarAccessibilityHelper*& Object) {
  Object = nullptr;
  if (TCustomdxBarControlAccessibilityHelper* parent = BarControlHelper()) parent->ItemNeighbour(ItemControl(), Direction, Object);
}

// The inherited handling comes first; what it leaves goes to the bar's helper, where menus move
// the selection and toolbars try the drop-down key.
bool TdxBarItemControlAccessibilityHelper::ProcessNavigationKey(WORD& Key) {
  if (TdxBarAccessibilityHelper::ProcessNavigationKey(Key)) return true;
  TCustomdxBarControlAccessibilityHelper* parent = BarControlHelper();
  return parent && parent->ProcessNavigationKey(Key);
}

bool TdxBarItemControlAccessibilityHelper::WantsNavigationKey(WORD Key) {
  TCustomdxBarControlAccessibilityHelper* parent = BarControlHelper();
  return parent && parent->WantsNavigationKey(Key);
}

void TdxBarItemControlAccessibilityHelper::SelectObject(bool SetFocus) {
  TdxBarItemControl* control = ItemControl();
  TCustomdxBarControl* bar = control ? control->Parent() : nullptr;
  if (!bar) return;
  TcxObjectLinkScope alive(bar);
  // In an active bar only the selection moves; an inactive one is activated together with the
  // control, so there is no moment at which it is active with another item.
  if (bar->Active())
    bar->SelectControlByKeyboard(control);
  else
    bar->ActivateWithControl(control);
  // Selecting may close the bar and free the control.
  if (!alive.Alive() || !(control = ItemControl())) return;
  // An item with an inner window is entered when the focus is asked for, and also without that if
  // the bar's flags lack 0x02.
  if (control->HasInnerWindow() && (SetFocus || !(bar->BehaviourFlags() & 0x02))) control->Invoke(false);
}

void TdxBarItemControlAccessibilityHelper::UnselectObject(IdxBarAccessibilityHelper* NextObject) {
  TdxBarAccessibilityHelper::UnselectObject(NextObject);
  TCustomdxBarControlAccessibilityHelper* parent = BarControlHelper();
  if (!parent) return;
  auto* next = dynamic_cast<TdxBarItemControlAccessibilityHelper*>(BarHelperOf(NextObject));
  // When the selection stays in the same bar, the next SelectObject moves it there. Releasing it
  // here would first take the focus or the selection from the bar. With no next object, or one in
  // another bar, the release is needed.
  if (next && next->BarControlHelper() == parent) return;
  parent->ReleaseItemSelection();
}

// ---- key tips of caption buttons and items -------------------------------------------------------

String TdxBarCaptionButtonAccessibilityHelper::AssignedKeyTip() {
  TdxBarCaptionButton* button = Button();
  return button ? button->KeyTip() : String();
}

void TdxBarCaptionButtonAccessibilityHelper::FillKeyTipInfo(TdxBarKeyTipInfo& Info) {
  TdxBarAccessibilityHelper::FillKeyTipInfo(Info);
  TRect r;
  ScreenBounds(0, r);
  // No toolbar names a vertical placement for its caption buttons: they take the middle, as items do.
  Info.Anchor = RectCenterPoint(r);
  Info.HorizontalPlacement = Info.VerticalPlacement = 2;
  TdxBarCaptionButton* button = Button();
  Info.Enabled = button && button->Enabled();
}

// Ending keyboard mode can destroy the toolbar, so it is watched across that call. The index is
// read beforehand, and the button is not used afterwards.
void TdxBarCaptionButtonAccessibilityHelper::ExecuteKeyTip(TObject*) {
  TdxBarCaptionButton* button = Button();
  TdxBarControl* toolbar = button && button->Bar() ? button->Bar()->Control() : nullptr;
  const int index = button ? button->Index() : -1;
  TcxObjectLinkScope alive(toolbar);
  if (BarNavigationController) BarNavigationController->EndKeyboardMode();
  if (toolbar && alive.Alive()) toolbar->ClickCaptionButton(index);
}

String TdxBarItemControlAccessibilityHelper::AssignedKeyTip() {
  TdxBarItemControl* control = ItemControl();
  TdxBarItem* item = control ? control->Item() : nullptr;
  return item ? item->KeyTip() : String();
}

// Tries three sources in turn: the letter of a shortcut, the accelerator marked in the caption,
// and finally "Y", which is also the answer without a control.
String TdxBarItemControlAccessibilityHelper::DefaultKeyTip() {
  TdxBarItemControl* control = ItemControl();
  if (!control) return "Y";
  const TShortCut shortCut = control->ItemShortCut();
  // Only these 26 consecutive shortcut codes qualify, and the last character of the shortcut's
  // text becomes the tip: "Ctrl+S" gives "S".
  if (shortCut >= 0x4041 && shortCut <= 0x405A) {
    const String text = ShortCutToText(shortCut);
    if (!text.empty()) return text.substr(text.size() - 1);
  }
  const String caption = control->CaptionText();
  // Zero means no accelerator. In "S&ave" the letter stands at 3, so two characters are skipped
  // and "a" becomes "A". The step from characters to bytes is needed because earlier letters may
  // take several bytes.
  if (const int at = AcceleratorPosition(caption); at > 0) {
    // The position counts characters of the caption with its marks, 1 for the first.
    const String letter = Utf8Left(std::string_view(caption).substr(Utf8ByteOffset(caption, at - 1)), 1);
    if (!letter.empty()) return AnsiUpperCase(letter);
  }
  return "Y";
}

void TdxBarItemControlAccessibilityHelper::FillKeyTipInfo(TdxBarKeyTipInfo& Info) {
  TdxBarAccessibilityHelper::FillKeyTipInfo(Info);
  TdxBarItemControl* control = ItemControl();
  TCustomdxBarControlAccessibilityHelper* parent = BarControlHelper();
  // Only the bar knows where its items' tips belong, so toolbars and menus supply the anchor in
  // their own ways. A hidden item keeps its entry but loses its handler.
  if (Info.Visible && parent && control) {
    parent->ItemKeyTipPlacement(control, Info.Anchor, Info.VerticalPlacement, Info.HorizontalPlacement);
  } else if (!Info.Visible) {
    // A hidden item's tip would execute through its bar's overflow, which no bar offers.
    Info.OnExecute = nullptr;
  }
  Info.Enabled = control && control->IsEnabled();
}

// Chooses the branch of ExecuteKeyTip: false means a plain click, and button controls override it
// to look at their style.
bool TdxBarButtonLikeControlAccessibilityHelper::DropsDown() { return false; }

bool TdxBarButtonControlAccessibilityHelper::DropsDown() {
  TdxBarItemControl* control = ItemControl();
  auto* button = control ? dynamic_cast<TdxBarButton*>(control->Item()) : nullptr;
  return button && (button->ButtonStyle() == bsDropDown || button->ButtonStyle() == bsCheckedDropDown);
}

// A control that drops down is selected and opened, with keyboard mode left on so the tips can go
// on into the menu. Any other control ends keyboard mode and is clicked. Each of these steps can
// destroy the control, so it is tested again before the next one.
void TdxBarButtonLikeControlAccessibilityHelper::ExecuteKeyTip(TObject*) {
  auto* control = dynamic_cast<TdxBarButtonLikeControl*>(ItemControl());
  if (!control || !BarNavigationController) return;
  THelperHold hold(this);
  TcxObjectLinkScope alive(control);
  if (DropsDown()) {
    BarNavigationController->ChangeSelection(true, this);
    if (!alive.Alive() || !control->CanDropDown()) return;
    control->OpenDropDownNow(false);
    if (!alive.Alive() || !control->IsDroppedDown()) return;
    // The tips follow into the menu that dropped.
    if (TCustomdxBarControl* active = ActiveBarWindow)
      BarNavigationController->ShowKeyTips(BarAccessibilityHelperOf(active->AccessibilityHelper()), {});
    return;
  }
  BarNavigationController->EndKeyboardMode();
  if (!alive.Alive()) return;
  TdxBarItem* item = control->Item();
  TcxObjectLinkScope itemAlive(item);
  // The item's setting is switched off for the length of this click and put back afterwards. The
  // click can destroy the item, hence the second watch: the old value is restored only if the item
  // is still there.
  const bool unclick = item && item->UnclickAfterDoing();
  if (item) item->SetUnclickAfterDoing(false);
  control->Click(false);
  if (item && itemAlive.Alive()) item->SetUnclickAfterDoing(unclick);
}

// Ends the tips and then selects the control instead of clicking it. Ending the mode can destroy
// the owner, so that is tested between the two steps, while the hold keeps the helper itself valid
// for the test.
void TdxBarWinControlAccessibilityHelper::ExecuteKeyTip(TObject*) {
  if (!BarNavigationController) return;
  THelperHold hold(this);
  BarNavigationController->EndKeyboardMode();
  if (IsOwnerObjectLive()) BarNavigationController->ChangeSelection(true, this);
}

TClass TdxBarWinControl::AccessibilityHelperClass() const { return TdxBarWinControlAccessibilityHelper::StaticClass(); }

// ---- the owners' helpers -------------------------------------------------------------------------

TClass TdxBarControl::AccessibilityHelperClass() const { return TdxBarControlAccessibilityHelper::StaticClass(); }

TClass TdxDockControl::AccessibilityHelperClass() const { return TdxDockControlAccessibilityHelper::StaticClass(); }

// Made at the first request and then kept, so later requests get the same node. The result is
// typed as a plain object, which is why callers cast it to the helper class they need.
TObject* TdxDockControl::AccessibilityHelper() {
  if (!FAccessibilityHelper) FAccessibilityHelper = CreateAccessibilityHelper(AccessibilityHelperClass(), this);
  return FAccessibilityHelper;
}

TObject* TdxBarCaptionButtons::AccessibilityHelper() {
  if (!FAccessibilityHelper)
    FAccessibilityHelper = CreateAccessibilityHelper(TdxBarCaptionButtonsAccessibilityHelper::StaticClass(), this);
  return FAccessibilityHelper;
}

TObject* TdxBarCaptionButton::AccessibilityHelper() {
  if (!FAccessibilityHelper)
    FAccessibilityHelper = CreateAccessibilityHelper(TdxBarCaptionButtonAccessibilityHelper::StaticClass(), this);
  return FAccessibilityHelper;
}
