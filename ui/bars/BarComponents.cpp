/*
 * Implements the shared behaviour of bar components and the groups that switch many of them at
 * once. A component and its lists point at each other: adding to or removing from a list updates
 * the component's FHolders, Changed walks those holders to raise each list's change event, and
 * both destructors undo the link from their own side. A group keeps its members in such a list and
 * pushes enabled and visible values down to them, nested groups included. Members are streamed by
 * name: ReadItems stores the names during loading and Loaded turns them into components
 * afterwards.
 */
#include "ui/bars/BarComponents.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarStrings.h"
#include "ui/bars/BarUnit.h"
#include "ui/controls/LibraryStrings.h"
#include "ui/foundation/core/Core.h"

using namespace dxBarStrs;

// From the shared bar routines, whose header clashes with the painter interface the manager brings.
bool LoadingFromAncestor(const TComponent* Component);

// ---- selection queries --------------------------------------------------------------------------

IdxBarSelectableItem* BarSelectableItemOf(TObject* AObject) {
  return AObject ? dynamic_cast<IdxBarSelectableItem*>(AObject) : nullptr;
}

bool SupportsSelection(TObject* AObject) { return BarSelectableItemOf(AObject) != nullptr; }

void RemoveNonSelectable(TList* AList) {
  // Runs backwards because Delete shifts the later entries down, which would make a forward loop
  // skip the one after each deletion.
  for (int i = AList->Count() - 1; i >= 0; --i)
    if (!SupportsSelection(static_cast<TObject*>(AList->Items(i)))) AList->Delete(i);
}

TPersistent* SelectableItemInstance(IdxBarSelectableItem* AItem) { return AItem ? AItem->SelectableObject() : nullptr; }

// ---- TdxBarPersistent ---------------------------------------------------------------------------

TPersistent* TdxBarPersistent::GetOwner() { return FBarManager; }

// ---- TdxBarComponent ----------------------------------------------------------------------------

TdxBarComponent::~TdxBarComponent() {
  // Sets csDestroying first, so that Changed stays silent and NotifyItem leaves FHolders alone
  // while the loop below empties it.
  Destroying();
  // The lists' own free notification would come only after this part of the object is gone.
  while (!FHolders.empty()) {
    TdxBarComponentList* list = FHolders.back();
    FHolders.pop_back();
    while (list->IndexOf(this) >= 0) list->Extract(this);
  }
}

void TdxBarComponent::Changed(bool AAllItems) {
  // Listeners must not be handed a component that is being torn down.
  if (HasState(csDestroying)) return;
  // A change handler may drop the component from a list.
  const std::vector<TdxBarComponentList*> holders = FHolders;
  // Walks the copy but checks the live FHolders before each call, so a list that an earlier
  // handler removed from the holders is skipped.
  for (TdxBarComponentList* list : holders)
    if (std::find(FHolders.begin(), FHolders.end(), list) != FHolders.end())
      list->ComponentChanged(AAllItems ? nullptr : this);
}

bool TdxBarComponent::AllowsDeletion(bool) { return !FBarManager || FBarManager->CanDeleteComponent(this); }

void TdxBarComponent::DeleteSelected(IdxBarSelectableItem*& AReference, bool ADeleteItems) {
  if (!AllowsDeletion(ADeleteItems)) return;
  // Cleared before the object is freed, so the caller's reference does not dangle. A refused
  // deletion leaves it untouched.
  AReference = nullptr;
  TObject::Free(this);
}

void TdxBarComponent::AddMasterObjects(TList* AList) {
  if (Owner() && AList->IndexOf(Owner()) < 0) AList->Add(Owner());
}

// Without a manager the status is 0, which IsSelectedInDesigner reads as not selected.
int TdxBarComponent::SelectionStatus() { return FBarManager ? FBarManager->GetSelectionStatus(this) : 0; }

void TdxBarComponent::SelectInDesigner(int AOperation) {
  if (FBarManager) FBarManager->SelectComponent(this, AOperation);
}

