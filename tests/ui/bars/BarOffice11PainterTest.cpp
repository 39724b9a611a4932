// The Office-2003 bar painter, every pixel test run twice: with the system colours (no theme
// library) and under the test theme library reporting the blue scheme. Expected colours are
// computed from the colour table as the painter reads it, never copied.
#include "tests/support/FakeThemeLibrary.h"
#include "tests/ui/bars/BarPainterFixture.h"
#include "ui/bars/BarOffice11Colors.h"
#include "ui/foundation/themes/ThemeManager.h"

namespace barpaintertest {
namespace {

using testsupport::FakeThemeLibrary;

// Table entries may be system colour numbers, while a pixel read from a surface is a plain RGB
// value. Both sides of a comparison have to go through this resolution.
COLORREF Rgb(TColor C) { return ColorToRGB(C); }
// An even mix, expected where a rounded corner passes from one colour to its neighbour.
TColor Blend(TColor A, TColor B) { return BlendColorsByPercent(A, B, 50); }

// The parameter chooses the colour source: false for the system colours, true for the fake theme
// library. A test body should take its colours from the table and not from literals, or it can
// hold in one of the two runs alone.
class BarOffice11PainterTest : public BarPainterFixture, public ::testing::WithParamInterface<bool> {
 protected:
  TdxBarOffice11Painter Painter;

  // The order matters: the fake library is installed and described first, theme access then starts
  // on top of it, and after that the colour table is rebuilt so that it reads the theme.
  void SetUp() override {
    BarPainterFixture::SetUp();
    if (Themed()) {
      FakeThemeLibrary::Install();
      for (const char* name : {"Button", "Toolbar", "Rebar", "Status", "Window"})
        FakeThemeLibrary::OpenableClasses().insert(name);
      FakeThemeLibrary::ThemeFile() = "C:\\WINDOWS\\Resources\\Themes\\Luna\\luna.msstyles";
      FakeThemeLibrary::ColorName() = "NormalColor";
      ThemeAccessStartup();
    }
    RebuildOffice11Colors();
    // Stops the test when the table was built for the wrong mode. The expected colours come from
    // the same table as the painted ones, so the pixel checks themselves would not notice.
    ASSERT_EQ(AreOffice11ColorsThemed(), Themed());
    Manager->SetStyle(bmsOffice11);
  }
  // Undoes SetUp from the theme side: access is shut down while the library is still installed,
  // and the table is rebuilt without it. The table is global, so the scheme's colours would
  // otherwise reach later tests.
  void TearDown() override {
    if (Themed()) {
      ThemeAccessShutdown();
      FakeThemeLibrary::Uninstall();
    }
    RebuildOffice11Colors();
    BarPainterFixture::TearDown();
  }
  static bool Themed() { return GetParam(); }

