/*
 * These tests check the core classes and helper routines one area at a time: object links, width
 * sharing, routines, class registries, lists, components and interfaced collections. Most tests
 * build their objects locally, drive them through public calls and compare results with values
 * written out by hand. Small classes declared beside the tests open up protected hooks or record
 * what happened to an object. Some of the state checked lies outside the local objects, such as
 * the link user count, the hook call counter and the streaming class registry. Tests that touch it
 * reset it or leave it as they found it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/system/Sync.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

#include "ui/foundation/core/AutoWidthObject.h"
#include "ui/foundation/core/Component.h"
#include "ui/foundation/core/Interfaced.h"
#include "ui/foundation/core/Lists.h"
#include "ui/foundation/core/ObjectLinks.h"
#include "ui/foundation/core/RegisteredClasses.h"
#include "ui/foundation/core/Routines.h"

namespace {

// ---- object links -------------------------------------------------------------------------------

TEST(ObjectLinks, ControllerLivesFromFirstToLastLink) {
  // The user count is not tied to a local object, so the test can only run if earlier code has
  // released each link it created. A null target is refused without taking a use, and freeing a
  // null link does not lower the count.
  ASSERT_EQ(ObjectLinkUsers(), 0);
  EXPECT_EQ(CreateObjectLink(nullptr), nullptr);
  EXPECT_EQ(ObjectLinkController(), nullptr);
  FreeObjectLink(nullptr);
  EXPECT_EQ(ObjectLinkUsers(), 0);

  auto* target = new TcxComponent(nullptr);
  TObject other;
  TcxObjectLink* a = CreateObjectLink(target);
  TcxObjectLink* b = CreateObjectLink(target);
  TcxObjectLink* c = CreateObjectLink(&other);
  ASSERT_NE(ObjectLinkController(), nullptr);
  EXPECT_EQ(ObjectLinkController()->Links.size(), 3u);

  // Two of the three links point at target. Freeing it clears both and takes them out of Links, so
  // the size falls from 3 to 1 and only the link to other remains.
  TObject::Free(target);  // a TcxComponent invalidates its links itself
  EXPECT_EQ(a->LinkedObject, nullptr);
  EXPECT_EQ(b->LinkedObject, nullptr);
  EXPECT_EQ(c->LinkedObject, &other);
  EXPECT_EQ(ObjectLinkController()->Links.size(), 1u);

  FreeObjectLink(a);
  FreeObjectLink(c);
  // Link b has lost its target but still counts as a user, so the controller must survive until b
  // is freed too.
  EXPECT_EQ(ObjectLinkUsers(), 1);
  ASSERT_NE(ObjectLinkController(), nullptr);
  FreeObjectLink(b);  // an invalidated link still releases its use
  EXPECT_EQ(ObjectLinkUsers(), 0);
  EXPECT_EQ(ObjectLinkController(), nullptr);
}

// ---- width sharing ------------------------------------------------------------------------------

struct WidthItem {
  int Width, MinWidth;
  bool Fixed;
};

// One row of the table: the width to share, the items in order and the AutoWidth expected for each
// item at the same position.
struct DistributeCase {
  const char* Name;
  int Available;
  std::vector<WidthItem> Items;
  std::vector<int> Expected;
};

TEST(TcxAutoWidthObject, DistributeWidth) {
  // Shares are rounded on the running total, not one by one, so they add up to the available
  // width. In the first row the edges fall at 66.7, 133.3 and 200, rounded to 67, 133 and 200,
  // which gives 67, 66 and 67. Rounding each share alone would give 67 three times, or 201. A
  // fixed item takes its width off first: 100 less 40 leaves 60, or 30 for each of the other two.
  const DistributeCase cases[] = {
      {"cumulative rounding", 200, {{100, 0, false}, {100, 0, false}, {100, 0, false}}, {67, 66, 67}},
      {"exact", 300, {{100, 0, false}, {50, 0, false}, {150, 0, false}}, {100, 50, 150}},
      // The first item's share (60) is not above its minimum: it gets 80 and the others share 70.
      {"clamped to minimum", 150, {{100, 80, false}, {100, 0, false}, {50, 0, false}}, {80, 47, 23}},
      {"fixed item first", 100, {{40, 0, true}, {30, 0, false}, {30, 0, false}}, {40, 30, 30}},
      // Only fixed items: the remaining width is 0 and nothing else changes.
      {"only fixed", 10, {{40, 0, true}}, {40}},
      // Nothing to share from: every share is 0, so each item falls back to its minimum.
      {"zero widths", 100, {{0, 5, false}, {0, 7, false}}, {5, 7}},
      {"shrinking", 50, {{100, 0, false}, {100, 0, false}}, {25, 25}},
  };
  for (const auto& c : cases) {
    TcxAutoWidthObject obj(4);
    obj.AvailableWidth = c.Available;
    for (const auto& w : c.Items) {
      TcxAutoWidthItem* item = obj.AppendItem();
      // An item holds -1 until the width is distributed, so a -1 among the results would mean that
      // DistributeWidth passed it over.
      EXPECT_EQ(item->AutoWidth, -1);
      item->Width = w.Width;
      item->MinWidth = w.MinWidth;
      item->Fixed = w.Fixed;
    }
    obj.DistributeWidth();
    std::vector<int> got;
    for (int i = 0; i < obj.ItemCount(); ++i) got.push_back(obj.ItemAt(i)->AutoWidth);
    EXPECT_EQ(got, c.Expected) << c.Name;
  }
}

// ---- routines -----------------------------------------------------------------------------------

TEST(Routines, RangeMidpointRoundsTowardMinusInfinity) {
  // Negative odd sums tell rounding down from truncation: -3 and 0 have the midpoint -1.5, which
  // must become -2, while plain integer division would give -1. The INT_MAX and INT_MIN rows need
  // a method that does not overflow, since the sum of the two ends does not fit in an int.
  const struct {
    int A, B, Mid;
  } cases[] = {{-1, 0, -1}, {1, 0, 0}, {3, 4, 3}, {-3, 0, -2}, {-4, 0, -2}, {INT_MAX, INT_MAX, INT_MAX},
               {INT_MIN, INT_MIN, INT_MIN}};
  for (const auto& c : cases) EXPECT_EQ(RangeMidpoint(c.A, c.B), c.Mid) << c.A << " " << c.B;
  // Zero counts as positive, so the result is 1 or -1 here and callers should not expect 0 for a
  // zero value.
  EXPECT_EQ(SignOfFloat(0.0), 1);
  EXPECT_EQ(SignOfFloat(-0.5), -1);
}

TEST(Routines, MethodsEqualComparesCodeAndObject) {
  // The two integers only lend distinct addresses; nothing is called through them. The first
  // member of the pair is the code and the second the object, and both must match.
  int a = 0, b = 0;
  const TMethod m{&a, &b};
  EXPECT_TRUE(MethodsEqual(m, TMethod{&a, &b}));
  EXPECT_FALSE(MethodsEqual(m, TMethod{&a, &a}));  // the same code on another object
  EXPECT_FALSE(MethodsEqual(m, TMethod{&b, &b}));
  EXPECT_TRUE(MethodsEqual(TMethod{}, TMethod{}));
}

// A hook procedure is a plain function with no context argument, so its count has to be kept in a
// global. The test sets it to 0 before each phase it measures.
int gHookCalls = 0;
// Passes each call on to the next hook, so that counting does not cut off other hooks in the
// chain.
win::LRESULT CountingHook(int Code, win::WPARAM W, win::LPARAM L) {
  ++gHookCalls;
  return win::CallNextHookEx(nullptr, Code, W, L);
}

TEST(Routines, ThreadHooksWatchThisThreadUntilRemoved) {
  // Posts a message to this thread and then empties its queue. A WH_GETMESSAGE hook runs when a
  // message is fetched, so the posted one ensures that an installed hook is called at least once.
  auto pump = [] {
    win::PostThreadMessage(win::GetCurrentThreadId(), win::WM_USER + 7, 0, 0);
    win::MSG msg{};
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {}
  };
  win::HHOOK hook = nullptr;
  gHookCalls = 0;
  InstallThreadHook(hook, win::WH_GETMESSAGE, &CountingHook);
  ASSERT_NE(hook, nullptr);
  pump();
  // Only a lower bound is checked, because the queue may hold messages other than the posted one.
  EXPECT_GT(gHookCalls, 0);
  RemoveThreadHook(hook);
  EXPECT_EQ(hook, nullptr);
  // Clears the calls counted while the hook was installed; the second pump must then leave the
  // count at 0.
  gHookCalls = 0;
  pump();
  EXPECT_EQ(gHookCalls, 0);
  RemoveThreadHook(hook);  // nothing set: nothing to do
  EXPECT_EQ(hook, nullptr);
}

// Positions are one-based byte positions. The characters start at 1, 2 and 5 and the string has 6
// bytes, so position 7 is past the end and gives 0.
TEST(Routines, CharByteLengthAt) {
  const String s = "a\xE4\xB8\x8A\xC3\xA9";  // a, a three-byte and a two-byte character
  EXPECT_EQ(CharByteLengthAt(s, 1), 1);
  EXPECT_EQ(CharByteLengthAt(s, 2), 3);
  EXPECT_EQ(CharByteLengthAt(s, 5), 2);
  EXPECT_EQ(CharByteLengthAt(s, 7), 0);
  EXPECT_EQ(CharByteLengthAt("\xE4\xB8", 1), 2);  // cut short: never past the end
}

class TdxBar : public TComponent {
  VW_CLASS(TdxBar, TComponent)
 public:
  using TComponent::TComponent;
};

class TNamedThing : public TComponent {
  VW_CLASS(TNamedThing, TComponent)
 public:
  using TComponent::TComponent;
};

// The name is built from the manager's name, a cleaned base and, where needed, a number that rises
// until no component under root has that name. The routine only writes the result to name. The
// test never gives it to the item, so the table rows cannot take names from one another.
TEST(Routines, MakeUniqueItemName) {
  TComponent root(nullptr);
  auto* manager = new TComponent(&root);
  manager->SetName("BarManager1");
  TdxBar bar(nullptr);
  TNamedThing thing(nullptr);

  String name;
  MakeUniqueItemName(&root, manager, &bar, "TdxBar", "", name);
  // The last 1 is the counter added to BarManager1. With an empty base the class name less its
  // prefix is used, and for TdxBar less TdxBar nothing is left between the two.
  EXPECT_EQ(name, "BarManager11");
  (new TComponent(&root))->SetName("barmanager11");  // taken, whatever the case
  MakeUniqueItemName(&root, manager, &bar, "TdxBar", "", name);
  EXPECT_EQ(name, "BarManager12");

  // In the first row the space and the exclamation mark are dropped, which leaves 2ndbar. As this
  // starts with a digit, the shortened class name goes in front, but here that is empty. In the
  // third row the prefix does not match TNamedThing, so NamedThing is put before the 3.
  const struct {
    TComponent* Item;
    const char* Prefix;
    const char* Base;
    const char* Expected;
  } cases[] = {
      {&bar, "TdxBar", "2nd bar!", "BarManager12ndbar"},  // digit first: the class name less its prefix
      {&bar, "tdxbar", " 2", "BarManager12"},             // prefix compared without case
      {&thing, "TdxBar", "3", "BarManager1NamedThing3"},  // prefix does not fit: leading T goes
      {&thing, "", "", "BarManager1NamedThing1"},
      {&thing, "", "Tools \xE5\xB7\xA5\xE5\x85\xB7", "BarManager1Tools"},  // multi-byte characters go whole
  };
  for (const auto& c : cases) {
    MakeUniqueItemName(&root, manager, c.Item, c.Prefix, c.Base, name);
    EXPECT_EQ(name, c.Expected) << c.Base;
  }

  // Names owned deeper down count too; with a BaseName the first candidate has no number.
  auto* nested = new TComponent(manager);
  nested->SetName("Tools");
  // Without a manager there is no leading name. Tools is taken by a component two levels below
  // root, so the search has to go into owned components and moves on to Tools1.
  MakeUniqueItemName(&root, nullptr, &thing, "", "Tools", name);
  EXPECT_EQ(name, "Tools1");
}

// The owner given at construction is what the query returns. An object without an owner and a null
// argument both give null, so callers need no check of their own first.
TEST(Routines, QueryPersistentOwner) {
  TcxInterfacedPersistent owner(nullptr);
  TcxInterfacedPersistent owned(&owner);
  EXPECT_EQ(QueryPersistentOwner(&owned), &owner);
  EXPECT_EQ(QueryPersistentOwner(&owner), nullptr);
  EXPECT_EQ(QueryPersistentOwner(nullptr), nullptr);
}

// ---- registries ---------------------------------------------------------------------------------

class TA : public TObject {
  VW_CLASS(TA, TObject)
};
class TB : public TA {
  VW_CLASS(TB, TA)
};
class TC : public TB {
  VW_CLASS(TC, TB)
};
class TD : public TC {
  VW_CLASS(TD, TC)
};
class TRa : public TObject {
  VW_CLASS(TRa, TObject)
};
class TRc : public TObject {
  VW_CLASS(TRc, TObject)
};

TEST(TcxRegisteredClassList, LookupFindsNearestRegisteredAncestor) {
  TcxRegisteredClassList list;
  // TB and TD are left unregistered on purpose, so that a lookup for them has to climb to an
  // ancestor.
  list.InsertPair(ClassOf<TC>(), ClassOf<TRc>());
  // Registered after its descendant, the ancestor's pair still goes in front of it.
  list.InsertPair(ClassOf<TA>(), ClassOf<TRa>());
  ASSERT_EQ(list.EntryCount(), 2);
  EXPECT_EQ(list.ItemAt(0)->ItemClass, ClassOf<TA>());

  EXPECT_EQ(list.LookupRegisteredClass(ClassOf<TA>()), ClassOf<TRa>());
  EXPECT_EQ(list.LookupRegisteredClass(ClassOf<TB>()), ClassOf<TRa>());  // only through an ancestor
  EXPECT_EQ(list.LookupRegisteredClass(ClassOf<TC>()), ClassOf<TRc>());
  // Both TC and TA are ancestors of TD. The nearer one wins, so the result is TRc and not TRa.
  EXPECT_EQ(list.LookupRegisteredClass(ClassOf<TD>()), ClassOf<TRc>());
  // TRa is known to the list only as a registered value, not as an item class, so looking it up
  // finds nothing.
  EXPECT_EQ(list.LookupRegisteredClass(ClassOf<TRa>()), nullptr);

  // The starting value 99 shows that index is written even when the class is not found. It then
  // tells where the class would be inserted, ahead of its descendants.
  int index = 99;
  EXPECT_FALSE(list.LocateItemClass(ClassOf<TObject>(), index));
  EXPECT_EQ(index, 0);  // the first descendant's position

  list.DropPairs(ClassOf<TC>(), ClassOf<TRa>());  // no such pair
  EXPECT_EQ(list.EntryCount(), 2);
  // A pair is dropped only when both of its classes match. With the TC pair gone, TD climbs
  // further and reaches the TA pair.
  list.DropPairs(ClassOf<TC>(), ClassOf<TRc>());
  EXPECT_EQ(list.LookupRegisteredClass(ClassOf<TD>()), ClassOf<TRa>());
}

class TEditPropsA : public TPersistent {
  VW_CLASS(TEditPropsA, TPersistent)
};
class TEditPropsB : public TPersistent {
  VW_CLASS(TEditPropsB, TPersistent)
};
class TEditPropsC : public TPersistent {
  VW_CLASS(TEditPropsC, TPersistent)
};

// The caption is the text before the bar, or the whole text when there is no bar, as for Memo.
// Adding a class a second time changes nothing: the count stays at 3 and the first caption is
// kept.
TEST(TcxRegisteredClasses, DescriptionsSortingAndLookup) {
  TcxRegisteredClasses reg(false);
  reg.AddClass(ClassOf<TEditPropsA>(), "TextEdit|Represents a single line text editor");
  reg.AddClass(ClassOf<TEditPropsB>(), "comboBox|Represents a combo box");
  reg.AddClass(ClassOf<TEditPropsA>(), "Duplicate|ignored");
  reg.AddClass(ClassOf<TEditPropsC>(), "Memo");
  ASSERT_EQ(reg.ItemCount(), 3);
  EXPECT_EQ(reg.CaptionAt(0), "TextEdit");
  EXPECT_EQ(reg.CaptionAt(2), "Memo");

  // Sorting also reorders the classes, so TEditPropsA moves from index 0 to index 2 along with its
  // caption. An order that minds case would put comboBox last, since lower-case letters follow the
  // capitals.
  reg.ApplySorted(true);
  EXPECT_EQ(reg.CaptionAt(0), "comboBox");  // case-insensitive order of the captions
  EXPECT_EQ(reg.CaptionAt(1), "Memo");
  EXPECT_EQ(reg.ClassAt(2), ClassOf<TEditPropsA>());

  EXPECT_EQ(reg.LookupByClassName("TEditPropsC"), ClassOf<TEditPropsC>());
  // Unlike the sorting of captions, the lookup by class name does mind case.
  EXPECT_EQ(reg.LookupByClassName("teditpropsc"), nullptr);
  reg.RemoveClass(ClassOf<TEditPropsC>());
  EXPECT_EQ(reg.IndexOfClass(ClassOf<TEditPropsC>()), -1);
  EXPECT_EQ(GetClass("TEditPropsA"), nullptr);  // not asked to register for streaming
}

TEST(TcxRegisteredClasses, RegistersForStreamingWhenAsked) {
  TcxRegisteredClasses reg(true);
  reg.AddClass(ClassOf<TEditPropsB>(), "ComboBox");
  EXPECT_EQ(GetClass("TEditPropsB"), ClassOf<TEditPropsB>());
  // The streaming registry is not part of reg, so the test takes its entry out itself and leaves
  // nothing behind for later tests.
  UnRegisterClass(ClassOf<TEditPropsB>());
}

// ---- lists --------------------------------------------------------------------------------------

class TCounted : public TObject {
  // Counts its living instances in an int that belongs to the test. That int must outlive each
  // instance, because the destructor still writes to it.
  VW_CLASS(TCounted, TObject)
 public:
  explicit TCounted(int* Alive) : FAlive(Alive) { ++*FAlive; }
  ~TCounted() override { --*FAlive; }

 private:
  int* FAlive;
};

TEST(TcxObjectList, FreesOnRequestAndWhenOwning) {
  int alive = 0;
  {
    TcxObjectList list(false);
    auto* a = new TCounted(&alive);
    auto* b = new TCounted(&alive);
    // This object is on the stack and not in the list. FreeAndRemove must therefore answer -1 and
    // leave it alone; freeing it would be an error.
    TCounted stranger(&alive);
    list.Add(a);
    list.Add(b);
    EXPECT_EQ(list.FreeAndRemove(&stranger), -1);
    EXPECT_EQ(alive, 3);
    // The result is the index the object had before it was removed.
    EXPECT_EQ(list.FreeAndRemove(b), 1);
    list.FreeAndDelete(0);  // frees even though the list does not own
    // Only stranger is still alive here; it goes at the end of the block.
    EXPECT_EQ(alive, 1);
    EXPECT_THROW(list.ItemAt(0), EListError);
  }
  {
    TcxObjectList owning(true);
    owning.Add(new TCounted(&alive));
    owning.Add(new TCounted(&alive));
    owning.Clear();
    EXPECT_EQ(alive, 0);
    // Left in the list on purpose: the list's destructor has to free it, which the check after the
    // block confirms.
    owning.Add(new TCounted(&alive));
  }
  EXPECT_EQ(alive, 0);
}

TEST(TcxStringList, SortsByItsEvent) {
  TcxStringList list;
  for (const char* s : {"bb", "a", "ccc"}) list.Add(s);
  // The event gets indexes and not strings, and a negative result puts the first before the
  // second. Subtracting the first length from the second sorts the longest first: for bb and a it
  // gives 1 - 2 = -1, so bb comes first. The casts come before the subtraction because the sizes
  // are unsigned and would wrap.
  list.OnCompare = [](TcxStringList* L, int I1, int I2) {
    return static_cast<int>(L->Strings(I2).size()) - static_cast<int>(L->Strings(I1).size());
  };
  list.Sort();
  EXPECT_EQ(list.CommaText(), "ccc,bb,a");
  // Without an event the list falls back to the order of the text, so the same strings come out as
  // a, bb, ccc.
  list.OnCompare = nullptr;
  list.Sort();
  EXPECT_EQ(list.CommaText(), "a,bb,ccc");
}

// Handlers run in the order they were added, and an empty one is skipped without stopping the
// rest. The first writes the argument, 5, and the last writes s if it got the right sender, hence
// 5s.
TEST(TcxEventHandlerCollection, InvokesInOrder) {
  TcxEventHandlerCollection handlers;
  String order;
  int arg = 5;
  handlers.Handlers.push_back([&](TObject*, const void* a) { order += std::to_string(*static_cast<const int*>(a)); });
  handlers.Handlers.push_back(nullptr);
  handlers.Handlers.push_back([&](TObject* s, const void*) { order += s == &handlers ? "s" : "?"; });
  handlers.InvokeAll(&handlers, &arg);
  EXPECT_EQ(order, "5s");
}

// ---- components ---------------------------------------------------------------------------------

class TLinking : public TcxComponent {
  VW_CLASS(TLinking, TcxComponent)
 public:
  using TcxComponent::TcxComponent;
  std::vector<TComponent*> Refs;
  void Refresh() { RefreshFakeLinks(); }

 protected:
  void CollectLinkedComponents(TList* List) override {
    for (TComponent* c : Refs) List->Add(c);
  }
};

TEST(TcxComponent, FakeLinksShowLinkedComponentsAtDesignTime) {
  TComponent form(nullptr);
  auto* a = new TComponent(&form);
  auto* b = new TComponent(&form);
  auto* l = new TLinking(&form);
  l->Refs = {a, b};
  l->Refresh();  // not designing: untouched
  EXPECT_EQ(l->FakeComponentLink1(), nullptr);

  // The flag is set on the form, yet it has to reach the components the form owns, since l checks
  // its own state when it refreshes.
  form.SetDesigning(true);
  l->Refresh();
  EXPECT_EQ(l->FakeComponentLink1(), a);
  EXPECT_EQ(l->FakeComponentLink2(), b);
  EXPECT_EQ(l->FakeComponentLink3(), nullptr);

  // Only the first link is cleared; the second does not move up. Refs still holds the freed
  // pointer, so Refresh must not be called again after this.
  TObject::Free(a);  // a link never dangles
  EXPECT_EQ(l->FakeComponentLink1(), nullptr);
  EXPECT_EQ(l->FakeComponentLink2(), b);
  // The link property is reported as not stored, so it is not written out with the component.
  EXPECT_FALSE(IsStoredProp(l, GetPropInfo(l, "FakeComponentLink2")));
}

// The flag is static because the object is already gone when the test reads it.
class TDestroyWatcher : public TcxComponent {
  VW_CLASS(TDestroyWatcher, TcxComponent)
 public:
  using TcxComponent::TcxComponent;
  ~TDestroyWatcher() override { SawDestroying = HasState(csDestroying); }
  static inline bool SawDestroying = false;
};

// The destructor of the most derived class runs first, so a base destructor would set csDestroying
// too late for it. The state has to be set before destruction starts, which is why the test goes
// through TObject::Free.
TEST(TcxComponent, DestroyingIsSetBeforeAnyDestructor) {
  TDestroyWatcher::SawDestroying = false;
  TObject::Free(new TDestroyWatcher(nullptr));
  EXPECT_TRUE(TDestroyWatcher::SawDestroying);
}

// Only a is still watched when both components are freed, so one removal arrives. Null is accepted
// by both calls and has no effect.
TEST(TcxFreeNotificator, RelaysRemovals) {
  TcxFreeNotificator relay(nullptr);
  std::vector<TComponent*> freed;
  relay.OnFreeNotification = [&](TComponent* c) { freed.push_back(c); };
  auto* a = new TComponent(nullptr);
  auto* b = new TComponent(nullptr);
  relay.WatchComponent(a);
  relay.WatchComponent(b);
  relay.WatchComponent(nullptr);
  relay.UnwatchComponent(b);
  relay.UnwatchComponent(nullptr);
  TObject::Free(a);
  TObject::Free(b);
  ASSERT_EQ(freed.size(), 1u);
  EXPECT_EQ(freed[0], a);
}

// ---- owned interfaced collection ----------------------------------------------------------------

class TValueItem : public TcxInterfacedCollectionItem {
  VW_CLASS(TValueItem, TcxInterfacedCollectionItem)
 public:
  using TcxInterfacedCollectionItem::TcxInterfacedCollectionItem;
  int Value = 0;
  // Reports a change of this one item; the collection decides whether to pass it on at once or
  // hold it back.
  void SetValue(int v) {
    Value = v;
    Changed(false);
  }
};

TEST(TcxOwnedInterfacedCollection, ReportsSettledChangesAndSortsWhenAllChanged) {
  TcxInterfacedPersistent owner(nullptr);
  auto* coll = new TcxOwnedInterfacedCollection(&owner, ClassOf<TValueItem>());
  std::vector<TCollectionItem*> changes;
  coll->OnChange = [&](TObject* Sender, TCollectionItem* Item) {
    EXPECT_EQ(Sender, coll);
    changes.push_back(Item);
  };
  coll->OnCompare = [](TcxOwnedInterfacedCollection*, TCollectionItem* A, TCollectionItem* B) {
    return static_cast<TValueItem*>(A)->Value - static_cast<TValueItem*>(B)->Value;
  };

  auto* first = static_cast<TValueItem*>(coll->Add());
  EXPECT_EQ(first->OwnerInterface(), static_cast<IInterface*>(coll));
  EXPECT_EQ(changes.size(), 1u);

  // Between BeginUpdate and EndUpdate, three additions, four value changes and the switch to
  // sorted order are gathered into a single report. Its item is null, which means that the whole
  // collection may have changed.
  coll->BeginUpdate();
  for (int v : {3, 1, 2}) static_cast<TValueItem*>(coll->Add())->SetValue(v);
  first->SetValue(9);
  EXPECT_EQ(changes.size(), 1u);  // held back
  coll->SetSorted(true);
  coll->EndUpdate();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1], nullptr);
  std::vector<int> order;
  for (int i = 0; i < coll->Count(); ++i) order.push_back(static_cast<TValueItem*>(coll->Items(i))->Value);
  // The items had the values 9, 3, 1 and 2 in order of creation; the sort happens as the update
  // ends.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 9}));

  // A single item's change does not re-sort.
  static_cast<TValueItem*>(coll->Items(0))->SetValue(10);
  ASSERT_EQ(changes.size(), 3u);
  // The item now has the highest value, 10, but is still at index 0.
  EXPECT_EQ(changes[2], coll->Items(0));

  changes.clear();
  delete coll;  // freeing the items reports nothing
  EXPECT_TRUE(changes.empty());
}

// An object holds an IInterface under each interface it implements; the owner's interface is
// still found, and is its interfaced base's, when the owner implements further interfaces.
TEST(TcxOwnedInterfacedCollection, IsItsItemsOwnerInterfaceThoughItImplementsMore) {
  // Deriving from IInterface again gives the test classes a second IInterface subobject at another
  // address. A direct cast to IInterface would then be ambiguous, so the checks below name the
  // base they go through.
  struct IExtra : IInterface {
    virtual int Extra() = 0;
  };
  struct TExtraCollection : TcxOwnedInterfacedCollection, IExtra {
    using TcxOwnedInterfacedCollection::TcxOwnedInterfacedCollection;
    int Extra() override { return 1; }
  };
  struct TExtraPersistent : TcxInterfacedPersistent, IExtra {
    using TcxInterfacedPersistent::TcxInterfacedPersistent;
    int Extra() override { return 2; }
  };
  TExtraPersistent owner(nullptr);
  TExtraCollection coll(&owner, ClassOf<TValueItem>());
  auto* item = static_cast<TValueItem*>(coll.Add());
  // Compares addresses: the item must hold the IInterface that belongs to the collection base, not
  // the one that comes with IExtra.
  EXPECT_EQ(item->OwnerInterface(), static_cast<IInterface*>(static_cast<TcxOwnedInterfacedCollection*>(&coll)));

  TcxInterfacedPersistent owned(&owner);
  EXPECT_EQ(owned.OwnerInterface(), static_cast<IInterface*>(static_cast<TInterfacedPersistent*>(&owner)));
  TcxInterfacedPersistent orphan(nullptr);
  EXPECT_EQ(orphan.OwnerInterface(), nullptr);
}

// AddRef and Release both answer -1 and keep no count, so interface pointers do not control the
// object's lifetime and foo can live on the stack. An interface the object does not implement
// gives null.
TEST(TcxIUnknownObject, AnswersItsInterfacesWithoutCounting) {
  struct IFoo : IInterface {
    virtual int Foo() = 0;
  };
  struct IBar : IInterface {};
  struct TFoo : TcxIUnknownObject, IFoo {
    int Foo() override { return 7; }
  };
  TFoo foo;
  ASSERT_NE(foo.QueryInterface<IFoo>(), nullptr);
  EXPECT_EQ(foo.QueryInterface<IFoo>()->Foo(), 7);
  EXPECT_EQ(foo.QueryInterface<IBar>(), nullptr);
  EXPECT_EQ(foo.AddRef(), -1);
  EXPECT_EQ(foo.Release(), -1);
}

}  // namespace
