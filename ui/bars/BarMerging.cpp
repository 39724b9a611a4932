// Toolbars merging into one another, resetting from the manager's saved state, and the toolbar's
// section of a stored layout.
#include <algorithm>

#include "platform/classes/Forms.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/Bars.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/foundation/core/Core.h"
#include "ui/foundation/core/ObjectLinks.h"

using namespace win;
using namespace dxBarStrs;

namespace {

// Raised while Reset loads the saved state, so that other code can ask through
// dxBarIsResettingBar.
bool GResettingBar = false;

}  // namespace

bool dxBarIsResettingBar() { return GResettingBar; }

// ---- merging ------------------------------------------------------------------------------------

void TdxBar::SetVisibleForMerging(bool Value) {
  auto* form = FBarManager ? dynamic_cast<TCustomForm*>(FBarManager->Owner()) : nullptr;
  if (!form || form->FormStyle() != fsMDIChild || !form->HandleAllocated()) {
    SetVisible(Value);
    return;
  }
  // Hiding a toolbar of an MDI child can make the child's window move within the client area;
  // the form keeps the bounds it had.
  RECT bounds{};
  GetWindowRect(form->Handle(), &bounds);
  // A child window is placed relative to its parent's client area, so both corners are converted
  // from screen coordinates. A left edge at 300 over a parent whose client area starts at 200
  // becomes 100.
  MapWindowPoints(nullptr, GetParent(form->Handle()), reinterpret_cast<POINT*>(&bounds), 2);
  TcxObjectLinkScope formAlive(form);
  SetVisible(Value);
  // Showing or hiding the toolbar can run code that frees the form.
  if (formAlive.Alive()) form->UpdateBoundsRect(bounds);
}

// Checks everything before changing anything, so a refused merge leaves both toolbars as they
// were. Merging is one level deep: a toolbar that is itself merged cannot take others in, and one
// that holds merged toolbars cannot be merged.
void TdxBar::Merge(TdxBar* ABar, bool AHideMerged) {
  if (FMergeData->MergedWith) throw EdxException(cxGetResourceString(dxSBAR_CANTMERGEWITHMERGEDTOOLBAR));
  if (!ABar || ABar == this) throw EdxException(cxGetResourceString(dxSBAR_CANTMERGETOOLBAR));
  if (ABar->FMergeData->MergedWith == this)
    throw EdxException(Format(cxGetResourceString(dxSBAR_TOOLBARSALREADYMERGED), {ABar->Caption(), Caption()}));
  if (!ABar->FMergeData->MergedBars().empty())
    throw EdxException(Format(cxGetResourceString(dxSBAR_TOOLBARHASMERGEDTOOLBARS), {ABar->Caption()}));
  const bool wasMerged = ABar->FMergeData->MergedWith != nullptr;
  // A toolbar merged elsewhere moves over without being shown in between. Its former host may be
  // hidden or freed by this call if merging had created it and this was its last toolbar.
  if (wasMerged) ABar->FMergeData->MergedWith->Unmerge(ABar, false);
  ABar->FMergeData->MergedWith = this;
  FMergeData->MergedBars().push_back(ABar);
  {
    TdxBarManagerUpdate update(FBarManager);
    FItemLinks->Merge(ABar->ItemLinks(), ABar);
  }
  // Remembered only on the first merge: a toolbar moved from another host is already hidden, and
  // reading Visible() now would lose the value to return to. With AHideMerged false the earlier
  // value stays, though the toolbar is hidden all the same.
  if (!wasMerged && AHideMerged) ABar->FMergeData->VisibleBeforeMerging = ABar->Visible();
  ABar->SetVisibleForMerging(false);
}

