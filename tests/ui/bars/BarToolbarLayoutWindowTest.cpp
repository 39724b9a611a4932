// The toolbar layout on real toolbar windows of the headless backend: lines of a floating
// toolbar, the first item of a short single-line toolbar, recent-use collapsing, alignment on a
// rest-space bar, the MDI buttons' own line while narrowing, sizes for a docking style, drop
// positions between rows, and pictures of wrapped and collapsed toolbars in every style.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "tests/ui/bars/BarItemFixture.h"
#include "tests/ui/bars/BarPainterFixture.h"
#include "tests/ui/bars/BarToolbarTable.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/Bars.h"
#include "ui/foundation/graphics/GraphicsUnit.h"

using namespace win;

namespace {

using Lines = std::vector<std::vector<int>>;

// A button of the size its item's tag holds: the width in the low 16 bits, the height above
// (22 when none).
class TSizedButtonControl : public TdxBarButtonControl {
  VW_CLASS(TSizedButtonControl, TdxBarButtonControl)
 public:
  using TdxBarButtonControl::TdxBarButtonControl;
  // A tag of 30 | (22 << 16) reads back as 30 wide here and 22 high below. The sizes therefore do
  // not depend on fonts or captions, and the tests can do exact arithmetic with them.
  int RawWidth() override { return static_cast<int>(Item()->Tag() & 0xFFFF); }
  int RawHeight() override {
    const int height = static_cast<int>(Item()->Tag() >> 16);
    return height ? height : 22;
  }
};

// A toolbar window that shows the MDI buttons of a maximized child (or only a close button), and
// one in the application menu's extra pane.
class TMDIToolbar : public TdxBarControl {
  VW_CLASS(TMDIToolbar, TdxBarControl)
 public:
  explicit TMDIToolbar(TComponent* AOwner) : TdxBarControl(AOwner) {}
  // Both answers are fixed, so the layout keeps room for the MDI buttons without any maximized
  // child form being open.
  bool ShowsMDIOrCloseButtons() const override { return true; }
  bool ShowsMDIButtons() const override { return true; }
};
class TPaneToolbar : public TdxBarControl {
  VW_CLASS(TPaneToolbar, TdxBarControl)
 public:
  explicit TPaneToolbar(TComponent* AOwner) : TdxBarControl(AOwner) {}
  // The flag is added to the inherited ones. With it the toolbar gives its floating size for every
  // docking style, which the pane test below relies on.
  unsigned BehaviourFlags() const override { return TdxBarControl::BehaviourFlags() | dxBarBehaviourPlainHitTest; }
};
template <class TWindow>
class TBarOf : public TdxBar {
  VW_CLASS(TBarOf, TdxBar)
 public:
  explicit TBarOf(TComponent* AOwner) : TdxBar(AOwner) {}
  // This is how a test gets its own window class: the bar makes its window from the class returned
  // here, so NewBar<TMDIBar> ends up with a TMDIToolbar as its control.
  TClass BarControlClass() const override { return TWindow::StaticClass(); }
};
using TMDIBar = TBarOf<TMDIToolbar>;
using TPaneBar = TBarOf<TPaneToolbar>;

class BarToolbarLayoutWindowTest : public BarItemFixture {
 protected:
  void SetUp() override {
    BarItemFixture::SetUp();
    GraphicsUnitStartup();
    // The factory is a global that is asked when an item's control is made, so it is set before
    // any bar exists. Tests that want the buttons' real sizes clear it before they call NewBar.
    dxBarItemControlFactory = [](TdxBarItemLink* L) -> TdxBarItemControl* { return new TSizedButtonControl(L); };
    Form->SetBounds(0, 0, 640, 420);
    M = new TdxBarManager(Form);
    M->SetStyle(bmsStandard);
    Form->Show();
    M->Bars()->CreateDockControls();
  }
  void TearDown() override {
    // The manager, bars and buttons are all created with the form as owner, so freeing it is the
    // only cleanup they get. The factory is cleared afterwards because it would otherwise stay in
    // force for later tests in the same program.
    TObject::Free(Form);
    Form = nullptr;
    dxBarItemControlFactory = nullptr;
    GraphicsUnitShutdown();
    BarItemFixture::TearDown();
  }
  // Sizes along: a negative one begins a group.
  template <class TBar = TdxBar>
  TdxBar* NewBar(TdxBarDockingStyle AStyle, std::initializer_list<int> ASizes, int AFloatWidth = 200,
                 int AHeight = 22) {
    auto* bar = new TBar(Form);
    bar->AttachToParent(M);
    bar->SetCaption("Layout");
    int i = 0;
    for (int size : ASizes) {
      auto* button = new TdxBarButton(Form);
      button->SetCaption("B" + std::to_string(++i));
      // The sign only marks a group and is taken off before packing; a negative number would set
      // the high bits and spoil the height. A size of -30 with height 22 gives 30 | (22 << 16) and
      // begins a group.
      button->SetTag(std::abs(size) | (static_cast<std::intptr_t>(AHeight) << 16));
      bar->ItemLinks()->AddItem(button)->SetBeginGroup(size < 0);
    }
    bar->SetFloatLeft(300);
    bar->SetFloatTop(200);
    bar->SetFloatClientWidth(AFloatWidth);
    bar->SetDockingStyle(AStyle);
    bar->SetVisible(true);
    Pump();
    return bar;
  }
  static TdxBarControl* Window(TdxBar* ABar) { return ABar->Control(); }
  static void Pump() { Application->ProcessMessages(); }
  // Item lines read back as the placement ended them: along sizes of the placed items.
  static Lines LinesOf(TdxBar* ABar) {
    // One line is open from the start, and each item that ends its line opens another, so after
    // the last placed item an empty line is left over for pop_back to drop. An empty rectangle
    // means that the item and those after it were not placed. Widths are read, so this suits
    // horizontal toolbars only.
    Lines lines{{}};
    TdxBarItemLinks* links = ABar->ItemLinks();
    for (int i = 0; i < links->VisibleCount(); ++i) {
      const TRect r = links->VisibleLinks(i)->ItemRect();
      if (r.Right <= r.Left) break;
      lines.back().push_back(r.Right - r.Left);
      if (links->VisibleLinks(i)->Control()->EndsLine()) lines.emplace_back();
    }
    lines.pop_back();
    return lines;
  }
  // A docked window given its length the way its dock site gives it: the client size the layout
  // answers for that length, plus the frame.
  static void SizeDocked(TdxBarControl* W, int AClientLength) {
    // The insets are summed into the frame's total width and height. The window keeps exactly the
    // length asked for plus the frame, and only its thickness is taken from the layout's answer,
    // whose own length may differ, for instance when a long first item shows whole.
    TRect insets;
    W->BarPainter()->CalcBarNonClient(W, W->DockingStyle(), insets, false);
    const int bh = insets.Left + insets.Right, bv = insets.Top + insets.Bottom;
    if (W->IsVertical()) {
      const TSize size = W->CalcSizeForHeight(W->DockingStyle(), AClientLength);
      W->SetBounds(0, 0, size.cx + bh, AClientLength + bv);
    } else {
      const TSize size = W->CalcSizeForWidth(W->DockingStyle(), AClientLength);
      W->SetBounds(0, 0, AClientLength + bh, size.cy + bv);
    }
    // The item rectangles are worked out again at once, so a caller can read them without pumping
    // messages first.
    W->CalcViewInfo();
  }
  TdxDockControl* Site(TdxBarDockingStyle AStyle) const {
    for (int i = 0; i < M->DockControlCount(); ++i)
      if (M->DockControls(i)->BuiltInStyle() == AStyle) return M->DockControls(i);
    return nullptr;
  }

