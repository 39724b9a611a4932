/*
 * These tests check the flat, Office 2003 and native look-and-feel painters by drawing on
 * in-memory surfaces and reading the pixels back. The fixture starts theme access, then the shared
 * colour table, and acquires the table, since the painters take colours from it. Without a theme
 * library the borrowed drawing is compared pixel by pixel with the painter it is borrowed from.
 * With the fake library, the tests read its record of calls to see which theme class, part and
 * state was asked for, and its per-part colours to see where that landed. The fake's tables can be
 * changed in the middle of a test to check metrics and fallbacks.
 */
#include <gtest/gtest.h>

#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "tests/support/FakeThemeLibrary.h"
#include "tests/ui/foundation/Surface.h"
#include "ui/foundation/graphics/DrawingRoutines.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/foundation/painters/OfficePainters.h"
#include "ui/foundation/painters/WinXPPainter.h"
#include "ui/foundation/themes/ThemeManager.h"

namespace {

using namespace win;
using surfacetest::Rgb;
using surfacetest::Surface;
using testsupport::FakeThemeLibrary;

// Shares one setup between tests with and without a theme: a test calls Start or StartWithFake
// before it uses a painter.
class OfficePaintersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(320, 240));
    InitializeForms();
    Application->Initialize();
  }
  // Start leaves the table acquired, so the count is drained here before the shutdowns. The fake
  // goes after theme access has shut down, and the display last.
  void TearDown() override {
    while (Office11ColorsUseCount() > 0) RelinquishOffice11Colors();
    Office11ColorsShutdown();
    ThemeAccessShutdown();
    FakeThemeLibrary::Uninstall();
    FinalizeForms();
    platform::ResetDisplay();
  }
  // Theme access comes first because the table looks at the theme when it is built, and the
  // acquisition is what builds it.
  void Start() {
    ThemeAccessStartup();
    Office11ColorsStartup();
    AcquireOffice11Colors();
  }
  // Install the fake and list the classes it may open before Start. A painter that needs a class
  // left out of the list takes its path without a theme.
  void StartWithFake(std::initializer_list<const char*> classes) {
    FakeThemeLibrary::Install();
    for (const char* c : classes) FakeThemeLibrary::OpenableClasses().insert(c);
    Start();
  }
  // The theme backgrounds drawn since the last call, each as its class, part and state; taking
  // them clears the record.
  static std::vector<std::string> ThemeBackgroundsDrawn() {
    // The 20 skipped characters are the function name and its opening bracket, and the 21st taken
    // off the length is the closing one: "DrawThemeBackground(TAB,1,1)" becomes "TAB,1,1".
    std::vector<std::string> calls;
    for (const std::string& call : FakeThemeLibrary::Calls())
      if (call.rfind("DrawThemeBackground", 0) == 0) calls.push_back(call.substr(20, call.size() - 21));
    // This empties the whole record, text calls included, so count any DrawThemeText calls before
    // calling this function.
    FakeThemeLibrary::Calls().clear();
    return calls;
  }
};

// Checks that a grouped button's border widths and its drawing agree, first for a button alone and
// then for one with neighbours.
TEST_F(OfficePaintersTest, ASingleUltraFlatGroupedButtonIsDrawnOnePixelIn) {
  Start();
  const TcxUltraFlatLookAndFeelPainter* p = UltraFlatLookAndFeelPainter();
  // The arguments are the number of buttons and the index. A button alone is 2 wide on each side,
  // the frame plus the pixel it is moved in; the middle one of three keeps 2 above and below but
  // has 1 at the sides, where it meets its neighbours.
  EXPECT_EQ(p->ButtonGroupBorderWidths(1, 0), TRect(2, 2, 2, 2));
  EXPECT_EQ(p->ButtonGroupBorderWidths(3, 1), TRect(1, 2, 1, 2));
  Surface s(10, 8, clRed);
  TcxCanvas c(s.Canvas());
  // The outermost ring is left red, which the mask shows as an empty border around the black
  // frame.
  p->DrawGroupedButton(&c, TRect(0, 0, 10, 8), cxbsNormal, 1, 0, clBlack);
  EXPECT_EQ(s.Mask(clBlack),
            "..........\n"
            ".########.\n"
            ".#......#.\n"
            ".#......#.\n"
            ".#......#.\n"
            ".#......#.\n"
            ".########.\n"
            "..........\n");

  // Hot buttons between neighbours share the highlighted line: a middle one draws it on both sides.
  Surface row(10, 4, clRed);
  TcxCanvas rc(row.Canvas());
  // Index 1 of 3 is the middle button. Its highlighted lines are at x = 0 and x = 9, while rows 0
  // and 3 do not have that colour.
  p->DrawGroupedButton(&rc, TRect(0, 0, 10, 4), cxbsHot, 3, 1, clBlack);
  EXPECT_EQ(row.Mask(clHighlight),
            "..........\n"
            "#........#\n"
            "#........#\n"
            "..........\n");
  // The inside starts right after the line, at x = 1, and takes the hot-track mix.
  EXPECT_EQ(row.At(1, 1), Rgb(HotTrackMixColor()));
}

