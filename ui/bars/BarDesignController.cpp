/*
 * Backs the popups opened on bars and their items: it tracks what is selected and being
 * customized, fills a popup with commands, and applies the chosen command to the links and items.
 * ShowLinkPopup records the bar, link and manager, FillLinkPopup adds editor commands and tagged
 * action commands, and a click comes back through RunPopupCommand or RunEditorCommand, which read
 * that recorded state. Commands are real bar items held in FInternalItems, cleared before the next
 * popup is filled. Since handlers can destroy nearly anything here, references are object links,
 * watched components or pointers reset by a destroying call.
 */
#include "ui/bars/BarDesignController.h"

#include <algorithm>
#include <memory>

#include "platform/classes/Lists.h"
#include "platform/classes/TypInfo.h"
#include "platform/win/Controls.h"
#include "platform/win/Focus.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarEditItems.h"
#include "ui/bars/BarHooks.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarRoutines.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/Bars.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/foundation/core/Component.h"
#include "ui/foundation/core/ObjectLinks.h"

using namespace win;

namespace {

// A command's tag: the action in the high word, the entry's value in the low word.
constexpr std::intptr_t CommandTag(int AAction, int AValue) { return (AAction << 16) | (AValue & 0xFFFF); }
// The inverse of CommandTag for the high word: action 7 with value 5 is stored as 7 * 65536 + 5 =
// 458757, and shifting that right by 16 gives 7 again.
int TagAction(std::intptr_t ATag) { return static_cast<int>((ATag >> 16) & 0xFFFF); }
int TagValue(std::intptr_t ATag) { return static_cast<int>(ATag & 0xFF); }

// Not among the replaceable strings.
constexpr const char* kSeveralLinksQuestion =
    "One of the selected objects is an item which has several links. Are you sure you want to delete these links?";

// AActions is a bit set, so several actions can be offered at once; AAction is the action's
// number, not its mask.
bool Offers(TdxBarCustomizationActions AActions, int AAction) { return (AActions & dxBarCustomizationAction(AAction)) != 0; }

// "Group" and "Ungroup" follow the three positions in the button-group sub-menu.
constexpr int kButtonGroupGroup = 3, kButtonGroupUngroup = 4;
// The view-levels sub-menu: 0..3 one level only, 4..7 one level toggled, 8 all.
constexpr int kViewLevelToggle = 4, kViewLevelAll = 8;

// Creates an object from a class reference picked at run time. The result is null when there is no
// class or it can't be created, so callers test it before use.
template <class T>
std::unique_ptr<T> NewOfClass(TClass AClass) {
  if (!AClass || !AClass->CanCreate()) return nullptr;
  return std::unique_ptr<T>(dynamic_cast<T*>(AClass->Create()));
}

// Turns a freshly added command into a check command. It takes a null link and returns null for
// it, so the result of adding a command can be passed straight in.
TdxBarButton* AsCheckCommand(TdxBarItemLink* ALink, bool ADown) {
  auto* button = ALink ? dynamic_cast<TdxBarButton*>(ALink->Item()) : nullptr;
  if (!button) return nullptr;
  button->SetButtonStyle(bsChecked);
  button->SetDown(ADown);
  return button;
}

// The full set behind the "all" entry; a level added to the enumeration must be added here too, or
// that entry would neither set it nor show as down correctly.
TdxBarItemViewLevels AllViewLevels() {
  return {ivlLargeIconWithText, ivlSmallIconWithText, ivlSmallIcon, ivlControlOnly};
}

// Whether the entry of the view-levels sub-menu is down for the levels.
bool ViewLevelEntryDown(int AValue, const TdxBarItemViewLevels& ALevels) {
  // A single-level entry is down only when its level is the whole set. For the set {0}, entries 0
  // and 4 are down and 8 is up; for all four levels, 4 to 8 are down and 0 to 3 are up.
  if (AValue < kViewLevelToggle) return ALevels == TdxBarItemViewLevels{static_cast<TdxBarItemViewLevel>(AValue)};
  if (AValue < kViewLevelAll) return ALevels.Contains(static_cast<TdxBarItemViewLevel>(AValue - kViewLevelToggle));
  return ALevels == AllViewLevels();
}

// False for a manager whose owner is not a windowed control, and while that window has no handle
// or is disabled, as it is under a modal dialog. The handle is checked for existence before it is
// used.
bool WindowAcceptsInput(TdxBarManager* AManager) {
  auto* owner = AManager ? dynamic_cast<TWinControl*>(AManager->Owner()) : nullptr;
  return owner && owner->HandleAllocated() && IsWindowEnabled(owner->Handle());
}

}  // namespace

// ---- control editors -----------------------------------------------------------------------------

void TdxBarControlEditor::AddCommand(TdxBarItemLinks* ALinks, bool ABeginGroup) {
  // Without a controller nothing is added. InitCommand runs last because AddCommandItem has by
  // then set the caption and an empty click handler, which the editor replaces.
  TdxBarDesignController* controller = BarDesignController();
  if (!controller) return;
  TdxBarItemLink* link = controller->AddCommandItem(ALinks, CommandItemClass(), ABeginGroup, nullptr, nullptr, CommandCaption());
  if (link) InitCommand(link);
}

// The click handler captures the editor's class, not the editor: FillLinkPopup destroys the editor
// as soon as its command is added. RunEditorCommand creates a new one of that class at the click.
void TdxBarSingleItemEditor::InitCommand(TdxBarItemLink* ALink) {
  TdxBarDesignController* controller = BarDesignController();
  TdxBarItem* command = ALink->Item();
  TClass editor = ClassType();
  command->SetOnClick([editor](TObject* Sender) {
    if (TdxBarDesignController* c = BarDesignController()) c->RunEditorCommand(editor, dynamic_cast<TdxBarItem*>(Sender));
  });
  // Enabled only if the manager being customized can be edited in the designer, so that manager
  // has to be set before the popup is filled.
  command->SetEnabled(controller && controller->EditableInDesigner());
}

TClass TdxBarSingleItemEditor::CommandItemClass() const { return TdxBarButton::StaticClass(); }

TClass TdxAddSubItemEditor::ItemClassFor(const String&) const { return TdxBarSubItem::StaticClass(); }
String TdxAddSubItemEditor::CommandCaption() const { return cxGetResourceString(dxBarStrs::dxSBAR_CP_ADDSUBITEM); }
TClass TdxAddButtonEditor::ItemClassFor(const String&) const { return TdxBarButton::StaticClass(); }
String TdxAddButtonEditor::CommandCaption() const { return cxGetResourceString(dxBarStrs::dxSBAR_CP_ADDBUTTON); }
TClass TdxAddLargeButtonEditor::ItemClassFor(const String&) const { return TdxBarLargeButton::StaticClass(); }
String TdxAddLargeButtonEditor::CommandCaption() const {
  return cxGetResourceString(dxBarStrs::dxSBAR_CP_ADDLARGEBUTTON);
}
TClass TdxAddSeparatorEditor::ItemClassFor(const String&) const { return TdxBarSeparator::StaticClass(); }
String TdxAddSeparatorEditor::CommandCaption() const { return cxGetResourceString(dxBarStrs::dxSBAR_CP_ADDSEPARATOR); }

