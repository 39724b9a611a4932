#pragma once
// The "Customize" dialog a bar manager shows while it is in customizing mode: its toolbars,
// categories and commands, the user options, and at design time the categories, commands and
// item groups. TdxBarCustomCustomizationForm holds what every such dialog shares (its own bar
// manager, actions, popup menus and the list machinery); TdxBarCustomizationForm is the concrete
// dialog with its pages. One dialog is open at a time, whichever manager opened it.
#include <array>
#include <memory>
#include <vector>

#include "platform/classes/ActnList.h"
#include "platform/classes/ComCtrls.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Forms.h"
#include "platform/classes/ImageList.h"
#include "platform/classes/StdCtrls.h"
#include "ui/bars/BarCustomCustomizationForm.form.h"
#include "ui/bars/BarCustomizationForm.form.h"
#include "ui/bars/BarCustomizationLists.h"
#include "ui/bars/BarManager.h"

class TCheckableButton;
class TdxBarButton;
class TdxBarCombo;
class TdxBarPopupMenu;
class TdxBar;
class TdxBarAccessibilityHelper;
class TdxBarGroup;

class TdxBarCustomCustomizationForm : public TForm,
                                      public IdxBarCustomizationListsOwner,
                                      public TdxBarCustomCustomizationFormFields {
  VW_CLASS(TdxBarCustomCustomizationForm, TForm)
 public:
  using CreateArgType = TdxBarManager;
  // Made without owner, for the manager it customizes.
  explicit TdxBarCustomCustomizationForm(TdxBarManager* ABarManager);
  ~TdxBarCustomCustomizationForm() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  TdxBarManager* BarManager() const { return FBarManager; }

  // ---- the operations every dialog answers, in their slot order ----
  virtual void ShowHelp();
  TColor ListSeparatorColor() override;
  TdxBar* BarAtIndex(int AIndex);
  virtual TListBox* BarsListBox() = 0;
  TListBox* CategoriesListBox() override = 0;
  TListBox* ItemsListBox() override = 0;
  TdxBarCustomizationFormPainterClass PainterClass() override;
  virtual void ItemsChanged(TComponent* AItem, TcxCollectionChangeKind AChange);
  virtual void RefreshAllLists() = 0;
  virtual void LocalizeCaptions() {}
  virtual void RestoreHooks();
  void SetDescription(const String&) override {}
  virtual void UpdateLook();
  virtual void SelectionChanged() = 0;
  virtual void SetActivePageIndex(int) {}
  virtual void ShowCommandsPage() {}
  virtual void UpdateHelpButton() {}
  virtual void UpdateOptions() {}

  // The list background and text colours for the dialog's own manager's look.
  TColor ListBackgroundColor();
  TColor ListTextColor();

  // ---- lists ----
  TdxBarManager* CustomizedBarManager() override { return FBarManager; }
  // AKind 1 with an object rebuilds that object's entry in place; anything else refills the list.
  void RefreshList(TCustomListBox* AListBox, TObject* AObject = nullptr, int AKind = 0) override;
  void PostRefreshList(TCustomListBox* AListBox);
  void SyncSelectionFromDesigner(TCustomListBox* AListBox) override;
  void PushSelectionToDesigner(TCustomListBox* AListBox) override;
  // Frees the selected objects of the list (or hands each to ACallback) and selects the entry that
  // followed them.
  void DeleteSelection(TCustomListBox* AListBox, bool ASelect,
                       const std::function<void(TObject*)>& ACallback = nullptr);
  // Moves the selected block of the list by ADirection (-1 up, 1 down) in AList.
  void MoveSelection(TCustomListBox* AListBox, TList* AList, int ADirection);
  void UpdateActionStates(TCustomListBox* AListBox, TAction* AAddAction,
                          const std::function<bool(TObject*)>& ACanDelete, TAction* ADeleteAction,
                          TAction* AMoveDownAction, TAction* AMoveUpAction);
  void UpdateToolBarActions() override;
  void UpdateItemActions() override;
  void ExecuteListAction(TdxBarCustomizationListAction AAction) override;
  void PopupListMenu(TCustomListBox* AListBox, const TPoint& AScreen) override;
  // At run time the designer's stand-in the dialog installed; nil at design time.
  TdxBarRunTimeSelectionController* RunTimeSelectionController() const { return FRunTimeSelection; }

  // The windows the dialog disabled while it shows.
  const std::vector<win::HWND>& DisabledWindows() const { return FDisabledWindows; }

  // ---- handlers bound by the form descriptions ----
  void aNewToolBarExecute(TObject* Sender);
  void aRenameToolBarExecute(TObject* Sender);
  void aDeleteToolBarExecute(TObject* Sender);
  void aResetToolBarExecute(TObject* Sender);
  void aAddItemExecute(TObject* Sender);
  void aDeleteItemExecute(TObject* Sender);
  void aMoveItemExecute(TObject* Sender);
  void aSubMenuEditorExecute(TObject* Sender);
  void aClearItemListExecute(TObject* Sender);

  // ---- the Commands page's design-time popups (BarCustomizationFormCommands.cpp) ----
  void CategoriesPopupMenuPopup(TObject* Sender);
  void CategoriesAddClick(TObject* Sender);
  void CategoriesInsertClick(TObject* Sender);
  void CategoriesRenameClick(TObject* Sender);
  void CategoriesVisibleClick(TObject* Sender);
  void CategoriesItemsVisibleChange(TObject* Sender);
  void CategoriesDeleteClick(TObject* Sender);
  void CommandsPopupMenuPopup(TObject* Sender);
  void CommandsAddClick(TObject* Sender);
  void CommandsDeleteClick(TObject* Sender);
  void CommandsClearClick(TObject* Sender);
  void CommandsMoveUpClick(TObject* Sender);
  void CommandsMoveDownClick(TObject* Sender);
  void CommandsSubMenuEditorClick(TObject* Sender);
  // The Items actions follow the commands list and its selection.
  void UpdateItemActionStates();

 protected:
  void LeaveListKeysToTheLists(TdxBarPopupMenu* AMenu);
  // The manager's construction steps, once every description is read.
  virtual void InitializeForm();
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void DoShow() override;
  void DoHide() override;
  bool IsDesigning() const;
  TList* SelectionList() const { return FSelectionList; }
  // Every description from the first dialog class down to this one's own.
  virtual void ReadDescriptions();

 private:
  // Kind 0 appends a category, 1 inserts one at the selected entry.
  void AddCategory(int AKind);
  // The manager's index of the category selected in the categories list; -1 for none.
  int SelectedCategoryIndex();

  void DisableWindow(win::HWND AWindow);
  void EnableDisabledWindows();
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy();
  void AttachListHelpers();
  void InstallRunTimeSelection();
  void RemoveRunTimeSelection();

  TdxBarManager* FBarManager;
  TdxBarCustomizationFormBarListHelper* FBarsListHelper = nullptr;
  TdxBarCustomizationFormCategoryListHelper* FCategoriesListHelper = nullptr;
  TdxBarCustomizationFormItemsListHelper* FItemsListHelper = nullptr;
  TdxBarRunTimeSelectionController* FRunTimeSelection = nullptr;
  IdxBarDesigner* FPrevDesigner = nullptr;
  TList* FSelectionList = nullptr;
  TcxComponentCollectionChangeEvent FPrevBarsOnChange;
  TcxComponentListChangeEvent FPrevItemListOnChange;
  bool FHooksSet = false;
  bool FDestroyed = false;
  TCustomListBox* FSyncingListBox = nullptr;
  std::vector<win::HWND> FDisabledWindows;
};

