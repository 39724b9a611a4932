/*
 * These tests check a shared colour table and the gradient, arrow and grip painting built on it,
 * on a headless display. The fixture brings up the display and forms; each test then starts theme
 * access and the table, with or without a fake theme library. Tests that read the table acquire
 * it, which fills in colours, brushes and bitmaps, and rebuild it after a change of system colours
 * or theme. Drawing goes to an in-memory surface whose pixels are compared with literal values or
 * with a second routine that computes the same colour.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "platform/system/Modules.h"
#include "platform/win/Hooks.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "tests/support/FakeThemeLibrary.h"
#include "tests/ui/foundation/Surface.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/foundation/themes/ThemeManager.h"

namespace {

using namespace win;
using surfacetest::Rgb;
using surfacetest::Surface;
using testsupport::FakeThemeLibrary;

// SetUp stops short of starting theme access and the table, because a test must first decide what
// they will find: a hidden GradientFill entry or a fake theme library.
class Office11ColorsTest : public ::testing::Test {
 protected:
  // The headless display has to be installed before the forms layer and Application come up on it.
  void SetUp() override {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(320, 240));
    InitializeForms();
    Application->Initialize();
  }
  // Undoes the setup in reverse. Several tests acquire the table without relinquishing it, and a
  // failed ASSERT can leave a test early, so the use count is brought down to zero before the
  // table and theme access shut down.
  void TearDown() override {
    while (Office11ColorsUseCount() > 0) RelinquishOffice11Colors();
    Office11ColorsShutdown();
    ThemeAccessShutdown();
    FakeThemeLibrary::Uninstall();
    platform::ResetSystemParameters();
    FinalizeForms();
    platform::ResetDisplay();
  }
  // GradientFill is hidden before Office11ColorsStartup runs, so the table starts unbound and
  // gradients take the software path, whose pixels can be stated exactly. Passing true leaves the
  // entry visible.
  void Start(bool withGradientFill = false) {
    if (!withGradientFill) platform::HideModuleEntry("msimg32.dll", "GradientFill");
    ThemeAccessStartup();
    Office11ColorsStartup();
  }
  // The fake must be installed and given its theme file and colour name before Start, so that
  // startup already meets the theme.
  void StartThemed(const char* file, const char* colorName) {
    FakeThemeLibrary::Install();
    FakeThemeLibrary::OpenableClasses().insert("Button");
    FakeThemeLibrary::ThemeFile() = file;
    FakeThemeLibrary::ColorName() = colorName;
    Start();
  }
  // Set the fake's state first, then call this: the receiver window gets both messages as direct
  // sends, handled before SendMessage returns, and the rebuild then derives the table from the new
  // theme.
  static void SwitchTheme() {
    HWND receiver = ThemeChangedEventReceiver()->WindowHandle();
    SendMessage(receiver, WM_THEMECHANGED, 0, 0);
    SendMessage(receiver, WM_SYSCOLORCHANGE, 0, 0);
    RebuildOffice11Colors();
  }
};

// With no theme the table comes from the system colours. The literals hold for the headless
// display's default colours, which is why TearDown resets the system parameters.
TEST_F(Office11ColorsTest, SystemColoursWithoutATheme) {
  Start();
  AcquireOffice11Colors();
  EXPECT_EQ(CurrentOffice11ColorScheme(), ocsNone);
  EXPECT_FALSE(AreOffice11ColorsThemed());
  EXPECT_EQ(Office11KneePercent(), 75);
  EXPECT_EQ(Office11FaceColor, clBtnFace);
  EXPECT_EQ(Rgb(Office11LightFaceColor), RGB(246, 246, 244));
  EXPECT_EQ(Rgb(Office11GradientLightColor), RGB(246, 245, 243));
  EXPECT_EQ(Rgb(Office11GradientDarkColor), RGB(214, 210, 202));
  EXPECT_EQ(Rgb(Office11HotColor), RGB(183, 191, 212));
  // The copies of Office11Color49 see it computed, at the very first acquisition.
  EXPECT_EQ(Rgb(Office11Color49), RGB(136, 147, 177));
  // Two entries that are defined as copies of a third. If they were filled before their source was
  // computed, they would hold a stale value here.
  EXPECT_EQ(Office11PressedColor, Office11Color49);
  EXPECT_EQ(Office11Color46, Office11Color49);
  EXPECT_EQ(Office11FilterPanelTextColor, clBtnHighlight);
  EXPECT_EQ(Office11GroupRowBackColor, clBtnFace);
  // Name and position lookups run in opposite directions over the same table order, so inserting
  // an entry before either one shifts these numbers.
  EXPECT_EQ(Office11ColorIndex("Office11PressedColor"), 44);
  EXPECT_STREQ(Office11ColorName(0), "Office11FaceColor");

  // Brushes and glyphs live while the table is held.
  ASSERT_NE(Office11GripDotBrush, nullptr);
  // Two names for one brush object, so releasing has to treat them as a single resource.
  EXPECT_EQ(Office11MenuBrush, Office11WindowBrush);
  ASSERT_NE(Office11ExpandButtonMinusBitmap, nullptr);
  EXPECT_EQ(Office11ExpandButtonPlusBitmap->Width(), 11);
  EXPECT_EQ(Office11ExpandButtonPlusBitmap->Height(), 11);
  ASSERT_NE(Office11SubMenuExpandBitmap, nullptr);
  // Holding is counted: this second acquisition makes the count 2, the first release leaves 1 and
  // the brush stays, and the second reaches 0, where the pointers are set back to null.
  AcquireOffice11Colors();
  RelinquishOffice11Colors();
  EXPECT_NE(Office11GripDotBrush, nullptr);
  RelinquishOffice11Colors();
  EXPECT_EQ(Office11GripDotBrush, nullptr);
  EXPECT_EQ(Office11SubMenuExpandBitmap, nullptr);
}

// Changes real system colours during the test and checks that derived entries and their copies
// move together on a rebuild.
TEST_F(Office11ColorsTest, ACopyFollowsItsSourceAfterAColourChange) {
  Start();
  // The scheme's colours outlive the test unless they are put back.
  const INT saved[] = {COLOR_HIGHLIGHT, COLOR_BTNFACE};
  const COLORREF values[] = {GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_BTNFACE)};
  // Puts the old colours back from its destructor, so they return on whichever path the test ends.
  // It points into the two arrays above, which are declared earlier and therefore outlive it.
  struct Restore {
    const INT* e;
    const COLORREF* v;
    ~Restore() { SetSysColors(2, e, v); }
  } restore{saved, values};
  AcquireOffice11Colors();
  const INT element = COLOR_HIGHLIGHT;
  const COLORREF green = RGB(0, 128, 0);
  SetSysColors(1, &element, &green);
  // SetSysColors changes the inputs; the stored entries are recomputed by this call.
  RebuildOffice11Colors();
  EXPECT_EQ(Office11PressedColor, Office11Color49);
  // Checked against a fresh blend of the same system colours. The next check rules out 136, 147,
  // 177, the result for the default highlight, which would mean the entry had not been recomputed.
  EXPECT_EQ(Rgb(Office11Color49), Rgb(BlendSystemColorsByPercent(14, 44, 40)));
  EXPECT_NE(Rgb(Office11Color49), RGB(136, 147, 177));

  // A black button face leaves the mixes of the face to the highlight colour.
  const INT face = COLOR_BTNFACE;
  const COLORREF black = 0;
  SetSysColors(1, &face, &black);
  // There is no rebuild between the colour change and these calls: they are expected to answer
  // from the current system colours, not from the stored table.
  EXPECT_EQ(BlendSystemColorsByPercent(14, 44, 40), clHighlight);
  EXPECT_TRUE(IsButtonFaceBlack());
  EXPECT_TRUE(IsButtonFaceBlackWithColoredText());
}

// Walks one running table through several themes. Each step sets the fake's state, calls
// SwitchTheme and checks the scheme together with colours or the knee that depend on it.
TEST_F(Office11ColorsTest, ThemeSchemesFollowTheThemeAndItsColourName) {
  StartThemed("C:\\WINDOWS\\Resources\\Themes\\Luna\\LUNA.MSSTYLES", "NormalColor");
  AcquireOffice11Colors();
  EXPECT_EQ(CurrentOffice11ColorScheme(), ocsBlue);
  EXPECT_TRUE(AreOffice11ColorsThemed());
  // TColor keeps red in the low byte, so 0xF5BE9E is red 158, green 190, blue 245.
  EXPECT_EQ(Office11FaceColor, static_cast<TColor>(0xF5BE9E));
  EXPECT_EQ(Office11KneePercent(), 41);
  EXPECT_EQ(Office11GroupRowBackColor, static_cast<TColor>(0xC9EEFD));
  EXPECT_EQ(Office11FilterPanelTextColor, clWhite);
  EXPECT_EQ(Office11Color78, Office11Color75);

  // An inactive theme must undo the blue scheme completely: the face goes back to the system
  // colour and the knee from 41 to 75.
  FakeThemeLibrary::Active() = false;
  SwitchTheme();
  EXPECT_EQ(CurrentOffice11ColorScheme(), ocsNone);
  EXPECT_EQ(Office11FaceColor, clBtnFace);
  EXPECT_EQ(Office11KneePercent(), 75);

  // From version 6 on any theme file with a known colour name picks its scheme.
  FakeThemeLibrary::Active() = true;
  FakeThemeLibrary::ThemeFile() = "C:\\Themes\\aero.msstyles";
  FakeThemeLibrary::ColorName() = "Metallic";
  SwitchTheme();
  EXPECT_EQ(CurrentOffice11ColorScheme(), ocsSilver);
  EXPECT_EQ(Office11FaceColor, static_cast<TColor>(0xE5D7D7));
  EXPECT_EQ(Office11KneePercent(), 40);
  FakeThemeLibrary::ColorName() = "HomeStead";
  SwitchTheme();
  EXPECT_EQ(CurrentOffice11ColorScheme(), ocsOlive);
  // A theme is still active here, but its colour name matches no scheme, so the table falls back
  // to system colours just as it does without a theme.
  FakeThemeLibrary::ColorName() = "Purple";
  SwitchTheme();
  EXPECT_EQ(CurrentOffice11ColorScheme(), ocsNone);
  EXPECT_EQ(Office11FaceColor, clBtnFace);
}

TEST_F(Office11ColorsTest, BlendingRoundsHalvesToEven) {
  Start();
  // 50 % of 245 and 210: 122.5 rounds to 122, 105 stays.
  EXPECT_EQ(Rgb(BlendColorsByPercent(RGB(246, 245, 243), RGB(214, 210, 202), 50)), RGB(230, 227, 223));
  // Each half of 255 is 127.5, which rounds to the even 128. The sum would be 256, so the channel
  // has to be held at 255 instead of wrapping to 0.
  EXPECT_EQ(Rgb(BlendColorsByPercent(clWhite, clWhite, 50)), RGB(255, 255, 255));
  // Scaling drops the fraction where blending rounds: 201 x 0.9 = 180.9 gives 180, and 255 x 0.9 =
  // 229.5 gives 229.
  EXPECT_EQ(Rgb(ScaleColorChannels(RGB(100, 201, 255), 90)), RGB(90, 180, 229));
}

// The colour of every band of a software gradient, one pixel row.
std::vector<COLORREF> PaintedRow(Surface& s, int width, TColor c1, TColor c2) {
  // The right edge is exclusive, so pixels 0 to width - 1 are painted. Only those are read back,
  // which lets callers reuse one surface for rows of different widths.
  PaintGradientRect(s.Canvas()->Handle(), TRect(0, 0, width, 1), c1, c2, true);
  std::vector<COLORREF> row;
  for (int x = 0; x < width; ++x) row.push_back(s.At(x, 0));
  return row;
}

// PaintGradientRect and GradientColorAt compute the same gradient separately, one for a whole
// rectangle and one for a single pixel, and must agree.
TEST_F(Office11ColorsTest, SoftwareGradientBands) {
  Start();
  // The exact values below hold for the software path alone, so a bound GradientFill ends the test
  // here.
  ASSERT_FALSE(Office11GradientFillBound());
  Surface s(320, 2);
  std::vector<COLORREF> ten = PaintedRow(s, 10, clBlack, clWhite);
  // Band i of ten is round(255 x i / 9): band 2 is 56.67, so 57, and band 9 is exactly 255.
  const int expected[] = {0, 28, 57, 85, 113, 142, 170, 198, 227, 255};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ten[static_cast<std::size_t>(i)], RGB(expected[i], expected[i], expected[i]));

  std::vector<COLORREF> wide = PaintedRow(s, 300, clBlack, clWhite);
  // The number of bands stops at 256, so over 300 pixels some neighbours share a colour while both
  // end colours are still reached.
  EXPECT_EQ(std::set<COLORREF>(wide.begin(), wide.end()).size(), 256u);
  EXPECT_EQ(wide.front(), RGB(0, 0, 0));
  EXPECT_EQ(wide.back(), RGB(255, 255, 255));
  for (int x = 0; x < 300; ++x) {
    const int at = GetRValue(Rgb(GradientColorAt(TRect(0, 0, 300, 1), x, clBlack, clWhite, true)));
    // Above 256 pixels the painted bands and the per-pixel formula no longer line up exactly, so
    // one step of difference is allowed.
    EXPECT_LE(std::abs(at - GetRValue(wide[static_cast<std::size_t>(x)])), 1) << x;
  }
  // Up to 256 pixels each pixel is its own band, so both routines must match exactly. The colours
  // have channels that rise and one that falls, covering both directions.
  for (int extent : {2, 3, 7, 100, 255, 256}) {
    std::vector<COLORREF> row = PaintedRow(s, extent, RGB(10, 200, 30), RGB(250, 20, 90));
    for (int x = 0; x < extent; ++x)
      ASSERT_EQ(Rgb(GradientColorAt(TRect(0, 0, extent, 1), x, RGB(10, 200, 30), RGB(250, 20, 90), true)),
                row[static_cast<std::size_t>(x)])
          << extent << " at " << x;
  }

  // One pixel, or none, gives the first colour.
  EXPECT_EQ(PaintedRow(s, 1, RGB(1, 2, 3), RGB(200, 200, 200))[0], RGB(1, 2, 3));
  EXPECT_EQ(Rgb(GradientColorAt(TRect(0, 0, 1, 1), 0, RGB(1, 2, 3), clWhite, true)), RGB(1, 2, 3));
  // A rectangle of zero width: the answer must not come from dividing by its extent.
  EXPECT_EQ(Rgb(GradientColorAt(TRect(5, 0, 5, 1), 5, RGB(1, 2, 3), clWhite, true)), RGB(1, 2, 3));

  // Vertical gradients run top to bottom.
  PaintGradientRect(s.Canvas()->Handle(), TRect(0, 0, 4, 2), clBlack, clWhite, false);
  // With two rows there are two bands, so the first row is already pure black and the second pure
  // white.
  EXPECT_EQ(s.At(3, 0), RGB(0, 0, 0));
  EXPECT_EQ(s.At(3, 1), RGB(255, 255, 255));
}

// The same call through the platform's own GradientFill, checked loosely because the rasterising
// is not done by this code.
TEST_F(Office11ColorsTest, BoundGradientFillEndsInBothColours) {
  Start(true);
  ASSERT_TRUE(Office11GradientFillBound());
  Surface s(200, 20);
  PaintGradientRect(s.Canvas()->Handle(), TRect(0, 0, 200, 20), RGB(200, 10, 10), RGB(10, 10, 200), true);
  // The platform's GradientFill reaches the second colour at the rectangle's far edge, one pixel
  // past the last: that pixel is within one step of it.
  EXPECT_EQ(s.At(0, 5), RGB(200, 10, 10));
  const COLORREF last = s.At(199, 5);
  // Red falls by 190 over 200 pixels, so at pixel 199 it is 200 - 189.05 = 10.95; truncated or
  // rounded, that is 10 or 11.
  EXPECT_LE(std::abs(GetRValue(last) - 10), 1);
  EXPECT_LE(std::abs(GetBValue(last) - 200), 1);
}

// A knee gradient is two gradients joined at a middle colour, whose position between the ends is
// set by the table's knee percentage. That is why the table is acquired first.
TEST_F(Office11ColorsTest, KneeGradientPassesTheKneeInTheMiddle) {
  Start();
  AcquireOffice11Colors();  // knee 75
  Surface s(20, 1);
  PaintKneeGradientRect(s.Canvas()->Handle(), TRect(0, 0, 20, 1), clWhite, clBlack, true);
  // K = 255 - round(255 x 75 / 200) = 159 at band 10; the first band is the first colour, the last
  // the second.
  EXPECT_EQ(s.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(s.At(10, 0), RGB(159, 159, 159));
  EXPECT_EQ(s.At(19, 0), RGB(0, 0, 0));
  // Neither half may turn back towards white, nor may the join at band 10 jump upwards.
  for (int x = 1; x < 20; ++x) EXPECT_LE(GetRValue(s.At(x, 0)), GetRValue(s.At(x - 1, 0)));
}

TEST_F(Office11ColorsTest, MenuArrowsGripDotsAndCorner) {
  Start();
  AcquireOffice11Colors();
  // Expected arrow sizes for a given rectangle. The depth is (across + 1) / 2, as in an arrow
  // whose lines lose two pixels each: 9, 7, 5, 3, 1 makes 5 lines.
  struct Case {
    int width, height;
    bool down;
    int across, deep;
  } cases[] = {{20, 12, true, 9, 5}, {11, 12, true, 5, 3}, {12, 16, false, 7, 4}, {12, 8, false, 5, 3}};
  for (const Case& c : cases) {
    Surface s(c.width, c.height);
    PaintOffice11MenuArrow(s.Canvas()->Handle(), TRect(0, 0, c.width, c.height), c.down, true, false);
    // The bounds start outside any surface used here. If no pixel has the arrow colour they stay
    // crossed, the size comes out as -99 and the checks fail.
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        if (s.At(x, y) == Rgb(Office11ArrowColor)) {
          minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    const int w = maxX - minX + 1, h = maxY - minY + 1;
    // A sideways arrow has its long side upright, so width and height change places.
    EXPECT_EQ(c.down ? w : h, c.across) << c.width << "x" << c.height;
    EXPECT_EQ(c.down ? h : w, c.deep) << c.width << "x" << c.height;
  }

  // Dots every four pixels, shifted by one when the row is not a multiple of four.
  const TColor dot = Office11GripDotColor, light = Office11GripLightColor;
  Surface s(13, 4, clRed);
  // Here 13 is one more than a multiple of four, so the dots start at x = 1. Each light square
  // lies one pixel right of and below its dark one, and the shared pixel is dark: that is why the
  // first light row shows a single pixel per dot.
  PaintOffice11GripDots(s.Canvas()->Handle(), TRect(0, 0, 13, 4), false);
  EXPECT_EQ(s.Mask(dot),
            ".##..##..##..\n"
            ".##..##..##..\n"
            ".............\n"
            ".............\n");
  EXPECT_EQ(s.Mask(light),
            ".............\n"
            "...#...#...#.\n"
            "..##..##..##.\n"
            ".............\n");

  // The red ground matches neither dot colour, so the mask also shows that nothing is painted
  // outside the triangle.
  Surface corner(14, 13, clRed);
  PaintOffice11GripCorner(corner.Canvas()->Handle(), TRect(0, 0, 14, 13));
  // Rows of 12, 8 and 4 pixels, each ending at the right edge and four pixels above the last.
  EXPECT_EQ(corner.Mask(dot),
            "..............\n"
            "..............\n"
            "..........##..\n"
            "..........##..\n"
            "..............\n"
            "..............\n"
            "......##..##..\n"
            "......##..##..\n"
            "..............\n"
            "..............\n"
            "..##..##..##..\n"
            "..##..##..##..\n"
            "..............\n");
}

}  // namespace