// The caption is the class name itself, as FillClassMenu writes it, so those captions must not be
// translated or decorated. An unknown name, or a class that is no bar item, gives null and
// RunEditorCommand then adds nothing.
TClass TdxItemsEditorEx::ItemClassFor(const String& ACaption) const {
  TClass found = FindClass(ACaption);
  return found && found->InheritsFrom(TdxBarItem::StaticClass()) ? found : nullptr;
}

String TdxItemsEditorEx::CommandCaption() const { return cxGetResourceString(dxBarStrs::dxSBAR_CP_ADDDXITEM); }

TClass TdxItemsEditorEx::CommandItemClass() const { return TdxBarSubItem::StaticClass(); }

// This editor's command is a sub-menu, so it gets no click handler of its own; the entries inside
// it do the work. When editing isn't possible the command is disabled and its menu stays empty.
void TdxItemsEditorEx::InitCommand(TdxBarItemLink* ALink) {
  TdxBarDesignController* controller = BarDesignController();
  auto* command = dynamic_cast<TCustomdxBarSubItem*>(ALink->Item());
  if (!command) return;
  const bool enabled = controller && controller->EditableInDesigner();
  command->SetEnabled(enabled);
  command->SetInternal(true);
  TdxBarItemLinks* links = command->ItemLinks();
  if (!enabled || !links) return;
  links->BeginUpdate();
  try {
    FillClassMenu(links);
  } catch (...) {
    // BeginUpdate has to be balanced on the failing path as well, or the links would stay locked.
    links->EndUpdate();
    throw;
  }
  links->EndUpdate();
}

// Adds one button per listed item class. All of them run the same editor class, and the caption of
// the clicked button is what later tells the classes apart.
void TdxItemsEditorEx::FillClassMenu(TdxBarItemLinks* ALinks) {
  TdxBarDesignController* controller = BarDesignController();
  TdxBarItemList* classes = BarItemClasses();
  if (!controller || !classes) return;
  TClass editor = ClassType();
  // An index without a class is skipped, so the menu may have fewer entries than ListedCount.
  for (int i = 0; i < classes->ListedCount(); ++i)
    if (TClass itemClass = classes->ListedItemClass(i))
      controller->AddCommandItem(
          ALinks, TdxBarButton::StaticClass(), false, nullptr,
          [editor](TObject* Sender) {
            if (TdxBarDesignController* c = BarDesignController()) c->RunEditorCommand(editor, dynamic_cast<TdxBarItem*>(Sender));
          },
          itemClass->ClassName());
}

// ---- design helpers ------------------------------------------------------------------------------

void TCustomdxBarControlDesignHelper::GetEditors(std::vector<TClass>& AList) const {
  if (TdxBarDesignController* controller = BarDesignController())
    for (int i = 0; i < controller->ControlEditorCount(); ++i) AList.push_back(controller->ControlEditors(i));
}

// The separator editor goes in after the registered ones, and FillLinkPopup adds commands in list
// order, so its command comes last in a sub-menu's popup.
void TdxBarSubMenuControlDesignHelper::GetEditors(std::vector<TClass>& AList) const {
  TCustomdxBarControlDesignHelper::GetEditors(AList);
  AList.push_back(TdxAddSeparatorEditor::StaticClass());
}

// ---- the controller ------------------------------------------------------------------------------

TdxBarDesignController::TdxBarDesignController()
    : FFreeNotificator(new TcxFreeNotificator(nullptr)), FInternalItems(new TComponentList(true)) {
  FFreeNotificator->OnFreeNotification = [this](TComponent* AComponent) { ComponentFreed(AComponent); };
}

TdxBarDesignController::~TdxBarDesignController() {
  // The popup's handler holds a pointer to this controller and the popup may live longer, so the
  // handler is detached first.
  if (FCustomizingPopup) FCustomizingPopup->OnDestroying = nullptr;
  FreeObjectLinkAndNil(FCustomizingBarControl);
  FreeObjectLinkAndNil(FQuickControl);
  FreeObjectLinkAndNil(FQuickCustomizedBar);
  delete FInternalItems;
  // Detached before the notificator goes, so that its own destruction can't call back into a
  // half-destroyed controller.
  FFreeNotificator->OnFreeNotification = nullptr;
  delete FFreeNotificator;
}

// The pair is looked up by the class of the bar control when a popup is filled; see
// NewDesignHelper.
void TdxBarDesignController::RegisterDesignHelper(TClass BarControlClass, TClass HelperClass) {
  FDesignHelpers.InsertPair(BarControlClass, HelperClass);
}

void TdxBarDesignController::UnregisterDesignHelper(TClass BarControlClass, TClass HelperClass) {
  FDesignHelpers.DropPairs(BarControlClass, HelperClass);
}

void TdxBarDesignController::RegisterControlEditor(TClass EditorClass) { FControlEditors.push_back(EditorClass); }

// ---- lifetimes -----------------------------------------------------------------------------------

void TdxBarDesignController::ComponentFreed(TComponent* AComponent) {
  if (AComponent == FCustomizingManager) {
    // Whatever the popups were opened for went with the manager's form.
    FCustomizingManager = nullptr;
    SetCustomizingBarControl(nullptr);
    CustomizingItemLink = nullptr;
    FCustomizingLinks = nullptr;
  }
  // Cleared directly, not through SetLastSelected, which would call RepaintSelection on the object
  // now being destroyed.
  if (AComponent && AComponent == LastSelectedObject) LastSelectedObject = nullptr;
}

// The same notificator also watches the last selected object. The old manager is therefore
// unwatched only if it isn't that object too, or its destruction would leave LastSelectedObject
// dangling.
void TdxBarDesignController::SetCustomizingManager(TdxBarManager* AManager) {
  if (AManager == FCustomizingManager) return;
  if (FCustomizingManager && FCustomizingManager != LastSelectedObject)
    FFreeNotificator->UnwatchComponent(FCustomizingManager);
  FCustomizingManager = AManager;
  FFreeNotificator->WatchComponent(AManager);
}

// Holds the bar through an object link, so CustomizingBarControl turns null by itself when the bar
// is destroyed. Passing null drops the reference.
void TdxBarDesignController::SetCustomizingBarControl(TCustomdxBarControl* ABarControl) {
  FreeObjectLinkAndNil(FCustomizingBarControl);
  FCustomizingBarControl = CreateObjectLink(ABarControl);
}

TCustomdxBarControl* TdxBarDesignController::CustomizingBarControl() const {
  return static_cast<TCustomdxBarControl*>(LinkedObjectOf(FCustomizingBarControl));
}

TdxBarItemLink* TdxBarDesignController::CustomizedLink() const {
  return dynamic_cast<TdxBarItemLink*>(CustomizingItemLink);
}

// FCustomizingLinks is a plain pointer without a watch, so a collection has to report its end here
// before it goes.
void TdxBarDesignController::LinksDestroying(TdxBarItemLinks* ALinks) {
  if (ALinks && ALinks == FCustomizingLinks) FCustomizingLinks = nullptr;
}

// A link that is going away must be reported here, because CustomizingItemLink isn't watched by
// the notificator. The fields are cleared without a repaint, since the link can no longer be
// drawn.
void TdxBarDesignController::LinkDestroying(TdxBarItemLink* ALink) {
  if (!ALink) return;
  if (LastSelectedObject == ALink) LastSelectedObject = nullptr;
  if (CustomizingItemLink == ALink) CustomizingItemLink = nullptr;
}

