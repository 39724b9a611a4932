// The skin look against the skin engine itself: every expected picture is drawn by the element the
// look is meant to use, on the same rectangle, so a wrong element, state, image or rectangle shows
// as a pixel difference. The skin is the built-in "Xmas2008Blue" as the program registers it.
#include <memory>

#include "platform/classes/Streams.h"
#include "ui/bars/BarHintViewInfo.h"
#include "ui/bars/BarScreenTips.h"
#include "tests/ui/bars/BarPainterFixture.h"
#include "ui/bars/Xmas2008BluePainter.h"
#include "ui/foundation/painters/ExtendedStylePainters.h"
#include "ui/foundation/gdiplus/GdiPlusApi.h"
#include "ui/foundation/painters/LookAndFeel.h"
#include "ui/skins/SkinInfo.h"

namespace barpaintertest {
namespace {

using Member = TdxSkinElement* TdxSkinInfo::*;

// A bar window with a window procedure that counts the frame paints it is sent.
class TSpyBar : public TDockedBar {
  VW_CLASS(TSpyBar, TDockedBar)
 public:
  using TDockedBar::TDockedBar;
  // Counts from construction on; a test that checks two repaints sets it back to 0 in between, so
  // that each expectation stands for one call.
  int NcPaints = 0;
  // The count is taken before the message goes on, and every message still reaches TDockedBar, so
  // the bar behaves as it would without the counter.
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_NCPAINT) ++NcPaints;
    TDockedBar::WndProc(Message);
  }
};

// A skin painter class of its own for skins a test registers.
struct TTestSkinPainter : TdxSkinLookAndFeelPainter {};
// Lives at namespace scope because the registry is handed its address. Being separate from
// Xmas2008BluePainter(), it lets a test register a second skin without touching the info that
// painter holds.
const TTestSkinPainter kTrimmedPainter;

// Sets up a skinned manager with one horizontal bar on a dock. The tests draw through the bar
// painter into one surface and through the skin's elements into another, then compare the two.
// Manager, Bar, Item and Form come from the base fixture; Docked is the bar that has a dock behind
// it.
class BarSkinPainterTest : public BarPainterFixture {
 protected:
  // The skin units come up before the manager is told the skin's name, so the name can be resolved
  // at once. The bar ends up at {10, 5, 210, 31} in a dock of 400 by 60; the offset from the
  // dock's corner is deliberate use for the tests, since a painter that forgets to shift the
  // dock's picture starts from the wrong pixels. The grip is off until a test asks for it.
  void SetUp() override {
    BarPainterFixture::SetUp();
    Units = std::make_unique<TScopedBarSkin>();
    Manager->SetStyle(bmsUseLookAndFeel);
    Manager->LookAndFeel()->SetSkinName("Xmas2008Blue");
    Dock = new TTestDock(alTop, {0, 0, 400, 60});
    Docked = new TDockedBar(Manager);
    Docked->Dock = Dock;
    Docked->SetBounds(10, 5, 200, 26);
    Docked->Grip = false;
  }
  // The dock goes while the manager still exists, and the skin units go last, so the skin is still
  // registered while the base fixture takes down its manager and bars.
  void TearDown() override {
    delete Dock;
    BarPainterFixture::TearDown();
    Units.reset();
  }
  // Asks the manager again on each call, so a test that changes the skin sees the current painter.
  // The result is null when the manager has a painter of another class; Info() and E() do not
  // check for that and may only be used while a skin painter is in place.
  TdxBarSkinPainter* Skin() const { return dynamic_cast<TdxBarSkinPainter*>(Manager->Painter()); }
  TdxSkinInfo* Info() const { return Skin()->SkinInfo(); }
  // Takes a pointer to member, so a table of cases can name an element without having a skin info
  // at hand; the element is looked up in the current skin only when it is drawn.
  TdxSkinElement* E(Member M) const { return Info()->*M; }
  // Whether the two surfaces hold the same pixels in R; the first difference is reported.
  static ::testing::AssertionResult SamePixels(Surface& A, Surface& B, const TRect& R) {
    // Right and bottom are exclusive, as in the rectangles the painters take, so an empty R
    // compares no pixel and counts as equal.
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x)
        if (A.At(x, y) != B.At(x, y))
          return ::testing::AssertionFailure() << "differs at (" << x << ", " << y << "): " << std::hex << A.At(x, y)
                                               << " against " << B.At(x, y);
    return ::testing::AssertionSuccess();
  }
  // The expected picture of a docked bar: the dock behind, then each element on its part.
  void DrawExpectedBar(Surface& S, TDockedBar* Bar, Member BarElement, const TRect& Area, Member Mark,
                       TdxSkinElementState MarkState, const TRect& MarkRect, Member Grip, const TRect& GripRect) {
    // The order matters: translucent elements blend with what is already there, so the dock has to
    // be down before the bar, and the bar before its mark and grip. A null Mark or Grip leaves
    // that part out, and its rectangle is then not used.
    HDC dc = S.Canvas()->Handle();
    const TRect whole{0, 0, Bar->Width(), Bar->Height()};
    // The last rectangle is the bar's place in the dock's coordinates. For the bar of SetUp, {0,
    // 0, 200, 26} moved by (10, 5) gives {10, 5, 210, 31}, the piece of dock that lies behind the
    // bar.
    Skin()->FillDockBackground(Dock, dc, whole, dxbar::Offset(whole, Bar->Left(), Bar->Top()), nullptr, clNone);
    E(BarElement)->Draw(dc, Area);
    if (Mark) E(Mark)->Draw(dc, MarkRect, 0, MarkState);
    if (Grip) E(Grip)->Draw(dc, GripRect);
  }

  std::unique_ptr<TScopedBarSkin> Units;
  TTestDock* Dock = nullptr;
  TDockedBar* Docked = nullptr;
};

