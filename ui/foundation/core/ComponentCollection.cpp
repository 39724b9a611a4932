/*
 * Implements two containers that report changes unless a counted lock is held. An item changes
 * collection through ChangeCollection, which calls DismissItem on the old one and AdmitItem on the
 * new; both inform the ItemMembershipChanged hook even under a lock, and then OnChange if
 * unlocked. Setting an item's parent takes the same path, and so does AppendNewItem.
 * TcxComponentList is driven by the platform list's Notify instead and passes accepted entries to
 * OnNotify and OnChange.
 */
#include "ui/foundation/core/ComponentCollection.h"

// ---- TcxComponentCollectionItem -----------------------------------------------------------------

TcxComponentCollectionItem::~TcxComponentCollectionItem() { ChangeCollection(nullptr); }

int TcxComponentCollectionItem::IndexInCollection() const {
  return FCollection ? FCollection->IndexOf(const_cast<TcxComponentCollectionItem*>(this)) : -1;
}

// An item that New refuses because of its class has already left its old collection and ends up in
// none.
void TcxComponentCollectionItem::ChangeCollection(TcxComponentCollection* New) {
  if (New == FCollection) return;
  if (FCollection) FCollection->DismissItem(this);
  if (New) New->AdmitItem(this);
}

void TcxComponentCollectionItem::MoveToIndex(int NewIndex) {
  if (!FCollection || NewIndex == IndexInCollection()) return;
  FCollection->MoveItem(this, NewIndex);
  ReportChange(true);
}

void TcxComponentCollectionItem::ReportChange(bool AllItems) {
  if (HasState(csDestroying) || !FCollection) return;
  FCollection->ReportItemChange(AllItems ? nullptr : this, cckChanged);
}

TComponent* TcxComponentCollectionItem::GetParentComponent() {
  return FCollection ? FCollection->ParentComponent() : TComponent::GetParentComponent();
}

// A null answer from CollectionOfParent takes the item out of its present collection.
void TcxComponentCollectionItem::AttachToParent(TComponent* ParentComponent) {
  ChangeCollection(CollectionOfParent(ParentComponent));
}

// ---- TcxComponentCollection ---------------------------------------------------------------------

TcxComponentCollection::TcxComponentCollection(TComponent* ParentComponent, TClass ItemClass)
    : FParentComponent(ParentComponent), FItemClass(ItemClass) {}

// Freeing an item runs its destructor, which calls DismissItem and shrinks the list; that is what
// ends the loop.
TcxComponentCollection::~TcxComponentCollection() {
  FUpdateCount = 1;
  while (ItemCount() > 0) TObject::Free(ItemAt(ItemCount() - 1));
}

TcxComponentCollectionItem* TcxComponentCollection::AppendNewItem() {
  TComponent* owner = FParentComponent ? FParentComponent->Owner() : nullptr;
  auto* item = static_cast<TcxComponentCollectionItem*>(TComponent::Create(FItemClass, owner));
  // This is the step that joins the item, so CollectionOfParent must answer this collection for
  // FParentComponent. The name follows, so a cckAdded handler sees the item before NameNewItem has
  // run.
  item->SetParentComponent(FParentComponent);
  NameNewItem(item);
  return item;
}

void TcxComponentCollection::RemoveAllItems() {
  if (ItemCount() == 0) return;
  LockChanges();
  try {
    while (ItemCount() > 0) TObject::Free(ItemAt(ItemCount() - 1));
  } catch (...) {
    // Some items may already be gone when a destructor throws, so the change is reported here too.
    UnlockChanges(true);
    throw;
  }
  UnlockChanges(true);
}

void TcxComponentCollection::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxComponentCollection*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  LockChanges();
  try {
    // The nested lock takes the count from 1 to 2 and back to 1, so RemoveAllItems reports nothing
    // and the unlock below reports once.
    RemoveAllItems();
    for (int i = 0; i < source->ItemCount(); ++i) AppendNewItem()->Assign(source->ItemAt(i));
  } catch (...) {
    UnlockChanges(true);
    throw;
  }
  UnlockChanges(true);
}