// ---- selection -----------------------------------------------------------------------------------

void TdxBarDesignController::SelectPersistent(TdxBarManager* AManager, TPersistent* AObject, int AOperation) {
  if (IdxBarSelectableItem* item = BarSelectableItemOf(AObject)) {
    SelectSelectable(item, AOperation);
    return;
  }
  if (TdxBarManager* manager = AManager ? AManager : FCustomizingManager) manager->SelectComponent(AObject, AOperation);
}

// Operations 0 and 2 make AItem the last selected. Operation 1 may have deselected it, so there
// the current last selected is only checked and dropped if it is no longer selected.
void TdxBarDesignController::SelectSelectable(IdxBarSelectableItem* AItem, int AOperation) {
  if (!AItem) return;
  AItem->SelectInDesigner(AOperation);
  if (AOperation == 1)
    CheckLastSelected();
  else if (AOperation == 0 || AOperation == 2)
    SetLastSelected(AItem);
}

// Leaves just the objects that are selectable bar items. Callers rely on this: they use the result
// of BarSelectableItemOf on an entry without a null test. Without a manager the list is left as it
// was passed in.
void TdxBarDesignController::GetSelectableSelection(TdxBarManager* AManager, TList* AList) {
  if (!AManager) return;
  AManager->GetSelection(AList);
  RemoveNonSelectable(AList);
}

bool TdxBarDesignController::SelectionHasSeveralLinks(TdxBarManager* AManager) {
  TList selection;
  GetSelectableSelection(AManager, &selection);
  for (int i = 0; i < selection.Count(); ++i)
    if (BarSelectableItemOf(static_cast<TPersistent*>(selection.Items(i)))->HasSeveralLinks()) return true;
  return false;
}

// Counts after the other objects are filtered out, so one bar item selected together with a plain
// component still counts as single.
bool TdxBarDesignController::SelectionIsSingle(TdxBarManager* AManager) {
  TList selection;
  GetSelectableSelection(AManager, &selection);
  return selection.Count() == 1;
}

// Changes the last selected object and repaints both the old and the new one. The old one is read
// before the field changes, and the repaints come after, so that drawing sees the new state.
void TdxBarDesignController::SetLastSelected(IdxBarSelectableItem* AItem) {
  TObject* object = SelectableItemInstance(AItem);
  if (object == LastSelectedObject) return;
  IdxBarSelectableItem* previous = LastSelected();
  // The customizing manager stays watched even when it stops being the last selected object; this
  // mirrors the test in SetCustomizingManager.
  if (auto* component = dynamic_cast<TComponent*>(LastSelectedObject); component && component != FCustomizingManager)
    FFreeNotificator->UnwatchComponent(component);
  LastSelectedObject = object;
  FFreeNotificator->WatchComponent(dynamic_cast<TComponent*>(object));
  if (previous) previous->RepaintSelection();
  if (AItem) AItem->RepaintSelection();
}

// Drops the last selected object once it is no longer selected in the designer, or while AppActive
// is false.
void TdxBarDesignController::CheckLastSelected() {
  IdxBarSelectableItem* last = LastSelected();
  if (last && (!last->IsSelectedInDesigner() || !AppActive)) SetLastSelected(nullptr);
}

void TdxBarDesignController::ReselectLastSelected() {
  CheckLastSelected();
  if (IdxBarSelectableItem* last = LastSelected()) last->RepaintSelection();
}

// Lets an item withdraw itself; it does nothing unless that item is the last selected one.
void TdxBarDesignController::ForgetSelection(IdxBarSelectableItem* AItem) {
  if (AItem && IsLastSelected(AItem)) SetLastSelected(nullptr);
}

bool TdxBarDesignController::IsLastSelected(IdxBarSelectableItem* AItem) const {
  return AItem && LastSelectedObject && SelectableItemInstance(AItem) == LastSelectedObject;
}

// The popup test matters because CustomizingItemLink stays set after the popup has closed and
// would otherwise still mark that link as customized.
bool TdxBarDesignController::IsCustomizedLink(IdxBarSelectableItem* AItem) const {
  return AItem && HasCustomizingPopup() && CustomizingItemLink && SelectableItemInstance(AItem) == CustomizingItemLink;
}

bool TdxBarDesignController::HasCustomizedLink() const { return HasCustomizingPopup() && CustomizingItemLink; }

// Outside design time just the last selected item shows the selection. At design time nothing does
// unless the selection is single. If that one object has several links, only the link the popup
// was opened on shows it, so the user sees which of them is meant. The last answer doesn't test
// that AItem itself is selected.
bool TdxBarDesignController::ShowsDesignSelection(IdxBarSelectableItem* AItem) {
  if (!AItem) return false;
  TdxBarManager* manager = AItem->OwningManager();
  if (!manager || !manager->IsDesigning()) return IsLastSelected(AItem);
  if (!SelectionIsSingle(manager)) return false;
  if (SelectionHasSeveralLinks(manager)) return IsCustomizedLink(AItem);
  return true;
}

// ---- deletion and keys ---------------------------------------------------------------------------

TdxBarManager* TdxBarDesignController::SelectionManager() {
  if (IdxBarSelectableItem* last = LastSelected())
    if (TdxBarManager* manager = last->OwningManager()) return manager;
  if (!BarManagers) return nullptr;
  for (int i = 0; i < BarManagers->Count(); ++i) {
    auto* manager = static_cast<TdxBarManager*>(BarManagers->Items(i));
    TList selection;
    manager->GetSelection(&selection);
    if (selection.Count() > 0) return manager;
  }
  return nullptr;
}

// At run time only a link can be deleted, so the last selected object decides. At design time one
// deletable object in the selection is enough; DeleteDesignSelection later leaves out the others.
bool TdxBarDesignController::HasDeletableSelection() {
  TdxBarManager* manager = SelectionManager();
  if (!manager) return false;
  if (!manager->IsDesigning()) return dynamic_cast<TdxBarItemLink*>(LastSelectedObject) != nullptr;
  TList selection;
  GetSelectableSelection(manager, &selection);
  // The false asks about deleting links rather than items, matching the command that this result
  // enables.
  for (int i = 0; i < selection.Count(); ++i)
    if (BarSelectableItemOf(static_cast<TPersistent*>(selection.Items(i)))->AllowsDeletion(false)) return true;
  return false;
}