// Follows one info object through three holders: the registry, the skin painter and the manager's
// bar painter must all give the same pointer. Equal but separate objects would fail, since a
// change to one would not show in the others.
TEST_F(BarSkinPainterTest, TheSkinIsRegisteredAndChosenForSkinnedManagers) {
  TcxCustomLookAndFeelPainterClass found = nullptr;
  ASSERT_TRUE(ExtendedStylePainterRegistry()->FindPainter("Xmas2008Blue", found));
  EXPECT_EQ(found, Xmas2008BluePainter());
  TObject* info = nullptr;
  ASSERT_TRUE(ExtendedStylePainterRegistry()->InfoOfPainter(Xmas2008BluePainter(), info));
  EXPECT_EQ(info, Xmas2008BluePainter()->SkinPainterInfo());
  EXPECT_EQ(Xmas2008BluePainter()->SkinUnitName(), "dxSkinXmas2008Blue");
  EXPECT_EQ(DefaultBarPainterClass, ClassOf<TdxBarSkinPainter>());
  ASSERT_NE(Skin(), nullptr) << Manager->Painter()->ClassName();
  EXPECT_EQ(Skin()->SkinPainter(), Xmas2008BluePainter());
  EXPECT_EQ(Skin()->SkinInfo(), info);
  EXPECT_TRUE(Skin()->SupportsFading());
  EXPECT_TRUE(Skin()->MakesImagesOpaque());
}

TEST_F(BarSkinPainterTest, OnlyTheLastShutdownGivesThePlaceBackToTheStandardPainter) {
  // The library's start-up ran the unit's once already.
  BarSkinPainterUnitStartup();
  // Start-ups are counted. The extra one makes two, so this shutdown leaves one user and the skin
  // painter stays the default; the next brings the count to zero.
  BarSkinPainterUnitShutdown();
  EXPECT_EQ(DefaultBarPainterClass, ClassOf<TdxBarSkinPainter>());
  BarSkinPainterUnitShutdown();
  EXPECT_EQ(DefaultBarPainterClass, ClassOf<TdxBarStandardPainter>());
  BarSkinPainterUnitShutdown();
  EXPECT_EQ(DefaultBarPainterClass, ClassOf<TdxBarStandardPainter>()) << "one shutdown too many changes nothing";
  // A single start-up must be enough here. Had the surplus shutdown taken the count to -1, this
  // call would only bring it back to 0. It also leaves the default painter as the test found it.
  BarSkinPainterUnitStartup();
  EXPECT_EQ(DefaultBarPainterClass, ClassOf<TdxBarSkinPainter>());
}

// The skin is taken down before GDI+ and brought up after it, because its start-up decides by what
// GDI+ offers at that moment. GDI+ itself has to be restarted once the module is hidden, or it
// would go on with what it had already loaded.
TEST_F(BarSkinPainterTest, WithoutGdiPlusTheSkinIsNotRegistered) {
  Xmas2008BlueSkinUnitShutdown();
  platform::HideModule("gdiplus.dll");
  GdiPlusUnitShutdown();
  GdiPlusUnitStartup();
  Xmas2008BlueSkinUnitStartup();
  TcxCustomLookAndFeelPainterClass found = nullptr;
  EXPECT_FALSE(ExtendedStylePainterRegistry()->FindPainter("Xmas2008Blue", found));
  EXPECT_EQ(Xmas2008BluePainter()->SkinPainterInfo(), nullptr);
  TcxLookAndFeel lf(nullptr);
  lf.SetSkinName("Xmas2008Blue");
  EXPECT_EQ(lf.SkinPainter(), nullptr);
  auto* painter = dynamic_cast<TdxBarSkinPainter*>(Manager->Painter());
  // Two outcomes are accepted: the manager has a painter of another class, or it has a bar skin
  // painter that holds no skin painter. What must not happen is a bar painter still tied to the
  // skin.
  EXPECT_TRUE(!painter || !painter->SkinPainter()) << Manager->Painter()->ClassName();
}

TEST_F(BarSkinPainterTest, FadeImagesOfAMarkAreItsNormalAndHotLooks) {
  Docked->WithMark = true;
  for (bool hot : {false, true}) {
    SCOPED_TRACE(hot ? "hot" : "normal");
    Surface got(13, 26), expected(13, 26);
    Skin()->DrawMarkForFade(Docked, got.Canvas()->Handle(), hot, {0, 0, 13, 26});
    // The dock shows through where the mark's picture is translucent.
    HDC dc = expected.Canvas()->Handle();
    // The mark is asked for at the bar's own origin, so the dock piece is {0, 0, 13, 26} moved by
    // the bar's (10, 5), which gives {10, 5, 23, 31}.
    Skin()->FillDockBackground(Dock, dc, {0, 0, 13, 26}, {10, 5, 23, 31}, nullptr, clNone);
    Info()->BarsBarCustomize->Draw(dc, {0, 0, 13, 26}, 0, hot ? esHot : esNormal);
    EXPECT_TRUE(SamePixels(got, expected, {0, 0, 13, 26}));
  }
  // The loop alone would also pass if the skin's normal and hot pictures were the same, and then a
  // fade between them would show nothing. This rules that out.
  Surface normal(13, 26), hot(13, 26);
  Skin()->DrawMarkForFade(Docked, normal.Canvas()->Handle(), false, {0, 0, 13, 26});
  Skin()->DrawMarkForFade(Docked, hot.Canvas()->Handle(), true, {0, 0, 13, 26});
  EXPECT_FALSE(SamePixels(normal, hot, {0, 0, 13, 26}));
}

