// The flat family: ExtraFlat widths, separators, row lines, the Office-2003 gradients and the
// navigator of each style on pixels.
#include "tests/ui/pages/PageControlFixture.h"

#include "tests/ui/foundation/Surface.h"
#include "ui/foundation/painters/ExtendedStylePainters.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/foundation/painters/StandardPainters.h"
#include "ui/pages/PCExtraFlatPainters.h"

namespace pagecontroltest {
namespace {

// Style numbers as SetStyle takes them; the casts to TcxPCExtraFlatPainter below need all three to
// select a painter derived from it.
constexpr int kExtraFlat = 5, kUltraFlat = 6, kOffice11 = 8;

// Returns the control it was given, so that a test can create and style one in a single
// expression.
TcxPageControl* Styled(PageControlTest* T, TcxPageControl* Control, int Style) {
  Control->SetStyle(Style);
  (void)T;
  return Control;
}

TEST_F(PageControlTest, ExtraFlatTabWidths) {
  TcxPageControl* control = Styled(this, MakeControl(300, 120, {"", "Ab"}), kExtraFlat);
  EXPECT_EQ(control->Tabs()->Tab(0)->NormalWidth(), 12);
  // The tab adds 9 pixels to its measured text, so a caption that measures 14 gets a tab 23 wide.
  EXPECT_EQ(control->Tabs()->Tab(1)->NormalWidth(), control->MeasureTabCaptionWidth(control->Tabs()->Tab(1)) + 9);
}

TEST_F(PageControlTest, SeparatorsStandBetweenUnselectedNeighboursOnly) {
  for (int style : {kExtraFlat, kUltraFlat, kOffice11}) {
    TcxPageControl* control = Styled(this, MakeControl(300, 120, {"Scenes", "Signals", "Wall", "Timing"}), style);
    // With tab 1 selected, 2 and 3 are the only neighbours that are both unselected, so only index
    // 2 may have a separator.
    control->SetActivePage(control->Pages(1));
    Pump();
    auto* painter = static_cast<TcxPCExtraFlatPainter*>(control->Painter());
    // Scenes | Signals: none (the next is selected); Signals: selected; Wall | Timing: one.
    EXPECT_TRUE(painter->SeparatorBounds(0).Left >= painter->SeparatorBounds(0).Right) << style;
    EXPECT_TRUE(painter->SeparatorBounds(1).Left >= painter->SeparatorBounds(1).Right) << style;
    TRect s = painter->SeparatorBounds(2);
    TRect wall = control->Tabs()->Tab(2)->FullRect();
    // The pixels below are read relative to this edge, so a separator in another place ends the
    // test here.
    ASSERT_EQ(s.Left, wall.Right) << style;
    int y = (s.Top + s.Bottom) / 2;
    if (style == kOffice11) {
      // The Office 11 separator is two columns, shadow and then highlight; the other two styles
      // draw a single shadow column.
      EXPECT_EQ(s.Right - s.Left, 2);
      EXPECT_EQ(Pixel(control, s.Left, y), ColorToRGB(Office11LineShadowColor));
      EXPECT_EQ(Pixel(control, s.Left + 1, y), ColorToRGB(Office11LineHighlightColor));
    } else {
      EXPECT_EQ(s.Right - s.Left, 1) << style;
      EXPECT_EQ(Pixel(control, s.Left, y), ColorToRGB(clBtnShadow)) << style;
    }
    EXPECT_TRUE(painter->SeparatorBounds(3).Left >= painter->SeparatorBounds(3).Right) << "the last tab";
  }
}

TEST_F(PageControlTest, UltraFlatRowLinesMarkTheSelectedRow) {
  TcxPageControl* control =
      Styled(this, MakeControl(200, 150, {"Scene one", "Scene two", "Scene three", "Scene four"}), kUltraFlat);
  control->SetMultiLine(true);
  // The test compares the selected row with one other row, so it needs exactly two.
  ASSERT_EQ(control->Layout()->RowCount(), 2);
  control->SetActivePage(control->Pages(0));
  Pump();
  SaveControl("pagecontrol/ultraflat-row-lines.png", control);
  // Reads three pixels upwards from the bottom of the tab's row, lowest first, at x = 194. The
  // index passed in is a visible one, which equals the tab index here because no tab is hidden.
  auto lines = [&](int TabIndex) {
    TRect body;
    static_cast<TcxPCExtraFlatPainter*>(control->Painter())->TabBodyBounds(TabIndex, true, body);
    int x = 199 - 5;  // past the tabs' ends: only the row's band
    return std::vector<win::COLORREF>{Pixel(control, x, body.Bottom - 1), Pixel(control, x, body.Bottom - 2),
                                      Pixel(control, x, body.Bottom - 3)};
  };
  using C = std::vector<win::COLORREF>;
  const win::COLORREF face = ColorToRGB(clBtnFace), black = ColorToRGB(clBlack);
  int selectedRow = control->Tabs()->Tab(0)->VisibleRow();
  // Tabs fill the rows in order, so if tab 2 still shares the row of tab 0, tab 3 is the one in
  // the other row.
  int otherTab = control->Tabs()->Tab(2)->VisibleRow() != selectedRow ? 2 : 3;
  // The selected row has its black line third from the bottom, the other row second from the
  // bottom.
  EXPECT_EQ(lines(control->Tabs()->Tab(0)->VisibleIndex()), (C{face, face, black}));
  EXPECT_EQ(lines(otherTab), (C{face, black, face}));
}

TEST_F(PageControlTest, Office11GradientsAndTheirMix) {
  TcxPageControl* control = Styled(this, MakeControl(300, 200, {"Scenes", "Signals"}), kOffice11);
  Pump();
  TRect page = control->Painter()->PageClientBounds();
  EXPECT_TRUE(control->Painter()->RepaintsOnResize());
  // The gradient runs down the page, so a pixel near the top differs from one near the bottom.
  EXPECT_NE(Pixel(control, 150, page.Top + 1), Pixel(control, 150, page.Bottom - 2));
  EXPECT_EQ(Pixel(control, 150, page.Top), ColorToRGB(Office11GradientLightColor));
  // A resize repaints the whole control.
  EXPECT_TRUE(control->InvalidatesChildren());

  control->SetOptions(control->Options() - TcxPCOptions{pcoGradient});
  Pump();
  // A flat fill does not depend on the control's height, so a resize no longer needs a full
  // repaint.
  EXPECT_FALSE(control->Painter()->RepaintsOnResize());
  // Without the gradient option its two end colours are blended half and half into one colour,
  // which top and bottom then share.
  const win::COLORREF mix = ColorToRGB(BlendColorsByPercent(Office11GradientLightColor, Office11GradientDarkColor, 50));
  EXPECT_EQ(Pixel(control, 150, page.Top + 1), mix);
  EXPECT_EQ(Pixel(control, 150, page.Bottom - 2), mix);
  // The tab row's background too.
  TRect row = control->Tabs()->Tab(1)->FullRect();
  // Twenty pixels past the last tab, where only the row's background is painted.
  EXPECT_EQ(Pixel(control, row.Right + 20, row.Top + 2), mix);
}

// Adds nothing to the standard painter; being registered under a name is all the test needs of it.
class TProbeSkin : public TcxStandardLookAndFeelPainter {};
// The registry is given its address, so it lives at namespace scope and outlasts the test that
// registers it.
const TProbeSkin kProbeSkin;

TEST_F(PageControlTest, Office11IsNotTheAutomaticStyleUnderASkin) {
  TcxPageControl* control = MakeControl(300, 120, {"A"});
  // Style 0 leaves the choice to the look-and-feel, as the next expectation shows.
  control->SetStyle(0);
  control->LookAndFeel()->SetKind(lfOffice11);
  EXPECT_EQ(control->Painter()->PainterClass(), cxPCOffice11Style());
  ASSERT_TRUE(ExtendedStylePainterRegistry()->RegisterPainter("ProbeTabs", &kProbeSkin, nullptr));
  control->LookAndFeel()->SetSkinName("ProbeTabs");
  EXPECT_NE(control->Painter()->PainterClass(), cxPCOffice11Style());
  // The control moves off the probe's name before the probe is unregistered, so it does not go on
  // naming a painter that the registry has dropped.
  control->LookAndFeel()->SetSkinName("");
  ExtendedStylePainterRegistry()->UnregisterPainter("ProbeTabs");
}

// The navigators of the flat family, and of the slanted styles beside them.
TEST_F(PageControlTest, TheFlatFamilysNavigators) {
  using Ints = std::vector<int>;
  // Extent is the height shared by a style's buttons, Lengths are their widths and Spacings the
  // gaps between neighbours. For UltraFlat this adds up to 11 + 15 + 15 + 14 + 1 + 1 + 3 = 60
  // pixels.
  struct {
    int Style;
    int Extent;
    Ints Lengths;  // go, left, right, close in queue order
    Ints Spacings;
  } cases[] = {
      {kExtraFlat, 13, {13, 13, 13, 13}, {0, 3, 3}},
      {kUltraFlat, 15, {11, 15, 15, 14}, {1, 1, 3}},
      {kOffice11, 15, {11, 15, 15, 14}, {1, 1, 3}},
      {9 /* Slanted */, 17, {13, 17, 17, 16}, {1, 1, 3}},
      {10 /* OneNote */, 17, {13, 17, 17, 16}, {1, 1, 3}},
  };
  for (const auto& c : cases) {
    TcxPageControl* control = Styled(
        this, MakeControl(220, 120, {"First scene", "Second scene", "Third scene", "Fourth scene"}), c.Style);
    // The go and close buttons join the two arrows, which makes the four entries that each case
    // lists.
    control->SetOptions(control->Options() + TcxPCOptions{pcoGoDialog, pcoCloseButton});
    auto* painter = static_cast<TcxPCStandardPainter*>(control->Painter());
    const auto& queue = painter->NavigatorButtonPositions();
    ASSERT_EQ(queue.size(), 4u) << c.Style;
    Ints lengths, spacings;
    for (std::size_t i = 0; i < queue.size(); ++i) {
      EXPECT_EQ(queue[i].Bounds.Bottom - queue[i].Bounds.Top, c.Extent) << c.Style;
      lengths.push_back(queue[i].Bounds.Right - queue[i].Bounds.Left);
      // The first button has no left neighbour, so four lengths go with three gaps.
      if (i > 0) spacings.push_back(queue[i].Bounds.Left - queue[i - 1].Bounds.Right);
    }
    EXPECT_EQ(lengths, c.Lengths) << c.Style;
    EXPECT_EQ(spacings, c.Spacings) << c.Style;
  }
}

TEST_F(PageControlTest, DisabledNavigatorLooks) {
  // ExtraFlat: the disabled backward arrow is an outline in the shadow colour around a light face.
  TcxPageControl* control =
      Styled(this, MakeControl(220, 120, {"First scene", "Second scene", "Third scene", "Fourth scene"}), kExtraFlat);
  Pump();
  auto* painter = static_cast<TcxPCStandardPainter*>(control->Painter());
  TRect left;
  for (const auto& b : painter->NavigatorButtonPositions())
    if (b.Button == nbTopLeft) left = b.Bounds;
  // The outline belongs to the disabled look, so the arrow's state is settled before its pixels
  // are read.
  ASSERT_EQ(control->NavigatorButtonState(nbTopLeft), nbsDisabled);
  // The left arrow's glyph at (5, 2): its tip (0, 4) and its middle (2, 4).
  EXPECT_EQ(Pixel(control, left.Left + 5, left.Top + 6), ColorToRGB(clBtnShadow));
  // The glyph's offset (5, 2) plus its middle (2, 4) gives (7, 6) within the button.
  EXPECT_EQ(Pixel(control, left.Left + 7, left.Top + 6), ColorToRGB(LightButtonFaceColor()));

  // UltraFlat on a disabled control: embossed glyphs, highlight under shadow.
  control->SetStyle(kUltraFlat);
  control->SetEnabled(false);
  Pump();
  TRect right;
  // The painter is fetched again because the style has changed since the pointer above was taken.
  for (const auto& b : static_cast<TcxPCStandardPainter*>(control->Painter())->NavigatorButtonPositions())
    if (b.Button == nbBottomRight) right = b.Bounds;
  // Counts colours over the whole button, so the check does not depend on the exact shape of the
  // glyph.
  int highlight = 0, shadow = 0;
  for (int y = right.Top; y < right.Bottom; ++y)
    for (int x = right.Left; x < right.Right; ++x) {
      win::COLORREF c = Pixel(control, x, y);
      highlight += c == ColorToRGB(clBtnHighlight);
      shadow += c == ColorToRGB(clBtnShadow);
    }
  // The shadow copy covers much of the highlight copy, so fewer highlight pixels stay visible and
  // their bound is lower.
  EXPECT_GT(highlight, 3);
  EXPECT_GT(shadow, 10);
}

}  // namespace
}  // namespace pagecontroltest