  TdxBarManager* M = nullptr;
};

// ---- line breaking ---------------------------------------------------------------------------------

TEST_F(BarToolbarLayoutWindowTest, AFloatingToolbarBreaksItsLinesAsTheArithmeticSays) {
  struct Case {
    const char* What;
    std::initializer_list<int> Items;
    int Width;
    Lines Expected;
  };
  const Case cases[] = {
      {"the group moves as a whole", {30, 30, -30, 30}, 100, {{30, 30}, {30, 30}}},
      {"without the group", {30, 30, 30, 30}, 100, {{30, 30, 30}, {30}}},
      {"a wrapped line begun inside a group", {30, -30, 30, 30, -30}, 70, {{30}, {30, 30}, {30}, {30}}},
      {"a group longer than a line", {30, -30, 30, 30, 30, -30, 30}, 100, {{30}, {30, 30, 30}, {30}, {30, 30}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    TdxBar* bar = NewBar(dsNone, c.Items, c.Width);
    TdxBarControl* w = Window(bar);
    EXPECT_EQ(LinesOf(bar), c.Expected) << c.What;
    // The real separator comes from the painter, so no sizes are written in the table. The window
    // must instead agree with what its own calculation gives for the same width.
    const TSize size = w->CalcSizeForWidth(dsNone, c.Width);
    EXPECT_EQ(w->ClientWidth(), size.cx) << c.What;
    EXPECT_EQ(w->ClientHeight(), size.cy) << c.What;
    RECT r;
    GetWindowRect(w->Handle(), &r);
    SaveScreenArea("bars/toolbar-layout-lines-" + std::to_string(++n) + ".png",
                   TRect(r.left - 4, r.top - 4, r.right + 4, r.bottom + 4), 3);
    // Each bar floats at the same place, so it has to go before the next one is shown and pictured
    // there.
    TObject::Free(bar);
  }
}

// ---- minimal widths ----------------------------------------------------------------------------------

TEST_F(BarToolbarLayoutWindowTest, MinimalWidthsOfAFloatingAndASingleLineToolbar) {
  TdxBar* floating = NewBar(dsNone, {23}, 10);
  TdxBarControl* f = Window(floating);
  const int close = f->BarPainter()->CloseButtonSize().cx;
  // The bar was asked to be 10 wide and its button is only 23, so neither decides the width: the
  // fixed 51 or the mark plus the close button does.
  EXPECT_EQ(f->ClientWidth(), std::max(51, f->MarkAreaSize() + close));
  EXPECT_EQ(f->MinLengthFor(dsNone), f->ClientWidth());

  TdxBar* top = NewBar(dsTop, {120, 30});
  TdxBarControl* t = Window(top);
  SizeDocked(t, 80);
  EXPECT_EQ(top->ItemLinks()->VisibleLinks(0)->ItemRect().Right - top->ItemLinks()->VisibleLinks(0)->ItemRect().Left,
            120)
      << "the first item shows whole";
  EXPECT_TRUE(top->ItemLinks()->VisibleLinks(0)->Control()->EndsLine());
  EXPECT_EQ(top->ItemLinks()->VisibleLinks(1)->ItemRect(), TRect{});
}

// ---- recent-use collapsing ---------------------------------------------------------------------------

TEST_F(BarToolbarLayoutWindowTest, ATopToolbarKeepsTheMostRecentlyUsedButtonsThatFit) {
  M->SetStyle(bmsOffice11);
  TdxBar* bar = NewBar(dsTop, {23, 23, 23, 23, 23, 23, 23, 23});
  TdxBarControl* w = Window(bar);
  TdxBarItemLinks* links = bar->ItemLinks();
  // Used last: buttons 2, 6, 4 (in that order of recency), then the others.
  for (int i : {7, 0, 2, 4, 6, 1}) links->Items(i)->MarkUsed(true);
  const int mark = w->MarkAreaSize();
  const TSize size = w->CalcSizeForWidth(dsTop, 100);
  // This stops the test on a mismatch, because the count is used below as an offset into a list of
  // six. At most 100 / 23 = 4 buttons fit, so a matching count stays inside it.
  ASSERT_EQ(links->CollapsedCount(), (100 - mark) / 23) << "as many as fit beside the mark";
  const int shown = links->CollapsedCount();
  EXPECT_EQ(size.cx, shown * 23 + mark);
  std::vector<int> visible;
  for (int i = 0; i < links->VisibleCount(); ++i) visible.push_back(links->VisibleLinks(i)->Index());
  // These are the marked indexes in reverse, as the last one marked is the most recent; 3 and 5
  // were never marked. The first ones that fit are taken and then sorted, because the bar keeps
  // its own order: three shown would be 1, 6, 4 and read as 1, 4, 6.
  const std::vector<int> recent = {1, 6, 4, 2, 0, 7};
  std::vector<int> expected(recent.begin(), recent.begin() + shown);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(visible, expected) << "the most recently used, in their order on the bar";

  SizeDocked(w, 100);
  EXPECT_EQ(links->CollapsedCount(), shown);
  for (int i = 0; i < shown; ++i) EXPECT_EQ(links->VisibleLinks(i)->ItemRect().Left, i * 23) << i;
  EXPECT_EQ(links->CanVisibleCount() - links->VisibleCount(), 8 - shown) << "the others wait in the mark's popup";

  // The standard style collapses nothing: the buttons that fit show in their order.
  M->SetStyle(bmsStandard);
  // The window is fetched again after the style change instead of trusting the pointer taken under
  // the former style.
  w = Window(bar);
  SizeDocked(w, 100);
  EXPECT_EQ(links->CollapsedCount(), -1);
  EXPECT_EQ(LinesOf(bar), (Lines{std::vector<int>(static_cast<std::size_t>((100 - w->MarkAreaSize()) / 23), 23)}));
}

// ---- alignment -----------------------------------------------------------------------------------------

TEST_F(BarToolbarLayoutWindowTest, ARightAlignedLastItemOfARestSpaceBarEndsAtTheMark) {
  TdxBar* bar = NewBar(dsTop, {30, 30, 30});
  bar->SetUseRestSpace(true);
  TdxBarItemLinks* links = bar->ItemLinks();
  links->VisibleLinks(2)->Item()->SetAlign(iaRight);
  TdxBarControl* w = Window(bar);
  SizeDocked(w, 200);
  const int l = w->ClientWidth() - w->MarkAreaSize();
  EXPECT_EQ(links->VisibleLinks(2)->ItemRect().Right, l);
  EXPECT_EQ(links->VisibleLinks(1)->ItemRect().Right, 60);

  links->VisibleLinks(2)->Item()->SetAlign(iaClient);
  w->CalcViewInfo();
  EXPECT_EQ(links->VisibleLinks(2)->ItemRect().Left, 60);
  // The site stretches the rest-space toolbar to its row's end as it lays the row out again.
  EXPECT_EQ(links->VisibleLinks(2)->ItemRect().Right, w->ClientWidth() - w->MarkAreaSize()) << "stretched to the mark";
}

// ---- MDI buttons -----------------------------------------------------------------------------------------

TEST_F(BarToolbarLayoutWindowTest, NarrowingAFloatingMenuMovesTheMDIButtonsToTheirOwnLineExactlyWhenTheyNoLongerFit) {
  TdxBar* bar = NewBar<TMDIBar>(dsNone, {30, 30, 30}, 300);
  TdxBarControl* w = Window(bar);
  // The button area is read from the window, since it follows the window's button size. The loop
  // below starts 10 pixels wider than the three items and this area together, so the buttons begin
  // beside the items.
  const int lm = w->MDIAreaWidth(), tm = w->MDIAreaHeight();
  ASSERT_EQ(lm, 3 * w->MDIButtonCX() + 2);
  TRect insets;
  w->BarPainter()->CalcBarNonClient(w, dsNone, insets, false);
  const int bh = insets.Left + insets.Right, bv = insets.Top + insets.Bottom;
  RECT start;
  GetWindowRect(w->Handle(), &start);
  const int least = w->MinLengthFor(dsNone);
  int ownLines = 0;
  for (int width = 90 + lm + 10; width >= 40; --width) {
    // WM_SIZING passes a proposed outer rectangle that the window may correct in place. The right
    // edge is moved with the frame included, and the height is read back from the same rectangle.
    // The real window is not resized, so every pass starts from the same state.
    RECT r{start.left, start.top, start.left + width + bh, start.bottom};
    SendMessage(w->Handle(), WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&r));
    const int height = r.bottom - r.top - bv;
    const int length = std::max(width, least);
    // The expected height is worked out apart from the layout. The buttons form one group, so no
    // separator counts. A length of 89 gives two per line, (3 + 2 - 1) / 2 = 2 lines and 30 pixels
    // on the last one; the MDI buttons get their own line when 30 plus their width exceeds 89.
    const int perLine = std::max(length / 30, 1);
    const int lines = (3 + perLine - 1) / perLine, last = (3 - (lines - 1) * perLine) * 30;
    const bool own = last + lm > length;
    EXPECT_EQ(height, lines * 22 + (own ? tm : 0)) << width;
    ownLines += own;
  }
  // Without this the loop could pass even if the buttons never left the items' line.
  EXPECT_GT(ownLines, 0);
}

// ---- sizes for a docking style -----------------------------------------------------------------------

TEST_F(BarToolbarLayoutWindowTest, AWholeRowBarTakesItsSitesWidthAndAPaneToolbarSizesAsFloating) {
  TdxBar* bar = NewBar(dsTop, {30, 30});
  bar->SetWholeRow(true);
  TdxDockControl* site = Site(dsTop);
  ASSERT_NE(site, nullptr);
  // The site must be clearly longer than the two buttons of 30, or the equality below could hold
  // without the bar being stretched.
  ASSERT_GT(site->ClientWidth(), 100);
  EXPECT_EQ(Window(bar)->SizeForStyle(dsTop).cx, site->ClientWidth());

  TdxBar* pane = NewBar<TPaneBar>(dsNone, {30, 30, 30}, 70);
  TdxBarControl* p = Window(pane);
  EXPECT_EQ(p->SizeForStyle(dsTop), p->SizeForStyle(dsNone));
  EXPECT_EQ(p->SizeForStyle(dsLeft), p->SizeForStyle(dsNone));
}

// ---- the searches --------------------------------------------------------------------------------------

TEST_F(BarToolbarLayoutWindowTest, AColumnToolbarsSearchOnTheWindowGivesWhatTheArithmeticGivesForItsSizes) {
  // The window measures each button once per search; the sizes fed to a table must give the same.
  dxBarItemControlFactory = nullptr;
  TdxBar* bar = NewBar(dsLeft, {23, 23, -23, 23, 23, 23, -23, 23, 23, 23, 23, 23}, 200, 23);
  bar->SetMultiLine(true);
  TdxBarControl* w = Window(bar);
  TdxBarItemLinks* links = bar->ItemLinks();
  // The table gets the window's separator and mark, and each button's height as its length along
  // the column with its width as the thickness. The two searches then work on the same numbers and
  // any difference lies in the window's way of searching.
  TTableToolbar table(dsLeft, true, w->SeparatorSize(), w->MarkAreaSize());
  for (int i = 0; i < links->CanVisibleCount(); ++i) {
    TdxBarItemControl* c = links->CanVisibleLinks(i)->Control();
    ASSERT_NE(c, nullptr);
    table.Add(c->ComputeHeight(), c->ComputeWidth(), links->CanVisibleLinks(i)->BeginGroup());
  }
  for (int width = 10; width <= 200; width += 7) {
    EXPECT_EQ(w->CalcSizeForWidth(dsLeft, width), table.CalcSizeForWidth(dsLeft, width)) << width;
    EXPECT_EQ(w->CalcSizeForHeight(dsLeft, width * 2), table.CalcSizeForHeight(dsLeft, width * 2)) << width;
  }
}

// ---- drop positions ----------------------------------------------------------------------------------

TEST_F(BarToolbarLayoutWindowTest, ADropBesideARowGoesAfterItsLastItemOrBeforeAnAlignedOne) {
  // Three rows of a 100 wide floating toolbar: [30 30 30] [40 30 30] [30]; row 2 begins with two
  // short buttons, whose line still takes drops above and below them.
  TdxBar* bar = NewBar(dsNone, {30, 30, 30, 40, 30, 30, 30}, 100);
  TdxBarItemLinks* links = bar->ItemLinks();
  links->Items(3)->Item()->SetTag(40 | (12 << 16));
  links->Items(4)->Item()->SetTag(30 | (12 << 16));
  TdxBarControl* w = Window(bar);
  // The tags were changed behind the layout's back, so the width is moved away and back to have
  // the items measured again. It must end at 100, because the second row needs exactly 40 + 30 +
  // 30.
  bar->SetFloatClientWidth(99);
  bar->SetFloatClientWidth(100);
  Pump();
  ASSERT_EQ(LinesOf(bar), (Lines{{30, 30, 30}, {40, 30, 30}, {30}}));
  // The second row starts at 22 and keeps that height from its third button, so a button 12 high
  // is centred (22 - 12) / 2 = 5 lower.
  ASSERT_EQ(links->VisibleLinks(3)->ItemRect().Top, 22 + 5);
  struct Case {
    const char* What;
    TPoint At;
    int Link;
    bool Before;
  };
  // The results are declared anew for each case so that none carries over. A failed ASSERT_TRUE
  // leaves only this lambda, not the test that calls it.
  auto check = [](TdxBarControl* W, TdxBarItemLinks* L, std::initializer_list<Case> Cases) {
    for (const Case& c : Cases) {
      TdxBarItemLink* link = nullptr;
      bool vertical = false, before = false, onSeparator = false;
      ASSERT_TRUE(W->DropPositionAt(c.At, link, vertical, before, onSeparator)) << c.What;
      EXPECT_EQ(link, L->VisibleLinks(c.Link)) << c.What;
      EXPECT_EQ(before, c.Before) << c.What;
      EXPECT_FALSE(onSeparator) << c.What;
    }
  };
  // The half of the item decides the side: 50 lies past the middle of 30 to 60, so the drop goes
  // after it, while 45 is in the left half of 40 to 70. The points at 23 and 42 miss the short
  // buttons, which span 27 to 39, but lie in their row of 22 to 44.
  check(w, links,
        {{"on the right half of an item", {50, 5}, 1, false},
         {"above row 2's first, short item", {5, 23}, 3, true},
         {"below row 2's second, short item", {45, 42}, 4, true},
         {"right of row 1's last item", {95, 5}, 2, false},
         {"right of row 3's only item", {60, 50}, 6, false}});
  TdxBarItemLink* link = nullptr;
  bool vertical = false, before = false, onSeparator = false;
  EXPECT_FALSE(w->DropPositionAt({150, 5}, link, vertical, before, onSeparator)) << "outside the client area";

  // The room a right-aligned item leaves before it takes drops before that item.
  TdxBar* aligned = NewBar(dsTop, {30, 30, 30});
  aligned->SetUseRestSpace(true);
  aligned->ItemLinks()->Items(2)->Item()->SetAlign(iaRight);
  SizeDocked(Window(aligned), 200);
  check(Window(aligned), aligned->ItemLinks(), {{"between the items and the right-aligned one", {100, 10}, 2, true}});
}

// ---- pictures ----------------------------------------------------------------------------------------

TEST_F(BarToolbarLayoutWindowTest, PicturesOfWrappedCollapsedAndAlignedToolbarsInEveryStyle) {
  // The buttons' own sizes, rotated on the column.
  dxBarItemControlFactory = nullptr;
  TdxDockControl* topSite = Site(dsTop);
  TdxDockControl* leftSite = Site(dsLeft);
  ASSERT_TRUE(topSite && leftSite);
  TdxBar* collapsed = NewBar(dsTop, {23, 23, -23, 23, 23, 23, -23, 23});
  TdxBar* aligned = NewBar(dsTop, {40, -40, 60});
  aligned->SetUseRestSpace(true);
  aligned->ItemLinks()->Items(2)->Item()->SetAlign(iaRight);
  TdxBar* column = NewBar(dsLeft, {23, 23, -23, 23, 23, 23}, 200, 23);
  column->SetMultiLine(true);
  TdxBar* floating = NewBar(dsNone, {30, 30, -30, 30, 30, -30, 30}, 100);
  auto shoot = [&](const String& name) {
    // The sites are given fixed bounds for each style, and the docked bars are hidden and shown
    // again so that they take their places in them anew.
    topSite->SetBounds(0, 0, Form->ClientWidth(), 80);
    leftSite->SetBounds(0, 80, 140, 200);
    for (TdxBar* bar : {collapsed, aligned, column}) {
      bar->SetVisible(false);
      bar->SetVisible(true);
    }
    Pump();
    // Recent use counts only in the styles that collapse.
    for (int i : {7, 0, 2, 4, 6, 1}) collapsed->ItemLinks()->Items(i)->MarkUsed(true);
    // A link that comes into view rebuilds the window first.
    Pump();
    SizeDocked(Window(collapsed), 120);
    SizeDocked(Window(aligned), 300);
    // SizeDocked puts every window at the top left of its site. The two top toolbars share one, so
    // this one is moved down by 40 to keep it from covering the other.
    Window(aligned)->SetBounds(0, 40, Window(aligned)->Width(), Window(aligned)->Height());
    SizeDocked(Window(column), 100);
    // A floating toolbar takes its size for the style anew when shown.
    floating->SetVisible(false);
    floating->SetVisible(true);
    Pump();
    // RDW_UPDATENOW paints before the call returns and RDW_FRAME includes the borders, so the
    // picture shows the sizes just set.
    for (TdxBar* bar : {collapsed, aligned, column, floating})
      RedrawWindow(Window(bar)->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    RECT fr;
    GetWindowRect(Form->Handle(), &fr);
    SaveScreenArea("bars/toolbar-layout-" + name + ".png", TRect(fr.left, fr.top, fr.right, fr.bottom), 2);
  };
  // The same four bars are kept through all the styles, which is why the lambda sets up sites,
  // recent use and sizes again on each call.
  barpaintertest::ForEachBarStyle(M, shoot);
}

}  // namespace