TEST_F(BarSkinPainterTest, TheGeneratedSkinHoldsEveryRoleItself) {
  // Read without the lookup table, which would add placeholders for what is missing.
  TdxSkin skin("XMAS2008BLUE", GetModuleHandle(nullptr), true);
  TdxSkinControlGroup* bars = skin.GroupByName("Bars");
  ASSERT_NE(bars, nullptr);
  for (const char* name :
       {"Bar", "BarVertical", "BarCustomize", "BarCustomizeVertical", "BarDragGrip", "BarDragGripVertical",
        "MDIButtonMinimize", "MDIButtonRestore", "MDIButtonClose", "BarSeparator", "BarSeparatorVertical", "Dock",
        "FloatBar", "ItemSeparator", "LinkStatic", "LinkSelected", "MainMenu", "MainMenuCustomize", "MainMenuDrag",
        "MainMenuLinkSelected", "PopupMenu", "PopupMenuCheck", "PopupMenuExpandButton", "PopupMenuLinkSelected",
        "PopupMenuSeparator", "PopupMenuSideStrip", "PopupMenuSideStripNonRecent", "PopupMenuDropDownButtonLabel",
        "PopupMenuDropDownButtonArrow", "StatusBar", "ScreenTipWindow", "ScreenTipSeparator"})
    EXPECT_NE(bars->ElementByName(name), nullptr) << name;
  EXPECT_NE(bars->PropertyByName("DisabledTextColor"), nullptr);
  TdxSkinControlGroup* docking = skin.GroupByName("Docking");
  ASSERT_NE(docking, nullptr);
  EXPECT_NE(docking->ElementByName("DockWindowButton"), nullptr);
  TdxSkinElement* glyphs = docking->ElementByName("DockWindowButtonGlyphs");
  ASSERT_NE(glyphs, nullptr);
  // Images are counted from 0, so image 6 needs at least seven of them.
  EXPECT_GT(glyphs->ImageCount(), 6) << "the caption mark is image 6";
}