namespace {

// The object's last master object is in the list: deleting that takes the object along.
bool MasterInList(IdxBarSelectableItem* AItem, TList* AList) {
  TList masters;
  AItem->AddMasterObjects(&masters);
  return masters.Count() > 0 && AList->IndexOf(masters.Items(masters.Count() - 1)) >= 0;
}

// Whether AObject will still be there to select after the deletion: it must not be in the list,
// nor go along with a master that is. An object that is no selectable bar item is only checked
// against the list.
bool Acceptable(TPersistent* AObject, TList* AList) {
  if (!AObject || AList->IndexOf(AObject) >= 0) return false;
  IdxBarSelectableItem* item = BarSelectableItemOf(AObject);
  return !item || !MasterInList(item, AList);
}

// What to select once the list is deleted: from the last object along its next objects, else its
// parent. The walk stops at an object seen before, so items whose next objects cycle end it.
TPersistent* SelectionAfterDeletion(TList* AList) {
  auto* start = BarSelectableItemOf(static_cast<TPersistent*>(AList->Items(AList->Count() - 1)));
  std::vector<IdxBarSelectableItem*> seen{start};
  IdxBarSelectableItem* current = start;
  for (;;) {
    IdxBarSelectableItem* next = nullptr;
    current->NextSelectableObject(next);
    if (!next || std::find(seen.begin(), seen.end(), next) != seen.end()) break;
    seen.push_back(next);
    if (TPersistent* object = next->SelectableObject(); Acceptable(object, AList)) return object;
    current = next;
  }
  TPersistent* parent = start->ParentSelectable();
  return Acceptable(parent, AList) ? parent : nullptr;
}

}  // namespace

