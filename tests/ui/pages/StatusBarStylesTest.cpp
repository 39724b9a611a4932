// The panel styles: keyboard lamps on the virtual clock, indicator lamps, hints, streaming by
// style name, and the container panel's control.
#include "platform/classes/FormDescription.h"
#include "platform/classes/StdCtrls.h"
#include "platform/win/Keys.h"
#include "platform/win/Focus.h"
#include "tests/ui/foundation/Surface.h"
#include "tests/ui/pages/StatusBarFixture.h"
#include "ui/foundation/painters/ExtendedStylePainters.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/painters/StandardPainters.h"

namespace statusbartest {
namespace {

using namespace win;

// Most tests follow the same path: make a bar, add a panel, choose its style class, then fetch the
// style object the panel created and cast it. The cast is unchecked, so it must name the class
// that was passed to AddStylePanel.
class StatusBarStylesTest : public StatusBarTest {
 protected:
  TdxStatusBar* MakeBar(int Width) {
    form_ = MakeForm(Width, 200);
    auto* bar = new TdxStatusBar(form_);
    bar->SetParent(form_);
    return bar;
  }
  // The panel exists before its style. SetPanelStyleClass creates the style object, so
  // PanelStyle() is to be read only after this call.
  TdxStatusBarPanel* AddStylePanel(TdxStatusBar* Bar, TClass Style) {
    TdxStatusBarPanel* panel = Bar->Panels()->Add();
    panel->SetPanelStyleClass(Style);
    return panel;
  }
  TForm* form_ = nullptr;
};

TEST_F(StatusBarStylesTest, TheKeyboardPanelRepaintsWithinAPollWhenALockKeyToggles) {
  TdxStatusBar* bar = MakeBar(400);
  TdxStatusBarPanel* panel = AddStylePanel(bar, TdxStatusBarKeyboardStatePanelStyle::StaticClass());
  auto* style = static_cast<TdxStatusBarKeyboardStatePanelStyle*>(panel->PanelStyle());
  EXPECT_EQ(style->Notifier()->WatchedKeyCount(), 4);
  EXPECT_EQ(style->InsertKeyAppearance()->KeyCode(), 45);
  EXPECT_EQ(style->ScrollLockKeyAppearance()->ActiveCaption(), "SCRL");
  int paints = 0;
  panel->OnDrawPanel = [&](TdxStatusBarPanel*, TcxCanvas*, const TRect&, bool&) { ++paints; };
  // The first paint and the first polls happen in this time, so the count taken next is a settled
  // starting point.
  RunFor(200);
  const int before = paints;

  // A key that does not toggle repaints nothing, however long it is held.
  Key('A', true);
  RunFor(300);
  Key('A', false);
  RunFor(150);
  EXPECT_EQ(paints, before);

  // The state is read instead of assumed, because the test needs only the change and not a
  // particular starting state.
  const bool wasOn = style->IsKeyOn(style->CapsLockKeyAppearance());
  Key(VK_CAPITAL, true);
  Key(VK_CAPITAL, false);
  RunFor(100);
  // Exactly one more paint is expected. The press and release together make one toggle, and later
  // polls that find no change must not repaint.
  EXPECT_EQ(paints, before + 1);
  EXPECT_NE(style->IsKeyOn(style->CapsLockKeyAppearance()), wasOn);
}

TEST_F(StatusBarStylesTest, InsertReadsOvrWhenToggledOnAndInsOtherwise) {
  TdxStatusBar* bar = MakeBar(400);
  TdxStatusBarPanel* panel = AddStylePanel(bar, TdxStatusBarKeyboardStatePanelStyle::StaticClass());
  auto* style = static_cast<TdxStatusBarKeyboardStatePanelStyle*>(panel->PanelStyle());
  // With Insert as the only key shown, the panel's pixels depend on that one lamp.
  style->SetKeyboardStates({dxksInsert});
  TdxStatusBarKeyStateAppearance* insert = style->InsertKeyAppearance();
  // Equal colours leave the caption as the only difference between on and off. Otherwise the
  // colour alone could make the first two pictures differ, and the final comparison could not
  // succeed.
  insert->SetInactiveFontColor(insert->ActiveFontColor());
  // The picture covers rows 3 to 18 and the first 60 columns, with '#' for black. As a string it
  // can be compared directly.
  auto snapshot = [&] {
    std::string rows;
    for (int y = 3; y < 19; ++y) rows += Row(bar, y, 0, 60, {{'#', RGB(0, 0, 0)}}) + "\n";
    return rows;
  };
  // Insert may already be on, in which case one press turns it off. The assertion below then makes
  // sure that the test starts from the off state.
  if (style->IsKeyOn(insert)) {
    Key(VK_INSERT, true);
    Key(VK_INSERT, false);
  }
  RunFor(120);
  ASSERT_FALSE(style->IsKeyOn(insert));
  const std::string ins = snapshot();
  Key(VK_INSERT, true);
  Key(VK_INSERT, false);
  // The panel learns of the key by polling, so time has to pass before the new caption can be
  // expected on the screen.
  RunFor(120);
  ASSERT_TRUE(style->IsKeyOn(insert));
  const std::string ovr = snapshot();
  EXPECT_NE(ovr, ins);
  // Off again but with "OVR" as the inactive caption: the same pixels as when it was on.
  Key(VK_INSERT, true);
  Key(VK_INSERT, false);
  // The key is off now, but its caption reads as it did when on. Equal pictures therefore show
  // that the earlier one really contained "OVR" and not just some other change.
  insert->SetInactiveCaption("OVR");
  RunFor(120);
  EXPECT_EQ(snapshot(), ovr);
}

TEST_F(StatusBarStylesTest, AKeyboardPanelWithoutKeysIsFiftyWideAndOnlyBackground) {
  TdxStatusBar* bar = MakeBar(400);
  TdxStatusBarPanel* panel = AddStylePanel(bar, TdxStatusBarKeyboardStatePanelStyle::StaticClass());
  // The last panel stretches over the rest of the bar. A second panel is needed so that the first
  // keeps its own width.
  AddStylePanel(bar, TdxStatusBarTextPanelStyle::StaticClass());
  auto* style = static_cast<TdxStatusBarKeyboardStatePanelStyle*>(panel->PanelStyle());
  EXPECT_TRUE(style->SuppressPanelBevel());
  EXPECT_TRUE(panel->Fixed());
  style->SetKeyboardStates({});
  panel->SetWidth(300);  // ignored: the style sizes its panel
  Pump();
  EXPECT_EQ(bar->ViewInfo()->PanelViewInfo(0)->Bounds(), TRect(0, 2, 50, 20));
  std::string row = Row(bar, 10, 0, 50, {{'.', ColorToRGB(clBtnFace)}});
  EXPECT_EQ(row, std::string(50, '.'));
  // Row 2 is the top row of the panel, where a bevel would be drawn. Finding only background there
  // confirms that the bevel is suppressed, while row 10 above checks the middle.
  EXPECT_EQ(Row(bar, 2, 0, 50, {{'.', ColorToRGB(clBtnFace)}}), std::string(50, '.'));
}

// Lamps stand in a row, each 17 wide and followed by a spacing of 4, so one takes 21 pixels. The
// red one is probed at 1 + 4 + 4 * 21 + 8 = 97: bevel, leading spacing, four lamps before it and
// half its own width.
TEST_F(StatusBarStylesTest, IndicatorLampsComeFromTheirBitmapsAndSizeThePanel) {
  TdxStatusBar* bar = MakeBar(400);
  TdxStatusBarPanel* panel = AddStylePanel(bar, TdxStatusBarStateIndicatorPanelStyle::StaticClass());
  auto* style = static_cast<TdxStatusBarStateIndicatorPanelStyle*>(panel->PanelStyle());
  // With no indicators the style still asks for 20 pixels, so an empty panel does not collapse.
  EXPECT_EQ(style->ContentMinWidth(), 20);
  for (auto type : {sitOff, sitYellow, sitBlue, sitGreen, sitRed, sitTeal, sitPurple}) {
    TdxStatusBarStateIndicatorItem* item = style->Indicators()->Add();
    item->SetIndicatorType(type);
    // A type whose bitmap cannot be found stops the test here with its resource name, before the
    // null pointer is used below.
    ASSERT_NE(item->IndicatorBitmap(), nullptr) << TdxStatusBarStateIndicatorItem::ResourceName(type);
    EXPECT_EQ(item->IndicatorBitmap()->Width(), 17);
    EXPECT_EQ(item->IndicatorBitmap()->Height(), 8);
  }
  // Spacing, seven lamps with their spacing, and the bevel's content margins (1 + 1).
  EXPECT_EQ(style->ContentMinWidth(), 4 + 7 * (17 + 4) + 2);
  // A hidden lamp gives up its bitmap's width and its spacing, so the minimum falls by 21, from
  // 153 to 132.
  style->Indicators()->ItemAt(6)->SetVisible(false);
  EXPECT_EQ(style->ContentMinWidth(), 4 + 6 * (17 + 4) + 2);
  Pump();
  EXPECT_EQ(WidthOfRect(bar->ViewInfo()->PanelViewInfo(0)->Bounds()), 400);  // the last panel stretches
  // The red lamp (fifth) is filled red in the middle.
  EXPECT_EQ(Pixel(bar, 1 + 4 + 4 * 21 + 8, 11), RGB(128, 0, 0));
  SaveControl("statusbar/indicators.png", bar);
}

TEST_F(StatusBarStylesTest, AutoHintIsExclusiveAndHintActionsWriteIntoItsPanel) {
  TdxStatusBar* bar = MakeBar(400);
  TdxStatusBarPanel* first = AddTextPanel(bar, 100);
  TdxStatusBarPanel* second = AddTextPanel(bar, 100);
  auto* a = static_cast<TdxStatusBarTextPanelStyle*>(first->PanelStyle());
  auto* b = static_cast<TdxStatusBarTextPanelStyle*>(second->PanelStyle());
  a->SetAutoHint(true);
  // At most one panel of a bar may take the hints: switching the second on switches the first off.
  b->SetAutoHint(true);
  EXPECT_FALSE(a->AutoHint());
  EXPECT_TRUE(b->AutoHint());

  THintAction action(nullptr);
  action.SetHint("Switch the wall to scene 3");
  // The result 1 reports that the bar used the hint. The action is passed by address, which works
  // with a local object because Perform returns only after the message has been handled.
  EXPECT_EQ(bar->Perform(CM_ACTIONEXECUTE, 0, reinterpret_cast<LPARAM>(&action)), 1);
  EXPECT_EQ(second->Text(), "Switch the wall to scene 3");
  EXPECT_EQ(first->Text(), "");

  // An OnHint handler takes the hint itself.
  int hints = 0;
  bar->OnHint = [&](TObject*) { ++hints; };
  action.SetHint("other");
  // With a handler assigned the result is 0 and no panel is written, so the text of the earlier
  // hint remains.
  EXPECT_EQ(bar->Perform(CM_ACTIONEXECUTE, 0, reinterpret_cast<LPARAM>(&action)), 0);
  EXPECT_EQ(hints, 1);
  EXPECT_EQ(second->Text(), "Switch the wall to scene 3");
}

TEST_F(StatusBarStylesTest, AFormDescriptionNamesEachPanelsStyle) {
  form_ = MakeForm(600, 200);
  auto* bar = new TdxStatusBar(form_);
  // The style's class name stands before its properties in each item, since the style object must
  // exist before PanelStyle.Alignment or PanelStyle.Spacing can be read into it. The font follows
  // the panels, so the reader must also get past the item with the unknown style.
  FormTextToComponent(
      "object dxStatusBar1: TdxStatusBar\n"
      "  Left = 0\n  Top = 180\n  Width = 600\n  Height = 20\n"
      "  Panels = <\n"
      "    item\n"
      "      PanelStyleClassName = 'TdxStatusBarTextPanelStyle'\n"
      "      PanelStyle.Alignment = taRightJustify\n"
      "      BiDiMode = bdLeftToRight\n"
      "      ParentBiDiMode = False\n"
      "      Text = 'COM1'\n"
      "      Width = 428\n"
      "    end\n"
      "    item\n"
      "      PanelStyleClassName = 'TdxStatusBarStateIndicatorPanelStyle'\n"
      "      PanelStyle.Spacing = 6\n"
      "    end\n"
      "    item\n"
      "      PanelStyleClassName = 'TdxStatusBarTextPanelstyle'\n"
      "    end>\n"
      "  Font.Height = -11\n"
      "  ParentFont = False\n"
      "end\n",
      bar);
  bar->SetParent(form_);
  ASSERT_EQ(bar->Panels()->Count(), 3);
  TdxStatusBarPanel* text = bar->Panels()->PanelAt(0);
  ASSERT_NE(dynamic_cast<TdxStatusBarTextPanelStyle*>(text->PanelStyle()), nullptr);
  EXPECT_EQ(text->PanelStyle()->Alignment(), taRightJustify);
  EXPECT_EQ(text->Width(), 428);
  // Reading a width marks it as assigned, while the minimum width was not in the text and stays
  // unassigned. That is why MinWidth is missing when the bar is written out again.
  EXPECT_TRUE(text->IsWidthAssigned());
  EXPECT_FALSE(text->IsMinWidthAssigned());
  // The bar's font is read after its panels, yet the style's font shows the new height, so a style
  // that has no font of its own in the text follows the bar's.
  EXPECT_EQ(text->PanelStyle()->Font()->Height(), -11);
  auto* lamps = dynamic_cast<TdxStatusBarStateIndicatorPanelStyle*>(bar->Panels()->PanelAt(1)->PanelStyle());
  ASSERT_NE(lamps, nullptr);
  EXPECT_EQ(lamps->Spacing(), 6);
  // The misspelt name (case matters) leaves the panel without a style.
  EXPECT_EQ(bar->Panels()->PanelAt(2)->PanelStyle(), nullptr);
  EXPECT_EQ(bar->Panels()->PanelAt(2)->PanelStyleClassName(), "");

  // And back: the stored text names the style first.
  String stored = ComponentToFormText(bar);
  EXPECT_NE(stored.find("PanelStyleClassName = 'TdxStatusBarStateIndicatorPanelStyle'"), String::npos) << stored;
  EXPECT_EQ(stored.find("MinWidth"), String::npos) << stored;
}

TEST_F(StatusBarStylesTest, TheContainerControlSitsInsideTheBevelAndGoesWithItsPanel) {
  form_ = MakeForm(400, 200, bsSizeable);
  auto* bar = new TdxStatusBar(form_);
  bar->SetParent(form_);
  AddTextPanel(bar, 100);
  TdxStatusBarPanel* panel = AddStylePanel(bar, TdxStatusBarContainerPanelStyle::StaticClass());
  auto* style = static_cast<TdxStatusBarContainerPanelStyle*>(panel->PanelStyle());
  TdxStatusBarContainerControl* container = style->Container();
  ASSERT_NE(container, nullptr);
  // The container is created by the style but is a child window of the bar, so its bounds are in
  // the bar's coordinates.
  EXPECT_EQ(container->Parent(), bar);
  auto* edit = new TEdit(form_);
  edit->SetParent(container);
  bar->Recalculate();  // children are fitted when the panel is placed
  Pump();
  // The panel is [104, 400) (the last one stretches); the standard bevel widths are 2; the
  // standard painter draws the grip over the last panel, so the control is not shortened.
  EXPECT_EQ(bar->ViewInfo()->PanelViewInfo(1)->Bounds(), TRect(104, 2, 400, 20));
  // Two pixels come off each side of the panel: 104 + 2, 2 + 2, 400 - 2 and 20 - 2. That leaves
  // 292 by 14, which the edit below fills, measured from the container's own corner.
  EXPECT_EQ(TRect(container->BoundsRect()), TRect(106, 4, 398, 18));
  EXPECT_EQ(TRect(edit->BoundsRect()), TRect(0, 0, 292, 14));

  panel->SetVisible(false);
  // The control is a window of its own and would stay on the screen if hiding the panel did not
  // hide it too.
  EXPECT_FALSE(container->Visible());
  panel->SetVisible(true);

  // Destroying the control leaves the panel without a style; nothing is freed twice (ASan).
  delete container;
  EXPECT_EQ(panel->PanelStyle(), nullptr);
  // Handling the messages once more paints the bar with a panel that has no style, which would
  // reveal a remaining use of the deleted control.
  Pump();

  // And a style removed from its panel frees its control.
  panel->SetPanelStyleClass(TdxStatusBarContainerPanelStyle::StaticClass());
  ASSERT_NE(static_cast<TdxStatusBarContainerPanelStyle*>(panel->PanelStyle())->Container(), nullptr);
  // The count is taken while the new container exists, so one child fewer afterwards means that
  // the container went with its style.
  const int children = bar->ControlCount();
  panel->SetPanelStyleClass(nullptr);
  EXPECT_EQ(bar->ControlCount(), children - 1);
}


// Only the answer about the grip differs from the standard painter. Everything else, bevel widths
// included, stays the same, so a change in the container's width can come only from that answer.
class TShorteningPainter : public TdxStatusBarStandardPainter {
 public:
  bool GripOverlapsLastPanel(TdxCustomStatusBar*) const override { return false; }
};
const TShorteningPainter kShortening;
class TShorteningSkin : public TcxStandardLookAndFeelPainter {};
// This skin does no drawing of interest. It gives the look-and-feel a registered name, and a skin
// in use is what makes the bar take the registered status bar painter.
const TShorteningSkin kShorteningSkin;

TEST_F(StatusBarStylesTest, AContainerShortensForTheGripOnlyWhenThePainterSaysSo) {
  form_ = MakeForm(400, 200, bsSizeable);
  auto* bar = new TdxStatusBar(form_);
  bar->SetParent(form_);
  AddTextPanel(bar, 100);
  TdxStatusBarPanel* panel = AddStylePanel(bar, TdxStatusBarContainerPanelStyle::StaticClass());
  TdxStatusBarContainerControl* container = static_cast<TdxStatusBarContainerPanelStyle*>(panel->PanelStyle())->Container();
  ASSERT_TRUE(ExtendedStylePainterRegistry()->RegisterPainter("Shortening", &kShorteningSkin, nullptr));
  SetStatusBarSkinPainterClass(&kShortening);
  bar->SetPaintStyle(stpsUseLookAndFeel);
  bar->LookAndFeel()->SetSkinName("Shortening");
  ASSERT_EQ(bar->Painter(), &kShortening);
  // The right edge moves from 398 to 382, as the grip takes 16 pixels. The bounds are right
  // without a call to Recalculate, so changing the skin places the container again by itself.
  EXPECT_EQ(TRect(container->BoundsRect()), TRect(106, 4, 398 - 16, 18));
  // Without the skin the look-and-feel's ultra-flat kind gives the flat painter: 1-pixel bevels,
  // the grip drawn over the panel.
  bar->LookAndFeel()->SetSkinName("");
  ASSERT_EQ(bar->Painter(), StatusBarFlatPainter());
  // The panel still covers (104, 2, 400, 20), and the bevel of one pixel takes one from each side.
  EXPECT_EQ(TRect(container->BoundsRect()), TRect(105, 3, 399, 19));
  // The painter class and the skin are registered globally, so both are removed for the tests that
  // follow.
  SetStatusBarSkinPainterClass(nullptr);
  ExtendedStylePainterRegistry()->UnregisterPainter("Shortening");
}

TEST_F(StatusBarStylesTest, PointInFormNamesTheBarWhenTheFormIsNotItsParent) {
  auto* bar = new TdxStatusBar(nullptr);
  bar->SetName("dxStatusBar1");
  // The helper turns the exception into its text, so both failures can be compared as strings. "no
  // error" comes back if the call succeeds.
  auto message = [&](TWinControl* Form) {
    try {
      bar->PointInForm(TPoint(0, 0), Form);
    } catch (const EInvalidOperation& e) {
      return e.Message();
    }
    return String("no error");
  };
  EXPECT_EQ(message(nullptr), "Control 'dxStatusBar1' has no parent window");
  TForm* other = MakeForm(100, 100);
  form_ = MakeForm(300, 100);
  bar->SetParent(form_);
  EXPECT_EQ(message(other), "Parent given is not a parent of 'dxStatusBar1'");
  // The bar lies along the bottom of the form over its full width, so its lower right corner is
  // the form's, at (300, 100).
  EXPECT_EQ(bar->PointInForm(TPoint(bar->Width(), bar->Height())), TPoint(300, 100));
  // The bar was created without an owner, so the test deletes it itself.
  delete bar;
}

}  // namespace
}  // namespace statusbartest
