/*
 * Runs the dialog in which the toolbars, commands and options of a bar manager are customized, at
 * run time or inside a form designer. ShowCustomizationForm creates and frees it.
 * AfterConstruction then reads its form descriptions, hooks the manager's change events and fills
 * the lists. Changes in the manager come in through those events and end in RefreshList. The
 * selection travels both ways between the list boxes and the manager's designer object.
 * FormDestroy undoes all of this and can be reached by several routes, so its steps are guarded by
 * flags, and gClosing keeps the dialog and the manager from closing each other in a circle.
 */
#include "ui/bars/BarCustomizationForm.h"

#include <algorithm>

#include "platform/classes/Buttons.h"
#include "platform/classes/Consts.h"
#include "platform/classes/FormDescription.h"
#include "platform/classes/TypInfo.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarCheckableButton.h"
#include "ui/bars/BarEditItems.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarPopupMenu.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/BarSubMenuEditor.h"
#include "ui/bars/BarUnit.h"
#include "ui/bars/Bars.h"
#include "ui/controls/ContainerViewInfo.h"
#include "ui/foundation/painters/LookAndFeel.h"
#include "ui/foundation/core/ObjectLinks.h"

#include "ui/bars/BarCustomCustomizationForm.form.inc"
#include "ui/bars/BarCustomizationForm.form.inc"

using namespace win;
using namespace dxBarStrs;

// Set by the first unit startup and cleared by the last shutdown. While it is null,
// ShowCustomizationForm still prepares the manager but creates no dialog.
TClass CustomizationFormClass = nullptr;
// There is at most one dialog for all managers together. FormDestroy clears this pointer itself,
// so it does not outlast the dialog, whoever frees it.
TdxBarCustomCustomizationForm* CurrentCustomizationForm = nullptr;

namespace {

// Set while the dialog's own closing takes the manager out of customizing mode, which would
// otherwise free the dialog again.
bool gClosing = false;
// Counts nested startups: after two startups, the first shutdown only lowers the count to 1 and
// the second one does the work.
int gStartCount = 0;

String Localized(const TResStringRec& AText) { return GetLocalizedResString(AText); }

// Null stands both for a missing control and for one that has no window yet, so callers need a
// single test.
HWND HandleOf(TWinControl* AControl) { return AControl && AControl->HandleAllocated() ? AControl->Handle() : nullptr; }

// The manager's form as the dialog treats it: its owning form at design time, else its main or
// MDI-child form.
TCustomForm* ManagerForm(TdxBarManager* AManager) {
  return FormOfManager(AManager, AManager->IsDesigning() ? bfkFirst : bfkTopLevelOrMDIChild);
}

// Bar windows of other managers show the customizing state of another manager: they are laid out
// and drawn again, frame included.
void RepaintOtherManagersBars(TdxBarManager* AManager) {
  // InvalidateRect reaches only the client area, so the frame is repainted by a separate
  // WM_NCPAINT, whose parameter 1 means the whole frame. Bars without a visible window are passed
  // over.
  for (int i = 0; BarManagers && i < BarManagers->Count(); ++i) {
    TdxBarManager* manager = BarManagers->Managers(i);
    if (manager == AManager) continue;
    for (int j = 0; j < manager->Bars()->Count(); ++j) {
      TdxBarControl* control = manager->Bars()->Items(j)->Control();
      const HWND window = HandleOf(control);
      if (!window || !IsWindowVisible(window)) continue;
      control->CalcLayout();
      InvalidateRect(window, nullptr, TRUE);
      SendMessage(window, WM_NCPAINT, 1, 0);
    }
  }
}

// Gives the text as it appears on screen: "&Close" becomes "Close" and "A && B" becomes "A & B". A
// single ampersand at the very end is dropped.
String StripAccelerator(const String& AText) {
  String result;
  for (std::size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] == '&') {
      if (i + 1 < AText.size() && AText[i + 1] == '&') result += AText[++i];
      continue;
    }
    result += AText[i];
  }
  return result;
}

// Measures with the control's own font, in pixels. A fresh canvas does not have to carry that
// font, so it is assigned before measuring.
int TextWidthIn(TWinControl* AControl, const String& AText) {
  TControlCanvas canvas;
  canvas.SetControl(AControl);
  canvas.Font()->Assign(AControl->Font());
  return canvas.TextWidth(AText);
}

}  // namespace

// ---- TdxBarCustomCustomizationForm ----------------------------------------------------------------

TdxBarCustomCustomizationForm::TdxBarCustomCustomizationForm(TdxBarManager* ABarManager)
    : TForm(nullptr, 0), TdxBarCustomCustomizationFormFields(*this), FBarManager(ABarManager) {}

// When BeforeDestruction has already done the teardown, FDestroyed makes this call return at once.
// It matters for an object that is destroyed without having passed through there.
TdxBarCustomCustomizationForm::~TdxBarCustomCustomizationForm() {
  FormDestroy();
  delete FSelectionList;
}

// A descendant's description is inherited: the class library reads its ancestors' first.
void TdxBarCustomCustomizationForm::ReadDescriptions() { ReadFormResource(this); }

// Initialization waits until the whole object is constructed, so that the virtual calls in it
// reach the descendant's overrides. From the base constructor they would not.
void TdxBarCustomCustomizationForm::AfterConstruction() {
  try {
    ReadDescriptions();
  } catch (...) {
    // A description that cannot be read leaves a half-built form: it is freed here, and the caller
    // receives the exception instead of a pointer.
    TObject::Free(this);
    throw;
  }
  TForm::AfterConstruction();
  InitializeForm();
}

// The teardown runs while the object is still complete, because it works with list boxes and
// overrides that belong to the descendant. In the base destructor those would already be gone.
void TdxBarCustomCustomizationForm::BeforeDestruction() {
  FormDestroy();
  TForm::BeforeDestruction();
}

bool TdxBarCustomCustomizationForm::IsDesigning() const { return FBarManager->IsDesigning(); }