TEST_F(OfficePaintersTest, Office2003Headers) {
  Start();
  const TcxOffice11LookAndFeelPainter* p = Office11LookAndFeelPainter();
  // This is the 50 % blend of the light and dark gradient colours for the default system colours,
  // so a change to either moves it.
  EXPECT_EQ(Rgb(p->Office11HeaderColor()), RGB(230, 227, 223));
  const TColor H = p->Office11HeaderColor(), L = p->Office11LightColor();

  // A normal header: the header mix down to three rows above the bottom, then the gradient.
  Surface s(12, 12, clRed);
  // Wraps the surface's canvas without a copy of the pixels, so what a painter draws through it is
  // visible to s.At straight away.
  TcxCanvas c(s.Canvas());
  // The surface is two pixels larger than the cell each way, and the cell is 10 high, so rows 0 to
  // 6 are flat and rows 7 to 9 hold the gradient.
  p->DrawCellContent(&c, TRect(0, 0, 12, 10), TRect(0, 0, 12, 10), cxbsNormal, taLeftJustify, vaTop, false, false, "",
                     nullptr, clBlack, clWhite, nullptr, false);
  EXPECT_EQ(s.At(5, 0), Rgb(H));
  EXPECT_EQ(s.At(5, 6), Rgb(H));
  // The bottom row ends the gradient at (or, with the bound GradientFill, within a step of) L.
  EXPECT_LE(std::abs(GetGValue(s.At(5, 9)) - GetGValue(Rgb(L))), 5);
  // Row 8 lies inside the gradient, so it must already have left the flat colour.
  EXPECT_NE(s.At(5, 8), Rgb(H));

  // A hot one: the light face, and three rows from the hot to the hot-light colour from one pixel
  // left of the cell to its right edge, reaching one row below it.
  s.Clear(clRed);
  // The cell starts at x = 1 to leave room on its left for the hot band, which begins at x = 0.
  p->DrawCellContent(&c, TRect(1, 0, 11, 10), TRect(1, 0, 11, 10), cxbsHot, taLeftJustify, vaTop, false, false, "",
                     nullptr, clBlack, clWhite, nullptr, false);
  EXPECT_EQ(s.At(5, 3), Rgb(Office11GradientLightColor));
  EXPECT_EQ(s.At(0, 8), Rgb(Office11HotColor));
  EXPECT_EQ(s.At(10, 8), Rgb(Office11HotColor));
  // The band covers rows 8, 9 and 10. The cell ends with row 9, so row 10 is the one below it.
  EXPECT_EQ(s.At(5, 10), Rgb(Office11HotLightColor));
  // The right edge, 11, is exclusive, so the band stops at x = 10.
  EXPECT_EQ(s.At(11, 9), ColorToRGB(clRed));
}

