// The Commands page's actions and the two popup menus that edit categories and commands at
// design time.
#include <algorithm>

#include "platform/classes/SysUtils.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "ui/bars/BarAddItemEditors.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarCustomizationForm.h"
#include "ui/bars/BarEditItems.h"
#include "ui/bars/BarEditorForms.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarPopupMenu.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/BarSubItem.h"
#include "ui/bars/BarSubMenuEditor.h"

using namespace win;
using namespace dxBarStrs;

namespace {

// The category-name dialog's kinds.
enum { ckAdd = 0, ckInsert = 1, ckRename = 2 };

// Only the OK button counts as consent: Cancel and closing the box both give false, so callers can
// return before they have changed anything.
bool Confirmed(const String& AText) {
  return Application->MessageBox(AText, Application->Title(), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

// The item of the focused entry while it is selected: the one the single-item commands act on.
TdxBarItem* FocusedItem(TListBox* AListBox) {
  if (!AListBox) return nullptr;
  const int index = AListBox->ItemIndex();
  // In a multi-select list the focus can rest on an entry that is not selected, so the index alone
  // is not enough. Ctrl+clicking a selected entry, for instance, leaves it focused but deselected,
  // and this yields null.
  if (index < 0 || index >= AListBox->Items()->Count() || !AListBox->Selected(index)) return nullptr;
  return dynamic_cast<TdxBarItem*>(AListBox->Items()->Objects(index));
}

// The links the sub-menu editor edits: those of a sub-item or a container item.
TdxBarItemLinks* SubMenuLinksOf(TdxBarItem* AItem) {
  // A null item falls through both casts to the null result, so FocusedItem's answer can be passed
  // in unchecked.
  if (auto* item = dynamic_cast<TdxBarSubItem*>(AItem)) return item->ItemLinks();
  if (auto* item = dynamic_cast<TdxBarContainerItem*>(AItem)) return item->ItemLinks();
  return nullptr;
}

// Every entry of the list may be deleted (an empty list has none to delete).
bool CanDeleteAll(TdxBarManager* AManager, TListBox* AListBox) {
  if (!AListBox || AListBox->Items()->Count() == 0) return false;
  for (int i = 0; i < AListBox->Items()->Count(); ++i) {
    auto* component = dynamic_cast<TComponent*>(AListBox->Items()->Objects(i));
    // One refusal blocks the whole list. Entries whose object is null or no TComponent are passed
    // over and do not block it.
    if (component && !AManager->CanDeleteComponent(component)) return false;
  }
  return true;
}

// More than one category, and every command of this one may be deleted with it.
bool CanDeleteCategory(TdxBarManager* AManager, int AIndex) {
  // An index of -1, meaning no category is selected, is refused here before it can reach
  // GetItemsByCategory. A category without items passes, because the loop then has nothing to
  // object to.
  if (AIndex < 0 || AManager->Categories()->Count() <= 1) return false;
  for (TdxBarItem* item : AManager->GetItemsByCategory(AIndex))
    if (!AManager->CanDeleteComponent(item)) return false;
  return true;
}

// Makes AIndex the sole selected entry as well as the focused one. In a multi-select list the item
// index only moves the focus, so each entry's selected flag is set separately. With -1 no entry
// matches and all are deselected.
void SelectEntry(TListBox* AListBox, int AIndex) {
  if (AListBox->MultiSelect())
    for (int i = 0; i < AListBox->Items()->Count(); ++i) AListBox->SetSelected(i, i == AIndex);
  AListBox->SetItemIndex(AIndex);
}

}  // namespace

// Translates the list's entry number into the manager's category index through the list helper. It
// gives -1 while the list or its helper does not exist, so a result of 0 or more also tells
// callers that the list is there.
int TdxBarCustomCustomizationForm::SelectedCategoryIndex() {
  TListBox* list = CategoriesListBox();
  return list && FCategoriesListHelper ? FCategoriesListHelper->CategoryIndexOf(list->ItemIndex()) : -1;
}

// ---- the Items actions ----

void TdxBarCustomCustomizationForm::aAddItemExecute(TObject*) {
  TdxBarItem* item = ShowAddItemDialog(FBarManager, SelectedCategoryIndex());
  // No item came back from the dialog, so the selection stays and the design is not marked as
  // modified.
  if (!item) return;
  FBarManager->SelectComponent(item, 0);
  FBarManager->DesignerModified();
}

void TdxBarCustomCustomizationForm::aSubMenuEditorExecute(TObject*) {
  if (TdxBarItemLinks* links = SubMenuLinksOf(FocusedItem(ItemsListBox()))) ShowSubMenuEditor(links);
}

void TdxBarCustomCustomizationForm::aClearItemListExecute(TObject*) {
  TListBox* list = ItemsListBox();
  TListBox* categories = CategoriesListBox();
  // A selected category is required because the confirmation text quotes its name.
  if (!list || !categories || categories->ItemIndex() < 0 || list->Items()->Count() == 0) return;
  const String name = categories->Items()->Strings(categories->ItemIndex());
  if (!Confirmed(Format(GetLocalizedResString(dxSBAR_WANTTOCLEARCOMMANDS), {name}))) return;
  if (list->MultiSelect())
    for (int i = 0; i < list->Items()->Count(); ++i) list->SetSelected(i, true);
  else
    list->SetItemIndex(0);
  // Clearing is done as a deletion of the selection, so the commands are freed the same way as
  // with the delete command.
  DeleteSelection(list, true);
}

void TdxBarCustomCustomizationForm::UpdateItemActionStates() {
  TListBox* list = ItemsListBox();
  UpdateActionStates(list, aAddItem, nullptr, aDeleteItem, aMoveDownItem, aMoveUpItem);
  // Uses the same test as aSubMenuEditorExecute, so the action is enabled just when there are
  // links to edit.
  aSubMenuEditor->SetEnabled(SubMenuLinksOf(FocusedItem(list)) != nullptr);
  // Depends on every command in the list, not on the selection: a single undeletable one disables
  // clearing.
  aClearItemList->SetEnabled(CanDeleteAll(FBarManager, list));
}

// ---- the categories popup ----

void TdxBarCustomCustomizationForm::CategoriesPopupMenuPopup(TObject*) {
  const int index = SelectedCategoryIndex();
  const bool selected = index >= 0;
  CategoriesInsert->SetEnabled(selected);
  CategoriesRename->SetEnabled(selected);
  CategoriesVisible->SetEnabled(selected);
  // The check on selected comes first so that the manager is never asked about category -1.
  CategoriesVisible->SetDown(selected && FBarManager->CategoryVisible(index));
  CategoriesItemsVisible->SetEnabled(selected);
  CategoriesItemsVisible->SetItemIndex(selected ? static_cast<int>(FBarManager->CategoryItemsVisible(index)) : -1);
  CategoriesDelete->SetEnabled(CanDeleteCategory(FBarManager, index));
}

void TdxBarCustomCustomizationForm::AddCategory(int AKind) {
  TListBox* list = CategoriesListBox();
  if (!list) return;
  // The new position: with five entries and the third selected, inserting uses 2 and adding uses
  // 5. Inserting with nothing selected gives -1 and stops at the next line.
  const int at = AKind == ckInsert ? list->ItemIndex() : list->Items()->Count();
  if (at < 0) return;
  String name;
  if (!ShowNameDialog(name, nkCategory, AKind, nullptr, FBarManager)) return;
  FBarManager->Categories()->Insert(at, name);
  list->Items()->Insert(at, name);
  SelectEntry(list, at);
  // The selection has moved to the new category, so the commands list must be refilled to match
  // it.
  RefreshList(ItemsListBox());
  FBarManager->DesignerModified();
}

void TdxBarCustomCustomizationForm::CategoriesAddClick(TObject*) { AddCategory(ckAdd); }

void TdxBarCustomCustomizationForm::CategoriesInsertClick(TObject*) { AddCategory(ckInsert); }

void TdxBarCustomCustomizationForm::CategoriesRenameClick(TObject*) {
  TListBox* list = CategoriesListBox();
  // Two numbers are kept for one category: entry addresses the list box, index the manager's
  // categories. The index check below also covers a missing list, for which SelectedCategoryIndex
  // returns -1.
  const int entry = list ? list->ItemIndex() : -1;
  const int index = SelectedCategoryIndex();
  if (index < 0) return;
  String name = FBarManager->Categories()->Strings(index);
  if (!ShowNameDialog(name, nkCategory, ckRename, nullptr, FBarManager)) return;
  FBarManager->Categories()->SetStrings(index, name);
  list->Items()->SetStrings(entry, name);
  SelectEntry(list, entry);
  FBarManager->DesignerModified();
}

void TdxBarCustomCustomizationForm::CategoriesVisibleClick(TObject*) {
  const int index = SelectedCategoryIndex();
  if (index < 0) return;
  FBarManager->SetCategoryVisible(index, CategoriesVisible->Down());
  FBarManager->DesignerModified();
}

void TdxBarCustomCustomizationForm::CategoriesItemsVisibleChange(TObject*) {
  const int index = SelectedCategoryIndex();
  const int value = CategoriesItemsVisible->ItemIndex();
  // The popup showing the category's value changes the combo too: that is no edit.
  if (index < 0 || value < ivNever || value > ivAlways ||
      value == static_cast<int>(FBarManager->CategoryItemsVisible(index)))
    return;
  FBarManager->SetCategoryItemsVisible(index, static_cast<TdxBarItemVisible>(value));
  FBarManager->DesignerModified();
}

void TdxBarCustomCustomizationForm::CategoriesDeleteClick(TObject*) {
  TListBox* list = CategoriesListBox();
  const int entry = list ? list->ItemIndex() : -1;
  const int index = SelectedCategoryIndex();
  // The Del key reaches here without the popup having weighed the category first.
  if (!CanDeleteCategory(FBarManager, index)) return;
  // The name is read from the list while the entry still exists.
  const String text = Format(GetLocalizedResString(dxSBAR_WANTTODELETECATEGORY), {list->Items()->Strings(entry)});
  if (!Confirmed(text)) return;
  // The category's items go with it: none may stay selected in the designer.
  TList none;
  FBarManager->SetSelection(&none);
  FBarManager->Categories()->Delete(index);
  list->Items()->Delete(entry);
  // Selects the entry that moved into the gap, or the new last one. Of four entries, deleting
  // entry 1 selects 1 again, while deleting entry 3 leaves three and selects min(3, 2) = 2.
  SelectEntry(list, std::min(entry, list->Items()->Count() - 1));
  RefreshList(ItemsListBox());
  FBarManager->DesignerModified();
}

// ---- the commands popup ----

void TdxBarCustomCustomizationForm::CommandsPopupMenuPopup(TObject*) {
  // Must run before the loop, which copies each action's enabled state to its menu button;
  // otherwise the menu would show the state of an earlier selection.
  UpdateItemActionStates();
  for (auto [button, action] : {std::pair{CommandsAdd, aAddItem}, std::pair{CommandsDelete, aDeleteItem},
                                std::pair{CommandsClear, aClearItemList}, std::pair{CommandsMoveUp, aMoveUpItem},
                                std::pair{CommandsMoveDown, aMoveDownItem},
                                std::pair{CommandsSubMenuEditor, aSubMenuEditor}})
    button->SetEnabled(action->Enabled());
}

// This and the handlers below run the matching action instead of doing the work themselves, so the
// menu and the action share one implementation.
void TdxBarCustomCustomizationForm::CommandsAddClick(TObject*) { aAddItem->Execute(); }

void TdxBarCustomCustomizationForm::CommandsDeleteClick(TObject*) { aDeleteItem->Execute(); }

void TdxBarCustomCustomizationForm::CommandsClearClick(TObject*) { aClearItemList->Execute(); }

void TdxBarCustomCustomizationForm::CommandsMoveUpClick(TObject*) { aMoveUpItem->Execute(); }

void TdxBarCustomCustomizationForm::CommandsMoveDownClick(TObject*) { aMoveDownItem->Execute(); }

void TdxBarCustomCustomizationForm::CommandsSubMenuEditorClick(TObject*) { aSubMenuEditor->Execute(); }