// Each case names the elements it expects. Docking 1 and 3 are the vertical sides, and there a
// main menu takes the toolbar's vertical elements, not the main menu's. A dropped mark (state 2)
// is drawn with the same hot state as a hovered one (state 1).
TEST_F(BarSkinPainterTest, DockedBarsComposeTheirElementsOverTheDock) {
  struct Case {
    const char* name;
    int docking;
    bool mainMenu, grip, mark;
    int markState;
    Member bar, markElement, gripElement;
    TdxSkinElementState markDrawn;
  } cases[] = {
      {"plain toolbar", 2, false, false, false, 0, &TdxSkinInfo::BarsBar, nullptr, nullptr, esNormal},
      {"toolbar with grip and mark", 2, false, true, true, 0, &TdxSkinInfo::BarsBar, &TdxSkinInfo::BarsBarCustomize,
       &TdxSkinInfo::BarsBarDragGrip, esNormal},
      {"hot mark", 2, false, true, true, 1, &TdxSkinInfo::BarsBar, &TdxSkinInfo::BarsBarCustomize,
       &TdxSkinInfo::BarsBarDragGrip, esHot},
      {"dropped mark", 4, false, true, true, 2, &TdxSkinInfo::BarsBar, &TdxSkinInfo::BarsBarCustomize,
       &TdxSkinInfo::BarsBarDragGrip, esHot},
      {"main menu", 2, true, true, true, 0, &TdxSkinInfo::BarsMainMenu, &TdxSkinInfo::BarsMainMenuCustomize,
       &TdxSkinInfo::BarsMainMenuDrag, esNormal},
      {"main menu docked left", 1, true, true, true, 0, &TdxSkinInfo::BarsBarVertical,
       &TdxSkinInfo::BarsBarCustomizeVertical, &TdxSkinInfo::BarsBarDragGripVertical, esNormal},
      {"toolbar docked right", 3, false, true, true, 1, &TdxSkinInfo::BarsBarVertical,
       &TdxSkinInfo::BarsBarCustomizeVertical, &TdxSkinInfo::BarsBarDragGripVertical, esHot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool vertical = c.docking == 1 || c.docking == 3;
    Docked->Docking = c.docking;
    Docked->Vertical = vertical;
    Docked->MainMenu = c.mainMenu;
    Docked->Grip = c.grip;
    Docked->WithMark = c.mark;
    Docked->Mark = c.markState;
    Docked->SetBounds(10, 5, vertical ? 26 : 200, vertical ? 150 : 26);
    const int w = Docked->Width(), h = Docked->Height();
    const int grip = c.grip ? Skin()->GripWidthOf(Docked) : 0;
    // Matters only for cases with a grip; the others compare 1 with 0 and pass. A grip of width
    // zero would give an empty grip rectangle, and the case would no longer test the grip at all.
    EXPECT_GT(c.grip ? grip : 1, 0);
    TRect mark{};
    if (c.mark) {
      TRect insets;
      // The mark is placed within what the non-client insets leave of the bar, so the insets have
      // to be worked out first. Both steps use the painter's own results; the test checks what is
      // drawn there, not the measures themselves.
      Skin()->CalcBarNonClient(Docked, c.docking, insets, false);
      mark = Skin()->MarkBounds(Docked, {insets.Left, insets.Top, w - insets.Right, h - insets.Bottom}, {});
    }
    // The bar's element covers only what grip and mark leave, and does not run beneath them. If
    // the grip were 6 wide and the mark 13, a bar of 200 would have its element from 6 to 187.
    // Without a mark the rectangle is empty and takes nothing away. Vertical bars do the same from
    // top to bottom.
    TRect area{0, 0, w, h};
    if (vertical) {
      area.Top += grip;
      area.Bottom -= dxbar::Height(mark);
    } else {
      area.Left += grip;
      area.Right -= dxbar::Width(mark);
    }
    Surface got(w, h), expected(w, h);
    Skin()->ComposeBarBackground(Docked, got.Canvas()->Handle(), false, {0, 0, w, h});
    const TRect gripRect = vertical ? TRect{0, 0, w, grip} : TRect{0, 0, grip, h};
    DrawExpectedBar(expected, Docked, c.bar, area, c.markElement, c.markDrawn, mark, c.gripElement, gripRect);
    EXPECT_TRUE(SamePixels(got, expected, {0, 0, w, h}));
  }
}

TEST_F(BarSkinPainterTest, TheFrameAndTheClientPaintTheSamePicture) {
  Docked->Grip = true;
  const int w = Docked->Width(), h = Docked->Height();
  TRect insets;
  Skin()->CalcBarNonClient(Docked, 2, insets, false);
  // The grip's width and the element's content offset add up on the left side; a client area that
  // starts earlier would cover part of the grip.
  EXPECT_EQ(insets.Left, Skin()->GripWidthOf(Docked) + Info()->BarsBar->ContentOffset()->Left());
  Surface frame(w, h), composed(w, h);
  TRect r{0, 0, w, h};
  Skin()->DrawDockedBarFrame(Docked, frame.Canvas()->Handle(), r, nullptr);
  // The client painted in its own coordinates lands where the frame left the gap.
  {
    HDC dc = frame.Canvas()->Handle();
    // Moves the origin so that the client's (0, 0) falls on (insets.Left, insets.Top) of the whole
    // bar, as it does in a real window. The painter has to allow for the same shift when it picks
    // its part of the bar's picture, or the two halves would not meet.
    SetViewportOrgEx(dc, insets.Left, insets.Top, nullptr);
    Skin()->FillDockedBarBackground(Docked, dc, {0, 0, w - insets.Left - insets.Right, h - insets.Top - insets.Bottom},
                                    nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
  }
  Skin()->ComposeBarBackground(Docked, composed.Canvas()->Handle(), false, r);
  // The client paint skips the grip and mark, which lie in the frame.
  EXPECT_TRUE(SamePixels(frame, composed, r));
}

TEST_F(BarSkinPainterTest, RepaintsOfAnUnchangedBarRenderItsElementOnce) {
  Surface s(200, 26);
  for (int i = 0; i < 5; ++i) Skin()->ComposeBarBackground(Docked, s.Canvas()->Handle(), false, {0, 0, 200, 26});
  TdxSkinElementCacheList* cache = Skin()->ElementCache();
  int renders = 0;
  // Adds up the renders of all cache entries that belong to the bar's element. A repaint that made
  // a new entry instead of using the old one is thereby counted too.
  for (int i = 0; i < cache->Count(); ++i)
    if (cache->CacheAt(i)->Element() == Info()->BarsBar) renders += cache->CacheAt(i)->RenderCount();
  EXPECT_EQ(renders, 1);
}

// Replaces the skin's pictures by plain colours so that the outcome depends on blending alone. At
// alpha 128 about half of the dock shows through the blue, so neither the dock's colour nor old
// content of the work bitmap may be left in the middle.
TEST_F(BarSkinPainterTest, ATranslucentBarLeavesOnlyComposedPixelsOverItsDock) {
  TdxSkinElement* bar = Info()->BarsBar;
  bar->Image()->Clear();
  bar->SetAlpha(128);
  bar->SetColor(clBlue);
  TdxSkinElement* dock = Info()->BarsDock;
  dock->Image()->Clear();
  dock->SetColor(clRed);
  ASSERT_TRUE(bar->NeedsAlphaBlend());
  // Garbage in the work bitmap must not show through.
  Docked->BackgroundTempBitmap()->SetSize(200, 26);
  Docked->BackgroundTempBitmap()->Canvas()->Brush()->SetColor(clLime);
  Docked->BackgroundTempBitmap()->Canvas()->FillRect(TRect(0, 0, 200, 26));
  // The second colour shows that the picture is composed afresh: a result kept from the red round
  // would not match the one expected over yellow.
  for (TColor under : {clRed, clYellow}) {
    SCOPED_TRACE(under == clRed ? "red" : "yellow");
    dock->SetColor(under);
    // The dock keeps its background once drawn, so after a change of colour the cache has to be
    // dropped before the dock is drawn again.
    Dock->ResetBackgroundCache();
    Surface got(200, 26), expected(200, 26);
    Skin()->ComposeBarBackground(Docked, got.Canvas()->Handle(), false, {0, 0, 200, 26});
    DrawExpectedBar(expected, Docked, &TdxSkinInfo::BarsBar, {0, 0, 200, 26}, nullptr, esNormal, {}, nullptr, {});
    EXPECT_TRUE(SamePixels(got, expected, {0, 0, 200, 26}));
    const COLORREF middle = got.At(100, 13);
    EXPECT_NE(middle, ColorToRGB(clLime));
    EXPECT_NE(middle, ColorToRGB(under)) << "blended, not the dock alone";
  }
}

TEST_F(BarSkinPainterTest, AMarkRepaintRedrawsTheFrameOfADockedBar) {
  auto* bar = new TSpyBar(Manager);
  bar->WithMark = true;
  bar->SetParent(Form);
  // The frame message needs a window to go to, so the handle is made before the first redraw. The
  // counter is not reset here, which means the expected 1 also covers the creation: it must not
  // have brought a frame paint of its own.
  bar->HandleNeeded();
  const TRect client{0, 0, 100, 20};
  Skin()->RedrawMark(bar, client, {});
  EXPECT_EQ(bar->NcPaints, 1);
  bar->Docking = 0;
  bar->NcPaints = 0;
  Skin()->RedrawMark(bar, client, {0, 0, 100, 14});
  EXPECT_EQ(bar->NcPaints, 0) << "a floating bar draws its mark in the caption itself";
  delete bar;
}

TEST_F(BarSkinPainterTest, StatusBarsAndBorderlessToolbarsTakeTheirOwnElements) {
  Docked->Border = 0;
  Docked->StatusBar = true;
  Docked->Docking = 4;
  EXPECT_EQ(Skin()->ControlElement(Docked), Info()->BarsStatusBar);
  Surface got(200, 26), expected(200, 26);
  Skin()->FillStatusBarBackground(Docked, got.Canvas()->Handle(), {0, 0, 200, 26}, {0, 0, 200, 26}, nullptr);
  Info()->BarsStatusBar->Draw(expected.Canvas()->Handle(), {0, 0, 200, 26});
  EXPECT_TRUE(SamePixels(got, expected, {0, 0, 200, 26}));
  // Its static items sit in "LinkStatic", whose frame lies outside the item.
  TdxBarStaticLikeControlDrawParams item(Item);
  Item->Bar = Docked;
  Surface itemGot(60, 26), itemExpected(60, 26);
  Skin()->FillStaticItem(item, itemGot.Canvas()->Handle(), {10, 4, 50, 22});
  // The qualified call goes past the skin painter's override to the base class, which gives the
  // item's plain filling. The frame is then added by hand. The item {10, 4, 50, 22} leaves room on
  // all sides of the 60 by 26 surface, so a frame drawn outside it can be seen and compared.
  Skin()->TdxBarPainter::FillStaticItem(item, itemExpected.Canvas()->Handle(), {10, 4, 50, 22});
  Skin()->DrawElementOutside(Info()->BarsLinkStatic, itemExpected.Canvas()->Handle(), esNormal, 0, {10, 4, 50, 22});
  EXPECT_TRUE(SamePixels(itemGot, itemExpected, {0, 0, 60, 26}));
  // Its border is as wide as "LinkStatic" keeps its content in, whatever the border style.
  const TRect offsets = Info()->BarsLinkStatic->ContentOffset()->Rect();
  // Four different widths, so that a mix-up of sides would show. The old offsets were saved above
  // and are put back below, because the element belongs to the shared skin info and not to this
  // item.
  Info()->BarsLinkStatic->ContentOffset()->AssignRect({3, 1, 4, 2});
  item.BorderStyle = 1;
  EXPECT_EQ(Skin()->StaticBorderInsets(item), TRect(3, 1, 4, 2));
  Docked->StatusBar = false;
  EXPECT_EQ(Skin()->StaticBorderInsets(item), TRect(1, 1, 1, 1)) << "elsewhere the style's width";
  Docked->StatusBar = true;
  Info()->BarsLinkStatic->ContentOffset()->AssignRect(offsets);

  // A borderless horizontal toolbar that is no status bar reads its text colours from the dock.
  Docked->StatusBar = false;
  Docked->Docking = 2;
  // A colour set just for this check, so that a match can only come from the dock's element.
  // Setting Border back to 1 further down must lead the same item to the bar's element again.
  Info()->BarsDock->SetTextColor(clFuchsia);
  EXPECT_EQ(Skin()->TextElement(Docked), Info()->BarsDock);
  TdxBarButtonLikeControlDrawParams p(Item);
  TColor first = clNone, second = clNone;
  Skin()->ItemTextColors(p, false, true, first, second);
  EXPECT_EQ(first, clFuchsia);
  Docked->Border = 1;
  Skin()->ItemTextColors(p, false, true, first, second);
  EXPECT_EQ(first, Info()->BarsBar->TextColor());
  // A selected item takes the element's hot text colour; with one the buttons highlight themselves.
  auto* hot = dynamic_cast<TdxSkinColor*>(Info()->BarsBar->PropertyByName("TextColorHot"));
  // clDefault stands for no hot colour, so the painter must report that the buttons do not
  // highlight themselves. Once the property holds clAqua, both the item's text colour and the
  // answer of ButtonQueryHook must change with it.
  hot->SetValue(clDefault);
  EXPECT_FALSE(Skin()->ButtonQueryHook(Docked));
  dynamic_cast<TdxSkinColor*>(Info()->BarsBar->PropertyByName("TextColorHot"))->SetValue(clAqua);
  Skin()->ItemTextColors(p, true, true, first, second);
  EXPECT_EQ(first, clAqua);
  EXPECT_TRUE(Skin()->ButtonQueryHook(Docked));
}

TEST_F(BarSkinPainterTest, CheckedMenuItemsShowTheCheckElement) {
  Bar->Menu = true;
  Bar->Docking = 0;
  TdxBarButtonLikeControlDrawParams p(Item);
  p.PaintType = pmMenu;
  const TRect cell{0, 0, 24, 22};
  TdxSkinElement* check = Info()->BarsPopupMenuCheck;
  // With a glyph: image 1 behind it, on the cell less two pixels.
  Surface got(24, 22), expected(24, 22);
  Skin()->DrawGlyphFrame(Item, got.Canvas()->Handle(), nullptr, false, cell, pmMenu, false, false, true, false, false,
                         false);
  // The cell {0, 0, 24, 22} less two pixels on each side is {2, 2, 22, 20}; the element is
  // stretched to that size.
  check->Draw(expected.Canvas()->Handle(), dxbar::Inflate(cell, -2, -2), 1);
  EXPECT_TRUE(SamePixels(got, expected, cell));
  // Without: image 0 at its own size, centred.
  Surface got0(24, 22), expected0(24, 22);
  Skin()->DrawMissingGlyphCheck(p, got0.Canvas()->Handle(), cell, true, false);
  // The halves are whole numbers, so an odd remainder goes to the right and bottom. An image of 16
  // by 16, for example, would start at (4, 3).
  const SIZE s = check->ImageSize();
  const int x = (24 - s.cx) / 2, y = (22 - s.cy) / 2;
  check->Draw(expected0.Canvas()->Handle(), {x, y, x + s.cx, y + s.cy}, 0);
  EXPECT_TRUE(SamePixels(got0, expected0, cell));
}

TEST_F(BarSkinPainterTest, TheGlyphBandChangesWhileRarelyUsedItemsShowAndWidensForQuickAccess) {
  Bar->Menu = true;
  Bar->Docking = 0;
  Bar->SetBounds(0, 0, 120, 80);
  // A menu with quick-access content keeps a column of its text size, adjusted as the skin adjusts
  // item heights (+ 5), beside the icon area; descriptions keep none.
  struct Case {
    bool nonRecent, descriptions, quickAccess;
    int band;
  } cases[] = {
      {false, false, false, Bar->IconAreaSize() + 2},
      {true, false, false, Bar->IconAreaSize() + 2},
      {false, true, false, Bar->IconAreaSize() + 2},
      {false, false, true, Bar->IconAreaSize() + Bar->TextSize() + 5 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "non-recent " << c.nonRecent << ", descriptions " << c.descriptions
                                      << ", quick access " << c.quickAccess);
    Bar->SetMenuNonRecent(c.nonRecent);
    Bar->Descriptions = c.descriptions;
    Bar->QuickAccess = c.quickAccess;
    Surface got(120, 80), expected(120, 80);
    Skin()->FillMenuBackground(Bar, got.Canvas()->Handle(), {0, 0, 120, 80}, {0, 0, 120, 80}, nullptr, clNone);
    HDC dc = expected.Canvas()->Handle();
    // The menu's border lies outside the client area. The element is therefore drawn larger by the
    // border's width on every side, and the surface cuts the border off, leaving the inner part
    // the client shows.
    Info()->BarsPopupMenu->Draw(dc, dxbar::Inflate({0, 0, 120, 80}, Skin()->MenuBorderSize(), Skin()->MenuBorderSize()));
    (c.nonRecent ? Info()->BarsPopupMenuSideStripNonRecent : Info()->BarsPopupMenuSideStrip)->Draw(dc, {0, 0, c.band, 80});
    EXPECT_TRUE(SamePixels(got, expected, {0, 0, 120, 80}));
  }
}

TEST_F(BarSkinPainterTest, ScreenTipsDrawWithTheScreenTipElements) {
  TdxSkinElement* window = Info()->BarsScreenTipWindow;
  // Two different colours, set for this test, show that each text takes its own property and that
  // the two are not swapped.
  Info()->BarsScreenTipWindowScreenTipItem->SetValue(clTeal);
  Info()->BarsScreenTipWindowScreenTipTitleItem->SetValue(clMaroon);
  EXPECT_EQ(Skin()->ScreenTipDescriptionColor(), clTeal);
  EXPECT_EQ(Skin()->ScreenTipTitleColor(), clMaroon);
  EXPECT_EQ(Skin()->ScreenTipBandIndent(), Info()->BarsScreenTipSeparator->ImageSize().cy);
  Surface got(120, 60), expected(120, 60);
  Skin()->DrawScreenTipBackground(got.Canvas()->Handle(), {0, 0, 120, 60});
  Skin()->DrawScreenTipSeparator(got.Canvas()->Handle(), {5, 30, 115, 33});
  window->Draw(expected.Canvas()->Handle(), {0, 0, 120, 60});
  Info()->BarsScreenTipSeparator->Draw(expected.Canvas()->Handle(), {5, 30, 115, 33});
  EXPECT_TRUE(SamePixels(got, expected, {0, 0, 120, 60}));
}

TEST_F(BarSkinPainterTest, AScreenTipPaintsItsTextsInTheSkinsColours) {
  auto* repository = new TdxBarScreenTipRepository(Form);
  TdxBarScreenTip* tip = repository->Items()->Add();
  tip->Header()->SetText("Save");
  tip->Description()->SetText("Writes the scene");
  Info()->BarsScreenTipWindowScreenTipTitleItem->SetValue(clRed);
  Info()->BarsScreenTipWindowScreenTipItem->SetValue(clLime);
  // The test owns the view info it gets back; the cast pointer below only looks into the same
  // object.
  std::unique_ptr<TdxBarCustomHintViewInfo> hint(Skin()->CreateHintViewInfo(Manager, "Save", "", tip));
  auto* info = dynamic_cast<TdxBarScreenTipViewInfo*>(hint.get());
  ASSERT_NE(info, nullptr) << "a tip with content comes as a screen tip";
  // Serves only as a canvas to measure text on, so its size does not matter. Calculate has to run
  // before the bands and bounds are read, since the surface that is painted takes its size from
  // them.
  Surface measure(4, 4);
  info->Calculate(measure.Canvas());
  ASSERT_EQ(info->BandCount(), 2);
  Surface s(info->Bounds().Right, info->Bounds().Bottom);
  info->PaintHint(s.Canvas());
  // The top of the second band divides header from description. Only pixels of the exact text
  // colour are counted, so softened edges of letters are passed over.
  const int split = info->Bands(1)->Top();
  int title = 0, description = 0;
  for (int y = 0; y < s.Height; ++y)
    for (int x = 0; x < s.Width; ++x) {
      const COLORREF c = s.At(x, y);
      if (c == ColorToRGB(clRed)) {
        ++title;
        EXPECT_LT(y, split) << "title ink in the header band";
      } else if (c == ColorToRGB(clLime)) {
        ++description;
        EXPECT_GE(y, split) << "description ink in its band";
      }
    }
  // Without a minimum of ink the position checks in the loop would pass on an empty picture.
  EXPECT_GT(title, 10);
  EXPECT_GT(description, 10);
  // Behind the texts: the window element.
  Surface back(s.Width, s.Height);
  Info()->BarsScreenTipWindow->Draw(back.Canvas()->Handle(), info->Bounds());
  EXPECT_EQ(s.At(1, 1), back.At(1, 1));
}

TEST_F(BarSkinPainterTest, NarrowPartsShowTheElementsRightEndAndIndexesStopAtTheLastFrame) {
  TdxSkinElement* e = Info()->BarsLinkSelected;
  const TRect m = e->Image()->Margins()->Rect();
  // The part is 3 pixels wide, so the margins together must be wider; otherwise the element would
  // fit and the narrow case would not arise.
  ASSERT_GT(m.Left + m.Right, 3);
  const TRect part{20, 0, 23, 22};
  Surface got(40, 22), expected(40, 22);
  TdxBarSkinPainter::DrawElementClipped(e, got.Canvas()->Handle(), esHot, part);
  {
    HDC dc = expected.Canvas()->Handle();
    TdxBarClipKeeper keep(dc);
    IntersectClipRect(dc, part.Left, part.Top, part.Right, part.Bottom);
    // Drawn as wide as both margins together and lined up with the part's right edge; the clip
    // then leaves the last 3 pixels. With margins adding up to 8 the element would run from 15 to
    // 23 and show from 20 on.
    e->Draw(dc, {part.Right - (m.Left + m.Right), 0, part.Right, 22}, 0, esHot);
  }
  EXPECT_TRUE(SamePixels(got, expected, {0, 0, 40, 22}));

  TdxSkinElement* check = Info()->BarsPopupMenuCheck;
  Surface past(20, 20), last(20, 20);
  // Images run from 0 to ImageCount() - 1, so this index is one too high and must be held to the
  // last image. A null element draws nothing and returns false.
  EXPECT_TRUE(TdxBarSkinPainter::DrawElement(check, past.Canvas()->Handle(), esNormal, check->ImageCount(), {0, 0, 20, 20}));
  check->Draw(last.Canvas()->Handle(), {0, 0, 20, 20}, check->ImageCount() - 1);
  EXPECT_TRUE(SamePixels(past, last, {0, 0, 20, 20}));
  EXPECT_FALSE(TdxBarSkinPainter::DrawElement(nullptr, past.Canvas()->Handle(), esNormal, 0, {0, 0, 20, 20}));
}

// A copy of the skin without the optional parts, written and read back by the skin's own stream.
TdxSkin* TrimmedCopy() {
  // Works on a skin of its own, so the registered one keeps its parts. The copy is returned as a
  // bare pointer for the caller to pass on to the painter info.
  TdxSkin source("XMAS2008BLUE", GetModuleHandle(nullptr), true);
  TdxSkinControlGroup* bars = source.GroupByName("Bars");
  // Runs from the end because removing an element moves up those behind it; counting upwards would
  // step over the next one.
  for (const char* name : {"MainMenuCustomize", "MainMenuDrag"})
    for (int i = bars->Count() - 1; i >= 0; --i)
      if (bars->ElementAt(i)->Name() == name) bars->Elements()->FreeAndDelete(i);
  bars->DeleteProperty(bars->PropertyByName("DisabledTextColor"));
  TdxSkinElement* tip = bars->ElementByName("ScreenTipWindow");
  tip->DeleteProperty(tip->PropertyByName("ScreenTipItem"));
  tip->DeleteProperty(tip->PropertyByName("ScreenTipTitleItem"));
  dynamic_cast<TdxSkinColor*>(bars->ElementByName("Bar")->PropertyByName("TextColorHot"))->SetValue(clDefault);
  dynamic_cast<TdxSkinColor*>(bars->ElementByName("MainMenu")->PropertyByName("TextColorHot"))->SetValue(clNone);
  TMemoryStream stream;
  source.SaveToStream(&stream);
  // Writing leaves the stream at its end, so it is wound back before the copy reads from it.
  stream.SetPosition(0);
  auto* copy = new TdxSkin("Trimmed");
  copy->LoadFromStream(&stream);
  return copy;
}

TEST_F(BarSkinPainterTest, ATrimmedSkinFallsBackWhereThePartsAreMissing) {
  ASSERT_TRUE(ExtendedStylePainterRegistry()->RegisterPainter("Trimmed", &kTrimmedPainter,
                                                               new TdxSkinLookAndFeelPainterInfo(TrimmedCopy())));
  {
    // The inner block ends the painter's life before the skin is unregistered, since the painter
    // and the local info pointer both refer to that skin.
    TdxBarSkinPainter trimmed;
    trimmed.Construct(&kTrimmedPainter);
    TdxBarStandardPainter plain;
    TdxSkinInfo* info = trimmed.SkinInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->BarsMainMenuCustomize, nullptr);
    // The two missing parts are handled differently: the mark falls back to the toolbar's element,
    // while the grip has no substitute and so takes no width either.
    EXPECT_EQ(trimmed.MarkElement(true, false), info->BarsBarCustomize);
    Bar->MainMenu = true;
    Bar->Grip = true;
    EXPECT_EQ(trimmed.GripElement(true, false), nullptr);
    EXPECT_EQ(trimmed.GripWidthOf(Bar), 0);
    TColor first, second, plainFirst, plainSecond;
    trimmed.DisabledTextColors(false, true, first, second);
    plain.DisabledTextColors(false, true, plainFirst, plainSecond);
    EXPECT_EQ(first, plainFirst);
    EXPECT_EQ(second, plainSecond);
    EXPECT_EQ(trimmed.ScreenTipDescriptionColor(), plain.ScreenTipDescriptionColor());
    EXPECT_EQ(trimmed.ScreenTipTitleColor(), plain.ScreenTipTitleColor());
    TColor hot = clNone;
    EXPECT_FALSE(TdxBarSkinPainter::HotTextColor(info->BarsBar, hot)) << "clDefault counts as absent";
    EXPECT_FALSE(TdxBarSkinPainter::HotTextColor(info->BarsMainMenu, hot)) << "clNone counts as absent";
    // The control case: an element left as it was still yields its hot colour, so the two refusals
    // above come from the values and not from the lookup.
    EXPECT_TRUE(TdxBarSkinPainter::HotTextColor(info->BarsLinkSelected, hot));
  }
  ExtendedStylePainterRegistry()->UnregisterPainter("Trimmed");
}

TEST_F(BarSkinPainterTest, WithoutASkinPainterEverythingIsInheritedOrNothing) {
  // Never given a skin painter through Construct, so every call has to cope with a null skin info:
  // sizes become 0, insets empty, and colours those of the base class.
  TdxBarSkinPainter none;
  TdxBarPainter base;
  EXPECT_EQ(none.SkinInfo(), nullptr);
  EXPECT_EQ(none.ControlElement(Docked), nullptr);
  EXPECT_EQ(none.GripWidth(), 0);
  EXPECT_EQ(none.MarkSize(), 0);
  EXPECT_EQ(none.ToolbarSeparatorSize(), 0);
  EXPECT_EQ(none.MenuSeparatorHeight(), 0);
  EXPECT_EQ(none.DockedBarInsets(Docked, 2), TRect());
  EXPECT_EQ(none.EditBackColor(), base.EditBackColor());
  EXPECT_EQ(none.FloatCaptionTextColor(true), base.FloatCaptionTextColor(true));
  Surface s(60, 30);
  // One even colour under the three draw calls, so that a single touched pixel gives them away.
  // The loop asserts rather than expects, which stops it at the first such pixel.
  s.Canvas()->Brush()->SetColor(clRed);
  s.Canvas()->FillRect(TRect(0, 0, 60, 30));
  HDC dc = s.Canvas()->Handle();
  none.DrawScreenTipBackground(dc, {0, 0, 60, 30});
  none.DrawDetachCaption(Bar, dc, {0, 0, 60, 30});
  none.DrawCaptionButton(dc, {0, 0, 20, 20}, 1, 2);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(s.At(x, y), ColorToRGB(clRed)) << x << ", " << y;
}

TEST_F(BarSkinPainterTest, UnregisteringTheSkinGivesTheManagerAPlainPainterAndRegisteringAgainShowsTheNewSkin) {
  ExtendedStylePainterRegistry()->UnregisterPainter("Xmas2008Blue");
  EXPECT_EQ(Xmas2008BluePainter()->SkinPainterInfo(), nullptr);
  auto* after = dynamic_cast<TdxBarSkinPainter*>(Manager->Painter());
  EXPECT_TRUE(!after || !after->SkinPainter()) << Manager->Painter()->ClassName();
  // The skin again, with its toolbar recoloured.
  auto* skin = new TdxSkin("XMAS2008BLUE", GetModuleHandle(nullptr), true);
  // The skin is changed before it is registered. With its image cleared the toolbar is one flat
  // colour, so one pixel in the middle is enough to tell the new skin from the old.
  TdxSkinElement* bar = skin->GroupByName("Bars")->ElementByName("Bar");
  bar->Image()->Clear();
  bar->SetColor(clOlive);
  ASSERT_TRUE(ExtendedStylePainterRegistry()->RegisterPainter("Xmas2008Blue", Xmas2008BluePainter(),
                                                               new TdxSkinLookAndFeelPainterInfo(skin)));
  // The name is taken away and set again so that the manager looks the skin up anew and finds the
  // one registered last.
  Manager->LookAndFeel()->SetSkinName("");
  Manager->LookAndFeel()->SetSkinName("Xmas2008Blue");
  ASSERT_NE(Skin(), nullptr);
  Surface s(200, 26);
  Skin()->ComposeBarBackground(Docked, s.Canvas()->Handle(), false, {0, 0, 200, 26});
  EXPECT_EQ(s.At(100, 13), ColorToRGB(clOlive));
  // Takes the recoloured skin out of the registry again, so that it does not stay behind under the
  // built-in skin's name.
  ExtendedStylePainterRegistry()->UnregisterPainter("Xmas2008Blue");
}

}  // namespace
}  // namespace barpaintertest