// The order matters. The helpers must be attached before UpdateLook, which fills the lists for the
// first time, because RefreshList leaves the filling to messages sent to the list boxes. The
// manager's events are hooked before that too, so no change is missed between the first filling
// and the hooks.
void TdxBarCustomCustomizationForm::InitializeForm() {
  for (TdxBarPopupMenu* menu : {CategoriesPopupMenu, CommandsPopupMenu}) LeaveListKeysToTheLists(menu);
  Font()->SetName(FBarManager->Font()->Name());
  Font()->SetCharset(FBarManager->Font()->Charset());
  AttachListHelpers();
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  FSelectionList = new TList;
  // The height at this point is the one from the form description, so the user can make the dialog
  // taller but not shorter than it was designed.
  Constraints()->SetMinHeight(Height());

  SetCaption(Localized(dxSBAR_CAPTION));
  aNewToolBar->SetCaption(Localized(dxSBAR_TNEW));
  aRenameToolBar->SetCaption(Localized(dxSBAR_TRENAME));
  aDeleteToolBar->SetCaption(Localized(dxSBAR_TDELETE));
  aResetToolBar->SetCaption(Localized(dxSBAR_TRESET));
  CategoriesAdd->SetCaption(Localized(dxSBAR_ADDEX));
  CategoriesInsert->SetCaption(Localized(dxSBAR_INSERTEX));
  CategoriesRename->SetCaption(Localized(dxSBAR_RENAMEEX));
  CategoriesVisible->SetCaption(Localized(dxSBAR_VISIBLE));
  CategoriesDelete->SetCaption(Localized(dxSBAR_DELETE));
  CommandsAdd->SetCaption(Localized(dxSBAR_ADDEX));
  CommandsDelete->SetCaption(Localized(dxSBAR_DELETE));
  CommandsClear->SetCaption(Localized(dxSBAR_CLEAR));
  CommandsMoveUp->SetCaption(Localized(dxSBAR_MOVEUP));
  CommandsMoveDown->SetCaption(Localized(dxSBAR_MOVEDOWN));
  CommandsSubMenuEditor->SetCaption(Localized(dxSBAR_SUBMENUEDITOR));
  BarManager1->Font()->Assign(FBarManager->Font());
  if (!IsDesigning()) InstallRunTimeSelection();

  // The manager's list changes reach the dialog's lists; the previous handlers keep being called.
  FPrevBarsOnChange = FBarManager->Bars()->OnChange;
  // Only a change inside one known bar is handled as a single-entry update. Additions, removals
  // and changes without an item refill the whole list.
  FBarManager->Bars()->OnChange = [this](TObject* Sender, TcxComponentCollectionItem* Item,
                                         TcxCollectionChangeKind Action) {
    if (FPrevBarsOnChange) FPrevBarsOnChange(Sender, Item, Action);
    RefreshList(BarsListBox(), Item, Action == cckChanged ? 1 : 0);
  };
  FPrevItemListOnChange = FBarManager->ItemList()->OnChange;
  // The previous handler is not called here but in ItemsChanged, before the lists are refreshed.
  FBarManager->ItemList()->OnChange = [this](TObject*, TComponent* Component, TcxCollectionChangeKind Action) {
    ItemsChanged(Component, Action);
  };
  // Tells RestoreHooks that the saved handlers are real. Without it, a dialog that failed earlier
  // in its initialization would overwrite the manager's handlers with empty ones.
  FHooksSet = true;
  LocalizeCaptions();
  UpdateLook();
}

void TdxBarCustomCustomizationForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.Style = 0x84CC0000;
  Params.ExStyle = 0x101;
  Params.WindowClass.style = 0x820;
  // The window of the manager's owner is handed over as the parent. It is null when the owner is
  // not a windowed control or has no window yet.
  Params.WndParent = HandleOf(dynamic_cast<TWinControl*>(FBarManager->Owner()));
}

// The popup buttons show the lists' keys (Ins, Del, Ctrl+Up, Ctrl+Down) as their shortcuts. Outside
// their menu those keys belong to the focused list, which runs the same action for itself: the
// dialog's own manager must not take them first, so these buttons are enabled only while their menu
// is up, where the menu's popup handler sets them.
void TdxBarCustomCustomizationForm::LeaveListKeysToTheLists(TdxBarPopupMenu* AMenu) {
  if (!AMenu) return;
  TdxBarItemLinks* links = AMenu->ItemLinks();
  for (int i = 0; i < links->Count(); ++i)
    if (TdxBarItem* item = links->Items(i)->Item(); item && item->ShortCut() != 0) item->SetEnabled(false);
}

void TdxBarCustomCustomizationForm::AttachListHelpers() {
  FBarsListHelper = new TdxBarCustomizationFormBarListHelper(this, BarsListBox());
  FCategoriesListHelper = new TdxBarCustomizationFormCategoryListHelper(this, CategoriesListBox());
  FItemsListHelper = new TdxBarCustomizationFormItemsListHelper(this, ItemsListBox());
}

// At run time there is no form designer: the dialog's stand-in keeps the selected bar and command.
void TdxBarCustomCustomizationForm::InstallRunTimeSelection() {
  FRunTimeSelection = new TdxBarRunTimeSelectionController;
  // This reference keeps the controller alive for as long as the dialog uses it;
  // RemoveRunTimeSelection gives it back.
  FRunTimeSelection->_AddRef();
  FRunTimeSelection->OnSelectionChanged = [this](TObject*, TcxCollectionChangeKind) { SelectionChanged(); };
  FPrevDesigner = FBarManager->Designer();
  FBarManager->SetDesigner(FRunTimeSelection);
  // The first bar the toolbars list shows.
  TdxBars* bars = FBarManager->Bars();
  // Hidden bars are skipped so that the initial selection is one the user can see. If every bar is
  // hidden, nothing is selected.
  for (int i = 0; i < bars->Count(); ++i)
    if (!bars->Items(i)->Hidden()) {
      FRunTimeSelection->Select(bars->Items(i));
      break;
    }
}

void TdxBarCustomCustomizationForm::RemoveRunTimeSelection() {
  if (!FRunTimeSelection) return;
  FRunTimeSelection->OnSelectionChanged = nullptr;
  if (FBarManager->Designer() == FRunTimeSelection) FBarManager->SetDesigner(FPrevDesigner);
  FRunTimeSelection->_Release();
  FRunTimeSelection = nullptr;
}

// Closing means freeing: the teardown in FormDestroy therefore also runs when the user simply
// closes the window.
void TdxBarCustomCustomizationForm::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

// Undoes what showing and initializing did, once only. FDestroyed is set before anything else,
// because leaving customizing mode can call back into the dialog and RefreshList must then do
// nothing. The hooks and the run-time designer are removed before the manager changes mode, and
// the list helpers go last.
void TdxBarCustomCustomizationForm::FormDestroy() {
  if (FDestroyed) return;
  FDestroyed = true;
  // A dialog freed while shown is hidden by no one: what it disabled comes back here.
  EnableDisabledWindows();
  if (CurrentCustomizationForm == this) CurrentCustomizationForm = nullptr;
  RestoreHooks();
  // The bars leave customizing mode with the manager's own designer back.
  RemoveRunTimeSelection();
  // There are two ways in. If ShowCustomizationForm is freeing the dialog, gClosing is already set
  // and the mode change is skipped. If the dialog goes by itself, for example because the user
  // closed it, the manager still has to be told, and the flag keeps its answer from freeing the
  // dialog a second time.
  if (!gClosing) {
    gClosing = true;
    try {
      FBarManager->SetCustomizing(false);
    } catch (...) {
      // The flag is global and outlives this dialog. Left set after an exception, it would keep
      // ShowCustomizationForm from freeing any later dialog.
      gClosing = false;
      throw;
    }
    gClosing = false;
  }
  if (FBarManager->CustomizingForm() == this) FBarManager->SetCustomizingForm(nullptr);
  // The lists get their window procedures back while they are still there.
  FreeAndNil(FBarsListHelper);
  FreeAndNil(FCategoriesListHelper);
  FreeAndNil(FItemsListHelper);
}

