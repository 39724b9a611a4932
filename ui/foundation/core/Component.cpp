/*
 * Maintains design-time links from a component to those it refers to, and relays free
 * notifications. Loaded leads to RefreshFakeLinks, which fills the slots through SetFakeLink; that
 * method pairs a link with a free notification, and Notification clears the slot when the target
 * goes away. TcxFreeNotificator offers the same watching through an event.
 */
#include "ui/foundation/core/Component.h"

#include "platform/classes/Controls.h"
#include "platform/classes/TypInfo.h"
#include "ui/foundation/core/ObjectLinks.h"

TcxComponent::~TcxComponent() { InvalidateObjectLinks(this); }

// Stored(false) keeps the links out of the saved form, since they are worked out again after
// loading.
void TcxComponent::DeclareProperties(TPropTable& t) {
  t.Add("FakeComponentLink1", &TcxComponent::FakeComponentLink1, &TcxComponent::SetFakeComponentLink1).Stored(false);
  t.Add("FakeComponentLink2", &TcxComponent::FakeComponentLink2, &TcxComponent::SetFakeComponentLink2).Stored(false);
  t.Add("FakeComponentLink3", &TcxComponent::FakeComponentLink3, &TcxComponent::SetFakeComponentLink3).Stored(false);
}

void TcxComponent::BeforeDestruction() {
  if (!HasState(csDestroying)) Destroying();
  TComponent::BeforeDestruction();
}

void TcxComponent::Loaded() {
  TComponent::Loaded();
  RefreshFakeLinks();
}

void TcxComponent::RefreshFakeLinks() {
  if (!HasState(csDesigning) || HasState(csDestroying) || !Owner()) return;
  TList list;
  CollectLinkedComponents(&list);
  // Two collected components fill slots 0 and 1 and clear slot 2; a fourth would be ignored.
  for (int i = 0; i < FakeComponentLinkCount; ++i)
    SetFakeLink(i, i < list.Count() ? static_cast<TComponent*>(list.Items(i)) : nullptr);
}

// The links are watched so that a linked component that goes away leaves no dangling entry.
void TcxComponent::SetFakeLink(int Index, TComponent* Value) {
  TComponent*& link = FFakeLinks[Index];
  if (link == Value) return;
  TComponent* old = link;
  link = Value;
  if (old && old != this) {
    // One component may occupy several slots, so its notification is dropped only with the last of
    // them. The new value is already stored, so the scan sees the final state.
    bool stillLinked = false;
    for (TComponent* c : FFakeLinks) stillLinked = stillLinked || c == old;
    if (!stillLinked) RemoveFreeNotification(old);
  }
  if (Value && Value != this) FreeNotification(Value);
}

void TcxComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove)
    for (TComponent*& link : FFakeLinks)
      if (link == AComponent) link = nullptr;
}

void TcxFreeNotificator::WatchComponent(TComponent* Component) {
  if (Component) Component->FreeNotification(this);
}

void TcxFreeNotificator::UnwatchComponent(TComponent* Component) {
  if (Component) Component->RemoveFreeNotification(this);
}

void TcxFreeNotificator::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Nothing here checks that AComponent was passed to WatchComponent, so a handler must compare it
  // itself.
  if (Operation == opRemove && OnFreeNotification) OnFreeNotification(AComponent);
}

void ComponentUnitStartup() {
  // The initialiser of a local static runs on the first call only, which makes later calls do
  // nothing.
  static const bool grouped = [] {
    StartClassGroup(TControl::StaticClass());
    GroupDescendentsWith(TcxComponent::StaticClass(), TControl::StaticClass());
    return true;
  }();
  (void)grouped;
}