  // A toolbar of the given size in a dock, at (10, 2) in it.
  std::unique_ptr<TDockedBar> DockedBar(TTestDock& Dock, int W, int H, int Docking) {
    auto bar = std::make_unique<TDockedBar>(Manager);
    // The toolbar keeps a bare pointer, so the dock has to outlive it; the tests declare the dock
    // first for that reason.
    bar->Dock = &Dock;
    bar->Docking = Docking;
    // Dockings 1 and 3 are the vertical ones. The tests pair 1 with a left dock and 2 with a top
    // dock.
    bar->Vertical = Docking == 1 || Docking == 3;
    // The offset is 10 along the dock and 2 across it, so a vertical toolbar sits at (2, 10)
    // instead.
    bar->SetBounds(Docking == 1 || Docking == 3 ? 2 : 10, Docking == 1 || Docking == 3 ? 10 : 2, W, H);
    return bar;
  }
  // The colour the dock shows at x of its client area.
  static TColor DockAt(TTestDock& Dock, int X) {
    // Side docks are one flat colour. The other docks run from the first colour to the second over
    // their whole width.
    if (Dock.Align() == alLeft) return Office11DockColor1;
    if (Dock.Align() == alRight) return Office11DockColor2;
    // Positions past either end take the end's colour: in a dock 300 wide, x 310 is read as 299.
    const int x = std::clamp(X, 0, Dock.Width() - 1);
    return GradientColorAt({0, 0, Dock.Width(), Dock.Height()}, x, Office11DockColor1, Office11DockColor2, true);
  }
};

// Each test body runs once as "System" and once as "Scheme", and the suffix in the test's name
// tells which run failed.
INSTANTIATE_TEST_SUITE_P(Colours, BarOffice11PainterTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Scheme" : "System"; });

// Measures are compared with literals, colours and brushes with the table's globals. A deliberate
// change of a metric therefore has to be made here too, while a change of colour does not.
TEST_P(BarOffice11PainterTest, MetricsAndAnswers) {
  EXPECT_EQ(Painter.FrameWidthX(), 3);
  EXPECT_EQ(Painter.FrameWidthY(), 3);
  EXPECT_EQ(Painter.NoGripInset(), 2);
  EXPECT_EQ(Painter.GripInset(), 3);
  EXPECT_EQ(Painter.GripDotsInset(), 2);
  EXPECT_EQ(Painter.ComboArrowWidth(7), 13);
  EXPECT_EQ(Painter.DetachCaptionHeight(8), 13);
  EXPECT_EQ(Painter.EditBorderOffsets(), TRect(1, 1, 1, 1));
  EXPECT_EQ(Painter.EditContentOffset(Bar), 0);
  EXPECT_EQ(Painter.EditContentOffset(nullptr), 0);
  // The flag is set for one check and cleared again, because the checks that follow expect the
  // same fixture toolbar not to be a menu.
  Bar->Menu = true;
  EXPECT_NE(Painter.EditContentOffset(Bar), 0) << "an edit in a menu shows its icon";
  Bar->Menu = false;
  // This call shrinks the rectangle it is given, by 2 at the sides and 4 at the top and bottom, so
  // 0..100 becomes 2..98 and 4..96.
  TRect r(0, 0, 100, 100);
  Painter.MenuClientInsets(r);
  EXPECT_EQ(r, TRect(2, 4, 98, 96));
  // Here the rectangle holds one inset per side and is no position. A main menu keeps just the
  // pair across the bar: top and bottom for dockings 2 and 4, left and right for docking 1.
  EXPECT_EQ(Painter.DockedBarInsets(Bar, 2), TRect(2, 2, 2, 2));
  Bar->MainMenu = true;
  EXPECT_EQ(Painter.DockedBarInsets(Bar, 2), TRect(0, 2, 0, 2)) << "across the bar only";
  EXPECT_EQ(Painter.DockedBarInsets(Bar, 4), TRect(0, 2, 0, 2));
  EXPECT_EQ(Painter.DockedBarInsets(Bar, 1), TRect(2, 0, 2, 0));
  // The one answer in this test that differs between the two runs.
  EXPECT_EQ(Painter.HighlightsDownButtons(), !Themed());
  EXPECT_TRUE(Painter.UsesNativeBackground());
  EXPECT_TRUE(Painter.MenuHasSideBand());
  EXPECT_FALSE(Painter.GlyphDrawFlagA());
  EXPECT_FALSE(Painter.GlyphDrawFlagB());
  // The bitmap may be absent, and then there is no height to compare with. When it exists, the
  // mark is its height plus 2.
  if (Office11SubMenuExpandBitmap) {
    Surface s(4, 4);
    EXPECT_EQ(Painter.CalcMenuMarks(s.Canvas()->Handle(), 19).MarkHeight, Office11SubMenuExpandBitmap->Height() + 2);
  }
  // Colours and brushes are the table's, read on every call.
  EXPECT_EQ(Painter.ControlBrush(Bar), Office11ControlBrush);
  EXPECT_EQ(Painter.DownBrush(Manager), Office11DownBrush);
  EXPECT_EQ(Painter.DownHotBrush(Manager), Office11DownHotBrush);
  EXPECT_EQ(Painter.HotBrush(Manager), Office11HotBrush);
  EXPECT_EQ(Painter.MenuBrush(Bar), Office11MenuBrush);
  EXPECT_EQ(Painter.SeparatorLineColor(), Office11BarSeparatorColor);
  EXPECT_EQ(Painter.PushButtonHeaderColor(), Office11PushHeaderColor);
  TColor first, second;
  // Both colours come back the same, which is what leaves disabled text without a second, embossed
  // tone.
  Painter.DisabledTextColors(false, false, first, second);
  EXPECT_EQ(first, Office11DisabledArrowColor);
  EXPECT_EQ(second, Office11DisabledArrowColor);
  // State 1 takes the hot colour and 2 the pressed one, while 0 falls back to the caption's text
  // colour.
  EXPECT_EQ(Painter.FloatCaptionGlyphColor(true, 1), Office11CaptionGlyphHotColor);
  EXPECT_EQ(Painter.FloatCaptionGlyphColor(true, 2), Office11CaptionGlyphDownColor);
  EXPECT_EQ(Painter.FloatCaptionGlyphColor(true, 0), Office11FloatCaptionTextColor);
}

TEST_P(BarOffice11PainterTest, OnlyMenusCastShadows) {
  // Three steps on one toolbar, each building on the last: floating alone gives no shadow, being a
  // menu gives one, and the flag then overrules the menu.
  Bar->Docking = 0;
  EXPECT_FALSE(Painter.WantsShadow(Bar)) << "a floating toolbar";
  Bar->Menu = true;
  EXPECT_TRUE(Painter.WantsShadow(Bar));
  Bar->NoShadowFlag = true;
  EXPECT_FALSE(Painter.WantsShadow(Bar));
}

// Every pixel the frame's steps name, horizontal toolbar docked at the top.
TEST_P(BarOffice11PainterTest, RoundedFrameOfAHorizontalToolbar) {
  TTestDock dock(alTop, {0, 0, 300, 30});
  for (bool mark : {false, true}) {
    auto bar = DockedBar(dock, 120, 26, 2);
    bar->WithMark = mark;
    // Off in both passes, so the mark is the one thing that differs between them.
    bar->Grip = false;
    // Red marks what nobody painted, so the checks can tell a pixel left alone from one that was
    // filled.
    Surface s(120, 26, clRed);
    HDC dc = s.Canvas()->Handle();
    TRect r(0, 0, 120, 26);
    Painter.DrawDockedBarFrame(bar.get(), dc, r, GetSysColorBrush(COLOR_BTNFACE));
    // The rectangle is passed in and out: it comes back smaller by the frame, 2 pixels on every
    // side, as the area left for the client paint.
    EXPECT_EQ(r, TRect(2, 2, 118, 24));
    // R and B are exclusive, so the last column is 119 and the last row 25. M is the mark's length
    // along the toolbar, which puts the mark's first corner pixel at 120 - 11 - 1 = 108.
    const int L = 0, T = 0, R = 120, B = 26, L2 = L + 2, T1 = T + 1, M = 11;
    // The fill's gradient covers rows 1 to 24 and leaves out the outermost row at each side. With
    // other bounds every blended colour below would shift slightly.
    const TRect gradient(0, 1, 120, 25);
    auto barAt = [&](int y) { return GradientColorAt(gradient, y, Office11ToolbarColor1, Office11ToolbarColor2, false); };
    // The toolbar lies 10 pixels into the dock, so its column 60 shows the dock's colour at 70.
    // Without the offset the dock's gradient would break at the toolbar's edge.
    auto dockAt = [&](int x) { return DockAt(dock, x + 10); };
    const TColor corner = Office11ToolbarCornerColor, markCorner = Office11MarkCornerColor(0),
                 markEnd = Office11MarkEndColor(0);
    struct Px {
      int x, y;
      TColor c;
      const char* what;
    };
    // Both pixels of a start blend use the dock's colour at column 2, although one of them lies in
    // column 3: the expected colour is taken once per corner and not per pixel.
    std::vector<Px> want = {
        {L, 10, dockAt(L), "start band"},
        {L + 1, B - 1, dockAt(L + 1), "start band"},
        {60, T, dockAt(60), "top row"},
        {L2, B - 2, dockAt(L2), "start corner"},
        {L2 + 1, B - 1, dockAt(L2 + 1), "start corner"},
        {L2 + 1, B - 3, corner, "corner"},
        {L2, B - 3, Blend(dockAt(L2), corner), "start blend"},
        {L2 + 1, B - 2, Blend(dockAt(L2), corner), "start blend"},
        {L2, T1 + 1, Blend(dockAt(L2), barAt(T1 + 1)), "start top blend"},
        {L2 + 1, T1, Blend(dockAt(L2), barAt(T1 + 1)), "start top blend"},
        {L2, T1, dockAt(L2), "last corner"},
        {R - 1, T1, dockAt(R - 1), "last corner"},
        {L2, B - 1, dockAt(L2), "last corner"},
        {R - 1, B - 1, dockAt(R - 1), "last corner"},
    };
    // With a mark, the end corners belong to the mark and blend its colours with the dock; without
    // one, they are the mirror of the start. The dock's colour there is the one at column R, just
    // past the toolbar's last pixel.
    if (mark) {
      want.push_back({R - M - 1, T1, markCorner, "mark corner"});
      want.push_back({R - 2, T1 + 1, markCorner, "mark corner"});
      want.push_back({R - M - 2, T1, Blend(markCorner, barAt(T1 + 1)), "mark top blend"});
      want.push_back({R - 2, T1, Blend(markCorner, dockAt(R)), "mark end blend"});
      want.push_back({R - 1, T1 + 1, Blend(markCorner, dockAt(R)), "mark end blend"});
      want.push_back({R - 1, B - 2, Blend(markEnd, dockAt(R)), "mark bottom blend"});
      want.push_back({R - 2, B - 1, Blend(markEnd, dockAt(R)), "mark bottom blend"});
      want.push_back({R - M - 2, B - 1, Blend(markEnd, corner), "mark bottom corner"});
      want.push_back({R - M - 1, B - 2, Blend(markEnd, corner), "mark bottom corner"});
      want.push_back({R - M - 2, B - 2, corner, "corner before the mark"});
      // The outline stops short of the mark: columns 4 to 106 here, against 4 to 117 in the pass
      // without a mark.
      for (int x = L2 + 2; x < R - M - 2; ++x) want.push_back({x, B - 1, Office11ToolbarBorderColor, "outline"});
    } else {
      want.push_back({R - 2, T1, Blend(dockAt(R), barAt(T1 + 1)), "end top blend"});
      want.push_back({R - 1, T1 + 1, Blend(dockAt(R), barAt(T1 + 1)), "end top blend"});
      want.push_back({R - 2, B - 1, Blend(corner, dockAt(R)), "end bottom blend"});
      want.push_back({R - 1, B - 2, Blend(corner, dockAt(R)), "end bottom blend"});
      want.push_back({R - 2, B - 2, corner, "end corner"});
      for (int x = L2 + 2; x < R - 2; ++x) want.push_back({x, B - 1, Office11ToolbarBorderColor, "outline"});
    }
    // The table is checked after the whole frame is drawn, so a pixel touched by several steps
    // must show the last one. The step's name in the message tells which one to look at.
    for (const Px& p : want) EXPECT_EQ(s.At(p.x, p.y), Rgb(p.c)) << p.what << " at " << p.x << "," << p.y << " mark " << mark;
    // The bar fill runs along the top edge and down the sides, never in the dock's colour.
    EXPECT_NE(s.At(60, T1), RGB(255, 0, 0));
    EXPECT_EQ(s.At(60, 12), RGB(255, 0, 0)) << "the client area is left to the client paint";
    if (mark) {
      // The mark's part of the frame: the knee gradient from the mark's start colour.
      EXPECT_EQ(s.At(R - 5, T1), Rgb(Office11MarkStartColor(0)));
      // At half height the two outermost columns must match, so the mark's fill reaches the very
      // edge with no dock column left beside it.
      EXPECT_EQ(s.At(R - 1, 12), s.At(R - 2, 12));
    }
  }
}

TEST_P(BarOffice11PainterTest, RoundedFrameOfAVerticalToolbar) {
  TTestDock dock(alLeft, {0, 0, 30, 300});
  for (bool mark : {false, true}) {
    auto bar = DockedBar(dock, 26, 120, 1);
    bar->WithMark = mark;
    bar->Grip = false;
    Surface s(26, 120, clRed);
    TRect r(0, 0, 26, 120);
    Painter.DrawDockedBarFrame(bar.get(), s.Canvas()->Handle(), r, GetSysColorBrush(COLOR_BTNFACE));
    // The same frame turned by a quarter: the 2-pixel start band is now at the top, and the single
    // column on the left replaces the row on top. The mark's first corner pixel is at row 120 - 11
    // - 1 = 108.
    const int L = 0, T = 0, R = 26, B = 120, T2 = T + 2, L1 = L + 1, M = 11;
    const TRect gradient(1, 0, 25, 120);
    // The last argument picks the axis: true for a gradient over x, as here and in the docks,
    // false for one over y, as in the horizontal toolbar.
    auto barAt = [&](int x) { return GradientColorAt(gradient, x, Office11ToolbarColor1, Office11ToolbarColor2, true); };
    // A left dock has one colour, so no position enters into the blends here.
    const TColor dock1 = Office11DockColor1, corner = Office11ToolbarCornerColor,
                 markCorner = Office11MarkCornerColor(0), markEnd = Office11MarkEndColor(0);
    struct Px {
      int x, y;
      TColor c;
      const char* what;
    };
    std::vector<Px> want = {
        {10, T, dock1, "top band"},
        {L, 60, dock1, "left column"},
        {R - 2, T2 + 1, corner, "corner"},
        {R - 2, T2, Blend(dock1, corner), "start blend"},
        {R - 1, T2 + 1, Blend(dock1, corner), "start blend"},
        {L1, T2 + 1, Blend(dock1, barAt(L1)), "start left blend"},
        {L1 + 1, T2, Blend(dock1, barAt(L1)), "start left blend"},
        {L1, T2, dock1, "last corner"},
        {R - 1, T2, dock1, "last corner"},
        {L1, B - 1, dock1, "last corner"},
        {R - 1, B - 1, dock1, "last corner"},
    };
    if (mark) {
      want.push_back({L1, B - M - 2, Blend(markCorner, barAt(L1 + 1)), "mark left blend"});
      want.push_back({L1, B - M - 1, markCorner, "mark corner"});
      want.push_back({L1 + 1, B - 2, markCorner, "mark corner"});
      want.push_back({L1, B - 2, Blend(markCorner, dock1), "mark dock blend"});
      want.push_back({L1 + 1, B - 1, Blend(markCorner, dock1), "mark dock blend"});
      want.push_back({R - 1, B - 2, Blend(markEnd, dock1), "mark end blend"});
      want.push_back({R - 2, B - 1, Blend(markEnd, dock1), "mark end blend"});
      want.push_back({R - 2, B - M - 1, Blend(markEnd, corner), "mark corner blend"});
      want.push_back({R - 1, B - M - 2, Blend(markEnd, corner), "mark corner blend"});
      want.push_back({R - 2, B - M - 2, corner, "corner before the mark"});
      for (int y = T2 + 2; y < B - M - 2; ++y) want.push_back({R - 1, y, Office11ToolbarBorderColor, "outline"});
    } else {
      // The bottom corner mixes in the fill's colour at column 2, while the start corner at the
      // top uses column 1. The two ends are not exact mirrors, so one cannot be copied from the
      // other.
      want.push_back({L1, B - 2, Blend(dock1, barAt(L1 + 1)), "bottom left blend"});
      want.push_back({L1 + 1, B - 1, Blend(dock1, barAt(L1 + 1)), "bottom left blend"});
      want.push_back({R - 2, B - 1, Blend(corner, dock1), "end blend"});
      want.push_back({R - 1, B - 2, Blend(corner, dock1), "end blend"});
      want.push_back({R - 2, B - 2, corner, "end corner"});
      // Rows 4 to 117 without a mark; with one, the outline ends at row 106.
      for (int y = T2 + 2; y < B - 2; ++y) want.push_back({R - 1, y, Office11ToolbarBorderColor, "outline"});
    }
    for (const Px& p : want) EXPECT_EQ(s.At(p.x, p.y), Rgb(p.c)) << p.what << " at " << p.x << "," << p.y << " mark " << mark;
  }
}

TEST_P(BarOffice11PainterTest, BorderlessBarsAndMainMenusHaveNoRoundedFrameNorWidenedMark) {
  TTestDock dock(alTop, {0, 0, 300, 30});
  auto bar = DockedBar(dock, 120, 26, 2);
  bar->Grip = false;
  bar->WithMark = true;
  // Paints a fresh red surface on every call and counts the pixels that are no longer red, so zero
  // means that the painter drew nothing at all.
  auto frameTouches = [&] {
    Surface s(120, 26, clRed);
    TRect r(0, 0, 120, 26);
    Painter.DrawDockedBarFrame(bar.get(), s.Canvas()->Handle(), r, GetSysColorBrush(COLOR_BTNFACE));
    return 120 * 26 - s.CountOf(clRed);
  };
  EXPECT_GT(frameTouches(), 0);
  bar->Border = 0;
  EXPECT_EQ(frameTouches(), 0) << "bbsNone";
  bar->Border = 1;
  bar->MainMenu = true;
  // That makes 480 of the 3120 pixels, so neither corners nor an outline may add a single one.
  EXPECT_EQ(frameTouches(), 2 * 2 * 120) << "a main menu: the two 2-pixel dock bands only";

  // The mark: widened by 2 at both long sides only on a bordered bar.
  auto markRows = [&](int Border, bool MainMenu) {
    // The mark covers rows 4 to 25. Widened by 2 it covers 2 to 27, so row 2 and row 27 are
    // painted only if the full widening took place; the pair gives the two sides separately.
    bar->Border = Border;
    bar->MainMenu = MainMenu;
    Surface s(40, 30, clRed);
    Painter.DrawMarkBackground(bar.get(), s.Canvas()->Handle(), {20, 4, 31, 26}, GetSysColorBrush(COLOR_BTNFACE));
    return std::make_pair(s.At(25, 2) != RGB(255, 0, 0), s.At(25, 27) != RGB(255, 0, 0));
  };
  EXPECT_EQ(markRows(1, false), std::make_pair(true, true));
  EXPECT_EQ(markRows(0, false), std::make_pair(false, false));
  EXPECT_EQ(markRows(1, true), std::make_pair(false, false));

  // The mark glyph of a borderless bar or main menu: 2 further from the end, 1 further from the edge.
  auto glyphAt = [&](int Border, bool MainMenu) {
    // Finds the rightmost glyph pixel of the lowest row. Comparing that point between two settings
    // gives the glyph's shift without knowing its shape.
    bar->Border = Border;
    bar->MainMenu = MainMenu;
    Surface s(11, 22, clRed);
    Painter.DrawMarkContent(bar.get(), s.Canvas()->Handle(), {0, 0, 11, 22});
    // The dash's right end: the last glyph-coloured pixel of the lowest glyph row.
    TPoint last{-1, -1};
    // A pixel in the light copy's colour is passed over, because that copy lies below and to the
    // right and would otherwise be found first. If no pixel qualifies, the point stays at (-1,
    // -1).
    for (int y = 0; y < 22; ++y)
      for (int x = 0; x < 11; ++x)
        if (s.At(x, y) == Rgb(Office11MarkGlyphColor) && s.At(x, y) != Rgb(Office11MarkGlyphLightColor))
          if (y > last.Y || (y == last.Y && x > last.X)) last = {x, y};
    return last;
  };
  const TPoint bordered = glyphAt(1, false);
  EXPECT_EQ(glyphAt(0, false), TPoint(bordered.X - 2, bordered.Y - 1));
  EXPECT_EQ(glyphAt(1, true), TPoint(bordered.X - 2, bordered.Y - 1));
}

TEST_P(BarOffice11PainterTest, MarkGlyphsHaveALightCopyBelowRight) {
  Bar->WithMark = true;
  Bar->Hides = true;
  Surface s(11, 22, clRed);
  Painter.DrawMarkContent(Bar, s.Canvas()->Handle(), {0, 0, 11, 22});
  // The quick-customizing dash: five pixels at (5..9, 14), its light copy one right and down.
  for (int x = 5; x < 10; ++x) EXPECT_EQ(s.At(x, 14), Rgb(Office11MarkGlyphColor)) << x;
  EXPECT_EQ(s.At(10, 15), Rgb(Office11MarkGlyphLightColor));
  // The dash checked above accounts for five of these pixels, so a count over 14 needs the other
  // glyphs to be there as well.
  EXPECT_GT(s.CountOf(Office11MarkGlyphColor), 9 + 5) << "the triangle and the chevrons";
}

TEST_P(BarOffice11PainterTest, DocksFillFromTheirCache) {
  struct Case {
    TAlign align;
    TColor left, right;
  } cases[] = {{alRight, Office11DockColor2, Office11DockColor2},
               {alLeft, Office11DockColor1, Office11DockColor1},
               {alTop, Office11DockColor1, Office11DockColor2},
               {alBottom, Office11DockColor1, Office11DockColor2}};
  // Side docks must show one colour from end to end, top and bottom docks the gradient from left
  // to right. The colours are read inside the test, after SetUp rebuilt the table.
  for (const Case& c : cases) {
    TTestDock dock(c.align, {0, 0, 200, 40});
    Surface s(200, 40, clRed);
    HDC dc = s.Canvas()->Handle();
    // The first rectangle is where to paint, the second is the part of the dock to show there.
    // They are equal here and differ further down.
    Painter.FillDockBackground(&dock, dc, {0, 0, 200, 40}, {0, 0, 200, 40}, nullptr, clNone);
    EXPECT_EQ(s.At(0, 20), Rgb(c.left)) << c.align;
    EXPECT_EQ(s.At(199, 20), Rgb(c.right)) << c.align;
    for (int x : {0, 57, 133, 199})
      EXPECT_EQ(s.At(x, 3), Rgb(c.align == alLeft || c.align == alRight
                                    ? c.left
                                    : GradientColorAt({0, 0, 200, 40}, x, c.left, c.right, true)))
          << c.align << " x " << x;
  }
  // A second paint copies the cache without filling it again; a size change refills it.
  TTestDock dock(alTop, {0, 0, 200, 40});
  Surface s(200, 40, clRed);
  HDC dc = s.Canvas()->Handle();
  Painter.FillDockBackground(&dock, dc, {0, 0, 200, 40}, {0, 0, 200, 40}, nullptr, clNone);
  // A pixel planted in the cache shows where the next paint gets its colours: a copy brings the
  // lime along, while a refill would paint the gradient over it.
  dock.BackgroundCache()->Canvas()->SetPixels(50, 10, clLime);
  Painter.FillDockBackground(&dock, dc, {40, 0, 60, 20}, {40, 0, 60, 20}, nullptr, clNone);
  EXPECT_EQ(s.At(50, 10), Rgb(clLime)) << "copied from the cache";
  // The target is at the origin and the source at x 100, so the first pixel must show the
  // gradient's colour at 100 and not the one at 0.
  Painter.FillDockBackground(&dock, dc, {0, 0, 10, 10}, {100, 5, 110, 15}, nullptr, clNone);
  EXPECT_EQ(s.At(0, 0), Rgb(GradientColorAt({0, 0, 200, 40}, 100, Office11DockColor1, Office11DockColor2, true)))
      << "copied from the source origin";
  // The resize alone empties the cache, before any paint. The paint after it has to build a new
  // one, 220 wide, in which the planted pixel is gone.
  dock.SetBounds(0, 0, 220, 40);
  EXPECT_TRUE(dock.BackgroundCache()->Empty());
  Painter.FillDockBackground(&dock, dc, {40, 0, 60, 20}, {40, 0, 60, 20}, nullptr, clNone);
  EXPECT_NE(s.At(50, 10), Rgb(clLime)) << "filled again after the size change";
  EXPECT_EQ(dock.BackgroundCache()->Width(), 220);
}

TEST_P(BarOffice11PainterTest, DisabledTextIsOnePassNeverEmbossed) {
  // Disabled and text only, so nothing but the caption can leave ink on the red surface.
  TdxBarButtonLikeControlDrawParams p(Item);
  p.ViewStructure = cpText;
  p.Caption = "Wall";
  p.Enabled = false;
  Surface s(80, 22, clRed);
  HDC dc = s.Canvas()->Handle();
  SelectObject(dc, Manager->Font()->Handle());
  Painter.DrawItemText(p, dc, p.Caption, {0, 0, 80, 22}, 0, false, false, false, true, false, DT_SINGLELINE);
  // Every pixel is sorted into text colour, background or something else. An embossed copy would
  // land in the last group, and so would the mixed edges of smoothed text.
  int ink = 0, other = 0;
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 80; ++x) {
      const COLORREF c = s.At(x, y);
      if (c == Rgb(Office11DisabledArrowColor))
        ++ink;
      else if (c != RGB(255, 0, 0))
        ++other;
    }
  EXPECT_GT(ink, 10);
  EXPECT_EQ(other, 0) << "no embossed copy, no second colour";
}

TEST_P(BarOffice11PainterTest, GlyphCellsByState) {
  // Kept because the next two cases overwrite these globals.
  const TColor down1 = Office11DownColor1, down2 = Office11DownColor2;
  // Hands over the surface itself so that the caller can go on reading pixels. The cell covers
  // columns 2 to 25 and rows 2 to 23, and its inside, without the 1-pixel frame, is {3, 3, 25,
  // 23}.
  auto cell = [&](TdxBarPaintMode Mode, bool NoGlyph, bool Selected, bool Down, bool Pressed) {
    auto s = std::make_unique<Surface>(30, 30, clRed);
    Painter.DrawGlyphFrame(Item, s->Canvas()->Handle(), GetSysColorBrush(COLOR_BTNFACE), true, {2, 2, 26, 24}, Mode,
                           NoGlyph, Selected, Down, Pressed, false, false);
    return s;
  };
  // Right and bottom are exclusive, and the first differing pixel ends the search.
  auto uniform = [](Surface& S, const TRect& R, COLORREF C) {
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x)
        if (S.At(x, y) != C) return false;
    return true;
  };
  // Equal pressed colours: a pressed cell not shown selected takes the fallback colour alone.
  Office11DownColor2 = Office11DownColor1 = static_cast<TColor>(RGB(200, 180, 120));
  {
    auto owned = cell(pmHorizontal, false, false, true, false);
    Surface& s = *owned;
    EXPECT_TRUE(uniform(s, {3, 3, 25, 23}, Rgb(Office11DownFallbackColor)));
    EXPECT_EQ(s.At(2, 2), Rgb(Office11HighlightFrameColor)) << "framed";
  }
  {
    auto owned = cell(pmHorizontal, false, true, true, false);
    Surface& s = *owned;
    EXPECT_TRUE(uniform(s, {3, 3, 25, 23}, RGB(200, 180, 120))) << "shown selected: one plain colour";
  }
  // The pressed colours go back before the remaining cases run. The checks in between are of the
  // kind that does not leave the test, so this point is reached even when one of them fails.
  Office11DownColor1 = down1;
  Office11DownColor2 = down2;
  {
    auto owned = cell(pmHorizontal, false, true, false, false);
    Surface& s = *owned;
    // The gradient is laid over the whole cell, frame rows included, so the first visible row, 3,
    // already shows its second step.
    EXPECT_EQ(s.At(10, 3), Rgb(GradientColorAt({2, 2, 26, 24}, 3, Office11HotColor1, Office11HotColor2, false)))
        << "hot: the hot gradient top to bottom";
    EXPECT_EQ(s.At(10, 22), Rgb(GradientColorAt({2, 2, 26, 24}, 22, Office11HotColor1, Office11HotColor2, false)));
  }
  {
    // A hot menu item without a glyph: the glyph brush, nothing else.
    auto owned = cell(pmMenu, true, true, false, false);
    Surface& s = *owned;
    // Takes the full cell and not its inside, so an outline would be caught too. The colour is
    // that of the glyph brush which the helper passes in.
    EXPECT_TRUE(uniform(s, {2, 2, 26, 24}, GetSysColor(COLOR_BTNFACE)));
  }
  {
    // A checked menu item without a glyph: its check cell framed by the selection outline.
    TdxBarButtonLikeControlDrawParams p(Item);
    p.PaintType = pmMenu;
    Surface s(30, 30, clRed);
    // The check cell ends at column 19 and the row goes on to 29. The outline is probed on the
    // cell's edges, the strip right after it at column 20, and the cell's middle has to stay
    // unpainted.
    Painter.DrawCheckCellFrame(p, s.Canvas()->Handle(), {2, 2, 20, 20}, {0, 0, 30, 22}, true);
    for (TPoint pt : {TPoint(2, 2), TPoint(19, 2), TPoint(2, 19), TPoint(10, 19)})
      EXPECT_EQ(s.At(pt.X, pt.Y), Rgb(Office11HighlightFrameColor));
    EXPECT_EQ(s.At(20, 10), Rgb(Office11Color41)) << "the strip right of it in the hot brush";
    EXPECT_EQ(s.At(10, 10), RGB(255, 0, 0));
  }
}

TEST_P(BarOffice11PainterTest, MenuGlyphColumnAndLinks) {
  Bar->Menu = true;
  Bar->Docking = 0;
  // The indent doubles as the glyph column's width, so the column covers x 0 to indent - 1 and the
  // plain background starts at the indent.
  const int indent = Painter.MenuTextIndent(Bar);
  for (bool rarely : {false, true}) {
    Bar->Descriptions = false;
    struct RarelyBar : TTestBar {
      using TTestBar::TTestBar;
      // The override alone switches the column to its rarely-used colours; the painter asks the
      // toolbar and is told nothing else.
      bool ShadesRarelyUsed() const override { return true; }
    };
    RarelyBar shaded(Manager);
    shaded.Menu = true;
    TTestBar* menu = rarely ? static_cast<TTestBar*>(&shaded) : Bar;
    Surface s(120, 20, clRed);
    Painter.FillMenuBackground(menu, s.Canvas()->Handle(), {0, 0, 120, 20}, {0, 0, 120, 20},
                               GetSysColorBrush(COLOR_WINDOW), clNone);
    const TColor c1 = rarely ? Office11RarelyUsedColumnColor1 : Office11MenuColumnColor1;
    const TColor c2 = rarely ? Office11RarelyUsedColumnColor2 : Office11MenuColumnColor2;
    EXPECT_EQ(s.At(0, 5), Rgb(c1)) << rarely;
    EXPECT_EQ(s.At(indent - 1, 5), Rgb(c2)) << rarely;
    EXPECT_EQ(s.At(indent, 5), GetSysColor(COLOR_WINDOW)) << rarely;
    if (rarely) {
      // Darkness is measured as the sum of red, green and blue, which holds for whatever colours
      // the table has in either run.
      const COLORREF a = Rgb(Office11MenuColumnColor1), b = Rgb(c1);
      EXPECT_LT(GetRValue(b) + GetGValue(b) + GetBValue(b), GetRValue(a) + GetGValue(a) + GetBValue(a)) << "darker";
    }
  }
  // Items refill their rows strip by strip, against the menu's client rectangle (here at 30, 0 in
  // the paint coordinates): a strip beyond the indent takes no column; one inside the column takes
  // the column's colours at those places.
  {
    const TRect client(30, 0, 150, 20);
    Surface whole(160, 20, clRed), strips(160, 20, clRed);
    Painter.FillMenuBackground(Bar, whole.Canvas()->Handle(), client, client, GetSysColorBrush(COLOR_WINDOW), clNone);
    // The three strips join without a gap, and the middle one crosses the column's end at 30 +
    // indent. They match the single paint only if the gradient starts at the client's left edge
    // and not anew at each strip.
    for (const TRect& strip : {TRect(30, 0, 34, 20), TRect(34, 0, 30 + indent + 4, 20), TRect(30 + indent + 4, 0, 150, 20)})
      Painter.FillMenuBackground(Bar, strips.Canvas()->Handle(), strip, client, GetSysColorBrush(COLOR_WINDOW), clNone);
    for (int x = 0; x < 160; ++x) ASSERT_EQ(strips.At(x, 5), whole.At(x, 5)) << "x " << x;
    EXPECT_EQ(whole.At(30, 5), Rgb(Office11MenuColumnColor1));
    EXPECT_EQ(whole.At(30 + indent, 5), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(whole.At(29, 5), RGB(255, 0, 0)) << "nothing outside the rectangle";
  }
  // The link between an open menu and its owner: by the half of the owner it lies in.
  struct OwnedMenu : TTestBar {
    using TTestBar::TTestBar;
    TRect Owner;
    // The painter learns the owner's place through this call, so a test can put the owner wherever
    // it needs it without a real button.
    TRect OwnerBounds() const override { return Owner; }
  };
  OwnedMenu below(Manager), above(Manager);
  below.Owner = {10, -22, 40, 0};  // the menu opened below its button
  above.Owner = {10, 100, 40, 122};  // flipped above it
  Surface s(60, 130, clRed);
  HDC dc = s.Canvas()->Handle();
  // The side is decided by the owner's middle. The first owner spans -22 to 0 with its middle at
  // -11, so a link at row 0 lies below it; the second spans 100 to 122 with its middle at 111, so
  // row 99 lies above.
  Painter.FillOwnerMenuLink(&below, dc, {11, 0, 39, 1});
  Painter.FillOwnerMenuLink(&above, dc, {11, 99, 39, 100});
  EXPECT_EQ(s.At(20, 0), Rgb(Office11DroppedColor2)) << "opened below: the link lies below the owner's middle";
  EXPECT_EQ(s.At(20, 99), Rgb(Office11DroppedColor1)) << "flipped above";
  // The toolbar's side of the link: the item's bottom edge for a menu below, its top for one above.
  Surface t(60, 60, clRed);
  HDC tdc = t.Canvas()->Handle();
  // The menu overlaps the item by one row, and that row is the link: row 31 for a menu starting at
  // 31 under an item ending at 32, and row 10 for the flipped menu that ends at 11.
  Painter.DrawDroppedOwnerFrame(Bar, tdc, {10, 10, 40, 32}, {8, 31, 120, 200});
  EXPECT_EQ(t.At(20, 31), Rgb(Office11DroppedColor2)) << "menu below: the link in the second colour";
  EXPECT_EQ(t.At(10, 20), Rgb(Office11FrameColor)) << "the owner's frame";
  Painter.DrawDroppedOwnerFrame(Bar, tdc, {10, 10, 40, 32}, {8, -100, 120, 11});
  EXPECT_EQ(t.At(20, 10), Rgb(Office11DroppedColor1)) << "flipped above: the first colour";
}

TEST_P(BarOffice11PainterTest, ToolbarSeparatorIsADarkAndALightLine) {
  Surface s(5, 22, clRed);
  Painter.DrawToolbarSeparator(Bar, s.Canvas()->Handle(), {0, 0, 5, 22}, false, GetSysColorBrush(COLOR_BTNFACE));
  // On a height of 22 the dark line runs from row 3 to row 17. The light line beside it is shifted
  // down by one, from row 4 to row 18, and the checks just past the ends pin both.
  const int m = Painter.ToolbarSeparatorMargin();
  EXPECT_EQ(s.At(m, 3), Rgb(Office11BarSeparatorColor));
  EXPECT_EQ(s.At(m, 17), Rgb(Office11BarSeparatorColor));
  EXPECT_NE(s.At(m, 18), Rgb(Office11BarSeparatorColor)) << "4 before the end";
  EXPECT_NE(s.At(m, 2), Rgb(Office11BarSeparatorColor));
  EXPECT_EQ(s.At(m + 1, 4), Rgb(Office11LineHighlightColor));
  EXPECT_EQ(s.At(m + 1, 18), Rgb(Office11LineHighlightColor));
  EXPECT_NE(s.At(m + 1, 3), Rgb(Office11LineHighlightColor));
}

TEST_P(BarOffice11PainterTest, SeparatorCaptionPaintsOnTheColumnColourAndPutsTheBrushBack) {
  TdxBarStaticLikeControlDrawParams p(Item);
  p.PaintType = pmMenu;
  p.Caption = "Group";
  // The caption is painted on another background than the brush passed in, so the parameters have
  // to come back with the caller's own brush: the same object may be used for the next paint.
  HBRUSH mine = GetSysColorBrush(COLOR_INFOBK);
  p.BkBrush = mine;
  Surface s(80, 20, clRed);
  const DWORD objects = GetGuiResources(nullptr, GR_GDIOBJECTS);
  Painter.DrawSeparatorCaption(p, s.Canvas()->Handle(), {0, 0, 80, 20});
  EXPECT_EQ(p.BkBrush, mine);
  EXPECT_EQ(GetGuiResources(nullptr, GR_GDIOBJECTS), objects);
  // Near the right end and the top, where the background is expected to show beside the caption.
  EXPECT_EQ(s.At(78, 2), Rgb(Office11MenuColumnColor2));
}

TEST_P(BarOffice11PainterTest, ASystemColourChangeShowsWithTheSamePainter) {
  // The painter caches nothing: after the manager rebuilt the table, the same instance paints the
  // new colours.
  auto gripArea = [&] {
    // A new surface on each call, so the colour read is from this paint and not left over from the
    // one before.
    Surface s(8, 8, clRed);
    Painter.FillSizeGripArea(Bar, s.Canvas()->Handle(), {0, 0, 8, 8});
    return s.At(4, 4);
  };
  EXPECT_EQ(gripArea(), Rgb(Office11WindowColor));
  // The system colours change first and the manager is told afterwards, because the table is
  // rebuilt from what the system reports at that moment. The scope ends before TearDown, whose
  // rebuild then reads the original colours again.
  TScopedSysColors colours({{COLOR_WINDOW, RGB(250, 240, 200)}, {COLOR_BTNFACE, RGB(180, 200, 220)}});
  Manager->SysColorChanged();
  EXPECT_EQ(gripArea(), Rgb(Office11WindowColor)) << "the rebuilt table's colour at the next paint";
  // The literal matters: comparing with the table alone would also hold if neither the table nor
  // the painter had changed. It applies to the run with system colours, where the window colour
  // comes straight from the system.
  if (!Themed()) {
    EXPECT_EQ(gripArea(), RGB(250, 240, 200));
  }
}

TEST_P(BarOffice11PainterTest, FloatingFramesCaptionButtonsAndMarkBounds) {
  // A floating toolbar: two frames in the float border colour, a third in the inner colour with
  // its corners in the border colour.
  Bar->Docking = 0;
  {
    Surface s(40, 30, clRed);
    TRect r(0, 0, 40, 30);
    Painter.DrawFloatBorder(Bar, s.Canvas()->Handle(), r, GetSysColorBrush(COLOR_BTNFACE));
    // Three frames of one pixel each, so the rectangle shrinks by 3 per side and column 3 is the
    // first one left alone.
    EXPECT_EQ(r, TRect(3, 3, 37, 27));
    EXPECT_EQ(s.At(0, 10), Rgb(Office11FloatBorderColor));
    EXPECT_EQ(s.At(1, 10), Rgb(Office11FloatBorderColor));
    EXPECT_EQ(s.At(2, 10), Rgb(Office11FloatInnerBorderColor));
    EXPECT_EQ(s.At(2, 2), Rgb(Office11FloatBorderColor)) << "the inner frame's corner";
    EXPECT_EQ(s.At(3, 10), RGB(255, 0, 0));
  }
  {
    // An internal toolbar has a single outline, with the other two pixels filled by the brush it
    // is given. The frame is just as thick, so the client area does not depend on the kind of
    // toolbar.
    struct Internal : TTestBar {
      using TTestBar::TTestBar;
      bool IsInternal() const override { return true; }
    } internal(Manager);
    Surface s(40, 30, clRed);
    TRect r(0, 0, 40, 30);
    Painter.DrawFloatBorder(&internal, s.Canvas()->Handle(), r, GetSysColorBrush(COLOR_INFOBK));
    EXPECT_EQ(s.At(0, 10), Rgb(Office11FrameColor));
    EXPECT_EQ(s.At(1, 10), GetSysColor(COLOR_INFOBK));
    EXPECT_EQ(s.At(2, 10), GetSysColor(COLOR_INFOBK));
    EXPECT_EQ(r, TRect(3, 3, 37, 27));
  }
  // Caption button faces: the caption colour, else the selection outline around a hot fill.
  struct Face {
    int state;
    TColor inside;
    bool outline;
  } faces[] = {{0, Office11FloatCaptionColor, false}, {1, Office11HotColor1, true}, {2, Office11HotColor2, true}};
  // The state decides the fill and whether there is an outline. The last check compares two truth
  // values, so an outline drawn on an idle button fails as much as one missing on a hot button.
  for (const Face& f : faces) {
    Surface s(20, 20, clRed);
    Painter.DrawButtonFace(Bar, s.Canvas()->Handle(), {2, 2, 18, 18}, f.state, true);
    EXPECT_EQ(s.At(10, 10), Rgb(f.inside)) << f.state;
    EXPECT_EQ(s.At(2, 2) == Rgb(Office11HighlightFrameColor), f.outline) << f.state;
  }
  // The floating caption's fill.
  {
    Bar->Caption = true;
    Surface s(120, 20, clRed);
    // The band ends before row 16, yet row 16 must carry the fill, so the fill reaches one row
    // further. The empty text keeps letters away from the pixel read at (60, 8).
    Painter.DrawFloatCaption(Bar, s.Canvas()->Handle(), {0, 0, 120, 16}, "", GetSysColorBrush(COLOR_BTNFACE), true);
    EXPECT_EQ(s.At(60, 16), Rgb(Office11FloatCaptionFillColor)) << "the fill, seen in the row below the band";
    EXPECT_EQ(s.At(60, 8), Rgb(Office11FloatCaptionColor)) << "under the text";
  }
  // Mark bounds to repaint: widened by the rounded frame on bordered bars.
  const TRect client(0, 0, 100, 22);
  Bar->Docking = 2;
  const TRect mark = Painter.MarkBounds(Bar, client, {});
  // The rounded frame adds 2 pixels past the toolbar's end and 1 on each long side. Repainting
  // less would leave traces of the old state around the mark.
  EXPECT_EQ(Painter.MarkRedrawBounds(Bar, client, {}), TRect(mark.Left, mark.Top - 1, mark.Right + 2, mark.Bottom + 1));
  Bar->Docking = 1;
  const TRect vmark = Painter.MarkBounds(Bar, client, {});
  // The same widening turned: 1 to the left and right, 2 at the bottom, where a vertical toolbar
  // ends.
  EXPECT_EQ(Painter.MarkRedrawBounds(Bar, client, {}),
            TRect(vmark.Left - 1, vmark.Top, vmark.Right + 1, vmark.Bottom + 2));
  Bar->Border = 0;
  // Without a border there is no rounded frame to cover, so the bounds stay as they are. The
  // docking is still 1, hence the vertical bounds.
  EXPECT_EQ(Painter.MarkRedrawBounds(Bar, client, {}), vmark);
}

TEST_P(BarOffice11PainterTest, EditsCombosAndDetachCaptions) {
  struct Frame {
    bool selected, enabled, menu;
    COLORREF edge;
  } frames[] = {{true, true, false, Rgb(Office11HighlightFrameColor)},
                {false, false, false, Rgb(Office11DisabledArrowColor)},
                {false, true, true, Rgb(Office11Color47)},
                {false, true, false, GetSysColor(COLOR_BTNFACE)}};
  // The rows cover the frame's four outcomes: selected, disabled, enabled in a menu, and the plain
  // toolbar edit. The rectangle shrinks by the 1-pixel frame in all of them.
  for (const Frame& f : frames) {
    TdxBarEditLikeControlDrawParams e(Item);
    e.Enabled = f.enabled;
    e.PaintType = f.menu ? pmMenu : pmHorizontal;
    Surface s(60, 30, clRed);
    TRect r(2, 2, 58, 24);
    Painter.DrawEditFrame(e, s.Canvas()->Handle(), r, f.selected);
    EXPECT_EQ(r, TRect(3, 3, 57, 23));
    EXPECT_EQ(s.At(20, 2), f.edge) << f.selected << f.enabled << f.menu;
  }
  // A selected combo button: the outline one pixel outside, the state gradient inside.
  TdxBarEditLikeControlDrawParams e(Item);
  Surface s(30, 30, clRed);
  TRect r(5, 5, 20, 25);
  // The outline goes to column 4, outside the rectangle passed in, while the gradient starts on
  // its first row, 5. The rectangle still comes back smaller by 1 on each side.
  Painter.DrawComboButtonFace(e, s.Canvas()->Handle(), r, GetSysColorBrush(COLOR_BTNFACE), true, false);
  EXPECT_EQ(s.At(4, 10), Rgb(Office11HighlightFrameColor));
  EXPECT_EQ(s.At(10, 5), Rgb(Office11HotColor1));
  EXPECT_EQ(r, TRect(6, 6, 19, 24));
  // The detach caption: the hot brush inside the outline when hot, else the detach brush; dots.
  for (bool hot : {false, true}) {
    struct Detachable : TTestBar {
      using TTestBar::TTestBar;
      bool Hot = false;
      // The hover state reaches the painter through this answer alone, so both looks can be drawn
      // without a pointer.
      bool DetachCaptionHot() const override { return Hot; }
    } menu(Manager);
    menu.Hot = hot;
    Surface d(80, 12, clRed);
    Painter.DrawDetachCaption(&menu, d.Canvas()->Handle(), {0, 0, 80, 12});
    // The fill is read 2 pixels in, clear of the outline, and the corner on its own, because the
    // outline belongs to the hot look alone. The dots are expected in both.
    EXPECT_EQ(d.At(2, 2), Rgb(hot ? Office11Color41 : Office11Color50)) << hot;
    EXPECT_EQ(d.At(0, 0) == Rgb(Office11HighlightFrameColor), hot);
    EXPECT_GT(d.CountOf(Office11GripDotColor), 0) << "the dotted grip";
  }
}

}  // namespace
}  // namespace barpaintertest