class TdxBarCustomizationForm : public TdxBarCustomCustomizationForm, public TdxBarCustomizationFormFields {
  VW_CLASS(TdxBarCustomizationForm, TdxBarCustomCustomizationForm)
 public:
  explicit TdxBarCustomizationForm(TdxBarManager* ABarManager);
  ~TdxBarCustomizationForm() override;

  // At design time, in the placeholders' place: they drop the categories and the commands menus.
  TCheckableButton *CategoriesPopupButton = nullptr, *CommandsPopupButton = nullptr;

  TListBox* BarsListBox() override { return lbBarsList; }
  TListBox* CategoriesListBox() override { return lbCategories; }
  TListBox* ItemsListBox() override { return lbItems; }
  void ItemsChanged(TComponent* AItem, TcxCollectionChangeKind AChange) override;
  void RefreshAllLists() override;
  void LocalizeCaptions() override;
  void SetDescription(const String& AText) override;
  void SelectionChanged() override;
  void SetActivePageIndex(int AIndex) override;
  void ShowCommandsPage() override;
  void UpdateHelpButton() override;
  void UpdateOptions() override;

  // ---- handlers bound by the form description ----
  void CBMenusShowRecentItemsFirstClick(TObject* Sender);
  void CBShowFullMenusAfterDelayClick(TObject* Sender);
  void CBLargeIconsClick(TObject* Sender);
  void CBHint1Click(TObject* Sender);
  void CBHint1ExClick(TObject* Sender);
  void CBHint2Click(TObject* Sender);
  void ComboBoxMenuAnimationsClick(TObject* Sender);
  void BResetUsageDataClick(TObject* Sender);
  void BHelpClick(TObject* Sender);

