#include <gtest/gtest.h>

#include <functional>

#include "platform/classes/Event.h"

namespace {

using TCountEvent = TEvent<int(int& Calls, bool& Handled)>;

void NoHandler(int&, bool&) {}

TEST(EventTest, NoHandlerInAnyFormLeavesTheEventUnsetAndCallingItRaisesAsAFunctionDoes) {
  int (*nullFunction)(int&, bool&) = nullptr;
  const TCountEvent unset[] = {
      TCountEvent(), TCountEvent(nullptr), TCountEvent(std::function<int(int&, bool&)>()), TCountEvent(nullFunction),
      TCountEvent(TEvent<long(int&, bool&)>()),  // an unset event of another, compatible kind
  };
  for (const TCountEvent& e : unset) {
    EXPECT_FALSE(e);
    EXPECT_TRUE(e == nullptr);
    EXPECT_FALSE(nullptr != e);
    EXPECT_FALSE(e.AsFunction());
    int calls = 0;
    bool handled = false;
    EXPECT_THROW(e(calls, handled), std::bad_function_call);
  }
  TEvent<void(int&, bool&)> fromFunction = &NoHandler;
  EXPECT_TRUE(fromFunction);
  fromFunction = std::function<void(int&, bool&)>();
  EXPECT_FALSE(fromFunction);
}

TEST(EventTest, AHandlerGetsTheArgumentsByReferenceAndCopiesAreDeep) {
  TCountEvent e = [n = 0](int& Calls, bool& Handled) mutable {
    Calls = ++n;
    Handled = true;
    return n * 10;
  };
  static_assert(sizeof(e) == sizeof(void*));
  int calls = 0;
  bool handled = false;
  EXPECT_EQ(e(calls, handled), 10);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(handled);

  TCountEvent copy = e;  // its own counter, from where the original stood
  EXPECT_EQ(copy(calls, handled), 20);
  EXPECT_EQ(copy(calls, handled), 30);
  EXPECT_EQ(e(calls, handled), 20);

  std::function<int(int&, bool&)> f = e.AsFunction();
  EXPECT_EQ(f(calls, handled), 30);
  EXPECT_EQ(e(calls, handled), 30);  // the function holds a copy

  TCountEvent moved = std::move(copy);
  EXPECT_EQ(moved(calls, handled), 40);
  e = moved;
  EXPECT_EQ(e(calls, handled), 50);
  e = nullptr;
  EXPECT_FALSE(e);
  EXPECT_TRUE(moved);
}

// Each handler held is one copy of the callable: every copy made is freed once, through copies,
// moves, reassignment, clearing and the events' end.
TEST(EventTest, EveryCopyOfAHandlerIsFreedOnce) {
  struct Tracked {
    int* live;
    explicit Tracked(int* Live) : live(Live) { ++*live; }
    Tracked(const Tracked& Other) : live(Other.live) { ++*live; }
    ~Tracked() { --*live; }
  };
  int live = 0;
  {
    TEvent<int()> e = [t = Tracked(&live)] { return *t.live; };
    EXPECT_EQ(live, 1);
    TEvent<int()> copy = e;
    EXPECT_EQ(live, 2);
    TEvent<int()> moved = std::move(copy);
    EXPECT_EQ(live, 2);
    e = moved;  // the old handler goes, a copy comes
    EXPECT_EQ(live, 2);
    EXPECT_EQ(e(), 2);
    std::function<int()> f = e.AsFunction();
    EXPECT_EQ(live, 3);
    f = nullptr;
    moved = nullptr;
    EXPECT_EQ(live, 1);
    e = [] { return 0; };
    EXPECT_EQ(live, 0);
    e = [t = Tracked(&live)] { return 1; };
  }
  EXPECT_EQ(live, 0);
}

}  // namespace
