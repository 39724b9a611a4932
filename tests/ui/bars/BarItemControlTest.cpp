// Item controls on stand-in toolbar and menu windows of a form with a bar manager in the standard
// style: hot parts, measuring at each view level, images, clicks, hints, fading, destruction and
// painting.
#include <gtest/gtest.h>

#include <functional>

#include "platform/classes/ActnList.h"
#include "platform/classes/Menus.h"
#include "platform/display/Display.h"
#include "platform/system/Version.h"
#include "platform/win/Focus.h"
#include "tests/support/Artifacts.h"
#include "tests/ui/bars/BarItemControlFixture.h"
#include "ui/bars/BarDrawing.h"
#include "ui/bars/BarNavigation.h"
#include "ui/bars/BarUnit.h"
#include "ui/foundation/graphics/ImageDrawing.h"
#include "ui/foundation/painters/Fader.h"
#include "ui/foundation/painters/Styles.h"

namespace {

using namespace win;

using bartest::Square;

TPoint Center(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

// The pictures belong to the test object and are released only after TearDown has freed the bars
// that show them.
class BarItemControlTest : public BarItemControlFixture {
 protected:
  static TdxBarItemLink* ItemLinkOf(TStandInBar* Bar, int Index = 0) { return Bar->ItemLinks()->Items(Index); }
  std::vector<std::unique_ptr<TBitmap>> Pictures;
  TBitmap* Picture(int Size, TColor Colour = clLime) { return Pictures.emplace_back(Square(Size, Colour)).get(); }
};

// ---- hot parts ----------------------------------------------------------------------------------

TEST_F(BarItemControlTest, HotPartIsThePartUnderThePointAHundredOnNoPartAndNoneOutside) {
  TdxBarButton* item = Make("Open");
  TStandInBar* bar = NewBar(dxBarKindToolbar, {item});
  TdxBarItemControl* c = ControlAt(bar, 0);
  const TRect r = c->ItemRect();
  // One part, six pixels wide at the left edge, gets index 0. The rest of the control belongs to
  // no part and answers 100. The right edge is already outside, so a point at r.Right answers -1.
  c->SetPartRects({{r.Left, r.Top, r.Left + 6, r.Bottom}});
  const struct {
    TPoint P;
    int Part;
  } cases[] = {{{r.Left + 1, r.Top + 1}, 0}, {{r.Right - 1, r.Bottom - 1}, 100}, {{r.Right, r.Top}, -1}, {{-1, -1}, -1}};
  for (const auto& k : cases) EXPECT_EQ(c->PartIndexAt(k.P), k.Part) << k.P.X << "," << k.P.Y;

  // Moving over the control: each change of the hot part repaints it; a disabled control has none
  // and repaints nothing.
  bar->Invalidations = 0;
  // The first move takes the hot part from -1 to 0 and repaints. The second stays in part 0, so
  // the count remains 1.
  c->MouseMoveAt({r.Left + 1, r.Top + 1});
  c->MouseMoveAt({r.Left + 2, r.Top + 1});
  EXPECT_EQ(c->HotPartIndex(), 0);
  EXPECT_EQ(bar->Invalidations, 1);
  item->SetEnabled(false);
  // Looked up again through the link, so the test also holds if disabling the item gave it a new
  // control.
  c = ControlAt(bar, 0);
  bar->Invalidations = 0;
  c->MouseMoveAt({r.Right - 1, r.Bottom - 1});
  EXPECT_EQ(c->HotPartIndex(), -1);
  EXPECT_EQ(bar->Invalidations, 0);
}

// Keyboard navigation that drives every bar.
class TDrivingNavigation : public TdxBarNavigationController {
  VW_CLASS(TDrivingNavigation, TdxBarNavigationController)
 public:
  bool DrivesBarControl(const TCustomdxBarControl*) const override { return true; }
};

TEST_F(BarItemControlTest, APressInPlaceNeedsThePointerButtonUnlessNavigationDrivesTheBar) {
  TStandInBar* bar = NewBar(dxBarKindToolbar, {Make("Open")});
  TdxBarItemControl* c = ControlAt(bar, 0);
  const TRect r = bar->ControlScreenRect(c);
  platform::Headless()->InjectMouseMove((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  EXPECT_FALSE(c->PressedInPlace());
  platform::Headless()->InjectMouseButton(1, true);
  // The injected press has to be processed before the control can be asked about it.
  Application->ProcessMessages();
  EXPECT_TRUE(c->PressedInPlace());
  // The pointer and its button stay as they were, so the controller is the only difference between
  // the two answers. It is a local object, and the global pointer is put back before it goes.
  TDrivingNavigation navigation;
  TdxBarNavigationController* saved = BarNavigationController;
  BarNavigationController = &navigation;
  EXPECT_FALSE(c->PressedInPlace()) << "the navigation presses nothing with the pointer";
  BarNavigationController = saved;
  // Release the button and move the pointer away, so that the press does not outlast the test.
  platform::Headless()->InjectMouseButton(1, false);
  platform::Headless()->InjectMouseMove(0, 0);
  Application->ProcessMessages();
}

// A stand-in button that fades.
class TFadingButton : public TStandInButtonControl {
  VW_CLASS(TFadingButton, TStandInButtonControl)
 public:
  using TStandInButtonControl::TStandInButtonControl;
  // Static, because the factory makes the controls and the test counts over the class. A test sets
  // it to zero before use.
  static inline int Prepared = 0;
  bool CanFade() override { return true; }
  // Both bitmaps are newly allocated and no pointer to them is kept here, so freeing them is up to
  // the caller. The four integers stay as the caller set them.
  void PrepareFadingImages(TBitmap*& NormalImage, TBitmap*& HotImage, int&, int&, int&, int&) override {
    ++Prepared;
    NormalImage = Square(8, clWhite);
    HotImage = Square(8, clYellow);
  }
};

TEST_F(BarItemControlTest, LeavingNoPartFadesInAndEnteringNoPartFadesOut) {
  // Without fading: every change of the hot part repaints the control, three times for -1 → 0 → 100 → -1.
  TStandInBar* plain = NewBar(dxBarKindToolbar, {Make("Plain")});
  TdxBarItemControl* c = ControlAt(plain, 0);
  TRect r = c->ItemRect();
  c->SetPartRects({{r.Left, r.Top, r.Left + 6, r.Bottom}});
  plain->Invalidations = 0;
  // The points lie in part 0, on no part and outside, which makes three changes and so three
  // repaints.
  for (TPoint p : {TPoint{r.Left + 1, r.Top + 1}, TPoint{r.Right - 1, r.Top + 1}, TPoint{-1, -1}}) c->MouseMoveAt(p);
  EXPECT_EQ(plain->Invalidations, 3);

  TdxFader fader(1);
  TFadingButton::Prepared = 0;
  // Switched after the plain bar was built and before the next one, so only the second bar gets
  // fading buttons.
  UseStandInControls<TFadingButton>();
  TStandInBar* bar = NewBar(dxBarKindToolbar, {Make("Fading")});
  bar->Fader = &fader;
  c = ControlAt(bar, 0);
  r = c->ItemRect();
  c->SetPartRects({{r.Left, r.Top, r.Left + 6, r.Bottom}});
  c->MouseMoveAt({r.Left + 1, r.Top + 1});
  ASSERT_EQ(fader.ElementCount(), 1);
  EXPECT_EQ(fader.ElementAt(0)->State(), fsFadingIn);
  // The hot part goes from 0 to 100 here. Both count as being over the control, so the running
  // fade is left alone.
  c->MouseMoveAt({r.Right - 1, r.Top + 1});
  EXPECT_EQ(fader.ElementAt(0)->State(), fsFadingIn) << "from a part to no part: no new fade";
  c->MouseMoveAt({-1, -1});
  ASSERT_EQ(fader.ElementCount(), 1);
  EXPECT_EQ(fader.ElementAt(0)->State(), fsFadingOut);
  // Fading out reuses the element and its two images. A second preparation would mean that a new
  // element had been started.
  EXPECT_EQ(TFadingButton::Prepared, 1) << "one element, turned round";
  // The control stops its fade when it goes.
  ItemLinkOf(bar)->FreeControl();
  EXPECT_EQ(fader.ElementCount(), 0);
  // The fader is local to this test while the bar lives until TearDown, so the bar must not keep
  // the pointer.
  bar->Fader = nullptr;
}

// ---- measuring ----------------------------------------------------------------------------------

TEST_F(BarItemControlTest, AClientItemOnAStretchingToolbarMeasuresItsMinimumWidth) {
  TdxBarButton* item = Make("Open");
  item->SetAlign(iaClient);
  TStandInBar* bar = NewBar(dxBarKindToolbar, {item});
  bar->HonoursAlign = true;
  // These flags lack the stretching of client items, so the first measure gives the width of the
  // caption. The root behaviour set below includes it, and the same control then measures 1.
  bar->Flags = dxBarBehaviourTearOff | dxBarBehaviourSelectOnActivate;
  TdxBarItemControl* c = ControlAt(bar, 0);
  const int natural = c->ComputeWidth();
  EXPECT_GT(natural, 1);
  bar->Flags = dxBarRootBehaviour;
  ASSERT_TRUE(bar->BehaviourFlags() & dxBarBehaviourStretchClientItems);
  EXPECT_EQ(c->ComputeWidth(), 1);
  // The width stays 1 whatever the caption says, so a longer caption needs no new layout of the
  // bar.
  item->SetCaption("A much longer caption than before");
  EXPECT_EQ(ControlAt(bar, 0)->ComputeWidth(), 1);
  EXPECT_EQ(bar->Relayouts, 0) << "its caption only repaints it";
  // Without the bar honouring alignment the item is left-aligned and measures its caption.
  bar->HonoursAlign = false;
  // The rebuild gives the item a control that is laid out under the new alignment. The longer
  // caption then makes it wider than the first natural width.
  bar->RebuildRecreating();
  EXPECT_GT(ControlAt(bar, 0)->ComputeWidth(), natural);
}

TEST_F(BarItemControlTest, LargeViewsMeasureGlyphAndTextByLayout) {
  TdxBarButton* item = Make("Open");
  TStandInBar* bar = NewBar(dxBarKindToolbar, {item});
  TdxBarItemControl* c = ControlAt(bar, 0);
  c->LayoutInfo()->SetCurrentLevel(ivlLargeIconWithText);
  // Measured on the bar's own drawing canvas, so it uses the font the control measures with. The
  // height comes from the font and not from the two letters.
  const int h = [&] {
    SIZE s{};
    GetTextExtentPoint32(bar->DrawCanvas()->DeviceContext(), "Qq", 2, &s);
    return static_cast<int>(s.cy);
  }();
  EXPECT_EQ(h, 13) << "the manager's font";

  // Without any image the glyph counts as 20 x 20.
  item->SetGlyphLayout(glTop);
  EXPECT_EQ(c->GlyphSizeFor(cvsLarge), (TSize{20, 20}));
  // With the 13 pixel font this is 20 + 13 + 7 = 40.
  EXPECT_EQ(c->ComputeHeight(), 20 + h + 7);

  // With real rebuilding off, the test goes on using c after the item changes, so all later sizes
  // come from the same control.
  bar->RealRebuild = false;
  item->SetLargeGlyph(Picture(32));
  EXPECT_EQ(c->GlyphSizeFor(cvsLarge), (TSize{32, 32}));
  EXPECT_EQ(c->ComputeHeight(), 32 + h + 7) << "glTop: 52";
  item->SetGlyphLayout(glLeft);
  EXPECT_EQ(c->ComputeHeight(), std::max(32, h) + 6) << "glLeft: 38";

  // Widths: without text, above and beside it.
  c->RefreshDrawParams(false);
  const int text = c->TextWidth();
  EXPECT_GT(text, 0);
  // A glyph alone takes 32 + 10 = 42. With the text above or below, the wider of the glyph and the
  // text plus 6 counts, again plus 10. Side by side both widths add up, plus 16, and left or right
  // makes no difference.
  struct {
    unsigned Parts;
    TdxBarGlyphLayout Layout;
    int Width;
  } cases[] = {{cpIcon, glTop, 32 + 10}, {cpIcon | cpText, glTop, std::max(32, text + 6) + 10},
               {cpIcon | cpText, glLeft, 32 + text + 16}, {cpIcon | cpText, glRight, 32 + text + 16}};
  for (const auto& k : cases) {
    item->SetGlyphLayout(k.Layout);
    // The parts are set directly, after the layout, so that LargeWidth is tried with exactly this
    // combination.
    c->DrawInfo()->ViewStructure = k.Parts;
    EXPECT_EQ(c->LargeWidth(), k.Width) << k.Parts << " " << static_cast<int>(k.Layout);
  }
}

TEST_F(BarItemControlTest, SmallHeightTakesTheBarsTextSizeOrTheStyleFontsOwn) {
  TdxBarButton* plain = Make("Plain");
  TdxBarButton* styled = Make("Styled");
  auto* style = new TcxStyle(Form);
  auto font = std::make_unique<TFont>();
  // A negative height asks for a character height, here 20 pixels, clearly more than the manager's
  // font with its 13 pixel lines.
  font->SetHeight(-20);
  style->SetFont(font.get());
  styled->SetStyle(style);
  TStandInBar* bar = NewBar(dxBarKindToolbar, {plain, styled});
  TdxBarItemControl* p = ControlAt(bar, 0);
  TdxBarItemControl* s = ControlAt(bar, 1);
  // With text as the only part, no glyph can decide the height.
  p->DrawInfo()->ViewStructure = cpText;
  s->DrawInfo()->ViewStructure = cpText;
  // The base rule: a button also keeps at least its button extent.
  EXPECT_EQ(p->TdxBarItemControl::SmallHeight(), bar->TextSize());
  EXPECT_EQ(s->TdxBarItemControl::SmallHeight(), s->OwnTextHeight());
  EXPECT_GT(s->OwnTextHeight(), bar->TextSize());
  // The style's font is put back after measuring, also for the next control.
  const int before = bar->TextSize();
  // ComputeHeight has to measure with the larger font of the style. If that font stayed selected,
  // the bar's text size would come out larger afterwards.
  s->ComputeHeight();
  EXPECT_EQ(bar->TextSize(), before);
}

TEST_F(BarItemControlTest, MenuSeparatorsWithCaptionsAddOneOrTwoLineHeights) {
  auto* first = Make<TdxBarSeparator>("First group");
  auto* other = Make<TdxBarSeparator>("Other group");
  first->SetShowCaption(true);
  other->SetShowCaption(true);
  TdxBarButton* button = Make("Open");
  TStandInBar* menu = NewBar(dxBarKindMenu, {first, button, other, Make("Save")});
  ASSERT_TRUE(dynamic_cast<TdxBarSeparatorControl*>(ControlAt(menu, 0)));
  // The plain button between the separators gives the height that both are compared with. The
  // separator at the top of the menu adds one line height, the one further down adds two.
  const int normal = ControlAt(menu, 1)->ComputeHeight();
  const int line = menu->BarPainter()->SeparatorLineHeight();
  EXPECT_EQ(ControlAt(menu, 0)->ComputeHeight(), normal + line);
  EXPECT_EQ(ControlAt(menu, 2)->ComputeHeight(), normal + 2 * line);
  // Without its caption a separator is the bar's separator size.
  other->SetShowCaption(false);
  EXPECT_EQ(ControlAt(menu, 2)->ComputeHeight(), menu->SeparatorSize());
}

// A stand-in button that counts its width measures.
class TCountingButton : public TStandInButtonControl {
  VW_CLASS(TCountingButton, TStandInButtonControl)
 public:
  using TStandInButtonControl::TStandInButtonControl;
  // Shared by all controls of the class, so a test resets it after building its bar and before the
  // calls it wants to count.
  static inline int Measures = 0;
  int RawWidth() override {
    ++Measures;
    return TStandInButtonControl::RawWidth();
  }
};

// A control that can show at no level at all.
class TNoLevelControl : public TdxBarItemControl {
  VW_CLASS(TNoLevelControl, TdxBarItemControl)
 public:
  using TdxBarItemControl::TdxBarItemControl;
  // An empty set leaves AllowedViewLevels nothing to choose from, which it reports with an
  // exception.
  TdxBarItemViewLevels PossibleViewLevels() const override { return {}; }
};

TEST_F(BarItemControlTest, WidthsAreMeasuredOncePerLevelUntilTheGlyphChanges) {
  UseStandInControls<TCountingButton>();
  TdxBarButton* item = Make("Open");
  TStandInBar* bar = NewBar(dxBarKindToolbar, {item});
  // Must come before the glyph changes below, because info belongs to the control and is used
  // again after that change.
  bar->RealRebuild = false;
  TdxBarItemControlViewInfo* info = ControlAt(bar, 0)->LayoutInfo();
  EXPECT_EQ(info->PermittedLevels(), (TdxBarItemViewLevels{ivlLargeIconWithText, ivlSmallIconWithText}));
  // Building the bar may already have measured the button, and those measures are not counted.
  TCountingButton::Measures = 0;
  const int large = info->WidthAtLevel(ivlLargeIconWithText);
  const int small = info->WidthAtLevel(ivlSmallIconWithText);
  // The second round asks for the same two levels and must be answered from the cache: four calls,
  // two measures.
  EXPECT_EQ(info->WidthAtLevel(ivlLargeIconWithText), large);
  EXPECT_EQ(info->WidthAtLevel(ivlSmallIconWithText), small);
  EXPECT_EQ(TCountingButton::Measures, 2);
  EXPECT_EQ(info->CurrentLevel(), ivlDefault) << "the level is put back";

  item->SetGlyph(Picture(16));
  // A cached width of -1 means that the level has not been measured. Widths from before the new
  // glyph must not be used again.
  EXPECT_EQ(info->CachedWidth(ivlLargeIconWithText), -1);
  EXPECT_EQ(info->CachedWidth(ivlSmallIconWithText), -1);
  EXPECT_EQ(bar->Relayouts, 1) << "an image changes the levels the control can show";

  // Caught by hand because the message is compared as well. The failure line is reached only if
  // nothing was thrown.
  try {
    info->WidthAtLevel(ivlControlOnly);
    ADD_FAILURE() << "a level outside the permitted ones";
  } catch (const EdxException& e) {
    EXPECT_EQ(e.Message(), "Testing! The level is not allowed");
  }
  // Made without a link, which is enough here because only its view levels are asked for.
  TNoLevelControl none(nullptr);
  try {
    none.AllowedViewLevels();
    ADD_FAILURE() << "no possible level";
  } catch (const EdxException& e) {
    EXPECT_EQ(e.Message(), "TNoLevelControl.GetPossibleViewLevels = []");
  }
}

TEST_F(BarItemControlTest, ViewLevelsSizesAndContentParts) {
  TdxBarButton* item = Make("Open");
  item->SetGlyph(Picture(16));
  TStandInBar* bar = NewBar(dxBarKindToolbar, {item});
  TdxBarItemControl* c = ControlAt(bar, 0);
  const struct {
    int Level;
    TdxBarViewSize Size;
    unsigned Parts;
  } cases[] = {{ivlLargeIconWithText, cvsLarge, cpIcon | cpText},
               {ivlSmallIconWithText, cvsSmall, cpIcon | cpText},
               {ivlSmallIcon, cvsSmall, cpIcon},
               {ivlControlOnly, cvsSmall, 0},
               {ivlDefault, cvsSmall, cpIcon}};
  // Only the large level gives the large size. The control-only level has no parts at all, and the
  // default level shows the icon without the text.
  for (const auto& k : cases) {
    c->LayoutInfo()->SetCurrentLevel(k.Level);
    EXPECT_EQ(c->ViewSizeNow(), k.Size) << k.Level;
    EXPECT_EQ(c->ContentPartsForLevel(k.Level), k.Parts) << k.Level;
  }
  // The link narrows the levels when it shares any with the control; otherwise the control's stand.
  ItemLinkOf(bar)->SetViewLevels({ivlSmallIcon});
  EXPECT_EQ(c->AllowedViewLevels(), (TdxBarItemViewLevels{ivlSmallIcon}));
  // The control-only level is not among those of this button, so the link shares none and is
  // ignored. With a glyph the button has three levels, the icon alone being the one that a button
  // without a glyph lacks.
  ItemLinkOf(bar)->SetViewLevels({ivlControlOnly});
  EXPECT_EQ(c->AllowedViewLevels(), (TdxBarItemViewLevels{ivlLargeIconWithText, ivlSmallIconWithText, ivlSmallIcon}));
  // A menu of large items shows large; large icons make view size 1; the glyph size follows.
  M->SetLargeIcons(true);
  EXPECT_EQ(c->DefaultViewSize(), cvsLargeIcons);
  M->SetLargeIcons(false);
  // Without a glyph the small view still reserves room for one.
  item->SetGlyph(nullptr);
  EXPECT_EQ(ControlAt(bar, 0)->GlyphSizeFor(cvsSmall), (TSize{16, 16})) << "the manager's glyph size";
}

// ---- notices ------------------------------------------------------------------------------------

TEST_F(BarItemControlTest, NoticesRepaintOrRelayAsTheChangeAsks) {
  TStandInBar* toolbar = NewBar(dxBarKindToolbar, {Make("Open")});
  TStandInBar* menu = NewBar(dxBarKindMenu, {Make("Open")}, 100, 200);
  TdxBarItemControl* t = ControlAt(toolbar, 0);
  TdxBarItemControl* m = ControlAt(menu, 0);
  // The rows run in order on the same two controls. The released row relies on the pressed row
  // before it: pressing repaints nothing, and letting go repaints once.
  const struct {
    const char* Name;
    TdxBarItemControl* Control;
    TdxBarViewSize Size;
    std::function<void(TdxBarItemControl*)> Notice;
    int Invalidations, Relayouts;
  } cases[] = {
      {"begin group", t, cvsSmall, [](TdxBarItemControl* c) { c->BeginGroupChanged(); }, 0, 1},
      {"visibility", t, cvsSmall, [](TdxBarItemControl* c) { c->VisibilityChanged(); }, 0, 1},
      {"caption", t, cvsSmall, [](TdxBarItemControl* c) { c->CaptionChanged(); }, 0, 1},
      {"width on a toolbar", t, cvsSmall, [](TdxBarItemControl* c) { c->WidthChanged(); }, 0, 1},
      {"large glyph, small view", t, cvsSmall, [](TdxBarItemControl* c) { c->LargeGlyphChanged(); }, 0, 0},
      {"large glyph, large view", t, cvsLarge, [](TdxBarItemControl* c) { c->LargeGlyphChanged(); }, 0, 1},
      {"large glyph in a menu", m, cvsLarge, [](TdxBarItemControl* c) { c->LargeGlyphChanged(); }, 1, 0},
      {"hot glyph", t, cvsSmall, [](TdxBarItemControl* c) { c->HotGlyphChanged(); }, 0, 0},
      {"glyph, same levels", t, cvsSmall, [](TdxBarItemControl* c) { c->GlyphChanged(); }, 1, 0},
      {"pressed", t, cvsSmall, [](TdxBarItemControl* c) { c->SetPressed(true); }, 0, 0},
      {"released", t, cvsSmall, [](TdxBarItemControl* c) { c->SetPressed(false); }, 1, 0},
      {"refresh", t, cvsSmall, [](TdxBarItemControl* c) { c->RefreshAll(); }, 1, 0},
  };
  for (const auto& k : cases) {
    auto* bar = static_cast<TStandInBar*>(k.Control->Parent());
    // Relayouts are to be counted here without replacing the controls, since t and m are used by
    // all the rows.
    bar->RealRebuild = false;
    // The view size is forced, since a new large glyph matters only to a control that shows large.
    // On the toolbar that means a new layout, in the menu a repaint.
    k.Control->DrawInfo()->ViewSize = k.Size;
    // Cleared after the preparation, so that only the notice itself is counted.
    bar->Invalidations = bar->Relayouts = 0;
    k.Notice(k.Control);
    EXPECT_EQ(bar->Invalidations, k.Invalidations) << k.Name;
    EXPECT_EQ(bar->Relayouts, k.Relayouts) << k.Name;
  }
}

// ---- clicks -------------------------------------------------------------------------------------

TEST_F(BarItemControlTest, AToolbarClickRunsOnClickItemThenOnClickPressedAndWithTheClickedLink) {
  TdxBarButton* item = Make("Open");
  TStandInBar* bar = NewBar(dxBarKindToolbar, {item});
  TdxBarItemControl* c = ControlAt(bar, 0);
  TdxBarItemLink* link = c->ItemLink();
  std::vector<String> order;
  M->OnClickItem = [&](TdxBarManager*, TdxBarItem* AItem) { order.push_back(AItem == item ? "item" : "other"); };
  // The pressed state and the clicked link exist only while the click runs, so they are checked in
  // here and found cleared after Invoke returns.
  item->SetOnClick([&](TObject*) {
    order.push_back("click");
    EXPECT_TRUE(c->Pressed());
    EXPECT_EQ(item->ClickedLink(), link);
  });
  c->Invoke(false);
  EXPECT_EQ(order, (std::vector<String>{"item", "click"}));
  EXPECT_FALSE(c->Pressed());
  EXPECT_EQ(item->ClickedLink(), nullptr);
  // Closing is asked for on a toolbar click too, and exactly once.
  EXPECT_EQ(bar->CloseUps, 1);

  // A disabled control neither presses nor clicks.
  order.clear();
  item->SetEnabled(false);
  // Both handlers write to order, so an empty list shows that neither ran.
  ControlAt(bar, 0)->Invoke(false);
  EXPECT_TRUE(order.empty());
}

TEST_F(BarItemControlTest, AClickThatFreesTheToolbarTouchesNothingAfterwards) {
  TdxBarButton* item = Make("Close all");
  TStandInBar* bar = NewBar(dxBarKindToolbar, {item});
  // After the click the control's pointer may no longer be used, so this scope tells whether the
  // control still exists.
  TcxObjectLinkScope alive(ControlAt(bar, 0));
  item->SetOnClick([&](TObject*) {
    // The bar leaves the fixture's list first, or TearDown would free it a second time. It is then
    // freed while the control's click is still running, so whatever follows the handler must not
    // touch the bar or the control.
    Forget(bar);
    TObject::Free(bar);
  });
  ControlAt(bar, 0)->Invoke(false);
  EXPECT_FALSE(alive.Alive());
  // The item belongs to the form and survives the bar, so it must not go on pointing to the freed
  // link's click.
  EXPECT_EQ(item->ClickedLink(), nullptr);
}

TEST_F(BarItemControlTest, AMenuClickSoundsAndClosesTheMenuUnlessTheButtonKeepsItOpen) {
  // The sound switch is global, so its value is kept and put back at the end.
  const bool sounds = PlaySounds;
  PlaySounds = true;
  M->SetStyle(bmsEnhanced);  // menus count recent use
  TdxBarButton* item = Make("Open");
  TStandInBar* menu = NewBar(dxBarKindMenu, {item});
  auto* c = static_cast<TStandInButtonControl*>(ControlAt(menu, 0));
  TdxBarItemLink* link = c->ItemLink();
  int clicks = 0;
  item->SetOnClick([&](TObject*) { ++clicks; });
  for (bool closes : {true, false}) {
    platform::Headless()->ClearSounds();
    c->Closes = closes;
    menu->CloseUps = 0;
    // Read anew in each round, because the first one raises it. Only the click that closes the
    // menu counts as a use: the first round adds one, the second none.
    const int used = link->UseCount();
    c->Click(false);
    const std::vector<platform::SoundRequest> sound = {{"MenuCommand", 0x12003, true}};
    // The same single sound is expected in both rounds, so it does not depend on the menu closing.
    EXPECT_EQ(platform::Headless()->Sounds(), sound) << closes;
    EXPECT_EQ(menu->CloseUps, closes ? 1 : 0);
    EXPECT_EQ(link->UseCount(), used + (closes ? 1 : 0));
    EXPECT_FALSE(c->Pressed()) << "a menu that stays open unpresses too";
  }
  EXPECT_EQ(clicks, 2);
  PlaySounds = sounds;
}

// ---- hints --------------------------------------------------------------------------------------

TEST_F(BarItemControlTest, HintsAreTheTextBeforeTheBarAndTheShortcutInBrackets) {
  TdxBarButton* item = Make("Open");
  item->SetHint("Open|Opens a file");
  item->SetShortCut(TextToShortCut("Ctrl+O"));
  TStandInBar* bar = NewBar(dxBarKindToolbar, {item});
  TdxBarItemControl* c = ControlAt(bar, 0);
  String hint, shortcut;
  // Of "Open|Opens a file" only the part before the bar is the hint. The shortcut comes
  // separately, with a leading space and brackets, ready to be appended.
  c->HintTexts(hint, shortcut);
  EXPECT_EQ(hint, "Open");
  EXPECT_EQ(shortcut, " (Ctrl+O)");
  EXPECT_TRUE(c->HasHint());

  // Starts as true, so that the false expected after the successful query must have been written
  // by the call.
  bool handled = true;
  EXPECT_FALSE(c->QueryHint(handled, hint, shortcut)) << "not under the cursor";
  // The variable still held "Open" from the call above, so a refused query also empties the text.
  EXPECT_TRUE(hint.empty());
  POINT p = Center(c->ItemRect());
  // The control's rectangle is relative to the bar's window, while the cursor is set in screen
  // coordinates.
  ClientToScreen(bar->Handle(), &p);
  SetCursorPos(p.x, p.y);
  ASSERT_TRUE(c->QueryHint(handled, hint, shortcut));
  EXPECT_FALSE(handled);
  EXPECT_EQ(hint, "Open");
  EXPECT_EQ(shortcut, " (Ctrl+O)");

  // An action that takes the hint over answers for it.
  auto* action = new TAction(Form);
  action->SetCaption("Open");
  action->SetHint("Open|Opens a file");
  // The action refuses the hint. The query then shows nothing but reports the matter as handled,
  // unlike the refusal above, which came from the cursor being elsewhere.
  action->OnHint = [](String&, bool& CanShow) { CanShow = false; };
  item->SetAction(action);
  // The action may change the caption, the size or the control itself, so both the control and the
  // point are worked out again.
  c = ControlAt(bar, 0);
  p = Center(c->ItemRect());
  ClientToScreen(bar->Handle(), &p);
  SetCursorPos(p.x, p.y);
  EXPECT_FALSE(c->QueryHint(handled, hint, shortcut));
  EXPECT_TRUE(handled);
}

// ---- destruction --------------------------------------------------------------------------------

TEST_F(BarItemControlTest, DestroyingTheSelectedControlClearsTheBarsSelection) {
  TStandInBar* bar = NewBar(dxBarKindToolbar, {Make("Open"), Make("Save")});
  TdxBarItemLink* link = bar->ItemLinks()->Items(1);
  bar->SetSelectedControl(link->Control());
  ASSERT_EQ(bar->SelectedLink(), link);
  EXPECT_EQ(M->SelectedItem(), link->Control());
  link->FreeControl();
  EXPECT_EQ(bar->SelectedLink(), nullptr);
  EXPECT_EQ(M->SelectedItem(), nullptr);
  // Only the freed link loses its control, its neighbour keeps its own.
  EXPECT_NE(bar->ItemLinks()->Items(0)->Control(), nullptr);

  // A control with a brush of its style's colour that is the manager's hint object: both go with it.
  auto* style = new TcxStyle(Form);
  style->SetColor(clYellow);
  TdxBarItemLink* first = bar->ItemLinks()->Items(0);
  first->Item()->SetStyle(style);
  ASSERT_TRUE(first->Control()->HasOwnBkBrush());
  M->SetHintObject(first->Control());
  // Read immediately before the control goes, so that the difference is due to FreeControl alone.
  // A brush left behind would keep the count from falling by one.
  const DWORD objects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  first->FreeControl();
  EXPECT_EQ(M->HintObject(), nullptr);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), objects - 1) << "the brush";
}

// ---- painting -----------------------------------------------------------------------------------

TEST_F(BarItemControlTest, PaintingStaysInsideTheRectangleInTheTextColourAndKeepsThePreparedGlyph) {
  TdxBarButton* item = Make("Open");
  TStandInBar* bar = NewBar(dxBarKindToolbar, {item});
  auto* c = static_cast<TStandInButtonControl*>(ControlAt(bar, 0));
  c->LayoutInfo()->SetCurrentLevel(ivlSmallIconWithText);

  // Into a bitmap of its own: nothing outside the rectangle changes, the caption is in the
  // painter's text colour, and the canvas keeps its font.
  TBitmap surface;
  // Red marks untouched pixels. The rectangle leaves a margin on all sides, so painting beyond any
  // edge would show.
  surface.SetSize(120, 40);
  surface.Canvas()->Brush()->SetColor(clRed);
  surface.Canvas()->FillRect(TRect{0, 0, 120, 40});
  TcxCanvas canvas(surface.Canvas());
  const TRect r{10, 6, 100, 32};
  c->Paints = 0;
  c->Paint(&canvas, r, pmHorizontal);
  // Left and right are both 50, so this rectangle has no width and must not reach the counted
  // painting.
  c->Paint(&canvas, {50, 50, 50, 60}, pmHorizontal);
  EXPECT_EQ(c->Paints, 1) << "an empty rectangle paints nothing";
  // Turned into a plain RGB value, because that is what GetPixel returns.
  const COLORREF text = ColorToRGB(bar->BarPainter()->TextColor(false, false));
  HDC dc = surface.Canvas()->Handle();
  int outside = 0, inText = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      // Right and bottom do not belong to the rectangle, so x = 99 is inside and x = 100 outside.
      const bool in = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
      const COLORREF px = GetPixel(dc, x, y);
      if (!in && px != RGB(255, 0, 0)) ++outside;
      if (in && px == text) ++inText;
    }
  EXPECT_EQ(outside, 0);
  // A low bound rather than an exact number, since the count depends on how the font draws the
  // letters.
  EXPECT_GT(inText, 10) << "caption pixels";
  EXPECT_EQ(c->DrawInfo()->Canvas, bar->DrawCanvas()->Canvas()) << "the cheap refresh after painting";

  // The glyph is prepared once while it stays the same.
  int prepared = 0;
  // This hook is global and the function counts in a local variable, so it is removed at the end
  // of the test.
  cxDrawImageProc = [&](TcxAlphaBitmap*, const TRect&, TBitmap*, TCustomImageList*, int, TcxImageDrawMode) {
    ++prepared;
    return false;
  };
  bar->RealRebuild = false;
  item->SetGlyph(Picture(16));
  c->Paint(&canvas, r, pmHorizontal);
  // The second painting finds the same glyph and uses what the first one prepared, so two
  // paintings count once.
  c->Paint(&canvas, r, pmHorizontal);
  EXPECT_EQ(prepared, 1);
  // Same size, other colour: what matters is that the bitmap is a new one, not that its
  // measurements differ.
  item->SetGlyph(Picture(16, clYellow));
  c->Paint(&canvas, r, pmHorizontal);
  EXPECT_EQ(prepared, 2) << "a new glyph is prepared again";
  cxDrawImageProc = nullptr;
}

TEST_F(BarItemControlTest, ScreenshotOfAToolbarAndAMenu) {
  M->SetLargeIcons(false);
  std::vector<TdxBarItem*> tools;
  auto* label = Make<TdxBarLabel>("Wall:");
  tools.push_back(label);
  const char* captions[] = {"Large", "Small+text", "Icon", "Control"};
  for (int level = 0; level < 4; ++level) {
    TdxBarButton* b = Make(captions[level]);
    b->SetGlyph(Picture(16, level % 2 ? clLime : clAqua));
    b->SetLargeGlyph(Picture(32, clFuchsia));
    tools.push_back(b);
  }
  // Built by hand and not with NewBar, because the levels have to be in place before the window is
  // made and shown.
  TStandInBar* toolbar = new TStandInBar(M, dxBarKindToolbar);
  auto* links = new TdxBarControlItemLinks(M, nullptr);
  for (TdxBarItem* item : tools) links->AddItem(item);
  toolbar->SetItemLinks(links);
  // Registered as NewBar does it, so that TearDown frees the bar first and its links afterwards.
  Owned.emplace_back(links);
  Bars.push_back(toolbar);
  // The label is link 0, so the button for level 0 is link 1 and the one for level 3 is link 4.
  for (int level = 0; level < 4; ++level) toolbar->Levels[links->Items(level + 1)] = level;
  toolbar->SetBounds(40, 40, 300, 60);
  Form->Show();
  toolbar->HandleNeeded();
  toolbar->ShowNoActivate();
  toolbar->SetVisible(true);

  auto* head = Make<TdxBarSeparator>("Screens");
  head->SetShowCaption(true);
  auto* tail = Make<TdxBarSeparator>("Scenes");
  tail->SetShowCaption(true);
  TdxBarButton* open = Make("&Open wall");
  open->SetGlyph(Picture(16));
  open->SetShortCut(TextToShortCut("Ctrl+O"));
  TdxBarButton* save = Make("&Save scene");
  TdxBarButton* off = Make("Power off");
  off->SetEnabled(false);
  // Two captioned separators, one at the top and one further down, together with a shortcut, a
  // label and a disabled button bring the different kinds of menu line into one picture.
  TStandInBar* menu = NewBar(dxBarKindMenu, {head, open, save, tail, Make<TdxBarLabel>("No scenes"), off}, 40, 140);
  for (TStandInBar* bar : {toolbar, menu}) {
    // Both windows are painted again before the picture is taken, so it shows their final state.
    bar->Invalidate();
    bar->Update();
  }
  Application->ProcessMessages();
  EXPECT_TRUE(platform::Headless()->SaveScreenshot(testsupport::ArtifactPath("bar_item_controls.png")));

  // The toolbar's four buttons measure by level: large is the tallest, the control-only one the
  // narrowest, and the text makes the difference between levels 1 and 2.
  auto width = [&](int i) { return links->Items(i)->ItemRect().Right - links->Items(i)->ItemRect().Left; };
  // Links 2 and 3 have the same small glyph, so the caption of link 2 accounts for its extra
  // width.
  EXPECT_GT(width(2), width(3));
  EXPECT_EQ(ControlAt(toolbar, 1)->DrawInfo()->ViewSize, cvsLarge);
  EXPECT_EQ(ControlAt(toolbar, 4)->DrawInfo()->ViewStructure, 0u);
}

}  // namespace