  // ---- the design-time pages: All commands, Groups and the Key Tips tree ----
  void RestoreHooks() override;
  // The All commands columns as last measured: name, caption, links, shortcut.
  const std::array<int, 4>& AllCommandsColumnWidths() const { return FAllCommandsColumnWidths; }
  // The group lbGroupItems shows: the one selected group, else nil.
  TdxBarGroup* SelectedGroup() const;
  // The entries selected in lbGroupItems, kept across its refills.
  TdxBarComponentList* SelectedGroupItems() const { return FSelectedGroupItems.get(); }
  void aAddGroupExecute(TObject* Sender);
  void aDeleteGroupExecute(TObject* Sender);
  void aMoveGroupExecute(TObject* Sender);
  void aAddGroupItemExecute(TObject* Sender);
  void aDeleteGroupItemExecute(TObject* Sender);
  void aMoveGroupItemExecute(TObject* Sender);
  void CBShowCommandsWithShortCutClick(TObject* Sender);

 protected:
  void InitializeForm() override;

 private:
  // A design-time "... modify" button where the placeholder was, right of its label.
  TCheckableButton* ReplacePlaceholder(TPanel*& APlace, TLabel* ALabel, TdxBarPopupMenu* AMenu);
  // The updating of the option boxes from the manager must not write back into it.
  bool FUpdatingOptions = false;

  // ---- the design-time pages (BarCustomizationFormPages.cpp) ----
  struct TListHook {
    TListBox* List;
    std::function<void(TMessage&)> Prev;
  };
  void CreateDesignPages();
  void DrawDesignPageGlyphs();
  void HookDesignPages();
  void HookItemLinkEvents();
  void HookList(TListBox* AList);
  void DesignListWindowProc(TListBox* AList, TMessage& Message);
  void FillAllCommands(TObject* AObject, int AIndex);
  void MeasureAllCommands();
  void DrawAllCommandsEntry(int AIndex, const win::RECT& ARect);
  void DrawAllCommandsLines(TCanvas* ACanvas, int ALeft, int ATop, int ABottom);
  void PaintAllCommandsTail();
  void FillGroups(TListBox* AList, TObject* AObject, int AIndex);
  void DrawGroupEntry(TListBox* AList, int AIndex, const win::RECT& ARect);
  void GroupListKeyDown(TListBox* AList, win::WORD& AKey, TShiftState AShift);
  void SelectGroupItemsFromList();
  void UpdateGroupActions();
  void UpdateGroupItemActions();
  void FillKeyTips();
  void AddKeyTipNodes(TTreeNode* AParent, TdxBarAccessibilityHelper* AHelper);

  std::array<int, 4> FAllCommandsColumnWidths{};
  std::unique_ptr<TdxBarComponentList> FSelectedGroupItems;
  std::vector<TListHook> FListHooks;
  TcxComponentListChangeEvent FPrevGroupsOnChange;
  bool FGroupsHookSet = false;
  TdxBarItemLinkEvent FPrevOnItemLinkAdd, FPrevOnItemLinkChange, FPrevOnItemLinkDelete;
  bool FItemLinkEventsSet = false;
};

// ---- the unit ----

// The class new dialogs are made of.
extern TClass CustomizationFormClass;
// The one open dialog; nil for none.
extern TdxBarCustomCustomizationForm* CurrentCustomizationForm;
inline bool IsCustomizationFormOpen() { return CurrentCustomizationForm != nullptr; }

// Opens (AShow) or closes the dialog for the manager entering or leaving customizing mode.
void ShowCustomizationForm(TdxBarManager* ABarManager, bool AShow);
// What the manager tells an open dialog when its settings change.
void CustomizationFormUpdateLook();
void CustomizationFormUpdateHelpButton();
void CustomizationFormUpdateOptions();

void BarCustomizationFormUnitStartup();
void BarCustomizationFormUnitShutdown();