void TdxBarCustomCustomizationForm::RestoreHooks() {
  // Works once at most, and does nothing for a dialog that never got as far as hooking the events.
  if (!FHooksSet) return;
  FHooksSet = false;
  FBarManager->Bars()->OnChange = FPrevBarsOnChange;
  FBarManager->ItemList()->OnChange = FPrevItemListOnChange;
}

// ---- the slot operations ----

void TdxBarCustomCustomizationForm::ShowHelp() {
  // Applies at run time only. The manager's help button event comes first, then the help topic,
  // which is opened only for a context other than 0.
  if (IsDesigning()) return;
  FBarManager->DoHelpButtonClick();
  if (FBarManager->HelpContext() != 0 && Application) Application->HelpContext(FBarManager->HelpContext());
}

TColor TdxBarCustomCustomizationForm::ListSeparatorColor() {
  return FBarManager->ResolvedStyle() == bmsFlat ? clWindow : clBtnFace;
}

// Takes the class of the painter the manager is using now and, when it has none, the class the
// manager would choose.
TdxBarCustomizationFormPainterClass TdxBarCustomCustomizationForm::PainterClass() {
  return dxBarCustomizationFormPainterClass(FBarManager->Painter() ? FBarManager->Painter()->ClassType()
                                                                   : FBarManager->GetPainterClass());
}

// Takes any index, including the -1 that a list box reports when nothing is current, so callers
// can pass ItemIndex unchecked. The result is null when the index is out of range or the entry
// holds no bar.
TdxBar* TdxBarCustomCustomizationForm::BarAtIndex(int AIndex) {
  TListBox* list = BarsListBox();
  if (!list || AIndex < 0 || AIndex >= list->Items()->Count()) return nullptr;
  return dynamic_cast<TdxBar*>(list->Items()->Objects(AIndex));
}

// The manager's previous handler runs before the lists are touched, so the entries are built from
// whatever state it leaves behind.
void TdxBarCustomCustomizationForm::ItemsChanged(TComponent* AItem, TcxCollectionChangeKind AChange) {
  if (FPrevItemListOnChange) FPrevItemListOnChange(FBarManager->ItemList(), AItem, AChange);
  RefreshList(ItemsListBox(), AItem, AChange == cckChanged && AItem ? 1 : 0);
}

// Depends on the style and look and feel of the dialog's own bar manager, not on those of the
// manager being customized. A painter that answers clDefault has no color of its own, and the
// system window color is used instead.
TColor TdxBarCustomCustomizationForm::ListBackgroundColor() {
  if (BarManager1->Style() == bmsUseLookAndFeel)
    if (TcxCustomLookAndFeelPainterClass painter = BarManager1->LookAndFeel()->ActivePainter()) {
      const TColor color = painter->DefaultContentColor();
      if (color != clDefault) return color;
    }
  return clWindow;
}

TColor TdxBarCustomCustomizationForm::ListTextColor() {
  if (BarManager1->Style() == bmsUseLookAndFeel)
    if (TcxCustomLookAndFeelPainterClass painter = BarManager1->LookAndFeel()->ActivePainter()) {
      const TColor color = painter->DefaultContentTextColor();
      if (color != clDefault) return color;
    }
  return clWindowText;
}

void TdxBarCustomCustomizationForm::UpdateLook() {
  UpdateOptions();
  RefreshAllLists();
  // The dialog's own manager must take over the style and look and feel before the two color
  // functions are asked, since they read them from there. The other way round, the lists would get
  // the colors of the previous look.
  BarManager1->SetStyle(FBarManager->Style());
  BarManager1->LookAndFeel()->Assign(FBarManager->LookAndFeel());
  const TColor background = ListBackgroundColor(), text = ListTextColor();
  for (TListBox* list : {BarsListBox(), CategoriesListBox()}) {
    if (!list) continue;
    list->SetColor(background);
    list->Font()->SetColor(text);
  }
  if (TListBox* items = ItemsListBox()) items->SetColor(ListSeparatorColor());
}

// ---- lists ----

void TdxBarCustomCustomizationForm::RefreshList(TCustomListBox* AListBox, TObject* AObject, int AKind) {
  // The lists keep their entries without a window: they are filled before the dialog first shows.
  if (!AListBox || FDestroyed || FBarManager->IsDestroying()) return;
  // The scroll position is remembered because a refill loses it. What follows takes one of two
  // ways: with kind 1 and an object, only that object's entry is renewed, and an object that is
  // not listed ends the call; otherwise the list is emptied and filled anew. Both then bring the
  // first selected entry into view.
  const int top = AListBox->TopIndex();
  if (AKind == 1 && AObject) {
    const int index = AListBox->Items()->IndexOfObject(AObject);
    if (index < 0) return;
    // The entry's selected state is carried over by hand, so that renewing its content does not
    // change what the user has selected.
    const bool selected = AListBox->Selected(index);
    AListBox->Perform(DXBAR_FILLLIST, reinterpret_cast<WPARAM>(AObject), index);
    AListBox->SetSelected(index, selected);
    AListBox->Perform(DXBAR_UPDATEACTIONS, 0, 0);
  } else {
    AListBox->Items()->BeginUpdate();
    try {
      AListBox->Items()->Clear();
      AListBox->Perform(DXBAR_FILLLIST, 0, 0);
    } catch (...) {
      // BeginUpdate and EndUpdate must stay paired on the failing path as well, or the list box
      // would stop repainting.
      AListBox->Items()->EndUpdate();
      throw;
    }
    AListBox->Items()->EndUpdate();
    // Clearing the entries has also cleared their selection, so the list is asked to take it over
    // again.
    AListBox->Perform(DXBAR_SYNCSELECTION, 0, 0);
  }
  const int count = AListBox->Items()->Count();
  if (count == 0) return;
  // The list may have become shorter: with an old top entry of 12 and only 5 entries left, the new
  // top is 4.
  AListBox->SetTopIndex(std::min(top, count - 1));
  int first = -1;
  for (int i = 0; i < count && first < 0; ++i)
    if (AListBox->Selected(i)) first = i;
  if (first < 0) return;
  // Counts the whole rows that fit, at least one; the inner maximum avoids a division by zero.
  // Example: a height of 100 with rows of 16 gives 6. With top 2 and the first selected entry at
  // 9, 9 is not below 2 + 6, so the top becomes 9 - 6 + 1 = 4 and the entry is the last one
  // visible.
  const int rows = std::max(1, AListBox->ClientHeight() / std::max(1, AListBox->ItemHeight()));
  if (first < AListBox->TopIndex())
    AListBox->SetTopIndex(first);
  else if (first >= AListBox->TopIndex() + rows)
    AListBox->SetTopIndex(first - rows + 1);
}

// Puts the refresh off until the message loop runs, where WndProc merges repeated requests. The
// list travels as a bare pointer, so it must be one that lives as long as this window. Without a
// window the request is dropped.
void TdxBarCustomCustomizationForm::PostRefreshList(TCustomListBox* AListBox) {
  if (AListBox && HandleAllocated()) PostMessage(Handle(), DXBAR_REFRESHLIST, reinterpret_cast<WPARAM>(AListBox), 0);
}

