/*
 * Links collection items to their owner's interface and keeps a collection sorted. Changes arrive
 * through Update in HandleItemUpdate, which sorts if needed, runs the base update and raises
 * OnChange. Bits in FInternalState stop these steps from re-entering one another, since sorting
 * itself causes updates.
 */
#include "ui/foundation/core/Interfaced.h"

#include "ui/foundation/core/Lists.h"

TcxInterfacedCollectionItem::TcxInterfacedCollectionItem(TCollection* Collection) : TCollectionItem(Collection) {
  // An interfaced collection that implements further interfaces holds an IInterface under each;
  // its own is the one its base gives it.
  if (auto* interfaced = dynamic_cast<TcxOwnedInterfacedCollection*>(Collection))
    FOwnerInterface = interfaced;
  else if (Collection)
    FOwnerInterface = dynamic_cast<IInterface*>(Collection);
}

TcxOwnedInterfacedCollection::~TcxOwnedInterfacedCollection() {
  // Raised first, so that freeing the items below reports nothing to the owner.
  FInternalState |= isDestroying;
  Clear();
}

int TcxOwnedInterfacedCollection::CompareItemOrder(TCollectionItem* Item1, TCollectionItem* Item2) {
  const int d = Item1->Index() - Item2->Index();
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

int TcxOwnedInterfacedCollection::CompareForSort(TCollectionItem* Item1, TCollectionItem* Item2) {
  return OnCompare ? OnCompare(this, Item1, Item2) : CompareItemOrder(Item1, Item2);
}

void TcxOwnedInterfacedCollection::SortItems() {
  if (UpdateCount() > 0 || (FInternalState & isSorting)) return;
  FInternalState |= isSorting;
  TcxStringList* list = new TcxStringList;
  try {
    // Sorting works on a separate list, so item indexes stay stable while CompareItemOrder reads
    // them. The strings play no part in the comparison.
    for (int i = 0; i < Count(); ++i) list->AddObject(IntToStr(i), Items(i));
    list->OnCompare = [this](TcxStringList* L, int Index1, int Index2) {
      return CompareForSort(static_cast<TCollectionItem*>(L->Objects(Index1)),
                            static_cast<TCollectionItem*>(L->Objects(Index2)));
    };
    list->Sort();
    BeginUpdate();
    try {
      // Ascending order leaves the positions below i settled: to turn A, B, C into B, C, A, moving
      // B to 0 gives B, A, C and moving C to 1 finishes it.
      for (int i = 0; i < list->Count(); ++i) static_cast<TCollectionItem*>(list->Objects(i))->SetIndex(i);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  } catch (...) {
    delete list;
    FInternalState &= ~isSorting;
    throw;
  }
  delete list;
  FInternalState &= ~isSorting;
}

void TcxOwnedInterfacedCollection::HandleItemUpdate(TCollectionItem* Item) {
  // A nested update is dropped, not queued.
  if (FInternalState & isInUpdate) return;
  FInternalState |= isInUpdate;
  try {
    // A null Item means the whole collection changed; a change to a single item does not re-sort.
    if (FSorted && !Item) SortItems();
    TOwnedCollection::Update(Item);
    if (!(FInternalState & isDestroying) && OnChange) OnChange(this, Item);
  } catch (...) {
    // Left set, this bit would make every later update return at once.
    FInternalState &= ~isInUpdate;
    throw;
  }
  FInternalState &= ~isInUpdate;
}
