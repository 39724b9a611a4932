/*
 * Checks the tab list, its tabs and the list of visible tabs on a fake control that records what
 * they ask of it. Changes to a tab reach the control either as a repaint, kept as a pair of tab
 * index and changed property, or as a relayout, which is only counted. The tests read these
 * records after each step, so the order of the steps matters. Others follow how indexes, the
 * selection and the visible list stay in step when tabs are inserted, moved, deleted, hidden or
 * shown.
 */
#include <gtest/gtest.h>

#include "tests/ui/pages/FakeTabControl.h"
#include "ui/foundation/core/Core.h"
#include "ui/pages/PCStrings.h"

namespace {

// The texts are compared whole, including the class and method that reports the error. Insert is
// tried with 4 where the others fail at 3, since 3 is the end position of a list of three. An
// empty visible list has its own text, as there is no range to print.
TEST(Tabs, ErrorTexts) {
  TFakeTabControl control;
  control.AddTabs({50, 50, 50});
  EXPECT_EQ(ErrorOf([&] { control.TabList.Strings(-1); }), "TcxTabs.Get: Tab's index (-1) out of bounds");
  EXPECT_EQ(ErrorOf([&] { control.TabList.Strings(3); }), "TcxTabs.Get: Tab's index (3) out of bounds");
  EXPECT_EQ(ErrorOf([&] { control.TabList.Insert(4, "x"); }), "TcxTabs.Insert: Tab's index (4) out of bounds");
  EXPECT_EQ(ErrorOf([&] { control.TabList.Delete(3); }), "TcxTabs.Delete: Tab's index (3) out of bounds");
  EXPECT_EQ(ErrorOf([&] { control.TabList.Tab(5); }), "TcxTabs.GetTab: Tab's index (5) out of bounds");
  EXPECT_EQ(ErrorOf([&] { control.TabList.VisibleTab(5); }),
            "TcxTabs.GetVisibleTab: TabVisibleIndex (5) must be between 0 and 2");
  EXPECT_EQ(ErrorOf([&] { control.TabList.VisibleTabs()->GetTab(3); }),
            "TcxVisibleTabList.GetTab: TabVisibleIndex (3) must be between 0 and 2");
  control.TabList.Clear();
  EXPECT_EQ(ErrorOf([&] { control.TabList.VisibleTabs()->GetTab(0); }),
            "TcxVisibleTabList.GetTab: There are no visible tabs");
}

// The count has to be changed here whenever a string is added to or removed from this product. The
// index is asserted first because ProductAt needs a valid one.
TEST(Tabs, StringsAreListedUnderTheProduct) {
  TdxResourceStringsRepository* repository = GetResourceStringsRepository();
  int index = repository->IndexOfProduct("Page Control Library");
  ASSERT_GE(index, 0);
  TdxProductResourceStrings* product = repository->ProductAt(index);
  EXPECT_EQ(product->ResStringCount(), 12);
  EXPECT_EQ(cxPCMessage(scxPCAllowRotateError, {"OneNote"}), "OneNote style does not support rotation of tabs");
}

// While loading, adding a tab leaves the index at -1. Afterwards the first tab added to the empty
// list is selected and the second changes nothing, so exactly one silent selection is counted.
TEST(Tabs, FirstInsertedTabIsSelectedSilently) {
  TFakeTabControl control;
  control.FLoading = true;
  control.TabList.Add("50");
  EXPECT_EQ(control.FTabIndex, -1);
  control.FLoading = false;
  control.TabList.Clear();
  control.TabList.Add("50");
  control.TabList.Add("50");
  EXPECT_EQ(control.FTabIndex, 0);
  EXPECT_EQ(control.SilentSelections, 1);
  // Indexes follow inserts, deletes and moves; the image index starts as the tab's own index.
  control.TabList.Insert(0, "first");
  // Inserting gives first, 50, 50, and moving the last tab to the front gives 50, first, 50. The
  // tab "first" now has index 1 but keeps the image index 0 it got on insertion.
  control.TabList.Move(2, 0);
  EXPECT_EQ(control.TabList.Strings(0), "50");
  EXPECT_EQ(control.TabList.Tab(0)->Index(), 0);
  EXPECT_EQ(control.TabList.Tab(1)->Caption(), "first");
  EXPECT_EQ(control.TabList.Tab(1)->ImageIndex(), 0);
  EXPECT_TRUE(control.TabList.Tab(1)->IsImageIndexStored());
  control.TabList.Delete(0);
  EXPECT_EQ(control.TabList.Tab(0)->Index(), 0);
  EXPECT_EQ(control.TabList.VisibleCount(), 2);
}

TEST(Tabs, ChangeNotifications) {
  TFakeTabControl control;
  control.AddTabs({50, 50, 50});
  TcxTab* tab = control.TabList.Tab(1);
  // The pair of -9 matches no expected value, so a missing repaint fails the comparison instead of
  // reading the back of an empty vector.
  auto last = [&] { return control.Repaints.empty() ? std::pair<int, int>{-9, -9} : control.Repaints.back(); };

  tab->SetColor(clRed);
  EXPECT_EQ(last(), (std::pair<int, int>{1, tpcColor}));
  tab->SetHighlighted(true);
  EXPECT_EQ(last(), (std::pair<int, int>{1, tpcHighlighted}));
  tab->SetEnabled(false);
  EXPECT_EQ(last(), (std::pair<int, int>{1, tpcEnabled}));
  // The width stays 50, so this is reported as a repaint with no particular property. The caption
  // "70" further down changes the width and needs a relayout.
  tab->SetCaption("50 wide as before");
  EXPECT_EQ(last(), (std::pair<int, int>{1, tpcNotSpecified}));

  int relayouts = control.Relayouts;
  tab->SetCaption("70");
  EXPECT_EQ(control.Relayouts, relayouts + 1);
  EXPECT_EQ(tab->NormalWidth(), 70);
  // Values below -1 are stored as -1. Setting -1 again is then no change and must not cause
  // another relayout.
  tab->SetImageIndex(-5);
  EXPECT_EQ(tab->ImageIndex(), -1);
  EXPECT_EQ(control.Relayouts, relayouts + 2);
  tab->SetImageIndex(-1);
  EXPECT_EQ(control.Relayouts, relayouts + 2);

  // Inside an update nothing happens until its end, which relayouts once.
  control.TabList.BeginUpdate();
  control.TabList.Add("20");
  control.TabList.Tab(0)->SetCaption("90");
  control.TabList.EndUpdate();
  EXPECT_EQ(control.Relayouts, relayouts + 3);
}

// Tab 0 became the TabIndex tab when it was added first, so marking it works without
// multi-selection. Marking tab 2 is ignored until the painter supports it, and then also turns on
// the control's multi-select mode.
TEST(Tabs, SelectedMarkNeedsAMultiSelectStyle) {
  TFakeTabControl control;
  control.AddTabs({50, 50, 50});
  control.TabList.Tab(2)->SetSelected(true);
  EXPECT_FALSE(control.TabList.Tab(2)->Selected());
  control.TabList.Tab(0)->SetSelected(true);  // the TabIndex tab
  EXPECT_TRUE(control.TabList.Tab(0)->Selected());

  control.Painter.MultiSelect = true;
  control.TabList.Tab(2)->SetSelected(true);
  EXPECT_TRUE(control.TabList.Tab(2)->Selected());
  EXPECT_TRUE(control.FMultiSelectMode);
  EXPECT_EQ(control.Repaints.back(), (std::pair<int, int>{2, tpcSelected}));
}

// The next visible tab takes over, or the previous one when there is none: 4 gives 5, but 9 gives
// 8. Being scrolled out of view must not count as hidden, or the last two cases would pick some
// tab on screen.
TEST(Tabs, HidingTheSelectedTabSelectsTheNextVisibleOne) {
  struct TCase {
    const char* Name;
    int Selected;
    bool ScrolledAway;
    int Expected;
  } cases[] = {
      {"middle tab", 4, false, 5},
      {"last tab", 9, false, 8},
      {"last tab scrolled out of view", 9, true, 8},
      {"first tab scrolled out of view", 0, true, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeTabControl control;
    control.FRequiresVisibleSelection = true;
    control.Painter.Width = 200;
    control.AddTabs({50, 50, 50, 50, 50, 50, 50, 50, 50, 50});
    control.SetTabIndex(c.Selected);
    // Scrolls to the end away from the selected tab: starting at 6 leaves tab 0 out, starting at 0
    // leaves tab 9 out. The assertion below makes sure the case really begins in the state it
    // names.
    control.TabLayout.SetFirstVisibleTab(c.Selected == 0 ? 6 : 0);
    if (!c.ScrolledAway) control.TabLayout.MakeTabVisible(c.Selected);
    control.Relayout();
    ASSERT_EQ(control.TabList.Tab(c.Selected)->IsOnScreen(), !c.ScrolledAway);
    control.TabList.Tab(c.Selected)->SetVisible(false);
    EXPECT_EQ(control.FTabIndex, c.Expected);
  }
}

// Find gives the position of a tab index, or on a miss the place where it would keep the list
// sorted: 4 belongs between 3 and 5, at position 3, and 9 goes at the end, at 4.
TEST(Tabs, VisibleListSearchGivesInsertionPlaces) {
  TFakeTabControl control;
  control.AddTabs({10, 10, 10, 10, 10, 10});
  control.TabList.Tab(1)->SetVisible(false);
  control.TabList.Tab(4)->SetVisible(false);
  TcxVisibleTabList* list = control.TabList.VisibleTabs();  // 0 2 3 5
  struct {
    int Index;
    bool Found;
    int Position;
  } cases[] = {{0, true, 0}, {1, false, 1}, {3, true, 2}, {4, false, 3}, {5, true, 3}, {9, false, 4}};
  for (const auto& c : cases) {
    // Starts at a value that is never expected, so a miss that leaves the position unset is
    // noticed.
    int position = -7;
    EXPECT_EQ(list->Find(c.Index, position), c.Found) << c.Index;
    EXPECT_EQ(position, c.Position) << c.Index;
  }
  // Tab 3 is already listed, and adding it again must not create a second entry.
  list->Add(3);
  EXPECT_EQ(list->Count(), 4);
  EXPECT_EQ(control.TabList.Tab(4)->VisibleIndex(), -1);
  control.TabList.Tab(4)->SetVisible(true);
  EXPECT_EQ(control.TabList.Tab(4)->VisibleIndex(), 3);
}

TEST(Tabs, AssignAndSlants) {
  TFakeTabControl control;
  control.AddTabs({10, 10});
  TcxTab* source = control.TabList.Tab(0);
  TcxTab* dest = control.TabList.Tab(1);
  source->SetCaption("copied");
  source->SetColor(clRed);
  source->SetImageIndex(5);
  source->SetHighlighted(true);
  // Assign copies the caption, image index and highlight but not the color: the source is red and
  // the target keeps clDefault.
  dest->Assign(source);
  EXPECT_EQ(dest->Caption(), "copied");
  EXPECT_EQ(dest->ImageIndex(), 5);
  EXPECT_TRUE(dest->Highlighted());
  EXPECT_EQ(dest->Color(), clDefault);

  int changes = 0;
  TcxTabSlants slants([&] { ++changes; });
  EXPECT_EQ(slants.Kind(), skSlant);
  EXPECT_EQ(slants.Positions(), TcxTabSlantPositions{spLeft});
  slants.SetKind(skSlant);
  slants.SetKind(skCutCorner);
  // Built without a callback, so changing its positions adds nothing to the count, which is for
  // slants alone.
  TcxTabSlants other;
  other.SetPositions({spLeft, spRight});
  slants.Assign(&other);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(slants.Kind(), skSlant);
}

}  // namespace