// Takes the designer's selection over into one list. The list whose own selection is just being
// pushed is left alone, since rewriting it from the designer halfway through would disturb what
// the user is doing. The action states are brought up to date in each case, even when the
// selection is not copied.
void TdxBarCustomCustomizationForm::SyncSelectionFromDesigner(TCustomListBox* AListBox) {
  if (!AListBox) return;
  // The categories are names, not components: the designer has nothing of them to select.
  if (AListBox != FSyncingListBox && AListBox != CategoriesListBox()) {
    TList selection;
    FBarManager->GetSelection(&selection);
    const int count = AListBox->Items()->Count();
    if (AListBox->MultiSelect()) {
      for (int i = 0; i < count; ++i)
        AListBox->SetSelected(i, selection.IndexOf(AListBox->Items()->Objects(i)) >= 0);
    } else {
      // A single-select list can show only one of several selected components, and the last one
      // listed wins: with entries 0 and 2 selected in the designer, entry 2 is shown. With no
      // match the value stays -1 and clears the selection.
      int last = -1;
      for (int i = 0; i < count; ++i)
        if (selection.IndexOf(AListBox->Items()->Objects(i)) >= 0) last = i;
      AListBox->SetItemIndex(last);
    }
  }
  AListBox->Perform(DXBAR_UPDATEACTIONS, 0, 0);
}

// The opposite direction of SyncSelectionFromDesigner. FSyncingListBox marks the source list for
// the duration of the call, because the designer's change notification comes back to the dialog
// and is meant for the other lists.
void TdxBarCustomCustomizationForm::PushSelectionToDesigner(TCustomListBox* AListBox) {
  if (!AListBox) return;
  TList selection;
  for (int i = 0; i < AListBox->Items()->Count(); ++i)
    if (AListBox->Selected(i))
      if (TObject* object = AListBox->Items()->Objects(i)) selection.Add(object);
  FSyncingListBox = AListBox;
  try {
    // An empty selection is expressed by selecting the manager itself.
    if (selection.Count() == 0)
      FBarManager->SelectComponent(FBarManager, 0);
    else
      FBarManager->SetSelection(&selection);
  } catch (...) {
    FSyncingListBox = nullptr;
    throw;
  }
  FSyncingListBox = nullptr;
}

// Frees the selected objects, or hands each to the callback if there is one, and then selects a
// neighbor. The objects are collected beforehand because indexes do not survive the refills that
// each removal sets off.
void TdxBarCustomCustomizationForm::DeleteSelection(TCustomListBox* AListBox, bool ASelect,
                                                    const std::function<void(TObject*)>& ACallback) {
  if (!AListBox) return;
  const int count = AListBox->Items()->Count();
  std::vector<TObject*> selected;
  for (int i = 0; i < count; ++i)
    if (AListBox->Selected(i)) selected.push_back(AListBox->Items()->Objects(i));
  if (selected.empty()) return;
  // The entry to select afterwards is kept by its object: every freed object refills the list.
  TObject* next = nullptr;
  // The search goes downward from the current entry first and then upward. With five entries, 2
  // and 3 selected and 2 current, entry 4 is chosen; with 2, 3 and 4 selected, it is entry 1. If
  // everything is selected, nothing remains to choose.
  const int focused = std::max(0, AListBox->ItemIndex());
  for (int i = focused + 1; i < count && !next; ++i)
    if (!AListBox->Selected(i)) next = AListBox->Items()->Objects(i);
  for (int i = std::min(focused, count - 1); i >= 0 && !next; --i)
    if (!AListBox->Selected(i)) next = AListBox->Items()->Objects(i);
  // Freeing an object or running the callback can lead to this dialog being freed. The scope
  // notices that, and the loop then returns without touching a member or the list again.
  TcxObjectLinkScope alive(this);
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    if (ACallback)
      ACallback(*it);
    else
      TObject::Free(*it);
    if (!alive.Alive()) return;
  }
  // The neighbor may have disappeared together with a deleted object. It is then not found, the
  // index is -1, and the list ends up without a selection.
  const int index = next ? AListBox->Items()->IndexOfObject(next) : -1;
  if (AListBox->MultiSelect())
    for (int i = 0; i < AListBox->Items()->Count(); ++i) AListBox->SetSelected(i, i == index);
  AListBox->SetItemIndex(index);
  if (ASelect) PushSelectionToDesigner(AListBox);
  FBarManager->DesignerModified();
}

// Moves the selected objects by one place in the underlying list, which can hold more objects than
// the list box shows; all positions are therefore looked up there. Only the sign of the direction
// counts.
void TdxBarCustomCustomizationForm::MoveSelection(TCustomListBox* AListBox, TList* AList, int ADirection) {
  if (!AListBox || !AList || ADirection == 0) return;
  std::vector<TObject*> selected;
  for (int i = 0; i < AListBox->Items()->Count(); ++i)
    if (AListBox->Selected(i)) selected.push_back(AListBox->Items()->Objects(i));
  if (selected.empty()) return;
  if (ADirection < 0) {
    // Going up, the first object moves one place and the others line up behind it, so a scattered
    // selection becomes a block. From A B C D with B and D selected, B goes to 0, giving B A C D,
    // and D goes to 1, giving B D A C.
    int target = std::max(0, AList->IndexOf(selected.front()) - 1);
    for (TObject* object : selected) {
      const int from = AList->IndexOf(object);
      if (from >= 0) AList->Move(from, target);
      ++target;
    }
  } else {
    // Going down is the mirror image and starts with the last object, so that those already placed
    // are not pushed away. From A B C D with A and C selected, C goes to 3, giving A B D C, and A
    // goes to 2, giving B D A C.
    int target = std::min(AList->Count() - 1, AList->IndexOf(selected.back()) + 1);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
      const int from = AList->IndexOf(*it);
      if (from >= 0) AList->Move(from, target);
      --target;
    }
  }
  // Moving within a list tells nobody: the entries follow here, the selection stays on them.
  RefreshList(AListBox);
  FBarManager->DesignerModified();
}

// Sets the enabled state of whichever actions are passed; a null action is skipped. Deleting needs
// at least one selected entry and the consent of all of them, given by the predicate or, without
// one, by the manager.
void TdxBarCustomCustomizationForm::UpdateActionStates(TCustomListBox* AListBox, TAction* AAddAction,
                                                       const std::function<bool(TObject*)>& ACanDelete,
                                                       TAction* ADeleteAction, TAction* AMoveDownAction,
                                                       TAction* AMoveUpAction) {
  if (!AListBox) return;
  TComponent* owner = FBarManager->Owner();
  // Nothing can be added while the manager's owner is being destroyed. A manager without an owner
  // is not restricted.
  if (AAddAction) AAddAction->SetEnabled(!(owner && owner->HasState(csDestroying)));
  const int count = AListBox->Items()->Count();
  int first = -1, last = -1, selectedCount = 0;
  bool canDelete = true;
  for (int i = 0; i < count; ++i) {
    if (!AListBox->Selected(i)) continue;
    if (first < 0) first = i;
    last = i;
    ++selectedCount;
    TObject* object = AListBox->Items()->Objects(i);
    if (ACanDelete)
      canDelete = canDelete && ACanDelete(object);
    else if (auto* component = dynamic_cast<TComponent*>(object))
      canDelete = canDelete && FBarManager->CanDeleteComponent(component);
  }
  // A move is ruled out only when the selection is one unbroken run already at the edge. Entries
  // 0, 1 and 2 give 2 - 0 + 1 = 3, equal to the count, so they cannot go up. Entries 0 and 2 give
  // 3 against a count of 2, and moving up stays possible because MoveSelection would still close
  // the gap.
  const bool block = selectedCount > 0 && last - first + 1 == selectedCount;
  if (ADeleteAction) ADeleteAction->SetEnabled(selectedCount > 0 && canDelete);
  if (AMoveUpAction) AMoveUpAction->SetEnabled(!(block && first == 0));
  if (AMoveDownAction) AMoveDownAction->SetEnabled(!(block && last == count - 1));
}