// A null ABar takes out all merged toolbars. One that is not merged at all is ignored, while one
// merged with another host raises an exception. The call may free this toolbar, so a caller that
// goes on using it must watch its lifetime.
void TdxBar::Unmerge(TdxBar* ABar, bool AShowAgain) {
  if (ABar == this) throw EdxException(cxGetResourceString(dxSBAR_CANTUNMERGETOOLBAR));
  if (ABar) {
    if (!ABar->FMergeData->MergedWith) return;
    if (ABar->FMergeData->MergedWith != this)
      throw EdxException(Format(cxGetResourceString(dxSBAR_TOOLBARSARENOTMERGED), {ABar->Caption(), Caption()}));
  }
  std::vector<TdxBar*>& merged = FMergeData->MergedBars();
  if (merged.empty()) return;
  {
    TdxBarManagerUpdate update(FBarManager);
    FItemLinks->Unmerge(ABar);
  }
  // A separate list, since the loop below erases from merged. Taking out all goes backwards:
  // toolbars merged as A, B, C leave as C, B, A.
  std::vector<TdxBar*> leaving;
  if (ABar)
    leaving.push_back(ABar);
  else
    leaving.assign(merged.rbegin(), merged.rend());
  for (TdxBar* bar : leaving) {
    bar->FMergeData->MergedWith = nullptr;
    std::erase(merged, bar);
    if (AShowAgain) bar->SetVisibleForMerging(bar->FMergeData->VisibleBeforeMerging);
  }
  // Only a host that merging itself created goes away, and only once its last toolbar has left.
  if (!merged.empty() || !FMergeData->CreatedByMerging) return;
  if (FKeepWhenEmptied) {
    FMergeData->VisibleBeforeHiding = Visible();
    SetVisible(false);
    SetHidden(true);
  } else if (!FBeingDestroyed && !HasState(csDestroying)) {
    // Destroying it here while it destroys itself would free it twice.
    TObject::Free(this);
  }
}

// Walks a copy backwards, because Unmerge changes the list itself. The last Unmerge can free this
// toolbar, hence the check before each step. A null AManager matches the toolbars of every
// manager.
void TdxBar::UnmergeBarsOfManager(TdxBarManager* AManager) {
  TcxObjectLinkScope alive(this);
  std::vector<TdxBar*> merged = FMergeData->MergedBars();
  for (auto it = merged.rbegin(); it != merged.rend() && alive.Alive(); ++it)
    if (!AManager || (*it)->BarManager() == AManager) Unmerge(*it, true);
}

void TdxBar::RemergeSavedBars() {
  std::vector<TdxBar*> saved;
  for (int i = 0; i < FMergeData->SavedMergedBarCount(); ++i) saved.push_back(FMergeData->SavedMergedBars(i));
  // Cleared before merging starts; the loop works from the copy. Toolbars of another manager are
  // merged with AHideMerged false and so keep the visibility remembered earlier.
  FMergeData->ClearSavedMergedBars();
  for (TdxBar* bar : saved) Merge(bar, bar->BarManager() == FBarManager);
}

// ---- resetting ----------------------------------------------------------------------------------

namespace {
// With the base "MainForm.BarManager1." and index 2 this gives "MainForm.BarManager1.Bar2".
String SavedBarSection(const String& ABase, int AIndex) { return ABase + "Bar" + IntToStr(AIndex); }
}  // namespace

// Finds the saved section by caption, the first match winning, or returns -1 without a saved state
// or a match. A toolbar renamed since the state was saved is therefore not found.
int TdxBar::SavedStateIndex() const {
  TMemIniFile* saved = FBarManager ? FBarManager->SavedState() : nullptr;
  if (!saved) return -1;
  const String base = dxBarLayoutSectionBase(FBarManager);
  const int count = saved->ReadInteger(base + "Main", "BarCount", 0);
  for (int n = 0; n < count; ++n) {
    const String section = SavedBarSection(base, n);
    // Without the existence test a toolbar with an empty caption would match a section that has no
    // caption stored.
    if (saved->ValueExists(section, "Caption") && saved->ReadString(section, "Caption", String()) == FCaption) return n;
  }
  return -1;
}

// Does nothing when the toolbar has no saved section. The item links are always reloaded, but the
// toolbar's own keys, such as docking and position, only when the manager uses the full reset.
void TdxBar::Reset() {
  const int index = SavedStateIndex();
  if (index < 0) return;
  TdxBarManager* manager = FBarManager;
  TMemIniFile* saved = manager->SavedState();
  const String base = dxBarLayoutSectionBase(manager);
  const String section = SavedBarSection(base, index);
  manager->DoBarBeforeReset(this);
  {
    TdxBarManagerUpdate update(manager);
    // The former value is put back instead of false, so a reset running inside another does not
    // end the outer one's flag early.
    const bool wasResetting = GResettingBar;
    GResettingBar = true;
    try {
      FItemLinks->LoadFromLayout(saved, section, false);
      if (manager->UseFullReset()) LoadBarKeys(saved, section, saved->ReadInteger(base + "Main", "BarCount", 0));
      FItemLinks->LoadRecentUse(saved, section, false);
      FItemLinks->LoadSubItemLayouts(saved, base, false);
    } catch (...) {
      GResettingBar = wasResetting;
      // The exception goes on to the caller, so the after-reset event is not raised for a reset
      // that failed.
      throw;
    }
    GResettingBar = wasResetting;
  }
  // Raised outside the block above, once the manager's update scope has closed.
  manager->DoBarAfterReset(this);
}

