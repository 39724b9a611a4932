/*
 * Implements the ownership tree of components: an owner keeps its children in creation order,
 * finds them by index or name and frees them from the back of the list. InsertComponent and
 * RemoveComponent run the name checks, keep both sides of the owner link in step and send a
 * Notification down the tree. A second, mutual list links components that need not own each other,
 * so that the death of one can be announced to the other. The rest serves form loading: state
 * flags, the design position, a table of named handlers and field binders, and a process-wide list
 * of functions that look up global names.
 */
#include "platform/classes/Component.h"

#include <algorithm>

#include "platform/classes/Filer.h"

// The ranges are compared by hand, so the answer does not depend on the C locale as isalpha would.
// The empty string has to leave first, because Ident[0] is read next.
bool IsValidIdent(const String& Ident) {
  if (Ident.empty()) return false;
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!alpha(Ident[0])) return false;
  return std::all_of(Ident.begin(), Ident.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

void TComponent::DeclareProperties(TPropTable& t) {
  // The name heads the object in a form description instead of appearing as a property.
  t.Add("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
  t.Add("Tag", &TComponent::Tag, &TComponent::SetTag).SetDefault(0);
}

// One flag per thread, so a reader at work on one thread does not mark components constructed on
// another.
thread_local bool TComponent::FConstructingForReader = false;

TComponent::TComponent(TComponent* AOwner) {
  // The first TComponent constructor to run after the flag is set uses it up. Clearing it here
  // keeps children that a derived constructor creates from starting out as loading too.
  if (FConstructingForReader) {
    FComponentState.Include(csLoading);
    FConstructingForReader = false;
  }
  if (AOwner) AOwner->InsertComponent(this);
}

// The order matters: the whole subtree is marked first, linked components are told while the owned
// ones still exist, then the children go, and the owner is told last. The derived parts are gone
// by now, so virtual calls on this object reach the TComponent versions.
TComponent::~TComponent() {
  Destroying();
  RemoveFreeNotifications();
  DestroyComponents();
  // FOwner is already null when DestroyComponents detached this object, so the owner does not
  // remove it a second time.
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Create(TClass cls, TComponent* AOwner) {
  // The static_cast below relies on this test; a class outside the TComponent family is refused
  // before anything is constructed.
  if (!cls->InheritsFrom(StaticClass())) throw EInvalidCast(SInvalidCast);
  return static_cast<TComponent*>(cls->Create(AOwner));
}

// DestroyComponents calls this before delete, so the subtree is marked while the object is still
// whole. The destructor's own call to Destroying then returns at once.
void TComponent::BeforeDestruction() {
  TPersistent::BeforeDestruction();
  Destroying();
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::DestroyComponents() {
  // Last created goes first, so that a component never outlives the ones created before it.
  while (!FComponents.empty()) {
    // Both branches take the child out of FComponents before it is deleted, which is what makes
    // the loop end. A child with free-notification links takes the longer way, because
    // RemoveComponent also broadcasts opRemove; for the others a plain detach is enough.
    TComponent* instance = FComponents.back();
    if (instance->FComponentState.Contains(csFreeNotification))
      RemoveComponent(instance);
    else
      Remove(instance);
    instance->BeforeDestruction();
    delete instance;
  }
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) throw EListError(Format(SListIndexError, index));
  return FComponents[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The value is the final position, because the component is taken out before it is put back. In A,
// B, C, D, moving A to 2 leaves B, C, D and then gives B, C, A, D. Values out of range are clamped
// to the ends.
void TComponent::SetComponentIndex(int value) {
  if (!FOwner) return;
  int i = ComponentIndex();
  if (i < 0) return;
  auto& list = FOwner->FComponents;
  int count = static_cast<int>(list.size());
  value = std::clamp(value, 0, count - 1);
  if (value == i) return;
  list.erase(list.begin() + i);
  list.insert(list.begin() + value, this);
}

TComponent* TComponent::FindComponent(const String& AName) const {
  // Unnamed components may be in the list, but an empty name finds none of them. ValidateRename
  // relies on this to let several components go without a name.
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

// The validation hooks may throw, so they run before the list and FOwner are touched.
void TComponent::InsertComponent(TComponent* AComponent) {
  AComponent->ValidateContainer(this);
  ValidateRename(AComponent, String(), AComponent->FName);
  Insert(AComponent);
  AComponent->SetReference(true);
  // A child put into an owner under design is under design itself, and so is everything it owns.
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

// Detaching comes last: the broadcast walks FComponents and so still reaches the leaving child,
// and SetReference runs while Owner() is still set. The object is not freed here.
void TComponent::RemoveComponent(TComponent* AComponent) {
  ValidateRename(AComponent, AComponent->FName, String());
  Notification(AComponent, opRemove);
  AComponent->SetReference(false);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  std::erase(FComponents, AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::ValidateContainer(TComponent* AComponent) { AComponent->ValidateInsert(this); }

// SameText ignores case, so renaming Edit1 to EDIT1 passes, although FindComponent would find the
// component itself. An empty new name finds nothing and passes as well.
void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
  if (AComponent && !SameText(CurName, NewName) && AComponent->FOwner == this && FindComponent(NewName))
    throw EComponentError(Format(SDuplicateName, NewName));
}

void TComponent::SetName(const String& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName)) throw EComponentError(Format(SInvalidName, NewName));
  // Without an owner there are no siblings to clash with; the null component makes the base check
  // pass, while an override still hears of the rename.
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  // ChangeName must stay between the two calls: the first works with the old name and the second
  // with the new one. TControl::SetReference uses the pair to let a caption follow the name.
  SetReference(false);
  ChangeName(NewName);
  SetReference(true);
}

void TComponent::ChangeName(const String& NewName) { FName = NewName; }

String TComponent::GetNamePath() { return FName; }

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // A component told of a removal may free others; re-check the bound each step.
  int i = ComponentCount() - 1;
  while (i >= 0) {
    FComponents[static_cast<std::size_t>(i)]->Notification(AComponent, Operation);
    --i;
    // If i is 4 and only 3 components are left, i becomes 2, the last valid index.
    if (i >= ComponentCount()) i = ComponentCount() - 1;
  }
}

// Each side lists the other at most once, so a single RemoveFreeNotification undoes repeated
// calls.
void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
      AComponent->FFreeNotifies.end())
    AComponent->FFreeNotifies.push_back(this);
  FComponentState.Include(csFreeNotification);
  AComponent->FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveNotification(TComponent* AComponent) { std::erase(FFreeNotifies, AComponent); }

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

// The entry is popped before the call and the back is read afresh each time, so a handler may
// change the list meanwhile. The other side drops its link before it is notified.
void TComponent::RemoveFreeNotifications() {
  while (!FFreeNotifies.empty()) {
    TComponent* c = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    c->RemoveNotification(this);
    c->Notification(this, opRemove);
  }
}

void TComponent::SetSubComponent(bool IsSubComponent) {
  if (IsSubComponent)
    FComponentStyle.Include(csSubComponent);
  else
    FComponentStyle.Exclude(csSubComponent);
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  if (Value)
    FComponentState.Include(csDesigning);
  else
    FComponentState.Exclude(csDesigning);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::SetInline(bool Value) {
  if (Value)
    FComponentState.Include(csInline);
  else
    FComponentState.Exclude(csInline);
}

void TComponent::SetDesignInstance(bool Value) {
  if (Value)
    FComponentState.Include(csDesignInstance);
  else
    FComponentState.Exclude(csDesignInstance);
}

void TComponent::SetAncestor(bool Value) {
  if (Value)
    FComponentState.Include(csAncestor);
  else
    FComponentState.Exclude(csAncestor);
  for (TComponent* c : FComponents) c->SetAncestor(Value);
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }

void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }

void TComponent::GetChildren(TGetChildProc, TComponent*) {}

void TComponent::SetChildOrder(TComponent*, int) {}

void TComponent::Updating() { FComponentState.Include(csUpdating); }

void TComponent::Updated() { FComponentState.Exclude(csUpdating); }

namespace {

// The int16_t cast restores the sign: a low word of 0xFFF8 reads back as -8, not 65528.
std::int32_t LoWord(std::int32_t v) { return static_cast<std::int16_t>(v & 0xFFFF); }
std::int32_t HiWord(std::int32_t v) { return static_cast<std::int16_t>((static_cast<std::uint32_t>(v) >> 16) & 0xFFFF); }
// Masking the low half keeps the sign bits of a negative value out of the high half: MakeLong(-1,
// 2) gives 0x0002FFFF.
std::int32_t MakeLong(std::int32_t lo, std::int32_t hi) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(lo) & 0xFFFF) | (static_cast<std::uint32_t>(hi) << 16));
}

}  // namespace

// The last argument of each DefineProperty call is true when the coordinate differs from the
// ancestor's, or from 0 without one. Each read function replaces its own half and keeps the other,
// so the two may arrive in either order.
void TComponent::DefineProperties(TFiler* Filer) {
  auto* ancestor = dynamic_cast<TComponent*>(Filer->Ancestor());
  std::int32_t info = ancestor ? ancestor->FDesignInfo : 0;
  Filer->DefineProperty(
      "Left", [this](TReader* r) { FDesignInfo = MakeLong(r->ReadInteger(), HiWord(FDesignInfo)); },
      [this](TWriter* w) { w->WriteInteger(LoWord(FDesignInfo)); }, LoWord(FDesignInfo) != LoWord(info));
  Filer->DefineProperty(
      "Top", [this](TReader* r) { FDesignInfo = MakeLong(LoWord(FDesignInfo), r->ReadInteger()); },
      [this](TWriter* w) { w->WriteInteger(HiWord(FDesignInfo)); }, HiWord(FDesignInfo) != HiWord(info));
}

void TComponent::AddHandler(const String& name, std::any handler) {
  if (!FHandlers) FHandlers = std::make_unique<THandlerTable>();
  // A second handler under one name would silently take the first one's events.
  for (const auto& [n, h] : FHandlers->Handlers)
    if (SameText(n, name)) throw EComponentError("A handler named " + name + " is already registered");
  FHandlers->Handlers.emplace_back(name, std::move(handler));
}

// The pointer leads into the handler vector, so a later AddHandler may move the storage and leave
// it invalid.
const std::any* TComponent::MethodAddress(const String& HandlerName) const {
  if (FHandlers)
    for (const auto& [n, h] : FHandlers->Handlers)
      if (SameText(n, HandlerName)) return &h;
  return nullptr;
}

std::vector<String> TComponent::HandlerNames() const {
  std::vector<String> names;
  if (FHandlers)
    for (const auto& [n, h] : FHandlers->Handlers) names.push_back(n);
  return names;
}

void TComponent::AddFieldBinder(void (*Bind)(TComponent& Loaded),
                                void (*Visit)(const TComponent& Loaded, const TFieldVisitor&)) {
  if (!FHandlers) FHandlers = std::make_unique<THandlerTable>();
  // Bind and Visit are later called without a null test, so both must be given.
  FHandlers->Binders.push_back({Bind, Visit});
}

void TComponent::BindFields() {
  if (FHandlers)
    for (const auto& binder : FHandlers->Binders) binder.Bind(*this);
}

void TComponent::VisitFields(const TFieldVisitor& Visit) const {
  if (FHandlers)
    for (const auto& binder : FHandlers->Binders) binder.Visit(*this, Visit);
}

namespace {
// A static inside a function is built on first use, so other units can register during their own
// static initialisation whatever the order.
std::vector<TFindGlobalComponent>& FindGlobalComponentProcs() {
  static std::vector<TFindGlobalComponent> procs;
  return procs;
}
}  // namespace

void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc) {
  auto& procs = FindGlobalComponentProcs();
  // Null and repeated registrations are ignored, so one Unregister call undoes several Register
  // calls.
  if (Proc && std::find(procs.begin(), procs.end(), Proc) == procs.end()) procs.push_back(Proc);
}

void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc) {
  auto& procs = FindGlobalComponentProcs();
  procs.erase(std::remove(procs.begin(), procs.end(), Proc), procs.end());
}

TComponent* FindGlobalComponent(const String& Name) {
  // This walks the live list, so a lookup function must not register or unregister another while
  // it runs.
  for (TFindGlobalComponent proc : FindGlobalComponentProcs())
    if (TComponent* c = proc(Name)) return c;
  return nullptr;
}