// ---- TdxBarComponentList ------------------------------------------------------------------------

TdxBarComponentList::~TdxBarComponentList() {
  // The base class empties the list without reaching NotifyItem; the holders must not keep it.
  for (int i = 0; i < Count(); ++i) std::erase(Items(i)->FHolders, this);
}

void TdxBarComponentList::NotifyItem(TComponent* Component, TListNotification Action) {
  // A component being destroyed clears its own holders, and its TdxBarComponent part may already
  // be gone, so FHolders is not touched here.
  if (!Component->HasState(csDestroying)) {
    auto* component = static_cast<TdxBarComponent*>(Component);
    auto& holders = component->FHolders;
    if (Action == lnAdded) {
      // The list is recorded once however often it holds the component. On removal it is dropped
      // only when no entry is left: with two entries, the first removal keeps the holder and the
      // second erases it.
      if (std::find(holders.begin(), holders.end(), this) == holders.end()) holders.push_back(this);
    } else if (IndexOf(Component) < 0) {
      std::erase(holders, this);
    }
  }
  TcxComponentList::NotifyItem(Component, Action);
}

// ---- TdxBarGroup --------------------------------------------------------------------------------

TdxBarGroup::TdxBarGroup(TComponent* AOwner) : TdxBarComponent(AOwner), FItems(new TdxBarComponentList) {}

TdxBarGroup::~TdxBarGroup() {
  Destroying();
  delete FItems;
}

void TdxBarGroup::DeclareProperties(TPropTable& t) {
  // Values equal to these defaults are not streamed, so they must match the initial values of
  // FEnabled and FVisible.
  t.Add("Enabled", &TdxBarGroup::Enabled, &TdxBarGroup::SetEnabled).SetDefault(true);
  t.Add("Visible", &TdxBarGroup::Visible, &TdxBarGroup::SetVisible).SetDefault(ivAlways);
}

bool TdxBarGroup::Contains(TdxBarComponent* AItem) const {
  for (int i = 0; i < Count(); ++i) {
    TdxBarComponent* member = Items(i);
    if (member == AItem) return true;
    // The recursion ends because Add refuses any member that would close a cycle.
    if (auto* group = dynamic_cast<TdxBarGroup*>(member); group && group->Contains(AItem)) return true;
  }
  return false;
}

void TdxBarGroup::Add(TdxBarComponent* AItem) {
  if (!AItem || IndexOf(AItem) >= 0) return;
  if (AItem == this)
    throw EdxException(cxGetResourceString(dxSBAR_RECURSIVEGROUPS));
  // If A already holds B, B.Add(A) finds B inside A and raises. Otherwise SetEnabled and Contains
  // would recurse without end.
  if (auto* group = dynamic_cast<TdxBarGroup*>(AItem); group && group->Contains(this))
    throw EdxException(cxGetResourceString(dxSBAR_RECURSIVEGROUPS));
  FItems->Add(AItem);
}

void TdxBarGroup::Remove(TdxBarComponent* AItem) { FItems->Remove(AItem); }

namespace {
// Pushes a group's value to its members inside one update of the manager, so the bars are laid
// out once however many members change.
template <class F>
void UpdateMembers(TdxBarGroup* Group, bool Bracket, F Apply) {
  TdxBarManager* manager = Group->BarManager();
  if (!Bracket || !manager) {
    for (int i = 0; i < Group->Count(); ++i) Apply(Group->Items(i));
    return;
  }
  manager->BeginUpdate();
  try {
    for (int i = 0; i < Group->Count(); ++i) Apply(Group->Items(i));
  } catch (...) {
    // Keeps BeginUpdate and EndUpdate balanced when a member's setter throws; the exception still
    // reaches the caller.
    manager->EndUpdate();
    throw;
  }
  manager->EndUpdate();
}
}  // namespace