// Reads single pixels down the left and right edges of a header frame, first for a header standing
// alone and then for one with other headers on both sides.
TEST_F(OfficePaintersTest, Office2003HeaderFramesJoinTheirNeighbours) {
  Start();
  const TcxOffice11LookAndFeelPainter* p = Office11LookAndFeelPainter();
  const COLORREF H = Rgb(p->Office11HeaderColor()), L = Rgb(p->Office11LightColor());
  const COLORREF shadow = Rgb(p->Office11ShadowColor()), light = Rgb(p->Office11HighlightColor());
  // Gives pc percent of the first colour and the rest of the second, as the expected value for the
  // softened ends of the edge lines.
  auto mix = [](COLORREF a, COLORREF b, int pc) {
    // The weighted sum is rounded once, half to even: 245 and 210 at 50 % give 227.5, so 228.
    // Rounding each share before adding, as BlendColorsByPercent does, would give 227.
    auto ch = [&](int x, int y) { return static_cast<BYTE>(RoundHalfEven((x * pc + y * (100 - pc)) / 100.0)); };
    return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
  };
  Surface s(10, 10, clRed);
  TcxCanvas c(s.Canvas());
  // An empty set of neighbours: the light left line and the dark right line run nearly the full
  // height, and the ends of the dark one are half mixed with the colour beside them.
  p->DrawColumnHeaderFrame(&c, TRect(0, 0, 10, 10), TcxBorders{}, cxBordersAll);
  EXPECT_EQ(s.At(4, 0), H);
  EXPECT_EQ(s.At(4, 9), shadow);
  EXPECT_EQ(s.At(0, 1), H);
  EXPECT_EQ(s.At(0, 4), light);
  EXPECT_EQ(s.At(0, 8), L);
  EXPECT_EQ(s.At(9, 0), mix(H, shadow, 50));
  EXPECT_EQ(s.At(9, 8), mix(L, shadow, 50));
  EXPECT_EQ(s.At(9, 4), shadow);

  s.Clear(clRed);
  // With neighbours on the left and right the edge lines are shorter. On the right the header
  // colour now fills rows 1 and 2, and the shadow is seen in the middle, at row 4.
  p->DrawColumnHeaderFrame(&c, TRect(0, 0, 10, 10), TcxBorders{bLeft, bRight}, cxBordersAll);
  EXPECT_EQ(s.At(0, 2), H);
  EXPECT_EQ(s.At(0, 3), light);
  // A quarter of the header colour and three quarters of the light one: a step that leads the line
  // into the plain light colour of row 8.
  EXPECT_EQ(s.At(0, 7), mix(H, L, 25));
  EXPECT_EQ(s.At(0, 8), L);
  EXPECT_EQ(s.At(9, 1), H);
  EXPECT_EQ(s.At(9, 2), H);
  EXPECT_EQ(s.At(9, 4), shadow);
  EXPECT_EQ(s.At(9, 7), mix(H, L, 25));
  EXPECT_EQ(s.At(9, 8), L);
}

// The corner pixels are mixed with what the canvas already holds, so the ground colour chosen for
// the surface is part of the input.
TEST_F(OfficePaintersTest, ExpandBoxCornersBlendIntoTheBackground) {
  Start();
  const TcxOffice11LookAndFeelPainter* p = Office11LookAndFeelPainter();
  Surface s(11, 11, clWhite);
  TcxCanvas c(s.Canvas());
  p->DrawExpandBox(&c, TRect(0, 0, 11, 11), true, clDefault);
  // The top left corner is lighter than the other three, which share one shade.
  EXPECT_EQ(s.At(0, 0), RGB(231, 235, 239));
  EXPECT_EQ(s.At(10, 10), RGB(203, 209, 215));
  EXPECT_EQ(s.At(0, 10), RGB(203, 209, 215));
  EXPECT_EQ(s.At(10, 0), RGB(203, 209, 215));
  // Over black the same box blends again, not with the white it saw before.
  Surface dark(11, 11, clBlack);
  TcxCanvas dc(dark.Canvas());
  p->DrawExpandBox(&dc, TRect(0, 0, 11, 11), true, clDefault);
  // Against the white ground each channel drops by 191, about three quarters of 255: 231 becomes
  // 40. So the ground makes up some 75 % of a corner pixel, and the box adds the fixed remainder.
  EXPECT_EQ(dark.At(0, 0), RGB(40, 44, 48));
  EXPECT_EQ(dark.At(10, 10), RGB(12, 18, 24));
}

