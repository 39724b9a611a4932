/*
 * Keeps the table of painter classes by name and tells listeners when it changes. Both changes
 * look the name up with IndexOfName first and notify once the table is in its new state, so a
 * listener that queries it sees the result. Lookups by class scan in name order, so the first
 * match wins when one class has several names.
 */
#include "ui/foundation/painters/ExtendedStylePainters.h"

#include <algorithm>

#include "platform/classes/SysUtils.h"

TcxExtendedStylePainters::~TcxExtendedStylePainters() {
  std::vector<TcxExtendedStylePainterInfo*> items;
  // The list is emptied before the entries are freed, so a data destructor that asks the registry
  // finds no half-freed entries.
  items.swap(FItems);
  for (TcxExtendedStylePainterInfo* item : items) TObject::Free(item);
}

int TcxExtendedStylePainters::IndexOfName(const String& Name) const {
  if (Name.empty()) return -1;
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (SameText(FItems[i]->Name(), Name)) return static_cast<int>(i);
  return -1;
}

bool TcxExtendedStylePainters::RegisterPainter(const String& Name, TcxCustomLookAndFeelPainterClass PainterClass,
                                               TObject* Info) {
  if (Name.empty() || !PainterClass || IndexOfName(Name) >= 0) return false;
  FItems.push_back(new TcxExtendedStylePainterInfo(Info, Name, PainterClass));
  // The order is case-sensitive although uniqueness is not; the stable sort keeps registration
  // order for names the locale ranks equal.
  std::stable_sort(FItems.begin(), FItems.end(), [](const auto* a, const auto* b) {
    return AnsiCompareStr(a->Name(), b->Name()) < 0;
  });
  NotifyListeners(PainterClass);
  return true;
}

bool TcxExtendedStylePainters::UnregisterPainter(const String& Name) {
  const int index = IndexOfName(Name);
  if (index < 0) return false;
  TcxExtendedStylePainterInfo* item = FItems[static_cast<std::size_t>(index)];
  FItems.erase(FItems.begin() + index);
  // The entry has left the list but is still allocated, as its painter class is read here.
  NotifyListeners(item->Painter());
  TObject::Free(item);
  return true;
}

bool TcxExtendedStylePainters::FindPainter(const String& Name, TcxCustomLookAndFeelPainterClass& PainterClass) const {
  const int index = IndexOfName(Name);
  if (index < 0) return false;
  PainterClass = Painters(index);
  return true;
}

bool TcxExtendedStylePainters::NameOfPainter(TcxCustomLookAndFeelPainterClass PainterClass, String& Name) const {
  Name.clear();
  for (const TcxExtendedStylePainterInfo* item : FItems)
    if (item->Painter() == PainterClass) {
      Name = item->Name();
      return true;
    }
  return false;
}

bool TcxExtendedStylePainters::InfoOfPainter(TcxCustomLookAndFeelPainterClass PainterClass, TObject*& Info) const {
  Info = nullptr;
  for (const TcxExtendedStylePainterInfo* item : FItems)
    if (item->Painter() == PainterClass) {
      // Data() may run the entry's pending loader, so the first request can be slow or throw.
      Info = item->Data();
      return true;
    }
  return false;
}

void TcxExtendedStylePainters::AddListener(IcxPainterRegistryListener* Listener) {
  if (Listener && std::find(FListeners.begin(), FListeners.end(), Listener) == FListeners.end())
    FListeners.push_back(Listener);
}

void TcxExtendedStylePainters::RemoveListener(IcxPainterRegistryListener* Listener) {
  auto it = std::find(FListeners.begin(), FListeners.end(), Listener);
  if (it != FListeners.end()) FListeners.erase(it);
}

void TcxExtendedStylePainters::NotifyListeners(TcxCustomLookAndFeelPainterClass PainterClass) {
  // A listener may leave from its own notification, and followers it drags along may leave with
  // it, so the index is brought back inside the list before each call.
  for (std::size_t i = FListeners.size(); i > 0; --i) {
    if (FListeners.empty()) break;
    // With three listeners, if the last leaves and takes another along, i drops to 2 while one
    // remains; it becomes 1 and the remaining listener is called. The empty check above keeps i -
    // 1 from wrapping round.
    i = std::min(i, FListeners.size());
    FListeners[i - 1]->PainterRegistryChanged(PainterClass);
  }
}