void TdxBarCustomCustomizationForm::UpdateToolBarActions() {
  TListBox* list = BarsListBox();
  if (!list) return;
  UpdateActionStates(
      list, aNewToolBar,
      [](TObject* AObject) {
        auto* bar = dynamic_cast<TdxBar*>(AObject);
        return bar && bar->CanDelete();
      },
      aDeleteToolBar, nullptr, nullptr);
  // Renaming and resetting act on the current entry, not on the whole selection, so that entry
  // must also be selected. Predefined bars can be renamed at design time only.
  const int index = list->ItemIndex();
  TdxBar* bar = index >= 0 && list->Selected(index) ? BarAtIndex(index) : nullptr;
  aRenameToolBar->SetEnabled(bar && (IsDesigning() || !bar->Predefined()));
  aResetToolBar->SetEnabled(bar && bar->CanReset());
}

void TdxBarCustomCustomizationForm::UpdateItemActions() {
  TListBox* list = ItemsListBox();
  if (!list) return;
  UpdateItemActionStates();
  const int index = list->ItemIndex();
  // An empty multi-select list still answers a caret index of 0.
  auto* item = index >= 0 && index < list->Items()->Count() && list->Selected(index)
                   ? dynamic_cast<TdxBarItem*>(list->Items()->Objects(index))
                   : nullptr;
  SetDescription(item ? item->Description() : String());
}

void TdxBarCustomCustomizationForm::ExecuteListAction(TdxBarCustomizationListAction AAction) {
  // A key does what its button does, and nothing while the button is disabled.
  const auto run = [](TAction* AAction) {
    if (AAction && AAction->Enabled()) AAction->Execute();
  };
  switch (AAction) {
    case claNewToolBar: run(aNewToolBar); break;
    case claDeleteToolBar: run(aDeleteToolBar); break;
    // The handlers weigh the selected category themselves: the buttons are off outside their menu.
    case claInsertCategory: CategoriesInsertClick(nullptr); break;
    case claDeleteCategory: CategoriesDeleteClick(nullptr); break;
    case claAddItem: run(aAddItem); break;
    case claDeleteItem: run(aDeleteItem); break;
    case claMoveUpItem: run(aMoveUpItem); break;
    case claMoveDownItem: run(aMoveDownItem); break;
  }
}

void TdxBarCustomCustomizationForm::PopupListMenu(TCustomListBox* AListBox, const TPoint& AScreen) {
  TdxBarPopupMenu* menu = AListBox == CategoriesListBox() ? CategoriesPopupMenu : CommandsPopupMenu;
  if (menu) menu->ShowAt(AScreen.X, AScreen.Y);
}

// ---- showing and hiding ----

void TdxBarCustomCustomizationForm::DisableWindow(HWND AWindow) {
  // The dialog must never disable itself. The windows are recorded in the list so that the same
  // ones can be enabled later.
  if (AWindow && AWindow != HandleOf(this)) DisableWindowIntoList(FDisabledWindows, AWindow);
}

// Blocks the forms of all managers, this one's included, and the visible bar windows of the other
// managers, much like a modal dialog would. The bars of the manager being customized are left off
// the list.
void TdxBarCustomCustomizationForm::DoShow() {
  for (int i = 0; BarManagers && i < BarManagers->Count(); ++i) {
    TdxBarManager* manager = BarManagers->Managers(i);
    if (TCustomForm* form = ManagerForm(manager); form && form != this) DisableWindow(HandleOf(form));
    if (manager == FBarManager) continue;
    for (int j = 0; j < manager->Bars()->Count(); ++j) {
      const HWND window = HandleOf(manager->Bars()->Items(j)->Control());
      if (window && IsWindowVisible(window)) DisableWindow(window);
    }
  }
  TForm::DoShow();
}

// The list is emptied before any window is enabled, so a second call, such as the one from
// FormDestroy after the dialog was hidden, finds nothing left to do.
void TdxBarCustomCustomizationForm::EnableDisabledWindows() {
  std::vector<HWND> windows;
  windows.swap(FDisabledWindows);
  EnableListedWindows(&windows);
}

void TdxBarCustomCustomizationForm::DoHide() {
  // The windows are enabled before the hiding continues, because Windows can pass the activation
  // only to an enabled window.
  EnableDisabledWindows();
  TForm::DoHide();
}

// ---- messages ----

void TdxBarCustomCustomizationForm::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case DXBAR_REFRESHLIST: {
      auto* list = reinterpret_cast<TCustomListBox*>(Message.WParam);
      // Other refreshes of the same list still queued come to the same result.
      MSG pending;
      // Stops at the first queued request for a different list, which keeps its turn. With
      // requests for lists X, X and Y, handling the first X removes the second, and Y is handled
      // by its own message.
      while (PeekMessage(&pending, Handle(), DXBAR_REFRESHLIST, DXBAR_REFRESHLIST, PM_NOREMOVE) &&
             pending.wParam == Message.WParam)
        PeekMessage(&pending, Handle(), DXBAR_REFRESHLIST, DXBAR_REFRESHLIST, PM_REMOVE);
      RefreshList(list);
      return;
    }
    case WM_NCHITTEST:
      // The inherited answer is changed so that the dialog can be resized in height only: the side
      // borders count as client area, and the corners act as the plain top or bottom border.
      TForm::WndProc(Message);
      switch (Message.Result) {
        case HTLEFT:
        case HTRIGHT: Message.Result = HTCLIENT; break;
        case HTTOPLEFT:
        case HTTOPRIGHT: Message.Result = HTTOP; break;
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT: Message.Result = HTBOTTOM; break;
        default: break;
      }
      return;
    case WM_ACTIVATE: {
      TForm::WndProc(Message);
      TCustomForm* form = ManagerForm(FBarManager);
      const HWND window = HandleOf(form);
      // The manager's form is told about the dialog's activation as though it were its own. If
      // that form is the other window in the change, Windows sends it a message of its own, and
      // forwarding would add a second, contradictory one.
      if (window && window != reinterpret_cast<HWND>(Message.LParam))
        SendMessage(window, WM_ACTIVATE, Message.WParam, Message.LParam);
      return;
    }
    case WM_WINDOWPOSCHANGED: {
      TForm::WndProc(Message);
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
      if (pos && (pos->flags & SWP_SHOWWINDOW)) ShowWindow(Handle(), SW_SHOW);
      if (pos && (pos->flags & SWP_HIDEWINDOW)) ShowWindow(Handle(), SW_HIDE);
      return;
    }
    case WM_MOUSEWHEEL: {
      // A list box under the pointer scrolls though another control has the focus.
      const POINT at{Message.XPos(), Message.YPos()};
      auto* list = dynamic_cast<TListBox*>(VclControlAbove(WindowFromPoint(at)));
      // The list that has the focus handles the wheel itself, and lists outside this dialog are
      // not touched.
      if (list && list != ActiveControl() && list->HandleAllocated() && ContainsControl(list)) {
        // The high word is signed, hence the cast: turning the wheel toward the user gives
        // negative values. A value of 240 is two notches, which at three lines per notch makes six
        // single-line scrolls up.
        const int notches = static_cast<short>(Message.WParamHi()) / WHEEL_DELTA;
        const int lines = std::abs(notches) * Mouse->WheelScrollLines();
        for (int i = 0; i < lines; ++i)
          SendMessage(list->Handle(), WM_VSCROLL, notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        Message.Result = 1;
        return;
      }
      break;
    }
    default: break;
  }
  TForm::WndProc(Message);
}

