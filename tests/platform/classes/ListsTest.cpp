/*
 * Exercises the list classes through their visible effects: a notification log, a counter of
 * destructor runs, error messages and the counts left behind. The plain list comes first, then
 * lists that own their objects, follow components or hold interfaces, and last the reference
 * counting of an interfaced object. Most expectations build on the list's state after the
 * preceding calls, so adding, dropping or reordering a call shifts the indexes and totals checked
 * further down.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Lists.h"

namespace {

// Records what the list tells its descendants.
class TRecordingList : public TList {
 public:
  std::vector<std::string> log;

 protected:
  // Action indexes the names array, so its order must match the values of TListNotification. The
  // cast means this list may hold nothing but pointers to std::string.
  void Notify(void* Ptr, TListNotification Action) override {
    static const char* names[] = {"added", "extracted", "deleted"};
    log.push_back(std::string(names[Action]) + " " + *static_cast<std::string*>(Ptr));
  }
};

TEST(TList, TellsDescendantsWhatEntersAndLeaves) {
  std::string a = "a", b = "b", c = "c";
  TRecordingList list;
  list.Add(&a);
  list.Insert(0, &b);
  list.Add(nullptr);  // nulls are not announced
  list.Add(&c);
  list.Move(0, 2);  // a move is no change of membership
  // After the move the list is a, null, b, c. This makes it b, null, b, c, logging a deletion and
  // then an addition; Extract takes only the first b, which leaves c at index 2.
  list.SetItems(0, &b);  // replaces a
  EXPECT_EQ(list.Extract(&b), &b);
  EXPECT_EQ(list.Remove(&c), 2);
  EXPECT_EQ(list.Remove(&c), -1);
  // Drops the null from what is now null, b, so one item remains for Clear to report.
  list.Pack();
  EXPECT_EQ(list.Count(), 1);
  list.Clear();
  EXPECT_EQ(list.log, (std::vector<std::string>{"added a", "added b", "added c", "deleted a", "added b", "extracted b",
                                                "deleted c", "deleted b"}));
}

TEST(TList, BadIndexesRaiseTheListError) {
  TList list;
  int x = 0;
  list.Add(&x);
  // The list holds one item throughout, and each message must carry the offending number. The
  // final count of 1 shows that the failed calls changed nothing.
  struct Case {
    std::function<void()> op;
    const char* message;
  } cases[] = {
      {[&] { list.Items(1); }, "List index out of bounds (1)"},
      {[&] { list.Delete(-1); }, "List index out of bounds (-1)"},
      {[&] { list.Insert(2, &x); }, "List index out of bounds (2)"},
      {[&] { list.Move(0, 5); }, "List index out of bounds (5)"},
      {[&] { list.SetCount(-3); }, "List count out of bounds (-3)"},
      {[&] { list.SetCapacity(0); }, "List capacity out of bounds (0)"},
  };
  for (auto& c : cases) {
    try {
      c.op();
      ADD_FAILURE() << c.message << ": no error";
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  EXPECT_EQ(list.Count(), 1);
}

class TCounted : public TObject {
  VW_CLASS(TCounted, TObject)
 public:
  explicit TCounted(int* destroyed = nullptr) : FDestroyed(destroyed) {}
  ~TCounted() override {
    // The counter may be null, in which case destruction goes uncounted.
    if (FDestroyed) ++*FDestroyed;
  }

 private:
  int* FDestroyed;
};

class TCountedChild : public TCounted {
  VW_CLASS(TCountedChild, TCounted)
 public:
  using TCounted::TCounted;
};

TEST(TObjectList, FreesWhatItOwnsAndHandsBackWhatIsExtracted) {
  int destroyed = 0;
  std::unique_ptr<TCounted> kept;
  {
    TObjectList list;
    for (int i = 0; i < 4; ++i) list.Add(new TCounted(&destroyed));
    list.Delete(0);
    EXPECT_EQ(destroyed, 1);
    list.SetItems(0, new TCounted(&destroyed));  // the replaced object is freed
    EXPECT_EQ(destroyed, 2);
    // Extract gives up ownership without freeing, so the counter stays at 2 and the unique_ptr
    // must free the object later.
    kept.reset(static_cast<TCounted*>(list.Extract(list.Last())));
    EXPECT_EQ(destroyed, 2);
    list.Add(new TCountedChild(&destroyed));
    // The list is now two TCounted and one child at index 2. The second argument set to false
    // accepts descendants, true demands the exact class, and the third is the index where the
    // search starts; hence 1 and then -1.
    EXPECT_EQ(list.FindInstanceOf(TCountedChild::StaticClass()), 2);
    EXPECT_EQ(list.FindInstanceOf(TCounted::StaticClass(), false, 1), 1);
    EXPECT_EQ(list.FindInstanceOf(TCounted::StaticClass(), true, 2), -1);
  }
  EXPECT_EQ(destroyed, 5);  // the rest went with the list
  kept.reset();
  EXPECT_EQ(destroyed, 6);

  TCounted loose(&destroyed);
  {
    TObjectList notOwning(false);
    notOwning.Add(&loose);
    notOwning.Clear();
  }
  EXPECT_EQ(destroyed, 6);
}

TEST(TComponentList, ForgetsComponentsDestroyedElsewhere) {
  // The owner holds a and b while the lists only refer to them, so one component can be freed by
  // its owner, by an owning list or directly.
  auto* owner = new TComponent(nullptr);
  auto* a = new TComponent(owner);
  auto* b = new TComponent(owner);
  TComponentList watching(false);
  watching.Add(a);
  watching.Add(b);
  watching.Add(a);  // twice: both entries must go
  TObject::Free(a);
  ASSERT_EQ(watching.Count(), 1);
  EXPECT_EQ(watching.Items(0), b);

  {
    // An owning list frees what it holds; the owner then no longer lists it.
    TComponentList owning;
    owning.Add(new TComponent(owner));
    EXPECT_EQ(owner->ComponentCount(), 2);
  }
  EXPECT_EQ(owner->ComponentCount(), 1);

  // The list goes first: destroying the component later touches nothing freed (AddressSanitizer).
  {
    TComponentList shortLived(false);
    shortLived.Add(b);
  }
  // Takes b with it, and b is the last entry in watching, which empties.
  TObject::Free(owner);
  EXPECT_EQ(watching.Count(), 0);
}

struct IThing : public IInterface {
  virtual int Value() const = 0;
};

class TThing : public TInterfacedObject, public IThing {
 public:
  explicit TThing(int v) : FValue(v) {}
  int Value() const override { return FValue; }

 private:
  int FValue;
};

TEST(TInterfaceList, HoldsInterfaceReferences) {
  TThing one(1), two(2);
  TInterfaceList list;
  // The cast selects the IThing part of the object, so the later IndexOf and Remove look for the
  // same pointer that was added.
  list.Add(static_cast<IThing*>(&one));
  list.Add(static_cast<IThing*>(&two));
  list.Exchange(0, 1);
  IThing* first = nullptr;
  ASSERT_TRUE(Supports<IThing>(list.First(), &first));
  EXPECT_EQ(first->Value(), 2);
  EXPECT_EQ(list.IndexOf(static_cast<IThing*>(&one)), 1);
  EXPECT_EQ(list.Remove(static_cast<IThing*>(&two)), 0);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_THROW(list.Items(1), EListError);
}

TEST(TInterfacedObject, TheLastReleaseFreesACountedObject) {
  // Static because a member function of a local class cannot use the enclosing function's
  // automatic variables; it is reset below since it outlives a single run of the test.
  static int freed;
  freed = 0;
  struct TCounted : TInterfacedObject {
    ~TCounted() override { ++freed; }
  };
  auto* counted = new TCounted;
  EXPECT_EQ(counted->RefCount(), 0);
  EXPECT_EQ(counted->_AddRef(), 1);
  EXPECT_EQ(counted->_AddRef(), 2);
  EXPECT_EQ(counted->_Release(), 1);
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(counted->_Release(), 0);
  EXPECT_EQ(freed, 1);
  // One that nobody counts stays with its owner.
  { TCounted owned; }
  // The scope's end destroyed the uncounted object once, taking the counter from 1 to 2.
  EXPECT_EQ(freed, 2);
}

}  // namespace