// Checks borrowing by drawing the same element with both painters and comparing the results, so
// the expected picture follows the lender if its drawing changes.
TEST_F(OfficePaintersTest, WithoutVisualStylesOffice2003BorrowsStandardScrollBarsAndUltraFlatGroupBoxes) {
  Start();
  const TcxOffice11LookAndFeelPainter* office = Office11LookAndFeelPainter();
  for (int part = 1; part <= 5; ++part)
    for (TcxButtonState state : {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
      // Fresh surfaces on the same red ground for each part and state: a pixel that one painter
      // fills and the other leaves alone shows up as a difference.
      Surface a(17, 17, clRed), b(17, 17, clRed);
      TcxCanvas ca(a.Canvas()), cb(b.Canvas());
      office->DrawScrollBarElement(&ca, false, TRect(0, 0, 17, 17), part, state);
      StandardLookAndFeelPainter()->DrawScrollBarElement(&cb, false, TRect(0, 0, 17, 17), part, state);
      for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 17; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << part << "/" << state;
    }
  Surface a(20, 12, clRed), b(20, 12, clRed);
  TcxCanvas ca(a.Canvas()), cb(b.Canvas());
  office->DrawGroupBoxBorder(&ca, TRect(0, 0, 20, 12), true, 0, cxBordersAll);
  UltraFlatLookAndFeelPainter()->DrawGroupBoxBorder(&cb, TRect(0, 0, 20, 12), true, 0, cxBordersAll);
  // Compares the pixels in the highlight colour, which is where the frame line is.
  EXPECT_EQ(a.Mask(clHighlight), b.Mask(clHighlight));
  EXPECT_EQ(office->GroupBoxCaptionTextColor(true, 0), clWindowText);
}

// The same painter object must give a different answer once the table is themed, so the colour is
// looked up at the time of the call.
TEST_F(OfficePaintersTest, PressedGlyphColourDependsOnTheTable) {
  Start();
  EXPECT_EQ(Office11LookAndFeelPainter()->ButtonGlyphColor(cxbsPressed, clDefault), clHighlightText);
  EXPECT_EQ(Office11LookAndFeelPainter()->ButtonGlyphColor(cxbsDisabled, clDefault), Office11DisabledArrowColor);
  // The theme is picked up at startup, so the unthemed run is closed completely before the fake
  // goes in. The count is drained as well, so that the acquisition in StartWithFake starts from
  // zero.
  Office11ColorsShutdown();
  ThemeAccessShutdown();
  while (Office11ColorsUseCount() > 0) RelinquishOffice11Colors();
  StartWithFake({"Button"});
  // Without a themed table the last check would test the wrong branch, so the test stops here.
  ASSERT_TRUE(AreOffice11ColorsThemed());
  EXPECT_EQ(Office11LookAndFeelPainter()->ButtonGlyphColor(cxbsPressed, clDefault), Office11ArrowColor);
}

// ---- the native painter -------------------------------------------------------------------------

TEST_F(OfficePaintersTest, NativePainterWithoutTheLibraryPaintsAsTheStandardPainter) {
  // With no theme library each native drawing routine should fall back to the standard painter.
  // The test runs one list of drawing calls through both painters and compares the pictures.
  Start();
  const TcxWinXPLookAndFeelPainter* xp = WinXPLookAndFeelPainter();
  const TcxStandardLookAndFeelPainter* st = StandardLookAndFeelPainter();
  using Op = std::function<void(const TcxCustomLookAndFeelPainter*, TcxCanvas*, TcxButtonState)>;
  // Each entry calls through the common base class, so the same lambda serves both painters and
  // virtual dispatch selects the code under test. To cover another drawing routine, add an entry
  // here.
  const std::pair<const char*, Op> ops[] = {
      // Without a caption: the pressed caption's shift is this painter's own fixed answer (0).
      {"push button", [](auto p, auto c, auto s) { p->DrawPushButton(c, TRect(1, 1, 30, 20), "", s, true, clDefault, clDefault, false, 0); }},
      {"check box", [](auto p, auto c, auto s) { p->DrawCheckBox(c, TRect(1, 1, 14, 14), s, cbsChecked); }},
      {"arrow button", [](auto p, auto c, auto s) { p->DrawArrowButton(c, TRect(1, 1, 17, 17), s, adDown, true); }},
      {"scroll thumb", [](auto p, auto c, auto s) { p->DrawScrollBarElement(c, true, TRect(1, 1, 30, 17), 3, s); }},
      {"header", [](auto p, auto c, auto s) { p->DrawColumnHeader(c, TRect(0, 0, 30, 20), TRect(2, 0, 28, 20), TcxBorders{}, cxBordersAll, s, taLeftJustify, vaCenter, false, false, "", nullptr, clBlack, clBtnFace, nullptr, true, false); }},
      {"expand box", [](auto p, auto c, auto) { p->DrawExpandBox(c, TRect(2, 2, 14, 14), false, clDefault); }},
      {"close glyph", [](auto p, auto c, auto s) { p->DrawFilterCloseGlyph(c, TRect(0, 0, 16, 14), s); }},
      {"editor button", [](auto p, auto c, auto s) { p->DrawEditorButtonFace(c, TRect(0, 0, 17, 20), s); }},
      {"group box", [](auto p, auto c, auto) { p->DrawGroupBoxBorder(c, TRect(0, 0, 30, 20), true, 0, cxBordersAll); }},
      {"control border", [](auto p, auto c, auto) { p->DrawControlBorder(c, TRect(0, 0, 30, 20)); }},
      {"track thumb", [](auto p, auto c, auto s) { p->DrawTrackBarThumb(c, TRect(4, 2, 15, 20), s, true, 0, clBtnFace); }},
      {"tab strip", [](auto p, auto c, auto) { p->DrawTabStripBase(c, TRect(0, 10, 32, 22), cxBordersAll, false); }},
      {"navigation face", [](auto p, auto c, auto s) { p->DrawNavigationButtonFace(c, TRect(0, 0, 14, 22), TRect(2, 4, 12, 18), true, s); }},
      {"separator bar", [](auto p, auto c, auto) { p->DrawSeparatorBar(c, TRect(0, 8, 32, 14), TcxPaintParams{nullptr, clWhite, nullptr, clBlack}, true); }},
      {"footer cell", [](auto p, auto c, auto) { p->DrawFooterCell(c, TRect(0, 0, 30, 20), taLeftJustify, vaCenter, false, "", nullptr, clBlack, clBtnFace, nullptr); }},
  };
  // Entries that ignore the state argument simply draw the same picture five times; keeping one
  // loop is simpler than a second list.
  for (const auto& [name, op] : ops)
    for (TcxButtonState state : {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
      // Both surfaces start red, so drawing outside the given rectangle, or leaving part of it
      // unpainted, counts as a difference too. The first differing pixel ends the test and names
      // the entry and state.
      Surface a(32, 22, clRed), b(32, 22, clRed);
      TcxCanvas ca(a.Canvas()), cb(b.Canvas());
      op(xp, &ca, state);
      op(st, &cb, state);
      for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << name << " state " << state;
    }
  // Layout code relies on these sizes matching what is drawn, so the fallback has to cover the
  // metrics along with the painting.
  EXPECT_EQ(xp->ButtonBorderWidth(cxbsDefault), st->ButtonBorderWidth(cxbsDefault));
  EXPECT_EQ(xp->CheckBoxSize(), st->CheckBoxSize());
  // Compared with a number, not with the standard painter: 8 is the lower limit that also applies
  // when a theme reports no gripper size.
  EXPECT_EQ(xp->ScrollBarMinThumbLength(true), 8);
  EXPECT_EQ(xp->FilterCloseGlyphSize(), st->FilterCloseGlyphSize());
  EXPECT_EQ(xp->SmallCloseButtonSize(), st->SmallCloseButtonSize());
  EXPECT_EQ(xp->ButtonGroupBorderWidths(1, 0), st->ButtonGroupBorderWidths(1, 0));
  EXPECT_EQ(xp->HeaderFrameWidth(), st->HeaderFrameWidth());
  EXPECT_EQ(xp->ExpandBoxSize(), st->ExpandBoxSize());
  EXPECT_EQ(xp->FooterCellFrameWidth(), st->FooterCellFrameWidth());
  EXPECT_EQ(xp->FooterCellsDrawnFirst(), st->FooterCellsDrawnFirst());
}

// Covers the drawing that reuses theme parts for other elements. Each block has its own surface,
// but the fake's tables and call record are shared, so blocks clear or set what they depend on.
TEST_F(OfficePaintersTest, NativeTabsFootersAndSeparatorsOnTheFake) {
  StartWithFake({"Tab", "TrackBar", "ListView", "ComboBox"});
  const TcxWinXPLookAndFeelPainter* xp = WinXPLookAndFeelPainter();
  // The class is opened as "Tab" but is looked up in capitals in the fake's tables and call
  // record.
  const COLORREF normalTab = FakeThemeLibrary::ColorOf("TAB", 1, 1), pressedTab = FakeThemeLibrary::ColorOf("TAB", 1, 3);
  {
    // A horizontal tab reaches 2 pixels past each open end and keeps off its bottom row; the
    // selected one covers that row too.
    Surface s(60, 30, clRed);
    TcxCanvas c(s.Canvas());
    // The result is thrown away on purpose: it empties the record, so the next list holds nothing
    // but the tab drawn here.
    ThemeBackgroundsDrawn();
    // Only the left side has a border, so the right end is open. The background is drawn past it,
    // to x = 32, and clipping at 30 hides the excess.
    xp->DrawTabItem(&c, TRect(10, 5, 30, 15), TcxBorders{bLeft}, "", cxbsNormal, false, nullptr, clDefault, clDefault,
                    false);
    EXPECT_EQ(ThemeBackgroundsDrawn(), (std::vector<std::string>{"TAB,1,1"}));
    EXPECT_EQ(s.At(10, 5), normalTab);
    EXPECT_EQ(s.At(29, 13), normalTab);
    EXPECT_EQ(s.At(29, 14), Rgb(clRed)) << "the bottom row stays for the pane's line";
    EXPECT_EQ(s.At(30, 5), Rgb(clRed)) << "clipped to the tab";
    xp->DrawTabItem(&c, TRect(40, 5, 55, 15), TcxBorders{}, "", cxbsPressed, false, nullptr, clDefault, clDefault,
                    false);
    // Row 14 is the last row of the tab, the one the normal tab above left red.
    EXPECT_EQ(s.At(54, 14), pressedTab);
  }
  {
    // A vertical tab is the lying tab turned a quarter: its marked corner ends at the bottom left.
    FakeThemeLibrary::CornerMarked().insert({"TAB", 1, 2});
    Surface s(30, 40, clRed);
    TcxCanvas c(s.Canvas());
    // The painted area is x 5 to 19 and y 5 to 33. Row 34, the last of the rectangle, stays free.
    xp->DrawTabItem(&c, TRect(5, 5, 20, 35), cxBordersAll, "", cxbsHot, true, nullptr, clDefault, clDefault, false);
    EXPECT_EQ(s.At(5, 33), RGB(0, 0, 0));
    EXPECT_EQ(s.At(5, 5), FakeThemeLibrary::ColorOf("TAB", 1, 2));
    EXPECT_EQ(s.At(19, 33), FakeThemeLibrary::ColorOf("TAB", 1, 2));
    EXPECT_EQ(s.At(5, 34), Rgb(clRed));
    // The later blocks use the same part and state, and a leftover mark would turn their checked
    // corner black.
    FakeThemeLibrary::CornerMarked().clear();
  }
  {
    // The strip is the pane's near edge, pushed past the strip so that only that edge shows.
    FakeThemeLibrary::ContentMargins()[{"TAB", 9, 0}] = {2, 2, 3, 3};
    Surface s(40, 20, clRed);
    TcxCanvas c(s.Canvas());
    ThemeBackgroundsDrawn();
    // The strip is rows 10 to 13, and the rows on both sides must stay red although the pane is
    // drawn larger than the strip.
    xp->DrawTabStripBase(&c, TRect(0, 10, 40, 14), cxBordersAll, false);
    EXPECT_EQ(ThemeBackgroundsDrawn(), (std::vector<std::string>{"TAB,9,0"}));
    EXPECT_EQ(s.At(0, 10), FakeThemeLibrary::ColorOf("TAB", 9, 0));
    EXPECT_EQ(s.At(0, 14), Rgb(clRed));
    EXPECT_EQ(s.At(0, 9), Rgb(clRed));
  }
  {
    // Navigation buttons and layout-view captions are tabs too.
    Surface s(40, 40, clRed);
    TcxCanvas c(s.Canvas());
    ThemeBackgroundsDrawn();
    // Two different routines with the same expected part and state; the record keeps the order in
    // which they were called.
    xp->DrawNavigationButtonFace(&c, TRect(0, 0, 14, 30), TRect(2, 4, 12, 26), false, cxbsHot);
    xp->DrawLayoutViewRecordCaption(&c, TRect(20, 0, 35, 30), 1, 2);
    EXPECT_EQ(ThemeBackgroundsDrawn(), (std::vector<std::string>{"TAB,1,2", "TAB,1,2"}));
    EXPECT_EQ(s.At(0, 0), FakeThemeLibrary::ColorOf("TAB", 1, 2));
  }
  {
    // The separator bar: lines in the combo box's border colour, the body from the paint params;
    // without that colour, the standard painter's bar.
    Surface a(20, 10, clRed), b(20, 10, clRed);
    TcxCanvas ca(a.Canvas()), cb(b.Canvas());
    const TcxPaintParams params{nullptr, clWhite, nullptr, clBlack};
    xp->DrawSeparatorBar(&ca, TRect(0, 2, 20, 8), params, true);
    StandardLookAndFeelPainter()->DrawSeparatorBar(&cb, TRect(0, 2, 20, 8), params, true);
    // The fake has no border colour for the combo box yet, so this line comes from the standard
    // painter.
    EXPECT_EQ(a.At(5, 2), b.At(5, 2));
    FakeThemeLibrary::Colors()[{"COMBOBOX", 1, 1, TMT_BORDERCOLOR}] = RGB(1, 2, 3);
    // Same call, same surface: adding the colour is enough to switch the drawing, so it is asked
    // for at each call.
    xp->DrawSeparatorBar(&ca, TRect(0, 2, 20, 8), params, true);
    EXPECT_EQ(a.At(5, 2), RGB(1, 2, 3));
    // The bar spans rows 2 to 7, with its lines on the first and last of them and the body in
    // between.
    EXPECT_EQ(a.At(5, 7), RGB(1, 2, 3));
    EXPECT_EQ(a.At(5, 4), Rgb(clWhite));
    // The last argument turns the bar: for columns 0 to 5 the lines move to x = 0 and x = 5.
    xp->DrawSeparatorBar(&ca, TRect(0, 0, 6, 10), params, false);
    EXPECT_EQ(a.At(0, 5), RGB(1, 2, 3));
    EXPECT_EQ(a.At(5, 5), RGB(1, 2, 3));
    EXPECT_EQ(a.At(3, 5), Rgb(clWhite));
  }
  {
    // Footer cells borrow the track-bar track, with its text inside the cell's text bounds.
    Surface s(60, 20, clRed);
    TcxCanvas c(s.Canvas());
    // Clears text and background calls together, so the count below covers this one cell.
    FakeThemeLibrary::Calls().clear();
    xp->DrawFooterCell(&c, TRect(0, 0, 60, 20), taRightJustify, vaCenter, false, "Sum", nullptr, clBlack, clWhite,
                       nullptr);
    // Has to come before the next check, which empties the record. The text given is just the
    // start of the call, so its flags are left open here.
    EXPECT_EQ(FakeThemeLibrary::CountOf("DrawThemeText(TRACKBAR,1,1,'Sum'"), 1);
    EXPECT_EQ(ThemeBackgroundsDrawn(), (std::vector<std::string>{"TRACKBAR,1,1"}));
    EXPECT_EQ(s.At(1, 1), FakeThemeLibrary::ColorOf("TRACKBAR", 1, 1));
    FakeThemeLibrary::ContentMargins()[{"TRACKBAR", 1, 1}] = {3, 2, 3, 2};
    // The width follows the content margins set one line earlier: it is the 3 and not the 2.
    EXPECT_EQ(xp->FooterCellFrameWidth(), 3);
    EXPECT_EQ(xp->FooterCellSpacing(), 1);
    EXPECT_FALSE(xp->FooterCellsDrawnFirst());
  }
}

// Lists, for each element, the theme part and state the native painter is expected to request. The
// comparisons are on whole ordered lists, so a missing, extra or swapped call fails.
TEST_F(OfficePaintersTest, NativePainterPartsAndStatesOnTheFake) {
  StartWithFake({"Button", "ScrollBar", "Header", "ToolBar", "Window", "TrackBar"});
  const TcxWinXPLookAndFeelPainter* xp = WinXPLookAndFeelPainter();
  Surface s(40, 40);
  TcxCanvas c(s.Canvas());
  ThemeBackgroundsDrawn();
  // The default button takes state 5, after the four others, although it comes first in this loop.
  for (TcxButtonState st : {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled})
    xp->DrawPushButton(&c, TRect(0, 0, 30, 20), "", st, true, clDefault, clDefault, false, 0);
  EXPECT_EQ(ThemeBackgroundsDrawn(), (std::vector<std::string>{"BUTTON,1,5", "BUTTON,1,1", "BUTTON,1,2", "BUTTON,1,3", "BUTTON,1,4"}));

  std::vector<std::string> arrows;
  // One part holds the arrows for the four directions, with four states each, numbered in
  // sequence: left pressed is 2 x 4 + 3 = 11. The expected list is built in the same order as the
  // calls.
  for (TcxArrowPointing pt : {adUp, adDown, adLeft, adRight})
    for (TcxButtonState st : {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
      xp->DrawArrowButton(&c, TRect(0, 0, 17, 17), st, pt, true);
      arrows.push_back("SCROLLBAR,1," + std::to_string(arrows.size() + 1));
    }
  EXPECT_EQ(ThemeBackgroundsDrawn(), arrows);

  // Default and normal share state 2 and hot takes 5, so this mapping differs from the push
  // button's and cannot be shared with it.
  for (TcxButtonState st : {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled})
    xp->DrawEditorButtonFace(&c, TRect(0, 0, 17, 20), st);
  EXPECT_EQ(ThemeBackgroundsDrawn(), (std::vector<std::string>{"TOOLBAR,1,2", "TOOLBAR,1,2", "TOOLBAR,1,5", "TOOLBAR,1,3",
                                               "TOOLBAR,1,4"}));

  // The thumb with its gripper where it fits, and the tracks before and after it.
  xp->DrawScrollBarElement(&c, true, TRect(0, 0, 30, 17), 3, cxbsHot);
  // Part 4 on an upright bar gives theme part 6, and part 5 on a lying bar gives 5: the theme part
  // depends on both the element and the direction.
  xp->DrawScrollBarElement(&c, false, TRect(0, 0, 17, 30), 4, cxbsPressed);
  xp->DrawScrollBarElement(&c, true, TRect(0, 0, 30, 17), 5, cxbsNormal);
  EXPECT_EQ(ThemeBackgroundsDrawn(), (std::vector<std::string>{"SCROLLBAR,2,2", "SCROLLBAR,8,2", "SCROLLBAR,6,3", "SCROLLBAR,5,1"}));
  // The gripper is now 40 high against a thumb 30 wide, so it is dropped while the thumb itself is
  // still drawn.
  FakeThemeLibrary::PartSizes()[{"SCROLLBAR", 8, 2, TS_TRUE}] = {8, 40};
  xp->DrawScrollBarElement(&c, true, TRect(0, 0, 30, 17), 3, cxbsHot);
  EXPECT_EQ(ThemeBackgroundsDrawn(), (std::vector<std::string>{"SCROLLBAR,2,2"})) << "a gripper taller than the thumb is wide";

  // The header's right part needs the flag, the normal state and the blue or olive scheme.
  auto header = [&](TcxButtonState st, bool flag) {
    // Varies the state and the flag and keeps the other arguments fixed, so a different part in
    // the record can come only from these two or from the colour scheme.
    xp->DrawColumnHeader(&c, TRect(0, 0, 30, 20), TRect(0, 0, 30, 20), TcxBorders{}, cxBordersAll, st, taLeftJustify,
                         vaCenter, false, false, "", nullptr, clBlack, clBtnFace, nullptr, flag, false);
  };
  // The first call meets the conditions and gets part 3. The second fails on the state and the
  // third on the flag, so both get part 1.
  header(cxbsNormal, true);
  header(cxbsHot, true);
  header(cxbsNormal, false);
  EXPECT_EQ(ThemeBackgroundsDrawn(), (std::vector<std::string>{"HEADER,3,1", "HEADER,1,2", "HEADER,1,1"}));
  FakeThemeLibrary::ColorName() = "Metallic";
  // The scheme is kept in the colour table, so the new name takes effect for the header through
  // this rebuild.
  RebuildOffice11Colors();
  header(cxbsNormal, true);
  EXPECT_EQ(ThemeBackgroundsDrawn(), (std::vector<std::string>{"HEADER,1,1"}));

  // For each shape the lying thumb comes first, then the upright one. Shapes 0, 1 and 2 give parts
  // 5, 4, 3 lying and 7, 8, 6 upright, so neither part can be computed by adding to the shape.
  for (int shape = 0; shape < 3; ++shape)
    for (bool horizontal : {true, false}) xp->DrawTrackBarThumb(&c, TRect(0, 0, 11, 20), cxbsNormal, horizontal, shape, 0);
  EXPECT_EQ(ThemeBackgroundsDrawn(), (std::vector<std::string>{"TRACKBAR,5,1", "TRACKBAR,7,1", "TRACKBAR,4,1", "TRACKBAR,8,1",
                                               "TRACKBAR,3,1", "TRACKBAR,6,1"}));

  // Metrics from the theme's tables.
  EXPECT_EQ(xp->ScrollBarMinThumbLength(false), 8) << "no sizes: the floor";
  // With a minimum and a true size for the upright gripper the result, 13, rises above the floor
  // of 8.
  FakeThemeLibrary::PartSizes()[{"SCROLLBAR", 9, 1, TS_MIN}] = {3, 3};
  FakeThemeLibrary::PartSizes()[{"SCROLLBAR", 9, 1, TS_TRUE}] = {9, 9};
  EXPECT_EQ(xp->ScrollBarMinThumbLength(false), 13);
  FakeThemeLibrary::PartSizes()[{"WINDOW", 19, 1, TS_TRUE}] = {13, 13};
  // The filter glyph adds 4 to the theme's 13 in each direction, while the small close button uses
  // the size as it is.
  EXPECT_EQ(xp->FilterCloseGlyphSize(), TPoint(17, 17));
  EXPECT_EQ(xp->SmallCloseButtonSize(), TSize(13, 13));

  // An empty caption draws nothing and leaves the canvas font alone.
  c.ActiveFont()->SetName("DejaVu Sans");
  TFont other;
  other.SetName("DejaVu Serif");
  FakeThemeLibrary::Calls().clear();
  // The empty text has to be caught before the other font is put on the canvas, as the next two
  // checks show.
  xp->DrawThemeCaption(&c, AcquireThemeHandle(tciHeader), 1, 1, TRect(0, 0, 30, 20), TRect(0, 0, 30, 20), taCenter,
                       vaCenter, false, false, false, "", &other, clRed, clWhite);
  EXPECT_EQ(c.ActiveFont()->Name(), "DejaVu Sans");
  EXPECT_EQ(FakeThemeLibrary::CountOf("DrawThemeText"), 0);
  xp->DrawThemeCaption(&c, AcquireThemeHandle(tciHeader), 1, 1, TRect(0, 0, 30, 20), TRect(0, 0, 30, 20), taCenter,
                       vaCenter, false, true, false, "Col", &other, clRed, clWhite);
  // Stops the test if no text was drawn, because the next line reads the last entry of the record.
  ASSERT_EQ(FakeThemeLibrary::CountOf("DrawThemeText"), 1);
  // DT_EDITCONTROL | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE
  EXPECT_EQ(FakeThemeLibrary::Calls().back(), "DrawThemeText(HEADER,1,1,'Col',0xA825)");
}

}  // namespace