// ---- toolbar actions ----

void TdxBarCustomCustomizationForm::aNewToolBarExecute(TObject*) { FBarManager->AddToolbar(false, true); }

void TdxBarCustomCustomizationForm::aRenameToolBarExecute(TObject*) {
  TListBox* list = BarsListBox();
  if (TdxBar* bar = list ? BarAtIndex(list->ItemIndex()) : nullptr) FBarManager->RenameBar(bar);
}

void TdxBarCustomCustomizationForm::aDeleteToolBarExecute(TObject*) {
  TListBox* list = BarsListBox();
  if (!list) return;
  std::vector<TdxBar*> bars;
  for (int i = 0; i < list->Items()->Count(); ++i)
    if (list->Selected(i))
      if (TdxBar* bar = BarAtIndex(i)) bars.push_back(bar);
  if (bars.empty()) return;
  // A single bar is named in the question; for several the text is a general one.
  const String text = bars.size() == 1 ? Format(Localized(dxSBAR_WANTTODELETETOOLBAR), {bars.front()->Caption()})
                                       : Localized(dxSBAR_WANTTODELETETOOLBARS);
  const bool ok = Application->MessageBox(text, Application->Title(), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
  if (ok) {
    // DeleteSelection returns quietly if the dialog was freed on the way, so the check has to be
    // repeated here before BringToFront uses the object.
    TcxObjectLinkScope alive(this);
    DeleteSelection(list, true, [](TObject* AObject) {
      if (auto* bar = dynamic_cast<TdxBar*>(AObject)) bar->Delete();
    });
    if (!alive.Alive()) return;
  }
  BringToFront();
}

void TdxBarCustomCustomizationForm::aResetToolBarExecute(TObject*) {
  TListBox* list = BarsListBox();
  if (TdxBar* bar = list ? BarAtIndex(list->ItemIndex()) : nullptr) bar->ResetWithConfirmation();
  BringToFront();
}

void TdxBarCustomCustomizationForm::aDeleteItemExecute(TObject*) { DeleteSelection(ItemsListBox(), true); }

// Both move actions share this handler. The action's Tag carries the direction, negative for up
// and positive for down.
void TdxBarCustomCustomizationForm::aMoveItemExecute(TObject* Sender) {
  auto* action = dynamic_cast<TComponent*>(Sender);
  if (!action) return;
  MoveSelection(ItemsListBox(), FBarManager->ItemList(), static_cast<int>(action->Tag()));
}

// ---- TdxBarCustomizationForm ----------------------------------------------------------------------

TdxBarCustomizationForm::TdxBarCustomizationForm(TdxBarManager* ABarManager)
    : TdxBarCustomCustomizationForm(ABarManager), TdxBarCustomizationFormFields(*this) {
  CreateDesignPages();
}

TdxBarCustomizationForm::~TdxBarCustomizationForm() = default;

// The buttons are linked to their actions before the base class runs, since it sets the captions
// on the actions and linked buttons follow them.
void TdxBarCustomizationForm::InitializeForm() {
  BBarNew->SetAction(aNewToolBar);
  BBarRename->SetAction(aRenameToolBar);
  BBarDelete->SetAction(aDeleteToolBar);
  BBarReset->SetAction(aResetToolBar);
  BClose->OnClick = [this](TObject*) { Close(); };
  // The bevels run from the end of their captions.
  for (auto [label, bevel] : {std::pair{LabelDescription, DescriptionBevel}, std::pair{Label1, Bevel1},
                              std::pair{Label2, Bevel2}}) {
    // The right end stays fixed while the left end moves. A bevel at 60 with a width of 200 ends
    // at 260; a caption ending at 98 leaves it a width of 162. A caption that reaches past the end
    // gives a width of 0, not a negative one.
    const int right = bevel->Left() + bevel->Width();
    bevel->SetLeft(label->Left() + label->Width());
    bevel->SetWidth(std::max(0, right - bevel->Left()));
  }
  DrawDesignPageGlyphs();
  TdxBarCustomCustomizationForm::InitializeForm();
  HookItemLinkEvents();
}

void TdxBarCustomizationForm::ItemsChanged(TComponent* AItem, TcxCollectionChangeKind AChange) {
  TdxBarCustomCustomizationForm::ItemsChanged(AItem, AChange);
  RefreshList(LAllCommands, AItem, AChange == cckChanged && AItem ? 1 : 0);
  RefreshList(lbGroupItems);
}

void TdxBarCustomizationForm::RefreshAllLists() {
  for (TListBox* list : {lbBarsList, lbCategories, lbItems, LAllCommands, lbGroups}) RefreshList(list);
}

void TdxBarCustomizationForm::LocalizeCaptions() {
  // 1. The bottom panel.
  BClose->SetCaption(Localized(dxSBAR_CLOSE));
  // The ampersand is removed before measuring because it is not drawn. With a text of 35 pixels
  // the button is 84 wide, and in a panel 400 wide it is then placed at 400 - 84 - 8 = 308,
  // keeping its right margin whatever the language.
  BClose->SetWidth(TextWidthIn(BClose, StripAccelerator(BClose->Caption())) + 49);
  BClose->SetLeft(BottomPanel->ClientWidth() - BClose->Width() - 8);
  BResetUsageData->SetEnabled(!IsDesigning());
  UpdateHelpButton();
  // 2. Toolbars.
  BBarReset->SetVisible(!IsDesigning() && BarManager()->ReadFromStream() && BarManager()->AllowReset());
  LabelToobars->SetCaption(Localized(dxSBAR_TOOLBARS));
  LabelToobars->SetFocusControl(lbBarsList);
  tsToolbars->SetCaption(Localized(dxSBAR_TABSHEET1));
  // 3. Commands.
  tsItems->SetCaption(Localized(dxSBAR_TABSHEET2));
  LabelCategories->SetCaption(Localized(dxSBAR_CATEGORIES));
  LabelCommands->SetCaption(Localized(dxSBAR_COMMANDS));
  // The buttons that open the two popup menus exist at design time only. At run time the panels
  // that reserve their place are removed.
  if (IsDesigning()) {
    CategoriesPopupButton = ReplacePlaceholder(CategoriesPopupButtonPlace, LabelCategories, CategoriesPopupMenu);
    CommandsPopupButton = ReplacePlaceholder(CommandsPopupButtonPlace, LabelCommands, CommandsPopupMenu);
  } else {
    FreeAndNil(CategoriesPopupButtonPlace);
    FreeAndNil(CommandsPopupButtonPlace);
  }
  LabelDescription->SetCaption(Localized(dxSBAR_DESCRIPTION));
  // 4. Options.
  tsOptions->SetCaption(Localized(dxSBAR_TABSHEET3));
  for (TComboBox* combo : {ComboBoxMenuAnimations, ComboBoxMenuAnimationsEx}) {
    combo->Items()->BeginUpdate();
    combo->Items()->Clear();
    int widest = 0;
    // The order of these texts is binding: UpdateOptions and ComboBoxMenuAnimationsClick convert
    // between the entry's index and the TdxBarMenuAnimations value by a plain cast.
    for (const TResStringRec* text : {&dxSBAR_MENUANIM1, &dxSBAR_MENUANIM2, &dxSBAR_MENUANIM3, &dxSBAR_MENUANIM4,
                                      &dxSBAR_MENUANIM5}) {
      combo->Items()->Add(Localized(*text));
      widest = std::max(widest, TextWidthIn(combo, Localized(*text)));
    }
    combo->Items()->EndUpdate();
    combo->SetWidth(widest + 54);
  }
  // UpdateOptions uses this same test to choose which of the two option panels is visible, so the
  // two conditions must be changed together.
  if (BarManager()->ResolvedStyle() == bmsStandard) {
    CBLargeIcons->SetCaption(Localized(dxSBAR_LARGEICONS));
    CBHint1->SetCaption(Localized(dxSBAR_HINTOPT1));
    CBHint2->SetCaption(Localized(dxSBAR_HINTOPT2));
    LabelMenuAnimations->SetCaption(Localized(dxSBAR_MENUANIMATIONS));
    const int labelRight = LabelMenuAnimations->Left() + LabelMenuAnimations->Width();
    // The combo box moves only if the translated label would come too close. A label ending at 130
    // pushes a combo box at 120 to 140, while one at 150 stays where it is.
    if (labelRight + 10 > ComboBoxMenuAnimations->Left()) ComboBoxMenuAnimations->SetLeft(labelRight + 10);
  } else {
    Label1->SetCaption(Localized(dxSBAR_PERSMENUSANDTOOLBARS));
    CBMenusShowRecentItemsFirst->SetCaption(Localized(dxSBAR_MENUSSHOWRECENTITEMS));
    CBShowFullMenusAfterDelay->SetCaption(Localized(dxSBAR_SHOWFULLMENUSAFTERDELAY));
    BResetUsageData->SetCaption(Localized(dxSBAR_RESETUSAGEDATA));
    BResetUsageData->SetWidth(TextWidthIn(BResetUsageData, BResetUsageData->Caption()) + 17);
    Label2->SetCaption(Localized(dxSBAR_OTHEROPTIONS));
    CBLargeIconsEx->SetCaption(Localized(dxSBAR_LARGEICONS));
    CBHint1Ex->SetCaption(Localized(dxSBAR_HINTOPT1));
    CBHint2Ex->SetCaption(Localized(dxSBAR_HINTOPT2));
    LabelMenuAnimationsEx->SetCaption(Localized(dxSBAR_MENUANIMATIONS));
  }
  // 5., 6. The design-time pages.
  tsCommands->SetTabVisible(IsDesigning());
  tsGroups->SetTabVisible(IsDesigning());
  GroupBoxGroups->SetCaption(" Groups ");
  GroupBoxItems->SetCaption(" Items ");
  HookDesignPages();
  // 7. Key tips.
  FillKeyTips();
}

// The new button takes over the placeholder's parent and bounds, and the placeholder is then
// freed. The pointer is passed by reference so that it becomes null, which makes a second call for
// the same place return without creating anything.
TCheckableButton* TdxBarCustomizationForm::ReplacePlaceholder(TPanel*& APlace, TLabel* ALabel, TdxBarPopupMenu* AMenu) {
  if (!APlace) return nullptr;
  auto* button = new TCheckableButton(this);
  button->SetParent(APlace->Parent());
  button->SetBoundsRect(APlace->BoundsRect());
  button->SetCaption(Localized(dxSBAR_MODIFY));
  button->SetDropDownMenu(AMenu);
  if (AMenu)
    AMenu->OnCloseUp = [this, AMenu, closeUp = AMenu->OnCloseUp](TObject* Sender) {
      if (closeUp) closeUp(Sender);
      LeaveListKeysToTheLists(AMenu);
    };
  button->PlaceRightOf(ALabel);
  FreeAndNil(APlace);
  return button;
}

void TdxBarCustomizationForm::SetDescription(const String& AText) { DescriptionLabel->SetCaption(AText); }

void TdxBarCustomizationForm::SelectionChanged() {
  // Selection events can still arrive while the dialog or the whole application is being
  // destroyed, when the lists may no longer be usable.
  if (HasState(csDestroying) || (Application && Application->HasState(csDestroying))) return;
  for (TListBox* list : {lbBarsList, lbItems, LAllCommands, lbGroups}) SyncSelectionFromDesigner(list);
}

void TdxBarCustomizationForm::SetActivePageIndex(int AIndex) { PageControl->SetActivePageIndex(AIndex); }

void TdxBarCustomizationForm::ShowCommandsPage() { PageControl->SetActivePage(tsItems); }

void TdxBarCustomizationForm::UpdateHelpButton() {
  BHelp->Glyph()->Assign(BarManager()->HelpButtonGlyph());
  BHelp->SetVisible(BarManager()->ShowHelpButton());
}

// Copies the manager's settings into the controls of both panels, so the hidden one is up to date
// too.
void TdxBarCustomizationForm::UpdateOptions() {
  TdxBarManager* manager = BarManager();
  const bool standard = manager->ResolvedStyle() == bmsStandard;
  StandardOptionsPanel->SetVisible(standard);
  EnhancedOptionsPanel->SetVisible(!standard);
  // Setting a check box or combo box from code can run its click handler. While this flag is set,
  // the handlers do not write the value back to the manager.
  FUpdatingOptions = true;
  CBMenusShowRecentItemsFirst->SetCheckedValue(manager->MenusShowRecentItemsFirst());
  CBShowFullMenusAfterDelay->SetCheckedValue(manager->ShowFullMenusAfterDelay());
  CBShowFullMenusAfterDelay->SetEnabled(CBMenusShowRecentItemsFirst->Checked());
  for (TCheckBox* box : {CBLargeIcons, CBLargeIconsEx}) box->SetCheckedValue(manager->LargeIcons());
  for (TCheckBox* box : {CBHint1, CBHint1Ex}) box->SetCheckedValue(manager->ShowHint());
  for (TCheckBox* box : {CBHint2, CBHint2Ex}) box->SetCheckedValue(manager->ShowShortCutInHint());
  CBHint2Ex->SetEnabled(CBHint1Ex->Checked());
  for (TComboBox* combo : {ComboBoxMenuAnimations, ComboBoxMenuAnimationsEx})
    combo->SetItemIndex(static_cast<int>(manager->MenuAnimations()));
  FUpdatingOptions = false;
}

void TdxBarCustomizationForm::CBMenusShowRecentItemsFirstClick(TObject*) {
  // The dependent check box follows even while the options are being loaded; only the write to the
  // manager is held back.
  CBShowFullMenusAfterDelay->SetEnabled(CBMenusShowRecentItemsFirst->Checked());
  if (!FUpdatingOptions) BarManager()->SetMenusShowRecentItemsFirst(CBMenusShowRecentItemsFirst->Checked());
}

void TdxBarCustomizationForm::CBShowFullMenusAfterDelayClick(TObject*) {
  if (!FUpdatingOptions) BarManager()->SetShowFullMenusAfterDelay(CBShowFullMenusAfterDelay->Checked());
}

// Serves the check boxes of both option panels, so the value is read from the sender and not from
// a fixed control.
void TdxBarCustomizationForm::CBLargeIconsClick(TObject* Sender) {
  if (auto* box = dynamic_cast<TCheckBox*>(Sender); box && !FUpdatingOptions) BarManager()->SetLargeIcons(box->Checked());
}

void TdxBarCustomizationForm::CBHint1Click(TObject* Sender) {
  if (auto* box = dynamic_cast<TCheckBox*>(Sender); box && !FUpdatingOptions) BarManager()->SetShowHint(box->Checked());
}

void TdxBarCustomizationForm::CBHint1ExClick(TObject* Sender) {
  CBHint2Ex->SetEnabled(CBHint1Ex->Checked());
  CBHint1Click(Sender);
}

void TdxBarCustomizationForm::CBHint2Click(TObject* Sender) {
  if (auto* box = dynamic_cast<TCheckBox*>(Sender); box && !FUpdatingOptions)
    BarManager()->SetShowShortCutInHint(box->Checked());
}

void TdxBarCustomizationForm::ComboBoxMenuAnimationsClick(TObject* Sender) {
  auto* combo = dynamic_cast<TComboBox*>(Sender);
  // An index below 0 means that no entry is chosen, and the cast below would turn it into an
  // invalid animation value.
  if (!combo || FUpdatingOptions || combo->ItemIndex() < 0) return;
  BarManager()->SetMenuAnimations(static_cast<TdxBarMenuAnimations>(combo->ItemIndex()));
}

void TdxBarCustomizationForm::BResetUsageDataClick(TObject*) {
  // The question is asked here, which is why the manager's variant that does not ask again is
  // called.
  if (Application->MessageBox(Localized(dxSBAR_WANTTORESETUSAGEDATA), Application->Title(), MB_YESNO | MB_ICONQUESTION) ==
      IDYES)
    BarManager()->ResetUsageDataUnasked();
}

void TdxBarCustomizationForm::BHelpClick(TObject*) { ShowHelp(); }

// ---- the unit ----------------------------------------------------------------------------------------

void ShowCustomizationForm(TdxBarManager* ABarManager, bool AShow) {
  if (AShow) {
    // A request to show is ignored while any dialog is open, even one that belongs to another
    // manager.
    if (CurrentCustomizationForm) return;
    // Merged bars are separated before anything else, so that the event handler and the dialog see
    // them unmerged. The hiding branch restores the merges as its last step.
    ABarManager->UndoMergesForCustomizing();
    if (ABarManager->OnShowCustomizingForm) ABarManager->OnShowCustomizingForm(ABarManager);
    RepaintOtherManagersBars(ABarManager);
    if (!CustomizationFormClass) return;
    auto* form = static_cast<TdxBarCustomCustomizationForm*>(CustomizationFormClass->Create(ABarManager));
    // Both pointers are set before Show, so code that runs while the dialog appears can already
    // find it.
    CurrentCustomizationForm = form;
    ABarManager->SetCustomizingForm(form);
    form->Show();
    return;
  }
  // A dialog that is closing by itself is already being destroyed and must not be freed again; a
  // dialog of another manager is none of this call's business. The cleanup below runs in either
  // case.
  if (!gClosing)
    if (TdxBarCustomCustomizationForm* form = CurrentCustomizationForm; form && form->BarManager() == ABarManager) {
      // Tells FormDestroy that the hiding is already under way, so it does not take the manager
      // out of customizing mode again.
      gClosing = true;
      TObject::Free(form);
      gClosing = false;
    }
  ABarManager->SetCustomizingForm(nullptr);
  if (SubMenuEditorInstance) TObject::Free(SubMenuEditorInstance);
  if (ABarManager->OnHideCustomizingForm) ABarManager->OnHideCustomizingForm(ABarManager);
  RepaintOtherManagersBars(ABarManager);
  ABarManager->RedoMergesAfterCustomizing();
}

// This function and the two after it may be called at any time; they do nothing while no dialog is
// open.
void CustomizationFormUpdateLook() {
  if (CurrentCustomizationForm) CurrentCustomizationForm->UpdateLook();
}

void CustomizationFormUpdateHelpButton() {
  if (CurrentCustomizationForm) CurrentCustomizationForm->UpdateHelpButton();
}

void CustomizationFormUpdateOptions() {
  if (CurrentCustomizationForm) CurrentCustomizationForm->UpdateOptions();
}

void BarCustomizationFormUnitStartup() {
  // Only the first startup registers anything. The classes must be registered before a dialog is
  // created, because its description is read by class name.
  if (gStartCount++ != 0) return;
  // What the dialogs' descriptions are made of.
  RegisterClassesOf<TdxBarManager, TdxBarPopupMenu, TImageList, TActionList, TAction, TPanel, TBevel, TLabel, TButton,
                    TCheckBox, TComboBox, TListBox, TGroupBox, TPageControl, TTabSheet, TTreeView, TToolBar,
                    TToolButton, TBitBtn>();
  CustomizationFormClass = TdxBarCustomizationForm::StaticClass();
  // The sub-menu editor brings the commands forward, to be dragged into the menu it edits.
  dxBarCustomizingFormShowCommandsPage = [](TdxBarManager* AManager) {
    if (CurrentCustomizationForm && CurrentCustomizationForm->BarManager() == AManager)
      CurrentCustomizationForm->ShowCommandsPage();
  };
}

void BarCustomizationFormUnitShutdown() {
  // Surplus calls are ignored, so the count cannot become negative.
  if (gStartCount == 0 || --gStartCount != 0) return;
  // A dialog still open goes first, while the rest of the unit is in place. gClosing is not set
  // here, so FormDestroy also takes the manager out of customizing mode.
  if (CurrentCustomizationForm) TObject::Free(CurrentCustomizationForm);
  CustomizationFormClass = nullptr;
  dxBarCustomizingFormShowCommandsPage = nullptr;
}