void TdxBarGroup::SetEnabled(bool Value) {
  TdxBarComponent::SetEnabled(Value);
  // While loading, members keep the values streamed for them instead of taking the group's.
  if (HasState(csLoading) || HasState(csDestroying)) return;
  // The refresh that closes an update would rebuild the toolbar under an open quick-customization popup.
  TdxBarDesignController* design = BarDesignController();
  const bool popupOpen = design && design->QuickCustomizationPopup();
  UpdateMembers(this, !popupOpen, [Value](TdxBarComponent* Member) { Member->SetEnabled(Value); });
}

void TdxBarGroup::SetVisible(TdxBarItemVisible Value) {
  TdxBarComponent::SetVisible(Value);
  if (HasState(csLoading) || HasState(csDestroying)) return;
  UpdateMembers(this, true, [Value](TdxBarComponent* Member) { Member->SetVisible(Value); });
}

TComponent* TdxBarGroup::GetParentComponent() { return BarManager(); }

void TdxBarGroup::SetParentComponent(TComponent* Value) {
  auto* manager = dynamic_cast<TdxBarManager*>(Value);
  if (!manager) return;
  SetBarManagerReference(manager);
  manager->AddGroup(this);
}

void TdxBarGroup::SetReference(bool Enable) {
  TdxBarComponent::SetReference(Enable);
  if (Enable) Changed();
}

TComponent* TdxBarGroup::LookupRoot() const {
  // Member names are looked up among the components of the manager's owner, or of the group's own
  // owner when there is no such manager.
  if (BarManager() && BarManager()->Owner()) return BarManager()->Owner();
  return Owner();
}

std::vector<String> TdxBarGroup::MemberNames() const {
  // Until Loaded runs, the names just read are not yet in FItems, so the pending ones stand in for
  // the members.
  if (LoadingFromAncestor(this) && FHasItemNames) return FItemNames;
  std::vector<String> names;
  names.reserve(static_cast<std::size_t>(Count()));
  for (int i = 0; i < Count(); ++i) names.push_back(Items(i)->Name());
  return names;
}

void TdxBarGroup::DefineProperties(TFiler* Filer) {
  TdxBarComponent::DefineProperties(Filer);
  bool hasData = true;
  // With an ancestor group the list is written only if the names differ, order included: A, B
  // against B, A is written. Without one it is written even when empty.
  if (auto* ancestor = dynamic_cast<TdxBarGroup*>(Filer->Ancestor())) hasData = ancestor->MemberNames() != MemberNames();
  Filer->DefineProperty(
      "Items", [this](TReader* Reader) { ReadItems(Reader); }, [this](TWriter* Writer) { WriteItems(Writer); },
      hasData);
}

void TdxBarGroup::ReadItems(TReader* Reader) {
  std::vector<String> names;
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) names.push_back(Reader->ReadString());
  Reader->ReadListEnd();
  // Components named here may not have been read yet, so resolving waits for Loaded. The flag
  // tells an empty list that was read from no list at all.
  if (HasState(csLoading)) {
    FItemNames = std::move(names);
    FHasItemNames = true;
    return;
  }
  // A paste: the members are replaced at once.
  FItems->Clear();
  // Names that match no bar component under the root are dropped silently.
  if (TComponent* root = LookupRoot())
    for (const String& name : names)
      if (auto* member = dynamic_cast<TdxBarComponent*>(root->FindComponent(name))) Add(member);
}

void TdxBarGroup::WriteItems(TWriter* Writer) {
  Writer->WriteListBegin();
  for (const String& name : MemberNames()) Writer->WriteString(name);
  Writer->WriteListEnd();
}

void TdxBarGroup::Loaded() {
  TdxBarComponent::Loaded();
  if (!FHasItemNames) return;
  // The pending state is cleared before members are added, so MemberNames reports the real members
  // from here on.
  std::vector<String> names = std::move(FItemNames);
  FItemNames.clear();
  FHasItemNames = false;
  if (TComponent* root = LookupRoot())
    for (const String& name : names)
      if (auto* member = dynamic_cast<TdxBarComponent*>(root->FindComponent(name))) Add(member);
}