void TdxBar::ResetWithConfirmation() {
  const String text = Format(cxGetResourceString(dxSBAR_WANTTORESETTOOLBAR), {FCaption});
  if (Application->MessageBox(text, Application->Title(), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK) Reset();
}

// ---- the layout section -------------------------------------------------------------------------

void TdxBar::SaveToLayout(TCustomIniFile* AStorage, const String& ASection, bool ARegistry) {
  AStorage->WriteString(ASection, "Caption", FCaption);
  // A dock control without a name has no reference, and its key is then left out. Loading finds
  // nothing for a missing key and clears the dock control.
  if (FDockControl)
    if (const String ref = dxBarDockControlReference(FBarManager, FDockControl); !ref.empty())
      AStorage->WriteString(ASection, "DockControl", ref);
  if (FDockedDockControl)
    if (const String ref = dxBarDockControlReference(FBarManager, FDockedDockControl); !ref.empty())
      AStorage->WriteString(ASection, "DockedDockControl", ref);
  AStorage->WriteInteger(ASection, "DockedDockingStyle", DockedDockingStyle());
  AStorage->WriteInteger(ASection, "DockedLeft", FDockedLeft);
  AStorage->WriteInteger(ASection, "DockedTop", FDockedTop);
  AStorage->WriteInteger(ASection, "DockingStyle", DockingStyle());
  AStorage->WriteInteger(ASection, "FloatClientHeight", FFloatClientHeight);
  AStorage->WriteInteger(ASection, "FloatClientWidth", FFloatClientWidth);
  AStorage->WriteInteger(ASection, "FloatLeft", FFloatLeft);
  AStorage->WriteInteger(ASection, "FloatTop", FFloatTop);
  AStorage->WriteBool(ASection, "OneOnRow", FOneOnRow);
  AStorage->WriteInteger(ASection, "Row", Row());
  // A toolbar the manager has hidden but means to restore is stored as visible.
  bool visible = FVisible || (FBarManager && FBarManager->IsBarToRestore(this));
  // Merging hides a toolbar, so its present state says nothing about the user's choice; the one
  // from before the merge is stored.
  if (FMergeData->MergedWith) visible = FMergeData->VisibleBeforeMerging;
  AStorage->WriteBool(ASection, "Visible", visible);
  FItemLinks->SaveToLayout(AStorage, ASection, ARegistry);
}

void TdxBar::LoadFromLayout(TCustomIniFile* AStorage, const String& ASection, bool ARegistry, int AStoredBarCount,
                            const std::vector<String>* ANewItemNames) {
  FItemLinks->LoadFromLayout(AStorage, ASection, ARegistry, ANewItemNames);
  LoadBarKeys(AStorage, ASection, AStoredBarCount);
}

void TdxBar::LoadBarKeys(TCustomIniFile* AStorage, const String& ASection, int AStoredBarCount) {
  // The count stands only while the keys are read and is put back on both paths, before the
  // fallback shows the toolbar.
  const int savedCount = FRestoringBarCount;
  FRestoringBarCount = AStoredBarCount;
  try {
    ReadBarKeys(AStorage, ASection, AStoredBarCount);
  } catch (const std::exception&) {
    // A value the toolbar cannot take leaves it visible; the rest of the layout still loads.
    FRestoringBarCount = savedCount;
    try {
      SetVisible(true);
    } catch (const std::exception&) {
    }
    return;
  }
  FRestoringBarCount = savedCount;
}

void TdxBar::ReadBarKeys(TCustomIniFile* AStorage, const String& ASection, int) {
  // A stored number outside dsNone to dsBottom keeps the current style, so a damaged layout cannot
  // bring an invalid value into the enumeration.
  auto style = [&](const char* AKey, TdxBarDockingStyle ACurrent) {
    const int value = AStorage->ReadInteger(ASection, AKey, ACurrent);
    return value >= dsNone && value <= dsBottom ? static_cast<TdxBarDockingStyle>(value) : ACurrent;
  };
  // The toolbar is hidden and taken out of its dock row first, so the setters below work on one
  // that is not on show.
  SetVisible(false);
  LeaveDockRow(true);
  SetCaption(AStorage->ReadString(ASection, "Caption", FCaption));
  // Set even when nothing is found: a missing or unknown reference clears the docked dock control.
  SetDockedDockControl(dxBarFindDockControl(FBarManager, AStorage->ReadString(ASection, "DockedDockControl", String())));
  FDockedDockingStyle = style("DockedDockingStyle", FDockedDockingStyle);
  SetDockedLeft(AStorage->ReadInteger(ASection, "DockedLeft", FDockedLeft));
  SetDockedTop(AStorage->ReadInteger(ASection, "DockedTop", FDockedTop));
  SetOneOnRow(AStorage->ReadBool(ASection, "OneOnRow", FOneOnRow));
  SetFloatLeft(AStorage->ReadInteger(ASection, "FloatLeft", FFloatLeft));
  SetFloatTop(AStorage->ReadInteger(ASection, "FloatTop", FFloatTop));
  SetFloatClientWidth(AStorage->ReadInteger(ASection, "FloatClientWidth", FFloatClientWidth));
  SetFloatClientHeight(AStorage->ReadInteger(ASection, "FloatClientHeight", FFloatClientHeight));
  if (TdxBarDockControl* site = dxBarFindDockControl(FBarManager, AStorage->ReadString(ASection, "DockControl", String())))
    SetDockControl(site);
  else if (FDockControl)
    SetDockControl(nullptr);
  SetDockingStyle(style("DockingStyle", DockingStyle()));
  SetRow(AStorage->ReadInteger(ASection, "Row", Row()));
  // Comes after all other keys, so the toolbar appears with its settings in place. Unlike most
  // keys, a missing one does not keep the current value but leaves the toolbar hidden.
  SetVisible(AStorage->ReadBool(ASection, "Visible", false));
  FMergeData->MergedWith = nullptr;
}

// ---- names --------------------------------------------------------------------------------------

String dxBarQualifiedName(TComponent* AComponent) {
  if (!AComponent) return {};
  String result = AComponent->Name();
  // Puts owners' names in front until an owner has no name or a form has been added. A manager
  // "BarManager1" on "MainForm" gives "MainForm.BarManager1", whatever owns the form.
  for (TComponent* owner = AComponent->Owner(); owner && !owner->Name().empty(); owner = owner->Owner()) {
    result = owner->Name() + "." + result;
    if (dynamic_cast<TCustomForm*>(owner)) break;
  }
  return result;
}

// The trailing dot is part of the base: callers append names such as "Main" directly.
String dxBarLayoutSectionBase(TdxBarManager* AManager) { return dxBarQualifiedName(AManager) + "."; }

String dxBarDockControlReference(TdxBarManager* AManager, TdxBarDockControl* ADockControl) {
  if (!ADockControl || ADockControl->Name().empty()) return {};
  // A dock control with the same owner as the manager is stored by its bare name, which
  // dxBarFindDockControl looks up in that owner. The reference then still holds if the owner is
  // renamed.
  if (AManager && ADockControl->Owner() == AManager->Owner()) return ADockControl->Name();
  return dxBarQualifiedName(ADockControl);
}

TdxBarDockControl* dxBarFindDockControl(TdxBarManager* AManager, const String& AReference) {
  if (AReference.empty()) return nullptr;
  TComponent* found = nullptr;
  const std::size_t dot = AReference.find('.');
  if (dot == String::npos) {
    found = AManager && AManager->Owner() ? AManager->Owner()->FindComponent(AReference) : nullptr;
  } else {
    // The first part names a global component, and each further part is looked up in the one found
    // before. "MainForm.Frame1.Dock2" goes from MainForm to Frame1 to Dock2, and a part that is
    // not found ends the search with null.
    found = FindGlobalComponent(AReference.substr(0, dot));
    for (std::size_t start = dot + 1; found && start <= AReference.size();) {
      std::size_t next = AReference.find('.', start);
      if (next == String::npos) next = AReference.size();
      found = found->FindComponent(AReference.substr(start, next - start));
      start = next + 1;
    }
  }
  // A component of that name but of another class also counts as not found.
  return dynamic_cast<TdxBarDockControl*>(found);
}