// Calls must pair with LockChanges: an extra one leaves the count at -1, and ReportItemChange
// tests for exactly 0.
void TcxComponentCollection::UnlockChanges(bool ForceUpdate) {
  --FUpdateCount;
  if (ForceUpdate) ReportItemChange(nullptr, cckChanged);
}

void TcxComponentCollection::RaiseChange(TcxComponentCollectionItem* Item, TcxCollectionChangeKind Action) {
  if (OnChange) OnChange(this, Item, Action);
}

void TcxComponentCollection::ReportItemChange(TcxComponentCollectionItem* Item, TcxCollectionChangeKind Action) {
  if (FUpdateCount == 0) RaiseChange(Item, Action);
}

void TcxComponentCollection::AdmitItem(TcxComponentCollectionItem* Item) {
  if (!Item->InheritsFrom(FItemClass)) return;
  FItems.Add(Item);
  Item->FCollection = this;
  // IDs are not reused within a collection: after 0, 1 and 2, removing item 1 still gives the next
  // item 3. Collection and ID are set before the hook and the event, so both see a complete item.
  Item->FID = FNextID++;
  ItemMembershipChanged(Item, cckAdded);
  ReportItemChange(Item, cckAdded);
}

void TcxComponentCollection::DismissItem(TcxComponentCollectionItem* Item) {
  // At cckExtracting the item is still listed and still knows its collection; at cckExtracted
  // neither holds. Only the second is reported through OnChange.
  ItemMembershipChanged(Item, cckExtracting);
  FItems.Remove(Item);
  Item->FCollection = nullptr;
  ItemMembershipChanged(Item, cckExtracted);
  ReportItemChange(Item, cckExtracted);
}

void TcxComponentCollection::MoveItem(TcxComponentCollectionItem* Item, int NewIndex) {
  FItems.Move(FItems.IndexOf(Item), NewIndex);
}

// ---- TcxComponentList ---------------------------------------------------------------------------

TcxComponentList::~TcxComponentList() {
  // Emptied here, while this class's notification still runs, so the entries are told apart from
  // the change that the lock now holds back.
  FUpdateCount = 1;
  TList::Clear();
}

void TcxComponentList::UnlockNotify() {
  --FUpdateCount;
  RaiseChange(nullptr, cckChanged);
}

void TcxComponentList::Clear() {
  if (Count() > 0) {
    // The lock silences OnChange for the single deletions, while OnNotify still fires for each. An
    // empty list raises neither event.
    LockNotify();
    try {
      while (Count() > 0) Delete(0);
    } catch (...) {
      UnlockNotify();
      throw;
    }
    UnlockNotify();
  }
  TList::Clear();
}

void TcxComponentList::Notify(void* Ptr, TListNotification Action) {
  // The pointer goes back to TComponent before it is widened to TObject, because a void pointer
  // carries no type to adjust from.
  auto* obj = static_cast<TObject*>(static_cast<TComponent*>(Ptr));
  // Extracting a refused entry calls Notify again with lnExtracted; neither branch applies then,
  // so a refused entry raises no event.
  if (obj->InheritsFrom(ItemClassAllowed()))
    NotifyItem(static_cast<TComponent*>(Ptr), Action);
  else if (Action == lnAdded)
    Extract(static_cast<TComponent*>(Ptr));
}

namespace {
TcxCollectionChangeKind ListNotificationToChangeKind(TListNotification Action) {
  switch (Action) {
    case lnAdded:
      return cckAdded;
    case lnExtracted:
      return cckExtracted;
    default:
      return cckDeleted;
  }
}
}  // namespace

void TcxComponentList::NotifyItem(TComponent* Component, TListNotification Action) {
  // The base runs first, so its free-notification bookkeeping is done before a handler can change
  // the list.
  TComponentList::Notify(Component, Action);
  if (OnNotify) OnNotify(this, Component, Action);
  RaiseChange(Component, ListNotificationToChangeKind(Action));
}

void TcxComponentList::RaiseChange(TComponent* Component, TcxCollectionChangeKind Action) {
  if (FUpdateCount == 0 && OnChange) OnChange(this, Component, Action);
}
