// The "Skin" tab style: growths of the selected and the other tabs, the selected tab drawn last,
// tab and navigator frames from a probe skin, the page pane by HideTabs and ShowFrame, and "Tabs"
// wherever there is no skin.
#include "tests/ui/skins/SkinFormFixture.h"
#include "ui/foundation/painters/LookAndFeel.h"
#include "ui/pages/PageControl.h"
#include "ui/skins/PCSkinPainter.h"

namespace {

using skintest::ProbeSkin;
using skintest::SkinFormTest;

// Fixture holding a probe skin in which each element draws in one flat colour of its own, so a
// single pixel tells which element, picture and state painted it. SetUp adds the elements and
// registers the skin. MakeControl then builds a page control that uses it, and Code gives the
// colour to expect.
class PCSkinTest : public SkinFormTest {
 protected:
  void SetUp() override {
    SkinFormTest::SetUp();
    probe.Add("PageControl", "TabHeader", 1);
    probe.Add("PageControl", "TabButtonHorz", 4);
    probe.Add("PageControl", "TabButtonVert", 4);
    probe.Add("PageControl", "TabPane", 1);
    probe.Add("Common", "GroupPanel", 1);
    probe.Add("Form", "FormContent", 1);
    TdxSkinControlGroup* g = probe.Skin->GroupByName("PageControl");
    // Three growths belong to the selected tab (2 sideways, 1 up, 3 down) and one to the other
    // tabs. The values differ, so a mix-up of directions shows up in the expected rectangles.
    for (auto [name, value] : {std::pair{"SelectedHeaderHGrow", 2}, {"SelectedHeaderUpGrow", 1},
                               {"SelectedHeaderDownGrow", 3}, {"HeaderDownGrow", 1}}) {
      auto* p = static_cast<TdxSkinIntegerProperty*>(g->Properties()->Add(name, TdxSkinIntegerProperty::StaticClass()));
      p->SetValue(value);
    }
    // Code reads this copy, so it is taken once the last element is in. A path that was not added
    // makes at() throw.
    codes = probe.Numbers;
    RegisterProbe(probe, "PCProbe");
  }
  std::uint32_t Code(const char* Path, TdxSkinElementState State, int Index = 0) {
    return skintest::ProbeCode(codes.at(Path), Index, State);
  }
  // Builds a form 40 larger each way and puts the control at 20, 20, leaving a margin of 20 on
  // every side. A null Skin leaves the skin name unset. Each call overwrites the form field, so a
  // test with two controls keeps only the later form there.
  TcxPageControl* MakeControl(int W, int H, std::initializer_list<const char*> Captions, const char* Skin = "PCProbe") {
    form = MakeForm(W + 40, H + 40);
    auto* control = new TcxPageControl(form);
    control->SetParent(form);
    control->SetBounds(20, 20, W, H);
    if (Skin) control->LookAndFeel()->SetSkinName(Skin);
    for (const char* caption : Captions) {
      auto* page = new TcxTabSheet(form);
      page->SetCaption(caption);
      page->SetPageControl(control);
    }
    Pump();
    return control;
  }
  ProbeSkin probe;
  std::map<std::string, int> codes;
  TForm* form = nullptr;
};

TEST_F(PCSkinTest, TabsGrowByTheSkinsGrowths) {
  TcxPageControl* control = MakeControl(400, 200, {"One", "Two", "Three"});
  ASSERT_EQ(control->Painter()->PainterClass(), cxPCSkinStyle()) << "the automatic style under a skin";
  control->SetTabIndex(1);
  struct {
    TcxTabPosition position;
    TRect selected, other;
  } cases[] = {
      {tpTop, TRect(-2, -1, 2, 3), TRect(0, 0, 0, 2)},
      {tpBottom, TRect(-2, -3, 2, 1), TRect(0, 0, 0, 0)},
      {tpLeft, TRect(-1, -2, 3, 2), TRect(0, 0, 2, 0)},
      {tpRight, TRect(-3, -2, 1, 2), TRect(0, 0, 0, 0)},
  };
  for (auto& k : cases) {
    control->SetTabPosition(k.position);
    Pump();
    TcxPCCustomPainter* p = control->Painter();
    EXPECT_EQ(p->TabRectAdjustment(1), k.selected) << k.position;
    EXPECT_EQ(p->TabRectAdjustment(0), k.other) << k.position;
  }
}

TEST_F(PCSkinTest, TheSelectedTabIsDrawnLastOverItsNeighbours) {
  TcxPageControl* control = MakeControl(400, 200, {"One", "Two", "Three", "Four"});
  control->SetTabIndex(1);
  // Page 3 does not touch the selected tab 1, so the selected tab's growth cannot cover the pixel
  // sampled for the disabled state.
  control->Pages(3)->SetEnabled(false);
  Pump();
  TcxTabs* tabs = control->Tabs();
  const TRect left = tabs->Tab(0)->NormalRect(), selected = tabs->Tab(1)->NormalRect();
  ASSERT_EQ(left.Right, selected.Left) << "no gap between the tabs of a row";
  // The selected tab reaches two pixels into each neighbour and is drawn over them.
  EXPECT_EQ(Pixel(control, selected.Left - 1, selected.Top + 2), Code("PageControl/TabHeader", esPressed));
  // Three pixels to the left is beyond the growth of 2, so this pixel still belongs to the
  // unselected tab 0.
  EXPECT_EQ(Pixel(control, selected.Left - 3, selected.Top + 2), Code("PageControl/TabHeader", esNormal));
  const TRect disabled = tabs->Tab(3)->NormalRect();
  EXPECT_EQ(Pixel(control, disabled.Left + 1, disabled.Top + 2), Code("PageControl/TabHeader", esDisabled));
  // The pane under the tabs.
  const TRect frame = control->Painter()->PageFrameBounds();
  EXPECT_EQ(Pixel(control, frame.Right - 2, frame.Bottom - 2), Code("PageControl/TabPane", esNormal));
  SaveControl("skins/pagecontrol-probe.png", control);
}

TEST_F(PCSkinTest, NavigatorButtonsTakeTheirImagesByDirection) {
  // For either value of the flag the four buttons map onto 0 to 3 without a repeat, matching the
  // four images given to each button element in SetUp.
  EXPECT_EQ(TcxPCSkinPainter::NavigatorImageIndex(nbTopLeft, false), 2);
  EXPECT_EQ(TcxPCSkinPainter::NavigatorImageIndex(nbBottomRight, false), 1);
  EXPECT_EQ(TcxPCSkinPainter::NavigatorImageIndex(nbGoDialog, false), 3);
  EXPECT_EQ(TcxPCSkinPainter::NavigatorImageIndex(nbClose, false), 0);
  EXPECT_EQ(TcxPCSkinPainter::NavigatorImageIndex(nbTopLeft, true), 3);
  EXPECT_EQ(TcxPCSkinPainter::NavigatorImageIndex(nbBottomRight, true), 0);
  EXPECT_EQ(TcxPCSkinPainter::NavigatorImageIndex(nbGoDialog, true), 1);
  EXPECT_EQ(TcxPCSkinPainter::NavigatorImageIndex(nbClose, true), 2);
  // Too many tabs for the row: the scroll arrows show, the left one disabled at the start.
  TcxPageControl* control = MakeControl(160, 120, {"First page", "Second page", "Third page", "Fourth page"});
  auto* p = static_cast<TcxPCSkinPainter*>(control->Painter());
  // An empty list would let the loop below pass without checking a single button.
  ASSERT_FALSE(p->NavigatorButtonPositions().empty());
  for (const auto& b : p->NavigatorButtonPositions()) {
    const TRect& r = b.Bounds;
    const std::uint32_t pixel = Pixel(control, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    const TdxSkinElementState state = b.Button == nbTopLeft ? esDisabled : esNormal;
    EXPECT_EQ(pixel, Code("PageControl/TabButtonHorz", state, TcxPCSkinPainter::NavigatorImageIndex(b.Button, false)))
        << b.Button;
  }
}

TEST_F(PCSkinTest, HiddenTabsShowTheGroupPanelOrTheFormContent) {
  TcxPageControl* control = MakeControl(300, 150, {"One", "Two"});
  control->SetHideTabs(true);
  Pump();
  // ShowFrame must start out false, or the first pixel check would test the wrong case.
  ASSERT_FALSE(control->ShowFrame());
  EXPECT_EQ(Pixel(control, 2, 2), Code("Form/FormContent", esNormal));
  control->SetShowFrame(true);
  Pump();
  EXPECT_EQ(Pixel(control, 2, 2), Code("Common/GroupPanel", esNormal));
}

// The pane is drawn straight at its first draw at one size and kept from its second on: each
// built-in skin's pane comes out the same either way, at a resize too.
TEST_F(PCSkinTest, ThePaneDrawnStraightIsThePaneDrawnFromItsCache) {
  for (const char* skin : {"Black", "Blue", "Foggy", "LiquidSky", "Silver"}) {
    TcxPageControl* control = MakeControl(300, 160, {"One", "Two"}, skin);
    std::vector<std::vector<std::uint32_t>> paints;
    // Index 0 is the first draw at width 300, with 1 and 2 repeating it. Index 3 is the first at
    // 260, with 4 and 5 repeating that. Each group is compared with its own first draw.
    for (int width : {300, 300, 300, 260, 260, 260}) {
      control->SetWidth(width);
      // Asks for a repaint on the passes that keep the width as well.
      control->Invalidate();
      Pump();
      paints.push_back(Pixels(control));
    }
    EXPECT_EQ(paints[1], paints[0]) << skin << ": the second draw, the first from the cache";
    EXPECT_EQ(paints[2], paints[0]) << skin;
    EXPECT_EQ(paints[4], paints[3]) << skin << ": after a resize";
    EXPECT_EQ(paints[5], paints[3]) << skin;
  }
}

TEST_F(PCSkinTest, WithoutASkinTheSkinStyleDrawsAsTabs) {
  TcxPageControl* tabs = MakeControl(300, 150, {"One", "Two", "Three"}, nullptr);
  tabs->SetStyle(1);
  Pump();
  ASSERT_EQ(tabs->Painter()->PainterClass(), cxPCTabsStyle());
  TcxPageControl* skin = MakeControl(300, 150, {"One", "Two", "Three"}, nullptr);
  skin->SetStyle(11);
  Pump();
  ASSERT_EQ(skin->Painter()->PainterClass(), cxPCSkinStyle());
  // The tab strip is the same pixel for pixel.
  const TRect frame = tabs->Painter()->PageFrameBounds();
  ASSERT_EQ(skin->Painter()->PageFrameBounds(), frame);
  // Differing pixels are counted, so a failure reports one total and not a line for every pixel.
  int differ = 0;
  for (int y = 0; y < frame.Top + 2; ++y)
    for (int x = 0; x < 300; ++x) differ += Pixel(tabs, x, y) != Pixel(skin, x, y);
  EXPECT_EQ(differ, 0);
  // The page client area keeps no client shift.
  EXPECT_EQ(skin->Painter()->PageClientExtents(), static_cast<TcxPCTabsPainter*>(tabs->Painter())->TabRowsExtents());
  // The tabs painter's own client extents differ from its row extents, so the equality above would
  // fail if the skin painter returned the same client extents as the tabs painter.
  EXPECT_NE(tabs->Painter()->PageClientExtents(), skin->Painter()->PageClientExtents());
}

}  // namespace
