/*
 * Keeps two kinds of class registry. One maps classes to classes through pairs ordered by
 * inheritance; LocateItemClass serves both InsertPair, which keeps that order, and the lookup,
 * which relies on it. The other lists distinct classes under descriptions, in a string list that
 * calls back into its registry to compare entries.
 */
#include "ui/foundation/core/RegisteredClasses.h"

#include "platform/classes/TypInfo.h"

// ---- TcxRegisteredClassList ---------------------------------------------------------------------

TcxRegisteredClassList::~TcxRegisteredClassList() { ClearPairs(); }

void TcxRegisteredClassList::ClearPairs() { FItems.Clear(); }

bool TcxRegisteredClassList::LocateItemClass(TClass AClass, int& Index) {
  Index = -1;
  // From the end, descendants come before their ancestors, so the first match is the nearest one:
  // with pairs for TControl and TWinControl, TButton stops at TWinControl.
  for (int i = EntryCount() - 1; i >= 0; --i) {
    TClass itemClass = ItemAt(i)->ItemClass;
    if (AClass->InheritsFrom(itemClass)) {
      Index = i;
      return true;
    }
    // Overwritten at each descendant met, so a scan without a match leaves the lowest such index,
    // the place in front of them all.
    if (itemClass->InheritsFrom(AClass)) Index = i;
  }
  return false;
}

TClass TcxRegisteredClassList::LookupRegisteredClass(TClass ItemClass) {
  int index;
  return LocateItemClass(ItemClass, index) ? ItemAt(index)->RegisteredClass : nullptr;
}

void TcxRegisteredClassList::InsertPair(TClass ItemClass, TClass RegisteredClass) {
  auto* pair = new TcxRegisteredClassListItemData;
  pair->ItemClass = ItemClass;
  pair->RegisteredClass = RegisteredClass;
  int index;
  // The pair found is for the class itself or an ancestor, so the new one goes right behind it; a
  // second pair for the same class therefore wins the lookup over the first.
  if (LocateItemClass(ItemClass, index))
    FItems.Insert(index + 1, pair);
  else if (index >= 0)
    FItems.Insert(index, pair);
  else
    FItems.Add(pair);
}

void TcxRegisteredClassList::DropPairs(TClass ItemClass, TClass RegisteredClass) {
  // Backwards, because a deletion moves the later entries down by one.
  for (int i = EntryCount() - 1; i >= 0; --i) {
    TcxRegisteredClassListItemData* pair = ItemAt(i);
    if (pair->ItemClass == ItemClass && pair->RegisteredClass == RegisteredClass) FItems.FreeAndDelete(i);
  }
}

// ---- TcxRegisteredClassesStringList -------------------------------------------------------------

// A class reference is no object; it travels through the list's object slot and is only turned
// back into a class reference here.
TClass TcxRegisteredClassesStringList::ClassAt(int Index) { return reinterpret_cast<TClass>(Objects(Index)); }

void TcxRegisteredClassesStringList::AddClass(const String& Description, TClass AClass) {
  AddObject(Description, reinterpret_cast<TObject*>(const_cast<TMetaClass*>(AClass)));
}

void TcxRegisteredClassesStringList::SortByOwner() {
  CustomSort([this](TStringList*, int Index1, int Index2) { return FOwner->CompareDescriptions(Index1, Index2); });
}

String CaptionOfDescription(const String& Description) {
  // "Open|Opens a file" gives "Open"; a description that begins with the bar gives an empty
  // caption.
  const auto bar = Description.find('|');
  return bar == String::npos ? Description : Description.substr(0, bar);
}

// ---- TcxRegisteredClasses -----------------------------------------------------------------------

TcxRegisteredClasses::TcxRegisteredClasses(bool RegisterClasses)
    : FItems(new TcxRegisteredClassesStringList(this)), FRegisterClasses(RegisterClasses) {}

TcxRegisteredClasses::~TcxRegisteredClasses() { FreeAndNil(FItems); }

void TcxRegisteredClasses::AddClass(TClass AClass, const String& Description) {
  if (IndexOfClass(AClass) >= 0) return;
  FItems->AddClass(Description, AClass);
  // The whole list is sorted anew, so an index taken before the call may point at another class
  // afterwards.
  if (FSorted) SortByDescription();
  if (FRegisterClasses) RegisterClass(AClass);
}

void TcxRegisteredClasses::RemoveClass(TClass AClass) {
  const int index = IndexOfClass(AClass);
  if (index >= 0) FItems->Delete(index);
}

TClass TcxRegisteredClasses::LookupByClassName(const String& Name) {
  for (int i = 0; i < ItemCount(); ++i)
    if (ClassAt(i)->ClassName() == Name) return ClassAt(i);
  return nullptr;
}

int TcxRegisteredClasses::IndexOfClass(TClass AClass) const {
  for (int i = 0; i < ItemCount(); ++i)
    if (ClassAt(i) == AClass) return i;
  return -1;
}

void TcxRegisteredClasses::ApplySorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  // Turning sorting off leaves the entries in their present order.
  if (FSorted) SortByDescription();
}

int TcxRegisteredClasses::CompareDescriptions(int Index1, int Index2) {
  return AnsiCompareText(CaptionAt(Index1), CaptionAt(Index2));
}

void TcxRegisteredClasses::SortByDescription() { FItems->SortByOwner(); }