// Deletes the selected links, or with ADeleteItems the items themselves. At design time true means
// the request was dealt with, which includes the user answering no to the question; false means
// there was nothing to delete.
bool TdxBarDesignController::DeleteDesignSelection(bool ADeleteItems, bool ACheckWindow) {
  TdxBarManager* manager = SelectionManager();
  if (!manager || (ACheckWindow && !WindowAcceptsInput(manager))) return false;
  // NotifyModified at the end reports to the customizing manager, so it has to be the one whose
  // selection is deleted.
  SetCustomizingManager(manager);
  if (!manager->IsDesigning()) {
    // Only while the user customizes: a link selected back then must not go with a later Delete.
    if (auto* link = dynamic_cast<TdxBarItemLink*>(LastSelectedObject);
        link && manager->IsCustomizing() && link->BarManager() == manager)
      delete link;
    return false;
  }
  TList list;
  GetSelectableSelection(manager, &list);
  // Runs backwards because entries are removed on the way. When items are deleted, an entry whose
  // master is also listed is taken out, as it disappears together with that master.
  for (int i = list.Count() - 1; i >= 0; --i) {
    IdxBarSelectableItem* item = BarSelectableItemOf(static_cast<TPersistent*>(list.Items(i)));
    if (!item->AllowsDeletion(ADeleteItems) || (ADeleteItems && MasterInList(item, &list))) list.Delete(i);
  }
  if (list.Count() == 0) return false;
  // Only asked when links are deleted, and once for the whole list however many objects have
  // several links.
  if (!ADeleteItems) {
    bool several = false;
    for (int i = 0; i < list.Count() && !several; ++i)
      several = BarSelectableItemOf(static_cast<TPersistent*>(list.Items(i)))->HasSeveralLinks();
    if (several && BarMessageBox(kSeveralLinksQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
      return true;
  }
  // Deleting a selected object may destroy the manager as well, so it is checked before each later
  // use of the manager.
  TcxObjectLinkScope managerAlive(manager);
  manager->BeginUpdate();
  try {
    // The successor has to be found now, since the walk needs the objects that are about to be
    // deleted. It is held by a link because the deletion may take it too.
    TcxObjectLink* nextLink = CreateObjectLink(SelectionAfterDeletion(&list));
    // Deleting an item takes its links along, which may stand in the list too.
    std::vector<TcxObjectLink*> alive;
    for (int i = 0; i < list.Count(); ++i) alive.push_back(CreateObjectLink(static_cast<TObject*>(list.Items(i))));
    for (int i = list.Count() - 1; i >= 0; --i) {
      // The list holds raw pointers, so an entry is touched only after its link shows that it
      // still exists. An earlier deletion in this loop may have destroyed it.
      if (!LinkedObjectOf(alive[static_cast<std::size_t>(i)])) continue;
      IdxBarSelectableItem* item = BarSelectableItemOf(static_cast<TPersistent*>(list.Items(i)));
      item->DeleteSelected(item, ADeleteItems);
    }
    for (TcxObjectLink* link : alive) FreeObjectLink(link);
    auto* nextObject = static_cast<TPersistent*>(LinkedObjectOf(nextLink));
    FreeObjectLink(nextLink);
    // Operation 2 also makes a selectable successor the last selected object, so a repeated Delete
    // continues from there.
    if (nextObject) SelectPersistent(manager, nextObject, 2);
  } catch (...) {
    if (managerAlive.Alive()) manager->EndUpdate();
    throw;
  }
  // With the manager gone there is no update left to end and nothing to report as modified.
  if (!managerAlive.Alive()) return true;
  manager->EndUpdate();
  NotifyModified();
  return true;
}

// Starts from the last entry of the unfiltered selection, which may be no selectable bar item; the
// result is then false. It also needs the manager's window to accept input.
bool TdxBarDesignController::SelectParentOfSelection() {
  TdxBarManager* manager = SelectionManager();
  if (!manager || !WindowAcceptsInput(manager)) return false;
  SetCustomizingManager(manager);
  TList selection;
  manager->GetSelection(&selection);
  if (selection.Count() == 0) return false;
  IdxBarSelectableItem* item = BarSelectableItemOf(static_cast<TPersistent*>(selection.Items(selection.Count() - 1)));
  return item && item->SelectParent();
}

// ---- popups --------------------------------------------------------------------------------------

void TdxBarDesignController::ShowLinkPopup(TCustomdxBarControl* ABarControl, TdxBarItemLink* ALink) {
  if (!ABarControl) return;
  // Remembered for commands that work on the whole collection: grouping buttons and inserting a
  // new item after the customized link. It has to be set before one of them can run.
  FCustomizingLinks = ABarControl->ItemLinks();
  ShowCustomizingPopup(ABarControl->BarManager(), ABarControl->BarPainter(), ALink, ABarControl,
                       [this](TdxBarItemLinks* ALinks) { FillLinkPopup(ALinks); });
}

// Shows a popup at the cursor with the commands AFill adds, and returns whether the popup still
// exists afterwards. The bar, link and manager are recorded before AFill runs, because filling
// reads them. An empty popup is freed and never shown.
bool TdxBarDesignController::ShowCustomizingPopup(TdxBarManager* AManager, TdxBarPainter* APainter, TdxBarItemLink* ALink,
                                                  TCustomdxBarControl* ABarControl, const TdxBarPopupFillHandler& AFill) {
  // The previous popup's commands share the list that AFill is about to add to, so they have to be
  // freed first.
  ClearInternalItems();
  SetCustomizingBarControl(ABarControl);
  CustomizingItemLink = ALink;
  SetCustomizingManager(AManager);
  if (!AManager) return false;
  auto* popup = new TdxBarCustomizingPopup(AManager);
  FCustomizingPopup = popup;
  if (ABarControl && ABarControl->HandleAllocated()) popup->SetParentWindow(ABarControl->Handle());
  popup->SetPainter(APainter);
  // Closing drops the bar but keeps CustomizingItemLink, so a command that runs after the close
  // still finds its link.
  popup->OnCloseUp = [this](TObject*) { SetCustomizingBarControl(nullptr); };
  popup->OnDestroying = [this, popup](TObject*) {
    // A newer popup may have taken over the field by the time this one is destroyed, so only its
    // own entry is cleared.
    if (FCustomizingPopup == popup) FCustomizingPopup = nullptr;
  };
  TcxObjectLinkScope alive(popup);
  try {
    if (AFill) AFill(popup->ItemLinks());
  } catch (...) {
    if (alive.Alive()) TObject::Free(popup);
    throw;
  }
  // AFill calls code that can destroy the popup; from here on it is used only while the scope says
  // it is alive.
  if (!alive.Alive()) return false;
  if (popup->ItemLinks()->Count() == 0) {
    SetCustomizingBarControl(nullptr);
    TObject::Free(popup);
    return false;
  }
  if (TCustomdxBarControl* bar = CustomizingBarControl())
    if (TdxBarItemControl* selected = bar->SelectedControl()) selected->Deactivate(false);
  // Deactivating the selected control can run further code, so the popup is checked again before
  // it is placed and shown.
  if (!alive.Alive()) return false;
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  popup->SetLeft(cursor.x);
  popup->SetTop(cursor.y);
  popup->PopupMenuWindow();
  return alive.Alive();
}

// Creates the helper registered for the class of the customized bar. The caller owns it. Null when
// the bar is gone or no helper can be created, in which case the popup has no editor commands and
// its actions are not adjusted.
TCustomdxBarControlDesignHelper* TdxBarDesignController::NewDesignHelper() const {
  TCustomdxBarControl* bar = CustomizingBarControl();
  if (!bar) return nullptr;
  TClass helper = const_cast<TcxRegisteredClassList&>(FDesignHelpers).LookupRegisteredClass(bar->ClassType());
  return NewOfClass<TCustomdxBarControlDesignHelper>(helper).release();
}

// Fills the popup in two parts: editor commands that add new items, for a single selection at
// design time, then the commands for the actions available. The item list is locked meanwhile and
// unlocked silently, since these commands are temporary and not items of the user.
void TdxBarDesignController::FillLinkPopup(TdxBarItemLinks* ALinks) {
  TdxBarManager* manager = FCustomizingManager;
  if (!ALinks || !manager) return;
  std::unique_ptr<TCustomdxBarControlDesignHelper> helper(NewDesignHelper());
  TdxBarComponentList* items = manager->ItemList();
  ALinks->BeginUpdate();
  items->LockNotify();
  try {
    const bool designing = manager->IsDesigning();
    if (designing && helper && SelectionIsSingle(manager)) {
      std::vector<TClass> editors;
      helper->GetEditors(editors);
      for (TClass editorClass : editors)
        if (auto editor = NewOfClass<TdxBarControlEditor>(editorClass)) editor->AddCommand(ALinks, false);
    }
    IdxBarSelectableItem* last = LastSelected();
    // Without a last selected object the set starts empty and stays so through the intersection
    // below, leaving only what the helper may add.
    TdxBarCustomizationActions actions = last ? last->AvailableActions() : 0;
    if (designing) {
      TList selection;
      GetSelectableSelection(manager, &selection);
      // Narrows the actions to those that all selected objects have: if the last selected offers
      // 0, 3 and 10 and another offers 3, 10 and 11, then 3 and 10 remain.
      for (int i = 0; i < selection.Count(); ++i)
        actions &= BarSelectableItemOf(static_cast<TPersistent*>(selection.Items(i)))->AvailableActions();
    }
    // Comes after the intersection so that the helper has the last word on what is offered.
    if (helper) helper->AdjustActions(actions);
    AddLinkCommands(ALinks, actions, CustomizedLink(), helper && helper->ShowsAllViewLevels());
  } catch (...) {
    items->UnlockSilently();
    ALinks->EndUpdate();
    throw;
  }
  items->UnlockSilently();
  ALinks->EndUpdate();
}

// Adds the commands for the offered actions in a fixed order. The action number used in the set is
// also the one stored in the tag and switched on in RunPopupCommand, so the three must stay in
// step. ALink supplies the current state; without it the check commands are up.
void TdxBarDesignController::AddLinkCommands(TdxBarItemLinks* ALinks, TdxBarCustomizationActions AActions,
                                             TdxBarItemLink* ALink, bool AShowsAllViewLevels) {
  using namespace dxBarStrs;
  const bool designing = FCustomizingManager && FCustomizingManager->IsDesigning();
  // Captures nothing and looks up the controller at the click, so a command that outlives the
  // controller does nothing.
  auto run = [](TObject* Sender) {
    if (TdxBarDesignController* c = BarDesignController()) c->RunPopupCommand(Sender);
  };
  auto add = [&](TClass AClass, TdxBarItemLinks* ATarget, int AAction, int AValue, bool ABeginGroup,
                 const String& ACaption) {
    TdxBarItemLink* link = AddCommandItem(ATarget, AClass, ABeginGroup, nullptr, run, ACaption);
    // AddCommandItem writes its own value to the tag, so the action has to be stored after it
    // returns.
    if (link) link->Item()->SetTag(CommandTag(AAction, AValue));
    return link;
  };
  const TClass button = TdxBarButton::StaticClass(), subItem = TdxBarSubItem::StaticClass();
  TdxBarItem* item = ALink ? ALink->Item() : nullptr;

  if (Offers(AActions, 0)) add(button, ALinks, 0, 0, true, cxGetResourceString(dxSBAR_CP_RESET));
  if (Offers(AActions, 1))
    add(button, ALinks, 1, 0, true, cxGetResourceString(dxSBAR_CP_DELETE))->Item()->SetEnabled(HasDeletableSelection());
  if (Offers(AActions, 2))
    add(button, ALinks, 2, 0, false, cxGetResourceString(dxSBAR_CP_DELETEITEM))
        ->Item()
        ->SetEnabled(item && item->AllowsDeletion(true));
  if (Offers(AActions, 3))
    add(button, ALinks, 3, 0, false, cxGetResourceString(designing ? dxSBAR_CP_DELETELINK : dxSBAR_CP_DELETE));
  if (Offers(AActions, 4)) {
    TdxBarItemLink* link = AddCommandItem(ALinks, TdxBarEdit::StaticClass(), true, nullptr, nullptr,
                                          cxGetResourceString(designing ? dxSBAR_CP_CAPTION : dxSBAR_CP_NAME));
    if (auto* edit = link ? dynamic_cast<TdxBarEdit*>(link->Item()) : nullptr) {
      edit->SetTag(CommandTag(4, 0));
      if (ALink) edit->SetText(ALink->Caption());
      // Attached after the text is set, so that filling in the present caption isn't taken for a
      // change. The edit commits through this handler and not through RunPopupCommand.
      edit->OnChange = [](TObject* Sender) {
        if (TdxBarDesignController* c = BarDesignController()) c->CommitCaption(dynamic_cast<TdxBarEdit*>(Sender));
      };
    }
  }
  if (Offers(AActions, 5)) {
    const TResStringRec* captions[] = {&dxSBAR_CP_DEFAULTSTYLE, &dxSBAR_CP_TEXTONLYALWAYS, &dxSBAR_CP_TEXTONLYINMENUS,
                                       &dxSBAR_CP_IMAGEANDTEXT};
    const bool enabled = item && item->HasPaintStyles();
    for (int style = 0; style < 4; ++style) {
      TdxBarItemLink* link = add(button, ALinks, 5, style, style == 0, cxGetResourceString(*captions[style]));
      if (TdxBarButton* command = AsCheckCommand(link, false)) {
        // The shared group index makes the four style commands exclude one another. The one in use
        // is pressed after it has joined the group.
        command->SetGroupIndex(-1000);
        command->SetDown(ALink && static_cast<int>(ALink->PaintStyle()) == style);
        command->SetEnabled(enabled);
      }
    }
  }
  if (Offers(AActions, 6)) {
    TdxBarItemLink* menu = add(subItem, ALinks, 6, 0, true, cxGetResourceString(dxSBAR_CP_POSITIONMENU));
    // The value is the ordinal of the position and the caption is its enumerator name, so renaming
    // an enumerator changes the text in the menu.
    if (TdxBarItemLinks* entries = menu ? menu->Item()->ItemLinks() : nullptr)
      for (int p = ipBeginsNewRow; p <= ipContinuesRow; ++p)
        AsCheckCommand(add(button, entries, 6, p, false, GetEnumName(TypeInfo<TdxBarItemPosition>(), p)),
                       ALink && ALink->Position() == p);
  }
  if (Offers(AActions, 7)) {
    TdxBarItemLink* menu = add(subItem, ALinks, 7, 0, true, cxGetResourceString(dxSBAR_CP_VIEWLEVELSMENU));
    if (TdxBarItemLinks* entries = menu ? menu->Item()->ItemLinks() : nullptr) {
      const TdxBarItemViewLevels levels = ALink ? ALink->ViewLevels() : TdxBarItemViewLevels{};
      // These entries leave the sub-menu open on a click so that several levels can be toggled in
      // turn; RunViewLevelCommand then refreshes their down states.
      auto entry = [&](int AValue, bool ABeginGroup, const String& ACaption) {
        if (TdxBarButton* command =
                AsCheckCommand(add(button, entries, 7, AValue, ABeginGroup, ACaption), ViewLevelEntryDown(AValue, levels)))
          command->SetCloseSubMenuOnClick(false);
      };
      const TEnumInfo* names = TypeInfo<TdxBarItemViewLevel>();
      // The toggles come first when they are shown: level 2 gets value 4 + 2 = 6 here, and in the
      // loop below it gets the single-level entry with value 2.
      if (AShowsAllViewLevels) {
        for (int l = ivlLargeIconWithText; l <= ivlControlOnly; ++l)
          entry(kViewLevelToggle + l, false, GetEnumName(names, l));
        entry(kViewLevelAll, true, cxGetResourceString(dxSBAR_CP_ALLVIEWLEVELS));
      }
      for (int l = ivlLargeIconWithText; l <= ivlControlOnly; ++l)
        entry(l, l == ivlLargeIconWithText,
              GetEnumName(names, l) + cxGetResourceString(dxSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX));
    }
  }
  if (Offers(AActions, 8)) {
    TdxBarItemLink* menu = add(subItem, ALinks, 8, 0, false, cxGetResourceString(dxSBAR_CP_BUTTONGROUPMENU));
    if (TdxBarItemLinks* entries = menu ? menu->Item()->ItemLinks() : nullptr) {
      // The positions use their own ordinals as values. One with ordinal 3 or 4 would collide with
      // the group and ungroup commands below.
      for (int g = bgpNone; g <= bgpMember; ++g)
        AsCheckCommand(add(button, entries, 8, g, false, GetEnumName(TypeInfo<TdxBarButtonGroupPosition>(), g)),
                       ALink && ALink->ButtonGroup() == g);
      add(button, entries, 8, kButtonGroupGroup, true, cxGetResourceString(dxSBAR_CP_BUTTONGROUP));
      add(button, entries, 8, kButtonGroupUngroup, false, cxGetResourceString(dxSBAR_CP_BUTTONUNGROUP));
    }
  }
  if (Offers(AActions, 9))
    AsCheckCommand(add(button, ALinks, 9, 0, false, cxGetResourceString(dxSBAR_CP_DISTRIBUTED)),
                   ALink && ALink->Distributed());
  if (Offers(AActions, 10))
    if (TdxBarButton* command = AsCheckCommand(
            add(button, ALinks, 10, 0, true, cxGetResourceString(dxSBAR_CP_BEGINAGROUP)), ALink && ALink->BeginGroup()))
      command->SetEnabled(ALink && ALink->Index() > 0);
  // Opens a separator group of its own only if the "begin a group" command, which would already
  // have opened one, is not offered.
  if (Offers(AActions, 11))
    AsCheckCommand(add(button, ALinks, 11, 0, !Offers(AActions, 10), cxGetResourceString(dxSBAR_CP_VISIBLE)),
                   ALink && ALink->Visible());
  if (Offers(AActions, 12))
    AsCheckCommand(add(button, ALinks, 12, 0, false, cxGetResourceString(dxSBAR_CP_MOSTRECENTLYUSED)),
                   ALink && ALink->MostRecentlyUsed());
}

// Passes on the action number without a value to each selected object, after the customized link
// or its item has been changed. Without a customizing manager the list is empty and nothing
// happens.
void TdxBarDesignController::ApplyToSelection(int AAction) {
  TList selection;
  GetSelectableSelection(FCustomizingManager, &selection);
  for (int i = 0; i < selection.Count(); ++i)
    BarSelectableItemOf(static_cast<TPersistent*>(selection.Items(i)))->ApplyCustomizationAction(AAction);
}

// Runs a command by its tag. Deletion and button grouping are handled first, because they work
// without a customized link; the remaining actions change that link and are then applied to the
// selection.
void TdxBarDesignController::RunPopupCommand(TObject* ACommand) {
  auto* command = dynamic_cast<TdxBarItem*>(ACommand);
  if (!command) return;
  const int action = TagAction(command->Tag()), value = TagValue(command->Tag());
  TdxBarItemLink* link = CustomizedLink();
  switch (action) {
    case 1: DeleteDesignSelection(false, false); return;
    case 2: DeleteDesignSelection(true, false); return;
    // The link is destroyed here, so this returns at once instead of reaching the code below.
    // Deleting a null link has no effect.
    case 3:
      delete link;
      return;
    case 8: RunButtonGroupCommand(link, value); return;
    default: break;
  }
  // The link may have been destroyed since the popup opened; the actions below would have nothing
  // to change.
  if (!link) return;
  switch (action) {
    case 0: link->SetUserDefine({}); break;
    case 5: link->SetUserPaintStyle(static_cast<TdxBarPaintStyle>(value)); break;
    case 6: link->SetPosition(static_cast<TdxBarItemPosition>(value)); break;
    case 7: RunViewLevelCommand(link, command, value); break;
    case 9: link->SetDistributed(!link->Distributed()); break;
    case 10: link->SetBeginGroup(!link->BeginGroup()); break;
    case 11: link->SetVisible(!link->Visible()); break;
    case 12: link->SetMostRecentlyUsed(!link->MostRecentlyUsed()); break;
    default: return;
  }
  ApplyToSelection(action);
}

// Changes the link's view levels and then refreshes the entries next to the clicked command. With
// levels {0, 1} and value 5, level 5 - 4 = 1 is removed and {0} remains, so entries 0 and 4 end up
// down. Entries are found by action 7 in their tags.
void TdxBarDesignController::RunViewLevelCommand(TdxBarItemLink* ALink, TdxBarItem* ACommand, int AValue) {
  TdxBarItemViewLevels levels = ALink->ViewLevels();
  if (AValue < kViewLevelToggle) {
    levels = {static_cast<TdxBarItemViewLevel>(AValue)};
  } else if (AValue < kViewLevelAll) {
    const auto level = static_cast<TdxBarItemViewLevel>(AValue - kViewLevelToggle);
    if (levels.Contains(level))
      levels.Exclude(level);
    else
      levels.Include(level);
  } else {
    levels = AllViewLevels();
  }
  ALink->SetViewLevels(levels);
  // The sub-menu stays open: its entries show the new levels.
  for (int i = 0; i < ACommand->LinkCount(); ++i)
    if (TdxBarItemLinks* entries = ACommand->Links(i)->Links())
      for (int e = 0; e < entries->Count(); ++e)
        if (auto* entry = dynamic_cast<TdxBarButton*>(entries->Items(e)->Item()); entry && TagAction(entry->Tag()) == 7)
          entry->SetDown(ViewLevelEntryDown(TagValue(entry->Tag()), ALink->ViewLevels()));
}

// Values up to bgpMember set one position on the customized link and then apply the action to the
// selection. The group and ungroup values need no customized link: they go through the selected
// links of the popup's collection.
void TdxBarDesignController::RunButtonGroupCommand(TdxBarItemLink* ALink, int AValue) {
  if (AValue <= bgpMember) {
    if (!ALink) return;
    ALink->SetButtonGroup(static_cast<TdxBarButtonGroupPosition>(AValue));
    ApplyToSelection(8);
    return;
  }
  TdxBarItemLinks* links = FCustomizingLinks;
  if (!links) return;
  TdxBarItemLink* lowest = nullptr;
  // Running backwards leaves the selected link with the lowest index in lowest. For selected
  // indexes 2, 3 and 5 all three become members, and then 2 is made the start of the group.
  for (int i = links->Count() - 1; i >= 0; --i) {
    TdxBarItemLink* link = links->Items(i);
    if (!link->IsSelectedInDesigner()) continue;
    link->SetButtonGroup(AValue == kButtonGroupGroup ? bgpMember : bgpNone);
    lowest = link;
  }
  if (AValue == kButtonGroupGroup && lowest) lowest->SetButtonGroup(bgpStart);
}

// Runs when the caption edit changes. Blank text is refused with a message and the old caption
// stays; other text is stored as typed, without trimming.
void TdxBarDesignController::CommitCaption(TdxBarEdit* AEdit) {
  if (!AEdit) return;
  const String text = AEdit->Text();
  if (Trim(text).empty()) {
    if (FCustomizingPopup) FCustomizingPopup->CloseUp();
    BarMessageBox(cxGetResourceString(dxBarStrs::dxSBAR_COMMANDNAMECANNOTBEBLANK), MB_OK | MB_ICONERROR);
    return;
  }
  TdxBarItemLink* link = CustomizedLink();
  if (!link) return;
  // At design time the caption belongs to the item, so other links that take their caption from it
  // follow. At run time only this link gets a caption of its own.
  if (FCustomizingManager && FCustomizingManager->IsDesigning()) {
    if (link->Item()) link->Item()->SetCaption(text);
    ApplyToSelection(4);
    NotifyModified();
  } else {
    link->SetUserCaption(text);
  }
}

// Raises the popup together with the bars it was opened from, or lowers them again, without
// moving, resizing or activating a window. Does nothing while the popup has no window.
void TdxBarDesignController::KeepPopupOnTop(bool AOnTop) {
  TdxBarCustomizingPopup* popup = FCustomizingPopup;
  if (!popup || !popup->HandleAllocated()) return;
  constexpr UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  TCustomdxBarControl* bar = CustomizingBarControl();
  if (AOnTop) {
    SetWindowPos(popup->Handle(), HWND_TOPMOST, 0, 0, 0, 0, flags);
    TdxBarItemLink* link = CustomizedLink();
    if (!link || !link->Control()) return;
    // Each bar is placed right below the window before it: the customized bar under the popup, its
    // parent under that bar, and so on. Raising them independently would put the parents on top.
    HWND above = popup->Handle();
    for (TCustomdxBarControl* b = bar; b; b = b->ParentBar())
      if (b->HandleAllocated()) {
        SetWindowPos(b->Handle(), above, 0, 0, 0, 0, flags);
        above = b->Handle();
      }
    return;
  }
  // Lowering goes the other way, from the outermost bar to the innermost and the popup last. Each
  // call puts its window above the other non-topmost ones, so this order keeps the popup in front.
  TCustomdxBarControl* root = bar;
  while (root && root->ParentBar()) root = root->ParentBar();
  for (TCustomdxBarControl* b = root; b; b = b->ChildBar())
    if (b->HandleAllocated()) SetWindowPos(b->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, flags);
  SetWindowPos(popup->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, flags);
}

// ---- the toolbars popup --------------------------------------------------------------------------

void TdxBarDesignController::ShowToolbarsPopup(TdxBarManager* AManager, TdxBarPainter* APainter) {
  ClearInternalItems();
  SetCustomizingManager(AManager);
  if (!AManager) return;
  auto* popup = new TdxBarToolbarsPopup(AManager);
  TcxObjectLinkScope alive(popup);
  try {
    popup->SetPainter(APainter);
    FillToolbarsList(popup->ItemLinks());
    AManager->DoShowToolbarsPopup(popup->ItemLinks());
  } catch (...) {
    if (alive.Alive()) TObject::Free(popup);
    throw;
  }
  if (!alive.Alive()) return;
  if (popup->ItemLinks()->Count() == 0) {
    TObject::Free(popup);
    return;
  }
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  popup->SetLeft(cursor.x);
  popup->SetTop(cursor.y);
  popup->SetShowAnimation(true);
  popup->PopupMenuWindow();
}

// Rebuilds the list from scratch, so it can be called again on a popup that is already filled.
void TdxBarDesignController::FillToolbarsList(TdxBarItemLinks* ALinks) {
  if (!ALinks) return;
  while (ALinks->Count() > 0) {
    TdxBarItemLink* link = ALinks->Items(ALinks->Count() - 1);
    // Freeing the item takes its link along, which is what makes the count go down. Only a link
    // without an item is deleted directly.
    if (TdxBarItem* item = link->Item())
      TObject::Free(item);
    else
      delete link;
  }
  TdxBarManager* manager = ALinks->BarManager();
  if (!manager) return;
  for (int i = 0; i < manager->Bars()->Count(); ++i) {
    TdxBar* bar = manager->Bars()->Items(i);
    // Hidden toolbars, and those merged into another, are not listed.
    if (bar->Hidden() || bar->MergeData()->MergedWith) continue;
    TdxBarItemLink* link = AddCommandItem(
        ALinks, TdxBarButton::StaticClass(), false, nullptr,
        [manager, bar](TObject*) {
          // The popup may outlive the toolbar it lists.
          for (int b = 0; b < manager->Bars()->Count(); ++b)
            if (manager->Bars()->Items(b) == bar) bar->SetVisible(!bar->Visible());
        },
        bar->Caption());
    AsCheckCommand(link, bar->Visible());
  }
  AddCustomizeCommand(ALinks, TdxBarButton::StaticClass(), true);
}

// ---- quick customization -------------------------------------------------------------------------

TObject* TdxBarDesignController::QuickCustomizationPopup() const { return LinkedObjectOf(FQuickControl); }

// The toolbar counts only while its popup exists; once the popup is destroyed the result is null
// even though the toolbar lives on.
TObject* TdxBarDesignController::QuickCustomizedBar() const {
  return QuickCustomizationPopup() ? LinkedObjectOf(FQuickCustomizedBar) : nullptr;
}

void TdxBarDesignController::CloseQuickCustomizationPopup() {
  if (auto* popup = dynamic_cast<TCustomdxBarControl*>(QuickCustomizationPopup())) popup->CloseUp();
}

// Opens the quick customization popup for a toolbar, with R as the screen bounds of what opened
// it. Null when there is no toolbar or it names no popup class.
TdxBarControl* TdxBarDesignController::ShowQuickCustomization(TdxBarControl* AToolbar, const TRect& R) {
  TClass windowClass = AToolbar ? AToolbar->QuickControlClass() : nullptr;
  if (!windowClass) return nullptr;
  SetCustomizingManager(AToolbar->BarManager());
  TdxBarControl* popup = TdxBarControl::CreatePopup(windowClass, AToolbar, AToolbar->ShownBar());
  FreeObjectLinkAndNil(FQuickControl);
  FreeObjectLinkAndNil(FQuickCustomizedBar);
  // Both links are set before the popup is filled and shown, so code running during that time can
  // already ask for them. If it fails, the popup is freed and its link turns null.
  FQuickControl = CreateObjectLink(popup);
  FQuickCustomizedBar = CreateObjectLink(AToolbar);
  try {
    AToolbar->FillQuickPopup(popup->ItemLinks());
    popup->SetOwnerScreenBounds(R);
    popup->ShowAsPopup(R);
  } catch (...) {
    TObject::Free(popup);
    throw;
  }
  PlayBarSound(0);
  return popup;
}

// ---- commands of design-time popups --------------------------------------------------------------

void TdxBarDesignController::HideInternalItem(TdxBarItem* AItem, TComponentList* AList) {
  if (!AItem) return;
  (AList ? AList : FInternalItems)->Add(AItem);
  if (TdxBarManager* manager = AItem->BarManager()) manager->RemoveItem(AItem);
}

void TdxBarDesignController::ClearInternalItems() { FInternalItems->Clear(); }

int TdxBarDesignController::InternalItemCount() const { return FInternalItems->Count(); }

// Adds one temporary command to ALinks and returns its link, or null if nothing could be added.
// The group start is a property of the link, while caption, click handler and tag belong to the
// item. A caller with its own tag must set it afterwards.
TdxBarItemLink* TdxBarDesignController::AddCommandItem(TdxBarItemLinks* ALinks, TClass AItemClass, bool ABeginGroup,
                                                       TObject* ABar, TNotifyEvent AOnClick, const String& ACaption) {
  if (!ALinks || !AItemClass) return nullptr;
  TdxBarItemLink* link = ALinks->AddItemOfClass(AItemClass);
  if (!link) return nullptr;
  TdxBarItem* item = link->Item();
  HideInternalItem(item);
  item->SetCaption(ACaption);
  item->SetOnClick(std::move(AOnClick));
  item->SetTag(reinterpret_cast<std::intptr_t>(ABar));
  link->SetBeginGroup(ABeginGroup);
  return link;
}

// Adds nothing if the manager doesn't allow customizing. While customizing is already on, the
// command is shown disabled.
void TdxBarDesignController::AddCustomizeCommand(TdxBarItemLinks* ALinks, TClass AItemClass, bool ABeginGroup) {
  TdxBarManager* manager = ALinks ? ALinks->BarManager() : nullptr;
  if (!manager || !manager->CanCustomize()) return;
  // The command lives only while its popup shows, which goes before the manager.
  TdxBarItemLink* link = AddCommandItem(
      ALinks, AItemClass, ABeginGroup, nullptr, [manager](TObject*) { manager->SetCustomizing(true); },
      cxGetResourceString(dxBarStrs::dxSBAR_CUSTOMIZE));
  if (link) link->Item()->SetEnabled(!manager->IsCustomizing());
}

// Adds a lasting item, unlike the popup's commands, and places its link right behind the
// customized one. Returns null without a manager, a collection or a class. The collection must be
// the one recorded by ShowLinkPopup.
TdxBarItemLink* TdxBarDesignController::CreateItemAfterCustomized(TClass AItemClass) {
  TdxBarManager* manager = FCustomizingManager;
  TdxBarItemLinks* links = FCustomizingLinks;
  if (!manager || !links || !AItemClass) return nullptr;
  TdxBarComponentList* items = manager->ItemList();
  TdxBarItemLink* link = nullptr;
  items->LockNotify();
  links->BeginUpdate();
  try {
    link = links->AddItemOfClass(AItemClass, manager);
    if (TdxBarItem* item = link ? link->Item() : nullptr) {
      const int category = manager->Categories()->IndexOf(cxGetResourceString(dxBarStrs::dxSBAR_DEFAULTCATEGORYNAME));
      // If there is no category with the default name, IndexOf gives -1 and the item goes to
      // category 0.
      item->SetCategory(std::max(category, 0));
      item->SetName(manager->GetUniqueItemName(AItemClass));
      item->SetCaption(item->DefaultCaption());
      // With the customized link at index 2 the new one moves to 3. If that link isn't in this
      // collection, the new one stays where it was added.
      if (const int index = links->IndexOf(CustomizedLink()); index >= 0) link->SetIndex(index + 1);
    }
  } catch (...) {
    links->EndUpdate();
    items->UnlockNotify();
    throw;
  }
  // The locks are released in the reverse order of taking them, here and on the failing path.
  // Unlike in FillLinkPopup the item list is unlocked with notification, as it has gained a real
  // item.
  links->EndUpdate();
  items->UnlockNotify();
  return link;
}

// Runs a clicked editor command: a new editor picks the item class from the command's caption, the
// item is inserted after the customized link, and its control is selected. A missing editor, class
// or link ends it quietly.
void TdxBarDesignController::RunEditorCommand(TClass AEditorClass, TdxBarItem* ACommand) {
  auto editor = NewOfClass<TdxBarControlEditor>(AEditorClass);
  if (!editor) return;
  const String caption = ACommand ? ACommand->Caption() : String();
  TClass itemClass = editor->ItemClassFor(caption);
  if (!itemClass) return;
  TdxBarItemLink* link = CreateItemAfterCustomized(itemClass);
  if (!link) return;
  // AfterItemAdded is the editor's chance to finish the new item and may delete it, so the link is
  // checked before the selection uses it.
  TcxObjectLinkScope alive(link);
  editor->AfterItemAdded(link, caption);
  if (!alive.Alive()) return;
  if (TCustomdxBarControl* bar = link->BarControl()) bar->DesignSelectControl(link->Control(), mbLeft, {});
}

// False without a customizing manager, which leaves the editor commands disabled.
bool TdxBarDesignController::EditableInDesigner() const {
  return FCustomizingManager && FCustomizingManager->EditableInDesigner();
}

// Reports to the customizing manager, so callers need to have set it to the manager they changed.
void TdxBarDesignController::NotifyModified() {
  if (FCustomizingManager) FCustomizingManager->DesignerModified();
}
