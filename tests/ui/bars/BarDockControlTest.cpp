// Dock sites: the zones a dropped toolbar aims at, where it is inserted, the layout of a row of
// toolbars, the site's size, its input and colour, toolbars across a re-created form window, the
// tiled background, and pictures of docked rows in every style.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/Focus.h"
#include "platform/win/Messages.h"
#include "platform/win/Rects.h"
#include "platform/win/Window.h"
#include "tests/ui/bars/BarItemFixture.h"
#include "tests/ui/bars/BarPainterFixture.h"
#include "tests/ui/bars/BarToolbarFixture.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarClasses.h"
#include "ui/bars/BarDockControl.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/Bars.h"
#include "ui/foundation/graphics/GraphicsUnit.h"

using namespace win;

namespace {

// The thickness and the least length of every test toolbar, in pixels. Most expected positions are
// built from them: two rows are 52 deep, for instance.
constexpr int kThickness = 26, kMinLength = 40;

// A painter without toolbar borders, so that a toolbar's lengths are its items' alone; it offers no
// quick customizing, so the mark shows only on a truncated toolbar.
class TRowPainter : public TdxBarPainter {
  VW_CLASS(TRowPainter, TdxBarPainter)
 public:
  // Empty insets keep borders out of the sums: a toolbar with one button tagged 150 is exactly 150
  // long.
  void CalcBarNonClient(TB*, int, TRect& Insets, bool) override { Insets = {}; }
  bool AllowsQuickCustomizing() override { return false; }
  int DockRowSpacing() override { return Spacing; }
  // Static, because the manager makes its painter from the class and the tests hold no instance.
  // SetUp sets it back to 0, so a spacing chosen by one test does not reach the next.
  static inline int Spacing = 0;
};

// Exists to name TRowPainter as its painter class, so that the layout numbers do not depend on a
// real style.
class TRowManager : public TdxBarManager {
  VW_CLASS(TRowManager, TdxBarManager)
 public:
  explicit TRowManager(TComponent* AOwner) : TdxBarManager(AOwner) {}
  TdxBarPainterClass GetPainterClass() override { return TRowPainter::StaticClass(); }
};

// A button as long as its item's tag says.
class TLongButtonControl : public TdxBarButtonControl {
  VW_CLASS(TLongButtonControl, TdxBarButtonControl)
 public:
  using TdxBarButtonControl::TdxBarButtonControl;
  // Width and height both return the tag, so the button has the same length along a horizontal and
  // along a vertical site.
  int RawWidth() override { return static_cast<int>(Item()->Tag()); }
  int RawHeight() override { return static_cast<int>(Item()->Tag()); }
};

// A toolbar window kThickness thick at every length, at least kMinLength long.
class TFixedThicknessToolbar : public TdxBarControl {
  VW_CLASS(TFixedThicknessToolbar, TdxBarControl)
 public:
  explicit TFixedThicknessToolbar(TComponent* AOwner) : TdxBarControl(AOwner) {}
  // The same value for both docking directions. The layout tests expect 11 more than this from
  // MinLength, for the mark of a truncated toolbar.
  int MinLengthFor(TdxBarDockingStyle) override { return kMinLength; }
  int MinThicknessFor(TdxBarDockingStyle) override { return kMinLength; }
  // Accepts the offered length as it is and never wraps into a second line, so a squeezed toolbar
  // stays 26 thick. CalcSizeForHeight does the same for vertical sites.
  TSize CalcSizeForWidth(TdxBarDockingStyle, int AWidth) override { return {AWidth, kThickness}; }
  TSize CalcSizeForHeight(TdxBarDockingStyle, int AHeight) override { return {kThickness, AHeight}; }
};

class TFixedThicknessBar : public TdxBar {
  VW_CLASS(TFixedThicknessBar, TdxBar)
 public:
  explicit TFixedThicknessBar(TComponent* AOwner) : TdxBar(AOwner) {}
  // The toolbar creates its window from this class, which is how the fixed sizes get into an
  // otherwise ordinary TdxBar.
  TClass BarControlClass() const override { return TFixedThicknessToolbar::StaticClass(); }
};

// A stand-alone site that records its toolbars popup.
class TRecordingSite : public TdxBarDockControl {
  VW_CLASS(TRecordingSite, TdxBarDockControl)
 public:
  explicit TRecordingSite(TComponent* AOwner) : TdxBarDockControl(AOwner) {}
  // Only counts, so that a right click can be tested without a menu window opening.
  void ShowToolbarsPopup() override { ++Popups; }
  int Popups = 0;
};

class BarDockControlTest : public BarItemFixture {
 protected:
  void SetUp() override {
    BarItemFixture::SetUp();
    GraphicsUnitStartup();
    TRowPainter::Spacing = 0;
    // The factory is global and must be in place before any toolbar creates its item controls.
    // TearDown resets it, or later tests would get buttons measured by their tags.
    dxBarItemControlFactory = [](TdxBarItemLink* L) -> TdxBarItemControl* { return new TLongButtonControl(L); };
    Form->SetBounds(100, 100, 640, 420);
    // While the base constructor runs, the virtual GetPainterClass still resolves to
    // TdxBarManager's version. A painter made during construction is therefore not a TRowPainter,
    // and the style is set once more afterwards.
    M = new TRowManager(Form);
    // The painter is made again now that the manager's own class is in place.
    M->SetStyle(bmsFlat);
    Form->Show();
    M->Bars()->CreateDockControls();
  }
  // The form goes first and takes what it owns along, while the graphics support is still running.
  // Form is then set to null so that the base fixture does not meet a pointer to a freed object.
  void TearDown() override {
    TObject::Free(Form);
    Form = nullptr;
    dxBarItemControlFactory = nullptr;
    GraphicsUnitShutdown();
    BarItemFixture::TearDown();
  }
  static void Pump() { Application->ProcessMessages(); }
  // A shown toolbar one button ALength long, on row ARow (alone on it unless AShare) at ADockedLeft.
  TdxBar* NewBar(TdxBarDockingStyle AStyle, int ALength, int ARow = 0, bool AShare = false, int ADockedLeft = 0) {
    // Row, sharing and place are set before the docking style and the visibility, because docking
    // reads them to decide where the toolbar goes. The final Pump lets the layout finish, so
    // callers can check positions straight away.
    auto* bar = new TFixedThicknessBar(Form);
    bar->AttachToParent(M);
    bar->SetCaption("Bar" + std::to_string(++FBars));
    auto* button = new TdxBarButton(Form);
    button->SetTag(ALength);
    bar->ItemLinks()->AddItem(button);
    bar->SetFloatLeft(300);
    bar->SetFloatTop(200);
    bar->SetRow(ARow);
    bar->SetOneOnRow(!AShare);
    bar->SetDockedLeft(ADockedLeft);
    bar->SetDockingStyle(AStyle);
    bar->SetVisible(true);
    Pump();
    return bar;
  }
  TdxDockControl* Site(TdxBarDockingStyle AStyle) const { return M->Bars()->DockControls(AStyle); }
  // A point of the site's client area on the screen.
  static TPoint ScreenOf(TdxDockControl* ASite, int X, int Y) {
    POINT p{X, Y};
    ClientToScreen(ASite->Handle(), &p);
    return {p.x, p.y};
  }
  // Needs a docked toolbar with a window; FindColumn fills in both its row and its column, of
  // which only the row is returned.
  static int RowOf(TdxBar* ABar) {
    int row, column;
    ABar->Control()->DockControl()->FindColumn(ABar->Control(), row, column);
    return row;
  }
  // Left and length of each toolbar window of the row.
  static std::vector<std::pair<int, int>> Places(TdxDockControl* ASite, int ARow) {
    // Reads Left and Width, so it describes rows of a horizontal site only.
    std::vector<std::pair<int, int>> places;
    for (int i = 0; i < ASite->ColumnCount(ARow); ++i) {
      TCustomdxBarControl* w = ASite->ColumnWindow(ARow, i);
      places.emplace_back(w->Left(), w->Width());
    }
    return places;
  }

