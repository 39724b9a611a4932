// What the bar and its text panels put on the screen, and the painters' own drawing on a surface.
#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "tests/support/FakeThemeLibrary.h"
#include "tests/ui/foundation/Surface.h"
#include "tests/ui/pages/StatusBarFixture.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/painters/ExtendedStylePainters.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/foundation/painters/StandardPainters.h"

namespace statusbartest {
namespace {

using namespace win;
using surfacetest::Surface;
using testsupport::FakeThemeLibrary;

// InkColumns compares against this exact black, so pixels of other colours, such as the red glyph
// used below, never count as text.
const Rgb kText = RGB(0, 0, 0);

// The leftmost and rightmost columns in [x0, x1) holding text-coloured pixels in the bar's rows.
std::pair<int, int> InkColumns(StatusBarTest* T, std::function<Rgb(int, int)> At, int x0, int x1, int y0, int y1) {
  // Both stay at -1 when no column holds ink, and callers rely on that: an empty panel is
  // recognised by first == -1.
  int first = -1, last = -1;
  for (int x = x0; x < x1; ++x)
    for (int y = y0; y < y1; ++y)
      if (At(x, y) == kText) {
        // The first inked column sets first once, while last is overwritten by each later one. The
        // break leaves only the row loop, since one black pixel is enough to count a column. Ink
        // in columns 5, 6 and 9 gives {5, 9}.
        if (first < 0) first = x;
        last = x;
        break;
      }
  (void)T;
  return {first, last};
}

// Text positions are checked by comparison. The same string is drawn with the same font and flags
// on a separate surface, and the ink columns of both are compared. The space a glyph leaves beside
// its strokes then cancels out, and the tests do not depend on the metrics of the font.
class StatusBarPaintTest : public StatusBarTest {
 protected:
  // Columns are the bar's own, with x1 excluded. Rows 3 to 18 are the 16 rows the text rectangle
  // covers, so the bevel lines above and below are not scanned.
  std::pair<int, int> BarInk(TControl* Bar, int x0, int x1) {
    return InkColumns(this, [&](int x, int y) { return Pixel(Bar, x, y); }, x0, x1, 3, 19);
  }
  // Where the same text, drawn with the bar's font into (0, 0, Width, 16) with the flags, inks.
  std::pair<int, int> ReferenceInk(TdxCustomStatusBar* Bar, const String& Text, int Width, LibraryTextFlags Flags) {
    // The surface is 16 high because the text rectangle in the bar is too. With vertical centring
    // a different height could shift the text.
    Surface s(Width, 16, clBtnFace);
    TcxCanvas c(s.Canvas());
    c.AssignFont(Bar->Font());
    c.ActiveBrush()->SetStyle(bsClear);
    c.DrawTextInRect(Text, TRect(0, 0, Width, 16), Flags);
    return InkColumns(this, [&](int x, int y) { return s.At(x, y); }, 0, Width, 0, 16);
  }
};

TEST_F(StatusBarPaintTest, TextPanelsPlaceTheirTextTwoPixelsInsideTheContent) {
  TForm* form = MakeForm(1000, 200);
  TdxStatusBar* bar = MakeConsoleBar(form);
  SaveControl("statusbar/console-text.png", bar);
  // The clock panel runs over [408, 1000); its bevel leaves [409, 999); the text ends 2 px inside.
  const String clock = bar->Panels()->PanelAt(2)->Text();
  // The width of 300 only has to hold the whole clock text. The comparison below uses the distance
  // from the right edge, so it need not equal the panel's width.
  auto ref = ReferenceInk(bar, clock, 300, ltfAlignRight | ltfCenterVert | ltfSingleLine);
  // Both sides are distances from the right edge of the text rectangle, which is 999 - 2 = 997 in
  // the bar and 300 in the reference. If the reference's last ink were in column 298, both would
  // be -2 and the bar's last ink would be in column 995.
  EXPECT_EQ(BarInk(bar, 409, 999).second - 997, ref.second - 300);
  // Left-justified: 2 px after the bevel.
  auto leftRef = ReferenceInk(bar, bar->Panels()->PanelAt(0)->Text(), 200, ltfAlignLeft | ltfCenterVert | ltfSingleLine);
  // The 3 is one pixel of bevel plus the two pixels of inset. leftRef.first adds the blank columns
  // the first glyph itself leaves.
  EXPECT_EQ(BarInk(bar, 1, 201).first, 3 + leftRef.first);

  // With an image the text moves right by the image width + 2 (it starts at width + 4).
  TImageList images(nullptr);
  images.SetWidth(12);
  images.SetHeight(12);
  TBitmap glyph;
  glyph.SetSize(12, 12);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(win::RECT{0, 0, 12, 12});
  images.Add(&glyph, nullptr);
  bar->SetImages(&images);
  static_cast<TdxStatusBarTextPanelStyle*>(bar->Panels()->PanelAt(0)->PanelStyle())->SetImageIndex(0);
  Pump();
  // The image begins right after the bevel, so column 2 already shows its red. The text then
  // starts at 1 + 12 + 4 = 17, against 3 without an image.
  EXPECT_EQ(Pixel(bar, 2, 10), ColorToRGB(clRed));
  EXPECT_EQ(BarInk(bar, 1, 201).first, 1 + 12 + 4 + leftRef.first);
  // The image list is local to this test, so the bar lets go of it before it is destroyed.
  bar->SetImages(nullptr);
}

// On a sizeable form the grip lies over the clock panel's right end; the right-justified clock ends
// before the grip instead of under it.
TEST_F(StatusBarPaintTest, TheLastPanelsTextEndsBeforeTheSizeGrip) {
  TForm* form = MakeForm(1000, 200, bsSizeable);
  TdxStatusBar* bar = MakeConsoleBar(form);
  bar->Panels()->PanelAt(2)->SetText("2026-12-12 09:30:00 ---");
  Pump();
  ASSERT_TRUE(bar->SizeGripVisible());
  SaveControl("statusbar/console-grip.png", bar);
  // The grip's width comes from the current painter, so this limit follows the painter instead of
  // assuming a fixed size.
  const int gripLeft = bar->Width() - 1 - bar->Painter()->SizeGripSize().cx;
  const String clock = bar->Panels()->PanelAt(2)->Text();
  auto ref = ReferenceInk(bar, clock, 300, ltfAlignRight | ltfCenterVert | ltfSingleLine);
  auto ink = BarInk(bar, 409, bar->Width());
  // Without this check a bar with no text at all would give -1, which would satisfy the last
  // comparison with gripLeft.
  ASSERT_GE(ink.first, 0);
  // The span between first and last ink does not depend on where the text stands. If the end of
  // the text were cut off, the span would be shorter than the reference's.
  EXPECT_EQ(ink.second - ink.first, ref.second - ref.first) << "the whole text shows, its \"---\" included";
  EXPECT_LT(ink.second, gripLeft);
}

TEST_F(StatusBarPaintTest, EllipsesAndOnGetTextChangeWhatIsDrawn) {
  TForm* form = MakeForm(300, 200);
  auto* bar = new TdxStatusBar(form);
  bar->SetParent(form);
  TdxStatusBarPanel* panel = AddTextPanel(bar, 80, "C:\\Program Files\\VideoWall\\scenes\\evening.scn");
  AddTextPanel(bar, 50, "x");
  auto* style = static_cast<TdxStatusBarTextPanelStyle*>(panel->PanelStyle());
  struct Case {
    TdxStatusBarEllipsisType type;
    LibraryTextFlags flags;
  };
  // The three values share 0x61 and differ by one added bit, 0x800 for truncation and 0x2000 for
  // the smart path. The same value is then handed to the reference drawing, so the test covers
  // both the flags the style reports and the shortened text that results.
  for (Case c : {Case{dxetNone, 0x61}, Case{dxetTruncate, 0x861}, Case{dxetSmartPath, 0x2061}}) {
    style->SetEllipsisType(c.type);
    EXPECT_EQ(style->TextFlags(), c.flags);
    Pump();
    // A panel of width 80 has its content in [1, 81), and the inset of two pixels on each side
    // leaves [3, 79), which is 76 columns. The reference must be exactly that wide, because the
    // width decides where the text is shortened.
    auto ref = ReferenceInk(bar, panel->Text(), 76, c.flags);
    EXPECT_EQ(BarInk(bar, 1, 81), std::make_pair(ref.first + 3, ref.second + 3)) << int(c.type);
  }
  style->SetAlignment(taCenter);
  // Centring alters only the low bits, from 0x2061 to 0x2064. The 0x2000 of the smart path, set
  // last in the loop, stays.
  EXPECT_EQ(style->TextFlags(), 0x2064u);

  TRect given;
  // The handler receives the text rectangle, already reduced by bevel and inset, and may replace
  // the text for this drawing. Emptying it must leave no ink, which BarInk reports as -1.
  style->OnGetText = [&](TObject* Sender, const TRect& R, String& Text) {
    EXPECT_EQ(Sender, style);
    given = R;
    Text = "";
  };
  bar->Invalidate();
  Pump();
  EXPECT_EQ(given, TRect(3, 3, 79, 19));
  EXPECT_EQ(BarInk(bar, 1, 81).first, -1);
}

TEST_F(StatusBarPaintTest, WritingTheSameTextNeitherLaysOutNorPaints) {
  TForm* form = MakeForm(500, 200);
  TdxStatusBar* bar = MakeConsoleBar(form);
  TdxStatusBarPanel* clock = bar->Panels()->PanelAt(2);
  int paints = 0;
  // The handler only counts. It leaves the last argument alone, which is the one that tells the
  // painter to skip its own drawing when set to true.
  clock->OnDrawPanel = [&](TdxStatusBarPanel*, TcxCanvas*, const TRect&, bool&) { ++paints; };
  bar->Invalidate();
  Pump();
  // One paint is the starting point for the counts that follow. If it were wrong, the later
  // numbers would say nothing about SetText, so the test stops here.
  ASSERT_EQ(paints, 1);
  // Writing the current text back must be recognised as no change, so the count stays at 1 even
  // after the messages have been handled. The different text below raises it to 2.
  clock->SetText(clock->Text());
  Pump();
  EXPECT_EQ(paints, 1);
  clock->SetText("2026-12-10 20:30:01");
  Pump();
  EXPECT_EQ(paints, 2);
}


// A clock's tick: the new text repaints its own panel and nothing else of the bar, and the bar
// then shows what a whole repaint shows.
TEST_F(StatusBarPaintTest, ANewTextRepaintsItsPanelAlone) {
  TForm* form = MakeForm(900, 200);
  TdxStatusBar* bar = MakeConsoleBar(form);
  int paints[3] = {};
  // Each handler keeps its own copy of i, because it runs long after the loop has ended, while the
  // counters are shared by reference.
  for (int i = 0; i < 3; ++i)
    bar->Panels()->PanelAt(i)->OnDrawPanel = [&paints, i](TdxStatusBarPanel*, TcxCanvas*, const TRect&, bool&) {
      ++paints[i];
    };
  bar->Invalidate();
  Pump();
  bar->Panels()->PanelAt(2)->SetText("2026-12-10 20:30:01");
  Pump();
  EXPECT_EQ(paints[0], 1);
  EXPECT_EQ(paints[1], 1);
  EXPECT_EQ(paints[2], 2);
  auto shot = [&] {
    std::vector<Rgb> pixels;
    for (int y = 0; y < bar->Height(); ++y)
      for (int x = 0; x < bar->Width(); ++x) pixels.push_back(Pixel(bar, x, y));
    return pixels;
  };
  // The picture has to be taken before the bar is invalidated below, since the whole repaint would
  // replace whatever the partial one left.
  const std::vector<Rgb> partial = shot();
  bar->Invalidate();
  Pump();
  // A second paint of the first panel proves that the whole bar was drawn again. Otherwise the
  // comparison would set the partial picture against itself.
  EXPECT_EQ(paints[0], 2);
  EXPECT_TRUE(partial == shot());
}
// The last panel's new text beside a size grip repaints without the grip: whatever the painter,
// the alignment or a text too long for the panel, the bar then shows what a whole repaint shows,
// the old text gone.
TEST_F(StatusBarPaintTest, ALastPanelsNewTextShowsAsAWholeRepaintDoes) {
  struct Case {
    TdxStatusBarPaintStyle style;
    TAlignment alignment;
  };
  // The cases mix painters and alignments, because each painter draws its own background and
  // bevel, and the alignment decides which pixels the old text leaves to be covered.
  const Case cases[] = {{stpsStandard, taRightJustify}, {stpsStandard, taLeftJustify}, {stpsFlat, taCenter},
                        {stpsOffice11, taRightJustify}, {stpsXP, taLeftJustify}};
  // The order matters, as each text is written over the one before. The long row of W reaches
  // across the panel and the single "1" follows it, so any part of the old text that is not erased
  // shows up as a difference.
  const String texts[] = {"2026-12-10 20:30:01 ---", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "1",
                          "2026-12-10 20:30:02"};
  for (const Case& c : cases) {
    // Each case gets a new form and bar, so no pixels or settings carry over from the previous
    // painter.
    TForm* form = MakeForm(700, 200, bsSizeable);
    TdxStatusBar* bar = MakeConsoleBar(form);
    bar->SetPaintStyle(c.style);
    bar->Panels()->PanelAt(2)->PanelStyle()->SetAlignment(c.alignment);
    bar->Invalidate();
    Pump();
    // The case is about a panel that shares its end with a grip, so without a visible grip the
    // comparison would prove nothing.
    ASSERT_TRUE(bar->SizeGripVisible());
    auto shot = [&] {
      std::vector<Rgb> pixels;
      for (int y = 0; y < bar->Height(); ++y)
        for (int x = 0; x < bar->Width(); ++x) pixels.push_back(Pixel(bar, x, y));
      return pixels;
    };
    for (const String& text : texts) {
      bar->Panels()->PanelAt(2)->SetText(text);
      Pump();
      const std::vector<Rgb> partial = shot();
      bar->Invalidate();
      Pump();
      EXPECT_TRUE(partial == shot()) << "paint style " << static_cast<int>(c.style) << ", \"" << text << "\"";
    }
  }
}

// The painter is called directly on a small lime surface, so a pixel that is still lime was not
// touched. Three states are tried in turn: a hidden panel, a handler that takes over the drawing,
// and the default drawing.
TEST_F(StatusBarPaintTest, PaintPanelFillsHiddenPanelsAndHonoursOnDrawPanel) {
  TForm* form = MakeForm(300, 200);
  auto* bar = new TdxStatusBar(form);
  bar->SetParent(form);
  TdxStatusBarPanel* panel = AddTextPanel(bar, 50);
  panel->PanelStyle()->SetColor(clRed);
  TdxStatusBarPainterClass painter = StatusBarStandardPainter();
  Surface s(12, 8, clLime);
  TcxCanvas c(s.Canvas());

  panel->SetVisible(false);
  painter->PaintPanel(bar, panel, TRect(0, 0, 12, 8), &c);
  // All 96 pixels take the bar's colour although the panel's own colour is red, so a hidden
  // panel's colour plays no part.
  EXPECT_EQ(s.CountOf(clBtnFace), 12 * 8);  // filled in the bar's colour, no bevel

  panel->SetVisible(true);
  s.Clear(clLime);
  // The handler gets the rectangle inside the bevel, which is 10 by 6 here. Setting Done
  // suppresses the red filling, but the bevel is drawn all the same, as the two corner pixels
  // show.
  panel->OnDrawPanel = [](TdxStatusBarPanel*, TcxCanvas*, const TRect& R, bool& Done) {
    EXPECT_EQ(R, TRect(1, 1, 11, 7));
    Done = true;
  };
  painter->PaintPanel(bar, panel, TRect(0, 0, 12, 8), &c);
  EXPECT_EQ(s.At(0, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(s.At(11, 7), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(s.CountOf(clRed), 0);
  EXPECT_EQ(s.CountOf(clLime), 10 * 6);

  panel->OnDrawPanel = nullptr;
  // The surface is not cleared first: the default drawing has to cover the 60 lime pixels that the
  // handler left.
  painter->PaintPanel(bar, panel, TRect(0, 0, 12, 8), &c);
  EXPECT_EQ(s.CountOf(clRed), 10 * 6);
}

TEST_F(StatusBarPaintTest, BevelsOfEachPainter) {
  TForm* form = MakeForm(300, 200);
  auto* bar = new TdxStatusBar(form);
  bar->SetParent(form);
  // Each call draws on a fresh white surface and returns a mask in which '#' stands for a pixel
  // that is still white. The rectangle goes in by reference and comes back reduced to the area
  // inside the bevel.
  auto draw = [&](TdxStatusBarPainterClass painter, TdxStatusBarPanelBevel bevel, TRect& r) {
    Surface s(8, 6, clWhite);
    TcxCanvas c(s.Canvas());
    r = TRect(0, 0, 8, 6);
    painter->DrawPanelBevel(bar, bevel, r, &c);
    return s.Mask(clWhite);
  };
  TRect r;
  // Flat: raised looks like lowered, a 1-pixel shadow frame.
  EXPECT_EQ(draw(StatusBarFlatPainter(), dxpbRaised, r), draw(StatusBarFlatPainter(), dxpbLowered, r));
  EXPECT_EQ(r, TRect(1, 1, 7, 5));
  // The left operand comes to an empty string, so the expected mask is six rows of eight '#',
  // meaning nothing was drawn. The rectangle keeps its full size as well.
  EXPECT_EQ(draw(StatusBarFlatPainter(), dxpbNone, r), std::string(6, ' ').replace(0, 6, "") +
                                                            "########\n########\n########\n########\n########\n########\n");
  EXPECT_EQ(r, TRect(0, 0, 8, 6));
  // Standard: the sunken and raised single edges differ.
  EXPECT_NE(draw(StatusBarStandardPainter(), dxpbRaised, r), draw(StatusBarStandardPainter(), dxpbLowered, r));
  EXPECT_EQ(r, TRect(1, 1, 7, 5));
  // Office-2003: a frame in the darkened gradient colour.
  Surface s(8, 6, clWhite);
  TcxCanvas c(s.Canvas());
  r = TRect(0, 0, 8, 6);
  StatusBarOffice11Painter()->DrawPanelBevel(bar, dxpbLowered, r, &c);
  EXPECT_EQ(s.At(0, 0), ColorToRGB(BlendColorsByPercent(Office11GradientDarkColor, clBlack, 90)));
  EXPECT_EQ(r, TRect(1, 1, 7, 5));
}

TEST_F(StatusBarPaintTest, UnderOffice11TheGapsShowTheBarsGradient) {
  TForm* form = MakeForm(500, 200);
  TdxStatusBar* bar = MakeConsoleBar(form);
  bar->SetPaintStyle(stpsOffice11);
  Pump();
  Surface s(500, 20, clWhite);
  TcxCanvas c(s.Canvas());
  TRect r(0, 0, 500, 20);
  // The border painted on a surface of its own serves as the reference for what should show
  // between the panels.
  StatusBarOffice11Painter()->PaintBarBorder(bar, &c, r);
  for (int y : {1, 8, 18}) EXPECT_EQ(Pixel(bar, 204, y), s.At(204, y)) << y;
  // The top and bottom rows must differ. With one flat colour the three comparisons above could
  // succeed without any gradient.
  EXPECT_NE(s.At(204, 1), s.At(204, 18));
}

TEST_F(StatusBarPaintTest, TheThemePainterDrawsTheStatusPartsAtTheThemesSizes) {
  UseFakeThemes();
  // The sizes are entered before the bar exists, so its first layout already uses them. Part 3
  // supplies the size of the grip and part 1 the width of the separator, as the expectations below
  // show.
  FakeThemeLibrary::PartSizes()[{"STATUS", 3, 0, TS_TRUE}] = SIZE{13, 15};
  FakeThemeLibrary::PartSizes()[{"STATUS", 1, 0, TS_TRUE}] = SIZE{3, 18};
  TForm* form = MakeForm(500, 200, bsSizeable);
  TdxStatusBar* bar = MakeConsoleBar(form);
  bar->SetPaintStyle(stpsXP);
  ASSERT_TRUE(bar->ThemesAvailable());
  ASSERT_EQ(bar->Painter(), StatusBarXPPainter());
  EXPECT_EQ(bar->Painter()->SizeGripSize(), TSize(13, 15));
  EXPECT_EQ(bar->Painter()->SeparatorWidthBetween(bar), 3);
  EXPECT_EQ(bar->Painter()->BarBorderWidths(bar), TRect(0, 2, 0, 0));
  // The first panel ends at 202, and the themed separator of 3 pixels puts the second at 205.
  EXPECT_EQ(bar->ViewInfo()->PanelViewInfo(1)->Bounds().Left, 205);
  // Calls made while the bar was being set up are dropped, so the counts below come from this one
  // repaint.
  FakeThemeLibrary::Calls().clear();
  bar->Invalidate();
  Pump();
  for (const char* call : {"DrawThemeBackground(STATUS,0,0)", "DrawThemeBackground(STATUS,1,0)",
                           "DrawThemeBackground(STATUS,3,0)"})
    EXPECT_GE(FakeThemeLibrary::CountOf(call), 1) << call;
  // Column 203 lies in the separator's range [202, 205), and the point below it lies within the 13
  // by 15 grip in the bar's lower right corner.
  EXPECT_EQ(Pixel(bar, 203, 10), FakeThemeLibrary::ColorOf("Status", 1, 0));
  EXPECT_EQ(Pixel(bar, 495, 17), FakeThemeLibrary::ColorOf("Status", 3, 0));
  SaveControl("statusbar/gallery-xp-fake-grip.png", bar);
}

// These two add nothing to their base classes. The tests compare painters by address, so separate
// objects are needed to tell a registered painter from the built-in ones.
class TProbeSkinPainter : public TcxStandardLookAndFeelPainter {};
const TProbeSkinPainter kProbeSkin;
class TProbeStatusBarSkinPainter : public TdxStatusBarStandardPainter {};
const TProbeStatusBarSkinPainter kProbeStatusBarSkin;

// The two expected painters differ only where themes matter: for stpsXP, and for
// stpsUseLookAndFeel with the native style on. Without themes the first falls back to the standard
// painter and the second to the painter of its kind. The other paint styles ignore both the kind
// and the native flag.
struct ChoiceCase {
  TdxStatusBarPaintStyle style;
  TcxLookAndFeelKind kind;
  bool native;
  TdxStatusBarPainterClass withoutThemes;
  TdxStatusBarPainterClass withThemes;
};

// Every paint style by look-and-feel kind, native style and theme availability.
const ChoiceCase kChoices[] = {
    {stpsStandard, lfUltraFlat, true, StatusBarStandardPainter(), StatusBarStandardPainter()},
    {stpsFlat, lfStandard, true, StatusBarFlatPainter(), StatusBarFlatPainter()},
    {stpsXP, lfStandard, false, StatusBarStandardPainter(), StatusBarXPPainter()},
    {stpsOffice11, lfFlat, true, StatusBarOffice11Painter(), StatusBarOffice11Painter()},
    {stpsUseLookAndFeel, lfFlat, false, StatusBarStandardPainter(), StatusBarStandardPainter()},
    {stpsUseLookAndFeel, lfStandard, false, StatusBarStandardPainter(), StatusBarStandardPainter()},
    {stpsUseLookAndFeel, lfUltraFlat, false, StatusBarFlatPainter(), StatusBarFlatPainter()},
    {stpsUseLookAndFeel, lfOffice11, false, StatusBarOffice11Painter(), StatusBarOffice11Painter()},
    {stpsUseLookAndFeel, lfOffice11, true, StatusBarOffice11Painter(), StatusBarXPPainter()},
    {stpsUseLookAndFeel, lfUltraFlat, true, StatusBarFlatPainter(), StatusBarXPPainter()},
};

// One bar goes through all the rows, so each choice is also a switch away from the painter before
// it. The form is made and deleted here, and the bar goes with it as its owned component.
void CheckChoices(StatusBarTest* T, bool Themes) {
  TForm* form = new TForm(Application, 0);
  auto* bar = new TdxStatusBar(form);
  bar->SetParent(form);
  // This confirms that the surroundings match the column of the table that is about to be used.
  EXPECT_EQ(bar->ThemesAvailable(), Themes);
  for (const ChoiceCase& c : kChoices) {
    bar->SetPaintStyle(c.style);
    bar->LookAndFeel()->SetKind(c.kind);
    bar->LookAndFeel()->SetNativeStyle(c.native);
    EXPECT_EQ(bar->Painter(), Themes ? c.withThemes : c.withoutThemes)
        << "style " << int(c.style) << " kind " << int(c.kind) << " native " << c.native;
  }
  delete form;
  (void)T;
}

TEST_F(StatusBarPaintTest, ThePaintStyleChoosesThePainterWithoutThemes) { CheckChoices(this, false); }

TEST_F(StatusBarPaintTest, ThePaintStyleChoosesThePainterWithThemes) {
  // The themes have to be in place before CheckChoices creates its bar and asks whether they are
  // available.
  UseFakeThemes();
  CheckChoices(this, true);
}

TEST_F(StatusBarPaintTest, ASkinnedLookAndFeelTakesTheRegisteredSkinPainter) {
  TForm* form = MakeForm(300, 100);
  auto* bar = new TdxStatusBar(form);
  bar->SetParent(form);
  // The skin must be registered before its name is set, because the look-and-feel finds the
  // painter by that name.
  ASSERT_TRUE(ExtendedStylePainterRegistry()->RegisterPainter("Probe", &kProbeSkin, nullptr));
  bar->SetPaintStyle(stpsUseLookAndFeel);
  bar->LookAndFeel()->SetSkinName("Probe");
  ASSERT_EQ(bar->LookAndFeel()->SkinPainter(), &kProbeSkin);
  // No skin painter class registered: the kind decides.
  EXPECT_EQ(bar->Painter(), StatusBarFlatPainter());
  SetStatusBarSkinPainterClass(&kProbeStatusBarSkin);
  // The new kind also prepares the last check: once the skin name is cleared, lfStandard leads to
  // the standard painter, where the earlier kind led to the flat one.
  bar->LookAndFeel()->SetKind(lfStandard);
  EXPECT_EQ(bar->Painter(), &kProbeStatusBarSkin);
  // Only stpsUseLookAndFeel follows the skin.
  bar->SetPaintStyle(stpsOffice11);
  EXPECT_EQ(bar->Painter(), StatusBarOffice11Painter());
  bar->SetPaintStyle(stpsUseLookAndFeel);
  bar->LookAndFeel()->SetSkinName("");
  EXPECT_EQ(bar->Painter(), StatusBarStandardPainter());
  // Both registrations are global and would reach later tests. They are undone after the bar has
  // stopped using the skin.
  SetStatusBarSkinPainterClass(nullptr);
  ExtendedStylePainterRegistry()->UnregisterPainter("Probe");
}

TEST_F(StatusBarPaintTest, TheSizeGripGlyphKeepsTheBackgroundBetweenItsStrokes) {
  Surface s(16, 16, clRed);
  TdxStatusBarPainter::DrawGripGlyph(s.Canvas()->Handle(), TRect(0, 0, 16, 16));
  // The system's own glyph on a button-face ground serves as the pattern. A pixel that keeps the
  // ground colour there must still be red on the tested surface, and any other pixel must have the
  // same colour on both.
  Surface glyph(16, 16, clBtnFace);
  RECT r{0, 0, 16, 16};
  DrawFrameControl(glyph.Canvas()->Handle(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  int strokes = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      if (glyph.At(x, y) == ColorToRGB(clBtnFace)) {
        EXPECT_EQ(s.At(x, y), ColorToRGB(clRed)) << x << "," << y;
      } else {
        ++strokes;
        EXPECT_EQ(s.At(x, y), glyph.At(x, y)) << x << "," << y;
      }
    }
  // An empty pattern would pass every comparison in the loop, so a minimum number of stroke pixels
  // is required.
  EXPECT_GT(strokes, 10);
}

}  // namespace
}  // namespace statusbartest