  TRowManager* M = nullptr;

 private:
  int FBars = 0;
};

// ---- zones and placement --------------------------------------------------------------------------

TEST_F(BarDockControlTest, ARowZoneTellsTheRowOrTheNewRowAReferencePointAsksFor) {
  struct Case {
    int Offset, Row;
    bool NewRow;
  };
  // Rows at [0, 26) and [26, 52); on the top site the offset runs down from the site's top, on the
  // bottom one up from its bottom edge, where the new-row band lies 9 pixels before a row's end.
  const std::vector<Case> top{{-20, 0, true}, {-12, 0, true}, {-5, 0, false}, {5, 0, false}, {10, 1, true},
                              {20, 1, false}, {37, 2, true},  {45, 2, true},  {80, 2, true}};
  // The bottom offsets run upwards through 52 pixels of rows: 20 is y = 52 - 20 = 32, inside row
  // 1, and 45 is y = 7, inside row 0. An offset of 80 gives y = -28, above the site, and asks for
  // a new row 0.
  const std::vector<Case> bottom{{-20, 2, true}, {-12, 2, true}, {-5, 2, true}, {5, 2, true},  {10, 2, true},
                                 {20, 1, false}, {37, 1, true},  {45, 0, false}, {80, 0, true}};
  for (TdxBarDockingStyle style : {dsTop, dsBottom}) {
    NewBar(style, 100, 0);
    NewBar(style, 100, 1);
    TdxDockControl* site = Site(style);
    ASSERT_EQ(site->LiveRowCount(), 2);
    // The offsets in the tables hold only for two rows of 26, so the size is asserted before they
    // are used.
    ASSERT_EQ(site->ClientHeight(), 2 * kThickness);
    const bool isTop = style == dsTop;
    for (const Case& c : isTop ? top : bottom) {
      bool newRow = false;
      const int y = isTop ? c.Offset : site->ClientHeight() - c.Offset;
      EXPECT_EQ(site->RowAtPoint(ScreenOf(site, 50, y), newRow), c.Row) << style << " at " << c.Offset;
      EXPECT_EQ(newRow, c.NewRow) << style << " at " << c.Offset;
    }
  }
}

TEST_F(BarDockControlTest, SnappingToARowLeadsBackToThatRowSoThatStartingADragMovesNothing) {
  NewBar(dsTop, 100, 0);
  NewBar(dsTop, 100, 1);
  TdxDockControl* site = Site(dsTop);
  for (int row : {0, 1}) {
    // Starts far from both rows, so a correct result can only come from SnapToRow. For row 1 the
    // point must end 26 pixels below the site's top.
    TPoint p = ScreenOf(site, 50, 999);
    site->SnapToRow(row, false, p);
    EXPECT_EQ(p.Y - ScreenOf(site, 0, 0).Y, row * kThickness);
    // Starts as true, so the check below shows that RowAtPoint really clears it.
    bool newRow = true;
    EXPECT_EQ(site->RowAtPoint(p, newRow), row);
    EXPECT_FALSE(newRow);
  }
}

TEST_F(BarDockControlTest, ALeftSitesZoneReachesSidewaysOnlyAndAnEmptyTopSiteStillCatches) {
  NewBar(dsLeft, 100);
  TdxDockControl* left = Site(dsLeft);
  RECT r;
  GetWindowRect(left->Handle(), &r);
  const TRect zone = left->DockingZone();
  // The zone reaches 23 pixels beyond the site on its left and right but follows its top and
  // bottom exactly, so a toolbar dragged past the ends of a left site is not caught.
  EXPECT_EQ(zone, TRect(r.left - 23, r.top, r.right + 23, r.bottom));

  TdxDockControl* top = Site(dsTop);
  ASSERT_EQ(top->Height(), 0);
  const TPoint nearTheEdge = ScreenOf(top, 200, -10);
  auto inZone = [&](const TPoint& P) {
    // Right and bottom edges do not belong to the zone, as usual for rectangles.
    const TRect z = top->DockingZone();
    return P.X >= z.Left && P.X < z.Right && P.Y >= z.Top && P.Y < z.Bottom;
  };
  // The site has no height, so the zone is all there is to hit: 10 pixels above the edge is still
  // inside, 30 pixels below it is not.
  EXPECT_TRUE(inZone(nearTheEdge)) << "a zero-height site is 46 pixels deep";
  EXPECT_FALSE(inZone(ScreenOf(top, 200, 30)));
}

TEST_F(BarDockControlTest, InsertionMakesRowsForEmptySitesAndWholeRowToolbars) {
  TdxDockControl* site = Site(dsTop);
  ASSERT_EQ(site->LiveRowCount(), 0);
  TdxBar* first = NewBar(dsTop, 100);
  ASSERT_EQ(site->LiveRowCount(), 1) << "an empty site makes row 0";
  EXPECT_EQ(RowOf(first), 0);

  // A toolbar dropped in row 0's joining part shares it.
  TdxBar* second = NewBar(dsTop, 100, 0, true, 200);
  // Three pixels below the site's top lies in the part of row 0 that joins the row, not in the
  // band that asks for a new one.
  site->MoveBarControl(second->Control(), ScreenOf(site, 200, 3));
  EXPECT_EQ(site->LiveRowCount(), 1);
  EXPECT_EQ(site->ColumnCount(0), 2);
  // The first toolbar was created alone on its row. Sharing the row has to clear that property on
  // it as well, not only on the newcomer.
  EXPECT_FALSE(first->OneOnRow());

  // A whole-row toolbar dropped there does not.
  TdxBar* whole = NewBar(dsTop, 100, 0, true, 300);
  whole->SetWholeRow(true);
  // Dropped at the same height as the one before, so only the WholeRow property can explain the
  // different outcome. It also sets OneOnRow, although the toolbar was created as one that shares.
  site->MoveBarControl(whole->Control(), ScreenOf(site, 300, 3));
  EXPECT_EQ(site->ColumnCount(RowOf(whole)), 1);
  EXPECT_TRUE(whole->OneOnRow());
  EXPECT_EQ(site->LiveRowCount(), 2);

  // Nor does a toolbar dropped into the whole-row toolbar's row: it gets a row of its own.
  const TRect band = site->RowBounds(RowOf(whole));
  // The row is asked for its bounds because its index depends on the insertion above. The second
  // toolbar leaves row 0 here, so three rows with one toolbar each remain.
  site->MoveBarControl(second->Control(), ScreenOf(site, 400, band.Top + 3));
  EXPECT_NE(RowOf(second), RowOf(whole));
  EXPECT_EQ(site->ColumnCount(RowOf(whole)), 1);
  EXPECT_EQ(site->ColumnCount(RowOf(second)), 1);
  EXPECT_EQ(site->LiveRowCount(), 3);
}

TEST_F(BarDockControlTest, RemovingTheLastColumnKeepsTheRowUntilItsToolbarAsksForItsDeletion) {
  TdxBar* bar = NewBar(dsTop, 100);
  TdxDockControl* site = Site(dsTop);
  TdxDockRow* row = site->Rows(0);
  // Takes the window out of the row's columns only. The toolbar itself stays in RowBars and keeps
  // pointing to the row, so the row survives with no columns until LeaveDockRow gives up that last
  // hold.
  site->RemoveBarControl(bar->Control());
  EXPECT_EQ(site->LiveRowCount(), 1);
  EXPECT_EQ(row->ColumnCount(), 0);
  EXPECT_EQ(row->RowBars().size(), 1u);
  EXPECT_EQ(bar->CurrentDockRow(), row);
  bar->LeaveDockRow(true);
  EXPECT_EQ(site->LiveRowCount(), 0);
}

// ---- row layout -------------------------------------------------------------------------------------

class BarDockRowLayoutTest : public BarDockControlTest {
 protected:
  // Three toolbars in row 0 of the top site: 150, 120 and 100 long, wanted at 0, 200 and 330.
  void SetUp() override {
    BarDockControlTest::SetUp();
    // Wide enough for all three wanted places, the last of which ends at 330 + 100 = 430, so the
    // toolbars start out unsqueezed.
    Form->SetClientWidth(600);
    for (auto [length, left] : {std::pair{150, 0}, {120, 200}, {100, 330}}) Bars.push_back(NewBar(dsTop, length, 0, true, left));
    S = Site(dsTop);
    ASSERT_EQ(S->LiveRowCount(), 1);
    ASSERT_EQ(S->ColumnCount(0), 3);
  }
  void Arrange(int ALength) {
    const int wanted[] = {0, 200, 330};
    // The wanted places are written again before each arrangement, so that a case does not start
    // from where the previous one left the toolbars.
    for (int i = 0; i < 3; ++i) S->Rows(0)->Columns(i)->WantedPos.X = wanted[i];
    // The length is passed in directly, so a row can be laid out for 100 or 400 pixels without
    // resizing the form.
    S->ArrangeRow(0, ALength);
  }
  std::vector<TdxBar*> Bars;
  TdxDockControl* S = nullptr;
};

TEST_F(BarDockRowLayoutTest, ARowGivesRoomAtTheWantedPlacesOrSqueezesItsToolbars) {
  using Places = std::vector<std::pair<int, int>>;
  struct Case {
    int Length;
    Places Expected;
    std::vector<bool> Shortened;
  };
  // Short of room every toolbar keeps its minimal length and the mark (40 + 11), even past the row's
  // end; the first one takes what is left in front of the others.
  const std::vector<Case> cases{
      {400, {{0, 150}, {180, 120}, {300, 100}}, {false, false, false}},
      {200, {{0, 98}, {98, 51}, {149, 51}}, {true, true, true}},
      {100, {{0, 51}, {51, 51}, {102, 51}}, {true, true, true}},
  };
  // With 400 pixels the third toolbar has to end at 400, so it moves from 330 to 300 and pushes
  // the second from 200 to 300 - 120 = 180. With 200 the last two shrink to 51 each and the first
  // gets 200 - 102 = 98. With 100 the three minima add up to 153 and run past the end.
  for (const Case& c : cases) {
    Arrange(c.Length);
    EXPECT_EQ(BarDockControlTest::Places(S, 0), c.Expected) << c.Length;
    for (int i = 0; i < 3; ++i) {
      auto* w = static_cast<TdxBarControl*>(S->ColumnWindow(0, i));
      EXPECT_EQ(w->MinLength(), kMinLength + 11) << c.Length;
      EXPECT_EQ(w->Shortened(), c.Shortened[static_cast<std::size_t>(i)]) << c.Length << " column " << i;
      EXPECT_EQ(w->Height(), kThickness);
    }
  }
}

TEST_F(BarDockRowLayoutTest, AutoAlignClosesTheGapsAndRestSpaceStretches) {
  // Aligned toolbars follow each other directly: 150, then 150 + 120 = 270. The last 30 of the 400
  // pixels stay free, since aligning stretches nothing.
  M->SetAutoAlignBars(true);
  Arrange(400);
  EXPECT_EQ(Places(S, 0), (std::vector<std::pair<int, int>>{{0, 150}, {150, 120}, {270, 100}}));
  M->SetAutoAlignBars(false);

  // The second toolbar starts right behind the first at 150 and grows to the third at 300, so its
  // length becomes 150 instead of 120.
  Bars[1]->SetUseRestSpace(true);
  Arrange(400);
  EXPECT_EQ(Places(S, 0), (std::vector<std::pair<int, int>>{{0, 150}, {150, 150}, {300, 100}}))
      << "to the next toolbar";
  Bars[1]->SetUseRestSpace(false);
  // The third toolbar runs from 180 + 120 = 300 to the end at 400, which is exactly its own 100
  // pixels; the result equals the plain layout.
  Bars[2]->SetUseRestSpace(true);
  Arrange(400);
  EXPECT_EQ(Places(S, 0), (std::vector<std::pair<int, int>>{{0, 150}, {180, 120}, {300, 100}}))
      << "the last one packs up behind the one before and runs to the row's end";
}

TEST_F(BarDockControlTest, RowSpacingFollowsEveryRowButTheLast) {
  TRowPainter::Spacing = 4;
  TdxBar* a = NewBar(dsTop, 100, 0);
  TdxBar* b = NewBar(dsTop, 100, 1);
  NewBar(dsTop, 100, 2);
  TdxDockControl* site = Site(dsTop);
  // Asks for a fresh layout before the sums are checked: two rows of 30 and a last one of 26 make
  // 86, which is 3 * 26 + 8.
  site->RequestLayout();
  EXPECT_EQ(site->RowThickness(0), kThickness + 4);
  EXPECT_EQ(site->RowThickness(2), kThickness);
  EXPECT_EQ(site->Height(), 3 * kThickness + 8);
  EXPECT_EQ(a->Control()->Top(), 0);
  EXPECT_EQ(b->Control()->Top(), kThickness + 4);
}

// ---- sizing ---------------------------------------------------------------------------------------

TEST_F(BarDockControlTest, RightAndBottomSitesKeepTheirOuterEdgeAndSunkenBordersAddTwo) {
  for (TdxBarDockingStyle style : {dsRight, dsBottom}) {
    TdxDockControl* site = Site(style);
    // Right and bottom sites grow inwards. What must stay fixed is Left + Width or Top + Height,
    // and both lambdas read the site anew at every call.
    auto outer = [&] { return style == dsRight ? site->Left() + site->Width() : site->Top() + site->Height(); };
    auto extent = [&] { return style == dsRight ? site->Width() : site->Height(); };
    const int edge = style == dsRight ? Form->ClientWidth() : Form->ClientHeight();
    TdxBar* first = NewBar(style, 100, 0);
    EXPECT_EQ(outer(), edge);
    EXPECT_EQ(extent(), kThickness);
    TdxBar* second = NewBar(style, 100, 1);
    EXPECT_EQ(outer(), edge);
    EXPECT_EQ(extent(), 2 * kThickness);
    // Hiding the second toolbar removes its row, so the site has to shrink back to one thickness
    // while its outer edge stays at the form's edge.
    second->SetVisible(false);
    Pump();
    EXPECT_EQ(outer(), edge);
    EXPECT_EQ(extent(), kThickness);

    M->SetSunkenBorder(true);
    EXPECT_EQ(extent(), kThickness + 2);
    EXPECT_EQ(outer(), edge);
    // Done while the sunken border is still on: the extra two pixels belong to a site with
    // toolbars, and the empty one must come out as 0, not 2.
    first->SetVisible(false);
    Pump();
    EXPECT_EQ(extent(), 0) << "an empty site stays empty";
    M->SetSunkenBorder(false);
  }
}

// A toolbar window that counts as a menu: the root of a popup chain.
class TMenuLikeToolbar : public TdxBarControl {
  VW_CLASS(TMenuLikeToolbar, TdxBarControl)
 public:
  explicit TMenuLikeToolbar(TComponent* AOwner) : TdxBarControl(AOwner) {}
  // Makes the window count as a menu, which is the only difference from an ordinary toolbar window
  // in this test.
  int BarKind() const override { return 2; }
};
class TMenuLikeBar : public TdxBar {
  VW_CLASS(TMenuLikeBar, TdxBar)
 public:
  explicit TMenuLikeBar(TComponent* AOwner) : TdxBar(AOwner) {}
  TClass BarControlClass() const override { return TMenuLikeToolbar::StaticClass(); }
};

TEST_F(BarDockControlTest, AResizedSiteClosesAnActiveToolbarButNotAnActiveMenu) {
  TdxBar* docked = NewBar(dsTop, 100, 0);
  docked->Control()->SetActiveState(true);
  ASSERT_EQ(ActiveBarWindow, docked->Control());
  // A second row makes the site grow from 26 to 52. It is this change of size, not the new toolbar
  // as such, that closes the active chain.
  TdxBar* grows = NewBar(dsTop, 100, 1);
  EXPECT_EQ(ActiveBarWindow, nullptr) << "the chain rooted in the site's toolbar closed";

  auto* menu = new TMenuLikeBar(Form);
  menu->AttachToParent(M);
  menu->SetDockingStyle(dsNone);
  menu->SetVisible(true);
  Pump();
  menu->Control()->SetActiveState(true);
  ASSERT_EQ(ActiveBarWindow, menu->Control());
  // Removing the second row resizes the site again, from 52 to 26, this time with a floating menu
  // active. The site must leave a chain alone that does not start in a toolbar.
  grows->SetVisible(false);
  Pump();
  EXPECT_EQ(Site(dsTop)->Height(), kThickness);
  EXPECT_EQ(ActiveBarWindow, menu->Control()) << "a menu's chain stays open";
  // ActiveBarWindow is global, so the menu is deactivated before its window is destroyed with the
  // form.
  menu->Control()->SetActiveState(false);
}

TEST_F(BarDockControlTest, AStandAloneSiteIsThreeHighWhenEmptyAtDesignTimeAndRestylesItsToolbarsOnAlign) {
  auto* site = new TdxBarDockControl(Form);
  site->SetBarManager(M);
  site->SetParent(Form);
  site->SetAlign(dalTop);
  site->HandleNeeded();
  Pump();
  EXPECT_EQ(site->Height(), 0) << "at run time";
  site->SetDesigning(true);
  // Sending WM_SIZE by hand makes the site work out its size again now that it is in design mode.
  // Allowing zero size afterwards takes effect without such a message.
  SendMessage(site->Handle(), WM_SIZE, 0, 0);
  EXPECT_EQ(site->ClientHeight(), 3) << "at design time";
  site->SetAllowZeroSizeInDesignTime(true);
  EXPECT_EQ(site->ClientHeight(), 0) << "unless zero is allowed";
  site->SetDesigning(false);

  auto* bar = new TFixedThicknessBar(Form);
  bar->AttachToParent(M);
  auto* button = new TdxBarButton(Form);
  button->SetTag(80);
  bar->ItemLinks()->AddItem(button);
  bar->SetDockControl(site);
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  Pump();
  ASSERT_EQ(bar->Control()->DockControl(), site);
  EXPECT_EQ(site->Height(), kThickness);
  // Turning the site from top to left swaps the toolbar's dimensions: the 26 of thickness become
  // its width and the button's 80 its height. The toolbar's window is fetched again for each
  // check, since the change of style may have replaced it.
  site->SetAlign(dalLeft);
  Pump();
  EXPECT_EQ(site->DockSiteStyle(), dsLeft);
  ASSERT_NE(bar->Control(), nullptr);
  EXPECT_EQ(bar->Control()->DockingStyle(), dsLeft);
  EXPECT_EQ(bar->Control()->Width(), kThickness);
  EXPECT_EQ(bar->Control()->Height(), 80);
  EXPECT_EQ(site->Width(), kThickness);
}

// ---- input and colour -------------------------------------------------------------------------------

TEST_F(BarDockControlTest, ClicksCustomizeShowTheToolbarsPopupAndLeaveTheSiteInactive) {
  auto* site = new TRecordingSite(Form);
  site->SetBarManager(M);
  site->SetParent(Form);
  site->SetAlign(dalBottom);
  site->HandleNeeded();
  // Messages go straight to the window procedure. The double click switches the manager to
  // customizing, and the test must end that mode itself before a right click can bring up the
  // popup.
  SendMessage(site->Handle(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 1));
  EXPECT_TRUE(M->IsCustomizing());
  SendMessage(site->Handle(), WM_RBUTTONDOWN, 0, MAKELPARAM(5, 1));
  EXPECT_EQ(site->Popups, 0) << "not while customizing";
  M->SetCustomizing(false);
  SendMessage(site->Handle(), WM_RBUTTONDOWN, 0, MAKELPARAM(5, 1));
  EXPECT_EQ(site->Popups, 1);

  // A second form takes the activation away. Otherwise the form would already be active and the
  // check after the mouse message would prove nothing.
  TForm* other = nullptr;
  Application->CreateForm(other);
  other->Show();
  Pump();
  ASSERT_NE(GetActiveWindow(), Form->Handle());
  // For WM_MOUSEACTIVATE the first parameter is the top-level window and the second packs the
  // hit-test code with the mouse message. MA_NOACTIVATE keeps the site itself from being
  // activated, so the form has to be brought up by the handler.
  EXPECT_EQ(SendMessage(site->Handle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(Form->Handle()),
                        MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_NOACTIVATE);
  EXPECT_EQ(GetActiveWindow(), Form->Handle()) << "the form came up";
  TObject::Free(other);
}

TEST_F(BarDockControlTest, ASiteOnADialogStyleOrBorderlessFormIsNotInAPopupWindow) {
  // Repeats the activation check for two border styles, each with a form, manager and site of its
  // own. The outcome must be the same as on the ordinary form of the test before.
  for (TFormBorderStyle style : {bsDialog, bsNone}) {
    SCOPED_TRACE(static_cast<int>(style));
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetBorderStyle(style);
    form->SetBounds(100, 100, 300, 200);
    auto* manager = new TdxBarManager(form);
    auto* site = new TdxBarDockControl(form);
    site->SetBarManager(manager);
    site->SetParent(form);
    site->SetAlign(dalTop);
    form->Show();
    TForm* other = nullptr;
    Application->CreateForm(other);
    other->Show();
    Pump();
    ASSERT_NE(GetActiveWindow(), form->Handle());
    EXPECT_EQ(SendMessage(site->Handle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(form->Handle()),
                          MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_NOACTIVATE);
    EXPECT_EQ(GetActiveWindow(), form->Handle()) << "the form came up";
    TObject::Free(other);
    TObject::Free(form);
  }
}

TEST_F(BarDockControlTest, AnOwnColourTurnsUseOwnColorOnAndGivingItUpBringsTheManagersBack) {
  // With automatic colouring off, the manager's DockColor is what a site shows, so the expected
  // colours are under the test's control.
  M->SetAutoDockColor(false);
  M->SetDockColor(clTeal);
  auto* site = new TdxBarDockControl(Form);
  site->SetBarManager(M);
  site->SetParent(Form);
  EXPECT_EQ(site->Color(), clTeal);
  EXPECT_FALSE(site->UseOwnColor());
  EXPECT_FALSE(site->IsColorStored());
  site->SetColor(clMaroon);
  EXPECT_TRUE(site->UseOwnColor());
  EXPECT_TRUE(site->IsColorStored());
  // Changed while the site has its own colour. Giving that colour up later must therefore fetch
  // the current clNavy and not the clTeal the site started with.
  M->SetDockColor(clNavy);
  EXPECT_EQ(site->Color(), clMaroon) << "its own colour stays";
  site->SetUseOwnColor(false);
  EXPECT_EQ(site->Color(), clNavy);
  EXPECT_FALSE(site->UseOwnColor()) << "applying the manager's colour is no colour of its own";
}

// ---- re-creation and background -------------------------------------------------------------------------

TEST_F(BarDockControlTest, ToolbarsComeBackAtTheirPlacesWhenTheFormsWindowIsRecreated) {
  // Two toolbars that share a row, one on a second row and one on the left site, so the re-created
  // window has to restore row, column and place on more than one site.
  std::vector<TdxBar*> bars{NewBar(dsTop, 150, 0, true, 0), NewBar(dsTop, 120, 0, true, 200),
                            NewBar(dsTop, 100, 1), NewBar(dsLeft, 90, 0)};
  auto snapshot = [&] {
    std::vector<std::vector<int>> places;
    for (TdxBar* bar : bars) {
      TdxBarControl* w = bar->Control();
      // A toolbar without a visible window gives an empty entry. One that fails to come back
      // therefore shows as a difference between the snapshots and does not end the test with a
      // null pointer.
      if (!w || !w->HandleAllocated() || !IsWindowVisible(w->Handle())) {
        places.push_back({});
        continue;
      }
      places.push_back({bar->DockingStyle(), RowOf(bar), w->Left(), w->Top(), w->Width(), w->Height()});
    }
    return places;
  };
  const auto before = snapshot();
  // Entry 2 of a place is the window's Left. This confirms that the second toolbar stands away
  // from the first, so the comparison below tests a gap that simple packing would lose.
  ASSERT_EQ(before[1][2], 200);
  Form->RecreateWnd();
  Form->HandleNeeded();
  Pump();
  EXPECT_EQ(snapshot(), before);
}

TEST_F(BarDockControlTest, TheBackgroundBitmapIsTiledFromTheSitesOrigin) {
  auto* site = new TdxBarDockControl(Form);
  site->SetBarManager(M);
  site->SetParent(Form);
  site->SetAlign(dalNone);
  // The position is not a multiple of the 3 by 2 tile: 37 % 3 and 41 % 2 both leave 1. A pattern
  // that started at the form's origin would be shifted by one pixel each way and fail the
  // comparison.
  site->SetBounds(37, 41, 60, 30);
  TBitmap tile;
  tile.SetPixelFormat(pf24bit);
  tile.SetSize(3, 2);
  // Six different colours, so a shift in either direction or swapped axes changes every sampled
  // pixel.
  const TColor colours[2][3] = {{clRed, clLime, clBlue}, {clYellow, clFuchsia, clAqua}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) tile.Canvas()->SetPixels(x, y, colours[y][x]);
  site->SetBackgroundBitmap(&tile);
  site->HandleNeeded();
  // A toolbar gives the site its height: an empty one is none high at run time.
  auto* bar = new TFixedThicknessBar(Form);
  bar->AttachToParent(M);
  auto* button = new TdxBarButton(Form);
  button->SetTag(30);
  bar->ItemLinks()->AddItem(button);
  bar->SetDockControl(site);
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  Pump();
  ASSERT_EQ(site->ClientHeight(), kThickness);
  ASSERT_EQ(site->ClientWidth(), 60);
  EXPECT_TRUE(site->HasBackgroundPicture());
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made compatible with the screen, because a new memory DC holds a monochrome bitmap and a
  // bitmap matching it would lose the colours.
  HBITMAP pixels = CreateCompatibleBitmap(screen, 60, 30);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, pixels);
  EXPECT_EQ(SendMessage(site->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  // Each point is reduced to its place in the tile: (4, 1) gives column 1 of row 1, fuchsia, and
  // (29, 17) gives column 2 of row 1, aqua. The last point is the far corner of the 60 by 26 area.
  for (TPoint p : {TPoint{0, 0}, TPoint{1, 0}, TPoint{4, 1}, TPoint{29, 17}, TPoint{59, 25}})
    EXPECT_EQ(GetPixel(dc, p.X, p.Y), static_cast<COLORREF>(colours[p.Y % 2][p.X % 3])) << p.X << "," << p.Y;
  // The old bitmap is selected back first, since GDI does not delete a bitmap while it is selected
  // into a DC.
  SelectObject(dc, old);
  DeleteObject(pixels);
  DeleteDC(dc);
}

// ---- pictures -----------------------------------------------------------------------------------------

class BarDockPicturesTest : public BarToolbarFixture {};

TEST_F(BarDockPicturesTest, TwoRowsOnTopAndAToolbarOnTheLeftInEveryStyle) {
  Form->SetBounds(100, 100, 520, 260);
  struct Place {
    const char* Caption;
    TdxBarDockingStyle Style;
    int Buttons, Row, Left;
  };
  for (const Place& p : {Place{"File", dsTop, 4, 0, 0}, Place{"Edit", dsTop, 3, 0, 200}, Place{"View", dsTop, 5, 1, 0},
                         Place{"Tools", dsLeft, 3, 0, 0}}) {
    // Floating first: docking then places it by the row and place it names.
    TdxBar* bar = AddToolbar<TdxBar>(p.Caption, dsNone, p.Buttons, 100, 22, 2);
    // "File" and "Edit" share the first row at 0 and 200, so OneOnRow is set only for the toolbar
    // on the second row and the one on the left.
    bar->SetRow(p.Row);
    bar->SetOneOnRow(p.Row > 0 || p.Style == dsLeft);
    bar->SetDockedLeft(p.Left);
    bar->SetDockingStyle(p.Style);
  }
  Pump();
  TdxDockControl* top = M->Bars()->DockControls(dsTop);
  TdxDockControl* left = M->Bars()->DockControls(dsLeft);
  auto shoot = [&](const std::string& AStyle) {
    // Runs once for each style. A new style can change the toolbars' sizes, so the layout is left
    // to settle before rows and columns are counted. A failed ASSERT leaves only this call, and
    // the next style is still tried.
    Pump();
    ASSERT_EQ(top->LiveRowCount(), 2) << AStyle;
    EXPECT_EQ(top->ColumnCount(0), 2) << AStyle;
    EXPECT_EQ(left->LiveRowCount(), 1) << AStyle;
    // Row thickness varies with the style here, so the site's height is compared with the sum it
    // reports for its rows and not with a number.
    EXPECT_EQ(top->Height(), top->RowsExtent()) << AStyle;
    // Repaints frame and child windows at once, so the picture does not show remains of the style
    // before.
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    RECT r;
    GetWindowRect(Form->Handle(), &r);
    SaveScreenArea("bars/dock-rows-" + AStyle + ".png", TRect(r.left, r.top, r.right, r.bottom), 2);
  };
  barpaintertest::ForEachBarStyle(M, shoot);
}

}  // namespace
